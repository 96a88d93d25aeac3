// Distribution fitting: every family against closed forms or R, the Johnson
// fits against exact quantiles and the published AS 99 moments, and the inputs
// that used to hang or report nonsense as a fit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "capability/DistributionAnalysis.h"
#include "common/Messages.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "spc/SpecLimits.h"

namespace amx {
namespace {

struct Fixture {
    Session s;
    RecordingMessages rec;
    Fixture() { s.messages = &rec; }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : rec.entries)
            if (e.kind == MessageKind::Error) out.push_back(e.text);
        return out;
    }
    void Load(const std::vector<double>& xs) { SessionSample(s).SetValues(xs); }
    void Fit(int code) {
        s.DistCode = code;
        FitDistribution(s);
    }
};

const std::vector<double> Eight = {12.1, 15.3, 9.8, 20.4, 17.7, 11.2, 14.9, 25.3};

TEST(MedianRank, EndsAndInside) {
    EXPECT_NEAR(static_cast<double>(MedianRank(1, 10)), 0.7 / 10.4, 1e-15);
    EXPECT_EQ(MedianRank(0, 10), 0);
    EXPECT_EQ(MedianRank(11, 10), 1);
}

// Parameters, process limits and R² of the probability plot for the families
// fitted by closed forms, on the same eight values. R:
//   x <- c(12.1, 15.3, 9.8, 20.4, 17.7, 11.2, 14.9, 25.3); n <- 8
//   mr <- (seq_len(n) - 0.3)/(n + 0.4); m <- mean(x); v <- var(x); lo <- min(x)
//   weibull: f <- lm(log(-log(1 - mr)) ~ log(sort(x))); qweibull(c(0.00135, 0.99865), b, eta)
//   gamma(0): lam <- m/v; nu <- lam*m; qgamma(..., nu, lam); cor(pgamma(sort(x), nu, lam), mr)^2
//   gamma(Low): lam <- (m-lo)/v; nu <- lam*(m-lo); lo + qgamma(...)
//   beta: d <- (m-lo)/(max(x)-lo); f <- (sd(x)/(max(x)-lo))^2; q <- (1-d)*(d*(1-d)-f)/f; p <- d*q/(1-d)
//   rayleigh(0): s <- sqrt(sum(x^2)/(2*n)); s*sqrt(-2*log(1 - c(0.00135, 0.99865)))
//   rayleigh(Low): s <- sqrt(sum((x-lo)^2)/(2*n)); cor(1-exp(-((sort(x)-lo)/s)^2/2), mr)^2
//   exponential(Low): lo - log(0.00135)*(m - lo); cor(pexp(sort(x)-lo, 1/(m-lo)), mr)^2
//   normal: m -/+ 3*sd(x); cor(pnorm(sort(x), m, sd(x)), mr)^2; uniform: cor(punif(sort(x), lo, max(x)), mr)^2
TEST(FitDistribution, FamiliesAgainstR) {
    struct Case {
        int code;
        std::vector<double> params;
        double lpl, upl, fit;
    };
    const std::vector<Case> cases = {
        {DistFamily::Weibull, {3.33079183995362, 17.67082898342484}, 2.43101827387441,
         31.15005104930743, 0.968528533378921},
        {DistFamily::Gamma0, {0, 0.59310529307520, 9.39330507907848}, 4.66212694659981,
         35.87337047677510, 0.98346364526022},
        {DistFamily::GammaLow, {9.8, 0.226100912829772, 1.365084261209750}, 9.84046013313514,
         42.99109821413997, 0.980102790623997},
        {DistFamily::Beta, {9.8, 25.3, 0.443845794948211, 0.695634092703510}, 9.80000852587021,
         25.29700127720083, 0.953251187362543},
        {DistFamily::Rayleigh0, {0, 11.7087840957121}, 0.608611755863768, 42.564774183631236,
         0.98314893275467},
        {DistFamily::RayleighLow, {9.8, 5.46883214224024}, 10.08426483103672, 29.68076672008047,
         0.962726353148047},
        {DistFamily::Exponential0, {0, 15.8375}, 0, -std::log(0.00135) * 15.8375, 0.983222770358454},
        {DistFamily::Normal, {}, 0.335109631322753, 31.3398903686772, 0.968959245112145},
        {DistFamily::Uniform, {9.8, 25.3}, 9.8, 25.3, 0.938811585757117},
        {DistFamily::ExponentialLow, {9.8, 15.8375}, 9.8, 49.6936910199357, 0.970739332171144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DistFamilyName(c.code));
        Fixture f;
        f.Load(Eight);
        f.Fit(c.code);
        ASSERT_EQ(f.s.FitError, 0);
        ASSERT_EQ(f.s.ParamCount, static_cast<int>(c.params.size()));
        for (std::size_t i = 0; i < c.params.size(); ++i)
            EXPECT_NEAR(static_cast<double>(f.s.ParamValues[i]), c.params[i], 1e-9 * std::fabs(c.params[i]) + 1e-12);
        EXPECT_NEAR(f.s.LPL, c.lpl, 1e-8 * std::fabs(c.lpl) + 1e-12);
        EXPECT_NEAR(f.s.UPL, c.upl, 1e-8 * std::fabs(c.upl));
        EXPECT_DOUBLE_EQ(f.s.Spread, f.s.UPL - f.s.LPL);
        EXPECT_NEAR(f.s.Fit, c.fit, 1e-10);
        // Every fit hands its spread and distribution function to the indices.
        EXPECT_DOUBLE_EQ(f.s.SpecLimits.ProcessSpread, f.s.Spread);
        ASSERT_TRUE(static_cast<bool>(f.s.SpecLimits.FittedCDF));
        EXPECT_EQ(f.s.SpecLimits.FittedCDF(15), static_cast<double>(DistCDF(f.s, 15)));
        // The quantile function inverts the distribution function.
        for (double p : {0.01, 0.3, 0.5, 0.9}) {
            const long double q = DistQuantile(f.s, p);
            EXPECT_NEAR(static_cast<double>(DistCDF(f.s, q)), p, 1e-12);
        }
        // The density integrates the distribution function over a step.
        const long double a = DistQuantile(f.s, 0.4), b = DistQuantile(f.s, 0.6);
        long double area = 0;
        const int K = 2000;
        for (int k = 0; k < K; ++k) area += DistPDF(f.s, a + (b - a) * (k + 0.5L) / K) * (b - a) / K;
        EXPECT_NEAR(static_cast<double>(area), 0.2, 1e-6);
    }
}

