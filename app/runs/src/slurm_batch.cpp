// The Slurm backend's tables, scripts and submission.
#include "runs/slurm_batch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace runs {

namespace {

// Empty fields are kept, so the count is always one more than the number of tabs: "a\t\tb" gives
// three fields, and an empty line gives one empty field. ReadSlurmBatch relies on this when a
// record's last field, its error text, is empty.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Takes plain digits only, without sign or blanks. The limit of nine digits keeps the largest
// value, 999999999, within a 32-bit int. On failure the value is left as it was.
bool ToInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(text.c_str());
    return true;
}

// Writes a file through "<path>.tmp" renamed into place.
bool WriteWhole(const std::string& path, const std::string& text, bool executable, std::string& error) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the test brings write errors to light while the temporary file can still
        // be discarded.
        out.flush();
        if (!out) {
            error = "Unable to write the cluster file:\n   " + path;
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The mode is set before the rename, so a script does not appear under its final name without
    // its execute permission.
    if (executable) ::chmod(tmp.c_str(), 0755);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "Unable to write the cluster file:\n   " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool OptionNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The set leaves out blanks, quotes, '#', '$' and ';'. An accepted value therefore stays one word
// on its #SBATCH line.
bool OptionValueChar(char c) {
    return OptionNameChar(c) || c == '.' || c == ',' || c == ':' || c == '=' || c == '/';
}

}  // namespace

// Derives the cluster folder from the log's name: "/jobs/batch.log" gives "/jobs/batch - slurm/".
// A dot inside a folder name is not taken for an extension. The trailing slash is needed, since
// file names are appended to the folder directly.
std::string SlurmFolderFor(const std::string& logPath) {
    const std::size_t sep = logPath.find_last_of('/');
    const std::size_t dot = logPath.rfind('.');
    const bool hasDot = dot != std::string::npos && (sep == std::string::npos || dot > sep);
    return (hasDot ? logPath.substr(0, dot) : logPath) + " - slurm/";
}

// The tables are split at tabs and line ends and have no escaping, so a value containing either
// would shift fields or break a row. Such a value is refused, and the message shows the characters
// as \t, \n and \r.
bool CheckSlurmField(const std::string& what, const std::string& value, std::string& error) {
    if (value.find_first_of("\t\r\n") == std::string::npos) return true;
    std::string shown;
    for (char c : value) shown += c == '\t' ? std::string("\\t") : c == '\n' ? std::string("\\n")
                                  : c == '\r' ? std::string("\\r") : std::string(1, c);
    error = "The " + what + " holds a tab or a line end and cannot be handed to the cluster:\n   " + shown;
    return false;
}

// Accepts blank-separated options and stops at the first bad one, leaving the list empty rather
// than half filled. An empty text is valid and gives no options.
bool ParseSlurmOptions(const std::string& text, std::vector<std::string>& tokens, std::string& error) {
    tokens.clear();
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        bool ok = token.size() > 3 && token.compare(0, 2, "--") == 0;
        const std::size_t eq = token.find('=');
        // The first '=' separates name and value, and both need at least one character. In
        // "--mem=4G" it stands at 5, so the name is checked at 2 to 4 and the value at 6 to 7.
        // Later '=' signs belong to the value.
        ok = ok && eq != std::string::npos && eq > 2 && eq + 1 < token.size();
        for (std::size_t i = 2; ok && i < eq; ++i) ok = OptionNameChar(token[i]);
        for (std::size_t i = eq + 1; ok && i < token.size(); ++i) ok = OptionValueChar(token[i]);
        if (!ok) {
            error = "[preferences] SlurmOptions: the option '" + token +
                    "' is not of the form --name=value (letters, digits and -_.,:=/ only)";
            tokens.clear();
            return false;
        }
        tokens.push_back(token);
    }
    return true;
}

