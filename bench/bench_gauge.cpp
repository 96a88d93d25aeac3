// A crossed ANOVA gauge R&R study of 1,000 parts x 10 operators x 3 trials
// (30,000 stacked rows): reading, checking, the analysis with intervals and
// the report (target under 0.3 s with the graphs' data), and the graphs'
// data alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "msa/GaugeRRCharts.h"
#include "msa/GaugeRRReport.h"
#include "report/ReportDocument.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace {

using namespace amx;
constexpr int Parts = 1000, Operators = 10, Trials = 3;

Session& Sheet() {
    static Session* s = nullptr;
    if (s) return *s;
    s = new Session;
    std::mt19937_64 gen(29);
    std::normal_distribution<double> part(25, 0.05), op(0, 0.004), noise(0, 0.006);
    std::vector<double> partEffect(Parts), opEffect(Operators);
    for (double& p : partEffect) p = part(gen);
    for (double& o : opEffect) o = op(gen);
    s->worksheet.BeginLoad(3);
    char cells[3][32];
    for (int t = 0; t < Trials; ++t)
        for (int o = 0; o < Operators; ++o)
            for (int p = 0; p < Parts; ++p) {
                std::snprintf(cells[0], sizeof cells[0], "%d", p + 1);
                std::snprintf(cells[1], sizeof cells[1], "Op%d", o + 1);
                std::snprintf(cells[2], sizeof cells[2], "%.4f", partEffect[p] + opEffect[o] + noise(gen));
                const std::vector<std::string_view> row{cells[0], cells[1], cells[2]};
                s->worksheet.AppendRow(row);
            }
    s->worksheet.EndLoad();
    UpdateData(*s);
    return *s;
}

GaugeRRRequest Request() {
    GaugeRRRequest rq;
    rq.columns.part = 1;
    rq.columns.operatorColumn = 2;
    rq.columns.measure = 3;
    rq.analysis.tolerance.haveTolerance = true;
    rq.analysis.tolerance.tolerance = 0.6L;
    rq.analysis.confidence = 95;
    return rq;
}

void BM_GaugeRRWithGraphsData(benchmark::State& state) {
    Session& s = Sheet();
    const GaugeRRRequest rq = Request();
    for (auto _ : state) {
        ReportDocument pane;
        GaugeRRRun run;
        if (!RunGaugeRR(s, rq, pane, run)) state.SkipWithError("refused");
        const GaugeRRCharts charts = BuildGaugeRRCharts(s, run, false);
        benchmark::DoNotOptimize(charts.controlCharts.slotCount);
    }
}
BENCHMARK(BM_GaugeRRWithGraphsData)->Unit(benchmark::kMillisecond);

void BM_GaugeRRGraphsData(benchmark::State& state) {
    Session& s = Sheet();
    ReportDocument pane;
    GaugeRRRun run;
    if (!RunGaugeRR(s, Request(), pane, run)) state.SkipWithError("refused");
    for (auto _ : state) {
        const GaugeRRCharts charts = BuildGaugeRRCharts(s, run, false);
        benchmark::DoNotOptimize(charts.byPart.groups.size());
    }
}
BENCHMARK(BM_GaugeRRGraphsData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
