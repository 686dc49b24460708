// The hourly results export dialog (dialog 1340 "Export Hourly Results",
// command 33097): lists the project's runs (one per listing file beside the
// project), has the engine support write one hourly results CSV file per
// checked run, then offers the written files for opening with the program
// the desktop associates with them.
#pragma once

#include <QDialog>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace results {

// " %s - %s": the file time in local time as "%m/%d/%y @ %H:%M", then the run name.
std::string ExportRunItemText(std::time_t fileTime, const std::string& runName);
// A path shorter than 55 characters as it is; else its first 8 characters,
// "..." and its last 48.
std::string ExportListedPathText(const std::string& path);
// The path up to its last point (empty when it has none).
std::string PathWithoutExtension(const std::string& path);

// What the dialog calls outside itself; tests replace them.
struct ExportHourlyServices {
    // KvLib_ExportHourlyResults: non-zero when written; the written path, a
    // text list and the error text come back.
    std::function<int(const std::string& engineFolder, const std::string& runPath, const std::string& versionText,
                      std::string& writtenPath, std::vector<std::string>& textList, std::string& errorText)>
        exportRun;
    // Opens a file with the desktop's program for it; folder is its folder.
    std::function<bool(const std::string& file, const std::string& folder)> openFile;
};
ExportHourlyServices DefaultExportHourlyServices();
// The services the next dialogs use (tests install theirs; empty members
// fall back to the defaults).
void SetExportHourlyServices(const ExportHourlyServices& services);

class CDlgExportHourlyResults : public QDialog {
    Q_OBJECT
public:
    CDlgExportHourlyResults(const std::string& projectPath, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();

    int Step() const { return m_nStep; }
    const std::vector<std::string>& ExportedFiles() const { return m_exportedFiles; }
    QListWidget* CheckList() const { return m_list; }
    QLabel* RunsLabel() const { return m_label1342; }
    QLabel* HintLabel() const { return m_label1343; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    std::string m_projectPath, m_projectFolder;
    std::vector<std::string> m_runPaths, m_runNames, m_exportedFiles;
    int m_nStep = 0;
    QListWidget* m_list = nullptr;
    QLabel* m_label1342 = nullptr;
    QLabel* m_label1343 = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    ExportHourlyServices m_services;
};

// The rule of command 33097: a project input with at least one HOURLY-REPORT
// and at least one run in the project's results index.
bool ExportHourlyResultsEnabled(const shell::CMainFrame* frame);
// Registers command 33097 with the frame (handler and rule).
void RegisterExportHourlyResultsCommand(shell::CMainFrame& frame);

}  // namespace results
