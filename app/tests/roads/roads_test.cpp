// The roads a user takes through the program, each from the program's own
// start: first start and a project made from the office's input file; a
// space edited in its properties dialog; save, quit, restart and the recent
// project; File > New with a project open; the Details page of a space; an
// equipment-cost item created from the tree and edited.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "editing/vetra_help.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "views/tree_view_project.h"
#include "results/report_catalogue.h"
#include "results/results_action_bar.h"
#include "results/results_index.h"
#include "results/results_trees.h"
#include "util/button_action.h"
#include "shell/app_context.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "formvane/screen_data.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/nav_bar.h"
#include "spread/ctrl_spread.h"
#include "shell/app_context.h"
#include "views/view_main_tab.h"
#include "orlimo/orlimo.h"
#include "screens/data_dialogs.h"
#include "screens/screen_rules.h"
#include "shell/global_ids.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <cstdio>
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
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>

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
    // Every item's text, for a failure's message.
    std::string TreeTexts() const {
        std::string out;
        for (QTreeWidgetItem* i : Tree()->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
            out += i->text(0).toStdString() + " | ";
        return out;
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
    // A keyword edit goes through the frame's services: the project is
    // modified and the tree is not rebuilt (the space keeps its item).
    EXPECT_TRUE(App().m_document->IsModified());
    EXPECT_EQ(TreeItem("South"), south);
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

// "Create Another Design Day..." from a design day's menu: the create dialog
// asks the name and the TYPE, the required-inputs dialog the design day's
// high dry-bulb; the new day is in the tree and active.
TEST_F(Road, CreateAnotherDesignDay) {
    CreateTheOffice();
    OpenModule(0);
    QTreeWidgetItem* summer = TreeItem("Summer");
    ASSERT_NE(summer, nullptr) << "no design day Summer in the Project & Site tree";
    ClickItem(summer);
    OnMenu("Create Another Design Day...");
    OnDialog("CDlgCreateComponent", [this](QDialog& d) {
        auto* name = static_cast<QLineEdit*>(Child(&d, "31606"));
        auto* type = static_cast<QComboBox*>(Child(&d, "31609"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->isVisible()) << "the design day's TYPE is not asked";
        Type(name, "Peak Day");
        const int heating = type->findText("HEATING", Qt::MatchFixedString);
        QStringList offered;
        for (int i = 0; i < type->count(); ++i) offered << type->itemText(i);
        EXPECT_GE(heating, 0) << offered.join(", ").toStdString();
        type->setCurrentIndex(heating);
        Grab(&d, "create-design-day");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgRequired", [this](QDialog& d) {
        auto* edit = static_cast<QLineEdit*>(Child(&d, "12001"));
        ASSERT_NE(edit, nullptr) << "no row for the required high dry-bulb";
        Grab(&d, "required-design-day");
        Type(edit, "95");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(summer);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    const int day = cindrel::CurrentModel()->NameToReference("Peak Day");
    ASSERT_GT(day, 0);
    EXPECT_EQ(GetActiveVetraReference(Command("DESIGN-DAY")), day);
    EXPECT_FLOAT_EQ(Value("DESIGN-DAY", "DRYBULB-HIGH", "Peak Day"), 95.0f);
    char type[64] = {0};
    const int symbol =
        cindrel::CurrentModel()->Get(day, KLOOMGetVetraKeywordIndex("TYPE", Command("DESIGN-DAY"), 1), 0).word;
    ASSERT_TRUE(VetraExpSymbolIndexToName(symbol, type));
    EXPECT_STREQ(type, "HEATING");
    EXPECT_NE(TreeItem("Peak Day"), nullptr) << TreeTexts();
    EXPECT_TRUE(App().m_document->IsModified());
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// A new space from a space's menu through the create dialog (its floor
// chosen in the parent list): in the tree, active, and in the project once
// it is saved and opened again.
TEST_F(Road, CreateASpaceSaveAndReopen) {
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr);
    ClickItem(south);
    OnMenu("Create Another Space...");
    OnDialog("CDlgCreateComponent", [this](QDialog& d) {
        auto* name = static_cast<QLineEdit*>(Child(&d, "31606"));
        ASSERT_NE(name, nullptr);
        Type(name, "East Wing");
        Grab(&d, "create-space");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    const int space = cindrel::CurrentModel()->NameToReference("East Wing");
    ASSERT_GT(space, 0);
    EXPECT_EQ(GetActiveVetraReference(Command("SPACE")), space);
    EXPECT_GT(VetraExpGetParentReference(space), 0);
    EXPECT_NE(TreeItem("East Wing"), nullptr) << TreeTexts();
    Grab(Frame(), "space-created");
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(App().m_document->IsModified());
    const fs::path project = projects_ / "office" / "office.zq2";
    Quit();
    ASSERT_TRUE(Start({QString::fromStdString(project.string())}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); }));
    Settle();
    EXPECT_GT(cindrel::CurrentModel()->NameToReference("East Wing"), 0);
    OpenModule(1);
    EXPECT_NE(TreeItem("East Wing"), nullptr) << TreeTexts();
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road

namespace road {
namespace {

std::string UIText(int group, int index) {
    const char* text = util::GetUIString(group, index);
    return text ? text : "";
}

// What a page of a properties dialog shows: its controls with their labels
// and units, each inside the page and none over another.
struct PageTexts {
    std::vector<std::pair<std::string, QRect>> rects;  // what, where (in the page's surface)
};

// The controls on a tab control's page (its direct children) with their
// labels and units; the sub-tab control, when there is one, is a rectangle
// of the page too.
PageTexts TextsOn(QWidget* surface, QWidget* subTabs) {
    PageTexts t;
    for (QWidget* w : surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!screens::IsBoundControl(w) || w->isHidden()) continue;
        const std::string id = std::to_string(screens::ControlIdOf(w));
        t.rects.push_back({"control " + id, w->geometry()});
        if (QRect r = screens::ControlLabelRect(w); !r.isEmpty()) t.rects.push_back({"label of " + id, r});
        if (QRect r = screens::ControlUnitsRect(w); !r.isEmpty()) t.rects.push_back({"units of " + id, r});
    }
    if (subTabs) t.rects.push_back({"sub-tab control", subTabs->geometry()});
    return t;
}

// Fails the road for anything outside the page area of the tab control (below
// its tab row, inside its border) or over anything else.
void ExpectThePageHoldsItsTexts(QWidget* tabCtrl, QWidget* subTabs, const std::string& where) {
    const QRect page(1, screens::TabRowHeight(), tabCtrl->width() - 2, tabCtrl->height() - screens::TabRowHeight() - 1);
    const PageTexts t = TextsOn(tabCtrl, subTabs);
    int controls = 0;
    for (size_t i = 0; i < t.rects.size(); ++i) {
        const auto& [what, r] = t.rects[i];
        controls += what.rfind("control", 0) == 0;
        EXPECT_TRUE(page.contains(r)) << where << ": " << what << " (" << r.x() << ", " << r.y() << ", " << r.width()
                                      << " x " << r.height() << ") leaves the page (" << page.width() << " x "
                                      << page.bottom() << ")";
        for (size_t j = i + 1; j < t.rects.size(); ++j)
            EXPECT_FALSE(r.intersects(t.rects[j].second)) << where << ": " << what << " lies over " << t.rects[j].first;
    }
    if (!subTabs) EXPECT_GT(controls, 0) << where << ": an empty page";
}

// Every tab and sub-tab of the dialog chosen in turn, each page checked.
void ExpectEveryPageHoldsItsTexts(screens::CZqTabDialog& d, const std::string& dialog) {
    ASSERT_NE(d.TabCtrl(), nullptr) << dialog;
    QTabBar* tabs = d.TabCtrl()->Bar();
    const int first = tabs->currentIndex();
    int checked = 0;
    for (int t = 0; t < tabs->count(); ++t) {
        // A tab of a command the project has no component of closes the
        // dialog (there is nothing to show): such tabs are left alone.
        const CSKTabDlgPage* page = d.Sheet()->m_pages.GetAt(d.TabCtrl()->m_pageOfTab[static_cast<size_t>(t)]);
        if (GetActiveVetraReference(page->m_command) <= 0) continue;
        d.SelectTab(t);
        QApplication::processEvents();
        ASSERT_FALSE(d.ComponentGone()) << dialog;
        ++checked;
        const std::string tab = dialog + " / " + tabs->tabText(t).toStdString();
        ExpectThePageHoldsItsTexts(d.TabCtrl(), d.SubTabCtrl(), tab);
        if (!d.SubTabCtrl()) continue;
        // The sub-tab control lies inside the page too, and its pages hold
        // their own controls.
        QTabBar* subs = d.SubTabCtrl()->Bar();
        for (int s = 0; s < subs->count(); ++s) {
            d.SelectSubTab(s);
            QApplication::processEvents();
            ExpectThePageHoldsItsTexts(d.SubTabCtrl(), nullptr, tab + " / " + subs->tabText(s).toStdString());
        }
    }
    EXPECT_GT(checked, 0) << dialog;
    d.SelectTab(first);
}

// A font wider than the dialogs' design font (the user's larger desktop
// font): the dialogs grow with its letters, and every control of every page
// of the space's, the exterior wall's and the system's dialogs, its label and
// its units lie inside the page, none over another; the dialog fits the
// large desktop whole.
TEST_F(Road, PropertyDialogsHoldTheirPagesAtAWiderFont) {
    QFont font = QApplication::font();
    const QFont before = font;
    font.setPointSize(font.pointSize() + 3);
    QApplication::setFont(font);
    screen_ = QSize(2560, 1600);
    CreateTheOffice();
    const int width = util::GetLayoutMetrics().BaseFontWidth;
    EXPECT_EQ(width, util::DialogBaseWidth(QFontMetrics(font)));
    EXPECT_GT(width * 16, 7 * util::GetLayoutMetrics().BaseFontHeight) << "the font is no wider than the design font";
    struct Case {
        int module;
        const char* item;
        const char* dialog;
    };
    for (const Case& c : {Case{1, "South", "Building Geometry"}, Case{1, "South-V1", "Walls, Windows and Doors"},
                          Case{4, "Office", "Air-Side HVAC"}}) {
        SCOPED_TRACE(c.item);
        OpenModule(c.module);
        QTreeWidgetItem* item = TreeItem(c.item);
        ASSERT_NE(item, nullptr) << "no " << c.item << " in the tree of module " << c.module;
        ClickItem(item);
        OnDialog("screens::CZqTabDialog", [this, c](QDialog& dialog) {
            auto& d = static_cast<screens::CZqTabDialog&>(dialog);
            Grab(&d, std::string("wider-font-") + c.item);
            EXPECT_FALSE(d.ScrollsOnThisScreen());
            ExpectEveryPageHoldsItsTexts(d, c.dialog);
            if (QPushButton* ok = ButtonOf(d, 1)) QTest::mouseClick(ok, Qt::LeftButton);
            else d.accept();
        });
        DoubleClickItem(item);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        Settle();
    }
    QApplication::setFont(before);
}

// A screen smaller than the dialogs' large layout (the offscreen platform's
// own 800 x 600): the dialogs are read all the same, "Properties..." is
// offered, and the space's dialog opens at the screen's size with its page
// scrolling and its Close button in view; WIDTH edited there is kept.
TEST_F(Road, PropertyDialogsOnASmallScreen) {
    screen_ = QSize(800, 600);
    CreateTheOffice();
    EXPECT_FALSE(util::GetLayoutMetrics().LargeScreenLayout);
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr);
    ClickItem(south);
    OnMenu("Properties...");
    OnDialog("screens::CZqTabDialog", [this](QDialog& dialog) {
        auto& d = static_cast<screens::CZqTabDialog&>(dialog);
        Grab(&d, "space-properties-800x600");
        EXPECT_TRUE(d.ScrollsOnThisScreen());
        EXPECT_LE(d.frameGeometry().width(), 800);
        EXPECT_LE(d.frameGeometry().height(), 600);
        // The whole page can be scrolled into view.
        auto* area = d.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->widget(), d.Surface());
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), d.Surface()->width() - area->viewport()->width());
        EXPECT_EQ(area->verticalScrollBar()->maximum(), d.Surface()->height() - area->viewport()->height());
        QPushButton* close = ButtonOf(d, 1);
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(d.rect().contains(close->geometry()));
        screens::CZqCtrlEdit* edit = EditOf(d, Dbid("SPACE", "WIDTH"));
        ASSERT_NE(edit, nullptr);
        area->ensureWidgetVisible(edit);
        Type(edit, "110");
        QTest::mouseClick(close, Qt::LeftButton);
    });
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_FLOAT_EQ(Value("SPACE", "WIDTH", "South"), 110.0f);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// A project of an older building-database version is upgraded on opening
// (its shell's window values the user set are noted, its plant's chiller
// size the user set gets its capacity flag); a project of the current
// version opens unchanged.
TEST_F(Road, OpenAnOlderProjectUpgradesIt) {
    CreateTheOffice();
    const std::string project = App().m_document->PathName();
    auto id = [](const char* type, const char* property) { return shell::OrlimoPropertyID(type, property); };
    auto capacityFlag = [&id] {
        int v = -1;
        ZIV_SetDataInteger(id("PrimWiz", "SpecifyChlrCap"), &v, 0);
        return v;
    };
    auto version = [] {
        int v = -1;
        ZIV_SetDataInteger(shell::OrlimoPropertyID("Project", "OrlimoVersion"), &v, 0);
        return v;
    };
    // What the user set in an earlier version: a shell's window height and
    // a plant's chiller size; written as that version wrote its projects.
    auto writeAs = [&](int databaseVersion) {
        ZIV_SetBDData(id("Project", "OrlimoVersion"), 0, &databaseVersion, 0, -1, 7);
        ASSERT_EQ(ZIV_WriteProjectFile(project.c_str(), 1), 1) << ZIV_GetLastError();
    };
    ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("ShellWiz"), "Shell 1"), nullptr);
    const int one = 1;
    const float height = 5.0f, size = 100.0f;
    ASSERT_GE(ZIV_SetBDData(id("ShellWiz", "GTCCategory"), 0, &one, 0, 0, 7), 0);
    ASSERT_GE(ZIV_SetBDData(id("ShellWiz", "WindowHeight"), 1, &height, 0, 0, 7), 0);
    ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("PrimWiz"), "Plant"), nullptr);
    ASSERT_GE(ZIV_SetBDData(id("PrimWiz", "ChillerSize"), 1, &size, 0, -1, 7), 0);
    ASSERT_NO_FATAL_FAILURE(writeAs(20));
    Quit();

    // The current version: nothing to note, nothing changed.
    ASSERT_TRUE(Start({QString::fromStdString(project)}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); }));
    Settle();
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
    EXPECT_EQ(capacityFlag(), 0);
    EXPECT_EQ(version(), 20);
    ASSERT_NO_FATAL_FAILURE(writeAs(3));
    Quit();

    // Version 3: the note, then the flag.
    ExpectBox(UIText(12, 27), platform::IDOK);
    ASSERT_TRUE(Start({QString::fromStdString(project)}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }));
    Settle();
    ASSERT_EQ(boxLog_.size(), 1u);
    EXPECT_NE(boxLog_[0].find(UIText(12, 35)), std::string::npos) << boxLog_[0];
    EXPECT_EQ(capacityFlag(), 1);
    EXPECT_EQ(version(), 20);  // the current version, kept at the next save
}


