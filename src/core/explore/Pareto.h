#pragma once
// The Pareto chart: defect categories in descending order of their counts,
// with the cumulative percentage; the categories after the one whose
// cumulative percentage first reaches a threshold go together as "Other",
// kept last. With a "By" column, one chart per level, every level's bars in
// the order of the totals over all levels.
//
// The window and `ambrolux-cli pareto` fill the request and present the
// result; the bars, the line and the table come from here.
#include <string>
#include <vector>

#include "report/ResultTable.h"

namespace amx {

struct Session;

struct ParetoRequest {
    int categoryColumn = 0;
    int countColumn = 0;  // 0: every row counts once
    int byColumn = 0;     // 0: one chart
    // Percent; 100 keeps every category.
    long double otherThreshold = 95;
    int decimals = 2;     // of the percentages
};

struct ParetoBar {
    std::string category;
    long double count = 0;
    long double percent = 0, cumPercent = 0;
    bool other = false;
};

struct ParetoChartData {
    std::string level;  // the By level, "" without a By column
    long double total = 0;
    std::vector<ParetoBar> bars;
    ResultTable table;  // Category / Count / Percent / Cum %
};

struct ParetoResult {
    bool ok = false;
    std::string title;       // "Pareto Chart: " + the category column
    std::string countTitle;  // the vertical axis: "Count" or the count column
    std::vector<ParetoChartData> charts;
    // The categories in chart order before any went into "Other".
    std::vector<std::string> order;
};

inline constexpr const char* ParetoOtherName = "Other";
// One chart per By level: beyond this many no page shows them.
inline constexpr int MaxParetoLevels = 100;

// Rows failing Process If, and rows with an empty category (or By) cell or a
// missing count, are left out. A negative count, counts that add up to 0, no
// category at all, or too many By levels give their message and ok = false.
ParetoResult AnalysePareto(Session& s, const ParetoRequest& req);

}  // namespace amx
