/*
 * Takes the open project through one simulation run or a series of measure runs and counts how
 * each ended. For each run RunSimulations prepares the input, finds the weather file, checks the
 * model, writes the engine files and then launches the engine, hands the run over or passes it to
 * the incentive analysis. The helpers work on one shared current model, so a measure run's input
 * must be read into it before the check, the engine files and the step estimate. Failures travel
 * as a false return plus a message added to the caller's log, and the loop goes on with the next
 * run. File-level state holds the replaceable launcher, the handover, the incentive analysis and
 * the findings of the last input review.
 */
#include "runs/run_driver.h"

#include "runs/progress_wnd.h"
#include "runs/run_queue.h"
#include "runs/run_rules.h"
#include "runs/sim_dialogs.h"
#include "runs/weather_dialogs.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "compliance/compliance_rulesets.h"
#include "compliance/error_list.h"
#include "extora/writer.h"
#include "document/zq2_doc.h"
#include "exports/hourly_export.h"
#include "exports/post_run_csv.h"
#include "kelvoparse/control.h"
#include "lcc/lcc_spread.h"
#include "lcc/lcc_commands.h"
#include "lcc/program_lcc.h"
#include "kelvoparse/standard.h"
#include "orlimo/orlimo.h"
#include "parametric/parametric_run.h"
#include "parametric/run_results.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "results/results_index.h"
#include "results/results_tree_data.h"
#include "runnagate/runnagate.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace runs {

namespace {

// The launcher lives in a function-local static, so it is constructed on first use and does not
// depend on the initialisation order of other files.
LaunchFn& Launcher() {
    static LaunchFn launch;
    return launch;
}

// A null table entry becomes an empty string, because building a std::string from a null pointer
// is undefined.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The format must hold one integer placeholder and nothing else that takes an argument. Results
// longer than 1023 characters are cut.
std::string FormatInt(const std::string& format, int n) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, format.c_str(), n);
    return buf;
}

// Only the first "%s" is replaced, by plain splicing, so percent signs in the inserted path are
// not interpreted. "No file %s." with "a/b" gives "No file a/b."; a format without the placeholder
// comes back unchanged.
std::string FormatText(const std::string& format, const std::string& text) {
    std::string out;
    const auto at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + text + format.substr(at + 2);
}

