// Measure runs: error codes and names checked before installing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

#include <fstream>

namespace {

class MeasureRuns : public testing::Test {
protected:
    void SetUp() override {
        const char* d = std::getenv("TERMOVA_BIN_DIR");
        ASSERT_EQ(ZIV_InitOrlimo((std::string(d ? d : ".") + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
    }
    void TearDown() override { ZIV_CloseOrlimo(); }
    // A run named name; code < 0 leaves its ErrorCode without a value.
    void Run(const std::string& name, int code) {
        const int type = ZIV_GetDBComponentID("Measure");
        ASSERT_TRUE(ZIV_CreateObject(type, ("M" + std::to_string(ZIV_GetNumObjects(type))).c_str()));
        const int index = ZIV_GetNumObjects(type) - 1;
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:Name"), 3, name.c_str(), 0, index, 7), 0);
        if (code >= 0) ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:ErrorCode"), 0, &code, 0, index, 7), 0);
    }
};

TEST_F(MeasureRuns, NameListsJoinWithCommasAndAnAmpersand) {
    for (const char* n : {"A", "B", "C"}) Run(n, 0);
    const std::pair<std::vector<int>, std::string> cases[] = {
        {{}, ""}, {{0}, "'A'"}, {{0, 1}, "'A' & 'B'"}, {{0, 1, 2}, "'A', 'B' & 'C'"}, {{2, 0}, "'C' & 'A'"}};
    for (const auto& c : cases) EXPECT_EQ(wizards::FormatEEMRunNameList(c.first), c.second);
}

TEST_F(MeasureRuns, ErrorCodesAreListedByKind) {
    std::string text = "old";
    EXPECT_TRUE(wizards::ValidateEEMRuns(text));  // no runs
    EXPECT_EQ(text, "");
    Run("Base", 0);
    Run("Five", 5);  // a code the checks do not name is valid
    EXPECT_TRUE(wizards::ValidateEEMRuns(text));
    Run("Lights", 2);
    Run("Walls", -1);
    Run("Fans", 2);
    Run("Glass", 3);
    EXPECT_FALSE(wizards::ValidateEEMRuns(text));
    EXPECT_EQ(text,
              "Errors in EEM run(s):"
              "\n   Invalid ErrorCode for EEM run(s) 'Walls'"
              "\n   Measure Type undefined for EEM run(s) 'Lights' & 'Fans'"
              "\n   Measure Type not allowed for EEM run(s) 'Glass'");
}

TEST_F(MeasureRuns, NamesThatCannotBeFileNamesAreListed) {
    const char* names[] = {"a.b", "fine", "x/y", "", "also fine", "q?"};
    for (const char* n : names) Run(n, 0);
    EXPECT_EQ(wizards::CheckEEMRunNames(),
              "The following EEM Run(s) have invalid names:  0, 2, 5"
              "\n\nEEM Run names cannot contain the following characters:\n   ?  \"  /  \\  <  >  *  |  :  .");
}

TEST_F(MeasureRuns, InitEEMWizardHandsTheMeasureIdentifiersToTheDialogs) {
    ASSERT_EQ(InitQuorvelDLL(), 1);
    const std::string rules = testing::TempDir() + "/eem_init.rul";
    std::ofstream(rules) << "RuleList \"WizardInput\"\nEndList\nRuleList \"PostWizardInput\"\nEndList\n"
                            "RuleList \"EEMWizard\"\n   MainWiz:Coverage = 1\nEndList\n";
    ASSERT_EQ(RuleProcRead(rules.c_str(), 1), 1) << RuleProcGetLastError();
    wizards::ResetWizardDrivingHooks();
    wizards::WizardDrivingHooks& h = wizards::DrivingHooks();
    std::vector<std::vector<long>> sent;
    int colours = 0;
    h.editionCode = [] { return 9; };
    h.setEEMDatabaseIDs = [&](long a, long b, long c) { sent.push_back({a, b, c}); };
    h.addAutoSymbolListRefresh = [&](long a, long b, long c, long d, long e) { sent.push_back({a, b, c, d, e}); };
    h.setWizardTextColors = [&] { ++colours; };
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
    EXPECT_TRUE(wizards::InitEEMWizard());
    auto id = [](const char* p) { return ZIV_GetDatabaseID(p); };
    // Measure is class 28: Name 1, Category 5, NumCategs 2, CategNames 3,
    // AllowCateg 4, Type 13, NumEEMs 6, EEMNames 9, AllowEEM 7, EEMValue 8.
    const std::vector<std::vector<long>> expected = {
        {28001000, 28013000, id("MainWiz:BaselineEEMName")},
        {28005000, 28002000, 28003000, 28004000, 0},
        {28013000, 28006000, 28009000, 28007000, 28008000}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(colours, 1);
    int value = 0;
    ZIV_SetDataInteger(id("MainWiz:ProductCode"), &value);
    EXPECT_EQ(value, 9);
    ZIV_SetDataInteger(id("MainWiz:Coverage"), &value);
    EXPECT_EQ(value, 1);  // "EEMWizard" ran
    wizards::ResetWizardDrivingHooks();
}

TEST_F(MeasureRuns, UninstallPutsTheBaseBackAndKeepsTheKeptValues) {
    const int mainType = ZIV_GetDBComponentID("MainWiz");
    ASSERT_TRUE(ZIV_CreateObject(mainType, "W"));
    auto id = [](const char* p) { return ZIV_GetDatabaseID(p); };
    auto setInt = [&](const char* p, int v, int element = 0) {
        ASSERT_GE(ZIV_SetBDData(id(p) + element, 0, &v, 0, 0, 7), 0) << p;
    };
    auto setReal = [&](const char* p, float v) { ASSERT_GE(ZIV_SetBDData(id(p), 1, &v, 0, 0, 7), 0) << p; };
    setInt("MainWiz:Coverage", 1);
    setInt("MainWiz:LCC_NumYears", 30);
    setReal("MainWiz:LCC_DiscountRate", 3.0f);
    Run("Base", 0);
    ASSERT_TRUE(wizards::ArchiveEEMComponents());
    EXPECT_EQ(wizards::InstalledEEMRun(), -1);
    // While a run is applied: a wizard value changes (not kept), the user
    // enters a discount rate and 25 investment descriptions (kept) and
    // clears the study period (no value: it returns to its default, none).
    setInt("MainWiz:Coverage", 2);
    setReal("MainWiz:LCC_DiscountRate", 7.0f);
    for (int i = 0; i < 25; ++i) {
        const std::string text = "Item " + std::to_string(i + 1);
        ASSERT_GE(ZIV_SetBDData(id("MainWiz:LCC_BR_InvestDesc") + i, 3, text.c_str(), 0, 0, 7), 0);
    }
    int status = 0;
    ZIV_DefaultProperty(id("MainWiz:LCC_NumYears"), &status, 0, 0);
    // Nothing installed: nothing happens without force.
    EXPECT_TRUE(wizards::UninstallEEMRun(true, false));
    int coverage = 0;
    ZIV_SetDataInteger(id("MainWiz:Coverage"), &coverage, 0, -1, 0);
    EXPECT_EQ(coverage, 2);
    EXPECT_TRUE(wizards::UninstallEEMRun(true, true));
    ZIV_SetDataInteger(id("MainWiz:Coverage"), &coverage, 0, -1, 0);
    EXPECT_EQ(coverage, 1);  // the base building's value
    float rate = 0;
    ZIV_SetDataFloat(id("MainWiz:LCC_DiscountRate"), &rate, 0, 0, 0);
    EXPECT_EQ(rate, 7.0f);
    EXPECT_EQ(ZIV_GetBDDataStatus(id("MainWiz:LCC_DiscountRate"), 0, 0), 7);
    for (int i = 0; i < 25; ++i) {
        std::string text;
        ZIV_SetDataString(id("MainWiz:LCC_BR_InvestDesc") + i, text, 1, 0, -1, 0);
        EXPECT_EQ(text, "Item " + std::to_string(i + 1)) << i;
    }
    EXPECT_EQ(ZIV_GetBDDataStatus(id("MainWiz:LCC_NumYears"), 0, 0), 0);
    // Without keep-values the archived rate comes back.
    EXPECT_TRUE(wizards::UninstallEEMRun(false, true));
    ZIV_SetDataFloat(id("MainWiz:LCC_DiscountRate"), &rate, 0, 0, 0);
    EXPECT_EQ(rate, 3.0f);
    // The measure objects are not part of the archive.
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("Measure")), 1);
}

// Runs A and B (B operates on A) over one shell: A sets PerimDepth 20 and
// FlrToFlr 12, B sets FlrToFlr 14. "WizardInput" counts its evaluations in
// MainWiz.Coverage (base 0), so the count tells how many runs were applied
// since the base building.
class MeasureChain : public MeasureRuns {
protected:
    void SetUp() override {
        MeasureRuns::SetUp();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        const std::string rules = testing::TempDir() + "/eem_chain.rul";
        std::ofstream(rules) << "RuleList \"WizardInput\"\n   MainWiz:Coverage = Global(MainWiz:Coverage) + 1\n"
                                "EndList\n";
        ASSERT_EQ(RuleProcRead(rules.c_str(), 1), 1) << RuleProcGetLastError();
        wizards::ResetWizardDrivingHooks();
        wizards::DrivingHooks().messageBox = [this](const std::string& t) { boxes.push_back(t); };
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
        {
            const int zero = 0;  // a program default, which the rules may overwrite
            ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:Coverage"), 0, &zero, 0, 0, 1), 0);
        }
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "S"));
        Set("ShellWiz:PerimDepth", 15.0f, 0);
        Set("ShellWiz:FlrToFlr", 10.0f, 0);
        Measure("A", "", "EA");
        Set("ShellEEM:PerimDepth", 20.0f, 0);
        Set("ShellEEM:FlrToFlr", 12.0f, 0);
        Measure("B", "M0", "EB");  // the objects are M0 (A) and M1 (B)
        Set("ShellEEM:FlrToFlr", 14.0f, 1);
        ASSERT_TRUE(wizards::ArchiveEEMComponents());
    }
    void TearDown() override {
        wizards::ClearInstalledEEMRun();
        wizards::ResetWizardDrivingHooks();
        MeasureRuns::TearDown();
    }
    void Measure(const char* name, const char* base, const char* component) {
        Run(name, 0);
        const int index = ZIV_GetNumObjects(ZIV_GetDBComponentID("Measure")) - 1;
        ZIV_SetActiveObjectIndex(ZIV_GetDBComponentID("Measure"), index);
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellEEM"), component));
        Ref("Measure:ShellEEM", component, index);
        Ref("Measure:ShellToAdjust", "S", index);
        if (*base) Ref("Measure:OperateOn", base, index);
    }
    static void Ref(const char* p, const char* name, int object) {
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(p), 4, name, 0, object, 7), 0) << p;
    }
    static void Set(const char* p, int v, int object) {
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v, 0, object, 7), 0) << p;
    }
    static void Set(const char* p, float v, int object) {
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(p), 1, &v, 0, object, 7), 0) << p;
    }
    static float Real(const char* p) {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID(p), &v, -1, 0, 0);
        return v;
    }
    static int Applied() {
        int v = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("MainWiz:Coverage"), &v, -1, -1, 0);
        return v;
    }
    std::vector<std::string> boxes;
};

