// The wizard screens' button actions: the schedule seasons as plain
// functions over parallel lists, the file-choice folder rule, the screen
// tables and the design-development navigator's new components, measured
// against what the actions must pass, computed by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"
#include "quorvel/quorvel.h"
#include "wizards/button_actions.h"
#include "wizards/wizard_driving.h"
#include "vector_seasons.h"

namespace {

// Gives the folder from which SetUp loads Orlimo.bin. Without TERMOVA_BIN_DIR it is the current
// directory; a variable that is set but empty is taken as it is, and the path then becomes
// "/Orlimo.bin" at the root.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

using S = VectorSeasons::Season;

// Each case runs one ScheduleRowAction on a fresh list: 93 inserts after the row, 94 before it, 95
// deletes it. The result is -1 when the action went through and a message number when it was
// refused, in which case the expected list and row equal the starting ones. A season reads {week,
// month, day}, so {1, 3, 30} is week 1 up to April 30.
TEST(ScheduleSeasons, InsertAndDeleteGiveTheEndDatesWorkedOutByHand) {
    // Seasons A (week 1) to April 30, B (week 2) to August 31, C (week 3) to
    // December 31; months 0-11.
    const std::vector<S> abc = {{1, 3, 30}, {2, 7, 31}, {3, 11, 31}};
    // Rows count from 0. rowAfter is the row the action leaves selected: an insert before row 1
    // gives 2, so the selection stays with the season it was on, while an insert after row 0 gives
    // 1, the new season.
    struct Case {
        const char* what;
        int action, row;
        std::vector<S> start;
        int message, rowAfter;
        std::vector<S> expected;
    };
    const Case cases[] = {
        // Deleting the last season: B now ends the year.
        {"delete last", 95, 2, abc, -1, 1, {{1, 3, 30}, {2, 11, 31}}},
        // Deleting the first: the lists move back; dates move with them.
        {"delete first", 95, 0, abc, -1, 0, {{2, 7, 31}, {3, 11, 31}}},
        // Before the first: a copy of A ending January 1.
        {"before first", 94, 0, abc, -1, 1, {{1, 0, 1}, {1, 3, 30}, {2, 7, 31}, {3, 11, 31}}},
        {"before first ending Jan 1", 94, 0, {{1, 0, 1}, {2, 11, 31}}, 117, 0, {{1, 0, 1}, {2, 11, 31}}},
        // Before B: the day after A's end, May 1.
        {"before second", 94, 1, abc, -1, 2, {{1, 3, 30}, {2, 4, 1}, {2, 7, 31}, {3, 11, 31}}},
        // Before B when B ends the day after A: no day left.
        {"before second, no day", 94, 1, {{1, 3, 30}, {2, 4, 1}, {3, 11, 31}}, 117, 1,
         {{1, 3, 30}, {2, 4, 1}, {3, 11, 31}}},
        // After the last: the new last copies C and ends December 31, C now
        // ends December 30.
        {"after last", 93, 2, abc, -1, 3, {{1, 3, 30}, {2, 7, 31}, {3, 11, 30}, {3, 11, 31}}},
        {"after last, B ends Dec 30", 93, 2, {{1, 3, 30}, {2, 11, 30}, {3, 11, 31}}, 118, 2,
         {{1, 3, 30}, {2, 11, 30}, {3, 11, 31}}},
        // After A: A ends a day earlier (April 29), the new one on A's end.
        {"after first", 93, 0, abc, -1, 1, {{1, 3, 29}, {2, 3, 30}, {2, 7, 31}, {3, 11, 31}}},
        // After a season ending January 1: the new one ends January 2.
        {"after Jan 1", 93, 0, {{1, 0, 1}, {2, 11, 31}}, -1, 1, {{1, 0, 1}, {2, 0, 2}, {2, 11, 31}}},
    };
    for (const Case& c : cases) {
        VectorSeasons v;
        v.v = c.start;
        // The action writes the new row back through this argument, so it needs a copy of the
        // constant case's row.
        int row = c.row;
        EXPECT_EQ(wizards::ScheduleRowAction(c.action, row, static_cast<int>(c.start.size()), true, v), c.message)
            << c.what;
        EXPECT_EQ(row, c.rowAfter) << c.what;
        // Compares the whole list, so a missing or surplus season fails just as a wrong date does.
        EXPECT_TRUE(v.v == c.expected) << c.what;
    }
}

// An action made of several shifts has to be all or nothing: when a later shift fails, the earlier
// ones are undone, message 116 comes back and the row stays put.
TEST(ScheduleSeasons, ARefusedShiftLeavesEveryColumnAsItWas) {
    const std::vector<S> abc = {{1, 3, 30}, {2, 7, 31}, {3, 11, 31}};
    // After the last takes two shifts; the second refuses.
    VectorSeasons v;
    v.v = abc;
    // The shifts count from 0, so 1 lets the first go through and refuses the second. The list can
    // then equal abc again only if the first shift was taken back.
    v.failShiftAt = 1;
    int row = 2;
    EXPECT_EQ(wizards::ScheduleRowAction(93, row, 3, true, v), 116);
    EXPECT_TRUE(v.v == abc);
    EXPECT_EQ(row, 2);
    // A single season is never deleted.
    VectorSeasons one;
    one.v = {{1, 11, 31}};
    row = 0;
    // The result is -1 here too, the same as for a deletion that went through, so only the size
    // checked next shows that the season is still there.
    EXPECT_EQ(wizards::ScheduleRowAction(95, row, 1, true, one), -1);
    EXPECT_EQ(one.v.size(), 1u);
}

// Upper and lower case, the two kinds of slash and a missing slash at the folder's end make no
// difference. The part below the folder keeps the path's own spelling and stays empty when the
// answer is no, which covers the folder itself and a path that climbs out of it with "..".
TEST(FileChoices, TheWeatherFolderRuleComparesWholeFolderNames) {
    struct Case {
        std::string path, folder;
        bool inside;
        std::string below;
    };
    const Case cases[] = {
        {"/data/Weather/Chicago.bin", "/data/Weather/", true, "Chicago.bin"},
        {"/data/weather/US/Chicago.bin", "/data/Weather", true, "US/Chicago.bin"},
        {"C:\\Kelvo\\Weather\\Denver.bin", "c:/kelvo/weather/", true, "Denver.bin"},
        // A sibling folder whose name starts like the weather folder's.
        {"/data/Weather2/Chicago.bin", "/data/Weather", false, ""},
        {"/data/WeatherOld/Chicago.bin", "/data/Weather/", false, ""},
        {"/data/Weather/../Other/x.bin", "/data/Weather/", false, ""},
        {"/data/Weather/", "/data/Weather/", false, ""},
        {"/elsewhere/Chicago.bin", "/data/Weather/", false, ""},
    };
    for (const Case& c : cases) {
        std::string below;
        EXPECT_EQ(wizards::PathBelowFolder(c.path, c.folder, below), c.inside) << c.path;
        EXPECT_EQ(below, c.below) << c.path;
    }
    EXPECT_EQ(wizards::WeatherFolderRefusal("/w/"),
              "Weather file must reside under the Kelvo weather files directory.\n\n   /w/");
}

// Checks the table row by row. The screen number usually equals the action but need not: 96 opens
// 89, 97 opens 88, 158 opens 874 and 162 opens 878, so one cannot be derived from the other.
TEST(ButtonScreens, TheTablesPassTheArgumentsOfEachAction) {
    struct Case {
        int action;
        const char* type;
        int screen, height, width;
    };
    const Case cases[] = {{21, "ShellWiz", 21, 550, 615},   {74, "ZnGrpWiz", 74, 300, 455},
                          {96, "ShellWiz", 89, 385, 595},   {97, "ShellWiz", 88, 430, 315},
                          {115, "ShellWiz", 115, 585, 450}, {122, "ShellWiz", 122, 560, 450},
                          {153, "HVACWiz", 153, 220, 385},  {158, "ShellWiz", 874, 590, 532},
                          {162, "ShellWiz", 878, 590, 532}, {886, "Measure", 886, 560, 450}};
    for (const Case& c : cases) {
        // A new call for each case, so no field can pass on a value left by the case before.
        wizards::ScreenCall call;
        ASSERT_TRUE(wizards::BuildingCreationScreen(c.action, "Termova", " - Measures", call)) << c.action;
        EXPECT_EQ(call.objectType, c.type) << c.action;
        EXPECT_EQ(call.screen, c.screen) << c.action;
        EXPECT_EQ(call.height, c.height) << c.action;
        EXPECT_EQ(call.width, c.width) << c.action;
        EXPECT_EQ(call.inputList, "WizardInput");
        EXPECT_EQ(call.postList, "");
        // Of the listed cases only 886 takes the measure values: icon 376, mode 3 and the caption
        // made of the title and the suffix passed in. The others get icon 371, mode 1 and the
        // wizard caption.
        EXPECT_EQ(call.icon, c.action >= 884 ? 376 : 371);
        EXPECT_EQ(call.mode, c.action >= 884 ? 3 : 1);
        EXPECT_EQ(call.caption, c.action >= 884 ? "Termova - Measures" : "Termova Building Creation Wizard");
    }
    wizards::ScreenCall call;
    // Numbers just outside the listed ones are among these: 163 follows 162, and 883 lies just
    // below the 884 from which the measure values apply. An action without a table row answers
    // false.
    for (int notListed : {0, 20, 35, 112, 119, 130, 163, 883, 888}) EXPECT_FALSE(wizards::BuildingCreationScreen(notListed, "", "", call));
    // The width follows from the button's text, so changing a caption without its width entry
    // shows up here.
    EXPECT_EQ(wizards::ClosingButtonWidth("&Finish"), 85);
    EXPECT_EQ(wizards::ClosingButtonWidth("&Continue"), 90);
    EXPECT_EQ(wizards::ClosingButtonWidth("&Return to Navigator"), 105);
    EXPECT_EQ(wizards::ClosingButtonWidth("&Continue to Navigator"), 120);
    EXPECT_EQ(wizards::ClosingButtonWidth("&Done"), 80);

    // The component's name goes into the caption as it stands, with its trailing blank. One call
    // object serves the three screens below, so each must overwrite what the one before it set,
    // such as the height going from 550 to 500.
    ASSERT_TRUE(wizards::DDComponentScreen(104, "T", false, "EL2 ", call));
    EXPECT_EQ(call.caption, "T DD Wizard:  Shell Component  --  EL2 ");
    EXPECT_EQ(call.indexProperty, "ShellWiz:ScreenIDArrIdx");
    EXPECT_EQ(call.screenProperty, "ShellWiz:ScreenIDArrID");
    EXPECT_EQ(call.screenArrayProperty, "ShellWiz:ScreenIDArray");
    EXPECT_EQ(call.height, 550);
    EXPECT_EQ(call.width, 760);
    EXPECT_TRUE(call.multiScreen);
    EXPECT_EQ(call.buttonText, "&Return to Navigator");
    EXPECT_EQ(call.buttonWidth, 105);
    // The flag turns the button into "Continue to Navigator" for the project screen 103. Screen
    // 108 below gets the same flag and still says "Return to Navigator", and it leaves the name
    // out of its caption.
    ASSERT_TRUE(wizards::DDComponentScreen(103, "T", true, "", call));
    EXPECT_EQ(call.caption, "T DD Wizard:  Project and Site Data");
    EXPECT_EQ(call.buttonText, "&Continue to Navigator");
    EXPECT_EQ(call.buttonWidth, 120);
    EXPECT_EQ(call.height, 500);
    ASSERT_TRUE(wizards::DDComponentScreen(108, "T", true, "ignored", call));
    EXPECT_EQ(call.caption, "T DD Wizard:  HW Plant Equipment");
    EXPECT_EQ(call.objectType, "PrimWiz");
    EXPECT_EQ(call.buttonText, "&Return to Navigator");
}

// Shells 1 to 9 are "EL", the digit and a blank; from 10 on the L gives way to the second digit,
// as in "E10 ". Systems are "S", the number and a blank. The blank belongs to the prefix and
// separates it from the rest of a zone-group name.
TEST(ButtonScreens, NewShellsAndSystemsAreNamedByTheirNumber) {
    EXPECT_EQ(wizards::DDDefaultComponentName(true, 1).name, "EL1 ");
    EXPECT_EQ(wizards::DDDefaultComponentName(true, 2).name, "EL2 ");
    EXPECT_EQ(wizards::DDDefaultComponentName(true, 9).name, "EL9 ");
    EXPECT_EQ(wizards::DDDefaultComponentName(true, 10).name, "E10 ");
    EXPECT_EQ(wizards::DDDefaultComponentName(true, 123).prefix, "E123 ");
    EXPECT_EQ(wizards::DDDefaultComponentName(false, 1).name, "S1 ");
    EXPECT_EQ(wizards::DDDefaultComponentName(false, 12).prefix, "S12 ");
    // The patterns come from shell 2 but match the prefix of a shell with one, two or three
    // digits, as the replacements below show. "ELX " has no digit and so counts as part of the
    // name, which gets the new prefix in front.
    const std::vector<std::string> shells = wizards::DDDefaultComponentName(true, 2).patterns;
    // A zone-group name of the first shell renamed for the second ...
    EXPECT_EQ(ZIV_ReplaceStringPrefix("EL1 Perim Ground", "EL2 ", shells), "EL2 Perim Ground");
    EXPECT_EQ(ZIV_ReplaceStringPrefix("E10 Core Top", "EL2 ", shells), "EL2 Core Top");
    EXPECT_EQ(ZIV_ReplaceStringPrefix("E123 Core", "E11 ", shells), "E11 Core");
    // ... a name without a shell prefix takes it in front; an empty one stays empty.
    EXPECT_EQ(ZIV_ReplaceStringPrefix("Lobby", "EL2 ", shells), "EL2 Lobby");
    EXPECT_EQ(ZIV_ReplaceStringPrefix("ELX Lobby", "EL2 ", shells), "EL2 ELX Lobby");
    EXPECT_EQ(ZIV_ReplaceStringPrefix("", "EL2 ", shells), "");
}

// The handler over the real definition, its screens recorded.
// A custom zone's outline (object z of CustomZone) and its area by the
// shoelace formula.
std::vector<std::pair<float, float>> CustomZoneOutline(int z) {
    int n = 0;
    // In spite of its name the call reads: it fills n from object z, and n stays 0 when there is
    // nothing to read, which gives an empty outline.
    ZIV_SetDataInteger(ZIV_GetDatabaseID("CustomZone:NumVerts"), &n, 0, -1, z);
    std::vector<std::pair<float, float>> v;
    for (int k = 0; k < n; ++k) {
        float x = 0, y = 0;
        // The elements of an array have consecutive database ids, so adding k to the id of the
        // first reaches corner k.
        ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:X") + k, &x, 0, 0, z);
        ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:Y") + k, &y, 0, 0, z);
        v.emplace_back(x, y);
    }
    return v;
}
// An outline's corners from the given one on (none when it is not a corner).
std::vector<std::pair<float, float>> OutlineFrom(std::vector<std::pair<float, float>> v, std::pair<float, float> p) {
    // The zoning may start an outline at any corner. Turning it to a known one lets a test compare
    // the whole list, and since the order is kept, the direction round the outline is compared
    // too. The corner must match exactly.
    const auto first = std::find(v.begin(), v.end(), p);
    // Without this a missing corner would leave the list unturned; an empty result makes the
    // comparison fail plainly.
    if (first == v.end()) return {};
    std::rotate(v.begin(), first, v.end());
    return v;
}
// The area is signed: positive for corners running counter-clockwise, with y upwards. For (0,0)
// (60,0) (60,40) (0,40) the terms are 0, 0, 2,400 and 2,400, half of which is 2,400. An outline
// without corners gives 0, because the loop ends before the wrapped j is used.
double Shoelace(const std::vector<std::pair<float, float>>& v) {
    double twice = 0;
    // j trails i by one corner and starts at the last, so the closing edge is counted as well.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        twice += double(v[j].first) * v[i].second - double(v[i].first) * v[j].second;
    return twice / 2;
}
// The shell zoned by its custom zones (pattern 999): accepted, the zones'
// areas adding up to the floor's.
void ExpectTheCustomZonesTile(double floorArea, int footprint = 1) {
    // The pattern and the footprint are written to the shell first, because ZIV_PerformZoning is
    // given only the database ids and takes the values from there. The default footprint 1 goes
    // with the shell's X and Y; the sloped outlines pass 999 to have their corner lists used.
    const int custom = 999;
    ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:ZoningPattern"), 0, &custom);
    ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:Footprint"), 0, &footprint);
    CZoningResult zoning;
    auto id = [](const char* p) { return ZIV_GetDatabaseID(p); };
    // A failed assertion leaves only this helper; the calling test goes on to its next line.
    ASSERT_TRUE(ZIV_PerformZoning(&zoning, id("ShellWiz:X"), id("ShellWiz:Y"), id("ShellWiz:Footprint"),
                                  id("ShellWiz:PerimDepth"), id("ShellWiz:MinSpaceArea"), id("ShellWiz:ZoningPattern"),
                                  0, id("ShellWiz:NumFloorVertices"), id("ShellWiz:FloorVertX"),
                                  id("ShellWiz:FloorVertY"), 0, 1))
        << zoning.error;
    double sum = 0;
    for (int z = 0; z < zoning.NumZones(); ++z) sum += zoning.Zone(z)->area;
    // The tolerance grows with the floor: 0.02 ft2 for 20,000 ft2.
    EXPECT_NEAR(sum, floorArea, 1e-6 * floorArea);
}

// Runs OnButtonAction against the real database with each screen, dialog and question replaced by
// a function that notes the call and answers from a field. A test sets the fields (answer, yes,
// createOk, folder, chosen), calls Act and then looks at the records and at the database.
class ButtonActions : public testing::Test {
protected:
    void SetUp() override {
        // The definition has to be loaded before anything else: the component ids looked up below
        // and the objects made from them come out of it.
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        wizards::ResetWizardDrivingHooks();
        wizards::DrivingHooks().messageBox = [this](const std::string& t) { boxes.push_back(t); };
        ASSERT_TRUE(ZIV_CreateObject(1, "P"));
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
        s.applicationTitle = [] { return std::string("T"); };
        // Shows a text as its group and index, so a message can be recognised without the real
        // text table.
        s.uiString = [](int g, int i) { return "<" + std::to_string(g) + "/" + std::to_string(i) + ">"; };
        // The functions capture the fixture and read its fields when called, so a test can change
        // answer or yes between two actions without installing them again.
        s.runScreen = [this](const wizards::ScreenCall& c) {
            screens.push_back(c);
            return answer;
        };
        s.createComponent = [this](const std::string& type, const std::string& name, const std::string&,
                                   const std::vector<std::string>&) {
            proposed.push_back(name);
            if (!createOk) return false;
            return ZIV_CreateObject(ZIV_GetDBComponentID(type.c_str()), name.c_str()) != nullptr;
        };
        // Messages and questions share one list with the wizard hooks' message box, so a test sees
        // them in the order they appeared.
        s.message = [this](const std::string& t, const std::string&, int) { boxes.push_back(t); };
        s.yesNo = [this](const std::string& t, const std::string&, bool, int) {
            boxes.push_back(t);
            return yes;
        };
        s.waitCursor = [](bool) {};
        s.setStatusText = [](const std::string&) {};
        s.setDocumentModified = [this] { ++modified; };
        // Notes ForceZoning at the moment the list runs. The handler puts it back afterwards, so
        // its value during the run can be seen nowhere else.
        s.evalRuleList = [this](const std::string& l) {
            lists.push_back(l + " force=" + std::to_string(Int("ShellWiz:ForceZoning")));
            return true;
        };
        s.absolutePathSetting = [this](const std::string&, const std::string&, const std::string&) { return folder; };
        // Asks the disk itself, so a test must create the folder it wants to be found.
        s.folderExists = [](const std::string& f) { return std::filesystem::is_directory(f); };
        // Confirms with whatever chosen holds; whether the file is acceptable is left to the
        // handler.
        s.fileDialog = [this](const wizards::FileChoice&, const std::string&, const std::string&, std::string& c) {
            c = chosen;
            return true;
        };
        s.postDataChanged = [this](long id) { changed.push_back(id); };
        s.workArea = [](int& w, int& h) {
            w = 800;
            h = 600;
        };
        s.installMeasureRunForDisplay = [this] {
            lists.push_back("install");
            return true;
        };
        s.storeMeasureRunChanges = [this] { lists.push_back("store"); };
    }
    void TearDown() override {
        // The message box hook lives outside the fixture and holds a pointer to it, so it has to
        // go before the fixture does.
        wizards::ResetWizardDrivingHooks();
        ZIV_CloseOrlimo();
    }
    // Starts from -99 and passes it as the default as well, so a value that could not be read does
    // not look like a real 0 or 1.
    static int Int(const char* p, int object = -1) {
        int v = -99;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(p), &v, -99, -1, object);
        return v;
    }
    static std::string Text(const char* p, int object = -1) {
        std::string v;
        ZIV_SetDataString(ZIV_GetDatabaseID(p), v, 1, 0, -1, object);
        return v;
    }
    // Packs the action into the low 16 bits and high above them, as one command word: Act(104, 1)
    // passes 65,640. With 104 and 105 a high part of 1 asks for a new component. The fixture's own
    // address serves as the parent, which only has to be non-null here.
    long Act(int action, int high = 0) {
        return wizards::OnButtonAction(static_cast<unsigned long>(action) | (static_cast<unsigned long>(high) << 16),
                                       this, s);
    }
    wizards::ButtonActionServices s;
    std::vector<wizards::ScreenCall> screens;
    std::vector<std::string> boxes, proposed, lists;
    std::vector<long> changed;
    std::string folder, chosen;
    // What runScreen returns: 1 stands for a finished screen, and the tests use 2 for one that was
    // left.
    int answer = 1, modified = 0;
    bool yes = true, createOk = true;
};