// Builds the text of the array job. The batch's job name and options enter it as they are, so the
// options are expected in the form that ParseSlurmOptions accepts. Paths stay out of the script
// and are read from the tables at run time.
std::string SlurmArrayScript(const SlurmBatch& batch) {
    const int n = static_cast<int>(batch.runs.size());
    std::string s = "#!/bin/bash\n";
    s += "#SBATCH --job-name=" + batch.jobName + "\n";
    // Task numbers start at 0, as do the rows of runs.tsv. Twelve runs with at most four at a time
    // give "0-11%4"; without a positive limit the "%" part is left out. An empty batch still gets
    // the valid range "0-0".
    s += "#SBATCH --array=0-" + std::to_string(n > 0 ? n - 1 : 0);
    if (batch.maxRunning > 0) s += "%" + std::to_string(batch.maxRunning);
    s += "\n";
    // Relative to the submission folder (the batch's cluster folder).
    s += "#SBATCH --output=%A_%a.out\n";
    s += "#SBATCH --cpus-per-task=1\n";
    // The options must stand above the first command of the script, because sbatch stops looking
    // for #SBATCH lines there.
    for (const std::string& option : batch.options) s += "#SBATCH " + option + "\n";
    // Slurm runs a copy of the script, so the tables are found through the submission folder. The
    // base name drops the last extension just as SlurmRunBase does, which is how the status file
    // is found later. That file is moved into place only when complete, and the task then exits
    // with the same status.
    s += R"SH(# One task of the batch: its line of runs.tsv (index, record, run folder, run
# file, weather path, engine folder), the launcher named in batch.tsv. Every
# value is data: it is never part of this script's text.
cd "${SLURM_SUBMIT_DIR:-.}" || exit 1
task=${SLURM_ARRAY_TASK_ID:?no array task id}
runnagate=
while IFS=$'\t' read -r key value; do
    if [ "$key" = runnagate ]; then runnagate=$value; fi
done < batch.tsv
found=0
while IFS=$'\t' read -r index record folder run weather engine; do
    if [ "$index" = "$task" ]; then found=1; break; fi
done < runs.tsv
if [ "$found" != 1 ]; then
    echo "no line for task $task in runs.tsv" >&2
    exit 1
fi
base=${run%.*}
"$runnagate" --quiet --no-progress --engine-dir "$engine" "$folder$run" "$weather"
status=$?
printf '%d\n' "$status" > "$folder$base.status.tmp" && mv -f -- "$folder$base.status.tmp" "$folder$base.status"
exit "$status"
)SH";
    return s;
}

// The table is passed with its full path, from which ReadSlurmBatch derives the batch folder. With
// exec the program replaces the shell, so its exit status becomes that of the job.
std::string SlurmCollectScript() {
    return R"SH(#!/bin/bash
#SBATCH --job-name=termova-collect
#SBATCH --output=collect_%j.out
#SBATCH --cpus-per-task=1
# The batch's finish after its array job: termova --collect-batch on the run
# table of this folder; the program is named in batch.tsv.
cd "${SLURM_SUBMIT_DIR:-.}" || exit 1
termova=
while IFS=$'\t' read -r key value; do
    if [ "$key" = termova ]; then termova=$value; fi
done < batch.tsv
exec "$termova" --collect-batch "$PWD/runs.tsv"
)SH";
}

