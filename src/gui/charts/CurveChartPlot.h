#pragma once
// Draws a chart of curves (core spc/PerformanceReport.h: OC and ARL curves)
// with QCustomPlot: one line per curve in the data colours, a legend when
// there is more than one, a logarithmic vertical axis when asked. The Chart
// Performance window and `ambrolux-cli arl|occurve` draw through it.
#include "spc/PerformanceReport.h"

class QCustomPlot;

namespace amx::gui {

// Replaces whatever the plot holds by `d` (in the shared black-and-white
// state) and replots.
void DrawCurveChart(QCustomPlot* plot, const CurveChartDrawing& d, int lineWidth = 2);

}  // namespace amx::gui
