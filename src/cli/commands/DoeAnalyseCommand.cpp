// ambrolux-cli doe-analyse: the Analyse Factorial Design window without a
// desktop. The design comes from the record the worksheet keeps; the report
// prints as text, the tables as JSON or CSV, and --svg/--png BASE draw the
// window's graphs as BASE-pareto, BASE-normal, BASE-halfnormal, ...
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "GaugeOptions.h"
#include "design/doe/DesignRecord.h"
#include "design/doe/FactorialAnalysis.h"
#include "design/doe/FactorialCharts.h"
#include "design/doe/FactorialReport.h"
#include "report/OutputWriter.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

#ifdef AMBROLUX_CLI_CHARTS
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "charts/FactorialPlots.h"
#endif

namespace amx::cli {
namespace {

int DoeAnalyseUsage(const std::string& problem) { return UsageError("doe-analyse", problem); }

struct DoeAnalyseOptions {
    DataSource source;
    std::string response, terms, page, rtfPath;
    int order = 0, decimals = 4;
    bool noBlocks = false, blackAndWhite = false;
    std::string svgBase, pngBase;
    int width = 900, height = 650;
    OutputOptions output;
};

int WriteCharts(const DoeAnalyseOptions& o, const DoeChartData& charts) {
#ifdef AMBROLUX_CLI_CHARTS
    return WithOffscreenCharts([&] {
        StderrMessages messages;
        gui::ChartConventions::Instance().SetBlackAndWhite(o.blackAndWhite);
        for (const gui::FactorialPlotKind kind : gui::AllFactorialPlots()) {
            if (!gui::FactorialPlotAvailable(kind, charts)) continue;
            QCustomPlot plot;
            gui::FactorialPlot drawing(&plot);
            plot.resize(o.width, o.height);
            drawing.Draw(kind, charts, QString());
            for (const auto& [base, ext] : {std::pair{o.svgBase, ".svg"}, std::pair{o.pngBase, ".png"}}) {
                if (base.empty()) continue;
                const std::string path = base + "-" + gui::FactorialPlotFileSuffix(kind) + ext;
                if (!gui::SaveChartToFile(&plot, QString::fromStdString(path), messages)) return 1;
            }
        }
        return 0;
    });
#else
    (void)o, (void)charts;
    return WithOffscreenCharts({});
#endif
}

bool ReadRequest(const DoeAnalyseOptions& o, const Session& s, const FactorialDesign& design,
                 DoeAnalysisRequest& req, int& code) {
    req.responseColumn = FindColumn(s, o.response);
    if (req.responseColumn == 0) {
        code = DoeAnalyseUsage("No such column: " + o.response);
        return false;
    }
    req.order = o.order;
    req.blocksTerm = !o.noBlocks;
    if (!o.terms.empty()) {
        std::string error;
        if (!ParseTerms(o.terms, design.FactorCount(), req.terms, error)) {
            code = DoeAnalyseUsage("--terms: " + error);
            return false;
        }
    }
    return true;
}

int RunDoeAnalyse(const DoeAnalyseOptions& o) {
    if (!o.terms.empty() && o.order != 0) return DoeAnalyseUsage("Give --terms or --order, not both");
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    const std::optional<FactorialDesign> design = WorksheetDesign(s.worksheet);
    if (!design) {
        messages.Error("The worksheet holds no factorial design. Create the design first (doe-create), type the "
                       "responses into it and save it as a text worksheet.");
        return 1;
    }
    DoeAnalysisRequest req;
    if (int code = 0; !ReadRequest(o, s, *design, req, code)) return code;
    const DoeAnalysis a = AnalyseFactorialDesign(s, s.worksheet, *design, req);
    if (!a.ok) {
        messages.Error(a.error);
        return 1;
    }
    ReportDocument pane;
    OutputWriter out;
    out.SetOutputPane(&pane);
    WriteFactorialReport(out, s, *design, a, o.decimals);
    std::vector<std::pair<std::string, ResultTable>> tables{{"coefficients", DoeCoefficientsTable(s, a, o.decimals)},
                                                            {"summary", DoeFitSummaryTable(s, a, o.decimals)},
                                                            {"anova", DoeAnovaTable(s, a, o.decimals)}};
    if (a.usesLenth) tables.insert(tables.begin() + 1, {"lenth", DoeLenthTable(s, a, o.decimals)});
    const GaugeRunOutput output{"doe-analyse", o.output, s.DataFilename, o.page, o.rtfPath};
    if (const int code = WriteGaugeRun(s, output, tables, pane); code != 0) return code;
    if (o.svgBase.empty() && o.pngBase.empty()) return 0;
    return WriteCharts(o, FactorialChartData(s, *design, a));
}

const CliCommandRegistration kDoeAnalyse{
    "doe-analyse", "analyse a two-level factorial design: effects, ANOVA, Lenth, graphs", [](CLI::App& app) {
        auto o = std::make_shared<DoeAnalyseOptions>();
        app.description(
            "The Analyse Factorial Design window without a desktop: the design remembered with the worksheet,\n"
            "the response typed into it. Coded coefficients and effects with their t tests (or Lenth's\n"
            "margins when no error degrees of freedom are left), the ANOVA with curvature, lack of fit and\n"
            "pure error, S, R-sq, adjusted and predicted R-sq, and the equation in uncoded units.");
        AddDataFileArgument(app, o->source);
        app.add_option("--response", o->response, "the response column (name or number)")
            ->type_name("COL")
            ->required();
        app.add_option("--terms", o->terms, "the model's terms, e.g. \"A B C AB AC\" (made hierarchical)")
            ->type_name("TERMS");
        app.add_option("--order", o->order, "every term up to this order (default: all, the full model)")
            ->type_name("N")
            ->check(CLI::Range(1, 15));
        app.add_flag("--no-blocks", o->noBlocks, "leave blocks out of the model");
        app.add_option("--decimals", o->decimals, "decimals of the report, 0-9 (default 4)")
            ->type_name("N")
            ->check(CLI::Range(0, 9));
        app.add_option("--page", o->page, "the table for CSV (or the only one in JSON): coefficients, lenth, "
                                          "summary or anova")
            ->type_name("TABLE");
        const char* files = "Chart files";
        app.add_option("--svg", o->svgBase,
                       "draw BASE-pareto.svg, BASE-normal.svg, BASE-halfnormal.svg, BASE-main.svg, "
                       "BASE-interaction.svg, BASE-cube.svg (3 factors or more) and BASE-residuals.svg")
            ->type_name("BASE")
            ->group(files);
        app.add_option("--png", o->pngBase, "the same charts as PNG")->type_name("BASE")->group(files);
        AddChartSizeOptions(app, o->width, o->height, files);
        app.add_flag("--bw", o->blackAndWhite, "black and white")->group(files);
        AddFormatOption(app, o->output);
        app.add_option("--rtf", o->rtfPath, "also save the report as rich text")->type_name("PATH")->group("Output");
        app.footer(
            "Exit status: 0 when the analysis was made; 1 when the data were refused (the message goes to\n"
            "stderr); 2 on bad usage.");
        return [o] { return RunDoeAnalyse(*o); };
    }};

}  // namespace
}  // namespace amx::cli
