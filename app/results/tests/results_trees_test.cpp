// The reports tree, the runs tree and the results action bar, through their
// widgets.
#include "results/report_catalogue.h"
#include "results/results_index.h"
#include "results/results_action_bar.h"
#include "results/results_trees.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "testsupport/temp_dir.h"
#include "util/button_action.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using namespace results;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

// Stands for the frame: records the program messages its children post.
class Host : public QWidget {
public:
    // Kept in order of arrival, so back() is the latest message. A test clears the list when it
    // wants to count from a fresh start; otherwise a count covers everything since the host was
    // made.
    std::vector<std::pair<int, long long>> messages;  // type, wParam
    // Program messages end here: each is recorded, answered with 1 and reported as handled, so
    // QWidget never sees it. Every other event, painting and resizing included, must still reach
    // QWidget or the host would not work as a widget.
    bool event(QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            messages.push_back({static_cast<int>(e->type()), static_cast<long long>(m->wParam())});
            m->setAnswer(1);
            return true;
        }
        return QWidget::event(e);
    }
    // Adds the comparison itself, true counting as 1 and false as 0, so the result is the number
    // of recorded messages of type t.
    int count(QEvent::Type t) const {
        int n = 0;
        for (const auto& m : messages) n += m.first == static_cast<int>(t);
        return n;
    }
};

// Posted messages wait in Qt's queue until it is flushed. A test must call this after an action
// and before it reads Host::messages, or the count is still the old one.
void drain() { QCoreApplication::sendPostedEvents(); }

// One run to be listed by project(). The time is in seconds, and only the distances between the
// times of one project matter to these tests.
struct RunMade {
    const char* name;
    std::int32_t time;
};

// A program folder with its INI and projects folder; results mode.
struct ResultsFixture : ::testing::Test {
    TempDir dir{"termova_rtree_"};
    std::string projects;
    // The shell's mode, default report and restaurant flag are globals shared by the whole test
    // program, so SetUp keeps their values here and TearDown puts them back.
    int savedMode = 0, savedDefault = 0, savedRestaurant = 0;
    // Points the INI lookup at the temporary folder before anything is read, so the projects
    // folder is the test's own. It is named in the INI but not created: a test without a call to
    // project() starts with no projects at all.
    void SetUp() override {
        util::InitINIFilePaths(dir.file("termova"));
        writeRaw(dir.file("termova.INI"), "[paths]\r\nProjectPath=Projects\\\r\n");
        projects = dir.file("Projects");
        ASSERT_NE(util::LoadUIStrings(std::string(RESULTS_SOURCE_DIR) + "/data/screens/UIStrings.txt"), 0);
        savedMode = shell::g_nProgramMode;
        savedDefault = shell::g_nDefaultReportID;
        savedRestaurant = shell::g_bShowRestaurantReport;
        shell::g_nProgramMode = 1;
        util::SetMeasuredFont(16, 7);
        util::InitSharedGDIObjects(nullptr);
    }
    // Besides the globals, the INI paths go back to their default, since they still name a file in
    // this fixture's temporary folder.
    void TearDown() override {
        shell::g_nProgramMode = savedMode;
        shell::g_nDefaultReportID = savedDefault;
        shell::g_bShowRestaurantReport = savedRestaurant;
        util::InitINIFilePaths();
    }
    // Makes one project on disk: an output file for each run and an index listing the runs in the
    // order given. The result is the .zq2 path, which is how RefreshRunTree is told the current
    // project; this function itself writes nothing to that path.
    std::string project(const std::string& folder, const std::string& title, std::vector<RunMade> runs) {
        fs::create_directories(folder);
        CZqResultsArray index(folder + "/" + title + ".zqh", title);
        for (const RunMade& r : runs) {
            const std::string base = title + " - " + r.name;
            // One character is enough, because these tests look at names, times and selection and
            // read no values from the file.
            writeRaw(folder + "/" + base + ".SIM", "x");
            index.Append(std::make_unique<CZqResultsEntry>(r.name, base, r.time, nullptr));
        }
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function returning a string.
        EXPECT_TRUE(index.Write());
        return folder + "/" + title + ".zq2";
    }
};

