// Reading rulesets and evaluating rule lists over the building database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

class Quorvel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
    }
    void TearDown() override { ZIV_CloseOrlimo(); }
    static std::string Write(const char* name, const std::string& text) {
        std::string path = testing::TempDir() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(Quorvel, StartupRulesetDefaultsTheProject) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_TRUE(ZIV_CreateObject(1, "Office"));
    // A value the user set stays.
    int wizard = 0;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Project:AllowWizard"), orlimo::kInteger, &wizard), 0);
    ASSERT_NE(RuleProcEvalList("OpenOrNewProject", 0, 0), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 0) << RuleProcGetLastError();
    int i = -1;
    float f = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("Project:AllowWizard"), &i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:ViewAngle"), &f));
    EXPECT_EQ(f, 30.0f);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Project:ViewAngle")), ORLIMO_STATUS_RULE_DEFAULT);
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:ViewUpVector[2]"), &f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:ClippingRange[1]"), &f));
    EXPECT_EQ(f, 10000.0f);
}

TEST_F(Quorvel, CreatesAndAssignsTheDrawing) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    int diag = ZIV_GetDBComponentID("DiagData");
    int cad = ZIV_GetDBComponentID("CADFile");
    ZIV_CreateObject(diag, "Plan 1");
    ZIV_CreateObject(diag, "Plan 2");
    ASSERT_NE(RuleProcEvalList("CreateAssignAndDefaultCADFile", diag, 0), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 0) << RuleProcGetLastError();
    EXPECT_EQ(ZIV_GetNumObjects(cad), 1);
    EXPECT_EQ(ZIV_GetNumChildren(diag, 0, 0, cad), 1);
    EXPECT_EQ(ZIV_GetActiveObjectIndex(diag), 1);  // the active diagram is put back
    std::string s;
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("DiagData:CADFileComp"), s, 1, 0, -1, 0));
    int error = 0;
    EXPECT_EQ(s, ZIV_GetObject(cad, &error, 0));
    float scale = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("DiagData:CADFileComp:ScaleValue"), &scale));
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(Quorvel, ExpressionsReadTheDatabase) {
    std::string path = Write("expr.rul",
                             "RuleList \"Sizes\"\r\n"
                             "   Create ShellWiz\r\n"
                             "   ShellWiz:X = 120\r\n"
                             "   ShellWiz:Y = ShellWiz:X / 2 + 5\r\n"
                             "   ShellWiz:GTC_WindowFile[98] = \"glass.dat\"\r\n"
                             "   ShellWiz:Nothing = 1\r\n"
                             "   ShellWiz:FlrToFlr = ShellWiz:PerimDepth * 2\r\n"
                             "EndList\r\n");
    ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_NE(RuleProcEvalList("sizes"), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 2);  // the unknown item and the value that is not there
    float y = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:Y"), &y));
    EXPECT_EQ(y, 65.0f);
    std::string s;
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile[98]"), s));
    EXPECT_EQ(s, "glass.dat");
}

TEST_F(Quorvel, UnknownListsAndBadFiles) {
    EXPECT_EQ(RuleProcEvalList("NotThere"), 0);
    std::string good = Write("good.rul", "RuleList \"A\"\nProject:ViewAngle = 10\nEndList\n");
    ASSERT_EQ(RuleProcRead(good.c_str(), 1), 1);
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"RuleList \"B\"\nProject:ViewAngle = 1\n", "(2): rule list 'B' has no EndList"},
        {"Project:ViewAngle = 1\n", "(1): statement outside a rule list"},
        {"RuleList B\nEndList\n", "(1): a rule list needs a quoted name"},
        {"RuleList \"B\"\nProject:ViewAngle 1\nEndList\n", "(2): expected 'Type:Property = expression'"},
        {"RuleList \"B\"\nEndList\nRuleList \"b\"\nEndList\n", "(3): rule list 'b' appears twice"},
        {"EndList\n", "(1): EndList without RuleList"},
    };
    for (const Case& c : cases) {
        std::string path = Write("bad.rul", c.text);
        EXPECT_EQ(RuleProcRead(path.c_str(), 1), 0) << c.text;
        EXPECT_EQ(RuleProcGetLastError(), path + c.reason);
        EXPECT_EQ(RuleProcHasList("A"), 1);  // the lists read before stay
    }
    EXPECT_EQ(RuleProcRead((testing::TempDir() + "/none.rul").c_str(), 1), 0);
}

}  // namespace
