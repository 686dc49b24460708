// The tests' FTP responder (ftp_server.py) started for a test and ended
// with it: its host and its command log.
#pragma once

#include "local_server.h"

namespace rates_test {

namespace fs = std::filesystem;

// The FTP responder started for a test and ended with it.
class FtpResponder {
public:
    FtpResponder(const fs::path& root, const std::string& user, const std::string& password)
        : log_(root.string() + ".ftp.log") {
        fs::remove(log_);
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{RATES_PYTHON, RATES_TESTS_DIR "/ftp_server.py", root.string(), user, password,
                                      log_};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, RATES_PYTHON, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    ~FtpResponder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    FtpResponder(const FtpResponder&) = delete;
    FtpResponder& operator=(const FtpResponder&) = delete;
    bool Started() const { return port_ > 0; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Log() const { return runs_test::ReadBytes(log_); }

private:
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace rates_test
