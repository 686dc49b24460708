// Reading rulesets and evaluating rule lists over the building database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "orlimo/orlimo.h"
#include "quorvel/processor.h"
#include "quorvel/quorvel.h"

#include <map>

namespace {

// Read on each call. When the variable is not set the paths start at ".", the working directory,
// so the database would be looked for as ./Orlimo.bin.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// googletest builds a new fixture for each test, so the database is opened before each body and
// closed after it, and objects from one test do not reach the next. A failed ASSERT in SetUp skips
// the body, but TearDown still runs.
class Quorvel : public testing::Test {
protected:
    void SetUp() override {
        // The database is opened first because the rule processor works on it; the streamed text
        // puts the library's own reason in the test log.
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
    }
    void TearDown() override { ZIV_CloseOrlimo(); }
    // Binary mode keeps the line ends just as the caller wrote them, \r\n or \n. The stream is a
    // temporary that is closed at the end of its statement, so the text is on disk before the path
    // is returned. Using a name again replaces the earlier file.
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
    // Stored before the list runs, so that the startup list meets a property that already has a
    // value; the read further down must still find 0.
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Project:AllowWizard"), orlimo::kInteger, &wizard), 0);
    // A nonzero result only says that the list was found and run. Statements that fail are counted
    // separately, so the error count has to be checked as well.
    ASSERT_NE(RuleProcEvalList("OpenOrNewProject", 0, 0), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 0) << RuleProcGetLastError();
    // Starts at -1 so that a read that stores nothing cannot pass for the expected 0.
    int i = -1;
    float f = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("Project:AllowWizard"), &i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:ViewAngle"), &f));
    EXPECT_EQ(f, 30.0f);
    // The status tells a value defaulted by a rule apart from one that was stored directly, which
    // the number 30 alone could not show.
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
    // Two diagrams, so the second one, index 1, is current when the list starts. With a single
    // diagram the check on the active index below could not notice a list that left another one
    // current.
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
    // The assignment property reads back as the name of the assigned object, so it is compared
    // with the name of the only CADFile object.
    EXPECT_EQ(s, ZIV_GetObject(cad, &error, 0));
    float scale = 0;
    // The three-part name goes through the assignment in CADFileComp to a property of the drawing
    // itself, so this covers both the link and the default set on the new drawing.
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("DiagData:CADFileComp:ScaleValue"), &scale));
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(Quorvel, ExpressionsReadTheDatabase) {
    // The lines end in \r\n here, while most other rulesets in these tests use \n alone, so the
    // reader has to take both. The two statements meant to fail come last and next to each other:
    // the second is counted only if evaluation goes on after the first.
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
    // The list is declared as "Sizes"; finding it as "sizes" shows that list names are matched
    // without regard to case.
    ASSERT_NE(RuleProcEvalList("sizes"), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 2);  // the unknown item and the value that is not there
    float y = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:Y"), &y));
    // Division comes before addition: 120 / 2 + 5 = 65. X must already be stored by the statement
    // before.
    EXPECT_EQ(y, 65.0f);
    std::string s;
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile[98]"), s));
    EXPECT_EQ(s, "glass.dat");
}

// A screen condition over the current objects: true, false, or -1 when it
// cannot be evaluated, which is not counted as a statement's error.
TEST_F(Quorvel, ConditionsOverTheCurrentObjects) {
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "S"));
    int pattern = 0;
    // ZoningPattern needs a stored 0, because a property without a value makes the condition -1
    // rather than false, as the PerimDepth row shows.
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:ZoningPattern"), 0, &pattern), 0);
    // Taken after the setup and compared at the end, so the check holds whatever the count was
    // before the conditions ran.
    const int errors = RuleProcGetErrorCount();
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"1", 1},
        {"Global(ShellWiz:ZoningPattern) != 0", 0},
        {"Global(ShellWiz:ZoningPattern) == 0", 1},
        {"\"\"", 0},
        {"\"text\"", 1},
        {"Global(ShellWiz:PerimDepth) > 0", -1},  // no value
        {"Local(ZoningPattern)", -1},             // no local object
        {"NoSuchFunction(1)", -1},
        {"1 +", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(RuleProcEvalCondition(c.first), c.second) << c.first;
    // A null condition is answered like one that cannot be evaluated and must not be dereferenced.
    EXPECT_EQ(RuleProcEvalCondition(nullptr), -1);
    EXPECT_EQ(RuleProcGetErrorCount(), errors);
}

