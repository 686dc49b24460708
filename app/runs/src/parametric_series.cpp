// A series of parametric runs (run_driver.h): each run is applied and its
// files are written in the program, one after the other, since the building
// model is one; the launches go to the run queue, which runs them side by
// side; each run's post-run steps follow as it ends.
#include "runs/run_driver.h"

#include "runs/batch_dialogs.h"
#include "runs/progress_wnd.h"
#include "runs/run_queue.h"
#include "runs/slurm_batch.h"
#include "runs/weather_dialogs.h"

#include "document/zq2_doc.h"
#include "exports/post_run_csv.h"
#include "extora/writer.h"
#include "lcc/lcc_commands.h"
#include "lcc/lcc_spread.h"
#include "lcc/program_lcc.h"
#include "orlimo/orlimo.h"
#include "parametric/apply.h"
#include "parametric/parametric_run.h"
#include "parametric/run_results.h"
#include "platform/msgbox.h"
#include "results/results_index.h"
#include "results/results_tree_data.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace runs {

namespace {

std::string Text(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

std::string Slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string ProjectText(const char* property) {
    std::string out;
    const long id = shell::OrlimoPropertyID("Project", property);
    if (id > 0 && ZIV_GetBDDataStatus(id) > 0) ZIV_SetDataString(id, out);
    return out;
}

// The program's side of applying a run.
class FrameApplyHost : public parametric::ApplyHost {
public:
    FrameApplyHost(shell::CMainFrame& frame, shell::CZq2Doc& doc) : frame_(frame), doc_(doc) {}
    void SetStatusText(const std::string& text) override { frame_.SetStatusText(text.c_str()); }
    bool ReOpenProject() override {
        // Quietly: no views updated, the run file not read again (the runs in
        // memory stay valid), no rate check, no pauses.
        doc_.SetModifiedFlag(false);
        return doc_.OpenProject(doc_.PathName(), 0, 0, 0, 0, 0, 0) != 0;
    }
    void ProcessVetraMods() override { frame_.ProcessVetraMods(nullptr, false); }
    bool IncentiveAnalysisInProgress() override { return doc_.m_parametricRuns.m_incentiveAnalysisInProgress != 0; }

private:
    shell::CMainFrame& frame_;
    shell::CZq2Doc& doc_;
};

// The prepared runs on the cluster: one array job of one task per run (each
// the launcher on the run's files), followed in the progress window until
// every task has written its status; each run is finished as its status
// comes (finish: the run's index and status, 0 finished, 2 cancelled, -1 no
// status, others failed). Abort asks once (Yes cancels the array job by its
// id and counts the runs without status cancelled). False when the runs
// could not be handed to the cluster (message reported, nothing finished).
bool RunOnCluster(shell::CMainFrame& frame, const std::vector<PreparedRun>& prepared, const std::string& projectPath,
                  CProgressWnd& window, const std::function<void(int index, int status)>& finish, bool logFlag,
                  std::string& log) {
    SlurmBatch batch;
    std::string error;
    if (!ParseSlurmOptions(util::ReadINIString("preferences", "SlurmOptions", "", false), batch.options, error)) {
        ReportRunMessage(logFlag, log, error);
        return false;
    }
    batch.folder = SlurmFolderFor(projectPath);
    batch.logPath = batch.folder + "series.log";
    batch.jobName = "termova-series";
    batch.maxRunning = static_cast<int>(util::ReadINIInt("preferences", "SlurmMaxRunning", 0));
    batch.runnagatePath = util::ReadINIString("preferences", "SlurmRunnagatePath", "", false);
    if (batch.runnagatePath.empty()) batch.runnagatePath = util::GetProgramFolder() + "runnagate";
    batch.termovaPath = util::GetProgramFolder() + "termova";
    for (size_t k = 0; k < prepared.size(); ++k) {
        const std::filesystem::path file(prepared[k].runFile);
        SlurmRun r;
        r.index = static_cast<int>(k);
        r.record = 1;
        r.runFolder = file.parent_path().string() + "/";
        r.runFile = file.filename().string();
        r.weatherPath = prepared[k].weatherPath;
        r.engineFolder = prepared[k].engineFolder;
        batch.runs.push_back(r);
        // An earlier series' status is not this one's.
        std::error_code ec;
        std::filesystem::remove(SlurmRunBase(r) + ".status", ec);
    }
    if (!WriteSlurmBatch(batch, error)) {
        ReportRunMessage(logFlag, log, error);
        return false;
    }
    const SlurmSubmission s = SubmitSlurmBatch(batch, util::ReadINIInt("preferences", "SlurmSubmit", 1) != 0, false);
    if (!s.submitted) {
        std::string text = s.error.empty() ? "The runs could not be handed to the cluster (no sbatch on PATH, or "
                                             "[preferences] SlurmSubmit is 0); to run them by hand:"
                                           : s.error;
        for (const std::string& c : s.commands) text += "\n   " + c;
        ReportRunMessage(logFlag, log, text);
        return false;
    }
    const int total = static_cast<int>(batch.runs.size());
    std::vector<bool> done(batch.runs.size(), false);
    int ended = 0;
    bool asked = false;
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    auto show = [&] {
        window.SetPos(ended);
        char text[128];
        std::snprintf(text, sizeof text, "%d of %d run(s) finished on the cluster (job %s)", ended, total,
                      s.arrayJobId.c_str());
        window.SetStatusLine(1, text);
    };
    show();
    while (ended < total) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (size_t k = 0; k < done.size(); ++k) {
            if (done[k]) continue;
            const int status = ReadSlurmRunStatus(batch.runs[k]);
            if (status < 0) continue;
            done[k] = true;
            ++ended;
            finish(static_cast<int>(k), status);
            show();
        }
        if (ended >= total) break;
        if (!asked && window.Cancelled()) {
            asked = true;
            char text[512];
            std::snprintf(text, sizeof text, Text(10, 122).c_str(), total - ended);
            if (platform::MessageBox(text, shell::g_strEditionTitle,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
                platform::IDYES) {
                MarkSlurmBatchAborted(batch);
                std::string why;
                if (!CancelSlurmJobs(batch.folder, {s.arrayJobId}, why))
                    ReportRunMessage(logFlag, log,
                                     "The cluster job " + s.arrayJobId + " could not be cancelled (" + why +
                                         "): cancel it by hand.");
                for (size_t k = 0; k < done.size(); ++k)
                    if (!done[k]) {
                        RemoveSlurmRunTemporaries(batch.runs[k]);
                        finish(static_cast<int>(k), 2);
                    }
                return true;
            }
        }
        // A task the cluster lost would be waited for forever: once the
        // job has ended, the runs without status failed.
        if (sinceCheck.elapsed() >= 5000) {
            sinceCheck.restart();
            if (SlurmJobRunning(batch.folder, s.arrayJobId) == 0) {
                for (size_t k = 0; k < done.size(); ++k) {
                    if (done[k]) continue;
                    const int status = ReadSlurmRunStatus(batch.runs[k]);
                    if (status < 0) {
                        char text[256];
                        std::snprintf(text, sizeof text, "no status file for task %d", static_cast<int>(k));
                        ReportRunMessage(logFlag, log, text);
                        RemoveSlurmRunTemporaries(batch.runs[k]);
                    }
                    done[k] = true;
                    ++ended;
                    finish(static_cast<int>(k), status);
                }
            }
        }
    }
    return true;
}

struct SeriesRun {
    int run = 0;             // 0 the base design, else 1..N
    std::string name;        // the run's name in the results index
    std::string fileBase;    // "<project> - <label>"
};

}  // namespace

void WatchQueueAbort(QTimer& watch, shell::CMainFrame& frame, CRunQueue& queue, CProgressWnd& window) {
    auto asked = std::make_shared<bool>(false);
    QObject::connect(&watch, &QTimer::timeout, &frame, [asked, &queue, &window] {
        if (*asked || !window.Cancelled()) return;
        *asked = true;
        const int remaining = queue.Count() - queue.Finished();
        char text[512];
        std::snprintf(text, sizeof text, Text(10, 122).c_str(), remaining);
        if (remaining > 0 && platform::MessageBox(text, shell::g_strEditionTitle,
                                                  platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                      platform::MB_DEFBUTTON2) == platform::IDYES)
            queue.Abort();
    });
    watch.start(50);
}

SeriesRunScope::SeriesRunScope(shell::CMainFrame& frame, CProgressWnd& window)
    : frame_(frame), window_(window), ready_(frame.m_nProjectReady) {
    frame_.m_nProjectReady = 0;
    shell::g_bSimulationRunning = 1;
    frame_.UpdateCommandUi();
    g_pCurrentProgressWnd = &window_;
}

SeriesRunScope::~SeriesRunScope() {
    g_pCurrentProgressWnd = nullptr;
    shell::g_bSimulationRunning = 0;
    frame_.m_nProjectReady = ready_;
    window_.hide();
    frame_.repaint();
}

void KeepIncentiveRunResults(parametric::CParametricRunSet& runs, parametric::IncentiveAnalysis& series,
                             parametric::RunResultFiles& files, int run, const std::string& runBase,
                             const IncentiveOutcome& outcome) {
    if (!outcome.standardRun.empty()) series.standardRun = outcome.standardRun;
    if (!outcome.proposedRun.empty()) series.proposedRun = outcome.proposedRun;
    const std::string standard = runBase + " - " + parametric::IncentiveAnalysis::IncentiveName(series.standardRun);
    const std::string proposed = runBase + " - " + parametric::IncentiveAnalysis::IncentiveName(series.proposedRun);
    if (run == 0) parametric::StoreIncentiveRunResults(runs, 0, files, standard, standard, outcome.floorArea);
    parametric::StoreIncentiveRunResults(runs, run + 1, files, proposed, standard, outcome.floorArea);
    parametric::AppendIncentiveResults(runs.m_incentiveResults, run + 1,
                                       [&outcome](const std::string& variable, double& value) {
                                           const auto it = outcome.amounts.find(variable);
                                           if (it == outcome.amounts.end()) return false;
                                           value = it->second;
                                           return true;
                                       });
}

void RunParametricSeries(shell::CMainFrame& frame, std::string& log, int& finished, int& failed, int& cancelled,
                         bool logFlag) {
    finished = failed = cancelled = 0;
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    parametric::CParametricRunSet& runs = doc->m_parametricRuns;
    std::string projectPath = Slashes(doc->PathName());
    const auto slash = projectPath.rfind('/');
    std::string projectFolder = slash == std::string::npos ? std::string("./") : projectPath.substr(0, slash + 1);
    std::string projectName = projectPath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = projectName.rfind('.'); dot != std::string::npos) projectName.erase(dot);
    const std::string engineFolder = RunEngineFolder();
    std::string baseName;
    {
        const long id = shell::OrlimoPropertyID("MainWiz", "BaselineEEMName");
        if (id > 0 && ZIV_GetBDDataStatus(id) > 0) ZIV_SetDataString(id, baseName);
    }
    int selected = 0;
    for (int n = 0; n <= parametric::CountRuns(runs); ++n) selected += parametric::IsRunToBeSimulated(runs, n) ? 1 : 0;
    parametric::InitParametricRunResults(runs.m_parametricResults);
    runs.m_incentiveResults.RemoveAll();
    runs.m_incentiveRunValues.RemoveAll();

