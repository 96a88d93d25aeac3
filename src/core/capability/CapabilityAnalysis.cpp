#include "capability/CapabilityAnalysis.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>

#include "capability/BoxCox.h"
#include "capability/DistributionAnalysis.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "engine/descriptive/NormalityLimits.h"
#include "engine/descriptive/SampleData.h"
#include "engine/descriptive/SessionSample.h"
#include "engine/descriptive/SortValues.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "spc/ControlConstants.h"
#include "spc/SpecLimits.h"
#include "worksheet/DataList.h"
#include "worksheet/FileModificationHooks.h"
#include "worksheet/MeasureColumns.h"
#include "worksheet/Worksheet.h"

namespace amx {

namespace {

// The median moving range of two values estimates sigma·0.954.
constexpr long double MedianMovingRangeFactor = 0.954L;

bool Available(double sigma) { return sigma != SigmaNotAvailable; }

}  // namespace

// ---- run layout -------------------------------------------------------------

int CapabilityRunCode(const CapabilitySetup& setup) {
    int code = setup.measures.size() > 1 ? 200 : 100;
    if (setup.groups.size() == 1) code += 10;
    if (setup.groups.size() > 1) code += 20;
    if (setup.measures.size() > 1) {
        if (setup.layout == CapLayout::SubgroupsInRows) code += 1;
        if (setup.layout == CapLayout::RepeatedMeasures) code += 2;
    }
    return code;
}

int CapabilitySelectionMode(int runCode) {
    switch (runCode) {
        case 100:
        case 200: return SelectionMode::Columns;
        case 110: return SelectionMode::SingleGroupRuns;
        case 120: return SelectionMode::Runs;
        case 201: return SelectionMode::RowsAcross;
        case 202: return SelectionMode::SpareMean;
        case 210: return SelectionMode::ColumnGroups;
        case 211: return SelectionMode::GroupRows;
        case 212: return SelectionMode::SpareMeanGroups;
        case 220: return SelectionMode::ColumnRuns;
        case 221: return SelectionMode::RunRows;
        case 222: return SelectionMode::SpareMeanRuns;
        default: return 0;
    }
}

int PotentialSigmaCode(const CapabilitySetup& setup) {
    int code = setup.measures.size() > 1 ? 20000 + 100 * setup.layout : 10000;
    if (!setup.groups.empty()) code += 1000 + 10 * setup.groupsRep;
    if (setup.sampleColumn > 0) code += 1;
    return code;
}

namespace {

enum class SigmaKind { NotAvailable, Individuals, Subgroups };

SigmaKind PotentialSigmaKind(int code) {
    switch (code) {
        // Individual values; "Repeated Measures" without a sample variable
        // takes the moving ranges of the subgroup means, which are the set.
        case 10000: case 11000: case 11010: case 21000: case 21010: case 21200: case 21210:
        case 20000: case 20200: case 20300: case 21300: case 21310:
            return SigmaKind::Individuals;
        case 10001: case 11001: case 11011: case 21001: case 21011: case 21201: case 21211:
        case 21301: case 21311: case 20100: case 20301: case 21100: case 21110:
            return SigmaKind::Subgroups;
        default: return SigmaKind::NotAvailable;
    }
}

bool SpareMode(int mode) {
    return mode == SelectionMode::SpareMean || mode == SelectionMode::SpareMeanGroups ||
           mode == SelectionMode::SpareMeanRuns;
}

// The spare "Mean", "StdDev" and "n" columns of every row from the included
// columns, for the repeated-measures layouts that analyse the row means.
void FillRowStatistics(Session& s) {
    TDataList& dl = s.DataList;
    const int maxCol = dl.MaxCol();
    if (static_cast<int>(dl.CellValues.size()) < maxCol + 4) return;
    std::vector<const double*> cols;
    for (int c = 1; c <= maxCol && c < ColumnSlots; ++c)
        if (dl.IncludeCol[c]) cols.push_back(dl.ColumnData(c));
    for (int m = 1; m <= 3; ++m) dl.CellValues[maxCol + m].assign(static_cast<std::size_t>(dl.Ncount) + 1, MissingValue);
    for (int r = 1; r <= dl.Ncount; ++r) {
        long double sum = 0, sumSq = 0;
        int k = 0;
        for (const double* col : cols)
            if (DataValid(s, col[r])) {
                sum += col[r];
                ++k;
            }
        if (k == 0) continue;
        const long double mean = sum / k;
        for (const double* col : cols)
            if (DataValid(s, col[r])) sumSq += (col[r] - mean) * (col[r] - mean);
        dl.CellValues[maxCol + 1][r] = static_cast<double>(mean);
        dl.CellValues[maxCol + 2][r] = k > 1 ? static_cast<double>(std::sqrt(sumSq / (k - 1))) : MissingValue;
        dl.CellValues[maxCol + 3][r] = k;
    }
}

std::string SetLabelOf(const CapabilitySelection& sel, int set) {
    if (set < 0) return "(All)";
    const CapabilitySet& cs = sel.sets[static_cast<std::size_t>(set)];
    const bool grouped = !sel.setup.groups.empty();
    return grouped ? cs.ri.GroupName + " (" + cs.title + ")" : cs.title;
}

}  // namespace

std::vector<std::string> CapabilitySelection::ListItems() const {
    std::vector<std::string> items;
    if (HasAll()) items.push_back("(All)");
    for (const auto& set : sets) items.push_back(set.name);
    return items;
}

bool BuildCapabilitySelection(Session& s, const CapabilitySetup& setup, CapabilitySelection& sel) {
    EnsureDataCurrent(s);
    s.StatErrorCode = 0;
    sel = CapabilitySelection{};
    sel.setup = setup;
    const int maxCol = MaxCol(s);
    auto refuse = [&](const std::string& text) {
        if (text.empty())
            Beep(s);
        else
            ErrorMessage(s, text);
        s.StatErrorCode = 1;
        return false;
    };
    if (setup.measures.empty()) return refuse("");
    auto outside = [&](int c) { return c < 1 || c > maxCol; };
    for (int c : setup.measures)
        if (outside(c)) return refuse("Column " + std::to_string(c) + " is not in the worksheet.");
    for (int c : setup.groups)
        if (outside(c)) return refuse("Column " + std::to_string(c) + " is not in the worksheet.");
    if (setup.sampleColumn != 0 && outside(setup.sampleColumn))
        return refuse("Column " + std::to_string(setup.sampleColumn) + " is not in the worksheet.");
    if (std::string text = TextMeasureRefusal(s, setup.measures); !text.empty()) return refuse(text);

    TRunInfo& ri = sel.ri;
    ri.InitRunInfo();
    TDataList& dl = s.DataList;
    dl.IncludeCol.fill(false);
    for (int c : setup.measures) dl.IncludeCol[static_cast<std::size_t>(c)] = true;
    const auto [firstIt, lastIt] = std::minmax_element(setup.measures.begin(), setup.measures.end());
    const int first = *firstIt, last = *lastIt;
    const int code = CapabilityRunCode(setup);
    ri.ColRefRun = static_cast<std::uint8_t>(CapabilitySelectionMode(code));
    ri.MeasureName = ColumnTitleOrName(s, setup.measures.front());
    const int k = std::min<int>(static_cast<int>(setup.groups.size()), MaxColumns);
    ri.RefArray[0] = static_cast<std::uint16_t>(k);
    for (int i = 1; i <= k; ++i) ri.RefArray[i] = static_cast<std::uint16_t>(setup.groups[i - 1]);
    for (int i = 0; i < k; ++i) {
        if (i > 0) ri.GroupName += ", ";
        ri.GroupName += ColumnTitleOrName(s, setup.groups[static_cast<std::size_t>(i)]);
    }
    auto groupRange = [&](int g) {
        ri.index = g;
        ri.Afirst = static_cast<std::int32_t>(std::nearbyint(dl.ColumnLow[static_cast<std::size_t>(g)]));
        ri.Alast = static_cast<std::int32_t>(std::nearbyint(dl.ColumnHigh[static_cast<std::size_t>(g)]));
    };
    switch (code) {
        case 100:
        case 200:
        case 201:
        case 202:
            ri.Afirst = first;
            ri.Alast = last;
            break;
        case 110:
            ri.index = setup.groups[0];
            ri.measure = setup.measures[0];
            break;
        case 120:
        case 221:
        case 222: ri.measure = setup.measures[0]; break;
        case 210:
            ri.ColFirst = first;
            ri.ColLast = last;
            ri.measure = first;
            groupRange(setup.groups[0]);
            break;
        case 211:
        case 212:
            ri.measure = setup.measures[0];
            groupRange(setup.groups[0]);
            break;
        case 220:
            ri.ColFirst = first;
            ri.ColLast = last;
            ri.measure = first;
            break;
        default: return refuse("");
    }
    const int mode = ri.ColRefRun;
    if (mode == SelectionMode::SingleGroupRuns || mode == SelectionMode::Runs || mode == SelectionMode::ColumnRuns ||
        mode == SelectionMode::RunRows || mode == SelectionMode::SpareMeanRuns) {
        if (!SetRunData(s, ri)) return false;
    }
    if (SpareMode(mode)) FillRowStatistics(s);

    SetupIndex(ri);
    while (GetAR(s, ri)) {
        CapabilitySet set;
        set.ri = ri;
        set.name = ri.CurrentName;
        set.title = ri.CurrentTitle;
        set.n = s.ATop;
        sel.sets.push_back(std::move(set));
        // Modes with a single item stop by themselves; others end at Alast.
    }
    SetupIndex(ri);
    if (sel.sets.empty()) return refuse("No data to analyse.");
    return true;
}

bool LoadCapabilitySet(Session& s, CapabilitySelection& sel, int set) {
    if (set >= static_cast<int>(sel.sets.size())) return false;
    if (set < 0 && sel.sets.size() == 1) set = 0;
    if (set < 0) {
        LoadAllToA_Array(s, sel.ri);
    } else {
        TRunInfo& ri = sel.sets[static_cast<std::size_t>(set)].ri;
        DataToA_Array(s, ri.v, ri);
    }
    return s.ATop > 0;
}

// ---- sigmas --------------------------------------------------------------------

namespace {

// Rows that make up the item of `ri` (every row for the whole-column modes).
std::vector<int> RowsOfItem(Session& s, const TRunInfo& ri) {
    const TDataList& dl = s.DataList;
    std::vector<int> rows;
    auto add = [&](TDataList::RowSpan span) {
        for (const std::int32_t* r = span.first; r != span.last; ++r) rows.push_back(*r);
    };
    switch (ri.ColRefRun) {
        case SelectionMode::Groups:
        case SelectionMode::GroupRows:
        case SelectionMode::SpareMeanGroups:
        case SelectionMode::ColumnGroups: add(dl.GroupRows(ri.index, ri.v)); break;
        case SelectionMode::Runs:
        case SelectionMode::SingleGroupRuns:
        case SelectionMode::RunRows:
        case SelectionMode::SpareMeanRuns:
        case SelectionMode::ColumnRuns: add(dl.RunRows(ri.v)); break;
        default:
            for (int r = 1; r <= dl.Ncount; ++r) rows.push_back(r);
    }
    return rows;
}

// The columns whose values of a row belong to the item.
std::vector<int> ColumnsOfItem(const Session& s, const TRunInfo& ri) {
    const TDataList& dl = s.DataList;
    switch (ri.ColRefRun) {
        case SelectionMode::Columns: return {ri.v};
        case SelectionMode::Groups:
        case SelectionMode::Runs:
        case SelectionMode::SingleGroupRuns: return {ri.measure};
        case SelectionMode::ColumnGroups:
        case SelectionMode::ColumnRuns: return {ri.ColIndex};
        case SelectionMode::SpareMean:
        case SelectionMode::SpareMeanGroups:
        case SelectionMode::SpareMeanRuns: return {dl.MaxCol() + 1};
        default: {
            std::vector<int> cols;
            for (int c = 1; c <= dl.MaxCol() && c < ColumnSlots; ++c)
                if (dl.IncludeCol[static_cast<std::size_t>(c)]) cols.push_back(c);
            return cols;
        }
    }
}

// Median moving range / 0.954 of values in worksheet order, on a copy: the
// moving ranges overwrite the sample they are taken from.
double IndividualsSigma(Session& s, std::span<const double> inOrder) {
    if (inOrder.size() < 2) return SigmaNotAvailable;
    CurrentSample scratch;
    scratch.A_Array.assign(1, 0.0);
    scratch.A_Array.insert(scratch.A_Array.end(), inOrder.begin(), inOrder.end());
    scratch.ATop = static_cast<int>(inOrder.size());
    SampleData sd(scratch, s);
    sd.MovingRangeStats();
    return static_cast<double>(sd.medianMovingRange / MedianMovingRangeFactor);
}

// The subgroups of one item: each row across the included columns for
// "Subgroups in Rows", else the rows sharing a value of the sample variable.
// Sigma from the median subgroup standard deviation at the median size.
double SubgroupSigma(Session& s, const CapabilitySelection& sel, const TRunInfo& ri, const CapabilityValueMap& map) {
    const TDataList& dl = s.DataList;
    const bool byRow = ri.ColRefRun == SelectionMode::RowsAcross || ri.ColRefRun == SelectionMode::GroupRows ||
                       ri.ColRefRun == SelectionMode::RunRows;
    const std::vector<int> cols = ColumnsOfItem(s, ri);
    std::vector<std::vector<double>> groups;
    std::unordered_map<double, std::size_t> bySample;
    for (int r : RowsOfItem(s, ri)) {
        if (!ProcessOK(s, r)) continue;
        std::vector<double>* g = nullptr;
        if (byRow) {
            groups.emplace_back();
            g = &groups.back();
        } else {
            const double key = dl.Value(sel.setup.sampleColumn, r);
            if (!NotMissing(key)) continue;
            auto [it, added] = bySample.try_emplace(key, groups.size());
            if (added) groups.emplace_back();
            g = &groups[it->second];
        }
        for (int c : cols) {
            const double x = dl.Value(c, r);
            if (DataValid(s, x)) g->push_back(x);
        }
    }
    // The active transform applies to subgroups as to the loaded set.
    if (!SpareMode(ri.ColRefRun)) {
        std::size_t total = 0;
        for (const auto& g : groups) total += g.size();
        MaxSizeA_Array(s, static_cast<long long>(total));
        int top = 0;
        for (const auto& g : groups)
            for (double x : g) s.A_Array[static_cast<std::size_t>(++top)] = x;
        s.ATop = top;
        if (total > 0) TransformLoadedSample(s, ri.ColRefRun);
        if (s.ATop != top) return SigmaNotAvailable;
        top = 0;
        for (auto& g : groups)
            for (double& x : g) x = s.A_Array[static_cast<std::size_t>(++top)];
    }
    if (map)
        for (auto& g : groups)
            for (double& x : g) x = map(x);
    std::vector<long double> sizes, sds;
    for (const auto& g : groups) {
        if (g.size() < 2) continue;
        long double mean = 0;
        for (double x : g) mean += x;
        mean /= static_cast<long double>(g.size());
        long double ss = 0;
        for (double x : g) ss += (x - mean) * (x - mean);
        sizes.push_back(static_cast<long double>(g.size()));
        sds.push_back(std::sqrt(ss / static_cast<long double>(g.size() - 1)));
    }
    if (sizes.empty()) return SigmaNotAvailable;
    const long long size = std::llround(MedianOf(sizes));
    const long double sigma = SigmaFromMedianStdDev(s, size, MedianOf(sds));
    return std::isfinite(sigma) && sigma > 0 ? static_cast<double>(sigma) : SigmaNotAvailable;
}

struct SetFigures {
    long long n = 0;
    long double sd = 0;
    double sigma = SigmaNotAvailable;
};

// Applies `map` to the loaded sample in place.
void MapLoadedSample(Session& s, const CapabilityValueMap& map) {
    if (!map) return;
    for (int i = 1; i <= s.ATop; ++i) s.A_Array[static_cast<std::size_t>(i)] = map(s.A_Array[static_cast<std::size_t>(i)]);
}

SetFigures FiguresOfSet(Session& s, CapabilitySelection& sel, int set, SigmaKind kind, bool wantSigma,
                        const CapabilityValueMap& map) {
    SetFigures f;
    if (!LoadCapabilitySet(s, sel, set)) return f;
    MapLoadedSample(s, map);
    SampleData& sd = SessionSample(s);
    f.n = sd.n();
    const std::vector<double> inOrder(s.A_Array.begin() + 1, s.A_Array.begin() + 1 + s.ATop);
    sd.MeanStdDev();
    f.sd = sd.stdDev;
    if (!wantSigma) return f;
    if (kind == SigmaKind::Individuals)
        f.sigma = IndividualsSigma(s, inOrder);
    else if (kind == SigmaKind::Subgroups)
        f.sigma = SubgroupSigma(s, sel, sel.sets[static_cast<std::size_t>(set < 0 ? 0 : set)].ri, map);
    return f;
}

}  // namespace

double PotentialSigma(Session& s, CapabilitySelection& sel, int set, const CapabilityValueMap& map) {
    const SigmaKind kind = PotentialSigmaKind(PotentialSigmaCode(sel.setup));
    if (kind == SigmaKind::NotAvailable || sel.sets.empty()) return SigmaNotAvailable;
    if (set >= 0 || !sel.HasAll()) return FiguresOfSet(s, sel, std::max(set, 0), kind, true, map).sigma;
    // All sets: the estimates of the sets weighted by n - 1.
    long double num = 0, den = 0;
    for (int i = 0; i < static_cast<int>(sel.sets.size()); ++i) {
        const SetFigures f = FiguresOfSet(s, sel, i, kind, true, map);
        if (!Available(f.sigma) || f.n < 2) continue;
        num += (f.n - 1) * static_cast<long double>(f.sigma);
        den += f.n - 1;
    }
    return den >= 1 ? static_cast<double>(num / den) : SigmaNotAvailable;
}

double StreamSigma(Session& s, CapabilitySelection& sel, int set, const CapabilityValueMap& map) {
    if (set >= 0 || !sel.HasAll()) return SigmaNotAvailable;
    if (!sel.setup.GroupsAreStreams() && !sel.setup.MeasuresAreStreams()) return SigmaNotAvailable;
    long double num = 0, den = 0;
    for (int i = 0; i < static_cast<int>(sel.sets.size()); ++i) {
        const SetFigures f = FiguresOfSet(s, sel, i, SigmaKind::NotAvailable, false, map);
        if (f.n < 1) continue;
        num += (f.n - 1) * f.sd * f.sd;
        den += f.n - 1;
    }
    // Sets of one value each carry no spread at all.
    return den >= 1 ? static_cast<double>(std::sqrt(num / den)) : SigmaNotAvailable;
}

// ---- the statistics list ---------------------------------------------------------

namespace {

// Rows of two columns; a number row carries its unrounded value for machine
// output.
class StatsList {
public:
    StatsList(Session& s, int decimals) : s_(s), d_(decimals) {
        t_.caption = "Statistics";
        t_.header = {"Statistic", "Value"};
    }
    int Decimals() const { return d_; }
    void Row(const ResultCell& name, const ResultCell& value) { t_.AddRow({name, value}); }
    void Value(const std::string& name, long double x, int decimals = -1) {
        Row(name, NumberCell(s_, decimals < 0 ? d_ : decimals, x));
    }
    void Count(const std::string& name, long long n) {
        t_.AddRow({name, {FormatNumber(s_, 0, n), static_cast<double>(n)}});
    }
    void Blank() {
        if (!t_.rows.empty() && !(t_.rows.back()[0].empty() && t_.rows.back()[1].empty())) Row("", "");
    }
    ResultTable Take() {
        while (!t_.rows.empty() && t_.rows.back()[0].empty() && t_.rows.back()[1].empty()) {
            t_.rows.pop_back();
            if (t_.values.size() > t_.rows.size()) t_.values.resize(t_.rows.size());
        }
        return std::move(t_);
    }

private:
    Session& s_;
    int d_;
    ResultTable t_;
};

void ParameterRows(StatsList& list, const CapabilityState& c) {
    for (int i = 0; i < c.ParamCount && i < 5; ++i)
        list.Value(c.ParamNames[static_cast<std::size_t>(i)], c.ParamValues[static_cast<std::size_t>(i)]);
}

// "Weibull (2 Param)" -> "Weibull", "(2 Param)"; Johnson names its type.
std::pair<std::string, std::string> DistHeading(const CapabilityState& c) {
    if (c.DistCode == DistFamily::Johnson) return {c.Johnson.Jtype, ""};
    const std::string name = DistFamilyName(c.DistCode);
    const auto open = name.find('(');
    if (open == std::string::npos) return {name, ""};
    std::string head = name.substr(0, open);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return {head, name.substr(open)};
}

void FitRows(Session& s, StatsList& list, SampleData& sd, const CapabilityState& c, int d) {
    list.Value("Fit", c.Fit, 3);
    const int n = sd.n();
    const long double alpha = s.confI.alpha;
    std::string p;
    if (c.DistCode == DistFamily::Normal) {
        sd.ComputeStats('T');
        // 999: not available (a NaN behind the text tells machine readers).
        auto value = [](long double x) { return x == NotAvailable ? std::nan("") : static_cast<double>(x); };
        auto pair = [&](const char* head, long double stat, long double pv) {
            list.Row(head, "p-value");
            PStarText(p, alpha, pv);
            list.Row({FormatNumber(s, d, stat), value(stat)}, {p, value(pv)});
        };
        pair("(A-D)A²*", sd.adStat, sd.adP);
        pair("(S-W)W", sd.swW, sd.swP);
        pair("(L-M)r", sd.lmR, sd.lmP);
        pair("Skewness", sd.adjSkewness, SkewnessPValue(s, n, sd.skewness));
        list.Row("Kurtosis", "p-value");
        long double kp = NotAvailable;
        KurtosisPValueText(n, p, sd.kurtosis, kp);
        if (kp != NotAvailable && kp <= alpha) p += "*";
        // A band of the tabled critical values (">.10") stays text.
        const ResultCell kurtosisP =
            kp == NotAvailable || n > KurtosisTableMaxN ? ResultCell(p, value(kp)) : ResultCell(p);
        list.Row({FormatNumber(s, d, sd.adjKurtosis), value(sd.adjKurtosis)}, kurtosisP);
    } else {
        sd.SkewKurt();
        list.Value("Skewness", sd.adjSkewness);
        list.Value("Kurtosis", sd.adjKurtosis);
    }
    if ((c.DistCode == DistFamily::Exponential0 || c.DistCode == DistFamily::ExponentialLow) && n > 1 &&
        sd.variance > 0) {
        const long double dm = sd.mean - sd.minimum;
        list.Value("W(E)", n * dm * dm / (sd.variance * (n - 1.0L) * (n - 1.0L)), 4);
    }
}

std::string Share(Session& s, int d, long double v, long double total) {
    const long double pct = total > 0 ? 100 * v / total : 0;
    return FormatNumber(s, d, v) + " (" + FormatNumber(s, 1, pct) + "%)";
}

// The set as loaded, before the fit: the Johnson fit spreads tied values of
// the shared sample, and the list, the counts and the charts describe the set.
struct LoadedSet {
    std::vector<double> sorted;
    long long n = 0;
    long double mean = 0, sdev = 0, median = 0, low = 0, high = 0, range = 0;
};

// The fit the list, the curve and the indices use.
struct FitOutcome {
    bool fixed = false;     // fixed parameters in place of a fit
    bool haveDist = false;  // a distribution is chosen
    bool curve = false;     // ... and fitted: curves, estimates, process limits
    bool normalModel = true;
};

// The moving ranges of one set of individual values come from its own load;
// every other estimate reloads the sets.
bool OwnMovingRanges(const CapabilitySelection& sel, int set) {
    return set >= 0 && PotentialSigmaKind(PotentialSigmaCode(sel.setup)) == SigmaKind::Individuals;
}

// The sigmas and the common axis reload other sets, so they come before the
// set itself.
void SigmasAndCommonAxis(Session& s, CapabilitySelection& sel, int set, const CapabilityOptions& o,
                         const CapabilityValueMap& map, CapabilityResult& r) {
    if (!OwnMovingRanges(sel, set)) r.potentialSigma = PotentialSigma(s, sel, set, map);
    r.streamSigma = StreamSigma(s, sel, set, map);
    if (o.constantX && LoadCapabilitySet(s, sel, -1)) {
        MapLoadedSample(s, map);
        const auto [lo, hi] = std::minmax_element(s.A_Array.begin() + 1, s.A_Array.begin() + 1 + s.ATop);
        r.axisLow = *lo;
        r.axisHigh = *hi;
    }
}

bool LoadSet(Session& s, CapabilitySelection& sel, int set, const CapabilityOptions& o,
             const CapabilityValueMap& map, CapabilityResult& r, LoadedSet& ls) {
    if (!LoadCapabilitySet(s, sel, set)) return false;
    MapLoadedSample(s, map);
    if (OwnMovingRanges(sel, set))
        r.potentialSigma = IndividualsSigma(s, std::span<const double>(s.A_Array.data() + 1, static_cast<std::size_t>(s.ATop)));
    SampleData& sd = SessionSample(s);
    // Spreading the ties keeps the order; the order statistics (the median)
    // are then taken on the spread values.
    if (o.interpolate) sd.SpreadTies();
    sd.OrderStats();
    sd.MeanStdDev();
    ls.n = sd.n();
    ls.sorted.assign(s.A_Array.begin() + 1, s.A_Array.begin() + 1 + ls.n);
    ls.mean = sd.mean;
    ls.sdev = sd.stdDev;
    ls.median = sd.median;
    ls.low = sd.minimum;
    ls.high = sd.maximum;
    ls.range = sd.range;
    r.n = ls.n;
    r.setLabel = SetLabelOf(sel, set);
    return true;
}

bool BoxCoxChosen(const CapabilityOptions& o) { return !o.performance && o.distCode == DistFamily::BoxCox; }

// λ from the set as loaded: the estimate, the conventional value nearest to
// it, or the user's. False, with the message shown, for data the
// transformation cannot take.
bool ChooseBoxCoxLambda(Session& s, CapabilitySelection& sel, int set, const CapabilityOptions& o,
                        CapabilityBoxCox& bc) {
    if (!LoadCapabilitySet(s, sel, set)) return false;
    bc.estimate = EstimateBoxCoxLambda(std::span<const double>(s.A_Array.data() + 1, static_cast<std::size_t>(s.ATop)));
    if (!bc.estimate.ok) {
        ErrorMessage(s, bc.estimate.message);
        return false;
    }
    bc.active = true;
    bc.lambda = bc.estimate.lambda;
    if (o.lambdaChoice == BoxCoxLambdaChoice::Typed) {
        // Powers beyond the search range overflow on ordinary data.
        if (!(std::fabs(o.typedLambda) <= BoxCoxLambdaLimit)) {
            ErrorMessage(s, "Lambda must lie between -5 and 5.");
            bc.active = false;
            return false;
        }
        bc.lambda = o.typedLambda;
        bc.note = "typed";
    } else if (o.lambdaChoice == BoxCoxLambdaChoice::Rounded) {
        const BoxCoxRounding rounding = RoundBoxCoxLambda(bc.estimate);
        bc.lambda = rounding.lambda;
        bc.note = rounding.rounded ? "rounded" : "estimate: no rounded value in the interval";
    } else {
        bc.note = "estimate";
    }
    bc.reversed = bc.lambda < 0;
    return true;
}

CapabilityValueMap BoxCoxMap(const CapabilityBoxCox& bc) {
    if (!bc.active) return {};
    const long double lambda = bc.lambda;
    return [lambda](double x) { return static_cast<double>(BoxCoxTransform(x, lambda)); };
}

// The column's limits, or with Box-Cox the limits transformed with the data:
// in reverse order for λ < 0, and without a limit <= 0, which no
// transformed value can be compared with.
void SetColumnSpecLimits(Session& s, CapabilityBoxCox& bc) {
    const int column = s.DataList.DescCol;
    double lsl = static_cast<double>(ColumnLSL(s, column)), target = static_cast<double>(ColumnTarget(s, column)),
           usl = static_cast<double>(ColumnUSL(s, column));
    if (bc.active) {
        auto transform = [&](double& x, const char* name) {
            if (!NotMissing(x)) return;
            if (!(x > 0)) {
                bc.note += std::string("; ") + name + " <= 0 left out";
                x = MissingValue;
                return;
            }
            x = static_cast<double>(BoxCoxTransform(x, bc.lambda));
        };
        transform(lsl, "LSL");
        transform(target, "Target");
        transform(usl, "USL");
        if (bc.reversed) std::swap(lsl, usl);
    }
    SetSpecLimits(s, lsl, target, usl);
}

// Fits the chosen family (performance mode: none, and fixed parameters set
// aside), then puts the set back as loaded for the list.
// Box-Cox fits the normal model to the transformed values; fixed
// parameters, which describe the untransformed data, stay aside.
FitOutcome FitChosenDistribution(Session& s, const CapabilityOptions& o, const LoadedSet& ls, CapabilityResult& r) {
    CapabilityState& c = s;
    const bool boxCox = r.boxCox.active;
    const int savedFixed = c.FixedDistType;
    if (o.performance || boxCox) c.FixedDistType = 0;
    if (o.performance)
        c.DistCode = DistFamily::None;
    else if (boxCox)
        c.DistCode = DistFamily::Normal;
    else
        c.DistCode = std::clamp(o.distCode, 0, DistFamily::Count - 1);
    FitDistribution(s);
    if (o.performance || boxCox) c.FixedDistType = savedFixed;
    r.distCode = boxCox ? DistFamily::BoxCox : c.DistCode;
    r.distName = DistFamilyName(r.distCode);

    SampleData& sd = SessionSample(s);
    sd.SetValues(ls.sorted);
    sd.OrderStats();
    sd.MeanStdDev();

    FitOutcome f;
    f.fixed = !o.performance && !boxCox && c.FixedDistType >= 1;
    f.haveDist = c.DistCode != DistFamily::None;
    f.curve = f.haveDist && !FitFailed(c);
    f.normalModel = c.DistCode == DistFamily::None || c.DistCode == DistFamily::Normal;
    return f;
}

void SampleRows(StatsList& list, const LoadedSet& ls, double potentialSigma) {
    list.Count("n", ls.n);
    list.Value("Mean", ls.mean);
    list.Value("Median", ls.median);
    list.Value("Std Dev", ls.sdev);
    if (Available(potentialSigma)) list.Value("Std Dev(pot)", potentialSigma);
    list.Value("Low", ls.low);
    list.Value("High", ls.high);
    list.Value("Range", ls.range);
    list.Blank();
}

void BoxCoxRows(StatsList& list, const CapabilityBoxCox& bc) {
    list.Row("Box-Cox", "");
    list.Value("Lambda (estimate)", bc.estimate.lambda);
    list.Value("Lambda 95% Low", bc.estimate.lower);
    list.Value("Lambda 95% High", bc.estimate.upper);
    if (bc.estimate.lowerClipped || bc.estimate.upperClipped) list.Row("Interval", "stops at the search limit");
    list.Value("Lambda Used", bc.lambda);
    list.Row("Lambda From", bc.note);
}

void DistributionRows(StatsList& list, const CapabilityState& c, const CapabilityBoxCox& bc) {
    if (bc.active) BoxCoxRows(list, bc);
    const auto [head, suffix] = DistHeading(c);
    list.Row(head, suffix);
    list.Value("LPL", c.LPL);
    list.Value("UPL", c.UPL);
    list.Value("NT", c.Spread);
    ParameterRows(list, c);
    list.Blank();
}

// A specification limit as the worksheet's description line holds it
// ("9.950", not the binary 9.94999999999999929): a limit exists only where
// that text reads as a number.
std::string LimitAsEntered(const Session& s, DescriptionRow row) {
    const std::string& text = s.worksheet.Description(row, s.DataList.DescCol);
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return text;
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The limits as entered; with Box-Cox also where the transformation puts them.
void SpecificationRows(Session& s, StatsList& list, const CapabilityBoxCox& bc) {
    const int column = s.DataList.DescCol;
    struct Limit {
        const char* name;
        DescriptionRow row;
        long double value;
    };
    const Limit limits[] = {{"LSL", DescriptionRow::LSL, ColumnLSL(s, column)},
                            {"Target", DescriptionRow::Target, ColumnTarget(s, column)},
                            {"USL", DescriptionRow::USL, ColumnUSL(s, column)}};
    for (const Limit& l : limits)
        if (NotMissing(static_cast<double>(l.value))) list.Row(l.name, LimitAsEntered(s, l.row));
    if (!bc.active) return;
    for (const Limit& l : limits)
        if (NotMissing(static_cast<double>(l.value)) && l.value > 0)
            list.Value(std::string("Transformed ") + l.name, BoxCoxTransform(l.value, bc.lambda));
}

// What lies beyond one limit: observed and, with a fitted distribution,
// estimated.
struct OutsideLimit {
    bool given = false;
    long long count = 0;
    long double estimated = 0;  // percent
};

// Observed counts and percentages beyond the limits, and with a fitted
// distribution the estimated percentages and parts per million (a process
// with a few ppm out still shows them where the percentage reads 0.000).
// Below and above refer to the limits as entered: a reversing Box-Cox
// transformation brings the values below LSL above the transformed LSL.
void OutOfSpecRows(Session& s, StatsList& list, const LoadedSet& ls, const FitOutcome& fit, bool reversed) {
    const SpecLimitsStore& spec = s.SpecLimits;
    SampleData& sd = SessionSample(s);
    OutsideLimit below, above;
    below.given = spec.HaveLSL;
    above.given = spec.HaveUSL;
    if (below.given) below.count = sd.CountBelow(spec.LSL);
    if (above.given) above.count = sd.CountAbove(spec.USL);
    if (fit.curve && below.given) below.estimated = 100 * DistCDF(s, spec.LSL);
    if (fit.curve && above.given) above.estimated = 100 * (1 - DistCDF(s, spec.USL));
    if (reversed) std::swap(below, above);
    if (below.given) list.Count("n Below Spec", below.count);
    if (above.given) list.Count("n Above Spec", above.count);
    if (spec.TwoSided) list.Count("n Out Spec", below.count + above.count);
    const long double pct = ls.n > 0 ? 100.0L / ls.n : 0;
    if (below.given) list.Value("% Below Spec", below.count * pct, 3);
    if (above.given) list.Value("% Above Spec", above.count * pct, 3);
    list.Value("% Out Spec", (below.count + above.count) * pct, 3);
    if (!fit.curve) return;
    const long double total = below.estimated + above.estimated;
    if (below.given) list.Value("Est %Below Spec", below.estimated, 3);
    if (above.given) list.Value("Est %Above Spec", above.estimated, 3);
    list.Value("Est %Out Spec", total, 3);
    constexpr long double PpmPerPercent = 1e4L;
    if (below.given) list.Value("Exp PPM < LSL", PpmPerPercent * below.estimated, 2);
    if (above.given) list.Value("Exp PPM > USL", PpmPerPercent * above.estimated, 2);
    list.Value("Exp PPM Total", PpmPerPercent * total, 2);
}

void CapabilityIndexRows(Session& s, StatsList& list, const LoadedSet& ls, const FitOutcome& fit,
                         double potentialSigma) {
    const int model = fit.normalModel ? CapabilityNormalModel : CapabilityDistributionModel;
    if (s.SpecLimits.HaveTarget) list.Value("Cpm", CapabilityCpm(s, ls.n, ls.mean, ls.sdev));
    list.Value(fit.normalModel ? "Cpk" : "Cpk(E)", CapabilityCpk(s, model, ls.mean, ls.sdev));
    list.Value("Cp", CapabilityCp(s, model, ls.mean, ls.sdev));
    if (fit.normalModel && Available(potentialSigma))
        list.Value("Cp(potential)", CapabilityCp(s, CapabilityNormalModel, ls.mean, potentialSigma));
}

// Box-Cox: the normal model's indices on the transformed scale, Cp and Cpk
// with the within-process sigma, Pp and Ppk with the overall one.
void BoxCoxIndexRows(Session& s, StatsList& list, const LoadedSet& ls, double potentialSigma) {
    if (s.SpecLimits.HaveTarget) list.Value("Cpm", CapabilityCpm(s, ls.n, ls.mean, ls.sdev));
    if (Available(potentialSigma)) {
        list.Value("Cpk", CapabilityCpk(s, CapabilityNormalModel, ls.mean, potentialSigma));
        list.Value("Cp", CapabilityCp(s, CapabilityNormalModel, ls.mean, potentialSigma));
    }
    list.Value("Ppk", CapabilityCpk(s, CapabilityNormalModel, ls.mean, ls.sdev));
    list.Value("Pp", CapabilityCp(s, CapabilityNormalModel, ls.mean, ls.sdev));
}

void PerformanceIndexRows(Session& s, StatsList& list, const LoadedSet& ls, const CapabilityResult& r) {
    list.Value("Ppk", CapabilityCpk(s, CapabilityNormalModel, ls.mean, ls.sdev));
    if (s.SpecLimits.HaveTarget) list.Value("Ppm", CapabilityCpm(s, ls.n, ls.mean, ls.sdev));
    list.Value("Pp", CapabilityCp(s, CapabilityNormalModel, ls.mean, ls.sdev));
    if (Available(r.streamSigma))
        list.Value("Pp(stream)", CapabilityCp(s, CapabilityNormalModel, ls.mean, r.streamSigma));
    if (Available(r.potentialSigma))
        list.Value("Cp(potential)", CapabilityCp(s, CapabilityNormalModel, ls.mean, r.potentialSigma));
}

void OffTargetRow(Session& s, StatsList& list, const LoadedSet& ls) {
    const SpecLimitsStore& spec = s.SpecLimits;
    // With USL = LSL there is no tolerance to be off target by.
    if (spec.TwoSided && spec.HaveTarget && spec.USL != spec.LSL)
        list.Value("% Off-Target", 100 * std::fabs(ls.mean - spec.Target) / (spec.USL - spec.LSL), 2);
}

void VarianceRows(Session& s, StatsList& list, const LoadedSet& ls, const CapabilityResult& r) {
    const SpecLimitsStore& spec = s.SpecLimits;
    const int d = list.Decimals();
    list.Blank();
    const long double s2 = ls.sdev * ls.sdev;
    const long double offTarget = spec.HaveTarget ? (ls.mean - spec.Target) * (ls.mean - spec.Target) : 0;
    const long double total = s2 + offTarget;
    list.Row("Var(Total)", FormatNumber(s, d, total) + " (100.0%)");
    const bool pot = Available(r.potentialSigma), stream = Available(r.streamSigma);
    const long double pot2 = pot ? r.potentialSigma * static_cast<long double>(r.potentialSigma) : 0;
    const long double str2 = stream ? r.streamSigma * static_cast<long double>(r.streamSigma) : 0;
    if (pot) list.Row("Var(Potential)", Share(s, d, pot2, total));
    if (spec.HaveTarget) list.Row("Var(Target)", Share(s, d, offTarget, total));
    if (stream) list.Row("Var(Stream)", Share(s, d, s2 - str2, total));
    if (pot) list.Row("Var(Time)", Share(s, d, (stream ? str2 : s2) - pot2, total));
}

ResultTable StatisticsList(Session& s, const CapabilityResult& r, const LoadedSet& ls, const FitOutcome& fit,
                           const CapabilityOptions& o) {
    const CapabilityState& c = s;
    StatsList list(s, std::clamp(o.decimals, 1, 9));
    if (fit.fixed) {
        list.Row(FixedDistName(c.FixedDistType), "Set");
        ParameterRows(list, c);
        list.Blank();
    }
    if (o.stats) SampleRows(list, ls, r.potentialSigma);
    if (o.parameters && fit.haveDist) DistributionRows(list, c, r.boxCox);
    if (o.fit && fit.haveDist) {
        SampleData& sd = SessionSample(s);
        FitRows(s, list, sd, c, list.Decimals());
        sd.OrderStats();
        list.Blank();
    }
    const SpecLimitsStore& spec = s.SpecLimits;
    if (o.capability && (spec.HaveAnySpec || o.performance)) {
        SpecificationRows(s, list, r.boxCox);
        if (spec.HaveUSLorLSL) {
            OutOfSpecRows(s, list, ls, fit, r.boxCox.reversed);
            if (o.performance)
                PerformanceIndexRows(s, list, ls, r);
            else if (r.boxCox.active)
                BoxCoxIndexRows(s, list, ls, r.potentialSigma);
            else
                CapabilityIndexRows(s, list, ls, fit, r.potentialSigma);
            OffTargetRow(s, list, ls);
        }
        if (o.performance) VarianceRows(s, list, ls, r);
    }
    return list.Take();
}

// ---- the charts ----

// The limits keep their names where a reversing transformation puts them.
std::vector<CapabilityLine> ChartLines(const Session& s, const CapabilityOptions& o, const LoadedSet& ls,
                                       const FitOutcome& fit, const CapabilityBoxCox& bc) {
    const SpecLimitsStore& spec = s.SpecLimits;
    const CapabilityState& c = s;
    std::vector<CapabilityLine> lines;
    if (o.displaySpecs) {
        if (spec.HaveLSL) lines.push_back({CapabilityLine::Kind::Spec, spec.LSL, bc.reversed ? "USL" : "LSL"});
        if (spec.HaveTarget) lines.push_back({CapabilityLine::Kind::Spec, spec.Target, "Target"});
        if (spec.HaveUSL) lines.push_back({CapabilityLine::Kind::Spec, spec.USL, bc.reversed ? "LSL" : "USL"});
    }
    if (o.displayLimits) {
        lines.push_back({CapabilityLine::Kind::Mean, static_cast<double>(ls.mean), "Mean"});
        if (fit.curve) {
            lines.push_back({CapabilityLine::Kind::ProcessLimit, c.LPL, "LPL"});
            lines.push_back({CapabilityLine::Kind::ProcessLimit, c.UPL, "UPL"});
        }
    }
    return lines;
}

// Points of a curve f over [lo, hi].
template <class F>
void SampleCurve(long double lo, long double hi, F f, std::vector<double>& xs, std::vector<double>& ys) {
    constexpr int Steps = 200;
    for (int i = 0; i <= Steps; ++i) {
        const long double x = lo + (hi - lo) * i / Steps;
        xs.push_back(static_cast<double>(x));
        ys.push_back(static_cast<double>(f(x)));
    }
}

// "Box-Cox (lambda = 0.5)", or "" without the transformation.
std::string BoxCoxCaption(const CapabilityBoxCox& bc) {
    return bc.active ? "Box-Cox (lambda = " + FormatGeneral(bc.lambda) + ")" : std::string();
}

CapabilityHistogram BuildHistogram(Session& s, const CapabilityOptions& o, const LoadedSet& ls, const FitOutcome& fit,
                                   std::vector<CapabilityLine> lines, const CapabilityResult& r) {
    const CapabilityState& c = s;
    const long long n = ls.n;
    CapabilityHistogram h;
    h.polygon = o.polygon;
    h.relative = o.relative;
    h.lines = std::move(lines);
    h.title = std::string(o.polygon ? "Frequency Polygon: " : "Histogram: ") + r.setLabel + "  n=" + std::to_string(n);
    if (r.boxCox.active) h.title += "  " + BoxCoxCaption(r.boxCox);
    if (n == 0) return h;
    CountHistogram(h, ls.sorted, o.intervals);
    if (!h.plan.message.empty()) WarningMessage(s, h.plan.message);
    if (fit.curve) {
        const long double w = h.plan.width;
        // Over the intervals and out to the process limits, so the tails show.
        const long double lo = std::min<long double>(h.plan.first - w / 2, c.LPL);
        const long double hi = std::max<long double>(h.plan.first + (h.plan.count - 0.5L) * w, c.UPL);
        const long double factor = (o.relative ? 1.0L : static_cast<long double>(n)) * w;
        SampleCurve(lo, hi, [&](long double x) { return factor * DistPDF(s, x); }, h.curveX, h.curveY);
        const auto modal = std::max_element(h.counts.begin(), h.counts.end()) - h.counts.begin();
        h.yMax = std::max<double>(h.yMax, static_cast<double>(factor * DistPDF(s, h.plan.Midpoint(modal + 1))));
    }
    return h;
}

CapabilityProbabilityPlot BuildProbabilityPlot(Session& s, const CapabilitySelection& sel, const CapabilityOptions& o,
                                               const LoadedSet& ls, const FitOutcome& fit,
                                               std::vector<CapabilityLine> lines, const CapabilityResult& r) {
    const CapabilityState& c = s;
    const long long n = ls.n;
    CapabilityProbabilityPlot p;
    p.lines = std::move(lines);
    p.linear = o.linearPlot && fit.curve;
    p.xTitle = r.boxCox.active ? sel.ri.MeasureName + ", " + BoxCoxCaption(r.boxCox) : sel.ri.MeasureName;
    p.yTitle = p.linear ? "Predicted " + sel.ri.MeasureName : "Proportion";
    p.title = "Probability Plot: " + r.setLabel + (fit.haveDist ? "  " + r.distName : std::string());
    for (long long i = 1; i <= n; ++i) {
        const long double mr = MedianRank(i, n);
        p.x.push_back(ls.sorted[static_cast<std::size_t>(i - 1)]);
        p.y.push_back(static_cast<double>(p.linear ? DistQuantile(s, mr) : mr));
    }
    if (n > 0 && p.linear) {
        p.curveX = {ls.sorted.front(), ls.sorted.back()};
        p.curveY = p.curveX;
    } else if (n > 0 && fit.curve) {
        const long double lo = std::min<long double>(ls.sorted.front(), c.LPL);
        const long double hi = std::max<long double>(ls.sorted.back(), c.UPL);
        SampleCurve(lo, hi, [&](long double x) { return DistCDF(s, x); }, p.curveX, p.curveY);
    }
    return p;
}

}  // namespace

CapabilityResult AnalyseCapability(Session& s, CapabilitySelection& sel, int set, const CapabilityOptions& o) {
    CapabilityResult r;
    if (set >= static_cast<int>(sel.sets.size()) || sel.sets.empty()) return r;
    if (set < 0 && !sel.HasAll()) set = 0;
    if (BoxCoxChosen(o) && !ChooseBoxCoxLambda(s, sel, set, o, r.boxCox)) return r;
    const CapabilityValueMap map = BoxCoxMap(r.boxCox);
    SigmasAndCommonAxis(s, sel, set, o, map, r);
    LoadedSet ls;
    if (!LoadSet(s, sel, set, o, map, r, ls)) return r;
    SetColumnSpecLimits(s, r.boxCox);
    const FitOutcome fit = FitChosenDistribution(s, o, ls, r);
    r.stats = StatisticsList(s, r, ls, fit, o);
    const std::vector<CapabilityLine> lines = ChartLines(s, o, ls, fit, r.boxCox);
    r.histogram = BuildHistogram(s, o, ls, fit, lines, r);
    r.probability = BuildProbabilityPlot(s, sel, o, ls, fit, lines, r);
    r.ok = true;
    return r;
}

void CountHistogram(CapabilityHistogram& h, std::span<const double> sorted, IntervalRequest req) {
    const long long n = static_cast<long long>(sorted.size());
    if (n == 0) return;
    req.k = std::min<long double>(20, n / 100.0L + 10);
    h.plan = PlanIntervals(req, sorted.front(), sorted.back(), n, SmallestGap(sorted));
    h.counts = CountIntervals(sorted, h.plan);
    const double scale = h.relative ? 1.0 / static_cast<double>(n) : 1.0;
    h.heights.clear();
    for (long long c : h.counts) {
        h.heights.push_back(static_cast<double>(c) * scale);
        h.yMax = std::max(h.yMax, h.heights.back());
    }
    h.sizeLabel = "Size Used: (" + IntervalNumberText(h.plan.width) + ")";
    h.firstLabel = "First Used: (" + IntervalNumberText(h.plan.first) + ")";
}

// ---- the fixed-parameter window ---------------------------------------------

const char* FixedDistName(int index) {
    static const char* names[] = {"None",       "Normal",     "Exponential", "Weibull (2 Param)",
                                  "Uniform",    "Johnson Su", "Johnson Sb",  "Johnson SL",
                                  "Gamma",      "Beta",       "Rayleigh"};
    return index >= 0 && index <= 10 ? names[index] : "";
}

std::array<std::string, 4> FixedParamCaptions(int index) {
    switch (index) {
        case 1: return {"Mean:", "Std Deviation:", "", ""};
        case 2: return {"Low:", "Mean:", "", ""};
        case 3: return {"Beta (shape):", "Eta (scale):", "", ""};
        case 4: return {"Low:", "High:", "", ""};
        case 5:
        case 6: return {"Nu:", "Gamma:", "Lambda:", "Epsilon:"};
        case 7: return {"Nu:", "Gamma:", "Epsilon:", ""};
        case 8: return {"Min:", "Lambda (scale):", "Nu (shape):", ""};
        case 9: return {"Min:", "Max:", "Gamma (shape):", "Nu (shape):"};
        case 10: return {"Min:", "Beta:", "", ""};
        default: return {"", "", "", ""};
    }
}

int FixedDistAnalysisCode(int index) {
    static const int codes[] = {DistFamily::None,    DistFamily::Normal,   DistFamily::ExponentialLow,
                                DistFamily::Weibull, DistFamily::Uniform,  DistFamily::Johnson,
                                DistFamily::Johnson, DistFamily::Johnson,  DistFamily::GammaLow,
                                DistFamily::Beta,    DistFamily::RayleighLow};
    return index >= 0 && index <= 10 ? codes[index] : DistFamily::None;
}

bool FixedParamsFromFit(const CapabilityState& c, int& index, std::array<std::string, 4>& texts) {
    auto set = [&](int i, std::initializer_list<long double> values) {
        index = i;
        std::size_t k = 0;
        for (long double v : values) texts[k++] = FormatGeneral(v);
        return true;
    };
    if (FitFailed(c)) return false;
    const JohnsonO& j = c.Johnson;
    switch (c.DistCode) {
        case DistFamily::Normal: return set(1, {c.Mean, c.StdDev});
        case DistFamily::Exponential0:
        case DistFamily::ExponentialLow: return set(2, {c.Low, c.Mean});
        case DistFamily::Weibull: return set(3, {c.Shape, c.Scale});
        case DistFamily::Uniform: return set(4, {c.Low, c.High});
        case DistFamily::Johnson:
            if (j.JohnsonType == JohnsonKind::SU || j.JohnsonType == JohnsonKind::SB)
                return set(j.JohnsonType == JohnsonKind::SU ? 5 : 6, {j.nu, j.gamma, j.lambda, j.epsilon});
            return set(7, {j.nu, j.gamma, j.epsilon});
        case DistFamily::Gamma0:
        case DistFamily::GammaLow: return set(8, {c.Low, c.Rate, c.GammaShape});
        case DistFamily::Beta: return set(9, {c.Low, c.High, c.BetaP, c.BetaQ});
        case DistFamily::Rayleigh0:
        case DistFamily::RayleighLow: return set(10, {c.Low, c.Shape});
        default: return false;
    }
}

// ---- distribution calculations ----------------------------------------------

const char* DistCalcUnit(int display) {
    switch (display) {
        case DistCalcDisplay::Percent: return "%";
        case DistCalcDisplay::Ppm: return " ppm";
        case DistCalcDisplay::Ppb: return " ppb";
        default: return "";
    }
}

DistCalcResult DistributionCalculation(Session& s, const std::vector<double>& sorted, int want, int display,
                                       long double entry, int decimals) {
    static const long double factors[] = {100.0L, 1.0L, 1e6L, 1e9L};
    const long double f = factors[std::clamp(display, 0, 3)];
    const std::string unit = DistCalcUnit(display);
    // The window's own copy of the set: other windows reuse the shared sample.
    CurrentSample copy;
    copy.A_Array.assign(1, 0.0);
    copy.A_Array.insert(copy.A_Array.end(), sorted.begin(), sorted.end());
    copy.ATop = static_cast<int>(sorted.size());
    SampleData sd(copy, s);
    const long double n = static_cast<long double>(sorted.size());
    DistCalcResult r;
    auto fmt = [&](long double x) { return FormatNumber(s, decimals, x); };
    auto shares = [&](long double estimated, long double observed) {
        r.estimated = fmt(estimated) + unit;
        r.observed = fmt(observed) + unit;
        r.estimatedValue = static_cast<double>(estimated);
        r.observedValue = static_cast<double>(observed);
    };
    switch (want) {
        case DistCalcWant::ProportionBelow:
            shares(f * DistCDF(s, entry), n > 0 ? f * sd.CountBelow(entry) / n : 0);
            break;
        case DistCalcWant::ProportionAbove:
            shares(f * (1 - DistCDF(s, entry)), n > 0 ? f * sd.CountAbove(entry) / n : 0);
            break;
        default: {
            const long double q = entry / f;
            if (!(q > 0 && q < 1)) {
                r.estimated = r.observed = "Error";
                break;
            }
            const long double p = want == DistCalcWant::ValueGivenUpper ? 1 - q : q;
            const long double estimated = DistQuantile(s, p);
            r.estimated = fmt(estimated);
            r.estimatedValue = static_cast<double>(estimated);
            const long double actual = sd.MedianRankPercentile(p);
            r.observed = s.StatErrorCode == 0 ? fmt(actual) : "Error";
            if (s.StatErrorCode == 0) r.observedValue = static_cast<double>(actual);
            s.StatErrorCode = 0;
        }
    }
    return r;
}

}  // namespace amx
