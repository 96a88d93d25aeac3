#include "VarChartFiles.h"

#include <cstdio>

#include "ControlChartFiles.h"
#include "session/Session.h"

namespace amx::cli {

void AddVarChartFileOptions(CLI::App& app, VarChartFileOptions& o) {
    const char* view = AddControlChartFileOptions(
        app, o.chart, "Chart files (the chart window's drawing; the first selection unless --selection)",
        "Display Control Violation Codes");
    VarChartView& v = o.view;
    app.add_flag("--sigma-lines", v.sigmaLines, "Show ±3 Sigma Lines")->group(view);
    app.add_flag("--specs", v.specs, "Show Specifications")->group(view);
    app.add_flag("--all-points", v.allPoints, "Show All Points")->group(view);
    app.add_flag("--remove-location", v.removeLocation, "Remove Plot of Location Statistics")->group(view);
    app.add_option("--sizing", v.sizing, "location share of the height, 10-90 (default 60)")
        ->type_name("N")
        ->check(CLI::Range(10, 90))
        ->group(view);
}

int WriteVarChartFiles(Session& s, const VarChartSetup& setup, const ChartSelection& sel, const VarChartData& data,
                       const VarChartFileOptions& o) {
    VarChartView view = o.view;
    o.chart.ApplyTo(view);
    // The window's own rules: all values only where a chart has subgroups,
    // the ±3 sigma and specification lines with individual values or all
    // points.
    const bool xChart = setup.settings.LocChartType == ChartType::X;
    if (xChart) view.allPoints = false;
    if (!xChart && !view.allPoints) view.sigmaLines = view.specs = false;
    if (!view.allPoints) view.removeLocation = false;
    return WriteControlChartFiles(BuildVarChartDrawing(s, setup, sel, data, view), o.chart.Style(),
                                  {o.chart.svg, o.chart.png});
}

}  // namespace amx::cli
