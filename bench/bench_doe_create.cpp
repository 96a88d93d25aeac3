// Creating a factorial design end to end (layout, worksheet, report): the
// saturated-resolution-IV 2^(15-10), the full 2^10 with 4 replicates, and a
// full 2^15 in 8 blocks (the widest block search). Each should stay well
// under 0.2 s.
#include <benchmark/benchmark.h>

#include "design/doe/DesignLayout.h"
#include "design/doe/DesignReport.h"
#include "design/doe/DesignWorksheet.h"
#include "design/doe/GeneratorTable.h"

namespace {

using namespace amx;

FactorialDesign Design(int factors, int runs, int replicates, int blocks) {
    FactorialDesign d;
    d.factors.resize(static_cast<std::size_t>(factors));
    for (int i = 0; i < factors; ++i) d.factors[i].name = "X" + std::to_string(i + 1);
    d.generators = StandardGenerators(factors, runs).value();
    d.replicates = replicates;
    d.blocks = blocks;
    d.centerPoints = 3;
    d.seed = 1;
    return d;
}

void Create(benchmark::State& state, const FactorialDesign& d) {
    for (auto _ : state) {
        std::string error;
        const auto layout = LayOutDesign(d, error);
        Worksheet ws;
        WriteDesignWorksheet(d, *layout, ws);
        ReportDocument pane;
        WriteDesignReport(d, *layout, pane);
        benchmark::DoNotOptimize(pane);
    }
}

void BM_CreateFractionOf15Factors(benchmark::State& state) { Create(state, Design(15, 32, 1, 1)); }
void BM_CreateFull10FactorsFourReplicates(benchmark::State& state) { Create(state, Design(10, 1024, 4, 1)); }
void BM_CreateFull15FactorsEightBlocks(benchmark::State& state) { Create(state, Design(15, 32768, 1, 8)); }
BENCHMARK(BM_CreateFractionOf15Factors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateFull10FactorsFourReplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateFull15FactorsEightBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