// A result the property cannot hold is refused and counted, and nothing is
// stored; one that fits is stored (an integer rounded half away from zero).
TEST_F(Quorvel, ResultsBeyondThePropertysRangeAreRefused) {
    // Only the field that matches the target's type is compared: integer for AllowWizard, real for
    // ViewAngle. 3000000000 is above the 32-bit maximum of 2147483647, the long product passes the
    // double maximum of about 1.8e308 and becomes infinite, and the first ViewAngle value is above
    // the float maximum of about 3.4e38, while 1e30 fits.
    struct Row {
        const char* rule;
        bool stored;
        int integer;
        float real;
    } rows[] = {
        {"Project:AllowWizard = 2.5", true, 3, 0},
        {"Project:AllowWizard = -2.5", true, -3, 0},
        {"Project:AllowWizard = 3000000000", false, 0, 0},
        {"Project:AllowWizard = 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000 * 100000000000000000000", false, 0, 0},  // infinite
        {"Project:ViewAngle = 1000000000000000000000000000000000000000", false, 0, 0},
        {"Project:ViewAngle = 1000000000000000000000000000000", true, 0, 1e30f},
    };
    for (const Row& r : rows) {
        // Each row starts from a newly opened database. Otherwise a value stored by an earlier row
        // would keep its rule default status, and a refused row would look as if it had been
        // stored.
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_TRUE(ZIV_CreateObject(1, "Office"));
        // The target is the text before the first space, "Project:AllowWizard" for the first row,
        // so each rule must have a space before its equals sign.
        const std::string target = std::string(r.rule).substr(0, std::string(r.rule).find(' '));
        const long id = ZIV_GetDatabaseID(target.c_str());
        const std::string path =
            Write("range.rul", std::string("RuleList \"Range\"\r\n   ") + r.rule + "\r\nEndList\r\n");
        ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
        // The difference is checked, not the total, so errors counted earlier cannot change the
        // result: 0 more for a stored row, exactly 1 more for a refused one.
        const int before = RuleProcGetErrorCount();
        RuleProcEvalList("Range");
        EXPECT_EQ(RuleProcGetErrorCount() - before, r.stored ? 0 : 1) << r.rule << ": " << RuleProcGetLastError();
        EXPECT_EQ(ZIV_GetBDDataStatus(id) == ORLIMO_STATUS_RULE_DEFAULT, r.stored) << r.rule;
        // A refused row has no value to read; its status was already checked above.
        if (!r.stored) continue;
        if (target == "Project:AllowWizard") {
            int got = 0;
            EXPECT_TRUE(ZIV_SetDataInteger(id, &got));
            EXPECT_EQ(got, r.integer) << r.rule;
        } else {
            float got = 0;
            EXPECT_TRUE(ZIV_SetDataFloat(id, &got));
            // Compares within a few units in the last place, since 1e30 has no exact float form.
            EXPECT_FLOAT_EQ(got, r.real) << r.rule;
        }
    }
}

