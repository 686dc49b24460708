// Tesmar: the engine-support library. This header carries the data types the
// program compiles itself (the error record, the engine-support object's
// settings, the PDF objects); the library's operations come with the issues
// that call them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive.h"
#include "tesmar/measure_analysis.h"

// ---- Error record ------------------------------------------------------------

enum KelvoModule : int { KELVO_MODULE_NONE = 0 };
enum KelvoObjectType : int { KELVO_OBJECT_NONE = 0 };
enum KelvoSeverity : int { KELVO_SEVERITY_NONE = 0, KELVO_SEVERITY_WARNING = 1, KELVO_SEVERITY_ERROR = 2 };
enum KelvoErrorCode : int { KELVO_ERROR_NONE = 0 };

class CKelvoBaseError : public platform::Object {
public:
    CKelvoBaseError() = default;
    CKelvoBaseError(KelvoModule module, std::int32_t dbid, KelvoObjectType objectType, std::int32_t objectIdx,
                    KelvoSeverity severity, KelvoErrorCode code, const std::string& message)
        : m_module(module), m_dbid(dbid), m_objectType(objectType), m_objectIdx(objectIdx), m_severity(severity),
          m_errorCode(code), m_message(message) {}

    KelvoModule GetModule() const { return m_module; }
    std::int32_t GetDBID() const { return m_dbid; }
    KelvoObjectType GetObjectType() const { return m_objectType; }
    std::int32_t GetObjectIdx() const { return m_objectIdx; }
    KelvoSeverity GetSeverity() const { return m_severity; }
    KelvoErrorCode GetErrorCode() const { return m_errorCode; }
    const std::string& GetMessage() const { return m_message; }

    KelvoModule m_module = KELVO_MODULE_NONE;
    std::int32_t m_dbid = 0;
    KelvoObjectType m_objectType = KELVO_OBJECT_NONE;
    std::int32_t m_objectIdx = 0;
    KelvoSeverity m_severity = KELVO_SEVERITY_NONE;
    KelvoErrorCode m_errorCode = KELVO_ERROR_NONE;
    std::string m_message;
};

// ---- Engine-support object (the members its setters touch) ----------------------

namespace tesmar {
struct KvVariantArray;
struct RulesetFile;
class RuleSupport;  // the loaded ruleset and its rule processor (src/kelvo_rules.cpp)
class ComplianceState;  // the flagged inputs and runs of the last check and analysis
}  // namespace tesmar

class CKelvoBaseClass : public platform::Object {
public:
    void SetRuleSetID(const std::string& s) { m_ruleSetID = s; }
    void SetRuleSetVersion(const std::string& s) { m_ruleSetVersion = s; }
    void SetScreensFile(const std::string& s) { m_screensFile = s; }
    void SetToolTipsFile(const std::string& s) { m_toolTipsFile = s; }
    void AddCodeVersionLabel(const std::string& s) { m_codeVersionLabels.push_back(s); }
    void AddCodeVersionValue(std::uint16_t v) { m_codeVersionValues.push_back(v); }
    void AddCodeVersionDisplayFlag(std::uint16_t v) { m_codeVersionDisplayFlags.push_back(v); }
    void SetCodeVersionRVName(const std::string& s) { m_codeVersionRVName = s; }
    void SetCodeVersionVetraKey(const std::string& s) { m_codeVersionVetraKey = s; }
    int GetKelvoUserLibIndex() const { return m_userLibIndex; }

    // The compliance ruleset's checks on edited values, called only while a
    // ruleset is active. With no ruleset loaded they accept every value,
    // return no message and change nothing.
    // Non-zero when the ruleset accepts the value of the DBID (its range
    // checks of the DBID's command, keyword and element); else 0 and the
    // check's message (or the accepted range named).
    int PassesRangeCheck(int dbid, float value, std::string& message, int flag) {
        (void)flag;
        message.clear();
        return m_rangeCheck ? m_rangeCheck(this, dbid, value, message) : 1;
    }
    // Non-zero when a message (after the ruleset's processing of the latest
    // modifications) is to be shown.
    int PostVetraModProcessing(std::string& message, int evaluateRules) {
        (void)evaluateRules;
        message.clear();
        return 0;
    }
    // Re-defaults the symbol values that follow the DBID (-1 every one): runs
    // the loaded ruleset's "Default Symbols" list. Nothing without a ruleset.
    void DefaultSymbolValues(int dbid, int flag) {
        if (m_defaultSymbols) m_defaultSymbols(this, dbid, flag);
    }
    // Whether the engine support offers a list of symbols for a numeric
    // keyword (count: its length). Without a compliance ruleset there is none.
    int HasSymbolList(int keyword, int& count) const {
        (void)keyword;
        count = 0;
        return 0;
    }
    int* GetLanguagePtr() { return &m_language; }

