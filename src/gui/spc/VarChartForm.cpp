#include "spc/VarChartForm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/ControlChartPlot.h"
#include "common/MessageHelpers.h"
#include "help/HelpTopics.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "spc/PointLabelForm.h"
#include "spc/VarChartInfoHandoff.h"
#include "spc/VarSetupForm.h"
#include "worksheet/DataList.h"

namespace amx::gui {
namespace {

const QString FormName = "Variables Chart";
const QString SetupName = "Variables Chart Setup Form";

// The chart window belongs to the setup: created by its first "&Action",
// deleted with the setup, put away whenever the setup's selection changes or
// it resets. Its display options live as long as it. It is not the setup's
// child widget: the setup's edit-menu refresh searches its own child tree on
// every focus change, and would walk into a closing dialog of the chart.
QPointer<TVARchart_Form>& ChartWindow() {
    static QPointer<TVARchart_Form> window;
    return window;
}

// The setup is a window class of its own; "&Action" hands over to the chart.
WindowClassRegistration setupRegistration("TForm_VARsetup", [] {
    VarChartHandoff::ShowHook() = [](QWidget* setup, const VarChartSetup& committed,
                                     const std::vector<ChartSelection>& selections) {
        auto& w = ChartWindow();
        if (!w) {
            w = new TVARchart_Form(App().session);
            QObject::connect(setup, &QObject::destroyed, [chart = QPointer<TVARchart_Form>(w)] { delete chart; });
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            App().registry.Track(w);
        }
        w->SetChart(setup, committed, selections);
    };
    VarChartHandoff::DiscardHook() = [] {
        if (auto& w = ChartWindow()) w->Discard();
    };
    return new TForm_VARsetup(App().session);
});

// A list that loads its selection on Enter as well as on a click.
class SelectionList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(int)> load;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
            if (load) load(currentRow());
            return;
        }
        QListWidget::keyPressEvent(e);
    }
};

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TVARchart_Form::TVARchart_Form(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("VARchart_Form");
    BuildControls();
    BuildMenus();
    RefreshCaption();
    resize(900, 640);
    setMinimumSize(480, 360);
}

const ControlChartDrawing& TVARchart_Form::Drawing() const { return chart_->Drawing(); }

void TVARchart_Form::BuildControls() {
    plot_ = new QCustomPlot;
    plot_->setObjectName("Chart");
    ApplyChartConventions(plot_);
    chart_ = new ControlChartPlot(plot_);

    lineTitle_ = new QLabel("Line Title");
    lineTitle_->setObjectName("LineTitleLabel");
    lineTitle_->setMinimumWidth(220);
    pointValue_ = new QLabel("Point Value");
    pointValue_->setObjectName("PointValueLabel");
    pointValue_->setMinimumWidth(220);
    infoButton_ = new QPushButton("&Chart &Information");
    infoButton_->setObjectName("ChartInformationButton");
    connect(infoButton_, &QPushButton::clicked, this, &TVARchart_Form::OpenChartInformation);
    auto* panel = new QWidget;
    panel->setObjectName("ReadOutPanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(lineTitle_);
    row->addWidget(pointValue_, 1);
    row->addWidget(infoButton_);

    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plot_, 1);
    column->addWidget(panel);

    auto* list = new SelectionList;
    list->setObjectName("SelectionList");
    list->load = [this](int r) { LoadSelection(r); };
    list_ = list;
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { LoadSelection(list_->row(item)); });

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(list_);
    split->setStretchFactor(0, 1);
    split->setSizes({760, 140});
    setCentralWidget(split);

    connect(chart_, &ControlChartPlot::readOut, this, [this](const QString& title, const QString& value) {
        lineTitle_->setText(title);
        pointValue_->setText(value);
    });
    connect(chart_, &ControlChartPlot::pointClicked, this, &TVARchart_Form::PointClicked);
}

QAction* TVARchart_Form::Option(QMenu* menu, const QString& caption, const char* name, bool on, bool reload) {
    QAction* a = AddMenuItem(this, menu, caption, name);
    a->setCheckable(true);
    a->setChecked(on);
    connect(a, &QAction::triggered, this, [this, reload] {
        UpdateMenuStates();
        if (reload) Reload();
        else Redraw();
    });
    return a;
}

