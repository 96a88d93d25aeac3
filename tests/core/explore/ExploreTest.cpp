// The Explore pages against R, the cells that cannot be computed, the
// selection modes, the simulated exponential test and the Output report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "explore/Explore.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "../worksheet/TestSheets.h"
#include "explore/ScatterPlot.h"

namespace amx {
namespace {

// Tests the Explore statistics by loading a worksheet into a Session, building ExploreRequests
// over plain columns or over a measure split by reference columns, computing pages through
// ComputeExplorePage and comparing the cells with values from R (the R expressions sit beside
// them). The fixture sends messages to a RecordingMessages and keeps one ExploreState for all
// pages of a test. Other tests write small temporary worksheets to reach edge cases: single
// values, constant columns, runs of one value and more than 5,000 values. The remaining tests
// cover the simulated exponential test's cache and abort, the Output report against a golden file,
// grid text layout, custom statistic lookup and the refusal of text columns as measurements.
const std::string kShafts = std::string(AMX_TEST_DATA_DIR) + "/../core/explore/data/shafts.amx";

// Columns of shafts.amx.
enum { Diameter = 1, Line = 2, Shift = 3, Batch = 4, Flat = 5, Single = 6 };

// Diameter in R, for the reference values below:
// x <- c(25.012,24.987,25.031,24.968,25.004,24.995,25.046,24.979,25.018,25.001,
//        24.962,25.027,25.039,25.008,24.991,25.052,25.015,24.984,25.067,25.023,
//        25.002,25.044,24.997,25.031); L <- rep(c("A","B"), each = 12)

class ExploreTest : public ::testing::Test {
protected:
    // The message sink is wired in before the load so that anything the load reports is recorded.
    // A fatal ASSERT here stops the test body from running.
    void SetUp() override {
        s.messages = &messages;
        ASSERT_TRUE(FileToDataGrid(s, kShafts));
    }
    // Every page of a test shares the fixture's Session and ExploreState, so state such as the
    // exponential-test cache carries from one page to the next.
    ExploreGrid Page(const ExploreRequest& rq, ExplorePage page) {
        return ComputeExplorePage(s, st, rq, page);
    }
    // Sets only the columns and the decimals. The default of nine decimals keeps enough digits in
    // each cell for the 1e-9 tolerances used against R.
    static ExploreRequest Columns(std::vector<int> cols, int decimals = 9) {
        ExploreRequest rq;
        rq.columns = std::move(cols);
        rq.decimals = decimals;
        return rq;
    }
    // A reference-mode request takes one measurement column and splits its values into runs by the
    // values of the reference columns.
    static ExploreRequest Reference(int measure, std::vector<int> refs, int decimals = 9) {
        ExploreRequest rq;
        rq.mode = ExploreMode::Reference;
        rq.measure = measure;
        rq.references = std::move(refs);
        rq.decimals = decimals;
        return rq;
    }
    // The cell under `header` (the first such column after `after`) in `row`.
    static std::string Cell(const ExploreGrid& g, int row, const std::string& header, int after = 0) {
        // Row 0 of a grid holds the headers. The search starts after `after`, so a repeated header
        // such as "p-value" can be reached by passing a column to its left. For example, Cell(g,
        // 1, "p-value", 5) ignores any "p-value" in columns 1 to 5.
        for (int c = after + 1; c < g.ColumnCount(); ++c)
            if (g.Cell(c, 0) == header) return g.Cell(c, row);
        ADD_FAILURE() << "no column " << header;
        return {};
    }
    // Strips thousands separators, the significance star, padding spaces and percent signs before
    // parsing, so "0.000*" reads as 0 and "1,234.5 " reads as 1234.5.
    static double Number(const std::string& text) {
        std::string t;
        for (char ch : text)
            if (ch != ',' && ch != '*' && ch != ' ' && ch != '%') t += ch;
        EXPECT_FALSE(t.empty()) << "empty cell";
        // An empty cell records a failure and yields NaN instead of letting std::stod throw, so
        // the caller's EXPECT_NEAR also fails and the loop goes on.
        return t.empty() ? NAN : std::stod(t);
    }

