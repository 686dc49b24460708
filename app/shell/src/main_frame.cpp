// The main frame: creation, bars, commands, message routing and first paint.
#include "shell/main_frame.h"

#include "orlimo/orlimo.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/dlg_start_load.h"
#include "shell/global_ids.h"
#include "shell/main_frame_private.h"
#include "shell/nav_bar.h"
#include "shell/zq2_app.h"
#include "util/image_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/vetra_data_bar.h"

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <cstdio>

namespace shell {

QuickMenuState g_quickMenu;
int g_bQuickMenuRestoreDefault = 1;
int g_bExpDebugFile1 = 0, g_bExpDebugFile2 = 0;
// Start value only: LoadProgramData overwrites it from the utility settings. While it is 0,
// SelectProjectTabView picks the project tree without looking at the project's InterfaceMode.
int g_bEnforceInterfaceMode = 1;
int g_bDisplayHelpIDs = 0;
// OnFirstPaint sets this to 2 before it queues ID_FILE_NEW when the start-up dialog answers -3.
int g_nNewProjectChoice = 0;

namespace {

// The one frame the free functions below work on. The first frame constructed enters itself,
// SetMainFrame can replace it, and the destructor clears it only if it still points to that frame.
// It is null before and after, so each user tests it first.
CMainFrame* g_mainFrame = nullptr;
// Set by CreatePalette and cleared by ReleaseApplicationPalette. While it is true, another
// CreatePalette call fails.
bool g_paletteCreated = false;

// Menu texts of the commands the document and the application carry out.
const std::map<int, const char*>& OtherMenuTexts() {
    // Each text is the label, then optionally a tab and the shortcut. MakeAction splits it at the
    // tab and binds the second part as a key, so "&New\tCtrl+N" gives the label "New" and the key
    // Ctrl+N. CreateActions walks this map too, so an entry added here also gets an action.
    static const std::map<int, const char*> texts = {
        {57600, "&New\tCtrl+N"}, {57601, "&Open...\tCtrl+O"}, {57603, "&Save\tCtrl+S"},
        {32938, "&Import File..."}, {33097, "&Export Hourly Results..."}, {57606, "P&rint Setup..."},
        {57616, "Recent File"}, {57665, "E&xit"}, {57643, "&Undo\tCtrl+Z"}, {57635, "Cu&t\tCtrl+X"},
        {57634, "&Copy\tCtrl+C"}, {57637, "&Paste\tCtrl+V"}, {32796, "2-D Navigation Bar"},
        {32797, "Polygon Editing Bar"}, {32799, "Shape Add Vertex Bar"}, {32798, "Shape Vertex List"},
        {32936, "Reports Bar"}, {32963, "3-D Legend Bar"}, {33033, "Inp&ut Report Bar"},
        {57664, "&About..."},
    };
    return texts;
}

}  // namespace

// The frame's command table wins when it has a non-empty text for the id; the map above is the
// fallback. An id found in neither gives an empty string, so its action would show a blank label.
std::string MenuText(int id) {
    if (const FrameCommand* c = FindFrameCommand(id); c && c->text[0]) return c->text;
    auto it = OtherMenuTexts().find(id);
    return it != OtherMenuTexts().end() ? it->second : std::string();
}

// Only the flag is reset, which lets the next CreatePalette succeed. The colours are static and
// stay as they are.
void ReleaseApplicationPalette() { g_paletteCreated = false; }

CMainFrame* GetMainFrame() { return g_mainFrame; }
void SetMainFrame(CMainFrame* frame) { g_mainFrame = frame; }

// The message is posted, so the caller goes on before the view has handled it. Without a main
// frame it is dropped silently.
void PostToMainFrameActiveView(QEvent::Type msg, util::ZqWParam w, util::ZqLParam l) {
    if (g_mainFrame) g_mainFrame->PostToActiveView(msg, w, l);
}

// True only for a widget whose top-level window is the main frame, and only while m_nDrawViews is
// 0. A null view, or one shown in a window of its own, is never reported as suspended.
bool ViewDrawingSuspended(const QWidget* view) {
    return g_mainFrame && view && g_mainFrame->m_nDrawViews == 0 && view->window() == g_mainFrame;
}

// Returns 1 when a frame was there to take the text and 0 when there was none. A null text is
// allowed, since SetStatusText turns it into the idle text.
int SetMainFrameStatusText(const char* text) {
    if (!g_mainFrame) return 0;
    g_mainFrame->SetStatusText(text);
    return 1;
}

// A 0 stands for a separator. The other ids take the pictures of the bitmap strip in this order,
// so an id put in or moved here needs the same change in the strip. Any toolbar id but 133 gets
// the list of 129.
const std::vector<int>& MainToolbarButtons(int toolbarId) {
    static const std::vector<int> k129 = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 57667, 57664, 0,
                                          32771, 33036, 33051, 0, 32774, 32773, 33052, 33037, 33098, 0, 32772, 32775};
    static const std::vector<int> k133 = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0,
                                          57667, 57664, 0, 32774, 33052, 0, 32772, 32775};
    return toolbarId == 133 ? k133 : k129;
}

// CreateNavigationBar pairs entry i of this list with entry i of a module list, so both must have
// the same length and order. The list for 381 leaves out 32785 and 32788, as its module list
// leaves out modules 2 and 5.
const std::vector<int>& NavigationToolbarButtons(int toolbarId) {
    static const std::vector<int> k141 = {32783, 32784, 32785, 32786, 32787, 32788};
    static const std::vector<int> k381 = {32783, 32784, 32786, 32787};
    return toolbarId == 381 ? k381 : k141;
}

// Edition 5 goes without modules 2 and 5; every other value gives all six. CreateNavigationBar
// passes 0 to get the full list.
std::vector<int> ModulesOfEdition(int edition) {
    if (edition == 5) return {0, 1, 3, 4};
    return {0, 1, 2, 3, 4, 5};
}

// The position of a colour is its palette index, so the repeated {204, 204, 204} at indexes 6 and
// 12 fills two slots. CreatePalette expects exactly 21 entries and fails if one is added or
// removed.
const std::vector<QColor>& ApplicationPaletteColors() {
    static const std::vector<QColor> colors = {
        {255, 255, 255}, {0, 0, 0},       {153, 153, 255}, {204, 204, 255}, {255, 255, 204}, {204, 255, 255},
        {204, 204, 204}, {230, 230, 230}, {230, 230, 204}, {255, 255, 0},   {102, 102, 0},   {0, 204, 0},
        {204, 204, 204}, {153, 51, 255},  {255, 102, 255}, {255, 153, 0},   {153, 0, 0},     {255, 0, 0},
        {0, 255, 255},   {51, 153, 255},  {0, 0, 255}};
    return colors;
}

// ---- construction and creation ---------------------------------------------------

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_services(DefaultFrameServices()) {
    // A later frame does not displace the first one; that takes a call of SetMainFrame.
    if (!g_mainFrame) g_mainFrame = this;
    setAcceptDrops(true);
    resize(800, 600);
    // Edit Copy and Paste belong to the view shown (the main spreadsheet
    // page copies and pastes its cells); they are enabled only while that
    // view has the step.
    for (const auto& [id, method] : {std::pair<int, const char*>{ID_EDIT_COPY, "OnEditCopy()"},
                                     std::pair<int, const char*>{ID_EDIT_PASTE, "OnEditPaste()"}}) {
        const QByteArray signature(method);
        // The view is looked up on each call, not kept, because the page shown can change between
        // two uses. indexOfMethod finds only methods known to Qt's meta-object system, so a view
        // offers Copy or Paste by declaring a slot or invokable method with exactly this
        // signature.
        auto target = [this, signature]() -> QWidget* {
            QWidget* v = EditCommandView();
            return v && v->metaObject()->indexOfMethod(signature.constData()) >= 0 ? v : nullptr;
        };
        // invokeMethod takes the bare name, so the signature is cut at the bracket: "OnEditCopy()"
        // becomes "OnEditCopy". The direct connection runs the step before the handler returns.
        m_handlers[id] = [target, signature] {
            if (QWidget* v = target())
                QMetaObject::invokeMethod(v, signature.left(signature.indexOf('(')).constData(), Qt::DirectConnection);
        };
        // The same lookup decides whether the command is enabled, so an enabled command had a view
        // able to carry it out at the time of the test.
        m_updateRules[id] = [target] { return target() != nullptr; };
    }
}

