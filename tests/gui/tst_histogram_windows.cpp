// Explore's Histogram, Frequency Plots and group plot windows: enabled from
// Explore's Graphs menu, the selection list with "(All)", what the chart holds
// for the window's options, the table's types and its "MidPoint" heading, the
// group plot's title colours and "n:" caption; and the Crosstabs grid's font
// commands.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QWheelEvent>
#include <QtTest>
#include <qcustomplot.h>

#include "../core/worksheet/TestSheets.h"
#include "GuiTestSupport.h"
#include "charts/ChartStyle.h"
#include "explore/Explore.h"
#include "explore/ExploreForm.h"
#include "explore/FrequencyPlotForm.h"
#include "explore/HistogramForm.h"
#include "explore/PlotForm.h"
#include "hypothesis/CrosstabsForm.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/ModificationOptions.h"
#include "worksheet/GridDataModule.h"
#include "worksheet/editor/GridText.h"

using namespace amx;
using namespace amx::gui;

namespace {

// A new worksheet as the windows notice one: by its version numbers.
void LoadSheet(Session& s, const amx::test::Rows& rows, const std::vector<std::string>& names) {
    amx::test::LoadSheet(s, names, rows);
    ++s.DataVersion;
    ++s.VariablesVersion;
}

// X = 1..9 in groups a, b, c (three each).
void LoadGroups(Session& s) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 9; ++i) rows.push_back({std::to_string(i), std::string(1, "abc"[(i - 1) / 3])});
    LoadSheet(s, rows, {"X", "G"});
}

TRunInfo ByGroup(Session& s) {
    ExploreRequest rq;
    rq.mode = ExploreMode::Reference;
    rq.measure = 1;
    rq.references = {2};
    TRunInfo ri;
    BuildExploreSelection(s, rq, ri);
    return ri;
}

}  // namespace

class TestHistogramWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<amx::gui::test::InstalledTestApp> app;

