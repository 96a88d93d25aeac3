#include "spc/RunsTests.h"

#include <algorithm>
#include <cmath>

#include "common/Sentinels.h"
#include "engine/distributions/Distributions.h"

namespace amx {

namespace {

// Row n of Pascal's triangle by additions only: C(n, 0) ... C(n, n).
std::vector<long double> PascalRow(int n) {
    std::vector<long double> row(static_cast<std::size_t>(n) + 1, 0.0L);
    row[0] = 1;
    for (int i = 1; i <= n; ++i)
        for (int j = i; j >= 1; --j) row[static_cast<std::size_t>(j)] += row[static_cast<std::size_t>(j) - 1];
    return row;
}

long double At(const std::vector<long double>& row, int j) {
    return j < 0 || j >= static_cast<int>(row.size()) ? 0.0L : row[static_cast<std::size_t>(j)];
}

// Arrangements of m1 and m2 symbols with exactly r runs (Swed and Eisenhart):
// r = 2j: 2 C(m1-1, j-1) C(m2-1, j-1); r = 2j+1:
// C(m1-1, j-1) C(m2-1, j) + C(m1-1, j) C(m2-1, j-1).
long double ArrangementsWithRuns(int r, const std::vector<long double>& a, const std::vector<long double>& b) {
    if (r < 2) return 0;
    const int j = r / 2;
    if (r % 2 == 0) return 2 * At(a, j - 1) * At(b, j - 1);
    return At(a, j - 1) * At(b, j) + At(a, j) * At(b, j - 1);
}

double NormalBelow(double z) { return static_cast<double>(NormalTail(1, -z)); }

}  // namespace

long double RunsExactly(int r, int m1, int m2) {
    if (m1 < 1 || m2 < 1) return r == 1 ? 1.0L : 0.0L;
    const auto a = PascalRow(m1 - 1), b = PascalRow(m2 - 1);
    return ArrangementsWithRuns(r, a, b) / At(PascalRow(m1 + m2), m1);
}

// P(from <= R <= to), summing the arrangements of the shorter side so a
// small tail keeps its digits.
long double RunsBetween(int from, int to, int m1, int m2) {
    if (m1 < 1 || m2 < 1) return from <= 1 && to >= 1 ? 1.0L : 0.0L;
    const int most = 2 * std::min(m1, m2) + (m1 == m2 ? 0 : 1);
    from = std::max(from, 2);
    to = std::min(to, most);
    if (from > to) return 0.0L;
    if (from == 2 && to == most) return 1.0L;
    const auto a = PascalRow(m1 - 1), b = PascalRow(m2 - 1);
    long double count = 0;
    for (int k = from; k <= to; ++k) count += ArrangementsWithRuns(k, a, b);
    return count / At(PascalRow(m1 + m2), m1);
}

long double RunsAtMost(int r, int m1, int m2) { return RunsBetween(1, r, m1, m2); }
long double RunsAtLeast(int r, int m1, int m2) { return RunsBetween(r, m1 + m2, m1, m2); }

double MedianOfValues(std::vector<double> x) {
    if (x.empty()) return MissingValue;
    const std::size_t mid = x.size() / 2;
    std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(mid), x.end());
    const double hi = x[mid];
    if (x.size() % 2 == 1) return hi;
    const double lo = *std::max_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(mid));
    return lo + (hi - lo) / 2;
}

RunsAboutMedian RunsAboutMedianOf(const std::vector<double>& x) {
    RunsAboutMedian t;
    t.median = MedianOfValues(x);
    t.pClustering = t.pMixtures = static_cast<double>(NotAvailable);
    int side = 0, length = 0;
    for (double v : x) {
        if (v == t.median) continue;
        const int s = v > t.median ? 1 : -1;
        (s > 0 ? t.above : t.below)++;
        if (s != side) {
            ++t.runs;
            length = 0;
            side = s;
        }
        t.longest = std::max(t.longest, ++length);
    }
    const int m1 = t.above, m2 = t.below, N = m1 + m2;
    if (m1 == 0 || m2 == 0) return t;
    t.expected = 1 + 2.0 * m1 * m2 / N;
    t.exact = N <= ExactRunsLimit;
    if (t.exact) {
        t.pClustering = static_cast<double>(RunsAtMost(t.runs, m1, m2));
        t.pMixtures = static_cast<double>(RunsAtLeast(t.runs, m1, m2));
    } else {
        const double p = 2.0 * m1 * m2;
        const double sd = std::sqrt(p * (p - N) / (static_cast<double>(N) * N * (N - 1)));
        t.pClustering = NormalBelow((t.runs + 0.5 - t.expected) / sd);
        t.pMixtures = 1 - NormalBelow((t.runs - 0.5 - t.expected) / sd);
    }
    return t;
}

RunsUpDown RunsUpDownOf(const std::vector<double>& x) {
    RunsUpDown t;
    t.pTrends = t.pOscillation = static_cast<double>(NotAvailable);
    if (x.empty()) return t;
    t.n = 1;
    int direction = 0, length = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i] == x[i - 1]) continue;
        ++t.n;
        const int d = x[i] > x[i - 1] ? 1 : -1;
        if (d != direction) {
            ++t.runs;
            length = 0;
            direction = d;
        }
        t.longest = std::max(t.longest, ++length);
    }
    t.expected = (2.0 * t.n - 1) / 3;
    // (16n - 29)/90 holds from four values on; three give 2/9 (runs 1, 2,
    // 2, 2, 2, 1 over the six orders).
    t.variance = t.n == 3 ? 2.0 / 9 : t.n < 3 ? 0.0 : (16.0 * t.n - 29) / 90;
    if (t.n < 4) return t;
    const double sd = std::sqrt(t.variance);
    t.pTrends = NormalBelow((t.runs + 0.5 - t.expected) / sd);
    t.pOscillation = 1 - NormalBelow((t.runs - 0.5 - t.expected) / sd);
    return t;
}

}  // namespace amx
