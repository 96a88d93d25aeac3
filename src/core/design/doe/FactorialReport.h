#pragma once
// What the factorial analysis reports: its tables (coefficients, ANOVA, fit
// summary, Lenth's margins), the notes, the uncoded equation and the aliases
// of the fitted terms, as result tables for the grid and the command-line
// tool and as lines of the report pane.
#include <string>
#include <vector>

#include "design/doe/FactorialAnalysis.h"
#include "report/ResultTable.h"

namespace amx {

struct CommonState;
class OutputWriter;

ResultTable DoeCoefficientsTable(const CommonState& cs, const DoeAnalysis& a, int decimals);
ResultTable DoeAnovaTable(const CommonState& cs, const DoeAnalysis& a, int decimals);
ResultTable DoeFitSummaryTable(const CommonState& cs, const DoeAnalysis& a, int decimals);
// Empty (no rows) unless the analysis used Lenth's pseudo standard error.
ResultTable DoeLenthTable(const CommonState& cs, const DoeAnalysis& a, int decimals);

// "Response = 12.5 + 0.25 Temp - 1.5 Time + ..." wrapped at `width` characters.
std::vector<std::string> DoeEquationLines(const CommonState& cs, const DoeAnalysis& a, int decimals, int width = 78);

// The alias chains of the fitted terms of a fraction, up to three-factor
// interactions ("A + BCD", "AB - CE"); none for a full factorial.
std::vector<std::string> DoeAliasLines(const FactorialDesign& design, const DoeAnalysis& a);

// The whole report: heading, response and runs, notes, the tables, the
// equation and the aliases.
void WriteFactorialReport(OutputWriter& out, const CommonState& cs, const FactorialDesign& design,
                          const DoeAnalysis& a, int decimals);

}  // namespace amx
