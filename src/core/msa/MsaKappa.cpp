#include "msa/MsaKappa.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "engine/distributions/Distributions.h"
#include "engine/fitting/CrossTab.h"

namespace amx {

namespace {

std::size_t IndexOf(const std::vector<double>& sorted, double v) {
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
}

long double Sqrt0(long double radicand) { return radicand > 0 ? std::sqrt(radicand) : 0.0L; }

// Adds v to a sorted list of distinct values. Ratings are a few codes, so a
// search finds nearly every value already there.
void AddDistinct(std::vector<double>& sorted, double v) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), v);
    if (it == sorted.end() || *it != v) sorted.insert(it, v);
}

// κ, its standard errors and the symmetry test of a filled table.
KappaRow TableRow(CommonState& cs, const TCrossTab& t, const std::string& label) {
    KappaRow row;
    row.label = label;
    row.n = t.N();
    if (!t.HasTable()) {
        row.pKappa = row.pSym = NotAvailable;
        return row;
    }
    long double se0 = 0, se = 0, z = 0, p = NotAvailable;
    t.GenerateKappa(row.kappa, row.kappaMax, row.Pe, row.Po, se0, se, z, p);
    row.SE = se;
    row.pKappa = p;
    long double xmin = 0, ymin = 0, pmin = 0, ps = NotAvailable, chi2 = 0;
    int df = 0;
    t.SymmetryTest(cs, xmin, ymin, pmin, ps, df, chi2);
    row.pSym = ps;
    return row;
}

}  // namespace

CodedColumn::CodedColumn(std::span<const double> x) {
    for (double v : x)
        if (v != MissingValue) AddDistinct(values, v);
    codes.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        codes[i] = x[i] == MissingValue ? -1 : static_cast<int>(IndexOf(values, x[i]));
}

PairCounts::PairCounts(std::span<const double> x, std::span<const double> y)
    : PairCounts(CodedColumn(x), CodedColumn(y)) {}

PairCounts::PairCounts(const CodedColumn& x, const CodedColumn& y) {
    std::set_union(x.values.begin(), x.values.end(), y.values.begin(), y.values.end(), std::back_inserter(values_));
    std::vector<std::size_t> mapX(x.values.size()), mapY(y.values.size());
    for (std::size_t i = 0; i < mapX.size(); ++i) mapX[i] = IndexOf(values_, x.values[i]);
    for (std::size_t i = 0; i < mapY.size(); ++i) mapY[i] = IndexOf(values_, y.values[i]);
    const std::size_t k = values_.size(), n = std::min(x.codes.size(), y.codes.size());
    counts_.assign(k * k, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = x.codes[i], b = y.codes[i];
        if (a < 0 || b < 0) continue;
        ++counts_[mapX[a] * k + mapY[b]];
        ++n_;
    }
}

KappaRow PairKappaRow(CommonState& cs, const PairCounts& counts, const std::string& label) {
    const std::size_t k = counts.Values().size();
    std::vector<std::size_t> rowsX, rowsY;  // levels present on each side
    for (std::size_t i = 0; i < k; ++i) {
        long long mx = 0, my = 0;
        for (std::size_t j = 0; j < k; ++j) {
            mx += counts.Count(i, j);
            my += counts.Count(j, i);
        }
        if (mx > 0) rowsX.push_back(i);
        if (my > 0) rowsY.push_back(i);
    }
    TCrossTab t;
    if (rowsX.empty() || rowsY.empty()) {
        t.SetEmpty();
    } else {
        std::vector<std::vector<std::int64_t>> cells(rowsX.size(), std::vector<std::int64_t>(rowsY.size()));
        for (std::size_t a = 0; a < rowsX.size(); ++a)
            for (std::size_t b = 0; b < rowsY.size(); ++b) cells[a][b] = counts.Count(rowsX[a], rowsY[b]);
        t.SetCounts(cells);
        for (std::size_t a = 0; a < rowsX.size(); ++a) t.C1Index[a + 1] = counts.Values()[rowsX[a]];
        for (std::size_t b = 0; b < rowsY.size(); ++b) t.C2Index[b + 1] = counts.Values()[rowsY[b]];
    }
    return TableRow(cs, t, label);
}

