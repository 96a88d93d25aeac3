#pragma once
// Draws the factorial analysis's graphs with QCustomPlot, one graph to a
// plot: the Pareto of standardised effects with its critical line, the normal
// and half-normal plots of the effects (significant ones labelled), the
// main-effects plot, the interaction-plot matrix, the cube plot and the
// residual four-in-one. The Analyse Factorial Design window and
// `ambrolux-cli doe-analyse --svg/--png` draw through it.
#include <QObject>
#include <QString>
#include <vector>

#include "design/doe/FactorialCharts.h"

class QCustomPlot;
class QCPAxisRect;

namespace amx::gui {

enum class FactorialPlotKind { Pareto, Normal, HalfNormal, MainEffects, Interaction, Cube, Residuals };

const std::vector<FactorialPlotKind>& AllFactorialPlots();
// "pareto", "normal", "halfnormal", "main", "interaction", "cube", "residuals".
const char* FactorialPlotFileSuffix(FactorialPlotKind kind);
// The graph's tab caption: "Pareto", "Normal Plot", ...
QString FactorialPlotCaption(FactorialPlotKind kind);
// The cube needs three factors; the effect plots need effects.
bool FactorialPlotAvailable(FactorialPlotKind kind, const DoeChartData& data);

// The Pareto chart shows at most this many of the largest effects.
inline constexpr int ParetoMaxBars = 40;
// The effect plots label at most this many significant effects, the largest.
inline constexpr std::size_t EffectLabels = 15;
// The interaction matrix shows the pairs of at most this many factors.
inline constexpr int InteractionMatrixFactors = 6;

class FactorialPlot : public QObject {
    Q_OBJECT
public:
    explicit FactorialPlot(QCustomPlot* plot);
    // Replaces whatever the plot holds, then replots.
    void Draw(FactorialPlotKind kind, const DoeChartData& data, const QString& userTitle);

private:
    // Empties the plot and lays out rows x cols axis rects under the title.
    std::vector<QCPAxisRect*> Panels(int rows, int cols);
    void DrawPareto(const DoeChartData& d);
    void DrawEffects(const DoeEffectPlotData& e);
    void DrawMainEffects(const DoeChartData& d);
    void DrawInteractions(const DoeChartData& d);
    void DrawCube(const DoeChartData& d);
    void DrawResiduals(const DoeChartData& d);

    QCustomPlot* plot_;
};

}  // namespace amx::gui
