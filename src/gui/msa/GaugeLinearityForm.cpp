/*
 * Builds the linearity-and-bias window on the shared gauge study form, with three column lists for
 * part, reference and measurement and an optional process variation field. Run reads the controls
 * into a LinearityRequest through Request and hands it to RunLinearity, which writes the report
 * and fills run_. It then builds chart_ from that run and calls GraphsChanged, so Redraw later
 * draws chart_ on plot_. When the fields do not read or the run is refused, chart_ is left as it
 * was.
 */
#include "msa/GaugeLinearityForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartPage.h"
#include "charts/GaugeCharts.h"
#include "help/HelpTopics.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {

namespace {

// Registers a factory under the class name; the lambda builds the window on the application's
// session.
WindowClassRegistration registration("TForm_GaugeLinearity", [] { return new TForm_GaugeLinearity(App().session); });

}  // namespace

TForm_GaugeLinearity::TForm_GaugeLinearity(Session& session, QWidget* parent)
    : TGaugeStudyForm(session, "Gauge Linearity and Bias", help_topic::GaugeLinearity,
                      "&Help on Gauge Linearity and Bias", "Gauge Linearity Form", parent) {
    setObjectName("TForm_GaugeLinearity");
    auto* box = new QGroupBox("Reference parts (one row per measurement)");
    auto* grid = new QGridLayout(box);
    part_ = AddColumnBox(grid, 0, "&Part:", "PartBox");
    reference_ = AddColumnBox(grid, 1, "&Reference:", "ReferenceBox");
    measure_ = AddColumnBox(grid, 2, "&Measurement:", "MeasureBox");
    // Row 3, columns 0 and 1 of the same grid, below the three column lists.
    processVariation_ = AddNumberField(grid, 3, 0, "Process &variation:", "ProcessVariationEdit");
    processVariation_->setToolTip("6 x the process standard deviation, or the tolerance");
    grid->setColumnStretch(2, 1);
    SetupLayout()->addWidget(box);
    SetupLayout()->addStretch(1);
    plot_ = GraphPage()->AddChart(0, 0);
    plot_->setObjectName("LinearityChart");
}

void TForm_GaugeLinearity::ColumnsRefilled() {
    // A sheet laid out as part, reference, measurement.
    if (part_->count() >= 3 && part_->currentIndex() == 0 && reference_->currentIndex() == 0 &&
        measure_->currentIndex() == 0) {
        reference_->setCurrentIndex(1);
        measure_->setCurrentIndex(2);
    }
}

bool TForm_GaugeLinearity::Request(LinearityRequest& rq) {
    // Reset first so nothing from an earlier call is left behind; a list with no selection gives
    // column 0.
    rq = LinearityRequest{};
    rq.part = ColumnOf(part_);
    rq.reference = ColumnOf(reference_);
    rq.measure = ColumnOf(measure_);
    // The only step that can fail: unreadable text shows the message and returns false with rq
    // only partly filled.
    if (!ReadOptional(processVariation_, "The process variation", rq.haveProcessVariation, rq.processVariation))
        return false;
    rq.decimals = Decimals();
    rq.clearBeforeDisplay = ClearBeforeDisplay();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return true;
}

bool TForm_GaugeLinearity::Run(ReportDocument& doc) {
    LinearityRequest rq;
    // Short-circuit: RunLinearity runs only when the request read, and the chart is rebuilt only
    // after a successful run.
    if (!Request(rq) || !RunLinearity(session(), rq, doc, run_)) return false;
    chart_ = BuildLinearityChart(session(), run_, rq);
    GraphsChanged();
    return true;
}

void TForm_GaugeLinearity::Redraw() {
    // Does nothing until a run has succeeded and chart_ holds data.
    if (chart_) DrawLinearityChart(plot_, *chart_, QString::fromStdString(session().UserChartTitle));
}

}  // namespace amx::gui