    // Start-up of the engine support (library tesmar_kelvo). Message language
    // 0 English, 1 Spanish.
    void PutLanguage(int language) { m_language = language == 1 ? 1 : 0; }
    // Loads the keyword dictionary keywordFile from the engine folder (the
    // folder text is completed with a final "/"), installs the data model,
    // starts the extension layer with extensionIni (empty: Extora.INI) and
    // checks that the input-processor and engine libraries are installed
    // ("Name.dll" or "NameR.dll" stands for libname.so beside the program or
    // in the engine folder). The engine-side keyword file is not needed.
    // On failure the reason (file and cause) goes through platform::MessageBox
    // and the answer is 0; else 1.
    int InitKelvo(std::string& engineFolder, const std::string& keywordFile, const std::string& engineKeywordFile,
                  const std::string& processorLibrary, const std::string& engineLibrary,
                  const std::string& extensionIni);
    // Reads a ruleset into this object's rule processor (a compiled ".bin"
    // ruleset, or a rule text); *flag gets 1 on success, 0 on failure; the
    // answer is the same. A failed read leaves no ruleset loaded; the reason
    // is GetLastRulesetError(). The wizard's rulesets (quorvel's own
    // processor) are not touched.
    int Kv_RuleProcRead(const std::string& path, int replace, int* flag);

