// The roads a user takes through the program, each from the program's own
// start: first start and a project made from the office's input file; a
// space edited in its properties dialog; save, quit, restart and the recent
// project; File > New with a project open; the Details page of a space; an
// equipment-cost item created from the tree and edited.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "views/tree_view_project.h"
#include "views/dlg_hourly_report_block.h"
#include "results/report_catalogue.h"
#include "results/results_action_bar.h"
#include "results/results_index.h"
#include "results/results_trees.h"
#include "results/dlg_export_hourly_results.h"
#include "util/button_action.h"
#include "shell/app_context.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/nav_bar.h"
#include "spread/ctrl_spread.h"
#include "shell/app_context.h"
#include "views/view_main_tab.h"

#include <cstdio>
#include <QListWidget>
#include <sstream>
#include <map>
#include <fstream>
#include <iterator>

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace road {
namespace {

class Road : public ProgramRoad {
protected:
    // The first start: "Select an existing project", the office's input
    // file, "Create Project from Vetra File" with what it offers.
    void CreateTheOffice() {
        OnDialog("CDlgStartLoad", [this](QDialog& d) {
            Grab(&d, "startup-options");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        AnswerFile(Source() + "/examples/office.inp");
        OnDialog("CDlgVetraToProject", [this](QDialog& d) {
            Grab(&d, "create-project");
            weatherOffered_ = static_cast<QLineEdit*>(Child(&d, "1043"))->text().toStdString();
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }))
            << "the project did not open";
        Settle();
    }
    views::CTreeViewProject* Tree() const {
        return qobject_cast<views::CTreeViewProject*>(Frame()->ProjectTreeView());
    }
    // The navigation bar's module button, clicked; the tree shows the module.
    void OpenModule(int module) {
        QTest::mouseClick(Frame()->ModuleButton(module), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([this, module] { return Tree()->CurrentModule() == module && Tree()->IsBuilt(); }));
        Settle();
    }
    QTreeWidgetItem* TreeItem(const std::string& text) const {
        const QList<QTreeWidgetItem*> items =
            Tree()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
    QPoint ItemPoint(QTreeWidgetItem* item) const {
        Tree()->scrollToItem(item);
        return Tree()->visualItemRect(item).center();
    }
    void ClickItem(QTreeWidgetItem* item) {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, ItemPoint(item));
        Settle();
    }
    // A right click on the item: the context menu's event at its label.
    void RightClickItem(QTreeWidgetItem* item) {
        const QPoint at = ItemPoint(item);
        QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Tree()->viewport(), &menu);
        Settle();
    }
    void DoubleClickItem(QTreeWidgetItem* item) {
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, ItemPoint(item));
        Settle();
    }
    // The menu of the menu bar opened by a click on its title, and the item
    // of that text chosen in it.
    void ChooseMenu(const QString& title, const std::string& item) {
        QMenuBar* bar = Frame()->menuBar();
        for (QAction* a : bar->actions())
            if (a->text().remove('&') == title) {
                OnMenu(item);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
                Settle();
                return;
            }
        FAIL() << "no menu " << title.toStdString();
    }
    // The main view's page of that caption, chosen by its tab.
    void ChoosePage(const QString& caption) {
        auto* view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        ASSERT_NE(view, nullptr);
        QTabBar* bar = view->Tabs()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                Settle();
                return;
            }
        FAIL() << "no page " << caption.toStdString();
    }
    // The main view's spreadsheet page and its sheet.
    spread::CZqCtrlSpread* MainSpread() const {
        auto* view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        return view ? view->findChild<spread::CZqCtrlSpread*>() : nullptr;
    }
    static int Command(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
    static int Dbid(const char* command, const char* keyword) {
        return Extora_ComKeyArrToDBID(Command(command), KLOOMGetVetraKeywordIndex(keyword, Command(command), 1), 0);
    }
    static float Value(const char* command, const char* keyword, const std::string& component) {
        float value = -1;
        int reserved = 0;
        const int reference = cindrel::CurrentModel()->NameToReference(component);
        if (reference <= 0 || Extora_RetrieveFloat(Dbid(command, keyword), &value, &reserved, reference, -1) <= 0)
            return -1;
        return value;
    }
    // The edit of the dialog bound to the keyword (null when none shows it).
    static screens::CZqCtrlEdit* EditOf(QWidget& dialog, int dbid) {
        for (screens::CZqCtrlEdit* e : dialog.findChildren<screens::CZqCtrlEdit*>())
            if (e->Bound().dbid == dbid && e->isVisible()) return e;
        return nullptr;
    }
    static void Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The dialog's button of the control id (1 OK / Done).
    static QPushButton* ButtonOf(QWidget& dialog, int id) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->property("zqControlId").toInt() == id) return b;
        return nullptr;
    }
    // The properties dialog of the space: WIDTH typed, OK.
    void SetWidthInPropertiesDialog(const char* width) {
        OnDialog("screens::CZqTabDialog", [this, width](QDialog& d) {
            Grab(&d, "space-properties");
            screens::CZqCtrlEdit* edit = EditOf(d, Dbid("SPACE", "WIDTH"));
            EXPECT_NE(edit, nullptr) << "the properties dialog shows no WIDTH";
            if (edit) {
                EXPECT_FLOAT_EQ(edit->text().toFloat(), 100.0f);
                Type(edit, width);
            }
            QPushButton* ok = ButtonOf(d, 1);
            EXPECT_NE(ok, nullptr);
            if (ok) QTest::mouseClick(ok, Qt::LeftButton);
            else d.accept();
        });
    }
    // The office created, its South space's properties opened from the tree's
    // menu and WIDTH set to 110: the project modified.
    void CreateTheOfficeWithTheSouthWidened() {
        CreateTheOffice();
        OpenModule(1);
        QTreeWidgetItem* south = TreeItem("South");
        ASSERT_NE(south, nullptr);
        ClickItem(south);
        OnMenu("Properties...");
        SetWidthInPropertiesDialog("110");
        RightClickItem(south);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        ASSERT_TRUE(App().m_document->IsModified());
    }
    std::string weatherOffered_;
};

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Road, FirstStartCreatesTheOffice) {
    const std::string installed = FileText(fs::path(Bin()) / "termova.INI");
    CreateTheOffice();
    const fs::path project = projects_ / "office" / "office.zq2";
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    EXPECT_TRUE(fs::exists(project));
    EXPECT_TRUE(fs::exists(projects_ / "office" / "office.inp"));
    // The weather file offered is one the build ships.
    ASSERT_FALSE(weatherOffered_.empty());
    EXPECT_TRUE(fs::exists(fs::path(Bin()) / "weather" / weatherOffered_)) << weatherOffered_;
    // The tree holds the project and its components.
    views::CTreeViewProject* tree = Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsBuilt());
    EXPECT_GT(tree->topLevelItemCount(), 0);
    Frame()->showNormal();
    Frame()->resize(1280, 800);
    Settle(200);
    Grab(Frame(), "office-open-1280x800");
    // The project tabs bar keeps its designed width; the main view has the rest.
    QWidget* bar = Frame()->findChild<QWidget*>("32874");
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(bar->width(), Frame()->width() / 3);
    EXPECT_GT(Frame()->GetMainView()->width(), Frame()->width() / 2);
    // What the program wrote went to the user's settings, not the program folder.
    EXPECT_EQ(FileText(fs::path(Bin()) / "termova.INI"), installed);
    EXPECT_NE(FileText(config_ / "termova" / "termova.INI").find("LastUserLib=Tm_Lib.dat"), std::string::npos);
    EXPECT_NE(FileText(config_ / "termova" / "settings.ini").find("office.zq2"), std::string::npos);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