// Far outside the data the functions stay numbers: the Weibull density at
// 1e308 used to be inf·0.
TEST(FitDistribution, FunctionsFarOutStayInRange) {
    for (int code = 1; code < DistFamily::Count; ++code) {
        SCOPED_TRACE(DistFamilyName(code));
        Fixture f;
        f.Load(Eight);
        f.Fit(code);
        ASSERT_EQ(f.s.FitError, 0);
        for (long double x : {-1e308L, -1.0L, 0.0L, 1e308L}) {
            const long double c = DistCDF(f.s, x), d = DistPDF(f.s, x);
            EXPECT_TRUE(c >= 0 && c <= 1) << static_cast<double>(x);
            EXPECT_TRUE(std::isfinite(d) && d >= 0) << static_cast<double>(x);
        }
        EXPECT_TRUE(std::isfinite(f.s.LPL) && std::isfinite(f.s.UPL) && f.s.Spread > 0);
    }
}

TEST(FitDistribution, ExponentialUniformNormal) {
    Fixture f;
    f.Load({1, 2, 3});  // mean 2
    f.Fit(DistFamily::Exponential0);
    ASSERT_EQ(f.s.FitError, 0);
    EXPECT_NEAR(static_cast<double>(DistCDF(f.s, 2)), 1 - std::exp(-1.0), 1e-15);
    EXPECT_NEAR(f.s.UPL, -std::log(0.00135) * 2, 1e-12);  // 13.2153
    EXPECT_NEAR(f.s.UPL, 13.2153, 1e-4);
    EXPECT_EQ(f.s.LPL, 0);

    f.Load({4, 10, 7, 5});
    f.Fit(DistFamily::Uniform);
    EXPECT_DOUBLE_EQ(f.s.Spread, 6);
    EXPECT_DOUBLE_EQ(static_cast<double>(DistQuantile(f.s, 0.5)), 7);

    f.Load({4, 10, 7, 5});
    f.Fit(DistFamily::Normal);
    EXPECT_EQ(f.s.ParamCount, 0);
    // pnorm(7, 6.5, sd(c(4, 10, 7, 5)))
    EXPECT_NEAR(static_cast<double>(DistCDF(f.s, 7)), 0.574946630430737, 1e-12);
    EXPECT_NEAR(f.s.Spread, 6 * 2.64575131106459, 1e-12);
}

