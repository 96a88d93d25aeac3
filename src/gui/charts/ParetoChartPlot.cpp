#include "charts/ParetoChartPlot.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

QString Number(long double x, int decimals) { return QString::number(static_cast<double>(x), 'f', decimals); }

// Category labels shortened to the width of one bar, so that neighbouring
// labels never run into each other on a narrow chart. The width is the axis rect's at the last layout: a replot
// after a resize brings the labels up to date.
class FittedTextTicker : public QCPAxisTickerText {
public:
    explicit FittedTextTicker(QCPAxis* axis) : axis_(axis) {}

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
        const QString text = QCPAxisTickerText::getTickLabel(tick, locale, formatChar, precision);
        const double span = axis_->range().size();
        const int room = span > 0 ? static_cast<int>(axis_->axisRect()->width() / span * 0.95) : 0;
        if (room <= 0) return text;
        const QFontMetrics metrics(axis_->tickLabelFont());
        // Only the category is shortened: a shortened number would read as
        // another number.
        QStringList lines = text.split('\n');
        lines.front() = metrics.elidedText(lines.front(), Qt::ElideRight, room);
        return lines.join('\n');
    }

private:
    QCPAxis* axis_;
};

void DrawOne(QCustomPlot* plot, QCPAxisRect* rect, const ParetoChartData& c, const QString& countTitle) {
    QCPAxis* x = rect->axis(QCPAxis::atBottom);
    QCPAxis* y = rect->axis(QCPAxis::atLeft);
    QCPAxis* cum = rect->axis(QCPAxis::atRight);
    const int m = static_cast<int>(c.bars.size());
    const bool table = m <= ParetoTableBars;
    const bool whole = std::all_of(c.bars.begin(), c.bars.end(),
                                   [](const ParetoBar& b) { return b.count == std::nearbyint(b.count); });
    auto ticker = QSharedPointer<FittedTextTicker>::create(x);
    QVector<double> keys, counts, cumKeys, cumValues;
    for (int i = 0; i < m; ++i) {
        const ParetoBar& b = c.bars[static_cast<std::size_t>(i)];
        QString label = QString::fromStdString(b.category);
        if (table)
            label += "\n" + Number(b.count, whole ? 0 : 2) + "\n" + Number(b.percent, 1) + "\n" + Number(b.cumPercent, 1);
        ticker->addTick(i + 1, label);
        keys << i + 1;
        counts << static_cast<double>(b.count);
        cumKeys << i + 1;
        cumValues << static_cast<double>(b.cumPercent);
    }
    // The row titles of the table take the room of one bar left of the first,
    // reaching into the margin beneath the count axis.
    const double left = table ? -0.5 : 0.5;
    if (table) ticker->addTick(-0.25, "\nCount\nPercent\nCum %");
    x->setTicker(ticker);
    x->setTickLabelRotation(table ? 0 : 90);
    x->setRange(left, m + 0.5);
    x->grid()->setVisible(false);
    x->setSubTicks(false);

    auto* bars = new QCPBars(x, y);
    bars->setWidth(0.9);
    bars->setData(keys, counts, true);
    bars->setPen(QPen(Qt::black));
    bars->setBrush(ChartConventions::Instance().BlackAndWhite() ? QColor(Qt::lightGray) : QColor(135, 206, 235));
    bars->setName("Count");
    // The count axis runs to the chart's total, so a bar's top and the
    // cumulative line meet the same height for the same share.
    y->setRange(0, c.total > 0 ? static_cast<double>(c.total) : 1);
    y->setLabel(countTitle);

    QCPGraph* line = plot->addGraph(x, cum);
    line->setData(cumKeys, cumValues, true);
    line->setPen(RolePen(ChartRole::Limit, 1.5));
    line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, RoleColor(ChartRole::Limit), 5));
    line->setName("Cum %");
    cum->setVisible(true);
    cum->setTickLabels(true);
    cum->setRange(0, 100);
    cum->setLabel("Cum %");
}

}  // namespace

ParetoChartPlot::ParetoChartPlot(QCustomPlot* plot) : QObject(plot), plot_(plot) {}

void ParetoChartPlot::ArrangeCharts(int count, const ParetoResult& r) {
    QCPLayoutGrid* main = plot_->plotLayout();
    QCPAxisRect* first = plot_->axisRect(0);
    // Back to the plot's own single axis rect at the grid's place.
    if (cells_) {
        int row = 0;
        for (int i = 0; i < main->rowCount(); ++i)
            if (main->element(i, 0) == cells_) row = i;
        cells_->take(first);
        main->remove(cells_);
        main->addElement(row, 0, first);
        cells_ = nullptr;
    }
    const bool levels = !r.charts.empty() && !r.charts.front().level.empty();
    if (count <= 1 && !levels) return;
    int row = 0;
    for (int i = 0; i < main->rowCount(); ++i)
        if (main->element(i, 0) == first) row = i;
    main->take(first);
    cells_ = new QCPLayoutGrid;
    main->addElement(row, 0, cells_);
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        const int gridRow = 2 * (i / cols), gridCol = i % cols;
        auto* title = new QCPTextElement(plot_, QString::fromStdString(r.charts[static_cast<std::size_t>(i)].level),
                                         QFont("Arial", 10, QFont::Bold));
        cells_->addElement(gridRow, gridCol, title);
        cells_->addElement(gridRow + 1, gridCol, i == 0 ? first : new QCPAxisRect(plot_));
    }
    for (int rr = 0; rr < cells_->rowCount(); rr += 2) cells_->setRowStretchFactor(rr, 0.001);
}

void ParetoChartPlot::Draw(const ParetoResult& r, const QString& userTitle) {
    plot_->clearPlottables();
    plot_->clearItems();
    plot_->clearGraphs();
    const int count = static_cast<int>(r.charts.size());
    ArrangeCharts(count, r);
    SetChartTitle(plot_, ChartTitleLines(userTitle, {QString::fromStdString(r.title)}));
    for (int i = 0; i < count && i < plot_->axisRectCount(); ++i)
        DrawOne(plot_, plot_->axisRect(i), r.charts[static_cast<std::size_t>(i)], QString::fromStdString(r.countTitle));
    // The first pass lays the axis rects out; the second fits the labels to
    // their bars.
    plot_->replot();
    plot_->replot();
}

}  // namespace amx::gui
