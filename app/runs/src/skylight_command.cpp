// Tools > Perform Skylight Parametric Analysis (33098): the building's
// skylight-to-roof ratio from the reporting ruleset, the options dialog
// (screen 873) and its three buttons: the series of runs at scaled skylight
// area (500), the report "srr.htm" (501) and the runs' listings (503).
#include "runs/run_driver.h"

#include "runs/progress_wnd.h"
#include "runs/run_queue.h"
#include "runs/sim_dialogs.h"
#include "runs/weather_dialogs.h"

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "extora/writer.h"
#include "orlimo/orlimo.h"
#include "parametric/skylight_series.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/zq_text_file.h"
#include "pondwick/wizard_dialog.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/wizard_frame.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace runs {

namespace {

// Gives one null answer for three cases: no application, no reporting base, or a base whose
// ruleset is not loaded. Callers therefore need a single test before they evaluate rule lists.
CKelvoBaseClass* ReportingBase() {
    shell::CZq2App* app = shell::GetZq2App();
    CKelvoBaseClass* base = app ? app->m_pReportKelvoBase : nullptr;
    return base && base->IsRulesetLoaded() ? base : nullptr;
}

// Serves the message texts only. The ruleset the analysis works with is the one already loaded in
// ReportingBase, so a changed setting here does not switch it.
std::string ReportingRulesetPath() {
    return util::ReadINIString("files", "ReportingRulesetFile", shell::g_strReportingRuleset.c_str(), true, -1);
}

// A null from the string table becomes an empty string, because building a std::string from a null
// pointer is undefined.
std::string Text(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// The result keeps its trailing slash, so file names can be appended directly: "/jobs/Office.prj"
// gives "/jobs/". A bare file name gives "./". Only '/' is searched for, which is why
// ProjectPathOf turns backslashes round first.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The project path less its extension.
std::string ProjectStem(const std::string& path) {
    // A dot counts as the start of an extension only after the last slash. "/jobs/Office.prj"
    // gives "/jobs/Office", while "/v1.2/Office" stays whole, since its dot belongs to a folder.
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// The comparison is case-sensitive, and the name must be longer than the extension: "/jobs/A.inp"
// gives "/jobs/A", but "A.INP" and a bare ".inp" come back unchanged.
std::string WithoutInp(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".inp") == 0 ? path.substr(0, path.size() - 4) : path;
}

void Box(const std::string& text, unsigned icon = platform::MB_ICONINFORMATION) {
    platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | icon);
}

// The lists the series' rules need.
const char* const kSkylightLists[] = {"rl_CalcBldgSRR", "rl_SRRInit", "rl_SRRSetupRun"};

// Each name must match exactly, and one absent list is enough to refuse the analysis. The list
// rl_SRRRunResults, which only the report evaluates, is not among those tested.
bool HasSkylightLists(CKelvoBaseClass& base) {
    const std::vector<std::string> names = base.GetRuleListNames();
    for (const char* list : kSkylightLists)
        if (std::find(names.begin(), names.end(), list) == names.end()) return false;
    return true;
}

// The program's side of the series: the reporting ruleset scales the
// building's skylights, each run's files are written from the building as
// it then stands, and the prepared runs are simulated together on the run
// queue (each finished run's exports, results index entry and RunDate as it
// ends).
class FrameSkylightHost : public parametric::SkylightHost {
public:
    // The folder is derived from the member projectPath_, not from the parameter, which has been
    // moved from by then.
    FrameSkylightHost(shell::CMainFrame& frame, CKelvoBaseClass& base, std::string projectPath,
                      std::string weatherPath)
        : frame_(frame),
          base_(base),
          projectPath_(std::move(projectPath)),
          projectFolder_(FolderOf(projectPath_)),
          engineFolder_(RunEngineFolder()),
          weatherPath_(std::move(weatherPath)) {}