// All table values are checked and the tables built in memory before the disk is touched, so a
// refused value leaves an earlier batch as it was. Then come the folder, the removal of old marks
// and statuses, and the files. The batch folder must end in a slash.
bool WriteSlurmBatch(const SlurmBatch& batch, std::string& error) {
    error.clear();
    auto field = [&](const char* what, const std::string& value) { return CheckSlurmField(what, value, error); };
    std::string runs, records, settings;
    for (const SlurmRun& r : batch.runs) {
        if (!field("run folder", r.runFolder) || !field("run file", r.runFile) ||
            !field("weather path", r.weatherPath) || !field("engine folder", r.engineFolder))
            return false;
        // The index has to equal the row's position from 0: the task looks for its own number in
        // this column, and ReadSlurmBatch rejects a table where the two differ.
        runs += std::to_string(r.index) + "\t" + std::to_string(r.record) + "\t" + r.runFolder + "\t" + r.runFile +
                "\t" + r.weatherPath + "\t" + r.engineFolder + "\n";
    }
    for (const SlurmRecord& r : batch.records) {
        if (!field("target", r.target) || !field("target name", r.targetName) || !field("target path", r.targetPath) ||
            !field("outputs", r.outputs) || !field("project name", r.title) || !field("run name", r.runName) ||
            !field("record error", r.error))
            return false;
        records += std::to_string(r.record) + "\t" + std::to_string(r.records) + "\t" + std::to_string(r.line) + "\t" +
                   r.target + "\t" + r.targetName + "\t" + r.targetPath + "\t" + r.outputs + "\t" + r.title + "\t" + r.runName + "\t" +
                   r.error + "\n";
    }
    // The keys are the ones ReadSlurmBatch looks for, and the scripts search for "runnagate" and
    // "termova" by the same spelling. A renamed key has to change in all these places.
    const std::pair<const char*, const std::string*> keys[] = {
        {"log", &batch.logPath},           {"results", &batch.resultsPath}, {"directives", &batch.directivesPath},
        {"runnagate", &batch.runnagatePath}, {"termova", &batch.termovaPath}};
    for (const auto& k : keys) {
        if (!field(k.first, *k.second)) return false;
        settings += std::string(k.first) + "\t" + *k.second + "\n";
    }
    settings += "debug\t" + std::to_string(batch.debugLevel) + "\n";
    settings += "totals\t" + std::to_string(batch.succeeded) + "," + std::to_string(batch.failed) + "," +
                std::to_string(batch.aborted) + "\n";
    std::error_code ec;
    // The error code is not examined, because the directory test that follows decides: a folder
    // that already exists is fine, and one that could not be made is reported there.
    std::filesystem::create_directories(batch.folder, ec);
    if (!std::filesystem::is_directory(batch.folder, ec)) {
        error = "Unable to create the cluster folder:\n   " + batch.folder;
        return false;
    }
    const std::string f = batch.folder;
    // Nothing of an earlier batch in the same folder may count for this one.
    std::remove((f + "logged").c_str());
    std::remove((f + "aborted").c_str());
    // A status file left from before would be counted by CountSlurmStatuses and read as this
    // batch's result before its task has run.
    for (const SlurmRun& r : batch.runs) std::remove((SlurmRunBase(r) + ".status").c_str());
    // The tables are written before the scripts that read them, and the first failure skips the
    // rest.
    const bool ok = WriteWhole(f + "runs.tsv", runs, false, error) && WriteWhole(f + "records.tsv", records, false, error) &&
                    WriteWhole(f + "batch.tsv", settings, false, error) &&
                    WriteWhole(f + "array.sh", SlurmArrayScript(batch), true, error) &&
                    WriteWhole(f + "collect.sh", SlurmCollectScript(), true, error);
    // After a failure neither script remains, so a batch with incomplete tables cannot be
    // submitted by hand.
    if (!ok) {
        std::remove((f + "array.sh").c_str());
        std::remove((f + "collect.sh").c_str());
    }
    return ok;
}

