#include "charts/CapabilityPages.h"

#include <algorithm>
#include <qcustomplot.h>

#include "charts/CapabilityCharts.h"
#include "charts/ChartStyle.h"
#include "charts/ControlChartPlot.h"

namespace amx::gui {

namespace {

void Reset(QCustomPlot* plot) {
    plot->clearPlottables();
    plot->clearItems();
    plot->clearGraphs();
    plot->legend->setVisible(false);
}

QCPGraph* Points(QCustomPlot* plot, const std::vector<double>& x, const std::vector<double>& y, ChartRole role,
                 int size) {
    QCPGraph* g = plot->addGraph();
    g->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()), true);
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, RoleColor(role), size));
    return g;
}

QCPGraph* Line(QCustomPlot* plot, const std::vector<double>& x, const std::vector<double>& y, const QPen& pen) {
    QCPGraph* g = plot->addGraph();
    g->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()), true);
    g->setPen(pen);
    return g;
}

// A labelled horizontal line across the plot (mean, target).
void Level(QCustomPlot* plot, double y, const QString& label, ChartRole role) {
    auto* line = new QCPItemStraightLine(plot);
    line->setPen(RolePen(role, 1.5));
    line->point1->setCoords(0, y);
    line->point2->setCoords(1, y);
    auto* text = new QCPItemText(plot);
    text->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    text->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    text->position->setTypeY(QCPItemPosition::ptPlotCoords);
    text->position->setCoords(1, y);
    text->setText(label);
    text->setColor(RoleColor(role));
}

// A text block in a corner of the axis rect.
void Note(QCustomPlot* plot, const QString& text, Qt::Alignment corner) {
    auto* t = new QCPItemText(plot);
    t->setPositionAlignment(corner);
    t->position->setType(QCPItemPosition::ptAxisRectRatio);
    t->position->setCoords(corner.testFlag(Qt::AlignLeft) ? 0.02 : 0.98, corner.testFlag(Qt::AlignTop) ? 0.03 : 0.97);
    t->setTextAlignment(Qt::AlignLeft);
    t->setText(text);
    t->setBrush(QBrush(QColor(255, 255, 255, 220)));
    t->setPadding(QMargins(3, 2, 3, 2));
}

void Titles(QCustomPlot* plot, const QString& title, const QString& x, const QString& y) {
    SetChartTitle(plot, {title});
    plot->xAxis->setLabel(x);
    plot->yAxis->setLabel(y);
}

void FitRange(QCPAxis* axis, double lo, double hi, double padFraction = 0.05) {
    const double pad = hi > lo ? (hi - lo) * padFraction : std::max(1.0, std::abs(lo) * 0.1);
    axis->setRange(lo - pad, hi + pad);
}

void LastSubgroups(QCustomPlot* plot, const SixPackResult& r) {
    Reset(plot);
    Points(plot, r.lastX, r.lastY, ChartRole::Data, 5);
    if (!r.lastX.empty()) {
        FitRange(plot->xAxis, r.lastX.front(), r.lastX.back());
        // Subgroup and observation numbers are whole.
        auto whole = QSharedPointer<QCPAxisTickerFixed>::create();
        whole->setTickStep(1);
        whole->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        plot->xAxis->setTicker(whole);
        const auto [lo, hi] = std::minmax_element(r.lastY.begin(), r.lastY.end());
        FitRange(plot->yAxis, *lo, *hi, 0.1);
        Level(plot, static_cast<double>(r.mean), "Mean", ChartRole::Centre);
    }
    Titles(plot, QString::fromStdString(r.lastTitle), QString::fromStdString(r.lastXTitle), "Values");
    plot->replot();
}

void CapabilityHistogramPanel(QCustomPlot* plot, const SixPackResult& r) {
    DrawCapabilityHistogram(plot, r.histogram, CapabilityChartStyle{});
    if (!r.withinCurveX.empty()) {
        QPen dashed = RolePen(ChartRole::Data3, 2);
        dashed.setStyle(Qt::DashLine);
        Line(plot, r.withinCurveX, r.withinCurveY, dashed)->setName("Within");
        plot->yAxis->setRange(0, r.histogram.yMax * 1.1);
    }
    // Only the two curves in the legend.
    for (int i = 0; i < plot->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot->plottable(i);
        if (p->name() == "Fitted") p->setName("Overall");
        if (p->name() != "Overall" && p->name() != "Within") p->removeFromLegend();
    }
    plot->legend->setVisible(true);
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    plot->replot();
}

