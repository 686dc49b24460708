// Seed sheets: a hand-written seed read whole, damaged seeds refused with the
// file and line and an empty sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spread/seed_sheet.h"

using spread::SheetModel;

namespace {

const char* kSeed =
    "# a small seed written by hand\r\n"
    "TermovaSheet 1\r\n"
    "size 4 6\r\n"
    "hidecol 0\r\n"
    "hiderow 0\r\n"
    "hidecol 3\r\n"
    "colwidth 2 14.5\r\n"
    "rowheight 1 20\r\n"
    "\r\n"
    "cell A1 T - 1 #c0c0c0 #000080 \"Rate \"\"Real\"\"\"\r\n"
    "cell B2 N %.2f 0 - - 2.5\r\n"
    "cell B3 N - 0 - - -4e1\r\n"
    "cell D6 F %.4f 1 - - =IF(A1=\"\",0,B2*B3 + SUM(B2:B5))\r\n"
    "end\r\n";

TEST(SeedSheet, ReadsAHandWrittenSeed) {
    // Starts at 58 by 71 so that the 4 by 6 read below can only come from the seed's size line.
    SheetModel s("LCC1", 58, 71);
    std::string error;
    ASSERT_TRUE(spread::ReadSeedSheetText(kSeed, "small.ss3", s, error)) << error;
    EXPECT_EQ(s.MaxCols(), 4);
    EXPECT_EQ(s.MaxRows(), 6);
    EXPECT_TRUE(s.IsColHidden(0));
    EXPECT_TRUE(s.IsRowHidden(0));
    EXPECT_TRUE(s.IsColHidden(3));
    EXPECT_FALSE(s.IsColHidden(2));
    EXPECT_EQ(s.ColWidths().at(2), 14.5);
    EXPECT_EQ(s.RowHeights().at(1), 20);
    // A doubled quote inside the quoted text stands for one quote.
    EXPECT_EQ(s.GetText(1, 1), "Rate \"Real\"");
    EXPECT_TRUE(s.GetDress(1, 1).locked);
    EXPECT_EQ(s.GetDress(1, 1).back, "#c0c0c0");
    EXPECT_EQ(s.GetDress(2, 2).format, "%.2f");
    double v = 0;
    ASSERT_TRUE(s.GetFloat(4, 6, v));
    // A1 holds text, so IF takes its last argument: B2*B3 is 2.5 * -40 = -100, the sum over B2 to
    // B5 is -37.5 with B4 and B5 empty, and D6 reads -137.5.
    EXPECT_DOUBLE_EQ(v, 2.5 * -40 + (2.5 - 40));
    std::string f;
    ASSERT_TRUE(s.GetFormula(4, 6, f));
    EXPECT_EQ(f, "=IF(A1=\"\",0,B2*B3 + SUM(B2:B5))");
    // A LF alone ends a line too.
    std::string lf = kSeed;
    // Strips the carriage returns one by one, leaving bare line feeds. The result is read into the
    // sheet that the first read has already filled.
    for (size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
    ASSERT_TRUE(spread::ReadSeedSheetText(lf, "lf.ss3", s, error)) << error;
    EXPECT_TRUE(s.GetFloat(4, 6, v));
}

// One way to spoil kSeed, with the complete error text expected for it, file name and line
// included.
struct Damage {
    const char* what;
    std::string from, to;  // the text replaced in the seed
    std::string message;
};

class DamagedSeed : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSeed, IsRefusedWithFileAndLineAndAnEmptySheet) {
    std::string text = kSeed;
    const Damage& d = GetParam();
    // Only the first match is replaced, so the fragment must be one that first occurs at the
    // intended place. The assertion stops a case whose fragment no longer occurs in kSeed, which
    // would otherwise test an undamaged seed.
    const size_t p = text.find(d.from);
    ASSERT_NE(p, std::string::npos) << d.what;
    text.replace(p, d.from.size(), d.to);
    SheetModel s("LCC1");
    s.SetMaxCols(10);
    s.SetMaxRows(10);
    // A value placed beforehand shows that a refused read also drops what the sheet held earlier.
    s.SetFloat(1, 1, 5);
    std::string error;
    EXPECT_FALSE(spread::ReadSeedSheetText(text, "bad.ss3", s, error)) << d.what;
    EXPECT_EQ(error, d.message) << d.what;
    EXPECT_TRUE(s.UsedCells().empty()) << d.what;
    EXPECT_FALSE(s.IsColHidden(3)) << d.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSeed,
    ::testing::Values(
        Damage{"truncated line", "cell B2 N %.2f 0 - - 2.5\r\n", "cell B2 N %.2f\r\n",
               "bad.ss3(11): the cell line is cut short"},
        Damage{"file cut short", "end\r\n", "", "bad.ss3(13): the file ends before its end line (cut short)"},
        Damage{"cell outside the size", "cell D6", "cell E6",
               "bad.ss3(13): cell E6 lies outside the sheet's size of 4 columns and 6 rows"},
        Damage{"unknown kind", "cell B3 N", "cell B3 Q", "bad.ss3(12): unknown cell kind \"Q\" (N, T or F)"},
        Damage{"not a number", "-4e1", "-4e1x", "bad.ss3(12): \"-4e1x\" is not a number"},
        Damage{"formula that does not read", "SUM(B2:B5))", "SUM(B2:B5)",
               "bad.ss3(13): the formula \"=IF(A1=\"\",0,B2*B3 + SUM(B2:B5)\" does not read"},
        Damage{"no header", "TermovaSheet 1", "TermovaSheet 2", "bad.ss3(2): the first line is not \"TermovaSheet 1\""},
        Damage{"cell before the size", "size 4 6\r\n", "",
               "bad.ss3(3): \"hidecol\" before the size line"},
        Damage{"bad size", "size 4 6", "size 4 0",
               "bad.ss3(3): the number of rows \"0\" is not a whole number from 1 to 16384"},
        Damage{"hidden column outside", "hidecol 3", "hidecol 9",
               "bad.ss3(6): the column \"9\" is not a whole number from 0 to 4"},
        Damage{"text after end", "end\r\n", "end\r\ncell A1 N - 0 - - 1\r\n", "bad.ss3(15): text after the end line"},
        Damage{"bad colour", "#c0c0c0", "#c0c0cz", "bad.ss3(10): a colour is not \"-\" or #rrggbb"},
        Damage{"bad quote", "\"Rate \"\"Real\"\"\"", "\"Rate \"Real\"", "bad.ss3(10): a quote inside the text is not doubled"}));

// A file that cannot be opened gives an error with the path but no line number, and the sheet is
// emptied as for a damaged seed.
TEST(SeedSheet, MissingFileIsNamed) {
    SheetModel s("General", 3, 3);
    s.SetFloat(1, 1, 1);
    std::string error;
    EXPECT_FALSE(spread::ReadSeedSheet("/nonexistent/LCC_General.ss3", s, error));
    EXPECT_EQ(error, "/nonexistent/LCC_General.ss3: cannot be opened");
    EXPECT_TRUE(s.UsedCells().empty());
}

}  // namespace

