// The roads a user takes through the program, each from the program's own
// start: first start and a project made from the office's input file; a
// space edited in its properties dialog; save, quit, restart and the recent
// project; File > New with a project open; the Details page of a space; an
// equipment-cost item created from the tree and edited.
#include "road_driver.h"
#include "results_roads.h"

#include "compliance/analysis_dialogs.h"
#include "compliance/compliance_rulesets.h"
#include "compliance/compliance_reports.h"
#include "document/zq2_doc.h"
#include "editing/library_dialogs.h"
#include "editing/vetra_help.h"
#include "shell/frame_commands.h"
#include "shell/type_strings.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "views/tree_view_project.h"
#include "views/dlg_hourly_report_block.h"
#include "results/report_catalogue.h"
#include "results/results_action_bar.h"
#include "results/results_index.h"
#include "results/results_trees.h"
#include "results/dlg_export_hourly_results.h"
#include "runs/sim_dialogs.h"
#include "runs/weather_dialogs.h"
#include "runs/progress_wnd.h"
#include "runs/run_driver.h"
#include "rates/rate_dialogs.h"
#include "rates/rate_update.h"
#include "runs/batch_dialogs.h"
#include "document/batch_progress.h"
#include "util/file_edit_ctrl.h"
#include "runnagate/runnagate.h"
#include "exports/result_source.h"
#include "parametric/parametric_run.h"
#include "parametric/run_results.h"
#include "tabulo/viewer_link.h"
#include "../../runs/tests/local_server.h"
#include "util/button_action.h"
#include "shell/app_context.h"

#include "cindrel/cindrel.h"
#include "diagrams/view_zone_views.h"
#include "cindrel/model.h"
#include "formvane/screen_data.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/nav_bar.h"
#include "spread/ctrl_spread.h"
#include "shell/app_context.h"
#include "views/view_main_tab.h"
#include "view3d/view_geometry.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/dlg_polygon_view_prop.h"
#include "geometry/vertex_bar.h"
#include "spread/grid_ctrl.h"
#include <QLabel>
#include "gui_test/grab.h"
#include "view3d/facet_dialogs.h"
#include "view3d/legend_bar.h"
#include "document/facet_colors.h"
#include <QColorDialog>
#include <QComboBox>
#include "orlimo/orlimo.h"
#include "screens/data_dialogs.h"
#include "screens/screen_rules.h"
#include "shell/global_ids.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "diagrams/view_comp_diagram.h"
#include "diagrams/view_air_system.h"
#include "reports/view_building_report.h"
#include "reports/building_report_math.h"
#include "document/file_dialog.h"
#include "shell/versions.h"
#include "tesmar/tesmar.h"
#include "quorvel/quorvel.h"
#include <QTextDocument>
#include <QTextTable>
#include <QTextBlock>
#include <ctime>
#include <chrono>
#include "screens/icon_button.h"
#include "util/active_object.h"
#include "util/zq_messages.h"
#include "results/results_view.h"
#include "yieldset/yieldset.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QPrintDialog>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <cmath>
#include "editing/dlg_required.h"
#include "extora/symbol_lists.h"
#include "screens/report_block_variables.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <ctime>
#include <regex>
#include <QPainter>

#include <QPrinter>

#include <cstdio>
#include <algorithm>
#include <QListWidget>
#include <sstream>
#include <map>
#include <set>
#include <fstream>
#include <iterator>
#include <unistd.h>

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
#include <QSignalBlocker>
#include <QTest>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QTreeWidget>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include "document/zq2_doc.h"
#include "spread/grid_ctrl.h"

namespace road {
namespace {

class Road : public ProgramRoad {
protected:
    // The first start: "Select an existing project", the office's input
    // file, "Create Project from Vetra File" with what it offers.
    void CreateTheOffice(const std::string& input = "") {
        OnDialog("CDlgStartLoad", [this](QDialog& d) {
            Grab(&d, "startup-options");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        AnswerFile(input.empty() ? Source() + "/examples/office.inp" : input);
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
    // The project's compliance ruleset set to the demonstration code's 2026
    // entry, as the project dialog's ComplianceRules combo box reports it.
    void ChooseTheDemonstrationCode() {
        const long rules = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
        int entry = 1;
        ASSERT_EQ(ZIV_SetBDData(rules, orlimo::kInteger, &entry), 0);
        util::SendZqMessage(Frame(), util::WM_ZQ_DATAMODIFIED, 2, rules);
        Settle();
        ASSERT_TRUE(compliance::RulesetActive());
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
    // The office made with its floors, spaces, walls, roofs and windows
    // shown in 3-D, its building shell's "3-D Geometry" page chosen by its
    // tab in a 1024 x 700 window; page is the page when it is the 3-D view.
    void OpenTheOfficeThreeDPage(view3d::CViewGeometry*& page) {
        UserSetting("preferences", "DisplayShell3DGeometryTab", "1");
        CreateTheOffice();
        OpenModule(1);
        ShowInThreeD();
        Frame()->showNormal();
        Frame()->resize(1024, 700);
        Settle(100);
        ChoosePage(QString::fromUtf8(util::GetUIString(2, 2)));
        auto* view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        ASSERT_NE(view, nullptr);
        page = qobject_cast<view3d::CViewGeometry*>(view->Tabs()->currentWidget());
    }
    // The office (or another input) made, module 1's "2-D Geometry" page
    // chosen by its tab in an 1100 x 760 window; page is the page when it is
    // the plan view.
    void OpenTheTwoDPage(const std::string& input, views::CViewMainTab*& view, view2d::CView2DGeometry*& page) {
        UserSetting("preferences", "DisplayShell2DGeometryTab", "1");
        CreateTheOffice(input);
        OpenModule(1);
        Frame()->showNormal();
        Frame()->resize(1100, 760);
        Settle(100);
        ChoosePage(QString::fromUtf8(util::GetUIString(2, 3)));
        view = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        page = view ? qobject_cast<view2d::CView2DGeometry*>(view->Tabs()->currentWidget()) : nullptr;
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
    // An example input file opened at the start (a project made from it),
    // the program started with the arguments.
    void OpenExampleAtStart(const std::string& example, const QStringList& arguments) {
        OnDialog("CDlgStartLoad", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        AnswerFile(Source() + "/examples/" + example);
        OnDialog("CDlgVetraToProject", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ASSERT_TRUE(Start(arguments));
        ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }))
            << example << " did not open";
        Settle();
    }
    // The page printed (WM_ZQ_PRINT, as File > Print sends it) to a PDF file
    // in the road's folder: its page count; the document title the printer
    // had while printing goes to title.
    size_t PrintPageToPdf(QWidget* view, const std::string& file, std::string& title) {
        const std::string pdf = (dir_ / file).string();
        diagrams::CDiagramPage::PreparePrinter() = [&](QPrinter& printer) {
            title = printer.docName().toStdString();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        };
        EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_PRINT), 1);
        std::ifstream in(pdf, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t pages = 0;
        for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
            if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
        return pages;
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

// The demonstration compliance ruleset chosen for the office (as the project
// dialog's ComplianceRules combo box reports its change), its error list,
// a rule list evaluated, the defaults installed, and the ruleset loaded again
// when the saved project is opened.
TEST_F(Road, ComplianceRulesetChosenEvaluatedAndReopened) {
    CreateTheOffice();
    // The commands that need a ruleset are disabled without one.
    Frame()->UpdateCommandUi();
    for (int id : {33053, 32895, 32933}) {
        ASSERT_NE(Frame()->Action(id), nullptr) << id;
        EXPECT_FALSE(Frame()->Action(id)->isEnabled()) << id;
    }
    const compliance::RulesetList& list = compliance::Rulesets();
    ASSERT_GE(list.Count(), 4);
    EXPECT_EQ(list.labels[0], "Demonstration Code 2026 (DemoCode.bin)");
    ChooseTheDemonstrationCode();
    EXPECT_EQ(compliance::CodeVersion(), 3);
    cindrel::Model* model = cindrel::CurrentModel();
    const int space = model->CommandIndex("SPACE");
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("Core"), model->KeywordIndex(space, "C-AREA"), 0).number,
                    2100.0f);  // 70 x 30 ft
    Frame()->UpdateCommandUi();
    for (int id : {33053, 32895, 32933}) EXPECT_TRUE(Frame()->Action(id)->isEnabled()) << id;

    // Tools > View Error Listing: a row per space, the lighting above the
    // 0.9 W/ft2 allowed.
    int rows = 0;
    OnDialog("CErrorListDlg", [&](QDialog& d) {
        auto* view = static_cast<QTreeWidget*>(Child(&d, "1029"));
        rows = view->topLevelItemCount();
        view->setCurrentItem(view->topLevelItem(0));
        EXPECT_TRUE(Child(&d, "1093")->isEnabled());
        d.resize(640, 300);
        Grab(&d, "error-list");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "View Error Listing");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(rows, 5);

    // Evaluate Compliance Rulelist (the developer menu's item; its action
    // here): "Space Areas" evaluated without errors.
    OnDialog("CDlgEvaluateRulelist", [this](QDialog& d) {
        auto* names = static_cast<QListWidget*>(Child(&d, "1071"));
        const auto found = names->findItems("Space Areas", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        names->setCurrentItem(found.front());
        Grab(&d, "evaluate-compliance-rulelist");
        ExpectBox("Rulelist Evaluated Successfully.", platform::IDOK);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1072")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    Frame()->Action(32895)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    // Install Compliance Ruleset Defaults.
    model->SetNumber(model->NameToReference("East"), model->KeywordIndex(space, "C-AREA"), 0, 0.0f, 1);
    Frame()->Action(32933)->trigger();
    Settle();
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("East"), model->KeywordIndex(space, "C-AREA"), 0).number,
                    450.0f);  // 15 x 30 ft

    // Saved and opened again: the project's choice loads the ruleset.
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    Settle();
    const fs::path project = projects_ / "office" / "office.zq2";
    Quit();
    ASSERT_TRUE(Start({QString::fromStdString(project.string())}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); }));
    Settle();
    EXPECT_TRUE(compliance::RulesetActive());
    EXPECT_EQ(compliance::CodeVersion(), 3);
    ASSERT_EQ(boxLog_.size(), 1u) << boxLog_.back();  // the evaluation's outcome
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
        // The schematic-design wizard's image button ends the choice.
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
    });
    // The building wizard starts on the new project: its warning, then its
    // screens, cancelled (the new project stays, empty).
    ExpectBox("Save changes to", platform::IDNO);
    ExpectBox("replaces the building description", platform::IDOK);
    OnDialog("CSolvaneWizardDlg", [](QDialog& d) { d.reject(); });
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
    ASSERT_EQ(boxLog_.size(), 3u) << boxLog_.back();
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
// Steps a closed combo box with the arrow keys, as a user does, until it
// shows the text; false when no item has it.
bool ChooseByKeys(QComboBox* combo, const QString& text) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
    return combo->currentText() == text;
}

// A glass type from the main component library: Create Glass Type..., the
// create dialog's Library... button, the library dialog's entry, OK twice.
// The new component holds the entry's values (the text of Standard.lib) as
// library values and is linked to the entry.
TEST_F(Road, CreateAGlassTypeFromTheLibrary) {
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* folder = TreeItem("Glass Types");
    ASSERT_NE(folder, nullptr) << "no Glass Types folder in the Building Shell tree";
    const int command = Command("GLASS-TYPE");
    const int before = VetraExpGetCommandNumOccurences(command);
    const std::string name = "Double Low-e 3mm 13mm Air";
    std::vector<std::string> details;
    OnMenu("Create Glass Type...");
    OnDialog("CDlgCreateComponent", [this, &details, &name](QDialog& d) {
        auto* library = static_cast<QAbstractButton*>(Child(&d, "31608"));
        ASSERT_TRUE(library->isEnabled()) << "GLASS-TYPE has library categories";
        OnDialog("CDlgLibrary", [this, &details, &name](QDialog& l) {
            auto* categories = static_cast<QComboBox*>(Child(&l, "31625"));
            auto* entries = static_cast<QComboBox*>(Child(&l, "31626"));
            // One category holds entries: it is chosen, and its first entry.
            ASSERT_EQ(categories->count(), 1);
            EXPECT_EQ(categories->currentText().toStdString(), "Glazing");
            EXPECT_EQ(entries->count(), 3);
            EXPECT_EQ(entries->currentText().toStdString(), "Single Clear 3mm");
            ASSERT_TRUE(ChooseByKeys(entries, QString::fromStdString(name)));
            details = static_cast<editing::CDlgLibrary&>(l).DetailTexts();
            Grab(&l, "library-dialog-glazing");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&l, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(library, Qt::LeftButton);
        auto* edit = static_cast<QLineEdit*>(Child(&d, "31606"));
        EXPECT_EQ(edit->text().toStdString(), name);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    ASSERT_EQ(VetraExpGetCommandNumOccurences(command), before + 1);
    EXPECT_NE(TreeItem(name), nullptr) << "the tree does not show the new glass type";
    // The entry's figures as Standard.lib states them.
    EXPECT_FLOAT_EQ(Value("GLASS-TYPE", "SHADING-COEF", name), 0.75f);
    EXPECT_FLOAT_EQ(Value("GLASS-TYPE", "GLASS-CONDUCT", name), 0.33f);
    EXPECT_FLOAT_EQ(Value("GLASS-TYPE", "VIS-TRANS", name), 0.76f);
    cindrel::Model* m = cindrel::CurrentModel();
    const int ref = m->NameToReference(name);
    EXPECT_EQ(m->Get(ref, m->KeywordIndex(command, "GLASS-CONDUCT"), 0).status, cindrel::kStatusLibrary);
    EXPECT_GT(Extora_GetLibLinkIndex(command, ref), 0) << "the glass type is not linked to its entry";
    // The details: the library, its file, the entry's two description lines.
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(details[0], "Standard");
    EXPECT_NE(details[1].find("standard.lib"), std::string::npos) << details[1];
    EXPECT_NE(details[2].find("Double low-e"), std::string::npos) << details[2];
    EXPECT_NE(details[3].find("ASHRAE"), std::string::npos) << details[3];
    EXPECT_TRUE(App().m_document->IsModified());
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// Save to Library from the tree: the office's glass type into the project's
// user library (a copy of the shipped empty one, named for this run), then a
// new glass type made from that entry through the library dialog, which
// lists it after the main library's entries.
TEST_F(Road, SaveAGlassTypeToTheUserLibrary) {
    const std::string file = "road-library-" + std::to_string(::getpid()) + ".dat";
    const fs::path library = fs::path(Bin()) / file;
    fs::copy_file(fs::path(Bin()) / "Tm_Lib.dat", library, fs::copy_options::overwrite_existing);
    // The library and the index of the libraries that the save writes
    // beside the program go when the road ends (the index only when the
    // road made it).
    const fs::path index = fs::path(Bin()) / "Vaultry.bin";
    struct Remove {
        fs::path library, index;
        bool indexBefore;
        ~Remove() {
            fs::remove(library);
            if (!indexBefore) fs::remove(index);
        }
    } remove{library, index, fs::exists(index)};
    UserSetting("paths", "LastUserLib", file);
    UserSetting("preferences", "EnableSaveToLibrary", "1");
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* glass = TreeItem("Glass");
    ASSERT_NE(glass, nullptr) << "the tree does not show the office's glass type";
    ClickItem(glass);
    OnMenu("Save to Library...");
    OnDialog("CDlgLibrarySaveOptions", [this](QDialog& d) {
        Grab(&d, "library-save-options");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgLibrarySaveComponent", [this](QDialog& d) {
        auto* name = static_cast<QLineEdit*>(Child(&d, "1143"));
        EXPECT_EQ(name->text().toStdString(), "Glass");
        Type(name, "Office Glass");
        Type(static_cast<QLineEdit*>(Child(&d, "1147")), "The example office's glazing");
        Grab(&d, "library-save-component");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(glass);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    std::ifstream in(library, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("$LIBRARY-ENTRY Office Glass                    GLASS-TYPE"), std::string::npos) << text;
    EXPECT_NE(text.find("$The example office's glazing"), std::string::npos) << text;
    EXPECT_NE(text.find("SHADING-COEF     = 0.6"), std::string::npos) << text;
    // Made again from the entry.
    QTreeWidgetItem* folder = TreeItem("Glass Types");
    ASSERT_NE(folder, nullptr);
    OnMenu("Create Glass Type...");
    OnDialog("CDlgCreateComponent", [this](QDialog& d) {
        OnDialog("CDlgLibrary", [this](QDialog& l) {
            auto* entries = static_cast<QComboBox*>(Child(&l, "31626"));
            ASSERT_EQ(entries->count(), 4) << "the three main entries and the saved one";
            EXPECT_EQ(entries->itemText(3).toStdString(), "Office Glass");
            ASSERT_TRUE(ChooseByKeys(entries, "Office Glass"));
            EXPECT_EQ(static_cast<editing::CDlgLibrary&>(l).DetailTexts()[2], "The example office's glazing");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&l, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "31608")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_FLOAT_EQ(Value("GLASS-TYPE", "SHADING-COEF", "Office Glass"), 0.6f);
    EXPECT_FLOAT_EQ(Value("GLASS-TYPE", "GLASS-CONDUCT", "Office Glass"), 0.5f);
    EXPECT_TRUE(fs::exists(index)) << "the save wrote no library index";
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

TEST_F(Road, CreateAnEquipmentCostFromTheTree) {
    CreateTheOffice();
    OpenModule(5);
    QTreeWidgetItem* folder = TreeItem("Component Costs");
    ASSERT_NE(folder, nullptr) << "no Component Costs folder in the Utility tree";
    const int command = Command("EQUIPMENT-COST");
    ASSERT_GT(command, 0);
    ASSERT_EQ(VetraExpGetCommandNumOccurences(command), 0);
    OnMenu("Create Equipment Cost...");
    // The create dialog offers the new component's name: kept as offered.
    OnDialog("CDlgCreateComponent", [this](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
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


// The HVAC module's "Water-Side Schematic" page: the office's plant diagram,
// fitted at the first paint; a click on the Boiler's icon makes BOILER
// "Boiler" the active component and its frame blinks; the right-click menu's
// "Black Background" turns the page white and writes the preference.
TEST_F(Road, WaterSideSchematicSelectsTheBoiler) {
    CreateTheOffice();
    OpenModule(3);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    int index = -1;
    for (int i = 0; i < tab->Tabs()->count(); ++i)
        if (tab->Tabs()->tabText(i) == "Water-Side Schematic") index = i;
    ASSERT_GE(index, 0) << tab->PageClasses().join(",").toStdString();
    QTabBar* bar = tab->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle(200);
    auto* view = qobject_cast<diagrams::CViewCompDiagram*>(tab->Tabs()->currentWidget());
    ASSERT_NE(view, nullptr) << "the page is not the plant diagram";
    // The office's plant read from the building model, laid out: "Service"
    // then "Hw", both at x 53, at y 175 and -127; the Boiler at (-70, -41);
    // one demander group of six; the process load "Sinks" has no place.
    EXPECT_EQ(view->Extent().W, 570);
    EXPECT_EQ(view->Extent().H, 540);
    const auto loops = view->Plant().Loops();
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(diagrams::GetComponentDisplayName(64, loops[0]->Reference()), "Service");
    EXPECT_EQ(diagrams::GetComponentDisplayName(64, loops[1]->Reference()), "Hw");
    EXPECT_EQ(loops[0]->x, 53);
    EXPECT_EQ(loops[1]->x, 53);
    EXPECT_EQ(loops[0]->y, 175);
    EXPECT_EQ(loops[1]->y, -127);
    ASSERT_EQ(loops[1]->m_supplierGroups.size(), 1u);
    EXPECT_EQ(loops[1]->m_supplierGroups[0][0]->x, -70);
    EXPECT_EQ(loops[1]->m_supplierGroups[0][0]->y, -41);
    ASSERT_EQ(loops[1]->m_demanderGroups.size(), 1u);
    EXPECT_EQ(loops[1]->m_demanderGroups[0].size(), 6u);
    EXPECT_TRUE(loops[0]->m_demanderGroups.empty());
    // Fitted: the device extent fills the window in one direction (up to
    // the truncation to whole pixels) and lies inside it in the other.
    const QSize d = view->DeviceExtent(), v = view->viewport()->size();
    EXPECT_TRUE(std::abs(d.width() - v.width()) <= 1 || std::abs(d.height() - v.height()) <= 1)
        << d.width() << "x" << d.height() << " in " << v.width() << "x" << v.height();
    EXPECT_LE(d.width(), v.width());
    EXPECT_LE(d.height(), v.height());
    Grab(view, "water-side-black");
    const diagrams::CHotSpot* boiler = nullptr;
    for (const auto& s : view->HotSpots())
        if (s.type == 0 && diagrams::GetComponentDisplayName(s.command, s.reference) == "Boiler") boiler = &s;
    ASSERT_NE(boiler, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->DeviceRect(*boiler).center());
    Settle(50);
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    EXPECT_EQ(active.kind, 1);
    EXPECT_EQ(active.objectClass, 66);
    EXPECT_STREQ(Extora_GetComponentName(active.objectClass, active.index), "Boiler");
    ASSERT_TRUE(WaitUntil([view] { return view->BlinkTicks() >= 2; }, 3000)) << "the frame does not blink";
    // Clicking it again or outside every hot spot keeps the selection.
    const int selected = view->Selected();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->DeviceRect(*boiler).center());
    EXPECT_EQ(view->Selected(), selected);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(view->Selected(), selected);
    // A double click inside it on a large screen opens its tabbed dialog;
    // outside it, or on a small screen, nothing.
    std::vector<int> dialogs;
    diagrams::CViewCompDiagram::PropertiesDialog() = [&](int, int, QWidget*, int command) { dialogs.push_back(command); };
    const bool large = util::GetLayoutMetrics().LargeScreenLayout;
    util::SetLargeScreenLayout(true);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(dialogs.empty());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->DeviceRect(*boiler).center());
    EXPECT_EQ(dialogs, std::vector<int>{66});
    util::SetLargeScreenLayout(false);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->DeviceRect(*boiler).center());
    EXPECT_EQ(dialogs.size(), 1u);
    util::SetLargeScreenLayout(large);
    // The demander group's menu: its six members, each "Properties..." with
    // id 100 x (n + 1), then the zoom items and "Black Background" checked.
    int groupSpot = -1;
    for (size_t i = 0; i < view->HotSpots().size(); ++i)
        if (view->HotSpots()[i].type == 1) groupSpot = static_cast<int>(i);
    ASSERT_GE(groupSpot, 0);
    {
        std::unique_ptr<QMenu> menu(view->BuildContextMenu(groupSpot, view));
        const QList<QAction*> items = menu->actions();
        const char* members[] = {"Office", "South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"};
        ASSERT_GE(items.size(), 11);
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(items[n]->text().toStdString(), members[n]);
            ASSERT_NE(items[n]->menu(), nullptr);
            QAction* props = items[n]->menu()->actions().value(0);
            ASSERT_NE(props, nullptr);
            EXPECT_EQ(props->text(), "Properties...");
            EXPECT_EQ(props->data().toInt(), 100 * (n + 1));
        }
        EXPECT_TRUE(items[6]->isSeparator());
        EXPECT_EQ(items[7]->text(), "Zoom &In");
        EXPECT_EQ(items[8]->text(), "Zoom &Out");
        EXPECT_EQ(items[9]->text(), "Zoom &Full");
        EXPECT_EQ(items[11]->text(), "Black Background");
        EXPECT_TRUE(items[11]->isChecked());
    }
    // Zoom in then out: the same device extent up to truncation.
    const QSize before = view->DeviceExtent();
    view->OnMenuChoice(1);
    EXPECT_GT(view->DeviceExtent().width(), before.width());
    view->OnMenuChoice(2);
    EXPECT_LE(std::abs(view->DeviceExtent().width() - before.width()), 1);
    EXPECT_LE(std::abs(view->DeviceExtent().height() - before.height()), 1);
    Grab(view, "water-side-boiler-selected");
    // The right-click menu: "Black Background", chosen.
    diagrams::CViewCompDiagram::ShowMenu() = [](QMenu& menu, const QPoint&) {
        for (QAction* a : menu.actions())
            if (a->text() == "Black Background") return a->data().toInt();
        return 0;
    };
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), view->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(view->viewport(), &menu);
    Settle(50);
    EXPECT_FALSE(view->BlackBackground());
    EXPECT_EQ(util::ReadINIInt("preferences", "WaterHVACBackgroundBlack", 1), 0u);
    EXPECT_EQ(view->Render().pixelColor(1, 1), QColor(Qt::white));
    Grab(view, "water-side-white");
    // File > Print reaches the page as WM_ZQ_PRINT: one PDF page, titled
    // "Water-Side HVAC Plant Equipment" while it prints.
    std::string title;
    EXPECT_EQ(PrintPageToPdf(view, "water-side.pdf", title), 1u);
    EXPECT_EQ(title, "Water-Side HVAC Plant Equipment");
    {
        // The printed page's picture (a letter page at 100 dpi) beside the grabs.
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        view->PrintOnto(painter, page.rect().adjusted(50, 50, -50, -50));
        painter.end();
        const fs::path grab = Grab(view, "water-side-before-print");
        EXPECT_TRUE(page.save(QString::fromStdString((grab.parent_path() / "water-side-printed-page.png").string())));
    }
    // The active object set elsewhere (a zone): the demander group is selected.
    const int zone = cindrel::CurrentModel()->NameToReference("South-Z");
    ASSERT_GT(zone, 0);
    util::SetActiveDataObject(1, 55, zone, nullptr, 3);
    EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 3), 1);
    ASSERT_GE(view->Selected(), 0);
    EXPECT_EQ(view->HotSpots()[view->Selected()].type, 1);
    // A second boiler on the HW loop, added through the data model: the
    // edit marks the plant changed and the next paint shows two suppliers.
    cindrel::Model* model = cindrel::CurrentModel();
    const int second = model->CreateComponent(66, "Boiler 2");
    ASSERT_GT(second, 0);
    const int kw = model->KeywordIndex(66, "HW-LOOP");
    ASSERT_GT(kw, 0);
    EXPECT_GT(model->SetSymbol(second, kw, 0, model->SymbolOfReference(model->NameToReference("Hw"))), 0);
    App().m_document->NoteComponentEdit(66);
    EXPECT_TRUE(App().m_document->m_plantChanged);
    view->Render();
    EXPECT_FALSE(App().m_document->m_plantChanged);
    int suppliers = 0;
    for (const auto& s : view->HotSpots()) suppliers += s.type == 0 ? 1 : 0;
    EXPECT_EQ(suppliers, 3);  // two boilers and the water heater
    Grab(view, "water-side-two-boilers");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// The refrigeration edition with the store open: module 3's first page is
// the refrigeration diagram page, an empty page of the background colour
// that prints one empty page titled "Refrigeration Equipment".
// The store has no circulation loops: its water-side page shows the empty
// 300 by 300 diagram, fitted.
TEST_F(Road, WaterSideSchematicOfAPlantWithoutLoops) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("store.inp", {}));
    OpenModule(3);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    auto* view = qobject_cast<diagrams::CViewCompDiagram*>(tab->PageOfClass("CViewCompDiagram"));
    ASSERT_NE(view, nullptr) << tab->PageClasses().join(",").toStdString();
    tab->Tabs()->setCurrentWidget(view);
    Settle(100);
    EXPECT_TRUE(view->Plant().Loops().empty());
    EXPECT_EQ(view->Extent().W, 300);
    EXPECT_EQ(view->Extent().H, 300);
    const QSize d = view->DeviceExtent(), v = view->viewport()->size();
    EXPECT_LE(std::min(std::abs(d.width() - v.width()), std::abs(d.height() - v.height())), 1);
    EXPECT_TRUE(view->HotSpots().empty());
    Grab(view, "store-water-side");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

TEST_F(Road, RefrigerationSchematicIsAnEmptyPage) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("store.inp", {"--edition", "10"}));
    OpenModule(3);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    ASSERT_GT(tab->Tabs()->count(), 0);
    tab->Tabs()->setCurrentIndex(0);
    Settle(100);
    auto* view = qobject_cast<diagrams::CViewRefrigDiagram*>(tab->Tabs()->widget(0));
    ASSERT_NE(view, nullptr) << tab->PageClasses().join(",").toStdString();
    const QImage black = view->Render();
    EXPECT_EQ(black.pixelColor(black.width() / 2, black.height() / 2), QColor(Qt::black));
    Grab(view, "refrigeration-store");
    // Zoom in and back to the window: still only the background.
    view->ZoomBy(1.25);
    const QImage zoomed = view->Render();
    EXPECT_EQ(zoomed.pixelColor(zoomed.width() / 3, zoomed.height() / 3), QColor(Qt::black));
    view->ZoomFull();
    EXPECT_LE(std::abs(view->DeviceExtent().width() - view->viewport()->width()), 1);
    // The shared preference at 0: white.
    view->SetBlackBackground(false);
    const QImage white = view->Render();
    EXPECT_EQ(white.pixelColor(white.width() / 2, white.height() / 2), QColor(Qt::white));
    Grab(view, "refrigeration-store-white");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 3), 1);
    std::string title;
    EXPECT_EQ(PrintPageToPdf(view, "refrigeration.pdf", title), 1u);
    EXPECT_EQ(title, "Refrigeration Equipment");
    // File > Print Preview: the same page in the preview.
    std::string previewed;
    const auto preview = diagrams::CDiagramPage::ShowPreview();
    diagrams::CDiagramPage::ShowPreview() = [&previewed](QPrinter& printer, const std::function<void(QPrinter*)>&, QWidget*) {
        previewed = printer.docName().toStdString();
    };
    ChooseMenu("File", "Print Preview");
    EXPECT_TRUE(WaitUntil([&previewed] { return !previewed.empty(); }, 5000));
    EXPECT_EQ(previewed, "Refrigeration Equipment");
    diagrams::CDiagramPage::ShowPreview() = preview;
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// Module 4's "Air-Side Diagram" page with the office open: SYSTEM "Office"
// (PVAVS) drawn with its supply fan, DX cooling coil and economizer
// installed, no central heating coil (HEAT-SOURCE = NONE), its supply flow
// written with its units, the zone spread marking the system's five zones,
// the toggle buttons at (382, 203), 176 wide, 28 apart.
TEST_F(Road, AirSideDiagramOfTheOffice) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {}));
    OpenModule(4);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    int index = -1;
    for (int i = 0; i < tab->Tabs()->count(); ++i)
        if (tab->Tabs()->tabText(i) == "Air-Side Diagram") index = i;
    ASSERT_GE(index, 0) << tab->PageClasses().join(",").toStdString();
    QTabBar* bar = tab->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle(200);
    auto* view = qobject_cast<diagrams::CViewAirSystem*>(tab->Tabs()->currentWidget());
    ASSERT_NE(view, nullptr) << "the page is not the air-side diagram";
    view->Render();
    EXPECT_GT(view->ShownSystem(), 0);
    EXPECT_STREQ(Extora_GetComponentName(48, 0), "Office");
    // While a batch suspends the views (the frame's drawing flag 0) the diagram
    // is not drawn: outside its child controls the page shows one colour.
    auto coloursOutsideControls = [&] {
        const QImage image = view->viewport()->grab().toImage();
        QRegion controls;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible()) controls += w->geometry();
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (!controls.contains(QPoint(x, y))) colours.insert(image.pixel(x, y));
        return colours.size();
    };
    Frame()->m_nDrawViews = 0;
    EXPECT_EQ(coloursOutsideControls(), 1u);
    Frame()->m_nDrawViews = 1;
    EXPECT_GT(coloursOutsideControls(), 1u);
    std::map<std::string, bool> installed;
    for (const screens::CZqCtrlIconBtn* b : view->IconButtons()) installed[b->Label(0)] = b->IsInstalled();
    std::string labels;
    for (const auto& [label, on] : installed) labels += label + (on ? "+ " : "- ");
    EXPECT_TRUE(installed["Supply"]) << labels;
    EXPECT_TRUE(installed["Cooling"]);
    EXPECT_TRUE(installed["Economizer"]);
    EXPECT_FALSE(installed["Heating"]);
    ASSERT_EQ(installed.count("Zones"), 1u);
    std::string statics;
    for (const auto& s : view->DrawnStatics()) statics += s.text + "|";
    EXPECT_NE(statics.find("Flow 6000 cfm"), std::string::npos) << statics;
    ASSERT_NE(view->ZoneSpread(), nullptr);
    int marked = 0;
    for (int row = 1; row <= view->ZoneSpread()->GetMaxRows(); ++row)
        if (view->ZoneSpread()->GetText(1, row) == "1") ++marked;
    EXPECT_EQ(marked, 5);
    const util::LayoutMetrics& m = util::GetLayoutMetrics();
    const double sx = m.BaseFontWidth / 7.0, sy = m.BaseFontHeight / 16.0;
    for (int k = 0; k < 3; ++k) {
        QPushButton* t = view->ToggleButton(k);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->geometry().topLeft(), QPoint(int(382 * sx), int((203 + 28 * k) * sy)));
        EXPECT_EQ(t->width(), int(176 * sx));
    }
    // The zone listing bar: floating, of a fixed size, the system's zones marked.
    diagrams::CAirSysZoneListingBar* listing = view->ListingBar();
    ASSERT_NE(listing, nullptr);
    EXPECT_TRUE(listing->isFloating());
    EXPECT_TRUE(listing->isVisible());
    EXPECT_EQ(listing->windowTitle(), "Zone Listing");
    EXPECT_EQ(listing->sizeHint(), listing->minimumSizeHint());
    EXPECT_EQ(listing->size(), listing->sizeHint());
    ASSERT_NE(listing->Spread(), nullptr);
    int listed = 0;
    for (int row = 1; row <= listing->Spread()->GetMaxRows(); ++row)
        if (listing->Spread()->GetText(1, row) == "1") ++listed;
    EXPECT_EQ(listed, 5);
    Grab(listing, "air-side-zone-listing");
    EXPECT_EQ(view->ToggleButton(0)->text(), "Hide Zone Listing");
    QTest::mouseClick(view->ToggleButton(0), Qt::LeftButton);
    EXPECT_EQ(view->ToggleButton(0)->text(), "Show Zone Listing");
    EXPECT_FALSE(listing->isVisible());
    QTest::mouseClick(view->ToggleButton(0), Qt::LeftButton);
    EXPECT_TRUE(listing->isVisible());
    // The page switch hides the bars and shows them again.
    view->HideToolBars();
    EXPECT_FALSE(listing->isVisible());
    view->ShowToolBarsAgain();
    EXPECT_TRUE(listing->isVisible());
    const int mode = screens::CZqCtrlIconBtn::DiagramColourMode();
    screens::CZqCtrlIconBtn::DiagramColourMode() = 0;
    EXPECT_EQ(view->Render().pixelColor(2, 2), QColor(Qt::black));
    Grab(view, "air-side-office-black");
    screens::CZqCtrlIconBtn::DiagramColourMode() = 1;
    EXPECT_EQ(view->Render().pixelColor(2, 2), QColor(Qt::white));
    Grab(view, "air-side-office-white");
    screens::CZqCtrlIconBtn::DiagramColourMode() = mode;
    // Printed onto one page, titled for the duration.
    std::string title;
    EXPECT_EQ(PrintPageToPdf(view, "air-side.pdf", title), 1u);
    EXPECT_EQ(title, "Air-Side HVAC System");
    EXPECT_TRUE(diagrams::CViewAirSystem::PrintingTitle().empty());
    // A data change rebuilds the controls on the next paint.
    EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_DATACHANGED, 0), 1);
    EXPECT_TRUE(view->RebuildPending());
    view->Render();
    EXPECT_FALSE(view->RebuildPending());
    EXPECT_FALSE(view->IconButtons().empty());
    // The right-click menu: one greyed "Properties...".
    QStringList menuItems;
    bool anyEnabled = false;
    diagrams::CViewAirSystem::ShowMenu() = [&](QMenu& menu, const QPoint&) {
        for (QAction* a : menu.actions()) {
            menuItems << a->text();
            anyEnabled = anyEnabled || a->isEnabled();
        }
    };
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(menuItems, QStringList{"Properties..."});
    EXPECT_FALSE(anyEnabled);
    // The active object changed to the same system: no rebuild.
    EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1), 1);
    EXPECT_FALSE(view->RebuildPending());
    // OA-CONTROL back to its default (FIXED): after the data change the
    // economizer's button is no longer installed.
    VetraInfo info{};
    info.commandName = "SYSTEM";
    info.keywordName = "OA-CONTROL";
    ASSERT_TRUE(GetVetraInfo(&info, 1));
    Extora_RestoreDefault(Extora_ComKeyArrToDBID(48, info.keywordIndex, 0), 0, -1);
    EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_DATACHANGED, 0), 1);
    view->Render();
    installed.clear();
    for (const screens::CZqCtrlIconBtn* b : view->IconButtons()) installed[b->Label(0)] = b->IsInstalled();
    EXPECT_FALSE(installed["Economizer"]);
    EXPECT_TRUE(installed["Supply"]);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// The zone bars of the office's air-side page: the features toggle floats
