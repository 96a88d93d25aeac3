#include "ExploreSelectionOptions.h"

#include <cstdio>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::cli {

void AddExploreSelectionOptions(CLI::App& app, ExploreSelectionOptions& o, const char* group) {
    app.add_option("--columns", o.columns, "columns to analyse, each on its own (names or numbers, comma-separated)")
        ->type_name("LIST")
        ->group(group);
    app.add_option("--measure", o.measure, "the measured column, split by ...")->type_name("COL")->group(group);
    app.add_option("--reference", o.reference, "... the runs of these reference columns")
        ->type_name("LIST")
        ->group(group);
}

std::string ExploreSelectionProblem(const ExploreSelectionOptions& o) {
    if (!o.columns.empty() && (!o.measure.empty() || !o.reference.empty()))
        return "Give either --columns or --measure with --reference";
    if (o.measure.empty() != o.reference.empty()) return "--measure and --reference go together";
    return "";
}

std::string ApplyExploreSelection(const Session& s, const ExploreSelectionOptions& o, ExploreRequest& rq) {
    if (!o.columns.empty()) {
        rq.mode = ExploreMode::Columns;
        for (const auto& item : SplitList(o.columns)) {
            const int c = FindColumn(s, item);
            if (c == 0) return "No such column: " + item;
            rq.columns.push_back(c);
        }
    } else if (!o.measure.empty()) {
        rq.mode = ExploreMode::Reference;
        rq.measure = FindColumn(s, o.measure);
        if (rq.measure == 0) return "No such column: " + o.measure;
        for (const auto& item : SplitList(o.reference)) {
            const int c = FindColumn(s, item);
            if (c == 0) return "No such column: " + item;
            rq.references.push_back(c);
        }
    } else if (MaxCol(s) == 1) {
        rq.mode = ExploreMode::SingleColumn;
    } else {
        return "Choose --columns, or --measure with --reference";
    }
    return "";
}

int SelectExploreRun(Session& s, const ExploreSelectionOptions& o, const std::string& command, const char* verb,
                     const StderrMessages& messages, TRunInfo& ri) {
    ExploreRequest rq;
    if (const std::string problem = ApplyExploreSelection(s, o, rq); !problem.empty())
        return UsageError(command, problem);
    if (BuildExploreSelection(s, rq, ri)) return 0;
    if (messages.errors == 0) std::fprintf(stderr, "Nothing selected to %s.\n", verb);
    return 1;
}

}  // namespace amx::cli
