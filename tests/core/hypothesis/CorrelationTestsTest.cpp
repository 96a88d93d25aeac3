// Correlation tests and the correlation matrix: numbers against R, the
// report, the refusals of degenerate coefficients, and the matrix cells'
// texts and flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../worksheet/TestSheets.h"
#include "hypothesis/CorrelationMatrix.h"
#include "hypothesis/CorrelationTests.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

namespace amx {
namespace {

std::vector<std::string> Lines(const ReportDocument& pane) {
    std::vector<std::string> out;
    for (const Paragraph& p : pane.Lines()) out.push_back(p.Text());
    return out;
}

CorrelationTestRequest Corr(CorrTestKind test, std::string r12, std::string r34, std::string r13, std::string rho,
                            std::string n1, std::string n2 = "0", int hypothesis = 0) {
    CorrelationTestRequest rq;
    rq.test = test;
    rq.r12Text = std::move(r12);
    rq.r34Text = std::move(r34);
    rq.r13Text = std::move(r13);
    rq.rhoText = std::move(rho);
    rq.n1Text = std::move(n1);
    rq.n2Text = std::move(n2);
    rq.hypothesis = hypothesis;
    return rq;
}

TEST(CorrelationTest, OneSampleReport) {
    // r = 0.5, n = 10: t = 1.6329932, p = 0.1411133 (2 * pt(-t, 8));
    // tanh(atanh(0.5) + c(-1, 1) * qnorm(0.975) / sqrt(7)): -0.1891839, 0.8591535.
    Session s;
    ReportDocument pane;
    const CorrelationTestResult res = RunCorrelationTest(s, Corr(CorrTestKind::OneSample, "0.5", "0", "0", "0", "10"), pane);
    ASSERT_FALSE(res.Failed());
    EXPECT_NEAR(static_cast<double>(res.statistic), 1.6329931619, 1e-9);
    EXPECT_NEAR(static_cast<double>(res.p), 0.1411132813, 1e-9);
    EXPECT_NEAR(static_cast<double>(res.lower1), -0.1891838707, 1e-9);
    EXPECT_NEAR(static_cast<double>(res.upper1), 0.8591534852, 1e-9);
    const std::vector<std::string> expected = {
        "One-Sample Test for Correlation",
        "",
        "   r = 0.5",
        "  r² = 0.2500",
        "   n = 10",
        "",
        "   95.00% CI for ρ: -0.1892 to 0.8592",
        "",
        "Test for:  ρ = 0 (Two-sided)",
        "   t = 1.633   df = 8   p = 0.141",
    };
    EXPECT_EQ(Lines(pane), expected);
}

TEST(CorrelationTest, FisherZAndHotellingAgainstR) {
    // (atanh(.6) - atanh(.3)) * sqrt(27) = 1.99338736, p 0.04621905;
    // (atanh(.6) - atanh(.3)) / sqrt(1/37 + 1/47) = 1.745500454, p 0.08089779;
    // Hotelling r12 .5, r13 .3, r23 .4, n 50: t 1.4569079, 2 * pt(-t, 47) 0.1517908.
    struct Case {
        CorrelationTestRequest rq;
        double statistic, p;
    };
    const Case cases[] = {
        {Corr(CorrTestKind::OneSample, "0.6", "0", "0", "0.3", "30"), 1.99338736, 0.04621904687},
        {Corr(CorrTestKind::TwoIndependent, "0.6", "0.3", "0", "0", "40", "50"), 1.745500454, 0.08089779354},
        {Corr(CorrTestKind::TwoDependent, "0.5", "0.4", "0.3", "0", "50", "2"), 1.4569079055, 0.1517907833},
    };
    for (const Case& c : cases) {
        Session s;
        ReportDocument pane;
        const CorrelationTestResult res = RunCorrelationTest(s, c.rq, pane);
        ASSERT_FALSE(res.Failed()) << res.error;
        EXPECT_NEAR(static_cast<double>(res.statistic), c.statistic, 1e-8);
        EXPECT_NEAR(static_cast<double>(res.p), c.p, 1e-8);
    }
}

TEST(CorrelationTest, IntervalLabelsFollowTheTest) {
    // The second interval is of r34 (independent) or r23 (dependent); the
    // hidden r13 field of the independent test must not rename it.
    // tanh(atanh(.4) + c(-1, 1) * qnorm(.975) / sqrt(47)): 0.1368939, 0.6103877.
    Session s;
    ReportDocument pane;
    ASSERT_FALSE(RunCorrelationTest(s, Corr(CorrTestKind::TwoIndependent, "0.5", "0.4", "0.7", "0", "50", "50"), pane).Failed());
    std::vector<std::string> lines = Lines(pane);
    EXPECT_EQ(lines.at(2), "   r12 = 0.5             r34 = 0.4");
    EXPECT_EQ(lines.at(4), "    n1 = 50               n2 = 50");
    EXPECT_EQ(lines.at(7), "                 ρ34: 0.1369 to 0.6104");

    const CorrelationTestResult dep =
        RunCorrelationTest(s, Corr(CorrTestKind::TwoDependent, "0.5", "0.4", "0.3", "0", "50"), pane);
    lines = Lines(pane);
    EXPECT_EQ(lines.at(2), "   r12 = 0.5             r23 = 0.4             r13 = 0.3");
    EXPECT_EQ(lines.at(3), "  r²12 = 0.2500         r²23 = 0.1600         r²13 = 0.0900");
    EXPECT_EQ(lines.at(7), "                 ρ23: 0.1369 to 0.6104");
    // tanh(atanh(.3) + c(-1, 1) * qnorm(.975) / sqrt(47)): 0.02362508, 0.53377519.
    EXPECT_EQ(lines.at(8), "                 ρ13: 0.0236 to 0.5338");
    EXPECT_NEAR(static_cast<double>(dep.lower3), 0.02362507739, 1e-9);
}

TEST(CorrelationTest, RefusedEntries) {
    struct Case {
        CorrelationTestRequest rq;
        const char* message;
    };
    const Case cases[] = {
        {Corr(CorrTestKind::OneSample, "1.2", "0", "0", "0", "10"), "ABS(r) must be ≤ 1.00"},
        {Corr(CorrTestKind::OneSample, "0.5", "0", "0", "-1.5", "10"), "ABS(r) must be ≤ 1.00"},
        {Corr(CorrTestKind::TwoIndependent, "0.5", "0.3", "0", "0", "10", "3"), "n must be > 3"},
        {Corr(CorrTestKind::OneSample, "0.5", "0", "0", "0", "3"), "n must be > 3"},
        // |r| = 1 and rho = ±1 have no Fisher z; the t tests divide by 0.
        {Corr(CorrTestKind::OneSample, "1", "0", "0", "0", "10"), "ABS(r) = 1.00 Not Valid!"},
        {Corr(CorrTestKind::TwoIndependent, "0.5", "-1", "0", "0", "10", "10"), "ABS(r) = 1.00 Not Valid!"},
        {Corr(CorrTestKind::OneSample, "0.5", "0", "0", "1", "10"), "ABS(ρ) = 1.00 Not Valid!"},
        // Hotelling: det(R) = 0 (÷0) and det(R) < 0 (root of a negative).
        {Corr(CorrTestKind::TwoDependent, "0.6", "0", "0.8", "0", "20"), "Correlation Matrix Determinant ≤ 0 Not Valid!"},
        {Corr(CorrTestKind::TwoDependent, "0.9", "0.9", "-0.9", "0", "20"), "Correlation Matrix Determinant ≤ 0 Not Valid!"},
        {Corr(CorrTestKind::OneSample, "x", "0", "0", "0", "10"), "r Not Valid!"},
    };
    for (const Case& c : cases) {
        Session s;
        RecordingMessages messages;
        s.messages = &messages;
        ReportDocument pane;
        const CorrelationTestResult res = RunCorrelationTest(s, c.rq, pane);
        EXPECT_EQ(res.error, c.message) << c.rq.r12Text;
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_TRUE(pane.Empty());
    }
    // The dependent test ignores n2 and a hidden r13 plays no part elsewhere.
    Session s;
    ReportDocument pane;
    EXPECT_FALSE(RunCorrelationTest(s, Corr(CorrTestKind::TwoDependent, "0.5", "0.4", "0.3", "0", "50", "1"), pane).Failed());
    EXPECT_FALSE(RunCorrelationTest(s, Corr(CorrTestKind::TwoIndependent, "0.5", "0.4", "5", "0", "50", "50"), pane).Failed());
}

TEST(CorrelationTest, HypothesisItems) {
    EXPECT_EQ(CorrHypothesisItem(CorrTestKind::OneSample, 1, "0"), "ρ ≥ 0");
    EXPECT_EQ(CorrHypothesisItem(CorrTestKind::OneSample, 2, "0.3"), "ρ ≤ X");
    EXPECT_EQ(CorrHypothesisItem(CorrTestKind::TwoDependent, 0, "0"), "ρ12 = ρ13");
}

// x and y of the checks (y's third value missing), u, w, two categories a, b
// and a constant column k.
void LoadMatrixSheet(Session& s) {
    test::LoadSheet(s, {"x", "y", "u", "w", "a", "b", "k"},
                    {{"5.1", "4.9", "12", "10", "1", "1", "7"},
                     {"4.8", "4.6", "15", "14", "1", "2", "7"},
                     {"6.0", "", "9", "9", "2", "2", "7"},
                     {"5.5", "5.6", "20", "16", "2", "2", "7"},
                     {"5.9", "5.5", "17", "18", "1", "1", "7"},
                     {"6.2", "6.0", "11", "10", "2", "2", "7"},
                     {"5.0", "4.8", "14", "12", "1", "1", "7"},
                     {"4.7", "4.9", "18", "15", "2", "1", "7"},
                     {"6.4", "6.1", "13", "13", "2", "2", "7"},
                     {"5.3", "5.0", "16", "12", "1", "1", "7"}});
}

TEST(CorrelationMatrixTest, PearsonAndSpearmanAgainstR) {
    // d <- data.frame(x, y, u, w); cor(d, use = "pairwise") and
    // cor(d, use = "pairwise", method = "spearman"); p from cor.test
    // (Spearman exact = FALSE).
    Session s;
    LoadMatrixSheet(s);
    CorrMatrixRequest rq;
    rq.rows = {1, 2, 3};
    rq.cols = {1, 2, 3, 4, 7};
    rq.decimals = 4;
    CorrMatrixResult r = ComputeCorrMatrix(s, rq);
    EXPECT_EQ(r.title, "Correlation - Pearson - r");
    ASSERT_EQ(r.grid.header, (std::vector<std::string>{"", "x", "y", "u", "w", "k"}));
    EXPECT_TRUE(r.cells[0][0].empty);
    EXPECT_EQ(r.grid.rows[0][0], "x");
    EXPECT_NEAR(static_cast<double>(r.cells[0][1].value), 0.95032889044, 1e-10);
    EXPECT_EQ(r.cells[0][1].n, 9);
    EXPECT_NEAR(static_cast<double>(r.cells[0][1].p), 8.565231553e-05, 1e-10);
    EXPECT_EQ(r.grid.rows[0][2], "0.9503*");
    EXPECT_TRUE(r.cells[0][1].star);
    EXPECT_EQ(r.grid.rows[0][3], "-0.4221 ");  // cor.test(x, u) p 0.2243
    EXPECT_FALSE(r.cells[0][2].star);
    EXPECT_NEAR(static_cast<double>(r.cells[2][3].value), 0.86167622468, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cells[2][3].p), 0.001350807324, 1e-10);
    // The constant column has no coefficient: empty, not "0.0000".
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(r.cells[row][4].empty) << row;
    EXPECT_EQ(r.grid.rows[0][5], "");

