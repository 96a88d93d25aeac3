#pragma once
// Least-squares fits of Y on X for the thirteen models of the scatter plot's
// "Regression" list: straight lines on transformed values (models 1-8), raw
// polynomials of degree 2 to 5 (9-12) and the ratio fit through the origin (13).
//
// The pairs are kept (16 bytes each), and every sum is formed around the means
// in a second pass, in extended precision: one-pass sums lose all digits of a
// slope once |x̄| is large against the spread of x (x near 10^8, say). The
// polynomials are solved on x centred and scaled to [-1, 1] by projection on
// the polynomials orthogonal over the data (Forsythe's three-term recurrence,
// a QR factorisation of the Vandermonde matrix) instead of the normal
// equations, whose condition number grows like the square of the Vandermonde
// matrix's; the curve is evaluated in that basis and only the printed
// coefficients are converted back to powers of raw x.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace amx {

struct CommonState;

namespace CurveModel {
inline constexpr int None = 0, Linear = 1, Exponential = 2, Logarithmic = 3, Power = 4,
                     Inverse = 5, Compound = 6, Growth = 7, S = 8, Quadratic = 9, Cubic = 10,
                     Fourth = 11, Fifth = 12, Proportional = 13;
inline constexpr int Count = 14;
}  // namespace CurveModel

// The model's name as the "Regression" list shows it ("None" ... "Proportional");
// "" outside 0..13.
const char* CurveModelName(int fit);
// The model takes ln y (Exponential, Power, Compound, Growth, S).
bool CurveModelLogY(int fit);
// The pair cannot enter the model: y <= 0 where ln y is taken, x <= 0 where
// ln x is (Logarithmic, Power), x = 0 where 1/x is (Inverse, S). Polynomials
// and the line through the origin take any x.
bool CurveModelRefuses(int fit, double x, double y);
// "Values ≤ 0 found." + line break + "Cannot perform <name> Curve Fit."
std::string CurveModelRefusal(int fit);

class TCurveFit {
public:
    std::uint32_t n = 0;
    // Σx, Σy of the fitted (transformed) values and their centred sums of
    // squares and products, filled by Solve.
    long double sx = 0, sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
    // Coefficients of powers of raw x (polynomials), or of the fitted line.
    long double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    std::uint16_t Fit = 0;

    // StatErrorCode := 0, the model, no pairs.
    void Init(CommonState& cs, int afit);
    // Keeps one pair (untransformed; the model's transformation is applied
    // when solving). A pair whose transform is undefined (ln of y <= 0, 1/0)
    // makes Solve report a singular fit rather than NaN coefficients.
    void AddPair(double x, double y);
    // Room for `count` pairs, so a long run of AddPair does not reallocate.
    void ReservePairs(std::size_t count) {
        xs_.reserve(count);
        ys_.reserve(count);
    }
    // StatErrorCode: 0 success; 1 singular (constant x, too few distinct x for
    // the polynomial, an undefined transform) with B = 0 and A = mean y for the
    // straight-line models; 2 fewer than two pairs.
    void Solve(CommonState& cs);
    // R² of the fitted line on the transformed values: Sxy²/(Sxx·Syy);
    // StatErrorCode 1 and 0 when a variance vanishes or n < 2.
    long double R2(CommonState& cs);
    // R² of the fitted curve against the pairs as added, 1 - SSE/SST.
    long double R2Pairs(CommonState& cs) const;
    // The same against any pairs (the worksheet scan of R2Columns).
    long double R2Of(CommonState& cs, std::span<const double> xs, std::span<const double> ys) const;
    // Height of the fitted curve at x (0 for None).
    double GetY(double x) const;
    // The fitted equation; decimals -1 writes every number in general format.
    std::string RegressionString(int decimals) const;

    std::span<const double> X() const { return xs_; }
    // Frees the pairs; the fitted curve and its equation stay.
    void ReleasePairs() {
        std::vector<double>().swap(xs_);
        std::vector<double>().swap(ys_);
    }
    std::span<const double> Y() const { return ys_; }

private:
    void SolveLine(CommonState& cs);
    void SolvePolynomial(CommonState& cs);
    void SolveProportional(CommonState& cs);

    std::vector<double> xs_, ys_;
    // Polynomials: y = Σ gamma_[k]·u^k with u = (x - centre_)/scale_.
    long double gamma_[6] = {0, 0, 0, 0, 0, 0};
    long double centre_ = 0, scale_ = 1;
    bool polySolved_ = false;
};

}  // namespace amx
