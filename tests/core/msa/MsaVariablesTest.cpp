// Repeatability and reproducibility of the published average-and-range study,
// the pair comparisons against R, and the numerics of offset data.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../worksheet/TestSheets.h"
#include "MsaTestData.h"
#include "common/Sentinels.h"
#include "msa/MsaItemMatrix.h"
#include "msa/MsaReport.h"
#include "report/ReportDocument.h"
#include "spc/ControlConstants.h"

namespace amx {
namespace {

using test::Assign;
using test::Golden;
using test::ReportText;
using test::LoadExample;

const std::vector<std::vector<int>> kThreeByThree = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

MsaVariablesFigures Figures(Session& s, const MsaSetup& setup, const MsaSettings& st, ReportDocument& pane) {
    const MsaItemMatrix mx = BuildItemMatrix(s, setup, st);
    return WriteMsaReport(s, setup, st, mx, pane);
}

TEST(MsaVariablesTest, ReferenceStudyReproducesThePublishedFigures) {
    Session s;
    LoadExample(s, "gauge-study-wide.amx");
    MsaSettings st;
    MsaSetup setup = Assign(s, st, kThreeByThree);
    // Row 1 took USL 3 and LSL -3 from its first column: T = 6.
    EXPECT_EQ(st.uslText, "3");
    EXPECT_EQ(st.lslText, "-3");
    EXPECT_EQ(setup.rows[1].name, "B");
    ReportDocument pane;
    const auto f = Figures(s, setup, st, pane);
    // Averages of ranges 0.1840, 0.5130, 0.3280; σE = R̄/d2*(10, 3) = R̄/1.7156.
    ASSERT_EQ(f.appraisers.size(), 3u);
    const double avg[] = {0.184, 0.513, 0.328}, sigma[] = {0.1073, 0.2990, 0.1912};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(static_cast<double>(f.appraisers[a].avg), avg[a], 1e-12);
        EXPECT_NEAR(static_cast<double>(f.appraisers[a].sigmaE), sigma[a], 5e-5);
    }
    EXPECT_NEAR(static_cast<double>(f.kbar), 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(f.AVG), 0.341666667, 1e-8);
    EXPECT_NEAR(static_cast<double>(f.sigmaE), 0.341666667 / 1.69257, 2e-5);  // 0.2019
    EXPECT_NEAR(static_cast<double>(f.RA), 0.444666667, 1e-8);
    // σA = sqrt((RA/1.91)² − σE²/(10·3)) = 0.2299 (0.2328 without the repeatability share).
    EXPECT_NEAR(static_cast<double>(f.sigmaA), 0.2299, 5e-5);
    EXPECT_NEAR(static_cast<double>(f.sigmaRR), 0.3059, 5e-5);
    // Published: EV 0.20188, AV 0.22963, GRR 0.30575 (within 0.2 %).
    EXPECT_NEAR(static_cast<double>(f.sigmaE) / 0.20188, 1.0, 0.002);
    EXPECT_NEAR(static_cast<double>(f.sigmaA) / 0.22963, 1.0, 0.002);
    EXPECT_NEAR(static_cast<double>(f.sigmaRR) / 0.30575, 1.0, 0.002);
    EXPECT_NEAR(static_cast<double>(100 * f.pctEV), 20.2, 0.05);
    EXPECT_NEAR(static_cast<double>(100 * f.pctAV), 23.0, 0.05);
    EXPECT_NEAR(static_cast<double>(100 * f.pctRR), 30.6, 0.05);
    // Consistency with the two-way random-effects ANOVA, anova(lm(y ~ part*appr)):
    // repeatability σ 0.19993, appraiser σ 0.22684 (pooled components).
    EXPECT_NEAR(static_cast<double>(f.sigmaE) / 0.19993, 1.0, 0.05);
    EXPECT_NEAR(static_cast<double>(f.sigmaA) / 0.22684, 1.0, 0.05);
    const std::string text = ReportText(pane);
    EXPECT_NE(text.find("\t\tOverall               3       10      0.34        0.20      1.21     20.2%"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\tOverall       0.44        0.23      1.38     23.0%"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\tOverall     20.2%      23.0%      1.84       30.6%"), std::string::npos) << text;
}

TEST(MsaVariablesTest, OneTrialAppraiserDoesNotShrinkTheTrialsPerRange) {
    // A fourth appraiser with one trial (a copy of A's first) has no range:
    // k̄ stays 3 and σE 0.2019, not R̄/d2(2) = 0.3028.
    // The assignment holds each column once, so the sheet gets a copy of A1.
    Session s;
    LoadExample(s, "gauge-study-wide.amx");
    Session s2;
    test::LoadSheet(s2, {"A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3", "D1"}, [&] {
        test::Rows rows;
        for (int r = 1; r <= 10; ++r) {
            std::vector<std::string> line;
            for (int c = 1; c <= 9; ++c) line.push_back(s.worksheet.Cell(c, r));
            line.push_back(s.worksheet.Cell(1, r));
            rows.push_back(line);
        }
        return rows;
    }());
    MsaSettings st2;
    MsaSetup four = Assign(s2, st2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10}});
    ReportDocument pane;
    const auto f = Figures(s2, four, st2, pane);
    EXPECT_NEAR(static_cast<double>(f.kbar), 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(f.sigmaE), 0.2019, 5e-5);
    const std::string text = ReportText(pane);
    EXPECT_NE(text.find("\t\tOverall               3       10"), std::string::npos) << text;
}

