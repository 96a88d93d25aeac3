// Attributes charts from setup to summary: textbook limits, exact limits
// against R, the spread methods, sets, breaks, selections, the checks of
// "&Action", and the faults of partial commits, rounded sums, k <= 0, a last
// point without a statistic and a zero-span axis.
#include <gtest/gtest.h>

#include <cmath>

#include "../worksheet/TestSheets.h"
#include "common/Messages.h"
#include "spc/AttrChartDrawing.h"

namespace amx {
namespace {

using test::LoadSheet;
using test::Rows;

constexpr double M = MissingValue;

std::string Num(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// Columns: counts, sizes (optional), sets (optional).
Rows Sheet(const std::vector<double>& counts, const std::vector<double>& sizes = {},
           const std::vector<double>& sets = {}) {
    Rows r;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::vector<std::string> row{counts[i] == M ? "" : Num(counts[i])};
        if (!sizes.empty()) row.push_back(sizes[i] == M ? "" : Num(sizes[i]));
        if (!sets.empty()) row.push_back(Num(sets[i]));
        r.push_back(row);
    }
    return r;
}

// The "Columns" tab with measure 1, a size column 2 or a constant size.
AttrSetupState State(int columns, int type, int method, const std::string& constantSize = "") {
    AttrSetupState st;
    ResetAttrSetup(st, columns);
    st.measures = {1};
    ChooseAttrType(st, type);
    ChooseAttrMethod(st, method);
    if (!constantSize.empty()) {
        SetAttrConstant(st, AttrTab::Columns, true);
        st.fields[0].sizeText = constantSize;
    } else if (type != AttrType::C) {
        st.fields[0].sizeColumn = 2;
    }
    return st;
}

struct Chart {
    AttrChartSetup setup;
    AttrChartData data;
    std::vector<std::string> summary;
};

Chart Draw(Session& s, const AttrSetupState& st, bool breaks = false) {
    Chart c;
    std::string message;
    EXPECT_TRUE(ValidateAttrChartSetup(s, st, c.setup, message)) << message;
    const auto sel = BuildAttrSelections(s, c.setup);
    if (!sel.empty()) LoadAttrChart(s, c.setup, sel.front().v, breaks, c.data);
    c.summary = AttrLimitSummary(s, c.setup.settings, c.data);
    return c;
}

double At(const Chart& c, int col, int point) { return c.data.table.at(col, point); }

// Orange-juice cans (30 samples of 50) and circuit boards (26 units), the
// standard quality-control text's examples for the p, np and c charts; the
// u chart's personal computers (20 samples of 5 units).
const std::vector<double> Cans = {12, 15, 8,  10, 4,  7,  16, 9, 14, 10, 5,  6,  17, 12, 22,
                                  8,  10, 5,  13, 11, 20, 18, 24, 15, 9, 12, 7,  13, 9,  6};
const std::vector<double> Boards = {21, 24, 16, 12, 15, 5,  28, 20, 31, 25, 20, 24, 16,
                                    19, 10, 17, 13, 22, 18, 39, 30, 24, 16, 19, 17, 15};
const std::vector<double> Computers = {10, 12, 8, 14, 10, 16, 11, 7, 10, 15, 9, 5, 7, 11, 12, 6, 8, 10, 7, 5};

TEST(AttrChart, TextbookNormalApproximationLimits) {
    struct Case {
        int type;
        const std::vector<double>* counts;
        const char* size;
        double cl, ucl, lcl, tol;
    } cases[] = {
        {AttrType::P, &Cans, "50", 0.2313, 0.4102, 0.0524, 1e-4},
        {AttrType::NP, &Cans, "50", 11.565, 20.51, 2.62, 6e-3},
        {AttrType::C, &Boards, "1", 19.85, 33.22, 6.48, 1e-2},
        {AttrType::U, &Computers, "5", 1.93, 3.79, 0.07, 6e-3},
    };
    for (const auto& k : cases) {
        Session s;
        LoadSheet(s, {"Count", "Other"}, Sheet(*k.counts, std::vector<double>(k.counts->size(), 1)));
        const Chart c = Draw(s, State(2, k.type, AttrMethod::Normal, k.size));
        ASSERT_EQ(c.data.N, static_cast<int>(k.counts->size()));
        for (int i : {1, c.data.N}) {
            EXPECT_NEAR(At(c, AttrCol::CL, i), k.cl, k.tol) << k.type;
            EXPECT_NEAR(At(c, AttrCol::UCL, i), k.ucl, k.tol) << k.type;
            EXPECT_NEAR(At(c, AttrCol::LCL, i), k.lcl, k.tol) << k.type;
        }
    }
}

TEST(AttrChart, ExactLimitsAgreeWithR) {
    // pbinom(11,50,.1,lower.tail=FALSE) = 0.00322 > pnorm(-3), pbinom(12, ...)
    // = 0.00100 below it: UCL 12.5/50; 0.9^50 = 0.00515, so no LCL.
    // Poisson: UCL = qpois(pnorm(3), lambda) + 0.5, LCL = qpois(pnorm(-3), lambda) - 0.5.
    struct Case {
        int type;
        double count, size, ucl, lcl;
    } cases[] = {
        {AttrType::P, 5, 50, 0.25, M},
        {AttrType::NP, 5, 50, 12.5, M},
        {AttrType::C, 4, 1, 11.5, M},
        {AttrType::C, 20, 1, 35.5, 7.5},
        // u = 50 / 2.5 = 20 a unit, lambda = 20 * 2.5 = 50: qpois(pnorm(3), 50) + 0.5 = 72.5, qpois(pnorm(-3), 50) - 0.5 = 29.5
        {AttrType::U, 50, 2.5, 72.5 / 2.5, 29.5 / 2.5},
        // qpois(pnorm(3), 1e12) + 0.5 = 1000003000001.5, qpois(pnorm(-3), 1e12) - 0.5 = 999997000000.5
        {AttrType::C, 1e12, 1, 1000003000001.5, 999997000000.5},
        // qbinom(pnorm(3), 1e12, 0.1) = 100000900001, qbinom(pnorm(-3), 1e12, 0.1) = 99999100001
        {AttrType::P, 1e11, 1e12, 100000900001.5 / 1e12, 99999100000.5 / 1e12},
    };
    for (const auto& k : cases) {
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({k.count, k.count, k.count}, {k.size, k.size, k.size}));
        const Chart c = Draw(s, State(2, k.type, AttrMethod::Exact, k.type == AttrType::C ? "1" : ""));
        ASSERT_EQ(c.data.N, 3);
        EXPECT_DOUBLE_EQ(At(c, AttrCol::UCL, 3), k.ucl) << k.count;
        if (k.lcl == M) EXPECT_EQ(At(c, AttrCol::LCL, 3), M);
        else EXPECT_DOUBLE_EQ(At(c, AttrCol::LCL, 3), k.lcl) << k.count;
        EXPECT_EQ(c.data.LimitCalls, 1);  // one (set, n)
    }
}

TEST(AttrChart, SpreadMethodsAgreeWithR) {
    // y = 0.10 0.14 0.08 0.12 0.20 0.06 0.10 0.16 (counts out of 50):
    // mean(abs(diff(y)))/1.12838 = 0.0582377263991614,
    // median(abs(diff(y)))/0.954 = 0.0628930817610063, sd(y) = 0.0453557367611073.
    const std::vector<double> counts = {5, 7, 4, 6, 10, 3, 5, 8};
    struct Case {
        int method;
        double e;
    } cases[] = {{AttrMethod::AverageMR, 0.0582377263991614},
                 {AttrMethod::MedianMR, 0.0628930817610063},
                 {AttrMethod::StdDev, 0.0453557367611073}};
    for (const auto& k : cases) {
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet(counts, std::vector<double>(8, 50)));
        const Chart c = Draw(s, State(2, AttrType::P, k.method));
        const double f = 48.0 / 400;
        EXPECT_NEAR(At(c, AttrCol::CL, 4), f, 1e-15);
        EXPECT_NEAR(At(c, AttrCol::SE, 4), k.e, 1e-13);
        EXPECT_NEAR(At(c, AttrCol::UCL, 4), f + 3 * k.e, 1e-13);
        EXPECT_EQ(At(c, AttrCol::LCL, 4), M);  // f - 3e <= 0
    }
    // np chart: the spread of the counts themselves, CL = f * n.
    Session s;
    LoadSheet(s, {"Count", "Size"}, Sheet(counts, std::vector<double>(8, 50)));
    const Chart c = Draw(s, State(2, AttrType::NP, AttrMethod::StdDev));
    EXPECT_NEAR(At(c, AttrCol::CL, 1), 6.0, 1e-12);
    EXPECT_NEAR(At(c, AttrCol::SE, 1), 50 * 0.0453557367611073, 1e-11);
    // p chart with "Standard Deviation" reaching 1: no UCL.
    Session s2;
    LoadSheet(s2, {"Count", "Size"}, Sheet({1, 9, 1, 9}, {10, 10, 10, 10}));
    const Chart wide = Draw(s2, State(2, AttrType::P, AttrMethod::StdDev));
    EXPECT_EQ(At(wide, AttrCol::UCL, 1), M);
}

