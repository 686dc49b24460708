// The frame's default services are the program's own: the screen
// definitions read through the screen-definition library (a missing file is
// a failure with its message, not a success with nothing loaded), the value
// helpers and the active object of the data screens, the symbol lists.
#include "frame_test_support.h"

#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "shell/frame_services.h"
#include "vaultry/vaultry.h"
#include "util/active_object.h"
#include "util/value_helpers.h"

namespace frametest {
namespace {

class RealServices : public FrameTest {};

TEST_F(RealServices, DefinitionLoadsReadTheFilesTheyAreGiven) {
    const shell::FrameServices s = shell::DefaultFrameServices();
    const std::string key = BinDir() + "/VetraKey.bin";
    // The shipped picture identifiers: read, and their records there.
    ASSERT_EQ(s.readPictureIDDefinitions(key, BinDir() + "/Screens/PictureIDs.txt", "", true), 1);
    CPictureData* picture = nullptr;
    EXPECT_TRUE(Formvane_GetPictureData(&picture, 1));
    EXPECT_NE(picture, nullptr);
    EXPECT_TRUE(boxes.empty());
    // Each load, given a file that is not there, fails with the library's
    // message naming it.
    const std::string missing = (dir_ / "NoSuch.txt").string();
    const struct {
        const char* name;
        std::function<int()> load;
    } loads[] = {
        {"pictures", [&] { return s.readPictureIDDefinitions(key, missing, "", true); }},
        {"defaults", [&] { return s.readDefaultsFile(key, missing, "", true); }},
        {"diagrams", [&] { return s.readAirSystemDiagramDefinitions(key, missing, "", true); }},
        {"dialogs", [&] { return s.readDialogDefinitions(key, missing, "", true, false); }},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.name);
        boxes.clear();
        EXPECT_EQ(l.load(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("NoSuch.txt"), std::string::npos) << boxes[0].text;
        EXPECT_FALSE(boxes[0].caption.empty());
    }
}

TEST_F(RealServices, ActiveObjectAndValueHelpersAreTheDataScreensOwn) {
    const shell::FrameServices s = shell::DefaultFrameServices();
    util::ResetActiveDataObject();
    // An input-language component becomes the active object (the stand-in
    // knew only building-database objects).
    s.setActiveDataObject(1, 8, 3, nullptr, 0);
    EXPECT_EQ(util::GetActiveDataObject().kind, 1);
    EXPECT_EQ(util::GetActiveDataObject().objectClass, 8);
    EXPECT_EQ(util::GetActiveDataObject().index, 3);
    util::ResetActiveDataObject();
    for (int status : {0, 1, 2, 3, 7})
        EXPECT_EQ(s.canRestoreDefaultValue(0, status, 0, 0), util::CanRestoreDefaultValue(0, status, 0, 0)) << status;
    EXPECT_EQ(s.isDetailedEditAllowed(0), util::IsDetailedEditAllowed(0));
}

// The window-report files: the prompt with the first value, then the
// folder's report files by name.
TEST_F(RealServices, FileSymbolListsListTheFolder) {
    std::string message;
    ASSERT_TRUE(shell::LoadOrlimoIDs(message)) << message;
    fs::create_directories(dir_ / "Window");
    for (const char* f : {"b.txt", "a.txt", "c.dat"}) std::ofstream(dir_ / "Window" / f) << "x";
    ASSERT_TRUE(shell::LoadFileSymbolList("GTC_WindowFile", (dir_ / "Window").string() + "/", "*.txt",
                                          "- select Paneview/5 Report file -", 98));
    int count = 0;
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, shell::OrlimoPropertyID("ShellWiz", "GTC_WindowFile"));
    ASSERT_EQ(count, 3);
    const char* want[] = {"- select Paneview/5 Report file -", "a.txt", "b.txt"};
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        const char* text = ZIV_GetSymbolData(&value, list, i);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, want[i]);
        EXPECT_EQ(value, 98 + i);
    }
}