// The test keeps a second frame's end from unregistering the one in use.
CMainFrame::~CMainFrame() {
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

// A text that is not found comes back as an empty string, because a std::string must not be built
// from a null pointer. Callers can therefore join texts and call size() without a test.
std::string CMainFrame::UIText(int group, int index) const {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// A null caption shows the edition's title. The result is the button pressed, which callers
// compare with platform::IDYES for the yes/no questions.
int CMainFrame::Message(const std::string& text, unsigned style, const char* caption) {
    return platform::MessageBox(text, caption ? caption : g_strEditionTitle, style);
}

// The order matters. The program data comes first, and the actions must exist before the bars and
// menus, which fetch them with Action(id) and in places use the result without a null test. -1
// means the frame could not be created. The program data is loaded only while g_bFirstCreation is
// set, so a later frame reuses it.
int CMainFrame::OnCreate() {
    if (g_bFirstCreation && !LoadProgramData()) return -1;
    CreateActions();
    if (CreateStatusBar() < 0) return -1;
    if (CreateMainToolBar() < 0) return -1;
    if (CreateNavigationBar() < 0) return -1;
    BuildMenus();
    CreateControlBars();
    // Command states are worked out from globals, services and project values, so they are polled
    // four times a second instead of being updated at each change.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    m_idleTimer->start();
    // Sets the states at once, so the window does not start with 250 ms of wrongly enabled
    // commands.
    UpdateCommandUi();
    return 0;
}

namespace {

// A file or folder setting without default: empty when not given, else
// completed against the program folder.
std::string FileSetting(const char* section, const char* key) {
    // The default is empty, so callers can use empty() to tell a file that was not configured from
    // one that is configured but absent.
    const std::string raw = util::ReadINIString(section, key, "", false, -1);
    return raw.empty() ? raw : util::MakeAbsoluteToProgramFolder(raw);
}

// With variant 1, "VetraDialogs.txt" gives "ScreensR\\VetraDialogs.txt"; any other variant gives
// "Screens\\VetraDialogs.txt". An empty file name gives the folder with its closing backslash,
// which serves as the default of ScreensPath.
std::string ScreensDefault(const char* file) {
    return std::string(g_nEditionVariant == 1 ? "ScreensR\\" : "Screens\\") + file;
}

}  // namespace

// Loads all that the process shares, in a fixed order. Trouble with the database, the user
// defaults, the identifiers or the palette is reported at most, and start-up goes on. Only an
// unreadable picture, defaults, dialog or diagram definition returns false, on which OnCreate
// gives up.
bool CMainFrame::LoadProgramData() {
    // 1. Shared drawing objects and the display preferences.
    util::InitSharedGDIObjects(this);
    // Must run before the two reads of GetUtilitySettings below, which copy its results into the
    // globals.
    util::LoadUtilitySettings();
    g_bEnforceInterfaceMode = util::GetUtilitySettings().enforceInterfaceMode ? 1 : 0;
    g_bDisplayHelpIDs = util::GetUtilitySettings().displayHelpIDs ? 1 : 0;
    // 2.-3. The building database.
    const std::string orlimoFile = FileSetting("files", "OrlimoFile");
    const std::string userDefFile = FileSetting("files", "UserDefFile");
    // An absent setting and an absent file get the same message, 9; a file that is there but
    // cannot be opened gets 10. Either way the wizard libraries and combo box identifiers are
    // skipped, since they follow only a successful open.
    if (orlimoFile.empty() || !util::FileExists(orlimoFile)) {
        Message(UIText(4, 9), platform::MB_OK);
    } else if (!m_services.initOrlimo(orlimoFile)) {
        Message(UIText(4, 10), platform::MB_OK);
    } else {
        m_services.loadWizardSimLibraries();
        std::string error;
        // Trouble is reported through the string, not through a result: an empty string afterwards
        // means there is nothing to show.
        m_services.initializeComboboxDBIDs(error);
        if (!error.empty()) Message(error, platform::MB_ICONERROR);
    }
    // 4. The rule processor, whatever happened before.
    m_services.initQuorvel();
    // 5. User defaults.
    if (!userDefFile.empty()) {
        // Reached only when a defaults file is configured, so going without one is silent. A
        // configured file that is absent gives message 11, one that cannot be read gives 12.
        if (!util::FileExists(userDefFile))
            Message(UIText(4, 11), platform::MB_OK);
        else if (!m_services.readUserDefaults(userDefFile))
            Message(UIText(4, 12), platform::MB_OK);
    }
    // 6. The start-up ruleset.
    m_services.loadRulesetFile();
    // 7. The wizard screens.
    m_services.screenData(FileSetting("files", "WizScreensFile"), FileSetting("files", "WizToolTipsFile"),
                          FileSetting("paths", "WizGraphicsPath"),
                          util::ReadINIString("paths", "ScreensPath", ScreensDefault("").c_str(), true, -1));
    // 8. The building-database identifiers and the file lists.
    std::string idMessage;
    // The identifier lookups and file lists in the else branch need these identifiers. If loading
    // fails, the whole branch is skipped and the service's own message is shown.
    if (!m_services.loadOrlimoIDs(idMessage)) {
        Message(idMessage, platform::MB_ICONERROR);
    } else {
        // OrlimoPropertyID looks the names up in the tables that loadOrlimoIDs has just filled, so
        // this cannot move ahead of that call.
        m_services.setFloorPlanDatabaseIDs(OrlimoPropertyID("ShellWiz", "Footprint"), OrlimoPropertyID("ShellWiz", "X"),
                                           OrlimoPropertyID("ShellWiz", "Y"),
                                           OrlimoPropertyID("ShellWiz", "Orientation"));
        const std::string rates = util::ReadINIString("paths", "CustomVetraRatesPath", "Rates\\", true, -1);
        const std::string windows = util::ReadINIString("paths", "WindowImportPath", "Window\\", true, -1);
        const char* kNone = "- none -";
        const char* kPaneview = "- select Paneview/5 Report file -";
        // Each row ties a file pattern in a folder to a pair of properties. The two utility types
        // appear twice, with the values 0 and 1001 and different patterns, and the 1001 rows carry
        // an empty label in place of "- none -".
        const FileListEntry lists[] = {
            {"ElecUtility", 0, "ElecRate", 0, rates, "*.ewr", kNone},
            {"GasUtility", 0, "GasRate", 0, rates, "*.gwr", kNone},
            {"ElecUtility", 0, "ElecRate", 1001, rates, "*.ert", ""},
            {"GasUtility", 0, "GasRate", 1001, rates, "*.grt", ""},
            {"GlazingCategory", 98, "GlazingType", 98, windows, "*.txt", kPaneview},
        };
        // The first entry refused ends the loop, and then neither the window-file symbols nor the
        // library symbol lists are loaded. Entries accepted before it are not taken back here.
        bool all = true;
        for (const FileListEntry& e : lists)
            if (!m_services.addFileListEntry(e)) {
                all = false;
                break;
            }
        if (all) {
            m_services.loadFileSymbolList("GTC_WindowFile", windows, "*.txt", kPaneview);
            m_services.loadFileSymbolList("DGTC_WindowFile", windows, "*.txt", kPaneview);
            // The layer materials and thermostat schedules the main library holds.
            FillLibrarySymbolLists();
        } else {
            Message(UIText(4, 18), platform::MB_ICONERROR);
        }
    }
    // 9.-10. Bitmaps and the compliance rulesets.
    m_services.loadComponentBitmaps();
    if (!m_services.setupComplianceRulesetSymbolList()) Message(UIText(10, 107), platform::MB_OK);
    // 11. Keyword identifiers.
    std::string missing;
    // A positive result is the number of keywords without an identifier, and their names come back
    // in the string. Start-up goes on after the message.
    if (const int n = m_services.loadVetraKeywordIDs(missing); n > 0) {
        // Sized from the two variable parts, the format and the list of names. The extra 32
        // characters leave room for the number, at most 11 characters for a 32-bit int, and the
        // closing zero.
        std::vector<char> buf(UIText(4, 13).size() + missing.size() + 32);
        std::snprintf(buf.data(), buf.size(), UIText(4, 13).c_str(), n, missing.c_str());
        Message(buf.data(), platform::MB_ICONERROR);
    }
    // 12.-16. The screen definitions. Without them there are no dialogs,
    // spreadsheets, defaults or pictures: a missing or damaged file stops
    // start-up with a message naming it.
    const std::string keyFile = KeywordFilePath();
    // Gives the configured file, or the edition's own file in its screens folder when the setting
    // is absent.
    auto file = [](const char* key, const char* def) {
        return util::ReadINIString("files", key, ScreensDefault(def).c_str(), true, -1);
    };
    // Shows the message with the file's path and returns false, so that a failing step can report
    // and leave in one statement.
    auto stop = [this](int message, const std::string& text) {
        Message(UIText(4, message) + "\n\n   " + text + "\n\n" + g_strEditionTitle + " cannot start without it.",
                platform::MB_ICONERROR);
        return false;
    };
    const std::string pictures = file("VetraPictureIDTxtFile", "PictureIDs.txt");
    if (!m_services.readPictureIDDefinitions(keyFile, pictures, file("VetraPictureIDBinFile", "PictureIDs.bin"), false))
        return stop(17, pictures);
    const std::string defaults = file("VetraDefaultsTxtFile", "VetraDefaults.txt");
    if (!m_services.readDefaultsFile(keyFile, defaults, file("VetraDefaultsBinFile", "VetraDefaults.bin"), false))
        return stop(15, defaults);
    // The dialogs go with the edition's property dialogs, on every screen: no
    // small-screen definitions are shipped, and a dialog larger than the
    // screen is shown at the screen's size with its page scrolling.
    if (util::GetLayoutMetrics().PropertyDialogs) {
        // The setting counts as on for any value above 0; when it is absent, the default 0 leaves
        // it off.
        const int unique = static_cast<int>(util::ReadINIInt("preferences", "VetraDialogCtrlsUnique", 0, -1));
        const std::string dialogs = file("VetraDialogTxtFile", "VetraDialogs.txt");
        if (!m_services.readDialogDefinitions(keyFile, dialogs, file("VetraDialogBinFile", "VetraDialogs.bin"), false,
                                              unique > 0))
            return stop(14, dialogs);
    }
    const std::string diagrams = file("VetraAirSystemDiagTxtFile", "VetraAirSystemDiagrams.txt");
    if (!m_services.readAirSystemDiagramDefinitions(keyFile, diagrams,
                                                    file("VetraAirSystemDiagBinFile", "VetraAirSystemDiagrams.bin"),
                                                    false))
        return stop(17, diagrams);
    // 17. The palette.
    if (!CreatePalette()) Message("Error creating application palette.", platform::MB_ICONERROR);
    // 18.
    m_nHelpFileKind = 2;
    // Cleared only when everything needed has been loaded. After a failure it stays set, so
    // another OnCreate would load from the start.
    g_bFirstCreation = 0;
    return true;
}

// Joins folder and file name without adding a separator, so the folder part has to end with one.
// The default folder is entry 1 of g_strKelvoFolder for variant 1 and entry 0 for the others. The
// start-up readers and both reinitialising commands use this same path.
std::string KeywordFilePath() {
    return util::ReadINIString("paths", "KelvoPath", g_strKelvoFolder[g_nEditionVariant == 1 ? 1 : 0].c_str(), true,
                               -1) +
           util::ReadINIString("files", "VetraKeyBinFile", "VetraKey.bin", false, -1);
}

bool CMainFrame::CreatePalette() {
    // One palette for the process; a second creation is refused.
    if (g_paletteCreated) return false;
    // The count is the only thing checked. Changing the colour list without changing this 21 makes
    // LoadProgramData show its palette error.
    g_paletteCreated = ApplicationPaletteColors().size() == 21;
    return g_paletteCreated;
}

QAction* CMainFrame::MakeAction(int id) {
    // One action per id: asking again returns the first one. RegisterCommandHandler can therefore
    // call this whether or not CreateActions has run.
    if (QAction* existing = Action(id)) return existing;
    auto* a = new QAction(QString::fromStdString(MenuText(id)), this);
    a->setData(id);
    a->setObjectName(QString::number(id));
    QString plain = a->text().section('\t', 0, 0);
    // Removes the access-key marks but keeps real ampersands. A doubled one is parked as character
    // 1 while the single ones are removed, so "Project && &Site" becomes "Project & Site".
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace(QChar(1), '&');
    a->setIconText(plain);
    a->setToolTip(plain);
    // The key the menu text shows after its tab works from anywhere in the
    // window.
    const QString keys = a->text().section('\t', 1, 1);
    // A shortcut works only while its action belongs to a widget of the window. Adding the action
    // to the frame itself keeps the key alive for a command that is in no menu of the current
    // edition.
    if (!keys.isEmpty()) {
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // Menu, toolbar and shortcut all end in RunCommand, which tests the command's state again
    // before doing anything.
    connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = a;
    return a;
}

// Makes an action for each command of the frame's table and of the extra texts. An id found in
// both is made once, since MakeAction returns the existing action. The flag makes a second call
// harmless to texts changed later.
void CMainFrame::CreateActions() {
    if (m_bActionsCreated) return;
    m_bActionsCreated = true;
    auto make = [this](int id) { MakeAction(id); };
    for (const FrameCommand& c : FrameCommandTable()) make(c.id);
    for (const auto& entry : OtherMenuTexts()) make(entry.first);
    // The module actions get special texts: the part of the tip before the line break goes to the
    // status bar, the part after it to the tooltip, and the label comes from UI text group 0.
    for (int m = 0; m < 6; ++m) {
        static const char* const kTips[] = {
            "Navigate to the Project & Site module\nProject && Site",
            "Navigate to the Building Shell module\nBuilding Shell",
            "Navigate to the Internal Loads module\nInternal Loads",
            "Navigate to the Water-Side HVAC module\nWater-Side HVAC",
            "Navigate to the Air-Side HVAC module\nAir-Side HVAC",
            "Navigate to the Utility module\nUtility"};
        // The module ids must be in the frame's command table walked above. For an id without an
        // action, operator[] would insert a null pointer, which the next lines use.
        QAction* a = m_actions[ID_MODULE_FIRST + m];
        const QString tip = QString::fromLatin1(kTips[m]);
        a->setStatusTip(tip.section('\n', 0, 0));
        a->setToolTip(tip.section('\n', 1, 1).replace("&&", "&"));
        a->setText(QString::fromStdString(UIText(0, m)));
    }
}

// Clears the menu bar and fills it from the edition's menu resource. The local function calls
// itself for nested popups, which is why it is held in a std::function and captured by reference.
void CMainFrame::BuildMenus() {
    m_menuResource = MenuResourceForEdition(g_nEdition);
    menuBar()->clear();
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill = [&](QMenu* menu,
                                                                         const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            if (e.IsSeparator()) {
                menu->addSeparator();
            } else if (e.IsPopup()) {
                QMenu* sub = menu->addMenu(QString::fromStdString(e.title));
                // Refreshes the command states just before the popup opens, so that what the user
                // sees is not up to one timer tick old.
                connect(sub, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
                fill(sub, e.children);
            } else {
                menu->addAction(Action(e.id));
                // The menu that holds the recent-file placeholder is remembered, because
                // UpdateRecentFileMenu inserts its entries there each time that menu opens.
                if (e.id == ID_FILE_MRU_FILE1) {
                    m_recentMenu = menu;
                    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFileMenu);
                }
            }
        }
    };
    for (const MenuEntry& popup : BuildMenu(m_menuResource)) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.title));
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
        fill(menu, popup.children);
    }
}

