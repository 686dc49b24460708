// Lookups of commands, keywords, symbols, parent/child rules and database
// identifiers, on a small dictionary written by hand.
#include <cstring>

#include "keyfile_builder.h"
#include "keyloom/keyloom.h"
#include "keyloom/records.h"
#include "test_util.h"

using namespace kltest;

namespace {

// Commands (1-based) and keyword codes of the fixture:
//  1 SCHEDULE        keywords 1 TYPE, 2 VALUES[3]
//  2 SPACE (SP)      3 ZONE-TYPE (ZT), 4 AREA, 5 LIGHT-REF-POINT1[3], 6 EQUIP-SCHEDULE[5]
//  3 FLOOR           7 POLYGON
//  4 EXTERIOR-WALL   8 NEXT-TO (names SPACE components)
//  5 INTERIOR-WALL   9 LOCATION
//  6 WINDOW          10 HEIGHT
//  7 GLASS-TYPE      11 SHADING-COEF
//  8 GLASS-TYPE-PD   12 SHADING-COEF      (alternate form of 7)
//  9 SYSTEM          two keyword sets: 13 TYPE, 14 COIL-A | 15 TYPE, 16 COIL-B
// 10 REPORT-BLOCK    17 VARIABLE-LIST (type 11), 18 REPORT-LIST (type 12)
// 11 BIGCOMMANDNAME16  19 ... 499 (K19 ... K499)
// 12 LATE            500 LAST-KEY  (first keyword number 500)
KeyFile Fixture() {
    // Symbols, keywords and commands refer to each other by position and number, so adding or
    // moving an entry shifts the codes the tests expect. A command claims its keywords by the code
    // of the first one and a count, not by name.
    KeyFile f;
    // Each entry is a name, a symbol type and a value. CONDITIONED appears under types 104 and 105
    // with values 1 and 9, so a lookup that ignores the type gives a visibly different answer.
    // Positions count from 1, which makes PLENUM symbol 2.
    f.symbols = {{"CONDITIONED", 104, 1}, {"PLENUM", 104, 3}, {"YES", 100, 1}, {"CONDITIONED", 105, 9}};
    // Argument order is name, abbreviation, units index, keyword type, number of values, symbol
    // type. The symbol type given for a numeric keyword is dropped by the loader, so it matters
    // for symbol-typed ones such as ZONE-TYPE.
    auto key = [](const char* name, const char* abbrev, int units, int type, int values, int sym) {
        return Key{name, abbrev, units, type, values, sym};
    };
    // These are codes 1 to 18 in order. TYPE and SHADING-COEF occur more than once on purpose: a
    // correct answer depends on searching inside the right command and keyword set, not on finding
    // the first equal name.
    f.keywords = {key("TYPE", "", 0, 2, 1, 101),           key("VALUES", "", 0, 5, 3, 0),
                  key("ZONE-TYPE", "ZT", 0, 2, 1, 104),    key("AREA", "", 9, 5, 1, 0),
                  key("LIGHT-REF-POINT1", "", 15, 5, 3, 0), key("EQUIP-SCHEDULE", "", 0, 2, 5, 1),
                  key("POLYGON", "", 0, 2, 1, 40),         key("NEXT-TO", "", 0, 2, 1, 8),
                  key("LOCATION", "", 0, 3, 1, 106),       key("HEIGHT", "", 15, 5, 1, 0),
                  key("SHADING-COEF", "", 0, 5, 1, 0),     key("SHADING-COEF", "", 0, 5, 1, 0),
                  key("TYPE", "", 0, 2, 1, 130),           key("COIL-A", "", 0, 5, 1, 0),
                  key("TYPE", "", 0, 2, 1, 130),           key("COIL-B", "", 0, 5, 1, 0),
                  key("VARIABLE-LIST", "", 0, 11, 4, 0),   key("REPORT-LIST", "", 0, 12, 2, 120)};
    // Fills codes 19 to 499, which is 499 - 19 + 1 = 481 keywords, the count given to
    // BIGCOMMANDNAME16 below. The filler pushes LAST-KEY to code 500, so identifiers can be
    // checked with a large first keyword number.
    for (int i = 19; i <= 499; ++i) f.keywords.push_back(key(("K" + std::to_string(i)).c_str(), "", 0, 1, 1, 0));
    f.keywords.push_back(key("LAST-KEY", "", 0, 1, 1, 0));
    // After the names come first keyword code, keywords per set, symbol type, occurrences, class,
    // parent class and the keyword set code. A set code of -2 means two sets, as for SYSTEM.
    auto com = [](const char* name, const char* abbrev, int first, int perSet, int sym, int occ, int klass,
                  int parent, int setCode) { return Com{name, abbrev, first, perSet, sym, occ, klass, parent, setCode}; };
    // A parent class is matched against the class of other commands: SPACE has parent class 41,
    // the class of FLOOR, and WINDOW has 10, which both walls carry. SYSTEM starts at code 13 with
    // 2 keywords per set, so its second set starts at 13 + 2 = 15.
    f.commands = {com("SCHEDULE", "SCH", 1, 2, 1, 10, 0, 0, 0),
                  com("SPACE", "SP", 3, 4, 8, 50, 8, 41, 0),
                  com("FLOOR", "FL", 7, 1, 41, 10, 41, 0, 0),
                  com("EXTERIOR-WALL", "E-W", 8, 1, 10, 99, 10, 8, 0),
                  com("INTERIOR-WALL", "I-W", 9, 1, 13, 99, 10, 8, 0),
                  com("WINDOW", "WI", 10, 1, 12, 99, 12, 10, 0),
                  com("GLASS-TYPE", "G-T", 11, 1, 7, 20, 0, 0, 0),
                  com("GLASS-TYPE-PD", "G-T-PD", 12, 1, 7, -7, 0, 0, 0),
                  com("SYSTEM", "SYST", 13, 2, 48, 10, 48, 0, -2),
                  com("REPORT-BLOCK", "", 17, 2, 21, 10, 0, 0, 0),
                  com("BIGCOMMANDNAME16", "BIG", 19, 481, 0, 1, 0, 0, 0),
                  com("LATE", "", 500, 1, 0, 1, 0, 0, 0)};
    return f;
}

// Writes the dictionary file once for the suite and loads it again before each test. The loaded
// tables are shared by the whole process, so a test from another suite may have replaced or
// emptied them.
class Lookups : public ::testing::Test {
protected:
    // The directory is owned by the suite through a raw pointer: created here, before the first
    // test, and deleted in TearDownTestSuite after the last one.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        Fixture().Write(*dir_ / "k.bin");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Loads without a cache, so the tables come from the file each time. ASSERT_EQ in SetUp makes
    // googletest skip the test body on failure, so a bad load shows up once with its message
    // instead of as many wrong lookups.
    void SetUp() override {
        ASSERT_EQ(LoadVetraKeyFile((*dir_ / "k.bin").c_str(), "t", nullptr), 1) << keyloom::LastLoadMessage();
    }
    static TempDir* dir_;
};
// Static because SetUpTestSuite is static and runs without a test object; each test gets a new
// Lookups instance but shares this directory.
TempDir* Lookups::dir_ = nullptr;

}  // namespace

