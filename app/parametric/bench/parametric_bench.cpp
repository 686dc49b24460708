// The parametric run file and the runs grid on the office: 500 runs of 4
// parameters of 5 keyword changes each (targets: read and write 20 ms each,
// the grid's fill 100 ms, on one core).
#include "parametric/dlg_param_runs_spread.h"
#include "parametric/prd_file.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// An unset variable gives the fallback, but one set to an empty text is returned as it is, so a
// path built on it would then start at "/".
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// The flag is set only after a successful read, so the benchmarks share one installed office,
// while a failed read is tried again by the next benchmark that asks.
bool LoadOffice() {
    static bool loaded = false;
    if (loaded) return true;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(Env("TERMOVA_BIN_DIR", ".") + "/VetraKey.bin",
                                Env("TERMOVA_SOURCE_DIR", "..") + "/examples/office.inp", o, &r);
    if (!m) return false;
    cindrel::InstallModel(std::move(m));
    loaded = true;
    return true;
}

// 500 runs, each based on the one before every other run, of 4 parameters
// on the spaces with 5 numeric keyword changes each.
void MakeRuns(parametric::CParametricRunSet& runs) {
    using namespace parametric;
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    const char* keywords[5] = {"LIGHTING-W/AREA", "EQUIPMENT-W/AREA", "NUMBER-OF-PEOPLE", "PEOPLE-HEAT-GAIN",
                               "AREA"};
    // The loops build 500 x 4 x 5 = 10,000 keyword changes.
    for (int r = 0; r < 500; ++r) {
        auto run = std::make_unique<CParametricRun>(&runs, "Run #" + std::to_string(r + 1), std::to_string(r + 1), 1);
        // Odd indices take the run just before them as base, which is already in the set because
        // AddRun ends each pass. Even indices have no base, so a chain is never longer than one
        // step: index 3 builds on 2, and 2 on nothing.
        if (r % 2 == 1) run->BaseRun = runs.Run(r - 1);
        for (int p = 0; p < 4; ++p) {
            auto c = std::make_unique<CParametricComponent>();
            c->Name = "Parameter #" + std::to_string(p + 1);
            c->m_kind = 1;
            c->Command = space;
            c->CommandTypeName = CommandTypeString(space);
            c->AllComponents = 0;
            c->ComponentNames = {"South", "East"};
            for (int k = 0; k < 5; ++k) {
                auto kw = std::make_unique<CParametricKeyword>();
                kw->Name = keywords[k];
                const int keyword = KLOOMGetVetraKeywordIndex(keywords[k], space, -1);
                kw->ArrayIndex = k < 2 ? 1 : -1;
                kw->ValueKind = kValueNumber;
                // The values run from 0.5 (r, p and k all 0) to 0.5 + 0.01 x (499 + 3 + 4) = 5.56.
                kw->NumericValue = 0.5f + 0.01f * static_cast<float>(r + p + k);
                kw->ValueDBID = Extora_ComKeyArrToDBID(space, keyword, 0);
                c->AddKeyword(std::move(kw));
            }
            run->AddComponent(std::move(c));
        }
        runs.AddRun(std::move(run));
    }
}

std::string Folder() {
    // The static makes the folder once, at the first call; the process id in its name keeps
    // benchmarks running side by side apart.
    static const std::string folder = [] {
        const auto p = std::filesystem::temp_directory_path() / ("termova_prd_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return folder;
}

void BM_WriteRunFile(benchmark::State& state) {
    if (!LoadOffice()) return state.SkipWithError("office not read");
    parametric::CParametricRunSet runs;
    MakeRuns(runs);
    // The runs are built before the timed loop, and each iteration writes to the same project
    // path, so the later ones meet the file of the first.
    for (auto _ : state) parametric::WriteParametricRunFile(runs, Folder() + "/bench.zq2");
}
BENCHMARK(BM_WriteRunFile)->Unit(benchmark::kMillisecond);

void BM_ReadRunFile(benchmark::State& state) {
    if (!LoadOffice()) return state.SkipWithError("office not read");
    parametric::CParametricRunSet runs;
    MakeRuns(runs);
    parametric::WriteParametricRunFile(runs, Folder() + "/read.zq2");
    // One set takes the reads of all iterations, so the count of 500 checked after the loop holds
    // only if a read replaces the runs already there instead of adding to them.
    parametric::CParametricRunSet back;
    for (auto _ : state) {
        parametric::ReadParametricRunFile(back, Folder() + "/read.prd");
        benchmark::DoNotOptimize(back.NumRuns());
    }
    if (back.NumRuns() != 500) state.SkipWithError("the runs did not read back");
}
BENCHMARK(BM_ReadRunFile)->Unit(benchmark::kMillisecond);

void BM_FillRunsGrid(benchmark::State& state) {
    if (!LoadOffice()) return state.SkipWithError("office not read");
    parametric::CParametricRunSet runs;
    MakeRuns(runs);
    // The grid outlives the iterations: only the first fill meets a new grid, the others refill
    // it.
    spread::CZqGridCtrl grid;
    for (auto _ : state) benchmark::DoNotOptimize(parametric::FillRunsGrid(grid, runs));
}
BENCHMARK(BM_FillRunsGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the QApplication is constructed, so the variable has to
    // be set before that; a value given by the caller is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::ScopedMessageBoxCapture boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(Folder());
    return 0;
}