KappaRow CategoryKappaRow(CommonState& cs, const PairCounts& counts, double c, double excluded) {
    const auto& v = counts.Values();
    std::vector<std::vector<std::int64_t>> cells(2, std::vector<std::int64_t>(2, 0));
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == excluded) continue;
        for (std::size_t j = 0; j < v.size(); ++j) {
            if (v[j] == excluded) continue;
            cells[v[i] == c ? 0 : 1][v[j] == c ? 0 : 1] += counts.Count(i, j);
        }
    }
    TCrossTab t;
    t.SetCounts(cells);
    return TableRow(cs, t, CategoryLabel(c) + " vs Not");
}

void KappaAccumulator::Add(const KappaRow& r) {
    ++rows;
    sumPo += r.Po;
    sumPe += r.Pe;
    sumKmax += r.kappaMax;
    lastN = r.n;
}

KappaRow KappaAccumulator::Average() const {
    KappaRow row;
    row.label = "Average";
    row.n = lastN;
    if (rows == 0) return row;
    row.Po = sumPo / rows;
    row.Pe = sumPe / rows;
    row.kappaMax = sumKmax / rows;
    if (row.Pe >= 1) {
        // Every rating the same: perfect agreement, as Cohen's κ itself reads it.
        row.kappa = row.kappaMax = 1;
    } else {
        row.kappa = (row.Po - row.Pe) / (1 - row.Pe);
    }
    return row;
}

std::vector<double> CategoryList(const std::vector<std::span<const double>>& columns) {
    std::vector<double> out;
    for (auto col : columns)
        for (double x : col)
            if (x != MissingValue) AddDistinct(out, x);
    return out;
}

MultiCounts::MultiCounts(const std::vector<std::span<const double>>& columns, const std::vector<double>& categories,
                         double excluded) {
    std::vector<CodedColumn> coded;
    coded.reserve(columns.size());
    for (auto col : columns) coded.emplace_back(col);
    std::vector<const CodedColumn*> pointers;
    for (const auto& c : coded) pointers.push_back(&c);
    Count(pointers, categories, excluded);
}

MultiCounts::MultiCounts(const std::vector<const CodedColumn*>& columns, const std::vector<double>& categories,
                         double excluded) {
    Count(columns, categories, excluded);
}

void MultiCounts::Count(const std::vector<const CodedColumn*>& columns, const std::vector<double>& categories,
                        double excluded) {
    m = columns.size();
    K = categories.size();
    const std::size_t H = K + 1;
    nkh.assign(m * H, 0);
    allOf.assign(H, 0);
    noneOf.assign(H, 0);
    // Per column: each code's class (K: outside the list, H: the excluded value).
    std::vector<std::vector<std::size_t>> classOf(m);
    std::size_t items = m ? columns[0]->codes.size() : 0;
    for (std::size_t k = 0; k < m; ++k) {
        items = std::min(items, columns[k]->codes.size());
        for (double v : columns[k]->values) {
            const std::size_t h = IndexOf(categories, v);
            classOf[k].push_back(v == excluded ? H : (h < K && categories[h] == v ? h : K));
        }
    }
    std::vector<std::size_t> cls(m);
    std::vector<unsigned char> present(H);
    for (std::size_t i = 0; i < items; ++i) {
        bool complete = true;
        // The first failing column decides.
        for (std::size_t k = 0; k < m && complete; ++k) {
            const int code = columns[k]->codes[i];
            complete = code >= 0 && (cls[k] = classOf[k][static_cast<std::size_t>(code)]) < H;
        }
        if (!complete) continue;
        ++n;
        bool same = true;
        std::fill(present.begin(), present.end(), 0);
        for (std::size_t k = 0; k < m; ++k) {
            present[cls[k]] = 1;
            ++nkh[k * H + cls[k]];
            if (cls[k] != cls[0]) same = false;
        }
        if (same && m > 0) {
            ++allEqual;
            ++allOf[cls[0]];
        }
        for (std::size_t h = 0; h < H; ++h)
            if (!present[h]) ++noneOf[h];
    }
}

