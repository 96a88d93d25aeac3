#pragma once
// The report of a new factorial design: the summary (factors, runs,
// replicates, blocks, center points, resolution, fraction), the factors and
// their levels, the generators, the defining relation, the effects
// confounded with blocks and the alias structure up to three-factor
// interactions. The same tables feed the report pane and the command line's
// JSON and CSV.
#include <string>
#include <vector>

#include "design/doe/DesignLayout.h"
#include "report/ReportDocument.h"
#include "report/ResultTable.h"

namespace amx {

class OutputWriter;

inline constexpr int DoeAliasOrder = 3;

// "1/2", "1/4", ... for a fraction; "Full" for the full factorial.
std::string FractionText(const FactorialDesign& design);

// Each alias chain of effects of at most `maxOrder` letters, its first (lowest)
// effect first and every effect once: {"AB", "CDE", "-FG"}. Effects that are
// words of the defining relation are left out (they are aliased with the mean).
std::vector<std::vector<std::string>> AliasChains(const FactorialDesign& design, int maxOrder);

std::vector<ResultTable> DesignReportTables(const FactorialDesign& design, const DesignLayout& layout);

inline const std::string DesignReportTitle = "Two-Level Factorial Design";

// The report below the title a window's preamble wrote.
void WriteDesignReport(OutputWriter& out, const FactorialDesign& design, const DesignLayout& layout,
                       int headingSize, int bodySize);
// The whole report, titled, in a cleared pane.
void WriteDesignReport(const FactorialDesign& design, const DesignLayout& layout, ReportDocument& pane,
                       int headingSize = 10, int bodySize = 9);

}  // namespace amx