TEST(AttrChart, CasesOfTheChartTable) {
    {  // u chart, sizes 2, 4, 4: the last two share their limits, the first is wider.
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({4, 6, 10}, {2, 4, 4}));
        const Chart c = Draw(s, State(2, AttrType::U, AttrMethod::Normal));
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 1), 2.0);
        EXPECT_DOUBLE_EQ(At(c, AttrCol::Statistic, 1), 2.0);
        EXPECT_DOUBLE_EQ(At(c, AttrCol::UCL, 2), At(c, AttrCol::UCL, 3));
        EXPECT_DOUBLE_EQ(At(c, AttrCol::UCL, 2), 2 + 3 * std::sqrt(2.0 / 4));
        EXPECT_GT(At(c, AttrCol::UCL, 1), At(c, AttrCol::UCL, 2));
        EXPECT_EQ(c.data.LimitCalls, 2);
    }
    {  // sets 1, 1, 1, 2, 2, 2: each set its own pooled proportion.
        Session s;
        LoadSheet(s, {"Count", "Size", "Shift"}, Sheet({2, 4, 3, 10, 12, 8}, std::vector<double>(6, 50), {1, 1, 1, 2, 2, 2}));
        AttrSetupState st = State(3, AttrType::P, AttrMethod::Normal);
        st.fields[0].setsColumn = 3;
        const Chart c = Draw(s, st);
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 1), 9.0 / 150);
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 6), 30.0 / 150);
        EXPECT_EQ(c.data.MinSet, 1);
        EXPECT_EQ(c.data.MaxSet, 2);
        const ControlChartDrawing d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, {}, {});
        ASSERT_EQ(d.sets.size(), 2u);
        EXPECT_EQ(d.sets[0].label, " Shift=1 ");
        EXPECT_FALSE(d.sets[0].line);
        EXPECT_DOUBLE_EQ(d.sets[1].x, 3.5);  // midway between points 3 and 4
        EXPECT_EQ(d.sets[1].label, " Shift=2 ");
    }
    {  // a missing count in row 5 of 10: nine points, the break after point 4
        Session s;
        std::vector<double> counts(10, 3);
        counts[4] = M;
        LoadSheet(s, {"Count", "Size"}, Sheet(counts, std::vector<double>(10, 20)));
        const Chart with = Draw(s, State(2, AttrType::P, AttrMethod::Exact), true);
        ASSERT_EQ(with.data.N, 9);
        EXPECT_EQ(At(with, AttrCol::Break, 4), 1);
        EXPECT_EQ(with.data.NB, 1);
        EXPECT_EQ(with.data.Labels.size(), 11u);
        int slots = 0;
        const auto slot = AttrChartSlots(with.data, slots);
        EXPECT_EQ(slots, 10);
        EXPECT_EQ(slot[4], 4);
        EXPECT_EQ(slot[5], 6);  // slot 5 stays empty
        const ControlChartDrawing d = BuildAttrChartDrawing(s, with.setup, {1, "Count"}, with.data, {}, {});
        EXPECT_EQ(d.slotLabel[5], "");
        const auto& ucl = d.panels[0].steps[0];
        EXPECT_EQ(ucl.title, "UCL");
        EXPECT_EQ(ucl.y[5], M);  // the limit lines have a gap there
        EXPECT_EQ(d.panels[0].points[0].joinPrev[4], 0);  // no line across the gap
        const Chart without = Draw(s, State(2, AttrType::P, AttrMethod::Exact), false);
        EXPECT_EQ(without.data.NB, 0);
        EXPECT_EQ(At(without, AttrCol::Break, 4), 0);
    }
    {  // a missing size: the point stays, without statistic, limits or codes,
       // out of the centre; the summary comes from the last point with a statistic.
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({5, 5, 5, 40}, {50, 50, 50, M}));
        const Chart c = Draw(s, State(2, AttrType::P, AttrMethod::Exact));
        ASSERT_EQ(c.data.N, 4);
        EXPECT_EQ(At(c, AttrCol::Statistic, 4), M);
        EXPECT_EQ(At(c, AttrCol::UCL, 4), M);
        EXPECT_EQ(c.data.CodesOf(4), "");
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 1), 0.1);
        EXPECT_EQ(c.data.LastWithStatistic, 3);
        EXPECT_EQ(c.summary[0], "       UCL = 0.2500         Exact Binomial Limits");
    }
    {  // "User Defined" with only UCL 0.3
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({5, 6, 7}, {50, 50, 50}));
        AttrSetupState st = State(2, AttrType::P, AttrMethod::UserDefined);
        st.userBox = {true, false, false};
        st.userText[0] = "0.3";
        const Chart c = Draw(s, st);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_DOUBLE_EQ(At(c, AttrCol::UCL, i), 0.3);
            EXPECT_EQ(At(c, AttrCol::CL, i), M);
            EXPECT_EQ(At(c, AttrCol::LCL, i), M);
            EXPECT_EQ(At(c, AttrCol::SE, i), M);
        }
        EXPECT_EQ(c.summary, (std::vector<std::string>{"       UCL = 0.3000         User Defined Limits",
                                                        "       LCL = none           (3) Sigma Limits"}));
    }
    {  // Known Parameter 0.05: the sets fields hide; CL 0.05 everywhere.
        Session s;
        LoadSheet(s, {"Count", "Size", "Set"}, Sheet({5, 6, 7}, {50, 50, 50}, {1, 2, 3}));
        AttrSetupState st = State(3, AttrType::P, AttrMethod::Normal);
        st.fields[0].setsColumn = 3;
        ChooseAttrCentre(st, AttrCenter::Known);
        st.parameterText = "0.05";
        EXPECT_FALSE(AttrVisibilityOf(st).sets);
        EXPECT_EQ(st.fields[0].setsColumn, 0);
        const Chart c = Draw(s, st);
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 3), 0.05);
        EXPECT_EQ(c.summary[1], "Centerline = 0.05000        Centerline from Known Parameter");
    }
    {  // counts all 0: CL 0, no limits, and a padded axis
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({0, 0, 0}, {50, 50, 50}));
        const Chart c = Draw(s, State(2, AttrType::P, AttrMethod::Exact));
        EXPECT_EQ(At(c, AttrCol::CL, 2), 0);
        EXPECT_EQ(At(c, AttrCol::UCL, 2), M);
        EXPECT_EQ(At(c, AttrCol::LCL, 2), M);
        EXPECT_EQ(c.summary[1].substr(0, 13), "Centerline = ");
        EXPECT_EQ(c.summary[0], "       UCL = none           Exact Binomial Limits");
        const ControlChartDrawing d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, {}, {});
        EXPECT_LT(d.panels[0].yMin, d.panels[0].yMax);
        EXPECT_EQ(d.panels[0].yMin, 0);
        // The zero centerline is no line.
        for (const auto& l : d.panels[0].steps) EXPECT_NE(l.title, "Centerline");
    }
    {  // pooled 0.5 at n = 2: both limits clipped; the UCL stays at 1, no LCL
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({1, 1, 1}, {2, 2, 2}));
        const Chart c = Draw(s, State(2, AttrType::P, AttrMethod::Normal));
        EXPECT_EQ(At(c, AttrCol::UCL, 1), 1.0);
        EXPECT_EQ(At(c, AttrCol::LCL, 1), M);
        EXPECT_EQ(c.summary[0], "       UCL = 1.000          Normal Approximation Limits");
    }
}

