#include "capability/BoxCox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace amx {

namespace {

// qchisq(0.95, 1) / 2 (R): the drop of the log-likelihood at the bounds of
// the 95 % likelihood-ratio interval.
constexpr long double HalfChiSq95 = 3.841458820694124032L / 2;

// Brent's minimiser without derivatives (Brent 1973, "Algorithms for
// Minimization without Derivatives", chapter 5; the routine behind R's
// optimize): golden-section steps, parabolic ones where they are safe.
template <class F>
long double BrentMinimum(F f, long double a, long double b, long double tol) {
    const long double c = (3 - std::sqrt(5.0L)) / 2;
    const long double eps = std::sqrt(std::numeric_limits<double>::epsilon());
    long double x = a + c * (b - a), w = x, v = x;
    long double fx = f(x), fw = fx, fv = fx;
    long double d = 0, e = 0;
    for (int it = 0; it < 200; ++it) {
        const long double xm = (a + b) / 2;
        const long double tol1 = eps * std::fabs(x) + tol / 3, tol2 = 2 * tol1;
        if (std::fabs(x - xm) <= tol2 - (b - a) / 2) break;
        bool golden = true;
        if (std::fabs(e) > tol1) {
            long double r = (x - w) * (fx - fv);
            long double q = (x - v) * (fx - fw);
            long double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0) p = -p;
            q = std::fabs(q);
            r = e;
            e = d;
            if (std::fabs(p) < std::fabs(q * r / 2) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const long double u = x + d;
                if (u - a < tol2 || b - u < tol2) d = xm >= x ? tol1 : -tol1;
                golden = false;
            }
        }
        if (golden) {
            e = x >= xm ? a - x : b - x;
            d = c * e;
        }
        const long double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0 ? tol1 : -tol1);
        const long double fu = f(u);
        if (fu <= fx) {
            (u < x ? b : a) = x;
            v = w, fv = fw;
            w = x, fw = fx;
            x = u, fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w, fv = fw;
                w = u, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u, fv = fu;
            }
        }
    }
    return x;
}

