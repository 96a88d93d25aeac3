// The variables chart window: handed over by the setup, drawn in stacked
// panels, its View options and their menu-state rules, the read-out, point
// labels, the title editor on the dispersion axis, the hand-over to the
// analysis window and the discard on changed data.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <qcustomplot.h>

#include "../core/worksheet/TestSheets.h"
#include "GuiTestSupport.h"
#include "charts/ChartStyle.h"
#include "charts/ChartTitlesDialog.h"
#include "charts/ControlChartPlot.h"
#include "shell/WindowRegistry.h"
#include "spc/VarChartForm.h"
#include "spc/VarChartInfoHandoff.h"
#include "spc/VarSetupForm.h"

using namespace amx;
using namespace amx::gui;

namespace {

TVARchart_Form* ChartWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TVARchart_Form*>(w)) return c;
    return nullptr;
}

QAction* Item(QWidget* w, const char* name) { return w->findChild<QAction*>(name); }

using gui::test::Shot;

}  // namespace

class TestVarChart : public QObject {
    Q_OBJECT

    std::unique_ptr<gui::test::TestApp> t;
    std::unique_ptr<QWidget> setup;

    // Shaft diameters in subgroups of 5, three lots as sets.
    TForm_VARsetup* Setup() {
        Session& s = t->ctx->session;
        amx::test::Rows rows;
        for (int i = 0; i < 30; ++i)
            rows.push_back({std::to_string(10 + ((i * 37) % 11) / 100.0 - (i == 17 ? 0.2 : 0)),
                            i < 10 ? "A" : i < 20 ? "B" : "C", std::to_string(i + 1)});
        amx::test::LoadSheet(s, {"Diameter", "Lot", "Hour"}, rows);
        setup.reset(WindowRegistry::Create("TForm_VARsetup"));
        return qobject_cast<TForm_VARsetup*>(setup.get());
    }

    TVARchart_Form* Action(TForm_VARsetup* w, bool subgroups) {
        auto* data = w->findChild<QListWidget*>("DataVariablesListBox");
        data->item(0)->setSelected(true);
        w->findChild<QToolButton*>("MeasureAddButton")->click();
        if (subgroups) w->findChild<QCheckBox*>("ConstantSampleSizeCheckBox")->setChecked(true);
        w->findChild<QPushButton*>("ActionButton")->click();
        return ChartWindow();
    }

private slots:
    void init() { t = std::make_unique<gui::test::TestApp>(); }
    void cleanup() {
        if (VarChartHandoff::DiscardHook()) VarChartHandoff::DiscardHook()();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setup.reset();
        VarChartInfoHandoff::OpenHook() = nullptr;
        ChartConventions::Instance().SetBlackAndWhite(false);
        t.reset();
    }