// Rebuilds the entries from the current list each time the menu opens, so nothing has to keep them
// in step while files are opened and saved.
void CMainFrame::UpdateRecentFileMenu() {
    if (!m_recentMenu) return;
    for (QAction* a : m_recentActions) {
        m_recentMenu->removeAction(a);
        // Removed from the menu at once but deleted later from the event loop, which is the safe
        // way to end a QObject that may still have events waiting.
        a->deleteLater();
    }
    m_recentActions.clear();
    QAction* placeholder = Action(ID_FILE_MRU_FILE1);
    // A missing list counts as an empty one, which makes the placeholder visible.
    const std::vector<std::string> files = g_pRecentFileList ? *g_pRecentFileList : std::vector<std::string>();
    // "Recent File" (disabled) stands for an empty list; else one entry per
    // file, numbered as the user picks them with the keyboard.
    placeholder->setVisible(files.empty());
    for (size_t i = 0; i < files.size(); ++i) {
        // The number starts at 1 and carries the access key: the first file shows as "1 path" and
        // answers to the key 1. Inserting each entry before the placeholder keeps the order of the
        // list.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])), this);
        a->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        // The entry holds its own copy of the path, so it opens the file it shows even if the list
        // has changed since.
        const std::string path = files[i];
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        m_recentMenu->insertAction(placeholder, a);
        m_recentActions << a;
    }
}

// SaveModified is asked before anything is opened; when it returns false, the current project
// stays as it is. The program mode is set again only after a successful open, and a failure shows
// a message instead.
void CMainFrame::OpenRecentFile(const std::string& path) {
    CZq2Doc* doc = GetActiveDocument();
    if (!doc || !doc->SaveModified()) return;
    if (doc->OpenDocumentFile(path)) {
        SetProgramMode(-1, -1, true);
    } else {
        Message(UIText(10, 63), platform::MB_OK);
    }
}

// Pane 0 shows messages and takes the free width; three fixed panes follow on the right. All are
// named "pane0" to "pane3", and the bar itself is named by its id.
int CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    if (!bar) return -1;
    bar->setObjectName(QString::number(kStatusBarId));
    // UI text 10/0 is the idle text, to which SetStatusText returns when it is given nothing.
    m_statusPane = new QLabel(QString::fromStdString(UIText(10, 0)), bar);
    m_statusPane->setObjectName("pane0");
    bar->addWidget(m_statusPane, 1);
    const char* const indicators[] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(indicators[i], bar);
        l->setObjectName(QStringLiteral("pane%1").arg(i + 1));
        l->setEnabled(false);  // the lock states are not read on this platform
        l->setFrameShape(QFrame::StyledPanel);
        bar->addPermanentWidget(l);
    }
    return 0;
}

