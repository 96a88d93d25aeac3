/*
 * Builds the figures for one chart per group of the session's data and a summary table of them.
 * ComputeGroupPlot walks the groups with GetAR and fills a GroupPlotGroup for each with its mean,
 * spread, quartiles, fences, outliers and spec limits. It pools the within-group variance across
 * all groups and then gives each group a box or marker according to the plot type. GroupPlotTable
 * turns that result into rows, and BellOutline supplies the curve drawn for natural tolerances.
 */
#include "explore/GroupPlotData.h"

#include <algorithm>
#include <cmath>

#include "common/NumberText.h"
#include "engine/descriptive/SessionSample.h"
#include "engine/distributions/Distributions.h"
#include "report/ResultTable.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"

namespace amx {

// The array is indexed by the enum's integer value, so its order must follow the declaration order
// of GroupPlotType.
const char* GroupPlotTypeName(GroupPlotType t) {
    static const char* names[] = {"B & W (outliers)", "Box & Whisker", "Mean (CI)",  "Mean (Bar)",
                                  "Std Dev Plot",     "Natural Tol.",  "Tukey CMD", "t CMD (LSD)"};
    return names[static_cast<int>(t)];
}

namespace {

// Gives the heading lines for a plot type; c is the confidence level as a percent with two
// decimals, so conf 0.95 leads titles with 95 in that form.
std::vector<std::string> PlotTitles(const Session& s, GroupPlotType t, bool pooled) {
    const std::string c = FormatNumber(s, 2, s.confI.conf * 100.0L);
    switch (t) {
        case GroupPlotType::BoxOutliers:
        case GroupPlotType::Box:
            return {"Box & Whisker Plots"};
        case GroupPlotType::MeanCI:
            return {"Mean Plots", c + (pooled ? "% Confidence Intervals (Pooled)" : "% Confidence Intervals")};
        case GroupPlotType::MeanBar:
            return {"Mean Plots"};
        case GroupPlotType::StdDev:
            return {"Standard Deviation Plots", c + "% Confidence Intervals"};
        case GroupPlotType::NatTol:
            return {pooled ? "Natural Tolerances (Pooled)" : "Natural Tolerances", "(Assuming Normality)"};
        case GroupPlotType::Tukey:
            return {"Tukey Critical Mean Differences", c + "% Intervals"};
        case GroupPlotType::LSD:
            return {"Least Significant Differences (t-test)", c + "% Intervals"};
    }
    return {};
}

// A spec limit counts as given only when it is not the MissingValue marker and is finite.
bool Given(long double v) { return v != MissingValue && std::isfinite(static_cast<double>(v)); }

}  // namespace

// OrderStats must run first because the quartiles are read from it. With q1=10 and q3=20, iqr is
// 10, the inner fences are -5 and 35 and the outer fences are -20 and 50. A value of 40 is then a
// mild outlier and 60 an extreme one, and whiskers stop at the data extremes or at the inner
// fences, whichever lies inside.
void SetBoxPlotFigures(SampleData& sd, GroupPlotGroup& g) {
    sd.OrderStats();
    g.minimum = static_cast<double>(sd.minimum);
    g.maximum = static_cast<double>(sd.maximum);
    g.q1 = static_cast<double>(sd.q1);
    g.median = static_cast<double>(sd.median);
    g.q3 = static_cast<double>(sd.q3);
    const double iqr = g.q3 - g.q1;
    g.innerLow = g.q1 - 1.5 * iqr;
    g.innerHigh = g.q3 + 1.5 * iqr;
    g.outerLow = g.q1 - 3.0 * iqr;
    g.outerHigh = g.q3 + 3.0 * iqr;
    g.whiskerLow = g.minimum >= g.innerLow ? g.minimum : g.innerLow;
    g.whiskerHigh = g.maximum <= g.innerHigh ? g.maximum : g.innerHigh;
    const std::vector<double>& x = sd.values();
    // The sample's values are read from index 1 through n, so element 0 is not part of the data.
    for (int i = 1; i <= sd.n(); ++i) {
        const double v = x[static_cast<std::size_t>(i)];
        if (v < g.outerLow || v > g.outerHigh)
            g.extremeOutliers.push_back(v);
        else if (v < g.innerLow || v > g.innerHigh)
            g.mildOutliers.push_back(v);
    }
}

// Per-group figures are filled in during the GetAR loop, and the pooled values are only known once
// that loop ends. The Tukey, LSD and pooled-CI boxes therefore have to be set in a second pass
// over d.groups.
GroupPlotData ComputeGroupPlot(Session& s, TRunInfo& ri, GroupPlotType type, const GroupPlotOptions& opt) {
    GroupPlotData d;
    d.type = type;
    EnsureDataCurrent(s);
    SampleData& sd = SessionSample(s);
    TConfI& ci = s.confI;
    long double pooledSS = 0;
    SetupIndex(ri);
    while (GetAR(s, ri)) {
        GroupPlotGroup g;
        g.title = ri.CurrentTitle;
        g.n = s.ATop;
        sd.MeanStdDev();
        g.mean = static_cast<double>(sd.mean);
        g.sd = static_cast<double>(sd.stdDev);
        // Only groups of two or more add degrees of freedom and squared deviations. For example,
        // three groups of 5 with variance 4 give pooledSS 48 and dfTotal 12.
        if (g.n >= 2) {
            d.dfTotal += g.n - 1;
            ++d.pooledGroups;
            pooledSS += (g.n - 1) * sd.variance;
        }
        // Intervals is called for every group, whatever the type, so m1, m2, s1 and s2 belong to
        // the current group.
        ci.Intervals(s, sd);
        const double m1 = static_cast<double>(ci.m1), m2 = static_cast<double>(ci.m2);
        const double s1 = static_cast<double>(ci.s1), s2 = static_cast<double>(ci.s2);
        // Box figures are computed for every type because GroupPlotTable always reports them.
        SetBoxPlotFigures(sd, g);
        // A one-value group has no interval of its mean or spread.
        switch (type) {
            case GroupPlotType::MeanCI:
                g.hasCircle = true;
                g.circle = g.mean;
                if (!opt.pooled && g.n >= 2) {
                    g.hasBox = true;
                    g.boxLow = m1;
                    g.boxHigh = m2;
                }
                break;
            case GroupPlotType::StdDev:
                g.hasCircle = true;
                g.circle = g.sd;
                if (g.n >= 2) {
                    g.hasBox = true;
                    g.boxLow = s1;
                    g.boxHigh = s2;
                }
                break;
            case GroupPlotType::BoxOutliers:
            case GroupPlotType::Box:
                g.hasBox = g.hasCircle = true;
                g.boxLow = g.q1;
                g.boxHigh = g.q3;
                g.circle = g.median;
                // The plain box plot draws its whiskers to the full range, replacing the
                // fence-clipped ends.
                if (type == GroupPlotType::Box) {
                    g.whiskerLow = g.minimum;
                    g.whiskerHigh = g.maximum;
                }
                break;
            case GroupPlotType::MeanBar:
                g.hasBox = true;
                g.boxLow = 0;
                g.boxHigh = g.mean;
                break;
            // NatTol, Tukey and LSD only mark the mean here; their ranges come after pooling.
            default:
                g.hasCircle = true;
                g.circle = g.mean;
                break;
        }
        const int col = s.DataList.DescCol;
        g.usl = static_cast<double>(ColumnUSL(s, col));
        g.target = static_cast<double>(ColumnTarget(s, col));
        g.lsl = static_cast<double>(ColumnLSL(s, col));
        // Any limit that is non-finite is normalized to MissingValue so later code tests a single
        // marker.
        for (double* v : {&g.usl, &g.target, &g.lsl})
            if (!Given(*v)) *v = MissingValue;
        d.groups.push_back(std::move(g));
    }
    // Repeats the setup done before the loop once the groups have been read.
    SetupIndex(ri);

    const long double alpha = 1.0L - ci.conf;
    // With no group of size two or more, the pooled figures are left at their defaults. In the
    // example above, pooledVar is 48/12 = 4 and pooledStd is 2.
    if (d.dfTotal > 0) {
        const long double pooledVar = pooledSS / d.dfTotal;
        d.pooledStd = static_cast<double>(std::sqrt(pooledVar));
        d.mdiff = static_cast<double>(InvT(s, 2, d.dfTotal, alpha) * std::sqrt(pooledVar));
        // The studentized range takes (df, means, α); for one mean its
        // quantile is 2·t(α/2), the range of a mean about itself.
        d.cmdTukey = static_cast<double>(StudentizedRangeInv(s, d.dfTotal, d.pooledGroups, alpha) *
                                         std::sqrt(pooledVar) / 2.0L);
    }
    for (GroupPlotGroup& g : d.groups) {
        const double rootN = std::sqrt(static_cast<double>(g.n));
        // Pooled spread is used only when it exists; otherwise each group keeps its own sd.
        const double sdUsed = opt.pooled && d.dfTotal > 0 ? d.pooledStd : g.sd;
        g.natLow = g.mean - 3 * sdUsed;
        g.natHigh = g.mean + 3 * sdUsed;
        const bool pooledBox = type == GroupPlotType::Tukey || type == GroupPlotType::LSD ||
                               (type == GroupPlotType::MeanCI && opt.pooled);
        if (pooledBox) {
            // For a group of n=4 with mdiff 4.36, the pooled-CI half-width is 4.36/2 = 2.18 and
            // the LSD half-width is 4.36/(√2·2) ≈ 1.54.
            const double half = type == GroupPlotType::Tukey ? d.cmdTukey / rootN
                                : type == GroupPlotType::LSD ? d.mdiff / (std::sqrt(2.0) * rootN)
                                                             : d.mdiff / rootN;
            g.hasBox = true;
            g.boxLow = g.mean - half;
            g.boxHigh = g.mean + half;
        }
    }

    // A user chart title, when set, comes before the type's own headings.
    if (!s.UserChartTitle.empty()) d.titles.push_back(s.UserChartTitle);
    for (std::string& t : PlotTitles(s, type, opt.pooled)) d.titles.push_back(std::move(t));
    d.verticalTitle = ri.MeasureName;
    d.horizontalTitle = ri.GroupName;
    if (GetFileModString(s)) d.footnote = s.FileModStringLine;
    return d;
}

// Samples z from -3 to 3 in 600 equal steps, 601 points in all. Each pair is the unscaled normal
// height, which peaks at 1 for z=0, followed by the data value mean + z·sd.
std::vector<std::array<double, 2>> BellOutline(double mean, double sd) {
    std::vector<std::array<double, 2>> pts;
    pts.reserve(601);
    for (int i = 0; i <= 600; ++i) {
        const double z = -3.0 + 6.0 * i / 600.0;
        pts.push_back({std::exp(-z * z / 2.0), mean + z * sd});
    }
    return pts;
}

ResultTable GroupPlotTable(const Session& s, const GroupPlotData& d, int decimals) {
    ResultTable t;
    t.caption = GroupPlotTypeName(d.type);
    t.header = {"Group", "n", "Mean", "StdDev", "Min", "Q1", "Median", "Q3", "Max", "Lower Fence", "Upper Fence",
                "Lower Whisker", "Upper Whisker", "Outliers", "Far Outliers", "Low", "High"};
    // Each cell keeps both the formatted text and the raw number.
    auto f = [&](double x) { return ResultCell(FormatNumber(s, decimals, x), x); };
    const ResultCell none("");
    for (const GroupPlotGroup& g : d.groups) {
        // StdDev is left blank for one-value groups. The Low and High columns show natural
        // tolerances for NatTol, otherwise the group's box bounds, and are blank when there is no
        // box.
        t.AddRow({g.title, std::to_string(g.n), f(g.mean), g.n >= 2 ? f(g.sd) : none, f(g.minimum), f(g.q1),
                  f(g.median), f(g.q3), f(g.maximum), f(g.innerLow), f(g.innerHigh), f(g.whiskerLow),
                  f(g.whiskerHigh), std::to_string(g.mildOutliers.size()), std::to_string(g.extremeOutliers.size()),
                  d.type == GroupPlotType::NatTol ? f(g.natLow) : g.hasBox ? f(g.boxLow) : none,
                  d.type == GroupPlotType::NatTol ? f(g.natHigh) : g.hasBox ? f(g.boxHigh) : none});
    }
    return t;
}

}  // namespace amx
