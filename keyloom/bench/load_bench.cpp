// Loading the compiled dictionary: cold (no cache: the keyword file is read and
// the cache written), warm (from the cache), and the keyword file alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "keyloom/keyloom.h"

namespace {

// Without TERMOVA_BIN_DIR the keyword file is looked for in the current directory, as
// "./VetraKey.bin".
std::string KeywordFile() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VetraKey.bin";
}

// The process id in the name keeps benchmark runs going on at the same time from deleting or
// rewriting each other's cache.
std::string CachePath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/keyloom-bench-" + std::to_string(::getpid()) + ".cache";
}

void BM_LoadCold(benchmark::State& state) {
    const std::string key = KeywordFile(), cache = CachePath();
    for (auto _ : state) {
        // The delete is left out of the timing but must come before every load: the load writes
        // the cache, so the next iteration would otherwise be a warm one.
        state.PauseTiming();
        std::remove(cache.c_str());
        state.ResumeTiming();
        if (!LoadVetraKeyFile(key.c_str(), "bench", cache.c_str())) state.SkipWithError("load failed");
    }
    std::remove(cache.c_str());
}
BENCHMARK(BM_LoadCold);

void BM_LoadWarm(benchmark::State& state) {
    const std::string key = KeywordFile(), cache = CachePath();
    // This untimed load writes the cache, with the same version and path as the loop, so that even
    // the first timed load can read it.
    if (!LoadVetraKeyFile(key.c_str(), "bench", cache.c_str())) state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!LoadVetraKeyFile(key.c_str(), "bench", cache.c_str())) state.SkipWithError("load failed");
    }
    std::remove(cache.c_str());
}
BENCHMARK(BM_LoadWarm);

void BM_LoadKeywordFileOnly(benchmark::State& state) {
    const std::string key = KeywordFile();
    for (auto _ : state) {
        if (!LoadVetraKeyFile(key.c_str(), "bench", nullptr)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadKeywordFileOnly);

void BM_KeywordLookup(benchmark::State& state) {
    const std::string key = KeywordFile();
    // Lookups answer from the process-wide tables, so the load comes first, outside the timing.
    LoadVetraKeyFile(key.c_str(), "bench", nullptr);
    // The command's index is found once, so the loop times the keyword lookup alone.
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    for (auto _ : state) benchmark::DoNotOptimize(KLOOMGetVetraKeywordIndex("C-SUB-SRC-BTUH", space, 1));
}
BENCHMARK(BM_KeywordLookup);

}  // namespace