// Any toolbar id but 133 falls back to 129, for the buttons as well as for the picture strip, so
// the two stay matched. The actions must exist by now.
int CMainFrame::CreateMainToolBar() {
    const int resource = g_nMainToolbarID == 133 ? 133 : 129;
    m_wndToolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_wndToolBar->setObjectName(QString::number(kToolBarId));
    m_wndToolBar->setProperty("resourceId", resource);
    const QPixmap strip(QStringLiteral(":/bitmaps/%1.png").arg(resource));
    int image = 0;
    for (int id : MainToolbarButtons(resource)) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* a = Action(id);
        // Pictures are 16 pixels wide, and separators use none up. In the list of 129, 57635 is
        // the fourth button, so it has index 3 and takes pixels 48 to 63, for which the strip must
        // be at least 64 wide. With a shorter or absent strip the button keeps its text and gets
        // no icon.
        if (!strip.isNull() && strip.width() >= (image + 1) * 16) a->setIcon(QIcon(strip.copy(image * 16, 0, 16, 15)));
        ++image;
        m_wndToolBar->addAction(a);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    // The status bar is recorded here together with the toolbar, as CreateStatusBar leaves no
    // record of its own.
    m_barVisible[kToolBarId] = true;
    m_barVisible[kStatusBarId] = true;
    return 0;
}

int CMainFrame::CreateNavigationBar() {
    const int resource = g_nSecondToolbarID == 381 ? 381 : 141;
    m_wndNavBar = new CZqNavBar(QStringLiteral("Navigation"), this);
    m_wndNavBar->setObjectName(QString::number(kNavigationBarId));
    m_wndNavBar->setProperty("resourceId", resource);
    const std::vector<int>& ids = NavigationToolbarButtons(resource);
    // The plain actions go in first, because the loop below puts the module buttons in the place
    // of these toolbar buttons.
    for (int id : ids) m_wndNavBar->addAction(Action(id));
    // Each module button in place of its toolbar button: the module's
    // caption under its picture.
    const int h = 28 + m_wndNavBar->fontMetrics().height() + 8;  // the module picture over its caption
    // Runs parallel to ids: six entries for 141, four for 381. With 381, position 2 is therefore
    // module 3, not module 2, and the caption, pictures and command below must all use m, not i.
    const std::vector<int> modules = resource == 381 ? std::vector<int>{0, 1, 3, 4} : ModulesOfEdition(0);
    for (size_t i = 0; i < ids.size(); ++i) {
        const int m = modules[i];
        QRect rect(0, 0, util::X(120), h);
        // The cast relies on InsertControl creating a CNavButton for this class name. A null
        // result ends the frame's creation with -1.
        auto* button = static_cast<CNavButton*>(m_wndNavBar->InsertControl(
            "CNavButton", QString::fromStdString(UIText(0, m)), rect, ID_MODULE_FIRST + m));
        if (!button) return -1;
        // Two consecutive pictures per module, starting at 300: module 0 uses 300 and 301, module
        // 3 uses 306 and 307.
        button->SetBitmaps(300 + 2 * m, 301 + 2 * m);
        button->setToolTip(Action(ID_MODULE_FIRST + m)->toolTip());
        // The button is not tied to the QAction, so the click calls RunCommand itself, and
        // UpdateCommandUi copies the action's enabled state to the button.
        connect(button, &QPushButton::clicked, this, [this, m] { RunCommand(ID_MODULE_FIRST + m); });
        m_pModuleButtons[m] = button;
    }
    m_wndNavBar->setIconSize(QSize(76, 17));
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_wndNavBar);
    m_barVisible[kNavigationBarId] = true;
    return 0;
}

QWidget* CMainFrame::CreateWindowOf(const std::string& className) {
    // Creation goes through a replaceable service. With no service set, or when it returns null,
    // the result is null and the callers leave that tab or panel out.
    QWidget* w = m_services.createWindow ? m_services.createWindow(className, this) : nullptr;
    // The viewClass property is how the frame recognises a view in its message and print code. A
    // name the view has already set is kept.
    if (w && w->property("viewClass").toString().isEmpty())
        w->setProperty("viewClass", QString::fromStdString(className));
    return w;
}

// Creates the dock windows and their views, notes a size and area for each, docks them in one pass
// and finally hides the two results bars. A view that could not be created is left out, but its
// dock is still made.
int CMainFrame::CreateControlBars() {
    const int w = util::X(220);
    auto dock = [this](int id, const QString& caption) {
        auto* d = new QDockWidget(caption, this);
        d->setObjectName(QString::number(id));
        d->setAllowedAreas(Qt::AllDockWidgetAreas);
        return d;
    };
    // Project Tabs.
    m_wndProjectTabs = dock(kProjectTabsBarId, QStringLiteral("Project Tabs"));
    m_projectTabs = new QTabWidget(m_wndProjectTabs);
    m_projectTabs->setTabPosition(QTabWidget::South);
    // Without the action button window the project tree is the only tab, and SelectProjectTabView
    // and EnableActionButton do nothing.
    if (g_bShowActionButtonWindow) {
        m_pActionButtons = CreateWindowOf("CViewActionButtons");
        if (m_pActionButtons)
            m_projectTabs->addTab(m_pActionButtons, util::ImageListIcon(510, 0), QString::fromStdString(UIText(29, 14)));
    }
    m_pProjectTree = CreateWindowOf("CTreeViewProject");
    if (m_pProjectTree)
        m_projectTabs->addTab(m_pProjectTree, util::ImageListIcon(510, 1), QString::fromStdString(UIText(29, 15)));
    if (g_bShowActionButtonWindow) m_projectTabs->setCurrentIndex(0);
    m_wndProjectTabs->setWidget(m_projectTabs);
    // The noted placement is used three times: for docking below, for ApplyBarWidths after the
    // first show and for DefaultPlacement.
    m_placements[kProjectTabsBarId] = {QSize(w, util::Y(200)), Qt::LeftDockWidgetArea};
    // Results Actions.
    m_wndResultsActions = dock(kResultsActionsBarId, QStringLiteral("Results Actions"));
    m_pResultsActionView = CreateWindowOf("CResultsActionBar");
    if (m_pResultsActionView) m_wndResultsActions->setWidget(m_pResultsActionView);
    m_placements[kResultsActionsBarId] = {QSize(w, util::Y(96)), Qt::LeftDockWidgetArea};
    // Results Trees.
    m_wndResultsTrees = dock(kResultsTreesBarId, QStringLiteral("Results Trees"));
    m_resultsTrees = new QTabWidget(m_wndResultsTrees);
    m_resultsTrees->setTabPosition(QTabWidget::South);
    m_pReportsTree = CreateWindowOf("CTreeViewReports");
    if (m_pReportsTree) m_resultsTrees->addTab(m_pReportsTree, util::ImageListIcon(370, 0), QStringLiteral("Reports"));
    m_pRunsTree = CreateWindowOf("CTreeViewRuns");
    if (m_pRunsTree) m_resultsTrees->addTab(m_pRunsTree, util::ImageListIcon(370, 1), QStringLiteral("Projects / Runs"));
    m_wndResultsTrees->setWidget(m_resultsTrees);
    m_placements[kResultsTreesBarId] = {QSize(w, util::Y(200)), Qt::LeftDockWidgetArea};
    // Data Window.
    if (g_bDataWindowBar) {
        m_wndDataBar = new util::CVetraDataBar(this);
        // A data bar that cannot be created is deleted and the pointer set to null, so DockOf
        // returns null for it and the docking loop passes over it.
        if (m_wndDataBar->Create(this, QStringLiteral("Data Window"), kDataWindowBarId) < 0) {
            delete m_wndDataBar;
            m_wndDataBar = nullptr;
        } else {
            m_wndDataBar->setObjectName(QString::number(kDataWindowBarId));
            m_placements[kDataWindowBarId] = {QSize(w, util::Y(100)), Qt::BottomDockWidgetArea};
        }
    }
    // Docked in the order project tabs, results actions, results trees, data window.
    QList<QDockWidget*> docks;
    QList<int> widths, heights;
    for (int id : {kProjectTabsBarId, kResultsActionsBarId, kResultsTreesBarId, kDataWindowBarId}) {
        QDockWidget* d = DockOf(id);
        if (!d) continue;
        const BarPlacement& p = m_placements[id];
        d->resize(p.size);
        addDockWidget(p.area, d);
        docks << d;
        widths << p.size.width();
        heights << p.size.height();
    }
    // The widths take effect once the window has its size (ApplyBarWidths on
    // the first show); before, the layout has nothing to divide.
    if (!docks.isEmpty() && w > 0) resizeDocks(docks, widths, Qt::Horizontal);
    // The docks are already in place, so only the record is written. The data window is recorded
    // only when it exists.
    m_barVisible[kProjectTabsBarId] = true;
    if (m_wndDataBar) m_barVisible[kDataWindowBarId] = true;
    // The results bars are hidden after docking, not left undocked, so that showing them later
    // brings them up in their place.
    ShowBar(kResultsActionsBarId, false);
    ShowBar(kResultsTreesBarId, false);
    return 1;
}

// Covers only the dock windows; ShowBar adds the two toolbars and the status bar itself. The
// result can be null for a known id too, before creation or without a data window.
QDockWidget* CMainFrame::DockOf(int barId) const {
    switch (barId) {
    case kProjectTabsBarId: return m_wndProjectTabs;
    case kResultsActionsBarId: return m_wndResultsActions;
    case kResultsTreesBarId: return m_wndResultsTrees;
    case kDataWindowBarId: return m_wndDataBar;
    default: return nullptr;
    }
}

