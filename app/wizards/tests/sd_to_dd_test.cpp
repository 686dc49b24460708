// The reactions to changed wizard values and the schematic-design to
// design-development conversion, over the real definition.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/button_actions.h"
#include "wizards/data_modified.h"
#include "wizards/sd_to_dd.h"
#include "wizards/wizard_driving.h"

namespace {

// The folder holding Orlimo.bin is taken from the environment. When TERMOVA_BIN_DIR is not set,
// the current directory is used, so the tests then have to be started from the folder with that
// file.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

TEST(SDtoDD, FloorCodeOfEveryCombination) {
    // Base by floors below grade (0, 3, 6), plus 1-3 by floors above grade,
    // plus 10 with perimeter and core; no floors above gives 0.
    struct Case {
        int below, above, perim, u;
    };
    // Tracing {2, 4, 1, 19}: two floors below grade give base 6, four above count as 3, and the
    // perimeter flag adds 10, so 6 + 3 + 10 = 19. The last rows hold the edges: a perimeter value
    // of 2 counts like 1, no floor above grade gives 0 whatever the other two values are, and -3
    // floors below grade is read as none.
    const Case cases[] = {
        {0, 1, 0, 1},  {0, 2, 0, 2},  {0, 3, 0, 3},  {0, 7, 0, 3},  {1, 1, 0, 4},   {1, 2, 0, 5},
        {1, 5, 0, 6},  {2, 1, 0, 7},  {4, 2, 0, 8},  {3, 3, 0, 9},  {0, 1, 1, 11},  {0, 2, 1, 12},
        {0, 9, 2, 13}, {1, 1, 1, 14}, {1, 2, 1, 15}, {1, 3, 1, 16}, {2, 1, 1, 17},  {2, 2, 1, 18},
        {2, 4, 1, 19}, {0, 0, 0, 0},  {2, 0, 1, 0},  {0, -1, 0, 0}, {-3, 1, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wizards::SDtoDDFloorCode(c.below, c.above, c.perim), c.u) << c.below << " " << c.above << " " << c.perim;
}

// Looks up the zone groups for each system by the assignment choice and the floor code of the test
// above. A dash is a combination that assigns nothing, which comes back as two empty lists. The
// lists are compared as vectors, so the order of the groups matters too.
TEST(SDtoDD, AssignmentTableWithItsDashes) {
    using V = std::vector<int>;
    struct Case {
        int assign, u;
        V existing, added;
    };
    // Row {3, 15}: code 15 is 10 for the perimeter, 3 for one floor below grade and 2 for two
    // floors above, so the existing system takes 768 and the added one takes 48 and 15. In choices
    // 1 and 2 the masks 336 and 672 share no bit and together make 1008, which is also 48 + 192 +
    // 768. Choices 0 and 9 lie outside the table and give empty lists, as does code 0.
    const Case cases[] = {
        {1, 11, {336}, {672}},        {1, 13, {336}, {672}},         {1, 14, {336, 15}, {672}},
        {1, 19, {336, 15}, {672}},    {2, 12, {672}, {336}},         {2, 17, {672}, {336, 15}},
        {3, 2, {768}, {48}},          {3, 12, {768}, {48}},          {3, 3, {768}, {48, 192}},
        {3, 15, {768}, {48, 15}},     {3, 9, {768}, {48, 192, 15}},  {4, 13, {48, 192}, {768}},
        {4, 8, {48, 15}, {768}},      {4, 16, {48, 192, 15}, {768}}, {5, 2, {48}, {768}},
        {5, 3, {48}, {768, 192}},     {5, 18, {48}, {768, 15}},      {5, 6, {48}, {768, 192, 15}},
        {6, 12, {768}, {48}},         {6, 13, {768, 192}, {48}},     {6, 5, {768, 15}, {48}},
        {6, 19, {768, 192, 15}, {48}}, {7, 4, {15}, {1008}},         {7, 19, {15}, {1008}},
        {8, 9, {1008}, {15}},         {8, 14, {1008}, {15}},
        // The dashes.
        {1, 1, {}, {}},  {1, 9, {}, {}},  {2, 5, {}, {}},  {3, 1, {}, {}},  {3, 4, {}, {}},  {4, 7, {}, {}},
        {5, 11, {}, {}}, {6, 14, {}, {}}, {6, 17, {}, {}}, {7, 1, {}, {}},  {7, 3, {}, {}},  {8, 12, {}, {}},
        {8, 13, {}, {}}, {0, 12, {}, {}}, {9, 12, {}, {}}, {3, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const wizards::SDtoDDAssignment a = wizards::SDtoDDAssignmentMasks(c.assign, c.u);
        EXPECT_EQ(a.existing, c.existing) << c.assign << "/" << c.u;
        EXPECT_EQ(a.added, c.added) << c.assign << "/" << c.u;
    }
    // One mask a system: the union of the groups (48 ground, 192 middle and
    // 15 below grade make 255; 336 and 15 make 351).
    EXPECT_EQ(wizards::CombinedZoneGroupMask({48, 192, 15}), 255);
    EXPECT_EQ(wizards::CombinedZoneGroupMask({336, 15}), 351);
    EXPECT_EQ(wizards::CombinedZoneGroupMask({}), 0);
    // The last name is joined with "and", without a comma before it, and earlier names with
    // commas. Two names therefore show no comma and a single name stands alone in its quotes.
    EXPECT_EQ(wizards::FormatQuotedNameList({"A", "B", "C"}), "'A', 'B' and 'C'");
    EXPECT_EQ(wizards::FormatQuotedNameList({"A", "B"}), "'A' and 'B'");
    EXPECT_EQ(wizards::FormatQuotedNameList({"A"}), "'A'");
}

// Gives each test a newly loaded database with one project, one MainWiz, one ShellWiz and one
// HVACWiz component, and records what the code under test shows or calls. Tests write inputs with
// Int and Real, run the conversion with Services, then compare the database and the recorded
// vectors.
class WizardData : public testing::Test {
protected:
    void SetUp() override {
        // The database has to be loaded first, because Type looks up component numbers by name in
        // it. A failed ASSERT here ends SetUp, and googletest then skips the test body but still
        // runs TearDown.
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        wizards::ResetWizardDrivingHooks();
        wizards::DrivingHooks().messageBox = [this](const std::string& t) { boxes.push_back(t); };
        ASSERT_TRUE(ZIV_CreateObject(1, "P"));
        ASSERT_TRUE(ZIV_CreateObject(Type("MainWiz"), "W"));
        ASSERT_TRUE(ZIV_CreateObject(Type("ShellWiz"), "EL1 "));
        ASSERT_TRUE(ZIV_CreateObject(Type("HVACWiz"), "S1 "));
        Int("MainWiz:WizardType", 0);
        Int("MainWiz:DetailsOption", 1);
    }
    void TearDown() override {
        // The message box hook set in SetUp captures this fixture, so it has to be gone before the
        // fixture is destroyed; otherwise a later call would write into a dead object.
        wizards::ResetWizardDrivingHooks();
        ZIV_CloseOrlimo();
    }
    static int Type(const char* n) { return ZIV_GetDBComponentID(n); }
    // Writes an integer (data type 0; Real uses 1 for a float). The default status 7 marks a value
    // as entered by the user, while tests pass 2 for a rule default, and much of the tested
    // behaviour turns on that difference. ZIV_SetBDData returns 0 on success. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    static void Int(const char* p, int v, int object = -1, int status = 7) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v, 0, object, status), 0) << p;
    }
    static void Real(const char* p, float v, int object = -1, int status = 7) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(p), 1, &v, 0, object, status), 0) << p;
    }
    // Despite its name, ZIV_SetDataInteger fills the caller's variable from the database, and a
    // nonzero return means success. Both a failed read and an absent value end as -99, so a stored
    // -99 could not be told apart from them.
    static int Read(const char* p, int object = -1) {
        int v = -99;
        return ZIV_SetDataInteger(ZIV_GetDatabaseID(p), &v, -99, -1, object) ? v : -99;
    }
    static std::string Text(const char* p, int object = -1) {
        std::string v;
        ZIV_SetDataString(ZIV_GetDatabaseID(p), v, 1, 0, -1, object);
        return v;
    }
    // Builds conversion services that answer at once without any user interface. The dialog
    // confirms with the given choice and is recorded as title, bar, preset, for example
    // "10/183|-1", since uiString returns its group and index as text. Actions go into calls in
    // the order they happen. The functions hold this fixture's address, so they must not outlive
    // it; choice is copied because the parameter ends with this call.
    wizards::SDtoDDServices Services(int choice = 2) {
        wizards::SDtoDDServices s;
        s.applicationTitle = [] { return std::string("T"); };
        s.uiString = [](int g, int i) { return std::to_string(g) + "/" + std::to_string(i); };
        s.warning = [this](const std::string& t) { boxes.push_back(t); };
        s.conversionDialog = [this, choice](const std::string& title, const std::string& m, const std::string&,
                                            const std::string&, const std::string&, int preset) {
            dialogs.push_back(title + "|" + std::to_string(preset));
            message = m;
            wizards::SDtoDDDialogAnswer a;
            a.ok = a.confirmed = true;
            a.choice = choice;
            return a;
        };
        s.documentAvailable = [] { return true; };
        s.saveModified = [] { return true; };
        s.promptNewProjectName = [](const std::string&) {};
        s.documentPath = [] { return std::string("/p/Office.zq2"); };
        s.setDocumentModified = [this] { calls.push_back("modified"); };
        s.saveAndOpenWizardProject = [this](const std::string& p, bool open, int mode) {
            // The flag prints as 0 or 1 between the path and the mode, so "save /p/Office.zq2 0 2"
            // means not opened, mode 2.
            calls.push_back("save " + p + " " + std::to_string(open) + " " + std::to_string(mode));
        };
        s.runBuildingWizard = [this](int type, const std::string& p) {
            calls.push_back("wizard " + std::to_string(type) + " " + p);
        };
        return s;
    }
    std::vector<std::string> boxes, dialogs, calls;
    std::string message;
};

