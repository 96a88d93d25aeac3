// ambrolux-cli freqtable: the Explore "Frequency Plots" window without a
// desktop: every selection's frequencies, relative or cumulative relative
// frequencies over common intervals, one column per selection.
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ExploreSelectionOptions.h"
#include "explore/Explore.h"
#include "explore/Histogram.h"
#include "session/Session.h"

namespace amx::cli {
namespace {

int FreqTableUsage(const std::string& problem) { return UsageError("freqtable", problem); }

struct FreqTableCliOptions {
    DataSource source;
    ExploreSelectionOptions selection;
    std::string type = "freq", interval, firstMid;
    int decimals = 4;
    OutputOptions output;
};

int RunFreqTable(const FreqTableCliOptions& o) {
    if (const std::string problem = ExploreSelectionProblem(o.selection); !problem.empty()) return FreqTableUsage(problem);
    FrequencyTableOptions t;
    const std::string type = Lower(o.type);
    if (type == "freq")
        t.type = FrequencyType::Frequencies;
    else if (type == "rel")
        t.type = FrequencyType::Relative;
    else if (type == "cum")
        t.type = FrequencyType::Cumulative;
    else
        return FreqTableUsage("--type is freq, rel or cum");
    t.decimals = o.decimals;
    t.useWidth = !o.interval.empty();
    if (t.useWidth) t.widthText = o.interval;
    t.useFirst = !o.firstMid.empty();
    if (t.useFirst) t.firstText = o.firstMid;

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    TRunInfo ri;
    if (const int code = SelectExploreRun(s, o.selection, "freqtable", "tabulate", messages, ri); code != 0)
        return code;
    const FrequencyTable table = BuildFrequencyTable(s, ri, t);
    if (table.rows.empty()) {
        std::fputs("No data to tabulate.\n", stderr);
        return 1;
    }
    if (!table.message.empty()) std::fprintf(stderr, "%s\n", table.message.c_str());
    ResultOutput out("freqtable", o.output);
    out.SetSource(s, s.DataFilename);
    out.Table("frequencies", table);
    return out.Finish();
}

const CliCommandRegistration kFreqTable{
    "freqtable", "Explore's frequency table: every selection over common intervals", [](CLI::App& app) {
        auto o = std::make_shared<FreqTableCliOptions>();
        app.description("The Explore \"Frequency Plots\" window without a desktop: one row per interval midpoint,\n"
                        "one column per selection; intervals without values stay empty.");
        AddDataFileArgument(app, o->source);
        AddExploreSelectionOptions(app, o->selection, "What to tabulate (a one-column file needs neither)");
        const char* settings = "Settings";
        app.add_option("--type", o->type, "freq (counts), rel (relative) or cum (cumulative relative); default freq")
            ->type_name("TYPE")
            ->group(settings);
        app.add_option("--decimals", o->decimals, "decimals of the relative types, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(settings);
        app.add_option("--interval", o->interval, "the interval size (0: automatic)")->type_name("W")->group(settings);
        app.add_option("--first-mid", o->firstMid, "the first midpoint")->type_name("F")->group(settings);
        AddFormatOption(app, o->output, true);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunFreqTable(*o); };
    }};

}  // namespace
}  // namespace amx::cli