// the features bar by the view's corner with South-Z's window of key 2 (its
// reheat coil installed: ZONE-HEAT-SOURCE = HOT-WATER on the system); a
// click on North-Z in the tree rebuilds it; the location toggle shows the
// office's floor with its five spaces, the system's zones grey and the
// active zone's space red; a click on Core makes Core-Z active. Both print.
// On a desktop large enough for the air-side page to open at more than 1.4
// times its design size both ways, the first paint places all three zone
// bars, floating at their places by the view's corner and shown at once, and
// every toggle reads "Hide ...".
TEST_F(Road, AirSideZoneBarsAllPlacedOnALargeWindow) {
    screen_ = QSize(2560, 1600);
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {}));
    Frame()->resize(2400, 1500);
    Settle(100);
    OpenModule(4);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    auto* view = qobject_cast<diagrams::CViewAirSystem*>(tab->PageOfClass("CViewAirSystem"));
    ASSERT_NE(view, nullptr) << tab->PageClasses().join(",").toStdString();
    QTabBar* bar = tab->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab->Tabs()->indexOf(view)).center());
    Settle(200);
    const util::LayoutMetrics& m = util::GetLayoutMetrics();
    const double sx = m.BaseFontWidth / 7.0, sy = m.BaseFontHeight / 16.0;
    ASSERT_GT(view->viewport()->width(), 1.38 * diagrams::kAirDesignWidth * sx) << view->viewport()->width();
    ASSERT_GT(view->viewport()->height(), 1.41 * diagrams::kAirDesignHeight * sy) << view->viewport()->height();
    const QPoint corner = view->mapToGlobal(QPoint(0, 0));
    struct Placed {
        QDockWidget* bar;
        QPoint at;
        QSize size;
        const char* caption;
    } placed[3] = {{view->ListingBar(), {597, 5}, {189, 281}, "Hide Zone Listing"},
                   {view->FeaturesBar(), {476, 311}, {310, 236}, "Hide Zone Features"},
                   {view->LocationBar(), {6, 380}, {462, 167}, "Hide Zone Location"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(placed[k].bar, nullptr);
        EXPECT_TRUE(placed[k].bar->isVisible());
        EXPECT_TRUE(placed[k].bar->isFloating());
        EXPECT_EQ(placed[k].bar->pos(), corner + placed[k].at);
        EXPECT_EQ(placed[k].bar->size(), placed[k].size);
        EXPECT_EQ(view->ToggleButton(k)->text().toStdString(), placed[k].caption);
    }
    Grab(Frame(), "air-side-large-window");
}

// A system that serves no zone: the page draws it, and the zone listing,
// refreshed for it, marks no zone in its first column.
TEST_F(Road, AirSideDiagramOfASystemWithoutZones) {
    std::string office = FileText(Source() + "/examples/office.inp");
    const std::string rates = "\"Gas Rate\" = UTILITY-RATE";
    ASSERT_NE(office.find(rates), std::string::npos);
    office.insert(office.find(rates), "\"Spare\" = SYSTEM TYPE = PSZ ..\n");
    const std::string path = (dir_ / "spare.inp").string();
    std::ofstream(path, std::ios::binary) << office;
    OnDialog("CDlgStartLoad", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    AnswerFile(path);
    OnDialog("CDlgVetraToProject", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }));
    Settle();
    OpenModule(4);
    QTreeWidgetItem* spare = TreeItem("Spare");
    ASSERT_NE(spare, nullptr) << TreeTexts();
    ClickItem(spare);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    auto* view = qobject_cast<diagrams::CViewAirSystem*>(tab->PageOfClass("CViewAirSystem"));
    ASSERT_NE(view, nullptr);
    QTabBar* bar = tab->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab->Tabs()->indexOf(view)).center());
    Settle(200);
    view->Render();
    EXPECT_STREQ(Extora_GetComponentName(48, view->ShownSystem()), "Spare");
    diagrams::CAirSysZoneListingBar* listing = view->ListingBar();
    ASSERT_NE(listing, nullptr);
    listing->Refresh();
    ASSERT_NE(listing->Spread(), nullptr);
    int rows = 0;
    for (int row = 1; row <= listing->Spread()->GetMaxRows(); ++row) {
        if (listing->Spread()->GetText(2, row).empty()) continue;
        ++rows;
        EXPECT_EQ(listing->Spread()->GetText(1, row), "") << listing->Spread()->GetText(2, row);
    }
    EXPECT_EQ(rows, 5);  // the office's five zones listed, none in this system
    Grab(view, "air-side-spare-system");
}

TEST_F(Road, ZoneBarsOfTheAirSideDiagram) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {}));
    OpenModule(4);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    auto* view = qobject_cast<diagrams::CViewAirSystem*>(tab->PageOfClass("CViewAirSystem"));
    ASSERT_NE(view, nullptr) << tab->PageClasses().join(",").toStdString();
    QTreeWidgetItem* south = TreeItem("South-Z");
    ASSERT_NE(south, nullptr) << TreeTexts();
    ClickItem(south);
    QTabBar* bar = tab->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab->Tabs()->indexOf(view)).center());
    Settle(200);
    view->Render();
    const int southZ = GetActiveVetraReference(55);
    ASSERT_GT(southZ, 0);
    EXPECT_STREQ(Extora_GetComponentName(55, southZ), "South-Z");
    // At the design size only the listing bar is placed; the features and
    // location bars wait for their toggles.
    diagrams::CAirSysZoneFeaturesBar* features = view->FeaturesBar();
    diagrams::CAirSysZoneLocationBar* location = view->LocationBar();
    ASSERT_NE(features, nullptr);
    ASSERT_NE(location, nullptr);
    EXPECT_FALSE(features->isVisible());
    EXPECT_EQ(view->ToggleButton(1)->text(), "Show Zone Features");
    QTest::mouseClick(view->ToggleButton(1), Qt::LeftButton);
    Settle(100);
    EXPECT_TRUE(features->isVisible());
    EXPECT_TRUE(features->isFloating());
    EXPECT_EQ(features->windowTitle(), "Zone Features");
    EXPECT_EQ(view->ToggleButton(1)->text(), "Hide Zone Features");
    EXPECT_EQ(features->pos(), view->mapToGlobal(QPoint(0, 0)) + QPoint(262, -39));
    EXPECT_EQ(features->size(), QSize(310, 230));
    EXPECT_EQ(features->sizeHint(), QSize(310, 230));
    diagrams::CViewZoneFeatures* fv = features->View();
    ASSERT_NE(fv, nullptr);
    fv->Render();
    EXPECT_EQ(fv->ShownZone(), southZ);
    std::map<std::string, bool> installed;
    for (const screens::CZqCtrlIconBtn* b : fv->IconButtons()) installed[b->Label(0)] = b->IsInstalled();
    EXPECT_TRUE(installed["Reheat"]);
    EXPECT_TRUE(installed["Thermostat"]);
    EXPECT_TRUE(installed["Baseboards"]);  // BASEBOARD-SOURCE = HOT-WATER
    EXPECT_FALSE(installed["Exhaust fan"]);
    std::string statics;
    for (const auto& st : fv->DrawnStatics()) statics += st.text + "|";
    EXPECT_NE(statics.find("Heat 72"), std::string::npos) << statics;
    Grab(features, "zone-features-south");
    // Later presses only hide and show it, where it was.
    const QPoint at = features->pos();
    QTest::mouseClick(view->ToggleButton(1), Qt::LeftButton);
    EXPECT_FALSE(features->isVisible());
    QTest::mouseClick(view->ToggleButton(1), Qt::LeftButton);
    EXPECT_TRUE(features->isVisible());
    EXPECT_EQ(features->pos(), at);
    // North-Z made active through the tree: the features follow it.
    QTreeWidgetItem* north = TreeItem("North-Z");
    ASSERT_NE(north, nullptr);
    ClickItem(north);
    Settle(100);
    fv->Render();
    EXPECT_STREQ(Extora_GetComponentName(55, fv->ShownZone()), "North-Z");
    EXPECT_FALSE(fv->IconButtons().empty());
    // Colour mode 2: the features on the system's window colour.
    const int mode = screens::CZqCtrlIconBtn::DiagramColourMode();
    screens::CZqCtrlIconBtn::DiagramColourMode() = 2;
    EXPECT_EQ(fv->Render().pixelColor(1, 1), QApplication::palette().color(QPalette::Window));
    // The location bar: the office's floor with its five spaces.
    QTest::mouseClick(view->ToggleButton(2), Qt::LeftButton);
    Settle(100);
    EXPECT_TRUE(location->isVisible());
    EXPECT_EQ(location->pos(), view->mapToGlobal(QPoint(0, 0)) + QPoint(3, 213));
    diagrams::CViewZoneLocation* lv = location->View();
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->Render().pixelColor(1, 1), QColor(Qt::white));  // white in colour mode 2
    screens::CZqCtrlIconBtn::DiagramColourMode() = mode;
    lv->Render();
    std::map<std::string, const diagrams::CViewZoneLocation::DrawnSpace*> spaces;
    for (const auto& sp : lv->Spaces()) spaces[sp.name] = &sp;
    ASSERT_EQ(spaces.size(), 5u) << lv->Spaces().size();
    ASSERT_TRUE(spaces.count("North") && spaces.count("Core") && spaces.count("South"));
    EXPECT_TRUE(spaces["North"]->red);
    EXPECT_TRUE(spaces["South"]->grey);
    EXPECT_TRUE(spaces["Core"]->grey);
    const QImage image = lv->Render();
    const QPoint northAt = spaces["North"]->polygon.boundingRect().center();
    EXPECT_EQ(image.pixelColor(northAt), QColor(200, 12, 12));
    EXPECT_EQ(image.pixelColor(spaces["South"]->polygon.boundingRect().center()), QColor(128, 128, 128));
    Grab(location, "zone-location-north");
    // A click on Core makes Core-Z the active zone; the features follow.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, spaces["Core"]->polygon.boundingRect().center());
    Settle(100);
    EXPECT_STREQ(Extora_GetComponentName(55, GetActiveVetraReference(55)), "Core-Z");
    fv->Render();
    EXPECT_STREQ(Extora_GetComponentName(55, fv->ShownZone()), "Core-Z");
    lv->Render();
    for (const auto& sp : lv->Spaces())
        if (sp.name == "Core") EXPECT_TRUE(sp.red);
    // Two spaces drawn over each other: the pick asks which, by name; the
    // second chosen makes its zone active. A space of no zone is selected
    // and leaves the active zone as it was.
    const int coreZ = GetActiveVetraReference(55);
    const QPolygon square(QRect(10, 10, 40, 40));
    QStringList asked;
    diagrams::CViewZoneLocation::ShowPickMenu() = [&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* a : menu.actions()) asked << a->text();
        return menu.actions().value(1);
    };
    lv->UseSpaces({{101, southZ, "Over", square, false, false}, {102, coreZ - 1, "Under", square, false, false}});
    EXPECT_EQ(lv->Pick(QPoint(20, 20)), 102);
    EXPECT_EQ(asked, (QStringList{"Over", "Under"}));
    EXPECT_EQ(GetActiveVetraReference(55), coreZ - 1);
    lv->UseSpaces({{103, 0, "Attic", square, false, false}});
    EXPECT_EQ(lv->Pick(QPoint(20, 20)), 103);
    EXPECT_EQ(lv->SelectedSpace(), 103);
    EXPECT_EQ(GetActiveVetraReference(55), coreZ - 1);
    EXPECT_EQ(lv->Pick(QPoint(300, 300)), 0);  // nothing there
    lv->Reload();
    // Printed, each onto one page with its own title.
    std::string title;
    EXPECT_EQ(PrintPageToPdf(lv, "zone-location.pdf", title), 1u);
    EXPECT_EQ(title, "2-D Geometry");
    EXPECT_EQ(PrintPageToPdf(fv, "zone-features.pdf", title), 1u);
    EXPECT_EQ(title, "Zone Features");
    // The page switch hides every bar and shows the shown ones again.
    view->HideToolBars();
    EXPECT_FALSE(features->isVisible() || location->isVisible());
    view->ShowToolBarsAgain();
    EXPECT_TRUE(features->isVisible() && location->isVisible());
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// The office's system given every TYPE 1-29 in turn: each rebuild draws the
// page without a message, with the supply fan's button, the toggle block of
// the type (none for 10, 12 and 24) and the family's own value.
TEST_F(Road, AirSideDiagramOfEverySystemType) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {}));
    OpenModule(4);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    auto* view = qobject_cast<diagrams::CViewAirSystem*>(tab->PageOfClass("CViewAirSystem"));
    ASSERT_NE(view, nullptr);
    tab->Tabs()->setCurrentWidget(view);
    Settle(200);
    cindrel::Model* m = cindrel::CurrentModel();
    ASSERT_NE(m, nullptr);
    const int system = GetActiveVetraReference(48);
    const int kw = m->KeywordIndex(48, "TYPE");
    ASSERT_GT(kw, 0);
    const util::LayoutMetrics& lm = util::GetLayoutMetrics();
    const double sx = lm.BaseFontWidth / 7.0, sy = lm.BaseFontHeight / 16.0;
    // The value each family writes below the cooling capacity.
    const std::map<int, std::string> family = {{13, "Min flow 0.30"}, {21, "Min flow 0.30"}, {18, "Min flow 0.30"},
                                               {28, "Min flow 0.30"}, {14, "Reheat 30"}};
    for (int type = 1; type <= 29; ++type) {
        const int symbol = m->SymbolByValueAndType(type, 220);
        ASSERT_GT(symbol, 0) << type;
        ASSERT_EQ(m->SetSymbol(system, kw, 0, symbol), 1) << type;
        EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_DATACHANGED, 0), 1);
        view->Render();
        std::map<std::string, bool> installed;
        for (const screens::CZqCtrlIconBtn* b : view->IconButtons()) installed[b->Label(0)] = b->IsInstalled();
        EXPECT_TRUE(installed["Supply"]) << type;
        const diagrams::ToggleBlock block = diagrams::ToggleButtonBlock(type, 0);
        EXPECT_EQ(view->ToggleButton(0)->isVisibleTo(view), block.width > 0) << type;
        if (block.width > 0) {
            EXPECT_EQ(view->ToggleButton(2)->geometry().topLeft(),
                      QPoint(int(block.x * sx), int((block.y + 56) * sy))) << type;
        }
        std::string statics;
        for (const auto& st : view->DrawnStatics()) statics += st.text + "|";
        EXPECT_NE(statics.find("Flow 6000"), std::string::npos) << type << ": " << statics;
        if (family.count(type)) EXPECT_NE(statics.find(family.at(type)), std::string::npos) << type << ": " << statics;
    }
    // A window below the design size: the page scrolls, its children with it.
    Frame()->resize(640, 420);
    Settle(200);
    ASSERT_LT(view->viewport()->height(), int(404 * sy));
    EXPECT_EQ(view->verticalScrollBar()->maximum(), int(404 * sy) - view->viewport()->height());
    QPushButton* toggle = view->ToggleButton(0);
    const QPoint before = toggle->pos();
    view->verticalScrollBar()->setValue(30);
    Settle();
    EXPECT_EQ(toggle->pos(), before - QPoint(0, 30));
    EXPECT_EQ(view->PageOffset(), QPoint(view->horizontalScrollBar()->value(), 30));
    // A rebuild while scrolled puts the controls at the scrolled places.
    EXPECT_EQ(util::SendZqMessage(view, util::WM_ZQ_DATACHANGED, 0), 1);
    view->Render();
    EXPECT_EQ(view->ToggleButton(0)->pos(), before - QPoint(0, 30));
    Grab(view, "air-side-scrolled");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// The store's SUM system "Air" and its one zone.
TEST_F(Road, AirSideDiagramOfTheStore) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("store.inp", {}));
    OpenModule(4);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    auto* view = qobject_cast<diagrams::CViewAirSystem*>(tab->PageOfClass("CViewAirSystem"));
    ASSERT_NE(view, nullptr) << tab->PageClasses().join(",").toStdString();
    tab->Tabs()->setCurrentWidget(view);
    Settle(200);
    view->Render();
    ASSERT_NE(view->ZoneSpread(), nullptr);
    int marked = 0;
    for (int row = 1; row <= view->ZoneSpread()->GetMaxRows(); ++row)
        if (view->ZoneSpread()->GetText(1, row) == "1") ++marked;
    EXPECT_EQ(marked, 1);
    Grab(view, "air-side-store");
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

