#pragma once
// What the gauge study reports share: numbers as result cells (the text and
// the unrounded value), the report's opening lines, and a result table
// written as aligned report lines, so the text and the machine-readable
// table come from the same cells.
#include <string>
#include <vector>

#include "report/OutputWriter.h"
#include "report/ResultTable.h"

namespace amx {

struct CommonState;
struct Session;

// The significance level of the stars after p-values in the gauge reports.
inline constexpr long double GaugeStarLevel = 0.05L;

ResultCell FixedCell(const CommonState& cs, int decimals, long double x);
// Six significant digits: sums of squares and variances, whose scale is the
// square of the measurement's.
ResultCell SquareCell(const CommonState& cs, long double x);
// p with three decimals and a star at GaugeStarLevel.
ResultCell PCell(long double p);
ResultCell PercentCell(const CommonState& cs, long double x);
ResultCell CountCell(long long n);

struct GaugeReportStyle {
    bool clearBeforeDisplay = true;
    int headingSize = 10, bodySize = 8;
};

// The heading, "File: ", the selection lines and the file modifications.
void WriteGaugePreamble(Session& s, OutputWriter& out, const std::string& title,
                        const std::vector<std::string>& selectionLines, const GaugeReportStyle& style);

// A block title: a blank line, then the text in heading style one point
// above the body.
void WriteGaugeSubHeading(OutputWriter& out, const std::string& text, int bodySize);

// The table as report lines: the header underlined, the first column left in
// widths[0] (after `indent[row]` blanks when given), the others right-aligned
// in their widths.
void WriteGaugeTable(OutputWriter& out, const ResultTable& t, const std::vector<int>& widths,
                     const std::vector<int>& indent = {});

}  // namespace amx