// No action, no parent window and an action without a handler all answer 1 and show nothing.
// Action 21 is a listed one, so there it is the null parent alone that stops it.
TEST_F(ButtonActions, NothingHappensWithoutAnActionOrAParent) {
    EXPECT_EQ(wizards::OnButtonAction(0, this, s), 1);
    EXPECT_EQ(wizards::OnButtonAction(21, nullptr, s), 1);
    for (int unlisted : {1, 20, 112, 125, 145, 999}) EXPECT_EQ(Act(unlisted), 1) << unlisted;
    EXPECT_TRUE(screens.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ButtonActions, TheProjectScreenAnswersWhetherItWasFinished) {
    // answer is 1 at this point and also serves as the flag's value: first time through, hence the
    // "Continue" button. The flag is set to 0 further down, which brings the "Return" button.
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:FirstTimeDDWiz"), 0, &answer);
    EXPECT_EQ(Act(103), 1);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].buttonText, "&Continue to Navigator");
    answer = 2;
    const int zero = 0;
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:FirstTimeDDWiz"), 0, &zero);
    EXPECT_EQ(Act(103), 0);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].buttonText, "&Return to Navigator");
    // The other DD screens answer the same way.
    EXPECT_EQ(Act(107), 0);
}

// Follows a new shell from start to end: the name is proposed, the component made, its zone-group
// names given the new prefix, the rule list run with zoning forced, and the screen opened last.
TEST_F(ButtonActions, ANewShellTakesTheNextNameAndItsZoneGroupPrefixes) {
    const int shell = ZIV_GetDBComponentID("ShellWiz");
    ASSERT_TRUE(ZIV_CreateObject(shell, "EL1 "));
    // The new shell starts with the definition's values; its zone-group
    // names as the user default would give them.
    const long names = ZIV_GetDatabaseID("ShellWiz:DfltZnGrpName");
    // The test reaches single names by adding 1 or 4 to the first id, so the size of the array is
    // made sure of first.
    ASSERT_EQ(ZIV_GetNumElements(names), 10);
    // Replaces the fixture's version to fill in two zone-group names with status 2: one carrying
    // the first shell's prefix, one carrying none. Both cases of the renaming are thus met in one
    // run.
    s.createComponent = [this, shell, names](const std::string&, const std::string& name, const std::string&,
                                             const std::vector<std::string>&) {
        proposed.push_back(name);
        ZIV_CreateObject(shell, name.c_str());
        ZIV_SetBDData(names, 3, "EL1 Perim Ground", 0, -1, 2);
        ZIV_SetBDData(names + 4, 3, "Core Top", 0, -1, 2);
        return true;
    };
    EXPECT_EQ(Act(104, 1), 1);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], "EL2 ");
    EXPECT_EQ(Text("ShellWiz:DfltZnGrpName[0]"), "EL2 Perim Ground");
    EXPECT_EQ(Text("ShellWiz:DfltZnGrpName[4]"), "EL2 Core Top");
    // A renamed entry moves from status 2 to 7, while an entry that was empty is not written at
    // all and keeps status 0.
    EXPECT_EQ(ZIV_GetBDDataStatus(names), 7);
    EXPECT_EQ(ZIV_GetBDDataStatus(names + 1), 0);
    // "WizardInput" ran with the new shell's ForceZoning 1, put back to 0.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], "WizardInput force=1");
    EXPECT_EQ(Int("ShellWiz:ForceZoning"), 0);
    EXPECT_EQ(Text("ShellWiz:Name"), "EL2 ");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].caption, "T DD Wizard:  Shell Component  --  EL2 ");
    // The tenth shell.
    for (int i = 3; i <= 9; ++i) ZIV_CreateObject(shell, ("EL" + std::to_string(i) + " ").c_str());
    createOk = false;
    s.createComponent = [this](const std::string&, const std::string& name, const std::string&,
                               const std::vector<std::string>&) {
        proposed.push_back(name);
        return false;
    };
    // Declining the new component still answers 1; only the missing second screen shows that the
    // action stopped.
    EXPECT_EQ(Act(104, 1), 1);
    EXPECT_EQ(proposed.back(), "E10 ");
    // Declined: no screen.
    EXPECT_EQ(screens.size(), 1u);
    // A new system.
    s.createComponent = [this](const std::string& type, const std::string& name, const std::string&,
                               const std::vector<std::string>&) {
        proposed.push_back(name);
        return ZIV_CreateObject(ZIV_GetDBComponentID(type.c_str()), name.c_str()) != nullptr;
    };
    EXPECT_EQ(Act(105, 1), 1);
    // Systems are counted apart from shells: with nine shells present the first system is still
    // number 1.
    EXPECT_EQ(proposed.back(), "S1 ");
    EXPECT_EQ(screens.back().caption, "T DD Wizard:  Air-Side System Type  --  S1 ");
}

