// ambrolux-cli linearity: the gauge linearity and bias study without a
// desktop: the regression of bias on reference, the biases with their t
// tests, and with --svg/--png the chart as the window draws it.
#include <memory>
#include <optional>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "GaugeOptions.h"
#include "msa/GaugeLinearity.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/GaugeCharts.h"
#endif

namespace amx::cli {
namespace {

int LinearityUsage(const std::string& problem) { return UsageError("linearity", problem); }

// Linearity options are kept here. The three column texts are required by their options, and
// processVariation is empty unless --process-var is given.
struct LinearityOptions {
    DataSource source;
    std::string part, reference, measure, page, rtfPath, svg, png;
    std::optional<double> processVariation;
    int decimals = 4, width = 1000, height = 700;
    bool blackAndWhite = false;
    OutputOptions output;
};

// The chart data is built from the finished run and request even in builds without charts. There
// it is discarded, and an empty draw function is handed to WriteChartFiles.
int WriteFiles(Session& s, const LinearityRun& run, const LinearityRequest& rq, const LinearityOptions& o) {
    const LinearityChart c = BuildLinearityChart(s, run, rq);
#ifdef AMBROLUX_CLI_CHARTS
    const QString userTitle = QString::fromStdString(s.UserChartTitle);
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png},
                           [&](QCustomPlot& plot, bool) { gui::DrawLinearityChart(&plot, c, userTitle); });
#else
    (void)c;
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png}, {});
#endif
}

int RunLinearityCommand(const LinearityOptions& o) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    LinearityRequest rq;
    // Part, reference and measure are looked up in that order, and each index is written straight
    // into the request through its pointer. The first unknown name stops the run with a usage
    // error.
    for (const auto& [text, to] : {std::pair{o.part, &rq.part}, std::pair{o.reference, &rq.reference},
                                   std::pair{o.measure, &rq.measure}}) {
        *to = FindColumn(s, text);
        if (*to == 0) return LinearityUsage("No such column: " + text);
    }
    // An absent --process-var sets haveProcessVariation to false and leaves the value at 0.
    rq.haveProcessVariation = o.processVariation.has_value();
    rq.processVariation = o.processVariation.value_or(0);
    rq.decimals = o.decimals;
    ReportDocument pane;
    LinearityRun run;
    // A false result means the study failed, and the command exits with 1 before writing anything.
    if (!RunLinearity(s, rq, pane, run)) return 1;
    const GaugeRunOutput output{"linearity", o.output, s.DataFilename, o.page, o.rtfPath};
    // Chart files come only after WriteGaugeRun succeeds. Its non-zero code is returned as it
    // stands.
    if (const int code = WriteGaugeRun(s, output, run.tables, pane); code != 0) return code;
    return o.svg.empty() && o.png.empty() ? 0 : WriteFiles(s, run, rq, o);
}

const CliCommandRegistration kLinearity{
    "linearity", "gauge linearity and bias study: regression of bias on reference, bias t tests",
    [](CLI::App& app) {
        auto o = std::make_shared<LinearityOptions>();
        app.description("The gauge linearity and bias study without a desktop: reference parts spanning the range,\n"
                        "each measured repeatedly; one row per measurement.");
        AddDataFileArgument(app, o->source);
        app.add_option("--part", o->part, "the part column")->type_name("COL")->required();
        app.add_option("--reference", o->reference, "the reference value column")->type_name("COL")->required();
        app.add_option("--measure", o->measure, "the measurement column")->type_name("COL")->required();
        app.add_option("--process-var", o->processVariation,
                       "process variation (6 sigma or the tolerance) for linearity and %bias")
            ->type_name("X");
        app.add_option("--decimals", o->decimals, "decimals, 0-9 (default 4)")->type_name("D")->check(CLI::Range(0, 9));
        AddFormatOption(app, o->output);
        // --page picks a single table, and it must be one of the run's tables. WriteGaugeRun
        // returns a usage error otherwise.
        app.add_option("--page", o->page, "the one table --format csv writes: regression or bias")
            ->type_name("PAGE")
            ->group("Output");
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH")
            ->group("Output");
        const char* chart = "Chart files (as the window draws the chart)";
        AddChartFileOptions(app, o->svg, o->png, o->width, o->height, chart);
        app.add_flag("--bw", o->blackAndWhite, "black and white")->group(chart);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunLinearityCommand(*o); };
    }};

}  // namespace
}  // namespace amx::cli