TEST(AttrChart, SummaryLinesAndFootnoteOrder) {
    Session s;
    LoadSheet(s, {"Count", "Size"}, Sheet({5, 4, 6, 5}, {50, 50, 50, 50}));
    const Chart c = Draw(s, State(2, AttrType::P, AttrMethod::Exact));
    const std::vector<std::string> expected = {"       UCL = 0.2500         Exact Binomial Limits",
                                               "Centerline = 0.1000         Centerline from Mean",
                                               "       LCL = none           (3) Sigma Limits"};
    EXPECT_EQ(c.summary, expected);
    auto foot = AttrFootnote(c.setup.settings, c.summary, true, true, "Process If: A > 1\r\nMissing: none");
    ASSERT_EQ(foot.size(), 5u);
    EXPECT_EQ(foot[0], expected[2]);
    EXPECT_EQ(foot[2], expected[0]);
    EXPECT_EQ(foot[3], "");
    EXPECT_EQ(foot[4], "Process If: A > 1  Missing: none");

    AttrSetupState none = State(2, AttrType::P, AttrMethod::None);
    const Chart n = Draw(s, none);
    EXPECT_EQ(n.summary, std::vector<std::string>{"No Limits Requested"});
    EXPECT_TRUE(AttrFootnote(n.setup.settings, n.summary, false, true, "Process If: A > 1").empty());
    EXPECT_EQ(AttrChartTitle(s, c.setup, {1, "Count"}, "Line 1"),
              (std::vector<std::string>{"Line 1", "p Chart: Count"}));
}

