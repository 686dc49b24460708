// Hot-path word loops of the work-array services.
#include <benchmark/benchmark.h>

#include "engine/services.h"

namespace {

void BM_MovenFilln(benchmark::State& state) {
    engine::RunState rs(200000);
    for (auto _ : state) {
        engine::FILLN(rs, engine::Word::fromR(1.5f), 1, 1000);
        engine::MOVEN(rs, 1, 2001, 1000);
        benchmark::DoNotOptimize(rs.aa.r(2500));
    }
}
BENCHMARK(BM_MovenFilln);

void BM_Kdiv(benchmark::State& state) {
    engine::RunState rs(200000);
    rs.sim.unitt.setR(8, 0.5555556f);
    engine::FILLN(rs, engine::Word::fromR(70.0f), 1, 1000);
    for (auto _ : state) {
        engine::KDIV(rs, rs.aa.span(1, 1000), 8, 1000, 0);
        engine::KDIV(rs, rs.aa.span(1, 1000), 8, 1000, 1);
    }
}
BENCHMARK(BM_Kdiv);

void BM_FormatF(benchmark::State& state) {
    auto f = engine::fortio::Format::parse("(1X,5F10.2,I8)");
    std::vector<engine::fortio::OutItem> items = {1.5f, 2.25f, -3.125f, 1.0e4f, 0.001f, 42};
    for (auto _ : state) benchmark::DoNotOptimize(f.write(items));
}
BENCHMARK(BM_FormatF);

}  // namespace
