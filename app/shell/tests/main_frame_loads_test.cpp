// The first creation's loads, each failing in turn: its message, and
// creation goes on (a screen-definition file stops it).
#include "frame_test_support.h"

namespace frametest {
namespace {

using shell::CMainFrame;

// Runs the frame's first creation with its load services replaced by recorders, and checks their
// order, the message for each failure and whether creation continues. Tests set the result
// members, obtain a frame from Prepare, call OnCreate and then compare calls and boxes. The
// first-creation flag, the application palette and the screen settings live outside the frame and
// carry over from one creation to the next. A test that creates more than once therefore releases
// the palette in between, unless the refusal is what it wants to see.
class FrameLoads : public FrameTest {
public:
    void SetUp() override {
        FrameTest::SetUp();
        // Only the presence of the file counts, because Prepare replaces initOrlimo with a
        // recorder that ignores the path.
        std::ofstream(dir_ / "Orlimo.bin") << "stand-in";
        WriteIni("[files]\nOrlimoFile=Orlimo.bin\n");
    }
    void TearDown() override {
        // An empty QSize takes the override back. Both screen settings outlive the frame and would
        // otherwise reach the next test.
        util::SetScreenClientSizeOverride(QSize());
        util::SetLargeScreenLayout(false);
        FrameTest::TearDown();
    }
    // A frame whose loads all succeed and record themselves.
    CMainFrame& Prepare() {
        // The argument false leaves the frame uncreated, so the test can arrange its services
        // first and call OnCreate itself.
        CMainFrame& f = MakeFrame(false);
        auto& s = f.m_services;
        // The comma operator records the call first and then yields the result member. The member
        // is read at the time of the call, so a test can change it even after Prepare or OnCreate.
        s.initOrlimo = [this](const std::string&) { return log("initOrlimo"), initOrlimo; };
        s.readUserDefaults = [this](const std::string&) { return log("readUserDefaults"), userDefaults; };
        s.loadWizardSimLibraries = [this] { log("loadWizardSimLibraries"); };
        // Reports through its text argument alone: an empty comboError means success.
        s.initializeComboboxDBIDs = [this](std::string& e) { log("initializeComboboxDBIDs"), e = comboError; };
        s.initQuorvel = [this] { log("initQuorvel"); };
        s.loadRulesetFile = [this] { return log("loadRulesetFile"), true; };
        s.screenData = [this](const std::string&, const std::string&, const std::string&, const std::string&) {
            log("screenData");
        };
        // Fills the text and returns true exactly when it is empty, so idText sets both the
        // failure and its message.
        s.loadOrlimoIDs = [this](std::string& m) { return log("loadOrlimoIDs"), m = idText, idText.empty(); };
        s.setFloorPlanDatabaseIDs = [this](int, int, int, int) { log("setFloorPlanDatabaseIDs"); };
        s.addFileListEntry = [this](const shell::FileListEntry& e) {
            log("addFileListEntry " + e.pattern);
            // Only the pattern equal to failingList fails; with the empty default no pattern
            // matches.
            return e.pattern == failingList ? 0 : 1;
        };
        s.loadFileSymbolList = [this](const std::string& p, const std::string&, const std::string&,
                                      const std::string&) { log("loadFileSymbolList " + p); };
        s.loadComponentBitmaps = [this] { log("loadComponentBitmaps"); };
        s.setupComplianceRulesetSymbolList = [this] { return log("setupComplianceRulesetSymbolList"), rulesets; };
        s.loadVetraKeywordIDs = [this](std::string& missing) {
            log("loadVetraKeywordIDs");
            // The names of the misses go out through the argument and their number through the
            // return value; the frame's message needs both.
            missing = keywordMisses;
            return keywordMissCount;
        };
        s.readPictureIDDefinitions = [this](const std::string&, const std::string& t, const std::string&, bool) {
            // Only the file name is recorded, so the expected lists do not depend on the directory
            // the frame reads from.
            return log("readPictureIDDefinitions " + fs::path(t).filename().string()), picture;
        };
        s.readDefaultsFile = [this](const std::string&, const std::string& t, const std::string&, bool) {
            return log("readDefaultsFile " + fs::path(t).filename().string()), defaults;
        };
        s.readDialogDefinitions = [this](const std::string&, const std::string& t, const std::string&, bool,
                                         bool) { return log("readDialogDefinitions " + fs::path(t).filename().string()), dialogs; };
        s.readAirSystemDiagramDefinitions = [this](const std::string&, const std::string& t, const std::string&,
                                                   bool) {
            return log("readAirSystemDiagramDefinitions " + fs::path(t).filename().string()), diagrams;
        };
        // OnCreate clears this flag and performs the loads only while it is set. Setting it here
        // makes each prepared frame load again.
        shell::g_bFirstCreation = 1;
        return f;
    }
    int log(const std::string& s) {
        calls.push_back(s);
        return 0;
    }
    // Compares the whole entry, so the file name or pattern after the service name must be given
    // too.
    bool Called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

