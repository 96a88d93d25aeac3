/*
 * Draws one entry of Explore's selection list at a time as a histogram or frequency polygon.
 * SetSelection fills the list from SetupHistogramList and selects row 0, then draws. DrawHistogram
 * reloads the current entry into the session with LoadHistogramEntry and calls BuildHistogram with
 * Options gathered from the side controls and the View menu checks. It then draws the chart on the
 * QCustomPlot, fills the N, size and first-midpoint labels, and resets the zoom. While filling_ is
 * set, DrawHistogram does nothing, so rebuilding the list does not redraw for each row change. On
 * activation after a worksheet change, the list and chart are blanked until Explore opens the
 * window again.
 */
#include "explore/HistogramForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/HistogramChartPlot.h"
#include "common/MessageHelpers.h"
#include "explore/ExploreForm.h"
#include "explore/ExploreWindowParts.h"
#include "help/HelpTopics.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {
namespace {

constexpr int kHelpTopic = help_topic::Histogram;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

THistForm::THistForm(Session& session, QWidget* parent) : QMainWindow(parent), s_(session) {
    setObjectName("THistForm");
    setWindowTitle("Histogram");
    resize(900, 620);
    BuildControls();
    BuildMenus();
}

void THistForm::BuildControls() {
    auto* central = new QWidget;
    auto* h = new QHBoxLayout(central);
    auto* side = new QVBoxLayout;
    list_ = new QListWidget;
    list_->setObjectName("ListBox1");
    list_->setMaximumWidth(220);
    // Lets eventFilter catch Enter in the list.
    list_->installEventFilter(this);
    side->addWidget(list_, 1);

    auto* type = new QGroupBox("&Type");
    type->setObjectName("TypeRadioGroup");
    auto* tl = new QVBoxLayout(type);
    barsButton_ = new QRadioButton("Histograms");
    polygonButton_ = new QRadioButton("Frequency Polygons");
    barsButton_->setChecked(true);
    tl->addWidget(barsButton_);
    tl->addWidget(polygonButton_);
    auto* group = new QButtonGroup(this);
    group->addButton(barsButton_);
    group->addButton(polygonButton_);
    side->addWidget(type);

    constantX_ = new QCheckBox("&Constant &X Axis");
    constantX_->setObjectName("ConstantXCheckBox");
    normalCurve_ = new QCheckBox("&Normal Curve");
    normalCurve_->setObjectName("NormalCurveCheckBox");
    side->addWidget(constantX_);
    side->addWidget(normalCurve_);

    intervals_ = MakeIntervalFields(s_.messages);
    sizeUsed_ = new QLabel;
    sizeUsed_->setObjectName("SizeUsedLabel");
    firstUsed_ = new QLabel;
    firstUsed_->setObjectName("FirstUsedLabel");
    for (QWidget* w : std::initializer_list<QWidget*>{intervals_.widthBox, intervals_.widthEdit, sizeUsed_,
                                                      intervals_.firstBox, intervals_.firstEdit, firstUsed_})
        side->addWidget(w);
    h->addLayout(side);

    auto* right = new QVBoxLayout;
    nLabel_ = new QLabel;
    nLabel_->setObjectName("NLabel");
    right->addWidget(nLabel_);
    plot_ = new QCustomPlot;
    plot_->setObjectName("HistogramChart");
    ApplyChartConventions(plot_);
    plot_->installEventFilter(this);
    right->addWidget(plot_, 1);
    h->addLayout(right, 1);
    setCentralWidget(central);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes from clear(). The filling_ check drops the row changes made inside
        // SetSelection and changeEvent.
        if (!filling_ && row >= 0) SelectEntry(row);
    });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{barsButton_, polygonButton_, constantX_, normalCurve_})
        connect(b, &QAbstractButton::toggled, this, [this] { DrawHistogram(); });
    // Ticking a box shows its field and redraws; Enter in a field redraws.
    for (QCheckBox* b : {intervals_.widthBox, intervals_.firstBox})
        connect(b, &QCheckBox::toggled, this, [this] { DrawHistogram(); });
    connect(intervals_.widthEdit, &QLineEdit::returnPressed, this, &THistForm::DrawHistogram);
    connect(intervals_.firstEdit, &QLineEdit::returnPressed, this, &THistForm::DrawHistogram);
}

void THistForm::BuildMenus() {
    // The commands must exist before the findChild lookups below find their actions. The redraw
    // hook lets the commands repaint through DrawHistogram.
    commands_ = new ChartWindowCommands(plot_, this, *s_.messages);
    commands_->redraw = [this] { DrawHistogram(); };
    auto [tools, file, edit, view, help] = AddExploreWindowMenus(this, true);

    return_.action = new QAction("&Return to Main Form", this);
    return_.action->setObjectName("ReturnItem");
    return_.action->setToolTip("Return to Main Form");
    connect(return_.action, &QAction::triggered, this, &THistForm::ReturnClick);
    tools->addAction(return_.action);
    // Two menu slots are null, so only the tool bar and File get the chart commands here. File
    // then lists Return after them.
    commands_->AddTo(tools, file, nullptr, nullptr);
    file->addAction(return_.action);
    QAction* hide = AddMenuItem(this, file, "&Hide Form", "HideForm1", QKeySequence::Close);
    connect(hide, &QAction::triggered, this, &QWidget::hide);

    // Moves the chart commands' actions, looked up by object name, into Edit and View. A name that
    // is not found adds nothing.
    if (auto* copy = findChild<QAction*>("CopyChart1")) edit->addAction(copy);
    if (auto* titles = findChild<QAction*>("EditTitles1")) edit->addAction(titles);

    if (auto* zoomOut = findChild<QAction*>("ZoomOut1")) view->addAction(zoomOut);
    if (auto* bw = findChild<QAction*>("BlackWhite1")) view->addAction(bw);
    // Makes a checkable View item with a starting state, which redraws when toggled. The checks
    // also feed Options.
    auto check = [&](const QString& caption, const char* name, bool on) {
        QAction* a = AddMenuItem(this, view, caption, name);
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::toggled, this, [this] { DrawHistogram(); });
        return a;
    };
    fileMods_ = check("Add File &Modifications to Chart", "AddFileModsCheck1", false);
    relative_ = check("&Relative Frequencies", "RelativeFrequencies1", false);
    processLimits_ = check("Display Process &Limits", "DisplayProcessLimits1", false);
    specs_ = check("&Display Specifications", "DisplaySpecifications1", true);

    QAction* mainForm = AddMenuItem(this, view, "&Main Form", "MainForm1");
    mainForm->setToolTip("Main Form");
    connect(mainForm, &QAction::triggered, this, [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    tools->addAction(mainForm);
    AddHelpItems(this, s_, help, tools, kHelpTopic, "Histogram");
    AddHideButton(this, tools);
}

// Reads the side controls and the View menu checks together. It is called for every draw.
HistogramOptions THistForm::Options() const {
    HistogramOptions o;
    o.polygon = polygonButton_->isChecked();
    o.constantX = constantX_->isChecked();
    o.normalCurve = normalCurve_->isChecked();
    intervals_.CopyTo(o);
    o.relative = relative_->isChecked();
    o.specs = specs_->isChecked();
    o.processLimits = processLimits_->isChecked();
    o.fileMods = fileMods_->isChecked();
    return o;
}

void THistForm::ShowFromCaller(QWidget* caller, QString callerName) {
    return_.Set(caller, callerName);
    if (auto* explore = qobject_cast<TWNormal_Form*>(caller)) {
        TRunInfo ri;
        if (BuildExploreSelection(s_, explore->Request(), ri)) SetSelection(ri);
    }
    App().registry.ShowWindow(this);
}

void THistForm::SetSelection(const TRunInfo& ri) {
    ri_ = ri;
    dataVersion_ = s_.DataVersion;
    // Without the guard, clear() and setCurrentRow(0) would each trigger a draw through
    // currentRowChanged; here the list draws once, at the end.
    filling_ = true;
    list_->clear();
    for (const std::string& entry : SetupHistogramList(s_, ri_)) list_->addItem(Q(entry));
    if (list_->count() > 0) list_->setCurrentRow(0);
    filling_ = false;
    DrawHistogram();
}

void THistForm::SelectEntry(int entry) {
    LoadHistogramEntry(s_, ri_, entry);
    DrawHistogram();
}

void THistForm::DrawHistogram() {
    if (filling_) return;
    // An empty list, or no current row, resets chart_ and blanks the plot.
    if (list_->count() == 0 || list_->currentRow() < 0) {
        chart_ = HistogramChart{};
        ClearAll();
        return;
    }
    // The current sample is shared: load this window's entry again.
    LoadHistogramEntry(s_, ri_, list_->currentRow());
    // For example, with 3 entries and row 0, allEntry is true. With a single entry, row 0 gives
    // false, and so does any other row.
    const bool allEntry = list_->currentRow() == 0 && list_->count() > 1;
    chart_ = BuildHistogram(s_, ri_, Options(), allEntry);
    // The warning is shown, but the chart is still drawn.
    if (!chart_.message.empty()) WarningMessage(s_, chart_.message);
    DrawHistogramChart(plot_, chart_, Q(s_.UserChartTitle));
    // The label is set after drawing, so chart_.yTitle is the label left on the axis.
    plot_->yAxis->setLabel(Q(chart_.yTitle));
    nLabel_->setText(Q(chart_.nLabel));
    sizeUsed_->setText(Q(chart_.sizeUsed));
    firstUsed_->setText(Q(chart_.firstUsed));
    plot_->replot();
    // "Zoom Out" returns to the axis just drawn.
    commands_->Zoom()->Reset();
}

void THistForm::ClearAll() {
    // Draws a default HistogramChart with the title, rather than clearing the plot, and blanks the
    // three labels.
    DrawHistogramChart(plot_, HistogramChart{}, Q(s_.UserChartTitle));
    nLabel_->clear();
    sizeUsed_->clear();
    firstUsed_->clear();
    plot_->replot();
}

void THistForm::ReturnClick() { return_.Return(); }

bool THistForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter redraws the current entry even when the row does not change, which
        // currentRowChanged would never report. Returning true consumes the key.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentRow() >= 0) {
            SelectEntry(list_->currentRow());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void THistForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The worksheet changed since the list was filled: Explore fills it again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && s_.DataVersion != dataVersion_) {
        // Updating the version makes the clear happen once per change. The empty list keeps
        // DrawHistogram blank until SetSelection runs.
        dataVersion_ = s_.DataVersion;
        filling_ = true;
        list_->clear();
        filling_ = false;
        chart_ = HistogramChart{};
        ClearAll();
    }
}

void THistForm::closeEvent(QCloseEvent* event) {
    // Close only hides, so options and the selection survive until the next ShowFromCaller.
    event->ignore();
    hide();
}

// A static object registers under "THistForm" a factory that builds the window on App().session.
static WindowClassRegistration kHistRegistration("THistForm", [] { return new THistForm(App().session); });

}  // namespace amx::gui