// Works on its own copy, so the caller's string keeps its backslashes. Later searches for the last
// '/' rely on this conversion.
std::string Slashed(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// The engine folder: [paths] KelvoPath ("Kelvo\", "KelvoR\" in the
// refrigeration group), made absolute, with its trailing separator.
std::string EngineFolder() {
    std::string folder = Slashed(util::ReadINIString(
        "paths", "KelvoPath", shell::g_strKelvoFolder[shell::g_nEditionVariant == 1 ? 1 : 0].c_str(), true, -1));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The conditions run in order: the property must exist, then hold data, then be readable. Empty
// text also counts as failure, which lets a caller fall back to another name.
bool ReadProjectText(const char* property, std::string& out) {
    const long id = shell::OrlimoPropertyID("Project", property);
    return id > 0 && ZIV_GetBDDataStatus(id) > 0 && ZIV_SetDataString(id, out) && !out.empty();
}

// Empty text is passed as a null pointer, which is how the callers here end a status message.
void Status(shell::CMainFrame& frame, const std::string& text) { frame.SetStatusText(text.empty() ? nullptr : text.c_str()); }

// Each text of the model's error records after the first `from`, with its
// file, line and keyword.
std::string ModelErrorTexts(int from) {
    // The caller passes the error count it took before an operation, so only errors added since
    // then are returned. Without a current model the result is empty.
    std::string out;
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return out;
    for (int i = from; i < m->NumErrors(); ++i) {
        const VetraErrorStruct* e = m->ErrorStruct(i);
        if (!e || e->status != 1) continue;
        // The message is a fixed-size array that may be filled to its end without a terminator, so
        // its length is bounded by the array size before the trailing blanks are removed.
        std::string text(e->message, strnlen(e->message, sizeof e->message));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // The line break comes first so that the result can be appended directly to a headline.
        out += "\n" + text;
    }
    return out;
}

// The launch: the current window set just before and cleared just after.
int Launch(const LaunchRequest& r) {
    // An installed launcher takes the place of the engine call but gets the same request and the
    // same progress callback, so the caller handles both results alike.
    if (Launcher()) return Launcher()(r, &EngineProgressCallback);
    return Runnagate_RunSimulation(r.projectFolder.c_str(), r.engineFolder.c_str(), r.runFile.c_str(),
                                   r.weatherPath.c_str(), r.edition, &EngineProgressCallback);
}

}  // namespace

// Setting an empty function brings back the real engine launch, since Launch tests the stored
// function before using it.
void SetLauncherForTesting(LaunchFn launch) { Launcher() = std::move(launch); }

// RunSimulations raises this flag just before the launch and lowers it right after. The event
// queue is pumped in between, so commands can arrive while it is set.
bool SimulationInProgress() { return shell::g_bSimulationRunning != 0; }

void ReportRunMessage(bool logFlag, std::string& log, const std::string& message) {
    exports::AppendRunMessage(logFlag, log, message);
}

// A file that is not there counts as deleted, so callers need not test for it first. Only a failed
// removal is reported and returns false.
bool DeleteRunFile(bool logFlag, std::string& log, const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    if (fs::remove(path, ec) && !ec) return true;
    char buf[2048];
    std::snprintf(buf, sizeof buf, "Error deleting file:\n   %s\n", path.c_str());
    std::string text = buf;
    // The filesystem library reports through ec and not through errno, so the code is copied there
    // before the system's error text is appended.
    errno = ec.value();
    util::AppendLastErrorText(text);
    ReportRunMessage(logFlag, log, text);
    return false;
}

namespace {
// Carries the first problem's text from ReviewInputForSimulation to CheckInputForRun, because the
// review itself returns only a count. The next component check overwrites it.
std::string& FirstReviewProblem() {
    static std::string text;
    return text;
}
}  // namespace

// Tells a caller that a review returned 0 because ruleset errors were listed, and not because the
// input had no problems. It is cleared at the start of each review.
bool& LastReviewListedRulesetErrors() {
    static bool listed = false;
    return listed;
}

// Returns the number of component problems. A return of 0 has two meanings in interactive use: no
// problems, or ruleset errors already shown to the user, in which case the component check has not
// run. Callers that go on to simulate must also look at LastReviewListedRulesetErrors. Silent
// reviews skip the ruleset and show nothing.
int ReviewInputForSimulation(bool silent) {
    LastReviewListedRulesetErrors() = false;
    // Interactively, a loaded compliance ruleset reviews the proposed
    // building first; its errors are listed and the review ends there.
    if (!silent && compliance::RulesetActive()) {
        // The engine support service may be unset or return null. The ruleset review is then
        // skipped and the component check below still runs.
        CKelvoBaseClass* base = compliance::Services().engineSupport ? compliance::Services().engineSupport() : nullptr;
        if (base) {
            // Errors left from an earlier evaluation would be counted with the new ones, so the
            // listing is emptied before the rules run.
            base->ResetErrorListing();
            std::string message;
            base->EvalRuleList("ReviewProposedInput", 1, message, nullptr, 0, 0);
            long errors = 0;
            base->GetErrorCount(7, &errors);
            LastReviewListedRulesetErrors() = errors > 0;
            if (errors > 0) {
                tesmar::KvVariantArray data;
                base->GetErrorData(7, &data);
                compliance::CErrorListDlg dialog(data, nullptr, shell::GetMainFrame());
                // The frame's own modal runner is preferred when one is set; the dialog runs
                // itself otherwise.
                shell::CMainFrame* frame = shell::GetMainFrame();
                if (frame && frame->m_services.runModal) frame->m_services.runModal(dialog);
                else dialog.exec();
                return 0;
            }
        }
    }
    // The buffer starts zeroed so that it reads as an empty string when the check writes no text
    // into it.
    char buffer[1024] = {0};
    const int problems = VetraCheckComponents(buffer, sizeof buffer);
    FirstReviewProblem() = buffer;
    if (problems > 0 && !silent) {
        std::string text = FormatInt(UI(10, 28), problems);
        if (buffer[0]) text += std::string("\n\n") + buffer;
        platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
    }
    return problems;
}

// Gathers counts from the current model and leaves the arithmetic to EstimateStepsFromCounts.
// Without a model the counts keep their initial values, so a number is still returned.
long EstimateSimProgressSteps() {
    cindrel::Model* m = cindrel::CurrentModel();
    EstimateCounts c;
    if (m) {
        // A command's components have consecutive references: a first reference of 12 and 3
        // components visits 12, 13 and 14. The return value is the component count, or 0 for a
        // command the model does not know.
        auto components = [m](const char* name, auto&& each) {
            const int command = m->CommandIndex(name);
            if (command <= 0) return 0;
            const auto cmd = m->tables().command(command);
            for (int k = 0; k < cmd.numComponents; ++k) each(cmd.firstReference + k);
            return static_cast<int>(cmd.numComponents);
        };
        // Returns -1 for a keyword that is unknown, has no value or holds a reserved word instead
        // of a number. Callers therefore test for values above zero.
        auto number = [m](int reference, const char* keyword) {
            const int kw = m->KeywordIndex(m->CommandOfReference(reference), keyword, m->ComponentSet(reference));
            const cindrel::Value v = kw > 0 ? m->Get(reference, kw, 0) : cindrel::Value{};
            return v.status != 0 && cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone ? v.number : -1.0f;
        };
        c.runPeriods = components("RUN-PERIOD-PD", [&](int r) {
            // Both end days are simulated, hence the added 1: day numbers 60 and 90 give 90 - 60 +
            // 1 = 31 days. A period with an incomplete date adds no days but still counts as a run
            // period.
            const float bm = number(r, "BEGIN-MONTH"), bd = number(r, "BEGIN-DAY"), em = number(r, "END-MONTH"),
                        ed = number(r, "END-DAY");
            if (bm > 0 && bd > 0 && em > 0 && ed > 0)
                c.runDays += DayOfYear2003(static_cast<int>(em), static_cast<int>(ed)) -
                             DayOfYear2003(static_cast<int>(bm), static_cast<int>(bd)) + 1;
        });
        // Two figures come from one pass: the number of commands, and the sum of their days.
        // Commands of 3 and 5 days give 2 and 8, and one without a day count adds nothing to the
        // sum.
        c.designDayCommands = components("DESIGN-DAY", [&](int r) {
            const float n = number(r, "NUMBER-OF-DAYS");
            if (n > 0) c.designDays += static_cast<int>(n);
        });
        // Only the number of these components matters, so the callback does nothing.
        c.hourlyReports = components("HOURLY-REPORT", [](int) {});
        c.reportBlocks = components("REPORT-BLOCK", [](int) {});
    }
    return EstimateStepsFromCounts(c, HourlyReportAdvance());
}

std::string RunEngineFolder() { return EngineFolder(); }

bool CheckInputForRun(bool logFlag, std::string& log) {
    // The silent review keeps message boxes from stopping a series, and it leaves out the ruleset
    // review. The problems go to the run's log below instead.
    const int problems = ReviewInputForSimulation(true);
    if (problems <= 0) return true;
    // The count and the first problem (component and keyword).
    std::string text = FormatInt(UI(10, 39), problems);
    if (!FirstReviewProblem().empty()) text += "\n" + FirstReviewProblem();
    ReportRunMessage(logFlag, log, text);
    return false;
}

// Returns false when the standard file cannot be written, and the second engine file is then not
// written either. The model must already hold this run's input.
bool PrepareEngineFiles(shell::CMainFrame& frame, const std::string& projectFolder, const std::string& engineFolder,
                        const std::string& runFile, bool meterHourlyReport, bool logFlag, std::string& log) {
    // Folders and run file name are set before the writing starts, since WriteVetraStdFile is
    // called without them.
    CindrelInitFileDirInfo(projectFolder.c_str(), engineFolder.c_str(), runFile.c_str(), 0);
    Status(frame, UI(10, 40));
    Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
    cindrel::Model* m = cindrel::CurrentModel();
    // Remembering the error count here limits the failure message to errors raised by this write,
    // leaving out those from reading the input.
    const int before = m ? m->NumErrors() : 0;
    // An export reads the meters' hourly series: the run's standard file
    // then carries their unprinted hourly report.
    Kelvoparse_SetMeterHourlyReport(meterHourlyReport ? 1 : 0);
    const int code = WriteVetraStdFile();
    // The switch is global, so it is turned off before the result is examined. A failed write
    // would otherwise leave it on for later standard files.
    Kelvoparse_SetMeterHourlyReport(0);
    if (code != 0) {
        ReportRunMessage(logFlag, log, FormatInt(UI(10, 41), code) + ModelErrorTexts(before));
        return false;
    }
    CindrelWriteNHKFile(projectFolder.c_str(), engineFolder.c_str(), runFile.c_str());
    Status(frame, UI(10, 42));
    return true;
}

namespace {
// While this is set, prepared runs go to it instead of being launched here. Setting an empty
// function returns to local launches.
RunHandover g_handover;
IncentiveRunFn g_incentiveRun;

// A measure run's input read into the model (UI (10, 36) when it fails).
bool ReadMeasureRunInput(shell::CMainFrame& frame, shell::CZq2Doc& doc, const std::string& runName,
                         const std::string& inputPath, bool logFlag, std::string& log) {
    Status(frame, UI(10, 35) + runName);
    // Only a positive result means failure. It is put into the message together with the path.
    const int read = doc.ReadInputFile(shell::g_nVetraInputUnitsType, false, inputPath, true, false, 0, 0);
    if (read > 0) {
        char text[2048];
        std::snprintf(text, sizeof text, UI(10, 36).c_str(), read, inputPath.c_str());
        ReportRunMessage(logFlag, log, text);
        return false;
    }
    return true;
}

// The incentive mode's model just read: the expressions' dependency lists
// and the compliance ruleset loaded for it.
void PrepareIncentiveModel(shell::CMainFrame& frame, shell::CZq2Doc& doc, const std::string& runName) {
    // The model has just been replaced by the read, so lists built for the previous model no
    // longer apply. They are rebuilt before the ruleset is loaded.
    Status(frame, "Generating expression dependency lists - " + runName);
    doc.InitActiveRefs(false);
    compliance::LoadComplianceRuleset(true, false, 1);
}
}  // namespace

// Run 0 is the baseline, whose name is kept with the wizard data. Later runs are measures with
// zero-based objects, so run 3 reads object 2. An unset name comes back empty.
std::string ReadMeasureRunName(int run) {
    std::string name;
    const long id = run == 0 ? shell::OrlimoPropertyID("MainWiz", "BaselineEEMName")
                             : shell::OrlimoPropertyID("Measure", "Name");
    const int object = run == 0 ? 0 : run - 1;
    if (id > 0 && ZIV_GetBDDataStatus(id, 0, object) > 0) ZIV_SetDataString(id, name, 1, 0, -1, object);
    return name;
}

// Also returns the run's name, which the caller uses in file names. The baseline falls back to a
// default name, while a measure without a name is never selected.
bool MeasureRunSelected(int run, std::string& runName) {
    auto readInt = [](const char* type, const char* property, int object, int& value) {
        const long id = shell::OrlimoPropertyID(type, property);
        return id > 0 && ZIV_GetBDDataStatus(id, 0, object) > 0 && ZIV_SetDataInteger(id, &value, 0, -1, object) != 0;
    };
    int value = 0;
    runName = ReadMeasureRunName(run);
    if (run == 0) {
        if (runName.empty()) runName = "Baseline Design";
        return readInt("MainWiz", "SimulateBaseline", 0, value) && value > 0;
    }
    if (runName.empty()) return false;
    // The same variable receives both properties. The left-to-right evaluation makes sure the type
    // has been tested before the second read replaces it.
    return readInt("Measure", "Type", run - 1, value) && value > 0 && readInt("Measure", "Simulate", run - 1, value) &&
           value > 0;
}

// Turns the wizard data for one run into an input file and reads that file back, so the current
// model becomes this run's building. The steps cannot be swapped, because the read needs the
// generated file.
bool PrepareMeasureRunInput(shell::CMainFrame& frame, shell::CZq2Doc& doc, int run, const std::string& runName,
                            const std::string& inputPath, bool logFlag, std::string& log) {
    // Without a building model loaded there is nothing to read the run's
    // input into: the project's own input file is read first (the run's
    // file does not exist before it is generated below).
    if (VetraExpGetCommandMaxOccurences(1) < 1) {
        std::string projectInput = Slashed(doc.PathName());
        // The extension is exchanged for the input file's: "D:/jobs/Tower.xyz" leads to
        // "D:/jobs/Tower.inp".
        if (const auto dot = projectInput.rfind('.'); dot != std::string::npos) projectInput.erase(dot);
        doc.ReloadInputFile(projectInput + ".inp");
    }
    Status(frame, UI(10, 33) + runName);
    std::string messages;
    // Success is exactly 1, and other values are treated as failure. Messages collected by the
    // generator are added below the headline.
    const int generated = wizards::GenerateVetraInputFromWizardData(inputPath, &messages, logFlag, run);
    if (generated != 1) {
        char text[2048];
        std::snprintf(text, sizeof text, UI(10, 34).c_str(), run, inputPath.c_str());
        ReportRunMessage(logFlag, log, messages.empty() ? std::string(text) : std::string(text) + "\n" + messages);
        return false;
    }
    if (!ReadMeasureRunInput(frame, doc, runName, inputPath, logFlag, log)) return false;
    // Unless the preference is set to 0 or less, the model just read is written over the generated
    // file, so the stored input shows what the model holds.
    if (util::ReadINIInt("preferences", "StoreEEMRunVetra", 1) > 0) {
        Status(frame, UI(12, 11));
        WriteVetraToFile(inputPath.c_str(), 0, 1);
    }
    return true;
}

void SetRunHandover(RunHandover handover) { g_handover = std::move(handover); }

void SetIncentiveRunAnalysis(IncentiveRunFn analyse) { g_incentiveRun = std::move(analyse); }
const IncentiveRunFn& IncentiveRunAnalysis() { return g_incentiveRun; }

int RunExportFlags(int hourlyExportFlags) {
    // The hourly export flags: the caller's, the CSV when [preferences]
    // HourlyResultsStorage names "LumatraceCSV" (so by default in the Quenza
    // and restaurant-loads editions), the Qz-Vis export when it is on.
    int exportFlags = hourlyExportFlags;
    const char* storageDefault = shell::g_nEdition == 8 || shell::g_nEdition == 9 ? "LumatraceCSV" : "";
    // A substring search is used, so the setting may name several storages. Flags are only added
    // here, and those passed in by the caller stay set.
    if (util::ReadINIString("preferences", "HourlyResultsStorage", storageDefault, false).find("LumatraceCSV") !=
        std::string::npos)
        exportFlags |= exports::kHourlyExportCSV;
    if (shell::g_bExportQzVisFile) exportFlags |= exports::kHourlyExportQzVis;
    return exportFlags;
}

// Shared work after an engine launch. The time is taken once at the top, so the CSV files, the
// results index and the project's run date carry the same stamp. The caller needs that stamp to
// build a matching results key.
std::int64_t FinishEndedRun(const RunFinish& run, int result, bool logFlag, std::string& log) {
    const auto runTime = static_cast<std::int64_t>(std::time(nullptr));
    if (shell::g_bDeleteSIMOutput) DeleteRunFile(logFlag, log, run.runBase + ".SIM");
    // A failed or cancelled run leaves no CSV files, index entry or run date. The deletion above
    // still applies to it.
    if (result != 0) return runTime;
    exports::WritePostRunCSVFiles(run.engineFolder, run.runBase, runTime, logFlag, log);
    if (run.exportFlags != 0)
        exports::ExportHourlyResultFiles(run.exportFlags, run.engineFolder, run.runBase, logFlag, log);
    results::AddRunToResultsIndex(run.projectPath, run.title, run.runName, run.runLabel,
                                  static_cast<std::int32_t>(runTime));
    StoreRunDate(runTime);
    return runTime;
}

void StoreRunDate(std::int64_t runTime) {
    const long id = shell::OrlimoPropertyID("Project", "RunDate");
    const int stamp = static_cast<int>(runTime);
    if (id > 0) ZIV_SetBDData(id, 0, &stamp);
}

// The three counters are reset before the first early return, so a frame without a document yields
// three zeros. With measureRuns false the current model is simulated once as it stands.
void RunSimulations(shell::CMainFrame& frame, std::string& log, int& finished, int& failed, int& cancelled,
                    int runCount, bool measureRuns, int selectedCount, bool logFlag, int hourlyExportFlags,
                    int batchRecord, int batchRecordCount) {
    finished = failed = cancelled = 0;
    const int exportFlags = RunExportFlags(hourlyExportFlags);
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    const std::string projectPath = Slashed(doc->PathName());
    const auto slash = projectPath.rfind('/');
    // "D:\jobs\Tower.xyz" gives the folder "D:/jobs/" and the name "Tower". A path without a
    // separator uses the current directory. The folder keeps its final slash because file names
    // are appended to it directly.
    const std::string projectFolder = slash == std::string::npos ? std::string("./") : projectPath.substr(0, slash + 1);
    std::string projectName = projectPath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = projectName.rfind('.'); dot != std::string::npos) projectName.erase(dot);
    const std::string engineFolder = EngineFolder();

    // The flag is global, so the launcher is set up once and later calls skip this. The name
    // passed follows the edition variant.
    if (!shell::g_bLauncherInitialised) {
        Status(frame, UI(10, 32));
        Runnagate_InitByName(shell::g_nEditionVariant == 1 ? "KelvosolveR" : "Kelvosolve");
        shell::g_bLauncherInitialised = 1;
    }
    // The loop length and the total shown to the user differ when measures are deselected. With 5
    // runs of which 3 are selected, n is 5 and total is 3.
    const int n = measureRuns ? (runCount > 1 ? runCount : 1) : 1;
    const int total = measureRuns ? selectedCount : 1;
    // A measure request with just one run takes the ordinary path: no input is generated and no
    // series results are stored.
    const bool measureSeries = measureRuns && n > 1;
    // The incentive-programme mode: each measure run is the compliance
    // analysis's pair of passes instead of one launch.
    const bool incentive = measureSeries && doc->m_parametricRuns.m_incentiveAnalysisInProgress != 0 && g_incentiveRun;
    const bool bypass = logFlag || util::ReadINIInt("preferences", "BypassCompAnalysisPrompts", 0) != 0;
    // Indexed by run number and not by order of finishing, so runs skipped or failed keep false
    // here and an empty key below.
    std::vector<bool> finishedRuns(static_cast<size_t>(n), false);
    // The results-index key of each run finished now (file base and run time).
    std::vector<std::string> finishedKeys(static_cast<size_t>(n));
    parametric::IncentiveAnalysis series;
    series.active = incentive;
    std::unique_ptr<parametric::RunResultFiles> resultFiles = parametric::MakeYieldsetRunFiles(engineFolder);
    if (measureSeries) {
        // Results of an earlier series are dropped first, since runs that fail this time would
        // otherwise still show old values.
        parametric::InitParametricRunResults(doc->m_parametricRuns.m_parametricResults);
        doc->m_parametricRuns.m_incentiveResults.RemoveAll();
        doc->m_parametricRuns.m_incentiveRunValues.RemoveAll();
        // The wizard data as it is now is the base every measure run starts
        // from.
        Status(frame, UI(46, 0));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // This must come before the loop, because generating a run's input starts from the
        // archived data.
        wizards::ArchiveEEMComponents();
        QApplication::restoreOverrideCursor();
        Status(frame, std::string());
    }
    for (int i = 0; i < n; ++i) {
        std::string runName;
        if (!measureSeries) {
            runName = ReadMeasureRunName(0);
            if (runName.empty()) runName = "Baseline Design";
        } else if (!MeasureRunSelected(i, runName)) {
            continue;  // not selected: not counted
        }
        const std::string runFile = projectName + " - " + runName + ".inp";
        const std::string runBase = projectFolder + projectName + " - " + runName;
        const std::string runLabel = projectName + " - " + runName;
        bool good = true;
        // Starting at 1 makes a run that fails during preparation count as failed. Only 0 means
        // success and only 2 means cancelled.
        int result = 1;
        if (measureSeries) good = PrepareMeasureRunInput(frame, *doc, i, runName, runBase + ".inp", logFlag, log);
        if (good && incentive) PrepareIncentiveModel(frame, *doc, runName);

        // Weather.
        std::string weatherPath, why;
        // The empty branch skips the weather search for a run that has already failed, so its log
        // does not get a second, unrelated message.
        if (!good) {
        } else if (ProjectWeatherFileName().empty()) {
            ReportRunMessage(logFlag, log, UI(10, 38));
            good = false;
        } else if (!EnsureWeatherFile(&frame, logFlag, weatherPath, why)) {
            // The given reason wins; the general text with the path is used only when there is a
            // path and no reason. Without a log and without a reason nothing is reported here,
            // though the run still fails.
            if (logFlag || !why.empty())
                ReportRunMessage(logFlag, log, weatherPath.empty() || !why.empty() ? why : FormatText(UI(10, 37), weatherPath));
            good = false;
        } else {
            util::WriteINIString("paths", "LastSimWthr", ProjectWeatherFileName().c_str());
        }
        // Input check in the project folder (created when missing).
        if (good) {
            // The folder ends in a slash, so the added letter forms a path to an entry inside it.
            // An empty return means the folder could not be entered, and the run fails.
            if (util::CreateAndEnterDirectory(projectFolder + "x").empty()) good = false;
        }
        if (good) good = CheckInputForRun(logFlag, log);
        // The engine files.
        long steps = 0;
        if (good) good = PrepareEngineFiles(frame, projectFolder, engineFolder, runFile, exportFlags != 0, logFlag, log);
        std::string title;
        if (!ReadProjectText("Name", title)) title = projectName;
        // The caption: the batch record's and the run's place in the series.
        char caption[1024];
        {
            // The place in the series follows from the runs already accounted for: 2 finished and
            // 1 failed make this the 4th. Deselected runs do not move it.
            const int ordinal = finished + failed + cancelled + 1;
            if (batchRecord > 0 && batchRecordCount > 0)
                std::snprintf(caption, sizeof caption, UI(10, 214).c_str(), batchRecord, batchRecordCount, ordinal,
                              total, runLabel.c_str());
            else
                std::snprintf(caption, sizeof caption, UI(10, 195).c_str(), ordinal, total, runLabel.c_str());
        }
        if (good && incentive) {
            IncentiveRun pair;
            pair.projectFolder = projectFolder;
            pair.engineFolder = engineFolder;
            pair.runFile = runFile;
            pair.runName = runName;
            pair.runLabel = runLabel;
            pair.caption = caption;
            pair.run = i;
            pair.logFlag = logFlag;
            // Once one run has finished, prompts are bypassed for the rest of the series even if
            // the user did not ask for that.
            pair.bypass = bypass || finished > 0;
            shell::CZq2Doc* d = doc;
            const std::string input = runBase + ".inp";
            // Lets the analysis bring back this run's building after a pass has changed the model.
            // It repeats both the read and the preparation. The frame and the log are held by
            // reference, so it must not be kept beyond this call.
            pair.restoreBuilding = [&frame, d, runName, input, logFlag, &log] {
                if (!ReadMeasureRunInput(frame, *d, runName, input, logFlag, log)) return false;
                PrepareIncentiveModel(frame, *d, runName);
                return true;
            };
            IncentiveOutcome outcome;
            // The outcome is a local that the analysis fills through this pointer, and it is read
            // below only when the result is 0.
            pair.outcome = &outcome;
            result = g_incentiveRun(frame, pair, log);
            good = result == 0;
            if (good) {
                StoreRunDate(static_cast<std::int64_t>(std::time(nullptr)));
                KeepIncentiveRunResults(doc->m_parametricRuns, series, *resultFiles, i, runBase, outcome);
            }
        }
        // Incentive runs are complete at this point, so the empty branch keeps them away from the
        // handover and the launch.
        if (incentive) {
        } else if (good && g_handover) {
            // The run is launched elsewhere (the cluster); its finish comes
            // later from its status.
            PreparedRun handed;
            handed.caption = runLabel;
            handed.runFile = projectFolder + projectName + " - " + runName + ".STD";
            handed.weatherPath = weatherPath;
            handed.engineFolder = engineFolder;
            // A run handed over successfully is added to no counter, because its end is not known
            // yet. A refusal counts as failed. The jump passes over the launch and the accounting
            // below.
            if (!g_handover(handed, title, runName)) ++failed;
            continue;
        }
        if (good && !incentive) steps = EstimateSimProgressSteps();
        if (good && !incentive) {
            char first[2048];
            std::snprintf(first, sizeof first, UI(10, 196).c_str(), caption, runLabel.c_str());
            CProgressWnd window(&frame, UI(10, 44), true, first);
            window.SetRange(0, steps, 1);
            LaunchRequest request;
            request.projectFolder = projectFolder;
            request.engineFolder = engineFolder;
            request.runFile = runFile;
            request.weatherPath = weatherPath;
            request.edition = 1;
            // While the engine runs the event queue is pumped from the
            // callback: the frame is not ready, and the commands' rules
            // refuse everything that changes the project or starts work.
            const int ready = frame.m_nProjectReady;
            frame.m_nProjectReady = 0;
            shell::g_bSimulationRunning = 1;
            frame.UpdateCommandUi();
            // The request has no room for the window, so the callback reaches it through this
            // global. The window is local to the block, so the pointer must be cleared before it
            // is destroyed.
            g_pCurrentProgressWnd = &window;
            result = Launch(request);
            g_pCurrentProgressWnd = nullptr;
            shell::g_bSimulationRunning = 0;
            frame.m_nProjectReady = ready;
            RunFinish finish;
            finish.projectPath = projectPath;
            finish.engineFolder = engineFolder;
            finish.runBase = runBase;
            finish.title = title;
            finish.runName = runName;
            finish.runLabel = runLabel;
            finish.exportFlags = exportFlags;
            const std::int64_t runTime = FinishEndedRun(finish, result, logFlag, log);
            // Uses the same label and time as the index entry, so the key finds that entry. Runs
            // that did not succeed keep an empty key.
            if (result == 0)
                finishedKeys[static_cast<size_t>(i)] = results::RunKey(runLabel, static_cast<std::int32_t>(runTime));
            window.hide();
            frame.repaint();
            good = result == 0;
        }
        // Accounting.
        if (result == 2) {
            ++cancelled;
            // With a total of 5, 2 finished and 1 just cancelled, 2 remain. Answering yes raises
            // cancelled to 3 and ends the loop; no, the default button, goes on with the next run.
            const int remaining = total - (finished + failed + cancelled);
            if (remaining > 0 &&
                platform::MessageBox(FormatInt(UI(10, 122), remaining), shell::g_strEditionTitle,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
                    platform::IDYES) {
                cancelled += remaining;
                break;
            }
        } else if (!good) {
            ++failed;
        } else {
            ++finished;
            finishedRuns[static_cast<size_t>(i)] = true;
        }
    }
    if (measureSeries)
        StoreMeasureSeriesResults(frame, *doc, engineFolder, finishedRuns, finished, cancelled, logFlag, log,
                                  finishedKeys, &series);
    frame.UpdateCommandUi();
}

void StoreMeasureSeriesResults(shell::CMainFrame& frame, shell::CZq2Doc& doc, const std::string& engineFolder,
                               const std::vector<bool>& finishedRuns, int finished, int cancelled, bool logFlag,
                               std::string& log, const std::vector<std::string>& finishedKeys,
                               const parametric::IncentiveAnalysis* series) {
    // A series with a cancelled run stores nothing, while one with failed runs does as long as at
    // least one finished.
    if (finished <= 0 || cancelled >= 1) return;
    const bool incentive = doc.m_parametricRuns.m_incentiveAnalysisInProgress != 0;
    // The life-cycle costs of the measure runs on a workbook never shown.
    std::unique_ptr<lcc::ProgramLccHost> lccHost = lcc::MakeProgramLccHost(frame, doc);
    // A failed cost calculation is only logged; the CSV file and the stored results below are
    // still produced.
    if (!lcc::CalculateLifeCycleCostsHidden(*lccHost, false, true, false, incentive))
        ReportRunMessage(logFlag, log, "The life-cycle costs of the measure runs could not be calculated.");
    else
        // The summary's columns: the series' runs in order (a run not made
        // now has no key, so the results view calculates again for it).
        doc.m_parametricRuns.LCCSummaryRuns = finishedKeys;
    Status(frame, UI(10, 152));
    const std::string projectPath = Slashed(doc.PathName());
    std::unique_ptr<parametric::RunResultFiles> files = parametric::MakeYieldsetRunFiles(engineFolder);
    // Only runs finished now get rows and columns: an earlier series' files
    // of a run that failed now are never taken for its results.
    auto finishedNow = [&finishedRuns](int run) {
        // The bounds are tested before the lookup, so a run number outside the series counts as
        // not finished.
        return run >= 0 && static_cast<size_t>(run) < finishedRuns.size() && finishedRuns[static_cast<size_t>(run)];
    };
    parametric::CsvOptions options;
    options.baseDesignName = ReadMeasureRunName(0);
    options.finishedNow = finishedNow;
    options.parametric = false;
    options.incentive = series;
    // Errors go to the log in unattended use and to a message box otherwise. The log is captured
    // by reference, which holds because the options do not outlive this function.
    options.report = [logFlag, &log](const std::string& title, const std::string& text) {
        if (logFlag) ReportRunMessage(true, log, title + ": " + text);
        else platform::MessageBox(text, title, platform::MB_OK | platform::MB_ICONERROR);
    };
    // The CSV file and the stored results get the same files, base name and run filter, so both
    // cover the same runs.
    parametric::WriteParametricResultsCSV(doc.m_parametricRuns, *files, projectPath, options);
    std::string message;
    if (!parametric::StoreParametricRunResults(doc.m_parametricRuns, *files, projectPath, options.baseDesignName,
                                               &message, finishedNow, false, series))
        ReportRunMessage(logFlag, log, message);
    Status(frame, std::string());
}

}  // namespace runs
