// Launcher runs as child processes (launcher_jobs.h).
#include "launcher_jobs.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <map>

// Runs a list of command lines as child processes, a limited number at a time, and returns once
// none is left running. RunJobs takes the jobs in order; Start spawns one, and Finish turns its
// wait status into the job's result. Outcomes are written into the caller's vector, with a map
// from process id to job index tying each child to its entry.
extern char** environ;

namespace tesmar::jobs {

namespace {

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the cores this process is allowed to use, not those installed: bound to 4 of 16
    // cores, it gives 4.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

pid_t Start(Job& job) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, job.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open above: stderr becomes a copy of the log's descriptor, so both streams
    // share one file position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : job.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, and takes the program as a
    // path without searching PATH.
    const int rc = job.args.empty() ? EINVAL : posix_spawn(&pid, job.args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        job.result = -1;
        job.why = "cannot start " + (job.args.empty() ? std::string("(nothing)") : job.args[0]) + ": " + std::strerror(rc);
        return 0;
    }
    return pid;
}

void Finish(Job& job, int status) {
    if (WIFSIGNALED(status)) {
        job.result = -1;
        job.why = job.args[0] + " ended by signal " + std::to_string(WTERMSIG(status));
    } else {
        job.result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}

}  // namespace

void RunJobs(std::vector<Job>& jobs, int slots) {
    if (slots <= 0) slots = UsableCores();
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < slots) {
            const pid_t pid = Start(jobs[next]);
            // A job that did not start takes no slot; Start has already recorded its failure.
            if (pid > 0) running[pid] = next;
            ++next;
        }
        if (running.empty()) continue;
        // Only this call's own children are waited for (the program may
        // have others), each by its id.
        bool any = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            const pid_t done = waitpid(it->first, &status, WNOHANG);
            if (done == it->first) {
                Finish(jobs[it->second], status);
                it = running.erase(it);
                any = true;
            } else if (done < 0 && errno != EINTR) {
                jobs[it->second].result = -1;
                jobs[it->second].why = std::string("waiting for the launcher: ") + std::strerror(errno);
                it = running.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        // Sleeps 5 ms only when no child ended in this pass, so a freed slot is refilled at once.
        if (!any) ::usleep(5000);
    }
}

}  // namespace tesmar::jobs
