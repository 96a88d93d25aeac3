// The Scatter Plot and Crosstabs windows: registered under Tests, their named
// controls, what they draw and how the grid's editing reaches the table.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <qcustomplot.h>

#include "../core/worksheet/TestSheets.h"
#include "GuiTestSupport.h"
#include "charts/ChartStyle.h"
#include "explore/ScatterPlotForm.h"
#include "hypothesis/CrosstabsForm.h"
#include "output/ReportPane.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/ProcessIf.h"

using namespace amx;
using namespace amx::gui;

namespace {

// A new worksheet as the windows notice one: by its version numbers.
void LoadSheet(Session& s, const amx::test::Rows& rows, const std::vector<std::string>& names) {
    amx::test::LoadSheet(s, names, rows);
    ++s.DataVersion;
    ++s.VariablesVersion;
}

}  // namespace

class TestCurveFitWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<amx::gui::test::InstalledTestApp> app;

private slots:
    void init() { app = std::make_unique<amx::gui::test::InstalledTestApp>(); }
    void cleanup() { app.reset(); }

    void bothWindowsAreRegistered() {
        QVERIFY(WindowRegistry::HasClass("TForm_ScatterPlot"));
        QVERIFY(WindowRegistry::HasClass("TForm_Crosstabs"));
    }

    void scatterDrawsPointsCurveAndFootnote() {
        Session& s = app->ctx->session;
        LoadSheet(s, {{"1", "2.1"}, {"2", "3.9"}, {"3", "6.2"}, {"4", "7.8"}, {"5", "10.1"}, {"6", "12.2"}}, {"X", "Y"});
        TForm_ScatterPlot w(s);
        w.show();
        auto* x = w.findChild<QComboBox*>("XComboBox");
        auto* y = w.findChild<QComboBox*>("YComboBox");
        auto* fit = w.findChild<QComboBox*>("CurveFitComboBox");
        auto* dec = w.findChild<QComboBox*>("EqnDecComboBox");
        QVERIFY(x && y && fit && dec);
        QCOMPARE(x->count(), 2);
        y->setCurrentIndex(1);
        QVERIFY(dec->isHidden());
        fit->setCurrentText("Linear");
        QVERIFY(!dec->isHidden());
        QCOMPARE(w.findChild<QLabel*>("NLabel")->text(), QString("n=6"));
        QCOMPARE(ChartFootnote(w.Plot()), QString("Y = -0.0200 + 2.0200X\nLinear:  r\u00b2 = 0.9982"));
        QCOMPARE(w.Plot()->plottableCount(), 2);  // points and the fitted line
        dec->setCurrentText("1");
        QCOMPARE(ChartFootnote(w.Plot()), QString("Y = 0.0 + 2.0X\nLinear:  r\u00b2 = 1.0"));
        w.findChild<QAction*>("CopyEquation1")->trigger();
        QCOMPARE(QApplication::clipboard()->text().left(4), QString("Y = "));
        w.findChild<QCheckBox*>("LineCheckBox")->setChecked(true);
        QCOMPARE(w.Plot()->plottableCount(), 3);
    }

    // Rows in file order, X neither rising nor falling: every point is drawn
    // where it belongs, the axis spans the smallest to the largest X, and the
    // fitted curve runs over a rising grid.
    void scatterDrawsRowsInAnyOrder() {
        Session& s = app->ctx->session;
        const double xs[] = {10.021, 9.973, 10.111, 10.008, 10.025, 10.05};
        const double ys[] = {1.2, 0.4, 3.1, 0.9, 1.5, 2.0};
        amx::test::Rows rows;
        for (int i = 0; i < 6; ++i) rows.push_back({std::to_string(xs[i]), std::to_string(ys[i])});
        LoadSheet(s, rows, {"X", "Y"});
        TForm_ScatterPlot w(s);
        w.resize(800, 600);
        w.show();
        w.findChild<QComboBox*>("YComboBox")->setCurrentIndex(1);
        w.findChild<QComboBox*>("CurveFitComboBox")->setCurrentText("Quadratic");
        QCustomPlot* plot = w.Plot();
        plot->replot();

        auto* points = qobject_cast<QCPCurve*>(plot->plottable(0));
        QVERIFY(points);
        QCOMPARE(points->dataCount(), 6);
        const QCPRange xr = plot->xAxis->range(), yr = plot->yAxis->range();
        const QRect inner = plot->axisRect()->rect();
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(points->interface1D()->dataMainKey(i), xs[i]);
            QVERIFY2(xr.contains(xs[i]) && yr.contains(ys[i]), qPrintable(QString("point %1 off the axes").arg(i)));
            const QPointF px(plot->xAxis->coordToPixel(xs[i]), plot->yAxis->coordToPixel(ys[i]));
            QVERIFY(inner.contains(px.toPoint()));
        }
        QVERIFY(xr.lower < 9.973 && xr.upper > 10.111);
        QVERIFY(xr.lower > 9.9 && xr.upper < 10.2);  // from the data, not from zero

        QCPGraph* curve = plot->graph(0);
        QCOMPARE(curve->objectName(), QString("FittedCurve"));
        QCOMPARE(curve->dataCount(), 1001);
        QCOMPARE(curve->data()->at(0)->key, 9.973);
        QCOMPARE(curve->data()->at(1000)->key, 10.111);
        for (int e = 1; e <= 1000; ++e) QVERIFY(curve->data()->at(e)->key >= curve->data()->at(e - 1)->key);
        amx::gui::test::Shot(&w, "scatter-unsorted");
    }

    void scatterRefusalResetsTheList() {
        Session& s = app->ctx->session;
        LoadSheet(s, {{"1", "2"}, {"0", "3"}, {"2", "5"}}, {"X", "Y"});
        TForm_ScatterPlot w(s);
        w.show();
        w.findChild<QComboBox*>("YComboBox")->setCurrentIndex(1);
        auto* fit = w.findChild<QComboBox*>("CurveFitComboBox");
        fit->setCurrentText("Logarithmic");
        QCOMPARE(fit->currentIndex(), 0);
        QCOMPARE(app->rec->TextsOf(MessageKind::Error).size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(app->rec->TextsOf(MessageKind::Error)[0]),
                 QString("Values \u2264 0 found.\nCannot perform Logarithmic Curve Fit."));
        QCOMPARE(w.findChild<QLabel*>("NLabel")->text(), QString("n=3"));
    }

    void crosstabsCountsEditsAndReports() {
        Session& s = app->ctx->session;
        LoadSheet(s, {{"a", "1"}, {"b", "1"}, {"a", "2"}, {"a", "1"}, {"b", "2"}}, {"Shift", "Result"});
        TForm_Crosstabs w(s);
        w.show();
        QTableWidget* grid = w.findChild<QTableWidget*>("StringGrid_CT");
        QVERIFY(grid);
        // Both lists start at the first column.
        QCOMPARE(w.findChild<QComboBox*>("RowsComboBox")->currentIndex(), 0);
        w.findChild<QComboBox*>("RowsComboBox")->setCurrentIndex(1);
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Shift=a"));
        QCOMPARE(grid->item(0, 0)->text(), QString("2"));
        QCOMPARE(grid->item(2, 2)->text(), QString("5"));
        // Statistics enable "Stats" and fill the report.
        auto* stats = w.findChild<QListWidget*>("StatCheckListBox");
        auto* button = w.findChild<QPushButton*>("Button_GenStats");
        QVERIFY(!button->isEnabled());
        stats->item(0)->setCheckState(Qt::Checked);
        QVERIFY(button->isEnabled());
        QVERIFY(w.Pane()->Text().startsWith("CROSSTABS: Shift by Result"));
        // Manual Entry: typing a count updates the totals and shows counts.
        w.findChild<QTabWidget*>("SourcePages")->setCurrentIndex(1);
        w.findChild<QComboBox*>("DisplayComboBox")->setCurrentIndex(2);
        grid->item(0, 0)->setText("7");
        QCOMPARE(w.findChild<QComboBox*>("DisplayComboBox")->currentIndex(), 0);
        QCOMPARE(w.Model().table.N(), 10);
        QCOMPARE(grid->item(2, 2)->text(), QString("10"));
        // An unreadable count keeps the old one.
        grid->item(0, 0)->setText("12345678");
        QCOMPARE(w.Model().Count(1, 1), 7);
        // Select a column by its heading, remove it, restore it.
        grid->horizontalHeader()->sectionClicked(1);
        QVERIFY(!w.findChild<QPushButton*>("RemoveButton")->isHidden());
        w.RemoveClick();
        QCOMPARE(w.Model().Cols(), 1);
        w.RestoreClick();
        QCOMPARE(w.Model().Cols(), 2);
        QCOMPARE(w.Model().table.N(), 10);
        // The chart: one bar series per row level.
        w.findChild<QTabWidget*>("ViewPages")->setCurrentIndex(1);
        QCOMPARE(w.Chart()->plottableCount(), 2);

        // "Rotate" (ticked): a drag across the chart lays it on its side;
        // unticked a drag does nothing; "&Reset" stands it upright again.
        QCustomPlot* chart = w.Chart();
        auto* rotate = w.findChild<QCheckBox*>("RotateCheckBox");
        QVERIFY(rotate && rotate->isChecked());
        auto drag = [chart] {
            const QPointF from(100, 100), to(180, 120);
            QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            for (QMouseEvent* e : {&press, &move, &release}) QApplication::sendEvent(chart, e);
        };
        QCOMPARE(chart->yAxis->label(), QString("Count"));
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        amx::gui::test::Shot(&w, "crosstabs-graph");
        // The legend at its natural height, its frame clear of the chart's edge.
        chart->replot();
        QCOMPARE(chart->legend->outerRect().height(), chart->legend->minimumOuterSizeHint().height());
        QVERIFY(chart->legend->outerRect().right() < chart->width() - 4);
        drag();
        QCOMPARE(chart->xAxis->label(), QString("Count"));
        QVERIFY(chart->yAxis->label() != QString("Count"));
        // The drag turned the chart and did not zoom it as well.
        QCOMPARE(chart->xAxis->range().lower, 0.0);
        QCOMPARE(chart->yAxis->range(), QCPRange(0.5, 2.5));
        amx::gui::test::Shot(&w, "crosstabs-graph-turned");
        rotate->setChecked(false);
        drag();
        QCOMPARE(chart->xAxis->label(), QString("Count"));
        w.findChild<QPushButton*>("ResetButton")->click();
        QCOMPARE(chart->yAxis->label(), QString("Count"));
    }

    // Process If (or any change of the worksheet's variables) keeps the
    // chosen columns; the table is recounted under the filter.
    void crosstabsKeepsTheChosenColumnsAfterProcessIf() {
        Session& s = app->ctx->session;
        LoadSheet(s, {{"1", "a", "x"}, {"1", "b", "y"}, {"2", "a", "y"}, {"2", "b", "y"}, {"2", "a", "x"}},
                  {"Lot", "Shift", "Result"});
        TForm_Crosstabs w(s);
        w.show();
        auto* cols = w.findChild<QComboBox*>("ColsComboBox");
        auto* rows = w.findChild<QComboBox*>("RowsComboBox");
        cols->setCurrentIndex(1);
        rows->setCurrentIndex(2);
        w.findChild<QListWidget*>("StatCheckListBox")->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(w.Model().table.N(), 5);

        ProcessIfDialogInput filter;
        filter.cond[0] = {1, "Lot", PiRelation::Equal, "2"};
        ApplyProcessIfDialog(s, filter);
        w.hide();
        w.show();  // activation checks the worksheet's versions
        QCOMPARE(cols->currentIndex(), 1);
        QCOMPARE(rows->currentIndex(), 2);
        QCOMPARE(w.Model().table.N(), 3);
        QVERIFY(w.Pane()->Text().startsWith("CROSSTABS: Shift by Result"));
        if (!qEnvironmentVariableIsEmpty("AMX_SCREENSHOT_DIR"))
            w.grab().save(qEnvironmentVariable("AMX_SCREENSHOT_DIR") + "/crosstabs-after-process-if.png");

        // A column inserted in front: the chosen columns are found by name.
        LoadSheet(s, {{"7", "1", "a", "x"}, {"8", "2", "b", "y"}, {"9", "2", "a", "y"}}, {"Op", "Lot", "Shift", "Result"});
        w.hide();
        w.show();
        QCOMPARE(cols->currentText(), QString("Shift"));
        QCOMPARE(rows->currentText(), QString("Result"));
    }
};

QTEST_MAIN(TestCurveFitWindows)
#include "tst_curvefit_windows.moc"
