#include "spc/ControlChartDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/NumberText.h"

namespace amx {

std::vector<int> BreakSlots(const std::vector<double>& breakColumn, int N, int& slotCount) {
    std::vector<int> slot(static_cast<std::size_t>(N) + 1, 0);
    int next = 1;
    for (int p = 1; p <= N; ++p) {
        slot[static_cast<std::size_t>(p)] = next++;
        if (p < N && breakColumn[static_cast<std::size_t>(p)] == 1) ++next;
    }
    slotCount = N > 0 ? next - 1 : 0;
    return slot;
}

namespace {

// One zone band in multiples of SE from CL; +/-9 stands for the limit.
struct ZoneBandDef {
    ChartInk ink;
    double lo, hi;
};

bool ValidValue(double x) { return x != MissingValue && std::isfinite(x); }

// The band's edges by slot; false when no point has it.
bool ZoneBandEdges(const ZoneBandDef& b, const ZoneColumns& cols, const std::vector<int>& slot, int N,
                   bool floorAtZero, ChartZoneBand& band) {
    bool any = false;
    for (int p = 1; p <= N; ++p) {
        const auto i = static_cast<std::size_t>(p);
        const double cl = cols.cl[i], se = cols.se[i], lcl = cols.lcl[i], ucl = cols.ucl[i];
        if (!ValidValue(cl) || !ValidValue(se)) continue;
        double lo = b.lo == -9 ? lcl : cl + b.lo * se;
        double hi = b.hi == 9 ? ucl : cl + b.hi * se;
        if (!ValidValue(lo) || !ValidValue(hi)) continue;
        if (ValidValue(lcl)) {
            lo = std::max(lo, lcl);
            hi = std::max(hi, lcl);
        }
        if (ValidValue(ucl)) {
            lo = std::min(lo, ucl);
            hi = std::min(hi, ucl);
        }
        if (floorAtZero) {
            lo = std::max(lo, 0.0);
            hi = std::max(hi, 0.0);
        }
        if (!(hi > lo)) continue;
        const auto sl = static_cast<std::size_t>(slot[i]);
        band.lower[sl] = lo;
        band.upper[sl] = hi;
        any = true;
    }
    return any;
}

}  // namespace

std::vector<ChartZoneBand> ZoneBands(const ZoneColumns& cols, const std::vector<int>& slot, int N, int slotCount,
                                     bool floorAtZero, bool blackAndWhite) {
    static constexpr ZoneBandDef all[] = {{ChartInk::ZoneOuter, -9, -2}, {ChartInk::ZoneMiddle, -2, -1},
                                          {ChartInk::ZoneInner, -1, 1},  {ChartInk::ZoneMiddle, 1, 2},
                                          {ChartInk::ZoneOuter, 2, 9}};
    std::vector<ChartZoneBand> bands;
    for (const auto& b : all) {
        if (blackAndWhite && b.ink != ChartInk::ZoneMiddle) continue;
        ChartZoneBand band;
        band.ink = b.ink;
        band.lower.assign(static_cast<std::size_t>(slotCount) + 1, MissingValue);
        band.upper.assign(static_cast<std::size_t>(slotCount) + 1, MissingValue);
        if (ZoneBandEdges(b, cols, slot, N, floorAtZero, band)) bands.push_back(std::move(band));
    }
    return bands;
}

void AddZoneMarkers(ChartPanel& panel, const std::string& prefix, const std::vector<double>& cl,
                    const std::vector<double>& se, const std::vector<int>& slot, int N) {
    ChartPointSeries above, below;
    above.title = prefix + "Zone 1a";
    below.title = prefix + "Zone 1b";
    for (int p = 1; p <= N; ++p) {
        const auto i = static_cast<std::size_t>(p);
        if (!ValidValue(cl[i]) || !ValidValue(se[i])) continue;
        for (auto [series, y] : {std::pair{&above, cl[i] + se[i]}, std::pair{&below, cl[i] - se[i]}}) {
            series->x.push_back(slot[i]);
            series->y.push_back(y);
            series->slot.push_back(slot[i]);
            series->flagged.push_back(0);
            series->joinPrev.push_back(0);
        }
    }
    if (above.x.empty()) return;
    panel.markers.push_back(std::move(above));
    panel.markers.push_back(std::move(below));
}

void StepPath(const std::vector<double>& y, std::vector<double>& px, std::vector<double>& py) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    px.clear();
    py.clear();
    const int slots = static_cast<int>(y.size()) - 1;
    bool open = false;
    for (int s = 1; s <= slots; ++s) {
        const double v = y[static_cast<std::size_t>(s)];
        if (v == MissingValue || !std::isfinite(v)) {
            if (open) {
                px.push_back(nan);
                py.push_back(nan);
                open = false;
            }
            continue;
        }
        if (open && py.back() == v) {
            // The same value goes on: the segment grows, so a limit that
            // stays put costs two vertices however many slots it spans.
            px.back() = s + 0.5;
            continue;
        }
        // Start of a piece, or the vertical join at the halfway position.
        px.push_back(s - 0.5);
        py.push_back(v);
        px.push_back(s + 0.5);
        py.push_back(v);
        open = true;
    }
    if (!px.empty() && std::isnan(px.back())) {
        px.pop_back();
        py.pop_back();
    }
}

void WidenRange(double lo, double hi, double fraction, bool floorAtZero, double& outLo, double& outHi) {
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        outLo = 0.0;
        outHi = 1.0;
        return;
    }
    double span = hi - lo;
    if (span <= 0.0) {
        // One value: a band of a tenth of its size around it (1 for zero),
        // so the axis has a range to show.
        span = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= span / 2;
        hi += span / 2;
        span = hi - lo;
    }
    outLo = lo - span * fraction;
    outHi = hi + span * fraction;
    // Raised to 0 only while that stays below the upper end: a chart of
    // negative values keeps them in view.
    if (floorAtZero && outLo < 0.0 && outHi > 0.0) outLo = 0.0;
}

std::string ReadOutTitle(const ControlChartDrawing& d, const std::string& title) {
    if (d.dispersionOnly && title.rfind("Location", 0) == 0) return "Dispersion" + title.substr(8);
    return title;
}

namespace {

// A plotted value in the general format to 12 significant digits: the 18
// that extended precision prints, and even the 15 a double holds, show the
// rounding noise of a statistic (a range 10.08 - 10 is 0.0800000000000000711
// as a double), not digits of the data.
std::string GeneralOfDouble(double x) {
    if (!std::isfinite(x) || x == 0) return FormatGeneral(x);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 11);
    const std::string sci(buf, r.ptr);  // d.dddddddddddddde[+-]xx
    const auto ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] >= '0' && sci[i] <= '9') digits += sci[i];
    int e = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), e);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = x < 0 ? "-" : "";
    if (e >= 12 || e < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(e);
    } else if (e >= 0) {
        if (digits.size() <= static_cast<std::size_t>(e) + 1) out += digits + std::string(e + 1 - digits.size(), '0');
        else out += digits.substr(0, e + 1) + "." + digits.substr(e + 1);
    } else {
        out += "0." + std::string(-e - 1, '0') + digits;
    }
    return out;
}

}  // namespace

std::string ReadOutValue(const ControlChartDrawing& d, double x, double y) {
    const long s = std::lround(x);
    std::string label;
    if (s >= 1 && s < static_cast<long>(d.slotLabel.size())) label = d.slotLabel[static_cast<std::size_t>(s)];
    else label = GeneralOfDouble(x);
    return "X=" + label + "  Y=" + GeneralOfDouble(y);
}

}  // namespace amx
