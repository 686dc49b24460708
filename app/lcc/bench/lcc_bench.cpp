// CreateSpreadsheets plus CalculateLCC of eleven alternatives over 25 years,
// hidden, on the shipped seeds (the run driver's case after a series).
#include <benchmark/benchmark.h>

#include "lcc/lcc_spread.h"
#include "lcc_fixture.h"

static void BM_ElevenAlternatives(benchmark::State& state) {
    lcc_test::TempFolder folder;
    lcc_test::FakeHost host;
    host.documentPath = folder / "Office.zq2";
    for (int r = 0; r < 10; ++r) host.parametricRuns.push_back({"R" + std::to_string(r), "Run"});
    for (auto _ : state) {
        lcc::CDlgLCCSpread w(host, "LCC", false, false, true, false, false);
        w.CreateSpreadsheets(false);
        for (int s = 1; s <= w.NumAlternatives(); ++s) w.Sheet(s).SetFloat(8, 15, 1000.0 * s);
        w.CalculateLCC();
        benchmark::DoNotOptimize(host.summary.m_components.GetSize());
    }
}
BENCHMARK(BM_ElevenAlternatives)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
