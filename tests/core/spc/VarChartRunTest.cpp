// "&Action" of the variables chart as one run: a constant sample size that
// no selection's data can fill is refused instead of charting one incomplete
// subgroup; the run loads every selection when asked and finds one by name.
#include <gtest/gtest.h>

#include "../worksheet/TestSheets.h"
#include "spc/VarChartRun.h"

namespace amx {
namespace {

using test::LoadSheet;
using test::Rows;

// Twelve rows of X; Line holds 3 rows of A and 9 of B.
void LoadTwelveRows(Session& s) {
    Rows rows;
    for (int i = 0; i < 12; ++i) rows.push_back({std::to_string(10 + i % 4), i < 3 ? "A" : "B"});
    LoadSheet(s, {"X", "Line"}, rows);
}

VarChartRequest BySize(int size, std::vector<int> groups = {}) {
    VarChartRequest rq;
    rq.setup.columnCount = 2;
    SetMeasures(rq.setup, {1});
    SetConstantSize(rq.setup, true);
    rq.setup.sampleSize = size;
    rq.setup.groupColumns = std::move(groups);
    return rq;
}

TEST(VarChartRun, ASampleSizeBeyondEverySelectionIsRefused) {
    struct Case {
        int size;
        std::vector<int> groups;
        bool runs;
    };
    const Case cases[] = {
        {12, {}, true},    // one complete subgroup of all twelve rows
        {13, {}, false},   // none
        {100, {}, false},
        {9, {2}, true},    // line B fills one subgroup, line A none
        {10, {2}, false},  // neither line does
    };
    for (const auto& c : cases) {
        Session s;
        LoadTwelveRows(s);
        VarChartResult run;
        run.selections.push_back({1, 0, "kept"});
        std::string message;
        EXPECT_EQ(RunVarChart(s, BySize(c.size, c.groups), run, message), c.runs) << c.size;
        if (c.runs) {
            EXPECT_EQ(message, "") << c.size;
            EXPECT_EQ(run.selections.size(), c.groups.empty() ? 1u : 2u) << c.size;
        } else {
            EXPECT_EQ(message, "No complete subgroup: sample size larger than the data!") << c.size;
            ASSERT_EQ(run.selections.size(), 1u) << c.size;  // left as it was
            EXPECT_EQ(run.selections[0].name, "kept");
        }
    }
}

TEST(VarChartRun, LoadsEverySelectionOrTheOneNamed) {
    Session s;
    LoadTwelveRows(s);
    VarChartRequest rq = BySize(3, {2});
    rq.loadCharts = true;
    VarChartResult run;
    std::string message;
    ASSERT_TRUE(RunVarChart(s, rq, run, message));
    ASSERT_EQ(run.charts.size(), 2u);
    EXPECT_EQ(run.charts[0].N, 1);
    EXPECT_EQ(run.charts[1].N, 3);
    EXPECT_TRUE(s.DataList.IncludeCol[1]);

    rq.selection = "b";
    ASSERT_TRUE(RunVarChart(s, rq, run, message));
    ASSERT_EQ(run.selections.size(), 1u);
    EXPECT_EQ(run.selections[0].name, "B");
    EXPECT_EQ(run.charts.size(), 1u);
    rq.selection = "C";
    EXPECT_FALSE(RunVarChart(s, rq, run, message));
    EXPECT_EQ(message, "No chart selection named C");
}

}  // namespace
}  // namespace amx
