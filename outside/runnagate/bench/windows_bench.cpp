// The loads program with windows: an annual run of the one-space box
// (Chicago year) with a 10 x 5 ft window on the south and the east wall
// (simple glass of a double glazing: shading coefficient 0.84, 0.49
// Btu/h ft2 F), in-process, beside the same box without windows. The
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

void replace(std::string& s, const std::string& from, const std::string& to) {
    const auto p = s.find(from);
    if (p == std::string::npos) throw std::runtime_error("the box text lacks " + from);
    s.replace(p, from.size(), to);
}

// The box of the writer's tests, without its reports; with windows when asked.
std::string box(bool windows) {
    std::string t = slurp(fs::path(WINDOWS_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
    const auto a = t.find("LOADS-REPORT");
    t = t.substr(0, a) + "END ..\nSTOP ..\n";
    if (windows) {
        replace(t, "\"F1\" = FLOOR",
                "\"Double\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.84 GLASS-CONDUCT = 0.49 ..\n\"F1\" = FLOOR");
        replace(t, "LOCATION = SPACE-V1 ..",
                "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Double\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
        replace(t, "LOCATION = SPACE-V2 ..",
                "LOCATION = SPACE-V2 ..\n\"EastWin\" = WINDOW GLASS-TYPE = \"Double\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
    }
    return t;
}

struct Prepared {
    fs::path root, project, engineDir;
};

Prepared& prepared(bool windows) {
    static std::map<bool, Prepared> runs;
    auto it = runs.find(windows);
    if (it != runs.end()) return it->second;
    Prepared p;
    p.root = fs::temp_directory_path() / ("windows_bench_" + std::to_string(::getpid()) + (windows ? "_w" : "_n"));
    fs::remove_all(p.root);
    p.project = p.root / "project";
    p.engineDir = p.root / "engine";
    fs::create_directories(p.project);
    fs::create_directories(p.engineDir);
    fs::copy_file(WINDOWS_REPORT_LIBRARY, p.engineDir / "HDRFIL.BIN");
    std::ofstream(p.project / "R.inp", std::ios::binary) << box(windows);
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(WINDOWS_DICTIONARY, (p.project / "R.inp").string(), o, &r);
    if (!model || r.errors > 0) throw std::runtime_error("the box did not read");
    cindrel::InstallModel(std::move(model));
    CindrelInitFileDirInfo((p.project.string() + "/").c_str(), (p.engineDir.string() + "/").c_str(), "R.inp", 0);
    Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
    if (WriteVetraStdFile() != 0) throw std::runtime_error("the standard file was not written");
    return runs.emplace(windows, p).first->second;
}

void AnnualLoadsOfTheBox(benchmark::State& state) {
    const bool windows = state.range(0) != 0;
    Prepared& p = prepared(windows);
    auto rs = std::make_unique<engine::RunState>(2'000'000);
    for (auto _ : state) {
        engine::initSim(*rs);
        engine::setHostText(*rs, 'A', p.engineDir.string() + "/");
        engine::setHostText(*rs, 'B', p.project.string() + "/");
        engine::setHostText(*rs, 'C', "R.STD");
        engine::setHostText(*rs, 'D', WINDOWS_CHICAGO);
        rs->sim.zqargs.setI(engine::zqargs::kQuiet, 1);
        if (engine::runSim(*rs) != 0) {
            state.SkipWithError(("the loads run failed; see " + (p.project / "R.SIM").string()).c_str());
            break;
        }
    }
    state.counters["windows"] = windows ? 2 : 0;
}
BENCHMARK(AnnualLoadsOfTheBox)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
