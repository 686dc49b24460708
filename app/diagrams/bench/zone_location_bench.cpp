// Timing of the air-side page's zone location: a floor of 500 box spaces
// (a 25 x 20 grid of 20 x 20 ft), each with its zone under one system, the
// view of 1600 x 1000 painted (layout, zone colours, polygons). Target on
// one core, offscreen: <= 16 ms a paint.
//   QT_QPA_PLATFORM=offscreen taskset -c 2 ./app_zone_location_bench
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

namespace {

// Returns the folder with its trailing slash, so a file name can be appended directly. readlink
// writes no terminating null, hence the explicit length; if it fails, "./x" yields "./".
std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

// Zones are gathered apart and appended after all the spaces, so each is written after the space
// it names and under the one system. Space S3-4, for example, stands at X = 60, Y = 80 and gets
// zone ZS3-4.
std::string Building() {
    std::string t = "INPUT Vetra INPUT-UNITS ENGLISH ..\n\"F1\" = FLOOR FLOOR-HEIGHT = 12 ..\n";
    std::string zones = "\"Sys\" = SYSTEM TYPE = PVAVS ..\n";
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 20; ++j) {
            const std::string s = "S" + std::to_string(i) + "-" + std::to_string(j);
            t += "\"" + s + "\" = SPACE SHAPE = BOX X = " + std::to_string(20 * i) + " Y = " + std::to_string(20 * j) +
                 " WIDTH = 20 DEPTH = 20 HEIGHT = 10 ..\n";
            zones += "\"Z" + s + "\" = ZONE SPACE = \"" + s + "\" ..\n";
        }
    return t + zones + "END ..\n";
}

// QApplication keeps a reference to argc and uses argv for its whole life, so both are static. The
// application is made on the first call and deliberately not deleted.
QApplication& App() {
    static int argc = 1;
    static char name[] = "app_zone_location_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The document is declared before the view that points to it, so it is destroyed after it.
struct Setup {
    std::string error;
    shell::CZq2Doc doc;
    std::unique_ptr<diagrams::CViewZoneLocation> view;
    Setup() {
        // The view is a widget, and Qt needs the application to exist before any widget is made.
        App();
        const auto dir = std::filesystem::temp_directory_path() / ("zone-location-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // ReadModel opens it.
        std::ofstream(dir / "building.inp", std::ios::binary) << Building();
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(ProgramFolder() + "VetraKey.bin", (dir / "building.inp").string(), o, &r);
        // Removed before the result is tested, so a failed read leaves no folder behind either.
        std::filesystem::remove_all(dir);
        if (!m) {
            // The view stays null on this path, so users of Setup must test error first.
            error = "the building did not read";
            return;
        }
        shell::InstallGeometryRecords();
        cindrel::InstallModel(std::move(m));
        // m has been moved from by now, so the model is reached through CurrentModel().
        cindrel::CurrentModel()->RecalculateGeometry(0);
        view = std::make_unique<diagrams::CViewZoneLocation>(&doc);
        view->resize(1600, 1000);
        view->Reload();
    }
};

void BM_ZoneLocationPaint500Spaces(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static keeps the building and the view from being made again.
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
    // Counted after the timed loop, so the tally adds nothing to the paint time.
    for (const auto& sp : s.view->Spaces()) grey += sp.grey ? 1 : 0;
    state.counters["spaces"] = static_cast<double>(s.view->Spaces().size());
    state.counters["grey"] = grey;
}
BENCHMARK(BM_ZoneLocationPaint500Spaces)->Unit(benchmark::kMillisecond);

}  // namespace