// Three choices in turn: a file in a sibling folder is refused with a message, one below the
// weather folder is stored relative to it, and a missing folder ends the action early. Only
// folders are created here, so the chosen file itself need not exist.
TEST_F(ButtonActions, TheWeatherFileChoiceStoresThePathBelowTheFolder) {
    folder = testing::TempDir() + "/dd-weather/Weather/";
    std::filesystem::create_directories(folder + "US");
    std::filesystem::create_directories(testing::TempDir() + "/dd-weather/Weather2");
    const long id = ZIV_GetDatabaseID("MainWiz:WeatherFile");
    chosen = testing::TempDir() + "/dd-weather/Weather2/Chicago.bin";
    Act(90);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(folder), std::string::npos);
    EXPECT_EQ(Text("MainWiz:WeatherFile"), "");
    chosen = folder + "US/Chicago.bin";
    Act(90);
    EXPECT_EQ(Text("MainWiz:WeatherFile"), "US/Chicago.bin");
    EXPECT_EQ(ZIV_GetBDDataStatus(id), 7);
    // One id and one modification after two choices: the refused one neither announced a change
    // nor marked the document.
    EXPECT_EQ(changed, std::vector<long>{id});
    EXPECT_EQ(modified, 1);
    // No folder: no dialog, nothing stored.
    folder = testing::TempDir() + "/dd-weather/Missing/";
    chosen = folder + "x.bin";
    Act(90);
    EXPECT_EQ(Text("MainWiz:WeatherFile"), "US/Chicago.bin");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ButtonActions, MeasureDetailsNeedAWorkAreaAsLargeAsTheScreen) {
    const int measure = ZIV_GetDBComponentID("Measure");
    ASSERT_TRUE(ZIV_CreateObject(measure, "Run A"));
    auto set = [](const char* p, int v) { ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v); };
    set("Measure:Type", 2);
    set("Measure:EEMDetailsDlgHt", 640);
    set("Measure:EEMDetailsDlgWd", 700);
    set("Measure:MultiScrnDetails", 0);
    set("Measure:EEMDetailsDlgID", 884);
    // Gives the one text that is used as a format its four numbers and leaves the rest as a dummy.
    // The numbers go in as width x height of the screen, then of the work area.
    s.uiString = [](int g, int i) { return g == 10 && i == 26 ? std::string("%d x %d over %d x %d") : std::string("u"); };
    // The height of 640 exceeds the 600 available although the width of 700 fits in 800; one
    // dimension too large is enough to refuse.
    Act(91);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "700 x 640 over 800 x 600");
    EXPECT_TRUE(screens.empty());
    set("Measure:EEMDetailsDlgHt", 600);
    // A height of exactly 600 fits, so the limit itself is allowed.
    Act(91);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].screen, 884);
    EXPECT_EQ(screens[0].height, 600);
    EXPECT_EQ(screens[0].icon, 376);
    EXPECT_EQ(screens[0].mode, 3);
    EXPECT_FALSE(screens[0].multiScreen);
    // One install and one store after two attempts: the refused one did not touch the measure run.
    EXPECT_EQ(lists, (std::vector<std::string>{"install", "store"}));
}

