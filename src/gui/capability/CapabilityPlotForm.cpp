#include "capability/CapabilityPlotForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>
#include <qcustomplot.h>

#include "capability/DistCalcForm.h"
#include "capability/DistributionAnalysis.h"
#include "capability/FixedDistParamForm.h"
#include "charts/CapabilityCharts.h"
#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "common/KeyFilters.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "modifications/KeyFilterAdapter.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::gui {
namespace {

const QString Caption = "Capability/Performance & Distribution Analysis";

WindowClassRegistration registration("TForm_CapabilityPlot",
                                     [] { return new TForm_CapabilityPlot(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = Caption;
    o.defaultDecimals = 4;
    o.minDecimals = 1;
    o.maxDecimals = 9;
    o.clearBeforeDisplay = true;
    o.helpTopic = TForm_CapabilityPlot::HelpTopicNumber;
    return o;
}

QCheckBox* Check(const QString& text, const char* name, bool on, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

long double NumberOf(const QLineEdit* e, bool& ok) {
    int errorPos = 0;
    const long double x = ConvertExtended(RemoveCommas(e->text().toStdString()), errorPos);
    ok = errorPos == 0;
    return ok ? x : 0;
}

}  // namespace

TForm_CapabilityPlot::TForm_CapabilityPlot(Session& session, QWidget* parent)
    : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("Form_CapabilityPlot");
    if (auto* help = findChild<QAction*>("Help1")) help->setText("&Help on Capability/Performance Analysis");
    if (auto* decimals = findChild<QSpinBox*>("DecimalSpinEdit"))
        connect(decimals, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    BuildControls();
    fixed_ = new TForm_FixedDistParam(
        session, [this] { Refresh(); },
        [this](int code) {
            filling_ = true;
            dist_->setCurrentIndex(code);
            filling_ = false;
        },
        this);
    calc_ = new TForm_DistCalc(session, this);
    ShowVisibility();
    resize(1200, 860);
}

void TForm_CapabilityPlot::BuildControls() {
    QWidget* panel = InputPanel();
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    sets_ = new QListWidget(panel);
    sets_->setObjectName("ListBox_Selection");
    sets_->setMaximumHeight(110);
    left->addWidget(sets_);
    dist_ = new QComboBox(panel);
    dist_->setObjectName("ComboBox_Dist");
    for (int c = 0; c < DistFamily::ListCount; ++c) dist_->addItem(DistFamilyName(c));
    left->addWidget(dist_);
    lambdaBox_ = new QWidget(panel);
    lambdaBox_->setObjectName("BoxCoxLambdaBox");
    auto* lambdaRow = new QHBoxLayout(lambdaBox_);
    lambdaRow->setContentsMargins(0, 0, 0, 0);
    lambdaRow->addWidget(new QLabel("Lambda:", lambdaBox_));
    lambdaChoice_ = new QButtonGroup(lambdaBox_);
    const std::pair<const char*, const char*> choices[] = {
        {"Estimate", "RadioButton_LambdaEstimate"}, {"Round", "RadioButton_LambdaRound"}, {"Typed", "RadioButton_LambdaTyped"}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(choices[i].first, lambdaBox_);
        b->setObjectName(choices[i].second);
        lambdaChoice_->addButton(b, i);
        lambdaRow->addWidget(b);
    }
    lambdaChoice_->button(BoxCoxLambdaChoice::Estimate)->setChecked(true);
    lambdaChoice_->button(BoxCoxLambdaChoice::Rounded)
        ->setToolTip("The value of -2, -1, -0.5, 0, 0.5, 1, 2 nearest the estimate inside its 95% interval");
    lambda_ = new QLineEdit("1", lambdaBox_);
    lambda_->setObjectName("Edit_Lambda");
    lambda_->setMaximumWidth(60);
    new KeyFilterAdapter(lambda_, RealKey, session().messages);
    lambdaRow->addWidget(lambda_);
    left->addWidget(lambdaBox_);
    auto* sections = new QHBoxLayout;
    stats_ = Check("Stats", "CheckBox_Stats", true, panel);
    params_ = Check("Parameters", "CheckBox_Parameters", true, panel);
    fit_ = Check("Fit", "CheckBox_Fit", true, panel);
    capability_ = Check("Capability", "CheckBox_Capability", true, panel);
    for (QCheckBox* c : {stats_, params_, fit_, capability_}) sections->addWidget(c);
    left->addLayout(sections);
    auto* modes = new QHBoxLayout;
    mode_ = new QButtonGroup(panel);
    auto* cap = new QRadioButton("Capability", panel);
    cap->setObjectName("RadioButton_Capability");
    auto* perf = new QRadioButton("Performance", panel);
    perf->setObjectName("RadioButton_Performance");
    mode_->addButton(cap, 0);
    mode_->addButton(perf, 1);
    cap->setChecked(true);
    modes->addWidget(cap);
    modes->addWidget(perf);
    left->addLayout(modes);
    auto* flags = new QHBoxLayout;
    interpolate_ = Check("Interpolate", "CheckBox_Interpolate", false, panel);
    constantX_ = Check("&Constant &X Axis", "CheckBox_ConstantX", false, panel);
    flags->addWidget(interpolate_);
    flags->addWidget(constantX_);
    left->addLayout(flags);
    calcButton_ = new QPushButton("Distribution Calculations", panel);
    calcButton_->setObjectName("Button_DistCalc");
    fixedButton_ = new QPushButton("Set Distribution Parameters", panel);
    fixedButton_->setObjectName("Button_FixedParam");
    left->addWidget(calcButton_);
    left->addWidget(fixedButton_);
    grid_ = new QTableWidget(0, 2, panel);
    grid_->setObjectName("StringGrid_Param");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setMinimumWidth(260);
    grid_->installEventFilter(this);
    grid_->setContextMenuPolicy(Qt::DefaultContextMenu);
    left->addWidget(grid_, 1);
    row->addLayout(left, 0);

    pages_ = new QTabWidget(panel);
    pages_->setObjectName("PageControl");
    auto* histPage = new QWidget;
    auto* hl = new QVBoxLayout(histPage);
    histogram_ = new QCustomPlot(histPage);
    histogram_->setObjectName("Chart_Histogram");
    histogram_->setMinimumSize(520, 360);
    ApplyChartConventions(histogram_);
    histCommands_ = AddChartCommands(histogram_, histPage, hl, "ToolBar_Histogram");
    hl->addWidget(histogram_, 1);
    auto* hs = new QGridLayout;
    useWidth_ = Check("&Interval Size", "CheckBox_IntervalSize", false, histPage);
    width_ = new QLineEdit("0", histPage);
    width_->setObjectName("Edit_IntervalSize");
    new KeyFilterAdapter(width_, PositiveRealKey, session().messages);
    useFirst_ = Check("First Midpoint", "CheckBox_FirstMidpoint", false, histPage);
    first_ = new QLineEdit("0", histPage);
    first_->setObjectName("Edit_FirstMidpoint");
    new KeyFilterAdapter(first_, RealKey, session().messages);
    sizeUsed_ = new QLabel(histPage);
    sizeUsed_->setObjectName("Label_SizeUsed");
    firstUsed_ = new QLabel(histPage);
    firstUsed_->setObjectName("Label_FirstUsed");
    polygon_ = Check("Frequency &Polygon", "CheckBox_Polygon", false, histPage);
    relative_ = Check("&Relative Frequencies", "CheckBox_Relative", false, histPage);
    specs_ = Check("&Display Specifications", "CheckBox_Specs", true, histPage);
    limits_ = Check("Display Process &Limits", "CheckBox_Limits", false, histPage);
    hs->addWidget(useWidth_, 0, 0);
    hs->addWidget(width_, 0, 1);
    hs->addWidget(sizeUsed_, 0, 2);
    hs->addWidget(useFirst_, 1, 0);
    hs->addWidget(first_, 1, 1);
    hs->addWidget(firstUsed_, 1, 2);
    hs->addWidget(polygon_, 0, 3);
    hs->addWidget(relative_, 1, 3);
    hs->addWidget(specs_, 0, 4);
    hs->addWidget(limits_, 1, 4);
    hl->addLayout(hs);
    pages_->addTab(histPage, "Histogram");
    auto* probPage = new QWidget;
    auto* pl = new QVBoxLayout(probPage);
    probability_ = new QCustomPlot(probPage);
    probability_->setObjectName("Chart_Probability");
    probability_->setMinimumSize(520, 360);
    ApplyChartConventions(probability_);
    probCommands_ = AddChartCommands(probability_, probPage, pl, "ToolBar_Probability");
    pl->addWidget(probability_, 1);
    linear_ = Check("Linear Plot", "CheckBox_LinearPlot", false, probPage);
    pl->addWidget(linear_);
    pages_->addTab(probPage, "Probability Plot");
    row->addWidget(pages_, 1);
    InputLayout()->addLayout(row, 1);

    // The menu bar's "&Chart" menu holds the commands of the page in view.
    auto* chartMenu = new QMenu("&Chart", this);
    chartMenu->setObjectName("ChartMenu");
    QMenu* help = findChild<QMenu*>("HelpMenu");
    menuBar()->insertMenu(help ? help->menuAction() : nullptr, chartMenu);
    // The hidden page's actions must leave the menu, or their shortcuts would
    // stay live beside the shown page's and become ambiguous.
    connect(pages_, &QTabWidget::currentChanged, chartMenu, &QMenu::clear);
    connect(chartMenu, &QMenu::aboutToShow, this, [this, chartMenu] {
        chartMenu->clear();
        const char* name = pages_->currentIndex() == 0 ? "ToolBar_Histogram_Menu" : "ToolBar_Probability_Menu";
        if (auto* page = findChild<QMenu*>(name)) {
            emit page->aboutToShow();
            chartMenu->addActions(page->actions());
        }
    });

    connect(sets_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) Refresh();
    });
    connect(dist_, &QComboBox::activated, this, [this](int code) { ChooseDistribution(code); });
    for (QCheckBox* c : {stats_, params_, fit_, capability_, interpolate_, constantX_, useWidth_, useFirst_, polygon_,
                         relative_, specs_, limits_, linear_})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!filling_) Refresh();
        });
    connect(mode_, &QButtonGroup::idClicked, this, [this](int id) { SetPerformance(id == 1); });
    connect(lambdaChoice_, &QButtonGroup::idClicked, this, [this] { Refresh(); });
    connect(lambda_, &QLineEdit::returnPressed, this, [this] { Refresh(); });
    for (QLineEdit* e : {width_, first_}) connect(e, &QLineEdit::returnPressed, this, [this] { Refresh(); });
    connect(calcButton_, &QPushButton::clicked, this, &TForm_CapabilityPlot::OpenDistributionCalculations);
    connect(fixedButton_, &QPushButton::clicked, this, &TForm_CapabilityPlot::OpenFixedParameters);
}

