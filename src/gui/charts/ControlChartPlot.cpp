#include "charts/ControlChartPlot.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

// Above this many points a series' circles are stamped from a pixmap.
constexpr int LargePointCount = 5000;

QCPScatterStyle PixmapCircle(const QCPScatterStyle& circle, double ratio) {
    const int side = static_cast<int>(std::ceil(circle.size() + 2));
    QPixmap pm(QSize(side, side) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QCPPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    circle.applyTo(&painter, circle.pen());
    circle.drawShape(&painter, side / 2.0, side / 2.0);
    painter.end();
    return QCPScatterStyle(pm);
}

}  // namespace
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Integer steps along the slots, each labelled with its slot's text.
class SlotTicker : public QCPAxisTicker {
public:
    explicit SlotTicker(std::vector<std::string> labels) : labels_(std::move(labels)) {}

protected:
    double getTickStep(const QCPRange& range) override {
        return std::max(1.0, std::round(QCPAxisTicker::getTickStep(range)));
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        const long s = std::lround(tick);
        if (std::fabs(tick - s) > 1e-9 || s < 1 || s >= static_cast<long>(labels_.size())) return {};
        return Q(labels_[static_cast<std::size_t>(s)]);
    }
    int getSubTickCount(double) override { return 0; }

private:
    std::vector<std::string> labels_;
};

Qt::PenStyle PenStyleOf(ChartStroke s) {
    switch (s) {
    case ChartStroke::Dash: return Qt::DashLine;
    case ChartStroke::Dot: return Qt::DotLine;
    default: return Qt::SolidLine;
    }
}

// NaN keys would break the graph's sorted keys: a gap keeps the previous key
// and carries the NaN in its value.
void GapKeys(const std::vector<double>& px, const std::vector<double>& py, QVector<double>& keys,
             QVector<double>& values) {
    keys.resize(static_cast<int>(px.size()));
    values.resize(static_cast<int>(py.size()));
    double last = px.empty() ? 0.0 : px.front();
    for (std::size_t i = 0; i < px.size(); ++i) {
        if (std::isnan(px[i])) {
            keys[static_cast<int>(i)] = last;
            values[static_cast<int>(i)] = NaN;
        } else {
            keys[static_cast<int>(i)] = last = px[i];
            values[static_cast<int>(i)] = py[i];
        }
    }
}

}  // namespace

QColor ControlChartColor(ChartInk ink, bool blackAndWhite) {
    if (blackAndWhite) {
        switch (ink) {
        case ChartInk::ZoneMiddle:
        case ChartInk::Faint: return QColor(192, 192, 192);  // silver
        case ChartInk::ZoneInner:
        case ChartInk::ZoneOuter: return Qt::white;
        default: return Qt::black;
        }
    }
    switch (ink) {
    case ChartInk::Limit: return Qt::red;
    case ChartInk::Centerline: return QColor(0, 255, 0);  // lime
    case ChartInk::Target: return QColor(0, 128, 0);      // green
    case ChartInk::Point: return Qt::blue;
    case ChartInk::Flagged: return Qt::red;
    case ChartInk::Individual: return Qt::black;
    case ChartInk::Sigma: return Qt::black;
    case ChartInk::ZoneInner: return QColor(204, 255, 204);   // light green
    case ChartInk::ZoneMiddle: return QColor(255, 255, 153);  // yellow
    case ChartInk::ZoneOuter: return QColor(255, 204, 204);   // light red
    case ChartInk::Separator: return Qt::black;
    case ChartInk::Faint: return QColor(160, 160, 160);
    }
    return Qt::black;
}