TEST(FitDistribution, WeibullModeOnlyAboveShapeOne) {
    Fixture f;
    // Spread over many orders of magnitude: β well below 1.
    f.Load({0.001, 0.01, 0.3, 1, 5, 40, 300, 2000});
    f.Fit(DistFamily::Weibull);
    ASSERT_EQ(f.s.FitError, 0);
    EXPECT_LT(f.s.Shape, 1);
    EXPECT_EQ(f.s.WeibullMode, 0);
    EXPECT_EQ(f.s.Low, 0);
    f.Load(Eight);
    f.Fit(DistFamily::Weibull);
    EXPECT_NEAR(f.s.WeibullMode, 17.67082898342484 * std::pow(1 - 1 / 3.33079183995362, 1 / 3.33079183995362), 1e-9);
}

TEST(FitDistribution, WeibullFarFromZeroKeepsItsDigits) {
    // Ten values 1e6 ± 0.02. R, logs about the middle value (lm on log(x)
    // itself gives NA: the logs agree to 15 digits):
    //   x <- 1e6 + c(-0.02, -0.015, -0.011, -0.004, 0, 0.003, 0.007, 0.012, 0.016, 0.02)
    //   mr <- ((1:10) - 0.3)/10.4; d <- log1p((x - x[5])/x[5])
    //   f <- lm(log(-log1p(-mr)) ~ d); b <- coef(f)[2]; x[5]*exp(-coef(f)[1]/b)
    Fixture f;
    f.Load({1e6 + 0.007, 1e6 - 0.02, 1e6 + 0.016, 1e6 - 0.004, 1e6, 1e6 + 0.02, 1e6 - 0.015, 1e6 + 0.003,
            1e6 - 0.011, 1e6 + 0.012});
    f.Fit(DistFamily::Weibull);
    ASSERT_EQ(f.s.FitError, 0);
    EXPECT_NEAR(static_cast<double>(f.s.Shape / 81993569.116536677L), 1.0, 1e-10);
    EXPECT_NEAR(static_cast<double>(f.s.Scale - 1000000.0071799305L), 0.0, 1e-7);
}

TEST(FitDistribution, NoneFitsNothing) {
    Fixture f;
    f.Load(Eight);
    f.Fit(DistFamily::None);
    EXPECT_EQ(f.s.FitError, 0);
    EXPECT_EQ(f.s.ParamCount, 0);
    EXPECT_EQ(f.s.Spread, 0);
    EXPECT_DOUBLE_EQ(f.s.LPL, 15.8375);
    EXPECT_FALSE(static_cast<bool>(f.s.SpecLimits.FittedCDF));
}

TEST(FitDistribution, ConstantDataHasNoFit) {
    for (int code = 1; code < DistFamily::Count; ++code) {
        SCOPED_TRACE(DistFamilyName(code));
        Fixture f;
        f.Load({3, 3, 3, 3, 3});
        f.Fit(code);
        EXPECT_EQ(f.s.FitError, FitStatus::NoFit);
        EXPECT_EQ(f.s.Fit, 0);
        EXPECT_EQ(f.s.ParamCount, 0);
        EXPECT_FALSE(static_cast<bool>(f.s.SpecLimits.FittedCDF));
        EXPECT_EQ(DistCDF(f.s, 3), 0);
        EXPECT_EQ(DistQuantile(f.s, 0.5), 3);
    }
}

