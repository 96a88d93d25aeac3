// ambrolux-cli critdiff and omega2: the Critical Mean Difference and
// Omega-Squared calculators without a desktop. The options are the windows'
// fields, passed on as typed.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "hypothesis/CriticalDifference.h"
#include "common/NumberText.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"

namespace amx::cli {
namespace {

// Any '-' anywhere in the text counts, so an exponent such as "1e-3" is also treated as negative.
bool Negative(const std::string& text) { return text.find('-') != std::string::npos; }

// Both calculators: the fields take no minus sign (bad usage, before any
// calculation); `calculate` writes the report and fills the one-row result
// table, or returns false when an input was refused.
template <class Calculate>
int RunCalculator(const std::string& command, std::initializer_list<const std::string*> fields,
                  const OutputOptions& output, const std::string& rtfPath, Calculate calculate) {
    // Every field is checked before a session exists. A minus sign is therefore bad usage with no
    // report and no partial output.
    for (const std::string* t : fields)
        if (Negative(*t)) return UsageError(command, "The fields take no negative numbers: " + *t);
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    ReportDocument pane;
    ResultTable table;
    // calculate returns false when an input was refused. Its message has already gone through
    // s.messages to stderr, so only the status 1 is returned.
    if (!calculate(s, pane, table)) return 1;
    ResultOutput out(command, output);
    // In text format only the report is printed. Every other format also gets the one-row result
    // table.
    if (output.format != OutputFormat::Text) out.Table("result", table);
    // CSV output carries the table only; the report pane is left out of it.
    if (!out.Csv()) out.Report(pane);
    // The report file is saved before Finish. A failed save ends with 1 before the collected
    // output is finished.
    if (!SaveRtfReport(pane, rtfPath, "File Error!")) return 1;
    return out.Finish();
}

// Shared by both calculators: the --rtf path, the format option and the common exit-status footer.
void AddOutputOptions(CLI::App& app, std::string& rtfPath, OutputOptions& output) {
    app.add_option("--rtf", rtfPath, "also save the report (rich text for .rtf, else text)")
        ->type_name("PATH")
        ->group("Output");
    AddFormatOption(app, output);
    app.footer("Exit status: 0 on success, 1 when an input was refused (the message goes to stderr), 2 on\n"
               "bad usage.");
}

// methodText starts as "tukey", so leaving out --method selects Tukey.
struct CritDiffOptions {
    CmdRequest request;
    std::string methodText = "tukey", rtfPath;
    OutputOptions output;
};

int RunCritDiff(CritDiffOptions o) {
    CmdRequest& rq = o.request;
    // Method names are compared in lower case. "t" and "t-test" both select the plain t method.
    const std::string method = Lower(o.methodText);
    if (method == "tukey")
        rq.method = CmdMethod::Tukey;
    else if (method == "bonferroni")
        rq.method = CmdMethod::Bonferroni;
    else if (method == "scheffe")
        rq.method = CmdMethod::Scheffe;
    else if (method == "t" || method == "t-test")
        rq.method = CmdMethod::TTest;
    else
        return UsageError("critdiff", "--method is tukey, bonferroni, scheffe or t");
    // All six text fields go through the minus-sign check. decimals is an int that CLI::Range has
    // already limited to 0-9.
    return RunCalculator(
        "critdiff", {&rq.alphaText, &rq.groupsText, &rq.mseText, &rq.dfText, &rq.n1Text, &rq.n2Text}, o.output,
        o.rtfPath, [&rq](Session& s, ReportDocument& pane, ResultTable& table) {
            // The calculation writes its report into pane. Its result carries the critical
            // difference, or a failure when a field was refused.
            const CmdResult r = CalculateCriticalDifference(s, rq, pane);
            if (r.Failed()) return false;
            table.caption = "Critical Mean Difference";
            table.header = {"Method", "CMD"};
            // The table row shows the method's caption and the difference rounded to the user's
            // --decimals.
            table.AddRow({CmdMethodItem(rq.method), NumberCell(s, rq.decimals, r.cmd)});
            return true;
        });
}

const CliCommandRegistration kCritDiff{
    "critdiff", "the smallest significant difference of two group means (Tukey, Bonferroni, Scheffe, t)",
    [](CLI::App& app) {
        auto o = std::make_shared<CritDiffOptions>();
        // The description gives Bonferroni's per-test level: for k = 3 and alpha 0.05 it is 1 -
        // 0.95^(1/3).
        app.description(
            "The Critical Mean Difference window without a desktop: the smallest difference between two\n"
            "group means that the chosen multiple-comparison method declares significant, from the MSE and\n"
            "its df of an ANOVA table. \"Bonferroni\" takes the number of tests k and the per-test level\n"
            "1 - (1 - alpha)^(1/k).");
        const char* fields = "Options (the window's fields, as typed)";
        app.add_option("--method", o->methodText, "tukey (default), bonferroni, scheffe or t")->type_name("M")->group(fields);
        app.add_option("--alpha", o->request.alphaText, "significance level, between 0 and 1 (default 0.05)")
            ->type_name("A")
            ->group(fields);
        app.add_option("--groups", o->request.groupsText, "number of groups (tests for bonferroni; not used by t)")
            ->type_name("K")
            ->group(fields);
        app.add_option("--mse", o->request.mseText, "mean square error")->type_name("MSE")->group(fields);
        app.add_option("--df", o->request.dfText, "df of the MSE")->type_name("DF")->group(fields);
        app.add_option("--n1", o->request.n1Text, "size of the first group")->type_name("N")->group(fields);
        app.add_option("--n2", o->request.n2Text, "size of the second group")->type_name("N")->group(fields);
        // CLI::Range rejects values outside 0-9 while parsing, before RunCritDiff is ever called.
        app.add_option("--decimals", o->request.decimals, "decimals of the difference, 0-9 (default 2)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(fields);
        AddOutputOptions(app, o->rtfPath, o->output);
        return [o] { return RunCritDiff(*o); };
    }};

struct Omega2Options {
    Omega2Request request;
    std::string rtfPath;
    OutputOptions output;
};

int RunOmega2(Omega2Options o) {
    // Only the four Omega2 text fields are checked for minus signs.
    const Omega2Request& rq = o.request;
    return RunCalculator("omega2", {&rq.ssEffectText, &rq.ssTotalText, &rq.dfText, &rq.mseText}, o.output,
                         o.rtfPath, [&rq](Session& s, ReportDocument& pane, ResultTable& table) {
                             // CalculateOmega2 follows the formula in the help text, with negative
                             // results shown as 0. For example, SS(Effect) 50, df 2, MSE 5 and
                             // SS(Total) 195 give (50 - 10)·100/200 = 20.
                             const Omega2Result r = CalculateOmega2(s, rq, pane);
                             if (r.Failed()) return false;
                             table.caption = "Omega-Squared";
                             table.header = {"Statistic", "Value"};
                             // Omega-squared is already a percent and is shown with one decimal.
                             table.AddRow({"omega2 %", NumberCell(s, 1, r.omega2)});
                             return true;
                         });
}

const CliCommandRegistration kOmega2{
    "omega2", "omega-squared: the share of the total variation an effect explains",
    [](CLI::App& app) {
        auto o = std::make_shared<Omega2Options>();
        app.description(
            "The Omega-Squared window without a desktop: omega-squared in per cent,\n"
            "(SS(Effect) - df(Effect)·MSE)·100/(SS(Total) + MSE), 0 when negative.");
        const char* fields = "Options (the window's fields, as typed)";
        app.add_option("--ss-effect", o->request.ssEffectText, "sum of squares of the effect")->type_name("SS")->group(fields);
        app.add_option("--ss-total", o->request.ssTotalText, "total sum of squares")->type_name("SS")->group(fields);
        app.add_option("--df-effect", o->request.dfText, "degrees of freedom of the effect")->type_name("DF")->group(fields);
        app.add_option("--mse", o->request.mseText, "mean-square residual")->type_name("MSE")->group(fields);
        AddOutputOptions(app, o->rtfPath, o->output);
        return [o] { return RunOmega2(*o); };
    }};

}  // namespace
}  // namespace amx::cli