// Set separators, set labels and test codes, drawn for the visible slots
// only: a chart of many points keeps one object for all of them.
class ControlChartOverlay : public QCPLayerable {
public:
    ControlChartOverlay(QCustomPlot* plot, const ControlChartPlot* owner, int lineWidth)
        : QCPLayerable(plot, "axes"), owner_(owner), lineWidth_(lineWidth) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override {
        const ControlChartDrawing& d = owner_->Drawing();
        QCPAxisRect* top = owner_->PanelRect(0);
        if (!top) return;
        QRect area = top->rect();
        for (int i = 1; owner_->PanelRect(i); ++i) area = area.united(owner_->PanelRect(i)->rect());
        QCPAxis* x = top->axis(QCPAxis::atBottom);
        const double lo = x->range().lower, hi = x->range().upper;
        painter->save();
        painter->setClipRect(area);
        painter->setFont(font_);
        const QFontMetrics& fm = metrics_;
        // ---- set separators and their labels ----
        auto firstAt = [](const auto& v, double from) {
            return std::lower_bound(v.begin(), v.end(), from, [](const auto& e, double t) { return e.x < t; });
        };
        if (!d.sets.empty()) {
            QPen pen(ControlChartColor(ChartInk::Separator, d.blackAndWhite), lineWidth_ + 2);
            // The set in force at the left edge keeps its label there.
            auto it = firstAt(d.sets, lo);
            if (it != d.sets.begin()) --it;
            int lastRight = std::numeric_limits<int>::min();
            for (; it != d.sets.end() && it->x <= hi; ++it) {
                int px = static_cast<int>(std::lround(x->coordToPixel(it->x)));
                if (it->line && it->x >= lo) {
                    painter->setPen(pen);
                    painter->drawLine(QPoint(px, area.top()), QPoint(px, area.bottom()));
                }
                if (!it->line || it->x < lo) px = area.left();
                const QString text = Q(it->label);
                const QRect box(px + lineWidth_ / 2 + 2, area.top() + 1, fm.horizontalAdvance(text), fm.height());
                if (box.left() < lastRight) continue;
                painter->fillRect(box, Qt::black);
                painter->setPen(Qt::white);
                painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
                lastRight = box.right() + 4;
            }
        }
        // ---- test codes in their row above the top edge, over their points ----
        if (!d.codes.empty()) {
            painter->setPen(Qt::black);
            const QRect topArea = top->rect();
            const int y = topArea.top() - fm.height() - 1;
            painter->setClipRect(area.adjusted(0, -(fm.height() + 2), 0, 0));
            int lastRight = std::numeric_limits<int>::min();
            for (auto it = firstAt(d.codes, lo); it != d.codes.end() && it->x <= hi;) {
                const QString text = Q(it->text);
                auto known = widths_.find(text);
                if (known == widths_.end()) known = widths_.insert(text, fm.horizontalAdvance(text));
                const int w = *known;
                const int px = static_cast<int>(std::lround(x->coordToPixel(it->x))) - w / 2;
                if (px >= lastRight) {
                    painter->drawText(QRect(px, y, w, fm.height()), Qt::AlignCenter, text);
                    lastRight = px + w + 2;
                }
                // Codes that would overwrite the one written wait for room:
                // the next candidate is the first whose left half clears it,
                // so a dense chart costs one look-up per code written.
                const auto next = firstAt(d.codes, x->pixelToCoord(lastRight + w / 2.0));
                it = next > it ? next : it + 1;
            }
        }
        painter->restore();
    }

private:
    const ControlChartPlot* owner_;
    int lineWidth_;
    QFont font_{"Arial", 8};
    QFontMetrics metrics_{font_};
    QHash<QString, int> widths_;
};

ControlChartPlot::ControlChartPlot(QCustomPlot* plot) : QObject(plot), plot_(plot) {
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    rects_.push_back(plot_->axisRect(0));
}

QCPAxisRect* ControlChartPlot::PanelRect(int panel) const {
    if (panel < 0 || panel >= static_cast<int>(rects_.size())) return nullptr;
    return rects_[static_cast<std::size_t>(panel)];
}

QCPAxis* ControlChartPlot::ValueAxis(int panel) const {
    QCPAxisRect* r = PanelRect(panel);
    return r ? r->axis(QCPAxis::atLeft) : nullptr;
}

int ControlChartPlot::GraphCount() const { return plot_->graphCount(); }

