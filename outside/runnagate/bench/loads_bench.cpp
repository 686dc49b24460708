// The loads hour loop: an annual loads run of the one-space box (Chicago
// year) with 1, 10 and 50 copies of the box, in-process. The standard file
// is written once per size; each iteration runs the engine's main program
// (standard-file reading, two design days, the year, the design file).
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
#include "inprocess_run.h"

namespace {

namespace fs = std::filesystem;

using inproc::slurp;

// The box with n spaces: the space and its six surfaces repeated under new
// names, side by side; no reports (the loop alone).
std::string copies(int n) {
    std::string text = slurp(inproc::sourcePath("outside/kelvoparse/tests/data/box.inp"));
    const auto a = text.find("\"Box\" = SPACE");
    const auto b = text.find("LOADS-REPORT");
    const std::string block = text.substr(a, b - a);
    std::string out = text.substr(0, a);
    for (int k = 1; k <= n; ++k) {
        std::string c = block;
        for (const char* name : {"\"Box\"", "\"South\"", "\"East\"", "\"North\"", "\"West\"", "\"Top\"", "\"Slab\""}) {
            const std::string from(name);
            const std::string to = from.substr(0, from.size() - 1) + std::to_string(k) + "\"";
            for (auto p = c.find(from); p != std::string::npos; p = c.find(from, p + to.size())) c.replace(p, from.size(), to);
        }
        out += c;
    }
    out += "END ..\nSTOP ..\n";
    return out;
}

inproc::InProcessProject& prepared(int n) {
    static std::map<int, std::unique_ptr<inproc::InProcessProject>> runs;
    auto& p = runs[n];
    if (!p) p = std::make_unique<inproc::InProcessProject>("loads_bench", copies(n));
    return *p;
}

void AnnualLoads(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    inproc::InProcessProject& p = prepared(n);
    auto rs = std::make_unique<engine::RunState>(4'000'000);
    for (auto _ : state) {
        p.prepare(*rs, inproc::chicagoWeather());
        if (engine::runSim(*rs) != 0) {
            state.SkipWithError(("the loads run failed; see " + (p.project / "R.SIM").string()).c_str());
            break;
        }
    }
    state.counters["zones"] = n;
}
BENCHMARK(AnnualLoads)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace


