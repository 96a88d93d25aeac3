#include "msa/Type1GaugeForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "charts/ChartPage.h"
#include "charts/GaugeCharts.h"
#include "common/NumberText.h"
#include "help/HelpTopics.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataList.h"

namespace amx::gui {

namespace {

WindowClassRegistration registration("TForm_Type1Gauge", [] { return new TForm_Type1Gauge(App().session); });

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TForm_Type1Gauge::TForm_Type1Gauge(Session& session, QWidget* parent)
    : TGaugeStudyForm(session, "Type-1 Gauge Study", help_topic::GaugeType1, "&Help on Type-1 Gauge Study",
                      "Type-1 Gauge Study Form", parent) {
    setObjectName("TForm_Type1Gauge");
    auto* box = new QGroupBox("Reference part");
    auto* grid = new QGridLayout(box);
    measure_ = AddColumnBox(grid, 0, "&Measurement:", "MeasureBox");
    reference_ = AddNumberField(grid, 1, 0, "&Reference:", "ReferenceEdit");
    tolerance_ = AddNumberField(grid, 2, 0, "T&olerance:", "ToleranceEdit");
    usl_ = AddNumberField(grid, 3, 0, "&USL:", "USLEdit");
    lsl_ = AddNumberField(grid, 4, 0, "&LSL:", "LSLEdit");
    kPercent_ = AddNumberField(grid, 2, 2, "&K (% of tolerance):", "KPercentEdit", "20");
    L_ = AddNumberField(grid, 3, 2, "L (&study variation):", "LEdit", "6");
    grid->setColumnStretch(4, 1);
    SetupLayout()->addWidget(box);
    SetupLayout()->addStretch(1);
    connect(measure_, &QComboBox::currentIndexChanged, this, &TForm_Type1Gauge::MeasureChanged);
}

TForm_Type1Gauge::~TForm_Type1Gauge() = default;

void TForm_Type1Gauge::MeasureChanged() {
    const int c = ColumnOf(measure_);
    if (c == 0) return;
    // The column's description: its limits, and its target as the reference.
    const struct {
        long double value;
        QLineEdit* field;
    } given[] = {{ColumnUSL(session(), c), usl_}, {ColumnLSL(session(), c), lsl_}, {ColumnTarget(session(), c), reference_}};
    for (const auto& g : given)
        if (g.value != MissingValue) g.field->setText(Q(FormatGeneral(g.value)));
}

bool TForm_Type1Gauge::Request(Type1Request& rq) {
    rq = Type1Request{};
    rq.measure = ColumnOf(measure_);
    GaugeTolerance& t = rq.tolerance;
    bool kGiven = false, lGiven = false;
    if (!ReadRequired(reference_, "The reference value", rq.reference) ||
        !ReadOptional(tolerance_, "The tolerance", t.haveTolerance, t.tolerance) ||
        !ReadOptional(usl_, "USL", t.haveUsl, t.usl) || !ReadOptional(lsl_, "LSL", t.haveLsl, t.lsl) ||
        !ReadOptional(kPercent_, "K", kGiven, rq.kPercent) || !ReadOptional(L_, "L", lGiven, rq.L))
        return false;
    if (t.haveTolerance) t.haveUsl = t.haveLsl = false;
    if (!kGiven) rq.kPercent = 20;
    if (!lGiven) rq.L = 6;
    rq.decimals = Decimals();
    rq.clearBeforeDisplay = ClearBeforeDisplay();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return true;
}

bool TForm_Type1Gauge::Run(ReportDocument& doc) {
    Type1Request rq;
    if (!Request(rq) || !RunType1(session(), rq, doc, run_)) return false;
    request_ = rq;
    runChart_ = Type1RunChart(run_, rq);
    histogram_ = Type1Histogram(session(), run_, rq);
    GraphsChanged();
    return true;
}

void TForm_Type1Gauge::Redraw() {
    if (!runChart_ || !histogram_) return;
    if (!drawing_) drawing_ = std::make_unique<Type1PageDrawing>(GraphPage());
    drawing_->Draw(*runChart_, *histogram_, Q(session().UserChartTitle));
}

}  // namespace amx::gui