// Positions and sizes of the areas are percentages of the footprint, here 200 by 100 ft. Area 1
// spans 0 to 50 % of the width and area 2 starts at 40 %, so they overlap between 40 and 50 %.
TEST_F(ButtonActions, AnActivityAreaOutsideTheFootprintIsReportedAndAskedAbout) {
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "EL1 "));
    auto real = [](const char* p, float v) { ZIV_SetBDData(ZIV_GetDatabaseID(p), 1, &v); };
    auto integer = [](const char* p, int v) { ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v); };
    real("ShellWiz:X", 200);
    real("ShellWiz:Y", 100);
    // Area 1: the left half; area 2 from 40 % overlaps it; area 3 past the edge.
    integer("ShellWiz:ActAreaType[0]", 1);
    real("ShellWiz:ActAreaX[0]", 0);
    real("ShellWiz:ActAreaY[0]", 0);
    real("ShellWiz:ActAreaWidth[0]", 50);
    real("ShellWiz:ActAreaDepth[0]", 100);
    integer("ShellWiz:ActAreaType[1]", 2);
    real("ShellWiz:ActAreaX[1]", 40);
    real("ShellWiz:ActAreaY[1]", 0);
    real("ShellWiz:ActAreaWidth[1]", 30);
    real("ShellWiz:ActAreaDepth[1]", 50);
    std::string problems;
    EXPECT_FALSE(ZIV_ZoneByActivityAreaInputsOK(problems));
    EXPECT_EQ(problems, "Activity areas 1 and 2 overlap.\n");
    // Answers both questions with No: not back to the screen, and no restoring of the earlier
    // pattern. A Yes to the first would ask for the screen again.
    yes = false;
    Act(119);
    // The screen, the question to return (No), then restore (No).
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].screen, 119);
    EXPECT_EQ(screens[0].height, 380);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Activity areas 1 and 2 overlap."), std::string::npos);
    EXPECT_NE(boxes[0].find("Return to the Zone by Activity Area screen"), std::string::npos);
    EXPECT_NE(boxes[1].find("Restore previous zoning pattern"), std::string::npos);
    // Area 2 moved to the right half: a custom zone for each area, their
    // rectangles in feet, and one for the rest of the floor.
    real("ShellWiz:ActAreaX[1]", 50);
    CZoneByAreaPolys polys;
    // Turns the percentages into feet: area 2 starts at 50 % of 200, which is 100, ends at 50 + 30
    // = 80 %, which is 160, and reaches up to 50 % of 100, which is 50.
    ASSERT_TRUE(ZIV_InstallZoneByActivityAreaInputs(polys, problems)) << problems;
    ASSERT_EQ(polys.areas.size(), 2u);
    EXPECT_DOUBLE_EQ(polys.areas[1].x0, 100);
    EXPECT_DOUBLE_EQ(polys.areas[1].x1, 160);
    EXPECT_DOUBLE_EQ(polys.areas[1].y1, 50);
    const int zones = ZIV_GetDBComponentID("CustomZone");
    EXPECT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, zones), 3);
    float x = 0;
    ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:X[1]"), &x, 0, 0, 1);
    EXPECT_FLOAT_EQ(x, 160);
    // The rest: the L of 200 x 100 less the left half and the 60 x 50 at
    // its foot, 20,000 - 10,000 - 3,000 = 7,000 ft2, six corners.
    int error = 0;
    // The zone's name is the shell's name followed by " Rest"; the shell's own trailing blank
    // makes it two blanks here.
    EXPECT_STREQ(ZIV_GetObject(zones, &error, 2), "EL1  Rest");
    EXPECT_EQ(OutlineFrom(CustomZoneOutline(2), {160, 0}), (std::vector<std::pair<float, float>>{
                           {160, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 50}, {160, 50}}));
    EXPECT_DOUBLE_EQ(Shoelace(CustomZoneOutline(2)), 7000);
    // The zones tile the floor: custom zoning takes them.
    ExpectTheCustomZonesTile(20000);
    // 50 + 60 = 110 % of the width, which is past the right-hand edge.
    real("ShellWiz:ActAreaWidth[1]", 60);
    EXPECT_FALSE(ZIV_ZoneByActivityAreaInputsOK(problems));
    EXPECT_EQ(problems, "Activity area 2 does not lie within the footprint's extents.\n");
    // One area in the middle, 50 x 50: one outline cannot hold a floor with a
    // hole, so the rest goes as four rectangles round it (17,500 ft2).
    integer("ShellWiz:ActAreaType[1]", 0);
    auto place = [&](float x, float y, float w, float d) {
        real("ShellWiz:ActAreaX[0]", x);
        real("ShellWiz:ActAreaY[0]", y);
        real("ShellWiz:ActAreaWidth[0]", w);
        real("ShellWiz:ActAreaDepth[0]", d);
    };
    // 25 % of 200 ft puts the area at 50 to 100 ft across, and 25 to 75 % of 100 ft at 25 to 75 ft
    // deep. That is 2,500 ft2 out of 20,000.
    place(25, 25, 25, 50);
    ASSERT_TRUE(ZIV_InstallZoneByActivityAreaInputs(polys, problems)) << problems;
    // One zone for the area and four for the rest. The three zones of the earlier installation are
    // gone, so installing replaces the custom zones rather than adding to them.
    ASSERT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, zones), 5);
    double rest = 0;
    for (int z = 1; z < 5; ++z) {
        EXPECT_EQ(CustomZoneOutline(z).size(), 4u) << z;
        // With several rest zones each takes a number from 1. It equals the object index because
        // the single area's zone is object 0.
        EXPECT_STREQ(ZIV_GetObject(zones, &error, z), ("EL1  Rest " + std::to_string(z)).c_str());
        rest += Shoelace(CustomZoneOutline(z));
    }
    EXPECT_DOUBLE_EQ(rest, 17500);
    ExpectTheCustomZonesTile(20000);
    // Areas that fill the floor leave no rest.
    place(0, 0, 100, 100);
    ASSERT_TRUE(ZIV_InstallZoneByActivityAreaInputs(polys, problems)) << problems;
    EXPECT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, zones), 1);
}

