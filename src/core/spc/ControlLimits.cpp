#include "spc/ControlLimits.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/discrete/Discrete.h"
#include "engine/distributions/Distributions.h"
#include "engine/special/SpecialFunctions.h"
#include "spc/ControlConstants.h"

namespace amx {

namespace {

const std::vector<std::string>& MethodNames(int chartType) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> mean = {
        "Average Range",    "Median Range",        "Average Std Dev",
        "Median Std Dev",   "Average Variance",    "Avg MR of X-bars",
        "Median MR of X-bars", "Std Dev of X-bars", "Known Std Dev"};
    static const std::vector<std::string> median = {
        "Average Range",     "Median Range",      "Average Std Dev",
        "Median Std Dev",    "Average Variance",  "Avg MR of Medians",
        "Med MR of Medians", "Std Dev of Medians", "Known Std Dev"};
    static const std::vector<std::string> individuals = {"Average MR", "Median MR",
                                                         "Std Dev (k values)", "Known Std Dev"};
    static const std::vector<std::string> dispersion = {"Average Range",  "Median Range",
                                                        "Average Std Dev", "Median Std Dev",
                                                        "Average Variance", "Known Std Dev"};
    static const std::vector<std::string> binomial = {"Approximate", "Exact Binomial"};
    static const std::vector<std::string> poisson = {"Approximate", "Exact Poisson"};
    switch (chartType) {
        case ChartMean: return mean;
        case ChartMedian: return median;
        case ChartIndividuals: return individuals;
        case ChartRange:
        case ChartStdDev:
        case ChartVariance: return dispersion;
        case ChartProportion:
        case ChartNumberNonconforming: return binomial;
        case ChartDefects:
        case ChartDefectsPerUnit: return poisson;
        default: return none;
    }
}

// ---- exact probability limits ----------------------------------------------
//
// The exact limits of the attribute charts are the counts at which the tail
// probabilities of the binomial or Poisson distribution cross v, the normal
// tail of k. The tails come from the engine (incomplete beta and gamma
// functions for large parameters), so each costs the same for any mean or
// sample size; the crossing is sought from the Cornish-Fisher value of the
// quantile, which for large means is within a count or two of it, by steps
// that double until the crossing is bracketed and then by bisection.

// Tails of a count distribution at whole counts held as long doubles (a
// Poisson mean may be far beyond any integer type).
struct CountTails {
    std::function<long double(long double)> atLeast;  // P(X >= g)
    std::function<long double(long double)> atMost;   // P(X <= m)
    long double mean = 0, sd = 0, skewness = 0;
    long double largest = 0;  // the last count of the support (infinite for Poisson)
};

// The smallest whole count in [lowest, largest + 1] at which `reached` holds,
// for a test that is false below some count and true from it on; true is
// taken for granted past the support. Nothing when the search could not
// close in on it (an unbounded support with no count reached).
template <class Reached>
std::optional<long double> FirstCountReached(long double seed, long double lowest,
                                             long double largest, Reached reached) {
    const long double past = largest + 1.0L;
    auto test = [&](long double g) { return g >= past || reached(g); };
    long double g = std::nearbyint(std::clamp(seed, lowest, past));
    // Steps start at one count, or at the spacing of long doubles where
    // counts are too large for every whole number to exist.
    const long double unit = std::max(1.0L, std::fabs(g) * std::numeric_limits<long double>::epsilon());
    long double below, above;  // below: not reached (or below the range); above: reached
    if (test(g)) {
        above = g;
        below = lowest - 1.0L;
        for (long double step = unit; above > lowest; step *= 2.0L) {
            const long double c = std::max(lowest, above - step);
            if (!test(c)) {
                below = c;
                break;
            }
            above = c;
        }
    } else {
        below = g;
        above = past;
        for (long double step = unit;; step *= 2.0L) {
            const long double c = below + step;
            if (!std::isfinite(c)) return std::nullopt;
            if (c >= past) break;
            if (test(c)) {
                above = c;
                break;
            }
            below = c;
        }
    }
    for (int i = 0; i < 20000 && above - below > 1.0L; ++i) {
        const long double mid = std::floor(below + (above - below) / 2.0L);
        if (mid <= below || mid >= above) break;
        if (test(mid)) above = mid;
        else below = mid;
    }
    return above;
}

struct ExactCounts {
    bool valid = false;          // false: the search failed
    bool hasUpper = false;       // upperCount exists within the support
    long double upperCount = 0;  // smallest count whose upper tail is below v
    bool hasLower = false;
    long double lowerCount = 0;  // largest count whose lower tail is below v
};

ExactCounts FindExactCounts(const CountTails& d, long double v) {
    ExactCounts out;
    if (!(v > 0.0L)) return out;  // a zero tail probability: no count is ever rare enough
    // Cornish-Fisher expansion to the skewness term (Johnson, Kemp and Kotz,
    // Univariate Discrete Distributions, 3rd ed., 3.6 and 4.4).
    const long double z = InvNormalSeries(1, v);
    const long double shift = d.skewness * (z * z - 1.0L) / 6.0L;
    const long double upperSeed = d.mean + d.sd * (z + shift);
    const long double lowerSeed = d.mean + d.sd * (-z + shift);
    auto upper = FirstCountReached(upperSeed + 0.5L, 0.0L, d.largest,
                                   [&](long double g) { return d.atLeast(g) < v; });
    if (!upper) return out;
    out.hasUpper = *upper <= d.largest;
    out.upperCount = *upper;
    // Lower: the last count whose lower tail is below v (P(X <= largest) = 1);
    // none when even 0 is not rare enough.
    if (d.atMost(0.0L) < v) {
        auto past = FirstCountReached(lowerSeed + 0.5L, 0.0L, d.largest,
                                      [&](long double m) { return d.atMost(m) >= v; });
        if (!past) return out;
        out.hasLower = true;
        out.lowerCount = *past - 1.0L;
    }
    out.valid = true;
    return out;
}

// The chi-square value with df degrees of freedom whose upper tail (or, with
// upper false, lower tail) is tail. The engine's inverse holds probabilities
// to [1e-9, 1 - 1e-9], which would quietly cap k near 6; smaller tails are
// found by bisection on the regularized incomplete gamma function.
long double ChiSqForTail(CommonState& cs, long double df, long double tail, bool upper) {
    constexpr long double Clamp = 1e-9L;
    if (tail >= Clamp) return InvChiSq(cs, 1, df, upper ? tail : 1.0L - tail);
    // A tail that is 0 as a double (k near 40 and beyond) stands for the
    // smallest one a double holds, so the limit stays a number.
    if (!(tail > 0.0L)) tail = std::numeric_limits<double>::denorm_min();
    const long double a = df / 2.0L;
    // Probability on the side of x that shrinks away from the centre.
    auto far = [&](long double x) { return upper ? GammQ(cs, a, x / 2.0L) : GammP(cs, a, x / 2.0L); };
    long double lo, hi;
    if (upper) {
        lo = df;
        hi = 2.0L * df;
        for (int i = 0; i < 200 && far(hi) >= tail; ++i) {
            lo = hi;
            hi *= 2.0L;
        }
    } else {
        hi = df;
        lo = df / 2.0L;
        for (int i = 0; i < 20000 && far(lo) >= tail; ++i) {
            hi = lo;
            lo /= 2.0L;
        }
    }
    for (int i = 0; i < 128 && hi - lo > hi * 1e-18L; ++i) {
        long double mid = (lo + hi) / 2.0L;
        if ((far(mid) < tail) == upper) hi = mid;
        else lo = mid;
    }
    return (lo + hi) / 2.0L;
}

// Sizes beyond this are not sample sizes.
constexpr long double LargestSampleSize = 1e15L;

}  // namespace

