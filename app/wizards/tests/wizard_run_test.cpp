// Running the building wizard from the frame: the refusals, the prototype
// projects, the once-per-run preparation, the design-development start, the
// file name of the finished project and its save and open, followed call by
// call through recording services.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_run.h"
#include "wizards/wizard_setup.h"

namespace fs = std::filesystem;

namespace {

// Falls back to the current directory when TERMOVA_BIN_DIR is not set; Orlimo.bin is looked up
// below the result.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// Only "WizardInput" has a body: it sets Project:SecBldgType to 7, a mark the tests read back to
// tell whether that list was evaluated. The other four lists are empty, so evaluating them changes
// no data.
const char* const kRules =
    "RuleList \"WizardInput\"\n   Project:SecBldgType = 7\nEndList\n"
    "RuleList \"PostWizardInput\"\nEndList\n"
    "RuleList \"EEMWizard\"\nEndList\n"
    "RuleList \"WizardToProject\"\nEndList\n"
    "RuleList \"OpenOrNewProject\"\nEndList\n";

class WizardRun : public testing::Test {
protected:
    // The database is opened before the rules are read, because the rule text names a database
    // property. A failed ASSERT here makes GoogleTest skip the test body, yet TearDown still runs.
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        // The process id keeps test processes running at the same time in separate directories;
        // remove_all clears what an earlier process with the same id may have left.
        dir_ = fs::path(testing::TempDir()) / ("wizard_run_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string rules = (dir_ / "run.rul").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before RuleProcRead opens the file.
        std::ofstream(rules, std::ios::binary) << kRules;
        ASSERT_EQ(RuleProcRead(rules.c_str(), 1), 1) << RuleProcGetLastError();
        wizards::ResetWizardDrivingHooks();
        wizards::ResetWizardZoningIDs();
        // This is a reference, so the assignments below change the hooks the wizard code itself
        // uses. Several lambdas capture `this`, which is why TearDown has to reset them before the
        // fixture goes away.
        wizards::WizardDrivingHooks& h = wizards::DrivingHooks();
        h.messageBox = [this](const std::string& t) { Call("box " + t); };
        h.warningBox = [this](const std::string& t) { Call("box " + t); };
        // Tests preset a value under "section/key", for example
        // ints["preferences/EnforceInterfaceMode"]; a key that is not there yields the caller's
        // default.
        h.intSetting = [this](const std::string& s, const std::string& k, int d) {
            auto it = ints.find(s + "/" + k);
            return it == ints.end() ? d : it->second;
        };
        h.setting = [](const std::string&, const std::string&, const char* d) { return std::string(d ? d : ""); };
        // Puts the default below the test directory, so the folders the wizard creates stay inside
        // it and Rel() can shorten their paths. A null default gives the directory with a trailing
        // slash.
        h.absoluteSetting = [this](const std::string&, const std::string&, const char* d) {
            return dir_.string() + "/" + std::string(d ? d : "");
        };
        // Returns the string's group and number in place of its text, so group 10, number 91 reads
        // "10/91;" and an expected message shows which strings were joined. String 23/4 is the
        // exception because it has to be a usable format with a %ld.
        h.uiString = [](int g, int i) {
            return g == 23 && i == 4 ? std::string("Project %ld") : std::to_string(g) + "/" + std::to_string(i) + ";";
        };
        h.fileExists = [](const std::string& p) { return fs::exists(p); };
        h.editionCode = [this] { return edition; };
        h.setWizardTextColors = [this] { Call("colours"); };
        h.setZoningDatabaseIDs = [](const wizards::WizardZoningRecords&) {};
        h.loadComplianceRuleset = [](bool) {};
        // Nothing is converted: the input path is recorded and the test's chosen result goes back,
        // so a failed generation takes no more than convertResult = 0.
        h.wizardToVetraFile = [this](const std::string& input, const std::string&, std::string*, bool,
                                     const std::string&) {
            Call("convert " + Rel(input));
            return convertResult;
        };
        S.applicationTitle = [] { return std::string("Termova"); };
        S.enableActionButton = [this](int b, bool on) { Call("button " + std::to_string(b) + (on ? " on" : " off")); };
        S.warning = [this](const std::string& t, const std::string&) { Call("warning " + Rel(t)); };
        S.okCancel = [this](const std::string& t, const std::string& c) {
            Call("okcancel " + c + " " + t);
            return okAnswer;
        };
        S.yesNo = [this](const std::string& t) {
            Call("yesno " + Rel(t));
            return yesAnswer;
        };
        S.saveModified = [this] {
            Call("savemodified");
            return saveModifiedAnswer;
        };
        S.documentPath = [this] { return docPath; };
        // Besides recording the call it updates docPath, so a later documentPath() in the same run
        // sees the new path.
        S.setDocumentPath = [this](const std::string& p, bool recent) {
            Call("setpath " + Rel(p) + (recent ? " recent" : ""));
            docPath = p;
        };
        S.setDocumentModified = [this] { Call("modified"); };
        S.selectProjectTabView = [this](int tab) { Call("tab " + std::to_string(tab)); };
        S.setStatusText = [](const std::string&) {};
        S.waitCursor = [](bool) {};
        // Stands in for every wizard dialog. The line holds object type, screen, caption, height x
        // width in that order, then " multi" and the button text if there are any.
        S.runDialog = [this](const wizards::WizardDialogCall& c) {
            Call("dialog " + c.objectType + " " + std::to_string(c.screen) + " " + c.caption + " " +
                 std::to_string(c.height) + "x" + std::to_string(c.width) + (c.multiScreen ? " multi" : "") +
                 (c.buttonText.empty() ? "" : " " + c.buttonText));
            // Read before onDialog runs, so it shows what the preparation left and not what the
            // simulated user enters: 7 if "WizardInput" was evaluated, otherwise the value from
            // before.
            countAtDialog = Int("Project:SecBldgType");
            if (onDialog) onDialog();
            return dialogAnswer;
        };
        // The flag is read at the moment of the action, since the wizard may clear it afterwards;
        // "action 103 first 1" means it was 1 while action 103 ran.
        S.buttonAction = [this](int action) {
            Call("action " + std::to_string(action) + " first " + std::to_string(Int("MainWiz:FirstTimeDDWiz")));
            return actionAnswer;
        };
        S.postWizFileName = [this](const std::string& p, const std::string& c) {
            Call("postwiz " + Rel(p) + " " + Rel(c));
            return postWizAnswer;
        };
        // Hands out the queued names from the front. An empty queue acts as Cancel and leaves
        // `path` untouched, while a queued empty string is an OK without a name.
        S.promptForProjectFileName = [this](std::string& path) {
            Call("prompt");
            if (prompts.empty()) return false;
            path = prompts.front();
            prompts.erase(prompts.begin());
            return true;
        };
        S.postFileNew = [this](int choice) { Call("filenew " + std::to_string(choice)); };
        // Only records: no project file reaches the disk. A second run in the same test therefore
        // does not find a file left by the first one's save.
        S.saveProject = [this](const std::string& p, bool writeInput) {
            Call("save " + Rel(p) + (writeInput ? " input" : ""));
            return true;
        };
        S.openDocument = [this](const std::string& p) {
            Call("open " + Rel(p));
            return openResult;
        };
        S.openInDocument = [this](const std::string& p) {
            // Opening reads the copied project: its Project component and path.
            Call("openproto " + Rel(p));
            // Creates the component only when there is none, so a project the test has already
            // named is kept and not joined by a second one.
            if (Count("Project") == 0) ZIV_CreateObject(Type("Project"), "Proto");
            docPath = p;
            return true;
        };
        S.reloadInputFile = [this](const std::string& p) {
            Call("reload " + Rel(p));
            return true;
        };
        S.maxOccurrences = [](int) { return 1; };
        S.vetraDataValid = [] { return true; };
        S.userLibraryFile = [] { return std::string("User.lib"); };
        S.storeProgramVersion = [] {};
        // Really copies, so tests can look for the target on disk. The error_code overload turns a
        // failure into false where the other one would throw.
        S.copyFile = [this](const std::string& from, const std::string& to) {
            Call("copy " + Rel(from) + " " + Rel(to));
            std::error_code ec;
            return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        };
        // create_directories returns false for a folder that already exists, so the answer comes
        // from is_directory instead.
        S.ensureFolder = [](const std::string& folder) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            return fs::is_directory(folder);
        };
    }
    // The hooks go first because they hold pointers to this fixture; then the database is closed
    // and the directory deleted.
    void TearDown() override {
        wizards::ResetWizardDrivingHooks();
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }
    void Call(const std::string& c) { calls.push_back(c); }
    // Removes the test directory wherever it occurs, also in the middle of a message, so expected
    // texts do not depend on the machine. "<dir>/Projects/Office/Office.zq2 already exists."
    // becomes "Projects/Office/Office.zq2 already exists."; a path outside the directory, such as
    // "b.zq2", stays as it is. The loop ends because each pass shortens the text.
    std::string Rel(const std::string& p) const {
        std::string out = p;
        const std::string root = dir_.string() + "/";
        for (size_t at; (at = out.find(root)) != std::string::npos;) out.erase(at, root.size());
        return out;
    }
    bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
    // Gives the first match. An entry that was not recorded yields calls.size() and so sorts
    // behind every recorded one.
    size_t IndexOf(const std::string& c) const {
        return static_cast<size_t>(std::find(calls.begin(), calls.end(), c) - calls.begin());
    }
    static int Type(const char* name) { return ZIV_GetDBComponentID(name); }
    static int Count(const char* type) { return ZIV_GetNumObjects(Type(type)); }
    // The odd value -12345 is both the preset and the default passed to the database, so a
    // property without data cannot be mistaken for a real 0 or 1.
    static int Int(const char* property) {
        int v = -12345;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(property), &v, -12345, -1, -1);
        return v;
    }
    static float Real(const char* property) {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID(property), &v);
        return v;
    }
    static std::string Text(const char* property) {
        std::string v;
        ZIV_SetDataString(ZIV_GetDatabaseID(property), v, 1, 0, -1, -1);
        return v;
    }
    // The second argument goes with the kind of value: 0 with a pointer to an int here, 3 with a C
    // string in SetText.
    static void SetInt(const char* property, int v) {
        ZIV_SetBDData(ZIV_GetDatabaseID(property), 0, &v, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    }
    static void SetText(const char* property, const std::string& v) {
        ZIV_SetBDData(ZIV_GetDatabaseID(property), 3, v.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
    }
    // Sets the Project:Name property as well as the object's own name. The property is what makes
    // the project a named one: a test that creates the object "P" without it gets the handling for
    // a project without a name.
    void NamedProject(const std::string& name) {
        ASSERT_TRUE(ZIV_CreateObject(Type("Project"), name.c_str()));
        SetText("Project:Name", name);
    }
    // Passes the fixture's own state, so two calls in one test act as two runs in one session;
    // tests that want a fresh session assign state = {} first.
    int Run(int type, const char* path = nullptr) { return wizards::RunBuildingWizard(type, path, state, S); }

    fs::path dir_;
    wizards::WizardRunServices S;
    wizards::WizardRunState state;
    std::map<std::string, int> ints;
    std::vector<std::string> calls;
    std::vector<std::string> prompts;
    // Plays the user's input while a dialog is open; runDialog calls it for each dialog of the
    // run, not just the first.
    std::function<void()> onDialog;
    int edition = 1;
    int convertResult = 1;
    // In these tests 1 accepts a dialog and 2 cancels it.
    int dialogAnswer = 1;
    int actionAnswer = 1;
    bool okAnswer = true, yesAnswer = true, saveModifiedAnswer = true, openResult = true;
    // Stays -1 until a dialog has been shown.
    int countAtDialog = -1;
    wizards::PostWizFileNameAnswer postWizAnswer;
    std::string docPath;
};

// Pins the whole sequence of a successful run, with the button switched off as the first step and
// on again as the last.
TEST_F(WizardRun, TheSchematicDesignWizardSavesGeneratesAndOpensTheProject) {
    NamedProject("Office");
    ASSERT_EQ(Run(0), 1);
    const std::vector<std::string> expected = {
        "button 1117 off",
        "savemodified",
        "okcancel 10/1; 10/2;10/3;10/4;10/5;10/6;10/7;",
        "colours",
        "tab 1",
        "dialog MainWiz 0 Termova Schematic Design Wizard 500x720 multi",
        "modified",
        "convert Projects/Office/Office.inp",
        "open Projects/Office/Office.zq2",
        "button 1117 on",
    };
    // Save lines are left out of the exact comparison and checked on their own below. The blank in
    // "save " matters: without it "savemodified" would be dropped too.
    std::vector<std::string> got;
    for (const std::string& c : calls)
        if (c.rfind("save ", 0) != 0) got.push_back(c);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(Called("save Projects/Office/Office.zq2"));
    // The project has to be saved before the generation starts from its input file.
    EXPECT_LT(IndexOf("save Projects/Office/Office.zq2"), IndexOf("convert Projects/Office/Office.inp"));
    EXPECT_TRUE(fs::is_directory(dir_ / "Projects" / "Office"));
    EXPECT_EQ(Count("MainWiz"), 1);
    EXPECT_EQ(Text("MainWiz:Name"), "Office");
    EXPECT_EQ(Text("Project:LibraryFile"), "User.lib");
    EXPECT_TRUE(state.inputDataValid);
    EXPECT_FALSE(state.modalWizard);
    EXPECT_EQ(state.rememberedType, 0);
    EXPECT_EQ(state.rememberedName, "Office");
}

// Each row spoils one condition and leaves the others passing, so the refusal can only come from
// that condition.
TEST_F(WizardRun, RefusalsStopBeforeAnyWizardDataChanges) {
    struct Case {
        const char* what;
        int allow, mode, enforce;
        bool saveModified, ok;
        std::string message;  // the refusal's box, empty for the prompts
    };
    const Case cases[] = {
        {"not allowed", 0, 0, 1, true, true, "warning 10/91;10/92;"},
        {"detailed mode", 1, 1, 1, true, true, "warning 10/93;"},
        {"save prompt cancelled", 1, 0, 1, false, true, ""},
        {"replacement warning cancelled", 1, 0, 1, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database per row removes the previous row's project and settings. `state` is
        // deliberately not reset, so the final check also shows that no earlier row left a
        // remembered run.
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        calls.clear();
        NamedProject("Office");
        SetInt("Project:AllowWizard", c.allow);
        SetInt("Project:InterfaceMode", c.mode);
        ints["preferences/EnforceInterfaceMode"] = c.enforce;
        saveModifiedAnswer = c.saveModified;
        okAnswer = c.ok;
        Run(0);
        EXPECT_EQ(Count("MainWiz"), 0);
        EXPECT_FALSE(Called("colours"));
        if (!c.message.empty()) {
            EXPECT_TRUE(Called(c.message));
        }
        // Even a refused run must end with the button enabled again, or the user could not start
        // another one.
        EXPECT_EQ(calls.front(), "button 1117 off");
        EXPECT_EQ(calls.back(), "button 1117 on");
        EXPECT_EQ(state.rememberedType, -1);
    }
}

// The counterpart of the "detailed mode" row above: the same InterfaceMode of 1, but with the
// preference at 0 the run goes through to opening the project.
TEST_F(WizardRun, TheDetailedModeRunsWhenTheModeIsNotEnforced) {
    NamedProject("Office");
    SetInt("Project:InterfaceMode", 1);
    ints["preferences/EnforceInterfaceMode"] = 0;
    Run(0);
    EXPECT_TRUE(Called("open Projects/Office/Office.zq2"));
}

// "a.zq" has four characters and is treated like the empty path: the replacement warning appears
// and the file name comes from the project. "b.zq2" has five, so there is no warning and that very
// file is opened.
TEST_F(WizardRun, APathOfFourCharactersOrFewerCountsAsNone) {
    const std::pair<const char*, bool> cases[] = {{"a.zq", true}, {"", true}, {"b.zq2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        calls.clear();
        // Without this the second and third rows would repeat the remembered type and name, and
        // the wizard would skip its preparation.
        state = {};
        NamedProject("Office");
        const std::string path = c.first;
        Run(0, path.c_str());
        const bool warned = std::any_of(calls.begin(), calls.end(),
                                        [](const std::string& s) { return s.rfind("okcancel", 0) == 0; });
        EXPECT_EQ(warned, c.second);
        EXPECT_TRUE(Called(c.second ? "open Projects/Office/Office.zq2" : "open b.zq2"));
    }
}

TEST_F(WizardRun, ASecondRunWithTheSameTypeAndNameIsNotPreparedAgain) {
    NamedProject("Office");
    Run(0);
    EXPECT_TRUE(Called("colours"));
    EXPECT_EQ(countAtDialog, 7);
    // Overwrites the 7 from the first run. If "WizardInput" were evaluated again the dialog would
    // see 7; it sees 0, which shows the list was skipped.
    SetInt("Project:SecBldgType", 0);
    calls.clear();
    Run(0);
    // Neither the component set-up nor "WizardInput" before the dialog.
    EXPECT_FALSE(Called("colours"));
    EXPECT_EQ(countAtDialog, 0);
    EXPECT_EQ(Count("MainWiz"), 1);
}

// With no name there is nothing to return to, so cancelling asks for a new blank project instead
// of showing tab 0. The remembered type and name are back at -1 and empty, so the next run is not
// taken for a repeat.
TEST_F(WizardRun, CancellingAProjectWithoutANamePostsANewBlankProject) {
    ASSERT_TRUE(ZIV_CreateObject(Type("Project"), "P"));
    dialogAnswer = 2;
    Run(0);
    EXPECT_TRUE(Called("filenew 2"));
    EXPECT_FALSE(Called("tab 0"));
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("save ", 0) == 0; }));
    EXPECT_EQ(state.rememberedType, -1);
    EXPECT_EQ(state.rememberedName, "");
    EXPECT_FALSE(state.inputDataValid);
    EXPECT_EQ(calls.back(), "button 1117 on");
}

