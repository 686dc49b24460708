// The help index on the shipped engine help: building it from the contents
// file (a rebuild, the cache removed first) and loading it from the cache
// (what every document creation does).
//
//   help_bench  (run from the bin folder, or with TERMOVA_BIN_DIR set)
#include "editing/vetra_help.h"
#include "keyloom/keyloom.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Compares two ways of constructing the help index, both on a private copy of the shipped help
// folder. The copy and the engine dictionary are prepared once, on first use, and the folder is
// deleted at exit. One benchmark deletes the cache before each construction; the other writes it
// first and then checks that the contents file was not opened again.
struct Setup {
    fs::path dir;
    std::string bin;
    bool ok = false;
    Setup() {
        const char* b = std::getenv("TERMOVA_BIN_DIR");
        bin = b ? b : ".";
        // The process id keeps runs at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("help-bench-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::copy(bin + "/Help", dir, fs::copy_options::recursive, ec);
        // The dictionary is loaded only if the copy succeeded; either failure leaves ok false and
        // both benchmarks skip.
        ok = !ec && LoadVetraKeyFile((bin + "/VetraKey.bin").c_str(), "help bench", nullptr) == 1;
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    editing::HelpFiles Files() const {
        // The index file lies in the copy, so removing it leaves the shipped folder untouched.
        return editing::HelpFiles::InFolder(dir.string(), (dir / "Kelvo-HelpConfig.txt").string(),
                                            bin + "/VetraKey.bin");
    }
};

Setup& S() {
    static Setup s;
    return s;
}

void BuildFromContents(benchmark::State& state) {
    if (!S().ok) {
        state.SkipWithError("no shipped help or dictionary");
        return;
    }
    const editing::HelpFiles files = S().Files();
    for (auto _ : state) {
        // Without this only the first round would build; a missing file does no harm, so the
        // result is ignored.
        std::remove(files.indexFile.c_str());
        editing::CVetraHelp help(files, editing::HelpDictionary::FromKeyloom(), nullptr);
        benchmark::DoNotOptimize(help.CommandCount());
    }
}
BENCHMARK(BuildFromContents)->Unit(benchmark::kMillisecond);

void LoadFromCache(benchmark::State& state) {
    if (!S().ok) {
        state.SkipWithError("no shipped help or dictionary");
        return;
    }
    const editing::HelpFiles files = S().Files();
    { editing::CVetraHelp first(files, editing::HelpDictionary::FromKeyloom(), nullptr); }
    // Read after the warm-up above, whose own opening of the contents must not count.
    const int opens = editing::CVetraHelp::ContentsOpenCount();
    for (auto _ : state) {
        editing::CVetraHelp help(files, editing::HelpDictionary::FromKeyloom(), nullptr);
        benchmark::DoNotOptimize(help.CommandCount());
    }
    if (editing::CVetraHelp::ContentsOpenCount() != opens) state.SkipWithError("the cache was not used");
}
BENCHMARK(LoadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
