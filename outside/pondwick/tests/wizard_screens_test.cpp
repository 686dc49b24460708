// The wizard screens file and the wizard dialogs over a small definition:
// reading (good files and every kind of bad line), paging through the screen
// array, writes with status 7 followed by the program's calls, and Finish.
#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "pondwick/wizard_dialog.h"
#include "pondwick/wizard_screens.h"

#include <gtest/gtest.h>

#include "test_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// The tests below find controls by their place in this text: screen 1 gives eight, numbered from 0
// with STATIC as 0 and BUTTON as 7. HELP and SHOW lines make no control of their own, so they take
// no number. A control line added in the middle moves every later index.
const char* kScreens =
    "; two screens\n"
    "SCREEN 1 \"Project\" 200 300\n"
    "  HELP 100010\n"
    "  STATIC 5 5 60 10 \"Name:\"\n"
    "  EDIT 70 5 100 12 Wiz:Name TEXT 40\n"
    "  EDIT 70 20 40 12 Wiz:Area DECIMALS 1\n"
    "  HELP 5010\n"
    "  LIST 70 35 80 12 Wiz:Shape\n"
    "  CHECK 5 50 80 10 \"Has basement\" Wiz:Basement\n"
    "  RADIO 5 65 40 10 \"North\" Wiz:Facing 0\n"
    "  RADIO 50 65 40 10 \"East\" Wiz:Facing 90\n"
    "  SHOW Wiz:Basement == 1\n"
    "  BUTTON 5 80 60 14 \"Details...\" 103 2\n"
    "END\n"
    "SCREEN 2 \"Floors\" 200 300\n"
    "  EDIT 70 5 40 12 Wiz:Floors\n"
    "  PICTURE 5 5 50 50 572\n"
    "END\n";

// The class number 1 here is the type given to ZIV_CreateObject and to args.objectType in the
// fixture, and the property names must match those in kScreens. Shape's default of 1 is what the
// restore test expects to get back.
const char* kDefinition =
    "class Wiz 1 max=1\n"
    "    1 Name text\n"
    "    2 Area real\n"
    "    3 Shape symbol default=1 symbols=1:\"Box\"|2:\"L-Shape\"\n"
    "    4 Basement integer default=0\n"
    "    5 Facing integer default=0\n"
    "    6 Floors integer default=1\n"
    "    7 Screens integer[10]\n"
    "    8 ScreenIdx integer\n"
    "    9 ScreenId integer\n"
    "end\n";

TEST(WizardScreens, AScreensFileReadsWhole) {
    BDWXScreenSet set;
    std::string error;
    ASSERT_TRUE(BDWX_ReadScreensText(kScreens, "Screens.txt", set, error)) << error;
    ASSERT_EQ(set.screens.size(), 2u);
    const BDWXScreen& s = set.screens.at(1);
    EXPECT_EQ(s.caption, "Project");
    EXPECT_EQ(s.height, 200);
    EXPECT_EQ(s.width, 300);
    // This HELP line stands before the first control, so its number goes to the screen.
    EXPECT_EQ(s.helpContext, 100010);
    ASSERT_EQ(s.controls.size(), 8u);
    EXPECT_EQ(s.controls[1].kind, BDWXControl::Edit);
    EXPECT_EQ(s.controls[1].property, "Wiz:Name");
    EXPECT_EQ(s.controls[1].textLength, 40);
    EXPECT_EQ(s.controls[2].decimals, 1);
    // HELP after a control is the control's own topic, not the screen's.
    EXPECT_EQ(s.controls[2].helpId, 5010);
    EXPECT_EQ(s.controls[1].helpId, 0);
    EXPECT_EQ(s.controls[6].value, 90);
    // SHOW belongs to the control just above it, here the East radio at index 6, and its condition
    // is kept as plain text for later evaluation.
    EXPECT_EQ(s.controls[6].showIf, "Wiz:Basement == 1");
    EXPECT_EQ(s.controls[7].value, 103);
    // The two numbers after a BUTTON's caption are held apart: 103 in value and 2 in highValue.
    EXPECT_EQ(s.controls[7].highValue, 2);
    EXPECT_EQ(s.controls[7].x, 5);
    EXPECT_EQ(s.controls[7].height, 14);
    EXPECT_EQ(set.screens.at(2).controls[1].value, 572);
}