TEST_F(WizardRun, CancellingANamedProjectShowsTheProjectTreeAgain) {
    NamedProject("Office");
    state.inputDataValid = true;
    dialogAnswer = 2;
    Run(0);
    EXPECT_TRUE(Called("tab 0"));
    EXPECT_FALSE(Called("filenew 2"));
    // The flag was set before the run: it stays.
    EXPECT_TRUE(state.inputDataValid);
}

// Three runs: the project screen is cancelled, then accepted on a fresh database and state, then
// the wizard is started again with its data in place. Action 103 is the project screen, dialog
// screen 9 the navigator.
TEST_F(WizardRun, AFirstDesignDevelopmentRunShowsTheProjectScreenBeforeTheNavigator) {
    NamedProject("Office");
    actionAnswer = 0;
    Run(1);
    EXPECT_TRUE(Called("action 103 first 1"));
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("dialog", 0) == 0; }));
    // The flag was 1 during the action, as the recorded line shows, and must not stay 1 after a
    // cancelled start.
    EXPECT_NE(Int("MainWiz:FirstTimeDDWiz"), 1);
    EXPECT_TRUE(Called("tab 0"));

    calls.clear();
    // The cancelled run above must not influence this one, so both the database and the remembered
    // run start afresh.
    ZIV_CloseOrlimo();
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
    state = {};
    NamedProject("Office");
    actionAnswer = 1;
    Run(1);
    ASSERT_TRUE(Called("action 103 first 1"));
    const std::string nav = "dialog MainWiz 9 Termova Design Development Wizard:  Project Navigator 500x720 &Finish";
    ASSERT_TRUE(Called(nav));
    EXPECT_LT(IndexOf("action 103 first 1"), IndexOf(nav));
    // With wizard data already there, the navigator comes at once.
    calls.clear();
    Run(1);
    EXPECT_FALSE(Called("action 103 first 1"));
    EXPECT_TRUE(Called(nav));
}