TEST_F(MeasureChain, InstallingBFromTheBaseAppliesAThenB) {
    ASSERT_TRUE(wizards::InstallEEMRun(1));
    EXPECT_EQ(wizards::InstalledEEMRun(), 1);
    EXPECT_EQ(Applied(), 2);
    EXPECT_EQ(Real("ShellWiz:PerimDepth"), 20.0f);  // A's
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 14.0f);    // B's, applied after A's 12
    // Installing it again changes nothing.
    ASSERT_TRUE(wizards::InstallEEMRun(1));
    EXPECT_EQ(Applied(), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MeasureChain, WithAInstalledOnlyBIsApplied) {
    ASSERT_TRUE(wizards::InstallEEMRun(0));
    EXPECT_EQ(Applied(), 1);
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 12.0f);
    ASSERT_TRUE(wizards::InstallEEMRun(1));
    EXPECT_EQ(Applied(), 2);
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 14.0f);
}

TEST_F(MeasureChain, InstallingAWhileBIsInstalledStartsFromTheBase) {
    ASSERT_TRUE(wizards::InstallEEMRun(1));
    ASSERT_TRUE(wizards::InstallEEMRun(0));
    EXPECT_EQ(wizards::InstalledEEMRun(), 0);
    EXPECT_EQ(Applied(), 1);  // the base's 0, then A alone
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 12.0f);
    ASSERT_TRUE(wizards::UninstallEEMRun(true, false));
    EXPECT_EQ(Applied(), 0);
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 10.0f);
    EXPECT_EQ(Real("ShellWiz:PerimDepth"), 15.0f);
}

