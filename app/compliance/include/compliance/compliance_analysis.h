// The compliance analysis as the program runs it: the driver of one
// analysis (one pass, or the code and incentive passes of an incentive
// analysis) over a host that stands for the program (dialogs, document,
// engine support), the required-input pre-check with its flagged inputs,
// and the rules of the missing-inputs dialog. Qt-free.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CKelvoBaseClass;

namespace compliance {

// What the engine-support analysis receives (the 19 arguments in order).
struct AnalysisCall {
    std::string projectFolder;   // up to and including the last separator
    std::string inputFile;       // the project file name with ".inp"
    std::string engineFolder;
    std::string weatherFolder;
    std::string stepLabel;       // (10, 200 + pass) in an incentive analysis
    std::string baselineName;
    std::string versionText;
    std::string reportDefinition;
    int firstPass = 1;
    int finalStep = 999;
    int debug = 0;
    std::vector<int> flags;      // 150 command flags, or none
    int commandCount = 0;
};

// The program as the driver sees it. The program's own is made by
// MakeProgramAnalysisHost (compliance_analysis_program.h); tests script one.
class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;
    virtual void EnableActionButton(bool enable) = 0;
    virtual std::string ProjectPath() = 0;
    virtual bool OptionsDialog() = 0;                 // IDOK
    virtual bool PromptSaveModified() = 0;
    virtual void PrepareLauncher() = 0;               // once per program run
    virtual int ReviewInput() = 0;                    // problems found
    virtual void ClearStatus() = 0;
    virtual void ReportRunMessage(bool batch, std::string& log, const std::string& text) = 0;
    virtual bool RulesetActive() = 0;
    virtual bool AnalysisEnabled() = 0;               // [preferences] EnableComplianceAnalysis
    // The Pemvar edition needs a compliance component (command 93) and sets
    // the measure ruleset variables first.
    virtual bool PemvarEdition() { return false; }
    virtual int ComplianceComponents() { return 1; }
    virtual void SetupMeasureRulesetVariables() {}
    virtual bool PartialEnabled() = 0;                // [preferences] EnablePartialCompAnalysis
    virtual bool BypassPrompts() = 0;                 // [preferences] BypassCompAnalysisPrompts
    virtual bool ReportDuration() = 0;                // [preferences] ReportT24Duration
    virtual bool DeleteSizingRuns() = 0;              // [preferences] DeleteT24SizingRuns
    virtual bool Debug() = 0;                         // [preferences] DebugCompliance
    virtual bool DeleteIncentiveSizingRuns() { return true; }  // [preferences] DeleteECWSizingRuns
    // The call's texts from the project path.
    virtual void SplitProjectPath(const std::string& path, AnalysisCall& call) = 0;
    virtual std::string WeatherFolder() = 0;
    virtual std::string BaselineName() = 0;
    virtual std::string VersionText() = 0;
    virtual std::string UIText(int group, int index) = 0;
    virtual int StepDialog() = 0;                     // the final step chosen
    // The analysis-debugging use of the input details dialog: true when
    // closed with OK and at least one command ticked (flags and count set).
    virtual bool DetailsDialog(std::vector<int>& flags, int& commandCount) = 0;
    virtual void SetComplianceRunOptions(float passCode, bool bypass) = 0;
    virtual void RestoreComplianceRunOptions() = 0;
    virtual bool GetComplianceResultValues(std::vector<float>& values) = 0;
    virtual bool SetT24ComplianceResultValues(const std::vector<float>& values) = 0;
    virtual bool PreCheck(const AnalysisCall& call, bool interactive, bool& complianceOnly, std::string& message,
                          int& resultCode) = 0;
    virtual int Perform(const AnalysisCall& call, std::string& message) = 0;  // the result code
    // The runs of the last analysis into the project's results index, each
    // named with runPrefix before its name (the sizing runs left out and
    // their files deleted when asked).
    virtual void RegisterComplianceRuns(bool batch, std::string& log, bool deleteSizingRuns, const std::string& runPrefix) = 0;
    virtual long ErrorCount() = 0;
    virtual void ShowErrorList() = 0;
    // A message box with the program title as caption (platform styles).
    virtual int MessageBox(const std::string& text, unsigned style) = 0;
    virtual double Seconds() = 0;                      // a monotonic clock
    virtual void CompletionDialog(const std::string& path, bool reinitialise, bool incentive) = 0;
    virtual void Reopen(const std::string& path) = 0;
};

// The report-definition setting (the program's copy of [files]
// PDFDefinitionFile, shell::g_strPDFDefinition; "ECW" only during an
// incentive pass).
std::string& ReportDefinitionSetting();

// The 71 results of a code pass, in GetComplianceResultValues' order; t24:
// the names the incentive pass reads them under ("T24" after the prefix
// brv, prv, brvTDV, prvTDV or brvSrc).
std::vector<std::string> ComplianceResultNames(bool t24);

// The compliance component's five run keywords for a pass (run id above 0:
// the incentive programme's run) from the project's ComplianceOutput,
// CompAnalysisType, CompLEEDReport and CompLEEDRptEnable: each a value, or
// its default back (restore).
struct ComplianceRunKeyword {
    std::string keyword;
    float value = 0;
    bool restore = false;
};
std::vector<ComplianceRunKeyword> ComplianceRunKeywords(float runId, int complianceOutput, int compAnalysisType,
                                                        int leedReport, int leedEnable);