// Brent's root finder (Brent 1973, chapter 4, "zeroin") for f(a), f(b) of
// opposite signs.
template <class F>
long double BrentRoot(F f, long double a, long double b, long double tol) {
    long double fa = f(a), fb = f(b);
    long double c = a, fc = fa, d = b - a, e = d;
    for (int it = 0; it < 200; ++it) {
        if ((fb > 0) == (fc > 0)) {
            c = a, fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        const long double tol1 = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + tol / 2;
        const long double xm = (c - b) / 2;
        if (std::fabs(xm) <= tol1 || fb == 0) break;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            long double p, q, r;
            const long double s = fb / fa;
            if (a == c) {
                p = 2 * xm * s;
                q = 1 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
                q = (q - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            if (2 * p < std::min(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b, fa = fb;
        b += std::fabs(d) > tol1 ? d : (xm > 0 ? tol1 : -tol1);
        fb = f(b);
    }
    return b;
}

// Near its maximum the profile is close to a parabola, whose 95 % interval
// is λ̂ ± sqrt(χ²₁(0.95) / -f''(λ̂)); the curvature comes from a central
// difference. Bracketing each bound by this width instead of the whole search
// range saves most of the root finder's steps, each a pass over the data.
template <class F>
long double QuadraticHalfWidth(const F& profile, long double at, long double top) {
    const long double h = 1e-3L;
    const long double curvature = (2 * top - profile(at - h) - profile(at + h)) / (h * h);
    const long double width = std::sqrt(2 * HalfChiSq95 / curvature);
    return curvature > 0 && std::isfinite(width) ? width : 2 * BoxCoxLambdaLimit;
}

// The interval bound between `from` (inside, drop > 0) and `limit`: the
// bracket grows from 1.5 quadratic widths by fourfold steps until the drop
// changes sign; when even `limit` lies inside, the bound is the limit.
template <class F>
long double IntervalBound(const F& drop, long double from, long double limit, long double width, bool& clipped) {
    const long double direction = limit < from ? -1 : 1;
    long double inner = from;
    clipped = false;
    for (long double step = 1.5L * width;; step *= 4) {
        long double outer = from + direction * step;
        if ((outer - limit) * direction >= 0) outer = limit;
        if (!(drop(outer) >= 0)) return BrentRoot(drop, inner, outer, 1e-7L);
        if (outer == limit) {
            clipped = true;
            return limit;
        }
        inner = outer;
    }
}

}  // namespace

BoxCoxProfile::BoxCoxProfile(std::span<const double> x) {
    u_.reserve(x.size());
    long double sum = 0;
    for (double v : x) {
        u_.push_back(std::log(v));
        sum += u_.back();
    }
    const double mean = x.empty() ? 0.0 : static_cast<double>(sum / static_cast<long double>(x.size()));
    for (double& u : u_) u -= mean;
}

long double BoxCoxProfile::operator()(long double lambda) const {
    // On the data scaled by their geometric mean the Jacobian term vanishes
    // and y = (x^λ - 1)/λ = expm1(λu)/λ keeps its digits near λ = 0.
    const long double n = static_cast<long double>(u_.size());
    const double l = static_cast<double>(lambda);
    long double s1 = 0, s2 = 0;
    if (l == 0) {
        for (double u : u_) {
            s1 += u;
            s2 += static_cast<long double>(u) * u;
        }
    } else {
        for (double u : u_) {
            const double y = std::expm1(l * u);
            s1 += y;
            s2 += static_cast<long double>(y) * y;
        }
    }
    const long double ss = std::max(s2 - s1 * s1 / n, 0.0L);
    if (!(ss > 0)) return -std::numeric_limits<long double>::infinity();
    const long double scale = l == 0 ? 0 : 2 * std::log(std::fabs(static_cast<long double>(l)));
    return -n / 2 * (std::log(ss / n) - scale);
}

std::string BoxCoxDataProblem(std::span<const double> x) {
    bool differ = false;
    for (double v : x) {
        if (!(v > 0) || !std::isfinite(v))
            return "The Box-Cox transformation needs positive values: a value <= 0 was found.";
        differ = differ || v != x.front();
    }
    if (!differ) return "The Box-Cox transformation needs at least two different values.";
    return {};
}

BoxCoxEstimate EstimateBoxCoxLambda(std::span<const double> x) {
    BoxCoxEstimate e;
    e.message = BoxCoxDataProblem(x);
    if (!e.message.empty()) return e;
    const BoxCoxProfile profile(x);
    const long double lo = -BoxCoxLambdaLimit, hi = BoxCoxLambdaLimit;
    e.lambda = BrentMinimum([&](long double l) { return -profile(l); }, lo, hi, 1e-7L);
    e.logLik = profile(e.lambda);
    // The signed root of the log-likelihood drop is close to linear in λ, so
    // the root finder's interpolation lands on the bounds in a few steps.
    auto drop = [&](long double l) {
        return std::sqrt(HalfChiSq95) - std::sqrt(std::max(e.logLik - profile(l), 0.0L));
    };
    const long double width = QuadraticHalfWidth(profile, e.lambda, e.logLik);
    e.lower = IntervalBound(drop, e.lambda, lo, width, e.lowerClipped);
    e.upper = IntervalBound(drop, e.lambda, hi, width, e.upperClipped);
    e.ok = true;
    return e;
}

BoxCoxRounding RoundBoxCoxLambda(const BoxCoxEstimate& e) {
    static constexpr long double conventional[] = {-2, -1, -0.5L, 0, 0.5L, 1, 2};
    BoxCoxRounding r;
    r.lambda = e.lambda;
    long double best = std::numeric_limits<long double>::infinity();
    for (long double c : conventional) {
        if (c < e.lower || c > e.upper) continue;
        const long double distance = std::fabs(c - e.lambda);
        // On an exact tie the smaller power, the simpler transformation.
        if (distance < best) {
            best = distance;
            r.lambda = c;
            r.rounded = true;
        }
    }
    return r;
}

long double BoxCoxTransform(long double x, long double lambda) {
    return lambda == 0 ? std::log(x) : std::pow(x, lambda);
}

}  // namespace amx
