// The main views: the tab view's pages per module and switch, the page
// switch's steps by page kind, the messages passed to the current page, the
// main spreadsheet page (one configuration, none, a folder's merged list,
// a row move within the command shown) and the empty main view.
#include "views_fixture.h"

#include "views/data_form_view.h"
#include "views/tree_view_project.h"
#include "views/view_factory.h"
#include "views/view_main_tab.h"

#include "document/zq2_doc.h"
#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/type_strings.h"
#include "spread/ctrl_spread.h"
#include "util/ini_settings.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace {

using views::CViewMainGrid;
using views::CViewMainTab;

// Counts the program messages a widget receives.
class MessageCounter : public QObject {
public:
    // Parameters are kept in order of arrival, so a vector's size is the message count. Asking for
    // a type that never arrived makes an empty vector, which lets a test check for "not received"
    // with the same expression.
    std::map<QEvent::Type, std::vector<util::ZqWParam>> seen;

protected:
    // Returning false lets the watched widget handle the event as usual, so counting does not
    // change its behaviour. A posted message shows up here only once the event loop delivers it,
    // hence the Pump() calls before many of the checks.
    bool eventFilter(QObject*, QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) seen[m->type()].push_back(m->wParam());
        return false;
    }
};

// Every [preferences] switch of the main tab view's pages.
std::vector<int*> PageSwitches() {
    // The table rows hold pointers to the switch variables, so writing through the result changes
    // the live settings. A pointer occurring twice would do no harm: the callers store or write
    // the same value for it again.
    std::vector<int*> all;
    for (int module = 0; module < 6; ++module)
        for (const views::MainTabPageRow& row : views::MainTabPageTable(module)) all.push_back(row.sw);
    return all;
}

