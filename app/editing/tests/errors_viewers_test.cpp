// The rules of the input-file error manager (the tree plan and its text
// cuts, which errors can be edited), of the user-default editor's OK and of
// the range viewer's lines, over the compiled dictionary and a fresh model;
// and the error manager's dialog once through its widgets.
#include "editing/error_manager.h"
#include "editing/value_viewers.h"

#include "editing_fixture.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "util/ui_strings.h"
#include "platform/msgbox.h"
#include "gui_test/grab.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "shell/app_context.h"
#include "shell/frame_commands.h"

namespace {

using namespace editing;
using shell::VetraErrorStore;

VetraErrorStore Err(int command, int symbol, const std::string& message, int code = 624) {
    VetraErrorStore e;
    e.command = command;
    e.symbol = symbol;
    e.message = message;
    e.code = code;
    e.input = "input of " + message;
    e.underline = "^^^";
    e.status = 1;
    return e;
}

// Sources without a dictionary: children by a table, names "S<symbol>".
ErrorTreeSources TableSources(std::map<int, std::vector<int>> children) {
    ErrorTreeSources s;
    s.childTypes = [children](int c) {
        auto it = children.find(c);
        return it == children.end() ? std::vector<int>() : it->second;
    };
    s.symbolName = [](int symbol) { return "S" + std::to_string(symbol); };
    s.placeholder = "(none)";
    return s;
}

// The plan as rows "command/component/error-text", in tree order.
std::vector<std::string> Rows(const std::vector<ErrorTreeCommand>& plan) {
    std::vector<std::string> rows;
    for (const auto& c : plan)
        for (const auto& k : c.components)
            for (const auto& e : k.errors) rows.push_back(std::to_string(c.command) + "/" + k.text + "/" + e.text);
    return rows;
}

TEST(ErrorTreePlan, CutsTheMessageAfterFiftyCharacters) {
    const std::string fifty(50, 'a');
    EXPECT_EQ(ErrorNodeText(fifty), fifty);
    EXPECT_EQ(ErrorNodeText(fifty + "b"), fifty + "...");
    EXPECT_EQ(ErrorNodeText(""), "");
}

TEST(ErrorTreePlan, TableOfStores) {
    struct Case {
        const char* what;
        std::vector<VetraErrorStore> store;
        std::vector<int> order;
        std::map<int, std::vector<int>> children;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"commands in the configured order, children after their parent",
         {Err(5, 1, "e1"), Err(3, 2, "e2"), Err(7, 3, "e3")},
         {3, 5, 7},
         {{3, {7}}},
         {"3/S2/e2", "7/S3/e3", "5/S1/e1"}},
        {"a child type listed in the order too gets one node",
         {Err(7, 3, "e3")},
         {3, 7},
         {{3, {7}}},
         {"7/S3/e3"}},
        {"a component without symbol under its own command's placeholder",
         {Err(3, 0, "a"), Err(5, 0, "b")},
         {3, 5},
         {},
         {"3/(none)/a", "5/(none)/b"}},
        {"the same name under two commands: two nodes; the same text under two components: both",
         {Err(3, 4, "same"), Err(5, 4, "same"), Err(3, 6, "same")},
         {3, 5},
         {},
         {"3/S4/same", "3/S6/same", "5/S4/same"}},
        {"an exact duplicate under the same component is dropped",
         {Err(3, 4, "dup"), Err(3, 4, "dup"), Err(3, 4, "other")},
         {3},
         {},
         {"3/S4/dup", "3/S4/other"}},
        {"commands outside the order and its children are not listed",
         {Err(9, 1, "x")},
         {3},
         {},
         {}},
        {"parent and child classes in a cycle: each command once, the walk ends",
         {Err(3, 1, "p"), Err(5, 2, "c")},
         {3},
         {{3, {5}}, {5, {3, 5}}},
         {"3/S1/p", "5/S2/c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(PlanErrorTree(c.store, c.order, TableSources(c.children))), c.rows) << c.what;
    }
}

TEST(ErrorTreePlan, EditableErrorsHaveACommandAndAComponent) {
    const std::vector<VetraErrorStore> store = {Err(3, 1, "a"), Err(3, 0, "b"), Err(0, 2, "c")};
    EXPECT_TRUE(IsEditableError(store, 0));
    EXPECT_FALSE(IsEditableError(store, 1));
    EXPECT_FALSE(IsEditableError(store, 2));
    EXPECT_FALSE(IsEditableError(store, 3));
    EXPECT_FALSE(IsEditableError(store, -1));
}

TEST(ErrorTreePlan, FiveThousandErrorsOfFiftyCommandsArePlannedQuickly) {
    std::vector<VetraErrorStore> store;
    std::vector<int> order;
    for (int c = 1; c <= 50; ++c) order.push_back(c);
    for (int i = 0; i < 5000; ++i) store.push_back(Err(1 + i % 50, 1 + i % 400, "message " + std::to_string(i)));
    const auto start = std::chrono::steady_clock::now();
    const auto plan = PlanErrorTree(store, order, TableSources({}));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    size_t errors = 0;
    for (const auto& c : plan)
        for (const auto& k : c.components) errors += k.errors.size();
    EXPECT_EQ(errors, 5000u);
    EXPECT_EQ(plan.size(), 50u);
    EXPECT_LT(ms, 2000.0);  // generous for the sanitizer pass; the benchmark holds the figure
}

// ---- The editor's OK -----------------------------------------------------------------------

TEST(EditorStore, TableOfChoices) {
    struct Case {
        const char* what;
        EditorChoice choice;
        EditorStorePlan::Action action;
        int status;
        bool reset;
        std::string message;
    };
    auto choice = [](bool form, int radio, bool symbolic, bool numeric, std::string expression, std::string value,
                     int list) {
        EditorChoice c;
        c.expressionForm = form;
        c.radio = radio;
        c.symbolic = symbolic;
        c.numeric = numeric;
        c.expression = std::move(expression);
        c.valueText = std::move(value);
        c.listSelection = list;
        return c;
    };
    const Case cases[] = {
        {"an expression in the user-default form", choice(false, 31894, false, true, "a + 1", "", -1),
         EditorStorePlan::kStore, 8, false, ""},
        {"an expression in the expression form", choice(true, 0, false, true, "a + 1", "", -1), EditorStorePlan::kStore,
         6, false, ""},
        {"an empty expression restores the default", choice(true, 0, false, true, "", "", -1),
         EditorStorePlan::kRestoreDefault, 0, false, ""},
        {"a number", choice(false, 31895, false, true, "", "12.5", -1), EditorStorePlan::kStore, 7, false, ""},
        {"an empty number", choice(false, 31895, false, true, "", "  ", -1), EditorStorePlan::kRefuse, 0, false,
         "You must enter a valid number in the edit control before pressing OK."},
        {"a symbol", choice(false, 31895, true, false, "", "", 4), EditorStorePlan::kStore, 7, false, ""},
        {"no symbol chosen", choice(false, 31895, true, false, "", "", -1), EditorStorePlan::kRefuse, 0, false,
         "You must select an item from the drop-down value list before pressing OK."},
        {"a value of another type", choice(false, 31895, false, false, "", "", -1), EditorStorePlan::kRefuse, 0, false,
         "User-defined default values can only be entered for symbolic or numeric data."},
        {"no user default", choice(false, 31898, false, true, "", "", -1), EditorStorePlan::kStore, 7, true, ""},
        {"no radio checked", choice(false, 0, false, true, "", "", -1), EditorStorePlan::kNothing, 0, false, ""},
    };
    for (const Case& c : cases) {
        const EditorStorePlan p = PlanEditorStore(c.choice);
        EXPECT_EQ(p.action, c.action) << c.what;
        EXPECT_EQ(p.status, c.status) << c.what;
        EXPECT_EQ(p.reset, c.reset) << c.what;
        EXPECT_EQ(p.message, c.message) << c.what;
    }
    EXPECT_FLOAT_EQ(PlanEditorStore(choice(false, 31895, false, true, "", "12.5", -1)).number, 12.5f);
    EXPECT_FLOAT_EQ(PlanEditorStore(choice(false, 31898, false, true, "", "", -1)).number, -99999.0f);
    EXPECT_EQ(CopyExpressionQuestion(2),
              "Are you sure you wish to overwrite the existing expression with the Kelvo Default expression?");
    EXPECT_EQ(CopyExpressionQuestion(-1).find("User Input expression?") != std::string::npos, true);
}

// ---- The viewer's lines over the dictionary ----------------------------------------------------

class ViewerLines : public edtest::EditingTest {};

TEST_F(ViewerLines, RangeTexts) {
    EXPECT_EQ(ViewerRangeText(5, -0.5f, 0.0f), UI(33, 12));
    EXPECT_EQ(ViewerRangeText(5, 0.0f, 0.0f), UI(33, 12));
    // The ceiling of 0.5 is 1: a range.
    EXPECT_EQ(ViewerRangeText(5, 0.0f, 0.5f),
              UI(33, 13) + UI(33, 15) + UI(33, 17) + "0" + UI(33, 45) + UI(33, 13) + UI(33, 15) + UI(33, 18) + "0.5" +
                  UI(33, 44));
    EXPECT_EQ(ViewerRangeText(1, 1.0f, 12.0f),
              UI(33, 13) + UI(33, 15) + UI(33, 17) + "1" + UI(33, 45) + UI(33, 14) + UI(33, 15) + UI(33, 18) + "12" +
                  UI(33, 44));
}

TEST_F(ViewerLines, CommandAndKeywordTexts) {
    const int space = Cmd("SPACE");
    EXPECT_EQ(ViewerCommandText(space), "SPACE (SPC)");
    EXPECT_EQ(ViewerCommandText(0), UI(33, 24));
    EXPECT_EQ(ViewerCommandText(100000), UI(33, 24));
    const std::pair<int, int> pseudo[] = {{9998, 28}, {9997, 29}, {9992, 30}, {9991, 31}, {0, 26}, {9990, 27}};
    for (const auto& [keyword, text] : pseudo) EXPECT_EQ(ViewerKeywordText(space, keyword), UI(33, text)) << keyword;
    EXPECT_EQ(ViewerKeywordText(0, 5), UI(33, 24));
    EXPECT_EQ(ViewerKeywordText(space, Key(space, "WIDTH")).rfind("WIDTH", 0), 0u);
}

TEST_F(ViewerLines, LinesOfKeywordsOfTheDictionary) {
    const int office = NewComponent("SPACE", "Office");
    const int space = Cmd("SPACE");
    struct Case {
        const char* command;
        const char* keyword;
        std::string typeLine;
    };
    const Case cases[] = {
        {"SPACE", "WIDTH", UI(33, 33) + UI(33, 36) + UI(33, 44)},
        {"SPACE", "SHAPE", UI(33, 33) + UI(33, 37) + UI(33, 44)},
        {"SPACE", "ZONE-TYPE", UI(33, 33) + UI(33, 37) + UI(33, 44)},
        {"SPACE", "LIGHTING-W/AREA", "5 " + UI(33, 36) + "s" + UI(33, 44)},
    };
    for (const Case& c : cases) {
        const int command = Cmd(c.command);
        const auto lines = RangeDefaultLines(command, Key(command, c.keyword), 0, office, 1, "");
        std::vector<std::string> texts;
        for (const auto& l : lines) texts.push_back(l.text);
        ASSERT_GE(texts.size(), 8u);
        EXPECT_EQ(texts[0], UI(33, 4));
        EXPECT_EQ(texts[1].rfind(UI(33, 5) + "SPACE (SPC)" + UI(33, 6) + c.keyword, 0), 0u) << texts[1];
        EXPECT_EQ(texts[3], UI(33, 25));  // no description
        EXPECT_EQ(texts[4], UI(33, 8));
        EXPECT_EQ(texts[5], c.typeLine) << c.keyword;
        // Three value rows, each with a status text.
        int values = 0;
        for (const auto& l : lines) values += l.kind == ViewerLine::kValue ? 1 : 0;
        EXPECT_EQ(values, 3) << c.keyword;
        EXPECT_EQ(lines.back().text.empty(), false);
    }
    // WIDTH's range and units, its current value.
    const auto width = RangeDefaultLines(space, Key(space, "WIDTH"), 0, office, 1, "the width");
    EXPECT_EQ(width[3].text, "the width");
    EXPECT_EQ(width[6].text, ViewerRangeText(5, 0, 10000));
    std::string units;
    Extora_SetUnitsString(KLOOMGetKeywordUnits(Key(space, "WIDTH")), &units, -1);
    EXPECT_EQ(width.back().text, units);
    // The name keyword is text: its values section says none.
    const auto name = RangeDefaultLines(space, 0, 0, office, 1, "");
    bool noneValues = false;
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i].text == UI(33, 19) && name[i + 1].text == UI(33, 25)) noneValues = true;
    EXPECT_TRUE(noneValues);
}

