/*
 * Loads one-sample, paired and two-group data from worksheet columns into an NPSampleStore, ranks
 * it with one tie-averaging routine, and computes the sign, Wilcoxon, Mann-Whitney, median,
 * Spearman and Kruskal-Wallis statistics. RunNPTest validates the request, derives the
 * significance level, hypothesis text and sample names once in an NPRun, writes the heading, then
 * dispatches on the NPTest value to one test routine. That routine both fills the NPResult and
 * writes its report lines through an NPReport. The filled NPResult is then turned into a
 * ResultTable. Loaders call EnsureDataCurrent and walk worksheet rows 1..Ncount, and the store's
 * rows are 1-based to match.
 */
#include "hypothesis/NPCalcUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "common/Sentinels.h"
#include "common/TextUtils.h"
#include "engine/discrete/Discrete.h"
#include "engine/distributions/Distributions.h"
#include "report/OutputWriter.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"
#include "worksheet/modifications/Transform.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

// ---- sample store and loaders -------------------------------------------------

void NPSampleStore::Reset(std::size_t capacity) {
    // resize(1) drops every stored row but keeps the unused entry 0, so the next Add lands at
    // index 1; the reserve counts that extra entry.
    rows.resize(1);
    rows.reserve(capacity + 1);
    // The group counts are cleared too, so counts from an earlier group load cannot carry into a
    // pair load.
    N = n1 = n2 = 0;
}

namespace {

// The loaders visit worksheet rows 1 through this count.
int RowCount(const Session& s) { return s.DataList.Ncount; }

// Group cells are read as whole codes; llround takes halves away from zero, so 1.5 gives 2 and
// -1.5 gives -2.
long long RoundCode(double x) { return std::llround(x); }

}  // namespace

// A row can give one entry per column, hence twice the row count as capacity. The two columns are
// independent samples: a row whose column-1 cell is valid adds it even when its column-2 cell is
// not, so n1 and n2 may differ.
void LoadGroupsFromColumns(Session& s, NPSampleStore& st, int c1, int c2) {
    EnsureDataCurrent(s);
    const int rows = RowCount(s);
    st.Reset(2 * static_cast<std::size_t>(rows));
    DirectTransform tf(s);
    const double* a = s.DataList.ColumnData(c1);
    const double* b = s.DataList.ColumnData(c2);
    for (int r = 1; r <= rows; ++r) {
        // A row ProcessOK rejects is skipped for both columns.
        if (!ProcessOK(s, r)) continue;
        double x = a[r];
        if (DataValid(s, x)) {
            // The validity test sees the raw value; the transformed value is what gets stored.
            tf.Apply(x);
            st.Add(1, x);
            ++st.n1;
        }
        double y = b[r];
        if (DataValid(s, y)) {
            tf.Apply(y);
            st.Add(2, y);
            ++st.n2;
        }
    }
}

// If k1 equals k2, every matching row goes to group 1, since k1 is tested first.
void LoadGroupsByReference(Session& s, NPSampleStore& st, int groupColumn, int k1, int k2, int measure) {
    EnsureDataCurrent(s);
    const int rows = RowCount(s);
    st.Reset(static_cast<std::size_t>(rows));
    DirectTransform tf(s);
    const double* g = s.DataList.ColumnData(groupColumn);
    const double* m = s.DataList.ColumnData(measure);
    for (int r = 1; r <= rows; ++r) {
        // A missing group cell is skipped before any rounding.
        if (!ProcessOK(s, r) || g[r] == MissingValue) continue;
        double x = m[r];
        if (!DataValid(s, x)) continue;
        const long long code = RoundCode(g[r]);
        // which is 1 or 2 for the two requested codes, 0 for any other code, which drops the row.
        const int which = code == k1 ? 1 : code == k2 ? 2 : 0;
        if (which == 0) continue;
        tf.Apply(x);
        st.Add(which, x);
        // Counts the row into n1 or n2 through a reference chosen by which.
        ++(which == 1 ? st.n1 : st.n2);
    }
}

// Unlike the group loaders, pairs are stored untransformed and n1, n2 stay 0; a row counts only if
// both cells are valid. Passing one column twice, as the location tests do, gives one pair (x, x)
// per valid cell.
void LoadPairs(Session& s, NPSampleStore& st, int c1, int c2) {
    EnsureDataCurrent(s);
    const int rows = RowCount(s);
    st.Reset(static_cast<std::size_t>(rows));
    const double* a = s.DataList.ColumnData(c1);
    const double* b = s.DataList.ColumnData(c2);
    for (int r = 1; r <= rows; ++r)
        if (ProcessOK(s, r) && DataValid(s, a[r]) && DataValid(s, b[r])) st.Add(a[r], b[r]);
}

// ---- ranking ------------------------------------------------------------------------