TEST(AttrChart, SelectionsByColumnsAndByGroups) {
    Session s;
    LoadSheet(s, {"Lot", "Count", "Size", "Other"},
              {{"A", "1", "10", ""}, {"B", "2", "10", ""}, {"A", "3", "10", ""}, {"B", "", "10", ""}});
    AttrSetupState st;
    ResetAttrSetup(st, 4);
    st.tab = AttrTab::Reference;
    st.refMeasure = 2;
    st.groupColumns = {1};
    st.fields[1].sizeColumn = 3;
    const Chart c = Draw(s, st);
    auto sel = BuildAttrSelections(s, c.setup);
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0].name, "A");
    EXPECT_EQ(sel[1].name, "B");
    EXPECT_EQ(c.setup.run.ColRefRun, SelectionMode::SingleGroupRuns);
    EXPECT_EQ(AttrChartTitle(s, c.setup, sel[0], ""), std::vector<std::string>{"p Chart: Count (A)"});
    AttrChartData d;
    LoadAttrChart(s, c.setup, sel[1].v, false, d);
    EXPECT_EQ(d.N, 1);
    EXPECT_EQ(d.rows[1], 2);

    // Two measures with an unlisted, empty column between them... and one
    // without any value yields no selection.
    AttrSetupState cols;
    ResetAttrSetup(cols, 4);
    cols.measures = {2, 4};
    cols.fields[0].sizeColumn = 3;
    AttrChartSetup setup;
    std::string msg;
    ASSERT_TRUE(ValidateAttrChartSetup(s, cols, setup, msg));
    sel = BuildAttrSelections(s, setup);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0].v, 2);
}