    // ---- Rulesets, rule lists, the error list (src/kelvo_rules.cpp) ----------
    //
    // The lists a code ruleset holds by name: "File New" (a project is
    // created), "File Open" (a project is opened), "Input" (the input rules),
    // "Default Symbols" (DefaultSymbolValues). A list that is absent is not
    // an error.
    //
    // The code versions of a ruleset file: labels, values and availability
    // flags appended; answers their number. Throws CKelvoLibException
    // (tesmar/ruleset_file.h) for a file that is damaged or cannot be read.
    int LoadCodeVersionLabels(const std::string& file, std::vector<std::string>& labels, std::vector<int>& versions,
                              std::vector<int>& flags);
    // Empties the rule processor (lists, variables, errors); *ok gets 1.
    int RuleProcInit(int a, int b, int* ok);
    // The code version the ruleset runs for; stored in the ruleset's
    // code-version variable (command 0, reference 0) when it names one.
    void SetCodeVersion(int version);
    int GetCodeVersion() const { return m_codeVersion; }
    bool IsRulesetLoaded() const;
    const std::string& GetLastRulesetError() const { return m_lastRulesetError; }
    // Whether the loaded ruleset holds the list.
    bool HasRuleList(const std::string& name) const;
    // The loaded ruleset's lists in their order, names only.
    std::vector<std::string> GetRuleListNames() const;
    // Evaluates a list: 0 when it ran without a failing statement; else 1
    // and the reason in message (also for a list the ruleset lacks).
    // component > 0: the list runs once, for that input-language component
    // (a FOR list only for a component of its command).
    int EvalRuleList(const std::string& name, int flag, std::string& message, void* progress = nullptr, int a = 0,
                     int b = 0, const char* text = nullptr, int component = 0);
    // Evaluates a report list (or any list) for a component (0: the
    // project), appending the lines of its Write statements to file. 0 when
    // it ran without a failing statement; else 1 and the reason in message
    // (also for a list the ruleset lacks, or no file). view is the caller's.
    int EvalReportList(const std::string& name, int flag, std::string& message, std::FILE* file, void* view,
                       int component);
    // The project file the report lists concern (its path).
    void SetCurrentProjectPath(const std::string& path) { m_projectPath = path; }
    const std::string& GetCurrentProjectPath() const { return m_projectPath; }
    // The three lists of a project's life; non-zero: show message.
    int EvaluateFileNewRulelist(std::string& message);
    int EvaluateFileOpenRulelist(std::string& message);
    int EvaluateInputRulelist(std::string& message);
    void ResetErrorListing();
    // kind 7: every row. The rows: PostError / PostWarning rows of the rule
    // lists, then one row per failed statement. Answers 1.
    int GetErrorCount(int kind, long* count) const;
    // Seven fields per row: code (Int32), message (String), navigation block
    // (Int16: 0 when the row names a DBID and a component), DBID (Int32),
    // severity (Int16: 1 warning, 2 error, 3 rule failure), component
    // reference (Int32), 0 (Int16).
    int GetErrorData(int kind, tesmar::KvVariantArray* data) const;
    // Ruleset variables per (command, reference, name); element from 0.
    // Non-zero when present.
    int GetRulesetVariableFloat(int command, int reference, const std::string& name, float* out, int element = 0) const;
    int GetRulesetVariableString(int command, int reference, const std::string& name, std::string& out,
                                 int element = 0) const;
    void SetRulesetVariable(int command, int reference, const std::string& name, double value, int element = 0);
    void SetRulesetVariable(int command, int reference, const std::string& name, const std::string& value,
                            int element = 0);
    // The run whose summary results SimResult(id, "component", n) of the
    // rule lists reads: the engine folder (its result list) and the run's
    // result file path without extension. An empty file: no results.
    void SetSimulationResultFiles(const std::string& engineFolder, const std::string& resultFile);
    // How MessageBox(...) of a rule list reaches the user (none: ignored).
    void SetRuleMessageBoxHook(std::function<void(const std::string&)> hook);
    // The ruleset loaded (null when none).
    const tesmar::RulesetFile* GetRulesetFile() const;
    // Writes the packed weather file weatherPath as CSV: a header line and one
    // line per hour of the year (month, day, hour 1-24, dry-bulb and wet-bulb
    // temperatures in F, the two solar values). The file is written beside
    // csvPath and renamed into place when complete. 1 on success; 0 after a
    // message naming the file and the cause. engineFolder is accepted for the
    // callers (the reader needs no engine file).
    int WeatherDataToCSV(const std::string& engineFolder, const std::string& weatherPath,
                         const std::string& csvPath);
    // Breaks every LIKE of the input-language model: linked values become the
    // components' own and the links are cleared. The number of components
    // unlinked (0 without a model).
    int EliminateAllVetraLikes();
    // Defaults the daylighting of the current data model's SPACE space (a
    // component reference, or its 0-based index): for each window of its
    // exterior walls, a daylit area on the floor from the window's wall
    // inwards, as deep as the window's head above the floor and as wide as
    // the window plus 2 ft on each side (kind 0); for each skylight (a window
    // of a roof), the skylight's footprint grown by 0.7 of the space's height
    // on each side (kind 2); each clipped to the space's outline. Sets
    // DAYLIGHTING = YES, LIGHT-REF-POINT1 at the middle of the largest area,
    // two thirds of its depth in and 2.5 ft above the floor, and
    // ZONE-FRACTION1 = the areas' union / the floor area, stored with the
    // evaluation flag evalFlag and status. The areas' vertices (building
    // plan coordinates, ft) go to x, y with kinds (a kind >= 0 starts an area,
    // -1 continues it). Answers the union's area (ft2), -1 for a space
    // without geometry (no outline or height), -2 for one without windows.
    // The geometry records must be current. The other arguments are the
    // callers' and are not used.
    static double CalcDaylighting(int space, int a, int b, int c, int d, int evalFlag, int status, int e,
                                  CKelvoBaseClass* object, const char* text, std::vector<float>& x,
                                  std::vector<float>& y, std::vector<int>& kinds);
    // Installs measure-analysis daylighting in SPACE space: mode 2 from its
    // side-lit areas (windows of its walls), 3 from its skylights, 4 from
    // both, each area as CalcDaylighting forms it. A space with some daylit
    // area gets DAYLIGHTING = YES, LIGHT-REF-POINT1, ZONE-FRACTION1 (as
    // CalcDaylighting) and the controls: controlType 1 continuous
    // (LTG-CTRL-TYPE1 CONTINUOUS, LTG-CTRL-METHOD1 Fluor:Dimming:10%Light),
    // 2 stepped (STEPPED; the method On/Off, Switch:2Level+Off or
    // Switch:3Level+Off for 1-3 steps, else DefaultOrSpecified), 3
    // continuous/off (CONTINUOUS/OFF, Fluor:Dimming:5%Light), others leave
    // both; LIGHT-SET-POINT1 (setPoint in footcandles), LIGHT-CTRL-STEPS,
    // MIN-POWER-FRAC, MIN-LIGHT-FRAC. A space without a window of the mode's
    // kind (or whose windows light no floor) is left alone and answers 0.
    // Answers the daylit area (ft2), -1 for a space without geometry, -3
    // for a mode other than 2-4.
    static double InstallDEERDaylighting_Space(int space, int mode, int controlType, float steps, float setPoint,
                                               float minPowerFraction, float minLightFraction, int evalFlag, int status,
                                               std::vector<float>& x, std::vector<float>& y, std::vector<int>& kinds);
    // The area of the union of plane polygons (each a list of (x, y)),
    // exact for polygons that do not cross themselves.
    static double UnionArea(const std::vector<std::vector<std::pair<double, double>>>& polygons);
    // ---- Compliance analysis (src/compliance_analysis.cpp) ---------------------
    //
    // The analysis runs the ruleset's step table in order, stopping after
    // the final step (999: all): the lists "ProposedInput" (3), the
    // pre-analysis check "PreAnalysisCheck" (4: its error rows stop the
    // analysis), "PostProposedInput" (5), the proposed design-day run (7) and
    // its results list "ProposedDesignDayResults" (8), "ProposedHVACSizing"
    // (9), "ProposedFinal" (10), the proposed run (12) and
    // "ProposedFinalResults" (13), "BudgetConversion" (14: the proposed
    // model becomes the budget building), the budget design-day run (16) and
    // "BudgetDesignDayResults" (17), "BudgetHVACSizing" (18), "BudgetFinal"
    // (19), the budget run (21) and "BudgetFinalResults" (22),
    // "FinalCompliance" (23). A list the ruleset lacks is passed over. Each
    // run writes "<project> - <run name>.inp" and its standard files in the
    // project folder from the model and is launched by the simulator; a
    // design-day run is the model with its run periods cut to their first
    // day (the engine simulates the design days before the run period).
    // Results lists read the run's summary results (SimResult).
    struct ComplianceSimulation {
        int run = 0;               // 0-3
        int step = 0;              // the step number
        std::string caption;       // the step's text and the run name
        std::string runName;       // e.g. "T24 Proposed"
        std::string projectFolder, engineFolder, weatherFolder;
        std::string runFile;       // the run's input file name in the project folder
        // The run options' bypassed prompts: the runner asks nothing (a
        // missing weather file fails the run with its message).
        bool bypassPrompts = false;
    };
    // Answers 0 when the run finished, 2 when it was cancelled, else failed
    // (message: why).
    using ComplianceSimulator = std::function<int(const ComplianceSimulation&, std::string& message)>;
    void SetComplianceSimulator(ComplianceSimulator simulator);
    // The run options the program stores before each pass: bypassed
    // prompts (handed to the runner with each simulation), the logging of
    // the data model's errors and warnings (those raised while the analysis
    // runs, "<project> - Compliance Input Log.txt": kind, step, message), the
    // rule lists' evaluation times ("<project> - Rule Times.csv": step,
    // list, seconds), the debug flag and the expression dump (1: every
    // expression the analysis evaluates goes to "<project> -
    // Expressions.txt", 2: from the pre-check on as well).
    struct ComplianceRunFlags {
        int bypassPrompts = 0, logErrors = 1, logWarnings = 1, evalTimeCsv = 0, debug = 0, expressionDump = 0;
    };
    void SetComplianceRunFlags(const ComplianceRunFlags& flags) { m_runFlags = flags; }
    const ComplianceRunFlags& GetComplianceRunFlags() const { return m_runFlags; }
    // The step numbers and their texts, in order (999 "Write compliance report").
    static const std::vector<std::pair<int, std::string>>& ComplianceAnalysisSteps();
    // Result code: 0 ran, -1 ran with rule errors (the error list), -2
    // cancelled, below -2 failed (message names the step). flags (entry n-1
    // for command n) and numCommands: the commands whose components are
    // written ("<project> - <list> Details.txt") after each rule list.
    // The last step (999) writes the report: through the definition file
    // reportDefinition names, else the built-in report (named from the
    // project, the setting and rulesetPath, the chosen ruleset file); a
    // report that cannot be written fails the analysis (-4).
    int PerformComplianceAnalysis(const std::string& rulesetPath, const std::string& projectFolder,
                                  const std::string& inputFile, const std::string& engineFolder,
                                  const std::string& b, const std::string& weatherFolder,
                                  const std::string& stepLabel, const std::string& baselineRunName,
                                  const std::string& versionText, const std::string& reportDefinition, int c,
                                  int firstPass, int d, int finalStep, int debug, const int* flags, int numCommands,
                                  std::string& message, int* result);
    // The required-input check: the flagged entries of the ruleset's
    // required-input table (every component of the entry's command whose value
    // is not given). result 0 and an empty message unless no ruleset is
    // loaded or the model is missing.
    int PreliminaryComplianceAnalysisCheck(const std::string& a, const std::string& projectFolder,
                                           const std::string& inputFile, const std::string& engineFolder,
                                           const std::string& b, const std::string& weatherFolder,
                                           const std::string& stepLabel, const std::string& reportDefinition,
                                           int c, int finalStep, int debug, const int* flags, int numCommands,
                                           std::string& message, int* result);
    // kind 1 or 2: the flagged entries of that kind; -1 every one.
    int GetNumKeywordFlagEntries(int kind) const;
    // The flagged entries: DBIDs, component references, kinds, short and
    // long descriptions, default values (-999 none), default expressions.
    int GetAllKeywordFlagEntries(std::vector<long>& dbids, std::vector<long>& references, std::vector<int>& kinds,
                                 std::vector<std::string>& shortTexts, std::vector<std::string>& longTexts,
                                 std::vector<float>& defaults, std::vector<std::string>& expressions) const;
    // Writes, per command n whose flag (entry n-1) is set, per component:
    // "COMMAND <name>", "COMPONENT <name>" and one line per keyword with a
    // value "   <KEYWORD>[<element>] = <value> | <status> | <unit>", CR LF,
    // through "<path>.part" renamed into place. 1 on success.
    int WriteVetraDetails(const std::string& path, const int* flags, int numCommands) const;
    // Run 0-3 of the last analysis's ruleset: its name (the ruleset's or
    // "T24 Proposed DD", "T24 Proposed", "T24 Standard DD", "T24 Standard").
    std::string RuleSetGetSimulationRunName(int run) const;
    // The runs the last analysis finished: names and times (none after a
    // cancelled or failed analysis).
    int LoadRunNamesAndTimes(std::vector<std::string>& names, std::vector<long long>& times) const;
    // The step the last analysis ended in (0 none).
    int GetLastAnalysisStep() const;
    // ---- Weather generation (src/sky_generation.cpp) ---------------------------
    //
    // Resolves the component types the wizard-data procedures of the engine
    // support work on (Project, MainWiz); the names not found go to error,
    // separated by ", " (empty when all resolve). Answers 1 when all resolved.
    int InitializeWizardZoningStructs(std::string& error);
    // The engine folder the simulations of this object run with.
    void SetKelvoPath(const std::string& folder) { m_kelvoPath = folder; }
    const std::string& GetKelvoPath() const { return m_kelvoPath; }
    // Writes the weather file MainWiz:SWG_GenWeatherFile names from the
    // source year (a packed file or an EPW): the source's hours unchanged,
    // every block header with the generator's SWG_Latitude and SWG_Longitude
    // (west positive), the source's station and time zone, and each half
    // month's clearness number and ground temperature (tesmar/sky_weather.h).
    // Then it runs the prototype building (a Vetra text file, copied into the
    // processing folder as "SkyCalc Proto.inp") through the launcher program
    // on the new file; a run that does not finish is an error. Each error
    // adds 1 to errors and a line to "SkyCalc Weather Generation.log" in the
    // processing folder (the first line the program text); the last one is
    // GetLastGenerationError(). Answers 1 without errors.
    int GenerateSkyCalcWeatherFile(const std::string& prototypeFile, const std::string& sourceWeatherFile,
                                   const std::string& processingFolder, const std::string& programText,
                                   int debugFlag, int& errors);
    const std::string& GetLastGenerationError() const { return m_lastGenerationError; }
    // ---- Measure analyses (src/measure_analysis.cpp) ---------------------------
    //
    // Checks that the building database holds the DEERProto type; 1 when so.
    int InitializeMeasureAnalysisDBIDs(int flag);
    // The ruleset whose lists, named after the measures, apply them (a rule
    // text or a compiled ruleset; read into this object's rule processor).
    // 0 with GetLastRulesetError() when it cannot be read.
    int SetMeasureRulesetFile(const std::string& path) {
        int ok = 0;
        return Kv_RuleProcRead(path, 1, &ok);
    }
    // Runs of the launcher at once (0: this process's cores).
    void SetParallelRuns(int n) { m_parallelRuns = n; }
    // The cancel flag of the last measure analysis: set when the user
    // cancelled one of its runs (the program's runner reports it), cleared
    // when the next analysis starts. A cancelled analysis counts no error.
    bool MeasureAnalysisCancelled() const { return m_measureCancelled; }
    // One analysis: the prototype (prototypeFolder + prototype) copied into
    // the processing folder as "<acronym> - Baseline.inp", the measure's
    // list applied to its model and written as "<acronym> - <measure>.inp",
    // both run side by side on the weather folder's weatherFile, their BEPS
    // figures appended to resultsFile (header first when new), a line to
    // logFile; with hourlyFile named, each run's hourly results
    // (KvLib_ExportHourlyResults) appended to it after a line "Run,<run>".
    // On success DEERProto's BaseChars, MeasureChars, CodeBaseChars
    // and the second elements of FinalResultMsg and AbvCodeResultMsg are
    // set. The arguments the analysis does not use are taken as given.
    // errors: the count; answers 1 without errors.
    int PerformMeasureAnalysis(int a, const std::string& region, const std::string& buildingType,
                               const std::string& vintage, int allowHVACResize, const std::string& measure,
                               const std::string& prototype, int sizingRunReqd, int hvacSizesSpecified,
                               int resizeAllHVAC, int codeBaselineFlag, int rptCodeBaseline, int simulateMeasure,
                               const std::string& weatherFile, const std::string& runAcronym,
                               const std::string& prototypeFolder, int kelvoVersion, const std::string& engineFolder,
                               const std::string& refrigerationEngineFolder, const std::string& weatherFolder,
                               const std::string& ratesFolder, const std::string& processingFolder,
                               const std::string& logFile, const std::string& resultsFile,
                               const std::string& hourlyFile, const std::string& text1, int fileStorageOption,
                               const std::string& versionText, int b, int c, const std::string& text2, int debugFlag,
                               int& errors);
    // The analyses of a batch file (CSV: a header naming the DEERProto
    // fields, at least Prototype, Measure and WeatherFile, then one analysis
    // a line), all their runs side by side; a damaged line is an error
    // naming the file and line, the others still run. One results line per
    // analysis that finished; the log lists each and the errors.
    int BatchProcessMeasureAnalysis(int a, const std::string& batchFile, const std::string& prototypeFolder,
                                    const std::string& engineFolder, const std::string& refrigerationEngineFolder,
                                    const std::string& weatherFolder, const std::string& ratesFolder,
                                    const std::string& processingFolder, const std::string& logFile,
                                    const std::string& resultsFile, const std::string& hourlyFile,
                                    int fileStorageOption, const std::string& versionText, int debugFlag, int& errors);
    const tesmar::measures::Analysis& GetLastAnalysis() const { return m_lastAnalysis; }
    const std::string& GetLastAnalysisError() const { return m_lastAnalysisError; }