ChartWindowCommands* TForm_CapabilityPlot::AddChartCommands(QCustomPlot* plot, QWidget* page, QVBoxLayout* layout,
                                                          const char* name) {
    // The commands belong to the page: its tool bar is visible only while the
    // page is shown, so Ctrl+P, Ctrl+C, Ctrl+Z and Ctrl+T act on the chart in view.
    auto* commands = new ChartWindowCommands(plot, page, *session().messages);
    commands->redraw = [this] { DrawCharts(); };
    commands->fileModText = [this] {
        return GetFileModString(session()) ? QString::fromStdString(session().FileModString) : QString();
    };
    auto* tools = new QToolBar(page);
    tools->setObjectName(name);
    tools->setIconSize(QSize(16, 16));
    commands->AddTo(tools, nullptr, nullptr, nullptr);
    layout->addWidget(tools);
    auto* menu = new QMenu(page);
    menu->setObjectName(QString(name) + "_Menu");
    commands->AddTo(nullptr, menu, menu, menu);
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot, &QWidget::customContextMenuRequested, menu,
            [plot, menu](const QPoint& at) { menu->popup(plot->mapToGlobal(at)); });
    return commands;
}

bool TForm_CapabilityPlot::ShowAnalysis(const CapabilitySetup& setup) {
    setup_ = setup;
    CapabilitySelection sel;
    if (!BuildCapabilitySelection(session(), setup, sel)) return false;
    sel_ = std::move(sel);
    haveSelection_ = true;
    filling_ = true;
    sets_->clear();
    for (const auto& item : sel_.ListItems()) sets_->addItem(QString::fromStdString(item));
    sets_->setCurrentRow(0);
    filling_ = false;
    Refresh();
    return true;
}

