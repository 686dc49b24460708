// The example buildings through an annual run, in-process: examples/box-sum.inp
// (one zone, a summation system), examples/office.inp (five zones, a
// packaged variable-volume system with hot-water reheat on a boiler loop, a
// water heater, meters and rates) and a 50-zone building made of the
// office's floor ten times over (each floor with its own system, on one
// boiler loop sized for all of them), and examples/store.inp (one zone on a
// summation system beside a refrigeration system: one suction group of two
// compressors, an air-cooled condenser and two display cases).
// - AnnualExample: the input read and the standard file written once; each
//   iteration runs the engine's main program (standard-file reading, the
//   loads program with its design days and the year, the HVAC program with
//   the plant, the economics, the reports): the engine's time for a year,
//   input reading excluded. Divided by the zones counter it is the time per
//   zone-year.
// - AnnualExampleFromInput: the same with the input read by the data model
//   and the standard file written in every iteration (input included).
// - AnnualExampleNoReports: the engine's year with the input's report
//   requests taken out (summary reports excluded; the listing's own lines
//   remain).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "engine/entry.h"
#include "engine/runstate.h"
#include "inprocess_run.h"

namespace {

const char* const kNames[] = {"examples/box-sum.inp", "examples/office.inp", "office floor x 10",
                              "examples/store.inp"};
const int kZones[] = {1, 5, 50, 1};

// The office with its floor (spaces, surfaces, its system and zones) repeated
// `floors` times, one storey above the other; shared schedules,
// constructions, the loop, the plant, meters and rates stay single.
std::string repeatedOffice(int floors) {
    const std::string text = inproc::slurp(inproc::sourcePath("examples/office.inp"));
    const auto cut = [&](const std::string& from, const std::string& to) {
        const auto a = text.find(from), b = text.find(to);
        if (a == std::string::npos || b == std::string::npos || b < a) throw std::runtime_error("office.inp changed: " + from);
        return std::make_pair(a, b);
    };
    const auto floor = cut("\"F1\" = FLOOR", "LOADS-REPORT");
    const auto system = cut("\"Office\" = SYSTEM", "\"Gas Rate\"");
    const std::set<std::string> shared = {"\"Occ\"",  "\"Lights\"", "\"Equip\"", "\"Fans\"", "\"Heat\"", "\"Cool\"",
                                          "\"Wall\"", "\"Roof\"",   "\"Slab\"",  "\"Glass\"", "\"Hw\""};
    const std::regex name("\"[^\"]*\"");
    auto renamed = [&](const std::string& block, int k) {
        std::string out;
        std::sregex_iterator it(block.begin(), block.end(), name), end;
        std::size_t at = 0;
        for (; it != end; ++it) {
            const std::string n = it->str();
            out += block.substr(at, static_cast<std::size_t>(it->position()) - at);
            out += shared.count(n) ? n : n.substr(0, n.size() - 1) + "-" + std::to_string(k) + "\"";
            at = static_cast<std::size_t>(it->position() + it->length());
        }
        return out + block.substr(at);
    };
    std::string floors_, systems_;
    for (int k = 1; k <= floors; ++k) {
        std::string f = renamed(text.substr(floor.first, floor.second - floor.first), k);
        f = std::regex_replace(f, std::regex("Z = 0 AZIMUTH"), "Z = " + std::to_string(12 * (k - 1)) + " AZIMUTH");
        floors_ += f;
        systems_ += renamed(text.substr(system.first, system.second - system.first), k);
    }
    std::string out = text.substr(0, floor.first) + floors_ + text.substr(floor.second, system.first - floor.second) +
                      systems_ + text.substr(system.second);
    // The boiler sized for every floor's reheat.
    return inproc::replaced(out, "CAPACITY = -0.15", "CAPACITY = -" + std::to_string(0.15 * floors));
}

std::string inputText(int k) {
    if (k == 2) return repeatedOffice(10);
    return inproc::slurp(inproc::sourcePath(kNames[k]));
}

std::string withoutReports(std::string s) {
    return std::regex_replace(s, std::regex("(LOADS|SYSTEMS|PLANT|ECONOMICS)-REPORT [^\n]*\n"), "");
}

inproc::InProcessProject& prepared(int k, bool reports) {
    static std::map<int, std::unique_ptr<inproc::InProcessProject>> runs;
    auto& p = runs[2 * k + (reports ? 0 : 1)];
    if (!p) {
        const std::string text = reports ? inputText(k) : withoutReports(inputText(k));
        p = std::make_unique<inproc::InProcessProject>("examples_bench", text);
    }
    return *p;
}

constexpr std::int32_t kWords = 16'000'000;

void run(benchmark::State& state, inproc::InProcessProject& p, engine::RunState& rs) {
    p.prepare(rs, inproc::chicagoWeather());
    if (engine::runSim(rs) != 0) state.SkipWithError(("the run failed; see " + (p.project / "R.SIM").string()).c_str());
}

void label(benchmark::State& state, int k) {
    state.SetLabel(kNames[k]);
    state.counters["zones"] = kZones[k];
}

void AnnualExample(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    inproc::InProcessProject& p = prepared(k, true);
    auto rs = std::make_unique<engine::RunState>(kWords);
    for (auto _ : state) run(state, p, *rs);
    label(state, k);
}
BENCHMARK(AnnualExample)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void AnnualExampleFromInput(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const std::string text = inputText(k);
    auto rs = std::make_unique<engine::RunState>(kWords);
    for (auto _ : state) {
        inproc::InProcessProject p("examples_bench_input", text);
        run(state, p, *rs);
    }
    label(state, k);
}
BENCHMARK(AnnualExampleFromInput)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void AnnualExampleNoReports(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    inproc::InProcessProject& p = prepared(k, false);
    auto rs = std::make_unique<engine::RunState>(kWords);
    for (auto _ : state) run(state, p, *rs);
    label(state, k);
}
BENCHMARK(AnnualExampleNoReports)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
