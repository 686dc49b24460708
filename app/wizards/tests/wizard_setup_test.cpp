// Preparing a wizard run: the unique project name, the zoning identifier
// records, the ensured components, the set-up of the main wizard component,
// the values given status 7 afterwards, the glass check, the simulation
// libraries and the file symbol lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

namespace fs = std::filesystem;

namespace {

// Exercises the steps that get a wizard run ready, from finding a free project name to listing
// glass choices that break the restrictions. The plain tests call text functions that need neither
// disk nor database. The fixture tests open the building database, replace the driving hooks with
// lambdas over the fixture's own maps and vectors, call one wizard function, and then read the
// outcome back from the database or from what the hooks recorded. Database, hooks and zoning
// records are shared by the whole process, so each fixture test starts by setting them up anew. A
// component has to be created before its properties are written.
std::string BinDir() {
    // Without the variable the working directory is used, so Orlimo.bin must then lie where the
    // test is started.
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// The taken names come from a set, so no project folder is needed. An empty name goes through the
// format and counts from 1, while a given name is tried bare first and then with 2, 3 and so on:
// with "Office", "Office 2" and "Office 3" taken the result is "Office 4".
TEST(WizardProjectName, UniqueNamesCountFromTwo) {
    struct Case {
        std::string name;
        std::set<std::string> taken;
        std::string expected;
    };
    const Case cases[] = {
        {"", {}, "Project 1"},
        {"", {"Project 1"}, "Project 2"},
        {"Office", {}, "Office"},
        {"Office", {"Office"}, "Office 2"},
        {"Office", {"Office", "Office 2", "Office 3"}, "Office 4"},
        // " 1" is never tried for a named project.
        {"Office", {"Office", "Office 2"}, "Office 3"},
    };
    for (const Case& c : cases) {
        const std::string got = wizards::UniqueProjectName(
            c.name, "Project %ld", [&](const std::string& n) { return c.taken.count(n) > 0; });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(WizardProjectName, TheCounterStopsAfter9999) {
    int checks = 0;
    // Every name is reported as taken, so only the counter's limit can end the search. The empty
    // format does no harm because a named project builds its candidates from its own name.
    const std::string got = wizards::UniqueProjectName("Office", "", [&](const std::string&) {
        ++checks;
        return true;
    });
    // "Office", then "Office 2" .. "Office 9999" taken: the counter passes
    // 9999 once more and the loop ends on "Office 10000".
    EXPECT_EQ(got, "Office 10000");
    // One check for the bare name and 9998 for the numbers 2 to 9999 make 9999. "Office 10000" is
    // therefore returned without having been checked, and a caller cannot take it as known to be
    // free.
    EXPECT_EQ(checks, 9999);
}

// Handing such a text to printf would make %s read an argument that was not passed and %n write
// through one. Here only %ld is replaced and other percent signs stay as text; with no %ld in the
// format the number is added after a space, so "No number" and 3 give "No number 3".
TEST(WizardProjectName, TheFormatIsNeverAPrintfFormat) {
    EXPECT_EQ(wizards::FormatWithNumber("Project %ld", 7), "Project 7");
    EXPECT_EQ(wizards::FormatWithNumber("%s %n %ld", 3), "%s %n 3");
    EXPECT_EQ(wizards::FormatWithNumber("No number", 3), "No number 3");
}

// GoogleTest builds a new fixture object for each test, so the maps and recorders start empty. The
// lambdas put into the global hooks hold a pointer to this object and must not stay installed once
// it is gone.
class WizardSetup : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        // The reset comes before the assignments below, so a hook that is not replaced here has
        // its default and not a lambda left by another test.
        wizards::ResetWizardDrivingHooks();
        // The zoning records are sent once until they are reset. Without this line only the first
        // test in the process to need them would record "zoning ids", and results would depend on
        // test order.
        wizards::ResetWizardZoningIDs();
        wizards::WizardDrivingHooks& h = wizards::DrivingHooks();
        h.messageBox = [this](const std::string& t) { boxes.push_back(t); };
        h.warningBox = [this](const std::string& t) { warnings.push_back(t); };
        // Settings are keyed "section/key", as in "preferences/WizardDebugID". A key the test did
        // not fill in yields the caller's default.
        h.intSetting = [this](const std::string& s, const std::string& k, int d) {
            auto it = ints.find(s + "/" + k);
            return it == ints.end() ? d : it->second;
        };
        // The default may be a null pointer, which std::string must not be built from, so null
        // becomes empty text.
        h.setting = [this](const std::string& s, const std::string& k, const char* d) {
            auto it = texts.find(s + "/" + k);
            return it == texts.end() ? std::string(d ? d : "") : it->second;
        };
        // A value without a leading slash, an empty one included, is placed under the test's own
        // folder, which keeps the project look-ups away from real projects. A value such as
        // "/rates/" passes unchanged.
        h.absoluteSetting = [this](const std::string& s, const std::string& k, const char* d) {
            auto it = texts.find(s + "/" + k);
            std::string v = it == texts.end() ? std::string(d ? d : "") : it->second;
            return v.empty() || v[0] != '/' ? dir_.string() + "/" + v : v;
        };
        // Group 23, item 4 is the one text supplied; it is the format from which an unnamed
        // project becomes "Project 1".
        h.uiString = [](int g, int i) { return g == 23 && i == 4 ? std::string("Project %ld") : std::string(); };
        // The lambda reads the member when it is called, so a test can still change the edition
        // after set-up.
        h.editionCode = [this] { return edition; };
        // This hook and the next two append to one list, so comparing that list checks the order
        // of the steps as well as their number.
        h.loadComplianceRuleset = [this](bool show) { calls.push_back(show ? "compliance 1" : "compliance 0"); };
        h.setWizardTextColors = [this] { calls.push_back("colours"); };
        h.setZoningDatabaseIDs = [this](const wizards::WizardZoningRecords&) { calls.push_back("zoning ids"); };
        // The process id keeps test programs running at the same time apart, and the removal below
        // clears what an earlier process with the same id may have left.
        dir_ = fs::path(testing::TempDir()) / ("wizard_setup_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The hooks go first, while the object their lambdas point to still exists.
        wizards::ResetWizardDrivingHooks();
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }
    void Rules(const std::string& text) {
        const std::string path = (dir_ / "setup.rul").string();
        // The temporary stream is closed at the end of this statement, so the text is completely
        // on disk before the rule reader opens the file.
        std::ofstream(path, std::ios::binary) << text;
        // A failed ASSERT leaves only this helper. The test is marked as failed but its body
        // carries on.
        ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
    }
    static int Type(const char* name) { return ZIV_GetDBComponentID(name); }
    // The same unlikely number is the starting value and the default, so a property that could not
    // be read shows up as -12345 and not as a believable 0.
    static int Int(const char* property, int object = -1) {
        int v = -12345;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(property), &v, -12345, -1, object);
        return v;
    }
    static std::string Text(const char* property, int object = -1) {
        std::string v;
        ZIV_SetDataString(ZIV_GetDatabaseID(property), v, 1, 0, -1, object);
        return v;
    }
    static int Status(const char* property, int object = -1) {
        return ZIV_GetBDDataStatus(ZIV_GetDatabaseID(property), 0, object);
    }
    // The status is a parameter because several functions under test decide by it and not only by
    // the value.
    static void SetInt(const char* property, int value, int status, int object = -1) {
        // The second argument goes with the kind of data: 0 is used with a pointer to an int, 3
        // with text.
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(property), 0, &value, 0, object, status), 0) << property;
    }
    std::vector<std::string> boxes, warnings, calls;
    // Both maps are filled by a test before it calls the wizard function, since the hooks look in
    // them at the time of the call.
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    int edition = 3;
    fs::path dir_;
};

