// Version texts with an embedded version block and without one.
#include "shell/versions.h"

#include "shell/app_context.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks how version texts are read from a marked block inside a program file, and what they say
// when there is no such block. The fixture loads the UI strings, resets the application context
// and then sets the edition title that the expected texts begin with. Tests write small files to a
// scratch folder and either open them with the reader or make one the program module file, which
// the formatting functions then read.
class Versions : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("TERMOVA_BIN_DIR");
        ASSERT_NE(util::LoadUIStrings(std::string(bin ? bin : ".") + "/Screens/UIStrings.txt"), 0);
        dir_ = fs::path(testing::TempDir()) / ("versions-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        shell::ResetAppContext();
        shell::g_strEditionTitle = "Termova";
    }
    void TearDown() override {
        // The module path is shared state and may point into dir_, so it is replaced before the
        // folder is deleted.
        shell::SetProgramModuleFile(std::string());
        fs::remove_all(dir_);
    }
    // Each call overwrites the same file, so only the latest contents exist. A test that needs two
    // files at once must write the second under another name.
    std::string Program(const std::string& contents) {
        const fs::path p = dir_ / "program";
        std::ofstream(p, std::ios::binary) << contents;
        return p.string();
    }
    fs::path dir_;
};

TEST_F(Versions, ReaderFindsTheEmbeddedBlock) {
    shell::CFileVersionReader reader;
    // The lengths 10 and 15 keep the zero bytes, at which a plain C string would end. The literal
    // is split after "\x7f" because the E that follows would otherwise be read as another hex
    // digit.
    ASSERT_TRUE(reader.Open(Program(std::string("\x7f" "ELF junk\0", 10) + shell::kVersionBlockMarker +
                                    std::string("3.6.1.5360\0more", 15))));
    std::string text;
    reader.FormatFileVersion(text, true);
    // The second and third numbers are joined without a dot, so 3.6.1.5360 becomes 3.61 with build
    // 5360.
    EXPECT_EQ(text, "3.61, build 5360");
    reader.FormatFileVersion(text, false);
    EXPECT_EQ(text, "3.61");
    reader.Close();
    reader.FormatFileVersion(text, true);
    EXPECT_EQ(text, "");
    // Files without a block, or with a damaged one, have no version.
    for (const std::string& bad : {std::string("no block here"), std::string(shell::kVersionBlockMarker) + "3.6",
                                   std::string(shell::kVersionBlockMarker) + "3.6.1.99999",
                                   std::string(shell::kVersionBlockMarker) + "x.y.z.w"}) {
        // Refused are a file without the marker, a block with only two numbers, a last number of
        // 99999, and letters in place of numbers.
        EXPECT_FALSE(reader.Open(Program(bad))) << bad;
    }
    EXPECT_FALSE(reader.Open((dir_ / "absent").string()));
}

TEST_F(Versions, ProgramVersionTable) {
    struct Row {
        bool readable, withBuild, withText;
        const char* expected;
    };
    // Written out from the version rules: T = "Termova", V = "3.61", B = 5360.
    const Row kRows[] = {
        {true, false, false, "Termova 3.61"},
        {true, false, true, "Termova 3.61"},
        {true, true, false, "Termova 3.61.5360"},
        {true, true, true, "Termova 3.61, build 5360"},
        {false, false, false, "Termova ?"},
        {false, false, true, "Termova ?"},
        {false, true, false, "Termova ?.5360"},
        {false, true, true, "Termova ?, build 5360"},
    };
    const std::string good = Program(std::string(shell::kVersionBlockMarker) + std::string("3.6.1.5360\0", 11));
    // Written directly and not through Program(), which would overwrite the good file.
    const std::string none = (dir_ / "plain").string();
    std::ofstream(none) << "plain";
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.expected);
        shell::SetProgramModuleFile(r.readable ? good : none);
        std::string out;
        // The result tells whether the version could be read. The text is filled in either way:
        // "?" replaces the version, while the build number 5360 still appears.
        EXPECT_EQ(shell::FormatProgramVersion(out, r.withBuild, r.withText), r.readable);
        EXPECT_EQ(out, r.expected);
    }
    std::string out;
    shell::SetProgramModuleFile(good);
    EXPECT_TRUE(shell::FormatFileVersion(out));
    EXPECT_EQ(out, "3.61.5360");
    EXPECT_TRUE(shell::BuildAboutVersionText(out));
    EXPECT_EQ(out, "Termova Version 3.61, build 5360");
    shell::SetProgramModuleFile(none);
    EXPECT_FALSE(shell::FormatFileVersion(out));
    EXPECT_EQ(out, "?.5360");
    EXPECT_FALSE(shell::BuildAboutVersionText(out));
    EXPECT_EQ(out, "Termova Version (version not available), build 5360");
}

TEST_F(Versions, TheTestProgramCarriesTheBuildVersion) {
    shell::CFileVersionReader reader;
    // No module file is set in this test, so the path comes from ProgramModuleFile() as it stands.
    EXPECT_TRUE(reader.Open(shell::ProgramModuleFile()));
}

TEST(SystemResources, AlwaysNinetyNine) {
    for (int kind : {0, 1, 2}) EXPECT_EQ(shell::QueryFreeSystemResources(kind), 99);
}

}  // namespace
