// The quality-control checks at size: the demonstration ruleset's eighteen
// checks on a building of 500 spaces and 100 zones after its run by the real
// launcher (the office with 495 more spaces, 95 of them zoned), and the
// detail sheet filled with 2,000 component lines (1,000 spaces x checks 3 and
// 4, evaluated by the ruleset) plus the tree's rows, offscreen.
#include "compliance/qc_checks.h"
#include "compliance/qc_report_dialog.h"
#include "compliance/qc_report_rules.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "spread/seed_sheet.h"
#include "spread/sheet_model.h"
#include "spread/sheet_view.h"
#include "spread/tspread.h"
#include "tesmar/tesmar.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace compliance;

namespace {

// The result keeps its trailing slash, so callers append file names directly. readlink writes no
// terminating zero, hence the string is built from the returned length; if the link cannot be
// read, "./x" is cut to "./".
std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}
// The environment variable wins; without it the source tree is taken to lie two levels above the
// program's folder.
std::string SourceFolder() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : ProgramFolder() + "../..";
}

// The office with `spaces` more box spaces (each with people, lights and a
// roof), the first `zones` of them zoned on the office's system.
std::string BigOffice(int spaces, int zones) {
    std::ifstream in(SourceFolder() + "/examples/office.inp");
    std::stringstream t;
    t << in.rdbuf();
    std::string office = t.str(), more, moreZones;
    // Spaces stand 25 to a row on a 20 by 20 grid that starts at Y = 100, so the boxes never
    // overlap: i = 1 lands at (20, 100), i = 25 at (0, 120).
    for (int i = 1; i <= spaces; ++i) {
        more += "\"B" + std::to_string(i) + "\" = SPACE SHAPE = BOX X = " + std::to_string((i % 25) * 20) +
                " Y = " + std::to_string((i / 25) * 20 + 100) +
                " WIDTH = 20 DEPTH = 20 HEIGHT = 10\n   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 )\n"
                "   NUMBER-OF-PEOPLE = 2 PEOPLE-SCHEDULE = \"Occ\" LIGHTING-W/AREA = ( 1.0 ) LIGHTING-SCHEDUL = ( "
                "\"Lights\" )\n   EQUIPMENT-W/AREA = ( 1.0 ) EQUIP-SCHEDULE = ( \"Equip\" ) ..\n\"B" +
                std::to_string(i) + "-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP ..\n";
    }
    // Zone i refers to space "Bi" from the loop above, so zones must not exceed spaces.
    for (int i = 1; i <= zones; ++i)
        moreZones += "\"B" + std::to_string(i) + "-Z\" = ZONE SPACE = \"B" + std::to_string(i) +
                     "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\"\n   ASSIGNED-FLOW = 400 MIN-FLOW-RATIO = 0.3 "
                     "HW-LOOP = \"Hw\" ..\n";
    // Both marker texts must occur in the office file, because insert throws std::out_of_range
    // when find returns npos. The second search runs after the first insertion and so sees the
    // shifted positions.
    office.insert(office.find("LOADS-REPORT SUMMARY"), more);
    office.insert(office.find("\"Gas Rate\" = UTILITY-RATE"), moreZones);
    // The 95 added zones at 400 each ask for 38,000, far above the original 6000. The 18 is the
    // length of the text searched for.
    const auto flow = office.find("SUPPLY-FLOW = 6000");
    if (flow != std::string::npos) office.replace(flow, 18, "SUPPLY-FLOW = 50000");
    return office;
}

