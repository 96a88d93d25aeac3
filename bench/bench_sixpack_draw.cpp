// The capability six-pack of 100,000 individual values: the analysis (chart,
// tests, histogram, probability plot, indices) and the drawing of the whole
// page. Target: under 1 s together.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "capability/SixPack.h"
#include "charts/CapabilityPages.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/Worksheet.h"

namespace {

using namespace amx;

Session& Sheet() {
    static Session* s = [] {
        auto* session = new Session;
        std::mt19937_64 gen(3);
        std::normal_distribution<double> normal(10, 0.02);
        session->worksheet.BeginLoad(1, 100000);
        char x[32];
        for (int r = 0; r < 100000; ++r) {
            std::snprintf(x, sizeof x, "%.5f", normal(gen));
            const std::string_view cell = x;
            session->worksheet.AppendRow(&cell, 1);
        }
        session->worksheet.EndLoad();
        session->worksheet.SetDescription(DescriptionRow::USL, 1, "10.07");
        session->worksheet.SetDescription(DescriptionRow::Target, 1, "10");
        session->worksheet.SetDescription(DescriptionRow::LSL, 1, "9.93");
        UpdateData(*session);
        return session;
    }();
    return *s;
}

void BM_SixPack100k(benchmark::State& state) {
    Session& s = Sheet();
    gui::SixPackPage page;
    page.resize(1400, 1000);
    page.show();
    SixPackRequest req;
    req.measure = 1;
    for (auto _ : state) {
        const SixPackResult r = AnalyseSixPack(s, req);
        page.Draw(r, QString());
        benchmark::DoNotOptimize(r.cpk);
    }
}
BENCHMARK(BM_SixPack100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