int MethodCount(int chartType) { return static_cast<int>(MethodNames(chartType).size()); }

std::string MethodName(int chartType, int method) {
    const auto& names = MethodNames(chartType);
    if (method < 1 || method > static_cast<int>(names.size())) return {};
    return names[method - 1];
}

std::string ChartCaption(int chartType) {
    static const std::array<const char*, 10> captions = {"X-Bar", "Median", "X",  "R", "s",
                                                         "s²",    "p",      "np", "c", "u"};
    if (chartType < FirstChartCode || chartType > LastChartCode) return {};
    return captions[chartType - 1];
}

namespace {

// The limits being computed, and which of them do not exist.
struct LimitValues {
    long double& CL;
    long double& UCL;
    long double& LCL;
    long double& sigma;
    MissingLimits& none;
};

// The status of a request that computes nothing (a zero statistic or k, an
// unknown chart or method, a sample size out of reach), else LimitsComputed
// with B, the sample size rounded half to even (0 for the charts that take
// none).
int CheckRequest(int chartType, int method, long double statistic, long double k, long double n, long long& B) {
    // Every statistic a chart is built on (a range, standard deviation,
    // variance, proportion or count) and every k is positive; a negative one
    // would give crossed limits or the square root of a negative number.
    if (!(statistic > 0.0L) || !(k > 0.0L) || !std::isfinite(statistic) || !std::isfinite(k))
        return LimitsZeroStatistic;
    if (chartType < FirstChartCode || chartType > LastChartCode) return LimitsOutOfRange;
    const bool knownIndividuals = chartType == ChartIndividuals && method == IndividualsKnownStdDev;
    const bool sizeFree = chartType == ChartDefects || knownIndividuals;
    if (!sizeFree && !(std::fabs(n) <= LargestSampleSize)) return LimitsOutOfRange;
    B = sizeFree ? 0 : static_cast<long long>(std::nearbyint(n));
    if (!sizeFree) {
        if (chartType == ChartDefectsPerUnit) {
            // Units per sample divide the limits: they must be positive.
            if (!(n > 0.0L)) return LimitsZeroSampleSize;
        } else {
            if (B <= 0) return LimitsZeroSampleSize;
            if (chartType <= ChartNumberNonconforming && B == 1) return LimitsSampleSizeOne;
        }
    }
    if (chartType != ChartIndividuals && (method < 1 || method > MethodCount(chartType))) return LimitsOutOfRange;
    return LimitsComputed;
}

// Sigma from the dispersion statistic of methods 1 to 5 (average or median
// range, average or median standard deviation, average variance) of B
// values; false for any other method.
bool SigmaFromDispersion(SpcContext ctx, int method, long long B, long double statistic, long double& sigma) {
    switch (method) {
        case 1: sigma = SigmaFromRange(ctx, B, statistic); return true;
        case 2: sigma = SigmaFromMedianRange(ctx, B, statistic); return true;
        case 3: sigma = SigmaFromStdDev(ctx, B, statistic); return true;
        case 4: sigma = SigmaFromMedianStdDev(ctx, B, statistic); return true;
        case 5: sigma = std::sqrt(statistic); return true;
        default: return false;
    }
}

// Mean and median charts: limits k standard errors of the plotted statistic
// from the caller's centre, never clipped.
int LocationLimits(SpcContext ctx, int chartType, int method, long double statistic, long double k, long long B,
                   LimitValues out) {
    const bool isMean = chartType == ChartMean;
    const long double rootB = std::sqrt(static_cast<long double>(B));
    long double& sigma = out.sigma;
    if (!SigmaFromDispersion(ctx, method, B, statistic, sigma)) {
        switch (method) {
            case 6: {
                // Moving ranges of the plotted means or medians measure
                // their own spread; scale back to single values.
                long double spread = statistic / D2Factor(ctx, 2);
                sigma = isMean ? rootB * spread : spread / MedianSDFactor(ctx, B, 1.0L);
                break;
            }
            case 7: {
                long double spread = statistic / MedianRangeFactor(ctx, 2);
                sigma = isMean ? rootB * spread : spread / MedianSDFactor(ctx, B, 1.0L);
                break;
            }
            case 8: sigma = isMean ? rootB * statistic : statistic / MedianSDFactor(ctx, B, 1.0L); break;
            case 9: sigma = statistic; break;
        }
    }
    const int status = ctx.common.StatErrorCode;
    if (status != LimitsComputed) return status;
    if (isMean) {
        out.UCL = out.CL + k * sigma / rootB;
        out.LCL = out.CL - k * sigma / rootB;
    } else {
        long double w = MedianSDFactor(ctx, B, sigma);
        out.UCL = out.CL + k * w;
        out.LCL = out.CL - k * w;
    }
    return status;
}

// Individuals chart: limits k sigma from the caller's centre, never clipped.
// A method outside 1 to 4 keeps the caller's sigma.
int IndividualsLimits(SpcContext ctx, int method, long double statistic, long double k, long long B,
                      LimitValues out) {
    if (method >= 1 && method <= 3) SigmaFromDispersion(ctx, method, B, statistic, out.sigma);
    else if (method == IndividualsKnownStdDev) out.sigma = statistic;
    const int status = ctx.common.StatErrorCode;
    if (status != LimitsComputed) return status;
    out.UCL = out.CL + k * out.sigma;
    out.LCL = out.CL - k * out.sigma;
    return status;
}

// Range, standard deviation and variance charts: the centre from sigma and
// the constants of B; a range or s LCL at or below zero does not exist. The
// variance chart has chi-square probability limits aimed at the normal tail
// v on each side.
int DispersionLimits(SpcContext ctx, int chartType, int method, long double statistic, long double k, long long B,
                     double v, LimitValues out) {
    long double& sigma = out.sigma;
    if (!SigmaFromDispersion(ctx, method, B, statistic, sigma) && method == 6) sigma = statistic;
    const int status = ctx.common.StatErrorCode;
    if (status != LimitsComputed) return status;
    if (chartType == ChartRange) {
        long double d2 = D2Factor(ctx, B), d3 = D3Factor(ctx, B);
        out.CL = d2 * sigma;
        out.UCL = out.CL + k * d3 * sigma;
        out.LCL = out.CL - k * d3 * sigma;
    } else if (chartType == ChartStdDev) {
        long double c4 = C4Factor(ctx, B);
        out.CL = c4 * sigma;
        long double h = static_cast<double>(std::sqrt(1.0L - c4 * c4) * sigma);
        out.UCL = out.CL + k * h;
        out.LCL = out.CL - k * h;
    } else {
        // Probability limits of s^2 from chi-square with B - 1 df; the
        // centre is the median of s^2, not sigma^2.
        long double df = static_cast<long double>(B - 1);
        long double scale = sigma * sigma / df;
        out.CL = InvChiSq(ctx.common, 1, df, 0.5L) * scale;
        out.UCL = ChiSqForTail(ctx.common, df, v, true) * scale;
        out.LCL = ChiSqForTail(ctx.common, df, v, false) * scale;
        return LimitsComputed;
    }
    if (out.LCL <= 0.0L) {
        out.LCL = 0.0L;
        out.none.lower = true;
        return LimitsNoLower;
    }
    return LimitsComputed;
}

// Exact binomial limits of a proportion F in samples of B: half a count
// inside the first counts whose tails fall below v.
int ExactBinomialLimits(SpcContext ctx, long long B, double F, double v, LimitValues out) {
    const long double Bl = static_cast<long double>(B);
    CountTails dist;
    dist.atLeast = [&](long double g) { return BinomAtLeast(ctx.common, static_cast<long long>(g), B, F); };
    dist.atMost = [&](long double m) { return BinomAtMost(ctx.common, static_cast<long long>(m), B, F); };
    dist.mean = Bl * F;
    dist.sd = std::sqrt(Bl * F * (1.0L - F));
    dist.skewness = dist.sd > 0.0L ? (1.0L - 2.0L * F) / dist.sd : 0.0L;
    dist.largest = Bl;
    ExactCounts counts = FindExactCounts(dist, v);
    int result = LimitsComputed;
    if (counts.valid && counts.hasUpper) {
        out.UCL = (counts.upperCount - 0.5L) / Bl;
    } else {
        out.UCL = 1.0L;
        out.none.upper = true;
        result = LimitsNoUpper;
    }
    if (counts.valid && counts.hasLower) {
        out.LCL = (counts.lowerCount + 0.5L) / Bl;
    } else {
        out.LCL = 0.0L;
        out.none.lower = true;
        // A missing UCL is the graver news; it is not overwritten.
        if (result != LimitsNoUpper) result = LimitsNoLower;
    }
    return result;
}

// Proportion and number-nonconforming charts: the normal approximation
// clipped to [0, 1], or exact binomial limits; np limits in counts.
int BinomialLimits(SpcContext ctx, int chartType, int method, long double statistic, long double k, long long B,
                   double v, LimitValues out) {
    const long double Bl = static_cast<long double>(B);
    out.CL = chartType == ChartProportion ? statistic : statistic / Bl;
    const double F = static_cast<double>(out.CL);
    if (F >= 1.0) {
        if (chartType == ChartNumberNonconforming) out.CL = statistic;
        return LimitsOutOfRange;
    }
    const long double se = F > 0.0 ? std::sqrt(F * (1.0L - F) / Bl) : 0.0L;
    out.sigma = se;
    out.UCL = out.CL + k * se;
    out.LCL = out.CL - k * se;
    int result = LimitsComputed;
    if (method == MethodApproximate) {
        // A later event overwrites an earlier one: a chart with both
        // limits clipped reports -1 (and both are flagged missing).
        if (out.UCL >= 1.0L) {
            out.UCL = 1.0L;
            out.none.upper = true;
            result = LimitsNoUpper;
        }
        if (out.LCL <= 0.0L) {
            out.LCL = 0.0L;
            out.none.lower = true;
            result = LimitsNoLower;
        }
    } else {
        result = ExactBinomialLimits(ctx, B, F, v, out);
    }
    if (chartType == ChartNumberNonconforming) {
        out.UCL *= Bl;
        out.LCL *= Bl;
        out.sigma *= Bl;
        out.CL *= Bl;
    }
    return result;
}

// Exact Poisson limits around the mean count CL: half a count inside the
// first counts whose tails fall below v.
int ExactPoissonLimits(double v, LimitValues out) {
    CountTails dist;
    const long double mean = out.CL;
    dist.atLeast = [mean](long double g) { return PoissonAtLeast(mean, g); };
    dist.atMost = [mean](long double m) { return PoissonAtMost(mean, m); };
    dist.mean = mean;
    dist.sd = std::sqrt(mean);
    dist.skewness = 1.0L / dist.sd;
    dist.largest = HUGE_VALL;
    ExactCounts counts = FindExactCounts(dist, v);
    int result = LimitsComputed;
    if (counts.valid && counts.hasUpper) {
        // Where whole counts are coarser than half a count, the
        // half-count offset vanishes; the limit never falls to
        // the centre's side.
        out.UCL = std::max(counts.upperCount - 0.5L, out.CL);
    } else {
        // The normal UCL stays as a value; the chart has none.
        out.none.upper = true;
        result = LimitsNoUpper;
    }
    if (counts.valid && counts.hasLower) {
        out.LCL = std::min(counts.lowerCount + 0.5L, out.CL);
    } else {
        out.LCL = 0.0L;
        out.none.lower = true;
        if (result != LimitsNoUpper) result = LimitsNoLower;
    }
    return result;
}

// Defects and defects-per-unit charts: the normal approximation with an LCL
// clipped at 0, or exact Poisson limits; u limits per unit.
int PoissonLimits(int chartType, int method, long double statistic, long double k, long double n, double v,
                  LimitValues out) {
    out.CL = chartType == ChartDefects ? statistic : statistic * n;
    const long double se = std::sqrt(out.CL);
    out.sigma = se;
    out.UCL = out.CL + k * se;
    out.LCL = out.CL - k * se;
    int result = LimitsComputed;
    if (method == MethodApproximate) {
        if (out.LCL <= 0.0L) {
            out.LCL = 0.0L;
            out.none.lower = true;
            result = LimitsNoLower;
        }
    } else {
        result = ExactPoissonLimits(v, out);
    }
    if (chartType == ChartDefectsPerUnit) {
        out.UCL /= n;
        out.LCL /= n;
        out.sigma /= n;
        out.CL /= n;
    }
    return result;
}

}  // namespace