TEST_F(ViewerLines, UserDefaultStoreAndResetThroughTheDataModel) {
    const int office = NewComponent("SPACE", "Office");
    const int space = Cmd("SPACE");
    const int width = Key(space, "WIDTH");
    float value = 42;
    ASSERT_EQ(VetraSetData(space, width, &value, office, 0, 1, 0, 7, 0, 0, 0, 0, 1, 1, 0), 1);
    float got = 0;
    EXPECT_EQ(VetraRetrieveDefault(1, space, width, &got, 0, office, -1), 7);
    EXPECT_FLOAT_EQ(got, 42.0f);
    const char* text = "20 + 2";
    ASSERT_EQ(VetraSetData(space, width, text, office, 0, 1, 0, 8, 0, 0, 6, 0, 1, 1, 0), 1);
    EXPECT_EQ(VetraRetrieveDefault(1, space, width, &got, 0, office, -1), 8);
    char buffer[4096] = {0};
    EXPECT_GT(CindrelGetExpressionText(space, width, 0, office, buffer, 8, -1), 0);
    EXPECT_STREQ(buffer, text);
    const float undefined = -99999.0f;
    ASSERT_EQ(VetraSetData(space, width, &undefined, office, 0, 1, 0, 7, 0, 1, 0, 0, 1, 1, 0), 1);
    const int status = VetraRetrieveDefault(1, space, width, &got, 0, office, -1);
    EXPECT_NE(status, 7);
    EXPECT_NE(status, 8);
    // The component's own value is untouched by user defaults.
    EXPECT_NE(Extora_GetDataStatus(Extora_ComKeyArrToDBID(space, width, 0), office), 7);
}

