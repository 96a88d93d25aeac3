// Analysis of two-level factorial designs against R's lm on the coded design
// and against Lenth's published definition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DoeTestWorksheets.h"
#include "common/CommonState.h"
#include "design/doe/FactorialAnalysis.h"
#include "design/doe/FactorialCharts.h"
#include "design/doe/FactorialReport.h"

namespace amx {
namespace {

using test::doe::CodedDesign;
using test::doe::DesignWorksheet;
using test::doe::Texts;

// Montgomery, Design and Analysis of Experiments, Example 6.2: the filtration
// rate of a 2^4 in standard order.
const std::vector<double> kFiltration{45, 71, 48, 65, 68, 60, 80, 65, 43, 100, 45, 104, 75, 86, 70, 96};

const DoeCoefficientRow* Row(const DoeAnalysis& a, const std::string& name) {
    for (const auto& c : a.coefficients)
        if (c.name == name) return &c;
    return nullptr;
}

const DoeAnovaRow* Source(const DoeAnalysis& a, const std::string& name) {
    for (const auto& r : a.anova)
        if (r.source == name) return &r;
    return nullptr;
}

DoeAnalysis Analyse(const FactorialDesign& d, const Worksheet& ws, int order = 0,
                    std::vector<DoeTermMask> terms = {}) {
    CommonState cs;
    DoeAnalysisRequest req;
    req.responseColumn = ws.ColumnCount();
    req.order = order;
    req.terms = std::move(terms);
    return AnalyseFactorialDesign(cs, ws, d, req);
}

TEST(FactorialAnalysis, FiltrationRateEffectsAndLenth) {
    const FactorialDesign d = CodedDesign(4);
    const DoeAnalysis a = Analyse(d, DesignWorksheet(d, Texts(kFiltration), 16));
    ASSERT_TRUE(a.ok) << a.error;
    // R: 2 * coef(lm(y ~ A*B*C*D)) on the coded design; anova(...) for the SS.
    const struct {
        const char* term;
        double effect;
    } effects[] = {{"A", 21.625},   {"B", 3.125},   {"C", 9.875},   {"D", 14.625},  {"AB", 0.125},
                   {"AC", -18.125}, {"AD", 16.625}, {"BC", 2.375},  {"BD", -0.375}, {"CD", -1.125},
                   {"ABC", 1.875},  {"ABD", 4.125}, {"ACD", -1.625}, {"BCD", -2.625}, {"ABCD", 1.375}};
    for (const auto& e : effects) {
        const DoeCoefficientRow* r = Row(a, e.term);
        ASSERT_NE(r, nullptr) << e.term;
        EXPECT_NEAR(static_cast<double>(r->effect), e.effect, 1e-12) << e.term;
        EXPECT_NEAR(static_cast<double>(r->vif), 1.0, 1e-12) << e.term;
    }
    EXPECT_NEAR(static_cast<double>(Row(a, "Constant")->coef), 70.0625, 1e-12);
    // anova(lm): A 1870.5625 + B 39.0625 + C 390.0625 + D 855.5625; the
    // two-way SS AB..CD; three-way ABC..BCD; ABCD 7.5625.
    EXPECT_NEAR(static_cast<double>(Source(a, "Main Effects")->ss), 3155.25, 1e-9);
    EXPECT_NEAR(static_cast<double>(Source(a, "2-Way Interactions")->ss), 2447.875, 1e-9);
    EXPECT_NEAR(static_cast<double>(Source(a, "3-Way Interactions")->ss), 120.25, 1e-9);
    EXPECT_NEAR(static_cast<double>(Source(a, "4-Way Interactions")->ss), 7.5625, 1e-9);
    EXPECT_EQ(a.errorDf, 0);

    // Lenth 1989 on the 15 effects; the t quantiles from R:
    // qt(0.975, 5) = 2.570581835636314, qt((1 + 0.95^(1/15))/2, 5) = 5.218651262019962.
    ASSERT_TRUE(a.usesLenth);
    EXPECT_NEAR(static_cast<double>(a.lenth.s0), 3.9375, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.lenth.pse), 2.625, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.lenth.me), 6.747777318545335, 1e-9);
    EXPECT_NEAR(static_cast<double>(a.lenth.sme), 13.698959562802422, 1e-9);
    std::string significant, beyondSme;
    for (const auto& c : a.coefficients) {
        if (c.significant) significant += c.name + " ";
        if (c.beyondSme) beyondSme += c.name + " ";
    }
    EXPECT_EQ(significant, "A C D AC AD ");
    EXPECT_EQ(beyondSme, "A D AC AD ");
}

