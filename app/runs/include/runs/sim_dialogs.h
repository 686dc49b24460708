// After a simulation: the completion dialog CDlgSimComplete (568) and the
// listing choice CDlgOpenSimFiles (1265), which starts one report viewer per
// chosen listing, one after another, and brings forward a viewer already
// showing one. The titles of the viewers started are kept for the program's
// whole life so that its exit can ask them to close.
#pragma once

#include <QDialog>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace shell {
class CMainFrame;
}

namespace runs {

// What the viewer dialog calls outside itself; tests replace them.
struct ViewerServices {
    // A request to the viewers (FIND, RAISE, CHECKFILE, ISREADY, EXIT) about
    // the window of the title: the answer, -1 when no viewer has it.
    std::function<int(const std::string& verb, const std::string& title)> request;
    // Starts program with the arguments in folder, detached; false when it
    // could not be started.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder)>
        start;
    // The viewer program (empty: ViewerProgramPath()).
    std::string program;
    // The milliseconds of the load-wait tick (500) and of the activation wait (50).
    int loadTickMs = 500;
    int activateMs = 50;
};
ViewerServices DefaultViewerServices();
// The services of the next dialogs and of CloseReportViewerWindows (empty
// members fall back to the defaults).
void SetViewerServices(const ViewerServices& services);

// The report viewer program: "tabulo" in the program's folder.
std::string ViewerProgramPath();
// The viewer window's title of a listing: its file name and " - Tabulo".
std::string ViewerTitle(const std::string& listingPath);
// " %s - %s": the file time in local time (the program's clock) as
// "%m/%d/%y @ %H:%M", then the run name.
std::string SimFileItemText(std::time_t fileTime, const std::string& runName);

// The process-wide list of the viewer windows this program opened (titles
// compared without regard to case; it only grows).
void RememberViewerTitle(const std::string& title);
const std::vector<std::string>& RememberedViewerTitles();
// Asks every remembered viewer window still open to close (EXIT); windows
// the user already closed are skipped. Called by the program's exit.
void CloseReportViewerWindows();

// Dialog 1265 "View Simulation Results" over the project at projectPath;
// mode 1 (the skylight parametric runs) checks only the runs whose text
// holds "100pct Skylt Area" and passes "LS-M" "-SRR" to the viewer.
class CDlgOpenSimFiles : public QDialog {
    Q_OBJECT
public:
    CDlgOpenSimFiles(const std::string& projectPath, QWidget* parent = nullptr, int mode = 0);

    void OnInitDialog();
    void OnOpen();
    void OpenNextFile();

    QListWidget* List() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    const std::vector<std::string>& Files() const { return m_files; }
    int ItemIndex() const { return m_item; }
    int Ticks() const { return m_ticks; }
    bool Waiting() const;

private:
    void OnLoadTick();
    void KillTimers();

    std::string m_projectPath, m_projectFolder, m_viewer;
    int m_mode = 0;
    std::vector<std::string> m_files, m_runNames;
    int m_item = -1;
    int m_file = -1;
    int m_ticks = 0;
    std::string m_waitTitle;
    QTimer* m_loadTimer = nullptr;
    QTimer* m_activateTimer = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_label1267 = nullptr;
    QLabel* m_label1268 = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_cancel = nullptr;
    ViewerServices m_services;
};

// Dialog 568 "Simulation(s) Complete": the summary, and the three ways on.
// Accepted by button 1 (the graphical results), rejected by button 2 or the
// close box; button 1177 shows CDlgOpenSimFiles over projectPath and stays.
class CDlgSimComplete : public QDialog {
    Q_OBJECT
public:
    CDlgSimComplete(const std::string& summary, const std::string& title, const std::string& projectPath,
                    int finishedRuns, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnViewDetailedOutput();
    QPushButton* Button(int id) const;
    // The button made the default on the first paint (1, 2 or 1177).
    int DefaultButtonId() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_summary, m_title, m_projectPath;
    int m_finished = 0;
    bool m_firstPaint = true;
    QLabel* m_static1178 = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button1177 = nullptr;
    QPushButton* m_button2 = nullptr;
};

// Step 12 of Perform Simulation: the completion dialog over the frame's
// document; OK switches the frame to results output mode (32775).
bool ShowSimulationsComplete(const std::string& summary, int finishedRuns);
// The exit's closing of the viewers.
void InstallViewerServices();
// The frame's "View Simulation &Output..." (32974) shows CDlgOpenSimFiles
// over the open project.
void RegisterViewSimulationOutput(shell::CMainFrame& frame);

}  // namespace runs
