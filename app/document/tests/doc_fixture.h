// What the document's offscreen tests share: the binary folder, a fresh
// folder per test, file texts, and message boxes answered from a script.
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

namespace doctest {

inline std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// <temp>/<prefix>-<pid>-<test name>, emptied.
inline std::filesystem::path TestFolder(const std::string& prefix) {
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     (prefix + "-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    return dir;
}

// Message boxes answered from `answers` in turn (then the safe default),
// their texts kept in `boxes`.
class ScriptedBoxes {
public:
    void InstallBoxes() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }
            return platform::SafeDefaultAnswer(r.style);
        });
    }
    void RemoveBoxes() { platform::SetMessageBoxHandler(previous_); }
    bool BoxWith(const std::string& part) const {
        for (const std::string& b : boxes)
            if (b.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> boxes;
    std::vector<int> answers;

private:
    platform::MessageBoxHandler previous_;
};

}  // namespace doctest
