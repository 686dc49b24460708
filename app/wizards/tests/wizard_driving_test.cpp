// Wizard driving: the rule lists before a conversion, the collected
// messages and the generation of an input file through replaceable calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

class WizardDriving : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        wizards::ResetWizardDrivingHooks();
        wizards::DrivingHooks().messageBox = [this](const std::string& t) { boxes.push_back(t); };
        ASSERT_TRUE(ZIV_CreateObject(1, "P"));
    }
    void TearDown() override {
        wizards::ResetWizardDrivingHooks();
        ZIV_CloseOrlimo();
    }
    void Rules(const std::string& text) {
        const std::string path = testing::TempDir() + "/driving.rul";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(RuleProcRead(path.c_str(), 1), 1) << RuleProcGetLastError();
    }
    std::vector<std::string> boxes;
};

TEST(WizardMessages, CollectedTextIsJoinedAndIndented) {
    const std::string pad = "\r\n" + std::string(20, ' ');
    struct Case {
        std::string before, message, after;
    };
    const Case cases[] = {
        {"", "first", "first"},
        {"first", "second", "first" + pad + "second"},
        {"", "two\nlines", "two" + pad + "lines"},
        {"a", "b\nc\n", "a" + pad + "b" + pad + "c" + pad},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        wizards::AppendWizardMessage(text, c.message);
        EXPECT_EQ(text, c.after) << c.message;
    }
}

TEST_F(WizardDriving, PostWizardListsRunInOrderAndGiveTheWeatherFileStatusSeven) {
    Rules("RuleList \"WizardInput\"\n   Project:ViewAngle = 1\nEndList\n"
          "RuleList \"PostWizardInput\"\n   Project:ViewAngle = Global(Project:ViewAngle) + 10\n"
          "   Project:WeatherFile = \"Chicago.bin\"\nEndList\n"
          "RuleList \"EEMWizard\"\n   Project:ViewAngle = Global(Project:ViewAngle) * 2\nEndList\n");
    ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
    float angle = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:ViewAngle"), &angle));
    EXPECT_EQ(angle, 22.0f);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Project:WeatherFile")), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_TRUE(boxes.empty());
    // Skipping WizardInput.
    ASSERT_TRUE(wizards::EvalPostWizardRulelists(true));
}

TEST_F(WizardDriving, AMissingListStopsWithItsMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"RuleList \"PostWizardInput\"\nEndList\nRuleList \"EEMWizard\"\nEndList\n",
         "Error evaluating WizardInput rulelist."},
        {"RuleList \"WizardInput\"\nEndList\nRuleList \"EEMWizard\"\nEndList\n",
         "Error evaluating PostWizardInput rulelist."},
        {"RuleList \"WizardInput\"\nEndList\nRuleList \"PostWizardInput\"\nEndList\n",
         "Error evaluating EEMWizard rulelist."},
    };
    for (const auto& [rules, message] : cases) {
        boxes.clear();
        Rules(rules);
        EXPECT_FALSE(wizards::EvalPostWizardRulelists(false)) << message;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], message);
    }
    // The in-flag 0 evaluates nothing and leaves the flag as it was.
    int flag = 0;
    wizards::EvalWizardInputRulelist(&flag);
    EXPECT_EQ(flag, 0);
}

