#pragma once
// The worksheet a new factorial design is written to: StdOrder, RunOrder,
// CenterPt (1 corner run, 0 center point), Blocks, one column per factor in
// its actual levels, then the empty response column(s), rows in run order,
// with the design remembered in the worksheet (DesignRecord.h).
#include <string>
#include <vector>

#include "design/doe/DesignLayout.h"
#include "worksheet/Worksheet.h"

namespace amx {

inline const std::string DefaultResponseColumn = "Response";

// The design's response columns, or the one default column when it names none.
std::vector<std::string> ResponseColumnsOf(const FactorialDesign& design);

// Replaces the worksheet by the design's runs; `design` is remembered with it
// (its response columns filled in when it named none).
void WriteDesignWorksheet(const FactorialDesign& design, const DesignLayout& layout, Worksheet& ws);

// The text of factor i in a run: its low, high or center level.
std::string FactorLevelText(const DoeFactor& factor, const DesignRun& run, int factorIndex);

}  // namespace amx
