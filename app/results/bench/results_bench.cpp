// The results tree data over a large projects tree, and one large index.
#include "results/results_tree_data.h"
#include "util/ini_settings.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// 200 projects in 3 levels of folders, 20 runs each (an index and one file
// per run); the program folder's INI names the projects folder.
struct ProjectsTree {
    // The index files hold base names rather than paths, so each index must lie in the same folder
    // as its runs' files. The process id in the name keeps two benchmark processes apart.
    fs::path root;
    ProjectsTree() {
        root = fs::temp_directory_path() / ("termova_results_bench_" + std::to_string(::getpid()));
        fs::create_directories(root);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the INI path is set up.
        std::ofstream(root / "termova.INI") << "[paths]\r\nProjectPath=Projects\\\r\n";
        util::InitINIFilePaths((root / "termova").string());
        // The two remainders give 5 x 4 = 20 folder pairs with 10 projects in each: p = 0, 20, 40
        // ... share L1-0/L2-0, and p = 7 goes to L1-2/L2-3.
        for (int p = 0; p < 200; ++p) {
            const fs::path folder = root / "Projects" / ("L1-" + std::to_string(p % 5)) /
                                    ("L2-" + std::to_string(p % 4)) / ("P" + std::to_string(p));
            fs::create_directories(folder);
            const std::string title = "Project " + std::to_string(p);
            results::CZqResultsArray index((folder / (title + ".zqh")).string(), title);
            for (int r = 0; r < 20; ++r) {
                const std::string base = title + " - Run " + std::to_string(r);
                // Reading an index leaves out a run that has no file of its base name, so without
                // this one-byte file the entry would be dropped.
                std::ofstream(folder / (base + ".SIM")) << "x";
                // Times fall by a minute per run, so appending keeps the newest run at position 0.
                // The null owner is replaced when the index takes the entry.
                index.Append(std::make_unique<results::CZqResultsEntry>("Run " + std::to_string(r), base,
                                                                         1767000000 - 60 * r, nullptr));
            }
            index.Write();
        }
        // one index of 1,000 entries, each with its file
        const fs::path big = root / "Big";
        fs::create_directories(big);
        results::CZqResultsArray index((big / "Big.zqh").string(), "Big");
        for (int r = 0; r < 1000; ++r) {
            const std::string base = "Big - Run " + std::to_string(r);
            std::ofstream(big / (base + ".SIM")) << "x";
            index.Append(std::make_unique<results::CZqResultsEntry>("Run " + std::to_string(r), base, r, nullptr));
        }
        index.Write();
    }
    ~ProjectsTree() { fs::remove_all(root); }
};

// Built at the first call and shared by both benchmarks; the folder is removed when the program
// ends.
ProjectsTree& Tree() {
    static ProjectsTree tree;
    return tree;
}

void BM_ScanAndAssign(benchmark::State& state) {
    // Called ahead of the loop so that writing the files is not timed. The scan also needs the INI
    // path this sets.
    Tree();
    for (auto _ : state) {
        // A fresh object each pass, because the folders already searched are remembered in it. Its
        // destruction is timed too.
        results::CZqResultsTreeData data;
        benchmark::DoNotOptimize(data.ScanProjects(nullptr));
        data.AssignSelection(std::string());
        benchmark::DoNotOptimize(data.GetProjectCount());
    }
}
BENCHMARK(BM_ScanAndAssign)->Unit(benchmark::kMillisecond);

void BM_ReadLargeIndex(benchmark::State& state) {
    const std::string path = (Tree().root / "Big" / "Big.zqh").string();
    for (auto _ : state) {
        // Each pass parses the file and checks the runs' files again, starting from an empty
        // index.
        results::CZqResultsArray index(path);
        benchmark::DoNotOptimize(index.Read());
    }
}
BENCHMARK(BM_ReadLargeIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
