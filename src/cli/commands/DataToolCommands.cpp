// ambrolux-cli compute, find, replace, weight, runnumbers and recode: the
// data editor's tools on a file. Each reads IN, applies the tool with the
// file modifications of the run, prints the tool's note on stdout and writes
// the changed worksheet to OUT (or -o/--output) as `convert` writes files.
// Without OUT nothing is written: the note tells what would change.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../GlobalOptions.h"
#include "CliMessages.h"
#include "common/NumberText.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"
#include "worksheet/tools/CaseTools.h"
#include "worksheet/tools/ComputeVariables.h"
#include "worksheet/tools/FindReplace.h"

namespace amx::cli {
namespace {

struct Output {
    DataSource in;
    std::string out, output;
    // -o/--output wins over OUT when both are given. An empty result means nothing is written.
    const std::string& Path() const { return output.empty() ? out : output; }
};

void AddInOut(CLI::App& app, Output& o, bool writes) {
    // Tools that do not write get only the IN argument; no OUT or --output options are declared
    // for them.
    AddDataFileArgument(app, o.in, "IN", writes ? &o.out : nullptr);
    if (!writes) return;
    app.add_option("OUT", o.out, "the file to write (tab-separated text, or a workbook for an .xlsx name)");
    app.add_option("-o,--output", o.output, "the file to write, as OUT");
}

// Columns by name or number, in the order given.
bool Columns(const Session& s, const std::string& command, const std::string& list, std::vector<int>& out, int& status) {
    // The first unknown name stops the loop, and status holds UsageError's result. An empty list
    // gives an empty out and true, so callers check for no columns themselves.
    out.clear();
    for (const std::string& item : SplitList(list)) {
        const int c = FindColumn(s, item);
        if (c == 0) {
            status = UsageError(command, "No column '" + item + "' in the data file.");
            return false;
        }
        out.push_back(c);
    }
    return true;
}

// Applies the change and writes OUT; without OUT only the note is printed.
int Finish(Session& s, const ToolChange& c, const Output& o) {
    // A refused change exits with 1 before the note is printed; its message has already been
    // shown.
    if (c.outcome.refused) return 1;
    // The note is printed in every case that is not refused, including dry runs, so it tells what
    // would change.
    std::fputs(c.report.c_str(), stdout);
    // A tool that changed nothing ends with 0 and writes no file, even when OUT is given.
    if (!c.outcome.changed) return 0;
    if (o.Path().empty()) {
        std::fputs("Nothing written: give OUT or --output to save the result.\n", stdout);
        return 0;
    }
    // The change is applied to the session only on the way to saving it to the output path.
    ApplyToolChange(s, c);
    return SaveFile(s, o.Path(), true, false, true) ? 0 : 1;
}

bool Load(Session& s, StderrMessages& m, const Output& o) {
    // Messages are attached before loading, so load errors already go to stderr.
    s.messages = &m;
    return LoadDataFile(s, o.in, true);
}

// ---- compute ---------------------------------------------------------------
struct ComputeOptions : Output {
    std::string measure, by, option, across, stat, name;
    // The optionals separate "not given" from a given value. AskSubgroups and AskMinimumRange stop
    // the run when their value is missing.
    std::optional<int> subgroups;
    std::optional<double> minRange;
};

// Answers the compute tool's questions from the command line instead of dialogs. Returning false
// stops the run as Cancel would, per the command's help text.
class OptionAnswers : public ComputeQuestions {
public:
    explicit OptionAnswers(const ComputeOptions& o) : o_(o) {}
    bool AskSubgroups(double average, int smallest, int largest, int maximum, int proposed, int& g) override {
        // Without --subgroups, the figures the question would show and the allowed range go to
        // stderr, and the run stops.
        if (!o_.subgroups) {
            std::fprintf(stderr,
                         "Generate BKB: Avg Sample Size per Run = %s, Min Sample Size per Run = %d, Max Sample Size per "
                         "Run = %d; give --subgroups 1..%d (proposed %d).\n",
                         FormatFixed(1, average, false).c_str(), smallest, largest, maximum, proposed);
            return false;
        }
        // G must be within 1..maximum, the range the question itself offers.
        if (*o_.subgroups < 1 || *o_.subgroups > maximum) {
            std::fprintf(stderr, "--subgroups must be 1..%d.\n", maximum);
            return false;
        }
        g = *o_.subgroups;
        return true;
    }
    bool AskMinimumRange(const std::string& run, double& range) override {
        // The test !(x > 0) refuses a missing, zero, negative or NaN minimum range.
        if (!o_.minRange || !(*o_.minRange > 0)) {
            std::fprintf(stderr, "Zero Variance in Run %s: give --min-range R (above 0).\n", run.c_str());
            return false;
        }
        range = *o_.minRange;
        return true;
    }

private:
    // Holds a reference to the caller's options, which outlive this object inside RunCompute.
    const ComputeOptions& o_;
};

int RunCompute(const ComputeOptions& o) {
    Session s;
    StderrMessages m;
    if (!Load(s, m, o)) return 1;
    ComputeRequest r;
    r.newName = o.name;
    // Random parts use the clock only when no global --seed was given, so runs with --seed repeat.
    r.seedFromClock = !Globals().seed.has_value();
    int status = 0;
    // --across is a separate mode; any of the per-group options alongside it is bad usage.
    if (!o.across.empty()) {
        if (!o.measure.empty() || !o.by.empty() || !o.option.empty())
            return UsageError("compute", "--across does not go with --measure, --by or --option.");
        // The words match the across statistics by index, 0 to AcrossStatisticCount - 1.
        static const char* stats[] = {"mean", "median", "sd", "variance", "low", "high", "range", "sum", "count", "mode"};
        r.acrossRows = true;
        r.statistic = -1;
        const std::string stat = o.stat.empty() ? "mean" : Lower(o.stat);
        for (int i = 0; i < AcrossStatisticCount; ++i)
            if (stat == stats[i] || stat == Lower(AcrossStatisticCaption(i))) r.statistic = i;
        if (r.statistic < 0) return UsageError("compute", "--stat must be one of mean, median, sd, variance, low, high, range, sum, count, mode.");
        if (!Columns(s, "compute", o.across, r.across, status)) return status;
        // A statistic across rows needs at least two columns.
        if (r.across.size() < 2) return UsageError("compute", "--across needs at least two columns.");
    } else {
        if (o.measure.empty()) return UsageError("compute", "Give --measure COL (or --across COLS).");
        r.measure = FindColumn(s, o.measure);
        if (r.measure == 0) return UsageError("compute", "No column '" + o.measure + "' in the data file.");
        // An empty --by leaves r.by empty, so the whole measure column forms one group.
        if (!Columns(s, "compute", o.by, r.by, status)) return status;
        for (int b : r.by)
            if (b == r.measure) return UsageError("compute", "The measure cannot also be a --by column.");
        const std::string option = o.option.empty() ? "0" : o.option;
        // A caption is tried first, then a whole decimal number below ComputeOptionCount. "4"
        // gives option 4, while "4x" leaves end at 'x' and is refused.
        r.option = ComputeOptionOfCaption(option);
        if (r.option < 0) {
            char* end = nullptr;
            const long n = std::strtol(option.c_str(), &end, 10);
            if (*end == '\0' && n >= 0 && n < ComputeOptionCount) r.option = static_cast<int>(n);
        }
        if (r.option < 0) return UsageError("compute", "--option must be 0-18 or an option's caption.");
    }
    OptionAnswers answers(o);
    const ToolChange c = ComputeVariables(s, r, answers);
    // A refusal that reported nothing still gets a message on stderr. Finish then returns 1.
    if (c.outcome.refused && m.errors == 0) std::fputs("No column computed.\n", stderr);
    return Finish(s, c, o);
}

const CliCommandRegistration kCompute{"compute", "add a column computed from sample data", [](CLI::App& app) {
    auto o = std::make_shared<ComputeOptions>();
    std::string options;
    for (int i = 0; i < ComputeOptionCount; ++i)
        options += "  " + std::to_string(i) + (i < 10 ? "   " : "  ") + ComputeOptionCaption(i) + "\n";
    app.description(
        "Adds one column at the end of the worksheet. With --measure: computed from that column within the\n"
        "groups of the --by columns (none: one group) by --option, a number or a caption:\n" + options +
        "With --across: one statistic (--stat) of the listed columns, row by row.\n"
        "Option 4 needs --subgroups G; a group without variance in options 3 and 4 needs --min-range R;\n"
        "without them the run stops as a Cancel would. The random parts follow --seed.");
    AddInOut(app, *o, true);
    app.add_option("--measure", o->measure, "the dependent column, by name or number");
    app.add_option("--by", o->by, "grouping columns, comma-separated");
    app.add_option("--option", o->option, "0-18 or the option's caption")->default_str("0");
    app.add_option("--across", o->across, "columns for a statistic across rows, comma-separated");
    app.add_option("--stat", o->stat, "mean|median|sd|variance|low|high|range|sum|count|mode")->default_str("mean");
    app.add_option("--name", o->name, "the new column's name (default: from the column and option)");
    app.add_option("--subgroups", o->subgroups, "random subgroups per group for option 4");
    app.add_option("--min-range", o->minRange, "minimum range for a group without variance (options 3, 4)");
    app.footer("Exit status: 0 on success, 1 when the program reported an error or the run stopped, 2 on bad usage.");
    return [o] { return RunCompute(*o); };
}};

// ---- find and replace ---------------------------------------------------------
struct FindOptions : Output {
    // By default condition 1 is "=" and condition 2 is off, and the search starts at column 1, row
    // 1.
    std::string rel1 = "=", rel2 = "none", value1, value2, selection, start = "1:1", with;
    bool all = false;
};

// Returns the relation's index, 0 for none through 5 for <=, or -1. Empty alias entries are
// skipped, so an empty relation text is refused.
int Relation(const std::string& text) {
    static const char* names[][3] = {{"none", "", ""}, {"=", "eq", "=="}, {">", "gt", ""},
                                     {">=", "ge", ""}, {"<", "lt", ""},  {"<=", "le", ""}};
    const std::string t = Lower(text);
    for (int i = 0; i < 6; ++i)
        for (const char* n : names[i])
            if (*n && t == n) return i;
    return -1;
}

// Reads exactly parts colon-separated whole numbers of 1 or more. With parts 2, "3:12" gives {3,
// 12}, while "3" and "3:12:1" fail.
bool Cell(const std::string& text, int parts, std::vector<int>& out) {
    out.clear();
    std::size_t pos = 0;
    for (int i = 0; i < parts; ++i) {
        const std::size_t colon = text.find(':', pos);
        const std::string piece = text.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        char* end = nullptr;
        const long n = std::strtol(piece.c_str(), &end, 10);
        // The upper bound keeps the number within int before the cast.
        if (piece.empty() || *end != '\0' || n < 1 || n > 2147483647L) return false;
        out.push_back(static_cast<int>(n));
        // Too few parts: a colon is missing before the last part.
        if (i + 1 < parts && colon == std::string::npos) return false;
        // Too many parts: a colon follows the last part.
        if (i + 1 == parts && colon != std::string::npos) return false;
        pos = colon + 1;
    }
    return true;
}

int RunFind(const FindOptions& o, bool replace) {
    const std::string command = replace ? "replace" : "find";
    Session s;
    StderrMessages m;
    if (!Load(s, m, o)) return 1;
    FindRequest r;
    r.relation1 = Relation(o.rel1);
    r.relation2 = Relation(o.rel2);
    if (r.relation1 < 0 || r.relation2 < 0) return UsageError(command, "Relations are none, =, >, >=, < or <=.");
    r.value1 = o.value1;
    r.value2 = o.value2;
    r.caption = replace ? "Find and Replace" : "Find";
    // find only searches. replace changes the first match, or every match with --all.
    r.mode = !replace ? FindMode::Find : o.all ? FindMode::ReplaceAll : FindMode::Replace;
    r.replacement = o.with;
    std::vector<int> v;
    if (!Cell(o.start, 2, v)) return UsageError(command, "--start takes COL:ROW.");
    r.current = {v[0], v[1]};
    if (!o.selection.empty()) {
        // The block must be given top-left first, so its corners satisfy C1 <= C2 and R1 <= R2.
        if (!Cell(o.selection, 4, v) || v[2] < v[0] || v[3] < v[1])
            return UsageError(command, "--selection takes C1:R1:C2:R2 with C1 <= C2 and R1 <= R2.");
        r.selectionOnly = true;
        r.selection = {v[0], v[1], v[2], v[3]};
    }
    const FindResult f = FindReplace(s, r);
    // A refusal is an error (status 1) when the change was refused or a message was reported.
    // Otherwise it is bad usage for a missing search value.
    if (f.refused) return f.change.outcome.refused || m.errors ? 1 : UsageError(command, "Give a value to find.");
    // No matching cell gives 1, as the footer states.
    if (!f.found) return 1;
    // The matching cell is printed for both commands before replace goes on to apply and save its
    // change.
    std::printf("Col = %d,  Row = %d\n", f.cell.col, f.cell.row);
    if (!replace) return 0;
    return Finish(s, f.change, o);
}

void DeclareFind(CLI::App& app, FindOptions& o, bool replace) {
    app.description(std::string(replace ? "Replaces the text of the first matching cell (--all: of every match)"
                                         : "Prints the first matching cell") +
                    " from the --start cell on, searching down each column and on to the\n"
                    "next one, never wrapping. A cell matches when condition 1 or condition 2 holds. Values that hold\n"
                    "a letter compare as text (letter case counts); others are read as cells are (\"$5\", \"5%\").");
    AddInOut(app, o, replace);
    app.add_option("--rel1", o.rel1, "relation of condition 1: none, =, >, >=, <, <=")->capture_default_str();
    app.add_option("--value1", o.value1, "value of condition 1");
    app.add_option("--rel2", o.rel2, "relation of condition 2")->capture_default_str();
    app.add_option("--value2", o.value2, "value of condition 2");
    app.add_option("--selection", o.selection, "search only the block C1:R1:C2:R2");
    app.add_option("--start", o.start, "the current cell COL:ROW")->capture_default_str();
    if (replace) {
        // replace requires --with, so CLI11 rejects a replace run without it before RunFind
        // starts.
        app.add_option("--with", o.with, "the replacement text")->required();
        app.add_flag("--all", o.all, "replace every match");
    }
    app.footer("Exit status: 0 when a cell matched, 1 when none did or the program reported an error, 2 on bad usage.");
}

const CliCommandRegistration kFind{"find", "print the first cell matching value conditions", [](CLI::App& app) {
    auto o = std::make_shared<FindOptions>();
    DeclareFind(app, *o, false);
    return [o] { return RunFind(*o, false); };
}};

const CliCommandRegistration kReplace{"replace", "replace the text of matching cells", [](CLI::App& app) {
    auto o = std::make_shared<FindOptions>();
    DeclareFind(app, *o, true);
    return [o] { return RunFind(*o, true); };
}};

// ---- weight cases ---------------------------------------------------------------
struct WeightOptions : Output {
    std::string by;
    bool yes = false;
};

int RunWeight(const WeightOptions& o) {
    Session s;
    StderrMessages m;
    if (!Load(s, m, o)) return 1;
    const int c = FindColumn(s, o.by);
    if (c == 0) return UsageError("weight", "No column '" + o.by + "' in the data file.");
    const WeightPlan p = PlanWeightCases(s, c);
    // A plan that would grow the worksheet too far is reported as an error and nothing is written.
    if (p.tooLarge) {
        m.Error(WeightTooLargeMessage(p));
        return 1;
    }
    // Without --yes only the row-count question is printed, and the run ends with 0.
    if (!o.yes) {
        std::printf("%s\nNothing written: give --yes to continue.\n", WeightQuestion(p).c_str());
        return 0;
    }
    // WeightCases carries out the plan already checked above, and Finish applies and writes it.
    return Finish(s, WeightCases(p), o);
}

const CliCommandRegistration kWeight{"weight", "duplicate rows by a weight column", [](CLI::App& app) {
    auto o = std::make_shared<WeightOptions>();
    app.description(
        "Appends w - 1 copies of each row after the last row, w being the row's weight rounded to a whole\n"
        "number (halves to even). A missing weight, or one below 1, keeps its row once. Without --yes only\n"
        "the new row count is printed.");
    AddInOut(app, *o, true);
    app.add_option("--by", o->by, "the weight column, by name or number")->required();
    app.add_flag("--yes", o->yes, "answer the row-count question with Yes");
    app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
    return [o] { return RunWeight(*o); };
}};

// ---- run numbers and recode ----------------------------------------------------
struct ListOptions : Output {
    // Filled by --by for runnumbers and by --columns for recode.
    std::string columns;
};

int RunList(const ListOptions& o, bool recode) {
    const std::string command = recode ? "recode" : "runnumbers";
    Session s;
    StderrMessages m;
    if (!Load(s, m, o)) return 1;
    std::vector<int> cols;
    int status = 0;
    if (!Columns(s, command, o.columns, cols, status)) return status;
    // Both tools need at least one column; an empty list is bad usage.
    if (cols.empty()) return UsageError(command, "Give at least one column.");
    // recode numbers each column's distinct values, and runnumbers numbers the combinations of the
    // listed columns. Finish writes either result the same way.
    return Finish(s, recode ? AutoRecode(s, cols) : RunNumbers(s, cols), o);
}

const CliCommandRegistration kRunNumbers{"runnumbers", "add a column numbering the runs of grouping columns",
                                         [](CLI::App& app) {
    auto o = std::make_shared<ListOptions>();
    app.description(
        "Adds a column \"Run\": each row's number among the combinations of the --by columns in ascending\n"
        "order; rows with a missing grouping value share run 1.");
    AddInOut(app, *o, true);
    app.add_option("--by", o->columns, "grouping columns, comma-separated")->required();
    app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
    return [o] { return RunList(*o, false); };
}};

const CliCommandRegistration kRecode{"recode", "add columns coding each column's distinct values 1, 2, ...",
                                     [](CLI::App& app) {
    auto o = std::make_shared<ListOptions>();
    app.description(
        "For each listed column adds a column named with \"_R\" appended: 1 for its lowest distinct value,\n"
        "2 for the next and so on. Missing values stay empty.");
    AddInOut(app, *o, true);
    app.add_option("--columns", o->columns, "the columns to recode, comma-separated")->required();
    app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
    return [o] { return RunList(*o, true); };
}};

}  // namespace
}  // namespace amx::cli