// ---- The error manager through its widgets ----------------------------------------------------

class ErrorManagerDialog : public edtest::EditingTest {};

TEST_F(ErrorManagerDialog, EmptyStoreSelectionCollapseAndEdit) {
    const int space = Cmd("SPACE");
    const int office = NewComponent("SPACE", "Office");
    const int lobby = NewComponent("SPACE", "Lobby");
    {
        CDlgVetraErrors empty(document.get(), "title", nullptr);
        EXPECT_EQ(empty.ErrorText().toStdString(), UI(48, 7));
        EXPECT_TRUE(empty.EditButton()->isHidden());
        EXPECT_TRUE(empty.CollapseButton()->isHidden());
    }
    const int officeSymbol = VetraExpGetSymbolIndexOfReference(office);
    const int lobbySymbol = VetraExpGetSymbolIndexOfReference(lobby);
    document->AddInputError(Err(space, officeSymbol, std::string(60, 'o')));
    document->AddInputError(Err(space, lobbySymbol, "lobby error"));
    document->AddInputError(Err(space, 0, "no component"));
    CDlgVetraErrors m(document.get(), "title", nullptr);
    // The first error selected on opening: its whole message, input and underline.
    EXPECT_EQ(m.ErrorText().toStdString(), std::string(60, 'o'));
    EXPECT_EQ(m.InputText().toStdString(), "input of " + std::string(60, 'o') + "\n^^^");
    EXPECT_FALSE(m.EditButton()->isHidden());
    EXPECT_EQ(m.EditButton()->text().toStdString(), UI(48, 3));
    // The placeholder's error: 48/4, no edit button.
    m.SelectError(2);
    EXPECT_EQ(m.ErrorText().toStdString(), UI(48, 4));
    EXPECT_TRUE(m.EditButton()->isHidden());
    // Collapse All and back.
    m.OnCollapseAll();
    EXPECT_EQ(m.CollapseButton()->text().toStdString(), UI(48, 10));
    EXPECT_EQ(m.ErrorText().toStdString(), UI(48, 11));
    m.OnCollapseAll();
    EXPECT_EQ(m.CollapseButton()->text().toStdString(), UI(48, 9));
    // Editing Office removes only Office's errors; Lobby's stay.
    int opened = 0;
    m.m_openEditor = [&](int command, QWidget*) {
        EXPECT_EQ(command, space);
        EXPECT_EQ(GetActiveVetraReference(space), office);
        ++opened;
        return 1;
    };
    m.SelectError(0);
    m.OnEdit();
    EXPECT_EQ(opened, 1);
    bool officeListed = false, lobbyListed = false;
    for (const auto& e : document->m_errorStore) {
        officeListed |= e.symbol == officeSymbol;
        lobbyListed |= e.symbol == lobbySymbol;
    }
    EXPECT_FALSE(officeListed);
    EXPECT_TRUE(lobbyListed);
    // A negative tab: 48/2; an unresolvable component: 48/1.
    m.m_openEditor = [](int, QWidget*) { return -2; };
    m.SelectError(0);
    boxes.clear();
    m.OnEdit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(48, 2));
    document->m_errorStore[0].symbol = 99999;
    boxes.clear();
    m.OnEdit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(48, 1));
}

}  // namespace