    // The launcher program the prototype runs use (default: "runnagate"
    // beside the running program).
    static void SetLauncherProgram(const std::string& path);
    static std::string LauncherProgram();

    // ---- Compliance reports (src/compliance_report.cpp) -------------------------
    //
    // The built-in compliance report of the last analysis as a PDF file: the
    // project and ruleset (name, code-version label, date, program version),
    // the result lines C-RESULT-1..5 of the compliance component, the budget
    // and proposed energy use by end use with their totals, difference and
    // percentage (TDV rows too when the code version is above 2). Kind 9 adds
    // the incentive amounts, kind 10 the green-building measures of the crv*
    // variables. Written to "<file>.part" and renamed when whole: 1 then,
    // else 0 with GetLastReportError().
    int WriteComplianceReport(const std::string& file, int kind);
    // The report laid out by a PDF report definition file for the project
    // (its path); *ok gets 1 when the report was written, else 0 with
    // GetLastReportError() naming the file, line and cause (nothing is
    // written then). The answer is *ok.
    int LoadAndGeneratePDFFile(const std::string& definitionFile, const std::string& projectPath, int* ok);
    const std::string& GetLastReportError() const { return m_lastReportError; }
    // The path of the last report written.
    const std::string& GetLastReportFile() const { return m_lastReportFile; }
    // The report's date (tests fix it) and the program version it names.
    void SetReportClock(std::function<std::time_t()> clock) { m_reportClock = std::move(clock); }
    void SetReportProgramVersion(const std::string& s) { m_reportProgramVersion = s; }
    // The report file of a project: its path cut at the last '.', then
    // " ECW" when incentive is exactly 1; else, unless noSuffix, " Lk" when
    // the report-definition setting is "Pemvar" (any case), or " T24" when
    // the setting is empty and the ruleset file path holds "Title24"; then
    // " Rpt.pdf".
    static std::string ComplianceReportFileName(const std::string& projectPath, int incentive, bool noSuffix,
                                                const std::string& setting, const std::string& rulesetPath);
    // The kind of the built-in report for a setting: the code version, 10
    // for "Pemvar", 9 for "ECW" and, with an empty setting, 9 when the
    // incentive ruleset is active (any case for the words).
    static int ComplianceReportKind(const std::string& setting, int codeVersion, bool incentiveActive);
    // Whether the setting names a definition file (not empty, "Pemvar" or "ECW").
    static bool IsReportDefinitionFile(const std::string& setting);

