// The display symbol table and the hourly-result series: text files, caches,
// lookups and the shipped data.
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "extora/settings.h"
#include "extora/symbol_lists.h"
#include "keyloom/keyloom.h"
#include "keyloom/records.h"

namespace fs = std::filesystem;

namespace {

// The environment variable names the folder with the shipped data files. Without it they are
// looked for in the current folder.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d != nullptr ? d : ".";
}

// Gives a test its own folder with a small keyword file, and a description of table 0 that points
// into it. No symbol text is written here, so a test must write Symbols.txt before it calls Load.
// The first successful load leaves Symbols.bin behind, and a later load in the same test may read
// that instead of the text.
class SymbolFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("extora-sym-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Write("Key.bin", "keyword file");
        files_.textPath = (dir_ / "Symbols.txt").string();
        files_.cachePath = (dir_ / "Symbols.bin").string();
        files_.iniTextName = "Symbols.txt";
        files_.keyPath = (dir_ / "Key.bin").string();
        files_.iniKeyName = "Key.bin";
    }
    void TearDown() override {
        // The tables belong to the library and not to the fixture, so they are emptied here, or
        // the next test would start with these symbols.
        extora::ClearSymbolTables();
        fs::remove_all(dir_);
    }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next Load looks at it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    bool Load(std::string* error = nullptr) { return extora::LoadSymbolTable(0, files_, false, error); }
    fs::path dir_;
    extora::SymbolTableFiles files_;
};

TEST_F(SymbolFiles, ReadsRecordsAndLooksUp) {
    // Covers a comment line, a comment after a record, the same value 3 under two types, and a
    // record behind the end marker. Three records count: two of type 101 and one of type 102.
    Write("Symbols.txt",
          "; comment line\r\n"
          "\"CONDITIONED\", 101, 1, \"Conditioned\"\r\n"
          "\"PLENUM\", 101, 3, \"Plenum space\"  ; trailing comment\r\n"
          "\"A\", 102, 3, \"Other type\"\r\n"
          "\"END_SYMBOL_TABLE\", 0, 0, \"\"\r\n"
          "\"AFTER\", 101, 9, \"not read\"\r\n");
    ASSERT_TRUE(Load());
    EXPECT_FALSE(extora::SymbolTableReadFromCache(0));
    EXPECT_EQ(extora::SymbolTableSize(0), 3);
    std::string text;
    EXPECT_EQ(Extora_GetSymbolString(3, 101, &text), 1);
    EXPECT_EQ(text, "Plenum space");
    EXPECT_EQ(Extora_GetSymbolString(3, 102, &text), 1);
    EXPECT_EQ(text, "Other type");
    // An unknown value, a negative value and a null target are all answered with 0.
    EXPECT_EQ(Extora_GetSymbolString(9, 101, &text), 0);
    EXPECT_EQ(Extora_GetSymbolString(-1, 101, &text), 0);
    EXPECT_EQ(Extora_GetSymbolString(1, 101, nullptr), 0);
    CVetraSymTypeArray* a = nullptr;
    ASSERT_EQ(Extora_GetSymbolTypeArray(&a, 101), 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSize(), 2);
    EXPECT_EQ((*a)[0].m_text, "Conditioned");
    // A type without symbols still succeeds in a filled table, but the array pointer is set to
    // null, so callers must test the pointer as well as the result.
    EXPECT_EQ(Extora_GetSymbolTypeArray(&a, 555), 1);
    EXPECT_EQ(a, nullptr);
    // The second load comes from the cache with the same content.
    ASSERT_TRUE(Load());
    EXPECT_TRUE(extora::SymbolTableReadFromCache(0));
    EXPECT_EQ(extora::SymbolTableSize(0), 3);
    EXPECT_EQ(Extora_GetSymbolString(3, 101, &text), 1);
    EXPECT_EQ(text, "Plenum space");
}