TEST_F(Road, EditASpaceWidth) {
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr) << "no space South in the Building Shell tree";
    ClickItem(south);
    ChoosePage("Spreadsheet");
    // The spreadsheet shows the spaces, one row each, beside the tree.
    Frame()->showNormal();
    Frame()->resize(1280, 800);
    Settle(200);
    Grab(Frame(), "space-spreadsheet-1280x800");
    spread::CZqCtrlSpread* sheet = MainSpread();
    ASSERT_NE(sheet, nullptr) << "no spreadsheet in the main view";
    EXPECT_GE(sheet->GetMaxRows(), 5);
    // The properties dialog by the context menu: WIDTH 110.
    OnMenu("Properties...");
    SetWidthInPropertiesDialog("110");
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_FLOAT_EQ(Value("SPACE", "WIDTH", "South"), 110.0f);
    // And by a double click: the dialog shows the 110 kept.
    OnDialog("screens::CZqTabDialog", [this](QDialog& d) {
        screens::CZqCtrlEdit* edit = EditOf(d, Dbid("SPACE", "WIDTH"));
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_FLOAT_EQ(edit->text().toFloat(), 110.0f);
        }
        if (QPushButton* ok = ButtonOf(d, 1)) QTest::mouseClick(ok, Qt::LeftButton);
        else d.accept();
    });
    DoubleClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_FLOAT_EQ(Value("SPACE", "WIDTH", "South"), 110.0f);
    EXPECT_TRUE(App().m_document->IsModified());
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

