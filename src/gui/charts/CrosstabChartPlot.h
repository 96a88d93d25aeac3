#pragma once
// Draws the Crosstabs table (core hypothesis/Crosstabs.h) as grouped bars:
// one bar series per row level, one group per column level, the legend of
// row levels beside the bars. The window and the command line's chart files
// both draw through it.
#include <QString>

#include "hypothesis/Crosstabs.h"

class QCustomPlot;

namespace amx::gui {

// Once per plot: the legend moved out of the axis rect to its right.
void PrepareCrosstabChart(QCustomPlot* plot);
// Replaces the bars and titles by `ch`; `zoom` (0..40, the "Zoom In:" bar)
// widens the margins; `turned` lays the chart on its side (the column levels
// up the vertical axis, the counts along the bottom). The caller replots.
void DrawCrosstabChart(QCustomPlot* plot, const CrosstabChart& ch, const QString& userTitle, int zoom,
                       bool turned = false);

}  // namespace amx::gui
