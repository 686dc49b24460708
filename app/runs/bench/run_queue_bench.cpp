// The runner of child simulations on all cores: 100 prepared runs of
// examples/box-sum.inp (each in its own folder) through the queue, against
// the mean wall time t1 of one run through the same child on one slot,
// measured in the same benchmark. The counter "efficiency" is
// 100 x t1 / (P x T) with P the slots and T the batch's wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "runs/run_queue.h"

namespace {

namespace fs = std::filesystem;

void EnsureCoreApp() {
    // The same one application the other timings of this program use.
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_runs_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
}

// Runs n box runs on the given slots; the wall time in seconds, or -1.
double BoxBatch(const fs::path& dir, int n, int slotCount, const std::string& bin, const std::string& source) {
    fs::remove_all(dir);
    std::vector<runs::PreparedRun> prepared;
    for (int i = 0; i < n; ++i) {
        const fs::path folder = dir / ("run" + std::to_string(i));
        fs::create_directories(folder);
        fs::copy_file(fs::path(source) / "examples" / "box-sum.inp", folder / "box-sum.inp");
        prepared.push_back({"Run " + std::to_string(i), (folder / "box-sum.inp").string(),
                            bin + "/weather/Chicago_IL_TMY3.bin", bin});
    }
    runs::CRunQueue q(bin + "/runnagate", slotCount);
    for (const auto& p : prepared) q.Add(p);
    const auto start = std::chrono::steady_clock::now();
    q.Start();
    if (!q.WaitForAll(600000)) return -1;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < n; ++i)
        if (!q.Result(i).succeeded) return -1;
    return t;
}

void BM_LocalRunnerBoxBatch(benchmark::State& state) {
    EnsureCoreApp();
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const char* source = std::getenv("TERMOVA_SOURCE_DIR");
    if (!bin || !source) {
        state.SkipWithError("TERMOVA_BIN_DIR and TERMOVA_SOURCE_DIR needed");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const int slotCount = runs::CRunQueue::UsableCores();
    const fs::path dir = fs::temp_directory_path() / ("runs_bench_queue_" + std::to_string(::getpid()));
    // t1: the mean of runs one after another on one slot.
    const int singles = std::max(4, slotCount);
    const double one = BoxBatch(dir, singles, 1, bin, source);
    if (one < 0) {
        state.SkipWithError("a single run failed");
        return;
    }
    const double t1 = one / singles;
    double efficiency = 0;
    for (auto _ : state) {
        const double t = BoxBatch(dir, n, slotCount, bin, source);
        if (t < 0) {
            state.SkipWithError("a run of the batch failed");
            break;
        }
        state.SetIterationTime(t);
        efficiency = n * t1 / (slotCount * t);
    }
    fs::remove_all(dir);
    state.counters["t1_ms"] = t1 * 1000;
    state.counters["slots"] = slotCount;
    state.counters["efficiency"] = efficiency;
}
BENCHMARK(BM_LocalRunnerBoxBatch)->Arg(100)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