    rq.measure = CorrMeasure::Spearman;
    r = ComputeCorrMatrix(s, rq);
    EXPECT_NEAR(static_cast<double>(r.cells[0][1].value), 0.91214187554, 1e-10);  // pairs with a missing y
    EXPECT_NEAR(static_cast<double>(r.cells[0][1].p), 0.0006068506795, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cells[0][2].value), -0.4545454545, 1e-10);  // ranks of whole columns
    EXPECT_NEAR(static_cast<double>(r.cells[0][2].p), 0.1869048103, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cells[2][3].value), 0.89026045265, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cells[2][3].p), 0.0005547038179, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cells[1][3].value), 0.03797502159, 1e-10);

    // Items: square, n, p-value.
    rq.itemPosition = 2;
    r = ComputeCorrMatrix(s, rq);
    EXPECT_EQ(r.title, "Correlation - Spearman - n");
    EXPECT_EQ(r.grid.rows[0][2], "9*");
    EXPECT_EQ(r.grid.rows[0][3], "10 ");
}

TEST(CorrelationMatrixTest, ACoefficientOfZeroIsShown) {
    // cor(1:5, c(2, 5, 3, 1, 4)) and the same with method = "spearman": both
    // exactly 0, p = 1 (cor.test, exact = FALSE). Only a coefficient that
    // cannot be formed (the constant column) leaves its cell empty.
    Session s;
    test::LoadSheet(s, {"X", "Y", "K"}, {{"1", "2", "7"}, {"2", "5", "7"}, {"3", "3", "7"}, {"4", "1", "7"}, {"5", "4", "7"}});
    CorrMatrixRequest rq;
    rq.rows = {1};
    rq.cols = {2, 3};
    rq.decimals = 3;
    for (CorrMeasure m : {CorrMeasure::Pearson, CorrMeasure::Spearman}) {
        rq.measure = m;
        const CorrMatrixResult r = ComputeCorrMatrix(s, rq);
        SCOPED_TRACE(r.title);
        EXPECT_FALSE(r.cells[0][0].empty);
        EXPECT_EQ(r.grid.rows[0][1], "0.000 ");
        EXPECT_NEAR(static_cast<double>(r.cells[0][0].p), 1.0, 1e-15);
        EXPECT_TRUE(r.cells[0][1].empty);
        EXPECT_EQ(r.grid.rows[0][2], "");
    }
}

TEST(CorrelationMatrixTest, CrossTableMeasures) {
    // chisq.test(table(a, b), correct = FALSE): 3.6, p 0.05777957, V 0.6.
    Session s;
    LoadMatrixSheet(s);
    CorrMatrixRequest rq;
    rq.rows = {5};
    rq.cols = {6};
    rq.measure = CorrMeasure::ChiSquare;
    CorrMatrixResult r = ComputeCorrMatrix(s, rq);
    EXPECT_NEAR(static_cast<double>(r.cells[0][0].value), 3.6, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cells[0][0].p), 0.05777957112, 1e-10);
    EXPECT_EQ(r.grid.rows[0][1], "3.600 ");
    rq.itemPosition = 2;  // p-value, the third of three items
    rq.conf = 90;
    r = ComputeCorrMatrix(s, rq);
    EXPECT_EQ(r.title, "Correlation - Chi-Square - p-value");
    EXPECT_EQ(r.grid.rows[0][1], "0.058*");
    rq.measure = CorrMeasure::PhiV;
    rq.itemPosition = 0;
    EXPECT_NEAR(static_cast<double>(ComputeCorrMatrix(s, rq).cells[0][0].value), 0.6, 1e-10);
    // Lambda: p is the engine's 999, so never a star.
    rq.measure = CorrMeasure::Lambda;
    r = ComputeCorrMatrix(s, rq);
    EXPECT_EQ(r.title, "Correlation - Lambda");
    EXPECT_FALSE(r.cells[0][0].star);
    EXPECT_EQ(r.cells[0][0].p, 999);
}