void TForm_CapabilityPlot::DataVersionChanged() {
    // The set list is rebuilt only when the worksheet changed since the last build.
    if (haveSelection_) ShowAnalysis(setup_);
}

int TForm_CapabilityPlot::CurrentSet() const {
    const int row = std::max(0, sets_->currentRow());
    return sel_.HasAll() ? row - 1 : row;
}

bool TForm_CapabilityPlot::CapabilityMode() const { return mode_->checkedId() != 1; }

void TForm_CapabilityPlot::SetPerformance(bool on) {
    filling_ = true;
    mode_->button(on ? 1 : 0)->setChecked(true);
    if (on) {
        rememberedDist_ = dist_->currentIndex();
        dist_->setCurrentIndex(DistFamily::None);
    } else {
        dist_->setCurrentIndex(rememberedDist_);
    }
    filling_ = false;
    Refresh();
}

void TForm_CapabilityPlot::ChooseDistribution(int code) {
    if (filling_) return;
    session().FixedDistType = 0;
    if (fixed_) fixed_->hide();
    dist_->setCurrentIndex(code);
    Refresh();
}

void TForm_CapabilityPlot::OpenFixedParameters() {
    if (fixed_) fixed_->ActivateFixedDistParam();
}

void TForm_CapabilityPlot::OpenDistributionCalculations() {
    if (!calc_) return;
    PassToDistCalc();
    calc_->show();
    calc_->raise();
    calc_->activateWindow();
    calc_->Calculate();
}

