// The post-run files of the office's year run (the real result files through
// the real reader), and the HVAC summary of a 500-zone tower (10 systems of 50
// zones, one boiler) with its zones asked six or two to a call.
//
//   EXPORTS_RUNNAGATE=<runnagate> EXPORTS_SOURCE=<source folder> \
//   TERMOVA_BIN_DIR=<bin folder> taskset -c 3 bin/app_exports_bench
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "exports/hvac_summary.h"
#include "exports/post_run_csv.h"
#include "platform/msgbox.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using namespace exports;

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

std::string Bin() { return Env("TERMOVA_BIN_DIR", "."); }

bool Install(const std::string& input) {
    cindrel::ReadOptions options;
    cindrel::ReadResult result;
    auto model = cindrel::ReadModel(Bin() + "/VetraKey.bin", input, options, &result);
    if (!model) return false;
    platform::ScopedMessageBoxCapture boxes;
    cindrel::InstallModel(std::move(model));
    return true;
}

// The office run once, in a folder of its own.
struct OfficeRun {
    fs::path dir;
    std::string base;
    bool ok = false;
    OfficeRun() {
        dir = fs::temp_directory_path() / ("exports-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ifstream in(Env("EXPORTS_SOURCE", ".") + "/examples/office.inp", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        text = std::regex_replace(text, std::regex("SYSTEMS-REPORT SUMMARY = \\( SS-A SS-F SS-K \\)"),
                                  "SYSTEMS-REPORT SUMMARY = ( SS-A SS-F SS-K ) VERIFICATION = ( SV-A )");
        text = std::regex_replace(text, std::regex("PLANT-REPORT SUMMARY = \\( BEPS PS-E PS-F \\)"),
                                  "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F PS-H )");
        const std::string input = (dir / "Office - Baseline Design.inp").string();
        std::ofstream(input, std::ios::binary) << text;
        base = (dir / "Office - Baseline Design").string();
        const std::string cmd = "'" + Env("EXPORTS_RUNNAGATE", "runnagate") + "' --quiet --no-progress --run-dir '" +
                                dir.string() + "' '" + input + "' '" + Bin() + "/weather/Chicago_IL.bin' > /dev/null 2>&1";
        ok = std::system(cmd.c_str()) == 0 && Install(input);
    }
    ~OfficeRun() { fs::remove_all(dir); }
};

void BM_OfficeThreeFiles(benchmark::State& state) {
    static OfficeRun run;
    if (!run.ok) {
        state.SkipWithError("the office run or its model failed");
        return;
    }
    const PostRunSwitches all{true, true, true};
    for (auto _ : state) {
        YieldsetResultSource source(Bin(), run.base);
        std::string log;
        WritePostRunCSVFiles(source, all, run.base, 1767000000, true, log);
    }
}
BENCHMARK(BM_OfficeThreeFiles)->Unit(benchmark::kMillisecond);

// Every question answered with 1 (as a one-day run's summary would answer).
class OnesSource : public ResultSource {
public:
    int Multiple(int, const std::vector<ResultAsk>& asks, int maxValues, std::vector<float>& values) override {
        const int n = std::min(static_cast<int>(asks.size()), maxValues);
        values.assign(static_cast<std::size_t>(maxValues), 1.0f);
        ++calls;
        return n;
    }
    int Single(int, const std::string&, const std::string&, int maxValues, std::vector<float>& values) override {
        values.assign(static_cast<std::size_t>(maxValues), 1.0f);
        ++calls;
        return 1;
    }
    long calls = 0;
};

void BM_TowerHVACSummary(benchmark::State& state) {
    static fs::path dir = fs::temp_directory_path() / ("exports-tower-" + std::to_string(::getpid()));
    static bool ok = [] {
        fs::create_directories(dir);
        std::string t = "INPUT ..\n";
        for (int s = 1; s <= 500; ++s) t += "\"S" + std::to_string(s) + "\" = SPACE ..\n";
        for (int y = 1; y <= 10; ++y) {
            t += "\"Sys" + std::to_string(y) + "\" = SYSTEM TYPE = " + (y % 2 == 0 ? "PTAC" : "VAVS") + " ..\n";
            for (int z = 1; z <= 50; ++z) {
                const int s = (y - 1) * 50 + z;
                t += "\"Z" + std::to_string(s) + "\" = ZONE SPACE = \"S" + std::to_string(s) + "\" ..\n";
            }
        }
        t += "\"Boiler 1\" = BOILER TYPE = HW-BOILER ..\nEND ..\nCOMPUTE ..\nSTOP ..\n";
        const std::string input = (dir / "tower.inp").string();
        std::ofstream(input, std::ios::binary) << t;
        return Install(input);
    }();
    if (!ok) {
        state.SkipWithError("the tower model did not read");
        return;
    }
    long calls = 0;
    for (auto _ : state) {
        OnesSource source;
        std::string log;
        WriteHVACSummaryCSV(source, (dir / "Tower - Run").string(), 1767000000, true, log);
        calls = source.calls;
    }
    state.counters["reader calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_TowerHVACSummary)->Unit(benchmark::kMillisecond);

}  // namespace
