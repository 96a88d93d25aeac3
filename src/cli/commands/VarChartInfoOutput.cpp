#include "VarChartInfoOutput.h"

#include <cstdio>

#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "spc/VarChartReport.h"
#include "spc/VarChartRun.h"

namespace amx::cli {

void AddVarChartInfoOptions(CLI::App& app, VarChartInfoOptions& o) {
    o.app = &app;
    app.add_flag("--report", o.report, "the chart analysis report (limits, tests, capability, correlation, ANOVA)")
        ->group("Output");
    app.add_flag("--grid", o.grid, "the point information grid (with --format text, json or csv)")->group("Output");
    // The format is read back from the parsed option, whoever declared it.
    if (!app.get_option_no_throw("--format")) {
        static OutputOptions unused;
        AddFormatOption(app, unused);
    }
}

namespace {

OutputOptions FormatOf(const CLI::App* app) {
    OutputOptions options;
    const CLI::Option* f = app ? app->get_option_no_throw("--format") : nullptr;
    if (f && f->count() > 0 && !f->results().empty()) {
        std::string v = f->results().back();
        for (auto& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        options.format = v == "json" ? OutputFormat::Json : v == "csv" ? OutputFormat::Csv : OutputFormat::Text;
    }
    const CLI::Option* tabs = app ? app->get_option_no_throw("--tabs") : nullptr;
    options.tabs = tabs && tabs->count() > 0;
    return options;
}

}  // namespace

int WriteVarChartInfo(Session& s, const VarChartResult& run, int decimals, const std::string& rtfPath,
                      const VarChartInfoOptions& o) {
    const VarChartSetup& setup = run.setup;
    ResultOutput out("varchart", FormatOf(o.app));
    out.SetSource(s, s.DataFilename);
    ReportDocument all;
    OutputWriter allWriter;
    allWriter.SetOutputPane(&all);
    const VarChartReportStyle style{decimals};
    for (std::size_t i = 0; i < run.selections.size(); ++i) {
        const ChartSelection& sel = run.selections[i];
        const VarChartData& data = run.charts[i];
        if (o.report) {
            ReportDocument doc;
            OutputWriter w;
            w.SetOutputPane(&doc);
            const VarChartReportRequest req{&setup, &sel, &data, true, true, VarChartAxisTitle(s, setup)};
            WriteVarChartReport(s, w, req, style);
            out.Report(doc);
            // Runs after the first are separated by a page mark, as in the window.
            if (!all.Empty()) allWriter.WritePageMark();
            WriteVarChartReport(s, allWriter, req, style);
        }
        if (o.grid) {
            ResultTable t = PointInfoGrid(setup, data, s.numberFormat).ToResultTable(decimals);
            t.caption = "Point Information: " + sel.name;
            out.Table("points", t);
            if (!o.report) {
                TextFont body;
                for (const auto& line : ResultTableLines(t)) {
                    all.AppendText(line, body);
                    all.EndLine(body);
                }
            }
        }
    }
    const int code = out.Finish();
    if (!SaveRtfReport(all, rtfPath, "File Error!")) return 1;
    return code;
}

}  // namespace amx::cli
