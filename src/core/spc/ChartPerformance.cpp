#include "spc/ChartPerformance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "report/ResultTable.h"
#include "engine/discrete/Discrete.h"
#include "engine/distributions/Distributions.h"
#include "spc/ControlLimits.h"
#include "worksheet/CellText.h"

namespace amx {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// Standard normal distribution function; the chains need only double.
double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Solves (I - R) a = 1 for the ARL of every transient state of a chain
// whose transition matrix among those states is R (m x m, row-major). R is
// nonnegative with row sums below 1, so I - R is strictly diagonally
// dominant and Gaussian elimination needs no pivoting. A pivot that
// vanishes means a state that is never left: its ARL is infinite.
std::vector<double> SolveArl(std::vector<double> A, int m) {
    for (int i = 0; i < m; ++i) {
        double* ri = A.data() + static_cast<std::size_t>(i) * m;
        for (int j = 0; j < m; ++j) ri[j] = (i == j ? 1.0 : 0.0) - ri[j];
    }
    std::vector<double> b(static_cast<std::size_t>(m), 1.0);
    for (int p = 0; p < m; ++p) {
        const double* rp = A.data() + static_cast<std::size_t>(p) * m;
        const double pivot = rp[p];
        if (!(pivot > 0)) return std::vector<double>(static_cast<std::size_t>(m), Inf);
        for (int i = p + 1; i < m; ++i) {
            double* ri = A.data() + static_cast<std::size_t>(i) * m;
            const double f = ri[p] / pivot;
            if (f == 0) continue;
            for (int j = p + 1; j < m; ++j) ri[j] -= f * rp[j];
            b[static_cast<std::size_t>(i)] -= f * b[static_cast<std::size_t>(p)];
        }
    }
    for (int i = m - 1; i >= 0; --i) {
        const double* ri = A.data() + static_cast<std::size_t>(i) * m;
        double s = b[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < m; ++j) s -= ri[j] * b[static_cast<std::size_t>(j)];
        b[static_cast<std::size_t>(i)] = s / ri[i];
    }
    for (double& x : b)
        if (!std::isfinite(x) || x < 1) x = std::isfinite(x) ? std::max(x, 1.0) : Inf;
    return b;
}

// The Brook-Evans chain of the upper CUSUM: state 0 is C = 0 (with the
// values up to w/2), state j > 0 the interval ((j - 1/2) w, (j + 1/2) w],
// w = 2h / (2m - 1), so the last state ends at h. The probability of moving
// from the value c to state j depends on the state's bounds minus c only.
struct CusumChain {
    double k, h, drift, w;
    int m;
    CusumChain(double k_, double h_, double drift_, int m_)
        : k(k_), h(h_), drift(drift_), w(2 * h_ / (2 * m_ - 1)), m(m_) {}
    // P(max(0, c + X - k) falls in state j).
    double Move(double c, int j) const {
        const double upper = Phi((j + 0.5) * w - c + k - drift);
        if (j == 0) return upper;
        return upper - Phi((j - 0.5) * w - c + k - drift);
    }
    std::vector<double> Arls() const {
        // Entries depend on j - i only: one distribution value per offset.
        std::vector<double> edge(static_cast<std::size_t>(2 * m));
        for (int d = -m; d < m; ++d) edge[static_cast<std::size_t>(d + m)] = Phi((d + 0.5) * w + k - drift);
        auto F = [&](int d) { return edge[static_cast<std::size_t>(d + m)]; };
        std::vector<double> R(static_cast<std::size_t>(m) * m);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
                R[static_cast<std::size_t>(i) * m + j] = j == 0 ? F(-i) : F(j - i) - F(j - i - 1);
        return SolveArl(std::move(R), m);
    }
};

// Lucas-Saccucci: the in-control band (-c, c) cut into `states` equal
// intervals, each represented by its midpoint.
double EwmaChainArl(double lambda, double L, double delta, int states) {
    const int m = states;
    const double c = L * std::sqrt(lambda / (2 - lambda));
    const double w = 2 * c / m;
    std::vector<double> R(static_cast<std::size_t>(m) * m);
    std::vector<double> F(static_cast<std::size_t>(m) + 1);
    for (int i = 0; i < m; ++i) {
        const double from = (1 - lambda) * (-c + (i + 0.5) * w);
        for (int j = 0; j <= m; ++j) F[static_cast<std::size_t>(j)] = Phi((-c + j * w - from) / lambda - delta);
        for (int j = 0; j < m; ++j)
            R[static_cast<std::size_t>(i) * m + j] = F[static_cast<std::size_t>(j) + 1] - F[static_cast<std::size_t>(j)];
    }
    return SolveArl(std::move(R), m)[static_cast<std::size_t>(m / 2)];
}

// One side's ARL from 0 and from `start`, on one chain.
struct SideArl {
    double zero = Inf, start = Inf;
};

SideArl CusumSide(double k, double h, double drift, double start, int states) {
    const CusumChain chain(k, h, drift, std::max(states, 2));
    const std::vector<double> arl = chain.Arls();
    SideArl out;
    out.zero = out.start = arl[0];
    if (start <= 0) return out;
    // From a start between the states: one step by the exact transition
    // probabilities, then the chain.
    double sum = 1;
    for (int j = 0; j < chain.m; ++j) {
        const double p = chain.Move(start, j);
        if (p > 0) sum += p * arl[static_cast<std::size_t>(j)];
    }
    out.start = sum;
    return out;
}

double SiegmundOneSided(double D, double b) {
    if (std::fabs(D) < 1e-9) return b * b;
    const double e = std::exp(-2 * D * b);
    // Written as b/D minus a remainder so a shift of any size overflows to
    // neither inf/inf nor inf - inf; a drift away from the limit whose
    // exponential overflows never signals in numerical terms.
    if (std::isinf(e)) return Inf;
    return b / D - (1 - e) / (2 * D) / D;
}

double Harmonic(double a, double b) {
    if (std::isinf(a)) return b;
    if (std::isinf(b)) return a;
    return 1 / (1 / a + 1 / b);
}

// The root of f (increasing) in (lo, hi] by the Illinois variant of regula
// falsi on f's values at the bracket ends; at most 100 steps.
double IllinoisRoot(const std::function<double(double)>& f, double lo, double flo, double hi, double fhi,
                    double tolerance) {
    int side = 0;
    for (int it = 0; it < 100 && hi - lo > tolerance; ++it) {
        double x = (lo * fhi - hi * flo) / (fhi - flo);
        if (!(x > lo && x < hi)) x = (lo + hi) / 2;
        const double fx = f(x);
        if (fx == 0) return x;
        if (fx < 0) {
            lo = x;
            flo = fx;
            if (side == -1) fhi /= 2;
            side = -1;
        } else {
            hi = x;
            fhi = fx;
            if (side == +1) flo /= 2;
            side = +1;
        }
    }
    return (lo * fhi - hi * flo) / (fhi - flo);
}

// Searches the parameter whose in-control ARL is arl0 in [lo, hi], the ARL
// growing with it.
DesignSearch FindDesign(const std::function<double(double)>& arlAt, double arl0, double lo, double hi,
                        const std::string& name) {
    DesignSearch out;
    if (!(arl0 > 1) || !std::isfinite(arl0)) {
        out.message = "The wanted in-control ARL must be greater than 1!";
        return out;
    }
    auto f = [&](double x) {
        const double a = arlAt(x);
        return std::isinf(a) ? 1e300 : std::log(a) - std::log(arl0);
    };
    const double flo = f(lo), fhi = f(hi);
    if (flo > 0) {
        out.message = "Every " + name + " above " + NumberCellText(lo) + " gives an in-control ARL above " +
                      NumberCellText(arl0) + "!";
        return out;
    }
    if (fhi < 0) {
        out.message = "The in-control ARL " + NumberCellText(arl0) + " cannot be reached with " + name + " up to " +
                      NumberCellText(hi) + "!";
        return out;
    }
    out.value = IllinoisRoot(f, lo, flo, hi, fhi, 1e-6);
    out.arl0 = arlAt(out.value);
    out.found = true;
    return out;
}

}  // namespace

