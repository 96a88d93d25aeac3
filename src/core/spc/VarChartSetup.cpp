/*
 * Models the variables chart setup window without its widgets and then cuts the worksheet into
 * chart data. List positions in VarSetupState are turned into chart type codes and method table
 * entries. The change handlers keep the linked defaults of the six lists, and VisibilityOf derives
 * which controls show from the same state. ValidateVarChartSetup checks the text entries and
 * builds a VarChartSetup in one assignment. BuildChartSelections and FormSubgroups read that
 * setup: the first lists the charts, the second cuts one chart's counted rows into points, and
 * both bring the data up to date first.
 */
#include "spc/VarChartSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "common/NumberText.h"
#include "session/Session.h"
#include "worksheet/modifications/Transform.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

namespace {

// Indexed by the ChartType codes 0 to 8; ChartTypeName returns an empty string for any other code.
const char* const TypeNames[] = {"None",         "X",     "Mean",        "Median",           "Moving Range",
                                 "Range",        "Std Dev (s)", "Variance (s²)", "Individual Points"};

// Entries ending in a space or "of " are incomplete; MethodTableName appends a chart type name to
// them. Entries 0 and 21 both read "None".
const char* const MethodNames[Method::Count] = {
    "None",                "Centerline Only",      "User Defined",         "Known Std Dev",
    "Average MR",          "Median MR",            "Std Dev",              "Average Range",
    "Median Range",        "Average Std Dev",      "Median Std Dev",       "Average Variance",
    "Average MR of Means", "Average MR of Medians", "Median MR of Means",  "Median MR of Medians",
    "Std Dev of Means",    "Std Dev of Medians",   "Average MR of ",       "Median MR of ",
    "Std Dev of ",         "None",                 "Average ",             "Median of ",
    "Known Mean",          "Average ",             "Median ",              "Known Std Dev"};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Positions in the subgroup lists; the individual lists are shorter.
const int IndividualLocTypes[] = {ChartType::X, ChartType::None};
// The trailing None makes the last position of each list switch that chart off, so subgroup
// position 2 gives no location chart.
const int SubgroupLocTypes[] = {ChartType::Mean, ChartType::Median, ChartType::None};
const int IndividualDispTypes[] = {ChartType::MovingRange, ChartType::None};
const int SubgroupDispTypes[] = {ChartType::Range, ChartType::StdDev, ChartType::Variance, ChartType::None};

// Maps a location list position to a ChartType code for the current mode; out-of-range positions
// give None. For example, subgroup position 1 gives Median (3), while individual position 1 gives
// None.
int LocTypeOf(const VarSetupState& st) {
    if (IndividualMode(st)) return st.locType >= 0 && st.locType < 2 ? IndividualLocTypes[st.locType] : 0;
    return st.locType >= 0 && st.locType < 3 ? SubgroupLocTypes[st.locType] : 0;
}
// Same for dispersion, e.g. subgroup position 2 gives Variance (7) and position 3 gives None.
int DispTypeOf(const VarSetupState& st) {
    if (IndividualMode(st)) return st.dispType >= 0 && st.dispType < 2 ? IndividualDispTypes[st.dispType] : 0;
    return st.dispType >= 0 && st.dispType < 4 ? SubgroupDispTypes[st.dispType] : 0;
}

// Method table indices in list order. Under a Median location the "of Means" entries 12, 14 and 16
// become 13, 15 and 17, so position 5 reads "Average MR of Medians".
std::vector<int> LocLimitEntries(bool individual, int locType) {
    if (individual) return {4, 5, 6, 3, 1, 2, 0};
    const bool median = locType == ChartType::Median;
    return {7, 8, 9, 10, 11, median ? 13 : 12, median ? 15 : 14, median ? 17 : 16, 3, 1, 2, 0};
}
// The dispersion list shares its leading entries with the location list; entries 18 to 20 get the
// dispersion type name appended.
std::vector<int> DispLimitEntries(bool individual) {
    if (individual) return {4, 5, 6, 3, 1, 2, 0};
    return {7, 8, 9, 10, 11, 18, 19, 20, 3, 1, 2, 0};
}

// An out-of-range position reads as empty, so the text tests in VisibilityOf and
// ValidateVarChartSetup simply find no match.
std::string At(const std::vector<std::string>& list, int pos) {
    return pos >= 0 && pos < static_cast<int>(list.size()) ? list[pos] : std::string();
}

// Step 2 of the linked defaults.
void ApplyDispDefaults(VarSetupState& st) {
    const int disp = DispTypeOf(st);
    if (disp == ChartType::None) return;
    const bool median = LocTypeOf(st) == ChartType::Median;
    const int d = st.dispType;
    // Both limit positions follow the dispersion type. In subgroup mode, Range gives 0 ("Average
    // Range") or 1 under Median ("Median Range"), Std Dev gives 2 or 3, and Variance gives 4. In
    // individual mode the location type is never Median, so Moving Range gives 0 ("Average MR").
    st.dispLimit = st.locLimit = 2 * d + (median && d < 2 ? 1 : 0);
    // Position 1 of the dispersion centerline list is entry 26, "Median " plus the dispersion
    // type.
    st.dispCenter = median ? 1 : 0;
}

// Leaves `out` unchanged on failure; commas are removed before conversion, and errors or
// non-finite results fail.
bool ParseNumber(std::string_view text, long double& out) {
    std::string t = RemoveCommas(text);
    // Text of only spaces counts as no entry.
    if (t.find_first_not_of(' ') == std::string::npos) return false;
    int err = 0;
    long double v = ConvertExtended(t, err);
    if (err != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

std::string ChartTypeName(int type) { return type >= 0 && type <= 8 ? TypeNames[type] : std::string(); }

// Completes the entries that end in a type name. Example: entry 23 under Mean reads "Median of
// Means", and under Median it reads "Median of Medians".
std::string MethodTableName(int index, int locType, int dispType) {
    if (index < 0 || index >= Method::Count) return {};
    std::string name = MethodNames[index];
    const std::string T = ChartTypeName(locType);
    const std::string U = ChartTypeName(dispType);
    std::string D = U;
    // D drops everything from the parenthesis on, so "Std Dev (s)" becomes "Std Dev " for entries
    // 18 to 20. Entries 25 and 26 keep the full name U.
    if (auto paren = D.find('('); paren != std::string::npos) D.resize(paren);
    switch (index) {
        case 18:
        case 19:
        case 20: return name + D;
        case 22: return name + T;
        // Adds a plural "s" unless the name already ends in one.
        case 23: return name + T + (!T.empty() && T.back() == 's' ? "" : "s");
        case 25:
        case 26: return name + U;
        default: return name;
    }
}

// The rows layout counts only while more than one measure is listed, even if layoutRows is still
// set.
bool RowsLayoutUsed(const VarSetupState& st) { return st.measures.size() > 1 && st.layoutRows; }

// The rows layout hides the constant size box, so it takes precedence.
bool ConstantSizeUsed(const VarSetupState& st) {
    return st.columnCount > 0 && !RowsLayoutUsed(st) && st.constantSize;
}

// The sample variable is ignored while constant size is ticked, while the rows layout is used, or
// with fewer than two worksheet columns.
int SampleColumnUsed(const VarSetupState& st) {
    const bool shown = !st.constantSize && !RowsLayoutUsed(st) && st.columnCount >= 2;
    return shown ? st.sampleColumn : 0;
}

bool IndividualMode(const VarSetupState& st) {
    return SampleColumnUsed(st) == 0 && !ConstantSizeUsed(st) && !RowsLayoutUsed(st);
}

// Type lists are built from ChartType codes ending in None; limit lists come from the method
// table; each centerline list has three fixed entries.
VarSetupLists ListsOf(const VarSetupState& st) {
    VarSetupLists l;
    const bool individual = IndividualMode(st);
    for (int t : individual ? std::vector<int>{1, 0} : std::vector<int>{2, 3, 0}) l.locType.push_back(ChartTypeName(t));
    for (int t : individual ? std::vector<int>{4, 0} : std::vector<int>{5, 6, 7, 0})
        l.dispType.push_back(ChartTypeName(t));
    // Limit names depend on the chosen types, so changing a type renames entries without moving
    // the positions.
    const int loc = LocTypeOf(st), disp = DispTypeOf(st);
    for (int e : LocLimitEntries(individual, loc)) l.locLimit.push_back(MethodTableName(e, loc, disp));
    for (int e : DispLimitEntries(individual)) l.dispLimit.push_back(MethodTableName(e, loc, disp));
    for (int e : {22, 23, 24}) l.locCenter.push_back(MethodTableName(e, loc, disp));
    for (int e : {25, 26, 27}) l.dispCenter.push_back(MethodTableName(e, loc, disp));
    return l;
}

std::string LocTypeText(const VarSetupState& st) { return At(ListsOf(st).locType, st.locType); }
std::string DispTypeText(const VarSetupState& st) { return At(ListsOf(st).dispType, st.dispType); }
std::string LocLimitText(const VarSetupState& st) { return At(ListsOf(st).locLimit, st.locLimit); }
std::string DispLimitText(const VarSetupState& st) { return At(ListsOf(st).dispLimit, st.dispLimit); }
std::string LocCenterText(const VarSetupState& st) { return At(ListsOf(st).locCenter, st.locCenter); }
std::string DispCenterText(const VarSetupState& st) { return At(ListsOf(st).dispCenter, st.dispCenter); }

// Visibility mirrors the *Used functions. The limit and centerline tests compare displayed texts,
// so they rely on the exact table strings.
VarSetupVisibility VisibilityOf(const VarSetupState& st) {
    VarSetupVisibility v;
    const VarSetupLists l = ListsOf(st);
    const bool rows = RowsLayoutUsed(st);
    v.layoutBox = st.measures.size() > 1;
    v.constantBox = !rows && st.columnCount > 0;
    v.sampleButton = !st.constantSize && !rows && st.columnCount >= 2;
    v.sampleSpin = v.constantBox && st.constantSize;
    v.sampleCaption = v.sampleButton || v.sampleSpin;
    v.sampleCaptionText = st.constantSize ? "  Sample Size" : "Sample Variable";
    v.setsControls = v.groupControls = st.columnCount > 1;
    v.measureCaption = rows ? "Subgroup Measures" : "     Chart Variables";

    const std::string locLimit = At(l.locLimit, st.locLimit), dispLimit = At(l.dispLimit, st.dispLimit);
    const bool locOn = LocTypeOf(st) != ChartType::None, dispOn = DispTypeOf(st) != ChartType::None;
    v.locLimits = locOn;
    // The positive-limits box is shown under exactly the same condition as the location centerline
    // list.
    v.locCenter = v.positiveLimits = locOn && locLimit != "None" && locLimit != "User Defined";
    v.locUser = locOn && locLimit == "User Defined";
    v.dispLimits = dispOn;
    v.dispCenter = dispOn && dispLimit != "None" && dispLimit != "User Defined";
    v.dispUser = dispOn && dispLimit == "User Defined";
    // A known mean matters only where the centerline list it is chosen in is shown.
    v.mu = v.locCenter && At(l.locCenter, st.locCenter) == "Known Mean";
    // The known sigma field is needed when Known Std Dev is the location limit method, the
    // dispersion limit method, or the dispersion centerline.
    v.sigma = (v.locLimits && locLimit == "Known Std Dev") ||
              (v.dispLimits && (dispLimit == "Known Std Dev" ||
                                (v.dispCenter && At(l.dispCenter, st.dispCenter) == "Known Std Dev")));
    // User Defined also shows the standard errors field; only None hides it.
    v.stdErr = (v.locLimits && locLimit != "None") || (v.dispLimits && dispLimit != "None");
    // The MR count matters for any shown method whose name contains "MR", and for a moving range
    // chart.
    v.mrCount = (v.locLimits && Contains(locLimit, "MR")) || (v.dispLimits && Contains(dispLimit, "MR")) ||
                DispTypeOf(st) == ChartType::MovingRange;
    v.action = (locOn || dispOn) && !st.measures.empty();
    return v;
}

// Positions index different lists in the two modes, so a mode change resets all six to 0.
// listsMode starts at -1, so the first call always resets.
void RefreshMode(VarSetupState& st) {
    if (!RowsLayoutUsed(st) && st.measures.size() <= 1) st.layoutRows = false;
    const int mode = IndividualMode(st) ? 0 : 1;
    if (mode == st.listsMode) return;
    st.listsMode = mode;
    st.locType = st.dispType = st.locLimit = st.locCenter = st.dispLimit = st.dispCenter = 0;
}

// Measures are kept sorted and unique. Defaults are reapplied only when the change switches the
// rows layout on or off.
void SetMeasures(VarSetupState& st, std::vector<int> measures) {
    std::sort(measures.begin(), measures.end());
    measures.erase(std::unique(measures.begin(), measures.end()), measures.end());
    const bool rowsBefore = RowsLayoutUsed(st);
    st.measures = std::move(measures);
    if (st.measures.size() <= 1) st.layoutRows = false;
    RefreshMode(st);
    if (rowsBefore != RowsLayoutUsed(st)) ApplyDispDefaults(st);
}

// Always reapplies the dispersion defaults, even if the mode did not change.
void SetSampleColumn(VarSetupState& st, int column) {
    st.sampleColumn = column;
    RefreshMode(st);
    ApplyDispDefaults(st);
}

// Applies no linked defaults; only a mode change resets the lists.
void SetConstantSize(VarSetupState& st, bool on) {
    st.constantSize = on;
    if (on) st.sampleColumn = 0;  // ticking gives the sample variable back
    RefreshMode(st);
}

void SetLayoutRows(VarSetupState& st, bool rows) {
    // The rows layout is refused with fewer than two measures.
    st.layoutRows = rows && st.measures.size() > 1;
    RefreshMode(st);
    ApplyDispDefaults(st);
}

void ChooseLocType(VarSetupState& st, int position) {
    // Refreshing first makes `position` index the lists of the current mode.
    RefreshMode(st);
    st.locType = position;
    if (LocTypeOf(st) != ChartType::None) {
        st.locCenter = LocTypeOf(st) == ChartType::Median ? 1 : 0;
        // The location limit copies the dispersion limit position. ApplyDispDefaults then
        // overwrites both whenever a dispersion chart is chosen, so the copy lasts only without
        // one.
        st.locLimit = st.dispLimit;
    }
    ApplyDispDefaults(st);
}

void ChooseDispType(VarSetupState& st, int position) {
    RefreshMode(st);
    st.dispType = position;
    ApplyDispDefaults(st);
}

// Without a dispersion chart only dispLimit changes. Otherwise the location limit takes the same
// position, and the dispersion centerline becomes median for plain median methods. For example,
// "Median Range" gives 1, while "Median MR of Range" contains "of" and gives 0.
void ChooseDispLimit(VarSetupState& st, int position) {
    st.dispLimit = position;
    if (DispTypeOf(st) == ChartType::None) return;
    st.locLimit = position;
    const std::string text = DispLimitText(st);
    st.dispCenter = Contains(text, "Median") && !Contains(text, "of") ? 1 : 0;
}

void ChooseLocLimit(VarSetupState& st, int position) { st.locLimit = position; }

// Each data choice sets one decimal digit. Example: chart groups, two measures and a constant size
// give 11010, which maps to layout 14.
int LayoutCode(const VarSetupState& st) {
    int code = 0;
    if (!st.groupColumns.empty()) code += 10000;
    if (st.measures.size() > 1) code += 1000;
    if (SampleColumnUsed(st) != 0) code += 100;
    if (ConstantSizeUsed(st)) code += 10;
    if (RowsLayoutUsed(st)) code += 1;
    return LayoutFromCode(code);
}

// Layouts 1 to 7 have no chart groups and 8 to 14 have them; the grouped code relies on this
// through its layout >= 8 tests. Codes not in the map give 0.
int LayoutFromCode(int code) {
    static const std::map<int, int> layouts = {{0, 1},      {10, 4},     {100, 3},    {1000, 5},   {1001, 2},
                                               {1010, 7},   {1100, 6},   {10000, 8},  {10010, 11}, {10100, 10},
                                               {11000, 12}, {11001, 9},  {11010, 14}, {11100, 13}};
    auto it = layouts.find(code);
    return it == layouts.end() ? 0 : it->second;
}

// Works on a refreshed copy of the state. The checks run in order: standard errors, known sigma,
// known mean, user limits, measures, then run assignment. Only the final line writes `out`.
bool ValidateVarChartSetup(Session& s, const VarSetupState& stIn, VarChartSetup& out, std::string& message) {
    message.clear();
    auto fail = [&](const char* text) {
        message = text;
        return false;
    };
    VarSetupState st = stIn;
    RefreshMode(st);
    const VarSetupVisibility vis = VisibilityOf(st);
    const int locType = LocTypeOf(st), dispType = DispTypeOf(st);
    VarChartSetup next;
    TVarChartSettings& cs = next.settings;

    // Searches table entries 0 to 20 under the current types; text that matches none, such as the
    // empty text of an out-of-range position, gives 0 ("None").
    auto methodIndex = [&](const std::string& text) {
        for (int i = 0; i <= Method::DispStdDev; ++i)
            if (MethodTableName(i, locType, dispType) == text) return i;
        return 0;
    };
    cs.LocChartType = static_cast<std::uint8_t>(locType);
    cs.DispChartType = static_cast<std::uint8_t>(dispType);
    cs.LocLimitMethod = static_cast<std::uint8_t>(methodIndex(LocLimitText(st)));
    cs.DispLimitMethod = static_cast<std::uint8_t>(methodIndex(DispLimitText(st)));
    // Location centerline codes are position + 1 (1 to 3) and dispersion codes are position + 4 (4
    // to 6); both are 0 without limits.
    cs.LocCenterline = cs.LocLimitMethod == Method::None ? 0 : static_cast<std::uint8_t>(st.locCenter + 1);
    cs.DispCenterline = cs.DispLimitMethod == Method::None ? 0 : static_cast<std::uint8_t>(st.dispCenter + 4);
    cs.AxisLabelColumn = st.axisLabelColumn;
    cs.PositiveLimitsOnly = st.positiveLimitsOnly;
    // The sample size is clamped to 2..999 and stays 0 when constant size is not in use.
    cs.SubgroupSize = ConstantSizeUsed(st) ? std::clamp(st.sampleSize, 2, 999) : 0;
    {
        long double span = 2;
        // The MR span is rounded and clamped, so "7.6" gives 8 and "45" gives 30; unparsable text
        // gives 2.
        cs.MRSpan = ParseNumber(st.mrCountText, span) ? static_cast<int>(std::clamp<long double>(std::nearbyint(span), 2, 30)) : 2;
    }
    // k divides the user-defined limits and multiplies every standard error:
    // it must be a number above 0.
    long double k = 0;
    if (!ParseNumber(st.stdErrText, k) || !(k > 0)) return fail("Std Err Not Valid!");
    cs.StdErrors = static_cast<double>(k);
    cs.StdErrorsText = st.stdErrText;

    // Checked only when its field is shown; otherwise SigmaKnown stays false.
    if (vis.sigma) {
        long double v = 0;
        if (!ParseNumber(st.sigmaText, v) || !(v > 0)) return fail("Known Sigma Not Valid!");
        cs.SigmaKnown = true;
        cs.KnownSigma = static_cast<double>(v);
    }
    if (vis.mu) {
        long double v = 0;
        // Any finite number passes, including zero and negatives.
        if (!ParseNumber(st.muText, v)) return fail("Known Location Parameter Not Valid!");
        cs.MeanKnown = true;
        cs.KnownMean = static_cast<double>(v);
    }
    // Unticked boxes stay MissingValue. A ticked box must parse, and dispersion limits must not be
    // negative. Given limits must keep LCL <= CL <= UCL: UCL 10 with CL 5 and no LCL passes, but
    // CL 5 with LCL 6 fails.
    auto userLimits = [&](bool on, const std::array<bool, 3>& box, const std::array<std::string, 3>& text,
                          double& ucl, double& cl, double& lcl, bool positive) {
        double* dest[3] = {&ucl, &cl, &lcl};
        if (!on) return true;
        for (int i = 0; i < 3; ++i) {
            *dest[i] = MissingValue;
            if (!box[i]) continue;
            long double v = 0;
            if (!ParseNumber(text[i], v) || (positive && v < 0)) return false;
            *dest[i] = static_cast<double>(v);
        }
        // A limit counts as given only when it is not the MissingValue marker.
        auto given = [](double x) { return x != MissingValue; };
        if (given(cl) && given(lcl) && cl < lcl) return false;
        if (given(ucl) && given(cl) && ucl < cl) return false;
        if (given(ucl) && given(lcl) && ucl < lcl) return false;
        return true;
    };
    // User limits are checked only when the matching chart is on.
    if (!userLimits(cs.LocLimitMethod == Method::UserDefined && locType != 0, st.locUserBox, st.locUserText,
                    cs.LocUserUCL, cs.LocUserCL, cs.LocUserLCL, false))
        return fail("User Defined Location Limits Not Valid!");
    if (!userLimits(cs.DispLimitMethod == Method::UserDefined && dispType != 0, st.dispUserBox, st.dispUserText,
                    cs.DispUserUCL, cs.DispUserCL, cs.DispUserLCL, true))
        return fail("User Defined Dispersion Limits Not Valid!");

    // A non-empty text refuses the measures and is passed on as the message.
    message = TextMeasureRefusal(s, st.measures);
    if (!message.empty()) return false;

    cs.Layout = static_cast<std::uint8_t>(LayoutCode(st));
    cs.SampleColumn = SampleColumnUsed(st);
    // The sets column counts only with more than one worksheet column.
    cs.SetsColumn = st.columnCount > 1 ? st.setsColumn : 0;

    next.measures = st.measures;
    // Column numbers outside 1 .. ColumnSlots - 1 set no flag.
    for (int c : st.measures)
        if (c >= 1 && c < ColumnSlots) next.include[c] = true;
    TRunInfo& ri = next.run;
    ri.InitRunInfo();
    const std::vector<int> groups = st.columnCount > 1 ? st.groupColumns : std::vector<int>{};
    // RefArray[0] holds the count of chart-group columns, followed by their numbers, capped at
    // MaxColumns.
    ri.RefArray[0] = static_cast<std::uint16_t>(std::min<std::size_t>(groups.size(), MaxColumns));
    for (std::size_t i = 0; i < groups.size() && i < MaxColumns; ++i)
        ri.RefArray[i + 1] = static_cast<std::uint16_t>(groups[i]);
    if (!groups.empty()) {
        if (!SetRunData(s, ri)) return false;  // SetRunData has shown its error
    } else {
        // Without groups the run range is 0..0, so BuildChartSelections visits the single run 0.
        ri.MinRun = ri.MaxRun = 0;
    }
    // The first and last listed measures; an empty list gives 0 for both.
    ri.ColFirst = st.measures.empty() ? 0 : st.measures.front();
    ri.ColLast = st.measures.empty() ? 0 : st.measures.back();
    ri.GroupName.clear();
    ri.MeasureName = "Value";
    out = std::move(next);
    return true;
}

// ---- selections and subgroups -----------------------------------------------------

std::vector<std::int32_t> SelectionRows(const Session& s, const VarChartSetup& setup, int run) {
    // Grouped layouts (8 and up) walk the run's row span; the others scan rows 1 .. Ncount.
    // ProcessOK filters both.
    std::vector<std::int32_t> rows;
    const int layout = setup.settings.Layout;
    if (layout >= 8) {
        const auto span = s.DataList.RunRows(run);
        rows.reserve(span.size());
        for (const auto* r = span.first; r != span.last; ++r)
            if (ProcessOK(s, *r)) rows.push_back(*r);
    } else {
        const int n = s.DataList.Ncount;
        // A negative Ncount reserves nothing and yields no rows.
        rows.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int r = 1; r <= n; ++r)
            if (ProcessOK(s, r)) rows.push_back(r);
    }
    return rows;
}

// Layout 0 belongs to no family.
bool IsIndividualLayout(int layout) { return layout == 1 || layout == 5 || layout == 8 || layout == 12; }
bool IsRowsLayout(int layout) { return layout == 2 || layout == 9; }
bool IsSampleLayout(int layout) { return layout == 3 || layout == 6 || layout == 10 || layout == 13; }
bool IsConstantLayout(int layout) { return layout == 4 || layout == 7 || layout == 11 || layout == 14; }

namespace {

// Collects the values of one open subgroup at a time. Each Close appends a point, and offset
// starts at {0}, so it always has one entry more than the points.
class SubgroupBuilder {
public:
    SubgroupBuilder(Session& s, const VarChartSetup& setup, bool showBreaks)
        : s_(s), setup_(setup), showBreaks_(showBreaks), transform_(s) {
        out.offset.push_back(0);
    }
    // Adds the value of (column, row) to the open subgroup when it is valid.
    void Take(int column, int row) {
        // Invalid values are skipped silently. A failed transform sets failed_ and drops the
        // value. startRow_ is the row of the first value kept.
        double v = s_.DataList.Value(column, row);
        if (!DataValid(s_, v)) return;
        if (s_.Transform.no != TransformKind::None && !transform_.Apply(v)) {
            failed_ = true;
            return;
        }
        if (open_ == 0) startRow_ = row;
        out.values.push_back(v);
        ++open_;
    }
    // Closes the open subgroup: a point when it holds a value, else a break
    // after the point before.
    void Close() {
        // An empty subgroup adds no point; with showBreaks it marks the point before it as
        // followed by a break, if there is one.
        if (open_ == 0) {
            if (showBreaks_ && !out.breakAfter.empty()) out.breakAfter.back() = 1;
            return;
        }
        out.offset.push_back(out.values.size());
        out.startRow.push_back(startRow_);
        out.breakAfter.push_back(0);
        double set = 0.0;
        // The sets value is read at the subgroup's first kept row and rounded to a whole number.
        if (setup_.settings.SetsColumn > 0) {
            const double v = s_.DataList.Value(setup_.settings.SetsColumn, startRow_);
            set = DataValid(s_, v) ? std::nearbyint(v) : MissingValue;
        }
        out.set.push_back(set);
        open_ = 0;
    }
    // Marks a break as an empty Close would, without closing anything.
    void Gap() {
        if (showBreaks_ && !out.breakAfter.empty()) out.breakAfter.back() = 1;
    }
    bool Failed() const { return failed_; }
    SubgroupList out;

private:
    Session& s_;
    const VarChartSetup& setup_;
    bool showBreaks_;
    DirectTransform transform_;
    std::size_t open_ = 0;
    std::int32_t startRow_ = 0;
    bool failed_ = false;
};

}  // namespace

SubgroupList FormSubgroups(Session& s, const VarChartSetup& setup, const ChartSelection& sel, bool showBreaks) {
    EnsureDataCurrent(s);
    const int layout = setup.settings.Layout;
    SubgroupBuilder b(s, setup, showBreaks);
    // Layout 0 returns an empty list whose offset is {0}.
    if (layout == 0) return std::move(b.out);
    const std::vector<std::int32_t> rows = SelectionRows(s, setup, sel.run);
    const int column = sel.column;

    // Each row is its own point; a row with an invalid value closes empty and can only mark a
    // break.
    if (IsIndividualLayout(layout)) {
        b.out.values.reserve(rows.size());
        for (auto r : rows) {
            b.Take(column, r);
            b.Close();
        }
    } else if (IsRowsLayout(layout)) {
        // Each counted row is one subgroup across all measures; sel.column is not used here.
        for (auto r : rows) {
            for (int c : setup.measures) b.Take(c, r);
            b.Close();
        }
    } else if (IsConstantLayout(layout)) {
        const long long n = std::max(setup.settings.SubgroupSize, 1);
        // Blocks are fixed worksheet row ranges, so filtered rows shorten a block. With n = 5 and
        // Ncount = 12, the blocks are rows 1..5, 6..10 and 11..12.
        if (layout == 4 || layout == 7) {
            // Blocks of n worksheet rows; rows failing Process If add nothing.
            const long long N = s.DataList.Ncount;
            std::size_t i = 0;
            for (long long first = 1; first <= N; first += n) {
                const long long last = std::min(N, first + n - 1);
                // `i` carries over between blocks, which works because the rows are ascending.
                for (; i < rows.size() && rows[i] <= last; ++i) b.Take(column, rows[i]);
                b.Close();
            }
        } else {
            // Grouped: blocks of n rows of the run that pass the filter.
            for (std::size_t first = 0; first < rows.size(); first += static_cast<std::size_t>(n)) {
                const std::size_t last = std::min(rows.size(), first + static_cast<std::size_t>(n));
                for (std::size_t i = first; i < last; ++i) b.Take(column, rows[i]);
                b.Close();
            }
        }
    } else if (IsSampleLayout(layout)) {
        // One pass buckets the rows by rounded sample value (64-bit keys);
        // a stable sort keeps worksheet order within a subgroup.
        const int sc = setup.settings.SampleColumn;
        std::vector<std::pair<long long, std::int32_t>> keyed;
        keyed.reserve(rows.size());
        for (auto r : rows) {
            const double v = s.DataList.Value(sc, r);
            // Values beyond about 9.2e18 are skipped so the rounding stays within the range of
            // long long.
            if (!DataValid(s, v) || !std::isfinite(v) || std::fabs(v) > 9.2e18) continue;
            keyed.emplace_back(static_cast<long long>(std::llround(v)), r);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size();) {
            const long long key = keyed[i].first;
            // Missing sample numbers mark a break: keys 1, 2, 4 put a break after the subgroup of
            // key 2 when showBreaks is set.
            if (i > 0 && key != keyed[i - 1].first + 1) b.Gap();
            for (; i < keyed.size() && keyed[i].first == key; ++i) b.Take(column, keyed[i].second);
            b.Close();
        }
    }
    return std::move(b.out);
}

// Makes one selection per (column, run) pair that has a point. Rows layouts use only the first
// measure as the column, so they give one chart per run.
std::vector<ChartSelection> BuildChartSelections(Session& s, const VarChartSetup& setup) {
    std::vector<ChartSelection> out;
    const int layout = setup.settings.Layout;
    if (layout == 0 || setup.measures.empty()) return out;
    EnsureDataCurrent(s);
    const bool grouped = layout >= 8;
    const TRunInfo& ri = setup.run;
    const std::vector<int> columns = IsRowsLayout(layout) ? std::vector<int>{setup.measures.front()} : setup.measures;
    // Ungrouped layouts have only run 0.
    const int minRun = grouped ? ri.MinRun : 0, maxRun = grouped ? ri.MaxRun : 0;
    auto header = [&](int c) { return ColumnName(s, c); };
    // Whether a selection yields a point: a counted row with a valid measure
    // (and, by sample variable, a valid sample value).
    auto hasPoint = [&](int column, int run) {
        // Scans the selection's rows on every call and stops at the first row that yields a point.
        for (auto r : SelectionRows(s, setup, run)) {
            if (IsSampleLayout(layout) && !DataValid(s, s.DataList.Value(setup.settings.SampleColumn, r))) continue;
            if (IsRowsLayout(layout)) {
                for (int c : setup.measures)
                    if (DataValid(s, s.DataList.Value(c, r))) return true;
            } else if (DataValid(s, s.DataList.Value(column, r))) {
                return true;
            }
        }
        return false;
    };
    for (int c : columns) {
        for (int run = minRun; run <= maxRun; ++run) {
            if (!hasPoint(c, run)) continue;
            ChartSelection sel{c, run, {}};
            const std::string runName = grouped ? GetRunName(s, run, ri) : std::string();
            switch (layout) {
                // Rows layouts are named first..last measure, with the run appended when grouped,
                // e.g. "Width..Depth(A)".
                case 2: sel.name = header(setup.measures.front()) + ".." + header(setup.measures.back()); break;
                case 9:
                    sel.name = header(setup.measures.front()) + ".." + header(setup.measures.back()) + "(" +
                               runName + ")";
                    break;
                case 12:
                case 13:
                case 14: sel.name = header(c) + "(" + runName + ")"; break;
                case 8:
                case 10:
                // Grouped layouts with a single measure are named by the run alone.
                case 11: sel.name = runName; break;
                // Layouts 1 and 3 to 7 use the column header.
                default: sel.name = header(c); break;
            }
            out.push_back(std::move(sel));
        }
    }
    return out;
}

}  // namespace amx
