// The roads of the input-file errors and of a data control's quick menu:
// a hand-written input file with errors opened at the start (the
// announcement, the error manager, an error's component edited and
// re-evaluated), and the range viewer, the expression dialog and the
// user-default editor reached from the quick menu of a space's control;
// the keyword and context help of a wizard screen's control.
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
#include "util/zq_messages.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "orlimo/orlimo.h"
#include "pondwick/wizard_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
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

// Records the restore-default message a dialog receives.
struct RestoreWatch : QObject {
    bool seen = false;
    long w = 0, l = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == util::WM_ZQ_QMRESTOREDEFAULT)
            if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
                seen = true;
                w = static_cast<long>(m->wParam());
                l = static_cast<long>(m->lParam());
            }
        return false;
    }
};

class EditingRoad : public ProgramRoad {
protected:
    // File > New with the office open: the schematic-design wizard chosen
    // (its image button), the script run on its screen 2, the office's
    // changes not saved, the new building confirmed.
    void OnTheSchematicWizardsSecondScreen(std::function<void(CSolvaneWizardDlg&)> script) {
        OnDialog("shell::CDlgWizardChoice", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
        });
        OnDialog("CSolvaneWizardDlg", [script](QDialog& dialog) {
            auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
            script(d);
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        ExpectBox("Save changes to", platform::IDNO);
        ExpectBox("replaces the building description", platform::IDOK);
        ChooseMenu("File", "New");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
        Settle(100);
    }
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
    void OpenSpaceProperties(const std::string& space) { OpenTreeItemProperties(space); }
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
    // The user's choice in the load window: no pause at each error.
    UserSetting("preferences", "PauseOnVetraErrors", "0");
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


// The office's space South, its properties dialog, the quick menu of its
// AREA edit (WIDTH where the page shows no AREA): "Range / Default
// Information" shows the viewer (its command and keyword row, the range,
// the values and units) and from it the expression dialog; the user-default
// editor stores 1,200 as AREA's user default (status 7); the expression
// form stores an expression (status 6); both survive save and reopen.
TEST_F(EditingRoad, QuickMenuViewersOfASpace) {
    OpenAtStart(Source() + "/examples/office.inp");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }, 30000));
    Settle();
    OpenModule(1);
    std::string keyword = "AREA";
    std::vector<editing::ViewerLine> lines;
    std::string componentExpression, userExpression, defaultExpression, userButton;
    bool expressionButtonEnabled = false, viewerKeywordRow = false;
    const char* expression = "1000 + 250";
    bool stayedOnBadExpression = false, fixedPitch = false;
    std::string selectedBad;
    std::string componentAfter, componentButtonAfter;
    OnDialog("screens::CZqTabDialog", [&](QDialog& d) {
        screens::CZqCtrlEdit* edit = EditOf(d, Dbid("SPACE", "AREA"));
        if (!edit) {
            keyword = "WIDTH";
            edit = EditOf(d, Dbid("SPACE", "WIDTH"));
        }
        ASSERT_NE(edit, nullptr);
        // 32819: the viewer, and the expression dialog from it.
        OnMenu(UI(10, 145));
        OnDialog("CDlgViewRangeDefault", [&](QDialog& v) {
            auto& viewer = static_cast<editing::CDlgViewRangeDefault&>(v);
            lines = viewer.Lines();
            expressionButtonEnabled = viewer.ExpressionButton()->isEnabled();
            Grab(&v, "range-viewer");
            OnDialog("CDlgExpression", [&](QDialog& x) {
                auto& e = static_cast<editing::CDlgExpression&>(x);
                componentExpression = e.ComponentExpression();
                userExpression = e.UserDefaultExpression();
                userButton = e.UserDefaultButton()->text().toStdString();
                Grab(&x, "expression-dialog");
                Click(ButtonOf(x, 1));
            });
            Click(viewer.ExpressionButton());
            Click(ButtonOf(v, 1));
        });
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        // 32820: the user default, a value.
        OnMenu(UI(10, 146));
        OnDialog("CDlgViewUserDefault", [&](QDialog& u) {
            auto& e = static_cast<editing::CDlgViewUserDefault&>(u);
            EXPECT_FALSE(e.ExpressionForm());
            ASSERT_NE(e.ValueEdit(), nullptr);
            Type(e.ValueEdit(), "1200");
            EXPECT_TRUE(e.Radio(31895)->isChecked());
            Grab(&u, "user-default-editor");
            Click(ButtonOf(u, 1));
        });
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        // 32821: the expression form.
        OnMenu(UI(10, 172));
        OnDialog("CDlgViewUserDefault", [&](QDialog& u) {
            auto& e = static_cast<editing::CDlgViewUserDefault&>(u);
            EXPECT_TRUE(e.ExpressionForm());
            e.ExpressionEdit()->setFocus();
            // A text the data model cannot read: its review refused (OK
            // undoes), the editor stays open.
            e.ExpressionEdit()->setPlainText("{1000 + 250}");
            ExpectBox("cannot be read", platform::IDOK);
            Click(ButtonOf(u, 1));
            stayedOnBadExpression = u.isVisible();
            // The characters the data model could not read are selected.
            selectedBad = e.ExpressionEdit()->textCursor().selectedText().toStdString();
            e.ExpressionEdit()->setPlainText(expression);
            Grab(&u, "expression-editor");
            Click(ButtonOf(u, 1));
        });
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        // The expression dialog again: the component's expression and the
        // user default's, in fixed-pitch edits.
        OnMenu(UI(10, 145));
        OnDialog("CDlgViewRangeDefault", [&](QDialog& v) {
            OnDialog("CDlgExpression", [&](QDialog& x) {
                auto& e = static_cast<editing::CDlgExpression&>(x);
                componentAfter = e.ComponentExpression();
                componentButtonAfter = e.ComponentButton()->text().toStdString();
                if (auto* shown = x.findChild<QPlainTextEdit*>("31883")) fixedPitch = shown->font().fixedPitch();
                Grab(&x, "expression-dialog-with-expressions");
                Click(ButtonOf(x, 1));
            });
            Click(ButtonOf(v, 31887));
            Click(ButtonOf(v, 1));
        });
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        if (QPushButton* cancel = ButtonOf(d, 2)) QTest::mouseClick(cancel, Qt::LeftButton);
        else d.reject();
    });
    OpenSpaceProperties("South");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    // The viewer's lines.
    std::string all;
    for (const auto& l : lines) all += l.text + (l.value.empty() ? "" : " = " + l.value) + "\n";
    for (const auto& l : lines)
        if (l.text.rfind(UI(33, 5) + "SPACE", 0) == 0 && l.text.find(UI(33, 6) + keyword) != std::string::npos)
            viewerKeywordRow = true;
    EXPECT_TRUE(viewerKeywordRow) << all;
    EXPECT_NE(all.find(UI(33, 13) + UI(33, 15) + UI(33, 17) + "0"), std::string::npos) << all;
    EXPECT_NE(all.find(UI(33, 20)), std::string::npos) << all;
    EXPECT_TRUE(expressionButtonEnabled);
    EXPECT_TRUE(stayedOnBadExpression);
    EXPECT_EQ(selectedBad, "{");
    EXPECT_EQ(componentAfter, expression);
    EXPECT_EQ(componentButtonAfter, UI(34, 9));
    EXPECT_TRUE(fixedPitch);
    EXPECT_TRUE(componentExpression.empty());
    EXPECT_TRUE(userExpression.empty());
    EXPECT_EQ(userButton, UI(34, 12));
    // The stores.
    auto check = [&](const char* when) {
        const int south = cindrel::CurrentModel()->NameToReference("South");
        ASSERT_GT(south, 0) << when;
        float value = 0;
        const int status = VetraRetrieveDefault(1, Command("SPACE"), Keyword("SPACE", keyword.c_str()), &value, 0, south, -1);
        EXPECT_EQ(status, 7) << when;
        EXPECT_FLOAT_EQ(value, 1200.0f) << when;
        const int dbid = Dbid("SPACE", keyword.c_str());
        EXPECT_EQ(Extora_GetDataStatus(dbid, south), 6) << when;
        char text[4096] = {0};
        CindrelGetExpressionText(Command("SPACE"), Keyword("SPACE", keyword.c_str()), 0, south, text, -1, -1);
        EXPECT_STREQ(text, expression) << when;
    };
    check("after the edits");
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    const fs::path project = projects_ / "office" / "office.zq2";
    Quit();
    ASSERT_TRUE(Start({QString::fromStdString(project.string())}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); }));
    Settle();
    check("reopened");
    EXPECT_EQ(boxLog_.size(), 1u) << boxLog_.back();
}


