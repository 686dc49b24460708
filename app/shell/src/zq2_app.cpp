/*
 * Runs the program's life from start-up to exit. InitInstance walks through numbered steps in a
 * fixed order: settings files, command line, edition, UI strings, engine support, display lists,
 * then document, main frame and first window. Later steps read what earlier ones stored in members
 * and in the shell's globals, so the order matters. Message boxes raised through the platform
 * layer are routed to DoMessageBox once the command line is parsed, which lets a headless run log
 * them instead of showing them. ExitInstance takes the same objects down, the frame before the
 * document it points to, and returns the status InitInstance recorded.
 */
#include "shell/zq2_app.h"
#include "shell/wizard_frame.h"

#include "document/dlg_vetra_to_project.h"
#include "document/file_commands.h"
#include "extora/symbol_lists.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame_private.h"
#include "shell/splash_about.h"
#include "shell/type_strings.h"
#include "tesmar/tesmar.h"
#include "util/button_action.h"
#include "util/ini_settings.h"
#include "util/qt_support.h"
#include "util/shared_gdi.h"
#include "util/startup.h"
#include "util/ui_strings.h"
#include "vaultry/vaultry.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace shell {

// Borrowed pointer to the application's own list. It is null until ShowMainWindow sets it and
// again after ExitInstance, so readers must expect null.
const std::vector<std::string>* g_pRecentFileList = nullptr;

namespace {

CZq2App* g_app = nullptr;
// When set, this answers every request that reaches DoMessageBox, ahead of both the headless log
// and the Qt box.
MessageBoxAnswerer g_messageBoxAnswerer;

// The section holds keys File1 to File10, numbered from 1, while the list in memory counts from 0.
constexpr const char* kRecentFileSection = "Building Energy Simulation Software\\Recent File List";
constexpr int kRecentFileCount = 10;

// Turns a missing string into empty text, because building a std::string from a null pointer is
// undefined behaviour.
std::string UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// Used by the loaders whose failure does not stop the start: the user is told and the next step
// runs. It needs the UI string table, so it must not be called before step 9 has succeeded.
void ShowInformation(int group, int index) {
    platform::MessageBox(UIText(group, index), UIText(4, 0), platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

// Expects the arguments without the program's own path: the loop starts at 0, and the first plain
// argument becomes the file name. Later plain arguments are ignored, as are unknown ones that
// begin with two dashes.
CommandLineInfo ParseCommandLine(const QStringList& arguments) {
    CommandLineInfo info;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        const QString flag = a.mid(1).toLower();
        // Both the slash and the single-dash form count, in any letter case. An absolute path such
        // as /home/a.zq2 also starts with a slash, but "home/a.zq2" matches neither word, so it
        // falls through and is taken as the file name.
        if ((a.startsWith('/') || a.startsWith('-')) && (flag == "embedding" || flag == "automation")) {
            (flag == "embedding" ? info.embedded : info.automated) = true;
            info.showSplash = false;
        } else if (a == "--edition" && i + 1 < arguments.size()) {
            bool ok = false;
            // The value is consumed even when it is unusable: "--edition abc" or "--edition -1"
            // leaves the edition at its default, and the value is not mistaken for a file name. A
            // final "--edition" with nothing after it is ignored.
            const int code = arguments[++i].toInt(&ok);
            if (ok && code >= 0) info.edition = code;
        } else if (a == "--log-messages") {
            info.logMessages = true;
        } else if (a == "--close-after-start") {
            info.closeAfterStart = true;
        } else if (!a.startsWith("--") && info.fileName.empty()) {
            info.fileName = a.toStdString();
        }
    }
    return info;
}

// QApplication keeps the reference to argc and the argv pointer, so both must outlive this object.
CZq2App::CZq2App(int& argc, char** argv) : QApplication(argc, argv) {
    g_app = this;
    setApplicationName(QStringLiteral("Termova"));
    setOrganizationName(QStringLiteral("Building Energy Simulation Software"));
}

CZq2App::~CZq2App() {
    // Clears the global only if it still names this object, so that destroying one instance cannot
    // unregister another.
    if (g_app == this) g_app = nullptr;
}

CZq2App* GetZq2App() { return g_app; }

// Returns the answerer that was in force, so a caller can put it back afterwards. Passing an empty
// one restores the normal handling.
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    MessageBoxAnswerer previous = std::move(g_messageBoxAnswerer);
    g_messageBoxAnswerer = std::move(answerer);
    return previous;
}

// Picks the caption first: the given one, else the edition title, else the application name, which
// covers messages raised before an edition is set. Then the first available way of answering wins:
// the installed answerer, the headless log, or a modal Qt box. Before step 19 there is no main
// frame and the box has no parent.
int CZq2App::DoMessageBox(const std::string& text, unsigned style, const std::string& caption) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.style = style;
    request.caption = !caption.empty() ? caption
                      : !g_strEditionTitle.empty() ? g_strEditionTitle
                                                   : applicationName().toStdString();
    if (g_messageBoxAnswerer) return g_messageBoxAnswerer(request);
    if (m_cmdInfo.logMessages) return platform::HeadlessMessageBox(request);
    auto box = util::CreateQtMessageBox(request, m_mainFrame.get());
    return util::QtMessageBoxAnswer(static_cast<QMessageBox::StandardButton>(box->exec()));
}