CMainFrame::BarPlacement CMainFrame::DefaultPlacement(int barId) const {
    auto it = m_placements.find(barId);
    return it != m_placements.end() ? it->second : BarPlacement{};
}

// Answers from the frame's own record, not from QWidget::isVisible, which is false for every child
// until the window itself is shown. A bar that was never recorded counts as hidden.
bool CMainFrame::IsBarVisible(int barId) const {
    auto it = m_barVisible.find(barId);
    return it != m_barVisible.end() && it->second;
}

// Changes the record and the widget together, so other code should show or hide bars through here.
// An id without a widget is ignored and leaves no record.
void CMainFrame::ShowBar(int barId, bool show) {
    QWidget* w = DockOf(barId);
    if (barId == kNavigationBarId) w = m_wndNavBar;
    if (barId == kToolBarId) w = m_wndToolBar;
    if (barId == kStatusBarId) w = statusBar();
    if (!w) return;
    m_barVisible[barId] = show;
    w->setVisible(show);
}

// QMainWindow::statusBar is not const because it creates the bar when there is none, hence the
// cast.
QStatusBar* CMainFrame::StatusBarWidget() const { return const_cast<CMainFrame*>(this)->statusBar(); }

// ---- views ----------------------------------------------------------------------

CZq2Doc* CMainFrame::GetActiveDocument() const { return m_document; }

// A null view is ignored, so the last main view stays in use. Without one, the methods below fall
// back to the central widget.
void CMainFrame::SetMainView(QWidget* view) {
    if (view) m_pMainView = view;
}

void CMainFrame::PostToActiveView(QEvent::Type msg, util::ZqWParam w, util::ZqLParam l) {
    QWidget* v = m_pMainView ? m_pMainView.data() : centralWidget();
    if (v) util::PostZqMessage(v, msg, w, l);
}

// For a tabbed main view, the page shown receives Copy and Paste, not the view around it. The page
// may be null when there are no tabs, which the caller in the constructor tests for.
QWidget* CMainFrame::EditCommandView() const {
    QWidget* v = m_pMainView ? m_pMainView.data() : centralWidget();
    if (v && v->property("viewClass").toString() == "CViewMainTab")
        if (auto* tabs = v->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
            return tabs->currentWidget();
    return v;
}

// Unlike PostToActiveView this waits for the view and returns its answer; 0 also stands for no
// view.
util::ZqResult CMainFrame::SendToActiveView(QEvent::Type msg, util::ZqWParam w, util::ZqLParam l) {
    QWidget* v = m_pMainView ? m_pMainView.data() : centralWidget();
    return v ? util::SendZqMessage(v, msg, w, l) : 0;
}

void CMainFrame::SetStatusText(const char* text) {
    if (!m_statusPane) return;
    m_statusPane->setText(text && *text ? QString::fromUtf8(text) : QString::fromStdString(UIText(10, 0)));
}

QString CMainFrame::StatusText() const { return m_statusPane ? m_statusPane->text() : QString(); }

// Without a document nothing happens, not even the change of focus.
void CMainFrame::SetDocumentModified(bool modified) {
    if (!m_document) return;
    ReactivateMainView();
    m_document->SetModifiedFlag(modified);
}

// Focus goes to the current page when the view has a tab widget as a direct child, whatever the
// view's class. An empty tab widget leaves the focus on the view itself.
void CMainFrame::ReactivateMainView() {
    QWidget* v = m_pMainView ? m_pMainView.data() : centralWidget();
    if (!v) return;
    // A tabbed main view activates its current page.
    if (auto* tabs = v->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly); tabs && tabs->count() > 0)
        v = tabs->currentWidget();
    v->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::RefreshProjectTabs() {
    if (!IsBarVisible(kProjectTabsBarId)) return;
    m_wndProjectTabs->update();
    ReactivateMainView();
}

// Given a class name, "CTreeViewProject" selects the tree and any other name the action buttons.
// Given null, the tree is chosen when interface modes are not enforced or when the project's
// InterfaceMode is 1; a project without that value gets the action buttons.
void CMainFrame::SelectProjectTabView(const char* which) {
    if (!g_bShowActionButtonWindow || !m_projectTabs) return;
    bool tree = false;
    if (which) {
        tree = std::string(which) == "CTreeViewProject";
    } else {
        int mode = 0;
        tree = !g_bEnforceInterfaceMode || (ReadProjectInt("InterfaceMode", mode) && mode == 1);
    }
    QWidget* wanted = tree ? m_pProjectTree : m_pActionButtons;
    if (wanted && m_projectTabs->currentWidget() != wanted) m_projectTabs->setCurrentWidget(wanted);
}

// A null or empty path stands for the active document's path. If that is empty too, or no checking
// service is set, nothing is done.
void CMainFrame::CheckForUtilityRateUpdates(const char* projectPath, bool ask) {
    std::string path = projectPath ? std::string(projectPath) : std::string();
    if (path.empty() && m_document) path = m_document->PathName();
    if (path.empty() || !m_services.checkForUtilityRateUpdates) return;
    m_services.checkForUtilityRateUpdates(path, ask);
}

void CMainFrame::EnableActionButton(int buttonId, bool enable) {
    if (!g_bShowActionButtonWindow) return;
    // The state is stored even when there is no view to show it. Button 1123 is on the results
    // action bar; the others are on the action button window.
    m_actionButtonState[buttonId] = enable;
    QWidget* target = buttonId == 1123 ? m_pResultsActionView : m_pActionButtons;
    if (target)
        QMetaObject::invokeMethod(target, "EnableButton", Qt::DirectConnection, Q_ARG(int, buttonId),
                                  Q_ARG(bool, enable));
}

// Only a view of class CViewMainTab is handled, and a null view stands for the current main view.
// Polygon editing is ended on the page shown alone, while the zone bars are removed from every air
// system page, shown or not.
void CMainFrame::EndTabViewEditing(bool destroyZoneBars, QWidget* view) {
    if (!view) view = m_pMainView ? m_pMainView.data() : centralWidget();
    if (!view || view->property("viewClass").toString() != "CViewMainTab") return;
    auto* tabs = view->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tabs || tabs->count() == 0) return;
    if (QWidget* page = tabs->currentWidget(); page && page->property("viewClass").toString() == "CView2DGeometry")
        QMetaObject::invokeMethod(page, "EndPolygonEditing", Qt::DirectConnection);
    if (destroyZoneBars)
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->property("viewClass").toString() == "CViewAirSystem")
                QMetaObject::invokeMethod(tabs->widget(i), "DestroyZoneBars", Qt::DirectConnection);
}

// Only stores the request. WM_ZQ_APPLYACTIVEOBJECT later hands the stored values to the data
// service, and WM_ZQ_ACTIVEOBJECTCHANGED with code 4 informs the notify object and ends the wait.
// There is one slot, so a second request before that replaces the first.
void CMainFrame::QueueActiveObject(int kind, int objectClass, int index, QObject* notify, int code) {
    m_nPendingKind = kind;
    m_nPendingClass = objectClass;
    m_nPendingIndex = index;
    m_pPendingNotify = notify;
    m_nPendingCode = code;
    m_bActiveObjectPending = true;
}

void CMainFrame::ReplaceMainView(QWidget* view) {
    // Taking the widget out passes its ownership to this function, which then decides its end: it
    // is hidden and deleted later, unless the same view is being set again. The late deletion also
    // lets a handler of the old view that led here finish.
    QWidget* old = takeCentralWidget();
    setCentralWidget(view);
    view->show();
    SetMainView(view);
    ReactivateMainView();
    if (old && old != view) {
        old->hide();
        old->deleteLater();
    }
}

// ---- commands ---------------------------------------------------------------------

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it != m_actions.end() ? it->second : nullptr;
}

// A second registration for the same id replaces the first. The action is made if there is none
// yet, so the command can be enabled and run even when the tables do not list it.
void CMainFrame::RegisterCommandHandler(int id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
    MakeAction(id);
}

// The commands that stay live while a simulation runs: the bars, the
// modes' help and the help items only look.
static bool LiveDuringRun(int id) {
    // A command outside the frame's table is never live during a run, even if a subsystem has
    // registered a handler for it.
    const FrameCommand* c = FindFrameCommand(id);
    if (!c) return false;
    switch (c->rule) {
    case EnableRule::BarInInputMode:
    case EnableRule::DataWindowBar:
    case EnableRule::BarInResultsMode:
    case EnableRule::ResultsActionsBar:
    case EnableRule::PlainBar: return true;
    default: return id == ID_MODE_HELP;
    }
}

