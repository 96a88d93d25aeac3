#include "spc/TimeWeightedForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "help/HelpTopics.h"
#include "modifications/KeyFilterAdapter.h"
#include "procedure/DataFileItems.h"
#include "procedure/ReportWindowParts.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "spc/ChartPerformance.h"
#include "spc/TimeWeightedChartForm.h"
#include "spc/TimeWeightedDrawing.h"
#include "worksheet/DataList.h"

namespace amx::gui {
namespace {


WindowClassRegistration timeWeighted("TForm_TimeWeighted", [] {
    return new TForm_TimeWeighted(App().session, TimeWeightedKind::CusumOrEwma);
});
WindowClassRegistration runChart("TForm_RunChart", [] {
    return new TForm_TimeWeighted(App().session, TimeWeightedKind::RunChart);
});

QString FormName(TimeWeightedKind kind) {
    return kind == TimeWeightedKind::RunChart ? "Run Chart Setup" : "Time-Weighted Control Charts";
}

// A number field's value; NaN when it is not a number, so the parameter
// checks refuse it with their own message.
double FieldValue(const QLineEdit* edit) {
    int err = 0;
    const long double v = ConvertExtended(RemoveCommas(edit->text().toStdString()), err);
    return err == 0 ? static_cast<double>(v) : std::nan("");
}

QLineEdit* NumberField(const char* name, const QString& text, KeyFilterAdapter::Filter filter, Messages* messages) {
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    new KeyFilterAdapter(e, std::move(filter), messages);
    return e;
}

std::string DocumentText(const ReportDocument& doc) {
    std::string text = PlainTextReport(doc);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

TForm_TimeWeighted::TForm_TimeWeighted(Session& session, TimeWeightedKind kind, QWidget* parent)
    : TProcedureForm(session,
                     [kind] {
                         ProcedureFormOptions o;
                         o.windowTitle = FormName(kind);
                         o.defaultDecimals = 4;
                         o.helpTopic = kind == TimeWeightedKind::RunChart ? help_topic::RunChart : help_topic::TimeWeighted;
                         return o;
                     }(),
                     parent),
      kind_(kind) {
    setObjectName(kind == TimeWeightedKind::RunChart ? "Form_RunChart" : "Form_TimeWeighted");
    BuildInputs();
    BuildCommands();
    RefreshColumns();
    RefreshChartBoxes();
    resize(780, 640);
}

bool TForm_TimeWeighted::IsCusum() const { return chartType_ && chartType_->checkedId() == 0; }

void TForm_TimeWeighted::BuildInputs() {
    Messages* messages = session().messages;
    auto* grid = new QGridLayout;
    auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    measure_ = new QComboBox;
    measure_->setObjectName("MeasureComboBox");
    measure_->setMinimumContentsLength(18);
    size_ = new QSpinBox;
    size_->setObjectName("SubgroupSizeSpinEdit");
    size_->setRange(1, 999);
    size_->setToolTip("1: individual values");
    sampleColumn_ = new QComboBox;
    sampleColumn_->setObjectName("SubgroupColumnComboBox");
    sampleColumn_->setMinimumContentsLength(14);
    grid->addWidget(label("&Measure:", measure_), 0, 0);
    grid->addWidget(measure_, 0, 1);
    grid->addWidget(label("Subgroup Si&ze:", size_), 0, 2);
    grid->addWidget(size_, 0, 3);
    grid->addWidget(label("Subgroup &Column:", sampleColumn_), 0, 4);
    grid->addWidget(sampleColumn_, 0, 5);
    if (kind_ == TimeWeightedKind::RunChart) {
        statistic_ = new QComboBox;
        statistic_->setObjectName("StatisticComboBox");
        statistic_->addItems({"Mean", "Median"});
        grid->addWidget(label("Subgroup S&tatistic:", statistic_), 1, 0);
        grid->addWidget(statistic_, 1, 1);
    } else {
        target_ = NumberField("TargetEdit", "", RealKey, messages);
        target_->setPlaceholderText("grand mean");
        sigma_ = NumberField("SigmaEdit", "", PositiveRealKey, messages);
        sigma_->setPlaceholderText("estimated");
        sigmaMethod_ = new QComboBox;
        sigmaMethod_->setObjectName("SigmaMethodComboBox");
        mrSpan_ = new QSpinBox;
        mrSpan_->setObjectName("MRSpanSpinEdit");
        mrSpan_->setRange(2, 30);
        grid->addWidget(label("&Target:", target_), 1, 0);
        grid->addWidget(target_, 1, 1);
        grid->addWidget(label("Historical &Sigma:", sigma_), 1, 2);
        grid->addWidget(sigma_, 1, 3);
        grid->addWidget(label("Sigma &Estimate:", sigmaMethod_), 1, 4);
        grid->addWidget(sigmaMethod_, 1, 5);
        grid->addWidget(label("MR Span:", mrSpan_), 2, 4);
        grid->addWidget(mrSpan_, 2, 5, Qt::AlignLeft);
    }
    grid->setColumnStretch(6, 1);
    InputLayout()->addLayout(grid);

    auto* row = new QHBoxLayout;
    if (kind_ == TimeWeightedKind::CusumOrEwma) BuildChartBoxes(row);
    row->addStretch(1);
    calc_ = AddActionButton(this,
                            kind_ == TimeWeightedKind::RunChart ? "Draw the Run Chart and Its Tests"
                                                                : "Compute and Draw the Chart",
                            [this] { CalcButtonClick(); });
    AddButtonColumn(row, {calc_});
    InputLayout()->addLayout(row);

    auto refreshMode = [this] { RefreshSigmaMethods(); };
    connect(size_, &QSpinBox::valueChanged, this, refreshMode);
    connect(sampleColumn_, qOverload<int>(&QComboBox::currentIndexChanged), this, refreshMode);
}

void TForm_TimeWeighted::BuildChartBoxes(QBoxLayout* row) {
    Messages* messages = session().messages;
    auto* typeBox = new QGroupBox("Chart Type");
    chartType_ = AddRadioGroup(typeBox, "ChartTypeRadio", {"CUSUM", "EWMA"}, 0);
    row->addWidget(typeBox);

    cusumBox_ = new QGroupBox("Tabular CUSUM");
    cusumBox_->setObjectName("CusumBox");
    auto* c = new QGridLayout(cusumBox_);
    k_ = NumberField("KEdit", "0.5", PositiveRealKey, messages);
    h_ = NumberField("HEdit", "4", PositiveRealKey, messages);
    fir_ = new QCheckBox("FIR (headstart) H/2");
    fir_->setObjectName("FIRCheckBox");
    reset_ = new QCheckBox("Reset after signal");
    reset_->setObjectName("ResetCheckBox");
    c->addWidget(new QLabel("k:"), 0, 0);
    c->addWidget(k_, 0, 1);
    c->addWidget(new QLabel("h:"), 1, 0);
    c->addWidget(h_, 1, 1);
    c->addWidget(fir_, 0, 2);
    c->addWidget(reset_, 1, 2);
    row->addWidget(cusumBox_);

    ewmaBox_ = new QGroupBox("EWMA");
    ewmaBox_->setObjectName("EwmaBox");
    auto* e = new QGridLayout(ewmaBox_);
    lambda_ = NumberField("LambdaEdit", "0.2", PositiveRealKey, messages);
    L_ = NumberField("LEdit", "3", PositiveRealKey, messages);
    asymptotic_ = new QCheckBox("Asymptotic limits");
    asymptotic_->setObjectName("AsymptoticCheckBox");
    e->addWidget(new QLabel("Lambda:"), 0, 0);
    e->addWidget(lambda_, 0, 1);
    e->addWidget(new QLabel("L:"), 1, 0);
    e->addWidget(L_, 1, 1);
    e->addWidget(asymptotic_, 0, 2);
    row->addWidget(ewmaBox_);
    connect(chartType_, &QButtonGroup::idClicked, this, [this] { RefreshChartBoxes(); });
}

void TForm_TimeWeighted::BuildCommands() {
    const DataFileItems items = AddDataFileItems(this, FormName(kind_) + " Form");
    QToolBar* tools = ToolBar();
    tools->addSeparator();
    tools->addAction(items.open);
    tools->addAction(items.editor);
    if (auto* help = findChild<QAction*>("Help1")) {
        help->setText("&Help on " + FormName(kind_));
        tools->addAction(help);
    }
}

void TForm_TimeWeighted::RefreshColumns() {
    Session& s = session();
    EnsureDataCurrent(s);
    const int measure = measure_->currentData().toInt(), sample = sampleColumn_->currentData().toInt();
    const QSignalBlocker b1(measure_), b2(sampleColumn_);
    measure_->clear();
    sampleColumn_->clear();
    sampleColumn_->addItem("(none)", 0);
    if (HaveData(s))
        for (int c = 1; c <= MaxCol(s); ++c) {
            const QString name = QString::fromStdString(ColumnName(s, c));
            measure_->addItem(name, c);
            sampleColumn_->addItem(name, c);
        }
    measure_->setCurrentIndex(std::max(0, measure_->findData(measure)));
    sampleColumn_->setCurrentIndex(std::max(0, sampleColumn_->findData(sample)));
    RefreshSigmaMethods();
}

void TForm_TimeWeighted::RefreshSigmaMethods() {
    if (!sigmaMethod_) return;
    const bool individual = size_->value() <= 1 && sampleColumn_->currentData().toInt() == 0;
    const QStringList items = individual ? QStringList{"MR-bar/d2"} : QStringList{"R-bar/d2", "s-bar/c4", "Pooled s"};
    QStringList now;
    for (int i = 0; i < sigmaMethod_->count(); ++i) now << sigmaMethod_->itemText(i);
    if (now != items) {
        sigmaMethod_->clear();
        sigmaMethod_->addItems(items);
    }
    mrSpan_->setEnabled(individual);
}

void TForm_TimeWeighted::RefreshChartBoxes() {
    if (!chartType_) return;
    cusumBox_->setEnabled(IsCusum());
    ewmaBox_->setEnabled(!IsCusum());
}

void TForm_TimeWeighted::FormActivate() { RefreshColumns(); }

void TForm_TimeWeighted::DataVersionChanged() { RefreshColumns(); }

TimeWeightedSetup TForm_TimeWeighted::ReadSetup() const {
    TimeWeightedSetup t;
    t.measure = measure_->currentData().toInt();
    t.subgroupSize = size_->value();
    t.sampleColumn = sampleColumn_->currentData().toInt();
    if (kind_ == TimeWeightedKind::RunChart) {
        t.needSigma = false;
        t.statistic = statistic_->currentIndex() == 1 ? SubgroupStatistic::Median : SubgroupStatistic::Mean;
        return t;
    }
    t.targetText = target_->text().toStdString();
    t.sigmaText = sigma_->text().toStdString();
    t.mrSpan = mrSpan_->value();
    static const TimeWeightedSigma subgroup[] = {TimeWeightedSigma::Range, TimeWeightedSigma::StdDev,
                                                  TimeWeightedSigma::Pooled};
    t.sigmaMethod = t.Individual() ? TimeWeightedSigma::MovingRange
                                   : subgroup[std::clamp(sigmaMethod_->currentIndex(), 0, 2)];
    return t;
}

std::string TForm_TimeWeighted::CheckParameters(QWidget*& focus) const {
    if (kind_ == TimeWeightedKind::RunChart) return {};
    if (IsCusum()) {
        const double k = FieldValue(k_), h = FieldValue(h_);
        const std::string m = CheckCusumParameters(k, h);
        focus = m.rfind("k ", 0) == 0 ? static_cast<QWidget*>(k_) : h_;
        return m;
    }
    const double lambda = FieldValue(lambda_), L = FieldValue(L_);
    const std::string m = CheckEwmaParameters(lambda, L);
    focus = m.rfind("Lambda", 0) == 0 ? static_cast<QWidget*>(lambda_) : L_;
    return m;
}

void TForm_TimeWeighted::CalcButtonClick() {
    Session& s = session();
    QWidget* focus = nullptr;
    std::string message = CheckParameters(focus);
    if (!message.empty()) {
        ErrorMessage(s, message);
        if (focus) focus->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto series = std::make_shared<TimeWeightedSeries>();
    const bool loaded = LoadTimeWeightedSeries(s, ReadSetup(), *series, message);
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        ErrorMessage(s, message);
        return;
    }
    // Computed aside, so a refusal leaves the last chart as it was.
    std::shared_ptr<RunChartResult> runs;
    if (kind_ == TimeWeightedKind::RunChart) {
        runs = std::make_shared<RunChartResult>(ComputeRunChart(*series));
        message = RunChartProblem(*runs);
        if (!message.empty()) {
            ErrorMessage(s, message);
            return;
        }
    }
    series_ = series;
    runs_ = runs;
    cusum_.reset();
    ewma_.reset();
    const int d = Decimals();
    ReportDocument bodyDoc;
    OutputWriter body;
    body.SetOutputPane(&bodyDoc);
    std::string title;
    auto write = [&](OutputWriter& w) {
        if (runs_) {
            WriteRunChartReport(s, w, *series_, *runs_, d);
        } else if (IsCusum()) {
            WriteCusumReport(s, w, *series_, cusumOptions_, *cusum_, d);
        } else {
            WriteEwmaReport(s, w, *series_, ewmaOptions_, *ewma_, d);
        }
    };
    if (runs_) {
        title = "Run Chart";
    } else if (IsCusum()) {
        cusumOptions_ = {FieldValue(k_), FieldValue(h_), fir_->isChecked(), reset_->isChecked()};
        cusum_ = std::make_shared<CusumResult>(ComputeCusum(*series_, cusumOptions_));
        title = "CUSUM Chart";
    } else {
        ewmaOptions_ = {FieldValue(lambda_), FieldValue(L_), asymptotic_->isChecked()};
        ewma_ = std::make_shared<EwmaResult>(ComputeEwma(*series_, ewmaOptions_));
        title = "EWMA Chart";
    }
    write(body);
    write(BeginReport(title, {TimeWeightedSelectionLine(*series_)}));
    EndReport();
    ShowChart(DocumentText(bodyDoc));
}

void TForm_TimeWeighted::ShowChart(const std::string& summary) {
    Session& s = session();
    const int d = Decimals();
    TimeWeightedChartContent c;
    c.summary = QString::fromStdString(summary);
    c.keep = {series_};
    const auto series = series_;
    if (runs_) {
        const auto runs = runs_;
        c.chartName = "Run";
        c.helpTopic = help_topic::RunChart;
        c.drawing = [&s, series, runs](const TimeWeightedView& v) {
            return BuildRunChartDrawing(s, *series, runs->median, v);
        };
        c.table = RunChartPointTable(s, *series, *runs, d);
        c.keep.push_back(runs);
    } else if (cusum_) {
        const auto result = cusum_;
        const CusumOptions o = cusumOptions_;
        c.chartName = "CUSUM";
        c.helpTopic = help_topic::Cusum;
        c.drawing = [&s, series, result, o](const TimeWeightedView& v) {
            return BuildCusumDrawing(s, *series, o, *result, v);
        };
        c.table = CusumPointTable(s, *series, *result, d);
        c.keep.push_back(result);
    } else {
        const auto result = ewma_;
        const EwmaOptions o = ewmaOptions_;
        c.chartName = "EWMA";
        c.helpTopic = help_topic::Ewma;
        c.rawPointsItem = true;
        c.drawing = [&s, series, result, o](const TimeWeightedView& v) {
            return BuildEwmaDrawing(s, *series, o, *result, v);
        };
        c.table = EwmaPointTable(s, *series, *result, d);
        c.keep.push_back(result);
    }
    if (!chart_) chart_ = new TTimeWeightedChart_Form(s, this);
    chart_->ShowContent(std::move(c), FormName(kind_));
}

}  // namespace amx::gui
