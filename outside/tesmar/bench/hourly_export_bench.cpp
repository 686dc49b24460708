// Timing of the hourly results export: a year of twenty series (8,760 lines)
// from one hourly file, with the build's hourly-variable dictionary.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tesmar/tesmar.h"

namespace {

// Builds a synthetic hourly file in memory, saves it in the temporary directory and times the
// export that reads it back. Each record goes through one framing helper, and the file is written
// before the timed loop starts, so its cost stays out of the measurement. The series count sizes
// both the record declaring the series and every hour's record, so the two agree.
const int kSeries = 20;

// Appends one record between two equal 4-byte lengths that count the payload alone. Text goes
// ahead of the words: the 32-byte name with 22 words gives 32 + 88 = 120.
void Frame(std::vector<std::uint8_t>& out, const std::vector<std::int32_t>& words, const char* text = nullptr,
           std::size_t textBytes = 0) {
    const std::int32_t n = std::int32_t(words.size() * 4 + textBytes);
    auto put = [&](const void* p, std::size_t k) {
        auto b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + k);
    };
    put(&n, 4);
    if (text) put(text, textBytes);
    put(words.data(), words.size() * 4);
    put(&n, 4);
}

std::string WriteRun() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tesmar-hourly-bench";
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> f;
    std::string header(632, ' ');
    const std::int32_t one = 1;
    // The header is blank-filled text, so the integer is copied over its first four bytes as
    // binary.
    std::memcpy(&header[0], &one, 4);
    std::memcpy(&header[8], "01/01/2006", 10);
    Frame(f, {}, header.data(), header.size());
    std::vector<std::int32_t> block(47, 0);
    block[46] = 1;
    Frame(f, block);
    std::vector<std::int32_t> comp = {1114, kSeries};
    for (int v = 1; v <= kSeries; ++v) comp.push_back(v);
    Frame(f, comp, "GLOBAL                          ", 32);
    // February has 28 days to match 2006, giving 365 x 24 = 8,760 hour records.
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= days[m - 1]; ++d)
            for (int h = 1; h <= 24; ++h) {
                std::vector<std::int32_t> r = {2006, m, d, h, 0};
                for (int s = 0; s < kSeries; ++s) {
                    // Values repeat from day to day: month 2, hour 3, series 4 gives 23 + 1 = 24.
                    const float x = float(m * 10 + h) + 0.25f * float(s);
                    std::int32_t w;
                    // Copies the float's bits unchanged; a conversion to integer would drop the
                    // quarter steps.
                    std::memcpy(&w, &x, 4);
                    r.push_back(w);
                }
                Frame(f, r);
            }
    const std::string run = (dir / "Bench - Run").string();
    std::FILE* out = std::fopen((run + ".lin").c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    // The returned path lacks the ".lin" extension.
    return run;
}

void BM_ExportYearOfTwentySeries(benchmark::State& state) {
    const std::string run = WriteRun();
    std::string written, error;
    std::vector<std::string> titles;
    for (auto _ : state) {
        const int ok = KvLib_ExportHourlyResults(TESMAR_BENCH_BIN_DIR, run, "bench", written, titles, error);
        if (!ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ExportYearOfTwentySeries)->Unit(benchmark::kMillisecond);

}  // namespace