// ---- The quick menu's commands on a frame ---------------------------------------------------------

namespace {

namespace fs = std::filesystem;

class HelpRecordingFrame : public shell::CMainFrame {
public:
    std::vector<std::pair<unsigned long, bool>> helps;
    void ShowHelp(unsigned long id, unsigned, bool flag) override { helps.push_back({id, flag}); }
};

class QuickMenuCommands : public edtest::EditingTest {
protected:
    static bool Enabled(shell::CMainFrame& f, int id) {
        f.UpdateCommandUi();
        return f.Action(id) && f.Action(id)->isEnabled();
    }
    void TearDown() override {
        shell::g_quickMenu = shell::QuickMenuState{};
        shell::g_nEdition = edition_;
        edtest::EditingTest::TearDown();
    }
    int edition_ = shell::g_nEdition;
};

TEST_F(QuickMenuCommands, HelpCommandsAndTheirEnabling) {
    HelpRecordingFrame f;
    f.SetDocument(document.get());
    RegisterQuickMenuCommands(f);
    std::vector<std::string> opened;
    f.m_services.openDocument = [&opened](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    shell::QuickMenuState& q = shell::g_quickMenu;
    q.keywordHelpId = 123;
    q.keywordHelpAvailable = 1;
    q.commandHelpId = 100065;
    q.commandHelpAvailable = 1;
    f.RunCommand(shell::ID_QM_KEYWORD_HELP);
    // Outside a wizard the context id goes to the help unmapped.
    f.RunCommand(shell::ID_QM_COMMAND_HELP);
    // During a wizard it is mapped.
    f.m_bWizardScreenRunning = true;
    f.RunCommand(shell::ID_QM_COMMAND_HELP);
    const std::vector<std::pair<unsigned long, bool>> expected = {{123, true}, {100065, false}, {100063, false}};
    EXPECT_EQ(f.helps, expected);
    // Edition 9, a wizard, id 100,001: the overview document when it exists.
    shell::g_nEdition = 9;
    q.commandHelpId = 100001;
    const std::string pdf = (fs::path(::testing::TempDir()) / "overview-road.pdf").string();
    util::WriteINIString("files", "OverviewPDFFile", pdf.c_str());
    std::remove(pdf.c_str());
    f.RunCommand(shell::ID_QM_COMMAND_HELP);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(f.helps.size(), 4u);
    EXPECT_EQ(f.helps.back().first, 100001u);
    std::ofstream(pdf) << "%PDF-1.4\n";
    f.RunCommand(shell::ID_QM_COMMAND_HELP);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], pdf);
    EXPECT_EQ(f.helps.size(), 4u);
    std::remove(pdf.c_str());
    // Registered, the commands are available (the menu enables its items).
    for (int id : {shell::ID_QM_KEYWORD_HELP, shell::ID_QM_COMMAND_HELP, shell::ID_QM_RESTORE_DEFAULT, shell::ID_QM_RANGE,
                   shell::ID_QM_USER_DEFAULT, shell::ID_QM_EXPRESSION, shell::ID_KEYWORD_TOPIC_FIRST, shell::ID_TOPIC_LAST})
        EXPECT_TRUE(Enabled(f, id)) << id;
}

}  // namespace