TEST(CorrelationMatrixTest, HugeCrossTablesStayEmptyWithoutQuestions) {
    // Two columns of 1,500 distinct values would want 2.25 million cells:
    // the cell is left empty, nothing is asked and no box is shown.
    Session s;
    RecordingMessages messages;
    s.messages = &messages;
    test::Rows rows;
    for (int i = 0; i < 1500; ++i) rows.push_back({std::to_string(i), std::to_string(3 * i % 1501)});
    test::LoadSheet(s, {"p", "q"}, rows);
    CorrMatrixRequest rq;
    rq.rows = {1};
    rq.cols = {2};
    rq.measure = CorrMeasure::ChiSquare;
    const CorrMatrixResult r = ComputeCorrMatrix(s, rq);
    EXPECT_TRUE(r.cells[0][0].empty);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(s.messages, &messages);
}

TEST(CorrelationFileDataTest, FillsTheFields) {
    // cor.test(x, y) with the full y: r 0.95328; n 10.
    Session s;
    test::LoadSheet(s, {"x", "y", "g"},
                    {{"5.1", "4.9", "1"}, {"4.8", "4.6", "1"}, {"6.0", "5.7", "1"}, {"5.5", "5.6", "1"},
                     {"5.9", "5.5", "1"}, {"6.2", "6.0", "2"}, {"5.0", "4.8", "2"}, {"4.7", "4.9", "2"},
                     {"6.4", "6.1", "2"}, {"5.3", "5.0", "2"}});
    CorrColumnSelection sel;
    sel.var1 = 1;
    sel.var2 = 2;
    CorrelationTestRequest rq;
    ASSERT_TRUE(CorrelationFileData(s, sel, rq));
    EXPECT_EQ(rq.r12Text, "0.9533");
    EXPECT_EQ(rq.n1Text, "10");
    // By group: rows with g = 1 and g = 2.
    rq.test = CorrTestKind::TwoIndependent;
    sel.reference = 3;
    sel.refVar1 = 1;
    sel.refVar2 = 2;
    sel.group1 = 1;
    sel.group2 = 2;
    ASSERT_TRUE(CorrelationFileData(s, sel, rq));
    EXPECT_EQ(rq.n1Text, "5");
    EXPECT_EQ(rq.n2Text, "5");
    // cor(x[1:5], y[1:5]) 0.9311402, cor(x[6:10], y[6:10]) 0.9677412.
    EXPECT_EQ(rq.r12Text, "0.9311");
    EXPECT_EQ(rq.r34Text, "0.9677");
}

}  // namespace
}  // namespace amx
