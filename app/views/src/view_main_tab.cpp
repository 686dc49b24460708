// The main tab view, the main spreadsheet page and the empty main view.
#include "views/view_main_tab.h"

#include "views/data_form_view.h"
#include "views/tree_view_project.h"

#include "document/zq2_doc.h"
#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "shell/zq2_app.h"
#include "spread/ctrl_spread.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"

#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace views {

// Shared by all main tab views: AddPages of the view built last sets it. GetCurrentPage and
// OnPageSwitch treat zero as having no pages.
int g_nMainTabPages = 0;

namespace {

using util::X;
using util::Y;

// The command whose spreadsheet titles fill the list when the active object offers none of its
// own.
constexpr int kDefaultSpreadCommand = 4;

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The map is created on first use, so registering a page during static initialisation does not
// depend on the order of source files.
std::map<std::string, MainTabPageFactory>& PageFactories() {
    static std::map<std::string, MainTabPageFactory> factories;
    return factories;
}

// Pages are told apart by this dynamic property rather than by C++ type, which lets a placeholder
// stand under the name of the page it represents. A null widget gives an empty string, which
// matches no kind.
QString ViewClassOf(const QWidget* w) { return w ? w->property("viewClass").toString() : QString(); }

// Each default looks up the frame or application when it is called, not when it is installed, so
// the services may be set up before either exists.
void InstallDefaults(MainViewServices& s) {
    s.projectReady = [] {
        shell::CMainFrame* frame = shell::GetMainFrame();
        return frame && frame->m_nProjectReady != 0;
    };
    s.reportingRulesetExists = [] {
        shell::CZq2App* app = shell::GetZq2App();
        return app && app->m_pReportKelvoBase != nullptr;
    };
    s.projectTree = []() -> CTreeViewProject* {
        shell::CMainFrame* frame = shell::GetMainFrame();
        return frame ? qobject_cast<CTreeViewProject*>(frame->ProjectTreeView()) : nullptr;
    };
    s.recalcLayout = [] {
        if (shell::CMainFrame* frame = shell::GetMainFrame()) frame->updateGeometry();
    };
    s.setActiveView = [](QWidget* page) {
        if (page) page->setFocus(Qt::OtherFocusReason);
    };
}

// Commands count from 1, and the highest number is itself valid. Zero, used below for "no
// component", therefore fails.
bool ValidCommand(int command) { return command > 0 && command <= KLOOMGetNumCommands(); }

}  // namespace

// Returns the one shared set, filled with the defaults on first use. Callers may replace single
// entries, so users of the set test an entry before calling it.
MainViewServices& MainServices() {
    static MainViewServices s = [] {
        MainViewServices m;
        InstallDefaults(m);
        return m;
    }();
    return s;
}

// Assigning an empty set first drops every replaced entry, including any that InstallDefaults does
// not fill.
void ResetMainViewServices() {
    MainServices() = MainViewServices();
    InstallDefaults(MainServices());
}

// Registering a class again replaces its factory. Views already built keep their pages, since
// AddPages consults the map only during construction.
void RegisterMainTabPage(const std::string& viewClass, MainTabPageFactory factory) {
    PageFactories()[viewClass] = std::move(factory);
}

// ---- placeholder pages ------------------------------------------------------------------

CMainTabPlaceholder::CMainTabPlaceholder(const QString& viewClass, shell::CZq2Doc* document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    setObjectName(viewClass);
    setProperty("viewClass", viewClass);
}

// ---- the page table ---------------------------------------------------------------------

