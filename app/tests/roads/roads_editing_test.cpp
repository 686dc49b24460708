// The roads of the input-file errors and of a data control's quick menu:
// a hand-written input file with errors opened at the start (the
// announcement, the error manager, an error's component edited and
// re-evaluated), and the range viewer, the expression dialog and the
// user-default editor reached from the quick menu of a space's control.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "editing/error_manager.h"
#include "editing/value_viewers.h"
#include "screens/bound_controls.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "shell/nav_bar.h"
#include "views/tree_view_project.h"
#include "util/ui_strings.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

namespace road {
namespace {

std::string UI(int group, int index) {
    const char* t = util::GetUIString(group, index);
    return t ? t : "";
}

int Command(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
int Keyword(const char* command, const char* keyword) {
    return KLOOMGetVetraKeywordIndex(keyword, Command(command), 1);
}
int Dbid(const char* command, const char* keyword) {
    return Extora_ComKeyArrToDBID(Command(command), Keyword(command, keyword), 0);
}
void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(static_cast<QAbstractButton*>(w), Qt::LeftButton);
}

class EditingRoad : public ProgramRoad {
protected:
    // The input file opened at the first start through "Select an existing
    // project" and "Create Project from Vetra File".
    void OpenAtStart(const std::string& inputFile) {
        UserSetting("preferences", "ShowQMRangeDefault", "1");
        UserSetting("preferences", "ShowQMUserDefault", "1");
        UserSetting("preferences", "AllowInputExpressions", "1");
        OnDialog("CDlgStartLoad", [](QDialog& d) {
            Click(Child(&d, "1007"));
            Click(Child(&d, "1"));
        });
        AnswerFile(inputFile);
        OnDialog("CDlgVetraToProject", [](QDialog& d) { Click(Child(&d, "1")); });
    }
    views::CTreeViewProject* Tree() const {
        return qobject_cast<views::CTreeViewProject*>(Frame()->ProjectTreeView());
    }
    void OpenModule(int module) {
        QTest::mouseClick(Frame()->ModuleButton(module), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([this, module] { return Tree()->CurrentModule() == module && Tree()->IsBuilt(); }));
        Settle();
    }
    // The space's properties dialog from the tree's menu ("Properties...").
    void OpenSpaceProperties(const std::string& space) {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItem* i : Tree()->findItems(QString::fromStdString(space), Qt::MatchExactly | Qt::MatchRecursive))
            item = i;
        ASSERT_NE(item, nullptr);
        Tree()->scrollToItem(item);
        const QPoint at = Tree()->visualItemRect(item).center();
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
        Settle();
        OnMenu("Properties...");
        QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Tree()->viewport(), &menu);
    }
    static screens::CZqCtrlEdit* EditOf(QWidget& dialog, int dbid) {
        for (screens::CZqCtrlEdit* e : dialog.findChildren<screens::CZqCtrlEdit*>())
            if (e->Bound().dbid == dbid && e->isVisible()) return e;
        return nullptr;
    }
    static QPushButton* ButtonOf(QWidget& dialog, int id) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->property("zqControlId").toInt() == id || b->objectName() == QString::number(id)) return b;
        return nullptr;
    }
    static void Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The error node of the component under the command node.
    static QTreeWidgetItem* ErrorItem(QTreeWidget* tree, const std::string& component) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->parent() && !(*it)->parent()->parent() && (*it)->text(0).toStdString() == component &&
                (*it)->childCount() > 0)
                return (*it)->child(0);
        return nullptr;
    }
    static void ClickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item) {
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static std::string StoreText(const std::vector<shell::VetraErrorStore>& store) {
        std::string s;
        for (const auto& e : store)
            s += std::to_string(e.command) + "/" + std::to_string(e.symbol) + " " + std::to_string(e.code) + ": " +
                 e.message + " | ";
        return s;
    }
};

