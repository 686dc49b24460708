// The help index on hand-written fixtures: section configuration, contents
// parse rules, cache staleness, damaged caches and the topic display.
#include "editing/vetra_help.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <map>

using editing::CVetraHelp;
using editing::HelpDictionary;
using editing::HelpFiles;
using editing::HelpSection;

namespace {

// A small dictionary: SPACE (two keyword sets; AREA in both), WINDOW,
// GLASS-TYPE and GLASS-TYPE-CODE (one set each).
HelpDictionary FakeDictionary() {
    // Static, because the lambdas below use these maps without capturing them and are called after
    // this function has returned.
    static const std::map<std::string, int> commands = {
        {"SPACE", 1}, {"WINDOW", 2}, {"GLASS-TYPE", 3}, {"GLASS-TYPE-CODE", 4}};
    static const std::map<std::pair<int, std::string>, int> keywords = {
        {{1, "AREA"}, 10}, {{1, "VOLUME"}, 11}, {{2, "HEIGHT"}, 20}, {{3, "TYPE"}, 30}};
    HelpDictionary d;
    // One more than the four names above, so index 5 has no name. The help index adds a slot 0 to
    // this, which gives the CommandCount of 6 expected below.
    d.numCommands = [] { return 5; };
    d.commandIndex = [](const std::string& n) {
        auto it = commands.find(n);
        // 9999 is the answer for an unknown name, here and in the keyword lookup.
        return it == commands.end() ? 9999 : it->second;
    };
    d.keywordIndex = [](const std::string& n, int c, int set) {
        // Checks how the caller asks: a command with two sets must be asked with a set number, one
        // with a single set with -1. Asked the wrong way, a known keyword is not found either.
        if (c == 1 && set == -1) return 9999;  // SPACE is only asked per set
        if (c != 1 && set != -1) return 9999;
        auto it = keywords.find({c, n});
        return it == keywords.end() ? 9999 : it->second;
    };
    d.numKeywordSets = [](int c) { return c == 1 ? 2 : 1; };
    return d;
}

// Fills up with blanks to n characters; a longer text is cut to n.
std::string Pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Builds one row in fixed columns: the quoted start marker in 34 characters, the quoted end marker
// in 37, then four numbers of 4 characters each. That makes 87 characters plus the line end. A
// start marker may have up to 32 characters, or its closing quote is cut off.
std::string ConfigLine(const std::string& start, const std::string& end, int order, int cmd, int startDepth,
                       int titleDepth) {
    char nums[32];
    std::snprintf(nums, sizeof nums, "%4d%4d%4d%4d", order, cmd, startDepth, titleDepth);
    return Pad("\"" + start + "\"", 34) + Pad("\"" + end + "\"", 37) + nums + "\n";
}

// One contents entry, with the Name line directly followed by the Local line, the order the parser
// relies on. The li stays open, so a ul written after it holds the entry's children.
std::string Topic(const std::string& name, const std::string& path) {
    return "<li><object type=\"text/sitemap\">\n<param name=\"Name\" value=\"" + name + "\">\n"
           "<param name=\"Local\" value=\"" + path + "\">\n</object>\n";
}

// A help folder of its own for each test. Repeated make() calls work on the same files, so a later
// one can find the cache an earlier one wrote.
struct Fixture {
    testsupport::TempDir dir{"termova_help_"};
    std::vector<std::string> messages;
    HelpFiles files() const {
        return HelpFiles::InFolder(dir.folder(), dir.file("Kelvo-HelpConfig.txt"), dir.file("VetraKey.bin"));
    }
    std::unique_ptr<CVetraHelp> make() {
        // The message callback holds a pointer to this fixture, so the fixture must outlive the
        // help object; the tests declare it first for that reason.
        return std::make_unique<CVetraHelp>(files(), FakeDictionary(),
                                            [this](const std::string& m) { messages.push_back(m); });
    }
    void write(const std::string& name, const std::string& text) { testsupport::writeRaw(dir.file(name), text); }
};

// Two sections: "Commands" (order 1, command depth 1) and "Groups" (order 2).
std::string StandardConfig() {
    // The end marker of the first section is the start marker of the second, so the two sections
    // adjoin. The closing row has order -1 and empty markers, and no message is expected for it.
    return "; help sections\n1\n" + ConfigLine("Commands Section", "Groups Section", 1, 1, 0, 1) +
           ConfigLine("Groups Section", "End Of Help", 2, 1, 0, 1) + ConfigLine("", "", -1, 0, 0, 0);
}

std::string StandardContents() {
    // The entries are chosen for the parse rules: a keyword with more words after it, one whose
    // first word is lower case, a pair of commands joined by an encoded ampersand in both
    // sections, and GLASS-TYPE-CODE without a Local line.
    return "<html><body>\n<ul>\n" + Topic("Commands Section", "cmds.html") + "<ul>\n" +
           Topic("SPACE", "space.html") + "<ul>\n" + Topic("AREA", "space.html#area") +
           Topic("VOLUME in cubic feet", "space.html#volume") + Topic("lower AREA", "x.html") + "</ul>\n" +
           Topic("WINDOW &amp; GLASS-TYPE", "win.html") +
           "<li><object type=\"text/sitemap\">\n<param name=\"Name\" value=\"GLASS-TYPE-CODE\">\n</object>\n" +
           "</ul>\n" + Topic("Groups Section", "groups.html") + "<ul>\n" +
           Topic("WINDOW &amp; GLASS-TYPE", "pair.html") + "</ul>\n" + Topic("End Of Help", "end.html") +
           "</ul>\n</body></html>\n";
}

}  // namespace

