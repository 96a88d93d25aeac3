// The capability/performance windows: the setup handing a layout to the
// analysis window, the list and charts it shows, the performance switch that
// remembers the distribution, the refused paste, the fixed-parameter window's
// checks, set and cancel, and the distribution calculations' own copy.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolBar>
#include <qcustomplot.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "capability/CapabilityPlotForm.h"
#include "capability/CapabilitySetupForm.h"
#include "capability/DistCalcForm.h"
#include "capability/DistributionAnalysis.h"
#include "capability/FixedDistParamForm.h"
#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "engine/descriptive/SessionSample.h"
#include "session/Session.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataFile.h"

using namespace amx;
using namespace amx::gui;

namespace {

const QString kRods = QString(AMX_TEST_DATA_DIR) + "/../core/capability/data/rods.amx";

struct Fixture {
    test::TestApp app;
    Session& s = App().session;
    TForm_CapabilityPlot form{s};
    Fixture() {
        if (!FileToDataGrid(s, kRods.toStdString())) qFatal("rods.amx");
        CapabilitySetup setup;
        setup.measures = {1};
        if (!form.ShowAnalysis(setup)) qFatal("no analysis");
    }
    template <class W>
    W* Find(QWidget* in, const QString& name) {
        W* w = in->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    QString Row(const QString& name) {
        auto* g = Find<QTableWidget>(&form, "StringGrid_Param");
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0) && g->item(r, 0)->text() == name) return g->item(r, 1)->text();
        return "(absent)";
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : app.rec->entries)
            if (e.kind == MessageKind::Error) out.push_back(e.text);
        return out;
    }
};

}  // namespace

class TestCapabilityWindows : public QObject {
    Q_OBJECT

private slots:
    void registeredWithTheirPages() {
        QVERIFY(WindowRegistry::HasClass("TForm_CapabilitySetup"));
        QVERIFY(WindowRegistry::HasClass("TForm_CapabilityPlot"));
        for (const char* page : {":/help/topic-3200.md", ":/help/topic-3250.md", ":/help/topic-3260.md",
                                 ":/help/topic-3270.md"})
            QVERIFY2(QFile::exists(page), page);
    }

    void listChartsAndPerformanceSwitch() {
        Fixture f;
        QCOMPARE(f.form.windowTitle(),
                 QString("Capability/Performance & Distribution Analysis - Set=Bore Diameter"));
        auto* dist = f.Find<QComboBox>(&f.form, "ComboBox_Dist");
        dist->setCurrentIndex(DistFamily::Weibull);
        emit dist->activated(DistFamily::Weibull);
        QCOMPARE(f.Row("Weibull"), QString("(2 Param)"));
        QVERIFY(f.Row("Cpk(E)") != "(absent)");
        QVERIFY(f.Find<QPushButton>(&f.form, "Button_DistCalc")->isVisibleTo(&f.form));
        f.Find<QRadioButton>(&f.form, "RadioButton_Performance")->click();
        QVERIFY(!dist->isVisibleTo(&f.form));
        QVERIFY(f.Row("Ppk") != "(absent)");
        QCOMPARE(f.Row("Weibull"), QString("(absent)"));
        f.Find<QRadioButton>(&f.form, "RadioButton_Capability")->click();
        QCOMPARE(dist->currentIndex(), DistFamily::Weibull);
        QCOMPARE(f.Row("Weibull"), QString("(2 Param)"));
        // The report pane carries the list for printing and saving.
        QVERIFY(!f.form.LastResult().histogram.counts.empty());
    }

