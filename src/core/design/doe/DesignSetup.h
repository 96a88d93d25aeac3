#pragma once
// A factorial design from what the user typed, shared by the design window
// and ambrolux-cli: factor levels as texts (two numbers make a numeric
// factor, anything else a text factor), a generator list, and the fraction
// chosen by its number of runs from the standard table.
#include <optional>
#include <string>
#include <vector>

#include "design/doe/FactorialDesign.h"

namespace amx {

// A factor from its typed levels. Empty low and high texts give -1 and +1;
// an empty center the midpoint. Nothing, with `error` set, when one level is
// missing or the center is no number (DesignProblem checks the rest).
std::optional<DoeFactor> FactorFromTexts(const std::string& name, const std::string& lowText,
                                         const std::string& highText, const std::string& centerText,
                                         std::string& error);

// "D=ABC, E=-ABD" or "D = ABC; E = -ABD": the generators one by one.
std::vector<std::string> SplitGeneratorList(const std::string& text);

// The standard table's generators for `runs` runs, or an error that lists the
// run counts there are.
std::optional<std::vector<std::string>> GeneratorsForRuns(int factors, int runs, std::string& error);

// "4, 8, 16" (the table's run counts for that many factors).
std::string RunCountsText(int factors);

}  // namespace amx
