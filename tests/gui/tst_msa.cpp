// The Measurement Systems Analysis window: setup by its buttons, the analysis
// pages shown only for a complete assignment, the item grid as a model with
// its colours and Ctrl+Down jump, the report, and the page-dependent
// commands. With AMX_SCREENSHOT_DIR set, each page is saved there as a PNG.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QtTest>

#include "GuiTestSupport.h"
#include "msa/MsaForm.h"
#include "output/ReportPane.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/ProcessIf.h"

using namespace amx;
using namespace amx::gui;

namespace {

const QString kExamples = QString(AMX_TEST_DATA_DIR) + "/../../examples/";

void Shot(QWidget& w, const QString& name) {
    const QByteArray dir = qgetenv("AMX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// Selects list entries by their names and presses ">" for grid row `row`.
void Assign(TForm_MSA& f, int row, const QStringList& names) {
    f.AssignGrid()->setCurrentCell(row, 0);
    f.VariableList()->clearSelection();
    for (int i = 0; i < f.VariableList()->count(); ++i)
        if (names.contains(f.VariableList()->item(i)->text())) f.VariableList()->item(i)->setSelected(true);
    f.findChild<QPushButton*>("IncludeBtn1")->click();
}

QString PaneText(TForm_MSA& f) { return f.Pane()->toPlainText(); }

// The window comes back to the front, as after the data editor or a dialog.
void Reactivate(QWidget& w) {
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

}  // namespace

class TestMsa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InstalledTestApp> app;

private slots:
    void init() { app = std::make_unique<test::InstalledTestApp>(); }
    void cleanup() { app.reset(); }

    void variablesStudyThroughTheWindow() {
        QVERIFY(WindowRegistry::HasClass("TForm_MSA"));
        QVERIFY(FileToDataGrid(app->ctx->session, (kExamples + "gauge-study-wide.amx").toStdString()));
        TForm_MSA f(app->ctx->session);
        f.resize(1100, 720);
        f.show();
        for (const char* name : {"ListBox1", "IncludeBtn1", "ExcludeBtn1", "StringGrid1", "SpinEdit_AP", "ResetButton",
                                 "Button_Std", "RangeCheckBox", "USLCheckBox", "LSLCheckBox", "ConfComboBox",
                                 "DecimalSpinEdit", "ItemGrid"})
            QVERIFY2(f.findChild<QWidget*>(name), name);
        QCOMPARE(f.AssignGrid()->horizontalHeaderItem(0)->text(), QString("Appraiser"));
        QCOMPARE(f.VariableList()->count(), 9);
        // Analysis pages hidden until every row has a column.
        QVERIFY(!f.Pages()->isTabVisible(TForm_MSA::ItemPage));
        f.findChild<QSpinBox*>("SpinEdit_AP")->setValue(3);
        Assign(f, 0, {"A1", "A2", "A3"});
        Assign(f, 1, {"B1", "B2", "B3"});
        QVERIFY(!f.Pages()->isTabVisible(TForm_MSA::SystemPage));
        Assign(f, 2, {"C1", "C2", "C3"});
        QVERIFY(f.Pages()->isTabVisible(TForm_MSA::SystemPage));
        QCOMPARE(f.AssignGrid()->item(1, 0)->text(), QString("B"));
        QCOMPARE(f.AssignGrid()->horizontalHeaderItem(3)->text(), QString("Measure 3"));
        QCOMPARE(f.findChild<QLineEdit*>("USLEdit")->text(), QString("3"));
        Shot(f, "msa-setup");

        f.Pages()->setCurrentIndex(TForm_MSA::ItemPage);
        QCOMPARE(f.ItemModel()->rowCount(), 11);
        QCOMPARE(f.ItemModel()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Mean(A)"));
        QCOMPARE(f.ItemModel()->index(10, 0).data().toString(), QString("Mean"));
        QCOMPARE(f.ItemModel()->index(10, 5).data().toString(), QString("0.18"));
        QCOMPARE(f.ItemModel()->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
        QVERIFY(f.findChild<QAction*>("CopyGridOrText1")->isEnabled());
        QVERIFY(!f.findChild<QAction*>("Print1")->isEnabled());
        // Ctrl+Down to the end of the filled block, then copy.
        f.ItemGrid()->setCurrentIndex(f.ItemModel()->index(0, 1));
        QTest::keyClick(f.ItemGrid(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.ItemGrid()->currentIndex().row(), 10);  // the mean row ends the block
        f.CopyClick();
        QCOMPARE(QApplication::clipboard()->text().count("\r\n"), 11);
        // The "Item" heading selects every cell.
        emit f.ItemGrid()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(f.ItemGrid()->selectionModel()->selectedIndexes().size(), 11 * f.ItemModel()->columnCount());
        f.ItemGrid()->clearSelection();
        Shot(f, "msa-items");

        f.Pages()->setCurrentIndex(TForm_MSA::SystemPage);
        QVERIFY(f.findChild<QAction*>("Print1")->isEnabled());
        const QString text = PaneText(f);
        QVERIFY(text.startsWith("Measurement Systems Analysis - Interval/Ratio Data"));
        QVERIFY(text.contains("Overall     20.2%      23.0%      1.84       30.6%"));
        Shot(f, "msa-report");
        // Decimals rebuild the report on this page.
        f.findChild<QSpinBox*>("DecimalSpinEdit")->setValue(3);
        QVERIFY(PaneText(f).contains("0.342"));
        // Reset empties the assignment: the analysis pages go.
        f.Pages()->setCurrentIndex(TForm_MSA::SetupPage);
        f.findChild<QPushButton*>("ResetButton")->click();
        QVERIFY(!f.Pages()->isTabVisible(TForm_MSA::ItemPage));
        QCOMPARE(f.VariableList()->count(), 9);
    }

    // Cell edits and Process If change what the pages show, not who measured
    // in which columns: the assignment stays and the page shown is rebuilt.
    void assignmentSurvivesCellEditsAndProcessIf() {
        Session& s = app->ctx->session;
        QVERIFY(FileToDataGrid(s, (kExamples + "gauge-study-wide.amx").toStdString()));
        TForm_MSA f(s);
        f.resize(1100, 720);
        f.show();
        f.findChild<QSpinBox*>("SpinEdit_AP")->setValue(2);
        Assign(f, 0, {"A1", "A2", "A3"});
        Assign(f, 1, {"B1", "B2", "B3"});
        f.Pages()->setCurrentIndex(TForm_MSA::SystemPage);
        const QString whole = PaneText(f);
        QVERIFY(whole.contains("Repeatability"));

        ProcessIfDialogInput filter;
        filter.cond[0] = {1, "A1", PiRelation::Greater, "0"};
        ApplyProcessIfDialog(s, filter);  // moves VariablesVersion on, as the dialog's OK does
        Reactivate(f);
        QCOMPARE(f.AssignGrid()->item(0, 0)->text(), QString("A"));
        QCOMPARE(f.AssignGrid()->item(1, 3)->text(), QString("B3"));
        QCOMPARE(f.VariableList()->count(), 3);
        QCOMPARE(f.Pages()->currentIndex(), int(TForm_MSA::SystemPage));
        QVERIFY(PaneText(f).contains("Process If: A1 > 0"));
        QVERIFY(PaneText(f) != whole);
        Shot(f, "msa-report-after-process-if");

        // A typed value: the worksheet is re-read, the assignment kept.
        s.worksheet.SetCell(1, 1, "0.31");
        SetRowModifiedTrue(s, 1);
        ++s.VariablesVersion;
        f.Pages()->setCurrentIndex(TForm_MSA::SetupPage);
        Reactivate(f);
        QCOMPARE(f.AssignGrid()->item(0, 1)->text(), QString("A1"));
        QVERIFY(f.Pages()->isTabVisible(TForm_MSA::SystemPage));
        Shot(f, "msa-setup-after-cell-edit");
        // A new data set still starts the setup afresh.
        ++s.DataVersion;
        Reactivate(f);
        QCOMPARE(f.AssignGrid()->item(0, 0)->text(), QString("A1"));
        QCOMPARE(f.VariableList()->count(), 9);
    }

    void attributeStudyWithStandard() {
        QVERIFY(FileToDataGrid(app->ctx->session, (kExamples + "attribute-agreement.amx").toStdString()));
        TForm_MSA f(app->ctx->session);
        f.resize(1100, 720);
        f.show();
        f.findChild<QRadioButton*>("NominalRadio")->setChecked(true);
        QVERIFY(!f.findChild<QCheckBox*>("USLCheckBox")->isVisible());
        f.findChild<QSpinBox*>("SpinEdit_AP")->setValue(4);
        Assign(f, 0, {"A1", "A2", "A3"});
        QCOMPARE(f.findChild<QCheckBox*>("RangeCheckBox")->text(), QString("OK"));
        QVERIFY(f.findChild<QCheckBox*>("RangeCheckBox")->isChecked());
        Assign(f, 1, {"B1", "B2", "B3"});
        Assign(f, 2, {"C1", "C2", "C3"});
        f.AssignGrid()->setCurrentCell(3, 0);
        f.findChild<QPushButton*>("Button_Std")->click();
        Assign(f, 3, {"Reference"});
        QCOMPARE(f.AssignGrid()->item(3, 0)->text(), QString("Standard"));
        Shot(f, "msa-nominal-setup");
        f.Pages()->setCurrentIndex(TForm_MSA::ItemPage);
        QCOMPARE(f.ItemModel()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Mode(A)"));
        f.Pages()->setCurrentIndex(TForm_MSA::SystemPage);
        const QString text = PaneText(f);
        QVERIFY(text.contains("Acceptable Code = 1"));
        QVERIFY(text.contains("System Validity"));
        Shot(f, "msa-nominal-report");
    }
};

QTEST_MAIN(TestMsa)
#include "tst_msa.moc"
