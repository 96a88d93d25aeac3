// ambrolux-cli autocorr: the Autocorrelation window without a desktop. The
// report (with its text bar chart) is the window's; JSON and CSV add the
// table of lags and their r.
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "explore/Autocorrelation.h"
#include "report/OutputWriter.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"
#include "worksheet/MeasureColumns.h"

namespace amx::cli {
namespace {

struct AutocorrOptions {
    DataSource source;
    std::string measureText, rtfPath;
    int lagLow = 0, lagHigh = 0;  // 0: the window's defaults, 1 and the highest lag
    int decimals = 4;
    OutputOptions output;
};

int AutocorrUsage(const std::string& problem) { return UsageError("autocorr", problem); }

int RunAutocorr(const AutocorrOptions& o) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    const int column = FindColumn(s, o.measureText);
    if (column == 0) return AutocorrUsage("No such column: " + o.measureText);

    const int chosen[] = {column};
    if (RefuseTextMeasures(s, chosen)) return 1;
    TRunInfo ri;
    const int n = LoadAutocorrMeasure(s, ri, column);
    const int limit = AutocorrLagLimit(n);
    if (limit < 1) {
        std::fprintf(stderr, "Autocorrelation needs at least %d values; %s has %d.\n", AutocorrSpareValues + 1,
                     ri.MeasureName.c_str(), n);
        return 1;
    }
    const int lo = o.lagLow > 0 ? o.lagLow : 1;
    const int hi = o.lagHigh > 0 ? o.lagHigh : limit;
    const std::string range = " (1-" + std::to_string(limit) + " for " + std::to_string(n) + " values)";
    if (lo > limit) return AutocorrUsage("--lag-low is beyond the highest lag" + range);
    if (hi > limit) return AutocorrUsage("--lag-high is beyond the highest lag" + range);
    if (lo > hi) return AutocorrUsage("--lag-low is above --lag-high");

    const AutocorrResult res = ComputeAutocorrelation(s, lo, hi);
    ReportDocument pane;
    OutputWriter writer;
    writer.SetOutputPane(&pane);
    ReportPreamble preamble;
    preamble.title = "Autocorrelation";
    preamble.clearBeforeDisplay = true;
    // "File: " and the active file modifications, as every report from
    // worksheet data has them: a filtered sample must say so.
    preamble.fileName = s.DataFilename;
    if (GetFileModString(s)) preamble.fileModText = s.FileModString;
    WriteReportPreamble(writer, preamble);
    WriteAutocorrelationBody(s, writer, ri.MeasureName, res, o.decimals);

    ResultOutput out("autocorr", o.output);
    out.SetSource(s, s.DataFilename);
    // The text report already lists every lag; the table is for machines.
    if (o.output.format != OutputFormat::Text) out.Table("autocorrelation", AutocorrelationTable(s, res, o.decimals));
    if (!out.Csv()) out.Report(pane);
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    return out.Finish();
}

const CliCommandRegistration kAutocorr{
    "autocorr", "lag-k autocorrelations of one column with a text bar chart", [](CLI::App& app) {
        auto o = std::make_shared<AutocorrOptions>();
        app.description(
            "The Autocorrelation window without a desktop: Pearson's r of the pairs (x[i+k], x[i]) for each lag k\n"
            "over the column's values in row order (rows left out by the file modifications are skipped). The\n"
            "highest lag is min(100, n - 10).");
        AddDataFileArgument(app, o->source);
        app.add_option("--measure", o->measureText, "the column, by name or number")->type_name("COL")->required();
        app.add_option("--lag-low", o->lagLow, "first lag (default 1)")->type_name("N")->check(CLI::PositiveNumber);
        app.add_option("--lag-high", o->lagHigh, "last lag (default the highest, min(100, n - 10))")
            ->type_name("N")
            ->check(CLI::PositiveNumber);
        app.add_option("--decimals", o->decimals, "decimals of the correlations, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9));
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH");
        AddFormatOption(app, o->output);
        app.footer(
            "A lag whose r cannot be formed (one side of its pairs constant) shows 999.000 and is left out of\n"
            "the minimum, the maximum and the bars; in JSON and CSV its r is empty.\n"
            "\n"
            "Exit status: 0 on success; 1 when the column has 10 or fewer values or the program reported an\n"
            "error; 2 on bad usage.");
        return [o] { return RunAutocorr(*o); };
    }};

}  // namespace
}  // namespace amx::cli