// Families with a threshold at 0 refuse data below it instead of reporting
// β = 0 (Weibull on negatives) or a distribution function of -0.65.
TEST(FitDistribution, ThresholdFamiliesRefuseDataBelowSupport) {
    struct Case {
        int code;
        std::vector<double> xs;
        const char* message;
    };
    const std::vector<Case> cases = {
        {DistFamily::Weibull, {-3, -2, -1}, "Values <= 0 found.\nCannot fit the Weibull (2 Param) distribution."},
        {DistFamily::Weibull, {0, 1, 2}, "Values <= 0 found.\nCannot fit the Weibull (2 Param) distribution."},
        {DistFamily::Exponential0, {-3, -1}, "Values < 0 found.\nCannot fit the Exponential (0) distribution."},
        {DistFamily::Gamma0, {-3, -1, 1}, "Values < 0 found.\nCannot fit the Gamma (0) distribution."},
        {DistFamily::Rayleigh0, {-0.5, 2, 3}, "Values < 0 found.\nCannot fit the Rayleigh(0) distribution."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fixture f;
        f.Load(c.xs);
        f.Fit(c.code);
        EXPECT_TRUE(FitFailed(f.s));
        EXPECT_EQ(f.s.ParamCount, 0);
        EXPECT_EQ(DistCDF(f.s, 1), 0);
        ASSERT_EQ(f.errors().size(), 1u);
        EXPECT_EQ(f.errors()[0], c.message);
        // No index is computed from a refused fit.
        SetSpecLimits(f.s, 0, MissingValue, 10);
        EXPECT_EQ(CapabilityCp(f.s, CapabilityDistributionModel, 1, 1), 0);
        EXPECT_EQ(CapabilityCpk(f.s, CapabilityDistributionModel, 1, 1), 0);
    }
    // Zeros are inside the support of the exponential, gamma and Rayleigh.
    Fixture f;
    f.Load({0, 1, 2, 5});
    f.Fit(DistFamily::Gamma0);
    EXPECT_EQ(f.s.FitError, 0);
}

// Method-of-moments beta shapes are negative once the variance reaches
// d(1 - d): any two-value sample. No fit then, instead of a hanging quantile.
TEST(FitDistribution, BetaWithImpossibleMomentsIsNoFit) {
    for (const std::vector<double>& xs : {std::vector<double>{0, 0, 1, 1}, std::vector<double>{2, 7},
                                          std::vector<double>{5, 5, 5, 9}}) {
        Fixture f;
        f.Load(xs);
        f.Fit(DistFamily::Beta);
        EXPECT_TRUE(FitFailed(f.s));
        ASSERT_EQ(f.errors().size(), 1u);
        EXPECT_EQ(f.errors()[0], "Beta Distribution Fit Failed");
    }
    // Evenly spread data give shapes near 1 and fit. R: d <- 0.5;
    //   f <- var(0:100)/100^2; (1 - d)*(d*(1 - d) - f)/f
    Fixture f;
    std::vector<double> xs;
    for (int i = 0; i <= 100; ++i) xs.push_back(i);
    f.Load(xs);
    f.Fit(DistFamily::Beta);
    EXPECT_EQ(f.s.FitError, 0);
    EXPECT_NEAR(static_cast<double>(f.s.BetaP), 0.956027955736750, 1e-12);
    EXPECT_NEAR(static_cast<double>(f.s.BetaQ), 0.956027955736750, 1e-12);
}

// The quantile searches end on every input, in a bounded number of steps.
TEST(Quantiles, GammaAndBetaSearchesTerminate) {
    CommonState cs;
    int steps = 0;
    // R: qgamma(c(0.00135, 0.99865), shape = 2, rate = 1)
    EXPECT_NEAR(static_cast<double>(GammaQuantileStd(cs, 2, 0.00135L, &steps)), 0.052883556241242, 1e-13);
    EXPECT_LT(steps, 150);
    EXPECT_NEAR(static_cast<double>(GammaQuantileStd(cs, 2, 0.99865L, &steps)), 8.900206279798589, 1e-12);
    EXPECT_LT(steps, 150);
    // A quantile far below the long double range: 0.00135^(1/1e-5).
    EXPECT_EQ(GammaQuantileStd(cs, 1e-5L, 0.00135L, &steps), 0);
    EXPECT_LT(steps, 150);
    // R: qgamma(0.5, 1000, 1)
    EXPECT_NEAR(static_cast<double>(GammaQuantileStd(cs, 1000, 0.5L, &steps)), 999.666686426965, 1e-9);
    EXPECT_LT(steps, 200);

    // R: qbeta(c(0.00135, 0.99865), 2, 3)
    EXPECT_NEAR(static_cast<double>(BetaQuantileStd(cs, 2, 3, 0.00135L, &steps)), 0.0151529775181166, 1e-14);
    EXPECT_LT(steps, 400);
    EXPECT_NEAR(static_cast<double>(BetaQuantileStd(cs, 2, 3, 0.99865L, &steps)), 0.9290963755791548, 1e-14);
    // I(u; 0.2, 1) = u^0.2, so the 0.135% point is 0.00135^5 = 4.48e-15.
    const long double u = BetaQuantileStd(cs, 0.2L, 1, 0.00135L, &steps);
    EXPECT_NEAR(static_cast<double>(u / std::pow(0.00135L, 5)), 1, 1e-10);
    EXPECT_LE(steps, 400);
}

TEST(FixedParameters, GammaBelowZeroAndTinyBetaShapes) {
    // Gamma at Min -5, λ 1, ν 2 on data -1, 0, 1: the search used to start at
    // the sample mean 0 and double it forever. R: -5 + qgamma(0.00135, 2, 1)
    Fixture f;
    f.Load({-1, 0, 1});
    f.s.FixedDistType = 8;
    f.s.FixedParams = {-5, 1, 2, 0};
    FitDistribution(f.s);
    ASSERT_EQ(f.s.FitError, 0);
    EXPECT_EQ(f.s.DistCode, DistFamily::GammaLow);
    EXPECT_NEAR(static_cast<double>(DistQuantile(f.s, 0.00135L)), -4.94711644375876, 1e-12);
    EXPECT_NEAR(f.s.LPL, -4.94711644375876, 1e-12);

    // Beta on [1, 2] with shapes 0.2 and 1. R: 1 + qbeta(0.99865, 0.2, 1)
    f.s.FixedDistType = 9;
    f.s.FixedParams = {1, 2, 0.2L, 1};
    FitDistribution(f.s);
    ASSERT_EQ(f.s.FitError, 0);
    EXPECT_NEAR(f.s.LPL, 1 + 4.484e-15, 1e-15);
    EXPECT_NEAR(f.s.UPL, 1.99326820041285, 1e-12);

    // Uniform 0..10 whatever the data.
    f.s.FixedDistType = 4;
    f.s.FixedParams = {0, 10, 0, 0};
    FitDistribution(f.s);
    EXPECT_DOUBLE_EQ(static_cast<double>(DistCDF(f.s, 2.5)), 0.25);
    EXPECT_EQ(f.s.LPL, 0);
    EXPECT_EQ(f.s.UPL, 10);
}

TEST(FixedParameters, ErrorCheckShowsTheLastFailingTest) {
    EXPECT_EQ(FixedParameterError(1, {10, 0, 0, 0}), "Standard Deviation cannot be <= to Zero!");
    EXPECT_EQ(FixedParameterError(3, {0, 0, 0, 0}), "Eta must be greater than Zero!");
    EXPECT_EQ(FixedParameterError(9, {2, 1, 0, 1}), "Gamma must be greater than Zero!");
    EXPECT_EQ(FixedParameterError(9, {0, 1, 1, 1}), "");
    EXPECT_EQ(FixedParameterError(2, {5, 5, 0, 0}), "Mean must be greater than Low!");
    // Invalid values never reach the distribution: fitting goes on instead.
    Fixture f;
    f.Load({1, 2, 3});
    f.s.DistCode = DistFamily::Normal;
    f.s.FixedDistType = 1;
    f.s.FixedParams = {10, 0, 0, 0};
    FitDistribution(f.s);
    EXPECT_EQ(f.s.FixedDistType, 0);
    EXPECT_EQ(f.s.FitError, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.s.Mean), 2);
}

