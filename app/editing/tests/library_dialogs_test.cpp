// The library save dialogs: the options read from the preferences, the
// entry's name checks with their messages, and a save of a component with
// its children and the components they refer to.
#include "editing/library_dialogs.h"

#include "editing_fixture.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"
#include "util/value_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "vaultry/vaultry.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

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

// A space with two walls that share a construction, saved with its children
// and the components they refer to: each is named when its turn comes (the
// space first, then each wall and what the wall refers to) and written once,
// after what it needs (the construction, the walls, then the space); a name
// used earlier in the same save is refused with 10/156 and asked again.
TEST_F(LibraryDialogs, ASpaceIsSavedWithItsChildrenEachOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("library-save-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Standard.lib", std::ios::binary) << "$CATEGORY SPACE 1 Offices\r\n";
    std::ofstream(dir / "user.lib", std::ios::binary) << "$ user library\r\n";
    vaultry::CloseAll();
    vaultry::SetLibraryFolder(dir.string());
    vaultry::SetCommandLookup([](const char* n) { return KLOOMGetVetraCommandIndex(n, 0); });
    CVetraLibrary* user = nullptr;
    const int number = Vaultry_GetLibraryByFilename(&user, (dir / "user.lib").string().c_str(), "");
    ASSERT_GT(number, 0);
    const int space = NewComponent("SPACE", "Office");
    model_->SetNumber(space, Key(Cmd("SPACE"), "AREA"), 0, 1500.0f);
    const int wall = Cmd("EXTERIOR-WALL");
    const int con = model_->CreateComponent(Cmd("CONSTRUCTION"), "Shared Con");
    model_->SetNumber(con, Key(Cmd("CONSTRUCTION"), "ABSORPTANCE"), 0, 0.7f);
    for (const char* w : {"W1", "W2"}) {
        const int ref = model_->CreateComponent(wall, w, space);
        model_->SetSymbol(ref, Key(wall, "CONSTRUCTION"), 0, model_->SymbolOfReference(con));
    }
    // Each save dialog: the name it is given (the second "Lib W1" is refused
    // and the dialog asked again).
    std::vector<std::string> asked;
    const auto answer = [this, &asked](const char* name) {
        Script([&asked, name](QDialog& d) {
            auto& dialog = static_cast<CDlgLibrarySaveComponent&>(d);
            asked.push_back(dialog.NameEdit()->text().toStdString());
            dialog.NameEdit()->setText(name);
            dialog.OnOK();
            return d.result();
        });
    };
    for (const char* name : {"Lib Office", "Lib W1", "Lib W1", "Lib Con", "Lib W2"}) answer(name);
    LibrarySave save;
    save.library = number;
    save.file = (dir / "user.lib").string();
    save.options.children = true;
    save.options.reference = true;
    ASSERT_EQ(WriteComponentToLibrary(save, Cmd("SPACE"), space, nullptr), 1);
    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"Office", "W1", "Shared Con", "Shared Con", "W2"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 156));
    std::ifstream in(dir / "user.lib", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> entries;
    for (std::size_t at = text.find("$LIBRARY-ENTRY "); at != std::string::npos; at = text.find("$LIBRARY-ENTRY ", at + 1)) {
        std::string name = text.substr(at + 15, 32);
        name.erase(name.find_last_not_of(' ') + 1);
        entries.push_back(name);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Lib Con", "Lib W1", "Lib W2", "Lib Office"}));
    // The library read again holds them, the space under its category.
    ASSERT_EQ(user->m_entries.GetSize(), 4);
    EXPECT_EQ(user->m_entries.GetAt(3).m_name, "Lib Office");
    EXPECT_EQ(user->m_entries.GetAt(3).m_category, 1);
    vaultry::CloseAll();
    vaultry::SetLibraryFolder("");
    fs::remove_all(dir);
}

// Create from library (the data screens' "from library" entry): the library
// dialog's entry makes a component under its name with the entry's values;
// the same entry again asks another name (rename-and-link mode 4).
TEST_F(LibraryDialogs, ACreationFromTheLibraryTakesTheEntrysNameAndValues) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("library-create-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Standard.lib", std::ios::binary)
        << "$CATEGORY GLASS-TYPE 1 Glazing\r\n"
           "$LIBRARY-ENTRY Tinted                          GLASS-TYPE      1\r\n$Tinted glass\r\n"
           "   SHADING-COEF = 0.55\r\n   GLASS-CONDUCT = 0.8\r\n   ..\r\n";
    vaultry::CloseAll();
    vaultry::SetLibraryFolder(dir.string());
    vaultry::SetCommandLookup([](const char* n) { return KLOOMGetVetraCommandIndex(n, 0); });
    util::WriteINIString("paths", "KelvoPath", (dir.string() + "/").c_str());
    const int glass = Cmd("GLASS-TYPE");
    const auto pick = [this] {
        Script([](QDialog& d) {
            auto& library = static_cast<CDlgLibrary&>(d);
            EXPECT_EQ(library.Entries()->currentText().toStdString(), "Tinted");
            library.OnOK();
            return d.result();
        });
    };
    pick();
    ASSERT_EQ(mainFrame->CreateComponentFromLibrary(glass, nullptr, false, 0), 1);
    const int made = Ref("Tinted");
    ASSERT_GT(made, 0);
    EXPECT_FLOAT_EQ(model_->Get(made, Key(glass, "SHADING-COEF"), 0).number, 0.55f);
    EXPECT_FLOAT_EQ(model_->Get(made, Key(glass, "GLASS-CONDUCT"), 0).number, 0.8f);
    EXPECT_EQ(model_->Get(made, Key(glass, "GLASS-CONDUCT"), 0).status, cindrel::kStatusLibrary);
    EXPECT_TRUE(document->IsModified());
    // Again: the name is taken, another is asked for.
    pick();
    Script([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "CDlgRenameLink");
        auto* edit = d.findChild<QLineEdit*>("31931");
        EXPECT_NE(edit, nullptr);
        if (!edit) return 0;
        EXPECT_EQ(edit->text().toStdString(), "Tinted");
        edit->setText("Tinted 2");
        static_cast<screens::CZqDialog&>(d).OnOK();
        return d.result();
    });
    ASSERT_EQ(mainFrame->CreateComponentFromLibrary(glass, nullptr, false, 0), 1);
    ASSERT_GT(Ref("Tinted 2"), 0);
    EXPECT_FLOAT_EQ(model_->Get(Ref("Tinted 2"), Key(glass, "SHADING-COEF"), 0).number, 0.55f);
    EXPECT_TRUE(scripts.empty());
    util::WriteINIString("paths", "KelvoPath", nullptr);
    vaultry::CloseAll();
    vaultry::SetLibraryFolder("");
    fs::remove_all(dir);
}

}  // namespace