TEST_F(WizardDriving, GenerationInstallsOrUninstallsTheRunThenConverts) {
    Rules("RuleList \"PostWizardInput\"\nEndList\n");
    std::vector<std::string> calls;
    wizards::WizardDrivingHooks& h = wizards::DrivingHooks();
    int installed = -1;
    bool installWorks = true;
    h.installEEMRun = [&](int run) {
        calls.push_back("install " + std::to_string(run));
        if (installWorks) installed = run;
        return installWorks;
    };
    h.uninstallEEMRun = [&](bool keep, bool force) {
        calls.push_back(std::string("uninstall ") + (keep ? "keep" : "drop") + (force ? " force" : ""));
        installed = -1;
        return true;
    };
    h.installedEEMRun = [&] { return installed; };
    h.absoluteSetting = [](const std::string&, const std::string& key, const char* d) {
        return "/prog/" + key + "=" + d;
    };
    h.wizardToVetraFile = [&](const std::string& file, const std::string& rates, std::string*, bool collect,
                              const std::string& windows) {
        calls.push_back("convert " + file + " " + rates + " " + windows + (collect ? " collect" : ""));
        return 1;
    };
    std::string messages;
    EXPECT_EQ(wizards::GenerateVetraInputFromWizardData("/o/run2.inp", &messages, true, 2), 1);
    EXPECT_EQ(installed, 1);
    // Run 0 with a run installed: uninstalled first, keeping the kept values.
    EXPECT_EQ(wizards::GenerateVetraInputFromWizardData("/o/base.inp", &messages, true, 0), 1);
    EXPECT_EQ(installed, -1);
    // A failing install still converts and reports.
    installWorks = false;
    EXPECT_EQ(wizards::GenerateVetraInputFromWizardData("/o/run1.inp", &messages, true, 1), 1);
    const std::vector<std::string> expected = {
        "install 1",
        "convert /o/run2.inp /prog/CustomVetraRatesPath=Rates\\ /prog/WindowImportPath= collect",
        "uninstall keep",
        "convert /o/base.inp /prog/CustomVetraRatesPath=Rates\\ /prog/WindowImportPath= collect",
        "install 0",
        "convert /o/run1.inp /prog/CustomVetraRatesPath=Rates\\ /prog/WindowImportPath= collect",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(messages, "GenerateVetraInputFromWizardData() Error:  Installing EEM run (Measure component).");
    // Without collecting, the text is shown.
    EXPECT_EQ(wizards::GenerateVetraInputFromWizardData("/o/run1.inp", nullptr, false, 1), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "GenerateVetraInputFromWizardData() Error:  Installing EEM run (Measure component).");
}

// The conversion is the library's: a project without shells stops it with
// its message after the earlier ones, and no file is presented as written.
TEST_F(WizardDriving, TheConversionIsTheLibrarys) {
    const std::string out = testing::TempDir() + "/driving-x.inp";
    std::remove(out.c_str());
    std::string messages = "earlier";
    EXPECT_EQ(wizards::GenerateVetraInputFromWizardData(out, &messages, true, 0), 0);
    EXPECT_EQ(messages.rfind("earlier\r\n", 0), 0u) << messages;
    EXPECT_NE(messages.find("Error:  No ShellWiz components exist."), std::string::npos) << messages;
    std::ifstream written(out);
    EXPECT_FALSE(written.good());
    std::remove((out + ".partial").c_str());
}

// The shipped rule lists over a small wizard building: two shells, one
// with a zone group and a floor below grade, one measure run.
TEST_F(WizardDriving, TheShippedWizardListsDeriveTheWizardValues) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    for (const char* list : {"WizardInput", "PostWizardInput", "EEMWizard", "WizardToProject", "OpenOrNewProject"})
        EXPECT_EQ(RuleProcHasList(list), 1) << list;
    ASSERT_EQ(orlimo::ReadProjectTextFrom("office.zqt",
                                          "object Project \"Office\"\nend\n"
                                          "object MainWiz \"Office\"\n   Name = \"Office\"\n   WeatherFile = \"Chicago.bin\"\n"
                                          "   AnalysisYear = 2025\nend\n"
                                          "object ShellWiz \"North\" parent MainWiz \"Office\"\n   FloorArea = 10000\n"
                                          "   FlrsAboveGrade = 3\nend\n"
                                          "object ShellWiz \"South\" parent MainWiz \"Office\"\n   FloorArea = 2500\n"
                                          "   FlrsAboveGrade = 2\n   FlrsBelowGrade = 1\nend\n"
                                          "object ZnGrpWiz \"Offices\" parent ShellWiz \"South\"\nend\n"
                                          "object Measure \"Better lights\"\nend\n"),
              1)
        << ZIV_GetLastError();
    const int errors = RuleProcGetErrorCount();
    ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
    ASSERT_TRUE(wizards::EvalRuleList("WizardToProject"));
    EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
    auto real = [](const char* name, int object) {
        float f = -1;
        return ZIV_SetDataFloat(ZIV_GetDatabaseID(name), &f, -1, 0, object) ? f : -99.0f;
    };
    auto integer = [](const char* name, int object) {
        int v = -1;
        return ZIV_SetDataInteger(ZIV_GetDatabaseID(name), &v, -1, -1, object) ? v : -99;
    };
    // CalcArea is a floor's area, CalcBldgArea the shell's: 10,000 x 3 and
    // 2,500 x (2 + 1).
    EXPECT_EQ(real("ShellWiz:CalcArea", 0), 10000.0f);
    EXPECT_EQ(real("ShellWiz:CalcArea", 1), 2500.0f);
    EXPECT_EQ(real("ShellWiz:CalcBldgArea[1]", 0), 30000.0f);
    EXPECT_EQ(real("ShellWiz:CalcBldgArea[1]", 1), 7500.0f);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellWiz:CalcArea"), 0, 0), ORLIMO_STATUS_RULE_DEFAULT);
    EXPECT_EQ(integer("ShellWiz:FlrsBelowGrade", 1), 1);  // the user's value stays
    // A rectangle of 1.5 : 1 holding the floor: sqrt(10,000 x 1.5) by
    // 10,000 / 122.474.
    EXPECT_NEAR(real("ShellWiz:X", 0), 122.474f, 0.001f);
    EXPECT_NEAR(real("ShellWiz:Y", 0), 81.650f, 0.001f);
    // The shell without a zone group got one over all its zones and
    // floors; the user's own group stays the other shell's only one.
    const int groups = ZIV_GetDBComponentID("ZnGrpWiz");
    ASSERT_EQ(ZIV_GetNumObjects(groups), 2);
    EXPECT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, groups), 1);
    EXPECT_EQ(integer("ShellWiz:ZoneGroupsOK", 0), 1);
    EXPECT_EQ(integer("ShellWiz:ZoneGroupsOK", 1), 1);
    const int made = ZIV_GetChildObjectIndex(ZIV_GetDBComponentID("ShellWiz"), 0, groups, 1);
    ASSERT_GE(made, 0);
    int error = 0;
    const std::string madeName = ZIV_GetObject(groups, &error, made);
    for (const char* item : {"ShellWiz:GroundZnGrp[0]", "ShellWiz:GroundZnGrp[12]", "ShellWiz:MidAboveZnGrp[4]",
                             "ShellWiz:TopAboveZnGrp[4]", "ShellWiz:BotBelowZnGrp[0]"}) {
        std::string ref;
        EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID(item), ref, 1, 0, -1, 0)) << item;
        EXPECT_EQ(ref, madeName) << item;
    }
    EXPECT_EQ(real("ZnGrpWiz:TotalArea", made), 30000.0f);
    EXPECT_EQ(real("ZnGrpWiz:AreaByLevel[0]", made), 10000.0f);
    EXPECT_EQ(real("ZnGrpWiz:ActAreaPct[0]", made), 100.0f);
    // The lists again make no second group.
    ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
    EXPECT_EQ(ZIV_GetNumObjects(groups), 2);
    // No air-side system: the zone groups stay unassigned.
    EXPECT_LE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ZnGrpWiz:AssignedSystem"), 0, 0), 0);
    // The season ends on 31 December of the analysis year, 12:00 UTC:
    // 2025-12-31T12:00Z is 1,767,182,400 s after 1970-01-01T00:00Z.
    EXPECT_EQ(integer("MainWiz:AnalysisYear", 0), 2025);
    EXPECT_EQ(real("ShellWiz:SchSeas1End[0]", 0), 1767182400.0f);
    // The schematic-design screens: 1-8, then 10-20.
    std::vector<int> screens;
    for (int e = 0; e < 19; ++e) screens.push_back(integer(("MainWiz:ScreenIDArray[" + std::to_string(e) + "]").c_str(), 0));
    std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int n = 10; n <= 20; ++n) expected.push_back(n);
    EXPECT_EQ(screens, expected);
    // The measure categories and types.
    EXPECT_EQ(integer("Measure:NumCategs", 0), 3);
    EXPECT_EQ(integer("Measure:NumEEMs", 0), 3);
    EXPECT_FLOAT_EQ(real("Measure:EEMValue[1]", 0), 0.25f);
    std::string text;
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("Measure:EEMNames[1]"), text, 1, 0, -1, 0));
    EXPECT_EQ(text, "Reduce lighting power density");
    // The wizard's name and weather file in the project.
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("Project:WeatherFile"), text));
    EXPECT_EQ(text, "Chicago.bin");
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), text));
    EXPECT_EQ(text, "Office");
}