void TForm_CapabilityPlot::PassToDistCalc() {
    if (!calc_) return;
    const std::vector<double> sorted(session().A_Array.begin() + 1, session().A_Array.begin() + 1 + result_.n);
    calc_->SetAnalysis(dist_->currentText(), QString::fromStdString(result_.setLabel), sorted);
}

CapabilityOptions TForm_CapabilityPlot::Options() const {
    CapabilityOptions o;
    o.distCode = dist_->currentIndex();
    o.performance = !CapabilityMode();
    o.stats = stats_->isChecked();
    o.parameters = params_->isChecked();
    o.fit = fit_->isChecked();
    o.capability = capability_->isChecked();
    o.decimals = Decimals();
    o.interpolate = interpolate_->isChecked();
    o.constantX = constantX_->isChecked();
    bool ok = false;
    o.intervals.useWidth = useWidth_->isChecked();
    o.intervals.width = NumberOf(width_, ok);
    if (!ok) o.intervals.useWidth = false;
    o.intervals.useFirst = useFirst_->isChecked();
    o.intervals.first = NumberOf(first_, ok);
    if (!ok) o.intervals.useFirst = false;
    o.polygon = polygon_->isChecked();
    o.relative = relative_->isChecked();
    o.displaySpecs = specs_->isChecked();
    o.displayLimits = limits_->isChecked();
    o.linearPlot = linear_->isChecked();
    o.lambdaChoice = lambdaChoice_->checkedId();
    if (o.lambdaChoice == BoxCoxLambdaChoice::Typed) {
        o.typedLambda = NumberOf(lambda_, ok);
        // An entry that is no number is refused by the analysis' range check.
        if (!ok) o.typedLambda = std::numeric_limits<long double>::infinity();
    }
    return o;
}