TEST(MsaVariablesTest, AppraiserVariationUsesDStarOfTheAppraiserCountAlone) {
    // Five appraisers, one trial each, 20 items: no repeatability, so σA is
    // RA/d2*(1, 5) with d2*(1, 5) = 2.48 in the published table (formula
    // 2.4767), never d2(5) = 2.326 however many items the last pair held.
    Session s;
    SpcContext ctx(s);
    EXPECT_NEAR(D2StarFactor(ctx, 1, 5, 0), 2.48, 0.005);
    test::Rows rows;
    for (int r = 0; r < 20; ++r) {
        std::vector<std::string> line;
        for (int a = 0; a < 5; ++a) line.push_back(std::to_string(r + 0.1 * a * (a % 2 ? 1 : -1) + 0.01 * (r % 3)));
        rows.push_back(line);
    }
    test::LoadSheet(s, {"P", "Q", "R", "S", "T"}, rows);
    MsaSettings st;
    st.uslChecked = st.lslChecked = false;
    MsaSetup setup = Assign(s, st, {{1}, {2}, {3}, {4}, {5}});
    ReportDocument pane;
    const auto f = Figures(s, setup, st, pane);
    // Appraiser averages differ by 0.1·a·(±1): -0.4 (a = 4) to +0.3 (a = 3).
    EXPECT_NEAR(static_cast<double>(f.RA), 0.7, 1e-9);
    EXPECT_NEAR(static_cast<double>(f.sigmaA), 0.7 / D2StarFactor(ctx, 1, 5, 0), 1e-12);
    EXPECT_EQ(f.sigmaE, 0);
    const std::string text = ReportText(pane);
    EXPECT_EQ(text.find("Repeatability (Within Appraiser)"), std::string::npos);
    EXPECT_NE(text.find("Reproducibility (Between Appraisers)"), std::string::npos);
}

