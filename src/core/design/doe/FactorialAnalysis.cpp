#include "design/doe/FactorialAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "common/CommonState.h"
#include "design/doe/DefiningRelation.h"
#include "design/doe/OrthogonalFit.h"
#include "engine/distributions/Distributions.h"
#include "engine/fitting/LeastSquares.h"
#include "worksheet/Worksheet.h"

namespace amx {

namespace {

// One column of the model matrix: what it stands for; its values are formed
// on demand (a full model of 2^10 in 4096 runs would hold 4 million).
struct ModelColumn {
    std::string name;
    DoeRowKind kind;
    DoeTermMask term = 0;
    int block = 0;  // Block columns: the block coded +1
};

std::vector<double> ColumnValues(const FactorialRuns& runs, const ModelColumn& c) {
    const std::size_t n = static_cast<std::size_t>(runs.RunCount());
    std::vector<double> v(n, 1.0);
    switch (c.kind) {
    case DoeRowKind::Constant: break;
    case DoeRowKind::Block: {
        // Effect coding: the block is +1 in its own column, the last block -1
        // in every column, so the coefficients are deviations from the mean.
        const int last = static_cast<int>(runs.blockNames.size()) - 1;
        for (std::size_t r = 0; r < n; ++r) v[r] = runs.block[r] == c.block ? 1.0 : runs.block[r] == last ? -1.0 : 0.0;
        break;
    }
    case DoeRowKind::Term:
        for (std::size_t f = 0; f < runs.coded.size(); ++f)
            if (c.term >> f & 1u)
                for (std::size_t r = 0; r < n; ++r) v[r] *= runs.coded[f][r];
        break;
    case DoeRowKind::Curvature:
        for (std::size_t r = 0; r < n; ++r) v[r] = runs.centerPoint[r] ? 1.0 : 0.0;
        break;
    }
    return v;
}

std::vector<DoeTermMask> ChooseTerms(const FactorialDesign& design, const DoeAnalysisRequest& req,
                                     std::vector<std::string>& notes) {
    if (req.terms.empty()) return TermsUpToOrder(design.FactorCount(), req.order);
    std::vector<DoeTermMask> added;
    std::vector<DoeTermMask> terms = HierarchicalClosure(req.terms, &added);
    if (!added.empty()) {
        std::string names;
        for (DoeTermMask t : added) names += (names.empty() ? "" : " ") + TermName(t);
        notes.push_back("Terms added to keep the model hierarchical: " + names + ".");
    }
    return terms;
}

// In a fraction a term whose alias chain holds an earlier term (or the mean)
// has the same column as that term: it is left out, and the note names the
// alias it was lost to. The chain of a term is its product with every word of
// the defining relation; the relation is formed once, as a full model of 15
// factors in 32 runs has 32767 terms to try against 1023 words.
std::vector<DoeTermMask> DropAliasedTerms(const FactorialDesign& design, const std::vector<DoeTermMask>& terms,
                                          std::vector<std::string>& notes) {
    const std::vector<EffectWord> relation = DefiningRelation(design);
    if (relation.empty()) return terms;
    std::vector<char> kept(std::size_t{1} << design.FactorCount(), 0);
    std::vector<DoeTermMask> out;
    std::string dropped;
    for (DoeTermMask t : terms) {
        const EffectWord term{t, false};
        const EffectWord* lostTo = nullptr;
        for (const EffectWord& w : relation) {
            const EffectWord alias = term * w;
            if (alias.letters == 0 || kept[alias.letters]) {
                lostTo = &w;
                break;
            }
        }
        if (!lostTo) {
            kept[t] = 1;
            out.push_back(t);
            continue;
        }
        const DoeTermMask with = (term * *lostTo).letters;
        dropped += (dropped.empty() ? "" : ", ") + TermName(t) + " (= " + (with ? TermName(with) : "the mean") + ")";
    }
    if (!dropped.empty()) notes.push_back("Terms aliased with earlier terms left out: " + dropped + ".");
    return out;
}

std::vector<ModelColumn> BuildModelColumns(const FactorialRuns& runs, const std::vector<DoeTermMask>& terms,
                                           bool blocksTerm) {
    std::vector<ModelColumn> cols{{"Constant", DoeRowKind::Constant}};
    const int blocks = static_cast<int>(runs.blockNames.size());
    if (blocksTerm && blocks > 1)
        for (int b = 0; b + 1 < blocks; ++b)
            cols.push_back({"Blocks " + runs.blockNames[static_cast<std::size_t>(b)], DoeRowKind::Block, 0, b});
    for (DoeTermMask t : terms) cols.push_back({TermName(t), DoeRowKind::Term, t});
    const int centers = runs.CenterPointCount();
    if (centers > 0 && centers < runs.RunCount()) cols.push_back({"Ct Pt", DoeRowKind::Curvature});
    return cols;
}

// The Gram-Schmidt fit takes about n·p² steps in extended precision; past
// this a user waits for minutes (a full 2^10 model in 4096 runs with one run
// missing) or runs out of memory (a full 2^15 in blocks).
constexpr double MaxGeneralFitWork = 1e9;

// The orthogonal designs' closed form when it applies (no block columns),
// else the regression engine's Gram-Schmidt fit; nothing when that is too
// large to compute.
std::optional<LeastSquaresFit> FitModel(const FactorialRuns& runs, const std::vector<ModelColumn>& cols,
                                        const std::vector<DoeTermMask>& terms, bool& orthogonal) {
    const bool blockColumns = cols.size() > 1 && cols[1].kind == DoeRowKind::Block;
    const bool curvature = cols.back().kind == DoeRowKind::Curvature;
    orthogonal = false;
    if (!blockColumns)
        if (auto fit = OrthogonalFactorialFit(runs, terms, curvature)) {
            orthogonal = true;
            return fit;
        }
    const double p = static_cast<double>(cols.size());
    if (static_cast<double>(runs.RunCount()) * p * p > MaxGeneralFitWork) return std::nullopt;
    std::vector<std::vector<double>> x;
    for (const ModelColumn& c : cols) x.push_back(ColumnValues(runs, c));
    return FitLeastSquares(x, runs.response);
}

// Σ (x - x̄)²: the total sum of squares of the response, and with
// [(X'X)^-1]_jj a column's variance inflation factor.
long double CentredSquares(const std::vector<double>& x) {
    long double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<long double>(x.size());
    long double s = 0;
    for (double v : x) s += (v - mean) * (v - mean);
    return s;
}

// Pure error: the spread of the responses within runs of identical settings
// (factors and block).
void PureError(const FactorialRuns& runs, long double& ss, int& df) {
    std::map<std::vector<double>, std::vector<double>> groups;
    for (int r = 0; r < runs.RunCount(); ++r) {
        std::vector<double> key{static_cast<double>(runs.block[static_cast<std::size_t>(r)])};
        for (const auto& f : runs.coded) key.push_back(f[static_cast<std::size_t>(r)]);
        groups[key].push_back(runs.response[static_cast<std::size_t>(r)]);
    }
    ss = 0;
    df = 0;
    for (const auto& [key, ys] : groups) {
        long double mean = 0;
        for (double y : ys) mean += y;
        mean /= static_cast<long double>(ys.size());
        for (double y : ys) ss += (y - mean) * (y - mean);
        df += static_cast<int>(ys.size()) - 1;
    }
}

std::string OrderSource(int order) {
    return order == 1 ? "Main Effects" : std::to_string(order) + "-Way Interactions";
}

DoeAnovaRow TestedRow(CommonState& cs, std::string source, int indent, int df, long double ss, long double mse,
                      int errorDf) {
    DoeAnovaRow row{std::move(source), df, ss, df > 0 ? ss / df : 0, 0, 0, false, indent};
    if (df > 0 && errorDf > 0 && mse > 0) {
        row.f = row.ms / mse;
        row.p = FTail(cs, 1, df, errorDf, row.f);
        row.tested = true;
    }
    return row;
}

// The model's sources from the sequential sums of squares, in the order the
// columns entered: blocks, the terms by order, curvature.
void FillAnova(CommonState& cs, DoeAnalysis& a, const std::vector<ModelColumn>& cols, const LeastSquaresFit& fit,
               long double sst) {
    std::vector<std::pair<std::string, std::pair<int, long double>>> parts;
    auto add = [&](const std::string& source, long double ss) {
        if (parts.empty() || parts.back().first != source) parts.push_back({source, {0, 0}});
        parts.back().second.first += 1;
        parts.back().second.second += ss;
    };
    for (std::size_t j = 1; j < cols.size(); ++j) {
        if (fit.dependent[j]) continue;
        const ModelColumn& c = cols[j];
        add(c.kind == DoeRowKind::Block       ? "Blocks"
            : c.kind == DoeRowKind::Curvature ? "Curvature"
                                              : OrderSource(TermOrder(c.term)),
            fit.sequentialSS[j]);
    }
    const int modelDf = fit.rank - 1;
    a.anova.push_back(TestedRow(cs, "Model", 0, modelDf, sst - fit.residualSS, a.mse, a.errorDf));
    for (const auto& [source, dfss] : parts)
        a.anova.push_back(TestedRow(cs, source, 1, dfss.first, dfss.second, a.mse, a.errorDf));
    a.anova.push_back({"Residual Error", a.errorDf, fit.residualSS, a.mse, 0, 0, false, 0});
    long double pureSS = 0;
    int pureDf = 0;
    PureError(a.runs, pureSS, pureDf);
    const int lackDf = a.errorDf - pureDf;
    if (pureDf > 0 && lackDf > 0) {
        const long double pureMs = pureSS / pureDf;
        DoeAnovaRow lack{"Lack of Fit", lackDf, std::max<long double>(fit.residualSS - pureSS, 0), 0, 0, 0, false, 1};
        lack.ms = lack.ss / lackDf;
        if (pureMs > 0) {
            lack.f = lack.ms / pureMs;
            lack.p = FTail(cs, 1, lackDf, pureDf, lack.f);
            lack.tested = true;
        }
        a.anova.push_back(lack);
        a.anova.push_back({"Pure Error", pureDf, pureSS, pureMs, 0, 0, false, 1});
    }
    a.anova.push_back({"Total", a.runs.RunCount() - 1, sst, 0, 0, 0, false, 0});
}

// With an orthogonal fit every term's VIF is 1 by construction (its column
// has mean 0 and Σx² = 1/[(X'X)^-1]_jj), so only the other columns are formed.
void FillCoefficients(DoeAnalysis& a, const std::vector<ModelColumn>& cols, const LeastSquaresFit& fit,
                      bool orthogonal, std::vector<std::string>& dropped) {
    for (std::size_t j = 0; j < cols.size(); ++j) {
        const ModelColumn& c = cols[j];
        if (fit.dependent[j]) {
            dropped.push_back(c.name);
            continue;
        }
        DoeCoefficientRow row;
        row.name = c.name;
        row.kind = c.kind;
        row.term = c.term;
        row.coef = fit.coefficients[j];
        row.effect = c.kind == DoeRowKind::Term ? 2 * row.coef : 0;
        if (c.kind == DoeRowKind::Constant) row.vif = 0;
        else if (orthogonal && c.kind == DoeRowKind::Term) row.vif = 1;
        else row.vif = fit.inverseDiagonal[j] * CentredSquares(ColumnValues(a.runs, c));
        if (c.kind == DoeRowKind::Term) a.terms.push_back(c.term);
        a.coefficients.push_back(row);
    }
}

void TestCoefficients(CommonState& cs, DoeAnalysis& a, const std::vector<ModelColumn>& cols,
                      const LeastSquaresFit& fit, long double alpha) {
    std::size_t row = 0;
    for (std::size_t j = 0; j < cols.size(); ++j) {
        if (fit.dependent[j]) continue;
        DoeCoefficientRow& c = a.coefficients[row++];
        c.se = std::sqrt(a.mse * fit.inverseDiagonal[j]);
        if (!(c.se > 0)) continue;
        c.t = c.coef / c.se;
        c.p = TTail(cs, 2, a.errorDf, c.t);
        c.tested = true;
        c.standardized = c.t;
        c.significant = c.kind != DoeRowKind::Constant && c.p < alpha;
    }
    a.critical = InvT(cs, 2, a.errorDf, alpha);
}

// Lenth's margins stand in for the t tests only where the effects are
// independent with one variance: an orthogonal design, every VIF 1.
bool EffectsOrthogonal(const DoeAnalysis& a, const std::vector<ModelColumn>& cols, const LeastSquaresFit& fit) {
    long double first = -1;
    for (std::size_t j = 0; j < cols.size(); ++j) {
        if (fit.dependent[j] || cols[j].kind != DoeRowKind::Term) continue;
        if (first < 0) first = fit.inverseDiagonal[j];
        if (std::fabs(fit.inverseDiagonal[j] - first) > 1e-9L * first) return false;
    }
    for (const DoeCoefficientRow& c : a.coefficients)
        if (c.kind == DoeRowKind::Term && std::fabs(c.vif - 1) > 1e-9L) return false;
    return first > 0;
}

bool ApplyLenth(CommonState& cs, DoeAnalysis& a) {
    std::vector<long double> effects;
    for (const DoeCoefficientRow& c : a.coefficients)
        if (c.kind == DoeRowKind::Term) effects.push_back(c.effect);
    a.lenth = LenthPseudoStandardError(cs, effects);
    if (!a.lenth.ok) return false;
    a.usesLenth = true;
    a.critical = a.lenth.tME;
    for (DoeCoefficientRow& c : a.coefficients) {
        if (c.kind != DoeRowKind::Term) continue;
        c.standardized = c.effect / a.lenth.pse;
        c.significant = std::fabs(c.effect) > a.lenth.me;
        c.beyondSme = std::fabs(c.effect) > a.lenth.sme;
    }
    return true;
}

void FillFitStatistics(DoeAnalysis& a, const LeastSquaresFit& fit, long double sst) {
    const int n = a.runs.RunCount();
    a.s = std::sqrt(a.mse);
    a.r2 = sst > 0 ? 1 - fit.residualSS / sst : 0;
    a.r2adj = sst > 0 && a.errorDf > 0 ? 1 - (fit.residualSS / a.errorDf) / (sst / (n - 1)) : 0;
    a.fitted = fit.fitted;
    a.leverage = fit.leverage;
    a.residuals.resize(static_cast<std::size_t>(n));
    a.havePredicted = a.errorDf > 0 && sst > 0;
    a.press = 0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(n); ++r) {
        a.residuals[r] = a.runs.response[r] - fit.fitted[r];
        const long double h = 1 - fit.leverage[r];
        // A run the model fits exactly by itself (leverage 1) has no
        // prediction error: PRESS, and predicted R², are not available.
        if (h < 1e-9L) a.havePredicted = false;
        else a.press += (a.residuals[r] / h) * (a.residuals[r] / h);
    }
    a.r2pred = a.havePredicted ? 1 - a.press / sst : 0;
}

// The coded model Σ b_T Π x_f with x_f = (X_f - c_f)/h_f expanded into
// monomials of the actual values X_f: each term T adds to every subset S of
// its factors b_T Π_{f∈S} 1/h_f Π_{f∈T\S} (-c_f/h_f). Text factors stay coded.
void FillUncodedEquation(DoeAnalysis& a, const FactorialDesign& design) {
    // A full model of many factors expands into 3^k monomials: such an
    // equation would be unreadable, and it is not written.
    double monomialCount = 0;
    for (const DoeCoefficientRow& c : a.coefficients)
        if (c.kind == DoeRowKind::Term) monomialCount += std::ldexp(1.0, TermOrder(c.term));
    if (monomialCount > 4096) {
        a.notes.push_back("The equation in uncoded units is not written for a model of this size.");
        return;
    }
    std::map<DoeTermMask, long double> monomials, magnitude;
    long double constant = 0, curvature = 0;
    bool haveCurvature = false;
    for (const DoeCoefficientRow& c : a.coefficients) {
        if (c.kind == DoeRowKind::Constant) constant += c.coef;
        if (c.kind == DoeRowKind::Curvature) {
            curvature = c.coef;
            haveCurvature = true;
        }
        if (c.kind != DoeRowKind::Term) continue;
        for (DoeTermMask s = c.term;; s = (s - 1) & c.term) {
            long double v = c.coef;
            for (int f = 0; f < design.FactorCount(); ++f) {
                if (!(c.term >> f & 1u)) continue;
                const DoeFactor& fac = design.factors[static_cast<std::size_t>(f)];
                const long double h = fac.numeric ? (fac.high - fac.low) / 2.0L : 1;
                const long double centre = fac.numeric ? (fac.high + fac.low) / 2.0L : 0;
                v *= (s >> f & 1u) ? 1 / h : -centre / h;
            }
            if (s == 0) constant += v;
            else {
                monomials[s] += v;
                magnitude[s] += std::fabs(v);
            }
            if (s == 0) break;
        }
    }
    a.uncoded.push_back({"Constant", constant});
    std::vector<DoeTermMask> order;
    for (auto& [m, v] : monomials) {
        // Contributions that cancel leave rounding noise whose sign would
        // print as "+ 0.0000" or "- 0.0000" by the last bit: make it 0.
        if (std::fabs(v) <= 1e-12L * magnitude[m]) v = 0;
        order.push_back(m);
    }
    SortTerms(order);
    for (DoeTermMask m : order) {
        std::string name;
        for (int f = 0; f < design.FactorCount(); ++f)
            if (m >> f & 1u) name += (name.empty() ? "" : "*") + design.factors[static_cast<std::size_t>(f)].name;
        a.uncoded.push_back({name, monomials[m]});
    }
    if (haveCurvature) a.uncoded.push_back({"Ct Pt", curvature});
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
}

}  // namespace