namespace {

// The editor of an error's component: the hourly report / report block
// dialog for those two commands (hourly form for the hourly report).
TEST_F(ErrorManagerDialog, ReportCommandsOpenTheHourlyReportDialog) {
    std::vector<bool> forms;
    editing::Hooks().hourlyReportDialog = [&forms](bool hourly, QWidget*) {
        forms.push_back(hourly);
        return static_cast<int>(QDialog::Accepted);
    };
    EXPECT_EQ(EditComponentOfError(Cmd("REPORT-BLOCK"), nullptr), 1);
    EXPECT_EQ(EditComponentOfError(Cmd("HOURLY-REPORT"), nullptr), 1);
    EXPECT_EQ(forms, (std::vector<bool>{false, true}));
    editing::Hooks().hourlyReportDialog = [](bool, QWidget*) { return static_cast<int>(QDialog::Rejected); };
    EXPECT_EQ(EditComponentOfError(Cmd("HOURLY-REPORT"), nullptr), 0);
}

}  // namespace

namespace {

class ExpressionDialog : public edtest::EditingTest {};

// A value without an expression shows only the defaults' texts and the
// buttons' "create" labels; with the component's, the user default's and
// the program default's expressions all three edits, in the fixed-pitch
// font, and the "edit" labels; an editor closing with a change rebuilds.
TEST_F(ExpressionDialog, TextsButtonsRebuildAndModelessUse) {
    const int office = NewComponent("SPACE", "Office");
    const int space = Cmd("SPACE");
    const int width = Key(space, "WIDTH");
    const int dbid = Extora_ComKeyArrToDBID(space, width, 0);
    {
        CDlgExpression d(dbid, office, 2, nullptr, false);
        EXPECT_TRUE(d.ComponentExpression().empty());
        EXPECT_TRUE(d.UserDefaultExpression().empty());
        EXPECT_EQ(d.ComponentButton()->text().toStdString(), UI(34, 10));
        EXPECT_EQ(d.UserDefaultButton()->text().toStdString(), UI(34, 12));
        EXPECT_TRUE(d.findChild<QWidget*>("31883") == nullptr);
    }
    const char* own = "10 * 2";
    ASSERT_EQ(VetraSetData(space, width, own, office, 0, 1, 0, 6, 0, 0, 6, 0, 1, 1, 1), 1);
    // The program's default expression, then the user's default over it.
    ASSERT_TRUE(model_->SetDefaultExpression(space, width, 0, "40", false, 1));
    const char* user = "30 + 1";
    ASSERT_EQ(VetraSetData(space, width, user, office, 0, 1, 0, 8, 0, 0, 6, 0, 1, 1, 0), 1);
    CDlgExpression d(dbid, office, 2, nullptr, false);
    EXPECT_EQ(d.ComponentExpression(), own);
    EXPECT_EQ(d.UserDefaultExpression(), user);
    EXPECT_EQ(d.DefaultExpression(), "40");
    for (const char* id : {"31883", "31882", "31881"}) {
        auto* edit = d.findChild<QWidget*>(id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_TRUE(edit->font().fixedPitch()) << id;
    }
    EXPECT_EQ(d.ComponentButton()->text().toStdString(), UI(34, 9));
    EXPECT_EQ(d.UserDefaultButton()->text().toStdString(), UI(34, 11));
    d.show();
    guitest::SaveGrab(&d, "expression-dialog-three-texts");
    std::vector<bool> forms;
    d.m_openEditor = [&forms](int, int, bool form, QWidget*) {
        forms.push_back(form);
        return forms.size() == 1 ? 0 : 1;
    };
    d.ComponentButton()->click();
    EXPECT_FALSE(d.Modified());
    d.UserDefaultButton()->click();
    EXPECT_TRUE(d.Modified());
    EXPECT_EQ(forms, (std::vector<bool>{true, false}));
    // Modeless: the dialog frees itself when closed.
    QPointer<CDlgExpression> modeless = new CDlgExpression(dbid, office, 2, nullptr, false);
    modeless->ShowModeless();
    modeless->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modeless.isNull());
}

}  // namespace

