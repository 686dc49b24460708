// Loading the shipped dialog definitions: parsing the text and reading the
// cache the parse wrote. Run from the build's bin folder (or with
// TERMOVA_BIN_DIR set):  bin/formvane_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cindrel/model.h"
#include "formvane/formvane.h"
#include "platform/msgbox.h"

namespace {

std::string Bin() {
    const char* b = std::getenv("TERMOVA_BIN_DIR");
    return b ? b : ".";
}

struct Setup {
    std::string key, text, cache;
    Setup() {
        key = Bin() + "/VetraKey.bin";
        text = Bin() + "/Screens/VetraDialogs.txt";
        // The process id keeps benchmark runs going on at the same time from sharing one cache
        // file.
        cache = (std::filesystem::temp_directory_path() / ("formvane-bench-" + std::to_string(::getpid()) + ".bin")).string();
        cindrel::InstallModel(cindrel::Model::Create(key));
    }
    // Removing a file that was never written is not an error, so this also works when only the
    // parse benchmark ran.
    ~Setup() { std::filesystem::remove(cache); }
};

// Built on first use and destroyed at exit. Every load takes its paths from here, so the model is
// installed before the first load starts.
Setup& S() {
    static Setup s;
    return s;
}

// Passes 1 for alwaysParse, so every iteration reads the definitions from the text.
void BM_ParseDialogText(benchmark::State& state) {
    platform::ScopedMessageBoxCapture boxes;
    for (auto _ : state)
        if (!Formvane_ReadDialogDefinitions(nullptr, S().key.c_str(), S().text.c_str(), "", 1, 1))
            state.SkipWithError("the dialog file did not load");
}
BENCHMARK(BM_ParseDialogText)->Unit(benchmark::kMillisecond);

void BM_ReadDialogCache(benchmark::State& state) {
    platform::ScopedMessageBoxCapture boxes;
    // Writes the cache ahead of the timed loop. The loop then passes 0 with the same key and text
    // files, which lets the cache header match.
    Formvane_ReadDialogDefinitions(nullptr, S().key.c_str(), S().text.c_str(), S().cache.c_str(), 1, 1);
    for (auto _ : state)
        if (!Formvane_ReadDialogDefinitions(nullptr, S().key.c_str(), S().text.c_str(), S().cache.c_str(), 0, 1))
            state.SkipWithError("the cache did not load");
}
BENCHMARK(BM_ReadDialogCache)->Unit(benchmark::kMillisecond);

}  // namespace
