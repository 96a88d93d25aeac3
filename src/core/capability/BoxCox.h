#pragma once
// The Box-Cox power transformation (Box and Cox 1964, "An analysis of
// transformations", JRSS B 26, 211-252) for capability analysis of skewed,
// positive data: the λ that maximises the profile log-likelihood of a normal
// model for the transformed values, its likelihood-ratio interval, the
// conventional value ("round λ") nearest to it inside the interval, and the
// transformation x^λ (ln x at λ = 0) the indices are computed on.
#include <span>
#include <string>
#include <vector>

namespace amx {

// λ is searched over [-BoxCoxLambdaLimit, BoxCoxLambdaLimit].
inline constexpr long double BoxCoxLambdaLimit = 5;

struct BoxCoxEstimate {
    bool ok = false;
    // Why there is no estimate (ok = false): a value <= 0, or fewer than two
    // different values.
    std::string message;
    long double lambda = 1;
    long double logLik = 0;  // profile log-likelihood at lambda (up to a constant)
    // The 95 % interval: every λ whose log-likelihood lies within
    // qchisq(0.95, 1)/2 of the maximum. A bound that reaches the search
    // range stops there (clipped).
    long double lower = 0, upper = 0;
    bool lowerClipped = false, upperClipped = false;
};

// The profile log-likelihood of λ for positive values x, without its
// constant: -n/2 ln(σ̂²(λ)) + (λ - 1) Σ ln x. Kept as the centred logarithms,
// on which the transformed values stay well scaled whatever the data's size.
class BoxCoxProfile {
public:
    // x must be positive and finite.
    explicit BoxCoxProfile(std::span<const double> x);
    long double operator()(long double lambda) const;
    long long Count() const { return static_cast<long long>(u_.size()); }

private:
    std::vector<double> u_;  // ln x - mean(ln x)
};

// The message for data the transformation cannot take, or "" when every
// value is positive and at least two differ.
std::string BoxCoxDataProblem(std::span<const double> x);

// λ by Brent's method (the profile is smooth and, on real data, unimodal)
// to 1e-7, and the interval bounds by Brent's root finder.
BoxCoxEstimate EstimateBoxCoxLambda(std::span<const double> x);

struct BoxCoxRounding {
    long double lambda = 1;
    // False when no conventional value lies inside the interval: lambda is
    // then the estimate itself.
    bool rounded = false;
};
// The value of -2, -1, -0.5, 0, 0.5, 1, 2 nearest to the estimate inside its
// interval.
BoxCoxRounding RoundBoxCoxLambda(const BoxCoxEstimate& e);

// x^λ, or ln x at λ = 0. Decreasing in x for λ < 0.
long double BoxCoxTransform(long double x, long double lambda);

}  // namespace amx
