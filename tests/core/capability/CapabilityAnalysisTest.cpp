// Capability/performance analysis of worksheet sets: the run layouts, the
// within-process and stream sigmas, the statistics list against R, the
// histogram and probability plot, and the distribution calculations.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "capability/CapabilityAnalysis.h"
#include "capability/DistributionAnalysis.h"
#include "common/Messages.h"
#include "engine/descriptive/SessionSample.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "worksheet/Worksheet.h"
#include "../worksheet/TestSheets.h"

namespace amx {
namespace {

const std::string kRods = std::string(AMX_TEST_DATA_DIR) + "/../core/capability/data/rods.amx";

// Columns of rods.amx: Bore (USL 10.5, Target 10, LSL 9.5), Line A/B by ten
// rows, Sample 1..4 by five rows, Bore2 (same limits).
enum { Bore = 1, Line = 2, SampleCol = 3, Bore2 = 4 };

// R for the references below:
// x <- c(10.457,9.761,9.861,9.918,9.806,9.811,10.15,9.977,10.031,10.438,
//        10.071,10.543,10.456,10.065,10.379,10.094,9.821,9.939,9.999,10.198)
// n <- 20; m <- mean(x); s <- sd(x); mr <- (1:n - 0.3)/(n + 0.4)

class CapabilityAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.messages = &rec;
        ASSERT_TRUE(FileToDataGrid(s, kRods));
    }
    CapabilitySelection Select(CapabilitySetup setup) {
        CapabilitySelection sel;
        EXPECT_TRUE(BuildCapabilitySelection(s, setup, sel));
        return sel;
    }
    static std::map<std::string, std::string> Rows(const ResultTable& t) {
        std::map<std::string, std::string> m;
        for (const auto& r : t.rows)
            if (!r[0].empty()) m.emplace(r[0], r[1]);
        return m;
    }
    static double Num(const std::string& text) { return std::stod(text); }

    Session s;
    RecordingMessages rec;
};

TEST_F(CapabilityAnalysisTest, RunCodesAndSelectionModes) {
    struct Case {
        std::vector<int> measures, groups;
        int layout, code, mode;
    };
    const Case cases[] = {
        {{1}, {}, 0, 100, 1},         {{1, 4}, {}, 0, 200, 1},     {{1}, {2}, 0, 110, 20},
        {{1}, {2, 3}, 0, 120, 3},     {{1, 4}, {}, 1, 201, 5},     {{1, 4}, {}, 3, 202, 8},
        {{1, 4}, {2}, 0, 210, 11},    {{1, 4}, {2}, 1, 211, 6},    {{1, 4}, {2}, 3, 212, 9},
        {{1, 4}, {2, 3}, 2, 220, 12}, {{1, 4}, {2, 3}, 1, 221, 7}, {{1, 4}, {2, 3}, 3, 222, 10},
    };
    for (const Case& c : cases) {
        CapabilitySetup setup;
        setup.measures = c.measures;
        setup.groups = c.groups;
        setup.layout = c.layout;
        EXPECT_EQ(CapabilityRunCode(setup), c.code);
        EXPECT_EQ(CapabilitySelectionMode(c.code), c.mode) << c.code;
    }
    CapabilitySetup p;
    p.measures = {1, 4};
    p.layout = CapLayout::RepeatedMeasures;
    p.groups = {2};
    p.groupsRep = CapGroupsRep::Streams;
    p.sampleColumn = 3;
    EXPECT_EQ(PotentialSigmaCode(p), 21311);
}

// One measure, normal fit: every row of the list against R.
//   pot <- median(abs(diff(x)))/0.954; c(m - 3*s, m + 3*s); cor(pnorm(sort(x), m, s), mr)^2
//   100*pnorm(9.5, m, s); 100*pnorm(10.5, m, s, lower.tail = FALSE)
//   min(10.5 - m, m - 9.5)/(3*s); 1/(6*s); 1/(6*pot); 1/(6*sqrt(s^2 + (m - 10)^2*n/(n - 1)))
TEST_F(CapabilityAnalysisTest, NormalCapabilityListAgainstR) {
    CapabilitySetup setup;
    setup.measures = {Bore};
    CapabilitySelection sel = Select(setup);
    ASSERT_EQ(sel.sets.size(), 1u);
    CapabilityOptions o;
    o.distCode = DistFamily::Normal;
    o.decimals = 6;
    const CapabilityResult r = AnalyseCapability(s, sel, 0, o);
    ASSERT_TRUE(r.ok);
    auto rows = Rows(r.stats);
    const std::map<std::string, double> want = {
        {"n", 20},           {"Mean", 10.08875},        {"Median", 10.048},          {"Std Dev", 0.2474256667},
        {"Std Dev(pot)", 0.2085953878}, {"Low", 9.761}, {"High", 10.543},            {"Range", 0.782},
        {"LPL", 9.346473},   {"UPL", 10.831027},        {"NT", 1.484554},            {"Fit", 0.956},
        {"n Below Spec", 0}, {"n Above Spec", 1},       {"n Out Spec", 1},           {"% Above Spec", 5},
        {"% Out Spec", 5},   {"Est %Below Spec", 0.867}, {"Est %Above Spec", 4.824}, {"Est %Out Spec", 5.691},
        {"Cpk", 0.5540384519}, {"Cp", 0.6736029811},    {"Cp(potential)", 0.7989949749},
        {"Cpm", 0.6321545916}, {"% Off-Target", 8.87},  // 100*abs(m - 10) = 8.875 - 4e-15: 2 decimals
    };
    for (const auto& [name, value] : want) {
        ASSERT_TRUE(rows.count(name)) << name;
        EXPECT_NEAR(Num(rows[name]), value, 2e-6 + 1e-3 * (name.find('%') != std::string::npos || name == "Fit"))
            << name;
    }
    EXPECT_EQ(rows["LSL"], "9.5");
    EXPECT_EQ(rows["Normal"], "");
    EXPECT_TRUE(rows.count("(A-D)A²*"));
    EXPECT_FALSE(rows.count("Pp(stream)"));
    // The fitted density's peak and the intervals' counts cover every value.
    long long total = 0;
    for (long long c : r.histogram.counts) total += c;
    EXPECT_EQ(total, 20);
    EXPECT_FALSE(r.histogram.curveY.empty());
    EXPECT_EQ(r.histogram.title, "Histogram: Bore Diameter  n=20");
    ASSERT_EQ(r.probability.x.size(), 20u);
    EXPECT_NEAR(r.probability.y[0], 0.7 / 20.4, 1e-12);
}

