#include "charts/ScatterChartPlot.h"

#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QVector<double> Vec(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

}  // namespace

void SetScatterLineWidth(QCustomPlot* plot, int lineWidth) {
    const bool bw = ChartConventions::Instance().BlackAndWhite();
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* g = plot->graph(i);
        if (g->objectName() == "YEqualsX") g->setPen(QPen(bw ? Qt::black : QColor(0, 255, 0), lineWidth));
        if (g->objectName() == "FittedCurve") g->setPen(QPen(bw ? QColor(Qt::black) : QColor(Qt::blue), lineWidth));
    }
}

void DrawScatterChart(QCustomPlot* plot, const ScatterResult& r, const ScatterChartText& text,
                      const ScatterChartStyle& style) {
    plot->clearPlottables();
    SetChartFootnote(plot, {});
    SetChartTitle(plot, ChartTitleLines(text.userTitle, {"Scatter Plot"}));
    plot->xAxis->setLabel(text.xTitle);
    plot->yAxis->setLabel(text.yTitle);
    if (r.haveData) {
        // The points in row order, as a curve without lines: a graph is keyed
        // on x and would need the rows sorted by x to be drawn and scaled.
        auto* points = new QCPCurve(plot->xAxis, plot->yAxis);
        points->setObjectName("Points");
        points->setName("Points");
        points->setLineStyle(QCPCurve::lsNone);
        const QColor c = ChartConventions::Instance().BlackAndWhite() ? Qt::black : QColor(255, 0, 0);
        points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, c, c, style.pointSize));
        points->setData(Vec(r.x), Vec(r.y));
        if (r.haveLine) {
            QCPGraph* line = plot->addGraph();
            line->setObjectName("YEqualsX");
            line->setName("y = x");
            line->setData({r.xmin, r.xmax}, {r.xmin, r.xmax}, true);
        }
        if (!r.curveX.empty()) {
            QCPGraph* curve = plot->addGraph();
            curve->setObjectName("FittedCurve");
            curve->setName("Fitted Curve");
            curve->setData(Vec(r.curveX), Vec(r.curveY), true);
        }
        SetScatterLineWidth(plot, style.lineWidth);
    }
    QStringList foot;
    for (const auto& l : r.footnote) foot << Q(l);
    SetChartFootnote(plot, foot.join('\n'));
    plot->rescaleAxes();
    plot->xAxis->scaleRange(1.05);
    plot->yAxis->scaleRange(1.05);
}

}  // namespace amx::gui