TEST(AttrChart, ActionChecksAndMessages) {
    Session s;
    RecordingMessages rec;
    s.messages = &rec;
    LoadSheet(s, {"Count", "Size"}, Sheet({5, 6}, {50, 50}));
    struct Case {
        const char* what;
        std::function<void(AttrSetupState&)> change;
        const char* message;
    } cases[] = {
        {"known empty", [](AttrSetupState& st) { ChooseAttrCentre(st, AttrCenter::Known); }, "Known Parameter Not Valid!"},
        {"known negative",
         [](AttrSetupState& st) {
             ChooseAttrCentre(st, AttrCenter::Known);
             st.parameterText = "-0.1";
         },
         "Known Parameter Not Valid!"},
        {"user crossed",
         [](AttrSetupState& st) {
             ChooseAttrMethod(st, AttrMethod::UserDefined);
             st.userText = {"0.1", "0.2", "0.05"};
         },
         "User Defined Limits Not Valid!"},
        {"user unparsed",
         [](AttrSetupState& st) {
             ChooseAttrMethod(st, AttrMethod::UserDefined);
             st.userText = {"x", "", ""};
         },
         "User Defined Limits Not Valid!"},
        {"k empty", [](AttrSetupState& st) { st.stdErrText = ""; }, "Std Err Not Valid!"},
        {"k zero", [](AttrSetupState& st) { st.stdErrText = "0"; }, "Std Err Not Valid!"},
        {"k negative", [](AttrSetupState& st) { st.stdErrText = "-3"; }, "Std Err Not Valid!"},
        {"no size", [](AttrSetupState& st) { st.fields[0].sizeColumn = 0; }, "Sample size not given!"},
        {"zero size",
         [](AttrSetupState& st) {
             SetAttrConstant(st, AttrTab::Columns, true);
             st.fields[0].sizeText = "0";
         },
         "Sample size not given!"},
        {"no measures", [](AttrSetupState& st) { st.measures.clear(); }, ""},
        {"no groups", [](AttrSetupState& st) { st.tab = AttrTab::Reference; st.refMeasure = 1; st.fields[1].constant = true; st.fields[1].sizeText = "5"; }, ""},
        {"no measure", [](AttrSetupState& st) { st.tab = AttrTab::Reference; st.groupColumns = {2}; st.fields[1].constant = true; st.fields[1].sizeText = "5"; }, ""},
    };
    for (const auto& k : cases) {
        AttrSetupState st = State(2, AttrType::P, AttrMethod::Exact);
        k.change(st);
        AttrChartSetup committed;
        committed.settings.ChartTypeName = "unchanged";
        std::string message;
        const int beeps = rec.beeps;
        EXPECT_FALSE(ValidateAttrChartSetup(s, st, committed, message)) << k.what;
        EXPECT_EQ(message, k.message) << k.what;
        EXPECT_EQ(committed.settings.ChartTypeName, "unchanged") << k.what;
        if (std::string(k.message).empty()) EXPECT_EQ(rec.beeps, beeps + 1) << k.what;
    }
    // k is not read where it is hidden.
    AttrSetupState st = State(2, AttrType::P, AttrMethod::CenterlineOnly);
    st.stdErrText = "";
    AttrChartSetup out;
    std::string message;
    EXPECT_TRUE(ValidateAttrChartSetup(s, st, out, message));
}