void ProbabilityPanel(QCustomPlot* plot, const SixPackResult& r) {
    DrawProbabilityPlot(plot, r.probability, CapabilityChartStyle{});
    Note(plot, QString::fromStdString(r.adText), Qt::AlignTop | Qt::AlignLeft);
    plot->replot();
}

// The within and overall mean ± 3 sigma spans and the specification, one row
// each, with the indices beside them.
void CapabilityPlotPanel(QCustomPlot* plot, const SixPackResult& r) {
    Reset(plot);
    const int rows = static_cast<int>(r.spans.size());
    double lo = 0, hi = 1;
    bool first = true;
    auto widen = [&](double x) {
        lo = first ? x : std::min(lo, x);
        hi = first ? x : std::max(hi, x);
        first = false;
    };
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (int i = 0; i < rows; ++i) {
        const SixPackSpan& span = r.spans[static_cast<std::size_t>(i)];
        const double y = rows - i;
        ticker->addTick(y, QString::fromStdString(span.name));
        const bool specs = span.name == "Specs";
        const QPen pen = RolePen(specs ? ChartRole::SpecLimit : (i == 0 ? ChartRole::Data3 : ChartRole::Data), 2);
        if (span.haveLow) widen(span.low);
        if (span.haveHigh) widen(span.high);
        const double from = span.haveLow ? span.low : span.high, to = span.haveHigh ? span.high : span.low;
        Line(plot, {from, to}, {y, y}, pen);
        // End marks; a one-sided specification has one.
        if (span.haveLow) Line(plot, {span.low, span.low}, {y - 0.15, y + 0.15}, pen);
        if (span.haveHigh) Line(plot, {span.high, span.high}, {y - 0.15, y + 0.15}, pen);
    }
    widen(static_cast<double>(r.mean));
    if (r.haveTarget) {
        widen(r.target);
        auto* t = new QCPItemStraightLine(plot);
        t->setPen(RolePen(ChartRole::Centre, 1));
        t->point1->setCoords(r.target, 0);
        t->point2->setCoords(r.target, 1);
    }
    plot->yAxis->setTicker(ticker);
    plot->yAxis->setRange(0.4, rows + 0.6);
    FitRange(plot->xAxis, lo, hi);
    if (!r.indexLines.empty()) {
        // Room right of the spans for the indices.
        plot->xAxis->setRangeUpper(plot->xAxis->range().upper + 0.3 * plot->xAxis->range().size());
        QStringList lines;
        for (const std::string& l : r.indexLines) lines << QString::fromStdString(l);
        Note(plot, lines.join('\n'), Qt::AlignTop | Qt::AlignRight);
    }
    Titles(plot, "Capability Plot", QString(), QString());
    plot->replot();
}

}  // namespace

SixPackPage::SixPackPage(QWidget* parent) : ChartPage(parent) {
    setObjectName("SixPackPage");
    control_ = new ControlChartPlot(AddChart(0, 0, 2, 1, "Chart_Control"));
    last_ = AddChart(2, 0, 1, 1, "Chart_LastSubgroups");
    histogram_ = AddChart(0, 1, 1, 1, "Chart_CapabilityHistogram");
    probability_ = AddChart(1, 1, 1, 1, "Chart_NormalProbability");
    capability_ = AddChart(2, 1, 1, 1, "Chart_CapabilityPlot");
}

void SixPackPage::Draw(const SixPackResult& r, const QString& userTitle, bool vectorPoints) {
    SetTitle(ChartTitleLines(userTitle, {QString::fromStdString(r.title)}).join("  -  "));
    ControlChartStyle style;
    style.vectorPoints = vectorPoints;
    control_->Draw(r.controlChart, style);
    LastSubgroups(last_, r);
    CapabilityHistogramPanel(histogram_, r);
    ProbabilityPanel(probability_, r);
    CapabilityPlotPanel(capability_, r);
}

