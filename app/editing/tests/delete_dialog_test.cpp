// The delete dialog over the data model: the refusals with their messages,
// the linked components unlinked and prompted, the referring values cleared,
// and a refused delete writing back every link and value it changed.
#include "editing/delete_dialog.h"
#include "editing/rename_link_dialog.h"

#include "editing_fixture.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "screens/bound_controls.h"

#include <QComboBox>
#include <QRadioButton>

#include <algorithm>
#include <sstream>

namespace {

using namespace editing;

class DeleteDialog : public edtest::EditingTest {
protected:
    int Schedule(const char* name) { return model_->CreateComponent(Cmd("SCHEDULE"), name); }
    int SymbolOf(int ref) { return model_->SymbolOfReference(ref); }
    // Spaces S1..Sn whose PEOPLE-SCHEDULE names the schedule.
    void Referring(int schedule, int spaces) {
        for (int i = 0; i < spaces; ++i) {
            const int s = NewComponent("SPACE", ("S" + std::to_string(i + 1)).c_str());
            model_->SetSymbol(s, Key(Cmd("SPACE"), "PEOPLE-SCHEDULE"), 0, SymbolOf(schedule));
        }
    }
    // Every component with its parent, link and the people schedule.
    std::string Dump() {
        std::ostringstream out;
        for (const char* command : {"SCHEDULE", "SPACE", "EXTERIOR-WALL"}) {
            const int c = Cmd(command);
            const int first = VetraExpGetFirstCommandReference(c);
            for (int i = 0; first > 0 && i < VetraExpGetCommandNumOccurences(c); ++i) {
                const int r = first + i;
                out << command << " " << model_->Name(r) << " like " << model_->Like(r) << " parent "
                    << model_->Parent(r);
                if (std::string(command) == "SPACE") {
                    const cindrel::Value v = model_->Get(r, Key(c, "PEOPLE-SCHEDULE"), 0);
                    out << " people " << v.status << "/" << v.word;
                }
                out << "\n";
            }
        }
        return out.str();
    }
    // The delete dialog answered by the script, then closed by Cancel when
    // the script left it open.
    bool Delete(int command, int component, std::function<void(CDlgDeleteComponent&)> script) {
        Script([script](QDialog& d) {
            EXPECT_EQ(d.objectName(), "CDlgDeleteComponent");
            auto& dd = static_cast<CDlgDeleteComponent&>(d);
            script(dd);
            if (d.isVisible() || d.result() != QDialog::Accepted) dd.OnCancel();
            return d.result();
        });
        return mainFrame->DeleteComponent(command, component);
    }
};

TEST_F(DeleteDialog, ASpaceWithWallsIsRefusedWithItsCount) {
    const int space = NewComponent("SPACE", "Office");
    for (const char* w : {"W1", "W2"}) model_->CreateComponent(Cmd("EXTERIOR-WALL"), w, space);
    const std::string before = Dump();
    EXPECT_FALSE(Delete(Cmd("SPACE"), space, [this](CDlgDeleteComponent& d) {
        EXPECT_EQ(d.State().counts.children, 2);
        d.OnOK();
        EXPECT_EQ(d.result(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, UI(25, 3));
        EXPECT_NE(boxes[0].text.find("2 child"), std::string::npos) << boxes[0].text;
        for (int i : {12, 13, 14}) EXPECT_NE(boxes[0].text.find(UI(25, i)), std::string::npos) << i;
        EXPECT_TRUE(d.ComponentList()->hasFocus() || !d.isVisible());
    }));
    EXPECT_EQ(Dump(), before);
}

TEST_F(DeleteDialog, TwoLinkedComponentsAreUnlinkedAndPromptedFirst) {
    // Design days: the high dry-bulb is required.
    const int day = Cmd("DESIGN-DAY");
    const int b = model_->CreateComponent(day, "B");
    const int l1 = model_->CreateComponent(day, "L1"), l2 = model_->CreateComponent(day, "L2");
    model_->CreateComponent(day, "Other");
    model_->SetLike(l1, b);
    model_->SetLike(l2, b);
    autoAcceptRequired = true;
    EXPECT_TRUE(Delete(day, b, [](CDlgDeleteComponent& d) {
        EXPECT_EQ(d.State().counts.linked, 2);
        d.LinkModeButton(kLinkUnlink)->setChecked(true);
        d.OnOK();
    }));
    EXPECT_EQ(model_->NameToReference("B"), 0);
    for (const char* n : {"L1", "L2"}) {
        ASSERT_GT(Ref(n), 0);
        EXPECT_EQ(model_->Like(Ref(n)), 0) << n;
    }
    // The delete dialog, then a prompt for each unlinked day.
    EXPECT_EQ(dialogsRun, (std::vector<std::string>{"CDlgDeleteComponent", "CDlgRequired", "CDlgRequired"}));
    EXPECT_TRUE(document->IsModified());
}

TEST_F(DeleteDialog, ClearingEveryReferringValueDeletes) {
    const int sched = Schedule("Busy");
    Referring(sched, 3);
    EXPECT_TRUE(Delete(Cmd("SCHEDULE"), sched, [](CDlgDeleteComponent& d) {
        EXPECT_EQ(d.State().counts.assignments, 3);
        d.AssignModeButton(kAssignClearAll)->setChecked(true);
        d.OnOK();
    }));
    EXPECT_EQ(model_->NameToReference("Busy"), 0);
    for (const char* s : {"S1", "S2", "S3"}) {
        const int w = model_->Get(Ref(s), Key(Cmd("SPACE"), "PEOPLE-SCHEDULE"), 0).word;
        EXPECT_TRUE(w <= 0 || cindrel::ReservedKindOf(w) != 0) << s << " still names a schedule: " << w;
    }
}

// Asked for each referring value: the rename-and-link dialog's bound list
// offers the empty entry first and every other schedule but the one being
// deleted; choosing an entry stores it.
TEST_F(DeleteDialog, EachReferringValueTakesTheValueChosenInItsList) {
    const int sched = Schedule("Busy");
    Schedule("Quiet");
    Referring(sched, 2);
    std::vector<std::vector<std::string>> offered;
    const auto choose = [&offered](const char* pick) {
        return [&offered, pick](QDialog& d) {
            EXPECT_STREQ(d.metaObject()->className(), "editing::CDlgRenameLink");
            if (d.objectName() != "CDlgRenameLink") return 0;
            auto& r = static_cast<CDlgRenameLink&>(d);
            QComboBox* list = r.ValueList();
            EXPECT_NE(list, nullptr);
            if (!list) return 0;
            std::vector<std::string> items;
            for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
            offered.push_back(items);
            const int at = list->findText(pick);
            EXPECT_GE(at, 0) << pick;
            static_cast<screens::CZqCtrlComboBox*>(list)->Choose(at);
            r.OnOK();
            return d.result();
        };
    };
    const std::string empty = UI(18, 15);
    EXPECT_TRUE(Delete(Cmd("SCHEDULE"), sched, [this, &choose, &empty](CDlgDeleteComponent& d) {
        EXPECT_EQ(d.State().counts.assignments, 2);
        d.AssignModeButton(kAssignAskEach)->setChecked(true);
        // One rename-and-link dialog for each referring value.
        Script(choose("Quiet"));
        Script(choose(empty.c_str()));
        d.OnOK();
    }));
    EXPECT_EQ(model_->NameToReference("Busy"), 0);
    ASSERT_EQ(offered.size(), 2u);
    for (const auto& items : offered) {
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0], UI(18, 15));
        EXPECT_NE(std::find(items.begin(), items.end(), "Quiet"), items.end());
        EXPECT_EQ(std::find(items.begin(), items.end(), "Busy"), items.end()) << "the deleted schedule is offered";
    }
    const int people = Key(Cmd("SPACE"), "PEOPLE-SCHEDULE");
    // (references of later schedules move down when one is deleted)
    EXPECT_EQ(model_->Get(Ref("S1"), people, 0).word, SymbolOf(Ref("Quiet")));
    const int w = model_->Get(Ref("S2"), people, 0).word;
    EXPECT_TRUE(w <= 0 || cindrel::ReservedKindOf(w) != 0) << "S2 still names a schedule: " << w;
}

