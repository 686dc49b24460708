// The initiation dialog's name proposals: the date suffix, the letters that
// make a log name unique (against an independent Python rule), the results
// name.
#include "runs/batch_init.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(BatchInit, FifthOfMarch2003) {
    platform::LocalTime t;
    t.year = 2003;
    t.month = 3;
    t.day = 5;
    const std::string suffix = runs::BatchDateSuffix(t);
    // The suffix starts with its own space and pads year, month and day to two digits, so names of
    // the same set sort by date within a century.
    EXPECT_EQ(suffix, " 03-03-05");
    std::set<std::string> existing;
    // The set is captured by reference, so names inserted later are seen by the following
    // proposals.
    auto exists = [&existing](const std::string& p) { return existing.count(p) != 0; };
    EXPECT_EQ(runs::ProposeBatchLogFile("/b/Set1.csv", suffix, exists), "/b/Set1 03-03-05.log");
    existing.insert("/b/Set1 03-03-05.log");
    EXPECT_EQ(runs::ProposeBatchLogFile("/b/Set1.csv", suffix, exists), "/b/Set1 03-03-05a.log");
    existing.insert("/b/Set1 03-03-05a.log");
    existing.insert("/b/Set1 03-03-05b.log");
    // Letters are tried in order from "a"; with the plain name, a and b taken, c is the first free
    // one.
    EXPECT_EQ(runs::ProposeBatchLogFile("/b/Set1.csv", suffix, exists), "/b/Set1 03-03-05c.log");
    EXPECT_EQ(runs::ProposeBatchResultsFile("/b/Set1.csv"), "/b/Set1-OUT.csv");
    t.year = 2010;
    t.month = 12;
    t.day = 31;
    EXPECT_EQ(runs::BatchDateSuffix(t), " 10-12-31");
}

// A dot counts as an extension only inside the last path part and not as its first character.
// Folders such as "/a.b/" therefore stay whole, and ".csv" is a name without an extension.
TEST(BatchInit, TheBaseNameCutsOnlyTheFileNamesExtension) {
    EXPECT_EQ(runs::BatchBaseName("Set1.csv"), "Set1");
    EXPECT_EQ(runs::BatchBaseName("/a/Set1.v2.csv"), "/a/Set1.v2");
    EXPECT_EQ(runs::BatchBaseName("/a/.hidden"), "/a/.hidden");
    EXPECT_EQ(runs::BatchBaseName(".csv"), ".csv");
    EXPECT_EQ(runs::BatchBaseName("/a.b/Set1"), "/a.b/Set1");
    EXPECT_EQ(runs::BatchBaseName("C:\\a.b\\Set1"), "C:\\a.b\\Set1");
    EXPECT_EQ(runs::ProposeBatchResultsFile("/a.b/Set1"), "/a.b/Set1-OUT.csv");
}

TEST(BatchInit, TheLetterSequenceEqualsAnIndependentRule) {
    // 26 + 676 + 100 = 802 entries cover the one-letter and two-letter names and the step into
    // three letters.
    const int n = 26 + 26 * 26 + 100;
    const std::string command = std::string(RUNS_PYTHON) + " " + RUNS_TESTS_DIR + "/batch_letters.py " +
                                std::to_string(n);
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    std::size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, got);
    ASSERT_EQ(pclose(p), 0);
    std::istringstream lines(text);
    std::string line;
    long i = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(runs::BatchLetterSequence(i), line) << i;
        ++i;
    }
    // Comparing the count catches a script that printed too few lines, which the loop alone would
    // accept.
    EXPECT_EQ(i, n);
    // Indexes 0 to 25 are a to z, so 26 starts the pairs at "aa" and 26 + 26 = 52 is "ba".
    EXPECT_EQ(runs::BatchLetterSequence(26), "aa");
    EXPECT_EQ(runs::BatchLetterSequence(52), "ba");
}

TEST(BatchInit, AFolderFullOfLogsEndsTheSearch) {
    // Every name exists: the search stops after its bound, not in a hang.
    const std::string name = runs::ProposeBatchLogFile("x.csv", " 03-03-05", [](const std::string&) { return true; });
    // "zzz" is index 26 + 676 + 17576 - 1 = 18277. The name is returned although exists answered
    // true for it too, so a caller cannot take the proposal as proof of a free name.
    EXPECT_EQ(name, "x 03-03-05zzz.log");
}

}  // namespace
