// The tests' real listings: the example office run over the Chicago year by
// the real runnagate command, once per test program, into a folder of its own.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tabulotest {

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command; its exit status and output (stdout and stderr).
inline int Run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    const int status = ::pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the office into `folder` (made fresh); the listing's path, or empty
// when the run failed (the output then says why).
inline std::filesystem::path RunOffice(const std::filesystem::path& folder, std::string* output = nullptr) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string command = std::string("'") + TABULO_RUNNAGATE + "' --run-dir '" + folder.string() + "' '" +
                                TABULO_SOURCE_DIR + "/examples/office.inp' '" + TABULO_EPW_DIR +
                                "/USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw'";
    std::string text;
    const int status = Run(command, &text);
    if (output) *output = text;
    const auto listing = folder / "office.SIM";
    if (status != 0 || !std::filesystem::exists(listing)) return {};
    return listing;
}

// The folder of a test program's own files under the build's test folder.
inline std::filesystem::path TestFolder(const std::string& name) {
    return std::filesystem::path(TABULO_WORK_DIR) / name;
}

}  // namespace tabulotest