// The main component library fills the wizard's layer materials (values in
// the library's order, then the two resistance layers) and its thermostat
// schedules; the wizard's properties then offer those entries.
TEST_F(RealServices, TheMainLibraryFillsTheWizardMaterialsAndSchedules) {
    const fs::path folder = dir_ / "Library";
    fs::create_directories(folder);
    auto header = [](std::string name, std::string command) {
        name.resize(32, ' ');
        command.resize(16, ' ');
        return "$LIBRARY-ENTRY " + name + command + "1\n";
    };
    std::ofstream(folder / "Standard.lib")
        << header("Cedar Siding 1/2in", "MATERIAL") << "   THICKNESS = 0.042\n   ..\n"
        << header("Office Cooling", "SCHEDULE-PD") << "   TYPE = TEMPERATURE\n   ..\n"
        << header("Office Weekday", "DAY-SCHEDULE") << "   TYPE = FRACTION\n   ..\n"
        << header("Brick Common 4in", "MATERIAL") << "   THICKNESS = 0.333\n   ..\n";
    vaultry::CloseAll();
    vaultry::SetLibraryFolder(folder.string() + "/");
    EXPECT_EQ(shell::FillLibrarySymbolLists(), 2 * 14 + 2);  // 14 layer properties in two classes, 2 schedules

    auto offered = [](const char* property) {
        int count = 0;
        const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, ZIV_GetDatabaseID(property));
        std::vector<std::pair<int, std::string>> out;
        for (int i = 0; i < count; ++i) {
            int value = 0;
            const char* text = ZIV_GetSymbolData(&value, list, i);
            out.emplace_back(value, text ? text : "");
        }
        return out;
    };
    const std::vector<std::pair<int, std::string>> layers = {
        {1, "Cedar Siding 1/2in"}, {2, "Brick Common 4in"}, {1010, "Resistance"}, {1011, "Resistance (combined)"}};
    EXPECT_EQ(offered("ShellWiz:ExtConsLayer"), layers);
    EXPECT_EQ(offered("ShellWiz:GFSHLFinConsLayer"), layers);
    const std::vector<std::pair<int, std::string>> schedules = {{1, "Office Cooling"}};
    EXPECT_EQ(offered("ZnGrpWiz:CoolTempSchLib"), schedules);
    EXPECT_EQ(offered("ZnGrpWiz:HeatTempSchLib"), schedules);

    // A value stored reads as the library entry's name.
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ZnGrpWiz"), "Group"), nullptr);
    const int one = 1;
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ZnGrpWiz:CoolTempSchLib"), 0, &one, 0, -1,
                            ORLIMO_STATUS_USER_DEFINED),
              0);
    std::string text;
    ASSERT_EQ(ZIV_SetDataString(ZIV_GetDatabaseID("ZnGrpWiz:CoolTempSchLib"), text, 0, 0, 0, -1), 1);
    EXPECT_EQ(text, "Office Cooling");

    vaultry::SetLibraryFolder(folder.string() + "/none/");
    vaultry::CloseAll();
    EXPECT_EQ(shell::FillLibrarySymbolLists(), -1);
    vaultry::SetLibraryFolder("");
}

TEST_F(RealServices, FileSymbolListsNeedAKnownProperty) {
    EXPECT_FALSE(shell::LoadFileSymbolList("NoSuchProperty", dir_.string(), "*.txt", "- none -", 98));
    EXPECT_EQ(shell::LoadComponentBitmaps(), 1);
    EXPECT_TRUE(shell::GetComponentTypeBitmap(0).isNull());
    EXPECT_FALSE(shell::GetComponentTypeBitmap(5).isNull());   // 401
    EXPECT_FALSE(shell::GetComponentTypeBitmap(38).isNull());  // 402
    EXPECT_TRUE(shell::GetComponentTypeBitmap(6).isNull());
    EXPECT_EQ(shell::SetupComplianceRulesetSymbolList(), 1);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// A command registered before the frame makes its actions (the file commands
// are) still gets the shortcut its menu text names; Save is enabled while the
// project has a file.
TEST_F(RealServices, ShortcutsOfEveryCommandAndSaveWithAProjectFile) {
    shell::CMainFrame& f = MakeFrame(false);
    int saves = 0;
    f.RegisterCommandHandler(shell::ID_FILE_SAVE, [&saves] { ++saves; });
    f.SetCommandUpdateRule(shell::ID_FILE_SAVE, [] { return true; });
    ASSERT_EQ(f.OnCreate(), 0);
    const struct {
        int id;
        const char* keys;
    } cases[] = {{shell::ID_FILE_NEW, "Ctrl+N"}, {shell::ID_FILE_OPEN, "Ctrl+O"}, {shell::ID_FILE_SAVE, "Ctrl+S"},
                 {57634, "Ctrl+C"}, {57637, "Ctrl+V"}};
    for (const auto& c : cases) {
        ASSERT_NE(f.Action(c.id), nullptr) << c.id;
        EXPECT_EQ(f.Action(c.id)->shortcut().toString().toStdString(), c.keys) << c.id;
        EXPECT_TRUE(f.actions().contains(f.Action(c.id))) << c.id;  // works without its menu open
    }
    f.UpdateCommandUi();
    EXPECT_TRUE(f.Action(shell::ID_FILE_SAVE)->isEnabled());
    f.Action(shell::ID_FILE_SAVE)->trigger();
    EXPECT_EQ(saves, 1);
    // With automatic enabling off (a view's own popup menu is up) the update
    // pass leaves the actions as they are; on again, it sets them by rule.
    f.m_bAutoMenuEnable = false;
    f.Action(shell::ID_FILE_SAVE)->setEnabled(false);
    f.UpdateCommandUi();
    EXPECT_FALSE(f.Action(shell::ID_FILE_SAVE)->isEnabled());
    f.m_bAutoMenuEnable = true;
    f.UpdateCommandUi();
    EXPECT_TRUE(f.Action(shell::ID_FILE_SAVE)->isEnabled());
}

TEST_F(RealServices, PlaceholdersSpeakToTheUser) {
    for (const char* c : {"CResultsView", "CTreeViewReports", "CTreeViewRuns", "CViewSomethingLater"}) {
        const QString text = shell::CPlaceholderWindow::PlaceholderText(c);
        EXPECT_FALSE(text.contains(QStringLiteral("CView")) || text.contains(QStringLiteral("CTree")) ||
                     text.contains(QStringLiteral("CResults")))
            << c;
    }
    EXPECT_FALSE(shell::CPlaceholderWindow::PlaceholderText("CResultsView").isEmpty());
}

}  // namespace
}  // namespace frametest
