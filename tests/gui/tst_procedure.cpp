// The behaviour every procedure window shares.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "common/Messages.h"
#include "charts/ChartStyle.h"
#include "charts/ChartTitlesDialog.h"
#include "output/ReportOutput.h"
#include "output/ReportPane.h"
#include "procedure/FormScale.h"
#include "procedure/ProcedureForm.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"

using namespace amx;
using namespace amx::gui;

namespace {

// Exposes the protected CheckWorksheetVersions and counts the two version hooks, so a test can see
// whether each worksheet change reaches the form exactly once.
class CountingForm : public TProcedureForm {
public:
    using TProcedureForm::TProcedureForm;
    using TProcedureForm::CheckWorksheetVersions;
    // Each counter starts at zero and is raised only by its own override below.
    int variablesSeen = 0;
    int dataSeen = 0;

protected:
    // The overrides only count and do not call the base, so nothing else the base would do on
    // these changes runs in this form.
    void VariablesVersionChanged() override { ++variablesSeen; }
    void DataVersionChanged() override { ++dataSeen; }
};

// Looks up the action by object name anywhere under the widget and reads its enabled state, as the
// Edit menu checks do for Copy1, Paste1 and the rest.
bool ActionEnabled(QWidget& w, const char* name) { return w.findChild<QAction*>(name)->isEnabled(); }

}  // namespace

