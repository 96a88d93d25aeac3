// ambrolux-cli limits: the Control Limit Calculations window without a
// desktop. One chart per run; the options are the window's fields.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "report/ResultTable.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "spc/ControlLimitCalc.h"
#include "spc/ControlLimits.h"

namespace amx::cli {
namespace {

// Errors go to stderr as the program's own texts; beeps are dropped.
class LimitsMessages : public SilentMessages {
public:
    void Error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void Warning(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// An empty text is not a number, so it returns false. The cast to unsigned char keeps isdigit
// defined for bytes with the high bit set.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A chart by its tab caption ("X-Bar", "s²" or "s2", ...) or its code 1-10.
int ParseChart(const std::string& text) {
    // At most two digits are accepted, so stoi cannot overflow. A code outside FirstChartCode to
    // LastChartCode gives 0, so for example "99" is an unknown chart.
    if (AllDigits(text) && text.size() <= 2) {
        int code = std::stoi(text);
        return code >= FirstChartCode && code <= LastChartCode ? code : 0;
    }
    std::string wanted = Lower(text);
    // "s2" and "s^2" are replaced by the variance chart's own caption, and "xbar" is spelled as
    // "x-bar", before the case-insensitive caption search.
    if (wanted == "s2" || wanted == "s^2") wanted = Lower(ChartCaption(ChartVariance));
    if (wanted == "xbar") wanted = "x-bar";
    for (int code = FirstChartCode; code <= LastChartCode; ++code)
        if (Lower(ChartCaption(code)) == wanted) return code;
    return 0;
}

// A method by its radio item ("Average Range", "Exact Poisson", ...) or its
// 1-based position.
int ParseMethod(int chart, const std::string& text) {
    // The same two-digit rule applies here. The number must lie between 1 and the chart's own
    // method count, so method numbers depend on the chart already parsed.
    if (AllDigits(text) && text.size() <= 2) {
        int m = std::stoi(text);
        return m >= 1 && m <= MethodCount(chart) ? m : 0;
    }
    for (int m = 1; m <= MethodCount(chart); ++m)
        if (Lower(MethodName(chart, m)) == Lower(text)) return m;
    return 0;
}

// The list has one indented line per method, giving its number and name. It is appended to the
// usage error for an unknown method.
std::string MethodList(int chart) {
    std::string list;
    for (int m = 1; m <= MethodCount(chart); ++m)
        list += "    " + std::to_string(m) + "  " + MethodName(chart, m) + "\n";
    return list;
}

int LimitsUsage(const std::string& problem) { return UsageError("limits", problem); }

struct LimitsOptions {
    ControlLimitRequest request;
    std::string chartText, methodText, rtfPath;
    OutputOptions output;
};

// The limits for --format json and csv, as the report prints them; a limit
// the chart does not have ("none") is empty.
ResultTable LimitsTable(Session& s, const ControlLimitRequest& rq, const ControlLimitResult& r) {
    // The decimals are 4 unless the trimmed text is one or two digits, and anything above 9 is
    // capped to 9. For example, " 12 " gives 9, while "-1" or "abc" gives 4.
    const std::string trimmed = TrimSpaces(rq.decimalsText);
    int decimals = 4;
    if (!trimmed.empty() && trimmed.size() <= 2 && AllDigits(trimmed)) decimals = std::min(std::stoi(trimmed), 9);
    auto number = [&](long double x) { return NumberCell(s, decimals, x); };
    ResultTable t;
    t.caption = ChartCaption(rq.chartType) + " Chart";
    // Charts coded ChartProportion and above take "SE" as their fourth heading, and the others
    // take "sigma". This relies on the order of the chart codes.
    t.header = {"UCL", "Centerline", "LCL", rq.chartType >= ChartProportion ? "SE" : "sigma"};
    // A row is added only when status is not positive. Otherwise the table has just its heading,
    // and a limit the result marks as missing becomes an empty cell.
    if (r.status <= 0)
        t.AddRow({r.missing.upper ? ResultCell("") : number(r.UCL), number(r.CL),
                  r.missing.lower ? ResultCell("") : number(r.LCL), number(r.sigma)});
    return t;
}

int RunLimits(LimitsOptions o) {
    ControlLimitRequest& request = o.request;
    const std::string &chartText = o.chartText, &methodText = o.methodText, &rtfPath = o.rtfPath;
    // The chart must parse before the method can be checked, because method names and counts
    // depend on it. Without --method, request.method is left as it was.
    request.chartType = ParseChart(chartText);
    if (request.chartType == 0) return LimitsUsage("Unknown chart: " + chartText);
    if (!methodText.empty()) {
        request.method = ParseMethod(request.chartType, methodText);
        if (request.method == 0)
            return LimitsUsage("Unknown method for the " + ChartCaption(request.chartType) + " chart: " + methodText +
                         "\nMethods:\n" + MethodList(request.chartType));
    }

    Session session;
    LimitsMessages messages;
    session.messages = &messages;
    ReportDocument pane;
    // The calculation writes its report into the pane. A failed result exits with 1 before any
    // output, and its message has already gone to stderr through LimitsMessages.
    ControlLimitResult result = CalculateControlLimits(session, request, pane);
    if (result.Failed()) return 1;
    ResultOutput out("limits", o.output);
    // The limits table is added only for JSON or CSV output, and only when there are limits to
    // show.
    if (o.output.format != OutputFormat::Text && result.status <= 0)
        out.Table("limits", LimitsTable(session, request, result));
    // A non-zero code from writing the output or the RTF file is returned before the status is
    // looked at.
    if (const int code = FinishWithReport(out, pane, rtfPath); code != 0) return code;
    // A positive status still prints the report, but the command then exits with 1.
    return result.status > 0 ? 1 : 0;
}

const CliCommandRegistration kLimits{"limits", "control limit calculations for one chart", [](CLI::App& app) {
    auto o = std::make_shared<LimitsOptions>();
    app.description(
        "Computes the centerline and control limits of one control chart from a dispersion or attribute\n"
        "statistic, as the Control Limit Calculations window does, and prints its report. No data file is\n"
        "read. Numbers may carry thousands commas (1,250.5).");
    const char* fields = "Options (the window's fields)";
    app.add_option("--chart", o->chartText, "X-Bar, Median, X, R, s, s2, p, np, c or u (or 1-10)")
        ->type_name("CHART")
        ->required()
        ->group(fields);
    app.add_option("--method", o->methodText,
                   "the statistic used or the kind of limits, by name or number (default: the first); by chart:\n"
                   "  X-Bar, Median: Average Range, Median Range, Average Std Dev, Median Std Dev, Average\n"
                   "    Variance, Avg MR of X-bars / Avg MR of Medians, Median MR of X-bars / Med MR of\n"
                   "    Medians, Std Dev of X-bars / Std Dev of Medians, Known Std Dev\n"
                   "  X: Average MR, Median MR, Std Dev (k values), Known Std Dev\n"
                   "  R, s, s2: Average Range, Median Range, Average Std Dev, Median Std Dev, Average\n"
                   "    Variance, Known Std Dev\n"
                   "  p, np: Approximate, Exact Binomial\n"
                   "  c, u: Approximate, Exact Poisson")
        ->type_name("METHOD")
        ->group(fields);
    app.add_option("--x", o->request.centreText, "the centre (X-Bar, Median and X charts; default 0)")
        ->type_name("NUMBER")
        ->group(fields);
    app.add_option("--statistic", o->request.statisticText,
                   "the statistic of the method, or p-bar, np-bar, c-bar, u-bar")
        ->type_name("NUMBER")
        ->required()
        ->group(fields);
    app.add_option("--n", o->request.nText,
                   "subgroup size; moving-range span or number of values (X chart); units per sample (u chart); "
                   "not used by the c chart or with Known Std Dev on the X chart")
        ->type_name("NUMBER")
        ->group(fields);
    app.add_option("--std-err", o->request.stdErrText, "standard errors from the centerline (default 3)")
        ->type_name("NUMBER")
        ->group(fields);
    app.add_option("--decimals", o->request.decimalsText, "decimals of the report, 0-9 (default 4)")
        ->type_name("N")
        ->group(fields);
    app.add_option("--rtf", o->rtfPath, "also save the report as rich text")->type_name("PATH")->group("Output");
    AddFormatOption(app, o->output);
    app.footer(
        "Exit status: 0 when the limits were computed; 1 when an input was refused (the message goes to\n"
        "stderr) or the calculation reported a problem (the report says which); 2 on bad usage.");
    return [o] { return RunLimits(*o); };
}};


}  // namespace
}  // namespace amx::cli