// Reads back what WriteSlurmBatch wrote, in the order settings, runs, records. It stops at the
// first problem with a message naming the file and, for a bad row, its line. The batch may then be
// partly filled, so its contents count only when true is returned.
bool ReadSlurmBatch(const std::string& runsTable, SlurmBatch& batch, std::string& error) {
    batch = SlurmBatch();
    const std::size_t sep = runsTable.rfind('/');
    batch.folder = sep == std::string::npos ? std::string("./") : runsTable.substr(0, sep + 1);
    auto readLines = [&](const std::string& path, std::vector<std::string>& lines) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "Unable to open the cluster file:\n   " + path;
            return false;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each row is written with a line end, so a last line without one points to a file cut
        // short. The test also guarantees that the search for '\n' below succeeds. An empty file
        // passes and gives no rows.
        if (!text.empty() && text.back() != '\n') {
            error = "The cluster file ends within a line (cut short?):\n   " + path;
            return false;
        }
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t nl = text.find('\n', start);
            lines.push_back(text.substr(start, nl - start));
            start = nl + 1;
        }
        return true;
    };
    auto bad = [&](const std::string& path, std::size_t line, const char* what) {
        error = path + ", line " + std::to_string(line + 1) + ": " + what;
        return false;
    };
    std::vector<std::string> lines;
    const std::string settings = batch.folder + "batch.tsv";
    if (!readLines(settings, lines)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(lines[i]);
        if (f.size() != 2) return bad(settings, i, "expected a key and a value");
        // Unknown keys are passed over and missing ones leave the default. A valid debug level is
        // stored by the ToInt call in the condition itself; the branch is entered only when the
        // conversion fails.
        if (f[0] == "log") batch.logPath = f[1];
        else if (f[0] == "results") batch.resultsPath = f[1];
        else if (f[0] == "directives") batch.directivesPath = f[1];
        else if (f[0] == "runnagate") batch.runnagatePath = f[1];
        else if (f[0] == "termova") batch.termovaPath = f[1];
        else if (f[0] == "debug" && !ToInt(f[1], batch.debugLevel)) return bad(settings, i, "the debug level is no number");
        else if (f[0] == "totals") {
            // "12,1,0" has its commas at 2 and 4 and gives 12 succeeded, 1 failed and 0 aborted. A
            // single comma makes both positions equal and is refused; with a third one the middle
            // part holds a comma and fails as a number.
            const std::size_t a = f[1].find(','), b = f[1].rfind(',');
            if (a == std::string::npos || a == b || !ToInt(f[1].substr(0, a), batch.succeeded) ||
                !ToInt(f[1].substr(a + 1, b - a - 1), batch.failed) || !ToInt(f[1].substr(b + 1), batch.aborted))
                return bad(settings, i, "the totals are not three numbers");
        }
    }
    lines.clear();
    if (!readLines(runsTable, lines)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(lines[i]);
        SlurmRun r;
        if (f.size() != 6) return bad(runsTable, i, "expected 6 fields");
        // The index must match the row's position, so a missing, repeated or reordered row is
        // noticed here instead of linking a task to the wrong run.
        if (!ToInt(f[0], r.index) || r.index != static_cast<int>(i) || !ToInt(f[1], r.record))
            return bad(runsTable, i, "the task index or record is wrong");
        r.runFolder = f[2];
        r.runFile = f[3];
        r.weatherPath = f[4];
        r.engineFolder = f[5];
        batch.runs.push_back(r);
    }
    lines.clear();
    const std::string recordsTable = batch.folder + "records.tsv";
    if (!readLines(recordsTable, lines)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(lines[i]);
        SlurmRecord r;
        if (f.size() != 10) return bad(recordsTable, i, "expected 10 fields");
        if (!ToInt(f[0], r.record) || !ToInt(f[1], r.records) || !ToInt(f[2], r.line))
            return bad(recordsTable, i, "the record numbers are wrong");
        r.target = f[3];
        r.targetName = f[4];
        r.targetPath = f[5];
        r.outputs = f[6];
        r.title = f[7];
        r.runName = f[8];
        r.error = f[9];
        batch.records.push_back(r);
    }
    return true;
}

// The run's path without its last extension, for instance "/jobs/r1/A" for the file "A.inp" in
// "/jobs/r1/". It has to follow the same rule as the array script, which names the status file
// this way.
std::string SlurmRunBase(const SlurmRun& run) {
    const std::size_t dot = run.runFile.rfind('.');
    return run.runFolder + (dot == std::string::npos ? run.runFile : run.runFile.substr(0, dot));
}

// Returns the exit status recorded by the task, or -1 when the file is missing, empty, not a
// number or above 255, the highest exit status a process can have. So -1 cannot be confused with a
// recorded result.
int ReadSlurmRunStatus(const SlurmRun& run) {
    std::ifstream in(SlurmRunBase(run) + ".status");
    std::string text;
    if (!in || !std::getline(in, text)) return -1;
    int status = -1;
    return ToInt(text, status) && status <= 255 ? status : -1;
}

// The presence of the file is the message: WaitForSlurmBatchLogged looks for its name and does not
// read the text. A failed write is not reported to the caller.
void MarkSlurmBatchLogged(const SlurmBatch& batch) {
    std::string error;
    WriteWhole(batch.folder + "logged", "logged\n", false, error);
}

