// The hourly statistics pass over a plant-sized set of blocks: 200 meters
// and components, each with a node, an end-use record, a type-2, a type-3,
// a type-5 and a type-11 block.
#include <benchmark/benchmark.h>

#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"

using namespace engine;

static void BM_HourlyStatistics(benchmark::State& state) {
    RunState rs(2'000'000);
    NEWRECORD(rs, 150);
    std::vector<std::int32_t> nodes;
    for (int k = 0; k < 200; ++k) {
        const std::int32_t c = NEWRECORD(rs, 200);
        const std::int32_t e = NEWENDUSE(rs, c);
        rs.aa.setR(e + 3, 0.4f);
        rs.aa.setR(e + 5, 0.6f);
        const std::int32_t n = NEWNODE(rs, 1, 0, c, 0, 11, 2, e, 1.0f);
        nodes.push_back(n);
        NEWSTAT2(rs, n, node::kSecondVar, 0, 1.0f);
        NEWSTAT3(rs, n);
        NEWSTAT5(rs, n, node::kSecondVar, 0, 1.0f);
        NEWSTAT11(rs, n);
        rs.aa.setR(c + meter::kValuation, 1.0f);
        rs.aa.setR(n + node::kSecondVar, 100.0f);
    }
    XFC_STATISTICS(rs, step::kSetUp);
    int h = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < nodes.size(); ++k)
            rs.aa.setR(nodes[k] + node::kSecondVar, static_cast<float>((h * 7 + static_cast<int>(k)) % 100));
        rs.sim.time.setI(time_::kScheduleHour, h % 24 + 1);
        XFC_STATISTICS(rs, step::kHour);
        ++h;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HourlyStatistics);
