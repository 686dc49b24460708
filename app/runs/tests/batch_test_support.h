// Shared pieces of the batch tests: the program folder, a scratch folder,
// files written from text, the message boxes caught.
#pragma once

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace batchtest {

inline std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own per test, removed at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (tag + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "suite"));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ScratchDir() { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Folder() const { return dir_.string() + "/"; }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return Path(name);
    }

private:
    std::filesystem::path dir_;
};

// Catches the message boxes; answers from a queue, else the safe default.
class BoxCatcher {
public:
    BoxCatcher() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }
            return platform::SafeDefaultAnswer(r.style);
        });
    }
    ~BoxCatcher() { platform::SetMessageBoxHandler(previous_); }
    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<int> answers;

private:
    platform::MessageBoxHandler previous_;
};

}  // namespace batchtest
