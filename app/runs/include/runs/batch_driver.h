// The batch driver: reads a batch directives file twice (a check pass and a
// processing pass), loads its modification tables, hands every active record
// of a simulation batch to the record processing, builds a glass library for
// a window-library batch and ends with a summary. Qt-free: everything it
// shows or asks goes through a BatchHost, so every path runs headless.
//
// Directives file: values one after the other (line ends mean nothing), ';'
// comment lines; first section "version[, type]", second section the table
// lists (or the four window-library entries), then records each starting
// with a flag (1 active, -1 ends the file, anything else skipped).
#pragma once

#include "runs/batch_mod_table.h"
#include "runs/slurm_batch.h"

#include <functional>
#include <string>
#include <vector>

namespace util {
class CZqFileException;
class CZqTextFile;
}

namespace runs {

enum BatchType { kBatchSimulation = 0, kBatchWindowLibrary = 1 };

// One record of a simulation batch as read from the file.
struct BatchSimulationRecord {
    int flag = 0;
    int recordLine = 0;  // the record-line counter of the pass (1-based)
    std::string source, target, ruleset;
    std::vector<int> orlimoRows;  // one per loaded building-database table, -1 none
    int wizardFlag = 0;
    std::vector<int> vetraRows;   // one per loaded input-language table, -1 none
    std::string analysis, outputs;
};

// The window-library generation's inputs.
struct WindowLibraryRequest {
    std::string reportFile, libraryFile, libraryName, units;
    std::vector<std::string> categories, entryNames, descriptions1, descriptions2;
};

class CBatchDriver;

// What the driver needs of the program around it.
class BatchHost {
public:
    virtual ~BatchHost() = default;
    // A message box with the program title; answers platform::IDOK/IDYES/IDNO.
    virtual int Message(const std::string& text, unsigned style) = 0;
    virtual bool HasDocument() = 0;
    virtual std::string DocumentPath() = 0;
    // The save prompt (Yes/No/Cancel wording); false when the user cancelled.
    virtual bool PromptSaveModified() = 0;
    virtual bool IsDocumentModified() = 0;
    virtual void SetDocumentModified(bool modified) = 0;
    // 0 suspends the views' drawing, 1 allows it.
    virtual void SetViewDrawing(int flag) = 0;
    virtual bool OpenDocumentFile(const std::string& path) = 0;
    // The progress window, made the current batch window.
    virtual void CreateProgressWindow(const std::string& title, bool smooth, const std::string& statusLabel,
                                      const std::string& logPath, const std::string& abortText) = 0;
    // LogBatchProgress: non-zero when the user aborted.
    virtual int Log(const std::string& text, int steps) = 0;
    virtual void SetProgressRange(int lower, int upper, int step) = 0;
    // Clears the current batch window and hides it (end of a batch).
    virtual void HideProgressWindow() = 0;
    // Clears the current batch window and destroys it (early end).
    virtual void DestroyProgressWindow() = 0;
    virtual void RedrawFrame() {}
    // The reading error's report box.
    virtual void ReportFileException(const util::CZqFileException& e, const char* title);
    // [preferences] BatchDebugID and [paths] ProjectPath (absolute).
    virtual int BatchDebugID() { return 0; }
    virtual std::string ProjectsRoot() { return std::string(); }
    // Processes one active record of a simulation batch in pass 2, adding to
    // the driver's totals (ProcessSimulationRecord, batch_record.h).
    virtual void ProcessBatchRecord(CBatchDriver& driver, const BatchSimulationRecord& record);

