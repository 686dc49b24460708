// The Vetra text writer against texts written by hand from its layout rules
// (three blanks, the keyword in 16 columns, " = ", lists wrapped before
// column 78 under 23 blanks, CR LF line ends).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bricolar/text_writer.h"
#include "bricolar/wizard_dictionary.h"
#include "platform/msgbox.h"
#include "test_support.h"

namespace {

using namespace bricolar;
using btest::Written;

// The same 23 blanks also start each line of a conversion message, so list and message
// expectations share this constant.
const std::string kIndent(23, ' ');
// Expected once, in front of the first message put into an empty string; later messages are
// appended without it.
const std::string kHeading = "Messages from conversion of Wizard Inputs to Vetra:";

// One table row: body runs against a newly written file and expected is compared with that file
// byte for byte, so line ends and trailing blanks count.
struct Case {
    const char* name;
    std::function<void(CZqTextFile*)> body;
    std::string expected;
};

// The check is an EXPECT, so a failing row does not hide the rows after it; the row's name in the
// failure output tells which one it was.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Written(c.body), c.expected) << c.name;
}

// FormatText forms names of %s and %d itself and leaves every other format
// to the C library: both give what snprintf gives.
TEST(TextWriter, FormatTextAgreesWithSnprintf) {
    // A name this long must come back uncut by both routes: through a format of %s alone, and
    // through one with %.3f, which goes to the C library.
    const std::string longName(300, 'x');
    char expected[512];
    std::snprintf(expected, sizeof expected, "%s %s %d/%d D%d", "Zone 7", "Occ", 1, -2, 2147483647);
    EXPECT_EQ(FormatText("%s %s %d/%d D%d", "Zone 7", "Occ", 1, -2, 2147483647), expected);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int:
    // negating that literal would give a wider type, which does not match %d. Its sign must
    // survive, and %% must become one percent sign.
    std::snprintf(expected, sizeof expected, "%d%%", -2147483647 - 1);
    EXPECT_EQ(FormatText("%d%%", -2147483647 - 1), expected);
    std::snprintf(expected, sizeof expected, "%5.2f|%3d|%s", 3.14159, 7, "a");
    EXPECT_EQ(FormatText("%5.2f|%3d|%s", 3.14159, 7, "a"), expected);
    EXPECT_EQ(FormatText("%s Sch", longName.c_str()), longName + " Sch");
    EXPECT_EQ(FormatText("%.3f %s", 1.0, longName.c_str()), "1.000 " + longName);
    EXPECT_EQ(FormatText(""), "");
}

