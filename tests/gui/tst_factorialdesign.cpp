// The Create Factorial Design window: the Design menu item, run choices that
// follow the factor count, a design written as the worksheet (after the
// unsaved-worksheet question) with its report, and refusals that leave the
// worksheet alone.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "design/FactorialDesignForm.h"
#include "design/doe/DesignRecord.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/WindowRegistry.h"

using namespace amx;
using namespace amx::gui;

class TestFactorialDesign : public QObject {
    Q_OBJECT

private slots:
    void menuItemOpensTheWindow() {
        QVERIFY(WindowRegistry::HasClass("TFactorialDesignForm"));
        test::TestApp app;
        TAmbroluxMainForm main({}, app.Path("locks"));
        auto* action = main.findChild<QAction*>("CreateFactorialDesign1");
        QVERIFY(action && action->isEnabled());
        QCOMPARE(action->text(), QString("&Create Factorial Design..."));
    }

    void createsTheWorksheetAndReport() {
        test::InstalledTestApp app;
        Session& s = app.ctx->session;
        // An unsaved worksheet: the question comes first, No discards it.
        app.ctx->EnsureDataEditor();
        s.worksheet.SetRowCount(3);
        s.worksheet.SetCell(1, 1, "42");
        s.FileModified = true;
        app.rec->scriptedAnswers.push_back(Answer::No);

        TFactorialDesignForm form(s);
        form.show();
        auto* factors = form.findChild<QSpinBox*>("SpinEdit_Factors");
        auto* runs = form.findChild<QComboBox*>("ComboBox_Runs");
        factors->setValue(5);
        QStringList choices;
        for (int i = 0; i < runs->count(); ++i) choices << runs->itemText(i);
        QCOMPARE(choices, QStringList({"8 (1/4 fraction)", "16 (1/2 fraction)", "32 (full factorial)"}));
        QCOMPARE(runs->currentIndex(), 2);  // the full factorial stays full
        runs->setCurrentIndex(1);
        factors->setValue(6);
        QCOMPARE(runs->currentText(), QString("16 (1/4 fraction)"));  // a fraction keeps its runs
        factors->setValue(5);
        auto* table = form.findChild<QTableWidget*>("FactorTable");
        table->item(0, 0)->setText("Temp");
        table->item(0, 1)->setText("150");
        table->item(0, 2)->setText("180");
        form.findChild<QSpinBox*>("SpinEdit_CenterPoints")->setValue(2);
        form.findChild<QSpinBox*>("SpinEdit_Seed")->setValue(9);
        test::Shot(&form, "factorial-design-inputs");

        QVERIFY(form.CreateClick());
        QCOMPARE(app.rec->Questions().size(), std::size_t{1});
        QCOMPARE(s.worksheet.RowCount(), 18);
        QCOMPARE(s.worksheet.ColumnName(5), std::string("Temp"));
        QVERIFY(s.FileModified);
        const auto d = WorksheetDesign(s.worksheet);
        QVERIFY(d.has_value());
        QCOMPARE(d->generators, std::vector<std::string>{"E = ABCD"});
        QCOMPARE(d->factors[0].center, 165.0);
        QCOMPARE(d->seed, 9ull);
        const QString report = form.Pane()->Text();
        QVERIFY2(report.contains("Defining Relation: I = ABCDE"), qPrintable(report));
        QVERIFY(report.contains("AB + CDE"));
        test::Shot(&form, "factorial-design-report");
    }

    void refusalsLeaveTheWorksheet() {
        test::InstalledTestApp app;
        Session& s = app.ctx->session;
        s.worksheet.SetCell(1, 1, "42");
        TFactorialDesignForm form(s);
        form.findChild<QLineEdit*>("Edit_Generators")->setText("C = A");
        QVERIFY(!form.CreateClick());
        QCOMPARE(app.rec->Errors(), std::vector<std::string>{"The generators alias main effects A and C (I = AC)."});
        QCOMPARE(s.worksheet.Cell(1, 1), std::string("42"));
        form.findChild<QLineEdit*>("Edit_Generators")->clear();
        auto* table = form.findChild<QTableWidget*>("FactorTable");
        table->item(1, 1)->setText("Old");
        table->item(1, 2)->setText("New");
        form.findChild<QSpinBox*>("SpinEdit_CenterPoints")->setValue(1);
        QVERIFY(!form.CreateClick());
        QCOMPARE(app.rec->Errors().back(), std::string("Center points need numeric factors: B has text levels."));
        QCOMPARE(s.worksheet.Cell(1, 1), std::string("42"));
    }
};

QTEST_MAIN(TestFactorialDesign)
#include "tst_factorialdesign.moc"
