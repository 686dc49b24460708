// The rate updates' dialogs and the Tools command (Qt Widgets):
// CDlgUtilRateUpdate (592, "Utility Rate Updates"), the list of replaceable
// rates to choose from, and CRateDownloadDlg, the modal progress dialog of
// one rate file's transfer (HTTP or FTP) with its Cancel.
#pragma once

#include <QDialog>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rates/rate_download.h"
#include "rates/rate_update.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace shell {
class CMainFrame;
}

namespace rates {

// Lists the selected entries (item data: the entry's index); "&Install
// Selected Rates" (1230) selects exactly the checked ones and accepts,
// "Cancel" (2) rejects and changes nothing.
class CDlgUtilRateUpdate : public QDialog {
    Q_OBJECT
public:
    CDlgUtilRateUpdate(std::vector<RateUpdateEntry>* entries, int count, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    QPushButton* InstallButton() const { return m_install; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void OnInstall();

    std::vector<RateUpdateEntry>* m_entries;
    int m_count;
    QListWidget* m_list = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Fetches the request into the local file in a worker thread once shown:
// bytes received and total come back by queued calls; Cancel aborts the
// transfer. Accepted when the file is there; else rejected with Message()
// naming the address and the cause (no file, no part file left).
class CRateDownloadDlg : public QDialog {
    Q_OBJECT
public:
    CRateDownloadDlg(const RateFileRequest& request, const std::string& localFile, QWidget* parent = nullptr);
    ~CRateDownloadDlg() override;
    const std::string& Message() const { return m_message; }
    QProgressBar* Bar() const { return m_bar; }
    QLabel* Text() const { return m_text; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void OnProgress(qint64 received, qint64 total);
    void OnFinished(bool ok, const QString& message);

    RateFileRequest m_request;
    std::string m_localFile, m_message;
    QLabel* m_text = nullptr;
    QLabel* m_bytes = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_cancelFlag{false};
    bool m_started = false;
    bool m_done = false;
};

// Certificate authorities the downloads trust besides the system's (tests
// make their own; empty: the system's only).
void SetRateDownloadCAFile(const std::string& caFile);

// Tools > Check for Utility Rate Updates... (33022, enabled with at least
// one RateUpd object), the frame's check service (the command, start-up and
// after opening) and the document's creation of RateUpd objects.
void RegisterRateUpdateCommands(shell::CMainFrame& frame);

// The check the frame runs: the real question, dialogs and import.
void RunRateUpdateCheck(shell::CMainFrame& frame, const std::string& projectPath, bool ask);

}  // namespace rates
