// The analysis as the program runs it: its host over the main frame, the
// document and the application's engine-support object, the pre-check's
// dialogs, the runs through the program's runner of child simulations, the
// registration of the runs, and the commands.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "compliance_common.h"
#include "compliance/analysis_dialogs.h"
#include "compliance/compliance_rulesets.h"
#include "compliance/error_list.h"
#include "compliance/measure_variables.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "results/results_index.h"
#include "runs/progress_wnd.h"
#include "runs/run_driver.h"
#include "runs/run_queue.h"
#include "runs/weather_dialogs.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/versions.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace fs = std::filesystem;

namespace compliance {

namespace {

using detail::Engine;
using detail::RunModal;
using detail::UI;

// Any nonzero stored integer counts as true, and the default is given as 0 or 1 in the same
// integer form.
bool Pref(const char* key, int defaultValue) { return util::ReadINIInt("preferences", key, defaultValue) != 0; }

// An unknown property, one whose status is not above 0 and one stored as empty text all come back
// as an empty string. Callers that need a name supply their own, as BaselineName and
// RegisterComplianceRuns do.
std::string ProjectText(const char* property) {
    std::string out;
    const long id = shell::OrlimoPropertyID("Project", property);
    if (id > 0 && ZIV_GetBDDataStatus(id) > 0) ZIV_SetDataString(id, out);
    return out;
}

// The fallback covers every way the read can fail: unknown property, no usable status, null data,
// a reported error, or a stored type other than integer. A value held as another type is not
// converted, so for CompAnalysisType it would read as the fallback 2.
int ProjectInt(const char* property, int fallback) {
    const long id = shell::OrlimoPropertyID("Project", property);
    if (id <= 0 || ZIV_GetBDDataStatus(id) <= 0) return fallback;
    int type = 0, error = 0;
    const void* p = ZIV_GetBDData(id, &type, nullptr, &error);
    if (!p || error) return fallback;
    if (type == orlimo::kInteger) return *static_cast<const int*>(p);
    return fallback;
}

// The compliance component's keyword: a float stored (or its default back).
void SetComplianceNumber(const char* keyword, float value, bool restore) {
    cindrel::Model* m = cindrel::CurrentModel();
    const int command = m ? m->CommandIndex("COMPLIANCE") : 0;
    const int reference = command > 0 && VetraExpGetCommandNumOccurences(command) > 0
                              ? VetraExpGetFirstCommandReference(command)
                              : 0;
    // Without a model, a COMPLIANCE command or a component of it, the call does nothing and
    // reports nothing. A reference above 0 also proves that m is not null, which the next line
    // relies on.
    if (reference <= 0) return;
    const int kw = m->KeywordIndex(command, keyword, m->ComponentSet(reference));
    if (kw <= 0) return;
    // When restoring, the value argument is ignored, which is why RestoreComplianceRunOptions can
    // pass 0 for every keyword. Otherwise the number is stored with user status.
    if (restore) Extora_RestoreDefault(Extora_ComKeyArrToDBID(command, kw, 0), 0, reference);
    else m->SetNumber(reference, kw, 0, value, cindrel::kStatusUser);
}

// Gives 0 when there is no model or no such component. With several components the first one is
// used, the same choice SetComplianceNumber makes, so keywords and ruleset variables refer to one
// component.
int ComplianceReference() {
    cindrel::Model* m = cindrel::CurrentModel();
    const int command = m ? m->CommandIndex("COMPLIANCE") : 0;
    return command > 0 && VetraExpGetCommandNumOccurences(command) > 0 ? VetraExpGetFirstCommandReference(command) : 0;
}

// The runs of an analysis through the runner of child simulations, one at a
// time, with the progress window and its Abort.
int SimulateThroughQueue(shell::CMainFrame* frame, bool batch, const CKelvoBaseClass::ComplianceSimulation& sim,
                         std::string& why) {
    // The result is 0 for success, 1 for a failure explained in why, and 2 for a cancelled run,
    // which leaves why untouched.
    std::string weather, reason;
    // This is tested first because a project that names no weather file at all has its own
    // message, distinct from a named file that cannot be found.
    if (runs::ProjectWeatherFileName().empty()) {
        why = UI(10, 38);
        return 1;
    }
    // Bypassed prompts: a missing weather file fails the run with its
    // message instead of asking for the file.
    if (!runs::EnsureWeatherFile(frame, batch || sim.bypassPrompts, weather, reason)) {
        why = reason.empty() ? "the weather file is missing: " + weather : reason;
        return 1;
    }
    // The first pair of parentheses fetches the replaceable function and the second calls it, so
    // the launcher path is worked out afresh for each simulation.
    runs::CRunQueue queue(ComplianceLauncherPath()(), 1);
    // Folder and file name are joined without a separator, so projectFolder must already end in
    // one.
    queue.Add({sim.caption, sim.projectFolder + sim.runFile, weather, sim.engineFolder});
    std::unique_ptr<runs::CProgressWnd> window;
    if (!batch) {
        window = std::make_unique<runs::CProgressWnd>(frame, UI(10, 44), true, sim.caption);
        window->SetRange(0, 1, 1);
    }
    // The ready value is remembered rather than assumed, so a project that was not ready before
    // the run is not marked ready after it.
    const int ready = frame ? frame->m_nProjectReady : 0;
    if (frame) frame->m_nProjectReady = 0;
    shell::g_bSimulationRunning = 1;
    // In a batch run there is no window and the global is set to null, so code reading it must
    // allow for that.
    runs::g_pCurrentProgressWnd = window.get();
    queue.Start();
    bool cancelled = false;
    // Waiting in short slices lets the window handle its messages between them; a single long wait
    // would keep an Abort click from being noticed until the run had ended.
    while (queue.Finished() < queue.Count()) {
        queue.WaitForAll(50);
        if (window) {
            window->PumpMessages(true, false, true);
            // The local flag makes Abort go to the queue once, although Cancelled may stay true on
            // later turns. The loop still goes on until the queue counts the run as finished, so
            // the result read below belongs to an ended run.
            if (window->Cancelled() && !cancelled) {
                cancelled = true;
                queue.Abort();
            }
        }
    }
    // The global is cleared before the function returns, because the window is destroyed with its
    // unique_ptr and the pointer would then dangle.
    runs::g_pCurrentProgressWnd = nullptr;
    shell::g_bSimulationRunning = 0;
    if (frame) frame->m_nProjectReady = ready;
    const runs::QueuedRunResult& r = queue.Result(0);
    // Cancellation is tested before success, so an aborted run is reported as 2 even if it also
    // left messages or a bad exit status.
    if (cancelled || r.aborted) return 2;
    if (!r.succeeded) {
        // The launcher's own messages take precedence over its exit status. Trailing line breaks
        // are then stripped, so "Bad input\r\n" becomes "Bad input".
        why = r.messages.empty() ? "the launcher ended with status " + std::to_string(r.exitStatus) : r.messages;
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        return 1;
    }
    return 0;
}

// Answers the pre-check's questions with real dialogs and project data. ProgramHost::PreCheck
// builds one on the stack for a single check, and it borrows the frame, which must outlive it.
class ProgramPreCheck : public PreCheckHost {
public:
    explicit ProgramPreCheck(shell::CMainFrame& f) : frame(f) {}
    int CompAnalysisType() override { return ProjectInt("CompAnalysisType", 2); }
    // The type is kept in two places that must agree: the project property and the component's
    // keyword. Type 1 stores 1.0 in C-ANALYSIS-TYPE, while any other type, such as 2, puts the
    // keyword back to its default.
    void StoreAnalysisType(int type) override {
        const long id = shell::OrlimoPropertyID("Project", "CompAnalysisType");
        if (id > 0) ZIV_SetBDData(id, orlimo::kInteger, &type, 0, -1, 7, 0, 1);
        SetComplianceNumber("C-ANALYSIS-TYPE", 1.0f, type != 1);
    }
    // The caller gets the dialog's own result code, not accepted or rejected, and learns
    // separately whether defaults were installed. Both are read after the dialog has closed.
    int MissingInputsDialog(CFlaggedKeywordData& data, bool& installed) override {
        CDlgComplianceRequiredKeywords d(data, &frame);
        RunModal(d);
        installed = d.DefaultsInstalled();
        return d.ResultCode();
    }
    // The specified count is handed back even when the dialog is cancelled, so the returned bool
    // alone tells whether the user went on.
    bool TreeDialog(CFlaggedKeywordData& data, int& specified) override {
        CDlgViewCompReqdKeywords d(data, &frame);
        const bool ok = RunModal(d) == QDialog::Accepted;
        specified = d.Specified();
        return ok;
    }
    void FileSaveAs() override { frame.OnFileSaveAs(); }
    // This is the counterpart of the call in SetComplianceRunOptions that passes three ones and a
    // file name.
    void ResetErrFileFlags() override { VetraExpSetErrFileFlags(0, 0, 0, nullptr); }
    // Read as a number, not through Pref, because option 2 has a meaning of its own in
    // SetComplianceRunOptions.
    int ExpressionDumpOption() override { return static_cast<int>(util::ReadINIInt("preferences", "ComplianceExpEvalDumpOption", 0)); }
    shell::CMainFrame& frame;
};

// Carries one analysis from its dialogs to its registered runs. A new host is built for each
// analysis, so the clock started in the constructor and the remembered folder and file never carry
// over from an earlier one.
class ProgramHost : public AnalysisHost {
public:
    explicit ProgramHost(shell::CMainFrame& f) : frame(f) { clock.start(); }
    void EnableActionButton(bool enable) override { frame.EnableActionButton(1120, enable); }
    std::string ProjectPath() override {
        shell::CZq2Doc* doc = frame.GetActiveDocument();
        return doc ? doc->PathName() : std::string();
    }
    bool OptionsDialog() override {
        BDWXDialogArgs a;
        a.objectType = ZIV_GetDBComponentID("Project");
        a.screen = 879;
        a.caption = "Compliance Analysis Options";
        a.height = 225;
        a.width = 450;
        a.icon = 371;
        a.buttonText = "&Continue";
        a.tipShowsProperty = Pref("ShowVetraComKeyInToolTip", 0);
        a.tipShowsStatus = Pref("ShowWizardStatusInToolTip", 0);
        a.buttonWidth = 100;
        CSolvaneDlg dialog(&frame, a);
        return RunModal(dialog) == QDialog::Accepted;
    }
    // Without an open document the answer is false, the same as when the document's own prompt
    // returns false.
    bool PromptSaveModified() override {
        shell::CZq2Doc* doc = frame.GetActiveDocument();
        return doc && doc->PromptSaveModified(true);
    }
    // The flag is global to the program, not part of the host, so the status text is not shown
    // again for later analyses while the flag stays set.
    void PrepareLauncher() override {
        if (shell::g_bLauncherInitialised) return;
        frame.SetStatusText(UI(10, 32).c_str());
        shell::g_bLauncherInitialised = 1;
    }
    int ReviewInput() override { return runs::ReviewInputForSimulation(true); }
    void ClearStatus() override { frame.SetStatusText(nullptr); }
    void ReportRunMessage(bool batch, std::string& log, const std::string& text) override {
        runs::ReportRunMessage(batch, log, text);
    }
    // The namespace qualifier is essential: inside this class the plain name finds this method,
    // which would then call itself without end.
    bool RulesetActive() override { return compliance::RulesetActive(); }
    bool AnalysisEnabled() override { return shell::g_bEnableComplianceAnalysis != 0; }
    bool PemvarEdition() override { return shell::g_nEdition == 7; }
    void SetupMeasureRulesetVariables() override { SetupLkComplyMeasureRulesetVars(); }
    int ComplianceComponents() override { return VetraExpGetCommandNumOccurences(93); }
    bool PartialEnabled() override { return Pref("EnablePartialCompAnalysis", 1); }
    bool BypassPrompts() override { return Pref("BypassCompAnalysisPrompts", 0); }
    bool ReportDuration() override { return Pref("ReportT24Duration", 0); }
    // On by default unless the pass runs with compliance debugging (the
    // preference or the project's stored simulation inputs, as the run
    // options set it).
    bool DeleteSizingRuns() override {
        // Debugging changes only the default, so a stored DeleteT24SizingRuns wins. With nothing
        // stored, debugging gives 0 and the sizing runs are kept; with 1 stored they are deleted
        // even while debugging. The engine's debug flag counts too, so the answer can change once
        // SetComplianceRunOptions has run.
        const CKelvoBaseClass* base = Engine();
        const bool debugging = Debug() || (base && base->GetComplianceRunFlags().debug != 0);
        return Pref("DeleteT24SizingRuns", debugging ? 0 : 1);
    }
    bool Debug() override { return Pref("DebugCompliance", 0); }
    // With no open document the call is left as it was, so its folders and file name keep their
    // earlier values. The document fills folder, engine folder and name in that order; mixing them
    // up would still compile, as all three are strings.
    void SplitProjectPath(const std::string& path, AnalysisCall& call) override {
        shell::CZq2Doc* doc = frame.GetActiveDocument();
        if (!doc) return;
        std::string folder, engine, name;
        doc->SplitProjectPath(folder, engine, name, path.c_str(), true);
        call.projectFolder = folder;
        call.inputFile = name;
        call.engineFolder = engine;
    }
    std::string WeatherFolder() override { return util::ReadINIString("paths", "WeatherPath", "Weather\\", true); }
    std::string BaselineName() override {
        const std::string name = ProjectText("BaselineEEMName");
        return name.empty() ? "Baseline Design" : name;
    }
    std::string VersionText() override {
        std::string v;
        shell::FormatProgramVersion(v, false, false);
        return v;
    }
    std::string UIText(int group, int index) override { return UI(group, index); }
    // The dialog's accept or cancel result is not looked at; the selected step has to express
    // both.
    int StepDialog() override {
        CDlgPartialCompliance d(&frame, 999);
        RunModal(d);
        return d.SelectedStep();
    }
    // The dialog works on the shared flags, not on the caller's vector, so ticks can be offered
    // again at the next analysis. The caller receives a copy, and only if the dialog was accepted
    // with at least one command ticked; otherwise flags and count stay unchanged.
    bool DetailsDialog(std::vector<int>& flags, int& count) override {
        CDlgDebugWriteInput d(std::string(), AnalysisDetailFlags(), 150, AnalysisDetailsFirstUse(), true, 0, &frame);
        if (RunModal(d) != QDialog::Accepted || d.Ticked() < 1) return false;
        flags = AnalysisDetailFlags();
        count = KLOOMGetNumCommands();
        return true;
    }
    // The compliance component's run keywords from the pass and the
    // project's compliance options.
    void SetComplianceRunOptions(float passCode, bool bypass) override {
        // The project's options are read at this moment, so they must be settled before this call.
        // The fallbacks are 1 for the output option, 2 for the analysis type and 0 for both LEED
        // options.
        for (const ComplianceRunKeyword& k :
             ComplianceRunKeywords(passCode, ProjectInt("ComplianceOutput", 1), ProjectInt("CompAnalysisType", 2),
                                   ProjectInt("CompLEEDReport", 0), ProjectInt("CompLEEDRptEnable", 0)))
            SetComplianceNumber(k.keyword.c_str(), k.value, k.restore);
        // Component keywords and engine flags are separate: the keywords above are set even when
        // no engine exists, and the flags are then skipped.
        if (CKelvoBaseClass* base = Engine()) {
            CKelvoBaseClass::ComplianceRunFlags flags;
            flags.bypassPrompts = bypass ? 1 : 0;
            flags.logErrors = Pref("LogComplianceVetraErrors", 1) ? 1 : 0;
            flags.logWarnings = Pref("LogComplianceVetraWarnings", 1) ? 1 : 0;
            flags.evalTimeCsv = Pref("ComplianceEvalTimeCSVOutput", 0) ? 1 : 0;
            // Either source is enough: the preference, or a nonzero StoreCompSimInps in the
            // project. DeleteSizingRuns later reads this flag back from the engine.
            flags.debug = Debug() ? 1 : ProjectInt("StoreCompSimInps", 0) != 0 ? 1 : 0;
            flags.expressionDump = util::ReadINIInt("preferences", "ComplianceExpEvalDumpOption", 0);
            base->SetComplianceRunFlags(flags);
            // Option 2 dumps the pre-check's evaluations too.
            if (flags.expressionDump == 2) {
                // The dump file sits beside the project with its extension replaced: a path ending
                // in "Tower.abc" gives one ending in "Tower - Expressions.txt". Without a document
                // the path is empty and no dump is set up.
                const std::string path = frame.GetActiveDocument() ? frame.GetActiveDocument()->PathName() : "";
                const size_t dot = path.rfind('.');
                if (!path.empty())
                    VetraExpSetErrFileFlags(1, 1, 1,
                                            ((dot == std::string::npos ? path : path.substr(0, dot)) + " - Expressions.txt")
                                                .c_str());
            }
        }
    }
    // C-ANALYSIS-TYPE is in this list, so the keyword set by StoreAnalysisType is undone here as
    // well, while the project's CompAnalysisType property keeps its value.
    void RestoreComplianceRunOptions() override {
        for (const char* k : {"C-ECW-RUNID", "C-ECW", "C-REPORT-OPTION", "C-ANALYSIS-TYPE", "C-LEED-REPORT"})
            SetComplianceNumber(k, 0, true);
    }
    // Every name yields one entry, in list order, so positions stay valid when a value is missing.
    // A missing value is 0 in the vector, and only the false result tells it from a real 0.
    bool GetComplianceResultValues(std::vector<float>& values) override {
        values.clear();
        CKelvoBaseClass* base = Engine();
        const int command = cindrel::CurrentModel() ? cindrel::CurrentModel()->CommandIndex("COMPLIANCE") : 0;
        bool all = true;
        for (const std::string& n : ComplianceResultNames(false)) {
            float v = 0;
            if (!base || !base->GetRulesetVariableFloat(command, ComplianceReference(), n, &v)) {
                all = false;
                v = 0;
            }
            values.push_back(v);
        }
        return all;
    }
    bool SetT24ComplianceResultValues(const std::vector<float>& values) override {
        CKelvoBaseClass* base = Engine();
        const std::vector<std::string> names = ComplianceResultNames(true);
        // Values are matched to names by position, so a vector that is too short is refused before
        // anything is written. Surplus values at the end are ignored.
        if (!base || values.size() < names.size()) return false;
        const int command = cindrel::CurrentModel() ? cindrel::CurrentModel()->CommandIndex("COMPLIANCE") : 0;
        for (size_t k = 0; k < names.size(); ++k)
            base->SetRulesetVariable(command, ComplianceReference(), names[k], values[k]);
        return true;
    }
    bool PreCheck(const AnalysisCall& call, bool interactive, bool& only, std::string& message, int& code) override {
        CKelvoBaseClass* base = Engine();
        // With no engine the check fails with code 1 and a message, whereas Perform reports the
        // same state as -3.
        if (!base) {
            message = UI(10, 129);
            code = 1;
            return false;
        }
        ProgramPreCheck host(frame);
        return PreComplianceAnalysisCheck(*base, host, call, interactive, only, message, code);
    }
    // Equips the engine with simulator, project path and program version, runs the analysis, then
    // takes the simulator away again. The result is the code the engine writes, with its text in
    // message.
    int Perform(const AnalysisCall& call, std::string& message) override {
        CKelvoBaseClass* base = Engine();
        if (!base) {
            message = UI(10, 129);
            return -3;
        }
        shell::CMainFrame* f = &frame;
        const bool b = batch;
        // The engine calls back here for the simulations it needs. The lambda holds copies of the
        // frame pointer and the batch flag rather than the host itself, so batch must be set
        // before Perform is called.
        base->SetComplianceSimulator([f, b](const CKelvoBaseClass::ComplianceSimulation& s, std::string& why) {
            return SimulateThroughQueue(f, b, s, why);
        });
        int code = 0;
        // The report of the last step names the project, the program and
        // (for its file name) the chosen ruleset file.
        std::string rulesetPath;
        // A failed lookup may leave text in the string, so it is cleared; the analysis then
        // receives an empty path instead of a doubtful one.
        if (!GetComplianceRulesetFile(rulesetPath, false)) rulesetPath.clear();
        if (shell::CZq2Doc* doc = frame.GetActiveDocument()) base->SetCurrentProjectPath(doc->PathName());
        std::string version;
        if (shell::FormatProgramVersion(version, true, false)) base->SetReportProgramVersion(version);
        // Qt keeps override cursors on a stack, so this needs exactly one matching restore. A
        // return added between the two would leave the wait cursor showing.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // An empty flags vector is passed as a null pointer. Otherwise the pointer refers into the
        // call's own vector, which must stay unchanged until the engine returns.
        base->PerformComplianceAnalysis(rulesetPath, call.projectFolder, call.inputFile, call.engineFolder, "", call.weatherFolder,
                                        call.stepLabel, call.baselineName, call.versionText, call.reportDefinition, 0,
                                        call.firstPass, 0, call.finalStep, call.debug,
                                        call.flags.empty() ? nullptr : call.flags.data(), call.commandCount, message,
                                        &code);
        QApplication::restoreOverrideCursor();
        base->SetComplianceSimulator(nullptr);
        // These are stored whatever the code is. RegisterComplianceRuns builds its file names from
        // them, so it has to come after Perform on the same host.
        projectFolder = call.projectFolder;
        inputFile = call.inputFile;
        return code;
    }
    bool DeleteIncentiveSizingRuns() override { return Pref("DeleteECWSizingRuns", 1); }
    void RegisterComplianceRuns(bool isBatch, std::string& log, bool deleteSizing, const std::string& runPrefix) override {
        CKelvoBaseClass* base = Engine();
        std::vector<std::string> names;
        std::vector<long long> times;
        // Stops when there is no engine or it lists no runs, so nothing is deleted or indexed.
        if (!base || base->LoadRunNamesAndTimes(names, times) < 1) return;
        std::string project = inputFile;
        // Drops a dot and three-letter extension, so "Tower.abc" becomes "Tower" and its run files
        // start with "Tower - ". A name of four characters or fewer is kept whole.
        if (project.size() > 4) project.erase(project.size() - 4);
        const std::string prefix = project + " - ";
        std::string title = ProjectText("Name");
        if (title.empty()) title = project;
        // The plan is indexed in step with names, so it must hold an entry for each run.
        const std::vector<ComplianceRunPlan> plan = PlanComplianceRunRegistration(names.size(), deleteSizing);
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string label = prefix + names[k];
            for (const std::string& ext : plan[k].deletedExtensions)
                for (std::string e : {ext, std::string()}) {
                    // The empty string in the pair stands for the upper-case spelling, so ".abc"
                    // is tried first and ".ABC" second. On a file system that tells case apart
                    // these are two different files.
                    if (e.empty()) {
                        e = ext;
                        for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    }
                    runs::DeleteRunFile(isBatch, log, projectFolder + label + e);
                }
            // Deletion comes before this test, so a run left out of the index still has its
            // planned files removed.
            if (!plan[k].indexed) continue;
            // The displayed name and the file label differ: runPrefix goes only into the first,
            // while the label is the one used for the files on disk. The time is narrowed to 32
            // bits for the index.
            results::AddRunToResultsIndex(ProjectPath(), title, runPrefix + names[k], label,
                                          static_cast<std::int32_t>(times[k]));
        }
    }
    long ErrorCount() override {
        long n = 0;
        if (CKelvoBaseClass* base = Engine()) base->GetErrorCount(7, &n);
        return n;
    }
    // Goes through the frame's own action, so the list opens as it would from the command. If the
    // frame has no such action, nothing happens.
    void ShowErrorList() override {
        if (QAction* a = frame.Action(33053)) a->trigger();
    }
    int MessageBox(const std::string& text, unsigned style) override {
        return platform::MessageBox(text, shell::g_strEditionTitle, style);
    }
    // A clock supplied by the frame's services replaces the host's timer entirely. The timer
    // counts nanoseconds since construction, so 2,500,000,000 becomes 2.5.
    double Seconds() override {
        if (frame.m_services.complianceClock) return frame.m_services.complianceClock();
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    void CompletionDialog(const std::string& path, bool reinitialise, bool incentive) override {
        CDlgComplianceResult d(path, reinitialise, incentive, &frame);
        // The reinitialising step comes first and can veto the dialog: on false nothing is shown.
        if (!d.ReinitialiseBeforeShowing()) return;
        RunModal(d);
    }
    void Reopen(const std::string& path) override {
        if (shell::CZq2Doc* doc = frame.GetActiveDocument()) doc->OpenProject(path, 1, 1, 0, 1, 0, -1);
    }
    shell::CMainFrame& frame;
    // Set by the creator right after construction. It decides whether simulations show a progress
    // window and may ask for a weather file.
    bool batch = false;
    QElapsedTimer clock;
    std::string projectFolder, inputFile;
};

}  // namespace

// Returns a reference to the stored function, so a caller can replace it. The change takes effect
// at the next simulation.
std::function<std::string()>& ComplianceLauncherPath() {
    static std::function<std::string()> path = [] { return util::MakeAbsoluteToProgramFolder("runnagate"); };
    return path;
}

// One vector lasts for the life of the program. Its size matches the 150 given to the details
// dialog and must change together with it.
std::vector<int>& AnalysisDetailFlags() {
    static std::vector<int> flags(150, 0);
    return flags;
}

bool& AnalysisDetailsFirstUse() {
    static bool first = true;
    return first;
}

bool RunProgramComplianceAnalysis(shell::CMainFrame& frame, std::string& log, bool batch, bool incentive) {
    ProgramHost host(frame);
    host.batch = batch;
    return RunComplianceAnalysis(host, log, batch, incentive);
}

// Has three outcomes: a message when no incentive ruleset is active, a series over measure or
// parametric runs, or a single incentive analysis of the current project.
void OnPerformEcowendAnalysis(shell::CMainFrame& frame) {
    if (!IncentiveRulesetActive()) {
        ProgramHost host(frame);
        const bool wizard = shell::g_bEnableWizards && ZIV_GetNumObjects(ZIV_GetDBComponentID("MainWiz")) > 0;
        platform::MessageBox(EcowendUnavailableText(host, wizard, RulesetActive()), shell::g_strEditionTitle,
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // Measure or parametric runs: each run analysed by Perform Simulation
    // with the document's incentive flag, where the run driver offers it.
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    int mode = -1;
    const long modeId = shell::OrlimoPropertyID("Project", "InterfaceMode");
    // A missing property, an unusable status and a failed read all end as -1, so a partly
    // completed read cannot pass for a real mode.
    if (modeId <= 0 || ZIV_GetBDDataStatus(modeId) <= 0 || !ZIV_SetDataInteger(modeId, &mode, -1)) mode = -1;
    const int measure = shell::OrlimoTypeID("Measure");
    if (doc && frame.m_services.performIncentiveSimulations &&
        EcowendAnalysesRuns(shell::g_bEnforceInterfaceMode != 0, mode, measure > 0 ? ZIV_GetNumObjects(measure) : 0,
                            doc->m_parametricRuns.NumRuns())) {
        // The flag has to be up for the whole series and is lowered right after the call returns,
        // so later ordinary simulations are not taken for incentive runs.
        doc->m_parametricRuns.m_incentiveAnalysisInProgress = 1;
        frame.m_services.performIncentiveSimulations();
        // The document is fetched again because the series may have closed or replaced it, and the
        // earlier pointer could then be stale.
        if (shell::CZq2Doc* now = frame.GetActiveDocument()) now->m_parametricRuns.m_incentiveAnalysisInProgress = 0;
        return;
    }
    // The log is local and dropped on return, since this path is interactive.
    std::string log;
    RunProgramComplianceAnalysis(frame, log, false, true);
}

void RegisterComplianceAnalysisCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    auto enabled = [] { return ComplianceCommandsEnabled(); };
    frame.RegisterCommandHandler(33052, [f] {
        std::string log;
        RunProgramComplianceAnalysis(*f, log, false, false);
    });
    frame.SetCommandUpdateRule(33052, enabled);
    frame.RegisterCommandHandler(33037, [f] { OnPerformEcowendAnalysis(*f); });
    // The command needs three things at once: program mode 0, compliance analysis enabled, and an
    // Ecowend ruleset entry. The lookup returns an index, so 0 is a valid find.
    frame.SetCommandUpdateRule(33037, [] {
        return shell::g_nProgramMode == 0 && shell::g_bEnableComplianceAnalysis != 0 &&
               FindComplianceRulesetEntry("Ecowend", true) >= 0;
    });
    // The action button 1120 and the report viewer's "create the report"
    // answer post 0x802E, which the frame turns into command 33052.
    frame.m_services.runComplianceAnalysis = [f](std::string& log, bool batch, bool incentive) {
        return RunProgramComplianceAnalysis(*f, log, batch, incentive);
    };
    // Write Input Details (32930): the ticked commands' components.
    frame.m_services.debugWriteInput = [f](const std::string& base, std::vector<int>& selection, bool firstUse, int flag) {
        bool first = firstUse;
        CDlgDebugWriteInput d(base + ".txt", selection, 150, first, false, flag, f);
        RunModal(d);
    };
    // Each measure run of Perform Simulation's incentive series.
    runs::SetIncentiveRunAnalysis([](shell::CMainFrame& program, const runs::IncentiveRun& r, std::string& log) {
        // The host is built on the frame handed in by the run driver, so this callback captures
        // nothing and does not depend on the frame being registered here.
        ProgramHost host(program);
        // The series' log flag doubles as the batch flag: when it is set, the simulations run
        // without a progress window.
        host.batch = r.logFlag;
        IncentiveRunCall call;
        call.projectFolder = r.projectFolder;
        call.inputFile = r.runFile;
        call.engineFolder = r.engineFolder;
        call.weatherFolder = host.WeatherFolder();
        call.caption = r.caption;
        call.runName = r.runName;
        call.logFlag = r.logFlag;
        call.firstRun = r.firstRun;
        call.bypass = r.bypass;
        call.restoreBuilding = r.restoreBuilding;
        const int result = AnalyseIncentiveRun(host, call, log);
        // The outcome is filled only after a successful analysis and when the driver supplied a
        // place for it. After a failure it keeps whatever it held.
        if (result == 0 && r.outcome) {
            // The incentive pass's amounts and the analysis runs' names for
            // the series' results.
            runs::IncentiveOutcome& out = *r.outcome;
            CKelvoBaseClass* base = Engine();
            // Emptied first so that amounts from an earlier run cannot remain among the new ones.
            out.amounts.clear();
            out.floorArea = 0;
            out.standardRun = base ? base->RuleSetGetSimulationRunName(3) : std::string();
            out.proposedRun = base ? base->RuleSetGetSimulationRunName(1) : std::string();
            const int command = cindrel::CurrentModel() ? cindrel::CurrentModel()->CommandIndex("COMPLIANCE") : 0;
            for (const char* n : {"brvOwnElecIncenSubtot", "brvOwnFuelIncenSubtot", "brvOwnTotalIncentive",
                                  "brvDesElecIncenSubtot", "brvDesFuelIncenSubtot", "brvDesTotalIncentive",
                                  "brvTotalIncentive"}) {
                float v = 0;
                // An amount the engine cannot supply is left out of the map, so a reader can tell
                // a missing amount from a calculated 0.
                if (base && base->GetRulesetVariableFloat(command, ComplianceReference(), n, &v))
                    out.amounts[n] = static_cast<double>(v);
            }
            float area = 0;
            // A floor area of zero or less counts as unknown and leaves the 0 set above, so
            // readers must test it before dividing by it.
            if (base && base->GetRulesetVariableFloat(command, ComplianceReference(), "prvFloorArea", &area) && area > 0)
                out.floorArea = static_cast<double>(area);
        }
        return result;
    });
    // Selector 0 means the analysis engine and any other value the application's report engine.
    // The result can be null, for instance when there is no application object.
    CDlgDebugWriteInput::EngineHook() = [](int selector) -> CKelvoBaseClass* {
        if (selector == 0) return Engine();
        shell::CZq2App* app = shell::GetZq2App();
        return app ? app->m_pReportKelvoBase : nullptr;
    };
}

}  // namespace compliance
