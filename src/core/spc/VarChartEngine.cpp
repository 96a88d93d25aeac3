#include "spc/VarChartEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>
#include <numeric>

#include "common/NumberText.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "spc/ControlConstants.h"
#include "spc/ControlLimits.h"
#include "spc/ControlTests.h"

namespace amx {

namespace {

constexpr double Missing = MissingValue;
bool Ok(double x) { return x != MissingValue; }

long double MeanOf(const std::vector<long double>& v) {
    if (v.empty()) return Missing;
    long double sum = 0;
    for (auto x : v) sum += x;
    return sum / static_cast<long double>(v.size());
}

long double MedianOf(std::vector<long double> v) {
    if (v.empty()) return Missing;
    const std::size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    long double hi = v[mid];
    if (v.size() % 2 == 1) return hi;
    long double lo = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
    return (lo + hi) / 2.0L;
}

// Two-pass sample standard deviation; missing below two values.
long double StdDevOf(const std::vector<long double>& v) {
    if (v.size() < 2) return Missing;
    const long double m = MeanOf(v);
    long double ss = 0;
    for (auto x : v) ss += (x - m) * (x - m);
    return std::sqrt(ss / static_cast<long double>(v.size() - 1));
}

// Ranges of w consecutive values, one per position from the w-th value on.
std::vector<long double> MovingRanges(const std::vector<long double>& v, int w) {
    std::vector<long double> out;
    if (w < 2 || static_cast<int>(v.size()) < w) return out;
    out.reserve(v.size() - static_cast<std::size_t>(w) + 1);
    for (std::size_t i = static_cast<std::size_t>(w) - 1; i < v.size(); ++i) {
        long double lo = v[i], hi = v[i];
        for (std::size_t j = i + 1 - static_cast<std::size_t>(w); j < i; ++j) {
            lo = std::min(lo, v[j]);
            hi = std::max(hi, v[j]);
        }
        out.push_back(hi - lo);
    }
    return out;
}

// Dispersion methods that give a process sigma B.
bool SuppliesSigma(int method) {
    return method == Method::KnownStdDev || (method >= Method::AverageMR && method <= Method::AverageVariance);
}
bool HasLocationSE(int method) {
    return method == Method::KnownStdDev || (method >= Method::AverageMR && method <= Method::StdDevOfMedians);
}

// The statistics of one subgroup.
struct Stats {
    long double mean, median, range, sd;
};

Stats SubgroupStats(const double* v, std::size_t n, std::vector<long double>& work) {
    work.assign(v, v + n);
    Stats st{};
    long double sum = 0;
    bool allEqual = true;
    for (auto x : work) {
        sum += x;
        allEqual = allEqual && x == work[0];
    }
    st.mean = allEqual ? work[0] : sum / static_cast<long double>(n);
    const auto [lo, hi] = std::minmax_element(work.begin(), work.end());
    st.range = *hi - *lo;
    st.sd = 0;
    if (n >= 2 && !allEqual) {
        long double ss = 0;
        for (auto x : work) ss += (x - st.mean) * (x - st.mean);
        st.sd = std::sqrt(ss / static_cast<long double>(n - 1));
    }
    st.median = MedianOf(work);
    return st;
}

// Everything that depends only on the set and n.
struct PerN {
    double locSE = Missing;
    double dispCL = Missing, dispUCL = Missing, dispLCL = Missing, dispSE = Missing;
};

bool Known(long double x) { return x != Missing; }

// Which sigma aggregates the chosen methods and centerlines use; the others
// are not formed.
struct Needs {
    bool J = false, M = false, locMR = false, H = false, dispMR = false, DSD = false;
};

// The settings of one load as the set-wise computation reads them.
struct LoadPlan {
    SpcContext ctx;
    const TVarChartSettings& cs;
    bool individual;
    int locType, dispType, locMethod, dispMethod;
    int w;  // moving-range span
    long double k;
    long double d2w;
    bool locOn, dispOn;
    bool locComputed;  // location limits computed here (not the user's, not "None")
    bool locCentre;    // a location centerline is drawn
    bool dispCentre, dispLimits;
    // Both charts carry the user's limits: nothing is estimated from them,
    // not even a process sigma.
    bool bothUserDefined;
    long double sigmaKnown;
    Needs need;
    // A point with a dispersion statistic's limits: subgroups of one value
    // have none.
    bool DispersionPoint(const ChartArrayType& T, int p) const { return individual || T.at(VarCol::N, p) >= 2; }
};

Needs NeedsOf(const LoadPlan& plan) {
    Needs need;
    const int lm = plan.locComputed ? plan.locMethod : -1, dm = plan.dispLimits ? plan.dispMethod : -1;
    const int centre = plan.dispCentre ? plan.cs.DispCenterline : 0;
    const bool rangeLike = plan.dispType == ChartType::Range || plan.dispType == ChartType::MovingRange;
    need.J = lm == Method::MedianMR || lm == Method::MedianRange || dm == Method::MedianMR ||
             dm == Method::MedianRange || (centre == 5 && rangeLike);
    need.M = lm == Method::MedianStdDev || dm == Method::MedianStdDev || (centre == 5 && !rangeLike);
    need.locMR = lm >= Method::AverageMRofMeans && lm <= Method::MedianMRofMedians;
    need.H = lm == Method::StdDev || lm == Method::StdDevOfMeans || lm == Method::StdDevOfMedians ||
             dm == Method::StdDev ||
             (plan.individual && (lm == Method::AverageStdDev || dm == Method::AverageStdDev));
    need.dispMR = dm == Method::DispAverageMR || dm == Method::DispMedianMR;
    need.DSD = dm == Method::DispStdDev;
    return need;
}

LoadPlan PlanOf(Session& s, const TVarChartSettings& cs) {
    const int locMethod = cs.LocLimitMethod, dispMethod = cs.DispLimitMethod;
    const bool locOn = cs.LocChartType != ChartType::None, dispOn = cs.DispChartType != ChartType::None;
    const bool locComputed = locOn && locMethod != Method::UserDefined && locMethod != Method::None;
    const bool dispCentre = dispOn && dispMethod != Method::None && dispMethod != Method::UserDefined;
    const int w = std::clamp(cs.MRSpan, 2, 30);
    LoadPlan plan{.ctx = SpcContext(s),
                  .cs = cs,
                  .individual = IsIndividualLayout(cs.Layout),
                  .locType = cs.LocChartType,
                  .dispType = cs.DispChartType,
                  .locMethod = locMethod,
                  .dispMethod = dispMethod,
                  .w = w,
                  .k = cs.StdErrors,
                  .d2w = 0.0L,
                  .locOn = locOn,
                  .dispOn = dispOn,
                  .locComputed = locComputed,
                  .locCentre = locComputed || (locOn && locMethod == Method::CenterlineOnly),
                  .dispCentre = dispCentre,
                  .dispLimits = dispCentre && dispMethod != Method::CenterlineOnly,
                  .bothUserDefined =
                      locOn && dispOn && locMethod == Method::UserDefined && dispMethod == Method::UserDefined,
                  .sigmaKnown = cs.SigmaKnown ? cs.KnownSigma : Missing,
                  .need = {}};
    plan.d2w = D2Factor(plan.ctx, w);
    plan.need = NeedsOf(plan);
    return plan;
}

// ---- point by point ------------------------------------------------------------

// An individual value: its moving range of the last w values, never across
// a set.
void FillIndividualPoint(const LoadPlan& plan, ChartArrayType& T, int p, double value) {
    const int w = plan.w;
    T.at(VarCol::N, p) = 1;
    T.at(VarCol::Mean, p) = value;
    if (plan.locType != ChartType::None) T.at(VarCol::Location, p) = value;
    T.at(VarCol::StdDev, p) = 0;
    if (p < w) return;
    bool sameSet = true;
    double lo = value, hi = value;
    for (int j = p - w + 1; j < p && sameSet; ++j) {
        sameSet = T.at(VarCol::Set, j) == T.at(VarCol::Set, p);
        lo = std::min(lo, T.at(VarCol::Mean, j));
        hi = std::max(hi, T.at(VarCol::Mean, j));
    }
    if (!sameSet) return;
    if (plan.dispType == ChartType::MovingRange) T.at(VarCol::Dispersion, p) = hi - lo;
    T.at(VarCol::RangeSigma, p) = static_cast<double>((hi - lo) / plan.d2w);
}

void FillSubgroupPoint(const LoadPlan& plan, ChartArrayType& T, int p, const double* v, std::size_t n,
                       std::vector<long double>& work) {
    const Stats st = SubgroupStats(v, n, work);
    T.at(VarCol::N, p) = static_cast<double>(n);
    T.at(VarCol::Mean, p) = static_cast<double>(st.mean);
    if (plan.locType == ChartType::Mean) T.at(VarCol::Location, p) = static_cast<double>(st.mean);
    if (plan.locType == ChartType::Median) T.at(VarCol::Location, p) = static_cast<double>(st.median);
    // A single value has no dispersion: it adds nothing to the sigma
    // estimates (R/d2 and s would be 0 and shrink them).
    if (n < 2) return;
    if (plan.dispType == ChartType::Range) T.at(VarCol::Dispersion, p) = static_cast<double>(st.range);
    if (plan.dispType == ChartType::StdDev) T.at(VarCol::Dispersion, p) = static_cast<double>(st.sd);
    if (plan.dispType == ChartType::Variance) T.at(VarCol::Dispersion, p) = static_cast<double>(st.sd * st.sd);
    T.at(VarCol::RangeSigma, p) =
        static_cast<double>(st.range / D2Factor(plan.ctx, static_cast<long long>(n)));
    T.at(VarCol::StdDev, p) = static_cast<double>(st.sd);
}

// Columns 0, 1, 2, 9, 10, 11, 12, 16 and 18 of every point.
void FillPoints(const LoadPlan& plan, const SubgroupList& groups, bool showAllPoints, VarChartData& data) {
    ChartArrayType& T = data.table;
    std::vector<long double> work;
    for (int p = 1; p <= data.N; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        const double* v = groups.values.data() + groups.offset[i];
        const std::size_t n = groups.count(i);
        if (showAllPoints) data.RawValues.emplace_back(v, v + n);
        T.at(VarCol::Axis, p) = plan.cs.AxisLabelColumn > 0 ? groups.startRow[i] : p;
        T.at(VarCol::Set, p) = groups.set[i];
        T.at(VarCol::Break, p) = groups.breakAfter[i];
        if (plan.individual) FillIndividualPoint(plan, T, p, v[0]);
        else FillSubgroupPoint(plan, T, p, v, n, work);
    }
}

// ---- the user's limits -----------------------------------------------------------

// The standard error the user's limits imply at k standard errors.
double UserStandardError(double ucl, double cl, double lcl, long double k) {
    if (Ok(ucl) && Ok(lcl)) return static_cast<double>((ucl - lcl) / (2 * k));
    if (Ok(ucl) && Ok(cl)) return static_cast<double>((ucl - cl) / k);
    if (Ok(cl) && Ok(lcl)) return static_cast<double>((cl - lcl) / k);
    return Missing;
}

// The user's values are final: nothing computed later replaces them.
void FillUserLimits(const LoadPlan& plan, ChartArrayType& T, int N) {
    const TVarChartSettings& cs = plan.cs;
    if (plan.locOn && plan.locMethod == Method::UserDefined) {
        const double se = UserStandardError(cs.LocUserUCL, cs.LocUserCL, cs.LocUserLCL, plan.k);
        for (int p = 1; p <= N; ++p) {
            T.at(VarCol::LocUCL, p) = cs.LocUserUCL;
            T.at(VarCol::LocCL, p) = cs.LocUserCL;
            T.at(VarCol::LocLCL, p) = cs.LocUserLCL;
            T.at(VarCol::LocSE, p) = se;
        }
    }
    if (plan.dispOn && plan.dispMethod == Method::UserDefined) {
        const double se = UserStandardError(cs.DispUserUCL, cs.DispUserCL, cs.DispUserLCL, plan.k);
        for (int p = 1; p <= N; ++p) {
            if (!plan.DispersionPoint(T, p)) continue;
            T.at(VarCol::DispUCL, p) = cs.DispUserUCL;
            T.at(VarCol::DispCL, p) = cs.DispUserCL;
            T.at(VarCol::DispLCL, p) = cs.DispUserLCL;
            T.at(VarCol::DispSE, p) = se;
        }
    }
}

// ---- set by set --------------------------------------------------------------------

// The points of every set present, sets ascending, the missing set last,
// each in point order.
std::vector<std::vector<int>> PointsBySet(const ChartArrayType& T, int N) {
    std::vector<int> order(static_cast<std::size_t>(N));
    std::iota(order.begin(), order.end(), 1);
    auto setKey = [&](int p) {
        const double v = T.at(VarCol::Set, p);
        return Ok(v) ? v : std::numeric_limits<double>::infinity();
    };
    auto bySet = [&](int a, int b) { return setKey(a) < setKey(b); };
    if (!std::is_sorted(order.begin(), order.end(), bySet)) std::stable_sort(order.begin(), order.end(), bySet);
    std::vector<std::vector<int>> sets;
    for (std::size_t a = 0; a < order.size();) {
        std::size_t b = a;
        while (b < order.size() && setKey(order[b]) == setKey(order[a])) ++b;
        sets.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(a), order.begin() + static_cast<std::ptrdiff_t>(b));
        a = b;
    }
    return sets;
}

// Sigma n / sigma n of the subgroup means; missing when sigma n < 1.
double GrandMeanOf(const ChartArrayType& T, const std::vector<int>& P) {
    long double sn = 0, snm = 0;
    for (int p : P) {
        sn += T.at(VarCol::N, p);
        snm += T.at(VarCol::N, p) * static_cast<long double>(T.at(VarCol::Mean, p));
    }
    return sn >= 1 ? static_cast<double>(snm / sn) : Missing;
}

// The series of one set the sigma aggregates are taken over.
struct SetSeries {
    std::vector<long double> col9, sds, locStats, dispStats, sizes;
    long double vNum = 0, vDen = 0, uNum = 0, uDen = 0;
};

SetSeries SeriesOf(const LoadPlan& plan, const ChartArrayType& T, const std::vector<int>& P) {
    SetSeries r;
    for (int p : P) {
        const double n = T.at(VarCol::N, p);
        if (Ok(T.at(VarCol::RangeSigma, p))) r.col9.push_back(T.at(VarCol::RangeSigma, p));
        const double loc = plan.locOn ? T.at(VarCol::Location, p) : T.at(VarCol::Mean, p);
        if (Ok(loc)) r.locStats.push_back(loc);
        if (Ok(T.at(VarCol::Dispersion, p))) r.dispStats.push_back(T.at(VarCol::Dispersion, p));
        if (!plan.individual && n >= 2) {
            const long double sd = T.at(VarCol::StdDev, p);
            r.sds.push_back(sd);
            r.vNum += n * sd / C4Factor(plan.ctx, static_cast<long long>(n));
            r.vDen += n;
            r.uNum += sd * sd * (n - 1);
            r.uDen += n - 1;
            r.sizes.push_back(n);
        }
    }
    return r;
}

// The known mean, the median of the location statistics, or the grand mean.
double LocationCentreOf(const LoadPlan& plan, const SetSeries& series, double grand) {
    if (!plan.locCentre) return Missing;
    if (plan.cs.MeanKnown) return plan.cs.KnownMean;
    if (plan.cs.LocCenterline == 2)
        return series.locStats.empty() ? Missing : static_cast<double>(MedianOf(series.locStats));
    return grand;
}

// The sigma aggregates of one set (missing where not needed or not formed).
struct SetAggregates {
    long double K, J, V, M, U, AMR, MMR, H, DAMR, DMMR, DSD;
    long long nTilde;  // the median subgroup size, rounded
};

SetAggregates AggregatesOf(const LoadPlan& plan, const SetSeries& r) {
    const Needs& need = plan.need;
    SetAggregates a{};
    a.K = MeanOf(r.col9);
    a.J = need.J ? MedianOf(r.col9) : Missing;
    a.V = r.vDen > 0 ? r.vNum / r.vDen : Missing;
    a.M = need.M ? MedianOf(r.sds) : Missing;
    a.U = r.uDen > 0 ? r.uNum / r.uDen : Missing;
    const auto locMR = need.locMR ? MovingRanges(r.locStats, plan.w) : std::vector<long double>{};
    a.AMR = MeanOf(locMR);
    a.MMR = need.locMR ? MedianOf(locMR) : Missing;
    a.H = need.H ? StdDevOf(r.locStats) : Missing;
    const auto dispMR = need.dispMR ? MovingRanges(r.dispStats, plan.w) : std::vector<long double>{};
    a.DAMR = dispMR.empty() ? Missing : MeanOf(dispMR) / plan.d2w;
    a.DMMR = dispMR.empty() ? Missing : MedianOf(dispMR) / MedianRangeFactor(plan.ctx, plan.w);
    a.DSD = need.DSD ? StdDevOf(r.dispStats) : Missing;
    a.nTilde = r.sizes.empty() ? 0 : std::llround(static_cast<double>(MedianOf(r.sizes)));
    return a;
}

// A method's process sigma for subgroups of n (n = 1: the set's estimate at
// the median size).
long double MethodSigma(const LoadPlan& plan, const SetAggregates& a, int method, long long n) {
    const SpcContext& ctx = plan.ctx;
    const long long m = n >= 2 ? n : a.nTilde;
    switch (method) {
        case Method::KnownStdDev: return plan.sigmaKnown;
        case Method::AverageMR:
        case Method::AverageRange: return a.K;
        case Method::MedianMR: return Known(a.J) ? a.J * plan.d2w / MedianRangeFactor(ctx, plan.w) : Missing;
        case Method::MedianRange:
            if (plan.individual) return Known(a.J) ? a.J * plan.d2w / MedianRangeFactor(ctx, plan.w) : Missing;
            return Known(a.J) && m >= 2 ? a.J * D2Factor(ctx, m) / MedianRangeFactor(ctx, m) : Missing;
        case Method::StdDev: return a.H;
        case Method::AverageStdDev: return plan.individual ? a.H : a.V;
        case Method::MedianStdDev:
            return !plan.individual && Known(a.M) && m >= 2 ? SigmaFromMedianStdDev(ctx, m, a.M) : Missing;
        case Method::AverageVariance: return !plan.individual && Known(a.U) ? std::sqrt(a.U) : Missing;
        default: return Missing;
    }
}

// The standard error of the plotted location statistic of a subgroup of n.
long double LocationSE(const LoadPlan& plan, const SetAggregates& a, long long n) {
    switch (plan.locMethod) {
        case Method::AverageMRofMeans:
        case Method::AverageMRofMedians: return Known(a.AMR) ? a.AMR / plan.d2w : Missing;
        case Method::MedianMRofMeans:
        case Method::MedianMRofMedians: return Known(a.MMR) ? a.MMR / MedianRangeFactor(plan.ctx, plan.w) : Missing;
        case Method::StdDevOfMeans:
        case Method::StdDevOfMedians: return a.H;
        default: break;
    }
    const long double sigma = MethodSigma(plan, a, plan.locMethod, n);
    if (!Known(sigma)) return Missing;
    if (plan.locType == ChartType::X || n < 2) return sigma;
    if (plan.locType == ChartType::Mean) return sigma / std::sqrt(static_cast<long double>(n));
    return MedianSDFactor(plan.ctx, n, sigma);
}

// The dispersion centerline (average, median or known sigma) at n.
long double DispersionCentre(const LoadPlan& plan, const SetAggregates& a, long long n) {
    const SpcContext& ctx = plan.ctx;
    const int centre = plan.cs.DispCenterline;
    const long double sigmaKnown = plan.sigmaKnown;
    switch (plan.dispType) {
        case ChartType::Range:
        case ChartType::MovingRange: {
            const long double d2 = D2Factor(ctx, plan.dispType == ChartType::MovingRange ? plan.w : n);
            return centre == 6 ? (Known(sigmaKnown) ? sigmaKnown * d2 : Missing)
                   : centre == 5 ? (Known(a.J) ? a.J * d2 : Missing)
                                 : (Known(a.K) ? a.K * d2 : Missing);
        }
        case ChartType::StdDev:
            return centre == 6 ? (Known(sigmaKnown) ? sigmaKnown * C4Factor(ctx, n) : Missing)
                   : centre == 5 ? a.M
                                 : (Known(a.V) ? a.V * C4Factor(ctx, n) : Missing);
        case ChartType::Variance:
            return centre == 6 ? (Known(sigmaKnown) ? sigmaKnown * sigmaKnown : Missing)
                   : centre == 5 ? (Known(a.M) ? a.M * a.M : Missing)
                                 : a.U;
    }
    return Missing;
}

// Limits o +/- k t, the LCL only where positive.
void SymmetricDispersionLimits(long double o, long double t, long double k, PerN& r) {
    r.dispUCL = static_cast<double>(o + k * t);
    const long double lcl = o - k * t;
    if (lcl > 0) r.dispLCL = static_cast<double>(lcl);
    r.dispSE = static_cast<double>(t);
}

// Limits from the process sigma B: the constants of n (w for moving
// ranges), or chi-square probability limits for the variance.
void SigmaDispersionLimits(const LoadPlan& plan, long double B, long long n, PerN& r) {
    const SpcContext& ctx = plan.ctx;
    const long double k = plan.k;
    if (plan.dispType == ChartType::Variance) {
        long double centreOut = 0, ucl = 0, lcl = 0, sigma = 0;
        const int saved = ctx.common.StatErrorCode;
        ControlLimits(ctx, ChartVariance, 6, centreOut, B, k, static_cast<long double>(n), ucl, lcl, sigma);
        ctx.common.StatErrorCode = saved;
        r.dispUCL = static_cast<double>(ucl);
        r.dispLCL = static_cast<double>(lcl);
        if (Ok(r.dispCL)) r.dispSE = static_cast<double>((ucl - r.dispCL) / k);
    } else if (plan.dispType == ChartType::StdDev) {
        const long double c4 = C4Factor(ctx, n);
        SymmetricDispersionLimits(B * c4, B * std::sqrt(1 - c4 * c4), k, r);
    } else {
        const long long dn = plan.dispType == ChartType::MovingRange ? plan.w : n;
        const long double o = B * D2Factor(ctx, dn);
        SymmetricDispersionLimits(o, D3Factor(ctx, dn) * B, k, r);
    }
}

// Limits from the spread of the plotted dispersion statistics themselves.
void StatisticDispersionLimits(const LoadPlan& plan, const SetAggregates& a, PerN& r) {
    const long double t = plan.dispMethod == Method::DispAverageMR  ? a.DAMR
                          : plan.dispMethod == Method::DispMedianMR ? a.DMMR
                          : plan.dispMethod == Method::DispStdDev   ? a.DSD
                                                                    : Missing;
    if (!Known(t) || !Ok(r.dispCL)) return;
    r.dispUCL = static_cast<double>(r.dispCL + plan.k * t);
    const long double lcl = r.dispCL - plan.k * t;
    if (lcl > 0) r.dispLCL = static_cast<double>(lcl);
    r.dispSE = static_cast<double>(t);
}

// Everything of one set that depends on n alone.
PerN LimitsForSize(const LoadPlan& plan, const SetAggregates& a, long double B, long long n) {
    PerN r;
    const bool single = !plan.individual && n < 2;
    if (plan.locOn && HasLocationSE(plan.locMethod)) {
        const long double se = LocationSE(plan, a, n);
        if (Known(se)) r.locSE = static_cast<double>(se);
    }
    if (!plan.dispCentre || single) return r;
    const long double cl = DispersionCentre(plan, a, n);
    if (Known(cl)) r.dispCL = static_cast<double>(cl);
    if (!plan.dispLimits) return r;
    if (!SuppliesSigma(plan.dispMethod)) StatisticDispersionLimits(plan, a, r);
    else if (Known(B) && B > 0) SigmaDispersionLimits(plan, B, n, r);
    return r;
}

// Where column 15 came from over the whole load.
struct SigmaSource {
    bool dispersion = false;  // a dispersion method's B
    bool location = false;    // sqrt(n) times a location standard error
};

// The process sigma of a point: the dispersion method's B, else the sigma
// behind the location standard error (unless the user gave the limits of
// both charts), else none.
void FillProcessSigma(const LoadPlan& plan, ChartArrayType& T, int p, long long n, long double B,
                      SigmaSource& source) {
    if (Known(B) && B > 0) {
        T.at(VarCol::ProcessSigma, p) = static_cast<double>(B);
        source.dispersion = true;
        return;
    }
    if (plan.bothUserDefined || !plan.locOn || !Ok(T.at(VarCol::LocSE, p))) return;
    const double se = T.at(VarCol::LocSE, p);
    double sigma = se;
    if (n >= 2 && plan.locType == ChartType::Mean)
        sigma = static_cast<double>(se * std::sqrt(static_cast<long double>(n)));
    // A median's standard error is MedianSDFactor(n, sigma).
    if (n >= 2 && plan.locType == ChartType::Median)
        sigma = static_cast<double>(se / MedianSDFactor(plan.ctx, n, 1.0L));
    T.at(VarCol::ProcessSigma, p) = sigma;
    source.location = true;
}

// The computed centerlines, limits and standard errors of point p.
void FillSetPoint(const LoadPlan& plan, ChartArrayType& T, int p, double locCL, const PerN& r) {
    if (plan.locCentre) T.at(VarCol::LocCL, p) = locCL;
    if (plan.locComputed && Ok(r.locSE)) {
        T.at(VarCol::LocSE, p) = r.locSE;
        if (Ok(locCL)) {
            const double W = static_cast<double>(plan.k * r.locSE);
            T.at(VarCol::LocUCL, p) = locCL + W;
            const double lcl = locCL - W;
            T.at(VarCol::LocLCL, p) = plan.cs.PositiveLimitsOnly && lcl < 0 ? Missing : lcl;
        }
    }
    if (plan.dispCentre && plan.DispersionPoint(T, p)) {
        T.at(VarCol::DispCL, p) = r.dispCL;
        T.at(VarCol::DispUCL, p) = r.dispUCL;
        T.at(VarCol::DispLCL, p) = r.dispLCL;
        T.at(VarCol::DispSE, p) = r.dispSE;
    }
}

// The limits of one set at each size, as its first point of that size has them.
VarChartSizeLimits SizeLimitsAt(const ChartArrayType& T, long long n, int p) {
    VarChartSizeLimits lim;
    lim.n = n;
    lim.locLCL = T.at(VarCol::LocLCL, p);
    lim.locCL = T.at(VarCol::LocCL, p);
    lim.locUCL = T.at(VarCol::LocUCL, p);
    lim.locSE = T.at(VarCol::LocSE, p);
    lim.dispLCL = T.at(VarCol::DispLCL, p);
    lim.dispCL = T.at(VarCol::DispCL, p);
    lim.dispUCL = T.at(VarCol::DispUCL, p);
    lim.dispSE = T.at(VarCol::DispSE, p);
    lim.sigma = T.at(VarCol::ProcessSigma, p);
    return lim;
}

// Grand mean, centerlines, standard errors, limits and process sigma of the
// points P of one set; the values that depend on n alone are formed once
// per distinct n.
VarChartSetSummary LoadSet(const LoadPlan& plan, ChartArrayType& T, const std::vector<int>& P, SigmaSource& source) {
    VarChartSetSummary summary;
    summary.set = T.at(VarCol::Set, P.front());
    summary.name = Ok(summary.set) ? FormatGeneral(summary.set) : "Missing";
    summary.points = static_cast<int>(P.size());
    const double grand = GrandMeanOf(T, P);
    for (int p : P) T.at(VarCol::GrandMean, p) = grand;
    summary.grandMean = grand;

    const SetSeries series = SeriesOf(plan, T, P);
    const double locCL = LocationCentreOf(plan, series, grand);
    const SetAggregates agg = AggregatesOf(plan, series);
    // B of the dispersion method for the whole set.
    const long double B =
        plan.dispLimits && SuppliesSigma(plan.dispMethod) ? MethodSigma(plan, agg, plan.dispMethod, agg.nTilde) : Missing;

    std::map<long long, PerN> perN;
    std::map<long long, int> firstOfSize;
    for (int p : P) {
        const long long n = plan.individual ? 1 : static_cast<long long>(T.at(VarCol::N, p));
        auto it = perN.find(n);
        if (it == perN.end()) {
            it = perN.emplace(n, LimitsForSize(plan, agg, B, n)).first;
            firstOfSize.emplace(n, p);
        }
        FillSetPoint(plan, T, p, locCL, it->second);
        FillProcessSigma(plan, T, p, n, B, source);
    }
    for (const auto& [n, p] : firstOfSize) summary.sizes.push_back(SizeLimitsAt(T, n, p));
    return summary;
}

// ---- after the limits -----------------------------------------------------------

void RunTestsOnBothSeries(const Session& s, const LoadPlan& plan, VarChartData& data) {
    data.Codes[0] = RunControlTests(s.ControlTests, data.table, data.N,
                                    TestSeries{VarCol::Location, VarCol::LocLCL, VarCol::LocCL, VarCol::LocUCL,
                                               VarCol::LocSE, VarCol::Set, VarCol::Break, false});
    data.Codes[1] = RunControlTests(s.ControlTests, data.table, data.N,
                                    TestSeries{VarCol::Dispersion, VarCol::DispLCL, VarCol::DispCL, VarCol::DispUCL,
                                               VarCol::DispSE, VarCol::Set, VarCol::Break,
                                               plan.dispType == ChartType::MovingRange});
}

// Rows N + 1 and N + 2 of columns 1 to 8: their smallest and largest values.
void StoreColumnExtremes(ChartArrayType& T, int N) {
    for (int c = 1; c <= 8; ++c) {
        double lo = Missing, hi = Missing;
        for (int p = 1; p <= N; ++p) {
            const double x = T.at(c, p);
            if (!Ok(x)) continue;
            if (!Ok(lo) || x < lo) lo = x;
            if (!Ok(hi) || x > hi) hi = x;
        }
        T.at(c, N + 1) = lo;
        T.at(c, N + 2) = hi;
    }
}

// NB, and the label lists sized to the slots, keeping the entries that fit.
void SizeLabelsToSlots(VarChartData& data) {
    data.NB = 0;
    for (int p = 1; p <= data.N; ++p)
        if (data.table.at(VarCol::Break, p) == 1) ++data.NB;
    for (auto& l : data.Labels) l.resize(static_cast<std::size_t>(data.N + data.NB + 1));
}

}  // namespace