    // The weather file, once for the series.
    std::string weatherPath, why;
    if (ProjectWeatherFileName().empty()) {
        ReportRunMessage(logFlag, log, Text(10, 38));
        failed = selected;
        return;
    }
    if (!EnsureWeatherFile(&frame, logFlag, weatherPath, why)) {
        if (!why.empty()) ReportRunMessage(logFlag, log, why);
        failed = selected;
        return;
    }
    util::WriteINIString("paths", "LastSimWthr", ProjectWeatherFileName().c_str());
    if (util::CreateAndEnterDirectory(projectFolder + "x").empty()) {
        failed = selected;
        return;
    }

    // Preparation, in run order, on the one building model. The plan and
    // 3-D views do not draw the building while the runs change it.
    const int drawViews = frame.m_nDrawViews;
    frame.m_nDrawViews = 0;
    FrameApplyHost host(frame, *doc);
    CRunQueue queue(util::GetProgramFolder() + "runnagate", CRunQueue::DefaultSlots());
    std::vector<SeriesRun> prepared;
    std::vector<PreparedRun> queuedRuns;
    std::vector<bool> finishedRuns(static_cast<size_t>(parametric::CountRuns(runs)) + 1, false);
    // Each run finished now as the results index names it.
    std::vector<std::string> finishedKeys(finishedRuns.size());
    int applied = -1;
    const bool storeInput = util::ReadINIInt("preferences", "StoreParametricRunVetra", 1) > 0;
    // The incentive-programme mode: each run is the compliance analysis's
    // pair of passes on the run's building, one after the other, instead of
    // a launch.
    const bool incentive = runs.m_incentiveAnalysisInProgress != 0 && IncentiveRunAnalysis();
    const bool bypass = logFlag || util::ReadINIInt("preferences", "BypassCompAnalysisPrompts", 0) != 0;
    parametric::IncentiveAnalysis series;
    series.active = incentive;
    std::unique_ptr<parametric::RunResultFiles> files = parametric::MakeYieldsetRunFiles(engineFolder);
    int ordinal = 0;
    for (int n = 0; n <= parametric::CountRuns(runs); ++n) {
        if (!parametric::IsRunToBeSimulated(runs, n)) continue;
        const parametric::RunLabels labels = parametric::GetRunLabels(runs, n, baseName);
        if (n > 0) {
            if (!runs.Run(n - 1)->ApplyToBuilding(host, n, applied)) {
                char text[512];
                std::snprintf(text, sizeof text, "The changes of parametric run \"%s\" (%s) could not be applied; the run is not made.",
                              labels.name.c_str(), labels.label.c_str());
                ReportRunMessage(logFlag, log, text);
                ++failed;
                applied = -1;  // the building's state is not known: the next run starts from the saved project
                continue;
            }
            applied = n - 1;
        }
        const std::string fileBase = projectName + labels.fileSuffix;
        const std::string runFile = fileBase + ".inp";
        if (storeInput) {
            frame.SetStatusText(Text(12, 11).c_str());
            WriteVetraToFile((projectFolder + runFile).c_str(), 0, 1);
        }
        if (!CheckInputForRun(logFlag, log) ||
            !PrepareEngineFiles(frame, projectFolder, engineFolder, runFile, false, logFlag, log)) {
            ++failed;
            continue;
        }
        PreparedRun p;
        char caption[1024];
        std::snprintf(caption, sizeof caption, Text(10, 195).c_str(), ++ordinal, selected, fileBase.c_str());
        if (incentive) {
            IncentiveRun pair;
            pair.projectFolder = projectFolder;
            pair.engineFolder = engineFolder;
            pair.runFile = runFile;
            // The run's name: the base design's, a run's file tag.
            pair.runName = n == 0 ? labels.name : labels.label;
            pair.runLabel = fileBase;
            pair.caption = caption;
            pair.run = n;
            pair.logFlag = logFlag;
            pair.firstRun = !logFlag && n == 0;
            pair.bypass = bypass || finished > 0;
            // Between the passes: the base design is the saved project, a
            // run the saved project with the run's changes.
            pair.restoreBuilding = [&host, &runs, n] {
                return n == 0 ? host.ReOpenProject() : runs.Run(n - 1)->ApplyToBuilding(host, n, -1);
            };
            IncentiveOutcome outcome;
            pair.outcome = &outcome;
            const int result = IncentiveRunAnalysis()(frame, pair, log);
            // Saved under another name during the first run's check: the
            // later runs follow the project's new name.
            if (pair.firstRun && Slashes(doc->PathName()) != projectPath) {
                projectPath = Slashes(doc->PathName());
                const auto at = projectPath.rfind('/');
                projectFolder = at == std::string::npos ? std::string("./") : projectPath.substr(0, at + 1);
                projectName = projectPath.substr(at == std::string::npos ? 0 : at + 1);
                if (const auto dot = projectName.rfind('.'); dot != std::string::npos) projectName.erase(dot);
            }
            if (result == 0) {
                ++finished;
                StoreRunDate(static_cast<std::int64_t>(std::time(nullptr)));
                finishedRuns[static_cast<size_t>(n)] = true;
                KeepIncentiveRunResults(runs, series, *files, n, projectFolder + projectName + labels.fileSuffix,
                                        outcome);
            } else if (result == 2) {
                ++cancelled;
            } else {
                ++failed;
            }
            continue;
        }
        p.caption = caption;
        p.runFile = projectFolder + fileBase + ".STD";
        p.weatherPath = weatherPath;
        p.engineFolder = engineFolder;
        queue.Add(p);
        queuedRuns.push_back(p);
        prepared.push_back({n, labels.name, fileBase});
    }

