// The completion dialog, the listing choice and the viewers it starts.
#include "runs/sim_dialogs.h"

#include "dialog_units.h"

#include "document/zq2_doc.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "tabulo/viewer_link.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/sim_files.h"
#include "util/ui_strings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace runs {
namespace {

namespace fs = std::filesystem;

// Held while g_services is read or replaced and while titles are added to or copied from g_titles.
// It is not recursive, so CurrentServices must not be called with it held.
std::mutex g_mutex;
// Overrides only: an empty function or program, or a time of 0 or less, means that the default
// applies.
ViewerServices g_services;
// Titles of the viewers started from the dialog, in order of starting. They stay listed after
// their windows close.
std::vector<std::string> g_titles;

// Lays the set overrides over the defaults and returns a copy, so a dialog keeps the same services
// for its whole life even if SetViewerServices is called meanwhile. The program may still be
// empty; callers then take ViewerProgramPath.
ViewerServices CurrentServices() {
    ViewerServices d = DefaultViewerServices();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_services.request) d.request = g_services.request;
    if (g_services.start) d.start = g_services.start;
    if (!g_services.program.empty()) d.program = g_services.program;
    if (g_services.loadTickMs > 0) d.loadTickMs = g_services.loadTickMs;
    if (g_services.activateMs > 0) d.activateMs = g_services.activateMs;
    return d;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

void Message(const std::string& text) {
    platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK);
}

// Uses the fallback when the string table has no entry or an empty one.
std::string UI(int group, int index, const char* fallback) {
    const char* s = util::GetUIString(group, index);
    return s && *s ? s : fallback;
}

// The error_code form keeps an unreadable path from throwing; it simply counts as no file. Folders
// are refused too.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

using detail::Place;

// Number of ready checks per started viewer; the real time is this times loadTickMs, so 250 ms
// ticks would give 30 seconds.
constexpr int kLoadTicks = 120;

}  // namespace

ViewerServices DefaultViewerServices() {
    ViewerServices s;
    s.request = [](const std::string& verb, const std::string& title) {
        return tabulo::ViewerRequest(QString::fromStdString(verb), QString::fromStdString(title));
    };
    // The program and its arguments as a list: no shell reads the file name.
    s.start = [](const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
        QStringList args;
        for (const std::string& a : arguments) args << QString::fromStdString(a);
        // Started detached, so the viewer is not tied to the dialog and stays open after it
        // closes. The result tells only whether it started, not whether the report is shown.
        return QProcess::startDetached(QString::fromStdString(program), args, QString::fromStdString(folder));
    };
    return s;
}

void SetViewerServices(const ViewerServices& services) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_services = services;
}

// The name is appended directly, so the program folder must end with a separator.
std::string ViewerProgramPath() { return util::GetProgramFolder() + "tabulo"; }

// Windows are found by this title, so it has to match what the viewer shows. "/jobs/Office.SIM"
// gives "Office.SIM - Tabulo"; both kinds of slash are accepted.
std::string ViewerTitle(const std::string& listingPath) {
    const std::size_t slash = listingPath.find_last_of("/\\");
    return (slash == std::string::npos ? listingPath : listingPath.substr(slash + 1)) + " - Tabulo";
}

// Gives text such as " 07/04/03 @ 14:05 - Baseline", in local time with a two-digit year.
std::string SimFileItemText(std::time_t fileTime, const std::string& runName) {
    const platform::LocalTime t = platform::ToLocal(std::int64_t(fileTime));
    char when[64];
    std::snprintf(when, sizeof when, "%02d/%02d/%02d @ %02d:%02d", t.month, t.day, t.year % 100, t.hour, t.minute);
    return std::string(" ") + when + " - " + runName;
}

// Adds a title once, ignoring case, so that reopening a listing doesn't make
// CloseReportViewerWindows ask twice for the same window.
void RememberViewerTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::string& t : g_titles)
        if (EqualNoCase(t, title)) return;
    g_titles.push_back(title);
}

const std::vector<std::string>& RememberedViewerTitles() { return g_titles; }

void CloseReportViewerWindows() {
    std::vector<std::string> titles;
    {
        // The list is copied and the lock released before any request: CurrentServices takes the
        // same mutex and would deadlock, and a slow viewer would hold up other users of it.
        std::lock_guard<std::mutex> lock(g_mutex);
        titles = g_titles;
    }
    if (titles.empty()) return;
    const ViewerServices s = CurrentServices();
    // A window the user closed answers no FIND and is skipped.
    for (const std::string& t : titles)
        if (s.request("FIND", t) == 1) s.request("EXIT", t);
}

