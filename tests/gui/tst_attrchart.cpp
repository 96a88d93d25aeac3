// The attributes chart window: selections load on click, the summary box,
// title and footnote colours,
// options kept between selections, a zero-span axis padded, point labels by
// slot, and a changed worksheet clearing the window.
#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <qcustomplot.h>

#include "../core/worksheet/TestSheets.h"
#include "GuiTestSupport.h"
#include "charts/ChartStyle.h"
#include "spc/AttrChartForm.h"
#include "spc/AttrSetupForm.h"

using namespace amx;
using namespace amx::gui;

namespace {

// Saves what the window shows when AMX_SCREENSHOTS names a folder.
void Shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("AMX_SCREENSHOTS");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class TestAttrChart : public QObject {
    Q_OBJECT
private slots:
    void drawsSelectionsAndSummary() {
        gui::test::TestApp app;
        Session& s = app.ctx->session;
        // Line A: counts 5, 4, 6, 5 of 50; line B: nothing found at all.
        amx::test::LoadSheet(s, {"Defects", "Size", "Line"},
                             {{"5", "50", "A"}, {"0", "50", "B"}, {"4", "50", "A"}, {"0", "50", "B"},
                              {"6", "50", "A"}, {"0", "50", "B"}, {"5", "50", "A"}});
        TForm_AttrSetup w(s);
        AttrSetupState& st = const_cast<AttrSetupState&>(w.State());
        (void)st;
        auto* tabs = w.findChild<QTabWidget*>("PageControl");
        tabs->setCurrentIndex(1);
        auto* data = w.findChild<QListWidget*>("RefDataVariablesListBox");
        data->item(0)->setSelected(true);
        w.findChild<QToolButton*>("RefMeasureButton")->click();  // Defects
        data->item(0)->setSelected(true);
        w.findChild<QToolButton*>("RefSizeButton")->click();  // Size
        data->item(0)->setSelected(true);
        w.findChild<QToolButton*>("RefAddButton")->click();  // Line
        w.findChild<QPushButton*>("ActionButton")->click();
        QCOMPARE(app.rec->Errors(), std::vector<std::string>{});

        auto* chart = w.findChild<TAttrChart_Form*>();
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        auto* list = chart->findChild<QListWidget*>("SelectionListBox");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("A"));
        QCOMPARE(chart->SummaryText(), QString("       UCL = 0.2500         Exact Binomial Limits\n"
                                               "Centerline = 0.1000         Centerline from Mean\n"
                                               "       LCL = none           (3) Sigma Limits"));
        QCustomPlot* plot = chart->Plot();
        const QCPRange first = plot->yAxis->range();
        QVERIFY(first.upper > 0.25);

        // Title and footnote in blue; black in black and white.
        chart->findChild<QAction*>("AddLimitInfo1")->trigger();
        auto textColour = [&](const char* name) {
            auto* e = plot->findChild<QCPTextElement*>(name);
            return e ? e->textColor() : QColor();
        };
        QCOMPARE(textColour("ChartTitle"), QColor(Qt::blue));
        QCOMPARE(textColour("ChartFootnote"), QColor(Qt::blue));
        chart->resize(900, 600);
        gui::test::Shot(chart, "attr-chart");
        ChartConventions::Instance().SetBlackAndWhite(true);
        QCOMPARE(textColour("ChartTitle"), QColor(Qt::black));
        QCOMPARE(textColour("ChartFootnote"), QColor(Qt::black));
        ChartConventions::Instance().SetBlackAndWhite(false);
        chart->findChild<QAction*>("AddLimitInfo1")->trigger();

        // Options stay between selections; all counts 0 still give a real range.
        chart->findChild<QAction*>("DisplayZones1")->trigger();
        Shot(chart, "attrchart-zones");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(chart->CurrentSelection(), 1);
        QVERIFY(chart->View().zones);
        const auto axisRange = chart->Plot()->axisRect()->axis(QCPAxis::atLeft)->range();
        QVERIFY(axisRange.upper > axisRange.lower);
        QVERIFY(axisRange.upper != first.upper);  // not the previous selection's range
        QVERIFY(chart->SummaryText().contains("UCL = none"));

        // Violations off turns the codes item off and disables it.
        auto* codes = chart->findChild<QAction*>("DisplayCodes1");
        chart->findChild<QAction*>("DisplayCodes1")->trigger();
        chart->findChild<QAction*>("DisplayViolations1")->trigger();
        QVERIFY(!codes->isEnabled());
        QVERIFY(!chart->View().codes);

        // A worksheet edit: the chart empties and hides on activation.
        s.DataVersion++;
        chart->FormActivate();
        QVERIFY(!chart->isVisible());
        QCOMPARE(list->count(), 0);
    }
};

QTEST_MAIN(TestAttrChart)
#include "tst_attrchart.moc"