void TVARchart_Form::BuildMenus() {
    commands_ = new ChartWindowCommands(plot_, this, *session_.messages);
    commands_->redraw = [this] { Redraw(); };
    commands_->overPoint = [this](const QPoint& at) { return chart_->HitAt(at).found; };
    auto action = [this](const char* name) { return findChild<QAction*>(name); };

    auto* tools = addToolBar("Tools");
    tools->setObjectName("ToolBar");
    returnTool_ = tools->addAction("Return");
    returnTool_->setObjectName("ReturnButton");
    returnTool_->setToolTip("Return to " + SetupName);
    connect(returnTool_, &QAction::triggered, this, [this] {
        if (caller_) App().registry.ShowWindow(caller_);
    });
    commands_->AddTo(tools, nullptr, nullptr, nullptr);
    QAction* mainForm = tools->addAction("Main Form");
    mainForm->setObjectName("MainFormButton");
    mainForm->setToolTip("Main Form");
    connect(mainForm, &QAction::triggered, this, [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    QAction* helpTool = tools->addAction("Help");
    helpTool->setObjectName("HelpButton");
    helpTool->setToolTip("Help");
    connect(helpTool, &QAction::triggered, this,
            [this] { HelpTopic(session_, help_topic::VarChart, HelpBaseAddress, AppHelpFile); });
    QAction* hide = tools->addAction("Hide Form");
    hide->setObjectName("HideFormButton");
    hide->setToolTip("Hide Form");
    hide->setShortcut(QKeySequence::Close);
    hide->setShortcutContext(Qt::WindowShortcut);
    connect(hide, &QAction::triggered, this, &QWidget::close);

    // The sizes on a row of their own, so they stay in reach on a narrow window.
    addToolBarBreak();
    QToolBar* sizes = addToolBar("Sizes");
    sizes->setObjectName("SizesToolBar");
    pointSize_ = new QScrollBar(Qt::Horizontal);
    pointSize_->setObjectName("PointSizeBar");
    pointSize_->setRange(1, 25);
    pointSize_->setValue(view_.pointSize);
    pointSize_->setFixedWidth(110);
    sizes->addWidget(new QLabel(" Point Size "));
    sizes->addWidget(pointSize_);
    lineWidth_ = new QSpinBox;
    lineWidth_->setObjectName("LineThickness");
    lineWidth_->setRange(1, 10);
    lineWidth_->setValue(view_.lineWidth);
    sizes->addWidget(new QLabel("  Line Thickness "));
    sizes->addWidget(lineWidth_);
    sizing_ = new QSlider(Qt::Horizontal);
    sizing_->setObjectName("SizingSlider");
    sizing_->setRange(10, 90);
    sizing_->setValue(view_.sizing);
    sizing_->setFixedWidth(160);
    sizes->addWidget(new QLabel("  Location/Dispersion "));
    sizes->addWidget(sizing_);
    ApplySizeHints();
    connect(pointSize_, &QScrollBar::valueChanged, this, [this](int v) {
        view_.pointSize = v;
        ApplySizeHints();
        Redraw();
    });
    connect(lineWidth_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        view_.lineWidth = v;
        ApplySizeHints();
        Redraw();
    });
    connect(sizing_, &QSlider::valueChanged, this, &TVARchart_Form::SetSizing);

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("FileMenu");
    action("SaveGraph1")->setShortcut(QKeySequence::SaveAs);
    file->addAction(action("SaveGraph1"));
    file->addAction(action("PrintGraph1"));
    file->addSeparator();
    returnAction_ = AddMenuItem(this, file, "&Return to Setup Form", "ReturnToSetup1");
    connect(returnAction_, &QAction::triggered, returnTool_, &QAction::trigger);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    edit->addAction(action("CopyChart1"));
    edit->addAction(action("EditTitles1"));

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("ViewMenu");
    view->addAction(action("ZoomOut1"));
    view->addAction(action("BlackWhite1"));
    connect(view, &QMenu::aboutToShow, this,
            [action] { action("BlackWhite1")->setChecked(ChartConventions::Instance().BlackAndWhite()); });
    connect(AddMenuItem(this, view, "Recalculate", "Recalculate1", Qt::Key_F9), &QAction::triggered, this,
            &TVARchart_Form::Reload);
    view->addSeparator();
    Option(view, "&Display Control Violations", "DisplayViolations1", view_.violations);
    Option(view, "Display Control Violation Codes", "DisplayViolationCodes1", view_.codes);
    connect(AddMenuItem(this, view, "Control &Tests Selection", "ControlTestsSelection1"), &QAction::triggered, this,
            [] {
                std::unique_ptr<QWidget> w(WindowRegistry::Create("TForm_ControlTests"));
                if (auto* dlg = qobject_cast<QDialog*>(w.get())) dlg->exec();
            });
    Option(view, "Display Zones", "DisplayZones1", view_.zones);
    // Switching every value on needs them loaded; switching off only redraws.
    QAction* all = Option(view, "Show &All Points", "ShowAllPoints1", view_.allPoints);
    disconnect(all, &QAction::triggered, this, nullptr);
    connect(all, &QAction::triggered, this, [this](bool on) {
        if (!on) {
            // Off also takes back what only makes sense with every value.
            findChild<QAction*>("ShowSigmaLines1")->setChecked(false);
            findChild<QAction*>("RemoveLocation1")->setChecked(false);
            if (setup_.settings.LocChartType != ChartType::X) findChild<QAction*>("ShowSpecifications1")->setChecked(false);
        }
        UpdateMenuStates();
        if (on) Reload();
        else Redraw();
    });
    Option(view, "Show ±&3 Sigma Lines", "ShowSigmaLines1", view_.sigmaLines);
    Option(view, "Show Specifications", "ShowSpecifications1", view_.specs);
    Option(view, "Remove Plot of Location Statistics", "RemoveLocation1", view_.removeLocation);
    Option(view, "&Connect Points", "ConnectPoints1", view_.connect);
    QAction* breaks = Option(view, "&Show Breaks", "ShowBreaks1", view_.breaks);
    disconnect(breaks, &QAction::triggered, this, nullptr);
    connect(breaks, &QAction::triggered, this, [this] {
        // The labels belong to slots, which the breaks move.
        for (auto& l : data_.Labels) std::fill(l.begin(), l.end(), std::string());
        Reload();
    });
    connect(AddMenuItem(this, view, "Clear Point &Text", "ClearPointText1"), &QAction::triggered, this, [this] {
        for (auto& l : data_.Labels) std::fill(l.begin(), l.end(), std::string());
        Redraw();
    });
    view->addMenu(findChild<QMenu*>("AxisDecimalPlaces1"));
    Option(view, "&Add Limit Information to Chart", "AddLimitInformation1", view_.limitInfo);
    Option(view, "Add File &Modifications to Chart", "AddFileModifications1", view_.fileMods);
    view->addSeparator();
    info_ = AddMenuItem(this, view, "&Chart &Information", "ChartInformation1");
    connect(info_, &QAction::triggered, this, &TVARchart_Form::OpenChartInformation);
    connect(view, &QMenu::aboutToShow, this, &TVARchart_Form::UpdateMenuStates);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    connect(AddMenuItem(this, help, "&Contents", "Contents1"), &QAction::triggered, this,
            [this] { HelpContents(session_, HelpBaseAddress, AppHelpFile); });
    connect(AddMenuItem(this, help, "&Help on Variables Chart Form", "HelponVariablesChartForm1", Qt::Key_F1),
            &QAction::triggered, this, [this] { HelpTopic(session_, help_topic::VarChart, HelpBaseAddress, AppHelpFile); });
    UpdateMenuStates();
}

void TVARchart_Form::ApplySizeHints() {
    pointSize_->setToolTip(QString("Set Point Size = %1").arg(view_.pointSize));
    lineWidth_->setToolTip(QString("Line Thickness = %1").arg(view_.lineWidth));
    sizing_->setToolTip(QString::fromStdString(SizingHint(view_.sizing)));
}

void TVARchart_Form::UpdateMenuStates() {
    auto a = [this](const char* name) { return findChild<QAction*>(name); };
    const bool xChart = setup_.settings.LocChartType == ChartType::X;
    QAction* all = a("ShowAllPoints1");
    all->setEnabled(!xChart);
    if (xChart) all->setChecked(false);
    const bool allOn = all->isChecked();
    a("ShowSigmaLines1")->setEnabled(xChart || allOn);
    if (!(xChart || allOn)) a("ShowSigmaLines1")->setChecked(false);
    a("ShowSpecifications1")->setEnabled(xChart || allOn);
    if (!(xChart || allOn)) a("ShowSpecifications1")->setChecked(false);
    a("RemoveLocation1")->setEnabled(allOn);
    if (!allOn) a("RemoveLocation1")->setChecked(false);
    const auto hasLimits = [](int m) { return m != Method::None && m != Method::CenterlineOnly; };
    a("DisplayZones1")->setEnabled((setup_.settings.LocChartType && hasLimits(setup_.settings.LocLimitMethod)) ||
                                   (setup_.settings.DispChartType && hasLimits(setup_.settings.DispLimitMethod)));
    const bool violations = a("DisplayViolations1")->isChecked();
    a("DisplayViolationCodes1")->setEnabled(violations);
    if (!violations) a("DisplayViolationCodes1")->setChecked(false);
    bool anyLabel = false;
    for (const auto& l : data_.Labels)
        for (const auto& t : l) anyLabel = anyLabel || !t.empty();
    a("ClearPointText1")->setEnabled(anyLabel);
    const bool canInform = static_cast<bool>(VarChartInfoHandoff::OpenHook()) && loaded_;
    info_->setEnabled(canInform);
    infoButton_->setEnabled(canInform);
}

void TVARchart_Form::ReadOptions() {
    auto on = [this](const char* name) { return findChild<QAction*>(name)->isChecked(); };
    view_.violations = on("DisplayViolations1");
    view_.codes = on("DisplayViolationCodes1");
    view_.zones = on("DisplayZones1") && findChild<QAction*>("DisplayZones1")->isEnabled();
    view_.allPoints = on("ShowAllPoints1");
    view_.sigmaLines = on("ShowSigmaLines1");
    view_.specs = on("ShowSpecifications1");
    view_.removeLocation = on("RemoveLocation1");
    view_.connect = on("ConnectPoints1");
    view_.breaks = on("ShowBreaks1");
    view_.limitInfo = on("AddLimitInformation1");
    view_.fileMods = on("AddFileModifications1");
    view_.blackAndWhite = ChartConventions::Instance().BlackAndWhite();
    view_.axisDecimals = commands_->AxisDecimals();
}

void TVARchart_Form::SetChart(QWidget* caller, const VarChartSetup& setup, const std::vector<ChartSelection>& selections) {
    setup_ = setup;
    selections_ = selections;
    builtVersion_ = session_.DataVersion;
    caller_ = caller;
    callerName_ = SetupName;
    returnAction_->setText("&Return to " + callerName_);
    returnTool_->setToolTip("Return to " + callerName_);
    list_->clear();
    for (const auto& s : selections_) list_->addItem(QString::fromStdString(s.name));
    current_ = -1;
    loaded_ = false;
    RefreshCaption();
    if (!selections_.empty()) {
        list_->setCurrentRow(0);
        LoadSelection(0);
    } else {
        Redraw();
    }
    App().registry.ShowWindow(this);
}

void TVARchart_Form::LoadSelection(int row) {
    if (row < 0 || row >= static_cast<int>(selections_.size())) return;
    // The labels belong to slots, not to a selection: they stay.
    current_ = row;
    Reload();
}

void TVARchart_Form::Reload() {
    if (current_ < 0 || current_ >= static_cast<int>(selections_.size())) return;
    WaitCursor wait;
    UpdateMenuStates();
    ReadOptions();
    LoadVarChart(session_, setup_, selections_[static_cast<std::size_t>(current_)], view_.breaks, view_.allPoints,
                 data_);
    loaded_ = true;
    Redraw();
}

void TVARchart_Form::Redraw() {
    WaitCursor wait;
    UpdateMenuStates();
    ReadOptions();
    ControlChartDrawing d;
    if (loaded_ && current_ >= 0)
        d = BuildVarChartDrawing(session_, setup_, selections_[static_cast<std::size_t>(current_)], data_, view_);
    ControlChartStyle style;
    style.pointSize = view_.pointSize;
    style.lineWidth = view_.lineWidth;
    style.axisDecimals = view_.axisDecimals;
    chart_->Draw(d, style);
    commands_->Zoom()->Reset();
    ++chartVersion_;
    lineTitle_->clear();
    pointValue_->clear();
    UpdateMenuStates();
}

void TVARchart_Form::SetSizing(int position) {
    position = std::clamp(position, 10, 90);
    const int before = view_.sizing;
    view_.sizing = position;
    if (sizing_->value() != position) sizing_->setValue(position);
    ApplySizeHints();
    // Reaching or leaving an end adds or removes a chart.
    const bool crossed = (before <= 10) != (position <= 10) || (before >= 90) != (position >= 90);
    if (crossed) Redraw();
    else chart_->SetSizing(position);
}

void TVARchart_Form::PointClicked(int series, int slot) {
    if (series < 0 || series > 1) return;
    auto& labels = data_.Labels[static_cast<std::size_t>(series)];
    if (slot < 0 || slot >= static_cast<int>(labels.size())) return;
    QString text = QString::fromStdString(labels[static_cast<std::size_t>(slot)]);
    if (!EditPointLabel(this, text)) return;
    labels[static_cast<std::size_t>(slot)] = text.toStdString();
    Redraw();
}

VarChartInfoRequest TVARchart_Form::InfoRequest() const {
    VarChartInfoRequest r;
    r.chartVersion = chartVersion_;
    if (!loaded_ || current_ < 0 || current_ >= static_cast<int>(selections_.size())) return r;
    r.setup = &setup_;
    r.selection = &selections_[static_cast<std::size_t>(current_)];
    r.data = &data_;
    const VarChartShown shown = VarChartShownOf(setup_.settings, view_.sizing);
    r.locationShown = shown.location;
    r.dispersionShown = shown.dispersion;
    r.axisTitle = ChartXAxis(plot_)->label().toStdString();
    return r;
}

void TVARchart_Form::OpenChartInformation() {
    const auto& hook = VarChartInfoHandoff::OpenHook();
    if (!hook || !loaded_ || current_ < 0) return;
    VarChartInfoRequest r = InfoRequest();
    // Activated again after a redraw, the analysis window asks for the chart
    // as it stands then (another selection, other options, or none at all
    // once the list was cleared); the request given now would be stale.
    QPointer<TVARchart_Form> self(this);
    r.currentRequest = [self] { return self ? self->InfoRequest() : VarChartInfoRequest{}; };
    hook(this, FormName + " Form", r);
}

void TVARchart_Form::RefreshCaption() {
    const std::string name = session_.DataFilename;
    if (name.empty()) {
        setWindowTitle(FormName);
    } else {
        const auto slash = name.find_last_of("/\\");
        setWindowTitle(FormName + " - " + QString::fromStdString(name.substr(slash == std::string::npos ? 0 : slash + 1)));
    }
}

void TVARchart_Form::Discard() {
    hide();
    list_->clear();
    selections_.clear();
    current_ = -1;
    loaded_ = false;
    data_ = VarChartData{};
    Redraw();
}

bool TVARchart_Form::FormActivate() {
    if (!loaded_ && selections_.empty()) return false;
    if (session_.DataVersion == builtVersion_) return false;
    // Built for data that have changed since: back to the setup.
    list_->clear();
    selections_.clear();
    current_ = -1;
    loaded_ = false;
    close();
    if (caller_) {
        caller_->setWindowState(caller_->windowState() & ~Qt::WindowMinimized);
        App().registry.ShowWindow(caller_);
    }
    return true;
}

void TVARchart_Form::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

}  // namespace amx::gui
