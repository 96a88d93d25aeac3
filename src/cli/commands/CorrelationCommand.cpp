// ambrolux-cli correlation: the Correlation Tests window without a desktop.
// Coefficients are typed, or taken from columns of FILE as "F&ile Data"
// takes them: --columns V1,V2 (one sample), V1,V2,V3 (dependent), or
// --reference R --columns V1,V2 --codes K1,K2 (independent groups of R).
#include <memory>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "CliMessages.h"
#include "TestCommandOptions.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "hypothesis/CorrelationTests.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

// Reports a problem with the correlation command line through UsageError; the footer below gives 2
// as the status for bad usage.
int CorrelationUsage(const std::string& problem) { return UsageError("correlation", problem); }

// The parsed command line. The coefficient and size options write straight into request. testText
// is turned into request.test only in RunCorrelation, and the column, reference and code texts are
// looked up only when FILE is given.
struct CorrelationOptions {
    CorrelationTestRequest request;
    std::string testText = "one-sample";
    DataSource source;
    std::string columnsText, referenceText, codesText;
    TestCommandOptions common;
};

// A group code: a number, or a level of a text column by its text.
bool GroupCode(Session& s, int column, const std::string& text, double& code) {
    // The text is first read as a number with its commas removed. errorPos 0 means the whole text
    // converted, so "1,000" gives the code 1000 and the worksheet is never looked at.
    int errorPos = 0;
    const long double v = ConvertExtended(RemoveCommas(text), errorPos);
    if (errorPos == 0) {
        code = static_cast<double>(v);
        return true;
    }
    // Only a text that is not a number gets here. The data list is brought up to date before its
    // values are read for the matching cell.
    EnsureDataCurrent(s);
    // Rows run from 1 to RowCount. The first row whose trimmed cell text equals the code exactly,
    // letter case included, supplies the numeric value stored for that cell.
    for (int row = 1; row <= s.worksheet.RowCount(); ++row)
        if (TrimSpaces(s.worksheet.Cell(column, row)) == text) {
            code = s.DataList.Value(column, row);
            // A matching cell whose value is missing refuses the code at once. Later rows with the
            // same text are not searched.
            return code != MissingValue;
        }
    // No row matched, so the caller reports "No such group".
    return false;
}

// Takes the options by value, so the request inside them can be filled in place and then passed
// on.
int RunCorrelation(CorrelationOptions o) {
    CorrelationTestRequest& rq = o.request;
    // Test names are compared in lower case, so "Dependent" and "two-dep" both choose the
    // dependent test.
    const std::string test = Lower(o.testText);
    if (test == "one-sample" || test == "one") rq.test = CorrTestKind::OneSample;
    else if (test == "independent" || test == "two-ind") rq.test = CorrTestKind::TwoIndependent;
    else if (test == "dependent" || test == "two-dep") rq.test = CorrTestKind::TwoDependent;
    else return CorrelationUsage("--test is one-sample, independent or dependent");
    // A negative index means the hypothesis text was not one of the three accepted words.
    rq.hypothesis = HypothesisIndex(o.common.hypothesisText);
    if (rq.hypothesis < 0) return CorrelationUsage("--hypothesis is two-sided, lower or upper");
    rq.confText = o.common.confText;

    Session session;
    StderrMessages messages;
    session.messages = &messages;
    // With FILE, the column names are resolved against the loaded worksheet. FindColumn returns 0
    // for a name or number it cannot find.
    if (o.source.Given()) {
        if (!LoadDataFile(session, o.source)) return 1;
        const std::vector<std::string> names = SplitList(o.columnsText);
        std::vector<int> cols;
        for (const std::string& name : names) {
            const int c = FindColumn(session, name);
            if (c == 0) return CorrelationUsage("No such column: " + name);
            cols.push_back(c);
        }
        CorrColumnSelection sel;
        // The column count must fit the test: two columns for the one-sample and independent
        // tests, three for the dependent test. For the dependent test V1,V2,V3 give r12, r23 and
        // r13, as the help text shows.
        switch (rq.test) {
            case CorrTestKind::OneSample:
                if (cols.size() != 2) return CorrelationUsage("--columns names two columns for the one-sample test");
                sel.var1 = cols[0];
                sel.var2 = cols[1];
                break;
            case CorrTestKind::TwoDependent:
                if (cols.size() != 3) return CorrelationUsage("--columns names three columns for the dependent test");
                sel.var1 = cols[0];
                sel.var2 = cols[1];
                sel.var3 = cols[2];
                break;
            case CorrTestKind::TwoIndependent: {
                if (cols.size() != 2) return CorrelationUsage("--columns names two columns for the independent test");
                // --reference and --codes are read only here, so the other two tests ignore them
                // when a file is given.
                sel.reference = FindColumn(session, o.referenceText);
                if (sel.reference == 0) return CorrelationUsage("--reference names the group column");
                const std::vector<std::string> codes = SplitList(o.codesText);
                if (codes.size() != 2) return CorrelationUsage("--codes gives the two group codes");
                // K1 and K2 become group1 and group2 in the order given. Each can be a number or a
                // level text of the reference column.
                if (!GroupCode(session, sel.reference, codes[0], sel.group1))
                    return CorrelationUsage("No such group: " + codes[0]);
                if (!GroupCode(session, sel.reference, codes[1], sel.group2))
                    return CorrelationUsage("No such group: " + codes[1]);
                sel.refVar1 = cols[0];
                sel.refVar2 = cols[1];
                break;
            }
        }
        // The columns are resolved before this check, so a file without data but with a wrong
        // column name reports the column first.
        if (!HaveData(session)) return CorrelationUsage("The data file holds no data");
        // CorrelationFileData fills the request from the chosen columns. When it refuses, its
        // message is already on stderr, so only the status is returned.
        if (!CorrelationFileData(session, sel, rq)) return 1;  // a refused column, already on stderr
    } else if (!o.columnsText.empty() || !o.referenceText.empty()) {
        return CorrelationUsage("--columns and --reference read columns of FILE");
    }

    ReportDocument pane;
    // The test writes its report into pane. A failed result exits with 1, and its message goes to
    // stderr through the session.
    const CorrelationTestResult result = RunCorrelationTest(session, rq, pane);
    if (result.Failed()) return 1;
    ResultTable table;
    table.caption = "Correlation Test";
    table.header = {"Statistic", "Value"};
    // The table repeats the request's coefficient and size texts, followed by the computed
    // statistic and p-value.
    table.rows = {{"r12", rq.r12Text}, {"n1", rq.n1Text}};
    // One field, r34Text, holds the second coefficient of both two-sample tests. Its row is
    // labelled r23 for the dependent test and r34 for the independent test.
    if (rq.test != CorrTestKind::OneSample) table.rows.push_back({rq.test == CorrTestKind::TwoDependent ? "r23" : "r34", rq.r34Text});
    if (rq.test == CorrTestKind::TwoDependent) table.rows.push_back({"r13", rq.r13Text});
    if (rq.test == CorrTestKind::TwoIndependent) table.rows.push_back({"n2", rq.n2Text});
    // The statistic is labelled t when the result has positive degrees of freedom and z otherwise.
    // Both it and the p-value are shown with 3 decimals.
    table.AddRow({result.df > 0 ? "t" : "z", NumberCell(session, 3, result.statistic)});
    table.AddRow({"p-value", NumberCell(session, 3, result.p)});
    // PrintTestReport writes the table and the pane, and its return value is the command's exit
    // status.
    return PrintTestReport("correlation", o.common, table, pane);
}