TEST_F(WizardData, OneSystemConvertsWithoutASecondComponent) {
    EXPECT_TRUE(wizards::IsSchematicDesignProject());
    Int("HVACWiz:HVACSysType", 3);
    EXPECT_TRUE(wizards::ConvertSDWizardToDD(-1, Services(2)));
    EXPECT_EQ(ZIV_GetNumObjects(Type("HVACWiz")), 1);
    EXPECT_EQ(Read("MainWiz:WizardType"), 1);
    EXPECT_FALSE(wizards::IsSchematicDesignProject());
    EXPECT_EQ(dialogs, std::vector<std::string>{"10/183|-1"});
    EXPECT_EQ(message.find("User inputs describing the second"), std::string::npos);
    // With choice 2 the project is only marked as modified: nothing is saved and no wizard is
    // started. Comparing the whole vector catches extra calls as well as missing ones.
    EXPECT_EQ(calls, std::vector<std::string>{"modified"});
}

// Values with status 2 in the second elements do not count as input for a second system, so the
// component count stays at 1. The first argument reaches the dialog as its preset, here 0. Choice
// 0 saves without opening and only then starts wizard type 1 on the same path, an order the vector
// comparison holds fixed.
TEST_F(WizardData, ASecondSystemOfDefaultsMakesNoComponent) {
    Int("HVACWiz:HVACSysType", 3);
    Int("HVACWiz:HVACSysType[1]", 5, -1, 2);  // a rule default
    Real("HVACWiz:CoolOccTemp[1]", 76, -1, 2);
    EXPECT_TRUE(wizards::ConvertSDWizardToDD(0, Services(0)));
    EXPECT_EQ(ZIV_GetNumObjects(Type("HVACWiz")), 1);
    EXPECT_EQ(dialogs, std::vector<std::string>{"10/183|0"});
    EXPECT_EQ(calls, (std::vector<std::string>{"save /p/Office.zq2 0 2", "wizard 1 /p/Office.zq2"}));
}

