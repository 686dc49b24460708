// Benchmarks of the conversion's foundation, one core: the wizard dictionary
// load on the shipped definition and keyword lines of mixed kinds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bricolar/text_writer.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace {

std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

void LoadWizardDictionary(benchmark::State& state) {
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1) != 1) {
        state.SkipWithError("Orlimo.bin not found (set TERMOVA_BIN_DIR)");
        return;
    }
    for (auto _ : state) {
        bricolar::test::ResetWizardDictionary();
        std::string error;
        benchmark::DoNotOptimize(bricolar::LoadWizardDictionary(&error));
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(LoadWizardDictionary)->Unit(benchmark::kMillisecond);

// 100,000 keyword lines: reals, texts, raw words, real lists and quoted lists.
void WriteKeywordLines(benchmark::State& state) {
    const std::string path = "/tmp/bricolar_bench.inp";
    const float hours[24] = {0, 0, 0, 0, 0, 0, 0.1f, 0.5f, 0.9f, 0.9f, 0.9f, 0.9f,
                             0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.5f, 0.3f, 0.1f, 0.1f, 0, 0, 0};
    const char* week[10] = {"Wd", "Wd", "Wd", "Wd", "Wd", "Sat", "Sun", "Sun", "Wd", "Wd"};
    for (auto _ : state) {
        util::CZqTextFile file(path, util::CZqTextFile::modeWrite);
        for (int i = 0; i < 20000; ++i) {
            bricolar::WriteFloatKeyword(&file, "AREA", 1250.5f + static_cast<float>(i));
            bricolar::WriteStringKeyword(&file, "SPACE", "South Perim Spc (G.S1)", bricolar::kDoubleQuote);
            bricolar::WriteRawKeyword(&file, "TYPE", "FRACTION");
            bricolar::WriteFloatListKeyword(&file, "VALUES", hours, 24, true, 3, bricolar::kNoDefault);
            bricolar::WriteQuotedListKeyword(&file, "DAY-SCHEDULES", week, 10, bricolar::kMarkWeek);
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(WriteKeywordLines)->Unit(benchmark::kMillisecond);

}  // namespace