    // The folder of the report graphics.
    void SetReportGraphicsPath(const std::string& s) { m_reportGraphicsPath = s; }
    const std::string& GetReportGraphicsPath() const { return m_reportGraphicsPath; }
    // The library file an engine library name stands for (empty when none is
    // installed in the folders given).
    static std::string FindLibrary(const std::string& name, const std::vector<std::string>& folders);

    std::string m_ruleSetID, m_ruleSetVersion, m_screensFile, m_toolTipsFile;
    std::vector<std::string> m_codeVersionLabels;
    std::vector<std::uint16_t> m_codeVersionValues, m_codeVersionDisplayFlags;
    std::string m_codeVersionRVName, m_codeVersionVetraKey;
    int m_userLibIndex = 0;
    int m_language = 0;
    std::string m_reportGraphicsPath;
    int m_codeVersion = -1;
    std::string m_lastRulesetError;
    std::string m_projectPath;
    std::string m_kelvoPath;
    std::string m_lastGenerationError;
    std::string m_lastReportError, m_lastReportFile, m_reportProgramVersion;
    std::function<std::time_t()> m_reportClock;
    struct PreparedAnalysis;
    void PrepareAnalysis(PreparedAnalysis& p, const std::string& prototypeFolder, const std::string& processingFolder);
    int RunAnalyses(std::vector<PreparedAnalysis>& analyses, const std::string& weatherFolder,
                    const std::string& resultsFile, const std::string& hourlyFile, const std::string& versionText,
                    std::ofstream& log, int& errors);
    bool RulesetHasList(const std::string& name) const {
        for (const std::string& n : GetRuleListNames())
            if (n == name) return true;
        return false;
    }
    bool m_measureDBIDsReady = false;
    int m_parallelRuns = 0;
    bool m_measureCancelled = false;
    std::string m_measureRunTitle;
    tesmar::measures::Analysis m_lastAnalysis;
    std::string m_lastAnalysisError;
    std::shared_ptr<tesmar::RuleSupport> m_rules;
    std::shared_ptr<tesmar::ComplianceState> m_compliance;
    ComplianceRunFlags m_runFlags;
    void (*m_defaultSymbols)(CKelvoBaseClass*, int, int) = nullptr;
    // The loaded ruleset's range checks (set when a ruleset is read).
    int (*m_rangeCheck)(CKelvoBaseClass*, int, float, std::string&) = nullptr;
};