TEST_F(WizardData, TheSecondSystemMovesToItsOwnComponentAndTheZoneGroupsAreAssigned) {
    // System 2 (element 2 of the system type) with a user value; two floors
    // above grade, none below, no perimeter/core split: u = 2.
    Int("HVACWiz:HVACSysType", 3);
    Int("HVACWiz:HVACSysType[1]", 5);
    Real("HVACWiz:CoolOccTemp", 75);
    Real("HVACWiz:CoolOccTemp[1]", 78);  // interleaved: system 2's first value
    // Assignment 3 with floor code 2 is the table row {768} for the existing system and {48} for
    // the added one, the two values read back from objects 0 and 1 below.
    Int("HVACWiz:SystemAssign", 3);
    Int("ShellWiz:FlrsAboveGrade", 2);
    Int("ShellWiz:FlrsBelowGrade", 0);
    Int("ShellWiz:HavePerimAndCore", 0);
    EXPECT_TRUE(wizards::ConvertSDWizardToDD(-1, Services(1)));
    ASSERT_EQ(ZIV_GetNumObjects(Type("HVACWiz")), 2);
    EXPECT_NE(message.find("User inputs describing the second HVAC system type"), std::string::npos);
    // System 2's values as the new component's system 1.
    EXPECT_EQ(Read("HVACWiz:HVACSysType", 1), 5);
    float f = 0;
    ZIV_SetDataFloat(ZIV_GetDatabaseID("HVACWiz:CoolOccTemp"), &f, 0, 0, 1);
    EXPECT_FLOAT_EQ(f, 78);
    // The moved temperature must still have status 7; losing it would turn the user's entry into a
    // value that counts as a default.
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("HVACWiz:CoolOccTemp"), 0, 1), 7);
    // The top floor (768) to system 1, the ground floor (48) to system 2.
    EXPECT_EQ(Read("HVACWiz:AssignShellZnGrp", 0), 768);
    EXPECT_EQ(Read("HVACWiz:AssignShellZnGrp", 1), 48);
    EXPECT_EQ(Text("HVACWiz:AssignShell", 0), "EL1 ");
    EXPECT_EQ(Text("HVACWiz:AssignShell", 1), "EL1 ");
    // Choice 1 saves and opens with the generation (mode 1).
    EXPECT_EQ(calls, std::vector<std::string>{"save /p/Office.zq2 1 1"});
}

