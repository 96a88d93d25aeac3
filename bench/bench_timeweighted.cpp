// The time-weighted charts on 1,000,000 individual values (the series loaded
// with its sigma through the variables chart engine, then the CUSUM or EWMA
// and the table of points), must stay under 0.5 s: for the window, whose grid
// makes only the cells it shows, and with every row of the table written as
// the command line writes it (aligned text; CSV alongside for comparison).
// Any single ARL under 50 ms; "Find h" and "Find L" under 1 s.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "session/Session.h"
#include "spc/ChartPerformance.h"
#include "spc/Cusum.h"
#include "spc/Ewma.h"
#include "spc/RunChartReport.h"
#include "spc/TimeWeightedReport.h"
#include "worksheet/DataList.h"

namespace {

using namespace amx;
constexpr int Values = 1000000;

Session& Sheet() {
    static Session* s = [] {
        auto* session = new Session;
        std::mt19937_64 gen(7);
        std::normal_distribution<double> normal(10, 1);
        session->worksheet.BeginLoad(1);
        char x[32];
        for (int r = 0; r < Values; ++r) {
            std::snprintf(x, sizeof x, "%.4f", normal(gen) + (r > Values / 2 ? 0.5 : 0.0));
            const std::string cell = x;
            std::vector<std::string_view> cells{cell};
            session->worksheet.AppendRow(cells);
        }
        session->worksheet.EndLoad();
        UpdateData(*session);
        return session;
    }();
    return *s;
}

TimeWeightedSeries Load() {
    TimeWeightedSetup t;
    t.measure = 1;
    TimeWeightedSeries series;
    std::string message;
    LoadTimeWeightedSeries(Sheet(), t, series, message);
    return series;
}

void BM_LoadSeries(benchmark::State& state) {
    Sheet();
    for (auto _ : state) benchmark::DoNotOptimize(Load());
}
BENCHMARK(BM_LoadSeries)->Unit(benchmark::kMillisecond);

// Every row of a table of points as the command line writes it: aligned
// text lines or CSV.
std::size_t TextLineBytes(const LazyResultTable& t) {
    std::string text;
    AppendResultTableLines(ResultTableRows(t), text);
    return text.size();
}

std::size_t CsvBytes(const LazyResultTable& t) {
    std::string csv;
    AppendResultTableCsv(ResultTableRows(t), csv);
    return csv.size();
}

// Loading, the chart and its table of points, every row written.
void BM_CusumWithTable(benchmark::State& state) {
    Sheet();
    for (auto _ : state) {
        const TimeWeightedSeries s = Load();
        const CusumResult r = ComputeCusum(s, CusumOptions{});
        benchmark::DoNotOptimize(TextLineBytes(CusumPointTable(Sheet(), s, r, 4)));
    }
}
BENCHMARK(BM_CusumWithTable)->Unit(benchmark::kMillisecond);

void BM_EwmaWithTable(benchmark::State& state) {
    Sheet();
    for (auto _ : state) {
        const TimeWeightedSeries s = Load();
        const EwmaResult r = ComputeEwma(s, EwmaOptions{});
        benchmark::DoNotOptimize(TextLineBytes(EwmaPointTable(Sheet(), s, r, 4)));
    }
}
BENCHMARK(BM_EwmaWithTable)->Unit(benchmark::kMillisecond);

void BM_EwmaWithCsvTable(benchmark::State& state) {
    Sheet();
    for (auto _ : state) {
        const TimeWeightedSeries s = Load();
        const EwmaResult r = ComputeEwma(s, EwmaOptions{});
        benchmark::DoNotOptimize(CsvBytes(EwmaPointTable(Sheet(), s, r, 4)));
    }
}
BENCHMARK(BM_EwmaWithCsvTable)->Unit(benchmark::kMillisecond);

// The chart and the window's grid (which makes only the cells it shows).
void BM_CusumForTheWindow(benchmark::State& state) {
    Sheet();
    for (auto _ : state) {
        const TimeWeightedSeries s = Load();
        benchmark::DoNotOptimize(ComputeCusum(s, CusumOptions{}));
    }
}
BENCHMARK(BM_CusumForTheWindow)->Unit(benchmark::kMillisecond);

void BM_RunChartTests(benchmark::State& state) {
    const TimeWeightedSeries s = Load();
    for (auto _ : state) benchmark::DoNotOptimize(ComputeRunChart(s));
}
BENCHMARK(BM_RunChartTests)->Unit(benchmark::kMillisecond);

void BM_CusumArl(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CusumArl(0.5, 5, 1, state.range(0) != 0));
}
BENCHMARK(BM_CusumArl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EwmaArl(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(EwmaArl(0.05, 2.615, 0));
}
BENCHMARK(BM_EwmaArl)->Unit(benchmark::kMillisecond);

void BM_FindH(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindCusumH(0.5, 370, false));
}
BENCHMARK(BM_FindH)->Unit(benchmark::kMillisecond);

void BM_FindL(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindEwmaL(0.1, 500));
}
BENCHMARK(BM_FindL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