// The titles in the order shown, so comparing the list checks the sorting as well as the names.
QStringList topTitles(const QTreeWidget& t) {
    QStringList out;
    for (int i = 0; i < t.topLevelItemCount(); ++i) out << t.topLevelItem(i)->text(0);
    return out;
}

}  // namespace

// The tree is built anew for each case, after the globals are set, so that each combination of
// flag and default report is seen from construction. The restaurant flag adds a fourth category,
// and the default report decides which item is current at the start.
TEST_F(ResultsFixture, ReportsTreeCategoriesAndTheDefaultReport) {
    struct Case {
        int restaurant;
        int defaultReport;
        QStringList categories;
        const char* selected;  // null: nothing selected
    } cases[] = {
        {0, 9, {"Comparison Reports", "Single-Run Reports", "Parametric Run Reports"}, "Annual Energy by Enduse"},
        {1, 13,
         {"Comparison Reports", "Single-Run Reports", "Parametric Run Reports", "Analysis Reports"},
         "Restaurant Analysis Report"},
        {0, 15, {"Comparison Reports", "Single-Run Reports", "Parametric Run Reports"}, "Greenhouse Gases"},
        {0, 19, {"Comparison Reports", "Single-Run Reports", "Parametric Run Reports"}, nullptr},
    };
    for (const auto& c : cases) {
        shell::g_bShowRestaurantReport = c.restaurant;
        shell::g_nDefaultReportID = c.defaultReport;
        CTreeViewReports tree;
        EXPECT_EQ(topTitles(tree), c.categories);
        for (int i = 0; i < tree.topLevelItemCount(); ++i) EXPECT_TRUE(tree.topLevelItem(i)->font(0).bold());
        EXPECT_EQ(tree.topLevelItem(0)->childCount(), 9);
        EXPECT_EQ(tree.topLevelItem(1)->childCount(), 6);
        // "Greenhouse Gases" is offered among the comparisons, after report 10.
        ASSERT_NE(tree.ReportItem(15), nullptr);
        EXPECT_EQ(tree.ReportItem(15)->parent(), tree.topLevelItem(0));
        // The place in the tree does not follow the report number: 15 is the sixth child, at index
        // 5 counted from 0.
        EXPECT_EQ(tree.topLevelItem(0)->indexOfChild(tree.ReportItem(15)), 5);
        // Number 19 has no item, which is why the last case, with 19 as default, ends with nothing
        // selected.
        EXPECT_EQ(tree.ReportItem(19), nullptr);
        EXPECT_EQ(tree.ReportItem(5)->text(0), "Monthly Total Energy Consumption");
        if (c.selected) {
            ASSERT_NE(tree.currentItem(), nullptr);
            EXPECT_EQ(tree.currentItem()->text(0), c.selected);
        } else {
            EXPECT_EQ(tree.currentItem(), nullptr);
        }
    }
}

// The same kind of choice is made in both modes, and only mode 1 may tell the parent. The tree is
// a child of the host, which is how its messages get recorded.
TEST_F(ResultsFixture, ChoosingAReportPostsTheSwitchInResultsModeOnly) {
    shell::g_nDefaultReportID = 1;
    Host host;
    auto* tree = new CTreeViewReports(&host);
    drain();  // the default report's own switch
    for (int mode : {0, 1}) {
        shell::g_nProgramMode = mode;
        host.messages.clear();
        // Each round picks a report that is not yet current (8, then 6), because setting the item
        // that is already current changes nothing and would post nothing in either mode.
        tree->setCurrentItem(tree->ReportItem(mode ? 6 : 8));
        drain();
        // The mode doubles as the expected count: 0 messages in mode 0, 1 message in mode 1.
        ASSERT_EQ(host.count(util::WM_ZQ_SWITCHREPORT), mode) << mode;
        if (mode) {
            EXPECT_EQ(host.messages.back().second, 6);
        }
    }
    host.messages.clear();
    tree->setCurrentItem(tree->topLevelItem(0));  // a category carries no report
    drain();
    EXPECT_EQ(host.count(util::WM_ZQ_SWITCHREPORT), 0);
    host.resize(300, 400);
    guitest::SaveGrab(tree, "reports-tree");
}