// A command's state: the frame's table, where an Owner command takes its
// subsystem's rule once registered; while a simulation runs only the bars
// and help stay enabled.
CommandUi CMainFrame::CommandUiOf(int id, const CommandState& s) const {
    CommandUi ui;
    // A command in the table follows its rule there, and a handler is asked only for Owner
    // commands. A command outside the table depends on its handler alone, so without one it stays
    // disabled.
    if (const FrameCommand* c = FindFrameCommand(id)) {
        ui = EvaluateCommandUi(id, s);
        if (ui.enabled && c->rule == EnableRule::Owner) ui.enabled = HandlerEnabled(id);
    } else {
        ui.enabled = HandlerEnabled(id);
    }
    // Comes last, so that it overrides both branches while a simulation runs.
    if (g_bSimulationRunning && !LiveDuringRun(id)) ui.enabled = false;
    return ui;
}

// No handler means disabled; a handler without a rule, or with an empty one, means enabled;
// otherwise the rule decides.
bool CMainFrame::HandlerEnabled(int id) const {
    if (m_handlers.count(id) == 0) return false;
    auto rule = m_updateRules.find(id);
    return rule == m_updateRules.end() || !rule->second || rule->second();
}

// Gathers everything the command rules look at into one value, so that a whole pass judges all
// commands by the same state.
CommandState CMainFrame::CurrentCommandState() const {
    CommandState s;
    s.programMode = g_nProgramMode;
    s.inputModule = g_nInputModule;
    s.largeScreen = util::GetLayoutMetrics().PropertyDialogs;
    s.dataWindowBar = g_bDataWindowBar != 0;
    s.showActionButtonWindow = g_bShowActionButtonWindow != 0;
    s.enforceInterfaceMode = g_bEnforceInterfaceMode != 0;
    s.enableWizards = g_bEnableWizards != 0;
    s.enableComplianceAnalysis = g_bEnableComplianceAnalysis != 0;
    int v = 0;
    // -1 marks a project value that is not there, which keeps it apart from a stored 0.
    s.allowWizard = ReadProjectInt("AllowWizard", v) ? v : -1;
    s.interfaceMode = ReadProjectInt("InterfaceMode", v) ? v : -1;
    // An empty std::function throws when called, so each service is tested first. One that is not
    // set counts as false, or as 0 for the count.
    s.vetraDataValid = m_services.vetraDataValid && m_services.vetraDataValid();
    s.complianceRulesetLoaded = m_services.complianceRulesetLoaded && m_services.complianceRulesetLoaded();
    s.command40Count = m_services.commandCount ? m_services.commandCount(40) : 0;
    s.expDebugFile = g_bExpDebugFile1 != 0;
    for (const auto& bar : m_barVisible)
        if (bar.second) s.visibleBars.insert(bar.first);
    for (const auto& h : m_handlers) s.registeredHandlers.insert(h.first);
    return s;
}

void CMainFrame::UpdateCommandUi() {
    // With this flag off the actions keep the states they have. RunCommand still makes its own
    // test, so a stale enabled action does not run a command that should be off.
    if (!m_bAutoMenuEnable) return;
    const CommandState s = CurrentCommandState();
    for (const auto& [id, action] : m_actions) {
        CommandUi ui = CommandUiOf(id, s);
        // A registered check rule replaces the mark worked out from the table.
        if (auto rule = m_checkRules.find(id); rule != m_checkRules.end() && rule->second) ui.checked = rule->second();
        // A subsystem's own rule for its command narrows the table's.
        if (ui.enabled && m_updateRules.count(id)) ui.enabled = HandlerEnabled(id);
        action->setEnabled(ui.enabled);
        // An action becomes checkable only once it is first checked, and then stays so, which lets
        // the mark be cleared again. Commands that are never checked remain plain items.
        if (ui.checked || action->isCheckable()) {
            action->setCheckable(true);
            action->setChecked(ui.checked);
        }
    }
    // The module buttons are no part of their actions and have to be set separately. Modules that
    // the navigation bar leaves out have no button.
    for (int m = 0; m < 6; ++m)
        if (m_pModuleButtons[m]) m_pModuleButtons[m]->setEnabled(Action(ID_MODULE_FIRST + m)->isEnabled());
}

// Every command ends here, whether from an action, a module button, a message or a posted call.
// The state is worked out afresh because the last three do not pass through the enabled state of a
// QAction. A disabled command returns silently.
void CMainFrame::RunCommand(int id) {
    const CommandState s = CurrentCommandState();
    bool enabled = CommandUiOf(id, s).enabled;
    // A subsystem's own rule for its command narrows the table's.
    if (enabled && m_updateRules.count(id)) enabled = HandlerEnabled(id);
    if (!enabled) return;
    // A registered handler comes before the built-in command of the same id, so registering one
    // replaces what is listed below.
    if (auto it = m_handlers.find(id); it != m_handlers.end()) {
        it->second();
        UpdateCommandUi();
        return;
    }
    if (id >= ID_MODULE_FIRST && id <= ID_MODULE_LAST) {
        OnModule(id - ID_MODULE_FIRST);
    } else if (id >= ID_HELP_GROUP_FIRST && id <= ID_HELP_GROUP_LAST) {
        // The help items are numbered from 1: the first id of the range gives item 1.
        ShowHelpGroupItem(id - ID_HELP_GROUP_FIRST + 1);
    } else {
        switch (id) {
        case ID_INPUT_MODE: OnInputMode(); break;
        case ID_RESULTS_MODE: OnResultsOutputMode(); break;
        case ID_NAVIGATION_BAR:
        case ID_PROJECT_TABS_BAR:
        case ID_DATA_WINDOW_BAR:
        case ID_RESULTS_TREES_BAR:
        case ID_RESULTS_ACTIONS_BAR:
        case ID_VIEW_TOOLBAR:
        // The command id is handed on as the bar id, so the two must stay equal; ShowBar ignores
        // an id it does not know. The new state is the opposite of the record.
        case ID_VIEW_STATUS_BAR: ShowBar(id, !IsBarVisible(id)); break;
        case ID_MODE_HELP: OnModeHelp(); break;
        case ID_WIZARD_EDIT: SwitchToWizardEditMode(true); break;
        case ID_DETAILED_EDIT: SwitchToDetailedEditMode(true); break;
        case ID_REINIT_AIR_DIAGRAMS: OnReinitAirSystemDiagrams(); break;
        case ID_POLYGON_DIALOG: OnPolygonDialog(); break;
        case ID_WRITE_INPUT_DETAILS:
        case ID_WRITE_KELVO_DETAILS: WriteInputDetails(-1); break;
        case ID_WIZARD_HELP: OnWizardHelp(); break;
        case ID_EXP_DEP_LIST: OnExpDependencyList(); break;
        case ID_EXP_DEBUG_FILE: OnExpDebugFile(); break;
        case ID_DUP_PROPERTIES: OnDuplicateProperties(); break;
        case ID_VIEW_SIM_OUTPUT: OnViewSimulationOutput(); break;
        case ID_WRITE_ORLIMO_DETAILS: WriteDatabaseDetails("-Details"); break;
        case ID_DBID_INFO: OnDBIDInfo(); break;
        case ID_KELVO_HELP: OnHelpContents(0); break;
        case ID_WEATHER_TO_CSV: ExportWeatherToCSV(); break;
        case ID_RANGE_CHECK: OnRangeCheck(); break;
        case ID_ELIMINATE_LIKES: OnEliminateLikes(); break;
        case ID_REINIT_DIALOGS: OnReinitDialogs(); break;
        case ID_SPEED_KELVOVETRA: OnSpeedTest(1); break;
        case ID_SPEED_CINDREL: OnSpeedTest(0); break;
        case ID_HOMEPAGE:
        case ID_SPONSOR_PAGE: OnWebLink(id); break;
        case ID_REEVALUATE: ReevaluateAllDependencies(true); break;
        case ID_ORLIMO_CSV: OnOrlimoCSVSummary(); break;
        case ID_HELP_TREE: OnBuildHelpTree(); break;
        case ID_RESULTS_ACTION_BUTTON: OnResultsActionButton(); break;
        case ID_FILE_SAVE_AS: OnFileSaveAs(); break;
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
        case ID_FILE_PRINT_PREVIEW: OnPrint(id); break;
        case ID_HELP_FINDER:
        case ID_CONTEXT_HELP:
        case ID_HELP:
        case ID_DEFAULT_HELP: OnHelpContents(2); break;
        default: break;
        }
    }
    // Refreshes the states at once, since the command may have changed the mode, the bars or the
    // project.
    UpdateCommandUi();
}

// ---- saving, printing, compliance report ------------------------------------------

void CMainFrame::OnFileSaveAs() {
    if (m_document) m_document->SaveProjectAs(1);
}

void CMainFrame::SaveProject() {
    if (m_document) m_document->SaveProjectAs(0);
}

void CMainFrame::FileSave() {
    if (m_document) m_document->FileSave();
}

// In program mode 1 the main view gets the message whatever its class, and printing is done when
// this returns. In other modes only the listed view classes can print, and the message is posted.
// For any other view the command does nothing.
void CMainFrame::OnPrint(int command) {
    const QEvent::Type msg = command == ID_FILE_PRINT_PREVIEW ? util::WM_ZQ_PRINTPREVIEW : util::WM_ZQ_PRINT;
    QWidget* v = m_pMainView ? m_pMainView.data() : centralWidget();
    if (!v) return;
    if (g_nProgramMode == 1) {
        util::SendZqMessage(v, msg, 0, 0);
        return;
    }
    static const QStringList kPrintable = {"CViewMainTab", "CView2DGeometry", "CViewAirSystem", "CViewCompDiagram",
                                           "CViewGeometry"};
    if (kPrintable.contains(v->property("viewClass").toString())) util::PostZqMessage(v, msg, 0, 0);
}