// "Delete" from a space's menu: the space South has walls, so the delete
// dialog refuses with the count of its children; the dialog stays, Cancel
// closes it and nothing changed.
TEST_F(Road, DeleteASpaceWithWallsIsRefused) {
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr) << TreeTexts();
    const int space = cindrel::CurrentModel()->NameToReference("South");
    const int children = static_cast<int>(cindrel::CurrentModel()->Children(space).size());
    ASSERT_GT(children, 0);
    const int spaces = VetraExpGetCommandNumOccurences(Command("SPACE"));
    const bool modified = App().m_document->IsModified();
    ClickItem(south);
    OnMenu(util::GetUIString(10, 72));
    std::string refusal;
    bool stayed = false;
    OnDialog("CDlgDeleteComponent", [this, &refusal, &stayed](QDialog& d) {
        Grab(&d, "delete-space-with-walls");
        ExpectBox(util::GetUIString(25, 12), platform::IDOK);
        const auto before = boxLog_.size();
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        if (boxLog_.size() > before) refusal = boxLog_.back();
        stayed = d.isVisible();
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
    });
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_TRUE(stayed) << "the refusal closed the dialog";
    EXPECT_EQ(VetraExpGetCommandNumOccurences(Command("SPACE")), spaces);
    EXPECT_EQ(cindrel::CurrentModel()->NameToReference("South"), space);
    EXPECT_EQ(static_cast<int>(cindrel::CurrentModel()->Children(space).size()), children);
    EXPECT_EQ(App().m_document->IsModified(), modified);
    EXPECT_NE(TreeItem("South"), nullptr);
    // The refusal: its caption, the count of children and the three lines.
    std::string counted = util::GetUIString(25, 11);
    counted.replace(counted.find("%d"), 2, std::to_string(children));
    EXPECT_EQ(refusal.rfind(std::string(util::GetUIString(25, 3)) + ": ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(counted), std::string::npos) << refusal;
    for (int i : {12, 13, 14}) EXPECT_NE(refusal.find(util::GetUIString(25, i)), std::string::npos) << refusal;
}

// "Rename..." from a space's menu: a name of blanks is refused, then the
// new name is stored and the tree item relabelled.
TEST_F(Road, RenameASpaceFromTheTree) {
    CreateTheOffice();
    OpenModule(1);
    QTreeWidgetItem* south = TreeItem("South");
    ASSERT_NE(south, nullptr) << TreeTexts();
    const int space = cindrel::CurrentModel()->NameToReference("South");
    ClickItem(south);
    OnMenu(util::GetUIString(10, 268));
    bool stayed = false;
    OnDialog("CDlgRenameLink", [this, &stayed](QDialog& d) {
        auto* name = static_cast<QLineEdit*>(Child(&d, "31931"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "South");
        Grab(&d, "rename-space");
        name->clear();
        Type(name, "   ");
        ExpectBox(util::GetUIString(18, 23), platform::IDOK);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        stayed = d.isVisible();
        name->clear();
        Type(name, "South Wing");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_TRUE(stayed) << "the refused name closed the dialog";
    EXPECT_EQ(cindrel::CurrentModel()->NameToReference("South Wing"), space);
    EXPECT_EQ(cindrel::CurrentModel()->NameToReference("South"), 0);
    EXPECT_NE(TreeItem("South Wing"), nullptr) << TreeTexts();
    EXPECT_TRUE(App().m_document->IsModified());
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

// Whether the project has a component of every command the command's pages need.
bool PrerequisitesPresent(int command) {
    const int* list = shell::GetPrerequisiteCommands(command);
    for (const int* p = list; p && *p != 0; ++p)
        if (VetraExpGetCommandNumOccurences(*p < 0 ? -*p : *p) <= 0) return false;
    return true;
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
        // Nor are the tabs whose prerequisite components the project lacks
        // (the windows' pages need a glass type code the office has not):
        // choosing one asks to create them first.
        if (!PrerequisitesPresent(page->m_command)) continue;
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

// An hourly report made the way a user makes one: "Create Hourly Report..."
// on the Project & Site tree's project item, then in its properties (the hourly report
// dialog) "New Report Block" made of the system kind, the system "Office"
// chosen as its source, two of its variables checked and the block listed
// in the report; saved and run by runnagate, the listing's hourly report
// pages show the block's variables.
TEST_F(Road, HourlyReportAndBlockMadeThroughTheDialog) {
    CreateTheOffice();
    OpenModule(0);
    // The project item's menu offers the creation.
    QTreeWidgetItem* folder = Tree()->topLevelItem(0);
    ASSERT_NE(folder, nullptr);
    // A combo's entry picked from its open list, as a user picks it (one
    // choice, no stepping through the entries between).
    auto pick = [](QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        if (index < 0) return false;
        if (auto* bound = qobject_cast<screens::CZqCtrlComboBox*>(combo)) return bound->Choose(index);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    };
    auto createNamed = [this](const std::string& name) {
        OnDialog("CDlgCreateComponent", [this, name](QDialog& d) {
            auto* edit = static_cast<QLineEdit*>(Child(&d, "31606"));
            ASSERT_NE(edit, nullptr);
            edit->clear();
            Type(edit, name.c_str());
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
    };
    // A report lists blocks: the block first, with the required values the
    // creation asks (a fixed variable type and one of its variables).
    std::vector<std::string> checked;
    OnMenu("Create Report Block...");
    createNamed("Office air");
    OnDialog("CDlgRequired", [&, pick](QDialog& d) {
        auto* type = static_cast<QComboBox*>(Child(&d, "12001"));
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(pick(type, "Global"));
        Settle();
        // One check list of the type's series, filled once the type is chosen.
        EXPECT_EQ(d.findChildren<QListWidget*>("31913").size(), 1);
        QListWidget* variables = static_cast<editing::CDlgRequired&>(d).VariableList();
        ASSERT_NE(variables, nullptr);
        ASSERT_GE(variables->count(), 1);
        if (variables->item(0)->checkState() != Qt::Checked) variables->item(0)->setCheckState(Qt::Checked);
        Grab(&d, "required-report-block");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    cindrel::Model* m = cindrel::CurrentModel();
    ASSERT_GT(m->NameToReference("Office air"), 0);
    QTreeWidgetItem* reportItem = TreeItem("Office air");
    ASSERT_NE(reportItem, nullptr) << TreeTexts();
    ClickItem(reportItem);
    OnMenu("Properties...");
    OnDialog("views::CDlgHourlyReportBlock", [&](QDialog& d) {
        auto& dialog = static_cast<views::CDlgHourlyReportBlock&>(d);
        ASSERT_EQ(dialog.CurrentCommand(), 21);
        // The block's pane: the system kind, "Office" its source, two of its
        // variables checked.
        QComboBox* type = dialog.VariableTypeCombo();
        ASSERT_NE(type, nullptr);
        QStringList kinds;
        for (int k = 0; k < type->count(); ++k) kinds << type->itemText(k);
        const int system = type->findData(views::CDlgHourlyReportBlock::kCommandTypeEntry +
                                          VetraExpGetSymbolTypeOfCommand(Command("SYSTEM")));
        ASSERT_GE(system, 0) << kinds.join(", ").toStdString();
        ASSERT_TRUE(pick(type, type->itemText(system)));
        Settle();
        QComboBox* source = dialog.VariableSourceCombo();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(pick(source, "Office")) << source->currentText().toStdString();
        Settle();
        QListWidget* variables = dialog.VariableList();
        ASSERT_NE(variables, nullptr);
        ASSERT_GE(variables->count(), 2);
        // Two variables ticked (the list refills after each tick, the
        // listed ones first).
        for (int n = 0; n < 2; ++n) {
            int ticked = 0;
            for (int k = 0; k < variables->count(); ++k) ticked += variables->item(k)->checkState() == Qt::Checked;
            if (ticked >= 2) break;
            for (int k = 0; k < variables->count(); ++k) {
                QListWidgetItem* item = variables->item(k);
                if (item->data(Qt::UserRole).toInt() > 0 && item->checkState() != Qt::Checked) {
                    item->setCheckState(Qt::Checked);
                    break;
                }
            }
            Settle();
        }
        for (int k = 0; k < variables->count(); ++k)
            if (variables->item(k)->checkState() == Qt::Checked)
                checked.push_back(variables->item(k)->text().trimmed().toStdString());
        int ticked = 0;
        for (int k = 0; k < variables->count(); ++k) ticked += variables->item(k)->checkState() == Qt::Checked;
        EXPECT_GE(ticked, 2);
        Grab(&d, "system-block-selected");
        // The dialog's "New Hourly Report": the report, the block listed in it.
        createNamed("Air hours");
        // Its required values: a schedule never zero (the heating set-point
        // schedule: every hour reported), the new block.
        OnDialog("CDlgRequired", [this, pick](QDialog& r) {
            int chosen = 0;
            for (QComboBox* c : r.findChildren<QComboBox*>()) {
                if (c->findText("Office air") >= 0) chosen += pick(c, "Office air");
                else if (c->findText("Heat") >= 0) chosen += pick(c, "Heat");
            }
            EXPECT_EQ(chosen, 2);
            Grab(&r, "required-hourly-report");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&r, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.Button(views::CDlgHourlyReportBlock::ID_NEW_REPORT), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
        Settle();
        ASSERT_EQ(dialog.CurrentCommand(), 22);
        QListWidget* blocks = dialog.BlockList();
        ASSERT_NE(blocks, nullptr);
        auto listed = blocks->findItems("Office air", Qt::MatchContains);
        ASSERT_FALSE(listed.isEmpty());
        if (listed.front()->checkState() != Qt::Checked) listed.front()->setCheckState(Qt::Checked);
        Settle();
        listed = blocks->findItems("Office air", Qt::MatchContains);
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(listed.front()->checkState(), Qt::Checked);
        Grab(&d, "hourly-report-with-block");
        QTest::mouseClick(dialog.Button(1), Qt::LeftButton);
    });
    RightClickItem(reportItem);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    ASSERT_EQ(checked.size(), 2u);
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    const fs::path input = fs::path(App().m_document->PathName()).parent_path() / "office.inp";
    const std::string text = FileText(input);
    EXPECT_NE(text.find("\"Office air\" = REPORT-BLOCK"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Air hours\" = HOURLY-REPORT"), std::string::npos);
    int status = -1;
    const fs::path run = dir_ / "run";
    const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --quiet --run-dir '" +
                                              run.string() + "' '" + input.string() + "' '" + Bin() +
                                              "/weather/Chicago_IL_TMY3.bin' 2>&1",
                                          status);
    ASSERT_EQ(status, 0) << log;
    const std::string listing = FileText(run / "office.SIM");
    // A page a day of the year (the schedule is never zero), each naming
    // the system whose two variables it prints.
    std::size_t pages = 0;
    for (std::size_t at = listing.find("HOURLY REPORT-"); at != std::string::npos;
         at = listing.find("HOURLY REPORT-", at + 1))
        ++pages;
    EXPECT_GE(pages, 365u);
    const std::size_t first = listing.find("HOURLY REPORT-");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(listing.substr(first, 600).find("Office"), std::string::npos) << listing.substr(first, 600);
    EXPECT_NE(text.find("VARIABLE-LIST    = ( 1, 2 )"), std::string::npos);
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

namespace road {
namespace {

// The office's "3-D Geometry" page chosen by its tab: the 3-D view (not a
// placeholder). On a real display it shows one piece per floor, space, wall,
// roof and window, and "j" writes a snapshot beside the project; offscreen
// it paints its notice.
TEST_F(Road, ThreeDPageOfTheOffice) {
    view3d::CViewGeometry* page = nullptr;
    OpenTheOfficeThreeDPage(page);
    ASSERT_NE(page, nullptr) << "the 3-D page is the 3-D view";
    Settle(200);
    Grab(Frame(), "office-3d");
    if (!page->HasRenderWindow()) {
        EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
        return;
    }
    EXPECT_EQ(page->PieceCount(), 23);  // 1 floor, 5 spaces, 8 walls, 5 roofs, 4 windows
    QWidget* surface = page->findChild<QWidget*>();
    ASSERT_NE(surface, nullptr);
    QTest::keyClick(surface, Qt::Key_J);
    Settle();
    const fs::path project = App().m_document->PathName();
    const fs::path jpeg = project.parent_path() / (project.stem().string() + " - 3d-1.jpg");
    EXPECT_TRUE(fs::exists(jpeg)) << jpeg;
    // A Ctrl+left drag stores the camera in the document.
    App().m_document->SetModifiedFlag(false);
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, {100, 100});
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 105), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, {110, 105});
    Settle();
    EXPECT_TRUE(App().m_document->IsModified());
    EXPECT_FALSE(App().m_document->m_cameraIsDefault);
    Grab(Frame(), "office-3d-turned");
}

// The 3-D page's colours and lights as the user changes them: the context
// menu's "Opaque Surfaces" > "Define..." opens "3D Facet Coloring", a double
// click on the exterior walls' fill opens the colour chooser, red is chosen
// and OK stores it as the user's; "Construction" recolours by construction
// (the dialog then lists Wall, Roof and Slab); "Lighting" > "Bright" and
// its "Define..." edit the set's top light (55.9 stores 55), which the
// lights take at once; the set "Default" is read-only; View > "3-D Legend
// Bar" hides and shows the legend, which also hides while another page shows.
TEST_F(Road, ThreeDColoursAndLightingDialogs) {
    view3d::CViewGeometry* page = nullptr;
    OpenTheOfficeThreeDPage(page);
    ASSERT_NE(page, nullptr);
    Settle(100);
    ASSERT_EQ(page->State().types, (std::vector<int>{0, 1}));
    auto rightClick = [this, page] {
        QWidget* surface = page->HasRenderWindow() ? page->findChild<QWidget*>() : page;
        QTest::mouseClick(surface, Qt::RightButton, {}, surface->rect().center());
        Settle();
    };
    const int surfaces = shell::FindFacetColorObject(0, 0);
    ASSERT_GE(surfaces, 0) << "the project got its colour schemes";
    const shell::FacetColorIds ids = shell::GetFacetColorIds();

    // The colour dialog on "Surface Type", the exterior walls' fill made red.
    OnMenu("Opaque Surfaces");
    OnMenu("Define...");
    OnDialog("CDlg3DFacetColor", [this](QDialog& d) {
        Grab(&d, "facet-coloring-surface-type");
        auto* options = static_cast<QComboBox*>(Child(&d, "1156"));
        EXPECT_EQ(options->count(), 2);
        EXPECT_EQ(options->currentText(), "Surface Type");
        EXPECT_EQ(static_cast<QAbstractButton*>(Child(&d, "1"))->text(), "OK");
        auto* grid = static_cast<spread::CZqGridCtrl*>(Child(&d, "32962"));
        EXPECT_EQ(grid->GetItemText(1, 0), "Exterior Walls");
        OnDialog("QColorDialog", [this](QDialog& chooser) {
            static_cast<QColorDialog&>(chooser).setCurrentColor(QColor(255, 0, 0));
            Grab(&chooser, "colour-chooser");
            chooser.accept();
        });
        // A double click, as the mouse gives it: a click, then the second press.
        const QPoint cell = grid->visualItemRect(grid->item(1, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        EXPECT_EQ(grid->GetItemBkColour(1, 1), QColor(255, 0, 0));
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    rightClick();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    float red = 0, green = -1;
    EXPECT_TRUE(ZIV_SetDataFloat(ids.colors[0], &red, 0, 0, surfaces));
    EXPECT_TRUE(ZIV_SetDataFloat(ids.colors[1], &green, 0, 0, surfaces));
    EXPECT_FLOAT_EQ(red, 1.0f);
    EXPECT_FLOAT_EQ(green, 0.0f);
    EXPECT_EQ(ZIV_GetBDDataStatus(ids.colors[0], 0, surfaces), 7);
    EXPECT_EQ(ZIV_GetBDDataStatus(ids.colors[3], 0, surfaces), 1) << "the frame was not touched";
    if (page->HasRenderWindow()) {
        const auto pieces = page->Pieces();
        const auto colors = page->AppliedColors();
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].kind == 4) EXPECT_FLOAT_EQ(colors[i].fill.r, 1.0f);
    }

    // By construction, and the dialog on it.
    OnMenu("Opaque Surfaces");
    OnMenu("Construction");
    rightClick();
    EXPECT_EQ(page->State().options[0], 1);
    OnMenu("Opaque Surfaces");
    OnMenu("Define...");
    OnDialog("CDlg3DFacetColor", [this](QDialog& d) {
        auto* grid = static_cast<spread::CZqGridCtrl*>(Child(&d, "32962"));
        EXPECT_EQ(static_cast<QComboBox*>(Child(&d, "1156"))->currentText(), "Construction");
        ASSERT_EQ(grid->GetRowCount(), 4);
        EXPECT_EQ(grid->GetItemText(1, 0), "Wall");
        EXPECT_EQ(grid->GetItemText(2, 0), "Roof");
        EXPECT_EQ(grid->GetItemText(3, 0), "Slab");
        Grab(&d, "facet-coloring-construction");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
    });
    rightClick();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));

    // The light set "Bright", then its top light edited.
    OnMenu("Lighting");
    OnMenu("Bright");
    rightClick();
    EXPECT_EQ(page->State().lightSet, 1);
    OnMenu("Lighting");
    OnMenu("Define...");
    OnDialog("CDlg3DFacetLighting", [this](QDialog& d) {
        auto* grid = static_cast<spread::CZqGridCtrl*>(Child(&d, "32961"));
        EXPECT_EQ(static_cast<QComboBox*>(Child(&d, "1160"))->currentText(), "Bright");
        EXPECT_EQ(grid->GetItemText(2, 0), "Top");
        EXPECT_EQ(grid->GetItemText(2, 1), "40");
        grid->EndEdit(2, 1, "55.9");
        Grab(&d, "ambient-lighting-bright");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    rightClick();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    const int bright = shell::FindLightSet(1);
    int top = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(ids.ambientLight + 1, &top, 0, -1, bright));
    EXPECT_EQ(top, 55);
    EXPECT_DOUBLE_EQ(App().m_document->m_lights[4].intensity, 0.55);  // the top light
    if (page->HasRenderWindow()) EXPECT_DOUBLE_EQ(page->LightIntensities()[1], 0.55);

    // The set "Default" is shown read-only and OK stores nothing.
    OnMenu("Lighting");
    OnMenu("Default");
    rightClick();
    OnMenu("Lighting");
    OnMenu("Define...");
    OnDialog("CDlg3DFacetLighting", [this](QDialog& d) {
        auto* grid = static_cast<spread::CZqGridCtrl*>(Child(&d, "32961"));
        EXPECT_TRUE(grid->GetItemState(1, 1) & spread::GVIS_READONLY);
        Grab(&d, "ambient-lighting-default");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    rightClick();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ZIV_GetBDDataStatus(ids.ambientLight + i, 0, shell::FindLightSet(0)), 1);

    // The legend bar: shown with the page, toggled from the View menu,
    // hidden while another page shows.
    ASSERT_NE(page->LegendBar(), nullptr);
    EXPECT_TRUE(page->LegendVisible());
    EXPECT_EQ(page->LegendBar()->RowCount(), 3 + 3);  // constructions, window elements
    Grab(page->LegendBar(), "legend");
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(32963), nullptr);
    EXPECT_TRUE(Frame()->Action(32963)->isChecked());
    ChooseMenu("View", "3-D Legend Bar");
    EXPECT_FALSE(page->LegendVisible());
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(Frame()->Action(32963)->isChecked());
    ChooseMenu("View", "3-D Legend Bar");
    EXPECT_TRUE(page->LegendVisible());
    ChoosePage(QString::fromUtf8(util::GetUIString(2, 7)));
    EXPECT_FALSE(page->LegendVisible());
    ChoosePage(QString::fromUtf8(util::GetUIString(2, 2)));
    EXPECT_TRUE(page->LegendVisible());
    Grab(Frame(), "office-3d-coloured");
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

// An input file whose holidays name the standard library's entry "US" (as
// the wizard conversion writes them), opened at the start: its HOLIDAYS
// takes the entry's TYPE from Standard.lib, with the library status and no
// error.
TEST_F(Road, OpenAnInputWhoseHolidaysNameTheStandardLibrary) {
    std::string text = FileText(Source() + "/examples/office.inp");
    const std::string hol = "\"Hol\" = HOLIDAYS TYPE = OFFICIAL-US ..";
    const size_t at = text.find(hol);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, hol.size(), "\"Hol\" = HOLIDAYS LIBRARY-ENTRY \"US\" ..");
    const fs::path input = dir_ / "library-holidays.inp";
    std::ofstream(input, std::ios::binary) << text;
    OnDialog("CDlgStartLoad", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    AnswerFile(input.string());
    OnDialog("CDlgVetraToProject", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }))
        << "the input did not open";
    Settle();
    cindrel::Model* m = cindrel::CurrentModel();
    ASSERT_NE(m, nullptr);
    const int holidays = m->NameToReference("Hol");
    ASSERT_GT(holidays, 0);
    const int typeKeyword = KLOOMGetVetraKeywordIndex("TYPE", Command("HOLIDAYS"), 1);
    char type[64] = {0};
    ASSERT_TRUE(VetraExpSymbolIndexToName(m->Get(holidays, typeKeyword, 0).word, type));
    EXPECT_STREQ(type, "OFFICIAL-US");
    EXPECT_EQ(m->Status(holidays, typeKeyword, 0), cindrel::kStatusLibrary);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// The 2-D plan of the office: module 1's "2-D Geometry" page is the plan
// view, fitted to the window by hand's arithmetic; its pixels at known plan
// points are the walls and windows; a click near South's south wall lists
// the window, the wall, the space and the floor, and choosing "South" makes
// it the active component; the right-click menu's filter hides the spaces;
// the navigation bar's shape button shows South's outline with the pointer
// texts; File > Print writes one PDF page; module 2's "2-D Loads Plan" has
// no shape face and no walls.
// Editing the Core space's outline (on its POLYGON "Core-P") in the 2-D
// view's shape face: refused in the wizard's interface mode, then the editing
// bars, a vertex dragged and snapped to the grid, undo, redo, and Done
// saving the moved vertex into the POLYGON.
TEST_F(Road, ShapeEditingOfTheCoreSpace) {
    views::CViewMainTab* view = nullptr;
    view2d::CView2DGeometry* page = nullptr;
    OpenTheTwoDPage(Source() + "/app/geometry/tests/data/office-polygon.inp", view, page);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(page, nullptr);
    QWidget* vp = page->viewport();
    cindrel::Model* m = cindrel::CurrentModel();
    const int corePolygon = m->NameToReference("Core-P");
    ASSERT_GT(corePolygon, 0);
    QTreeWidgetItem* core = TreeItem("Core");
    ASSERT_NE(core, nullptr) << TreeTexts();
    ClickItem(core);
    ASSERT_EQ(util::GetActiveDataObject().index, m->NameToReference("Core"));
    // The shape face through the navigation bar's button.
    QTest::mouseClick(page->NavigationBar()->widgetForAction(page->Action(view2d::kShapeMode)), Qt::LeftButton);
    Settle();
    vp->repaint();
    ASSERT_TRUE(page->ShowsShapeFace());
    ASSERT_EQ(page->ShapePolygon().size(), 4u);
    EXPECT_EQ(page->ShapePolygon()[2], QPointF(85, 45)) << "Core-P's V3 moved by the space's X = Y = 15";

    // A project kept in the wizard's interface mode (as the start-up rule
    // list opens projects): Edit is refused.
    const long interfaceMode = ZIV_GetDatabaseID("Project:InterfaceMode");
    const int wizardMode = 0;
    ASSERT_EQ(ZIV_SetBDData(interfaceMode, 0, &wizardMode, 0, -1), 0);
    QToolBar* nav = page->NavigationBar();
    QAction* edit = page->Action(view2d::kEdit);
    ASSERT_TRUE(edit->isEnabled());
    ExpectBox(util::GetUIString(10, 158), platform::IDOK);
    QTest::mouseClick(nav->widgetForAction(edit), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 3000))
        << "edit state " << page->EditState() << ", boxes " << boxLog_.size();
    EXPECT_EQ(page->EditState(), 0);
    EXPECT_EQ(page->EditingBar(), nullptr);
    ASSERT_EQ(boxLog_.size(), 1u);
    boxLog_.clear();
    // Detailed data edit from its menu, then Edit again.
    QString menuTitle;
    for (QAction* top : Frame()->menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->data().toInt() == shell::ID_DETAILED_EDIT) menuTitle = top->text().remove('&');
    ASSERT_FALSE(menuTitle.isEmpty());
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(shell::ID_DETAILED_EDIT)->isEnabled());
    ChooseMenu(menuTitle, "Detailed Data Edit");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    ChoosePage(QString::fromUtf8(util::GetUIString(2, 3)));
    page = qobject_cast<view2d::CView2DGeometry*>(view->Tabs()->currentWidget());
    ASSERT_NE(page, nullptr);
    vp = page->viewport();
    vp->repaint();
    ASSERT_TRUE(page->ShowsShapeFace());
    nav = page->NavigationBar();
    ASSERT_NE(nav, nullptr);
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kEdit)), Qt::LeftButton);
    Settle();
    ASSERT_EQ(page->EditState(), 2) << (boxLog_.empty() ? "" : boxLog_.front());
    // The three editing bars; the navigation bar is gone.
    ASSERT_NE(page->EditingBar(), nullptr);
    EXPECT_EQ(page->EditingBar()->objectName(), "32797");
    ASSERT_NE(page->AddVertexBar(), nullptr);
    EXPECT_EQ(page->AddVertexBar()->objectName(), "32799");
    ASSERT_NE(page->VertexBar(), nullptr);
    EXPECT_EQ(page->VertexBar()->objectName(), "32798");
    EXPECT_EQ(page->NavigationBar(), nullptr);
    EXPECT_EQ(page->AddVertexBar()->findChild<QLabel*>("32917")->text(), " Angle:");
    EXPECT_EQ(page->AddVertexBar()->findChild<QLabel*>("32919")->text(), "  Distance:");
    EXPECT_NE(page->AddVertexBar()->findChild<QWidget*>("32918"), nullptr);
    spread::CZqGridCtrl* grid = page->VertexBar()->Grid();
    ASSERT_NE(grid, nullptr);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(grid->GetItemText(i, 0), "Vert. " + std::to_string(i));
    EXPECT_EQ(grid->GetItemText(3, 1), "85.0");
    EXPECT_EQ(grid->GetItemText(3, 2), "45.0");
    vp->repaint();
    Grab(Frame(), "core-editing");

    // Vertex 3 pressed at its window place, dragged 40 right and 20 up.
    view2d::CKvPolygon* polygon = page->EditPolygon();
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->m_nNumVertices, 4);
    QPoint v3;
    float hx = 0, hy = 0;
    {
        view2d::ViewStateScope scope(page->State());
        const view2d::ViewState& s = page->State();
        v3 = QPoint(view2d::DiagXToWnd(85), view2d::DiagYToWnd(45));
        // By hand: the window point's plan place (pixel centre), rounded to
        // the 1 ft grid (no vertex of the floor or another space is near).
        const double px = (v3.x() + 40 - 0.5) / s.scale + s.originX;
        const double py = (s.clientBottom - (v3.y() - 20) + 0.5) / s.scale + s.originY;
        hx = static_cast<float>(std::floor(px + 0.5));
        hy = static_cast<float>(std::floor(py + 0.5));
        EXPECT_EQ(page->GridResolution(), 1);
    }
    QTest::mousePress(vp, Qt::LeftButton, {}, v3);
    EXPECT_EQ(polygon->m_nSelectedVertex, 2);
    for (int k = 1; k <= 4; ++k) {
        QMouseEvent move(QEvent::MouseMove, QPointF(v3 + QPoint(10 * k, -5 * k)), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, v3 + QPoint(40, -20));
    ASSERT_EQ(polygon->m_nNumVertices, 4) << "a move, not an insert";
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].x, hx);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].y, hy);
    EXPECT_NE(hx, 85.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", hx);
    EXPECT_EQ(grid->GetItemText(3, 1), text);
    // Undo and Redo from the editing bar.
    page->UpdateCommandStates();
    QTest::mouseClick(page->EditingBar()->widgetForAction(page->Action(view2d::kUndo)), Qt::LeftButton);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].x, 85);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].y, 45);
    page->UpdateCommandStates();
    QTest::mouseClick(page->EditingBar()->widgetForAction(page->Action(view2d::kRedo)), Qt::LeftButton);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].x, hx);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].y, hy);
    vp->repaint();
    Grab(Frame(), "core-vertex-moved");

    // Done: the question, Yes; Core-P's V3 holds the moved vertex in the
    // space's own coordinates (less X = Y = 15).
    ExpectBox("Save changes to current polygon?", platform::IDYES);
    // The tree's selection moved away (quietly) comes back to Core: Done
    // makes the edited component active again.
    QTreeWidget* tree = TreeItem("Core")->treeWidget();
    {
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    QTest::mouseClick(page->EditingBar()->findChild<QPushButton*>("32922"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_EQ(tree->currentItem(), TreeItem("Core"));
    EXPECT_EQ(page->EditState(), 0);
    EXPECT_EQ(page->EditingBar(), nullptr);
    EXPECT_EQ(page->VertexBar(), nullptr);
    EXPECT_NE(page->NavigationBar(), nullptr);
    const int v3Keyword = m->KeywordIndex(m->CommandIndex("POLYGON"), "V3");
    EXPECT_FLOAT_EQ(m->Get(corePolygon, v3Keyword, 0).number, hx - 15);
    EXPECT_FLOAT_EQ(m->Get(corePolygon, v3Keyword, 1).number, hy - 15);
    // The plan's objects are rebuilt from it.
    vp->repaint();
    ASSERT_EQ(page->ShapePolygon().size(), 4u);
    EXPECT_EQ(page->ShapePolygon()[2], QPointF(hx, hy));
    // "View Properties..." from the shape face's menu: half the width viewable
    // doubles the scale.
    const float scaleBefore = page->State().scale;
    QString viewable;
    bool viewProps = false;
    OnDialog("CDlgPolygonViewProp", [&](QDialog& d) {
        auto& p = static_cast<view2d::CDlgPolygonViewProp&>(d);
        QLineEdit* viewX = p.Edit(view2d::CDlgPolygonViewProp::kViewX);
        ASSERT_NE(viewX, nullptr);
        viewable = viewX->text();
        viewX->selectAll();
        QTest::keyClicks(viewX, QString::number(viewX->text().toDouble() / 2, 'f', 3));
        viewProps = true;
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnMenu("View Properties...");
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(vp->width() / 2, vp->height() / 2));
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && viewProps; }));
    Settle();
    EXPECT_NEAR(page->State().scale, 2 * scaleBefore, 0.01 * scaleBefore) << "viewable width was " << viewable.toStdString();
    QTest::mouseClick(page->NavigationBar()->widgetForAction(page->Action(view2d::kFloorPlanMode)), Qt::LeftButton);
    Settle();
    vp->repaint();
    Grab(vp, "core-floor-plan-after-save");
    bool found = false;
    for (const auto& s : App().m_document->m_floors[0]->children)
        if (s->name == "Core") {
            found = true;
            ASSERT_EQ(s->outline.size(), 4u);
            EXPECT_FLOAT_EQ(static_cast<float>(s->outline[2].x), hx);
            EXPECT_FLOAT_EQ(static_cast<float>(s->outline[2].y), hy);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(boxLog_.size() == 1u) << (boxLog_.empty() ? "" : boxLog_.back());

    // Tools > "2-D View...": the polygon editor on the active Core, its two
    // toolbars, the grid shown while editing ("%.2f") and hidden after.
    bool opened = false;
    OnDialog("CDlgPolygonView", [&](QDialog& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "2-D View Test");
        auto* editor = qobject_cast<view2d::CDlgPolygonView*>(&d);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->MainToolBar(), nullptr);
        EXPECT_EQ(editor->MainToolBar()->objectName(), "32941");
        EXPECT_EQ(editor->EditToolBar()->objectName(), "32942");
        Settle(50);
        editor->View()->viewport()->repaint();
        EXPECT_TRUE(editor->View()->ShowsShapeFace());
        EXPECT_FALSE(editor->Grid()->isVisible());
        QAction* start = editor->EditToolBar()->findChild<QAction*>("32955");
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(editor->EditToolBar()->widgetForAction(start), Qt::LeftButton);
        EXPECT_EQ(editor->View()->EditState(), 2);
        EXPECT_TRUE(editor->Grid()->isVisible());
        EXPECT_EQ(editor->Grid()->GetItemText(3, 0), "Vert. 3");
        EXPECT_EQ(editor->Grid()->GetItemText(3, 1), QString::asprintf("%.2f", hx).toStdString());
        editor->View()->viewport()->repaint();
        Grab(&d, "polygon-editor-kind-0");
        QAction* end = editor->EditToolBar()->findChild<QAction*>("32956");
        ASSERT_NE(end, nullptr);
        QTest::mouseClick(editor->EditToolBar()->widgetForAction(end), Qt::LeftButton);
        EXPECT_EQ(editor->View()->EditState(), 0);
        EXPECT_FALSE(editor->Grid()->isVisible());
        EXPECT_EQ(editor->Grid()->GetItemText(1, 0), "");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "2-D View...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_TRUE(opened);
}

// A plan object's own menu, reached by a right click on the plan: the
// space's "Properties..." opens its tabbed dialog over the plan, and
// "Default Daylighting..." defaults its daylighting from its windows.
TEST_F(Road, PlanObjectMenusOfTheOffice) {
    views::CViewMainTab* view = nullptr;
    view2d::CView2DGeometry* page = nullptr;
    OpenTheTwoDPage("", view, page);
    ASSERT_NE(page, nullptr);
    QWidget* vp = page->viewport();
    vp->repaint();
    const shell::PlanTransform& t = page->LastPlanTransform();
    // South's middle (the space is 100 x 15 ft along the floor's south side).
    const QPoint south(static_cast<int>((50 - t.x0) * t.scale), static_cast<int>((t.y1 - 7.5) * t.scale));
    OnMenu("South");
    OnMenu("Properties...");
    bool opened = false;
    OnDialog("screens::CZqTabDialog", [&](QDialog& d) {
        opened = true;
        EXPECT_EQ(static_cast<screens::CZqTabDialog&>(d).Command(), Command("SPACE"));
        d.reject();
    });
    QTest::mouseClick(vp, Qt::RightButton, {}, south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(util::GetActiveDataObject().index, cindrel::CurrentModel()->NameToReference("South"));
    App().m_document->SetModifiedFlag(false);
    OnMenu("South");
    OnMenu("Default Daylighting...");
    ExpectBox("Daylighting area = ", platform::IDOK);
    QTest::mouseClick(vp, Qt::RightButton, {}, south);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_TRUE(App().m_document->IsModified());
    // The space's reference point drawn: a solid line of ArrowLength (20)
    // pixels in the point's direction, in the reference-point colour.
    const shell::C2DSpaceGeoData* space = nullptr;
    for (auto& c : App().m_document->m_floors[0]->children)
        if (c->name == "South") space = dynamic_cast<const shell::C2DSpaceGeoData*>(c.get());
    ASSERT_NE(space, nullptr);
    ASSERT_GT(space->referencePoints, 0);
    vp->repaint();
    const QImage image = vp->grab().toImage();
    Grab(vp, "office-plan-reference-point");
    const shell::PlanTransform& after = page->LastPlanTransform();
    const QPoint at = after.Truncated(space->point[0][0], space->point[0][1]);
    const double a = space->point[0][2];
    const QColor colour = space->selected ? space->pointSelected : space->pointNormal;
    for (int d = 6; d <= 14; d += 2) {
        const QPoint on(at.x() + static_cast<int>(std::lround(d * std::sin(a))),
                        at.y() - static_cast<int>(std::lround(d * std::cos(a))));
        EXPECT_EQ(image.pixelColor(on), colour) << d;
    }
}

TEST_F(Road, TwoDPlanOfTheOffice) {
    UserSetting("preferences", "DisplayLoads2DGeometryTab", "1");
    views::CViewMainTab* view = nullptr;
    view2d::CView2DGeometry* page = nullptr;
    OpenTheTwoDPage("", view, page);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(page, nullptr) << "the 2-D page is the plan view, not a placeholder";
    EXPECT_EQ(page->property("viewClass").toString(), "CView2DGeometry");
    shell::CZq2Doc& doc = *App().m_document;
    ASSERT_EQ(doc.m_floors.size(), 1u);
    const auto& floor = *doc.m_floors[0];
    EXPECT_EQ(floor.name, "F1");
    int walls = 0, windows = 0;
    for (const auto& s : floor.children) {
        walls += static_cast<int>(s->children.size());
        for (const auto& w : s->children) windows += static_cast<int>(w->windows.size());
    }
    EXPECT_EQ(floor.children.size(), 5u);
    EXPECT_EQ(walls, 8);
    EXPECT_EQ(windows, 4);

    // The fit by hand: the floor 0-100 x 0-60 in the viewport W x H.
    QWidget* vp = page->viewport();
    vp->repaint();
    const int W = vp->width(), H = vp->height();
    ASSERT_GT(W, 100);
    double t = 0, wx = 0, wy = 0;
    if (100.0 / (0.9 * W) > 60.0 / (0.9 * H)) {
        t = 100.0 / (0.9 * W);
        wy = static_cast<int>(t * (H - static_cast<int>(0.9 * W * 60.0 / 100.0)) * 0.5);
        wx = static_cast<int>(t * W * 0.05);
    } else {
        t = 60.0 / (0.9 * H);
        wx = static_cast<int>(t * (W - static_cast<int>(0.9 * H * 100.0 / 60.0)) * 0.5);
        wy = static_cast<int>(t * H * 0.05);
    }
    EXPECT_NEAR(page->LastPlanTransform().scale, 1.0 / t, 1e-9);
    EXPECT_DOUBLE_EQ(page->LastPlanTransform().x0, -wx);
    EXPECT_DOUBLE_EQ(page->LastPlanTransform().y1, 60 + wy);
    auto pixel = [&](double x, double y) {
        return QPoint(static_cast<int>((x + wx) / t), static_cast<int>((60 + wy - y) / t));
    };
    const QImage white = vp->grab().toImage();
    Grab(vp, "office-plan-white");
    // South's south wall left of its window, the window, and outside the floor.
    EXPECT_EQ(white.pixelColor(pixel(2, 0)), QColor(128, 128, 128));
    EXPECT_EQ(white.pixelColor(pixel(50, 0)), QColor(12, 128, 128));
    EXPECT_EQ(white.pixelColor(pixel(-3, 30)), QColor(255, 255, 255));
    // The navigation bar floats over the view's top right corner.
    ASSERT_NE(page->NavigationBar(), nullptr);
    EXPECT_TRUE(page->NavigationBar()->isVisible());
    EXPECT_EQ(page->NavigationBar()->x(), vp->x() + vp->width() - page->NavigationBar()->width() - 35);
    EXPECT_EQ(page->NavigationBar()->y(), vp->y() + 10);
    Grab(Frame(), "office-plan-frame");

    // A component chosen in the project tree is the plan's selected object.
    QTreeWidgetItem* north = TreeItem("North");
    ASSERT_NE(north, nullptr);
    ClickItem(north);
    ASSERT_TRUE(WaitUntil([&doc] { return doc.m_selected2D && doc.m_selected2D->name == "North"; }));
    EXPECT_TRUE(doc.m_selected2D->selected);

    // A left click just inside South by its south wall: the objects under the pointer.
    QStringList listed;
    view2d::ViewServices().showMenu = [&listed](QMenu& menu, const QPoint& at) {
        listed.clear();
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) listed << a->text() + (a->icon().isNull() ? "" : "*");
        return menu.exec(at);
    };
    OnMenu("South");
    QTest::mouseClick(vp, Qt::LeftButton, {}, pixel(50, 0.3));
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(listed, (QStringList{"South-V1-Win*", "South-V1*", "South*", "F1*"}));
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    EXPECT_EQ(active.kind, 1);
    EXPECT_EQ(active.objectClass, Command("SPACE"));
    EXPECT_EQ(active.index, cindrel::CurrentModel()->NameToReference("South"));
    ASSERT_NE(doc.m_selected2D, nullptr);
    EXPECT_EQ(doc.m_selected2D->name, "South");
    EXPECT_FALSE(doc.m_floors[0]->children[2]->selected) << doc.m_floors[0]->children[2]->name;

    // The right-click menu: the objects' sub-menus, the filter, the switch.
    OnMenu("Show Conditioned Spaces");
    QTest::mouseClick(vp, Qt::RightButton, {}, pixel(50, 0.3));
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(listed, (QStringList{"South-V1-Win*", "South-V1*", "South*", "F1*", "Show Conditioned Spaces",
                                   "Show Unconditioned Spaces", "Show Plenums", "Switch to Polygon View"}));
    EXPECT_EQ(page->DisplayFilter(), 6u);
    vp->repaint();
    const QImage filtered = vp->grab().toImage();
    EXPECT_NE(filtered.pixelColor(pixel(2, 0)), QColor(128, 128, 128)) << "the walls go with their spaces";
    EXPECT_EQ(page->ObjectsAt(pixel(50, 0.3)).size(), 1u);  // the floor only
    OnMenu("Show Conditioned Spaces");
    QTest::mouseClick(vp, Qt::RightButton, {}, pixel(50, 30));
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(page->DisplayFilter(), 7u);

    // The black background (Background3D 1).
    doc.m_background3D = 1;
    util::SendZqMessage(page, util::WM_ZQ_GEOMETRYCHANGED, 0, 0);
    vp->repaint();
    const QImage black = vp->grab().toImage();
    Grab(vp, "office-plan-black");
    EXPECT_EQ(black.pixelColor(pixel(-3, 30)), QColor(0, 0, 0));
    doc.m_background3D = 0;
    util::SendZqMessage(page, util::WM_ZQ_GEOMETRYCHANGED, 0, 0);

    // File > Print: one PDF page, the title "2-D Geometry" while it prints.
    const fs::path pdf = dir_ / "office-plan.pdf";
    QString titleDuring;
    view2d::ViewServices().setUpPrinter = [&](QPrinter& printer, QWidget*) {
        titleDuring = doc.property("title").toString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    ChooseMenu("File", "Print...");
    ASSERT_TRUE(WaitUntil([&pdf] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }));
    Settle(100);
    EXPECT_EQ(titleDuring, "2-D Geometry");
    EXPECT_NE(doc.property("title").toString(), "2-D Geometry");
    std::string info;
    if (FILE* f = popen(("pdfinfo '" + pdf.string() + "'").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) info += buf;
        pclose(f);
    }
    int pages = -1;
    const std::size_t at = info.find("Pages:");
    if (at != std::string::npos) pages = std::atoi(info.c_str() + at + 6);
    EXPECT_EQ(pages, 1) << info;
    const std::string printed = guitest::GrabFolder() + "office-plan-printed";
    EXPECT_EQ(std::system(("pdftoppm -r 40 -png -singlefile '" + pdf.string() + "' '" + printed + "'").c_str()), 0);
    EXPECT_TRUE(fs::exists(printed + ".png"));

    // File > Print Preview: the preview draws the plan's page; the flag it sets
    // is cleared by the next draw.
    int previewPages = 0;
    const fs::path preview = dir_ / "office-plan-preview.pdf";
    view2d::ViewServices().showPreview = [&previewPages, &preview](QPrinter& printer,
                                                                   const std::function<void(QPrinter*)>& paint, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(preview.string()));
        paint(&printer);
        ++previewPages;
    };
    ChooseMenu("File", "Print Preview");
    ASSERT_TRUE(WaitUntil([&previewPages] { return previewPages == 1; }));
    EXPECT_EQ(page->State().printPreview, 1);
    vp->repaint();
    EXPECT_EQ(page->State().printPreview, 0);
    EXPECT_TRUE(fs::exists(preview));

    // The shape face through the navigation bar: South's outline.
    QAction* shape = page->Action(view2d::kShapeMode);
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->icon().isNull()) << "toolbar 492's picture";
    EXPECT_EQ(shape->statusTip(), "Switch into Shape view mode");
    // The frame ends shape editing by name, without arguments.
    EXPECT_TRUE(QMetaObject::invokeMethod(page, "EndPolygonEditing"));
    QTest::mouseClick(page->NavigationBar()->widgetForAction(shape), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(page->ShowsShapeFace());
    vp->repaint();
    ASSERT_EQ(page->ShapePolygon().size(), 4u);
    EXPECT_EQ(page->ShapePolygon()[1], QPointF(100, 0));
    EXPECT_EQ(page->ShapePolygon()[2], QPointF(100, 15));
    const QImage shapeFace = vp->grab().toImage();
    Grab(vp, "office-south-shape");
    {
        view2d::ViewStateScope scope(page->State());
        // The outline's bottom edge inside the window, drawn in the shape's blue.
        const QPoint edge(view2d::DiagXToWnd(50), view2d::DiagYToWnd(0));
        ASSERT_TRUE(vp->rect().contains(edge));
        EXPECT_EQ(shapeFace.pixelColor(edge), QColor(0, 0, 255));
        EXPECT_GT(page->GridStep(), 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(edge.x(), edge.y() - 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    // South at X = Y = 0, azimuth 0: the floor and space coordinates agree.
    EXPECT_EQ(page->PointerStatusText().rfind("Floor Coord: ( ", 0), 0u) << page->PointerStatusText();
    EXPECT_NE(page->PointerStatusText().find("\tSpace Coord: ( "), std::string::npos);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vp, &leave);
    EXPECT_EQ(page->PointerStatusText(), "");
    // A fit writes the window's corner and width to the floor's diagram data but
    // never a grid resolution of status 7.
    const int diagType = ZIV_GetDBComponentID("DiagData");
    const long resId = ZIV_GetDatabaseID("DiagData:PolyWndGridRes");
    const long leftId = ZIV_GetDatabaseID("DiagData:PolyWndLwrLeftX");
    ASSERT_GT(diagType, 0);
    ASSERT_GT(ZIV_GetNumObjects(diagType), 0) << "the office's floor names its diagram data";
    const float five = 5;
    ASSERT_EQ(ZIV_SetBDData(resId, 1, &five, 0, 0, 7), 0);
    QTreeWidgetItem* east = TreeItem("East");
    ASSERT_NE(east, nullptr);
    ClickItem(east);
    vp->repaint();
    ASSERT_EQ(page->ShapePolygon().size(), 4u);
    EXPECT_EQ(page->ShapePolygon()[0], QPointF(85, 15));
    float res = 0, left = 0;
    EXPECT_EQ(ZIV_GetBDDataStatus(resId, 0, 0), 7);
    ZIV_SetDataFloat(resId, &res, 0, 0, 0);
    EXPECT_FLOAT_EQ(res, 5);
    EXPECT_DOUBLE_EQ(page->GridResolution(), 5);
    ZIV_SetDataFloat(leftId, &left, 0, 0, 0);
    EXPECT_FLOAT_EQ(left, page->State().originX);
    EXPECT_LT(left, 85) << "the floor's west edge lies inside the window";
    Grab(vp, "office-east-shape");

    // The drawing underlay: a cancelled file dialog binds nothing; the
    // office's outline drawing (feet) is read, becomes the document's and the
    // floor's, the snap order 1, 2, 3, and draws under the shape.
    QToolBar* nav = page->NavigationBar();
    QAction* open = page->Action(view2d::kOpenCad);
    ASSERT_TRUE(open->isEnabled());
    AnswerFile("");
    QTest::mouseClick(nav->widgetForAction(open), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(page->CadDrawing(), nullptr);
    EXPECT_TRUE(doc.m_drawings.empty());
    // A drawing that cannot be read: the message, no drawing, and the CADFile
    // the rule list made for it gone again.
    const int cadFiles = ZIV_GetNumObjects(ZIV_GetDBComponentID("CADFile"));
    const fs::path broken = dir_ / "broken.dxf";
    std::ofstream(broken, std::ios::binary) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n10\n1e400\n";
    AnswerFile(broken.string());
    ExpectBox("An error occurred while trying to read in the AutoCAD file.", platform::IDOK);
    QTest::mouseClick(nav->widgetForAction(open), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(page->CadDrawing(), nullptr);
    EXPECT_TRUE(doc.m_drawings.empty());
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("CADFile")), cadFiles);
    ASSERT_EQ(boxLog_.size(), 1u);
    EXPECT_NE(boxLog_[0].find("An error occurred while trying to read in the AutoCAD file."), std::string::npos);
    boxLog_.clear();
    const fs::path dxf = dir_ / "office-outline.dxf";
    std::ofstream(dxf, std::ios::binary)
        << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWalls\n70\n0\n0\nLAYER\n2\nGrid\n70\n0\n"
           "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
           "0\nLWPOLYLINE\n8\nWalls\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n"
           "0\nLINE\n8\nGrid\n10\n20.0\n20\n30.0\n11\n60.0\n21\n30.0\n0\nENDSEC\n0\nEOF\n";
    AnswerFile(dxf.string());
    // The read drawing's properties follow: feet, 1 CAD unit = 1, the new
    // CADFile chosen in the file list; Close keeps them.
    std::string propsFile, propsUnits, propsScale;
    OnDialog("CDlgAcadProp", [this, &propsFile, &propsUnits, &propsScale](QDialog& d) {
        auto* files = qobject_cast<QComboBox*>(Child(&d, "1295"));
        auto* units = qobject_cast<QComboBox*>(Child(&d, "1080"));
        auto* scale = qobject_cast<QLineEdit*>(Child(&d, "1078"));
        if (files) propsFile = files->currentText().toStdString();
        if (units) propsUnits = units->currentText().toStdString();
        if (scale) propsScale = scale->text().toStdString();
        Grab(&d, "cad-drawing-properties-after-open");
        if (auto* close = qobject_cast<QPushButton*>(Child(&d, "1"))) close->click();
    });
    QTest::mouseClick(nav->widgetForAction(open), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this, page] { return ScriptsDone() && page->CadDrawing(); }));
    EXPECT_EQ(propsUnits, "feet");
    EXPECT_EQ(propsScale, "1");
    EXPECT_FALSE(propsFile.empty());
    EXPECT_EQ(propsFile, page->CadDrawing()->GetName());
    ASSERT_EQ(doc.m_drawings.size(), 1u);
    EXPECT_EQ(page->CadDrawing(), doc.m_drawings[0].get());
    EXPECT_EQ(page->CadDrawing()->GetNumLayers(), 2);
    EXPECT_EQ(page->SnapOrder(0), 1);
    EXPECT_EQ(page->SnapOrder(1), 2);
    EXPECT_EQ(page->SnapOrder(2), 3);
    page->UpdateCommandStates();
    EXPECT_FALSE(open->isEnabled());
    EXPECT_TRUE(page->Action(view2d::kCadLayers)->isEnabled());
    EXPECT_TRUE(page->Action(view2d::kCadOnly)->isEnabled());
    vp->repaint();
    const QImage underlay = vp->grab().toImage();
    Grab(vp, "office-east-over-drawing");
    QPoint gridLine;
    {
        view2d::ViewStateScope scope(page->State());
        gridLine = QPoint(view2d::DiagXToWnd(40), view2d::DiagYToWnd(30));
    }
    ASSERT_TRUE(vp->rect().contains(gridLine));
    EXPECT_EQ(underlay.pixelColor(gridLine), QColor(0, 160, 0));
    // Zoom and pan of the drawing only: the placement changes (status 7),
    // the view's own scale does not.
    const int component = page->CadDrawing()->GetOrlimoCADFileComponentIndex();
    ASSERT_GE(component, 0);
    const float viewScale = page->State().scale;
    const double factor = page->CadDrawing()->GetScaleFactor();
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kCadOnly)), Qt::LeftButton);
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kZoomMode)), Qt::LeftButton);
    QTest::mousePress(vp, Qt::LeftButton, {}, {200, 200});
    QMouseEvent zoom(QEvent::MouseMove, QPointF(200, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &zoom);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, {200, 100});
    EXPECT_FLOAT_EQ(page->State().scale, viewScale);
    EXPECT_NEAR(page->CadDrawing()->GetScaleFactor(), factor / 2, 1e-9);
    const long scaleId = ZIV_GetDatabaseID("CADFile:ScaleValue"), originId = ZIV_GetDatabaseID("CADFile:OriginX");
    EXPECT_EQ(ZIV_GetBDDataStatus(scaleId, 0, component), 7);
    float scaleValue = 0;
    ZIV_SetDataFloat(scaleId, &scaleValue, 0, 0, component);
    EXPECT_NEAR(scaleValue, 2.0 / factor, 1e-5);  // feet: 1 unit a foot / (units per foot)
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kPanMode)), Qt::LeftButton);
    const double ox = page->CadDrawing()->GetOriginX();
    QTest::mousePress(vp, Qt::LeftButton, {}, {200, 200});
    QMouseEvent pan(QEvent::MouseMove, QPointF(200 + 7 * 3, 200), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &pan);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, {221, 200});
    EXPECT_NEAR(page->CadDrawing()->GetOriginX(), ox + 21 / page->State().scale, 1e-4);
    EXPECT_EQ(ZIV_GetBDDataStatus(originId, 0, component), 7);
    EXPECT_FLOAT_EQ(page->State().scale, viewScale);
    Grab(vp, "office-drawing-moved");
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kCadOnly)), Qt::LeftButton);
    // A highlighted layer blinks (300 ms ticks) and ends drawn normally.
    page->m_highlightedLayers = {"Grid"};
    page->StartLayerBlink();
    ASSERT_TRUE(WaitUntil([page] { return page->BlinkTicks() >= 3; }, 3000));
    page->StopLayerBlink();
    EXPECT_FALSE(page->BlinkPhase());
    // "AutoCAD Properties..." (32906) on the bar: metres with 1 CAD unit =
    // 0.3048 is a foot again; Apply stores it with status 7 and Close ends.
    OnDialog("CDlgAcadProp", [this](QDialog& d) {
        auto* units = qobject_cast<QComboBox*>(Child(&d, "1080"));
        auto* scale = qobject_cast<QLineEdit*>(Child(&d, "1078"));
        auto* apply = qobject_cast<QPushButton*>(Child(&d, "1075"));
        if (!units || !scale || !apply) return d.reject();
        units->setCurrentIndex(3);
        scale->setText("0.3048");
        apply->click();
        Grab(&d, "cad-drawing-properties");
        if (auto* close = qobject_cast<QPushButton*>(Child(&d, "1"))) close->click();
    });
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kCadProperties)), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(page->CadDrawing()->GetUnits(), 3);
    EXPECT_NEAR(page->CadDrawing()->GetScaleFactor(), 1, 1e-6);
    {
        int units = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("CADFile:ScaleUnits"), &units, 0, -1, component);
        EXPECT_EQ(units, 3);
        EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("CADFile:ScaleUnits"), 0, component), 7);
    }
    // "AutoCad Drawing Layers..." (32907): both layers listed and shown; the
    // Grid box switched off, Done stores the flags; the grid line is gone.
    std::vector<std::string> layerRows;
    OnDialog("CDlgAcadLayerList", [this, &layerRows](QDialog& d) {
        auto* list = qobject_cast<QTreeWidget*>(Child(&d, "1070"));
        if (!list) return d.reject();
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            layerRows.push_back(list->topLevelItem(r)->text(0).toStdString() + " " +
                                list->topLevelItem(r)->text(1).toStdString() + " " +
                                list->topLevelItem(r)->text(2).toStdString());
        Grab(&d, "cad-drawing-layers");
        if (list->topLevelItemCount() > 1) list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        if (auto* done = qobject_cast<QPushButton*>(Child(&d, "1"))) done->click();
    });
    QTest::mouseClick(nav->widgetForAction(page->Action(view2d::kCadLayers)), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(layerRows, (std::vector<std::string>{"Walls 1 Visible", "Grid 1 Visible"}));
    EXPECT_FALSE(page->CadDrawing()->GetLayer(1)->IsVisible());
    {
        int shown = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("DiagData:ShowCADLayer[1]"), &shown, -1, -1, 0);
        EXPECT_EQ(shown, 0);
    }
    vp->repaint();
    {
        // The grid line's middle, where the drawing lies now, is not drawn.
        const QPointF mid = view2d::CView2DGeometry::DrawingToPlan(*page->CadDrawing(), 40, 30);
        view2d::ViewStateScope scope(page->State());
        const QPoint at(view2d::DiagXToWnd(static_cast<float>(mid.x())), view2d::DiagYToWnd(static_cast<float>(mid.y())));
        if (vp->rect().contains(at)) EXPECT_NE(vp->grab().toImage().pixelColor(at), QColor(0, 160, 0));
    }
    Grab(vp, "office-drawing-grid-layer-hidden");

    // "Edit" on the bar: the vertex list docks under the side bar with East's
    // four vertices and the next row open; the pointer texts go to its lines.
    QAction* edit = page->Action(view2d::kEdit);
    ASSERT_TRUE(edit->isEnabled());
    QTest::mouseClick(nav->widgetForAction(edit), Qt::LeftButton);
    Settle();
    view2d::CPolygonVertexBar* bar = page->VertexBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(page->EditState(), 2);
    EXPECT_EQ(Frame()->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(bar->isVisible());
    spread::CZqGridCtrl* rows = bar->Grid();
    EXPECT_EQ(rows->GetItemText(1, 0), "Vert. 1");
    EXPECT_EQ(rows->GetItemText(1, 1), "85.0");
    EXPECT_EQ(rows->GetItemText(3, 2), "45.0");
    EXPECT_EQ(rows->GetItemText(5, 0), "");
    EXPECT_FALSE(rows->GetItemState(5, 1) & spread::GVIS_READONLY);
    EXPECT_TRUE(rows->GetItemState(6, 1) & spread::GVIS_READONLY);
    QMouseEvent over(QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &over);
    EXPECT_EQ(bar->FloorText()->text().left(15), "Floor Coord: ( ");
    EXPECT_EQ(bar->PolygonText()->text().left(15), "Space Coord: ( ");
    Grab(Frame(), "office-east-vertex-list");
    // The editing bars stand in for the navigation bar; back to the floor
    // plan through the shape face's menu: editing ends and the bars go.
    EXPECT_EQ(page->NavigationBar(), nullptr);
    ASSERT_NE(page->EditingBar(), nullptr);
    OnMenu("Switch to 2-D View");
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(100, 100));
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_EQ(page->VertexBar(), nullptr);
    EXPECT_EQ(page->EditingBar(), nullptr);
    EXPECT_NE(page->NavigationBar(), nullptr);
    EXPECT_EQ(page->EditState(), 0);
    EXPECT_FALSE(page->ShowsShapeFace());
    view2d::ViewServices() = view2d::View2DServices();

    // Module 2's "2-D Loads Plan": the floor plan without walls, no shape face.
    OpenModule(2);
    ChoosePage(QString::fromUtf8(util::GetUIString(2, 4)));
    auto* loads = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(loads, nullptr);
    auto* plan = qobject_cast<view2d::CView2DGeometry*>(loads->Tabs()->currentWidget());
    ASSERT_NE(plan, nullptr);
    EXPECT_FALSE(plan->ShapeFaceAvailable());
    EXPECT_EQ(plan->NavigationBar(), nullptr);
    plan->viewport()->repaint();
    const QImage loadsPlan = plan->viewport()->grab().toImage();
    Grab(plan->viewport(), "office-loads-plan");
    EXPECT_NE(loadsPlan.pixelColor(plan->LastPlanTransform().Truncated(2, 0)), QColor(128, 128, 128));
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

