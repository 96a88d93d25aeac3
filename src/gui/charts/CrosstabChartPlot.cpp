#include "charts/CrosstabChartPlot.h"

#include <algorithm>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void PrepareCrosstabChart(QCustomPlot* plot) {
    plot->setInteractions(QCP::Interactions());
    // The legend of row levels stands beside the bars, not over them: at the
    // top of a column of its own, at its natural height and clear of the
    // widget's edge (stretched over the whole row its frame ran off the plot).
    plot->axisRect()->insetLayout()->take(plot->legend);
    auto* side = new QCPLayoutGrid;
    plot->plotLayout()->addElement(0, 1, side);
    plot->plotLayout()->setColumnStretchFactor(1, 0.001);
    side->addElement(0, 0, plot->legend);
    side->addElement(1, 0, new QCPLayoutElement(plot));
    side->setRowStretchFactor(0, 0.001);
    side->setRowStretchFactor(1, 1);
    side->setAutoMargins(QCP::msNone);
    side->setMargins(QMargins(4, 8, 8, 8));
    plot->legend->setVisible(false);
    plot->legend->setIconSize(12, 8);
    plot->legend->setRowSpacing(0);
}

void DrawCrosstabChart(QCustomPlot* plot, const CrosstabChart& ch, const QString& userTitle, int zoom,
                       bool turned) {
    plot->clearPlottables();
    for (QCPBarsGroup* old : plot->findChildren<QCPBarsGroup*>()) delete old;
    SetChartTitle(plot, ChartTitleLines(userTitle, {Q(ch.title1), Q(ch.title2)}));
    QCPAxis* levels = turned ? plot->yAxis : plot->xAxis;
    QCPAxis* counts = turned ? plot->xAxis : plot->yAxis;
    levels->setLabel(Q(ch.columnAxisTitle));
    counts->setLabel("Count");
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (std::size_t c = 0; c < ch.columnLabels.size(); ++c)
        ticker->addTick(static_cast<double>(c + 1), Q(ch.columnLabels[c]));
    levels->setTicker(ticker);
    counts->setTicker(QSharedPointer<QCPAxisTicker>::create());
    plot->legend->setVisible(!ch.series.empty());
    plot->legend->setFont(QFont("Arial", 7));
    plot->legend->setWrap(20);
    plot->legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    if (!ch.series.empty()) {
        auto* group = new QCPBarsGroup(plot);
        const bool bw = ChartConventions::Instance().BlackAndWhite();
        const int n = static_cast<int>(ch.series.size());
        double top = 0;
        for (int k = 0; k < n; ++k) {
            const auto& series = ch.series[static_cast<std::size_t>(k)];
            auto* bars = new QCPBars(levels, counts);
            bars->setName(Q(ch.rowLegendTitle + "=" + series.label));
            QColor colour = bw ? QColor::fromHsv(0, 0, 40 + 180 * k / std::max(1, n - 1))
                               : QColor::fromHsv((k * 360 / std::max(1, n)) % 360, 200, 230);
            bars->setBrush(colour);
            bars->setPen(Qt::NoPen);
            bars->setWidth(0.8 / n);
            bars->setBarsGroup(group);
            QVector<double> keys, values;
            for (std::size_t c = 0; c < ch.columnLabels.size(); ++c) {
                keys << static_cast<double>(c + 1);
                values << series.heights[c];
                top = std::max(top, series.heights[c]);
            }
            bars->setData(keys, values);
        }
        counts->setRange(0, top > 0 ? top * 1.1 : 1);
    } else {
        counts->setRange(0, 1);
    }
    levels->setRange(0.5, ch.columnLabels.size() + 0.5);
    // "Zoom In:" widens the chart's margins by its position.
    const QRect area = plot->rect();
    const int mx = area.width() * (zoom + 3) / 100, my = area.height() * (zoom + 4) / 100;
    plot->axisRect()->setAutoMargins(zoom == 0 ? QCP::msAll : QCP::msNone);
    if (zoom > 0) plot->axisRect()->setMargins(QMargins(mx + 50, my, mx, my + 40));
}

}  // namespace amx::gui
