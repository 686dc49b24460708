// The cluster backend's tables, scripts and submission, with a stand-in
// launcher and a stand-in sbatch (tests/slurm/).
#include "runs/slurm_batch.h"

#include "batch_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using batchtest::ReadAll;
using batchtest::ScratchDir;
namespace fs = std::filesystem;

const std::string kSlurmDir = std::string(RUNS_TESTS_DIR) + "/slurm/";

// A folder name a shell would read as commands if it were ever part of a
// script's text: blanks, double and single quotes, $( ), backquotes.
const std::string kOddName = "Odd \"q\" 'z' $(touch x) `touch y` ;touch w";

// Quotes a text as one shell word. Inside single quotes only a single quote is special, so each
// one closes the quotes, adds an escaped quote and opens them again: a'b becomes 'a'\''b'.
std::string Sh(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line of the test (the test's own quoting).
int Shell(const std::string& command) {
    // system gives a wait status, not an exit code. A command ended by a signal, or one that could
    // not be started, gives -1, which cannot be mistaken for an exit code.
    const int r = std::system(command.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// Builds a batch whose run folder, run files, titles, weather and engine paths hold shell
// characters. Only the run folder is created; the batch folder is left to WriteSlurmBatch. The
// runs share one folder and differ by the number in the file name.
runs::SlurmBatch OddBatch(const ScratchDir& dir, int runCount) {
    runs::SlurmBatch b;
    b.folder = dir.Folder() + "log - slurm/";
    b.logPath = dir.Folder() + "log.log";
    b.resultsPath = dir.Folder() + "out.csv";
    b.directivesPath = dir.Folder() + "batch.csv";
    b.runnagatePath = kSlurmDir + "fake_runnagate";
    b.termovaPath = kSlurmDir + "fake_runnagate";
    const std::string folder = dir.Folder() + kOddName + "/";
    fs::create_directories(folder);
    for (int i = 0; i < runCount; ++i) {
        runs::SlurmRun r;
        r.index = i;
        // The index counts from 0 and matches the array's task id, while records and lines count
        // from 1, so run 1 belongs to record 2.
        r.record = i + 1;
        r.runFolder = folder;
        r.runFile = kOddName + " - run " + std::to_string(i) + ".STD";
        // If a shell ever expanded these names, touch would leave files called x, y or w behind,
        // and the tests look for those afterwards.
        r.weatherPath = dir.Folder() + "weather $(touch x)/Chicago \"IL\".bin";
        r.engineFolder = dir.Folder() + "engine `touch y`/";
        b.runs.push_back(r);
        runs::SlurmRecord rec;
        rec.record = rec.line = i + 1;
        rec.records = runCount;
        rec.targetName = kOddName;
        rec.targetPath = folder + kOddName + ".zq2";
        rec.outputs = "CumCSV";
        rec.title = kOddName;
        rec.runName = "Baseline Design";
        b.records.push_back(rec);
    }
    return b;
}

TEST(SlurmBatch, OptionsAreTokensOfTheSafeLetters) {
    // An accepted text gives one token for each blank-separated option, and a refused one must
    // leave none. "--constraint=a=b" is accepted because the value may hold an equals sign itself;
    // "--part ition=x" falls into two pieces at the blank and neither is a valid option.
    struct Case {
        const char* text;
        bool ok;
        int tokens;
    } cases[] = {
        {"", true, 0},
        {"--partition=debug --time=00:30:00", true, 2},
        {"  --mem=2G\t--account=lab_1.2,x/y  ", true, 2},
        {"--constraint=a=b", true, 1},
        {"--partition", false, 0},          // no value
        {"-p=debug", false, 0},             // one dash
        {"--=x", false, 0},                 // no name
        {"--time=", false, 0},              // empty value
        {"--comment=$(touch x)", false, 0},
        {"--comment=a;b", false, 0},
        {"--comment=\"a\"", false, 0},
        {"--part ition=x", false, 0},
        {"--mail-user=a@b", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens;
        std::string error;
        EXPECT_EQ(runs::ParseSlurmOptions(c.text, tokens, error), c.ok) << c.text;
        EXPECT_EQ(static_cast<int>(tokens.size()), c.tokens) << c.text;
        if (!c.ok) {
            // The message has to name the setting, so the user knows which one to correct.
            EXPECT_NE(error.find("SlurmOptions"), std::string::npos) << error;
        }
    }
}

TEST(SlurmBatch, FolderBesideTheLog) {
    EXPECT_EQ(runs::SlurmFolderFor("/a/b/Set1 03-03-05.log"), "/a/b/Set1 03-03-05 - slurm/");
    // Only a dot in the last part of the path starts an extension. The one in "/a.d" belongs to a
    // folder, so nothing is cut off.
    EXPECT_EQ(runs::SlurmFolderFor("/a.d/log"), "/a.d/log - slurm/");
}

TEST(SlurmBatch, ATabOrLineEndIsRefusedAndNoScriptIsLeft) {
    ScratchDir dir("slurm-tab");
    for (const char* bad : {"\t", "\n", "\r"}) {
        runs::SlurmBatch b = OddBatch(dir, 2);
        // The tables separate fields with tabs and records with line ends, so a name holding
        // either could not be read back. The bad name is in the second run, which shows that a
        // good first run does not let a script through.
        b.runs[1].runFile = std::string("Case") + bad + "1.STD";
        std::string error;
        EXPECT_FALSE(runs::WriteSlurmBatch(b, error));
        EXPECT_NE(error.find("run file holds a tab or a line end"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(b.folder + "array.sh"));
        EXPECT_FALSE(fs::exists(b.folder + "collect.sh"));
    }
    runs::SlurmBatch b = OddBatch(dir, 1);
    // The records are checked as well as the runs, with an error that names the field at fault.
    b.records[0].targetName = "A\tB";
    std::string error;
    EXPECT_FALSE(runs::WriteSlurmBatch(b, error));
    EXPECT_NE(error.find("target name"), std::string::npos);
}

TEST(SlurmBatch, ScriptsHoldNoNameAndPassEveryPathAsOneArgument) {
    ScratchDir dir("slurm-quote");
    runs::SlurmBatch b = OddBatch(dir, 3);
    // Three runs with at most two at once give the array "0-2%2": the indexes first, then the
    // limit after the percent sign.
    b.maxRunning = 2;
    b.options = {"--partition=debug"};
    std::string error;
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    const std::string array = ReadAll(b.folder + "array.sh");
    const std::string collect = ReadAll(b.folder + "collect.sh");
    // Neither the run names, the program nor the folder may appear in a script. The scripts have
    // to read them from the tables when they run, so no name is ever parsed as shell text.
    for (const std::string* s : {&array, &collect}) {
        EXPECT_EQ(s->find("Odd"), std::string::npos);
        EXPECT_EQ(s->find("fake_runnagate"), std::string::npos);
        EXPECT_EQ(s->find(dir.Folder()), std::string::npos);
    }
    EXPECT_NE(array.find("#SBATCH --array=0-2%2\n"), std::string::npos);
    EXPECT_NE(array.find("#SBATCH --output=%A_%a.out\n"), std::string::npos);
    EXPECT_NE(array.find("#SBATCH --cpus-per-task=1\n"), std::string::npos);
    EXPECT_NE(array.find("#SBATCH --job-name=termova-batch\n"), std::string::npos);
    EXPECT_NE(array.find("#SBATCH --partition=debug\n"), std::string::npos);
    // With -n bash only checks the syntax and runs nothing.
    EXPECT_EQ(Shell("bash -n " + Sh(b.folder + "array.sh")), 0);
    EXPECT_EQ(Shell("bash -n " + Sh(b.folder + "collect.sh")), 0);

    // Task 1 run by hand as a node would, from another folder.
    const std::string calls = dir.Path("calls.txt");
    // The line starts in another folder, so the script must find its tables through
    // SLURM_SUBMIT_DIR. The text stops just after the equals sign: each call below adds the task
    // number and may add more variables before the command.
    const std::string env = "cd " + Sh(dir.Folder()) + " && FAKE_RUNNAGATE_LOG=" + Sh(calls) +
                            " SLURM_SUBMIT_DIR=" + Sh(b.folder) + " SLURM_ARRAY_TASK_ID=";
    EXPECT_EQ(Shell(env + "1 bash " + Sh(b.folder + "array.sh")), 0);
    // The launcher's argument vector, written out here from the table's values.
    const std::string expected = "[\"--quiet\", \"--no-progress\", \"--engine-dir\", \"" + dir.Folder() +
                                 "engine `touch y`/\", \"" + dir.Folder() + "Odd \\\"q\\\" 'z' $(touch x) `touch y` "
                                 ";touch w/Odd \\\"q\\\" 'z' $(touch x) `touch y` ;touch w - run 1.STD\", \"" +
                                 dir.Folder() + "weather $(touch x)/Chicago \\\"IL\\\".bin\"]\n";
    EXPECT_EQ(ReadAll(calls), expected);
    // The status file stands beside the run file and has its name with ".STD" replaced, here
    // ending in "run 1.status".
    const std::string base = b.runs[1].runFolder + kOddName + " - run 1";
    EXPECT_EQ(ReadAll(base + ".status"), "0\n");
    EXPECT_EQ(runs::ReadSlurmRunStatus(b.runs[1]), 0);
    EXPECT_FALSE(fs::exists(base + ".status.tmp"));
    // A failing run: its status written.
    EXPECT_EQ(Shell(env + "2 FAKE_RUNNAGATE_STATUS=1 bash " + Sh(b.folder + "array.sh")), 1);
    // The launcher's status 1 arrives twice: as the script's own exit code, checked above, and
    // through the status file here.
    EXPECT_EQ(runs::ReadSlurmRunStatus(b.runs[2]), 1);
    // A task never run has no status; a task id outside the table fails.
    EXPECT_EQ(runs::ReadSlurmRunStatus(b.runs[0]), -1);
    // The table has rows 0 to 2, so task 7 finds none. The script's message about that is thrown
    // away to keep the test's output short.
    EXPECT_EQ(Shell(env + "7 bash " + Sh(b.folder + "array.sh") + " 2>/dev/null"), 1);
    // A stray touch would have written into the folder it ran in, so the starting folder, the
    // batch folder and the run folder are each searched.
    for (const char* made : {"x", "y", "w"}) {
        EXPECT_FALSE(fs::exists(dir.Path(made))) << made;
        EXPECT_FALSE(fs::exists(b.folder + made)) << made;
        EXPECT_FALSE(fs::exists(b.runs[0].runFolder + made)) << made;
    }
}

TEST(SlurmBatch, TablesReadBackAndACutTableIsNamed) {
    ScratchDir dir("slurm-read");
    const runs::SlurmBatch b = OddBatch(dir, 2);
    std::string error;
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    runs::SlurmBatch r;
    // Only the run table is named. The records, log path and launcher path checked below must
    // therefore come from the files beside it.
    ASSERT_TRUE(runs::ReadSlurmBatch(b.folder + "runs.tsv", r, error)) << error;
    ASSERT_EQ(r.runs.size(), 2u);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.runs[1].runFolder, b.runs[1].runFolder);
    EXPECT_EQ(r.runs[1].runFile, b.runs[1].runFile);
    EXPECT_EQ(r.runs[1].weatherPath, b.runs[1].weatherPath);
    EXPECT_EQ(r.runs[1].record, 2);
    EXPECT_EQ(r.records[1].targetPath, b.records[1].targetPath);
    EXPECT_EQ(r.records[1].line, 2);
    EXPECT_EQ(r.logPath, b.logPath);
    EXPECT_EQ(r.runnagatePath, b.runnagatePath);
    // Cut within its second line.
    const std::string text = ReadAll(b.folder + "runs.tsv");
    // Taking off the last five bytes removes the final line end along with part of the line.
    // Reading has to fail, as a shortened path would otherwise pass for a real one.
    std::ofstream(b.folder + "runs.tsv", std::ios::binary) << text.substr(0, text.size() - 5);
    EXPECT_FALSE(runs::ReadSlurmBatch(b.folder + "runs.tsv", r, error));
    EXPECT_NE(error.find("runs.tsv"), std::string::npos) << error;
    // A line of five fields.
    std::ofstream(b.folder + "runs.tsv", std::ios::binary) << "0\t1\ta\tb\tc\n";
    EXPECT_FALSE(runs::ReadSlurmBatch(b.folder + "runs.tsv", r, error));
    EXPECT_NE(error.find("runs.tsv, line 1: expected 6 fields"), std::string::npos) << error;
}

// Sets PATH for as long as the object lives and restores it on every way out of the block, a
// failed ASSERT included. Programs started inside the block inherit the changed value.
class PathGuard {
public:
    // The old value is copied before setenv runs, since setenv may overwrite the text getenv
    // returned.
    explicit PathGuard(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathGuard() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// Looks 20 times a second, 50 ms apart, so 60 seconds makes 1200 looks. It returns false when the
// time is up and leaves the failing to the caller; with 0 seconds it does not look at all.
bool WaitFor(const std::string& path, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(SlurmBatch, SubmittedWithParsableAndTheDependentCollect) {
    ScratchDir dir("slurm-submit");
    runs::SlurmBatch b = OddBatch(dir, 5);
    b.maxRunning = 2;
    std::string error;
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    const std::string state = dir.Folder() + "state";
    ::setenv("FAKE_SBATCH_STATE", state.c_str(), 1);
    ::setenv("FAKE_RUNNAGATE_LOG", dir.Path("calls.txt").c_str(), 1);
    ::setenv("FAKE_RUNNAGATE_SLEEP", "0.3", 1);
    runs::SlurmSubmission s;
    {
        PathGuard path(kSlurmDir + ":/usr/bin:/bin");
        s = runs::SubmitSlurmBatch(b, true);
    }
    ASSERT_TRUE(s.submitted) << s.error;
    EXPECT_EQ(s.arrayJobId, "1001");
    EXPECT_EQ(s.collectJobId, "1002");
    // The script is given by its bare name, so sbatch has to be started in the batch folder. The
    // working folder is reported without the closing slash, which is why one character is cut
    // here.
    EXPECT_EQ(ReadAll(state + "/1001.args"), "--parsable\narray.sh\njob-name=termova-batch\ncwd=" + b.folder.substr(0, b.folder.size() - 1) + "\n");
    // The 46 characters are 11 for "--parsable" with its line end, 27 for the dependency line and
    // 8 for "collect.". With afterany the collecting job runs however the tasks ended, so failed
    // runs are collected too.
    EXPECT_EQ(ReadAll(state + "/1002.args").substr(0, 46), "--parsable\n--dependency=afterany:1001\ncollect.");
    // Submitting returns before the tasks have run, so the test waits for the collecting job's
    // mark, the last thing to happen.
    ASSERT_TRUE(WaitFor(state + "/1002.done", 60));
    // Never more than two tasks at once, each with its output file.
    EXPECT_EQ(ReadAll(state + "/1001.max"), "2");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(runs::ReadSlurmRunStatus(b.runs[static_cast<size_t>(i)]), 0) << i;
        EXPECT_TRUE(fs::exists(b.folder + "1001_" + std::to_string(i) + ".out")) << i;
    }
    // The collecting job ran last, given the run table.
    const std::string calls = ReadAll(dir.Path("calls.txt"));
    const std::string last = "[\"--collect-batch\", \"" + b.folder + "runs.tsv\"]\n";
    // Without this check a shorter log would make the subtraction below wrap around, and substr
    // would throw.
    ASSERT_GE(calls.size(), last.size());
    EXPECT_EQ(calls.substr(calls.size() - last.size()), last);
    ::unsetenv("FAKE_RUNNAGATE_SLEEP");
}

// sbatch takes the array but refuses its collecting job: the array job is
// cancelled with scancel, given the job id alone, and starts no task; the
// error names both. Without scancel the error says to cancel it by hand.
TEST(SlurmBatch, AnArrayWhoseCollectingJobIsRefusedIsCancelled) {
    ScratchDir dir("slurm-refused");
    runs::SlurmBatch b = OddBatch(dir, 3);
    // One task at a time and half a second for each leave tasks 1 and 2 still waiting when the
    // cancel arrives.
    b.maxRunning = 1;
    std::string error;
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    const std::string state = dir.Folder() + "state";
    ::setenv("FAKE_SBATCH_STATE", state.c_str(), 1);
    ::setenv("FAKE_SBATCH_REFUSE_DEPENDENT", "1", 1);
    ::setenv("FAKE_RUNNAGATE_LOG", dir.Path("calls.txt").c_str(), 1);
    ::setenv("FAKE_RUNNAGATE_SLEEP", "0.5", 1);
    runs::SlurmSubmission s;
    {
        PathGuard path(kSlurmDir + ":/usr/bin:/bin");
        s = runs::SubmitSlurmBatch(b, true);
    }
    EXPECT_FALSE(s.submitted);
    EXPECT_TRUE(s.arrayCancelled);
    EXPECT_EQ(s.arrayJobId, "1001");
    EXPECT_NE(s.error.find("sbatch did not accept collect.sh (status 1)"), std::string::npos) << s.error;
    EXPECT_NE(s.error.find("The array job 1001 was cancelled."), std::string::npos) << s.error;
    EXPECT_EQ(ReadAll(state + "/scancel.args"), "1001\n");
    // The array's end is awaited before looking for output files, so a late task could not slip
    // past the check. Task 0 is left out of it, because it may or may not have begun.
    ASSERT_TRUE(WaitFor(state + "/1001.done", 60));
    // At most the task under way when the cancel came ran.
    for (int i = 1; i < 3; ++i) EXPECT_FALSE(fs::exists(b.folder + "1001_" + std::to_string(i) + ".out")) << i;

    // The same without scancel on PATH.
    ScratchDir bare("slurm-refused-bare");
    const std::string sbatchOnly = bare.Folder() + "bin/";
    fs::create_directories(sbatchOnly);
    // Copying the file keeps its permissions, so the copy can still be run. The folder then holds
    // sbatch and no scancel.
    fs::copy_file(kSlurmDir + "sbatch", sbatchOnly + "sbatch");
    {
        PathGuard path(sbatchOnly + ":/usr/bin:/bin");
        // Checked first, as an installed scancel would be found through the system folders and
        // make this case meaningless.
        ASSERT_EQ(runs::FindOnPath("scancel"), "");
        s = runs::SubmitSlurmBatch(b, true);
    }
    EXPECT_FALSE(s.submitted);
    EXPECT_FALSE(s.arrayCancelled);
    EXPECT_NE(s.error.find("could not be cancelled (scancel is not on PATH): cancel it by hand."), std::string::npos)
        << s.error;
    // This array was not cancelled and runs to its end, so it is waited for before the folders it
    // writes into are removed. Its id is taken from the result, as the state folder already holds
    // earlier jobs.
    ASSERT_TRUE(WaitFor(state + "/" + s.arrayJobId + ".done", 60));
    ::unsetenv("FAKE_SBATCH_REFUSE_DEPENDENT");
    ::unsetenv("FAKE_RUNNAGATE_SLEEP");
}

// An Abort after the hand-over: the mark the collecting job reads (gone
// with the next batch written into the folder), the runs that have ended
// counted by their status files, a cancelled run's unfinished engine files
// removed (the run's own only), and scancel given the job ids alone: an id
// that is not digits never reaches it, a missing scancel is named.
TEST(SlurmBatch, AbortMarksTheBatchAndCancelsItsJobsById) {
    ScratchDir dir("slurm-abort");
    runs::SlurmBatch b = OddBatch(dir, 3);
    std::string error;
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    EXPECT_FALSE(runs::SlurmBatchAborted(b));
    runs::MarkSlurmBatchAborted(b);
    EXPECT_TRUE(runs::SlurmBatchAborted(b));
    EXPECT_EQ(runs::CountSlurmStatuses(b), 0);
    // Runs 0 and 2 get a status and run 1 does not, so the count must not stop at the first gap.
    for (int i : {0, 2}) std::ofstream(runs::SlurmRunBase(b.runs[static_cast<size_t>(i)]) + ".status") << "0\n";
    EXPECT_EQ(runs::CountSlurmStatuses(b), 2);
    // Writing again into the same folder has to clear both the mark and the status files.
    // Otherwise the collecting job would take the earlier batch's results for those of the new
    // one.
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    EXPECT_FALSE(runs::SlurmBatchAborted(b)) << "a new batch in the folder starts unaborted";
    EXPECT_EQ(runs::CountSlurmStatuses(b), 0) << "stale status files go with a new batch";

    const std::string base = runs::SlurmRunBase(b.runs[1]);
    std::ofstream(base + ".lrp.tmp") << "partial";
    std::ofstream(base + ".SIM.tmp") << "partial";
    // Belongs to another run in the same folder, so removing by folder or by ending alone would
    // take it too.
    const std::string other = runs::SlurmRunBase(b.runs[2]) + ".lrp.tmp";
    std::ofstream(other) << "partial";
    runs::RemoveSlurmRunTemporaries(b.runs[1]);
    EXPECT_FALSE(fs::exists(base + ".lrp.tmp"));
    EXPECT_FALSE(fs::exists(base + ".SIM.tmp"));
    EXPECT_TRUE(fs::exists(other));

    const std::string state = dir.Folder() + "state";
    fs::create_directories(state);
    ::setenv("FAKE_SBATCH_STATE", state.c_str(), 1);
    for (const char* id : {"1001", "1002"}) std::ofstream(state + "/" + id + ".args") << "given\n";
    std::string why;
    {
        PathGuard path(kSlurmDir + ":/usr/bin:/bin");
        EXPECT_TRUE(runs::CancelSlurmJobs(b.folder, {"1001", "1002"}, why)) << why;
        EXPECT_EQ(ReadAll(state + "/scancel.args"), "1001\n1002\n");
        EXPECT_TRUE(fs::exists(state + "/1001.cancelled"));
        EXPECT_FALSE(runs::CancelSlurmJobs(b.folder, {"1001;touch x"}, why));
        EXPECT_EQ(why, "not a job id: 1001;touch x");
        // An id starting with dashes would be read by scancel as an option. It is refused before
        // the command is started, and the unchanged argument file below proves it.
        EXPECT_FALSE(runs::CancelSlurmJobs(b.folder, {"--signal=KILL"}, why));
        EXPECT_EQ(ReadAll(state + "/scancel.args"), "1001\n1002\n") << "scancel ran for a refused id";
        // An id the cluster never gave: scancel refuses it.
        EXPECT_FALSE(runs::CancelSlurmJobs(b.folder, {"4242"}, why));
        EXPECT_EQ(why, "scancel: status 1");
    }
    {
        PathGuard path("/nonexistent");
        EXPECT_FALSE(runs::CancelSlurmJobs(b.folder, {"1001"}, why));
        EXPECT_EQ(why, "scancel is not on PATH");
        // The answer -1 means it cannot be told, which must stay apart from 0, the job has ended.
        // Here the command to ask with is missing.
        EXPECT_EQ(runs::SlurmJobRunning(b.folder, "1001"), -1);
    }
    // The cluster asked whether a job still exists: queued or running, then
    // ended; an unknown id or one not of digits cannot be told.
    {
        PathGuard path(kSlurmDir + ":/usr/bin:/bin");
        // The job was cancelled above, but until its end is recorded it still counts as running. A
        // cancel that was accepted does not by itself mean the job is over.
        EXPECT_EQ(runs::SlurmJobRunning(b.folder, "1001"), 1);
        std::ofstream(state + "/1001.done") << "done\n";
        EXPECT_EQ(runs::SlurmJobRunning(b.folder, "1001"), 0);
        EXPECT_EQ(runs::SlurmJobRunning(b.folder, "4242"), -1);
        EXPECT_EQ(runs::SlurmJobRunning(b.folder, "1001 --all"), -1);
    }
    EXPECT_FALSE(fs::exists(dir.Folder() + "x"));
}

TEST(SlurmBatch, WithoutSbatchTheCommandsAreOnlyDescribed) {
    ScratchDir dir("slurm-nosbatch");
    runs::SlurmBatch b = OddBatch(dir, 1);
    // Here the batch folder has the awkward name too, because the described commands have to
    // contain it, unlike the scripts.
    b.folder = dir.Folder() + kOddName + " - slurm/";
    std::string error;
    ASSERT_TRUE(runs::WriteSlurmBatch(b, error)) << error;
    const std::string state = dir.Folder() + "state";
    ::setenv("FAKE_SBATCH_STATE", state.c_str(), 1);
    runs::SlurmSubmission s;
    {
        // The "empty" folder is never created. The system folders are still on the path, so the
        // next check makes sure that no installed sbatch is found there.
        PathGuard path(dir.Folder() + "empty:/usr/bin:/bin");
        EXPECT_EQ(runs::FindOnPath("sbatch"), "");
        s = runs::SubmitSlurmBatch(b, true);
    }
    EXPECT_FALSE(s.submitted);
    // A missing sbatch is not treated as an error: the caller gets both commands to show to the
    // user.
    EXPECT_TRUE(s.error.empty());
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_NE(s.commands[0].find("sbatch --parsable array.sh"), std::string::npos);
    EXPECT_NE(s.commands[1].find("--dependency=afterany:"), std::string::npos);
    // The logged line, pasted into a shell, enters the folder (its name holds
    // both quotes, $( ) and backquotes) and nothing else.
    EXPECT_EQ(Shell("cd " + Sh(dir.Folder()) + " && " + s.commands[0].substr(0, s.commands[0].find(" && ")) +
                    " && test -f array.sh"),
              0);
    // The shell line above ran in this folder, so a $( ) expanded from the folder's name would
    // have left x here.
    EXPECT_FALSE(fs::exists(dir.Path("x")));
    // Submission off: sbatch present but not run.
    {
        // Now sbatch can be found, so only the false passed below keeps it from running.
        PathGuard path(kSlurmDir + ":/usr/bin:/bin");
        s = runs::SubmitSlurmBatch(b, false);
    }
    EXPECT_FALSE(s.submitted);
    EXPECT_FALSE(fs::exists(state));
}

}  // namespace
