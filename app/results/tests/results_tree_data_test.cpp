// The results tree data: the scan of the projects folder, the automatic
// choice of the recent runs, ticking runs and the list of the chosen runs.
#include "results/results_tree_data.h"

#include "testsupport/temp_dir.h"
#include "util/ini_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using results::CZqResultsArray;
using results::CZqResultsEntry;
using results::CZqResultsTreeData;
using results::SelectedResultRuns;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

struct Run {
    const char* name;
    std::int32_t time;
};

// A program folder with its INI file and a projects folder beside it.
struct Programs {
    TempDir dir{"termova_rtd_"};
    std::string projects;
    Programs() {
        util::InitINIFilePaths(dir.file("termova"));
        writeRaw(dir.file("termova.INI"), "[paths]\r\nProjectPath=Projects\\\r\n");
        projects = dir.file("Projects");
    }
    ~Programs() { util::InitINIFilePaths(); }
    void gap(int seconds) { util::WriteINIInt("preferences", "MaxRunDeltaSeconds", seconds); }
    // An index "<title>.zqh" in the folder with its runs (newest first) and
    // one file per run.
    std::string project(const std::string& folder, const std::string& title, std::vector<Run> runs) {
        fs::create_directories(folder);
        CZqResultsArray index(folder + "/" + title + ".zqh", title);
        for (const Run& r : runs) {
            const std::string base = title + " - " + r.name;
            writeRaw(folder + "/" + base + ".SIM", "x");
            index.Append(std::make_unique<CZqResultsEntry>(r.name, base, r.time, nullptr));
        }
        EXPECT_TRUE(index.Write());
        return folder + "/" + title + ".zqh";
    }
};

std::vector<int> numbers(const CZqResultsArray* p) {
    std::vector<int> out;
    for (int i = 0; i < p->GetSize(); ++i) out.push_back(p->GetAt(i)->m_iSelection);
    return out;
}

constexpr std::int32_t k1000 = 1767002400;  // 10:00:00
const std::vector<Run> kThreeRuns = {{"C", k1000 + 1200}, {"B", k1000 + 300}, {"A", k1000}};

}  // namespace

TEST(ResultsTreeData, NoProjectsFolderAndNoProjectGiveFalse) {
    Programs p;
    CZqResultsTreeData data;
    EXPECT_FALSE(data.ScanProjects(nullptr));
    EXPECT_EQ(data.GetProjectCount(), 0);
    EXPECT_EQ(data.m_sProjectsFolder, p.projects);
}

TEST(ResultsTreeData, EmptySubfolderGivesTrueWithNoProject) {
    Programs p;
    fs::create_directories(p.projects + "/Empty");
    CZqResultsTreeData data;
    EXPECT_TRUE(data.ScanProjects(nullptr));
    EXPECT_EQ(data.GetProjectCount(), 0);
}

TEST(ResultsTreeData, RecentRunsByTheGap) {
    struct Case {
        int gap;  // INT_MIN: the default
        std::vector<int> numbers;
        int count;
    } cases[] = {
        {INT_MIN, {1, 0, 0}, 1},  // 10:05 is 900 s older than 10:20
        {600, {1, 0, 0}, 1},
        {900, {3, 2, 1}, 3},      // exactly the gap still counts
        {0, {3, 2, 1}, 3},
    };
    for (const auto& c : cases) {
        Programs p;
        if (c.gap != INT_MIN) p.gap(c.gap);
        const std::string idx = p.project(p.projects + "/Office", "Office", kThreeRuns);
        CZqResultsTreeData data;
        ASSERT_TRUE(data.ScanProjects((p.projects + "/Office/Office.zq2").c_str()));
        ASSERT_EQ(data.GetProjectCount(), 1);
        data.AssignSelection(idx);
        EXPECT_EQ(numbers(data.GetProject(0)), c.numbers) << c.gap;
        EXPECT_EQ(data.m_iSelectedCount, c.count) << c.gap;
    }
}

TEST(ResultsTreeData, CurrentProjectWithoutRunsHandsTheChoiceOn) {
    Programs p;
    p.gap(0);
    p.project(p.projects + "/A", "Alpha", {});
    p.project(p.projects + "/B", "Bravo", {{"One", 10}});
    p.project(p.projects + "/C", "Charlie", {{"Two", 20}});
    CZqResultsTreeData data;
    ASSERT_TRUE(data.ScanProjects(nullptr));
    ASSERT_EQ(data.GetProjectCount(), 3);  // a project with no runs is listed
    data.AssignSelection(p.projects + "/A/ALPHA.zqh");  // compared without regard to case
    EXPECT_EQ(numbers(data.GetProject(1)), std::vector<int>{1});
    EXPECT_EQ(numbers(data.GetProject(2)), std::vector<int>{0});
    EXPECT_EQ(data.m_iSelectedCount, 1);
}