TEST(AttrChart, AFailedActionLeavesTheCommittedChartAlone) {
    // After a p chart, "c" with an empty known parameter is refused: the
    // committed record still says p with its own names.
    Session s;
    LoadSheet(s, {"Count", "Size"}, Sheet({5, 6}, {50, 50}));
    Chart c = Draw(s, State(2, AttrType::P, AttrMethod::Exact));
    AttrSetupState st = State(2, AttrType::C, AttrMethod::Exact, "1");
    ChooseAttrCentre(st, AttrCenter::Known);
    std::string message;
    EXPECT_FALSE(ValidateAttrChartSetup(s, st, c.setup, message));
    EXPECT_EQ(c.setup.settings.ChartTypeName, "p");
    EXPECT_EQ(c.setup.settings.AttrChartType, AttrType::P);
    EXPECT_EQ(c.setup.settings.CenterlineName, "Mean");
}

TEST(AttrChart, CentreSumsAreUnroundedAndWide) {
    {  // u chart, sizes 2.5, counts 5: every rate is 2 and so is the centre
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({5, 5, 5}, {2.5, 2.5, 2.5}));
        const Chart c = Draw(s, State(2, AttrType::U, AttrMethod::Exact));
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 1), 2.0);
    }
    {  // sizes 0.4: a real centre and real limits
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet({2, 3, 1}, {0.4, 0.4, 0.4}));
        const Chart c = Draw(s, State(2, AttrType::U, AttrMethod::Normal));
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 1), 5.0);
        EXPECT_NE(At(c, AttrCol::UCL, 1), M);
    }
    {  // 2,148 samples of 1,000,000 pass 32 bits without harm
        Session s;
        LoadSheet(s, {"Count", "Size"}, Sheet(std::vector<double>(2148, 1000), std::vector<double>(2148, 1e6)));
        const Chart c = Draw(s, State(2, AttrType::P, AttrMethod::Normal));
        EXPECT_DOUBLE_EQ(At(c, AttrCol::CL, 2148), 0.001);
        EXPECT_NEAR(At(c, AttrCol::UCL, 1), 0.001 + 3 * std::sqrt(0.001 * 0.999 / 1e6), 1e-15);
    }
}

