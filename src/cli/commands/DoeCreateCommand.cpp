// ambrolux-cli doe-create: a two-level factorial design written as a new
// worksheet file (with the design remembered in it for the analysis) and its
// report printed, as the Create Factorial Design window does.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../GlobalOptions.h"
#include "../ReportFile.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "common/TextUtils.h"
#include "design/doe/DesignLayout.h"
#include "design/doe/DesignReport.h"
#include "design/doe/DesignSetup.h"
#include "design/doe/DesignWorksheet.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

constexpr const char* kCommand = "doe-create";

struct DoeCreateOptions {
    std::string factors, low, high, center, generators, blockGenerators, response = DefaultResponseColumn;
    std::optional<int> runs;
    bool full = false;
    int replicates = 1, centerPoints = 0, blocks = 1;
    bool noRandom = false;
    std::string out, rtfPath;
    OutputOptions output;
};

// The i-th item of a comma-separated level list, "" when the list is shorter.
std::string ItemOrEmpty(const std::vector<std::string>& items, std::size_t i) {
    return i < items.size() ? items[i] : std::string();
}

// The factors from --factors, --low, --high and --center-values; "" or what is wrong.
std::string ReadFactors(const DoeCreateOptions& o, FactorialDesign& d) {
    const auto names = SplitList(o.factors);
    // Levels keep their places: "10,,5" leaves the second factor's level at its default.
    const auto lows = SplitAt(",", o.low), highs = SplitAt(",", o.high), centers = SplitAt(",", o.center);
    if (names.size() < DoeMinFactors || names.size() > DoeMaxFactors)
        return "A factorial design has 2 to 15 factors; " + std::to_string(names.size()) + " were given.";
    for (const auto* list : {&lows, &highs, &centers})
        if (list->size() > names.size()) return "More levels than factors were given.";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string error;
        auto f = FactorFromTexts(names[i], ItemOrEmpty(lows, i), ItemOrEmpty(highs, i), ItemOrEmpty(centers, i),
                                 error);
        if (!f) return error;
        d.factors.push_back(*f);
    }
    return "";
}

// The fraction: typed generators, else the table's for --runs, else the full
// factorial; "" or what is wrong.
std::string ChooseFraction(const DoeCreateOptions& o, FactorialDesign& d) {
    const int k = d.FactorCount();
    if (!o.generators.empty()) {
        d.generators = SplitGeneratorList(o.generators);
        const int p = static_cast<int>(d.generators.size());
        if (o.runs && p < k && *o.runs != 1 << (k - p))
            return std::to_string(p) + (p == 1 ? " generator gives " : " generators give ") +
                   std::to_string(1 << (k - p)) + " runs, not " +
                   std::to_string(*o.runs) + ".";
        return "";
    }
    if (!o.runs || o.full) return "";
    std::string error;
    auto gens = GeneratorsForRuns(k, *o.runs, error);
    if (!gens) return error;
    d.generators = *gens;
    return "";
}

unsigned long long ClockSeed() {
    return static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000ULL;
}

int RunDoeCreate(const DoeCreateOptions& o) {
    FactorialDesign d;
    if (auto problem = ReadFactors(o, d); !problem.empty()) return UsageError(kCommand, problem);
    if (auto problem = ChooseFraction(o, d); !problem.empty()) return UsageError(kCommand, problem);
    d.replicates = o.replicates;
    d.centerPoints = o.centerPoints;
    d.blocks = o.blocks;
    d.blockGenerators = SplitGeneratorList(o.blockGenerators);
    d.randomized = !o.noRandom;
    d.seed = d.randomized ? Globals().seed.value_or(ClockSeed()) : 0;
    d.responseColumns = {o.response};
    std::string error;
    const auto layout = LayOutDesign(d, error);
    if (!layout) return UsageError(kCommand, error);

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    WriteDesignWorksheet(d, *layout, s.worksheet);
    UpdateData(s);
    if (!SaveFile(s, o.out, true, false, true)) return 1;

    ReportDocument pane;
    WriteDesignReport(d, *layout, pane);
    ResultOutput out(kCommand, o.output);
    if (o.output.format != OutputFormat::Text)
        for (const ResultTable& t : DesignReportTables(d, *layout)) out.Table(t.caption, t);
    return FinishWithReport(out, pane, o.rtfPath);
}

const CliCommandRegistration kDoeCreate{kCommand, "create a two-level factorial design as a new worksheet file",
                                        [](CLI::App& app) {
    auto o = std::make_shared<DoeCreateOptions>();
    app.description(
        "Lays out a two-level full or fractional factorial design of 2 to 15 factors, writes it to OUT as a\n"
        "worksheet (StdOrder, RunOrder, CenterPt, Blocks, the factors in their levels, an empty response\n"
        "column) that remembers the design for doe-analyse, and prints the design report: summary,\n"
        "generators, defining relation and alias structure up to 3-factor interactions.\n"
        "A fraction comes from --generators, else from the standard minimum-aberration table for --runs,\n"
        "else the design is the full factorial.");
    app.add_option("--factors", o->factors, "factor names, comma-separated (2 to 15), e.g. Temp,Time,Catalyst")
        ->required()
        ->group("Design");
    app.add_option("--low", o->low, "low levels, comma-separated, numbers or texts (default -1 each)")->group("Design");
    app.add_option("--high", o->high, "high levels, comma-separated (default 1 each)")->group("Design");
    app.add_option("--center-values", o->center,
                   "center values of the numeric factors, comma-separated (default the midpoints)")
        ->group("Design");
    auto* runs = app.add_option("--runs", o->runs, "corner runs per replicate: a fraction from the standard table")
                     ->check(CLI::Range(4, 32768))
                     ->group("Design");
    app.add_flag("--full", o->full, "the full factorial (the default without --runs or --generators)")
        ->excludes(runs)
        ->group("Design");
    app.add_option("--generators", o->generators, "generators of the fraction, e.g. \"D=ABC,E=-ABD\"")
        ->group("Design");
    app.add_option("--replicates", o->replicates, "replicates of the corner runs, 1-10 (default 1)")
        ->check(CLI::Range(1, 10))
        ->group("Design");
    app.add_option("--center,--center-points", o->centerPoints,
                   "center points per block, 0-20 (with one block, the total; default 0)")
        ->check(CLI::Range(0, 20))
        ->group("Design");
    app.add_option("--blocks", o->blocks, "blocks: 1, 2, 4 or 8 (default 1)")
        ->check(CLI::IsMember({1, 2, 4, 8}))
        ->group("Design");
    app.add_option("--block-generators", o->blockGenerators,
                   "effects to confound with blocks, log2(B) of them, e.g. \"ABC,CDE\" (default: the highest-order\n"
                   "interactions the design allows)")
        ->group("Design");
    app.add_flag("--no-random", o->noRandom,
                 "runs in standard order; otherwise randomized within blocks with the seed of --seed (without it,\n"
                 "one from the clock; the report shows it)")
        ->group("Design");
    app.add_option("--response", o->response, "name of the empty response column (default Response)")
        ->group("Design");
    app.add_option("OUT", o->out, "the worksheet file to write (.amx)")->required();
    app.add_option("--rtf", o->rtfPath, "also save the report as rich text")->type_name("PATH")->group("Output");
    AddFormatOption(app, o->output);
    app.footer("Exit status: 0 when the design was written; 1 when the file could not be written; 2 on bad usage\n"
               "(a bad generator, a run count the table does not have, center points with text factors).");
    return [o] { return RunDoeCreate(*o); };
}};

}  // namespace
}  // namespace amx::cli
