// The updates dialog, the download dialog and the command that starts the
// check.
#include "rates/rate_dialogs.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <mutex>

#include "document/import.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "rates/rate_tags.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/shared_gdi.h"

namespace rates {
namespace fs = std::filesystem;
namespace {

// Dialog units to pixels with the dialog's font: a quarter of the average
// character width across, an eighth of the character height down.
void Place(QWidget* w, int x, int y, int cx, int cy) {
    // A control is measured with its parent's font, a dialog without a parent with its own.
    // Multiplying before dividing keeps the fraction until the end: with a base width of 8 and a
    // height of 16, the units 7, 20, 236, 100 become 14, 40, 472, 200 pixels.
    const QFontMetrics fm(w->parentWidget() ? w->parentWidget()->font() : w->font());
    const int bx = util::DialogBaseWidth(fm), by = fm.height();
    w->setGeometry(x * bx / 4, y * by / 8, cx * bx / 4, cy * by / 8);
}

// The control's number becomes the object name, by which the button can be found. The parent owns
// the button and deletes it.
QPushButton* Button(QWidget* parent, const char* id, const char* text, int x, int y, int cx, int cy) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(id);
    Place(b, x, y, cx, cy);
    return b;
}

QLabel* Static(QWidget* parent, const char* id, const QString& text, int x, int y, int cx, int cy) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(id);
    l->setWordWrap(true);
    Place(l, x, y, cx, cy);
    return l;
}

// Changes fonts only: the geometry Place has set stays as it is. It must run after the children
// are created, since it reaches only those that exist; without a shared font nothing changes.
void UseSharedFont(QWidget* dialog) {
    const QFont* font = util::GetSharedFont(1);
    if (!font) return;
    dialog->setFont(*font);
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        child->setFont(*font);
        child->update();
    }
}

// Guards g_caFile, which is written by the setter and read by each download dialog under
// construction.
std::mutex g_caMutex;
std::string g_caFile;

// A modal runner installed in the frame's services takes the place of exec, so dialogs can be
// answered without an event loop of their own.
int RunModal(QDialog& dialog) {
    shell::CMainFrame* frame = shell::GetMainFrame();
    if (frame && frame->m_services.runModal) return frame->m_services.runModal(dialog);
    return dialog.exec();
}

}  // namespace

// ---- CDlgUtilRateUpdate ----