void ControlChartPlot::ArrangePanels(int count) {
    count = std::max(1, count);
    QCPLayoutGrid* grid = plot_->plotLayout();
    while (static_cast<int>(rects_.size()) > count) {
        grid->remove(rects_.back());
        rects_.pop_back();
        grid->simplify();
    }
    QCPAxisRect* first = rects_.front();
    int row = 0;
    for (int i = 0; i < grid->elementCount(); ++i)
        if (grid->elementAt(i) == first) row = i;
    while (static_cast<int>(rects_.size()) < count) {
        auto* r = new QCPAxisRect(plot_);
        const int at = row + static_cast<int>(rects_.size());
        grid->insertRow(at);
        grid->addElement(at, 0, r);
        rects_.push_back(r);
    }
    // The panels share the left margin, so their slots line up.
    auto* margins = first->marginGroup(QCP::msLeft);
    if (!margins) margins = new QCPMarginGroup(plot_);
    for (QCPAxisRect* r : rects_) {
        r->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        r->setRangeDrag(Qt::Horizontal | Qt::Vertical);
        r->setRangeZoom(Qt::Horizontal | Qt::Vertical);
        for (QCPAxis* a : r->axes()) a->setLayer("axes");
    }
    // One horizontal range for all panels.
    for (std::size_t i = 0; i + 1 < rects_.size(); ++i) {
        QCPAxis* a = rects_[i]->axis(QCPAxis::atBottom);
        QCPAxis* b = rects_[i + 1]->axis(QCPAxis::atBottom);
        disconnect(a, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), b, nullptr);
        disconnect(b, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), a, nullptr);
        connect(a, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), b, qOverload<const QCPRange&>(&QCPAxis::setRange));
        connect(b, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), a, qOverload<const QCPRange&>(&QCPAxis::setRange));
    }
}

void ControlChartPlot::SetSizing(int percent) {
    d_.sizing = std::clamp(percent, 10, 90);
    QCPLayoutGrid* grid = plot_->plotLayout();
    QList<double> factors;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QCPLayoutElement* e = grid->element(r, 0);
        double f = 1.0;
        if (rects_.size() > 1 && e == rects_[0]) f = d_.sizing;
        else if (rects_.size() > 1 && e == rects_[1]) f = 100.0 - d_.sizing;
        else if (e == rects_[0]) f = 100.0;
        factors << f;
    }
    grid->setRowStretchFactors(factors);
    plot_->replot();
}

QCPGraph* ControlChartPlot::PathGraph(QCPAxisRect* rect, const std::vector<double>& px, const std::vector<double>& py) {
    QCPGraph* g = plot_->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    QVector<double> k, v;
    GapKeys(px, py, k, v);
    g->setData(k, v, true);
    g->setLineStyle(QCPGraph::lsLine);
    g->setScatterStyle(QCPScatterStyle::ssNone);
    return g;
}

