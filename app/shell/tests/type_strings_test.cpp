// Component-type and parent-type strings against the program's dictionary,
// and the component-creation utilities.
#include "shell/type_strings.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/symbols.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the display strings for component types and parent types, the prerequisite lists, and the
// helpers that name new components and gather symbols. The TypeStrings fixture loads the key file
// once per suite, because look-ups go through its dictionary, and gives each test empty string
// tables and a scratch folder. The tables are state shared by the whole process, so they are
// cleared before and after each test. Tests that load files capture message boxes first and then
// compare look-ups with the text they wrote. ModelUtilities adds an installed model for the
// helpers that need existing components.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
std::string SourceDir() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : ".";
}

class TypeStrings : public ::testing::Test {
protected:
    // Runs once for each suite. ModelUtilities inherits it, so the key file is loaded again when
    // that suite starts.
    static void SetUpTestSuite() {
        ASSERT_EQ(LoadVetraKeyFile((BinDir() + "/VetraKey.bin").c_str(), "type strings test", nullptr), 1)
            << keyloom::LastLoadMessage();
    }
    void SetUp() override {
        shell::ClearTypeStrings();
        // The process id in the folder name keeps two runs at the same time from deleting each
        // other's files.
        dir_ = fs::path(testing::TempDir()) / ("types-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        shell::ClearTypeStrings();
        fs::remove_all(dir_);
    }
    // Binary mode keeps the "\r\n" pairs exactly as the test wrote them. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before its path is
    // returned.
    std::string Write(const char* name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir_;
};

// The loaded files come from the program folder, while the names checked one by one come from the
// file in the source tree.
TEST_F(TypeStrings, ShippedFilesNameEveryCommandOfTheDictionary) {
    platform::ScopedMessageBoxCapture capture;
    const std::string types = BinDir() + "/Screens/VetraComponentTypes.txt";
    const std::string parents = BinDir() + "/Screens/VetraParentTypes.txt";
    ASSERT_TRUE(shell::LoadTypeStringsFile(types, true));
    ASSERT_TRUE(shell::LoadTypeStringsFile(parents, false));
    EXPECT_TRUE(capture.requests().empty());
    // Every entry of the file resolves with the dictionary.
    std::ifstream in(SourceDir() + "/data/screens/VetraComponentTypes.txt");
    int entries = 0;
    for (std::string line; std::getline(in, line);) {
        // Skips blank lines, comments and the terminator. getline removes only the "\n", so a
        // blank line of a "\r\n" file arrives as a lone "\r".
        if (line.empty() || line[0] == ';' || line[0] == '\r' || line.rfind("END-OF-FILE", 0) == 0) continue;
        const std::string name = line.substr(0, line.find(' '));
        const int command = KLOOMGetVetraCommandIndex(name.c_str(), 1);
        EXPECT_GT(command, 0) << name;
        EXPECT_LE(command, KLOOMGetNumCommands()) << name;
        ++entries;
    }
    // Also catches a source file that could not be opened: the loop would then not run and entries
    // would still be 0.
    EXPECT_GT(entries, 70);
    // Every command that is not a reserved number has a display name and a help number.
    char buffer[32];
    for (int c = 1; c <= KLOOMGetNumCommands(); ++c) {
        // The name call is given c - 1, while the type look-ups below take c itself.
        ASSERT_TRUE(KLOOMGetCommandName(c - 1, buffer, 1));
        if (std::string(buffer).rfind("RESERVED-", 0) == 0) continue;
        ASSERT_NE(shell::GetComponentTypeString(c), nullptr) << c;
        // A command without a display string falls back to its dictionary name, so a text equal to
        // buffer would mean that the file has no entry for it.
        EXPECT_STRNE(shell::GetComponentTypeString(c), buffer) << c;
        EXPECT_GT(shell::GetComponentTypeHelpID(c), 0u) << c;
    }
    EXPECT_STREQ(shell::GetComponentTypeString(KLOOMGetVetraCommandIndex("EXTERIOR-WALL", 1)), "Exterior Wall");
    EXPECT_STREQ(shell::GetParentTypeString(KLOOMGetVetraCommandIndex("SPACE", 1)), "Floor");
}

TEST_F(TypeStrings, LookUpsFallBackToTheDictionary) {
    // Without files: the dictionary's full names.
    EXPECT_EQ(shell::GetComponentTypeString(0), nullptr);
    EXPECT_EQ(shell::GetComponentTypeString(-3), nullptr);
    EXPECT_STREQ(shell::GetComponentTypeString(8), "SPACE");
    EXPECT_EQ(shell::GetComponentTypeString(KLOOMGetNumCommands() + 1), nullptr);
    EXPECT_EQ(shell::GetComponentTypeHelpID(8), 0u);
    EXPECT_EQ(shell::GetComponentTypeHelpID(0), 0u);
    // A parent type falls back to the first possible parent command.
    EXPECT_STREQ(shell::GetParentTypeString(8), "FLOOR");
    EXPECT_EQ(shell::GetParentTypeString(41), nullptr);  // a floor has no parent
    EXPECT_EQ(shell::GetParentTypeString(0), nullptr);
    // The returned text stays valid across later look-ups.
    const char* space = shell::GetComponentTypeString(8);
    // Two look-ups of other commands, which would overwrite the first text if all results shared
    // one buffer.
    shell::GetComponentTypeString(10);
    shell::GetComponentTypeString(41);
    EXPECT_STREQ(space, "SPACE");
}

TEST_F(TypeStrings, EntriesUnknownEmptyAndHelpNumbers) {
    // One file with a comment, an unknown command, an empty display string and a terminator after
    // a leading space. The unknown command is passed over without a message, and the entries after
    // it are still read.
    const std::string f = Write("types.txt",
                                "; test\r\nSPACE \"Room\" 77\r\nNO-SUCH-COMMAND \"Nothing\" 12\r\n"
                                "FLOOR \"\" 5\r\nROOF \"Roof Surface\" 9\n END-OF-FILE\r\n");
    platform::ScopedMessageBoxCapture capture;
    EXPECT_TRUE(shell::LoadTypeStringsFile(f, true));
    EXPECT_TRUE(capture.requests().empty());
    EXPECT_STREQ(shell::GetComponentTypeString(8), "Room");
    EXPECT_EQ(shell::GetComponentTypeHelpID(8), 77u);
    EXPECT_STREQ(shell::GetComponentTypeString(41), "FLOOR");  // empty display string: slot stays empty
    // The entry gives 5, but an entry with an empty display string stores no help number either.
    EXPECT_EQ(shell::GetComponentTypeHelpID(41), 0u);
    EXPECT_STREQ(shell::GetComponentTypeString(11), "Roof Surface");
    EXPECT_EQ(shell::GetComponentTypeHelpID(11), 9u);
}

TEST_F(TypeStrings, MissingTerminatorAndBadTokensAreReportedAndKeepWhatWasRead) {
    struct Case {
        const char* text;
        bool component;
        const char* title;
    };
    // Each text starts with a good SPACE entry and then breaks: no terminator, a display string
    // without quotes, a help number that is a word, a quote left open at the end, and a parent
    // entry cut off after its command. Parent entries carry no help number.
    const Case kCases[] = {
        {"SPACE \"Room\" 77\r\nROOF \"Roof\" 9\r\n", true, "Vetra Component Type strings text file Error"},
        {"SPACE \"Room\" 77\r\nROOF Roof 9\r\nEND-OF-FILE\r\n", true, "Vetra Component Type strings text file Error"},
        {"SPACE \"Room\" 77\r\nROOF \"Roof\" nine\r\nEND-OF-FILE\r\n", true,
         "Vetra Component Type strings text file Error"},
        {"SPACE \"Room\" 77\r\nROOF \"Ro", true, "Vetra Component Type strings text file Error"},
        {"SPACE \"Room\"\r\nWINDOW", false, "Vetra Parent Type strings text file Error"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Without this, "Room" from the previous case could satisfy the check at the end of this
        // one.
        shell::ClearTypeStrings();
        const std::string f = Write("bad.txt", c.text);
        platform::ScopedMessageBoxCapture capture;
        EXPECT_FALSE(shell::LoadTypeStringsFile(f, c.component));
        // Exactly one box per failed load. This must stop the test on failure, because the next
        // lines read element 0.
        ASSERT_EQ(capture.requests().size(), 1u);
        EXPECT_EQ(capture.requests()[0].caption, c.title);
        EXPECT_NE(capture.requests()[0].text.find(f), std::string::npos);
        if (c.component) {
            EXPECT_STREQ(shell::GetComponentTypeString(8), "Room");
        } else {
            EXPECT_STREQ(shell::GetParentTypeString(8), "Room");
        }
    }
    // A missing file changes nothing and shows nothing.
    platform::ScopedMessageBoxCapture capture;
    EXPECT_FALSE(shell::LoadTypeStringsFile((dir_ / "absent.txt").string(), true));
    EXPECT_TRUE(capture.requests().empty());
    // The last case cleared the tables and loaded only parent strings, so the dictionary name must
    // show here.
    EXPECT_STREQ(shell::GetComponentTypeString(8), "SPACE");
}

TEST_F(TypeStrings, LongNamesWithoutDisplayStringGiveNull) {
    // Dictionary names are at most 16 characters; a command past the table gives null.
    EXPECT_EQ(shell::GetComponentTypeString(KLOOMGetNumCommands() + 5), nullptr);
}

// Transcribed from the table of prerequisite lists.
TEST(Prerequisites, Table) {
    // Maps a command number to its expected list, in order and without the closing 0. A list need
    // not end with its own command: 15 gives the list of 14, and 46 gives only 24. An empty list,
    // as for 16, still means a valid pointer whose first element is 0.
    const std::map<int, std::vector<int>> kExpected = {
        {1, {3, 2, 1}},   {43, {3, 2, 1}}, {2, {3, 2}},   {44, {3, 2}},         {3, {3}},  {45, {3}},
        {4, {-4}},        {5, {5}},        {6, {6}},      {7, {47, 7}},         {8, {41, 8}},
        {9, {9}},         {10, {41, 8, 6, 10}},           {11, {41, 8, 6, 10}}, {35, {41, 8, 6, 10}},
        {36, {41, 8, 6, 10}},              {12, {47, 7, 12}},                   {13, {41, 8, 6, 13}},
        {14, {41, 8, 6, 14}},              {15, {41, 8, 6, 14}},                {16, {}},
        {17, {17}},       {18, {-18}},     {23, {-23}},   {42, {-42}},          {59, {-59}},
        {79, {-79}},      {81, {-81}},     {87, {-87}},   {88, {-88}},          {33, {6, 41, 8, 10, 33}},
        {46, {24}},       {48, {-79, 48}}, {55, {-79, 48, 55}},                 {63, {-79, 63}},
        {72, {-79, 72}},  {82, {-79, 82}}, {25, {}},      {62, {}},             {32, {}},
        {95, {95}},       {89, {89}},      {69, {69}},
    };
    for (const auto& [command, list] : kExpected) {
        SCOPED_TRACE(command);
        const int* got = shell::GetPrerequisiteCommands(command);
        // Has to stop the test on null, since the loop below reads through the pointer until it
        // meets 0.
        ASSERT_NE(got, nullptr);
        std::vector<int> v;
        for (; *got != 0; ++got) v.push_back(*got);
        EXPECT_EQ(v, list);
    }
    EXPECT_EQ(shell::GetPrerequisiteCommands(0), nullptr);
    // Numbers outside the table give null, not an empty list; 95 is the highest key above.
    EXPECT_EQ(shell::GetPrerequisiteCommands(96), nullptr);
}

TEST(NewComponentRecords, ResetAndNameTaken) {
    shell::NewComponentRecord records[3];
    records[0].values[0] = 9;
    records[0].name = "A";
    records[1].name = "B";
    EXPECT_TRUE(shell::IsNewComponentNameTaken(records, 3, 2, "A"));
    // The third argument is the record to leave out of the search. Record 0 holds "A" itself, so
    // its own name does not count as taken, whereas leaving out record 2 above still finds it. The
    // comparison is case-sensitive.
    EXPECT_FALSE(shell::IsNewComponentNameTaken(records, 3, 0, "A"));
    EXPECT_FALSE(shell::IsNewComponentNameTaken(records, 3, 2, "a"));
    EXPECT_FALSE(shell::IsNewComponentNameTaken(nullptr, 0, -1, "A"));
    shell::ResetNewComponentRecords(records, 3);
    // Reset does not simply zero the values: elements 6 and 8 become -1 and element 7 becomes 1.
    const int kReset[13] = {0, 0, 0, 0, 0, 0, -1, 1, -1, 0, 0, 0, 0};
    for (const auto& r : records) {
        for (int i = 0; i < 13; ++i) EXPECT_EQ(r.values[i], kReset[i]);
        EXPECT_EQ(r.name, "");
    }
}

class ModelUtilities : public TypeStrings {
protected:
    void SetUp() override {
        // This override replaces the base version, so the base has to be called by hand to clear
        // the tables and make the folder.
        TypeStrings::SetUp();
        std::string error;
        auto m = cindrel::Model::Create(BinDir() + "/VetraKey.bin", &error);
        ASSERT_TRUE(m) << error;
        cindrel::InstallModel(std::move(m));
    }
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        TypeStrings::TearDown();
    }
};

TEST_F(ModelUtilities, UniqueNameStartsAfterTheComponentCount) {
    const int kFloor = 41;
    ASSERT_GT(CindrelCreateObject(kFloor, 0, "FLOOR 1"), 0);
    ASSERT_GT(CindrelCreateObject(kFloor, 0, "FLOOR 2"), 0);
    ASSERT_GT(CindrelCreateObject(kFloor, 0, "Upper"), 0);
    std::string name;
    // A start of -1 means the number of existing components plus one. "Upper" counts too, so three
    // floors give 4, and "FLOOR 4" is free.
    EXPECT_EQ(shell::MakeUniqueComponentName(name, kFloor, -1), 4);
    EXPECT_EQ(name, "FLOOR 4");
    // From a given start, taken names are passed over.
    EXPECT_EQ(shell::MakeUniqueComponentName(name, kFloor, 1), 3);
    EXPECT_EQ(name, "FLOOR 3");
}

TEST_F(ModelUtilities, StandardSymbolListsSumTheTypes) {
    EXPECT_EQ(shell::LoadStandardSymbolLists(nullptr), 0);
    int n = 0;
    for (const int* t = shell::StandardSymbolTypes(); *t != 0; ++t) ++n;
    EXPECT_EQ(n, 23);
    CVetraSymTypeArray array;
    // An entry put in beforehand shows that loading empties the array instead of adding to it;
    // otherwise the total would also differ from the size.
    array.Add("stale", 1, 1);
    const int total = shell::LoadStandardSymbolLists(&array);
    EXPECT_EQ(total, array.GetSize());
    for (int i = 0; i < array.GetSize(); ++i) EXPECT_NE(array[i].m_text, "stale");
}

}  // namespace