    std::vector<std::string> calls;
    // The defaults mean success: 1 for the results and 0 for the number of missing keywords. A
    // test changes only what should fail.
    int initOrlimo = 1, userDefaults = 1, rulesets = 1, keywordMissCount = 0;
    int picture = 1, defaults = 1, dialogs = 1, diagrams = 1;
    std::string comboError, idText, keywordMisses, failingList;
};

TEST_F(FrameLoads, AllLoadsInOrderWithoutMessages) {
    CMainFrame& f = Prepare();
    // Large enough for creation to keep the large-screen layout; a small size clears it.
    util::SetScreenClientSizeOverride(QSize(4000, 3000));
    util::SetLargeScreenLayout(true);
    ASSERT_EQ(f.OnCreate(), 0);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    // readUserDefaults is absent because the fixture's ini text names no UserDefFile.
    const std::vector<std::string> want = {
        "initOrlimo", "loadWizardSimLibraries", "initializeComboboxDBIDs", "initQuorvel", "loadRulesetFile",
        "screenData", "loadOrlimoIDs", "setFloorPlanDatabaseIDs", "addFileListEntry *.ewr", "addFileListEntry *.gwr",
        "addFileListEntry *.ert", "addFileListEntry *.grt", "addFileListEntry *.txt",
        "loadFileSymbolList GTC_WindowFile", "loadFileSymbolList DGTC_WindowFile", "loadComponentBitmaps",
        "setupComplianceRulesetSymbolList", "loadVetraKeywordIDs", "readPictureIDDefinitions PictureIDs.txt",
        "readDefaultsFile VetraDefaults.txt", "readDialogDefinitions VetraDialogs.txt",
        "readAirSystemDiagramDefinitions VetraAirSystemDiagrams.txt"};
    // Compares the complete sequence, so an additional, missing or moved load fails here.
    EXPECT_EQ(calls, want);
    EXPECT_EQ(shell::g_bFirstCreation, 0);
    EXPECT_EQ(f.m_nHelpFileKind, 2);
    // The loads run once: a second frame does not repeat them.
    calls.clear();
    CMainFrame second;
    // The second frame gets the same recorders, so a repeated load would show up in calls.
    second.m_services = f.m_services;
    second.m_services.createWindow = f.m_services.createWindow;
    EXPECT_EQ(second.OnCreate(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FrameLoads, EachFailureShowsItsMessageAndCreationGoesOn) {
    // arrange causes exactly one failure. message is a function because the expected text comes
    // from the fixture, which is passed in when the row runs.
    struct Case {
        const char* name;
        std::function<void(FrameLoads&)> arrange;
        std::function<std::string(FrameLoads&)> message;
    };
    const Case cases[] = {
        {"no database file", [](FrameLoads& t) { t.WriteIni("[files]\n"); },
         [](FrameLoads& t) { return t.UI(4, 9); }},
        {"database refuses", [](FrameLoads& t) { t.initOrlimo = 0; }, [](FrameLoads& t) { return t.UI(4, 10); }},
        {"combo identifiers", [](FrameLoads& t) { t.comboError = "Combo list 7 has no identifier."; },
         [](FrameLoads&) { return std::string("Combo list 7 has no identifier."); }},
        {"user defaults missing",
         [](FrameLoads& t) { t.WriteIni("[files]\nOrlimoFile=Orlimo.bin\nUserDefFile=NoSuch.def\n"); },
         [](FrameLoads& t) { return t.UI(4, 11); }},
        {"user defaults failing",
         [](FrameLoads& t) {
             // The file exists this time, so the check for a missing file passes and the result 0
             // of the reader brings the other message.
             std::ofstream(t.dir_ / "User.def") << "x";
             t.WriteIni("[files]\nOrlimoFile=Orlimo.bin\nUserDefFile=User.def\n");
             t.userDefaults = 0;
         },
         [](FrameLoads& t) { return t.UI(4, 12); }},
        {"identifier misses", [](FrameLoads& t) { t.idText = "Object type not found: ShellWiz"; },
         [](FrameLoads&) { return std::string("Object type not found: ShellWiz"); }},
        {"file lists", [](FrameLoads& t) { t.failingList = "*.ert"; }, [](FrameLoads& t) { return t.UI(4, 18); }},
        {"compliance rulesets", [](FrameLoads& t) { t.rulesets = 0; }, [](FrameLoads& t) { return t.UI(10, 107); }},
        {"keyword misses",
         [](FrameLoads& t) {
             // The number and the names are independent here; the expected text is built from
             // both.
             t.keywordMissCount = 2;
             t.keywordMisses = "SPACE:AREA,  ZONE:TYPE";
         },
         [](FrameLoads& t) {
             char buf[400];
             // The message text is itself a printf format that takes the number first and then the
             // names.
             std::snprintf(buf, sizeof buf, t.UI(4, 13).c_str(), 2, "SPACE:AREA,  ZONE:TYPE");
             return std::string(buf);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row before arrange runs; otherwise its failure would remain and
        // bring a second box.
        WriteIni("[files]\nOrlimoFile=Orlimo.bin\n");
        initOrlimo = userDefaults = rulesets = picture = defaults = dialogs = diagrams = 1;
        keywordMissCount = 0;
        comboError.clear();
        idText.clear();
        keywordMisses.clear();
        failingList.clear();
        // Comes after the resets, which would wipe out the failure again.
        c.arrange(*this);
        calls.clear();
        boxes.clear();
        // A palette left by the previous row would add the box "Error creating application
        // palette." and spoil the count of one.
        shell::ReleaseApplicationPalette();
        util::SetScreenClientSizeOverride(QSize(4000, 3000));
        util::SetLargeScreenLayout(true);
        // Also sets the first-creation flag again, which the previous row's OnCreate cleared;
        // without it no load would run.
        CMainFrame& f = Prepare();
        EXPECT_EQ(f.OnCreate(), 0);
        ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes[1].text);
        EXPECT_EQ(boxes[0].text, c.message(*this));
        EXPECT_EQ(boxes[0].caption, "Termova");
        // The rest still loads: the last step ran.
        EXPECT_TRUE(Called("readAirSystemDiagramDefinitions VetraAirSystemDiagrams.txt"));
        EXPECT_TRUE(Called("initQuorvel"));
        // The navigation bar exists only when creation went through, as the stopped creations of
        // the next test show.
        EXPECT_NE(f.NavBar(), nullptr);
    }
}

// Without its screen definitions the program has no dialogs, spreadsheets,
// defaults or pictures: a failing load stops creation with a message naming
// the file, and nothing after it is read.
TEST_F(FrameLoads, AFailingScreenDefinitionStopsCreationNamingTheFile) {
    // Like the table above, but with the message number within group 4 and the file the text must
    // name. Pictures and diagrams share number 17, so only the file name tells them apart.
    struct Case {
        const char* name;
        std::function<void(FrameLoads&)> arrange;
        int message;
        const char* file;
        const char* next;  // the load after it, which does not run ("" none)
    };
    const Case cases[] = {
        {"picture identifiers", [](FrameLoads& t) { t.picture = 0; }, 17, "PictureIDs.txt",
         "readDefaultsFile VetraDefaults.txt"},
        {"defaults", [](FrameLoads& t) { t.defaults = 0; }, 15, "VetraDefaults.txt",
         "readDialogDefinitions VetraDialogs.txt"},
        {"dialogs", [](FrameLoads& t) { t.dialogs = 0; }, 14, "VetraDialogs.txt",
         "readAirSystemDiagramDefinitions VetraAirSystemDiagrams.txt"},
        {"diagrams", [](FrameLoads& t) { t.diagrams = 0; }, 17, "VetraAirSystemDiagrams.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four resets are enough, because the rows below change nothing else.
        picture = defaults = dialogs = diagrams = 1;
        c.arrange(*this);
        calls.clear();
        boxes.clear();
        shell::ReleaseApplicationPalette();
        util::SetScreenClientSizeOverride(QSize(4000, 3000));
        util::SetLargeScreenLayout(true);
        CMainFrame& f = Prepare();
        // -1 refuses the window, whereas the failures of the previous test still return 0.
        EXPECT_EQ(f.OnCreate(), -1);
        ASSERT_EQ(boxes.size(), 1u);
        // Finding the text at position 0 means the box starts with it; the file name and the
        // closing words follow. For the defaults row this is text 15, then a path containing
        // Screens/VetraDefaults.txt.
        EXPECT_EQ(boxes[0].text.rfind(UI(4, c.message), 0), 0u) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(std::string("Screens/") + c.file), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("cannot start without it"), std::string::npos);
        EXPECT_EQ(boxes[0].style & platform::MB_ICONMASK, platform::MB_ICONERROR);
        // The diagrams are the last load, so their row has an empty name and nothing to check.
        if (*c.next) {
            EXPECT_FALSE(Called(c.next));
        }
        EXPECT_EQ(f.NavBar(), nullptr);
    }
}

TEST_F(FrameLoads, FailedDatabaseSkipsItsFollowers) {
    initOrlimo = 0;
    CMainFrame& f = Prepare();
    f.OnCreate();
    // Both followers are skipped without the database, while initQuorvel, which comes after them,
    // still runs.
    EXPECT_FALSE(Called("loadWizardSimLibraries"));
    EXPECT_FALSE(Called("initializeComboboxDBIDs"));
    EXPECT_TRUE(Called("initQuorvel"));
    // A failing file list stops the list and skips the symbol lists.
    calls.clear();
    initOrlimo = 1;
    // The second of five patterns fails: *.gwr is tried, *.ert and the symbol lists after it are
    // not.
    failingList = "*.gwr";
    // The second creation in this test needs the palette released, as in the loops above.
    shell::ReleaseApplicationPalette();
    CMainFrame& g = Prepare();
    g.OnCreate();
    EXPECT_TRUE(Called("addFileListEntry *.gwr"));
    EXPECT_FALSE(Called("addFileListEntry *.ert"));
    EXPECT_FALSE(Called("loadFileSymbolList GTC_WindowFile"));
}

// A small screen clears the large-screen layout, but the dialogs are read
// all the same (no small-screen set is shipped; the dialogs fit themselves
// to the screen) and can be read again; an edition without property dialogs
// reads none.
TEST_F(FrameLoads, DialogDefinitionsOnASmallScreenToo) {
    // The layout is switched on beforehand, so finding it off afterwards shows that creation
    // itself cleared it because of the size.
    util::SetScreenClientSizeOverride(QSize(640, 480));
    util::SetLargeScreenLayout(true);
    CMainFrame& f = Prepare();
    f.OnCreate();
    EXPECT_FALSE(util::GetLayoutMetrics().LargeScreenLayout);
    EXPECT_TRUE(util::GetLayoutMetrics().PropertyDialogs);
    EXPECT_TRUE(Called("readDialogDefinitions VetraDialogs.txt"));
    EXPECT_TRUE(Called("readDefaultsFile VetraDefaults.txt"));
    // Emptied so that the next check sees the reading by OnReinitDialogs and not the one during
    // creation.
    calls.clear();
    EXPECT_TRUE(f.Action(shell::ID_REINIT_DIALOGS)->isEnabled());
    f.OnReinitDialogs();
    EXPECT_TRUE(Called("readDialogDefinitions VetraDialogs.txt"));

    shell::ReleaseApplicationPalette();
    // Now the layout is off before creation starts, while above it was on and creation cleared it.
    // This difference decides whether the dialogs are read and whether the command is enabled.
    util::SetLargeScreenLayout(false);
    calls.clear();
    CMainFrame& g = Prepare();
    g.OnCreate();
    EXPECT_FALSE(Called("readDialogDefinitions VetraDialogs.txt"));
    EXPECT_FALSE(g.Action(shell::ID_REINIT_DIALOGS)->isEnabled());
}

TEST_F(FrameLoads, PaletteTwiceIsRefused) {
    CMainFrame& f = Prepare();
    f.OnCreate();
    EXPECT_TRUE(boxes.empty());
    // Twenty-one colours, so index 20 below is the last one.
    EXPECT_EQ(shell::ApplicationPaletteColors().size(), 21u);
    EXPECT_EQ(shell::ApplicationPaletteColors()[2], QColor(153, 153, 255));
    EXPECT_EQ(shell::ApplicationPaletteColors()[20], QColor(0, 0, 255));
    // The palette is deliberately not released here, and Prepare sets the flag again, so the
    // second creation tries to make it once more.
    CMainFrame& g = Prepare();  // the first creation once more, palette still there
    g.OnCreate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error creating application palette.");
    EXPECT_EQ(boxes[0].style & platform::MB_ICONMASK, platform::MB_ICONERROR);
}

TEST_F(FrameLoads, ReinitCommandsReadTheTextsAgain) {
    util::SetScreenClientSizeOverride(QSize(4000, 3000));
    util::SetLargeScreenLayout(true);
    CMainFrame& f = Prepare();
    f.OnCreate();
    calls.clear();
    // Set after creation, which read the dialogs successfully; only the command below meets the
    // failure.
    dialogs = 0;
    f.RunCommand(shell::ID_REINIT_DIALOGS);
    EXPECT_TRUE(Called("readDialogDefinitions VetraDialogs.txt"));
    ASSERT_EQ(boxes.size(), 1u);
    // The command has its own text for failing dialogs, 10/64, where creation uses 4/14.
    EXPECT_EQ(boxes[0].text, UI(10, 64));
    diagrams = 0;
    f.RunCommand(shell::ID_REINIT_AIR_DIAGRAMS);
    ASSERT_EQ(boxes.size(), 2u);
    // For the diagrams the command shows text 4/17 alone, without the file name that creation
    // adds.
    EXPECT_EQ(boxes[1].text, UI(4, 17));
}

}  // namespace
}  // namespace frametest