TEST(MsaVariablesTest, PairComparisonsAgreeWithR) {
    Session s;
    LoadExample(s, "gauge-study-wide.amx");
    MsaSettings st;
    MsaSetup setup = Assign(s, st, kThreeByThree);
    const MsaItemMatrix mx = BuildItemMatrix(s, setup, st);
    auto col = [&](int c) { return std::span<const double>(mx.cols[c].data(), 10); };
    struct Case {
        const char* what;
        int x, y;
        double r, pr, tVar, pVar, diff, tMeans, pMeans;
    };
    // cor.test(x, y); cor.test(x + y, x - y) (Pitman-Morgan); t.test(x, y, paired = TRUE)
    const Case cases[] = {
        {"A: m1 vs m2", 0, 1, 0.9909673937, 2.880813885e-08, 1.245466879, 0.2482009136, 0.028, 0.5870251736, 0.5716166437},
        {"Mean(A) vs Mean(B)", mx.ModeOrMean(0), mx.ModeOrMean(1), 0.9936739865, 6.953410511e-09, -1.192927593,
         0.2670748019, 0.122, 3.024621239, 0.01437133072},
        {"Range(A) vs Range(B)", mx.LastSummary(0), mx.LastSummary(1), -0.4431306166, 0.1996197765, -5.158685471,
         0.0008650527389, -0.329, -3.29166454, 0.009353467705},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = PairComparison(s, col(c.x), col(c.y));
        EXPECT_EQ(p.n, 10);
        EXPECT_NEAR(static_cast<double>(p.r), c.r, 1e-9);
        EXPECT_NEAR(static_cast<double>(p.pR), c.pr, 1e-9);
        EXPECT_NEAR(static_cast<double>(p.tVar), c.tVar, 1e-8);
        EXPECT_NEAR(static_cast<double>(p.pVar), c.pVar, 1e-9);
        EXPECT_NEAR(static_cast<double>(p.meanX - p.meanY), c.diff, 1e-12);
        EXPECT_NEAR(static_cast<double>(p.tMeans), c.tMeans, 1e-8);
        EXPECT_NEAR(static_cast<double>(p.pMeans), c.pMeans, 1e-9);
    }
    // Rmin/Rmax of A and B: 0.184/0.513.
    ReportDocument pane;
    WriteMsaReport(s, setup, st, mx, pane);
    EXPECT_NE(ReportText(pane).find("\t\tA vs B         10  -0.443  0.200   -5.159     0.001*     0.359    -3.292      0.009*"),
              std::string::npos)
        << ReportText(pane);
}

TEST(MsaVariablesTest, SmallAndDegeneratePairs) {
    Session s;
    const double M = MissingValue;
    struct Case {
        std::vector<double> x, y;
        long long n;
        bool pValues;  // p(r) and p(Var) formed
    };
    const Case cases[] = {
        {{}, {}, 0, false},
        {{1, M}, {2, 3}, 1, false},
        {{1, 2}, {2, 5}, 2, false},             // no degrees of freedom for r
        {{1, 2, 3}, {5, 5, 5}, 3, true},        // sy = 0: r and t 0, p 1
        {{1, 2, 3, 4}, {2, 4, 6, 8}, 4, true},  // r = 1: no t, p 1
    };
    for (const Case& c : cases) {
        const auto p = PairComparison(s, c.x, c.y);
        EXPECT_EQ(p.n, c.n);
        EXPECT_TRUE(std::isfinite(static_cast<double>(p.r)));
        EXPECT_LE(std::fabs(p.r), 1);
        if (c.pValues) {
            EXPECT_EQ(p.tVar == 0, std::fabs(p.r) == 1 || p.sy == 0);
            EXPECT_NEAR(static_cast<double>(p.pR), 1.0, 1e-12);
        } else {
            EXPECT_EQ(p.pR, NotAvailable);
            EXPECT_EQ(p.pVar, NotAvailable);
        }
    }
}

TEST(MsaVariablesTest, DataOffsetByAHundredMillionKeepsItsDigits) {
    // The reference study plus 1e8: every spread and test is unchanged.
    Session base, off;
    LoadExample(base, "gauge-study-wide.amx");
    test::Rows rows;
    for (int r = 1; r <= 10; ++r) {
        std::vector<std::string> line;
        for (int c = 1; c <= 9; ++c) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", 1e8 + std::stod(base.worksheet.Cell(c, r)));
            line.push_back(buf);
        }
        rows.push_back(line);
    }
    test::LoadSheet(off, {"A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3"}, rows);
    MsaSettings st, st2;
    st.uslChecked = st.lslChecked = st2.uslChecked = st2.lslChecked = false;
    for (bool useStdDev : {false, true}) {
        st.useStdDev = st2.useStdDev = useStdDev;
        ReportDocument p1, p2;
        const auto f1 = Figures(base, Assign(base, st, kThreeByThree), st, p1);
        const auto f2 = Figures(off, Assign(off, st2, kThreeByThree), st2, p2);
        EXPECT_NEAR(static_cast<double>(f2.sigmaE), static_cast<double>(f1.sigmaE), 1e-7);
        EXPECT_NEAR(static_cast<double>(f2.sigmaA), static_cast<double>(f1.sigmaA), 1e-7);
        const MsaItemMatrix mx = BuildItemMatrix(off, Assign(off, st2, kThreeByThree), st2);
        const auto p = PairComparison(off, std::span<const double>(mx.cols[0].data(), 10),
                                      std::span<const double>(mx.cols[1].data(), 10));
        EXPECT_NEAR(static_cast<double>(p.r), 0.9909673937, 1e-7);
        EXPECT_NEAR(static_cast<double>(p.meanX - p.meanY), 0.028, 1e-7);
    }
}