// ---- Hourly results export --------------------------------------------------------

// Writes every hourly series of the run at runPath (path without extension:
// its hourly files runPath + ".lin" and ".sin") to runPath + " - Hourly
// Results.csv", CR LF, C locale: line 1 versionText, line 2 runPath, line 3
// "Month", "Day", "Hour" and one cell per series "<component or BUILDING> -
// <description> (<unit>)" (descriptions from the hourly-variable dictionary of
// engineFolder's HDRFIL.BIN, English unit labels), then one line per hour the
// files hold: month, day, hour 1-24 and the values (%g). The file is written
// under a temporary name and renamed when complete. On success: 1, the
// written path and the series titles in textList; else 0, errorText naming
// the run (and the file and record of a damaged hourly file) and no file.
// The trailing arguments are accepted for the callers and not used.
int KvLib_ExportHourlyResults(const std::string& engineFolder, const std::string& runPath,
                              const std::string& versionText, std::string& writtenPath,
                              std::vector<std::string>& textList, std::string& errorText,
                              const float* values = nullptr, int valueCount = 0, const int* indexes = nullptr,
                              int indexCount = 0, int flags = 0);

// ---- PDF objects ---------------------------------------------------------------------

struct PDFPosition {
    float x = 0, y = 0;
    PDFPosition() = default;
    PDFPosition(float px, float py) : x(px), y(py) {}
};