// The list numbers formed digit by digit equal "%g" of the value rounded to
// the precision, over a spread of magnitudes, signs and every precision.
TEST(TextWriter, ListNumbersAreWhatGFormatWrites) {
    // Indexed by the precision: entry 2 is 100, which keeps two decimals.
    static const double kScale[6] = {1, 10, 100, 1000, 10000, 100000};
    // These sit at the edges of rounding and of %g. At precision 4, -4e-5 becomes 0 but -6e-5
    // becomes -0.0001; 1e6 switches %g to exponent form (1e+06); negative zero must come out as
    // plain 0, since adding 0.5 before the floor loses its sign.
    std::vector<float> values = {0.0f, -0.0f, 1e-5f, -4e-5f, -6e-5f, 5e-5f, 0.00015f, 0.5f, -0.456f, 1.25f, 99999.5f,
                                 999999.4f, 1e6f, -1234567.0f, 3.0e7f, 0.333333f, 0.0065f};
    // A fixed seed gives the same values on every run, so a failure can be repeated. The sequence
    // relies on unsigned arithmetic wrapping around, which is well defined.
    unsigned seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The remainder runs from 0 to 2000000, so the mantissa runs from -1 to 1 in steps of one
        // millionth.
        const double mantissa = static_cast<double>(seed % 2000001u) / 1000000.0 - 1.0;
        // The top 12 bits of the seed choose the power of ten: the remainder by 12 is 0 to 11,
        // less 5 gives exponents -5 to 6.
        values.push_back(static_cast<float>(mantissa * std::pow(10.0, static_cast<int>(seed >> 20) % 12 - 5)));
    }
    // Counts every mismatch, but only the first five are printed, so a broken formatter does not
    // flood the output; the check after the loops still fails on the total.
    int wrong = 0;
    for (int precision = 0; precision <= 5; ++precision)
        for (float v : values) {
            const std::string text = Written([&](CZqTextFile* f) {
                WriteFloatListKeyword(f, "VALUES", &v, 1, false, precision, kNoDefault);
            });
            char expected[64];
            // Adding 0.5 and taking the floor rounds halves upwards, also for negative values:
            // 1.25 at precision 1 gives floor(13.0) / 10 = 1.3, and -0.456 at precision 2 gives
            // floor(-45.1) / 100 = -0.46. The writer must follow this rule and not round halves
            // away from zero.
            std::snprintf(expected, sizeof expected, "   VALUES           = ( %g )\r\n",
                          std::floor(static_cast<double>(v) * kScale[precision] + 0.5) / kScale[precision]);
            if (text != expected && ++wrong <= 5) ADD_FAILURE() << v << " at " << precision << ": " << text;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(TextWriter, CommandsKeywordsAndBanners) {
    // The banner is expected to have this line both above and below its text, after one empty
    // line.
    const std::string rule = "$ ----------------------------------------------------------------";
    // A keyword of 16 letters fills its column, so the value starts after 3 + 16 + 3 = 22 columns;
    // one of 18 letters is not cut but pushes the equals sign two columns to the right. A
    // delimiter found inside a name or text is doubled: 12" Duct is written as "12"" Duct".
    // WriteKeywordLead leaves the line open for the value, while the head and keyword calls end
    // their own lines.
    RunCases({
        {"HeadWithName", [](CZqTextFile* f) { WriteCommandHead(f, "SPACE", "South Spc", false, nullptr); },
         "\"South Spc\" = SPACE\r\n"},
        {"HeadWithoutName", [](CZqTextFile* f) { WriteCommandHead(f, "BUILDING-LOCATION", nullptr, false, nullptr); },
         "BUILDING-LOCATION\r\n"},
        {"NameWithAQuote", [](CZqTextFile* f) { WriteCommandHead(f, "SPACE", "12\" Duct", false, nullptr); },
         "\"12\"\" Duct\" = SPACE\r\n"},
        {"End", [](CZqTextFile* f) { WriteCommandEnd(f); }, "   ..\r\n\r\n"},
        {"Lead16", [](CZqTextFile* f) { WriteKeywordLead(f, "ABCDEFGHIJKLMNOP"); }, "   ABCDEFGHIJKLMNOP = "},
        {"Lead18", [](CZqTextFile* f) { WriteKeywordLead(f, "ABCDEFGHIJKLMNOPQR"); }, "   ABCDEFGHIJKLMNOPQR = "},
        {"LeadShort", [](CZqTextFile* f) { WriteKeywordLead(f, "AREA"); }, "   AREA             = "},
        {"Float", [](CZqTextFile* f) { WriteFloatKeyword(f, "AREA", 1250.5f); }, "   AREA             = 1250.5\r\n"},
        {"FloatSmall", [](CZqTextFile* f) { WriteFloatKeyword(f, "U", 0.0001f); }, "   U                = 0.0001\r\n"},
        {"Raw", [](CZqTextFile* f) { WriteRawKeyword(f, "TYPE", "PSZ"); }, "   TYPE             = PSZ\r\n"},
        {"StringQuoted", [](CZqTextFile* f) { WriteStringKeyword(f, "SPACE", "Core Spc", kDoubleQuote); },
         "   SPACE            = \"Core Spc\"\r\n"},
        {"StringStarred", [](CZqTextFile* f) { WriteStringKeyword(f, "TITLE", "2 * 3", kAsterisk); },
         "   TITLE            = *2 ** 3*\r\n"},
        {"StringPlain", [](CZqTextFile* f) { WriteStringKeyword(f, "X", "abc", kNoDelimiter); },
         "   X                = abc\r\n"},
        // 22 + 54 + 2 = 78 stays on the line; 55 starts the value in column 0.
        {"StringAt78", [](CZqTextFile* f) { WriteStringKeyword(f, "T", std::string(54, 'a').c_str(), kAsterisk); },
         "   T                = *" + std::string(54, 'a') + "*\r\n"},
        {"StringPast78", [](CZqTextFile* f) { WriteStringKeyword(f, "T", std::string(55, 'a').c_str(), kAsterisk); },
         "   T                = \r\n*" + std::string(55, 'a') + "*\r\n"},
        {"LibraryEntry", [](CZqTextFile* f) { WriteLibraryEntry(f, "Brick 4in", kDoubleQuote); },
         "   LIBRARY-ENTRY \"Brick 4in\"\r\n"},
        {"Delimiters", [](CZqTextFile* f) {
             WriteValueDelimiter(f, kAsterisk);
             WriteValueDelimiter(f, kDoubleQuote);
             // A code that is neither of the two delimiters writes nothing, so the output holds
             // just the first two characters.
             WriteValueDelimiter(f, 7);
         },
         "*\""},
        {"Banner", [](CZqTextFile* f) { WriteSectionBanner(f, "SPACE", "ShellWiz", "Shell 1"); },
         "\r\n" + rule + "\r\n$ SPACE commands for ShellWiz component 'Shell 1'\r\n" + rule + "\r\n"},
    });
}

TEST(TextWriter, LongNamesAreWrittenWholeAndReported) {
    // 32 is the longest name accepted without a message and 33 the first that is reported.
    const std::string n32(32, 'n'), n33(33, 'n');
    std::string messages;
    EXPECT_EQ(Written([&](CZqTextFile* f) { WriteCommandHead(f, "SPACE", n32.c_str(), true, &messages); }),
              "\"" + n32 + "\" = SPACE\r\n");
    EXPECT_EQ(messages, "");
    // The limit leads to a message and does not cut the name: the command still carries all 33
    // characters. As the 32-character call left the string empty, the heading is expected here.
    EXPECT_EQ(Written([&](CZqTextFile* f) { WriteCommandHead(f, "SPACE", n33.c_str(), true, &messages); }),
              "\"" + n33 + "\" = SPACE\r\n");
    EXPECT_EQ(messages, kHeading + "\r\n" + kIndent + "ERROR:  Kelvo SPACE component name '" + n33 +
                            "' exceeds the maximum of 32 characters.");
}

TEST(TextWriter, OmittedKeywordsWriteNothing) {
    // The odd entry "[X" checks how subscripts are handled: a bracket after a name starts an index
    // that is ignored, while a keyword beginning with a bracket is compared as it stands.
    const StringList omit = {"MULTIPLIER", "LIBRARY-ENTRY", "[X"};
    struct Row {
        const char* keyword;
        bool omitted;
    };
    // MULTIPLIER[2] matches the entry MULTIPLIER once its index is left out. MULTIPLIER2 is a
    // different word, lower case does not match, and "[X]" is not equal to "[X".
    const Row rows[] = {{"MULTIPLIER", true},  {"MULTIPLIER[2]", true}, {"MULTIPLIER2", false},
                        {"multiplier", false}, {"[X", true},             {"[X]", false}};
    for (const Row& r : rows) EXPECT_EQ(IsKeywordOmitted(&omit, r.keyword), r.omitted) << r.keyword;
    // No list at all and an empty list mean the same: nothing is left out.
    EXPECT_FALSE(IsKeywordOmitted(nullptr, "MULTIPLIER"));
    const StringList none;
    EXPECT_FALSE(IsKeywordOmitted(&none, "MULTIPLIER"));
    const float v = 2;
    // Each writer returns a nonzero value for an omitted keyword, which is how a caller can tell
    // that nothing was written. The library entry call takes no keyword argument; it is matched by
    // the word LIBRARY-ENTRY in the list.
    const std::string text = Written([&](CZqTextFile* f) {
        EXPECT_NE(WriteFloatKeyword(f, "MULTIPLIER[1]", v, &omit), 0);
        EXPECT_NE(WriteRawKeyword(f, "MULTIPLIER", "2", &omit), 0);
        EXPECT_NE(WriteStringKeyword(f, "MULTIPLIER", "2", 2, &omit), 0);
        EXPECT_NE(WriteFloatListKeyword(f, "MULTIPLIER", &v, 1, false, 9, kNoDefault, &omit), 0);
        EXPECT_NE(WriteLibraryEntry(f, "Brick", 2, &omit), 0);
    });
    // Not even the lead or a line end may remain, since either would leave a broken line inside
    // the command.
    EXPECT_EQ(text, "");
}

TEST(TextWriter, Lists) {
    const std::string lead = "   VALUES           = ";
    // With marking on, a value equal to the one before it becomes &D, so 1, 1, 2, 2, 2 keeps just
    // the first 1 and the first 2.
    const float repeats[] = {1, 1, 2, 2, 2};
    // Passed with a default of 0, so the zero is written as &D although no value comes before it
    // and repeat marking is off.
    const float withZero[] = {0, 0.5f};
    // With kNoDefault even this extreme value is an ordinary number and must not turn into &D.
    const float sentinel[] = {-999999.0f, 3};
    // At precision 2 these give 0.46 and -0.46. At precision 0 both give 0, as floor(0.956) and
    // floor(0.044) are 0, and the second must not appear as -0. Precision 9 leaves the values
    // unrounded.
    const float rounding[] = {0.456f, -0.456f};
    const int ints[] = {1, -2, 30};
    const StringList words = {"HOURLY", "DAILY"};
    // Under the week rule the second to sixth entries are compared with the first, the seventh
    // with the sixth and the eighth with the seventh, so the first B is written and the second
    // becomes &D.
    const char* week[] = {"A", "A", "A", "A", "A", "A", "B", "B"};
    // The ninth entry shows the difference from plain repeat marking: it follows "Sun" but is
    // compared with the first entry, "Mon", and so becomes &D. The tenth is also compared with the
    // first and differs, so it is written.
    const char* weekFull[] = {"Mon", "Mon", "Mon", "Mon", "Mon", "Sat", "Sun", "Sun", "Mon", "Hdd"};
    // Repeat marking looks back one entry only, so the last X is written in full because Y stands
    // before it. The week rule would compare it with the first entry and mark it.
    const char* repeated[] = {"X", "X", "Y", "X"};
    // The bodies capture the arrays above by reference; that holds because RunCases runs each of
    // them before this test returns.
    RunCases({
        {"MarkRepeats", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", repeats, 5, true, 9, kNoDefault); },
         lead + "( 1, &D, 2, &D, &D )\r\n"},
        {"NoMarks", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", repeats, 5, false, 9, kNoDefault); },
         lead + "( 1, 1, 2, 2, 2 )\r\n"},
        {"DefaultZero", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", withZero, 2, false, 9, 0.0f); },
         lead + "( &D, 0.5 )\r\n"},
        {"NoDefault", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", sentinel, 2, false, 9, kNoDefault); },
         lead + "( -999999, 3 )\r\n"},
        {"Precision2", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", rounding, 2, false, 2, kNoDefault); },
         lead + "( 0.46, -0.46 )\r\n"},
        {"Precision0", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", rounding, 2, false, 0, kNoDefault); },
         lead + "( 0, 0 )\r\n"},
        {"Precision9", [&](CZqTextFile* f) { WriteFloatListKeyword(f, "VALUES", rounding, 2, false, 9, kNoDefault); },
         lead + "( 0.456, -0.456 )\r\n"},
        {"Integers", [&](CZqTextFile* f) { WriteIntListKeyword(f, "VALUES", ints, 3); }, lead + "( 1, -2, 30 )\r\n"},
        {"Words", [&](CZqTextFile* f) { WriteSymbolListKeyword(f, "VALUES", &words, 2); },
         lead + "( HOURLY, DAILY )\r\n"},
        {"WeekRule", [&](CZqTextFile* f) { WriteQuotedListKeyword(f, "VALUES", week, 8, kMarkWeek); },
         lead + "( \"A\", &D, &D, &D, &D, &D, \"B\", &D )\r\n"},
        // Tue-Fri and HDD take Mon's, Sat differs, Sun is compared with Sat,
        // Hol with Sun, CDD with Mon.
        {"WeekRuleTen", [&](CZqTextFile* f) { WriteQuotedListKeyword(f, "VALUES", weekFull, 10, kMarkWeek); },
         lead + "( \"Mon\", &D, &D, &D, &D, \"Sat\", \"Sun\", &D, &D, \"Hdd\" )\r\n"},
        {"QuotedRepeats", [&](CZqTextFile* f) { WriteQuotedListKeyword(f, "VALUES", repeated, 4, kMarkRepeats); },
         lead + "( \"X\", &D, \"Y\", \"X\" )\r\n"},
        {"QuotedNoMarks", [&](CZqTextFile* f) { WriteQuotedListKeyword(f, "VALUES", repeated, 4, kMarkNone); },
         lead + "( \"X\", \"X\", \"Y\", \"X\" )\r\n"},
        {"QuotedArray", [&](CZqTextFile* f) { WriteQuotedArrayKeyword(f, "VALUES", &words, 2, kMarkNone); },
         lead + "( \"HOURLY\", \"DAILY\" )\r\n"},
        {"QuoteInsideDoubled", [&](CZqTextFile* f) {
             // Quotes inside list items are doubled just as in command names.
             const char* t[] = {"a\"b"};
             WriteQuotedListKeyword(f, "VALUES", t, 1, kMarkNone);
         },
         lead + "( \"a\"\"b\" )\r\n"},
    });
}

TEST(TextWriter, ListItemsWrapBeforePassingColumn78) {
    // After the lead (22 columns) and "(", column 23. An item of 55
    // characters (blank, 53 letters, comma) ends at column 78 and stays; the
    // next one passes it and starts a line of 23 blanks.
    const std::string lead = "   VALUES           = (";
    // The first item ends at 23 + 55 = 78 and stays on the lead's line, with its comma. The X then
    // starts a new line, and being last it is followed by the closing bracket in place of a comma.
    const StringList fits = {std::string(53, 'w'), "X"};
    EXPECT_EQ(Written([&](CZqTextFile* f) { WriteSymbolListKeyword(f, "VALUES", &fits, 2); }),
              lead + " " + std::string(53, 'w') + ",\r\n" + kIndent + " X )\r\n");
    // One letter more ends at column 79, so even the first item moves down and the lead's line
    // keeps nothing after its opening bracket. The item's own leading blank is kept after the 23
    // blanks.
    const StringList past = {std::string(54, 'w'), "X"};
    EXPECT_EQ(Written([&](CZqTextFile* f) { WriteSymbolListKeyword(f, "VALUES", &past, 2); }),
              lead + "\r\n" + kIndent + " " + std::string(54, 'w') + ",\r\n" + kIndent + " X )\r\n");
    // Items longer than 100 characters are written whole.
    const std::string longName(150, 'q');
    // This item cannot fit on any line. It still gets one line break before it and is then written
    // past the limit, neither split nor cut.
    const char* texts[] = {longName.c_str()};
    EXPECT_EQ(Written([&](CZqTextFile* f) { WriteQuotedListKeyword(f, "VALUES", texts, 1, kMarkNone); }),
              lead + "\r\n" + kIndent + " \"" + longName + "\" )\r\n");
}

TEST(TextWriter, AnEmptyListWritesNothingAndCountsAsOmitted) {
    const float v = 1;
    const int i = 1;
    const StringList none;
    const char* t[] = {"a"};
    // An empty list gives the same nonzero result as an omitted keyword. The count asked for is no
    // promise: 3 or 2 entries requested from an empty StringList must be limited to what it holds,
    // and a negative count is taken as none.
    const std::string text = Written([&](CZqTextFile* f) {
        EXPECT_NE(WriteFloatListKeyword(f, "VALUES", &v, 0, false, 9, kNoDefault), 0);
        EXPECT_NE(WriteIntListKeyword(f, "VALUES", &i, 0), 0);
        EXPECT_NE(WriteQuotedListKeyword(f, "VALUES", t, 0, kMarkNone), 0);
        EXPECT_NE(WriteQuotedArrayKeyword(f, "VALUES", &none, 3, kMarkNone), 0);
        EXPECT_NE(WriteSymbolListKeyword(f, "VALUES", &none, 2), 0);
        EXPECT_NE(WriteFloatListKeyword(f, "VALUES", &v, -3, false, 9, kNoDefault), 0);
    });
    EXPECT_EQ(text, "");
}

TEST(TextWriter, Parameters) {
    // With a 30-character name, a 33-character value makes a line of 3 + 32 + 3 + 35 + 4 = 77
    // columns, which stays whole. One more character makes 78 and moves the value to a second line
    // under six blanks; a string keyword's line, by contrast, may reach 78.
    const std::string n30(30, 'n'), v33(33, 'v'), v34(34, 'v');
    RunCases({
        {"OneLine", [&](CZqTextFile* f) { WriteParameter(f, n30.c_str(), v33.c_str()); },
         "PARAMETER\r\n   \"" + n30 + "\" = \"" + v33 + "\"  ..\r\n"},
        {"TwoLines", [&](CZqTextFile* f) { WriteParameter(f, n30.c_str(), v34.c_str()); },
         "PARAMETER\r\n   \"" + n30 + "\" =\r\n      \"" + v34 + "\"  ..\r\n"},
        {"Empty", [&](CZqTextFile* f) {
             // An empty or null name or value drops the whole parameter, including the PARAMETER
             // line that would otherwise stand alone.
             WriteParameter(f, "", "1");
             WriteParameter(f, "a", "");
             WriteParameter(f, nullptr, "1");
             WriteParameter(f, "a", nullptr);
         },
         ""},
    });
}

TEST(TextWriter, Polygons) {
    WizPolygon polygon;
    // Coordinates are written with two decimals, right-aligned in eight columns after a blank:
    // 12345.678 fills the width as 12345.68, and 0.004 rounds to 0.00. Vertices are numbered from
    // V1.
    polygon.vertices = {{0, 0}, {100.5, -3.25}, {12345.678, 0.004}};
    EXPECT_EQ(Written([&](CZqTextFile* f) { WritePolygon(f, polygon, "Flr Poly", false, nullptr); }),
              "\"Flr Poly\" = POLYGON\r\n"
              "   V1 = (     0.00,     0.00 )\r\n"
              "   V2 = (   100.50,    -3.25 )\r\n"
              "   V3 = ( 12345.68,     0.00 )\r\n"
              "   ..\r\n\r\n");

    // The vertices carry a height, but polygons are flat: only the first two coordinates are
    // expected in the text.
    CRoofZone zone;
    zone.AddVertex({0, 0, 10});
    zone.AddVertex({20, 0, 10});
    zone.AddVertex({20, 10, 10});
    // The pointer is kept because the test reads the surface again after the writer has changed
    // it.
    auto* surface = new CRoofSurface("S1");
    // Two vertices counted, one stored: the second is written as (0, 0).
    surface->PolyVertices().push_back({5, 6, 12});
    zone.AddSurface(surface);
    // The zone's own polygon comes first under the given name; the surface's polygon follows,
    // named from it with " Wall " and a number starting at 1.
    EXPECT_EQ(Written([&](CZqTextFile* f) { WriteRoofZonePolygons(f, &zone, "Roof", false, nullptr); }),
              "\"Roof\" = POLYGON\r\n"
              "   V1 = (     0.00,     0.00 )\r\n"
              "   V2 = (    20.00,     0.00 )\r\n"
              "   V3 = (    20.00,    10.00 )\r\n"
              "   ..\r\n\r\n"
              "\"Roof Wall 1\" = POLYGON\r\n"
              "   V1 = (     5.00,     6.00 )\r\n"
              "   V2 = (     0.00,     0.00 )\r\n"
              "   ..\r\n\r\n");
    // Writing also stores the polygon names in the zone and its surface, so the call changes the
    // objects it is given.
    EXPECT_EQ(zone.PolyName(), "Roof");
    EXPECT_EQ(surface->m_polyName, "Roof Wall 1");
}

TEST(TextWriter, ConversionMessagesAreIndentedOrShown) {
    std::string messages;
    // The heading is added because the string is still empty. A line feed inside a message becomes
    // CR LF plus the indent, so every line lines up, and no line end follows the last one.
    AddConversionMessage(true, &messages, "first");
    AddConversionMessage(true, &messages, "second\nline");
    EXPECT_EQ(messages, kHeading + "\r\n" + kIndent + "first\r\n" + kIndent + "second\r\n" + kIndent + "line");

    // Static variables let the handler record what it saw without capturing anything. They outlive
    // the test, so the count is set back to zero before use in case the test runs again in the
    // same process.
    static int shown = 0;
    static std::string text;
    shown = 0;
    auto previous = platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
        ++shown;
        text = r.text;
        return platform::IDOK;
    });
    std::string untouched;
    // With the flag false the message goes straight to the message box and the caller's string is
    // left alone, without even a heading.
    AddConversionMessage(false, &untouched, "at once");
    // The earlier handler is put back before the checks, so it is in place again whatever they
    // find.
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, "at once");
    EXPECT_EQ(untouched, "");
}

