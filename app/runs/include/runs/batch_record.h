// One record of a simulation batch: the 16 steps that open or create its
// project, apply its modifications, run its analysis and append its result
// rows, and the two result files a record can append to (the Title-24
// results file beside the batch log and the cumulative results file).
// Qt-free: the document, the runs and the results are reached through the
// driver's BatchHost.
#pragma once

#include <string>

namespace runs {

class CBatchDriver;
struct BatchSimulationRecord;

// Resolves a project name of a directives file against the projects root.
// Both outputs are emptied first; 0 for "new" (any case), else 1.
//   "Small"             -> root + "Small\Small.zq2", project "Small"
//   "Offices\Small"     -> root + "Offices\Small.zq2"
//   "C:\Runs\Case1", "\Runs\Case1", "/Runs/Case1"  -> absolute, no root
//   "Case1.zq2"         -> as "Case1" (the extension is not doubled)
// Slashes count as backslashes; the path keeps backslashes (BatchLocalPath
// makes it this platform's).
int ResolveBatchProjectPath(const std::string& root, const std::string& name, std::string& path,
                            std::string& projectName);

// The analysis command's code: "no" 0, "Simulate" 1, "SimWizard" 2,
// "SimEEMs" 3, "Compliance" 4, "ECW" 5 (any case); 6 when unrecognised.
int BatchAnalysisCode(const std::string& command);

// The path up to, not including, its last dot (the whole path without one).
std::string BatchRunBase(const std::string& targetPath);
// The Title-24 results file of a batch log: the log path up to its last dot
// followed by " T24.csv"; a log path without a dot is followed by it whole.
std::string BatchT24Path(const std::string& logPath);

// Processes one active record (pass 2), adding to the driver's totals.
void ProcessSimulationRecord(CBatchDriver& driver, const BatchSimulationRecord& record);

// The two result writers of step 15 (called by ProcessSimulationRecord; public
// for tests). targetPath is the record's resolved project path (this
// platform's separators). Errors go to the driver's record error text or the
// host's report boxes, never out of these calls.
void WriteBatchT24Results(CBatchDriver& driver, const std::string& targetName, const std::string& targetPath);
void WriteBatchCumCSVResults(CBatchDriver& driver, int recordLine, const std::string& targetPath);

}  // namespace runs