    void setupHandsOverAndTheChartDraws() {
        QVERIFY(WindowRegistry::HasClass("TForm_VARsetup"));
        TVARchart_Form* w = Action(Setup(), true);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Variables Chart"));
        QCOMPARE(Item(w, "ReturnToSetup1")->text(), QString("&Return to Variables Chart Setup Form"));
        QCOMPARE(Item(w, "ReturnButton")->toolTip(), QString("Return to Variables Chart Setup Form"));
        auto* list = w->findChild<QListWidget*>("SelectionList");
        QCOMPARE(list->count(), 1);
        QCOMPARE(w->Data().N, 6);
        // Mean above range, on one horizontal axis.
        QCOMPARE(w->Plot()->axisRectCount(), 2);
        QCOMPARE(w->Plot()->axisRect(0)->axis(QCPAxis::atLeft)->label(), QString("Mean"));
        QCOMPARE(w->Plot()->axisRect(1)->axis(QCPAxis::atLeft)->label(), QString("R"));
        QCOMPARE(ChartXAxis(w->Plot())->label(), QString("Point"));
        QCOMPARE(w->findChild<QSlider*>("SizingSlider")->toolTip(),
                 QString("Location/Dispersion Chart Sizing (60%/40%)"));
        Shot(w, "varchart-default");

        // Menu states: all points allowed for a mean chart; the sigma and
        // specification lines and the removal only with all points.
        QMenu* view = w->findChild<QMenu*>("ViewMenu");
        emit view->aboutToShow();
        QVERIFY(Item(w, "ShowAllPoints1")->isEnabled());
        QVERIFY(!Item(w, "ShowSigmaLines1")->isEnabled());
        QVERIFY(!Item(w, "RemoveLocation1")->isEnabled());
        QVERIFY(Item(w, "DisplayZones1")->isEnabled());
        QVERIFY(!Item(w, "ClearPointText1")->isEnabled());
        // "&Chart &Information" waits for the analysis window to register.
        const auto analysisWindow = VarChartInfoHandoff::OpenHook();
        QVERIFY(analysisWindow);
        VarChartInfoHandoff::OpenHook() = nullptr;
        emit view->aboutToShow();
        QVERIFY(!Item(w, "ChartInformation1")->isEnabled());
        QVERIFY(!w->findChild<QPushButton*>("ChartInformationButton")->isEnabled());
        VarChartInfoHandoff::OpenHook() = analysisWindow;
        emit view->aboutToShow();
        QVERIFY(Item(w, "ChartInformation1")->isEnabled());

        const int before = w->ChartVersion();
        Item(w, "ShowAllPoints1")->trigger();
        QVERIFY(!w->Data().RawValues.empty());
        emit view->aboutToShow();
        QVERIFY(Item(w, "ShowSigmaLines1")->isEnabled());
        Item(w, "ShowSigmaLines1")->trigger();
        Item(w, "RemoveLocation1")->trigger();
        QVERIFY(w->View().removeLocation);
        Item(w, "DisplayZones1")->trigger();
        Item(w, "DisplayViolationCodes1")->trigger();
        QVERIFY(w->ChartVersion() > before);
        Shot(w, "varchart-allpoints-zones");
        // All points off takes the sigma lines and the removal with it.
        Item(w, "ShowAllPoints1")->trigger();
        QVERIFY(!Item(w, "ShowSigmaLines1")->isChecked());
        QVERIFY(!Item(w, "RemoveLocation1")->isChecked());
        // Unticking the violations unticks their codes.
        Item(w, "DisplayViolations1")->trigger();
        QVERIFY(!Item(w, "DisplayViolationCodes1")->isChecked());
        QVERIFY(!Item(w, "DisplayViolationCodes1")->isEnabled());
    }

    void sizingEndsAndTheReadOut() {
        TVARchart_Form* w = Action(Setup(), true);
        QVERIFY(w);
        w->resize(900, 640);
        auto* slider = w->findChild<QSlider*>("SizingSlider");
        slider->setValue(40);
        QCOMPARE(w->Plot()->axisRectCount(), 2);
        slider->setValue(10);
        QCOMPARE(w->Plot()->axisRectCount(), 1);
        QCOMPARE(slider->toolTip(), QString("Location/Dispersion Chart Sizing (0%/100%)"));
        QCOMPARE(w->Plot()->yAxis->label(), QString("R"));
        w->Plot()->replot();
        // Over the first range point: the read-out names the dispersion.
        const auto& pts = w->Drawing().panels[0].points[0];
        const QPoint at(qRound(w->Plot()->xAxis->coordToPixel(pts.x[0])),
                        qRound(w->Plot()->yAxis->coordToPixel(pts.y[0])));
        QTest::mouseMove(w->Plot(), at);
        QMouseEvent move(QEvent::MouseMove, at, w->Plot()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->Plot(), &move);
        QCOMPARE(w->findChild<QLabel*>("LineTitleLabel")->text(), QString("Dispersion Range"));
        QVERIFY(w->findChild<QLabel*>("PointValueLabel")->text().startsWith("X=1  Y="));
        QCOMPARE(w->Plot()->cursor().shape(), Qt::CrossCursor);
        Shot(w, "varchart-sizing10");
        slider->setValue(90);
        QCOMPARE(w->Plot()->axisRectCount(), 1);
        QCOMPARE(w->Plot()->yAxis->label(), QString("Mean"));
    }