CDlgUtilRateUpdate::CDlgUtilRateUpdate(std::vector<RateUpdateEntry>* entries, int count, QWidget* parent)
    : QDialog(parent), m_entries(entries), m_count(count) {
    // The entries are not copied: the dialog reads them here and writes to them in OnInstall, so
    // the vector must outlive it.
    setObjectName("CDlgUtilRateUpdate");
    setWindowTitle("Utility Rate Updates");
    Place(this, 0, 0, 250, 150);
    Static(this, "1233", "Check each rate you wish to update:", 7, 7, 236, 10);
    m_list = new QListWidget(this);
    m_list->setObjectName("1232");
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Place(m_list, 7, 20, 236, 100);
    m_install = Button(this, "1230", "&Install Selected Rates", 7, 128, 100, 14);
    m_cancel = Button(this, "2", "Cancel", 193, 128, 50, 14);
    m_install->setDefault(true);
    connect(m_install, &QPushButton::clicked, this, &CDlgUtilRateUpdate::OnInstall);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    UseSharedFont(this);
    if (m_entries && m_count > 0) {
        for (int i = 0; i < m_count && i < static_cast<int>(m_entries->size()); ++i) {
            const RateUpdateEntry& e = (*m_entries)[static_cast<size_t>(i)];
            // Entries that are not selected get no row, so a row number is not an entry index.
            if (!e.selected) continue;
            auto* item = new QListWidgetItem(
                QString::fromStdString(RateItemText(e.rateName, e.currentVersion, e.fileVersion)), m_list);
            // Keeps the way back to the entry: with entries 0 and 2 selected, row 1 carries index
            // 2.
            item->setData(Qt::UserRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(RateItemChecked(e.currentVersion, e.fileVersion) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Items as high as the shared font plus 3 vertical units.
    const QFontMetrics fm(font());
    // Falls back to the dialog's own font when there is no shared font height. With a font height
    // of 16 the addition below is 3 * 16 / 8 = 6 pixels.
    const int height = util::GetSharedFontHeight(1) > 0 ? util::GetSharedFontHeight(1) : fm.height();
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(m_list->width(), height + 3 * fm.height() / 8));
    setFixedSize(size());
}

// Turns the check marks into the entries' selected flags. Entries without a row are not touched
// and keep their 0. Cancel does not come through here, so it leaves the entries as they were.
void CDlgUtilRateUpdate::OnInstall() {
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        const int index = item->data(Qt::UserRole).toInt();
        // The index is checked against both the count and the vector's present size before it is
        // used.
        if (m_entries && index >= 0 && index < m_count && index < static_cast<int>(m_entries->size()))
            (*m_entries)[static_cast<size_t>(index)].selected = item->checkState() == Qt::Checked ? 1 : 0;
    }
    accept();
}

// ---- CRateDownloadDlg ----

void SetRateDownloadCAFile(const std::string& caFile) {
    // Affects only dialogs created afterwards, as each one copies the path when it is constructed.
    std::lock_guard<std::mutex> lock(g_caMutex);
    g_caFile = caFile;
}

// The request and the file name are copied into the dialog, so the worker thread does not depend
// on the caller's objects. The transfer itself starts only when the dialog is shown.
CRateDownloadDlg::CRateDownloadDlg(const RateFileRequest& request, const std::string& localFile, QWidget* parent)
    : QDialog(parent), m_request(request), m_localFile(localFile) {
    setObjectName("CRateDownloadDlg");
    setWindowTitle("Downloading Utility Rate");
    {
        std::lock_guard<std::mutex> lock(g_caMutex);
        // A certificate file given in the request takes precedence over the common one.
        if (m_request.caFile.empty()) m_request.caFile = g_caFile;
    }
    // The address shown never carries the FTP user or password.
    m_text = Static(this, "100", QString::fromStdString("Downloading " + RateRequestAddress(m_request)), 7, 7, 220, 20);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("101");
    // A range of 0 to 0 makes the bar a busy indicator until a total size is known.
    m_bar->setRange(0, 0);
    Place(m_bar, 7, 30, 220, 10);
    m_bytes = Static(this, "102", "", 7, 46, 160, 10);
    m_cancel = Button(this, "2", "Cancel", 177, 46, 50, 14);
    connect(m_cancel, &QPushButton::clicked, this, &CRateDownloadDlg::reject);
    Place(this, 0, 0, 234, 67);
    setFixedSize(size());
}

CRateDownloadDlg::~CRateDownloadDlg() {
    // The flag is set before the join, otherwise the join would wait for the whole transfer. The
    // join is needed because the worker uses this object's members, and destroying a joinable
    // std::thread ends the program.
    m_cancelFlag = true;
    if (m_worker.joinable()) m_worker.join();
}

void CRateDownloadDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, but the transfer must start once: assigning a new
    // thread over a running one would end the program.
    if (m_started) return;
    m_started = true;
    // The worker touches only the request, the file name and the atomic flag. Widgets belong to
    // the GUI thread, so everything for them is posted there by queued calls.
    m_worker = std::thread([this] {
        RateFileProgress progress = [this](std::int64_t received, std::int64_t total) {
            QMetaObject::invokeMethod(this, [this, received, total] { OnProgress(received, total); },
                                      Qt::QueuedConnection);
        };
        const RateFileResult r = FetchRateFile(m_request, m_localFile, &m_cancelFlag, progress);
        // The result is local to the worker, so the queued call takes copies. It is posted after
        // the progress calls and therefore arrives after them.
        const bool ok = r.ok;
        const QString message = QString::fromStdString(r.message);
        QMetaObject::invokeMethod(this, [this, ok, message] { OnFinished(ok, message); }, Qt::QueuedConnection);
    });
}

void CRateDownloadDlg::OnProgress(qint64 received, qint64 total) {
    if (m_done) return;
    // Without a total the bar stays a busy indicator and only the byte count moves. With one, the
    // bar counts thousandths: 1048576 of 4194304 bytes gives 250. The bounds hold the value at
    // 1000 if more arrives than was announced.
    if (total > 0) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(qBound<qint64>(0, received * 1000 / total, 1000)));
        m_bytes->setText(QString("%1 of %2 bytes").arg(received).arg(total));
    } else {
        m_bytes->setText(QString("%1 bytes").arg(received));
    }
}