namespace {

class UserDefaultEditor : public edtest::EditingTest {};

// The user-default form: a number out of range refused with the range
// check's message (the dialog stays); a symbol chosen from the list stored
// as the user default; "no user default" takes it away again; the overwrite
// question of a copy button.
TEST_F(UserDefaultEditor, NumbersSymbolsAndNone) {
    const int office = NewComponent("SPACE", "Office");
    const int space = Cmd("SPACE");
    const int width = Key(space, "WIDTH");
    {
        CDlgViewUserDefault e(Extora_ComKeyArrToDBID(space, width, 0), office, false, 1, nullptr, false);
        ASSERT_NE(e.ValueEdit(), nullptr);
        e.ValueEdit()->setText("-5");
        e.Radio(31895)->setChecked(true);
        boxes.clear();
        e.OnOK();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("WIDTH"), std::string::npos) << boxes[0].text;
        EXPECT_NE(e.result(), QDialog::Accepted);
        float got = 0;
        EXPECT_NE(VetraRetrieveDefault(1, space, width, &got, 0, office, -1), 7);
    }
    const int shape = Key(space, "SHAPE");
    CDlgViewUserDefault e(Extora_ComKeyArrToDBID(space, shape, 0), office, false, 1, nullptr, false);
    ASSERT_NE(e.ValueList(), nullptr);
    ASSERT_GT(e.ValueList()->count(), 1);
    const int box = e.ValueList()->findText("BOX", Qt::MatchFixedString);
    ASSERT_GE(box, 0);
    e.ValueList()->setCurrentIndex(box);
    e.Radio(31895)->setChecked(true);
    boxes.clear();
    e.OnOK();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    std::int32_t symbol = 0;
    EXPECT_EQ(VetraRetrieveDefault(1, space, shape, &symbol, 0, office, -1), 7);
    char name[64] = {0};
    VetraExpSymbolIndexToName(symbol, name);
    EXPECT_STREQ(name, "BOX");
    CDlgViewUserDefault again(Extora_ComKeyArrToDBID(space, shape, 0), office, false, 1, nullptr, false);
    EXPECT_TRUE(again.Radio(31895)->isChecked());
    EXPECT_EQ(again.ValueList()->currentIndex(), box);
    again.Radio(31898)->setChecked(true);
    again.OnOK();
    EXPECT_NE(VetraRetrieveDefault(1, space, shape, &symbol, 0, office, -1), 7);
    // A copy over a text asks first; No keeps the text.
    again.ExpressionEdit()->setPlainText("keep me");
    answers.push_back(platform::IDNO);
    boxes.clear();
    again.CopyExpression(31891);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CopyExpressionQuestion(2));
    EXPECT_EQ(again.ExpressionEdit()->toPlainText().toStdString(), "keep me");
    // Over an empty edit with no such expression: the fixed error text.
    again.ExpressionEdit()->clear();
    boxes.clear();
    again.CopyExpression(31891);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CDlgViewUserDefault::CopyExpression() Error:  Expression Not Found.");
}

}  // namespace