// The office with negative widths of the spaces South and East and a
// thirteenth month of the design day Winter, opened at the first start:
// the announcement with the count, the log path and the prompt, Continue
// the default; then the error manager by command and component; South's
// error shown, both collapse states, South edited (WIDTH 100) from the
// manager: South's errors go, East's and Winter's stay.
TEST_F(EditingRoad, OpenAnInputFileWithErrors) {
    const std::string input = Source() + "/app/tests/roads/data/office-errors.inp";
    OpenAtStart(input);
    std::string message, path, prompt;
    bool continueIsDefault = false;
    OnDialog("CDlgVetraError", [&](QDialog& d) {
        auto& e = static_cast<editing::CDlgVetraError&>(d);
        message = e.MessageText().toStdString();
        path = e.PathText().toStdString();
        prompt = e.PromptText().toStdString();
        continueIsDefault = e.ContinueButton()->isDefault() && !e.ExitButton()->isDefault();
        Grab(&d, "input-errors");
        Click(e.ContinueButton());
    });
    std::vector<std::string> rows;
    std::string southMessage, southShown, southInput, collapsedText, afterEdit;
    bool editShown = false, placeholderSeen = false;
    std::string collapseTexts[2];
    OnDialog("CDlgVetraErrors", [&](QDialog& d) {
        auto& m = static_cast<editing::CDlgVetraErrors&>(d);
        for (QTreeWidgetItemIterator it(m.Tree()); *it; ++it) {
            const int depth = (*it)->parent() ? ((*it)->parent()->parent() ? 2 : 1) : 0;
            rows.push_back(std::string(static_cast<size_t>(depth), '-') + (*it)->text(0).toStdString());
        }
        QTreeWidgetItem* south = ErrorItem(m.Tree(), "South");
        ClickTreeItem(m.Tree(), south);
        southShown = m.ErrorText().toStdString();
        southInput = m.InputText().toStdString();
        editShown = m.EditButton()->isVisible() && m.EditButton()->text().toStdString() == UI(48, 3);
        if (south) {
            const int index = south->data(0, Qt::UserRole).toInt();
            southMessage = App().m_document->m_errorStore[static_cast<size_t>(index)].message;
        }
        Grab(&d, "error-manager");
        Click(m.CollapseButton());
        collapseTexts[0] = m.CollapseButton()->text().toStdString();
        collapsedText = m.ErrorText().toStdString();
        Click(m.CollapseButton());
        collapseTexts[1] = m.CollapseButton()->text().toStdString();
        // The edit: South's properties, WIDTH 100, OK.
        ClickTreeItem(m.Tree(), ErrorItem(m.Tree(), "South"));
        OnDialog("screens::CZqTabDialog", [this](QDialog& p) {
            screens::CZqCtrlEdit* width = EditOf(p, Dbid("SPACE", "WIDTH"));
            EXPECT_NE(width, nullptr) << "the properties dialog shows no WIDTH";
            if (width) Type(width, "100");
            if (QPushButton* ok = ButtonOf(p, 1)) QTest::mouseClick(ok, Qt::LeftButton);
            else p.accept();
        });
        Click(m.EditButton());
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        for (QTreeWidgetItemIterator it(m.Tree()); *it; ++it) afterEdit += (*it)->text(0).toStdString() + " | ";
        placeholderSeen = afterEdit.find(UI(48, 8)) != std::string::npos;
        Grab(&d, "error-manager-after-edit");
        Click(ButtonOf(d, 1253));
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }, 30000))
        << "the project did not open; boxes: " << (boxLog_.empty() ? std::string() : boxLog_.front());
    Settle();
    // The announcement.
    const std::vector<shell::VetraErrorStore>& store = App().m_document->m_errorStore;
    std::string counted = UI(41, 0);
    EXPECT_NE(message.find(std::to_string(App().m_document->m_inputErrors)), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.find(' ')), counted.substr(counted.find(' '))) << message;
    EXPECT_NE(path.find("office-errors"), std::string::npos) << path;
    EXPECT_EQ(prompt, UI(41, 2));
    EXPECT_TRUE(continueIsDefault);
    // The tree: the design day's and the spaces' errors, each space its own node.
    const std::string tree = [&] {
        std::string s;
        for (const auto& r : rows) s += r + "\n";
        return s;
    }();
    EXPECT_NE(tree.find("\n-Winter\n--"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n-South\n--"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n-East\n--"), std::string::npos) << tree;
    EXPECT_FALSE(placeholderSeen) << afterEdit;
    // The selected error: its whole message, the input and its underline.
    EXPECT_FALSE(southMessage.empty());
    EXPECT_EQ(southShown, southMessage);
    EXPECT_NE(southInput.find('\n'), std::string::npos) << southInput;
    EXPECT_TRUE(editShown);
    EXPECT_EQ(collapseTexts[0], UI(48, 10));
    EXPECT_EQ(collapsedText, UI(48, 11));
    EXPECT_EQ(collapseTexts[1], UI(48, 9));
    // After the edit: South's errors gone, East's and Winter's stay listed.
    EXPECT_EQ(afterEdit.find("South |"), std::string::npos) << afterEdit;
    EXPECT_NE(afterEdit.find("East |"), std::string::npos) << afterEdit;
    EXPECT_NE(afterEdit.find("Winter |"), std::string::npos) << afterEdit;
    const int south = cindrel::CurrentModel()->NameToReference("South");
    float width = 0;
    int reserved = 0;
    ASSERT_EQ(Extora_RetrieveFloat(Dbid("SPACE", "WIDTH"), &width, &reserved, south, -1) > 0, true);
    EXPECT_FLOAT_EQ(width, 100.0f);
    bool eastListed = false, southListed = false;
    const int southSymbol = VetraExpGetSymbolIndexOfReference(south);
    for (const auto& e : store) {
        if (e.command == Command("SPACE") && e.symbol == southSymbol) southListed = true;
        if (e.command == Command("SPACE") && e.symbol != southSymbol && e.symbol > 0) eastListed = true;
    }
    EXPECT_FALSE(southListed) << StoreText(store);
    EXPECT_TRUE(eastListed) << StoreText(store);
}

}  // namespace
}  // namespace road
