// The setup page's assignment table, the specification boxes and the item
// matrix with its grid.
#include <gtest/gtest.h>

#include "../worksheet/TestSheets.h"
#include "MsaTestData.h"
#include "common/Sentinels.h"
#include "msa/MsaItemMatrix.h"

namespace amx {
namespace {

using test::LoadSheet;

void SixColumns(Session& s) {
    LoadSheet(s, {"X1", "X2", "X3", "Y1", "Y2", "Ref"},
              {{"1", "2", "3", "4", "5", "6"}, {"2", "", "4", "4", "4", "3"}, {"3", "3", "3", "", "", ""}});
}

TEST(MsaSetupTest, IncludeExcludeAndNaming) {
    Session s;
    SixColumns(s);
    MsaSettings st;
    MsaSetup setup;
    setup.Reset(s);
    ASSERT_EQ(setup.rows.size(), 1u);
    EXPECT_EQ(setup.rows[0].name, "A1");
    EXPECT_EQ(setup.available, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(setup.ExcludeEnabled(0));
    setup.Include(s, 0, {3, 1}, st);
    EXPECT_EQ(setup.rows[0].columns, (std::vector<int>{1, 3}));
    EXPECT_EQ(setup.rows[0].name, "X1");
    EXPECT_EQ(setup.measureColumns, 2);
    EXPECT_EQ(setup.available, (std::vector<int>{2, 4, 5, 6}));
    setup.Include(s, 0, {2}, st);
    EXPECT_EQ(setup.rows[0].columns, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(setup.measureColumns, 3);
    // The name cell removes the last column; a measure cell its own column.
    setup.Exclude(s, 0, 0);
    EXPECT_EQ(setup.rows[0].columns, (std::vector<int>{1, 2}));
    setup.Exclude(s, 0, 1);
    EXPECT_EQ(setup.rows[0].columns, (std::vector<int>{2}));
    EXPECT_EQ(setup.rows[0].name, "X1");  // X2 has no title: the name stays
    EXPECT_EQ(setup.measureColumns, 1);
    setup.Exclude(s, 0, 1);
    EXPECT_EQ(setup.rows[0].name, "A1");
    EXPECT_EQ(setup.available, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(setup.Complete());
}

TEST(MsaSetupTest, AppraiserCountAndStandard) {
    Session s;
    SixColumns(s);
    MsaSettings st;
    MsaSetup setup;
    setup.Reset(s);
    setup.SetAppraiserCount(3);
    EXPECT_EQ(setup.rows[2].name, "A3");
    setup.Include(s, 0, {1, 2, 3}, st);
    setup.Include(s, 1, {4, 5}, st);
    setup.Include(s, 2, {6}, st);
    EXPECT_TRUE(setup.Complete());
    // Set Standard on row 1 keeps its first column only.
    setup.ToggleStandard(s, 1);
    EXPECT_EQ(setup.standardRow, 1);
    EXPECT_EQ(setup.rows[1].name, "Standard");
    EXPECT_EQ(setup.rows[1].columns, (std::vector<int>{4}));
    EXPECT_EQ(setup.available, (std::vector<int>{5}));
    EXPECT_FALSE(setup.IncludeEnabled(1));
    EXPECT_TRUE(setup.IncludeEnabled(0));
    EXPECT_FALSE(setup.CellSelectable(1, 2));
    EXPECT_TRUE(setup.CellSelectable(1, 1));
    EXPECT_EQ(setup.AppraiserRows(), (std::vector<int>{0, 2}));
    // Again: the mark goes, the row takes its column's name.
    setup.ToggleStandard(s, 1);
    EXPECT_EQ(setup.standardRow, -1);
    EXPECT_EQ(setup.rows[1].name, "Y1");
    // Fewer rows return their columns and drop the mark.
    setup.ToggleStandard(s, 2);
    setup.SetAppraiserCount(2);
    EXPECT_EQ(setup.standardRow, -1);
    EXPECT_EQ(setup.available, (std::vector<int>{5, 6}));
}

TEST(MsaSetupTest, SpecificationBoxesAndTolerance) {
    MsaSettings st;
    // Defaults: USL and LSL checked at "0": given, T = 0 (no percentages).
    auto t = ReadTolerance(st);
    EXPECT_TRUE(t.uslGiven && t.lslGiven);
    EXPECT_EQ(t.T, 0);
    st.uslText = "10.5";
    st.lslText = "1,000";
    EXPECT_EQ(ReadTolerance(st).T, 10.5L - 1000);
    st.CheckRange(true);
    EXPECT_FALSE(st.uslChecked || st.lslChecked);
    EXPECT_TRUE(st.RangeFieldShown());
    EXPECT_FALSE(st.UslFieldShown());
    st.rangeText = "abc";
    EXPECT_FALSE(ReadTolerance(st).HasT());  // unreadable: not given
    st.rangeText = "6";
    EXPECT_EQ(ReadTolerance(st).T, 6);
    st.CheckUsl(true);
    EXPECT_FALSE(st.rangeChecked);
    EXPECT_TRUE(st.UslFieldShown());
    EXPECT_FALSE(st.LslFieldShown());
    EXPECT_FALSE(ReadTolerance(st).HasT());  // one limit only
    // Nominal data hides the limits: they no longer count.
    st.level = MsaDataLevel::Nominal;
    EXPECT_FALSE(st.UslFieldShown());
    EXPECT_EQ(st.RangeCaption(), "OK");
    EXPECT_FALSE(ReadTolerance(st).uslGiven);
}

TEST(MsaSetupTest, FirstRowFillsTheSpecificationFields) {
    Session s;
    test::LoadExample(s, "attribute-agreement.amx");
    MsaSettings st;
    st.level = MsaDataLevel::Nominal;
    MsaSetup setup;
    setup.Reset(s);
    setup.Include(s, 0, {1, 2, 3}, st);
    EXPECT_TRUE(st.rangeChecked);
    EXPECT_EQ(st.rangeText, "1");
    EXPECT_EQ(setup.rows[0].name, "A");
    // Removing the first column leaves the fields as they are.
    st.rangeText = "2";
    setup.Exclude(s, 0, 1);
    EXPECT_EQ(st.rangeText, "2");
}

TEST(MsaItemMatrixTest, IntervalMatrixAndGrid) {
    Session s;
    SixColumns(s);
    MsaSettings st;
    MsaSetup setup = test::Assign(s, st, {{1, 2, 3}, {4, 5}}, 6);
    const MsaItemMatrix mx = BuildItemMatrix(s, setup, st);
    ASSERT_EQ(mx.N, 3);
    ASSERT_EQ(mx.m, 3);
    // C = (A + 1)·m + assigned columns = 3·3 + 6.
    ASSERT_EQ(mx.C(), 15);
    const double M = MissingValue;
    // Row 2: X = 2, -, 4 (mean 3, range 2), Y = 4, 4, Ref 3; row 3: Ref missing.
    EXPECT_EQ(mx.cols[3][1], 3);
    EXPECT_EQ(mx.cols[4][1], 0);   // std diff 3 - 3
    EXPECT_EQ(mx.cols[5][1], 2);   // range
    EXPECT_EQ(mx.cols[4][2], M);   // no standard value: no difference
    EXPECT_EQ(mx.cols[10][0], 1);  // Y's range of 4, 5
    EXPECT_EQ(mx.cols[8][2], M);   // Y's mean of item 3: no values
    EXPECT_EQ(mx.cols[10][2], M);  // nor a range
    EXPECT_EQ(mx.standardColumn, 11);
    EXPECT_EQ(mx.cols[12][0], 3);  // Mean(All) of 1..5
    EXPECT_EQ(mx.cols[14][0], 4);  // Range(All)
    EXPECT_EQ(mx.cols[13][0], -3);  // Diff(All) = 3 - 6
    // The mean row: the mean over the valid items.
    EXPECT_DOUBLE_EQ(mx.cols[0][3], 2);
    EXPECT_DOUBLE_EQ(mx.cols[1][3], 2.5);

    ItemAnalysisGrid grid(s, mx, 2);
    EXPECT_EQ(grid.Heading(0), "Item");
    EXPECT_EQ(grid.Heading(1), "X1[1]");
    EXPECT_EQ(grid.Heading(3), "X1[3]");
    EXPECT_EQ(grid.Heading(4), "Mean(X1)");
    EXPECT_EQ(grid.Heading(6), "Range(X1)");
    EXPECT_EQ(grid.Heading(12), "Standard");
    EXPECT_EQ(grid.Heading(13), "Mean(All)");
    EXPECT_EQ(grid.Heading(14), "Diff(All)");
    EXPECT_EQ(grid.Heading(15), "Range(All)");
    EXPECT_EQ(grid.CellText(0, 1), "2");
    EXPECT_EQ(grid.CellText(0, 3), "Mean");
    EXPECT_EQ(grid.CellText(2, 1), "");
    EXPECT_EQ(grid.CellText(4, 1), "3.00");
    const MsaCellColour colours[] = {MsaCellColour::White, MsaCellColour::White, MsaCellColour::White,
                                     MsaCellColour::White, MsaCellColour::Yellow, MsaCellColour::Lime,
                                     MsaCellColour::Aqua};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.Colour(c), colours[c]) << c;
    EXPECT_EQ(grid.Colour(12), MsaCellColour::Lime);
    const ResultTable t = grid.Table();
    EXPECT_EQ(t.RowCount(), 4);
}

TEST(MsaItemMatrixTest, NominalModesAndRowFilter) {
    Session s;
    LoadSheet(s, {"R1", "R2", "R3", "Ref"},
              {{"2", "1", "1", "1"}, {"3", "1", "2", "3"}, {"2", "2", "", "2"}, {"4", "2", "4", "4"}, {"1", "3", "", "3"}});
    MsaSettings st;
    st.level = MsaDataLevel::Nominal;
    MsaSetup setup = test::Assign(s, st, {{1, 2, 3}}, 4);
    const MsaItemMatrix mx = BuildItemMatrix(s, setup, st);
    // Modes: (2,1,1) -> 1; (3,1,2) no run -> smallest 1; (2,2) -> 2;
    // (4,2,4) -> 4; (1,3) two values -> the first, 1.
    const double modes[] = {1, 1, 2, 4, 1}, values[] = {2, 3, 1, 2, 2}, match[] = {1, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mx.cols[3][i], modes[i]) << i;
        EXPECT_EQ(mx.cols[4][i], match[i]) << i;
        EXPECT_EQ(mx.cols[5][i], values[i]) << i;
    }
    EXPECT_EQ(mx.cols[0][5], MissingValue);  // no mean row for nominal data
    ItemAnalysisGrid grid(s, mx, 0);
    EXPECT_EQ(grid.Heading(4), "Mode(R1)");
    EXPECT_EQ(grid.Heading(6), "Values(R1)");
    EXPECT_EQ(grid.CellText(0, 5), "");
    EXPECT_EQ(grid.Table().RowCount(), 5);
}

TEST(MsaSetupTest, VariablesStudiesRefuseTextNominalOnesTakeIt) {
    MsaSetup setup;
    setup.rows = {{"A", {4, 1}}};
    MsaSettings nominal;
    nominal.level = MsaDataLevel::Nominal;
    EXPECT_EQ(test::RefusalOf([&](Session& s, int) { return RefuseTextMeasurements(s, setup, {}) ? "" : "kept"; }, 0),
              test::kWeightRefusal);
    EXPECT_EQ(test::RefusalOf([&](Session& s, int) { return RefuseTextMeasurements(s, setup, nominal) ? "refused" : ""; },
                              0),
              "");
}

}  // namespace
}  // namespace amx
