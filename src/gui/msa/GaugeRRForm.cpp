/*
 * Builds the gauge R&R window on the shared gauge study form. Layout radios choose between stacked
 * part, operator and measurement columns and a wide list of trial columns grouped per operator,
 * and study radios choose crossed or nested ANOVA. LayoutChanged keeps those choices consistent
 * and shows only the matching column inputs, and picking a measurement column copies its
 * specification limits into the USL and LSL fields. Run reads the controls through Request and
 * passes the request to RunGaugeRR. It then builds chart data from run_ and the R-or-s choice,
 * which Redraw draws on the Graphs page once GraphsChanged has been called.
 */
#include "msa/GaugeRRForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "charts/ChartPage.h"
#include "charts/GaugeCharts.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "help/HelpTopics.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataList.h"

namespace amx::gui {

namespace {

WindowClassRegistration registration("TForm_GaugeRR", [] { return new TForm_GaugeRR(App().session); });

QString Q(const std::string& s) { return QString::fromStdString(s); }

QRadioButton* Radio(const QString& caption, const char* name, QLayout* layout) {
    auto* b = new QRadioButton(caption);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
}

// Missing values give empty text; the only caller here passes values already checked against
// MissingValue.
QString LimitText(long double v) { return v == MissingValue ? QString() : Q(FormatGeneral(v)); }

}  // namespace

TForm_GaugeRR::TForm_GaugeRR(Session& session, QWidget* parent)
    : TGaugeStudyForm(session, "Gauge R&R (ANOVA)", help_topic::GaugeRR, "&Help on Gauge R&R (ANOVA)",
                      "Gauge R&R Form", parent) {
    setObjectName("TForm_GaugeRR");
    auto* top = new QHBoxLayout;
    auto* layoutBox = new QGroupBox("Layout");
    auto* layoutLayout = new QVBoxLayout(layoutBox);
    stacked_ = Radio("&Stacked: part, operator and measurement columns", "StackedRadio", layoutLayout);
    wide_ = Radio("&Wide: one column per operator and trial", "WideRadio", layoutLayout);
    // Stacked and crossed start checked; the two radios in each group box are mutually exclusive.
    stacked_->setChecked(true);
    auto* studyBox = new QGroupBox("Study");
    auto* studyLayout = new QVBoxLayout(studyBox);
    crossed_ = Radio("&Crossed: every operator measures every part", "CrossedRadio", studyLayout);
    nested_ = Radio("&Nested: each part measured by one operator", "NestedRadio", studyLayout);
    crossed_->setChecked(true);
    top->addWidget(layoutBox);
    top->addWidget(studyBox);
    top->addStretch(1);
    SetupLayout()->addLayout(top);

    stackedBox_ = new QWidget;
    auto* stackedGrid = new QGridLayout(stackedBox_);
    stackedGrid->setContentsMargins(0, 0, 0, 0);
    part_ = AddColumnBox(stackedGrid, 0, "&Part:", "PartBox");
    operator_ = AddColumnBox(stackedGrid, 1, "&Operator:", "OperatorBox");
    measure_ = AddColumnBox(stackedGrid, 2, "&Measurement:", "MeasureBox");
    stackedGrid->setColumnStretch(2, 1);
    SetupLayout()->addWidget(stackedBox_);

    wideBox_ = new QWidget;
    auto* wideLayout = new QHBoxLayout(wideBox_);
    wideLayout->setContentsMargins(0, 0, 0, 0);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel("Trial columns (operator by operator, in column order):"));
    trials_ = new QListWidget;
    trials_->setObjectName("TrialList");
    trials_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    trials_->setMaximumHeight(150);
    listColumn->addWidget(trials_);
    wideLayout->addLayout(listColumn, 1);
    auto* perLabel = new QLabel("&Trials per operator:");
    trialsPerOperator_ = new QSpinBox;
    trialsPerOperator_->setObjectName("TrialsSpin");
    // Trials per operator run from 1 to 99 and start at 3; Request passes this count to
    // GroupTrialColumns.
    trialsPerOperator_->setRange(1, 99);
    trialsPerOperator_->setValue(3);
    perLabel->setBuddy(trialsPerOperator_);
    wideLayout->addWidget(perLabel, 0, Qt::AlignTop);
    wideLayout->addWidget(trialsPerOperator_, 0, Qt::AlignTop);
    wideLayout->addStretch(1);
    SetupLayout()->addWidget(wideBox_);