// An empty project path and no projects on disk: one bold line says so, nothing becomes current,
// and no run switch is posted that would make the parent look for a run.
TEST_F(ResultsFixture, RunsTreeWithNoResults) {
    Host host;
    auto* tree = new CTreeViewRuns(&host);
    tree->RefreshRunTree(QString());
    ASSERT_EQ(topTitles(*tree), QStringList{"No Results Available"});
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(tree->currentItem(), nullptr);
    drain();
    EXPECT_EQ(host.count(util::WM_ZQ_SWITCHPROJECTRUN), 0);
}

// Office is passed as the current project, so its run is chosen and not Alpha's. Of its two runs
// the newer wins: Variant at 3000 over Baseline at 1000.
TEST_F(ResultsFixture, RunsTreeShowsTheProjectsAndSelectsTheCurrentRun) {
    SetActiveReport(1);  // a single-run report
    project(projects + "/Alpha", "Alpha", {{"First", 100}});
    const std::string office = project(projects + "/Office", "Office", {{"Variant", 3000}, {"Baseline", 1000}});
    Host host;
    auto* tree = new CTreeViewRuns(&host);
    tree->RefreshRunTree(QString::fromStdString(office));
    drain();
    ASSERT_EQ(topTitles(*tree), (QStringList{"Alpha", "Office"}));
    EXPECT_TRUE(tree->topLevelItem(1)->font(0).bold());
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Variant");
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->data(0, kStateImageRole).toInt(), 0);  // no boxes for one run
    EXPECT_EQ(host.count(util::WM_ZQ_SWITCHPROJECTRUN), 1);
    ASSERT_FALSE(SelectedResultRuns().empty());
    EXPECT_EQ(SelectedResultRuns()[0]->m_sRunName, "Variant");

    // a click on a project selects its first run
    host.resize(300, 400);
    // The tree must be shown before the click, so that its rows are laid out and visualItemRect
    // gives a real place.
    host.show();
    QTreeWidgetItem* alpha = tree->topLevelItem(0);
    // The click goes to the viewport, the widget that receives an item view's mouse events and
    // whose coordinates visualItemRect uses.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(alpha).center());
    drain();
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "First");
    EXPECT_EQ(SelectedResultRuns()[0]->m_sRunName, "First");
    // The list was not cleared, so this is the message of the refresh plus that of the click.
    EXPECT_EQ(host.count(util::WM_ZQ_SWITCHPROJECTRUN), 2);
}