    // After the write the variable is read back, and only the success of that read is returned;
    // the value itself is not compared. A false result means that the ruleset could not give the
    // variable back.
    bool SetAreaFraction(double fraction) override {
        base_.SetRulesetVariable(0, 0, "rvSRR_PERCENTAGE_AREA", fraction);
        float back = -1;
        return base_.GetRulesetVariableFloat(0, 0, "rvSRR_PERCENTAGE_AREA", &back) != 0;
    }

    // The ratio is calculated after the setup list, so it describes the building as that list left
    // it. A failing setup list is reported but does not end the run here: the result depends only
    // on whether the ratio can be read.
    bool SetUpRun(float& ratioPct) override {
        std::string message;
        if (base_.EvalRuleList("rl_SRRSetupRun", 0, message) != 0)
            ReportRunMessage(false, log_, "rl_SRRSetupRun: " + message);
        base_.EvalRuleList("rl_CalcBldgSRR", 0, message);
        return base_.GetRulesetVariableFloat(0, 0, "rvSRR_BldgSRRPct", &ratioPct) != 0;
    }

    // Writes the files of one run from the building as it stands in memory, so it has to follow
    // SetUpRun for the same run and precede the next change of the skylights. False means that the
    // folder, the input check or the engine files failed.
    bool PrepareRun(const std::string& runFile, int k, int n) override {
        (void)k;
        (void)n;
        // The run's copy of the building is written unless the setting is zero or negative;
        // without a setting the value is 1. It is written before the input check, so it exists
        // even for a run that the check refuses.
        if (util::ReadINIInt("preferences", "StoreParametricRunVetra", 1) > 0) {
            frame_.SetStatusText(Text(12, 11).c_str());
            WriteVetraToFile(runFile.c_str(), 0, 1);
        }
        // The project folder ends in a slash, and the "x" gives the path a last part in the place
        // of a file name. WriteSkylightReport calls the same helper with a whole project file
        // path.
        if (util::CreateAndEnterDirectory(projectFolder_ + "x").empty()) return false;
        // The engine files are prepared only after the input check has passed, because && stops at
        // the first false.
        return CheckInputForRun(false, log_) &&
               PrepareEngineFiles(frame_, projectFolder_, engineFolder_, FileNameOf(runFile), false, false, log_);
    }

