#include "capability/DistributionAnalysis.h"

#include <cmath>
#include <limits>

#include "common/MessageHelpers.h"
#include "common/Sentinels.h"
#include "engine/distributions/Distributions.h"
#include "engine/fitting/CurveFit.h"
#include "engine/special/SpecialFunctions.h"

namespace amx {

namespace {

constexpr long double LowerTailPoint = 0.00135L;
constexpr long double UpperTailPoint = 0.99865L;

long double Phi(long double w) { return NormalTail(1, -w); }

bool Finite(long double v) { return std::isfinite(v); }

void SetParams(CapabilityState& c, std::initializer_list<const char*> names,
               std::initializer_list<long double> values) {
    c.ParamNames.fill("");
    c.ParamValues.fill(0);
    int i = 0;
    for (const char* n : names) c.ParamNames[static_cast<std::size_t>(i++)] = n;
    c.ParamCount = i;
    i = 0;
    for (long double v : values) c.ParamValues[static_cast<std::size_t>(i++)] = v;
}

void SetWeibullMode(CapabilityState& c) {
    if (c.Shape > 1 && c.Scale > 0) {
        c.WeibullMode = static_cast<double>(c.Scale * std::pow(1 - 1 / c.Shape, 1 / c.Shape));
    } else {
        c.WeibullMode = 0;
        c.Low = 0;
    }
}

void SetJohnsonParams(CapabilityState& c) {
    const JohnsonO& j = c.Johnson;
    if (j.JohnsonType == JohnsonKind::SL)
        SetParams(c, {"Nu", "Gamma", "Epsilon", "Criteria"}, {j.nu, j.gamma, j.epsilon, j.Criteria});
    else
        SetParams(c, {"Nu", "Gamma", "Lambda", "Epsilon", "Criteria"},
                  {j.nu, j.gamma, j.lambda, j.epsilon, j.Criteria});
}

// A family with a threshold at 0 refuses data below its support.
bool Refuse(DistContext& ctx, const char* below, const char* family) {
    ctx.cap.FitError = FitStatus::Refused;
    ClearFit(ctx);
    ErrorMessage(ctx.common, std::string("Values ") + below + " found.\nCannot fit the " + family +
                                 " distribution.");
    return true;
}

// The fit is usable: the indices read its spread and distribution function.
void Publish(DistContext ctx) {
    SpecLimitsStore& s = ctx.spc.SpecLimits;
    if (FitFailed(ctx.cap) || ctx.cap.DistCode == DistFamily::None) {
        s.ProcessSpread = 0;
        s.FittedCDF = {};
        return;
    }
    s.ProcessSpread = ctx.cap.Spread;
    s.FittedCDF = [ctx](double x) mutable { return static_cast<double>(DistCDF(ctx, x)); };
}

}  // namespace

const char* DistFamilyName(int code) {
    static const char* names[DistFamily::ListCount] = {
        "None",    "Normal",    "Exponential (0)", "Exponential (Low)", "Weibull (2 Param)",
        "Uniform", "Johnson",   "Gamma (0)",       "Gamma (Low)",       "Beta",
        "Rayleigh(0)", "Rayleigh(Low)", "Box-Cox"};
    return code >= 0 && code < DistFamily::ListCount ? names[code] : "";
}

long double MedianRank(long long i, long long n) {
    if (i <= 0) return 0;
    if (i > n) return 1;
    return (i - 0.3L) / (n + 0.4L);
}

void ClearFit(DistContext ctx) {
    CapabilityState& c = ctx.cap;
    c.ParamValues.fill(0);
    c.ParamNames.fill("");
    c.ParamCount = 0;
    c.Fit = 0;
    if (c.FitError == 0) c.FitError = FitStatus::NoFit;
    c.LPL = c.UPL = static_cast<double>(c.Mean);
    c.Spread = 0;
    Publish(ctx);
}

// ---- the fitted distribution --------------------------------------------------

long double DistCDF(DistContext ctx, long double x) {
    CapabilityState& c = ctx.cap;
    ctx.common.StatErrorCode = 0;
    if (FitFailed(c)) return 0;
    switch (c.DistCode) {
        case DistFamily::Normal: return c.StdDev > 0 ? Phi((x - c.Mean) / c.StdDev) : 0;
        case DistFamily::Exponential0:
        case DistFamily::ExponentialLow:
            if (x < c.Low) return 0;
            return -std::expm1(-(x - c.Low) / (c.Mean - c.Low));
        case DistFamily::Weibull: {
            if (x <= 0) return 0;
            return -std::expm1(-std::pow(x / c.Scale, c.Shape));
        }
        case DistFamily::Uniform:
            if (x < c.Low) return 0;
            if (x > c.High) return 1;
            return (x - c.Low) / (c.High - c.Low);
        case DistFamily::Johnson: {
            JohnsonO& j = c.Johnson;
            if (j.JohnsonType == JohnsonKind::Normal)
                return c.StdDev > 0 ? Phi((x - c.Mean) / c.StdDev) : 0;
            if (j.JohnsonType < JohnsonKind::SU || j.JohnsonType > JohnsonKind::SL) return 0;
            // Outside the support the transforms return flags, not values.
            if (!j.InSupport(x)) return j.BelowSupport(x) ? 0 : 1;
            return Phi(j.TX(x));
        }
        case DistFamily::Gamma0:
        case DistFamily::GammaLow: {
            if (!(x > c.Low)) return 0;
            const long double v = GammP(ctx.common, c.GammaShape, (x - c.Low) * c.Rate);
            if (ctx.common.StatErrorCode != 0) c.FitError = ctx.common.StatErrorCode;
            return v;
        }
        case DistFamily::Beta:
            if (x < c.Low) return 0;
            if (x >= c.High) return 1;
            return BetaI(ctx.common, c.BetaP, c.BetaQ, (x - c.Low) / c.Range);
        case DistFamily::Rayleigh0:
        case DistFamily::RayleighLow: {
            if (x < c.Low) return 0;
            const long double u = (x - c.Low) / c.Shape;
            return -std::expm1(-u * u / 2);
        }
        default: return 0;
    }
}

long double DistPDF(DistContext ctx, long double x) {
    CapabilityState& c = ctx.cap;
    ctx.common.StatErrorCode = 0;
    if (FitFailed(c)) return 0;
    constexpr long double rt2pi = 2.506628274631000502416L;
    auto normal = [&]() -> long double {
        if (!(c.StdDev > 0)) return 0;
        const long double u = (x - c.Mean) / c.StdDev;
        return std::exp(-u * u / 2) / (c.StdDev * rt2pi);
    };
    switch (c.DistCode) {
        case DistFamily::Normal: return normal();
        case DistFamily::Exponential0:
        case DistFamily::ExponentialLow: {
            if (x < c.Low) return 0;
            const long double th = c.Mean - c.Low;
            return std::exp(-(x - c.Low) / th) / th;
        }
        case DistFamily::Weibull: {
            if (x <= 0) return 0;
            // In logarithms: far in the tail the power overflows while the
            // exponential underflows.
            const long double lu = std::log(x / c.Scale);
            const long double t = std::exp(c.Shape * lu);
            if (std::isinf(t)) return 0;
            return std::exp(std::log(c.Shape / c.Scale) + (c.Shape - 1) * lu - t);
        }
        case DistFamily::Uniform: return x >= c.Low && x <= c.High ? 1 / (c.High - c.Low) : 0;
        case DistFamily::Johnson: {
            JohnsonO& j = c.Johnson;
            if (j.JohnsonType == JohnsonKind::Normal) return normal();
            if (j.JohnsonType < JohnsonKind::SU || j.JohnsonType > JohnsonKind::SL || !j.InSupport(x))
                return 0;
            const long double t = j.TX(x);
            const long double phi = std::exp(-t * t / 2) / rt2pi;
            const long double d = x - j.epsilon;
            switch (j.JohnsonType) {
                case JohnsonKind::SU: return j.nu / std::sqrt(j.lambda * j.lambda + d * d) * phi;
                case JohnsonKind::SB: return j.nu * j.lambda / (d * (j.lambda - d)) * phi;
                default: return j.nu / std::fabs(d) * phi;
            }
        }
        case DistFamily::Gamma0:
        case DistFamily::GammaLow: {
            if (!(x > c.Low)) return 0;
            const long double y = x - c.Low;
            return std::exp(c.GammaShape * std::log(c.Rate) + (c.GammaShape - 1) * std::log(y) -
                            c.Rate * y - GammLn(c.GammaShape));
        }
        case DistFamily::Beta: {
            if (x < c.Low || x > c.High) return 0;
            const long double u = (x - c.Low) / c.Range;
            return std::exp(GammLn(c.BetaP + c.BetaQ) - GammLn(c.BetaP) - GammLn(c.BetaQ) +
                            (c.BetaP - 1) * std::log(u) + (c.BetaQ - 1) * std::log1p(-u)) /
                   c.Range;
        }
        case DistFamily::Rayleigh0:
        case DistFamily::RayleighLow: {
            if (!(x > c.Low)) return 0;
            const long double u = (x - c.Low) / c.Shape;
            return u / c.Shape * std::exp(-u * u / 2);
        }
        default: return 0;
    }
}

long double GammaQuantileStd(CommonState& cs, long double nu, long double p, int* steps) {
    int count = 0;
    bool error = false;
    auto P = [&](long double t) {
        ++count;
        cs.StatErrorCode = 0;
        const long double v = GammP(cs, nu, std::exp(t));
        if (cs.StatErrorCode != 0) error = true;
        return v;
    };
    auto done = [&](long double y) {
        if (steps) *steps = count;
        return y;
    };
    if (!(nu > 0) || !(p > 0)) return done(0);
    if (!(p < 1)) return done(std::numeric_limits<long double>::infinity());
    // t = ln y, starting at the mean of the standard gamma; the bracket grows
    // by doubling steps, so any quantile the long double range holds is
    // reached in a few dozen evaluations.
    const long double t0 = std::log(nu);
    long double lo = t0, hi = t0;
    const long double v0 = P(t0);
    if (error) return done(nu);
    long double step = 1;
    if (v0 < p) {
        for (int k = 0; k < 64; ++k) {
            hi = t0 + step;
            if (std::isinf(std::exp(hi))) break;
            const long double v = P(hi);
            if (error) return done(std::exp(hi));
            if (v >= p) break;
            lo = hi;
            step *= 2;
        }
    } else {
        for (int k = 0;; ++k) {
            lo = t0 - step;
            // The quantile is below the smallest positive long double.
            if (std::exp(lo) == 0 || k >= 64) return done(0);
            const long double v = P(lo);
            if (error) return done(std::exp(lo));
            if (v <= p) break;
            hi = lo;
            step *= 2;
        }
    }
    // Bisection in t until the bracket stops shrinking (about 64 halvings of
    // the relative width) or the probability is met to the last digits.
    for (int k = 0; k < 200; ++k) {
        const long double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi || hi - lo < 1e-17L) break;
        const long double v = P(mid);
        if (error) return done(std::exp(mid));
        if (std::fabs(v - p) <= 1e-18L) return done(std::exp(mid));
        if (v < p)
            lo = mid;
        else
            hi = mid;
    }
    return done(std::exp((lo + hi) / 2));
}

