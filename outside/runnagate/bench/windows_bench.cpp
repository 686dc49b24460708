// The loads program with windows: an annual run of the one-space box
// (Chicago year) with a 10 x 5 ft window on the south and the east wall
// (simple glass of a double glazing: shading coefficient 0.84, 0.49
// Btu/h ft2 F; or the layered double glazing of the glazing run test, whose
// layer balance runs every hour), in-process, beside the same box without
// windows. The
// standard file is written once; each iteration runs the engine's main
// program (standard-file reading, two design days, the year, the design
// file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/entry.h"
#include "engine/runstate.h"
#include "glazing_box.h"
#include "inprocess_run.h"

namespace {

namespace fs = std::filesystem;

using inproc::replaced;

// The box of the writer's tests, without its reports: windows 0 none, 1 the
// two windows of simple glass, 2 the two of the layered double glazing.
std::string box(int windows) {
    std::string t = windows == 2 ? glazingbox::boxWithWindows(true) : inproc::boxText();
    const auto a = t.find("LOADS-REPORT");
    t = t.substr(0, a) + "END ..\nSTOP ..\n";
    if (windows == 1) {
        t = replaced(t, "\"F1\" = FLOOR",
                "\"Double\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.84 GLASS-CONDUCT = 0.49 ..\n\"F1\" = FLOOR");
        t = replaced(t, "LOCATION = SPACE-V1 ..",
                "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Double\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
        t = replaced(t, "LOCATION = SPACE-V2 ..",
                "LOCATION = SPACE-V2 ..\n\"EastWin\" = WINDOW GLASS-TYPE = \"Double\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
    }
    return t;
}

inproc::InProcessProject& prepared(int windows) {
    static std::map<int, std::unique_ptr<inproc::InProcessProject>> runs;
    auto& p = runs[windows];
    if (!p) p = std::make_unique<inproc::InProcessProject>("windows_bench", box(windows));
    return *p;
}

void AnnualLoadsOfTheBox(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    inproc::InProcessProject& p = prepared(windows);
    auto rs = std::make_unique<engine::RunState>(2'000'000);
    for (auto _ : state) {
        p.prepare(*rs, inproc::chicagoWeather());
        if (engine::runSim(*rs) != 0) {
            state.SkipWithError(("the loads run failed; see " + (p.project / "R.SIM").string()).c_str());
            break;
        }
    }
    state.counters["windows"] = windows ? 2 : 0;
    state.counters["layered"] = windows == 2 ? 1 : 0;
}
BENCHMARK(AnnualLoadsOfTheBox)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
