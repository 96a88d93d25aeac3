#pragma once
// What the group plots window draws, in axis units: per group the summary
// statistics, box-plot fences, whisker ends and outliers, the interval each
// plot type shows, the specification limits, and the pooled quantities of the
// comparison plots. Pixel geometry (box width, circle sizes), colours and the
// view options belong to the window.
#include <array>
#include <string>
#include <vector>

#include "common/Sentinels.h"

namespace amx {

struct Session;
struct TRunInfo;
class SampleData;
struct ResultTable;

enum class GroupPlotType { BoxOutliers = 0, Box, MeanCI, MeanBar, StdDev, NatTol, Tukey, LSD };
inline constexpr int GroupPlotTypeCount = 8;
// The plot list's entries, in order.
const char* GroupPlotTypeName(GroupPlotType t);

struct GroupPlotOptions {
    bool pooled = false;  // "&Use &Pooled Variances"
};

struct GroupPlotGroup {
    std::string title;  // CurrentTitle, the axis label
    int n = 0;
    double mean = 0, sd = 0;
    double minimum = 0, q1 = 0, median = 0, q3 = 0, maximum = 0;
    // Tukey's fences (Exploratory Data Analysis, 1977): 1.5 and 3 IQR beyond
    // the quartiles.
    double innerLow = 0, innerHigh = 0, outerLow = 0, outerHigh = 0;
    // Whiskers stop at the data extremes, or at the inner fence when a value
    // lies beyond it.
    double whiskerLow = 0, whiskerHigh = 0;
    std::vector<double> mildOutliers;     // between an inner and an outer fence
    std::vector<double> extremeOutliers;  // beyond an outer fence
    // The plot's box (open/close of the candle) and its circle; hasBox false:
    // the circle only (e.g. a standard deviation of one value has no interval).
    bool hasBox = false;
    double boxLow = 0, boxHigh = 0;
    bool hasCircle = false;
    double circle = 0;
    // Natural tolerance: m ± 3s.
    double natLow = 0, natHigh = 0;
    // The group's specification limits; MissingValue when not given.
    double lsl = MissingValue, target = MissingValue, usl = MissingValue;
};

struct GroupPlotData {
    GroupPlotType type = GroupPlotType::BoxOutliers;
    std::vector<std::string> titles;  // the user's title, then the plot's lines
    std::string verticalTitle, horizontalTitle;
    std::string footnote;  // file modifications, for the window's option
    std::vector<GroupPlotGroup> groups;
    // Pooled over the groups with at least 2 values.
    int dfTotal = 0;
    int pooledGroups = 0;
    double pooledStd = 0, mdiff = 0, cmdTukey = 0;
};

// The box-and-whisker figures of the current sample (sorted here): the
// five-number summary, the fences, the whisker ends and the outliers.
void SetBoxPlotFigures(SampleData& sd, GroupPlotGroup& g);

// Reads every group of the run descriptor and computes the plot's data.
GroupPlotData ComputeGroupPlot(Session& s, TRunInfo& ri, GroupPlotType type, const GroupPlotOptions& opt);

// The bell of a natural tolerance: points (w, y) for z = −3..3 in 600 steps,
// y = m + z·s and w = exp(−z²/2), the share of the slot's full width.
std::vector<std::array<double, 2>> BellOutline(double mean, double sd);

// The per-group table (the command line prints it): group, n, mean, s, the
// five-number summary, the fences, whisker ends, outlier counts and the
// plot's interval.
ResultTable GroupPlotTable(const Session& s, const GroupPlotData& d, int decimals);

}  // namespace amx