TEST(AttrChart, MemoisedLimitsEqualPointByPoint) {
    Session s;
    std::vector<double> counts, sizes, sets;
    for (int i = 0; i < 200; ++i) {
        sizes.push_back(i % 3 == 0 ? 500 : 501 + i % 7);
        counts.push_back(20 + (i * 37) % 17);
        sets.push_back(i < 120 ? 1 : 2);
    }
    LoadSheet(s, {"Count", "Size", "Set"}, Sheet(counts, sizes, sets));
    for (int type : {AttrType::P, AttrType::NP, AttrType::U}) {
        AttrSetupState st = State(3, type, AttrMethod::Exact);
        st.fields[0].setsColumn = 3;
        AttrChartSetup setup;
        std::string msg;
        ASSERT_TRUE(ValidateAttrChartSetup(s, st, setup, msg));
        AttrChartData a, b;
        LoadAttrChart(s, setup, 1, false, a, true);
        LoadAttrChart(s, setup, 1, false, b, false);
        EXPECT_LT(a.LimitCalls, 20);
        EXPECT_EQ(b.LimitCalls, 200);
        for (int col = 0; col < AttrCol::Columns; ++col)
            for (int i = 1; i <= 200; ++i) ASSERT_EQ(a.table.at(col, i), b.table.at(col, i)) << col << " " << i;
        EXPECT_EQ(a.Codes, b.Codes);
    }
}

TEST(AttrChart, SetupStateRules) {
    AttrSetupState st;
    ResetAttrSetup(st, 3);
    st.fields[0].sizeColumn = 2;
    st.fields[1].sizeColumn = 3;
    ChooseAttrType(st, AttrType::C);
    for (const auto& f : st.fields) {
        EXPECT_TRUE(f.constant);
        EXPECT_EQ(f.sizeText, "1");
        EXPECT_EQ(f.sizeColumn, 0);
    }
    EXPECT_EQ(AttrVisibilityOf(st).parameterLabel, "Lambda:");
    EXPECT_EQ(AttrDataVariables(st, AttrTab::Columns), (std::vector<int>{1, 2, 3}));

    st.fields[0].setsColumn = 2;
    EXPECT_EQ(AttrDataVariables(st, AttrTab::Columns), (std::vector<int>{1, 3}));
    ChooseAttrMethod(st, AttrMethod::UserDefined);
    auto v = AttrVisibilityOf(st);
    EXPECT_FALSE(v.sets);
    EXPECT_FALSE(v.centerline);
    EXPECT_TRUE(v.userLimits);
    EXPECT_TRUE(v.stdErr);
    EXPECT_EQ(st.fields[0].setsColumn, 0);
    ChooseAttrMethod(st, AttrMethod::CenterlineOnly);
    EXPECT_FALSE(AttrVisibilityOf(st).stdErr);
    EXPECT_TRUE(AttrVisibilityOf(st).centerline);

    // A one-column worksheet: both boxes ticked and hidden, no Reference tab,
    // and a size must still be typed.
    Session s;
    LoadSheet(s, {"Count"}, Sheet({3, 4}));
    AttrSetupState one;
    ResetAttrSetup(one, 1);
    EXPECT_TRUE(one.fields[0].constant && one.fields[1].constant);
    EXPECT_FALSE(AttrVisibilityOf(one).constantBoxes);
    EXPECT_FALSE(AttrVisibilityOf(one).referenceTab);
    AttrChartSetup out;
    std::string msg;
    EXPECT_FALSE(ValidateAttrChartSetup(s, one, out, msg));
    EXPECT_EQ(msg, "Sample size not given!");
    one.fields[0].sizeText = "20";
    ASSERT_TRUE(ValidateAttrChartSetup(s, one, out, msg));
    EXPECT_EQ(out.run.MeasureName, "Value");
    AttrChartData d;
    LoadAttrChart(s, out, 1, false, d);
    EXPECT_EQ(d.N, 2);
    EXPECT_DOUBLE_EQ(d.table.at(AttrCol::Statistic, 2), 0.2);
}

}  // namespace
}  // namespace amx