    // Each chart page has its own chart commands: zoom out, black and white,
    // axis decimal places kept across a refresh, the user's title line, and a
    // double click that copies the chart.
    void chartPagesCarryTheChartCommands() {
        Fixture f;
        f.s.UserChartTitle = "Line 4";
        f.form.Refresh();
        f.form.show();
        if (const QString dir = qEnvironmentVariable("AMX_SCREENSHOTS"); !dir.isEmpty())
            f.form.grab().save(dir + "/capability-histogram.png");
        const std::pair<QCustomPlot*, const char*> pages[] = {{f.form.HistogramPlot(), "ToolBar_Histogram"},
                                                              {f.form.ProbabilityPlot(), "ToolBar_Probability"}};
        for (const auto& [plot, barName] : pages) {
            auto* bar = f.form.findChild<QToolBar*>(barName);
            QVERIFY(bar);
            QStringList names;
            for (QAction* a : bar->actions()) names << a->objectName();
            for (const char* name : {"SaveGraph1", "PrintGraph1", "CopyChart1", "BlackWhite1", "ZoomOut1", "EditTitles1"})
                QVERIFY2(names.contains(name), name);
            QVERIFY(ChartTitle(plot).startsWith("Line 4\n"));
            QAction* zoomOut = nullptr;
            for (QAction* a : bar->actions())
                if (a->objectName() == "ZoomOut1") zoomOut = a;
            const QCPRange before = plot->xAxis->range();
            plot->xAxis->scaleRange(0.5);
            QVERIFY(zoomOut->isEnabled());
            zoomOut->trigger();
            QCOMPARE(plot->xAxis->range().lower, before.lower);
            QVERIFY(!zoomOut->isEnabled());
        }
        // The menu bar's chart menu follows the page in view.
        auto* chartMenu = f.form.findChild<QMenu*>("ChartMenu");
        QVERIFY(chartMenu);
        auto* tabs = f.form.findChild<QTabWidget*>("PageControl");
        for (int page : {1, 0}) {
            tabs->setCurrentIndex(page);
            emit chartMenu->aboutToShow();
            QAction* save = nullptr;
            for (QAction* a : chartMenu->actions())
                if (a->objectName() == "SaveGraph1") save = a;
            QVERIFY(save);
            QCOMPARE(save->parent(), tabs->widget(page));
        }

        ChartWindowCommands* hist = f.form.HistogramCommands();
        hist->SetAxisDecimals(2);
        f.form.Refresh();
        QCOMPARE(hist->AxisDecimals(), 2);
        QCOMPARE(f.form.HistogramPlot()->yAxis->numberFormat(), QString("f"));
        QCOMPARE(f.form.HistogramPlot()->yAxis->numberPrecision(), 2);

        // Black and white redraws the bars in grey; the flag is shared.
        const bool wasBw = ChartConventions::Instance().BlackAndWhite();
        ChartConventions::Instance().SetBlackAndWhite(true);
        auto* bars = qobject_cast<QCPBars*>(f.form.HistogramPlot()->plottable(0));
        QVERIFY(bars);
        QCOMPARE(bars->brush().color(), QColor(Qt::lightGray));
        ChartConventions::Instance().SetBlackAndWhite(wasBw);

        QApplication::clipboard()->clear();
        QTest::mouseDClick(f.form.HistogramPlot(), Qt::LeftButton, {}, QPoint(40, 40));
        QTRY_VERIFY(QApplication::clipboard()->mimeData()->hasImage());
        f.s.UserChartTitle.clear();
    }

    void pasteIntoTheListIsRefused() {
        Fixture f;
        auto* grid = f.Find<QTableWidget>(&f.form, "StringGrid_Param");
        grid->setFocus();
        QTest::keySequence(grid, QKeySequence::Paste);
        QCOMPARE(f.Errors(), std::vector<std::string>{"Paste Not Yet Available!"});
    }

    void fixedParametersCheckSetAndCancel() {
        Fixture f;
        f.form.OpenFixedParameters();
        TForm_FixedDistParam* w = f.form.FixedWindow();
        auto* list = f.Find<QComboBox>(w, "ComboBox1");
        list->setCurrentIndex(3);  // Weibull: both checks fail, the last message is shown
        emit list->activated(3);
        f.Find<QLineEdit>(w, "Edit1")->setText("0");
        f.Find<QLineEdit>(w, "Edit2")->setText("0");
        f.Find<QPushButton>(w, "Button_Action")->click();
        QCOMPARE(f.Errors(), std::vector<std::string>{"Eta must be greater than Zero!"});
        QCOMPARE(f.s.FixedDistType, 0);
        // Uniform 0..10: the analysis list shows it and the limits are the box values.
        list->setCurrentIndex(4);
        emit list->activated(4);
        QVERIFY(!f.Find<QLineEdit>(w, "Edit3")->isVisibleTo(w));
        f.Find<QLineEdit>(w, "Edit1")->setText("0");
        f.Find<QLineEdit>(w, "Edit2")->setText("10");
        f.Find<QPushButton>(w, "Button_Action")->click();
        QCOMPARE(f.Find<QComboBox>(&f.form, "ComboBox_Dist")->currentText(), QString("Uniform"));
        QCOMPARE(f.Row("Uniform"), QString("Set"));
        QCOMPARE(f.Row("UPL"), QString("10.0000"));
        QCOMPARE(static_cast<double>(DistCDF(f.s, 2.5)), 0.25);
        // Cancel restores what was in force when the window opened: fitting.
        f.Find<QPushButton>(w, "Button_Cancel")->click();
        QCOMPARE(f.s.FixedDistType, 0);
        QCOMPARE(list->currentIndex(), 0);
    }

