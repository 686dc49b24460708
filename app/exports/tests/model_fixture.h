// A building model read from Vetra text on the full dictionary and made the
// current model, with a folder of the test's own for the files written.
#pragma once

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace exports_test {

inline std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d != nullptr ? d : ".";
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder of the test, removed with everything in it.
struct TempFolder {
    explicit TempFolder(const std::string& prefix = "exports-tmp-") {
        path = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// The file's lines without their CR LF ends.
inline std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::string text = ReadAll(path), line;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir_ = (std::filesystem::temp_directory_path() /
                ("exports-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                   .string();
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // Reads the text (components only; the INPUT line and the end are added).
    void Load(const std::string& components) {
        const std::string path = dir_ + "/model.inp";
        std::ofstream(path, std::ios::binary) << "INPUT ..\n" << components << "\nEND ..\nCOMPUTE ..\nSTOP ..\n";
        cindrel::ReadOptions options;
        cindrel::ReadResult result;
        auto model = cindrel::ReadModel(BinDir() + "/VetraKey.bin", path, options, &result);
        ASSERT_TRUE(model) << "the model text did not read";
        platform::ScopedMessageBoxCapture boxes;
        cindrel::InstallModel(std::move(model));
    }
    std::string Base() const { return dir_ + "/Proj - Run"; }
    std::string dir_;
};

}  // namespace exports_test
