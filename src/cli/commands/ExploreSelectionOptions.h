#pragma once
// The Explore window's choice of data on the command line, shared by every
// command that works on Explore's selection (explore, histogram, freqtable):
// --columns, or --measure with --reference; a one-column file needs neither.
#include <string>

#include <CLI/CLI.hpp>

#include "CliMessages.h"
#include "explore/Explore.h"

namespace amx {
struct Session;
}

namespace amx::cli {

struct ExploreSelectionOptions {
    std::string columns, measure, reference;
};

void AddExploreSelectionOptions(CLI::App& app, ExploreSelectionOptions& o, const char* group);
// The usage problem of the options alone (before any file is read), or "".
std::string ExploreSelectionProblem(const ExploreSelectionOptions& o);
// Sets rq's mode, columns, measure and references from the options on the
// loaded worksheet; the usage problem (an unknown column), or "".
std::string ApplyExploreSelection(const Session& s, const ExploreSelectionOptions& o, ExploreRequest& rq);
// The run information of the selection on the loaded worksheet, as the
// window's Graphs items build it. 0 when `ri` is ready; otherwise the exit
// code: 2 (usage, reported for `command`) for an unknown column, 1 when
// nothing is selected ("Nothing selected to <verb>." unless the program
// reported an error of its own through `messages`).
int SelectExploreRun(Session& s, const ExploreSelectionOptions& o, const std::string& command, const char* verb,
                     const StderrMessages& messages, TRunInfo& ri);

}  // namespace amx::cli