TEST_F(MeasureChain, ACycleIsRefusedAndChangesNothing) {
    Ref("Measure:OperateOn", "M1", 0);  // A on B, B on A
    EXPECT_FALSE(wizards::InstallEEMRun(1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "EEM runs form a cycle: 'B', 'A' & 'B'");
    EXPECT_EQ(wizards::InstalledEEMRun(), -1);
    EXPECT_EQ(Applied(), 0);
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 10.0f);
}

TEST_F(MeasureRuns, UsableNamesGiveNoText) {
    Run("Lighting 50%", 0);
    Run("Roof R-30", 0);
    EXPECT_EQ(wizards::CheckEEMRunNames(), "");
}

}  // namespace

namespace {

float RealOf(const char* p, int object) {
    float v = -1;
    ZIV_SetDataFloat(ZIV_GetDatabaseID(p), &v, -1, 0, object);
    return v;
}

// The details screen of B: A applied, a scratch copy of the shell as A left
// it, then B's own change; what the screen changes afterwards (and only
// that) goes into B's shell measure.
TEST_F(MeasureChain, TheDetailsScreenStoresExactlyWhatItChanged) {
    const int shellEEM = ZIV_GetDBComponentID("ShellEEM");
    ASSERT_TRUE(wizards::InstallEEMRun(1, true));
    EXPECT_EQ(wizards::InstalledEEMRun(), 1);
    ASSERT_EQ(ZIV_GetNumObjects(shellEEM), 3);  // EA, EB and B's scratch copy
    EXPECT_EQ(RealOf("ShellEEM:FlrToFlr", 2), 12.0f);    // the shell after A
    EXPECT_EQ(RealOf("ShellEEM:PerimDepth", 2), 20.0f);
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 14.0f);          // B's own change on top
    EXPECT_EQ(ZIV_GetActiveObjectIndex(ZIV_GetDBComponentID("ShellWiz")), 0);
    // The screen: the floor height typed again, the multiplier given.
    Set("ShellWiz:FlrToFlr", 15.0f, 0);
    Set("ShellWiz:ShellMult", 2.0f, 0);
    ASSERT_TRUE(wizards::StoreEEMRunChanges(1));
    EXPECT_EQ(RealOf("ShellEEM:FlrToFlr", 1), 15.0f);
    EXPECT_EQ(RealOf("ShellEEM:ShellMult", 1), 2.0f);
    // A's perimeter depth is the same on the screen and in the copy: B does
    // not take it over.
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellEEM:PerimDepth"), 0, 1), 0);
    // The scratch copy is gone with its reference; A's measure is as it was.
    EXPECT_EQ(ZIV_GetNumObjects(shellEEM), 2);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measure:ShellDisplay"), 0, 1), 0);
    EXPECT_EQ(RealOf("ShellEEM:FlrToFlr", 0), 12.0f);
    // Installed again from the base building, B now gives the stored values.
    ASSERT_TRUE(wizards::UninstallEEMRun(true, false));
    ASSERT_TRUE(wizards::InstallEEMRun(1));
    EXPECT_EQ(Real("ShellWiz:FlrToFlr"), 15.0f);
}

TEST_F(MeasureRuns, TheMeasureTypeSymbolsComeBackFromTheirCopy) {
    const long saved = ZIV_GetDatabaseID("Measure:SaveTypeSymbols");
    const long type = ZIV_GetDatabaseID("Measure:Type");
    const int values[] = {1, 2, 3};
    const char* const texts[] = {"Increase roof insulation", "", "Raise packaged cooling efficiency"};
    ASSERT_NE(ZIV_SetSymbolList(saved, 3, values, texts), 0);
    ASSERT_TRUE(wizards::RestoreMeasureTypeSymbols());
    int count = 0;
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, type);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 2);  // the empty one is left out
    int value = 0;
    EXPECT_STREQ(ZIV_GetSymbolData(&value, list, 0), "Increase roof insulation");
    EXPECT_EQ(value, 1);
    EXPECT_STREQ(ZIV_GetSymbolData(&value, list, 1), "Raise packaged cooling efficiency");
    EXPECT_EQ(value, 3);
}

}  // namespace