TEST(ResultsTreeData, ProjectOutsideIsListedFromItsOwnFolderOnly) {
    Programs p;
    TempDir elsewhere("termova_rtd_out_");
    p.project(elsewhere.path.string(), "Outside", {{"Run", 5}});
    p.project(elsewhere.path.string() + "/sub", "Deeper", {{"Run", 6}});
    p.project(p.projects + "/In", "Inside", {{"Run", 7}});
    CZqResultsTreeData data;
    ASSERT_TRUE(data.ScanProjects((elsewhere.path.string() + "/Outside.zq2").c_str()));
    ASSERT_EQ(data.GetProjectCount(), 2);
    EXPECT_EQ(data.GetProject(0)->m_sProjectTitle, "Outside");
    EXPECT_EQ(data.GetProject(1)->m_sProjectTitle, "Inside");
}

TEST(ResultsTreeData, LinksBackAndLoopsEndTheScanWithEveryFolderOnce) {
    Programs p;
    p.project(p.projects, "Top", {{"Run", 1}});
    p.project(p.projects + "/a", "Alpha", {{"Run", 2}});
    p.project(p.projects + "/a/b", "Bravo", {{"Run", 3}});
    fs::create_directory_symlink(p.projects, p.projects + "/a/b/up");  // back to the projects folder
    fs::create_directory_symlink(p.projects + "/loop2", p.projects + "/loop1");  // a loop of links
    fs::create_directory_symlink(p.projects + "/loop1", p.projects + "/loop2");
    fs::create_directory_symlink(p.projects + "/a", p.projects + "/z");  // a second way to a folder
    const std::string cwd = fs::current_path().string();
    CZqResultsTreeData data;
    ASSERT_TRUE(data.ScanProjects(nullptr));
    EXPECT_EQ(fs::current_path().string(), cwd);  // the current directory unchanged
    ASSERT_EQ(data.GetProjectCount(), 3);
    EXPECT_EQ(data.GetProject(0)->m_sProjectTitle, "Top");
    EXPECT_EQ(data.GetProject(1)->m_sProjectTitle, "Alpha");
    EXPECT_EQ(data.GetProject(2)->m_sProjectTitle, "Bravo");
}

