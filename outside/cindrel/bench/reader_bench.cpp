// Reading a 5 MB input file of 20,000 components (seven numbers and a forward
// reference each) into a new model.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cindrel/reader.h"

namespace {

std::string Dictionary() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/cindrel-test/ReaderBench.bin";
}

constexpr int kComponents = 20000;

std::string MakeInput() {
    std::string path = (std::filesystem::temp_directory_path() / "cindrel_reader_bench.inp").string();
    std::ofstream out(path, std::ios::binary);
    out << "INPUT ..\r\n\r\n";
    char line[128];
    for (int i = 0; i < kComponents; ++i) {
        out << "\"Component " << i << "\" = BULK\r\n";
        for (int k = 1; k <= 7; ++k) {
            // The padding lines up the equals signs with the NEXT line. Component 2 gets B3 = 3.5;
            // the largest value, 5006.75, still fits the six digits of %g.
            std::snprintf(line, sizeof line, "   B%-15d = %g\r\n", k, i * 0.25 + k);
            out << line;
        }
        // The last component wraps round to Component 0, so every reference names a component that
        // the file defines.
        out << "   NEXT             = \"Component " << (i + 1) % kComponents << "\"\r\n";
        out << "   ..\r\n\r\n";
    }
    out << "END ..\r\nCOMPUTE ..\r\nSTOP ..\r\n";
    // The stream closes on return, which flushes the text before the file's size is taken.
    return path;
}

// The input is written once and removed at exit.
struct Input {
    std::string path = MakeInput();
    ~Input() {
        std::error_code ec;
        // The error code form reports a failed removal without throwing, as a destructor must not.
        std::filesystem::remove(path, ec);
    }
};

void BM_ReadInputFile(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static keeps the file from being written again.
    static const Input input;
    const std::string& path = input.path;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    for (auto _ : state) {
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Dictionary(), path, cindrel::ReadOptions(), &r);
        // A read that stops early would look fast, so errors or a wrong component count void the
        // result.
        if (!m || r.errors != 0 || r.components != kComponents) {
            state.SkipWithError("the read failed");
            return;
        }
        benchmark::DoNotOptimize(m->NumErrors());
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ReadInputFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