void MarkSlurmBatchAborted(const SlurmBatch& batch) {
    std::string error;
    WriteWhole(batch.folder + "aborted", "aborted\n", false, error);
}

bool SlurmBatchAborted(const SlurmBatch& batch) { return ::access((batch.folder + "aborted").c_str(), F_OK) == 0; }

// Counts status files that exist, without reading them, so runs that failed count as ended too.
int CountSlurmStatuses(const SlurmBatch& batch) {
    int n = 0;
    for (const SlurmRun& r : batch.runs) n += ::access((SlurmRunBase(r) + ".status").c_str(), F_OK) == 0 ? 1 : 0;
    return n;
}

void RemoveSlurmRunTemporaries(const SlurmRun& run) {
    const std::string stem = SlurmRunBase(run).substr(run.runFolder.size());
    // With an error code a folder that is missing or cannot be read ends the loop instead of
    // throwing. Removal has its own code below, so one file that cannot be deleted does not stop
    // the search.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(run.runFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->path().extension() == ".tmp" && name.rfind(stem, 0) == 0) {
            std::error_code gone;
            std::filesystem::remove(it->path(), gone);
        }
    }
}

// All ids are checked before the program starts, so one bad id means that nothing is cancelled. On
// failure the message holds what scancel printed on standard output or, if that is empty, its
// status.
bool CancelSlurmJobs(const std::string& folder, const std::vector<std::string>& jobIds, std::string& message) {
    std::vector<std::string> argv = {FindOnPath("scancel")};
    if (argv[0].empty()) {
        message = "scancel is not on PATH";
        return false;
    }
    for (const std::string& id : jobIds) {
        // Only the ids sbatch gave out: digits, never an option.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
            message = "not a job id: " + id;
            return false;
        }
        argv.push_back(id);
    }
    std::string out;
    const int status = RunProgramCapture(argv, folder, out);
    if (status == 0) return true;
    message = "scancel: " + (out.empty() ? "status " + std::to_string(status) : out);
    return false;
}

// Answers 1 when squeue lists the job, 0 when it lists nothing, and -1 when the question could not
// be answered: no squeue, an unusable id or a failed call. Callers must keep -1 apart from 0, as
// it does not show that the job has ended.
int SlurmJobRunning(const std::string& folder, const std::string& jobId) {
    const std::string squeue = FindOnPath("squeue");
    if (squeue.empty() || jobId.empty() || jobId.find_first_not_of("0123456789") != std::string::npos) return -1;
    std::string out;
    if (RunProgramCapture({squeue, "--noheader", "--jobs=" + jobId, "--format=%i"}, folder, out) != 0) return -1;
    // The header is switched off and only ids are printed, so any digit in the output means a
    // listed job.
    return out.find_first_of("0123456789") == std::string::npos ? 0 : 1;
}

bool WaitForSlurmBatchLogged(const SlurmBatch& batch, int seconds) {
    const std::string mark = batch.folder + "logged";
    // Looks ten times a second and once more at the start: 2 seconds allow 21 looks, and 0 seconds
    // still allow one.
    for (int i = 0; i <= seconds * 10; ++i) {
        if (::access(mark.c_str(), F_OK) == 0) return true;
        ::usleep(100000);
    }
    return false;
}