// The building type chooses the shell's activity: people, heat a person,
// lights, equipment and hours (the figures of the published references the
// rules name), and whether the weekend is closed.
TEST_F(WizardDriving, TheBuildingTypeChoosesTheActivity) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    struct Case {
        int type;
        const char* activity;
        float areaPerPerson, sensible, latent, lights, plugs, open, close;
        int weekendPattern;
    };
    const Case cases[] = {
        {0, "Office", 200, 250, 200, 1.0f, 0.75f, 8, 18, 1},  // none given: an office
        {1, "Office", 200, 250, 200, 1.0f, 0.75f, 8, 18, 1},
        {2, "Retail", 67, 250, 250, 1.5f, 0.25f, 9, 21, -1},  // open every day
        {3, "School", 50, 245, 155, 1.2f, 0.5f, 7, 16, 1},
    };
    for (const Case& c : cases) {
        ZIV_DeleteAllObjects(-1);
        std::string text = "object Project \"P\"\n";
        if (c.type > 0) text += "   PrimBldgType = " + std::to_string(c.type) + "\n";
        text += "end\nobject MainWiz \"W\"\nend\nobject ShellWiz \"S\" parent MainWiz \"W\"\nend\n";
        ASSERT_EQ(orlimo::ReadProjectTextFrom("type.zqt", text), 1) << ZIV_GetLastError();
        ASSERT_TRUE(wizards::EvalPostWizardRulelists(false)) << c.type;
        auto real = [](const char* name) {
            float f = -1;
            return ZIV_SetDataFloat(ZIV_GetDatabaseID(name), &f, -1, 0, 0) ? f : -99.0f;
        };
        std::string activity;
        ZIV_SetDataString(ZIV_GetDatabaseID("ShellWiz:ActAreaAbrev[0]"), activity, 1, 0, -1, 0);
        EXPECT_EQ(activity, c.activity) << c.type;
        EXPECT_EQ(real("ShellWiz:OccupDensity[0]"), c.areaPerPerson) << c.type;
        EXPECT_EQ(real("ShellWiz:SensOccHtGain[0]"), c.sensible) << c.type;
        EXPECT_EQ(real("ShellWiz:LatOccHtGain[0]"), c.latent) << c.type;
        EXPECT_EQ(real("ShellWiz:LightIntensity[0]"), c.lights) << c.type;
        EXPECT_EQ(real("ShellWiz:PlugIntensity[0]"), c.plugs) << c.type;
        EXPECT_EQ(real("ShellWiz:SchedOpen1[0]"), c.open) << c.type;
        EXPECT_EQ(real("ShellWiz:SchedClose1[0]"), c.close) << c.type;
        int saturday = -99;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("ShellWiz:SchedDayAssign1[5]"), &saturday, -1, -1, 0);
        EXPECT_EQ(saturday, c.weekendPattern) << c.type;
        // The default floor: 10,000 ft2, two floors, a zone group of the activity.
        EXPECT_EQ(real("ShellWiz:CalcArea"), 10000.0f) << c.type;
        std::string group;
        ZIV_SetDataString(ZIV_GetDatabaseID("ZnGrpWiz:UnqShortName"), group, 1, 0, -1, 0);
        EXPECT_EQ(group, c.activity) << c.type;
        EXPECT_EQ(real("ZnGrpWiz:TotalArea"), 20000.0f) << c.type;
    }
}