TEST(VetraHelpConfig, FixedColumnsCommentsNumberAndLastLine) {
    bool number = false;
    const std::string text = "; comment\n0\n7\n" + ConfigLine("Start", "Finish", 3, 1, 2, 1) +
                             ConfigLine("Other", "End", 4, 2, 0, 0).substr(0, 87);  // no line end
    const auto s = CVetraHelp::ReadSectionConfig(text, &number);
    EXPECT_TRUE(number);
    // One row, not two: a last row without a line end is not taken.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].startMarker, "Start");
    EXPECT_EQ(s[0].endMarker, "Finish");
    EXPECT_EQ(s[0].order, 3);
    EXPECT_EQ(s[0].commandDepth, 1);
    EXPECT_EQ(s[0].startDepth, 2);
    EXPECT_EQ(s[0].titleDepth, 1);
    std::string many = "1\n";
    for (int i = 0; i < 25; ++i) many += ConfigLine("S", "E", i + 1, 1, 0, 0);
    // Of 25 rows 20 are kept; the others are dropped without failing the call.
    EXPECT_EQ(CVetraHelp::ReadSectionConfig(many).size(), 20u);
}

TEST(VetraHelpEntities, EachEntityDecodedOnceLeftToRight) {
    // The decoded text is not scanned again: decoding the result of "&amp;lt;" a second time would
    // wrongly give "<". An unknown name such as "&am;" and a bare ampersand pass through
    // unchanged.
    const struct { const char* in; const char* out; } cases[] = {
        {"A &amp; B", "A & B"},
        {"&lt;x&gt; &lt;y&gt;", "<x> <y>"},
        {"&quot;q&quot;", "\"q\""},
        {"&amp;lt;", "&lt;"},        // an encoded ampersand stays the text it encodes
        {"&amp;quot;", "&quot;"},
        {"&am; &", "&am; &"},
    };
    for (const auto& c : cases) EXPECT_EQ(CVetraHelp::DecodeEntities(c.in), c.out) << c.in;
}

