// The Mean/Dispersion Tests window with its output window and selection
// dialog, and the two ANOVA calculators: controls shown for each test,
// field rules through the real boxes, a file-data load, the report in the
// output window, refusals leaving the pane alone.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "hypothesis/CmdForm.h"
#include "hypothesis/MeanTestForm.h"
#include "hypothesis/OnewayForm.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"

using namespace amx;
using namespace amx::gui;

namespace {

// Finds a child by type and object name. If it is absent, qFatal stops the whole run, so callers
// dereference the result without checks.
template <class T>
T* Child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (!c) qFatal("missing control %s", name);
    return c;
}

// isHidden reads only the control's own hidden flag, so the answer does not depend on whether its
// window is on screen.
bool Shown(QWidget& w, const char* name) { return !Child<QWidget>(w, name)->isHidden(); }

// Types into a box as a user would and leaves it.
void TypeAndLeave(QWidget& w, const char* name, const QString& text) {
    // selectAll then del clears the box, and keyClicks types key by key so the box's input
    // handling sees each character. editingFinished is emitted by hand because no focus change
    // happens.
    auto* e = Child<QLineEdit>(w, name);
    e->selectAll();
    e->del();
    QTest::keyClicks(e, text);
    emit e->editingFinished();
}

}  // namespace

class TestMeanTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InstalledTestApp> app;

