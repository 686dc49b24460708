// The weather file dialogs.
#include "runs/weather_dialogs.h"

#include "runs/weather_file.h"
#include "dialog_units.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include "weather/weatherpack.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace runs {
namespace {

namespace fs = std::filesystem;

// Guards g_limits: SetLimits writes it and CHttpDownloadDlg::showEvent copies it, both under this
// lock.
std::mutex g_limitsMutex;
DownloadLimits g_limits;

void Message(const std::string& text) {
    platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

using detail::Place;

QLabel* Static(QWidget* parent, const char* id, const QString& text, int x, int y, int cx, int cy) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(id);
    l->setWordWrap(true);
    Place(l, x, y, cx, cy);
    return l;
}

QPushButton* Button(QWidget* parent, const char* id, const QString& text, int x, int y, int cx, int cy) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(id);
    // QDialog makes its push buttons auto-default, so Enter in one of the line edits would press a
    // button. Turning that off keeps Enter from starting an install or an abort.
    b->setAutoDefault(false);
    Place(b, x, y, cx, cy);
    return b;
}

// Turns every backslash into a slash, so "D:\USA\a.epw" becomes "D:/USA/a.epw".
std::string Slashed(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// Keeps the closing separator: "Weather/USA/a.epw" gives "Weather/USA/". A path with no separator
// gives an empty string, which the callers take as the current directory.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// ---- CHttpDownloadDlg ----

void CHttpDownloadDlg::SetLimits(const DownloadLimits& limits) {
    // A new value counts for dialogs shown afterwards. A download already running keeps the copy
    // that showEvent handed to its worker.
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = limits;
}

CHttpDownloadDlg::CHttpDownloadDlg(const std::string& url, const std::string& weatherPath, QWidget* parent)
    : QDialog(parent), m_url(url), m_weatherPath(weatherPath) {
    setObjectName("CHttpDownloadDlg");
    setWindowTitle("Downloading");
    m_text = Static(this, "100", QString::fromStdString("Downloading " + url), 7, 7, 220, 20);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("101");
    // A range of 0 to 0 makes the bar a moving busy indicator. It stays that way until OnProgress
    // learns a total size.
    m_bar->setRange(0, 0);
    Place(m_bar, 7, 30, 220, 10);
    m_cancel = Button(this, "2", "Cancel", 177, 46, 50, 14);
    connect(m_cancel, &QPushButton::clicked, this, &CHttpDownloadDlg::reject);
    Place(this, 0, 0, 234, 67);
    setFixedSize(size());
}

// The worker uses this object's members, so it must have ended before they go. The flag is set
// first so that the join need not wait for the whole transfer, and destroying a std::thread that
// is still joinable would end the program.
CHttpDownloadDlg::~CHttpDownloadDlg() {
    m_cancelFlag = true;
    if (m_worker.joinable()) m_worker.join();
}

// The transfer starts when the dialog is first shown, not when it is built. A dialog can receive
// further show events, and m_started keeps those from assigning a second thread over a running
// one.
void CHttpDownloadDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    DownloadLimits limits;
    {
        std::lock_guard<std::mutex> lock(g_limitsMutex);
        limits = g_limits;
    }
    // The download goes to a neighbour of the weather file, so an existing file stays untouched
    // while bytes arrive, and the final rename stays within one folder.
    const std::string part = m_weatherPath + ".part";
    m_worker = std::thread([this, limits, part] {
        DownloadProgress progress = [this](std::int64_t received, std::int64_t total) {
            // The callback must not touch widgets from the worker thread. The queued call carries
            // the two numbers by value to the dialog's own thread, and OnProgress runs there.
            QMetaObject::invokeMethod(this, [this, received, total] { OnProgress(received, total); }, Qt::QueuedConnection);
        };
        const DownloadResult r = DownloadToFile(m_url, part, limits, &m_cancelFlag, progress);
        std::string message = r.message;
        bool ok = r.ok;
        // InstallWeatherCandidate removes the part file itself when it refuses it, so only the
        // failed download needs the removal in the other branch. The cancel flag is not passed on
        // here: once the transfer has succeeded, the install runs to its end.
        if (ok) {
            // The bytes take the weather file's place only when they read as one.
            ok = InstallWeatherCandidate(part, m_weatherPath, m_url, message);
            // InstallWeatherCandidate begins its reasons with the source and a colon, and the
            // source here is m_url. The prefix is cut off and the address put on a line of its
            // own, so "<url>: not a usable EPW weather file (...)." reads "The downloaded file is
            // not a usable EPW weather file (...).". Changing that prefix there means changing it
            // here.
            const std::string lead = m_url + ": ";
            if (!ok && message.compare(0, lead.size(), lead) == 0)
                message = m_url + "\nThe downloaded file is " + message.substr(lead.size());
        } else {
            // The error_code form does not throw on a file system error. That matters here,
            // because an exception leaving the thread function would end the program.
            std::error_code ec;
            fs::remove(part, ec);
        }
        const bool cancelled = r.cancelled;
        const QString text = QString::fromStdString(message);
        // This is the worker's last act, so the join in OnFinished has next to nothing left to
        // wait for.
        QMetaObject::invokeMethod(this, [this, ok, cancelled, text] { OnFinished(ok, cancelled, text); },
                                  Qt::QueuedConnection);
    });
}