// The profiles the rules make for a shell: an occupancy and an ambient
// lighting ShapeWiz for the one season, their days from the office's hours
// (open 8 to 18 at 90 % of the people and 80 % of the lights: half that in
// the hours either side, 0 at night; Saturdays, Sundays and holidays
// closed), the open and close hours for the drawing; a day the user shaped
// survives the lists, which make no more profiles.
TEST_F(WizardDriving, TheShellsOccupancyProfileComesFromItsHours) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_EQ(orlimo::ReadProjectTextFrom("shape.zqt", "object Project \"P\"\nend\nobject MainWiz \"W\"\nend\n"
                                                       "object ShellWiz \"S\" parent MainWiz \"W\"\nend\n"),
              1)
        << ZIV_GetLastError();
    const int errors = RuleProcGetErrorCount();
    ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
    EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
    const int shapes = ZIV_GetDBComponentID("ShapeWiz");
    ASSERT_EQ(ZIV_GetNumObjects(shapes), 2);
    int error = 0;
    std::string ref;
    ASSERT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("ShellWiz:OccShape[0]"), ref, 1, 0, -1, 0));
    EXPECT_EQ(ref, ZIV_GetObject(shapes, &error, 0));
    ASSERT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("ShellWiz:ILShape[0]"), ref, 1, 0, -1, 0));
    EXPECT_EQ(ref, ZIV_GetObject(shapes, &error, 1));
    auto day = [](const char* property, int object = 0) {
        std::vector<float> v(24, -1);
        ZIV_SetDataFloatArray(ZIV_GetDatabaseID(property), v.data(), 24, object);
        return v;
    };
    std::vector<float> lit(24, 0);
    for (int h = 8; h < 18; ++h) lit[static_cast<size_t>(h)] = 80;
    lit[7] = lit[18] = 40;
    EXPECT_EQ(day("ShapeWiz:FinalTue", 1), lit);
    EXPECT_EQ(day("ShapeWiz:FinalSun", 1), std::vector<float>(24, 0));
    std::vector<float> open(24, 0), closed(24, 0);
    for (int h = 8; h < 18; ++h) open[static_cast<size_t>(h)] = 90;
    open[7] = open[18] = 45;
    for (const char* d : {"ShapeWiz:FinalMon", "ShapeWiz:FinalFri", "ShapeWiz:FinalCDD", "ShapeWiz:FinalHDD"})
        EXPECT_EQ(day(d), open) << d;
    for (const char* d : {"ShapeWiz:FinalSat", "ShapeWiz:FinalSun", "ShapeWiz:FinalHol"}) EXPECT_EQ(day(d), closed) << d;
    auto real = [](const char* name, int object) {
        float f = -1;
        return ZIV_SetDataFloat(ZIV_GetDatabaseID(name), &f, -1, 0, object) ? f : -99.0f;
    };
    EXPECT_EQ(real("ShapeWiz:FinDayMax[0]", 0), 90.0f);
    EXPECT_EQ(real("ShapeWiz:FinDayMin[0]", 0), 0.0f);
    EXPECT_EQ(real("ShapeWiz:FinDayStartHr[0]", 0), 8.0f);
    EXPECT_EQ(real("ShapeWiz:FinDayEndHr[0]", 0), 18.0f);
    EXPECT_EQ(real("ShellWiz:OpenSeas1[0]", 0), 8.0f);
    EXPECT_EQ(real("ShellWiz:CloseSeas1[0]", 0), 18.0f);
    EXPECT_EQ(real("ShellWiz:OpenSeas1[5]", 0), 0.0f);  // Saturday: closed
    // The user's Tuesday noon stays; the lists make no second profile.
    const float noon = 60;
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ShapeWiz:FinalTue[12]"), 1, &noon, 0, 0, ORLIMO_STATUS_USER_DEFINED), 0);
    ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
    EXPECT_EQ(ZIV_GetNumObjects(shapes), 2);
    EXPECT_EQ(real("ShapeWiz:FinalTue[12]", 0), 60.0f);
    EXPECT_EQ(day("ShapeWiz:FinalWed"), open);
}