namespace {

int g_stdWrites = 0;
int CountingStdWriter(void*, const char*, const char*) {
    ++g_stdWrites;
    return 0;
}

// After the edit of a component whose error's code lies in 2,000,000 to
// 2,999,999 the standard file is written again; after another code it is not.
TEST_F(ErrorManagerDialog, TheStandardFileIsWrittenAgainForItsCodes) {
    const int space = Cmd("SPACE");
    const int office = NewComponent("SPACE", "Office");
    const std::string folder = ::testing::TempDir();
    CindrelInitFileDirInfo(folder.c_str(), folder.c_str(), "errors-std.inp", 0);
    Cindrel_SetStdFileWriter(CountingStdWriter);
    const int symbol = VetraExpGetSymbolIndexOfReference(office);
    for (const auto& [code, writes] : std::vector<std::pair<int, int>>{{624, 0}, {1999999, 0}, {2000000, 1}, {2999999, 1}, {3000000, 0}}) {
        g_stdWrites = 0;
        document->m_errorStore.clear();
        document->AddInputError(Err(space, symbol, "an error", code));
        CDlgVetraErrors m(document.get(), "title", nullptr);
        m.m_openEditor = [](int, QWidget*) { return 1; };
        m.SelectError(0);
        m.OnEdit();
        EXPECT_EQ(g_stdWrites, writes) << code;
    }
    Cindrel_SetStdFileWriter(nullptr);
}

}  // namespace