// The bar counts in thousandths: 5,000,000 of 20,000,000 bytes gives 250. A total of zero or less
// means no known size and leaves the busy indicator running. The bound holds the value at 1000 if
// more arrives than was announced.
void CHttpDownloadDlg::OnProgress(qint64 received, qint64 total) {
    if (total > 0) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(qBound<qint64>(0, received * 1000 / total, 1000)));
    }
}

// Runs on the dialog's thread as the queued end of the worker. The result follows ok alone, and
// m_message is stored before the dialog closes so that the caller can read it through Message()
// once exec() returns.
void CHttpDownloadDlg::OnFinished(bool ok, bool, const QString& message) {
    m_done = true;
    if (m_worker.joinable()) m_worker.join();
    m_message = message.toStdString();
    if (ok)
        QDialog::accept();
    else
        QDialog::reject();
}

// Escape comes through here as well, since QDialog routes it to reject().
void CHttpDownloadDlg::reject() {
    // Cancel (and the close box) stops the transfer; the dialog closes once
    // the worker has cleaned up.
    if (m_done || !m_started) {
        QDialog::reject();
        return;
    }
    // The dialog stays open from here on. OnFinished closes it when the worker reports back, and
    // the disabled button shows that the request was taken.
    m_cancelFlag = true;
    m_cancel->setEnabled(false);
}

// ---- CDlgWeatherMissing ----

CDlgWeatherMissing::CDlgWeatherMissing(const std::string& weatherPath, const std::string& weatherName, QWidget* parent,
                                       const std::string& abortText, const std::string& abortExplanation)
    : QDialog(parent),
      m_weatherPath(weatherPath),
      m_weatherName(weatherName),
      m_abortText(abortText),
      m_abortExplanation(abortExplanation) {
    setObjectName("CDlgWeatherMissing");
    setWindowTitle("Weather File Missing");
    if (const QFont* font = util::GetSharedFont(1)) setFont(*font);
    m_cdromPath = util::ReadINIString("paths", "CDROMPath", "D:\\", false);
    // Makes sure the path shown in the edit ends in a separator, so a setting of "E:" appears as
    // "E:\". An empty setting becomes a lone backslash.
    if (m_cdromPath.empty() || (m_cdromPath.back() != '\\' && m_cdromPath.back() != '/')) m_cdromPath += '\\';
    m_url = util::ReadINIString("paths", "WeatherURL", "", false);
    m_displayedName = m_weatherPath;

    Static(this, "1050",
           "The following weather file is required to perform the simulation for the selected location but was not found:",
           7, 7, 256, 18);
    m_static1056 = Static(this, "1056", "<weather filename>", 17, 27, 246, 9);
    // The path is shortened to fit a single line in OnInitDialog, so it must not wrap.
    m_static1056->setWordWrap(false);
    auto* cd = Button(this, "1052", "Install From &CDROM", 7, 44, 90, 14);
    Static(this, "1051", "Install the weather file from the installation CDROM.", 103, 43, 160, 17)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Static(this, "1057", "CDROM Path:", 17, 63, 60, 9);
    m_edit1053 = new QLineEdit(this);
    m_edit1053->setObjectName("1053");
    Place(m_edit1053, 80, 61, 183, 12);
    auto* web = Button(this, "1054", "Install via &Internet", 7, 82, 90, 14);
    Static(this, "1058", "Install the weather file via an internet connection.", 103, 81, 160, 17)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Static(this, "1059", "Internet URL:", 17, 101, 60, 9);
    m_edit1055 = new QLineEdit(this);
    m_edit1055->setObjectName("1055");
    Place(m_edit1055, 80, 99, 183, 12);
    m_button2 = Button(this, "2", "&Abort Simulation", 7, 120, 90, 14);
    m_static1096 = Static(this, "1096", "Do not perform the simulation.", 103, 119, 160, 17);
    m_static1096->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(cd, &QPushButton::clicked, this, [this] { OnInstallFromCDROM(); });
    connect(web, &QPushButton::clicked, this, [this] { OnInstallViaInternet(); });
    connect(m_button2, &QPushButton::clicked, this, &QDialog::reject);
    Place(this, 0, 0, 270, 141);
    setFixedSize(size());
    // Must come last: it fills the controls created above and measures the label, whose size Place
    // has to have set already.
    OnInitDialog();
}