// A replicated 2^3 with four center points, two-factor model. R:
//   d$CP <- as.numeric(d$A == 0); f <- lm(y ~ (A+B+C)^2 + CP, data = d)
//   summary(f); anova(f); anova(f, lm(y ~ factor(paste(A,B,C))))
//   press <- sum((resid(f)/(1-hatvalues(f)))^2)
TEST(FactorialAnalysis, CenterPointsCurvatureLackOfFitPureError) {
    FactorialDesign d = CodedDesign(3);
    d.replicates = 2;
    d.centerPoints = 4;
    d.factors[0].low = 10, d.factors[0].high = 20, d.factors[0].center = 15;
    d.factors[1].low = 1, d.factors[1].high = 3, d.factors[1].center = 2;
    d.factors[2].low = 100, d.factors[2].high = 200, d.factors[2].center = 150;
    const std::vector<double> y{22, 32, 35, 55, 44, 40, 60, 39, 31, 43, 34, 47, 45, 37, 50, 41, 40, 42, 41, 39};
    const DoeAnalysis a = Analyse(d, DesignWorksheet(d, Texts(y), 16), 2);
    ASSERT_TRUE(a.ok) << a.error;
    const struct {
        const char* name;
        double coef, t, p;
    } coefs[] = {{"Constant", 40.9375, 36.015659649448075, 1.34344659073772e-13},
                 {"B", 4.1875, 3.684044574829041, 3.12562264487585e-03},
                 {"AC", -6.0625, -5.333616772513687, 1.78297541059831e-04},
                 {"Ct Pt", -0.4375, -0.172132593164775, 8.66202177086341e-01}};
    for (const auto& c : coefs) {
        const DoeCoefficientRow* r = Row(a, c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_NEAR(static_cast<double>(r->coef), c.coef, 1e-10) << c.name;
        EXPECT_NEAR(static_cast<double>(r->t), c.t, 1e-9) << c.name;
        EXPECT_NEAR(static_cast<double>(r->p), c.p, 1e-9 * std::max(c.p, 1e-3)) << c.name;
    }
    EXPECT_NEAR(static_cast<double>(Row(a, "A")->se), 1.13665834246708, 1e-12);
    const struct {
        const char* source;
        int df;
        double ss, f, p;
    } rows[] = {{"Main Effects", 3, 494.1875, 494.1875 / 3 / 20.671875, -1},
                {"2-Way Interactions", 3, 613.6875, 613.6875 / 3 / 20.671875, -1},
                {"Curvature", 1, 0.6125, 0.02963, 0.8662022},
                {"Residual Error", 12, 248.0625, -1, -1},
                {"Lack of Fit", 1, 52.5625, 2.95748, 0.11345},
                {"Pure Error", 11, 195.5, -1, -1},
                {"Total", 19, 1356.55, -1, -1}};
    for (const auto& r : rows) {
        const DoeAnovaRow* got = Source(a, r.source);
        ASSERT_NE(got, nullptr) << r.source;
        EXPECT_EQ(got->df, r.df) << r.source;
        EXPECT_NEAR(static_cast<double>(got->ss), r.ss, 1e-9) << r.source;
        if (r.f >= 0) {
            EXPECT_NEAR(static_cast<double>(got->f), r.f, 5e-5 * r.f) << r.source;
        }
        if (r.p >= 0) {
            EXPECT_NEAR(static_cast<double>(got->p), r.p, 5e-5) << r.source;
        }
    }
    EXPECT_NEAR(static_cast<double>(a.s), 4.546633369868303, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.r2), 0.817137223102724, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.r2adj), 0.710467269912646, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.press), 777.086419753086489, 1e-9);
    EXPECT_NEAR(static_cast<double>(a.r2pred), 0.427159765763823, 1e-12);

    // Uncoded: coef(lm(y ~ (XA+XB+XC)^2 + CP)) with XA = 15 + 5A, XB = 2 + B,
    // XC = 150 + 50C.
    const std::pair<const char*, double> uncoded[] = {{"Constant", -44.8750000000002842}, {"A", 3.975},
                                                      {"B", 9.0625},  {"C", 0.4825},
                                                      {"A*B", -0.0875}, {"A*C", -0.02425},
                                                      {"B*C", -0.02375}, {"Ct Pt", -0.4375}};
    ASSERT_EQ(a.uncoded.size(), std::size(uncoded));
    for (std::size_t i = 0; i < a.uncoded.size(); ++i) {
        EXPECT_EQ(a.uncoded[i].first, uncoded[i].first);
        EXPECT_NEAR(static_cast<double>(a.uncoded[i].second), uncoded[i].second, 1e-10) << uncoded[i].first;
    }
}

// One run of the filtration 2^4 without its response (row 7). R on the 15
// runs: summary(lm(y ~ (A+B+C+D)^2)).
TEST(FactorialAnalysis, MissingResponseLeftOutAndCounted) {
    const FactorialDesign d = CodedDesign(4);
    std::vector<std::string> y = Texts(kFiltration);
    y[6] = "";
    const DoeAnalysis a = Analyse(d, DesignWorksheet(d, y, 16), 2);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.runs.RunCount(), 15);
    ASSERT_FALSE(a.notes.empty());
    EXPECT_EQ(a.notes[0], "1 run with a missing response left out.");
    EXPECT_EQ(a.errorDf, 4);
    EXPECT_NEAR(static_cast<double>(Row(a, "A")->coef), 11.275, 1e-10);
    EXPECT_NEAR(static_cast<double>(Row(a, "AC")->coef), -8.6, 1e-10);
    EXPECT_NEAR(static_cast<double>(Row(a, "AC")->se), 1.44070295342239, 1e-12);
    EXPECT_NEAR(static_cast<double>(Row(a, "AD")->p), 5.51111650192289e-03, 1e-11);
    EXPECT_NEAR(static_cast<double>(a.s), 5.260703375025054, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.r2), 0.980322098976109, 1e-12);

    // The full model on 15 runs: no error left, and the effects are no longer
    // independent, so Lenth's estimate does not apply either.
    const DoeAnalysis full = Analyse(d, DesignWorksheet(d, y, 16));
    EXPECT_FALSE(full.ok);
    EXPECT_NE(full.error.find("no degrees of freedom for error"), std::string::npos) << full.error;
    EXPECT_NE(full.error.find("runs left out"), std::string::npos) << full.error;
}

// A full 2^10 model with one run missing is no longer orthogonal; its
// Gram-Schmidt fit would take minutes, so it is refused with the way out.
TEST(FactorialAnalysis, TooLargeANonOrthogonalFitRefused) {
    const FactorialDesign d = CodedDesign(10);
    std::vector<std::string> y;
    for (int r = 0; r < 1024; ++r) y.push_back(std::to_string(r % 7));
    y[5] = "";
    const DoeAnalysis full = Analyse(d, DesignWorksheet(d, y, 1024));
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.error, "The model has 1023 terms for 1023 runs, too many to fit when runs are missing or blocks "
                          "enter the model. Fit terms up to a lower order.");
    const DoeAnalysis twoWay = Analyse(d, DesignWorksheet(d, y, 1024), 2);
    ASSERT_TRUE(twoWay.ok) << twoWay.error;
    EXPECT_EQ(twoWay.errorDf, 1023 - 56);
}

TEST(FactorialAnalysis, BadInputRefusedWithTheRow) {
    FactorialDesign d = CodedDesign(2);
    d.factors[1].numeric = false;
    d.factors[1].lowText = "Supplier X";
    d.factors[1].highText = "Supplier Y";
    const struct {
        int row, column;  // the cell to spoil (column 0: the response)
        const char* text;
        const char* error;
    } cases[] = {
        {2, 0, "12 mm", "Text \"12 mm\" in row 2 of response Response: the response must be numbers."},
        {3, 6, "Supplier Z", "\"Supplier Z\" in row 3 is neither level of factor B (Supplier X, Supplier Y)."},
        {1, 5, "", "Factor A has no level in row 1."},
        {4, 5, "high", "\"high\" in row 4 is not a number, as the levels of factor A are."},
    };
    for (const auto& c : cases) {
        Worksheet ws = DesignWorksheet(d, Texts({1, 2, 3, 4, 5, 6, 7, 9}), 8);
        ws.SetCell(c.column ? c.column : ws.ColumnCount(), c.row, c.text);
        const DoeAnalysis a = Analyse(d, ws);
        EXPECT_FALSE(a.ok) << c.text;
        EXPECT_EQ(a.error, c.error);
    }
    Worksheet ws = DesignWorksheet(d, Texts({1, 2, 3, 4, 5, 6, 7, 9}), 8);
    ws.SetColumnName(6, "Other");
    EXPECT_EQ(Analyse(d, ws).error, "The worksheet has no column B for factor B.");
}