// Returns false when the start must be abandoned. A true result does not by itself mean success:
// with failed engine support it comes with m_exitStatus set to 1, and for an embedding or
// automation start no window exists.
bool CZq2App::InitInstance(const QStringList& arguments, const std::string& moduleFile) {
    m_stepLog.clear();
    m_exitStatus = 0;
    m_mainFrame.reset();
    m_document.reset();
    // Each number is logged before its step runs, so the last entry names the step that stopped
    // the start. If the string table fails to load, the log ends with 9.
    auto step = [this](int n) { m_stepLog.push_back(n); };
    step(1);
    if (!InitOle()) return false;
    step(2);
    InitControls();
    step(3);
    LoadStandardProfileSettings();
    step(4);
    LoadSpreadLibrary();
    step(5);
    ChooseIniFiles(moduleFile);
    step(6);
    ParseArguments(arguments);
    step(7);
    SetupEdition();
    step(8);
    RegisterWindowClass();
    step(9);
    // The steps after this one take their message texts and captions from the table, so the start
    // ends here without it.
    if (!LoadUIStringTable()) {
        m_exitStatus = 1;
        return false;
    }
    step(10);
    ShowSplashIfAllowed();
    step(11);
    ReadArrowSizes();
    step(12);
    ReadEnginePaths();
    step(13);
    if (!InitEngineSupport()) {
        // Nothing more can run without the engine support; the stand-in has
        // said why, and the program ends with a failure status.
        m_exitStatus = 1;
        return true;
    }
    step(14);
    LoadReportingRuleset();
    step(15);
    LoadComponentTypeStrings();
    step(16);
    LoadParentTypeStrings();
    step(17);
    LoadStatusLists();
    step(18);
    CreateDocumentTemplate();
    step(19);
    if (!ProcessShellCommand()) return false;
    // These two kinds of start have already queued their exit and made no main frame, so the
    // window steps must be skipped.
    if (m_cmdInfo.embedded || m_cmdInfo.automated) return true;
    step(20);
    ShowMainWindow();
    step(21);
    FinishProjectOpen();
    return true;
}

bool CZq2App::InitOle() { return true; }  // no OLE on this platform

// Must run before the first dialog is built, since dialogs use the substituted font. The loader
// maps a bitmap number to a resource path: 12 becomes ":/bitmaps/12.png".
void CZq2App::InitControls() {
    // The dialogs' design font is drawn with its metric-compatible substitute.
    util::RegisterFontSubstitutions();
    // The action buttons draw the program's bitmaps.
    util::CButtonAction::SetBitmapLoader(
        [](int id) { return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id)); });
}

void CZq2App::LoadStandardProfileSettings() {
    m_recentFiles.clear();
    const std::string settings = platform::UserSettingsFile();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string file =
            platform::GetPrivateProfileString(kRecentFileSection, "File" + std::to_string(i), "", settings);
        // Empty or absent keys are skipped and the rest close up: with just File1 and File3 set,
        // the list has two entries, at 0 and 1.
        if (!file.empty()) m_recentFiles.push_back(file);
    }
}

// Rewrites all ten keys each time. With three files in the list, File1 to File3 get their paths
// and File4 to File10 get no value, so entries of an earlier, longer list are not kept by
// omission.
void CZq2App::SaveRecentFileList() const {
    const std::string settings = platform::UserSettingsFile();
    std::error_code ignored;
    // The settings folder may not exist yet on a first run. An error is ignored here, so failing
    // to create it does not interrupt the program.
    std::filesystem::create_directories(platform::FolderPart(settings), ignored);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const size_t n = static_cast<size_t>(i - 1);
        const std::optional<std::string> value =
            n < m_recentFiles.size() ? std::optional<std::string>(m_recentFiles[n]) : std::nullopt;
        platform::WritePrivateProfileString(kRecentFileSection, "File" + std::to_string(i), value, settings);
    }
}

