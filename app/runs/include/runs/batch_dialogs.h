// Batch processing in the program: the initiation dialog (template 531), the
// command 32935 that shows it, and the frame's message 0x8033 that runs the
// driver over the frame, its document and the batch progress window.
#pragma once

#include "util/zq_messages.h"

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;

namespace shell {
class CMainFrame;
}
namespace util {
class CFileEditCtrl;
}

namespace runs {

class CDlgBatchInit : public QDialog {
    Q_OBJECT
public:
    enum Control { kRun = 1, kCancel = 2, kDirectives = 1133, kLog = 1134, kResults = 1135, kRunner = 1136 };
    explicit CDlgBatchInit(QWidget* parent = nullptr);

    util::CFileEditCtrl* Directives() const { return m_directives; }
    util::CFileEditCtrl* LogFile() const { return m_log; }
    util::CFileEditCtrl* ResultsFile() const { return m_results; }
    QPushButton* RunButton() const { return m_run; }
    // "Run simulations on:" ("This computer", "Slurm cluster").
    QComboBox* Runner() const { return m_runner; }

    // The proposals for the directives text (on every change).
    void OnDirectivesChanged();
    // "&RUN": checks the directives file, writes the settings and closes.
    void OnRun();

    std::string m_dateSuffix;
    std::string m_sInputFile, m_sLogFile, m_sCSVOutFile;

private:
    util::CFileEditCtrl* m_directives = nullptr;
    util::CFileEditCtrl* m_log = nullptr;
    util::CFileEditCtrl* m_results = nullptr;
    QPushButton* m_run = nullptr;
    QComboBox* m_runner = nullptr;
};

// Command 32935: the dialog, then the three paths to the frame and 0x8033
// posted to it. Nothing when batch processing is disabled.
void OnBatchProcessing(shell::CMainFrame& frame);
// The frame's message 0x8033: the batch driver on the frame's three paths;
// 0 when the batch ended before its summary, else 1.
util::ZqResult OnPerformBatch(shell::CMainFrame& frame);
// The totals of the last batch run by OnPerformBatch (succeeded, failed,
// aborted) and its summary text.
struct BatchTotals {
    int succeeded = 0, failed = 0, aborted = 0;
    bool unfinishedFile = false;  // the directives file ended without its -1 flag
    int handedOver = 0;           // runs handed to the Slurm cluster
    bool handOverFailed = false;  // its files or submission failed
    std::string summary;
};
const BatchTotals& LastBatchTotals();
// The runner of a batch's simulations: "local" (this computer) or "slurm"
// (the cluster); the command line's choice, else [preferences] BatchRunner.
void SetBatchRunner(const std::string& runner);
// Whether a batch with its window follows the runs it submitted to the
// cluster until they end (Abort cancels them; [preferences]
// SlurmFollowRuns, default 1). The command line's batch never waits: its
// collecting job finishes the runs.
void SetBatchFollowsClusterRuns(bool follow);
std::string BatchRunner();
// The collecting job of a cluster batch (termova --collect-batch RUNS.TSV):
// each record's runs finished from their status files, the records' result
// rows and ends, the summary, all appended to the batch log. The exit status
// (0 when every run succeeded, 1 otherwise); errors go to `error`.
int CollectClusterBatch(shell::CMainFrame& frame, const std::string& runsTable, std::string& summary,
                        std::string& error);
// The command, its state rule (enabled exactly with EnableBatchProcessing)
// and the message handler.
void RegisterBatchCommands(shell::CMainFrame& frame);

}  // namespace runs
