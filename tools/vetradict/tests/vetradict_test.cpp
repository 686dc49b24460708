// The keyword-dictionary compiler: layout of what it writes, worked out by hand,
// and clear errors for faulty sources.
#include "vetradict.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Puts a little-endian word together from the four bytes at the offset. The top byte is widened to
// unsigned before its shift, so a negative value such as -2 (FE FF FF FF) never shifts into the
// sign bit of an int. The offset is not checked: the caller must know that four bytes lie there.
std::int32_t Word(const std::vector<std::uint8_t>& b, size_t at) {
    std::uint32_t u = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    return static_cast<std::int32_t>(u);
}

// Returns the full width with its padding, so a comparison also proves that a short name was
// filled up with blanks.
std::string Field(const std::vector<std::uint8_t>& b, size_t at, size_t width) {
    return std::string(reinterpret_cast<const char*>(b.data()) + at, width);
}

// The name t.vtd given here is what the expected messages start with, as in t.vtd:2.
std::vector<std::uint8_t> Compile(const std::string& text) {
    vetradict::Compiler c;
    c.AddText("t.vtd", text);
    return c.Build();
}

// Gives the message of the SourceError, or an empty string when the source compiles. Another kind
// of exception is not caught and fails the test.
std::string ErrorOf(const std::string& text) {
    try {
        Compile(text);
    } catch (const vetradict::SourceError& e) {
        return e.what();
    }
    return "";
}

// Command 2 stands before command 1, so the expected bytes also prove that Build sorts by number.
// Command 1 has one common keyword and sets of one and two keywords, which forces a spare into the
// first set.
const char* kSmall = R"(# two commands, one typed
symbols 100 YES/NO
  NO = 0
  YES = 1
end
command 2 WINDOW
  abbrev WI
  symtype 12
  class 12
  parent-class 10
  max 99
  keyword HEIGHT type=5 units=15 min=0 max=100 default=4.5
  keyword SHADE  abbrev=SH type=2 symbols=YES/NO default=YES
end
command 1 "RUN-PERIOD X"
  max 1
  keyword TYPE type=2 symbols=YES/NO
  set 1
  keyword A type=1 default=required
  set 2
  keyword B type=4 values=3
  keyword C type=2 symbols=@WINDOW
end
)";

}  // namespace

TEST(Vetradict, WritesTheThreeFramedRecords) {
    // Offsets follow from the framing: each record has a 4-byte length before and after its body.
    // Record 1 has its body at 4 to 76, record 2 at 84 to 128, and record 3 starts its body at
    // 136.
    const auto b = Compile(kSmall);
    // Record 1: one 36-byte item per command.
    ASSERT_EQ(Word(b, 0), 72);
    EXPECT_EQ(Word(b, 4), 1);
    EXPECT_EQ(Field(b, 8, 16), "RUN-PERIOD X    ");
    // The second item begins at 4 + 36 = 40.
    EXPECT_EQ(Word(b, 40), 2);
    EXPECT_EQ(Word(b, 76), 72);
    // Record 2: counts.
    ASSERT_EQ(Word(b, 80), 44);
    EXPECT_EQ(Word(b, 84 + 4), 2);   // symbols
    EXPECT_EQ(Word(b, 84 + 12), 8);  // last keyword: command 1 has 2 sets of 3, command 2 has 2
    EXPECT_EQ(Word(b, 84 + 16), 1);  // first keyword
    EXPECT_EQ(Word(b, 84 + 20), 2);  // commands
    EXPECT_EQ(Word(b, 128), 44);
    // Record 3.
    const size_t r3 = 136;
    // Two symbols of 64 bytes, eight keywords of 64 and two commands of 96 make 832 bytes. The
    // test stops here if this differs, because the offsets below depend on it.
    ASSERT_EQ(Word(b, 132), 2 * 64 + 8 * 64 + 2 * 96);
    EXPECT_EQ(b.size(), r3 + 2 * 64 + 8 * 64 + 2 * 96 + 4);
    EXPECT_EQ(Field(b, r3, 32), "NO" + std::string(30, ' '));
    EXPECT_EQ(Word(b, r3 + 32), 100);
    EXPECT_EQ(Word(b, r3 + 64 + 44), 1);  // YES = 1
    // The keywords start after the two 64-byte symbols. Keyword n lies at k + (n - 1) * 64.
    const size_t k = r3 + 128;
    // Command 1, set 1: TYPE, A, *SPARE; set 2: TYPE, B, C.
    EXPECT_EQ(Field(b, k, 16), "TYPE            ");
    EXPECT_EQ(Word(b, k + 36), 100);
    EXPECT_EQ(Field(b, k + 64, 16), "A               ");
    // The whole flags word is compared, so a required default must not set kHasDefault as well.
    EXPECT_EQ(Word(b, k + 64 + 40), vetradict::kDefaultRequired);
    EXPECT_EQ(Field(b, k + 128, 6), "*SPARE");
    EXPECT_EQ(Field(b, k + 256, 1), "B");
    // Offset 256 is the fifth keyword: the second set repeats TYPE as the fourth, then comes B
    // with its three values.
    EXPECT_EQ(Word(b, k + 256 + 32), 3);
    EXPECT_EQ(Word(b, k + 320 + 36), 12);  // C names WINDOW components
    // Command 2's keywords 7 and 8.
    const size_t h = k + 6 * 64;
    EXPECT_EQ(Field(b, h, 16), "HEIGHT          ");
    EXPECT_EQ(Word(b, h + 24), 15);
    EXPECT_EQ(Word(b, h + 28), 5);
    EXPECT_EQ(Word(b, h + 36), 0);  // no symbol type for a number
    EXPECT_EQ(Word(b, h + 40), vetradict::kHasMinimum | vetradict::kHasMaximum | vetradict::kHasDefault);
    float f;
    // A numeric default is stored as the bits of a float in the word at offset 52, so it is copied
    // back bit by bit and not converted.
    std::int32_t w = Word(b, h + 52);
    std::memcpy(&f, &w, 4);
    EXPECT_FLOAT_EQ(f, 4.5f);
    EXPECT_EQ(Field(b, h + 64 + 16, 8), "SH      ");
    // For a symbol keyword the same word holds the symbol's integer value: YES is 1.
    EXPECT_EQ(Word(b, h + 64 + 52), 1);  // default YES
    // Commands.
    const size_t c = r3 + 128 + 8 * 64;
    EXPECT_EQ(Field(b, c, 16), "RUN-PERIOD X    ");
    EXPECT_EQ(Word(b, c + 32), 1);   // first keyword
    EXPECT_EQ(Word(b, c + 36), 3);   // keywords per set
    EXPECT_EQ(Word(b, c + 44), 1);   // max
    // Several keyword sets are stored as their negated count, while command 2 further down has a
    // single set and stores 0.
    EXPECT_EQ(Word(b, c + 92), -2);  // two keyword sets
    EXPECT_EQ(Field(b, c + 96 + 16, 8), "WI      ");
    EXPECT_EQ(Word(b, c + 96 + 32), 7);
    EXPECT_EQ(Word(b, c + 96 + 36), 2);
    EXPECT_EQ(Word(b, c + 96 + 40), 12);
    EXPECT_EQ(Word(b, c + 96 + 44), 99);
    EXPECT_EQ(Word(b, c + 96 + 72), 12);
    EXPECT_EQ(Word(b, c + 96 + 76), 10);
    EXPECT_EQ(Word(b, c + 96 + 92), 0);
    // The closing length of record 3 is the last word of the file and must repeat the opening one.
    EXPECT_EQ(Word(b, b.size() - 4), Word(b, 132));
}

TEST(Vetradict, AlternateFormsStoreTheNegativeMainCommand) {
    const auto b = Compile("command 1 MAIN\n max 5\nend\ncommand 2 ALT\n alternate-of 1\nend\n");
    // With neither symbols nor keywords the commands start at once at the body of record 3. The
    // second one is 96 bytes on, and its word at 44 holds the maximum occurrences or, as here, the
    // negated number of the main command.
    const size_t c = 136;
    EXPECT_EQ(Word(b, c + 96 + 44), -1);
}

TEST(Vetradict, FaultsNameTheFileAndLine) {
    // Each row pairs a faulty source with a part of the message it must give. Where the position
    // matters the row includes it: a command without 'end' is reported at the line that opened it,
    // not at the end of the text.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"command 1 A\n", "t.vtd:1: command has no 'end'"},
        {"command 2 A\nend\n", "command 1 is missing"},
        {"command 1 A\nend\ncommand 1 B\nend\n", "is also used at"},
        {"command 1 A\nend\ncommand 3 B\nend\n", "command 2 is missing"},
        {"command 1 ABCDEFGHIJKLMNOPQ\nend\n", "longer than 16"},
        {"command 1 A\n abbrev ABCDEFGHI\nend\n", "longer than 8"},
        {"command 1 A\n keyword X\nend\n", "t.vtd:2: keyword 'X' has no type="},
        {"command 1 A\n keyword X type=21\nend\n", "types run from 1 to 20"},
        {"command 1 A\n keyword X type=five\nend\n", "must be a whole number"},
        {"command 1 A\n keyword PARENT type=5\nend\n", "pseudo keyword"},
        {"command 1 A\n keyword NAME type=4\nend\n", "pseudo keyword"},
        {"command 1 A\n keyword X type=5\n keyword X type=1\nend\n", "names two keywords"},
        {"command 1 A\n keyword X type=5 symbols=Q\nend\n", "carries no symbols"},
        {"command 1 A\n keyword X type=2 symbols=@B\nend\n", "names no command"},
        {"command 1 A\n keyword X type=2 symbols=NOLIST\nend\n", "a list label, @COMMAND or a number"},
        {"command 1 A\n keyword X type=5 min=3 max=1\nend\n", "minimum lies above the maximum"},
        {"command 1 A\n keyword X type=5 max=1 default=2\nend\n", "outside the limits"},
        {"command 1 A\n keyword X type=2 min=1\nend\n", "only numeric keywords have limits"},
        {"command 1 A\n keyword X type=5 colour=red\nend\n", "unknown keyword attribute 'colour'"},
        {"command 1 A\n weight 3\nend\n", "unknown command attribute 'weight'"},
        {"command 1 A\n set 2\nend\n", "expected set 1"},
        {"command 1 A\n alternate-of 1\nend\n", "is no other command"},
        {"command 1 A\n alternate-of 3\nend\n", "is no other command"},
        {"command 1 A\n max 2\n alternate-of 1\nend\n", "an alternate form has no 'max'"},
        {"command 1 A\nend\ncommand 2 A\nend\n", "'A' already names command 1"},
        {"command 1 A\n abbrev B\nend\ncommand 2 B\nend\n", "'B' already names command 1"},
        {"command 1 NOTIMP\nend\n", "reserved"},
        {"symbols 50 LOW\nend\ncommand 1 A\nend\n", "from 100 up"},
        {"symbols 100 L\n A = 1\n A = 2\nend\ncommand 1 A\nend\n", "appears twice"},
        {"symbols 100 L\n A = 1\n B = 1\nend\ncommand 1 A\nend\n", "value 1 appears twice"},
        {"symbols 100 L\n A 1\nend\n", "expected '<symbol name> = <value>'"},
        {"symbols 100 L\n A = 1\n", "symbol list has no 'end'"},
        {"symbols 100 L\nend\nsymbols 100 M\nend\ncommand 1 A\nend\n", "symbol type 100 is also used"},
        {"symbols 100 L\n A = 1\nend\ncommand 1 A\n keyword X type=2 symbols=L default=B\nend\n", "no symbol of L"},
        {"command 1 A\n keyword X type=4 default=text\nend\n", "takes only 'default=required'"},
        {"command 1 \"A\n", "missing closing quote"},
        {"commands 1 A\n", "expected 'command', 'symbols' or 'group'"},
        {"", "no command defined"},
        {"command 1 A\n symtype 100\nend\n", "from 1 to 99"},
        {"command 1 A\n keyword X type=5 values=0\nend\n", "at least one value"},
        {"command 1 A\n keyword X type=5 values=3 fill=next\nend\n", "fill= takes previous, week or none"},
        {"command 1 A\n keyword X type=5 fill=previous\nend\n", "fill= needs a keyword of several values"},
        {"command 1 A\n keyword X type=5 values=7 fill=week\nend\n", "fill=week needs the ten day types"},
    };
    for (const Case& c : cases) {
        // A source that compiles gives an empty error, in which no expected text can be found, so
        // a fault that goes unnoticed fails its row too.
        std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << "source:\n" << c.text << "\nerror: " << error;
    }
}

TEST(Vetradict, RefusesMoreKeywordsThanCodesAllow) {
    std::string text = "command 1 A\n";
    // K0 to K9987 are 9988 keywords, one more than the limit.
    for (int i = 0; i < 9988; ++i) text += " keyword K" + std::to_string(i) + " type=5\n";
    text += "end\n";
    EXPECT_NE(ErrorOf(text).find("more than 9987 keywords"), std::string::npos);
}

TEST(Vetradict, CommandLineReportsFaultsAndWritesNothing) {
    const std::string out = ::testing::TempDir() + "/vetradict-out.bin";
    // Clears away the output of an earlier run, which would otherwise look as if this run had
    // written it.
    std::remove(out.c_str());
    // The source cannot be opened, so compilation ends before an output file is created.
    EXPECT_EQ(vetradict::CompileFiles({"/nonexistent/source.vtd"}, out), 1);
    FILE* f = std::fopen(out.c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
}

TEST(Vetradict, KeywordGroupsAreSharedByCommands) {
    // The group is defined after WINDOW uses it and before DOOR does, so both orders are covered.
    const char* text = R"(
command 1 WINDOW
  keyword HEIGHT type=5
  use FINS
end
group FINS
  keyword LEFT-FIN-D type=5 units=15 min=0
  keyword RIGHT-FIN-D type=5 units=15 min=0
end
command 2 DOOR
  use FINS
  keyword WIDTH type=5
end
)";
    vetradict::Compiler c;
    c.AddText("g.vtd", text);
    const auto b = c.Build();
    const size_t k = 136;  // no symbols: keywords start right after the definitions record's length
    // The last keyword number is 6, as each command has its own copy of the two FINS keywords:
    // HEIGHT, LEFT-FIN-D, RIGHT-FIN-D, then LEFT-FIN-D, RIGHT-FIN-D, WIDTH.
    EXPECT_EQ(Word(b, 84 + 12), 6);
    EXPECT_EQ(Field(b, k + 64, 10), "LEFT-FIN-D");
    EXPECT_EQ(Field(b, k + 128, 11), "RIGHT-FIN-D");
    EXPECT_EQ(Field(b, k + 192, 10), "LEFT-FIN-D");
    // WIDTH is the sixth keyword, at 5 * 64 = 320, since 'use' puts the group where it stands,
    // ahead of WIDTH.
    EXPECT_EQ(Field(b, k + 320, 5), "WIDTH");
    EXPECT_EQ(Word(b, k + 64 + 24), 15);

    EXPECT_NE(ErrorOf("command 1 A\n use NOPE\nend\n").find("t.vtd:2: no keyword group 'NOPE'"), std::string::npos);
    EXPECT_NE(ErrorOf("group G\n keyword X type=5\nend\ngroup G\nend\ncommand 1 A\nend\n").find("defined twice"),
              std::string::npos);
    EXPECT_NE(ErrorOf("group G\n use H\nend\n").find("holds only 'keyword' lines"), std::string::npos);
    EXPECT_NE(ErrorOf("group G\n keyword X type=5\n").find("keyword group has no 'end'"), std::string::npos);
    EXPECT_NE(ErrorOf("group G\n keyword X type=5\nend\ncommand 1 A\n use G\n use G\nend\n").find("names two"),
              std::string::npos);
}

TEST(Vetradict, FillRulesGoIntoTheFlagsWord) {
    // The command needs its symtype because keyword Y refers to it through symbols=@A.
    const auto b = Compile("command 1 A\n symtype 3\n keyword X type=5 values=24 fill=previous default=0\n"
                           " keyword Y type=2 values=10 symbols=@A fill=week\nend\n");
    // Record 1 (one command: 4 + 36 + 4 bytes), record 2 (4 + 44 + 4), then
    // record 3's length word and, with no symbols, the keywords.
    const size_t k = 44 + 52 + 4;
    EXPECT_EQ(Field(b, k, 1), "X");
    // default=0 must still set kHasDefault: the stored word is 0 with or without a default, and
    // the flag alone tells them apart.
    EXPECT_EQ(Word(b, k + 40), vetradict::kFillPrevious | vetradict::kHasDefault);
    EXPECT_EQ(Field(b, k + 64, 1), "Y");
    EXPECT_EQ(Word(b, k + 64 + 40), vetradict::kFillWeek);
}