// Assignment 3 is a dash for the one-floor codes 1 and 4 in the table. The second component is
// still created, because element 1 of the system type is a user value, but the zone group property
// stays at status 0 on both components instead of receiving an empty mask.
TEST_F(WizardData, OneFloorAboveGradeAssignsNothing) {
    Int("HVACWiz:HVACSysType[1]", 5);
    Int("HVACWiz:SystemAssign", 3);
    Int("ShellWiz:FlrsAboveGrade", 1);
    EXPECT_TRUE(wizards::ConvertSDWizardToDD(-1, Services(2)));
    ASSERT_EQ(ZIV_GetNumObjects(Type("HVACWiz")), 2);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("HVACWiz:AssignShellZnGrp"), 0, 0), 0);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("HVACWiz:AssignShellZnGrp"), 0, 1), 0);
}

TEST_F(WizardData, MoreThanOneSystemComponentIsRefusedAndNothingChanges) {
    ASSERT_TRUE(ZIV_CreateObject(Type("HVACWiz"), "S2 "));
    ASSERT_TRUE(ZIV_CreateObject(Type("HVACWiz"), "S3 "));
    // The whole project text is kept for comparison, so a change to any component written there
    // would show. SetUp made one HVACWiz component and two more are added, hence the 3 in the
    // message, and the dialog must not have been reached.
    const std::string before = orlimo::ProjectText();
    EXPECT_FALSE(wizards::ConvertSDWizardToDD(-1, Services()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("defined in teh context of a single HVACWiz component.  This project contains 3 HVACWiz"),
              std::string::npos);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(orlimo::ProjectText(), before);
}

// Each run is a Measure component that names its own HVACEEM component, where the changed values
// are. The warning has to follow that link from the changed value back to the run's name. Here
// only the runs hold a second-system value; the wizard component itself has none.
TEST_F(WizardData, MeasureRunsChangingTheSecondSystemAreNamed) {
    const int measure = Type("Measure"), eem = Type("HVACEEM");
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ZIV_CreateObject(measure, names[i]));
        // A, B and C get category 3 and D gets 2. D carries the same temperature change as the
        // others, so its absence from the message can come only from the category.
        Int("Measure:Category", i == 3 ? 2 : 3, i);
        ZIV_SetBDData(ZIV_GetDatabaseID("Measure:Name"), 3, names[i], 0, i, 7);
        const std::string component = std::string("HVAC ") + names[i];
        ASSERT_TRUE(ZIV_CreateObject(eem, component.c_str()));
        ZIV_SetBDData(ZIV_GetDatabaseID("Measure:HVACEEM"), 4, component.c_str(), 0, i, 7);
        // Every run changes system 2's cooling temperature (interleaved:
        // element 2); D is of another category.
        Real("HVACEEM:CoolOccTemp[1]", 80, i);
    }
    Int("MainWiz:DetailsOption", 0);  // simplified schedules
    EXPECT_TRUE(wizards::ConvertSDWizardToDD(-1, Services()));
    EXPECT_NE(message.find("re-created using the EEM run wizard:\r\n'A', 'B' and 'C'"), std::string::npos) << message;
    EXPECT_NE(message.find("schedule data in the 'Simplified' format"), std::string::npos);
    EXPECT_EQ(message.find("'D'"), std::string::npos);
}

