// Timings of the air-side page: the zone location of a floor of 500 box
// spaces (a 25 x 20 grid of 20 x 20 ft), each with its zone under one
// system, painted into 1600 x 1000 (layout, zone colours, polygons); the
// page's controls for a system of 50 zones built (icon buttons, the zone
// spread filled and marked) and the page repainted. Targets on one core,
// offscreen: 16 ms a location paint, 50 ms a build, 16 ms a repaint.
//   QT_QPA_PLATFORM=offscreen taskset -c 2 ./app_air_side_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "diagrams/view_zone_views.h"
#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "formvane/formvane.h"
#include "orlimo/orlimo.h"
#include "spread/ctrl_spread.h"
#include "util/ui_strings.h"

namespace {

// Generates a building description as text, reads it into the process-wide current model and times
// offscreen views drawing from that model. Each benchmark keeps its setup in a function-local
// static, so the costly read happens on first entry and not again when the library re-enters the
// function with another iteration count. The setups all install into the same current model, so a
// later one takes the place of an earlier one. A setup reports failure through its error string,
// which a benchmark must check before it touches the view.
std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink does not terminate the buffer, so the string is built from the returned length. On
    // failure "./x" stands in and the function yields "./".
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

// Spaces and zones are collected separately so that every space is defined before the zone that
// names it. For i = 1 and j = 2 this gives space "S1-2" at X = 20, Y = 40 and zone "ZS1-2".
std::string Building(int columns, int rows) {
    std::string t = "INPUT Vetra INPUT-UNITS ENGLISH ..\n\"F1\" = FLOOR FLOOR-HEIGHT = 12 ..\n";
    std::string zones = "\"Sys\" = SYSTEM TYPE = PVAVS SUPPLY-FLOW = 6000 OA-CONTROL = OA-TEMP ..\n";
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const std::string s = "S" + std::to_string(i) + "-" + std::to_string(j);
            t += "\"" + s + "\" = SPACE SHAPE = BOX X = " + std::to_string(20 * i) + " Y = " + std::to_string(20 * j) +
                 " WIDTH = 20 DEPTH = 20 HEIGHT = 10 ..\n";
            zones += "\"Z" + s + "\" = ZONE SPACE = \"" + s + "\" ..\n";
        }
    return t + zones + "END ..\n";
}

QApplication& App() {
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "app_air_side_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The platform is chosen while the application is constructed, so the variable has to be
        // set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Reads the generated building into the data model (empty on success).
std::string InstallBuilding(int columns, int rows) {
    App();
    // The process id keeps runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("air-side-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ReadModel opens it.
    std::ofstream(dir / "building.inp", std::ios::binary) << Building(columns, rows);
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(ProgramFolder() + "VetraKey.bin", (dir / "building.inp").string(), o, &r);
    // Removed before the result is checked, so a failed read leaves no folder behind either.
    std::filesystem::remove_all(dir);
    if (!m) return "the building did not read";
    shell::InstallGeometryRecords();
    cindrel::InstallModel(std::move(m));
    // The model was moved from m in the line above, so it is reached through CurrentModel from
    // here on.
    cindrel::CurrentModel()->RecalculateGeometry(0);
    return "";
}

struct Setup {
    std::string error;
    // Declared before the view, which is given its address, so that the view is destroyed first.
    shell::CZq2Doc doc;
    std::unique_ptr<diagrams::CViewZoneLocation> view;
    Setup() {
        error = InstallBuilding(25, 20);
        if (!error.empty()) return;
        view = std::make_unique<diagrams::CViewZoneLocation>(&doc);
        view->resize(1600, 1000);
        view->Reload();
    }
};

// The page of a system of 50 zones, with the diagram definitions read.
struct PageSetup {
    std::string error;
    shell::CZq2Doc doc;
    std::unique_ptr<diagrams::CViewAirSystem> view;
    // Each step returns early with its error set, leaving view null. The grid of 10 x 5 gives the
    // 50 zones.
    PageSetup() {
        error = InstallBuilding(10, 5);
        if (!error.empty()) return;
        const std::string bin = ProgramFolder();
        if (ZIV_InitOrlimo((bin + "Orlimo.bin").c_str(), 1) != 1) {
            error = "Orlimo.bin did not load";
            return;
        }
        if (Formvane_ReadAirSystemDiagramDefinitions(nullptr, (bin + "VetraKey.bin").c_str(),
                                                     (bin + "Screens/VetraAirSystemDiagrams.txt").c_str(), "", 1) != 1) {
            error = "the diagram definitions did not read";
            return;
        }
        util::LoadUIStrings(bin + "Screens/UIStrings.txt");
        SetActiveVetraReference(VetraExpGetFirstCommandReference(48), 0);
        view = std::make_unique<diagrams::CViewAirSystem>(&doc);
        view->resize(900, 700);
    }
};

void BM_AirSidePageBuild50Zones(benchmark::State& state) {
    static PageSetup s;
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Tearing down the previous controls is part of the measured time.
        s.view->DestroyControls();
        s.view->BuildControls();
    }
    state.counters["buttons"] = static_cast<double>(s.view->IconButtons().size());
    // Reports 0 rows when the page has no zone spread.
    state.counters["rows"] = s.view->ZoneSpread() ? s.view->ZoneSpread()->GetMaxRows() : 0;
}
BENCHMARK(BM_AirSidePageBuild50Zones)->Unit(benchmark::kMillisecond);

void BM_AirSidePageRepaint(benchmark::State& state) {
    static PageSetup s;
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    s.view->Render();  // built once
    for (auto _ : state) {
        QImage image = s.view->Render();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_AirSidePageRepaint)->Unit(benchmark::kMillisecond);

void BM_ZoneLocationPaint500Spaces(benchmark::State& state) {
    static Setup s;
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    int grey = 0;
    for (auto _ : state) {
        QImage image = s.view->Render();
        benchmark::DoNotOptimize(image);
    }
    // Counted after the loop to keep it out of the timing.
    for (const auto& sp : s.view->Spaces()) grey += sp.grey ? 1 : 0;
    state.counters["spaces"] = static_cast<double>(s.view->Spaces().size());
    state.counters["grey"] = grey;
}
BENCHMARK(BM_ZoneLocationPaint500Spaces)->Unit(benchmark::kMillisecond);

}  // namespace