bool TForm_CapabilityPlot::DistributionChosen() const {
    return CapabilityMode() && (dist_->currentIndex() != DistFamily::None || session().FixedDistType > 0);
}

void TForm_CapabilityPlot::ShowVisibility() {
    const bool capMode = CapabilityMode();
    const bool haveDist = DistributionChosen();
    dist_->setVisible(capMode);
    fixedButton_->setVisible(capMode);
    params_->setVisible(haveDist);
    lambdaBox_->setVisible(capMode && dist_->currentIndex() == DistFamily::BoxCox);
    fit_->setVisible(haveDist);
    calcButton_->setVisible(haveDist);
}

void TForm_CapabilityPlot::Refresh() {
    if (!haveSelection_ || filling_) {
        ShowVisibility();
        return;
    }
    if (fixed_ && session().FixedDistType > 0) fixed_->StoreValues();
    const int set = CurrentSet();
    CapabilityResult r = AnalyseCapability(session(), sel_, set, Options());
    if (!r.ok && dist_->currentIndex() == DistFamily::BoxCox) {
        RestoreAfterRefusal();
        return;
    }
    result_ = std::move(r);
    // A fit may have switched fixed parameters off (invalid values).
    if (session().FixedDistType > 0 || CapabilityMode()) {
        filling_ = true;
        if (CapabilityMode()) dist_->setCurrentIndex(result_.distCode);
        filling_ = false;
    }
    shownDist_ = dist_->currentIndex();
    setWindowTitle(Caption + " - " + (set < 0 ? QString("Set=All") : "Set=" + QString::fromStdString(result_.setLabel)));
    ShowVisibility();
    ShowResult();
    if (calc_ && calc_->isVisible()) {
        // Without a distribution (performance mode, "None") its figures would
        // be left from the last one: the window goes until one is chosen again.
        if (!DistributionChosen()) {
            calc_->hide();
        } else {
            PassToDistCalc();
            calc_->Calculate();
        }
    }
}

void TForm_CapabilityPlot::RestoreAfterRefusal() {
    filling_ = true;
    dist_->setCurrentIndex(shownDist_ == DistFamily::BoxCox ? DistFamily::None : shownDist_);
    lambdaChoice_->button(BoxCoxLambdaChoice::Estimate)->setChecked(true);
    filling_ = false;
    Refresh();
}

void TForm_CapabilityPlot::ShowResult() {
    const ResultTable& t = result_.stats;
    grid_->setRowCount(static_cast<int>(t.rows.size()));
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r)
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(t.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
            if (c == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    sizeUsed_->setText(QString::fromStdString(result_.histogram.sizeLabel));
    firstUsed_->setText(QString::fromStdString(result_.histogram.firstLabel));
    DrawCharts();

    OutputWriter& w = BeginReport(Caption.toStdString(), {"Set: " + result_.setLabel});
    w.SetFontCourier();
    for (const std::string& line : ResultTableLines(t)) w.WriteLine(line);
    EndReport();
}

void TForm_CapabilityPlot::DrawCharts() {
    CapabilityChartStyle style;
    style.axisLow = result_.axisLow;
    style.axisHigh = result_.axisHigh;
    style.userTitle = QString::fromStdString(session().UserChartTitle);
    DrawCapabilityHistogram(histogram_, result_.histogram, style);
    DrawProbabilityPlot(probability_, result_.probability, style);
    for (ChartWindowCommands* commands : {histCommands_, probCommands_}) {
        if (commands->AxisDecimals() >= 0) commands->SetAxisDecimals(commands->AxisDecimals());
        commands->Zoom()->Reset();
    }
}

bool TForm_CapabilityPlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_) {
        const bool pasteKey = event->type() == QEvent::KeyPress &&
                              static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste);
        if (pasteKey) {
            ErrorMessage(session(), "Paste Not Yet Available!");
            return true;
        }
    }
    return TProcedureForm::eventFilter(watched, event);
}

}  // namespace amx::gui
