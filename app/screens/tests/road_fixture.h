// The common set-up of the end-to-end tests through the document's open
// road: a program folder of the test's own with its INI (project folder,
// engine data, start-up ruleset), the UI strings, a fresh building database
// with the program's identifiers, the display symbols, captured message
// boxes, start-up complete, the dialog font measured and the shared drawing
// objects made. Each test process replaces the database and the model.
#pragma once

#include "screens/screen_services.h"

#include "cindrel/reader.h"
#include "document/zq2_doc.h"
#include "extora/symbol_lists.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QSize>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace roadtest {

inline std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

class RoadFixture : public ::testing::Test {
protected:
    // folder: the name of the program folder under the test's temporary folder.
    explicit RoadFixture(const char* folder) : folder_(folder) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        shell::ResetAppContext();
        dir_ = fs::path(testing::TempDir()) / (folder_ + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Projects");
        std::ofstream(dir_ / "termova.INI") << "[paths]\nProjectPath=" << (dir_ / "Projects").string()
                                            << "/\nKelvoPath=" << Bin() << "/\n[files]\nRulesetFile=" << Bin()
                                            << "/Rules/Startup.rul\n";
        util::InitINIFilePaths((dir_ / "termova").string());
        util::SetCurrentINIIndex(0);
        ASSERT_NE(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 0);
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        std::string message;
        ASSERT_TRUE(shell::LoadOrlimoIDs(message)) << message;
        ASSERT_TRUE(Extora_LoadSymbolData(0, (Bin() + "/").c_str()));
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::SafeDefaultAnswer(r.style);
        });
        shell::g_bStartupComplete = 1;
        shell::g_strEditionTitle = "Termova";
        util::SetMeasuredFont(16, 7);
        util::SetScreenClientSizeOverride(QSize(1280, 1000));
        util::InitSharedGDIObjects(nullptr);
        util::g_bImmediateEvaluation = 1;
        screens::ResetScreenServices();
    }
    void TearDown() override {
        screens::ResetScreenServices();
        platform::SetMessageBoxHandler(previous_);
        ZIV_CloseOrlimo();
        std::filesystem::remove_all(dir_);
    }

    // A new project of the name whose input file is the text, read and saved:
    // its path.
    static std::string SaveNewProject(const char* name, const char* input) {
        shell::CZq2Doc doc;
        EXPECT_EQ(doc.InitNewProject(name, nullptr, false), 0);
        const std::string path = doc.PathName();
        std::ofstream(path.substr(0, path.size() - 3) + "inp") << input;
        EXPECT_EQ(doc.ReadInputFile(0, false, path, false, true, -1, -1), 0);
        EXPECT_TRUE(doc.SaveProject(path, true));
        return path;
    }
    // Replaces the database and the model, then opens the project.
    static std::unique_ptr<shell::CZq2Doc> Reopen(const std::string& path) {
        ZIV_CloseOrlimo();
        EXPECT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        EXPECT_EQ(ReadKelvoVetraInputFile(0, 1, 12, 0, 0, nullptr), 0);
        auto doc = std::make_unique<shell::CZq2Doc>();
        EXPECT_TRUE(doc->OpenDocumentFile(path));
        return doc;
    }

    std::filesystem::path dir_;
    std::vector<std::string> boxes;

private:
    std::string folder_;
    platform::MessageBoxHandler previous_;
};

}  // namespace roadtest
