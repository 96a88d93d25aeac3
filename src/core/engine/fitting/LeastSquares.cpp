#include "engine/fitting/LeastSquares.h"

#include <cmath>

namespace amx {

namespace {

using Column = std::vector<long double>;

long double Dot(const Column& a, const Column& b) {
    long double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

// The upper-triangular inverse of R over the independent columns, by back
// substitution column by column; R is stored by rows, r[i][j] for j >= i.
std::vector<Column> UpperInverse(const std::vector<Column>& r) {
    const std::size_t m = r.size();
    std::vector<Column> inv(m, Column(m, 0));
    for (std::size_t j = 0; j < m; ++j) {
        inv[j][j] = 1 / r[j][j];
        for (std::size_t i = j; i-- > 0;) {
            long double s = 0;
            for (std::size_t k = i + 1; k <= j; ++k) s += r[i][k] * inv[k][j];
            inv[i][j] = -s / r[i][i];
        }
    }
    return inv;
}

}  // namespace

LeastSquaresFit FitLeastSquares(const std::vector<std::vector<double>>& columns, std::span<const double> y) {
    const std::size_t n = y.size(), p = columns.size();
    LeastSquaresFit fit;
    fit.dependent.assign(p, false);
    fit.coefficients.assign(p, 0);
    fit.sequentialSS.assign(p, 0);
    fit.inverseDiagonal.assign(p, 0);

    // Orthonormal q of the independent columns, and R by rows over them.
    std::vector<Column> q;
    std::vector<Column> r;
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < p; ++j) {
        Column v(columns[j].begin(), columns[j].end());
        const long double norm0 = std::sqrt(Dot(v, v));
        Column rj(q.size(), 0);
        for (std::size_t i = 0; i < q.size(); ++i) {
            const long double c = Dot(q[i], v);
            rj[i] = c;
            for (std::size_t t = 0; t < n; ++t) v[t] -= c * q[i][t];
        }
        const long double norm = std::sqrt(Dot(v, v));
        if (!(norm0 > 0) || !(norm > 1e-9L * norm0)) {
            fit.dependent[j] = true;
            continue;
        }
        for (long double& x : v) x /= norm;
        for (std::size_t i = 0; i < q.size(); ++i) r[i].push_back(rj[i]);
        r.push_back(Column(kept.size(), 0));
        r.back().push_back(norm);
        q.push_back(std::move(v));
        kept.push_back(j);
    }
    // R stored by rows with leading zeros: row i has entries 0..m-1.
    const std::size_t m = kept.size();
    for (auto& row : r) row.resize(m, 0);
    fit.rank = static_cast<int>(m);

    Column z(y.begin(), y.end());
    Column c(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        c[i] = Dot(q[i], z);
        for (std::size_t t = 0; t < n; ++t) z[t] -= c[i] * q[i][t];
        fit.sequentialSS[kept[i]] = c[i] * c[i];
    }
    fit.residualSS = Dot(z, z);
    fit.fitted.resize(n);
    for (std::size_t t = 0; t < n; ++t) fit.fitted[t] = static_cast<long double>(y[t]) - z[t];

    // R b = c.
    Column b(m, 0);
    for (std::size_t i = m; i-- > 0;) {
        long double s = c[i];
        for (std::size_t k = i + 1; k < m; ++k) s -= r[i][k] * b[k];
        b[i] = s / r[i][i];
    }
    const std::vector<Column> inv = UpperInverse(r);
    for (std::size_t i = 0; i < m; ++i) {
        fit.coefficients[kept[i]] = b[i];
        long double d = 0;
        for (std::size_t k = i; k < m; ++k) d += inv[i][k] * inv[i][k];
        fit.inverseDiagonal[kept[i]] = d;
    }
    fit.leverage.assign(n, 0);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t t = 0; t < n; ++t) fit.leverage[t] += q[i][t] * q[i][t];
    return fit;
}

}  // namespace amx
