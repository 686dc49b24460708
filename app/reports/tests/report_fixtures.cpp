#include "report_fixtures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "keyloom/keyloom.h"

namespace reports_test {

namespace {

std::filesystem::path ScratchRoot() {
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("termova-reports-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return root;
}

class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(ScratchRoot(), ec);
    }
};

[[maybe_unused]] ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

std::string Data(const std::string& name) { return std::string(TERMOVA_APP_REPORTS_TESTS_DIR) + "/data/" + name; }

std::string Scratch(const std::string& name) {
    const auto dir = ScratchRoot() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void LoadDictionary() {
    static bool loaded = false;
    if (loaded) return;
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const std::string key = std::string(bin ? bin : ".") + "/VetraKey.bin";
    ASSERT_EQ(LoadVetraKeyFile(key.c_str(), "reports tests", nullptr), 1) << key;
    loaded = true;
}

std::string BinDir() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return bin ? bin : ".";
}

int RunOfficeExample(const std::string& folder, std::string& out) {
    std::filesystem::copy_file(std::string(TERMOVA_SOURCE_ROOT) + "/examples/office.inp", folder + "office.inp",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string command = std::string(TERMOVA_RUNNAGATE) + " --engine-dir " + BinDir() +
                                " --no-progress --quiet " + folder + "office.inp " + BinDir() +
                                "/weather/Chicago_IL.bin 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace reports_test
