#include "explore/ExploreWindowParts.h"
#include "explore/PlotForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataList.h"

namespace amx::gui {
namespace {

constexpr int kHelpTopic = 4200;

WindowClassRegistration registration("TPlot_Form", [] { return new TPlot_Form(App().session); });

}  // namespace

TPlot_Form::TPlot_Form(Session& session, QWidget* parent) : QMainWindow(parent), s_(session) {
    setObjectName("Plot_Form");
    setWindowTitle("Plots");
    resize(900, 620);
    auto* central = new QWidget;
    auto* h = new QHBoxLayout(central);
    auto* side = new QVBoxLayout;
    list_ = new QListWidget;
    list_->setObjectName("PlotListBox");
    list_->setMaximumWidth(150);
    side->addWidget(list_, 1);
    readOut_ = new QLabel;
    readOut_->setObjectName("ReadOutPanel");
    side->addWidget(readOut_);
    h->addLayout(side);
    plot_ = new QCustomPlot;
    plot_->setObjectName("PlotChart");
    ApplyChartConventions(plot_);
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    h->addWidget(plot_, 1);
    setCentralWidget(central);
    chart_ = new GroupPlotChart(plot_);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, [this] { DrawPlot(); });
    BuildMenus();
}

void TPlot_Form::BuildMenus() {
    commands_ = new ChartWindowCommands(plot_, this, *s_.messages);
    commands_->redraw = [this] { DrawPlot(); };
    commands_->overPoint = [this](const QPoint& p) {
        double y;
        return chart_->ValueAt(p, y);
    };
    auto [tools, file, edit, view, help] = AddExploreWindowMenus(this, true);

    return_.action = AddMenuItem(this, file, "&Return to Main Form", "ReturnItem");
    return_.action->setToolTip("Return to Main Form");
    connect(return_.action, &QAction::triggered, this, &TPlot_Form::ReturnClick);
    tools->addAction(return_.action);
    commands_->AddTo(tools, file, nullptr, view);
    if (auto* copy = findChild<QAction*>("CopyChart1")) {
        edit->addAction(copy);
        connect(copy, &QAction::triggered, this, [this] { afterCopy_ = true; });
    }
    if (auto* titles = findChild<QAction*>("EditTitles1")) edit->addAction(titles);

    view->addSeparator();
    auto check = [&](const char* text, const char* name, bool on) {
        QAction* a = AddMenuItem(this, view, text, name);
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::toggled, this, [this] { DrawPlot(); });
        return a;
    };
    grid_ = check("Display &Grid Lines", "DisplayGridLines1", false);
    fileMods_ = check("Add File &Modifications to Chart", "AddFileModsCheck1", false);
    pooled_ = check("&Use &Pooled Variances", "UsePooledVariances1", false);
    sampleSize_ = check("&Display Sample Size", "DisplaySampleSize1", false);
    specs_ = check("Display &Specifications", "DisplaySpecifications1", true);

    QAction* mainForm = AddMenuItem(this, view, "&Main Form", "MainForm1");
    mainForm->setToolTip("Main Form");
    tools->addAction(mainForm);
    connect(mainForm, &QAction::triggered, this, [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    AddHelpItems(this, s_, help, tools, kHelpTopic, "Plots");
    QAction* hide = AddMenuItem(this, file, "&Hide Form", "HideForm1", QKeySequence::Close);
    hide->setToolTip("Hide Form");
    connect(hide, &QAction::triggered, this, &QWidget::hide);
    tools->addAction(hide);

    tools->addSeparator();
    width_ = new QScrollBar(Qt::Horizontal);
    width_->setObjectName("PlotWidthScrollBar");
    width_->setRange(1, 100);
    width_->setValue(50);
    width_->setFixedWidth(120);
    width_->setToolTip("Plot Width = 50%");
    thickness_ = new QSpinBox;
    thickness_->setObjectName("LineThicknessSpinEdit");
    thickness_->setRange(1, 10);
    thickness_->setValue(2);
    thickness_->setToolTip("Line Thickness = 2");
    tools->addWidget(width_);
    tools->addWidget(thickness_);
    connect(width_, &QScrollBar::valueChanged, this, [this](int v) {
        width_->setToolTip("Plot Width = " + QString::number(v) + "%");
        DrawPlot();
    });
    connect(thickness_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        thickness_->setToolTip("Line Thickness = " + QString::number(v));
        DrawPlot();
    });
}

GroupPlotView TPlot_Form::View() const {
    GroupPlotView v;
    v.widthPercent = width_->value();
    v.thickness = thickness_->value();
    v.grid = grid_->isChecked();
    v.sampleSize = sampleSize_->isChecked();
    v.specs = specs_->isChecked();
    v.fileMods = fileMods_->isChecked();
    v.axisDecimals = commands_->AxisDecimals();
    return v;
}

void TPlot_Form::ShowFromCaller(QWidget* caller, QString callerName) {
    openedDataVersion_ = s_.DataVersion;
    return_.Set(caller, callerName);
    App().registry.ShowWindow(this);
    DrawPlot();
}

void TPlot_Form::ReturnClick() { return_.Return(); }

void TPlot_Form::FormActivate() {
    if (afterCopy_) {
        afterCopy_ = false;
        return;
    }
    list_->clear();
    for (int t = 0; t < GroupPlotTypeCount; ++t) list_->addItem(GroupPlotTypeName(static_cast<GroupPlotType>(t)));
    if (s_.DataVersion == openedDataVersion_)
        DrawPlot();
    else
        chart_->Clear();
}

void TPlot_Form::DrawPlot() {
    if (!list_ || list_->count() == 0) return;
    if (!list_->currentItem()) list_->setCurrentRow(0);
    if (s_.GroupPlotRunInfo.ColRefRun == 0) {
        chart_->Clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GroupPlotOptions opt;
    opt.pooled = pooled_->isChecked();
    const GroupPlotData d =
        ComputeGroupPlot(s_, s_.GroupPlotRunInfo, static_cast<GroupPlotType>(list_->currentRow()), opt);
    chart_->Draw(d, View());
    commands_->Zoom()->Reset();
    QApplication::restoreOverrideCursor();
}

void TPlot_Form::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TPlot_Form::showEvent(QShowEvent* event) { QMainWindow::showEvent(event); }

void TPlot_Form::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

bool TPlot_Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) DrawPlot();
    }
    if (watched == plot_ && event->type() == QEvent::MouseMove) {
        double y;
        if (chart_->ValueAt(static_cast<QMouseEvent*>(event)->position().toPoint(), y))
            readOut_->setText("Y=" + QString::fromStdString(FormatGeneral(y)));
        else
            readOut_->clear();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace amx::gui