// Lists that each call the next ten times, four deep, would run 11,111
// lists (and each level more ten times as many): one evaluation stops after
// 10,000 lists in all, says so once, and the next evaluation counts again.
TEST_F(Quorvel, BranchingListsStopAtTheEvaluationLimit) {
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
    // Each run of Count adds 1 to the property, so its final value is the number of Count lists
    // that really ran.
    std::string text = "RuleList \"Count\"\n   MainWiz:LCC_NumYears = Global(MainWiz:LCC_NumYears) + 1\nEndList\n";
    const char* lists[] = {"A1", "A2", "A3", "A4", "Count"};
    for (int level = 0; level < 4; ++level) {
        text += std::string("RuleList \"") + lists[level] + "\"\n";
        for (int i = 0; i < 10; ++i) text += std::string("   EvalList \"") + lists[level + 1] + "\"\n";
        text += "EndList\n";
    }
    // This processor is separate from the rulesets read through RuleProcRead, but it works on the
    // same open database, so its results are read with the ZIV functions.
    quorvel::Processor p;
    ASSERT_EQ(p.ReadText(text, "branch.rul", 1), 1) << p.LastError();
    const long years = ZIV_GetDatabaseID("MainWiz:LCC_NumYears");
    // The second round must again reach 9000. If the count of lists carried over from the first
    // evaluation, A1 would be refused at once.
    for (int round = 0; round < 2; ++round) {
        int zero = 0;
        // Count reads the property before it adds to it, so a value must be there; the same call
        // also clears the result of the round before.
        ASSERT_EQ(ZIV_SetBDData(years, 0, &zero, 0, -1, 2), 0);
        p.ResetErrors();
        p.EvalList("A1");
        // (Line 14 is A1's tenth EvalList.) In call order an A3 with its lists is 1 + 10 x 11 = 111 lists, an
        // A2 1 + 10 x 111 = 1,111: A1 and nine A2 are the 10,000 that run
        // (9 x 100 x 10 = 9,000 Count lists), the tenth A2 is refused.
        int n = 0;
        EXPECT_TRUE(ZIV_SetDataInteger(years, &n));
        EXPECT_EQ(n, 9000) << "round " << round;
        const std::vector<std::string> errors = p.Errors();
        // One entry for the refused list and one for the EvalList statement that asked for it, in
        // that order. Nothing follows, because the refused call is the last statement of A1.
        ASSERT_EQ(errors.size(), 2u) << "round " << round;
        EXPECT_EQ(errors[0], "rule list 'A2': lists called more than 10000 times in one evaluation");
        EXPECT_NE(errors[1].find("branch.rul(14), rule list 'A1': cannot evaluate rule list 'A2'"), std::string::npos)
            << errors[1];
    }
    // A lower bound: A1, A2, A3 and an A4 with its ten Count lists are the
    // first 14 lists, A1, A2 and an A3 with its 110 the first 113.
    struct Lower {
        // With a limit of 14 the next list called is the second A4, after 10 Count lists. With 113
        // it is the second A3, after one full A3 of 1 + 10 + 100 lists, 100 of them Count.
        int limit;
        int counted;
        const char* refused;
    };
    for (const Lower& c : {Lower{14, 10, "A4"}, Lower{113, 100, "A3"}}) {
        // The setter returns the limit it replaces. Seeing 10000 in the second pass too proves
        // that the 0 passed at the end of the first pass brought the default back. The new limit
        // also applies to a processor that already exists.
        EXPECT_EQ(RuleProcSetListCallLimit(c.limit), 10000);
        int zero = 0;
        ASSERT_EQ(ZIV_SetBDData(years, 0, &zero, 0, -1, 2), 0);
        p.ResetErrors();
        p.EvalList("A1");
        // Passing 0 restores the default, so the lowered limit does not stay in force for later
        // evaluations in the same process.
        EXPECT_EQ(RuleProcSetListCallLimit(0), c.limit);
        int n = 0;
        EXPECT_TRUE(ZIV_SetDataInteger(years, &n));
        EXPECT_EQ(n, c.counted) << c.limit;
        const std::vector<std::string> errors = p.Errors();
        // The first entry is read next, so an empty list must end the test here. The number of
        // entries is not fixed for these low limits.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], std::string("rule list '") + c.refused + "': lists called more than " +
                                 std::to_string(c.limit) + " times in one evaluation");
    }
}

TEST_F(Quorvel, UnknownListsAndBadFiles) {
    // A list that does not exist gives 0, unlike a list whose statements fail, which still gives a
    // nonzero result.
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
        // The whole message must match, so any change to the wording or to the line count shows
        // here.
        EXPECT_EQ(RuleProcGetLastError(), path + c.reason);
        EXPECT_EQ(RuleProcHasList("A"), 1);  // the lists read before stay
    }
    // A file that cannot be opened gives 0 like one that cannot be parsed.
    EXPECT_EQ(RuleProcRead((testing::TempDir() + "/none.rul").c_str(), 1), 0);
}


