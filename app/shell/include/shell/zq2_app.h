// The application object of the program: start-up in a fixed order of steps
// (each a function of its own, so tests can run and check them), shut-down,
// and the message-box hook with the edition title as caption.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QObject>
#include <QStringList>

#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"

#include <functional>

#include <memory>
#include <string>
#include <vector>

class CKelvoBaseClass;

namespace shell {

// What the command line asks for.
struct CommandLineInfo {
    bool showSplash = true;
    bool embedded = false;    // "/Embedding" or "-Embedding"
    bool automated = false;   // "/Automation" or "-Automation"
    std::string fileName;
    int edition = -1;         // --edition N
    bool logMessages = false; // --log-messages: message boxes go to the log
    bool closeAfterStart = false;  // --close-after-start: close the frame from the event loop
};
CommandLineInfo ParseCommandLine(const QStringList& arguments);

// What the application's exit calls to ask the report viewers it started to
// close (installed by the simulation area; unset: nothing to close).
void SetReportViewerCloser(std::function<void()> closer);

class CZq2App : public QApplication {
    Q_OBJECT
public:
    CZq2App(int& argc, char** argv);
    ~CZq2App() override;

    // Runs the start-up steps; false ends the program. moduleFile names the
    // program file (empty: the running program), arguments the command line
    // without the program name.
    bool InitInstance(const QStringList& arguments, const std::string& moduleFile = std::string());
    // Shut-down; the exit status.
    int ExitInstance();
    // The hook every message box passes through: an empty caption becomes the
    // edition title (else the application name).
    // Help > About (command 57664).
    void OnAppAbout();
    int DoMessageBox(const std::string& text, unsigned style, const std::string& caption = std::string());

    // The steps of start-up.
    bool InitOle();                    // 1
    void InitControls();               // 2
    void LoadStandardProfileSettings();// 3
    // Writes the recent files to the per-user settings (each time the list
    // changes).
    void SaveRecentFileList() const;
    void LoadSpreadLibrary();          // 4
    void ChooseIniFiles(const std::string& moduleFile);  // 5
    void ParseArguments(const QStringList& arguments);   // 6
    void SetupEdition();               // 7
    void RegisterWindowClass();        // 8
    bool LoadUIStringTable();          // 9
    void ShowSplashIfAllowed();        // 10
    void ReadArrowSizes();             // 11
    void ReadEnginePaths();            // 12
    bool InitEngineSupport();          // 13
    void LoadReportingRuleset();       // 14
    void LoadComponentTypeStrings();   // 15
    void LoadParentTypeStrings();      // 16
    void LoadStatusLists();            // 17
    void CreateDocumentTemplate();     // 18
    bool ProcessShellCommand();        // 19
    void ShowMainWindow();             // 20
    void FinishProjectOpen();          // 21

    CKelvoBaseClass* m_pKelvoBase = nullptr;
    CKelvoBaseClass* m_pReportKelvoBase = nullptr;
    void* m_hSpreadLib = nullptr;  // the older spreadsheet library is never loaded here

    // The steps run, in order (start-up 1-21; shut-down 101 viewers closed,
    // 102 engine support deleted, 103 report engine support deleted, 104
    // spreadsheet library freed, 105 building database closed).
    std::vector<int> m_stepLog;
    // The status the program ends with when start-up stopped (1 after an
    // engine-support failure).
    int m_exitStatus = 0;
    // The recent files (most recent first), File1..File10 of the user settings.
    std::vector<std::string> m_recentFiles;

    CommandLineInfo m_cmdInfo;
    std::string m_engineFolder, m_keywordFile, m_engineKeywordFile;
    std::unique_ptr<CZq2Doc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
    bool m_viewTabbed = true;
    std::string m_frameObjectName;
    bool m_splashWanted = false;  // step 10 decided on a splash window
    QWidget* m_splash = nullptr;  // the splash while it is on screen
};

// The application object.
CZq2App* GetZq2App();

// Answers every message box of the application before it would show (the
// road tests answer as a user would); null shows the boxes again. Returns
// the previous answerer.
using MessageBoxAnswerer = std::function<int(const platform::MessageBoxRequest& request)>;
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// The recent-file list the start-up options read.
extern const std::vector<std::string>* g_pRecentFileList;

}  // namespace shell