// The C form copies into the caller's buffer, never past its size, and
// answers the size the whole text needs ("Plenum space": 12 characters + 1).
TEST_F(SymbolFiles, BufferFormCopiesWithinTheSizeGiven) {
    Write("Symbols.txt",
          "\"PLENUM\", 101, 3, \"Plenum space\"\r\n"
          "\"END_SYMBOL_TABLE\", 0, 0, \"\"\r\n");
    ASSERT_TRUE(Load());
    struct Case {
        int size;
        const char* copied;
    };
    // The size counts the terminator, so 12 leaves room for 11 characters and gives "Plenum spac".
    // The answer stays 13 in all these cases, which lets a caller notice the cut and ask again
    // with enough room.
    for (const Case& c : {Case{13, "Plenum space"}, Case{40, "Plenum space"}, Case{12, "Plenum spac"},
                          Case{6, "Plenu"}, Case{1, ""}}) {
        char buffer[48];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Extora_GetSymbolStringToBuffer(3, 101, buffer, c.size), 13) << c.size;
        EXPECT_STREQ(buffer, c.copied) << c.size;
        // The buffer was filled with '#', so the first byte after the allowed size shows any
        // overrun. The largest size, 40, keeps this index inside the 48 bytes.
        EXPECT_EQ(buffer[c.size], '#') << "written past the size " << c.size;
    }
    char untouched[4] = "abc";
    // With size 0 there is no room even for a terminator, so nothing is written. This call and the
    // null buffer below serve to ask for the needed size.
    EXPECT_EQ(Extora_GetSymbolStringToBuffer(3, 101, untouched, 0), 13);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(Extora_GetSymbolStringToBuffer(3, 101, nullptr, 10), 13);
    EXPECT_EQ(Extora_GetSymbolStringToBuffer(9, 101, untouched, 4), 0);  // no such symbol
    EXPECT_EQ(Extora_GetSymbolStringToBuffer(-1, 101, untouched, 4), 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(SymbolFiles, EndMarkerFirstGivesEmptyTableAndStillWritesCache) {
    Write("Symbols.txt", "\"END_SYMBOL_TABLE\", 0, 0, \"\"\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(extora::SymbolTableSize(0), 0);
    EXPECT_TRUE(fs::exists(files_.cachePath));
    std::string text;
    CVetraSymTypeArray* a = nullptr;
    EXPECT_EQ(Extora_GetSymbolString(0, 0, &text), 0);
    // Unlike an unknown type in a filled table, which answers 1 with a null array.
    EXPECT_EQ(Extora_GetSymbolTypeArray(&a, 0), 0);  // an empty table answers FALSE
}

TEST_F(SymbolFiles, KeywordFileChangeInvalidatesCache) {
    Write("Symbols.txt", "\"X\", 101, 1, \"One\"\n");
    ASSERT_TRUE(Load());
    // The first load writes the cache and the second reads it, which proves that a usable cache
    // exists before the keyword file changes.
    ASSERT_TRUE(Load());
    EXPECT_TRUE(extora::SymbolTableReadFromCache(0));
    // The new content differs in length as well, 22 characters against 12. The symbol text is
    // untouched, so the keyword file alone causes the reload.
    Write("Key.bin", "a changed keyword file");
    ASSERT_TRUE(Load());
    EXPECT_FALSE(extora::SymbolTableReadFromCache(0));
    // A different INI name for the same text file also counts as a change.
    files_.iniTextName = "symbols.txt";
    ASSERT_TRUE(Load());
    EXPECT_FALSE(extora::SymbolTableReadFromCache(0));
}

TEST_F(SymbolFiles, DamagedCacheIsRebuilt) {
    Write("Symbols.txt", "\"X\", 101, 1, \"One\"\n");
    ASSERT_TRUE(Load());
    const auto size = fs::file_size(files_.cachePath);
    fs::resize_file(files_.cachePath, size - 3);  // header still matches, arrays cut short
    // A short cache is not an error for the caller: the load succeeds by reading the text file
    // again.
    ASSERT_TRUE(Load());
    EXPECT_FALSE(extora::SymbolTableReadFromCache(0));
    EXPECT_EQ(extora::SymbolTableSize(0), 1);
}

TEST_F(SymbolFiles, ValuesBeyondSixteenBitsAreNotCachedWrongly) {
    // Neither 70000 nor -2 fits an unsigned 16-bit number; cut to 16 bits, 70000 would come back
    // as 4464. The second load must therefore use the text file again. The file also shows that
    // the end marker may be left out.
    Write("Symbols.txt", "\"BIG\", 101, 70000, \"Big\"\n\"NEG\", 101, -2, \"Negative\"\n");
    ASSERT_TRUE(Load());
    ASSERT_TRUE(Load());
    EXPECT_FALSE(extora::SymbolTableReadFromCache(0));
    std::string text;
    EXPECT_EQ(Extora_GetSymbolString(70000, 101, &text), 1);
    EXPECT_EQ(text, "Big");
}

TEST_F(SymbolFiles, MalformedAndTruncatedFilesFailClearly) {
    struct Case {
        const char* text;
        const char* what;
    } cases[] = {
        {"\"X\", abc, 1, \"One\"\n", "non-numeric symbol type"},
        {"\"X\", 101, x1, \"One\"\n\"END_SYMBOL_TABLE\"\n", "non-numeric value"},
        {"\"X\", 101\n", "record cut after the type"},
        {"\"X\", 101, 1, \"One\n\"END_SYMBOL_TABLE\"\n", "missing closing quote"},
    };
    // A failed load has to leave the table empty and name the text file in its message, so that a
    // user can find the bad file.
    for (const Case& c : cases) {
        Write("Symbols.txt", c.text);
        std::string error;
        EXPECT_FALSE(Load(&error)) << c.what;
        EXPECT_EQ(extora::SymbolTableSize(0), 0) << c.what;
        EXPECT_NE(error.find("Symbols.txt"), std::string::npos) << c.what << ": " << error;
    }
    // A file that is not there fails in the same way as a damaged one.
    fs::remove(files_.textPath);
    EXPECT_FALSE(Load());
}

// Both tables through the INI file beside the library: [files] names in the
// engine data folder given as the argument.
TEST(ShippedSymbolData, LoadSymbolDataFromAFolder) {
    // The data files are copied to a scratch folder because loading writes its caches next to
    // them, and the shipped folder should stay unchanged.
    const std::string work = (fs::temp_directory_path() / ("extora-sym-ini-" + std::to_string(::getpid()))).string();
    fs::create_directories(work);
    for (const char* f : {"Symbols.txt", "HourlySeries.txt", "VetraKey.bin"})
        fs::copy_file(BinDir() + "/" + f, work + "/" + f, fs::copy_options::overwrite_existing);
    // The INI file is looked up in the library folder, while the data files it names are taken
    // from the folder passed to the load call.
    extora::SetLibraryFolderForTesting(BinDir());
    EXPECT_EQ(Extora_LoadSymbolData(1, work.c_str()), 1);
    EXPECT_TRUE(fs::exists(work + "/HourlySeries.bin"));
    std::string text;
    EXPECT_EQ(Extora_GetSymbolString(2, 101, &text), 1);  // SCHEDULE-TYPE FRACTION
    EXPECT_EQ(text, "Fraction");
    // Without its text file the load fails, and the earlier table is not kept: the lookup that
    // gave "Fraction" now answers 0.
    fs::remove(work + "/Symbols.txt");
    EXPECT_EQ(Extora_LoadSymbolData(0, work.c_str()), 0);
    EXPECT_EQ(Extora_GetSymbolString(2, 101, &text), 0);
    extora::SetLibraryFolderForTesting("");
    extora::ClearSymbolTables();
    fs::remove_all(work);
}

TEST(SymbolTypeMap, ReportBlockTypes) {
    // Pairs of block type and expected result type. Short codes gain 1000 or 2000, as 20 gives
    // 1020 and 10 gives 2010. Some long codes map to themselves, 5003 falls back to 5000, and
    // unknown codes give 0. The long form is not accepted for all types: 68 gives 2068, but 2068
    // itself gives 0.
    const int cases[][2] = {{10, 2010}, {19, 2019}, {20, 1020}, {50, 1050}, {55, 1055}, {61, 2061}, {68, 2068},
                            {69, 2069}, {70, 1070}, {85, 2085}, {88, 2088}, {92, 2092}, {114, 1114}, {150, 2150},
                            {152, 2152}, {153, 1153}, {1020, 1020}, {2067, 2067}, {2068, 0}, {2069, 0}, {2092, 0},
                            {2114, 2114}, {1114, 1114}, {5000, 5000}, {5003, 5000}, {5004, 0}, {60, 0}, {0, 0},
                            {-1, 0}, {89, 0}, {2085, 2085}};
    for (const auto& c : cases) EXPECT_EQ(Extora_RepBlockTypeToResultSymType(c[0]), c[1]) << c[0];
}

// The shipped texts: every enumerated symbol of the dictionary has a display
// text, and the series table loads with one array per mapped result type.
TEST(ShippedSymbolData, CoversTheDictionary) {
    const std::string bin = BinDir();
    // The dictionary has to be loaded first, since its symbols drive the check below. The last
    // argument puts the keyword cache in the temporary folder.
    ASSERT_TRUE(LoadVetraKeyFile((bin + "/VetraKey.bin").c_str(), "Vetra",
                                 (fs::temp_directory_path() / ("extora-sym-key-" + std::to_string(::getpid()))).c_str()))
        << keyloom::LastLoadMessage();
    const std::string work = (fs::temp_directory_path() / ("extora-sym-data-" + std::to_string(::getpid()))).string();
    fs::create_directories(work);
    for (const char* f : {"Symbols.txt", "HourlySeries.txt", "VetraKey.bin"})
        fs::copy_file(bin + "/" + f, work + "/" + f, fs::copy_options::overwrite_existing);
    // Table 0 holds the display symbols and table 1 the hourly series. Both depend on the same
    // keyword file.
    for (int table = 0; table < 2; ++table) {
        extora::SymbolTableFiles files;
        files.iniTextName = table == 0 ? "Symbols.txt" : "HourlySeries.txt";
        files.textPath = work + "/" + files.iniTextName;
        files.cachePath = work + (table == 0 ? "/Symbols.bin" : "/HourlySeries.bin");
        files.keyPath = work + "/VetraKey.bin";
        files.iniKeyName = "VetraKey.bin";
        std::string error;
        ASSERT_TRUE(extora::LoadSymbolTable(table, files, false, &error)) << error;
    }
    const CVetraSymArray& syms = keyloom::Symbols();
    // Guards the loop below, which would pass without checking anything if the dictionary had no
    // symbols.
    ASSERT_GT(syms.GetSize(), 100);
    for (int i = 0; i < syms.GetSize(); ++i) {
        // Negative codes (plant-served heat sources) are not looked up by value.
        if (syms[i].m_symbolType < 100 || syms[i].m_value < 0) continue;
        std::string text;
        EXPECT_EQ(Extora_GetSymbolString(syms[i].m_value, syms[i].m_symbolType, &text), 1)
            << syms[i].m_name << " " << syms[i].m_symbolType;
        EXPECT_FALSE(text.empty());
    }
    for (int type : {10, 19, 20, 50, 55, 61, 62, 63, 64, 65, 66, 70, 85, 86, 87, 88, 92, 114, 150, 152, 153, 5001}) {
        CVetraSymTypeArray* a = nullptr;
        ASSERT_EQ(Extora_GetHourlyResultSeriesArray(&a, type), 1);
        ASSERT_NE(a, nullptr) << type;
        EXPECT_GT(a->GetSize(), 0) << type;
        // Series numbers are the engine's item numbers: positive and rising
        // (a dictionary may leave numbers out, as the zone's starts at 6).
        for (int i = 0; i < a->GetSize(); ++i) {
            // The first entry is compared with 0 and later ones with their predecessor, so zero,
            // negative, repeated and falling numbers all fail.
            EXPECT_GT((*a)[i].m_value, i > 0 ? (*a)[i - 1].m_value : 0) << type << " entry " << i;
        }
    }
    extora::ClearSymbolTables();
    fs::remove_all(work);
}

}  // namespace
