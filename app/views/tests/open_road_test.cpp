// End to end, in-process and offscreen: a project of a test building opened
// by the document's open road, shown in each module's tree (every component
// of every command the module's definition names, placed or under the
// project item), a space selected in the tree and found in the main
// spreadsheet page, the active object selecting its tree item, a value typed
// in the space's data form, the project saved and reopened with it.
#include "road_fixture.h"

#include "views/data_form_view.h"
#include "views/view_factory.h"
#include "views/tree_view_project.h"
#include "views/view_main_tab.h"

#include "screens/bound_controls.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/open_progress.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "gui_test/grab.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "spread/ctrl_spread.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using roadtest::Bin;

// The test building: two floors' worth of spaces with walls and windows, a
// system with its zones, a plant loop, a utility rate and a meter.
const char* const kBuilding =
    "\"Ground Floor\" = FLOOR ..\n"
    "\"Office\" = SPACE AREA = 1200 ..\n"
    "\"Office South\" = EXTERIOR-WALL ..\n"
    "\"Office Window\" = WINDOW ..\n"
    "\"Office Roof\" = EXTERIOR-WALL TILT = 0 ..\n"
    "\"Lobby\" = SPACE AREA = 600 ..\n"
    "\"Lobby Partition\" = INTERIOR-WALL ..\n"
    "\"Lobby Slab\" = UNDERGROUND-WALL ..\n"
    "\"Brick\" = MATERIAL ..\n"
    "\"Wall Layers\" = LAYERS ..\n"
    "\"Wall Cons\" = CONSTRUCTION ..\n"
    "\"Clear\" = GLASS-TYPE ..\n"
    "\"Occupancy\" = DAY-SCHEDULE ..\n"
    "\"Occupancy Week\" = WEEK-SCHEDULE ..\n"
    "\"Occupancy Year\" = SCHEDULE ..\n"
    "\"Air 1\" = SYSTEM ..\n"
    "\"Office Zone\" = ZONE SPACE = \"Office\" ..\n"
    "\"Lobby Zone\" = ZONE SPACE = \"Lobby\" ..\n"
    "\"HW Loop\" = CIRCULATION-LOOP ..\n"
    "\"Boiler 1\" = BOILER ..\n"
    "\"Electric\" = UTILITY-RATE ..\n"
    "\"Main Meter\" = ELEC-METER ..\n";

