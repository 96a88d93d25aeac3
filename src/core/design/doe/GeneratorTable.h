#pragma once
// The standard two-level fractions: for k factors and N runs, the generators
// of the minimum-aberration 2^(k-p) design (Box, Hunter & Hunter, Statistics
// for Experimenters, 2nd ed., Table 6.x; Montgomery, Design and Analysis of
// Experiments, Table 8.14). Minimum aberration (Fries & Hunter, Technometrics
// 22, 1980): of the designs of highest resolution, the one with the fewest
// shortest words. The 32-run designs of 12 to 15 factors, which those tables
// leave out, were found by exhaustive search on the same criterion.
#include <optional>
#include <string>
#include <vector>

namespace amx {

// The run counts a design of `factors` factors can be laid out in from the
// table, smallest first, the full factorial (2^k) last.
std::vector<int> StandardRunCounts(int factors);
// The generators of the table's fraction ("D = ABC", ...), empty for the full
// factorial; nothing when the table has no design of that size.
std::optional<std::vector<std::string>> StandardGenerators(int factors, int runs);

}  // namespace amx
