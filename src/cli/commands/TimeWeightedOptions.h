#pragma once
// What ambrolux-cli cusum, ewma and runchart share: the data options of the
// time-weighted setup (measure, subgroups, target, sigma), the output
// options, and one run that loads the series, writes the report, the table
// of points and the chart files.
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "../DataInput.h"
#include "../ResultOutput.h"
#include "ControlChartFiles.h"
#include "spc/TimeWeightedDrawing.h"
#include "spc/TimeWeightedReport.h"

namespace amx {
struct Session;
}

namespace amx::cli {

struct SeriesOptions {
    DataSource source;
    std::string measure, sample, target, sigma, sigmaMethod, statistic = "mean";
    int size = 0;  // 0: individual values
    int mrSpan = 2;
    int decimals = 4;
    std::string rtfPath;
    OutputOptions output;
    // Chart files and the chart window's View items.
    ControlChartFileOptions chart;
    bool noRaw = false;  // EWMA: the statistics behind z left out
};

// `withSigma`: --target, --sigma, --sigma-method and --mr-span (CUSUM,
// EWMA); without them --statistic (the run chart).
void AddSeriesOptions(CLI::App& app, SeriesOptions& o, bool withSigma);

// What a command computes on the loaded series: the report body, the table
// of points and the chart.
struct TimeWeightedRun {
    std::string command;  // "cusum"
    std::string title;    // the report's heading, "CUSUM Chart"
    bool needSigma = true;
    // Checks the chart's own parameters before any data are read; the
    // message, or empty.
    std::function<std::string()> check;
    // Computes on the series; the message when the result cannot be shown.
    std::function<std::string(Session&, const TimeWeightedSeries&)> compute;
    std::function<void(Session&, OutputWriter&, int decimals)> writeBody;
    std::function<LazyResultTable(Session&, int decimals)> points;
    std::function<ControlChartDrawing(Session&, const TimeWeightedView&)> drawing;
    // Further tables for JSON (after the points).
    std::function<std::vector<std::pair<std::string, ResultTable>>(Session&, int decimals)> extraTables;
};

// Loads the file and the series, then prints and writes what `run` makes.
// Exit status: 0; 1 for the program's messages and unwritable files; 2 for
// bad usage.
int RunTimeWeighted(const SeriesOptions& o, const TimeWeightedRun& run);

}  // namespace amx::cli
