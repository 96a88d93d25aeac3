#include "spc/AttrChartDrawing.h"

#include <algorithm>
#include <cmath>

#include "common/NumberText.h"
#include "session/Session.h"
#include "worksheet/modifications/FileModText.h"

namespace amx {

namespace {
bool Valid(double x) { return x != MissingValue && std::isfinite(x); }
}  // namespace

std::vector<int> AttrChartSlots(const AttrChartData& data, int& slotCount) {
    return BreakSlots(data.table.col[AttrCol::Break], data.N, slotCount);
}

ControlChartDrawing BuildAttrChartDrawing(Session& s, const AttrChartSetup& setup, const AttrSelection& sel,
                                          const AttrChartData& data, const AttrChartView& view,
                                          const std::vector<std::string>& labels) {
    const TAttrChartSettings& cs = setup.settings;
    const auto& T = data.table;
    const int N = data.N;
    const int method = cs.AttrLimitMethod;
    ControlChartDrawing d;
    d.connect = view.connect;
    d.blackAndWhite = view.blackAndWhite;

    int S = 0;
    const std::vector<int> slot = AttrChartSlots(data, S);
    auto slotOf = [&](int p) { return slot[static_cast<std::size_t>(p)]; };
    d.slotCount = S;
    d.xMin = 0.0;
    d.xMax = S + 1.0;
    d.slotLabel.assign(static_cast<std::size_t>(S) + 1, std::string());
    for (int p = 1; p <= N; ++p)
        d.slotLabel[static_cast<std::size_t>(slotOf(p))] =
            cs.AxisLabelColumn > 0 ? s.worksheet.Cell(cs.AxisLabelColumn, static_cast<int>(T.at(AttrCol::Axis, p)))
                                   : FormatGeneral(p);
    d.title = AttrChartTitle(s, setup, sel, s.UserChartTitle);
    d.titleInBlue = true;
    d.xTitle = cs.AxisLabelColumn > 0 ? ColumnTitleOrName(s, cs.AxisLabelColumn) : std::string("Point");
    d.xLabelsTurned = cs.AxisLabelColumn > 0;
    const std::string mods = view.fileMods && GetFileModString(s) ? s.FileModString : std::string();
    d.footnote = AttrFootnote(cs, AttrLimitSummary(s, cs, data), view.limitInfo, view.fileMods, mods);

    ChartPanel panel;
    panel.axisTitle = AttrAxisTitle(cs.AttrChartType);
    auto perSlot = [&] { return std::vector<double>(static_cast<std::size_t>(S) + 1, MissingValue); };

    // Zones: CL +/- SE, then up to 2 SE, then out to the limits; nothing below 0.
    if (view.zones && method != AttrMethod::None && method != AttrMethod::CenterlineOnly) {
        const ZoneColumns cols{T.col[AttrCol::LCL], T.col[AttrCol::CL], T.col[AttrCol::UCL], T.col[AttrCol::SE]};
        for (ChartZoneBand& band : ZoneBands(cols, slot, N, S, true, view.blackAndWhite)) {
            StepPath(band.lower, band.px, band.pyLower);
            std::vector<double> px;
            StepPath(band.upper, px, band.pyUpper);
            panel.bands.push_back(std::move(band));
        }
        // The zone markers the read-out names, wherever CL and SE exist.
        AddZoneMarkers(panel, "", T.col[AttrCol::CL], T.col[AttrCol::SE], slot, N);
    }

    // Limits as steps. A value of exactly 0 is no line (a centerline of 0
    // when nothing was counted), except the user's own limits.
    const bool user = method == AttrMethod::UserDefined;
    auto stepLine = [&](const std::string& title, ChartInk ink, int col) {
        ChartStepLine l;
        l.title = title;
        l.ink = ink;
        l.y = perSlot();
        bool any = false;
        for (int p = 1; p <= N; ++p) {
            const double v = T.at(col, p);
            if (!Valid(v) || (v == 0 && !user)) continue;
            l.y[static_cast<std::size_t>(slotOf(p))] = v;
            any = true;
        }
        if (!any) return;
        StepPath(l.y, l.px, l.py);
        panel.steps.push_back(std::move(l));
    };
    if (method != AttrMethod::None) {
        stepLine("UCL", ChartInk::Limit, AttrCol::UCL);
        stepLine("Centerline", ChartInk::Centerline, AttrCol::CL);
        stepLine("LCL", ChartInk::Limit, AttrCol::LCL);
    }

    // The statistic: joined within a set and across no break.
    ChartPointSeries pts;
    pts.title = "Statistic";
    pts.labelSeries = 0;
    double lo = 0, hi = 0;
    bool any = false;
    auto extent = [&](double v) {
        if (!Valid(v)) return;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (int p = 1; p <= N; ++p) {
        extent(T.at(AttrCol::LCL, p));
        extent(T.at(AttrCol::UCL, p));
        const double y = T.at(AttrCol::Statistic, p);
        if (!Valid(y)) continue;
        extent(y);
        const bool prevOk = p > 1 && Valid(T.at(AttrCol::Statistic, p - 1)) &&
                            T.at(AttrCol::Set, p - 1) == T.at(AttrCol::Set, p) && T.at(AttrCol::Break, p - 1) != 1;
        pts.x.push_back(slotOf(p));
        pts.y.push_back(y);
        pts.slot.push_back(slotOf(p));
        pts.flagged.push_back(view.violations && !data.CodesOf(p).empty() ? 1 : 0);
        pts.joinPrev.push_back(prevOk ? 1 : 0);
    }
    WidenRange(lo, any ? hi : lo - 1, 1.0 / 20, true, panel.yMin, panel.yMax);
    for (std::size_t i = 0; i < pts.slot.size(); ++i) {
        const auto sl = static_cast<std::size_t>(pts.slot[i]);
        if (sl < labels.size() && !labels[sl].empty()) d.labels.push_back({0, 0, pts.slot[i], pts.x[i], pts.y[i], labels[sl]});
    }
    panel.points.push_back(std::move(pts));
    d.panels.push_back(std::move(panel));

    if (view.violations && view.codes && method != AttrMethod::None && method != AttrMethod::CenterlineOnly)
        for (int p = 1; p <= N; ++p)
            if (!data.CodesOf(p).empty()) d.codes.push_back({static_cast<double>(slotOf(p)), data.CodesOf(p)});

    if (cs.SetsColumn > 0 && N > 1) {
        d.sets.push_back({d.xMin, false, AttrSetLabel(s, cs.SetsColumn, T.at(AttrCol::Set, 1))});
        for (int p = 2; p <= N; ++p) {
            if (T.at(AttrCol::Set, p) == T.at(AttrCol::Set, p - 1)) continue;
            // Midway between the points, or at the empty slot of a break.
            const double x = T.at(AttrCol::Break, p - 1) == 1 ? slotOf(p - 1) + 1.0 : (slotOf(p - 1) + slotOf(p)) / 2.0;
            d.sets.push_back({x, true, AttrSetLabel(s, cs.SetsColumn, T.at(AttrCol::Set, p))});
        }
    }
    return d;
}

}  // namespace amx
