// A model of the data-model library on the full dictionary, with the layer
// started on it, an INI file and a library folder of the test's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/settings.h"
#include "platform/msgbox.h"
#include "vaultry/vaultry.h"

namespace wtest {

// Gives each writer test a folder and an empty current model of its own. SetUp makes the folder
// first, because NewModel puts the dictionary cache into it, and then names it as the library
// folder to both libraries. Tests fill the model through b(), put their INI and library texts into
// the folder, and compare the written file through ReadFile and Crlf.
inline std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d != nullptr ? d : ".";
}

inline std::string ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an exception.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Expects bare line feeds: "a\r\n" would come out as "a\r\r\n".
inline std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class WriterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel test processes apart, the counter the tests within one
        // process.
        dir_ = (std::filesystem::temp_directory_path() /
                ("extora-writer-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                   .string();
        std::filesystem::create_directories(dir_);
        NewModel();
        extora::SetLibraryFolderForTesting(dir_);
        vaultry::SetLibraryFolder(dir_);
    }
    void TearDown() override {
        // The model is uninstalled and the libraries are closed before their folder is deleted.
        cindrel::InstallModel(nullptr);
        extora::SetDataModel(nullptr);
        extora::SetLibraryFolderForTesting("");
        vaultry::CloseAll();
        std::filesystem::remove_all(dir_);
    }
    // A fresh empty model, made current.
    void NewModel() {
        std::string error;
        auto m = cindrel::Model::Create(BinDir() + "/VetraKey.bin", &error, dir_ + "/VetraKey.cache");
        ASSERT_TRUE(m) << error;
        // The pointer is taken before the move below empties m; it holds only while that model
        // lives.
        model_ = m.get();
        builder_ = std::make_unique<cindrel::ModelBuilder>(*model_);
        platform::ScopedMessageBoxCapture boxes;
        cindrel::InstallModel(std::move(m));
    }
    void WriteIni(const std::string& text) { std::ofstream(dir_ + "/Extora.INI", std::ios::binary) << text; }
    void WriteLibrary(const std::string& text) {
        std::ofstream(dir_ + "/Standard.lib", std::ios::binary) << text;
        vaultry::SetLibraryFolder(dir_);
    }
    std::string Dir() const { return dir_; }
    std::string Out() const { return dir_ + "/out.inp"; }
    cindrel::Model& model() { return *model_; }
    cindrel::ModelBuilder& b() { return *builder_; }

private:
    std::string dir_;
    cindrel::Model* model_ = nullptr;
    std::unique_ptr<cindrel::ModelBuilder> builder_;
};

}  // namespace wtest