struct PDFRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class CPDFFile;

class CPDFObject : public platform::Object {
public:
    CPDFObject() = default;
    CPDFObject(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, int value = 0)
        : m_parent(parent), m_rect(rect), m_position(position), m_value(value) {}
    void SetStrokeColors(float r, float g, float b) {
        m_stroke[0] = r;
        m_stroke[1] = g;
        m_stroke[2] = b;
    }
    void SetFillColors(float r, float g, float b) {
        m_fill[0] = r;
        m_fill[1] = g;
        m_fill[2] = b;
    }
    CPDFObject* m_parent = nullptr;
    PDFRect m_rect;
    PDFPosition m_position;
    int m_value = 0;  // line width, maximum length or style, by class
    float m_fill[3] = {0, 0, 0};
    float m_stroke[3] = {0, 0, 0};
};

class CPDFData : public platform::Object {
public:
    static constexpr int kNumeric = 2;
    CPDFData() = default;
    CPDFData(int dataType, double value) : m_dataType(dataType), m_value(value) {}
    void SetStrokeColors(float r, float g, float b) {
        m_stroke[0] = r;
        m_stroke[1] = g;
        m_stroke[2] = b;
    }
    int GetDataType() const { return m_dataType; }
    double GetNumericData() const { return m_dataType == kNumeric ? m_value : -1; }
    int m_dataType = 0;
    double m_value = 0;
    float m_stroke[3] = {0, 0, 0};
};