void ControlChartPlot::Draw(const ControlChartDrawing& d, const ControlChartStyle& style) {
    d_ = d;
    style_ = style;
    plot_->clearPlottables();
    plot_->clearItems();
    delete overlay_;
    overlay_ = nullptr;
    SetChartFootnote(plot_, QString());
    QStringList title;
    for (const auto& l : d.title) title << Q(l);
    SetChartTitle(plot_, title);
    ArrangePanels(static_cast<int>(d.panels.size()));
    // Test codes get a row of their own above the top panel: written inside
    // it they would cover the highest point, which sits just below its top.
    const int codeRow = d.codes.empty() ? 0 : QFontMetrics(QFont("Arial", 8)).height() + 3;
    rects_.front()->setMinimumMargins(QMargins(0, codeRow, 0, 0));

    // Thousands of antialiased circles and lines cost far more than they
    // show when the points crowd each other: a dense chart draws them plain.
    const bool dense = d.slotCount > 2000;
    plot_->setNotAntialiasedElements(dense ? QCP::aeScatters | QCP::aePlottables | QCP::aeFills : QCP::aeNone);
    plot_->setPlottingHint(QCP::phFastPolylines, dense);
    const bool bw = d.blackAndWhite;
    const double lineWidth = std::clamp(style.lineWidth, 1, 10);
    const double pointSize = std::clamp(style.pointSize, 1, 25);
    const int panels = static_cast<int>(rects_.size());
    auto ticker = QSharedPointer<SlotTicker>::create(d.slotLabel);
    for (int pi = 0; pi < panels; ++pi) {
        QCPAxisRect* rect = rects_[static_cast<std::size_t>(pi)];
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        const bool last = pi == panels - 1;
        x->setTicker(ticker);
        x->setRange(d.xMin, d.xMax);
        x->setTickLabels(last);
        x->setLabel(last ? Q(d.xTitle) : QString());
        x->setTickLabelRotation(d.xLabelsTurned ? 45 : 0);
        if (pi >= static_cast<int>(d.panels.size())) {
            y->setLabel(QString());
            y->setRange(0, 1);
            continue;
        }
        const ChartPanel& p = d.panels[static_cast<std::size_t>(pi)];
        y->setLabel(Q(p.axisTitle));
        y->setRange(p.yMin, p.yMax);

        for (const auto& band : p.bands) {
            QCPGraph* lower = PathGraph(rect, band.px, band.pyLower);
            lower->setPen(Qt::NoPen);
            QCPGraph* upper = PathGraph(rect, band.px, band.pyUpper);
            upper->setPen(Qt::NoPen);
            upper->setBrush(ControlChartColor(band.ink, bw));
            upper->setChannelFillGraph(lower);
        }
        for (const auto& step : p.steps) {
            QCPGraph* g = PathGraph(rect, step.px, step.py);
            g->setName(Q(step.title));
            QPen pen(ControlChartColor(step.ink, bw), step.heavy ? lineWidth + 1 : lineWidth);
            pen.setStyle(PenStyleOf(step.stroke));
            g->setPen(pen);
        }
        for (const auto& level : p.levels) {
            QCPGraph* g = plot_->addGraph(x, y);
            g->setName(Q(level.title));
            g->setData(QVector<double>{level.x0, level.x1}, QVector<double>{level.y, level.y}, true);
            QPen pen(ControlChartColor(level.ink, bw), lineWidth);
            pen.setStyle(PenStyleOf(level.stroke));
            g->setPen(pen);
        }
        for (const auto& ps : p.points) {
            // Connecting lines in the later point's ink: one graph per ink,
            // each a run of segments with NaN gaps between runs.
            if (d.connect && !ps.small) {
                for (bool flaggedInk : {false, true}) {
                    QVector<double> k, v;
                    for (std::size_t i = 1; i < ps.x.size(); ++i) {
                        if (!ps.joinPrev[i] || static_cast<bool>(ps.flagged[i]) != flaggedInk) continue;
                        if (k.isEmpty() || k.back() != ps.x[i - 1] || v.back() != ps.y[i - 1]) {
                            if (!k.isEmpty()) {
                                k << (k.back() + ps.x[i - 1]) / 2;
                                v << NaN;
                            }
                            k << ps.x[i - 1];
                            v << ps.y[i - 1];
                        }
                        k << ps.x[i];
                        v << ps.y[i];
                    }
                    if (k.isEmpty()) continue;
                    QCPGraph* g = plot_->addGraph(x, y);
                    g->setData(k, v, true);
                    g->setPen(QPen(ControlChartColor(flaggedInk ? ChartInk::Flagged : ps.ink, bw), lineWidth));
                    g->setScatterStyle(QCPScatterStyle::ssNone);
                    g->setName(Q(ps.title));
                }
            }
            for (bool flaggedInk : {false, true}) {
                QVector<double> k, v;
                for (std::size_t i = 0; i < ps.x.size(); ++i)
                    if (static_cast<bool>(ps.flagged[i]) == flaggedInk) {
                        k << ps.x[i];
                        v << ps.y[i];
                    }
                if (k.isEmpty()) continue;
                QCPGraph* g = plot_->addGraph(x, y);
                g->setName(Q(ps.title));
                g->setData(k, v, true);
                g->setLineStyle(QCPGraph::lsNone);
                const double size = ps.small ? std::floor(pointSize / 2) + 1 : pointSize;
                const QColor ink = ControlChartColor(flaggedInk ? ChartInk::Flagged : ps.ink, bw);
                // Black and white keeps flagged points apart as open circles.
                const QColor fill = bw && flaggedInk ? QColor(Qt::white) : ink;
                QCPScatterStyle circle(QCPScatterStyle::ssCircle, QPen(ink, 1), QBrush(fill), size * 2);
                // Many points: one pre-drawn circle stamped at each, as
                // painting each circle as a path costs most of a replot. A
                // vector file keeps real circles.
                if ((dense || k.size() > LargePointCount) && !style.vectorPoints)
                    circle = PixmapCircle(circle, plot_->devicePixelRatioF());
                g->setScatterStyle(circle);
            }
        }
    }

    // ---- point-label marks: the text above its point on an arrow ----
    for (const auto& l : d.labels) {
        QCPAxisRect* rect = PanelRect(l.panel);
        if (!rect) continue;
        auto* arrow = new QCPItemLine(plot_);
        arrow->setClipAxisRect(rect);
        arrow->end->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        arrow->end->setCoords(l.x, l.y);
        arrow->start->setParentAnchor(arrow->end);
        arrow->start->setCoords(0, -(pointSize + 8));
        arrow->setPen(QPen(Qt::black));
        auto* text = new QCPItemText(plot_);
        text->setClipAxisRect(rect);
        text->position->setParentAnchor(arrow->start);
        text->position->setCoords(0, -1);
        text->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        text->setText(Q(l.text));
        text->setFont(QFont("Arial", 8));
        text->setPen(QPen(Qt::black));
        text->setBrush(QColor(255, 255, 225));
        text->setPadding(QMargins(2, 1, 2, 1));
    }

    overlay_ = new ControlChartOverlay(plot_, this, static_cast<int>(lineWidth));

    QStringList notes;
    for (const auto& l : d.footnote) notes << Q(l);
    SetChartFootnoteLines(plot_, notes);
    if (d.titleInBlue) ColourTitleAndFootnote(plot_, d.blackAndWhite);
    SetAxisDecimalPlaces(plot_, style.axisDecimals);
    SetSizing(d.sizing);  // replots
}