// Gamma (Low) on 99,999 zeros and one 100,000: ν = λ = 1e-5, whose lower
// process limit underflows to the threshold. Used to hang in ProcessLimits.
TEST(FitDistribution, GammaWithTinyShapeReturns) {
    Fixture f;
    std::vector<double> xs(99999, 0.0);
    xs.push_back(100000);
    f.Load(xs);
    f.Fit(DistFamily::GammaLow);
    ASSERT_EQ(f.s.FitError, 0);
    EXPECT_NEAR(static_cast<double>(f.s.GammaShape), 1e-5, 1e-9);
    EXPECT_EQ(f.s.LPL, 0);
    EXPECT_GE(f.s.UPL, 0);
    EXPECT_LT(f.s.UPL, 1e-6);
}

// ---- Johnson -------------------------------------------------------------------

// The percentile formulas recover a curve exactly from its own quantiles at
// z = 0.5.
TEST(Johnson, PercentileFormulasRecoverTheCurve) {
    struct Case {
        int type;
        long double g, n, l, e;
    };
    for (const Case& c : {Case{JohnsonKind::SU, 1, 2, 1, 0}, Case{JohnsonKind::SB, 0.5L, 1.5L, 10, 0},
                          Case{JohnsonKind::SL, 0.3L, 1.7L, 0, 5}}) {
        SCOPED_TRACE(c.type);
        JohnsonO truth;
        truth.JohnsonType = c.type;
        truth.gamma = c.g;
        truth.nu = c.n;
        truth.lambda = c.l;
        truth.epsilon = c.e;
        JohnsonO j;
        j.z = 0.5L;
        j.Xm3z = truth.RTX(-1.5L);
        j.Xmz = truth.RTX(-0.5L);
        j.Xz = truth.RTX(0.5L);
        j.X3z = truth.RTX(1.5L);
        j.m = j.X3z - j.Xz;
        j.nj = j.Xmz - j.Xm3z;
        j.p = j.Xz - j.Xmz;
        j.Criteria = j.m * j.nj / (j.p * j.p);
        bool ok = c.type == JohnsonKind::SU   ? j.SU()
                  : c.type == JohnsonKind::SB ? j.SB(c.e + 0.001L, c.e + c.l - 0.001L)
                                              : j.SL();
        ASSERT_TRUE(ok);
        EXPECT_NEAR(static_cast<double>(j.gamma), static_cast<double>(c.g), 1e-10);
        EXPECT_NEAR(static_cast<double>(j.nu), static_cast<double>(c.n), 1e-10);
        EXPECT_NEAR(static_cast<double>(j.epsilon), static_cast<double>(c.e), 1e-10);
        if (c.type != JohnsonKind::SL) {
            EXPECT_NEAR(static_cast<double>(j.lambda), static_cast<double>(c.l), 1e-10);
        }
    }
}

