#include "charts/FactorialPlots.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

double D(long double x) { return static_cast<double>(x); }

QString Text(const std::string& s) { return QString::fromStdString(s); }

QColor BarColour() {
    return ChartConventions::Instance().BlackAndWhite() ? QColor(Qt::lightGray) : QColor(135, 206, 235);
}

QCPAxis* X(QCPAxisRect* r) { return r->axis(QCPAxis::atBottom); }
QCPAxis* Y(QCPAxisRect* r) { return r->axis(QCPAxis::atLeft); }

// A small heading over a panel: the top axis's label, without ticks.
void PanelHeading(QCPAxisRect* r, const QString& text) {
    QCPAxis* top = r->axis(QCPAxis::atTop);
    top->setVisible(true);
    top->setTicks(false);
    top->setTickLabels(false);
    top->setLabel(text);
    top->setLabelFont(QFont("Arial", 9, QFont::Bold));
}

QCPGraph* Points(QCustomPlot* plot, QCPAxisRect* r, const QVector<double>& x, const QVector<double>& y,
                 ChartRole role, bool joined, QCPScatterStyle::ScatterShape shape = QCPScatterStyle::ssDisc) {
    QCPGraph* g = plot->addGraph(X(r), Y(r));
    g->setData(x, y);
    g->setPen(RolePen(role, 1.5));
    g->setLineStyle(joined ? QCPGraph::lsLine : QCPGraph::lsNone);
    // Circles stay hollow: the plots of effects tell the significant (filled
    // squares) from the rest by shape as well as colour.
    const QColor fill = shape == QCPScatterStyle::ssCircle ? QColor(Qt::white) : RoleColor(role);
    g->setScatterStyle(QCPScatterStyle(shape, RoleColor(role), fill, 6));
    return g;
}

QCPItemLine* Line(QCustomPlot* plot, QCPAxisRect* r, double x1, double y1, double x2, double y2, const QPen& pen) {
    auto* line = new QCPItemLine(plot);
    line->setClipAxisRect(r);
    line->start->setAxes(X(r), Y(r));
    line->end->setAxes(X(r), Y(r));
    line->start->setCoords(x1, y1);
    line->end->setCoords(x2, y2);
    line->setPen(pen);
    return line;
}

QCPItemText* Label(QCustomPlot* plot, QCPAxisRect* r, double x, double y, const QString& text,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* t = new QCPItemText(plot);
    t->setClipAxisRect(r);
    t->position->setAxes(X(r), Y(r));
    t->position->setCoords(x, y);
    t->setPositionAlignment(align);
    t->setText(text);
    t->setFont(QFont("Arial", 8));
    return t;
}

// A range with 5 % room on both sides; a single value gets ±1.
QCPRange Padded(double lo, double hi) {
    if (!(hi > lo)) return QCPRange(lo - 1, hi + 1);
    const double pad = (hi - lo) * 0.05;
    return QCPRange(lo - pad, hi + pad);
}

QString TitleOf(FactorialPlotKind kind, const DoeChartData& d) {
    const QString response = Text(d.response);
    switch (kind) {
    case FactorialPlotKind::Pareto: return "Pareto Chart of the Standardized Effects (response is " + response + ")";
    case FactorialPlotKind::Normal: return "Normal Plot of the Effects (response is " + response + ")";
    case FactorialPlotKind::HalfNormal: return "Half-Normal Plot of the Effects (response is " + response + ")";
    case FactorialPlotKind::MainEffects: return "Main Effects Plot for " + response + " (data means)";
    case FactorialPlotKind::Interaction:
        return "Interaction Plot for " + response + " (data means)\n\u25cf first factor of the pair low, "
               "\u25a0 high";
    case FactorialPlotKind::Cube: return "Cube Plot for " + response + " (data means)";
    case FactorialPlotKind::Residuals: return "Residual Plots for " + response;
    }
    return {};
}

}  // namespace

const std::vector<FactorialPlotKind>& AllFactorialPlots() {
    static const std::vector<FactorialPlotKind> all{
        FactorialPlotKind::Pareto,      FactorialPlotKind::Normal, FactorialPlotKind::HalfNormal,
        FactorialPlotKind::MainEffects, FactorialPlotKind::Interaction, FactorialPlotKind::Cube,
        FactorialPlotKind::Residuals};
    return all;
}

