// The plant's hour sequence over a year of the whole-plant box (hot-water
// loop with a gas boiler and a pump, purchased chilled water with a pump, a
// domestic hot-water loop with a gas water heater and a hot-water use, two
// meters; a single-zone reheat system with a hot-water heating coil and a
// chilled-water cooling coil on the loops).
// - PlantHoursOfAYear: each iteration runs the engine's year in-process; the
//   time taken is the thread's CPU time spent in the plant's hourly entry
//   (MECHEQUIP_SIM) while the air side drives it with the hour's coil loads,
//   summed over the year's hours (design days and the year), less the cost
//   of reading the clock. Counters: the plant's calls, its passes per hour,
//   the clock's cost, and the CPU time of the whole run for comparison.
// - StoreRefrigerationHoursOfAYear: the same for the example store
//   (examples/store.inp: one refrigeration system, a suction group of two
//   compressors, an air-cooled condenser, two display cases), whose plant is
//   its refrigeration: the plant's hourly entry with the cases' hourly calls
//   inside it, and the cases' start-of-hour calls made outside it.
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "whole_plant_input.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The cost of one reading of the clock (a system call on some machines),
// taken off each timed call.
double clockCost() {
    constexpr int kReads = 20000;
    const double t0 = threadSeconds();
    for (int k = 0; k < kReads; ++k) benchmark::DoNotOptimize(threadSeconds());
    return (threadSeconds() - t0) / (kReads + 1);
}

void PlantHoursOfAYear(benchmark::State& state) {
    const double cost = clockCost();
    double calls = 0.0, runSeconds = 0.0, hours = 0.0, passes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        inproc::InProcessRun run("plant_hour_bench", inproc::wholePlantInput("", "PIPE-HEAD = 20 ..\n"));
        run.prepare(inproc::chicagoWeather());
        double plant = 0.0;
        run.rs->sys.plant.mechequipSim = [&](engine::RunState& r, int mode) {
            const double t0 = threadSeconds();
            engine::MECHEQUIP_SIM(r, mode);
            plant += threadSeconds() - t0 - cost;
            ++calls;
            if (mode == 31) {
                ++hours;
                passes += r.plt.simdat.i(engine::plantwords::simdat::kPass);
            }
        };
        const double r0 = threadSeconds();
        const std::int32_t result = engine::runSim(*run.rs);
        runSeconds += threadSeconds() - r0;
        if (result != 0) state.SkipWithError("the year did not run");
        state.SetIterationTime(plant);
        state.ResumeTiming();
    }
    state.counters["plant calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
    state.counters["passes/hour"] = hours > 0.0 ? passes / hours : 0.0;
    state.counters["clock ns"] = 1e9 * cost;
    state.counters["run s"] = benchmark::Counter(runSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PlantHoursOfAYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void StoreRefrigerationHoursOfAYear(benchmark::State& state) {
    const double cost = clockCost();
    double calls = 0.0, hours = 0.0, passes = 0.0, runSeconds = 0.0;
    const std::string input = inproc::slurp(inproc::sourcePath("examples/store.inp"));
    for (auto _ : state) {
        state.PauseTiming();
        inproc::InProcessRun run("store_hour_bench", input);
        run.prepare(inproc::chicagoWeather());
        double timed = 0.0;
        bool inPlant = false;
        run.rs->sys.plant.mechequipSim = [&](engine::RunState& r, int mode) {
            const double t0 = threadSeconds();
            inPlant = true;
            engine::MECHEQUIP_SIM(r, mode);
            inPlant = false;
            timed += threadSeconds() - t0 - cost;
            ++calls;
            if (mode == 31) {
                ++hours;
                passes += r.plt.simdat.i(engine::plantwords::simdat::kPass);
            }
        };
        // The cases' calls outside the plant's hour (their start of hour).
        auto& slot = run.rs->rfg.routines[static_cast<std::size_t>(engine::RfgRoutine::kFixtureDisplay)];
        slot = [&timed, &inPlant, cost, original = slot](engine::RunState& r, std::int32_t mode, std::int32_t f) {
            if (inPlant) {
                original(r, mode, f);
                return;
            }
            const double t0 = threadSeconds();
            original(r, mode, f);
            timed += threadSeconds() - t0 - cost;
        };
        const double r0 = threadSeconds();
        const std::int32_t result = engine::runSim(*run.rs);
        runSeconds += threadSeconds() - r0;
        if (result != 0) state.SkipWithError("the year did not run");
        state.SetIterationTime(timed);
        state.ResumeTiming();
    }
    state.counters["plant calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
    state.counters["passes/hour"] = hours > 0.0 ? passes / hours : 0.0;
    state.counters["run s"] = benchmark::Counter(runSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(StoreRefrigerationHoursOfAYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
