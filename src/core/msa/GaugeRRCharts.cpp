#include "msa/GaugeRRCharts.h"

#include <algorithm>
#include <cmath>

#include "engine/descriptive/SessionSample.h"
#include "msa/GaugeRRReport.h"
#include "session/Session.h"
#include "spc/ControlLimits.h"

namespace amx {

namespace {

// The cells in chart order: operator by operator, each operator's parts in
// order.
struct Slot {
    const std::vector<double>* values;
    int op;
    std::string part;
};

std::vector<Slot> Slots(const GaugeStudyData& d) {
    std::vector<Slot> slots;
    if (d.nested) {
        for (int p = 0; p < d.PartCount(); ++p)
            slots.push_back({&d.cells[static_cast<std::size_t>(p)], d.partOperator[static_cast<std::size_t>(p)],
                             d.parts[static_cast<std::size_t>(p)]});
        return slots;
    }
    for (int o = 0; o < d.OperatorCount(); ++o)
        for (int p = 0; p < d.PartCount(); ++p) slots.push_back({&d.Cell(o, p), o, d.parts[static_cast<std::size_t>(p)]});
    return slots;
}

struct CellFigures {
    double mean = 0, range = 0, sd = 0;
};

CellFigures Figures(const std::vector<double>& v) {
    CellFigures f;
    const long double c = v.front();
    long double sum = 0;
    for (double x : v) sum += x - c;
    const long double dm = sum / v.size();
    long double ss = 0;
    for (double x : v) ss += (x - c - dm) * (x - c - dm);
    f.mean = static_cast<double>(c + dm);
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    f.range = *hi - *lo;
    f.sd = v.size() > 1 ? static_cast<double>(std::sqrt(ss / (v.size() - 1))) : 0;
    return f;
}

ChartStepLine Level(const std::string& title, ChartInk ink, double y, int slots) {
    ChartStepLine line;
    line.title = title;
    line.ink = ink;
    line.y.assign(static_cast<std::size_t>(slots) + 1, y);
    line.y[0] = MissingValue;
    StepPath(line.y, line.px, line.py);
    return line;
}

// A panel of one statistic per slot with its centerline and limits; a limit
// the constants cannot give (an R chart's LCL for small subgroups) is left
// out.
ChartPanel Panel(const std::string& axis, const std::vector<Slot>& slots, const std::vector<double>& y,
                 long double CL, long double UCL, long double LCL, const MissingLimits& missing) {
    ChartPanel p;
    p.axisTitle = axis;
    const int n = static_cast<int>(slots.size());
    p.steps.push_back(Level("CL", ChartInk::Centerline, static_cast<double>(CL), n));
    if (!missing.upper) p.steps.push_back(Level("UCL", ChartInk::Limit, static_cast<double>(UCL), n));
    if (!missing.lower) p.steps.push_back(Level("LCL", ChartInk::Limit, static_cast<double>(LCL), n));
    ChartPointSeries pts;
    pts.title = axis;
    double lo = static_cast<double>(CL), hi = lo;
    for (int i = 0; i < n; ++i) {
        pts.x.push_back(i + 1);
        pts.y.push_back(y[static_cast<std::size_t>(i)]);
        const bool beyond = (!missing.upper && y[static_cast<std::size_t>(i)] > UCL) ||
                            (!missing.lower && y[static_cast<std::size_t>(i)] < LCL);
        pts.flagged.push_back(beyond ? 1 : 0);
        pts.joinPrev.push_back(i > 0 && slots[static_cast<std::size_t>(i - 1)].op == slots[static_cast<std::size_t>(i)].op);
        pts.slot.push_back(i + 1);
        lo = std::min(lo, y[static_cast<std::size_t>(i)]);
        hi = std::max(hi, y[static_cast<std::size_t>(i)]);
    }
    if (!missing.upper) hi = std::max(hi, static_cast<double>(UCL));
    if (!missing.lower) lo = std::min(lo, static_cast<double>(LCL));
    p.points.push_back(std::move(pts));
    WidenRange(lo, hi, 0.08, false, p.yMin, p.yMax);
    return p;
}

ControlChartDrawing ControlCharts(Session& s, const GaugeRRRun& run, bool useStdDev) {
    const GaugeStudyData& d = run.data;
    const std::vector<Slot> slots = Slots(d);
    ControlChartDrawing c;
    c.title = {useStdDev ? "X-Bar and s Charts by Operator" : "X-Bar and R Charts by Operator"};
    c.xTitle = "Part";
    c.slotCount = static_cast<int>(slots.size());
    c.slotLabel.assign(slots.size() + 1, "");
    c.xMin = 0.5;
    c.xMax = c.slotCount + 0.5;
    c.xLabelsTurned = slots.size() > 30;
    std::vector<double> means, spreads;
    long double spreadSum = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const CellFigures f = Figures(*slots[i].values);
        means.push_back(f.mean);
        spreads.push_back(useStdDev ? f.sd : f.range);
        spreadSum += spreads.back();
        c.slotLabel[i + 1] = slots[i].part;
        if (i == 0 || slots[i - 1].op != slots[i].op)
            c.sets.push_back({i + 0.5, i > 0, d.operators[static_cast<std::size_t>(slots[i].op)]});
    }
    const long double avgSpread = spreadSum / slots.size(), n = run.trials;
    const int method = useStdDev ? 3 : 1;  // "Average Std Dev" or "Average Range"
    long double CL = run.result.mean, UCL = 0, LCL = 0, sigma = 0;
    MissingLimits none, missing;
    ControlLimits(s, ChartMean, method, CL, avgSpread, 3, n, UCL, LCL, sigma);
    c.panels.push_back(Panel("Mean", slots, means, CL, UCL, LCL, none));
    long double dCL = 0;
    ControlLimits(s, useStdDev ? ChartStdDev : ChartRange, method, dCL, avgSpread, 3, n, UCL, LCL, sigma, &missing);
    c.panels.push_back(Panel(useStdDev ? "StdDev" : "Range", slots, spreads, dCL, UCL, LCL, missing));
    s.StatErrorCode = 0;  // a lower limit of "none" is no error here
    return c;
}

GroupPlotGroup Box(Session& s, const std::string& title, const std::vector<double>& values) {
    SampleData& sd = SessionSample(s);
    sd.SetValues(values);
    GroupPlotGroup g;
    g.title = title;
    g.n = static_cast<int>(values.size());
    sd.MeanStdDev();
    g.mean = static_cast<double>(sd.mean);
    g.sd = static_cast<double>(sd.stdDev);
    SetBoxPlotFigures(sd, g);
    g.hasBox = g.hasCircle = true;
    g.boxLow = g.q1;
    g.boxHigh = g.q3;
    g.circle = g.median;
    return g;
}

GroupPlotData Boxes(const std::string& title, const std::string& measure, const std::string& axis) {
    GroupPlotData b;
    b.type = GroupPlotType::BoxOutliers;
    b.titles = {title};
    b.verticalTitle = measure;
    b.horizontalTitle = axis;
    return b;
}

void BoxPlots(Session& s, const GaugeStudyData& d, GaugeRRCharts& c) {
    c.byPart = Boxes("Measurements by Part", d.measureName, "Part");
    c.byOperator = Boxes("Measurements by Operator", d.measureName, "Operator");
    std::vector<std::vector<double>> byOperator(d.operators.size());
    std::vector<double> all;
    for (int p = 0; p < d.PartCount(); ++p) {
        all.clear();
        if (d.nested) {
            const auto& cell = d.cells[static_cast<std::size_t>(p)];
            all = cell;
            auto& to = byOperator[static_cast<std::size_t>(d.partOperator[static_cast<std::size_t>(p)])];
            to.insert(to.end(), cell.begin(), cell.end());
        } else {
            for (int o = 0; o < d.OperatorCount(); ++o) {
                const auto& cell = d.Cell(o, p);
                all.insert(all.end(), cell.begin(), cell.end());
                byOperator[static_cast<std::size_t>(o)].insert(byOperator[static_cast<std::size_t>(o)].end(),
                                                               cell.begin(), cell.end());
            }
        }
        c.byPart.groups.push_back(Box(s, d.PartLabel(p), all));
    }
    for (int o = 0; o < d.OperatorCount(); ++o)
        c.byOperator.groups.push_back(Box(s, d.operators[static_cast<std::size_t>(o)], byOperator[static_cast<std::size_t>(o)]));
}

GaugeBarsChart ComponentBars(const GaugeAnovaResult& r) {
    GaugeBarsChart b;
    b.title = {"Components of Variation"};
    b.categories = {"Gauge R&R", "Repeat", "Reprod", "Part-to-Part"};
    const GaugeComponent* rows[] = {&r.components[GaugeRow::GaugeRR], &r.components[GaugeRow::Repeatability],
                                    &r.components[GaugeRow::Reproducibility], &r.components[r.components.size() - 2]};
    GaugeBarsChart::Series contribution{"% Contribution", {}}, studyVar{"% Study Var", {}}, tolerance{"% Tolerance", {}},
        process{"% Process", {}};
    for (const GaugeComponent* c : rows) {
        contribution.values.push_back(static_cast<double>(c->pctContribution));
        studyVar.values.push_back(static_cast<double>(c->pctStudyVar));
        tolerance.values.push_back(static_cast<double>(c->pctTolerance));
        process.values.push_back(static_cast<double>(c->pctProcess));
    }
    b.series = {contribution, studyVar};
    if (rows[0]->havePctTolerance) b.series.push_back(tolerance);
    if (rows[0]->havePctProcess) b.series.push_back(process);
    return b;
}

GaugeInteractionChart Interaction(const GaugeStudyData& d) {
    GaugeInteractionChart c;
    c.title = {"Part x Operator Interaction"};
    c.parts = d.parts;
    double lo = 0, hi = 0;
    bool first = true;
    for (int o = 0; o < d.OperatorCount(); ++o) {
        GaugeInteractionChart::Line line{d.operators[static_cast<std::size_t>(o)], {}};
        for (int p = 0; p < d.PartCount(); ++p) {
            const double m = Figures(d.Cell(o, p)).mean;
            line.means.push_back(m);
            lo = first ? m : std::min(lo, m);
            hi = first ? m : std::max(hi, m);
            first = false;
        }
        c.lines.push_back(std::move(line));
    }
    WidenRange(lo, hi, 0.08, false, c.yMin, c.yMax);
    return c;
}

}  // namespace

GaugeRRCharts BuildGaugeRRCharts(Session& s, const GaugeRRRun& run, bool useStdDev) {
    GaugeRRCharts c;
    c.title = {(run.result.nested ? "Gauge R&R (Nested ANOVA): " : "Gauge R&R (ANOVA): ") + run.data.measureName};
    c.components = ComponentBars(run.result);
    c.controlCharts = ControlCharts(s, run, useStdDev);
    BoxPlots(s, run.data, c);
    c.haveInteraction = !run.data.nested;
    if (c.haveInteraction) c.interaction = Interaction(run.data);
    return c;
}

}  // namespace amx
