// Library files, lookups, categories, saved entries and the index.
#include "vaultry/vaultry.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs the library code against small files written to a temporary folder, with this function
// standing in for the command table. Each test starts from the fixture's Standard.lib and adds or
// replaces files where it needs to. The libraries are process-wide state, so a test that changes a
// file on disk calls SetLibraryFolder to have the folder read again. Unknown names give 9999,
// which the library code treats as no command, and that makes "SCHEDULE-ZQ" resolve through its
// shortened form.
int Lookup(const char* name) {
    if (std::strcmp(name, "CHILLER") == 0) return 65;
    if (std::strcmp(name, "SCHEDULE") == 0) return 1;
    return 9999;
}

class VaultryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("vaultry-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Has to come before the first access, since command numbers are fixed while the file is
        // parsed.
        vaultry::SetCommandLookup(&Lookup);
        // The text mixes both line endings, and its second entry has no category. The column
        // positions matter: the name takes 32 characters and the command 16.
        Write("Standard.lib",
              "$CATEGORY CHILLER 1 Electric centrifugal\r\n"
              "$CATEGORY CHILLER 2 Absorption\r\n"
              "$LIBRARY-ENTRY Big Chiller                     CHILLER         2\r\n"
              "$Large absorption chiller\r\n"
              "   CAPACITY         = 4\r\n"
              "   ..\r\n"
              "$LIBRARY-ENTRY Office Sch                      SCHEDULE-ZQ\n"
              "   TYPE             = FRACTION\n"
              "   ..\n");
        vaultry::SetLibraryFolder(dir_.string());
    }
    void TearDown() override {
        // The libraries outlive the fixture object, so they are closed here to keep one test's
        // entries out of the next.
        vaultry::CloseAll();
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode writes the line endings and odd bytes exactly as given.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(VaultryTest, EntryTextByNameAndCommand) {
    std::string body;
    ASSERT_TRUE(vaultry::FindEntryText("Big Chiller", "CHILLER", &body));
    // The closing ".." is not part of the text, and the CR LF of the file comes back as a plain
    // line feed.
    EXPECT_EQ(body, "   CAPACITY         = 4\n");
    // An entry written with "-ZQ" after the command counts as the command.
    ASSERT_TRUE(vaultry::FindEntryText("Office Sch", "SCHEDULE", &body));
    EXPECT_EQ(body, "   TYPE             = FRACTION\n");
    EXPECT_TRUE(vaultry::FindEntryText("Office Sch", "SCHEDULE-ZQ", &body));
    EXPECT_FALSE(vaultry::FindEntryText("Big Chiller", "BOILER", &body));
    EXPECT_FALSE(vaultry::FindEntryText("Nothing", "CHILLER", &body));
}

TEST_F(VaultryTest, MainLibraryEntriesAndCategories) {
    CVetraLibrary* lib = nullptr;
    ASSERT_EQ(Vaultry_GetLibrary(&lib, 0, 0), 1);
    ASSERT_EQ(lib->m_entries.GetSize(), 2);
    const CVetraLibEntry e = lib->m_entries.GetAt(0);
    EXPECT_EQ(e.m_name, "Big Chiller");
    EXPECT_EQ(e.m_command, 65);
    EXPECT_EQ(e.m_category, 2);
    EXPECT_EQ(e.m_identifier, 3);
    EXPECT_EQ(e.m_description1, "Large absorption chiller");
    // The stored body still holds the closing "..", unlike the text from FindEntryText.
    ASSERT_EQ(e.m_body.size(), 2u);
    EXPECT_EQ(lib->m_entries.GetAt(1).m_command, 1);  // "-ZQ" form of SCHEDULE
    // The header ends after the command, so this is the default category.
    EXPECT_EQ(lib->m_entries.GetAt(1).m_category, 1);
    EXPECT_EQ(lib->m_entries.GetAt(5).m_name, "");    // outside: an empty entry, no crash
    EXPECT_EQ(Vaultry_GetNumLibCategories(65), 2);
    EXPECT_EQ(VetraLib_GetNumLibCategories(65), 2);
    EXPECT_EQ(Vaultry_GetNumLibCategories(1), 0);
    CVetraComLibCatArray cats;
    EXPECT_NE(Vaultry_GetLibCategoryArray(&cats, 65), 0);
    ASSERT_EQ(cats.GetSize(), 2);
    EXPECT_EQ(cats.m_items[1].m_name, "Absorption");
    EXPECT_EQ(Vaultry_LibCategoryHasEntries(65, 2), 1);
    EXPECT_EQ(Vaultry_LibCategoryHasEntries(65, 1), 0);
}

TEST_F(VaultryTest, NameTest) {
    EXPECT_EQ(Vaultry_UNameInLibrary("Big Chiller", 65, 0), 1);
    EXPECT_EQ(Vaultry_UNameInLibrary("Big Chiller", 1, 0), 0);
    // Command 0 accepts an entry of any command.
    EXPECT_EQ(Vaultry_UNameInLibrary("Big Chiller", 0, 0), 1);
    EXPECT_EQ(Vaultry_UNameInLibrary("Nothing", 65, 0), 0);
    EXPECT_EQ(Vaultry_UNameInLibrary("Big Chiller", 65, 7), 0);
    EXPECT_EQ(Vaultry_UNameInLibrary(nullptr, 65, 0), 0);
}

TEST_F(VaultryTest, UserLibraryByFileNameSaveAndIndex) {
    Write("User.lib", "");
    CVetraLibrary* lib = nullptr;
    const int n = Vaultry_GetLibraryByFilename(&lib, "User.lib", dir_.string().c_str());
    // Standard.lib holds number 0, so the first file opened by name gets 1. An empty file is a
    // valid library without entries.
    ASSERT_EQ(n, 1);
    // A folder argument that is no folder falls back to the library folder, which leads to the
    // same path.
    EXPECT_EQ(Vaultry_GetLibraryByFilename(&lib, "User.lib", "not a folder"), 1);  // same file, same number
    EXPECT_LT(Vaultry_GetLibraryByFilename(&lib, "Missing.lib", nullptr), 0);
    EXPECT_EQ(lib, nullptr);
    EXPECT_EQ(Vaultry_SaveToLibrary(1, 65, 4, 65, "My Chiller", "mine", "", ""), 1);
    EXPECT_EQ(Vaultry_SaveToLibrary(1, 65, 9, 65, "My Chiller", "again", "", ""), 1);  // replaces
    // There is no library 3; the next call is refused because its line number is 0.
    EXPECT_EQ(Vaultry_SaveToLibrary(3, 65, 4, 65, "X", "", "", ""), 0);
    EXPECT_EQ(Vaultry_SaveToLibrary(1, 65, 0, 65, "X", "", "", ""), 0);
    ASSERT_EQ(vaultry::Library(1)->m_entries.GetSize(), 1);
    EXPECT_EQ(vaultry::Library(1)->m_entries.GetAt(0).m_identifier, 9);
    EXPECT_EQ(Vaultry_UNameInLibrary("My Chiller", 65, 1), 1);
    // The flag 1 puts the main library into the index as well.
    ASSERT_EQ(Vaultry_SaveLibraryBinFile(1, dir_.string().c_str()), 1);
    // A new start opens the libraries of the index under their numbers.
    vaultry::SetLibraryFolder(dir_.string());
    // The reopened libraries come from the index: User.lib is not opened by name again, yet it is
    // back as number 1.
    EXPECT_EQ(vaultry::NumLibraries(), 2);
    EXPECT_EQ(vaultry::Library(1)->m_name, "User");
}

TEST_F(VaultryTest, DamagedIndexFallsBackToMainLibrary) {
    // One byte is too short for the two-byte schema number, so the first read already throws.
    Write("Vaultry.bin", "\x01");
    vaultry::SetLibraryFolder(dir_.string());
    EXPECT_EQ(vaultry::NumLibraries(), 1);
    EXPECT_EQ(Vaultry_UNameInLibrary("Office Sch", 1, 0), 1);
}

TEST_F(VaultryTest, ShortAndDamagedLinesReadWithoutHarm) {
    Write("Odd.lib",
          "$LIBRARY-ENTRY \n"                    // no name, no command
          "$LIBRARY-ENTRY Short\n"               // name only, shorter than its column
          "$CATEGORY\n$CATEGORY CHILLER x Bad\n$CATEGORY CHILLER 0 Zero\n"
          "   ..\n"
          "\x01\x02 binary junk \xff\n"
          "$LIBRARY-ENTRY Cut Entry                       CHILL");  // cut short, no line end
    CVetraLibrary lib;
    ASSERT_TRUE(lib.Load((dir_ / "Odd.lib").string()));
    // The entry the file is cut in is left out and named with its line.
    ASSERT_EQ(lib.m_entries.GetSize(), 2);
    EXPECT_EQ(lib.m_entries.GetAt(0).m_name, "");
    EXPECT_EQ(lib.m_entries.GetAt(1).m_name, "Short");
    EXPECT_EQ(lib.m_entries.GetAt(1).m_command, 0);
    ASSERT_EQ(lib.m_problems.size(), 1u);
    EXPECT_NE(lib.m_problems[0].find("Odd.lib(8): the entry \"Cut Entry\""), std::string::npos) << lib.m_problems[0];
    // "x" is not a number and 0 is below the lowest category number, so neither line gives a
    // category.
    EXPECT_TRUE(lib.m_categories.empty());
    EXPECT_EQ(lib.Find("", 0), -1);  // an empty name never matches
    // Binary data: refused, naming the file and the line.
    std::string error;
    CVetraLibrary binary;
    EXPECT_FALSE(binary.LoadText("Bin.lib", std::string("$CATEGORY PUMP 1 P\n\x01\0\x02\n", 21), &error));
    EXPECT_EQ(error, "Bin.lib(2): binary data, not a component library");
    // Text in memory reads as a file does (CR LF or LF).
    CVetraLibrary text;
    ASSERT_TRUE(text.LoadText("Mem.lib", "$LIBRARY-ENTRY A\r\n   X = 1\r\n   ..\r\n"));
    ASSERT_EQ(text.m_entries.GetSize(), 1);
    EXPECT_EQ(text.m_entries.GetAt(0).m_body.size(), 2u);
}

TEST_F(VaultryTest, NoMainLibrary) {
    vaultry::SetLibraryFolder((dir_ / "none").string());
    // Starting from a pointer that is not null shows that the call itself sets it to null when
    // there is no library.
    CVetraLibrary* lib = reinterpret_cast<CVetraLibrary*>(1);
    EXPECT_EQ(Vaultry_GetLibrary(&lib, 0, 0), 0);
    EXPECT_EQ(lib, nullptr);
    EXPECT_EQ(Vaultry_GetNumLibCategories(65), 0);
}

}  // namespace
