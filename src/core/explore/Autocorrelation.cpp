#include "explore/Autocorrelation.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/descriptive/Intervals.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx {
namespace {

constexpr int BarLength = 40;
constexpr const char* NotAvailableText = "999.000";

int RoundToInt(long double x) { return static_cast<int>(std::lround(x)); }

}  // namespace

int AutocorrLagLimit(int n) { return std::min(AutocorrMaxLag, n - AutocorrSpareValues); }

int LoadAutocorrMeasure(Session& s, TRunInfo& ri, int column) {
    ri.InitRunInfo();
    ri.ColRefRun = SelectionMode::Columns;
    ri.v = ri.Afirst = ri.Alast = ri.measure = column;
    ri.MeasureName = ColumnTitleOrName(s, column);
    if (column >= 1 && column < ColumnSlots) s.DataList.IncludeCol[static_cast<std::size_t>(column)] = true;
    DataToA_Array(s, column, ri);
    return s.ATop;
}

AutocorrResult ComputeAutocorrelation(const double* x, int n, int lo, int hi) {
    AutocorrResult res;
    res.lo = lo;
    res.hi = std::max(lo - 1, hi);
    const std::size_t count = static_cast<std::size_t>(res.hi - lo + 1);
    res.r.assign(count, 0.0L);
    res.valid.assign(count, false);
    if (n < 3) return res;
    const std::size_t N = static_cast<std::size_t>(n);
    // One pass for every lag's means and constant sides: compensated prefix
    // sums of the values shifted by the first, each good to its own
    // rounding, and prefix counts of the places where a value differs from
    // the one before, so a side is constant exactly when no change falls
    // inside it.
    const long double x0 = x[0];
    std::vector<long double> sum(N + 1);
    std::vector<int> changes(N);
    sum[0] = 0;
    changes[0] = 0;
    CompensatedSum running;
    for (std::size_t i = 0; i < N; ++i) {
        running.Add(x[i] - x0);
        sum[i + 1] = running.Value();
        if (i > 0) changes[i] = changes[i - 1] + (x[i] != x[i - 1] ? 1 : 0);
    }
    for (int k = std::max(lo, 1); k <= res.hi && k <= n - 2; ++k) {
        // Pairs (x[i+k], x[i]) for i = 0 … len−1: two overlapping windows of
        // the sample, read in place; the second pass about their own means.
        const std::size_t K = static_cast<std::size_t>(k), len = N - K;
        if (changes[N - 1] == changes[K] || changes[len - 1] == 0) continue;
        const long double L = static_cast<long double>(len);
        const long double meanLead = x0 + (sum[N] - sum[K]) / L;
        const long double meanLag = x0 + sum[len] / L;
        long double r = 0;
        if (!PearsonFromMoments(CentredPairSums(x + K, x, len, meanLead, meanLag), r)) continue;
        const std::size_t i = static_cast<std::size_t>(k - lo);
        res.r[i] = r;
        res.valid[i] = true;
        if (!res.any) {
            res.min = res.max = r;
            res.any = true;
        } else {
            res.min = std::min(res.min, r);
            res.max = std::max(res.max, r);
        }
    }
    return res;
}

AutocorrResult ComputeAutocorrelation(const Session& s, int lo, int hi) {
    return ComputeAutocorrelation(s.A_Array.data() + 1, s.ATop, lo, hi);
}

AutocorrScale AutocorrBarScale(const AutocorrResult& res) {
    AutocorrScale sc;
    if (!res.any) return sc;
    const long double mn = res.min, mx = res.max;
    if (mx > mn) {
        if (mn > 0) sc.s = BarLength / mx;
        else if (mx < 0) sc.s = -BarLength / mn;
        else sc.s = BarLength / (mx - mn);
    }
    sc.o = mn >= 0 ? 0 : RoundToInt(-mn * sc.s);
    return sc;
}

std::string AutocorrBar(const AutocorrResult& res, const AutocorrScale& sc, int k) {
    if (!res.any || !res.Valid(k)) return {};
    const long double r = res.R(k);
    if (res.min >= 0) return "|" + Dashes(RoundToInt(sc.s * r));
    if (r >= 0) return Spaces(sc.o) + "|" + Dashes(RoundToInt(sc.s * r));
    // A negative bar never reaches past the zero column (the minimum's bar
    // is the longest and sets o), so "|" keeps its column on every line.
    const int len = std::min(sc.o, RoundToInt(-sc.s * r));
    return Spaces(sc.o - len) + Dashes(len) + "|";
}

void WriteAutocorrelationBody(const CommonState& cs, OutputWriter& out, const std::string& measureName,
                              const AutocorrResult& res, int decimals) {
    auto rText = [&](bool valid, long double r) {
        return valid ? FormatNumber(cs, decimals, r) : std::string(NotAvailableText);
    };
    out.WriteLine("Measure: " + measureName + "    Min Correlation: " + rText(res.any, res.min) +
                  "    Max Correlation: " + rText(res.any, res.max));
    out.WriteBlankLine();
    out.WriteLine(PadLeft("Lag", 8) + PadLeft("Correlation", 12));
    out.WriteLine(PadLeft("---", 8) + PadLeft("-----------", 12));
    const AutocorrScale sc = AutocorrBarScale(res);
    for (int k = res.lo; k <= res.hi; ++k) {
        const bool valid = res.Valid(k);
        std::string line = PadLeft(std::to_string(k), 8) + PadLeft(rText(valid, valid ? res.R(k) : 0), 12);
        if (valid) line += "    " + AutocorrBar(res, sc, k);
        out.WriteLine(line);
    }
}

ResultTable AutocorrelationTable(const CommonState& cs, const AutocorrResult& res, int decimals) {
    ResultTable t;
    t.caption = "Autocorrelation";
    t.header = {"Lag", "r"};
    for (int k = res.lo; k <= res.hi; ++k)
        t.AddRow({std::to_string(k),
                  res.Valid(k) ? ResultCell(FormatNumber(cs, decimals, res.R(k)), res.R(k)) : ResultCell("")});
    return t;
}

}  // namespace amx
