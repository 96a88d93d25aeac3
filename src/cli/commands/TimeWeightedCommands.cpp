// ambrolux-cli cusum, ewma and runchart: the time-weighted control charts and
// the run chart without a desktop. Each prints the window's report and its
// table of points (JSON and CSV with the table's column names), and draws the
// window's chart into --svg/--png.
#include <memory>
#include <string>

#include "../CliCommand.h"
#include "TimeWeightedOptions.h"
#include "spc/ChartPerformance.h"
#include "spc/RunChartReport.h"
#include "session/Session.h"

namespace amx::cli {
namespace {

struct CusumCommand {
    SeriesOptions series;
    CusumOptions chart;
    TimeWeightedSeries data;
    CusumResult result;

    int Run() {
        TimeWeightedRun run;
        run.command = "cusum";
        run.title = "CUSUM Chart";
        run.check = [this] { return CheckCusumParameters(chart.k, chart.h); };
        run.compute = [this](Session&, const TimeWeightedSeries& s) {
            data = s;
            result = ComputeCusum(data, chart);
            return std::string();
        };
        run.writeBody = [this](Session& s, OutputWriter& w, int d) { WriteCusumReport(s, w, data, chart, result, d); };
        run.points = [this](Session& s, int d) { return CusumPointTable(s, data, result, d); };
        run.drawing = [this](Session& s, const TimeWeightedView& v) {
            return BuildCusumDrawing(s, data, chart, result, v);
        };
        return RunTimeWeighted(series, run);
    }
};

struct EwmaCommand {
    SeriesOptions series;
    EwmaOptions chart;
    TimeWeightedSeries data;
    EwmaResult result;

    int Run() {
        TimeWeightedRun run;
        run.command = "ewma";
        run.title = "EWMA Chart";
        run.check = [this] { return CheckEwmaParameters(chart.lambda, chart.L); };
        run.compute = [this](Session&, const TimeWeightedSeries& s) {
            data = s;
            result = ComputeEwma(data, chart);
            return std::string();
        };
        run.writeBody = [this](Session& s, OutputWriter& w, int d) { WriteEwmaReport(s, w, data, chart, result, d); };
        run.points = [this](Session& s, int d) { return EwmaPointTable(s, data, result, d); };
        run.drawing = [this](Session& s, const TimeWeightedView& v) {
            return BuildEwmaDrawing(s, data, chart, result, v);
        };
        return RunTimeWeighted(series, run);
    }
};

struct RunChartCommand {
    SeriesOptions series;
    TimeWeightedSeries data;
    RunChartResult result;

    int Run() {
        TimeWeightedRun run;
        run.command = "runchart";
        run.title = "Run Chart";
        run.needSigma = false;
        run.compute = [this](Session&, const TimeWeightedSeries& s) {
            data = s;
            result = ComputeRunChart(data);
            return RunChartProblem(result);
        };
        run.writeBody = [this](Session& s, OutputWriter& w, int d) { WriteRunChartReport(s, w, data, result, d); };
        run.points = [this](Session& s, int d) { return RunChartPointTable(s, data, result, d); };
        run.drawing = [this](Session& s, const TimeWeightedView& v) {
            return BuildRunChartDrawing(s, data, result.median, v);
        };
        run.extraTables = [this](Session& s, int d) {
            return std::vector<std::pair<std::string, ResultTable>>{{"tests", RunsTestsTable(s, result, d)}};
        };
        return RunTimeWeighted(series, run);
    }
};

const char* kTimeWeightedExit =
    "Exit status: 0 on success; 1 when the data or a parameter is refused (the message goes to stderr) or a\n"
    "file cannot be written; 2 on bad usage.";

const CliCommandRegistration kCusum{
    "cusum", "tabular CUSUM chart: C+, C-, signals and the estimated shift", [](CLI::App& app) {
        auto o = std::make_shared<CusumCommand>();
        app.description(
            "The tabular CUSUM of the Time-Weighted Control Charts window: C+ = max(0, x - (mu0 + K) + C+),\n"
            "C- = max(0, (mu0 - K) - x + C-), K = k sigma/sqrt(n), H = h sigma/sqrt(n); with subgroup sizes\n"
            "that vary, the sums of the standardised statistics against k and h.");
        AddSeriesOptions(app, o->series, true);
        const char* chart = "CUSUM";
        app.add_option("--k", o->chart.k, "reference value k in standard errors (default 0.5)")->group(chart);
        app.add_option("--h", o->chart.h, "decision interval h in standard errors (default 4)")->group(chart);
        app.add_flag("--fir", o->chart.fir, "FIR (headstart): both sums start at H/2")->group(chart);
        app.add_flag("--reset", o->chart.reset, "Reset after signal")->group(chart);
        app.footer(kTimeWeightedExit);
        return [o] { return o->Run(); };
    }};

const CliCommandRegistration kEwma{
    "ewma", "EWMA chart: z with exact or asymptotic limits, signals", [](CLI::App& app) {
        auto o = std::make_shared<EwmaCommand>();
        app.description(
            "The EWMA of the Time-Weighted Control Charts window: z = lambda x + (1 - lambda) z, z0 = mu0, with\n"
            "limits mu0 +/- L sqrt(Var z) (exact, from the variance of the weighted sum) or\n"
            "mu0 +/- L sigma/sqrt(n) sqrt(lambda/(2 - lambda)) (asymptotic).");
        AddSeriesOptions(app, o->series, true);
        const char* chart = "EWMA";
        app.add_option("--lambda", o->chart.lambda, "weight lambda, 0 < lambda <= 1 (default 0.2)")->group(chart);
        app.add_option("--L", o->chart.L, "limit width L in standard errors (default 3)")->group(chart);
        app.add_flag("--asymptotic", o->chart.asymptotic, "asymptotic limits instead of the exact ones")->group(chart);
        app.add_flag("--no-raw", o->series.noRaw, "leave the statistics behind z out of the chart")
            ->group(ControlChartViewGroup);
        app.footer(kTimeWeightedExit);
        return [o] { return o->Run(); };
    }};

const CliCommandRegistration kRunChart{
    "runchart", "run chart with its runs tests about the median and up or down", [](CLI::App& app) {
        auto o = std::make_shared<RunChartCommand>();
        app.description(
            "The Run Chart window: the values (or subgroup means or medians) in order with their median, and\n"
            "the runs tests printed beneath: runs about the median (exact Swed-Eisenhart p-values up to 200\n"
            "values off the median, normal approximation beyond) and runs up or down (normal approximation).\n"
            "JSON also holds the tests as a table; CSV holds the points.");
        AddSeriesOptions(app, o->series, false);
        app.footer(kTimeWeightedExit);
        return [o] { return o->Run(); };
    }};

}  // namespace
}  // namespace amx::cli