const char* FactorialPlotFileSuffix(FactorialPlotKind kind) {
    switch (kind) {
    case FactorialPlotKind::Pareto: return "pareto";
    case FactorialPlotKind::Normal: return "normal";
    case FactorialPlotKind::HalfNormal: return "halfnormal";
    case FactorialPlotKind::MainEffects: return "main";
    case FactorialPlotKind::Interaction: return "interaction";
    case FactorialPlotKind::Cube: return "cube";
    case FactorialPlotKind::Residuals: return "residuals";
    }
    return "";
}

QString FactorialPlotCaption(FactorialPlotKind kind) {
    switch (kind) {
    case FactorialPlotKind::Pareto: return "Pareto";
    case FactorialPlotKind::Normal: return "Normal Plot";
    case FactorialPlotKind::HalfNormal: return "Half-Normal Plot";
    case FactorialPlotKind::MainEffects: return "Main Effects";
    case FactorialPlotKind::Interaction: return "Interactions";
    case FactorialPlotKind::Cube: return "Cube";
    case FactorialPlotKind::Residuals: return "Residuals";
    }
    return {};
}

bool FactorialPlotAvailable(FactorialPlotKind kind, const DoeChartData& d) {
    switch (kind) {
    case FactorialPlotKind::Pareto:
    case FactorialPlotKind::Normal:
    case FactorialPlotKind::HalfNormal: return !d.pareto.bars.empty();
    case FactorialPlotKind::Interaction: return d.factorNames.size() >= 2;
    case FactorialPlotKind::Cube: return d.cube.available;
    case FactorialPlotKind::Residuals: return d.haveResiduals;
    default: return true;
    }
}

FactorialPlot::FactorialPlot(QCustomPlot* plot) : QObject(plot), plot_(plot) { ApplyChartConventions(plot); }

std::vector<QCPAxisRect*> FactorialPlot::Panels(int rows, int cols) {
    plot_->clearItems();
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    std::vector<QCPAxisRect*> panels;
    auto* grid = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(0, 0, grid);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto* rect = new QCPAxisRect(plot_);
            grid->addElement(r, c, rect);
            panels.push_back(rect);
        }
    return panels;
}

void FactorialPlot::Draw(FactorialPlotKind kind, const DoeChartData& d, const QString& userTitle) {
    switch (kind) {
    case FactorialPlotKind::Pareto: DrawPareto(d); break;
    case FactorialPlotKind::Normal: DrawEffects(d.normal); break;
    case FactorialPlotKind::HalfNormal: DrawEffects(d.halfNormal); break;
    case FactorialPlotKind::MainEffects: DrawMainEffects(d); break;
    case FactorialPlotKind::Interaction: DrawInteractions(d); break;
    case FactorialPlotKind::Cube: DrawCube(d); break;
    case FactorialPlotKind::Residuals: DrawResiduals(d); break;
    }
    SetChartTitle(plot_, ChartTitleLines(userTitle, {TitleOf(kind, d)}));
    plot_->replot();
}