TEST_F(WizardRun, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    NamedProject("Office");
    fs::create_directories(dir_ / "Projects" / "Office");
    // Only the file's existence counts here; its content is not read.
    std::ofstream(dir_ / "Projects" / "Office" / "Office.zq2") << "old";
    // No: the save dialog asks; its Cancel cancels, nothing is saved.
    yesAnswer = false;
    Run(0);
    EXPECT_TRUE(Called("yesno Projects/Office/Office.zq2 already exists.\nDo you want to replace it?"));
    EXPECT_TRUE(Called("prompt"));
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("save ", 0) == 0; }));
    // No, then a name: that file, and the marker holds the project's name.
    calls.clear();
    // The empty first name is not accepted, so the dialog comes a second time and returns
    // Other.zq2, hence two prompts. That file does not exist yet, so it needs no further question
    // although yesAnswer is still false.
    prompts = {"", (dir_ / "Other.zq2").string()};
    Run(0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("prompt")), 2);
    EXPECT_TRUE(Called("save Other.zq2"));
    EXPECT_EQ(Text("Project:NotProjFile"), "Office");
}

// The open file is Old.zq2 while the project is named Office, which would give Office.zq2. The
// dialog receives both paths, and choice 1 keeps the current file.
TEST_F(WizardRun, TheFileNameDialogIsAskedWhenTheNameNoLongerMatchesTheOpenFile) {
    NamedProject("Office");
    docPath = (dir_ / "Old" / "Old.zq2").string();
    postWizAnswer.choice = 1;
    Run(0);
    EXPECT_TRUE(Called("postwiz Projects/Office/Office.zq2 Old/Old.zq2"));
    // The current file: saved over itself after the path was reset.
    EXPECT_TRUE(Called("setpath C:\\Untitled"));
    EXPECT_LT(IndexOf("setpath C:\\Untitled"), IndexOf("save Old/Old.zq2"));
    EXPECT_EQ(Text("Project:NotProjFile"), "Office");
}

