// The library save dialogs: the options read from the preferences and the
// entry's name checks with their messages.
#include "editing/library_dialogs.h"

#include "editing_fixture.h"

#include "platform/msgbox.h"
#include "util/ini_settings.h"
#include "util/value_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace editing;

class LibraryDialogs : public edtest::EditingTest {};

TEST_F(LibraryDialogs, TheSaveOptionsComeFromThePreferences) {
    const int space = NewComponent("SPACE", "Office");
    for (const char* key : {"LibSaveLibrary", "LibSaveLinked", "LibSaveChildren", "LibSaveReference", "LibSaveUserData",
                            "LibSaveUserDef", "LibSaveCompliance"})
        util::WriteINIString("preferences", key, nullptr);
    {
        CDlgLibrarySaveOptions d(Cmd("SPACE"), space, nullptr);
        // The defaults: all but the children; compliance off and disabled without a ruleset.
        for (int id : {1153, 1154, 1138, 1151, 1152}) EXPECT_TRUE(d.Box(id)->isChecked()) << id;
        EXPECT_FALSE(d.Box(1137)->isChecked());
        EXPECT_FALSE(d.Box(1155)->isChecked());
        EXPECT_FALSE(d.Box(1155)->isEnabled());
    }
    util::WriteINIInt("preferences", "LibSaveChildren", 1);
    util::WriteINIInt("preferences", "LibSaveLinked", 0);
    util::g_bComplianceRulesetActive = 1;
    CDlgLibrarySaveOptions d(Cmd("SPACE"), space, nullptr);
    EXPECT_TRUE(d.Box(1137)->isChecked());
    EXPECT_FALSE(d.Box(1154)->isChecked());
    EXPECT_TRUE(d.Box(1155)->isEnabled());
    EXPECT_TRUE(d.Box(1155)->isChecked());
    EXPECT_TRUE(d.Options().children);
    util::g_bComplianceRulesetActive = 0;
    util::WriteINIString("preferences", "LibSaveChildren", nullptr);
    util::WriteINIString("preferences", "LibSaveLinked", nullptr);
}

TEST_F(LibraryDialogs, TheEntryNameIsChecked) {
    const int space = NewComponent("SPACE", "Office");
    CDlgLibrarySaveComponent d(Cmd("SPACE"), space, {"Offices", "Retail", "Schools"}, {"Corner Office   ", "Lobby"},
                               {"Open Plan"}, nullptr);
    EXPECT_EQ(d.CategoryList()->currentIndex(), 1);
    EXPECT_EQ(d.NameEdit()->text(), "Office");
    // typed name, the box's text ("" none), the answer, accepted
    const std::tuple<const char*, int, int, bool> cases[] = {
        {"", 9, 0, false},           {"corner office", 10, 0, false}, {"LOBBY", 10, 0, false},
        {"Open Plan", 11, platform::IDNO, false}, {"Open Plan", 11, platform::IDYES, true},
        {"Reception", 0, 0, true},
    };
    for (const auto& [name, text, answer, accepted] : cases) {
        boxes.clear();
        answers.clear();
        if (answer) answers.push_back(answer);
        d.setResult(0);
        d.NameEdit()->setText(name);
        d.OnOK();
        EXPECT_EQ(d.result() == QDialog::Accepted, accepted) << name;
        if (text) {
            ASSERT_EQ(boxes.size(), 1u) << name;
            EXPECT_EQ(boxes[0].text, UI(38, text)) << name;
        } else {
            EXPECT_TRUE(boxes.empty()) << name;
        }
    }
    d.OnAbort();
    EXPECT_EQ(d.result(), kLibrarySaveAbort);
}

}  // namespace
