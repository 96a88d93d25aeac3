// The closed-form fit of orthogonal two-level designs against the regression
// engine's Gram-Schmidt fit of the same columns: the same coefficients,
// variances, sequential sums of squares, fitted values and leverages.
#include <gtest/gtest.h>

#include "DoeTestWorksheets.h"
#include "design/doe/OrthogonalFit.h"

namespace amx {
namespace {

using test::doe::CodedDesign;
using test::doe::DesignWorksheet;
using test::doe::Texts;

LeastSquaresFit EngineFit(const FactorialRuns& runs, const std::vector<DoeTermMask>& terms, bool curvature) {
    const std::size_t n = static_cast<std::size_t>(runs.RunCount());
    std::vector<std::vector<double>> x{std::vector<double>(n, 1.0)};
    for (DoeTermMask t : terms) {
        std::vector<double> v(n, 1.0);
        for (std::size_t f = 0; f < runs.coded.size(); ++f)
            if (t >> f & 1u)
                for (std::size_t r = 0; r < n; ++r) v[r] *= runs.coded[f][r];
        x.push_back(v);
    }
    if (curvature) {
        std::vector<double> v(n);
        for (std::size_t r = 0; r < n; ++r) v[r] = runs.centerPoint[r];
        x.push_back(v);
    }
    return FitLeastSquares(x, runs.response);
}

void ExpectSameFit(const LeastSquaresFit& a, const LeastSquaresFit& b) {
    ASSERT_EQ(a.rank, b.rank);
    for (std::size_t j = 0; j < a.coefficients.size(); ++j) {
        EXPECT_NEAR(static_cast<double>(a.coefficients[j]), static_cast<double>(b.coefficients[j]), 1e-10) << j;
        EXPECT_NEAR(static_cast<double>(a.inverseDiagonal[j]), static_cast<double>(b.inverseDiagonal[j]), 1e-12) << j;
        if (j > 0) {
            EXPECT_NEAR(static_cast<double>(a.sequentialSS[j]), static_cast<double>(b.sequentialSS[j]), 1e-8) << j;
        }
    }
    for (std::size_t r = 0; r < a.fitted.size(); ++r) {
        EXPECT_NEAR(static_cast<double>(a.fitted[r]), static_cast<double>(b.fitted[r]), 1e-10) << r;
        EXPECT_NEAR(static_cast<double>(a.leverage[r]), static_cast<double>(b.leverage[r]), 1e-12) << r;
    }
    EXPECT_NEAR(static_cast<double>(a.residualSS), static_cast<double>(b.residualSS), 1e-8);
}

TEST(OrthogonalFit, AgreesWithTheEngineAndStepsAsideWhenNotOrthogonal) {
    const std::vector<double> y{22, 32, 35, 55, 44, 40, 60, 39, 31, 43, 34, 47, 45, 37, 50, 41, 40, 42, 41, 39};
    const struct {
        const char* what;
        int factors, corners;
        std::vector<unsigned> generated;
        std::vector<DoeTermMask> terms;
        bool orthogonal;
    } cases[] = {
        {"replicated 2^3, two-way model, center points", 3, 16, {}, TermsUpToOrder(3, 2), true},
        {"half fraction D = ABC, clear terms", 4, 16, {0b0111}, {0b0001, 0b0010, 0b0100, 0b1000, 0b0011}, true},
        {"half fraction with AB and its alias CD", 4, 16, {0b0111}, {0b0001, 0b0011, 0b1100}, false},
    };
    for (const auto& c : cases) {
        FactorialDesign d = CodedDesign(c.factors);
        Worksheet ws = DesignWorksheet(d, Texts(y), c.corners, {}, c.generated);
        FactorialRuns runs;
        std::string error;
        ASSERT_TRUE(ReadFactorialRuns(ws, d, ws.ColumnCount(), runs, error)) << error;
        const bool curvature = runs.CenterPointCount() > 0;
        const auto fast = OrthogonalFactorialFit(runs, c.terms, curvature);
        ASSERT_EQ(fast.has_value(), c.orthogonal) << c.what;
        if (fast) ExpectSameFit(*fast, EngineFit(runs, c.terms, curvature));
    }

    // A run left out unbalances the columns: the engine fits it.
    FactorialDesign d = CodedDesign(3);
    std::vector<std::string> texts = Texts(y);
    texts[3] = "";
    FactorialRuns runs;
    std::string error;
    ASSERT_TRUE(ReadFactorialRuns(DesignWorksheet(d, texts, 16), d, 8, runs, error)) << error;
    EXPECT_FALSE(OrthogonalFactorialFit(runs, TermsUpToOrder(3, 2), true).has_value());
}

}  // namespace
}  // namespace amx