    void titleEditorAndDecimalsReachTheDispersionAxis() {
        TVARchart_Form* w = Action(Setup(), true);
        QVERIFY(w);
        QCPAxis* disp = w->ChartPlot()->ValueAxis(1);
        QVERIFY(disp);
        TForm_ChartTitles dlg(w->Plot(), w);
        auto* y2 = dlg.findChild<QLineEdit*>("Y2Edit");
        QVERIFY(y2->isVisibleTo(&dlg));
        QCOMPARE(y2->text(), QString("R"));
        y2->setText("Range (mm)");
        QCOMPARE(disp->label(), QString("Range (mm)"));
        dlg.reject();
        QCOMPARE(disp->label(), QString("R"));

        Item(w, "AxisDecimals3")->trigger();
        QCOMPARE(disp->numberPrecision(), 3);
        QCOMPARE(w->Plot()->yAxis->numberPrecision(), 3);
        QCOMPARE(w->findChild<QMenu*>("AxisDecimalPlaces1")->title(), QString("Axis Decimal &Places (3)"));
        // A redraw keeps the choice on both axes.
        Item(w, "ConnectPoints1")->trigger();
        QCOMPARE(w->ChartPlot()->ValueAxis(1)->numberPrecision(), 3);

        // Zoom Out puts back both vertical ranges.
        const QCPRange r = w->ChartPlot()->ValueAxis(1)->range();
        w->ChartPlot()->ValueAxis(1)->scaleRange(0.5);
        QVERIFY(Item(w, "ZoomOut1")->isEnabled());
        Item(w, "ZoomOut1")->trigger();
        QCOMPARE(w->ChartPlot()->ValueAxis(1)->range().lower, r.lower);
        QVERIFY(!Item(w, "ZoomOut1")->isEnabled());

        // A double click copies the chart.
        QApplication::clipboard()->clear();
        QTest::mouseDClick(w->Plot(), Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY(QApplication::clipboard()->mimeData()->hasImage());
    }

    void pointLabelsAndChartInformation() {
        TVARchart_Form* w = Action(Setup(), false);
        QVERIFY(w);
        QCOMPARE(w->Plot()->yAxis->label(), QString("X"));
        // The point-label dialog answers "Lot change".
        QTimer::singleShot(0, [] {
            QWidget* dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            auto* edit = dlg->findChild<QLineEdit*>();
            edit->setText("Lot change");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        emit w->ChartPlot()->pointClicked(0, 4);
        QCOMPARE(w->Data().Labels[0][4], std::string("Lot change"));
        QCOMPARE(int(w->Drawing().labels.size()), 1);
        QCOMPARE(w->Drawing().labels[0].text, std::string("Lot change"));
        Item(w, "DisplayZones1")->trigger();
        Item(w, "DisplayViolationCodes1")->trigger();
        Item(w, "AddLimitInformation1")->trigger();
        QCOMPARE(int(w->Drawing().footnote.size()), 4);
        Shot(w, "varchart-label-codes");
        emit w->findChild<QMenu*>("ViewMenu")->aboutToShow();
        QVERIFY(Item(w, "ClearPointText1")->isEnabled());
        Item(w, "ClearPointText1")->trigger();
        QCOMPARE(int(w->Drawing().labels.size()), 0);

        // With the analysis window present the command hands the chart over.
        VarChartInfoRequest got;
        QString caller;
        const auto analysisWindow = VarChartInfoHandoff::OpenHook();
        VarChartInfoHandoff::OpenHook() = [&](QWidget*, const QString& name, const VarChartInfoRequest& r) {
            got = r;
            caller = name;
        };
        emit w->findChild<QMenu*>("ViewMenu")->aboutToShow();
        QVERIFY(Item(w, "ChartInformation1")->isEnabled());
        w->findChild<QPushButton*>("ChartInformationButton")->click();
        QCOMPARE(caller, QString("Variables Chart Form"));
        QVERIFY(got.data == &w->Data());
        QCOMPARE(got.chartVersion, w->ChartVersion());
        QVERIFY(got.locationShown && got.dispersionShown);
        QCOMPARE(got.axisTitle, std::string("Point"));
        QCOMPARE(got.selection->column, 1);
        // Activated again later, the analysis window asks for the chart as
        // it stands then: a redraw moves the version it sees.
        QVERIFY(got.currentRequest);
        Item(w, "ConnectPoints1")->trigger();
        const VarChartInfoRequest now = got.currentRequest();
        QCOMPARE(now.chartVersion, w->ChartVersion());
        QVERIFY(now.chartVersion > got.chartVersion);
        QVERIFY(now.data == &w->Data());
        VarChartInfoHandoff::OpenHook() = analysisWindow;

        // Black and white: flagged points stay apart.
        Item(w, "BlackWhite1")->trigger();
        QVERIFY(w->Drawing().blackAndWhite);
        Shot(w, "varchart-bw");
    }

    void labelsStayBySlotAndOptionsOutliveAction() {
        TForm_VARsetup* s = Setup();
        auto* data = s->findChild<QListWidget*>("DataVariablesListBox");
        data->item(0)->setSelected(true);
        data->item(2)->setSelected(true);
        s->findChild<QToolButton*>("MeasureAddButton")->click();
        s->findChild<QCheckBox*>("ConstantSampleSizeCheckBox")->setChecked(true);
        s->findChild<QPushButton*>("ActionButton")->click();
        TVARchart_Form* w = ChartWindow();
        QVERIFY(w);
        auto* list = w->findChild<QListWidget*>("SelectionList");
        QCOMPARE(list->count(), 2);
        QTimer::singleShot(0, [] {
            auto* edit = QApplication::activeModalWidget()->findChild<QLineEdit*>();
            edit->setText("Tool change");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        emit w->ChartPlot()->pointClicked(0, 3);
        for (const char* option : {"DisplayZones1", "DisplayViolationCodes1", "AddLimitInformation1"})
            Item(w, option)->trigger();

        // Labels belong to slots: picking the other selection keeps them.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(w->Drawing().title.back(), std::string("Mean and Range Chart: Hour"));
        QCOMPARE(w->Data().Labels[0][3], std::string("Tool change"));
        QCOMPARE(int(w->Drawing().labels.size()), 1);

        // The read-out names the zone markers at CL + SE and CL - SE.
        w->resize(900, 640);
        w->Plot()->replot();
        const auto& markers = w->Drawing().panels[0].markers;
        QCOMPARE(int(markers.size()), 2);
        const QPoint at(qRound(w->Plot()->xAxis->coordToPixel(markers[1].x[0])),
                        qRound(w->Plot()->yAxis->coordToPixel(markers[1].y[0])));
        QMouseEvent move(QEvent::MouseMove, at, w->Plot()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->Plot(), &move);
        QCOMPARE(w->findChild<QLabel*>("LineTitleLabel")->text(), QString("Location Zone 1b"));

        // Another variable selection puts the chart away; the next "&Action"
        // draws the new chart with the options as they were.
        s->findChild<QListWidget*>("DataVariablesListBox")->item(0)->setSelected(true);  // Lot
        s->findChild<QToolButton*>("SetsButton")->click();
        QVERIFY(!w->isVisible());
        s->findChild<QPushButton*>("ActionButton")->click();
        QCOMPARE(ChartWindow(), w);
        QVERIFY(w->isVisible());
        QVERIFY(w->View().zones && w->View().codes && w->View().limitInfo);
        QVERIFY(Item(w, "DisplayZones1")->isChecked());
        QVERIFY(!w->Drawing().footnote.empty());
        QVERIFY(!w->Drawing().panels[0].bands.empty());
        QCOMPARE(int(w->Drawing().sets.size()), 3);
        Shot(w, "varchart-kept-options");
    }

    void changedDataSendsTheUserBackToTheSetup() {
        TForm_VARsetup* s = Setup();
        TVARchart_Form* w = Action(s, true);
        QVERIFY(w);
        QVERIFY(!w->FormActivate());
        ++t->ctx->session.DataVersion;
        QVERIFY(w->FormActivate());
        QVERIFY(!w->isVisible());
        QCOMPARE(w->findChild<QListWidget*>("SelectionList")->count(), 0);
        QVERIFY(s->isVisible());
    }
};

QTEST_MAIN(TestVarChart)
#include "tst_varchart.moc"
