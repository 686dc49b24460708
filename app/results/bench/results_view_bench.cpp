// Timing of the results view offscreen over a real office run (made once by
// the launcher's command): creating the view (the eighteen definitions read)
// and showing report 1, a report switch, report 10 over ten runs, and
// report 1 printed to its three-page PDF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/msgbox.h"
#include "results/results_index.h"
#include "results/results_tree_data.h"
#include "results/results_view.h"
#include "shell/app_context.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace {

namespace fs = std::filesystem;

// QApplication keeps references to argc and argv for its whole life, so they are static like the
// application itself.
QApplication& App() {
    static int argc = 1;
    static char name[] = "app_results_view_bench";
    static char* argv[] = {name, nullptr};
    // Must come before the application is made, since Qt picks its platform then. A platform
    // already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

struct Office {
    std::string folder, index;
    std::unique_ptr<results::CZqResultsArray> runs;
    Office() {
        // Finishing the application inside this constructor also means it is destroyed after the
        // Office object, as statics go in reverse order.
        App();
        folder = (fs::temp_directory_path() / ("termova-results-view-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        // The input copy, the run's output and the index entry share this base name; the index
        // finds the run's files by it.
        const std::string base = "Office - Baseline Design";
        fs::copy_file(std::string(BENCH_SOURCE_DIR) + "/examples/office.inp", folder + "/" + base + ".inp",
                      fs::copy_options::overwrite_existing);
        // The base name contains spaces, so each path is in single quotes to reach the launcher as
        // one argument.
        const std::string cmd = std::string("'") + BENCH_RUNNAGATE + "' --quiet --no-progress --run-dir '" + folder +
                                "' '" + folder + "/" + base + ".inp' '" + BENCH_WEATHER + "' > /dev/null 2>&1";
        // Without a finished run there is nothing to show, so the program stops here instead of
        // timing empty reports.
        if (std::system(cmd.c_str()) != 0) std::abort();
        // Only the path of the project file is used: its extension is swapped for .zqh, which
        // gives the index opened below.
        results::AddRunToResultsIndex(folder + "/Office.zq2", "Office", "Baseline Design", base, 1767000000);
        index = folder + "/Office.zqh";
        util::InitINIFilePaths(folder + "/termova");
        std::FILE* ini = std::fopen((folder + "/termova.INI").c_str(), "w");
        std::fprintf(ini, "[paths]\r\nReportPath=%s/data/graphical-reports/\r\nKelvoPath=%s/\r\n", BENCH_SOURCE_DIR,
                     BENCH_BIN_DIR);
        std::fclose(ini);
        util::LoadUIStrings(std::string(BENCH_SOURCE_DIR) + "/data/screens/UIStrings.txt");
        util::SetMeasuredFont(16, 7);
        util::InitSharedGDIObjects(nullptr);
        // Answers every message box with OK at once; offscreen, nobody could close one and the
        // benchmark would hang.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return static_cast<int>(platform::IDOK); });
        // Held as long as the Office object, because the list of chosen runs stores bare pointers
        // to these entries.
        runs = std::make_unique<results::CZqResultsArray>(index);
        runs->Read();
    }
    ~Office() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The run chosen n times (a comparison of n runs of the same files).
    void Choose(int n) {
        auto& list = results::SelectedResultRuns();
        list.clear();
        for (int k = 0; k < n; ++k) list.push_back(runs->GetAt(0));
    }
    // Call Choose first: the message sent at the end has the view take up the chosen runs. The
    // caller owns the view.
    std::unique_ptr<results::CResultsView> Show(int report) {
        shell::g_nDefaultReportID = report;
        // This index lives outside the view, so it is reset here or the next view would find the
        // value left by the previous one.
        results::ActiveReportIndex() = -1;
        auto view = std::make_unique<results::CResultsView>(nullptr);
        view->OnInitialUpdate();
        view->resize(1000, 750);
        view->show();
        util::SendZqMessage(view.get(), util::WM_ZQ_SWITCHPROJECTRUN, 0, 0);
        return view;
    }
};

Office& TheOffice() {
    static Office o;
    return o;
}

void BM_CreateAndShowReport1(benchmark::State& state) {
    Office& o = TheOffice();
    o.Choose(1);
    for (auto _ : state) {
        // The view dies at the end of each pass, so its destruction is part of the time.
        auto view = o.Show(1);
        benchmark::DoNotOptimize(view->Layout());
    }
}
// Process CPU time also counts work done on other threads, not just the benchmark's own.
BENCHMARK(BM_CreateAndShowReport1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SwitchReport(benchmark::State& state) {
    Office& o = TheOffice();
    o.Choose(1);
    auto view = o.Show(1);
    // Report 1 is already up, so the switches go 2, 1, 2, 1 and no pass asks for the report being
    // shown.
    int n = 2;
    for (auto _ : state) {
        view->OnSwitchReport(n, nullptr);
        n = n == 2 ? 1 : 2;
    }
}
BENCHMARK(BM_SwitchReport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Report10OverTenRuns(benchmark::State& state) {
    Office& o = TheOffice();
    o.Choose(10);
    auto view = o.Show(1);
    for (auto _ : state) {
        // One pass is two switches: report 1 must come back so that the next pass changes to
        // report 10 again. The reported time covers both.
        view->OnSwitchReport(10, nullptr);
        view->OnSwitchReport(1, nullptr);
    }
}
BENCHMARK(BM_Report10OverTenRuns)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PrintReport1ToPdf(benchmark::State& state) {
    Office& o = TheOffice();
    o.Choose(1);
    auto view = o.Show(1);
    // Every pass writes to this same path; it is in the scratch folder and goes with it at the
    // end.
    const QString pdf = QString::fromStdString(o.folder + "/report1.pdf");
    for (auto _ : state) benchmark::DoNotOptimize(view->PrintToPdf(pdf));
}
BENCHMARK(BM_PrintReport1ToPdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