// A custom footprint with sloping edges, the gable end of a house in plan:
// (0,0) (120,0) (120,60) (60,100) (0,60), 7,200 + 2,400 = 9,600 ft2 by hand.
// Two areas along the foot: 0-60 x 0-40 (2,400) and 60-120 x 0-30 (1,800).
// The rest is one outline of seven corners, 9,600 - 4,200 = 5,400 ft2, and
// the zones tile the floor. A notch whose corner pokes into an area (the
// area's own corners all inside) is refused before anything changes.
TEST_F(ButtonActions, TheRestOfASlopedFootprintIsOneZone) {
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "G"));
    auto real = [](const std::string& p, float v) { ZIV_SetBDData(ZIV_GetDatabaseID(p.c_str()), 1, &v); };
    auto integer = [](const std::string& p, int v) { ZIV_SetBDData(ZIV_GetDatabaseID(p.c_str()), 0, &v); };
    auto outline = [&](const std::vector<std::pair<float, float>>& v) {
        // Writes the count and then that many corners. Entries beyond a shorter outline would keep
        // their old values, so the count is what bounds the list.
        integer("ShellWiz:NumFloorVertices", static_cast<int>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) {
            real("ShellWiz:FloorVertX[" + std::to_string(i) + "]", v[i].first);
            real("ShellWiz:FloorVertY[" + std::to_string(i) + "]", v[i].second);
        }
    };
    outline({{0, 0}, {120, 0}, {120, 60}, {60, 100}, {0, 60}});
    auto area = [&](int e, float x, float y, float w, float d) {
        const std::string i = "[" + std::to_string(e) + "]";
        integer("ShellWiz:ActAreaType" + i, 1);
        real("ShellWiz:ActAreaX" + i, x);
        real("ShellWiz:ActAreaY" + i, y);
        real("ShellWiz:ActAreaWidth" + i, w);
        real("ShellWiz:ActAreaDepth" + i, d);
    };
    area(0, 0, 0, 50, 40);
    // The percentages refer to the outline's extents, 120 by 100 ft: 50 % across is 60 ft, and 30
    // % deep is 30 ft.
    area(1, 50, 0, 50, 30);
    std::string problems;
    EXPECT_TRUE(ZIV_ZoneByActivityAreaInputsOK(problems)) << problems;
    CZoneByAreaPolys polys;
    ASSERT_TRUE(ZIV_InstallZoneByActivityAreaInputs(polys, problems)) << problems;
    const int zones = ZIV_GetDBComponentID("CustomZone");
    ASSERT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, zones), 3);
    EXPECT_DOUBLE_EQ(Shoelace(CustomZoneOutline(0)), 2400);
    EXPECT_DOUBLE_EQ(Shoelace(CustomZoneOutline(1)), 1800);
    int error = 0;
    EXPECT_STREQ(ZIV_GetObject(zones, &error, 2), "G Rest");
    // The step from (60,40) down to (60,30) is where the two areas differ in depth; the remaining
    // corners are the footprint's own.
    EXPECT_EQ(OutlineFrom(CustomZoneOutline(2), {0, 40}),
              (std::vector<std::pair<float, float>>{
                  {0, 40}, {60, 40}, {60, 30}, {120, 30}, {120, 60}, {60, 100}, {0, 60}}));
    EXPECT_NEAR(Shoelace(CustomZoneOutline(2)), 5400, 1e-3);
    ExpectTheCustomZonesTile(9600, 999);
    // The notch: (0,0) (100,0) (100,100) (50,40) (0,100); one area over the
    // lower half, 0-100 x 0-50, holds the notch's corner (50,40).
    integer("ShellWiz:ActAreaType[1]", 0);
    outline({{0, 0}, {100, 0}, {100, 100}, {50, 40}, {0, 100}});
    area(0, 0, 0, 100, 50);
    // The area lies within the 100 by 100 extents, so the test against the extents would pass it.
    // It is the outline itself that it violates, hence the different message from the one for an
    // area past the edge.
    EXPECT_FALSE(ZIV_ZoneByActivityAreaInputsOK(problems));
    EXPECT_EQ(problems, "Activity area 1 does not lie inside the footprint.\n");
    EXPECT_FALSE(ZIV_InstallZoneByActivityAreaInputs(polys, problems));
    // Still the three zones of the gable footprint: a refused installation leaves the existing
    // ones alone.
    EXPECT_EQ(ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, zones), 3);
    // A lower area, 0-100 x 0-30, clears the notch: the rest above it is the
    // footprint's 7,000 ft2 (shoelace by hand: (10,000 - 1,000 + 5,000) / 2)
    // less the area's 3,000, 4,000 ft2.
    area(0, 0, 0, 100, 30);
    ASSERT_TRUE(ZIV_InstallZoneByActivityAreaInputs(polys, problems)) << problems;
    double restArea = 0;
    const int count = ZIV_GetNumChildren(ZIV_GetDBComponentID("ShellWiz"), 0, 0, zones);
    // Zone 0 is the area, so the rest starts at 1. Summing up to the count holds whether the rest
    // came out as one outline or as several.
    for (int z = 1; z < count; ++z) restArea += Shoelace(CustomZoneOutline(z));
    EXPECT_NEAR(restArea, 4000, 1e-3);
    ExpectTheCustomZonesTile(7000, 999);
}