long double BetaQuantileStd(CommonState& cs, long double a, long double b, long double p, int* steps) {
    int count = 0;
    auto done = [&](long double u) {
        if (steps) *steps = count;
        return u;
    };
    if (!(p > 0)) return done(0);
    if (!(p < 1)) return done(1);
    // Bisection on u in [0, 1]. A point as small as 1e-15 (shape 0.2 at
    // 0.135%) is found to full relative precision well within the count.
    long double lo = 0, hi = 1;
    for (int k = 0; k < 400; ++k) {
        const long double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi || hi - lo <= 1e-19L * hi) break;
        ++count;
        cs.StatErrorCode = 0;
        const long double v = BetaI(cs, a, b, mid);
        if (cs.StatErrorCode != 0) return done(mid);
        if (v < p)
            lo = mid;
        else
            hi = mid;
    }
    return done((lo + hi) / 2);
}

long double DistQuantile(DistContext ctx, long double p) {
    CapabilityState& c = ctx.cap;
    ctx.common.StatErrorCode = 0;
    if (!(p >= 0 && p <= 1)) return 0;
    if (FitFailed(c)) return c.Mean;
    const long double zp = InvNormal(1, 1 - p);
    switch (c.DistCode) {
        case DistFamily::Normal: return c.Mean + c.StdDev * zp;
        case DistFamily::Exponential0:
        case DistFamily::ExponentialLow: return c.Low - std::log1p(-p) * (c.Mean - c.Low);
        case DistFamily::Weibull: return c.Scale * std::pow(-std::log1p(-p), 1 / c.Shape);
        case DistFamily::Uniform: return c.Low + p * (c.High - c.Low);
        case DistFamily::Johnson:
            if (c.Johnson.JohnsonType == JohnsonKind::Normal) return c.Mean + c.StdDev * zp;
            return c.Johnson.RTX(zp);
        case DistFamily::Gamma0:
        case DistFamily::GammaLow: {
            const long double y = GammaQuantileStd(ctx.common, c.GammaShape, p);
            return y / c.Rate + c.Low;
        }
        case DistFamily::Beta:
            return c.Low + c.Range * BetaQuantileStd(ctx.common, c.BetaP, c.BetaQ, p);
        case DistFamily::Rayleigh0:
        case DistFamily::RayleighLow: return c.Low + c.Shape * std::sqrt(-2 * std::log1p(-p));
        default: return 0;
    }
}