// Three seasons: one occupancy profile each, in season order (the lighting
// profiles after them), each shell season referring to its own; evaluating
// again makes no more.
TEST_F(WizardDriving, EachSeasonGetsItsOccupancyProfile) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_EQ(orlimo::ReadProjectTextFrom("seasons.zqt", "object Project \"P\"\nend\nobject MainWiz \"W\"\n"
                                                         "   NumSeasons = 3\nend\n"
                                                         "object ShellWiz \"S\" parent MainWiz \"W\"\nend\n"),
              1)
        << ZIV_GetLastError();
    const int shapes = ZIV_GetDBComponentID("ShapeWiz");
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
        ASSERT_EQ(ZIV_GetNumObjects(shapes), 6) << pass;
        for (int k = 0; k < 3; ++k) {
            int season = -1, error = 0;
            ZIV_SetDataInteger(ZIV_GetDatabaseID("ShapeWiz:Season"), &season, -1, -1, k);
            EXPECT_EQ(season, k);
            std::string ref;
            ASSERT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("ShellWiz:OccShape") + k, ref, 1, 0, -1, 0));
            EXPECT_EQ(ref, ZIV_GetObject(shapes, &error, k)) << k;
            float noon = -1;
            ZIV_SetDataFloat(ZIV_GetDatabaseID("ShapeWiz:FinalMon[12]"), &noon, -1, 0, k);
            EXPECT_EQ(noon, 90.0f) << k;
        }
    }
}