void CZq2App::LoadSpreadLibrary() { m_hSpreadLib = nullptr; }

// Comes before the first setting is read through the INI functions, which depend on the paths
// chosen here.
void CZq2App::ChooseIniFiles(const std::string& moduleFile) {
    util::InitINIFilePaths(moduleFile);
    // What the program writes goes to the user's own files.
    util::UseUserSettingsFiles(true);
}

void CZq2App::ParseArguments(const QStringList& arguments) {
    // Parsed before the handler is installed, because DoMessageBox looks at logMessages to decide
    // between the log and a window. The handler captures this object, so ExitInstance has to
    // remove it.
    m_cmdInfo = ParseCommandLine(arguments);
    platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
        return DoMessageBox(r.text, r.style, r.caption);
    });
}

// The INI index is selected and the edition code fixed before anything is read for them. The
// command line's edition goes into ChooseEditionCode, and the layout flag is applied last, once
// the preferences have been set up.
void CZq2App::SetupEdition() {
    util::SetCurrentINIIndex(0);
    g_nEdition = ChooseEditionCode(m_cmdInfo.edition);
    SetupEditionAndPreferences();
    util::LoadUtilitySettings();
    util::SetLargeScreenLayout(g_bLargeScreenRequested != 0);
}

// Stores the name for later; ProcessShellCommand gives it to the main frame as its object name.
void CZq2App::RegisterWindowClass() { m_frameObjectName = g_strWindowClassName; }

bool CZq2App::LoadUIStringTable() {
    return util::LoadUIStringTableFromSettings(g_strUIStringFile.c_str());
}

// The splash needs the edition's permission, a command line that did not turn it off, and a
// ShowSplash preference other than 0. The preference counts as 1 when it is absent, and it is not
// read if either of the first two conditions fails.
void CZq2App::ShowSplashIfAllowed() {
    m_splashWanted = g_bSplashAllowed && m_cmdInfo.showSplash &&
                     util::ReadINIInt("preferences", "ShowSplash", 1, -1) != 0;
    if (!m_splashWanted) return;
    auto* splash = new CZqSplashWnd(365, 2500);  // deletes itself when it closes
    // A splash that could not be created does not close and so would not delete itself; it is
    // freed here, before m_splash ever points to it.
    if (!splash->Create()) {
        delete splash;
        return;
    }
    m_splash = splash;
    // The window can go away at any time on its own. Clearing the pointer when it is destroyed
    // keeps ExitInstance from closing a deleted object.
    connect(splash, &QObject::destroyed, this, [this] { m_splash = nullptr; });
}

void CZq2App::ReadArrowSizes() {
    g_nArrowLength = static_cast<int>(util::ReadINIInt("preferences", "ArrowLength", 20, -1));
    g_nArrowHeadLength = static_cast<int>(util::ReadINIInt("preferences", "ArrowHeadLength", 8, -1));
}

// The edition variant indexes the tables of defaults, so SetupEdition must have run. The three
// results are kept for InitEngineSupport.
void CZq2App::ReadEnginePaths() {
    const int v = g_nEditionVariant;
    m_engineFolder = util::ReadINIString("paths", "KelvoPath", g_strKelvoFolder[v].c_str(), true, -1);
    m_keywordFile = util::ReadINIString("files", "VetraKeyBinFile", "VetraKey.bin", false, -1);
    m_engineKeywordFile = util::ReadINIString("files", "RdVetraKeyBinFile", g_strRdVetraKeyFile[v].c_str(), true, -1);
}