// A failed generation does not end the run: its warning is shown, the project is still opened, and
// the failed opening brings a warning of its own.
TEST_F(WizardRun, GenerationAndOpenFailuresAreShown) {
    NamedProject("Office");
    convertResult = 0;
    openResult = false;
    Run(0);
    EXPECT_TRUE(Called("warning 10/22;"));
    EXPECT_TRUE(Called("open Projects/Office/Office.zq2"));
    EXPECT_TRUE(Called("warning 10/23;"));
    EXPECT_LT(IndexOf("warning 10/22;"), IndexOf("open Projects/Office/Office.zq2"));
}

// Calls the save step directly with opening switched off. The project is then saved together with
// its input (" input"), nothing is converted, and the path goes to the document with the
// recent-files flag set.
TEST_F(WizardRun, SavingWithoutOpeningTakesThePathIntoTheRecentFiles) {
    NamedProject("Office");
    const std::string file = (dir_ / "P" / "Office.zq2").string();
    wizards::SaveAndOpenWizardProject(file, false, 2, state, S);
    EXPECT_TRUE(fs::is_directory(dir_ / "P"));
    EXPECT_TRUE(Called("save P/Office.zq2 input"));
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("convert", 0) == 0; }));
    EXPECT_TRUE(Called("setpath P/Office.zq2 recent"));
    EXPECT_TRUE(state.inputDataValid);
}

