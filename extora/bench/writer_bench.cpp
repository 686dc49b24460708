// Writing an input file of 20,000 components: 100 floors, 2,000 spaces,
// 8,000 exterior walls and 9,900 windows, each with a few user values, in the
// shipped command order. Run from the bin folder: ./extora_writer_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "cindrel/model.h"
#include "extora/writer.h"
#include "platform/msgbox.h"

namespace {

// Falls back to the current directory, which is why an unset variable works when started from the
// bin folder.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d != nullptr ? d : ".";
}

// The library may call this function several times while settling the iteration count, so each
// call builds its own model and clears it at the end.
void BM_WriteInputFile20000(benchmark::State& state) {
    std::string error;
    // The process id keeps concurrent runs from sharing the cache and output file.
    const std::string dir = (std::filesystem::temp_directory_path() / ("extora-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    auto m = cindrel::Model::Create(BinDir() + "/VetraKey.bin", &error, dir + "/VetraKey.cache");
    if (!m) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Bound before the move below, which leaves m empty.
    cindrel::Model& model = *m;
    cindrel::InstallModel(std::move(m));
    cindrel::ModelBuilder b(model);
    int components = 0, windows = 0;
    for (int f = 0; f < 100; ++f) {
        const std::string floor = "Floor " + std::to_string(f);
        b.Add("FLOOR", floor).Set("FLOOR-HEIGHT", 12.0).Set("Z", 12.0 * f);
        ++components;
        for (int s = 0; s < 20; ++s) {
            // Each name extends its parent's, so it is unique in the building: the longest, "Floor
            // 99 Space 19 Wall 3 Win 1", has 30 characters.
            const std::string space = floor + " Space " + std::to_string(s);
            b.Add("SPACE", space, floor).Set("ZONE-TYPE", "CONDITIONED").Set("X", 10.0 * s);
            ++components;
            for (int w = 0; w < 4; ++w) {
                const std::string wall = space + " Wall " + std::to_string(w);
                b.Add("EXTERIOR-WALL", wall, space).Set("X", 1.0 * w).Set("AZIMUTH", 90.0 * w);
                ++components;
                // One window per wall, two on the first 1,900 walls.
                for (int k = 0; k < (windows < 3800 ? 2 : 1) && windows < 9900; ++k) {
                    // Windows start at X 2 and 12; at 8.5 wide, the first ends at 10.5, clear of
                    // the second.
                    b.Add("WINDOW", wall + " Win " + std::to_string(k), wall).Set("HEIGHT", 5.0).Set("WIDTH", 8.5)
                        .Set("X", 2.0 + 10.0 * k);
                    ++components;
                    // The loop condition rereads this count: 1,900 walls x 2 = 3,800, then the
                    // other 6,100 walls get one each, 9,900 in all.
                    ++windows;
                }
            }
        }
    }
    const std::string out = dir + "/big.inp";
    for (auto _ : state) {
        if (WriteVetraToFile(out.c_str(), 0, 0) != 1) state.SkipWithError("write failed");
    }
    state.counters["components"] = components;
    // Must be read before remove_all deletes the file.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
    cindrel::InstallModel(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteInputFile20000)->Unit(benchmark::kMillisecond);

}  // namespace
