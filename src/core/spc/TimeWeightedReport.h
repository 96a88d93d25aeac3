#pragma once
// What the time-weighted chart windows and `ambrolux-cli cusum|ewma` print:
// the report (the series, mu0 and sigma, the chart's constants, its signals
// and, for the CUSUM, the estimated shifted means) and the table of points,
// whose cells the window's grid and the command's JSON and CSV share.
#include <functional>
#include <string>
#include <vector>

#include "report/OutputWriter.h"
#include "report/ResultTable.h"
#include "spc/Cusum.h"
#include "spc/Ewma.h"

namespace amx {

struct CommonState;

// The report's selection line: "Measure: " + the column.
std::string TimeWeightedSelectionLine(const TimeWeightedSeries& series);

// The lines every time-weighted report opens with: the points, the target
// and sigma with where they come from.
void WriteSeriesLines(const CommonState& cs, OutputWriter& out, const TimeWeightedSeries& series, int decimals);

// At most this many shift estimates are listed; the rest are counted.
inline constexpr std::size_t ListedShiftEstimates = 25;

void WriteCusumReport(const CommonState& cs, OutputWriter& out, const TimeWeightedSeries& series,
                      const CusumOptions& options, const CusumResult& result, int decimals);
void WriteEwmaReport(const CommonState& cs, OutputWriter& out, const TimeWeightedSeries& series,
                     const EwmaOptions& options, const EwmaResult& result, int decimals);

// "i", "n" (subgroups only) and the statistic ("X", "Mean" or "Median"),
// then the chart's own columns, cell (row, col) of which `chartCell` makes
// (col counted from the first of them).
LazyResultTable MakePointTable(const CommonState& cs, const TimeWeightedSeries& series, int decimals,
                          const std::vector<std::string>& chartColumns, LazyResultTable::CellMaker chartCell);

// The lead columns of MakePointTable, then the chart's own
// columns: "C+", "N+", "C-", "N-", "Signal" or "z", "LCL", "UCL", "Signal".
// The tables keep references to the series and result.
LazyResultTable CusumPointTable(const CommonState& cs, const TimeWeightedSeries& series, const CusumResult& result,
                           int decimals);
LazyResultTable EwmaPointTable(const CommonState& cs, const TimeWeightedSeries& series, const EwmaResult& result,
                          int decimals);

// "Upper", "Lower", "Both" or "".
std::string SignalText(std::uint8_t signal);

// The caption of the statistic column: "X", "Mean" or "Median".
std::string StatisticName(const TimeWeightedSeries& series);

}  // namespace amx