// Adds what the editions with a prototype selection need: a real file to copy and a user who picks
// it.
class WizardPrototype : public WizardRun {
protected:
    // An empty folder puts the file into the test directory itself, outside the prototype folders.
    void Prototype(const std::string& folder, const std::string& file) {
        fs::create_directories(dir_ / folder);
        std::ofstream(dir_ / folder / file) << "prototype";
    }
    // The strings are captured by value because the lambda runs later, inside Run(), when the
    // arguments are gone.
    void Chooses(const std::string& file, const std::string& name) {
        onDialog = [file, name] {
            SetText("QzProto:ProtoFile", file);
            SetText("QzProto:ProjName", name);
            SetInt("QzProto:PrimBldgType", 3);
        };
    }
};

// Edition 8 looks in Prototypes/ and edition 9 in Restaurants/, each with its own dialog. The
// slash in "Corner/Shop" is dropped, giving CornerShop as project name, folder and file name;
// kept, it would name a subfolder. The building type 3 chosen in the dialog must reach the
// project.
TEST_F(WizardPrototype, TheChosenPrototypeIsCopiedIntoItsProjectFolderAndOpened) {
    struct Case {
        int edition;
        const char* folder;
        const char* dialog;
    };
    const Case cases[] = {
        {8, "Prototypes/", "dialog QzProto 898 Quenza Prototype Selection 415x370 &Continue"},
        {9, "Restaurants/", "dialog QzProto 897 Gastrova Prototype Selection 340x370 &Continue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        calls.clear();
        state = {};
        edition = c.edition;
        Prototype(c.folder, "Small.zq2");
        Chooses("Small.zq2", "Corner/Shop");
        Run(0);
        ASSERT_TRUE(Called(c.dialog));
        const std::string target = "Projects/CornerShop/CornerShop.zq2";
        EXPECT_TRUE(Called("copy " + std::string(c.folder) + "Small.zq2 " + target));
        EXPECT_TRUE(fs::exists(dir_ / target));
        EXPECT_TRUE(Called("openproto " + target));
        EXPECT_EQ(Text("Project:Name"), "CornerShop");
        EXPECT_EQ(Text("MainWiz:Name"), "CornerShop");
        EXPECT_EQ(Int("Project:PrimBldgType"), 3);
        // The copied file is the project's own: no replacement question.
        EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("yesno", 0) == 0; }));
        EXPECT_TRUE(Called("open " + target));
        // Both rows use the same target, so it is removed to keep the second row from finding the
        // first one's copy.
        fs::remove_all(dir_ / "Projects");
    }
}