// The second argument picks a table column: 0 matches HVACWiz properties and 1 matches HVACEEM
// ones. The right property in the wrong column, or in a column such as 2 or 3, finds nothing. This
// test has no fixture, so it loads and closes the database itself.
TEST(SDtoDDTables, LookupsByColumn) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
    const long assign = ZIV_GetDatabaseID("HVACWiz:AssignShell"), eemAssign = ZIV_GetDatabaseID("HVACEEM:AssignShell");
    EXPECT_TRUE(wizards::IsSDtoDDExcludedProperty(assign, 0));
    EXPECT_FALSE(wizards::IsSDtoDDExcludedProperty(assign, 1));
    EXPECT_TRUE(wizards::IsSDtoDDExcludedProperty(eemAssign, 1));
    EXPECT_FALSE(wizards::IsSDtoDDExcludedProperty(assign, 2));
    EXPECT_TRUE(wizards::IsSDtoDDSeasonProperty(ZIV_GetDatabaseID("HVACWiz:CloseSeas3"), 0));
    EXPECT_TRUE(wizards::IsSDtoDDInterleavedProperty(ZIV_GetDatabaseID("HVACEEM:HeatUnoccTemp"), 1));
    // The two fan properties form a pair, one for each system: kind 1 is the first system's and
    // kind 2 the second's. Asking for the partner of the second leads to the first, the place
    // where the value belongs once system 2 has its own component.
    const long fan1 = ZIV_GetDatabaseID("HVACWiz:Sys1FanOffSeas2"), fan2 = ZIV_GetDatabaseID("HVACWiz:Sys2FanOffSeas2");
    EXPECT_EQ(wizards::GetSDtoDDPairKind(fan1, 0), 1);
    EXPECT_EQ(wizards::GetSDtoDDPairKind(fan2, 0), 2);
    EXPECT_EQ(wizards::GetSDtoDDPairedProperty(fan2, 0), fan1);
    EXPECT_EQ(wizards::GetSDtoDDPairedProperty(fan1, 3), 0);
    EXPECT_TRUE(wizards::IsSDtoDDAlwaysCopiedProperty(ZIV_GetDatabaseID("HVACWiz:HeatSource")));
    EXPECT_FALSE(wizards::IsSDtoDDAlwaysCopiedProperty(ZIV_GetDatabaseID("HVACEEM:HeatSource")));
    ZIV_CloseOrlimo();
}

// ---- reactions to changed values ------------------------------------------

class Reactions : public WizardData {
protected:
    // The base SetUp runs first because it loads the database and creates the components the
    // reactions work on. The services then note each call in seen, and both kinds of message go to
    // boxes. yesNo reads the member yes at the time of the question, so a test can change the
    // answer between steps.
    void SetUp() override {
        WizardData::SetUp();
        r.setDocumentModified = [this](bool) { ++modified; };
        r.applicationTitle = [] { return std::string("T"); };
        r.uiString = [](int g, int i) { return std::to_string(g) + "/" + std::to_string(i) + " "; };
        r.message = [this](const std::string& t, const std::string&, int) { boxes.push_back(t); };
        r.yesNo = [this](const std::string& t, const std::string&, bool, int) {
            boxes.push_back(t);
            return yes;
        };
        r.waitCursor = [](bool) {};
        r.invalidateGeometry = [this] { seen.push_back("3d"); };
        r.updateProjectItemText = [this] { seen.push_back("tree"); };
        r.setManip3DMethod = [this](int m) { seen.push_back("manip " + std::to_string(m)); };
        r.loadComplianceRuleset = [this] { seen.push_back("rules"); };
        r.openDesignDayDialog = [this] { seen.push_back("design days"); };
        r.updateSkylightReportAccess = [this] { seen.push_back("skylight"); };
        r.footprintInit = [this](int& c) {
            seen.push_back("footprint init");
            c = 0;
            return true;
        };
        r.zoningInit = [this](int n, int& c) {
            seen.push_back("zoning init " + std::to_string(n));
            c = 0;
            return true;
        };
        r.polygonEditor = [this](int mode, const std::string& caption) {
            seen.push_back("editor " + std::to_string(mode) + " " + caption);
        };
        r.buttonAction = [this](int a) { seen.push_back("action " + std::to_string(a)); };
        r.absolutePathSetting = [](const std::string&, const std::string&, const std::string&) {
            return testing::TempDir() + "/dd-reports/";
        };
        r.fileExists = [](const std::string& p) { return std::filesystem::exists(p); };
        r.importWindowReport = [this](const std::string& p, std::string&, int& n) {
            seen.push_back("import " + p);
            n = 0;
            return true;
        };
        r.showErrorList = [](const std::string&, const std::string&, const std::string&) {};
    }
    // Passes 2 as the first argument, the value that makes the handler react. With 1 it would only
    // mark the document as modified.
    long Changed(const char* property) {
        return wizards::OnDataModified(2, ZIV_GetDatabaseID(property), r);
    }
    wizards::DataModifiedServices r;
    std::vector<std::string> seen;
    int modified = 0;
    bool yes = true;
};

