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
std::string copies(int n, const std::string& reports = "") {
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
    out += reports + "END ..\nSTOP ..\n";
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

// The loads reports of 50 spaces: every LV report and the summaries, over
// the two design days and one January day (range 1), against the same run
// without reports (range 0). The difference is what the writers and the
// report generator's pages (RPTGEN with the library) cost.
std::string oneDay(std::string text) {
    const std::string from = "END-MONTH = 12 END-DAY = 31";
    text.replace(text.find(from), from.size(), "END-MONTH = 1 END-DAY = 1");
    return text;
}

void LoadsReports50(benchmark::State& state) {
    const bool reports = state.range(0) != 0;
    static std::unique_ptr<inproc::InProcessProject> with, without;
    auto& p = reports ? with : without;
    if (!p)
        p = std::make_unique<inproc::InProcessProject>(
            "loads_reports_bench",
            oneDay(copies(50, reports ? "LOADS-REPORT VERIFICATION = ( LV-A LV-B LV-C LV-D LV-E LV-F LV-G LV-H LV-I LV-J )\n"
                                        "   SUMMARY = ( LS-A LS-B LS-C LS-D LS-E LS-F LS-K ) ..\n"
                                      : "")));
    auto rs = std::make_unique<engine::RunState>(4'000'000);
    for (auto _ : state) {
        p->prepare(*rs, inproc::chicagoWeather());
        if (engine::runSim(*rs) != 0) {
            state.SkipWithError(("the run failed; see " + (p->project / "R.SIM").string()).c_str());
            break;
        }
    }
    state.counters["reports"] = reports ? 1 : 0;
}
BENCHMARK(LoadsReports50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace


