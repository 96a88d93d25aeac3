// The variables chart setup without widgets: lists and linked defaults,
// visibility, the checks of "&Action", layout codes, selections and the cut
// of rows into subgroups for every layout.
#include <gtest/gtest.h>

#include <random>

#include "../worksheet/TestSheets.h"
#include "spc/VarChartSetup.h"
#include "worksheet/modifications/ProcessIf.h"
#include "spc/AttrChart.h"

namespace amx {
namespace {

using test::LoadSheet;
using test::Rows;

VarSetupState Fresh(int columns, std::vector<int> measures) {
    VarSetupState st;
    st.columnCount = columns;
    SetMeasures(st, std::move(measures));
    return st;
}

// Six lists are checked here, together with how choosing a type or limit re-links the other lists'
// current entries. One measure with no constant size is individual mode, where location offers
// only X or None and dispersion only Moving Range or None.
TEST(VarChartSetup, ListsFollowTheModeAndChartTypes) {
    VarSetupState st = Fresh(3, {1});
    auto l = ListsOf(st);
    EXPECT_EQ(l.locType, (std::vector<std::string>{"X", "None"}));
    EXPECT_EQ(l.dispType, (std::vector<std::string>{"Moving Range", "None"}));
    EXPECT_EQ(l.locLimit.front(), "Average MR");
    EXPECT_EQ(LocCenterText(st), "Average X");
    EXPECT_EQ(ListsOf(st).locCenter[1], "Median of Xs");

    // Ticking constant size leaves individual mode. From then on, the lists and their linked
    // defaults follow the chosen location and dispersion types.
    SetConstantSize(st, true);
    EXPECT_FALSE(IndividualMode(st));
    ChooseLocType(st, 1);  // Median
    EXPECT_EQ(LocTypeText(st), "Median");
    EXPECT_EQ(LocLimitText(st), "Median Range");
    EXPECT_EQ(LocCenterText(st), "Median of Medians");
    EXPECT_EQ(DispLimitText(st), "Median Range");
    // With Median as location, picking Std Dev for dispersion moves both limit methods to "Median
    // Std Dev". A dispersion choice also rewrites the location limit.
    ChooseDispType(st, 1);  // Std Dev (s)
    EXPECT_EQ(DispLimitText(st), "Median Std Dev");
    EXPECT_EQ(LocLimitText(st), "Median Std Dev");
    EXPECT_EQ(DispCenterText(st), "Median Std Dev (s)");
    l = ListsOf(st);
    // The trailing spaces in these expected texts are compared exactly, so trimming the list
    // strings would fail these checks.
    EXPECT_EQ(l.dispLimit[7], "Std Dev of Std Dev ");
    EXPECT_EQ(l.locLimit[5], "Average MR of Medians");
    ChooseDispType(st, 2);  // Variance
    EXPECT_EQ(DispLimitText(st), "Average Variance");
    ChooseDispLimit(st, 6);  // Median MR of Variance
    EXPECT_EQ(DispLimitText(st), "Median MR of Variance ");
    EXPECT_EQ(LocLimitText(st), "Median MR of Medians");
    EXPECT_EQ(DispCenterText(st), "Average Variance (s²)");  // "of" in the text: average entry
    ChooseDispLimit(st, 1);
    EXPECT_EQ(DispCenterText(st), "Median Variance (s²)");
    // Back to individual values: all six lists to their first item.
    SetConstantSize(st, false);
    // After constant size is cleared, each list returns to its first entry, whatever was chosen
    // before.
    EXPECT_EQ(LocTypeText(st), "X");
    EXPECT_EQ(DispLimitText(st), "Average MR");
}

TEST(VarChartSetup, VisibilityRules) {
    // A single-column sheet shows no sets, group, sample or layout controls, while the constant
    // box, action, MR count and Std Err stay visible.
    VarSetupState one = Fresh(1, {1});
    auto v = VisibilityOf(one);
    EXPECT_FALSE(v.setsControls || v.groupControls || v.sampleButton || v.layoutBox);
    EXPECT_TRUE(v.constantBox && v.action && v.mrCount && v.stdErr);

    VarSetupState st = Fresh(3, {1, 2});
    SetConstantSize(st, true);
    // Subgrouping in rows hides the constant box and the sample controls, and relabels the
    // measures.
    SetLayoutRows(st, true);
    v = VisibilityOf(st);
    EXPECT_FALSE(v.constantBox || v.sampleButton || v.sampleSpin);
    EXPECT_EQ(v.measureCaption, "Subgroup Measures");

    // Known Std Dev for location while the dispersion chart is None.
    VarSetupState k = Fresh(3, {1});
    SetConstantSize(k, true);
    ChooseDispType(k, 3);  // None
    ChooseLocLimit(k, 8);  // Known Std Dev
    v = VisibilityOf(k);
    // Known Std Dev on location shows the sigma field. All dispersion controls stay hidden because
    // the dispersion chart is None.
    EXPECT_TRUE(v.sigma);
    EXPECT_FALSE(v.dispLimits || v.dispCenter || v.mrCount);
    ChooseLocLimit(k, 10);  // User Defined
    v = VisibilityOf(k);
    EXPECT_TRUE(v.locUser);
    EXPECT_FALSE(v.locCenter || v.positiveLimits || v.sigma);
    // Once both charts are None, the action is hidden.
    ChooseLocType(k, 2);  // None, with the dispersion chart None too
    EXPECT_FALSE(VisibilityOf(k).action);
}

TEST(VarChartSetup, LayoutCodeCountsOnlyShownControls) {
    struct Case {
        const char* what;
        std::vector<int> measures;
        bool groups, constant, rows;
        int sample;
        int layout;
    };
    // Each case describes the shown controls and the layout code expected for them. Codes 1 to 14
    // cover every combination of one or more measures, groups, constant size, rows and sample
    // column.
    const Case cases[] = {
        {"one, individuals", {1}, false, false, false, 0, 1},
        {"one, constant", {1}, false, true, false, 0, 4},
        {"one, sample", {1}, false, false, false, 3, 3},
        {"two, columns", {1, 2}, false, false, false, 0, 5},
        {"two, rows", {1, 2}, false, false, true, 0, 2},
        {"two, constant", {1, 2}, false, true, false, 0, 7},
        {"two, sample", {1, 2}, false, false, false, 3, 6},
        {"groups, one", {1}, true, false, false, 0, 8},
        {"groups, rows", {1, 2}, true, false, true, 0, 9},
        {"groups, sample", {1}, true, false, false, 3, 10},
        {"groups, constant", {1}, true, true, false, 0, 11},
        {"groups, columns", {1, 2}, true, false, false, 0, 12},
        {"groups, two, sample", {1, 2}, true, false, false, 3, 13},
        {"groups, two, constant", {1, 2}, true, true, false, 0, 14},
        // Hidden but still set: a ticked box or a chosen sample variable
        // under "Subgroups in Rows" no longer count.
        {"rows hide the ticked box", {1, 2}, false, true, true, 0, 2},
        {"rows hide the sample variable", {1, 2}, false, false, true, 3, 2},
    };
    // Four columns leave column 3 free as the sample column and column 4 free as the group column.
    for (const auto& c : cases) {
        VarSetupState st = Fresh(4, c.measures);
        if (c.sample) SetSampleColumn(st, c.sample);
        if (c.constant) st.constantSize = true;  // as the box may be left ticked
        if (c.rows) SetLayoutRows(st, true);
        if (c.groups) st.groupColumns = {4};
        EXPECT_EQ(LayoutCode(st), c.layout) << c.what;
    }
    // Codes outside the table map to layout 0.
    EXPECT_EQ(LayoutFromCode(1011), 0);
    EXPECT_EQ(LayoutFromCode(110), 0);
}

// This asserts that the validator's result agrees with an empty message, then returns the message
// so each case can compare the refusal text. Success is the empty string.
std::string ValidateVarChartSetup(Session& s, const VarSetupState& st, VarChartSetup& out) {
    std::string message;
    const bool ok = amx::ValidateVarChartSetup(s, st, out, message);
    EXPECT_EQ(ok, message.empty());
    return message;
}

// Committing a fresh two-column state with constant size gives the defaults checked here: Average
// Range limits, layout 4, subgroup size 5 and measure name "Value".
TEST(VarChartSetup, ActionChecksInOrderAndCommitsAllOrNothing) {
    Session s;
    LoadSheet(s, {"A", "B"}, {{"1", "2"}, {"3", "4"}});
    VarSetupState st = Fresh(2, {1});
    SetConstantSize(st, true);
    VarChartSetup out;
    ASSERT_EQ(ValidateVarChartSetup(s, st, out), "");
    EXPECT_EQ(out.settings.LocLimitMethod, Method::AverageRange);
    EXPECT_EQ(out.settings.Layout, 4);
    EXPECT_EQ(out.settings.SubgroupSize, 5);
    EXPECT_EQ(out.run.MeasureName, "Value");
    // This snapshot is copied into each failing case to show that a refused validation writes
    // nothing.
    const VarChartSetup before = out;

    struct Case {
        const char* what;
        void (*change)(VarSetupState&);
        const char* message;
    };
    // Each case breaks exactly one field, and the message expected is the first check it fails.
    const Case cases[] = {
        {"empty Std Err", [](VarSetupState& x) { x.stdErrText = ""; }, "Std Err Not Valid!"},
        {"zero Std Err", [](VarSetupState& x) { x.stdErrText = "0"; }, "Std Err Not Valid!"},
        {"known sigma 0",
         [](VarSetupState& x) {
             // Index 8 selects Known Std Dev, and a sigma of 0 is refused.
             ChooseLocLimit(x, 8);
             x.sigmaText = "0";
         },
         "Known Sigma Not Valid!"},
        {"mu not a number",
         [](VarSetupState& x) {
             // Location center 2 needs a known location parameter, so text that is not a number is
             // refused.
             x.locCenter = 2;
             x.muText = "abc";
         },
         "Known Location Parameter Not Valid!"},
        {"UCL below CL",
         [](VarSetupState& x) {
             ChooseLocLimit(x, 10);
             // A ticked UCL of 10 below a ticked CL of 12 is refused.
             x.locUserText = {"10", "12", ""};
             x.locUserBox = {true, true, false};
         },
         "User Defined Location Limits Not Valid!"},
        {"negative dispersion limit",
         [](VarSetupState& x) {
             // Dispersion limit index 10 selects user-defined limits, and a negative ticked LCL of
             // -1 is refused.
             x.dispLimit = 10;
             x.dispUserText = {"-1", "", ""};
             x.dispUserBox = {true, false, false};
         },
         "User Defined Dispersion Limits Not Valid!"},
    };
    for (const auto& c : cases) {
        VarSetupState bad = st;
        bad.sampleSize = 9;  // changed too, and must not leak into the settings
        c.change(bad);
        VarChartSetup kept = before;
        // The subgroup size and limit method checked after this remain those of the snapshot, not
        // the 9 set on the broken state.
        EXPECT_EQ(ValidateVarChartSetup(s, bad, kept), c.message) << c.what;
        EXPECT_EQ(kept.settings.SubgroupSize, 5) << c.what;
        EXPECT_EQ(kept.settings.LocLimitMethod, Method::AverageRange) << c.what;
    }
    // Only CL ticked: accepted, the others stored as missing.
    VarSetupState cl = st;
    ChooseLocLimit(cl, 10);
    // A ticked box with text is stored. An unticked box is stored as MissingValue.
    cl.locUserBox = {false, true, false};
    cl.locUserText = {"", "12", ""};
    ASSERT_EQ(ValidateVarChartSetup(s, cl, out), "");
    EXPECT_EQ(out.settings.LocUserCL, 12);
    EXPECT_EQ(out.settings.LocUserUCL, MissingValue);
}

// This gives the number of values in each subgroup, in subgroup order.
std::vector<std::size_t> Sizes(const SubgroupList& g) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < g.size(); ++i) out.push_back(g.count(i));
    return out;
}

