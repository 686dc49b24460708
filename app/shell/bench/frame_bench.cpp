// A module switch and a mode switch of the main frame on an empty project
// (the building database with one Project object), offscreen.
#include "orlimo/orlimo.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/shared_gdi.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string ProgramFolder() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. If it
    // fails, "./x" stands in and the folder becomes "./".
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

// The frame is built on the first call and shared by both benchmarks, so whatever state one leaves
// is where the other starts. Each calls this before its loop, which keeps the set-up out of the
// timing.
shell::CMainFrame& Frame() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "frame_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<shell::CMainFrame> frame = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Never deleted, so the static frame still has an application when it is destroyed at
        // exit.
        new QApplication(argc, argv);
        shell::ResetAppContext();
        shell::g_bFirstCreation = 0;
        shell::g_bFirstPaint = 0;
        util::InitSharedGDIObjects(nullptr);
        ZIV_InitOrlimo((ProgramFolder() + "Orlimo.bin").c_str());
        std::string message;
        shell::LoadOrlimoIDs(message);
        ZIV_CreateObject(shell::OrlimoTypeID("Project"), "Empty");
        auto f = std::make_unique<shell::CMainFrame>();
        f->OnCreate();
        f->SetProgramMode(-1, -1, true);
        f->resize(1000, 700);
        f->show();
        QApplication::processEvents();
        return f;
    }();
    return *frame;
}

void BM_ModuleSwitch(benchmark::State& state) {
    shell::CMainFrame& f = Frame();
    int module = 0;
    for (auto _ : state) {
        // Runs 1, 2, 3, 4, 5, 0, so consecutive passes never ask for the same module.
        module = (module + 1) % 6;
        f.SetInputModule(module, true);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the replaced view
    }
}
BENCHMARK(BM_ModuleSwitch)->Unit(benchmark::kMillisecond);

void BM_ModeSwitch(benchmark::State& state) {
    shell::CMainFrame& f = Frame();
    int mode = 0;
    for (auto _ : state) {
        mode = 1 - mode;
        f.SetProgramMode(mode, -1, true);
        QApplication::processEvents();
        // processEvents leaves deferred deletions pending here, so they are flushed explicitly;
        // otherwise replaced widgets would pile up over the iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ModeSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
