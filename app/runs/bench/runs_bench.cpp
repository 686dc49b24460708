// Timings: the listing files of a project in a folder of 2,000 files, and a
// 6 MB download from a web server on the loopback address.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../tests/local_server.h"
#include "runs/http_download.h"
#include "util/sim_files.h"

namespace {

namespace fs = std::filesystem;

void BM_ListProjectSimFiles2000(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("runs_bench_list_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Odd numbers give names such as "Office - Run 1.SIM", even ones "Other - Run 0.SIM", so 1,000
    // files carry the project's name and 1,000 do not. Each temporary stream closes at the end of
    // its statement.
    for (int i = 0; i < 2000; ++i)
        std::ofstream(dir / ((i % 2 ? "Office - Run " : "Other - Run ") + std::to_string(i) + ".SIM")) << "x";
    std::vector<std::string> paths, runs;
    std::vector<std::time_t> times;
    // Only the path of Office.zq2 is passed; no such file is created here.
    for (auto _ : state) benchmark::DoNotOptimize(util::ListProjectSimFiles((dir / "Office.zq2").string(), paths, runs, times));
    state.counters["listed"] = double(paths.size());
    fs::remove_all(dir);
}
BENCHMARK(BM_ListProjectSimFiles2000)->Unit(benchmark::kMillisecond);

void BM_Download6MB(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("runs_bench_dl_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "root");
    // The temporary stream is destroyed at the end of the statement, so all 6,000,000 bytes are
    // written before the server starts.
    std::ofstream(dir / "root" / "six.bin", std::ios::binary) << std::string(6 * 1000 * 1000, 'w');
    runs_test::LocalServer server(dir / "root");
    for (auto _ : state) {
        // The target lies beside the served root, not in it, and every iteration uses the same
        // path.
        const runs::DownloadResult r =
            runs::DownloadToFile(server.Address() + "/six.bin", (dir / "got").string(), {}, nullptr, nullptr);
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Download6MB)->Unit(benchmark::kMillisecond);

}  // namespace