TEST(WizardScreens, BadLinesAreNamedWithTheirPlaceAndNothingIsKept) {
    // Each pair is a ruleset text and the start of the message it must give. A missing END is
    // reported at the line of its SCREEN, not at the end of the file, while a repeated screen is
    // reported at the second SCREEN line. A number too large for an int is refused with the same
    // words as a text that is no number.
    const std::pair<const char*, const char*> cases[] = {
        {"STATIC 1 1 1 1 \"x\"\n", "S.txt(1): 'STATIC' outside a screen"},
        {"SCREEN 1 \"A\" 10 10\nEDIT 1 2 3 Wiz:Name\nEND\n", "S.txt(2): EDIT needs its place and size"},
        {"SCREEN 1 \"A\" 10 10\nEDIT 1 2 3 4 Name\nEND\n", "S.txt(2): 'Name' is not a Type:Property name"},
        {"SCREEN 1 \"A\" 10 10\nEDIT 1 2 3 4 W:N DECIMALS x\nEND\n", "S.txt(2): 'x' is not a whole number"},
        {"SCREEN 1 \"A\" 10 10\nSTATIC 1 2 3 4 \"open\nEND\n", "S.txt(2): a quoted text is not closed"},
        {"SCREEN 1 \"A\" 10 10\nWIDGET 1 2 3 4\nEND\n", "S.txt(2): unknown word 'WIDGET'"},
        {"SCREEN 1 \"A\" 10 10\nSHOW W:N == 1\nEND\n", "S.txt(2): SHOW before any control"},
        {"SCREEN 1 \"A\" 10 10\nSTATIC 1 2 3 4 \"x\"\n", "S.txt(1): screen 1 has no END"},
        {"SCREEN 1 \"A\" 10 10\nEND\nSCREEN 1 \"B\" 10 10\nEND\n", "S.txt(3): screen 1 is defined twice"},
        {"SCREEN 1 \"A\" 0 10\nEND\n", "S.txt(1): SCREEN needs number"},
        {"SCREEN 1 \"A\" 10 10\nBUTTON 1 2 3 4 \"b\" 99999999999\nEND\n", "S.txt(2): '99999999999' is not a whole number"},
        {"SCREEN 1 \"A\" 10 10\nSTATIC 1 2 -3 4 \"x\"\nEND\n", "S.txt(2): a negative size"},
    };
    for (const auto& c : cases) {
        BDWXScreenSet set;
        // Screen 7 appears in none of the cases, so it marks what the set held before. If a failed
        // read cleared the set or left half a screen in it, the size or the caption below would
        // differ.
        set.screens[7].caption = "kept";
        std::string error;
        EXPECT_FALSE(BDWX_ReadScreensText(c.first, "S.txt", set, error)) << c.first;
        // rfind with position 0 matches only at the start, so this asks whether the message begins
        // with the expected words; whatever follows them is free to change.
        EXPECT_EQ(error.rfind(c.second, 0), 0u) << error;
        ASSERT_EQ(set.screens.size(), 1u);
        EXPECT_EQ(set.screens.at(7).caption, "kept");
    }
}