    // The launches, side by side; each run's post-run steps in run order.
    if (!prepared.empty()) {
        CProgressWnd window(&frame, Text(10, 44), true, prepared.front().fileBase);
        window.SetRange(0, static_cast<long>(prepared.size()), 1);
        const std::string title = [&] {
            const std::string t = ProjectText("Name");
            return t.empty() ? projectName : t;
        }();
        ShowQueueProgress(queue, window);
        auto finishRun = [&](const QueuedRunResult& r) {
            const SeriesRun& run = prepared[static_cast<size_t>(r.index)];
            const std::string runBase = projectFolder + run.fileBase;
            const std::int64_t runTime = static_cast<std::int64_t>(std::time(nullptr));
            if (r.succeeded) {
                if (shell::g_bDeleteSIMOutput) DeleteRunFile(logFlag, log, runBase + ".SIM");
                exports::WritePostRunCSVFiles(engineFolder, runBase, runTime, logFlag, log);
                results::AddRunToResultsIndex(projectPath, title, run.name, run.fileBase, static_cast<std::int32_t>(runTime));
                const long id = shell::OrlimoPropertyID("Project", "RunDate");
                const int stamp = static_cast<int>(runTime);
                if (id > 0) ZIV_SetBDData(id, 0, &stamp);
                ++finished;
                finishedRuns[static_cast<size_t>(run.run)] = true;
                finishedKeys[static_cast<size_t>(run.run)] = results::RunKey(run.fileBase, static_cast<std::int32_t>(runTime));
            } else if (r.aborted) {
                ++cancelled;
            } else {
                ++failed;
                ReportRunMessage(logFlag, log, run.fileBase + ":\n" + r.messages);
            }
        };
        queue.onFinish = finishRun;
        QTimer watch;
        WatchQueueAbort(watch, frame, queue, window);
        SeriesRunScope running(frame, window);
        if (BatchRunner() == "slurm") {
            // The cluster runs them: the same runs, each finished as its
            // task's status comes back.
            watch.stop();
            const bool handed = RunOnCluster(
                frame, queuedRuns, projectPath, window,
                [&](int index, int status) {
                    QueuedRunResult r;
                    r.index = index;
                    r.succeeded = status == 0;
                    r.aborted = status == 2;
                    if (status > 0 && status != 2) r.messages = "The run's task ended with status " + std::to_string(status) + ".";
                    if (status < 0) r.messages = "The run's task left no status.";
                    finishRun(r);
                },
                logFlag, log);
            if (!handed) failed += static_cast<int>(prepared.size());
        } else {
            queue.Start();
            queue.WaitForAll();
        }
        watch.stop();
    }

