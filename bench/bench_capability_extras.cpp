// Box-Cox and Pareto on large data. Targets: λ with its interval for
// 1,000,000 values under 0.5 s; a Pareto chart of 1,000,000 rows in 10,000
// categories (with a count column) under 0.3 s.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "capability/BoxCox.h"
#include "explore/Pareto.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace {

using namespace amx;

void BM_BoxCoxLambda1e6(benchmark::State& state) {
    std::mt19937_64 gen(5);
    std::lognormal_distribution<double> d(2.0, 0.4);
    std::vector<double> xs(1000000);
    for (auto& x : xs) x = d(gen);
    for (auto _ : state) {
        const BoxCoxEstimate e = EstimateBoxCoxLambda(xs);
        benchmark::DoNotOptimize(e.lambda + e.lower + e.upper);
    }
}
BENCHMARK(BM_BoxCoxLambda1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pareto1e6(benchmark::State& state) {
    Session s;
    s.worksheet.BeginLoad(2, 1000000);
    std::mt19937_64 gen(9);
    // Category k with weight about 1/k, as defect logs tend to be.
    std::vector<double> weights(10000);
    for (std::size_t k = 0; k < weights.size(); ++k) weights[k] = 1.0 / static_cast<double>(k + 1);
    std::discrete_distribution<int> category(weights.begin(), weights.end());
    std::uniform_int_distribution<int> count(1, 9);
    for (int r = 0; r < 1000000; ++r) {
        const std::string a = "Defect " + std::to_string(category(gen)), b = std::to_string(count(gen));
        std::vector<std::string_view> cells{a, b};
        s.worksheet.AppendRow(cells);
    }
    s.worksheet.EndLoad();
    UpdateData(s);
    ParetoRequest req;
    req.categoryColumn = 1;
    req.countColumn = 2;
    for (auto _ : state) {
        const ParetoResult r = AnalysePareto(s, req);
        benchmark::DoNotOptimize(r.charts.front().total);
    }
}
BENCHMARK(BM_Pareto1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
