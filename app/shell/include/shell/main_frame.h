// The program's single top-level window. On its first creation it loads the
// program-wide data every screen needs; it holds the status bar, the main
// toolbar, the navigation bar with the module buttons and four docking bars,
// switches the two program modes and the six input modules, routes the
// program's private messages between views, trees and dialogs, opens help and
// builds the data items' quick menu, and serves the tool commands.
#pragma once

#include "shell/frame_commands.h"
#include "shell/frame_services.h"
#include "util/zq_messages.h"

#include <QColor>
#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <cstdint>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;

namespace util {
class CVetraDataBar;
}

namespace shell {

class CZq2Doc;
class CZqNavBar;
class CNavButton;

// Bar identifiers (the bars' object names are these numbers).
inline constexpr int kToolBarId = 59392;
inline constexpr int kStatusBarId = 59393;
inline constexpr int kNavigationBarId = 32795;
inline constexpr int kProjectTabsBarId = 32874;
inline constexpr int kDataWindowBarId = 32875;
inline constexpr int kResultsTreesBarId = 32876;
inline constexpr int kResultsActionsBarId = 32904;

// The buttons of the main toolbars (0 = separator).
const std::vector<int>& MainToolbarButtons(int toolbarId);
// The module commands of the navigation toolbars (141: six, 381: four).
const std::vector<int>& NavigationToolbarButtons(int toolbarId);
// The module of each navigation button of an edition, in bar order.
std::vector<int> ModulesOfEdition(int edition);

// The 21 colours of the program's palette, in order (the grid control draws with it).
const std::vector<QColor>& ApplicationPaletteColors();

// Help context ids the main help serves under another id.
void MapHelpContextID(unsigned long& id);
// The contents page of a help kind (0 engine, 1 wizard, 2 main): the
// configured file, an HTML page in place of compiled help.
std::string HelpFileOfKind(int kind);
// The topic page of a context id in the help set's context map (the file
// beside the contents page with the extension ".map", lines "<id> <page>"),
// or empty.
std::string HelpTopicOfContext(const std::string& helpFile, unsigned long id);
// The expression debug file of a project: the ".zq2" path (under 250
// characters) without its extension followed by " - ExpDump.txt"; else empty.
std::string ExpDebugFileName(const std::string& projectPath);
// The CSV file a weather file is exported to: its extension replaced by
// ".csv" (appended when it has none); empty when that is the weather file itself.
std::string WeatherCsvPath(const std::string& weatherPath);

// The quick menu's state, left for the quick-menu commands.
struct QuickMenuState {
    int keywordHelpId = 0;
    int commandHelpId = 0;
    int dbid = 0;
    int arrayIndex = -1;
    int dataMode = -1;  // 1 input-language keyword, else building-database property
    std::string itemName;
    int reference = -1;
    int parameterFlag = 0;
    int interfaceMode = 0;
    int recordFlag = 0;
    int keywordHelpAvailable = 0;
    int commandHelpAvailable = 0;
    int restoreDefaultAvailable = 0;
};
extern QuickMenuState g_quickMenu;
// The quick menu's restore-default switch (off while the wizard navigation runs its dialogs).
extern int g_bQuickMenuRestoreDefault;

// What the quick menu reads of a control: the help record the bound controls
// send, with the fields the quick menu needs beyond it.
struct QuickMenuRecord {
    util::ControlHelpRecord help;
    int arrayIndex = -1;
    int dataMode = 0;       // 1 input-language keyword
    bool restorable = false;
    int lastFlag = 0;
};

// One item of a built popup (what a test checks instead of opening it).
struct PopupItem {
    int id = 0;             // 0 separator or submenu
    std::string text;
    bool enabled = true;
    std::vector<PopupItem> children;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creation: the first creation's data loads, the bars. 0, or -1 when the
    // status bar or a toolbar cannot be made.
    int OnCreate();
    FrameServices m_services;