// The name is passed by reference and replaced in place. A project counts as present when its
// folder holds a file of the same name, and either extension is enough: Office.inp blocks
// "Office", "Office 2.zq2" blocks "Office 2", and the next result is "Office 3".
TEST_F(WizardSetup, MakeUniqueProjectNameLooksInTheProjectsFolder) {
    std::string name;
    wizards::MakeUniqueProjectName(name);
    EXPECT_EQ(name, "Project 1");
    fs::create_directories(dir_ / "Projects/Office");
    std::ofstream(dir_ / "Projects/Office/Office.inp") << "x";
    name = "Office";
    wizards::MakeUniqueProjectName(name);
    EXPECT_EQ(name, "Office 2");
    fs::create_directories(dir_ / "Projects/Office 2");
    std::ofstream(dir_ / "Projects/Office 2/Office 2.zq2") << "x";
    name = "Office";
    wizards::MakeUniqueProjectName(name);
    EXPECT_EQ(name, "Office 3");
    name = "School";
    wizards::MakeUniqueProjectName(name);
    EXPECT_EQ(name, "School");
}

TEST_F(WizardSetup, ZoningRecordsHoldTheShellIdentifiersAndAreSentOnce) {
    // Sends made by earlier tests in the same process may already be counted, so the check is on
    // the difference and not on a total of 1.
    const int before = RuleProcGetZoningPointers().calls;
    ASSERT_EQ(wizards::InitWizardZoningIDs(), 1);
    // The repeated call also returns 1, although it sends nothing.
    ASSERT_EQ(wizards::InitWizardZoningIDs(), 1);
    EXPECT_EQ(RuleProcGetZoningPointers().calls, before + 1);
    EXPECT_EQ(calls, std::vector<std::string>{"zoning ids"});
    const wizards::WizardZoningRecords& r = wizards::ZoningRecords();
    // Addresses are compared, not contents: the rule processor keeps pointers into these records,
    // so they must stay where they are for as long as rules can use them.
    EXPECT_EQ(RuleProcGetZoningPointers().zoning, &r.zoning);
    EXPECT_EQ(RuleProcGetZoningPointers().windowDoor, &r.windowDoor);
    EXPECT_EQ(RuleProcGetZoningPointers().skylight, &r.skylight);
    EXPECT_EQ(RuleProcGetZoningPointers().daylighting, &r.daylighting);
    // Spot values worked out from the definition's ShellWiz numbering
    // (type 3 x 1,000,000 + property x 1,000; this database counts the
    // first element as 0).
    EXPECT_EQ(r.zoning.ids[0], 3096000);      // ZoningCurrent, property 96
    EXPECT_EQ(r.windowDoor.ids[4], 3084000);  // NumExtDoors1, property 84
    EXPECT_EQ(r.windowDoor.ids[8], 3088000);  // NumExtDoors5, property 88
    EXPECT_EQ(r.windowDoor.ids[9], 3047000);  // GTCCategory, property 47
    EXPECT_EQ(r.windowDoor.ids[13], 3054000); // PercentGlass1, property 54
    EXPECT_EQ(r.skylight.ids[0], 1);
    EXPECT_EQ(r.skylight.ids[25], 0);
    for (int i : {29, 30, 31, 32, 33, 36, 39, 40, 43, 47}) EXPECT_EQ(r.windowDoor.ids[i], 0) << i;
    EXPECT_EQ(r.daylighting.ids[27], 0);
    // Every field against an independent transcription of the table over the
    // shipped definition.
    const std::string dump = (dir_ / "zoning_ids.txt").string();
    {
        // Each line holds record, element and identifier, for example "0 0 3096000". The two
        // arrays below must keep the same order, because the record number is the index into both.
        // The inner block closes the file before the script reads it.
        std::ofstream out(dump);
        const long* records[] = {r.zoning.ids, r.skylight.ids, r.windowDoor.ids, r.daylighting.ids};
        const int counts[] = {Orb_WizardZoningData::kCount, Orb_WizardSkylightData::kCount,
                              Orb_WizardWindowDoorData::kCount, Orb_WizardDaylightingData::kCount};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < counts[k]; ++i) out << k << ' ' << i << ' ' << records[k][i] << '\n';
    }
    // An unset variable fails the test here, before the null pointer could be joined into the
    // command.
    const char* source = std::getenv("TERMOVA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The single quotes keep paths with spaces together as one argument.
    const std::string command = std::string("python3 '") + source + "/app/wizards/tests/check_zoning_ids.py' '" +
                                source + "/data/orlimo/10-classes.odl' '" + dump + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The forced value is put back before the call returns, so the rule itself has to record what it
// saw. It packs value and status into one number: 1 * 10 + 7 = 17.
TEST_F(WizardSetup, WizardInputForcesTheZoningOfEveryShellForTheListOnly) {
    Rules("RuleList \"WizardInput\"\n"
          "   ForEach ShellWiz\n"
          "      ShellWiz:NumZones = Local(ForceZoning) * 10 + LocalStatus(ForceZoning)\n"
          "   EndForEach\n"
          "EndList\n");
    ASSERT_TRUE(ZIV_CreateObject(Type("MainWiz"), "W"));
    ASSERT_TRUE(ZIV_CreateObject(Type("ShellWiz"), "A"));
    ASSERT_TRUE(ZIV_CreateObject(Type("ShellWiz"), "B"));
    // In-flag 0: the records go out, nothing is evaluated, the flag stays 0.
    int flag = 0;
    wizards::EvalWizardInputRulelist(&flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"zoning ids"});
    // Anything but 17 shows that the list did not run while the flag was 0.
    EXPECT_NE(Int("ShellWiz:NumZones", 0), 17);
    flag = 1;
    wizards::EvalWizardInputRulelist(&flag);
    EXPECT_EQ(flag, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Int("ShellWiz:NumZones", i), 17) << i;  // 1 with status 7 while the list ran
        EXPECT_EQ(Int("ShellWiz:ForceZoning", i), 0) << i;
        EXPECT_EQ(Status("ShellWiz:ForceZoning", i), ORLIMO_STATUS_PROGRAM_DEFAULT) << i;
    }
    // Still a single entry: the later evaluation found the records already sent.
    EXPECT_EQ(calls, std::vector<std::string>{"zoning ids"});
    // A failing list is reported.
    Rules("RuleList \"Other\"\nEndList\n");
    // The file just read defines no "WizardInput", so the evaluation fails. The flag goes in as 1
    // and comes back as 0, which is how the caller learns of it.
    wizards::EvalWizardInputRulelist(&flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error evaluating WizardInput rulelist."});
}