    // Holds the loaded worksheet, the transform settings and StatErrorCode, which the tests read
    // after each page.
    Session s;
    // Captures the errors, warnings and beeps that the pages report, so tests can count them.
    RecordingMessages messages;
    ExploreState st;
};

// One expected cell: the page, the grid row (row 1 is the first data row), the column header, the
// value from R and the absolute tolerance.
struct Ref {
    ExplorePage page;
    int row;
    const char* header;
    double value;
    double tol;
};

TEST_F(ExploreTest, OneColumnPagesMatchR) {
    ExploreRequest rq = Columns({Diameter});
    // mean(x); sd(x); min(x); max(x); quantile(x, c(.25,.5,.75), type = 6);
    // shapiro.test(x); t.test(x)$conf.int;
    // sqrt(23*var(x)/qchisq(c(.975,.025), 23))
    const Ref refs[] = {
        {ExplorePage::Descriptives, 1, "n", 24, 0},
        {ExplorePage::Descriptives, 1, "Mean", 25.0117916667, 1e-9},
        {ExplorePage::Descriptives, 1, "Std Dev", 0.0270554650377, 1e-9},
        {ExplorePage::Descriptives, 1, "Low", 24.962, 1e-9},
        {ExplorePage::Descriptives, 1, "High", 25.067, 1e-9},
        {ExplorePage::Descriptives, 1, "Range", 0.105, 1e-9},
        {ExplorePage::Quartiles, 1, "Q1", 24.992, 1e-9},
        {ExplorePage::Quartiles, 1, "Median", 25.01, 1e-9},
        {ExplorePage::Quartiles, 1, "Q3", 25.031, 1e-9},
        {ExplorePage::Normality, 1, "(S-W)W", 0.990, 0.0006},
        {ExplorePage::ConfInt, 1, "Mean(L)", 25.0003671457, 1e-9},
        {ExplorePage::ConfInt, 1, "Mean(H)", 25.0232161876, 1e-9},
        {ExplorePage::ConfInt, 1, "Std Dev(L)", 0.0210278750562, 1e-9},
        {ExplorePage::ConfInt, 1, "Std Dev(H)", 0.0379523406901, 1e-9},
        {ExplorePage::NatTol, 1, "NT Low", 25.0117916667 - 3 * 0.0270554650377, 1e-9},
        {ExplorePage::NatTol, 1, "NT (6s)", 6 * 0.0270554650377, 1e-9},
    };
    // Each reference recomputes its page. SCOPED_TRACE names the caption and header in any failure
    // inside the loop.
    for (const Ref& r : refs) {
        ExploreGrid g = Page(rq, r.page);
        SCOPED_TRACE(g.caption + " / " + r.header);
        // RowCount excludes the header row, so a single column gives exactly one data row.
        ASSERT_EQ(g.RowCount(), 1) << "one column: no all-data row";
        EXPECT_EQ(g.Cell(0, 0), "Variable");
        EXPECT_EQ(g.Cell(0, 1), "Shaft Diameter");
        EXPECT_NEAR(Number(Cell(g, r.row, r.header)), r.value, r.tol);
    }
    // shapiro.test(x)$p.value = 0.995198842556
    EXPECT_EQ(Page(rq, ExplorePage::Normality).Cell(5, 1), "0.995 ");
}

// The confidence level text changes both the caption and the limits. The limits are then checked
// against t.test with conf.level = .99.
TEST_F(ExploreTest, ConfidenceLevelSetsCaptionAndLimits) {
    ExploreRequest rq = Columns({Diameter});
    rq.confText = "99";
    ExploreGrid g = Page(rq, ExplorePage::ConfInt);
    EXPECT_EQ(g.caption, "99% Confidence Intervals");
    EXPECT_EQ(g.reportTitle, "99% CONFIDENCE INTERVALS");
    // t.test(x, conf.level = .99)$conf.int
    EXPECT_NEAR(Number(Cell(g, 1, "Mean(L)")), 24.9962876678, 1e-9);
    EXPECT_NEAR(Number(Cell(g, 1, "Mean(H)")), 25.0272956655, 1e-9);

    // Text that is not a number, and the levels 0, 100 and -5, are each refused with an empty grid
    // and exactly one error. Clearing the entries first makes the count apply to each input on its
    // own.
    for (const char* bad : {"abc", "0", "100", "-5"}) {
        rq.confText = bad;
        messages.entries.clear();
        EXPECT_EQ(Page(rq, ExplorePage::ConfInt).RowCount(), 0) << bad;
        EXPECT_EQ(messages.Errors().size(), 1u) << bad;
    }
}

TEST_F(ExploreTest, ReferenceAnalysisByOneColumnMatchesR) {
    ExploreRequest rq = Reference(Diameter, {Line});
    ExploreGrid d = Page(rq, ExplorePage::Descriptives);
    // The rows are the (All) row over all 24 values and then one row per value of the reference
    // column, A and B, so row 1's Std Dev equals the one-column result.
    ASSERT_EQ(d.RowCount(), 3);
    EXPECT_EQ(d.Cell(0, 0), "Production Line");  // the reference column's title
    EXPECT_EQ(d.Cell(0, 1), "(All)");
    EXPECT_EQ(d.Cell(0, 2), "A");
    EXPECT_EQ(d.Cell(0, 3), "B");
    // tapply(x, L, mean); tapply(x, L, sd)
    EXPECT_NEAR(Number(Cell(d, 2, "Mean")), 25.0025, 1e-9);
    EXPECT_NEAR(Number(Cell(d, 3, "Std Dev")), 0.0260155839077, 1e-9);
    EXPECT_NEAR(Number(Cell(d, 1, "Std Dev")), 0.0270554650377, 1e-9);

    // quantile(x[L == "B"], c(.25, .75), type = 6)
    ExploreGrid q = Page(rq, ExplorePage::Quartiles);
    EXPECT_NEAR(Number(Cell(q, 3, "Q1")), 24.99825, 1e-9);
    EXPECT_NEAR(Number(Cell(q, 3, "Q3")), 25.04275, 1e-9);

    // sp <- sqrt((11*var(x[L=="A"]) + 11*var(x[L=="B"]))/22)
    // sqrt(22*sp^2/qchisq(c(.975,.025), 22)); qt(.975, 22)*sp
    rq.pool = true;
    // With pool set, every row uses the pooled sd with 22 degrees of freedom (11 + 11). The mean
    // limits divide the pooled half width by sqrt(n) of the row: 12 for A and 24 for (All).
    ExploreGrid ci = Page(rq, ExplorePage::ConfInt);
    const double sp = 0.0259053492779, half = 0.0537244061822;
    for (int row = 1; row <= 3; ++row) {
        EXPECT_NEAR(Number(Cell(ci, row, "Std Dev")), sp, 1e-9);
        EXPECT_NEAR(Number(Cell(ci, row, "Std Dev(L)")), 0.020035063631, 1e-9);
        EXPECT_NEAR(Number(Cell(ci, row, "Std Dev(H)")), 0.0366651723769, 1e-9);
    }
    EXPECT_NEAR(Number(Cell(ci, 2, "Mean(L)")), 25.0025 - half / std::sqrt(12.0), 1e-9);
    EXPECT_NEAR(Number(Cell(ci, 1, "Mean(H)")), 25.0117916667 + half / std::sqrt(24.0), 1e-9);

    // With poolNT set, the natural tolerance of run B uses the pooled sd: 25.0210833 (B's mean) +
    // 3·sp.
    rq.poolNT = true;
    ExploreGrid nt = Page(rq, ExplorePage::NatTol);
    EXPECT_NEAR(Number(Cell(nt, 3, "NT High")), 25.0210833333 + 3 * sp, 1e-9);
}

TEST_F(ExploreTest, SelectionHeadersAndStatusTexts) {
    ExploreRequest two = Reference(Diameter, {Line, Shift});
    // With two reference columns, the runs are the combinations of their values joined by ", ".
    // The row-title header becomes "Run", and the five rows are (All) followed by four
    // combinations.
    ExploreGrid g = Page(two, ExplorePage::Descriptives);
    EXPECT_EQ(g.Cell(0, 0), "Run");
    ASSERT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Cell(0, 2), "A, 1");
    EXPECT_EQ(g.Cell(0, 5), "B, 2");
    EXPECT_EQ(ExploreAnalysisText(s, two), "Shaft Diameter (Production Line, Shift)");

