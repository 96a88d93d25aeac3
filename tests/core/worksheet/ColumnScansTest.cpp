// The engines on worksheet columns: which rows count, transforms, and the
// categories of a cross-tabulation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSheets.h"
#include "engine/fitting/CrossTab.h"
#include "engine/fitting/CurveFit.h"
#include "worksheet/ColumnScans.h"
#include "worksheet/modifications/ProcessIf.h"
#include "worksheet/modifications/Transform.h"

namespace amx {
namespace {

using test::LoadSheet;

TEST(ColumnScansTest, CurveFitUsesTheUsableTransformedPairs) {
    Session s;
    // Row 3 has a missing y, row 5 is excluded by Process If (Keep = 0).
    LoadSheet(s, {"X", "Y", "Keep"},
              {{"1", "2", "1"}, {"2", "4", "1"}, {"3", "", "1"}, {"4", "8", "1"}, {"5", "100", "0"}});
    ProcessIfDialogInput in;
    in.cond[0] = {3, "Keep", PiRelation::Equal, "1"};
    ASSERT_EQ(ApplyProcessIfDialog(s, in), "Process If: Keep = 1");
    TCurveFit f;
    GetColumnInfo(s, f, 1, 2, CurveModel::Linear);
    EXPECT_EQ(f.n, 3u);
    f.Solve(s);
    EXPECT_NEAR(static_cast<double>(f.B), 2, 1e-15);
    EXPECT_NEAR(static_cast<double>(R2Columns(s, f, 1, 2)), 1, 1e-15);

    // "X + 1" on both values: y + 1 = 2(x + 1) - 1.
    s.Transform.no = TransformKind::Linear;
    s.Transform.A = 1;
    s.Transform.B = 1;
    GetColumnInfo(s, f, 1, 2, CurveModel::Linear);
    f.Solve(s);
    EXPECT_NEAR(static_cast<double>(f.A), -1, 1e-14);
    EXPECT_EQ(f.X()[0], 2);
}

TEST(ColumnScansTest, GetColumnInfoStopsAtAValueTheModelCannotTake) {
    Session s;
    LoadSheet(s, {"X", "Y"}, {{"1", "2"}, {"0", "4"}, {"3", "5"}, {"4", "-1"}});
    struct Case {
        int model;
        std::uint32_t pairs;  // taken before the refusal
        bool refused;
    };
    const Case cases[] = {
        {CurveModel::Linear, 4, false},     {CurveModel::Exponential, 3, true},
        {CurveModel::Logarithmic, 1, true}, {CurveModel::Growth, 3, true},
        {CurveModel::Quadratic, 4, false},  {CurveModel::Inverse, 1, true},
    };
    for (const Case& c : cases) {
        TCurveFit f;
        GetColumnInfo(s, f, 1, 2, c.model);
        EXPECT_EQ(f.n, c.pairs) << CurveModelName(c.model);
        EXPECT_EQ(s.StatErrorCode, c.refused ? 1 : 0) << CurveModelName(c.model);
        EXPECT_EQ(f.Fit, c.refused ? 0 : c.model) << CurveModelName(c.model);
    }
}

TEST(ColumnScansTest, CrossTabCountsTheStoredCategories) {
    Session s;
    LoadSheet(s, {"A", "B"}, {{"1", "x"}, {"1", "y"}, {"2", "x"}, {"3", ""}, {"", "y"}});
    // An active transform does not move the categories: the two 1s stay
    // together and 2 stays 2.
    s.Transform.no = TransformKind::Linear;
    s.Transform.A = 1;
    s.Transform.B = 1;
    TCrossTab t;
    TRunInfo ri;
    GenerateFreqArray(s, t, 1, 2, ri);
    ASSERT_EQ(s.StatErrorCode, 0);
    EXPECT_EQ(t.C1Index, (std::vector<double>{3, 1, 2, 3}));
    EXPECT_EQ(t.C2Index, (std::vector<double>{2, 1, 2}));  // text levels x = 1, y = 2
    EXPECT_EQ(t.FreqArray[1][1], 1);
    EXPECT_EQ(t.FreqArray[1][2], 1);
    EXPECT_EQ(t.FreqArray[2][1], 1);
    EXPECT_EQ(t.FreqArray[3][0], 0);
    EXPECT_EQ(t.N(), 3);
    EXPECT_EQ(GetLevelName(s, 2, 2), "y");

    GenerateFreqArray(s, t, 0, 2, ri);
    EXPECT_EQ(s.StatErrorCode, 2);

    Session empty;
    GenerateFreqArray(empty, t, 1, 2, ri);
    EXPECT_EQ(t.C1IndexLength, 1);
    EXPECT_EQ(t.N(), 0);
}

TEST(ColumnScansTest, ColumnPearsonR) {
    Session s;
    // x = 1e6 + 0.1i, y = 2 + 0.3i + ((7i mod 11) - 5)/100, i = 1..50, and a
    // group column: R cor(x, y) on the doubles x, and on even i only
    // cor(x[e], y[e]).
    test::Rows rows;
    for (int i = 1; i <= 50; ++i) {
        char x[64], y[64];
        std::snprintf(x, sizeof x, "%.17g", 1e6 + 0.1 * i);
        std::snprintf(y, sizeof y, "%.17g", 2 + 0.3 * i + ((7 * i) % 11 - 5) / 100.0);
        rows.push_back({x, y, std::to_string(i % 2)});
    }
    LoadSheet(s, {"X", "Y", "G"}, rows);
    EXPECT_NEAR(static_cast<double>(ColumnPearsonR(s, 1, 2)), 0.9999734280295276, 1e-13);
    EXPECT_FALSE(s.corr.Error);
    EXPECT_NEAR(static_cast<double>(ColumnPearsonRWhere(s, 3, 0, 1, 2)), 0.99997432653048346, 1e-13);
    EXPECT_EQ(s.corr.n, 25);
}

}  // namespace
}  // namespace amx