// Column header texts and wrapped columns; a reset forgets them; a header
// outside the size or without its quotes is refused with the line.
TEST(SeedSheet, HeadersAndWrappedColumns) {
    const std::string seed = "TermovaSheet 1\r\nsize 6 1\r\nheader 3 \"Category\"\r\nheader 6 \"Say \"\"why\"\"\"\r\n"
                             "wrap 6\r\nend\r\n";
    SheetModel s("QC2");
    std::string error;
    ASSERT_TRUE(spread::ReadSeedSheetText(seed, "QC2.ss7", s, error)) << error;
    EXPECT_EQ(s.ColHeaders().at(3), "Category");
    EXPECT_EQ(s.ColHeaders().at(6), "Say \"why\"");
    EXPECT_EQ(s.ColHeaders().size(), 2u);
    EXPECT_TRUE(s.WrapCols().at(6));
    EXPECT_EQ(s.WrapCols().size(), 1u);
    s.Reset();
    EXPECT_TRUE(s.ColHeaders().empty());
    EXPECT_TRUE(s.WrapCols().empty());
    struct Bad {
        std::string from, to, message;
    };
    for (const Bad& b : std::vector<Bad>{{"header 3", "header 7", "QC2.ss7(3): the column \"7\" is not a whole number from 1 to 6"},
                                         {"\"Category\"", "Category", "QC2.ss7(3): the text is not in double quotes"},
                                         {"wrap 6", "wrap 6 7", "QC2.ss7(5): unexpected \"7\" at the end of the line"}}) {
        // Each case spoils a fresh copy, so the damages do not add up.
        std::string text = seed;
        text.replace(text.find(b.from), b.from.size(), b.to);
        EXPECT_FALSE(spread::ReadSeedSheetText(text, "QC2.ss7", s, error)) << b.to;
        EXPECT_EQ(error, b.message);
        EXPECT_TRUE(s.ColHeaders().empty());
    }
}
