#include "charts/CurveChartPlot.h"

#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Curve colours in turn; in black and white the dashes keep them apart.
QPen CurvePen(std::size_t i, int width) {
    static const ChartRole roles[] = {ChartRole::Data, ChartRole::Limit, ChartRole::Data2, ChartRole::Data3};
    QPen pen = RolePen(roles[i % 4], width);
    if (ChartConventions::Instance().BlackAndWhite()) {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
        pen.setStyle(styles[i % 5]);
    } else if (i >= 4) {
        pen.setStyle(Qt::DashLine);
    }
    return pen;
}

}  // namespace

void DrawCurveChart(QCustomPlot* plot, const CurveChartDrawing& d, int lineWidth) {
    plot->clearGraphs();
    plot->clearItems();
    QStringList title;
    for (const auto& l : d.title) title << Q(l);
    SetChartTitle(plot, title);
    QStringList notes;
    for (const auto& l : d.footnote) notes << Q(l);
    SetChartFootnoteLines(plot, notes);
    plot->xAxis->setLabel(Q(d.xTitle));
    plot->yAxis->setLabel(Q(d.yTitle));
    if (d.logY) {
        plot->yAxis->setScaleType(QCPAxis::stLogarithmic);
        plot->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        plot->yAxis->setNumberFormat("gb");
        plot->yAxis->setNumberPrecision(6);
    } else {
        plot->yAxis->setScaleType(QCPAxis::stLinear);
        plot->yAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        plot->yAxis->setNumberFormat("g");
        plot->yAxis->setNumberPrecision(6);
    }
    for (std::size_t i = 0; i < d.series.size(); ++i) {
        const CurveSeries& c = d.series[i];
        QCPGraph* g = plot->addGraph();
        g->setName(Q(c.name));
        g->setData(QVector<double>(c.x.begin(), c.x.end()), QVector<double>(c.y.begin(), c.y.end()), true);
        g->setPen(CurvePen(i, lineWidth));
    }
    plot->legend->setVisible(d.series.size() > 1);
    plot->legend->setFont(QFont("Arial", 8));
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    plot->xAxis->setRange(d.xMin, d.xMax);
    plot->yAxis->setRange(d.yMin, d.yMax);
    plot->replot();
}

}  // namespace amx::gui
