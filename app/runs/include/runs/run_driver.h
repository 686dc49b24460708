// Perform Simulation (command 32773) and the run driver: the runs' names, the
// weather step, the input check, the engine files, the launch on the
// launcher with the progress window, the post-run work and the accounting.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace shell {
class CMainFrame;
class CZq2Doc;
}

namespace parametric {
class CParametricRunSet;
class RunResultFiles;
struct IncentiveAnalysis;
}  // namespace parametric

namespace runs {

// One launch as the launcher receives it.
struct LaunchRequest {
    std::string projectFolder;
    std::string engineFolder;
    std::string runFile;
    std::string weatherPath;
    int edition = 1;
};
using LaunchFn = std::function<int(const LaunchRequest&, int (*callback)(int, int, int, int, int))>;
// Test seam: replaces Runnagate_RunSimulation (empty restores it).
void SetLauncherForTesting(LaunchFn launch);

struct PreparedRun;

// While set, the driver prepares each run (weather, check, engine files) and
// hands it over instead of launching it (the cluster runner); the hand-over
// answers false to fail the run. The run's project name and run name come
// with it. Empty: runs are launched here.
using RunHandover = std::function<bool(const PreparedRun&, const std::string& title, const std::string& runName)>;
void SetRunHandover(RunHandover handover);

// The hourly export flags of a run: the caller's, and those the preferences add.
int RunExportFlags(int hourlyExportFlags);

// The finish of a run whose launcher ended with `result`: the listing
// removed when [preferences] DeleteSIMOutput says so; for a finished run
// (0) the post-run CSV files, the hourly exports, the results index entry and
// the project's RunDate. Answers the run's time.
struct RunFinish {
    std::string projectPath, engineFolder, runBase, title, runName, runLabel;
    int exportFlags = 0;
};
std::int64_t FinishEndedRun(const RunFinish& run, int result, bool logFlag, std::string& log);
// The project's RunDate: the time of the last run made.
void StoreRunDate(std::int64_t runTime);

// The driver. The counters and the log text carry the outcome.
void RunSimulations(shell::CMainFrame& frame, std::string& log, int& finished, int& failed, int& cancelled,
                    int runCount, bool measureRuns, int selectedCount, bool logFlag, int hourlyExportFlags,
                    int batchRecord, int batchRecordCount);
// The same driver under its batch name.
inline void RunSimulationSeries(shell::CMainFrame& frame, std::string& log, int& finished, int& failed,
                                int& cancelled, int runCount, bool measureRuns, int selectedCount, bool logFlag,
                                int hourlyExportFlags, int batchRecord, int batchRecordCount) {
    RunSimulations(frame, log, finished, failed, cancelled, runCount, measureRuns, selectedCount, logFlag,
                   hourlyExportFlags, batchRecord, batchRecordCount);
}

// The pieces of one run's preparation, shared by the series: the engine
// folder ([paths] KelvoPath, absolute, with its separator); the components'
// check ((10, 39) reported when it finds problems); the engine's files of a
// run in the project folder (CindrelInitFileDirInfo, the standard file,
// the hourly-report key file; (10, 41) reported when the standard file is
// refused).
std::string RunEngineFolder();
bool CheckInputForRun(bool logFlag, std::string& log);
bool PrepareEngineFiles(shell::CMainFrame& frame, const std::string& projectFolder, const std::string& engineFolder,
                        const std::string& runFile, bool meterHourlyReport, bool logFlag, std::string& log);

// Measure runs (run 0 the baseline, n the Measure n-1): the run's name
// (MainWiz:BaselineEEMName, Measure:Name; empty when it has none); whether
// the driver makes it (the baseline, named "Baseline Design" when it has no
// name, with SimulateBaseline above 0; a measure with a name and Type and
// Simulate above 0); the run's input file generated from the wizard data
// with the run installed and read into the building model ((10, 34) and
// (10, 36) reported on failure), and written again from the model when
// [preferences] StoreEEMRunVetra is on.
std::string ReadMeasureRunName(int run);
bool MeasureRunSelected(int run, std::string& runName);
bool PrepareMeasureRunInput(shell::CMainFrame& frame, shell::CZq2Doc& doc, int run, const std::string& runName,
                            const std::string& inputPath, bool logFlag, std::string& log);

// After a series of measure runs that finished a run and was not
// cancelled: the life-cycle costs on a workbook never shown (the summary
// naming the runs of finishedKeys, the results-index key of each run finished
// now, empty for the others), the series' CSV files and the ".prr" results
// over the runs finished now.
// An incentive series (series active) writes its own CSV files and columns.
void StoreMeasureSeriesResults(shell::CMainFrame& frame, shell::CZq2Doc& doc, const std::string& engineFolder,
                               const std::vector<bool>& finishedRuns, int finished, int cancelled, bool logFlag,
                               std::string& log, const std::vector<std::string>& finishedKeys = {},
                               const parametric::IncentiveAnalysis* series = nullptr);

// A series of the document's parametric runs (the base design first when it
// is to be simulated): each run applied and prepared in turn in the program,
// the launches on the run queue in parallel, each finished run's exports,
// results index entry and RunDate as it ends; then the series' CSV files and
// results, and the project re-opened.
void RunParametricSeries(shell::CMainFrame& frame, std::string& log, int& finished, int& failed, int& cancelled,
                         bool logFlag);

class CRunQueue;
class CProgressWnd;
// While the queue runs: Abort in the window asks once whether the runs not
// yet ended are to be cancelled ((10, 122) with their number); Yes ends every
// child the queue started. The timer (started here) carries the watch.
void WatchQueueAbort(QTimer& watch, shell::CMainFrame& frame, CRunQueue& queue, CProgressWnd& window);
// While a series' runs go: the project not ready and the simulation flag set
// (the commands' rules disable the rest), the window the progress callback's;
// all put back, the window hidden and the frame repainted, when it ends.
class SeriesRunScope {
public:
    SeriesRunScope(shell::CMainFrame& frame, CProgressWnd& window);
    ~SeriesRunScope();
    SeriesRunScope(const SeriesRunScope&) = delete;
    SeriesRunScope& operator=(const SeriesRunScope&) = delete;

private:
    shell::CMainFrame& frame_;
    CProgressWnd& window_;
    int ready_ = 0;
};

// Tools > Perform Skylight Parametric Analysis (33098), enabled in input mode
// with the reporting ruleset loaded: the building's skylight-to-roof ratio
// from that ruleset (0 when it cannot be computed), the refusals (no
// ruleset, no skylight rules in it, no skylights), the report access lists.
bool SkylightAnalysisAvailable();
float CalcBuildingSkylightRatio(shell::CMainFrame& frame);
void UpdateSkylightReportAccess(shell::CMainFrame& frame);
// The command shows the options dialog (screen 873); its buttons: 500 makes
// the selected runs (each run's skylights scaled by the reporting ruleset, its
// files written, all runs simulated on the run queue, the project written and
// opened again), 501 writes "srr.htm" in the project folder and opens it, 503
// lists the runs' listings for the viewer.
void OnSkylightParametricAnalysis(shell::CMainFrame& frame);
void PerformSkylightParametricRuns(shell::CMainFrame& frame);
// The report's file ("srr.htm" in the project folder; empty when nothing was
// written, the reason shown).
std::string WriteSkylightReport(shell::CMainFrame& frame);
void ShowSkylightRatioReport(shell::CMainFrame& frame);
void ViewSkylightRunOutput(shell::CMainFrame& frame, QWidget* parent);
void RegisterSkylightCommand(shell::CMainFrame& frame);

// With log set: appended to the log text (CR LF and 20 blanks first when the
// log is not empty, every line feed inside indented alike); else shown.
void ReportRunMessage(bool logFlag, std::string& log, const std::string& message);
// True when the file is absent or was deleted; else reports "Error deleting
// file:" with the path and the system's text and answers false.
bool DeleteRunFile(bool logFlag, std::string& log, const std::string& path);
inline bool DeleteRunFile(const std::string& path) {
    std::string log;
    return DeleteRunFile(false, log, path);
}

// The components' check before a run: the number of problems; not silent,
// a message with the count when there are any. Not silent with a compliance
// ruleset loaded, its list "ReviewProposedInput" is evaluated first: the
// errors it posts are listed (CErrorListDlg) and the review ends with 0, the
// components not checked; LastReviewListedRulesetErrors then tells that the
// list found errors.
int ReviewInputForSimulation(bool silent);
bool& LastReviewListedRulesetErrors();

// The bar's step count of the current building description.
long EstimateSimProgressSteps();

// The command: the run choice, the run selection dialog (measure or
// parametric runs), the save prompt, the driver, the project re-opened
// after measure runs, the summary.
void OnPerformSimulation(shell::CMainFrame& frame);
// The parametric runs the last Perform Simulation selected (0 none; reset
// when the command starts).
int& SelectedParametricRunCount();
// The document's measure-run services: a project file written while a
// measure run is installed holds the base building (the run uninstalled
// with the kept values, written, installed again); a new or opened project
// forgets the installed run.
void InstallMeasureRunDocumentServices(shell::CZq2Doc& doc);
// Registers 32773 and 32774 with their update rule on the frame (and the
// document's measure-run services).
void RegisterSimulationCommands(shell::CMainFrame& frame);
// Input mode, at least one Project object, no run in progress.
bool OnUpdateSimulationCommands();
// True while a run is being made (the commands' rules disable the rest).
bool SimulationInProgress();

// The incentive-programme analysis of one run of a measure or parametric
// series, made in
// place of its launch while the document's incentive flag is set: the
// compliance analysis's code pass and incentive pass on the run's building
// (set by the compliance analysis; unset, the runs are launched as usual).
// restoreBuilding gives the model the run's building again between the two
// passes (false: the run failed, its message reported). Answers 0 when the
// run finished, 1 when it failed, 2 when it was cancelled.
// What a finished run's analysis leaves for the series' results: the
// ruleset's standard (run 3) and proposed (run 1) run names with their code
// tag, the incentive pass's seven amounts by variable name ("brv..."), the
// building's floor area (0 when the ruleset gives none).
struct IncentiveOutcome {
    std::string standardRun, proposedRun;
    std::map<std::string, double> amounts;
    double floorArea = 0;
};
struct IncentiveRun {
    IncentiveOutcome* outcome = nullptr;  // filled when the run finished
    std::string projectFolder, engineFolder;
    std::string runFile;   // the run's input file name ("<project> - <run>.inp")
    std::string runName, runLabel, caption;
    int run = 0;           // the series' run index
    bool logFlag = false, firstRun = false, bypass = false;
    std::function<bool()> restoreBuilding;
};
// An incentive series' run (0 the base design) finished: its columns of the
// series' results, from its incentive pass's proposed and standard runs
// ("<runBase> - <run name>") and the programme's amounts; the base design
// also gives column 0, its programme baseline.
void KeepIncentiveRunResults(parametric::CParametricRunSet& runs, parametric::IncentiveAnalysis& series,
                             parametric::RunResultFiles& files, int run, const std::string& runBase,
                             const IncentiveOutcome& outcome);
using IncentiveRunFn = std::function<int(shell::CMainFrame& frame, const IncentiveRun& run, std::string& log)>;
void SetIncentiveRunAnalysis(IncentiveRunFn analyse);
const IncentiveRunFn& IncentiveRunAnalysis();

}  // namespace runs