KappaRow MultiKappaRow(const MultiCounts& mc, bool overall, std::size_t hc, const std::string& label) {
    KappaRow row;
    row.label = label;
    row.n = mc.n;
    if (mc.n == 0) {
        // No complete item: κ = Po = Pe = 0 and no test, p(Kappa) 999.
        row.kappaMax = MissingValue;
        row.pKappa = 999;
        return row;
    }
    const std::size_t m = mc.m, H = mc.K + 1;
    const long double nn = static_cast<long double>(mc.n), mm = static_cast<long double>(m);
    // An item agrees when its m ratings are equal (Overall), or for a category
    // row when all or none of them are that category.
    row.Po = (overall ? mc.allEqual : mc.allOf[hc] + mc.noneOf[hc]) / nn;
    const std::size_t classes = overall ? mc.K : 2;
    long double pe = 0, pmax = 0, A = 0, B = 0, C = 0, D = 0;
    for (std::size_t h = 0; h < classes; ++h) {
        long double P = 1, M = 1, T = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const long long inC = mc.nkh[k * H + hc];
            const long long count = overall ? mc.nkh[k * H + h] : (h == 0 ? inC : mc.n - inC);
            const long double share = count / nn;
            P *= share;
            M = std::min(M, share);
            T += count;
        }
        pe += P;
        pmax += M;
        const long double pb = T / (nn * mm), qb = 1 - pb;
        A += pb * qb;
        B += pb * qb * (qb - pb);
        C += pb * pb;
        D += pb * pb * pb;
    }
    row.Pe = pe;
    if (pe >= 1) {
        row.kappa = row.kappaMax = 0;
    } else {
        row.kappa = (row.Po - pe) / (1 - pe);
        row.kappaMax = (pmax - pe) / (1 - pe);
    }
    long double se0 = 0;
    const bool se0Formed = overall ? (A > 0 && m >= 2 && A > B) : (A * A - B > 0 && m >= 2);
    if (se0Formed) se0 = std::sqrt(2.0L) / (A * std::sqrt(nn * mm * (mm - 1))) * Sqrt0(A * A - B);
    row.pKappa = se0 > 0 ? NormalTail(1, row.kappa / se0) : 1.0L;
    const bool seFormed = overall ? (C < 1 && C > 0 && m >= 2) : (C < 1 && m >= 2);
    row.SE = seFormed ? Sqrt0(2 * (C - (2 * mm - 3) * C * C + 2 * (mm - 2) * D) /
                              (nn * mm * (mm - 1) * (1 - C) * (1 - C)))
                      : 0.0L;
    return row;
}

KappaRow MultiKappaRow(const std::vector<std::span<const double>>& columns, bool overall, double c,
                       const std::vector<double>& categories, double excluded) {
    if (overall) return MultiKappaRow(MultiCounts(columns, categories, excluded), true, 0, "Overall");
    // A category row needs only "c" against the rest.
    const MultiCounts counts(columns, std::vector<double>{c}, excluded);
    return MultiKappaRow(counts, false, 0, CategoryLabel(c) + " vs Not");
}

SystemValidityResult SystemValidity(const std::vector<std::span<const double>>& modes, std::span<const double> standard) {
    SystemValidityResult r;
    std::vector<std::span<const double>> all = modes;
    all.push_back(standard);
    const std::vector<double> cats = CategoryList(all);
    const std::size_t A = modes.size(), K = cats.size();
    std::vector<long double> qStd(K, 0), q(A * K, 0);
    std::size_t items = standard.size();
    for (auto col : modes) items = std::min(items, col.size());
    long long n = 0, O = 0;
    for (std::size_t i = 0; i < items; ++i) {
        bool complete = standard[i] != MissingValue;
        for (std::size_t s = 0; s < A && complete; ++s) complete = modes[s][i] != MissingValue;
        if (!complete) continue;
        ++n;
        qStd[IndexOf(cats, standard[i])] += 1;
        for (std::size_t s = 0; s < A; ++s) {
            q[s * K + IndexOf(cats, modes[s][i])] += 1;
            if (modes[s][i] == standard[i]) ++O;
        }
    }
    r.n = n;
    r.O = O;
    if (n < 1 || A == 0) return r;
    const long double nn = static_cast<long double>(n);
    r.P = O / (nn * A);
    if (n < 2) return r;
    // Every product in long double: four counts of 216 items already pass 2^31.
    long double e = 0, v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    for (std::size_t s = 0; s < A; ++s) {
        long double dot = 0;
        for (std::size_t j = 0; j < K; ++j) {
            const long double qs = q[s * K + j], qt = qStd[j];
            dot += qt * qs;
            v3 += qt * qt * qs;
            v4 += qs * qs * qt;
        }
        e += dot;
        v2 += dot * dot;
    }
    v1 = e;
    r.E = e / nn;
    r.V = v1 / (nn - 1) + v2 / (nn * nn * (nn - 1)) - v3 / (nn * (nn - 1)) - v4 / (nn * (nn - 1));
    r.G = r.V > 0 ? (O - r.E) / std::sqrt(r.V) : 0.0L;
    r.p = NormalTail(1, r.G);
    r.defined = true;
    return r;
}

std::string CategoryLabel(double c) { return FormatGeneral(c); }

}  // namespace amx