TEST_F(DeleteDialog, ARefusalAfterTheLinksPutsThemBackAndCancelChangesNothing) {
    // A link target comes before the components linked to it.
    Schedule("Target");
    const int b = Schedule("B");
    const int l1 = Schedule("L1"), l2 = Schedule("L2");
    model_->SetLike(l1, b);
    model_->SetLike(l2, b);
    Referring(b, 2);
    const std::string before = Dump();
    EXPECT_FALSE(Delete(Cmd("SCHEDULE"), b, [this](CDlgDeleteComponent& d) {
        // Both links go to Target, then the values are asked for one by one
        // and the answers leave them: the delete is refused.
        d.LinkModeButton(kLinkToChosen)->setChecked(true);
        d.LinkTargetList()->setCurrentIndex(d.LinkTargetList()->findText("Target"));
        d.m_ask.value = [](const ReferringValue&) {};
        d.OnOK();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, UI(25, 45));
        EXPECT_EQ(model_->Like(Ref("L1")), Ref("B"));
        EXPECT_EQ(model_->Like(Ref("L2")), Ref("B"));
    }));
    EXPECT_EQ(Dump(), before);
}

TEST_F(DeleteDialog, ARefusalAfterClearingSomeValuesWritesThemBack) {
    const int b = Schedule("B");
    Schedule("Other");
    Referring(b, 2);
    const std::string before = Dump();
    EXPECT_FALSE(Delete(Cmd("SCHEDULE"), b, [this](CDlgDeleteComponent& d) {
        // Mode 0: the first value is pointed at Other by the answer, the
        // second is left: refused, and the first is written back.
        const int other = SymbolOf(Ref("Other"));
        d.m_ask.value = [this, other](const ReferringValue& v) {
            if (v.component == Ref("S1")) model_->SetSymbol(v.component, v.keyword, v.element, other);
        };
        d.OnOK();
        EXPECT_EQ(boxes.back().text, UI(25, 45));
    }));
    EXPECT_EQ(Dump(), before);
}

TEST_F(DeleteDialog, MoreThanAHundredReferringValuesRefuse) {
    const int sched = Schedule("Busy");
    Referring(sched, 101);
    EXPECT_FALSE(Delete(Cmd("SCHEDULE"), sched, [this](CDlgDeleteComponent& d) {
        EXPECT_EQ(d.State().counts.assignmentResult, 1);
        d.AssignModeButton(kAssignClearAll)->setChecked(true);
        d.OnOK();
        EXPECT_EQ(boxes.back().text, UI(25, 48));
    }));
    EXPECT_GT(model_->NameToReference("Busy"), 0);
}

}  // namespace
