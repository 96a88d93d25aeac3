// Group plot data: quartiles, fences and outliers, the plots' intervals and
// the pooled comparison intervals, against R.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../worksheet/TestSheets.h"
#include "explore/GroupPlotData.h"
#include "session/Session.h"

namespace amx {
namespace {

TRunInfo ByGroups(Session& s, int low, int high) {
    TRunInfo ri;
    ri.InitRunInfo();
    ri.ColRefRun = SelectionMode::Groups;
    ri.measure = 1;
    ri.index = 2;
    ri.Afirst = low;
    ri.Alast = high;
    ri.MeasureName = ColumnName(s, 1);
    ri.GroupName = ColumnName(s, 2);
    return ri;
}

TEST(GroupPlotDataTest, FencesWhiskersAndOutliers) {
    // quantile(c(1:10, 40), type = 6): Q1 3, median 6, Q3 9; IQR 6, inner
    // fences -6 and 18, outer -15 and 27: 40 is a far outlier and the upper
    // whisker stops at the inner fence. Group 2 (1..5) has none.
    Session s;
    test::Rows rows;
    for (int i = 1; i <= 10; ++i) rows.push_back({std::to_string(i), "1"});
    rows.push_back({"40", "1"});
    for (int i = 1; i <= 5; ++i) rows.push_back({std::to_string(i), "2"});
    test::LoadSheet(s, {"y", "g"}, rows);
    TRunInfo ri = ByGroups(s, 1, 2);
    const GroupPlotData d = ComputeGroupPlot(s, ri, GroupPlotType::BoxOutliers, {});
    ASSERT_EQ(d.groups.size(), 2u);
    const GroupPlotGroup& g = d.groups[0];
    EXPECT_EQ(g.q1, 3);
    EXPECT_EQ(g.median, 6);
    EXPECT_EQ(g.q3, 9);
    EXPECT_EQ(g.innerLow, -6);
    EXPECT_EQ(g.innerHigh, 18);
    EXPECT_EQ(g.outerLow, -15);
    EXPECT_EQ(g.outerHigh, 27);
    EXPECT_EQ(g.extremeOutliers, std::vector<double>{40});
    EXPECT_TRUE(g.mildOutliers.empty());
    EXPECT_EQ(g.whiskerLow, 1);
    EXPECT_EQ(g.whiskerHigh, 18);
    EXPECT_EQ(d.groups[1].whiskerLow, 1);
    EXPECT_EQ(d.groups[1].whiskerHigh, 5);
    EXPECT_EQ(d.titles, std::vector<std::string>{"Box & Whisker Plots"});
    EXPECT_EQ(d.verticalTitle, "y");
    // The plain box plot runs its whiskers to the extremes.
    const GroupPlotData box = ComputeGroupPlot(s, ri, GroupPlotType::Box, {});
    EXPECT_EQ(box.groups[0].whiskerHigh, 40);
}

TEST(GroupPlotDataTest, PooledComparisonIntervalsOfPlantGrowth) {
    // PlantGrowth, MSE 0.3885959 on 27 df, n = 10 per group:
    // qtukey(0.95, 3, 27) * sqrt(MSE) / 2 / sqrt(10) = 0.3456080257;
    // qt(0.975, 27) * sqrt(MSE) / sqrt(2) / sqrt(10) = 0.2860063058.
    const char* w[] = {"4.17", "5.58", "5.18", "6.11", "4.50", "4.61", "5.17", "4.53", "5.33", "5.14",
                       "4.81", "4.17", "4.41", "3.59", "5.87", "3.83", "6.03", "4.89", "4.32", "4.69",
                       "6.31", "5.12", "5.54", "5.50", "5.37", "5.29", "4.92", "6.15", "5.80", "5.26"};
    Session s;
    test::Rows rows;
    for (int i = 0; i < 30; ++i) rows.push_back({w[i], std::to_string(i / 10 + 1)});
    test::LoadSheet(s, {"weight", "group"}, rows);
    TRunInfo ri = ByGroups(s, 1, 3);
    const GroupPlotData tukey = ComputeGroupPlot(s, ri, GroupPlotType::Tukey, {});
    EXPECT_EQ(tukey.dfTotal, 27);
    const GroupPlotGroup& g = tukey.groups[0];
    EXPECT_NEAR((g.boxHigh - g.boxLow) / 2, 0.3456080257, 1e-6);
    EXPECT_NEAR(g.circle, 5.032, 1e-12);
    const GroupPlotData lsd = ComputeGroupPlot(s, ri, GroupPlotType::LSD, {});
    EXPECT_NEAR((lsd.groups[2].boxHigh - lsd.groups[2].boxLow) / 2, 0.2860063058, 1e-6);
    EXPECT_EQ(lsd.titles, (std::vector<std::string>{"Least Significant Differences (t-test)", "95.00% Intervals"}));
}

TEST(GroupPlotDataTest, TukeyIntervalOfTheOnlyGroupWithASpread) {
    // Group 1 (4, 7, 5, 9, 6) is the only group of two or more values: the
    // studentized range of one mean is 2·t, so the half-width is
    // qt(0.975, 4) * sd(c(4, 7, 5, 9, 6)) / sqrt(5) = 2.3883883881, the t interval.
    Session s;
    test::LoadSheet(s, {"y", "g"}, {{"4", "1"}, {"7", "1"}, {"5", "1"}, {"9", "1"}, {"6", "1"}, {"3", "2"}});
    TRunInfo ri = ByGroups(s, 1, 2);
    const GroupPlotData t = ComputeGroupPlot(s, ri, GroupPlotType::Tukey, {});
    EXPECT_EQ(t.dfTotal, 4);
    const GroupPlotGroup& g = t.groups[0];
    EXPECT_NEAR((g.boxHigh - g.boxLow) / 2, 2.3883883881, 1e-6);
    EXPECT_NEAR(g.circle, 6.2, 1e-12);
}

TEST(GroupPlotDataTest, OneValueGroupsHaveNoIntervals) {
    // A standard deviation of one value has no interval: the circle alone.
    // With every group a single value no variance is pooled: the comparison
    // boxes collapse onto the means.
    Session s;
    test::LoadSheet(s, {"y", "g"}, {{"4", "1"}, {"1", "2"}, {"3", "2"}});
    TRunInfo ri = ByGroups(s, 1, 2);
    const GroupPlotData sd = ComputeGroupPlot(s, ri, GroupPlotType::StdDev, {});
    EXPECT_FALSE(sd.groups[0].hasBox);
    EXPECT_TRUE(sd.groups[0].hasCircle);
    EXPECT_TRUE(sd.groups[1].hasBox);
    EXPECT_TRUE(std::isfinite(sd.groups[1].boxHigh));

    test::LoadSheet(s, {"y", "g"}, {{"4", "1"}, {"1", "2"}});
    ri = ByGroups(s, 1, 2);
    const GroupPlotData t = ComputeGroupPlot(s, ri, GroupPlotType::Tukey, {});
    EXPECT_EQ(t.dfTotal, 0);
    EXPECT_EQ(t.groups[0].boxLow, 4);
    EXPECT_EQ(t.groups[0].boxHigh, 4);
}

}  // namespace
}  // namespace amx
