#include "charts/GroupPlotChart.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "common/Sentinels.h"

namespace amx::gui {

namespace {

QColor BoxColour(GroupPlotType t) {
    if (ChartConventions::Instance().BlackAndWhite()) return QColor(192, 192, 192);
    switch (t) {
        case GroupPlotType::BoxOutliers:
        case GroupPlotType::Box: return QColor(255, 160, 160);    // light red
        case GroupPlotType::MeanCI:
        case GroupPlotType::MeanBar: return QColor(255, 255, 0);  // yellow
        case GroupPlotType::StdDev: return QColor(255, 0, 0);
        case GroupPlotType::Tukey: return QColor(0, 255, 255);    // aqua
        case GroupPlotType::LSD: return QColor(166, 202, 240);    // light blue
        case GroupPlotType::NatTol: break;
    }
    return QColor(0, 255, 0);
}

bool Bw() { return ChartConventions::Instance().BlackAndWhite(); }

QCPGraph* Circles(QCustomPlot* plot, const QVector<double>& x, const QVector<double>& y, double size, QColor edge,
                  QColor fill) {
    QCPGraph* g = plot->addGraph();
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(edge, 1), QBrush(fill), size));
    g->setData(x, y, true);
    return g;
}

void Segment(QCustomPlot* plot, double x1, double y1, double x2, double y2, const QPen& pen) {
    auto* line = new QCPItemLine(plot);
    line->start->setCoords(x1, y1);
    line->end->setCoords(x2, y2);
    line->setPen(pen);
    line->setClipToAxisRect(true);
}

}  // namespace

GroupPlotChart::GroupPlotChart(QCustomPlot* plot) : QObject(plot), plot_(plot) {}

void GroupPlotChart::Clear() {
    plot_->clearPlottables();
    plot_->clearItems();
    SetChartTitle(plot_, {});
    SetChartFootnote(plot_, {});
    plot_->replot();
}

