/*
 * Checks the small text, number, path and system helpers by giving each a literal input and
 * comparing the exact result. Most of them change a string in place or fill a caller's buffer. The
 * cases for number symbols, the settings folder, the HTML opener and the main frame's writer
 * change state shared by the whole process, so each resets it at its end, or later cases would run
 * under those settings.
 */
#include "util/text_helpers.h"

#include "testsupport/temp_dir.h"

#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace util;
using testsupport::readRaw;
using testsupport::TempDir;
using testsupport::writeRaw;

TEST(TextHelpers, StripInvalidPathChars) {
    // The period goes as well, so "1.2" becomes "12", while the blank stays.
    std::string s = "Run 1.2/a\"b*c:d<e>f?g\\h|i";
    StripInvalidPathChars(s);
    EXPECT_EQ(s, "Run 12abcdefghi");
}

TEST(TextHelpers, ShortenPathWithEllipsis) {
    std::string withDrive = "C:\\" + std::string(37, 'p');  // 40 characters
    std::string s = withDrive;
    ShortenPathWithEllipsis(s, 20);
    // A drive path keeps its first 3 characters; with the 3 dots that leaves 14 of the 20 for the
    // tail, which starts at 40 - 14 = 26.
    EXPECT_EQ(s, "C:\\..." + withDrive.substr(26));
    EXPECT_EQ(s.size(), 20u);
    std::string plain(40, 'q');
    // A different last character shows that the end of the text is what is kept.
    plain[39] = 'z';
    s = plain;
    ShortenPathWithEllipsis(s, 20);
    // Without a drive only the dots are taken off: 20 - 3 = 17 characters of tail, from position
    // 23.
    EXPECT_EQ(s, "..." + plain.substr(23));
    s = "short";
    // A text exactly as long as the limit is left alone.
    ShortenPathWithEllipsis(s, 5);
    EXPECT_EQ(s, "short");
    s = "C:\\a\\b\\c\\d\\e\\f\\g\\h";
    ShortenPathWithEllipsis(s, 2);  // too small for the prefix: nothing of the tail
    EXPECT_EQ(s, "C:\\...");
}

TEST(TextHelpers, ExpandEscapeSequencesInOrder) {
    // A doubled backslash followed by n ends up as one backslash and a line feed, not as a
    // backslash and the letter n. The order in which the sequences are replaced decides this, so
    // changing it would change existing texts.
    std::string s = "a\\nb\\tc\\\\d\\\\ne\\\"f\\?\\'";
    ExpandEscapeSequences(s);
    EXPECT_EQ(s, "a\nb\tc\\d\\\ne\"f?'");
}

TEST(TextHelpers, NumberTexts) {
    // Fixed symbols keep the results for "12.5" and "1,5" from depending on the machine's number
    // settings.
    platform::SetUserNumberSymbolsForTesting(platform::NumberSymbols{});
    // Empty and blank texts count as numbers here, and d is taken as an exponent letter like E.
    struct Case { const char* text; bool want; } cases[] = {
        {" 12.5 ", true}, {"\t-1.5E3\t", true}, {"2d5", true}, {"", true}, {"   ", true},
        {"1 2", false}, {"12a", false}, {"1,5", false}, {"+.5e-3", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumberText(c.text), c.want) << '"' << c.text << '"';
    EXPECT_FALSE(IsNumberText(nullptr));
    platform::ResetUserNumberSymbols();

    double v = -1;
    EXPECT_TRUE(ParseNumberText(" 0 ", v));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(ParseNumberText("\t2.5e1 ", v));
    EXPECT_EQ(v, 25.0);
    EXPECT_FALSE(ParseNumberText("0a", v));   // text left over
    EXPECT_FALSE(ParseNumberText("abc", v));
    EXPECT_FALSE(ParseNumberText("-0", v));   // zero from a text not starting with "0"
    EXPECT_FALSE(ParseNumberText("1 2", v));
    EXPECT_FALSE(ParseNumberText(nullptr, v));

    EXPECT_TRUE(ContainsAlphanumeric("--a--"));
    EXPECT_TRUE(ContainsAlphanumeric(" 7"));
    // The byte E9 is a letter in Latin-1 but does not count, and it is negative where char is
    // signed.
    EXPECT_FALSE(ContainsAlphanumeric(" -+\xE9"));
    EXPECT_FALSE(ContainsAlphanumeric(nullptr));
}

TEST(TextHelpers, CopyTrimTrailingBlanks) {
    // The field has no terminator, so the length must bound the reading; out has an eleventh place
    // for the terminator.
    const char field[10] = {'a', 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char out[11];
    // With the buffer full of X, the comparison holds only if the function writes the terminator
    // itself.
    std::memset(out, 'X', sizeof out);
    CopyTrimTrailingBlanks(field, out, 10);
    EXPECT_STREQ(out, "ab");
    CopyTrimTrailingBlanks("          ", out, 10);
    EXPECT_STREQ(out, "");
    char inPlace[6] = "x y  ";
    // A null source means that the target is trimmed in place. The blank inside the text stays.
    CopyTrimTrailingBlanks(nullptr, inPlace, 5);
    EXPECT_STREQ(inPlace, "x y");
    EXPECT_EQ(CopyTrimTrailingBlanks(std::string("ab  ")), "ab");
}

TEST(TextHelpers, ReplaceOrAppendNameTag) {
    std::string s = "Office - T24";
    ReplaceOrAppendNameTag(s, "T24", "ECW");
    EXPECT_EQ(s, "Office - ECW");
    s = "Office";
    ReplaceOrAppendNameTag(s, "T24", "ECW");
    EXPECT_EQ(s, "Office - ECW");
    // Only the first occurrence of the tag is replaced.
    s = "T24 T24";
    ReplaceOrAppendNameTag(s, "T24", "ECW");
    EXPECT_EQ(s, "ECW T24");
}

TEST(TextHelpers, SystemQueries) {
    EXPECT_GT(GetOSVersionValue(0), 0);  // a Linux kernel has a major version of 1 or more
    EXPECT_GE(GetOSVersionValue(1), 0);
    EXPECT_EQ(GetOSVersionValue(3), 2);
    EXPECT_EQ(GetOSVersionValue(4), 0);
    std::string err = "Failed: ";
    // Set right before the call, because a library call in between could change errno.
    errno = ENOENT;
    AppendLastErrorText(err);
    EXPECT_EQ(err, "Failed: No such file or directory");
}

TEST(TextHelpers, RegistryValuesLiveInTheUserSettingsFile) {
    TempDir d;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because setenv may invalidate the text that getenv returned.
    const std::string saved = old ? old : "";
    // Moves the settings into the temporary folder, so the user's own file is neither read nor
    // changed.
    setenv("XDG_CONFIG_HOME", d.path.c_str(), 1);
    std::filesystem::create_directories(platform::UserConfigFolder());
    // The key "@" holds a section's default value.
    ASSERT_TRUE(platform::WritePrivateProfileString(RegistrySectionName(HKEY_CLASSES_ROOT, ".htm"), "@",
                                                    std::string("htmlfile"), platform::UserSettingsFile()));
    std::string value;
    EXPECT_EQ(ReadRegistryDefaultValue(HKEY_CLASSES_ROOT, ".htm", value), 0);
    EXPECT_EQ(value, "htmlfile");
    // 2 is the Windows code for a file or key that was not found.
    EXPECT_EQ(ReadRegistryDefaultValue(HKEY_CLASSES_ROOT, ".none", value), 2);
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST(TextHelpers, ShellOpenPassesThePathAsOneArgument) {
    TempDir d;
    // A stand-in opener that records its arguments, one per line.
    const std::string opener = d.file("opener.sh");
    const std::string log = d.file("args.txt");
    // The script writes to a temporary name and then renames it, so once the log exists it is
    // complete and the wait below cannot read half of it.
    writeRaw(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log + ".tmp\"\nmv \"" +
                         log + ".tmp\" \"" + log + "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    SetHtmlOpenerForTesting(opener);
    // A shell would split this name at the blanks and run the commands in it. One unchanged line
    // in the log shows that no shell took it apart.
    const std::string path = d.folder() + "my report; rm -rf x $(id) `id`.htm";
    ASSERT_TRUE(ShellOpenHtmlFile(path));
    // The opener runs on its own after the call returns, so wait for its log for up to 500 x 10 ms
    // = 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readRaw(log), path + "\n");
    // An opener that cannot be started must be reported to the caller.
    SetHtmlOpenerForTesting(d.file("no-such-opener"));
    EXPECT_FALSE(ShellOpenHtmlFile(path));
    SetHtmlOpenerForTesting("");
}

TEST(TextHelpers, InputDetailsGoToTheMainFrameWhenThereIsOne) {
    WriteInputDetailsFromMainFrame(1);  // no main frame: nothing happens
    int seen = -1;
    SetMainFrameInputDetailsWriter([&](int flag) { seen = flag; });
    WriteInputDetailsFromMainFrame(1);
    EXPECT_EQ(seen, 1);
    // The writer refers to the local variable seen, so it must be removed before the test returns.
    SetMainFrameInputDetailsWriter(nullptr);
}