private slots:
    // Each test gets a fresh InstalledTestApp, dropped again in cleanup.
    void init() { app = std::make_unique<test::InstalledTestApp>(); }
    void cleanup() { app.reset(); }

    void registeredWithControls() {
        for (const char* cls : {"TT_testForm", "TCMD_Form", "TOmega2form"}) QVERIFY2(WindowRegistry::HasClass(cls), cls);
        TT_testForm f(app->ctx->session);
        for (const char* name : {"Mean1Edit", "mean2edit", "Std1Edit", "Std2Edit", "n1edit", "n2edit", "r12edit",
                                 "dfsEdit", "ConfComboBox", "DecimalSpinEdit", "CalcButton", "Button_FileData",
                                 "ResetButton", "RadioGroup_Test", "RadioGroup_df", "RadioGroup_HypMeans",
                                 "RadioGroup_HypVar", "RadioGroup_Var"})
            QVERIFY2(f.findChild<QWidget*>(name), name);
        QCOMPARE(f.windowTitle(), QString("Mean/Dispersion Tests"));
        QCOMPARE(Child<QAction>(f, "Help1")->shortcut(), QKeySequence(Qt::Key_F1));
        // Without worksheet data, the file-data button starts disabled.
        QVERIFY(!Child<QPushButton>(f, "Button_FileData")->isEnabled());  // no worksheet data
    }

    void visibilityFollowsTheChoices() {
        TT_testForm f(app->ctx->session);
        f.show();
        // Two independent samples, Standard df.
        QVERIFY(Shown(f, "n2edit") && Shown(f, "Std2Edit") && !Shown(f, "r12edit") && !Shown(f, "dfsEdit"));
        QVERIFY(Shown(f, "RadioGroup_df") && Shown(f, "RadioGroup_HypVar"));
        // Buttons are named group, underscore, index. Here index 1 of the df group shows dfsEdit
        // in place of Std2Edit.
        Child<QRadioButton>(f, "RadioGroup_df_1")->click();  // df from MSE
        QVERIFY(Shown(f, "dfsEdit") && !Shown(f, "Std2Edit"));
        Child<QRadioButton>(f, "RadioGroup_Test_3")->click();  // paired: the df choice no longer counts
        QVERIFY(!Shown(f, "RadioGroup_df") && !Shown(f, "dfsEdit") && Shown(f, "r12edit") && !Shown(f, "n2edit"));
        Child<QRadioButton>(f, "RadioGroup_Test_1")->click();  // one variance
        QVERIFY(!Shown(f, "Mean1Edit") && !Shown(f, "RadioGroup_HypMeans"));
        QCOMPARE(Child<QLabel>(f, "Label_Std2Edit")->text(), QString("So:"));
        QCOMPARE(Child<QLabel>(f, "Label_Group2")->text(), QString("Population"));
        // Index 1 of the variance group relabels the second spread box from "So:" to "Vo:".
        Child<QRadioButton>(f, "RadioGroup_Var_1")->click();
        QCOMPARE(Child<QLabel>(f, "Label_Std2Edit")->text(), QString("Vo:"));
        Child<QRadioButton>(f, "RadioGroup_Test_0")->click();
        QCOMPARE(Child<QLabel>(f, "Label_mean2edit")->text(), QString("Mo:"));
        QCOMPARE(Child<QRadioButton>(f, "RadioGroup_HypMeans_2")->text(), QString("\u03bc \u2264 Mo"));
        QVERIFY(!Shown(f, "RadioGroup_HypVar"));
    }

    void typedNumbersReportInTheOutputWindow() {
        TT_testForm f(app->ctx->session);
        f.show();
        Child<QRadioButton>(f, "RadioGroup_Test_0")->click();
        TypeAndLeave(f, "Mean1Edit", "5.49");
        TypeAndLeave(f, "mean2edit", "5");
        TypeAndLeave(f, "Std1Edit", ".604520011616195");
        TypeAndLeave(f, "n1edit", "10");
        // On leaving the box, ".604520011616195" gains its leading zero.
        QCOMPARE(Child<QLineEdit>(f, "Std1Edit")->text(), QString("0.604520011616195"));
        Child<QPushButton>(f, "CalcButton")->click();
        TTFOutputForm* out = f.OutputForm();
        QVERIFY(out->isVisible());
        // t.test(x, mu=5): t 2.5632, p 0.030526
        QVERIFY2(out->Pane()->Text().contains("Test for \u03bc = 5.0000 :  t = 2.563   df = 9   p = 0.031*"),
                 qPrintable(out->Pane()->Text()));
        // A refusal shows its box and leaves the report.
        const QString before = out->Pane()->Text();
        // An n of 1 is refused with a message box and the pane keeps its text.
        TypeAndLeave(f, "n1edit", "1");
        Child<QPushButton>(f, "CalcButton")->click();
        QCOMPARE(app->rec->TextsOf(MessageKind::Error).back(), std::string("n must be greater than 1!"));
        QCOMPARE(out->Pane()->Text(), before);
        // Unchecked "Clear Before Display": runs are appended.
        TypeAndLeave(f, "n1edit", "10");
        // With ClearCheckBox unchecked, the next run is appended, so the title appears twice.
        Child<QCheckBox>(*out, "ClearCheckBox")->setChecked(false);
        Child<QPushButton>(f, "CalcButton")->click();
        QCOMPARE(out->Pane()->Text().count("Mean/Dispersion Tests"), 2);
        // r12 beyond 1 beeps and is set to 0.
        Child<QRadioButton>(f, "RadioGroup_Test_3")->click();
        // Beeps are counted from here because earlier steps may have beeped.
        const int beeps = app->rec->beeps;
        TypeAndLeave(f, "r12edit", "1.5");
        QCOMPARE(app->rec->beeps, beeps + 1);
        // The model holds r12 as long double, hence 0.0L.
        QCOMPARE(f.Model().r12, 0.0L);
        // Reset.
        Child<QPushButton>(f, "ResetButton")->click();
        // Reset selects test choice 2 and puts "0" back in Mean1Edit.
        QVERIFY(Child<QRadioButton>(f, "RadioGroup_Test_2")->isChecked());
        QCOMPARE(Child<QLineEdit>(f, "Mean1Edit")->text(), QString("0"));
    }

    void fileDataLoadsTheColumns() {
        Session& s = app->ctx->session;
        // Ten rows: numeric x and y, and text g with five "low" rows followed by five "high".
        const QString path = app->Write("xy.amx",
                                        "x\ty\tg\r\n5.1\t4.9\tlow\r\n4.8\t4.6\tlow\r\n6.0\t5.7\tlow\r\n"
                                        "5.5\t5.6\tlow\r\n5.9\t5.5\tlow\r\n6.2\t6.0\thigh\r\n5.0\t4.8\thigh\r\n"
                                        "4.7\t4.9\thigh\r\n6.4\t6.1\thigh\r\n5.3\t5.0\thigh\r\n");
        QVERIFY(FileToDataGrid(s, path.toStdString()));
        TT_testForm f(s);
        f.show();
        QApplication::setActiveWindow(&f);
        TColSel_Form* dlg = f.SelectionDialog();
        // Prepare(3) offers the reference page, tab 1. Prepare(4), further down, hides it.
        dlg->Prepare(3);
        QVERIFY(dlg->Pages()->isTabVisible(1));
        // Group 1 is x (row 0) and group 2 is y (row 1). The x values sum to 54.9 over 10 rows,
        // giving Mean1Edit 5.4900.
        Child<QListWidget>(*dlg, "ListBox_Group1")->setCurrentRow(0);
        Child<QListWidget>(*dlg, "ListBox_Group2")->setCurrentRow(1);
        dlg->OkClick();
        // OkClick sets OKClose. LoadSelection then copies the chosen columns into the form.
        QVERIFY(dlg->OKClose);
        f.LoadSelection();
        QCOMPARE(Child<QLineEdit>(f, "Mean1Edit")->text(), QString("5.4900"));
        QCOMPARE(Child<QLineEdit>(f, "n2edit")->text(), QString("10"));
        QCOMPARE(Child<QLabel>(f, "Label_Group1")->text(), QString("x"));
        QVERIFY(f.windowTitle().startsWith("Mean/Dispersion Tests  -  "));
        Child<QPushButton>(f, "CalcButton")->click();
        const QString report = f.OutputForm()->Pane()->Text();
        // Only the start of the Levene line is checked.
        QVERIFY2(report.contains("   Levene's Test:  t = 0.371"), qPrintable(report));
        // Typing a mean ends the file data.
        TypeAndLeave(f, "Mean1Edit", "5.5");
        // Typing a mean clears fromFile.
        QVERIFY(!f.Model().fromFile);
        // By reference: the spinners span the text column's levels and name them.
        dlg->Prepare(3);
        dlg->Pages()->setCurrentIndex(1);
        // Data x (row 0) by reference g (row 2). The spinners default to levels 1 and 2, named
        // "low" and "high".
        Child<QListWidget>(*dlg, "ListBox_Data")->setCurrentRow(0);
        Child<QListWidget>(*dlg, "ListBox_Reference")->setCurrentRow(2);
        auto* level2 = Child<QSpinBox>(*dlg, "SpinEdit_Group2");
        QCOMPARE(Child<QSpinBox>(*dlg, "SpinEdit_Group1")->value(), 1);
        QCOMPARE(level2->value(), 2);
        QCOMPARE(Child<QLabel>(*dlg, "Label_Level1")->text(), QString("low"));
        QCOMPARE(Child<QLabel>(*dlg, "Label_Level2")->text(), QString("high"));
        dlg->OkClick();
        f.LoadSelection();
        QCOMPARE(Child<QLabel>(f, "Label_Group1")->text(), QString("Ref = low"));
        // Worked: the x values where g is "low" are 5.1, 4.8, 6.0, 5.5 and 5.9. They sum to 27.3
        // over 5 rows, giving 5.4600.
        QCOMPARE(Child<QLineEdit>(f, "Mean1Edit")->text(), QString("5.4600"));
        QCOMPARE(f.Model().referenceDescription, std::string("x by g[low,high]"));
        // The paired test offers no reference page.
        dlg->Prepare(4);
        QVERIFY(!dlg->Pages()->isTabVisible(1));
    }

    void criticalDifferenceWindow() {
        TCMD_Form f(app->ctx->session);
        f.show();
        QCOMPARE(Child<QAction>(f, "Help1")->text(), QString("&Help on CMD Form"));
        TypeAndLeave(f, "GroupsEdit", "3");
        TypeAndLeave(f, "MSEEdit", "1");
        TypeAndLeave(f, "dfEdit", "20");
        TypeAndLeave(f, "n1Edit", "5");
        TypeAndLeave(f, "n2Edit", "5");
        // The decimals run the calculation before any "&Action"; an emptied
        // box takes back 4, not the first value 2.
        auto* decimals = Child<QSpinBox>(f, "DecimalSpinEdit");
        // Setting decimals to 3 already writes CMD = 1.600 before any calculate button is pressed.
        decimals->setValue(3);
        QVERIFY2(f.Pane()->Text().contains("            CMD = 1.600"), qPrintable(f.Pane()->Text()));
        // Focus changes need an active window, so the test waits for it before emptying the box.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        decimals->setFocus();
        decimals->clear();
        Child<QPushButton>(f, "CalcButton")->setFocus();
        QCOMPARE(decimals->value(), 4);
        decimals->setValue(2);
        Child<QPushButton>(f, "CalcButton")->click();
        // qtukey(.95, 3, 20) * sqrt(0.4/2) = 1.6001
        QVERIFY2(f.Pane()->Text().contains("            CMD = 1.60"), qPrintable(f.Pane()->Text()));
        Child<QSpinBox>(f, "DecimalSpinEdit")->setValue(4);  // recomputes
        QVERIFY(f.Pane()->Text().contains("            CMD = 1.6001"));
        // Method 3 hides the groups box and method 1 shows it again.
        Child<QRadioButton>(f, "Method_3")->click();
        QVERIFY(!Shown(f, "GroupsEdit"));
        Child<QRadioButton>(f, "Method_1")->click();
        QVERIFY(Shown(f, "GroupsEdit"));
        const QString before = f.Pane()->Text();
        // An alpha of 0 is refused with a message and the pane keeps its text.
        TypeAndLeave(f, "AlphaEdit", "0");
        Child<QPushButton>(f, "CalcButton")->click();
        QCOMPARE(app->rec->TextsOf(MessageKind::Error).back(), std::string("Alpha must be greater than 0"));
        QCOMPARE(f.Pane()->Text(), before);
    }

    // Oneway ANOVA: a change of decimals runs the analysis, a report or not.
    void onewayDecimalsRunTheAnalysis() {
        Session& s = app->ctx->session;
        const QString path = app->Write("g.amx", "x\tg\r\n5.1\ta\r\n4.8\ta\r\n6.0\ta\r\n6.2\tb\r\n5.0\tb\r\n6.4\tb\r\n");
        QVERIFY(FileToDataGrid(s, path.toStdString()));
        TOnewayForm f(s);
        f.show();
        f.FormActivate();
        // Choosing the grouping column alone leaves the pane empty. Only the decimals change
        // brings the ANOVA report.
        Child<QComboBox>(f, "ComboBox_Groups")->setCurrentIndex(1);
        QVERIFY(f.Pane()->Text().isEmpty());
        Child<QSpinBox>(f, "DecimalSpinEdit")->setValue(2);
        QVERIFY2(f.Pane()->Text().contains("ANOVA"), qPrintable(f.Pane()->Text()));
    }

    void omegaSquaredWindow() {
        TOmega2form f(app->ctx->session);
        f.show();
        TypeAndLeave(f, "SSEEdit", "10");
        TypeAndLeave(f, "SSTEdit", "50");
        TypeAndLeave(f, "dfEdit", "2");
        TypeAndLeave(f, "MSEEdit", "1");
        Child<QPushButton>(f, "CalcButton")->click();
        // Worked with the usual formula: (10 − 2·1) / (50 + 1) = 0.157, shown as 15.7%.
        QVERIFY2(f.Pane()->Text().contains("           \u03c9\u00b2 = 15.7%"), qPrintable(f.Pane()->Text()));
        // The box's tooltip spells out what SSE stands for.
        QCOMPARE(Child<QLineEdit>(f, "SSEEdit")->toolTip(), QString("Sum of Squares of Effect"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with init before
// and cleanup after each one.
QTEST_MAIN(TestMeanTest)
#include "tst_meantest.moc"