namespace {

// Ranks values reached through get/set by index 0..n-1.
template <class Get, class Set>
long double RankBy(std::size_t n, Get get, Set set) {
    // Indices are sorted instead of values so that set can write each rank back to the element's
    // own position.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // The sort need not be stable: tied elements all receive the same rank, so their order among
    // themselves does not matter.
    std::sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) { return get(i) < get(j); });
    long double T = 0;
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i + 1;
        // Entries order[i..j-1] form the run of values equal to v once j has been advanced.
        const double v = get(order[i]);
        while (j < n && get(order[j]) == v) ++j;
        // Positions i+1..j share their mean rank.
        const long double rank = (static_cast<long double>(i + 1) + static_cast<long double>(j)) / 2.0L;
        // Example: values 5, 7, 7, 9 give a run of the 7s at i = 1, j = 3; both get rank (2 + 3) /
        // 2 = 2.5, t = 2, and T grows by (8 - 2) / 12 = 0.5.
        const long double t = static_cast<long double>(j - i);
        // A single value adds t^3 - t = 0, so only real ties touch T.
        if (j - i > 1) T += (t * t * t - t) / 12.0L;
        // Ranks are whole or half numbers, so storing them as double keeps them exact.
        for (std::size_t k = i; k < j; ++k) set(order[k], static_cast<double>(rank));
        i = j;
    }
    // T is the tie term sum of (t^3 - t)/12 that the rank tests subtract from their variances.
    return T;
}

}  // namespace

// RankBy's index i maps to store row i + 1, skipping entry 0. Column c is overwritten: the
// measured values are gone after the call, and only the other column still holds its data.
long double RankColumn(NPSampleStore& st, int c) {
    auto& rows = st.rows;
    return RankBy(
        static_cast<std::size_t>(st.N), [&](std::uint32_t i) { return rows[i + 1][c]; },
        [&](std::uint32_t i, double r) { rows[i + 1][c] = r; });
}

long double RankValues(std::span<double> values) {
    // Sorting reads the values while ranks are written: keep the originals.
    std::vector<double> original(values.begin(), values.end());
    // The caller's span receives the ranks in the positions its values held.
    return RankBy(
        values.size(), [&](std::uint32_t i) { return original[i]; },
        [&](std::uint32_t i, double r) { values[i] = r; });
}

// ---- Spearman ---------------------------------------------------------------------

SpearmanResult SpearmanRank(Session& s, std::vector<double> x, std::vector<double> y) {
    SpearmanResult r;
    // Only the first min(x.size(), y.size()) positions are paired; the longer vector's extra
    // values are dropped.
    r.n = static_cast<int>(std::min(x.size(), y.size()));
    x.resize(static_cast<std::size_t>(r.n));
    y.resize(static_cast<std::size_t>(r.n));
    // x and y are by-value parameters, so ranking in place changes only these local vectors.
    RankValues(x);
    RankValues(y);
    // c is the mean rank (n + 1)/2, which averaging ties leaves unchanged.
    const long double n = r.n, c = (n + 1.0L) / 2.0L;
    long double sx = 0, sy = 0, d = 0;
    for (int i = 0; i < r.n; ++i) {
        const long double rx = x[static_cast<std::size_t>(i)], ry = y[static_cast<std::size_t>(i)];
        sx += (rx - c) * (rx - c);
        sy += (ry - c) * (ry - c);
        // d is the sum of squared rank differences.
        d += (rx - ry) * (rx - ry);
    }
    if (sx > 0 && sy > 0 && r.n > 2) {
        // With centred sums, d = sx + sy - 2 sum((rx - c)(ry - c)), so (sx + sy - d)/2 is the
        // cross product and rs is the Pearson correlation of the ranks, which holds under ties
        // too. Example: ranks x = 1, 2, 3 and y = 3, 2, 1 give sx = sy = 2, d = 8, rs = (4 - 8)/(2
        // * 2) = -1.
        r.rs = (sx + sy - d) / (2.0L * std::sqrt(sx * sy));
        // Rounding can carry rs just past plus or minus 1, where 1 - rs^2 would turn negative
        // under the square root.
        r.rs = std::clamp(r.rs, -1.0L, 1.0L);
        // At a perfect correlation the t formula divides by zero, so t and p are set to 0
        // directly.
        if (std::fabs(r.rs) >= 1.0L) {
            r.t = 0;
            r.p = 0;
        } else {
            r.t = r.rs * std::sqrt((n - 2.0L) / (1.0L - r.rs * r.rs));
            // p comes from TTail with n - 2 degrees of freedom. When n <= 2 or a column has all
            // ranks equal, the guard above leaves rs = 0, t = 0, p = 1.
            r.p = TTail(s, 2, n - 2.0L, r.t);
        }
    }
    return r;
}

// ---- Kruskal-Wallis ---------------------------------------------------------------