private slots:
    void init() { app = std::make_unique<amx::gui::test::InstalledTestApp>(); }
    void cleanup() { app.reset(); }

    void exploreGraphsMenuOpensBoth() {
        QVERIFY(WindowRegistry::HasClass("THistForm"));
        QVERIFY(WindowRegistry::HasClass("TFrequencyPlotForm"));
        TWNormal_Form explore(app->ctx->session);
        QVERIFY(explore.findChild<QAction*>("Histograms1")->isEnabled());
        QVERIFY(explore.findChild<QAction*>("FrequencyPlots1")->isEnabled());
    }

    void histogramListOptionsAndChart() {
        Session& s = app->ctx->session;
        LoadGroups(s);
        THistForm w(s);
        w.show();
        w.SetSelection(ByGroup(s));
        QListWidget* list = w.List();
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QString("(All)"));
        QCOMPARE(ChartTitle(w.Plot()), QString("Histogram: (All)"));
        QCOMPARE(w.findChild<QLabel*>("NLabel")->text(), QString("n=9"));
        QCOMPARE(w.findChild<QLabel*>("SizeUsedLabel")->text(), QString("Size Used: (1)"));
        QCOMPARE(w.Plot()->plottableCount(), 1);  // the bars

        list->setCurrentRow(2);  // b: 4, 5, 6
        QCOMPARE(ChartTitle(w.Plot()), QString("Histogram: G (b)"));
        QCOMPARE(w.findChild<QLabel*>("NLabel")->text(), QString("n=3"));
        QCOMPARE(w.Chart().counts, (std::vector<long long>{1, 1, 1}));

        // Constant X axis: b over the range of all the data, 1 .. 9.
        w.findChild<QCheckBox*>("ConstantXCheckBox")->setChecked(true);
        QCOMPARE(static_cast<double>(w.Chart().first), 1.0);
        QCOMPARE(w.Plot()->xAxis->range().upper, 10.0);

        // Polygon, relative frequencies, normal curve and process limits.
        for (QRadioButton* b : w.findChildren<QRadioButton*>())
            if (b->text() == "Frequency Polygons") b->setChecked(true);
        QCOMPARE(ChartTitle(w.Plot()), QString("Frequency Polygon: G (b)"));
        w.findChild<QAction*>("RelativeFrequencies1")->setChecked(true);
        QCOMPARE(w.Plot()->yAxis->label(), QString("Relative Frequency"));
        w.findChild<QCheckBox*>("NormalCurveCheckBox")->setChecked(true);
        QCOMPARE(w.Plot()->graphCount(), 2);  // polygon and curve
        w.findChild<QAction*>("DisplayProcessLimits1")->setChecked(true);
        QCOMPARE(w.Plot()->itemCount(), 6);  // Mean, LPL, UPL: a line and a label each

        // A typed interval size is used on Enter and shown as typed.
        w.findChild<QCheckBox*>("IntervalSizeCheckBox")->setChecked(true);
        auto* size = w.findChild<QLineEdit*>("IntervalSizeEdit");
        QVERIFY(size->isVisible());
        size->setText("0.5");
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(w.findChild<QLabel*>("SizeUsedLabel")->text(), QString("Size Used: (0.5)"));
        QCOMPARE(app->rec->entries.size(), std::size_t(0));
    }

    void histogramClearsOnAWorksheetChange() {
        Session& s = app->ctx->session;
        LoadGroups(s);
        THistForm w(s);
        w.show();
        w.SetSelection(ByGroup(s));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ++s.DataVersion;
        QEvent activate(QEvent::ActivationChange);
        QApplication::sendEvent(&w, &activate);
        QCOMPARE(w.List()->count(), 0);
        QCOMPARE(w.Plot()->plottableCount(), 0);
    }

    void frequencyTableTypes() {
        Session& s = app->ctx->session;
        LoadGroups(s);
        TFrequencyPlotForm w(s);
        w.show();
        w.SetSelection(ByGroup(s));
        QAbstractItemModel* m = w.Grid()->model();
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("a"));
        QCOMPARE(m->rowCount(), 9);  // midpoints 1 .. 9, width 1 (the smallest gap)
        QCOMPARE(m->headerData(0, Qt::Vertical).toString(), QString("1"));
        QCOMPARE(m->index(0, 0).data().toString(), QString("1"));
        QCOMPARE(m->index(3, 0).data().toString(), QString());  // 4 is b's

        // "MidPoint" heads the midpoint column: shown, copied and printed.
        QTableView* grid = w.Grid();
        QCOMPARE(TGridDataModule::CellText(grid, 0, 0), QString("MidPoint"));
        QVERIFY(grid->verticalHeader()->minimumWidth() > grid->fontMetrics().horizontalAdvance("MidPoint"));
        TGridDataModule::SelectAllCells(grid);
        TGridDataModule::CopySelection(grid);
        QVERIFY(QApplication::clipboard()->text().startsWith("MidPoint\ta\tb\tc\r\n1\t1\t\t\r\n"));
        const auto pages = LayoutGridPrint(
            [grid](int c, int r) { return TGridDataModule::CellText(grid, c, r).toStdString(); }, {1, 1, 3, 9}, 50, 80);
        QVERIFY(QString::fromStdString(pages.at(0).header).contains("MidPoint"));
        amx::gui::test::Shot(&w, "frequency-table");

        auto* decimals = w.findChild<QSpinBox*>("DecimalSpinEdit");
        QVERIFY(decimals->isHidden());
        for (QRadioButton* b : w.findChildren<QRadioButton*>())
            if (b->text() == "Cumulative Frequencies") b->setChecked(true);
        QVERIFY(!decimals->isHidden());
        QCOMPARE(m->index(1, 0).data().toString(), QString("0.6667"));
        QCOMPARE(m->index(2, 0).data().toString(), QString("1.0000"));
        decimals->setValue(2);
        QCOMPARE(m->index(1, 0).data().toString(), QString("0.67"));
    }

    // Group plots: title and footnote in blue, and "n:" heads the sizes from
    // the top left of the plot, not from the middle above it.
    void groupPlotTitleColoursAndSampleSizeCaption() {
        Session& s = app->ctx->session;
        LoadGroups(s);
        std::string error;
        QVERIFY(SetMissingRuleFromTexts(s, {"=999"}, error));
        s.GroupPlotRunInfo = ByGroup(s);
        TPlot_Form w(s);
        w.resize(800, 600);
        w.ShowFromCaller(nullptr, "Explore Form");
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));  // the window fills its list when activated
        w.findChild<QAction*>("AddFileModsCheck1")->setChecked(true);
        QCustomPlot* plot = w.Chart()->Plot();
        auto colour = [plot](const char* name) {
            auto* e = plot->findChild<QCPTextElement*>(name);
            return e ? e->textColor() : QColor();
        };
        QCOMPARE(colour("ChartTitle"), QColor(Qt::blue));
        QCOMPARE(colour("ChartFootnote"), QColor(Qt::blue));
        ChartConventions::Instance().SetBlackAndWhite(true);
        QCOMPARE(colour("ChartTitle"), QColor(Qt::black));
        ChartConventions::Instance().SetBlackAndWhite(false);

        auto caption = [plot] { return plot->findChild<QCPItemText*>("SampleSizeCaption"); };
        QVERIFY(!caption());
        w.findChild<QAction*>("DisplaySampleSize1")->setChecked(true);
        QVERIFY(caption());
        QCOMPARE(caption()->text(), QString("n:"));
        QCOMPARE(plot->xAxis2->label(), QString());
        plot->replot();
        const QRect box = plot->axisRect()->rect();
        const QPointF at = caption()->position->pixelPosition();
        QCOMPARE(at, QPointF(box.left(), box.top()));
        QCOMPARE(caption()->positionAlignment(), Qt::AlignRight | Qt::AlignBottom);
        amx::gui::test::Shot(&w, "group-plot");
    }

    void crosstabsGridFontFollowsTheFontCommands() {
        Session& s = app->ctx->session;
        LoadSheet(s, {{"a", "1"}, {"b", "1"}, {"a", "2"}}, {"Shift", "Result"});
        TForm_Crosstabs w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget* grid = w.Grid();
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        const int size = grid->font().pointSize();
        QVERIFY(w.IncreaseFont());
        QCOMPARE(grid->font().pointSize(), size + 1);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), (size + 1) * 20 / 8);
        QVERIFY(w.DecreaseFont());
        QVERIFY(w.DecreaseFont());
        QCOMPARE(grid->font().pointSize(), size - 1);
        // Ctrl + wheel over the grid.
        const QPointF at(5, 5);
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        QCOMPARE(grid->font().pointSize(), size);
        // Smaller than 6 points is refused.
        while (w.DecreaseFont()) {
        }
        QCOMPARE(grid->font().pointSize(), 6);
    }
};

QTEST_MAIN(TestHistogramWindows)
#include "tst_histogram_windows.moc"