    // A single column is named by its own name, while several columns together read "Variable
    // List".
    EXPECT_EQ(ExploreAnalysisText(s, Columns({Diameter})), "Diameter");
    EXPECT_EQ(ExploreAnalysisText(s, Columns({Diameter, Flat})), "Variable List");

    // Several columns: the all-data row first, then the columns in sheet order.
    ExploreGrid cols = Page(Columns({Flat, Diameter}), ExplorePage::Descriptives);
    ASSERT_EQ(cols.RowCount(), 3);
    EXPECT_EQ(cols.Cell(0, 1), "(All)");
    EXPECT_EQ(cols.Cell(1, 1), "48");
    EXPECT_EQ(cols.Cell(0, 2), "Shaft Diameter");
    EXPECT_EQ(cols.Cell(0, 3), "Flat");
}

TEST_F(ExploreTest, NothingSelectedSaysSoAndComputesNothing) {
    // The three empty selections are no columns, reference mode with no reference column, and
    // measure 0. Each must give an empty grid, StatErrorCode 1, one beep and exactly one error.
    // The counters are reset for each case.
    for (ExploreRequest rq : {Columns({}), Reference(Diameter, {}), Reference(0, {Line})}) {
        messages.beeps = 0;
        messages.entries.clear();
        ExploreGrid g = Page(rq, ExplorePage::Descriptives);
        EXPECT_EQ(g.RowCount(), 0);
        EXPECT_EQ(s.StatErrorCode, 1);
        EXPECT_EQ(messages.beeps, 1);
        EXPECT_EQ(messages.Errors(), std::vector<std::string>{"No Variables Selected!"});
    }
}

TEST_F(ExploreTest, FailingTransformIsSwitchedOffAndThePageComputedAgain) {
    const std::string path = (std::filesystem::temp_directory_path() / "explore_log.amx").string();
    // The -1 cannot be logged. The file is written with CRLF line ends and a header line, and it
    // can be removed once loaded because the grid stays in memory.
    std::ofstream(path) << "Value\r\n-1\r\n2\r\n5\r\n";
    ASSERT_TRUE(FileToDataGrid(s, path));
    std::filesystem::remove(path);
    s.Transform.no = TransformKind::Log;
    ExploreRequest rq;
    rq.mode = ExploreMode::SingleColumn;
    // The page switches the transform off, clears its error flag, reports one message and computes
    // again on the raw values: n = 3 and mean (−1 + 2 + 5)/3 = 2, shown with the request's default
    // of two decimals.
    ExploreGrid g = Page(rq, ExplorePage::Descriptives);
    EXPECT_EQ(s.Transform.no, TransformKind::None);
    EXPECT_FALSE(s.Transform.Error);
    EXPECT_EQ(messages.Errors().size() + messages.Warnings().size(), 1u);
    EXPECT_EQ(g.caption, "Descriptives");
    ASSERT_EQ(g.RowCount(), 1);
    EXPECT_EQ(Cell(g, 1, "n"), "3");
    EXPECT_EQ(Cell(g, 1, "Mean"), "2.00");
}

// Values that do not exist show as empty cells, never as 0, inf or NaN.
TEST_F(ExploreTest, RowWithOneValueLeavesSpreadCellsEmpty) {
    ExploreRequest rq = Columns({Single});
    // One value gives a mean (7.25) but no spread. Every statistic built on the sd, the moving
    // range or the variance must leave its cell empty rather than show 0, inf or NaN.
    rq.custom = {4, 5, 6, 8, 15, 32, 40, 42, 56};
    struct Expect {
        ExplorePage page;
        const char* header;
    };
    const Expect empties[] = {
        {ExplorePage::Descriptives, "Std Dev"}, {ExplorePage::ConfInt, "Mean(L)"},
        {ExplorePage::ConfInt, "Std Dev"},      {ExplorePage::ConfInt, "Std Dev(H)"},
        {ExplorePage::NatTol, "NT Low"},        {ExplorePage::NatTol, "NT (6s)"},
        {ExplorePage::Custom, "Std Dev"},       {ExplorePage::Custom, "Std Dev CI(L)"},
        {ExplorePage::Custom, "Variance"},      {ExplorePage::Custom, "Std(MR)"},
        {ExplorePage::Custom, "Coeff Var"},     {ExplorePage::Custom, "-3s"},
        {ExplorePage::Custom, "6s"},            {ExplorePage::Custom, "n Below -3s"},
    };
    for (const Expect& e : empties) {
        ExploreGrid g = Page(rq, e.page);
        ASSERT_EQ(g.RowCount(), 1);
        EXPECT_EQ(Cell(g, 1, e.header), "") << g.caption << " / " << e.header;
    }
    EXPECT_EQ(Cell(Page(rq, ExplorePage::Descriptives), 1, "Mean"), "7.250000000");
}

TEST_F(ExploreTest, PooledRowsWithoutDegreesOfFreedomAreEmpty) {
    // Every run of the reference column holds one value: no pooled estimate.
    const std::string path = (std::filesystem::temp_directory_path() / "explore_ones.amx").string();
    // Each Id is distinct, so every run holds one value and the pooled estimate has 0 degrees of
    // freedom.
    std::ofstream(path) << "Value\tId\r\n1.5\ta\r\n2.5\tb\r\n4\tc\r\n";
    ASSERT_TRUE(FileToDataGrid(s, path));
    std::filesystem::remove(path);
    ExploreRequest rq = Reference(1, {2}, 2);
    rq.pool = rq.poolNT = true;
    // There are four rows, (All) plus a, b and c. All of them use the pooled sd, so even the (All)
    // row, which has three values, gets empty limits, while each run's own mean (b: 2.50) still
    // shows.
    ExploreGrid ci = Page(rq, ExplorePage::ConfInt);
    ASSERT_EQ(ci.RowCount(), 4);
    for (int row = 1; row <= 4; ++row)
        for (const char* h : {"Mean(L)", "Mean(H)", "Std Dev", "Std Dev(L)", "Std Dev(H)"})
            EXPECT_EQ(Cell(ci, row, h), "") << row << " " << h;
    EXPECT_EQ(Cell(ci, 3, "Mean"), "2.50");
    ExploreGrid nt = Page(rq, ExplorePage::NatTol);
    for (const char* h : {"Std Dev", "NT Low", "NT High", "NT (6s)"}) EXPECT_EQ(Cell(nt, 2, h), "") << h;
}

TEST_F(ExploreTest, PoolingSkipsRunsOfOneValue) {
    // Batch Q holds one value; P (11) and R (12) give 21 df.
    // sp2 <- sqrt((10*var(x[B=="P"]) + 11*var(x[B=="R"]))/21); qt(.975, 21)*sp2
    ExploreRequest rq = Reference(Diameter, {Batch});
    rq.pool = true;
    // Batch Q's single value adds no degrees of freedom. Because n = 1 for Q, its Mean(L) is the
    // mean minus the full t·sp2 half width, with no division by sqrt(n).
    ExploreGrid ci = Page(rq, ExplorePage::ConfInt);
    ASSERT_EQ(ci.Cell(0, 3), "Q");
    EXPECT_NEAR(Number(Cell(ci, 3, "Std Dev")), 0.0259202976953, 1e-9);
    EXPECT_NEAR(Number(Cell(ci, 3, "Mean(L)")), 25.027 - 0.0539042099466, 1e-9);
    EXPECT_NEAR(Number(Cell(ci, 2, "Std Dev(L)")), 0.0199418160917, 1e-9);
}

TEST_F(ExploreTest, ConstantColumnWithEqualLimits) {
    // Flat: every value 3.5, and USL = Target = LSL = 3.5.
    ExploreRequest rq = Columns({Flat}, 2);
    rq.custom = {4, 15, 23, 24, 53, 55, 56, 57, 58, 59, 62, 49};
    // A constant column does have an sd, 0.00, unlike a single value, whose sd cell stays empty.
    ExploreGrid g = Page(rq, ExplorePage::Custom);
    EXPECT_EQ(Cell(g, 1, "Std Dev"), "0.00");
    EXPECT_EQ(Cell(g, 1, "Coeff Var"), "0.00");
    // 999.000 marks a test that cannot be computed.
    EXPECT_EQ(Cell(g, 1, "A-D"), "999.000");
    // Constant data have no shape: not a W of 0 flagged significant.
    EXPECT_EQ(Cell(g, 1, "S-W"), "999.000");
    EXPECT_EQ(Cell(g, 1, "p-value", 5), "999.000 ");  // the S-W p-value
    // Every ratio over the zero sd, and the spread-based estimates, are left empty.
    for (const char* h : {"Est %Below Spec", "Est %Out Spec", "Cp", "Cpk", "Cpm", "Pp", "%Off-Target"})
        EXPECT_EQ(Cell(g, 1, h), "") << h;
    // Values equal to both limits count as inside the specification.
    EXPECT_EQ(Cell(g, 1, "n Out Spec"), "0");
}

// Tests that cannot judge a sample say so: a pair always gives the same A²
// and T = 1/2, and Shapiro-Wilk is not valid beyond 5,000 values (with a note
// under the grid in the report).
TEST_F(ExploreTest, NormalityTestsNotAvailableForPairsAndHugeSamples) {
    const std::string path = (std::filesystem::temp_directory_path() / "explore_edges.amx").string();
    {
        std::ofstream out(path);
        out << "Pair\tMany\r\n";
        // Pair gets values only in its first two rows and is empty after them. Many gets 5,001
        // values, one more than Shapiro-Wilk accepts.
        for (int i = 1; i <= 5001; ++i) {
            out << (i == 1 ? "1.5" : i == 2 ? "9.25" : "") << '\t' << std::sin(i) * 3 + i / 1000.0 << "\r\n";
        }
    }
    ASSERT_TRUE(FileToDataGrid(s, path));
    std::filesystem::remove(path);
    ExploreRequest rq = Columns({1, 2}, 3);
    // Index 29 is AMX(E), as CustomStatItemText shows below.
    rq.custom = {23, 29};
    ExploreGrid normality = Page(rq, ExplorePage::Normality);
    ASSERT_EQ(normality.RowCount(), 3);  // (All), Pair, Many
    ASSERT_EQ(normality.Cell(0, 2), "Pair");
    // Column order on this page is A-D (2), its p-value (3), S-W (4) and its p-value (5). The skip
    // of 3 therefore reaches the S-W p-value.
    EXPECT_EQ(Cell(normality, 2, "(A-D)A²*"), "999.000");
    EXPECT_EQ(Cell(normality, 2, "p-value"), "999.000 ");
    EXPECT_EQ(Cell(normality, 2, "(S-W)W"), "999.000");
    EXPECT_EQ(Cell(normality, 2, "p-value", 3), "999.000 ");
    EXPECT_EQ(Cell(normality, 3, "(S-W)W"), "999.000");
    EXPECT_NE(Cell(normality, 3, "(A-D)A²*"), "999.000");
    EXPECT_EQ(normality.notes, std::vector<std::string>{"Shapiro-Wilk test not available for n > 5,000."});
    ExploreGrid custom = Page(rq, ExplorePage::Custom);
    // For a pair a < b, mean − min = (b − a)/2 and var = (b − a)²/2, so T = ((b − a)²/4)/((b −
    // a)²/2) = 0.5 for any pair. Its simulated p-value is not available.
    EXPECT_EQ(Cell(custom, 2, "AMX(E)"), "0.5000");
    EXPECT_EQ(Cell(custom, 2, "p-value", 3), "999.000 ");
    // The note about more than 5,000 values belongs to the Normality page only.
    EXPECT_TRUE(custom.notes.empty());
}

// The "(All)" row pools several columns: their specification limits apply
// to it only when they are the same for all of them.
TEST_F(ExploreTest, PooledRowHasSpecCellsOnlyForCommonLimits) {
    ExploreRequest rq = Columns({Diameter, Flat}, 3);
    rq.custom = {44, 46, 49, 56, 57};
    ExploreGrid g = Page(rq, ExplorePage::Custom);
    ASSERT_EQ(g.Cell(0, 1), "(All)");
    // Diameter's limits differ from Flat's, so the pooled row has no limits and no capability
    // cells.
    for (const char* h : {"LSL", "USL", "n Out Spec", "Cp", "Cpk"}) EXPECT_EQ(Cell(g, 1, h), "") << h;
    EXPECT_EQ(Cell(g, 2, "USL"), "25.100");
    EXPECT_EQ(Cell(g, 3, "USL"), "3.500");

    const std::string path = (std::filesystem::temp_directory_path() / "explore_same_specs.amx").string();
    // The USL: and LSL: rows give both columns the limits 12 and 8 ahead of the data.
    std::ofstream(path) << "A\tB\r\nUSL:\t12\t12\r\nLSL:\t8\t8\r\n9\t10\r\n11\t10.5\r\n10\t9.5\r\n";
    ASSERT_TRUE(FileToDataGrid(s, path));
    std::filesystem::remove(path);
    rq.columns = {1, 2};
    g = Page(rq, ExplorePage::Custom);
    // mean 10, sd(c(9, 11, 10, 10, 10.5, 9.5)) = 0.7071068: Cp = 4/(6 * 0.7071068)
    EXPECT_EQ(Cell(g, 1, "USL"), "12.000");
    EXPECT_EQ(Cell(g, 1, "n Out Spec"), "0");
    // 4/(6 · 0.7071068) = 0.9428, shown as 0.943.
    EXPECT_EQ(Cell(g, 1, "Cp"), "0.943");
}

TEST_F(ExploreTest, CustomStatisticsMatchR) {
    ExploreRequest rq = Columns({Diameter});
    // Moving ranges first, as they depend on the worksheet order.
    rq.custom = {8, 9, 1, 3, 5, 7, 10, 11, 12, 13, 14, 15, 19, 28, 29, 53, 54, 55,
                 56, 57, 58, 59, 62, 63, 66, 67, 78, 81, 47, 48};
    // All 24 values share one row, and the cells are read by header rather than by index.
    ExploreGrid g = Page(rq, ExplorePage::Custom);
    ASSERT_EQ(g.RowCount(), 1);
    const Ref refs[] = {
        // mean(abs(diff(x)))/1.12838; median(abs(diff(x)))/0.9539, the
        // median-range factor of the control limits
        {ExplorePage::Custom, 1, "Std(MR)", 0.0352563929666, 1e-9},
        {ExplorePage::Custom, 1, "Std(MMR)", 0.039 / 0.9539, 1e-9},
        {ExplorePage::Custom, 1, "Sum", 600.283, 1e-9},
        {ExplorePage::Custom, 1, "Mean CI(L)", 25.0003671457, 1e-9},
        {ExplorePage::Custom, 1, "Std Dev CI(H)", 0.0379523406901, 1e-9},
        {ExplorePage::Custom, 1, "Variance CI(L)", 0.0210278750562 * 0.0210278750562, 1e-9},
        // q <- quantile(x, c(.25,.75), type = 6); diff(q); diff(q)/1.3489795
        {ExplorePage::Custom, 1, "IR", 0.039, 1e-9},
        {ExplorePage::Custom, 1, "PSD", 0.039 / 1.3489795, 1e-9},
        {ExplorePage::Custom, 1, "SIR", 0.0195, 1e-9},
        // mean(abs(x - mean(x))); mean(abs(x - median(x))); 100*sd(x)/mean(x)
        {ExplorePage::Custom, 1, "MD(Avg)", 0.0219583333333, 1e-9},
        {ExplorePage::Custom, 1, "MD(Med)", 0.0219583333333, 1e-9},
        {ExplorePage::Custom, 1, "Coeff Var", 0.108170839571, 1e-9},
        // 24*(mean(x)-min(x))^2/(var(x)*23^2); (mean(x)-min(x))^2/var(x)
        {ExplorePage::Custom, 1, "W(E)", 0.1537, 1e-12},
        {ExplorePage::Custom, 1, "AMX(E)", 3.3869, 1e-12},
        // 100*pnorm((24.9 - mean(x))/sd(x)); 100*pnorm((mean(x) - 25.1)/sd(x))
        {ExplorePage::Custom, 1, "Est %Below Spec", 0.00179854026571, 1e-9},
        {ExplorePage::Custom, 1, "Est %Above Spec", 0.0556515604071, 1e-9},
        {ExplorePage::Custom, 1, "Est %Out Spec", 0.00179854026571 + 0.0556515604071, 1e-9},
        // 0.2/(6*sd(x)); min(25.1-mean(x), mean(x)-24.9)/(3*sd(x));
        // 0.2/(6*sqrt(sd(x)^2 + (mean(x)-25)^2*24/23))
        {ExplorePage::Custom, 1, "Cp", 1.232, 1e-12},
        {ExplorePage::Custom, 1, "Cpk", 1.087, 1e-12},
        {ExplorePage::Custom, 1, "Cpm", 1.126, 1e-12},
        {ExplorePage::Custom, 1, "Pp", 1.232, 1e-12},
        // 100*abs(mean(x) - 25)/0.2
        {ExplorePage::Custom, 1, "%Off-Target", 5.9, 1e-12},
        // quantile(x, c(.05, .10, .95), type = 6)
        {ExplorePage::Custom, 1, "P(.05)", 24.9635, 1e-9},
        {ExplorePage::Custom, 1, "P(.10)", 24.9735, 1e-9},
        {ExplorePage::Custom, 1, "n Below Spec", 0, 0},
        {ExplorePage::Custom, 1, "n Above Spec", 0, 0},
    };
    // Entries with a 1e-12 tolerance compare against the rounded value shown, because the cell
    // carries only three or four decimals.
    for (const Ref& r : refs) EXPECT_NEAR(Number(Cell(g, 1, r.header)), r.value, r.tol) << r.header;
    // (n + 1)p below 1 or above n: no percentile.
    EXPECT_EQ(Cell(g, 1, "P(.005)"), "");
    // For type-6 percentiles the position is (n + 1)p. With n = 24, P(.05) sits at 1.25, giving
    // 24.962 + 0.25·(24.968 − 24.962) = 24.9635. P(.005) sits at 0.125 and P(.995) at 24.875, both
    // outside 1..24.
    EXPECT_EQ(Cell(g, 1, "P(.995)"), "");
    // Far beyond every simulated exponential sample: p = 0 after 20,000 draws.
    EXPECT_EQ(Cell(g, 1, "p-value", 15), "0.000*");
}

TEST_F(ExploreTest, CustomHeadersAndShading) {
    ExploreRequest rq = Columns({Diameter, Flat});
    rq.custom = {3};
    ExploreGrid g = Page(rq, ExplorePage::Custom);
    // Index 3 alone gives two columns, the lower and upper mean limits, after the Variable column.
    EXPECT_EQ(g.header, (std::vector<std::string>{"Variable", "Mean CI(L)", "Mean CI(H)"}));

    ExploreGrid n = Page(rq, ExplorePage::Normality);
    // Row 2 Shaft Diameter: S-W p 0.995; row 3 Flat (constant): S-W and A-D
    // not available.
    EXPECT_TRUE(n.RedHeader(3));
    EXPECT_FALSE(n.RedHeader(2));
    EXPECT_EQ(n.Shade(5, 2), CellShade::Plain);
    EXPECT_EQ(n.Shade(5, 3), CellShade::NotAvailable);
    EXPECT_EQ(n.Shade(3, 3), CellShade::NotAvailable);
    // Shade takes (column, row): column 2 is the A-D statistic, which stays plain, and row 0 is
    // the header row.
    EXPECT_EQ(n.Shade(2, 3), CellShade::Plain) << "statistic columns are never shaded";
    EXPECT_EQ(n.Shade(3, 0), CellShade::Plain);
    // A significant p-value: the simulated exponential test on Diameter.
    rq.custom = {29};
    ExploreGrid e = Page(rq, ExplorePage::Custom);
    // Column 2 is AMX(E)'s p-value and row 2 is Diameter, which shows 0.000* there.
    EXPECT_EQ(e.Shade(2, 2), CellShade::Significant);
}

// The example worksheet (four diameters missing), split by operator, in R:
// d <- read.delim("examples/shaft-diameters.amx", header = FALSE, skip = 5,
//                 colClasses = "character")
// x <- as.numeric(d$V1); ok <- !is.na(x); x <- x[ok]; op <- d$V3[ok]
// then per operator v: length(v), mean(v), sd(v), quantile(v, c(.25,.75), type = 6),
// shapiro.test(v), t.test(v)$conf.int; the all-data row on x itself.
TEST(ExploreExample, ShaftDiametersByOperatorMatchR) {
    Session s;
    ASSERT_TRUE(FileToDataGrid(s, std::string(AMX_EXAMPLES_DIR) + "/shaft-diameters.amx"));
    ExploreRequest rq;
    rq.mode = ExploreMode::Reference;
    rq.measure = 1;
    rq.references = {3};
    rq.decimals = 9;
    ExploreState st;
    // All four pages share the same state and request, so their rows line up: (All) first, then
    // one row per operator.
    const ExploreGrid d = ComputeExplorePage(s, st, rq, ExplorePage::Descriptives);
    const ExploreGrid q = ComputeExplorePage(s, st, rq, ExplorePage::Quartiles);
    const ExploreGrid nt = ComputeExplorePage(s, st, rq, ExplorePage::Normality);
    const ExploreGrid ci = ComputeExplorePage(s, st, rq, ExplorePage::ConfInt);
    struct Row {
        const char* title;
        int n;
        double mean, sd, q1, q3, w, p, lo, hi;
    };
    const Row rows[] = {
        {"(All)", 96, 10.00109375, 0.0125640071759, 9.99325, 10.01, 0.985801300173, 0.391057477735,
         9.99854804554, 10.0036394545},
        {"Ben", 33, 10.005969697, 0.0125062105784, 9.9975, 10.0135, 0.988671506665, 0.975917992683,
         10.0015351875, 10.0104042064},
        {"Carla", 33, 9.99963636364, 0.0117282196587, 9.994, 10.0065, 0.974424618174, 0.611111551429,
         9.99547771777, 10.0037950095},
        {"Anna", 30, 9.99733333333, 0.0121919513681, 9.98925, 10.0085, 0.947970208315, 0.14913111663,
         9.99278078387, 10.0018858828},
    };
    ASSERT_EQ(d.RowCount(), 4);
    EXPECT_EQ(d.Cell(0, 0), "Operator");
    // std::stod reads the leading number, so the trailing space after a non-significant p-value is
    // ignored.
    auto num = [](const std::string& t) { return std::stod(t); };
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        const int row = i + 1;
        SCOPED_TRACE(r.title);
        EXPECT_EQ(d.Cell(0, row), r.title);
        // The counts 33 + 33 + 30 make 96, the (All) row's n after the four missing diameters are
        // dropped.
        EXPECT_EQ(d.Cell(1, row), std::to_string(r.n));
        EXPECT_NEAR(num(d.Cell(2, row)), r.mean, 1e-9);
        EXPECT_NEAR(num(d.Cell(3, row)), r.sd, 1e-9);
        EXPECT_NEAR(num(q.Cell(3, row)), r.q1, 1e-9);
        EXPECT_NEAR(num(q.Cell(5, row)), r.q3, 1e-9);
        // W and its p-value are shown with three decimals, hence the 5e-4 tolerance.
        EXPECT_NEAR(num(nt.Cell(4, row)), r.w, 5e-4);
        EXPECT_NEAR(num(nt.Cell(5, row)), r.p, 5e-4);
        EXPECT_NEAR(num(ci.Cell(3, row)), r.lo, 1e-9);
        EXPECT_NEAR(num(ci.Cell(4, row)), r.hi, 1e-9);
    }
}

