// The example buildings through an annual run, in-process: examples/box-sum.inp
// (one zone, a summation system) and examples/office.inp (five zones, a
// packaged variable-volume system with hot-water reheat on a boiler loop, a
// water heater, meters and rates). The input is read and the standard file
// written once; each iteration runs the engine's main program (standard-file
// reading, the loads program with its design days and the year, the HVAC
// program with the plant, the economics, the reports), so the time is the
// engine's for a year, input reading excluded; divided by the zones
// counter it is the time per zone-year.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "engine/entry.h"
#include "engine/runstate.h"
#include "inprocess_run.h"

namespace {

const char* const kExamples[] = {"examples/box-sum.inp", "examples/office.inp"};
const int kZones[] = {1, 5};

inproc::InProcessProject& prepared(int k) {
    static std::map<int, std::unique_ptr<inproc::InProcessProject>> runs;
    auto& p = runs[k];
    if (!p) p = std::make_unique<inproc::InProcessProject>("examples_bench", inproc::slurp(inproc::sourcePath(kExamples[k])));
    return *p;
}

void AnnualExample(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    inproc::InProcessProject& p = prepared(k);
    auto rs = std::make_unique<engine::RunState>(4'000'000);
    for (auto _ : state) {
        p.prepare(*rs, inproc::chicagoWeather());
        if (engine::runSim(*rs) != 0) {
            state.SkipWithError(("the run failed; see " + (p.project / "R.SIM").string()).c_str());
            break;
        }
    }
    state.SetLabel(kExamples[k]);
    state.counters["zones"] = kZones[k];
}
BENCHMARK(AnnualExample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
