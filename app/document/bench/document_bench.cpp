// The open road and the save road of a 500-zone project: 500 SPACE with
// 2,000 EXTERIOR-WALL and 1,000 WINDOW, 500 ZONE under 10 SYSTEM, and one
// BOILER, written by the generator below; no progress window, offscreen.
#include "tower.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Setup = towerbench::Tower;

// The project read and saved once.
Setup& S() {
    static Setup s("document-bench", false);
    static const bool saved = s.error.empty() && s.doc->SaveProject(s.path, true);
    if (!saved && s.error.empty()) s.error = "the first save failed";
    return s;
}

void BM_OpenProject500Zones(benchmark::State& state) {
    Setup& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!s.doc->OpenProject(s.path, 0, 0, 0, 0, 0, 0)) {
            state.SkipWithError("the open failed");
            break;
        }
    }
}
BENCHMARK(BM_OpenProject500Zones)->Unit(benchmark::kMillisecond);

void BM_SaveProject500Zones(benchmark::State& state) {
    Setup& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!s.doc->SaveProject(s.path, true)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveProject500Zones)->Unit(benchmark::kMillisecond);

}  // namespace