// Gives -999 when the value cannot be read, so a missing value fails a comparison instead of
// passing as 0. Without an index, -1 goes to the database call; the tests leave it out for
// MainWiz, which has one object there.
float Real(const char* name, int object = -1) {
    float f = -999;
    return ZIV_SetDataFloat(ZIV_GetDatabaseID(name), &f, -999, 0, object) ? f : -999.0f;
}

TEST_F(Quorvel, ForEachIfElseDeleteAndEvalList) {
    std::string path = Write("blocks.rul",
                             "RuleList \"Shells\"\n"
                             "   ForEach ShellWiz\n"
                             "      If Local(X) > 100\n"
                             "         ShellWiz:Y = Local(X) * 2\n"
                             "      Else\n"
                             "         ShellWiz:Y = 1\n"
                             "         EvalList \"Count\"\n"
                             "      EndIf\n"
                             "   EndForEach\n"
                             "EndList\n"
                             "RuleList \"Count\"\n"
                             "   MainWiz:Coverage = ComponentCount(ShellWiz)\n"
                             "EndList\n"
                             "RuleList \"Drop\"\n"
                             "   ForEach ShellWiz\n"
                             "      If Local(X) < 100\n"
                             "         Delete ShellWiz\n"
                             "      EndIf\n"
                             "   EndForEach\n"
                             "EndList\n");
    ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
    const int shell = ZIV_GetDBComponentID("ShellWiz");
    // Around the threshold of 100 these give Y = 300, 1, 1 and 600. The two small values are
    // neighbours on purpose: a loop that moved on by index after a delete would step over the 20
    // once the 50 was gone.
    const float xs[] = {150, 50, 20, 300};
    for (float x : xs) {
        ASSERT_TRUE(ZIV_CreateObject(shell));
        // No index is given, so the value goes to the shell just created, which is the current
        // one.
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:X"), orlimo::kReal, &x), 0);
    }
    // Neither the first nor the last shell, so a loop that simply stopped at either end would be
    // noticed.
    ASSERT_TRUE(ZIV_SetActiveObjectIndex(shell, 2));
    ASSERT_NE(RuleProcEvalList("Shells"), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 0) << RuleProcGetLastError();
    EXPECT_EQ(Real("ShellWiz:Y", 0), 300.0f);
    EXPECT_EQ(Real("ShellWiz:Y", 1), 1.0f);
    EXPECT_EQ(Real("ShellWiz:Y", 2), 1.0f);
    EXPECT_EQ(Real("ShellWiz:Y", 3), 600.0f);
    EXPECT_EQ(ZIV_GetActiveObjectIndex(shell), 2);  // the current shell is put back
    int coverage = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("MainWiz:Coverage"), &coverage));
    // Count is called from the Else branch, once for each of the two small shells, and stores the
    // same total of 4 both times.
    EXPECT_EQ(coverage, 4);
    // Deleting inside the loop visits every object once.
    ASSERT_NE(RuleProcEvalList("Drop"), 0);
    EXPECT_EQ(ZIV_GetNumObjects(shell), 2);
    EXPECT_EQ(Real("ShellWiz:X", 0), 150.0f);
    EXPECT_EQ(Real("ShellWiz:X", 1), 300.0f);
}