TEST(MsaVariablesTest, GoldenReportWithStandardAndStdDev) {
    // The reference study with part reference values as a standard column,
    // "s" chosen and a range of 6 typed.
    Session s;
    LoadExample(s, "gauge-study-wide.amx");
    s.DataFilename = "gauge-study-wide.amx";
    const double ref[] = {0.17, -0.85, 1.0, 0.3, -1.0, -0.15, 0.45, -0.3, 1.95, -1.6};
    test::Rows rows;
    for (int r = 1; r <= 10; ++r) {
        std::vector<std::string> line;
        for (int c = 1; c <= 9; ++c) line.push_back(s.worksheet.Cell(c, r));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", ref[r - 1]);
        line.push_back(buf);
        rows.push_back(line);
    }
    test::LoadSheet(s, {"A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3", "Ref"}, rows);
    MsaSettings st;
    st.useStdDev = true;
    st.CheckRange(true);
    st.rangeText = "6";
    MsaSetup setup = Assign(s, st, kThreeByThree, 10);
    const MsaItemMatrix mx = BuildItemMatrix(s, setup, st);
    // Grid: std diff and the standard column; headings of "s".
    ItemAnalysisGrid grid(s, mx, st.decimals);
    EXPECT_EQ(grid.Heading(4), "Mean(A1)");
    EXPECT_EQ(grid.Heading(5), "Std Diff(A1)");
    EXPECT_EQ(grid.Heading(6), "StdDev(A1)");
    EXPECT_EQ(grid.Colour(5), MsaCellColour::Lime);
    ReportDocument pane;
    WriteMsaReport(s, setup, st, mx, pane);
    EXPECT_EQ(ReportText(pane), Golden("variables-std-s.golden", ReportText(pane)));
    // 5.15 sigmas: every percentage smaller by 5.15/6.
    st.sigmas515 = true;
    ReportDocument pane515;
    const auto f = WriteMsaReport(s, setup, st, mx, pane515);
    st.sigmas515 = false;
    ReportDocument pane6;
    const auto f6 = WriteMsaReport(s, setup, st, mx, pane6);
    EXPECT_NEAR(static_cast<double>(f.pctRR / f6.pctRR), 5.15 / 6, 1e-15);
}

}  // namespace
}  // namespace amx

namespace amx {
namespace {

TEST(MsaVariablesTest, SmallStudiesLeaveOutWhatTheyCannotForm) {
    // One appraiser, one trial: neither repeatability nor reproducibility, and
    // 0.0 % everywhere; two appraisers without a tolerance: percentages 0.0 %.
    Session s;
    test::LoadSheet(s, {"P", "Q"}, {{"1", "1.1"}, {"2", "2.2"}, {"3", "2.9"}});
    struct Case {
        std::vector<std::vector<int>> rows;
        bool repeat, reproduce;
    };
    const Case cases[] = {{{{1}}, false, false}, {{{1}, {2}}, false, true}, {{{1, 2}}, true, false}};
    for (const Case& c : cases) {
        MsaSettings st;
        MsaSetup setup = test::Assign(s, st, c.rows);
        EXPECT_TRUE(ReadTolerance(st).HasT());  // USL 0, LSL 0: T = 0, no percentages
        ReportDocument pane;
        const auto f = WriteMsaReport(s, setup, st, BuildItemMatrix(s, setup, st), pane);
        const std::string text = test::ReportText(pane);
        EXPECT_EQ(text.find("Repeatability (Within Appraiser)") != std::string::npos, c.repeat);
        EXPECT_EQ(text.find("Reproducibility (Between Appraisers)") != std::string::npos, c.reproduce);
        EXPECT_NE(text.find("\t\tOverall      0.0%       0.0%"), std::string::npos) << text;
        EXPECT_EQ(f.pctRR, 0);
    }
}

}  // namespace
}  // namespace amx