// Outside.zq2 really exists one level above Prototypes/, so "../Outside.zq2" is refused for its
// form and not because the file is absent. All three names end in the same not-found warning, with
// no copy made and no main wizard data created.
TEST_F(WizardPrototype, AMissingOrUnsafePrototypeFileIsNotFound) {
    edition = 8;
    Prototype("", "Outside.zq2");
    const std::pair<const char*, const char*> cases[] = {
        {"Missing.zq2", "warning Termova Prototype file not found:\n   Prototypes/Missing.zq2"},
        {"../Outside.zq2", "warning Termova Prototype file not found:\n   Prototypes/../Outside.zq2"},
        {"sub/Outside.zq2", "warning Termova Prototype file not found:\n   Prototypes/sub/Outside.zq2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        calls.clear();
        Chooses(c.first, "Shop");
        Run(0);
        EXPECT_TRUE(Called(c.second));
        EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("copy", 0) == 0; }));
        EXPECT_EQ(Count("MainWiz"), 0);
    }
    // A plain name has no path parts: ".." and a name with a drive colon are turned down, while a
    // blank inside the name is allowed.
    EXPECT_FALSE(wizards::IsPlainPrototypeFileName(".."));
    EXPECT_FALSE(wizards::IsPlainPrototypeFileName("C:x.zq2"));
    EXPECT_TRUE(wizards::IsPlainPrototypeFileName("Small Office.zq2"));
}

TEST_F(WizardPrototype, ACancelledSelectionStopsUnlessBypassed) {
    edition = 8;
    Prototype("Prototypes/", "Small.zq2");
    Chooses("Small.zq2", "Shop");
    dialogAnswer = 2;
    Run(0);
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("copy", 0) == 0; }));
    EXPECT_EQ(Count("MainWiz"), 0);
    // dialogAnswer is still 2, so the same cancelled selection now goes on to the copy purely
    // because of this preference.
    ints["preferences/QzProtoBypassOK"] = 1;
    calls.clear();
    Run(0);
    EXPECT_TRUE(Called("copy Prototypes/Small.zq2 Projects/Shop/Shop.zq2"));
}

}  // namespace