// Takes the first regular file on PATH that this process may execute. Directories and files
// without execute permission are passed over, and an empty result means that nothing was found.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return std::string();
    std::string dirs = path;
    std::size_t start = 0;
    // The comparison includes the end of the text, so that an empty last entry is seen as well.
    // "/usr/bin:" has 9 characters; the second pass starts at 9, finds an empty entry and searches
    // the current directory, as is usual for PATH.
    while (start <= dirs.size()) {
        std::size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        std::string dir = dirs.substr(start, colon - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + program;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return std::string();
}

// Starts a program directly, without a shell, so blanks and quotes in the arguments need no
// escaping. Only standard output is captured. The result is the exit status, 127 when the folder
// or program could not be entered or started, and -1 when no child could be created or a signal
// ended it.
int RunProgramCapture(const std::vector<std::string>& argv, const std::string& folder, std::string& output) {
    output.clear();
    if (argv.empty()) return -1;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    std::vector<char*> args;
    // The pointers refer to the strings in argv and not to copies, so argv must stay unchanged
    // until the program has started. The list is built before the fork, and execv needs the null
    // at its end.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // The folder is changed in the child only, so the calling program keeps its own. The child
        // leaves through _exit, which skips the parent's exit handlers and does not write its
        // buffered output a second time.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buf[4096];
    for (;;) {
        // The output is read to its end before waitpid. In the other order, a child that fills the
        // pipe would wait for a reader while the parent waits for the child.
        const ssize_t got = ::read(pipeFds[0], buf, sizeof buf);
        if (got > 0) output.append(buf, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    // A wait interrupted by a signal is repeated, so that the child's status is still collected.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Hands the batch over in two steps: the array job, then a collecting job that depends on its id.
// The command lines are prepared first, so a caller that does not submit, or has no sbatch, still
// gets them for use by hand. Only a complete handover sets submitted.
SlurmSubmission SubmitSlurmBatch(const SlurmBatch& batch, bool submit, bool collect) {
    SlurmSubmission s;
    const std::string sbatch = FindOnPath("sbatch");
    // The folder quoted for a shell, so that the logged lines can be pasted.
    std::string folder = "'";
    // Within single quotes a quote has to be closed, escaped and opened again: the folder it's/
    // becomes 'it'\''s/'.
    for (char c : batch.folder) folder += c == '\'' ? std::string("'\\''") : std::string(1, c);
    folder += "'";
    s.commands.push_back("cd " + folder + " && sbatch --parsable array.sh");
    if (collect)
        s.commands.push_back("cd " + folder + " && sbatch --parsable --dependency=afterany:<array job id> collect.sh");
    if (!submit || sbatch.empty()) return s;
    // Returns the digits before the first ';' or line end, so "4711;main" gives "4711". Any other
    // character gives an empty id, which counts as a refused submission even with status 0.
    auto jobId = [](const std::string& out) {
        // --parsable answers "id" or "id;cluster".
        std::string id = out.substr(0, out.find_first_of(";\r\n"));
        for (char c : id)
            if (c < '0' || c > '9') return std::string();
        return id;
    };
    std::string out;
    int status = RunProgramCapture({sbatch, "--parsable", "array.sh"}, batch.folder, out);
    s.arrayJobId = jobId(out);
    if (status != 0 || s.arrayJobId.empty()) {
        s.error = "sbatch did not accept array.sh (status " + std::to_string(status) + "): " + out;
        return s;
    }
    // The line meant for use by hand is replaced by a record of the submitted job, so the log does
    // not invite a second submission.
    s.commands[0] = "sbatch --parsable array.sh -> job " + s.arrayJobId;
    if (!collect) {
        s.submitted = true;
        return s;
    }
    // With afterany the collecting job starts once the array job has ended, whether its tasks
    // succeeded or not, so failed runs are collected too.
    status = RunProgramCapture({sbatch, "--parsable", "--dependency=afterany:" + s.arrayJobId, "collect.sh"},
                               batch.folder, out);
    s.collectJobId = jobId(out);
    if (status != 0 || s.collectJobId.empty()) {
        s.error = "sbatch did not accept collect.sh (status " + std::to_string(status) + "): " + out;
        // Without its collecting job the array's results would never reach
        // the projects: the array job is cancelled (scancel with the job id
        // as its one argument) and the batch counts as not handed over.
        std::string why;
        // The outcome of the cancelling goes both into the error text and into arrayCancelled, so
        // the caller can tell whether the array job may still be running.
        const bool cancel = CancelSlurmJobs(batch.folder, {s.arrayJobId}, why);
        s.error += cancel ? "\nThe array job " + s.arrayJobId + " was cancelled."
                          : "\nThe array job " + s.arrayJobId + " could not be cancelled (" + why + "): cancel it by hand.";
        s.arrayCancelled = cancel;
        return s;
    }
    s.commands[1] = "sbatch --parsable --dependency=afterany:" + s.arrayJobId + " collect.sh -> job " + s.collectJobId;
    s.submitted = true;
    return s;
}

}  // namespace runs
