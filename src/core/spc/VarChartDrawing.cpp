#include "spc/VarChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"

namespace amx {
namespace {

bool Valid(double v) { return v != MissingValue && std::isfinite(v); }

// Smallest and largest valid value seen.
struct Extent {
    double lo = 0.0, hi = 0.0;
    bool any = false;
    void Add(double v) {
        if (!Valid(v)) return;
        if (!any) lo = hi = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        any = true;
    }
};

bool IsGroupedLayout(int layout) { return layout >= 8 && layout <= 14; }

std::string LimitValue(const Session& s, double v) { return Valid(v) ? FormatSignificant(s, 5, v) : "None"; }

}  // namespace

VarChartShown VarChartShownOf(const TVarChartSettings& cs, int sizing) {
    VarChartShown sh;
    const bool both = cs.LocChartType != ChartType::None && cs.DispChartType != ChartType::None;
    sh.location = cs.LocChartType != ChartType::None && (!both || sizing > 10);
    sh.dispersion = cs.DispChartType != ChartType::None && (!both || sizing < 90);
    auto hasLimits = [](int method) { return method != Method::None && method != Method::CenterlineOnly; };
    sh.locationLimits = sh.location && hasLimits(cs.LocLimitMethod);
    sh.dispersionLimits = sh.dispersion && hasLimits(cs.DispLimitMethod);
    return sh;
}

std::string SizingHint(int position) {
    const int p = position <= 10 ? 0 : position >= 90 ? 100 : position;
    return "Location/Dispersion Chart Sizing (" + std::to_string(p) + "%/" + std::to_string(100 - p) + "%)";
}

std::string DispersionAxisTitle(int dispType) {
    switch (dispType) {
    case ChartType::MovingRange: return "MR";
    case ChartType::Range: return "R";
    case ChartType::StdDev: return "s";
    case ChartType::Variance: return "s²";
    default: return ChartTypeName(dispType);
    }
}

std::vector<std::string> VarChartLimitInfo(const Session& s, const TVarChartSettings& cs, const VarChartData& data,
                                           const VarChartShown& shown) {
    const std::string locTitle = ChartTypeName(cs.LocChartType);
    const std::string dispTitle = DispersionAxisTitle(cs.DispChartType);
    int w = shown.location ? TextWidth(locTitle) : TextWidth(dispTitle);
    if (shown.location && shown.dispersion) w = std::max(TextWidth(locTitle), TextWidth(dispTitle));
    const auto& T = data.table;
    std::vector<std::string> lines;
    auto chart = [&](bool limits, const std::string& title, int statCol, int lcl, int cl, int ucl, int method,
                     int centerEntry) {
        // The last point that has the statistic: a trailing point without one
        // (a one-value subgroup has no dispersion) would report no limits.
        int p = data.N;
        while (p >= 1 && !Valid(T.at(statCol, p))) --p;
        auto at = [&](int col) { return p >= 1 ? T.at(col, p) : MissingValue; };
        const std::string centerName =
            centerEntry > 0 ? MethodTableName(centerEntry, cs.LocChartType, cs.DispChartType) : std::string("None");
        const std::string centre = "Centerline [" + LimitValue(s, at(cl)) + "] using " + centerName;
        if (limits) {
            lines.insert(lines.begin(), PadLeft(title + " Chart ", w + 6) + "Control Limits [" +
                                            LimitValue(s, at(ucl)) + ", " + LimitValue(s, at(lcl)) + "] from " +
                                            MethodTableName(method, cs.LocChartType, cs.DispChartType));
            lines.insert(lines.begin(), Spaces(w + 11) + centre);
        } else {
            lines.insert(lines.begin(), PadLeft(title + " Chart ", w + 11) + centre);
        }
    };
    if (shown.location)
        chart(shown.locationLimits, locTitle, VarCol::Location, VarCol::LocLCL, VarCol::LocCL, VarCol::LocUCL,
              cs.LocLimitMethod, cs.LocCenterline ? 21 + cs.LocCenterline : 0);
    if (shown.dispersion)
        chart(shown.dispersionLimits, dispTitle, VarCol::Dispersion, VarCol::DispLCL, VarCol::DispCL, VarCol::DispUCL,
              cs.DispLimitMethod, cs.DispCenterline ? 21 + cs.DispCenterline : 0);
    return lines;
}

namespace {

// What every part of one drawing reads: the chart, the window's options and
// the horizontal slot of each point.
struct DrawContext {
    Session& s;
    const VarChartSetup& setup;
    const ChartSelection& sel;
    const TVarChartSettings& cs;
    const VarChartData& data;
    const VarChartView& view;
    VarChartShown shown;
    bool plotLocation;       // the location statistics and limits are drawn
    std::vector<int> slot;   // the slot of point p (index 1 .. N)
    int S = 0;               // slots, break slots included

