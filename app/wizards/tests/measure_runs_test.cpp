// Measure runs: error codes and names checked before installing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "wizards/measure_runs.h"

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

TEST_F(MeasureRuns, UsableNamesGiveNoText) {
    Run("Lighting 50%", 0);
    Run("Roof R-30", 0);
    EXPECT_EQ(wizards::CheckEEMRunNames(), "");
}

}  // namespace