// Spreading ties (none here) leaves every order statistic of the list in place.
TEST_F(CapabilityAnalysisTest, InterpolateKeepsTheOrderStatistics) {
    CapabilitySetup setup;
    setup.measures = {Bore};
    CapabilitySelection sel = Select(setup);
    CapabilityOptions o;
    o.interpolate = true;
    o.distCode = DistFamily::GammaLow;
    auto rows = Rows(AnalyseCapability(s, sel, 0, o).stats);
    EXPECT_EQ(rows["Median"], "10.0480");
    EXPECT_EQ(rows["Low"], "9.7610");
    EXPECT_EQ(rows["High"], "10.5430");
}

// The within-process sigma is taken in worksheet order: on the sorted sample
// the moving ranges are the tiny gaps between neighbours.
TEST_F(CapabilityAnalysisTest, PotentialSigmaInWorksheetOrder) {
    CapabilitySetup setup;
    setup.measures = {Bore};
    CapabilitySelection sel = Select(setup);
    EXPECT_NEAR(PotentialSigma(s, sel, 0), 0.2085953878, 1e-9);
    // Sorting the shared sample first (as the analysis does) changes nothing.
    CapabilityOptions o;
    AnalyseCapability(s, sel, 0, o);
    EXPECT_NEAR(PotentialSigma(s, sel, 0), 0.2085953878, 1e-9);
}

// Subgroups by the sample variable: median subgroup standard deviation at the
// median size.  R: g <- split(x, rep(1:4, each = 5))
//   median(sapply(g, sd))*sqrt(4/qchisq(0.5, 4))
TEST_F(CapabilityAnalysisTest, PotentialSigmaFromSubgroups) {
    CapabilitySetup setup;
    setup.measures = {Bore};
    setup.sampleColumn = SampleCol;
    CapabilitySelection sel = Select(setup);
    EXPECT_NEAR(PotentialSigma(s, sel, 0), 0.2487520519, 1e-9);
    // A code without an estimate: several measures in columns with a sample
    // variable.
    setup.measures = {Bore, Bore2};
    CapabilitySelection two = Select(setup);
    EXPECT_EQ(PotentialSigma(s, two, -1), SigmaNotAvailable);
    // Rows across Bore and Bore2 as subgroups of two, and the moving ranges of
    // the row means.  R (y the Bore2 column):
    //   median(apply(cbind(x, y), 1, sd))*sqrt(1/qchisq(0.5, 1)); median(abs(diff((x + y)/2)))/0.954
    setup.sampleColumn = 0;
    setup.layout = CapLayout::SubgroupsInRows;
    CapabilitySelection rows = Select(setup);
    EXPECT_NEAR(PotentialSigma(s, rows, 0), 0.2442674, 1e-7);
    setup.layout = CapLayout::RepeatedMeasures;
    CapabilitySelection means = Select(setup);
    EXPECT_NEAR(PotentialSigma(s, means, 0), 0.1781971, 1e-7);
}