// Records each call the simulation makes. Begin takes the title shown while drawing.
class ScriptedMonitor : public ExpTestMonitor {
public:
    int begins = 0, steps = 0, ends = 0, abortAt = -1;
    std::string title;
    void Begin(const std::string& t) override {
        ++begins;
        title = t;
    }
    bool Step(int draws) override {
        ++steps;
        // Returning false stops the simulation once the running draw count reaches abortAt. An
        // abortAt of −1 never stops it.
        return abortAt < 0 || draws < abortAt;
    }
    void End() override { ++ends; }
};

TEST(ExponentialTest, SimulatedPValueCacheAndAbort) {
    Session s;
    ExploreState st;
    ScriptedMonitor mon;
    st.monitor = &mon;
    // T <- function(v) (mean(v) - min(v))^2/var(v)
    // sim <- replicate(200000, T(rexp(24))); d <- mean(sim > 1.2); 2*min(d, 1-d)
    // = 0.6407 (standard error about 0.002)
    const long double p = SimulatedExponentialP(s, st, 24, 1.2L, "Shaft Diameter");
    // The value comes from the simulation, so it is compared with R's long-run estimate with a
    // loose tolerance.
    EXPECT_NEAR(static_cast<double>(p), 0.6407, 0.01);
    EXPECT_EQ(mon.title, "Shaft Diameter");
    // A complete run calls Step once per 100 draws and End once.
    EXPECT_EQ(mon.steps, ExpTestDraws / 100);
    EXPECT_EQ(mon.ends, 1);

    // The same n and T: the stored result, without drawing.
    EXPECT_EQ(SimulatedExponentialP(s, st, 24, 1.2L, "again"), p);
    EXPECT_EQ(mon.begins, 1);

    // Aborted: 999, not stored, and the rest of the page does not draw again.
    mon.abortAt = 500;
    // The aborted run returns 999, still calls End, and adds nothing to expTestCache.
    EXPECT_EQ(SimulatedExponentialP(s, st, 10, 1.0L, "x"), 999.0L);
    EXPECT_EQ(mon.ends, 2);
    EXPECT_EQ(st.expTestCache.size(), 1u);
    // After an abort, a call with a new n returns 999 at once without starting a simulation,
    // because the abort is remembered in the ExploreState.
    EXPECT_EQ(SimulatedExponentialP(s, st, 11, 1.0L, "y"), 999.0L);
    EXPECT_EQ(mon.begins, 2);
}

