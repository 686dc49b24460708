/*
 * Runs the result-reading calls against fixture report files and checks three things: the returned
 * count or error code, the floats written, and the status left in each query. The fixture clears
 * the library's state before each test, which the load counts rely on. Expected numbers are looked
 * up by key, and -99999 marks an output place that received no value. Later tests swap, lock,
 * rename or damage files to pin down when a file is read again, waited for or refused.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

using yieldset_test::Dir;
using yieldset_test::Expected;
using yieldset_test::Path;

namespace {

// list_ is a folder and carries its trailing slash, while run_ is a base path without extension:
// calls of kind 1 and the single-result calls find the .srp file from it. Calls of kind 5 are
// given the full file name instead.
class Summary : public ::testing::Test {
protected:
    void SetUp() override {
        yieldset::ResetState();
        list_ = Path("list") + "/";
        run_ = Path("run");
    }
    std::string list_, run_;
};

// Builds one query with the rest of the struct zeroed. The status starts at 123, a value no test
// expects back, so a later check for 0 or an error code proves the call wrote it. snprintf cuts a
// long name to its field and keeps the terminator.
ResultQuery Q(int id, const char* name = "", const char* second = "") {
    ResultQuery q{};
    q.resultId = id;
    q.status = 123;
    std::snprintf(q.name, sizeof q.name, "%s", name);
    std::snprintf(q.secondName, sizeof q.secondName, "%s", second);
    return q;
}

// Compares only as many values as want holds, so got must have at least that many. The doubles are
// narrowed to float first because the results are floats, and the comparison allows for rounding.
void ExpectValues(const float* got, const std::vector<double>& want) {
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_FLOAT_EQ(got[i], float(want[i])) << "value " << i;
}

// TERMOVA_BIN_DIR must be set before the tests run, since a std::string cannot be built from a
// null pointer. The slash makes the result a folder prefix like list_.
std::string BinDir() { return std::string(std::getenv("TERMOVA_BIN_DIR")) + "/"; }

}  // namespace

TEST_F(Summary, SingleResults) {
    float v[20];
    // The return value is the number of items of the result, 13, not the room offered, 20.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2500001, v, 20, "", ""), 13);
    ExpectValues(v, Expected("single_500"));
    EXPECT_EQ(v[13], -99999.0f);  // beyond the values placed: the preset
    // Null names are accepted here and act like the empty ones of the call above, as this result
    // needs no name.
    EXPECT_EQ(KvR_VBGetSingleResult(list_.c_str(), run_.c_str(), 2500003, v, 1, nullptr, nullptr), 1);
    EXPECT_EQ(v[0], 42.0f);
    // Maximum below the item count.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2500001, v, 5, "", ""), 5);
    // The two begin() iterators form one range only because Expected hands out the same stored
    // vector for the same key; returning a copy would break this line.
    ExpectValues(v, std::vector<double>(Expected("single_500").begin(), Expected("single_500").begin() + 5));
    // Component blocks: the design-day block of COMP-A is passed over.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2510001, v, 2, "COMP-A", ""), 2);
    ExpectValues(v, Expected("comp_a"));
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2510001, v, 2, "COMP-B", ""), 2);
    ExpectValues(v, Expected("comp_b"));
    // One item per record, with a group separator.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2520001, v, 3, "", ""), 3);
    ExpectValues(v, Expected("per_record"));
    // Records selected by a second name, compared without case.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2530001, v, 2, "", "rate-two"), 2);
    ExpectValues(v, Expected("second_rate_two"));
}

TEST_F(Summary, TextResultIsCutToTheOutput) {
    float v[4];
    // The text counts as one item although it fills three floats: 12 characters at 4 bytes each
    // occupy v[0] to v[2], so v[3] still shows the preset.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2540001, v, 4, "", ""), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v), 12), "ELECTRICITY ");
    EXPECT_EQ(v[3], -99999.0f);
    // Room for one word only: one word is written, the rest of memory is untouched.
    float small[2] = {0.0f, 7.0f};
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2540001, small, 1, "", ""), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small), 4), "ELEC");
    EXPECT_EQ(small[1], 7.0f);
}

// Each row gives the arguments of one call and the code it must return. Two rules show only by
// comparing rows: for 2530002, which needs both names, a missing second name is reported first
// (-8, even when the first is missing too), and -7 comes only once the second is given.
TEST_F(Summary, ErrorCodes) {
    float v[4];
    const std::string absent = Dir() + "absent";
    const std::string nowhere = Dir() + "nowhere/";
    struct Case {
        const char* list;
        const char* path;
        int id;
        float* out;
        const char* name;
        const char* second;
        int want;
    } cases[] = {
        {list_.c_str(), "", 2500001, v, "", "", -1},
        {list_.c_str(), nullptr, 2500001, v, "", "", -1},
        {list_.c_str(), run_.c_str(), 7500001, v, "", "", -2},
        {list_.c_str(), absent.c_str(), 2500001, v, "", "", -3},
        {list_.c_str(), run_.c_str(), 2500001, nullptr, "", "", -4},
        {list_.c_str(), run_.c_str(), 2500077, v, "", "", -5},
        {list_.c_str(), run_.c_str(), 2510001, v, "", "", -7},
        {list_.c_str(), run_.c_str(), 2510001, v, nullptr, "", -7},
        {list_.c_str(), run_.c_str(), 2530002, v, "", "", -8},
        {list_.c_str(), run_.c_str(), 2530002, v, "COMP-A", "", -8},
        {list_.c_str(), run_.c_str(), 2530002, v, "", "RATE-ONE", -7},
        {"", run_.c_str(), 2500001, v, "", "", -12},
        {nowhere.c_str(), run_.c_str(), 2500001, v, "", "", -13},
    };
    for (const Case& c : cases) {
        // Each row starts from cleared state, so a list or report file loaded by an earlier row
        // cannot answer for a later one. The rows with a bad list folder depend on this.
        yieldset::ResetState();
        // The copy lets the failure message print a null path as empty text, while the call itself
        // still receives the null pointer.
        std::string path = c.path ? c.path : "";
        EXPECT_EQ(KvR_GetSingleResult(c.list, c.path ? path.c_str() : nullptr, c.id, c.out, 4,
                                      c.name, c.second),
                  c.want)
            << "id " << c.id << " path " << path;
        // A failing call also leaves the preset in the output, so a caller that ignores the code
        // does not read a plausible number. Only the null-output row has nothing to look at.
        if (c.out) {
            EXPECT_EQ(v[0], -99999.0f);
        }
    }
}

TEST_F(Summary, MissingBlockGivesTheUndefinedValue) {
    float v[2];
    // Only a design-day block: the single-query path finds nothing.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2550001, v, 1, "", ""), 1);
    EXPECT_EQ(v[0], -99999.0f);
    // A name that matches no block is not an error: the call returns the full item count, 2, with
    // presets. An empty name for the same result gives -7 instead.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run_.c_str(), 2510001, v, 2, "COMP-Z", ""), 2);
    EXPECT_EQ(v[0], -99999.0f);
    EXPECT_EQ(v[1], -99999.0f);
    // The one-pass path takes the design-day block when nothing else exists.
    ResultQuery qs[2] = {Q(2550001), Q(2500002)};
    float m[2];
    // The same 2550001 that gave the preset through the single call above gives 77 here, so the
    // two paths are not interchangeable for design-day blocks.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, m, 2, 2, qs), 2);
    EXPECT_EQ(m[0], 77.0f);
    EXPECT_FLOAT_EQ(m[1], 1.5f);
}

TEST_F(Summary, MultipleResults) {
    // Twelve one-item queries, room for ten: the answer counts all twelve.
    std::vector<ResultQuery> qs;
    // Even positions ask for a component value, with COMP-A and COMP-B taking turns, and odd
    // positions ask for 2500002. Mixing them shows that values come back in query order.
    for (int i = 0; i < 6; ++i) {
        qs.push_back(Q(2510002, i % 2 ? "COMP-B" : "COMP-A"));
        qs.push_back(Q(2500002));
    }
    float v[11];
    // A marker just past the ten places offered; it must survive although twelve values are
    // available.
    v[10] = 5.0f;
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, v, 10, 12, qs.data()), 12);
    for (int i = 0; i < 10; i += 2) {
        // Position i holds query i, built in round i / 2 above. For i = 2 that is round 1, an odd
        // one, so COMP-B is expected. Index 1 is used because 2510002 is the second item of the
        // block that 2510001 reads whole.
        EXPECT_FLOAT_EQ(v[i], float(i / 2 % 2 ? Expected("comp_b")[1] : Expected("comp_a")[1])) << i;
        EXPECT_FLOAT_EQ(v[i + 1], 1.5f);
    }
    EXPECT_EQ(v[10], 5.0f);
    // The last two queries are resolved as well, although there was no room for their values.
    for (const auto& q : qs) EXPECT_EQ(q.status, 0);

    // Unresolved queries take no place and keep their status.
    ResultQuery mixed[4] = {Q(2500002), Q(2599999), Q(2510002), Q(2510002, "COMP-B")};
    float w[4];
    // Values are packed: the fourth query's value lands in w[1], not w[3]. A caller has to walk
    // the statuses and count the zeros to match values to queries.
    EXPECT_EQ(KvR_VBGetMultipleResult(list_.c_str(), run_.c_str(), 1, w, 4, 4, mixed), 2);
    EXPECT_EQ(mixed[0].status, 0);
    EXPECT_EQ(mixed[1].status, -5);
    EXPECT_EQ(mixed[2].status, -7);
    EXPECT_EQ(mixed[3].status, 0);
    EXPECT_FLOAT_EQ(w[0], 1.5f);
    EXPECT_FLOAT_EQ(w[1], float(Expected("comp_b")[1]));
    EXPECT_EQ(w[2], -99999.0f);

    // Several items per query: each query read on its own.
    ResultQuery multi[2] = {Q(2510001, "COMP-A"), Q(2510001, "COMP-B")};
    float x[4];
    // Values are grouped by query, both items of COMP-A and then both of COMP-B, and the return
    // value counts floats: 2 queries of 2 items give 4.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, x, 4, 2, multi), 4);
    ExpectValues(x, {Expected("comp_a")[0], Expected("comp_a")[1], Expected("comp_b")[0],
                     Expected("comp_b")[1]});

    // Different item counts.
    ResultQuery diff[2] = {Q(2500002), Q(2500004)};
    // Queries in one call must agree on their item count; a mismatch fails the whole call rather
    // than one query.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, x, 4, 2, diff), -11);
    // No resolved query.
    ResultQuery none[1] = {Q(2599999)};
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, x, 4, 1, none), 0);
    // The same unresolved query returned 0 just above, so the null output and the unknown kind 9
    // are reported ahead of that result.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, nullptr, 4, 1, none), -4);
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 9, x, 4, 1, none), -2);
}

TEST_F(Summary, SegmentedRecordsReadAsWhole) {
    ASSERT_EQ(KvR_LoadNHRList(list_.c_str()), 0);  // kind 5 does not load the list
    // The expected key is the one used for the plain run file, so splitting records into segments
    // must not change any of the 13 values.
    std::string seg = Path("segmented.srp");
    ResultQuery q[1] = {Q(2500001)};
    float v[13];
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), seg.c_str(), 5, v, 13, 1, q), 13);
    ExpectValues(v, Expected("single_500"));
}

TEST_F(Summary, DamagedFilesAreReadErrors) {
    ASSERT_EQ(KvR_LoadNHRList(list_.c_str()), 0);
    float v[13];
    // Each damaged file must give -9 and also put its own name in the error text, so the message
    // tells which file failed.
    for (const char* name : {"truncated.srp", "badtrailer.srp", "huge.srp"}) {
        ResultQuery q[1] = {Q(2500001)};
        EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), Path(name).c_str(), 5, v, 13, 1, q), -9) << name;
        EXPECT_NE(yieldset::LastErrorText().find(name), std::string::npos) << yieldset::LastErrorText();
        EXPECT_EQ(v[0], -99999.0f);
    }
    // An empty file holds no blocks: nothing is found.
    ResultQuery q[1] = {Q(2500001)};
    // Unlike the damaged files, an empty one returns the normal count of 13, and only the preset
    // shows that nothing was found.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), Path("empty.srp").c_str(), 5, v, 13, 1, q), 13);
    EXPECT_EQ(v[0], -99999.0f);
    // A file whose ending selects no summary reader.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), Path("run.NHK").c_str(), 5, v, 13, 1, q), -9);
}

TEST_F(Summary, VersionText) {
    char out[16];
    // The result is the text length without the terminator. With room for 4 the text is cut to 3
    // characters plus the terminator. Files that yield no version, and a null path, give 0.
    EXPECT_EQ(KvR_GetResultFileKelvoVersion(Path("run.srp").c_str(), out, sizeof out), 8);
    EXPECT_STREQ(out, "2.2-T001");
    EXPECT_EQ(KvR_GetResultFileKelvoVersion(Path("run.srp").c_str(), out, 4), 3);
    EXPECT_STREQ(out, "2.2");
    EXPECT_EQ(KvR_GetResultFileKelvoVersion(Path("run.lin").c_str(), out, 16), 0);
    EXPECT_EQ(KvR_GetResultFileKelvoVersion(Path("truncated.srp").c_str(), out, 16), 0);
    EXPECT_EQ(KvR_GetResultFileKelvoVersion(nullptr, out, 16), 0);
}

TEST_F(Summary, CacheReloadsChangedFilesOnly) {
    std::string dir = yieldset_test::ScratchDir("cache");
    std::string run = dir + "run";
    // Works on a scratch copy, because the test overwrites the file and must leave the shared
    // fixture alone.
    yieldset_test::CopyFile(Path("run.srp"), run + ".srp");
    float v[13];
    ASSERT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), 1);
    ASSERT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500003, v, 1, "", ""), 1);
    // Two different results from one unchanged file cost a single load.
    EXPECT_EQ(yieldset::GetLoadCounters().reportFileLoads, 1);
    // Rewritten by a new run, with the modification time set back: read again.
    struct stat before {};
    ASSERT_EQ(stat((run + ".srp").c_str(), &before), 0);
    yieldset_test::CopyFile(Path("engine.srp"), run + ".srp");
    // utimensat takes the access time first, then the modification time. Putting both back means
    // the reload cannot be triggered by a newer modification time.
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (run + ".srp").c_str(), times, 0), 0);
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), 1);
    EXPECT_EQ(yieldset::GetLoadCounters().reportFileLoads, 2);
    EXPECT_EQ(v[0], -99999.0f);  // the new file has no such block

    // Ten more distinct files: the eleventh evicts the slot loaded longest ago.
    for (int i = 0; i < 10; ++i) {
        std::string other = dir + "other" + std::to_string(i);
        yieldset_test::CopyFile(Path("run.srp"), other + ".srp");
        ASSERT_EQ(KvR_GetSingleResult(list_.c_str(), other.c_str(), 2500002, v, 1, "", ""), 1);
    }
    // 2 loads so far plus 10 new files make 12. The most recent file, other9, is then answered
    // without a load, while run, now the oldest of eleven, has lost its slot and brings the count
    // to 13. Asking for run before other9 would disturb the cache before the hit is checked.
    EXPECT_EQ(yieldset::GetLoadCounters().reportFileLoads, 12);
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), (dir + "other9").c_str(), 2500002, v, 1, "", ""), 1);
    EXPECT_EQ(yieldset::GetLoadCounters().reportFileLoads, 12);
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), 1);
    EXPECT_EQ(yieldset::GetLoadCounters().reportFileLoads, 13);
}

TEST_F(Summary, FileStillBeingWrittenIsNotRead) {
    std::string dir = yieldset_test::ScratchDir("partial");
    std::string run = dir + "run";
    // The suffix is joined to ".srp" by the compiler, so the macro has to stay a string literal.
    yieldset_test::CopyFile(Path("run.srp"), run + ".srp" YIELDSET_PARTIAL_SUFFIX);
    float v[1];
    // An unfinished file counts as absent (-3), not as a read error (-9).
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), -3);
    ResultQuery q[1] = {Q(2500002)};
    ASSERT_EQ(KvR_LoadNHRList(list_.c_str()), 0);
    std::string partial = run + ".srp" YIELDSET_PARTIAL_SUFFIX;
    // Naming the unfinished file directly does not get round the rule.
    EXPECT_EQ(KvR_GetMultipleResult(list_.c_str(), partial.c_str(), 5, v, 1, 1, q), -3);
    // The suffix is recognised in upper case too.
    EXPECT_TRUE(yieldset::IsPartialResultName(run + ".SRP.TMP"));
    // The run ends: the file is renamed to its final name and read.
    ASSERT_EQ(std::rename(partial.c_str(), (run + ".srp").c_str()), 0);
    // The earlier -3 must not be remembered: the same base path works as soon as the final name
    // exists.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), 1);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
}

TEST_F(Summary, UpperCaseExtensionIsFound) {
    std::string dir = yieldset_test::ScratchDir("upper");
    yieldset_test::CopyFile(Path("run.srp"), dir + "RUN.SRP");
    float v[1];
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), (dir + "RUN").c_str(), 2500002, v, 1, "", ""), 1);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
}

TEST_F(Summary, LockedFileIsRetriedThenFails) {
    std::string dir = yieldset_test::ScratchDir("locked");
    std::string run = dir + "run";
    yieldset_test::CopyFile(Path("run.srp"), run + ".srp");
    int sleeps = 0, total = 0;
    // Replaces the real wait with a counter, so the retries take no time. The lambda refers to
    // local variables, so the old function has to be put back before the test ends.
    auto old = yieldset::SetSleepFunction([&](int ms) {
        ++sleeps;
        total += ms;
    });
    int fd = open((run + ".srp").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so holding it through fd also conflicts
    // with another open of the file inside this same process.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    float v[1];
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), -9);
    // The call gives up with -9 after 19 waits of 500 ms, 9500 ms in all.
    EXPECT_EQ(sleeps, 19);
    EXPECT_EQ(total, 19 * 500);
    flock(fd, LOCK_UN);
    close(fd);
    sleeps = 0;
    // Once the lock is gone the same call succeeds without waiting, so the failure was not kept.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), run.c_str(), 2500002, v, 1, "", ""), 1);
    EXPECT_EQ(sleeps, 0);
    // A missing file is not waited for.
    EXPECT_EQ(KvR_GetSingleResult(list_.c_str(), (dir + "gone").c_str(), 2500002, v, 1, "", ""), -3);
    EXPECT_EQ(sleeps, 0);
    yieldset::SetSleepFunction(old);
}

TEST_F(Summary, DebugListingOnlyWhenAsked) {
    std::string dir = yieldset_test::ScratchDir("debug");
    ResultQuery qs[2] = {Q(2500002), Q(2500003)};
    float v[2];
    ASSERT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, v, 2, 2, qs), 2);
    // Checks both the scratch folder and the working directory, so a listing written to either
    // place by default would be noticed.
    EXPECT_FALSE(std::filesystem::exists(dir + "FindUniqueID_Mult Dbg.txt"));
    EXPECT_FALSE(std::filesystem::exists("FindUniqueID_Mult Dbg.txt"));
    yieldset::SetDebugListingFolder(dir);
    ASSERT_EQ(KvR_GetMultipleResult(list_.c_str(), run_.c_str(), 1, v, 2, 2, qs), 2);
    yieldset::SetDebugListingFolder("");
    // The listing is read right after the call, so it has to be fully written by the time the call
    // returns.
    std::ifstream in(dir + "FindUniqueID_Mult Dbg.txt");
    std::string l1, l2, l3;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    EXPECT_EQ(l1, "   UID Cod  PrimID / Title");
    EXPECT_EQ(l2, " ---------------------------");
    EXPECT_EQ(l3.substr(0, 6), "     2");  // the header record: program number 2
}

// Files in the engine's report record layouts, read through the shipped list.
TEST_F(Summary, EngineLayoutsThroughTheProjectList) {
    std::string list = BinDir();
    std::string run = Path("engine");
    // count is both the room offered and the return value expected, and may not exceed the 13
    // floats of v below. key names the expected values.
    struct Case {
        int id;
        int count;
        const char* name;
        const char* key;
    } cases[] = {
        {2305005, 13, "", "eng_2305005"}, {2305001, 1, "", "eng_2305001"},
        {2305002, 1, "", "eng_2305002"},  {2305018, 13, "", "eng_2305018"},
        {2305185, 12, "", "eng_2305185"}, {2305055, 12, "", "eng_2305055"},
        {2305062, 12, "", "eng_2305062"}, {2305164, 12, "", "eng_2305164"},
        {2306005, 13, "", "eng_2306005"},
        {3005013, 1, "RATE-TWO", "eng_3005013_rate_two"},
        {3005032, 12, "RATE-ONE", "eng_3005032_rate_one"},
        {2318003, 1, "CHILLER-1", "eng_2318003"}, {2318004, 1, "CHILLER-1", "eng_2318004"},
        {2318006, 1, "CHILLER-1", "eng_2318006"},
        {2334001, 1, "DAIRY-CASE", "eng_2334001"}, {2334002, 1, "DAIRY-CASE", "eng_2334002"},
        {2331001, 1, "COMP-1", "eng_2331001"}, {2331002, 1, "COMP-1", "eng_2331002"},
        {2332001, 1, "COND-1", "eng_2332001"}, {2332002, 1, "COND-1", "eng_2332002"},
    };
    for (const Case& c : cases) {
        float v[13];
        EXPECT_EQ(KvR_GetSingleResult(list.c_str(), run.c_str(), c.id, v, c.count, c.name, ""), c.count) << c.id;
        const auto& want = Expected(c.key);
        // Stops here on a size mismatch, since the loop below indexes want up to count.
        ASSERT_EQ(int(want.size()), c.count) << c.id;
        for (int i = 0; i < c.count; ++i) EXPECT_FLOAT_EQ(v[i], float(want[std::size_t(i)])) << c.id << " " << i;
    }
    // The meters-with-data query of the results view: four one-item queries.
    ResultQuery qs[4] = {Q(2305001), Q(2306001), Q(2307001), Q(2308001)};
    float v[4];
    EXPECT_EQ(KvR_GetMultipleResult(list.c_str(), run.c_str(), 1, v, 4, 4, qs), 4);
    EXPECT_FLOAT_EQ(v[0], float(Expected("eng_2305001")[0]));
    // 2306001 is checked against the last of the 13 values of 2306005, the same number reached
    // through another id. The steam check below does likewise with 2307005.
    EXPECT_FLOAT_EQ(v[1], float(Expected("eng_2306005")[12]));
    // Steam and chilled water: groups bound to their page titles by the
    // list's rules, read without a name; the file holds a steam page only.
    EXPECT_EQ(qs[2].status, 0);
    // Status 0 says only that the query was resolved. With no chilled water page in the file it
    // still takes its place, v[3], and holds the preset.
    EXPECT_EQ(qs[3].status, 0);
    EXPECT_FLOAT_EQ(v[2], float(Expected("eng_2307005")[12]));
    EXPECT_FLOAT_EQ(v[3], -99999.0f);
    float steam[13];
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), run.c_str(), 2307005, steam, 13, "", ""), 13);
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(steam[i], float(Expected("eng_2307005")[std::size_t(i)])) << i;
    // The fuel group still reads the first page of the format without a name.
    float fuel[13];
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), run.c_str(), 2306005, fuel, 13, "", ""), 13);
    EXPECT_FLOAT_EQ(fuel[12], float(Expected("eng_2306005")[12]));
    // The refrigerant-cooled chiller's record has no electric input ratio:
    // its EIR result is not listed, so the query reports it and gives no value.
    float eir[1] = {-99999.0f};
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), run.c_str(), 2318005, eir, 1, "CHILLER-1", ""), -5);
    EXPECT_FLOAT_EQ(eir[0], -99999.0f);
}
