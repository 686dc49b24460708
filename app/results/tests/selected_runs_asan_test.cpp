// The chosen-run list across rebuilds of the tree data, in a program whose
// results code is built with AddressSanitizer: a slot still pointing at an
// entry freed by the rebuild would stop the test at its read.
#include "results/results_tree_data.h"

#include "testsupport/temp_dir.h"
#include "util/ini_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace results;

TEST(SelectedRunsUnderAsan, RebuildBetweenTwoReads) {
    testsupport::TempDir dir("termova_rtd_asan_");
    util::InitINIFilePaths(dir.file("termova"));
    testsupport::writeRaw(dir.file("termova.INI"), "[paths]\r\nProjectPath=Projects\\\r\n[preferences]\r\nMaxRunDeltaSeconds=0\r\n");
    const std::string folder = dir.file("Projects") + "/Office";
    fs::create_directories(folder);
    CZqResultsArray index(folder + "/Office.zqh", "Office");
    for (const char* run : {"c", "b", "a"}) {
        testsupport::writeRaw(folder + "/Office - " + run + ".SIM", "x");
        index.Append(std::make_unique<CZqResultsEntry>(run, std::string("Office - ") + run, 100, nullptr));
    }
    ASSERT_TRUE(index.Write());

    int cleared = 0;
    auto previous = SetSelectedRunsClearedHook([&] { ++cleared; });
    CZqResultsTreeData data;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(data.ScanProjects(nullptr));  // frees the entries of the round before
        data.AssignSelection(folder + "/Office.zqh");
        data.BuildSelectedRunList(5);
        ASSERT_EQ(SelectedResultRuns().size(), 3u);
        std::string names;
        for (CZqResultsEntry* e : SelectedResultRuns()) names += e->m_sRunName + e->m_pOwner->m_sProjectTitle;
        EXPECT_EQ(names, "aOfficebOfficecOffice") << round;
    }
    {
        CZqResultsTreeData other;  // a second data set going away empties the list too
        ASSERT_TRUE(other.ScanProjects(nullptr));
        other.AssignSelection(folder + "/Office.zqh");
        other.BuildSelectedRunList(5);
    }
    EXPECT_TRUE(SelectedResultRuns().empty());
    EXPECT_GE(cleared, 4);
    SetSelectedRunsClearedHook(previous);
    util::InitINIFilePaths();
}