bool CZq2App::InitEngineSupport() {
    const int v = g_nEditionVariant;
    // Owned by the application and deleted in ExitInstance. On a failed start it stays allocated
    // until then.
    m_pKelvoBase = new CKelvoBaseClass;
    m_pKelvoBase->PutLanguage(g_nLanguage);
    if (m_pKelvoBase->InitKelvo(m_engineFolder, m_keywordFile, m_engineKeywordFile, g_strProcessorLibrary[v],
                                g_strEngineLibrary[v], g_strExtoraIni[v]) == 0)
        return false;
    // The component libraries: the main library (Standard.lib) and the index
    // of the user libraries live in the engine folder; their entries name
    // their commands, which the dictionary turns into indexes.
    vaultry::SetLibraryFolder(m_engineFolder);
    vaultry::SetCommandLookup([](const char* name) { return KLOOMGetVetraCommandIndex(name, 0); });
    // The display texts of the symbolic values (the lists of every symbolic
    // keyword's combo box): without them no symbolic value can be shown.
    if (!Extora_LoadSymbolData(1, m_engineFolder.c_str())) {
        platform::MessageBox("The display symbols could not be loaded from\n\n   " + m_engineFolder +
                                 util::ReadINIString("files", "SymbolsTextFile", "Symbols.txt", false, -1) + "\n\n" +
                                 g_strEditionTitle + " cannot start without them.",
                             UIText(4, 0), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

// The ruleset is optional. Without a file, m_pReportKelvoBase stays null, and ExitInstance then
// skips both its deletion and step 103. The launcher flag is set in either case, before the early
// return.
void CZq2App::LoadReportingRuleset() {
    g_bLauncherInitialised = 1;
    const std::string file =
        util::ReadINIString("files", "ReportingRulesetFile", g_strReportingRuleset.c_str(), true, -1);
    // An empty setting made absolute is the program folder: not a file.
    if (file.empty() || !util::FileExists(file)) return;
    m_pReportKelvoBase = new CKelvoBaseClass;
    m_pReportKelvoBase->PutLanguage(g_nLanguage);
    int flag = 1;
    m_pReportKelvoBase->Kv_RuleProcRead(file, 1, &flag);
    m_pReportKelvoBase->SetReportGraphicsPath(
        util::ReadINIString("paths", "ReportGraphicsPath", g_strReportGraphicsFolder.c_str(), true, -1));
}

void CZq2App::LoadComponentTypeStrings() {
    const std::string file =
        util::ReadINIString("files", "VetraCompTypesFile", g_strComponentTypesFile.c_str(), true, -1);
    // The second argument tells the shared loader which table to fill: true for component types,
    // false for the parent types loaded next.
    if (!LoadTypeStringsFile(file, true)) ShowInformation(4, 7);
}

void CZq2App::LoadParentTypeStrings() {
    const std::string file =
        util::ReadINIString("files", "VetraParentTypesFile", g_strParentTypesFile.c_str(), true, -1);
    if (!LoadTypeStringsFile(file, false)) ShowInformation(4, 16);
}

void CZq2App::LoadStatusLists() {
    if (!util::LoadDataStatusStrings()) ShowInformation(4, 8);
}

// The document is made before the frame, because ProcessShellCommand hands its pointer to the
// frame and may open a file in it.
void CZq2App::CreateDocumentTemplate() {
    m_viewTabbed = g_bMainViewTabbed != 0;
    m_document = std::make_unique<CZq2Doc>();
    m_document->m_services.addToRecentFiles = [this](const std::string& path) {
        // Removing an equal path first keeps the list free of duplicates: adding C to A, B, C
        // gives C, A, B. The comparison is by exact text. An eleventh path pushes out the oldest,
        // and the list is saved at each change.
        for (auto it = m_recentFiles.begin(); it != m_recentFiles.end(); ++it)
            if (*it == path) {
                m_recentFiles.erase(it);
                break;
            }
        m_recentFiles.insert(m_recentFiles.begin(), path);
        if (m_recentFiles.size() > 10) m_recentFiles.resize(10);
        SaveRecentFileList();
    };
}

bool CZq2App::ProcessShellCommand() {
    g_bFileOnCommandLine = m_cmdInfo.fileName.empty() ? 0 : 1;
    if (m_cmdInfo.embedded || m_cmdInfo.automated) {
        std::fprintf(stderr, "Termova: started for %s, which this platform does not offer; ending.\n",
                     m_cmdInfo.embedded ? "embedding" : "automation");
        // Posted rather than called directly, because exit has no effect until the event loop is
        // running. The timer fires as soon as the loop starts.
        QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
        return true;
    }
    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->setObjectName(QString::fromStdString(m_frameObjectName));
    m_mainFrame->setWindowTitle(QString::fromStdString(g_strEditionTitle));
    m_mainFrame->SetDocument(m_document.get());
    if (m_cmdInfo.logMessages) {
        // These replacements must be in place before OnCreate and OpenDocumentFile below, which
        // may otherwise wait for an answer that nobody gives.
        m_mainFrame->m_services.runModal = [](QDialog&) { return 0; };  // a headless run answers Exit
        // An input file named on a headless run's command line becomes a
        // project with what "Create Project from Vetra File" offers (its
        // checks' messages go to the log); nobody is there to answer it.
        m_document->m_services.createProjectDialog = [](const std::string& input, CreateProjectAnswers& answers) {
            CDlgVetraToProject dialog(nullptr, input);
            // The dialog is not shown; calling OnOK directly runs its checks on the offered
            // values. If they do not accept, the result is not Accepted and no project is created.
            dialog.OnOK();
            if (dialog.result() != QDialog::Accepted) return false;
            dialog.FillAnswers(answers);
            return true;
        };
    }
    // The commands are registered before OnCreate, so they are known when the frame builds itself.
    m_mainFrame->RegisterCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_mainFrame->RegisterCommandHandler(ID_APP_EXIT, [this] { m_mainFrame->close(); });
    RegisterFileCommands(*m_mainFrame);
    RegisterWizardCommands(*m_mainFrame);
    if (m_mainFrame->OnCreate() < 0) return false;
    if (!m_cmdInfo.fileName.empty()) {
        // The projects folder a new project from the named input file goes
        // into (the start-up options make it when no file is named).
        std::error_code ignored;
        std::filesystem::create_directories(
            util::ReadINIString("paths", "ProjectPath", g_strProjectsFolder.c_str(), true, -1), ignored);
        if (!m_document->OpenDocumentFile(m_cmdInfo.fileName)) return false;
    }
    return true;
}

void CZq2App::ShowMainWindow() {
    g_bStartupComplete = 1;
    // Lends the list out by address, so later changes are seen without another call. The pointer
    // must be cleared before the application goes.
    g_pRecentFileList = &m_recentFiles;
    m_mainFrame->setAcceptDrops(true);
    m_mainFrame->showMaximized();
    // The close is queued, so it runs after FinishProjectOpen, once the event loop starts. With
    // the frame as context, the timer is dropped if the frame is destroyed first.
    if (m_cmdInfo.closeAfterStart) QTimer::singleShot(0, m_mainFrame.get(), [this] { m_mainFrame->close(); });
}

void CZq2App::FinishProjectOpen() {
    // The main view: the mode and module stored in the project (input mode,
    // module 0 without one); the window needs it before its first paint.
    if (!m_mainFrame) return;
    m_mainFrame->SetProgramMode(-1, -1, true);
    // A project opened while the program started (a file named on the
    // command line) waited for the window: now the Project Tabs bar shows its
    // page and the project's utility rates are checked (asking first).
    if (!g_bProjectOpenedDuringStartup) return;
    // Cleared before the calls below, so the work for a project opened at start-up is not
    // repeated.
    g_bProjectOpenedDuringStartup = 0;
    m_mainFrame->SelectProjectTabView(nullptr);
    m_mainFrame->CheckForUtilityRateUpdates(nullptr, true);
}

void CZq2App::OnAppAbout() {
    CAboutDlg dialog(m_mainFrame.get());
    dialog.exec();
}

namespace {
// A static inside a function is built on first use, so a closer can be registered from another
// file's static initialisation without depending on the order.
std::function<void()>& ReportViewerCloser() {
    static std::function<void()> closer;
    return closer;
}
}  // namespace

void SetReportViewerCloser(std::function<void()> closer) { ReportViewerCloser() = std::move(closer); }

// The order matters: the splash and report viewers go first, then the engine objects, then the
// frame, and the document after the frame that holds its raw pointer. The message handler goes
// last, so a message raised during the shutdown still reaches DoMessageBox.
int CZq2App::ExitInstance() {
    if (m_splash) m_splash->close();
    m_splash = nullptr;
    m_stepLog.push_back(101);  // the report viewers this program started are asked to close
    // An empty closer is skipped, since calling an empty std::function throws.
    if (ReportViewerCloser()) ReportViewerCloser()();
    m_stepLog.push_back(102);
    delete m_pKelvoBase;
    m_pKelvoBase = nullptr;
    if (m_pReportKelvoBase) {
        m_stepLog.push_back(103);
        delete m_pReportKelvoBase;
        m_pReportKelvoBase = nullptr;
    }
    if (m_hSpreadLib) m_stepLog.push_back(104);
    m_hSpreadLib = nullptr;
    m_stepLog.push_back(105);
    ZIV_CloseOrlimo();
    m_mainFrame.reset();
    ReleaseApplicationPalette();  // released with the shared drawing objects
    m_document.reset();
    g_pRecentFileList = nullptr;
    platform::SetMessageBoxHandler(nullptr);
    return m_exitStatus;
}

}  // namespace shell
