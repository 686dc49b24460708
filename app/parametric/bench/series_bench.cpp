// A parametric series of 100 variants of examples/box-sum.inp (lighting
// power and the zone's design cooling temperature) through the series' path:
// each run applied to the one model (the saved input read again before each
// run without a base, as the quiet re-open does), its input and standard
// files written, then all 100 launched on the run queue over all cores.
// Counters: prep_s (the preparation of all runs; target under 2 s), t1_ms
// (one run on one idle slot, measured here) and efficiency = N x t1 /
// (P x T), target 0.9.
#include "parametric/apply.h"
#include "parametric/parametric_run.h"
#include "runs/run_queue.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "extora/writer.h"
#include "keyloom/keyloom.h"
#include "kelvoparse/standard.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each call reads the input afresh, with no cached result. When the read fails, InstallModel is
// not reached and the model installed before stays in place.
bool ReadBox(const std::string& bin, const std::string& input) {
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(bin + "/VetraKey.bin", input, o, &r);
    if (!m) return false;
    cindrel::InstallModel(std::move(m));
    return true;
}

// Only the re-open is supplied here; the data-model calls keep the defaults of ApplyHost and so
// work on the installed model. Reading the saved input again drops the changes of the runs applied
// earlier.
class BoxHost : public parametric::ApplyHost {
public:
    BoxHost(std::string bin, std::string input) : bin_(std::move(bin)), input_(std::move(input)) {}
    bool ReOpenProject() override { return ReadBox(bin_, input_); }

private:
    std::string bin_, input_;
};

parametric::CParametricComponent* NumberChange(parametric::CParametricRun& run, const char* command,
                                               const char* keyword, float value) {
    using namespace parametric;
    auto c = std::make_unique<CParametricComponent>(&run);
    c->m_kind = 1;
    c->Command = KLOOMGetVetraCommandIndex(command, 0);
    auto k = std::make_unique<CParametricKeyword>(c.get());
    k->Name = keyword;
    k->ArrayIndex = 1;
    // Resolve takes no arguments, so the command of the parent and the keyword's name and index
    // are set before it is called.
    k->Resolve();
    k->NumericValue = value;
    c->AddKeyword(std::move(k));
    // The pointer is taken before the move empties c. The run owns the component from then on, so
    // the returned pointer is good only as long as the run keeps it.
    CParametricComponent* raw = c.get();
    run.AddComponent(std::move(c));
    return raw;
}

