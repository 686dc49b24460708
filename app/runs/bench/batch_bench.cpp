// Timings of batch processing: reading a directives file of 10,000 records
// naming 20 tables of 1,000 rows (the check pass, the tables loaded), and
// lines logged through the progress window shown offscreen (1,000 and
// 10,000 lines: the time grows with the lines, not their square).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "document/batch_progress.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "runs/batch_driver.h"

namespace {

namespace fs = std::filesystem;

// Inherits quiet answers for everything else the driver asks, so no window or message box adds to
// the time.
struct PassOneHost : runs::QuietBatchHost {
    // Pass 2 stops at its first record: the timing is the check pass.
    void ProcessBatchRecord(runs::CBatchDriver& driver, const runs::BatchSimulationRecord&) override {
        driver.SetAbort(1);
    }
};

// The files are written once, before the timed loop. Each iteration then builds a new host and
// driver, so no counts or loaded tables carry over from the one before.
void BM_DirectivesPass1_10000Records_20Tables(benchmark::State& state) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    // The null test must come first, because building a std::string from a null pointer is
    // undefined.
    if (!bin || ZIV_InitOrlimo((std::string(bin) + "/Orlimo.bin").c_str(), 1) != 1) {
        state.SkipWithError("TERMOVA_BIN_DIR with Orlimo.bin needed");
        return;
    }
    // The process id keeps two runs of the program at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("runs_bench_batch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream d(dir / "Set.csv", std::ios::binary);
    // The second section is a count followed by that many names: 20, Table 0, up to Table 19. The
    // count must match the loop below.
    d << "2, Simulation\n20";
    for (int t = 0; t < 20; ++t) {
        d << ", Table " << t;
        std::ofstream f(dir / ("Table " + std::to_string(t) + ".csv"), std::ios::binary);
        f << "1, Measure:Category, 0, 1, Integer\n2, Measure:EEMValue[2], 0, -1, Float\n"
             "3, Measure:TypeAbbrev, 1, Base, String\n-1\n";
        // Row 9, for example, reads 9, 2, 4.5, "Row 9". The first value is the id that the records
        // refer to, running from 0 to 999.
        for (int r = 0; r < 1000; ++r) f << r << ", " << r % 7 << ", " << r * 0.5 << ", \"Row " << r << "\"\n";
        f << "-1\n";
    }
    d << "\n0\n";
    for (int r = 0; r < 10000; ++r) {
        d << "1, new, Project " << r << ", unchanged";
        // The remainder keeps each reference within the ids written above: record 995 names row 2
        // of table 7, since 1002 % 1000 is 2.
        for (int t = 0; t < 20; ++t) d << ", " << (r + t) % 1000;
        d << ", 0, Simulate, CumCSV\n";
    }
    d << "-1\n";
    // Unlike the table streams, which close at the end of their loop pass, this one stays in scope
    // during the timing. Without the close, the driver could read a file whose last buffer is not
    // yet written.
    d.close();
    for (auto _ : state) {
        PassOneHost host;
        runs::CBatchDriver driver(host, (dir / "Set.csv").string(), "", "");
        benchmark::DoNotOptimize(driver.Run());
        // Guards against timing a read that ended early, which would look fast.
        if (driver.ActiveRecords() != 10000 || driver.ModData().NumOrlimoTables() != 20)
            state.SkipWithError("the directives file did not read whole");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_DirectivesPass1_10000Records_20Tables)->Unit(benchmark::kMillisecond);

QApplication& App() {
    // One application for every timing of the program (the run queue's too).
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "app_runs_bench";
    static char* argv[] = {name, nullptr};
    // Must be set before the application is constructed, which is when Qt picks its platform. A
    // value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

void BM_LogLinesWithTheWindowShown(benchmark::State& state) {
    App();
    const fs::path log = fs::temp_directory_path() / ("runs_bench_batch_" + std::to_string(::getpid()) + ".log");
    for (auto _ : state) {
        shell::CBatchProgressWnd w(nullptr, "Batch Processing Status", true, "Current Status:", log.string(),
                                   "Aborting Batch Processing...");
        w.m_bAutoScroll = true;
        w.SetRange(0, static_cast<int>(state.range(0)), 1);
        // LogBatchProgress takes no window argument; this pointer names the current one. It is
        // cleared before w is destroyed at the end of the iteration, or it would dangle.
        shell::g_pActiveBatchProgressWnd = &w;
        for (int i = 0; i < state.range(0); ++i)
            shell::LogBatchProgress("Record " + std::to_string(i) + ": processed, results appended", 1);
        shell::g_pActiveBatchProgressWnd = nullptr;
    }
    fs::remove(log);
}
// With ten times the lines, linear growth gives about ten times the time, quadratic growth about a
// hundred.
BENCHMARK(BM_LogLinesWithTheWindowShown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
