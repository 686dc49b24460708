// Batch processing in the program: the initiation dialog, command 32935 and
// the frame's batch message running the driver.
#include "runs/batch_dialogs.h"

#include "dialog_units.h"
#include "runs/batch_driver.h"
#include "runs/batch_init.h"
#include "runs/batch_record.h"
#include "runs/run_driver.h"
#include "runs/run_queue.h"
#include "runs/slurm_batch.h"

#include "batch_text.h"

#include "cindrel/cindrel.h"
#include "bricolar/bricolar.h"
#include "compliance/compliance_rulesets.h"
#include "exports/hourly_export.h"
#include "orlimo/orlimo.h"
#include "shell/versions.h"
#include "wizards/wizard_driving.h"

#include "document/batch_progress.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/file_edit_ctrl.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace runs {

// Takes a batch from the dialog to its totals, and later collects the runs a Slurm cluster did for
// it. The batch command shows CDlgBatchInit, stores the three file names in the frame and posts a
// message; OnPerformBatch then runs a CBatchDriver against FrameBatchHost, which answers the
// driver through the frame and its document. With the cluster runner the host gathers prepared
// runs in a SlurmBatch, writes and submits them after the records, and can follow them until they
// end. CollectClusterBatch reads that batch back, waits for the first log to be closed, finishes
// the ended runs and adds to the same log. The totals of the last batch stay in g_lastTotals.
bool FollowsClusterRuns();

namespace {

// RegisterBatchCommands uses this number twice, for the handler and for the enable rule, so both
// must keep referring to the same command.
constexpr int kBatchCommand = 32935;

// Translates the edit control's browse request into the program's own file dialog. The returned
// function keeps the bare owner pointer, so the owner must outlive the control that holds it; here
// the owner is the dialog, which is also the control's parent.
util::CFileEditCtrl::BrowseFunction ProgramBrowse(QWidget* owner) {
    return [owner](const util::CFileEditCtrl::BrowseRequest& r, std::string& path) {
        shell::FileDialogRequest request;
        request.open = r.open;
        request.title = r.title;
        request.filters = shell::ParseFilterString(r.filter);
        request.initialFile = r.initialPath;
        request.fileMustExist = r.fileMustExist;
        request.owner = owner;
        return shell::RunFileDialog(request, path);
    };
}

}  // namespace

