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

TEST_F(MeasureRuns, UsableNamesGiveNoText) {
    Run("Lighting 50%", 0);
    Run("Roof R-30", 0);
    EXPECT_EQ(wizards::CheckEEMRunNames(), "");
}

}  // namespace