// ---- CDlgOpenSimFiles ----

CDlgOpenSimFiles::CDlgOpenSimFiles(const std::string& projectPath, QWidget* parent, int mode)
    : QDialog(parent), m_projectPath(projectPath), m_mode(mode), m_services(CurrentServices()) {
    // The numeric object names of the controls act as ids; for the buttons, 1 is Open and 2 is
    // Cancel.
    setObjectName("CDlgOpenSimFiles");
    setWindowTitle("View Simulation Results");
    if (const QFont* font = util::GetSharedFont(1)) setFont(*font);
    // Fixed for the life of the dialog: the override if one is set, else the tabulo program in the
    // program folder.
    m_viewer = m_services.program.empty() ? ViewerProgramPath() : m_services.program;
    m_label1267 = new QLabel("Runs:", this);
    m_label1267->setObjectName("1267");
    Place(m_label1267, 7, 7, 200, 9);
    m_list = new QListWidget(this);
    m_list->setObjectName("1266");
    Place(m_list, 7, 18, 236, 100);
    m_label1268 = new QLabel("Place a check next to each run you would like to view the results of.", this);
    m_label1268->setObjectName("1268");
    m_label1268->setWordWrap(true);
    Place(m_label1268, 7, 122, 236, 18);
    m_open = new QPushButton("&Open", this);
    m_open->setObjectName("1");
    m_open->setDefault(true);
    Place(m_open, 139, 144, 50, 14);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("2");
    m_cancel->setAutoDefault(false);
    Place(m_cancel, 193, 144, 50, 14);
    Place(this, 0, 0, 250, 165);
    connect(m_open, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both timers repeat and are only set up here; OpenNextFile starts one of them for each file.
    // The load timer watches a viewer just started, the activate timer gives a pause after an
    // existing window was raised.
    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(m_services.loadTickMs);
    connect(m_loadTimer, &QTimer::timeout, this, [this] { OnLoadTick(); });
    m_activateTimer = new QTimer(this);
    m_activateTimer->setInterval(m_services.activateMs);
    connect(m_activateTimer, &QTimer::timeout, this, [this] { OpenNextFile(); });
    // Comes last because it fills and styles the widgets made above.
    OnInitDialog();
}

void CDlgOpenSimFiles::OnInitDialog() {
    const std::size_t slash = m_projectPath.find_last_of("/\\");
    // Later the working folder of each started viewer; empty if the project path has no slash.
    m_projectFolder = slash == std::string::npos ? std::string() : m_projectPath.substr(0, slash);
    std::vector<std::time_t> times;
    // Fills three lists that share one index, so times[i] and m_runNames[i] belong to m_files[i].
    util::ListProjectSimFiles(m_projectPath, m_files, m_runNames, times);
    m_list->clear();
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const QString text = QString::fromStdString(SimFileItemText(times[i], m_runNames[i]));
        auto* item = new QListWidgetItem(text, m_list);
        // The item carries its index into m_files, so opening doesn't depend on the row order.
        item->setData(Qt::UserRole, int(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Mode 1 checks only runs whose text holds this phrase, in exactly this case; other modes
        // check every run. The user can change the checks before pressing Open.
        const bool check = m_mode != 1 || text.indexOf(QStringLiteral("100pct Skylt Area"), 1) >= 0;
        item->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    }
    if (const QFont* font = util::GetSharedFont(1))
        for (QWidget* w : {static_cast<QWidget*>(m_label1267), static_cast<QWidget*>(m_list),
                           static_cast<QWidget*>(m_label1268), static_cast<QWidget*>(m_open),
                           static_cast<QWidget*>(m_cancel)})
            w->setFont(*font);
}

// True between two files, while a viewer is loading or a raised window gets its pause.
bool CDlgOpenSimFiles::Waiting() const { return m_loadTimer->isActive() || m_activateTimer->isActive(); }

// Checks the viewer and the selection before any file is touched, and leaves the dialog open if
// either fails.
void CDlgOpenSimFiles::OnOpen() {
    if (!IsFile(m_viewer)) {
        Message("Tabulo Application not found:\n   " + m_viewer);
        return;
    }
    bool any = false;
    for (int row = 0; row < m_list->count(); ++row) any = any || m_list->item(row)->checkState() == Qt::Checked;
    if (!any) {
        Message(m_list->count() < 2 ? "A run must be selected before pressing 'Open'."
                                    : "One or more runs must be selected before pressing 'Open'.");
        return;
    }
    // OpenNextFile increments before it looks, so -1 makes it begin at row 0. Pressing Open again
    // during a wait therefore starts over from the top.
    m_item = -1;
    OpenNextFile();
}

// Runs before each step: a repeating timer left active would fire again, for instance during a
// message box, and skip ahead in the list.
void CDlgOpenSimFiles::KillTimers() {
    m_loadTimer->stop();
    m_activateTimer->stop();
    m_ticks = 0;
}

// One step of a chain driven by timers: it handles checked rows until one needs waiting for,
// starts the matching timer and returns. The timer later calls back here, and m_item remembers the
// row, so the window stays responsive between files.
void CDlgOpenSimFiles::OpenNextFile() {
    KillTimers();
    // A listing that is missing or whose viewer does not start is reported,
    // and the queue goes on with the next checked one.
    for (;;) {
        // Stays -1 if no checked row is left, which ends the chain below.
        m_file = -1;
        while (++m_item < m_list->count()) {
            const QListWidgetItem* item = m_list->item(m_item);
            const int k = item->data(Qt::UserRole).toInt();
            if (item->checkState() == Qt::Checked && k >= 0 && k < int(m_files.size())) {
                m_file = k;
                break;
            }
        }
        if (m_file < 0) {
            // Reached also when every file failed; the failures were already reported one by one,
            // so the dialog just closes.
            accept();
            return;
        }
        const std::string& path = m_files[std::size_t(m_file)];
        if (!IsFile(path)) {
            Message("Simulation results file not found:\n   " + path);
            continue;
        }
        const std::string title = ViewerTitle(path);
        // A listing already open is raised and told to check its file instead of getting a second
        // window. Its title is not remembered here, so CloseReportViewerWindows closes it only if
        // an earlier start recorded it.
        if (m_services.request("FIND", title) == 1) {
            m_services.request("RAISE", title);
            m_services.request("CHECKFILE", title);
            m_activateTimer->start();
            return;
        }
        // Checked again for each file, since the program can disappear after OnOpen looked.
        if (!IsFile(m_viewer)) {
            Message("Tabulo Application not found:\n   " + m_viewer);
            continue;
        }
        // The listing path goes first; mode 1 adds two fixed arguments after it.
        std::vector<std::string> arguments{path};
        if (m_mode == 1) {
            arguments.push_back("LS-M");
            arguments.push_back("-SRR");
        }
        if (!m_services.start(m_viewer, arguments, m_projectFolder)) {
            Message("The report viewer could not be started:\n   " + m_viewer + "\nfor the file:\n   " + path);
            continue;
        }
        // Recorded only after a successful start, so a failed viewer never enters the list of
        // windows to close.
        RememberViewerTitle(title);
        // OnLoadTick asks for this title, as the loop's local copy is gone by then.
        m_waitTitle = title;
        m_ticks = 0;
        m_loadTimer->start();
        return;
    }
}

void CDlgOpenSimFiles::OnLoadTick() {
    ++m_ticks;
    // Up to 120 ticks the viewer is asked whether its report is shown; then
    // the next file goes without waiting.
    if (m_ticks <= kLoadTicks) {
        // Only an answer of 1 counts as ready; anything else waits for the next tick. The 121st
        // tick moves on without asking, so a viewer that never answers can't block the remaining
        // files.
        if (m_services.request("ISREADY", m_waitTitle) == 1) OpenNextFile();
        return;
    }
    OpenNextFile();
}

// ---- CDlgSimComplete ----

CDlgSimComplete::CDlgSimComplete(const std::string& summary, const std::string& title, const std::string& projectPath,
                                 int finishedRuns, QWidget* parent)
    : QDialog(parent), m_summary(summary), m_title(title), m_projectPath(projectPath), m_finished(finishedRuns) {
    setObjectName("CDlgSimComplete");
    setWindowTitle("Simulation(s) Complete");
    if (const QFont* font = util::GetSharedFont(1)) setFont(*font);
    m_static1178 = new QLabel(this);
    m_static1178->setObjectName("1178");
    m_static1178->setWordWrap(true);
    m_static1178->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(m_static1178, 7, 7, 226, 40);
    m_button1 = new QPushButton("View Summary Results/Reports...", this);
    m_button1->setObjectName("1");
    Place(m_button1, 27, 52, 186, 14);
    m_button1177 = new QPushButton("View Detailed Simulation Output File...", this);
    m_button1177->setObjectName("1177");
    Place(m_button1177, 27, 70, 186, 14);
    m_button2 = new QPushButton("Return to the Input Building Description", this);
    m_button2->setObjectName("2");
    Place(m_button2, 27, 88, 186, 14);
    // Qt makes dialog buttons auto-default, so the focused one would take over the Enter key.
    // Switching that off leaves the default to the explicit calls here and in showEvent.
    for (QPushButton* b : {m_button1, m_button1177, m_button2}) b->setAutoDefault(false);
    m_button2->setDefault(true);
    Place(this, 0, 0, 240, 109);
    // Accept means the user wants the summary results, and ShowSimulationsComplete acts on it. The
    // 1177 button opens another dialog instead and leaves this one open.
    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_button1177, &QPushButton::clicked, this, [this] { OnViewDetailedOutput(); });
    OnInitDialog();
}

// Replaces the built-in English captions with those of string group 10, keeping the English where
// an entry is missing.
void CDlgSimComplete::OnInitDialog() {
    setWindowTitle(QString::fromStdString(UI(10, 174, "Simulation(s) Complete")));
    const QFont* font = util::GetSharedFont(1);
    if (font) m_static1178->setFont(*font);
    m_static1178->setText(QString::fromStdString(m_summary));
    for (QPushButton* b : {m_button2, m_button1, m_button1177})
        if (font) b->setFont(*font);
    m_button2->setText(QString::fromStdString(UI(10, 177, "Return to the Input Building Description")));
    m_button1->setText(QString::fromStdString(UI(10, 175, "View Summary Results/Reports...")));
    m_button1177->setText(QString::fromStdString(UI(10, 176, "View Detailed Simulation Output File...")));
    // Without a finished run there is no summary to show.
    m_button1->setEnabled(m_finished > 0);
    if (shell::g_bDeleteSIMOutput) {
        // No listings are kept: none to view.
        m_button1177->setEnabled(false);
        m_button1177->hide();
    }
}

// Picks the most useful button that can be pressed: 1 if a run finished, else 1177, else 2 when
// the listings are deleted and 1177 is hidden. Keep it in step with the enabling in OnInitDialog.
int CDlgSimComplete::DefaultButtonId() const {
    if (m_finished > 0) return 1;
    return shell::g_bDeleteSIMOutput ? 2 : 1177;
}

// Gives null for an unknown id; showEvent passes only the three ids that DefaultButtonId returns.
QPushButton* CDlgSimComplete::Button(int id) const {
    return id == 1 ? m_button1 : id == 1177 ? m_button1177 : id == 2 ? m_button2 : nullptr;
}

void CDlgSimComplete::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The default is chosen on the first showing only, so showing the dialog again doesn't move
    // the focus.
    if (!m_firstPaint) return;
    m_firstPaint = false;
    QPushButton* chosen = Button(DefaultButtonId());
    m_button2->setDefault(false);
    chosen->setDefault(true);
    chosen->setFocus();
}

