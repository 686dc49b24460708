// The wizard commands' rules: enabling, the project file of a finished
// wizard, the middle-ellipsis fit (expected texts worked out by hand with
// one width unit a character).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizards/wizard_commands.h"

namespace {

using namespace wizards;

// Checks command enabling, the choice of a project file and text shortening, each through a table
// of rows run in a loop. A row holds the inputs and the expected results, and its label or width
// is printed on failure. The file system, the dialog and the text measurement are lambdas, so
// results depend on the table alone.
TEST(WizardCommands, EnableRules) {
    WizardCommandState base;  // wizards on, input mode, no MainWiz
    WizardCommandState results = base;
    results.inputMode = false;
    WizardCommandState dd = base;
    dd.hasMainWiz = dd.wizardTypeRead = true;
    dd.wizardType = 1;
    WizardCommandState sd = base;
    sd.hasMainWiz = sd.wizardTypeRead = true;
    sd.schematicDesignProject = true;
    // A MainWiz exists here but its type was not read: the schematic design command is off while
    // design development stays available.
    WizardCommandState unreadable = base;
    unreadable.hasMainWiz = true;
    WizardCommandState off = base;
    off.wizardsEnabled = false;
    off.componentWizardEnabled = true;
    struct Row {
        const char* what;
        WizardCommandState state;
        bool sd, dd, component, enduse, reinit, convert;
    };
    // Reinit is expected in every row, even with wizards off, and the end-use wizard in none.
    // Conversion needs a project known to be schematic design.
    const Row rows[] = {
        {"new project", base, true, true, false, false, true, false},
        {"results mode", results, false, false, false, false, true, false},
        {"DD project", dd, false, true, false, false, true, false},
        {"SD project", sd, true, true, false, false, true, true},
        {"type unreadable", unreadable, false, true, false, false, true, false},
        {"wizards off, component on", off, false, false, true, false, true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WizardCommandEnabled(kCmdSchematicDesignWizard, r.state), r.sd) << r.what;
        EXPECT_EQ(WizardCommandEnabled(kCmdDesignDevelopmentWizard, r.state), r.dd) << r.what;
        EXPECT_EQ(WizardCommandEnabled(kCmdBuildingComponentWizard, r.state), r.component) << r.what;
        EXPECT_EQ(WizardCommandEnabled(kCmdBuildingEnduseWizard, r.state), r.enduse) << r.what;
        EXPECT_EQ(WizardCommandEnabled(kCmdReinitWizardScreenData, r.state), r.reinit) << r.what;
        EXPECT_EQ(WizardCommandEnabled(kCmdConvertSDWizardToDD, r.state), r.convert) << r.what;
    }
    // An id that is none of the commands is disabled even in the state that allows both main
    // wizards.
    EXPECT_FALSE(WizardCommandEnabled(12345, base));
}

TEST(WizardCommands, ProjectFileOfAFinishedWizard) {
    const std::string P = "/p/Projects/Office/Office.zq2";
    struct Row {
        const char* what;
        std::string name, marker, current;
        bool proposedExists;
        int choice;  // the dialog's answer (-1: the dialog must not be asked)
        std::string chosen;
        bool ask;
        std::string file;
        bool exists, setMarker;
    };
    // Paths and names compare without regard to case: the open file in the third row differs from
    // P only in case, so no dialog comes up. Answer 0 takes the proposed file, 1 keeps the current
    // one and 2 takes the chosen path; only 1 and 2 set the marker. The exists flag is expected
    // only when the result is P, P is on disk and it is not already open.
    const Row rows[] = {
        {"nothing named", "", "", "", false, -1, "", true, "", false, false},
        {"new name, no file", "Office", "", "", true, -1, "", false, P, true, false},
        {"new name, its file open", "Office", "", "/P/projects/office/office.ZQ2", true, -1, "", false, P, false,
         false},
        {"new name, other file: new name", "Office", "", "/q/Old.zq2", true, 0, "", false, P, true, false},
        {"new name, other file: keep", "Office", "", "/q/Old.zq2", true, 1, "", false, "/q/Old.zq2", false, true},
        {"new name, other file: chosen", "Office", "", "/q/Old.zq2", false, 2, "/p/Projects/T/T.zq2", false,
         "/p/Projects/T/T.zq2", false, true},
        {"name as marked", "Office", "office", "/q/Old.zq2", true, -1, "", false, "/q/Old.zq2", false, false},
        {"name as marked, no file", "Office", "Office", "", true, -1, "", false, P, true, false},
        {"no name, a file", "", "", "/q/Old.zq2", true, -1, "", false, "/q/Old.zq2", false, false},
    };
    for (const Row& r : rows) {
        int asked = 0;
        // The lookup finds P alone, so a decision that tested another path would get false and
        // miss the expected flag.
        const WizardFileDecision d = DecideWizardProjectFile(
            r.name, r.marker, r.current, P, [&](const std::string& f) { return f == P && r.proposedExists; },
            [&](const std::string& proposed, const std::string& current) {
                ++asked;
                EXPECT_EQ(proposed, P);
                EXPECT_EQ(current, r.current);
                return PostWizFileNameAnswer{r.choice, r.chosen};
            });
        // Counting the calls catches a dialog that was skipped or shown twice, which the answer
        // alone would not reveal.
        EXPECT_EQ(asked, r.choice >= 0 ? 1 : 0) << r.what;
        EXPECT_EQ(d.askForFile, r.ask) << r.what;
        EXPECT_EQ(d.file, r.file) << r.what;
        EXPECT_EQ(d.exists, r.exists) << r.what;
        EXPECT_EQ(d.setMarker, r.setMarker) << r.what;
    }
}

// The first cut of the alphabet is 5 + 3 + 14 = 22 wide, with F already dropped. Six steps leave 3
// + 3 + 10 = 16 and a seventh 3 + 3 + 9 = 15. Shortening ends with one character on the left, so
// width 5 gives a text of 1 + 3 + 6 = 10: the result can be wider than asked, and callers must
// allow for it. A text exactly as wide as the limit stays whole.
TEST(WizardCommands, MiddleEllipsisFit) {
    auto measure = [](const std::string& t) { return static_cast<int>(t.size()); };
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
    struct Row {
        std::string text;
        int width;
        std::string expected;
    };
    // 20 characters: left "ABCDE", right the last 14; steps take from the
    // left, right, right, left, right, right, right (15 wide), then left,
    // right, right, right, left (one character left: the end).
    const Row rows[] = {
        {"abc", 10, "abc"},
        {"ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
        {alphabet, 15, "ABC...LMNOPQRST"},
        {alphabet, 16, "ABC...KLMNOPQRST"},
        {alphabet, 5, "A...OPQRST"},
    };
    for (const Row& r : rows) EXPECT_EQ(FitMiddleEllipsis(r.text, r.width, measure), r.expected) << r.width;
}

}  // namespace