void CRateDownloadDlg::OnFinished(bool ok, const QString& message) {
    // Set first, so that from here on reject closes the dialog instead of asking for a cancel. The
    // join is short, as posting this call was the worker's last step.
    m_done = true;
    if (m_worker.joinable()) m_worker.join();
    m_message = message.toStdString();
    if (ok) QDialog::accept();
    else QDialog::reject();
}

void CRateDownloadDlg::reject() {
    // Cancel (and the close box) stops the transfer; the dialog closes once
    // the worker has removed what it wrote.
    if (m_done || !m_started) {
        QDialog::reject();
        return;
    }
    // Only asks for the stop; the worker sees the flag, and OnFinished then closes the dialog.
    // Escape also comes here, and repeating the request does no harm.
    m_cancelFlag = true;
    m_cancel->setEnabled(false);
}

// ---- the check and the command ----

void RunRateUpdateCheck(shell::CMainFrame& frame, const std::string& projectPath, bool ask) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    shell::CMainFrame* f = &frame;
    RateUpdateHooks& h = Hooks();
    // The update folder is the one setting carried over; all other hooks are cleared and set anew
    // for this frame and document.
    const std::string folder = h.updateFolder;
    h = RateUpdateHooks();
    h.updateFolder = folder;
    // The hooks stay installed after the check and hold plain pointers to the frame and the
    // document, so they may be called only while both exist.
    h.askYesNo = [](const std::string& question) {
        return platform::MessageBox(question, shell::g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
               platform::IDYES;
    };
    h.download = [f](const RateFileRequest& request, const std::string& localFile) {
        CRateDownloadDlg dialog(request, localFile, f);
        // Success needs both the accepted dialog and the file on disk, since the check goes on to
        // read that file.
        const bool ok = RunModal(dialog) == QDialog::Accepted && fs::exists(localFile);
        if (!ok && !dialog.Message().empty())
            platform::MessageBox(dialog.Message(), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return ok;
    };
    h.chooseRates = [f](std::vector<RateUpdateEntry>& entries) {
        // The dialog writes the choice straight into entries, so the check reads their selected
        // flags after an OK.
        CDlgUtilRateUpdate dialog(&entries, static_cast<int>(entries.size()), f);
        return RunModal(dialog) == QDialog::Accepted;
    };
    h.importFile = [f, doc](const std::string& file, const std::string& projectFolder) {
        // True from the import means it was refused (the program would exit).
        return !shell::PreprocessAndImportInputFile(file, projectFolder, f, doc);
    };
    h.status = [f](const std::string& text) { f->SetStatusText(text.c_str()); };
    h.refreshTree = [f] { f->RefreshAfterVetraMods(false, false); };
    h.restoreViews = [f] {
        f->SetProgramMode(-1, -1, true);
        f->SelectProjectTabView(nullptr);
    };
    h.message = [](const std::string& text) {
        platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    const RateCheckOutcome outcome = CheckForRateUpdates(projectPath, ask);
    // A restored description counts as a change too, because the project's objects were deleted
    // and put back.
    if (outcome.imported > 0 || outcome.restored) frame.SetDocumentModified(true);
}

void RegisterRateUpdateCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    // The command goes through the frame's own method, not straight to the check; the service set
    // below is what connects the frame to RunRateUpdateCheck.
    frame.RegisterCommandHandler(33022, [f] { f->CheckForUtilityRateUpdates(nullptr, false); });
    frame.SetCommandUpdateRule(33022, [] {
        const int type = ZIV_GetDBComponentID("RateUpd");
        // The component number is tested first, so objects are counted only for a type the
        // database knows.
        return type > 0 && ZIV_GetNumObjects(type) > 0;
    });
    frame.m_services.checkForUtilityRateUpdates = [f](const std::string& path, bool ask) {
        RunRateUpdateCheck(*f, path, ask);
    };
    // Only the document active at this moment gets the service, so registration has to come after
    // a document exists.
    if (shell::CZq2Doc* doc = frame.GetActiveDocument())
        doc->m_services.createRateUpdateComponents = [] { CreateRateUpdateComponents(); };
}

}  // namespace rates