    int N() const { return data.N; }
    double At(int col, int p) const { return data.table.at(col, p); }
    std::size_t SlotOf(int p) const { return static_cast<std::size_t>(slot[static_cast<std::size_t>(p)]); }
    std::vector<double> PerSlot() const { return std::vector<double>(static_cast<std::size_t>(S) + 1, MissingValue); }
};

// The horizontal axis: the slots and their labels (the order number, or the
// axis-label column's cell in the point's starting row).
void SetHorizontalAxis(ControlChartDrawing& d, const DrawContext& c) {
    d.slotCount = c.S;
    d.xMin = 0.0;
    d.xMax = c.S + 1.0;
    d.slotLabel.assign(static_cast<std::size_t>(c.S) + 1, std::string());
    for (int p = 1; p <= c.N(); ++p)
        d.slotLabel[c.SlotOf(p)] = c.cs.AxisLabelColumn > 0
                                       ? c.s.worksheet.Cell(c.cs.AxisLabelColumn, static_cast<int>(c.At(VarCol::Axis, p)))
                                       : std::to_string(p);
}

void SetTitles(ControlChartDrawing& d, const DrawContext& c) {
    const TVarChartSettings& cs = c.cs;
    if (!c.s.UserChartTitle.empty()) d.title.push_back(c.s.UserChartTitle);
    const std::string locName = ChartTypeName(cs.LocChartType), dispName = ChartTypeName(cs.DispChartType);
    std::string line = c.shown.location && c.shown.dispersion ? locName + " and " + dispName + " Chart: "
                       : c.shown.location                     ? locName + " Chart: "
                       : c.shown.dispersion                   ? dispName + " Chart: "
                                                              : std::string();
    line += ColumnTitleOrName(c.s, c.sel.column);
    if (IsGroupedLayout(cs.Layout)) line += " (" + GetRunName(c.s, c.sel.run, c.setup.run) + ")";
    d.title.push_back(line);
    d.xTitle = cs.AxisLabelColumn > 0 ? ColumnTitleOrName(c.s, cs.AxisLabelColumn) : std::string("Point");
    d.xLabelsTurned = cs.AxisLabelColumn > 0;
}

void SetFootnote(ControlChartDrawing& d, const DrawContext& c) {
    if (c.view.limitInfo) d.footnote = VarChartLimitInfo(c.s, c.cs, c.data, c.shown);
    if (c.view.fileMods && GetFileModString(c.s) && !c.s.FileModStringLine.empty()) {
        if (!d.footnote.empty()) d.footnote.push_back(std::string());
        d.footnote.insert(d.footnote.begin(), c.s.FileModStringLine);
    }
}

void AddStepLine(ChartPanel& panel, const std::string& title, ChartInk ink, ChartStroke stroke, bool heavy,
                 std::vector<double> y) {
    ChartStepLine l;
    l.title = title;
    l.ink = ink;
    l.stroke = stroke;
    l.heavy = heavy;
    l.y = std::move(y);
    StepPath(l.y, l.px, l.py);
    panel.steps.push_back(std::move(l));
}

// A limit column by slot.
std::vector<double> LimitColumn(const DrawContext& c, int col) {
    std::vector<double> y = c.PerSlot();
    for (int p = 1; p <= c.N(); ++p) y[c.SlotOf(p)] = c.At(col, p);
    return y;
}

// Step lines with no value anywhere are not drawn.
void DropEmptySteps(ChartPanel& panel) {
    for (auto it = panel.steps.begin(); it != panel.steps.end();) {
        const bool empty = std::none_of(it->y.begin(), it->y.end(), Valid);
        it = empty ? panel.steps.erase(it) : it + 1;
    }
}

// The point table columns of one chart's limits.
struct LimitColumns {
    int lcl, cl, ucl, se;
};

// Both edges take two vertices per slot at the same keys, so the fill
// between them pairs up slot by slot.
void BandPath(ChartZoneBand& band, int S) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (int sl = 1; sl <= S; ++sl) {
        const double l = band.lower[static_cast<std::size_t>(sl)];
        const double h = band.upper[static_cast<std::size_t>(sl)];
        if (!Valid(l)) {
            if (!band.px.empty() && !std::isnan(band.px.back())) {
                band.px.push_back(nan);
                band.pyLower.push_back(nan);
                band.pyUpper.push_back(nan);
            }
            continue;
        }
        const bool goesOn = !band.px.empty() && !std::isnan(band.px.back()) && band.px.back() == sl - 0.5 &&
                            band.pyLower.back() == l && band.pyUpper.back() == h;
        if (goesOn) {
            band.px.back() = sl + 0.5;
            continue;
        }
        band.px.insert(band.px.end(), {sl - 0.5, sl + 0.5});
        band.pyLower.insert(band.pyLower.end(), {l, l});
        band.pyUpper.insert(band.pyUpper.end(), {h, h});
    }
}

// Zone bands around CL +/- 1 and 2 standard errors, stopping at zero on a
// dispersion chart.
void AddZoneBands(ChartPanel& panel, const DrawContext& c, const LimitColumns& cols, bool dispersion) {
    const auto& T = c.data.table;
    const ZoneColumns zone{T.col[cols.lcl], T.col[cols.cl], T.col[cols.ucl], T.col[cols.se]};
    for (ChartZoneBand& band : ZoneBands(zone, c.slot, c.N(), c.S, dispersion, c.view.blackAndWhite)) {
        BandPath(band, c.S);
        panel.bands.push_back(std::move(band));
    }
}

// The zones and their markers when asked for, then LCL, centerline and UCL
// as steps.
void AddLimitLines(ChartPanel& panel, const DrawContext& c, const std::string& chart, const LimitColumns& cols,
                   bool dispersion) {
    if (c.view.zones) {
        AddZoneBands(panel, c, cols, dispersion);
        AddZoneMarkers(panel, chart + " ", c.data.table.col[cols.cl], c.data.table.col[cols.se], c.slot, c.N());
    }
    AddStepLine(panel, chart + " LCL", ChartInk::Limit, ChartStroke::Solid, true, LimitColumn(c, cols.lcl));
    AddStepLine(panel, chart + " Centerline", ChartInk::Centerline, ChartStroke::Solid, true,
                LimitColumn(c, cols.cl));
    AddStepLine(panel, chart + " UCL", ChartInk::Limit, ChartStroke::Solid, true, LimitColumn(c, cols.ucl));
    DropEmptySteps(panel);
}

// The statistic points of one chart, flagged by their test codes, each
// joined only to the point just before, in the same set and with no break
// between.
ChartPointSeries PointSeries(const DrawContext& c, const std::string& title, int statCol, int codeSeries) {
    ChartPointSeries ps;
    ps.title = title;
    ps.ink = ChartInk::Point;
    ps.labelSeries = codeSeries;
    int prev = 0;
    for (int p = 1; p <= c.N(); ++p) {
        const double v = c.At(statCol, p);
        if (!Valid(v)) continue;
        const int sl = c.slot[static_cast<std::size_t>(p)];
        ps.x.push_back(sl);
        ps.y.push_back(v);
        ps.slot.push_back(sl);
        ps.flagged.push_back(c.view.violations && !c.data.CodesOf(codeSeries, p).empty());
        const bool join = prev == p - 1 && prev >= 1 && c.At(VarCol::Set, prev) == c.At(VarCol::Set, p) &&
                          c.At(VarCol::Break, prev) != 1;
        ps.joinPrev.push_back(join);
        prev = p;
    }
    return ps;
}

// Grand mean +/- 3 process sigma at every point that has both.
void AddSigmaLines(ChartPanel& panel, const DrawContext& c, Extent& e) {
    std::vector<double> up = c.PerSlot(), down = c.PerSlot();
    bool any = false;
    for (int p = 1; p <= c.N(); ++p) {
        const double sg = c.At(VarCol::ProcessSigma, p), gm = c.At(VarCol::GrandMean, p);
        if (!Valid(sg) || !Valid(gm)) continue;
        const std::size_t sl = c.SlotOf(p);
        up[sl] = gm + 3 * sg;
        down[sl] = gm - 3 * sg;
        if (c.cs.PositiveLimitsOnly && down[sl] < 0) down[sl] = MissingValue;
        e.Add(up[sl]);
        e.Add(down[sl]);
        any = true;
    }
    if (!any) return;
    AddStepLine(panel, "Location +3 Sigma", ChartInk::Sigma, ChartStroke::Dot, false, std::move(up));
    AddStepLine(panel, "Location -3 Sigma", ChartInk::Sigma, ChartStroke::Dot, false, std::move(down));
}

// USL, target and LSL of the measure column, each given, across the chart.
void AddSpecificationLines(ChartPanel& panel, const DrawContext& c, Extent& e) {
    const int col = c.sel.column;
    const std::pair<const char*, double> specs[] = {{"USL", static_cast<double>(ColumnUSL(c.s, col))},
                                                    {"Target", static_cast<double>(ColumnTarget(c.s, col))},
                                                    {"LSL", static_cast<double>(ColumnLSL(c.s, col))}};
    for (const auto& [name, v] : specs) {
        if (!Valid(v)) continue;
        ChartLevelLine l;
        l.title = name;
        l.ink = std::string(name) == "Target" ? ChartInk::Target : ChartInk::Limit;
        l.y = v;
        l.x0 = 1.0;
        l.x1 = c.S;
        panel.levels.push_back(l);
        e.Add(v);
    }
}

// Every value of every subgroup as a small point at its subgroup's slot.
ChartPointSeries IndividualValues(const DrawContext& c, Extent& e) {
    ChartPointSeries all;
    all.title = "Individual Values";
    all.ink = ChartInk::Individual;
    all.small = true;
    for (int p = 1; p <= c.N() && p <= static_cast<int>(c.data.RawValues.size()); ++p)
        for (double v : c.data.RawValues[static_cast<std::size_t>(p - 1)]) {
            if (!Valid(v)) continue;
            const int sl = c.slot[static_cast<std::size_t>(p)];
            all.x.push_back(sl);
            all.y.push_back(v);
            all.slot.push_back(sl);
            all.flagged.push_back(0);
            all.joinPrev.push_back(0);
            // Every value stays in view, also when the statistics are removed.
            e.Add(v);
        }
    return all;
}

ChartPanel LocationPanel(const DrawContext& c) {
    const std::string locName = ChartTypeName(c.cs.LocChartType);
    ChartPanel loc;
    loc.axisTitle = locName;
    Extent e;
    for (int p = 1; p <= c.N(); ++p) e.Add(c.At(VarCol::Location, p));
    const LimitColumns cols{VarCol::LocLCL, VarCol::LocCL, VarCol::LocUCL, VarCol::LocSE};
    if (c.plotLocation) {
        for (int p = 1; p <= c.N(); ++p)
            for (int col : {cols.lcl, cols.cl, cols.ucl}) e.Add(c.At(col, p));
        AddLimitLines(loc, c, "Location", cols, false);
    }
    if (c.view.sigmaLines) AddSigmaLines(loc, c, e);
    if (c.view.specs && c.S > 0) AddSpecificationLines(loc, c, e);
    if (c.plotLocation) loc.points.push_back(PointSeries(c, "Location " + locName, VarCol::Location, 0));
    if (c.view.allPoints && !c.data.RawValues.empty()) loc.points.push_back(IndividualValues(c, e));
    WidenRange(e.lo, e.any ? e.hi : e.lo - 1, 1.0 / 20, c.cs.PositiveLimitsOnly, loc.yMin, loc.yMax);
    return loc;
}

ChartPanel DispersionPanel(const DrawContext& c) {
    ChartPanel disp;
    disp.axisTitle = DispersionAxisTitle(c.cs.DispChartType);
    Extent e;
    const LimitColumns cols{VarCol::DispLCL, VarCol::DispCL, VarCol::DispUCL, VarCol::DispSE};
    for (int p = 1; p <= c.N(); ++p)
        for (int col : {VarCol::Dispersion, cols.lcl, cols.cl, cols.ucl}) e.Add(c.At(col, p));
    AddLimitLines(disp, c, "Dispersion", cols, true);
    disp.points.push_back(PointSeries(c, "Dispersion " + ChartTypeName(c.cs.DispChartType), VarCol::Dispersion, 1));
    WidenRange(e.lo, e.any ? e.hi : e.lo - 1, c.shown.location ? 1.0 / 10 : 1.0 / 20, true, disp.yMin, disp.yMax);
    return disp;
}

// Test codes above the points: dispersion, " | ", location.
void AddTestCodes(ControlChartDrawing& d, const DrawContext& c) {
    if (!c.view.codes || !c.view.violations) return;
    for (int p = 1; p <= c.N(); ++p) {
        const std::string& dc = c.shown.dispersion ? c.data.CodesOf(1, p) : std::string();
        const std::string& lc = c.plotLocation ? c.data.CodesOf(0, p) : std::string();
        std::string text = dc;
        if (!dc.empty() && !lc.empty()) text += " | ";
        text += lc;
        if (!text.empty()) d.codes.push_back({static_cast<double>(c.SlotOf(p)), text});
    }
}

// A separator midway between points of different sets, the first set's
// label at the left edge.
void AddSetSeparators(ControlChartDrawing& d, const DrawContext& c) {
    if (c.cs.SetsColumn <= 0 || c.N() <= 1) return;
    const std::string setTitle = ColumnTitleOrName(c.s, c.cs.SetsColumn);
    auto label = [&](int p) {
        const double set = c.At(VarCol::Set, p);
        const std::string value =
            Valid(set) ? GetLevelName(c.s, c.cs.SetsColumn, static_cast<int>(std::lround(set))) : "Missing";
        return " " + setTitle + "=" + value + " ";
    };
    d.sets.push_back({d.xMin, false, label(1)});
    for (int p = 2; p <= c.N(); ++p)
        if (c.At(VarCol::Set, p) != c.At(VarCol::Set, p - 1))
            d.sets.push_back({(c.SlotOf(p - 1) + c.SlotOf(p)) / 2.0, true, label(p)});
}

// The user's point labels, by slot.
void AddPointLabels(ControlChartDrawing& d, const DrawContext& c) {
    for (int panelIndex = 0; panelIndex < static_cast<int>(d.panels.size()); ++panelIndex)
        for (const auto& ps : d.panels[static_cast<std::size_t>(panelIndex)].points) {
            if (ps.labelSeries < 0) continue;
            const auto& labels = c.data.Labels[static_cast<std::size_t>(ps.labelSeries)];
            for (std::size_t i = 0; i < ps.slot.size(); ++i) {
                const auto sl = static_cast<std::size_t>(ps.slot[i]);
                if (sl < labels.size() && !labels[sl].empty())
                    d.labels.push_back({panelIndex, ps.labelSeries, ps.slot[i], ps.x[i], ps.y[i], labels[sl]});
            }
        }
}

}  // namespace

ControlChartDrawing BuildVarChartDrawing(Session& s, const VarChartSetup& setup, const ChartSelection& sel,
                                         const VarChartData& data, const VarChartView& view) {
    const VarChartShown shown = VarChartShownOf(setup.settings, view.sizing);
    DrawContext c{s, setup, sel, setup.settings, data, view, shown, shown.location && !view.removeLocation, {}, 0};
    c.slot = BreakSlots(data.table.col[VarCol::Break], data.N, c.S);
    ControlChartDrawing d;
    d.sizing = std::clamp(view.sizing, 10, 90);
    d.connect = view.connect;
    d.blackAndWhite = view.blackAndWhite;
    d.dispersionOnly = shown.dispersion && !shown.location;
    SetHorizontalAxis(d, c);
    SetTitles(d, c);
    SetFootnote(d, c);
    if (shown.location) d.panels.push_back(LocationPanel(c));
    if (shown.dispersion) d.panels.push_back(DispersionPanel(c));
    AddTestCodes(d, c);
    AddSetSeparators(d, c);
    AddPointLabels(d, c);
    return d;
}

}  // namespace amx