    // Simulates the prepared runs through one queue and returns when they have all ended. Element
    // k of the result belongs to runFiles[k], whatever order the runs finish in. The list must not
    // be empty, since the progress window takes its first caption from runFiles.front().
    std::vector<Outcome> LaunchRuns(const std::vector<std::string>& runFiles) override {
        std::vector<Outcome> out(runFiles.size());
        CRunQueue queue(util::GetProgramFolder() + "runnagate", CRunQueue::DefaultSlots());
        const int n = static_cast<int>(runFiles.size());
        for (int k = 0; k < n; ++k) {
            PreparedRun p;
            char caption[1024];
            std::snprintf(caption, sizeof caption, Text(10, 195).c_str(), k + 1, n,
                          FileNameOf(WithoutInp(runFiles[static_cast<size_t>(k)])).c_str());
            p.caption = caption;
            // The run's files share one base name, and only the extension changes: "/jobs/Office -
            // A.inp" is queued as "/jobs/Office - A.STD".
            p.runFile = WithoutInp(runFiles[static_cast<size_t>(k)]) + ".STD";
            p.weatherPath = weatherPath_;
            p.engineFolder = engineFolder_;
            queue.Add(p);
        }
        std::string title;
        {
            const long id = shell::OrlimoPropertyID("Project", "Name");
            if (id > 0 && ZIV_GetBDDataStatus(id) > 0) ZIV_SetDataString(id, title);
        }
        // The project's file name without folder and extension serves as the title when the Name
        // property is missing, holds no data or is empty.
        if (title.empty()) title = FileNameOf(ProjectStem(projectPath_));
        CProgressWnd window(&frame_, Text(10, 44), true, FileNameOf(WithoutInp(runFiles.front())));
        window.SetRange(0, n, 1);
        ShowQueueProgress(queue, window);
        // The handler is set before Start, so that no early finish is missed. It captures the
        // local variables by reference, among them the outcomes and the title, which is valid
        // because WaitForAll below returns before they go out of scope.
        queue.onFinish = [&](const QueuedRunResult& r) {
            const std::string base = WithoutInp(runFiles[static_cast<size_t>(r.index)]);
            Outcome& o = out[static_cast<size_t>(r.index)];
            // The status is 0 for success, 2 for an aborted run and 1 for a failure. Only 1 leads
            // to a message below, so runs stopped by the user do not raise one each.
            o.status = r.succeeded ? 0 : r.aborted ? 2 : 1;
            // The run's files are looked at before the listing may be removed
            // ([preferences] DeleteSIMOutput): a run is complete as the
            // engine left it.
            o.complete = r.succeeded && parametric::SkylightRunComplete(base, true);
            if (o.status == 1) ReportRunMessage(false, log_, FileNameOf(base) + ":\n" + r.messages);
            RunFinish finish;
            finish.projectPath = projectPath_;
            finish.engineFolder = engineFolder_;
            finish.runBase = base;
            finish.title = title;
            // "<project> - <run name>": the run's name is what follows.
            const std::string stem = ProjectStem(projectPath_) + " - ";
            // With the project "/jobs/Office.prj" the stem is "/jobs/Office - ", so the base
            // "/jobs/Office - A" gives the run name "A". A base that does not start with the stem
            // uses its whole file name instead.
            finish.runName = base.compare(0, stem.size(), stem) == 0 ? base.substr(stem.size()) : FileNameOf(base);
            finish.runLabel = FileNameOf(base);
            finish.exportFlags = RunExportFlags(0);
            FinishEndedRun(finish, o.status, false, log_);
        };
        // Declared after the queue and the window, the timer is destroyed before both, so it
        // cannot fire into either once they are gone.
        QTimer watch;
        WatchQueueAbort(watch, frame_, queue, window);
        {
            SeriesRunScope running(frame_, window);
            queue.Start();
            queue.WaitForAll();
            // The timer stops as soon as the queue is done, while the run scope still holds the
            // frame and the window.
            watch.stop();
        }
        return out;
    }

private:
    shell::CMainFrame& frame_;
    CKelvoBaseClass& base_;
    // The order of declaration matters: members are initialized in this order, and projectFolder_
    // is computed from projectPath_, which must therefore come first.
    std::string projectPath_, projectFolder_, engineFolder_, weatherPath_;
    std::string log_;
};

// Empty when no document is open and also when the project has no path yet. Callers treat both
// alike and stop.
std::string ProjectPathOf(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    return doc ? Slashes(doc->PathName()) : std::string();
}

}  // namespace

// Decides whether the command is enabled. Missing rule lists are not tested here: the command
// stays enabled and explains their absence when it is chosen.
bool SkylightAnalysisAvailable() { return shell::g_nProgramMode == 0 && ReportingBase() != nullptr; }

void UpdateSkylightReportAccess(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    auto props = parametric::MakeOrlimoSkylightProperties();
    // SkylightRunComplete is told here whether the listings are kept after a run. LaunchRuns
    // passes true instead, because it looks at the files before any removal.
    const bool kept = shell::g_bDeleteSIMOutput == 0;
    const bool open = parametric::SkylightReportAccess(*props, doc->PathName(), [kept](const std::string& base) {
        return parametric::SkylightRunComplete(base, kept);
    });
    // One of the two lists runs on each call, so a report that was open is closed again when its
    // runs no longer count as complete.
    RuleProcEvalList(open ? "SRRParamRuns_ReportAccess_Enable" : "SRRParamRuns_ReportAccess_Disable");
}

// Returns the ratio as a fraction: 4.5 percent comes back as 0.045. Zero stands both for a
// building without skylights and for a ratio that could not be read.
float CalcBuildingSkylightRatio(shell::CMainFrame& frame) {
    CKelvoBaseClass* base = ReportingBase();
    if (!base) return 0;
    std::string message;
    base->EvalRuleList("rl_CalcBldgSRR", 0, message);
    float pct = 0;
    const float fraction = base->GetRulesetVariableFloat(0, 0, "rvSRR_BldgSRRPct", &pct) ? pct * 0.01f : 0.0f;
    // The project's property, the dialog labels and the report access are refreshed only for a
    // positive ratio. With zero they keep what they had.
    if (fraction > 0) {
        auto props = parametric::MakeOrlimoSkylightProperties();
        if (props->Exists("SRR_PR_BldgSRRFrac")) props->SetFloat("SRR_PR_BldgSRRFrac", 0, fraction);
        RuleProcEvalList("SRRParamRuns_SetupDialogLabels");
        UpdateSkylightReportAccess(frame);
    }
    return fraction;
}

// Runs the whole dialog modally. The checks go from the cheapest to the one that evaluates rules,
// and each refusal gets its own message, except invalid data, which returns without one here. The
// runs, report and listing buttons work while exec is active, through the hooks set in
// RegisterSkylightCommand.
void OnSkylightParametricAnalysis(shell::CMainFrame& frame) {
    if (!VetraDataValid()) return;
    CKelvoBaseClass* base = ReportingBase();
    if (!base) {
        Box("The skylight parametric analysis needs the reporting ruleset, which is not loaded "
            "([files] ReportingRulesetFile):\n   " + ReportingRulesetPath());
        return;
    }
    if (!HasSkylightLists(*base)) {
        // Without the lists that scale the skylights and compute the ratio,
        // no building could be analysed: said plainly, not as a building
        // without skylights.
        Box("The reporting ruleset holds no skylight analysis rules (rl_CalcBldgSRR, rl_SRRInit, "
            "rl_SRRSetupRun), so the skylight parametric analysis is not available:\n   " + ReportingRulesetPath());
        return;
    }
    if (CalcBuildingSkylightRatio(frame) <= 0) {
        Box("Skylights must be defined in the baseline building description in order to utilize this feature.");
        return;
    }
    BDWXDialogArgs a;
    a.objectType = ZIV_GetDBComponentID("Project");
    a.screen = 873;
    a.inputList = "ProjectInput";
    a.caption = "Skylight Roof Ratio Parametric Runs";
    a.height = 320;
    a.width = 585;
    a.icon = 371;
    a.buttonText = "&Done";
    a.tipShowsProperty = util::ReadINIInt("preferences", "ShowVetraComKeyInToolTip", 0) != 0;
    a.tipShowsStatus = util::ReadINIInt("preferences", "ShowWizardStatusInToolTip", 0) != 0;
    a.buttonWidth = 80;
    // The dialog tells the frame of each change and button, synchronously.
    BDWX_SetProgramCalls(shell::WizardDialogCalls(&frame));
    frame.m_bWizardScreenRunning = true;
    frame.m_bSkylightSetupRunning = true;
    {
        // The inner block destroys the dialog before the flags are cleared and the program calls
        // withdrawn, so its closing still happens with both in place.
        CSolvaneDlg dialog(&frame, a);
        dialog.setObjectName(QStringLiteral("CSolvaneDlg"));
        dialog.exec();
    }
    frame.m_bWizardScreenRunning = false;
    frame.m_bSkylightSetupRunning = false;
    BDWX_SetProgramCalls({});
}

