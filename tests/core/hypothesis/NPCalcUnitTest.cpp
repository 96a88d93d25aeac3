// The rank routine, the seven tests of the Nonparametric Tests window and
// Kruskal-Wallis, against R (values pasted; the R calls are beside them).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "../worksheet/TestSheets.h"
#include "hypothesis/NPCalcUnit.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

namespace amx {
namespace {

std::string ReportText(const ReportDocument& pane) {
    std::string text;
    for (const Paragraph& p : pane.Lines()) text += p.Text() + "\n";
    return text;
}

// u = 12 15 9 20 17 11 14 18 13 16, w = 10 14 9 16 18 10 12 15 13 12; a
// group column g (1 for u's rows, 2 for w's) and the stacked values m.
void LoadUW(Session& s) {
    const char* u[] = {"12", "15", "9", "20", "17", "11", "14", "18", "13", "16"};
    const char* w[] = {"10", "14", "9", "16", "18", "10", "12", "15", "13", "12"};
    test::Rows rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({i < 10 ? u[i] : "", i < 10 ? w[i] : "", i < 10 ? "1" : "2", i < 10 ? u[i] : w[i - 10]});
    test::LoadSheet(s, {"u", "w", "g", "m"}, rows);
}

NPResult RunTest(Session& s, NPRequest rq, std::string* text = nullptr) {
    ReportDocument pane;
    NPResult r;
    EXPECT_TRUE(RunNPTest(s, rq, pane, r));
    if (text) *text = ReportText(pane);
    return r;
}

TEST(NPCalcUnitTest, RanksAverageTiesAndSumTheirCorrection) {
    std::vector<double> v{3, 1, 3, 2, 3, 1};
    // rank(c(3,1,3,2,3,1)) = 5 1.5 5 3 5 1.5; T = ((8-2) + (27-3))/12
    EXPECT_NEAR(RankValues(v), 2.5, 1e-15);
    EXPECT_EQ(v, (std::vector<double>{5, 1.5, 5, 3, 5, 1.5}));

    // A run of 100,000 tied values: t³ − t needs more than 32 (and 53) bits of
    // integer; and presorted or all-tied input must stay fast.
    std::vector<double> tied(100000, 7.0);
    const auto start = std::chrono::steady_clock::now();
    const long double T = RankValues(tied);
    const long double t = 100000.0L;
    EXPECT_EQ(T, (t * t * t - t) / 12.0L);
    EXPECT_EQ(tied.front(), 50000.5);
    std::vector<double> sorted(100000);
    for (int i = 0; i < 100000; ++i) sorted[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(RankValues(sorted), 0.0L);
    EXPECT_EQ(sorted.back(), 100000.0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

TEST(NPCalcUnitTest, TestsAgreeWithR) {
    Session s;
    LoadUW(s);
    struct Case {
        const char* what;
        NPTest test;
        int hypothesis;
        double z, p;
    };
    // binom.test(6, 9); wilcox.test(u, mu = 13, exact = FALSE, correct = FALSE)
    // V 33.5 p 0.191345; wilcox.test(u, w, paired = TRUE, ...) V 34 p 0.02400145;
    // wilcox.test(u, w, exact = FALSE, correct = FALSE) p 0.2879161;
    // binom.test(7, 8) p 0.0703125; pooled median 13.5 with 6 and 4 above,
    // fisher.test(matrix(c(6, 4, 4, 6), 2), alternative = "greater") 0.3281409.
    const Case cases[] = {{"sign location", NPTest::SignLocation, 0, 0, 0.5078125},
                          {"Wilcoxon location", NPTest::WilcoxonLocation, 0, 1.306611, 0.191345},
                          {"signed ranks", NPTest::SignedRank, 0, NAN, 0.02400145},
                          {"Mann-Whitney", NPTest::MannWhitney, 0, 1.062704, 0.2879161},
                          {"sign", NPTest::Sign, 0, 0, 0.0703125},
                          {"median", NPTest::Median, 2, 0, 0.3281409}};
    for (const Case& c : cases) {
        NPRequest rq;
        rq.test = c.test;
        rq.column1 = 1;
        rq.column2 = 2;
        rq.hypothesis = c.hypothesis;
        rq.locationText = "13";
        const NPResult r = RunTest(s, rq);
        EXPECT_NEAR(r.p, c.p, 5e-7) << c.what;
        if (c.z != 0 && !std::isnan(c.z)) {
            EXPECT_NEAR(r.z, c.z, 5e-7) << c.what;
        }
    }
    NPRequest rq;
    rq.column1 = 1;
    rq.column2 = 2;
    rq.locationText = "13";
    rq.test = NPTest::WilcoxonLocation;
    EXPECT_NEAR(RunTest(s, rq).W, 33.5, 1e-12);
    rq.test = NPTest::SignedRank;
    EXPECT_NEAR(RunTest(s, rq).W, 34, 1e-12);
    rq.test = NPTest::Median;
    const NPResult med = RunTest(s, rq);
    EXPECT_EQ(med.s1, 6);
    EXPECT_EQ(med.s2, 4);
    rq.test = NPTest::Spearman;
    // cor.test(u, w, method = "spearman", exact = FALSE): rho 0.8902604526, p 0.0005547038
    const NPResult sp = RunTest(s, rq);
    EXPECT_NEAR(sp.spearman.rs, 0.8902604526, 1e-9);
    EXPECT_NEAR(sp.p, 0.0005547038, 1e-9);

    // The same Mann-Whitney by reference: measure m by codes 1 and 2 of g.
    NPRequest ref;
    ref.test = NPTest::MannWhitney;
    ref.byReference = true;
    ref.measure = 4;
    ref.groups = 3;
    ref.code1 = 1;
    ref.code2 = 2;
    std::string text;
    EXPECT_NEAR(RunTest(s, ref, &text).p, 0.2879161, 5e-7);
    EXPECT_NE(text.find("  m  by  g [1,2]"), std::string::npos) << text;

    // The report names the data file above the selection, as every report does.
    s.DataFilename = "/data/uw.amx";
    RunTest(s, ref, &text);
    EXPECT_NE(text.find("\nFile: /data/uw.amx\n  m  by  g [1,2]\n"), std::string::npos) << text;
}

TEST(NPCalcUnitTest, WilcoxonTakesZWheneverTheVarianceHasAValue) {
    // Differences 1 −2 −3 −4 5 −6 −7 −8 9: the mean ranks are equal (5 and 5)
    // but n+ = 3, n− = 6. wilcox.test(d, exact = FALSE, correct = FALSE):
    // V 15, p 0.3742593; z = (15 − 22.5)/√71.25 = −0.8885233.
    Session s;
    test::Rows rows;
    for (const char* d : {"1", "-2", "-3", "-4", "5", "-6", "-7", "-8", "9"}) rows.push_back({d, "0"});
    test::LoadSheet(s, {"d", "zero"}, rows);
    NPRequest rq;
    rq.test = NPTest::SignedRank;
    rq.column1 = 1;
    rq.column2 = 2;
    std::string text;
    const NPResult r = RunTest(s, rq, &text);
    EXPECT_NEAR(r.W, 15, 1e-12);
    EXPECT_NEAR(r.z, -0.8885233, 1e-7);
    EXPECT_NEAR(r.p, 0.3742593, 1e-7);
    EXPECT_NE(text.find("  z = -0.889   p = 0.374"), std::string::npos) << text;
}

TEST(NPCalcUnitTest, SignedRanksDropPairsByTheTransformedDifference) {
    // 1 + 1e-20·x rounds to 1 for both values of every pair: the transformed
    // differences are all 0, so every pair is dropped, none counted negative.
    Session s;
    test::LoadSheet(s, {"x", "y"}, {{"2", "-2"}, {"3", "1"}, {"5", "5"}});
    s.Transform.no = TransformKind::Linear;
    s.Transform.A = 1e-20L;
    s.Transform.B = 1;
    NPRequest rq;
    rq.test = NPTest::SignedRank;
    rq.column1 = 1;
    rq.column2 = 2;
    const NPResult r = RunTest(s, rq);
    EXPECT_EQ(r.n, 3);
    EXPECT_EQ(r.included, 0);
    EXPECT_EQ(r.below, 0);
    EXPECT_EQ(r.z, 0);
}

TEST(NPCalcUnitTest, EmptyGroupsGiveNotAvailable) {
    // Group 1 empty, a single value in all, nothing at all: no comparison is
    // possible, so p is 999 (never 1.000, never a read past the table).
    struct Case {
        const char* what;
        test::Rows rows;
    };
    const Case cases[] = {{"group 1 empty", {{"", "1"}, {"", "2"}}},
                          {"N = 1", {{"", "4"}}},
                          {"N = 0", {{".", "."}, {".", "."}}}};
    for (const Case& c : cases)
        for (NPTest t : {NPTest::MannWhitney, NPTest::Median}) {
            Session s;
            test::LoadSheet(s, {"a", "b"}, c.rows);
            NPRequest rq;
            rq.test = t;
            rq.column1 = 1;
            rq.column2 = 2;
            std::string text;
            const NPResult r = RunTest(s, rq, &text);
            EXPECT_EQ(r.p, 999.0L) << c.what;
            EXPECT_NE(text.find("p = 999.000"), std::string::npos) << c.what << "\n" << text;
        }
}

TEST(NPCalcUnitTest, KruskalWallisAgreesWithRAndVisitsOnlyPresentCodes) {
    // kruskal.test(weight ~ group, PlantGrowth): 7.9882287, p 0.01842376.
    const double pg[] = {4.17, 5.58, 5.18, 6.11, 4.50, 4.61, 5.17, 4.53, 5.33, 5.14, 4.81, 4.17, 4.41, 3.59, 5.87,
                         3.83, 6.03, 4.89, 4.32, 4.69, 6.31, 5.12, 5.54, 5.50, 5.37, 5.29, 4.92, 6.15, 5.80, 5.26};
    Session s;
    test::Rows rows;
    // Codes far apart: a walk over [low, high] would take 2e9 steps.
    const char* codes[] = {"-1000000000", "7", "1000000000"};
    for (int i = 0; i < 30; ++i) rows.push_back({std::to_string(pg[i]), codes[i / 10]});
    test::LoadSheet(s, {"weight", "group"}, rows);
    const KruskalWallisResult kw = KruskalWallis(s, 1, 2, -2000000000, 2000000000);
    EXPECT_EQ(kw.k, 3);
    EXPECT_NEAR(kw.H, 7.9882287, 1e-7);
    EXPECT_NEAR(kw.p, 0.01842376, 1e-8);
    EXPECT_EQ(kw.groups[1].code, 7);

    // All values tied: the tie correction leaves nothing; H not available.
    test::LoadSheet(s, {"y", "g"}, {{"3", "1"}, {"3", "1"}, {"3", "2"}, {"3", "2"}});
    const KruskalWallisResult tied = KruskalWallis(s, 1, 2, 1, 2);
    EXPECT_EQ(tied.H, 999.0L);
    EXPECT_EQ(tied.p, 999.0L);
}

}  // namespace
}  // namespace amx