void CDlgWeatherMissing::OnInitDialog() {
    // The font is set on each child before the path is measured below, as the width of the text
    // depends on it.
    if (const QFont* font = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*font);
    // An empty abort text or explanation keeps the wording given in the constructor.
    if (!m_abortText.empty()) m_button2->setText(QString::fromStdString(m_abortText));
    if (!m_abortExplanation.empty()) m_static1096->setText(QString::fromStdString(m_abortExplanation));
    const QFontMetrics fm(m_static1056->font());
    // Only the label holds the shortened form. The tooltip shows the full path, and the install
    // handlers go on using m_weatherPath.
    m_displayedName = ShortenPathToFit(m_weatherPath, m_static1056->contentsRect().width(),
                                       [&fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); });
    m_static1056->setText(QString::fromStdString(m_displayedName));
    m_static1056->setToolTip(QString::fromStdString(m_weatherPath));
    m_edit1053->setText(QString::fromStdString(m_cdromPath));
    m_edit1055->setText(QString::fromStdString(m_url));
}

// Both install handlers call this first, so they work with what the user typed and not with the
// values read from the settings. The typed CD path may lack its closing separator, which is why
// OnInstallFromCDROM checks for it again.
bool CDlgWeatherMissing::UpdateData() {
    m_cdromPath = m_edit1053->text().trimmed().toStdString();
    m_url = m_edit1055->text().trimmed().toStdString();
    return true;
}

// The checks run from cheap to costly: name, address, folder, free space, then the transfer. Each
// failure shows its reason and returns with this dialog still open, so the user can correct an
// entry and try again. Only a finished install accepts the dialog.
void CDlgWeatherMissing::OnInstallViaInternet() {
    if (!UpdateData()) return;
    std::string why;
    if (!CheckWeatherFileName(m_weatherName, why)) {
        Message(why);
        return;
    }
    if (m_url.empty()) {
        Message("No download address is set for weather files.\nEnter the Internet URL, or fill the setting "
                "[paths] WeatherURL.");
        return;
    }
    const std::string url = WeatherDownloadUrl(m_url, m_weatherName);
    // The destination folder, made when missing (the current directory stays).
    const std::string folder = FolderOf(m_weatherPath);
    std::error_code ec;
    // The error code is not looked at, because the is_directory test after it settles the matter
    // whether the folder was there before, was made now or could not be made.
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        Message("The weather folder cannot be made:\n   " + folder);
        return;
    }
    // The folder exists by now, so the query has something to measure. A bare file name has no
    // folder part and is measured at the current directory.
    if (!CheckFreeDiskSpace(folder.empty() ? std::string(".") : folder)) {
        Message("Cannot install weather file due to insufficient memory on hard drive.");
        return;
    }
    CHttpDownloadDlg download(url, m_weatherPath, this);
    if (download.exec() == QDialog::Accepted) {
        accept();
        return;
    }
    if (!download.Message().empty()) Message(download.Message());
}