TEST(TextWriter, CopyTextFileReplacesOrReports) {
    const std::string dir = btest::FreshDir("copy");
    // Mixed line ends and a last line without one: the copy works line by line, so each of the
    // three lines must end in CR LF afterwards. A byte-for-byte copy would fail here.
    btest::WriteFile(dir + "/a.txt", "one\ntwo\r\nthree");
    // The target already exists, and nothing of its old text may remain.
    btest::WriteFile(dir + "/b.txt", "old old old old");
    EXPECT_TRUE(CopyTextFile((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str()));
    EXPECT_EQ(btest::ReadFile(dir + "/b.txt"), "one\r\ntwo\r\nthree\r\n");
    static int shown = 0;
    static std::string text;
    auto previous = platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
        ++shown;
        text = r.text;
        return platform::IDOK;
    });
    // A missing source gives false and exactly one message box, whose text names both paths
    // because it does not tell which of them failed to open.
    EXPECT_FALSE(CopyTextFile((dir + "/none.txt").c_str(), (dir + "/c.txt").c_str()));
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, "Error opening file: " + dir + "/none.txt and/or " + dir + "/c.txt");
}

// --- names -------------------------------------------------------------------------

class NameRules : public testing::Test {
protected:
    // The global prefix and suffix are shared by the whole process, so they are cleared both
    // before and after each test; anything left behind would change the names other tests produce.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        GlobalNamePrefix().clear();
        GlobalNameSuffix().clear();
    }
};

TEST_F(NameRules, AffixesWithinThirtyTwoCharacters) {
    struct Row {
        // The flags usePrefix and useSuffix switch the global affixes when no pair is passed. The
        // row PairThenGlobal shows that with a pair the global ones are applied even though both
        // flags are false.
        const char* name;
        std::string globalPrefix, globalSuffix, ownPrefix, ownSuffix;
        bool usePair, usePrefix, useSuffix;
        std::string base, expected;
    };
    const std::string n30(30, 'n'), n32(32, 'n');
    // Affixes take only the room left up to 32 characters, the prefix before the suffix. A
    // 30-letter name has room for 2: "ABC" is cut to "AB" and the suffix gets nothing. The pair
    // goes on first, nearest the name, then the global affixes outside it. With 29 letters, "P-"
    // takes 2 of the 3 free places, "-S" is cut to "-" and the global affixes find no room.
    const Row rows[] = {
        {"PrefixCutSuffixDropped", "ABC", "XY", "", "", false, true, true, n30, "AB" + n30},
        {"GlobalBoth", "G-", "-T", "", "", false, true, true, "Zone", "G-Zone-T"},
        {"GlobalPrefixOnly", "G-", "-T", "", "", false, true, false, "Zone", "G-Zone"},
        {"GlobalSuffixOnly", "G-", "-T", "", "", false, false, true, "Zone", "Zone-T"},
        {"FullNameUnchanged", "G-", "-T", "", "", false, true, true, n32, n32},
        {"PairThenGlobal", "G-", "-T", "P-", "-S", true, false, false, "Zone", "G-P-Zone-S-T"},
        {"PairPrefixOnly", "", "", "P-", "", true, false, false, "Zone", "P-Zone"},
        {"PairFillsTheName", "G-", "-T", "P-", "-S", true, true, true, std::string(29, 'z'),
         "P-" + std::string(29, 'z') + "-"},
    };
    for (const Row& r : rows) {
        // Both are set for every row, empty ones included, so no row inherits affixes from the row
        // before.
        GlobalNamePrefix() = r.globalPrefix;
        GlobalNameSuffix() = r.globalSuffix;
        CWizNameAffixes pair;
        pair.m_prefix = r.ownPrefix;
        pair.m_suffix = r.ownSuffix;
        std::string name = r.base;
        // The name is changed in place, and the result is 0 even when an affix had to be cut or
        // dropped.
        EXPECT_EQ(ApplyNameAffixes(&name, r.usePair ? &pair : nullptr, r.usePrefix, r.useSuffix), 0);
        EXPECT_EQ(name, r.expected) << r.name;
    }
}

TEST_F(NameRules, AffixLengthCountsTheSuffixes) {
    GlobalNamePrefix() = "GGG";
    GlobalNameSuffix() = "-T";
    CWizNameAffixes pair;
    pair.m_prefix = "PPPP";
    pair.m_suffix = "-SSS";
    // Without a pair the result is the 2 characters of "-T"; the three of "GGG" stay out. Passing
    // a pair adds 4.
    EXPECT_EQ(NameAffixLength(nullptr), 2);
    EXPECT_EQ(NameAffixLength(&pair), 6);
}

TEST_F(NameRules, ZoneNames) {
    std::string name, suffix;
    // The first flag asks for the plain form: no orientation word and no letter before the number,
    // whatever the second flag says here. The suffix comes back without its closing bracket,
    // unlike the same text inside the name.
    FormatZoneName(nullptr, &name, &suffix, 0, "G", 3, "Lobby", true, true, 0);
    EXPECT_EQ(name, "Lobby (G.3)");
    EXPECT_EQ(suffix, " (G.3");
    // With both flags false the zone is a core zone: "Core" goes before the name and C before the
    // number.
    FormatZoneName(nullptr, &name, &suffix, 0, "G", 1, "Office", false, false, 0);
    EXPECT_EQ(name, "Core Office (G.C1)");
    EXPECT_EQ(suffix, " (G.C1");

    // The 16 orientations: direction 22.5 k degrees counter-clockwise from
    // north is the facet azimuth 180 + 22.5 k degrees.
    const char* expected[16] = {
        "North Perim Office (M.N2)",    "NNW Perim Office (M.NNW2)", "NW Perim Office (M.NW2)",
        "WNW Perim Office (M.WNW2)",    "West Perim Office (M.W2)",  "WSW Perim Office (M.WSW2)",
        "SW Perim Office (M.SW2)",      "SSW Perim Office (M.SSW2)", "South Perim Office (M.S2)",
        "SSE Perim Office (M.SSE2)",    "SE Perim Office (M.SE2)",   "ESE Perim Office (M.ESE2)",
        "East Perim Office (M.E2)",     "ENE Perim Office (M.ENE2)", "NE Perim Office (M.NE2)",
        "NNE Perim Office (M.NNE2)"};
    const double pi = std::acos(-1.0);
    // The azimuth is passed in radians and runs from 180 to 517.5 degrees, so from k = 8 on it has
    // passed a full turn and must be brought back into range: k = 8 is 360 degrees and has to give
    // South.
    for (int k = 0; k < 16; ++k) {
        const double azimuth = (180.0 + 22.5 * k) * pi / 180.0;
        FormatZoneName(nullptr, &name, &suffix, azimuth, "M", 2, "Office", false, true, 0);
        EXPECT_EQ(name, expected[k]) << k;
    }
    // The four edges of a counter-clockwise rectangle.
    struct Edge {
        // The facet's direction, in degrees here and turned into radians for the call.
        double degrees;
        // The building's azimuth, which the call takes in degrees, unlike the facet's.
        float building;
        const char* name;
    };
    // The building's azimuth is subtracted from the facet's: 180 less 90 is 90, an East facet. In
    // the fifth row 0 less 90 is -90, which must wrap to 270 and give West.
    const Edge edges[] = {{0, 0, "South Perim Spc (G.S1)"},  {90, 0, "East Perim Spc (G.E1)"},
                          {180, 0, "North Perim Spc (G.N1)"}, {270, 0, "West Perim Spc (G.W1)"},
                          {0, 90, "West Perim Spc (G.W1)"},   {90, 90, "South Perim Spc (G.S1)"},
                          {180, 90, "East Perim Spc (G.E1)"}, {270, 90, "North Perim Spc (G.N1)"}};
    for (const Edge& e : edges) {
        FormatZoneName(nullptr, &name, &suffix, e.degrees * pi / 180.0, "G", 1, "Spc", false, true, e.building);
        EXPECT_EQ(name, e.name) << e.degrees << " " << e.building;
    }
    // The pair and the global affixes go on the whole name; the suffix stays bare.
    GlobalNameSuffix() = "-T";
    CWizNameAffixes pair;
    pair.m_prefix = "B1 ";
    FormatZoneName(&pair, &name, &suffix, 0, "G", 1, "Office", false, false, 0);
    EXPECT_EQ(name, "B1 Core Office (G.C1)-T");
    EXPECT_EQ(suffix, " (G.C1");
}

// --- include files and macros from the wizard data --------------------------------------

class WizardLists : public testing::Test {
protected:
    // The order matters: creating the object needs the loaded definition and the type number held
    // in the dictionary. These are ASSERTs because a fatal failure in SetUp keeps the test body
    // from running on a half-built state; TearDown still runs.
    void SetUp() override {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        std::string error;
        ASSERT_EQ(LoadWizardDictionary(&error), 1) << error;
        ASSERT_NE(ZIV_CreateObject(Wiz().MainWiz.type, "Wizard"), nullptr);
    }
    // The dictionary and the database outlive a single test, so both are put back for the next
    // one.
    void TearDown() override {
        bricolar::test::ResetWizardDictionary();
        ZIV_CloseOrlimo();
    }
    // Writes one list element, addressed by the list's first identifier plus its index. It returns
    // void because ASSERT needs that; a failure leaves this helper only, and the calling test goes
    // on.
    static void SetText(long id, const std::string& text) { ASSERT_EQ(ZIV_SetBDData(id, 3, text.c_str()), 0); }
};

TEST_F(WizardLists, IncludeFiles) {
    const long list = Wiz().MainWiz.VetraInc_First;
    const std::string project = btest::FreshDir("project"), other = btest::FreshDir("other");
    btest::WriteFile(project + "/a.inc", "$ a\n");
    btest::WriteFile(project + "/c.inc", "$ c\n");
    btest::WriteFile(other + "/b.inc", "$ b\n");
    SetText(list + 0, "a.inc");
    SetText(list + 1, "b.inc");
    SetText(list + 2, "c.inc");
    // Index 3 is left blank on purpose: d.inc after it is still reached, so a blank entry is
    // skipped and does not end the list.
    SetText(list + 4, "d.inc");

    // The second entry is missing and there is no alternative folder.
    std::string messages;
    // Starts at -1, which no count can be, so a call that never assigned it would show.
    int found = -1;
    // The first missing file ends the run: c.inc exists in the project folder but is not written,
    // and the count covers only the files before the failure.
    EXPECT_EQ(Written([&](CZqTextFile* f) {
                  found = WriteIncludeFiles(list, true, nullptr, project.c_str(), f, &messages, true);
              }),
              "\r\n##include a.inc\r\n");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(messages, kHeading + "\r\n" + kIndent +
                            "ERROR:  Vetra include file not in project directory and no alternative include path "
                            "specified:  '" +
                            project + "/b.inc'");

    // With the alternative folder the second is copied in; the fifth is missing there.
    messages.clear();
    EXPECT_EQ(Written([&](CZqTextFile* f) {
                  found = WriteIncludeFiles(list, true, other.c_str(), project.c_str(), f, &messages, true);
              }),
              "\r\n##include a.inc\r\n\r\n##include b.inc\r\n\r\n##include c.inc\r\n");
    EXPECT_EQ(found, 3);
    // The copy goes through text lines, so the line feed of the original has become CR LF.
    EXPECT_EQ(btest::ReadFile(project + "/b.inc"), "$ b\r\n");
    EXPECT_EQ(messages, kHeading + "\r\n" + kIndent + "ERROR:  Vetra include file not found:  '" + other + "/d.inc'");

    // Counting only.
    messages.clear();
    // Clearing the missing fifth entry lets the run reach the end. No alternative folder is needed
    // any more because the call before this one left b.inc in the project folder, so this step
    // depends on that one.
    SetText(list + 4, "");
    EXPECT_EQ(Written([&](CZqTextFile* f) {
                  found = WriteIncludeFiles(list, false, nullptr, project.c_str(), f, &messages, true);
              }),
              "");
    EXPECT_EQ(found, 3);
    EXPECT_EQ(messages, "");
}

TEST_F(WizardLists, IncludeNamesMustBePlainFileNames) {
    // A different list from the one in the test above; its name and the index of the bad entry
    // appear in the expected message.
    const long list = Wiz().MainWiz.VetraInc_Others;
    const std::string project = btest::FreshDir("plain");
    btest::WriteFile(project + "/a.inc", "$ a\n");
    // Parent folders, subfolders with either slash, a drive letter and a bare ".." are all
    // refused, although some of them could lead to an existing file.
    for (const char* bad : {"../a.inc", "sub/a.inc", "C:a.inc", "..", "x\\a.inc"}) {
        SetText(list + 0, "a.inc");
        SetText(list + 1, bad);
        SetText(list + 2, "a.inc");
        std::string messages;
        int found = -1;
        EXPECT_EQ(Written([&](CZqTextFile* f) {
                      // The project folder also serves as the alternative one, so a lack of
                      // somewhere to look cannot be the cause. The good third entry is not
                      // written, which shows that a bad name stops the list.
                      found = WriteIncludeFiles(list, true, project.c_str(), project.c_str(), f, &messages, true);
                  }),
                  "\r\n##include a.inc\r\n")
            << bad;
        EXPECT_EQ(found, 1) << bad;
        EXPECT_EQ(messages, kHeading + "\r\n" + kIndent +
                                "ERROR:  Vetra include file name is not a plain file name "
                                "(MainWiz:VetraInc_Others[1]):  '" +
                                bad + "'")
            << bad;
    }
    // An identifier that names no list property.
    std::string messages;
    // An identifier without a property is reported before anything is written, which is why a null
    // file can be passed here.
    EXPECT_EQ(WriteIncludeFiles(0, true, nullptr, project.c_str(), nullptr, &messages, true), 0);
    EXPECT_EQ(messages, kHeading + "\r\n" + kIndent +
                            "ERROR:  Unable to find Orlimo property type identifying Vetra include file(s) (0).");
}

TEST_F(WizardLists, MacroLines) {
    const WizardDictionary& d = Wiz();
    // The type, name and value lists run in parallel: the same index in each makes one line. Entry
    // 1 lacks a name and entry 2 is blank; both are passed over, so entry 3 is still written and
    // the count is 2.
    SetText(d.MainWiz.VetraMacro_Type + 0, "define");
    SetText(d.MainWiz.VetraMacro_Name + 0, "SIZE");
    SetText(d.MainWiz.VetraMacro_Value + 0, "10");
    SetText(d.MainWiz.VetraMacro_Type + 1, "define");  // no name: skipped
    SetText(d.MainWiz.VetraMacro_Value + 1, "2");
    SetText(d.MainWiz.VetraMacro_Type + 3, "set1");
    SetText(d.MainWiz.VetraMacro_Name + 3, "X");
    SetText(d.MainWiz.VetraMacro_Value + 3, "Y");
    std::string messages;
    // One empty line comes before the group and one after it, not around each macro.
    EXPECT_EQ(Written([&](CZqTextFile* f) { EXPECT_EQ(WriteMacroLines(f, &messages, true), 2); }),
              "\r\n##define  SIZE  10\r\n##set1  X  Y\r\n\r\n");
    EXPECT_EQ(messages, "");
}

}  // namespace

namespace {

// Every list number is " %g" of the value rounded as the precision code says:
// swept over values of all sizes and signs against the C library's "%g".
TEST(TextWriter, ListNumbersAreTheirPercentGForm) {
    // Negative zero depends on the precision: unrounded it is expected as -0, while rounding at 0
    // to 5 turns it into 0.
    std::vector<float> values = {0.0f, -0.0f, 1e-5f, 1e-4f, 0.00046f, 999999.0f, 1e6f, 123456.7f, -99999.5f, 3e12f,
                                 -7.25e-7f, 0.5f, -0.5f, 1.0f / 3.0f};
    // An even sweep from -41.1 to 41.1 in steps of 0.0137, crossing many rounding borders on both
    // sides of zero.
    for (int i = -3000; i <= 3000; ++i) values.push_back(static_cast<float>(i) * 0.0137f);
    // Twenty magnitudes, from 1.2345e-8 to 1.2345e11, each added ten times.
    for (int i = 0; i < 200; ++i) values.push_back(std::pow(10.0f, static_cast<float>(i % 20) - 8.0f) * 1.2345f);
    // Only 0 to 5 round; -1 and 9 stand for the codes on either side of that range, where the
    // value goes to %g as it is.
    for (int precision : {-1, 0, 1, 2, 3, 4, 5, 9}) {
        // One keyword per value, all in one file.
        std::string expected;
        // The expected text is built in the same order as the writes below, so a single comparison
        // covers all values of one precision.
        for (float v : values) {
            double d = v;
            if (precision >= 0 && precision <= 5) {
                const double scale = std::pow(10.0, precision);
                d = std::floor(d * scale + 0.5) / scale;
            }
            char line[64];
            std::snprintf(line, sizeof line, "   V                = ( %g )\r\n", d);
            expected += line;
        }
        EXPECT_EQ(Written([&](CZqTextFile* f) {
                      for (float v : values) WriteFloatListKeyword(f, "V", &v, 1, false, precision, kNoDefault);
                  }),
                  expected)
            << "precision " << precision;
    }
}

}  // namespace
