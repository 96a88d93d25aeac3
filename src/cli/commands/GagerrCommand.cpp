// ambrolux-cli gagerr: the ANOVA gauge R&R study (crossed, or nested with
// --nested) without a desktop: the report, its tables as JSON or CSV, and
// with --svg/--png the graphs page as the window draws it.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "GaugeOptions.h"
#include "msa/GaugeRRCharts.h"
#include "msa/GaugeRRReport.h"
#include "report/ReportDocument.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/ChartPage.h"
#include "charts/GaugeCharts.h"
#endif

namespace amx::cli {
namespace {

int GagerrUsage(const std::string& problem) { return UsageError("gagerr", problem); }

struct GagerrOptions {
    DataSource source;
    std::string part, op, measure, sigmas = "6", calc = "R", page, rtfPath;
    std::vector<std::string> appraisers;
    bool nested = false;
    double alphaRemove = 0.25;
    ToleranceOptions tolerance;
    std::optional<double> histSd;
    int ci = 0, decimals = 4;
    OutputOptions output;
    PageFileOptions files;
};

// --appraiser [NAME=]COL,COL...: one operator's trial columns (wide layout).
int WideColumns(const Session& s, const GagerrOptions& o, GaugeColumns& c) {
    c.wide = true;
    for (const std::string& item : o.appraisers) {
        GaugeOperatorColumns op;
        std::string spec = item;
        if (const auto eq = spec.find('='); eq != std::string::npos) {
            op.name = spec.substr(0, eq);
            spec = spec.substr(eq + 1);
        }
        for (const std::string& name : SplitList(spec)) {
            const int col = FindColumn(s, name);
            if (col == 0) return GagerrUsage("No such column: " + name);
            op.columns.push_back(col);
        }
        if (op.columns.empty()) return GagerrUsage("--appraiser " + item + " names no column");
        if (op.name.empty()) op.name = ColumnTitleOrName(s, op.columns.front());
        c.operators.push_back(std::move(op));
    }
    return 0;
}

int StackedColumns(const Session& s, const GagerrOptions& o, GaugeColumns& c) {
    for (const auto& [text, to] : {std::pair{o.part, &c.part}, std::pair{o.op, &c.operatorColumn},
                                   std::pair{o.measure, &c.measure}}) {
        *to = FindColumn(s, text);
        if (*to == 0) return GagerrUsage("No such column: " + text);
    }
    return 0;
}

int WriteFiles(Session& s, const GaugeRRRun& run, const GagerrOptions& o) {
    const GaugeRRCharts charts = BuildGaugeRRCharts(s, run, o.calc == "s" || o.calc == "S");
#ifdef AMBROLUX_CLI_CHARTS
    std::unique_ptr<gui::GaugeRRPageDrawing> drawing;
    const QString userTitle = QString::fromStdString(s.UserChartTitle);
    return WritePageFiles(o.files, [&](gui::ChartPage& page) {
        if (!drawing) drawing = std::make_unique<gui::GaugeRRPageDrawing>(&page);
        drawing->Draw(charts, userTitle);
    });
#else
    (void)charts;
    return WritePageFiles(o.files, {});
#endif
}

int RunGagerr(const GagerrOptions& o) {
    const bool wide = !o.appraisers.empty();
    if (wide == (!o.part.empty() || !o.op.empty() || !o.measure.empty()))
        return GagerrUsage("Give --part, --operator and --measure (stacked) or --appraiser (wide), not both");
    if (!wide && (o.part.empty() || o.op.empty() || o.measure.empty()))
        return GagerrUsage("The stacked layout needs --part, --operator and --measure");
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    GaugeRRRequest rq;
    if (const int code = wide ? WideColumns(s, o, rq.columns) : StackedColumns(s, o, rq.columns); code != 0) return code;
    rq.analysis.nested = o.nested;
    rq.analysis.alphaToRemove = o.alphaRemove;
    rq.analysis.sigmas = o.sigmas == "5.15" ? 5.15L : 6.0L;
    rq.analysis.tolerance = ToGaugeTolerance(o.tolerance);
    rq.analysis.haveHistoricalSd = o.histSd.has_value();
    rq.analysis.historicalSd = o.histSd.value_or(0);
    rq.analysis.confidence = o.ci;
    rq.decimals = o.decimals;
    ReportDocument pane;
    GaugeRRRun run;
    if (!RunGaugeRR(s, rq, pane, run)) return 1;
    const GaugeRunOutput output{"gagerr", o.output, s.DataFilename, o.page, o.rtfPath};
    if (const int code = WriteGaugeRun(s, output, run.tables, pane); code != 0) return code;
    return o.files.Wanted() ? WriteFiles(s, run, o) : 0;
}

const CliCommandRegistration kGagerr{
    "gagerr", "ANOVA gauge R&R study, crossed or nested: variance components, %Study Var, ndc",
    [](CLI::App& app) {
        auto o = std::make_shared<GagerrOptions>();
        app.description(
            "The ANOVA gauge R&R study without a desktop. Stacked data name a part, an operator and a\n"
            "measurement column (the trials are the repeats); wide data give each operator's trial columns\n"
            "with --appraiser (one row per part). Parts x operators must be balanced.");
        AddDataFileArgument(app, o->source);
        const char* layout = "Layout";
        app.add_option("--part", o->part, "the part column (stacked)")->type_name("COL")->group(layout);
        app.add_option("--operator", o->op, "the operator column (stacked)")->type_name("COL")->group(layout);
        app.add_option("--measure", o->measure, "the measurement column (stacked)")->type_name("COL")->group(layout);
        app.add_option("--appraiser", o->appraisers,
                       "an operator's trial columns, optionally named: [NAME=]COL,COL... (wide; repeat)")
            ->type_name("[NAME=]COLS")
            ->take_all()
            ->allow_extra_args(false)
            ->group(layout);
        app.add_flag("--nested", o->nested, "parts nested in operators (each part measured by one operator)")
            ->group(layout);
        const char* settings = "Settings";
        app.add_option("--alpha-remove", o->alphaRemove,
                       "remove the interaction when its p exceeds this (default 0.25; 1 keeps it)")
            ->type_name("A")
            ->check(CLI::Range(0.0, 1.0))
            ->group(settings);
        AddToleranceOptions(app, o->tolerance, settings);
        app.add_option("--hist-sd", o->histSd, "historical process standard deviation (for %Process)")
            ->type_name("S")
            ->group(settings);
        app.add_option("--sigmas", o->sigmas, "study variation multiplier: 6 (default) or 5.15")
            ->type_name("K")
            ->check(CLI::IsMember({"6", "5.15"}))
            ->group(settings);
        app.add_option("--ci", o->ci, "confidence intervals of the components: 90 or 95 (default none)")
            ->type_name("PCT")
            ->check(CLI::IsMember({0, 90, 95}))
            ->group(settings);
        app.add_option("--calc", o->calc, "dispersion chart of the graphs page: R (default) or s")
            ->type_name("R|s")
            ->check(CLI::IsMember({"R", "s", "r", "S"}))
            ->group(settings);
        app.add_option("--decimals", o->decimals, "decimals of values in measurement units, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(settings);
        AddFormatOption(app, o->output);
        app.add_option("--page", o->page,
                       "the one table --format json or csv writes: anova, anova_reduced, components, evaluation "
                       "or summary (default all)")
            ->type_name("PAGE")
            ->group("Output");
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH")
            ->group("Output");
        AddPageFileOptions(app, o->files, 1400, 1000);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunGagerr(*o); };
    }};

}  // namespace
}  // namespace amx::cli