namespace {

// The mean rate and the optional target as labelled levels; [lo, hi] grows
// to hold both.
void TargetAndMeanLevels(QCustomPlot* plot, const AttrCapabilityResult& r, double& lo, double& hi) {
    const double mean = static_cast<double>(r.rate);
    lo = std::min(lo, mean);
    hi = std::max(hi, mean);
    if (r.haveTarget) {
        lo = std::min(lo, r.target);
        hi = std::max(hi, r.target);
        Level(plot, r.target, "Target", ChartRole::SpecLimit);
    }
    Level(plot, mean, "Mean", ChartRole::Centre);
}

void CumulativePanel(QCustomPlot* plot, const AttrCapabilityResult& r) {
    Reset(plot);
    const QString rate = QString::fromStdString(r.rateName);
    QCPGraph* upper = Line(plot, r.bandUpper.x, r.bandUpper.y, RolePen(ChartRole::Zone, 1));
    QCPGraph* lower = Line(plot, r.bandLower.x, r.bandLower.y, RolePen(ChartRole::Zone, 1));
    upper->setBrush(QBrush(QColor(200, 200, 200, 90)));
    upper->setChannelFillGraph(lower);
    QCPGraph* line = Line(plot, r.cumulative.x, r.cumulative.y, RolePen(ChartRole::Data, 1.5));
    // Markers only while they stay apart.
    if (r.cumulative.x.size() <= 200)
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, RoleColor(ChartRole::Data), 4));
    double lo = static_cast<double>(r.rate), hi = lo;
    for (const auto* s : {&r.cumulative, &r.bandLower, &r.bandUpper})
        for (double y : s->y) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    TargetAndMeanLevels(plot, r, lo, hi);
    if (!r.cumulative.x.empty()) FitRange(plot->xAxis, 1, r.cumulative.x.back(), 0.02);
    FitRange(plot->yAxis, lo, hi, 0.08);
    Titles(plot, "Cumulative " + rate, "Sample", rate);
    plot->replot();
}

void BySizePanel(QCustomPlot* plot, const AttrCapabilityResult& r) {
    Reset(plot);
    const QString rate = QString::fromStdString(r.rateName);
    Points(plot, r.rateBySize.x, r.rateBySize.y, ChartRole::Data, 5);
    double lo = static_cast<double>(r.rate), hi = lo;
    TargetAndMeanLevels(plot, r, lo, hi);
    if (!r.rateBySize.x.empty()) {
        const auto [xl, xh] = std::minmax_element(r.rateBySize.x.begin(), r.rateBySize.x.end());
        const auto [yl, yh] = std::minmax_element(r.rateBySize.y.begin(), r.rateBySize.y.end());
        FitRange(plot->xAxis, *xl, *xh);
        FitRange(plot->yAxis, std::min(lo, *yl), std::max(hi, *yh), 0.08);
    }
    Titles(plot, rate + " by " + QString::fromStdString(r.sizeName), QString::fromStdString(r.sizeName), rate);
    plot->replot();
}

}  // namespace

AttrCapabilityPage::AttrCapabilityPage(QWidget* parent) : ChartPage(parent) {
    setObjectName("AttrCapabilityPage");
    control_ = new ControlChartPlot(AddChart(0, 0, 1, 1, "Chart_Control"));
    cumulative_ = AddChart(0, 1, 1, 1, "Chart_Cumulative");
    bySize_ = AddChart(1, 0, 1, 1, "Chart_RateBySize");
    histogram_ = AddChart(1, 1, 1, 1, "Chart_RateHistogram");
}

void AttrCapabilityPage::Draw(const AttrCapabilityResult& r, const QString& userTitle, bool vectorPoints) {
    SetTitle(ChartTitleLines(userTitle, {QString::fromStdString(r.title)}).join("  -  "));
    ControlChartStyle style;
    style.vectorPoints = vectorPoints;
    control_->Draw(r.controlChart, style);
    CumulativePanel(cumulative_, r);
    BySizePanel(bySize_, r);
    DrawCapabilityHistogram(histogram_, r.histogram, CapabilityChartStyle{});
}

}  // namespace amx::gui