// Lays the dialog out from top to bottom in dialog units, then connects the signals and last of
// all fills in the remembered directives file. That order matters: the date suffix and the change
// handler must be in place before SetText, so that a change signal from it can propose the two
// output names.
CDlgBatchInit::CDlgBatchInit(QWidget* parent) : QDialog(parent) {
    setObjectName("531");
    setWindowTitle("Initiate Batch Processing");
    if (const QFont* font = util::GetSharedFont(1)) setFont(*font);
    // Each row carries the address of the member that receives its control, so one loop can build
    // the three fields and still fill m_directives, m_log and m_results.
    struct Row {
        int id;
        const char* label;
        util::CFileEditCtrl** edit;
        const char* filter;
    } rows[] = {
        {kDirectives, "Batch Directives (.csv) File:", &m_directives, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"},
        {kLog, "Batch Output Log (text) File:", &m_log, "Log Files (*.log)|*.log|All Files (*.*)|*.*||"},
        {kResults, "Batch Output Results (CSV) File:", &m_results, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"},
    };
    // The running top edge in dialog units: the rows start at 7, 37 and 67, the runner choice
    // stands at 97 and the buttons at 117, which gives a dialog height of 115 + 22 = 137 units.
    int y = 7;
    for (const Row& r : rows) {
        auto* label = new QLabel(r.label, this);
        detail::Place(label, 7, y, 240, 9);
        auto* edit = new util::CFileEditCtrl(this);
        edit->setObjectName(QString::number(r.id));
        detail::Place(edit, 7, y + 10, 240, 13);
        edit->m_browse.title = r.label;
        edit->m_browse.filter = r.filter;
        edit->m_browseFunction = ProgramBrowse(this);
        *r.edit = edit;
        y += 30;
    }
    // The outputs need not exist yet.
    for (util::CFileEditCtrl* out : {m_log, m_results}) {
        // Without these settings the browse dialog would act as an open dialog that insists on an
        // existing file, and a new log or results name could not be picked.
        out->m_browse.fileMustExist = false;
        out->m_browse.pathMustExist = false;
        out->m_browse.open = false;
    }
    // Where the batch's simulations run ([preferences] BatchRunner).
    auto* runnerLabel = new QLabel("Run simulations on:", this);
    detail::Place(runnerLabel, 7, y + 2, 80, 9);
    m_runner = new QComboBox(this);
    m_runner->setObjectName(QString::number(kRunner));
    m_runner->addItem("This computer");
    m_runner->addItem("Slurm cluster");
    // Index 1 is the cluster, both here and in OnRun, so the order of the two items must not
    // change. A setting other than "slurm" selects this computer.
    m_runner->setCurrentIndex(
        util::ReadINIString("preferences", "BatchRunner", "local", false) == "slurm" ? 1 : 0);
    detail::Place(m_runner, 87, y, 160, 13);
    y += 18;
    m_run = new QPushButton("&RUN", this);
    m_run->setObjectName("1");
    m_run->setDefault(true);
    detail::Place(m_run, 67, y + 2, 50, 14);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("2");
    detail::Place(cancel, 137, y + 2, 50, 14);
    const QFontMetrics fm(font());
    // A horizontal dialog unit is a quarter of the font's base width and a vertical one an eighth
    // of its height, so the size has to be worked out after the font is set.
    setFixedSize(254 * util::DialogBaseWidth(fm) / 4, (y + 22) * fm.height() / 8);
    // This pass comes after the last child is made, because findChildren returns just the widgets
    // that exist at the time of the call.
    if (const QFont* font = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*font);
    connect(m_run, &QPushButton::clicked, this, &CDlgBatchInit::OnRun);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_directives, &util::CFileEditCtrl::textChanged, this, &CDlgBatchInit::OnDirectivesChanged);
    // Taken once per dialog, so the log names proposed for different directives files in one
    // session carry the same suffix.
    m_dateSuffix = BatchDateSuffix(platform::LocalNow());
    // The remembered file is offered again if it still exists; otherwise the three fields start
    // empty.
    const std::string last = util::ReadINIString("preferences", "LastBatchInputFile", "", false);
    if (!last.empty() && util::FileExists(last)) m_directives->SetText(last);
}

// Derives both output names from the directives name whenever that changes, replacing what stood
// in the two fields, typed names included. An emptied directives field leaves them as they are.
void CDlgBatchInit::OnDirectivesChanged() {
    const std::string text = m_directives->Text();
    if (text.empty()) return;
    // The log proposal gets a file-exists test so that it can take existing logs into account; the
    // results proposal is made from the directives name alone.
    m_log->SetText(ProposeBatchLogFile(text, m_dateSuffix, [](const std::string& p) { return util::FileExists(p); }));
    m_results->SetText(ProposeBatchResultsFile(text));
}

// Copies the fields into the public members first, because OnBatchProcessing reads those after the
// dialog has closed. The settings are written and the dialog accepted if the directives file
// passes its checks; otherwise a message appears and the dialog stays open with the focus on that
// field.
void CDlgBatchInit::OnRun() {
    m_sInputFile = m_directives->Text();
    m_sLogFile = m_log->Text();
    m_sCSVOutFile = m_results->Text();
    // The tests run from left to right, so the control's own validation is reached just for a name
    // that is not empty and belongs to an existing file.
    if (!m_sInputFile.empty() && util::FileExists(m_sInputFile) && util::DDV_FileEditCtrl(*m_directives, true)) {
        util::WriteINIString("preferences", "LastBatchInputFile", m_sInputFile.c_str());
        util::WriteINIString("preferences", "LastBatchLogFile", m_sLogFile.c_str());
        util::WriteINIString("preferences", "LastBatchCSVOutFile", m_sCSVOutFile.c_str());
        // Stored as a word and not as the combo index, since BatchRunner() and the constructor
        // compare the setting with "slurm".
        util::WriteINIString("preferences", "BatchRunner", m_runner->currentIndex() == 1 ? "slurm" : "local");
        accept();
        return;
    }
    platform::MessageBox("Batch Directives File Not Found.", shell::g_strEditionTitle, platform::MB_OK);
    m_directives->setFocus();
}

namespace {

// The driver's host in the program: the frame, its document, the batch
// progress window and the program's message boxes.
class FrameBatchHost : public BatchHost {
public:
    explicit FrameBatchHost(shell::CMainFrame& frame) : frame_(frame) {}
    // Uses the analysis service installed in the frame, and falls back to the base class's answer
    // when none is installed.
    bool RunComplianceAnalysis(std::string& message, bool incentiveProgramme) override {
        if (!frame_.m_services.runComplianceAnalysis) return BatchHost::RunComplianceAnalysis(message, incentiveProgramme);
        return frame_.m_services.runComplianceAnalysis(message, true, incentiveProgramme);
    }
    // The global pointer is cleared if it still names this host's window, so a window registered
    // by someone else is left alone. The body runs before window_ is destroyed, so the pointer
    // does not outlive its window.
    ~FrameBatchHost() override {
        if (shell::g_pActiveBatchProgressWnd == window_.get()) shell::g_pActiveBatchProgressWnd = nullptr;
    }
    int Message(const std::string& text, unsigned style) override {
        return platform::MessageBox(text, shell::g_strEditionTitle, style);
    }
    // The glass-type library from the window program's reports; its lines go
    // to the batch log through the progress callback. A report that fails
    // stops it: the entries written before it count.
    int GenerateWindowLibrary(const WindowLibraryRequest& r,
                              const std::function<int(const std::string&, int)>& progress) override {
        // The library call takes a callback without captures, so the progress function and the
        // count reach it through these statics. A second call made while one is running would
        // overwrite them.
        static const std::function<int(const std::string&, int)>* current = nullptr;
        static int started = 0;
        current = &progress;
        started = 0;
        const std::string report = BatchLocalPath(r.reportFile), library = BatchLocalPath(r.libraryFile);
        const int written = Dmil_GenerateWindowLibrary(
            &report, &library, &r.libraryName, &r.units, &r.categories, &r.entryNames, &r.descriptions1,
            &r.descriptions2, [](const char* text, int code) {
                // Code 10 announces a new library entry and is counted and passed on as 10; the
                // lines with other codes go to the log with 0 steps.
                if (code == 10) ++started;
                if (current && *current) (*current)(text ? text : "", code == 10 ? 10 : 0);
            });
        // The pointer refers to the caller's function object, which may be gone after this call
        // returns.
        current = nullptr;
        // On a negative result the entry started last is the one that failed, so it is not
        // counted: 3 started gives 2 written, and a failure before the first entry gives 0 instead
        // of -1.
        return written >= 0 ? written : std::max(0, started - 1);
    }
    bool HasDocument() override { return frame_.GetActiveDocument() != nullptr; }
    std::string DocumentPath() override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        return doc ? doc->PathName() : std::string();
    }
    // Without a document the answer is false, as in the other document calls of this host, so the
    // driver sees a failure and not a null pointer.
    bool PromptSaveModified() override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        return doc && doc->PromptSaveModified(false);
    }
    bool IsDocumentModified() override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        return doc && doc->IsModified();
    }
    void SetDocumentModified(bool modified) override { frame_.SetDocumentModified(modified); }
    void SetViewDrawing(int flag) override { frame_.m_nDrawViews = flag; }
    bool OpenDocumentFile(const std::string& path) override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        return doc && doc->OpenDocumentFile(path);
    }
    // The window is also registered globally, which lets code outside this host find the active
    // progress window. Creating a second one replaces and destroys the first.
    void CreateProgressWindow(const std::string& title, bool smooth, const std::string& statusLabel,
                              const std::string& logPath, const std::string& abortText) override {
        window_ = std::make_unique<shell::CBatchProgressWnd>(&frame_, title, smooth, statusLabel, logPath, abortText);
        window_->m_bAutoScroll = true;
        shell::g_pActiveBatchProgressWnd = window_.get();
    }
    int Log(const std::string& text, int steps) override { return shell::LogBatchProgress(text, steps); }
    void SetProgressRange(int lower, int upper, int step) override {
        if (window_) window_->SetRange(lower, upper, step);
    }
    // Unregisters the window but keeps the object, so its abort flag can still be read after it
    // has been hidden.
    void HideProgressWindow() override {
        shell::g_pActiveBatchProgressWnd = nullptr;
        if (window_) window_->hide();
    }
    // The global pointer is cleared before the window goes, so nothing can reach a destroyed
    // window through it.
    void DestroyProgressWindow() override {
        shell::g_pActiveBatchProgressWnd = nullptr;
        window_.reset();
    }
    void RedrawFrame() override { frame_.repaint(); }
    int BatchDebugID() override { return static_cast<int>(util::ReadINIInt("preferences", "BatchDebugID", 0)); }
    std::string ProjectsRoot() override {
        return util::ReadINIString("paths", "ProjectPath", shell::g_strProjectsFolder.c_str(), true);
    }

    // --- one record --------------------------------------------------------
    bool InitNewProject(const std::string& name, const std::string& folder) override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        // The document reports success as 0, which is turned into true here.
        return doc && doc->InitNewProject(name.c_str(), folder.c_str(), true) == 0;
    }
    bool SaveProject(const std::string& path, bool withInputFile) override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        return doc && doc->SaveProject(path, withInputFile);
    }
    void SetDocumentPath(const std::string& path) override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        if (doc) doc->SetPathName(path, false);
    }
    std::string CompliancePath() override {
        std::string folder = util::ReadINIString("paths", "CompliancePath", "Compliance\\", true);
        // Either kind of separator at the end is accepted. An empty setting stays empty, because
        // adding "/" would turn it into the root folder.
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        return folder;
    }
    // Selects the ruleset by its file name among the known rulesets, stores its number in the
    // project and then loads it. The path serves just for the messages; the lookup uses the name
    // with ".bin". A failure at one step stops the rest and is told in error.
    bool LoadComplianceRuleset(const std::string& name, const std::string& path, std::string& error) override {
        // The ruleset becomes the project's choice by its file, then is read
        // as after a change of the choice.
        compliance::SetupComplianceRulesetSymbolList();
        const compliance::RulesetList& list = compliance::Rulesets();
        const std::string file = name + ".bin";
        // Entry numbers start at 1, which leaves 0 free for "not found": a match on the third file
        // (i = 2) gives 3. The loop ends at the first match.
        int entry = 0;
        for (int i = 0; i < list.Count() && entry == 0; ++i)
            if (list.files[static_cast<size_t>(i)] == file) entry = i + 1;
        if (entry == 0) {
            error = "The ruleset is not among the compliance rulesets:\n   " + path;
            return false;
        }
        const long id = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
        // The store answers 0 when it took the value (a negative code else).
        if (id <= 0 || ZIV_SetBDData(id, orlimo::kInteger, &entry, 0, -1, ORLIMO_STATUS_USER_DEFINED, 0, 1) < 0) {
            error = "The project's compliance ruleset cannot be set.";
            return false;
        }
        if (compliance::LoadComplianceRuleset(false, false, 2) == 0) {
            error = "The ruleset could not be read:\n   " + path;
            return false;
        }
        return true;
    }
    void EvalRuleList(const std::string& name) override { wizards::EvalRuleList(name.c_str()); }
    bool EvalPostWizardRulelists() override { return wizards::EvalPostWizardRulelists(false); }
    int WritePostWizOrlimoDetails() override {
        return static_cast<int>(util::ReadINIInt("preferences", "WritePostWizOrlimoDetails", 0));
    }
    void WriteOrlimoDetails(const std::string& path) override {
        shell::StoreProgramVersion();
        ZIV_WriteProjectFile(path.c_str());
    }
    bool InputModelLacksProject() override { return VetraExpGetCommandMaxOccurences(1) < 1; }
    void ReloadInputFile(const std::string& path) override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        if (doc) doc->ReloadInputFile(path);
    }
    bool GenerateVetraInputFromWizardData(const std::string& inputPath, std::string& message) override {
        // Cleared first, so text left from an earlier record is not taken for a message of this
        // one.
        message.clear();
        return wizards::GenerateVetraInputFromWizardData(inputPath, &message, true, 0) != 0;
    }
    void EnableActionButton(int id, bool enable) override { frame_.EnableActionButton(id, enable); }
    // Runs the record's simulations here or, with a cluster batch set, lets the same preparation
    // hand each prepared run to the callback below, which stores it for later. HandedOverRuns()
    // tells the driver how many were stored in this call.
    void RunSimulations(const RunRequest& request, RunOutcome& outcome) override {
        // Reset in both cases, so a run on this computer reports 0 handed over.
        handedNow_ = 0;
        if (cluster_) {
            // Prepared here, launched on the cluster.
            std::string refusal;
            SetRunHandover([this, &refusal](const PreparedRun& run, const std::string& title,
                                            const std::string& runName) {
                SlurmRun handed;
                // The index is the run's position in the list before it is added, so the runs are
                // numbered from 0 without gaps.
                handed.index = static_cast<int>(cluster_->runs.size());
                // The folder keeps its trailing slash: "/b/r1/x.in" splits into "/b/r1/" and
                // "x.in". With no slash in the path, npos + 1 wraps to 0, the folder is empty and
                // the whole text is the file name.
                const std::size_t sep = run.runFile.rfind('/');
                handed.runFolder = run.runFile.substr(0, sep + 1);
                handed.runFile = run.runFile.substr(sep + 1);
                handed.weatherPath = run.weatherPath;
                handed.engineFolder = run.engineFolder;
                std::string why;
                // The texts are checked before the run is added, so a refused run leaves no entry
                // behind. The reason of the first failing check is kept in refusal and the
                // callback answers false.
                if (!CheckSlurmField("run file", run.runFile, why) || !CheckSlurmField("title", title, why) ||
                    !CheckSlurmField("run name", runName, why) || !CheckSlurmField("weather path", run.weatherPath, why) ||
                    !CheckSlurmField("engine folder", run.engineFolder, why)) {
                    refusal = why;
                    return false;
                }
                cluster_->runs.push_back(handed);
                // Remembered for DeferRecord, which puts the title and run name handed over last
                // into the record.
                title_ = title;
                runName_ = runName;
                ++handedNow_;
                return true;
            });
            runs::RunSimulations(frame_, outcome.message, outcome.succeeded, outcome.failed, outcome.aborted,
                                 request.runCount, request.measureRuns, request.runsToSimulate, true,
                                 request.hourlyExportFlags, request.record, request.records);
            // The callback refers to the local refusal and to this host, so it has to be removed
            // before the method returns.
            SetRunHandover(nullptr);
            if (!refusal.empty()) outcome.message += (outcome.message.empty() ? "" : "\n") + refusal;
            return;
        }
        runs::RunSimulations(frame_, outcome.message, outcome.succeeded, outcome.failed, outcome.aborted,
                             request.runCount, request.measureRuns, request.runsToSimulate, true,
                             request.hourlyExportFlags, request.record, request.records);
    }
    // --- the cluster runner --------------------------------------------------
    void UseCluster(SlurmBatch* batch, bool submit) {
        // The batch is borrowed and must outlive the host's use of it; a null pointer means that
        // the simulations run on this computer.
        cluster_ = batch;
        submit_ = submit;
    }
    int HandedOverRuns() override { return handedNow_; }
    // The project path goes into the cluster's files and must meet their field rules; for runs on
    // this computer the path is accepted as it is.
    bool AcceptsTarget(const std::string& path, std::string& why) override {
        return !cluster_ || CheckSlurmField("project path", path, why);
    }
    void DeferRecord(const SlurmRecord& record) override {
        if (!cluster_) return;
        SlurmRecord r = record;
        r.title = title_;
        r.runName = runName_;
        // The runs handed over since the last record are this record's.
        for (SlurmRun& run : cluster_->runs)
            if (run.record == 0) run.record = r.record;
        cluster_->records.push_back(r);
    }
    // Writes the batch's files, submits them if wanted and returns the sentence for the summary.
    // With no cluster or no stored runs the text is empty. A failure in writing or submitting is
    // logged, shown and remembered in handOverFailed_.
    std::string HandOverDeferredRuns(int succeeded, int failed, int aborted) override {
        if (!cluster_ || cluster_->runs.empty()) return std::string();
        // Set before the files are written, because CollectClusterBatch starts its own totals from
        // the figures it reads back.
        cluster_->succeeded = succeeded;
        cluster_->failed = failed;
        cluster_->aborted = aborted;
        std::string error;
        if (!WriteSlurmBatch(*cluster_, error)) {
            Log(error, 0);
            Message(error, platform::MB_OK | platform::MB_ICONERROR);
            handOverFailed_ = true;
            return "No simulation was handed over to the Slurm cluster.";
        }
        Log("Slurm files written in " + cluster_->folder, 0);
        // A batch aborted before its hand-over submits nothing.
        const bool abortedBefore = window_ && window_->m_bAbort;
        // Called even when nothing is to be submitted, because it also returns the commands that
        // the log then shows for submitting by hand.
        const SlurmSubmission s = SubmitSlurmBatch(*cluster_, submit_ && !abortedBefore);
        // Not submitted and no error means that submission was left out; the three texts tell
        // apart an earlier abort, a missing sbatch and the setting that is off.
        if (!s.submitted && s.error.empty()) {
            Log(abortedBefore ? "The batch was aborted: nothing is submitted; to submit the batch run:"
                : submit_     ? "sbatch is not on PATH; to submit the batch run:"
                              : "Submission is off ([preferences] SlurmSubmit); to submit the batch run:",
                0);
            for (const std::string& c : s.commands) Log("   " + c, 0);
        } else {
            for (const std::string& c : s.commands) Log("   " + c, 0);
        }
        if (!s.error.empty()) {
            Log(s.error, 0);
            Message(s.error, platform::MB_OK | platform::MB_ICONERROR);
            handOverFailed_ = true;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%d simulation(s) handed over to the Slurm cluster%s.",
                      static_cast<int>(cluster_->runs.size()), s.submitted ? " and submitted" : "");
        std::string text = line;
        // Following needs a submitted batch, a progress window and both switches on: the one set
        // by SetBatchFollowsClusterRuns and the setting, which counts as on when absent.
        if (s.submitted && window_ && FollowsClusterRuns() && util::ReadINIInt("preferences", "SlurmFollowRuns", 1) != 0)
            text += FollowClusterRuns(s);
        return text;
    }
    // The window follows the submitted runs (their status files) until all
    // have ended; Abort marks the batch aborted and cancels the array job,
    // whose collecting job then finishes the runs that ended and counts the
    // others aborted. Empty text unless aborted.
    std::string FollowClusterRuns(const SlurmSubmission& s) {
        // From here the progress bar counts ended runs and no longer batch steps, and the abort
        // flag starts fresh, so setting it means cancelling the array job.
        const int total = static_cast<int>(cluster_->runs.size());
        window_->SetRange(0, total, 1);
        window_->SetPos(0);
        window_->EnableAbort(true);
        window_->m_bAbort = false;
        Log(batch_detail::Format("Following the cluster's runs of array job %s (Abort cancels them)...",
                                 s.arrayJobId.c_str()), 0);
        // With shown at -1 the first look happens at once and differs from any count, so even "0
        // of n" is logged before the first wait.
        int shown = -1, polls = 0;
        QElapsedTimer poll;
        poll.start();
        for (;;) {
            if (poll.elapsed() >= FollowPollMs() || shown < 0) {
                poll.restart();
                // Every tenth look asks the cluster whether the array job
                // still exists: one that ended with runs that never wrote a
                // status (lost tasks) is not waited for.
                const bool ended = ++polls % 10 == 0 && SlurmJobRunning(cluster_->folder, s.arrayJobId) == 0;
                const int done = CountSlurmStatuses(*cluster_);
                if (done != shown) {
                    shown = done;
                    window_->SetPos(done);
                    Log(batch_detail::Format("   %d of %d cluster run(s) ended", done, total), 0);
                }
                if (done >= total) return std::string();
                // Counted again, since a status file may have appeared after the first count; if
                // the total is now reached, the next look ends the loop normally.
                if (ended && CountSlurmStatuses(*cluster_) < total) {
                    Log(batch_detail::Format("   the array job %s has ended; %d run(s) wrote no status",
                                             s.arrayJobId.c_str(), total - CountSlurmStatuses(*cluster_)),
                        0);
                    return std::string();
                }
            }
            // Messages are handled on each turn and not just at each look, so a click on Abort
            // takes effect within about 10 ms; the short sleep keeps the loop from using a full
            // processor.
            window_->PumpMessages();
            if (window_->m_bAbort) break;
            QThread::msleep(10);
        }
        // The mark comes before the cancelling, because the collecting job may start as soon as
        // the array job is gone and would count the missing statuses as failed without it.
        MarkSlurmBatchAborted(*cluster_);
        std::string why;
        // The array job alone is cancelled; the collecting job must stay in the queue to finish
        // the ended runs and write the totals.
        const bool cancelled = CancelSlurmJobs(cluster_->folder, {s.arrayJobId}, why);
        const std::string outcome =
            cancelled ? " Abort: the array job " + s.arrayJobId + " was cancelled; the collecting job " +
                            s.collectJobId + " finishes the runs that ended and counts the others aborted."
                      : " Abort: the array job " + s.arrayJobId + " could not be cancelled (" + why +
                            "): cancel it by hand.";
        // The text begins with a space because it is appended to the summary sentence; the log and
        // the message box get it without that space.
        Log(outcome.substr(1), 0);
        if (!cancelled) Message(outcome.substr(1), platform::MB_OK | platform::MB_ICONERROR);
        return outcome;
    }
    // Returned by reference, so the interval can be changed for the whole program run.
    static int& FollowPollMs() {
        static int ms = 500;
        return ms;
    }
    bool HandOverFailed() const { return handOverFailed_; }
    void ResetVisExportCounts() override { exports::ResetVisExportCounts(); }
    void GetVisExportCounts(int& sites, int& records) override { exports::GetVisExportCounts(&sites, &records); }
    std::string EngineFolder() override {
        // Edition variant 1 has its own default folder at index 1; other variants use index 0. The
        // setting, when present, takes the place of that default.
        std::string folder = util::ReadINIString(
            "paths", "KelvoPath", shell::g_strKelvoFolder[shell::g_nEditionVariant == 1 ? 1 : 0].c_str(), true, -1);
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    }