// The office's weather file absent: the run's weather step opens "Weather
// File Missing" (the long path shortened), "Install via Internet" fetches it
// from a web server on the loopback address; the engine's command runs the
// office over it to result 0; the completion dialog's "View Detailed
// Simulation Output File..." lists the run, Open starts the real report
// viewer; OK of the completion dialog is the results mode; Tools > "View
// Simulation Output..." brings the open viewer forward instead of starting
// another; the program's exit asks the viewer to close.
TEST_F(Road, MissingWeatherInstalledRunListedAndViewed) {
    const fs::path served = dir_ / "served";
    fs::create_directories(served / "Download" / "Weather" / "Sub");
    const std::string year = Bin() + "/weather/Chicago_IL_TMY3.bin";
    fs::copy_file(year, served / "Download" / "Weather" / "Sub" / "Chicago_IL_TMY3.bin");
    runs_test::LocalServer server(served);
    ASSERT_TRUE(server.Started());
    // The viewers' sockets of this road only (the viewer inherits it).
    const fs::path runtime = dir_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    CreateTheOffice();
    const std::string office = App().m_document->PathName();
    const fs::path folder = fs::path(office).parent_path();
    // The user's weather folder (long, so its display is shortened) and the
    // download address without its trailing slash; the project's weather
    // file in a subfolder.
    const fs::path weatherDir = dir_ / "Weather files of the office project kept for every design stage" / "Climate years";
    util::WriteINIString("paths", "WeatherPath", (weatherDir.string() + "/").c_str());
    util::WriteINIString("paths", "WeatherURL", (server.Address() + "/Download/Weather").c_str());
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Sub\\Chicago_IL_TMY3.bin", 0, -1, 7), 0);
    EXPECT_EQ(runs::ProjectWeatherFileName(), "Sub\\Chicago_IL_TMY3.bin");
    const fs::path weatherPath = weatherDir / "Sub" / "Chicago_IL_TMY3.bin";
    OnDialog("CDlgWeatherMissing", [this, &weatherPath](QDialog& d) {
        auto& dialog = static_cast<runs::CDlgWeatherMissing&>(d);
        const std::string shown = dialog.NameLabel()->text().toStdString();
        EXPECT_NE(shown, weatherPath.string());
        EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        // The start and the file name's end are kept.
        EXPECT_EQ(shown.substr(0, 5), weatherPath.string().substr(0, 5)) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 19), "Chicago_IL_TMY3.bin") << shown;
        EXPECT_LE(QFontMetrics(dialog.NameLabel()->font()).horizontalAdvance(QString::fromStdString(shown)),
                  dialog.NameLabel()->contentsRect().width());
        Grab(&d, "weather-missing");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1054")), Qt::LeftButton);
    });
    OnDialog("CHttpDownloadDlg", [this](QDialog& d) { Grab(&d, "weather-download"); });
    std::string used, why;
    // The run's weather step (step 5 of a run), not logging.
    EXPECT_TRUE(runs::EnsureWeatherFile(Frame(), false, used, why)) << why;
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(used, weatherPath.string());
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "/Download/Weather/Sub/Chicago_IL_TMY3.bin");
    {
        std::ifstream a(year, std::ios::binary), b(weatherPath, std::ios::binary);
        const std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
        EXPECT_TRUE(!sa.empty() && sa == sb) << "the saved weather file differs from the served one";
    }
    EXPECT_FALSE(fs::exists(weatherPath.string() + ".part"));
    // Present now: the step goes on without a dialog.
    EXPECT_TRUE(runs::EnsureWeatherFile(Frame(), false, used, why)) << why;

    // The run: the saved input over the installed year, its files beside
    // the project as the run "Baseline Design".
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(fs::exists(folder / "office.inp"));
    const fs::path run = dir_ / "run";
    int status = -1;
    const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --run-dir '" +
                                              run.string() + "' '" + (folder / "office.inp").string() + "' '" +
                                              weatherPath.string() + "' 2>&1",
                                          status);
    ASSERT_EQ(status, 0) << log;
    for (const auto& e : fs::directory_iterator(run))
        if (e.path().stem() == "office")
            fs::copy_file(e.path(), folder / ("office - Baseline Design" + e.path().extension().string()),
                          fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(folder / "office - Baseline Design.SIM"));

    // The completion dialog; its detailed output lists the run; Open starts
    // the viewer, which is waited for (the load tick made short).
    runs::ViewerServices quick;
    quick.loadTickMs = 5;
    runs::SetViewerServices(quick);
    const std::string title = "office - Baseline Design.SIM - Tabulo";
    OnDialog("CDlgSimComplete", [this](QDialog& d) {
        auto& dialog = static_cast<runs::CDlgSimComplete&>(d);
        EXPECT_TRUE(dialog.Button(1)->isEnabled());
        EXPECT_TRUE(dialog.Button(1177)->isVisible());
        EXPECT_TRUE(dialog.Button(1)->isDefault());
        EXPECT_EQ(d.windowTitle(), "Simulation(s) Complete");
        Grab(&d, "simulations-complete");
        OnDialog("CDlgOpenSimFiles", [this](QDialog& o) {
            auto* list = static_cast<QListWidget*>(Child(&o, "1266"));
            EXPECT_EQ(list->count(), 1);
            if (list->count() == 1) {
                EXPECT_TRUE(list->item(0)->text().endsWith(" - Baseline Design"));
                EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
            }
            Grab(&o, "view-simulation-results");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&o, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.Button(1177), Qt::LeftButton);
        // Back in the completion dialog once the listing choice closed; OK.
        QTimer::singleShot(0, &d, [&d] {
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
    });
    runs::ShowSimulationsComplete("1 simulation(s) completed successfully.", 1);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(shell::g_nProgramMode, 1) << "OK of the completion dialog is the results mode";
    // The viewer shows the listing.
    EXPECT_TRUE(WaitUntil([&title] { return tabulo::ViewerRequest("FIND", QString::fromStdString(title)) == 1; }, 20000))
        << "no viewer window " << title;
    ASSERT_EQ(runs::RememberedViewerTitles().size(), 1u);
    EXPECT_EQ(runs::RememberedViewerTitles()[0], title);

    // Tools > "View Simulation Output...": the same listing is brought
    // forward; no second viewer starts.
    int started = 0;
    runs::ViewerServices counting = quick;
    counting.start = [&started](const std::string&, const std::vector<std::string>&, const std::string&) {
        ++started;
        return false;
    };
    runs::SetViewerServices(counting);
    OnDialog("CDlgOpenSimFiles", [](QDialog& o) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&o, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "View Simulation Output...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(200);
    EXPECT_EQ(started, 0);
    runs::SetViewerServices(quick);
    // The exit asks the viewer to close; its socket goes with it.
    Quit();
    EXPECT_TRUE(WaitUntil([&title] { return tabulo::ViewerRequest("FIND", QString::fromStdString(title)) != 1; }, 10000))
        << "the viewer was not closed by the program's exit";
    runs::SetViewerServices({});
    ::unsetenv("XDG_RUNTIME_DIR");
}

// The weather file copied from the installation medium: [paths] CDROMPath
// a folder holding "Sub/Chicago_IL_TMY3.bin"; a damaged copy there first is
// refused with its cause and nothing placed; the whole one is copied and the
// dialog closes with OK.
// Perform Simulation from the Tools menu on the office: the save prompt, the
// weather step, the real engine through the launcher with the progress
// window, the completion dialog, the run's files and the results index.
struct SimulationRoadState {
    std::vector<std::string> dates;    // the date texts the window showed
    std::vector<std::string> stages;   // its stage texts
    bool julyGrabbed = false;
    bool abortClicked = false;
    long upper = 0;
    std::string abortedStage;
    int callsAfterAbort = 0;
};

class SimulationRoad : public Road {
protected:
    // The office with its weather year in the build's weather folder.
    void OfficeReadyToSimulate() {
        CreateTheOffice();
        util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7), 0);
        Frame()->SetDocumentModified(true);
        office_ = App().m_document->PathName();
        folder_ = fs::path(office_).parent_path();
        base_ = (folder_ / "office - Baseline Design").string();
    }
    // The office opened in an edition with the demonstration code chosen and
    // its inputs given (a compliance-only analysis); the report viewer's
    // openings recorded.
    void OfficeForTheDemonstrationCode(const QString& edition, std::vector<std::string>& opened) {
        ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {"--edition", edition}));
        util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7),
                  0);
        Frame()->SetDocumentModified(true);
        office_ = App().m_document->PathName();
        folder_ = fs::path(office_).parent_path();
        ChooseTheDemonstrationCode();
        ASSERT_NO_FATAL_FAILURE(GiveComplianceOnlyInputs());
        Frame()->m_services.openDocument = [&opened](const std::string& path) {
            opened.push_back(path);
            return true;
        };
    }
    // Watches the progress window from the event queue the callback pumps.
    void WatchProgress(SimulationRoadState& st, const std::function<void(runs::CProgressWnd&)>& each) {
        watch_ = new QTimer(Frame());
        QObject::connect(watch_, &QTimer::timeout, Frame(), [this, &st, each] {
            runs::CProgressWnd* w = runs::g_pCurrentProgressWnd;
            if (!w) return;
            st.upper = w->Upper();
            st.dates = w->DatesShown();
            const std::string stage = w->Static(11)->text().toStdString();
            if (st.stages.empty() || st.stages.back() != stage) st.stages.push_back(stage);
            each(*w);
        });
        watch_->start(5);
    }
    void StopWatching() {
        if (watch_) watch_->stop();
    }
    // Tools > Perform Simulation, the save prompt answered OK, the completion
    // dialog read and closed with the button given.
    void PerformSimulation(const std::string& summaryWords, const char* closeButton, std::string* summary = nullptr) {
        if (App().m_document && App().m_document->m_parametricRuns.NumRuns() > 0) AcceptRunSelection();
        ExpectBox("before going on?", platform::IDOK);
        OnDialog("CDlgSimComplete", [this, summaryWords, closeButton, summary](QDialog& d) {
            std::string texts;
            for (QLabel* l : d.findChildren<QLabel*>()) texts += l->text().toStdString() + "\n";
            EXPECT_NE(texts.find(summaryWords), std::string::npos) << texts;
            if (summary) *summary = texts;
            EXPECT_FALSE(runs::SimulationInProgress());
            Grab(&d, "simulations-complete");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, closeButton)), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000));
    }
    // The run selection dialog of parametric runs taken as it shows (its
    // items' texts and checks kept), the rows of uncheck_ unchecked by the
    // user, closed with Simulate.
    void AcceptRunSelection() {
        runSelection_.clear();
        OnDialog("CDlgRunSim", [this](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("1028");
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                runSelection_.push_back(list->item(i)->text().toStdString() +
                                        (list->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]"));
            for (int row : uncheck_) {
                ASSERT_LT(row, list->count());
                list->item(row)->setCheckState(Qt::Unchecked);
            }
            Grab(&d, "run-selection");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
    }
    std::string office_, base_;
    fs::path folder_;
    QTimer* watch_ = nullptr;
    std::vector<std::string> runSelection_;
    std::vector<int> uncheck_;
};

// Whether the progress window's day text lies in the month given or later
// (the window shows a day at most every 20 ms: a loaded machine may skip a
// month's days).
bool DayFromMonth(const QString& day, int month) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    for (int m = month; m <= 12; ++m)
        if (day.startsWith(QLatin1String(kMonths[m - 1]))) return true;
    return false;
}

TEST_F(SimulationRoad, PerformSimulationOfTheOffice) {
    OfficeReadyToSimulate();
    EXPECT_TRUE(Frame()->Action(shell::ID_PERFORM_SIMULATION)->isEnabled());
    // Tools > Check Building Description: the office is clean.
    ExpectBox("No problems were found in the building description.", platform::IDOK);
    ChooseMenu("Tools", "Check Building Description");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    SimulationRoadState st;
    bool commandsLiveDuringRun = false;
    WatchProgress(st, [this, &st, &commandsLiveDuringRun](runs::CProgressWnd& w) {
        // During the run the frame refuses the project's commands.
        if (Frame()->Action(shell::ID_PERFORM_SIMULATION)->isEnabled() ||
            Frame()->Action(shell::ID_FILE_SAVE)->isEnabled())
            commandsLiveDuringRun = true;
        if (!st.julyGrabbed && DayFromMonth(w.Static(14)->text(), 7)) {
            st.julyGrabbed = true;
            EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating)) << "the window takes no focus";
            Grab(&w, "progress-july");
        }
    });
    PerformSimulation("1 simulation(s) completed successfully.", "1");
    StopWatching();
    EXPECT_FALSE(commandsLiveDuringRun);
    EXPECT_TRUE(st.julyGrabbed) << "no day from July on shown";
    EXPECT_EQ(shell::g_nProgramMode, 1) << "OK of the completion dialog is the results mode";
    EXPECT_TRUE(fs::exists(folder_ / "office.inp")) << "the save prompt saved the project";
    // The window's texts: the design days by their kind, weekdays with dates.
    auto shown = [&st](const std::string& text) {
        return std::find(st.dates.begin(), st.dates.end(), text) != st.dates.end();
    };
    EXPECT_TRUE(shown("Heating Design Day(s)") || shown("Cooling Design Day(s)"));
    bool weekday = false;
    for (const std::string& d : st.dates) weekday = weekday || d.find(", 20") != std::string::npos;
    EXPECT_TRUE(weekday);
    EXPECT_NE(std::find(st.stages.begin(), st.stages.end(), "Performing Loads Calculations for"), st.stages.end());
    // The bar's range from the office's input: one run period 1 January -
    // 31 December, two design days of one day each, no hourly reports:
    // (365 + 8) x 25 + 2 x 365 + 3 x 50 + (2 + 2 x 8) x 25 = 10655, + 10655 / 300.
    EXPECT_EQ(st.upper, 10655 + 35);
    // The run's files beside the project.
    for (const char* ext : {".STD", ".CTL", ".NHK", ".SIM", ".lrp", ".srp", ".erp"})
        EXPECT_TRUE(fs::exists(base_ + ext)) << base_ << ext;
    for (const auto& e : fs::directory_iterator(folder_)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    EXPECT_EQ(util::ReadINIString("paths", "LastSimWthr", "", false), "Chicago_IL_TMY3.bin");
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 1);
    // The idle status text and the action button after the command.
    if (QWidget* button = Frame()->findChild<QWidget*>("1119")) EXPECT_TRUE(button->isEnabled());

    // The site energy by end use equals the command line's run of the same
    // input on the same weather.
    const fs::path run = dir_ / "command-run";
    int status = -1;
    const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --quiet --run-dir '" +
                                              run.string() + "' '" + (folder_ / "office.inp").string() + "' '" +
                                              Bin() + "/weather/Chicago_IL_TMY3.bin' 2>&1",
                                          status);
    ASSERT_EQ(status, 0) << log;
    exports::YieldsetResultSource program(Bin(), base_), command(Bin(), (run / "office").string());
    std::vector<float> a, b;
    ASSERT_GT(program.Single(2101005, "", "", 13, a), 0);
    ASSERT_GT(command.Single(2101005, "", "", 13, b), 0);
    EXPECT_GT(a[12], 0.0f);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]) << "end use " << k;
}