TEST_F(Road, SaveQuitRestartOpenRecent) {
    ASSERT_NO_FATAL_FAILURE(CreateTheOfficeWithTheSouthWidened());
    // Ctrl+S: the project, its log and its input file.
    const fs::path folder = projects_ / "office";
    const auto before = fs::last_write_time(folder / "office.inp");
    EXPECT_TRUE(Frame()->Action(shell::ID_FILE_SAVE)->isEnabled());
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(App().m_document->IsModified());
    for (const char* file : {"office.zq2", "office.inp", "office.zql"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_GE(fs::last_write_time(folder / "office.inp"), before);
    Quit();

    // Started again: the start-up options offer the project.
    OnDialog("CDlgStartLoad", [this](QDialog& d) {
        auto* recent = static_cast<QAbstractButton*>(Child(&d, "1005"));
        auto* list = static_cast<QComboBox*>(Child(&d, "1009"));
        EXPECT_TRUE(recent->isEnabled());
        ASSERT_GE(list->count(), 1);
        EXPECT_NE(list->itemText(0).indexOf("office"), -1) << list->itemText(0).toStdString();
        Grab(&d, "startup-options-recent");
        QTest::mouseClick(recent, Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }));
    Settle();
    EXPECT_EQ(fs::path(App().m_document->PathName()), folder / "office.zq2");
    EXPECT_FLOAT_EQ(Value("SPACE", "WIDTH", "South"), 110.0f);
    // The File menu lists it too.
    Frame()->UpdateRecentFileMenu();
    ASSERT_FALSE(Frame()->RecentFileActions().isEmpty());
    EXPECT_NE(Frame()->RecentFileActions().front()->text().indexOf("office.zq2"), -1);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// A project named on the command line opens before the window shows; once
// it shows, the project's mode and module are taken and the Project Tabs bar
// turns from the action buttons to the project tree.
TEST_F(Road, OpenAProjectNamedOnTheCommandLine) {
    UserSetting("preferences", "ShowActionButtonWindow", "1");
    CreateTheOffice();
    const fs::path project = projects_ / "office" / "office.zq2";
    ASSERT_TRUE(fs::exists(project));
    Quit();

    ASSERT_TRUE(Start({QString::fromStdString(project.string())}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); }));
    Settle();
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    EXPECT_EQ(shell::g_bProjectOpenedDuringStartup, 0);
    ASSERT_NE(Frame()->ProjectTabs(), nullptr);
    ASSERT_NE(Frame()->ActionButtonsView(), nullptr);
    EXPECT_EQ(Frame()->ProjectTabs()->currentWidget(), Frame()->ProjectTreeView());
    OpenModule(1);
    EXPECT_NE(TreeItem("South"), nullptr);
    Grab(Frame(), "opened-from-the-command-line");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

TEST_F(Road, FileNewWithAProjectOpen) {
    ASSERT_NO_FATAL_FAILURE(CreateTheOfficeWithTheSouthWidened());
    const std::string office = App().m_document->PathName();
    // File > New: the changes saved first, then the new project (this
    // edition makes new projects with a wizard: "Which Wizard?").
    ExpectBox("Save changes to", platform::IDYES);
    OnDialog("shell::CDlgWizardChoice", [this](QDialog& d) {
        Grab(&d, "which-wizard");
        auto* buttons = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ChooseMenu("File", "New");
    ASSERT_TRUE(WaitUntil([this, &office] { return ScriptsDone() && App().m_document->PathName() != office; }))
        << "no new project";
    Settle();
    // The office kept its width on disk; the new project is open and empty.
    std::ifstream saved(projects_ / "office" / "office.inp");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("110"), std::string::npos);
    EXPECT_EQ(cindrel::CurrentModel()->NameToReference("South"), 0);
    EXPECT_TRUE(fs::path(App().m_document->PathName()).string().rfind(projects_.string(), 0) == 0)
        << App().m_document->PathName();
    EXPECT_TRUE(Tree()->IsBuilt());
    Grab(Frame(), "new-project");
    ASSERT_EQ(boxLog_.size(), 1u) << boxLog_.back();
}

TEST_F(Road, DetailsPageOfASpace) {
    // The user shows the Building Shell's Details page.
    UserSetting("preferences", "DisplayShellDetailsTab", "1");
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr);
    ClickItem(south);
    ChoosePage("Details");
    Frame()->showNormal();
    Frame()->resize(1280, 800);
    Settle(200);
    Grab(Frame(), "space-details-1280x800");
    auto* view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(view, nullptr);
    QWidget* page = view->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* keyword;
        const char* shown;
    };
    for (const Case& c : {Case{"SHAPE", "BOX"}, Case{"ZONE-TYPE", "CONDITIONED"}}) {
        SCOPED_TRACE(c.keyword);
        screens::CZqCtrlComboBox* combo = nullptr;
        for (screens::CZqCtrlComboBox* b : page->findChildren<screens::CZqCtrlComboBox*>())
            if (b->Bound().dbid == Dbid("SPACE", c.keyword)) combo = b;
        ASSERT_NE(combo, nullptr) << "the Details page has no " << c.keyword;
        // The display text of the value (the symbol table's "Box" for BOX),
        // in a list of all the keyword's values.
        EXPECT_EQ(combo->currentText().toUpper().toStdString(), c.shown);
        EXPECT_GT(combo->count(), 2);
    }
    // No box on the way (the first default shown used to raise one per keyword).
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// An equipment-cost item created from the Utility tree's menu on the
// "Component Costs" folder, its cost per hour typed in its properties dialog.
TEST_F(Road, CreateAnEquipmentCostFromTheTree) {
    CreateTheOffice();
    OpenModule(5);
    QTreeWidgetItem* folder = TreeItem("Component Costs");
    ASSERT_NE(folder, nullptr) << "no Component Costs folder in the Utility tree";
    const int command = Command("EQUIPMENT-COST");
    ASSERT_GT(command, 0);
    ASSERT_EQ(VetraExpGetCommandNumOccurences(command), 0);
    OnMenu("Create Equipment Cost...");
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    ASSERT_EQ(VetraExpGetCommandNumOccurences(command), 1) << "the menu created no EQUIPMENT-COST";
    const std::string name = cindrel::CurrentModel()->Name(CindrelGetReferenceIndex(command, 0, 0));
    QTreeWidgetItem* item = TreeItem(name);
    ASSERT_NE(item, nullptr) << "the tree does not show " << name;
    ClickItem(item);
    OnMenu("Properties...");
    OnDialog("screens::CZqTabDialog", [this](QDialog& d) {
        Grab(&d, "equipment-cost-properties");
        screens::CZqCtrlEdit* edit = EditOf(d, Dbid("EQUIPMENT-COST", "HOURLY-COST"));
        EXPECT_NE(edit, nullptr) << "the properties dialog shows no HOURLY-COST";
        if (edit) Type(edit, "0.75");
        if (QPushButton* ok = ButtonOf(d, 1)) QTest::mouseClick(ok, Qt::LeftButton);
        else d.accept();
    });
    RightClickItem(item);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_FLOAT_EQ(Value("EQUIPMENT-COST", "HOURLY-COST", name), 0.75f);
    EXPECT_TRUE(App().m_document->IsModified());
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// Results mode with the office open: the reports tree, the runs tree over two
// projects with three ticked runs under a comparison report, the action bar
// and its button back to the input.
TEST_F(Road, ResultsModeShowsTheTrees) {
    CreateTheOffice();
    const std::string office = App().m_document->PathName();
    ASSERT_FALSE(office.empty());
    const fs::path folder = fs::path(office).parent_path();
    // three runs of the office and one of a second project, their files beside the indexes
    const char* runs[] = {"Baseline Design", "Variant A", "Variant B"};
    for (int i = 0; i < 3; ++i) {
        const std::string base = std::string("Office - ") + runs[i];
        std::ofstream(folder / (base + ".SIM")) << "run";
        ASSERT_TRUE(results::AddRunToResultsIndex(office, "Office", runs[i], base, 1767000000 + 60 * i));
    }
    fs::create_directories(projects_ / "Store");
    std::ofstream(projects_ / "Store" / "Store - Baseline Design.SIM") << "run";
    ASSERT_TRUE(results::AddRunToResultsIndex((projects_ / "Store" / "Store.zq2").string(), "Store", "Baseline Design",
                                              "Store - Baseline Design", 1766000000));

    ChooseMenu("View", "Results Output Mode");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && shell::g_nProgramMode == 1; }));
    Settle(100);
    auto* reports = qobject_cast<results::CTreeViewReports*>(Frame()->ResultsTrees()->widget(0));
    auto* runsTree = qobject_cast<results::CTreeViewRuns*>(Frame()->RunsTreeView());
    auto* bar = qobject_cast<results::CResultsActionBar*>(Frame()->ResultsActionView());
    ASSERT_NE(reports, nullptr) << "the reports tree is still a placeholder";
    ASSERT_NE(runsTree, nullptr) << "the runs tree is still a placeholder";
    ASSERT_NE(bar, nullptr) << "the action bar is still a placeholder";
    EXPECT_TRUE(Frame()->ResultsTreesBar()->isVisible());
    EXPECT_EQ(reports->topLevelItem(0)->text(0), "Comparison Reports");
    Grab(reports, "reports-tree");

    // the office's three runs, made one minute apart, are chosen together
    ASSERT_EQ(runsTree->topLevelItemCount(), 2);
    QTreeWidgetItem* officeItem = nullptr;
    for (int i = 0; i < 2; ++i)
        if (runsTree->topLevelItem(i)->text(0) == "Office") officeItem = runsTree->topLevelItem(i);
    ASSERT_NE(officeItem, nullptr);
    ASSERT_EQ(officeItem->childCount(), 3);
    ASSERT_NE(runsTree->currentItem(), nullptr);
    EXPECT_EQ(runsTree->currentItem()->text(0), "Variant B");  // the office's newest run

    // a comparison report chosen by a click in the reports tree: numbered boxes
    Frame()->ResultsTrees()->setCurrentWidget(reports);
    Settle();
    QTreeWidgetItem* comparison = reports->ReportItem(5);
    reports->scrollToItem(comparison);
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(comparison).center());
    ASSERT_TRUE(WaitUntil([&] { return runsTree->RunCapacity() == 5; }));
    Frame()->ResultsTrees()->setCurrentWidget(runsTree);
    Settle();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(officeItem->child(i)->data(0, results::kStateImageRole).toInt(), 4 - i) << i;
    // the store's run ticked by a click on its box: number 1, the others move up
    QTreeWidgetItem* storeRun = nullptr;
    for (int i = 0; i < 2; ++i)
        if (runsTree->topLevelItem(i)->text(0) == "Store") storeRun = runsTree->topLevelItem(i)->child(0);
    ASSERT_NE(storeRun, nullptr);
    runsTree->scrollToItem(storeRun);
    QTest::mouseClick(runsTree->viewport(), Qt::LeftButton, {},
                      results::CRunStateDelegate::StateRect(runsTree->visualItemRect(storeRun)).center());
    Settle();
    EXPECT_EQ(storeRun->data(0, results::kStateImageRole).toInt(), 2);
    ASSERT_EQ(results::SelectedResultRuns().size(), 4u);
    EXPECT_EQ(results::SelectedResultRuns()[0]->m_sRunName, "Baseline Design");
    EXPECT_EQ(results::SelectedResultRuns()[0]->m_pOwner->m_sProjectTitle, "Store");
    // and unticked again: the office's three runs numbered 1-3
    QTest::mouseClick(runsTree->viewport(), Qt::LeftButton, {},
                      results::CRunStateDelegate::StateRect(runsTree->visualItemRect(storeRun)).center());
    Settle();
    Grab(runsTree, "runs-tree-three-ticked");

    // the action bar's button: back to the input
    ASSERT_TRUE(WaitUntil([&] { return bar->findChild<util::CButtonAction*>("1123") != nullptr; }));
    auto* button = bar->findChild<util::CButtonAction*>("1123");
    EXPECT_EQ(button->caption(), "Return to the input");
    Grab(Frame()->ResultsActionsBar(), "action-bar");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([] { return shell::g_nProgramMode == 0; }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// Runs the command line and gives its standard output (and its status).
std::string CommandOutput(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.push_back(cell), cell.clear();
        else if (c != '\r') cell += c;
    }
    cells.push_back(cell);
    return cells;
}