void CDlgSimComplete::OnViewDetailedOutput() {
    // Read at each click, so services set after this dialog opened are still used.
    const ViewerServices s = CurrentServices();
    const std::string viewer = s.program.empty() ? ViewerProgramPath() : s.program;
    if (!IsFile(viewer)) {
        platform::MessageBox("Tabulo Application not found:\n   " + viewer, m_title, platform::MB_OK);
        return;
    }
    // Mode 0 lists every run checked and passes no extra viewer arguments.
    CDlgOpenSimFiles dialog(m_projectPath, this, 0);
    dialog.exec();
}

// Works without a main frame or open document: the dialog then runs directly and the project path
// is empty. It returns true only if the user chose the summary results.
bool ShowSimulationsComplete(const std::string& summary, int finishedRuns) {
    shell::CMainFrame* frame = shell::GetMainFrame();
    const shell::CZq2Doc* doc = frame ? frame->GetActiveDocument() : nullptr;
    CDlgSimComplete dialog(summary, shell::g_strEditionTitle, doc ? doc->PathName() : std::string(), finishedRuns,
                           frame);
    const int result = frame ? frame->m_services.runModal(dialog) : dialog.exec();
    // The switch to results mode waits until the modal dialog has returned.
    if (result == QDialog::Accepted && frame) frame->RunCommand(shell::ID_RESULTS_MODE);
    return result == QDialog::Accepted;
}

void RegisterViewSimulationOutput(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.m_services.openSimulationFiles = [f] {
        // The document is looked up at each call, so the dialog follows whichever project is
        // active then, not the one at registration.
        const shell::CZq2Doc* doc = f->GetActiveDocument();
        CDlgOpenSimFiles dialog(doc ? doc->PathName() : std::string(), f, 0);
        f->m_services.runModal(dialog);
    };
}

// Gives the shell a way to close the viewers without calling this code by name.
void InstallViewerServices() {
    shell::SetReportViewerCloser([] { CloseReportViewerWindows(); });
}

}  // namespace runs