TEST_F(WizardSetup, EnsureWizardComponentsCreatesTheEightTypesAndSetsUpANewProject) {
    ints["preferences/VetraInputUnitsType"] = 1;
    ints["preferences/VetraOutputUnitsType"] = 2;
    edition = 8;
    ASSERT_TRUE(wizards::EnsureWizardComponents());
    for (const char* t : {"ShellWiz", "HVACWiz", "DXCWWiz", "WLHPWiz", "GSHPWiz", "PrimWiz", "DHWWiz", "Project"})
        EXPECT_EQ(ZIV_GetNumObjects(Type(t)), 1) << t;
    const std::pair<const char*, int> values[] = {{"Project:AllowWizard", 1},    {"Project:InterfaceMode", 0},
                                                  {"Project:InputUnitsType", 1}, {"Project:OutputUnitsType", 2},
                                                  {"Project:ProductCode", 8}};
    for (const auto& v : values) {
        EXPECT_EQ(Int(v.first), v.second) << v.first;
        EXPECT_EQ(Status(v.first), ORLIMO_STATUS_USER_DEFINED) << v.first;
    }
    EXPECT_EQ(calls, std::vector<std::string>{"compliance 1"});
    // A second call creates nothing and leaves an existing project alone.
    SetInt("Project:AllowWizard", 0, ORLIMO_STATUS_USER_DEFINED);
    // AllowWizard was set to 0 just before; a repeated set-up of the project would bring it back
    // to 1 and load the compliance rules a second time.
    ASSERT_TRUE(wizards::EnsureWizardComponents());
    EXPECT_EQ(ZIV_GetNumObjects(Type("ShellWiz")), 1);
    EXPECT_EQ(Int("Project:AllowWizard"), 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WizardSetup, InitBuildingWizardSetsUpTheMainWizardComponent) {
    // Coverage serves as a marker here: reading 1 afterwards proves that the list was evaluated.
    Rules("RuleList \"WizardInput\"\n   MainWiz:Coverage = 1\nEndList\n");
    texts["paths/CustomVetraRatesPath"] = "/rates/";
    ints["preferences/WizardDebugID"] = 4;
    ints["preferences/ShowAllWizardScreens"] = 3;
    ASSERT_TRUE(wizards::InitBuildingWizard("Office", 0, false, false));
    EXPECT_EQ(ZIV_GetNumObjects(Type("MainWiz")), 1);
    EXPECT_EQ(Text("MainWiz:Name"), "Office");
    EXPECT_EQ(Int("MainWiz:WizardType"), 0);
    EXPECT_EQ(Int("MainWiz:ProductCode"), 3);
    EXPECT_EQ(Text("MainWiz:UserRateFilePath"), "/rates/");
    EXPECT_EQ(Status("MainWiz:UserRateFilePath"), ORLIMO_STATUS_PROGRAM_DEFAULT);
    EXPECT_EQ(Int("MainWiz:AllowCompliance"), 0);
    EXPECT_EQ(Int("MainWiz:Compliance"), 0);
    EXPECT_EQ(Int("MainWiz:DebugID"), 4);
    EXPECT_EQ(Int("MainWiz:AllowCustWinDoor"), 1);
    EXPECT_EQ(Int("MainWiz:ShowAllScreens"), 3);
    EXPECT_EQ(Int("MainWiz:Coverage"), 1);  // the list ran
    EXPECT_EQ(ZIV_GetNumObjects(Type("Measures")), 0);
    // "compliance 1" comes from creating the Project component, so InitBuildingWizard ensures the
    // components itself, before the zoning records are sent and the colours set.
    EXPECT_EQ(calls, (std::vector<std::string>{"compliance 1", "zoning ids", "colours"}));
    // Again with another name: the component is renamed, not created.
    ASSERT_TRUE(wizards::InitBuildingWizard("Office B", 1, false, true));
    EXPECT_EQ(ZIV_GetNumObjects(Type("MainWiz")), 1);
    EXPECT_EQ(Text("MainWiz:Name"), "Office B");
    EXPECT_EQ(Int("MainWiz:WizardType"), 1);
    // Skip-create leaves the name alone and sets no colours.
    calls.clear();
    ASSERT_TRUE(wizards::InitBuildingWizard("Other", 0, true, true));
    EXPECT_EQ(Text("MainWiz:Name"), "Office B");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WizardSetup, EditionSevenFixesItsValuesAndCreatesTheMeasures) {
    // The edition has to be changed before the call, which asks the hook for it. With the
    // fixture's 3 no Measures component appears; with 7 there is one.
    edition = 7;
    ints["preferences/EnableComplianceAnalysis"] = 1;
    ASSERT_TRUE(wizards::InitBuildingWizard("Shop", 0, false, true));
    const std::pair<const char*, int> values[] = {{"MainWiz:Coverage", 0},      {"MainWiz:State", 6},
                                                  {"MainWiz:Location", 527},    {"MainWiz:ElecUtility", 502},
                                                  {"MainWiz:GasUtility", 502},  {"MainWiz:ProductCode", 7},
                                                  {"MainWiz:AllowCompliance", 1}};
    for (const auto& v : values) EXPECT_EQ(Int(v.first), v.second) << v.first;
    EXPECT_EQ(Status("MainWiz:State"), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(ZIV_GetNumObjects(Type("Measures")), 1);
}

// The values are first written with rule status, so a status of 7 afterwards can only come from
// the tweaks.
TEST_F(WizardSetup, PostWizardTweaksGiveTheChosenValuesStatusSeven) {
    ints["preferences/EnableComplianceAnalysis"] = 1;
    ASSERT_TRUE(ZIV_CreateObject(Type("Project"), "P"));
    ASSERT_TRUE(ZIV_CreateObject(Type("MainWiz"), "W"));
    const int rule = ORLIMO_STATUS_RULE_DEFINED;
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Project:WeatherFile"), 3, "Chicago.bin", 0, -1, rule), 0);
    SetInt("MainWiz:Coverage", 1, rule);
    SetInt("MainWiz:State", 14, rule);
    SetInt("MainWiz:Location", 3, rule);
    SetInt("MainWiz:ElecUtility", 0, rule);
    // Both utilities are 0 with rule status. The electric rate is user-defined and its utility
    // moves to 7, whereas the gas rate below has rule status and its utility stays as it was.
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:ElecRate"), 3, "e.ert", 0, -1, ORLIMO_STATUS_USER_DEFINED), 0);
    SetInt("MainWiz:GasUtility", 0, rule);
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:GasRate"), 3, "g.grt", 0, -1, rule), 0);
    SetInt("Project:ComplianceRules", 2, rule);
    wizards::PerformPostWizardTweaks();
    const std::pair<const char*, int> statuses[] = {
        {"Project:WeatherFile", 7}, {"MainWiz:State", 7},      {"MainWiz:Location", 7},
        {"MainWiz:ElecUtility", 7}, {"MainWiz:GasUtility", rule}, {"Project:ComplianceRules", 7}};
    for (const auto& s : statuses) EXPECT_EQ(Status(s.first), s.second) << s.first;
    // Coverage 2 leaves state and location as they are.
    SetInt("MainWiz:Coverage", 2, rule);
    // The first run left State at status 7, so it is written again with rule status; otherwise the
    // check could not tell whether the second run had touched it.
    SetInt("MainWiz:State", 14, rule);
    wizards::PerformPostWizardTweaks();
    EXPECT_EQ(Status("MainWiz:State"), rule);
}

TEST_F(WizardSetup, SimulationLibrariesAreReadUntilSixMissesInARow) {
    std::vector<std::string> asked;
    wizards::WizardDrivingHooks& h = wizards::DrivingHooks();
    texts["files/WizSimLibrary1"] = "lib1.txt";
    texts["files/WizSimLibrary2"] = "lib2.txt";
    // Lies beyond the gap of keys 3 to 8, so a search that went on too long would find it.
    texts["files/WizSimLibrary9"] = "lib9.txt";
    // A copy of the fixture's hook is kept because the new lambda calls it; calling h.setting from
    // inside would call the lambda itself without end.
    auto inner = h.setting;
    h.setting = [&](const std::string& s, const std::string& k, const char* d) {
        asked.push_back(k);
        return inner(s, k, d);
    };
    // Claiming that every file exists lets the missing libraries get as far as the reader, whose
    // failures are counted below. The function still returns true.
    h.fileExists = [](const std::string&) { return true; };
    EXPECT_TRUE(wizards::LoadWizardSimLibraries());
    // 1 and 2 read, 3 to 8 six misses: key 9 is never asked for.
    ASSERT_EQ(asked.size(), 8u);
    EXPECT_EQ(asked.back(), "WizSimLibrary8");
    // The two files do not exist as libraries: each read failure is shown.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(WizardSetup, FileSymbolListHasThePromptFirst) {
    // b.txt is created before a.txt, yet a.txt is expected first, so the list is sorted by name.
    // The pattern keeps c.dat out. The prompt takes the start value 98 and the files follow with
    // 99 and 100.
    fs::create_directories(dir_ / "Window");
    std::ofstream(dir_ / "Window/b.txt") << "x";
    std::ofstream(dir_ / "Window/a.txt") << "x";
    std::ofstream(dir_ / "Window/c.dat") << "x";
    const long id = ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(wizards::LoadFileSymbolList(id, 0, 98, (dir_ / "Window").string() + "/", "*.txt", "- pane -"));
    int count = 0;
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, id);
    // Stops the test here, since the loop below reads through this pointer.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 3);
    const std::pair<int, std::string> expected[] = {{98, "- pane -"}, {99, "a.txt"}, {100, "b.txt"}};
    for (int i = 0; i < 3; ++i) {
        int value = -1;
        const char* text = ZIV_GetSymbolData(&value, list, i);
        EXPECT_EQ(value, expected[i].first) << i;
        EXPECT_EQ(std::string(text ? text : ""), expected[i].second) << i;
    }
    EXPECT_FALSE(wizards::LoadFileSymbolList(0, 0, 98, dir_.string(), "*.txt", nullptr));
}

}  // namespace

