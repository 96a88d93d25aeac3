#pragma once
// The factorial design remembered with its worksheet, so that the responses
// can be typed, saved and loaded before the design is analysed. The record is
// a block of "*Design" comment lines that the worksheet keeps (and the text
// worksheet file writes back at its top); readers that know nothing of it skip
// them as comments. Other file formats (workbooks, statistics-package files)
// do not carry it.
#include <optional>
#include <string>
#include <vector>

#include "design/doe/FactorialDesign.h"
#include "worksheet/Worksheet.h"

namespace amx {

// The design remembered with a worksheet, if it has one (a damaged record
// counts as none).
std::optional<FactorialDesign> WorksheetDesign(const Worksheet& ws);
// Replaces any design record of the worksheet; other comment lines stay.
void SetWorksheetDesign(Worksheet& ws, const FactorialDesign& design);
void ClearWorksheetDesign(Worksheet& ws);

// The record's lines on their own (for tests and tools).
std::vector<std::string> DesignRecordLines(const FactorialDesign& design);
std::optional<FactorialDesign> ParseDesignRecord(const std::vector<std::string>& commentLines);

}  // namespace amx