void FactorialPlot::DrawPareto(const DoeChartData& d) {
    QCPAxisRect* r = Panels(1, 1).front();
    const DoeParetoData& p = d.pareto;
    const int all = static_cast<int>(p.bars.size()), m = std::min(all, ParetoMaxBars);
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    QVector<double> keys, values, sigKeys, sigValues;
    double top = D(p.critical);
    // The largest effect at the top.
    for (int i = 0; i < m; ++i) {
        const DoeParetoBar& b = p.bars[static_cast<std::size_t>(i)];
        const double key = m - i;
        ticker->addTick(key, Text(b.term));
        (b.significant ? sigKeys : keys) << key;
        (b.significant ? sigValues : values) << D(b.value);
        top = std::max(top, D(b.value));
    }
    for (int pass = 0; pass < 2; ++pass) {
        auto* bars = new QCPBars(Y(r), X(r));
        bars->setWidth(0.7);
        bars->setData(pass ? sigKeys : keys, pass ? sigValues : values, true);
        bars->setPen(QPen(Qt::black));
        bars->setBrush(pass ? RoleColor(ChartRole::Data) : BarColour());
    }
    Y(r)->setTicker(ticker);
    Y(r)->setRange(0.3, m + 1.3);
    Y(r)->grid()->setVisible(false);
    Y(r)->setLabel(m < all ? QString("Term (the largest %1 of %2)").arg(m).arg(all) : QString("Term"));
    X(r)->setRange(0, top * 1.1);
    X(r)->setLabel(Text(p.valueLabel));
    Line(plot_, r, D(p.critical), 0.3, D(p.critical), m + 1.3, RolePen(ChartRole::Limit, 1.5));
    auto* note = Label(plot_, r, D(p.critical), m + 1.2, " " + Text(p.criticalLabel), Qt::AlignLeft | Qt::AlignTop);
    note->setColor(RoleColor(ChartRole::Limit));
}

void FactorialPlot::DrawEffects(const DoeEffectPlotData& e) {
    QCPAxisRect* r = Panels(1, 1).front();
    // Labels for the largest significant effects only, so they stay legible.
    std::vector<double> sizes;
    for (const DoeEffectPoint& p : e.points)
        if (p.significant) sizes.push_back(std::fabs(D(p.effect)));
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    const double labelFrom = sizes.size() > EffectLabels ? sizes[EffectLabels - 1] : 0;
    QVector<double> x, y, sx, sy;
    double lo = 0, hi = 0, ylo = 0, yhi = 0;
    for (const DoeEffectPoint& p : e.points) {
        (p.significant ? sx : x) << D(p.effect);
        (p.significant ? sy : y) << D(p.score);
        lo = std::min(lo, D(p.effect));
        hi = std::max(hi, D(p.effect));
        ylo = std::min(ylo, D(p.score));
        yhi = std::max(yhi, D(p.score));
        if (p.significant && std::fabs(D(p.effect)) >= labelFrom) Label(plot_, r, D(p.effect), D(p.score), "  " + Text(p.term));
    }
    Points(plot_, r, x, y, ChartRole::Data, false, QCPScatterStyle::ssCircle);
    Points(plot_, r, sx, sy, ChartRole::Highlight, false, QCPScatterStyle::ssSquare);
    const QCPRange xr = Padded(lo, hi), yr = Padded(ylo, yhi);
    X(r)->setRange(xr.lower, xr.upper + 0.1 * xr.size());  // room for the labels
    Y(r)->setRange(yr);
    X(r)->setLabel(e.halfNormal ? "|Effect|" : "Effect");
    Y(r)->setLabel(e.halfNormal ? "Half-Normal Score" : "Normal Score");
    // The line the effects of noise alone would follow.
    if (e.sigma > 0) {
        const double s = D(e.sigma), y0 = e.halfNormal ? 0 : yr.lower, y1 = yr.upper;
        Line(plot_, r, s * y0, y0, s * y1, y1, RolePen(ChartRole::Centre, 1));
    }
    // The key, at the top left of the panel.
    auto* key = new QCPItemText(plot_);
    key->setClipAxisRect(r);
    key->position->setType(QCPItemPosition::ptAxisRectRatio);
    key->position->setAxisRect(r);
    key->position->setCoords(0.02, 0.02);
    key->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    key->setText("\u25a0 significant    \u25cb not significant");
    key->setColor(RoleColor(ChartRole::Highlight));
    key->setFont(QFont("Arial", 8));
}