// Answers are 1-based command positions. 9999 stands for an unknown name and 10000 for NOTIMP,
// which is recognised without being in the dictionary. A nonzero keep argument returns an
// alternate form's own position, 8, instead of its main command, 7.
TEST_F(Lookups, CommandNamesAndAbbreviationsAreExactAndCaseSensitive) {
    struct Case {
        const char* text;
        int keep;
        int want;
    } cases[] = {
        {"SPACE", 0, 2},
        {"SP", 0, 2},
        {"Space", 0, 9999},
        {"space", 0, 9999},
        {"SPACES", 0, 9999},
        {"", 0, 9999},
        {"NOTIMP", 0, 10000},
        {"NOTIMP", 1, 10000},
        {"notimp", 0, 9999},
        {"BIGCOMMANDNAME16", 0, 11},
        {"BIGCOMMANDNAME16XYZW", 0, 11},  // the first 16 characters decide
        {"BIGCOMMANDNAME1", 0, 9999},
        {"GLASS-TYPE-PD", 0, 7},  // an alternate form gives its main command
        {"GLASS-TYPE-PD", 1, 8},
        {"G-T-PD", 0, 7},
        {"GLASS-TYPE", 1, 7},
    };
    // Both entry points run over the same table, which holds them to identical answers.
    for (const Case& c : cases) {
        EXPECT_EQ(KLOOMGetVetraCommandIndex(c.text, c.keep), c.want) << c.text;
        EXPECT_EQ(KLOOM_GetVetraComponentID(c.text, c.keep), c.want) << c.text;
    }
    EXPECT_EQ(KLOOMGetVetraCommandIndex(nullptr, 0), 9999);
}

// Results are 1-based codes over the whole keyword array, not positions within the command. Pseudo
// keywords are found even for a command that does not exist, such as 77, but 9999, the
// unknown-command answer, is passed through as 9999. That lets a caller feed a failed command
// lookup straight into this one.
TEST_F(Lookups, KeywordLookup) {
    struct Case {
        const char* text;
        int command;
        // Keyword set counted from 1, or -1 to scan all sets. For SYSTEM, set 2 covers codes 15
        // and 16, so COIL-B is found there and not in set 1.
        int set;
        int want;
    } cases[] = {
        {"AREA", 2, 1, 4},
        {"ZT", 2, 1, 3},
        {"LIGHT-REF-POINT1", 2, 1, 5},
        {"LIGHT-REF-POINT1X", 2, 1, 5},  // cut to 16 characters
        {"area", 2, 1, 9999},
        {"HEIGHT", 2, 1, 9999},          // another command's keyword
        {"AREA", 9999, 1, 9999},
        {"AREA", 0, 1, 9999},
        {"AREA", 13, 1, 9999},
        // Pseudo keywords, whatever the command; exact spelling only.
        {"NAME", 2, 1, 0},
        {"name", 2, 1, 9999},
        {"NAMEOPT", 2, 1, 9990},
        {"PARAM-VALUE", 2, 1, 9991},
        {"PARAM-TYPE", 2, 1, 9992},
        {"UNITS", 2, 1, 9994},
        {"G3PARENT", 2, 1, 9995},
        {"G2PARENT", 2, 1, 9996},
        {"GPARENT", 2, 1, 9997},
        {"PARENT", 2, 1, 9998},
        {"NOTIMP", 2, 1, 10000},
        {"PARENT", 77, 1, 9998},
        {"PARENT", 9999, 1, 9999},
        // Keyword sets of a typed command.
        {"COIL-A", 9, 1, 14},
        {"COIL-B", 9, 1, 9999},
        {"COIL-B", 9, 2, 16},
        {"TYPE", 9, 2, 15},
        {"COIL-B", 9, 3, 9999},  // set 3 of a two-set command scans the first set
        {"COIL-A", 9, 3, 14},
        {"COIL-B", 9, -1, 16},   // -1 scans all sets
        {"COIL-A", 9, 0, 14},
        {"AREA", 2, -1, 4},
        {"AREA", 2, 2, 4},       // an untyped command has one set
        // The last keyword of the array is reachable.
        {"LAST-KEY", 12, 1, 500},
        {"K499", 11, 1, 499},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLOOMGetVetraKeywordIndex(c.text, c.command, c.set), c.want)
            << c.text << " in " << c.command << " set " << c.set;
    EXPECT_EQ(KLOOMGetVetraKeywordIndex(nullptr, 2, 1), 9999);
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("", 2, 1), 9999);
}