    // --- What one record needs of the program (batch_record.h) -------------
    // The defaults are a program without a document: every step that needs
    // one fails with a message, nothing is run.
    // The program-wide new-project mode (1 wizard, 2 plain).
    virtual void SetNewProjectMode(int mode) { (void)mode; }
    // CZq2Doc::InitNewProject (name, folder with its separator, batch).
    virtual bool InitNewProject(const std::string& name, const std::string& folder) {
        (void)name;
        (void)folder;
        return false;
    }
    // CZq2Doc::SaveProject (path, with the input file).
    virtual bool SaveProject(const std::string& path, bool withInputFile) {
        (void)path;
        (void)withInputFile;
        return false;
    }
    // The document's path (empty: untitled), never added to the recent files.
    virtual void SetDocumentPath(const std::string& path) { (void)path; }
    // [paths] CompliancePath, absolute, with its separator at the end.
    virtual std::string CompliancePath() { return std::string(); }
    // Makes the ruleset file the project's compliance rules and loads it.
    virtual bool LoadComplianceRuleset(const std::string& name, const std::string& path, std::string& error) {
        (void)name;
        (void)path;
        error = "compliance rulesets cannot be loaded here";
        return false;
    }
    // The wizard steps (building wizard, measure wizard, rule lists).
    virtual bool InitBuildingWizard(const std::string& name, int wizardType) {
        (void)name;
        (void)wizardType;
        return true;
    }
    virtual void InitEEMWizard() {}
    virtual bool ValidateEEMRuns(std::string& message) {
        (void)message;
        return true;
    }
    virtual void EvalRuleList(const std::string& name) { (void)name; }
    virtual void PerformPostWizardTweaks() {}
    virtual bool EvalPostWizardRulelists() { return true; }
    // [preferences] WritePostWizOrlimoDetails.
    virtual int WritePostWizOrlimoDetails() { return 0; }
    // StoreProgramVersion and the building database's project file.
    virtual void WriteOrlimoDetails(const std::string& path) { (void)path; }
    // The input-language model allows fewer than one occurrence of command 1.
    virtual bool InputModelLacksProject() { return false; }
    virtual void ReloadInputFile(const std::string& path) { (void)path; }
    virtual bool GenerateVetraInputFromWizardData(const std::string& inputPath, std::string& message) {
        (void)inputPath;
        message.clear();
        return false;
    }
    virtual void EnableActionButton(int id, bool enable) {
        (void)id;
        (void)enable;
    }
    // The run driver in batch mode.
    struct RunRequest {
        int runCount = 1;
        bool measureRuns = false;
        int runsToSimulate = 1;
        int hourlyExportFlags = 0;
        int record = 0, records = 0;
    };
    struct RunOutcome {
        std::string message;
        int succeeded = 0, failed = 0, aborted = 0;
    };
    virtual void RunSimulations(const RunRequest& request, RunOutcome& outcome) {
        (void)request;
        outcome.message = "Simulations cannot be run here.";
        outcome.failed = 1;
    }
    // The cluster runner: the runs the last RunSimulations handed over to the
    // cluster instead of running them (0 on this computer); a record whose
    // runs were handed over is left to the collecting job with its details;
    // at the end of pass 2 the hand-over of every such run (tables, scripts,
    // submission), answering the summary's line ("" when nothing was handed).
    virtual int HandedOverRuns() { return 0; }
    virtual bool AcceptsTarget(const std::string& path, std::string& why) {
        (void)path;
        (void)why;
        return true;
    }
    virtual void DeferRecord(const SlurmRecord& record) { (void)record; }
    // The totals are those of the records already finished.
    virtual std::string HandOverDeferredRuns(int succeeded, int failed, int aborted) {
        (void)succeeded;
        (void)failed;
        (void)aborted;
        return std::string();
    }
    virtual void ResetVisExportCounts() {}
    virtual void GetVisExportCounts(int& sites, int& records) { sites = records = 0; }
    // CMainFrame::RunComplianceAnalysis in batch mode.
    virtual bool RunComplianceAnalysis(std::string& message, bool incentiveProgramme) {
        (void)incentiveProgramme;
        message = "Compliance analysis is not available.";
        return false;
    }
    // Result files: the engine folder ([paths] KelvoPath), the result reader
    // (KvR_GetSingleResult by default), the compliance results in memory,
    // the local time of a CumCSV row ("%m/%d/%y @ %H:%M").
    virtual std::string EngineFolder() { return std::string(); }
    virtual int GetSingleResult(const std::string& listDir, const std::string& runBase, int resultId, float* values,
                                int count);
    virtual bool ComplianceResult(const std::string& name, float& value) {
        (void)name;
        (void)value;
        return false;
    }
    virtual std::string LocalTimeText();
    // Generates the window library; the number of entries written, or -1
    // when the program cannot generate window libraries.
    virtual int GenerateWindowLibrary(const WindowLibraryRequest& request,
                                      const std::function<int(const std::string&, int)>& progress) {
        (void)request;
        (void)progress;
        return -1;
    }
};

// A host that shows nothing and answers every question safely: a project
// is open and saved, every log call goes on (fuzzing, timings).
class QuietBatchHost : public BatchHost {
public:
    int Message(const std::string& text, unsigned style) override;
    bool HasDocument() override { return true; }
    std::string DocumentPath() override { return std::string(); }
    bool PromptSaveModified() override { return true; }
    bool IsDocumentModified() override { return false; }
    void SetDocumentModified(bool) override {}
    void SetViewDrawing(int) override {}
    bool OpenDocumentFile(const std::string&) override { return true; }
    void CreateProgressWindow(const std::string&, bool, const std::string&, const std::string&,
                              const std::string&) override {}
    int Log(const std::string&, int) override { return 0; }
    void SetProgressRange(int, int, int) override {}
    void HideProgressWindow() override {}
    void DestroyProgressWindow() override {}
    void ReportFileException(const util::CZqFileException&, const char*) override {}
};

class CBatchDriver {
public:
    CBatchDriver(BatchHost& host, std::string directivesPath, std::string logPath, std::string resultsPath);
    ~CBatchDriver();

