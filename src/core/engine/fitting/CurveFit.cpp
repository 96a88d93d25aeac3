#include "engine/fitting/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/CommonState.h"
#include "common/NumberText.h"

namespace amx {

namespace {

constexpr const char* ModelNames[CurveModel::Count] = {
    "None",  "Linear",    "Exponential", "Logarithmic", "Power",     "Inverse",   "Compound",
    "Growth", "S",        "Quadratic",   "Cubic",       "4th Order", "5th Order", "Proportional"};

constexpr long double Eps = std::numeric_limits<long double>::epsilon();

bool IsPolynomial(int fit) { return fit >= CurveModel::Quadratic && fit <= CurveModel::Fifth; }

// The straight-line models' transformed pair.
void Transformed(int fit, long double x, long double y, long double& X, long double& Y) {
    X = x;
    Y = y;
    switch (fit) {
        case CurveModel::Exponential:
        case CurveModel::Compound:
        case CurveModel::Growth: Y = std::log(y); break;
        case CurveModel::Logarithmic: X = std::log(x); break;
        case CurveModel::Power:
            X = std::log(x);
            Y = std::log(y);
            break;
        case CurveModel::Inverse: X = 1 / x; break;
        case CurveModel::S:
            X = 1 / x;
            Y = std::log(y);
            break;
        default: break;
    }
}

// " + |v|" or " - |v|".
std::string Signed(int decimals, long double v) {
    return (v >= 0 ? " + " : " - ") + FormatFixedOrGeneral(decimals, std::fabs(v));
}

}  // namespace

const char* CurveModelName(int fit) {
    return fit >= 0 && fit < CurveModel::Count ? ModelNames[fit] : "";
}

bool CurveModelLogY(int fit) {
    return fit == CurveModel::Exponential || fit == CurveModel::Power || fit == CurveModel::Compound ||
           fit == CurveModel::Growth || fit == CurveModel::S;
}

bool CurveModelRefuses(int fit, double x, double y) {
    if (CurveModelLogY(fit) && !(y > 0)) return true;
    switch (fit) {
        case CurveModel::Logarithmic:
        case CurveModel::Power: return !(x > 0);
        case CurveModel::Inverse:
        case CurveModel::S: return x == 0;
        default: return false;
    }
}

std::string CurveModelRefusal(int fit) {
    return std::string("Values \u2264 0 found.\nCannot perform ") + CurveModelName(fit) + " Curve Fit.";
}

void TCurveFit::Init(CommonState& cs, int afit) {
    cs.StatErrorCode = 0;
    Fit = static_cast<std::uint16_t>(afit);
    n = 0;
    sx = sy = Sxx = Syy = Sxy = 0;
    xs_.clear();
    ys_.clear();
}

void TCurveFit::AddPair(double x, double y) {
    ++n;
    xs_.push_back(x);
    ys_.push_back(y);
}

void TCurveFit::Solve(CommonState& cs) {
    cs.StatErrorCode = 0;
    if (n < 2) {
        cs.StatErrorCode = 2;
        return;
    }
    if (IsPolynomial(Fit))
        SolvePolynomial(cs);
    else if (Fit == CurveModel::Proportional)
        SolveProportional(cs);
    else
        SolveLine(cs);
}

void TCurveFit::SolveProportional(CommonState& cs) {
    // The ratio of the sums (not Σxy/Σx²): the line through the origin and the
    // point of means.
    long double tx = 0, ty = 0;
    for (std::size_t i = 0; i < xs_.size(); ++i) {
        tx += xs_[i];
        ty += ys_[i];
    }
    sx = tx;
    sy = ty;
    A = 0;
    if (tx == 0 || !std::isfinite(static_cast<double>(ty / tx))) {
        B = 0;
        cs.StatErrorCode = 1;
        return;
    }
    B = ty / tx;
}

void TCurveFit::SolveLine(CommonState& cs) {
    const std::size_t m = xs_.size();
    // First pass: means and the range of the transformed x.
    long double tx = 0, ty = 0, lo = 0, hi = 0;
    for (std::size_t i = 0; i < m; ++i) {
        long double X, Y;
        Transformed(Fit, xs_[i], ys_[i], X, Y);
        tx += X;
        ty += Y;
        if (i == 0 || X < lo) lo = X;
        if (i == 0 || X > hi) hi = X;
    }
    if (!std::isfinite(static_cast<double>(tx)) || !std::isfinite(static_cast<double>(ty))) {
        // ln or 1/x of a value the model cannot take: no fit rather than NaN.
        A = B = 0;
        sx = sy = Sxx = Syy = Sxy = 0;
        cs.StatErrorCode = 1;
        return;
    }
    const long double N = static_cast<long double>(m);
    long double mx = tx / N, my = ty / N;
    // Second pass: centred sums, with the usual correction of the means for
    // the rounding of the first pass.
    long double cx = 0, cy = 0, sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < m; ++i) {
        long double X, Y;
        Transformed(Fit, xs_[i], ys_[i], X, Y);
        const long double dx = X - mx, dy = Y - my;
        cx += dx;
        cy += dy;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    sxx -= cx * cx / N;
    syy -= cy * cy / N;
    sxy -= cx * cy / N;
    mx += cx / N;
    my += cy / N;
    sx = tx;
    sy = ty;
    Sxx = std::max<long double>(sxx, 0);
    Syy = std::max<long double>(syy, 0);
    Sxy = sxy;
    // Constant x, or x whose spread is at the level of rounding.
    const long double mag = std::max(std::fabs(lo), std::fabs(hi));
    if (lo == hi || Sxx <= N * (64 * Eps * mag) * (64 * Eps * mag)) {
        B = 0;
        A = my;
        cs.StatErrorCode = 1;
        return;
    }
    B = Sxy / Sxx;
    A = my - B * mx;
}

void TCurveFit::SolvePolynomial(CommonState& cs) {
    const int m = Fit - CurveModel::Quadratic + 3;  // unknowns
    long double lo = xs_[0], hi = xs_[0];
    for (double x : xs_) {
        lo = std::min<long double>(lo, x);
        hi = std::max<long double>(hi, x);
        if (!std::isfinite(x)) {
            cs.StatErrorCode = 1;
            return;
        }
    }
    if (lo == hi) {
        cs.StatErrorCode = 1;
        return;
    }
    const long double centre = (lo + hi) / 2, scale = (hi - lo) / 2;

    // Least squares in the polynomials orthogonal over the data's own u
    // (Forsythe, "Generation and use of orthogonal polynomials for data
    // fitting with a digital computer", J. SIAM 5, 1957): p₀ = 1,
    // p₁ = u − a₀, p_{k+1} = (u − a_k)·p_k − b_k·p_{k−1}, with
    // a_k = Σu·p_k²/Σp_k² and b_k = Σp_k²/Σp_{k−1}². The columns p_k are the
    // QR factorisation's Q (unnormalised) and ‖p_k‖ its diagonal of R, so
    // the fit needs no matrix solve, and each degree takes one pass over the
    // pairs in registers (no tall working matrix in 80-bit memory).
    const long double invScale = 1 / scale;
    long double a[6] = {0, 0, 0, 0, 0, 0}, b[6] = {0, 0, 0, 0, 0, 0};
    long double N[6] = {0, 0, 0, 0, 0, 0}, c[6] = {0, 0, 0, 0, 0, 0};
    const std::size_t count = xs_.size();
    for (int k = 0; k < m; ++k) {
        long double sumP2 = 0, sumUP2 = 0, sumYP = 0, sumU2k = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const long double u = (xs_[i] - centre) * invScale;
            // The residual of the lower degrees, not y itself, is projected
            // on p_k (the modified Gram-Schmidt order), so a large level of
            // y does not cancel in the sums.
            long double prev = 0, p = 1, uk = 1, r = ys_[i];
            for (int j = 0; j < k; ++j) {
                r -= c[j] * p;
                const long double nextP = (u - a[j]) * p - b[j] * prev;
                prev = p;
                p = nextP;
                uk *= u;
            }
            const long double p2 = p * p;
            sumP2 += p2;
            sumUP2 += u * p2;
            sumYP += r * p;
            sumU2k += uk * uk;
        }
        N[k] = sumP2;
        // Rank: p_k tiny against u^k means that power of u is (numerically)
        // a combination of the lower ones, as with fewer distinct x than
        // unknowns.
        if (!(std::sqrt(sumP2) > 1e-13L * std::sqrt(sumU2k))) {
            cs.StatErrorCode = 1;
            return;
        }
        a[k] = sumUP2 / sumP2;
        if (k > 0) b[k] = sumP2 / N[k - 1];
        c[k] = sumYP / sumP2;
    }
    // The fit in powers of u: p_k's own coefficients, by the same recurrence.
    long double g[6] = {0, 0, 0, 0, 0, 0};
    {
        long double prevP[7] = {0, 0, 0, 0, 0, 0, 0}, P[7] = {1, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < m; ++k) {
            for (int j = 0; j <= k; ++j) g[j] += c[k] * P[j];
            long double nextP[7] = {0, 0, 0, 0, 0, 0, 0};
            for (int j = 0; j <= k + 1; ++j) nextP[j] = (j > 0 ? P[j - 1] : 0) - a[k] * P[j] - b[k] * prevP[j];
            std::copy(P, P + 7, prevP);
            std::copy(nextP, nextP + 7, P);
        }
    }
    for (int k = 0; k < m; ++k) {
        if (!std::isfinite(static_cast<double>(g[k]))) {
            cs.StatErrorCode = 1;
            return;
        }
    }
    // Powers of raw x: Σ_k g_k ((x - c)/s)^k expanded binomially.
    long double raw[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < m; ++k) {
        const long double gk = g[k] / std::pow(scale, k);
        long double binom = 1;  // C(k, j)
        for (int j = 0; j <= k; ++j) {
            raw[j] += gk * binom * std::pow(-centre, k - j);
            binom = binom * (k - j) / (j + 1);
        }
    }
    std::copy(g, g + 6, gamma_);
    centre_ = centre;
    scale_ = scale;
    polySolved_ = true;
    A = raw[0];
    B = raw[1];
    C = raw[2];
    if (m > 3) D = raw[3];
    if (m > 4) E = raw[4];
    if (m > 5) F = raw[5];
}