TEST_F(Reactions, EachIdentifierFindsItsReaction) {
    using R = wizards::DataReaction;
    struct Case {
        const char* property;
        R reaction;
    };
    // The bracketed rows test the edges of the identifier ranges: element 2 of GTC_WindowFile
    // still belongs to the window report, while element 3 is already outside it and gives None.
    const Case cases[] = {
        {"Project:Render3DObjtype", R::Render3D},        {"Project:Render3DObjtype[19]", R::Render3D},
        {"Project:Render3DMethod", R::Render3D},         {"Project:Background3D", R::Render3D},
        {"Project:Name", R::ProjectName},                {"Project:WeatherFile", R::WeatherFile},
        {"Project:Manip3DMethod", R::Manip3D},           {"Project:ComplianceRules", R::ComplianceRules},
        {"ShellWiz:Footprint", R::Footprint},            {"ShellWiz:ZoningPattern", R::ZoningPattern},
        {"ShellWiz:GTC_WindowFile", R::WindowReport},    {"ShellWiz:GTC_WindowFile[2]", R::WindowReport},
        {"ShellWiz:GTC_WindowFile[3]", R::None},         {"ShellWiz:DGTC_WindowFile[1]", R::WindowReport},
        {"ShellWiz:GlazingType[40]", R::WindowReport},   {"MainWiz:ElecRate", R::Rate},
        {"MainWiz:GasRate", R::Rate},                    {"ERateWiz:RateType", R::RateComponent},
        {"FRateWiz:Name", R::RateComponent},             {"HVACWiz:Lib_HP_SelItem[1]", R::HeatPumpLibrary},
        {"HVACWiz:Lib_HP_HeatEffRng", R::HeatPumpLibrary}, {"HVACWiz:Lib_HP_Name", R::None},
        {"Project:SRR_PR_PerformRun[3]", R::SkylightRun}, {"ShellWiz:FloorArea", R::None},
        {"MainWiz:ElecUtility", R::None},
    };
    for (const Case& c : cases) {
        const long id = ZIV_GetDatabaseID(c.property);
        // A property name that is not found must fail here, since identifier 0 also classifies as
        // None and would let a misspelled None row pass.
        ASSERT_GT(id, 0) << c.property;
        EXPECT_EQ(wizards::ClassifyDataModified(id), c.reaction) << c.property;
    }
    EXPECT_EQ(wizards::ClassifyDataModified(0), R::None);
    // Every change marks the document modified; only wParam 2 reacts.
    wizards::OnDataModified(1, ZIV_GetDatabaseID("Project:Name"), r);
    EXPECT_TRUE(seen.empty());
    Changed("Project:Name");
    Int("Project:Manip3DMethod", 2);
    Changed("Project:Manip3DMethod");
    Changed("Project:WeatherFile");
    EXPECT_EQ(seen, (std::vector<std::string>{"tree", "manip 2", "design days"}));
    EXPECT_EQ(boxes, std::vector<std::string>{"10/192 10/193 10/194 "});
    // One call with 1 and three through Changed make four, so the mark is set even when no
    // reaction follows.
    EXPECT_EQ(modified, 4);
}