    // ---- documents and views ----
    void SetDocument(CZq2Doc* document) { m_document = document; }
    CZq2Doc* GetActiveDocument() const;
    void SetMainView(QWidget* view);
    QWidget* GetMainView() const { return m_pMainView; }
    void PostToActiveView(QEvent::Type msg, util::ZqWParam w = 0, util::ZqLParam l = 0);
    util::ZqResult SendToActiveView(QEvent::Type msg, util::ZqWParam w = 0, util::ZqLParam l = 0);
    void SetStatusText(const char* text);
    QString StatusText() const;
    void SetDocumentModified(bool modified);
    void RefreshProjectTabs();
    void ReactivateMainView();
    void SelectProjectTabView(const char* which);
    // Looks for utility-rate updates of the project (null: the open
    // document's) through the frame's rate-update service.
    void CheckForUtilityRateUpdates(const char* projectPath, bool ask);
    void EnableActionButton(int buttonId, bool enable);
    void EndTabViewEditing(bool destroyZoneBars, QWidget* view);
    // The view the Edit commands go to: the current page of a tabbed main
    // view, else the main view itself.
    QWidget* EditCommandView() const;
    void QueueActiveObject(int kind, int objectClass, int index, QObject* notify, int code);

    // ---- modes and modules ----
    void SetProgramMode(int mode, int module, bool force);
    void SetInputModule(int module, bool force);
    void ShowResultsView();
    void OnResultsOutputMode();
    void OnInputMode() { SetProgramMode(0, -1, true); }
    void OnModule(int module) { SetInputModule(module, true); }
    void OnResultsActionButton();
    void SwitchToWizardEditMode(bool ask);
    void SwitchToDetailedEditMode(bool ask);
    void OnModeHelp();

    // ---- commands ----
    QAction* Action(int id) const;
    // The command's action (made once): its menu text, the shortcut the text
    // names after its tab, the command run when triggered.
    QAction* MakeAction(int id);
    // Runs a command as its menu item or button would (nothing when disabled
    // or without a handler).
    void RunCommand(int id);
    // Gives a command of another subsystem its handler; it is then enabled
    // by its rule.
    void RegisterCommandHandler(int id, std::function<void()> handler);
    // An enable rule for a command outside the frame's table that has a
    // handler (without one, a handler alone enables it).
    void SetCommandUpdateRule(int id, std::function<bool()> enabled) { m_updateRules[id] = std::move(enabled); }
    // The state a command shows and obeys (table rule, owner rule, run guard).
    CommandUi CommandUiOf(int id, const CommandState& s) const;
    // The check mark of a handler's command (a control bar's visibility).
    void SetCommandCheckRule(int id, std::function<bool()> checked) { m_checkRules[id] = std::move(checked); }
    CommandState CurrentCommandState() const;
    // Applies the enable and check rules to every action (nothing while
    // automatic enabling is off).
    void UpdateCommandUi();
    // Automatic enabling of the frame's commands (the idle pass and the
    // pass before a menu shows); a view switches it off while it tracks a
    // popup menu of its own.
    bool m_bAutoMenuEnable = true;
    int MenuResource() const { return m_menuResource; }

    // ---- saving, printing, compliance report ----
    void OnFileSaveAs();
    void SaveProject();
    void FileSave();
    void OnPrint(int command);
    util::ZqResult OnViewComplianceReport(int kind);
    // The compliance report file of a kind and variant (empty until the
    // compliance subsystem gives it).
    std::function<std::string(int kind, int variant)> m_complianceReportFileName;
    void OnReinitDialogs();
    void OnReinitAirSystemDiagrams();
    void OnPolygonDialog();

    // ---- help ----
    virtual void ShowHelp(unsigned long helpContextId, unsigned command, bool flag);
    util::ZqResult OnShowHelp(util::ZqWParam w, util::ZqLParam l, const util::ControlHelpRecord* record);
    util::ZqResult OnHelpGroupMenu(int group, QWidget* button);
    void ShowHelpGroupItem(int n);
    util::ZqResult OnQuickMenu(const QuickMenuRecord* record);
    bool AddHelpMenus(QMenu* popup, const QuickMenuRecord* record, bool noSeparator);
    void OnHelpContents(int kind);
    void OnWizardHelp();
    void OnBuildHelpTree();
    // Opens a help kind's page: kind 0 engine, 1 wizard, 2 main; id 0 the
    // contents page, else the page the context map gives. False when it fails.
    bool HtmlHelp(int kind, unsigned long id);
    int m_nHelpFileKind = 2;
    int m_nHelpWindowsClosed = 0;  // how often the open help windows were closed
    bool m_bWizardScreenRunning = false;
    bool m_bSkylightSetupRunning = false;
    std::vector<std::string> m_keywordHelpTargets, m_commandHelpTargets;
    std::vector<long> m_helpGroupIds;
    std::vector<std::string> m_helpGroupTitles;
    // The last popup the frame built and where it opens (tests read these;
    // the popup itself opens only when m_bShowPopups is set).
    std::vector<PopupItem> m_lastPopup;
    QPoint m_lastPopupPos;
    bool m_lastPopupRightAligned = false;
    bool m_bShowPopups = true;

    // ---- tools ----
    void ReevaluateAllDependencies(bool ask);
    void OnExpDependencyList();
    void OnExpDebugFile();
    std::string m_expDebugFileName;  // the name passed last
    void WriteInputDetails(int flag);
    void OnDuplicateProperties();
    void OnViewSimulationOutput();
    void WriteDatabaseDetails(const char* suffix);
    void OnDBIDInfo();
    void ExportWeatherToCSV();
    void OnRangeCheck();
    void OnEliminateLikes();
    void OnSpeedTest(int mode);
    void OnWebLink(int command);
    void OnOrlimoCSVSummary();

    // Opens the first of the dropped files as one named on the command line.
    bool OpenDroppedFile(const QList<QUrl>& urls);

    // ---- first paint ----
    void OnFirstPaint();
    // The analyses the start-up options may ask for (given by their subsystem).
    std::function<void(const std::string& directives)> m_performDEERProcessing;
    std::function<void()> m_generateSkyCalcWeatherFiles;
    // Posts a command to the frame (it runs from the event loop).
    void PostCommand(int id);
    // Gives a message of another subsystem its handler at the frame.
    void RegisterMessageHandler(QEvent::Type type,
                                std::function<util::ZqResult(util::ZqWParam, util::ZqLParam)> handler) {
        m_messageHandlers[type] = std::move(handler);
    }
    // The handler given for the message (empty when none), so that a
    // subsystem can add its reaction to another's.
    std::function<util::ZqResult(util::ZqWParam, util::ZqLParam)> MessageHandler(QEvent::Type type) const {
        const auto it = m_messageHandlers.find(type);
        return it == m_messageHandlers.end() ? nullptr : it->second;
    }

    // ---- bars ----
    QStatusBar* StatusBarWidget() const;
    QToolBar* MainToolBar() const { return m_wndToolBar; }
    CZqNavBar* NavBar() const { return m_wndNavBar; }
    QDockWidget* ProjectTabsBar() const { return m_wndProjectTabs; }
    QTabWidget* ProjectTabs() const { return m_projectTabs; }
    QDockWidget* ResultsTreesBar() const { return m_wndResultsTrees; }
    QTabWidget* ResultsTrees() const { return m_resultsTrees; }
    QDockWidget* ResultsActionsBar() const { return m_wndResultsActions; }
    util::CVetraDataBar* DataWindowBar() const { return m_wndDataBar; }
    CNavButton* ModuleButton(int module) const { return m_pModuleButtons[module]; }
    QWidget* ProjectTreeView() const { return m_pProjectTree; }
    // The docked bars of the left side get their designed widths (X(220));
    // run once the window is first shown.
    void ApplyBarWidths();
    // The recent projects of the File menu, from the application's list.
    void UpdateRecentFileMenu();
    void OpenRecentFile(const std::string& path);
    const QList<QAction*>& RecentFileActions() const { return m_recentActions; }
    QWidget* ActionButtonsView() const { return m_pActionButtons; }
    QWidget* RunsTreeView() const { return m_pRunsTree; }
    QWidget* ResultsActionView() const { return m_pResultsActionView; }
    // The default size and docking side of a bar as created.
    struct BarPlacement {
        QSize size;
        Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
    };
    BarPlacement DefaultPlacement(int barId) const;
    // Whether a bar is visible (the frame's own flag; it does not need a shown window).
    bool IsBarVisible(int barId) const;
    void ShowBar(int barId, bool show);
    // Remembered visibility per mode.
    bool m_bNavBarShown = true, m_bProjectTabsShown = true, m_bDataWindowShown = true;
    bool m_bResultsTreesShown = true, m_bResultsActionsShown = true;