struct Setup {
    Setup() {
        static int argc = 1;
        static char name[] = "qc_bench";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps referring to argc and argv for its whole life, which is why they are
        // static. The platform variable has to be set before this line, and a value already in the
        // environment is kept.
        new QApplication(argc, argv);
        bin = ProgramFolder();
        // The process id keeps simultaneous runs out of each other's folder, which the destructor
        // removes.
        dir = fs::temp_directory_path() / ("qc_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ZIV_InitOrlimo((bin + "Orlimo.bin").c_str(), 1);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the launcher reads it.
        std::ofstream(dir / "big.inp") << BigOffice(495, 95);
        std::ofstream(dir / "wide.inp") << BigOffice(995, 0);
        const std::string command = "'" + bin + "runnagate' --engine-dir '" + bin + "' --no-progress --quiet --run-dir '" +
                                    (dir / "run").string() + "' '" + (dir / "big.inp").string() + "' '" + bin +
                                    "weather/Chicago_IL_TMY3.bin' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the run of the big office failed\n");
        int ok = 0;
        base.Kv_RuleProcRead(bin + "Compliance/DemoCode.bin", 1, &ok);
        if (!ok) std::fprintf(stderr, "%s\n", base.GetLastRulesetError().c_str());
    }
    // Both benchmarks share the installed model, so each must load its own building before
    // evaluating.
    void Load(const std::string& file) {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        cindrel::InstallModel(cindrel::ReadModel(bin + "VetraKey.bin", (dir / file).string(), o, &r));
    }
    ~Setup() { fs::remove_all(dir); }
    std::string bin;
    fs::path dir;
    CKelvoBaseClass base;
};

// Built on the first call and kept until exit, so the launcher's run happens once and outside the
// timed loops, even though the library may call a benchmark function several times.
Setup& Once() {
    static Setup s;
    return s;
}

void BM_EvaluateEighteenChecks500Spaces100Zones(benchmark::State& state) {
    Setup& s = Once();
    s.Load("big.inp");
    s.base.SetSimulationResultFiles(s.bin, (s.dir / "run" / "big").string());
    s.base.SetRulesetVariable(0, 0, "rvQCResultsAvailable", 1.0);
    QCCategories tree;
    BuildQCCategories(tree);
    KelvoQCHost host(&s.base);
    if (host.ComponentCount(kQCCommandSpace) != 500 || host.ComponentCount(kQCCommandZone) != 100)
        state.SkipWithError("the building is not 500 spaces and 100 zones");
    for (auto _ : state) {
        const QCEvaluation e = EvaluateQCTree(tree, host);
        if (!e.ok) state.SkipWithError((e.failedList + ": " + e.message).c_str());
        benchmark::DoNotOptimize(tree[5]->m_nResultCount);
    }
    // Two checks over 100 zones give 200 results.
    if (tree[5]->m_nResultCount != 200) state.SkipWithError("checks 1 and 2 did not count every zone");
}
BENCHMARK(BM_EvaluateEighteenChecks500Spaces100Zones)->Unit(benchmark::kMillisecond);

void BM_FillDetailSheet2000Lines(benchmark::State& state) {
    Setup& s = Once();
    s.Load("wide.inp");
    s.base.SetSimulationResultFiles(s.bin, std::string());
    // The engine object is shared with the other benchmark, which sets this to 1; wide.inp is
    // never run, so it goes back to 0.
    s.base.SetRulesetVariable(0, 0, "rvQCResultsAvailable", 0.0);
    QCCategories tree;
    BuildQCCategories(tree);
    KelvoQCHost host(&s.base);
    // Evaluated once before the loop, so the timing covers building and writing the rows, not the
    // checks.
    EvaluateQCTree(tree, host);
    spread::TSpread sheet;
    sheet.resize(900, 600);
    spread::SheetModel seed;
    std::string error;
    if (!spread::ReadSeedSheet(s.bin + "Screens/QC/QC2.ss7", seed, error)) state.SkipWithError(error.c_str());
    std::size_t lines = 0;
    for (auto _ : state) {
        sheet.Reset();
        spread::ShowSheetModel(sheet, seed);
        // Row heights depend on text measured by the sheet itself, so this step belongs to the
        // timed work.
        const std::vector<QCDetailRow> rows = BuildQCDetailRows(
            tree, host, 7, [&sheet](const std::string& text) { return sheet.TextHeightPoints(6, text); });
        WriteQCDetailRows(sheet, rows, QColor(0, 0, 0));
        // Restarted on each pass, so the check after the loop sees one pass's count: 1,000 spaces
        // x 2 checks = 2,000.
        lines = 0;
        for (const QCDetailRow& r : rows) lines += r.kind == QCDetailRow::Component;
        benchmark::DoNotOptimize(sheet.GetMaxRows());
    }
    if (lines != 2000) state.SkipWithError(("component lines: " + std::to_string(lines)).c_str());
    state.counters["rows"] = sheet.GetMaxRows();
}
BENCHMARK(BM_FillDetailSheet2000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