// What a listing prints: on BEPS the electricity's total and the lights'
// (MBtu) and the total source energy (MBtu) and its EUI; on the electric
// meters' PS-E the year's kWh, lights and total.
struct BepsTotals {
    double electric = -1, lights = -1, source = -1, sourceEui = -1, yearKwh = -1, yearLightsKwh = -1;
    bool hasSsd = false;  // the listing prints SS-D
};
BepsTotals ReadBeps(const std::string& listing) {
    BepsTotals b;
    std::istringstream in(FileText(listing));
    std::string line;
    bool beps = false, pse = false;
    while (std::getline(in, line)) {
        if (line.find("REPORT- SS-D") != std::string::npos) b.hasSsd = true;
        if (line.find("REPORT- PS-E Energy End-Use Summary for all Electric Meters") != std::string::npos) pse = true;
        if (pse && b.yearKwh < 0 && line.rfind("YEAR KWH", 0) == 0) {
            std::istringstream words(line.substr(8));
            std::vector<double> w;
            for (double x; words >> x;) {
                w.push_back(x);
                if (words.peek() == '.') words.get();
            }
            b.yearLightsKwh = w.front();
            b.yearKwh = w.back();
        }
        if (line.find("REPORT- BEPS") != std::string::npos) beps = b.source < 0;
        if (!beps) continue;
        if (line.rfind("Elec ", 0) == 0) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string x; words >> x;) w.push_back(x);
            b.lights = std::stod(w[2]);
            b.electric = std::stod(w.back());
        } else if (line.rfind("TOTAL SOURCE ENERGY", 0) == 0) {
            std::istringstream words(line.substr(19));
            std::string unit;
            words >> b.source >> unit >> b.sourceEui;
            beps = false;
        }
    }
    return b;
}

// The CSV rows read by Python's csv module (fields joined with '\t').
std::vector<std::vector<std::string>> ReadCsvRows(const std::string& path) {
    const std::string command = std::string(RUNS_PYTHON) +
                                " -c \"import csv,sys; [print('\\t'.join(r)) for r in csv.reader(open(sys.argv[1], newline=''))]\" '" +
                                path + "'";
    int status = -1;
    const std::string out = CommandOutput(command, status);
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        size_t at = 0;
        while (true) {
            const size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// Perform Simulation of the office with parametric runs: run 1 lowers the
// lighting power by 20 %, run 2 (based on run 1) the glass conductance, run 3
// is not simulated. The series runs on the local runner through the real
// launcher; each run's CSV row agrees with that run's own listing, the
// savings go against the right columns, and the project comes back as saved.
// Runs 1 (the lighting power by 20 % less) and 2 (on run 1, the glass
// conductance 0.3) of the office's series.
void AddLightsAndGlassRuns(parametric::CParametricRunSet& runs) {
    auto* r1 = AddParametricRun(runs, "1", "Lights -20%", "SPACE", "LIGHTING-W/AREA", 0.8f, nullptr);
    AddParametricRun(runs, "2", "Glass U 0.3", "GLASS-TYPE", "GLASS-CONDUCT", 0.3f, r1);
}

TEST_F(SimulationRoad, ParametricRunsSimulatedSideBySide) {
    OfficeReadyToSimulate();
    shell::CZq2Doc* doc = App().m_document.get();
    auto& runs = doc->m_parametricRuns;
    AddLightsAndGlassRuns(runs);
    AddParametricRun(runs, "3", "Not run", "SPACE", "LIGHTING-W/AREA", 0.5f, nullptr)->SimulateFlag = 0;
    Frame()->SetDocumentModified(true);
    PerformSimulation("3 simulation(s) completed successfully.", "2");
    // The run selection listed the baseline and each run by its label and
    // name, checked as their simulate flags were.
    EXPECT_EQ(runSelection_, (std::vector<std::string>{"Baseline [x]", "1 - Lights -20% [x]", "2 - Glass U 0.3 [x]",
                                                        "3 - Not run [ ]"}));
    const std::string stem = (folder_ / "office").string();
    for (const char* run : {" - Baseline Design", " - 1", " - 2"})
        for (const char* ext : {".SIM", ".srp", ".erp", ".inp"}) EXPECT_TRUE(fs::exists(stem + run + ext)) << run << ext;
    EXPECT_FALSE(fs::exists(stem + " - 3.SIM"));
    for (const auto& e : fs::directory_iterator(folder_)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 3);

    // The listings, read as text.
    const BepsTotals base = ReadBeps(stem + " - Baseline Design.SIM"), one = ReadBeps(stem + " - 1.SIM"),
                     two = ReadBeps(stem + " - 2.SIM");
    ASSERT_GT(base.electric, 0);
    ASSERT_GT(base.yearKwh, 0);
    // The applied change reached run 1: its lights take 0.8 of the base's.
    EXPECT_NEAR(one.lights, 0.8 * base.lights, 0.1);
    EXPECT_LT(two.source, one.source + 0.5);

    // The summary file: five headers and a row of 70 fields per run made.
    const auto rows = ReadCsvRows(stem + " - Parms.csv");
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& r : rows) EXPECT_EQ(r.size(), 70u);
    const BepsTotals* listing[3] = {&base, &one, &two};
    for (int i = 0; i < 3; ++i) {
        const auto& r = rows[static_cast<size_t>(5 + i)];
        EXPECT_EQ(r[2], std::to_string(i));
        EXPECT_EQ(r[8], std::string("office") + (i == 0 ? " - Baseline Design" : " - " + std::to_string(i)));
        // The annual electricity and the lights' (kWh) as PS-E prints them.
        EXPECT_NEAR(std::stod(r[23]), listing[i]->yearKwh, 1.0) << "run " << i;
        EXPECT_NEAR(std::stod(r[11]), listing[i]->yearLightsKwh, 1.0) << "run " << i;
        // The peak cooling coil load is SS-D's, which the office does not
        // report: its field stays empty and the columns after it in place.
        EXPECT_EQ(r[10], "") << "run " << i;
        EXPECT_FALSE(listing[i]->hasSsd);
        // The source energy and its EUI as BEPS prints them.
        EXPECT_NEAR(std::stod(r[62]), listing[i]->source, 0.051) << "run " << i;
        EXPECT_NEAR(std::stod(r[63]), listing[i]->sourceEui, 0.051) << "run " << i;
    }
    EXPECT_EQ(rows[6][4], "1");  // run 1 carries forward into run 2
    EXPECT_EQ(rows[7][9], "1+Glass U 0.3");

    // The results: run 2's incremental savings against run 1, cumulative
    // against the base (the listings' differences, within their rounding).
    CKvRPSimulationResults prr;
    ASSERT_NE(prr.ReadRulesetVariables(stem + ".prr"), 0);
    const CKvRPSimResult* kwh = prr.GetRulesetVariableData("ParametricRunData", "AnnSiteElecKWH");
    const CKvRPSimResult* incr = prr.GetRulesetVariableData("ParametricRunData", "AnnSiteElecKWHIncrSavings");
    const CKvRPSimResult* cum = prr.GetRulesetVariableData("ParametricRunData", "AnnSiteElecKWHCumSavings");
    ASSERT_TRUE(kwh && incr && cum);
    ASSERT_EQ(kwh->GetNumColumns(), 4);
    EXPECT_NEAR(kwh->GetFloat(1) - kwh->GetFloat(2), one.yearKwh - two.yearKwh, 1.0);
    EXPECT_NEAR(kwh->GetFloat(0) - kwh->GetFloat(1), base.yearKwh - one.yearKwh, 1.0);
    auto saving = [](double d, double reference) {
        return parametric::GroupedNumber(d, 0) + " (" + parametric::GroupedNumber(d * 100.0 / reference, 0) + "%)";
    };
    EXPECT_EQ(incr->GetString(2), saving(double(kwh->GetFloat(1)) - kwh->GetFloat(2), kwh->GetFloat(0)));
    EXPECT_EQ(cum->GetString(2), saving(double(kwh->GetFloat(0)) - kwh->GetFloat(2), kwh->GetFloat(0)));
    EXPECT_FLOAT_EQ(kwh->GetFloat(3), -1.0f);
    EXPECT_EQ(incr->GetString(3), "--");

    // The coil load's identifier reads SS-D's maximum cooling load: the
    // office with SS-D asked for, run by runnagate, against its printed MAX.
    {
        std::string input = FileText(Source() + "/examples/office.inp");
        const size_t at = input.find("SYSTEMS-REPORT SUMMARY = ( SS-A");
        ASSERT_NE(at, std::string::npos);
        input.insert(at + std::string("SYSTEMS-REPORT SUMMARY = ( ").size(), "SS-D ");
        const fs::path run = dir_ / "ssd-run";
        fs::create_directories(run);
        std::ofstream(run / "ssd.inp", std::ios::binary) << input;
        int status = -1;
        const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --quiet '" +
                                                  (run / "ssd.inp").string() + "' '" + Bin() +
                                                  "/weather/Chicago_IL_TMY3.bin' 2>&1",
                                              status);
        ASSERT_EQ(status, 0) << log;
        std::istringstream listing(FileText(run / "ssd.SIM"));
        double printed = -1;
        bool ssd = false;
        for (std::string line; std::getline(listing, line);) {
            if (line.find("REPORT- SS-D") != std::string::npos) ssd = true;
            if (ssd && line.rfind("MAX ", 0) == 0) {
                printed = std::stod(line.substr(4));
                break;
            }
        }
        exports::YieldsetResultSource source(Bin(), (run / "ssd").string());
        std::vector<float> v;
        ASSERT_GT(source.Single(2104004, "", "", 1, v), 0);
        EXPECT_NEAR(v[0], printed, 0.0015);
        EXPECT_GT(printed, 0);
    }

    // The project as saved again, with its runs read back from the run file.
    ASSERT_EQ(App().m_document->m_parametricRuns.NumRuns(), 3);
    EXPECT_EQ(App().m_document->m_parametricRuns.Run(1)->BaseRun, App().m_document->m_parametricRuns.Run(0));
    EXPECT_FALSE(App().m_document->IsModified());
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    cindrel::Model* m = cindrel::CurrentModel();
    const int first = VetraExpGetFirstCommandReference(space);
    const int kw = m->KeywordIndex(space, "LIGHTING-W/AREA", m->ComponentSet(first));
    EXPECT_FLOAT_EQ(m->Get(first, kw, 0).number, 1.0f);
}