// A half fraction 2^(4-1), D = ABC: AB = CD, AC = BD, AD = BC, so of the
// two-factor interactions only the first of each pair can be fitted.
TEST(FactorialAnalysis, FractionDropsAliasedTerms) {
    FactorialDesign d = CodedDesign(4);
    d.generators = {"D = ABC"};
    const std::vector<double> y{45, 100, 45, 65, 75, 60, 80, 96, 47, 98, 44, 67, 77, 58, 83, 95};
    const DoeAnalysis a = Analyse(d, DesignWorksheet(d, Texts(y), 16, {}, {0b0111}), 2);
    ASSERT_TRUE(a.ok) << a.error;
    std::string fitted;
    for (DoeTermMask t : a.terms) fitted += TermName(t) + " ";
    EXPECT_EQ(fitted, "A B C D AB AC AD ");
    EXPECT_EQ(a.errorDf, 8);
    ASSERT_EQ(a.notes.size(), 1u);
    EXPECT_EQ(a.notes[0], "Terms aliased with earlier terms left out: BC (= AD), BD (= AC), CD (= AB).");
    // I = ABCD (Montgomery, Table 8.3): each main effect with a three-factor
    // interaction, the two-factor interactions in pairs.
    const std::vector<std::string> aliases{"A + BCD", "B + ACD", "C + ABD", "D + ABC", "AB + CD", "AC + BD", "AD + BC"};
    EXPECT_EQ(DoeAliasLines(d, a), aliases);
}

// The effect plots of the filtration 2^4: Lenth's line, and the scores
// qnorm(0.5 + 0.5 * 14.5/15) = 2.12804523418499, qnorm(0.5/15) = -1.83391463581591.
TEST(FactorialCharts, FiltrationEffectPlots) {
    const FactorialDesign d = CodedDesign(4);
    CommonState cs;
    const DoeAnalysis a = Analyse(d, DesignWorksheet(d, Texts(kFiltration), 16));
    ASSERT_TRUE(a.ok) << a.error;
    const DoeChartData c = FactorialChartData(cs, d, a);
    ASSERT_EQ(c.pareto.bars.size(), 15u);
    EXPECT_EQ(c.pareto.bars[0].term, "A");
    EXPECT_NEAR(static_cast<double>(c.pareto.bars[0].value), 21.625 / 2.625, 1e-12);
    EXPECT_NEAR(static_cast<double>(c.pareto.critical), 2.570581835636314, 1e-9);
    std::string labelled;
    for (const auto& p : c.halfNormal.points)
        if (p.significant) labelled += p.term + " ";
    EXPECT_EQ(labelled, "C D AD AC A ");
    EXPECT_NEAR(static_cast<double>(c.halfNormal.points.back().score), 2.12804523418499, 1e-9);
    EXPECT_NEAR(static_cast<double>(c.normal.points.front().score), -1.83391463581591, 1e-9);
    EXPECT_EQ(c.normal.points.front().term, "AC");
    EXPECT_NEAR(static_cast<double>(c.mainEffects[0].high - c.mainEffects[0].low), 21.625, 1e-12);
    EXPECT_EQ(c.interactions.size(), 6u);
    // AC: C's effect at low A, then at high A.
    const DoeInteractionCell& ac = c.interactions[1];
    EXPECT_NEAR(static_cast<double>((ac.means[0][1] - ac.means[0][0]) - (ac.means[1][1] - ac.means[1][0])),
                2 * 18.125, 1e-12);
    ASSERT_TRUE(c.cube.available);
    EXPECT_NEAR(static_cast<double>(c.cube.means[0]), (45 + 43) / 2.0, 1e-12);
}

TEST(DoeTerms, ParseAndHierarchy) {
    std::vector<DoeTermMask> terms;
    std::string error;
    ASSERT_TRUE(ParseTerms("A C a*d, ACD", 4, terms, error)) << error;
    std::vector<DoeTermMask> added;
    std::string names;
    for (DoeTermMask t : HierarchicalClosure(terms, &added)) names += TermName(t) + " ";
    EXPECT_EQ(names, "A C D AC AD CD ACD ");
    EXPECT_EQ(added.size(), 3u);
    names.clear();
    for (DoeTermMask t : RemoveTermHierarchically(HierarchicalClosure(terms), 0b0001u | 0b0100u)) names += TermName(t) + " ";
    EXPECT_EQ(names, "A C D AD CD ");

    const std::pair<const char*, const char*> bad[] = {
        {"A E", "Term E: E is not a factor of the design."},
        {"AA", "Term AA names factor A twice."},
        {"AB BA", "Term AB is listed twice."},
        {" , ", "No terms given."},
    };
    for (const auto& [text, message] : bad) {
        EXPECT_FALSE(ParseTerms(text, 4, terms, error)) << text;
        EXPECT_EQ(error, message);
    }
    // Factor letters skip I.
    ASSERT_TRUE(ParseTerms("HJ", 9, terms, error));
    EXPECT_EQ(terms[0], 0b110000000u);
}

}  // namespace
}  // namespace amx