TEST_F(ExploreTest, OutputReportGolden) {
    ExploreRequest rq = Reference(Diameter, {Line}, 3);
    rq.title = "Shaft check";
    // The six flags pick which pages go into the report. Custom index 0 is "n".
    rq.outputSections = {true, false, false, true, false, true};
    rq.custom = {0, 62};
    // The file name is set so that the report's heading matches the golden text.
    s.DataFilename = "shafts.amx";
    ReportDocument pane;
    WriteExploreReport(s, st, rq, pane);
    std::string text;
    // Each paragraph becomes one line of text, and the whole text must equal the golden file
    // exactly.
    for (const Paragraph& p : pane.Lines()) text += p.Text() + "\n";
    std::ifstream in(std::string(AMX_TEST_DATA_DIR) + "/../core/explore/data/report.golden");
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
    // Lines() builds its list anew: keep it while its fonts are looked at.
    const auto lines = pane.Lines();
    ASSERT_GE(lines.size(), 2u);
    const TextFont& titleFont = lines[0].runs.at(0).font;
    EXPECT_EQ(titleFont.face, FaceArial);
    EXPECT_TRUE(titleFont.bold);
    // The title is set in bold Arial and the grid lines in Courier.
    EXPECT_EQ(lines[1].runs.at(0).font.face, FaceCourier);
}

