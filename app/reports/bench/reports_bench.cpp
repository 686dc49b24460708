// Timing of reading report definitions (18 files of 200 entries each, as the
// results view does when it opens) and of loading a report of 12 hourly
// items of a year each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/msgbox.h"
#include "reports/report.h"
#include "yieldset/yieldset.h"

namespace {

// A scratch folder made on first use and removed at exit.
struct Scratch {
    std::filesystem::path dir;
    Scratch() : dir(std::filesystem::temp_directory_path() / ("termova-reports-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const std::filesystem::path& Folder() {
    static const Scratch scratch;
    return scratch.dir;
}

// Definitions of 200 entries (records introduced by a keyword): 10 colours,
// 10 headers, 10 data definitions of 8 items, 10 pages of two charts of two
// data records each, and 20 chart groups.
std::string Definitions(int n) {
    std::string t = "6 \"Report " + std::to_string(n) + "\" 720 720 0 0 0 LANDSCAPE SINGLE\n";
    for (int i = 0; i < 10; ++i) t += "RPT_COLOR \"C" + std::to_string(i) + "\" 10 20 30\n";
    for (int i = 0; i < 10; ++i) t += "RPT_HEADER -100 \"Arial\" 10 0 400 \"%n;Title;%d\"\n";
    for (int i = 0; i < 10; ++i) {
        t += "RPT_DATA " + std::to_string(i) + " \"Data\" 8 12 NONHOURLY_ECON -1 SINGLE\n";
        for (int k = 0; k < 8; ++k) t += "  RPT_DATA_ITEM \"Item\" " + std::to_string(2500000 + k) + " \"\"\n";
    }
    for (int i = 0; i < 10; ++i) {
        t += "RPT_PAGE " + std::to_string(i) + " 0 -1\n";
        for (int c = 0; c < 2; ++c) {
            t += "RPT_CHART " + std::to_string(c) + " " + std::to_string(i * 10 + c) +
                 " \"c.cht\" -100 -3000 0 5000 6 \"H\" \"F\" TRUE Y_AXIS \"M\" \"kWh\" SUM 2 0 0\n";
            t += "  RPT_CHARTDATA 1 1 \"a\" 0 12 \"\"\n  RPT_CHARTDATA 1 2 \"b\" 0 12 \"\"\n";
        }
    }
    for (int i = 0; i < 20; ++i) t += "RPT_CHART_GROUP 2 " + std::to_string(i * 10) + " " + std::to_string(i * 10 + 1) + "\n";
    return t + "REPORT_END\n";
}

void BM_ReadEighteenDefinitions(benchmark::State& state) {
    std::vector<std::string> paths;
    for (int n = 0; n < 18; ++n) {
        const auto p = Folder() / ("Report" + std::to_string(n) + ".txt");
        std::ofstream(p) << Definitions(n);
        paths.push_back(p.string());
    }
    for (auto _ : state) {
        for (const auto& p : paths) {
            reports::CZq2Report report(nullptr, 720);
            if (report.ReadDefinitionsFile(p) != 1) state.SkipWithError(report.GetErrorText().c_str());
            benchmark::DoNotOptimize(report.data.size());
        }
    }
}
BENCHMARK(BM_ReadEighteenDefinitions)->Unit(benchmark::kMillisecond);

void BM_LoadTwelveHourlyItems(benchmark::State& state) {
    // The result reader's fixture writer makes a year of six hourly series.
    const std::string dir = (Folder() / "fixtures").string() + "/";
    const std::string command =
        std::string(TERMOVA_PYTHON) + " '" + TERMOVA_YIELDSET_WRITER + "' '" + dir + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the fixture writer failed");
        return;
    }
    std::string t = "3 \"Hours\" 0 0 0 0 PORTRAIT\nRPT_DATA 1 \"Year\" 12 8760 HOURLY_LOADS \"\" 0 0 \"\"\n";
    const char* series[6] = {"1153 1 \"BUILDING-LOADS\"", "1153 2 \"BUILDING-LOADS\"", "1070 1 \"SPACE-1\"",
                             "1070 1 \"SPACE 2\"", "1070 5 \"SPACE 2\"", "1114 3 \"GLOBAL\""};
    for (int i = 0; i < 12; ++i) t += std::string("RPT_DATA_ITEM \"s\" ") + series[i % 6] + "\n";
    std::ofstream(dir + "Report.txt") << t << "REPORT_END\n";
    platform::ScopedMessageBoxCapture boxes;
    reports::CZq2Report report(nullptr, 0);
    if (report.ReadDefinitionsFile(dir + "Report.txt") != 1) {
        state.SkipWithError(report.GetErrorText().c_str());
        return;
    }
    const std::string list = dir + "list/", run = dir + "run";
    for (auto _ : state) {
        report.ClearData();
        if (report.LoadData(list, run) != 0) state.SkipWithError("the hourly data did not load");
        benchmark::DoNotOptimize(report.data[0]->items[11]->values.data());
    }
}
BENCHMARK(BM_LoadTwelveHourlyItems)->Unit(benchmark::kMillisecond);

}  // namespace
