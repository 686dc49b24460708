// The listing files of a project's runs, over a folder made for each case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "util/sim_files.h"

namespace {

namespace fs = std::filesystem;

// Gives each case an empty folder of its own. SetUp clears and makes the folder again, so
// leftovers of a broken run cannot show up in a listing.
class SimFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart.
        dir_ = fs::temp_directory_path() / ("simfiles_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    fs::path dir_;
};

TEST_F(SimFiles, ListsTheProjectsRunsByPrefixAnyCaseOfSim) {
    // Four of these names match. The others fail by extension (.lin), by project ("Office" without
    // ".v2", "Other") or by the missing blank after the dash.
    for (const char* n : {"Office.v2 - Baseline Design.SIM", "office.V2 - Run b.sim", "Office.v2 - Hot.Sim",
                          "Office.v2 - Baseline Design.lin", "Office - Other.SIM", "Other - x.SIM",
                          "Office.v2 -NoSpace.SIM", "Office.v2 - .SIM"})
        touch(n);
    // A folder is not a run, even when its name fits the pattern.
    fs::create_directories(dir_ / "Office.v2 - Folder.SIM");
    // The old entries must be gone afterwards: the lists are replaced, not added to.
    std::vector<std::string> paths = {"stale"}, runs = {"stale"};
    std::vector<std::time_t> times = {1};
    const int n = util::ListProjectSimFiles((dir_ / "Office.v2.inp").string(), paths, runs, times);
    ASSERT_EQ(n, 4);
    ASSERT_EQ(runs.size(), 4u);
    ASSERT_EQ(times.size(), 4u);
    // Name order; the run name drops the prefix and the extension.
    EXPECT_EQ(runs, (std::vector<std::string>{"", "Baseline Design", "Hot", "Run b"}));
    EXPECT_EQ(paths[1], (dir_ / "Office.v2 - Baseline Design.SIM").string());
    const std::time_t now = std::time(nullptr);
    // Ten minutes of slack allow for a slow machine while still catching a time in the wrong unit
    // or epoch.
    for (std::time_t t : times) EXPECT_LE(std::abs(static_cast<long>(now - t)), 600L);
}

TEST_F(SimFiles, MissingFolderOrNoRunsGivesNothing) {
    std::vector<std::string> paths = {"stale"}, runs;
    std::vector<std::time_t> times;
    // Even when the folder cannot be read, the stale path is removed.
    EXPECT_EQ(util::ListProjectSimFiles((dir_ / "nowhere/P.inp").string(), paths, runs, times), 0);
    EXPECT_TRUE(paths.empty());
    touch("P.inp");
    EXPECT_EQ(util::ListProjectSimFiles((dir_ / "P.inp").string(), paths, runs, times), 0);
    // A project name without an extension is its own prefix; backslashes
    // separate folders too.
    touch("Plain - One.sim");
    EXPECT_EQ(util::ListProjectSimFiles(dir_.string() + "\\Plain", paths, runs, times), 1);
    EXPECT_EQ(runs.front(), "One");
}

}  // namespace