// Takes the same steps as the internet install without the address, with CopyWeatherFile in place
// of the download. That function also makes the destination folder.
void CDlgWeatherMissing::OnInstallFromCDROM() {
    if (!UpdateData()) return;
    std::string why;
    if (!CheckWeatherFileName(m_weatherName, why)) {
        Message(why);
        return;
    }
    std::string source = m_cdromPath;
    if (!source.empty() && source.back() != '\\' && source.back() != '/') source += '/';
    source = Slashed(source + m_weatherName);
    // The destination folder may not exist yet at this point. A query that fails for that reason
    // counts as enough room, and the copy then decides.
    if (!CheckFreeDiskSpace(FolderOf(m_weatherPath).empty() ? std::string(".") : FolderOf(m_weatherPath))) {
        Message("Cannot install weather file due to insufficient memory on hard drive.");
        return;
    }
    if (!CopyWeatherFile(source, m_weatherPath, why)) {
        Message(why);
        return;
    }
    accept();
}

std::string ProjectWeatherFileName() {
    std::string value;
    // Without a positive id the name stays empty, and CheckWeatherFileName later refuses it with
    // "it is empty.".
    const long id = shell::OrlimoPropertyID("Project", "WeatherFile");
    if (id > 0) ZIV_SetDataString(id, value);
    return value;
}

// Takes the folder from the settings and the name from the project, then leaves all checks to
// EnsureWeatherFileIn.
bool EnsureWeatherFile(QWidget* parent, bool logging, std::string& weatherPath, std::string& why) {
    return EnsureWeatherFileIn(parent, logging, util::ReadINIString("paths", "WeatherPath", "Weather\\", true),
                               ProjectWeatherFileName(), weatherPath, why);
}

// Returns true only when a file stands at weatherPath. On failure, why holds the reason;
// weatherPath is empty if the name was refused and otherwise holds the path that was tried.
bool EnsureWeatherFileIn(QWidget* parent, bool logging, const std::string& folder, const std::string& name,
                         std::string& weatherPath, std::string& why) {
    weatherPath.clear();
    if (!CheckWeatherFileName(name, why)) return false;
    weatherPath = JoinWeatherPath(folder, name);
    std::error_code ec;
    if (fs::is_regular_file(weatherPath, ec)) {
        // A file that does not read whole (cut short, not a weather file) is
        // named with what is wrong rather than handed to the engine.
        try {
            // The extension includes its dot, so ".epw" and ".EPW" both have size 4 and match. Any
            // other extension is read as the packed form. The parsed data is dropped, since only
            // the absence of an exception counts here.
            const std::string ext = fs::path(weatherPath).extension().string();
            if (ext.size() == 4 && std::tolower(static_cast<unsigned char>(ext[1])) == 'e' &&
                std::tolower(static_cast<unsigned char>(ext[2])) == 'p' &&
                std::tolower(static_cast<unsigned char>(ext[3])) == 'w')
                weather::ReadEpw(weatherPath);
            else
                weather::ReadPacked(weatherPath);
        } catch (const std::exception& e) {
            why = "The weather file is not usable:\n   " + weatherPath + "\n" + e.what();
            return false;
        }
        return true;
    }
    // With logging set, no dialog is opened and the missing file is reported through why at once.
    if (logging) {
        why = "Weather file not found:\n   " + weatherPath;
        return false;
    }
    CDlgWeatherMissing dialog(weatherPath, name, parent);
    // The file is looked for again after an accepted dialog. Its contents are not read a second
    // time, because both install routes go through InstallWeatherCandidate, which has already
    // parsed them.
    if (dialog.exec() == QDialog::Accepted && fs::is_regular_file(weatherPath, ec)) return true;
    why = "Weather file not found:\n   " + weatherPath;
    return false;
}

}  // namespace runs