// Whatever can refuse the series comes before the first change: ruleset, selection, saving,
// project path and weather file. After that there is no early return, so the button and the view
// count are put back and the project is reopened.
void PerformSkylightParametricRuns(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    CKelvoBaseClass* base = ReportingBase();
    if (!doc || !base) return;
    auto props = parametric::MakeOrlimoSkylightProperties();
    int selected = 0;
    // Runs are numbered from 1 up to and including kSkylightRuns. Without the property the count
    // stays 0, and the command ends quietly.
    if (props->Exists("SRR_PR_PerformRun"))
        for (int j = 1; j <= parametric::kSkylightRuns; ++j) {
            int v = 0;
            if (props->GetInt("SRR_PR_PerformRun", j, v) && v != 0) ++selected;
        }
    if (selected == 0) return;
    // The project has to be saved first, because the runs rescale the skylights in memory and the
    // project is reopened from its file at the end. A declined or failed save ends the command.
    if (!doc->PromptSaveModified(true)) return;
    // The runs' files go beside the project file: a project never saved has
    // no place for them.
    const std::string projectPath = ProjectPathOf(frame);
    if (projectPath.empty()) return;

    // The weather file, once for the series.
    std::string log, weatherPath, why;
    if (ProjectWeatherFileName().empty()) {
        ReportRunMessage(false, log, Text(10, 38));
        return;
    }
    if (!EnsureWeatherFile(&frame, false, weatherPath, why)) {
        // An empty reason ends the command without a message; otherwise the reason is reported.
        if (!why.empty()) ReportRunMessage(false, log, why);
        return;
    }
    util::WriteINIString("paths", "LastSimWthr", ProjectWeatherFileName().c_str());

    // The series starts: the report closes until its results are in (a
    // series refused above leaves the report as it was).
    RuleProcEvalList("SRRParamRuns_InitializeResultProperties");
    frame.EnableActionButton(1119, false);
    // The view count is zero while the building changes from run to run, and the saved value
    // returns only after the project has been reopened.
    const int drawViews = frame.m_nDrawViews;
    frame.m_nDrawViews = 0;
    // Read before the series, because SetUpRun recalculates the same variable for each run and the
    // design value would be lost. An unreadable ratio is passed on as -1.
    float design = -1;
    if (!base->GetRulesetVariableFloat(0, 0, "rvSRR_BldgSRRPct", &design)) design = -1;
    std::string message;
    base->EvalRuleList("rl_SRRInit", 0, message);
    FrameSkylightHost host(frame, *base, projectPath, weatherPath);
    parametric::PerformSkylightSeries(*props, host, projectPath, design);

    // The results kept with the project; the saved building again.
    ZIV_WriteProjectFile(projectPath.c_str(), 1);
    // The flag is cleared before reopening, as the building in memory is about to be replaced by
    // the one in the file.
    doc->SetModifiedFlag(false);
    doc->OpenProject(doc->PathName(), 1, 0, 1, 0, 0, 0);
    frame.EnableActionButton(1119, true);
    frame.m_nDrawViews = drawViews;
    frame.UpdateCommandUi();
    // The ruleset variable still holds the ratio of the last run set up, so it is computed again
    // for the reopened building. This also updates the access to the report.
    CalcBuildingSkylightRatio(frame);
}