util::ZqResult CMainFrame::OnViewComplianceReport(int kind) {
    // Button 1122 is disabled while the report is looked up and enabled again on every way out
    // below, including the question answered with no.
    EnableActionButton(1122, false);
    if (!(m_services.complianceRulesetLoaded && m_services.complianceRulesetLoaded())) {
        Message(UIText(10, 130), platform::MB_OK);
    } else {
        // File name form 0 is tried first, then form 1. If neither exists, path keeps the first
        // name, which the question below shows to the user.
        std::string path = m_complianceReportFileName ? m_complianceReportFileName(kind, 0) : std::string();
        if (!util::FileExists(path) && m_complianceReportFileName) {
            const std::string variant = m_complianceReportFileName(kind, 1);
            if (util::FileExists(variant)) path = variant;
        }
        if (util::FileExists(path)) {
            m_services.openDocument(path);
        } else {
            std::vector<char> buf(UIText(10, 131).size() + path.size() + 8);
            std::snprintf(buf.data(), buf.size(), UIText(10, 131).c_str(), path.c_str());
            // No is the default button. After yes the analysis is posted, so it starts only when
            // this call is over and button 1122 is live again.
            if (Message(std::string(buf.data()) + UIText(10, 132),
                        platform::MB_YESNO | platform::MB_DEFBUTTON2) == platform::IDYES)
                util::PostZqMessage(this, util::WM_ZQ_STARTCOMPLIANCE);
        }
    }
    EnableActionButton(1122, true);
    if (g_nProgramMode == 0) ReactivateMainView();
    return 1;
}

// Reads the dialog definitions again from the same files as start-up, but with true where start-up
// passes false. It does nothing when the edition has no property dialogs, which start-up does not
// load either.
void CMainFrame::OnReinitDialogs() {
    if (!util::GetLayoutMetrics().PropertyDialogs) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int unique = static_cast<int>(util::ReadINIInt("preferences", "VetraDialogCtrlsUnique", 0, -1));
    const int ok = m_services.readDialogDefinitions(
        KeywordFilePath(),
        util::ReadINIString("files", "VetraDialogTxtFile", ScreensDefault("VetraDialogs.txt").c_str(), true, -1),
        util::ReadINIString("files", "VetraDialogBinFile", ScreensDefault("VetraDialogs.bin").c_str(), true, -1), true,
        unique > 0);
    // The wait cursor is taken back before the message, so that the user does not answer it under
    // an hourglass.
    QApplication::restoreOverrideCursor();
    if (!ok) Message(UIText(10, 64), platform::MB_ICONERROR);
}

void CMainFrame::OnReinitAirSystemDiagrams() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int ok = m_services.readAirSystemDiagramDefinitions(
        KeywordFilePath(),
        util::ReadINIString("files", "VetraAirSystemDiagTxtFile", ScreensDefault("VetraAirSystemDiagrams.txt").c_str(),
                            true, -1),
        util::ReadINIString("files", "VetraAirSystemDiagBinFile", ScreensDefault("VetraAirSystemDiagrams.bin").c_str(),
                            true, -1),
        false);
    QApplication::restoreOverrideCursor();
    if (!ok) Message(UIText(4, 17), platform::MB_ICONERROR);
}

void CMainFrame::OnPolygonDialog() {
    Message("No Longer Available.\n\nInstead, use  Tools  -  2-D View...", platform::MB_OK);
}

// ---- messages ---------------------------------------------------------------------

bool CMainFrame::event(QEvent* e) {
    // The program's own messages are answered here and go no further. The answer is stored in the
    // event, from where a sender that waits can read it.
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        m->setAnswer(HandleMessage(m));
        return true;
    }
    // Runs once, on the first show. The zero timer puts the work after the show event, when the
    // layout has a size to divide.
    if (e->type() == QEvent::Show && !m_barWidthsApplied) {
        m_barWidthsApplied = true;
        QTimer::singleShot(0, this, &CMainFrame::ApplyBarWidths);
    }
    if (e->type() == QEvent::Paint && g_bFirstPaint) {
        // The first paint only starts the start-up choice; it runs after the
        // paint, from the event loop.
        g_bFirstPaint = 0;
        QTimer::singleShot(0, this, &CMainFrame::OnFirstPaint);
    }
    return QMainWindow::event(e);
}

// Applies the noted widths to the docks of the left area only. The bottom dock spans the window
// and a floating one has its own size, so both are passed over.
void CMainFrame::ApplyBarWidths() {
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (const auto& [id, placement] : m_placements) {
        QDockWidget* d = DockOf(id);
        if (!d || d->isFloating() || placement.area != Qt::LeftDockWidgetArea) continue;
        docks << d;
        widths << placement.size.width();
    }
    if (!docks.isEmpty()) resizeDocks(docks, widths, Qt::Horizontal);
}

// The built-in messages are tested first and registered handlers come last, so a handler for a
// type answered above is not reached. An unknown message gives 0.
util::ZqResult CMainFrame::HandleMessage(util::ZqMessageEvent* m) {
    using namespace util;
    const QEvent::Type t = m->type();
    QWidget* view = m_pMainView ? m_pMainView.data() : centralWidget();
    if (t == WM_ZQ_SETSTATUSTEXT) {
        // The message carries a pointer to a std::string, which must still exist when the message
        // is handled. A null pointer restores the idle text.
        const auto* text = reinterpret_cast<const std::string*>(m->wParam());
        const std::string copy = text ? *text : std::string();
        SetStatusText(text ? copy.c_str() : nullptr);
        return 0;
    }
    if (t == WM_ZQ_CONFIRMSHELLCHANGE) return OnConfirmShellChange(m->wParam(), static_cast<long>(m->lParam()));
    if (t == WM_ZQ_QUICKMENU) {
        const auto* record = reinterpret_cast<const ControlHelpRecord*>(m->lParam());
        if (!record) return OnQuickMenu(nullptr);
        QuickMenuRecord q;
        q.help = *record;
        q.dataMode = record->inputLanguageItem ? 1 : 0;
        q.restorable = record->editable;
        q.lastFlag = record->fixedKeyword ? 1 : 0;
        return OnQuickMenu(&q);
    }
    if (t == WM_ZQ_ACTIVEOBJECTCHANGED) return OnActiveObjectChanged(static_cast<int>(m->wParam()));
    if (t == WM_ZQ_SWITCHREPORT) {
        // The view is told before the runs tree and receives the tree's pointer as its second
        // value, null when there is no tree.
        if (view) SendZqMessage(view, t, m->wParam(), reinterpret_cast<ZqLParam>(m_pRunsTree));
        if (m_pRunsTree) SendZqMessage(m_pRunsTree, t, m->wParam(), 0);
        ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_SWITCHPROJECTRUN) {
        if (view) SendZqMessage(view, t, 0, 0);
        ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_SHOWHELP || t == WM_ZQ_SHOWHELP2) return OnShowHelp(m->wParam(), m->lParam(), m->helpRecord());
    if (t == WM_ZQ_APPLYACTIVEOBJECT) {
        // The frame passes itself as the object to notify, not the stored one. The stored one is
        // informed later, in OnActiveObjectChanged, so the request stays pending here.
        if (m_bActiveObjectPending && m_services.setActiveDataObject)
            m_services.setActiveDataObject(m_nPendingKind, m_nPendingClass, m_nPendingIndex, this, m_nPendingCode);
        return 1;
    }
    if (t == WM_ZQ_STARTWIZARD) {
        // A second value of 0 or less starts ID_SD_WIZARD, a positive one ID_DD_WIZARD. The
        // start-up dialog sends its wizard choice this way.
        RunCommand(m->lParam() <= 0 ? ID_SD_WIZARD : ID_DD_WIZARD);
        ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_GEOMETRYCHANGED) {
        static const QStringList kGeometry = {"CViewMainTab", "CView2DGeometry", "CViewGeometry"};
        if (view && kGeometry.contains(view->property("viewClass").toString()))
            return PostZqMessage(view, t, 0, 0) ? 1 : 0;
        return 0;
    }
    if (t == WM_ZQ_STARTMEASUREWIZARD) {
        RunCommand(ID_MEASURE_WIZARD);
        ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_STARTSIMULATION) {
        // RunCommand does nothing when the command is disabled, so the button is enabled
        // afterwards in either case.
        RunCommand(ID_PERFORM_SIMULATION);
        // The button is there for the next run (also when no run could start).
        EnableActionButton(1119, true);
        if (g_nProgramMode == 0) ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_STARTCOMPLIANCE) {
        if (m_services.complianceRulesetLoaded && m_services.complianceRulesetLoaded()) {
            RunCommand(ID_COMPLIANCE_ANALYSIS);
        } else {
            Message(UIText(10, 129), platform::MB_OK);
            // The analysis command is not run on this path, so the button has to be enabled again
            // here.
            EnableActionButton(1120, true);
        }
        if (g_nProgramMode == 0) ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_SHOWRESULTS) {
        RunCommand(ID_RESULTS_MODE);
        if (g_nProgramMode == 0) ReactivateMainView();
        return 1;
    }
    if (t == WM_ZQ_VIEWCOMPLIANCEREPORT || t == WM_ZQ_VIEWCOMPLIANCEREPORT2)
        return OnViewComplianceReport(static_cast<int>(m->wParam()));
    // WM_ZQ_RUNBATCH (0x8033) runs the batch driver the runs area registers
    // as its handler below; it never shows the batch dialog again.
    if (t == WM_ZQ_HELPGROUPMENU)
        return OnHelpGroupMenu(static_cast<int>(m->wParam()), reinterpret_cast<QWidget*>(m->lParam()));
    if (auto it = m_messageHandlers.find(t); it != m_messageHandlers.end()) return it->second(m->wParam(), m->lParam());
    return 0;
}

