// A floor of 500 box spaces (a 25 x 20 grid of 20 x 20 ft) with 1,000
// exterior and 500 interior walls and 1,000 windows: the plan's objects
// built from its geometry records, and the records recalculated.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"
#include "geometry/geo_data.h"

namespace {

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

std::string Floor() {
    std::string t = "INPUT Vetra INPUT-UNITS ENGLISH ..\n\"Q\" = CONSTRUCTION TYPE = U-VALUE U-VALUE = 0.1 ..\n"
                    "\"G\" = GLASS-TYPE SHADING-COEF = 1 ..\n\"F1\" = FLOOR FLOOR-HEIGHT = 12 ..\n";
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 20; ++j) {
            const std::string s = "S" + std::to_string(i) + "-" + std::to_string(j);
            t += "\"" + s + "\" = SPACE SHAPE = BOX X = " + std::to_string(20 * i) + " Y = " + std::to_string(20 * j) +
                 " WIDTH = 20 DEPTH = 20 HEIGHT = 10 ..\n";
            for (int v : {1, 2}) {
                t += "\"" + s + "-V" + std::to_string(v) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Q\" LOCATION = SPACE-V" + std::to_string(v) + " ..\n";
                t += "\"" + s + "-W" + std::to_string(v) + "\" = WINDOW GLASS-TYPE = \"G\" X = 4 Y = 3 WIDTH = 12 HEIGHT = 5 ..\n";
            }
            t += "\"" + s + "-I\" = INTERIOR-WALL CONSTRUCTION = \"Q\" LOCATION = SPACE-V3 ..\n";
        }
    return t + "END ..\n";
}

struct Setup {
    std::string error;
    Setup() {
        const auto dir = std::filesystem::temp_directory_path() / ("plan-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "floor.inp", std::ios::binary) << Floor();
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(ProgramFolder() + "VetraKey.bin", (dir / "floor.inp").string(), o, &r);
        std::filesystem::remove_all(dir);
        if (!m) {
            error = "the floor did not read";
            return;
        }
        shell::InstallGeometryRecords();
        cindrel::InstallModel(std::move(m));
        cindrel::CurrentModel()->RecalculateGeometry(0);
    }
};
Setup& S() {
    static Setup s;
    return s;
}

void BM_BuildPlanObjects500Spaces(benchmark::State& state) {
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    std::size_t walls = 0;
    for (auto _ : state) {
        auto floors = shell::BuildFloorObjects();
        walls = 0;
        for (const auto& s : floors.front()->children) walls += s->children.size();
        benchmark::DoNotOptimize(floors);
    }
    state.counters["walls"] = static_cast<double>(walls);
}
BENCHMARK(BM_BuildPlanObjects500Spaces)->Unit(benchmark::kMillisecond);

void BM_RecalculateGeometryRecords500Spaces(benchmark::State& state) {
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    int records = 0;
    for (auto _ : state) records = cindrel::CurrentModel()->RecalculateGeometry(0);
    state.counters["records"] = records;
}
BENCHMARK(BM_RecalculateGeometryRecords500Spaces)->Unit(benchmark::kMillisecond);

}  // namespace