// The bracket number counts from 1 in the text and from 0 in the output, so VALUES[3] gives
// element 2. There is no upper check here: VALUES holds 3 values, yet VALUES[12] gives element 11.
// KLOOM_GetVetraParameterID, by contrast, refuses VALUES[4].
TEST_F(Lookups, KeywordAndArrayIndices) {
    struct Case {
        const char* text;
        int want;
        int element;
    } cases[] = {
        {"VALUES", 2, 0},     {"VALUES[1]", 2, 0},   {"VALUES[3]", 2, 2},
        {"VALUES[12]", 2, 11}, {"TYPE", 1, 0},
        // Element texts that name no element are refused.
        {"VALUES[0]", 9999, 0}, {"VALUES[x]", 9999, 0}, {"VALUES[]", 9999, 0},
        {"VALUES[2", 9999, 0},  {"VALUES[-1]", 9999, 0}, {"NOPE[2]", 9999, 0},
    };
    for (const Case& c : cases) {
        // A starting value that no case expects shows that the element is written on each call,
        // including the refused texts, where it becomes 0.
        int element = -77;
        EXPECT_EQ(KLOOMGetVetraKeywordAndArrayIndices(c.text, &element, 1, 1), c.want) << c.text;
        EXPECT_EQ(element, c.element) << c.text;
    }
    // The element output is optional.
    EXPECT_EQ(KLOOMGetVetraKeywordAndArrayIndices("VALUES[2]", nullptr, 1, 1), 2);
    EXPECT_EQ(KLOOMGetVetraKeywordAndArrayIndices(nullptr, nullptr, 1, 1), 9999);
}

TEST_F(Lookups, GetVetraInfo) {
    // The initialisers are command name, keyword name, command index, keyword index, keyword type,
    // units index, number of values and symbol type. The names and sometimes the command index are
    // input; the rest is filled in by the call.
    VetraInfo i{"SPACE", "AREA", 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetVetraInfo(&i, 1), 1);
    EXPECT_EQ(i.commandIndex, 2);
    EXPECT_EQ(i.keywordIndex, 4);
    EXPECT_EQ(i.keywordType, 5);
    EXPECT_EQ(i.unitsIndex, 9);
    EXPECT_EQ(i.numValues, 1);
    EXPECT_EQ(i.symbolType, 0);

    // ZONE-TYPE is symbol-typed, so its symbol type 104 comes back, where the numeric AREA above
    // gave 0.
    VetraInfo s{"SP", "ZONE-TYPE", 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetVetraInfo(&s, 1), 1);
    EXPECT_EQ(s.symbolType, 104);

    // The command alone gives the symbol type of its components.
    VetraInfo c{"SPACE", nullptr, 0, -1, -1, -1, -1, -1};
    ASSERT_EQ(GetVetraInfo(&c, 1), 1);
    EXPECT_EQ(c.commandIndex, 2);
    EXPECT_EQ(c.symbolType, 8);
    // With no keyword name, the keyword fields are left alone, so the preset -1 survives.
    EXPECT_EQ(c.keywordIndex, -1);

    // NOTIMP counts as a success although it names no command. The preset 5 shows that the symbol
    // type is actively set to 0.
    VetraInfo n{"NOTIMP", nullptr, 0, 0, 0, 0, 0, 5};
    ASSERT_EQ(GetVetraInfo(&n, 1), 1);
    EXPECT_EQ(n.commandIndex, 10000);
    EXPECT_EQ(n.symbolType, 0);

    // Alternate forms resolve to their main command.
    VetraInfo a{"GLASS-TYPE-PD", "SHADING-COEF", 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetVetraInfo(&a, 1), 1);
    EXPECT_EQ(a.commandIndex, 7);
    // SHADING-COEF exists as code 11 in GLASS-TYPE and 12 in GLASS-TYPE-PD. Getting 11 proves the
    // keyword search runs in the main command's range after the command has been resolved.
    EXPECT_EQ(a.keywordIndex, 11);

    // The command given by index; pseudo keywords by the pseudo rules.
    VetraInfo p{nullptr, "PARENT", 4, 0, 0, 7, 0, 7};
    // With a null command name, the command index 4 already in the struct is used. The presets of
    // 7 show that units and symbol type are reset for a pseudo keyword.
    ASSERT_EQ(GetVetraInfo(&p, 1), 1);
    EXPECT_EQ(p.keywordIndex, 9998);
    EXPECT_EQ(p.keywordType, 2);
    EXPECT_EQ(p.numValues, 1);
    EXPECT_EQ(p.unitsIndex, 0);
    EXPECT_EQ(p.symbolType, 0);
    VetraInfo o{nullptr, "NAMEOPT", 4, 0, 9, 0, 9, 0};
    ASSERT_EQ(GetVetraInfo(&o, 1), 1);
    EXPECT_EQ(o.keywordType, 0);
    EXPECT_EQ(o.numValues, 0);

    // Typed command: keyword set 2, and -1 for all sets.
    VetraInfo t{"SYSTEM", "COIL-B", 0, 0, 0, 0, 0, 0};
    // COIL-B belongs to set 2, so asking for set 1 fails. The same struct is then reused, since
    // the command is resolved again from its name.
    EXPECT_EQ(GetVetraInfo(&t, 1), 0);
    ASSERT_EQ(GetVetraInfo(&t, 2), 1);
    EXPECT_EQ(t.keywordIndex, 16);
    ASSERT_EQ(GetVetraInfo(&t, -1), 1);

    // Unknown names: FALSE, other outputs unchanged.
    VetraInfo u{"SPACE", "NOPE", 0, 123, 55, 66, 77, 88};
    EXPECT_EQ(GetVetraInfo(&u, 1), 0);
    // The command index is stored before the keyword is looked up, so it is valid even though the
    // call failed; the keyword fields keep their presets.
    EXPECT_EQ(u.commandIndex, 2);
    EXPECT_EQ(u.keywordIndex, 123);
    EXPECT_EQ(u.keywordType, 55);
    VetraInfo v{"NOPE", "AREA", 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetVetraInfo(&v, 1), 0);
    // An unknown command name overwrites the index passed in, here 3, with 9999, so the old index
    // cannot be mistaken for a result.
    EXPECT_EQ(v.commandIndex, 9999);

    // Nothing to look up is a success; a null struct is a failure.
    VetraInfo none{nullptr, nullptr, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetVetraInfo(&none, 1), 1);
    EXPECT_EQ(GetVetraInfo(nullptr, 1), 0);
}

// Takes the keyword code from the struct and needs no command. Codes 1 to 500 are valid with this
// fixture. Pseudo codes such as 9998 are refused here, although GetVetraInfo accepts the matching
// names.
TEST_F(Lookups, GetVetraInfoFromKeyIdx) {
    VetraInfo i{nullptr, nullptr, 0, 5, 0, 0, 0, 0};
    ASSERT_EQ(GetVetraInfoFromKeyIdx(&i), 1);
    EXPECT_EQ(i.keywordType, 5);
    EXPECT_EQ(i.unitsIndex, 15);
    EXPECT_EQ(i.numValues, 3);
    i.keywordIndex = 6;
    ASSERT_EQ(GetVetraInfoFromKeyIdx(&i), 1);
    EXPECT_EQ(i.symbolType, 1);
    // Covers both sides of the valid range as well as the pseudo and not-found codes. The distinct
    // presets 11 to 14 show that a refused code leaves the struct unchanged.
    for (int code : {0, -1, 501, 9998, 9999, 10000}) {
        VetraInfo u{nullptr, nullptr, 0, code, 11, 12, 13, 14};
        EXPECT_EQ(GetVetraInfoFromKeyIdx(&u), 0) << code;
        EXPECT_EQ(u.keywordType, 11);
        EXPECT_EQ(u.numValues, 13);
    }
    EXPECT_EQ(GetVetraInfoFromKeyIdx(nullptr), 0);
}

// GetVetraSymbolIndex returns a 1-based position, with 0 for not found. The query is compared as
// given: case counts, and a trailing space is not trimmed as it is for names in the file.
TEST_F(Lookups, Symbols) {
    EXPECT_EQ(GetVetraSymbolIndex(104, "PLENUM"), 2);
    EXPECT_EQ(GetVetraSymbolIndex(104, "CONDITIONED"), 1);
    EXPECT_EQ(GetVetraSymbolIndex(105, "CONDITIONED"), 4);
    EXPECT_EQ(GetVetraSymbolIndex(104, "plenum"), 0);
    EXPECT_EQ(GetVetraSymbolIndex(104, "PLENUM "), 0);
    EXPECT_EQ(GetVetraSymbolIndex(0, "YES"), 0);
    EXPECT_EQ(GetVetraSymbolIndex(-1, "YES"), 0);
    EXPECT_EQ(GetVetraSymbolIndex(100, ""), 0);
    EXPECT_EQ(GetVetraSymbolIndex(100, nullptr), 0);

    int v = -5;
    // A type of -1 searches across all symbol types; 105 picks the second CONDITIONED with value
    // 9.
    EXPECT_EQ(KLOOMGetVetraSymbolValue(&v, "CONDITIONED", -1), 1);
    EXPECT_EQ(v, 1);  // the first in symbol order
    EXPECT_EQ(KLOOMGetVetraSymbolValue(&v, "CONDITIONED", 105), 1);
    EXPECT_EQ(v, 9);
    v = -5;
    EXPECT_EQ(KLOOMGetVetraSymbolValue(&v, "CONDITIONED", 100), 0);
    EXPECT_EQ(KLOOMGetVetraSymbolValue(&v, "NOPE", -1), 0);
    // Both failed lookups above leave the output at its preset, so callers can keep a default
    // there.
    EXPECT_EQ(v, -5);
}