// AS 99 against the moments of known curves (scipy johnsonsu(1, 2, 0, 1) and
// johnsonsb(0.5, 1.5, 0, 10)): the parameters come back within AS 99's
// tolerance, and its types 2 (SU) and 3 (SB) are read as 1 and 2 here.
TEST(Johnson, MomentsFitRecoversKnownCurves) {
    JohnsonO j;
    ASSERT_EQ(j.FitJohnsonFromMoments(-0.5904783L, 0.6506845L, -0.8744838L, 5.586966L), 0);
    EXPECT_EQ(j.JohnsonType, JohnsonKind::SU);
    EXPECT_EQ(j.Jtype, "Su");
    EXPECT_NEAR(static_cast<double>(j.gamma), 1, 0.01);
    EXPECT_NEAR(static_cast<double>(j.nu), 2, 0.01);
    EXPECT_NEAR(static_cast<double>(j.lambda), 1, 0.01);
    EXPECT_NEAR(static_cast<double>(j.epsilon), 0, 0.01);

    ASSERT_EQ(j.FitJohnsonFromMoments(4.248687L, 1.487483L, 0.2200403L, 2.528170L), 0);
    EXPECT_EQ(j.JohnsonType, JohnsonKind::SB);
    EXPECT_NEAR(static_cast<double>(j.gamma), 0.5, 0.01);
    EXPECT_NEAR(static_cast<double>(j.nu), 1.5, 0.01);
    EXPECT_NEAR(static_cast<double>(j.lambda), 10, 0.01);
    EXPECT_NEAR(static_cast<double>(j.epsilon), 0, 0.01);

    // The normal point and the impossible region.
    ASSERT_EQ(j.FitJohnsonFromMoments(5, 2, 0.005L, 3.005L), 0);
    EXPECT_EQ(j.JohnsonType, JohnsonKind::Normal);
    EXPECT_EQ(j.Jtype, "ND");
    EXPECT_EQ(j.FitJohnsonFromMoments(0, 1, 1, 1.5L), 2);
}