TEST(WizardScreens, AFileThatCannotBeReadKeepsTheScreensReadBefore) {
    // Despite its name this is a prefix of file names, not a folder: the files become
    // screens_<pid>a.txt and so on. The process number keeps test runs that go on at the same time
    // apart.
    const std::string dir = testing::TempDir() + "/screens_" + std::to_string(::getpid());
    std::remove((dir + "a.txt").c_str());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir + "a.txt") << kScreens;
    std::ofstream(dir + "t.txt") << "Wiz:Name \"The project's name\"\n";
    ASSERT_EQ(BDWX_ResetScreenData((dir + "a.txt").c_str(), (dir + "t.txt").c_str(), 0), 1) << BDWX_LastScreensError();
    EXPECT_EQ(BDWX_Screens().screens.size(), 2u);
    EXPECT_EQ(BDWX_Screens().toolTips.at("Wiz:Name"), "The project's name");
    std::ofstream(dir + "b.txt") << "SCREEN 3 \"C\" 10 10\n";
    // A null second path reads no tool tips. The file itself is refused because its one screen is
    // never closed.
    EXPECT_EQ(BDWX_ResetScreenData((dir + "b.txt").c_str(), nullptr, 0), 0);
    EXPECT_EQ(BDWX_LastScreensError(), dir + "b.txt(1): screen 3 has no END");
    EXPECT_EQ(BDWX_ResetScreenData((dir + "missing.txt").c_str(), nullptr, 0), 0);
    EXPECT_EQ(BDWX_LastScreensError(), dir + "missing.txt: cannot be read");
    // Two failed reads in a row, one malformed and one of an absent file, must both leave the two
    // screens of a.txt in place.
    EXPECT_EQ(BDWX_Screens().screens.size(), 2u);
    for (const char* f : {"a.txt", "t.txt", "b.txt"}) std::remove((dir + f).c_str());
}

// Gives each test a database with one Wiz object, the screens of kScreens, program calls that
// write to log, and filled arguments. A test changes args first and then builds its dialog from
// them.
class WizardDialogTest : public ::testing::Test {
protected:
    // The order matters: the definition must be parsed, finished and installed before an object
    // can be created or Id can find a property, and the Screens values need that object to be
    // stored on.
    void SetUp() override {
        App();
        orlimo::Definition def;
        std::string error;
        ASSERT_TRUE(def.parseSource(kDefinition, "wiz.odl", error)) << error;
        ASSERT_TRUE(def.finish(error)) << error;
        ASSERT_EQ(orlimo::InitFromDefinition(def), 1);
        ASSERT_NE(ZIV_CreateObject(1, "W"), nullptr);
        const std::string path = testing::TempDir() + "/wizdlg_" + std::to_string(::getpid()) + ".txt";
        std::ofstream(path) << kScreens;
        ASSERT_EQ(BDWX_ResetScreenData(path.c_str(), nullptr, 0), 1) << BDWX_LastScreensError();
        // The screens are held in memory once read, so the file can go before any dialog is built.
        std::remove(path.c_str());
        BDWXProgramCalls calls;
        // The calls capture this and are held outside the fixture, which is why TearDown must
        // replace them.
        calls.dataModified = [this](int what, long id) { log.push_back("modified " + std::to_string(what) + " " + std::to_string(id)); };
        calls.evalRuleList = [this](const std::string& l) {
            log.push_back("list " + l);
            return true;
        };
        calls.buttonAction = [this](int a, int v, QDialog*) {
            log.push_back("action " + std::to_string(a) + " " + std::to_string(v));
            return 1L;
        };
        // Every condition answers false, so a control with a SHOW line, such as the East radio, is
        // hidden in these tests.
        calls.condition = [](const std::string&) { return false; };
        BDWX_SetProgramCalls(calls);
        // Fills Screens[1] with 1 and Screens[2] with 2, the element's identifier being the
        // property's plus i. The other eight elements get no value, so the wizard has two pages.
        for (int i = 0; i < 2; ++i) {
            const int screen = i + 1;
            ZIV_SetBDData(Id("Screens") + i, orlimo::kInteger, &screen, 0, 0, ORLIMO_STATUS_USER_DEFINED);
        }
        args.objectType = 1;
        args.indexProperty = Id("ScreenIdx");
        args.screenProperty = Id("ScreenId");
        args.screenArrayProperty = Id("Screens");
        // In is the list run after a change to a control, and Post the one run by Finish; the log
        // tells them apart by these names.
        args.inputList = "In";
        args.postList = "Post";
        args.caption = "Wizard";
        args.multiScreen = true;
        args.height = 200;
        args.width = 300;
    }
    // Puts empty calls in place so that no later dialog reaches a fixture that has been destroyed.
    void TearDown() override { BDWX_SetProgramCalls({}); }
    // Takes the property without its type and adds "Wiz:" itself. It works only after the
    // definition is installed.
    static long Id(const char* p) { return ZIV_GetDatabaseID((std::string("Wiz:") + p).c_str()); }
    // ZIV_SetDataInteger sets the variable, not the database: it reads the property into v. The
    // start value of -1 is one that no test expects.
    static int Int(const char* p) {
        int v = -1;
        ZIV_SetDataInteger(Id(p), &v, -1, -1, 0);
        return v;
    }
    // Holds the program's calls in the order they came, so comparing the whole vector checks order
    // and number together.
    std::vector<std::string> log;
    BDWXDialogArgs args;
};

