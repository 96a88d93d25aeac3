// The "Open Database Query" window on an SQLite file the test writes: the
// preview, Open into the worksheet, the recent queries (never a password),
// a failing query that leaves window and worksheet as they were; and a
// statistics-package file through File > Open with the value-codes setting.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <sqlite3.h>

#include "GuiTestSupport.h"
#include "shell/MainForm.h"
#include "worksheet/DataForm.h"
#include "worksheet/DatabaseQueryForm.h"
#include "worksheet/database/RecentQueries.h"

using namespace amx;
using namespace amx::gui;

class TestDatabaseQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestApp> t;
    TDataForm* form = nullptr;
    QString db;
    Worksheet& ws() { return App().session.worksheet; }

    template <class W>
    W* Find(QWidget* w, const char* name) {
        auto* found = w->findChild<W*>(name);
        if (!found) qFatal("no control %s", name);
        return found;
    }

private slots:
    void init() {
        t = std::make_unique<test::TestApp>();
        form = App().EnsureDataEditor();
        db = t->Path("line3.db");
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h,
                              "CREATE TABLE shafts (ts TEXT, lot INTEGER, diameter REAL);"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)"
                              " INSERT INTO shafts SELECT '2024-03-04T06:' || printf('%02d', i % 60), i / 50 + 1,"
                              " 10 + (i % 7 - 3) / 1000.0 FROM n",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(h);
    }
    void cleanup() { t.reset(); }

    void previewThenOpenFillsTheWorksheetAndTheRecentList() {
        TDatabaseQueryForm dlg(form);
        QVERIFY(Find<QRadioButton>(&dlg, "SqliteRadio")->isChecked());
        QVERIFY(!Find<QLineEdit>(&dlg, "HostEdit")->isEnabled());
        Find<QLineEdit>(&dlg, "SqlitePathEdit")->setText(db);
        Find<QPlainTextEdit>(&dlg, "SqlEdit")->setPlainText("SELECT lot, diameter FROM shafts ORDER BY ts");
        QVERIFY(dlg.Preview());
        auto* grid = Find<QTableWidget>(&dlg, "PreviewGrid");
        QCOMPARE(grid->rowCount(), QueryPreviewRows);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("diameter"));
        QCOMPARE(Find<QLabel>(&dlg, "PreviewInfo")->text(), QString("The first 100 rows."));
        QVERIFY2(!ws().HasData(), "a preview leaves the worksheet alone");

        dlg.resize(760, 620);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save(QDir::temp().filePath("amx-database-query.png"));

        QVERIFY(dlg.OpenQuery());
        QCOMPARE(ws().RowCount(), 150);
        QCOMPARE(ws().ColumnName(2), std::string("diameter"));
        QCOMPARE(form->windowTitle(), QString("Data"));
        const auto recent = RecentQueries().Read(App().session);
        QCOMPARE(recent.size(), std::size_t(1));
        QCOMPARE(recent[0].connection, "sqlite://" + db.toStdString());

        // The next window starts from that query.
        TDatabaseQueryForm again(form);
        QCOMPARE(Find<QLineEdit>(&again, "SqlitePathEdit")->text(), db);
        QCOMPARE(Find<QPlainTextEdit>(&again, "SqlEdit")->toPlainText(),
                 QString("SELECT lot, diameter FROM shafts ORDER BY ts"));
    }

    void aFailedQueryKeepsTheWorksheetAndTheWindow() {
        QVERIFY(form->FileToDataGrid(AMX_EXAMPLES_DIR "/fill-weights.amx"));
        const std::string before = ws().ColumnName(1);
        TDatabaseQueryForm dlg(form);
        Find<QLineEdit>(&dlg, "SqlitePathEdit")->setText(db);
        Find<QPlainTextEdit>(&dlg, "SqlEdit")->setPlainText("SELECT nosuchcolumn FROM shafts");
        QVERIFY(!dlg.OpenQuery());
        QVERIFY(t->rec->entries.back().text.find("no such column: nosuchcolumn") != std::string::npos);
        QCOMPARE(ws().ColumnName(1), before);
        QVERIFY(RecentQueries().Read(App().session).empty());
        QVERIFY(dlg.result() != QDialog::Accepted);
    }

    void thePasswordGoesToTheConnectionOnly() {
        TDatabaseQueryForm dlg(form);
        Find<QRadioButton>(&dlg, "PostgresRadio")->setChecked(true);
        QVERIFY(Find<QLineEdit>(&dlg, "PasswordEdit")->isEnabled());
        QCOMPARE(Find<QLineEdit>(&dlg, "PasswordEdit")->echoMode(), QLineEdit::Password);
        Find<QLineEdit>(&dlg, "HostEdit")->setText("lab-db");
        Find<QLineEdit>(&dlg, "UserEdit")->setText("inspector");
        Find<QLineEdit>(&dlg, "DatabaseEdit")->setText("quality");
        Find<QLineEdit>(&dlg, "PasswordEdit")->setText("secret");
        const QueryRequest r = dlg.Request();
        QCOMPARE(r.connection.password, std::string("secret"));
        QCOMPARE(DatabaseUrl(r.connection), std::string("postgresql://inspector@lab-db/quality"));
        RecentQueries().Add(App().session, r.connection, "SELECT 1");
        QFile ini(t->Path("Ambrolux.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("secret"));
    }

    void statisticsFilesOpenWithLabelsOrCodes() {
        auto* main = new TAmbroluxMainForm({}, t->Path("locks"));
        QAction* codes = main->findChild<QAction*>("ValueCodesItem");
        QVERIFY(codes && codes->isCheckable() && !codes->isChecked());
        QVERIFY(form->FileToDataGrid(AMX_EXAMPLES_DIR "/shaft-diameters.sav"));
        QCOMPARE(ws().Cell(3, 1), std::string("Ben"));
        QCOMPARE(ws().Description(DescriptionRow::Title, 1), std::string("Shaft diameter (mm)"));
        codes->setChecked(true);
        QVERIFY(form->FileToDataGrid(AMX_EXAMPLES_DIR "/shaft-diameters.sav"));
        QCOMPARE(ws().Cell(3, 1), std::string("2"));
        QVERIFY(TDataForm::OpenFilter().contains("*.sav"));
        QVERIFY(TDataForm::SaveFilter().contains("SPSS Data Files (*.sav)"));
        delete main;
    }
};

QTEST_MAIN(TestDatabaseQuery)
#include "tst_databasequery.moc"