TEST(ResultsTreeData, FolderThatCannotBeEnteredIsSkipped) {
    if (::geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    Programs p;
    p.project(p.projects + "/open", "Open", {{"Run", 1}});
    p.project(p.projects + "/shut", "Shut", {{"Run", 2}});
    ::chmod((p.projects + "/shut").c_str(), 0);
    CZqResultsTreeData data;
    EXPECT_TRUE(data.ScanProjects(nullptr));
    ::chmod((p.projects + "/shut").c_str(), 0755);
    ASSERT_EQ(data.GetProjectCount(), 1);
    EXPECT_EQ(data.GetProject(0)->m_sProjectTitle, "Open");
}

// Five runs in one project: a, b, c, d, e.
struct Toggling : ::testing::Test {
    Programs p;
    CZqResultsTreeData data;
    CZqResultsArray* project = nullptr;
    void SetUp() override {
        p.project(p.projects, "P", {{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}});
        ASSERT_TRUE(data.ScanProjects(nullptr));
        project = data.GetProject(0);
        for (int i = 0; i < project->GetSize(); ++i) project->GetAt(i)->m_iSelection = 0;
    }
    CZqResultsEntry* run(int i) { return project->GetAt(i); }
};

TEST_F(Toggling, AddRemoveAndChooseAgain) {
    struct Step {
        int run;       // index of the run clicked
        int shown;     // the number the tree shows for it
        int capacity;
        std::vector<int> after;
        int count;
    } steps[] = {
        {0, 0, 5, {1, 0, 0, 0, 0}, 1},   // add: the run becomes 1
        {1, 0, 5, {2, 1, 0, 0, 0}, 2},   // add: the others move up
        {2, 0, 5, {3, 2, 1, 0, 0}, 3},
        {1, 2, 5, {2, 0, 1, 0, 0}, 2},   // remove b (2): its follower a (3) moves down
        {3, 0, 5, {3, 0, 2, 1, 0}, 3},
    };
    for (const auto& s : steps) {
        data.ToggleRunSelection(run(s.run), s.shown, s.capacity);
        EXPECT_EQ(numbers(project), s.after) << s.run;
        EXPECT_EQ(data.m_iSelectedCount, s.count) << s.run;
    }
}

TEST_F(Toggling, ChosenRunBeyondTheCapacityBecomesOneWithoutChangingTheCount) {
    const int start[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) run(i)->m_iSelection = start[i];
    data.m_iSelectedCount = 5;
    // capacity 3: e (number 5) shows no number; chosen again it becomes 1
    data.ToggleRunSelection(run(4), 0, 3);
    EXPECT_EQ(numbers(project), (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(data.m_iSelectedCount, 5);
    // removing a shown run with capacity 3 drops the numbers beyond it
    data.ToggleRunSelection(run(0), 2, 3);
    EXPECT_EQ(numbers(project), (std::vector<int>{0, 2, 0, 0, 1}));
    EXPECT_EQ(data.m_iSelectedCount, 2);
}

TEST_F(Toggling, RemovingTheOnlyChosenRunEmptiesTheList) {
    data.ToggleRunSelection(run(2), 0, 5);
    data.BuildSelectedRunList(5);
    ASSERT_EQ(SelectedResultRuns().size(), 1u);
    EXPECT_EQ(SelectedResultRuns()[0], run(2));
    data.ToggleRunSelection(run(2), 1, 5);
    EXPECT_EQ(data.m_iSelectedCount, 0);
    data.BuildSelectedRunList(5);
    EXPECT_TRUE(SelectedResultRuns().empty());
}

TEST_F(Toggling, NumberKGoesToSlotKMinusOneTheLaterEntryWinning) {
    const int start[] = {2, 1, 2, 0, 3};
    for (int i = 0; i < 5; ++i) run(i)->m_iSelection = start[i];
    data.m_iSelectedCount = 3;
    data.BuildSelectedRunList(5);
    ASSERT_EQ(SelectedResultRuns().size(), 3u);  // limited to the count
    EXPECT_EQ(SelectedResultRuns()[0], run(1));
    EXPECT_EQ(SelectedResultRuns()[1], run(2));  // c after a
    EXPECT_EQ(SelectedResultRuns()[2], run(4));
    data.BuildSelectedRunList(2);
    ASSERT_EQ(SelectedResultRuns().size(), 2u);
    data.BuildSelectedRunList(0);  // nothing happens
    EXPECT_EQ(SelectedResultRuns().size(), 2u);
}

TEST_F(Toggling, RebuildEmptiesTheChosenRunsBeforeTheEntriesGo) {
    int cleared = 0;
    auto previous = results::SetSelectedRunsClearedHook([&] { ++cleared; });
    data.ToggleRunSelection(run(0), 0, 5);
    data.ToggleRunSelection(run(1), 0, 5);
    data.BuildSelectedRunList(5);
    ASSERT_EQ(SelectedResultRuns().size(), 2u);
    const std::string first = SelectedResultRuns()[0]->m_sRunName;
    ASSERT_TRUE(data.ScanProjects(nullptr));  // frees every entry
    EXPECT_TRUE(SelectedResultRuns().empty());
    EXPECT_GE(cleared, 1);
    data.AssignSelection(data.GetProject(0)->m_sIndexPath);
    data.BuildSelectedRunList(5);
    for (CZqResultsEntry* e : SelectedResultRuns()) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_pOwner, data.GetProject(0));
        EXPECT_FALSE(e->m_sRunName.empty());
    }
    EXPECT_FALSE(first.empty());
    results::SetSelectedRunsClearedHook(previous);
}

// The keys the life-cycle cost summary is compared by: base name and run
// time, empty slots passed over, slot order, at most the number asked for.
TEST_F(Toggling, ChosenRunKeysInSlotOrderWithoutEmptySlots) {
    const int start[] = {3, 0, 1, 0, 0};  // a third, c first, slot 2 empty
    for (int i = 0; i < 5; ++i) run(i)->m_iSelection = start[i];
    data.m_iSelectedCount = 3;
    data.BuildSelectedRunList(5);
    ASSERT_EQ(SelectedResultRuns().size(), 3u);
    ASSERT_EQ(SelectedResultRuns()[1], nullptr);
    EXPECT_EQ(results::ChosenRunKeys(11), (std::vector<std::string>{"P - c@3", "P - a@5"}));
    EXPECT_EQ(results::ChosenRunKeys(1), (std::vector<std::string>{"P - c@3"}));
    EXPECT_EQ(results::RunKey("office - 1", 1767002400), "office - 1@1767002400");
}