TEST_F(Reactions, ZoningPatternSwitches) {
    // 999 to 998 answered No: the pattern goes back, the custom zones stay.
    Int("ShellWiz:CustomZoning", 1);
    // The reaction depends on the pair of values: LastZoningPattern is the pattern before the
    // change and ZoningPattern the one just chosen. Each step below sets both before reporting the
    // change.
    Int("ShellWiz:LastZoningPattern", 999);
    Int("ShellWiz:ZoningPattern", 998);
    ASSERT_TRUE(ZIV_CreateObject(Type("CustomZone"), "Z1"));
    // The identifier is put together as component type times 1000000 plus 3 instead of being
    // looked up by name. The text stored is the name of the shell made in SetUp, with its trailing
    // blank.
    ZIV_SetBDData(Type("CustomZone") * 1000000L + 3, 3, "EL1 ", 0, -1, 7);
    yes = false;
    Changed("ShellWiz:ZoningPattern");
    EXPECT_EQ(Read("ShellWiz:ZoningPattern"), 999);
    EXPECT_EQ(ZIV_GetNumObjects(Type("CustomZone")), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Proceed with this change?"), std::string::npos);
    // 998 to an ordinary pattern with custom zoning: the activity-area
    // question first (Yes restores them), then custom zoning cleared.
    boxes.clear();
    yes = true;
    Int("ShellWiz:LastZoningPattern", 998);
    Int("ShellWiz:ZoningPattern", 2);
    Real("ShellWiz:ActAreaX[2]", 40);
    Changed("ShellWiz:ZoningPattern");
    EXPECT_EQ(boxes, std::vector<std::string>{"Restore default activity area data?"});
    EXPECT_EQ(Read("ShellWiz:CustomZoning"), 0);
    // Restoring the defaults must take away the user status of the 40 entered above. What value
    // follows is not tested, only that it is no longer the user's.
    EXPECT_NE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellWiz:ActAreaX[2]")), 7);
    // 998 newly chosen: the zone by activity area screen.
    Int("ShellWiz:LastZoningPattern", 2);
    Int("ShellWiz:ZoningPattern", 998);
    Changed("ShellWiz:ZoningPattern");
    EXPECT_EQ(seen.back(), "action 119");
    // 999 newly chosen: the initialisation dialog, then the editor.
    Int("ShellWiz:LastZoningPattern", 2);
    Int("ShellWiz:ZoningPattern", 999);
    Changed("ShellWiz:ZoningPattern");
    // Guards the next line: with fewer than two entries, size() - 2 would wrap around to a huge
    // index.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "zoning init 0");
    EXPECT_EQ(seen.back(), "editor 2 Custom Building Zoning");
}

TEST_F(Reactions, FootprintRatesAndReports) {
    // A custom footprint that exists: the editor at once.
    Int("ShellWiz:CustomFootprint", 1);
    Int("ShellWiz:Footprint", 999);
    Changed("ShellWiz:Footprint");
    // The full comparison also shows that "footprint init" was not recorded, so an existing custom
    // outline is edited without being initialised again.
    EXPECT_EQ(seen, std::vector<std::string>{"editor 1 Custom Building Footprint"});
    // Back to a shape: the outline's user values go, the flag too.
    Real("ShellWiz:FloorVertX[1]", 50);
    Int("ShellWiz:Footprint", 2);
    Changed("ShellWiz:Footprint");
    EXPECT_NE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellWiz:FloorVertX[1]")), 7);
    EXPECT_EQ(Read("ShellWiz:CustomFootprint"), 0);

    // A library electric rate (5) with utility 0 deletes the user rate it named.
    ASSERT_TRUE(ZIV_CreateObject(Type("ERateWiz"), "My rate"));
    Int("MainWiz:ElecUtility", 0);
    Int("MainWiz:UserElecRate", 1);
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:ElecRate"), 3, "5", 0, -1, 7);
    Changed("MainWiz:ElecRate");
    EXPECT_EQ(ZIV_GetNumObjects(Type("ERateWiz")), 0);
    EXPECT_NE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("MainWiz:UserElecRate")), 7);

    // A report whose file is missing, and a name that leaves the folder.
    std::filesystem::create_directories(testing::TempDir() + "/dd-reports");
    // Outside.txt lies in the report folder itself, and "../dd-reports/Outside" climbs out and
    // comes back to that same folder. Such a name is still answered as not found, so the form of
    // the name counts and not just where it ends up.
    std::ofstream(testing::TempDir() + "/dd-reports/Outside.txt") << "x";
    const long file = ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile");
    for (const char* name : {"Missing", "../dd-reports/Outside", "sub/Outside"}) {
        boxes.clear();
        ASSERT_EQ(ZIV_SetBDData(file, 3, name, 0, -1, 7), 0);
        wizards::OnDataModified(2, file, r);
        ASSERT_EQ(boxes.size(), 1u) << name;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the text.
        EXPECT_EQ(boxes[0].rfind("Paneview Report file not found:\n   ", 0), 0u) << boxes[0];
        EXPECT_NE(ZIV_GetBDDataStatus(file), 7) << name;
    }
}

