// Start-up of the application object on the shipped data of the build folder
// (steps 1-21: INI files, edition, UI strings, dictionary, extension layer,
// type strings, status lists, the frame shown), then shut-down.
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "shell/zq2_app.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

shell::CZq2App& App() {
    static int argc = 1;
    static char name[] = "termova";
    static char* argv[] = {name, nullptr};
    static shell::CZq2App* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new shell::CZq2App(argc, argv);
    }();
    return *app;
}

void BM_StartUp(benchmark::State& state) {
    shell::CZq2App& app = App();
    const std::string module = ProgramFolder() + "termova";
    for (auto _ : state) {
        shell::ResetAppContext();
        shell::ClearTypeStrings();
        const bool ok = app.InitInstance({"--log-messages"}, module);
        benchmark::DoNotOptimize(ok);
        app.ExitInstance();
        if (!ok || app.m_stepLog.size() < 21) state.SkipWithError("start-up did not complete");
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
