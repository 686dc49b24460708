// The create dialogs and the required-inputs dialog as a user works them:
// the OK checks with their messages and focus, the set-up warnings, the
// mode switch, a like copy and link with children that share a schedule,
// the names dialog, the parameter dialog and the required-inputs closing.
#include "editing_fixture.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "spread/ctrl_spread.h"
#include "util/zq_messages.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using edtest::EditingTest;
using editing::CDlgCreateComponent;

// Works the create, names, parameter and required-inputs dialogs over the data model, either built
// directly and shown or run through mainFrame->CreateComponent. In the second way the dialogs are
// answered by functions queued with Script(), so these are queued first, in the order the dialogs
// open: create, names, then whatever prompts follow. Messages land in boxes, which the tests check
// and clear between steps, and answers holds the replies to them. SpaceWithWallsSharingASchedule()
// builds the usual source, whose shared schedule must be copied just once.
class Dialogs : public EditingTest {
public:
    // Every component of the model.
    int Total() const {
        int n = 0;
        for (int c = 1; c <= KLOOMGetNumCommands(); ++c) n += VetraExpGetCommandNumOccurences(c);
        return n;
    }
    // A floor holding the space "Src" with exterior walls (two unless
    // asked) that all take the schedule "Vent" as their VENT-SCHEDULE.
    int SpaceWithWallsSharingASchedule(int walls = 2) {
        const int floor = model_->CreateComponent(Cmd("FLOOR"), "Level");
        SetActiveVetraReference(floor, 0);
        const int space = model_->CreateComponent(Cmd("SPACE"), "Src", floor);
        const int schedule = model_->CreateComponent(Cmd("SCHEDULE"), "Vent");
        // Keywords that name a component store its symbol index, not its reference, so the
        // schedule is converted before the walls take it.
        const int symbol = VetraComRefToSymbolIndex(Cmd("SCHEDULE"), schedule, 0, 0, 0, 0);
        for (const char* w : {"Wall A", "Wall B"}) {
            // Counts down as the names are used: asked for 1, Wall A is made and the loop stops at
            // Wall B.
            if (walls-- <= 0) break;
            const int wall = model_->CreateComponent(Cmd("EXTERIOR-WALL"), w, space);
            model_->SetSymbol(wall, Key(Cmd("EXTERIOR-WALL"), "VENT-SCHEDULE"), 0, symbol);
        }
        // The scripts choose no source themselves; with Src active, it is the one the tests then
        // expect.
        SetActiveVetraReference(space, 0);
        VetraExpResetModStruct();
        return space;
    }
    // The create dialog answered: the mode chosen, the name typed, OK.
    void ScriptCreate(int mode, const char* name) {
        // Mode 1 links, 2 makes a like copy and 0 a new component. The function keeps the name
        // pointer, not a copy of the text, and runs later, so name has to outlive the dialog;
        // string literals do.
        Script([mode, name](QDialog& d) {
            auto& c = static_cast<CDlgCreateComponent&>(d);
            c.SetMode(mode);
            c.NameEdit()->setText(name);
            return Accept(d);
        });
    }
    static int Accept(QDialog& d) {
        static_cast<screens::CZqDialog&>(d).OnOK();
        // Returns the dialog's own result, so a refused OK is not reported as accepted.
        return d.result();
    }
};

TEST_F(Dialogs, CreateComponentOkChecksTheirMessagesAndFocus) {
    const int floor = model_->CreateComponent(Cmd("FLOOR"), "Level");
    SetActiveVetraReference(floor, 0);
    model_->CreateComponent(Cmd("SPACE"), "Taken", floor);
    CDlgCreateComponent d(Cmd("SPACE"), 0, nullptr, 0);
    d.show();
    Pump();
    // The passing name comes last because it closes the dialog. Lengths stand on both sides of the
    // limit: 32 characters pass and 33 are reported as 1 too long.
    struct Row {
        std::string name;
        int text;  // 0: passes
        std::string excess;
    } rows[] = {
        {"", 25, ""}, {std::string(33, 'n'), 41, "1"}, {"Taken", 27, ""}, {"!!  --", 30, ""}, {"SPACE", 26, ""},
        {std::string(32, 'n'), 0, ""},
    };
    for (const Row& r : rows) {
        boxes.clear();
        d.NameEdit()->setText(QString::fromStdString(r.name));
        // Focus is moved away first; otherwise the check that a refusal returns it to the name
        // would hold without OnOK() doing anything.
        d.ParentList()->setFocus();
        d.OnOK();
        Pump();
        if (r.text == 0) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << r.name;
        EXPECT_EQ(boxes[0].caption, shell::g_strEditionTitle);
        if (r.text == 41) EXPECT_EQ(boxes[0].text, "Names are limited to 32 characters: this one is 1 too long.");
        else EXPECT_EQ(boxes[0].text, UI(19, r.text)) << r.name;
        EXPECT_EQ(d.focusWidget(), d.NameEdit()) << r.name;
        EXPECT_TRUE(d.isVisible());
    }
}

TEST_F(Dialogs, ANewSpaceWithoutATypeOrParentIsRefused) {
    // A command with a type keyword: DESIGN-DAY.
    // A design day asks its TYPE.
    const int day = Cmd("DESIGN-DAY");
    ASSERT_EQ(VetraExpGetTypeCommandKeywordIdx(day), 0);
    CDlgCreateComponent d(day, 0, nullptr, 0);
    d.show();
    Pump();
    d.NameEdit()->setText("Hot Day");
    // Index -1 removes any choice the dialog made itself, so the type is the one thing missing
    // once the name is typed.
    d.TypeList()->setCurrentIndex(-1);
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(19, 29));
    EXPECT_EQ(d.focusWidget(), d.TypeList());
    // With a parent list and no choice.
    boxes.clear();
    // The floor must exist before the dialog is built, or showing it brings the parent warning and
    // closes it instead of reaching this check.
    const int floor = model_->CreateComponent(Cmd("FLOOR"), "Level");
    SetActiveVetraReference(floor, 0);
    CDlgCreateComponent s(Cmd("SPACE"), 0, nullptr, 0);
    s.show();
    Pump();
    ASSERT_FALSE(s.ParentList()->isHidden());
    s.ParentList()->setCurrentIndex(-1);
    s.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(19, 28));
    EXPECT_EQ(s.focusWidget(), s.ParentList());
}