std::vector<MainTabPageRow> MainTabPageTable(int module) {
    using namespace shell;
    // Row order is tab order. A row holds the caption's index in string group 2, the page class,
    // the address of its display switch and whether it needs 3D objects. Because the address is
    // stored, AddPages reads the switch's value at the time it builds the tabs.
    switch (module) {
    case 0:
        return {{7, "CViewMainGrid", &g_bDisplaySiteGridTab, false},
                {1, "CDataFormView", &g_bDisplaySiteDetailsTab, false},
                {0, "CViewBuildingReport", &g_bDisplaySiteReportTab, false}};
    case 1:
        return {{3, "CView2DGeometry", &g_bDisplayShell2DGeometryTab, false},
                {2, "CViewGeometry", &g_bDisplayShell3DGeometryTab, true},
                {7, "CViewMainGrid", &g_bDisplayShellGridTab, false},
                {1, "CDataFormView", &g_bDisplayShellDetailsTab, false},
                {0, "CViewBuildingReport", &g_bDisplayShellReportTab, false}};
    case 2:
        return {{4, "CView2DGeometry", &g_bDisplayLoads2DGeometryTab, false},
                {7, "CViewMainGrid", &g_bDisplayLoadsGridTab, false},
                {1, "CDataFormView", &g_bDisplayLoadsDetailsTab, false},
                {0, "CViewBuildingReport", &g_bDisplayLoadsReportTab, false}};
    case 3:
        return {{8, "CViewRefrigDiagram", &g_bDisplayRefrigerationSchematicTab, false},
                {5, "CViewCompDiagram", &g_bDisplayWaterHVACSchematicTab, false},
                {7, "CViewMainGrid", &g_bDisplayWaterHVACGridTab, false},
                {1, "CDataFormView", &g_bDisplayWaterHVACDetailsTab, false},
                {0, "CViewBuildingReport", &g_bDisplayWaterHVACReportTab, false}};
    case 4:
        return {{6, "CViewAirSystem", &g_bDisplayAirHVACSystemDiagramTab, false},
                {7, "CViewMainGrid", &g_bDisplayAirHVACGridTab, false},
                {1, "CDataFormView", &g_bDisplayAirHVACDetailsTab, false},
                {0, "CViewBuildingReport", &g_bDisplayAirHVACReportTab, false}};
    case 5:
        return {{7, "CViewMainGrid", &g_bDisplayUtilityGridTab, false},
                {1, "CDataFormView", &g_bDisplayUtilityDetailsTab, false},
                {0, "CViewBuildingReport", &g_bDisplayUtilityReportTab, false}};
    // An unknown module gives no rows, and so a view without tabs.
    default: return {};
    }
}

// ---- the main tab view --------------------------------------------------------------------

CViewMainTab::CViewMainTab(shell::CZq2Doc* document, int module, QWidget* parent) : QWidget(parent) {
    setProperty("viewClass", QStringLiteral("CViewMainTab"));
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    // A negative module means "take the current one": the module being created if there is one,
    // otherwise the input module. With -1 for the module being created and 2 for the input module,
    // the result is 2.
    if (module < 0) module = shell::g_nModuleBeingCreated >= 0 ? shell::g_nModuleBeingCreated : shell::g_nInputModule;
    m_nModule = module;
    AddPages(document);
    // Connected only after AddPages, because adding the first tab already emits currentChanged,
    // and OnPageSwitch would then run on a half-built view.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnPageSwitch(index); });
}

CViewMainTab::~CViewMainTab() = default;

// Adds a tab for each row of the module's table that passes three tests: its switch is on, its 3D
// objects exist if it needs them, and a reporting ruleset exists if it is the report page.
void CViewMainTab::AddPages(shell::CZq2Doc* document) {
    const bool report = MainServices().reportingRulesetExists && MainServices().reportingRulesetExists();
    for (const MainTabPageRow& row : MainTabPageTable(m_nModule)) {
        if (!row.sw || !*row.sw) continue;
        if (row.needs3DObjects && (!document || document->m_3DObjects.empty())) continue;
        const std::string kind = row.viewClass;
        if (kind == "CViewBuildingReport" && !report) continue;
        QWidget* page = nullptr;
        if (kind == "CViewMainGrid") {
            page = new CViewMainGrid(document);
        } else if (kind == "CDataFormView") {
            page = new CDataFormView();
        } else {
            auto it = PageFactories().find(kind);
            // A missing factory and a factory that returns null end alike: a placeholder takes the
            // tab, so the tabs keep their number and order.
            if (it != PageFactories().end() && it->second) page = it->second(document);
            if (!page) page = new CMainTabPlaceholder(QString::fromStdString(kind), document);
        }
        // Stored as a plain QObject pointer, so a reader of this property must cast it back to the
        // document type.
        page->setProperty("document", QVariant::fromValue(static_cast<QObject*>(document)));
        m_tabs->addTab(page, QString::fromStdString(UI(2, row.caption)));
    }
    g_nMainTabPages = m_tabs->count();
    if (m_tabs->count() >= 2) m_tabs->setCurrentIndex(0);
    // Recorded by hand because the switch signal is not connected yet. Without it the first switch
    // would not know which page to close down.
    m_pActivePage = m_tabs->currentWidget();
}

// The view is registered with the frame before its pages are updated. Only the details and grid
// pages have an initial update; other kinds are passed over.
void CViewMainTab::OnInitialUpdate(shell::CMainFrame* frame) {
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) m_tabs->tabBar()->setFont(*font);
    if (frame) frame->SetMainView(this);
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget* page = m_tabs->widget(i);
        if (auto* form = qobject_cast<CDataFormView*>(page)) form->OnInitialUpdate();
        if (auto* grid = qobject_cast<CViewMainGrid*>(page)) grid->OnInitialUpdate();
    }
}

QWidget* CViewMainTab::GetCurrentPage() const { return g_nMainTabPages > 0 ? m_tabs->currentWidget() : nullptr; }

QStringList CViewMainTab::PageClasses() const {
    QStringList list;
    for (int i = 0; i < m_tabs->count(); ++i) list << ViewClassOf(m_tabs->widget(i));
    return list;
}

// Returns the first match. A module has at most one row of each class, so the match is unique.
QWidget* CViewMainTab::PageOfClass(const QString& viewClass) const {
    for (int i = 0; i < m_tabs->count(); ++i)
        if (ViewClassOf(m_tabs->widget(i)) == viewClass) return m_tabs->widget(i);
    return nullptr;
}

// QTabWidget emits nothing when the index does not change, so reselecting the current tab calls
// the handler directly to run its opening steps again.
void CViewMainTab::SelectPage(int index) {
    if (index == m_tabs->currentIndex())
        OnPageSwitch(index);
    else
        m_tabs->setCurrentIndex(index);
}

// Closes down the page being left, then opens the new one. The order matters, because
// m_pActivePage still names the old page until step 3 overwrites it.
void CViewMainTab::OnPageSwitch(int index) {
    if (g_nMainTabPages <= 0) return;
    QWidget* page = index >= 0 ? m_tabs->widget(index) : nullptr;
    // 1. A details page rebuilds for the active object first.
    if (qobject_cast<CDataFormView*>(page)) util::SendZqMessage(page, util::WM_ZQ_ACTIVEOBJECTCHANGED, 0, 0);
    // 2. The page left is closed down by its kind.
    QWidget* left = m_pActivePage;
    const QString leftKind = ViewClassOf(left);
    // When the current tab is reselected, left equals page and nothing is closed down, though the
    // opening steps below still run.
    if (left && left != page) {
        // Placeholders and other pages without this interface give null here and are left as they
        // are.
        if (auto* steps = dynamic_cast<IMainTabPage*>(left)) {
            if (leftKind == "CView2DGeometry") {
                steps->EndPolygonEditing();
                left->setCursor(Qt::ArrowCursor);
            } else if (leftKind == "CViewBuildingReport") {
                steps->DestroyReportToolbar();
            } else if (leftKind == "CViewGeometry") {
                steps->RememberAndHideLegend();
            } else if (leftKind == "CViewAirSystem") {
                steps->HideToolBars();
            }
        }
    }
    // 3. The new page is the active one.
    m_pActivePage = page;
    // 4. It is opened up by its kind.
    const QString kind = ViewClassOf(page);
    // The cast also accepts a null page, so an index of -1 passes through with an empty kind and
    // no steps.
    auto* steps = dynamic_cast<IMainTabPage*>(page);
    MainViewServices& s = MainServices();
    if (kind == "CView2DGeometry") {
        // The comma keeps both calls under the one if.
        if (steps) steps->MarkJustActivated(), steps->CreateNavigationToolbar();
        if (s.setActiveView) s.setActiveView(page);
    } else if (kind == "CViewGeometry") {
        if (s.setActiveView) s.setActiveView(page);
    } else if (kind == "CViewBuildingReport") {
        if (steps) {
            steps->CreateReportToolbar();
            // The report is generated anew for the active object on each switch to this page.
            const util::ActiveDataObject& active = util::GetActiveDataObject();
            steps->GenerateReport(active.objectClass, active.index);
        }
        if (s.setActiveView) s.setActiveView(page);
    } else if (leftKind == "CView2DGeometry" && left != page) {
        // Reached only when the new page is none of the three kinds above. Going from 2D geometry
        // to the grid recalculates the layout; going from 2D geometry to 3D geometry does not.
        if (s.recalcLayout) s.recalcLayout();
    }
    // Kept outside the chain so that a switch from 2D geometry to the air system page both
    // recalculates the layout and shows the toolbars.
    if (kind == "CViewAirSystem" && steps) steps->ShowToolBarsAgain();
    // The 1 arrives as the code of CViewMainGrid::OnActiveObjectChanged and lets a heading in the
    // project tree fill the spreadsheet list; with any other code that case is not taken.
    if (qobject_cast<CViewMainGrid*>(page)) util::PostZqMessage(page, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1, 0);
}

// Passes the messages sent to this view on to the current page. True means the message was
// consumed and its answer set; false lets QWidget handle the event.
bool CViewMainTab::HandleMessage(QEvent* e) {
    using namespace util;
    ZqMessageEvent* m = AsZqMessage(e);
    if (!m) return false;
    const QEvent::Type t = m->type();
    QWidget* page = GetCurrentPage();
    const QString kind = ViewClassOf(page);
    if (t == WM_ZQ_REDRAWFORM) {
        if (page) SendZqMessage(page, t, m->wParam(), m->lParam());
        // The answer is 1 with or without a page, and whatever the page answers is dropped.
        m->setAnswer(1);
        return true;
    }
    if (t == WM_ZQ_ACTIVEOBJECTCHANGED) {
        // The page's own answer is returned, or 0 without a page. The lParam is not passed on.
        m->setAnswer(page ? SendZqMessage(page, t, m->wParam(), 0) : 0);
        return true;
    }
    if (t == WM_ZQ_DATACHANGED) {
        // Unlike the active object message, the answer without a page is 1.
        m->setAnswer(page ? SendZqMessage(page, t, m->wParam(), m->lParam()) : 1);
        return true;
    }
    if (t == WM_ZQ_GEOMETRYCHANGED) {
        // Only the two geometry pages get this message, and it is posted to them, so the answer of
        // 1 says nothing about the page having dealt with it.
        if (kind == "CView2DGeometry" || kind == "CViewGeometry") PostZqMessage(page, t, m->wParam(), m->lParam());
        m->setAnswer(1);
        return true;
    }
    if (t == WM_ZQ_PRINT || t == WM_ZQ_PRINTPREVIEW) {
        if (kind == "CView2DGeometry" || kind == "CViewAirSystem" || kind == "CViewCompDiagram" || kind == "CViewBuildingReport" ||
            kind == "CViewGeometry" || kind == "CViewRefrigDiagram")
            PostZqMessage(page, t, m->wParam(), m->lParam());
        m->setAnswer(1);
        return true;
    }
    return false;
}

bool CViewMainTab::event(QEvent* e) {
    if (HandleMessage(e)) return true;
    return QWidget::event(e);
}

// The tab widget is in no layout, so it has to be fitted to the view by hand at every resize.
void CViewMainTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_tabs->setGeometry(rect());
}

// ---- the main spreadsheet page ---------------------------------------------------------------

CViewMainGrid::CViewMainGrid(shell::CZq2Doc*, QWidget* parent) : QWidget(parent) {
    setProperty("viewClass", QStringLiteral("CViewMainGrid"));
    // The spreadsheet knows its host: its fill clears the main refresh flag.
    setProperty("zqMainSpreadView", true);
    setFocusPolicy(Qt::ClickFocus);
}

CViewMainGrid::~CViewMainGrid() = default;

// Pairs each title in the list with its spreadsheet value. Before the controls exist the result is
// empty.
std::vector<std::pair<std::string, int>> CViewMainGrid::ConfigEntries() const {
    std::vector<std::pair<std::string, int>> entries;
    if (!m_pConfigList) return entries;
    for (int i = 0; i < m_pConfigList->count(); ++i)
        entries.emplace_back(m_pConfigList->itemText(i).toStdString(), m_pConfigList->itemData(i).toInt());
    return entries;
}

bool CViewMainGrid::LabelShown() const { return m_pConfigList && m_pConfigList->count() >= 2; }

// Appends to the list without clearing it, so a caller that wants a fresh list clears it first.
// m_pConfigList must already exist. The value of each spreadsheet becomes the item data next to
// its title.
void CViewMainGrid::AddEntries(int command, int type, bool prefixed) {
    CSKZqMainSpreadEntryArray* e = nullptr;
    if (!Formvane_GetMainSpreadArrays(command, type, &e) || !e) return;
    const char* name = shell::GetComponentTypeString(command);
    // The component name is put in front only where the component has several spreadsheets: two
    // titles become "name - first" and "name - second", while a single title stands alone.
    const bool prefix = prefixed && e->m_texts.size() >= 2;
    // Stops at the shorter of the two arrays, so a title without a value is not added.
    for (std::size_t i = 0; i < e->m_texts.size() && i < e->m_values.size(); ++i) {
        const std::string title = prefix ? std::string(name ? name : "") + " - " + e->m_texts[i] : e->m_texts[i];
        m_pConfigList->addItem(QString::fromStdString(title), e->m_values[i]);
    }
}

// Builds the controls once, at the first paint where the project and its data are ready. Until
// then it returns false without having changed anything, and the next paint tries again.
bool CViewMainGrid::CreateControls() {
    if (!m_bFirstDraw) return true;
    MainViewServices& s = MainServices();
    if (!(s.projectReady && s.projectReady()) || !ValidCommand(1) || VetraDataValid() == 0) return false;
    // Override cursors stack, so this one must be matched by the restore at the end. There is no
    // return in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 1. The configuration list.
    m_pConfigList = new QComboBox(this);
    m_pConfigList->setProperty("zqControlId", kConfigListId);
    m_pConfigList->setEditable(false);
    m_pConfigList->setGeometry(X(150), X(25), X(350), m_pConfigList->sizeHint().height());
    // Fits as many rows as Y(350) holds at the height of the closed box: 350 / 24 gives 14. Both
    // inner limits of 1 guard against a zero, one as divisor and one as row count.
    m_pConfigList->setMaxVisibleItems(std::max(1, Y(350) / std::max(1, m_pConfigList->sizeHint().height())));
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) m_pConfigList->setFont(*font);
    // 2. Its entries: the active component's main spreadsheets, else those
    // of command 4 (the spreadsheet is then not defined).
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    // Only an object of kind 1 stands for a component. Anything else gives 0, which ValidCommand
    // rejects, and the default command is used.
    const int command = active.kind == 1 ? active.objectClass : 0;
    CSKZqMainSpreadEntryArray* e = nullptr;
    if (ValidCommand(command) && Formvane_GetMainSpreadArrays(command, active.componentType, &e) && e) {
        AddEntries(command, active.componentType, false);
        m_bSpreadDefined = m_pConfigList->count() > 0;
    } else {
        AddEntries(kDefaultSpreadCommand, -1, false);
        m_bSpreadDefined = false;
    }
    if (m_pConfigList->count() > 0) m_pConfigList->setCurrentIndex(0);
    // activated is emitted for choices made by the user, not for setCurrentIndex, so filling the
    // list in code does not reload the spreadsheet.
    connect(m_pConfigList, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (m_pSpread) m_pSpread->LoadSpreadData(this, -1);
    });
    // 3. The spreadsheet.
    m_pSpread = new spread::CZqCtrlSpread(this);
    const QRect r(QPoint(X(20), X(65)), QPoint(width() - X(20), height() - X(25)));
    m_pSpread->Create(r, this, kSpreadId, kConfigListId, kMainSpreadKey, 1, Y(19), 0, 0, true, false);
    // The kit's own clipboard handling stays off: copy and paste go through
    // the control's own block routines. Boolean property 29 off.
    m_pSpread->SetBool(29, false);
    // 4. Created.
    m_bFirstDraw = false;
    PlaceSpread();
    UpdateShownControls();
    QApplication::restoreOverrideCursor();
    return true;
}

// Leaves X(20) free on the left and right, X(65) above for the list and X(25) below, which is
// where X(40) and X(90) come from. A window smaller than the margins gives a size of zero, not a
// negative one.
void CViewMainGrid::PlaceSpread() {
    if (m_bFirstDraw || !m_pSpread) return;
    m_pSpread->setGeometry(X(20), X(65), std::max(0, width() - X(40)), std::max(0, height() - X(90)));
}

// What the paint shows: the list with its label only for two or more
// entries; the spreadsheet only when one is defined (else the list is
// emptied and the message drawn).
void CViewMainGrid::UpdateShownControls() {
    // Before the first draw neither the list nor the spreadsheet exists.
    if (m_bFirstDraw) return;
    m_pConfigList->setVisible(m_pConfigList->count() >= 2);
    if (m_bSpreadDefined) {
        m_pSpread->show();
    } else {
        m_pConfigList->clear();
        m_pConfigList->hide();
        m_pSpread->hide();
    }
}

// Controls are created from within the paint. If that is not possible yet, nothing is drawn and
// the view stays empty.
void CViewMainGrid::paintEvent(QPaintEvent*) {
    if (m_bFirstDraw && !CreateControls()) return;
    QPainter p(this);
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) p.setFont(*font);
    p.setPen(palette().color(QPalette::WindowText));
    const int baseline = X(25) + Y(4);
    if (LabelShown()) {
        const QString label = QString::fromStdString(UI(30, 0));
        // The width is measured to align the label on the right: it ends at X(145), just short of
        // the list at X(150), whatever the length of the text.
        const int w = p.fontMetrics().horizontalAdvance(label);
        // drawText expects the baseline, so the font's ascent is added to the top position.
        p.drawText(X(145) - w, baseline + p.fontMetrics().ascent(), label);
    }
    if (!m_bSpreadDefined) p.drawText(X(20), X(65) + p.fontMetrics().ascent(), QString::fromLatin1(kNoSpreadText));
}

void CViewMainGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceSpread();
}

// Brings the list and the spreadsheet in line with the active object. Returns 0 while the controls
// do not exist, because creation picks up the active object itself, and 1 otherwise.
int CViewMainGrid::OnActiveObjectChanged(int code) {
    if (m_bFirstDraw) return 0;
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    const int command = active.kind == 1 ? active.objectClass : 0;
    // -1 asks for no particular row. Only a component's own spreadsheets set it, to the index of
    // the active object.
    int toSelect = -1;
    bool filled = false;
    CSKZqMainSpreadEntryArray* e = nullptr;
    // Here filled stays false, so the list and the user's choice in it survive a move between
    // objects of the same command.
    if (command > 0 && command == m_pSpread->Current().command) {
        // 1. The command shown: refill only when the editing permission
        // changed or a closed dialog asked for it; then move the row.
        if (util::IsDetailedEditAllowed(0) != m_pSpread->EditAllowed() || screens::g_bRefreshMainSpread)
            m_pSpread->LoadSpreadData(this, active.index);
        m_pSpread->SelectReference(active.index, false);
        m_pSpread->RestoreSelection(true);
    } else if (active.kind == 1 && Formvane_GetMainSpreadArrays(command, active.componentType, &e) && e) {
        // 2. The component's own spreadsheets.
        m_pConfigList->clear();
        AddEntries(command, active.componentType, false);
        toSelect = active.index;
        filled = true;
    } else if (active.kind == 0 && code == 1 && MainServices().projectTree && MainServices().projectTree()) {
        // 3. A heading: the spreadsheets of the commands of its children.
        CTreeViewProject* tree = MainServices().projectTree();
        QTreeWidgetItem* item = tree->currentItem();
        // True until a child with spreadsheets turns up. The old list is cleared at that moment,
        // before the first new entries go in.
        bool first = true;
        // The project item at the root is excluded, so selecting it empties the list.
        if (item && item->childCount() > 0 && item != tree->ProjectItem()) {
            for (int i = 0; i < item->childCount(); ++i) {
                const int key = CTreeViewProject::ItemKey(item->child(i));
                if (util::GetDataObjectKeyKind(key) != 1) continue;
                const int c = util::GetDataObjectKeyClass(key);
                // The key holds an index within the command, while the component type is looked up
                // by overall reference. If a command's first reference is 12, index 3 becomes 15.
                const int ref = util::GetDataObjectKeyIndex(key) + VetraExpGetFirstCommandReference(c);
                const int type = CindrelGetComponentType(ref, -1, 0, -1);
                CSKZqMainSpreadEntryArray* ce = nullptr;
                // Entries without values are skipped here, which makes reading m_values[0] valid
                // further down.
                if (!Formvane_GetMainSpreadArrays(c, type, &ce) || !ce || ce->m_values.empty()) continue;
                if (first) {
                    m_pConfigList->clear();
                    first = false;
                } else if (m_pConfigList->findData(ce->m_values[0]) >= 0) {
                    // Several children often share a command and type. The first value already
                    // being in the list shows that the set was added, so three like children give
                    // one set of entries.
                    continue;
                }
                AddEntries(c, type, true);
            }
        }
        // No child had a spreadsheet, so the old entries are still there and must go. The empty
        // list then marks the spreadsheet as undefined below.
        if (first) m_pConfigList->clear();
        filled = true;
    } else {
        // 4. Nothing to show.
        m_pSpread->SetCurrentCommand(-1);
        m_bSpreadDefined = false;
    }
    if (filled) {
        // 5. The entries found fill the spreadsheet.
        if (m_pConfigList->count() > 0) {
            m_pConfigList->setCurrentIndex(0);
            m_bSpreadDefined = true;
            // Loaded explicitly, because setting the index in code does not trigger the list's
            // activated handler.
            m_pSpread->LoadSpreadData(this, toSelect);
        } else {
            m_bSpreadDefined = false;
        }
    }
    // 6. The view takes the focus and is drawn again.
    UpdateShownControls();
    setFocus(Qt::OtherFocusReason);
    update();
    return 1;
}