void ProcessLimits(DistContext ctx) {
    CapabilityState& c = ctx.cap;
    long double lpl, upl;
    switch (c.DistCode) {
        case DistFamily::Normal:
            lpl = c.Mean - 3 * c.StdDev;
            upl = c.Mean + 3 * c.StdDev;
            break;
        case DistFamily::Exponential0:
        case DistFamily::ExponentialLow:
            lpl = c.Low;
            upl = c.Low - std::log(LowerTailPoint) * (c.Mean - c.Low);
            break;
        case DistFamily::Uniform:
            lpl = c.Low;
            upl = c.High;
            break;
        case DistFamily::Weibull:
        case DistFamily::Johnson:
        case DistFamily::Gamma0:
        case DistFamily::GammaLow:
        case DistFamily::Beta:
        case DistFamily::Rayleigh0:
        case DistFamily::RayleighLow:
            lpl = DistQuantile(ctx, LowerTailPoint);
            upl = DistQuantile(ctx, UpperTailPoint);
            break;
        default: lpl = upl = c.Mean;
    }
    c.LPL = static_cast<double>(lpl);
    c.UPL = static_cast<double>(upl);
    c.Spread = c.UPL - c.LPL;
}

void FitQuality(DistContext ctx) {
    SampleData& s = ctx.sample;
    const int n = s.n();
    const auto& x = s.values();
    TCurveFit line;
    line.Init(ctx.common, CurveModel::Linear);
    line.ReservePairs(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i)
        line.AddPair(static_cast<double>(DistCDF(ctx, x[static_cast<std::size_t>(i)])),
                     static_cast<double>(MedianRank(i, n)));
    line.Solve(ctx.common);
    const long double r2 = ctx.common.StatErrorCode == 0 ? line.R2(ctx.common) : 0;
    ctx.cap.Fit = static_cast<double>(r2);
}