// An edit in the hourly profiles goes to the shell's operating hours the
// conversion reads (a project without end-use details): Monday's lighting
// maximum 80 -> 60 becomes the weekday pattern's lighting percentage, and
// every weekday's lighting profile is drawn again from it (60 % open, 30 %
// the hour either side); occupancy keeps its 90 %. An end shift of -1 hour
// on Wednesday's occupancy closes the weekday pattern at 17: both profiles
// follow. A shift on a closed day has no hours to move. With end-use
// details the profile alone changes, and stays when the lists run again.
TEST_F(WizardDriving, AProfileEditGoesToTheOperatingHours) {
    struct Case {
        int enduseDetails;
        float percent;
    };
    for (const Case c : {Case{0, 60.0f}, Case{1, 80.0f}}) {
        ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
        const std::string text = "object Project \"P\"\nend\nobject MainWiz \"W\"\n   EnduseDetails = " +
                                 std::to_string(c.enduseDetails) +
                                 "\nend\nobject ShellWiz \"S\" parent MainWiz \"W\"\nend\n";
        ASSERT_EQ(orlimo::ReadProjectTextFrom("edit.zqt", text), 1) << ZIV_GetLastError();
        ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
        const int shapes = ZIV_GetDBComponentID("ShapeWiz");
        ASSERT_EQ(ZIV_GetNumObjects(shapes), 2);
        auto real = [](const char* name, int object) {
            float f = -1;
            return ZIV_SetDataFloat(ZIV_GetDatabaseID(name), &f, -1, 0, object) ? f : -99.0f;
        };
        auto set = [](const char* name, float value, int object) {
            ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(name), 1, &value, 0, object, ORLIMO_STATUS_USER_DEFINED), 0);
        };
        const int errors = RuleProcGetErrorCount();
        set("ShapeWiz:FinDayMax[0]", 60, 1);
        ASSERT_NE(RuleProcEvalList("ShiftProfileFollowingEdit", 0, shapes, 1, nullptr, nullptr), 0);
        EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
        EXPECT_EQ(real("ShellWiz:SchedLightPct1[0]", 0), c.percent) << c.enduseDetails;
        EXPECT_EQ(real("ShapeWiz:FinalMon[12]", 1), 60.0f);
        EXPECT_EQ(real("ShapeWiz:FinalMon[7]", 1), 30.0f);
        EXPECT_EQ(real("ShapeWiz:FinalTue[12]", 1), c.percent);
        EXPECT_EQ(real("ShapeWiz:FinalTue[7]", 1), c.percent / 2);
        EXPECT_EQ(real("ShapeWiz:FinalTue[12]", 0), 90.0f);
        if (c.enduseDetails > 0) {
            EXPECT_NE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellWiz:SchedLightPct1[0]"), 0, 0),
                      ORLIMO_STATUS_USER_DEFINED);
            // The reshaped day survives the lists evaluated again.
            ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
            EXPECT_EQ(real("ShapeWiz:FinalMon[12]", 1), 60.0f);
            EXPECT_EQ(real("ShapeWiz:FinalTue[12]", 1), 80.0f);
            continue;
        }
        EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellWiz:SchedLightPct1[0]"), 0, 0),
                  ORLIMO_STATUS_USER_DEFINED);
        set("ShapeWiz:EndHrShift[2]", -1, 0);
        ASSERT_NE(RuleProcEvalList("ShiftProfileFollowingEdit", 0, shapes, 0, nullptr, nullptr), 0);
        EXPECT_EQ(real("ShellWiz:SchedClose1[0]", 0), 17.0f);
        EXPECT_EQ(real("ShellWiz:SchedOpen1[0]", 0), 8.0f);
        for (int object : {0, 1}) {
            const float level = object == 0 ? 90.0f : 60.0f;
            EXPECT_EQ(real("ShapeWiz:FinalFri[16]", object), level) << object;
            EXPECT_EQ(real("ShapeWiz:FinalFri[17]", object), level / 2) << object;
            EXPECT_EQ(real("ShapeWiz:FinalFri[18]", object), 0.0f) << object;
            EXPECT_EQ(real("ShapeWiz:FinDayEndHr[4]", object), 17.0f) << object;
        }
        // The WizardInput list again: the carried hours stay, and so do the profiles.
        ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
        EXPECT_EQ(real("ShapeWiz:FinalThu[16]", 1), 60.0f);
        EXPECT_EQ(real("ShapeWiz:FinalThu[17]", 1), 30.0f);
        set("ShapeWiz:StartHrShift[5]", 2, 0);
        ASSERT_NE(RuleProcEvalList("ShiftProfileFollowingEdit", 0, shapes, 0, nullptr, nullptr), 0);
        EXPECT_EQ(real("ShellWiz:SchedOpen1[1]", 0), 0.0f);
        EXPECT_EQ(real("ShellWiz:SchedOpen1[0]", 0), 8.0f);
    }
}

// A second season's date range splits the operating hours: the first season
// ends the day before it starts and comes back the day after it ends (time
// values of 12:00 UTC: 2025-05-31 is day 20,239 since 1970, 1,748,692,800 s;
// 2025-08-31 day 20,331; 2025-12-31 day 20,453); the second season's
// hours start as the first's, and its profiles follow its own hours. A
// range across the year end (October to March) or past December is none.
TEST_F(WizardDriving, TheSecondSeasonsDatesSplitTheOperatingHours) {
    struct Case {
        int start, end, have;
        double firstEnd, secondEnd;
    };
    const Case cases[] = {
        {0, 0, 1, 1748692800.0, 1756641600.0},  // the rules' June to August
        {301, 1130, 1, 1740744000.0, 1764504000.0},
        {1015, 315, 0, 1767182400.0, 0},
        {601, 1301, 0, 1767182400.0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
        std::string text = "object Project \"P\"\nend\nobject MainWiz \"W\"\n   NumSeasons = 2\n   AnalysisYear = 2025\n";
        if (c.start > 0)
            text += "   SecSeasStartMoDa[0] = " + std::to_string(c.start) + "\n   SecSeasEndMoDa[0] = " +
                    std::to_string(c.end) + "\n";
        text += "end\nobject ShellWiz \"S\" parent MainWiz \"W\"\n   SchedLightPct2[0] = 50\nend\n";
        ASSERT_EQ(orlimo::ReadProjectTextFrom("seasons2.zqt", text), 1) << ZIV_GetLastError();
        const int errors = RuleProcGetErrorCount();
        ASSERT_TRUE(wizards::EvalPostWizardRulelists(false));
        EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
        int have = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("ShellWiz:SchHaveSecSeas"), &have, -1, -1, 0);
        EXPECT_EQ(have, c.have) << c.start;
        // Read in single precision: 128 s apart near these values, days are 86,400.
        float firstEnd = -1, secondEnd = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:SchSeas1End"), &firstEnd, -1, 0, 0);
        EXPECT_NEAR(firstEnd, c.firstEnd, 200) << c.start;
        // The second season's lighting profile (the fourth ShapeWiz: the
        // two occupancy profiles come first).
        float noon = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShapeWiz:FinalMon[12]"), &noon, -1, 0, 3);
        EXPECT_EQ(noon, c.have ? 50.0f : 80.0f) << c.start;
        if (!c.have) continue;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:SchSecSeasEnd"), &secondEnd, -1, 0, 0);
        EXPECT_NEAR(secondEnd, c.secondEnd, 200) << c.start;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:SchSeas1End[1]"), &firstEnd, -1, 0, 0);
        EXPECT_NEAR(firstEnd, 1767182400.0, 200);
        float open = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:SchedOpen2[0]"), &open, -1, 0, 0);
        EXPECT_EQ(open, 8.0f);
    }
}

}  // namespace

