#pragma once
// The drawings of the CUSUM, EWMA and run chart windows (and of the
// `--svg/--png` files of their commands), in the control charts' own
// description, so they are drawn, decimated, saved and read out as every
// control chart is.
#include "spc/ControlChartDrawing.h"
#include "spc/Cusum.h"
#include "spc/Ewma.h"
#include "spc/RunsTests.h"
#include "spc/TimeWeightedReport.h"

namespace amx {

struct Session;

// The chart windows' display state.
struct TimeWeightedView {
    int pointSize = 3;        // 1 .. 25
    int lineWidth = 1;        // 1 .. 10
    int axisDecimals = -1;    // -1 floating
    bool blackAndWhite = false;
    bool violations = true;   // "&Display Signals": signalling points red
    bool connect = true;      // "&Connect Points"
    bool showRaw = true;      // EWMA: the statistics behind z as faint points
    bool limitInfo = false;   // "&Add Limit Information to Chart"
    bool fileMods = false;    // "Add File &Modifications to Chart"
};

// C+ upward and C- downward (as negative values) about 0, +/-H, signals red.
ControlChartDrawing BuildCusumDrawing(Session& s, const TimeWeightedSeries& series, const CusumOptions& options,
                                      const CusumResult& result, const TimeWeightedView& view);
// z with its step limits about mu0, the statistics as faint points.
ControlChartDrawing BuildEwmaDrawing(Session& s, const TimeWeightedSeries& series, const EwmaOptions& options,
                                     const EwmaResult& result, const TimeWeightedView& view);
// The statistics in order with the median line.
ControlChartDrawing BuildRunChartDrawing(Session& s, const TimeWeightedSeries& series,
                                         const RunsAboutMedian& runs, const TimeWeightedView& view);

}  // namespace amx
