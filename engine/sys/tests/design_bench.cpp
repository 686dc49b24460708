// DESIGN of a 50-zone, 10-system building (5 zones per system, a mix of
// central and zone-unit types).
#include <benchmark/benchmark.h>

#include "design_rig.h"

namespace {

// Each pass rebuilds the building with the clock stopped, because the design writes its results
// back into the records it reads, and a second run on the same rig would start from sized values.
void BM_Design50Zones10Systems(benchmark::State& state) {
    std::vector<std::vector<int>> systems;
    for (int s = 0; s < 10; ++s) {
        std::vector<int> zones;
        // Zone numbers run on from system to system: s = 0 takes 1 to 5 and s = 9 takes 46 to 50,
        // so each of the 50 zones belongs to one system.
        for (int k = 1; k <= 5; ++k) zones.push_back(5 * s + k);
        systems.push_back(zones);
    }
    const int types[10] = {13, 2, 19, 9, 22, 23, 11, 7, 15, 5};
    for (auto _ : state) {
        state.PauseTiming();
        designtest::Rig r(50, systems);
        for (int s = 1; s <= 10; ++s) {
            // Replaces the type 13 that the rig's constructor gives each system.
            r.si(s, "TYPE", types[s - 1]);
            r.si(s, "HEAT-SOURCE", 1);
            r.sr(s, "SUPPLY-STATIC", 3.0f);
            r.sr(s, "SUPPLY-EFF", 0.6f);
        }
        for (int z = 1; z <= 50; ++z) {
            r.zr(z, "DESIGN-COOL-LOAD", 10000.0f + 100.0f * z);
            r.zr(z, "DESIGN-HEAT-LOAD", -8000.0f);
            r.zr(z, "OA-FLOW/PER", 15.0f);
            r.rs.aa.setR(r.zone(z) + engine::airrec::zone::kPeople, 10.0f);
            r.rs.aa.setR(r.zone(z) + engine::airrec::zone::kArea, 1000.0f);
            r.rs.aa.setR(r.zone(z) + engine::airrec::zone::kVolume, 10000.0f);
        }
        state.ResumeTiming();
        r.run();
        benchmark::DoNotOptimize(r.rs.status());
    }
}
BENCHMARK(BM_Design50Zones10Systems)->Unit(benchmark::kMillisecond);

}  // namespace