namespace {

// A measure run about to be deleted: the shipped list takes its measure
// components with it and leaves another run's.
TEST_F(WizardDriving, DeletingAMeasureRunTakesItsComponents) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_EQ(orlimo::ReadProjectTextFrom("measures.zqt",
                                          "object Project \"Office\"\nend\n"
                                          "object MainWiz \"Office\"\nend\n"
                                          "object Measure \"Lights\"\nend\n"
                                          "object ShellEEM \"Lights shell\" parent Measure \"Lights\"\nend\n"
                                          "object HVACEEM \"Lights fans\" parent Measure \"Lights\"\nend\n"
                                          "object Measure \"Roof\"\nend\n"
                                          "object ShellEEM \"Roof shell\" parent Measure \"Roof\"\nend\n"),
              1)
        << ZIV_GetLastError();
    const int errors = RuleProcGetErrorCount();
    ASSERT_EQ(RuleProcEvalList("EEMWiz_DeleteEEMComponents", ZIV_GetDBComponentID("Measure"), 0), 1);
    EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("HVACEEM")), 0);
    ASSERT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("ShellEEM")), 1);
    int error = 0;
    EXPECT_STREQ(ZIV_GetObject(ZIV_GetDBComponentID("ShellEEM"), &error, 0), "Roof shell");
    int deleted = -1;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:CreationOK"), &deleted, -1, -1, 0);
    EXPECT_EQ(deleted, 2);
}

}  // namespace

namespace {

// The measure picked in the creation dialog gives the run's short name,
// category and error code; a run with no measure picked (or one the list
// does not have) gets neither name nor category, and its error code says
// why.
TEST_F(WizardDriving, ThePickedMeasureGivesTheRunsShortName) {
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_EQ(orlimo::ReadProjectTextFrom("measures.zqt",
                                          "object Project \"Office\"\nend\n"
                                          "object MainWiz \"Office\"\nend\n"
                                          "object ShellWiz \"Shell 1\" parent MainWiz \"Office\"\nend\n"
                                          "object HVACWiz \"Air 1\" parent MainWiz \"Office\"\nend\n"
                                          "object Measure \"M1\"\n   Type[0] = 1\nend\n"
                                          "object Measure \"M2\"\n   Type[0] = 2\nend\n"
                                          "object Measure \"M3\"\n   Type[0] = 3\nend\n"
                                          "object Measure \"M4\"\nend\n"
                                          "object Measure \"M5\"\n   Type[0] = 7\nend\n"),
              1)
        << ZIV_GetLastError();
    const int errors = RuleProcGetErrorCount();
    ASSERT_EQ(RuleProcEvalList("EEMWizard", 0, -1), 1);
    EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
    const char* const names[5] = {"Roof Insulation", "Lighting Power", "Cooling Efficiency", "", ""};
    const int codes[5] = {0, 0, 0, 2, 1};
    for (int m = 0; m < 5; ++m) {
        int code = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:ErrorCode"), &code, 0, -1, m);
        EXPECT_EQ(code, codes[m]) << m;
        std::string abbrev;
        ZIV_SetDataString(ZIV_GetDatabaseID("Measure:TypeAbbrev"), abbrev, 1, 0, -1, m);
        EXPECT_EQ(abbrev, names[m]) << m;
        int category = -1, screen = 0;
        const bool read = ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:Category"), &category, 0, -1, m) != 0;
        if (m < 3) EXPECT_EQ(category, m) << m;
        else EXPECT_TRUE(!read || ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measure:Category"), 0, m) == 0) << category;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:ScreenID"), &screen, 0, -1, m);
        EXPECT_EQ(screen, 900) << m;
    }
    // Each measure picked has its measure component, named in its
    // reference, and the wizard component it adjusts; evaluating the list
    // again makes no second one.
    ASSERT_EQ(RuleProcEvalList("EEMWizard", 0, -1), 1);
    EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("ShellEEM")), 2);
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("HVACEEM")), 1);
    const char* const kinds[3][3] = {{"ShellEEM", "ShellToAdjust", "Shell 1"},
                                     {"ShellEEM", "ShellToAdjust", "Shell 1"},
                                     {"HVACEEM", "HVACToAdjust", "Air 1"}};
    for (int m = 0; m < 3; ++m) {
        int component = -1, adjusted = -1, details = 0;
        ASSERT_TRUE(ZIV_SetDataObject(ZIV_GetDatabaseID((std::string("Measure:") + kinds[m][0]).c_str()), &component, 0, m)) << m;
        ASSERT_GE(component, 0);
        EXPECT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("Measure"), m, 0, ZIV_GetDBComponentID(kinds[m][0])), 1) << m;
        ASSERT_TRUE(ZIV_SetDataObject(ZIV_GetDatabaseID((std::string("Measure:") + kinds[m][1]).c_str()), &adjusted, 0, m)) << m;
        int error = 0;
        EXPECT_STREQ(ZIV_GetObject(ZIV_GetDBComponentID(kinds[m][2][0] == 'S' ? "ShellWiz" : "HVACWiz"), &error, adjusted),
                     kinds[m][2]);
        ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:EEMDetailsDlgID"), &details, 0, -1, m);
        EXPECT_EQ(details, 901 + m);
    }
}

}  // namespace