TEST_F(Quorvel, HostFunctionsAnswerFromTheDatabase) {
    const std::string dir = testing::TempDir();
    const std::string file = Write("exists.txt", "x");
    // The expected numbers combine two answers with a factor, so that one property shows both: 1 +
    // 10 * 0 = 1 means that the first was found and the second was not.
    std::string path = Write("functions.rul",
                             "RuleList \"F\"\n"
                             "   Project:Name = Global(MainWiz:Name) + \" project\"\n"
                             "   MainWiz:LCC_FederalIncTax = GlobalStatus(MainWiz:LCC_FiscalYear)\n"
                             "   MainWiz:LCC_StateIncTax = CompExists(ShellWiz, \"North\") + 10 * CompExists(ShellWiz, \"None\")\n"
                             "   MainWiz:BaselineEEMName = CompName(ShellWiz, 1) + SymValue(MainWiz:LCC_DOEFPERegion)\n"
                             "   MainWiz:LCC_InflationRate = FileExists(\"" + file + "\") + 2 * FileExists(\"" + dir + "/no.txt\")\n"
                             "   MainWiz:LCC_DiscountRate = CurrentYear()\n"
                             "   Project:WeatherFile = SplitPath(\"/data/w/Chicago.bin\", 0) + \"|\" + SplitPath(\"/data/w/Chicago.bin\", 1) + \"|\" + SplitPath(\"/data/w/Chicago.bin\", 2) + \"|\" + SplitPath(\"/data/w/Chicago.bin\", 3)\n"
                             "   MainWiz:LCC_NumYears = EvalRulelist(\"Shell\") + 10 * EvalRulelist(\"Missing\")\n"
                             "EndList\n"
                             "RuleList \"Shell\"\n"
                             "   ForEach ShellWiz\n"
                             "      ShellWiz:PerimDepth = ChildCount(ZnGrpWiz) + 100 * LocalStatus(X)\n"
                             "      ShellWiz:FlrToFlr = Parent(LCC_FiscalYear)\n"
                             "   EndForEach\n"
                             "EndList\n"
                             "RuleList \"Children\"\n"
                             "   ShellWiz:Y = CreateChildren(ZnGrpWiz, 3)\n"
                             "   ShellWiz:X = DeleteChildren(ZnGrpWiz) * 10 + CreateComp(ZnGrpWiz, \"Loose\") + DeleteComp(ZnGrpWiz, \"Loose\")\n"
                             "EndList\n"
                             "RuleList \"Unknown\"\n"
                             "   ShellWiz:X = SumAll(ShellWiz:Y)\n"
                             "EndList\n");
    ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_TRUE(ZIV_CreateObject(1, "P"));
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Office"));
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:Name"), 3, "Office"), 0);
    int year = 2024, region = 3;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:LCC_FiscalYear"), 0, &year), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:LCC_DOEFPERegion"), 2, &region), 0);
    const int shell = ZIV_GetDBComponentID("ShellWiz"), group = ZIV_GetDBComponentID("ZnGrpWiz");
    ASSERT_TRUE(ZIV_CreateObject(shell, "North"));
    // The parent is set through a DBID made of the type number times 1,000,000 plus the pseudo
    // property, and is given by name. Parent() and ChildCount() in the ruleset depend on this
    // link.
    ASSERT_EQ(ZIV_SetBDData(shell * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Office"), 0);
    ASSERT_TRUE(ZIV_CreateObject(shell, "South"));
    ASSERT_EQ(ZIV_SetBDData(shell * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Office"), 0);
    float x = 5;
    // The index 1 is passed explicitly, so North keeps no X at all and its LocalStatus(X) comes
    // out as 0.
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:X"), 1, &x, 0, 1), 0);  // South's X, status 7
    ASSERT_TRUE(ZIV_CreateObject(group, "G1"));
    ASSERT_EQ(ZIV_SetBDData(group * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "North"), 0);

    ASSERT_NE(RuleProcEvalList("F"), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 0) << RuleProcGetLastError();
    std::string text;
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), text));
    EXPECT_EQ(text, "Office project");
    EXPECT_EQ(Real("MainWiz:LCC_FederalIncTax"), 7.0f);
    EXPECT_EQ(Real("MainWiz:LCC_StateIncTax"), 1.0f);
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("MainWiz:BaselineEEMName"), text));
    // CompName counts from 0, so index 1 is the second shell, South. The other "South" is the
    // symbol text for region 3, not a shell name.
    EXPECT_EQ(text, "SouthSouth");
    EXPECT_EQ(Real("MainWiz:LCC_InflationRate"), 1.0f);
    // The answer comes from the clock, so only a lower bound can be tested.
    EXPECT_GE(Real("MainWiz:LCC_DiscountRate"), 2024.0f);
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("Project:WeatherFile"), text));
    // Part 0 is the directory with its final slash, 1 the bare name, 2 the extension with its dot,
    // and 3 name and extension together.
    EXPECT_EQ(text, "/data/w/|Chicago|.bin|Chicago.bin");
    int years = -1;
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("MainWiz:LCC_NumYears"), &years));
    // 1 for the list that ran plus 10 * 0 for the missing one. The missing name is not an error
    // here, since the error count above is still 0.
    EXPECT_EQ(years, 1);
    // Shell: North has one zone group and no X; South has X (status 7).
    EXPECT_EQ(Real("ShellWiz:PerimDepth", 0), 1.0f);
    EXPECT_EQ(Real("ShellWiz:PerimDepth", 1), 700.0f);
    EXPECT_EQ(Real("ShellWiz:FlrToFlr", 1), 2024.0f);

    // Children of the shell the list is evaluated on (North).
    ASSERT_NE(RuleProcEvalList("Children", 0, shell, 0, nullptr, nullptr), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 0) << RuleProcGetLastError();
    // G1 was already a child of North, yet the next statement deletes 3 and not 4, so
    // CreateChildren with 3 leaves three children in all instead of adding three. X is then 3 * 10
    // + 1 + 1 = 32.
    EXPECT_EQ(Real("ShellWiz:Y", 0), 3.0f);
    EXPECT_EQ(Real("ShellWiz:X", 0), 32.0f);  // 3 deleted, one created and deleted again
    EXPECT_EQ(ZIV_GetNumObjects(group), 0);

    // A host function the processor does not answer is an error, counted.
    ASSERT_NE(RuleProcEvalList("Unknown", shell, 0), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), 1) << RuleProcGetLastError();
    EXPECT_EQ(RuleProcGetUnknownFunctionCount(), 1);
}