namespace {

// Both kinds of slash end a folder name, whatever the platform. The extension is cut only if there
// is one: "/p/abcd" gives "abcd", where dropping four characters blindly would leave nothing.
TEST(WizardProjectName, FileTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/Office/Office.zq2", "Office"}, {"C:\\Projects\\Shop\\Shop.zq2", "Shop"},
        {"a.zq2", "a"},                      {"/p/abcd", "abcd"},
        {"", ""},                            {"/p/Office 2.inp", "Office 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(wizards::ProjectFileTitle(c.first), c.second) << c.first;
}

// The project takes the new file's title only if a new path is given and its name equals the old
// file's title, upper and lower case aside. "office" with Office.zq2 thus becomes "Tower", while
// "Other" stays.
TEST_F(WizardSetup, ANewFileNameRenamesAProjectNamedLikeItsFile) {
    ASSERT_TRUE(ZIV_CreateObject(Type("Project"), "P"));
    ASSERT_TRUE(ZIV_CreateObject(Type("MainWiz"), "W"));
    const long nameId = ZIV_GetDatabaseID("Project:Name");
    struct Case {
        const char* name;
        const char* newPath;
        const char* documentPath;
        const char* screenName;  // what the user types on the screen (null: leaves it)
        const char* expected;
        bool modified;
    };
    const Case cases[] = {
        {"office", "/p/Tower/Tower.zq2", "/p/Office/Office.zq2", nullptr, "Tower", true},
        {"Other", "/p/Tower/Tower.zq2", "/p/Office/Office.zq2", nullptr, "Other", false},
        {"Office", "", "/p/Office/Office.zq2", nullptr, "Office", false},
        {"Office", "/p/Tower/Tower.zq2", "/p/Office/Office.zq2", "Typed", "Typed", true},
    };
    for (const Case& c : cases) {
        // The cases share one Project component, so the name is written afresh for each of them.
        ASSERT_GE(ZIV_SetBDData(nameId, 3, c.name, 0, -1, ORLIMO_STATUS_USER_DEFINED), 0);
        std::vector<std::pair<int, long>> sent;
        wizards::ProjectNameHooks hooks;
        hooks.dataModified = [&](int what, long id) { sent.emplace_back(what, id); };
        hooks.runNameScreen = [&] {
            // Typing is imitated by writing to the database while the hook runs. The function must
            // read the name again afterwards, or "Typed" would not reach the other properties.
            if (c.screenName) ZIV_SetBDData(nameId, 3, c.screenName, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        };
        wizards::PromptNewProjectName(c.newPath, c.documentPath, hooks);
        EXPECT_EQ(Text("Project:PreviousName"), c.name) << c.name;
        EXPECT_EQ(Text("Project:Name"), c.expected) << c.name;
        EXPECT_EQ(Text("Project:NotProjFile"), c.expected) << c.name;
        EXPECT_EQ(Text("MainWiz:Name"), c.expected) << c.name;
        // A single message is expected even in the last case, where the file title and then the
        // typed text could each replace the name.
        if (c.modified) EXPECT_EQ(sent, (std::vector<std::pair<int, long>>{{2, nameId}})) << c.name;
        else EXPECT_TRUE(sent.empty()) << c.name;
    }
}

// A category of 99 is what gets a glass listed. With none at 99 the text is empty.
TEST_F(WizardSetup, GlassCheckListsTheViolations) {
    ASSERT_TRUE(ZIV_CreateObject(Type("MainWiz"), "W"));
    ASSERT_TRUE(ZIV_CreateObject(Type("ShellWiz"), "A"));
    EXPECT_EQ(wizards::WizardGlassSelectionsText(), "");
    SetInt("ShellWiz:GTCCategory", 99, ORLIMO_STATUS_USER_DEFINED, 0);
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:Name"), 3, "North wing", 0, 0, 7), 0);
    // The whole text is compared, so the double spaces between sentences and the indentation of
    // the lists count too.
    const std::string head =
        "New restrictions have been placed on selections for glass conductance and solar transmittance "
        "input methods.  The following user-specified glass property selections violate these new "
        "restrictions:";
    const std::string tail =
        "\n\nIt is recommended that you review and revise these inputs in the wizard and re-generate your "
        "building model.";
    SetInt("MainWiz:WizardType", 0, ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(wizards::WizardGlassSelectionsText(), head + "\n        Window Glass #1" + tail);
    // With type 1 the glasses are grouped under the name of their shell; with type 0 they are
    // listed without it.
    SetInt("MainWiz:WizardType", 1, ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(wizards::WizardGlassSelectionsText(), head + "\n    North wing\n        Window Glass #1" + tail);
    // A second shell with only its skylight glass at 99 gets its own line.
    ASSERT_TRUE(ZIV_CreateObject(Type("ShellWiz"), "B"));
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:Name"), 3, "South wing", 0, 1, 7), 0);
    SetInt("ShellWiz:GlazingCategory", 99, ORLIMO_STATUS_USER_DEFINED, 1);
    EXPECT_EQ(wizards::WizardGlassSelectionsText(),
              head + "\n    North wing\n        Window Glass #1\n    South wing\n        Skylight Glass" + tail);
    SetInt("MainWiz:WizardType", 0, ORLIMO_STATUS_USER_DEFINED);
    // The data are unchanged and only the type is back at 0: the shell names disappear, but the
    // glasses of both shells remain in shell order.
    EXPECT_EQ(wizards::WizardGlassSelectionsText(), head + "\n        Window Glass #1\n        Skylight Glass" + tail);
    // The violations set above are still in place, so the check shows one box, through the warning
    // hook and not the message hook.
    wizards::CheckWizardGlassSelections();
    ASSERT_EQ(warnings.size(), 1u);
}

}  // namespace
