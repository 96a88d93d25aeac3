#pragma once
// ambrolux-cli varchart --report / --grid: the chart analysis window's two
// pages for every chart selection, through the shared result output.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace amx {
struct Session;
struct VarChartResult;
}  // namespace amx

namespace amx::cli {

struct VarChartInfoOptions {
    bool report = false;  // the "&Analysis" page
    bool grid = false;    // the "Point Information" page
    const CLI::App* app = nullptr;
    bool Wanted() const { return report || grid; }
};

// Declares --report and --grid, and --format when the command has none yet.
// Call it last among the command's declarations.
void AddVarChartInfoOptions(CLI::App& app, VarChartInfoOptions& o);

// Prints the report and/or grid (with --format) of every loaded selection;
// `rtfPath` saves the reports (or, with --grid alone, the grids' text).
// Returns the exit code.
int WriteVarChartInfo(Session& s, const VarChartResult& run, int decimals, const std::string& rtfPath,
                      const VarChartInfoOptions& o);

}  // namespace amx::cli