private:
    shell::CMainFrame& frame_;
    std::unique_ptr<shell::CBatchProgressWnd> window_;
    // Null for runs on this computer; otherwise the batch owned by OnPerformBatch, into which this
    // host writes.
    SlurmBatch* cluster_ = nullptr;
    bool submit_ = false, handOverFailed_ = false;
    int handedNow_ = 0;
    std::string title_, runName_;
};

}  // namespace

namespace {
// Filled by OnPerformBatch and kept after it returns, so a caller can read the result of a batch
// that was started by a message.
BatchTotals g_lastTotals;
}  // namespace

const BatchTotals& LastBatchTotals() { return g_lastTotals; }

// Asks for the files and posts the batch as a message instead of running it here, so the dialog is
// gone and the command handler has returned before the long work starts. Cancelling leaves the
// frame's file names unchanged.
void OnBatchProcessing(shell::CMainFrame& frame) {
    if (!shell::g_bEnableBatchProcessing) return;
    CDlgBatchInit dialog(&frame);
    if (dialog.exec() != QDialog::Accepted) return;
    // The positions are fixed: 0 directives, 1 log, 2 results. OnPerformBatch reads them in that
    // order.
    frame.m_batchFiles[0] = dialog.m_sInputFile;
    frame.m_batchFiles[1] = dialog.m_sLogFile;
    frame.m_batchFiles[2] = dialog.m_sCSVOutFile;
    util::PostZqMessage(&frame, util::WM_ZQ_PERFORMBATCH, 0, 0);
}