// What registering an analysis's runs does with each run: the extensions
// of its files deleted (lower case; the upper-case twins go too) and
// whether it joins the results index. Only an analysis of 2 or 4 runs
// deletes files; its runs 0 and 2 (the design-day runs) lose every result
// file and stay out of the index when sizing runs are deleted.
struct ComplianceRunPlan {
    std::vector<std::string> deletedExtensions;
    bool indexed = true;
};
std::vector<ComplianceRunPlan> PlanComplianceRunRegistration(size_t runCount, bool deleteSizingRuns);

// One analysis. FALSE only after a fatal result code (below -1).
bool RunComplianceAnalysis(AnalysisHost& host, std::string& log, bool batch, bool incentive);

// The text of the Ecowend command when no incentive ruleset is loaded.
std::string EcowendUnavailableText(AnalysisHost& host, bool wizardProject, bool rulesetActive);

// Whether the Ecowend command analyses the project's measure or parametric
// runs (through Perform Simulation) instead of the building as it stands:
// wizard and detailed mode both count as on unless the interface mode is
// enforced, then they follow the project's mode (0 wizard, 1 detailed, -1
// unreadable); measures count in wizard mode, parametric runs in detailed
// mode.
bool EcowendAnalysesRuns(bool enforceInterfaceMode, int interfaceMode, int measureCount, int parametricRunCount);

// One run of a measure series analysed for the incentive programme (in
// place of its launch): the code pass on the run's building, the building
// read again, the code pass's results handed to the incentive pass, the
// incentive pass; each pass's runs registered under the run's name.
struct IncentiveRunCall {
    std::string projectFolder, inputFile, engineFolder, weatherFolder;
    std::string caption, runName;
    bool logFlag = false, firstRun = false, bypass = false;
    // The run's building back in the model (false: failed, reported).
    std::function<bool()> restoreBuilding;
};
// 0 finished, 1 failed (reported), 2 cancelled.
int AnalyseIncentiveRun(AnalysisHost& host, const IncentiveRunCall& run, std::string& log);

// ---- The required-input pre-check ---------------------------------------------------

// The flagged inputs of one check.
class CFlaggedKeywordData {
public:
    explicit CFlaggedKeywordData(CKelvoBaseClass& base) : m_base(base) {}
    // FALSE when an entry had an unknown kind (it is left out).
    bool Load(bool complianceOnly);
    // FALSE when some entry is invalid (its values stay unread).
    bool ReadCurrentValues();
    // Entry -1: every listed entry. The number installed, or minus the
    // number that could not be installed. store(entry) performs the model's
    // follow-up (the program's frame); none: nothing is installed.
    int InstallDefaults(const std::function<bool()>& afterStore, int entry);
    int DefaultKind(int i) const;  // 0 none, 1 value, 2 expression
    bool Valid(int i) const;
    int Count() const { return static_cast<int>(dbids.size()); }

    std::vector<long> dbids, references;
    std::vector<int> kinds;
    std::vector<std::string> shortTexts, longTexts;
    std::vector<float> defaults;
    std::vector<std::string> expressions;
    std::vector<long> status, reserved;
    std::vector<std::string> texts;
    std::vector<int> listed[2];        // entry indices of kind 1 and kind 2
    std::vector<int> listedDefault[2]; // their default kinds
    int withDefault[2] = {0, 0};
    bool complianceOnly = false;

private:
    CKelvoBaseClass& m_base;
};

// The dialogs and program steps of the pre-check.
class PreCheckHost {
public:
    virtual ~PreCheckHost() = default;
    virtual int CompAnalysisType() = 0;                  // 1 compliance only, 2 permit
    // Stores the type in CompAnalysisType and C-ANALYSIS-TYPE.
    virtual void StoreAnalysisType(int type) = 0;
    // The missing-inputs dialog: 0 cancel, 1, 2 go on, 3 view/specify.
    virtual int MissingInputsDialog(CFlaggedKeywordData& data, bool& defaultsInstalled) = 0;
    // The tree dialog: true on Continue; specified: inputs given in it.
    virtual bool TreeDialog(CFlaggedKeywordData& data, int& specified) = 0;
    virtual void FileSaveAs() = 0;
    virtual void ResetErrFileFlags() = 0;
    virtual int ExpressionDumpOption() = 0;
};

bool PreComplianceAnalysisCheck(CKelvoBaseClass& base, PreCheckHost& host, const AnalysisCall& call,
                                bool interactive, bool& complianceOnly, std::string& message, int& resultCode);

// The list lines of the listed entries, by kind with their headings.
std::string FlaggedListText(const CFlaggedKeywordData& data, bool debug);
// " (keyword NAME[n]) " (the list, with debug) or " (NAME) " (the tree,
// always); empty when not shown or the keyword's name is unknown.
std::string KeywordPart(int dbid, bool debug, bool always);

// The missing-inputs dialog's texts and button set.
std::string MissingInputsHeader(int c1, int c2);
std::string MissingInputsListLine(int number, const std::string& typeName, const std::string& component,
                                  const std::string& shortText, const std::string& keywordPart, float defaultValue,
                                  const std::string& expression);
struct ButtonSet {
    int position1 = 0, position2 = 0;   // action codes (0 none)
    int text1 = 0, text2 = 0;           // UI string (10, n); 0 blank
};
ButtonSet ChooseButtonSet(bool complianceOnly, int c1, int c2, int w1, int w2, bool install);

}  // namespace compliance