double ShewhartBeta(double L, double n, double delta) {
    const double s = delta * std::sqrt(n);
    // The two tails directly: 1 - beta keeps its digits when beta is near 1.
    return 1 - (0.5 * std::erfc((L - s) / std::sqrt(2.0)) + 0.5 * std::erfc((L + s) / std::sqrt(2.0)));
}

double ArlFromSignalProbability(double signal) { return signal > 0 ? 1 / signal : Inf; }

AttributeAcceptance AttributeAcceptanceOf(SpcContext ctx, const AttributeChartDesign& d) {
    AttributeAcceptance a;
    long double cl = 0, ucl = 0, lcl = 0, se = 0;
    MissingLimits missing;
    const int saved = ctx.common.StatErrorCode;
    // The np chart's statistic is the average count n p0.
    const long double statistic = d.chartType == ChartNumberNonconforming ? d.centre * d.n : d.centre;
    a.status = ControlLimits(ctx, d.chartType, d.method, cl, statistic, d.L, d.n, ucl, lcl, se, &missing);
    ctx.common.StatErrorCode = saved;
    if (a.status > 0) return a;
    a.UCL = ucl;
    a.LCL = lcl;
    a.hasUpper = !missing.upper;
    a.hasLower = !missing.lower;
    // Limits in counts per sample: p and u limits are per item or unit.
    const bool perUnit = d.chartType == ChartProportion || d.chartType == ChartDefectsPerUnit;
    const long double scale = perUnit ? d.n : 1.0L;
    // A count exactly on a limit does not signal; the tolerance keeps a limit
    // that is a whole count in exact arithmetic on its count.
    constexpr long double eps = 1e-9L;
    if (a.hasUpper) a.hi = static_cast<long long>(std::floor(ucl * scale + eps));
    if (a.hasLower) a.lo = std::max(0LL, static_cast<long long>(std::ceil(lcl * scale - eps)));
    const bool binomial = d.chartType == ChartProportion || d.chartType == ChartNumberNonconforming;
    if (binomial && (!a.hasUpper || a.hi > std::llround(d.n))) a.hi = std::llround(d.n);
    return a;
}

