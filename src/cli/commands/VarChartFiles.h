#pragma once
// Chart files of `ambrolux-cli varchart`: --svg and --png draw the chart
// with the chart window's own drawing (core's description, the desktop's
// chart library) on the offscreen platform, under the View menu's options.
#include <string>

#include <CLI/CLI.hpp>

#include "ControlChartFiles.h"
#include "spc/VarChartDrawing.h"

namespace amx {
struct Session;
}

namespace amx::cli {

struct VarChartFileOptions {
    ControlChartFileOptions chart;
    VarChartView view;  // the variables chart's own View items
    bool Wanted() const { return chart.Wanted(); }
};

void AddVarChartFileOptions(CLI::App& app, VarChartFileOptions& o);

// Draws the loaded selection `sel` into every file asked for (all points
// only when `data` kept them). 0 on success, 1 when a file could not be
// written or this build has no chart library (the message on stderr).
int WriteVarChartFiles(Session& s, const VarChartSetup& setup, const ChartSelection& sel, const VarChartData& data,
                       const VarChartFileOptions& o);

}  // namespace amx::cli