// A negatively skewed lognormal: the moments of 10 - exp(Z/2) give ε 10, η 2,
// γ 0 mirrored; its limits are 10 - exp(1.5) and 10 - exp(-1.5). The same
// moments turned round give the ordinary lognormal at -10.
TEST(Johnson, MirroredLognormalFromMoments) {
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        Fixture f;
        CapabilityState& c = f.s;
        c.DistCode = DistFamily::Johnson;
        c.FitError = 0;
        ASSERT_EQ(c.Johnson.FitJohnsonFromMoments(sign * 8.866852L, 0.603901L, sign * -1.750190L, 8.898446L), 0);
        EXPECT_EQ(c.Johnson.JohnsonType, JohnsonKind::SL);
        EXPECT_EQ(c.Johnson.Mirrored(), sign == 1);
        EXPECT_NEAR(static_cast<double>(c.Johnson.epsilon), sign * 10.0, 1e-4);
        EXPECT_NEAR(static_cast<double>(c.Johnson.nu), 2, 1e-4);
        EXPECT_NEAR(static_cast<double>(c.Johnson.gamma), 0, 1e-4);
        ProcessLimits(f.s);
        const double lo = 10 - std::exp(1.5), hi = 10 - std::exp(-1.5);  // 5.51836, 9.77687
        EXPECT_NEAR(f.s.LPL, sign == 1 ? lo : -hi, 1e-3);
        EXPECT_NEAR(f.s.UPL, sign == 1 ? hi : -lo, 1e-3);
        // Below the median and outside the support.
        const double median = sign * (10 - 1.0);
        EXPECT_NEAR(static_cast<double>(DistCDF(f.s, median)), 0.5, 1e-3);
        EXPECT_EQ(DistCDF(f.s, sign * 11.0), sign == 1 ? 1 : 0);
        EXPECT_GT(DistPDF(f.s, median), 0);
    }
}

// Johnson fits to samples drawn exactly from known curves (their quantiles at
// the median ranks): the family is found and the probability plot is straight.
TEST(Johnson, SetupFindsTheFamily) {
    struct Case {
        int type;
        long double g, n, l, e;
    };
    for (const Case& c : {Case{JohnsonKind::SU, 1, 2, 1, 0}, Case{JohnsonKind::SB, 0.5L, 1.5L, 10, 0},
                          Case{JohnsonKind::SL, 0.3L, 1.7L, 0, 5}}) {
        SCOPED_TRACE(c.type);
        JohnsonO truth;
        truth.JohnsonType = c.type;
        truth.gamma = c.g;
        truth.nu = c.n;
        truth.lambda = c.l;
        truth.epsilon = c.e;
        std::vector<double> xs;
        const int n = 500;
        for (int i = 1; i <= n; ++i)
            xs.push_back(static_cast<double>(truth.RTX(InvNormal(1, 1 - MedianRank(i, n)))));
        Fixture f;
        f.Load(xs);
        f.Fit(DistFamily::Johnson);
        ASSERT_EQ(f.s.FitError, 0);
        EXPECT_EQ(f.s.Johnson.JohnsonType, c.type);
        EXPECT_GT(f.s.Fit, 0.999);
        EXPECT_EQ(f.s.ParamCount, c.type == JohnsonKind::SL ? 4 : 5);
        EXPECT_EQ(f.s.ParamNames[0], "Nu");
        // The 0.135% and 99.865% points of the curve itself.
        EXPECT_NEAR(f.s.LPL, static_cast<double>(truth.RTX(-3)), 0.05 * std::fabs(f.s.Spread));
        EXPECT_NEAR(f.s.UPL, static_cast<double>(truth.RTX(3)), 0.05 * std::fabs(f.s.Spread));
        EXPECT_DOUBLE_EQ(f.s.SpecLimits.ProcessSpread, f.s.Spread);
    }
}

