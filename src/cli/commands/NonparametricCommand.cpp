// ambrolux-cli nonparametric: the Nonparametric Tests window without a
// desktop. Two columns (--columns) or, for the two independent-sample tests, a
// measure split by two codes of a group column (--measure --groups --codes).
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "hypothesis/NPCalcUnit.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

struct NonparametricOptions {
    DataSource source;
    std::string testText, columns, measure, groups, codes, location = "0", hypothesis = "0", confText = "95",
                                                                rtfPath;
    bool includeEqual = false;
    OutputOptions output;
};

int NonparametricUsage(const std::string& problem) { return UsageError("nonparametric", problem); }

int RunNonparametric(const NonparametricOptions& o) {
    static const char* words[] = {"sign-location", "wilcoxon-location", "mann-whitney", "median",
                                  "sign",          "signed-rank",       "spearman"};
    NPRequest rq;
    int t = -1;
    for (int k = 0; k < NPTestCount; ++k)
        if (Lower(o.testText) == words[k]) t = k;
    if (t < 0)
        return NonparametricUsage("--test is sign-location, wilcoxon-location, mann-whitney, median, sign, signed-rank or spearman");
    rq.test = static_cast<NPTest>(t);
    const std::string h = Lower(o.hypothesis);
    if (h == "0" || h == "two-sided" || h == "=")
        rq.hypothesis = 0;
    else if (h == "1" || h == "ge" || h == ">=")
        rq.hypothesis = 1;
    else if (h == "2" || h == "le" || h == "<=")
        rq.hypothesis = 2;
    else
        return NonparametricUsage("--hypothesis is 0 (=), 1 (>=, lower tail) or 2 (<=, upper tail)");
    rq.locationText = o.location;
    rq.includeEqual = o.includeEqual;
    rq.confText = o.confText;

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    EnsureDataCurrent(s);
    const bool reference = !o.measure.empty() || !o.groups.empty() || !o.codes.empty();
    if (reference) {
        if (rq.test != NPTest::MannWhitney && rq.test != NPTest::Median)
            return NonparametricUsage("--measure/--groups/--codes serve mann-whitney and median only");
        if (!o.columns.empty()) return NonparametricUsage("Give either --columns or --measure with --groups and --codes");
        rq.byReference = true;
        rq.measure = FindColumn(s, o.measure);
        rq.groups = FindColumn(s, o.groups);
        if (rq.measure == 0) return NonparametricUsage("No such column: " + o.measure);
        if (rq.groups == 0) return NonparametricUsage("No such column: " + o.groups);
        const auto codes = SplitList(o.codes);
        if (codes.size() != 2) return NonparametricUsage("--codes takes two group codes K1,K2");
        try {
            rq.code1 = std::stoi(codes[0]);
            rq.code2 = std::stoi(codes[1]);
        } catch (...) {
            return NonparametricUsage("--codes takes two whole numbers");
        }
    } else {
        const auto cols = SplitList(o.columns);
        const std::size_t need = t <= 1 ? 1 : 2;
        if (cols.size() != need) return NonparametricUsage(need == 1 ? "--columns takes one column" : "--columns takes two columns A,B");
        rq.column1 = FindColumn(s, cols[0]);
        if (rq.column1 == 0) return NonparametricUsage("No such column: " + cols[0]);
        if (need == 2) {
            rq.column2 = FindColumn(s, cols[1]);
            if (rq.column2 == 0) return NonparametricUsage("No such column: " + cols[1]);
        }
    }
    ReportDocument pane;
    NPResult res;
    if (!RunNPTest(s, rq, pane, res)) return 1;
    ResultOutput out("nonparametric", o.output);
    out.SetSource(s, s.DataFilename);
    if (o.output.format != OutputFormat::Text) out.Table("test", res.table);
    out.Report(pane);
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    return out.Finish();
}

const CliCommandRegistration kNonparametric{
    "nonparametric", "sign, Wilcoxon, Mann-Whitney, median and Spearman rank tests",
    [](CLI::App& app) {
        auto o = std::make_shared<NonparametricOptions>();
        app.description("The Nonparametric Tests window without a desktop.");
        AddDataFileArgument(app, o->source);
        app.add_option("--test", o->testText,
                       "sign-location, wilcoxon-location, mann-whitney, median, sign, signed-rank or spearman")
            ->type_name("TEST")
            ->required();
        app.add_option("--columns", o->columns, "Group 1 (and Group 2) by name or number: A or A,B")->type_name("COLS");
        app.add_option("--measure", o->measure, "the measure column of reference mode")->type_name("COL");
        app.add_option("--groups", o->groups, "the group column of reference mode")->type_name("COL");
        app.add_option("--codes", o->codes, "the two group codes of reference mode: K1,K2")->type_name("K1,K2");
        app.add_option("--location", o->location, "the location of the one-sample tests (default 0)")->type_name("X");
        app.add_flag("--include-equal", o->includeEqual, "sign test for location, one-sided: count values equal to it");
        app.add_option("--hypothesis", o->hypothesis, "0 two-sided (default), 1 M1 >= M2 (lower tail), 2 M1 <= M2 (upper tail)")
            ->type_name("H");
        app.add_option("--conf", o->confText, "confidence level in percent: 90, 95 or 99 (default 95)")->type_name("PCT");
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")->type_name("PATH");
        AddFormatOption(app, o->output);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunNonparametric(*o); };
    }};

}  // namespace
}  // namespace amx::cli