// Two projects whose runs the launcher made from the office example.
TEST_F(ResultsFixture, RunsTreeOverRealRuns) {
    SetActiveReport(2);
    std::string current;
    for (const char* title : {"Office", "Annex"}) {
        const std::string folder = projects + "/" + title;
        fs::create_directories(folder);
        const std::string base = std::string(title) + " - Baseline Design";
        fs::copy_file(std::string(RESULTS_SOURCE_DIR) + "/examples/office.inp", folder + "/" + base + ".inp");
        // The single quotes keep the spaces in "Baseline Design" together in the shell. Both
        // output streams go to run.log, which the assertion prints when the command fails.
        const std::string cmd = std::string("'") + RESULTS_RUNNAGATE + "' --quiet --no-progress --run-dir '" + folder +
                                "' '" + folder + "/" + base + ".inp' '" + RESULTS_WEATHER + "' > '" + folder +
                                "/run.log' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << testsupport::readRaw(folder + "/run.log");
        // only the run's output stays: the input goes, the results keep the run listed
        fs::remove(folder + "/" + base + ".inp");
        const std::string path = folder + "/" + title + ".zq2";
        // Both projects get the same time, so the choice of run below can only come from the
        // project passed to RefreshRunTree.
        ASSERT_TRUE(AddRunToResultsIndex(path, title, "Baseline Design", base, 1767000000));
        // Keeps the first path, which is Office's.
        if (current.empty()) current = path;
    }
    Host host;
    auto* tree = new CTreeViewRuns(&host);
    tree->RefreshRunTree(QString::fromStdString(current));
    drain();
    // Office was made first but is listed second: the projects are sorted by title, not by
    // creation.
    ASSERT_EQ(topTitles(*tree), (QStringList{"Annex", "Office"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(tree->topLevelItem(i)->font(0).bold());
        ASSERT_EQ(tree->topLevelItem(i)->childCount(), 1);
        EXPECT_EQ(tree->topLevelItem(i)->child(0)->text(0), "Baseline Design");
    }
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->parent(), tree->topLevelItem(1));  // the office's run
    EXPECT_EQ(host.count(util::WM_ZQ_SWITCHPROJECTRUN), 1);
    EXPECT_EQ(SelectedResultRuns().at(0)->m_sFileBaseName, "Office - Baseline Design");
}

// Follows the numbering of ticked runs past the report's capacity: all seven stay ticked, but only
// the five ticked last are numbered and compared.
TEST_F(ResultsFixture, SevenTickedRunsUnderACapacityOfFive) {
    SetActiveReport(5);  // "Monthly Total Energy Consumption", five runs
    ASSERT_EQ(GetReportRunCapacity(5), 5);
    // seven runs 1000 s apart: only the newest is chosen by itself
    const std::string p = project(projects + "/P", "P",
                                  {{"r1", 7000}, {"r2", 6000}, {"r3", 5000}, {"r4", 4000}, {"r5", 3000}, {"r6", 2000},
                                   {"r7", 1000}});
    Host host;
    auto* tree = new CTreeViewRuns(&host);
    host.resize(300, 400);
    host.show();
    tree->RefreshRunTree(QString::fromStdString(p));
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 7);
    // The state image is 0 for no box, 1 for a plain box and the run's number plus 1 for a
    // numbered one, so number 1 is image 2 and number 5 is image 6.
    EXPECT_EQ(root->child(0)->data(0, kStateImageRole).toInt(), 2);  // number 1
    for (int i = 1; i < 7; ++i) EXPECT_EQ(root->child(i)->data(0, kStateImageRole).toInt(), 1);
    // tick r2..r7: by clicks on the boxes and by Space
    for (int i = 1; i < 7; ++i) {
        QTreeWidgetItem* item = root->child(i);
        // Odd rows (r2, r4, r6) are clicked and even rows (r3, r5, r7) use the keyboard, so both
        // ways feed one numbering.
        if (i % 2) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              CRunStateDelegate::StateRect(tree->visualItemRect(item)).center());
        } else {
            // Space acts on the current item, so the row must be made current first.
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Space);
        }
    }
    drain();
    EXPECT_EQ(tree->TreeData().m_iSelectedCount, 7);
    // r7 was ticked last (1) ... r2 is 6, r1 is 7: the sixth and seventh show the plain box
    const int expected[] = {1, 1, 6, 5, 4, 3, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(root->child(i)->data(0, kStateImageRole).toInt(), expected[i]) << i;
    // Ticked and compared are two different counts: TreeData() has 7, the selection stops at the
    // capacity of 5.
    ASSERT_EQ(SelectedResultRuns().size(), 5u);
    std::set<std::string> compared;
    for (CZqResultsEntry* e : SelectedResultRuns()) compared.insert(e->m_sRunName);
    EXPECT_EQ(compared, (std::set<std::string>{"r3", "r4", "r5", "r6", "r7"}));
    EXPECT_EQ(SelectedResultRuns()[0]->m_sRunName, "r7");
    EXPECT_EQ(host.count(util::WM_ZQ_SWITCHPROJECTRUN), 6);

    // an untick: the followers move down
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      CRunStateDelegate::StateRect(tree->visualItemRect(root->child(6))).center());
    EXPECT_EQ(root->child(6)->data(0, kStateImageRole).toInt(), 1);
    // r3 was number 5 (image 6); with r7 gone it is number 4 (image 5).
    EXPECT_EQ(root->child(2)->data(0, kStateImageRole).toInt(), 5);
    guitest::SaveGrab(tree, "runs-tree-capacity-5");

    // a single-run report: no state images
    EXPECT_EQ(util::SendZqMessage(tree, util::WM_ZQ_SWITCHREPORT, 1, 0), 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(root->child(i)->data(0, kStateImageRole).toInt(), 0);
}