// Each slot builds its own Session and form, so no state carries from one test to the next.
class TestProcedure : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the current scale, the window size, the work area size and the scale
    // EnlargeTarget is expected to return.
    void enlargeTarget_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("work");
        QTest::addColumn<double>("expected");
        // Twice the width but only 1.5 times the height: the height decides.
        QTest::newRow("limited by height") << 1.0 << QSize(400, 300) << QSize(800, 450) << 1.5;
        // Width allows 600/400 = 1.5 and height allows 900/300 = 3, so the smaller factor, 1.5,
        // wins.
        QTest::newRow("limited by width") << 1.0 << QSize(400, 300) << QSize(600, 900) << 1.5;
        // A window already at scale 1.5 is expected to go back to 1.0, the same toggle that
        // formResizeScalesAndComesBack shows.
        QTest::newRow("back to one") << 1.5 << QSize(600, 450) << QSize(800, 450) << 1.0;
        // A window wider than the work area (900 against 800) has no room to grow, and the result
        // stays at 1.0 rather than going below it.
        QTest::newRow("too large to grow") << 1.0 << QSize(900, 300) << QSize(800, 900) << 1.0;
        // Equal sizes give a factor of exactly 1, so there is nothing to gain.
        QTest::newRow("fills the work area") << 1.0 << QSize(800, 450) << QSize(800, 450) << 1.0;
    }
    // Runs once per data row; QCOMPARE on doubles uses a fuzzy comparison, so 1.5 need not be
    // bit-exact.
    void enlargeTarget() {
        QFETCH(double, current);
        QFETCH(QSize, window);
        QFETCH(QSize, work);
        QFETCH(double, expected);
        QCOMPARE(EnlargeTarget(current, window, work), expected);
    }

    // FormResize toggles: the first call enlarges the form and flips the tooltip, and the second
    // call with the same work area restores the original size.
    void formResizeScalesAndComesBack() {
        Session s;
        TProcedureForm form(s, {"Test"});
        form.resize(400, 300);
        // The starting point size is kept so the scaled font can be checked as exactly 1.5 times
        // it.
        const qreal font = form.font().pointSizeF();
        auto* resize = form.findChild<QAction*>("FormResize1");
        QCOMPARE(resize->toolTip(), QString("Maximize Form Size"));
        // 800/400 = 2 and 450/300 = 1.5, so the form grows by 1.5 to 600x450.
        form.FormResize(QRect(0, 0, 800, 450));
        QCOMPARE(form.FormScale(), 1.5);
        QCOMPARE(form.size(), QSize(600, 450));
        QCOMPARE(form.font().pointSizeF(), font * 1.5);
        QCOMPARE(resize->toolTip(), QString("Minimize Form Size"));
        // At scale 1.5 the same work area sends the form back to scale 1.0 and 400x300.
        form.FormResize(QRect(0, 0, 800, 450));
        QCOMPARE(form.FormScale(), 1.0);
        QCOMPARE(form.size(), QSize(400, 300));
        QCOMPARE(resize->toolTip(), QString("Maximize Form Size"));
    }

    // The plain widget is given the object name AmbroluxMainForm, and the test expects ReturnClick
    // to show it once no caller is set.
    void returnToCallerThenMainForm() {
        Session s;
        QWidget mainForm;
        mainForm.setObjectName("AmbroluxMainForm");
        QWidget caller;
        TProcedureForm form(s, {"Test"});
        auto* ret = form.findChild<QAction*>("Return1");
        QCOMPARE(ret->text(), QString("&Return to Main Form"));

        // The display name passed here goes into both the Return action's text and its tooltip.
        form.SetCaller(&caller, "Variables Control Charts");
        QCOMPARE(ret->text(), QString("&Return to Variables Control Charts"));
        QCOMPARE(ret->toolTip(), QString("Return to Variables Control Charts"));
        // The first return shows the caller, leaves the main form hidden and resets the action
        // text.
        form.ReturnClick();
        QVERIFY(caller.isVisible());
        QVERIFY(!mainForm.isVisible());
        QCOMPARE(ret->text(), QString("&Return to Main Form"));
        // The caller is forgotten: the next return goes to the main window.
        form.ReturnClick();
        QVERIFY(mainForm.isVisible());

        // These capture what the hook receives in place of a real data editor.
        QWidget* editorCaller = nullptr;
        QString editorName;
        // The hook is reached through the class, so it is cleared again right after the trigger;
        // otherwise a later trigger would call a lambda holding references to locals that are
        // gone.
        TProcedureForm::DataEditorHook() = [&](QWidget* c, const QString& n) {
            editorCaller = c;
            editorName = n;
        };
        // The window title is what the hook receives as the name.
        form.setWindowTitle("Explore");
        form.findChild<QAction*>("DataEditor1")->trigger();
        TProcedureForm::DataEditorHook() = nullptr;
        QCOMPARE(editorCaller, &form);
        QCOMPARE(editorName, QString("Explore"));
    }

    // A normal close hides the form and keeps its report; only releaseOnClose makes a close delete
    // it.
    void closingHidesAndKeepsTheReport() {
        Session s;
        // A QPointer turns null when the object is deleted, which lets the test observe whether
        // closing destroyed the form.
        QPointer<TProcedureForm> form = new TProcedureForm(s, {"Test"});
        form->show();
        form->BeginReport("Explore").WriteLine("kept");
        form->EndReport();
        QVERIFY(form->close());
        // Deferred deletions are flushed, so a deleteLater from the close would already have taken
        // effect before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form);
        QVERIFY(!form->isVisible());
        QVERIFY(form->Pane()->toPlainText().contains("kept"));
        // This form was not released on close, so the test deletes it itself.
        delete form;

        ProcedureFormOptions released{"Compute"};
        released.releaseOnClose = true;
        QPointer<TProcedureForm> once = new TProcedureForm(s, released);
        once->show();
        once->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The null QPointer shows that the released form deleted itself during the flush.
        QVERIFY(!once);
    }

    // Each version bump should trigger its hook once, however many checks follow.
    void worksheetVersionsAreNoticedOnce() {
        Session s;
        CountingForm form(s, {"Test"});
        // A check right after construction fires nothing, so the form starts from the session's
        // current versions.
        form.CheckWorksheetVersions();
        QCOMPARE(form.variablesSeen + form.dataSeen, 0);
        ++s.VariablesVersion;
        ++s.DataVersion;
        // The second check sees no new versions, so each counter stays at one.
        form.CheckWorksheetVersions();
        form.CheckWorksheetVersions();
        QCOMPARE(form.variablesSeen, 1);
        QCOMPARE(form.dataSeen, 1);
        // Raising only DataVersion fires only the data hook.
        ++s.DataVersion;
        form.CheckWorksheetVersions();
        QCOMPARE(form.variablesSeen, 1);
        QCOMPARE(form.dataSeen, 2);
        // An empty worksheet's first values give it a column to offer with no
        // new DataVersion: still a change of the lists.
        NewWorksheet(s);
        // This check absorbs whatever NewWorksheet changed, so `seen` is a clean baseline.
        form.CheckWorksheetVersions();
        const int seen = form.dataSeen;
        const auto version = s.DataVersion;
        // Fills rows 1 to 3 of column 1 with 4.1, 4.2 and 4.3 without touching any version
        // counter.
        s.worksheet.SetRowCount(3);
        for (int r = 1; r <= 3; ++r) s.worksheet.SetCell(1, r, "4." + std::to_string(r));
        // Of these two checks, only the first is expected to count the new column as a data
        // change; DataVersion itself stays the same.
        form.CheckWorksheetVersions();
        form.CheckWorksheetVersions();
        QCOMPARE(s.DataVersion, version);
        QCOMPARE(form.dataSeen, seen + 1);
    }

    // The Edit actions are enabled according to the control that has focus.
    void editMenuFollowsTheActiveControl() {
        Session s;
        TProcedureForm form(s, {"Test"});
        auto* edit = new QLineEdit("12.5", form.InputPanel());
        form.InputLayout()->addWidget(edit);
        form.BeginReport("Explore").WriteLine("line");
        form.EndReport();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The clipboard is given known text so Paste is enabled and its result can be checked.
        QApplication::clipboard()->setText("pasted");

        edit->setFocus();
        edit->selectAll();
        // UpdateEditMenu is called directly because the test moves focus itself rather than
        // opening the menu.
        form.UpdateEditMenu();
        QVERIFY(ActionEnabled(form, "Copy1"));
        QVERIFY(ActionEnabled(form, "Cut1"));
        QVERIFY(ActionEnabled(form, "Select1"));
        QVERIFY(ActionEnabled(form, "Paste1"));
        // The line edit's text is fully selected, so pasting replaces "12.5" entirely.
        form.EditCommand("Paste1");
        QCOMPARE(edit->text(), QString("pasted"));

        // With the cursor at the end of the pane and no selection, Copy is off while Select All
        // stays on.
        form.Pane()->setFocus();
        form.Pane()->moveCursor(QTextCursor::End);
        form.UpdateEditMenu();
        QVERIFY(!ActionEnabled(form, "Copy1"));
        QVERIFY(ActionEnabled(form, "Select1"));
        QVERIFY(ActionEnabled(form, "Undo1"));  // the run can be taken back
        // Select1 selects the whole pane, which turns Copy back on after the next update.
        form.EditCommand("Select1");
        QVERIFY(form.Pane()->HasSelection());
        form.UpdateEditMenu();
        QVERIFY(ActionEnabled(form, "Copy1"));

        // A control that is no edit box: nothing to copy or select.
        form.findChild<QCheckBox*>("ClearCheckBox")->setFocus();
        form.UpdateEditMenu();
        QVERIFY(!ActionEnabled(form, "Select1"));
        QVERIFY(!ActionEnabled(form, "Paste1"));

        // The pane's own pop-up menu.
        form.Pane()->moveCursor(QTextCursor::End);
        // The pop-up menu is deleted through the unique_ptr when the test ends.
        std::unique_ptr<QMenu> popup(form.Pane()->BuildEditMenu(&form));
        QVERIFY(!popup->findChild<QAction*>("Copy1")->isEnabled());
        QVERIFY(popup->findChild<QAction*>("Paste1")->isEnabled());
        QVERIFY(popup->findChild<QAction*>("Undo1")->isEnabled());
    }

    // The sketch actions stay hidden until a sketch is set.
    void sketchCommands() {
        Session s;
        RecordingMessages msgs;
        s.messages = &msgs;
        TProcedureForm form(s, {"Binomial"});
        auto* printSketch = form.findChild<QAction*>("PrintWithSketch1");
        auto* copyGraph = form.findChild<QAction*>("CopyGraph1");
        QVERIFY(!printSketch->isVisible());
        QVERIFY(!copyGraph->isVisible());
        // With no sketch set, CopySketch does nothing and records no message.
        form.CopySketch();
        QVERIFY(msgs.entries.empty());  // nothing to copy without a sketch
        // The painter fills the rectangle inset by 10 px, so at 100x80 the blue area spans 10 to
        // 90 by 10 to 70, and the centre pixel (50, 40) falls inside it.
        form.SetSketch([](QPainter& p, const QRect& r) { p.fillRect(r.adjusted(10, 10, -10, -10), Qt::blue); });
        QVERIFY(printSketch->isVisible());
        QVERIFY(copyGraph->isVisible());
        // The size argument fixes the size of the clipboard image.
        form.CopySketch(QSize(100, 80));
        const QImage image = QApplication::clipboard()->image();
        QCOMPARE(image.size(), QSize(100, 80));
        QCOMPARE(QColor(image.pixel(50, 40)), QColor(Qt::blue));
        QCOMPARE(msgs.TextsOf(MessageKind::Notice), std::vector<std::string>{"Graph Copied to Clipboard!"});
    }

    void processIfItemOnceInTheFileMenu() {
        Session s;
        TProcedureForm plain(s, {"Test"});
        plain.show();
        // The base form adds exactly one Process If action.
        QCOMPARE(plain.findChildren<QAction*>("ProcessIf1").size(), 1);
        QVERIFY(plain.FileMenu()->actions().contains(plain.findChild<QAction*>("ProcessIf1")));
        // A menu a window adds after the base's stays in front of Help.
        TProcedureForm graphs(s, {"Graphs"});
        // This menu is added after construction, yet after show Help is still the last menu.
        graphs.menuBar()->addMenu("&Graphs");
        graphs.show();
        QCOMPARE(graphs.menuBar()->actions().constLast()->text(), QString("&Help"));
        // A window with its own item keeps just that one, so F8 stays unambiguous.
        TProcedureForm own(s, {"Own"});
        // The window's own action has the same object name, so the base adds none of its own.
        own.FileMenu()->addAction("Process If")->setObjectName("ProcessIf1");
        own.show();
        QCOMPARE(own.findChildren<QAction*>("ProcessIf1").size(), 1);
        // With processIfItem turned off, no Process If action is created at all.
        ProcedureFormOptions none;
        none.processIfItem = false;
        TProcedureForm noItem(s, none);
        noItem.show();
        QVERIFY(!noItem.findChild<QAction*>("ProcessIf1"));
    }

    void emptyDecimalsBoxRestoresTheDefault() {
        Session s;
        ProcedureFormOptions opt{"Test"};
        // The default sets the initial value and is the fallback whenever the box is empty.
        opt.defaultDecimals = 4;
        TProcedureForm form(s, opt);
        auto* spin = form.findChild<QSpinBox*>("DecimalSpinEdit");
        QCOMPARE(form.Decimals(), 4);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        spin->setValue(2);
        QCOMPARE(form.Decimals(), 2);
        spin->setFocus();
        // Clearing the text makes Decimals() return the default at once, before focus leaves the
        // box.
        spin->clear();
        QCOMPARE(form.Decimals(), 4);
        // Only on focus out is the default written back into the box's text.
        form.Pane()->setFocus();  // leaving the box
        QCOMPARE(spin->value(), 4);
        QCOMPARE(spin->text(), QString("4"));
        QCOMPARE(spin->maximum(), 9);
    }

    // Shows a window with a report and a chart for a look with a screenshot,
    // and prints the report (with the chart as its sketch) to a PDF file:
    // AMX_DEMO_SECONDS=20 AMX_DEMO_PDF=/tmp/report.pdf ./tst_procedure demoWindow
    void demoWindow() {
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the
        // test is skipped unless a positive value is set.
        const int seconds = qEnvironmentVariableIntValue("AMX_DEMO_SECONDS");
        if (seconds <= 0) QSKIP("set AMX_DEMO_SECONDS to show the demo window");
        Session s;
        s.DataFilename = "/home/quality/parts.txt";
        TProcedureForm form(s, {"Explore"});
        auto* plot = new QCustomPlot(form.InputPanel());
        plot->setMinimumHeight(260);
        ApplyChartConventions(plot);
        std::vector<double> x, y, ucl;
        // There are 25 points: y is a sine wave plus a saw-tooth of (i % 7) * 0.1, and the upper
        // limit steps from 12.2 to 12.6 at i = 12.
        for (int i = 1; i <= 25; ++i) {
            x.push_back(i);
            y.push_back(10 + std::sin(i * 0.9) * 1.2 + (i % 7) * 0.1);
            ucl.push_back(i < 12 ? 12.2 : 12.6);
        }
        AddPointSeries(plot, x, y, ChartRole::Data, true);
        AddStepLimit(plot, x, ucl, ChartRole::Limit);
        AddStepLimit(plot, x, std::vector<double>(x.size(), 10.3), ChartRole::Centre);
        SetChartTitle(plot, ChartTitleLines("Plant 7", {"Individuals: Diameter"}));
        SetChartFootnote(plot, "Process If: Shift = 2");
        plot->rescaleAxes();
        // The fixed range, set after rescaleAxes, leaves space between the data and the plot
        // edges.
        plot->yAxis->setRange(7.5, 13.5);
        form.InputLayout()->addWidget(plot);
        // Two reports with different means are written, so the pane holds two runs.
        for (const char* v : {"10.312", "10.287"}) {
            OutputWriter& out = form.BeginReport("Descriptive Statistics", {"Measure: Diameter"});
            out.WriteLine("Statistic\tDiameter");
            out.WriteLine("N\t25");
            out.WriteLine(std::string("Mean\t") + v);
            out.WriteRedLine("Not normal at the 5% level");
            form.EndReport();
        }
        form.resize(900, 780);
        form.show();
        // The PDFs are printed only when AMX_DEMO_PDF is non-empty.
        if (const QString pdf = qEnvironmentVariable("AMX_DEMO_PDF"); !pdf.isEmpty()) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY(PrintReportOn(printer, *form.Pane(), "Ambrolux"));
            // replace works in place, so a copy is edited; a name without ".pdf" would be reused
            // unchanged and overwritten.
            printer.setOutputFileName(QString(pdf).replace(".pdf", "-sketch.pdf"));
            QVERIFY(PrintReportOn(printer, *form.Pane(), "Ambrolux", ChartSketch(plot)));
        }
        // The titles dialog is declared before the wait, so it stays alive while the window is
        // shown.
        std::unique_ptr<TForm_ChartTitles> titles;
        if (qEnvironmentVariableIsSet("AMX_DEMO_TITLES")) {
            titles = std::make_unique<TForm_ChartTitles>(plot, &form);
            titles->show();
        }
        // qWait keeps processing events, so the window stays responsive for the set number of
        // seconds.
        QTest::qWait(seconds * 1000);
    }
};

QTEST_MAIN(TestProcedure)
#include "tst_procedure.moc"