void FactorialPlot::DrawMainEffects(const DoeChartData& d) {
    const int k = static_cast<int>(d.mainEffects.size());
    const int cols = std::min(k, 4), rows = (k + cols - 1) / cols;
    const std::vector<QCPAxisRect*> panels = Panels(rows, cols);
    double lo = D(d.grandMean), hi = lo;
    for (const DoeLevelMeans& m : d.mainEffects) {
        lo = std::min({lo, D(m.low), D(m.high)});
        hi = std::max({hi, D(m.low), D(m.high)});
    }
    const QCPRange yr = Padded(lo, hi);
    for (int f = 0; f < k; ++f) {
        QCPAxisRect* r = panels[static_cast<std::size_t>(f)];
        const DoeLevelMeans& m = d.mainEffects[static_cast<std::size_t>(f)];
        Points(plot_, r, {1, 2}, {D(m.low), D(m.high)}, ChartRole::Data, true);
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        ticker->addTick(1, Text(m.lowLabel));
        ticker->addTick(2, Text(m.highLabel));
        X(r)->setTicker(ticker);
        X(r)->setRange(0.6, 2.4);
        Y(r)->setRange(yr);
        Line(plot_, r, 0.6, D(d.grandMean), 2.4, D(d.grandMean), RolePen(ChartRole::Zone, 1));
        PanelHeading(r, Text(m.factor));
        if (f % cols == 0) Y(r)->setLabel("Mean of " + Text(d.response));
    }
    for (std::size_t i = static_cast<std::size_t>(k); i < panels.size(); ++i) panels[i]->setVisible(false);
}

void FactorialPlot::DrawInteractions(const DoeChartData& d) {
    const int k = std::min(static_cast<int>(d.factorNames.size()), InteractionMatrixFactors);
    const std::vector<QCPAxisRect*> panels = Panels(k - 1, k - 1);
    double lo = 0, hi = 0;
    bool first = true;
    for (const DoeInteractionCell& c : d.interactions)
        for (const auto& row : c.means)
            for (long double v : row) {
                lo = first ? D(v) : std::min(lo, D(v));
                hi = first ? D(v) : std::max(hi, D(v));
                first = false;
            }
    const QCPRange yr = Padded(lo, hi);
    for (QCPAxisRect* r : panels) r->setVisible(false);
    for (const DoeInteractionCell& c : d.interactions) {
        if (c.rowFactor >= k || c.columnFactor >= k) continue;
        // Row i, column j - 1 of the upper triangle.
        QCPAxisRect* r = panels[static_cast<std::size_t>(c.rowFactor * (k - 1) + c.columnFactor - 1)];
        r->setVisible(true);
        Points(plot_, r, {-1, 1}, {D(c.means[0][0]), D(c.means[0][1])}, ChartRole::Data, true);
        Points(plot_, r, {-1, 1}, {D(c.means[1][0]), D(c.means[1][1])}, ChartRole::Data2, true,
               QCPScatterStyle::ssSquare);
        X(r)->setRange(-1.4, 1.4);
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        ticker->addTick(-1, "-1");
        ticker->addTick(1, "+1");
        X(r)->setTicker(ticker);
        Y(r)->setRange(yr);
        const QString rowName = Text(d.factorNames[static_cast<std::size_t>(c.rowFactor)]);
        const QString colName = Text(d.factorNames[static_cast<std::size_t>(c.columnFactor)]);
        PanelHeading(r, rowName + " \u00d7 " + colName);
        X(r)->setLabel(colName);
    }
}