// The roof and cooling measures of the schematic-design box through the
// real conversion: the values their details screens edit (the roof's U-value
// without layers, the packaged cooling EIR) reach the run's input, and the
// base building's input keeps the wizard's own. By hand: R-10 more over
// U 0.05 gives 1 / (1 / 0.05 + 10) = 0.0333; an EER 0.8 higher over EIR 0.31
// (EER 3.413 / 0.31 = 11.01) gives 3.413 / 11.81 = 0.289.
TEST_F(WizardDriving, TheRoofAndCoolingMeasuresReachTheRunsInputs) {
    const char* source = std::getenv("TERMOVA_SOURCE_DIR");
    std::ifstream box(std::string(source ? source : ".") + "/examples/wizard/sd-box.zqt");
    ASSERT_TRUE(box.good());
    std::string text((std::istreambuf_iterator<char>(box)), std::istreambuf_iterator<char>());
    text += "object Measure \"Roof\" parent MainWiz \"Wizard\"\n   Name[0] = \"Roof\"\n   Type[0] = 1\n"
            "   ShellEEM[0] = \"Roof EEM\"\n   ShellToAdjust[0] = \"Shell 1\"\nend\n"
            "object ShellEEM \"Roof EEM\" parent Measure \"Roof\"\n   RoofConsRValue[0] = 0.0333\nend\n"
            "object Measure \"Cooling\" parent MainWiz \"Wizard\"\n   Name[0] = \"Cooling\"\n   Type[0] = 3\n"
            "   HVACEEM[0] = \"Cool EEM\"\n   HVACToAdjust[0] = \"PSZ\"\nend\n"
            "object HVACEEM \"Cool EEM\" parent Measure \"Cooling\"\n   SysCoolingEIR[0] = 0.289\nend\n";
    ASSERT_EQ(orlimo::ReadProjectTextFrom("box-measures.zqt", text), 1) << ZIV_GetLastError();
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    // The base building kept, as the run driver keeps it before its runs.
    wizards::ArchiveEEMComponents();
    // The first number after a keyword of the input, in the first command
    // holding it that mentions `near` (empty: any).
    auto valueOf = [](const std::string& input, const std::string& keyword, const std::string& near) {
        std::ifstream in(input);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = all.find(keyword); at != std::string::npos; at = all.find(keyword, at + 1)) {
            const size_t start = all.rfind("\n..", at), end = all.find("..", at);
            const size_t from = start == std::string::npos ? 0 : start;
            if (!near.empty() && all.substr(from, at - from).find(near) == std::string::npos) continue;
            const size_t digit = all.find_first_of("0123456789.", all.find('=', at));
            if (digit < end) return std::atof(all.c_str() + digit);
        }
        return -1.0;
    };
    const std::string dir = testing::TempDir();
    const char* const names[3] = {"base", "roof", "cooling"};
    double roofU[3], eir[3];
    for (int run = 0; run < 3; ++run) {
        const std::string out = dir + "/box-measure-" + names[run] + ".inp";
        std::string messages;
        ASSERT_EQ(wizards::GenerateVetraInputFromWizardData(out, &messages, true, run), 1) << run << ": " << messages;
        EXPECT_EQ(messages, "") << run;
        roofU[run] = valueOf(out, "U-VALUE", "Roof");
        eir[run] = valueOf(out, "COOLING-EIR", "");
    }
    EXPECT_NEAR(roofU[0], 0.05, 1e-6);
    EXPECT_NEAR(roofU[1], 0.0333, 1e-6);
    EXPECT_NEAR(roofU[2], 0.05, 1e-6);
    EXPECT_NEAR(eir[0], 0.31, 1e-6);
    EXPECT_NEAR(eir[1], 0.31, 1e-6);
    EXPECT_NEAR(eir[2], 0.289, 1e-6);
}