TEST(VetraHelpParse, RulesOfTheContents) {
    Fixture f;
    f.write("Kelvo-HelpConfig.txt", StandardConfig());
    f.write("Kelvo.hhc", StandardContents());
    f.write("VetraKey.bin", "dictionary");
    auto help = f.make();
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
    // The dictionary's 5 commands plus slot 0, as command indexes start at 1.
    ASSERT_EQ(help->CommandCount(), 6);

    const auto space = help->CommandTopics(1, 20);
    ASSERT_EQ(space.size(), 1u);
    EXPECT_EQ(space[0].path, "space.html");
    // The text is made of the entry's name, the matched command in brackets and the start marker
    // of the section it was found in.
    EXPECT_EQ(space[0].text, "SPACE [SPACE], from Commands Section");
    EXPECT_EQ(help->Command(1)->m_name, "SPACE");
    EXPECT_EQ(help->Command(1)->m_numKeywordSets, 2);

    // A keyword in both keyword sets gets the topic once per set.
    const auto area = help->KeywordTopics(1, 10, 20);
    // SPACE has two keyword sets and the dictionary finds AREA in both, so the single contents
    // entry is listed twice.
    ASSERT_EQ(area.size(), 2u);
    EXPECT_EQ(area[0].text, "SPACE [AREA - SPACE], from Commands Section");
    EXPECT_EQ(area[0].path, "space.html#area");
    // Only the first word outside sections of order 2 or 6; a lower-case first word adds nothing.
    EXPECT_EQ(help->KeywordTopics(1, 11, 20).size(), 2u);
    EXPECT_EQ(help->Command(1)->m_keywords.size(), 2u);

    // "WINDOW & GLASS-TYPE": the first command only in order 1, both in order 2.
    const auto window = help->CommandTopics(2, 20);
    // One topic from each section, in the order of the contents: win.html of order 1, then
    // pair.html of order 2.
    ASSERT_EQ(window.size(), 2u);
    EXPECT_EQ(window[0].path, "win.html");
    EXPECT_EQ(window[1].path, "pair.html");
    EXPECT_EQ(window[1].text, "WINDOW & GLASS-TYPE [WINDOW], from Groups Section");
    const auto glass = help->CommandTopics(3, 20);
    // GLASS-TYPE is second in the pair, so win.html is not listed for it and pair.html is its one
    // topic.
    ASSERT_EQ(glass.size(), 1u);
    EXPECT_EQ(glass[0].path, "pair.html");
    // A name line not followed by its path line adds nothing.
    EXPECT_TRUE(help->CommandTopics(4, 20).empty());
    // The empty name shows that the entry without a path did not even fill in the command's slot.
    EXPECT_TRUE(help->Command(4)->m_name.empty());
    // The limit.
    EXPECT_EQ(help->CommandTopics(2, 1).size(), 1u);
}

TEST(VetraHelpParse, MissingStartMarker) {
    // Four start markers that the contents do not have. The first is reported, while "abc" and
    // both spellings of null pass silently.
    const struct { const char* marker; bool message; } cases[] = {
        {"No Such Section", true}, {"abc", false}, {"NULL section", false}, {"null", false}};
    for (const auto& c : cases) {
        Fixture f;
        // The first section is sound and the second row carries the missing marker, so the failure
        // comes after topics have been gathered.
        f.write("Kelvo-HelpConfig.txt", "1\n" + ConfigLine("Commands Section", "End Of Help", 1, 1, 0, 1) +
                                            ConfigLine(c.marker, "x", 2, 1, 0, 1));
        f.write("Kelvo.hhc", StandardContents());
        f.write("VetraKey.bin", "dictionary");
        auto help = f.make();
        if (c.message) {
            ASSERT_EQ(f.messages.size(), 1u) << c.marker;
            EXPECT_EQ(f.messages[0], std::string("Could not find \"") + c.marker + "\"");
        } else {
            EXPECT_TRUE(f.messages.empty()) << c.marker;
        }
        // What was parsed before is kept.
        EXPECT_EQ(help->CommandTopics(1, 20).size(), 1u) << c.marker;
        // A missing section does not make the help unusable, whether it was reported or not.
        EXPECT_TRUE(help->IsValid());
    }
}

TEST(VetraHelpCache, SecondConstructionLoadsAndChangesRebuild) {
    Fixture f;
    f.write("Kelvo-HelpConfig.txt", StandardConfig());
    f.write("Kelvo.hhc", StandardContents());
    f.write("VetraKey.bin", "dictionary");
    // The count runs on across help objects and tests, so the checks compare with this starting
    // value. A rise of one means that the contents were parsed, no rise that the cache was used.
    const int before = CVetraHelp::ContentsOpenCount();
    { auto help = f.make(); EXPECT_TRUE(help->IsValid()); }
    EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 1);
    const std::string cache = testsupport::readRaw(f.dir.file("Kelvo-HelpIndex.bin"));
    const std::string dump = testsupport::readRaw(f.dir.file("Kelvo-HelpIndex.txt"));
    // The cache opens with a length byte, 0x12 or 18, and the 18 characters of the version tag, 19
    // bytes together. The literal is split because a hex escape would otherwise take the digits
    // 2006 as part of itself.
    EXPECT_EQ(cache.substr(0, 19), std::string("\x12") + "2006Jul27_Ver01.02");
    EXPECT_NE(dump.find("CmdName: SPACE\n\tCmdIdx:\t\t1\n\tCmdType:\t2\n\tHTMPath:\tspace.html\n"), std::string::npos);
    EXPECT_NE(dump.find("\t\tKwdName: AREA\n\t\t\tKwdIdx:\t\t10\n"), std::string::npos);

    // Unchanged files: the cache is loaded and the contents are not opened.
    std::remove(f.dir.file("Kelvo-HelpIndex.txt").c_str());
    {
        // The text dump was deleted just before, so its absence after this construction shows that
        // loading the cache writes nothing.
        auto help = f.make();
        EXPECT_TRUE(help->IsValid());
        EXPECT_EQ(help->KeywordTopics(1, 10, 20).size(), 2u);
        EXPECT_EQ(help->CommandTopics(3, 20).size(), 1u);
    }
    EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 1);
    struct stat st{};
    // A result other than 0 means the dump does not exist.
    EXPECT_NE(::stat(f.dir.file("Kelvo-HelpIndex.txt").c_str(), &st), 0);

    // Touching the contents file (time) rebuilds and rewrites both files.
    struct utimbuf times{1000000000, 1000000000};
    ASSERT_EQ(::utime(f.dir.file("Kelvo.hhc").c_str(), &times), 0);
    { auto help = f.make(); EXPECT_EQ(help->CommandTopics(2, 20).size(), 2u); }
    EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 2);
    EXPECT_EQ(::stat(f.dir.file("Kelvo-HelpIndex.txt").c_str(), &st), 0);
    { auto help = f.make(); }
    // No further opening: the rebuild stored the new time, so the old date of the contents does
    // not force a parse on every start.
    EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 2);

    // Size of the keyword file, then the version tag.
    f.write("VetraKey.bin", "dictionary, longer");
    { auto help = f.make(); }
    EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 3);
    std::string other = testsupport::readRaw(f.dir.file("Kelvo-HelpIndex.bin"));
    // Byte 0 is the length and bytes 1 to 18 are the tag, so this changes the tag's last character
    // from 2 to 3. The other bytes, stamps included, stay valid.
    other[18] = '3';
    f.write("Kelvo-HelpIndex.bin", other);
    { auto help = f.make(); EXPECT_EQ(help->CommandTopics(1, 20).size(), 1u); }
    EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 4);
    // The rebuild has replaced the altered cache with one that has the proper tag.
    EXPECT_EQ(testsupport::readRaw(f.dir.file("Kelvo-HelpIndex.bin")).substr(0, 19),
              std::string("\x12") + "2006Jul27_Ver01.02");
}

TEST(VetraHelpCache, DamagedCachesAreRefusedAndRebuilt) {
    Fixture f;
    f.write("Kelvo-HelpConfig.txt", StandardConfig());
    f.write("Kelvo.hhc", StandardContents());
    f.write("VetraKey.bin", "dictionary");
    { auto help = f.make(); }
    // The intact cache is the source of each damaged copy below and the yardstick for the rebuilt
    // file.
    const std::string good = testsupport::readRaw(f.dir.file("Kelvo-HelpIndex.bin"));
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // Every truncation is refused by the reader, which leaves the index as it was.
    for (std::size_t n = 0; n < good.size(); ++n) {
        auto help = f.make();
        EXPECT_FALSE(help->LoadBytes(bytes(good.substr(0, n)), "cut")) << n;
        // The topic loaded at construction is still there, so a refused read has not replaced part
        // of the index.
        EXPECT_EQ(help->CommandTopics(1, 20).size(), 1u);
    }
    // N beyond the command table.
    std::string big = good;
    // N lies behind the 19 bytes of the tag and 16 more bytes, at offset 35. Setting it to 7
    // exceeds the 6 slots of the command table.
    const std::size_t nAt = 19 + 16;
    big[nAt] = 7;
    // A bad string length: the first command name claims 200 characters.
    std::string badString = good;
    // Offset 39, behind the four bytes of N, is the length byte of the first name. The cast stores
    // the bit pattern of 200 where char is signed.
    badString[nAt + 4] = static_cast<char>(200);
    // A huge topic count.
    std::string hugeCount = good;
    // Offset 48 is 35 + 4 for N, + 1 for a length byte, + 8 for the fields that follow. There is
    // nothing to add for the name's characters, because the first slot is the unused slot 0 with
    // an empty name.
    hugeCount[nAt + 4 + 1 + 8] = '\x7f';
    for (const std::string& damaged : {big, badString, hugeCount}) {
        // Made before the damaged file is written, so this object starts from the good cache and
        // the damage reaches it through LoadBytes alone.
        auto help = f.make();
        EXPECT_FALSE(help->LoadBytes(bytes(damaged), "damaged"));
        // Written with good stamps, the file is refused at construction and rebuilt.
        const int before = CVetraHelp::ContentsOpenCount();
        f.write("Kelvo-HelpIndex.bin", damaged);
        auto rebuilt = f.make();
        EXPECT_EQ(CVetraHelp::ContentsOpenCount(), before + 1);
        EXPECT_EQ(rebuilt->CommandTopics(1, 20).size(), 1u);
        // The rebuilt file equals the first one byte for byte, which also gives the next round a
        // good cache to start from.
        EXPECT_EQ(testsupport::readRaw(f.dir.file("Kelvo-HelpIndex.bin")), good);
    }
    auto help = f.make();
    // The counterpart to the refusals: the undamaged bytes are accepted, so it was the damage that
    // was refused.
    EXPECT_TRUE(help->LoadBytes(bytes(good), "good"));
}

TEST(VetraHelpFailures, MissingConfigurationAndContents) {
    {
        Fixture f;
        auto help = f.make();
        // Without a configuration there are two messages, first the file that could not be opened
        // and then the failed start of the help.
        ASSERT_EQ(f.messages.size(), 2u);
        EXPECT_EQ(f.messages[0], "Could not open " + f.dir.file("Kelvo-HelpConfig.txt") + " for input.");
        EXPECT_EQ(f.messages[1], "Kelvo Help was not initialized.  Please contact Customer Support.");
        EXPECT_EQ(help->CommandCount(), 0);
        EXPECT_TRUE(help->CommandTopics(1, 20).empty());
        // With no command table, a lookup gives a null pointer and the topic list is empty;
        // callers of Command() have to allow for null.
        EXPECT_EQ(help->Command(1), nullptr);
    }
    {
        Fixture f;
        f.write("Kelvo-HelpConfig.txt", StandardConfig());
        auto help = f.make();
        ASSERT_EQ(f.messages.size(), 1u);
        EXPECT_EQ(f.messages[0], "Could not open " + f.dir.file("Kelvo.hhc") + " for input.");
        // The configuration was read, so the table has its 6 slots. The missing contents leave
        // them without topics and cause a single message.
        EXPECT_EQ(help->CommandCount(), 6);
        EXPECT_TRUE(help->CommandTopics(1, 20).empty());
        // Still stored.
        struct stat st{};
        EXPECT_EQ(::stat(f.dir.file("Kelvo-HelpIndex.bin").c_str(), &st), 0);
    }
}

TEST(VetraHelpDisplay, OpensPagesInTheHelpFolder) {
    Fixture f;
    f.write("Kelvo-HelpConfig.txt", StandardConfig());
    f.write("Kelvo.hhc", StandardContents());
    f.write("space.html", "<html></html>");
    auto help = f.make();
    std::vector<std::string> opened;
    // Records the path in place of opening it, and reports success.
    auto opener = [&opened](const std::string& p) { opened.push_back(p); return true; };
    EXPECT_TRUE(help->DisplayTopic("space.html#area", opener, " not found"));
    ASSERT_EQ(opened.size(), 1u);
    // The path keeps its "#area" although the file on disk is space.html, so the part after the #
    // does not count when looking for the file.
    EXPECT_EQ(opened[0], f.dir.folder() + "space.html#area");
    f.messages.clear();
    // An empty path, a missing page, a path that climbs out of the folder and an absolute one.
    // None of them reaches the opener, and each leaves one message while the call still returns
    // true.
    for (const char* bad : {"", "missing.html", "../space.html", "/etc/passwd"}) {
        EXPECT_TRUE(help->DisplayTopic(bad, opener, " not found"));
    }
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(f.messages.size(), 4u);
    // Index 1 belongs to the second path, missing.html. The message is the full path followed by
    // the text given as the third argument.
    EXPECT_EQ(f.messages[1], f.dir.folder() + "missing.html not found");
    // Here the page exists and the opener itself fails. The message is then the given text alone,
    // without a path, and the call returns true again.
    EXPECT_TRUE(help->DisplayTopic("space.html", [](const std::string&) { return false; }, "failed"));
    EXPECT_EQ(f.messages.back(), "failed");
}
