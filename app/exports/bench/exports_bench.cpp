// The post-run files of the office's year run, and the HVAC summary of a
// one-day run of a 500-zone tower (10 systems of 50 zones, one boiler, its
// zones asked six to a call), both from the real result files through the
// real reader.
//
//   EXPORTS_RUNNAGATE=<runnagate> EXPORTS_SOURCE=<source folder> \
//   TERMOVA_BIN_DIR=<bin folder> taskset -c 3 bin/app_exports_bench
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "exports/hourly_export.h"
#include "exports/hvac_summary.h"
#include "exports/post_run_csv.h"
#include "platform/msgbox.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using namespace exports;

namespace {

// A variable that is set but empty gives the empty string; the fallback is used only when the
// variable is unset.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

std::string Bin() { return Env("TERMOVA_BIN_DIR", "."); }

// Reads the input into a model and makes it the current one. The exports take their components
// from that current model rather than from the result source, so this has to succeed before an
// export is timed.
bool Install(const std::string& input) {
    cindrel::ReadOptions options;
    cindrel::ReadResult result;
    auto model = cindrel::ReadModel(Bin() + "/VetraKey.bin", input, options, &result);
    if (!model) return false;
    // Declared before the install so that it is alive for the whole of it.
    platform::ScopedMessageBoxCapture boxes;
    cindrel::InstallModel(std::move(model));
    return true;
}

// The office run once, in a folder of its own.
struct OfficeRun {
    fs::path dir;
    std::string base;
    bool ok = false;
    // Every step runs here, outside the timed loop; ok stays false unless the engine exits with 0
    // and the model then installs.
    OfficeRun() {
        // The process id keeps two benchmark processes running at once out of each other's folder.
        dir = fs::temp_directory_path() / ("exports-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ifstream in(Env("EXPORTS_SOURCE", ".") + "/examples/office.inp", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        // The pattern matches this exact spacing only; when office.inp has no such text, it passes
        // through unchanged and no error is raised.
        text = std::regex_replace(text, std::regex("SYSTEMS-REPORT SUMMARY = \\( SS-A SS-F SS-K \\)"),
                                  "SYSTEMS-REPORT SUMMARY = ( SS-A SS-F SS-K ) VERIFICATION = ( SV-A )");
        text = std::regex_replace(text, std::regex("PLANT-REPORT SUMMARY = \\( BEPS PS-E PS-F \\)"),
                                  "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F PS-H )");
        const std::string input = (dir / "Office - Baseline Design.inp").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the engine is started on it.
        std::ofstream(input, std::ios::binary) << text;
        base = (dir / "Office - Baseline Design").string();
        // The quotes keep each path one shell argument, since the input's name contains blanks.
        const std::string cmd = "'" + Env("EXPORTS_RUNNAGATE", "runnagate") + "' --quiet --no-progress --run-dir '" +
                                dir.string() + "' '" + input + "' '" + Bin() + "/weather/Chicago_IL.bin' > /dev/null 2>&1";
        ok = std::system(cmd.c_str()) == 0 && Install(input);
    }
    ~OfficeRun() { fs::remove_all(dir); }
};

void BM_OfficeThreeFiles(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count; being
    // static, the run is made on the first call and its folder removed at program exit.
    static OfficeRun run;
    if (!run.ok) {
        state.SkipWithError("the office run or its model failed");
        return;
    }
    const PostRunSwitches all{true, true, true};
    for (auto _ : state) {
        // Built anew in each iteration, so its construction is part of the measured time.
        YieldsetResultSource source(Bin(), run.base);
        std::string log;
        // The fixed run time keeps the time passed to the files the same in every iteration, and
        // the true flag sends messages to the log instead of a box.
        WritePostRunCSVFiles(source, all, run.base, 1767000000, true, log);
    }
}
BENCHMARK(BM_OfficeThreeFiles)->Unit(benchmark::kMillisecond);

// The tower's one-day run (bench/write_tower.py writes its input).
void BM_TowerHVACSummary(benchmark::State& state) {
    static fs::path dir = fs::temp_directory_path() / ("exports-tower-" + std::to_string(::getpid()));
    static std::string base = (dir / "Tower - Day").string();
    // Initialised once, after dir and base, which the lambda uses.
    static bool ok = [] {
        fs::create_directories(dir);
        const std::string input = base + ".inp";
        const std::string write = "'" + Env("EXPORTS_PYTHON", "python3") + "' '" + Env("EXPORTS_SOURCE", ".") +
                                  "/app/exports/bench/write_tower.py' '" + Env("EXPORTS_SOURCE", ".") +
                                  "/examples/office.inp' '" + input + "'";
        const std::string run = "'" + Env("EXPORTS_RUNNAGATE", "runnagate") + "' --quiet --no-progress --run-dir '" +
                                dir.string() + "' '" + input + "' '" + Bin() + "/weather/Chicago_IL.bin' > /dev/null 2>&1";
        // The order matters: the script writes the input, the engine runs it, then the model is
        // read from it. The first failure stops the chain.
        return std::system(write.c_str()) == 0 && std::system(run.c_str()) == 0 && Install(input);
    }();
    if (!ok) {
        state.SkipWithError("the tower run or its model failed");
        return;
    }
    std::string log;
    for (auto _ : state) {
        YieldsetResultSource source(Bin(), base);
        // Cleared each time, so the label below shows the last iteration's messages only.
        log.clear();
        WriteHVACSummaryCSV(source, base, 1767000000, true, log);
    }
    if (!log.empty()) state.SetLabel(log.substr(0, 80));
}
BENCHMARK(BM_TowerHVACSummary)->Unit(benchmark::kMillisecond);

// The hourly export of a year with both flags (CSV, tagged file, zip) from
// series held in memory: eleven end uses of 8,760 hours, the office's size.
class MemorySeries : public ResultSource {
public:
    int Multiple(int, const std::vector<ResultAsk>&, int, std::vector<float>&) override { return -1; }
    int Single(int, const std::string&, const std::string&, int, std::vector<float>&) override { return -1; }
    int Hourly(int, const std::vector<HourlyAsk>& series, int hours, std::vector<float>& values) override {
        values.resize(series.size() * static_cast<std::size_t>(hours));
        // Values repeat by position and stay between 1.0 and 9.57; position 30 gives 1.0 + 6 x
        // 0.37 + 2 x 0.01 = 3.24.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(1.0 + (i % 24) * 0.37 + (i % 7) * 0.01);
        // The count covers all series together: two series of 8,760 hours give 17,520.
        return static_cast<int>(values.size());
    }
};

void BM_HourlyExportYear(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("exports-bench-hourly-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    MemorySeries source;
    HourlyExportModel model;
    // Must lie within 1900-2050, or the export writes nothing.
    model.runYear = 2001;
    model.officePower = 2;
    // One fraction per hour of a 365-day year, 8,760 in all; the cooking fractions stay empty,
    // which counts as 0 everywhere.
    model.officeFraction.assign(365 * 24, 0.5f);
    model.siteElements = {{"NAME", "office"}};
    std::string log;
    for (auto _ : state)
        if (!ExportHourlyResults(source, kHourlyExportCSV | kHourlyExportQzVis, (dir / "office - Baseline Design").string(),
                                 model, true, log))
            state.SkipWithError(log.c_str());
    fs::remove_all(dir);
}
BENCHMARK(BM_HourlyExportYear)->Unit(benchmark::kMillisecond);

}  // namespace
