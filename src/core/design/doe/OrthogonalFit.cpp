#include "design/doe/OrthogonalFit.h"

#include <bit>
#include <cmath>

namespace amx {

namespace {

// In place: h[w] = Σ_c v[c] (-1)^popcount(w & c).
void WalshHadamard(std::vector<long double>& v) {
    for (std::size_t len = 1; len < v.size(); len <<= 1)
        for (std::size_t i = 0; i < v.size(); i += len << 1)
            for (std::size_t j = i; j < i + len; ++j) {
                const long double a = v[j], b = v[j + len];
                v[j] = a + b;
                v[j + len] = a - b;
            }
}

// The product of the coded factors of `term` in the cell (bit f set: factor
// f high) is (-1)^(|term| - popcount(term & cell)): the transform's sign
// times (-1)^|term|.
long double TermSign(DoeTermMask term) { return std::popcount(term) % 2 ? -1.0L : 1.0L; }

struct Cells {
    std::vector<long double> count, sum;  // per cell of the corner runs
    std::vector<int> cellOfRun;           // -1 for a center point
    int corners = 0, centers = 0;
    long double centerSum = 0;
};

std::optional<Cells> CellsOfRuns(const FactorialRuns& runs) {
    const std::size_t k = runs.coded.size();
    Cells c;
    c.count.assign(std::size_t{1} << k, 0);
    c.sum.assign(c.count.size(), 0);
    for (int r = 0; r < runs.RunCount(); ++r) {
        const double y = runs.response[static_cast<std::size_t>(r)];
        if (runs.centerPoint[static_cast<std::size_t>(r)]) {
            c.cellOfRun.push_back(-1);
            ++c.centers;
            c.centerSum += y;
            continue;
        }
        int cell = 0;
        for (std::size_t f = 0; f < k; ++f) {
            const double x = runs.coded[f][static_cast<std::size_t>(r)];
            if (x != 1 && x != -1) return std::nullopt;
            if (x > 0) cell |= 1 << f;
        }
        c.cellOfRun.push_back(cell);
        c.count[static_cast<std::size_t>(cell)] += 1;
        c.sum[static_cast<std::size_t>(cell)] += y;
        ++c.corners;
    }
    if (c.corners == 0) return std::nullopt;
    return c;
}

// Columns T and U of the corner runs meet in Σ x_T x_U = S(T xor U), the
// transformed counts; orthogonal when that is 0 for every pair and for T
// with the constant (U = 0). Only the words with S ≠ 0 need trying.
bool TermsOrthogonal(const std::vector<long double>& wordSums, const std::vector<DoeTermMask>& terms) {
    std::vector<char> inModel(wordSums.size(), 0);
    for (DoeTermMask t : terms) inModel[t] = 1;
    std::vector<DoeTermMask> nonzero;
    for (std::size_t w = 1; w < wordSums.size(); ++w)
        if (wordSums[w] != 0) nonzero.push_back(static_cast<DoeTermMask>(w));
    if (static_cast<double>(nonzero.size()) * static_cast<double>(terms.size()) > 5e7) return false;
    for (DoeTermMask t : terms)
        for (DoeTermMask w : nonzero)
            if (w == t || inModel[t ^ w]) return false;
    return true;
}

}  // namespace

std::optional<LeastSquaresFit> OrthogonalFactorialFit(const FactorialRuns& runs, const std::vector<DoeTermMask>& terms,
                                                      bool curvature) {
    if (runs.coded.empty() || runs.coded.size() > 20) return std::nullopt;
    std::optional<Cells> cells = CellsOfRuns(runs);
    if (!cells || (curvature && cells->centers == 0)) return std::nullopt;
    std::vector<long double> wordSums = cells->count;
    WalshHadamard(wordSums);
    if (!TermsOrthogonal(wordSums, terms)) return std::nullopt;

    const std::size_t p = terms.size() + 1 + (curvature ? 1 : 0);
    const long double nF = cells->corners, nC = cells->centers, n = nF + nC;
    LeastSquaresFit fit;
    fit.rank = static_cast<int>(p);
    fit.dependent.assign(p, false);
    fit.coefficients.assign(p, 0);
    fit.sequentialSS.assign(p, 0);
    fit.inverseDiagonal.assign(p, 0);
    long double cornerTotal = 0;
    for (long double s : cells->sum) cornerTotal += s;
    const long double meanF = cornerTotal / nF, meanC = nC > 0 ? cells->centerSum / nC : 0;

    // The constant and the center-point indicator span "corner" and "center":
    // their fit is the two means.
    fit.coefficients[0] = curvature ? meanF : (cornerTotal + cells->centerSum) / n;
    fit.inverseDiagonal[0] = curvature ? 1 / nF : 1 / n;
    fit.sequentialSS[0] = fit.coefficients[0] * fit.coefficients[0] * (curvature ? nF : n);
    if (curvature) {
        fit.coefficients[p - 1] = meanC - meanF;
        fit.inverseDiagonal[p - 1] = 1 / nF + 1 / nC;
        fit.sequentialSS[p - 1] = nF * nC / n * (meanF - meanC) * (meanF - meanC);
    }
    std::vector<long double> contrasts = cells->sum;
    WalshHadamard(contrasts);
    std::vector<long double> effectsByWord(cells->count.size(), 0);
    for (std::size_t j = 0; j < terms.size(); ++j) {
        const long double xy = TermSign(terms[j]) * contrasts[terms[j]];
        fit.coefficients[j + 1] = xy / nF;
        fit.inverseDiagonal[j + 1] = 1 / nF;
        fit.sequentialSS[j + 1] = xy * xy / nF;
        effectsByWord[terms[j]] = TermSign(terms[j]) * fit.coefficients[j + 1];
    }
    // The terms' part of the fitted value of every cell, by the same transform.
    WalshHadamard(effectsByWord);
    const long double termsLeverage = static_cast<long double>(terms.size()) / nF;
    for (int r = 0; r < runs.RunCount(); ++r) {
        const int cell = cells->cellOfRun[static_cast<std::size_t>(r)];
        const long double yhat = cell < 0 ? (curvature ? meanC : fit.coefficients[0])
                                          : fit.coefficients[0] + effectsByWord[static_cast<std::size_t>(cell)];
        const long double e = runs.response[static_cast<std::size_t>(r)] - yhat;
        fit.fitted.push_back(yhat);
        fit.residualSS += e * e;
        fit.leverage.push_back(cell < 0 ? (curvature ? 1 / nC : 1 / n) : (curvature ? 1 / nF : 1 / n) + termsLeverage);
    }
    return fit;
}

}  // namespace amx
