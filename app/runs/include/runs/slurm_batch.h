// The Slurm backend of batch processing: the prepared runs of a batch are
// written as a run table ("runs.tsv"), a record table ("records.tsv") and a
// settings table ("batch.tsv") into the batch's cluster folder, with an array
// job ("array.sh", one task per run) and a collecting job ("collect.sh",
// "termova --collect-batch runs.tsv"). The scripts hold no name of a
// project, run or file: every path reaches them as data read from the tables
// with `IFS=$'\t' read -r` and is passed as a quoted argument. Qt-free.
#pragma once

#include <string>
#include <vector>

namespace runs {

// One run handed over to the cluster.
struct SlurmRun {
    int index = 0;             // the array task id (0 ..)
    int record = 0;            // the batch record it belongs to (1 ..)
    std::string runFolder;     // with its trailing separator
    std::string runFile;       // the run's standard file name (".STD"), in runFolder
    std::string weatherPath;
    std::string engineFolder;
};

// One record whose steps after the launch are left to the collecting job.
struct SlurmRecord {
    int record = 0, records = 0;  // "record %d of %d"
    int line = 0;                 // the record's number in the directives file
    std::string target;           // the record's target as the log shows it
    std::string targetName, targetPath, outputs;
    std::string title;            // the project's name in its results index
    std::string runName;          // "Baseline Design" or the measure name
    std::string error;            // a record error met during its preparation
};

struct SlurmBatch {
    std::string folder;           // the cluster folder, with its trailing '/'
    std::string logPath, resultsPath, directivesPath;
    std::string runnagatePath, termovaPath;
    std::string jobName = "termova-batch";
    int maxRunning = 0;           // [preferences] SlurmMaxRunning, 0 = no limit
    int debugLevel = 0;
    // The totals of the records finished before the hand-over (their
    // failures at preparation), which the collecting job's summary adds to.
    int succeeded = 0, failed = 0, aborted = 0;
    std::vector<std::string> options;  // checked "--name=value" tokens
    std::vector<SlurmRun> runs;
    std::vector<SlurmRecord> records;
};

// "<log path up to its last dot> - slurm/" (a dot in a folder is no extension).
std::string SlurmFolderFor(const std::string& logPath);

// A table field holding a tab, a carriage return or a line feed is refused
// (it would split the table's line); the message names the field.
bool CheckSlurmField(const std::string& what, const std::string& value, std::string& error);

// [preferences] SlurmOptions: blank-separated tokens, each "--name=value" with
// the name of letters, digits, '-' and '_' and the value of letters, digits
// and "-_.,:=/". Anything else is refused with a message naming the token.
bool ParseSlurmOptions(const std::string& text, std::vector<std::string>& tokens, std::string& error);

// The two scripts' text (tests read them).
std::string SlurmArrayScript(const SlurmBatch& batch);
std::string SlurmCollectScript();

// Writes runs.tsv, records.tsv, batch.tsv, array.sh and collect.sh into the
// batch's folder (created when missing), each through a temporary file
// renamed into place. False with a message when a field is refused or a file
// cannot be written; then no script is left behind.
bool WriteSlurmBatch(const SlurmBatch& batch, std::string& error);

// Reads the tables back (the collecting job). False with a message naming
// the file and line when they do not read whole.
bool ReadSlurmBatch(const std::string& runsTable, SlurmBatch& batch, std::string& error);

// The status a task wrote ("<run base>.status"): 0 .. 255, or -1 when the
// file is missing or does not hold a status.
int ReadSlurmRunStatus(const SlurmRun& run);
std::string SlurmRunBase(const SlurmRun& run);

// The batch process marks the end of its own log ("logged" in the folder);
// the collecting job waits for the mark (at most `seconds`) before it
// appends to the log. False when the mark did not come.
void MarkSlurmBatchLogged(const SlurmBatch& batch);
bool WaitForSlurmBatchLogged(const SlurmBatch& batch, int seconds);

// An Abort after the hand-over: the mark "aborted" in the folder (written
// before the array job is cancelled) makes the collecting job count the runs
// that never wrote a status as aborted, not failed.
void MarkSlurmBatchAborted(const SlurmBatch& batch);
bool SlurmBatchAborted(const SlurmBatch& batch);
// The runs whose tasks have written their status.
int CountSlurmStatuses(const SlurmBatch& batch);
// A run's engine files left unfinished ("<run base>*.tmp"): removed.
void RemoveSlurmRunTemporaries(const SlurmRun& run);
// "scancel ID ..." in the folder (argument vector, no shell; ids of digits
// only). False with the reason (no scancel on PATH, its answer).
bool CancelSlurmJobs(const std::string& folder, const std::vector<std::string>& jobIds, std::string& message);

// Whether a submitted job is still known to the cluster ("squeue --noheader
// --jobs=ID --format=%i", argument vector): 1 queued or running, 0 ended
// (squeue lists nothing), -1 when that cannot be told (no squeue on PATH, an
// id not of digits, squeue failing).
int SlurmJobRunning(const std::string& folder, const std::string& jobId);

// The first executable "sbatch" on PATH ("" when there is none).
std::string FindOnPath(const std::string& program);

// The submission: "sbatch --parsable array.sh", then "sbatch --parsable
// --dependency=afterany:<id> collect.sh", both in the batch folder (argument
// vectors, no shell). `commands` receives both command lines as logged text.
// With submit false (or no sbatch on PATH) nothing runs and the commands are
// only described. Answers true when both were submitted. An array job whose
// collecting job sbatch refuses is cancelled again with scancel (its results
// could never be collected); the error says whether that worked.
struct SlurmSubmission {
    bool submitted = false;
    bool arrayCancelled = false;
    std::string arrayJobId, collectJobId;
    std::vector<std::string> commands;  // as the log shows them
    std::string error;
};
// collect false: the array job alone (the program follows its runs itself).
SlurmSubmission SubmitSlurmBatch(const SlurmBatch& batch, bool submit, bool collect = true);

// Runs a program with its arguments in a folder, collecting its standard
// output; its exit status, or -1 when it could not be started.
int RunProgramCapture(const std::vector<std::string>& argv, const std::string& folder, std::string& output);

}  // namespace runs
