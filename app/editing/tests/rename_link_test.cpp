// The rename-and-link dialog over the data model: the name checks of
// modes 0 and 4 with their messages, the stored name, and the link lists of
// modes 1 and 2.
#include "editing/rename_link_dialog.h"

#include "editing_fixture.h"

#include "cindrel/model.h"
#include "extora/extora.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace editing;

// Drives CDlgRenameLink by filling in its name edit or picking in its link list and calling OnOK,
// then compares the dialog's result, the message boxes the fixture collected and the model. In
// modes 0, 1 and 2 the component is made the active reference before the dialog is built or run,
// while mode 4 gets its name through the constructor. The mode 1 test goes through the main frame
// instead, so its dialog is handled by a script queued beforehand.
class RenameLink : public edtest::EditingTest {
protected:
    int Schedule(const char* name) { return model_->CreateComponent(Cmd("SCHEDULE"), name); }
};

TEST_F(RenameLink, ModeZeroChecksTheNameAndStoresIt) {
    NewComponent("SPACE", "Other");
    const int office = NewComponent("SPACE", "Office");
    // typed name, the message's text (0: accepted)
    const std::pair<const char*, int> cases[] = {
        {"   ", 23}, {"", 19}, {"SPACE", 20}, {"Other", 21}, {"Office", 0}, {"Corner Office", 0},
    };
    // The refused rows expect the stored name to be still "Office", and the last row really
    // renames the component, so a refused row added after "Corner Office" would fail.
    for (const auto& [name, text] : cases) {
        // The constructor is given no component, so the one to rename has to be active by now.
        SetActiveVetraReference(office, 0);
        boxes.clear();
        CDlgRenameLink d(kRename, Cmd("SPACE"), nullptr);
        d.NameEdit()->setText(name);
        d.OnOK();
        if (text == 0) {
            EXPECT_EQ(d.result(), QDialog::Accepted) << name;
            EXPECT_TRUE(boxes.empty()) << name;
            EXPECT_EQ(d.Name(), name);
            EXPECT_EQ(model_->Name(office), name);
        } else {
            EXPECT_NE(d.result(), QDialog::Accepted) << name;
            ASSERT_EQ(boxes.size(), 1u) << name;
            EXPECT_EQ(boxes[0].text, UI(18, text)) << name;
            EXPECT_EQ(model_->Name(office), "Office") << name;
        }
    }
}

TEST_F(RenameLink, ModeFourRefusesTheNameInUse) {
    NewComponent("SPACE", "Office");
    CDlgRenameLink d(kLibraryName, Cmd("SPACE"), nullptr, "Office");
    EXPECT_EQ(d.NameEdit()->text(), "Office");
    // A refusal leaves the dialog usable: the same object then takes "Office 2" and accepts.
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(18, 21));
    d.NameEdit()->setText("Office 2");
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Name(), "Office 2");
}

TEST_F(RenameLink, ModeOneOffersNoLinkFirstAndUnlinkingPrompts) {
    // Design days: the high dry-bulb is required.
    const int a = model_->CreateComponent(Cmd("DESIGN-DAY"), "A");
    model_->CreateComponent(Cmd("DESIGN-DAY"), "B");
    const int c = model_->CreateComponent(Cmd("DESIGN-DAY"), "C");
    model_->SetLike(c, a);
    SetActiveVetraReference(c, 0);
    autoAcceptRequired = true;
    // EditComponentLink runs the dialog inside its own call, so the script has to be queued first.
    Script([this, a](QDialog& dlg) {
        auto& d = static_cast<CDlgRenameLink&>(dlg);
        EXPECT_EQ(d.LinkList()->itemText(0).toStdString(), UI(15, 0));
        // The list opens on the present link, A, not on the "no link" entry at index 0; C itself
        // is left out of the three entries.
        EXPECT_EQ(d.LinkList()->currentData().toInt(), a);
        EXPECT_EQ(d.LinkList()->count(), 3);  // no link, A, B
        d.LinkList()->setCurrentIndex(0);
        d.OnOK();
        return d.result();
    });
    EXPECT_EQ(mainFrame->EditComponentLink(Cmd("DESIGN-DAY"), c), 1);
    EXPECT_EQ(model_->Like(c), 0);
    EXPECT_NE(std::find(dialogsRun.begin(), dialogsRun.end(), "CDlgRequired"), dialogsRun.end()) << dialogsRun.size();
}

TEST_F(RenameLink, ModeTwoNeverOffersTheComponentDeleted) {
    const int a = Schedule("A");
    Schedule("B");
    const int c = Schedule("C");
    model_->SetLike(c, a);
    SetActiveVetraReference(c, 0);
    CDlgRenameLink d(kRelink, Cmd("SCHEDULE"), nullptr);
    // A is the component C is linked to, and it must be missing at each index; item data 0 marks
    // the "no link" entry.
    for (int i = 0; i < d.LinkList()->count(); ++i) EXPECT_NE(d.LinkList()->itemData(i).toInt(), a);
    EXPECT_EQ(d.LinkList()->itemData(0).toInt(), 0);
    d.LinkList()->setCurrentIndex(d.LinkList()->findText("B"));
    d.OnOK();
    EXPECT_EQ(d.ChosenLinkage(), Ref("B"));
    EXPECT_EQ(model_->Like(c), a);  // mode 2 only chooses
}

}  // namespace