// Answers three messages and leaves all others to QWidget. Both data messages reload the
// spreadsheet only when one is defined.
bool CViewMainGrid::HandleMessage(QEvent* ev) {
    using namespace util;
    ZqMessageEvent* m = AsZqMessage(ev);
    if (!m) return false;
    const QEvent::Type t = m->type();
    if (t == WM_ZQ_ACTIVEOBJECTCHANGED) {
        m->setAnswer(OnActiveObjectChanged(static_cast<int>(m->wParam())));
        return true;
    }
    if (t == WM_ZQ_DATACHANGED) {
        if (!m_bFirstDraw && m_bSpreadDefined) m_pSpread->LoadSpreadData(this, -1);
        m->setAnswer(1);
        return true;
    }
    if (t == WM_ZQ_QMRESTOREDEFAULT) {
        // Set ahead of the early return, so the sender gets 0 in either case.
        m->setAnswer(0);
        if (m_bFirstDraw || GetActiveDataObject().kind != 1) return true;
        const int dbid = static_cast<int>(m->lParam());
        const int command = Extora_DBIDToCommand(dbid);
        // Elements count from 1: with a first reference of 40, element 3 gives 42. Element 0 or an
        // invalid command gives -1.
        const int element = static_cast<int>(m->wParam());
        const int reference =
            element != 0 && ValidCommand(command) ? VetraExpGetFirstCommandReference(command) + element - 1 : -1;
        RestoreDefaultValue(dbid, reference);
        // The changes are processed first. The refresh follows only if that succeeded and
        // immediate evaluation is on.
        screens::ScreenServices& s = screens::Services();
        if (s.processVetraMods && s.processVetraMods(this, true) && g_bImmediateEvaluation && s.refreshAfterVetraMods)
            s.refreshAfterVetraMods(false, false);
        // Reloaded last, so that the cells show the values as they are after the restore and any
        // evaluation.
        if (m_bSpreadDefined) m_pSpread->LoadSpreadData(this, -1);
        return true;
    }
    return false;
}

// Copy and paste do nothing before the first draw, when there is no spreadsheet yet.
void CViewMainGrid::OnEditCopy() {
    if (!m_bFirstDraw) m_pSpread->CopyCells();
}

void CViewMainGrid::OnEditPaste() {
    if (!m_bFirstDraw) m_pSpread->PasteCells();
}

bool CViewMainGrid::event(QEvent* e) {
    if (HandleMessage(e)) return true;
    return QWidget::event(e);
}

// ---- the empty main view --------------------------------------------------------------------

CViewBlank::CViewBlank(QWidget* parent) : QWidget(parent) {
    setProperty("viewClass", QStringLiteral("CViewBlank"));
    m_brush = util::GetSystemColor(util::SystemColor::ButtonShadow);
}

// A null frame is accepted; the view is then not registered as the main view.
void CViewBlank::OnInitialUpdate(shell::CMainFrame* frame) {
    if (frame) frame->SetMainView(this);
}

void CViewBlank::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Fills just the part that needs repainting, not the whole view.
    p.fillRect(e->rect(), m_brush);
}

}  // namespace views
