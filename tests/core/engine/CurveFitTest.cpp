// Curve fits against R's lm and the certified values of the NIST StRD linear
// regression sets (Norris, Pontius, Wampler1-5), and the cases where sums
// taken in one pass or the normal equations lose every digit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "engine/fitting/CurveFit.h"

namespace amx {
namespace {

const std::vector<double> X6 = {1, 2, 3, 4, 5, 6};
const std::vector<double> Y6 = {2.1, 3.9, 6.2, 7.8, 10.1, 12.2};

TCurveFit FitOf(CommonState& cs, int model, const std::vector<double>& x, const std::vector<double>& y) {
    TCurveFit f;
    f.Init(cs, model);
    for (std::size_t i = 0; i < x.size(); ++i) f.AddPair(x[i], y[i]);
    f.Solve(cs);
    return f;
}

void ExpectDigits(long double got, long double want, double digits, const std::string& what) {
    if (want == 0) {
        EXPECT_NEAR(static_cast<double>(got), 0.0, std::pow(10.0, -digits)) << what;
        return;
    }
    const double rel = static_cast<double>(std::fabs((got - want) / want));
    EXPECT_LE(rel, std::pow(10.0, -digits)) << what << ": got " << static_cast<double>(got)
                                            << ", want " << static_cast<double>(want);
}

TEST(CurveFitTest, ModelsAgreeWithR) {
    // R: x <- 1:6; y <- c(2.1, 3.9, 6.2, 7.8, 10.1, 12.2)
    struct Case {
        int model;
        long double a, b, r2;  // a and b as the fitted line has them
        bool columnsR2;
    };
    const Case cases[] = {
        // lm(y ~ x)
        {CurveModel::Linear, -0.02L, 2.02L, 0.9982106661075L, false},
        // lm(y ~ log(x))
        {CurveModel::Logarithmic, 1.02716951109386L, 5.49256773589531L, 0.925895860735393L, false},
        // lm(y ~ I(1/x))
        {CurveModel::Inverse, 11.3352475247525L, -10.4944837340877L, 0.755893303136742L, false},
        // lm(log(y) ~ x), the same line for the three exponential forms
        {CurveModel::Exponential, 0.611085307650149L, 0.339478402537957L, 0.945911322832189L, false},
        {CurveModel::Compound, 0.611085307650149L, 0.339478402537957L, 0.945911322832189L, false},
        {CurveModel::Growth, 0.611085307650149L, 0.339478402537957L, 0.945911322832189L, false},
        // lm(log(y) ~ log(x))
        {CurveModel::Power, 0.719679524701709L, 0.984531665117669L, 0.998107535202785L, false},
        // lm(log(y) ~ I(1/x))
        {CurveModel::S, 2.61816288924102L, -2.00547715765230L, 0.926148093099633L, false},
        // sum(y)/sum(x); 1 - sum((y - b*x)^2)/sum((y - mean(y))^2)
        {CurveModel::Proportional, 0, 2.01428571428571L, 0.998202678009765L, true},
    };
    for (const Case& c : cases) {
        CommonState cs;
        TCurveFit f = FitOf(cs, c.model, X6, Y6);
        const std::string name = CurveModelName(c.model);
        ASSERT_EQ(cs.StatErrorCode, 0) << name;
        ExpectDigits(f.A, c.a, 12, name + " A");
        ExpectDigits(f.B, c.b, 12, name + " B");
        ExpectDigits(c.columnsR2 ? f.R2Pairs(cs) : f.R2(cs), c.r2, 12, name + " r2");
    }
    CommonState cs;
    TCurveFit e = FitOf(cs, CurveModel::Compound, X6, Y6);
    EXPECT_EQ(e.RegressionString(6), "Y = 1.842430 * 1.404215^X");  // exp(0.6110853), exp(0.3394784)
    TCurveFit p = FitOf(cs, CurveModel::Power, X6, Y6);
    EXPECT_EQ(p.RegressionString(6), "Y = 2.053775 *  X^0.984532");
}

TEST(CurveFitTest, PolynomialsAgreeWithR) {
    // lm(y ~ poly(x, k, raw = TRUE)), k = 2, 3, 4, 5 on the same six points.
    struct Case {
        int model;
        std::vector<long double> coef;
        long double r2;
    };
    const Case cases[] = {
        {CurveModel::Quadratic, {0.23L, 1.8325L, 0.0267857142857143L}, 0.998585108188799L},
        {CurveModel::Cubic,
         {0.0666666666666690L, 2.03796296296296L, -0.0412698412698391L, 0.00648148148148127L},
         0.998623162598839L},
        {CurveModel::Fourth,
         {0.516666666666728L, 1.26296296296286L, 0.375694444444499L, -0.0810185185185298L,
          0.00625000000000079L},
         0.998668095648595L},
        // Six points, six unknowns: the curve passes through every point.
        {CurveModel::Fifth,
         {9.5L, -17.755L, 14.4291666666667L, -4.75416666666667L, 0.720833333333333L,
          -0.0408333333333333L},
         1.0L},
    };
    for (const Case& c : cases) {
        CommonState cs;
        TCurveFit f = FitOf(cs, c.model, X6, Y6);
        const std::string name = CurveModelName(c.model);
        ASSERT_EQ(cs.StatErrorCode, 0) << name;
        const long double got[] = {f.A, f.B, f.C, f.D, f.E, f.F};
        // R's own digits end near 1e-12 for the higher orders.
        for (std::size_t k = 0; k < c.coef.size(); ++k)
            ExpectDigits(got[k], c.coef[k], 9, name + " coefficient " + std::to_string(k));
        ExpectDigits(f.R2Pairs(cs), c.r2, 12, name + " r2");
    }
}

// NIST StRD, Statistical Reference Datasets for linear least squares:
// data and certified values as published by NIST.
TEST(CurveFitTest, NistNorrisAndPontius) {
    const std::vector<double> norrisY = {
        0.1,   338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
        0.1,   778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
        0.6,   557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2};
    const std::vector<double> norrisX = {
        0.2,   337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
        0.6,   775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
        0.3,   556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5};
    CommonState cs;
    TCurveFit n = FitOf(cs, CurveModel::Linear, norrisX, norrisY);
    ASSERT_EQ(cs.StatErrorCode, 0);
    ExpectDigits(n.A, -0.262323073774029L, 13, "Norris B0");
    ExpectDigits(n.B, 1.00211681802045L, 14, "Norris B1");
    ExpectDigits(n.R2(cs), 0.999993745883712L, 14, "Norris R2");

    const std::vector<double> pontiusY = {
        .11019,  .21956,  .32949,  .43899,  .54803,  .65694,  .76562,  .87487,  .98292,  1.09146,
        1.20001, 1.30822, 1.41599, 1.52399, 1.63194, 1.73947, 1.84646, 1.95392, 2.06128, 2.16844,
        .11052,  .22018,  .32939,  .43886,  .54798,  .65739,  .76596,  .87474,  .98300,  1.09150,
        1.20004, 1.30818, 1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829};
    std::vector<double> pontiusX;
    for (int rep = 0; rep < 2; ++rep)
        for (int k = 1; k <= 20; ++k) pontiusX.push_back(150000.0 * k);
    TCurveFit p = FitOf(cs, CurveModel::Quadratic, pontiusX, pontiusY);
    ASSERT_EQ(cs.StatErrorCode, 0);
    ExpectDigits(p.A, 0.673565789473684E-03L, 12, "Pontius B0");
    ExpectDigits(p.B, 0.732059160401003E-06L, 13, "Pontius B1");
    ExpectDigits(p.C, -0.316081871345029E-14L, 12, "Pontius B2");
    ExpectDigits(p.R2Pairs(cs), 0.999999900178537L, 14, "Pontius R2");
}

TEST(CurveFitTest, NistWampler) {
    std::vector<double> x;
    for (int i = 0; i <= 20; ++i) x.push_back(i);
    struct Case {
        const char* name;
        std::vector<double> y;
        std::vector<long double> coef;
        long double r2;
    };
    const std::vector<long double> ones(6, 1.0L);
    const Case cases[] = {
        {"Wampler1",
         {1, 6, 63, 364, 1365, 3906, 9331, 19608, 37449, 66430, 111111, 177156, 271453, 402234,
          579195, 813616, 1118481, 1508598, 2000719, 2613660, 3368421},
         ones, 1.0L},
        {"Wampler2",
         {1.00000,  1.11111,  1.24992,  1.42753,  1.65984,  1.96875,  2.38336,
          2.94117,  3.68928,  4.68559,  6.00000,  7.71561,  9.92992,  12.75603,
          16.32384, 20.78125, 26.29536, 33.05367, 41.26528, 51.16209, 63.00000},
         {1.0L, 0.1L, 0.01L, 0.001L, 0.0001L, 0.00001L}, 1.0L},
        {"Wampler3",
         {760.,     -2042.,   2111.,    -1684.,   3888.,    1858.,    11379.,
          17560.,   39287.,   64382.,   113159.,  175108.,  273291.,  400186.,
          581243.,  811568.,  1121004., 1506550., 2002767., 2611612., 3369180.},
         ones, 0.999995559025820L},
        {"Wampler4",
         {75901,  -204794, 204863,  -204436, 253665,  -200894, 214131,
          -185192, 221249, -138370, 315911,  -27644,  455253,  197434,
          783995,  608816, 1370781, 1303798, 2205519, 2408860, 3444321},
         ones, 0.957478440825662L},
        {"Wampler5",
         {7590001,   -20479994, 20480063,  -20479636, 25231365,  -20476094, 20489331,
          -20460392, 18417449,  -20413570, 20591111,  -20302844, 18651453,  -20077766,
          21059195,  -19666384, 26348481,  -18971402, 22480719,  -17866340, 10958421},
         ones, 0.224668921574940E-02L},
    };
    for (const Case& c : cases) {
        CommonState cs;
        TCurveFit f = FitOf(cs, CurveModel::Fifth, x, c.y);
        ASSERT_EQ(cs.StatErrorCode, 0) << c.name;
        const long double got[] = {f.A, f.B, f.C, f.D, f.E, f.F};
        // R's lm keeps 6 digits of Wampler5's intercept, 8 of Wampler4's.
        for (int k = 0; k < 6; ++k)
            ExpectDigits(got[k], c.coef[k], 11, std::string(c.name) + " B" + std::to_string(k));
        ExpectDigits(f.R2Pairs(cs), c.r2, 12, std::string(c.name) + " R2");
    }
}

TEST(CurveFitTest, LargeOffsetsKeepTheirDigits) {
    // x = off + 0.1i (as doubles), y = 2 + 0.3i + ((7i mod 11) - 5)/100, i = 1..50.
    // R, centred so that lm keeps its digits: xc <- x - mean(x); f <- lm(y ~ xc);
    // intercept coef(f)[1] - coef(f)[2]*mean(x), slope coef(f)[2], summary(f)$r.squared.
    // (Sums taken in one pass give a slope of 2.998795 and r² 0.999544 at 1e8.)
    std::vector<double> x8, x6, y;
    for (int i = 1; i <= 50; ++i) {
        x8.push_back(1e8 + 0.1 * i);
        x6.push_back(1e6 + 0.1 * i);
        y.push_back(2 + 0.3 * i + ((7 * i) % 11 - 5) / 100.0);
    }
    CommonState cs;
    TCurveFit f8 = FitOf(cs, CurveModel::Linear, x8, y);
    ASSERT_EQ(cs.StatErrorCode, 0);
    ExpectDigits(f8.B, 2.9998031208218059L, 12, "slope at 1e8");
    ExpectDigits(f8.R2(cs), 0.99994685676688044L, 13, "r2 at 1e8");
    TCurveFit f6 = FitOf(cs, CurveModel::Linear, x6, y);
    ExpectDigits(f6.A, -2999801.1193430745L, 10, "intercept at 1e6");
    ExpectDigits(f6.B, 2.9998031212451157L, 13, "slope at 1e6");
    ExpectDigits(f6.R2(cs), 0.99994685676512518L, 13, "r2 at 1e6");

    // Exact quadratic at x = 1e6 + u: y = 5 + 2u + 0.5u², u = 0..20; in raw x
    // A = 499998000005, B = -999998, C = 0.5, and every point is reproduced.
    std::vector<double> xq, yq;
    for (int u = 0; u <= 20; ++u) {
        xq.push_back(1e6 + u);
        yq.push_back(5 + 2.0 * u + 0.5 * u * u);
    }
    TCurveFit q = FitOf(cs, CurveModel::Quadratic, xq, yq);
    ASSERT_EQ(cs.StatErrorCode, 0);
    ExpectDigits(q.A, 499998000005.0L, 12, "A");
    ExpectDigits(q.B, -999998.0L, 12, "B");
    ExpectDigits(q.C, 0.5L, 12, "C");
    for (std::size_t i = 0; i < xq.size(); ++i) EXPECT_NEAR(q.GetY(xq[i]), yq[i], 1e-8) << i;
}

TEST(CurveFitTest, SingularAndTooFewPairs) {
    CommonState cs;
    // Seven pairs at x = 2.7: one-pass sums give a tiny non-zero denominator.
    std::vector<double> x(7, 2.7), y;
    for (int i = 1; i <= 7; ++i) y.push_back(0.37 * i * i + 0.011);
    TCurveFit f = FitOf(cs, CurveModel::Linear, x, y);
    EXPECT_EQ(cs.StatErrorCode, 1);
    EXPECT_EQ(f.B, 0);
    ExpectDigits(f.A, (0.37L * 140 + 7 * 0.011L) / 7, 14, "mean y");
    // Two identical x values only.
    f = FitOf(cs, CurveModel::Linear, {4, 4}, {1, 3});
    EXPECT_EQ(cs.StatErrorCode, 1);
    EXPECT_EQ(f.B, 0);
    EXPECT_EQ(f.A, 2);
    // Three pairs at x = 0.1 do not make a quadratic; two distinct x do not either.
    f = FitOf(cs, CurveModel::Quadratic, {0.1, 0.1, 0.1}, {1, 2, 3});
    EXPECT_EQ(cs.StatErrorCode, 1);
    f = FitOf(cs, CurveModel::Quadratic, {1, 2, 1, 2}, {1, 2, 3, 4});
    EXPECT_EQ(cs.StatErrorCode, 1);
    // Quadratic through exactly three points.
    f = FitOf(cs, CurveModel::Quadratic, {1, 2, 4}, {3, -1, 8});
    ASSERT_EQ(cs.StatErrorCode, 0);
    EXPECT_NEAR(f.GetY(1), 3, 1e-12);
    EXPECT_NEAR(f.GetY(2), -1, 1e-12);
    EXPECT_NEAR(f.GetY(4), 8, 1e-12);
    f = FitOf(cs, CurveModel::Linear, {1}, {1});
    EXPECT_EQ(cs.StatErrorCode, 2);
    // ln of y <= 0 in the Compound, Growth and S models: no NaN fit reported as success.
    for (int m : {CurveModel::Compound, CurveModel::Growth, CurveModel::S}) {
        f = FitOf(cs, m, {1, 2, 3}, {1, 0, 2});
        EXPECT_EQ(cs.StatErrorCode, 1) << CurveModelName(m);
        EXPECT_TRUE(CurveModelRefuses(m, 2, 0)) << CurveModelName(m);
    }
    // Only ln x needs x > 0 and 1/x x other than 0: a polynomial is a polynomial at 0 and below.
    struct Rule {
        int model;
        double x, y;
        bool refused;
    };
    const Rule rules[] = {
        {CurveModel::Linear, -1, -5, false},     {CurveModel::Exponential, -1, 5, false},
        {CurveModel::Logarithmic, 0, 5, true},   {CurveModel::Power, -1, 5, true},
        {CurveModel::Inverse, 0, 5, true},       {CurveModel::Inverse, -1, -5, false},
        {CurveModel::S, 0, 5, true},             {CurveModel::Quadratic, -1, -5, false},
        {CurveModel::Fifth, 0, 5, false},        {CurveModel::Proportional, -2, -5, false},
    };
    for (const Rule& r : rules)
        EXPECT_EQ(CurveModelRefuses(r.model, r.x, r.y), r.refused) << CurveModelName(r.model) << " x " << r.x;
    EXPECT_EQ(CurveModelRefusal(CurveModel::Growth), "Values \u2264 0 found.\nCannot perform Growth Curve Fit.");
}

TEST(CurveFitTest, EquationTexts) {
    CommonState cs;
    TCurveFit f = FitOf(cs, CurveModel::Linear, {1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(f.RegressionString(0), "Y = 0 + 2X");
    EXPECT_NEAR(static_cast<double>(f.R2(cs)), 1.0, 1e-15);
    f = FitOf(cs, CurveModel::Proportional, {1, 3}, {1, 5});
    EXPECT_EQ(f.B, 1.5L);
    EXPECT_EQ(f.A, 0);
    EXPECT_EQ(f.RegressionString(-1), "Y = 1.5X");
    f = FitOf(cs, CurveModel::Proportional, {1, 3}, {-1, -5});
    EXPECT_EQ(f.RegressionString(2), "Y = -1.50X");
    f = FitOf(cs, CurveModel::Linear, {1, 2, 3}, {6, 4, 2});
    EXPECT_EQ(f.RegressionString(1), "Y = 8.0 - 2.0X");
    const struct {
        int model;
        const char* text;
    } shapes[] = {
        {CurveModel::Exponential, "Y = 1.84 * exp(0.34X)"},
        {CurveModel::Logarithmic, "Y = 1.03 + 5.49 ln(X)"},
        {CurveModel::Inverse, "Y = 11.34 - 10.49/X"},
        {CurveModel::Growth, "Y = exp(0.61 + 0.34X)"},
        {CurveModel::S, "Y = exp(2.62 - 2.01/X)"},
    };
    for (const auto& s : shapes) {
        f = FitOf(cs, s.model, X6, Y6);
        EXPECT_EQ(f.RegressionString(2), s.text);
    }
    f = FitOf(cs, CurveModel::Fifth, X6, Y6);
    EXPECT_EQ(f.RegressionString(1), "Y = 9.5 - 17.8X + 14.4X\u00b2 - 4.8X\u00b3 + 0.7X^4 - 0.0X^5");
}

}  // namespace
}  // namespace amx