TEST_F(Quorvel, ListsCallingThemselvesStopAtSixteenLevels) {
    std::string path = Write("deep.rul",
                             "RuleList \"Again\"\n"
                             "   MainWiz:LCC_NumYears = Global(MainWiz:LCC_NumYears) + 1\n"
                             "   EvalList \"Again\"\n"
                             "EndList\n");
    ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
    int zero = 0;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:LCC_NumYears"), 0, &zero, 0, -1, 2), 0);
    ASSERT_NE(RuleProcEvalList("Again"), 0);
    int n = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("MainWiz:LCC_NumYears"), &n));
    // Each level adds 1 before it calls itself, so 16 levels ran and the seventeenth was refused,
    // long before the limit on the total number of lists could matter.
    EXPECT_EQ(n, 16);
    // The refused call and the EvalList statement that made it.
    EXPECT_EQ(RuleProcGetErrorCount(), 2);
    EXPECT_NE(std::string(RuleProcGetLastError()).find("deep.rul(3)"), std::string::npos);
}

TEST_F(Quorvel, IncludesAndBlockFaultsNameTheFileAndLine) {
    const std::string sub = testing::TempDir() + "/rules-inc";
    // The rulesets get a directory of their own because Start.rul names Wizard.rul without a path;
    // the include is found beside the file that asks for it.
    std::filesystem::create_directories(sub);
    std::ofstream(sub + "/Wizard.rul") << "RuleList \"WizardInput\"\n   MainWiz:Coverage = 1\nEndList\n";
    std::ofstream(sub + "/Start.rul") << "Include \"Wizard.rul\"\nRuleList \"S\"\n   EvalList \"WizardInput\"\nEndList\n";
    ASSERT_EQ(RuleProcRead((sub + "/Start.rul").c_str(), 1), 1) << RuleProcGetLastError();
    EXPECT_EQ(RuleProcHasList("WizardInput"), 1);
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"RuleList \"B\"\n   EvalList \"Nowhere\"\nEndList\n", "(2): EvalList names no rule list 'Nowhere'"},
        {"Include \"missing.rul\"\n", "(1): cannot open the included ruleset '"},
        {"Include \"Bad.rul\"\n", "(1): 'BAD' includes itself"},
        {"RuleList \"B\"\n   ForEach ShellWiz\nEndList\n", "(3): ForEach without EndForEach"},
        {"RuleList \"B\"\n   If 1\n   EndForEach\nEndList\n", "(3): EndForEach without ForEach"},
        {"RuleList \"B\"\n   Else\nEndList\n", "(2): Else without If"},
        {"RuleList \"B\"\n   If 1\n   Else\n   Else\n   EndIf\nEndList\n", "(4): a second Else"},
        {"RuleList \"B\"\n   If\nEndList\n", "(2): If needs an expression"},
        {"RuleList \"B\"\n   EvalList Nowhere\nEndList\n", "(2): EvalList needs a quoted list name"},
        {"RuleList \"B\"\n   Include \"x.rul\"\nEndList\n", "(2): Include inside a rule list"},
        {"RuleList \"B\"\n   Create\nEndList\n", "(2): expected a type after Create"},
    };
    for (const Case& c : cases) {
        const std::string path = sub + "/Bad.rul";
        std::ofstream(path, std::ios::binary) << c.text;
        EXPECT_EQ(RuleProcRead(path.c_str(), 1), 0) << c.text;
        std::string expected = std::string(c.reason);
        // BAD in capitals stands for the full path, which is known only at run time. The search
        // respects case, so it cannot match the file name Bad.rul.
        const size_t bad = expected.find("BAD");
        if (bad != std::string::npos) expected.replace(bad, 3, path);
        // rfind with position 0 tests for a prefix. A full comparison would not do, because the
        // message for a missing include goes on with the file name after the quote.
        EXPECT_EQ(std::string(RuleProcGetLastError()).rfind(path + expected, 0), 0u)
            << RuleProcGetLastError() << " / " << c.text;
        EXPECT_EQ(RuleProcHasList("S"), 1);  // the lists read before stay
    }
    std::filesystem::remove_all(sub);
}