TEST_F(WizardDialogTest, NextAndBackPageThroughTheArrayAndFinishClosesWithOk) {
    CSolvaneWizardDlg d(nullptr, args);
    EXPECT_EQ(d.ScreenNumber(), 1);
    EXPECT_EQ(Int("ScreenId"), 1);
    EXPECT_FALSE(d.BackButton()->isEnabled());
    EXPECT_FALSE(d.FinishButton()->isEnabled());
    d.NextButton()->click();
    EXPECT_EQ(d.ScreenNumber(), 2);
    // The index property counts from 0 while screens carry their own numbers: on the second page
    // ScreenIdx is 1 and ScreenId is Screens[2], which is 2.
    EXPECT_EQ(Int("ScreenIdx"), 1);
    EXPECT_EQ(Int("ScreenId"), 2);
    EXPECT_FALSE(d.NextButton()->isEnabled());
    EXPECT_TRUE(d.FinishButton()->isEnabled());
    d.BackButton()->click();
    EXPECT_EQ(d.ScreenNumber(), 1);
    d.NextButton()->click();
    d.FinishButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The single entry shows that paging back and forth neither reports a change nor runs a list,
    // and that Post runs once.
    EXPECT_EQ(log, std::vector<std::string>{"list Post"});
}

// Without a screen array the wizard shows the one screen its screen
// property names, and Finish closes it at once.
TEST_F(WizardDialogTest, WithoutAScreenArrayTheScreenPropertyNamesTheScreen) {
    // An identifier of 0 means that the wizard has no such property. Both must be cleared before
    // the dialog is built.
    args.screenArrayProperty = 0;
    args.indexProperty = 0;
    const int screen = 2;
    ZIV_SetBDData(Id("ScreenId"), orlimo::kInteger, &screen, 0, 0, ORLIMO_STATUS_USER_DEFINED);
    CSolvaneWizardDlg d(nullptr, args);
    EXPECT_EQ(d.ScreenNumber(), 2);
    EXPECT_FALSE(d.BackButton()->isEnabled());
    EXPECT_FALSE(d.NextButton()->isEnabled());
    EXPECT_TRUE(d.FinishButton()->isEnabled());
    d.FinishButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // No screen named at all: the blank screen, still finished by Finish.
    args.screenProperty = 0;
    CSolvaneWizardDlg blank(nullptr, args);
    EXPECT_EQ(blank.ScreenNumber(), 0);
}