long double AttributeSignalProbability(SpcContext ctx, const AttributeChartDesign& d, const AttributeAcceptance& a,
                                       long double truth) {
    if (a.status > 0) return 0;
    const bool binomial = d.chartType == ChartProportion || d.chartType == ChartNumberNonconforming;
    long double below = 0, above = 0;
    if (binomial) {
        const long long n = std::llround(d.n);
        const long double p = std::clamp(truth, 0.0L, 1.0L);
        const int saved = ctx.common.StatErrorCode;
        if (a.lo > 0) below = BinomAtMost(ctx.common, a.lo - 1, n, p);
        if (a.hi >= 0 && a.hi < n) above = BinomAtLeast(ctx.common, a.hi + 1, n, p);
        ctx.common.StatErrorCode = saved;
    } else {
        // Counts per sample: c itself, or the rate times the units.
        const long double mean = std::max(0.0L, d.chartType == ChartDefectsPerUnit ? truth * d.n : truth);
        if (a.lo > 0) below = PoissonAtMost(mean, static_cast<long double>(a.lo - 1));
        if (a.hi >= 0) above = PoissonAtLeast(mean, static_cast<long double>(a.hi + 1));
    }
    return std::min(1.0L, below + above);
}

double CusumOneSidedArl(double k, double h, double drift, double start, int states) {
    return CusumSide(k, h, drift, start, states).start;
}

double CusumArl(double k, double h, double delta, bool fir, int states) {
    const double s = fir ? h / 2 : 0;
    const SideArl up = CusumSide(k, h, delta, s, states), down = CusumSide(k, h, -delta, s, states);
    if (!fir) return Harmonic(up.zero, down.zero);
    if (std::isinf(up.zero)) return down.start;
    if (std::isinf(down.zero)) return up.start;
    return (up.start * down.zero + down.start * up.zero - up.zero * down.zero) / (up.zero + down.zero);
}

double SiegmundArl(double k, double h, double delta) {
    const double b = h + 1.166;
    // The approximation drops below one point for large shifts; no run is
    // shorter than the point that signals.
    return std::max(1.0, Harmonic(SiegmundOneSided(delta - k, b), SiegmundOneSided(-delta - k, b)));
}

double EwmaArl(double lambda, double L, double delta, int states) {
    if (states > 0) return EwmaChainArl(lambda, L, delta, states | 1);
    const int coarse = EwmaChainStates, fine = 2 * EwmaChainStates - 1;
    const double a1 = EwmaChainArl(lambda, L, delta, coarse);
    const double a2 = EwmaChainArl(lambda, L, delta, fine);
    if (std::isinf(a1) || std::isinf(a2)) return a2;
    const double r = static_cast<double>(fine) * fine / (static_cast<double>(coarse) * coarse);
    return std::max(1.0, (r * a2 - a1) / (r - 1));
}

DesignSearch FindCusumH(double k, double arl0, bool fir) {
    return FindDesign([&](double h) { return CusumArl(k, h, 0, fir); }, arl0, 0.01, FindHMax, "h");
}

DesignSearch FindEwmaL(double lambda, double arl0) {
    return FindDesign([&](double L) { return EwmaArl(lambda, L, 0); }, arl0, 0.05, FindLMax, "L");
}

std::string CheckCusumParameters(double k, double h) {
    if (!(k >= 0) || !std::isfinite(k)) return "k must be a number of at least 0!";
    if (!(h > 0) || !std::isfinite(h)) return "h must be a number greater than 0!";
    return {};
}

std::string CheckEwmaParameters(double lambda, double L) {
    if (!(lambda > 0 && lambda <= 1)) return "Lambda must be a number greater than 0 and at most 1!";
    if (!(L > 0) || !std::isfinite(L)) return "L must be a number greater than 0!";
    return {};
}

std::string CheckShewhartParameters(double L, double n) {
    if (!(L > 0) || !std::isfinite(L)) return "L must be a number greater than 0!";
    if (!(n >= 1) || !std::isfinite(n)) return "n must be a number of at least 1!";
    return {};
}

}  // namespace amx
