// Batch processing in the program: the initiation dialog, command 32935 and
// the frame's batch message running the driver.
#include "runs/batch_dialogs.h"

#include "dialog_units.h"
#include "runs/batch_driver.h"
#include "runs/batch_init.h"
#include "runs/run_driver.h"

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

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace runs {

namespace {

constexpr int kBatchCommand = 32935;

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

CDlgBatchInit::CDlgBatchInit(QWidget* parent) : QDialog(parent) {
    setObjectName("531");
    setWindowTitle("Initiate Batch Processing");
    if (const QFont* font = util::GetSharedFont(1)) setFont(*font);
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
        out->m_browse.fileMustExist = false;
        out->m_browse.pathMustExist = false;
        out->m_browse.open = false;
    }
    m_run = new QPushButton("&RUN", this);
    m_run->setObjectName("1");
    m_run->setDefault(true);
    detail::Place(m_run, 67, y + 2, 50, 14);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("2");
    detail::Place(cancel, 137, y + 2, 50, 14);
    const QFontMetrics fm(font());
    setFixedSize(254 * util::DialogBaseWidth(fm) / 4, (y + 22) * fm.height() / 8);
    if (const QFont* font = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*font);
    connect(m_run, &QPushButton::clicked, this, &CDlgBatchInit::OnRun);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_directives, &util::CFileEditCtrl::textChanged, this, &CDlgBatchInit::OnDirectivesChanged);
    m_dateSuffix = BatchDateSuffix(platform::LocalNow());
    const std::string last = util::ReadINIString("preferences", "LastBatchInputFile", "", false);
    if (!last.empty() && util::FileExists(last)) m_directives->SetText(last);
}

void CDlgBatchInit::OnDirectivesChanged() {
    const std::string text = m_directives->Text();
    if (text.empty()) return;
    m_log->SetText(ProposeBatchLogFile(text, m_dateSuffix, [](const std::string& p) { return util::FileExists(p); }));
    m_results->SetText(ProposeBatchResultsFile(text));
}

void CDlgBatchInit::OnRun() {
    m_sInputFile = m_directives->Text();
    m_sLogFile = m_log->Text();
    m_sCSVOutFile = m_results->Text();
    if (!m_sInputFile.empty() && util::FileExists(m_sInputFile) && util::DDV_FileEditCtrl(*m_directives, true)) {
        util::WriteINIString("preferences", "LastBatchInputFile", m_sInputFile.c_str());
        util::WriteINIString("preferences", "LastBatchLogFile", m_sLogFile.c_str());
        util::WriteINIString("preferences", "LastBatchCSVOutFile", m_sCSVOutFile.c_str());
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
    bool RunComplianceAnalysis(std::string& message, bool incentiveProgramme) override {
        if (!frame_.m_services.runComplianceAnalysis) return BatchHost::RunComplianceAnalysis(message, incentiveProgramme);
        return frame_.m_services.runComplianceAnalysis(message, true, incentiveProgramme);
    }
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
        static const std::function<int(const std::string&, int)>* current = nullptr;
        static int started = 0;
        current = &progress;
        started = 0;
        const std::string report = BatchLocalPath(r.reportFile), library = BatchLocalPath(r.libraryFile);
        const int written = Dmil_GenerateWindowLibrary(
            &report, &library, &r.libraryName, &r.units, &r.categories, &r.entryNames, &r.descriptions1,
            &r.descriptions2, [](const char* text, int code) {
                if (code == 10) ++started;
                if (current && *current) (*current)(text ? text : "", code == 10 ? 10 : 0);
            });
        current = nullptr;
        return written >= 0 ? written : std::max(0, started - 1);
    }
    bool HasDocument() override { return frame_.GetActiveDocument() != nullptr; }
    std::string DocumentPath() override {
        shell::CZq2Doc* doc = frame_.GetActiveDocument();
        return doc ? doc->PathName() : std::string();
    }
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
    void HideProgressWindow() override {
        shell::g_pActiveBatchProgressWnd = nullptr;
        if (window_) window_->hide();
    }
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
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        return folder;
    }
    bool LoadComplianceRuleset(const std::string& name, const std::string& path, std::string& error) override {
        // The ruleset becomes the project's choice by its file, then is read
        // as after a change of the choice.
        compliance::SetupComplianceRulesetSymbolList();
        const compliance::RulesetList& list = compliance::Rulesets();
        const std::string file = name + ".bin";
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
        message.clear();
        return wizards::GenerateVetraInputFromWizardData(inputPath, &message, true, 0) != 0;
    }
    void EnableActionButton(int id, bool enable) override { frame_.EnableActionButton(id, enable); }
    void RunSimulations(const RunRequest& request, RunOutcome& outcome) override {
        runs::RunSimulations(frame_, outcome.message, outcome.succeeded, outcome.failed, outcome.aborted,
                             request.runCount, request.measureRuns, request.runsToSimulate, true,
                             request.hourlyExportFlags, request.record, request.records);
    }
    void ResetVisExportCounts() override { exports::ResetVisExportCounts(); }
    void GetVisExportCounts(int& sites, int& records) override { exports::GetVisExportCounts(&sites, &records); }
    std::string EngineFolder() override {
        std::string folder = util::ReadINIString(
            "paths", "KelvoPath", shell::g_strKelvoFolder[shell::g_nEditionVariant == 1 ? 1 : 0].c_str(), true, -1);
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    }

private:
    shell::CMainFrame& frame_;
    std::unique_ptr<shell::CBatchProgressWnd> window_;
};

}  // namespace

namespace {
BatchTotals g_lastTotals;
}  // namespace

const BatchTotals& LastBatchTotals() { return g_lastTotals; }

void OnBatchProcessing(shell::CMainFrame& frame) {
    if (!shell::g_bEnableBatchProcessing) return;
    CDlgBatchInit dialog(&frame);
    if (dialog.exec() != QDialog::Accepted) return;
    frame.m_batchFiles[0] = dialog.m_sInputFile;
    frame.m_batchFiles[1] = dialog.m_sLogFile;
    frame.m_batchFiles[2] = dialog.m_sCSVOutFile;
    util::PostZqMessage(&frame, util::WM_ZQ_PERFORMBATCH, 0, 0);
}

util::ZqResult OnPerformBatch(shell::CMainFrame& frame) {
    // One batch at a time (a message posted during a batch waits for it).
    static bool running = false;
    if (running) return 0;
    running = true;
    FrameBatchHost host(frame);
    CBatchDriver driver(host, frame.m_batchFiles[0], frame.m_batchFiles[1], frame.m_batchFiles[2]);
    const int result = driver.Run();
    g_lastTotals.succeeded = driver.Succeeded();
    g_lastTotals.failed = driver.Failed();
    g_lastTotals.aborted = driver.AbortedRuns();
    g_lastTotals.summary = driver.SummaryText();
    g_lastTotals.unfinishedFile = driver.EndedWithoutTerminator();
    frame.m_nDrawViews = 1;
    running = false;
    return result;
}

void RegisterBatchCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(kBatchCommand, [f] { OnBatchProcessing(*f); });
    frame.SetCommandUpdateRule(kBatchCommand, [] { return shell::g_bEnableBatchProcessing != 0; });
    frame.RegisterMessageHandler(util::WM_ZQ_PERFORMBATCH,
                                 [f](util::ZqWParam, util::ZqLParam) { return OnPerformBatch(*f); });
}

}  // namespace runs