// The quick menu of the space South's WIDTH edit in its properties dialog:
// its first keyword topic (31501) and its first command topic (31521) open
// their help pages, the first closed for the second; "Restore
// Default" (32818) posts the restore to the dialog with the component
// offset + 1 and WIDTH's identifier, and the focus returns to the edit.
TEST_F(EditingRoad, RestoreDefaultAndTopicsFromTheQuickMenu) {
    OpenAtStart(Source() + "/examples/office.inp");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }, 30000));
    Settle();
    std::vector<std::string> opened;
    Frame()->m_services.openDocument = [&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    OpenModule(1);
    const int south = cindrel::CurrentModel()->NameToReference("South");
    const int width = Keyword("SPACE", "WIDTH");
    long restoreW = 0, restoreL = 0;
    bool restoreFocus = false;
    OnDialog("screens::CZqTabDialog", [&](QDialog& d) {
        screens::CZqCtrlEdit* edit = EditOf(d, Dbid("SPACE", "WIDTH"));
        ASSERT_NE(edit, nullptr);
        OnMenu(UI(10, 58));
        OnMenu("SPACE [WIDTH - SPACE], from Input Commands");
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        // The command's first topic (31521).
        OnMenu(UI(10, 59));
        OnMenu("SPACE [SPACE], from Input Commands");
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        // "Restore Default": the message reaches the dialog with the
        // component offset + 1 and the item's identifier.
        RestoreWatch watch;
        d.installEventFilter(&watch);
        OnMenu(UI(10, 60));
        QTest::mouseClick(edit, Qt::RightButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        ASSERT_TRUE(WaitUntil([&watch] { return watch.seen; }, 2000));
        d.removeEventFilter(&watch);
        restoreW = watch.w;
        restoreL = watch.l;
        restoreFocus = QApplication::focusWidget() == edit;
        if (QPushButton* ok = ButtonOf(d, 1)) QTest::mouseClick(ok, Qt::LeftButton);
        else d.accept();
    });
    OpenSpaceProperties("South");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("SPACE.html#WIDTH"), std::string::npos) << opened[0];
    EXPECT_EQ(opened[1].substr(opened[1].size() - 10), "SPACE.html") << opened[1];
    EXPECT_GE(Frame()->m_nHelpWindowsClosed, 1);  // the first topic's window closed for the second
    EXPECT_EQ(restoreL, Dbid("SPACE", "WIDTH"));
    EXPECT_EQ(restoreW, shell::g_quickMenu.reference + 1);
    EXPECT_TRUE(restoreFocus) << "the focus did not return to the edit";
    (void)south;
    (void)width;
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// File > New from the office, the schematic-design wizard's second screen:
// the quick menu of its floor-area edit (a right click) offers keyword and
// context help; "Keyword Help" (32816) opens the edit's own wizard topic,
// "Command Help" (32817, context help) the screen's, both from the wizard help's context
// map; restore default is not offered there. Cancel leaves the wizard.
TEST_F(EditingRoad, KeywordAndContextHelpOnAWizardScreen) {
    StartWithTheExampleOffice();
    std::vector<std::string> opened;
    Frame()->m_services.openDocument = [&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    bool wizardFlag = false, restoreOffered = true;
    int screen = 0;
    ASSERT_NO_FATAL_FAILURE(OnTheSchematicWizardsSecondScreen([&](CSolvaneWizardDlg& d) {
        screen = d.ScreenNumber();
        QWidget* area = d.ControlOf("ShellWiz:FloorArea");
        ASSERT_NE(area, nullptr);
        wizardFlag = Frame()->m_bWizardScreenRunning;
        // A right click: the widget's context-menu event.
        auto rightClick = [area] {
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(4, 4), area->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(area, &e);
        };
        OnMenu(UI(10, 58));
        rightClick();
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        restoreOffered = shell::g_quickMenu.restoreDefaultAvailable != 0;
        OnMenu(UI(10, 59));
        rightClick();
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    }));
    EXPECT_EQ(screen, 2);
    EXPECT_TRUE(wizardFlag);
    EXPECT_FALSE(restoreOffered);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(fs::path(opened[0]), fs::path(Bin()) / "Help" / "wizard" / "floor-area.html");
    EXPECT_EQ(fs::path(opened[1]), fs::path(Bin()) / "Help" / "wizard" / "shell.html");
    EXPECT_FALSE(Frame()->m_bWizardScreenRunning);
    EXPECT_EQ(boxLog_.size(), 2u);  // the two answered above
}

// File > New, the schematic-design wizard's second screen: a floor area
// typed replaces the wizard's default; the right click's "Restore Default"
// puts the default back in the screen and in the project's data.
TEST_F(EditingRoad, RestoreDefaultOnAWizardScreen) {
    StartWithTheExampleOffice();
    Frame()->m_services.openDocument = [](const std::string&) { return true; };  // the help page
    std::string before, typed, after;
    int typedStatus = 0, restoredStatus = 0;
    bool offered = false, offeredBefore = true;
    ASSERT_NO_FATAL_FAILURE(OnTheSchematicWizardsSecondScreen([&](CSolvaneWizardDlg& d) {
        // The screen may be built anew after a change: its edit found each time.
        auto area = [&d] { return qobject_cast<QLineEdit*>(d.ControlOf("ShellWiz:FloorArea")); };
        ASSERT_NE(area(), nullptr);
        const long id = ZIV_GetDatabaseID("ShellWiz:FloorArea");
        auto rightClick = [&area] {
            QLineEdit* edit = area();
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(edit, &e);
        };
        // The wizard's own value: nothing to restore.
        before = area()->text().toStdString();
        OnMenu(UI(10, 58));
        rightClick();
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        offeredBefore = shell::g_quickMenu.restoreDefaultAvailable != 0;
        // Typed by the user.
        area()->setFocus();
        area()->selectAll();
        QTest::keyClicks(area(), "12345");
        QTest::keyClick(area(), Qt::Key_Tab);  // on to the next control (Return would page on)
        Settle();
        ASSERT_NE(area(), nullptr);
        typed = area()->text().toStdString();
        typedStatus = ZIV_GetBDDataStatus(id);
        OnMenu(UI(10, 60));
        rightClick();
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        offered = shell::g_quickMenu.restoreDefaultAvailable != 0;
        Settle();
        ASSERT_NE(area(), nullptr);
        after = area()->text().toStdString();
        restoredStatus = ZIV_GetBDDataStatus(id);
    }));
    EXPECT_FALSE(offeredBefore);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(std::atof(typed.c_str()), 12345.0) << typed;
    EXPECT_EQ(typedStatus, ORLIMO_STATUS_USER_DEFINED);
    EXPECT_TRUE(offered);
    EXPECT_EQ(after, before);
    EXPECT_NE(restoredStatus, ORLIMO_STATUS_USER_DEFINED);
}

}  // namespace
}  // namespace road
