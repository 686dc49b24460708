// Runs of the launcher program as child processes of the engine support:
// each job's command line with its output to a log file, at most `slots` at
// once (0: the cores this process may use), waited for in full. Shared by the
// weather generator's prototype run and the measure analyses.
#pragma once

#include <string>
#include <vector>

namespace tesmar::jobs {

struct Job {
    std::vector<std::string> args;  // args[0] the program
    std::string logPath;
    int result = -1;                // exit status, -1 when it did not start or ended by a signal
    std::string why;                // the reason for -1
};

void RunJobs(std::vector<Job>& jobs, int slots = 0);

}  // namespace tesmar::jobs