long double TCurveFit::R2(CommonState& cs) {
    if (n > 1 && Sxx > 0 && Syy > 0) {
        cs.StatErrorCode = 0;
        return Sxy * Sxy / (Sxx * Syy);
    }
    cs.StatErrorCode = 1;
    return 0;
}

long double TCurveFit::R2Pairs(CommonState& cs) const { return R2Of(cs, xs_, ys_); }

long double TCurveFit::R2Of(CommonState& cs, std::span<const double> xs,
                            std::span<const double> ys) const {
    const std::size_t k = std::min(xs.size(), ys.size());
    long double t = 0;
    for (std::size_t i = 0; i < k; ++i) t += ys[i];
    const long double mean = k ? t / static_cast<long double>(k) : 0;
    long double sse = 0, sst = 0;
    for (std::size_t i = 0; i < k; ++i) {
        const long double d = ys[i] - mean;
        const long double r = ys[i] - static_cast<long double>(GetY(xs[i]));
        sst += d * d;
        sse += r * r;
    }
    if (k > 1 && sst > 0 && std::isfinite(static_cast<double>(sse))) {
        cs.StatErrorCode = 0;
        return 1 - sse / sst;
    }
    cs.StatErrorCode = 1;
    return 0;
}

double TCurveFit::GetY(double x) const {
    const long double X = x;
    long double y = 0;
    switch (Fit) {
        case CurveModel::Linear: y = A + B * X; break;
        case CurveModel::Exponential:
        case CurveModel::Compound:
        case CurveModel::Growth: y = std::exp(B * X + A); break;
        case CurveModel::Logarithmic: y = A + B * std::log(X); break;
        case CurveModel::Power: y = std::exp(A) * std::pow(X, B); break;
        case CurveModel::Inverse: y = A + B / X; break;
        case CurveModel::S: y = std::exp(B / X + A); break;
        case CurveModel::Quadratic:
        case CurveModel::Cubic:
        case CurveModel::Fourth:
        case CurveModel::Fifth: {
            if (!polySolved_) break;
            const int m = Fit - CurveModel::Quadratic + 3;
            const long double u = (X - centre_) / scale_;
            for (int k = m - 1; k >= 0; --k) y = y * u + gamma_[k];
            break;
        }
        case CurveModel::Proportional: y = B * X; break;
        default: break;
    }
    return static_cast<double>(y);
}