// The input-language help: the office's document holds the help index
// (written beside the help files); the project tree's Help items list the
// space command's topics and open the chosen page; the quick menu of a bound
// SPACE control in the properties dialog offers the keyword's and the
// command's topics.
TEST_F(Road, HelpTopicsFromTheTreeAndTheQuickMenu) {
    CreateTheOffice();
    const editing::CVetraHelp* help = App().m_document->VetraHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsValid());
    EXPECT_TRUE(fs::exists(fs::path(help->Files().indexFile)));
    std::vector<std::string> opened;
    Frame()->m_services.openDocument = [&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr);
    ClickItem(south);
    // "Help" opens its submenu; the command's first topic is chosen there.
    OnMenu(UIText(10, 73));
    OnMenu("SPACE [SPACE], from Input Commands");
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this, &opened] { return ScriptsDone() && !opened.empty(); }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).lexically_normal(),
              fs::path(help->Files().helpFolder + "engine/commands/SPACE.html").lexically_normal());
    EXPECT_TRUE(fs::exists(opened[0]));

    // The quick menu of the WIDTH edit: its keyword topics, then its command topics.
    bool sawMenu = false;
    OnMenu("Properties...");
    OnDialog("screens::CZqTabDialog", [this, &sawMenu](QDialog& d) {
        screens::CZqCtrlEdit* edit = EditOf(d, Dbid("SPACE", "WIDTH"));
        EXPECT_NE(edit, nullptr);
        if (edit) {
            OnMenu(UIText(10, 58));
            OnMenu("SPACE [WIDTH - SPACE], from Input Commands");
            QTest::mouseClick(edit, Qt::RightButton);
            sawMenu = WaitUntil([this] { return ScriptsDone(); });
        }
        if (QPushButton* cancel = ButtonOf(d, 2)) QTest::mouseClick(cancel, Qt::LeftButton);
        else d.reject();
    });
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_TRUE(sawMenu);
    const std::vector<std::string>& keywordTargets = Frame()->m_keywordHelpTargets;
    const std::vector<std::string>& commandTargets = Frame()->m_commandHelpTargets;
    ASSERT_FALSE(keywordTargets.empty());
    EXPECT_EQ(keywordTargets[0], "engine/commands/SPACE.html#WIDTH");
    EXPECT_LE(keywordTargets.size(), 20u);
    ASSERT_FALSE(commandTargets.empty());
    EXPECT_EQ(commandTargets[0], "engine/commands/SPACE.html");
    EXPECT_LE(commandTargets.size(), 20u);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}


}  // namespace
}  // namespace road
