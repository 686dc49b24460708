// The hour loop of a one-zone, one-system year: SYSTEM over 1 January to
// 31 December with a routine of its own in the dispatch table, the loads day
// records read from a prepared file and the weather from a packed year; no
// hourly reports; without and with the system reports. The files are written outside the timed part.
#include <benchmark/benchmark.h>

#include "dayloop_files.h"

namespace {

using namespace hvactest;

void touchZone(engine::RunState& rs) {
    const std::int64_t e = rs.sys.ptrsys.i(engine::ptrsys::kFirstZoneInSystem);
    rs.aa.setR(e + 1, rs.aa.r(e + 1) * 0.999f + 0.072f);
}

// state.range(0): 1 selects every system summary (the building, system and
// zone reports, with their bookkeeping each hour and the month's lines).
void BM_HourLoopYear(benchmark::State& state) {
    Building b;
    b.schedules = 1;
    b.curves = 0;
    b.zones = {{"ROOM", 1, 1, 0, 0}};
    b.systems = {{"AIR", 2, {1}, 0, 0}};
    b.periods = {{1, 1, 2001, 12, 31, 2001}};
    if (state.range(0) != 0) {
        b.zones[0].reports = 1;
        for (int k = 16; k <= 30; ++k) b.reports[k] = 1;
    }
    for (auto _ : state) {
        state.PauseTiming();
        HvacRun run("bench");
        run.open(b);
        run.rs->sys.systemTypes[2] = &touchZone;
        openLoadsFile(run, b, loadsRecordsFor(b), [](int r, int k) { return static_cast<float>((r + k) % 97); });
        openWeatherYear(run);
        run.rs->sim.wctrl.setI(engine::wctrl::kQuiet, 1);
        run.rs->sim.ctrl.setI(engine::ctrl::kSaveFiles, 0);
        state.ResumeTiming();
        engine::SYSTEM(*run.rs);
        benchmark::DoNotOptimize(run.rs->status());
        state.PauseTiming();
        if (run.rs->status() != 0) state.SkipWithError("the year did not run");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HourLoopYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
