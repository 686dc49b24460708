// The dialogs that install a missing weather file: CDlgWeatherMissing (the
// question with its two ways to install) and CHttpDownloadDlg (the download
// with its bar and Cancel).
#pragma once

#include "runs/http_download.h"

#include <QDialog>

#include <atomic>
#include <string>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace runs {

// The download of url into weatherPath: libcurl in a worker thread writes
// "<weatherPath>.part", which takes the weather file's place only when it
// reads whole as a weather file. Accepted when the file was saved; else
// rejected with Message() saying why (nothing left at the weather path nor
// beside it).
class CHttpDownloadDlg : public QDialog {
    Q_OBJECT
public:
    CHttpDownloadDlg(const std::string& url, const std::string& weatherPath, QWidget* parent = nullptr);
    ~CHttpDownloadDlg() override;

    const std::string& Message() const { return m_message; }
    QProgressBar* Bar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The limits of the next downloads (tests make them small).
    static void SetLimits(const DownloadLimits& limits);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void OnProgress(qint64 received, qint64 total);
    void OnFinished(bool ok, bool cancelled, const QString& message);

    std::string m_url, m_weatherPath, m_message;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_cancelFlag{false};
    bool m_started = false;
    bool m_done = false;
};

// Dialog 457 "Weather File Missing": weatherPath is the full path of the
// missing file, weatherName the project's WeatherFile value it was made of.
// Accepted (OK) once the file was installed, rejected by "&Abort Simulation"
// or the close box.
class CDlgWeatherMissing : public QDialog {
    Q_OBJECT
public:
    CDlgWeatherMissing(const std::string& weatherPath, const std::string& weatherName, QWidget* parent = nullptr,
                       const std::string& abortText = std::string(), const std::string& abortExplanation = std::string());

    void OnInitDialog();
    void OnInstallViaInternet();
    void OnInstallFromCDROM();
    // Appends the weather file name (the project's WeatherFile value) to s.
    void GetWeatherFileName(std::string& s) const { s += m_weatherName; }

    const std::string& DisplayedName() const { return m_displayedName; }
    QLabel* NameLabel() const { return m_static1056; }
    QLineEdit* CdromEdit() const { return m_edit1053; }
    QLineEdit* UrlEdit() const { return m_edit1055; }

private:
    bool UpdateData();

    std::string m_cdromPath, m_displayedName, m_url, m_weatherPath, m_weatherName, m_abortText, m_abortExplanation;
    QLabel* m_static1056 = nullptr;
    QLabel* m_static1096 = nullptr;
    QLineEdit* m_edit1053 = nullptr;
    QLineEdit* m_edit1055 = nullptr;
    QPushButton* m_button2 = nullptr;
};

// The run driver's weather step: the weather file of the project's
// WeatherFile value under the weather folder ([paths] WeatherPath, default
// "Weather\" made absolute). True when it is there (or was installed through
// CDlgWeatherMissing, shown only when not logging); false, with why, when the
// name is refused, the file is missing while logging, or the user aborted.
// The project's WeatherFile value is read from the building database.
bool EnsureWeatherFile(QWidget* parent, bool logging, std::string& weatherPath, std::string& why);
// The same for the name under the folder.
bool EnsureWeatherFileIn(QWidget* parent, bool logging, const std::string& folder, const std::string& name,
                         std::string& weatherPath, std::string& why);
// The project's WeatherFile value.
std::string ProjectWeatherFileName();

}  // namespace runs