    // The life-cycle costs of the series, on a workbook never shown: the
    // ".lcr" file of each run and the summary whose totals go into the
    // results below. Only after a series that made runs and was not
    // cancelled.
    if (finished > 0 && cancelled < 1) {
        std::unique_ptr<lcc::ProgramLccHost> lccHost = lcc::MakeProgramLccHost(frame, *doc);
        if (!lcc::CalculateLifeCycleCostsHidden(*lccHost, false, false, true,
                                                doc->m_parametricRuns.m_incentiveAnalysisInProgress != 0))
            ReportRunMessage(logFlag, log, "The life-cycle costs of the parametric runs could not be calculated.");
        else
            // The summary's columns: the base design and every run, in order
            // (a run not made now is not known to the results view).
            doc->m_parametricRuns.LCCSummaryRuns = finishedKeys;
    }

    // The series' CSV files and results.
    frame.SetStatusText(Text(10, 152).c_str());
    parametric::CsvOptions options;
    options.baseDesignName = baseName;
    options.incentive = &series;
    // Only runs finished now get rows and results: a failed or cancelled
    // run's older files are never taken for its results.
    auto finishedNow = [&finishedRuns](int n) { return n >= 0 && static_cast<size_t>(n) < finishedRuns.size() && finishedRuns[static_cast<size_t>(n)]; };
    options.finishedNow = finishedNow;
    options.report = [](const std::string& title, const std::string& text) {
        platform::MessageBox(text, title, platform::MB_OK | platform::MB_ICONERROR);
    };
    std::string message;
    // An incentive series: its own CSV files, the base design's two
    // buildings in columns 0 and 1 and each run's incentive amounts.
    parametric::WriteParametricResultsCSV(runs, *files, projectPath, options);
    if (!parametric::StoreParametricRunResults(runs, *files, projectPath, baseName, &message, finishedNow, true, &series))
        ReportRunMessage(logFlag, log, message);

    // The saved project again, with its run file; the results stay.
    CKvRPSimulationResults results = runs.m_parametricResults;
    CKvRPSimulationResults summary = runs.m_lccSummaryResults;
    const bool summaryCurrent = runs.LCCSummaryCurrent;
    const std::vector<std::string> summaryRuns = runs.LCCSummaryRuns;
    doc->SetModifiedFlag(false);
    doc->OpenProject(doc->PathName(), 1, 0, 1, 0, 0, 0);
    doc->m_parametricRuns.m_parametricResults = results;
    doc->m_parametricRuns.m_lccSummaryResults = summary;
    doc->m_parametricRuns.LCCSummaryCurrent = summaryCurrent;
    doc->m_parametricRuns.LCCSummaryRuns = summaryRuns;
    frame.m_nDrawViews = drawViews;
    frame.UpdateCommandUi();
}

}  // namespace runs
