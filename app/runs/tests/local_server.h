// The tests' local web server (weather_server.py) started for a test and
// ended with it: its folder, its request log and its address.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace runs_test {

// Starts the program of args[0] with the arguments and reads the port it
// prints on its first line of output: the port (0 when it did not come up)
// and its process in pid (-1 when it could not be started).
inline int SpawnPortServer(std::vector<std::string> args, pid_t& pid) {
    pid = -1;
    int out[2];
    if (::pipe(out) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    return line.empty() ? 0 : std::stoi(line);
}

class LocalServer {
public:
    // Serves root; false from Started() when the server did not come up.
    // With a certificate and its key (PEM), it answers over TLS.
    explicit LocalServer(const std::filesystem::path& root, const std::string& cert = std::string(),
                         const std::string& key = std::string())
        : log_(root.string() + ".log"), scheme_(cert.empty() ? "http" : "https") {
        std::filesystem::remove(log_);
        std::vector<std::string> args{RUNS_PYTHON, RUNS_TESTS_DIR "/weather_server.py", root.string(), log_};
        if (!cert.empty()) {
            args.push_back(cert);
            args.push_back(key);
        }
        port_ = SpawnPortServer(args, pid_);
    }
    ~LocalServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool Started() const { return port_ > 0; }
    std::string Address() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    // The request paths in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

private:
    std::string log_, scheme_;
    pid_t pid_ = -1;
    int port_ = 0;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace runs_test