TEST_F(WizardDialogTest, EachChangeIsWrittenWithStatusSevenThenReported) {
    CSolvaneWizardDlg d(nullptr, args);
    auto* name = qobject_cast<QLineEdit*>(d.ControlOf("Wiz:Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->maxLength(), 40);
    name->setText("Office");
    // setText does not send editingFinished, which Qt sends when the user leaves the field or
    // presses Enter, so the test sends it itself.
    emit name->editingFinished();
    std::string stored;
    ZIV_SetDataString(Id("Name"), stored, 1, 0, -1, 0);
    EXPECT_EQ(stored, "Office");
    EXPECT_EQ(ZIV_GetBDDataStatus(Id("Name"), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    // The change is reported first and the input list runs second, so the program knows of the
    // edit before its rules run.
    const std::vector<std::string> expected = {"modified 2 " + std::to_string(Id("Name")), "list In"};
    EXPECT_EQ(log, expected);
    // The same text again writes nothing.
    log.clear();
    emit name->editingFinished();
    EXPECT_TRUE(log.empty());

    auto* shape = qobject_cast<QComboBox*>(d.ControlOf("Wiz:Shape"));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->count(), 2);
    shape->setCurrentIndex(1);
    // setCurrentIndex does not send activated, which is kept for a user's choice. Row 1 is
    // "L-Shape", whose symbol number is 2, so the database must hold 2 and not the row.
    emit shape->activated(1);
    EXPECT_EQ(Int("Shape"), 2);

    qobject_cast<QCheckBox*>(d.ControlOf("Wiz:Basement"))->click();
    EXPECT_EQ(Int("Basement"), 1);
    // The second radio of Facing holds 90; its show condition hides it.
    auto* east = qobject_cast<QRadioButton*>(d.ControlOf("Wiz:Facing"));
    ASSERT_NE(east, nullptr);
    // Drops the entries of the edits above, leaving the button's action alone to compare.
    log.clear();
    // A button has no property, so it is found by its caption.
    qobject_cast<QPushButton*>(d.ControlOf("Details..."))->click();
    EXPECT_EQ(log, std::vector<std::string>{"action 103 2"});
}

// Restore Default on a screen's item: the user's value goes, the
// definition's default shows and is the value read; the program hears of it
// as of an edit. An item that is not the database's restores nothing.
TEST_F(WizardDialogTest, RestoreDefaultPutsTheDefinitionsDefaultBack) {
    CSolvaneWizardDlg d(nullptr, args);
    auto* shape = qobject_cast<QComboBox*>(d.ControlOf("Wiz:Shape"));
    ASSERT_NE(shape, nullptr);
    // A user value is stored first, so that restoring has something to take away.
    shape->setCurrentIndex(1);
    emit shape->activated(1);
    ASSERT_EQ(Int("Shape"), 2);
    ASSERT_EQ(ZIV_GetBDDataStatus(Id("Shape"), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    log.clear();
    EXPECT_TRUE(d.RestoreDefault(Id("Shape"), 0));
    EXPECT_EQ(Int("Shape"), 1);
    EXPECT_NE(ZIV_GetBDDataStatus(Id("Shape"), 0, 0), ORLIMO_STATUS_USER_DEFINED);
    // The control must follow the database: symbol 1 is shown again as its text.
    EXPECT_EQ(shape->currentText().toStdString(), "Box");
    EXPECT_EQ(log, (std::vector<std::string>{"modified 2 " + std::to_string(Id("Shape")), "list In"}));
    log.clear();
    EXPECT_FALSE(d.RestoreDefault(0, 0));
    EXPECT_FALSE(d.RestoreDefault(Id("Shape"), 5));  // no such object
    // A refused restore reports nothing and runs no list.
    EXPECT_TRUE(log.empty());
}

// A right click on a data control hands the program its item: the
// property, the object shown, the control's topic and the screen's context;
// a static text offers nothing.
TEST_F(WizardDialogTest, RightClickOnADataControlAsksForTheProgramsQuickMenu) {
    std::vector<std::pair<QWidget*, BDWXQuickMenuItem>> asked;
    // The call holds a reference to the local vector, so it is taken away again before the test
    // ends.
    BDWX_SetQuickMenuCall([&asked](QWidget* w, const BDWXQuickMenuItem& item) { asked.emplace_back(w, item); });
    CSolvaneWizardDlg d(nullptr, args);
    for (const char* p : {"Wiz:Area", "Wiz:Name", "Name:"})
        if (QWidget* w = d.ControlOf(p)) emit w->customContextMenuRequested(QPoint(2, 2));
    BDWX_SetQuickMenuCall(nullptr);
    // Three controls are asked but only two answer: nothing listens to the static text's signal.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, d.ControlOf("Wiz:Area"));
    EXPECT_EQ(asked[0].second.id, Id("Area"));
    EXPECT_EQ(asked[0].second.object, 0);
    EXPECT_EQ(asked[0].second.itemHelpId, 5010);
    EXPECT_EQ(asked[0].second.screenHelpId, 100010);
    EXPECT_EQ(asked[0].second.property, "Wiz:Area");
    EXPECT_EQ(asked[1].second.itemHelpId, 0);
    // The loop sends the signal directly, which passes by the menu policy, so the policy is
    // checked on its own.
    EXPECT_EQ(d.ControlOf("Name:")->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(WizardDialogTest, OneScreenDialogShowsItsScreenAndCancelGivesCancel) {
    args.multiScreen = false;
    args.screen = 2;
    args.buttonText = "&Continue";
    CSolvaneDlg d(nullptr, args);
    EXPECT_EQ(d.ScreenNumber(), 2);
    EXPECT_FALSE(d.NextButton()->isVisible());
    EXPECT_EQ(d.FinishButton()->text(), "&Continue");
    d.CancelButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Cancel must not run the Post list, which only Finish does.
    EXPECT_TRUE(log.empty());
}

// A KIND line is made by the factory the program registered for its
// number, with the line's place and property; a per-dialog call comes
// first; without either the place stays blank.
TEST_F(WizardDialogTest, AProgramKindIsMadeByTheRegisteredFactory) {
    const std::string path = testing::TempDir() + "/wizkind_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path) << "SCREEN 3 \"Plan\" 200 300\n  KIND 10 10 100 80 11 Wiz:Floors\nEND\n";
    ASSERT_EQ(BDWX_ResetScreenData(path.c_str(), nullptr, 0), 1) << BDWX_LastScreensError();
    std::remove(path.c_str());
    std::vector<std::string> made;
    int refreshed = 0;
    // The registration outlasts this test's dialogs and refers to its local variables, so it is
    // removed again further down.
    BDWX_RegisterControlKind(
        11,
        [&](const BDWXControl& c, QWidget* parent) -> QWidget* {
            made.push_back(c.property + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            return new QLabel("plan", parent);
        },
        [&](QWidget* w) {
            if (qobject_cast<QLabel*>(w)) ++refreshed;
        });
    args.multiScreen = false;
    args.screen = 3;
    {
        CSolvaneDlg d(nullptr, args);
        auto* plan = qobject_cast<QLabel*>(d.ControlOf("Wiz:Floors"));
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->text(), "plan");
        EXPECT_EQ(made, std::vector<std::string>{"Wiz:Floors 100x80"});
        // Each time the screen shows the values again, the control follows.
        const int before = refreshed;
        d.Refresh();
        EXPECT_EQ(refreshed, before + 1);
    }
    // Starts from the calls already in force, so the fixture's logging and condition calls stay
    // while one is added.
    BDWXProgramCalls calls = BDWX_GetProgramCalls();
    calls.programControl = [](const BDWXControl&, QWidget* parent) -> QWidget* { return new QCheckBox(parent); };
    BDWX_SetProgramCalls(calls);
    {
        CSolvaneDlg d(nullptr, args);
        EXPECT_NE(qobject_cast<QCheckBox*>(d.ControlOf("Wiz:Floors")), nullptr);
        // The count is still 1 from the first dialog: when the per-dialog call gives a widget, the
        // registered factory is not asked.
        EXPECT_EQ(made.size(), 1u);
    }
    calls.programControl = nullptr;
    BDWX_SetProgramCalls(calls);
    // A null factory removes the registration for kind 11. With the per-dialog call gone too,
    // nothing is left to make the control.
    BDWX_RegisterControlKind(11, nullptr);
    CSolvaneDlg blank(nullptr, args);
    QWidget* w = blank.ControlOf("Wiz:Floors");
    // The place still has a widget that can be found by its property, though it is not the
    // factory's label.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(w), nullptr);
}

}  // namespace