// The selection holds plain pointers to entries owned elsewhere, so a rebuild must replace them.
// The names are read through the pointers before and after a second refresh and must agree.
TEST_F(ResultsFixture, RebuildBetweenTwoReadsLeavesNoDanglingRun) {
    SetActiveReport(5);
    const std::string p = project(projects + "/P", "P", {{"a", 300}, {"b", 200}, {"c", 100}});
    // Must be written before the refresh that chooses the runs. With 0, all three runs, 100 s
    // apart, are chosen.
    util::WriteINIInt("preferences", "MaxRunDeltaSeconds", 0);
    CTreeViewRuns tree;
    tree.RefreshRunTree(QString::fromStdString(p));
    ASSERT_EQ(SelectedResultRuns().size(), 3u);
    std::string first;
    for (CZqResultsEntry* e : SelectedResultRuns()) first += e->m_sRunName;
    tree.RefreshRunTree(QString::fromStdString(p));  // frees the entries read before
    ASSERT_EQ(SelectedResultRuns().size(), 3u);
    std::string second;
    for (CZqResultsEntry* e : SelectedResultRuns()) second += e->m_sRunName;  // reads freed memory if stale
    EXPECT_EQ(first, second);
    // The runs are listed a, b, c but selected in reverse, as if ticked from the top down with the
    // last tick first.
    EXPECT_EQ(first, "cba");
    EXPECT_EQ(util::SendZqMessage(&tree, util::WM_ZQ_STORERUNSELECTION, 0, 0), 1);
}

// The bar has no button until it is painted, and later paints must not add another. The window
// owns the dock and the dock owns the bar, hence the plain new.
TEST_F(ResultsFixture, ActionBarMakesItsButtonOnTheFirstPaint) {
    QMainWindow window;
    auto* dockPtr = new QDockWidget(QStringLiteral("Results Actions"), &window);
    QDockWidget& dock = *dockPtr;
    auto* bar = new CResultsActionBar();
    dock.setWidget(bar);
    window.addDockWidget(Qt::LeftDockWidgetArea, dockPtr);
    window.setCentralWidget(new QWidget());
    window.resize(util::X(400), util::Y(300));
    EXPECT_TRUE(bar->ButtonPending());
    EXPECT_EQ(bar->findChild<util::CButtonAction*>(), nullptr);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_FALSE(bar->rect().isEmpty());
    bar->grab();  // paints the bar
    EXPECT_FALSE(bar->ButtonPending());
    // The button is found by its object name, which is its control number written as text.
    auto* b = bar->findChild<util::CButtonAction*>("1123");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->controlId(), 1123);
    EXPECT_EQ(b->caption(), "Return to the input");
    const int title = dock.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dock);
    EXPECT_EQ(b->geometry().left(), util::X(10));
    EXPECT_EQ(b->geometry().top(), title + util::Y(5));
    EXPECT_EQ(b->geometry().height(), util::Y(50));
    // QRect::right() is the last pixel inside the rectangle; as both sides use it, the right
    // margin is exactly util::X(10).
    EXPECT_EQ(b->geometry().right(), bar->rect().right() - util::X(10));
    bar->grab();
    EXPECT_EQ(bar->findChildren<util::CButtonAction*>().size(), 1);  // made once
    guitest::SaveGrab(&dock, "action-bar");

    // The answer is 1 only if the call changed the state. The cases run in order on one button
    // that starts enabled, so disabling it answers 1 and disabling it again 0; an unknown number,
    // 4711, answers 0.
    struct Case {
        int id;
        bool enable;
        int answer;
    } cases[] = {{1123, true, 0}, {1123, false, 1}, {1123, false, 0}, {1123, true, 1}, {4711, false, 0}};
    for (const auto& c : cases) EXPECT_EQ(EnableChildControl(bar, c.id, c.enable), c.answer) << c.id << c.enable;
    bar->EnableButton(1123, false);
    EXPECT_FALSE(b->isEnabled());
}
