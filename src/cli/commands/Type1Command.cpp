// ambrolux-cli type1: the type-1 gauge study without a desktop: Cg, Cgk and
// the bias t test of one reference part measured repeatedly, and with
// --svg/--png the run chart and histogram as the window draws them.
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "GaugeOptions.h"
#include "msa/Type1Gauge.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/ChartPage.h"
#include "charts/GaugeCharts.h"
#endif

namespace amx::cli {
namespace {

int Type1Usage(const std::string& problem) { return UsageError("type1", problem); }

struct Type1Options {
    DataSource source;
    std::string measure, page, rtfPath;
    double reference = 0, kPercent = 20, L = 6;
    ToleranceOptions tolerance;
    int decimals = 4;
    OutputOptions output;
    PageFileOptions files;
};

int WriteFiles(Session& s, const Type1Run& run, const Type1Request& rq, const PageFileOptions& files) {
    const ControlChartDrawing runChart = Type1RunChart(run, rq);
    const HistogramChart histogram = Type1Histogram(s, run, rq);
#ifdef AMBROLUX_CLI_CHARTS
    std::unique_ptr<gui::Type1PageDrawing> drawing;
    const QString userTitle = QString::fromStdString(s.UserChartTitle);
    return WritePageFiles(files, [&](gui::ChartPage& page) {
        if (!drawing) drawing = std::make_unique<gui::Type1PageDrawing>(&page);
        drawing->Draw(runChart, histogram, userTitle);
    });
#else
    (void)runChart, (void)histogram;
    return WritePageFiles(files, {});
#endif
}

int RunType1Command(const Type1Options& o) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    Type1Request rq;
    rq.measure = FindColumn(s, o.measure);
    if (rq.measure == 0) return Type1Usage("No such column: " + o.measure);
    rq.reference = o.reference;
    rq.tolerance = ToGaugeTolerance(o.tolerance);
    rq.kPercent = o.kPercent;
    rq.L = o.L;
    rq.decimals = o.decimals;
    ReportDocument pane;
    Type1Run run;
    if (!RunType1(s, rq, pane, run)) return 1;
    const GaugeRunOutput output{"type1", o.output, s.DataFilename, o.page, o.rtfPath};
    if (const int code = WriteGaugeRun(s, output, run.tables, pane); code != 0) return code;
    return o.files.Wanted() ? WriteFiles(s, run, rq, o.files) : 0;
}

const CliCommandRegistration kType1{
    "type1", "type-1 gauge study: Cg, Cgk and the bias of one reference part", [](CLI::App& app) {
        auto o = std::make_shared<Type1Options>();
        app.description("The type-1 gauge study without a desktop: one reference part measured repeatedly (at least\n"
                        "10 times) by one gauge, against a share K of the tolerance.");
        AddDataFileArgument(app, o->source);
        app.add_option("--measure", o->measure, "the measurement column")->type_name("COL")->required();
        app.add_option("--reference", o->reference, "the reference value of the part")->type_name("X")->required();
        const char* settings = "Settings";
        ToleranceOptions& tol = o->tolerance;
        AddToleranceOptions(app, tol, settings);
        app.add_option("--k-percent", o->kPercent, "percent of the tolerance K (default 20)")
            ->type_name("K")
            ->group(settings);
        app.add_option("--L", o->L, "study variation multiplier L (default 6)")->type_name("L")->group(settings);
        app.add_option("--decimals", o->decimals, "decimals, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(settings);
        AddFormatOption(app, o->output);
        app.add_option("--page", o->page, "the table --format csv writes: type1")->type_name("PAGE")->group("Output");
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH")
            ->group("Output");
        AddPageFileOptions(app, o->files, 1000, 900);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunType1Command(*o); };
    }};

}  // namespace
}  // namespace amx::cli