// ---- fixed parameters ----------------------------------------------------------

std::string FixedParameterError(int type, const std::array<long double, 4>& b) {
    std::string msg;
    auto test = [&](bool fails, const char* text) {
        if (fails) msg = text;
    };
    switch (type) {
        case 1: test(b[1] <= 0, "Standard Deviation cannot be <= to Zero!"); break;
        case 2: test(b[1] <= b[0], "Mean must be greater than Low!"); break;
        case 3:
            test(b[0] <= 0, "Beta must be greater than Zero!");
            test(b[1] <= 0, "Eta must be greater than Zero!");
            break;
        case 4: test(b[1] <= b[0], "High must be greater than Low!"); break;
        case 5:
        case 6:
            test(b[0] <= 0, "Nu must be greater than Zero!");
            test(b[2] <= 0, "Lambda must be greater than Zero!");
            break;
        case 7: test(b[0] <= 0, "Nu must be greater than Zero!"); break;
        case 8:
            test(b[1] <= 0, "Lambda must be greater than Zero!");
            test(b[2] <= 0, "Nu must be greater than Zero!");
            break;
        case 9:
            test(b[1] <= b[0], "Max must be greater than Min!");
            test(b[2] <= 0, "Gamma must be greater than Zero!");
            test(b[3] <= 0, "Nu must be greater than Zero!");
            break;
        case 10: test(b[1] <= 0, "Beta cannot be <= to Zero!"); break;
        default: break;
    }
    return msg;
}

