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
        port_ = runs_test::SpawnPortServer(
            {RATES_PYTHON, RATES_TESTS_DIR "/ftp_server.py", root.string(), user, password, log_}, pid_);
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