ControlChartPlot::Hit ControlChartPlot::HitAt(const QPoint& pos) const {
    Hit best;
    const double tol = std::max(4.0, static_cast<double>(style_.pointSize) + 2);
    double bestDist = tol + 1;
    for (int pi = 0; pi < static_cast<int>(d_.panels.size()) && pi < static_cast<int>(rects_.size()); ++pi) {
        QCPAxisRect* rect = rects_[static_cast<std::size_t>(pi)];
        if (!rect->rect().adjusted(-2, -2, 2, 2).contains(pos)) continue;
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        const double cx = x->pixelToCoord(pos.x());
        const double dx = std::fabs(x->pixelToCoord(pos.x() + tol) - cx);
        const ChartPanel& p = d_.panels[static_cast<std::size_t>(pi)];
        auto consider = [&](double px, double py, const std::string& title, int labelSeries, int slot) {
            const double dist = std::hypot(x->coordToPixel(px) - pos.x(), y->coordToPixel(py) - pos.y());
            if (dist < bestDist) {
                bestDist = dist;
                best.found = true;
                best.panel = pi;
                best.title = Q(ReadOutTitle(d_, title));
                best.x = px;
                best.y = py;
                best.labelSeries = labelSeries;
                best.slot = slot;
            }
        };
        for (const auto* series : {&p.points, &p.markers})
            for (const auto& ps : *series) {
                auto it = std::lower_bound(ps.x.begin(), ps.x.end(), cx - dx);
                for (; it != ps.x.end() && *it <= cx + dx; ++it) {
                    const auto i = static_cast<std::size_t>(it - ps.x.begin());
                    consider(ps.x[i], ps.y[i], ps.title, ps.labelSeries, ps.slot[i]);
                }
            }
        if (best.found) continue;  // points before lines
        const long s = std::lround(cx);
        if (s < 1 || s > d_.slotCount || std::fabs(x->coordToPixel(static_cast<double>(s)) - pos.x()) > tol) continue;
        for (const auto& step : p.steps) {
            const double v = step.y[static_cast<std::size_t>(s)];
            if (v != MissingValue) consider(static_cast<double>(s), v, step.title, -1, static_cast<int>(s));
        }
        for (const auto& level : p.levels) consider(static_cast<double>(s), level.y, level.title, -1, static_cast<int>(s));
    }
    return best;
}

bool ControlChartPlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_) {
        if (event->type() == QEvent::MouseMove) {
            const Hit h = HitAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (h.found) emit readOut(h.title, Q(ReadOutValue(d_, h.x, h.y)));
            else emit readOut(QString(), QString());
        } else if (event->type() == QEvent::MouseButtonPress) {
            pressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint at = me->position().toPoint();
            if (me->button() == Qt::LeftButton && (at - pressAt_).manhattanLength() <= 3) {
                const Hit h = HitAt(at);
                if (h.found && h.labelSeries >= 0) emit pointClicked(h.labelSeries, h.slot);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace amx::gui