void ApplyFixedParameters(DistContext ctx) {
    CapabilityState& c = ctx.cap;
    const auto& b = c.FixedParams;
    c.FitError = 0;
    auto values = [&] {
        for (std::size_t i = 0; i < 4; ++i) c.ParamValues[i] = b[i];
        c.ParamValues[4] = 0;
    };
    switch (c.FixedDistType) {
        case 1:
            c.DistCode = DistFamily::Normal;
            c.Mean = b[0];
            c.StdDev = b[1];
            SetParams(c, {}, {});
            break;
        case 2:
            c.DistCode = DistFamily::ExponentialLow;
            SetParams(c, {"Min", "Mean"}, {});
            c.Low = b[0];
            c.Mean = b[1];
            break;
        case 3:
            c.DistCode = DistFamily::Weibull;
            SetParams(c, {"Beta", "Eta"}, {});
            c.Shape = b[0];
            c.Scale = b[1];
            SetWeibullMode(c);
            break;
        case 4:
            c.DistCode = DistFamily::Uniform;
            SetParams(c, {"Min", "Max"}, {});
            c.Low = b[0];
            c.High = b[1];
            c.Range = b[1] - b[0];
            break;
        case 5:
        case 6: {
            c.DistCode = DistFamily::Johnson;
            JohnsonO& j = c.Johnson;
            j.JohnsonType = c.FixedDistType == 5 ? JohnsonKind::SU : JohnsonKind::SB;
            j.Jtype = c.FixedDistType == 5 ? "Su" : "Sb";
            j.nu = b[0];
            j.gamma = b[1];
            j.lambda = b[2];
            j.epsilon = b[3];
            j.Criteria = 0;
            SetParams(c, {"Nu", "Gamma", "Lambda", "Epsilon", "Criteria"}, {});
            break;
        }
        case 7: {
            c.DistCode = DistFamily::Johnson;
            JohnsonO& j = c.Johnson;
            j.JohnsonType = JohnsonKind::SL;
            j.Jtype = "SL";
            j.nu = b[0];
            j.gamma = b[1];
            j.epsilon = b[2];
            j.lambda = 0;
            j.Criteria = 0;
            SetParams(c, {"Nu", "Gamma", "Epsilon", "Criteria"}, {});
            break;
        }
        case 8:
            c.DistCode = DistFamily::GammaLow;
            SetParams(c, {"Min", "Lambda", "Nu"}, {});
            c.Low = b[0];
            c.Rate = b[1];
            c.GammaShape = b[2];
            break;
        case 9:
            c.DistCode = DistFamily::Beta;
            SetParams(c, {"Min", "Max", "Gamma", "Nu"}, {});
            c.Low = b[0];
            c.High = b[1];
            c.Range = b[1] - b[0];
            c.BetaP = b[2];
            c.BetaQ = b[3];
            break;
        case 10:
            c.DistCode = DistFamily::RayleighLow;
            SetParams(c, {"Min", "Beta"}, {});
            c.Low = b[0];
            c.Shape = b[1];
            break;
        default: return;
    }
    values();
    if (c.FixedDistType == 7) c.ParamValues[3] = 0;
    ProcessLimits(ctx);
    FitQuality(ctx);
}

// ---- fitting -------------------------------------------------------------------

