// Analysis of two-level factorial designs as a user runs it, the full model
// (every order) included: a 2^(15-10) fraction in 32 runs and a full 2^10
// with 4 replicates (4096 runs), each under 0.2 s with its report tables and
// chart data.
#include <benchmark/benchmark.h>

#include <random>

#include "design/doe/DesignRecord.h"
#include "design/doe/DesignWorksheet.h"
#include "design/doe/FactorialAnalysis.h"
#include "design/doe/FactorialCharts.h"
#include "design/doe/FactorialReport.h"
#include "design/doe/GeneratorTable.h"
#include "session/Session.h"
#include "worksheet/CellText.h"

namespace {

amx::FactorialDesign Design(int factors, int runs, int replicates) {
    amx::FactorialDesign d;
    for (int f = 0; f < factors; ++f) d.factors.push_back({"X" + std::to_string(f + 1), true, 0, 10, 5, "", ""});
    if (runs < (1 << factors)) d.generators = *amx::StandardGenerators(factors, runs);
    d.replicates = replicates;
    d.seed = 11;
    return d;
}

void FillResponses(amx::Session& s, const amx::FactorialDesign& d) {
    std::string error;
    const auto layout = amx::LayOutDesign(d, error);
    amx::WriteDesignWorksheet(d, *layout, s.worksheet);
    std::mt19937_64 gen(3);
    std::normal_distribution<double> noise(0, 1);
    const int y = s.worksheet.ColumnCount();
    for (std::size_t r = 0; r < layout->runs.size(); ++r) {
        const auto& run = layout->runs[r];
        const double v = 100 + 4 * amx::CodedLevel(run, 0) - 3 * amx::CodedLevel(run, 1) + noise(gen);
        s.worksheet.SetCell(y, static_cast<int>(r) + 1, amx::NumberCellText(v));
    }
}

void Analyse(benchmark::State& state, int factors, int runs, int replicates, int order) {
    amx::Session s;
    const amx::FactorialDesign d = Design(factors, runs, replicates);
    FillResponses(s, d);
    amx::DoeAnalysisRequest req;
    req.responseColumn = s.worksheet.ColumnCount();
    req.order = order;
    for (auto _ : state) {
        const auto design = amx::WorksheetDesign(s.worksheet);
        const amx::DoeAnalysis a = amx::AnalyseFactorialDesign(s, s.worksheet, *design, req);
        if (!a.ok) state.SkipWithError(a.error.c_str());
        benchmark::DoNotOptimize(amx::DoeCoefficientsTable(s, a, 4));
        benchmark::DoNotOptimize(amx::DoeAnovaTable(s, a, 4));
        benchmark::DoNotOptimize(amx::FactorialChartData(s, *design, a));
    }
}

void BM_Fraction15in32FullModel(benchmark::State& state) { Analyse(state, 15, 32, 1, 0); }
void BM_Full2to10Replicated4FullModel(benchmark::State& state) { Analyse(state, 10, 1024, 4, 0); }
void BM_Full2to10Replicated4TwoWay(benchmark::State& state) { Analyse(state, 10, 1024, 4, 2); }

}  // namespace

BENCHMARK(BM_Fraction15in32FullModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Full2to10Replicated4FullModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Full2to10Replicated4TwoWay)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