// Message texts collect in the inherited `boxes`, which the tests read and clear. SetUp points the
// shell's screen-file globals at the files under Bin() and replaces the services that would
// otherwise need a user, so a test body can open projects and build views directly. The dialog
// definitions are not read here: a test calls LoadScreens itself after its model is loaded.
class OpenRoad : public roadtest::RoadFixture {
protected:
    OpenRoad() : RoadFixture("views-road") {}
    void SetUp() override {
        RoadFixture::SetUp();
        ASSERT_TRUE(shell::LoadTypeStringsFile(Bin() + "/Screens/VetraComponentTypes.txt", true));
        // Opening a project shows a progress window with a final review. The tick handler answers
        // that review with OnContinue, and the interval of 0 removes the wait. The lambda is
        // stored in the same window it refers to.
        shell::SetOpenProgressWindowHook([](shell::COpenProgressWnd& w) {
            w.m_tickInterval = 0;
            w.m_onPauseTick = [&w](int) {
                if (w.m_bFinalReview) w.OnContinue();
            };
        });
        // fs::absolute resolves against the working directory of this moment, so the three globals
        // keep naming the same files if the directory changes later in a test.
        shell::g_strTreeDataFile = fs::absolute(Bin() + "/Screens/TreeData.txt").string();
        shell::g_strVetraScreensFile = fs::absolute(Bin() + "/Screens/VetraScreens.txt").string();
        shell::g_strOrbScreensFile = fs::absolute(Bin() + "/Screens/OrbScreens.txt").string();
        // The active object and both service tables are process-wide. They are reset first and
        // overridden afterwards; in the other order the resets would undo the replacements below.
        util::ResetActiveDataObject();
        views::ResetTreeViewServices();
        views::TreeServices().showMenu = [](QMenu&, const QPoint&) {};
        views::ResetMainViewServices();
        views::MainServices().projectReady = [] { return true; };
        views::MainServices().reportingRulesetExists = [] { return false; };
    }
    // The screen definitions, once the dictionary is loaded with the model.
    static void LoadScreens() {
        ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (Bin() + "/VetraKey.bin").c_str(),
                                                   (Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
        ASSERT_TRUE(Formvane_ReadDefaultsFile(nullptr, (Bin() + "/VetraKey.bin").c_str(),
                                              (Bin() + "/Screens/VetraDefaults.txt").c_str(), "", 1));
    }
    // Test bodies install services that capture their own locals, such as the tree behind
    // projectTree. Those locals are gone by now, so the tables are reset before the base class
    // takes down the rest.
    void TearDown() override {
        views::ResetMainViewServices();
        views::ResetTreeViewServices();
        shell::SetOpenProgressWindowHook(nullptr);
        RoadFixture::TearDown();
    }
    static int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
    // A tree key holds the zero-based occurrence within the command, not the reference itself. If
    // the first SPACE has reference 10, the one with reference 11 gives MakeDataObjectKey(command,
    // 1, 1), where the last 1 is the kind of a component.
    static int KeyOf(int command, int reference) {
        return util::MakeDataObjectKey(command, reference - VetraExpGetFirstCommandReference(command), 1);
    }
    static std::string UI(int g, int i) {
        const char* s = util::GetUIString(g, i);
        return s ? s : "";
    }
};

// The stages build on each other: the tree made for the module loop later drives the main view,
// and the edit made in the form is what the reopened project must hold. A new stage has to leave
// the active object and the selected page as the next one expects them.
TEST_F(OpenRoad, TreeGridAndDataFormOfAnOpenedProjectAndTheEditSurvivesSaveAndReopen) {
    const std::string path = SaveNewProject("Harbour", kBuilding);
    std::unique_ptr<shell::CZq2Doc> doc = Reopen(path);
    LoadScreens();
    cindrel::Model* model = cindrel::CurrentModel();
    ASSERT_NE(model, nullptr);
    const int office = model->NameToReference("Office");
    const int lobby = model->NameToReference("Lobby");
    ASSERT_GT(office, 0);
    ASSERT_GT(lobby, 0);

    // Every module's tree holds every component of the commands it names.
    views::CTreeViewProject tree;
    tree.resize(320, 640);
    // The service hands out the address of a local. `tree` is declared before `view`, so it is
    // destroyed after it and stays valid for as long as the view can ask for it.
    views::MainServices().projectTree = [&tree] { return &tree; };
    std::set<int> seenCommands;
    for (int module = 0; module < 6; ++module) {
        tree.RebuildTree(module, 0, false, false);
        ASSERT_NE(tree.ProjectItem(), nullptr);
        EXPECT_EQ(tree.ProjectItem()->text(0).toStdString(), UI(10, 8) + "  'Harbour'") << module;
        std::set<int> commands;
        // A std::function is used because the lambda calls itself by name. It looks at the
        // children of the node it is given, so the module node itself is never counted, and nodes
        // of another source are passed through but not collected.
        std::function<void(const screens::CZqTreeNode*)> walk = [&](const screens::CZqTreeNode* n) {
            for (int i = 0; i < n->GetNumChildren(); ++i) {
                if (n->GetChild(i)->m_lSource == screens::CZqTreeNode::kVetra) commands.insert(n->GetChild(i)->m_lCommand);
                walk(n->GetChild(i));
            }
        };
        walk(tree.TreeData().GetModuleNode(module));
        for (int c : commands) {
            const int first = VetraExpGetFirstCommandReference(c);
            // References of one command run on from its first, so first + i reaches each
            // component. A command without components skips the loop and stays out of
            // seenCommands, which makes the later check by name a real one.
            for (int i = 0; i < VetraExpGetCommandNumOccurences(c); ++i) {
                // ItemsWithKey returns a list because a component can be placed more than once.
                // One item or more is enough here.
                EXPECT_FALSE(tree.ItemsWithKey(KeyOf(c, first + i)).isEmpty())
                    << "module " << module << ": " << Extora_GetComponentName(c, first + i);
                seenCommands.insert(c);
            }
        }
        guitest::SaveGrab(&tree, "module" + std::to_string(module));
    }
    // The building's commands all showed in some module.
    for (const char* name : {"FLOOR", "SPACE", "EXTERIOR-WALL", "WINDOW", "INTERIOR-WALL", "UNDERGROUND-WALL",
                             "MATERIAL", "LAYERS", "CONSTRUCTION", "GLASS-TYPE", "DAY-SCHEDULE", "WEEK-SCHEDULE",
                             "SCHEDULE", "SYSTEM", "ZONE", "CIRCULATION-LOOP", "BOILER", "UTILITY-RATE",
                             "ELEC-METER"})
        EXPECT_TRUE(seenCommands.count(Cmd(name))) << name;

    // The Building Shell's main view: a space selected in the tree is the
    // active object and the spreadsheet page selects its row.
    shell::g_nInputModule = 1;
    // Both page switches are turned on before the view is constructed, since the spreadsheet and
    // details pages are fetched from it by class name below.
    for (int* sw : {&shell::g_bDisplayShellGridTab, &shell::g_bDisplayShellDetailsTab}) *sw = 1;
    views::CViewMainTab view(doc.get(), 1);
    view.OnInitialUpdate(nullptr);
    view.resize(1000, 700);
    // The module loop left the tree on module 5. It has to show module 1 again before a space can
    // be looked up in it.
    tree.RebuildTree(1, 0, false, false);
    auto* grid = dynamic_cast<views::CViewMainGrid*>(view.PageOfClass("CViewMainGrid"));
    ASSERT_NE(grid, nullptr);
    view.SelectPage(view.PageClasses().indexOf("CViewMainGrid"));
    ASSERT_TRUE(grid->CreateControls());
    // QList::value(0) yields a null pointer for an empty list, so a missing item ends in the
    // assertion below and not in an out-of-range access.
    QTreeWidgetItem* lobbyItem = tree.ItemsWithKey(KeyOf(Cmd("SPACE"), lobby)).value(0);
    ASSERT_NE(lobbyItem, nullptr);
    tree.setCurrentItem(lobbyItem);
    EXPECT_EQ(util::GetActiveDataObject().objectClass, Cmd("SPACE"));
    EXPECT_EQ(util::GetActiveDataObject().index, lobby);
    // The frame passes the tree's notification (code 1) to the main view.
    EXPECT_EQ(util::SendZqMessage(&view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
    // An assertion and not an expectation, because the active cell read next has a meaning only
    // once the spreadsheet is defined for the active object's command.
    ASSERT_TRUE(grid->SpreadDefined()) << "type " << util::GetActiveDataObject().componentType << " kind "
                                       << util::GetActiveDataObject().kind << " entries " << grid->ConfigEntries().size()
                                       << " current " << grid->Spread()->Current().command;
    int col = 0, row = 0;
    grid->Spread()->GetActiveCell(col, row);
    // The check goes from the active row back to a component reference, so it holds wherever the
    // lobby's row stands. The column is fetched but not compared.
    EXPECT_EQ(grid->Spread()->ReferenceOfLine(row), lobby);
    guitest::SaveGrab(&view, "spaces_grid");
    // The active object, set elsewhere, selects its item in the tree.
    util::SetActiveDataObject(1, Cmd("SPACE"), office, nullptr, 0);
    // The tree still has the lobby as its current item, so ending on the office shows that the
    // message moved the selection.
    EXPECT_EQ(util::SendZqMessage(&tree, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
    EXPECT_EQ(views::CTreeViewProject::ItemKey(tree.currentItem()), KeyOf(Cmd("SPACE"), office));

    // The details page: the office's AREA typed anew.
    SetActiveVetraReference(office, 0);
    view.SelectPage(view.PageClasses().indexOf("CDataFormView"));
    auto* form = dynamic_cast<views::CDataFormView*>(view.GetCurrentPage());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Entry(), nullptr);
    // This id is built from the command, the keyword and index 0, with no component in it. The
    // same value therefore serves to find the edit control, to read the model and to read the
    // reopened project.
    const int areaDbid = Extora_ComKeyArrToDBID(Cmd("SPACE"), KLOOMGetVetraKeywordIndex("AREA", Cmd("SPACE"), 1), 0);
    screens::CZqCtrlEdit* area = nullptr;
    // The control is found by the database id it is bound to, not by its position in the form.
    // Should several controls be bound to the AREA, the last one found is used.
    for (screens::CZqCtrlEdit* e : form->Surface()->findChildren<screens::CZqCtrlEdit*>())
        if (e->Bound().dbid == areaDbid) area = e;
    ASSERT_NE(area, nullptr) << "the space's form has no AREA row";
    // A hidden widget cannot take the keyboard focus, so the view is shown and its pending events
    // are handled before the keys are sent.
    view.show();
    QCoreApplication::processEvents();
    area->setFocus();
    // With the whole text selected, the typed digits replace the old value; without it, 2500 would
    // be added to the digits already there.
    area->selectAll();
    QTest::keyClicks(area, "2500");
    QTest::keyClick(area, Qt::Key_Return);
    // Several rounds, because a handler run in one round may post further work for the next.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    float value = 0;
    int reserved = 0;
    EXPECT_GT(Extora_RetrieveFloat(areaDbid, &value, &reserved, office, -1), 0);
    EXPECT_FLOAT_EQ(value, 2500.0f);
    guitest::SaveGrab(&view, "office_form");

    // Saved and reopened: the value is there.
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->SaveProject(path, true));
    // The view was made on the document that the next line replaces, so it is taken off the screen
    // first.
    view.hide();
    doc = Reopen(path);
    // The component is looked up by name in the model that is current now; the reference held in
    // `office` belongs to the model from before the reopening.
    const int reopened = cindrel::CurrentModel()->NameToReference("Office");
    ASSERT_GT(reopened, 0);
    // Cleared so that the 2500 left from the earlier read cannot satisfy the comparison if the
    // retrieval writes nothing.
    value = 0;
    EXPECT_GT(Extora_RetrieveFloat(areaDbid, &value, &reserved, reopened, -1), 0);
    EXPECT_FLOAT_EQ(value, 2500.0f);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(OpenRoad, TheFrameMakesTheMainTabViewOfEachModule) {
    shell::CZq2Doc doc;
    ASSERT_EQ(doc.InitNewProject("Frame", nullptr, false), 0);
    const std::string path = doc.PathName();
    // The last three characters of the path are swapped for "inp", so a path ending in Frame.abc
    // becomes Frame.inp. This relies on a three-letter extension. The stream is a temporary,
    // closed at the end of the statement, so the text is on disk before ReadInputFile runs.
    std::ofstream(path.substr(0, path.size() - 3) + "inp") << kBuilding;
    ASSERT_EQ(doc.ReadInputFile(0, false, path, false, true, -1, -1), 0);
    LoadScreens();
    // Each row of a module's page table points at the switch of its page. Turning them all on for
    // modules 1 and 4 makes every page available to the PageOfClass calls below.
    for (int module : {1, 4})
        for (const views::MainTabPageRow& row : views::MainTabPageTable(module)) *row.sw = 1;
    shell::g_bMainViewTabbed = 1;
    views::RegisterViewClasses();
    {
        // The inner block ends the frame's life before the window factory is cleared and before
        // `doc`, which it was given, is destroyed.
        shell::CMainFrame frame;
        shell::SetMainFrame(&frame);
        frame.SetDocument(&doc);
        frame.SetInputModule(1, true);
        auto* shellView = qobject_cast<views::CViewMainTab*>(frame.GetMainView());
        ASSERT_NE(shellView, nullptr);
        EXPECT_EQ(shellView->Module(), 1);
        // Edit Copy and Paste reach the main spreadsheet page while it is shown.
        auto* grid = dynamic_cast<views::CViewMainGrid*>(shellView->PageOfClass("CViewMainGrid"));
        ASSERT_NE(grid, nullptr);
        shellView->SelectPage(shellView->PageClasses().indexOf("CViewMainGrid"));
        EXPECT_EQ(frame.EditCommandView(), grid);
        ASSERT_TRUE(grid->CreateControls());
        const int lobby = cindrel::CurrentModel()->NameToReference("Lobby");
        SetActiveVetraReference(lobby, 0);
        util::SetActiveDataObject(1, Cmd("SPACE"), lobby, nullptr, 0);
        EXPECT_EQ(util::SendZqMessage(grid, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0), 1);
        ASSERT_TRUE(grid->SpreadDefined());
        // A paste before any copy: the spreadsheet's own refusal shows.
        boxes.clear();
        // Nothing has been copied yet, so the paste must be refused. The text in `boxes` shows
        // that the command travelled from the frame through the current page to the spreadsheet.
        frame.RunCommand(shell::ID_EDIT_PASTE);
        EXPECT_EQ(boxes, std::vector<std::string>{"Please select a cell or group of cells to copy before trying to paste."});
        frame.RunCommand(shell::ID_EDIT_COPY);
        // The selected row of the lobby is copied.
        const size_t copied = grid->Spread()->CopiedCells().size();
        ASSERT_GT(copied, 0u);
        for (const screens::CZqVetraSpreadCellData& cell : grid->Spread()->CopiedCells())
            EXPECT_EQ(cell.m_reference, lobby);
        // The details page has no Edit steps: nothing runs.
        shellView->SelectPage(shellView->PageClasses().indexOf("CDataFormView"));
        EXPECT_EQ(frame.EditCommandView(), shellView->PageOfClass("CDataFormView"));
        // The refusal from the first paste is removed, so that an empty list afterwards means this
        // second paste never reached the spreadsheet.
        boxes.clear();
        frame.RunCommand(shell::ID_EDIT_PASTE);
        frame.RunCommand(shell::ID_EDIT_COPY);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(grid->Spread()->CopiedCells().size(), copied);
        frame.SetInputModule(4, true);
        // The main view is asked for again after the change of module; the pointer from module 1
        // is not used any more.
        auto* air = qobject_cast<views::CViewMainTab*>(frame.GetMainView());
        ASSERT_NE(air, nullptr);
        EXPECT_EQ(air->Module(), 4);
        // The frame's own calls on the pages reach them by name.
        auto* diagram = dynamic_cast<views::CMainTabPlaceholder*>(air->PageOfClass("CViewAirSystem"));
        ASSERT_NE(diagram, nullptr);
        frame.EndTabViewEditing(true, nullptr);
        // The placeholder page records the names of the calls it receives. The exact list shows
        // that ending the edit reached it once and brought nothing else with it.
        EXPECT_EQ(diagram->Calls(), QStringList{"DestroyZoneBars"});
        // Without the tabbed preference the empty main view.
        shell::g_bMainViewTabbed = 0;
        frame.SetInputModule(2, true);
        EXPECT_NE(qobject_cast<views::CViewBlank*>(frame.GetMainView()), nullptr);
        shell::g_bMainViewTabbed = 1;
        // The global must not keep the address of a frame that is destroyed at the end of this
        // block.
        shell::SetMainFrame(nullptr);
    }
    shell::SetWindowFactory(nullptr);
}

}  // namespace