TEST_F(Reactions, HeatPumpLibraryStateAndChoice) {
    // A library whose entries (kind 1) name wizard properties.
    ASSERT_EQ(orlimo::ReadOrbSimLibraryText("hp.simlib",
                                            "library \"HP\" type HeatPump\n"
                                            "  property 1 HVACWiz CoolOccTemp\n"
                                            "  property 1 HVACWiz Lib_HP_SelItemDesc\n"
                                            "  item \"HP 3 Ton\"\n    CoolOccTemp = 74.5\n"
                                            "    Lib_HP_SelItemDesc = \"Three tons\"\n  end\n"
                                            "end\n"),
              1)
        << ZIV_GetLastError();
    const long state = ZIV_GetDatabaseID("HVACWiz:Lib_HP_DlgState"), valid = ZIV_GetDatabaseID("HVACWiz:Lib_HP_SelValid");
    const long which = ZIV_GetDatabaseID("HVACWiz:Lib_HP_WhichLib"), item = ZIV_GetDatabaseID("HVACWiz:Lib_HP_SelItem");
    auto read = [](long id) {
        int v = -9;
        ZIV_SetDataInteger(id, &v, -9, -1, -1);
        return v;
    };
    // System 2 (element 1): the library chosen by the user, then a default.
    ZIV_SetBDData(which + 1, 3, "HP", 0, -1, 7);
    wizards::OnDataModified(2, which + 1, r);
    EXPECT_EQ(read(state + 1), 2);
    int status = 0;
    // The user's entry is dropped before the same name is written with status 2. The library name
    // is thus equal in both steps, and only the status explains why the state goes from 2 to 0.
    ZIV_DefaultProperty(which + 1, &status);
    ZIV_SetBDData(which + 1, 3, "HP", 0, -1, 2);
    wizards::OnDataModified(2, which + 1, r);
    EXPECT_EQ(read(state + 1), 0);
    Real("HVACWiz:Lib_HP_HeatEffRng", 3.2f);
    wizards::OnDataModified(2, ZIV_GetDatabaseID("HVACWiz:Lib_HP_HeatEffRng"), r);
    EXPECT_EQ(read(state), 4);
    // The item: state 5, valid when the library holds it.
    ZIV_SetBDData(item + 1, 3, "HP 3 Ton", 0, -1, 7);
    wizards::OnDataModified(2, item + 1, r);
    EXPECT_EQ(read(state + 1), 5);
    EXPECT_EQ(read(valid + 1), 1);
    ZIV_SetBDData(item + 1, 3, "HP 9 Ton", 0, -1, 7);
    wizards::OnDataModified(2, item + 1, r);
    EXPECT_EQ(read(valid + 1), 0);
    // The 0 is stored with status 7, so it is a written answer that the item is not in the
    // library, not the absence of an answer.
    EXPECT_EQ(ZIV_GetBDDataStatus(valid + 1), 7);
    // The choice for system 2 writes element (id + half the count x 1).
    const long cap = ZIV_GetDatabaseID("HVACWiz:CoolOccTemp");
    // The elements are split evenly between the two systems. With 4 elements, for example, half is
    // 2 and the second system's first element is cap + 2.
    const int half = ZIV_GetNumElements(cap) / 2;
    wizards::ApplyHeatPumpLibraryChoice(1, "", "", "HP", "HP 3 Ton");
    float f = 0;
    ASSERT_EQ(ZIV_SetDataFloat(cap + half, &f, 0, 0, -1), 1);
    // With a single element half would be 0, both systems would share one identifier, and the
    // untouched check below would look at the element just written.
    EXPECT_GT(half, 0);
    EXPECT_FLOAT_EQ(f, 74.5f);
    EXPECT_EQ(ZIV_GetBDDataStatus(cap), 0);  // system 1's element untouched
    EXPECT_EQ(ZIV_GetBDDataStatus(cap + half), 7);
    // Another item: the old one's values back to their defaults.
    wizards::ApplyHeatPumpLibraryChoice(1, "HP", "HP 3 Ton", "", "");
    EXPECT_NE(ZIV_GetBDDataStatus(cap + half), 7);
}

TEST_F(Reactions, AnUnmatchedIdentifierIsCheap) {
    const long id = ZIV_GetDatabaseID("ShellWiz:FloorArea");
    // Only the document mark is given a function. The path for an unmatched identifier must
    // therefore get by without the other services.
    wizards::DataModifiedServices quiet;
    quiet.setDocumentModified = [](bool) {};
    wizards::OnDataModified(2, id, quiet);
    const int n = 200000;
    const auto t0 = std::chrono::steady_clock::now();
    // Alternating between two neighbouring identifiers keeps a result remembered for the last one
    // from serving every call. At 200000 calls, the limit of 5 microseconds allows the whole loop
    // one second. The call before the clock starts keeps first-use costs out of the mean.
    for (int i = 0; i < n; ++i) wizards::OnDataModified(2, id + (i & 1), quiet);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
    // The handler runs on every change: well under 5 microseconds.
    EXPECT_LT(us, 5.0);
}

}  // namespace