    // The whole batch; 0 when it ended before its summary, 1 otherwise.
    int Run();

    // For the record processing.
    BatchHost& Host() { return host_; }
    CBatchRunModData& ModData() { return modData_; }
    int Log(const std::string& text, int steps);
    bool Aborted() const { return abort_ != 0; }
    void SetAbort(int abort) { abort_ = abort; }
    void AddTotals(int succeeded, int failed, int aborted) {
        succeeded_ += succeeded;
        failed_ += failed;
        aborted_ += aborted;
    }
    std::string& RecordError() { return recordError_; }
    const std::string& DirectivesPath() const { return directivesPath_; }
    const std::string& DirectivesFolder() const { return directivesFolder_; }
    const std::string& ProjectsRoot() const { return projectsRoot_; }
    const std::string& LogPath() const { return logPath_; }
    const std::string& ResultsPath() const { return resultsPath_; }
    const std::string& StartingProjectPath() const { return startPath_; }
    int DebugLevel() const { return debugLevel_; }
    // Logs the summary's heading and its non-zero totals; answers their text.
    std::string LogTotals();
    // The collecting job's driver has no pass of its own to read it in.
    void SetDebugLevel(int level) { debugLevel_ = level; }
    int FileVersion() const { return version_; }
    int Type() const { return type_; }
    int Pass() const { return pass_; }
    int RecordLines() const { return recordLines_; }
    int ActiveRecords() const { return activeRecords_; }
    int ProcessedRecords() const { return processed_; }
    int Succeeded() const { return succeeded_; }
    int Failed() const { return failed_; }
    int AbortedRuns() const { return aborted_; }
    // The summary text last shown (tests).
    const std::string& SummaryText() const { return summary_; }
    // The final section ended without its -1 flag (nothing was processed).
    bool EndedWithoutTerminator() const { return missingTerminator_; }

private:
    void ReadFirstSection();
    bool ReadSecondSection();
    bool ReadFinalSection();
    int EndOfBatch();
    int EarlyEnd(const std::string& text);

    BatchHost& host_;
    std::string directivesPath_, logPath_, resultsPath_;
    std::string directivesFolder_, projectsRoot_, startPath_;
    std::unique_ptr<util::CZqTextFile> file_;
    int version_ = 0, type_ = kBatchSimulation, pass_ = 0;
    int recordLines_ = 0, activeRecords_ = 0, processed_ = 0;
    int orlimoTables_ = 0, vetraTables_ = 0;
    CBatchRunModData modData_;
    WindowLibraryRequest library_;
    int succeeded_ = 0, failed_ = 0, aborted_ = 0;
    int abort_ = 0;
    int debugLevel_ = 0;
    bool missingTerminator_ = false;
    std::string recordError_;
    std::string summary_;
};

// The ordinal suffix index of a count (group 36 of the UI strings): the
// count's last digit, but 0 ("th") for counts ending in 11, 12 and 13.
int BatchOrdinalIndex(int count);
// A path of a batch file is absolute when it starts with a separator ('\'
// or '/') or a drive letter and a colon.
bool IsAbsoluteBatchPath(const std::string& path);
// The folder part of a path, up to and including its last '\' or '/'.
std::string BatchFolderOf(const std::string& path);
// The path with its backslashes as this platform's separators.
std::string BatchLocalPath(const std::string& path);

}  // namespace runs