class CPDFSection : public CPDFObject {
public:
    explicit CPDFSection(CPDFFile* file) : m_file(file) {}
    CPDFFile* m_file;
    int m_first = 0, m_second = 0;
};

class CPDFString : public CPDFObject {
public:
    CPDFString(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position)
        : CPDFObject(parent, rect, position) {}
};

class CPDFLine : public CPDFObject {
public:
    CPDFLine(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, int lineWidth)
        : CPDFObject(parent, rect, position, lineWidth) {}
};

class CPDFEditBox : public CPDFObject {
public:
    CPDFEditBox(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, int maxLength)
        : CPDFObject(parent, rect, position, maxLength) {}
    int m_fifteen = 15;
};

class CPDFCheckBox : public CPDFObject {
public:
    CPDFCheckBox(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, int style)
        : CPDFObject(parent, rect, position, style) {}
    int m_first = 1, m_second = 1;
};

class CPDFTable : public CPDFObject {
public:
    CPDFTable(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, int style)
        : CPDFObject(parent, rect, position, style) {}
    std::vector<int> m_columns;
    std::vector<CPDFObject*> m_cells;
    int m_one = 1, m_rows = 0, m_current = 0;
};

class CPDFImage : public CPDFObject {
public:
    CPDFImage(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, const std::string& fileName,
              float scale)
        : CPDFObject(parent, rect, position), m_fileName(fileName), m_scale(scale) {}
    std::string m_fileName;
    float m_scale;
};

class CPDFGroup : public CPDFObject {
public:
    CPDFGroup(CPDFObject* parent, const PDFRect& rect, const PDFPosition& position, int style)
        : CPDFObject(parent, rect, position, style) {}
    std::string m_title, m_subtitle;
    std::vector<int> m_first, m_second;
};