void GroupPlotChart::Draw(const GroupPlotData& d, const GroupPlotView& view) {
    d_ = d;
    plot_->clearPlottables();
    plot_->clearItems();
    QStringList titles;
    for (const std::string& t : d.titles) titles << QString::fromStdString(t);
    SetChartTitle(plot_, titles);
    SetChartFootnote(plot_, view.fileMods ? QString::fromStdString(d.footnote) : QString());
    ColourTitleAndFootnote(plot_, Bw());
    plot_->yAxis->setLabel(QString::fromStdString(d.verticalTitle));
    plot_->xAxis->setLabel(QString::fromStdString(d.horizontalTitle));
    const int k = static_cast<int>(d.groups.size());

    // Group i sits at i + 1 in slots of width 1: the axis runs from 0.5 to
    // k + 0.5, i.e. from 50/k % to 100 − 50/k % of the plot width.
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    auto topTicker = QSharedPointer<QCPAxisTickerText>::create();
    for (int i = 0; i < k; ++i) {
        ticker->addTick(i + 1, QString::fromStdString(d.groups[static_cast<std::size_t>(i)].title));
        topTicker->addTick(i + 1, QString::number(d.groups[static_cast<std::size_t>(i)].n));
    }
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->setRange(0.5, std::max(k, 1) + 0.5);
    plot_->xAxis->grid()->setVisible(false);
    plot_->yAxis->grid()->setVisible(view.grid);
    plot_->xAxis2->setVisible(view.sampleSize);
    if (view.sampleSize) {
        plot_->xAxis2->setTicker(topTicker);
        plot_->xAxis2->setTickLabels(true);
        plot_->xAxis2->setRange(plot_->xAxis->range());
        // "n:" heads the row of sizes from the top-left corner of the plot,
        // where no group's size can stand.
        auto* n = new QCPItemText(plot_);
        n->setObjectName("SampleSizeCaption");
        n->setClipToAxisRect(false);
        n->position->setType(QCPItemPosition::ptAxisRectRatio);
        n->position->setCoords(0, 0);
        n->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        n->setPadding(QMargins(0, 0, 4, plot_->xAxis2->tickLabelPadding()));
        n->setFont(plot_->xAxis2->tickLabelFont());
        n->setText("n:");
    }
    plot_->xAxis2->setLabel(QString());
    SetAxisDecimalPlaces(plot_, view.axisDecimals);

    // Pixel geometry: the box spans widthPercent of the slot; a single group
    // takes its width from the plot width alone, 9/10 of it at 100 %.
    const double plotPx = std::max(1, plot_->axisRect()->width());
    const double slotPx = k > 0 ? plotPx / k : plotPx;
    boxPx_ = std::max(1.0, k == 1 ? view.widthPercent * plotPx * 9.0 / 1000.0 : view.widthPercent * slotPx / 100.0);
    const double boxW = boxPx_ / slotPx;  // in axis units (slot = 1)
    const double circle = boxPx_ / 20.0 + 3.0;
    const double outlierCircle = std::max(2.0, circle / 2.0);
    const QColor box = BoxColour(d.type);
    const QPen outline(Qt::black, std::min(view.thickness, 3));

    double lo = 0, hi = 0;
    bool any = false;
    auto extend = [&](double v) {
        if (!std::isfinite(v) || v == MissingValue) return;
        if (!any) lo = hi = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        any = true;
    };

    QVector<double> cx, cy, mildX, mildY, farX, farY;
    if (d.type == GroupPlotType::MeanBar) {
        auto* bars = new QCPBars(plot_->xAxis, plot_->yAxis);
        bars->setWidth(boxW);
        bars->setBrush(box);
        bars->setPen(outline);
        QVector<double> x, y;
        for (int i = 0; i < k; ++i) {
            x << i + 1;
            y << d.groups[static_cast<std::size_t>(i)].mean;
            extend(d.groups[static_cast<std::size_t>(i)].mean);
        }
        extend(0);
        bars->setData(x, y, true);
    } else if (d.type == GroupPlotType::NatTol) {
        const double a = std::max(1.0, boxPx_ / 2) / slotPx;  // the bell's half-width
        for (int i = 0; i < k; ++i) {
            const GroupPlotGroup& g = d.groups[static_cast<std::size_t>(i)];
            const double left = i + 1 - a;
            auto* bell = new QCPCurve(plot_->xAxis, plot_->yAxis);
            QVector<double> bx, by;
            for (const auto& p : BellOutline(g.mean, (g.natHigh - g.mean) / 3.0)) {
                bx << left + 2 * a * p[0];
                by << p[1];
            }
            bx << left << left;
            by << g.natHigh << g.natLow;
            bell->setData(bx, by);
            bell->setPen(QPen(Qt::black, 1));
            bell->setBrush(Bw() ? QColor(192, 192, 192) : QColor(0, 255, 0));
            const QPen pen(Qt::black, 1);
            Segment(plot_, left, g.natLow, left + a / 3, g.natLow, pen);
            Segment(plot_, left, g.natHigh, left + a / 3, g.natHigh, pen);
            Segment(plot_, left, g.natLow, left, g.natHigh, pen);
            Segment(plot_, left, g.mean, i + 1 + a, g.mean, pen);
            extend(g.natLow);
            extend(g.natHigh);
        }
    } else {
        auto* candles = new QCPFinancial(plot_->xAxis, plot_->yAxis);
        candles->setChartStyle(QCPFinancial::csCandlestick);
        candles->setWidthType(QCPFinancial::wtPlotCoords);
        candles->setWidth(boxW);
        candles->setTwoColored(false);
        candles->setBrush(box);
        candles->setPen(outline);
        const bool whiskers = d.type == GroupPlotType::BoxOutliers || d.type == GroupPlotType::Box;
        for (int i = 0; i < k; ++i) {
            const GroupPlotGroup& g = d.groups[static_cast<std::size_t>(i)];
            const double x = i + 1;
            if (g.hasBox) {
                const double low = whiskers ? g.whiskerLow : g.boxLow, high = whiskers ? g.whiskerHigh : g.boxHigh;
                candles->addData(x, g.boxLow, high, low, g.boxHigh);
                extend(low);
                extend(high);
                if (d.type == GroupPlotType::BoxOutliers) {
                    const QPen fence(Qt::black, std::min(view.thickness, 3));
                    Segment(plot_, x - boxW / 4, g.whiskerLow, x + boxW / 4, g.whiskerLow, fence);
                    Segment(plot_, x - boxW / 4, g.whiskerHigh, x + boxW / 4, g.whiskerHigh, fence);
                }
            }
            if (g.hasCircle) {
                cx << x;
                cy << g.circle;
                extend(g.circle);
            }
            if (d.type == GroupPlotType::BoxOutliers) {
                for (double v : g.mildOutliers) {
                    mildX << x;
                    mildY << v;
                    extend(v);
                }
                for (double v : g.extremeOutliers) {
                    farX << x;
                    farY << v;
                    extend(v);
                }
            }
        }
        if (!cx.isEmpty()) Circles(plot_, cx, cy, circle, Qt::black, Bw() ? Qt::white : box.darker(130));
        if (!mildX.isEmpty()) Circles(plot_, mildX, mildY, outlierCircle, Qt::black, QColor(128, 128, 128));
        if (!farX.isEmpty()) Circles(plot_, farX, farY, outlierCircle, Qt::black, Bw() ? Qt::black : Qt::red);
    }

    const bool specPlot =
        d.type == GroupPlotType::BoxOutliers || d.type == GroupPlotType::Box || d.type == GroupPlotType::NatTol;
    if (view.specs && specPlot) {
        const double xDiff = 0.5;
        for (int i = 0; i < k; ++i) {
            const GroupPlotGroup& g = d.groups[static_cast<std::size_t>(i)];
            const struct {
                double v;
                QColor colour;
            } limits[] = {{g.usl, Qt::red}, {g.target, QColor(0, 255, 0)}, {g.lsl, Qt::red}};
            for (const auto& l : limits) {
                if (l.v == MissingValue) continue;
                Segment(plot_, i + 1 - xDiff, l.v, i + 1 + xDiff, l.v, QPen(Bw() ? Qt::black : l.colour, view.thickness));
                extend(l.v);
            }
        }
    }
    if (any) {
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::fabs(hi) * 0.05);
        plot_->yAxis->setRange(lo - pad, hi + pad);
    } else {
        plot_->yAxis->setRange(0, 1);
    }
    plot_->replot();
}

bool GroupPlotChart::ValueAt(const QPoint& pos, double& y) const {
    double best = 8.0;
    bool found = false;
    for (int i = 0; i < plot_->graphCount(); ++i) {
        QCPGraph* g = plot_->graph(i);
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
            const double px = plot_->xAxis->coordToPixel(it->key), py = plot_->yAxis->coordToPixel(it->value);
            const double dist = std::hypot(px - pos.x(), py - pos.y());
            if (dist < best) {
                best = dist;
                y = it->value;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace amx::gui