// Moments the AS 99 fit must not be fed: a kurtosis not available (n < 4),
// an adjusted β2 <= 0, the two-point ST boundary.
TEST(Johnson, DegenerateMomentsAreNotFitted) {
    // Three values: only the percentile fit is tried (its lognormal), not a
    // moments fit from the kurtosis sentinel 999.
    Fixture f;
    f.Load({1, 2, 9});
    f.Fit(DistFamily::Johnson);
    EXPECT_EQ(f.s.FitError, 0);
    EXPECT_EQ(f.s.Johnson.JohnsonType, JohnsonKind::SL);
    EXPECT_NE(f.s.Johnson.Criteria, -1);
    // 1, 2, 9, 10: adjusted kurtosis -5.55, so β2 = -2.55, which AS 99 would
    // read as "lognormal requested"; it is impossible moments (status 2). R:
    //   (g2+3)*(k+1)*(k-1)/((k-3)*(k-2)) - 3*(k-1)^2/((k-3)*(k-2)) = -5.54556
    // The percentile fit fails on these four values too: no fit at all.
    Fixture g;
    g.Load({1, 2, 9, 10});
    g.Fit(DistFamily::Johnson);
    EXPECT_EQ(g.s.FitError, FitStatus::JohnsonFailed);
    EXPECT_EQ(g.s.StatErrorCode, 2);
    ASSERT_EQ(g.errors().size(), 1u);
    EXPECT_EQ(g.errors()[0], "Johnson Distribution Fit Failed");
    EXPECT_FALSE(static_cast<bool>(g.s.SpecLimits.FittedCDF));
    EXPECT_EQ(g.s.SpecLimits.ProcessSpread, 0);
    // AS 99 puts moments on the boundary at the two-point ST curve, which has
    // no usable distribution function; Setup never keeps it.
    JohnsonO j;
    EXPECT_EQ(j.FitJohnsonFromMoments(0, 1, 0, 1.005L), 0);
    EXPECT_EQ(j.JohnsonType, JohnsonKind::ST);
    // A sample of two values fits once its ties are spread.
    Fixture h;
    h.Load({0, 0, 0, 0, 1, 1, 1, 1});
    h.Fit(DistFamily::Johnson);
    EXPECT_EQ(h.s.FitError, 0);
    EXPECT_EQ(h.s.Johnson.JohnsonType, JohnsonKind::SB);
    EXPECT_GT(h.s.Spread, 0);
}

// The distribution model's Cpk reads the fitted distribution function.
TEST(FitDistribution, IndicesUseTheFit) {
    Fixture f;
    f.Load({1, 2, 3});
    f.Fit(DistFamily::Exponential0);  // mean 2
    SetSpecLimits(f.s, MissingValue, MissingValue, 10);
    // Above 10: exp(-5); Cpk = z/3 with that upper tail.
    const double cpk = CapabilityCpk(f.s, CapabilityDistributionModel, 2, 1);
    EXPECT_NEAR(cpk, static_cast<double>(InvNormal(1, std::exp(-5.0L)) / 3), 1e-12);
    // The one-sided Cp against the fitted spread.
    EXPECT_NEAR(CapabilityCp(f.s, CapabilityDistributionModel, 2, 1), 2 * (10 - 2) / f.s.Spread, 1e-12);
}

}  // namespace
}  // namespace amx
