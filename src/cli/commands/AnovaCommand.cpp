// ambrolux-cli anova: the Oneway ANOVA window without a desktop. The group
// range defaults to the group column's lowest and highest value, as the
// window's spinners do on activation.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "hypothesis/Oneway.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

struct AnovaOptions {
    DataSource source;
    std::string measure, groups, typeText = "fixed", confText = "95", rtfPath, page;
    std::optional<int> low, high;
    bool dispersion = false;
    int decimals = 4;
    OutputOptions output;
};

int AnovaUsage(const std::string& problem) { return UsageError("anova", problem); }

std::string TableNames(const OnewayRun& run) {
    std::string names;
    for (const auto& entry : run.tables) names += (names.empty() ? "" : ", ") + entry.first;
    return names;
}

int RunAnova(const AnovaOptions& o) {
    OnewayRequest rq;
    const std::string type = Lower(o.typeText);
    if (type == "fixed")
        rq.type = OnewayType::Fixed;
    else if (type == "random")
        rq.type = OnewayType::Random;
    else if (type == "kruskal" || type == "kruskal-wallis")
        rq.type = OnewayType::KruskalWallis;
    else
        return AnovaUsage("--type is fixed, random or kruskal");
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    EnsureDataCurrent(s);
    rq.measure = FindColumn(s, o.measure);
    rq.groups = FindColumn(s, o.groups);
    if (rq.measure == 0) return AnovaUsage("No such column: " + o.measure);
    if (rq.groups == 0) return AnovaUsage("No such column: " + o.groups);
    const auto& dl = s.DataList;
    const double lo = dl.ColumnLow[static_cast<std::size_t>(rq.groups)];
    const double hi = dl.ColumnHigh[static_cast<std::size_t>(rq.groups)];
    rq.low = o.low ? *o.low : static_cast<int>(std::lround(lo));
    rq.high = o.high ? *o.high : static_cast<int>(std::lround(hi));
    rq.dispersion = o.dispersion;
    rq.decimals = o.decimals;
    rq.confText = o.confText;
    rq.clearBeforeDisplay = true;
    ReportDocument pane;
    OnewayRun run;
    if (!RunOneway(s, rq, pane, run)) return 1;
    ResultOutput out("anova", o.output);
    out.SetSource(s, s.DataFilename);
    if (!o.page.empty()) {
        bool known = false;
        for (const auto& entry : run.tables) known = known || entry.first == o.page;
        if (!known) return AnovaUsage("--page: this run's tables are " + TableNames(run));
    }
    if (o.output.format != OutputFormat::Text)
        for (const auto& [name, table] : run.tables)
            if (o.page.empty() || name == o.page) out.Table(name, table);
    out.Report(pane);
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    return out.Finish();
}

const CliCommandRegistration kAnova{
    "anova", "one-way ANOVA (fixed or random effects, dispersion tests) or Kruskal-Wallis",
    [](CLI::App& app) {
        auto o = std::make_shared<AnovaOptions>();
        app.description("The Oneway ANOVA window without a desktop: the report of a measure column split by the\n"
                        "levels of a group column.");
        AddDataFileArgument(app, o->source);
        app.add_option("--measure", o->measure, "the measurement column (name or number)")->type_name("COL")->required();
        app.add_option("--groups", o->groups, "the group column (name or number)")->type_name("COL")->required();
        app.add_option("--low", o->low, "lowest group code (default: the column's lowest value)")->type_name("CODE");
        app.add_option("--high", o->high, "highest group code (default: the column's highest value)")->type_name("CODE");
        app.add_option("--type", o->typeText, "fixed, random or kruskal (default fixed)")->type_name("TYPE");
        app.add_flag("--dispersion", o->dispersion, "add ADM(n-1), Levene and Bartlett-Box F (fixed and random)");
        app.add_option("--conf", o->confText, "confidence level in percent: 90, 95 or 99 (default 95)")->type_name("PCT");
        app.add_option("--decimals", o->decimals, "decimals, 0-9 (default 4)")->type_name("D")->check(CLI::Range(0, 9));
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")->type_name("PATH");
        AddFormatOption(app, o->output);
        app.add_option("--page", o->page,
                       "the one table --format json or csv writes: anova or dispersion; groups or test with "
                       "kruskal (default all)")
            ->type_name("PAGE")
            ->group("Output");
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunAnova(*o); };
    }};

}  // namespace
}  // namespace amx::cli
