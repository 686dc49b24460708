/*
 * Checks the two catalogues behind result queries: the result list, which gives item counts,
 * lengths and key types by result number, and a project's key file, which gives component names.
 * Each test loads a catalogue from a fixture or a scratch directory, then asks the lookup calls
 * about it, so a load must come before its lookups. Loaded data stay in shared library state that
 * the fixture clears before each test. Error tests also capture message boxes and read the last
 * error text, and one test covers the fixed map between command numbers and key types.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures.h"
#include "platform/msgbox.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

using yieldset_test::Dir;
using yieldset_test::Path;

namespace {

class Lists : public ::testing::Test {
protected:
    // Clears loaded lists and load counters. Without it the load count of 1 and the error for a
    // missing directory argument would depend on which tests ran before.
    void SetUp() override { yieldset::ResetState(); }
};

// The trailing slash is required, as the file name is joined directly to the directory.
std::string ListDir(const char* sub) { return Path(sub) + "/"; }

}  // namespace

TEST_F(Lists, ResultListLoadsOnceAndAnswersLookups) {
    EXPECT_EQ(KvR_LoadNHRList(ListDir("list").c_str()), 0);
    EXPECT_EQ(KvR_LoadNHRList(ListDir("list").c_str()), 0);
    // Two calls, one load: the second found the list in memory with its file unchanged.
    EXPECT_EQ(yieldset::GetLoadCounters().resultListLoads, 1);
    // A loaded list is used when no directory is given.
    EXPECT_EQ(KvR_LoadNHRList(nullptr), 0);
    EXPECT_EQ(yieldset::GetLoadCounters().resultListLoads, 1);

    int items = 0, key = 0, second = 0, total = 0, type = 0;
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(2500001, &items, &key, &second), 1);
    EXPECT_EQ(items, 13);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(KvR_GetNumItemsLengthTypeAndKeyIDs(2540001, &items, &total, &type, &key, &second), 1);
    EXPECT_EQ(items, 1);
    // The total is items times item length, here 1 * 3.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(KvR_VBGetNumItemsAndKeyIDs(2530002, &items, &key, &second), 1);
    EXPECT_EQ(key, 2010);
    EXPECT_EQ(second, 2005);
    // Entries of every kind, found through the group-key index.
    for (int id : {1001001, 1001002, 1002001, 2550002, 3005013}) {
        EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(id, &items, &key, &second), 1) << id;
    }
    // A number that cannot be result data, to show that a failed lookup returns 0 and leaves the
    // caller's variables alone.
    items = -5;
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(2500099, &items, &key, &second), 0);
    EXPECT_EQ(items, -5);
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(9000001, &items, &key, &second), 0);
}

TEST_F(Lists, ResultListErrors) {
    // With no list in memory there is nothing to fall back on, so a null or empty directory is an
    // error of its own, apart from the -13 of a list that cannot be read.
    EXPECT_EQ(KvR_LoadNHRList(nullptr), -12);
    EXPECT_EQ(KvR_LoadNHRList(""), -12);
    EXPECT_EQ(KvR_LoadNHRList((Dir() + "nowhere/").c_str()), -13);
    platform::ScopedMessageBoxCapture capture;
    for (const char* bad : {"badlist", "wordlist"}) {
        // Emptied for each directory so that exactly one box is counted per failed read.
        capture.clear();
        std::string dir = ListDir(bad);
        EXPECT_EQ(KvR_LoadNHRList(dir.c_str()), -13) << bad;
        ASSERT_EQ(capture.requests().size(), 1u);
        EXPECT_EQ(capture.requests()[0].text, "Unexpected Error Reading NHRList File: " + dir + "NHRList.txt");
        EXPECT_EQ(capture.requests()[0].caption, "Yieldset.dll: ReadNHRListFile()");
        EXPECT_NE(yieldset::LastErrorText().find("line 1"), std::string::npos);
    }
    // After a failed read nothing is found, even entries of an earlier list.
    EXPECT_EQ(KvR_LoadNHRList(ListDir("list").c_str()), 0);
    int items;
    EXPECT_EQ(KvR_LoadNHRList(ListDir("badlist").c_str()), -13);
    // The same number is found in the good list, so 0 here means the failed load discarded it. The
    // key pointers may be null.
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(2500001, &items, nullptr, nullptr), 0);
}

TEST_F(Lists, ResultListIsReadAgainWhenItChanges) {
    std::string dir = yieldset_test::ScratchDir("list-change");
    yieldset_test::CopyFile(ListDir("list") + "NHRList.txt", dir + "NHRList.txt");
    EXPECT_EQ(KvR_LoadNHRList(dir.c_str()), 0);
    int items;
    // Shows that the number is absent at first, so finding it later can only come from the second
    // read.
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(2600001, &items, nullptr, nullptr), 0);
    {
        // The inner block closes the stream, which puts the text on disk before the list is loaded
        // again.
        std::ofstream out(dir + "NHRList.txt");
        // The seventh field is the item count, 4, which the lookup below returns. Fields may be
        // separated by spaces alone, and -1 ends the list.
        out << "2600001 600 0 1 1 1 4 1 1 0 0 0 0 0 0\n-1\n";
    }
    EXPECT_EQ(KvR_LoadNHRList(dir.c_str()), 0);
    EXPECT_EQ(yieldset::GetLoadCounters().resultListLoads, 2);
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(2600001, &items, nullptr, nullptr), 1);
    EXPECT_EQ(items, 4);
    // A reload replaces the list and does not merge: entries of the old file are gone.
    EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(2500001, &items, nullptr, nullptr), 0);
}

TEST_F(Lists, ProjectResultListParses) {
    // The catalogue shipped in the bin folder loads and every entry is sane.
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::string dir = std::string(bin) + "/";
    ASSERT_EQ(KvR_LoadNHRList(dir.c_str()), 0);
    std::ifstream in(dir + "NHRList.txt");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        int id = std::atoi(line.c_str());
        // Keeps numbers from 1000000 to 3999999. For example 2500001 gives 2 - 1 = 1 and is
        // checked, while an end mark of 0 or -1 gives -1 and is passed over, as is a line that
        // does not start with a number.
        if (id / 1000000 - 1 < 0 || id / 1000000 - 1 > 2) continue;
        // The type starts at -1, outside the accepted 0 to 2, so a lookup that did not set it
        // would fail.
        int items = 0, total = 0, type = -1, key = 0, second = 0;
        ASSERT_EQ(KvR_GetNumItemsLengthTypeAndKeyIDs(id, &items, &total, &type, &key, &second), 1) << id;
        EXPECT_GE(items, 1) << id;
        EXPECT_TRUE(type >= 0 && type <= 2) << id;
        ++checked;
    }
    // Guards against a pass in which the loop skipped every line.
    EXPECT_GT(checked, 20);
}

TEST_F(Lists, KeyFileComponents) {
    std::string project = Path("run");
    ASSERT_EQ(KvR_LoadNHKData(project.c_str()), 0) << yieldset::LastErrorText();
    EXPECT_EQ(KvR_GetNumComponents(2010, -1), 3);  // the first object of key type 2010
    EXPECT_EQ(KvR_GetNumComponents(2010, 3), 2);
    // The answer is 0 here but -1 for key type 2020 below, so callers have to tell the two apart.
    EXPECT_EQ(KvR_GetNumComponents(2010, 7), 0);
    EXPECT_EQ(KvR_VBGetNumComponents(2005, -1), 2);
    EXPECT_EQ(KvR_GetNumComponents(2020, -1), -1);

    char name[64];
    // Components are counted from 0, so 1 is the second. The return value is the name's length
    // without the terminator: the quotes inside the name count, giving 11.
    EXPECT_EQ(KvR_GetComponentName(2010, -1, 1, name, sizeof name), 11);
    EXPECT_STREQ(name, "Space \"Two\"");
    EXPECT_EQ(KvR_GetComponentName(2010, 3, 1, name, sizeof name), 15);
    EXPECT_STREQ(name, "LONG-NAME-SPACE");
    int subtype = 0;
    EXPECT_EQ(KvR_GetComponentNameAndType(2010, -1, 0, name, sizeof name, &subtype), 7);
    EXPECT_EQ(subtype, 3);
    EXPECT_EQ(KvR_VBGetComponentName(2005, -1, 1, name, 33), 8);
    EXPECT_STREQ(name, "RATE-TWO");
    // Output size 5 for an 8-character name: 4 characters.
    EXPECT_EQ(KvR_GetComponentName(2005, -1, 0, name, 5), 4);
    EXPECT_STREQ(name, "RATE");
    // No room at all: nothing is written.
    name[0] = 'X';
    // With size 0 there is no room even for a terminator, so the X must survive.
    EXPECT_EQ(KvR_GetComponentName(2005, -1, 0, name, 0), 0);
    EXPECT_EQ(name[0], 'X');
    EXPECT_EQ(KvR_GetComponentName(2005, -1, 0, nullptr, 10), 0);
    // This object has two components, 0 and 1, so 2 is just past the end and gives -2. A key type
    // that is not loaded gives -1 instead, as the last check shows.
    EXPECT_EQ(KvR_GetComponentName(2005, -1, 2, name, 10), -2);
    EXPECT_EQ(KvR_GetComponentName(2010, 3, 2, name, 10), -2);
    EXPECT_EQ(KvR_GetComponentName(2099, -1, 0, name, 10), -1);
}

// A key file's text from memory loads the same components.
TEST_F(Lists, KeyFileTextInMemory) {
    platform::ScopedMessageBoxCapture capture;
    // Opened as binary so that the line ends reach the parser exactly as they are in the file.
    std::ifstream in(Path("run") + ".NHK", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(yieldset::LoadNHKText("memory.NHK", text), 0) << yieldset::LastErrorText();
    EXPECT_EQ(KvR_GetNumComponents(2010, -1), 3);
    EXPECT_EQ(KvR_GetNumComponents(2010, 3), 2);
    char name[64];
    EXPECT_EQ(KvR_GetComponentName(2010, -1, 1, name, sizeof name), 11);
    EXPECT_STREQ(name, "Space \"Two\"");
    std::ifstream open(Path("open") + ".NHK", std::ios::binary);
    EXPECT_EQ(yieldset::LoadNHKText("open.NHK", std::string((std::istreambuf_iterator<char>(open)),
                                                             std::istreambuf_iterator<char>())),
              -2);
    // A single box for two loads: the successful one shows none. The box carries the name passed
    // in, since no path is known.
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Unexpected Error Reading NHK File: open.NHK");
}

TEST_F(Lists, KeyFileErrors) {
    platform::ScopedMessageBoxCapture capture;
    ASSERT_EQ(KvR_LoadNHKData(Path("run").c_str()), 0);
    // A missing key file changes nothing.
    EXPECT_EQ(KvR_VBLoadNHKData(Path("missing").c_str()), -1);
    EXPECT_EQ(KvR_LoadNHKData(""), -1);
    // Components of the first load are still there after both failed calls. A file that cannot be
    // found is noticed before the old data are dropped, and it shows no box.
    EXPECT_EQ(KvR_GetNumComponents(2005, -1), 2);
    EXPECT_TRUE(capture.requests().empty());
    // No closing word: the objects read so far stay.
    EXPECT_EQ(KvR_LoadNHKData(Path("open").c_str()), -2);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Unexpected Error Reading NHK File: " + Path("open.NHK"));
    // These two components come from the unfinished file, as the earlier file had three. Key type
    // 2005 is gone because the old data were replaced once reading began.
    EXPECT_EQ(KvR_GetNumComponents(2010, -1), 2);
    EXPECT_EQ(KvR_GetNumComponents(2005, -1), -1);
    // A string that runs to the end of its line.
    EXPECT_EQ(KvR_LoadNHKData(Path("badquote").c_str()), -2);
    EXPECT_NE(yieldset::LastErrorText().find("missing ending quote"), std::string::npos);
    // The count is 0 and not -1: the object is known but none of its components were kept.
    EXPECT_EQ(KvR_GetNumComponents(2010, -1), 0);
    // A number where the word KEYOBJ belongs, a name without quotes.
    EXPECT_EQ(KvR_LoadNHKData(Path("digit").c_str()), -2);
    EXPECT_NE(yieldset::LastErrorText().find("line 1, column 1: word expected"), std::string::npos)
        << yieldset::LastErrorText();
    EXPECT_EQ(KvR_LoadNHKData(Path("noquote").c_str()), -2);
    EXPECT_NE(yieldset::LastErrorText().find("missing starting quote"), std::string::npos);
    // The capture is not cleared in this test, so the boxes add up: one each for open, badquote,
    // digit and noquote.
    EXPECT_EQ(capture.requests().size(), 4u);
}

TEST_F(Lists, CommandKeyMap) {
    const int pairs[][2] = {{8, 2070},  {10, 2020}, {12, 2050}, {13, 2046}, {14, 2040},
                            {33, 2055}, {48, 2010}, {55, 2019}, {63, 2061}, {64, 2062},
                            {65, 2063}, {66, 2064}, {67, 2065}, {68, 2066}, {70, 2068},
                            {71, 2069}, {75, 2085}, {76, 2086}, {77, 2087}, {78, 2088},
                            {80, 2091}, {86, 2001}, {89, 2005}, {90, 2006}, {91, 2007}};
    // Each pair is checked in both directions, so no two commands in the table may share a key
    // type. A new pair belongs in both maps.
    for (const auto& p : pairs) {
        EXPECT_EQ(KvR_VetraCommandToNHKID(p[0]), p[1]);
        EXPECT_EQ(KvR_NHKIDToVetraCommand(p[1]), p[0]);
    }
    EXPECT_EQ(KvR_VBVetraCommandToNHKID(48), 2010);
    EXPECT_EQ(KvR_VBNHKIDToVetraCommand(2010), 48);
    // Numbers next to mapped ones give 0, so 0 means no match in either direction.
    EXPECT_EQ(KvR_VetraCommandToNHKID(49), 0);
    EXPECT_EQ(KvR_NHKIDToVetraCommand(2011), 0);
    EXPECT_EQ(KvR_NHKIDToVetraCommand(0), 0);
}

TEST_F(Lists, DamagedCountsRefuseTheList) {
    // One entry's item count or item length beyond what a summary result holds
    // (3333333330 is read as the largest integer): the list is refused, with
    // the list's error code, and no result query sizes anything by it.
    struct Case {
        // The seventh field is the item count and the eighth the item length. In the last case
        // both are 70000, whose product of 4900000000 does not fit in 32 bits; the length is the
        // one reported.
        const char* entry;
        const char* named;
    } cases[] = {
        {"2500001, 500, 0, 1, 1, 1, 3333333330, 1, 1, 0, 0, 0, 0, 0, 0", "item count 2147483647"},
        {"2500001, 500, 0, 1, 1, 1, -4, 1, 1, 0, 0, 0, 0, 0, 0", "item count -4"},
        {"2500001, 500, 0, 1, 1, 2, 1, 65536, 1, 0, 0, 0, 0, 0, 0", "item length 65536"},
        {"2500001, 500, 0, 1, 1, 2, 70000, 70000, 1, 0, 0, 0, 0, 0, 0", "item length 70000"},
    };
    platform::ScopedMessageBoxCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case starts without a list, so the final lookup cannot be answered from an earlier
        // one.
        yieldset::ResetState();
        std::string dir = yieldset_test::ScratchDir("list-damaged");
        {
            std::ofstream out(dir + "NHRList.txt");
            out << "2500002, 500, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0\n" << c.entry << "\n0\n";
        }
        EXPECT_EQ(KvR_LoadNHRList(dir.c_str()), YS_ERR_LIST_FILE);
        const std::string why = yieldset::LastErrorText();
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
        EXPECT_NE(why.find("result 2500001"), std::string::npos) << why;
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        float v[4];
        // The query loads the list itself and passes on the list's error code. It fills the output
        // with the undefined value first, although the array here was never initialised.
        EXPECT_EQ(KvR_GetSingleResult(dir.c_str(), Path("run").c_str(), 2500001, v, 4, "", ""), YS_ERR_LIST_FILE);
        EXPECT_EQ(v[0], -99999.0f);
        int items = 0, total = 0;
        EXPECT_EQ(KvR_GetNumItemsLengthTypeAndKeyIDs(2500001, &items, &total, nullptr, nullptr, nullptr), 0);
    }
}

TEST_F(Lists, TotalLengthIsItemsTimesLength) {
    // The largest counts a list may hold multiply without overflow.
    std::string dir = yieldset_test::ScratchDir("list-widest");
    {
        std::ofstream out(dir + "NHRList.txt");
        // 100000 items of length 8 give 800000, well within a 32-bit integer.
        out << "2500001, 500, 0, 1, 1, 2, 100000, 8, 0, 0, 0, 0, 0, 0, 0\n0\n";
    }
    ASSERT_EQ(KvR_LoadNHRList(dir.c_str()), 0);
    int items = 0, total = 0;
    ASSERT_EQ(KvR_GetNumItemsLengthTypeAndKeyIDs(2500001, &items, &total, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(items, 100000);
    EXPECT_EQ(total, 800000);
}