KruskalWallisResult KruskalWallis(Session& s, int measure, int groupColumn, int low, int high) {
    KruskalWallisResult res;
    EnsureDataCurrent(s);
    const int rows = RowCount(s);
    NPSampleStore st;
    st.Reset(static_cast<std::size_t>(rows));
    DirectTransform tf(s);
    const double* g = s.DataList.ColumnData(groupColumn);
    const double* m = s.DataList.ColumnData(measure);
    for (int r = 1; r <= rows; ++r) {
        if (!ProcessOK(s, r) || g[r] == MissingValue) continue;
        double x = m[r];
        if (!DataValid(s, x)) continue;
        const long long code = RoundCode(g[r]);
        // Only codes within [low, high] are kept, inclusive at both ends.
        if (code < low || code > high) continue;
        tf.Apply(x);
        // The code goes in column 0 so that, after column 1 is ranked, each rank can still be
        // credited to its group.
        st.Add(static_cast<double>(code), x);
    }
    // Ranks are taken over all groups pooled.
    const long double T = RankColumn(st, 1);
    res.N = st.N;
    // Rank sums by code: sort the codes present rather than walk [low, high].
    std::vector<std::pair<int, double>> byCode(static_cast<std::size_t>(st.N));
    // Pairs each row's code with its rank so the ranks can be grouped by code.
    for (int i = 1; i <= st.N; ++i)
        byCode[static_cast<std::size_t>(i - 1)] = {static_cast<int>(st.rows[static_cast<std::size_t>(i)][0]),
                                                  st.rows[static_cast<std::size_t>(i)][1]};
    // Sorting by code makes each code's entries contiguous and yields the groups in ascending code
    // order.
    std::sort(byCode.begin(), byCode.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    long double S = 0;
    for (std::size_t i = 0; i < byCode.size();) {
        std::size_t j = i;
        // The inner loop moves j past the run of the current code, summing that group's ranks into
        // R.
        long double R = 0;
        while (j < byCode.size() && byCode[j].first == byCode[i].first) R += byCode[j++].second;
        const long double n = static_cast<long double>(j - i);
        // S accumulates R^2/n over the groups.
        S += R * R / n;
        // Each group keeps its code, its size and its mean rank R/n.
        res.groups.push_back({byCode[i].first, static_cast<int>(j - i), R / n});
        i = j;
    }
    // k counts only the codes that occur, which can be fewer than high - low + 1.
    res.k = static_cast<int>(res.groups.size());
    const long double N = res.N;
    // N^3 - N is the tie term's value if every value were tied; 12T reaches it exactly when all N
    // values are equal.
    const long double ties = N * N * N - N;
    // All values tied (or N ≤ 1): the tie correction's divisor is 0 and H has
    // no value.
    if (res.N > 1 && ties - 12.0L * T > 0) {
        // Example: groups {1, 2} and {3, 4}, N = 4 and no ties: S = 9/2 + 49/2 = 29, so H = 12 *
        // 29/20 - 15 = 2.4.
        res.H = 12.0L * S / (N * (N + 1.0L)) - 3.0L * (N + 1.0L);
        // The tie correction divides by 1 - sum(t^3 - t)/(N^3 - N); T already carries the division
        // by 12, hence 12T.
        res.H /= 1.0L - 12.0L * T / ties;
        if (res.H < 0) res.H = 0;  // rounding below an exact 0
        // Chi-square tail with k - 1 degrees of freedom.
        res.p = ChiSqTail(s, 1, res.k - 1, res.H);
        // With fewer than two codes present, p is replaced by the not-available value while H
        // stays as computed.
        if (res.k < 2) res.p = NPNotAvailable;
    }
    return res;
}

// ---- the window's tests -------------------------------------------------------

const char* NPTestButton(NPTest t) {
    // The array is indexed by the enum value, so its order must follow NPTest's values 0..6.
    static const char* names[] = {"Sign Test for Location", "Wilcoxon Test for Location", "Wilcoxon-Mann-Whitney",
                                  "Two-Sample Median", "Sign Test", "Wilcoxon Signed Ranks",
                                  "Spearman Rank Correlation"};
    return names[static_cast<int>(t)];
}

const char* NPTestHeading(NPTest t) {
    static const char* names[] = {"Sign Test for Location", "Wilcoxon Test for Location", "Wilcoxon-Mann-Whitney Test",
                                  "Two-Sample Median Test", "Sign Test", "Wilcoxon Signed Ranks Test",
                                  "Spearman Rank Correlation"};
    return names[static_cast<int>(t)];
}

std::array<std::string, 3> NPHypothesisItems(NPTest t) {
    // Tests 0 and 1 compare one sample with a location; every other test compares two samples.
    if (static_cast<int>(t) <= 1) return {"M1  =  Loc", "M1 \u2265 Loc", "M1 \u2264 Loc"};
    return {"M1  =  M2", "M1 \u2265 M2", "M1 \u2264 M2"};
}

namespace {

// Columns are 1-based, bounded by MaxCol.
bool ColumnOk(const Session& s, int c) { return c >= 1 && c <= MaxCol(s); }

// Integer right-aligned in a field of width w.
std::string N_(long long k, int w) { return IntToTextPadLeft(k, w); }

}  // namespace

std::string ValidateNPRequest(Session& s, const NPRequest& rq) {
    // Tests numbered above 1 (MannWhitney onward) need a second column.
    const bool twoColumns = static_cast<int>(rq.test) > 1;
    std::vector<int> measures;
    // Reference mode applies only to MannWhitney and Median; for any other test byReference is
    // ignored and the two columns are checked instead.
    if (rq.byReference && (rq.test == NPTest::MannWhitney || rq.test == NPTest::Median)) {
        if (!ColumnOk(s, rq.measure) || !ColumnOk(s, rq.groups)) return "Column Not Valid!";
        measures = {rq.measure};
    } else {
        if (!ColumnOk(s, rq.column1) || (twoColumns && !ColumnOk(s, rq.column2))) return "Column Not Valid!";
        measures = twoColumns ? std::vector<int>{rq.column1, rq.column2} : std::vector<int>{rq.column1};
    }
    // Ranks of level codes follow the order the texts first appear in.
    if (std::string refusal = TextMeasureRefusal(s, measures); !refusal.empty()) return refusal;
    // Only the location tests read the location text.
    if (static_cast<int>(rq.test) <= 1) {
        TextToExtended(s, rq.locationText);
        // A non-zero StatErrorCode after TextToExtended marks the text as unreadable.
        if (s.StatErrorCode != 0) return "Location Not Valid!";
    }
    TextToExtended(s, rq.confText);
    if (s.StatErrorCode != 0) return "Confidence Level Not Valid!";
    // An empty string means the request is usable; RunNPTest tests for emptiness.
    return "";
}

namespace {

// What every test's report shares: the significance level, the hypothesis
// and the names of the two samples.
struct NPRun {
    // alpha is the fraction left over by the confidence level.
    long double alpha = 0;
    // Index 0..2 into the three hypothesis items.
    int hyp = 0;
    std::string hypText;
    bool reference = false;  // groups by codes of a groups column
    // Heading of the name column in the two-group tables; the groups column's name in reference
    // mode, otherwise "Group".
    std::string name1, name2, label = "Group";
};

// Reads the texts again on the assumption that ValidateNPRequest has already accepted them.
NPRun RunOf(Session& s, const NPRequest& rq) {
    NPRun run;
    const long double conf = TextToExtended(s, rq.confText);
    // Example: conf 95 gives alpha (100 - 95)/100 = 0.05.
    run.alpha = (100.0L - conf) / 100.0L;
    // Clamping keeps hyp a valid index into the three items even for an out-of-range request.
    run.hyp = std::clamp(rq.hypothesis, 0, 2);
    run.hypText = NPHypothesisItems(rq.test)[static_cast<std::size_t>(run.hyp)];
    // The same rule as in validation: only MannWhitney and Median honour byReference.
    run.reference = rq.byReference && (rq.test == NPTest::MannWhitney || rq.test == NPTest::Median);
    if (run.reference) {
        run.name1 = GetLevelName(s, rq.groups, rq.code1);
        run.name2 = GetLevelName(s, rq.groups, rq.code2);
        run.label = ColumnTitleOrName(s, rq.groups);
    } else {
        run.name1 = ColumnTitleOrName(s, rq.column1);
        // Only tests with a second column have a second name.
        if (static_cast<int>(rq.test) > 1) run.name2 = ColumnTitleOrName(s, rq.column2);
    }
    return run;
}

// The lines of one test's report.
class NPReport {
public:
    // Holds references to the session and writer, so an NPReport must not outlive either.
    NPReport(Session& s, OutputWriter& out, long double alpha) : s_(s), out_(out), alpha_(alpha) {}
    void Line(const std::string& line) { out_.WriteLine(line); }
    void Blank() { out_.WriteBlankLine(); }
    void Underlined(const std::string& line) {
        out_.SetUnderline();
        out_.WriteLine(line);
        out_.SetRegular();
    }
    // "   p = 0.123" with "*" when p does not exceed alpha.
    std::string P(long double p) const {
        std::string t;
        PEqualsText(t, alpha_, p);
        return t;
    }
    // Two decimals, right-aligned in width w.
    std::string F2(long double x, int w) const { return FormatNumberPadLeft(s_, w, 2, x); }
    // Three decimals, unpadded.
    std::string F3(long double x) const { return FormatNumber(s_, 3, x); }

private:
    Session& s_;
    OutputWriter& out_;
    long double alpha_;
};

// Heading, title line and file modifications.
void WriteHead(Session& s, const NPRequest& rq, const NPRun& run, OutputWriter& out, int headingSize,
               int bodySize) {
    // The pane is cleared first, so each run's report replaces the previous one.
    out.ClearPane();
    out.HeadingFont(headingSize);
    out.WriteLine(NPTestHeading(rq.test));
    out.BodyFont(bodySize);
    out.WriteBlankLine();
    if (!s.DataFilename.empty()) out.WriteLine("File: " + s.DataFilename);
    std::string title;
    // Location tests name the location, column tests the two columns, and reference mode the
    // measure, the groups column and the two level names.
    if (static_cast<int>(rq.test) <= 1)
        title = "  " + run.name1 + "  vs  Location = " + rq.locationText;
    else if (!run.reference)
        title = "  " + run.name1 + "  vs  " + run.name2;
    else
        title = "  " + ColumnTitleOrName(s, rq.measure) + "  by  " + ColumnTitleOrName(s, rq.groups) + " [" +
                run.name1 + "," + run.name2 + "]";
    out.WriteLine(title);
    // The file-modification line is written only when GetFileModString reports one, taken from
    // s.FileModString.
    if (GetFileModString(s)) out.WriteLine(s.FileModString);
    out.WriteBlankLine();
}

// The counts table of the sign tests: >, <, = and the totals.
void WriteSignCounts(NPReport& r, const std::string& head, const NPResult& res, const std::string& equalTail,
                     const char* nLabel) {
    // The equal count is not counted but derived as n minus the counts above and below.
    r.Underlined(head + PadLeft("Count", 11));
    r.Line("      >" + N_(res.above, 13));
    r.Line("      <" + N_(res.below, 13));
    // The underline on the = row closes the table; equalTail marks that row as included when
    // "Include equal" is on.
    r.Underlined("      =" + N_(res.n - res.above - res.below, 13) + equalTail);
    r.Line(std::string(nLabel) + N_(res.n, 10));
    r.Line(" included " + N_(res.included, 10));
    r.Blank();
}

// Sign test of Group 1 against the location: values above against below,
// or with "Include equal" and a one-sided hypothesis the equal ones counted
// on the side the hypothesis allows.
void SignTestForLocation(Session& s, const NPRequest& rq, const NPRun& run, NPReport& r, NPResult& res) {
    NPSampleStore st;
    // Both the location and the loaded values are used untransformed, so the comparison is on raw
    // values.
    const long double L = TextToExtended(s, rq.locationText);
    // Loading column 1 twice gives one entry per valid cell; only column 0 is read.
    LoadPairs(s, st, rq.column1, rq.column1);
    res.n = st.N;
    for (int i = 1; i <= st.N; ++i) {
        const long double x = st.rows[static_cast<std::size_t>(i)][0];
        if (x > L) ++res.above;
        if (x < L) ++res.below;
    }
    // With equal values included, k counts the side the hypothesis names out of all n
    // observations, and BinomTestP gets 1 as its hypothesis argument whatever run.hyp is. Example:
    // n = 10, 6 above, 2 below, 2 equal, hyp 1: k = 6 of 10.
    if (rq.includeEqual && run.hyp > 0) {
        const long long k = run.hyp == 1 ? res.above : res.below;
        res.included = res.n;
        BinomTestP(s, k, res.included, res.p, 1, 0.5L);
    } else {
        // Otherwise equal values are dropped: the same data gives 6 above out of 8 included.
        res.included = res.above + res.below;
        BinomTestP(s, res.above, res.included, res.p, run.hyp, 0.5L);
    }
    WriteSignCounts(r, "   1 vs L", res, rq.includeEqual ? " included" : "", " n (obs.) ");
    r.Line("  Exact Test for: " + run.hypText);
    r.Line("  Binomial" + r.P(res.p));
}

// Wilcoxon test of Group 1 against the location (t = 1) or of Group 1
// against Group 2 row by row (t = 5): the signed ranks of the nonzero
// differences, with the normal approximation corrected for ties.
void WilcoxonSignedRanks(Session& s, const NPRequest& rq, const NPRun& run, NPReport& r, NPResult& res) {
    const bool location = rq.test == NPTest::WilcoxonLocation;
    NPSampleStore pairs, st;
    // In location mode column 1 is loaded twice and only column 0 of each pair is used.
    LoadPairs(s, pairs, rq.column1, location ? rq.column1 : rq.column2);
    res.n = pairs.N;
    DirectTransform tf(s);
    // The location goes through the same transform as the data, so the differences are taken on
    // one scale.
    double loc = static_cast<double>(TextToExtended(s, rq.locationText));
    if (location) tf.Apply(loc);
    // st holds (1, |d|) for a positive difference and (2, |d|) for a negative one.
    st.Reset(static_cast<std::size_t>(pairs.N));
    int nPlus = 0, nMinus = 0;
    for (int i = 1; i <= pairs.N; ++i) {
        double x = pairs.rows[static_cast<std::size_t>(i)][0],
               y = location ? loc : pairs.rows[static_cast<std::size_t>(i)][1];
        tf.Apply(x);
        if (!location) tf.Apply(y);
        // A pair is dropped by the very difference that would be
        // ranked: a transform can make unequal values equal.
        const long double d = static_cast<long double>(x) - static_cast<long double>(y);
        if (d == 0) continue;
        st.Add(d > 0 ? 1 : 2, static_cast<double>(std::fabs(d)));
        ++(d > 0 ? nPlus : nMinus);
    }
    // Only the absolute differences are ranked; the sign stays in column 0.
    const long double T = RankColumn(st, 1);
    long double W = 0;
    // W is the rank sum of the positive differences.
    for (int i = 1; i <= st.N; ++i)
        if (st.rows[static_cast<std::size_t>(i)][0] == 1) W += st.rows[static_cast<std::size_t>(i)][1];
    const long double N = st.N;
    res.included = st.N;
    res.W = W;
    res.meanRank1 = nPlus > 0 ? W / nPlus : 0;
    // The negatives' rank sum is the total N(N+1)/2 minus W. Example: N = 4 and W = 7 leave 10 - 7
    // = 3.
    res.meanRank2 = nMinus > 0 ? (N * (N + 1) / 2 - W) / nMinus : 0;
    // Equal mean ranks do not make W its expectation when n+ ≠ n−, so
    // z is taken whenever the variance has a value.
    const long double V = N * (N + 1) * (2 * N + 1) / 24.0L - T / 4.0L;
    // Example: N = 4 with no ties gives V = 4 * 5 * 9/24 = 7.5; with W = 7, z = (7 - 5)/sqrt(7.5),
    // about 0.730. V is 0 only when no difference is nonzero, and z is then 0.
    res.z = V > 0 ? (W - N * (N + 1) / 4.0L) / std::sqrt(V) : 0;
    ZTestP(res.p, run.hyp, res.z);
    r.Underlined(std::string(location ? "   1 vs L" : "   1 vs 2") + PadLeft("Count", 11) + PadLeft("Mean Rank", 15));
    r.Line("      >" + N_(nPlus, 13) + r.F2(res.meanRank1, 15));
    r.Line("      <" + N_(nMinus, 13) + r.F2(res.meanRank2, 15));
    // The equal count is the pairs dropped for a zero difference.
    r.Underlined("      =" + N_(res.n - st.N, 13) + Spaces(15));
    r.Line(std::string(location ? " n (obs.) " : " n (pairs)") + N_(res.n, 10));
    r.Line(" included " + N_(st.N, 10));
    r.Blank();
    r.Line("  Test for: " + run.hypText);
    r.Line("  z = " + r.F3(res.z) + r.P(res.p));
    // above and below carry the signed counts out after the report is written.
    res.above = nPlus;
    res.below = nMinus;
}

// The two independent samples, from two columns or by two codes.
void LoadTwoGroups(Session& s, const NPRequest& rq, const NPRun& run, NPSampleStore& st, NPResult& res) {
    // Reference mode uses the groups column's two codes; otherwise the two columns are the two
    // groups.
    if (run.reference)
        LoadGroupsByReference(s, st, rq.groups, rq.code1, rq.code2, rq.measure);
    else
        LoadGroupsFromColumns(s, st, rq.column1, rq.column2);
    res.n1 = st.n1;
    res.n2 = st.n2;
    res.n = st.N;
}

// Wilcoxon-Mann-Whitney: the rank sum of group 1 against its expectation,
// normal approximation corrected for ties.
void MannWhitneyTest(Session& s, const NPRequest& rq, const NPRun& run, NPReport& r, NPResult& res) {
    NPSampleStore st;
    LoadTwoGroups(s, rq, run, st, res);
    const long double N = st.N, n1 = st.n1, n2 = st.n2;
    // Ranks are pooled over both groups; column 0 still tells which group each rank belongs to.
    const long double T = RankColumn(st, 1);
    long double R1 = 0;
    for (int i = 1; i <= st.N; ++i)
        if (st.rows[static_cast<std::size_t>(i)][0] == 1) R1 += st.rows[static_cast<std::size_t>(i)][1];
    // An empty group (or N = 1) leaves nothing to compare.
    if (st.n1 > 0 && st.n2 > 0 && st.N > 1) {
        // Group 1's mean rank; group 2's comes from the remainder of the total rank sum.
        res.meanRank1 = R1 / n1;
        // The sum of all N ranks is N(N+1)/2 whatever the ties, so group 2's rank sum is that
        // minus R1.
        res.meanRank2 = (N * (N + 1) / 2 - R1) / n2;
        // Tie-corrected variance of R1. Example: n1 = n2 = 2, N = 4, no ties: V = 4/12 * 60/12 =
        // 5/3; groups {1, 2} and {3, 4} give R1 = 3 against an expected 5, so z = -2/sqrt(5/3),
        // about -1.549.
        const long double V = n1 * n2 / (N * (N - 1)) * ((N * N * N - N) / 12.0L - T);
        // V is 0 when all values are tied, and z is then 0.
        res.z = V > 0 ? (R1 - n1 * (N + 1) / 2.0L) / std::sqrt(V) : 0;
        ZTestP(res.p, run.hyp, res.z);
    } else {
        res.meanRank1 = st.n1 > 0 ? R1 / n1 : 0;
        res.meanRank2 = st.n2 > 0 ? (N * (N + 1) / 2 - R1) / n2 : 0;
        res.z = 0;
        res.p = NPNotAvailable;
        // The error code is set, yet the counts are still reported and RunNPTest still returns
        // true.
        s.StatErrorCode = 1;
    }
    r.Underlined(PadLeft(run.label, 12) + PadLeft("n", 10) + PadLeft("Mean Rank", 15));
    r.Line(PadLeft(run.name1, 12) + N_(st.n1, 10) + r.F2(res.meanRank1, 15));
    r.Underlined(PadLeft(run.name2, 12) + N_(st.n2, 10) + r.F2(res.meanRank2, 15));
    r.Blank();
    r.Line("  Test for: " + run.hypText);
    r.Line("  z = " + r.F3(res.z) + r.P(res.p));
}

// The pooled median: the middle value, or the mean of the two middle ones.
long double PooledMedian(const NPSampleStore& st) {
    // Reads the values of both groups; the caller guarantees N > 0, since an empty list has no
    // middle element.
    std::vector<double> v(static_cast<std::size_t>(st.N));
    for (int i = 1; i <= st.N; ++i) v[static_cast<std::size_t>(i - 1)] = st.rows[static_cast<std::size_t>(i)][1];
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // Example: 1, 3, 4, 8 gives (3 + 4)/2 = 3.5; 1, 3, 4 gives 3.
    return n % 2 ? static_cast<long double>(v[(n - 1) / 2])
                 : (static_cast<long double>(v[n / 2 - 1]) + v[n / 2]) / 2.0L;
}

// Two-sample median test: the values of each group above the pooled median
// (below it when none lies above), Fisher's exact test on the two counts.
void TwoSampleMedianTest(Session& s, const NPRequest& rq, const NPRun& run, NPReport& r, NPResult& res) {
    NPSampleStore st;
    LoadTwoGroups(s, rq, run, st, res);
    if (st.N > 0) {
        const long double M = PooledMedian(st);
        // Each call resets s1 and s2, so the second pass starts from zero; values equal to M count
        // in neither pass.
        auto count = [&](bool above) {
            res.s1 = res.s2 = 0;
            for (int i = 1; i <= st.N; ++i) {
                const auto& row = st.rows[static_cast<std::size_t>(i)];
                const bool hit = above ? row[1] > M : row[1] < M;
                if (hit) ++(row[0] == 1 ? res.s1 : res.s2);
            }
        };
        count(true);
        // When nothing lies above M, values below it are counted instead. Example: 1, 2, 2, 2 has
        // median 2, none above and one below. If every value equals M, both counts stay 0.
        if (res.s1 == 0 && res.s2 == 0) {
            res.belowMedian = true;
            count(false);
        }
        // The 2x2 table is the counted and uncounted values of each group.
        FisherExactP(run.hyp, res.p, res.s1, res.s2, st.n1 - res.s1, st.n2 - res.s2);
    } else {
        res.p = NPNotAvailable;
        // With no values at all there is no median and no test.
        s.StatErrorCode = 1;
    }
    r.Underlined(PadLeft(run.label, 12) + PadLeft("n", 10) +
                 PadLeft(res.belowMedian ? "Below Median" : "Above Median", 15));
    r.Line(PadLeft(run.name1, 12) + N_(st.n1, 10) + N_(res.s1, 15));
    r.Underlined(PadLeft(run.name2, 12) + N_(st.n2, 10) + N_(res.s2, 15));
    r.Blank();
    r.Line("  Exact Test for: " + run.hypText);
    r.Line("  Fisher Exact" + r.P(res.p));
}

// Sign test of the pairs: rows with x > y against rows with x < y.
void PairedSignTest(Session& s, const NPRequest& rq, const NPRun& run, NPReport& r, NPResult& res) {
    NPSampleStore st;
    LoadPairs(s, st, rq.column1, rq.column2);
    res.n = st.N;
    for (int i = 1; i <= st.N; ++i) {
        const auto& row = st.rows[static_cast<std::size_t>(i)];
        // included counts the unequal pairs; tied pairs count only in n.
        if (row[0] != row[1]) ++res.included;
        if (row[0] > row[1]) ++res.above;
    }
    // Every included pair that is not above is below.
    res.below = res.included - res.above;
    BinomTestP(s, res.above, res.included, res.p, run.hyp, 0.5L);
    WriteSignCounts(r, "   1 vs 2", res, "", " n (pairs)");
    r.Line("  Exact Test for: " + run.hypText);
    r.Line("  Binomial" + r.P(res.p));
}

void SpearmanTest(Session& s, const NPRequest& rq, NPReport& r, NPResult& res) {
    NPSampleStore st;
    LoadPairs(s, st, rq.column1, rq.column2);
    // The pairs are copied into two vectors and moved into SpearmanRank, which ranks its own
    // copies.
    std::vector<double> x(static_cast<std::size_t>(st.N)), y(static_cast<std::size_t>(st.N));
    for (int i = 1; i <= st.N; ++i) {
        x[static_cast<std::size_t>(i - 1)] = st.rows[static_cast<std::size_t>(i)][0];
        y[static_cast<std::size_t>(i - 1)] = st.rows[static_cast<std::size_t>(i)][1];
    }
    res.spearman = SpearmanRank(s, std::move(x), std::move(y));
    // res.n comes from the Spearman result, which here equals st.N since both vectors have that
    // length.
    res.n = res.spearman.n;
    res.p = res.spearman.p;
    r.Line(" n (pairs) = " + std::to_string(res.n));
    r.Line(" r(s) = " + r.F3(res.spearman.rs) + "   t = " + r.F3(res.spearman.t) + r.P(res.p));
}

// The report's counts and statistics under the labels the report gives them.
ResultTable NPResultTable(Session& s, const NPRequest& rq, long double alpha, const NPResult& res) {
    ResultTable table;
    table.caption = NPTestHeading(rq.test);
    table.header = {"Statistic", "Value"};
    auto row = [&](const std::string& label, const ResultCell& value) { table.AddRow({label, value}); };
    std::string p;
    // The p text stays empty when p is not available, which turns the final row into a bare empty
    // cell.
    if (res.p != NPNotAvailable) PStarText(p, alpha, res.p);
    switch (rq.test) {
        case NPTest::SignLocation:
        case NPTest::Sign:
            row(rq.test == NPTest::Sign ? "n (pairs)" : "n (obs.)", std::to_string(res.n));
            row("included", std::to_string(res.included));
            row(">", std::to_string(res.above));
            row("<", std::to_string(res.below));
            break;
        case NPTest::WilcoxonLocation:
        case NPTest::SignedRank:
            row(rq.test == NPTest::SignedRank ? "n (pairs)" : "n (obs.)", std::to_string(res.n));
            row("included", std::to_string(res.included));
            row("z", NumberCell(s, 3, res.z));
            break;
        case NPTest::MannWhitney:
            // z is listed only when the Mann-Whitney test had both groups and N > 1.
            if (res.p != NPNotAvailable) row("z", NumberCell(s, 3, res.z));
            break;
        // The median test lists only the p row.
        case NPTest::Median: break;
        case NPTest::Spearman:
            row("n (pairs)", std::to_string(res.n));
            if (res.p != NPNotAvailable) {
                row("r(s)", NumberCell(s, 3, res.spearman.rs));
                row("t", NumberCell(s, 3, res.spearman.t));
            }
            break;
    }
    // The numeric p rides along only when a text was made for it.
    row("p", p.empty() ? ResultCell(p) : ResultCell(p, res.p));
    return table;
}

}  // namespace

bool RunNPTest(Session& s, const NPRequest& rq, ReportDocument& pane, NPResult& res, int headingSize,
               int bodySize) {
    // Validation runs before anything is written, so a refused request leaves the pane untouched.
    const std::string problem = ValidateNPRequest(s, rq);
    if (!problem.empty()) {
        ErrorMessage(s, problem);
        s.StatErrorCode = 1;
        return false;
    }
    // The result is reset so counts from an earlier run cannot leak into tests that only add to
    // them.
    res = NPResult{};
    const NPRun run = RunOf(s, rq);
    // All report lines go to the caller's pane.
    OutputWriter out;
    out.SetOutputPane(&pane);
    WriteHead(s, rq, run, out, headingSize, bodySize);
    NPReport r(s, out, run.alpha);
    switch (rq.test) {
        case NPTest::SignLocation: SignTestForLocation(s, rq, run, r, res); break;
        case NPTest::WilcoxonLocation:
        case NPTest::SignedRank: WilcoxonSignedRanks(s, rq, run, r, res); break;
        case NPTest::MannWhitney: MannWhitneyTest(s, rq, run, r, res); break;
        case NPTest::Median: TwoSampleMedianTest(s, rq, run, r, res); break;
        case NPTest::Sign: PairedSignTest(s, rq, run, r, res); break;
        case NPTest::Spearman: SpearmanTest(s, rq, r, res); break;
    }
    // The table is built from res after the test, so it lists exactly the values the report
    // printed.
    res.table = NPResultTable(s, rq, run.alpha, res);
    return true;
}

}  // namespace amx
