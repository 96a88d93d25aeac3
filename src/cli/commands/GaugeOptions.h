#pragma once
// What the gauge study commands (gagerr, type1, linearity) share: the
// tolerance options, printing a run's tables and report, and their graphs
// page as chart files.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "msa/GaugeAnova.h"
#include "report/ResultTable.h"

namespace amx::gui {
class ChartPage;
}

namespace amx {
class ReportDocument;
struct Session;
}  // namespace amx

namespace amx::cli {

struct OutputOptions;

struct ToleranceOptions {
    std::optional<double> tolerance, usl, lsl;
};
// --tolerance, --usl and --lsl (the tolerance excludes the limits).
void AddToleranceOptions(CLI::App& app, ToleranceOptions& o, const char* group);
GaugeTolerance ToGaugeTolerance(const ToleranceOptions& o);

// What a gauge study command writes of its run: the report (text, JSON),
// the run's tables (JSON, CSV: all, or the one --page names) and, with
// --rtf, the report as a file. The exit code: 2 with a usage message when
// --page names no table of the run, 1 when a file could not be written.
struct GaugeRunOutput {
    const char* command;
    const OutputOptions& output;
    const std::string& dataFile;
    const std::string& page;
    const std::string& rtfPath;
};
int WriteGaugeRun(Session& s, const GaugeRunOutput& o, const std::vector<std::pair<std::string, ResultTable>>& tables,
                  const ReportDocument& pane);

// --svg FILE, --png FILE, --width, --height and --bw of a graphs page.
struct PageFileOptions {
    std::string svg, png;
    int width = 1200, height = 900;
    bool blackAndWhite = false;
    bool Wanted() const { return !svg.empty() || !png.empty(); }
};
void AddPageFileOptions(CLI::App& app, PageFileOptions& o, int width, int height);

// Draws a page into the files asked for; a file name without its extension
// gets it. `draw` fills the page and is called again once the page is laid
// out at its size (box widths follow the pixel geometry). 0 on success, 1
// when a file could not be written or this build has no chart library.
int WritePageFiles(const PageFileOptions& o, const std::function<void(gui::ChartPage& page)>& draw);

}  // namespace amx::cli
