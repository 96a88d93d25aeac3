#include "charts/HistogramChartPlot.h"

#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QVector<double> Vec(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

}  // namespace

void DrawHistogramChart(QCustomPlot* plot, const HistogramChart& c, const QString& userTitle) {
    plot->clearPlottables();
    plot->clearItems();
    SetChartFootnote(plot, {});
    const bool bw = ChartConventions::Instance().BlackAndWhite();
    const QColor lime(0, 255, 0), red(255, 0, 0), ink = bw ? QColor(Qt::black) : red;
    QStringList titleLines;
    if (!c.title.empty()) titleLines << Q(c.title);
    SetChartTitle(plot, ChartTitleLines(userTitle, titleLines));
    ColourTitleAndFootnote(plot, bw);
    plot->xAxis->setLabel(c.empty ? QString() : Q(c.xTitle));
    plot->yAxis->setLabel(Q(c.yTitle));
    if (c.empty) return;

    if (c.polygon) {
        QCPGraph* g = plot->addGraph();
        g->setObjectName("Polygon");
        g->setName("Frequency Polygon");
        g->setPen(QPen(bw ? QColor(Qt::black) : lime, 2));
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
        g->setData(Vec(c.mids), Vec(c.heights), true);
    } else {
        auto* bars = new QCPBars(plot->xAxis, plot->yAxis);
        bars->setObjectName("Bars");
        bars->setName("Histogram");
        bars->setWidth(static_cast<double>(c.width));
        bars->setBrush(bw ? QColor(192, 192, 192) : lime);
        bars->setPen(QPen(Qt::black, 1));
        bars->setData(Vec(c.mids), Vec(c.heights), true);
    }
    if (!c.curveX.empty()) {
        QCPGraph* curve = plot->addGraph();
        curve->setObjectName("NormalCurve");
        curve->setName("Normal Curve");
        curve->setPen(QPen(ink, 2));
        curve->setData(Vec(c.curveX), Vec(c.curveY), true);
    }
    for (const HistogramLine& l : c.lines) {
        auto* line = new QCPItemLine(plot);
        line->setObjectName(Q(l.label));
        line->setPen(QPen(l.processLimit || bw ? QColor(Qt::black) : red, 2));
        line->start->setCoords(l.x, 0);
        line->end->setCoords(l.x, l.top);
        auto* label = new QCPItemText(plot);
        label->setText(Q(l.label));
        label->setFont(QFont("Arial", 8));
        label->setBrush(bw ? QColor(Qt::white) : QColor(255, 255, 224));
        label->setPen(QPen(Qt::black));
        label->setPadding(QMargins(2, 1, 2, 1));
        label->position->setCoords(l.x, l.top);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setClipToAxisRect(false);  // a line at the axis end keeps its whole label
    }
    // Room above the tallest bar for the line labels.
    plot->xAxis->setRange(c.axisMin, c.axisMax);
    plot->yAxis->setRange(0, c.yTop > 0 ? c.yTop : 1);
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(c.axisStep > 0 ? c.axisStep : 1);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    plot->xAxis->setTicker(ticker);
    plot->yAxis->setNumberFormat(c.relative ? "f" : "g");
    plot->yAxis->setNumberPrecision(c.relative ? 3 : 6);
    if (!c.footnote.empty()) SetChartFootnote(plot, Q(c.footnote));
}

}  // namespace amx::gui
