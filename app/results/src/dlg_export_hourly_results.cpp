// The hourly results export dialog.
#include "results/dlg_export_hourly_results.h"

#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "results/results_index.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/versions.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/sim_files.h"
#include "cindrel/cindrel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <mutex>

namespace results {
namespace {

// Guards g_services, which SetExportHourlyServices replaces and CurrentServices reads.
std::mutex g_servicesMutex;
ExportHourlyServices g_services;

// Starts from the defaults and lays over them just the callables that were set, so replacing one
// service leaves the other at its default. The result is a copy, and the lock is not held while a
// service runs.
ExportHourlyServices CurrentServices() {
    ExportHourlyServices d = DefaultExportHourlyServices();
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    if (g_services.exportRun) d.exportRun = g_services.exportRun;
    if (g_services.openFile) d.openFile = g_services.openFile;
    return d;
}

bool FileExists(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile(); }

constexpr int kCommandHourlyReport = 22;

}  // namespace

// Formats the time in the local time zone. A file of 7 March 2024, 14:05, for run "Base" gives "
// 03/07/24 @ 14:05 - Base", with the leading space included.
std::string ExportRunItemText(std::time_t fileTime, const std::string& runName) {
    std::tm local{};
    localtime_r(&fileTime, &local);
    char when[64];
    std::strftime(when, sizeof when, "%m/%d/%y @ %H:%M", &local);
    return std::string(" ") + when + " - " + runName;
}

// Paths shorter than 55 characters are shown whole. A longer one keeps its first 8 and last 48
// characters around "...", so a path of 100 characters is listed with 59 and its file name end
// stays readable.
std::string ExportListedPathText(const std::string& path) {
    if (path.size() < 55) return path;
    return path.substr(0, 8) + "..." + path.substr(path.size() - 48);
}

// Cuts at the last dot: "/jobs/shop.sim" gives "/jobs/shop". With no dot the result is empty,
// which OnOK takes as a run to leave out.
std::string PathWithoutExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

ExportHourlyServices DefaultExportHourlyServices() {
    ExportHourlyServices s;
    s.exportRun = [](const std::string& engineFolder, const std::string& runPath, const std::string& versionText,
                     std::string& writtenPath, std::vector<std::string>& textList, std::string& errorText) {
        return KvLib_ExportHourlyResults(engineFolder, runPath, versionText, writtenPath, textList, errorText, nullptr,
                                         0, nullptr, 0, 0);
    };
    // The desktop's program for the file (xdg-open behind Qt); no command
    // line is built from the file name.
    s.openFile = [](const std::string& file, const std::string&) {
        // The second argument, the file's folder, is ignored here; it is in the signature for a
        // replacement service that needs it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
    return s;
}

// Replaces both overrides at once; an empty member brings its default back. A dialog copies its
// services when constructed, so one that is already open keeps those it started with.
void SetExportHourlyServices(const ExportHourlyServices& services) {
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    g_services = services;
}

CDlgExportHourlyResults::CDlgExportHourlyResults(const std::string& projectPath, QWidget* parent)
    : QDialog(parent), m_projectPath(projectPath), m_services(CurrentServices()) {
    setObjectName("CDlgExportHourlyResults");
    setWindowTitle("Export Hourly Results");
    m_label1342 = new QLabel("Runs:", this);
    m_label1342->setObjectName("1342");
    m_list = new QListWidget(this);
    m_list->setObjectName("1341");
    m_label1343 = new QLabel("Place a check next to each run you would like to export the hourly results of.", this);
    m_label1343->setObjectName("1343");
    m_label1343->setWordWrap(true);
    m_ok = new QPushButton("&Export", this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1342);
    layout->addWidget(m_list);
    layout->addWidget(m_label1343);
    layout->addLayout(buttons);
    resize(420, 300);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last: it fills m_list and sets the fonts of the labels created above.
    OnInitDialog();
}

// Lists the project's runs, all checked at first. m_runPaths, m_runNames and times are parallel,
// so one index i describes one run in all three.
void CDlgExportHourlyResults::OnInitDialog() {
    const std::size_t slash = m_projectPath.find_last_of("/\\");
    m_projectFolder = slash == std::string::npos ? m_projectPath : m_projectPath.substr(0, slash);
    std::vector<std::time_t> times;
    util::ListProjectSimFiles(m_projectPath, m_runPaths, m_runNames, times);
    m_list->clear();
    for (std::size_t i = 0; i < m_runPaths.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(ExportRunItemText(times[i], m_runNames[i])), m_list);
        // The row carries its index into m_runPaths, so OnOK finds the run from the item's data
        // and not from its text or position.
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Without a shared font the widgets keep the font they have.
    if (const QFont* font = util::GetSharedFont(1)) {
        m_label1342->setFont(*font);
        m_list->setFont(*font);
        m_label1343->setFont(*font);
    }
}

// Serves both steps of the dialog. While m_nStep is not 1 a press exports the checked runs and
// refills the list with the files written; once it is 1, a press opens the checked files and
// closes the dialog.
void CDlgExportHourlyResults::OnOK() {
    if (m_nStep == 1) {
        for (int row = 0; row < m_list->count(); ++row) {
            const QListWidgetItem* item = m_list->item(row);
            const int k = item->data(Qt::UserRole).toInt();
            // In this step the stored index refers to m_exportedFiles, not to m_runPaths, and is
            // checked against that size before use.
            if (item->checkState() != Qt::Checked || k < 0 || k >= static_cast<int>(m_exportedFiles.size())) continue;
            const std::string& file = m_exportedFiles[std::size_t(k)];
            const std::size_t slash = file.find_last_of("/\\");
            m_services.openFile(file, slash == std::string::npos ? std::string() : file.substr(0, slash));
        }
        accept();
        return;
    }
    // The buttons stay disabled until the second step is set up. The early returns below leave
    // them so, because accept() closes the dialog.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    // runs and runPaths grow together: runs[i] is the index in m_runNames of the run at
    // runPaths[i]. With rows 0 and 2 checked, runs is {0, 2}, and a failure at i = 1 is reported
    // under m_runNames[2].
    std::vector<std::size_t> runs;
    std::vector<std::string> runPaths;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        const int k = item->data(Qt::UserRole).toInt();
        if (item->checkState() != Qt::Checked || k < 0 || k >= static_cast<int>(m_runPaths.size())) continue;
        const std::string run = PathWithoutExtension(m_runPaths[std::size_t(k)]);
        if (run.empty()) continue;
        runs.push_back(std::size_t(k));
        runPaths.push_back(run);
    }
    if (runPaths.empty()) {
        accept();
        return;
    }
    // Clearing deletes the items, so the checked runs have to be collected before this point.
    m_list->clear();
    // Painted at once, because the exports run inside this handler and control does not return to
    // the event loop between them.
    m_list->repaint();
    m_label1342->setText("");
    m_label1343->setText("Please wait while the hourly results are exported...");
    // Qt keeps override cursors on a stack, so each one set here needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The fallback folder depends on the edition: entry 1 for variant 1, entry 0 for every other
    // variant.
    std::string engineFolder = util::ReadINIString(
        "paths", "KelvoPath", shell::g_strKelvoFolder[shell::g_nEditionVariant == 1 ? 1 : 0].c_str(), true, -1);
    // Either slash counts as a closing separator, so a folder that already ends in one does not
    // get a second.
    if (engineFolder.empty() || (engineFolder.back() != '/' && engineFolder.back() != '\\')) engineFolder += '/';
    std::string fileVersion;
    shell::FormatFileVersion(fileVersion);
    const std::string version = shell::g_strEditionTitle + " " + fileVersion;
    std::string error;
    // The first error text ends the loop; files exported before it stay in m_exportedFiles and are
    // still offered for opening.
    for (std::size_t i = 0; i < runPaths.size() && error.empty(); ++i) {
        std::string written;
        std::vector<std::string> texts;
        const int ok = m_services.exportRun(engineFolder, runPaths[i], version, written, texts, error);
        // A file is listed if the call returned nonzero and the file is really on disk. This is
        // tested before the error text, so a file that came with an error is listed too.
        if (ok != 0 && FileExists(written)) m_exportedFiles.push_back(written);
        if (!error.empty()) {
            // A failed export is shown with its run, then the remaining runs
            // are left.
            QApplication::restoreOverrideCursor();
            platform::MessageBox("The hourly results of run \"" + m_runNames[runs[i]] + "\" were not exported:\n" + error,
                                 shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            // Set again after the message so that the restore behind the loop has a cursor to
            // remove.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    // With no file to open there is no second step, and the dialog closes.
    if (m_exportedFiles.empty()) {
        accept();
        return;
    }
    m_label1342->setText("Hourly Results CSV File(s):");
    m_label1343->setText("Place a check next to each file you would like to view/edit, then press 'Open'.");
    for (std::size_t i = 0; i < m_exportedFiles.size(); ++i) {
        // Just the text is shortened; the full path is found through the index stored in the item.
        auto* item = new QListWidgetItem(QString::fromStdString(ExportListedPathText(m_exportedFiles[i])), m_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // From here on OnOK takes its opening branch, so the list must already hold indexes into
    // m_exportedFiles.
    m_nStep = 1;
    m_ok->setText("&Open");
    m_cancel->setText("&Close");
    m_ok->setEnabled(true);
    m_cancel->setEnabled(true);
}

// Needs valid data, program mode 0 and at least one occurrence of the report command. With no
// active document those tests decide alone; otherwise the project must also have a path and at
// least one run in its results index, which is read from disk on each call that gets this far.
bool ExportHourlyResultsEnabled(const shell::CMainFrame* frame) {
    if (VetraDataValid() == 0 || shell::g_nProgramMode != 0 || VetraExpGetCommandNumOccurences(kCommandHourlyReport) < 1)
        return false;
    const shell::CZq2Doc* doc = frame ? frame->GetActiveDocument() : nullptr;
    if (!doc) return true;
    return !doc->PathName().empty() && CountProjectResultsRuns(doc->PathName(), std::string()) > 0;
}

// Ties the handler and the enabling rule to the same command number. Both lambdas hold a plain
// pointer to the frame, so the frame must outlive them. The handler does nothing without an active
// document, since the dialog is built from the document's path.
void RegisterExportHourlyResultsCommand(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(33097, [f] {
        shell::CZq2Doc* doc = f->GetActiveDocument();
        if (!doc) return;
        CDlgExportHourlyResults dialog(doc->PathName(), f);
        f->m_services.runModal(dialog);
    });
    frame.SetCommandUpdateRule(33097, [f] { return ExportHourlyResultsEnabled(f); });
}

}  // namespace results
