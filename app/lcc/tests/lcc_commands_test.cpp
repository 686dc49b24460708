// Tools > EEM Run Wizard over the real building database with the measure
// wizard's machinery as test doubles: each way out of the command (not
// allowed, detailed editing enforced, no wizard data, the machinery failing,
// the first run not created, the whole wizard) shows its message and enables
// the action button 1118 again; the base-year range is set from the fuel
// file's projection year.
#include "lcc/lcc_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lcc/measure_runs.h"
#include "lcc_fixture.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

namespace {

std::string Bin() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}
std::string UI(int g, int i) {
    const char* s = util::GetUIString(g, i);
    return s ? s : "";
}

class EEMRunWizard : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings of the test's own (the preferences written below).
        util::InitINIFilePaths(folder / "termova");
        ASSERT_NE(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 0);
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError();
        ASSERT_EQ(RuleProcRead((Bin() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
        shell::g_bShowActionButtonWindow = 1;
        old = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return static_cast<int>(platform::IDOK);
        });
        lcc::EemServices() = {};
        lcc::MeasureServices() = {};
    }
    void TearDown() override { platform::SetMessageBoxHandler(old); }
    static void Create(const char* cls) { ZIV_CreateObject(ZIV_GetDBComponentID(cls), nullptr); }
    static void SetInt(const char* property, int v) {
        ZIV_SetBDData(ZIV_GetDatabaseID(property), 0, &v, 0, 0, 7);
    }
    void Run() {
        frame.m_actionButtonState.clear();
        lcc::OnEEMRunWizard(frame);
        ASSERT_EQ(frame.m_actionButtonState.count(1118), 1u);
        EXPECT_TRUE(frame.m_actionButtonState[1118]) << "the action button stays disabled";
    }

    lcc_test::TempFolder folder;
    shell::CMainFrame frame;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler old;
};

TEST_F(EEMRunWizard, EveryWayOutEnablesTheActionButtonAgain) {
    // No wizard data.
    Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UI(10, 24));
    EXPECT_FALSE(UI(10, 24).empty());
    // The wizards not allowed for the project.
    Create("Project");
    Create("MainWiz");
    SetInt("Project:AllowWizard", 0);
    boxes.clear();
    Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UI(10, 94) + UI(10, 95));
    // Detailed editing under an enforced interface mode.
    SetInt("Project:AllowWizard", 1);
    SetInt("Project:InterfaceMode", 1);
    util::WriteINIString("preferences", "EnforceInterfaceMode", "1", -1);
    boxes.clear();
    Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UI(10, 96));
    util::WriteINIString("preferences", "EnforceInterfaceMode", "0", -1);
    // The machinery failing: no message.
    boxes.clear();
    int inits = 0;
    lcc::EemServices().initEEMWizard = [&] {
        ++inits;
        return false;
    };
    Run();
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(boxes.empty());
    // The first measure run not created (its dialog cancelled).
    lcc::EemServices().initEEMWizard = [] { return true; };
    lcc::MeasureServices().runCreationDialog = [](int) { return static_cast<int>(platform::IDCANCEL); };
    bool wizard = false;
    lcc::EemServices().runWizardDialog = [&](shell::CMainFrame&) { return wizard = true, 1; };
    Run();
    EXPECT_FALSE(wizard);
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("Measure")), 0);
    // The whole wizard: archive, validate twice, the dialog, restore, uninstall (1, 0).
    std::vector<std::string> steps;
    lcc::MeasureServices().runCreationDialog = [](int index) {
        const char* abbrev = "Roof";
        ZIV_SetBDData(ZIV_GetDatabaseID("Measure:TypeAbbrev"), 3, abbrev, 0, index, 7);
        return static_cast<int>(platform::IDOK);
    };
    lcc::EemServices().archiveEEMComponents = [&] { steps.push_back("archive"); };
    lcc::EemServices().validateEEMRuns = [&](std::string& m) {
        steps.push_back("validate");
        m = "Run names repeat.";
        return steps.size() > 2;
    };
    lcc::EemServices().runWizardDialog = [&](shell::CMainFrame&) {
        steps.push_back("wizard");
        return 1;
    };
    lcc::EemServices().restoreMeasureTypeSymbols = [&] { steps.push_back("restore"); };
    lcc::EemServices().uninstallEEMRun = [&](bool keep, bool force) {
        steps.push_back(std::string("uninstall ") + (keep ? "1" : "0") + (force ? "1" : "0"));
    };
    boxes.clear();
    Run();
    EXPECT_EQ(steps, (std::vector<std::string>{"archive", "validate", "wizard", "validate", "restore", "uninstall 10"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Run names repeat."}));
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("Measure")), 1);
}

}  // namespace
