// Timing of the page layout offscreen: creating and drawing a page of four
// charts and two tables, and printing the three-page office sample to PDF
// (its site energy filled in by hand, no run needed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "reports/page_layout.h"

namespace {

namespace fs = std::filesystem;

// The building report's counterpart of this function returns nothing; this one hands back the
// application, whichever of the two made it.
QApplication& App() {
    static int argc = 1;
    static char name[] = "app_reports_bench";
    static char* argv[] = {name, nullptr};
    // Only has an effect before the application is constructed, hence its place at the top.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // One application for the program (the building report's timings may
    // have made it).
    if (auto* existing = qobject_cast<QApplication*>(QApplication::instance())) return *existing;
    static QApplication app(argc, argv);
    return app;
}

std::string Scratch() {
    static const fs::path dir = fs::temp_directory_path() / ("termova-layout-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir.string() + "/";
}

// Four bar charts of two records of 12 values, two 14 x 2 tables.
std::unique_ptr<reports::CZq2Report> FourChartsTwoTables() {
    std::string t = "6 \"Bench\" 720 720 0 0 0 LANDSCAPE SINGLE\n"
                    "RPT_HEADER -60 \"Verdana\" 12 0 700 \"%p;%r;%d\"\nRPT_FOOTER -10500 \"Verdana\" 8 0 400 \"%n;;%#\"\n"
                    "RPT_DATA 1 \"d\" 2 13 NONHOURLY_HVAC -1 SINGLE\n"
                    "  RPT_DATA_ITEM \"a\" 2101005 \"\"\n  RPT_DATA_ITEM \"b\" 2101005 \"\"\n"
                    "RPT_CHART_GROUP 4 1 2 3 4\nRPT_PAGE 0 3000 -1\n";
    // Two by two boxes in twips, y up: the first two share the range -500 to -3500, the others
    // -3700 to -6700. Across, 0 to 4500 and 4700 to 9200 leave a gap of 200.
    const int boxes[4][4] = {{-500, -3500, 0, 4500}, {-500, -3500, 4700, 9200},
                             {-3700, -6700, 0, 4500}, {-3700, -6700, 4700, 9200}};
    for (int c = 0; c < 4; ++c) {
        // The second number is c + 1, so the charts carry the numbers 1 to 4 that the chart group
        // above lists.
        t += "RPT_CHART " + std::to_string(c) + " " + std::to_string(c + 1) + " \"\" ";
        for (int v : boxes[c]) t += std::to_string(v) + " ";
        t += "0 \"Chart\" \"\" FALSE X_AXIS \"\" \"Btu\" VALUES 2 0 0\n"
             "RPT_CHARTDATA 1 1 \"A\" 0 12 \"\"\nRPT_CHARTDATA 1 2 \"B\" 0 12 \"\"\n";
    }
    for (int n = 0; n < 2; ++n) {
        // The tables stand to the right of the charts, which end at 9200: the first spans 9400 to
        // 11700, the second 11900 to 14200.
        t += "RPT_TABLE " + std::to_string(n) + " -500 -6700 " + std::to_string(9400 + n * 2500) + " " +
             std::to_string(11700 + n * 2500) + " 14 2\n0 \"Verdana\" 9 0 400 0 0\n";
        for (int r = 0; r < 14; ++r) t += "RPT_TABLE_CELL " + std::to_string(r) + " 0 0 \"\" 0 0 0 -1 -1 \"Row\"\n";
        t += "RPT_TABLE_DATA 0 1 2 \"\" 0 0 0 -1 -1 BYCOL 1 1 0 0 1000.0 \"%.1f\" X \"\"\n";
    }
    t += "REPORT_END\n";
    const std::string path = Scratch() + "Report.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens it.
    std::ofstream(path) << t;
    auto report = std::make_unique<reports::CZq2Report>(nullptr, 720);
    report->folder = Scratch();
    report->ReadDefinitionsFile(path);
    // Stands in for a data load: 13 values for each of the two items, as the RPT_DATA line
    // declares. The first item runs from 1000 to 13000, the second from 2000 to 26000.
    for (int i = 0; i < 2; ++i) {
        auto& values = report->FindData(1)->items[i]->values;
        for (int k = 0; k < 13; ++k) values.push_back(1000.0f * (k + 1) * (i + 1));
    }
    return report;
}

void BM_CreateAndDrawPage(benchmark::State& state) {
    App();
    platform::ScopedMessageBoxCapture boxes;
    // Declared before the host and the layout so that it is destroyed after them; the layout keeps
    // references to both.
    auto report = FourChartsTwoTables();
    reports::PlainReportPageHost host(*report);
    reports::CReportLayout layout(*report, host);
    // As large as the page widget and reused by every iteration, which keeps its allocation out of
    // the timing.
    QImage image(host.PageWidget()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        layout.CreatePage(0);
        QPainter p(&image);
        layout.DrawPage(p);
        // Painting has to be finished before the pixels are handed over below.
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_CreateAndDrawPage)->Unit(benchmark::kMillisecond);

void BM_PrintTheSampleToPdf(benchmark::State& state) {
    App();
    platform::ScopedMessageBoxCapture boxes;
    // The ruleset page names an input-language command: the dictionary beside
    // the program.
    std::error_code ec;
    // With the error code a failed read gives an empty path instead of throwing, and the
    // dictionary is then looked for in the current folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    LoadVetraKeyFile((self.parent_path() / "VetraKey.bin").c_str(), "bench", nullptr);
    auto report = std::make_unique<reports::CZq2Report>(nullptr, 720);
    report->folder = std::string(TERMOVA_REPORTS_SAMPLE) + "/";
    report->ReadDefinitionsFile(report->folder + "Report.txt");
    auto& values = report->FindData(1)->items[0]->values;
    // Twelve values and their total: the twelve add up to 460.3e6, which agrees with the last
    // entry but for rounding.
    const float site[13] = {57.9e6f, 0, 75.7e6f, 120.4e6f, 38.2e6f, 0, 3.6e6f, 55.6e6f, 0, 0, 108.9e6f, 0, 460.2e6f};
    // assign replaces what the item held, so it has exactly these 13 values however the
    // definitions left it.
    values.assign(site, site + 13);
    const std::string pdf = Scratch() + "sample.pdf";
    for (auto _ : state) {
        std::string error;
        // Each iteration prints all pages again to the same path, so creating the page objects and
        // replacing the finished file are part of the time.
        if (!reports::PrintReportToPdf(*report, {"office"}, pdf, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_PrintTheSampleToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