// Every run is prepared first, one after another on the one installed model; then a few are timed
// on a single slot, and at last the whole series is timed on all slots. Any failure on the way
// marks the benchmark as failed instead of reporting a time.
void BM_ParametricSeriesBox(benchmark::State& state) {
    const char* binEnv = std::getenv("TERMOVA_BIN_DIR");
    const char* sourceEnv = std::getenv("TERMOVA_SOURCE_DIR");
    if (!binEnv || !sourceEnv) {
        state.SkipWithError("TERMOVA_BIN_DIR and TERMOVA_SOURCE_DIR needed");
        return;
    }
    if (!QCoreApplication::instance()) {
        // QApplication keeps referring to argc and argv for its whole life, so they are static
        // like the application itself. An application that exists already is used as it is.
        static int argc = 1;
        static char name[] = "app_parametric_bench";
        static char* argv[] = {name, nullptr};
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static QApplication app(argc, argv);
    }
    const std::string bin = binEnv;
    const int n = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("parametric_series_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string input = (dir / "box.inp").string();
    // Working on a copy keeps the written files out of the source tree. The folder was emptied
    // just before, as copy_file throws when its target exists.
    fs::copy_file(fs::path(sourceEnv) / "examples" / "box-sum.inp", input);
    if (!ReadBox(bin, input)) {
        state.SkipWithError("box-sum.inp did not read");
        return;
    }
    parametric::CParametricRunSet runs;
    for (int i = 0; i < n; ++i) {
        auto run = std::make_unique<parametric::CParametricRun>(&runs, "Run " + std::to_string(i + 1),
                                                                std::to_string(i + 1), 1);
        // Lighting power rises by 0.01 per run while the cooling temperature cycles through 72 to
        // 79: the last of 100 runs (i = 99) gets 1.49 and 72 + 99 % 8 = 75.
        NumberChange(*run, "SPACE", "LIGHTING-W/AREA", 0.5f + 0.01f * static_cast<float>(i));
        NumberChange(*run, "ZONE", "DESIGN-COOL-T", 72.0f + static_cast<float>(i % 8));
        runs.AddRun(std::move(run));
    }
    // The trailing slash matters, since file names are appended to this text directly.
    const std::string folder = dir.string() + "/";
    const std::string weather = bin + "/weather/Chicago_IL_TMY3.bin";
    const std::string engine = bin + "/";
    double prep = 0, efficiency = 0, t1 = 0;
    const int slotCount = runs::CRunQueue::UsableCores();
    for (auto _ : state) {
        BoxHost host(bin, input);
        // The writer is registered before the loop below, which writes a standard file for each
        // run.
        Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
        std::vector<runs::PreparedRun> prepared;
        const auto start = std::chrono::steady_clock::now();
        // Holds the index of the run applied last, -1 before the first: run 0 is given -1 and run
        // 5 is given 4. It moves on only after a run was applied.
        int applied = -1;
        for (int i = 0; i < n; ++i) {
            if (!runs.Run(i)->ApplyToBuilding(host, i + 1, applied)) {
                state.SkipWithError("a run was not applied");
                return;
            }
            applied = i;
            const std::string base = "box - " + runs.Run(i)->ShortLabel;
            WriteVetraToFile((folder + base + ".inp").c_str(), 0, 1);
            // WriteVetraStdFile takes no path, so the folder and file name are set here first;
            // they must agree with the .STD path queued below.
            CindrelInitFileDirInfo(folder.c_str(), engine.c_str(), (base + ".inp").c_str(), 0);
            if (WriteVetraStdFile() != 0) {
                state.SkipWithError("a standard file was refused");
                return;
            }
            CindrelWriteNHKFile(folder.c_str(), engine.c_str(), (base + ".inp").c_str());
            prepared.push_back({base, folder + base + ".STD", weather, bin});
        }
        prep = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // t1: the first few runs one after another on one slot.
        const int singles = std::min(n, std::max(4, slotCount / 2));
        runs::CRunQueue one(bin + "/runnagate", 1);
        for (int i = 0; i < singles; ++i) one.Add(prepared[static_cast<size_t>(i)]);
        // The clock starts after the runs are queued, so t1 covers starting and running them but
        // not filling the queue.
        auto s = std::chrono::steady_clock::now();
        one.Start();
        one.WaitForAll(600000);
        t1 = std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count() / singles;
        // The whole series is queued again, including the runs just timed alone, so T covers all
        // n.
        runs::CRunQueue all(bin + "/runnagate", slotCount);
        for (const auto& p : prepared) all.Add(p);
        s = std::chrono::steady_clock::now();
        all.Start();
        if (!all.WaitForAll(600000)) {
            state.SkipWithError("the series timed out");
            return;
        }
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
        // Results are looked at after the clock has stopped; one failed run voids the measurement,
        // as a run that ends early would make the series look faster.
        for (int i = 0; i < n; ++i)
            if (!all.Result(i).succeeded) {
                state.SkipWithError(("run failed: " + all.Result(i).messages).c_str());
                return;
            }
        // The reported time is preparation plus the full series; the single-slot runs are left
        // out.
        state.SetIterationTime(prep + t);
        // With 100 runs, t1 = 0.2 s, 8 slots and t = 3.125 s this gives 20 / 25 = 0.8; 1 would
        // mean that no slot time was lost.
        efficiency = n * t1 / (slotCount * t);
    }
    fs::remove_all(dir);
    state.counters["prep_s"] = prep;
    state.counters["t1_ms"] = t1 * 1000;
    state.counters["slots"] = slotCount;
    state.counters["efficiency"] = efficiency;
}
// UseManualTime makes the time set in the loop count instead of the wall time, which would include
// the single-slot runs. One iteration is a complete series, so it is not repeated.
BENCHMARK(BM_ParametricSeriesBox)->Arg(100)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