namespace amx {
namespace {

TEST(AttrChartDrawing, ZonesLimitsCodesAndLabels) {
    // c chart, c-bar 6 with normal limits: no LCL, the last point above the UCL. The bands
    // stop at 0 and at the UCL.
    Session s;
    LoadSheet(s, {"Count", "Other"}, Sheet({4, 3, 5, 4, 14}, std::vector<double>(5, 1)));
    Chart c = Draw(s, State(2, AttrType::C, AttrMethod::Normal, "1"));
    AttrChartView view;
    view.zones = true;
    view.codes = true;
    ControlChartDrawing d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, view, {"", "", "", "first"});
    const double cl = 30.0 / 5, se = std::sqrt(cl);
    ASSERT_EQ(d.panels[0].bands.size(), 4u);  // no outer band below: there is no LCL
    for (const auto& b : d.panels[0].bands)
        for (int sl = 1; sl <= 5; ++sl) EXPECT_GE(b.lower[sl], 0.0);
    const auto& upperMiddle = d.panels[0].bands[2];
    EXPECT_EQ(upperMiddle.ink, ChartInk::ZoneMiddle);
    EXPECT_DOUBLE_EQ(upperMiddle.upper[1], cl + 2 * se);
    EXPECT_DOUBLE_EQ(d.panels[0].bands[3].upper[1], cl + 3 * se);  // the outer band ends at the UCL
    // The read-out's zone markers stand at CL + SE and CL - SE of every point.
    ASSERT_EQ(d.panels[0].markers.size(), 2u);
    EXPECT_EQ(d.panels[0].markers[0].title, "Zone 1a");
    EXPECT_EQ(d.panels[0].markers[1].title, "Zone 1b");
    ASSERT_EQ(d.panels[0].markers[1].y.size(), 5u);
    EXPECT_DOUBLE_EQ(d.panels[0].markers[0].y[4], cl + se);
    EXPECT_DOUBLE_EQ(d.panels[0].markers[1].y[4], cl - se);
    ASSERT_EQ(d.codes.size(), 1u);
    EXPECT_EQ(d.codes[0].x, 5);
    EXPECT_EQ(d.codes[0].text, "O");
    EXPECT_EQ(d.panels[0].points[0].flagged[4], 1);
    ASSERT_EQ(d.labels.size(), 1u);
    EXPECT_EQ(d.labels[0].slot, 3);
    EXPECT_EQ(d.title, std::vector<std::string>{"c Chart: Count"});

    // Black and white: the middle bands only. Violations off: no codes, no flags.
    view.blackAndWhite = true;
    view.violations = false;
    d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, view, {});
    ASSERT_EQ(d.panels[0].bands.size(), 2u);
    for (const auto& b : d.panels[0].bands) EXPECT_EQ(b.ink, ChartInk::ZoneMiddle);
    EXPECT_TRUE(d.codes.empty());
    EXPECT_EQ(d.panels[0].points[0].flagged[4], 0);

    // A user LCL of exactly 0 is a real line; a UCL alone gives no zones.
    AttrSetupState st = State(2, AttrType::C, AttrMethod::UserDefined, "1");
    st.userText = {"12", "4", "0"};
    c = Draw(s, st);
    d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, view, {});
    ASSERT_EQ(d.panels[0].steps.size(), 3u);
    EXPECT_EQ(d.panels[0].steps[2].title, "LCL");
    EXPECT_EQ(d.panels[0].steps[2].y[1], 0.0);
    st.userBox = {true, false, false};
    c = Draw(s, st);
    view.blackAndWhite = false;
    d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, view, {});
    EXPECT_TRUE(d.panels[0].bands.empty());
    EXPECT_TRUE(d.panels[0].markers.empty());
    // Limit information: the LCL line on top of the footnote.
    view.limitInfo = true;
    c = Draw(s, State(2, AttrType::C, AttrMethod::Exact, "1"));
    d = BuildAttrChartDrawing(s, c.setup, {1, "Count"}, c.data, view, {});
    ASSERT_EQ(d.footnote.size(), 3u);
    EXPECT_EQ(d.footnote[0].substr(0, 17), "       LCL = none");
}

}  // namespace
}  // namespace amx