    auto* settings = new QGroupBox("Settings");
    auto* grid = new QGridLayout(settings);
    tolerance_ = AddNumberField(grid, 0, 0, "T&olerance:", "ToleranceEdit");
    usl_ = AddNumberField(grid, 1, 0, "&USL:", "USLEdit");
    lsl_ = AddNumberField(grid, 2, 0, "&LSL:", "LSLEdit");
    histSd_ = AddNumberField(grid, 3, 0, "&Historical StdDev:", "HistSdEdit");
    // Alpha starts as 0.25 and occupies columns 2 and 3 of row 0, beside the tolerance field.
    alpha_ = AddNumberField(grid, 0, 2, "&Alpha to remove interaction:", "AlphaEdit", "0.25");
    // Puts a caption and a choice list in columns 2 and 3, to the right of the number fields in
    // columns 0 and 1.
    auto addChoice = [&](int row, const QString& caption, const char* name, const QStringList& items) {
        auto* box = new QComboBox;
        box->setObjectName(name);
        box->addItems(items);
        auto* label = new QLabel(caption);
        label->setBuddy(box);
        grid->addWidget(label, row, 2);
        grid->addWidget(box, row, 3);
        return box;
    };
    // Request reads the index: 1 means 5.15 standard deviations, anything else means 6.
    sigmas_ = addChoice(1, "Study &variation:", "SigmasBox", {"6 x StdDev", "5.15 x StdDev"});
    intervals_ = addChoice(2, "&Intervals of components:", "IntervalsBox", {"None", "90%", "95%"});
    chartType_ = addChoice(3, "Dispersion &chart:", "ChartsBox", {"R", "s"});
    grid->setColumnStretch(4, 1);
    SetupLayout()->addWidget(settings);
    SetupLayout()->addStretch(1);

    // Each exclusive pair toggles both buttons together, so one connection per group reaches every
    // change; the direct call then sets the initial visibility.
    connect(stacked_, &QRadioButton::toggled, this, &TForm_GaugeRR::LayoutChanged);
    connect(nested_, &QRadioButton::toggled, this, &TForm_GaugeRR::LayoutChanged);
    connect(measure_, &QComboBox::currentIndexChanged, this, &TForm_GaugeRR::MeasureChanged);
    LayoutChanged();
}

TForm_GaugeRR::~TForm_GaugeRR() = default;

// Checking a radio fires toggled and so runs LayoutChanged. Choosing nested also forces the
// stacked layout, and FormActivate adds the data file name to the title and fills the lists if
// they are empty.
void TForm_GaugeRR::ChooseStudy(bool nested) {
    (nested ? nested_ : crossed_)->setChecked(true);
    if (nested) stacked_->setChecked(true);
    setWindowTitle(nested ? "Gauge R&R (Nested)" : "Gauge R&R (ANOVA)");
    FormActivate();
}

void TForm_GaugeRR::LayoutChanged() {
    // The wide layout is one part per row, measured by every operator: crossed only.
    if (nested_->isChecked() && wide_->isChecked()) stacked_->setChecked(true);
    // Wide is unavailable for nested studies, and alpha is editable only for crossed studies.
    wide_->setEnabled(!nested_->isChecked());
    stackedBox_->setVisible(stacked_->isChecked());
    wideBox_->setVisible(wide_->isChecked());
    alpha_->setEnabled(crossed_->isChecked());
}

void TForm_GaugeRR::MeasureChanged() {
    const int c = ColumnOf(measure_);
    // 0 means no column is chosen, and there are no limits to look up.
    if (c == 0) return;
    // The measurement's specification limits, when its description has them.
    const long double usl = ColumnUSL(session(), c), lsl = ColumnLSL(session(), c);
    // Only limits the column actually has overwrite the fields, so values typed by hand stay when
    // the column has none.
    if (usl != MissingValue) usl_->setText(LimitText(usl));
    if (lsl != MissingValue) lsl_->setText(LimitText(lsl));
}