// Abort during a parametric series on one slot: the question is asked once
// with the runs not finished, Yes ends the running child and starts no other;
// the cancelled runs get no row, no index entry and no results, and the
// earlier series' files of the same runs are not taken for theirs.
TEST_F(SimulationRoad, ParametricSeriesCancelledFromTheProgressWindow) {
    OfficeReadyToSimulate();
    util::WriteINIString("preferences", "BatchParallelRuns", "1");
    shell::CZq2Doc* doc = App().m_document.get();
    auto& runs = doc->m_parametricRuns;
    AddLightsAndGlassRuns(runs);
    // The baseline is unchecked in the run selection each time.
    uncheck_ = {0};
    Frame()->SetDocumentModified(true);
    // A first series, whole.
    PerformSimulation("2 simulation(s) completed successfully.", "2");
    const std::string stem = (folder_ / "office").string();
    ASSERT_TRUE(fs::exists(stem + " - 2.srp"));
    // The second: Abort as soon as the window shows.
    SimulationRoadState st;
    bool aborted = false;
    WatchProgress(st, [&aborted](runs::CProgressWnd& w) {
        if (aborted) return;
        aborted = true;
        QTest::mouseClick(w.AbortButton(), Qt::LeftButton);
    });
    Frame()->SetDocumentModified(true);
    AcceptRunSelection();
    ExpectBox("before going on?", platform::IDOK);
    ExpectBox("remaining run(s) as well?", platform::IDYES);
    const size_t boxesBefore = boxLog_.size();
    OnDialog("CDlgSimComplete", [this](QDialog& d) {
        std::string texts;
        for (QLabel* l : d.findChildren<QLabel*>()) texts += l->text().toStdString() + "\n";
        EXPECT_NE(texts.find("2 simulation(s) cancelled."), std::string::npos) << texts;
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Simulation");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000));
    StopWatching();
    EXPECT_TRUE(aborted);
    std::string asked;
    for (size_t i = boxesBefore; i < boxLog_.size(); ++i) asked += boxLog_[i] + "\n";
    EXPECT_NE(asked.find("Cancel the 2 remaining run(s)"), std::string::npos) << asked;
    for (const auto& e : fs::directory_iterator(folder_)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    // The first series' two index entries only, and the CSV's second series
    // without rows.
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 2);
    const auto rows = ReadCsvRows(stem + " - Parms.csv");
    ASSERT_EQ(rows.size(), 5u + 2u + 1u);
    EXPECT_TRUE(rows.back().empty() || (rows.back().size() == 1 && rows.back()[0].empty()));
    CKvRPSimulationResults prr;
    ASSERT_NE(prr.ReadRulesetVariables(stem + ".prr"), 0);
    const CKvRPSimResult* kwh = prr.GetRulesetVariableData("ParametricRunData", "AnnSiteElecKWH");
    ASSERT_TRUE(kwh);
    for (int c = 0; c < kwh->GetNumColumns(); ++c) EXPECT_FLOAT_EQ(kwh->GetFloat(c), -1.0f) << c;
}

// Tools > Perform Skylight Parametric Analysis on the office: enabled with the
// reporting ruleset loaded; the office has no skylights, which the command
// says; in results mode the command is off.
TEST_F(Road, SkylightAnalysisFromTheToolsMenu) {
    CreateTheOffice();
    ASSERT_NE(App().m_pReportKelvoBase, nullptr);
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(33098), nullptr);
    EXPECT_TRUE(Frame()->Action(33098)->isEnabled());
    ExpectBox("Skylights must be defined in the baseline building description", platform::IDOK);
    ChooseMenu("Tools", "Perform Skylight Parametric Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    ASSERT_EQ(boxLog_.size(), 1u);
    shell::g_nProgramMode = 1;
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(Frame()->Action(33098)->isEnabled());
    shell::g_nProgramMode = 0;
}

// The same command on a copy of the office with two skylights, 4 x 5 ft on
// the South roof and 6 x 10 ft on the Core roof: 80 ft2 over the 6,000 ft2
// of the five spaces' tops, so the building's ratio kept in the project is
// 80 / 6,000 = 0.01333, which the options dialog shows as 1.33 %.
TEST_F(Road, SkylightRatioOfTheOfficeWithTwoSkylights) {
    const fs::path dir = fs::temp_directory_path() / ("road-skylit-" + std::to_string(::getpid()));
    const std::string copy = WriteSkylitOffice(dir);
    CreateTheOffice(copy);
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(33098)->isEnabled());
    // The options dialog opens and shows the ratio in percent.
    std::string shown;
    OnDialog("CSolvaneDlg", [&shown](QDialog& d) {
        if (auto* e = qobject_cast<QLineEdit*>(Child(&d, "Project:SRR_PR_BldgSRRPct"))) shown = e->text().toStdString();
        d.reject();
    });
    ChooseMenu("Tools", "Perform Skylight Parametric Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_TRUE(boxLog_.empty());
    EXPECT_EQ(shown, "1.33");
    float fraction = 0;
    const long id = ZIV_GetDatabaseID("Project:SRR_PR_BldgSRRFrac", 0);
    ASSERT_GT(id, 0);
    ASSERT_NE(ZIV_SetDataFloat(id, &fraction, 0), 0);
    EXPECT_NEAR(fraction, 80.0 / 6000.0, 1e-5);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// With [preferences] HourlyResultsStorage naming "LumatraceCSV" and the
// Qz-Vis export on, a run writes the hourly export files beside its results:
// the run's standard file carries the meters' hourly report for it, which the
// listing does not print; the files' end uses agree with the listing's PS-E
// (the independent checker of the export's tests).
TEST_F(SimulationRoad, ARunWritesTheHourlyExportFiles) {
    OfficeReadyToSimulate();
    util::WriteINIString("preferences", "HourlyResultsStorage", "LumatraceCSV");
    shell::g_bExportQzVisFile = 1;
    PerformSimulation("1 simulation(s) completed successfully.", "2");
    shell::g_bExportQzVisFile = 0;
    util::WriteINIString("preferences", "HourlyResultsStorage", nullptr);
    ASSERT_TRUE(fs::exists(base_ + ".csv"));
    ASSERT_TRUE(fs::exists(base_ + " - Qz-Vis.zip"));
    EXPECT_FALSE(fs::exists(base_ + ".csv.part"));
    std::ifstream sim(base_ + ".SIM", std::ios::binary);
    const std::string listing((std::istreambuf_iterator<char>(sim)), {});
    EXPECT_EQ(listing.find("METER HOURLY EXPORT"), std::string::npos) << "the export's report is not printed";
    int status = -1;
    const std::string out = CommandOutput("python3 '" + Source() + "/app/exports/tests/check_hourly_files.py' listing '" +
                                              base_ + ".csv' '" + base_ + " - Qz-Vis.zip' '--sim=" + base_ +
                                              ".SIM' --year=2001 2>&1",
                                          status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("annual totals compared with the listing: 18"), std::string::npos) << out;
}

TEST_F(SimulationRoad, CancelASimulationFromTheProgressWindow) {
    OfficeReadyToSimulate();
    // A finished run first: its results are the ones to keep.
    PerformSimulation("1 simulation(s) completed successfully.", "2");
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string srp = read(base_ + ".srp"), lrp = read(base_ + ".lrp");
    ASSERT_FALSE(srp.empty());
    const std::string index = read(results::ResultsIndexPath(office_));
    int runDate = 0;
    ZIV_SetDataInteger(shell::OrlimoPropertyID("Project", "RunDate"), &runDate, 0);

    // The second run is stopped with Abort on the first day shown from June on.
    Frame()->SetDocumentModified(true);
    SimulationRoadState st;
    WatchProgress(st, [this, &st](runs::CProgressWnd& w) {
        if (!st.abortClicked && DayFromMonth(w.Static(14)->text(), 6)) {
            st.abortClicked = true;
            QTest::mouseClick(w.AbortButton(), Qt::LeftButton);
            st.abortedStage = w.Static(11)->text().toStdString();
            Grab(&w, "progress-aborted");
        } else if (st.abortClicked) {
            ++st.callsAfterAbort;
            EXPECT_EQ(w.Static(11)->text().toStdString(), "Aborting Simulation");
        }
    });
    std::string summary;
    PerformSimulation("1 simulation(s) cancelled.", "2", &summary);
    StopWatching();
    ASSERT_TRUE(st.abortClicked) << "no day from June on shown";
    EXPECT_EQ(st.abortedStage, "Aborting Simulation");
    EXPECT_EQ(summary.find("completed"), std::string::npos) << summary;
    // Nothing half-written under a final name: the finished run's results
    // stay byte for byte, the listing says where it stopped, the index and
    // the run date are those of the finished run.
    EXPECT_TRUE(read(base_ + ".srp") == srp) << "the finished run's summary results were replaced";
    EXPECT_TRUE(read(base_ + ".lrp") == lrp) << "the finished run's loads results were replaced";
    EXPECT_TRUE(fs::exists(base_ + ".SIM"));
    for (const auto& e : fs::directory_iterator(folder_)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    EXPECT_EQ(read(results::ResultsIndexPath(office_)), index);
    int after = 0;
    ZIV_SetDataInteger(shell::OrlimoPropertyID("Project", "RunDate"), &after, 0);
    EXPECT_EQ(after, runDate);
    EXPECT_EQ(shell::g_nProgramMode, 0) << "Cancel of the completion dialog stays in input mode";
}

// The failures of a run through the command, a row each: the message shown
// (the command does not log) and the run counted in the summary.
TEST_F(SimulationRoad, SimulationFailuresAreReported) {
    OfficeReadyToSimulate();
    Frame()->SetDocumentModified(false);
    struct Row {
        const char* what;
        int launcherAnswer;   // -1: the launcher must not be reached
        const char* boxWords; // the message shown, or null
        const char* summary;
    };
    const Row rows[] = {
        {"no weather name", -1, "names no weather file", "1 simulation(s) failed."},
        {"result 1", 1, nullptr, "1 simulation(s) failed."},
        {"result 2", 2, nullptr, "1 simulation(s) cancelled."},
        {"listing not deletable", 0, "Error deleting file:", "1 simulation(s) completed successfully."},
    };
    const long weatherId = shell::OrlimoPropertyID("Project", "WeatherFile");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int launches = 0;
        runs::SetLauncherForTesting([&](const runs::LaunchRequest& q, int (*callback)(int, int, int, int, int)) {
            ++launches;
            EXPECT_EQ(q.runFile, "office - Baseline Design.inp");
            EXPECT_EQ(callback(1, 2, 1, 1, 2001), 0);
            if (std::string(r.what) != "listing not deletable") return r.launcherAnswer;
            // The real run, then its listing's place taken by a folder the
            // deletion cannot remove.
            const int rc = Runnagate_RunSimulation(q.projectFolder.c_str(), q.engineFolder.c_str(), q.runFile.c_str(),
                                                   q.weatherPath.c_str(), q.edition, callback);
            fs::remove(base_ + ".SIM");
            fs::create_directories(base_ + ".SIM");
            std::ofstream(base_ + ".SIM/held") << "x";
            return rc;
        });
        const char* weatherName = std::string(r.what) == "no weather name" ? "" : "Chicago_IL_TMY3.bin";
        ASSERT_GE(ZIV_SetBDData(weatherId, 3, weatherName, 0, -1, 7), 0);
        ASSERT_EQ(runs::ProjectWeatherFileName(), weatherName);
        shell::g_bDeleteSIMOutput = std::string(r.what) == "listing not deletable" ? 1 : 0;
        if (r.boxWords) ExpectBox(r.boxWords, platform::IDOK);
        OnDialog("CDlgSimComplete", [&r](QDialog& d) {
            std::string texts;
            for (QLabel* l : d.findChildren<QLabel*>()) texts += l->text().toStdString() + "\n";
            EXPECT_NE(texts.find(r.summary), std::string::npos) << texts;
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 30000));
        EXPECT_EQ(launches, r.launcherAnswer < 0 ? 0 : 1);
        EXPECT_EQ(shell::g_nProgramMode, 0);
        Frame()->SetDocumentModified(false);
        fs::remove_all(base_ + ".SIM");
    }
    runs::SetLauncherForTesting({});
    shell::g_bDeleteSIMOutput = 0;
}

TEST_F(Road, MissingWeatherInstalledFromTheMedium) {
    CreateTheOffice();
    const fs::path medium = dir_ / "medium";
    fs::create_directories(medium / "Sub");
    const std::string year = Bin() + "/weather/Chicago_IL_TMY3.bin";
    {
        std::ifstream in(year, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(medium / "Sub" / "Chicago_IL_TMY3.bin", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const fs::path weatherDir = dir_ / "weather";
    util::WriteINIString("paths", "WeatherPath", weatherDir.c_str());
    util::WriteINIString("paths", "CDROMPath", medium.c_str());
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Sub\\Chicago_IL_TMY3.bin", 0, -1, 7), 0);
    const fs::path weatherPath = weatherDir / "Sub" / "Chicago_IL_TMY3.bin";
    ExpectBox("not a usable packed weather file", platform::IDOK);
    OnDialog("CDlgWeatherMissing", [this, &medium, &year](QDialog& d) {
        auto& dialog = static_cast<runs::CDlgWeatherMissing&>(d);
        // The setting with the separator appended.
        EXPECT_EQ(dialog.CdromEdit()->text().toStdString(), medium.string() + "\\");
        auto* install = static_cast<QAbstractButton*>(Child(&d, "1052"));
        QTest::mouseClick(install, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "a damaged copy closed the dialog";
        fs::copy_file(year, medium / "Sub" / "Chicago_IL_TMY3.bin", fs::copy_options::overwrite_existing);
        Grab(&d, "weather-missing-medium");
        QTest::mouseClick(install, Qt::LeftButton);
    });
    std::string used, why;
    EXPECT_TRUE(runs::EnsureWeatherFile(Frame(), false, used, why)) << why;
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(used, weatherPath.string());
    std::ifstream a(year, std::ios::binary), b(weatherPath, std::ios::binary);
    const std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_TRUE(!sa.empty() && sa == sb) << "the installed weather file differs from the medium's";
    EXPECT_FALSE(fs::exists(weatherPath.string() + ".part"));
}

// Tools > "Batch Processing...": the initiation dialog proposes the outputs,
// RUN posts the batch message once, the driver reads the directives file
// twice under the progress window: the first record opens the office, saves
// it as Offices/Small under the projects folder, simulates it and appends
// its row to the results file; the second names an unknown analysis, still
// creates its project and asks whether to go on; the summary ends it.
// Cancel later leaves the paths.
TEST_F(Road, BatchProcessingFromTheToolsMenu) {
    UserSetting("preferences", "EnableBatchProcessing", "1");
    const fs::path projects = dir_ / "Projects";
    fs::create_directories(projects);
    UserSetting("paths", "ProjectPath", projects.string() + "/");
    CreateTheOffice();
    const std::string office = SaveTheProjectWithItsWeather();
    const fs::path batch = dir_ / "batch";
    fs::create_directories(batch);
    const std::string directives = (batch / "Set1.csv").string();
    {
        std::ofstream(batch / "Measure Values.csv", std::ios::binary) << "1, Measure:Category, 0, 1, Integer\n-1\n"
                                                                          "10, 3\n-1\n";
        std::ofstream(directives, std::ios::binary) << "; two active records and one skipped\n"
                                                       "2, Simulation\n1, Measure Values\n0\n"
                                                       "1, " << office << ", Offices/Small, unchanged, -1, 0, Simulate, CumCSV\n"
                                                       "0, new, Skipped, unchanged, -1, 0, no, none\n"
                                                       "1, new, Second, unchanged, -1, 0, Simulation, none\n"
                                                       "-1\n";
    }
    QAction* command = Frame()->Action(32935);
    ASSERT_NE(command, nullptr);
    Frame()->UpdateCommandUi();
    EXPECT_TRUE(command->isEnabled());
    const std::string startProject = App().m_document->PathName();
    std::string logShown, resultsShown;
    OnDialog("531", [&](QDialog& d) {
        logShown = TypeBatchDirectives(d, directives);
        resultsShown = static_cast<util::CFileEditCtrl*>(Child(&d, "1135"))->Text();
        Grab(&d, "batch-initiation");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    // The progress window grabbed while the batch runs; the views do not draw meanwhile.
    bool grabbed = false;
    int drawFlag = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        shell::CBatchProgressWnd* w = shell::g_pActiveBatchProgressWnd;
        if (!w || grabbed) return;
        grabbed = true;
        drawFlag = Frame()->m_nDrawViews;
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        Grab(w, "batch-progress");
    });
    watch.start(1);
    ExpectBox("Unrecognized Analysis command 'Simulation'", platform::IDOK);
    ExpectBox("Would you like to reopen the project", platform::IDNO);
    ChooseMenu("Tools", "Batch Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
    Settle(100);
    watch.stop();
    char today[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, " %y-%m-%d", std::localtime(&now));
    EXPECT_EQ(logShown, (batch / "Set1").string() + today + ".log");
    EXPECT_EQ(resultsShown, (batch / "Set1-OUT.csv").string());
    EXPECT_EQ(Frame()->m_batchFiles[0], directives);
    EXPECT_EQ(Frame()->m_batchFiles[1], logShown);
    EXPECT_EQ(Frame()->m_batchFiles[2], resultsShown);
    EXPECT_EQ(util::ReadINIString("preferences", "LastBatchInputFile", "", false), directives);
    EXPECT_EQ(util::ReadINIString("preferences", "LastBatchLogFile", "", false), logShown);
    EXPECT_EQ(util::ReadINIString("preferences", "LastBatchCSVOutFile", "", false), resultsShown);
    EXPECT_TRUE(grabbed) << "no progress window shown";
    EXPECT_EQ(drawFlag, 0);
    EXPECT_EQ(Frame()->m_nDrawViews, 1);
    EXPECT_EQ(shell::g_pActiveBatchProgressWnd, nullptr);
    // The log: one batch (the message ran the driver once, not the dialog
    // again), its lines stamped and ended with CR LF.
    const std::string log = FileText(logShown);
    std::vector<std::string> lines;
    const std::regex stamp(R"(^\d\d/\d\d/\d\d @ \d\d:\d\d -- )");
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF";
        const std::string line = log.substr(at, end - at);
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        lines.push_back(std::regex_replace(line, stamp, ""));
        at = end + 2;
    }
    const std::vector<std::string> expected = {
        "Initializing Batch Processing...",
        "----------",
        "Beginning processing of record 1 of 2...",
        "   Offices\\Small",
        "Beginning simulation of record 1 of 2...",
        "Record 1 of 2 completed processing.",
        "----------",
        "Beginning processing of record 2 of 2...",
        "   Second",
        "Record 2 of 2 completed processing.",
        "----------",
        "Batch Processing Summary:",
        "   1 batch run(s) completed successfully.",
        "   1 batch run(s) failed.",
    };
    EXPECT_EQ(lines, expected);
    // The records' projects where the directives put them.
    const fs::path small = projects / "Offices" / "Small.zq2";
    EXPECT_TRUE(fs::exists(small));
    // The second record's project was created, then the record stopped
    // before its save.
    EXPECT_TRUE(fs::is_directory(projects / "Second"));
    EXPECT_FALSE(fs::exists(projects / "Second" / "Second.zq2"));
    EXPECT_TRUE(fs::exists(projects / "Offices" / "Small - Baseline Design.SIM"));
    // The run is in the new project's results index.
    EXPECT_NE(FileText((projects / "Offices" / "Small.zqh").string()).find("Baseline Design"), std::string::npos);
    // One row of results under the header: six quoted texts, 53 numbers,
    // the year's electricity a real amount.
    const std::string csv = FileText(resultsShown);
    const std::size_t headerEnd = csv.find("\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    EXPECT_EQ(csv.substr(0, 28), "Date-Time,Zq2Name,Name,Regio");
    const std::string row = csv.substr(headerEnd + 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 58) << row;
    EXPECT_NE(row.find("\"Small.zq2\""), std::string::npos) << row;
    EXPECT_EQ(row.find("\r\n"), row.size() - 2) << "one row";
    // Total EE (field 20) is no fill value.
    std::vector<std::string> fields;
    for (std::size_t at = 0; at <= row.size();) {
        const std::size_t comma = std::min(row.find(',', at), row.size());
        fields.push_back(row.substr(at, comma - at));
        at = comma + 1;
    }
    ASSERT_GE(fields.size(), 20u);
    EXPECT_GT(std::stod(fields[19]), 0.0) << row;
    // Total EE is the year's electricity in MWh: the BEPS page of the run's
    // listing, read as text, prints it in MBtu to 0.1 (3.412142 MBtu a MWh).
    {
        const std::string sim = FileText((projects / "Offices" / "Small - Baseline Design.SIM").string());
        const std::size_t page = sim.find("REPORT- BEPS");
        ASSERT_NE(page, std::string::npos);
        const std::size_t elec = sim.find("Elec ELECTRICITY", page);
        ASSERT_NE(elec, std::string::npos);
        const std::string line = sim.substr(elec, sim.find('\n', elec) - elec);
        const double beps = std::stod(line.substr(line.find_last_of(' ') + 1));
        EXPECT_NEAR(std::stod(fields[19]) * 3.412142, beps, 0.06) << line;
    }
    // The last record's project stays open (the reopen question was answered No).
    EXPECT_EQ(App().m_document->PathName(), (projects / "Second" / "Second.zq2").string());
    EXPECT_NE(startProject, App().m_document->PathName());
    // Cancel leaves the paths as they were.
    OnDialog("531", [](QDialog& d) {
        EXPECT_EQ(static_cast<util::CFileEditCtrl*>(Child(&d, "1133"))->Text(),
                  util::ReadINIString("preferences", "LastBatchInputFile", "", false));
        static_cast<util::CFileEditCtrl*>(Child(&d, "1133"))->SetText("/elsewhere/Other.csv");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Batch Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(100);
    EXPECT_EQ(Frame()->m_batchFiles[0], directives);
    EXPECT_EQ(FileText(logShown), log) << "no second batch ran";
    // Without EnableBatchProcessing the command is disabled.
    shell::g_bEnableBatchProcessing = 0;
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(command->isEnabled());
}

// The batch dialog's "Run simulations on:" set to the Slurm cluster: the
// office record prepared, the cluster's tables and scripts written beside the
// log, and (submission off) the two commands logged instead of run.
TEST_F(Road, BatchHandedToTheSlurmClusterFromTheToolsMenu) {
    UserSetting("preferences", "EnableBatchProcessing", "1");
    const fs::path projects = dir_ / "Projects";
    fs::create_directories(projects);
    UserSetting("paths", "ProjectPath", projects.string() + "/");
    CreateTheOffice();
    const std::string office = SaveTheProjectWithItsWeather();
    const fs::path batch = dir_ / "cluster";
    fs::create_directories(batch);
    const std::string directives = (batch / "Set2.csv").string();
    std::ofstream(directives, std::ios::binary) << "2, Simulation\n0\n0\n1, " << office
                                                << ", Offices/Small, unchanged, 0, Simulate, CumCSV\n-1\n";
    std::string logShown;
    OnDialog("531", [&](QDialog& d) {
        logShown = TypeBatchDirectives(d, directives);
        auto* runner = static_cast<QComboBox*>(Child(&d, "1136"));
        ASSERT_NE(runner, nullptr);
        EXPECT_EQ(runner->currentText(), "This computer");
        runner->setFocus();
        QTest::keyClick(runner, Qt::Key_Down);
        EXPECT_EQ(runner->currentText(), "Slurm cluster");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ExpectBox("Would you like to reopen the project", platform::IDNO);
    ChooseMenu("Tools", "Batch Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
    Settle(100);
    EXPECT_EQ(util::ReadINIString("preferences", "BatchRunner", "", false), "slurm");
    const std::string folder = logShown.substr(0, logShown.rfind('.')) + " - slurm/";
    const std::string table = FileText(folder + "runs.tsv");
    const std::string head = "0\t1\t" + (projects / "Offices").string() + "/\tSmall - Baseline Design.STD\t" + Bin() +
                             "/weather/Chicago_IL_TMY3.bin\t";
    EXPECT_EQ(table.substr(0, head.size()), head) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1) << table;
    EXPECT_TRUE(fs::exists(folder + "array.sh"));
    EXPECT_TRUE(fs::exists(folder + "collect.sh"));
    EXPECT_TRUE(fs::exists((projects / "Offices" / "Small - Baseline Design.STD").string()));
    EXPECT_FALSE(fs::exists((projects / "Offices" / "Small - Baseline Design.SIM").string()));
    const std::string log = FileText(logShown);
    EXPECT_NE(log.find("   1 run(s) handed over to the cluster.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Submission is off ([preferences] SlurmSubmit); to submit the batch run:\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("1 simulation(s) handed over to the Slurm cluster.\r\n"), std::string::npos);
    util::WriteINIString("preferences", "BatchRunner", "local");
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The office year run by the launcher's command into the project's folder as
// the run "Baseline Design" and added to its results index; the run's path.
std::string RunTheOfficeIntoItsProject(const fs::path& work, const std::string& office, const std::string& weather) {
    const fs::path folder = fs::path(office).parent_path();
    const fs::path run = work / "office-run";
    int status = 0;
    const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --quiet --run-dir '" +
                                              run.string() + "' '" + Source() + "/examples/office.inp' '" + Bin() +
                                              "/weather/" + weather + "' 2>&1",
                                          status);
    EXPECT_EQ(status, 0) << log;
    for (const auto& e : fs::directory_iterator(run))
        if (e.path().stem() == "office")
            fs::copy_file(e.path(), folder / ("office - Baseline Design" + e.path().extension().string()),
                          fs::copy_options::overwrite_existing);
    EXPECT_TRUE(results::AddRunToResultsIndex(office, "office", "Baseline Design", "office - Baseline Design", 1767000000));
    return (folder / "office - Baseline Design").string();
}

// The popup menu shown now, or null.
QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QAction* MenuItem(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Results mode with the office's run: the results view shows report
// DefaultReportID with the reports toolbar at its top right; Page Down and
// Page Up page through the report; its context menu; the toolbar's zoom; a
// chart's menu copies it; a pie's value tip; another report from the tree.
TEST_F(Road, ResultsViewOfTheOfficeRun) {
    CreateTheOffice();
    const std::string office = App().m_document->PathName();
    const std::string runPath = RunTheOfficeIntoItsProject(dir_, office, weatherOffered_);

    ChooseMenu("View", "Results Output Mode");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && shell::g_nProgramMode == 1; }));
    auto* view = qobject_cast<results::CResultsView*>(Frame()->GetMainView());
    ASSERT_NE(view, nullptr) << "the results view is still a placeholder";
    ASSERT_TRUE(WaitUntil([view] { return view->Layout() != nullptr && view->FilledRunSlots() == 1; }));
    Settle(100);
    EXPECT_EQ(view->ShownReportIndex(), shell::g_nDefaultReportID - 1);
    EXPECT_EQ(view->RunPath(0), runPath);
    // The toolbar floats at the view's top right.
    QToolBar* bar = view->ReportsToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().top(), 10);
    EXPECT_EQ(bar->geometry().right() + 1, view->width() - 35);
    // Report 1's first page: the electric chart filled from the run; its
    // monthly sums are the run's monthly electric totals (read apart).
    reports::CReportChartView* electric = view->ChartAt(0);
    ASSERT_NE(electric, nullptr);
    EXPECT_EQ(electric->LastFill().header, " Electric Consumption (kWh) ");
    ASSERT_EQ(electric->LastFill().series.size(), 12u);
    std::vector<float> months(12, 0.0f);
    ResultQuery q{};
    q.resultId = 2305055;
    ASSERT_EQ(KvR_GetMultipleResult((Bin() + "/").c_str(), runPath.c_str(), 1, months.data(), 12, 1, &q), 12);
    const double divisor = electric->LastFill().scale;
    for (int p = 0; p < 12; ++p) {
        double sum = 0;
        for (const auto& s : electric->LastFill().series) sum += s[static_cast<std::size_t>(p)];
        EXPECT_NEAR(sum * divisor, months[static_cast<std::size_t>(p)], 1e-3 * months[static_cast<std::size_t>(p)] + 1)
            << "month " << p + 1;
    }
    Grab(Frame(), "report-1-page-1");

    // Page Down and Page Up.
    view->setFocus();
    const int pages = view->ActiveReport()->GetNumPages();
    ASSERT_EQ(pages, 3);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->ActiveReport()->currentPage, 1);
    Grab(view, "report-1-page-2");
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_PageDown);  // the last page stays
    EXPECT_EQ(view->ActiveReport()->currentPage, 2);
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(view->ActiveReport()->currentPage, 0);

    // The view's context menu (right button on the page).
    const QPoint inPage(20, 20);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inPage, view->viewport()->mapToGlobal(inPage));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    ASSERT_TRUE(WaitUntil([] { return ShownMenu() != nullptr; }));
    QMenu* menu = ShownMenu();
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Fit Page Width", "Fit Page Height", "Zoom In", "Zoom Out", "Previous Page", "Next Page"}));
    EXPECT_TRUE(MenuItem(menu, "Zoom In")->isEnabled());
    EXPECT_FALSE(MenuItem(menu, "Previous Page")->isEnabled());
    EXPECT_TRUE(MenuItem(menu, "Next Page")->isEnabled());
    Grab(menu, "context-menu");
    menu->close();
    Settle();

    // Zoom In on the toolbar up to 150 %: then greyed in the menu.
    auto button = [bar](int id) {
        for (QAction* a : bar->actions())
            if (a->objectName() == QString::number(id)) return bar->widgetForAction(a);
        return static_cast<QWidget*>(nullptr);
    };
    for (int i = 0; i < 4; ++i) QTest::mouseClick(button(results::ID_ZOOM_IN), Qt::LeftButton);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 1.5f);
    EXPECT_EQ(view->FitModeNow(), results::kFixedZoom);
    QApplication::sendEvent(view->viewport(), &menuEvent);
    ASSERT_TRUE(WaitUntil([] { return ShownMenu() != nullptr; }));
    EXPECT_FALSE(MenuItem(ShownMenu(), "Zoom In")->isEnabled());
    EXPECT_TRUE(MenuItem(ShownMenu(), "Zoom Out")->isEnabled());
    ShownMenu()->close();
    Settle();
    QTest::mouseClick(button(results::ID_FIT_PAGE_WIDTH), Qt::LeftButton);
    EXPECT_EQ(view->FitModeNow(), results::kFitWidth);
    // The toolbar's Print: the print dialog over the report's pages, cancelled.
    int fromPage = -1, toPage = -1;
    OnDialog("QPrintDialog", [&](QDialog& d) {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        if (print) {
            fromPage = print->minPage();
            toPage = print->maxPage();
        }
        d.reject();
    });
    QTimer::singleShot(0, [&] { QTest::mouseClick(button(results::ID_RESULTS_PRINT), Qt::LeftButton); });
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(fromPage, 1);
    EXPECT_EQ(toPage, 3);
    EXPECT_EQ(view->ActiveReport()->currentPage, 0);

    // A right click on the electric chart: the chart's two items; Copy.
    electric = view->ChartAt(0);
    ASSERT_NE(electric, nullptr);
    QApplication::clipboard()->clear();
    OnMenu("Copy");
    ExpectBox("Graph copied to Clipboard.", platform::IDOK);
    QTest::mousePress(electric->viewport(), Qt::RightButton, {}, electric->viewport()->rect().center());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_FALSE(QApplication::clipboard()->pixmap().isNull());
    // "Properties...": the chart's own dialog; a new title and no legend.
    OnMenu("Properties...");
    OnDialog("ChartProperties", [this](QDialog& d) {
        Grab(&d, "chart-properties");
        auto* title = d.findChild<QLineEdit*>("title");
        auto* legend = d.findChild<QCheckBox*>("legend");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(title->text(), " Electric Consumption (kWh) ");
        title->setText("Electricity by month");
        legend->setChecked(false);
        d.accept();
    });
    QTest::mousePress(electric->viewport(), Qt::RightButton, {}, electric->viewport()->rect().center());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(electric->chart()->title(), "Electricity by month");
    EXPECT_FALSE(electric->chart()->legend()->isVisible());

    // Report 2 "Annual Energy Consumption by Enduse" from the reports tree:
    // a value tip over the largest slice of the electric pie.
    auto* reportsTree = qobject_cast<results::CTreeViewReports*>(Frame()->ResultsTrees()->widget(0));
    ASSERT_NE(reportsTree, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(reportsTree);
    Settle();
    QTreeWidgetItem* annual = reportsTree->ReportItem(2);
    ASSERT_NE(annual, nullptr);
    reportsTree->scrollToItem(annual);
    QTest::mouseClick(reportsTree->viewport(), Qt::LeftButton, {}, reportsTree->visualItemRect(annual).center());
    ASSERT_TRUE(WaitUntil([view] { return view->ShownReportIndex() == 1 && view->ChartAt(0) != nullptr; }));
    Settle(100);
    results::CResultsView::SetTipTimes(100, 400);
    reports::CReportChartView* pie = view->ChartAt(0);
    auto* series = qobject_cast<QtCharts::QPieSeries*>(pie->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    QtCharts::QPieSlice* largest = nullptr;
    for (QtCharts::QPieSlice* s : series->slices())
        if (!largest || s->angleSpan() > largest->angleSpan()) largest = s;
    const QRectF area = pie->chart()->plotArea();
    const double radius = series->pieSize() * std::min(area.width(), area.height()) / 4.0;
    const double angle = (largest->startAngle() + largest->angleSpan() / 2) * M_PI / 180.0;
    const QPoint over = pie->mapFromScene(QPointF(area.center().x() + radius * std::sin(angle),
                                                  area.center().y() - radius * std::cos(angle)));
    auto hover = [&](const QPoint& at) {
        QCursor::setPos(pie->viewport()->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, at, pie->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pie->viewport(), &move);
    };
    hover(over);
    ASSERT_TRUE(WaitUntil([view] { return view->TipShown(0); }, 3000));
    const QString tip = pie->ValueTipText();
    EXPECT_TRUE(tip.startsWith(largest->label().section(' ', 0, 0))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(" kWh")) << tip.toStdString();
    Grab(view, "value-tip");
    // Hidden after the hide time.
    ASSERT_TRUE(WaitUntil([view] { return !view->TipShown(0); }, 3000));
    // A move of 5 pixels during the hover time shows nothing.
    hover(over);
    QCursor::setPos(pie->viewport()->mapToGlobal(over + QPoint(5, 0)));
    Settle(300);
    EXPECT_FALSE(view->TipShown(0));
    results::CResultsView::SetTipTimes(1000, 2000);
    // The one box of the road: the copy's.
    ASSERT_EQ(boxLog_.size(), 1u);
    EXPECT_EQ(boxLog_.front(), "Termova: Graph copied to Clipboard.");
}

// Tools > Parametric Runs... on the office: two runs, a parameter on the
// spaces with LIGHTING-W/AREA typed in its keyword grid, the runs grid
// opened from the dialog; Ctrl+S writes office.prd beside the project and
// the next start reads the runs back. In wizard data edit mode, with the
// interface mode enforced, the command only explains itself.
TEST_F(Road, ParametricRunsOfTheOffice) {
    CreateTheOffice();
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(32937), nullptr);
    ASSERT_TRUE(Frame()->Action(32937)->isEnabled());
    OnDialog("CDlgParametricRuns", [this](QDialog& d) {
        auto* newRun = static_cast<QAbstractButton*>(Child(&d, "539"));
        QTest::mouseClick(newRun, Qt::LeftButton);
        QTest::mouseClick(newRun, Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "540")), Qt::LeftButton);
        auto* command = static_cast<QComboBox*>(Child(&d, "551"));
        ASSERT_NE(command, nullptr);
        const int space = command->findText("Space");
        ASSERT_GE(space, 0);
        command->setCurrentIndex(space);
        emit command->activated(space);
        QApplication::processEvents();
        auto* grid = static_cast<spread::CZqGridCtrl*>(Child(&d, "553"));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->ChooseInCell(1, 0, "LIGHTING-W/AREA"));
        QApplication::processEvents();
        grid = static_cast<spread::CZqGridCtrl*>(Child(&d, "553"));
        grid->EndEdit(1, 2, "1.2");
        emit grid->cellNotify(8, 1, 1, 2);
        Grab(&d, "parametric-runs");
        // The runs grid: the run's own value and the current value.
        OnDialog("CDlgParamRunsSpread", [this](QDialog& g) {
            auto* cells = static_cast<spread::CZqGridCtrl*>(Child(&g, "555"));
            ASSERT_NE(cells, nullptr);
            EXPECT_EQ(cells->GetItemText(1, 2), "LIGHTING-W/AREA");
            EXPECT_EQ(cells->GetItemText(1, 4), "1.000");
            EXPECT_EQ(cells->GetItemText(1, 6), "1.200");
            EXPECT_EQ(cells->GetItemText(1, 5), "1.000");
            Grab(&g, "parametric-runs-grid");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&g, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "557")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Parametric Runs...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    shell::CZq2Doc* doc = App().m_document.get();
    ASSERT_EQ(doc->m_parametricRuns.NumRuns(), 2);
    EXPECT_TRUE(doc->IsModified());
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    const fs::path prd = projects_ / "office" / "office.prd";
    ASSERT_TRUE(fs::exists(prd));
    const std::string text = FileText(prd);
    EXPECT_EQ(text.substr(0, 11), "       2,\r\n");
    EXPECT_NE(text.find("\"Run #2\"   ,\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("PARAMETRIC_KEYWORD ,LIGHTING-W/AREA ,       1,      1.2,"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 16), "PARAMETRIC_END ,");
    Quit();

    // Started again on the recent project: the runs are read back.
    OnDialog("CDlgStartLoad", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1005")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }));
    Settle();
    doc = App().m_document.get();
    ASSERT_EQ(doc->m_parametricRuns.NumRuns(), 2);
    ASSERT_EQ(doc->m_parametricRuns.Run(1)->NumComponents(), 1);
    EXPECT_EQ(doc->m_parametricRuns.Run(1)->Component(0)->Keyword(0)->GetValueText(), "1.2000");

    // Wizard data edit mode: the command shows why it refuses.
    const long mode = ZIV_GetDatabaseID("Project:InterfaceMode", 0);
    int wizard = 0;
    ASSERT_GE(ZIV_SetBDData(mode, orlimo::kInteger, &wizard), 0);
    ExpectBox(util::GetUIString(10, 158), platform::IDOK);
    ChooseMenu("Tools", "Parametric Runs...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(boxLog_.size(), 1u);
}

// ---- the building input summary reports -------------------------------------------

// What the independent HTML reader (app/reports/tests/check_report_html.py,
// Python's html.parser) finds in a report file: its lines.
std::vector<std::string> ReadReportHtml(const std::string& path) {
    const std::string command = std::string(RUNS_PYTHON) + " " + Source() + "/app/reports/tests/check_report_html.py '" +
                                path + "'";
    std::vector<std::string> lines;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, p)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            lines.push_back(line);
        }
        ::pclose(p);
    }
    return lines;
}

// A program's output (pdfinfo, pdftotext).
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

class ReportRoad : public Road {
public:
    // An input file opened at the start (a project made from it).
    void OpenInputAtStart(const std::string& input) {
        OnDialog("CDlgStartLoad", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        AnswerFile(input);
        OnDialog("CDlgVetraToProject", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }));
        Settle();
    }
    using ProgramRoad::dir_;

protected:
    // The Report tab of the module's main view, chosen by a click on it.
    reports::CViewBuildingReport* OpenReportPage() {
        auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        if (!tab) return nullptr;
        const int index = tab->PageClasses().indexOf("CViewBuildingReport");
        if (index < 0) return nullptr;
        QTabBar* bar = tab->Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        Settle(100);
        return qobject_cast<reports::CViewBuildingReport*>(tab->Tabs()->currentWidget());
    }
    // The report bar's button of a command, clicked.
    void ClickBarButton(reports::CViewBuildingReport* view, int id) {
        QToolBar* bar = view->ReportBar();
        ASSERT_NE(bar, nullptr);
        QAction* action = bar->findChild<QAction*>(QString::number(id));
        ASSERT_NE(action, nullptr) << id;
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    bool BarButtonEnabled(reports::CViewBuildingReport* view, int id) {
        QAction* action = view->ReportBar()->findChild<QAction*>(QString::number(id));
        return action && action->isEnabled();
    }
    void SelectInTree(const std::string& name) {
        QTreeWidgetItem* item = TreeItem(name);
        ASSERT_NE(item, nullptr) << name << " not in " << TreeTexts();
        ClickItem(item);
        Settle(100);
    }
    void SelectProject() {
        ASSERT_GT(Tree()->topLevelItemCount(), 0);
        ClickItem(Tree()->topLevelItem(0));
        Settle(100);
    }
};

TEST_F(ReportRoad, BuildingReportsOfTheOffice) {
    // A fixed clock: December 20, 2026, noon.
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 20;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t fixed = std::mktime(&noon);
    reports::CViewBuildingReport::Clock() = [fixed] { return fixed; };
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {}));
    CKelvoBaseClass* base = App().m_pReportKelvoBase;
    ASSERT_NE(base, nullptr) << "the shipped INI names no reporting ruleset";
    // The start-up ruleset's lists still run with the reporting ruleset loaded.
    EXPECT_EQ(RuleProcHasList("OpenOrNewProject"), 1);
    EXPECT_EQ(RuleProcEvalList("OpenOrNewProject", 0, -1), 1);
    const std::string project = App().m_document->PathName();
    const std::string folder = project.substr(0, project.rfind('/') + 1);

    // ---- the air side, the project active ----
    OpenModule(4);
    reports::CViewBuildingReport* view = OpenReportPage();
    ASSERT_NE(view, nullptr) << "no Report page in the air-side module";
    ASSERT_NE(view->TextView(), nullptr);
    SelectProject();
    EXPECT_EQ(view->Title(), "Termova System & Zone Air-Side Summary Report");
    EXPECT_EQ(view->ReportCode(), "AirHVAC-All");
    EXPECT_EQ(view->HtmlPath(), folder + "temp.htm");
    std::vector<std::string> html = ReadReportHtml(view->HtmlPath());
    const std::vector<std::string> expected = {"balanced 1",   "html 1",       "system Office", "zone South-Z",
                                               "zone East-Z",  "zone North-Z", "zone West-Z",   "zone Core-Z",
                                               "totals Systems", "totals Zone Floor Area (sqft)",
                                               "totals Zone Assigned Flow (cfm)", "totals System Supply Flow (cfm)"};
    EXPECT_EQ(html, expected);
    const std::string text = FileText(view->HtmlPath());
    // The values of the input read by hand: 6000 cfm, 0.15 outdoor air,
    // South-Z 1500 cfm on South (100 x 15 = 1,500 ft2), Core-Z 2000 cfm on
    // Core (70 x 30 = 2,100 ft2), 6,000 ft2 in all.
    EXPECT_NE(text.find("<td>Office</td><td>PVAVS</td><td>6000</td><td>0.15</td>"), std::string::npos) << text;
    EXPECT_NE(text.find("<td>South-Z</td><td>South</td><td>1500</td><td>1500</td><td>0.3</td>"), std::string::npos);
    EXPECT_NE(text.find("<td>Core-Z</td><td>Core</td><td>2100</td><td>2000</td>"), std::string::npos);
    EXPECT_NE(text.find("<td>Zone Floor Area (sqft)</td><td>6000</td>"), std::string::npos);
    const char* zones[] = {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"};
    cindrel::Model* model = cindrel::CurrentModel();
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 5; ++i) {
        float index = -1;
        EXPECT_EQ(base->GetRulesetVariableFloat(55, model->NameToReference(zones[i]), "qcrNonPlenumChildIdx", &index), 1);
        EXPECT_FLOAT_EQ(index, static_cast<float>(i)) << zones[i];
    }
    float scale = 0;
    EXPECT_EQ(base->GetRulesetVariableFloat(0, 1, "qcrSysResourceScale", &scale), 1);
    EXPECT_FLOAT_EQ(scale, static_cast<float>(util::GetLayoutMetrics().BaseFontHeight * 100 / 16 * 0.01));
    if (util::GetLayoutMetrics().BaseFontHeight == 16) EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(base->GetCurrentProjectPath(), project);
    // Header and footer.
    const reports::CReportTextView* page = view->TextView();
    EXPECT_TRUE(page->GetHeaderFooter().enabled);
    EXPECT_EQ(page->GetHeaderFooter().date, "December 20, 2026");
    EXPECT_NE(page->HeaderHtml(1).find("font-size:14pt\">Termova System &amp; Zone Air-Side Summary Report"),
              std::string::npos);
    EXPECT_NE(page->HeaderHtml(2).find("font-size:8pt\">Termova System &amp; Zone"), std::string::npos);
    EXPECT_NE(page->FooterHtml(2).find("Page #2"), std::string::npos);
    EXPECT_EQ(page->Mode(), 8);
    EXPECT_EQ(page->Zoom(), 100);
    // The bar floats at the view's top right.
    ASSERT_NE(view->ReportBar(), nullptr);
    EXPECT_TRUE(view->ReportBar()->isVisible());
    EXPECT_FALSE(view->FirstPaintPending());
    EXPECT_EQ(view->ReportBar()->y(), 10);
    EXPECT_EQ(view->ReportBar()->x(), view->width() - 35 - view->ReportBar()->width());
    Grab(view, "building-report-air-side");

    // A zone: its system's report.
    SelectInTree("Core-Z");
    EXPECT_EQ(view->ReportCode(), "AirHVAC-Zone");
    EXPECT_EQ(view->Title(), "Termova System & Zone Air-Side Summary Report");
    html = ReadReportHtml(view->HtmlPath());
    ASSERT_GE(html.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(html.begin(), html.begin() + 8),
              std::vector<std::string>(expected.begin(), expected.begin() + 8));
    EXPECT_EQ(html.size(), 8u);  // no project totals
    Grab(view, "building-report-zone");
    SelectInTree("Office");
    EXPECT_EQ(view->ReportCode(), "AirHVAC-System");

    // Timings (printed; the targets are 0.2 s for the report and 0.5 s for
    // its PDF on an idle machine).
    {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(view->GenerateReport(), 1);
        view->TextView()->PageCount();
        const auto t1 = std::chrono::steady_clock::now();
        EXPECT_TRUE(view->TextView()->SavePdf(folder + "timing.pdf"));
        const auto t2 = std::chrono::steady_clock::now();
        std::printf("air-side system report: %.1f ms, its PDF: %.1f ms\n",
                    std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // Zoom and views through the bar.
    EXPECT_FALSE(BarButtonEnabled(view, 33028));
    ClickBarButton(view, 33029);
    EXPECT_EQ(page->Zoom(), 125);
    ClickBarButton(view, 33030);
    ClickBarButton(view, 33030);
    EXPECT_EQ(page->Zoom(), 75);
    EXPECT_FALSE(BarButtonEnabled(view, 33030));
    // The fits from the window's size when asked (client twips x 95 / page).
    const int fitWidth = page->viewport()->width() * 15 * 95 / 15840;
    ClickBarButton(view, 33031);
    EXPECT_EQ(page->Zoom(), fitWidth);
    const int fitHeight = page->viewport()->height() * 15 * 95 / 12240;
    ClickBarButton(view, 33032);
    EXPECT_EQ(page->Zoom(), fitHeight);
    const int kept = page->Zoom();
    ClickBarButton(view, 33027);
    EXPECT_EQ(page->Mode(), 512);
    for (int id : {33029, 33030, 33031, 33032, 33027}) EXPECT_FALSE(BarButtonEnabled(view, id)) << id;
    EXPECT_TRUE(BarButtonEnabled(view, 33028));
    Grab(view, "building-report-normal-view");
    ClickBarButton(view, 33028);
    EXPECT_EQ(page->Mode(), 8);
    EXPECT_EQ(page->Zoom(), kept);
    // The menu's "Inp&ut Report Bar" hides and shows the bar.
    Frame()->RunCommand(33033);
    EXPECT_FALSE(view->ReportBar()->isVisible());
    Frame()->RunCommand(33033);
    EXPECT_TRUE(view->ReportBar()->isVisible());

    // Save as PDF from the bar: the suggested name, the overwrite question.
    shell::FileDialogRequest asked;
    const std::string pdf = folder + "office - AirHVAC-System.pdf";
    shell::FileDialogHook previous = shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        asked = r;
        path = r.initialFile;
        return true;
    });
    ClickBarButton(view, 33026);
    shell::SetFileDialogHook(previous);
    EXPECT_EQ(asked.initialFile, pdf);
    EXPECT_EQ(asked.startFolder, folder);
    EXPECT_TRUE(asked.overwritePrompt);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(pdf + ".part"));
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;
    const size_t pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pagesAt + 6), page->PageCount()) << info;
    const std::string first = CommandOutput("pdftotext -f 1 -l 1 '" + pdf + "' -");
    for (const char* words : {"Termova System & Zone Air-Side Summary Report", "December 20, 2026", "Page #1"})
        EXPECT_NE(first.find(words), std::string::npos) << words << " in " << first;
    // (The text tools join "ffi" into one glyph: the path is found by its end.)
    EXPECT_NE(first.find(".zq2"), std::string::npos) << first;
    std::string version;
    shell::FormatProgramVersion(version, true, false);
    EXPECT_NE(first.find(version.substr(0, 7)), std::string::npos) << version << " in " << first;

    // File > Print through the frame, to PDF.
    const std::string printed = folder + "printed.pdf";
    std::string printTitle;
    reports::CViewBuildingReport::PreparePrinter() = [&](QPrinter& printer) {
        printTitle = printer.docName().toStdString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };
    Frame()->RunCommand(57607);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(printed) && fs::file_size(printed) > 0; }, 5000));
    Settle(100);
    EXPECT_EQ(printTitle, "Termova System & Zone Air-Side Summary Report");
    EXPECT_NE(CommandOutput("pdfinfo '" + printed + "'").find("792 x 612 pts"), std::string::npos);
    EXPECT_NE(CommandOutput("pdftotext '" + printed + "' -").find("PVAVS"), std::string::npos);

    // File > Print Preview: the preview dialog draws the pages.
    OnDialog("PrintPreview", [](QDialog& d) { d.reject(); });
    Frame()->RunCommand(57609);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 5000));
    Settle(100);
    EXPECT_EQ(view->PreviewPages(), page->PageCount());

    // ---- the building shell: a construction and a space ----
    OpenModule(1);
    view = OpenReportPage();
    ASSERT_NE(view, nullptr) << "no Report page in the shell module";
    SelectInTree("Wall");
    EXPECT_EQ(view->Title(), "Termova Construction Summary Report");
    EXPECT_EQ(view->ReportCode(), "Construction");
    html = ReadReportHtml(view->HtmlPath());
    EXPECT_EQ(html, (std::vector<std::string>{"balanced 1", "html 1", "construction Wall"}));
    EXPECT_NE(FileText(view->HtmlPath()).find("<td>Wall</td><td>LAYERS</td><td>-</td><td>WallL</td><td>0.6</td>"),
              std::string::npos);
    Grab(view, "building-report-construction");
    SelectInTree("South");
    const char* space = shell::GetComponentTypeString(8);
    EXPECT_EQ(view->Title(), std::string("Termova ") + (space && *space ? space : "<?}") + " Summary Report");
    EXPECT_NE(FileText(view->HtmlPath()).find("No input summary"), std::string::npos);

    // ---- the water side: the plant report ----
    OpenModule(3);
    view = OpenReportPage();
    ASSERT_NE(view, nullptr) << "no Report page in the water-side module";
    SelectProject();
    EXPECT_EQ(view->Title(), "Termova Plant and Water-Side HVAC Summary Report");
    EXPECT_EQ(view->ReportCode(), "WaterHVAC-All");
    EXPECT_EQ(FileText(view->HtmlPath()), reports::PlantReportHead());
    QTextDocument* doc = view->TextView()->Document();
    std::vector<QTextTable*> tables;
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) tables.push_back(t);
    ASSERT_EQ(tables.size(), 4u);  // two loops, two tables each
    EXPECT_EQ(tables[0]->columns(), 5);
    EXPECT_EQ(tables[1]->columns(), 18);
    auto cell = [](QTextTable* t, int r, int c) { return t->cellAt(r, c).firstCursorPosition().block().text(); };
    const QString dot = QString(QChar(0xB7)) + " ";
    // The HW loop first (type 4), the DHW loop (type 8) after it.
    EXPECT_EQ(cell(tables[1], 1, 0), "Hw");
    EXPECT_EQ(cell(tables[1], 2, 0), dot + "HwPump");
    EXPECT_EQ(cell(tables[1], 3, 0), dot + "Boiler");
    EXPECT_EQ(cell(tables[1], 1, 1), "HW Loop");
    EXPECT_EQ(cell(tables[1], 3, 1), "HW-BOILER");
    EXPECT_EQ(cell(tables[1], 3, 6), "-");
    EXPECT_EQ(cell(tables[1], 0, 5), QString("Capacity") + QChar(0x2028) + "kBtuh");
    EXPECT_EQ(cell(tables[3], 1, 0), "Service");
    QStringList service;
    for (int r = 2; r < tables[3]->rows(); ++r) service << cell(tables[3], r, 0);
    // The plant model attaches the heater to the loop; it has no process
    // loads among its equipment, so "Sinks" has no row.
    EXPECT_EQ(service, QStringList{dot + "Heater"});
    EXPECT_EQ(tables[1]->cellAt(1, 2).format().background().color(), QColor(240, 240, 224));
    EXPECT_EQ(tables[1]->cellAt(2, 2).format().background().color(), QColor(224, 224, 208));
    EXPECT_EQ(tables[1]->cellAt(2, 0).format().background().color(), QColor(240, 240, 224));
    {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(view->GenerateReport(), 1);
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("plant report (2 loops): %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Grab(view, "building-report-plant");
}

// The office's input changed by edit, written to the road's folder and
// opened at the start as a project.
void OpenOfficeVariant(ReportRoad& road, const fs::path& folder, const std::string& name,
                       const std::function<std::string(std::string)>& edit);

TEST_F(ReportRoad, BuildingReportOfAnOfficeWithAPlenumZone) {
    // West-Z made a plenum (ZONE TYPE 3): no row, the counter skips it.
    ASSERT_NO_FATAL_FAILURE(OpenOfficeVariant(*this, dir_, "plenum.inp", [](std::string text) {
        const std::string zone = "\"West-Z\" = ZONE SPACE";
        const size_t at = text.find(zone);
        if (at != std::string::npos) text.replace(at, zone.size(), "\"West-Z\" = ZONE TYPE = PLENUM SPACE");
        return text;
    }));
    OpenModule(4);
    reports::CViewBuildingReport* view = OpenReportPage();
    ASSERT_NE(view, nullptr);
    SelectInTree("Office");
    EXPECT_EQ(view->ReportCode(), "AirHVAC-System");
    const std::vector<std::string> html = ReadReportHtml(view->HtmlPath());
    EXPECT_EQ(html, (std::vector<std::string>{"balanced 1", "html 1", "system Office", "zone South-Z", "zone East-Z",
                                              "zone North-Z", "zone Core-Z"}));
    CKelvoBaseClass* base = App().m_pReportKelvoBase;
    cindrel::Model* model = cindrel::CurrentModel();
    ASSERT_TRUE(base && model);
    float index = -1;
    EXPECT_EQ(base->GetRulesetVariableFloat(55, model->NameToReference("Core-Z"), "qcrNonPlenumChildIdx", &index), 1);
    EXPECT_FLOAT_EQ(index, 3.0f);
    EXPECT_EQ(base->GetRulesetVariableFloat(55, model->NameToReference("West-Z"), "qcrNonPlenumChildIdx", &index), 0);
}

TEST_F(ReportRoad, BuildingReportOfAnOfficeWithoutSystems) {
    ASSERT_NO_FATAL_FAILURE(OpenOfficeVariant(*this, dir_, "nosystems.inp", [](std::string text) {
        const size_t from = text.find("\"Office\" = SYSTEM");
        const size_t to = text.find("\"Gas Rate\"");
        if (from != std::string::npos && to != std::string::npos && to > from) text.erase(from, to - from);
        return text;
    }));
    ASSERT_EQ(VetraExpGetCommandNumOccurences(48), 0);
    OpenModule(4);
    reports::CViewBuildingReport* view = OpenReportPage();
    ASSERT_NE(view, nullptr);
    SelectProject();
    EXPECT_EQ(view->Title(), "Termova System & Zone Air-Side Summary Report");
    EXPECT_EQ(view->ReportCode(), "AirHVAC-All");
    EXPECT_NE(FileText(view->HtmlPath()).find("No input summary"), std::string::npos);
    EXPECT_EQ(ReadReportHtml(view->HtmlPath()), (std::vector<std::string>{"balanced 1", "html 1"}));
    // Without a saved file the suggested PDF is "Untitled.pdf".
    EXPECT_EQ(reports::ReportSuggestedPdf("", view->ReportCode()), "Untitled.pdf");
}

void OpenOfficeVariant(ReportRoad& road, const fs::path& folder, const std::string& name,
                       const std::function<std::string(std::string)>& edit) {
    const fs::path input = folder / name;
    {
        std::ofstream out(input, std::ios::binary);
        out << edit(FileText(fs::path(Source()) / "examples" / "office.inp"));
    }
    road.OpenInputAtStart(input.string());
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The office's electric rate kept up to date: the project lists "Elec Rate"
// for automatic update (a RateUpd made when the references reset), its
// RateUpd names the published file on a local web server. Tools > Check for
// Utility Rate Updates... downloads it, lists the rate with both versions,
// and Install replaces the rate and its block charge. Opened again, the
// project asks first; No downloads nothing, Yes finds no changed version and
// offers nothing.
TEST_F(Road, UtilityRateUpdatedFromTheToolsMenu) {
    const fs::path served = dir_ / "served";
    fs::create_directories(served / "rates");
    std::ofstream(served / "rates" / "elec-flat.inp")
        << "$RateID: Flat electric 2027\n$RateVer: 2.0\n"
           "\"Elec Rate\" = UTILITY-RATE TYPE = ELECTRICITY ELEC-METERS = ( \"Elec\" )\n"
           "   ENERGY-CHG = 0.11 ..\n";
    runs_test::LocalServer server(served);
    ASSERT_TRUE(server.Started());
    rates::Hooks().updateFolder = (dir_ / "Rates" / "Updates").string();
    UserSetting("preferences", "DisplayUtilityDetailsTab", "1");
    CreateTheOffice();
    const std::string office = App().m_document->PathName();
    const int type = shell::OrlimoTypeID("RateUpd");
    ASSERT_GT(type, 0);
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(33022), nullptr);
    EXPECT_FALSE(Frame()->Action(33022)->isEnabled());  // no RateUpd yet
    const int on = 1;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "EnableAutoRateUpd"), 0, &on, 0, -1, 7), 0);
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "AutoUpdRateNames"), 3, "Elec Rate", 0, -1, 7), 0);
    App().m_document->InitActiveRefs(true);
    ASSERT_EQ(ZIV_GetNumObjects(type), 1);
    const std::string url = server.Address() + "/rates/elec-flat.inp";
    // The user picks the rate update in the Utility module's tree and types
    // the address on its Details page; the FTP password field stays masked.
    OpenModule(5);
    QTreeWidgetItem* item = TreeItem("Rate Update: Elec Rate");
    ASSERT_NE(item, nullptr) << TreeTexts();
    ClickItem(item);
    ChoosePage("Details");
    Settle(100);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    QWidget* details = tab->GetCurrentPage();
    ASSERT_NE(details, nullptr);
    auto orbEdit = [details](const char* property) -> screens::CZqCtrlEdit* {
        for (screens::CZqCtrlEdit* e : details->findChildren<screens::CZqCtrlEdit*>())
            if (e->Bound().dbid == shell::OrlimoPropertyID("RateUpd", property)) return e;
        return nullptr;
    };
    screens::CZqCtrlEdit* address = orbEdit("HTTP_URL");
    ASSERT_NE(address, nullptr) << "the Details page has no address";
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Settle();
    Type(address, url.c_str());
    screens::CZqCtrlEdit* password = orbEdit("FTP_Password");
    ASSERT_NE(password, nullptr);
    Type(password, "Secret-Pw-77");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->displayText().indexOf("Secret-Pw-77"), -1);
    Grab(Frame(), "rate-update-details");
    std::string stored;
    ZIV_SetDataString(shell::OrlimoPropertyID("RateUpd", "HTTP_URL"), stored, 0, 0, 3, 0);
    EXPECT_EQ(stored, url);
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("RateUpd", "RateVersion"), 3, "1.0", 0, 0, 7), 0);
    Frame()->UpdateCommandUi();
    EXPECT_TRUE(Frame()->Action(33022)->isEnabled());
    EXPECT_GT(cindrel::CurrentModel()->NameToReference("Elec Blocks"), 0);

    OnDialog("CDlgUtilRateUpdate", [this](QDialog& d) {
        auto& dialog = static_cast<rates::CDlgUtilRateUpdate&>(d);
        ASSERT_EQ(dialog.List()->count(), 1);
        EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), " Elec Rate (current: 1.0  update: 2.0)");
        EXPECT_EQ(dialog.List()->item(0)->checkState(), Qt::Checked);
        Grab(&d, "utility-rate-updates");
        QTest::mouseClick(dialog.InstallButton(), Qt::LeftButton);
    });
    ExpectBox("The file was imported.", platform::IDNO);
    ChooseMenu("Tools", "Check for Utility Rate Updates...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
    Settle(100);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/rates/elec-flat.inp"});
    EXPECT_TRUE(fs::exists(dir_ / "Rates" / "Updates" / "elec-flat.inp"));
    EXPECT_NEAR(Value("UTILITY-RATE", "ENERGY-CHG", "Elec Rate"), 0.11, 1e-6);
    EXPECT_NEAR(Value("UTILITY-RATE", "ENERGY-CHG", "Gas Rate"), 0.9, 1e-6);
    EXPECT_EQ(cindrel::CurrentModel()->NameToReference("Elec Blocks"), 0);
    std::string version;
    ZIV_SetDataString(shell::OrlimoPropertyID("RateUpd", "RateVersion"), version, 0, 0, 3, 0);
    EXPECT_EQ(version, "2.0");
    EXPECT_EQ(Frame()->ProjectTabs()->currentWidget(), Frame()->ProjectTreeView());
    EXPECT_EQ(rates::g_nRateUpdateBusy, 0);
    EXPECT_TRUE(App().m_document->IsModified());
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(App().m_document->IsModified());
    ASSERT_TRUE(fs::exists(fs::path(office).parent_path() / "office.inp"));
    fs::copy_file(fs::path(office).parent_path() / "office.inp", dir_ / "office-after.inp");
    // The office before and after through the real engine: the flat rate's
    // yearly bill is its price times the yearly metered energy; the gas bill
    // and the energy do not change.
    struct Bill {
        double energy = -1, bill = -1;
    };
    auto bills = [this](const fs::path& input, const std::string& run) {
        int status = -1;
        const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --run-dir '" +
                                                  (dir_ / run).string() + "' '" + input.string() + "' '" + Bin() +
                                                  "/weather/Chicago_IL_TMY3.bin' 2>&1",
                                              status);
        EXPECT_EQ(status, 0) << log;
        std::map<std::string, Bill> out;
        std::ifstream sim(dir_ / run / (input.stem().string() + ".SIM"));
        for (std::string line; std::getline(sim, line);) {
            // The ES-D table: rate, utility, meters, billed energy, unit, yearly bill.
            for (const char* rate : {"Gas Rate", "Elec Rate"}) {
                if (line.rfind(rate, 0) != 0 || out.count(rate)) continue;
                std::istringstream words(line.substr(std::string(rate).size()));
                std::string utility, meter, unit;
                Bill b;
                if (words >> utility >> meter >> b.energy >> unit >> b.bill) out[rate] = b;
            }
        }
        return out;
    };
    auto before = bills(fs::path(Source()) / "examples" / "office.inp", "run-before");
    auto after = bills(dir_ / "office-after.inp", "run-after");
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after["Elec Rate"].energy, before["Elec Rate"].energy, 0.5);
    EXPECT_NEAR(after["Elec Rate"].bill, 0.11 * after["Elec Rate"].energy, 0.11 * 0.5 + 0.005);
    EXPECT_NE(after["Elec Rate"].bill, before["Elec Rate"].bill);
    EXPECT_DOUBLE_EQ(after["Gas Rate"].bill, before["Gas Rate"].bill);
    EXPECT_DOUBLE_EQ(after["Gas Rate"].energy, before["Gas Rate"].energy);

    // Opened again: the question first; No downloads nothing.
    ExpectBox("This project is already open.", platform::IDYES);
    ExpectBox("Updates may be available for the following utility rate(s)", platform::IDNO);
    AnswerFile(office);
    ChooseMenu("File", "Open...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
    Settle(100);
    EXPECT_EQ(server.Requests().size(), 1u);
    // Yes: downloaded again, the version did not change, nothing offered.
    ExpectBox("This project is already open.", platform::IDYES);
    ExpectBox("Updates may be available for the following utility rate(s)", platform::IDYES);
    AnswerFile(office);
    ChooseMenu("File", "Open...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
    Settle(100);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_NEAR(Value("UTILITY-RATE", "ENERGY-CHG", "Elec Rate"), 0.11, 1e-6);
}


// A window program's glazing report imported from the Building Shell tree's
// "Glass Types" menu: the file dialog starts in the window-report folder, the
// report becomes a GLASS-TYPE-CODE of the project and a GLASS-TYPE refers to
// it; the saved input, with a window set to the new glass, runs through the
// real runnagate. A file that is no report lists its errors and creates
// nothing; Cancel in the file dialog says nothing.
TEST_F(Road, ImportAWindowReportFromTheTree) {
    CreateTheOffice();
    const fs::path reports = dir_ / "Window";
    fs::create_directories(reports);
    fs::copy_file(Source() + "/examples/wizard/wing-double.txt", reports / "wing-double.txt");
    std::ofstream(reports / "notes.txt") << "Notes on the glazing, not a report.\n";
    ASSERT_TRUE(util::WriteINIString("paths", "WindowImportPath", (reports.string() + "/").c_str()));
    const int glass = Command("GLASS-TYPE"), codes = Command("GLASS-TYPE-CODE");
    const int glassBefore = VetraExpGetCommandNumOccurences(glass), codesBefore = VetraExpGetCommandNumOccurences(codes);
    std::vector<shell::FileDialogRequest> asked;
    shell::FileDialogHook answer = shell::SetFileDialogHook(nullptr);
    bool cancel = false;
    shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        asked.push_back(r);
        return cancel ? false : answer(r, path);
    });
    OpenModule(1);
    QTreeWidgetItem* folder = TreeItem("Glass Types");
    ASSERT_NE(folder, nullptr);
    // The report's description names the code (a number is added only when
    // the name is taken).
    const std::string code = "Wing Double Argon";
    const std::string type = code + " GT";
    OnMenu("Import Window Report File...");
    ExpectBox("Save the changes to", platform::IDYES);
    AnswerFile((reports / "wing-double.txt").string());
    ExpectBox("The file was imported.", platform::IDYES);
    ExpectBox("Window Report File successfully imported as Glass Type Code (GTC) '" + code + "'.\nGlass Type '" +
                  type + "' was also created to reference the new GTC.",
              platform::IDNO);
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Import Window Report File Data");
    EXPECT_EQ(asked[0].startFolder, reports.string() + "/");
    EXPECT_EQ(asked[0].defaultSuffix, "txt");
    EXPECT_EQ(VetraExpGetCommandNumOccurences(codes), codesBefore + 1);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(glass), glassBefore + 1);
    EXPECT_NE(TreeItem(type), nullptr) << TreeTexts();
    EXPECT_TRUE(fs::exists(reports / "wing-double.inc"));
    // Saved: the code with the report's numbers, the glass type naming it.
    PressKeys(Qt::Key_S, Qt::ControlModifier);
    Settle();
    const fs::path input = projects_ / "office" / "office.inp";
    std::string text = FileText(input);
    EXPECT_NE(text.find("\"" + code + "\" = GLASS-TYPE-CODE"), std::string::npos);
    const size_t at = text.find("\"" + type + "\" = GLASS-TYPE");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string entry = text.substr(at, text.find("..", at) - at);
    EXPECT_NE(entry.find("GLASS-TYPE-CODE"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\"" + code + "\""), std::string::npos) << entry;
    // The south window of the office set to the new glass, run for a year.
    const size_t w = text.find("\"South-V1-Win\" = WINDOW");
    ASSERT_NE(w, std::string::npos);
    const size_t g = text.find("\"Glass\"", w);
    ASSERT_NE(g, std::string::npos);
    ASSERT_LT(g, text.find("..", w));
    text.replace(g, 7, "\"" + type + "\"");
    const fs::path glazed = dir_ / "glazed.inp";
    std::ofstream(glazed, std::ios::binary) << text;
    int status = -1;
    const std::string log = CommandOutput(Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --run-dir '" +
                                              (dir_ / "glazed-run").string() + "' '" + glazed.string() + "' '" + Bin() +
                                              "/weather/Chicago_IL_TMY3.bin' 2>&1",
                                          status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("economics  annual cost"), std::string::npos) << log;
    EXPECT_NE(log.find("finished (0)"), std::string::npos) << log;

    // No report: its errors listed, nothing created.
    std::string heading;
    OnMenu("Import Window Report File...");
    AnswerFile((reports / "notes.txt").string());
    OnDialog("util::CDlgDisplayList", [&](QDialog& d) {
        auto& list = static_cast<util::CDlgDisplayList&>(d);
        heading = list.titleLabel()->text().toStdString();
        EXPECT_EQ(d.windowTitle().toStdString(), "Window Report File Errors");
        Grab(&d, "window-report-errors");
        QTest::mouseClick(list.button(), Qt::LeftButton);
    });
    folder = TreeItem("Glass Types");
    ASSERT_NE(folder, nullptr) << TreeTexts();
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_NE(heading.find("Error(s) Encountered Parsing Window Report File:"), std::string::npos) << heading;
    EXPECT_EQ(VetraExpGetCommandNumOccurences(codes), codesBefore + 1);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(glass), glassBefore + 1);
    // Cancel in the file dialog: no message, nothing changed.
    cancel = true;
    OnMenu("Import Window Report File...");
    folder = TreeItem("Glass Types");
    ASSERT_NE(folder, nullptr);
    RightClickItem(folder);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(glass), glassBefore + 1);
    shell::SetFileDialogHook(answer);
}