// Returns the path of the finished report, or an empty string. Failures in writing have already
// been shown in a box by then; a missing ruleset, project, folder or set of inputs returns without
// one.
std::string WriteSkylightReport(shell::CMainFrame& frame) {
    CKelvoBaseClass* base = ReportingBase();
    const std::string projectPath = ProjectPathOf(frame);
    if (!base || projectPath.empty()) return "";
    auto props = parametric::MakeOrlimoSkylightProperties();
    parametric::SkylightReportInputs in;
    if (!parametric::MakeSkylightReportInputs(*props, projectPath, in)) return "";
    // The report's inputs: the design ratio and run, and per run i (element
    // i - 1) its ratio, label and path, and its annual site and source energy
    // read by the ruleset from the run's own result files.
    const std::string engineFolder = RunEngineFolder();
    base->SetRulesetVariable(0, 0, "rvSRR_Project", FileNameOf(projectPath));
    base->SetRulesetVariable(0, 0, "rvSRR_DesignPct", in.designPct);
    base->SetRulesetVariable(0, 0, "rvSRR_DesRunIdx", in.designRunIndex);
    base->SetRulesetVariable(0, 0, "rvSRR_NumRuns", static_cast<double>(in.ratios.size()));
    std::string message;
    for (size_t i = 0; i < in.ratios.size(); ++i) {
        const int element = static_cast<int>(i);
        base->SetRulesetVariable(0, 0, "rvSRR_RunSRRPct", in.ratios[i], element);
        base->SetRulesetVariable(0, 0, "rvSRR_RunLabel", in.labels[i], element);
        base->SetRulesetVariable(0, 0, "rvSRR_RunPath", in.paths[i], element);
        // The run's result files are selected before rl_SRRRunResults is evaluated, since that
        // list reads its energy figures from them.
        base->SetSimulationResultFiles(engineFolder, in.paths[i]);
        // Both figures are kept or neither: if the list fails or one variable cannot be read, both
        // become -1. The run stays in the report's arrays, so the element numbers still match the
        // ratios and labels.
        float site = -1, source = -1;
        if (base->EvalRuleList("rl_SRRRunResults", 0, message) != 0 ||
            !base->GetRulesetVariableFloat(0, 0, "rvSRR_SiteMBtu", &site) ||
            !base->GetRulesetVariableFloat(0, 0, "rvSRR_SourceMBtu", &source))
            site = source = -1;
        base->SetRulesetVariable(0, 0, "rvSRR_RunSiteMBtu", site, element);
        base->SetRulesetVariable(0, 0, "rvSRR_RunSourceMBtu", source, element);
    }
    // The selection is cleared after the loop, so that the last run's files do not remain the
    // current results.
    base->SetSimulationResultFiles(engineFolder, "");
    const std::string folder = util::CreateAndEnterDirectory(projectPath);
    if (folder.empty()) return "";
    base->SetCurrentProjectPath(projectPath);
    // Written whole beside its place, then put there: a report that failed
    // half-way never stands as "srr.htm".
    const std::string path = folder + "srr.htm", part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "w+");
    if (!file) {
        Box("The skylight report could not be written:\n   " + path, platform::MB_ICONERROR);
        return "";
    }
    const int failed = base->EvalReportList("SkylightRoofRatioReport", 0, message, file, &frame, 0);
    // The result of closing counts as well, because buffered text may reach the disk only now, and
    // a full disk would show up here.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (failed != 0 || !closed) {
        std::filesystem::remove(part, ec);
        Box("The skylight report could not be written (" + ReportingRulesetPath() + "):\n   " + path +
                (message.empty() ? std::string() : "\n" + message),
            platform::MB_ICONERROR);
        return "";
    }
    // An earlier report stays in place up to this step and is replaced in one move. If the move
    // fails, the partial file is removed and the earlier report remains.
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        Box("The skylight report could not be written:\n   " + path, platform::MB_ICONERROR);
        return "";
    }
    return path;
}

void ShowSkylightRatioReport(shell::CMainFrame& frame) {
    const std::string path = WriteSkylightReport(frame);
    if (!path.empty()) util::ShellOpenHtmlFile(path);
}

void ViewSkylightRunOutput(shell::CMainFrame& frame, QWidget* parent) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    const std::string viewer = ViewerProgramPath();
    std::error_code ec;
    // The overload with an error code returns false for a path that cannot be examined, instead of
    // throwing.
    if (!std::filesystem::is_regular_file(viewer, ec)) {
        Box("Tabulo Application not found:\n   " + viewer, 0);
        return;
    }
    // The listing dialog belongs to the options dialog when one is given, and otherwise to the
    // main frame.
    CDlgOpenSimFiles dialog(doc->PathName(), parent ? parent : &frame, 1);
    dialog.setObjectName(QStringLiteral("CDlgOpenSimFiles"));
    dialog.exec();
}

// The handlers keep a plain pointer to the frame, so the frame has to outlive the registered
// commands and hooks.
void RegisterSkylightCommand(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(33098, [f] { OnSkylightParametricAnalysis(*f); });
    frame.SetCommandUpdateRule(33098, [] { return SkylightAnalysisAvailable(); });
    // The options dialog's buttons, and a changed run selection.
    shell::WizardHooks().skylightAction = [f](int action, QWidget* parent) {
        // Other action numbers fall through without effect. Only the listings need the parent
        // window; the runs and the report work from the frame.
        if (action == 500) PerformSkylightParametricRuns(*f);
        if (action == 501) ShowSkylightRatioReport(*f);
        if (action == 503) ViewSkylightRunOutput(*f, parent);
    };
    shell::WizardHooks().updateSkylightReportAccess = [f] { UpdateSkylightReportAccess(*f); };
}

}  // namespace runs
