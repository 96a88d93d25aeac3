// The Box-Cox estimate: λ and its 95 % interval against R's MASS::boxcox
// profile on two data sets, the conventional value "round λ" picks, and the
// data the transformation cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "capability/BoxCox.h"

namespace amx {
namespace {

// set.seed(77); x2 <- round(rgamma(30, shape = 2, scale = 3), 3)
const std::vector<double> GammaSet = {2.707, 12.577, 4.116, 5.145, 9.651, 1.64,  3.319, 11.354, 7.527, 2.779,
                                      6.93,  9.05,   15.573, 5.086, 8.48, 3.614, 3.721, 1.85,   1.514, 2.272,
                                      0.917, 10.489, 8.385, 11.862, 11.769, 6.707, 7.083, 8.367, 6.72, 4.775};
// set.seed(1); x4 <- round(1/rgamma(30, shape = 2, scale = 0.1), 2)
const std::vector<double> InverseSet = {12.04, 2.8,  2.89, 4.88,  2.57,  3.94, 4.37, 8.7,  14.68, 11.97,
                                        8.65,  6.92, 16.49, 3.74, 4.32,  3.53, 3.83, 6.28, 2.59,  3.2,
                                        12.93, 10.29, 8.16, 7.26, 12.35, 34.78, 3.38, 9.8,  3.17,  3.88};

// R: library(MASS); b <- boxcox(x ~ 1, lambda = seq(-5, 5, 1e-4), plotit = FALSE); b$x[which.max(b$y)]
// and, on the same profile f(l) (the log-likelihood boxcox plots),
//   o <- optimize(f, c(-5, 5), maximum = TRUE, tol = 1e-12)
//   uniroot(function(l) f(l) - (o$objective - qchisq(0.95, 1)/2), c(-5, o$maximum))  (and the upper side)
TEST(BoxCox, LambdaAndIntervalAgainstR) {
    struct Case {
        const std::vector<double>* x;
        double lambda, grid, lower, upper;
    } cases[] = {
        {&GammaSet, 0.4642613206, 0.4643, -0.0538377199, 1.0204298941},
        {&InverseSet, -0.4481593246, -0.4482, -1.0901204293, 0.1181379636},
    };
    for (const Case& c : cases) {
        const BoxCoxEstimate e = EstimateBoxCoxLambda(*c.x);
        ASSERT_TRUE(e.ok) << e.message;
        EXPECT_NEAR(static_cast<double>(e.lambda), c.lambda, 1e-6);
        EXPECT_NEAR(static_cast<double>(e.lambda), c.grid, 5e-4);  // MASS::boxcox's grid, to 3 decimals
        EXPECT_NEAR(static_cast<double>(e.lower), c.lower, 1e-6);
        EXPECT_NEAR(static_cast<double>(e.upper), c.upper, 1e-6);
        EXPECT_FALSE(e.lowerClipped || e.upperClipped);
        // The maximum: the profile falls off on both sides.
        const BoxCoxProfile profile(*c.x);
        EXPECT_GT(profile(e.lambda), profile(e.lambda - 1e-3));
        EXPECT_GT(profile(e.lambda), profile(e.lambda + 1e-3));
    }
}

// Data far from zero and close together carry little information about λ:
// the interval runs into the search range and says so.
TEST(BoxCox, FlatProfileStopsAtTheSearchRange) {
    const std::vector<double> bore = {10.457, 9.761, 9.861, 9.918, 9.806, 9.811, 10.15, 9.977, 10.031, 10.438,
                                      10.071, 10.543, 10.456, 10.065, 10.379, 10.094, 9.821, 9.939, 9.999, 10.198};
    const BoxCoxEstimate e = EstimateBoxCoxLambda(bore);
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.lowerClipped);
    EXPECT_EQ(e.lower, -BoxCoxLambdaLimit);
    EXPECT_GE(e.lambda, -BoxCoxLambdaLimit);
    EXPECT_LE(e.lambda, BoxCoxLambdaLimit);
}

TEST(BoxCox, RoundLambdaPicksTheNearestConventionalValueInside) {
    auto estimate = [](long double l, long double lo, long double hi) {
        BoxCoxEstimate e;
        e.ok = true;
        e.lambda = l;
        e.lower = lo;
        e.upper = hi;
        return e;
    };
    struct Case {
        long double lambda, lower, upper, want;
        bool rounded;
    } cases[] = {
        {0.4642613206L, -0.0538L, 1.0204L, 0.5L, true},
        {-0.4481593246L, -1.0901L, 0.1181L, -0.5L, true},
        {-0.005L, -0.534L, 0.523L, 0, true},
        {1.6L, 0.9L, 2.3L, 2, true},
        {0.25L, -0.1L, 0.6L, 0, true},      // a tie goes to the smaller power
        {3.3L, 3.0L, 3.6L, 3.3L, false},    // none inside: the estimate itself
        {-0.7L, -0.8L, -0.6L, -0.7L, false},
    };
    for (const Case& c : cases) {
        const BoxCoxRounding r = RoundBoxCoxLambda(estimate(c.lambda, c.lower, c.upper));
        EXPECT_EQ(r.lambda, c.want) << static_cast<double>(c.lambda);
        EXPECT_EQ(r.rounded, c.rounded) << static_cast<double>(c.lambda);
    }
}

TEST(BoxCox, RefusesWhatItCannotTransform) {
    struct Case {
        std::vector<double> x;
        const char* message;
    } cases[] = {
        {{3.1, 0.0, 4.2}, "The Box-Cox transformation needs positive values: a value <= 0 was found."},
        {{3.1, -2.0, 4.2}, "The Box-Cox transformation needs positive values: a value <= 0 was found."},
        {{5.0, 5.0, 5.0}, "The Box-Cox transformation needs at least two different values."},
        {{}, "The Box-Cox transformation needs at least two different values."},
    };
    for (const Case& c : cases) {
        const BoxCoxEstimate e = EstimateBoxCoxLambda(c.x);
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.message, c.message);
    }
}

TEST(BoxCox, TransformIsThePowerOrTheLogarithm) {
    EXPECT_NEAR(static_cast<double>(BoxCoxTransform(4, 0.5L)), 2.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(BoxCoxTransform(4, -1)), 0.25, 1e-15);
    EXPECT_NEAR(static_cast<double>(BoxCoxTransform(std::exp(2.0), 0)), 2.0, 1e-15);
}

}  // namespace
}  // namespace amx
