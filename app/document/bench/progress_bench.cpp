// Reading a 500-zone input file (500 SPACE with 2,000 EXTERIOR-WALL and 1,000
// WINDOW, 500 ZONE under 10 SYSTEM, one BOILER) with the load-progress window
// shown and its details on, against the same read without the window.
// Offscreen, with its own QApplication.
#include "document/open_progress.h"
#include "tower.h"

#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Setup = towerbench::Tower;

// Built on the first call, which comes from a running benchmark and so after main has made the
// QApplication. Later calls return the same object, so a setting or service changed on its
// document carries over to the next benchmark.
Setup& S() {
    static Setup s("progress-bench", true);
    return s;
}

// Both settings are written on each call, "0" as well as "1", because the other variant may have
// run before. Writing them ahead of the loop keeps that work out of the measured time.
void Read(benchmark::State& state, bool window) {
    Setup& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    util::WriteINIString("preferences", "ShowVetraReadProgress", window ? "1" : "0");
    util::WriteINIString("preferences", "ShowVetraReadDetails", window ? "1" : "0");
    for (auto _ : state) {
        // A result of 0 means success. SkipWithError only marks the run as failed and does not
        // leave the loop, hence the break.
        if (s.doc->ReadInputFile(0, false, s.path, true, true, 0, 0) != 0) {
            state.SkipWithError("the read failed");
            break;
        }
    }
}

void BM_ReadInput500ZonesWithoutWindow(benchmark::State& state) { Read(state, false); }
BENCHMARK(BM_ReadInput500ZonesWithoutWindow)->Unit(benchmark::kMillisecond);

void BM_ReadInput500ZonesWindowWithDetails(benchmark::State& state) { Read(state, true); }
BENCHMARK(BM_ReadInput500ZonesWindowWithDetails)->Unit(benchmark::kMillisecond);

// The reader's own share of a read with a callback: one that does nothing.
int NoProgress(int, long, int, int) { return 0; }
void BM_ReadInput500ZonesEmptyCallback(benchmark::State& state) {
    Setup& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    util::WriteINIString("preferences", "ShowVetraReadProgress", "0");
    // The document is shared, so its own reader is kept here and put back after the loop;
    // otherwise later reads would go on using the replacement with the empty callback.
    auto plain = s.doc->m_services.readInputFile;
    s.doc->m_services.readInputFile = [](int units, int noFile, int maxDeps, int readerFlag) {
        return ReadKelvoVetraInputFile(units, noFile, maxDeps, shell::g_nInputReaderFlag, readerFlag, NoProgress);
    };
    for (auto _ : state) s.doc->ReadInputFile(0, false, s.path, true, true, 0, 0);
    s.doc->m_services.readInputFile = plain;
}
BENCHMARK(BM_ReadInput500ZonesEmptyCallback)->Unit(benchmark::kMillisecond);

// The parts: creating and destroying the window, and 4,000 component
// reports to a window with details on.
void BM_WindowCreateAndDestroy(benchmark::State& state) {
    S();
    util::WriteINIString("preferences", "ShowVetraReadDetails", "1");
    for (auto _ : state) {
        shell::COpenProgressWnd w(nullptr, true, std::string());
        w.Hide();
    }
}
BENCHMARK(BM_WindowCreateAndDestroy)->Unit(benchmark::kMillisecond);

void BM_FourThousandComponentReports(benchmark::State& state) {
    S();
    util::WriteINIString("preferences", "ShowVetraReadDetails", "1");
    shell::COpenProgressWnd w(nullptr, true, std::string());
    w.SetRange(0, 4000, 1);
    // ReadProgressCallback is given no window, so the global names the one in use. It is cleared
    // after the loop, before w is destroyed, so that it never points at a dead window.
    shell::g_pActiveOpenProgressWnd = &w;
    // One iteration is all 4,000 reports: a printed time of 8 ms would mean 2 microseconds a
    // report.
    for (auto _ : state)
        for (int line = 1; line <= 4000; ++line) shell::ReadProgressCallback(2, line, 8, 0);
    shell::g_pActiveOpenProgressWnd = nullptr;
}
BENCHMARK(BM_FourThousandComponentReports)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