// Passes a change of the active object on to those showing it. Codes 1, 2 and 4 first bring the
// document's selection in line and tell the main view; all codes but 1 end with the project tree.
util::ZqResult CMainFrame::OnActiveObjectChanged(int code) {
    using namespace util;
    const QEvent::Type t = WM_ZQ_ACTIVEOBJECTCHANGED;
    if (code == 1 || code == 2 || code == 4) {
        if (m_document) {
            const int selected = m_document->SelectActiveGeometryObject();
            // The result is a set of bits. With bit 1 set nothing is cleared; with 2 alone the 3-D
            // highlight goes but the 2-D selection stays; with 0 both are cleared.
            if (!(selected & 1)) {
                m_document->ClearHighlighted3DComponent();
                if (!(selected & 2)) m_document->Deselect2DObject();
            }
        }
        QWidget* view = m_pMainView ? m_pMainView.data() : centralWidget();
        if (view) SendZqMessage(view, t, static_cast<ZqWParam>(code), 0);
        if (code == 1) {
            if (view && view->property("viewClass").toString() == "CViewMainTab") ReactivateMainView();
            return 1;
        }
        if (code == 2) {
            // The parent of the focused widget is told, so that a panel holding the field being
            // edited can follow.
            if (QWidget* focus = QApplication::focusWidget(); focus && focus->parentWidget())
                SendZqMessage(focus->parentWidget(), t, static_cast<ZqWParam>(code), 0);
        }
        // Ends the wait begun by QueueActiveObject. The flag is cleared after the notice, so the
        // object told still sees the request as pending.
        if (code == 4 && m_bActiveObjectPending && m_pPendingNotify) {
            SendZqMessage(m_pPendingNotify, t, static_cast<ZqWParam>(code), 0);
            m_bActiveObjectPending = false;
        }
    }
    if (m_pProjectTree) SendZqMessage(m_pProjectTree, t, static_cast<ZqWParam>(code), 0);
    return 1;
}

// Returns 1 to let the change go ahead and 0 to refuse it. The user is asked only when the
// property is one of those listed and the shell already has FacetWiz children.
util::ZqResult CMainFrame::OnConfirmShellChange(util::ZqWParam objectIndex, long dbid) {
    // An identifier is type * 1000000 + property * 1000 + element. Values up to 1000000 therefore
    // name no property of a type and pass without a question.
    if (dbid <= 1000000) return 1;
    static const char* const kShellProperties[] = {
        "BldgType", "GrossArea", "FlrsAboveGrade", "FlrsBelowGrade", "Footprint", "ZoningPattern", "AspectRatio",
        "X", "Y", "FlrToFlr", "FlrToCeiling", "TargetShellDepth", "AvgPerimZoneArea", "ZBAInputOption", "ActAreaX",
        "ActAreaY", "ActAreaWidth", "ActAreaDepth", "ActAreaXPct", "ActAreaYPct", "ActAreaWdPct", "ActAreaDpPct",
        "FloorVertX", "FloorVertY", "UseAspectRatio", "MultiLevel", "MLOpenToBelow"};
    // The identifier with element 1 against the listed properties' (element 1).
    const long wanted = (dbid / 1000) * 1000 + 1;
    bool listed = false;
    for (const char* name : kShellProperties) {
        const int id = OrlimoPropertyID("ShellWiz", name);
        // The element is set to 1 on both sides, so any element of a property matches: 12034005
        // and 12034001 both compare as 12034001. An id of 0 or less, for a name that was not
        // found, never matches.
        if (id > 0 && (id / 1000) * 1000 + 1 == wanted) listed = true;
    }
    if (!listed) return 1;
    const int shellClass = OrlimoTypeID("ShellWiz");
    // The given index is used only if the identifier belongs to the shell type itself; otherwise
    // the index says nothing about shells and the active one is taken.
    const int object = dbid / 1000000 == shellClass ? static_cast<int>(objectIndex) : ZIV_GetActiveObjectIndex(shellClass);
    const int n = ZIV_GetNumChildren(shellClass, object, 0, OrlimoTypeID("FacetWiz"));
    if (n <= 0) return 1;
    // One child uses text 237, several use 228. The 32 extra characters below hold the number put
    // into it.
    const std::string format = UIText(10, n < 2 ? 237 : 228);
    std::vector<char> buf(format.size() + 32);
    std::snprintf(buf.data(), buf.size(), format.c_str(), n);
    const std::string text = std::string(buf.data()) + UIText(10, 229) + UIText(10, 230);
    return Message(text, platform::MB_YESNO | platform::MB_DEFBUTTON2) == platform::IDYES ? 1 : 0;
}

// ---- first paint -------------------------------------------------------------------

void CMainFrame::OnFirstPaint() {
    // Decides how the program begins. A file named on the command line means there is nothing to
    // ask, and a configured OpenFileAndExit file is opened and the program closed. Otherwise the
    // start dialog is shown and its answer carried out.
    g_bFirstPaint = 0;
    if (g_bFileOnCommandLine) return;
    const std::string openAndExit = FileSetting("files", "OpenFileAndExit");
    if (!openAndExit.empty() && util::FileExists(openAndExit)) {
        if (m_document) m_document->OpenProject(openAndExit, 0, 1, 0, 0, 0, 1);
        // Queued even when there is no document to open the file with, so an unattended run comes
        // to its end.
        PostCommand(ID_APP_EXIT);
        return;
    }
    const std::string projects = util::ReadINIString("paths", "ProjectPath", g_strProjectsFolder.c_str(), true, -1);
    if (!projects.empty()) util::CreateAndEnterDirectory(projects);
    CDlgStartLoad dialog(this);
    const int accepted = m_services.runModal(dialog);
    // A cancelled dialog becomes -10, which no case below lists, so it reaches the default and
    // closes the program.
    const int r = accepted == QDialog::Accepted ? dialog.m_nChoice : -10;
    // Answers from 0 up are positions in the recent list. A missing list, a position past its end,
    // no document and a failed open all give the same message, and the program stays open.
    if (r >= 0) {
        const bool exists = g_pRecentFileList && r < static_cast<int>(g_pRecentFileList->size());
        if (!(exists && m_document && m_document->OpenDocumentFile((*g_pRecentFileList)[r])))
            Message(UIText(10, 63), platform::MB_OK);
        return;
    }
    switch (r) {
    case -1: PostCommand(ID_FILE_OPEN); break;
    // Goes as a message, not a command, because the wizard choice has to travel with it.
    case -2: util::PostZqMessage(this, util::WM_ZQ_STARTWIZARD, 0, dialog.m_nWizardChoice); break;
    case -3:
        g_nNewProjectChoice = 2;
        PostCommand(ID_FILE_NEW);
        break;
    case -4:
        if (m_performDEERProcessing) m_performDEERProcessing(std::string());
        break;
    case -5:
        if (m_generateSkyCalcWeatherFiles) m_generateSkyCalcWeatherFiles();
        break;
    default: PostCommand(ID_APP_EXIT); break;
    }
}

// The command runs from the event loop after the current handler has returned, so closing the
// program or opening a dialog does not happen inside the caller. Its state is judged then, not
// now. If the frame is destroyed first, Qt drops the call.
void CMainFrame::PostCommand(int id) {
    QMetaObject::invokeMethod(this, [this, id] { RunCommand(id); }, Qt::QueuedConnection);
}

// ---- dropped files ---------------------------------------------------------------

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    // Accepts any drag that carries URLs; whether the first one is a local file is tested only at
    // the drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    if (OpenDroppedFile(e->mimeData()->urls())) e->acceptProposedAction();
}

// Only the first file of a drop is opened; the others are ignored. False means nothing was opened,
// and dropEvent then leaves the drop unaccepted.
bool CMainFrame::OpenDroppedFile(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !m_document || !urls.front().isLocalFile()) return false;
    // A dropped file opens as one named on the command line.
    if (!m_document->OpenDocumentFile(urls.front().toLocalFile().toStdString())) return false;
    SetProgramMode(-1, -1, true);
    return true;
}

}  // namespace shell