TEST_F(Dialogs, ASpaceWithoutAnyFloorWarnsOnceAndCancels) {
    CDlgCreateComponent d(Cmd("SPACE"), 0, nullptr, 0);
    // Building the dialog raises no warning; it comes once the dialog is shown, and the dialog is
    // then rejected without a call to OnCancel() here.
    EXPECT_EQ(d.m_pendingWarning, 0);
    d.show();
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, UI(19, 31));
    EXPECT_EQ(boxes[0].text, editing::ParentWarningText({Cmd("FLOOR")}));
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(Dialogs, NoFurtherComponentShowsTheMaximum) {
    const int site = Cmd("SITE-PARAMETERS");
    // Fills the command to its limit. The occurrence count makes each name new, and once the
    // answer is not positive its negation is the maximum used in the message.
    while (VetraExpCanCreateAnother(site) > 0)
        ASSERT_GT(model_->CreateComponent(site, "Site " + std::to_string(VetraExpGetCommandNumOccurences(site))), 0);
    const int max = -VetraExpCanCreateAnother(site);
    ASSERT_GT(max, 0);
    CDlgCreateComponent d(site, 0, nullptr, 0);
    d.show();
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    char expected[256];
    // Text 33 is the format that takes the maximum; 34 is appended as it stands.
    std::snprintf(expected, sizeof expected, UI(19, 33).c_str(), max);
    EXPECT_EQ(boxes[0].text, expected + UI(19, 34));
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(Dialogs, CopyModeShowsTheLikeControlsAndNewRestoresTheType) {
    SpaceWithWallsSharingASchedule();
    // Gives the second dialog below a design day to copy, as it opens in mode 2.
    model_->CreateComponent(Cmd("DESIGN-DAY"), "Day 1");
    CDlgCreateComponent d(Cmd("SPACE"), 2, nullptr, 0);
    d.show();
    Pump();
    EXPECT_TRUE(d.LikeList()->isVisible());
    EXPECT_TRUE(d.ChildrenBox()->isVisible());
    EXPECT_TRUE(d.AssignmentsBox()->isVisible() || d.m_assignmentsCount == 0);
    EXPECT_EQ(d.ChildrenBox()->text().toStdString(), UI(19, 22));
    guitest::SaveGrab(&d, "create-space-copy");
    d.SetMode(1);
    // The same box serves both modes and is relabelled: text 22 for a copy, 21 for a link.
    EXPECT_EQ(d.ChildrenBox()->text().toStdString(), UI(19, 21));
    d.SetMode(0);
    EXPECT_FALSE(d.LikeList()->isVisible());
    EXPECT_FALSE(d.ChildrenBox()->isVisible());
    EXPECT_FALSE(d.AssignmentsBox()->isVisible());
    guitest::SaveGrab(&d, "create-space-new");
    // A typed command gets its type list back.
    CDlgCreateComponent day(Cmd("DESIGN-DAY"), 2, nullptr, 0);
    day.show();
    Pump();
    EXPECT_FALSE(day.TypeList()->isVisible());
    day.SetMode(0);
    EXPECT_TRUE(day.TypeList()->isVisible());
    EXPECT_GT(day.TypeList()->count(), 0);
}

TEST_F(Dialogs, ALikeCopyCreatesTheSharedScheduleOnce) {
    const int src = SpaceWithWallsSharingASchedule();
    const int schedules = VetraExpGetCommandNumOccurences(Cmd("SCHEDULE"));
    EXPECT_EQ(NameOfSymbolValue("EXTERIOR-WALL", "VENT-SCHEDULE", Ref("Wall A")), "Vent");
    ScriptCreate(2, "Copy");
    std::vector<std::string> names;
    std::string source;
    Script([&names, &source](QDialog& d) {
        spread::CZqCtrlSpread* t = static_cast<editing::CDlgMultCreateName&>(d).Names();
        EXPECT_EQ(t->ControlId(), 31618);
        // Rows are counted from 1 and hold the source in column 2 and the new name in column 3, so
        // row r goes to names[r - 1].
        for (int r = 1; r <= t->GetMaxRows(); ++r) names.push_back(t->GetText(3, r));
        source = t->GetText(2, 1);
        // Only the new names are editable; a typed name goes into its record.
        EXPECT_TRUE(t->IsLocked(1, 1));
        EXPECT_TRUE(t->IsLocked(2, 1));
        EXPECT_FALSE(t->IsLocked(3, 1));
        t->TypeIntoCell(3, 2, "Wall A copy");
        // Row 2 was read before the typing, so it is read again to hold the name the wall should
        // get.
        names[1] = t->GetText(3, 2);
        guitest::SaveGrab(&d, "names");
        return Accept(d);
    });
    // Spare answers for dialogs that follow the names; those not used are dropped by
    // scripts.clear().
    for (int i = 0; i < 6; ++i) Script([](QDialog& d) { return Accept(d); });
    ASSERT_EQ(mainFrame->CreateComponent(Cmd("SPACE"), nullptr, false, 2, 0), 1);
    scripts.clear();
    ASSERT_EQ(names.size(), 4u) << "the space, two walls and one schedule";
    EXPECT_EQ(names[0].empty(), false);
    EXPECT_EQ(source, "Src");
    EXPECT_EQ(names[1], "Wall A copy");
    EXPECT_GT(Ref("Wall A copy"), 0) << "the typed name is the new wall's";
    const int copy = Ref("Copy");
    ASSERT_GT(copy, 0);
    // Two walls refer to Vent, yet one schedule is added: a component reached twice is created
    // once.
    EXPECT_EQ(VetraExpGetCommandNumOccurences(Cmd("SCHEDULE")), schedules + 1);
    // Both new walls hang on the copy and take the new schedule.
    int walls = 0;
    std::string schedule;
    const int wallCmd = Cmd("EXTERIOR-WALL");
    // References of one command follow each other, so first + i walks all walls; those of Src are
    // skipped by their parent.
    for (int i = 0, first = VetraExpGetFirstCommandReference(wallCmd); i < VetraExpGetCommandNumOccurences(wallCmd); ++i) {
        const int w = first + i;
        if (VetraExpGetParentReference(w) != copy) continue;
        ++walls;
        const std::string s = NameOfSymbolValue("EXTERIOR-WALL", "VENT-SCHEDULE", w);
        EXPECT_NE(s, "Vent");
        EXPECT_FALSE(s.empty());
        // The first wall found sets the schedule that the next must share.
        if (schedule.empty()) schedule = s;
        EXPECT_EQ(s, schedule);
    }
    EXPECT_EQ(walls, 2);
    EXPECT_EQ(GetActiveVetraReference(Cmd("SPACE")), copy);
    (void)src;
}

TEST_F(Dialogs, ALinkLinksEachCreatedItemToItsSource) {
    const int src = SpaceWithWallsSharingASchedule();
    ScriptCreate(1, "Linked");
    for (int i = 0; i < 7; ++i) Script([](QDialog& d) { return Accept(d); });
    ASSERT_EQ(mainFrame->CreateComponent(Cmd("SPACE"), nullptr, false, 1, 0), 1);
    scripts.clear();
    const int linked = Ref("Linked");
    // With -1 for the new target the call only reads the link.
    EXPECT_EQ(Extora_GetSetLinkage(Cmd("SPACE"), -1, linked), src);
    const int wallCmd = Cmd("EXTERIOR-WALL");
    for (int i = 0, first = VetraExpGetFirstCommandReference(wallCmd); i < VetraExpGetCommandNumOccurences(wallCmd); ++i)
        if (VetraExpGetParentReference(first + i) == linked) {
            // A new wall must link to a wall of Src, not to one made in the same run, hence the
            // look at the source's parent.
            const int source = Extora_GetSetLinkage(wallCmd, -1, first + i);
            EXPECT_EQ(VetraExpGetParentReference(source), src);
        }
}

TEST_F(Dialogs, CancellingTheNamesCreatesNothing) {
    SpaceWithWallsSharingASchedule();
    // Taken across all commands, so a leftover schedule or wall would show as well as a leftover
    // space.
    const int total = Total();
    Script([](QDialog& d) {
        auto& c = static_cast<CDlgCreateComponent&>(d);
        c.SetMode(2);
        return Accept(d);
    });
    int rows = 0;
    Script([&rows](QDialog& d) {
        rows = static_cast<editing::CDlgMultCreateName&>(d).Names()->GetMaxRows();
        static_cast<screens::CZqDialog&>(d).OnCancel();
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(mainFrame->CreateComponent(Cmd("SPACE"), nullptr, false, 2, 0), 0);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(Total(), total);
}

TEST_F(Dialogs, AParameterOfOneNumberIsStoredAsNumeric) {
    editing::CDlgCreateParameter d(nullptr);
    d.show();
    Pump();
    guitest::SaveGrab(&d, "create-parameter");
    d.NameEdit()->setText("Rate");
    // Type 0 takes a number: abc is refused and leaves the dialog open, so the same dialog can
    // then accept 2.5.
    d.TypeList()->setCurrentIndex(0);
    d.ValueEdit()->setText("abc");
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid numeric value entered.");
    EXPECT_EQ(d.focusWidget(), d.ValueEdit());
    d.ValueEdit()->setText("2.5");
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_GT(d.m_created, 0);
    EXPECT_GT(VetraExpParameterNameToIndex("Rate"), 0);
    EXPECT_EQ(model_->ParameterIndex("Rate"), d.m_created);
}

TEST_F(Dialogs, TheNamesDialogShowsEveryComponentToBeMade) {
    // A space with one wall that refers to a schedule: three names.
    SpaceWithWallsSharingASchedule(1);
    ScriptCreate(2, "Copy");
    std::vector<std::string> names;
    Script([&names](QDialog& d) {
        d.show();
        spread::CZqCtrlSpread* t = static_cast<editing::CDlgMultCreateName&>(d).Names();
        for (int r = 1; r <= t->GetMaxRows(); ++r) names.push_back(t->GetText(3, r));
        guitest::SaveGrab(&d, "three-names");
        static_cast<screens::CZqDialog&>(d).OnCancel();
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(mainFrame->CreateComponent(Cmd("SPACE"), nullptr, false, 2, 0), 0);
    // One wall and its schedule join the space, 1 + 1 + 1; the names proposed for wall and
    // schedule must differ from each other.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Copy");
    EXPECT_NE(names[1], names[2]);
    EXPECT_EQ(Ref("Copy"), 0);
}

// ---------------------------------------------------------------------------

// A report block's required variable list is a check list of the series its
// VARIABLE-TYPE reports (a space's here); checking one adds it to the list,
// unchecking the only one is refused; a change of the list's value resets it.
TEST_F(Dialogs, TheRequiredVariableListOfAReportBlockIsACheckList) {
    const int space = NewComponent("SPACE", "Hall");
    const int block = model_->CreateComponent(21, "Hall temps");
    const int type = Key(21, "VARIABLE-TYPE"), list = Key(21, "VARIABLE-LIST");
    ASSERT_GT(model_->SetSymbol(block, type, 0, model_->SymbolOfReference(space)), 0);
    // Series numbers are stored as floats in the list, here 6 as its single entry.
    ASSERT_GT(model_->SetNumber(block, list, 0, 6.0f), 0);
    SetActiveVetraReference(block, 0);
    editing::CDlgRequired rows(21, block, 0, false, Extora_GetNumRequiredKeywords(21, 0), nullptr, true);
    QListWidget* variables = rows.VariableList();
    ASSERT_NE(variables, nullptr) << "no variable list among the rows";
    EXPECT_EQ(variables->objectName().toStdString(), "31913");
    ASSERT_GT(variables->count(), 2);
    // The listed variable first, checked; then the separator and the others.
    EXPECT_EQ(variables->item(0)->data(Qt::UserRole).toInt(), 6);
    EXPECT_EQ(variables->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(variables->item(1)->data(Qt::UserRole).toInt(), 0);
    // Item 1 is the separator, marked by number 0, so item 2 is the first series not yet listed.
    QListWidgetItem* other = variables->item(2);
    const int number = other->data(Qt::UserRole).toInt();
    other->setCheckState(Qt::Checked);
    ASSERT_EQ(model_->ListCount(block, list), 2);
    EXPECT_FLOAT_EQ(model_->Get(block, list, 1).number, static_cast<float>(number));
    // Shown again: both listed ones first (in the series' order), checked.
    std::vector<int> checked;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows.VariableList()->item(i)->checkState(), Qt::Checked);
        checked.push_back(rows.VariableList()->item(i)->data(Qt::UserRole).toInt());
    }
    // The dialog shows the pair in series order and number may lie on either side of 6, so both
    // sides are sorted before comparing.
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (std::vector<int>{std::min(number, 6), std::max(number, 6)}));
    // Both unchecked in turn: the second is refused (a block reports one at least).
    rows.VariableList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(model_->ListCount(block, list), 1);
    // After the first removal the entry still listed stands at 0 again, so this unchecks the last
    // one; the refusal keeps it in the list and shows a message.
    rows.VariableList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(model_->ListCount(block, list), 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, UI(26, 14));
    // The list's value changed elsewhere: reset to the first variable.
    const int dbid = Extora_ComKeyArrToDBID(21, list, 0);
    util::SendZqMessage(&rows, util::WM_ZQ_DATACHANGED, 0, dbid + 999);
    EXPECT_EQ(model_->ListCount(block, list), 1);
    EXPECT_FLOAT_EQ(model_->Get(block, list, 0).number, 1.0f);
}

TEST_F(Dialogs, RequiredInputsOfANewComponent) {
    const int floor = model_->CreateComponent(Cmd("FLOOR"), "Level");
    SetActiveVetraReference(floor, 0);
    const int day = model_->CreateComponent(Cmd("DESIGN-DAY"), "Hot");
    SetActiveVetraReference(day, 0);
    editing::CDlgRequired d(Cmd("DESIGN-DAY"), day, 0, false, 1, nullptr, true);
    d.show();
    Pump();
    guitest::SaveGrab(&d, "required-new");
    const char* type = shell::GetComponentTypeString(Cmd("DESIGN-DAY"));
    EXPECT_EQ(d.windowTitle().toStdString(), UI(16, 0) + type + UI(16, 1) + "'Hot'");
    // Without a type keyword the rows are the required keywords.
    const int required = Extora_GetNumRequiredKeywords(Cmd("DESIGN-DAY"), 0);
    ASSERT_GT(required, 0);
    ASSERT_EQ(static_cast<int>(d.RowDbids().size()), required);
    EXPECT_EQ(Extora_DBIDToKeyword(d.RowDbids()[0]), Key(Cmd("DESIGN-DAY"), "DRYBULB-HIGH"));
    // Row controls are found by object name; 12001 is the first row.
    auto* row = d.findChild<screens::CZqCtrlEdit*>("12001");
    ASSERT_NE(row, nullptr);
    // Its tool tip: the description, and with the preference the command and keyword.
    util::WriteINIInt("preferences", "ShowVetraComKeyInToolTip", 1, -1);
    const std::string tip = d.ToolTipText(row);
    EXPECT_EQ(tip.find(row->Bound().description), 0u) << tip;
    EXPECT_NE(tip.find(" - "), std::string::npos) << tip;
    EXPECT_NE(tip.find("DRYBULB-HIGH"), std::string::npos) << tip;
    util::WriteINIInt("preferences", "ShowVetraComKeyInToolTip", 0, -1);
    // Status -999 suppresses the tip; it is put back to 0 because the dialog goes on being used.
    row->Bound().status = -999;
    EXPECT_EQ(d.ToolTipText(row), "");
    row->Bound().status = 0;
    // The open dialog keeps its component in the gathering list, and the prompt for that same
    // component below answers 0 without running a dialog.
    EXPECT_TRUE(editing::IsInGatheringList(day));
    // A nested prompt for the same component opens no second dialog.
    EXPECT_EQ(mainFrame->PromptRequiredInputs(Cmd("DESIGN-DAY"), 0, nullptr, false, day, false, true), 0);
    EXPECT_TRUE(dialogsRun.empty());
    // OK with the row empty stays open.
    row->clear();
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(16, 5));
    EXPECT_EQ(boxes[0].caption, UI(16, 11));
    EXPECT_TRUE(d.isVisible());
    // Cancel on a component nothing refers to offers to delete it, Cancel default.
    boxes.clear();
    // IDCANCEL takes the cancel back: the dialog stays open and the component lives until IDOK is
    // answered below.
    answers = {platform::IDCANCEL};
    d.OnCancel();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(16, 9) + UI(16, 10));
    // The mask isolates the default-button bits of the style; with the second button as default, a
    // bare Enter does not delete.
    EXPECT_EQ(boxes[0].style & platform::MB_DEFMASK, static_cast<unsigned>(platform::MB_DEFBUTTON2));
    EXPECT_TRUE(d.isVisible());
    // OK deletes it.
    answers = {platform::IDOK};
    d.OnCancel();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Ref("Hot"), 0);
    EXPECT_FALSE(editing::IsInGatheringList(day));
    EXPECT_NE(std::find(steps.begin(), steps.end(), "command 32777"), steps.end());
}