const CliCommandRegistration kCorrelation{
    "correlation", "tests of correlation coefficients (one sample, independent, Hotelling's dependent)",
    [](CLI::App& app) {
        // The options live in a shared pointer. CLI11 binds into its members, and the returned
        // runner keeps them alive until the command runs.
        auto o = std::make_shared<CorrelationOptions>();
        app.description(
            "The Correlation Tests window without a desktop. Type the coefficients (--r12 --r34 --r13 --rho\n"
            "--n1 --n2), or take them from FILE: --columns V1,V2 (one-sample), V1,V2,V3 (dependent: r12 =\n"
            "r(V1,V2), r23 = r(V2,V3), r13 = r(V1,V3)), or --reference R --columns V1,V2 --codes K1,K2\n"
            "(independent: r(V1,V2) within each of the two groups of R).");
        // FILE is optional because the coefficients can be typed instead.
        AddDataFileArgument(app, o->source, "FILE", nullptr, DataSourceNeed::Optional);
        const char* fields = "Options (the window's fields)";
        CorrelationTestRequest& rq = o->request;
        app.add_option("--test", o->testText, "one-sample (default), independent or dependent")
            ->type_name("T")
            ->group(fields);
        // --r is an alias of --r12, and the value is kept as text for the test to read.
        app.add_option("--r12,--r", rq.r12Text, "the coefficient r (r12) (default 0)")->type_name("R")->group(fields);
        // A single option feeds r34Text; its two names only match the label each test uses.
        app.add_option("--r34,--r23", rq.r34Text, "the second coefficient: r34, or r23 for the dependent test")
            ->type_name("R")
            ->group(fields);
        app.add_option("--r13", rq.r13Text, "the third coefficient of the dependent test")->type_name("R")->group(fields);
        app.add_option("--rho", rq.rhoText, "the hypothesised rho of the one-sample test (default 0)")
            ->type_name("RHO")
            ->group(fields);
        app.add_option("--n1,--n", rq.n1Text, "sample size (default 0)")->type_name("N")->group(fields);
        app.add_option("--n2", rq.n2Text, "second sample size of the independent test")->type_name("N")->group(fields);
        const char* data = "File data";
        app.add_option("--columns", o->columnsText, "the variables V1,V2[,V3] (names or numbers)")
            ->type_name("LIST")
            ->group(data);
        app.add_option("--reference", o->referenceText, "the group column of the independent test")
            ->type_name("COL")
            ->group(data);
        app.add_option("--codes", o->codesText, "the two group codes K1,K2 (numbers or level texts)")
            ->type_name("LIST")
            ->group(data);
        // The hypothesis words map to the three directions described in this help text.
        AddTestCommandOptions(app, o->common, "rho = (two-sided), rho ≥ (lower), rho ≤ (upper)");
        app.footer("Exit status: 0 on success; 1 when an entry was refused (the message goes to stderr); 2 on bad usage.");
        return [o] { return RunCorrelation(*o); };
    }};

}  // namespace
}  // namespace amx::cli
