#include "charts/GaugeCharts.h"

#include <QGridLayout>
#include <algorithm>
#include <iterator>
#include <qcustomplot.h>

#include "charts/ChartPage.h"
#include "charts/ChartStyle.h"
#include "charts/ControlChartPlot.h"
#include "charts/GroupPlotChart.h"
#include "charts/HistogramChartPlot.h"

namespace amx::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList Lines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const auto& l : lines) out << Q(l);
    return out;
}

// Series colours in order; in black and white, shades of grey and, for
// lines, different point shapes.
QColor SeriesColour(std::size_t i) {
    static const ChartRole roles[] = {ChartRole::Data, ChartRole::Data2, ChartRole::Data3, ChartRole::Highlight,
                                      ChartRole::SpecLimit, ChartRole::Zone};
    return RoleColor(roles[i % std::size(roles)]);
}

QCPScatterStyle::ScatterShape SeriesShape(std::size_t i) {
    static const QCPScatterStyle::ScatterShape shapes[] = {QCPScatterStyle::ssCircle, QCPScatterStyle::ssSquare,
                                                           QCPScatterStyle::ssTriangle, QCPScatterStyle::ssDiamond,
                                                           QCPScatterStyle::ssCross, QCPScatterStyle::ssPlus};
    return shapes[i % std::size(shapes)];
}

QSharedPointer<QCPAxisTickerText> TextTicker(const std::vector<std::string>& labels) {
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (std::size_t i = 0; i < labels.size(); ++i) ticker->addTick(static_cast<double>(i + 1), Q(labels[i]));
    return ticker;
}

void Clear(QCustomPlot* plot) {
    plot->clearPlottables();
    plot->clearItems();
    plot->legend->clearItems();
}

void ShowLegend(QCustomPlot* plot) {
    plot->legend->setVisible(true);
    plot->legend->setFont(QFont("Arial", 8));
    plot->legend->setRowSpacing(0);
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

// The legend in one row under the axes: bars near 100 % and lines across
// every part leave no corner of the axes free for it.
void ShowLegendBelow(QCustomPlot* plot) {
    plot->legend->setVisible(true);
    plot->legend->setFont(QFont("Arial", 8));
    if (plot->legend->layout() != plot->plotLayout()) {
        plot->axisRect()->insetLayout()->take(plot->legend);
        plot->axisRect()->insetLayout()->simplify();
        const int row = plot->plotLayout()->rowCount();
        plot->plotLayout()->insertRow(row);
        plot->plotLayout()->addElement(row, 0, plot->legend);
        plot->plotLayout()->setRowStretchFactor(row, 0.001);
        plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        plot->legend->setMargins(QMargins(4, 2, 4, 2));
        plot->legend->setBorderPen(Qt::NoPen);
    }
}

// One tick per part, at 1, 2, ...: every part's label while they fit, else
// about 25 of them evenly spaced; turned upright when they would collide.
void LabelParts(QCustomPlot* plot, const std::vector<std::string>& labels) {
    const std::size_t step = labels.size() <= 50 ? 1 : (labels.size() + 24) / 25;
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < labels.size(); i += step) {
        ticker->addTick(static_cast<double>(i + 1), Q(labels[i]));
        characters += labels[i].size() + 1;
    }
    plot->xAxis->setTicker(ticker);
    // Beyond about 40 characters the labels of a half-page chart collide.
    plot->xAxis->setTickLabelRotation(characters > 40 ? 90 : 0);
}

}  // namespace

void DrawGaugeBars(QCustomPlot* plot, const GaugeBarsChart& c) {
    Clear(plot);
    SetChartTitle(plot, Lines(c.title));
    auto* group = new QCPBarsGroup(plot);
    const double width = 0.8 / std::max<std::size_t>(1, c.series.size());
    double top = 100;
    for (std::size_t s = 0; s < c.series.size(); ++s) {
        auto* bars = new QCPBars(plot->xAxis, plot->yAxis);
        bars->setName(Q(c.series[s].name));
        bars->setWidth(width);
        bars->setPen(QPen(Qt::black, 1));
        bars->setBrush(SeriesColour(s));
        bars->setBarsGroup(group);
        QVector<double> x, y;
        for (std::size_t i = 0; i < c.series[s].values.size(); ++i) {
            x << static_cast<double>(i + 1);
            y << c.series[s].values[i];
            top = std::max(top, c.series[s].values[i]);
        }
        bars->setData(x, y, true);
    }
    plot->xAxis->setTicker(TextTicker(c.categories));
    plot->xAxis->setRange(0.5, c.categories.size() + 0.5);
    plot->xAxis->grid()->setVisible(false);
    plot->yAxis->setLabel("Percent");
    plot->yAxis->setRange(0, top * 1.05);
    ShowLegendBelow(plot);
    plot->replot();
}

void DrawGaugeInteraction(QCustomPlot* plot, const GaugeInteractionChart& c) {
    Clear(plot);
    SetChartTitle(plot, Lines(c.title));
    std::vector<double> x;
    for (std::size_t p = 0; p < c.parts.size(); ++p) x.push_back(static_cast<double>(p + 1));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        QCPGraph* g = AddPointSeries(plot, x, c.lines[i].means, ChartRole::Data, true, Q(c.lines[i].name));
        const QColor colour = SeriesColour(i);
        g->setPen(QPen(colour, 1));
        g->setScatterStyle(QCPScatterStyle(SeriesShape(i), colour, Qt::white, 6));
    }
    LabelParts(plot, c.parts);
    plot->xAxis->setRange(0.5, c.parts.size() + 0.5);
    plot->xAxis->setLabel("Part");
    plot->yAxis->setLabel("Mean");
    plot->yAxis->setRange(c.yMin, c.yMax);
    ShowLegendBelow(plot);
    plot->replot();
}