    void distributionCalculationsKeepTheirOwnSet() {
        Fixture f;
        auto* dist = f.Find<QComboBox>(&f.form, "ComboBox_Dist");
        dist->setCurrentIndex(DistFamily::Normal);
        emit dist->activated(DistFamily::Normal);
        f.form.OpenDistributionCalculations();
        TForm_DistCalc* w = f.form.DistCalcWindow();
        f.Find<QLineEdit>(w, "Edit_Value")->setText("10");
        w->Calculate();
        // R: 100*mean(x < 10) for the Bore column
        QCOMPARE(f.Find<QLineEdit>(w, "Edit_Observed")->text(), QString("45.0000%"));
        SessionSample(f.s).SetValues(std::vector<double>{1, 2, 3});  // another window's sample
        w->Calculate();
        QCOMPARE(f.Find<QLineEdit>(w, "Edit_Observed")->text(), QString("45.0000%"));
        f.Find<QRadioButton>(w, "RadioGroup_Want_2")->click();
        f.Find<QLineEdit>(w, "Edit_Value")->setText("100");
        w->Calculate();
        QCOMPARE(f.Find<QLineEdit>(w, "Edit_Result")->text(), QString("Error"));

        // "&Close" closes it; performance mode (no distribution) takes it away
        // rather than leave the last distribution's figures showing.
        QVERIFY(w->isVisible());
        amx::gui::test::Shot(w, "distribution-calculations");
        f.Find<QPushButton>(w, "Button_Close")->click();
        QVERIFY(!w->isVisible());
        f.form.OpenDistributionCalculations();
        QVERIFY(w->isVisible());
        f.Find<QRadioButton>(&f.form, "RadioButton_Performance")->click();
        QVERIFY(!w->isVisible());
    }

    void setupShowsChoicesWhenTheyMatter() {
        test::TestApp app;
        Session& s = App().session;
        QVERIFY(FileToDataGrid(s, kRods.toStdString()));
        TForm_CapabilitySetup setup(s);
        auto* data = setup.findChild<QListWidget*>("DataVariablesListBox");
        QVERIFY(data);
        QCOMPARE(data->count(), 4);
        auto* layout = setup.findChild<QWidget*>("RadioGroup_Layout");
        auto* reps = setup.findChild<QWidget*>("RadioGroup_GroupsRep");
        QVERIFY(!layout->isVisibleTo(&setup) && !reps->isVisibleTo(&setup));
        data->item(0)->setSelected(true);
        data->item(3)->setSelected(true);
        setup.MoveToMeasures(false);
        QCOMPARE(setup.Setup().measures, (std::vector<int>{1, 4}));
        QVERIFY(layout->isVisibleTo(&setup));
        data->item(0)->setSelected(true);  // Line
        setup.MoveToGroups(false);
        QVERIFY(reps->isVisibleTo(&setup));
        QCOMPARE(CapabilityRunCode(setup.Setup()), 210);
    }

    // A text column is no measure: ">" says why it stays, ">>" passes it by.
    void setupRefusesATextColumnAsMeasure() {
        test::TestApp app;
        Session& s = App().session;
        QVERIFY(FileToDataGrid(s, kRods.toStdString()));
        TForm_CapabilitySetup setup(s);
        auto* data = setup.findChild<QListWidget*>("DataVariablesListBox");
        data->item(0)->setSelected(true);  // Bore
        data->item(1)->setSelected(true);  // Line, a text column
        setup.MoveToMeasures(false);
        QCOMPARE(setup.Setup().measures, (std::vector<int>{1}));
        const auto errors = app.rec->TextsOf(MessageKind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(errors[0]).startsWith("Line holds text (row 1: "), errors[0].c_str());
        QCOMPARE(data->item(0)->text(), QString("Line"));
        setup.MoveToMeasures(true);
        QCOMPARE(setup.Setup().measures, (std::vector<int>{1, 3, 4}));
        QCOMPARE(app.rec->TextsOf(MessageKind::Error).size(), std::size_t(1));
    }
};

QTEST_MAIN(TestCapabilityWindows)
#include "tst_capability_windows.moc"
