/*
 * Builds the Explore histograms and frequency tables from the session's current sample in A_Array.
 * SetupHistogramList fills the selection list and records the range of all the data, and
 * LoadHistogramEntry loads one entry into A_Array. BuildHistogram then sorts that sample, widens
 * its range to take in specification limits and markers, asks PlanIntervals for the width, first
 * midpoint and count, counts with CountIntervals, and lays out the bars, labelled lines and normal
 * curve. BuildFrequencyTable plans the intervals once from all the data and counts each selection
 * against that same plan. Every loader overwrites A_Array and SortedSample sorts it in place, so a
 * build must follow a load.
 */
#include "explore/Histogram.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "capability/HistogramIntervals.h"
#include "common/NumberText.h"
#include "common/Sentinels.h"
#include "engine/descriptive/SampleData.h"
#include "engine/descriptive/SessionSample.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "spc/SpecLimits.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"

namespace amx {

namespace {

// The current sample A_Array[1..ATop], sorted in place.
std::span<double> SortedSample(Session& s) {
    // A_Array is 1-based, so element 0 is skipped; a negative ATop gives an empty span. Because
    // the sort is in place, anything that reads A_Array later sees it sorted.
    std::span<double> xs(s.A_Array.data() + 1, static_cast<std::size_t>(std::max(0, s.ATop)));
    std::sort(xs.begin(), xs.end());
    return xs;
}

// A typed field: its number, or nothing when it is not one.
bool TypedNumber(const std::string& text, long double& value) {
    int error = 0;
    // Commas are removed and the text normalised before conversion; a conversion error or a NaN or
    // infinite result counts as no number.
    const long double v = ConvertExtended(NormaliseNumberText(RemoveCommas(text)), error);
    if (error != 0 || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// A box counts as ticked only when its text also parses. Otherwise the flag goes false and the
// value 0, which leaves the choice of that value to PlanIntervals; k is passed through unchanged.
IntervalRequest IntervalsAsked(bool useWidth, const std::string& widthText, bool useFirst,
                               const std::string& firstText, long double k) {
    IntervalRequest req;
    req.k = k;
    long double v = 0;
    req.useWidth = useWidth && TypedNumber(widthText, v);
    req.width = req.useWidth ? v : 0;
    req.useFirst = useFirst && TypedNumber(firstText, v);
    req.first = req.useFirst ? v : 0;
    return req;
}

// The run modes whose histogram title carries the group name in front of the current title (see
// BuildHistogram).
bool GroupedMode(int mode) {
    switch (mode) {
        case 2: case 3: case 6: case 7: case 9: case 10: case 20: return true;
        default: return false;
    }
}

}  // namespace

// ---- the selection list -------------------------------------------------------

std::vector<std::string> SetupHistogramList(Session& s, TRunInfo& ri) {
    SetupVarList(s, ri);
    std::vector<std::string> list;
    if (s.VarListNames.empty()) return list;
    // "(All)" is added only for two or more names, to match hasAll in LoadHistogramEntry, so list
    // positions and entry numbers line up.
    if (s.VarListNames.size() > 1) list.push_back("(All)");
    list.insert(list.end(), s.VarListNames.begin(), s.VarListNames.end());
    // The common axis of "Constant X Axis": the range of all the data.
    LoadAllToA_Array(s, ri);
    const std::span<double> all = SortedSample(s);
    // With no data, GrandLow and GrandHigh keep whatever values they held before.
    if (!all.empty()) {
        s.DataList.GrandLow = all.front();
        s.DataList.GrandHigh = all.back();
    }
    // Entry 0 is "(All)" when the list has it, otherwise the single item.
    LoadHistogramEntry(s, ri, 0);
    return list;
}

void LoadHistogramEntry(Session& s, TRunInfo& ri, int entry) {
    const int items = static_cast<int>(s.VarListKeys.size());
    const bool hasAll = items > 1;
    // "(All)" loads every value and sets no titles; BuildHistogram names it from its allEntry flag
    // instead.
    if (hasAll && entry == 0) {
        LoadAllToA_Array(s, ri);
        return;
    }
    const int k = entry - (hasAll ? 1 : 0);
    // An entry outside the list leaves an empty sample (ATop 0), so BuildHistogram returns an
    // empty chart.
    if (k < 0 || k >= items) {
        s.ATop = 0;
        return;
    }
    const std::string& key = s.VarListKeys[static_cast<std::size_t>(k)];
    // A key is either "col,v" or just "v". For example, "3,2" sets ColIndex 3 and v 2; a key that
    // is not a number makes std::stoi throw.
    const auto comma = key.find(',');
    if (comma != std::string::npos) {
        ri.ColIndex = std::stoi(key.substr(0, comma));
        ri.v = std::stoi(key.substr(comma + 1));
    } else {
        ri.v = std::stoi(key);
    }
    // The subgroup-statistic modes load subgroup statistics rather than the raw column.
    if (ri.ColRefRun >= SelectionMode::SpareMean && ri.ColRefRun <= SelectionMode::SpareMeanRuns)
        SubgroupStatsToA_Array(s, 1, ri);
    else
        DataToA_Array(s, ri.v, ri);
    SetCurrentTitles(s, ri);
}

// ---- the histogram --------------------------------------------------------------

HistogramChart BuildHistogram(Session& s, const TRunInfo& ri, const HistogramOptions& o, bool allEntry) {
    HistogramChart c;
    c.polygon = o.polygon;
    c.relative = o.relative;
    c.yTitle = o.relative ? "Relative Frequency" : "Frequency";
    const long long n = std::max(0, s.ATop);
    // An empty sample returns early with empty still true and the default axis.
    if (n == 0) return c;
    c.empty = false;
    c.n = n;
    c.nLabel = "n=" + std::to_string(n);
    c.xTitle = ri.MeasureName;
    // r turns counts into heights: with relative frequencies and n = 50, a count of 5 is drawn as
    // 0.1.
    const long double r = o.relative ? 1.0L / n : 1.0L;
    const std::span<double> xs = SortedSample(s);

    // Constant X starts from the grand range set by SetupHistogramList, so every entry shares the
    // same axis.
    long double lo = o.constantX ? s.DataList.GrandLow : xs.front();
    long double hi = o.constantX ? s.DataList.GrandHigh : xs.back();
    const int desc = s.DataList.DescCol;
    const long double usl = ColumnUSL(s, desc), target = ColumnTarget(s, desc), lsl = ColumnLSL(s, desc);
    struct Given {
        long double value;
        const char* label;
    };
    std::vector<Given> specs;
    if (o.specs) {
        SetSpecLimits(s, static_cast<double>(lsl), static_cast<double>(target), static_cast<double>(usl));
        for (const Given& g : {Given{lsl, "LSL"}, Given{usl, "USL"}, Given{target, "Target"}}) {
            // A missing or non-finite limit gets no line. Each limit that is shown widens lo/hi so
            // its line falls on the axis.
            if (g.value == MissingValue || !std::isfinite(g.value)) continue;
            specs.push_back(g);
            lo = std::min(lo, g.value);
            hi = std::max(hi, g.value);
        }
    }
    for (const auto& [x, label] : o.markers) {
        lo = std::min<long double>(lo, x);
        hi = std::max<long double>(hi, x);
    }
    long double m = 0, sd = 0;
    // The mean and s are computed only when the curve or the process limits need them.
    if (o.normalCurve || o.processLimits) {
        SampleData& sample = SessionSample(s);
        sample.MeanStdDev();
        m = sample.mean;
        sd = sample.stdDev;
    }

    // The suggested count k rises with n and stops at 20: n = 500 gives 15, and any n of 1000 or
    // more gives 20.
    const long double k = std::min<long double>(20, n / 100.0L + 10);
    const IntervalPlan plan =
        PlanIntervals(IntervalsAsked(o.useWidth, o.widthText, o.useFirst, o.firstText, k), lo, hi, n, SmallestGap(xs));
    const long double w = plan.width, f = plan.first;
    c.width = w;
    c.first = f;
    c.message = plan.message;
    // A typed width that was used is echoed exactly as typed; otherwise the planned width is
    // formatted.
    c.sizeUsed = "Size Used: (" + (plan.widthTyped ? o.widthText : IntervalNumberText(w)) + ")";
    c.firstUsed = "First Used: (" + IntervalNumberText(f) + ")";

    const std::vector<long long> counts = CountIntervals(xs, plan);
    long long cmax = 0;
    for (long long v : counts) cmax = std::max(cmax, v);
    // The expected count of an interval centred on the mean.
    long double E = 0;
    const bool curve = o.normalCurve && sd > 0;
    if (curve) {
        // The curve needs s > 0. E is also the curve's peak, so cmax is raised to it to keep the
        // peak below yTop.
        E = (1 - NormalTail(2, (w / 2) / sd)) * n;
        if (E > cmax) cmax = std::llround(E);
    }

    const std::string prefix = o.polygon ? "Frequency Polygon: " : "Histogram: ";
    if (allEntry)
        c.title = prefix + "(All)";
    else if (GroupedMode(ri.ColRefRun))
        c.title = prefix + ri.GroupName + " (" + ri.CurrentTitle + ")";
    else
        c.title = prefix + ri.CurrentTitle;
    if (o.fileMods && GetFileModString(s)) {
        c.footnote = s.FileModString;
        // The file modifications are joined onto one line for the footnote.
        for (char& ch : c.footnote)
            if (ch == '\r' || ch == '\n') ch = ' ';
    }

    // Heights are fractions of the tallest bar. With top = 10, yTop is 12, the specification and
    // marker lines reach 11, and the process limits reach 10.5.
    const double top = static_cast<double>(cmax * r);
    c.yTop = 1.2 * top;
    for (const Given& g : specs) c.lines.push_back({static_cast<double>(g.value), 1.1 * top, g.label, false});
    for (const auto& [x, label] : o.markers) c.lines.push_back({x, 1.1 * top, label, false});
    if (o.processLimits) {
        c.lines.push_back({static_cast<double>(m), 1.05 * top, "Mean", true});
        c.lines.push_back({static_cast<double>(m - 3 * sd), 1.05 * top, "LPL", true});
        c.lines.push_back({static_cast<double>(m + 3 * sd), 1.05 * top, "UPL", true});
    }

    // The drawn intervals: up to the one whose next midpoint lies beyond
    // hi + w/2, at most K - 1.
    const long long K = plan.count;
    long long drawn = 0;
    // At least one interval is drawn. Example: f = 0, w = 1, hi = 3.2: i = 4 gives 4 > 3.7, so
    // drawn = 4, unless K − 1 is smaller.
    for (long long i = 1; i <= std::max(1LL, K - 1); ++i) {
        drawn = i;
        if (f + i * w > hi + w / 2) break;
    }
    // The polygon starts with a zero point one width before the first midpoint, so its line rises
    // from the axis.
    if (o.polygon) {
        c.mids.push_back(static_cast<double>(f - w));
        c.heights.push_back(0);
    }
    for (long long i = 1; i <= drawn; ++i) {
        const long long count = counts[static_cast<std::size_t>(i - 1)];
        c.counts.push_back(count);
        c.mids.push_back(static_cast<double>(plan.Midpoint(i)));
        c.heights.push_back(static_cast<double>(count * r));
    }
    // Closed on the axis: an empty bar, or the polygon's last point at 0.
    c.mids.push_back(static_cast<double>(f + drawn * w));
    c.heights.push_back(0);

    long double axisMin = f - w, axisMax = f + drawn * w;
    if (curve) {
        // Whole widths out to mean ± 3 s, in one step each way.
        const long double left = std::max<long double>(0, std::ceil((axisMin - (m - 3 * sd)) / w));
        const long double right = std::max<long double>(0, std::ceil((m + 3 * sd - axisMax) / w));
        const long long cap = 2 * MaxIntervals;
        const long long nl = static_cast<long long>(std::min<long double>(left, cap));
        const long long nr = static_cast<long long>(std::min<long double>(right, cap));
        // Only the histogram gets empty bars across the extension. Inserting at the front keeps
        // the midpoints ascending; the polygon only widens its axis.
        if (!o.polygon) {
            for (long long i = 0; i < nl; ++i) {
                c.mids.insert(c.mids.begin(), static_cast<double>(axisMin - i * w));
                c.heights.insert(c.heights.begin(), 0);
            }
            for (long long i = 1; i <= nr; ++i) {
                c.mids.push_back(static_cast<double>(axisMax + i * w));
                c.heights.push_back(0);
            }
        }
        axisMin -= nl * w;
        axisMax += nr * w;
        // The curve in steps of s/10 (never more than 100,000 points).
        const long double step = std::max(sd / 10, (axisMax - axisMin) / 100000);
        // Scaled by r like the bars, so the curve's peak at the mean is E in the chart's units.
        const long double height = E * r;
        for (long double x = axisMin; x <= axisMax + step / 1000; x += step) {
            const long double z = (x - m) / sd;
            c.curveX.push_back(static_cast<double>(x));
            c.curveY.push_back(static_cast<double>(height * std::exp(-z * z / 2)));
        }
    }
    c.axisMin = static_cast<double>(axisMin);
    c.axisMax = static_cast<double>(axisMax);
    c.axisStep = static_cast<double>(w);
    return c;
}

// ---- the frequency table ----------------------------------------------------------

FrequencyTable BuildFrequencyTable(Session& s, TRunInfo& ri, const FrequencyTableOptions& o) {
    // One plan from all the data (k = 20) serves every selection, so each column's counts fall in
    // the same rows.
    FrequencyTable t;
    t.caption = "Frequency Plots";
    t.header = {"MidPoint"};
    LoadAllToA_Array(s, ri);
    const std::span<double> all = SortedSample(s);
    if (all.empty()) return t;
    const long double lo = all.front(), hi = all.back();
    const IntervalPlan plan = PlanIntervals(IntervalsAsked(o.useWidth, o.widthText, o.useFirst, o.firstText, 20), lo,
                                            hi, static_cast<long long>(all.size()), SmallestGap(all));
    // eps guards the row test against rounding when a midpoint lands exactly on hi + w/2.
    const long double w = plan.width, f = plan.first, eps = w / 10000;
    t.width = w;
    t.first = f;
    t.message = plan.message;
    // The midpoint decimals follow the typed width text when it was used; otherwise they come from
    // w alone.
    const int midDecimals = DisplayDecimals(plan.widthTyped ? o.widthText : std::string(), w);
    long long rows = 0;
    while (rows < plan.count && f + eps + rows * w < hi + w / 2) ++rows;
    for (long long i = 0; i < rows; ++i) t.AddRow({{FormatNumber(s, midDecimals, f + i * w), f + i * w}});

    const int decimals = std::clamp(o.decimals, 0, 9);
    SetupIndex(ri);
    // Each GetAR call loads the next selection into A_Array and sets CurrentTitle, until it
    // returns false.
    while (GetAR(s, ri)) {
        t.header.push_back(ri.CurrentTitle);
        const std::span<double> xs = SortedSample(s);
        const std::vector<long long> counts = CountIntervals(xs, plan);
        const long double n = static_cast<long double>(xs.size());
        long long cumulative = 0;
        for (long long i = 0; i < rows; ++i) {
            const long long j = counts[static_cast<std::size_t>(i)];
            cumulative += j;
            std::string cell;
            long double value = j;
            // An empty interval gets an empty cell and no stored value, yet it still adds to
            // cumulative. Example: counts 2, 0, 3 with n = 5 show 0.4, blank, 1.0 as cumulative.
            if (j > 0) {
                switch (o.type) {
                    case FrequencyType::Frequencies: cell = std::to_string(j); break;
                    case FrequencyType::Relative: value = j / n; break;
                    case FrequencyType::Cumulative: value = cumulative / n; break;
                }
                if (cell.empty()) cell = FormatNumber(s, decimals, value);
            }
            auto& row = t.rows[static_cast<std::size_t>(i)];
            row.push_back(cell);
            // Stores the number behind the cell just appended, using a 1-based row index.
            if (j > 0) t.SetValue(static_cast<int>(row.size()) - 1, static_cast<int>(i) + 1, static_cast<double>(value));
        }
    }
    return t;
}

}  // namespace amx
