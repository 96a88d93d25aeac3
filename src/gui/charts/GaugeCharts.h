#pragma once
// Draws the gauge studies' graphs from core's descriptions (msa/): the gauge
// R&R page (components of variation, X-bar and R charts by operator, box
// plots by part and by operator, the interaction plot), the type-1 page (run
// chart and histogram) and the linearity chart. Control charts and box plots
// are drawn by the control chart and group plot code, so they look as they
// do everywhere else. The windows and the command line draw through these.
#include <QString>

#include "msa/GaugeLinearity.h"
#include "msa/GaugeRRCharts.h"
#include "msa/Type1Gauge.h"

class QCustomPlot;

namespace amx::gui {

class ChartPage;
class ControlChartPlot;
class GroupPlotChart;

// Grouped bars of the components' percentages, one colour per series.
void DrawGaugeBars(QCustomPlot* plot, const GaugeBarsChart& c);
// One line of part means per operator.
void DrawGaugeInteraction(QCustomPlot* plot, const GaugeInteractionChart& c);
// Biases, part means, the fitted line in its confidence band, the zero line.
void DrawLinearityChart(QCustomPlot* plot, const LinearityChart& c, const QString& userTitle);

// The gauge R&R graphs on a page: lays out its charts once, then draws.
class GaugeRRPageDrawing {
public:
    explicit GaugeRRPageDrawing(ChartPage* page);
    void Draw(const GaugeRRCharts& c, const QString& userTitle);
    ChartPage* Page() const { return page_; }

private:
    ChartPage* page_;
    QCustomPlot* bars_;
    QCustomPlot* control_;
    QCustomPlot* byPart_;
    QCustomPlot* byOperator_;
    QCustomPlot* interaction_;
    ControlChartPlot* controlChart_;
    GroupPlotChart* partChart_;
    GroupPlotChart* operatorChart_;
};

// The type-1 graphs on a page: the run chart above the histogram.
class Type1PageDrawing {
public:
    explicit Type1PageDrawing(ChartPage* page);
    void Draw(const ControlChartDrawing& runChart, const HistogramChart& histogram, const QString& userTitle);
    ChartPage* Page() const { return page_; }

private:
    ChartPage* page_;
    QCustomPlot* run_;
    QCustomPlot* histogram_;
    ControlChartPlot* runChart_;
};

}  // namespace amx::gui