const std::string& VarChartData::CodesOf(int series, int point) const {
    static const std::string none;
    if (series < 0 || series > 1 || point < 1 || point >= static_cast<int>(Codes[series].size())) return none;
    return Codes[series][point];
}

void LoadVarChart(Session& s, const VarChartSetup& setup, const ChartSelection& sel, bool showBreaks,
                  bool showAllPoints, VarChartData& data) {
    const LoadPlan plan = PlanOf(s, setup.settings);
    const SubgroupList groups = FormSubgroups(s, setup, sel, showBreaks);
    const int savedStatus = s.StatErrorCode;
    data.N = static_cast<int>(groups.size());
    data.table.Reset(data.N);
    data.RawValues.clear();
    data.sets.clear();
    data.SigmaMethod = 0;

    FillPoints(plan, groups, showAllPoints, data);
    FillUserLimits(plan, data.table, data.N);
    SigmaSource source;
    for (const auto& points : PointsBySet(data.table, data.N))
        data.sets.push_back(LoadSet(plan, data.table, points, source));
    data.SigmaMethod = source.dispersion ? plan.dispMethod : source.location ? plan.locMethod : 0;
    s.StatErrorCode = savedStatus;

    RunTestsOnBothSeries(s, plan, data);
    StoreColumnExtremes(data.table, data.N);
    SizeLabelsToSlots(data);
}

}  // namespace amx
