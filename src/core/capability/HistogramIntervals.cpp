#include "capability/HistogramIntervals.h"

#include <algorithm>
#include <cmath>

#include "common/NumberText.h"
#include "engine/special/SpecialFunctions.h"

namespace amx {

namespace {

bool Finite(long double v) { return std::isfinite(v); }

}  // namespace

int DecimalsOf(long double x) {
    const long double L = Log10X(x);
    if (L < 0) return static_cast<int>(std::trunc(std::fabs(L))) + 1;
    if (L > 0) return -static_cast<int>(std::trunc(L));
    return 0;
}

int DisplayDecimals(const std::string& text, long double x) {
    int d = std::max(0, DecimalsOf(x));
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
        int after = 0;
        for (std::size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++after;
        d = std::max(d, after);
    }
    return d;
}

long double NiceIntervalWidth(long long n, long double k, long double range, long double minGap) {
    if (n <= 1 || !(range > 0) || !(k > 0) || !Finite(range)) return 1;
    long double e = range / k;
    if (minGap > 0 && e < minGap) e = minGap;
    // No clamp on f: a raw width of 1e22 or more must still give a width of
    // its own size, not 100.
    const int f = DecimalsOf(e) + 1;
    const long double scale = Pow10(f);
    const long double g = std::round(e * scale);
    long double step;
    if (g < 15)
        step = 10;
    else if (g < 27)
        step = 20;
    else if (g < 42)
        step = 30;
    else if (g < 75)
        step = 50;
    else
        step = 100;
    return step / scale;
}

long double RoundToMultiple(long double w, long double x) {
    if (!(w > 0)) return x;
    const long double sign = x > 0 ? 1 : (x < 0 ? -1 : 0);
    // The whole part in long double: a 64-bit integer overflows at 9.2e18 widths.
    return w * std::trunc((x + sign * w / 2) / w);
}

long double SmallestGap(std::span<const double> sorted) {
    long double gap = 0;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const long double d = static_cast<long double>(sorted[i]) - sorted[i - 1];
        if (d > 0 && (gap == 0 || d < gap)) gap = d;
    }
    return gap;
}

long double LowerFirstMidpoint(long double typed, long double w, long double lo) {
    if (!(w > 0)) return typed;
    const long double eps = w / 10000;
    if (!(lo < typed - w / 2 + eps)) return typed;
    // The smallest whole k with lo >= typed - k·w - w/2 + eps, in one step;
    // then a bounded correction for rounding.
    long double k = std::ceil((typed - w / 2 + eps - lo) / w);
    long double f = typed - k * w;
    for (int i = 0; i < 4 && lo < f - w / 2 + eps; ++i) f -= w;
    for (int i = 0; i < 4 && !(lo < (f + w) - w / 2 + eps) && f + w < typed; ++i) f += w;
    return f;
}

long double IntervalCountFor(long double first, long double w, long double hi) {
    return std::round((hi + w - (first - w / 2)) / w) + 1;
}

std::string IntervalNumberText(long double x) {
    std::string s = FormatFixed(9, x, false);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

long double IntervalPlan::UpperBound(long long i) const {
    return first + (i - 0.5L) * width + width / 10000;
}

IntervalPlan PlanIntervals(const IntervalRequest& req, long double lo, long double hi, long long n,
                           long double minGap) {
    IntervalPlan plan;
    const long double autoWidth = NiceIntervalWidth(n, req.k, hi - lo, minGap);
    plan.width = autoWidth;
    if (req.useWidth && req.width != 0) {
        if (req.width > 0 && Finite(req.width)) {
            plan.width = req.width;
            plan.widthTyped = true;
        } else {
            plan.message = "The interval size must be a positive number: the automatic size is used.";
        }
    }
    plan.first = RoundToMultiple(plan.width, lo);
    if (req.useFirst && Finite(req.first)) {
        plan.first = LowerFirstMidpoint(req.first, plan.width, lo);
        plan.firstTyped = true;
    }
    long double count = IntervalCountFor(plan.first, plan.width, hi);
    if (!(count <= MaxIntervals) && (plan.widthTyped || plan.firstTyped)) {
        plan.width = autoWidth;
        plan.first = RoundToMultiple(autoWidth, lo);
        plan.widthTyped = plan.firstTyped = false;
        plan.message =
            "More than 10,000 intervals: the automatic interval size and first midpoint are used.";
        count = IntervalCountFor(plan.first, plan.width, hi);
    }
    plan.count = count >= 1 && count <= MaxIntervals ? static_cast<long long>(count) : 1;
    return plan;
}

std::vector<long long> CountIntervals(std::span<const double> xs, const IntervalPlan& plan) {
    const long long K = plan.count;
    std::vector<long long> counts(static_cast<std::size_t>(std::max(K, 1LL)), 0);
    if (K < 1) return counts;
    const long double w = plan.width;
    const long double base = plan.first + w / 2 + w / 10000;  // upper bound of interval 1
    for (const double xd : xs) {
        const long double x = xd;
        // b = number of bounds at or below x; the value belongs to interval b + 1.
        long double est = std::floor((x - base) / w) + 1;
        long long b = est < 0 ? 0 : (est > K ? K : static_cast<long long>(est));
        while (b < K && plan.UpperBound(b + 1) <= x) ++b;
        while (b > 0 && plan.UpperBound(b) > x) --b;
        counts[static_cast<std::size_t>(std::min(b, K - 1))]++;
    }
    return counts;
}

}  // namespace amx