int ControlLimits(SpcContext ctx, int chartType, int method, long double& CL, long double statistic,
                  long double k, long double n, long double& UCL, long double& LCL, long double& sigma,
                  MissingLimits* missing) {
    int& status = ctx.common.StatErrorCode;
    MissingLimits none;
    auto finish = [&](int s) {
        status = s;
        if (missing) *missing = none;
        return s;
    };
    long long B = 0;
    if (const int refused = CheckRequest(chartType, method, statistic, k, n, B); refused != LimitsComputed)
        return finish(refused);
    // Upper tail of the normal at k: the tail probability the variance
    // chart's and the exact limits aim for. Zero for k above 8.
    const double v = static_cast<double>(NormalTail(1, k));
    status = LimitsComputed;
    UCL = 0.0L;
    LCL = 0.0L;
    const LimitValues out{CL, UCL, LCL, sigma, none};
    switch (chartType) {
        case ChartMean:
        case ChartMedian: return finish(LocationLimits(ctx, chartType, method, statistic, k, B, out));
        case ChartIndividuals: return finish(IndividualsLimits(ctx, method, statistic, k, B, out));
        case ChartRange:
        case ChartStdDev:
        case ChartVariance: return finish(DispersionLimits(ctx, chartType, method, statistic, k, B, v, out));
        case ChartProportion:
        case ChartNumberNonconforming: return finish(BinomialLimits(ctx, chartType, method, statistic, k, B, v, out));
        case ChartDefects:
        case ChartDefectsPerUnit: return finish(PoissonLimits(chartType, method, statistic, k, n, v, out));
    }
    return finish(LimitsOutOfRange);
}

}  // namespace amx
