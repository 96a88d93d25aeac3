#include "spc/TimeWeightedDrawing.h"

#include <algorithm>

#include "common/NumberText.h"
#include "report/ResultTable.h"
#include "session/Session.h"
#include "worksheet/modifications/FileModText.h"
#include "worksheet/CellText.h"

namespace amx {

namespace {

// One slot per point, labelled with its number; title, axis and footnote.
ControlChartDrawing Frame(Session& s, const TimeWeightedSeries& series, const std::string& chartName,
                          const std::string& limitInfo, const TimeWeightedView& view) {
    ControlChartDrawing d;
    const int N = static_cast<int>(series.size());
    d.connect = view.connect;
    d.blackAndWhite = view.blackAndWhite;
    d.slotCount = N;
    d.xMin = 0.0;
    d.xMax = N + 1.0;
    d.slotLabel.resize(static_cast<std::size_t>(N) + 1);
    for (int p = 1; p <= N; ++p) d.slotLabel[static_cast<std::size_t>(p)] = std::to_string(p);
    if (!s.UserChartTitle.empty()) d.title.push_back(s.UserChartTitle);
    d.title.push_back(chartName + " Chart: " + series.measureName);
    d.xTitle = "Point";
    if (view.limitInfo) d.footnote.push_back(limitInfo);
    if (view.fileMods && GetFileModString(s) && !s.FileModStringLine.empty()) {
        if (!d.footnote.empty()) d.footnote.push_back(std::string());
        d.footnote.insert(d.footnote.begin(), s.FileModStringLine);
    }
    return d;
}

// A value per slot (index 0 unused) from a value per point.
std::vector<double> PerSlot(const std::vector<double>& v, double scale = 1.0) {
    std::vector<double> y(v.size() + 1, MissingValue);
    for (std::size_t i = 0; i < v.size(); ++i) y[i + 1] = scale * v[i];
    return y;
}

void AddStep(ChartPanel& panel, const std::string& title, ChartInk ink, std::vector<double> y) {
    ChartStepLine l;
    l.title = title;
    l.ink = ink;
    l.y = std::move(y);
    StepPath(l.y, l.px, l.py);
    panel.steps.push_back(std::move(l));
}

// Points joined one to the next; `flagged` (may be empty) marks signals.
ChartPointSeries Points(const std::string& title, const std::vector<double>& y, double scale,
                        const std::vector<std::uint8_t>& flagged, std::uint8_t bits, bool violations) {
    ChartPointSeries ps;
    ps.title = title;
    // Clickable: the chart window shows the point's row of the table.
    ps.labelSeries = 0;
    const std::size_t N = y.size();
    ps.x.resize(N);
    ps.y.resize(N);
    ps.slot.resize(N);
    ps.flagged.assign(N, 0);
    ps.joinPrev.assign(N, 1);
    if (N > 0) ps.joinPrev[0] = 0;
    for (std::size_t i = 0; i < N; ++i) {
        ps.x[i] = static_cast<double>(i + 1);
        ps.slot[i] = static_cast<int>(i + 1);
        ps.y[i] = scale * y[i];
        if (violations && !flagged.empty()) ps.flagged[i] = (flagged[i] & bits) != 0;
    }
    return ps;
}

void FitRange(ChartPanel& panel, std::initializer_list<const std::vector<double>*> columns, double scale = 1.0) {
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto* c : columns)
        for (double v : *c) {
            if (v == MissingValue) continue;
            v *= scale;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    WidenRange(lo, any ? hi : lo - 1, 1.0 / 20, false, panel.yMin, panel.yMax);
}

std::string G(double x) { return NumberCellText(x); }

}  // namespace

ControlChartDrawing BuildCusumDrawing(Session& s, const TimeWeightedSeries& series, const CusumOptions& o,
                                      const CusumResult& r, const TimeWeightedView& view) {
    const std::string info = r.standardised ? "k = " + G(o.k) + ", h = " + G(o.h) + " (standardised sums)"
                                            : "k = " + G(o.k) + ", h = " + G(o.h) + ": K = " +
                                                  FormatSignificant(s, 5, r.K) + ", H = " + FormatSignificant(s, 5, r.H);
    ControlChartDrawing d = Frame(s, series, "CUSUM", info, view);
    ChartPanel panel;
    panel.axisTitle = r.standardised ? "Standardised Cumulative Sum" : "Cumulative Sum";
    const std::vector<double> H(series.size(), r.H), zero(series.size(), 0.0);
    AddStep(panel, "LCL (-H)", ChartInk::Limit, PerSlot(H, -1));
    AddStep(panel, "Centerline", ChartInk::Centerline, PerSlot(zero));
    AddStep(panel, "UCL (H)", ChartInk::Limit, PerSlot(H));
    panel.points.push_back(Points("C+", r.plus, 1, r.signal, SignalUpper, view.violations));
    panel.points.push_back(Points("C-", r.minus, -1, r.signal, SignalLower, view.violations));
    // Both limits always in view, the sums beyond them too.
    const double top = std::max(*std::max_element(r.plus.begin(), r.plus.end()), r.H);
    const double bottom = std::max(*std::max_element(r.minus.begin(), r.minus.end()), r.H);
    WidenRange(-bottom, top, 1.0 / 20, false, panel.yMin, panel.yMax);
    d.panels.push_back(std::move(panel));
    return d;
}

ControlChartDrawing BuildEwmaDrawing(Session& s, const TimeWeightedSeries& series, const EwmaOptions& o,
                                     const EwmaResult& r, const TimeWeightedView& view) {
    const std::string info = "lambda = " + G(o.lambda) + ", L = " + G(o.L) +
                             (o.asymptotic ? ", asymptotic limits" : ", exact limits") +
                             ", mu0 = " + FormatSignificant(s, 5, series.mu0);
    ControlChartDrawing d = Frame(s, series, "EWMA", info, view);
    ChartPanel panel;
    panel.axisTitle = "EWMA";
    const std::vector<double> centre(series.size(), series.mu0);
    AddStep(panel, "LCL", ChartInk::Limit, PerSlot(r.lcl));
    AddStep(panel, "Centerline", ChartInk::Centerline, PerSlot(centre));
    AddStep(panel, "UCL", ChartInk::Limit, PerSlot(r.ucl));
    if (view.showRaw) {
        ChartPointSeries raw = Points(StatisticName(series), series.x, 1, {}, 0, false);
        raw.ink = ChartInk::Faint;
        raw.small = true;
        raw.labelSeries = -1;
        std::fill(raw.joinPrev.begin(), raw.joinPrev.end(), 0);
        panel.points.push_back(std::move(raw));
    }
    panel.points.push_back(Points("z", r.z, 1, r.signal, SignalUpper | SignalLower, view.violations));
    if (view.showRaw) FitRange(panel, {&r.z, &r.lcl, &r.ucl, &series.x});
    else FitRange(panel, {&r.z, &r.lcl, &r.ucl});
    d.panels.push_back(std::move(panel));
    return d;
}

ControlChartDrawing BuildRunChartDrawing(Session& s, const TimeWeightedSeries& series, const RunsAboutMedian& runs,
                                         const TimeWeightedView& view) {
    ControlChartDrawing d = Frame(s, series, "Run", "Median = " + FormatSignificant(s, 5, runs.median), view);
    ChartPanel panel;
    panel.axisTitle = StatisticName(series);
    const std::vector<double> median(series.size(), runs.median);
    AddStep(panel, "Median", ChartInk::Centerline, PerSlot(median));
    panel.points.push_back(Points(StatisticName(series), series.x, 1, {}, 0, false));
    FitRange(panel, {&series.x});
    d.panels.push_back(std::move(panel));
    return d;
}

}  // namespace amx