// Writes a rate with action 155, reads the file into a second rate and compares values and
// statuses. The quotes inside the name and the meter name make sure that text holding the file's
// own delimiter survives the round trip.
TEST_F(ButtonActions, ARateFileReadsBackAsTheSameRate) {
    const int rate = ZIV_GetDBComponentID("ERateWiz");
    ASSERT_TRUE(ZIV_CreateObject(rate, "Summer: \"Peak\" "));
    ZIV_SetBDData(ZIV_GetDatabaseID("ERateWiz:Name"), 3, "Summer: \"Peak\" ", 0, -1, 7);
    const int type = 2, block = 1;
    ZIV_SetBDData(ZIV_GetDatabaseID("ERateWiz:RateType"), 0, &type);
    ZIV_SetBDData(ZIV_GetDatabaseID("ERateWiz:RateBlockType"), 0, &block, 0, -1, 2);
    ZIV_SetBDData(ZIV_GetDatabaseID("ERateWiz:ElecMeterNames[3]"), 3, "Main \"A\"");
    folder = testing::TempDir() + "/dd-rates/";
    std::filesystem::create_directories(folder);
    std::string initial;
    // Accepts the proposed path unchanged, so the file is written exactly where the handler
    // suggested, and keeps it for the checks below.
    s.rateFileDialog = [&](bool electric, const std::string& proposed, std::string& out) {
        EXPECT_TRUE(electric);
        initial = proposed;
        out = proposed;
        return true;
    };
    Act(155);
    // The name without the characters a file name cannot hold, trailing blanks cut.
    EXPECT_EQ(initial, folder + "Summer Peak.ewr");
    ASSERT_TRUE(std::filesystem::exists(initial));
    // Into a second rate: the same values and statuses.
    ASSERT_TRUE(ZIV_CreateObject(rate, "Other"));
    ASSERT_EQ(ZIV_ReadProjectComponent(initial.c_str(), rate, 1), 1) << ZIV_GetLastError();
    EXPECT_EQ(Text("ERateWiz:ElecMeterNames[3]", 1), "Main \"A\"");
    EXPECT_EQ(Int("ERateWiz:RateType", 1), 2);
    // The status is stored along with the value: 2 was set on the first rate and is found again on
    // the second.
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ERateWiz:RateBlockType"), 0, 1), 2);
    // A damaged file and a gas rate's file are refused, naming file and line.
    const std::string before = orlimo::ProjectText();
    const std::string damaged = folder + "damaged.ewr";
    std::ofstream(damaged) << "object ERateWiz \"X\"\n   RateType[0] = two\nend\n";
    EXPECT_EQ(ZIV_ReadProjectComponent(damaged.c_str(), rate, 1), 0);
    // A find that starts at 0 and must return 0 checks the beginning of the message only; the
    // wording after the file and line is left open.
    EXPECT_EQ(std::string(ZIV_GetLastError()).rfind(damaged + "(2): ", 0), 0u) << ZIV_GetLastError();
    const std::string foreign = folder + "gas.gwr";
    std::ofstream(foreign) << "object FRateWiz \"G\"\nend\n";
    EXPECT_EQ(ZIV_ReadProjectComponent(foreign.c_str(), rate, 1), 0);
    EXPECT_EQ(std::string(ZIV_GetLastError()), foreign + "(1): the file holds a FRateWiz component, not one ERateWiz component");
    // The damaged file fails only after a valid object line, so this shows that nothing read
    // before the error stays in the project.
    EXPECT_EQ(orlimo::ProjectText(), before);
}

}  // namespace
