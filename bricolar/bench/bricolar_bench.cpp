// Benchmarks of the conversion's foundation, one core: the wizard dictionary
// load on the shipped definition and keyword lines of mixed kinds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bricolar/bricolar.h"
#include "bricolar/text_writer.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace {

// Times three parts of the conversion: the wizard dictionary load, the keyword writers and a whole
// project turned into a file. The first and the last open the definition ahead of the timed loop
// and close it afterwards, so opening it is not measured; the writers need no definition. A failed
// setup reports through SkipWithError and returns before the loop starts. Directories come from
// environment variables, with the current directory as the fallback.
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
        // The reset sits inside the loop so that every pass starts from the same state; its own
        // cost is therefore part of the measured time.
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
        // The file object lives for one pass, so opening it and destroying it are timed along with
        // the lines.
        util::CZqTextFile file(path, util::CZqTextFile::modeWrite);
        for (int i = 0; i < 20000; ++i) {
            // The value changes each round, from 1250.5 to 21249.5, and both ends and all steps
            // between are exact in a float. The other four lines repeat unchanged.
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

// The schematic-design box's skeleton (the steps built so far: input line to
// the baseline, rates, reports and the closing lines), dictionary loaded.
void ConvertSdBoxSkeleton(benchmark::State& state) {
    const char* source = std::getenv("TERMOVA_SOURCE_DIR");
    const std::string project = std::string(source ? source : ".") + "/examples/wizard/sd-box.zqt";
    // The definition has to be open before the project text is read, and the || keeps that order:
    // a failed open skips the read.
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1) != 1 || ZIV_ReadProjectText(project.c_str()) != 1) {
        state.SkipWithError("Orlimo.bin or the SD box not found (set TERMOVA_BIN_DIR and TERMOVA_SOURCE_DIR)");
        return;
    }
    const std::string out = "/tmp/bricolar_bench_sd.inp";
    for (auto _ : state) {
        // A new string for each pass keeps messages from piling up across passes.
        std::string messages;
        benchmark::DoNotOptimize(Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr,
                                                        nullptr, nullptr));
    }
    std::remove((out + ".partial").c_str());
    ZIV_CloseOrlimo();
}
BENCHMARK(ConvertSdBoxSkeleton)->Unit(benchmark::kMillisecond);

}  // namespace