DoeAnalysis AnalyseFactorialDesign(CommonState& cs, const Worksheet& ws, const FactorialDesign& design,
                                   const DoeAnalysisRequest& req) {
    DoeAnalysis a;
    a.response = ws.ColumnName(req.responseColumn);
    if (req.responseColumn < 1 || req.responseColumn > ws.ColumnCount()) {
        a.error = "Choose the response column.";
        return a;
    }
    if (!ReadFactorialRuns(ws, design, req.responseColumn, a.runs, a.error)) return a;
    if (a.runs.leftOut > 0)
        a.notes.push_back(std::to_string(a.runs.leftOut) + (a.runs.leftOut == 1 ? " run" : " runs") +
                          " with a missing response left out.");
    if (a.runs.RunCount() < 2) {
        a.error = "Response " + a.response + " has fewer than two values: type the responses of the runs first.";
        return a;
    }
    const std::vector<DoeTermMask> terms = DropAliasedTerms(design, ChooseTerms(design, req, a.notes), a.notes);
    const std::vector<ModelColumn> cols = BuildModelColumns(a.runs, terms, req.blocksTerm);
    bool orthogonal = false;
    const std::optional<LeastSquaresFit> fitted = FitModel(a.runs, cols, terms, orthogonal);
    if (!fitted) {
        a.error = "The model has " + std::to_string(terms.size()) + " terms for " + std::to_string(a.runs.RunCount()) +
                  " runs, too many to fit when runs are missing or blocks enter the model. Fit terms up to a lower "
                  "order.";
        return a;
    }
    const LeastSquaresFit& fit = *fitted;
    std::vector<std::string> dropped;
    FillCoefficients(a, cols, fit, orthogonal, dropped);
    if (!dropped.empty())
        a.notes.push_back("Terms left out, not estimable from these runs apart from earlier terms: " +
                          JoinNames(dropped) + ".");
    const long double sst = CentredSquares(a.runs.response);
    a.errorDf = a.runs.RunCount() - fit.rank;
    a.mse = a.errorDf > 0 ? fit.residualSS / a.errorDf : 0;
    if (a.errorDf > 0) {
        TestCoefficients(cs, a, cols, fit, req.alpha);
    } else if (!EffectsOrthogonal(a, cols, fit) || !ApplyLenth(cs, a)) {
        a.error = "The model leaves no degrees of freedom for error, and Lenth's pseudo standard error needs at least "
                  "three independent effects of one variance" +
                  std::string(a.runs.leftOut > 0 ? " (runs left out make the effects dependent)" : "") +
                  ". Fit fewer terms.";
        return a;
    }
    FillAnova(cs, a, cols, fit, sst);
    FillFitStatistics(a, fit, sst);
    FillUncodedEquation(a, design);
    a.ok = true;
    return a;
}

}  // namespace amx
