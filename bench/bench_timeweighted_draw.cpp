// The CUSUM and EWMA charts of 100,000 points through the control charts'
// drawing: the first draw (description, plot objects, one paint) must stay
// under 300 ms, a replot after a zoom or a drag under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <qcustomplot.h>
#include <random>

#include "charts/ChartStyle.h"
#include "charts/ControlChartPlot.h"
#include "session/Session.h"
#include "spc/TimeWeightedDrawing.h"

namespace {

using namespace amx;
constexpr int Points = 100000;

struct Fixture {
    Session s;
    TimeWeightedSeries series;
    CusumOptions cusumOptions;
    CusumResult cusum;
    EwmaOptions ewmaOptions;
    EwmaResult ewma;

    Fixture() {
        std::mt19937_64 gen(3);
        std::normal_distribution<double> normal(10, 1);
        for (int i = 0; i < Points; ++i) series.x.push_back(normal(gen) + ((i / 5000) % 4 == 3 ? 0.7 : 0.0));
        series.n.assign(Points, 1);
        series.startRow.assign(Points, 0);
        series.mu0 = 10;
        series.sigma = 1;
        series.measureName = "X";
        cusumOptions.reset = true;
        cusum = ComputeCusum(series, cusumOptions);
        ewma = ComputeEwma(series, ewmaOptions);
    }
    ControlChartDrawing Drawing(bool ewmaChart) {
        return ewmaChart ? BuildEwmaDrawing(s, series, ewmaOptions, ewma, TimeWeightedView{})
                         : BuildCusumDrawing(s, series, cusumOptions, cusum, TimeWeightedView{});
    }
};

Fixture& F() {
    static Fixture* f = new Fixture;
    return *f;
}

QCustomPlot* Plot() {
    static QCustomPlot* plot = [] {
        auto* p = new QCustomPlot;
        p->resize(1200, 800);
        gui::ApplyChartConventions(p);
        p->show();
        return p;
    }();
    return plot;
}

// range(0): 0 CUSUM, 1 EWMA (z, its step limits and the faint statistics).
void BM_FirstDraw(benchmark::State& state) {
    Fixture& f = F();
    gui::ControlChartPlot chart(Plot());
    for (auto _ : state) chart.Draw(f.Drawing(state.range(0) != 0), gui::ControlChartStyle{});
}
BENCHMARK(BM_FirstDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReplotZoomAndDrag(benchmark::State& state) {
    Fixture& f = F();
    QCustomPlot* plot = Plot();
    gui::ControlChartPlot chart(plot);
    chart.Draw(f.Drawing(state.range(0) != 0), gui::ControlChartStyle{});
    const double width = static_cast<double>(state.range(1));
    double lo = 20000;
    for (auto _ : state) {
        lo = lo + width / 10 > Points - width ? 1 : lo + width / 10;
        plot->xAxis->setRange(lo, lo + width);
        plot->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_ReplotZoomAndDrag)
    ->Args({0, 100000})
    ->Args({0, 2000})
    ->Args({1, 100000})
    ->Args({1, 2000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
