/*
 * Fits the random-effects ANOVA of a balanced gauge study and turns it into variance components
 * and study measures. AnalyseGaugeStudy finds the grand mean, then the crossed or nested analysis
 * builds its table from OnewayAnova sums of squares over the data regrouped by part, by operator
 * and by cell. Each component is a coefficient vector over that table's mean squares, and Sum
 * combines them. Intervals then reads the same rows, so each coefficient vector must line up with
 * them. Evaluate relies on the component order: Total Gauge R&R first, Part-to-Part second to last
 * and Total Variation last.
 */
#include "msa/GaugeAnova.h"

#include <algorithm>
#include <cmath>

#include "engine/distributions/Distributions.h"
#include "hypothesis/Oneway.h"
#include "session/Session.h"

namespace amx {

namespace {

using Groups = std::vector<std::vector<double>>;

// The sum of squares is clamped at 0 because interaction and nested rows are differences of sums
// and can round slightly below zero. A row with no degrees of freedom gets MS 0.
GaugeAnovaRow Row(std::string source, long long df, long double ss) {
    GaugeAnovaRow r;
    r.source = std::move(source);
    r.df = df;
    r.ss = std::max(0.0L, ss);
    r.ms = df > 0 ? r.ss / df : 0;
    return r;
}

// F = MS / MS(denominator) with its upper-tail p; untested when the
// denominator has no spread.
void Test(CommonState& cs, GaugeAnovaRow& r, const GaugeAnovaRow& den) {
    // An untested row keeps F = 0 and p = 1.
    r.tested = den.ms > 0 && r.df > 0 && den.df > 0;
    if (!r.tested) return;
    r.F = r.ms / den.ms;
    r.p = FTail(cs, 1, static_cast<long double>(r.df), static_cast<long double>(den.df), r.F);
}

// The sums of squares between the groups and within them.
struct Split {
    long double between = 0, within = 0;
};
Split SumsOf(Session& s, const Groups& g) {
    const AnovaResult a = OnewayAnova(s, g);
    return {a.SSB, a.SSW};
}

// With byPart, group p gathers part p's cells from every operator; otherwise group o gathers all
// of operator o's cells. Example: 3 parts, 2 operators, 2 trials by part gives 3 groups of 4
// values.
Groups Concatenate(const GaugeStudyData& d, bool byPart) {
    const int P = d.PartCount(), O = d.OperatorCount();
    Groups g(static_cast<std::size_t>(byPart ? P : O));
    for (int o = 0; o < O; ++o)
        for (int p = 0; p < P; ++p) {
            const auto& c = d.Cell(o, p);
            auto& to = g[static_cast<std::size_t>(byPart ? p : o)];
            to.insert(to.end(), c.begin(), c.end());
        }
    return g;
}

// In the nested layout each cell belongs to one part, and partOperator maps that part to its
// operator's group. Every entry must index into operators.
Groups ByOperatorNested(const GaugeStudyData& d) {
    Groups g(d.operators.size());
    for (int p = 0; p < d.PartCount(); ++p) {
        const auto& c = d.cells[static_cast<std::size_t>(p)];
        auto& to = g[static_cast<std::size_t>(d.partOperator[static_cast<std::size_t>(p)])];
        to.insert(to.end(), c.begin(), c.end());
    }
    return g;
}

// This is called before the Total row is pushed, so that row is not counted.
long double Total(const std::vector<GaugeAnovaRow>& rows) {
    long double ss = 0;
    for (const auto& r : rows) ss += r.ss;
    return ss;
}

// A component Σ c·MS over `rows`; a negative estimate becomes 0 with no
// coefficients, so the sums it enters keep the zero.
GaugeComponent Component(std::string source, int depth, std::vector<long double> coef,
                         const std::vector<GaugeAnovaRow>& rows) {
    GaugeComponent c;
    c.source = std::move(source);
    c.depth = depth;
    long double v = 0;
    // coef[i] pairs with rows[i]. Example: the reduced-model Operator with P = 10, r = 3, MS_O = 5
    // and MS_E = 2 gives (5 − 2)/30 = 0.1.
    for (std::size_t i = 0; i < coef.size(); ++i) v += coef[i] * rows[i].ms;
    if (v > 0) c.variance = v;
    else std::fill(coef.begin(), coef.end(), 0.0L);
    c.coef = std::move(coef);
    return c;
}

GaugeComponent Sum(std::string source, int depth, std::initializer_list<const GaugeComponent*> parts) {
    GaugeComponent c;
    c.source = std::move(source);
    c.depth = depth;
    // The result takes its coefficient count from the first part. parts must not be empty, and
    // every part must come from the same table so that the lengths agree.
    c.coef.assign(parts.begin()[0]->coef.size(), 0);
    for (const GaugeComponent* p : parts) {
        c.variance += p->variance;
        for (std::size_t i = 0; i < c.coef.size(); ++i) c.coef[i] += p->coef[i];
    }
    return c;
}

// Crossed: the table with interaction and, when the interaction goes, the
// reduced one; the components from whichever is used.
void CrossedAnalysis(Session& s, const GaugeStudyData& d, int r, long double alphaToRemove, GaugeAnovaResult& out) {
    const long long P = d.PartCount(), O = d.OperatorCount();
    const long double ssPart = SumsOf(s, Concatenate(d, true)).between;
    const long double ssOperator = SumsOf(s, Concatenate(d, false)).between;
    const Split cells = SumsOf(s, d.cells);
    GaugeAnovaRow part = Row("Part", P - 1, ssPart);
    GaugeAnovaRow op = Row("Operator", O - 1, ssOperator);
    // Example with P = 10, O = 3, r = 2: the df are Part 9, Operator 2, interaction 18 and
    // Repeatability 30, and Total 59 is their sum.
    GaugeAnovaRow inter = Row("Part*Operator", (P - 1) * (O - 1), cells.between - ssPart - ssOperator);
    GaugeAnovaRow rep = Row("Repeatability", P * O * (r - 1), cells.within);
    Test(s, part, inter);
    Test(s, op, inter);
    Test(s, inter, rep);
    out.table = {part, op, inter, rep};
    out.table.push_back(Row("Total", P * O * r - 1, Total(out.table)));
    // An untested interaction (repeatability MS of 0) is always kept.
    out.interactionRemoved = inter.tested && inter.p > alphaToRemove;

    const long double pr = static_cast<long double>(P * r), orr = static_cast<long double>(O * r);
    std::vector<GaugeComponent> c;
    if (out.interactionRemoved) {
        // Pooling adds the interaction's df and SS into repeatability. Part and Operator are then
        // retested against the pooled MS.
        GaugeAnovaRow pooled = Row("Repeatability", inter.df + rep.df, inter.ss + rep.ss);
        Test(s, part, pooled);
        Test(s, op, pooled);
        out.reduced = {part, op, pooled};
        out.reduced.push_back(Row("Total", P * O * r - 1, Total(out.reduced)));
        const auto& t = out.reduced;
        // These coefficients index the reduced rows {Part, Operator, Repeatability}.
        const GaugeComponent e = Component("Repeatability", 1, {0, 0, 1}, t);
        const GaugeComponent o = Component("Operator", 2, {0, 1 / pr, -1 / pr}, t);
        const GaugeComponent p = Component("Part-to-Part", 0, {1 / orr, 0, -1 / orr}, t);
        const GaugeComponent repro = Sum("Reproducibility", 1, {&o});
        const GaugeComponent grr = Sum("Total Gauge R&R", 0, {&e, &repro});
        // This order must match the GaugeRow indices and Evaluate's use of back() and size() − 2.
        c = {grr, e, repro, o, p, Sum("Total Variation", 0, {&grr, &p})};
    } else {
        const auto& t = out.table;
        const long double rr = static_cast<long double>(r);
        // These coefficients index the four rows {Part, Operator, Part*Operator, Repeatability}.
        const GaugeComponent e = Component("Repeatability", 1, {0, 0, 0, 1}, t);
        const GaugeComponent po = Component("Part*Operator", 2, {0, 0, 1 / rr, -1 / rr}, t);
        const GaugeComponent o = Component("Operator", 2, {0, 1 / pr, -1 / pr, 0}, t);
        const GaugeComponent p = Component("Part-to-Part", 0, {1 / orr, 0, -1 / orr, 0}, t);
        const GaugeComponent repro = Sum("Reproducibility", 1, {&o, &po});
        const GaugeComponent grr = Sum("Total Gauge R&R", 0, {&e, &repro});
        c = {grr, e, repro, o, po, p, Sum("Total Variation", 0, {&grr, &p})};
    }
    out.components = std::move(c);
}

void NestedAnalysis(Session& s, const GaugeStudyData& d, int r, GaugeAnovaResult& out) {
    // b = P / O truncates; the df and coefficients below treat every operator as having b parts.
    // Example: O = 3, b = 5, r = 2 gives df 2, 12 and 15, and a Total of 29.
    const long long O = d.OperatorCount(), P = d.PartCount(), b = P / O;
    out.partsPerOperator = static_cast<int>(b);
    const long double ssOperator = SumsOf(s, ByOperatorNested(d)).between;
    const Split cells = SumsOf(s, d.cells);
    GaugeAnovaRow op = Row("Operator", O - 1, ssOperator);
    GaugeAnovaRow part = Row("Part(Operator)", O * (b - 1), cells.between - ssOperator);
    GaugeAnovaRow rep = Row("Repeatability", P * (r - 1), cells.within);
    Test(s, op, part);
    Test(s, part, rep);
    out.table = {op, part, rep};
    out.table.push_back(Row("Total", P * r - 1, Total(out.table)));
    const auto& t = out.table;
    const long double br = static_cast<long double>(b * r), rr = static_cast<long double>(r);
    const GaugeComponent e = Component("Repeatability", 1, {0, 0, 1}, t);
    // This is (MS_O − MS_P(O))/(b·r), taken from the expected mean squares.
    const GaugeComponent o = Component("Operator", 2, {1 / br, -1 / br, 0}, t);
    const GaugeComponent p = Component("Part-to-Part", 0, {0, 1 / rr, -1 / rr}, t);
    const GaugeComponent repro = Sum("Reproducibility", 1, {&o});
    const GaugeComponent grr = Sum("Total Gauge R&R", 0, {&e, &repro});
    out.components = {grr, e, repro, o, p, Sum("Total Variation", 0, {&grr, &p})};
}

// Satterthwaite intervals: ν·V/χ²(ν) at the two tails; with one mean square
// (repeatability) ν is its df and the interval exact. The engine's
// chi-square takes ν ≥ 1: below that no interval is given.
void Intervals(CommonState& cs, const std::vector<GaugeAnovaRow>& rows, int confidence, GaugeComponent& c) {
    // Reset first, so an early return never leaves an interval from before.
    c.haveInterval = false;
    if (confidence <= 0 || c.variance <= 0) return;
    c.df = SatterthwaiteDf(c.coef, rows);
    // A NaN df also fails this test.
    if (!(c.df >= 1)) return;
    const long double alpha = 1 - confidence / 100.0L;
    // Example: confidence 95 gives α = 0.05 and tail probabilities 0.025 and 0.975. Dividing by
    // the larger quantile gives the lower bound.
    const long double upperQ = InvChiSq(cs, 1, c.df, alpha / 2), lowerQ = InvChiSq(cs, 1, c.df, 1 - alpha / 2);
    // A zero quantile would divide by zero, so no interval is given then.
    if (!(upperQ > 0 && lowerQ > 0)) return;
    c.lower = c.df * c.variance / upperQ;
    c.upper = c.df * c.variance / lowerQ;
    c.haveInterval = true;
}

void Evaluate(const GaugeAnovaOptions& opt, GaugeAnovaResult& r) {
    const GaugeComponent& total = r.components.back();
    const long double totalSd = std::sqrt(total.variance);
    const GaugeTolerance& tol = opt.tolerance;
    long double width = 0;  // what k·σ (two-sided) or k/2·σ (one-sided) is compared with
    // A one-sided width is twice the mean-to-limit distance, so k·σ against 2d equals k/2·σ
    // against d. Example: USL 10, mean 8 gives width 4, and a studyVar of 1.2 gives 30 %Tolerance.
    if (tol.TwoSided()) {
        width = tol.Width();
    } else if (tol.Given()) {
        r.toleranceUsed = tol.haveUsl ? tol.usl - r.mean : r.mean - tol.lsl;
        // When the mean is on or beyond the limit, width stays ≤ 0 and no component gets a
        // %Tolerance.
        r.oneSidedBeyondLimit = !(r.toleranceUsed > 0);
        width = 2 * r.toleranceUsed;
    }
    for (GaugeComponent& c : r.components) {
        c.sd = std::sqrt(c.variance);
        c.studyVar = opt.sigmas * c.sd;
        c.pctContribution = total.variance > 0 ? 100 * c.variance / total.variance : 0;
        c.pctStudyVar = totalSd > 0 ? 100 * c.sd / totalSd : 0;
        c.havePctTolerance = width > 0;
        if (c.havePctTolerance) c.pctTolerance = 100 * c.studyVar / width;
        c.havePctProcess = opt.haveHistoricalSd && opt.historicalSd > 0;
        if (c.havePctProcess) c.pctProcess = 100 * c.sd / opt.historicalSd;
    }
    r.sigmaGaugeRR = r.components[GaugeRow::GaugeRR].sd;
    // The second-to-last component is Part-to-Part in both layouts.
    r.sigmaPart = r.components[r.components.size() - 2].sd;
    // AIAG's ndc = ⌊1.41·σ_part/σ_GRR⌋, never below 1. σ_GRR > 0: the
    // trials of a checked study do not all agree.
    const long double ratio = r.sigmaGaugeRR > 0 ? 1.41L * r.sigmaPart / r.sigmaGaugeRR : 0;
    // Example: σ_part 2 and σ_GRR 0.5 give 1.41·4 = 5.64, so ndc is 5. A ratio of 0 still yields
    // 1.
    r.ndc = std::max<long long>(1, static_cast<long long>(std::floor(ratio)));
}

}  // namespace

// The checks run in order and the first failing message is returned. A limit that is not given is
// never checked.
std::string ValidateGaugeTolerance(const GaugeTolerance& t) {
    if (t.haveTolerance && !(t.tolerance > 0)) return "The tolerance must be greater than 0.";
    if (t.haveUsl && t.haveLsl && !(t.usl > t.lsl)) return "USL must be greater than LSL.";
    return "";
}

// Zero coefficients are skipped, so zeroed components contribute nothing. A row with df 0 adds to
// the numerator only. Example: coef ±1/30 on MS 5 (df 2) and MS 2 (df 30) give 0.01 / (0.013889 +
// 0.000148), about 0.71, which is below 1, so Intervals gives no interval.
long double SatterthwaiteDf(const std::vector<long double>& coef, const std::vector<GaugeAnovaRow>& rows) {
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < coef.size() && i < rows.size(); ++i) {
        if (coef[i] == 0) continue;
        const long double term = coef[i] * rows[i].ms;
        num += term;
        if (rows[i].df > 0) den += term * term / static_cast<long double>(rows[i].df);
    }
    return den > 0 ? num * num / den : 0;
}

GaugeAnovaResult AnalyseGaugeStudy(Session& s, const GaugeStudyData& d, int trials, const GaugeAnovaOptions& opt) {
    GaugeAnovaResult r;
    r.nested = d.nested;
    r.parts = d.PartCount();
    r.operators = d.OperatorCount();
    r.trials = trials;
    r.n = d.MeasurementCount();
    // The grand mean about the first value, so an offset far from zero keeps
    // the digits (a one-sided %Tolerance is measured from it).
    long double sum = 0;
    // Needs a non-empty first cell.
    const double c = d.cells.front().front();
    for (const auto& cell : d.cells)
        for (double x : cell) sum += static_cast<long double>(x) - c;
    r.mean = c + sum / static_cast<long double>(r.n);

    if (d.nested)
        NestedAnalysis(s, d, trials, r);
    else
        CrossedAnalysis(s, d, trials, opt.alphaToRemove, r);
    // The intervals must read the same rows the components' coefficients were built on.
    const auto& rows = r.interactionRemoved ? r.reduced : r.table;
    for (GaugeComponent& c : r.components) Intervals(s, rows, opt.confidence, c);
    Evaluate(opt, r);
    return r;
}

}  // namespace amx
