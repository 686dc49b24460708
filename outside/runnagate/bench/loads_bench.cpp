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

#include "cindrel/reader.h"
#include "engine/entry.h"
#include "engine/runstate.h"
#include "kelvoparse/standard.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The box with n spaces: the space and its six surfaces repeated under new
// names, side by side; no reports (the loop alone).
std::string copies(int n) {
    std::string text = slurp(fs::path(LOADS_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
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

struct Prepared {
    fs::path root, project, engineDir;
};

Prepared& prepared(int n) {
    static std::map<int, Prepared> runs;
    auto it = runs.find(n);
    if (it != runs.end()) return it->second;
    Prepared p;
    p.root = fs::temp_directory_path() / ("loads_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    fs::remove_all(p.root);
    p.project = p.root / "project";
    p.engineDir = p.root / "engine";
    fs::create_directories(p.project);
    fs::create_directories(p.engineDir);
    fs::copy_file(LOADS_REPORT_LIBRARY, p.engineDir / "HDRFIL.BIN");
    std::ofstream(p.project / "R.inp", std::ios::binary) << copies(n);
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(LOADS_DICTIONARY, (p.project / "R.inp").string(), o, &r);
    if (!model || r.errors > 0) throw std::runtime_error("the boxes did not read");
    cindrel::InstallModel(std::move(model));
    CindrelInitFileDirInfo((p.project.string() + "/").c_str(), (p.engineDir.string() + "/").c_str(), "R.inp", 0);
    Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
    if (WriteVetraStdFile() != 0) throw std::runtime_error("the standard file was not written");
    return runs.emplace(n, p).first->second;
}

void AnnualLoads(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Prepared& p = prepared(n);
    auto rs = std::make_unique<engine::RunState>(4'000'000);
    for (auto _ : state) {
        engine::initSim(*rs);
        engine::setHostText(*rs, 'A', p.engineDir.string() + "/");
        engine::setHostText(*rs, 'B', p.project.string() + "/");
        engine::setHostText(*rs, 'C', "R.STD");
        engine::setHostText(*rs, 'D', LOADS_CHICAGO);
        rs->sim.zqargs.setI(engine::zqargs::kQuiet, 1);
        if (engine::runSim(*rs) != 0) {
            state.SkipWithError(("the loads run failed; see " + (p.project / "R.SIM").string()).c_str());
            break;
        }
    }
    state.counters["zones"] = n;
}
BENCHMARK(AnnualLoads)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace


