/*
 * Checks the table of interface texts, which is read from records of group, index and quoted text
 * up to a closing -1, and then asked by group and index. Load answers 1 only when it reaches that
 * terminator, and records read before a failure stay available. Each test captures message boxes,
 * both to keep them off the screen and to check which errors are shown and which stay silent.
 */
#include "util/ui_strings.h"

#include "testsupport/temp_dir.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

using namespace util;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {
const std::string kSample = std::string(TERMOVA_APP_UTIL_TESTS_DIR) + "/data/UIStrings_sample.txt";

// Makes a null answer visible as "<null>", which keeps it apart from an empty text; a std::string
// must not be built from null.
std::string get(const CUIStringData& t, int g, int i) {
    const char* s = t.GetString(g, i);
    return s ? s : "<null>";
}
}  // namespace

TEST(UIStrings, SampleFileCoversTheGrammar) {
    platform::ScopedMessageBoxCapture capture;
    CUIStringData t;
    ASSERT_EQ(t.Load(kSample), 1);
    // The count is the highest group number plus one, so the empty groups 3 and 4 are included.
    EXPECT_EQ(t.GetGroupCount(), 6);
    EXPECT_EQ(get(t, 2, 1), "Project");
    EXPECT_EQ(get(t, 2, 0), "Open");
    EXPECT_EQ(get(t, 0, 3), "Caption with \"quotes\" inside");
    EXPECT_EQ(get(t, 0, 2), "Replaced caption");
    EXPECT_EQ(get(t, 1, 0), "First piece, second piece");
    EXPECT_EQ(get(t, 1, 1),
              "bell\a back\b feed\f line\n return\r tab\t vtab\v what? apostrophe' quote\" slash\\");
    EXPECT_EQ(get(t, 1, 2), "\\\n is a backslash and a line feed");
    EXPECT_EQ(get(t, 1, 4), "gap before me");
    EXPECT_EQ(get(t, 5, 0), "Group five; groups 3 and 4 stay empty");
    EXPECT_TRUE(capture.requests().empty());

    // Gaps are empty texts; lookups beyond a group are null; both are reported.
    EXPECT_EQ(get(t, 1, 3), "");
    EXPECT_EQ(get(t, 1, 5), "<null>");
    EXPECT_EQ(get(t, 3, 0), "<null>");
    EXPECT_EQ(get(t, -1, 0), "<null>");
    EXPECT_EQ(get(t, 6, 0), "<null>");
    // Each of the five failed lookups shows exactly one message, in the order of the calls.
    ASSERT_EQ(capture.requests().size(), 5u);
    EXPECT_EQ(capture.requests()[0].text, "Error retrieving UI string:  group=1, string=3");
    EXPECT_EQ(capture.requests()[4].text, "Error retrieving UI string:  group=6, string=0");
}

TEST(UIStrings, GlobalTable) {
    platform::ScopedMessageBoxCapture capture;
    ASSERT_EQ(LoadUIStrings(kSample), 1);
    EXPECT_STREQ(GetUIString(2, 1), "Project");
    // Every call must hand out the same table, or texts loaded through one call would be missing
    // in another.
    EXPECT_EQ(&GetUIStringData(), &GetUIStringData());
}

TEST(UIStrings, EdgeCasesOfLoading) {
    TempDir d;
    platform::ScopedMessageBoxCapture capture;
    // The last two columns are the answer of Load and the group count. Groups are counted even
    // when the load fails, and a first record in group 7 makes eight groups, 0 to 7.
    struct Case { const char* name; const char* text; int result; int groups; } cases[] = {
        {"only the terminator", "-1\n", 1, 0},
        {"no terminator", "0, 0, \"a\",\n0, 1, \"b\",\n", 0, 1},
        {"group 7 first", "7, 0, \"seven\",\n-1\n", 1, 8},
        {"terminator without line end", "0 0 \"x\",-1", 1, 1},
        {"text then terminator, no comma", "0 0 \"x\" -1\n", 0, 1},  // the rest of the line is skipped
    };
    for (const auto& c : cases) {
        writeRaw(d.file("u.txt"), c.text);
        // A new table for each case, so no groups carry over from the previous file.
        CUIStringData t;
        EXPECT_EQ(t.Load(d.file("u.txt")), c.result) << c.name;
        EXPECT_EQ(t.GetGroupCount(), c.groups) << c.name;
    }
    EXPECT_TRUE(capture.requests().empty());  // none of these shows a message

    CUIStringData t;
    writeRaw(d.file("u.txt"), "0, 0, \"a\",\n0, 1, \"b\",\n");
    EXPECT_EQ(t.Load(d.file("u.txt")), 0);
    EXPECT_EQ(get(t, 0, 1), "b");  // records read before the failure stay

    // A file that cannot be opened still empties the table: the group loaded just above is gone.
    EXPECT_EQ(t.Load(d.file("missing.txt")), 0);
    EXPECT_EQ(t.GetGroupCount(), 0);
    EXPECT_TRUE(capture.requests().empty());

    // One record at index 3 gives group 4 four places. Index 1 is a gap and reads as empty, while
    // index 4 lies past the end and is null.
    writeRaw(d.file("u.txt"), "4, 3, \"x\",\n-1\n");
    ASSERT_EQ(t.Load(d.file("u.txt")), 1);
    EXPECT_EQ(get(t, 4, 1), "");
    EXPECT_EQ(get(t, 4, 4), "<null>");
}

TEST(UIStrings, TokenErrorsAreShownUnderTheirTitle) {
    TempDir d;
    platform::ScopedMessageBoxCapture capture;
    // The second record lacks its opening quote. The reported column 20 is that of the closing
    // quote: 6 characters before the word, then 13 of "missing quote".
    writeRaw(d.file("bad.txt"), "0, 0, \"fine\",\n0, 1, missing quote\",\n-1\n");
    CUIStringData t;
    EXPECT_EQ(t.Load(d.file("bad.txt")), 0);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].caption, "UI String Data Error");
    EXPECT_EQ(capture.requests()[0].text,
              "Error Reading File:\r\n" + d.file("bad.txt") +
                  "\r\nLine Number: 2\r\nColumn Number: 20\r\n"
                  "Invalid Parameter: 'missing quote' Missing starting quote.");
    EXPECT_EQ(get(t, 0, 0), "fine");
}

TEST(UIStrings, DamagedFilesFailCleanly) {
    TempDir d;
    platform::ScopedMessageBoxCapture capture;
    std::string binary;
    // The bytes look random but are the same in every run. As 131 is odd, any 256 steps in a row
    // produce each byte value once.
    for (int i = 0; i < 2000; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    // Huge or negative numbers must be refused rather than used to size the table. The last input
    // needs its explicit length of 4, because it contains zero bytes.
    const std::string inputs[] = {binary, "0, 0, \"cut", "0, 99999999, \"huge index\",\n-1\n",
                                  "2000000000, 0, \"huge group\",\n-1\n", "0, -4, \"negative\",\n-1\n",
                                  std::string("0,\0\0", 4)};
    for (const std::string& in : inputs) {
        writeRaw(d.file("d.txt"), in);
        CUIStringData t;
        EXPECT_EQ(t.Load(d.file("d.txt")), 0);
        // At most group 0 may have been made before the failure.
        EXPECT_LE(t.GetGroupCount(), 1);
    }
}