TEST(ExploreGridText, TabsAndAlignment) {
    ExploreGrid g;
    g.header = {"Variable", "n", "(A-D)A²*"};
    g.rows = {{"Long name", "12", "0.5"}, {"B", "3", ""}};
    // Cells are tab-separated and each row ends in CRLF. An empty last cell still leaves its tab.
    EXPECT_EQ(ExploreGridText(g), "Variable\tn\t(A-D)A²*\r\nLong name\t12\t0.5\r\nB\t3\t\r\n");
    // Columns are padded to their widest entry with two spaces between them; the first column is
    // left-aligned and the others right-aligned. ² counts as one character, so "0.5" gets 2 + (8 −
    // 3) = 7 spaces before it. An empty last cell leaves no trailing spaces.
    EXPECT_EQ(ExploreGridLines(g), (std::vector<std::string>{"Variable    n  (A-D)A²*",
                                                              "Long name  12       0.5",
                                                              "B           3"}));
}

TEST(CustomStats, ListItemsAndLookup) {
    EXPECT_EQ(CustomStatItemText(0), "n");
    // An entry's text may carry a longer name after '@'.
    EXPECT_EQ(CustomStatItemText(29), "AMX(E)@AMX Exponential Test");
    EXPECT_EQ(CustomStatItemText(81), "P(.995)");
    // A name matches regardless of case, and a number within 0..81 gives that index. 82 lies past
    // the last entry, so it returns −1 like an unknown name.
    EXPECT_EQ(FindCustomStat("cpk"), 57);
    EXPECT_EQ(FindCustomStat("40"), 40);
    EXPECT_EQ(FindCustomStat("82"), -1);
    EXPECT_EQ(FindCustomStat("nope"), -1);
}