// The functions differ in how they number commands, so 8 means SYSTEM in the first group and
// GLASS-TYPE-PD in the second. Mixing them up gives a plausible answer for the neighbouring
// command.
TEST_F(Lookups, TableQueries) {
    EXPECT_EQ(KLOOMGetNumCommands(), 12);
    // 0-based commands.
    EXPECT_EQ(KLOOMGetNumKeywords(1, 0), 4);
    // The second argument chooses between keywords in one set, 2 for SYSTEM, and keywords in all
    // its sets, 2 * 2 = 4.
    EXPECT_EQ(KLOOMGetNumKeywords(8, 0), 2);
    EXPECT_EQ(KLOOMGetNumKeywords(8, 1), 4);
    EXPECT_EQ(KLOOMGetNumKeywords(1, 1), 4);
    EXPECT_EQ(KLOOMGetNumKeywords(12, 0), 0);
    EXPECT_EQ(KLOOMGetNumKeywords(-1, 0), 0);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(0, 1), 1);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(1, 1), 3);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(8, 1), 13);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(8, 2), 15);
    // A set number outside 1 to 2 falls back to the first set, matching what the keyword lookup
    // does with set 3.
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(8, 3), 13);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(8, 0), 13);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(11, 1), 500);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(12, 1), 0);
    // 1-based commands.
    EXPECT_EQ(GetVetraNumKeywordSets(9), 2);
    EXPECT_EQ(GetVetraNumKeywordSets(2), 1);
    // A command out of range reports one set rather than 0, unlike the other queries here.
    EXPECT_EQ(GetVetraNumKeywordSets(0), 1);
    EXPECT_EQ(GetVetraNumKeywordSets(13), 1);
    EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(2), 50);
    EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(8), -7);  // an alternate form's stored value
    EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(0), 0);
    EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(13), 0);
}

TEST_F(Lookups, NamesIntoCallerBuffers) {
    // 16 characters, the longest stored command or keyword name, plus the terminator. Filling the
    // buffer with x first means the comparison passes just when the terminator is written too.
    char out[17];
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(KLOOMGetCommandName(10, out, 1), 1);
    EXPECT_STREQ(out, "BIGCOMMANDNAME16");
    // The last argument is 1 for the full name and 0 for the abbreviation.
    ASSERT_EQ(KLOOMGetCommandName(10, out, 0), 1);
    EXPECT_STREQ(out, "BIG");
    std::strcpy(out, "unchanged");
    // Indices are 0-based, so 12, the number of commands, is the first one out of range. Refused
    // calls must not touch the buffer.
    EXPECT_EQ(KLOOMGetCommandName(12, out, 1), 0);
    EXPECT_EQ(KLOOMGetCommandName(-1, out, 1), 0);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(KLOOMGetCommandName(0, nullptr, 1), 0);

    ASSERT_EQ(KLOOMGetKeywordName(4, out, 1), 1);  // 0-based: code 5
    EXPECT_STREQ(out, "LIGHT-REF-POINT1");
    ASSERT_EQ(KLOOMGetKeywordName(2, out, 0), 1);
    EXPECT_STREQ(out, "ZT");
    ASSERT_EQ(KLOOMGetKeywordName(499, out, 1), 1);
    EXPECT_STREQ(out, "LAST-KEY");
    EXPECT_EQ(KLOOMGetKeywordName(500, out, 1), 0);
    EXPECT_EQ(KLOOMGetKeywordName(-1, out, 1), 0);
}

TEST_F(Lookups, KeywordTypesUnitsAndSymbolTypes) {
    // Type and units queries take the 1-based code, so 4 is AREA. KLOOMGetKeywordName takes a
    // 0-based position, where 4 is LIGHT-REF-POINT1.
    EXPECT_EQ(KLOOMGetKeywordType(4), 5);
    EXPECT_EQ(KLOOMGetKeywordUnits(4), 9);
    EXPECT_EQ(KLOOMGetKeywordType(17), 11);
    // Pseudo keywords have fixed types that do not come from the file: 4 for NAME and PARAM-VALUE,
    // 2 for PARAM-TYPE and the parent references. The codes in the second row fall back to 0,
    // among them 501, one past the last keyword.
    struct Pseudo {
        int code, type;
    } pseudo[] = {{0, 4},    {9991, 4}, {9992, 2}, {9995, 2}, {9996, 2}, {9997, 2}, {9998, 2},
                  {9990, 0}, {9994, 0}, {9999, 0}, {10000, 0}, {9989, 0}, {9988, 0}, {-3, 0}, {501, 0}};
    for (const Pseudo& p : pseudo) {
        EXPECT_EQ(KLOOMGetKeywordType(p.code), p.type) << p.code;
        EXPECT_EQ(KLOOMGetKeywordUnits(p.code), 0) << p.code;
    }
    // Keyword codes: the symbol type of symbol-typed keywords only.
    EXPECT_EQ(GetVetraSymbolType(0, 3), 104);
    EXPECT_EQ(GetVetraSymbolType(0, 8), 8);
    EXPECT_EQ(GetVetraSymbolType(0, 4), 0);
    EXPECT_EQ(GetVetraSymbolType(0, 501), 0);
    EXPECT_EQ(GetVetraSymbolType(0, 9998), 0);
    // Keyword 0: the command taken as 0-based; position 0 is not reachable.
    EXPECT_EQ(GetVetraSymbolType(0, 0), 0);
    EXPECT_EQ(GetVetraSymbolType(1, 0), 8);   // position 1 is SPACE
    EXPECT_EQ(GetVetraSymbolType(11, 0), 0);  // position 11 is LATE (none)
    EXPECT_EQ(GetVetraSymbolType(12, 0), 0);
    EXPECT_EQ(GetVetraSymbolType(-4, 0), 0);
}

// The first argument is the child and the second the parent. A pair is legal when the child's
// parent class is nonzero and equals the parent's class: SPACE has parent class 41 and FLOOR has
// class 41.
TEST_F(Lookups, ParentChildRules) {
    EXPECT_EQ(KLOOM_LegalParentChildPair(6, 4), 1);  // window in an exterior wall
    EXPECT_EQ(KLOOM_LegalParentChildPair(6, 5), 1);
    EXPECT_EQ(KLOOM_LegalParentChildPair(6, 2), 0);
    EXPECT_EQ(KLOOM_LegalParentChildPair(2, 3), 1);  // space in a floor
    EXPECT_EQ(KLOOM_LegalParentChildPair(4, 2), 1);
    EXPECT_EQ(KLOOM_LegalParentChildPair(0, 2), 0);
    EXPECT_EQ(KLOOM_LegalParentChildPair(2, 13), 0);
    // Commands without a parent class pair with nothing, not even with other
    // commands without a class.
    EXPECT_EQ(KLOOM_LegalParentChildPair(1, 7), 0);

    // A command needs a parent when its parent class is nonzero.
    EXPECT_EQ(KLOOM_ComponentRequiresParent(2), 1);
    EXPECT_EQ(KLOOM_ComponentRequiresParent(6), 1);
    EXPECT_EQ(KLOOM_ComponentRequiresParent(3), 0);
    EXPECT_EQ(KLOOM_ComponentRequiresParent(1), 0);
    EXPECT_EQ(KLOOM_ComponentRequiresParent(99), 0);

    int out[10] = {0};
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(6, out, 10), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    // The array has one slot more than the limit passed. Its -1 must survive, and the count
    // returned is the number written, 1, not the 2 parents that exist.
    int one[2] = {0, -1};
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(6, one, 1), 1);
    EXPECT_EQ(one[0], 4);
    EXPECT_EQ(one[1], -1);
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(3, out, 10), 0);
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(0, out, 10), 0);
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(6, out, 0), 0);
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(6, out, -3), 0);

    // The same class match read the other way: both walls have parent class 8, the class of SPACE.
    // Matches are written in command order.
    EXPECT_EQ(KLOOM_LoadChildComponentTypes(2, out, 10), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(KLOOM_LoadChildComponentTypes(3, out, 10), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(KLOOM_LoadChildComponentTypes(4, out, 10), 1);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(KLOOM_LoadChildComponentTypes(1, out, 10), 0);  // class 0
    EXPECT_EQ(KLOOM_LoadChildComponentTypes(13, out, 10), 0);
}

// An identifier is (keyword code - command's first keyword code + 1) * 1000 + 0-based element.
// AREA in SPACE is (4 - 3 + 1) * 1000 = 2000, and VALUES[3] is 2002. ALL uses element 999, so 998,
// from [999], is the highest ordinary one. Failures are -1 for the command, -2 for the keyword and
// -3 for the element.
TEST_F(Lookups, ParameterIdentifiers) {
    // Presets of -9 tell an output that was left alone from one set to 0 or -1; they are restored
    // before checks that depend on this.
    int ref = -9, type = -9;
    struct Case {
        const char* text;
        int command;
        // Pseudo keywords go through the same formula, so the result depends on the command:
        // PARENT is 9998 - 500 + 1 = 9499 thousands for LATE, but NAME with code 0 gives 0 - 3 + 1
        // = -2 thousands for SPACE. Mixed-case names such as Parent are separate fixed
        // identifiers, distinct from the keyword PARENT.
        int want;
    } cases[] = {
        {"Active", 2, 1},
        {"Name", 2, 2},
        {"Parent", 2, 3},
        {"PClass", 2, 6},
        {"Action", 2, 9988000},
        {"Class", 2, 8},
        {"AREA", 2, 2000},
        {"AREA", 0, -1},
        {"AREA", 13, -1},
        {"NOPE", 2, -2},
        {"NAME", 2, -2000},       // below 1 for every command
        {"NAME", 1, 0},
        {"PARENT", 12, 9499000},  // first keyword number 500
        {"PARENT", 2, 9996000},
        {"LAST-KEY", 12, 1000},
        // Elements.
        {"VALUES[ALL]", 1, 2999},
        {"VALUES[all]", 1, 2999},
        {"VALUES[AlL]", 1, 2999},
        {"VALUES[1]", 1, 2000},
        {"VALUES[3]", 1, 2002},
        {"VALUES[4]", 1, -3},
        {"VALUES[0]", 1, -3},
        {"VALUES[x]", 1, -3},
        {"VALUES[2x]", 1, -3},
        {"AREA[1]", 2, 2000},
        {"AREA[2]", 2, -3},
        {"VARIABLE-LIST[4]", 10, 1003},
        {"VARIABLE-LIST[57]", 10, 1056},   // lists take any element
        {"REPORT-LIST[9]", 10, 2008},
        {"VARIABLE-LIST[999]", 10, 1998},
        {"VARIABLE-LIST[1000]", 10, -3},   // would overflow into the keyword part
        {"NAME[1]", 1, 0},
        {"PARENT[1]", 2, 9996000},
        {"PARENT[2]", 2, -3},
        {"NAMEOPT[1]", 2, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KLOOM_GetVetraParameterID(c.text, c.command, nullptr, nullptr, 1), c.want) << c.text;
    }
    // Outputs: the type; the referenced command for referencing types.
    EXPECT_EQ(KLOOM_GetVetraParameterID("NEXT-TO", 4, &ref, &type, 1), 1000);
    // NEXT-TO has symbol type 8, and the command with that symbol type is SPACE, number 2.
    EXPECT_EQ(ref, 2);
    EXPECT_EQ(type, 2);
    ref = -9;
    EXPECT_EQ(KLOOM_GetVetraParameterID("POLYGON", 3, &ref, &type, 1), 1000);
    EXPECT_EQ(ref, 0);  // no command names symbol type 40
    ref = -9;
    EXPECT_EQ(KLOOM_GetVetraParameterID("AREA", 2, &ref, &type, 1), 2000);
    EXPECT_EQ(ref, -9);  // numeric: unchanged
    EXPECT_EQ(type, 5);
    EXPECT_EQ(KLOOM_GetVetraParameterID("LOCATION", 5, &ref, &type, 1), 1000);
    EXPECT_EQ(ref, 0);  // type 3 refers, but no command has symbol type 106
    ref = -9;
    EXPECT_EQ(KLOOM_GetVetraParameterID("PARENT", 2, &ref, &type, 1), 9996000);
    EXPECT_EQ(ref, 0);
    EXPECT_EQ(type, 2);
    ref = -9;
    type = -9;
    EXPECT_EQ(KLOOM_GetVetraParameterID("Active", 2, &ref, &type, 1), 1);
    // Fixed identifiers have no keyword behind them, so the type is -1 and the reference stays
    // unchanged.
    EXPECT_EQ(type, -1);
    EXPECT_EQ(ref, -9);
    EXPECT_EQ(KLOOM_GetVetraParameterID("NOPE", 2, &ref, &type, 1), -2);
    EXPECT_EQ(type, -1);
    // The offset counts from the command's first set, not from the set searched: 16 - 13 + 1 = 4.
    EXPECT_EQ(KLOOM_GetVetraParameterID("COIL-B", 9, nullptr, nullptr, 2), 4000);
    EXPECT_EQ(KLOOM_GetVetraParameterID(nullptr, 2, nullptr, nullptr, 1), -1);
}

// The identifier is command * 10,000,000 plus the parameter identifier, so SPACE:AREA is
// 20,000,000 + 2,000. The text reads command:keyword:reference. A parameter identifier below 1
// counts as a failure, which is why SPACE:NAME gives -4.
TEST_F(Lookups, DatabaseIdentifiers) {
    int ref = -9, type = -9;
    struct Case {
        const char* text;
        // With 0 the text must begin with the command. With a positive number the text starts at
        // the keyword, so AREA:MORE under command 2 is a keyword and a reference.
        int command;
        int keep;
        int set;
        int want;
    } cases[] = {
        {"SPACE:AREA", 0, 0, 1, 20002000},
        {"SP:AREA[1]", 0, 0, 1, 20002000},
        {"AREA", 2, 0, 1, 20002000},
        {"SPACE:EQUIP-SCHEDULE[ALL]", 0, 0, 1, 20004999},
        {"SPACE:LIGHT-REF-POINT1[3]", 0, 0, 1, 20003002},
        {"LATE:PARENT", 0, 0, 1, 129499000},
        {"SPACE:Action", 0, 0, 1, 29988000},
        {"GLASS-TYPE-PD:SHADING-COEF", 0, 0, 1, 70001000},
        {"GLASS-TYPE-PD:SHADING-COEF", 0, 1, 1, 80001000},
        {"SYSTEM[2]:COIL-B", 0, 0, -1, 90004000},
        {"SYSTEM[2]:COIL-B", 0, 0, 1, -4},  // the bracket sets the keyword set only for -1
        {"SYSTEM:COIL-B", 0, 0, 2, 90004000},
        {"AREA", -1, 0, 1, -1},
        {"AREA", 13, 0, 1, -1},
        {"SPACE", 0, 0, 1, -2},        // no colon and no command
        {"NOPE:AREA", 0, 0, 1, -4},     // unknown command
        {"NOTIMP:AREA", 0, 0, 1, -4},
        {"SPACE:NOPE", 0, 0, 1, -4},
        {"SPACE:NAME", 0, 0, 1, -4},
        {"SPACE:AREA[2]", 0, 0, 1, -4},
        {"SPACE:AREA:MORE", 0, 0, 1, -5},  // a reference demanded of a numeric keyword
        {"AREA:MORE", 2, 0, 1, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLOOM_GetDatabaseID(c.text, c.command, nullptr, c.keep, 0, nullptr, c.set), c.want) << c.text;

    // Referenced commands.
    EXPECT_EQ(KLOOM_GetDatabaseID("EXTERIOR-WALL:NEXT-TO:SOMETHING", 0, &ref, 0, 0, &type, 1), 40001000);
    // The third part of the text asks for the referenced command, even with the flag at 0.
    // SOMETHING itself is not looked up in the dictionary.
    EXPECT_EQ(ref, 2);
    EXPECT_EQ(type, 2);
    ref = -9;
    EXPECT_EQ(KLOOM_GetDatabaseID("EXTERIOR-WALL:NEXT-TO", 0, &ref, 0, 0, nullptr, 1), 40001000);
    EXPECT_EQ(ref, 0);  // set to 0 on entry, not reported without the flag
    EXPECT_EQ(KLOOM_GetDatabaseID("EXTERIOR-WALL:NEXT-TO", 0, &ref, 0, 1, nullptr, 1), 40001000);
    EXPECT_EQ(ref, 2);
    EXPECT_EQ(KLOOM_GetDatabaseID("SPACE:EQUIP-SCHEDULE[2]", 0, &ref, 0, 1, nullptr, 1), 20004001);
    EXPECT_EQ(ref, 1);
    // POLYGON is of a referencing type, but no command has its symbol type 40, so a demanded
    // reference cannot be met and the result is -5.
    EXPECT_EQ(KLOOM_GetDatabaseID("FLOOR:POLYGON:X", 0, &ref, 0, 0, nullptr, 1), -5);
    EXPECT_EQ(ref, 0);
    EXPECT_EQ(KLOOM_GetDatabaseID(nullptr, 0, &ref, 0, 0, nullptr, 1), -2);

    // Integer division by 10,000,000 drops the parameter part. 9,999,999 is below the first
    // command's range and gives 0.
    EXPECT_EQ(KLOOM_DatabaseIDToCommand(120001999), 12);
    EXPECT_EQ(KLOOM_DatabaseIDToCommand(20002000), 2);
    EXPECT_EQ(KLOOM_DatabaseIDToCommand(9999999), 0);
}

// With no dictionary (before the first load, or after a failed one) every
// lookup answers as for an unknown name and reads nothing.
TEST(EmptyTables, EveryLookupAnswersNeutrally) {
    TempDir dir;
    // A failed load empties the tables, which discards whatever dictionary an earlier test left
    // behind.
    EXPECT_EQ(LoadVetraKeyFile((dir / "missing").c_str(), "v", nullptr), 0);
    int out[4] = {0};
    char name[17] = "unchanged";
    int v = 5, ref = 7, type = 8;
    VetraInfo info{"SPACE", "AREA", 0, 0, 0, 0, 0, 0};
    VetraInfo idx{nullptr, nullptr, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(KLOOMGetVetraCommandIndex("SPACE", 0), 9999);
    EXPECT_EQ(KLOOMGetVetraCommandIndex("NOTIMP", 0), 10000);
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("AREA", 1, 1), 9999);
    // Pseudo keywords and NOTIMP are recognised from their names alone, so they still resolve with
    // empty tables.
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("PARENT", 1, 1), 9998);
    EXPECT_EQ(KLOOMGetVetraKeywordAndArrayIndices("AREA[2]", &v, 1, 1), 9999);
    EXPECT_EQ(GetVetraInfo(&info, 1), 0);
    EXPECT_EQ(GetVetraInfoFromKeyIdx(&idx), 0);
    EXPECT_EQ(GetVetraSymbolIndex(100, "YES"), 0);
    EXPECT_EQ(KLOOMGetVetraSymbolValue(&v, "YES", -1), 0);
    EXPECT_EQ(KLOOMGetNumCommands(), 0);
    EXPECT_EQ(KLOOMGetNumKeywords(0, 1), 0);
    EXPECT_EQ(KLOOMGetFirstKeywordIdx(0, 1), 0);
    EXPECT_EQ(GetVetraNumKeywordSets(1), 1);
    EXPECT_EQ(KLOOM_GetMaxCommandOccurrences(1), 0);
    EXPECT_EQ(KLOOMGetCommandName(0, name, 1), 0);
    EXPECT_EQ(KLOOMGetKeywordName(0, name, 1), 0);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(KLOOMGetKeywordType(1), 0);
    EXPECT_EQ(KLOOMGetKeywordUnits(1), 0);
    EXPECT_EQ(GetVetraSymbolType(1, 0), 0);
    EXPECT_EQ(GetVetraSymbolType(0, 1), 0);
    EXPECT_EQ(KLOOM_LegalParentChildPair(1, 1), 0);
    EXPECT_EQ(KLOOM_ComponentRequiresParent(1), 0);
    EXPECT_EQ(KLOOM_LoadParentComponentTypes(1, out, 4), 0);
    EXPECT_EQ(KLOOM_LoadChildComponentTypes(1, out, 4), 0);
    EXPECT_EQ(KLOOM_GetVetraParameterID("AREA", 1, &ref, &type, 1), -1);
    // The two forms fail differently: a command named in the text is not found and gives -4, while
    // a command passed by number is out of range and gives -1, as in the next check.
    EXPECT_EQ(KLOOM_GetDatabaseID("SPACE:AREA", 0, &ref, 0, 0, &type, 1), -4);
    EXPECT_EQ(KLOOM_GetDatabaseID("AREA", 1, &ref, 0, 0, &type, 1), -1);
}

// Before the first load the tables are empty. Run on its own (the ctest entry
// keyloom_unloaded sets KEYLOOM_UNLOADED=1) so that no other test loads first.
TEST(Unloaded, LookupsBeforeAnyLoadAnswerAsUnknown) {
    if (std::getenv("KEYLOOM_UNLOADED") == nullptr) GTEST_SKIP() << "runs alone as keyloom_unloaded";
    char name[17] = "unchanged";
    VetraInfo info{"SPACE", nullptr, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(KLOOMGetNumCommands(), 0);
    EXPECT_EQ(keyloom::Keywords().GetSize(), 0);
    EXPECT_EQ(KLOOMGetVetraCommandIndex("SPACE", 0), 9999);
    EXPECT_EQ(KLOOMGetVetraKeywordIndex("AREA", 1, 1), 9999);
    EXPECT_EQ(GetVetraInfo(&info, 1), 0);
    EXPECT_EQ(KLOOMGetCommandName(0, name, 1), 0);
    EXPECT_EQ(KLOOMGetKeywordName(0, name, 1), 0);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(GetVetraSymbolIndex(100, "YES"), 0);
    EXPECT_EQ(KLOOM_GetDatabaseID("SPACE:AREA", 0, nullptr, 0, 0, nullptr, 1), -4);
    // An empty message separates this state from a failed load, which also empties the tables but
    // leaves a message.
    EXPECT_EQ(keyloom::LastLoadMessage(), "");
}