// Replaces the main view's services with lambdas over the fixture's own members, so a test steers
// the views by setting a flag and reads back what they asked the frame to do. The page switches,
// the input module and the screen file paths are globals, so they are saved before each test and
// put back after it.
class MainViewsTest : public vtest::ViewsTest {
protected:
    // The reset comes before the lambdas are installed, as a later one would throw them away. The
    // switches are read before the test body can change them.
    void SetUp() override {
        ViewsTest::SetUp();
        views::ResetMainViewServices();
        views::MainServices().projectReady = [this] { return ready; };
        views::MainServices().reportingRulesetExists = [this] { return reporting; };
        views::MainServices().recalcLayout = [this] { ++layouts; };
        // Notes the page's viewClass property instead of activating anything, so the order of
        // activations can be compared as a list of names.
        views::MainServices().setActiveView = [this](QWidget* page) { activeViews << page->property("viewClass").toString(); };
        for (int* sw : PageSwitches()) saved_[sw] = *sw;
        savedModule_ = shell::g_nInputModule;
        savedForms_[0] = shell::g_strVetraScreensFile;
        savedForms_[1] = shell::g_strOrbScreensFile;
        // Made absolute now, so the paths still hold if the working directory changes later.
        shell::g_strVetraScreensFile = std::filesystem::absolute(sctest::Bin() + "/Screens/VetraScreens.txt").string();
        shell::g_strOrbScreensFile = std::filesystem::absolute(sctest::Bin() + "/Screens/OrbScreens.txt").string();
    }
    void TearDown() override {
        // Writes back through the saved addresses, so a test may set any of these switches without
        // restoring it.
        for (auto& [sw, value] : saved_) *sw = value;
        shell::g_nInputModule = savedModule_;
        shell::g_strVetraScreensFile = savedForms_[0];
        shell::g_strOrbScreensFile = savedForms_[1];
        // The lambdas capture this fixture, so they must be dropped before it is destroyed.
        views::ResetMainViewServices();
        ViewsTest::TearDown();
    }
    static void AllSwitches(int on) {
        for (int* sw : PageSwitches()) *sw = on;
    }
    // Returns void because a fatal gtest assertion needs that. A failure leaves only this helper
    // and is recorded; the calling test itself goes on.
    static void LoadShippedDialogs() {
        ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                                   (sctest::Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
    }
    // Gives null when the page is of another type than T, so callers assert the pointer before
    // using it.
    template <class T>
    static T* Page(CViewMainTab& view, const char* kind) {
        return dynamic_cast<T*>(view.PageOfClass(kind));
    }

    // Read by the service lambda at each call, so a test can flip it between two calls on the same
    // view.
    bool ready = true;
    bool reporting = true;
    // Goes up by one per layout request and is never reset within a test, so the checks compare
    // running totals.
    int layouts = 0;
    QStringList activeViews;

private:
    // Keyed by the switch's address, so each variable has one saved value however many table rows
    // point to it.
    std::map<int*, int> saved_;
    int savedModule_ = 0;
    std::string savedForms_[2];
};

// ---- pages ------------------------------------------------------------------------------

TEST_F(MainViewsTest, PagesPerModuleFollowTheTable) {
    // With the switches on, the pages can differ only by module, by the document's 3-D objects and
    // by the reporting ruleset.
    AllSwitches(1);
    shell::CZq2Doc doc;
    // Indexed by module number, with the pages in tab order.
    const std::vector<QStringList> expected = {
        {"CViewMainGrid", "CDataFormView", "CViewBuildingReport"},
        {"CView2DGeometry", "CViewMainGrid", "CDataFormView", "CViewBuildingReport"},  // no 3-D objects
        {"CView2DGeometry", "CViewMainGrid", "CDataFormView", "CViewBuildingReport"},
        {"CViewRefrigDiagram", "CViewCompDiagram", "CViewMainGrid", "CDataFormView", "CViewBuildingReport"},
        {"CViewAirSystem", "CViewMainGrid", "CDataFormView", "CViewBuildingReport"},
        {"CViewMainGrid", "CDataFormView", "CViewBuildingReport"},
    };
    // Text numbers in UI group 2, parallel to the page lists above. For module 3, the tabs of
    // CViewRefrigDiagram and CViewCompDiagram take texts 8 and 5, and the last three pages take 7,
    // 1 and 0, as they do in the other modules.
    const std::vector<std::vector<int>> captions = {{7, 1, 0}, {3, 7, 1, 0}, {4, 7, 1, 0},
                                                    {8, 5, 7, 1, 0}, {6, 7, 1, 0}, {7, 1, 0}};
    for (int module = 0; module < 6; ++module) {
        CViewMainTab view(&doc, module);
        EXPECT_EQ(view.PageClasses(), expected[module]) << "module " << module;
        // The page count is one global shared by the views, so it is compared while the view just
        // built is the latest one.
        EXPECT_EQ(views::g_nMainTabPages, expected[module].size());
        EXPECT_EQ(view.Tabs()->currentIndex(), 0);
        for (int i = 0; i < view.Tabs()->count(); ++i)
            EXPECT_EQ(view.Tabs()->tabText(i).toStdString(), UI(2, captions[module][i])) << module << " " << i;
    }
    // The 3-D page appears once the document has a 3-D object.
    doc.m_3DObjects.push_back(std::make_unique<shell::CVetraObjectData>());
    {
        // The 3-D page goes in second, between the plan and the grid, which moves the later tabs
        // on by one.
        CViewMainTab view(&doc, 1);
        EXPECT_EQ(view.PageClasses(), (QStringList{"CView2DGeometry", "CViewGeometry", "CViewMainGrid",
                                                   "CDataFormView", "CViewBuildingReport"}));
        EXPECT_EQ(view.Tabs()->tabText(1).toStdString(), UI(2, 2));
        view.resize(700, 400);
        guitest::SaveGrab(&view, "building_shell_pages");
    }
    // No reporting ruleset: no report page; a switch off drops its page.
    reporting = false;
    // Two of the five pages drop out: the report for want of a ruleset and the grid by its switch.
    // The document still has its 3-D object, so three pages are left.
    shell::g_bDisplayShellGridTab = 0;
    CViewMainTab view(&doc, 1);
    EXPECT_EQ(view.PageClasses(), (QStringList{"CView2DGeometry", "CViewGeometry", "CDataFormView"}));
}

TEST_F(MainViewsTest, EditionFiveWithAnEmptyIniShowsNoGridOrDrawingPages) {
    namespace fs = std::filesystem;
    // The process number keeps test processes that run at the same time out of each other's
    // directory.
    const fs::path dir = fs::path(testing::TempDir()) / ("main-views-ini-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, so the file exists and is
    // closed before the INI paths are set.
    std::ofstream(dir / "termova.INI") << "";
    util::InitINIFilePaths((dir / "termova").string());
    util::SetCurrentINIIndex(0);
    // These globals are saved by hand because SetUp keeps only the page switches, the input module
    // and the screen file paths.
    const int savedEdition = shell::g_nEdition;
    const int savedWizards = shell::g_bEnableWizards, savedCompliance = shell::g_bEnableComplianceAnalysis;
    const int savedMask = shell::g_nActionButtonMask, savedTabbed = shell::g_bMainViewTabbed;
    shell::g_nEdition = 5;
    // AllSwitches is not called in this test: the page switches must be whatever this call makes
    // of edition 5 and the empty INI.
    ASSERT_TRUE(shell::SetupEditionAndPreferences());
    shell::CZq2Doc doc;
    // With a 3-D object present, a missing 3-D page must come from the settings and not from an
    // empty document.
    doc.m_3DObjects.push_back(std::make_unique<shell::CVetraObjectData>());
    const QStringList drawingsAndGrid = {"CViewMainGrid",    "CView2DGeometry",  "CViewGeometry",
                                         "CViewCompDiagram", "CViewRefrigDiagram", "CViewAirSystem"};
    for (int module = 0; module < 6; ++module) {
        CViewMainTab view(&doc, module);
        // Only the drawing and grid pages are ruled out; the details and report pages may appear
        // or not.
        for (const QString& page : view.PageClasses())
            EXPECT_FALSE(drawingsAndGrid.contains(page)) << "module " << module << ": " << page.toStdString();
    }
    shell::g_nEdition = savedEdition;
    shell::g_bEnableWizards = savedWizards;
    shell::g_bEnableComplianceAnalysis = savedCompliance;
    shell::g_nActionButtonMask = savedMask;
    shell::g_bMainViewTabbed = savedTabbed;
}

// ---- the page switch ----------------------------------------------------------------------

TEST_F(MainViewsTest, PageSwitchClosesThePageLeftAndOpensTheNewOneByKind) {
    AllSwitches(1);
    shell::CZq2Doc doc;
    doc.m_3DObjects.push_back(std::make_unique<shell::CVetraObjectData>());
    const int space = NewComponent("SPACE", "Office");
    // The report's GenerateReport call and the details form are checked against this command and
    // reference further down.
    util::SetActiveDataObject(1, Cmd("SPACE"), space, nullptr, 0);
    shell::g_nInputModule = 1;
    CViewMainTab view(&doc, 1);
    view.OnInitialUpdate(nullptr);
    // Page indices in this view: 0 plan, 1 3-D, 2 grid, 3 details, 4 report. The placeholders
    // record the calls made on them, which is how the steps of a switch become visible.
    auto* plan = Page<views::CMainTabPlaceholder>(view, "CView2DGeometry");
    auto* geometry = Page<views::CMainTabPlaceholder>(view, "CViewGeometry");
    auto* report = Page<views::CMainTabPlaceholder>(view, "CViewBuildingReport");
    auto* grid = Page<CViewMainGrid>(view, "CViewMainGrid");
    auto* form = Page<views::CDataFormView>(view, "CDataFormView");
    ASSERT_TRUE(plan && geometry && report && grid && form);
    EXPECT_EQ(plan->Document(), &doc);
    MessageCounter gridMessages;
    // Installed before the first switch, so a message reaching the grid too early would be caught
    // as well.
    grid->installEventFilter(&gridMessages);

    view.SelectPage(1);  // 2-D plan -> 3-D
    EXPECT_EQ(plan->Calls(), QStringList{"EndPolygonEditing"});
    // A single entry shows that the initial update did not go through setActiveView; only the
    // switch did.
    EXPECT_EQ(activeViews, QStringList{"CViewGeometry"});
    EXPECT_EQ(layouts, 0);
    view.SelectPage(4);  // 3-D -> report
    EXPECT_EQ(geometry->Calls(), QStringList{"RememberAndHideLegend"});
    // The order matters here: the toolbar is created first, then the report is generated for the
    // active object's command and reference.
    EXPECT_EQ(report->Calls(), (QStringList{"CreateReportToolbar",
                                            QStringLiteral("GenerateReport %1 %2").arg(Cmd("SPACE")).arg(space)}));
    // Calls() accumulates, so the lists are emptied to let the next comparison hold only the next
    // switch. The plan still carries its EndPolygonEditing from the first one.
    report->ClearCalls();
    plan->ClearCalls();
    view.SelectPage(0);  // report -> 2-D plan
    EXPECT_EQ(report->Calls(), QStringList{"DestroyReportToolbar"});
    EXPECT_EQ(plan->Calls(), (QStringList{"MarkJustActivated", "CreateNavigationToolbar"}));
    plan->ClearCalls();
    view.SelectPage(2);  // 2-D plan -> grid: the frame lays out again; the grid is told (posted, code 1)
    EXPECT_EQ(plan->Calls(), QStringList{"EndPolygonEditing"});
    EXPECT_EQ(layouts, 1);
    // Empty before Pump() and filled after it: together the two checks prove that the message is
    // posted and not sent directly.
    EXPECT_TRUE(gridMessages.seen[util::WM_ZQ_ACTIVEOBJECTCHANGED].empty());
    Pump();
    EXPECT_EQ(gridMessages.seen[util::WM_ZQ_ACTIVEOBJECTCHANGED], std::vector<util::ZqWParam>{1});
    view.SelectPage(3);  // grid -> details: the form rebuilds for the active object
    // The total stays at 1, so going from the grid to the details asks for no new layout.
    EXPECT_EQ(layouts, 1);
    ASSERT_NE(form->Entry(), nullptr);
    EXPECT_EQ(form->Entry()->m_nCommand, Cmd("SPACE"));

    // The air-side page's tool bars go and come back.
    CViewMainTab air(&doc, 4);
    auto* diagram = Page<views::CMainTabPlaceholder>(air, "CViewAirSystem");
    ASSERT_NE(diagram, nullptr);
    // Page 0 is the air-side diagram and page 1 the grid, so leaving and returning yields the hide
    // call followed by the show call.
    air.SelectPage(1);
    air.SelectPage(0);
    EXPECT_EQ(diagram->Calls(), (QStringList{"HideToolBars", "ShowToolBarsAgain"}));
}

TEST_F(MainViewsTest, MessagesGoToTheCurrentPage) {
    AllSwitches(0);
    shell::CZq2Doc doc;
    CViewMainTab empty(&doc, 2);
    EXPECT_EQ(views::g_nMainTabPages, 0);
    EXPECT_EQ(empty.GetCurrentPage(), nullptr);
    // A view without pages must cope with a null current page. The two messages are answered
    // differently: 0 for the changed active object, 1 for changed data.
    EXPECT_EQ(util::SendZqMessage(&empty, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 0);
    EXPECT_EQ(util::SendZqMessage(&empty, util::WM_ZQ_DATACHANGED, 0, 0), 1);

    // Two switches on top of none give exactly two pages, the plan as page 0 and the details as
    // page 1.
    shell::g_bDisplayShell2DGeometryTab = 1;
    shell::g_bDisplayShellDetailsTab = 1;
    CViewMainTab view(&doc, 1);
    ASSERT_EQ(view.PageClasses(), (QStringList{"CView2DGeometry", "CDataFormView"}));
    MessageCounter plan;
    view.GetCurrentPage()->installEventFilter(&plan);
    util::SendZqMessage(&view, util::WM_ZQ_GEOMETRYCHANGED, 0, 0);
    util::SendZqMessage(&view, util::WM_ZQ_PRINT, 0, 0);
    // The value 5 must arrive unchanged. The second parameter, 9, is not compared, as the counter
    // keeps only the first.
    util::SendZqMessage(&view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 5, 9);
    Pump();
    EXPECT_EQ(plan.seen[util::WM_ZQ_GEOMETRYCHANGED].size(), 1u);
    EXPECT_EQ(plan.seen[util::WM_ZQ_PRINT].size(), 1u);
    EXPECT_EQ(plan.seen[util::WM_ZQ_ACTIVEOBJECTCHANGED], std::vector<util::ZqWParam>{5});
    // The details page answers for itself; geometry messages do not reach it.
    view.SelectPage(1);
    MessageCounter details;
    view.GetCurrentPage()->installEventFilter(&details);
    EXPECT_EQ(util::SendZqMessage(&view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
    util::SendZqMessage(&view, util::WM_ZQ_GEOMETRYCHANGED, 0, 0);
    // Delivers anything still posted, so the emptiness check below cannot pass merely because a
    // message is waiting in the queue.
    Pump();
    EXPECT_TRUE(details.seen[util::WM_ZQ_GEOMETRYCHANGED].empty());
}

// ---- the main spreadsheet page ----------------------------------------------------------------

TEST_F(MainViewsTest, GridWaitsForTheProjectAndShowsOneConfigurationWithoutList) {
    LoadShippedDialogs();
    const int a = NewComponent("SPACE", "Office");
    const int b = NewComponent("SPACE", "Lobby");
    const int c = NewComponent("SPACE", "Store");
    // The middle space starts out active, so the later moves to the third and then the first one
    // both change the row.
    util::SetActiveDataObject(1, Cmd("SPACE"), b, nullptr, 0);
    CViewMainGrid grid;
    grid.resize(900, 500);
    ready = false;
    // A refused creation leaves the first draw pending and the page answers messages with 0. The
    // same object can then be created once the project is ready.
    EXPECT_FALSE(grid.CreateControls());
    EXPECT_TRUE(grid.FirstDrawPending());
    EXPECT_EQ(util::SendZqMessage(&grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 0);
    ready = true;
    ASSERT_TRUE(grid.CreateControls());
    EXPECT_FALSE(grid.FirstDrawPending());
    // The list of SPACE holds one configuration: no list, no label.
    ASSERT_EQ(grid.ConfigEntries().size(), 1u);
    EXPECT_EQ(grid.ConfigEntries()[0].first, "All Space Components");
    EXPECT_FALSE(grid.ConfigList()->isVisibleTo(&grid));
    EXPECT_FALSE(grid.LabelShown());
    EXPECT_TRUE(grid.SpreadDefined());
    spread::CZqCtrlSpread* sheet = grid.Spread();
    EXPECT_TRUE(sheet->isVisibleTo(&grid));
    EXPECT_EQ(sheet->property("zqControlId").toInt(), 1125);
    // The same number stands in the SPREAD line of the folder test's dialog text.
    EXPECT_EQ(sheet->SpreadKey(), 266);
    EXPECT_EQ(sheet->ComponentCount(), 3);
    EXPECT_EQ(sheet->Current().command, Cmd("SPACE"));
    // Placed at (20h, 65h), 40h narrower and 90h lower than the view (8 x 20 font: h = 8/7).
    EXPECT_EQ(sheet->geometry().topLeft(), QPoint(util::X(20), util::X(65)));
    EXPECT_EQ(sheet->width(), 900 - util::X(40));
    guitest::SaveGrab(&grid, "spaces");

    // Another space of the command shown: the row moves, nothing is refilled.
    const int fills = sheet->FillCount();
    for (int ref : {c, a}) {
        util::SetActiveDataObject(1, Cmd("SPACE"), ref, nullptr, 0);
        EXPECT_EQ(util::SendZqMessage(&grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
        EXPECT_EQ(sheet->FillCount(), fills);
        int col = 0, row = 0;
        // The row is translated back to a component reference, so the check does not depend on how
        // the sheet numbers its lines.
        sheet->GetActiveCell(col, row);
        EXPECT_EQ(sheet->ReferenceOfLine(row), ref);
    }
    // A data change refills.
    util::SendZqMessage(&grid, util::WM_ZQ_DATACHANGED, 0, 0);
    EXPECT_EQ(sheet->FillCount(), fills + 1);
}

TEST_F(MainViewsTest, GridWithoutSpreadsheetShowsTheMessage) {
    LoadShippedDialogs();
    NewComponent("SPACE", "Office");
    util::SetActiveDataObject(1, Cmd("SPACE"), GetActiveVetraReference(Cmd("SPACE")), nullptr, 0);
    CViewMainGrid grid;
    grid.resize(700, 400);
    ASSERT_TRUE(grid.CreateControls());
    ASSERT_TRUE(grid.SpreadDefined());
    // A building-database object has no main spreadsheet.
    util::SetActiveDataObject(2, ZIV_GetDBComponentID("Project"), 0, nullptr, 0);
    // The message counts as handled even though there is nothing to show. The spreadsheet control
    // is kept but hidden, and its current command becomes -1, so Spread() can still be used.
    EXPECT_EQ(util::SendZqMessage(&grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
    EXPECT_FALSE(grid.SpreadDefined());
    EXPECT_FALSE(grid.Spread()->isVisibleTo(&grid));
    EXPECT_TRUE(grid.ConfigEntries().empty());
    EXPECT_EQ(grid.Spread()->Current().command, -1);
    EXPECT_STREQ(CViewMainGrid::kNoSpreadText, "No spreadsheet currently defined for the selected item.");
    guitest::SaveGrab(&grid, "no_spreadsheet");
    // A component again: the spreadsheet comes back.
    util::SetActiveDataObject(1, Cmd("SPACE"), GetActiveVetraReference(Cmd("SPACE")), nullptr, 0);
    // The same message brings the existing control back; the page does not have to be created
    // again.
    util::SendZqMessage(&grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0);
    EXPECT_TRUE(grid.SpreadDefined());
    EXPECT_TRUE(grid.Spread()->isVisibleTo(&grid));
}

TEST_F(MainViewsTest, FolderOffersTheSpreadsheetsOfItsChildrenMerged) {
    // The loads report has two spreadsheets, the systems report one, and the
    // plant report's first one is already offered (the loads report's).
    auto column = [](const char* keyword) {
        // Builds one column line, using the keyword both as the quoted heading and as the keyword
        // shown.
        return std::string("  \"") + keyword + "\", 90, 0, 0, 1, 0, " + keyword + ", 0, 0, 0, 0, \"\"";
    };
    // The last number of a MAINSPREAD line picks an entry of the SPREAD list, counted from 1. The
    // four lines carry 1, 2, 3 and 1, so the plant report's line repeats the first and the merged
    // list has three entries. In the SPREAD list, entries are separated by a comma, which the last
    // one must not have.
    const std::string text = std::string("FILE_STRUCT_VERSION, 3\n") +
        "SPREAD MAIN-LIST, 266, ALL, NONE, 3,\n"
        "  LOADS-REPORT, 1, NORMAL, NONE, STD, 40, 140, 0, 1,\n" + column("HOURLY-DATA-SAVE") + ",\n"
        "  LOADS-REPORT, 1, NORMAL, NONE, STD, 40, 140, 0, 1,\n" + column("VERIFICATION") + ",\n"
        "  SYSTEMS-REPORT, 1, NORMAL, NONE, STD, 40, 140, 0, 1,\n" + column("HOURLY-DATA-SAVE") + "\n"
        "MAINSPREAD LOADS-REPORT, -1, \"Saving\", 1\n"
        "MAINSPREAD LOADS-REPORT, -1, \"Verification\", 2\n"
        "MAINSPREAD SYSTEMS-REPORT, -1, \"All Systems Reports\", 3\n"
        "MAINSPREAD PLANT-REPORT, -1, \"Plant\", 1\n"
        "END\n";
    ASSERT_TRUE(LoadDialogs(text));
    NewComponent("LOADS-REPORT", "LR");
    NewComponent("SYSTEMS-REPORT", "SR");
    NewComponent("PLANT-REPORT", "PR");
    views::CTreeViewProject tree;
    // Runs after the components are created, so that the tree has them to show under its folders.
    tree.RebuildTree(0, 0, false, false);
    // Captures the local tree by reference. The grid is declared after the tree and so destroyed
    // before it, and TearDown resets the service.
    views::MainServices().projectTree = [&tree] { return &tree; };
    CViewMainGrid grid;
    grid.resize(800, 400);
    ASSERT_TRUE(grid.CreateControls());
    QTreeWidgetItem* reports = nullptr;
    for (int i = 0; i < tree.ProjectItem()->childCount(); ++i)
        if (tree.ProjectItem()->child(i)->text(0) == "Reports") reports = tree.ProjectItem()->child(i);
    ASSERT_NE(reports, nullptr);
    tree.setCurrentItem(reports);
    // A folder is no component, so selecting it leaves an active object of kind 0. The grid then
    // has to take the commands from the tree's selection.
    ASSERT_EQ(util::GetActiveDataObject().kind, 0);
    EXPECT_EQ(util::SendZqMessage(&grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
    const std::string loads = shell::GetComponentTypeString(Cmd("LOADS-REPORT"));
    using Entries = std::vector<std::pair<std::string, int>>;
    // The two loads spreadsheets are told apart by the component type put before their titles,
    // while the single systems one shows its title alone.
    EXPECT_EQ(grid.ConfigEntries(), (Entries{{loads + " - Saving", 1}, {loads + " - Verification", 2},
                                             {"All Systems Reports", 3}}));
    EXPECT_TRUE(grid.ConfigList()->isVisibleTo(&grid));
    EXPECT_TRUE(grid.LabelShown());
    EXPECT_TRUE(grid.SpreadDefined());
    // The first entry of the merged list is the one shown, so its command becomes the sheet's.
    EXPECT_EQ(grid.Spread()->Current().command, Cmd("LOADS-REPORT"));
    guitest::SaveGrab(&grid, "reports_folder");
    // Without the tree's selection code (0) a heading shows nothing.
    EXPECT_EQ(util::SendZqMessage(&grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 0, 0), 1);
    EXPECT_FALSE(grid.SpreadDefined());
}

// ---- the empty main view and the factory ----------------------------------------------------

TEST_F(MainViewsTest, BlankViewAndFactory) {
    views::CViewBlank blank;
    blank.resize(40, 30);
    const QImage image = blank.grab().toImage();
    // Samples the centre of the 40 by 30 view.
    EXPECT_EQ(image.pixel(20, 15), util::GetSystemColor(util::SystemColor::ButtonShadow).rgb());
    // The factory is given no module; the tab view it makes takes this global, as the Module()
    // check shows.
    shell::g_nInputModule = 5;
    AllSwitches(1);
    // Created without a parent, so no other widget deletes it and the test must own the result.
    std::unique_ptr<QWidget> tab(views::CreateViewWindow("CViewMainTab", nullptr));
    auto* view = qobject_cast<CViewMainTab*>(tab.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Module(), 5);
    std::unique_ptr<QWidget> other(views::CreateViewWindow("CViewBlank", nullptr));
    EXPECT_NE(qobject_cast<views::CViewBlank*>(other.get()), nullptr);
    // The results view is made by the factory too; a class it does not know
    // gives nothing.
    std::unique_ptr<QWidget> results(views::CreateViewWindow("CResultsView", nullptr));
    ASSERT_NE(results, nullptr);
    // Checked through the property, so the test needs no knowledge of the view's C++ type.
    EXPECT_EQ(results->property("viewClass").toString(), "CResultsView");
    EXPECT_EQ(views::CreateViewWindow("CViewSomethingLater", nullptr), nullptr);
}

}  // namespace