TEST_F(Road, ExportHourlyResultsOfARun) {
    CreateTheOffice();
    const std::string office = App().m_document->PathName();
    const fs::path folder = fs::path(office).parent_path();
    // Without an hourly report the command is disabled.
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(33097), nullptr);
    EXPECT_FALSE(Frame()->Action(33097)->isEnabled());
    // An hourly report of the outdoor dry-bulb and wet-bulb over the
    // occupied hours, and the project saved (Ctrl+S writes office.inp).
    cindrel::Model* m = cindrel::CurrentModel();
    const int block = m->CreateComponent(21, "Outdoor air");
    ASSERT_GT(block, 0);
    ASSERT_GT(m->SetSymbol(block, KLOOMGetVetraKeywordIndex("VARIABLE-TYPE", 21, 1), 0, m->EnumSymbol(149, "GLOBAL")), 0);
    ASSERT_GT(m->SetNumber(block, KLOOMGetVetraKeywordIndex("VARIABLE-LIST", 21, 1), 0, 10.0f), 0);
    ASSERT_GT(m->SetNumber(block, KLOOMGetVetraKeywordIndex("VARIABLE-LIST", 21, 1), 1, 11.0f), 0);
    const int report = m->CreateComponent(22, "Weather hours");
    ASSERT_GT(report, 0);
    ASSERT_GT(m->SetSymbol(report, KLOOMGetVetraKeywordIndex("REPORT-BLOCK", 22, 1), 0, m->SymbolOfReference(block)), 0);
    ASSERT_GT(m->SetSymbol(report, KLOOMGetVetraKeywordIndex("REPORT-SCHEDULE", 22, 1), 0,
                           m->SymbolOfReference(m->NameToReference("Occ"))),
              0);
    // The project tree's Properties of the new hourly report opens the
    // hourly report dialog on it; its block shows its kind and variables
    // (another module and back builds the tree again).
    OpenModule(1);
    OpenModule(0);
    QTreeWidgetItem* reportItem = TreeItem("Weather hours");
    ASSERT_NE(reportItem, nullptr) << "the project tree shows no hourly report";
    ClickItem(reportItem);
    OnMenu("Properties...");
    OnDialog("views::CDlgHourlyReportBlock", [this](QDialog& d) {
        auto& dialog = static_cast<views::CDlgHourlyReportBlock&>(d);
        EXPECT_EQ(dialog.CurrentCommand(), 22);
        EXPECT_NE(dialog.BlockList(), nullptr);
        Grab(&d, "hourly-report-selected");
        QTreeWidgetItem* blockItem = nullptr;
        const auto found = dialog.Tree()->findItems("Outdoor air", Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) blockItem = found.front();
        EXPECT_NE(blockItem, nullptr);
        if (blockItem) {
            dialog.Tree()->setCurrentItem(blockItem);
            Settle();
            EXPECT_EQ(dialog.CurrentCommand(), 21);
            if (dialog.VariableTypeCombo()) EXPECT_EQ(dialog.VariableTypeCombo()->currentText(), "Global");
            Grab(&d, "report-block-selected");
        }
        QTest::mouseClick(dialog.Button(1), Qt::LeftButton);
    });
    RightClickItem(reportItem);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(fs::exists(folder / "office.inp"));
    // Still disabled: no run in the results index.
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(Frame()->Action(33097)->isEnabled());
    // The saved input run over the year by the engine's command; its files
    // placed beside the project as the run "Baseline Design" and indexed.
    const fs::path run = dir_ / "run";
    const std::string weather = Bin() + "/weather/" + weatherOffered_;
    int status = 0;
    const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --run-dir '" +
                                              run.string() + "' '" + (folder / "office.inp").string() + "' '" + weather +
                                              "' 2>&1",
                                          status);
    ASSERT_EQ(status, 0) << log;
    ASSERT_TRUE(fs::exists(run / "office.lin")) << log;
    for (const auto& e : fs::directory_iterator(run))
        if (e.path().stem() == "office")
            fs::copy_file(e.path(), folder / ("office - Baseline Design" + e.path().extension().string()),
                          fs::copy_options::overwrite_existing);
    ASSERT_TRUE(results::AddRunToResultsIndex(office, "office", "Baseline Design", "office - Baseline Design", 1767000000));
    Frame()->UpdateCommandUi();
    EXPECT_TRUE(Frame()->Action(33097)->isEnabled());

    // File > "Export Hourly Results...": the run listed and checked; Export
    // writes the file; the second step lists it; Open hands it to the opener.
    std::vector<std::pair<std::string, std::string>> opened;
    results::ExportHourlyServices services;
    services.openFile = [&opened](const std::string& file, const std::string& where) {
        opened.emplace_back(file, where);
        return true;
    };
    results::SetExportHourlyServices(services);
    OnDialog("CDlgExportHourlyResults", [this](QDialog& d) {
        auto* list = static_cast<QListWidget*>(Child(&d, "1341"));
        EXPECT_EQ(list->count(), 1);
        if (list->count() == 1) EXPECT_TRUE(list->item(0)->text().endsWith(" - Baseline Design"));
        Grab(&d, "export-runs");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        auto* open = static_cast<QAbstractButton*>(Child(&d, "1"));
        EXPECT_EQ(open->text(), "&Open");
        EXPECT_EQ(list->count(), 1);
        Grab(&d, "export-files");
        QTest::mouseClick(open, Qt::LeftButton);
    });
    ChooseMenu("File", "Export Hourly Results...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    results::SetExportHourlyServices({});
    const fs::path csv = folder / "office - Baseline Design - Hourly Results.csv";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, csv.string());
    EXPECT_EQ(opened[0].second, folder.string());
    // The file's dry-bulb and wet-bulb columns are the weather year's, hour
    // by hour, as the weather dump prints it (month, day, hour, wet, dry).
    std::ifstream in(csv, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), 3u);
    const auto head = SplitCells(lines[2]);
    ASSERT_EQ(head.size(), 5u) << lines[2];
    EXPECT_EQ(head[3], "GLOBAL - DRY-BULB TEMP (°F)");
    EXPECT_EQ(head[4], "GLOBAL - WET-BULB TEMP (°F)");
    const std::string dump = CommandOutput(Bin() + "/wthdump '" + weather + "'", status);
    ASSERT_EQ(status, 0);
    std::map<std::string, std::vector<std::string>> hours;
    std::istringstream d(dump);
    for (std::string l; std::getline(d, l);) {
        const auto cells = SplitCells(l);
        if (cells.size() >= 5 && !cells[0].empty() && std::isdigit(static_cast<unsigned char>(cells[0][0])))
            hours[cells[0] + "/" + cells[1] + "/" + cells[2]] = cells;
    }
    ASSERT_EQ(hours.size(), 8760u);
    int compared = 0;
    for (std::size_t k = 3; k < lines.size(); ++k) {
        const auto row = SplitCells(lines[k]);
        ASSERT_EQ(row.size(), 5u) << lines[k];
        const auto it = hours.find(row[0] + "/" + row[1] + "/" + row[2]);
        ASSERT_NE(it, hours.end()) << lines[k];
        EXPECT_NEAR(std::stod(row[3]), std::stod(it->second[4]), 0.01) << lines[k];
        EXPECT_NEAR(std::stod(row[4]), std::stod(it->second[3]), 0.01) << lines[k];
        ++compared;
    }
    EXPECT_GT(compared, 2000);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