// This commits a state that every caller here expects to validate without a message.
VarChartSetup Committed(Session& s, VarSetupState st) {
    VarChartSetup out;
    EXPECT_EQ(ValidateVarChartSetup(s, st, out), "");
    return out;
}

TEST(VarChartSetup, SubgroupsOfEveryLayoutFamily) {
    Session s;
    LoadSheet(s, {"X", "Y", "Sample", "Group"},
              {{"1", "2", "1", "a"},
               {"2", "", "1", "a"},
               {"3", "4", "2", "b"},
               {"4", "5", "3", "a"},
               {"5", "6", "5", "b"},
               {"6", "7", "5", "a"},
               {"7", "8", "", "b"},
               {"8", "9", "7", "a"},
               {"9", "1", "7", "b"},
               {"10", "2", "7", "a"},
               {"11", "3", "7", "b"},
               {"12", "4", "7", "a"}});
    // Sample values 1, 1, 2, 3, 5, 5: points of 2, 1, 1, 2 values and a
    // break where 4 is missing; the missing sample cell joins nothing.
    VarSetupState st = Fresh(4, {1});
    // Column 3 as sample column gives layout 3.
    SetSampleColumn(st, 3);
    auto setup = Committed(s, st);
    EXPECT_EQ(setup.settings.Layout, 3);
    auto g = FormSubgroups(s, setup, {1, 0, "X"}, true);
    // Sample 7 on rows 8 to 12 forms the fifth subgroup of 5. Breaks follow sample 3 (4 absent)
    // and sample 5 (6 absent). Row 7's missing sample joins no subgroup.
    EXPECT_EQ(Sizes(g), (std::vector<std::size_t>{2, 1, 1, 2, 5}));
    EXPECT_EQ(g.breakAfter, (std::vector<std::uint8_t>{0, 0, 1, 1, 0}));
    EXPECT_EQ(g.startRow, (std::vector<std::int32_t>{1, 3, 4, 5, 8}));

    // Constant size 5 on 12 rows: 5, 5, 2.
    st = Fresh(4, {1});
    SetConstantSize(st, true);
    setup = Committed(s, st);
    // Twelve rows in fives give 5, 5 and then a partial 2, and the partial last subgroup is kept.
    EXPECT_EQ(Sizes(FormSubgroups(s, setup, {1, 0, "X"}, false)), (std::vector<std::size_t>{5, 5, 2}));

    // Rows: each row one subgroup of its valid values.
    st = Fresh(4, {1, 2});
    SetLayoutRows(st, true);
    setup = Committed(s, st);
    EXPECT_EQ(setup.settings.Layout, 2);
    // Each of the 12 rows is a subgroup. Row 2 has an empty Y, so its subgroup holds only X.
    g = FormSubgroups(s, setup, {1, 0, ""}, false);
    EXPECT_EQ(g.size(), 12u);
    EXPECT_EQ(g.count(0), 2u);
    EXPECT_EQ(g.count(1), 1u);
    auto sel = BuildChartSelections(s, setup);
    ASSERT_EQ(sel.size(), 1u);
    // Measures in rows give one selection named from the first to the last measure.
    EXPECT_EQ(sel[0].name, "X..Y");

    // Grouped constant size with rows failing Process If: subgroups of n
    // counted rows of the run.
    ProcessIfDialogInput pi;
    // X greater than 6 keeps rows 7 to 12. Of those, group a holds X 8, 10 and 12, and group b
    // holds 7, 9 and 11.
    pi.cond[0] = {1, "X", PiRelation::Greater, "6"};
    ApplyProcessIfDialog(s, pi);
    st = Fresh(4, {1});
    SetConstantSize(st, true);
    st.sampleSize = 2;
    st.groupColumns = {4};
    setup = Committed(s, st);
    // Groups with constant size give layout 11, with one selection per group level in order.
    EXPECT_EQ(setup.settings.Layout, 11);
    sel = BuildChartSelections(s, setup);
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0].name, "a");
    EXPECT_EQ(sel[1].name, "b");
    // Run a passing the filter: rows 8, 10, 12.
    g = FormSubgroups(s, setup, sel[0], false);
    EXPECT_EQ(Sizes(g), (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(g.values, (std::vector<double>{8, 10, 12}));

    // Columns by group: header(run) names.
    st = Fresh(4, {1, 2});
    st.groupColumns = {4};
    setup = Committed(s, st);
    sel = BuildChartSelections(s, setup);
    ASSERT_EQ(sel.size(), 4u);
    EXPECT_EQ(sel[1].name, "X(b)");
    EXPECT_EQ(sel[2].name, "Y(a)");
}

// Bucketing by sample value equals a scan of every row for every value.
TEST(VarChartSetup, SampleBucketsMatchBruteForce) {
    // The fixed seed makes all 30 trials repeat exactly.
    std::mt19937 gen(11);
    for (int trial = 0; trial < 30; ++trial) {
        Session s;
        Rows rows;
        std::uniform_int_distribution<int> sample(-3, 8), coin(0, 9);
        const int n = 40;
        for (int r = 0; r < n; ++r)
            rows.push_back({coin(gen) == 0 ? "" : std::to_string(r), coin(gen) == 0 ? "" : std::to_string(sample(gen))});
        LoadSheet(s, {"X", "S"}, rows);
        VarSetupState st = Fresh(2, {1});
        SetSampleColumn(st, 2);
        const auto setup = Committed(s, st);
        const auto g = FormSubgroups(s, setup, {1, 0, ""}, true);
        std::vector<std::vector<double>> ref;
        std::vector<std::uint8_t> refBreak;
        // Sample values from the smallest to the largest present.
        long lo = 99, hi = -99;
        for (int r = 1; r <= n; ++r) {
            const double sv = s.DataList.Value(2, r);
            if (sv == MissingValue) continue;
            lo = std::min(lo, std::lround(sv));
            hi = std::max(hi, std::lround(sv));
        }
        // Every integer from lo to hi is visited in order. A value that gives no X, either absent
        // or with all its X blank, marks a break after the previous subgroup. Before the first
        // subgroup, there is nothing to mark.
        for (long v = lo; v <= hi; ++v) {
            std::vector<double> sub;
            for (int r = 1; r <= n; ++r) {
                const double sv = s.DataList.Value(2, r);
                if (sv == MissingValue || std::lround(sv) != v) continue;
                const double x = s.DataList.Value(1, r);
                if (x != MissingValue) sub.push_back(x);
            }
            if (sub.empty()) {
                if (!refBreak.empty()) refBreak.back() = 1;
                continue;
            }
            ref.push_back(sub);
            refBreak.push_back(0);
        }
        std::vector<std::vector<double>> got;
        // Subgroup i spans values from offset[i] up to offset[i + 1], so the offsets hold one more
        // entry than there are subgroups.
        for (std::size_t i = 0; i < g.size(); ++i)
            got.emplace_back(g.values.begin() + static_cast<std::ptrdiff_t>(g.offset[i]),
                             g.values.begin() + static_cast<std::ptrdiff_t>(g.offset[i + 1]));
        ASSERT_EQ(got, ref) << trial;
        ASSERT_EQ(g.breakAfter, refBreak) << trial;
    }
}

// Control charts plot measurements and counts, never a text column's level
// codes; Length (numbers) is charted.
TEST(VarChartSetupTest, ChartsRefuseATextColumn) {
    // Only the measure column is set here, so the message comes from checking that column.
    auto varChart = [](Session& s, int m) {
        VarSetupState st;
        st.columnCount = 4;
        st.measures = {m};
        VarChartSetup out;
        std::string message;
        ValidateVarChartSetup(s, st, out, message);
        return message;
    };
    auto attrChart = [](Session& s, int m) {
        AttrSetupState st;
        st.columnCount = 4;
        st.measures = {m};
        // The attribute setup also gets a constant size of 50 in its first field before
        // validation.
        st.fields[0].constant = true;
        st.fields[0].sizeText = "50";
        AttrChartSetup out;
        std::string message;
        ValidateAttrChartSetup(s, st, out, message);
        return message;
    };
    // Both validators run through the same checks: column 1 must be refused with the shared text,
    // and column 4 must be accepted.
    for (const auto& run : {std::function<std::string(Session&, int)>(varChart), {attrChart}}) {
        EXPECT_EQ(test::RefusalOf(run, 1), test::kWeightRefusal);
        EXPECT_EQ(test::RefusalOf(run, 4), "");
    }
}

}  // namespace
}  // namespace amx