void FitDistribution(DistContext ctx) {
    CapabilityState& c = ctx.cap;
    SampleData& s = ctx.sample;
    c.FitError = 0;
    s.OrderStats();
    const int n = s.n();
    if (n > 0) {
        c.Low = s.minimum;
        c.High = s.maximum;
        c.Range = s.range;
        s.MeanStdDev();
        c.Mean = s.mean;
        c.StdDev = s.stdDev;
    }
    if (c.FixedDistType >= 1 && c.FixedDistType <= 10) {
        if (!FixedParameterError(c.FixedDistType, c.FixedParams).empty()) {
            c.FixedDistType = 0;
        } else {
            ApplyFixedParameters(ctx);
            Publish(ctx);
            return;
        }
    }
    if (n == 0 || c.Range == 0 || !Finite(c.Range)) {
        ClearFit(ctx);
        return;
    }
    if (c.DistCode == DistFamily::None) {
        // Nothing to fit: no parameters, limits at the mean, no distribution
        // for the indices.
        SetParams(c, {}, {});
        c.Fit = 0;
        ProcessLimits(ctx);
        Publish(ctx);
        return;
    }
    const auto& x = s.values();
    const long double minimum = c.Low, mean = c.Mean, sd = c.StdDev;
    c.WeibullMode = 0;
    switch (c.DistCode) {
        case DistFamily::Normal: SetParams(c, {}, {}); break;
        case DistFamily::Exponential0:
        case DistFamily::ExponentialLow: {
            const long double min = c.DistCode == DistFamily::Exponential0 ? 0 : minimum;
            if (c.DistCode == DistFamily::Exponential0 && minimum < 0 &&
                Refuse(ctx, "< 0", DistFamilyName(c.DistCode)))
                return;
            c.Low = min;
            SetParams(c, {"Min", "Mean"}, {min, mean});
            break;
        }
        case DistFamily::Weibull: {
            if (minimum <= 0 && Refuse(ctx, "<= 0", DistFamilyName(c.DistCode))) return;
            // Median-rank regression of ln(-ln(1 - F)) on ln x. The logs are
            // taken about the middle value c, ln x = ln c + log1p((x - c)/c)
            // in extended precision: ln x itself rounded to a double keeps
            // only the digits of ln c when the data sit far from zero
            // (1e6 ± 0.02 loses eight digits of the shape).
            const long double centre = x[static_cast<std::size_t>((n + 1) / 2)];
            TCurveFit line;
            line.Init(ctx.common, CurveModel::Linear);
            for (int i = 1; i <= n; ++i)
                line.AddPair(static_cast<double>(std::log1p((x[static_cast<std::size_t>(i)] - centre) / centre)),
                             static_cast<double>(std::log(-std::log1p(-MedianRank(i, n)))));
            line.Solve(ctx.common);
            c.Shape = line.B;
            c.Scale = centre * std::exp(-line.A / line.B);
            if (ctx.common.StatErrorCode != 0 || !(c.Shape > 0) || !Finite(c.Scale)) {
                ClearFit(ctx);
                return;
            }
            SetWeibullMode(c);
            SetParams(c, {"Beta", "Eta"}, {c.Shape, c.Scale});
            break;
        }
        case DistFamily::Uniform: SetParams(c, {"Min", "Max"}, {c.Low, c.High}); break;
        case DistFamily::Johnson: {
            long double fit = 0;
            const bool ok = c.Johnson.Setup(ctx.common, s, [&] {
                FitQuality(ctx);
                return static_cast<long double>(c.Fit);
            }, fit);
            if (!ok) {
                c.FitError = FitStatus::JohnsonFailed;
                ClearFit(ctx);
                return;
            }
            c.Fit = static_cast<double>(fit);
            SetJohnsonParams(c);
            ProcessLimits(ctx);
            Publish(ctx);
            return;
        }
        case DistFamily::Gamma0:
        case DistFamily::GammaLow: {
            const long double min = c.DistCode == DistFamily::Gamma0 ? 0 : minimum;
            if (c.DistCode == DistFamily::Gamma0 && minimum < 0 &&
                Refuse(ctx, "< 0", DistFamilyName(c.DistCode)))
                return;
            c.Low = min;
            c.Rate = (mean - min) / (sd * sd);
            c.GammaShape = c.Rate * (mean - min);
            SetParams(c, {"Min", "Lambda", "Nu"}, {min, c.Rate, c.GammaShape});
            break;
        }
        case DistFamily::Beta: {
            const long double d = (mean - minimum) / c.Range;
            const long double f = (sd / c.Range) * (sd / c.Range);
            // Method of moments: the shapes are positive only while the
            // variance is below d(1 - d); a two-value sample reaches it.
            if (!(f < d * (1 - d))) {
                c.FitError = FitStatus::Refused;
                ClearFit(ctx);
                ErrorMessage(ctx.common, "Beta Distribution Fit Failed");
                return;
            }
            c.BetaQ = (1 - d) * (d * (1 - d) - f) / f;
            c.BetaP = d * c.BetaQ / (1 - d);
            SetParams(c, {"Min", "Max", "Gamma", "Nu"}, {c.Low, c.High, c.BetaP, c.BetaQ});
            break;
        }
        case DistFamily::Rayleigh0:
        case DistFamily::RayleighLow: {
            const long double min = c.DistCode == DistFamily::Rayleigh0 ? 0 : minimum;
            if (c.DistCode == DistFamily::Rayleigh0 && minimum < 0 &&
                Refuse(ctx, "< 0", DistFamilyName(c.DistCode)))
                return;
            c.Low = min;
            long double ss = 0;
            for (int i = 1; i <= n; ++i) {
                const long double dx = x[static_cast<std::size_t>(i)] - min;
                ss += dx * dx;
            }
            c.Shape = std::sqrt(ss / (2.0L * n));
            SetParams(c, {"Min", "Beta"}, {min, c.Shape});
            break;
        }
        default: ClearFit(ctx); return;
    }
    ProcessLimits(ctx);
    FitQuality(ctx);
    Publish(ctx);
}

}  // namespace amx