TEST_F(Dialogs, CancelOnAReferredComponentSkipsItForTheRun) {
    SpaceWithWallsSharingASchedule();
    const int schedule = Ref("Vent");
    SetActiveVetraReference(schedule, 0);
    // Asks for one row at least, even when the schedule reports no required keyword.
    const int rows = std::max(1, Extora_GetNumRequiredKeywords(Cmd("SCHEDULE"), 0));
    editing::CDlgRequired d(Cmd("SCHEDULE"), schedule, 0, false, rows, nullptr, true);
    d.show();
    Pump();
    // The first row may be a list or an edit; whichever exists is emptied so a required value is
    // missing on Cancel.
    if (auto* c = d.findChild<QComboBox*>("12001")) c->setCurrentIndex(-1);
    if (auto* e = d.findChild<QLineEdit*>("12001")) e->clear();
    answers = {platform::IDCANCEL};
    d.OnCancel();
    ASSERT_EQ(boxes.size(), 1u);
    // Walls refer to Vent, so deletion is not offered. The same IDCANCEL that kept the design
    // day's dialog open closes this one, and the schedule stays in the model and goes into the
    // skip list.
    EXPECT_EQ(boxes[0].text, UI(16, 6) + UI(16, 7) + UI(16, 8));
    EXPECT_FALSE(d.isVisible());
    EXPECT_GT(Ref("Vent"), 0);
    EXPECT_TRUE(editing::IsInSkipList(schedule));
}

}  // namespace