void FactorialPlot::DrawCube(const DoeChartData& d) {
    QCPAxisRect* r = Panels(1, 1).front();
    for (QCPAxis* a : r->axes()) a->setVisible(false);
    X(r)->setRange(-0.6, 2.1);
    Y(r)->setRange(-0.45, 1.75);
    // Oblique projection: factor 1 to the right, factor 3 up, factor 2 into the page.
    auto at = [](int corner, double& x, double& y) {
        x = (corner & 1) + 0.45 * (corner >> 1 & 1);
        y = 1.0 * (corner >> 2 & 1) + 0.35 * (corner >> 1 & 1);
    };
    const QPen edge(RoleColor(ChartRole::Data), 1.5);
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (c & bit) continue;
            double x1, y1, x2, y2;
            at(c, x1, y1);
            at(c | bit, x2, y2);
            Line(plot_, r, x1, y1, x2, y2, edge);
        }
    for (int c = 0; c < 8; ++c) {
        double x, y;
        at(c, x, y);
        const QString mean = d.cube.present[c] ? QString::number(D(d.cube.means[c]), 'g', 6) : "*";
        auto* t = Label(plot_, r, x, y, mean, Qt::AlignHCenter | Qt::AlignVCenter);
        t->setBrush(Qt::white);
        t->setPadding(QMargins(3, 1, 3, 1));
        t->setFont(QFont("Arial", 9, QFont::Bold));
    }
    const DoeLevelMeans* f[3] = {&d.mainEffects[0], &d.mainEffects[1], &d.mainEffects[2]};
    Label(plot_, r, 0, -0.15, Text(f[0]->lowLabel), Qt::AlignHCenter | Qt::AlignTop);
    Label(plot_, r, 1, -0.15, Text(f[0]->highLabel), Qt::AlignHCenter | Qt::AlignTop);
    Label(plot_, r, 0.5, -0.3, Text(f[0]->factor), Qt::AlignHCenter | Qt::AlignTop)->setFont(QFont("Arial", 9, QFont::Bold));
    Label(plot_, r, 1.12, 0.0, Text(f[1]->lowLabel), Qt::AlignLeft | Qt::AlignVCenter);
    Label(plot_, r, 1.57, 0.35, Text(f[1]->highLabel), Qt::AlignLeft | Qt::AlignVCenter);
    Label(plot_, r, 1.5, 0.12, Text(f[1]->factor), Qt::AlignLeft | Qt::AlignVCenter)->setFont(QFont("Arial", 9, QFont::Bold));
    Label(plot_, r, -0.12, 0, Text(f[2]->lowLabel), Qt::AlignRight | Qt::AlignVCenter);
    Label(plot_, r, -0.12, 1, Text(f[2]->highLabel), Qt::AlignRight | Qt::AlignVCenter);
    Label(plot_, r, -0.35, 0.5, Text(f[2]->factor), Qt::AlignRight | Qt::AlignVCenter)->setFont(QFont("Arial", 9, QFont::Bold));
}

void FactorialPlot::DrawResiduals(const DoeChartData& d) {
    const std::vector<QCPAxisRect*> p = Panels(2, 2);
    const DoeResidualData& r = d.residuals;
    QVector<double> res, fit, score, order;
    for (std::size_t i = 0; i < r.residuals.size(); ++i) {
        res << D(r.residuals[i]);
        fit << D(r.fitted[i]);
        score << D(r.normalScores[i]);
        order << r.order[i];
    }
    Points(plot_, p[0], res, score, ChartRole::Data, false);
    PanelHeading(p[0], "Normal Probability Plot");
    X(p[0])->setLabel("Residual");
    Y(p[0])->setLabel("Normal Score");
    Points(plot_, p[1], fit, res, ChartRole::Data, false);
    PanelHeading(p[1], "Versus Fits");
    X(p[1])->setLabel("Fitted Value");
    Y(p[1])->setLabel("Residual");
    auto* bars = new QCPBars(X(p[2]), Y(p[2]));
    QVector<double> mids, counts;
    for (std::size_t i = 0; i < r.counts.size(); ++i) {
        mids << D(r.histogram.Midpoint(static_cast<long long>(i) + 1));
        counts << static_cast<double>(r.counts[i]);
    }
    bars->setData(mids, counts, true);
    bars->setWidth(D(r.histogram.width));
    bars->setPen(QPen(Qt::black));
    bars->setBrush(BarColour());
    PanelHeading(p[2], "Histogram");
    X(p[2])->setLabel("Residual");
    Y(p[2])->setLabel("Frequency");
    Points(plot_, p[3], order, res, ChartRole::Data, true);
    PanelHeading(p[3], "Versus Order");
    X(p[3])->setLabel("Observation Order (worksheet row)");
    Y(p[3])->setLabel("Residual");
    for (QCPAxisRect* a : p) {
        for (QCPAxis* axis : {X(a), Y(a)}) axis->rescale(true);
        for (QCPAxis* axis : {X(a), Y(a)}) axis->setRange(Padded(axis->range().lower, axis->range().upper));
    }
    Y(p[2])->setRangeLower(0);
    for (QCPAxisRect* a : {p[1], p[3]}) Line(plot_, a, X(a)->range().lower, 0, X(a)->range().upper, 0, RolePen(ChartRole::Zone, 1));
}

}  // namespace amx::gui