// Lines as process streams, performance mode for all sets.
//   a <- x[1:10]; b <- x[11:20]; pa <- median(abs(diff(a)))/0.954 (pb alike)
//   (9*pa + 9*pb)/18; sqrt((9*var(a) + 9*var(b))/18)
TEST_F(CapabilityAnalysisTest, PerformanceWithStreams) {
    CapabilitySetup setup;
    setup.measures = {Bore};
    setup.groups = {Line};
    setup.groupsRep = CapGroupsRep::Streams;
    CapabilitySelection sel = Select(setup);
    ASSERT_EQ(sel.sets.size(), 2u);
    EXPECT_EQ(sel.ListItems().front(), "(All)");
    CapabilityOptions o;
    o.performance = true;
    o.distCode = DistFamily::Weibull;  // forced to None
    o.decimals = 6;
    const CapabilityResult r = AnalyseCapability(s, sel, -1, o);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.potentialSigma, 0.2017819706, 1e-9);
    EXPECT_NEAR(r.streamSigma, 0.2439681787, 1e-9);
    auto rows = Rows(r.stats);
    EXPECT_NEAR(Num(rows["Ppk"]), 0.5540384519, 1e-6);
    EXPECT_NEAR(Num(rows["Pp"]), 0.6736029811, 1e-6);
    EXPECT_NEAR(Num(rows["Pp(stream)"]), 1 / (6 * 0.2439681787), 1e-6);
    EXPECT_NEAR(Num(rows["Cp(potential)"]), 1 / (6 * 0.2017819706), 1e-6);
    EXPECT_EQ(rows["Var(Total)"], "0.069096 (100.0%)");
    EXPECT_EQ(rows["Var(Target)"], "0.007877 (11.4%)");
    EXPECT_FALSE(rows.count("LPL"));
    EXPECT_FALSE(rows.count("Cpk"));
    // Each line on its own: no stream sigma.
    EXPECT_EQ(StreamSigma(s, sel, 0), SigmaNotAvailable);
}

// Streams of one value each have no pooled spread, and limits with USL = LSL
// have no tolerance to be off target by: both rows are left out, not divided
// by zero.
TEST(CapabilityAnalysisEdges, SingleValueStreamsAndZeroTolerance) {
    Session s;
    RecordingMessages rec;
    s.messages = &rec;
    const std::string path = ::testing::TempDir() + "/cap-edges.amx";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("X\tG\r\nUSL:\t5\t\r\nTarget:\t5\t\r\nLSL:\t5\t\r\n4\t1\r\n6\t2\r\n5\t3\r\n", f);
        std::fclose(f);
    }
    ASSERT_TRUE(FileToDataGrid(s, path));
    CapabilitySetup setup;
    setup.measures = {1};
    setup.groups = {2};
    setup.groupsRep = CapGroupsRep::Streams;
    CapabilitySelection sel;
    ASSERT_TRUE(BuildCapabilitySelection(s, setup, sel));
    ASSERT_EQ(sel.sets.size(), 3u);
    EXPECT_EQ(StreamSigma(s, sel, -1), SigmaNotAvailable);
    CapabilityOptions o;
    o.performance = true;
    const CapabilityResult r = AnalyseCapability(s, sel, -1, o);
    ASSERT_TRUE(r.ok);
    for (const auto& row : r.stats.rows) {
        EXPECT_NE(row[0], "% Off-Target");
        EXPECT_NE(row[0], "Pp(stream)");
        EXPECT_EQ(row[1].find("nan"), std::string::npos) << row[0];
        EXPECT_EQ(row[1].find("inf"), std::string::npos) << row[0];
    }
}

// The distribution calculations work on the window's own copy: the shared
// sample may be anything by then.
TEST_F(CapabilityAnalysisTest, DistributionCalculationsOnOwnCopy) {
    CapabilitySetup setup;
    setup.measures = {Bore};
    CapabilitySelection sel = Select(setup);
    CapabilityOptions o;
    o.distCode = DistFamily::Normal;
    AnalyseCapability(s, sel, 0, o);
    const std::vector<double> copy(s.A_Array.begin() + 1, s.A_Array.begin() + 1 + s.ATop);
    SessionSample(s).SetValues(std::vector<double>{100, 200, 300});  // another window's data
    // R: 100*pnorm(10, m, s); 100*mean(x < 10)
    DistCalcResult r = DistributionCalculation(s, copy, DistCalcWant::ProportionBelow, DistCalcDisplay::Percent, 10, 4);
    EXPECT_EQ(r.estimated, "35.9912%");
    EXPECT_EQ(r.observed, "45.0000%");
    r = DistributionCalculation(s, copy, DistCalcWant::ProportionBelow, DistCalcDisplay::Ppm, 1, 0);
    EXPECT_EQ(r.observed, "0 ppm");
    r = DistributionCalculation(s, copy, DistCalcWant::ValueGivenUpper, DistCalcDisplay::Percent, 100, 4);
    EXPECT_EQ(r.estimated, "Error");
    EXPECT_EQ(r.observed, "Error");
    // R: qnorm(0.9, m, s)
    r = DistributionCalculation(s, copy, DistCalcWant::ValueGivenUpper, DistCalcDisplay::Proportion, 0.1, 4);
    EXPECT_EQ(r.estimated, "10.4058");
}

TEST(CapabilitySelection, ATextColumnIsNoMeasure) {
    auto run = [](Session& s, int m) {
        CapabilitySetup setup;
        setup.measures = {m};
        setup.groups = {2};  // a text column groups well
        CapabilitySelection sel;
        BuildCapabilitySelection(s, setup, sel);
        return std::string();
    };
    EXPECT_EQ(test::RefusalOf(run, 1), test::kWeightRefusal);
    EXPECT_EQ(test::RefusalOf(run, 4), "");
}

}  // namespace
}  // namespace amx