void TForm_GaugeRR::ColumnsRefilled() {
    // The trial list is rebuilt from scratch, so any earlier selection is dropped. Each item
    // carries its 1-based column number in Qt::UserRole for Request to read back.
    trials_->clear();
    Session& s = session();
    if (HaveData(s))
        for (int c = 1; c <= MaxCol(s); ++c) {
            auto* item = new QListWidgetItem(Q(ColumnName(s, c)));
            item->setData(Qt::UserRole, c);
            trials_->addItem(item);
        }
    // A stacked sheet as the example lays it out: part, operator, ..., measurement.
    if (part_->count() >= 3 && part_->currentIndex() == 0 && operator_->currentIndex() == 0 &&
        measure_->currentIndex() == 0) {
        // With 4 columns, the operator moves to column 2 (index 1) and the measurement to column 4
        // (index count-1 = 3).
        operator_->setCurrentIndex(1);
        measure_->setCurrentIndex(measure_->count() - 1);
    }
}

bool TForm_GaugeRR::Request(GaugeRRRequest& rq) {
    rq = GaugeRRRequest{};
    Session& s = session();
    rq.columns.wide = wide_->isChecked();
    if (rq.columns.wide) {
        std::vector<int> chosen;
        for (QListWidgetItem* item : trials_->selectedItems()) chosen.push_back(item->data(Qt::UserRole).toInt());
        // GroupTrialColumns takes the selected columns in list order plus the per-operator count,
        // and fills rq.columns.operators. It returns non-empty text to describe a problem, which
        // is shown before giving up.
        const std::string problem = GroupTrialColumns(s, chosen, trialsPerOperator_->value(), rq.columns.operators);
        if (!problem.empty()) {
            ErrorMessage(s, problem);
            return false;
        }
    } else {
        rq.columns.part = ColumnOf(part_);
        rq.columns.operatorColumn = ColumnOf(operator_);
        rq.columns.measure = ColumnOf(measure_);
    }
    GaugeAnovaOptions& a = rq.analysis;
    a.nested = nested_->isChecked();
    GaugeTolerance& t = a.tolerance;
    bool alphaGiven = false;
    // Short-circuit order: the first unreadable field shows its message and takes focus, and the
    // later fields are not read.
    if (!ReadOptional(alpha_, "Alpha to remove", alphaGiven, a.alphaToRemove) ||
        !ReadOptional(tolerance_, "The tolerance", t.haveTolerance, t.tolerance) ||
        !ReadOptional(usl_, "USL", t.haveUsl, t.usl) || !ReadOptional(lsl_, "LSL", t.haveLsl, t.lsl) ||
        !ReadOptional(histSd_, "The historical standard deviation", a.haveHistoricalSd, a.historicalSd))
        return false;
    // ReadOptional leaves 0 for an empty field, so an empty alpha must be set to 0.25 explicitly.
    if (!alphaGiven) a.alphaToRemove = 0.25L;
    // A tolerance typed in wins over the limits.
    if (t.haveTolerance) t.haveUsl = t.haveLsl = false;
    a.sigmas = sigmas_->currentIndex() == 1 ? 5.15L : 6.0L;
    // Index 1 gives 90, index 2 gives 95, and index 0 ("None") gives 0, meaning no intervals.
    a.confidence = intervals_->currentIndex() == 1 ? 90 : intervals_->currentIndex() == 2 ? 95 : 0;
    rq.decimals = Decimals();
    rq.clearBeforeDisplay = ClearBeforeDisplay();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return true;
}

bool TForm_GaugeRR::Run(ReportDocument& doc) {
    GaugeRRRequest rq;
    if (!Request(rq)) return false;
    if (!RunGaugeRR(session(), rq, doc, run_)) return false;
    // Index 1 of the chart list means s charts; index 0 means R charts.
    chartData_ = BuildGaugeRRCharts(session(), run_, chartType_->currentIndex() == 1);
    GraphsChanged();
    return true;
}

void TForm_GaugeRR::Redraw() {
    if (!chartData_) return;
    // The page drawing is created on the first draw and reused for every later one.
    if (!drawing_) drawing_ = std::make_unique<GaugeRRPageDrawing>(GraphPage());
    drawing_->Draw(*chartData_, Q(session().UserChartTitle));
}

}  // namespace amx::gui