// The developer menu's "Build Help Tree from HHC" (Tools > Developer Tools):
// a fresh dump of the help index written beside the help files.
TEST_F(Road, BuildHelpTreeFromTheDeveloperMenu) {
    ASSERT_NO_FATAL_FAILURE(OpenExampleAtStart("office.inp", {"--edition", "1"}));
    const fs::path dump = fs::path(Bin()) / "Help" / "Kelvo-HelpIndex.txt";
    ASSERT_TRUE(fs::exists(dump));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(dump, old);
    OnMenu("Developer Tools");
    OnMenu("Build Help Tree from HHC");
    QMenuBar* bar = Frame()->menuBar();
    QAction* tools = nullptr;
    for (QAction* a : bar->actions())
        if (a->text().remove('&') == "Tools") tools = a;
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(100);
    EXPECT_GT(fs::last_write_time(dump), old);
    const std::string text = FileText(dump);
    EXPECT_EQ(text.rfind("**** DUMP ARRAYS ****", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("SPACE"), std::string::npos);
}

// A BEPS column of a listing read as text: the TOTAL line's end use (0
// lights, 1 task lights, ... 12 the total), MBtu.
double ListingBeps(const fs::path& listing, int column) {
    std::istringstream lines(FileText(listing).substr(
        std::min(FileText(listing).find("REPORT- BEPS"), FileText(listing).size())));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        std::vector<double> v;
        double x = 0;
        while (words >> x) v.push_back(x);
        if (first == "TOTAL" && v.size() == 13) return v[static_cast<size_t>(column)];
    }
    ADD_FAILURE() << "no BEPS total line in " << listing;
    return -1;
}

// Tools > Perform Compliance Analysis on the office with the demonstration
// code: the options dialog, the step dialog, the analysis-debugging input
// details (SPACE ticked), the missing-inputs dialog with its defaults
// installed for a compliance-only analysis and the project saved, the four
// runs through the real launcher, the reinitialise question and the
// completion dialog with the result lines; then Write Input Details.
TEST_F(SimulationRoad, ComplianceAnalysisOfTheOffice) {
    OfficeReadyToSimulate();
    UserSetting("preferences", "DeleteT24SizingRuns", "0");
    ChooseTheDemonstrationCode();
    // The runs print LV-B (each space's lighting power).
    cindrel::Model* model = cindrel::CurrentModel();
    const int loads = model->CommandIndex("LOADS-REPORT");
    const int loadsRef = VetraExpGetFirstCommandReference(loads);
    const int verification = model->KeywordIndex(loads, "VERIFICATION", model->ComponentSet(loadsRef));
    ASSERT_GT(verification, 0);
    const int lvb = model->EnumSymbol(GetVetraSymbolType(loads, verification), "LV-B");
    ASSERT_GT(lvb, 0);
    ASSERT_TRUE(model->SetSymbol(loadsRef, verification, 0, lvb, cindrel::kStatusUser));
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(33052)->isEnabled());

    OnDialog("CSolvaneDlg", [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Compliance Analysis Options");
        Grab(&d, "compliance-options");
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Continue") QTest::mouseClick(b, Qt::LeftButton);
    });
    ExpectBox("before going on?", platform::IDOK);
    OnDialog("CDlgPartialCompliance", [this](QDialog& d) {
        auto* list = static_cast<QListWidget*>(Child(&d, "1131"));
        EXPECT_EQ(list->count(), 18);
        EXPECT_EQ(list->currentItem()->text().toStdString(), "Write compliance report");
        Grab(&d, "compliance-step");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgDebugWriteInput", [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Compliance Analysis Debugging");
        auto* list = static_cast<QListWidget*>(Child(&d, "1091"));
        int ticked = 0, spaces = 0;
        for (int i = 0; i < list->count(); ++i) {
            ticked += list->item(i)->checkState() == Qt::Checked;
            if (list->item(i)->text().endsWith(")  SPACE")) {
                list->item(i)->setCheckState(Qt::Checked);
                ++spaces;
            }
        }
        EXPECT_EQ(ticked, 0);  // the first use shows no ticks
        EXPECT_EQ(spaces, 1);
        Grab(&d, "compliance-debugging");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgComplianceRequiredKeywords", [this](QDialog& d) {
        EXPECT_EQ(static_cast<QLabel*>(Child(&d, "1269"))->text().toStdString(),
                  "2 building inputs have been flagged as required for any energy code compliance analysis to be "
                  "performed and 3 have been flagged as required for permit submittal:");
        const std::string list = static_cast<QPlainTextEdit*>(Child(&d, "1270"))->toPlainText().toStdString();
        EXPECT_NE(list.find("Building Inputs Required for Energy Code Complaince Analysis:"), std::string::npos) << list;
        EXPECT_NE(list.find("(1)  "), std::string::npos) << list;
        EXPECT_NE(list.find("Climate region (default value = 3)"), std::string::npos) << list;
        EXPECT_NE(list.find("Project name (no default)"), std::string::npos) << list;
        EXPECT_NE(list.find("Building type of the location (default expression provided)"), std::string::npos) << list;
        auto* install = static_cast<QCheckBox*>(Child(&d, "1030"));
        EXPECT_TRUE(install->isVisible());
        EXPECT_FALSE(Child(&d, "1277")->isVisible());
        EXPECT_EQ(static_cast<QPushButton*>(Child(&d, "1278"))->text().toStdString(), "View/Specify Inputs");
        install->click();
        // Every compliance-level input has a default, not every permit one:
        // continue for compliance only beside view/specify.
        EXPECT_TRUE(Child(&d, "1277")->isVisible());
        EXPECT_EQ(static_cast<QPushButton*>(Child(&d, "1277"))->text().toStdString(), "Continue (Compliance Only)");
        EXPECT_TRUE(Child(&d, "1274")->isVisible());
        Grab(&d, "compliance-missing-inputs");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1277")), Qt::LeftButton);
    });
    AnswerFile(office_);  // File Save As after the type changed
    ExpectBox("Reinitialize building description?", platform::IDYES);
    std::string resultLines;
    OnDialog("CDlgComplianceResult", [this, &resultLines](QDialog& d) {
        EXPECT_TRUE(Child(&d, "1")->isVisible());
        resultLines = static_cast<QPlainTextEdit*>(Child(&d, "1130"))->toPlainText().toStdString();
        Grab(&d, "compliance-completed");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Compliance Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 90000));
    Settle(200);

    // The four runs, their listings and the results index.
    const fs::path proposed = folder_ / "office - T24 Proposed.SIM";
    const fs::path budget = folder_ / "office - T24 Standard.SIM";
    for (const char* n : {"T24 Proposed DD", "T24 Proposed", "T24 Standard DD", "T24 Standard"})
        EXPECT_TRUE(fs::exists(folder_ / (std::string("office - ") + n + ".SIM"))) << n;
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 4) << FileText(results::ResultsIndexPath(office_));
    // The budget run's lighting power (LV-B) is the conversion's 0.8 W/ft2,
    // the proposed's the office's 1.0.
    const std::regex core("\nCore +1\\. +EXT +0\\. +([0-9.]+)");
    std::smatch m;
    const std::string b = FileText(budget), p = FileText(proposed);
    ASSERT_TRUE(std::regex_search(b, m, core));
    EXPECT_EQ(m[1].str(), "0.80");
    ASSERT_TRUE(std::regex_search(p, m, core));
    EXPECT_EQ(m[1].str(), "1.00");
    // The result lines: the two totals of the runs' BEPS pages.
    char line[96];
    std::snprintf(line, sizeof line, "Proposed: %.1f MBtu/yr", ListingBeps(proposed, 12));
    EXPECT_NE(resultLines.find(line), std::string::npos) << resultLines;
    std::snprintf(line, sizeof line, "Standard: %.1f MBtu/yr", ListingBeps(budget, 12));
    EXPECT_NE(resultLines.find(line), std::string::npos) << resultLines;
    EXPECT_NE(resultLines.find(ListingBeps(proposed, 12) <= ListingBeps(budget, 12) ? "PASS" : "FAIL"),
              std::string::npos);
    // The input details written after the budget conversion: every space at
    // 0.8 W/ft2 (read by the independent reader).
    const fs::path details = folder_ / "office - BudgetConversion Details.txt";
    ASSERT_TRUE(fs::exists(details));
    int status = 0;
    const std::string read = CommandOutput(std::string(RUNS_PYTHON) + " '" + Source() +
                                               "/outside/tesmar/tests/read_input_details.py' '" + details.string() + "'",
                                           status);
    EXPECT_EQ(status, 0) << read;
    EXPECT_NE(read.find("SPACE Core LIGHTING-W/AREA = 0.8 | 11 | W/ft2"), std::string::npos) << read;
    EXPECT_NE(read.find("components SPACE 5"), std::string::npos) << read;
    // The project re-opened as saved: the proposed lighting again.
    model = cindrel::CurrentModel();
    const int space = model->CommandIndex("SPACE");
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("Core"), model->KeywordIndex(space, "LIGHTING-W/AREA"), 0).number,
                    1.0f);
    EXPECT_TRUE(Frame()->Action(33052)->isEnabled());

    // Again from the action button 1120: the details dialog shows the
    // previous selection; the inputs given and saved, no missing inputs.
    OnDialog("CSolvaneDlg", [](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Continue") QTest::mouseClick(b, Qt::LeftButton);
    });
    OnDialog("CDlgPartialCompliance", [this](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgDebugWriteInput", [this](QDialog& d) {
        auto* list = static_cast<QListWidget*>(Child(&d, "1091"));
        std::vector<std::string> ticked;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked) ticked.push_back(list->item(i)->text().toStdString());
        ASSERT_EQ(ticked.size(), 1u);
        EXPECT_NE(ticked[0].find(")  SPACE"), std::string::npos);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);  // no details this time
    });
    ExpectBox("Reinitialize building description?", platform::IDYES);
    OnDialog("CDlgComplianceResult", [this](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    fs::remove(details);
    QWidget* button = Frame()->findChild<QWidget*>("1120");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(static_cast<QAbstractButton*>(button), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 90000));
    Settle(200);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(fs::exists(details));  // no command ticked: no details
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 4);

    // Write Input Details: every listed command ticked at first; the file
    // beside the project read back.
    OnDialog("CDlgDebugWriteInput", [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Write Input Details");
        Grab(&d, "write-input-details");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ExpectBox("The input details file was written.", platform::IDOK);
    Frame()->Action(32930)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    const fs::path written = folder_ / "office - Input Details.txt";
    const std::string all = CommandOutput(std::string(RUNS_PYTHON) + " '" + Source() +
                                              "/outside/tesmar/tests/read_input_details.py' '" + written.string() + "'",
                                          status);
    EXPECT_EQ(status, 0) << all;
    EXPECT_NE(all.find("components SPACE 5"), std::string::npos) << all;
    EXPECT_NE(all.find("components ZONE 5"), std::string::npos) << all;
    EXPECT_NE(all.find("SYSTEM Office COOLING-EIR = 0.33 | 5"), std::string::npos) << all;

    // Tools > Perform Ecowend Analysis with the code ruleset loaded: what
    // to do for an incentive analysis.
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(33037)->isEnabled());
    ExpectBox("No Ecowend incentive programme ruleset is loaded.\n\nTo perform an Ecowend analysis, choose the Ecowend "
              "ruleset as the project's compliance ruleset",
              platform::IDOK);
    ChooseMenu("Tools", "Perform Ecowend Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
}


// The number printed after a label on a line of pdftotext's layout text.
std::vector<double> NumbersAfter(const std::string& text, const std::string& label) {
    std::vector<double> v;
    const size_t at = text.find(label);
    if (at == std::string::npos) return v;
    const size_t end = text.find('\n', at + 1);
    std::istringstream words(text.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at - label.size()));
    std::string w;
    while (words >> w) {
        char* e = nullptr;
        const double x = std::strtod(w.c_str(), &e);
        if (e && *e == '\0') v.push_back(x);
    }
    return v;
}