std::string TCurveFit::RegressionString(int d) const {
    auto f = [d](long double v) { return FormatFixedOrGeneral(d, v); };
    switch (Fit) {
        case CurveModel::Linear: return "Y = " + f(A) + Signed(d, B) + "X";
        case CurveModel::Exponential: return "Y = " + f(std::exp(A)) + " * exp(" + f(B) + "X)";
        case CurveModel::Logarithmic: return "Y = " + f(A) + Signed(d, B) + " ln(X)";
        case CurveModel::Power: return "Y = " + f(std::exp(A)) + " *  X^" + f(B);
        case CurveModel::Inverse: return "Y = " + f(A) + Signed(d, B) + "/X";
        case CurveModel::Compound: return "Y = " + f(std::exp(A)) + " * " + f(std::exp(B)) + "^X";
        case CurveModel::Growth: return "Y = exp(" + f(A) + Signed(d, B) + "X)";
        case CurveModel::S: return "Y = exp(" + f(A) + Signed(d, B) + "/X)";
        case CurveModel::Quadratic:
        case CurveModel::Cubic:
        case CurveModel::Fourth:
        case CurveModel::Fifth: {
            std::string s = "Y = " + f(A) + Signed(d, B) + "X" + Signed(d, C) + "X\u00b2";
            if (Fit >= CurveModel::Cubic) s += Signed(d, D) + "X\u00b3";
            if (Fit >= CurveModel::Fourth) s += Signed(d, E) + "X^4";
            if (Fit >= CurveModel::Fifth) s += Signed(d, F) + "X^5";
            return s;
        }
        case CurveModel::Proportional: return "Y = " + f(B) + "X";
        default: return "";
    }
}

}  // namespace amx