// Explore's analyses and the scatter plot take measurements: a request naming
// a text column is refused (the window lists it greyed); Length passes.
TEST(ExploreSelection, TextColumnsAreRefusedAsMeasurements) {
    // Each runner builds one kind of request with m as its measurement column. The runners return
    // an empty string, and the assertions below require test::RefusalOf to report the refusal
    // text.
    const std::function<std::string(Session&, int)> runs[] = {
        [](Session& s, int m) {
            ExploreRequest rq;
            rq.columns = {m};
            TRunInfo ri;
            BuildExploreSelection(s, rq, ri);
            return std::string();
        },
        [](Session& s, int m) {
            ExploreRequest rq;
            rq.mode = ExploreMode::Reference;
            rq.measure = m;
            rq.references = {2};  // grouped by the text column Shift
            TRunInfo ri;
            BuildExploreSelection(s, rq, ri);
            return std::string();
        },
        [](Session& s, int m) {
            ScatterRequest rq;
            rq.xcol = 3;
            rq.ycol = m;
            ComputeScatter(s, rq);
            return std::string();
        },
    };
    for (const auto& run : runs) {
        // Column 1 must be refused with kWeightRefusal and column 4 accepted, by all three kinds
        // of request.
        EXPECT_EQ(test::RefusalOf(run, 1), test::kWeightRefusal);
        EXPECT_EQ(test::RefusalOf(run, 4), "");
    }
}

}  // namespace
}  // namespace amx