TEST_F(Quorvel, KeepsTheZoningRecords) {
    // Static, because the processor keeps these addresses and not copies, so the records must
    // outlive the test body.
    static Orb_WizardZoningData zoning;
    static Orb_WizardWindowDoorData windowDoor;
    static Orb_WizardSkylightData skylight;
    static Orb_WizardDaylightingData daylighting;
    RuleProcSetZoningPointers(&zoning, &windowDoor, &skylight, &daylighting);
    const QuorvelZoningPointers& z = RuleProcGetZoningPointers();
    EXPECT_EQ(z.zoning, &zoning);
    EXPECT_EQ(z.windowDoor, &windowDoor);
    EXPECT_EQ(z.skylight, &skylight);
    EXPECT_EQ(z.daylighting, &daylighting);
    EXPECT_EQ(z.calls, 1);
}

}  // namespace

namespace {

// A model of two components of command 5 ("ROOM") with one number keyword
// "AREA" (DBIDs 5000 + element), and one summary result.
class TwoRooms : public quorvel::ModelHooks {
public:
    std::map<int, double> area = {{1001, 100.0}, {1002, 250.0}};
    // Statuses below 5 may be replaced by a rule and those from 5 up are kept, so room 1001 takes
    // the default and 1002 does not.
    std::map<int, int> status = {{1001, 1}, {1002, 5}};
    int CommandIndex(const std::string& name) override { return name == "ROOM" ? 5 : 0; }
    int ComponentCount(int command) override { return command == 5 ? 2 : 0; }
    // The index counts from 0: 0 gives 1001 and 1 gives 1002. Anything else gives 0, which means
    // no component.
    int ComponentReference(int command, int i) override { return command == 5 && i >= 0 && i < 2 ? 1001 + i : 0; }
    std::string ComponentName(int, int reference) override { return reference == 1001 ? "A" : "B"; }
    int ParentReference(int) override { return 0; }
    int CommandOfReference(int reference) override { return reference >= 1001 && reference <= 1002 ? 5 : 0; }
    long KeywordDBID(int command, const std::string& keyword, int element) override {
        return command == 5 && keyword == "AREA" ? 5000 + element : 0;
    }
    int CommandOfDBID(long dbid) override { return dbid >= 5000 && dbid < 6000 ? 5 : 0; }
    bool Read(long dbid, int reference, quorvel::RuleValue& out, int& st) override {
        // The reference is checked before the [] below, which would otherwise add an empty entry
        // for an unknown room. Only element 0, DBID 5000, has a value.
        if (dbid != 5000 || !area.count(reference)) return false;
        out = quorvel::RuleValue::Number(area[reference]);
        st = status[reference];
        return true;
    }
    // Returns 1 when stored, 0 when an existing value is kept and -1 when the target or the text
    // value does not fit. A stored value gets status 11, so a second store without force is then
    // refused too.
    int Store(long dbid, int reference, const quorvel::RuleValue& v, bool force) override {
        if (dbid != 5000 || !area.count(reference) || v.isText) return -1;
        if (!force && status[reference] >= 5) return 0;
        area[reference] = v.number;
        status[reference] = 11;
        return 1;
    }
    bool SimResult(int id, const std::string& component, int index, double& out) override {
        if (id != 2001 || component != "Building" || index != 1) return false;
        out = 42.5;  // the second value of result 2001
        return true;
    }
};

// Needs no fixture, because the model hooks answer in place of the database. The model is declared
// before the processor, which holds a pointer to it, and so is destroyed after it.
TEST(QuorvelProcessor, ModelListsVariablesErrorRowsAndSimResult) {
    TwoRooms model;
    quorvel::Processor p;
    p.SetModelHooks(&model);
    ASSERT_EQ(p.ReadText("RuleList \"Rooms\" FOR ROOM\n"
                         "   ROOM:AREA = Local(\"AREA\") * 2\n"
                         "   rvTwice = Local(\"AREA\") * 2\n"
                         "   If Local(\"AREA\") > 220\n"
                         "      PostWarning(7, FltToStr(Local(\"AREA\"), 1), \"AREA\")\n"
                         "   EndIf\n"
                         "EndList\n"
                         "RuleList \"Run\"\n"
                         "   rvSite = SimResult(2001, \"Building\", 1) + SumAll(\"ROOM:AREA\")\n"
                         "   rvMissing = SimResult(2001, \"Building\", 0)\n"
                         "EndList\n",
                         "model.rules", 1),
              1)
        << p.LastError();
    // FOR ROOM runs the list once for each room, and later statements see what earlier ones
    // stored: for A the area is 200 by the time the If tests it against 220.
    EXPECT_EQ(p.EvalList("Rooms"), 1);
    EXPECT_EQ(p.ErrorCount(), 0) << p.LastError();
    EXPECT_DOUBLE_EQ(model.area[1001], 200.0);  // a default: doubled
    EXPECT_DOUBLE_EQ(model.area[1002], 250.0);  // the user's value stays
    quorvel::RuleValue v;
    // Variables are kept per component, here command 5 and reference 1002. A list without FOR
    // keeps its own under 0, 0, as rvSite shows.
    ASSERT_TRUE(p.GetVariable(5, 1002, "rvTwice", 0, v));
    EXPECT_DOUBLE_EQ(v.number, 500.0);
    ASSERT_EQ(p.ErrorRows().size(), 1u);  // room B (250) only: A holds 200 after its default
    EXPECT_EQ(p.ErrorRows()[0].severity, 1);
    // The second argument of FltToStr is the number of decimals, so 250 becomes "250.0".
    EXPECT_EQ(p.ErrorRows()[0].message, "250.0");
    EXPECT_EQ(p.ErrorRows()[0].dbid, 5000);
    EXPECT_EQ(p.ErrorRows()[0].reference, 1002);
    // Still 1 although its second statement fails; the failure shows only in the error count.
    EXPECT_EQ(p.EvalList("Run"), 1);
    ASSERT_TRUE(p.GetVariable(0, 0, "rvSite", 0, v));
    // SumAll reads the areas as the first list left them: 42.5 + 200 + 250 = 492.5.
    EXPECT_DOUBLE_EQ(v.number, 42.5 + 200.0 + 250.0);
    // The model has no value at index 0, so the assignment is dropped and the variable is never
    // created, not set to 0.
    EXPECT_FALSE(p.GetVariable(0, 0, "rvMissing", 0, v));
    EXPECT_EQ(p.ErrorCount(), 1);
    EXPECT_EQ(p.LastError(), "model.rules(10), rule list 'Run': cannot evaluate 'SimResult(2001, \"Building\", 0)'");
}

}  // namespace
