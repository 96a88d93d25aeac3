#include "design/doe/FactorialCharts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "engine/distributions/Distributions.h"

namespace amx {

long double EffectNormalScore(int i, int m) {
    const long double q = (i - 0.5L) / m;
    return -InvNormal(1, q);
}

long double EffectHalfNormalScore(int i, int m) {
    const long double q = 0.5L + 0.5L * (i - 0.5L) / m;
    return -InvNormal(1, q);
}

namespace {

std::vector<const DoeCoefficientRow*> TermRows(const DoeAnalysis& a) {
    std::vector<const DoeCoefficientRow*> rows;
    for (const DoeCoefficientRow& c : a.coefficients)
        if (c.kind == DoeRowKind::Term) rows.push_back(&c);
    return rows;
}

DoeParetoData Pareto(const DoeAnalysis& a) {
    DoeParetoData p;
    for (const DoeCoefficientRow* c : TermRows(a))
        p.bars.push_back({c->name, std::fabs(c->standardized), c->significant});
    std::stable_sort(p.bars.begin(), p.bars.end(),
                     [](const DoeParetoBar& x, const DoeParetoBar& y) { return x.value > y.value; });
    p.critical = a.critical;
    p.valueLabel = a.usesLenth ? "|Effect| / PSE" : "Standardized Effect";
    p.criticalLabel = a.usesLenth ? "Lenth ME: t(0.975; m/3 = " + FormatFixed(2, a.lenth.df, false) + ") = "
                                  : "t(0.975; " + std::to_string(a.errorDf) + ") = ";
    p.criticalLabel += FormatFixed(3, a.critical, false);
    return p;
}

DoeEffectPlotData EffectPlot(const DoeAnalysis& a, bool halfNormal) {
    DoeEffectPlotData plot;
    plot.halfNormal = halfNormal;
    for (const DoeCoefficientRow* c : TermRows(a))
        plot.points.push_back({c->name, halfNormal ? std::fabs(c->effect) : c->effect, 0, c->significant});
    std::stable_sort(plot.points.begin(), plot.points.end(),
                     [](const DoeEffectPoint& x, const DoeEffectPoint& y) { return x.effect < y.effect; });
    const int m = static_cast<int>(plot.points.size());
    for (int i = 0; i < m; ++i)
        plot.points[static_cast<std::size_t>(i)].score = halfNormal ? EffectHalfNormalScore(i + 1, m)
                                                                    : EffectNormalScore(i + 1, m);
    // The line the inactive effects follow: their standard error, or Lenth's PSE.
    if (a.usesLenth) plot.sigma = a.lenth.pse;
    else {
        for (const DoeCoefficientRow* c : TermRows(a)) plot.sigma = std::max(plot.sigma, 2 * c->se);
    }
    return plot;
}

std::string LevelLabel(const DoeFactor& f, bool high) {
    if (!f.numeric) return high ? f.highText : f.lowText;
    return FormatFixedOrGeneral(-1, high ? f.high : f.low);
}

// Means of the corner runs at each level of every factor.
void LevelMeans(const FactorialDesign& design, const DoeAnalysis& a, DoeChartData& d) {
    const FactorialRuns& runs = a.runs;
    for (int f = 0; f < design.FactorCount(); ++f) {
        long double sum[2] = {0, 0};
        int count[2] = {0, 0};
        for (int r = 0; r < runs.RunCount(); ++r) {
            const double x = runs.coded[static_cast<std::size_t>(f)][static_cast<std::size_t>(r)];
            if (x != -1 && x != 1) continue;
            sum[x > 0] += runs.response[static_cast<std::size_t>(r)];
            ++count[x > 0];
        }
        const DoeFactor& fac = design.factors[static_cast<std::size_t>(f)];
        d.mainEffects.push_back({fac.name, LevelLabel(fac, false), LevelLabel(fac, true),
                                 count[0] ? sum[0] / count[0] : 0, count[1] ? sum[1] / count[1] : 0});
    }
}

void InteractionMeans(const FactorialDesign& design, const DoeAnalysis& a, DoeChartData& d) {
    const FactorialRuns& runs = a.runs;
    for (int i = 0; i < design.FactorCount(); ++i) {
        for (int j = i + 1; j < design.FactorCount(); ++j) {
            DoeInteractionCell cell{i, j, {}};
            long double sum[2][2] = {{0, 0}, {0, 0}};
            int count[2][2] = {{0, 0}, {0, 0}};
            for (int r = 0; r < runs.RunCount(); ++r) {
                const double xi = runs.coded[static_cast<std::size_t>(i)][static_cast<std::size_t>(r)];
                const double xj = runs.coded[static_cast<std::size_t>(j)][static_cast<std::size_t>(r)];
                if ((xi != -1 && xi != 1) || (xj != -1 && xj != 1)) continue;
                sum[xi > 0][xj > 0] += runs.response[static_cast<std::size_t>(r)];
                ++count[xi > 0][xj > 0];
            }
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v) cell.means[u][v] = count[u][v] ? sum[u][v] / count[u][v] : 0;
            d.interactions.push_back(cell);
        }
    }
}

void CubeMeans(const FactorialDesign& design, const DoeAnalysis& a, DoeChartData& d) {
    if (design.FactorCount() < 3) return;
    const FactorialRuns& runs = a.runs;
    long double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int count[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int r = 0; r < runs.RunCount(); ++r) {
        int corner = 0;
        bool ok = true;
        for (int f = 0; f < 3; ++f) {
            const double x = runs.coded[static_cast<std::size_t>(f)][static_cast<std::size_t>(r)];
            ok = ok && (x == -1 || x == 1);
            if (x > 0) corner |= 1 << f;
        }
        if (!ok) continue;
        sum[corner] += runs.response[static_cast<std::size_t>(r)];
        ++count[corner];
    }
    for (int c = 0; c < 8; ++c) {
        d.cube.present[c] = count[c] > 0;
        d.cube.means[c] = count[c] ? sum[c] / count[c] : 0;
    }
    d.cube.available = true;
}

DoeResidualData Residuals(const DoeAnalysis& a) {
    DoeResidualData r;
    r.fitted = a.fitted;
    r.residuals = a.residuals;
    r.order = a.runs.row;
    const int n = static_cast<int>(a.residuals.size());
    std::vector<int> rank(static_cast<std::size_t>(n));
    std::iota(rank.begin(), rank.end(), 0);
    std::stable_sort(rank.begin(), rank.end(), [&](int x, int y) {
        return a.residuals[static_cast<std::size_t>(x)] < a.residuals[static_cast<std::size_t>(y)];
    });
    r.normalScores.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        r.normalScores[static_cast<std::size_t>(rank[static_cast<std::size_t>(i)])] = EffectNormalScore(i + 1, n);
    std::vector<double> sorted;
    for (long double e : a.residuals) sorted.push_back(static_cast<double>(e));
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return r;
    IntervalRequest req;
    req.k = 1 + std::ceil(std::log2(static_cast<double>(n)));
    r.histogram = PlanIntervals(req, sorted.front(), sorted.back(), n, SmallestGap(sorted));
    r.counts = CountIntervals(sorted, r.histogram);
    return r;
}

}  // namespace

DoeChartData FactorialChartData(const CommonState&, const FactorialDesign& design, const DoeAnalysis& a) {
    DoeChartData d;
    d.response = a.response;
    for (const DoeFactor& f : design.factors) d.factorNames.push_back(f.name);
    d.pareto = Pareto(a);
    d.normal = EffectPlot(a, false);
    d.halfNormal = EffectPlot(a, true);
    long double total = 0;
    for (double y : a.runs.response) total += y;
    d.grandMean = a.runs.RunCount() ? total / a.runs.RunCount() : 0;
    LevelMeans(design, a, d);
    InteractionMeans(design, a, d);
    CubeMeans(design, a, d);
    d.residuals = Residuals(a);
    d.haveResiduals = a.errorDf > 0;
    return d;
}

}  // namespace amx