// The compliance analysis of the office ending in its report: the
// completion dialog's View Report opens "office Rpt.pdf" (read back with
// pdftotext: the project, the code version, the result lines and the
// totals against the runs' own BEPS pages); Tools > Write Compliance Report
// writes it again and Yes views it; Write PDF Report... through the
// demonstration code's definition file, a damaged definition and a
// cancelled file dialog.
TEST_F(SimulationRoad, ComplianceReportOfTheOffice) {
    // The developer edition: its Tools menu holds the report commands.
    std::vector<std::string> opened;
    ASSERT_NO_FATAL_FAILURE(OfficeForTheDemonstrationCode("1", opened));
    OnDialog("CSolvaneDlg", [](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Continue") QTest::mouseClick(b, Qt::LeftButton);
    });
    ExpectBox("before going on?", platform::IDOK);
    OnDialog("CDlgPartialCompliance", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgDebugWriteInput", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
    });
    ExpectBox("Reinitialize building description?", platform::IDYES);
    std::string resultLines;
    OnDialog("CDlgComplianceResult", [this, &resultLines](QDialog& d) {
        resultLines = static_cast<QPlainTextEdit*>(Child(&d, "1130"))->toPlainText().toStdString();
        Grab(&d, "compliance-completed");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1126")), Qt::LeftButton);  // View Report
    });
    ChooseMenu("Tools", "Perform Compliance Analysis");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && !opened.empty(); }, 90000));
    Settle(200);
    const fs::path report = folder_ / (fs::path(office_).stem().string() + " Rpt.pdf");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], report.string());
    ASSERT_TRUE(fs::exists(report));
    const std::string keep = guitest::GrabFolder();
    fs::create_directories(keep);
    fs::copy_file(report, fs::path(keep) / "compliance-report.pdf", fs::copy_options::overwrite_existing);
    const std::string text = CommandOutput("pdftotext -layout '" + report.string() + "' -");
    EXPECT_NE(text.find("Compliance Report"), std::string::npos) << text;
    EXPECT_NE(text.find(fs::path(office_).stem().string()), std::string::npos) << text;
    EXPECT_NE(text.find("Demonstration Code 2026"), std::string::npos) << text;
    std::istringstream lines(resultLines);
    std::string line;
    int shown = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        ++shown;
    }
    EXPECT_GE(shown, 4);
    // The table's totals: the BEPS totals of the budget and proposed runs.
    const double budget = ListingBeps(folder_ / "office - T24 Standard.SIM", 12);
    const double proposed = ListingBeps(folder_ / "office - T24 Proposed.SIM", 12);
    const std::vector<double> total = NumbersAfter(text, "\nTotal ");
    ASSERT_EQ(total.size(), 3u) << text;
    EXPECT_NEAR(total[0], budget, 0.051);
    EXPECT_NEAR(total[1], proposed, 0.051);
    EXPECT_NEAR(total[2], budget - proposed, 0.11);
    const std::vector<double> pct = NumbersAfter(text, "\nPercent below standard ");
    ASSERT_EQ(pct.size(), 1u) << text;
    EXPECT_NEAR(pct[0], 100 * (budget - proposed) / budget, 0.2);
    EXPECT_NE(text.find("Time Dependent Valuation"), std::string::npos);  // code version 3

    // Tools > Write Compliance Report: written again, Yes views it.
    fs::remove(report);
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(32896)->isEnabled());
    ExpectBox("Compliance Report Creation Successful.\n\nWould you like to view the report now?", platform::IDYES);
    ChooseMenu("Tools", "Write Compliance Report");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && opened.size() == 2; }));
    EXPECT_EQ(opened[1], report.string());
    EXPECT_TRUE(fs::exists(report));

    // Write PDF Report... through the demonstration code's definition.
    const std::string definition = Bin() + "/Compliance/DemoCode Report.txt";
    const fs::path summary = folder_ / "Demonstration Code Summary.pdf";
    AnswerFile(definition);
    ExpectBox("PDF Report Creation Successful.", platform::IDOK);
    OnMenu("Developer Tools");
    OnMenu("Write PDF Report...");
    QMenuBar* bar = Frame()->menuBar();
    QAction* tools = nullptr;
    for (QAction* a : bar->actions())
        if (a->text().remove('&') == "Tools") tools = a;
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    ASSERT_TRUE(fs::exists(summary));
    fs::copy_file(summary, fs::path(keep) / "definition-report.pdf", fs::copy_options::overwrite_existing);
    const std::string layout = CommandOutput("pdftotext -layout '" + summary.string() + "' -");
    const size_t title = layout.find("Demonstration Code Compliance Summary");
    const size_t row = layout.find("Standard design");
    ASSERT_NE(title, std::string::npos) << layout;
    ASSERT_NE(row, std::string::npos) << layout;
    EXPECT_LT(title, row);
    const std::vector<double> standard = NumbersAfter(layout, "Standard design");
    const std::vector<double> design = NumbersAfter(layout, "Proposed design");
    ASSERT_EQ(standard.size(), 1u) << layout;
    ASSERT_EQ(design.size(), 1u) << layout;
    EXPECT_NEAR(standard[0], budget, 0.051);
    EXPECT_NEAR(design[0], proposed, 0.051);
    EXPECT_NE(layout.find("Percent below the standard:"), std::string::npos) << layout;

    // A damaged definition: the failure names its file and line; no file.
    fs::remove(summary);
    const fs::path damaged = dir_ / "damaged.txt";
    std::ofstream(damaged, std::ios::binary) << "PDFReportDefinition 1\r\nReportFile \"Demonstration Code Summary.pdf\"\r\n"
                                                "Section \"S\"\r\nString 54 900 10 \"off the page\"\r\nEndSection\r\n";
    AnswerFile(damaged.string());
    ExpectBox("PDF Report Creation Failed.\n\n" + damaged.string() + "(4): y position 900 is outside 0 to 792",
              platform::IDOK);
    Frame()->Action(33093)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_FALSE(fs::exists(summary));
    // Cancelling the file dialog reports the failure as well.
    shell::FileDialogHook answer = shell::SetFileDialogHook([](const shell::FileDialogRequest& r, std::string&) {
        EXPECT_EQ(r.title, "Select PDF Report Definition File");
        EXPECT_EQ(r.filters.at(0).first, "PDF Report Definition Files (*.txt)");
        return false;
    });
    ExpectBox("PDF Report Creation Failed.", platform::IDOK);
    Frame()->Action(33093)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    shell::SetFileDialogHook(answer);
    EXPECT_EQ(opened.size(), 2u);

    // The action button 1122 views the report.
    QWidget* view = Frame()->findChild<QWidget*>("1122");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isEnabled());
    QTest::mouseClick(static_cast<QAbstractButton*>(view), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened[2], report.string());

    // Write Compliance Report with a definition file as the setting: the
    // definition writes, the built-in report is never called.
    std::vector<std::string> calls;
    compliance::ReportWriters& writers = compliance::ComplianceReportWriters();
    const compliance::ReportWriters real = writers;
    writers.builtIn = [&](const std::string& file, int kind, std::string& error) {
        calls.push_back("built-in " + fs::path(file).filename().string() + " " + std::to_string(kind));
        return real.builtIn(file, kind, error);
    };
    writers.definition = [&](const std::string& definition, const std::string& project, std::string& error) {
        calls.push_back("definition " + fs::path(definition).filename().string());
        return real.definition(definition, project, error);
    };
    shell::g_strPDFDefinition = definition;
    ExpectBox("Compliance Report Creation Successful.", platform::IDNO);
    Frame()->Action(32896)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"definition DemoCode Report.txt"});
    EXPECT_TRUE(fs::exists(summary));
    // A damaged one: the failure with its file and line.
    shell::g_strPDFDefinition = damaged.string();
    ExpectBox("Compliance Report Creation Failed.\n\n" + damaged.string() + "(4):", platform::IDOK);
    Frame()->Action(32896)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    // "ECW": the incentive report (kind 9), viewed with wParam 1.
    shell::g_strPDFDefinition = "ecw";
    ExpectBox("Compliance Report Creation Successful.", platform::IDYES);
    Frame()->Action(32896)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && opened.size() == 4; }));
    const fs::path incentive = folder_ / (fs::path(office_).stem().string() + " ECW Rpt.pdf");
    EXPECT_EQ(opened[3], incentive.string());
    EXPECT_NE(CommandOutput("pdftotext '" + incentive.string() + "' -").find("Incentive Amounts"), std::string::npos);
    shell::g_strPDFDefinition.clear();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], "built-in " + incentive.filename().string() + " 9");
    writers = real;
}

// The Pemvar edition's analysis: the green-building measure variables are
// set before it, and its report (" Lk", with the measures) is written.
TEST_F(SimulationRoad, PemvarEditionReportListsTheMeasures) {
    std::vector<std::string> opened;
    ASSERT_NO_FATAL_FAILURE(OfficeForTheDemonstrationCode("7", opened));
    ASSERT_EQ(shell::g_strPDFDefinition, "Pemvar");
    UserSetting("preferences", "EnablePartialCompAnalysis", "0");
    ASSERT_GT(VetraExpGetCommandNumOccurences(93), 0);
    // The project's selections: the demonstration measures 1 and 4 of the
    // required ones checked, the first energy measure chosen.
    const int measures = ZIV_GetDBComponentID("Measures");
    if (ZIV_GetNumObjects(measures) < 1) ASSERT_TRUE(ZIV_CreateObject(measures, "Measures"));
    auto set = [](const char* property, int element, int value) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID((std::string("Measures:") + property).c_str()) + element,
                                orlimo::kInteger, &value),
                  0)
            << property;
    };
    set("ActiveMeasure", 0, 1);
    for (int i = 0; i < 6; ++i) {
        set("Order", i, i + 1);
        set("IsAvailable", i, 1);
        set("IsChecked", i, i == 0 || i == 3 ? 1 : 0);
    }
    set("OENOrder", 0, 1);
    set("OENIsAvailable", 0, 1);
    set("OENIsChecked", 0, 1);
    OnDialog("CSolvaneDlg", [](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Continue") QTest::mouseClick(b, Qt::LeftButton);
    });
    ExpectBox("before going on?", platform::IDOK);
    OnDialog("CDlgComplianceResult", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1126")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Compliance Analysis");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && !opened.empty(); }, 90000));
    const fs::path report = folder_ / (fs::path(office_).stem().string() + " Lk Rpt.pdf");
    ASSERT_EQ(opened[0], report.string());
    fs::create_directories(guitest::GrabFolder());
    fs::copy_file(report, fs::path(guitest::GrabFolder()) / "pemvar-report.pdf", fs::copy_options::overwrite_existing);
    const std::string text = CommandOutput("pdftotext -layout '" + report.string() + "' -");
    EXPECT_NE(text.find("Green Building Measures"), std::string::npos) << text;
    EXPECT_NE(text.find("2 out of 6 Required Green Building Measures Selected"), std::string::npos) << text;
    // The demonstration order texts 1, 2, 2, 3, 4, 4: the checked first and
    // fourth measures marked.
    EXPECT_NE(text.find("[X] Provide bicycle parking for at least 5% of the occupants."), std::string::npos) << text;
    EXPECT_NE(text.find("[X] Commission the heating & cooling systems."), std::string::npos) << text;
    // 11 categories of 2 measures: 1 of 22 chosen, with its two details.
    EXPECT_NE(text.find("1 out of 22 recommended measures selected."), std::string::npos) << text;
    EXPECT_NE(text.find("Energy measure A of the demonstration set."), std::string::npos) << text;
    EXPECT_NE(text.find("Energy A: second detail"), std::string::npos) << text;
}


// Cancelling the analysis during its first run (a stand-in launcher that
// waits): the progress window's Abort ends the child, the analysis says it
// was cancelled, no run is registered, and the project is re-opened.
TEST_F(SimulationRoad, ComplianceAnalysisCancelledDuringARun) {
    OfficeReadyToSimulate();
    UserSetting("preferences", "EnablePartialCompAnalysis", "0");
    ChooseTheDemonstrationCode();
    // The inputs the demonstration code asks for, given; compliance only.
    ASSERT_NO_FATAL_FAILURE(GiveComplianceOnlyInputs());
    const fs::path launcher = dir_ / "waiting-launcher";
    std::ofstream(launcher) << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(launcher, fs::perms::owner_all);
    compliance::ComplianceLauncherPath() = [launcher] { return launcher.string(); };
    OnDialog("CSolvaneDlg", [](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Continue") QTest::mouseClick(b, Qt::LeftButton);
    });
    ExpectBox("before going on?", platform::IDOK);
    ExpectBox("Compliance analysis cancelled during the Proposed design day simulation.", platform::IDOK);
    long long child = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&child] {
        runs::CProgressWnd* w = runs::g_pCurrentProgressWnd;
        if (!w || child) return;
        // The stand-in's process, a child of this one.
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::ifstream stat(e.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.find("(sleep)") == std::string::npos) continue;
            std::istringstream rest(line.substr(line.rfind(')') + 2));
            std::string state, ppid;
            rest >> state >> ppid;
            if (ppid == std::to_string(::getpid())) child = std::stoll(e.path().filename().string());
        }
        if (child) w->OnAbort();
    });
    watch.start(20);
    ChooseMenu("Tools", "Perform Compliance Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000));
    watch.stop();
    compliance::ComplianceLauncherPath() = [] { return util::MakeAbsoluteToProgramFolder("runnagate"); };
    ASSERT_GT(child, 0) << "the run never started";
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(child) + "/stat") &&
                 FileText("/proc/" + std::to_string(child) + "/stat").find(" Z ") == std::string::npos)
        << "the launcher's child still runs";
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 0);
    EXPECT_EQ(runs::g_pCurrentProgressWnd, nullptr);
    QWidget* button = Frame()->findChild<QWidget*>("1120");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The output of an independent Python reader, the program's Python.
std::string PythonOutput(const std::string& script, const std::string& arguments) {
    int status = -1;
    const std::string out = CommandOutput(std::string(RUNS_PYTHON) + " '" + Source() + script + "' " + arguments, status);
    EXPECT_EQ(status, 0) << script << " " << arguments << ":\n" << out;
    return out;
}

// A run's yearly bill of a rate from its listing's ES-E page, with the
// tolerance of the printed figures.
std::pair<double, double> ListingBill(const std::string& runBase, const std::string& rate) {
    std::istringstream in(PythonOutput("/app/lcc/tests/ese_bill.py", "'" + runBase + "' '" + rate + "'"));
    double bill = -1, tolerance = 0;
    in >> bill >> tolerance;
    return {bill, tolerance};
}

// Column k of a result in a result-set file, read by the independent
// reader: the number and the text.
struct ColumnValue {
    double number = 0;
    std::string text;
};
std::vector<ColumnValue> ResultColumns(const std::string& file, const std::string& component, const std::string& result) {
    std::istringstream in(PythonOutput("/outside/tesmar/tests/read_result_set.py", "'" + file + "'"));
    std::vector<ColumnValue> out;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        size_t at = 0;
        for (int k = 0; k < 6; ++k) {
            const size_t bar = line.find('|', at);
            if (bar == std::string::npos) break;
            f.push_back(line.substr(at, bar - at));
            at = bar + 1;
        }
        if (f.size() < 6 || f[0] != component || f[2] != result) continue;
        out.push_back({f[5].empty() ? 0.0 : std::stod(f[5]), line.substr(at)});
    }
    return out;
}

// A money or grouped-number text as a number ("$ 12,345", "$12345",
// "($1234)" negative); NaN for "--" or "n/a".
double Amount(const std::string& text) {
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
    if (digits.empty() || digits == "-" || digits == "--") return std::nan("");
    const double v = std::stod(digits);
    return text.find('(') != std::string::npos ? -v : v;
}

// A parametric series of the office through Perform Simulation (the base
// design, less lighting power, and better glass on top of it): after the
// series the life-cycle costs are calculated without a window, each run's
// ".lcr" holding its listing's electricity bill as the first-year cost, and
// the ".prr" the total life-cycle costs and their savings. In results mode
// the parametric and life-cycle cost reports show them: every value checked
// against the runs' listings and the files as an independent reader reads
// them.
TEST_F(SimulationRoad, ParametricAndLifeCycleReportsOfASeries) {
    OfficeReadyToSimulate();
    shell::CZq2Doc* doc = App().m_document.get();
    AddLightsAndGlassRuns(doc->m_parametricRuns);
    Frame()->SetDocumentModified(true);
    PerformSimulation("3 simulation(s) completed successfully.", "2");
    const std::string stem = (folder_ / "office").string();
    const char* const suffixes[3] = {" - Baseline Design", " - 1", " - 2"};

    // Each run's ".lcr": the first-year electricity and gas costs are the
    // run's bills as its listing prints them.
    std::vector<double> firstYearUtility;
    for (const char* suffix : suffixes) {
        const std::string run = stem + suffix;
        ASSERT_TRUE(fs::exists(run + ".lcr")) << run;
        const auto elec = ListingBill(run, "Elec Rate"), gas = ListingBill(run, "Gas Rate");
        ASSERT_GT(elec.first, 0);
        ASSERT_GT(gas.first, 0);
        const auto e = ResultColumns(run + ".lcr", "LCCData", "ElectricCosts");
        const auto g = ResultColumns(run + ".lcr", "LCCData", "SecondFuelCosts");
        ASSERT_EQ(e.size(), 1u) << run;
        ASSERT_EQ(g.size(), 1u) << run;
        EXPECT_NEAR(e[0].number, elec.first, elec.second + 1e-6 * elec.first) << run;
        EXPECT_NEAR(g[0].number, gas.first, gas.second + 1e-6 * gas.first) << run;
        // The workbook's costs as stored (the listing prints whole dollars).
        firstYearUtility.push_back(e[0].number + g[0].number);
    }
    // Less lighting power and better glass cost less to run.
    EXPECT_LT(firstYearUtility[1], firstYearUtility[0]);

    // The ".prr": the total life-cycle costs and their savings (incremental
    // against the run each builds on, cumulative against the base).
    const auto total = ResultColumns(stem + ".prr", "ParametricRunData", "TotalLCC");
    const auto incr = ResultColumns(stem + ".prr", "ParametricRunData", "NetIncrSavings");
    const auto cum = ResultColumns(stem + ".prr", "ParametricRunData", "NetCumSavings");
    ASSERT_EQ(total.size(), 3u);
    ASSERT_EQ(cum.size(), 3u);
    double lcc[3];
    for (int k = 0; k < 3; ++k) {
        lcc[k] = Amount(total[static_cast<size_t>(k)].text);
        ASSERT_FALSE(std::isnan(lcc[k])) << total[static_cast<size_t>(k)].text;
        // No costs but the utilities: at least the first year's bills.
        EXPECT_GT(lcc[k], firstYearUtility[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(cum[0].text, "--");
    EXPECT_NEAR(Amount(cum[1].text), lcc[0] - lcc[1], 1.0);
    EXPECT_NEAR(Amount(cum[2].text), lcc[0] - lcc[2], 1.0);
    EXPECT_NEAR(Amount(incr[2].text), lcc[1] - lcc[2], 1.0);
    EXPECT_GT(lcc[0] - lcc[1], 0);

    // Results mode: the parametric report "Annual Building Summary" from
    // the reports tree.
    const BepsTotals listing[3] = {ReadBeps(stem + suffixes[0] + ".SIM"), ReadBeps(stem + suffixes[1] + ".SIM"),
                                   ReadBeps(stem + suffixes[2] + ".SIM")};
    ChooseMenu("View", "Results Output Mode");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && shell::g_nProgramMode == 1; }));
    auto* view = qobject_cast<results::CResultsView*>(Frame()->GetMainView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view] { return view->Layout() != nullptr && view->FilledRunSlots() >= 1; }));
    auto* reportsTree = qobject_cast<results::CTreeViewReports*>(Frame()->ResultsTrees()->widget(0));
    ASSERT_NE(reportsTree, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(reportsTree);
    Settle();
    auto chooseReport = [&](int number) {
        QTreeWidgetItem* item = reportsTree->ReportItem(number);
        ASSERT_NE(item, nullptr) << number;
        reportsTree->scrollToItem(item);
        QTest::mouseClick(reportsTree->viewport(), Qt::LeftButton, {}, reportsTree->visualItemRect(item).center());
        ASSERT_TRUE(WaitUntil([view, number] { return view->ShownReportIndex() == number - 1 && view->Layout(); }));
        Settle(100);
    };
    boxLog_.clear();
    chooseReport(12);
    reports::CReportTableGrid* table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetItemText(0, 1), "0");
    EXPECT_EQ(table->GetItemText(0, 2), "1");
    EXPECT_EQ(table->GetItemText(0, 3), "2");
    EXPECT_EQ(table->GetItemText(1, 3), "1+Glass U 0.3");
    for (int k = 0; k < 3; ++k) {
        // The year's electricity as PS-E prints it; the life-cycle cost as
        // the ".prr" holds it.
        EXPECT_NEAR(Amount(table->GetItemText(2, k + 1)), listing[k].yearKwh, 1.0) << "run " << k;
        EXPECT_EQ(table->GetItemText(13, k + 1), total[static_cast<size_t>(k)].text) << "run " << k;
    }
    Grab(view, "annual-building-summary");
    // "Annual Enduse Summary": the lights' electricity of each run.
    chooseReport(14);
    table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(Amount(table->GetItemText(2, k + 1)), listing[k].yearLightsKwh, 1.0) << "run " << k;
    Grab(view, "annual-enduse-summary");

    // "Life-Cycle Costs Summary": the series' summary as it stands (no
    // second calculation): the first-year utility costs are those of the
    // ".lcr" files (the bills), the totals those of the ".prr".
    ASSERT_TRUE(doc->m_parametricRuns.LCCSummaryCurrent);
    const auto lcrTime = fs::last_write_time(stem + suffixes[0] + ".lcr");
    chooseReport(16);
    table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(fs::last_write_time(stem + suffixes[0] + ".lcr"), lcrTime);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(Amount(table->GetItemText(4, k + 1)), firstYearUtility[static_cast<size_t>(k)], 1.0) << k;
        EXPECT_NEAR(Amount(table->GetItemText(8, k + 1)), lcc[k], 1.0) << k;
    }
    EXPECT_EQ(table->GetItemText(10, 1), "");
    EXPECT_NEAR(Amount(table->GetItemText(10, 2)), lcc[0] - lcc[1], 1.0);
    EXPECT_NEAR(Amount(table->GetItemText(10, 3)), lcc[0] - lcc[2], 1.0);
    Grab(view, "life-cycle-costs-summary");

    // "Life-Cycle Savings Graph": a line a later alternative from year 0 (no
    // investment: nothing saved) to year 25 (the life-cycle savings).
    chooseReport(17);
    reports::CReportChartView* chart = view->ChartAt(0);
    ASSERT_NE(chart, nullptr);
    const auto& fill = chart->LastFill();
    ASSERT_GE(fill.series.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        const auto& line = fill.series[static_cast<size_t>(k - 1)];
        ASSERT_EQ(line.size(), 26u) << k;
        EXPECT_NEAR(line.front() * fill.scale, 0.0, 1.0) << k;
        EXPECT_NEAR(line.back() * fill.scale, lcc[0] - lcc[k], 1.0) << k;
        EXPECT_NE(fill.seriesLabels[static_cast<size_t>(k - 1)].find(k == 1 ? "Lights -20%" : "Glass U 0.3"),
                  std::string::npos)
            << fill.seriesLabels[static_cast<size_t>(k - 1)];
    }
    Grab(view, "life-cycle-savings-graph");
    // "Life-Cycle Savings Comparison".
    chooseReport(18);
    table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(Amount(table->GetItemText(1, 2)), lcc[0] - lcc[1], 1.0);
    Grab(view, "life-cycle-savings-comparison");

    // Back to the costs summary; a run unticked in the runs tree: the
    // life-cycle costs are calculated again, now over the runs chosen, each
    // column the total of its run as the series found it.
    chooseReport(16);
    auto* runsTree = qobject_cast<results::CTreeViewRuns*>(Frame()->RunsTreeView());
    ASSERT_NE(runsTree, nullptr);
    const size_t chosen = results::SelectedResultRuns().size();
    ASSERT_GE(chosen, 2u);
    Frame()->ResultsTrees()->setCurrentWidget(runsTree);
    Settle();
    ASSERT_TRUE(UntickLastChosenRun(*runsTree));
    ASSERT_TRUE(WaitUntil([&] {
        return results::SelectedResultRuns().size() == chosen - 1 && doc->m_parametricRuns.LCCSummaryCurrent &&
               view->TableAt(0) != nullptr;
    }));
    Settle(100);
    table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    // Column k + 1 of the summary: the total of the run chosen k-th.
    auto expectChosenRunsTotals = [&](size_t count) {
        for (size_t k = 0; k < count; ++k) {
            ASSERT_NE(results::SelectedResultRuns()[k], nullptr) << k;
            const std::string base = results::SelectedResultRuns()[k]->m_sFileBaseName;
            int run = -1;
            for (int r = 0; r < 3; ++r)
                if (base == std::string("office") + suffixes[r]) run = r;
            ASSERT_GE(run, 0) << base;
            EXPECT_NEAR(Amount(table->GetItemText(8, static_cast<int>(k) + 1)), lcc[run], 1.0) << base;
        }
    };
    expectChosenRunsTotals(chosen - 1);
    EXPECT_EQ(table->GetItemText(8, static_cast<int>(chosen)), "");
    Grab(view, "life-cycle-costs-of-the-runs-chosen");

    // Out of results mode and back: the runs tree chooses the recent runs
    // by itself (all of the series again), not the runs the summary left
    // current was calculated over: the summary is calculated again, every
    // chosen run's column holding its own total.
    ChooseMenu("View", "Project Input Mode");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && shell::g_nProgramMode == 0; }));
    ChooseMenu("View", "Results Output Mode");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && shell::g_nProgramMode == 1; }));
    view = qobject_cast<results::CResultsView*>(Frame()->GetMainView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view] { return view->Layout() != nullptr && view->FilledRunSlots() >= 1; }));
    reportsTree = qobject_cast<results::CTreeViewReports*>(Frame()->ResultsTrees()->widget(0));
    ASSERT_NE(reportsTree, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(reportsTree);
    Settle();
    chooseReport(16);
    ASSERT_EQ(results::SelectedResultRuns().size(), chosen);
    table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(doc->m_parametricRuns.LCCSummaryCurrent);
    expectChosenRunsTotals(chosen);
    Grab(view, "life-cycle-costs-of-the-runs-chosen-again");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