namespace {
// When not empty, this takes precedence over the BatchRunner setting until it is set to empty
// again.
std::string g_runnerOverride;
bool g_followClusterRuns = true;

// Finds a program beside the running one: from "/opt/t/termova" the name "runnagate" gives
// "/opt/t/runnagate". For "termova" the running file itself is returned, even if it has another
// name on disk. If the link cannot be read, the program folder is used.
std::string ProgramFile(const char* name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (std::string(name) == "termova" && !ec) return self.string();
    return (ec ? std::filesystem::path(util::GetProgramFolder()) : self.parent_path()).append(name).string();
}

// The cluster batch's settings; false with the message shown when they are wrong.
bool SetUpClusterBatch(FrameBatchHost& host, const std::string& logPath, const std::string& resultsPath,
                       const std::string& directivesPath, SlurmBatch& batch) {
    std::string error;
    // The options are parsed before the first record runs, so a wrong setting stops the batch at
    // once and not after its runs have been prepared.
    if (!ParseSlurmOptions(util::ReadINIString("preferences", "SlurmOptions", "", false), batch.options, error)) {
        host.Message(error, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // The cluster folder follows from the log's path, so batches with different logs can keep
    // their files apart.
    batch.folder = SlurmFolderFor(logPath);
    batch.logPath = logPath;
    batch.resultsPath = resultsPath;
    batch.directivesPath = directivesPath;
    batch.maxRunning = static_cast<int>(util::ReadINIInt("preferences", "SlurmMaxRunning", 0));
    // Kept with the batch so that the collecting job logs at the same level as the batch itself.
    batch.debugLevel = host.BatchDebugID();
    batch.runnagatePath = util::ReadINIString("preferences", "SlurmRunnagatePath", "", false);
    // The setting wins; without it the program beside the running one is used, and the same holds
    // for the next path.
    if (batch.runnagatePath.empty()) batch.runnagatePath = ProgramFile("runnagate");
    batch.termovaPath = util::ReadINIString("preferences", "SlurmTermovaPath", "", false);
    if (batch.termovaPath.empty()) batch.termovaPath = ProgramFile("termova");
    return true;
}
}  // namespace

void SetBatchRunner(const std::string& runner) { g_runnerOverride = runner; }
void SetBatchFollowsClusterRuns(bool follow) { g_followClusterRuns = follow; }
bool FollowsClusterRuns() { return g_followClusterRuns; }

// The override is returned unchanged, while the setting is reduced to "slurm" or "local", so an
// unknown value in it means this computer.
std::string BatchRunner() {
    if (!g_runnerOverride.empty()) return g_runnerOverride;
    return util::ReadINIString("preferences", "BatchRunner", "local", false) == "slurm" ? "slurm" : "local";
}

// Runs the batch whose files stand in the frame and stores its totals. With the cluster runner the
// simulations are handed over instead of run. The return value is the driver's result, or 0 if a
// batch is already running or the cluster settings are wrong.
util::ZqResult OnPerformBatch(shell::CMainFrame& frame) {
    // One batch at a time (a message posted during a batch waits for it).
    static bool running = false;
    if (running) return 0;
    running = true;
    // Declared outside the block because the host points to it and it is needed once more after
    // the host is gone. At the block's end the driver is destroyed first, then the host.
    SlurmBatch cluster;
    int result = 0;
    bool handedOver = false;
    {
        FrameBatchHost host(frame);
        if (BatchRunner() == "slurm") {
            if (!SetUpClusterBatch(host, frame.m_batchFiles[1], frame.m_batchFiles[2], frame.m_batchFiles[0],
                                   cluster)) {
                // This early return has to clear the flag itself, or later batches would be turned
                // away. The totals then show one failure, so the refused batch does not look like
                // a success.
                running = false;
                g_lastTotals = BatchTotals();
                g_lastTotals.failed = 1;
                return 0;
            }
            // Submission needs the setting to be exactly 1; otherwise the files are written and
            // the commands are logged.
            host.UseCluster(&cluster, util::ReadINIInt("preferences", "SlurmSubmit", 0) == 1);
        }
        CBatchDriver driver(host, frame.m_batchFiles[0], frame.m_batchFiles[1], frame.m_batchFiles[2]);
        result = driver.Run();
        // Also true for a batch that was written but not submitted, so a later submission by hand
        // finds the mark its collecting job waits for.
        handedOver = !host.HandOverFailed() && !cluster.runs.empty();
        g_lastTotals.handedOver = handedOver ? static_cast<int>(cluster.runs.size()) : 0;
        g_lastTotals.handOverFailed = host.HandOverFailed();
        g_lastTotals.succeeded = driver.Succeeded();
        g_lastTotals.failed = driver.Failed();
        g_lastTotals.aborted = driver.AbortedRuns();
        g_lastTotals.summary = driver.SummaryText();
        g_lastTotals.unfinishedFile = driver.EndedWithoutTerminator();
    }
    // The batch's log is closed now: the collecting job, which appends to
    // it, waits for this mark (it may start before this process ends).
    if (handedOver) MarkSlurmBatchLogged(cluster);
    // Leaves the drawing flag at 1, whatever the driver last set through SetViewDrawing.
    frame.m_nDrawViews = 1;
    running = false;
    return result;
}

namespace {

// The collecting job's host: the frame's, with the log appended to the
// batch's log file (no window).
class CollectBatchHost : public FrameBatchHost {
public:
    CollectBatchHost(shell::CMainFrame& frame, const std::string& logPath) : FrameBatchHost(frame) {
        // Append mode keeps the lines the batch itself wrote, and binary mode leaves the line ends
        // as they are given. A failed opening is seen through LogOpen().
        log_ = std::fopen(logPath.c_str(), "ab");
    }
    ~CollectBatchHost() override {
        if (log_) std::fclose(log_);
    }
    bool LogOpen() const { return log_ != nullptr; }
    // Replaces the window log with a dated line in the file; the step count has no use here. Empty
    // texts are skipped.
    int Log(const std::string& text, int) override {
        if (!log_ || text.empty()) return 0;
        const platform::LocalTime t = platform::LocalNow();
        std::fprintf(log_, "%02d/%02d/%02d @ %02d:%02d -- %s\r\n", t.month, t.day, t.year % 100, t.hour, t.minute,
                     text.c_str());
        // Flushed after each line, so the log holds what was done so far even if the job is
        // stopped in the middle.
        std::fflush(log_);
        return 0;
    }

private:
    std::FILE* log_ = nullptr;
};

}  // namespace

// Reads the saved batch, then for each record opens its project, finishes its ended runs, writes
// its result rows and adds to the totals. Returns 0 when nothing failed or was aborted, else 1. An
// unreadable batch or a log that cannot be opened ends it early with error set and summary
// untouched.
int CollectClusterBatch(shell::CMainFrame& frame, const std::string& runsTable, std::string& summary,
                        std::string& error) {
    SlurmBatch batch;
    if (!ReadSlurmBatch(runsTable, batch, error)) return 1;
    CollectBatchHost host(frame, batch.logPath);
    if (!host.LogOpen()) {
        error = "Unable to open the batch log file:\n   " + batch.logPath;
        return 1;
    }
    // Run() is not called here: the driver serves for the log, the totals, the record error and
    // the result writers, which expect one.
    CBatchDriver driver(host, batch.directivesPath, batch.logPath, batch.resultsPath);
    driver.SetDebugLevel(batch.debugLevel);
    // Starts from what the batch counted before its hand-over, so the final totals cover the whole
    // batch.
    driver.AddTotals(batch.succeeded, batch.failed, batch.aborted);
    auto step = [&](const std::string& text) {
        if (driver.DebugLevel() > 0) driver.Log(text, 0);
    };
    // The wait is limited and the collecting goes on afterwards in any case. The warning goes to
    // stderr, as the batch may still be writing the log.
    if (!WaitForSlurmBatchLogged(batch, 900))
        std::fprintf(stderr, "termova: the batch's own log was not seen to end; collecting anyway\n");
    bool anyFailed = batch.failed > 0 || batch.aborted > 0;
    // Read once before the loop, so a missing status is judged in the same way for each record.
    const bool aborted_batch = SlurmBatchAborted(batch);
    driver.Log("----------", 0);
    driver.Log("Collecting the Slurm cluster's runs from " + runsTable, 0);
    for (const SlurmRecord& record : batch.records) {
        // A reference into the driver, so an error that the result writers set there later is seen
        // by the checks further down. It starts with the error the record was saved with.
        std::string& recordError = driver.RecordError();
        recordError = record.error;
        int succeeded = 0, failed = 0, aborted = 0;
        driver.Log("----------", 0);
        driver.Log(batch_detail::Format("Collecting record %d of %d...", record.record, record.records), 0);
        if (!record.target.empty()) driver.Log("   " + record.target, 0);
        // The finish describes the run's own building: its saved project.
        if (!host.OpenDocumentFile(record.targetPath) && recordError.empty())
            recordError = batch_detail::Format("Error in final section record %d:  Error opening project\n   %s",
                                               record.line, record.targetPath.c_str());
        const bool qzVis = record.outputs.find("Qz-Vis") != std::string::npos;
        // Reset per record, so the counts logged below belong to this record's export alone.
        if (qzVis) host.ResetVisExportCounts();
        shell::CZq2Doc* doc = frame.GetActiveDocument();
        const std::string projectPath = doc ? doc->PathName() : record.targetPath;
        std::string messages;
        for (const SlurmRun& run : batch.runs) {
            if (run.record != record.record) continue;
            // A negative status means there is no status to read, 0 is success, 2 is aborted and
            // other values are failures.
            const int status = ReadSlurmRunStatus(run);
            if (status < 0 && aborted_batch) {
                // Cancelled by the batch's Abort before it ended: its
                // unfinished engine files go, the run counts aborted.
                RemoveSlurmRunTemporaries(run);
                driver.Log(batch_detail::Format("   task %d cancelled by the batch's Abort", run.index), 0);
                ++aborted;
                continue;
            }
            if (status < 0) {
                driver.Log(batch_detail::Format("   no status file for task %d", run.index), 0);
                ++failed;
                continue;
            }
            // The simulation ended well but its record is already in error, so it counts as failed
            // and is not finished. Runs that ended badly still go through FinishEndedRun for their
            // messages.
            if (status == 0 && !recordError.empty()) {
                ++failed;
                continue;
            }
            RunFinish finish;
            finish.projectPath = projectPath;
            finish.engineFolder = run.engineFolder;
            finish.runBase = SlurmRunBase(run);
            finish.title = record.title;
            finish.runName = record.runName;
            // The label is the run's base without its folder: "/b/r1/x" becomes "x". This relies
            // on the base beginning with runFolder.
            finish.runLabel = finish.runBase.substr(run.runFolder.size());
            finish.exportFlags = RunExportFlags(qzVis ? 2 : 0);
            FinishEndedRun(finish, status, true, messages);
            if (status == 0) {
                ++succeeded;
            } else if (status == 2) {
                ++aborted;
            } else {
                ++failed;
                driver.Log(batch_detail::Format("   task %d (%s) failed with status %d", run.index,
                                                finish.runLabel.c_str(), status), 0);
            }
        }
        if (!messages.empty()) driver.Log(messages, 0);
        // The counts are logged if at least one run succeeded and the finishing gave no message,
        // so the line does not report an export that had trouble.
        if (qzVis && succeeded > 0 && messages.empty()) {
            int sites = 0, lines = 0;
            host.GetVisExportCounts(sites, lines);
            driver.Log(batch_detail::Format("   Qz-Vis export file written (%d 'Sites', %d records).", sites, lines), 0);
        }
        // The record's result rows and its end, as on this computer.
        if (recordError.empty()) {
            if (record.outputs.find("T24CSV") != std::string::npos)
                WriteBatchT24Results(driver, record.targetName, record.targetPath);
            if (record.outputs.find("CumCSV") != std::string::npos)
                WriteBatchCumCSVResults(driver, record.line, record.targetPath);
        }
        driver.Log(batch_detail::Format("Record %d of %d completed processing.", record.record, record.records), 0);
        // A record adds to one kind of total. Without error or abort it adds its succeeded and
        // failed runs; with an aborted run it adds the aborted count alone; with an error it adds
        // its failed runs, or 1 if none failed, so a record error still shows in the totals.
        if (recordError.empty() && aborted == 0) {
            driver.AddTotals(succeeded, failed, 0);
        } else if (aborted > 0) {
            driver.AddTotals(0, 0, aborted);
        } else {
            driver.AddTotals(0, failed > 0 ? failed : 1, 0);
        }
        if (!recordError.empty()) driver.Log(recordError, 0);
        anyFailed = anyFailed || failed > 0 || aborted > 0 || !recordError.empty();
        step("     finished processing batch record");
    }
    driver.Log("----------", 0);
    // Logged after the last record, when the totals are complete; the same text goes back to the
    // caller as the summary.
    summary = driver.LogTotals();
    return anyFailed ? 1 : 0;
}

// Connects the command, its enable rule and the posted message to the frame. The handlers capture
// the frame's address and are held by that same frame. OnBatchProcessing tests the enable flag
// again itself, so it does not depend on the rule.
void RegisterBatchCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(kBatchCommand, [f] { OnBatchProcessing(*f); });
    frame.SetCommandUpdateRule(kBatchCommand, [] { return shell::g_bEnableBatchProcessing != 0; });
    frame.RegisterMessageHandler(util::WM_ZQ_PERFORMBATCH,
                                 [f](util::ZqWParam, util::ZqLParam) { return OnPerformBatch(*f); });
}

}  // namespace runs
