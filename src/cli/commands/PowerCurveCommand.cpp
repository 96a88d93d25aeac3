// ambrolux-cli powercurve: the Power Curves window's table without a desktop.
#include <cstdio>
#include <memory>
#include <string>

#include "../CliCommand.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "common/NumberText.h"
#include "design/PowerCurve.h"
#include "report/ReportWriters.h"
#include "session/Session.h"

namespace amx::cli {
namespace {

struct PowerCurveOptions {
    PowerCurveRequest request;
    std::string rtfPath;
    OutputOptions output;
};

int RunPowerCurve(const PowerCurveOptions& o) {
    Session session;
    StderrMessages messages;
    session.messages = &messages;
    ReportDocument pane;
    const PowerCurveResult result = CalculatePowerCurve(session, o.request, pane);
    if (result.Failed()) return 1;
    ResultOutput out("powercurve", o.output);
    if (o.output.format != OutputFormat::Text) {
        ResultTable t;
        t.caption = "Power Curve";
        t.header = {"Mean", "Power"};
        for (const PowerCurveRow& row : result.rows)
            t.AddRow({{FormatFixedOrGeneral(-1, row.mean), row.mean}, {FormatFixedOrGeneral(-1, row.power), row.power}});
        out.Table("powercurve", t);
    }
    return FinishWithReport(out, pane, o.rtfPath);
}

const CliCommandRegistration kPowerCurve{"powercurve", "power curve of a one-sided test or control limit",
                                         [](CLI::App& app) {
    auto o = std::make_shared<PowerCurveOptions>();
    app.description(
        "Tabulates the probability that a normal statistic with the given standard error falls beyond the\n"
        "critical value as its mean moves from --mean towards and past it, with a character chart, as the\n"
        "Power Curves window does.");
    PowerCurveRequest& rq = o->request;
    const char* fields = "Fields (numbers may carry thousands commas)";
    app.add_option("--mean", rq.meanText, "starting mean (default 0)")->group(fields);
    app.add_option("--std-err", rq.stdErrText, "standard error, sigma/sqrt(n) (default 1)")->group(fields);
    app.add_option("--critical", rq.criticalText, "critical value, the rejection limit (default 3)")->group(fields);
    app.add_option("--interval", rq.intervalText, "step between rows; 0 for the default (default 0)")->group(fields);
    app.add_option("--decimals", rq.decimals, "decimals, 0-9 (default 4)")->check(CLI::Range(0, 9))->group(fields);
    app.add_option("--rtf", o->rtfPath, "also save the report as rich text")->type_name("PATH")->group("Output");
    AddFormatOption(app, o->output);
    app.footer("Exit status: 0 when the table was written; 1 when an input was refused; 2 on bad usage.");
    return [o] { return RunPowerCurve(*o); };
}};

}  // namespace
}  // namespace amx::cli