    // Action buttons switched on and off (button id -> enabled) when no window
    // of the subsystem carries them yet.
    std::map<int, bool> m_actionButtonState;

    // The library-link answers (component references already confirmed):
    // the one list of confirmed library-link breaks the data screens share.
    std::vector<long> m_libraryLinkAnswers;

    // ---- component services (their bodies are in app/editing) ----
    // Every edit and every creation of a component goes through these.
    int PromptRequiredInputs(int command, int typeValue, QWidget* parent, bool forceType, int component,
                             bool dynamic, bool newComponent);
    int ConfirmLibraryLinkBreak(QWidget* parent, int component);
    void ClearLibraryLinkBreak(int component);
    bool CheckComponentTypeChange(int command, int newType, QWidget* parent, int component);
    void ProcessSymbolModifications(const std::int32_t* mods);
    int ProcessRequiredInputs(QWidget* parent, int component, bool refreshTree);
    bool ProcessVetraMods(QWidget* parent, bool confirm);
    void RefreshDataScreens();
    void RefreshAfterVetraMods(bool forceGeometry, bool forceTree);
    int InvalidateGeometry(const void* ignored, bool reload);
    int ProcessFlaggedComponents(QWidget* parent, int command, bool refresh);
    void ProcessFlaggedComponentsOfCommands(QWidget* parent, int command, const std::vector<int>& commands,
                                            bool refresh);
    bool CreateDefaultComponent(int command, QWidget* parent);
    int CreateComponent(int command, QWidget* parent, bool openProperties, int dialogOption1, int dialogOption2);
    int CreateNamedComponent(int command, QWidget* parent, std::string& name, int typeValue,
                             const std::vector<int>& keywords, const std::vector<float>& values,
                             const std::vector<int>& arrayIndexes, const std::vector<int>& kinds);
    int CreateComponentFromLibrary(int command, QWidget* parent, bool keepSelection, int libraryOption);
    // A window program's glazing report imported as a GLASS-TYPE-CODE with a
    // GLASS-TYPE referring to it: non-zero when the report was converted.
    int ImportWindowReportFile(QWidget* parent);
    bool DeleteComponent(int command, int component);
    int EditComponentLink(int command, int component);
    int SaveComponentToLibrary(int command, int component);
    int EnsurePrerequisiteComponents(int command, QWidget* parent);
    int EnsureTabbedDialogPrerequisites(int& command, int dialogId, int tab, QWidget* parent);
    // The view the frame remembers for edits (a data form view takes it).
    QPointer<QWidget> m_pRememberedView;
    // Runs a dialog of the component services through the frame's runModal.
    int RunServiceDialog(QDialog& dialog);
    int m_nProjectReady = 0;
    std::string m_batchFiles[3];
    // The view-drawing flag: 0 while a batch runs (the views draw nothing), else 1.
    int m_nDrawViews = 1;

protected:
    bool event(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void CreateActions();
    void BuildMenus();
    int CreateStatusBar();
    int CreateMainToolBar();
    int CreateNavigationBar();
    int CreateControlBars();
    // False when start-up cannot go on (a screen-definition file missing or
    // damaged, with the message shown).
    bool LoadProgramData();
    bool CreatePalette();
    QWidget* CreateWindowOf(const std::string& className);
    void ReplaceMainView(QWidget* view);
    util::ZqResult OnActiveObjectChanged(int code);
    util::ZqResult OnConfirmShellChange(util::ZqWParam objectIndex, long dbid);
    util::ZqResult HandleMessage(util::ZqMessageEvent* m);
    int ReadProjectInt(const char* property, int& value) const;
    int StoreProjectInt(const char* property, int value);
    void ShowPopup(QMenu* menu, int left, int top, int right);
    int Message(const std::string& text, unsigned style, const char* caption = nullptr);
    std::string UIText(int group, int index) const;
    QDockWidget* DockOf(int barId) const;

    CZq2Doc* m_document = nullptr;
    QPointer<QWidget> m_pMainView;

    // Pending active object.
    bool m_bActiveObjectPending = false;
    int m_nPendingKind = 0, m_nPendingClass = 0, m_nPendingIndex = 0;
    QPointer<QObject> m_pPendingNotify;
    int m_nPendingCode = 0;
    // Quick-menu item position.
    int m_nQuickMenuDBID = 0, m_nQuickMenuRight = 0, m_nQuickMenuLeft = 0, m_nQuickMenuTop = 0;

    QLabel* m_statusPane = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    CZqNavBar* m_wndNavBar = nullptr;
    QDockWidget* m_wndProjectTabs = nullptr;
    QTabWidget* m_projectTabs = nullptr;
    util::CVetraDataBar* m_wndDataBar = nullptr;
    QDockWidget* m_wndResultsTrees = nullptr;
    QTabWidget* m_resultsTrees = nullptr;
    QDockWidget* m_wndResultsActions = nullptr;
    QWidget* m_pProjectTree = nullptr;
    QWidget* m_pActionButtons = nullptr;
    QWidget* m_pReportsTree = nullptr;
    QWidget* m_pRunsTree = nullptr;
    QWidget* m_pResultsActionView = nullptr;
    CNavButton* m_pModuleButtons[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::map<int, BarPlacement> m_placements;
    bool m_barWidthsApplied = false;
    // The File menu's recent files, in place of "Recent File" (57616).
    QMenu* m_recentMenu = nullptr;
    QList<QAction*> m_recentActions;
    std::map<int, bool> m_barVisible;

    std::map<int, QAction*> m_actions;
    bool m_bActionsCreated = false;
    std::map<int, std::function<void()>> m_handlers;
    std::map<int, std::function<bool()>> m_updateRules;
    std::map<int, std::function<bool()>> m_checkRules;
    bool HandlerEnabled(int id) const;
    std::map<int, std::function<util::ZqResult(util::ZqWParam, util::ZqLParam)>> m_messageHandlers;
    int m_menuResource = 128;
    QTimer* m_idleTimer = nullptr;
    bool m_bWriteInputFirstUse = true;
};

// The thread's main window when it is a CMainFrame, else null.
CMainFrame* GetMainFrame();
void SetMainFrame(CMainFrame* frame);
// PostToActiveView on the main frame when there is one.
void PostToMainFrameActiveView(QEvent::Type msg, util::ZqWParam w = 0, util::ZqLParam l = 0);
// Whether a view in the main frame must not draw now: a batch has set the
// frame's view-drawing flag to 0. Views outside the frame (dialogs, tests)
// always draw.
bool ViewDrawingSuspended(const QWidget* view);
// SetStatusText on the main frame: 1, or 0 without a main frame.
int SetMainFrameStatusText(const char* text);

// The expression debug file's flags (toggled together by command 32960).
extern int g_bExpDebugFile1, g_bExpDebugFile2;

}  // namespace shell