void DrawLinearityChart(QCustomPlot* plot, const LinearityChart& c, const QString& userTitle) {
    Clear(plot);
    SetChartTitle(plot, ChartTitleLines(userTitle, Lines(c.title)));
    QCPGraph* lower = AddPointSeries(plot, c.lineX, c.bandLower, ChartRole::Zone, true, "95% CI");
    QCPGraph* upper = AddPointSeries(plot, c.lineX, c.bandUpper, ChartRole::Zone, true);
    for (QCPGraph* g : {lower, upper}) g->setScatterStyle(QCPScatterStyle::ssNone);
    QColor fill = RoleColor(ChartRole::Data);
    fill.setAlpha(30);
    upper->setBrush(fill);
    upper->setChannelFillGraph(lower);
    upper->removeFromLegend();
    QCPGraph* line = AddPointSeries(plot, c.lineX, c.lineY, ChartRole::Data, true, "Regression");
    line->setScatterStyle(QCPScatterStyle::ssNone);
    line->setPen(RolePen(ChartRole::Data, 2));
    AddPointSeries(plot, c.x, c.y, ChartRole::Data, false, "Bias");
    QCPGraph* means = AddPointSeries(plot, c.partX, c.partY, ChartRole::Highlight, false, "Average Bias");
    means->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, RoleColor(ChartRole::Highlight),
                                           RoleColor(ChartRole::Highlight), 7));
    const auto [xlo, xhi] = std::minmax_element(c.x.begin(), c.x.end());
    const double pad = (*xhi - *xlo) * 0.05 + (*xhi == *xlo ? 1 : 0);
    QCPGraph* zero = AddPointSeries(plot, {*xlo - pad, *xhi + pad}, {0, 0}, ChartRole::Limit, true);
    zero->setScatterStyle(QCPScatterStyle::ssNone);
    zero->setPen(QPen(RoleColor(ChartRole::Limit), 1, Qt::DashLine));
    zero->removeFromLegend();
    plot->xAxis->setLabel(Q(c.xTitle));
    plot->yAxis->setLabel(Q(c.yTitle));
    plot->rescaleAxes();
    plot->xAxis->setRange(*xlo - pad, *xhi + pad);
    plot->yAxis->scaleRange(1.15);
    SetChartFootnoteLines(plot, Lines(c.footnote));
    ShowLegend(plot);
    plot->replot();
}

GaugeRRPageDrawing::GaugeRRPageDrawing(ChartPage* page) : page_(page) {
    bars_ = page->AddChart(0, 0);
    byPart_ = page->AddChart(0, 1);
    control_ = page->AddChart(1, 0, 2, 1);
    byOperator_ = page->AddChart(1, 1);
    interaction_ = page->AddChart(2, 1);
    bars_->setObjectName("ComponentsChart");
    byPart_->setObjectName("ByPartChart");
    control_->setObjectName("ControlChart");
    byOperator_->setObjectName("ByOperatorChart");
    interaction_->setObjectName("InteractionChart");
    controlChart_ = new ControlChartPlot(control_);
    partChart_ = new GroupPlotChart(byPart_);
    operatorChart_ = new GroupPlotChart(byOperator_);
}

void GaugeRRPageDrawing::Draw(const GaugeRRCharts& c, const QString& userTitle) {
    page_->SetTitle(ChartTitleLines(userTitle, Lines(c.title)).join(QChar(10)));
    // A nested study has no interaction plot: the operators' box plots take
    // its place as well.
    page_->Grid()->removeWidget(byOperator_);
    page_->Grid()->addWidget(byOperator_, 1, 1, c.haveInteraction ? 1 : 2, 1);
    interaction_->setVisible(c.haveInteraction);
    DrawGaugeBars(bars_, c.components);
    ControlChartDrawing control = c.controlCharts;
    control.blackAndWhite = ChartConventions::Instance().BlackAndWhite();
    controlChart_->Draw(control, ControlChartStyle{});
    GroupPlotView view;
    view.widthPercent = 60;
    view.thickness = 1;
    view.specs = false;
    partChart_->Draw(c.byPart, view);
    std::vector<std::string> partLabels;
    for (const auto& g : c.byPart.groups) partLabels.push_back(g.title);
    LabelParts(byPart_, partLabels);
    byPart_->replot();
    operatorChart_->Draw(c.byOperator, view);
    if (c.haveInteraction) DrawGaugeInteraction(interaction_, c.interaction);
}

Type1PageDrawing::Type1PageDrawing(ChartPage* page) : page_(page) {
    run_ = page->AddChart(0, 0);
    histogram_ = page->AddChart(1, 0);
    run_->setObjectName("RunChart");
    histogram_->setObjectName("HistogramChart");
    runChart_ = new ControlChartPlot(run_);
}

void Type1PageDrawing::Draw(const ControlChartDrawing& runChart, const HistogramChart& histogram,
                            const QString& userTitle) {
    page_->SetTitle(ChartTitleLines(userTitle, {"Type-1 Gauge Study"}).join(QChar(10)));
    ControlChartDrawing run = runChart;
    run.blackAndWhite = ChartConventions::Instance().BlackAndWhite();
    runChart_->Draw(run, ControlChartStyle{});
    DrawHistogramChart(histogram_, histogram, {});
    histogram_->replot();
}

}  // namespace amx::gui
