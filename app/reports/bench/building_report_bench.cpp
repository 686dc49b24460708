// Timing of the building input summary reports offscreen: the office's
// air-side report (the shipped reporting ruleset's rule and report lists
// over examples/office.inp, the HTML loaded and paginated), the plant
// report's tables for a ten-loop plant, and its PDF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/plant.h"
#include "reports/view_building_report.h"
#include "tesmar/tesmar.h"

namespace {

namespace fs = std::filesystem;

// Makes the one QApplication the widgets and text documents need, or leaves an existing one alone.
// QApplication keeps references to argc and argv for its whole life, so they are static like the
// application itself.
void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_reports_bench";
    static char* argv[] = {name, nullptr};
    // Must come before the constructor below, which picks the platform plugin from this variable.
    // A platform already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
}

// The environment variable wins over the directory compiled in, so a moved build can still find
// its binaries.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : TERMOVA_BENCH_BIN_DIR;
}

// The process id keeps simultaneous runs out of each other's files. Creating a folder that exists
// is no error, so repeated calls are fine; callers append a bare file name to the trailing slash.
std::string Scratch() {
    static const fs::path dir = fs::temp_directory_path() / ("termova-building-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir.string() + "/";
}

void BM_AirSideReportOfTheOffice(benchmark::State& state) {
    EnsureApplication();
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(BinDir() + "/VetraKey.bin", std::string(TERMOVA_BENCH_SOURCE_DIR) + "/examples/office.inp",
                                o, &r);
    if (!m) return state.SkipWithError("the office cannot be read");
    // Taken before the move below empties m; the name lookups still need the model.
    cindrel::Model* model = m.get();
    cindrel::InstallModel(std::move(m));
    CKelvoBaseClass base;
    int ok = 0;
    if (!base.Kv_RuleProcRead(BinDir() + "/Rules/Reporting.bin", 1, &ok))
        return state.SkipWithError("no reporting ruleset");
    // Names are resolved to references once, outside the timing. The order of the zone list is
    // also the order of the zone rows in the report.
    const int system = model->NameToReference("Office");
    std::vector<int> zones;
    for (const char* z : {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"}) zones.push_back(model->NameToReference(z));
    const std::string path = Scratch() + "temp.htm";
    reports::CReportTextView view;
    std::string message;
    base.EvalRuleList("ResetProjectTotals", 0, message);
    for (auto _ : state) {
        // Mode "w" truncates, so each iteration writes a whole new page instead of adding to the
        // last one.
        std::FILE* f = std::fopen(path.c_str(), "w");
        // The rule lists go in passes: the system, every zone, the system again, then every zone a
        // second time. Each pass finishes for all zones before the next starts, so merging the two
        // zone loops would change the order of evaluation.
        base.EvalRuleList("SystemDataFirst", 0, message, nullptr, 0, 0, nullptr, system);
        for (int z : zones) base.EvalRuleList("ZoneData", 0, message, nullptr, 0, 0, nullptr, z);
        base.EvalRuleList("SystemDataAfterZone", 0, message, nullptr, 0, 0, nullptr, system);
        for (int z : zones) base.EvalRuleList("ZoneData_SecondPass", 0, message, nullptr, 0, 0, nullptr, z);
        // From here on the calls append to the HTML in document order, so moving one moves its
        // part of the page.
        for (const char* l : {"SystemInputReport-Header", "SystemInputReport-TableHdr", "SystemInputReport-SystemRec"})
            base.EvalReportList(l, 0, message, f, nullptr, system);
        int i = 0;
        for (int z : zones) {
            // Set just before the zone's own record is written: South-Z gets 0 and Core-Z gets 4.
            base.SetRulesetVariable(55, z, "qcrNonPlenumChildIdx", i++);
            base.EvalReportList("SystemInputReport-ZoneRec", 0, message, f, nullptr, z);
        }
        base.EvalReportList("SystemInputReport-TableFtr", 0, message, f, nullptr, system);
        base.EvalReportList("SystemInputReport-ProjectTotals", 0, message, f, nullptr, 0);
        base.EvalReportList("SystemInputReport-Footer", 0, message, f, nullptr, system);
        // Closing flushes the buffered text; the view opens the file by its path and could
        // otherwise read a cut-off page.
        std::fclose(f);
        view.LoadHtmlFile(path);
        benchmark::DoNotOptimize(view.PageCount());
    }
    cindrel::InstallModel(nullptr);
}
BENCHMARK(BM_AirSideReportOfTheOffice)->Unit(benchmark::kMillisecond);

// Ten loops (CHW, HW, CW, DHW, ...), each with a pump and four items, each
// item with its pump.
struct TenLoops {
    // Deques, because adding at the end leaves pointers to earlier elements valid. The loops and
    // items point to each other's elements, and a growing vector would leave those pointers
    // dangling.
    std::deque<CVetraCirculationLoop> loops;
    std::deque<CVetraPlantEquipment> items;
    TenLoops() {
        int ref = 1;
        for (int i = 0; i < 10; ++i) {
            loops.emplace_back();
            CVetraCirculationLoop& l = loops.back();
            // Types run 1 to 9 and then wrap: the tenth loop (i = 9) is type 1 again, so that type
            // has two loops.
            l.m_loopType = 1 + i % 9;
            l.m_subtype = 1;
            l.m_reference = ref++;
            // Loops and items draw from one counter, so references are unique over both. The first
            // loop is 1, its pump 2, its items 3, 5, 7 and 9 with pumps 4, 6, 8 and 10; the second
            // loop starts at 11.
            auto item = [&](int command) {
                items.emplace_back();
                items.back().m_command = command;
                items.back().m_reference = ref++;
                items.back().m_row = 0;
                return &items.back();
            };
            l.m_pump = item(63);
            for (int k = 0; k < 4; ++k) {
                CVetraPlantEquipment* e = item(66);
                e->m_pumps.push_back(item(63));
                l.m_role[0].push_back(e);
            }
        }
    }
    // The loops callback captures this and returns pointers into the deque, so the source must not
    // outlive the plant.
    reports::PlantReportSource Source() {
        reports::PlantReportSource s;
        s.loops = [this](int type) {
            std::vector<CVetraCirculationLoop*> out;
            for (auto& l : loops)
                if (l.m_loopType == type) out.push_back(&l);
            return out;
        };
        s.name = [](int, int r) { return "Component " + std::to_string(r); };
        // This and the number callback answer every request alike and report success, so the
        // timing holds table building and no model lookups.
        s.text = [](int, int, const std::string&, std::string& out) {
            out = "text";
            return true;
        };
        s.number = [](int, int, const std::string&, float& out) {
            out = 1;
            return true;
        };
        return s;
    }
};

void BM_PlantReportOfTenLoops(benchmark::State& state) {
    EnsureApplication();
    TenLoops plant;
    reports::CReportTextView view;
    for (auto _ : state) {
        // Emptied each time, or the tables would pile up and every iteration would lay out a
        // longer document.
        view.Document()->clear();
        benchmark::DoNotOptimize(reports::AddPlantTables(*view.Document(), plant.Source()));
        benchmark::DoNotOptimize(view.PageCount());
    }
}
BENCHMARK(BM_PlantReportOfTenLoops)->Unit(benchmark::kMillisecond);

void BM_PlantReportPdf(benchmark::State& state) {
    EnsureApplication();
    TenLoops plant;
    reports::CReportTextView view;
    // The tables are built once before the loop, so that saving the PDF is all that is timed.
    reports::AddPlantTables(*view.Document(), plant.Source());
    reports::CReportTextView::HeaderFooter h;
    h.enabled = true;
    h.title = "Termova Plant and Water-Side HVAC Summary Report";
    view.SetHeaderFooter(h);
    const std::string pdf = Scratch() + "plant.pdf";
    for (auto _ : state) benchmark::DoNotOptimize(view.SavePdf(pdf));
    state.counters["pages"] = view.PageCount();
}
BENCHMARK(BM_PlantReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace
