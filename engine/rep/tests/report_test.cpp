// The report generator over fixture report files and libraries; expected
// pages written by hand from the record classes and page layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Report 1: a two-line heading format and a value format with a converted
// temperature and its unit label.
Words sampleDefinition() {
    // Line records pick a format by its place in this list. The first takes no values. The second
    // takes two a line: code 1000 passes a value as stored, 8 converts it with unit 8, and 2008
    // adds that unit's label without using up a value. A record with four values therefore prints
    // two lines.
    return libDefinition("SAMPLE REPORT", {libFormat(2, 1, 0, {}, "(' HEADING ONE'/' HEADING TWO')"),
                                           libFormat(1, 1, 2, {1000, 8, 2008}, "(1X,F8.2,F8.2,1X,A8)")});
}

// The leading count leaves itself out: a record of four words is stored as five, beginning with 4.
Words rec(std::initializer_list<Word> w) {
    Words r{I(static_cast<std::int32_t>(w.size()))};
    r.insert(r.end(), w.begin(), w.end());
    return r;
}

// Writes a report file and a small library on construction but opens them only in run(). Between
// the two steps a test can change the control switches or damage the files. The base class is
// built first, so dir is ready when the two paths are formed from it.
struct ReportRun : RunFixture {
    std::filesystem::path reportFile = dir / "R.lrp";
    std::filesystem::path libraryFile = dir / "HDRFIL.BIN";
    explicit ReportRun(const std::vector<Words>& records, const std::vector<Words>& definitions = {sampleDefinition()}) {
        std::vector<Words> all{runHeader(0, 1)};
        all.insert(all.end(), records.begin(), records.end());
        writeRecords(reportFile, all);
        writeRecords(libraryFile, libraryRecords(definitions));
        rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
        rs.sim.ctrl.setI(ctrl::kProgram, program::kReport);
        // The first label belongs to metric output and the second to the default units.
        setLabel(rs, 8, "DEG C", "DEG F");
        // Only the factor is set here. The expected metric values also need the offset of 32: (212
        // - 32) * 5 / 9 = 100.
        rs.sim.unitt.setR(8, 5.0f / 9.0f);
    }
    // Both units have to be open before RPTGEN starts. The result is the status from the guarded
    // call, 0 or 1 in these tests.
    std::int32_t run() {
        openUnformatted(rs, rs.unitOf(files::kReport), reportFile);
        openUnformatted(rs, rs.unitOf(files::kReportLibrary), libraryFile);
        return runGuarded(rs, [&] { RPTGEN(rs); });
    }
};

// Matches whole lines only, so leading and trailing blanks in s count.
bool contains(const std::vector<std::string>& lines, const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
}

// The first list is taken by value, so the caller's copy stays unchanged while the second is
// appended.
std::vector<std::string> cat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The second command-4 record, with 0 as its last word, brings out the two heading lines; tests
// without it get only the page head above their values. The four values of the line record fill
// the two-value format twice.
TEST(Rptgen, LibraryFormattedReportWithHeadingAndLabels) {
    ReportRun f({rec({I(100), I(4), I(1), I(1)}), rec({I(100), I(4), I(1), I(0)}),
                 rec({I(100), I(1), I(2), I(4), R(1.5f), R(212.0f), R(3.25f), R(32.0f)}),
                 rec({I(100), I(7), I(0), I(0)})});
    EXPECT_EQ(f.run(), 0);
    auto expected = cat(pageHead("SAMPLE REPORT", false),
                        {" HEADING ONE", " HEADING TWO", "     1.50  212.00 DEG F   ", "     3.25   32.00 DEG F   "});
    EXPECT_EQ(f.listing(), expected);
}

TEST(Rptgen, MetricUnitsConvertTemperaturesAndUseTheFirstLabelSet) {
    ReportRun f({rec({I(100), I(4), I(1), I(1)}), rec({I(100), I(1), I(2), I(4), R(1.5f), R(212.0f), R(3.25f), R(32.0f)}),
                 rec({I(100), I(7), I(0), I(0)})});
    // Has to be set before run(), as the conversion takes place while the page is printed. 212
    // then prints as 100.00 and 32 as 0.00, both with the first label.
    f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, 1);
    EXPECT_EQ(f.run(), 0);
    auto expected = cat(pageHead("SAMPLE REPORT", false), {"     1.50  100.00 DEG C   ", "     3.25    0.00 DEG C   "});
    EXPECT_EQ(f.listing(), expected);
}

TEST(Rptgen, SixtyFourLinesAPageWithContinuedHeadsAndTheHeadingRepeated) {
    std::vector<Words> recs{rec({I(100), I(4), I(1), I(1)}), rec({I(100), I(4), I(1), I(0)})};
    // Two values a record make one line each. Of the 61 lines, 58 fit on the first page and 3 are
    // left for the second.
    for (int k = 1; k <= 61; ++k) recs.push_back(rec({I(100), I(1), I(2), I(2), R(static_cast<float>(k)), R(32.0f)}));
    recs.push_back(rec({I(100), I(7), I(0), I(0)}));
    ReportRun f(recs);
    EXPECT_EQ(f.run(), 0);
    auto line = [](int k) {
        return " " + fortio::editF(k, 8, 2) + "   32.00 DEG F   ";
    };
    // Page 1: 4 head lines, 2 heading lines, then 58 value lines = 64.
    std::vector<std::string> expected = cat(pageHead("SAMPLE REPORT", false), {" HEADING ONE", " HEADING TWO"});
    for (int k = 1; k <= 58; ++k) expected.push_back(line(k));
    // The second page has the continued form of the head, and the heading follows it again
    // although the file selects it just once.
    expected = cat(expected, pageHead("SAMPLE REPORT", true));
    expected = cat(expected, {" HEADING ONE", " HEADING TWO"});
    for (int k = 59; k <= 61; ++k) expected.push_back(line(k));
    EXPECT_EQ(f.listing(), expected);
    EXPECT_EQ(f.rs.rep.page.i(page::kNumber), 2);
    // The count starts afresh on each page and includes head and heading lines, so it ends at 9
    // and not at 3.
    EXPECT_EQ(f.rs.rep.page.i(page::kLinesUsed), 4 + 2 + 3);
}

// The ids appear as 20, 10, 10, and the second 10 closes the list. Report 20 is printed first
// although the value line of report 10 comes earlier in the file, so output follows the list and
// not the order of the line records.
TEST(Rptgen, ReportsInOrderOfFirstAppearanceUpToTheFirstRepeatedId) {
    ReportRun f({rec({I(20), I(4), I(1), I(1)}), rec({I(10), I(4), I(1), I(1)}),
                 rec({I(10), I(1), I(2), I(2), R(1.0f), R(32.0f)}), rec({I(30), I(4), I(1), I(1)}),
                 rec({I(20), I(1), I(2), I(2), R(2.0f), R(32.0f)}), rec({I(30), I(1), I(2), I(2), R(3.0f), R(32.0f)}),
                 rec({I(10), I(7), I(0), I(0)}), rec({I(20), I(7), I(0), I(0)})});
    EXPECT_EQ(f.run(), 0);
    auto expected = cat(pageHead("SAMPLE REPORT", false), {"     2.00   32.00 DEG F   "});
    expected = cat(expected, pageHead("SAMPLE REPORT", false));
    expected.push_back("     1.00   32.00 DEG F   ");
    EXPECT_EQ(f.listing(), expected);  // id 30 came after the first repeat: never printed
}

// Running out of stored records ends the report just as an end record would, and the status stays
// 0.
TEST(Rptgen, ReportWithoutEndRecordStopsAtTheLastStoredRecord) {
    ReportRun f({rec({I(100), I(4), I(1), I(1)}), rec({I(100), I(1), I(2), I(2), R(1.0f), R(32.0f)})});
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.listing(), cat(pageHead("SAMPLE REPORT", false), {"     1.00   32.00 DEG F   "}));
}

// Id 100 selects report 99, which the library lacks, and id 200 uses format 5 of a report with two
// formats. Each gets its message and is passed over, the valid line of id 200 still prints, and
// the status of 1 is the lasting trace of the two errors.
TEST(Rptgen, UnknownReportAndFormatNumbersSkipWithTheirMessages) {
    ReportRun f({rec({I(100), I(4), I(99), I(1)}), rec({I(200), I(4), I(1), I(1)}),
                 rec({I(100), I(7), I(0), I(0)}), rec({I(200), I(1), I(5), I(0)}),
                 rec({I(200), I(1), I(2), I(2), R(1.0f), R(32.0f)}), rec({I(200), I(7), I(0), I(0)})});
    EXPECT_EQ(f.run(), 1);
    auto l = f.listing();
    EXPECT_TRUE(contains(l, " *** Unknown report #   99 used"));
    EXPECT_TRUE(contains(l, " *** Unknown format #    5 used in report #    1"));
    EXPECT_TRUE(contains(l, " (Iuniq=  200Kommnd=    1Iformt=    5Nval=    0)"));
    EXPECT_TRUE(contains(l, "     1.00   32.00 DEG F   "));  // the step went on
}

// Code 10800 is reported as 2008 and then works like it, adding the label of unit 8. The message
// comes before the value line and takes a line on the page, but the status stays 0.
TEST(Rptgen, OldUnitLiteralCodeIsConvertedWithItsLine) {
    auto def = libDefinition("OLD CODES", {libFormat(1, 1, 1, {1000, 10800}, "(1X,F6.1,1X,A8)")});
    ReportRun f({rec({I(1), I(4), I(1), I(1)}), rec({I(1), I(1), I(1), I(1), R(5.0f)}), rec({I(1), I(7), I(0), I(0)})},
                {def});
    EXPECT_EQ(f.run(), 0);
    auto expected = cat(pageHead("OLD CODES", false),
                        {" ****PROGRAMMER ERROR**** Unit literal uses old 21E format: 10800 Should be:  2008",
                         "    5.0 DEG F   "});
    EXPECT_EQ(f.listing(), expected);
}

TEST(Rptgen, HeaderOnlyFileWarnsWithoutFailingTheRun) {
    ReportRun f({});
    EXPECT_EQ(f.run(), 0);
    auto l = f.listing();
    EXPECT_TRUE(contains(l, " *** IAX is 0 in REPGEN ***"));
    // 13 characters and 68 asterisks give a line of 81.
    EXPECT_TRUE(contains(l, "0 **WARNING**" + std::string(68, '*')));
}

TEST(Rdrr, RecordOf299WordsIsStoredAndOneOf300IsDropped) {
    // One element more than the count, because the count word itself is stored in front of the 299
    // or 300 words.
    Words r299(300, I(0)), r300(301, I(0));
    r299[0] = I(299); r299[1] = I(5); r299[2] = I(5);
    r300[0] = I(300); r300[1] = I(6); r300[2] = I(5);
    ReportRun f({r299, r300});
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.reportFile);
    EXPECT_EQ(runGuarded(f.rs, [&] { RDRR(f.rs); }), 1);
    // 299 words and their count word make 300. The dropped record adds nothing, so the top stays
    // where the first record left it.
    EXPECT_EQ(f.rs.sim.iax.i(iax::kTop), 300);
    EXPECT_TRUE(contains(f.listing(), " *** Report generator found record longer than 300 words - ignoring that record"));
}

TEST(Rptgen, DamagedAndTruncatedReportFilesEndTheStepWithAMessage) {
    std::vector<Words> recs{rec({I(100), I(4), I(1), I(1)}), rec({I(100), I(1), I(2), I(2), R(1.0f), R(32.0f)}),
                            rec({I(100), I(7), I(0), I(0)})};
    struct Case { std::string name; std::function<void(std::string&)> damage; std::string line; };
    // Records lie in the file as byte runs with a four-byte length before and after. The first two
    // cases hit the end of the last record: losing 6 bytes takes its closing length and 2 bytes of
    // data, and 0x7f changes the last byte of that length. Offset 632 + 8 + 4 passes the header
    // record, its two lengths and the next opening length. It lands on the count word of the first
    // record, which then claims 9 words where 4 follow.
    const std::vector<Case> cases = {
        {"cut in the last record", [](std::string& b) { b.resize(b.size() - 6); }, "             Report generator error reading data record:"},
        {"count words disagree", [](std::string& b) { b[b.size() - 1] = 0x7f; }, "             Report generator error reading data record:"},
        {"empty file", [](std::string& b) { b.clear(); }, ""},
        {"cut in the header", [](std::string& b) { b.resize(100); }, ""},
        {"record n too large", [](std::string& b) { b[632 + 8 + 4] = 9; }, "             Report generator error reading data record:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRun f(recs);
        std::string b = slurp(f.reportFile);
        c.damage(b);
        // The temporary stream closes at the end of this statement, so the damaged bytes are in
        // the file before run() opens it.
        std::ofstream(f.reportFile, std::ios::binary | std::ios::trunc) << b;
        EXPECT_EQ(f.run(), 1);
        auto l = f.listing();
        // The two cases with an empty line here damage the file at or before the header; for them
        // only the general check below applies.
        if (!c.line.empty()) {
            EXPECT_TRUE(contains(l, c.line));
        }
        EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& s) { return s.find("Report generator") != std::string::npos; }));
        // In the first two cases the value record is intact and only the end record is damaged,
        // yet nothing of the report may print.
        EXPECT_FALSE(contains(l, "     1.00   32.00 DEG F   "));
    }
}

TEST(Rptgen, DamagedLibraryEndsTheReportWithAMessage) {
    std::vector<Words> recs{rec({I(100), I(4), I(1), I(1)}), rec({I(100), I(1), I(2), I(2), R(1.0f), R(32.0f)}),
                            rec({I(100), I(7), I(0), I(0)})};
    struct Case { std::string name; std::function<void(std::vector<Words>&)> damage; };
    // Element 4 of the list is the index record, holding a count and then the place and length of
    // the definition. Element 5 is the definition itself, with the place of its first format at
    // word 21 and the length at word 22. Each case breaks one of these and leaves the report file
    // intact.
    const std::vector<Case> cases = {
        {"no index record", [](std::vector<Words>& l) { l.resize(4); }},
        {"index count too large", [](std::vector<Words>& l) { l[4][0] = I(5000); }},
        {"definition beyond the file", [](std::vector<Words>& l) { l[4][1] = I(90000); }},
        {"definition too long", [](std::vector<Words>& l) { l[4][2] = I(2500); }},
        {"short library record", [](std::vector<Words>& l) { l[5].resize(10); }},
        {"format list outside the definition", [](std::vector<Words>& l) { l[5][21] = I(5000); }},
        {"format length outside the definition", [](std::vector<Words>& l) { l[5][22] = I(1400); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRun f(recs);
        auto lib = libraryRecords({sampleDefinition()});
        c.damage(lib);
        // Replaces the library that the constructor wrote, so it has to come before run().
        writeRecords(f.libraryFile, lib);
        EXPECT_EQ(f.run(), 1);
        auto l = f.listing();
        EXPECT_FALSE(contains(l, "     1.00   32.00 DEG F   "));
        // Either message will do, since some kinds of damage show up only when a format is looked
        // up.
        EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& s) {
            return s.find("damaged") != std::string::npos || s.find("Unknown format") != std::string::npos;
        }));
    }
}

// ---- Class 1: time-series table ----------------------------------------------------

namespace {
// The table brings its own definition record and needs no library report. After the count come 6
// control words, two titles of 20 words and room for 12 columns of 15 heading words: 6 + 40 + 180
// = 226. Twelve reals then bring it to 238.
Words tableDefinition(int style, int dbl) {
    Words d{I(238), I(500), I(1), I(2), I(style), I(dbl), I(0)};
    addText(d, "HOURLY TEMPERATURES", 20);
    addText(d, "ZONE ONE", 20);
    // Each column heading is 60 characters, six lines of 10. This one uses two lines and leaves
    // the other four blank.
    addText(d, "DRY-BULB  TEMP      ", 15);
    addText(d, "LINE1     LINE2     LINE3     LINE4     LINE5     LINE6     ", 15);
    d.resize(1 + 226, Word::fromTxt("    "));
    // These are the decimals of the two columns, which is why 71.3 prints with one and 0.50 with
    // two.
    d.push_back(R(1.0f));
    d.push_back(R(2.0f));
    d.resize(1 + 238, R(0.0f));
    return d;
}
// The hour takes the low five bits, the day the next five, and the month the rest. March 15, hour
// 12 gives 3072 + 480 + 12 = 3564. Day and hour must stay below 32 or they run into the field
// above.
std::int32_t date(int m, int d, int h) { return m * 1024 + d * 32 + h; }
}  // namespace

TEST(Prt1, TimeSeriesTableWithBottomAlignedHeadingsAndTotals) {
    ReportRun f({tableDefinition(3, 0), rec({I(500), I(date(3, 15, 12)), R(71.3f), R(0.5f)}),
                 rec({I(500), I(date(3, 15, 13)), R(72.0f), R(1.25f)}), rec({I(500), I(0), R(143.3f), R(1.75f)})});
    EXPECT_EQ(f.run(), 0);
    const std::string b11(11, ' '), b10(10, ' ');
    auto expected = cat(pageHead("", false),
                        {"", "", " " + pad("HOURLY TEMPERATURES", 80), "", " " + pad("ZONE ONE", 80), "",
                         b11 + b10 + "LINE1     ", b11 + b10 + "LINE2     ", b11 + b10 + "LINE3     ",
                         b11 + b10 + "LINE4     ", b11 + "DRY-BULB  LINE5     ", b11 + "TEMP      LINE6     ",
                         " M    D  H  --------- ---------", " MAR 15  12      71.3      0.50",
                         " MAR 15  13      72.0      1.25", b11 + " --------- ---------", b11 + "     143.3      1.75"});
    EXPECT_EQ(f.listing(), expected);
}

TEST(Prt1, TimeColumnStylesAndDoubleSpacing) {
    ReportRun f({tableDefinition(1, 1), rec({I(500), I(date(3, 15, 12)), R(1.0f), R(2.0f)}), rec({I(500), I(0), R(1.0f), R(2.0f)})});
    EXPECT_EQ(f.run(), 0);
    auto l = f.listing();
    ASSERT_GE(l.size(), 19u);
    // 3 head lines, 6 title lines and 6 heading lines come first, which puts the rule at index 15.
    EXPECT_EQ(l[15], std::string(11, ' ') + " --------- ---------");  // rule without the M D H letters
    EXPECT_EQ(l[16], "");
    EXPECT_EQ(l[17], "    MAR           1.0      2.00");
    EXPECT_EQ(l[19], "");
    // The last record has date word 0, and the month is left at 0 after it.
    EXPECT_EQ(f.rs.rep.rpt6.i(rpt6::kMonth), 0);
}

TEST(Unpakt, DateWordParts) {
    RunState rs(1000);
    // The same packed value as date(3, 15, 12), written out so that the three parts can be
    // compared with the factors.
    UNPAKT(rs, 3 * 1024 + 15 * 32 + 12);
    EXPECT_EQ(rs.rep.rpt6.i(rpt6::kMonth), 3);
    EXPECT_EQ(rs.rep.rpt6.i(rpt6::kDay), 15);
    EXPECT_EQ(rs.rep.rpt6.i(rpt6::kHour), 12);
}

// ---- Class 3: character plot -------------------------------------------------------

TEST(Prt2, PlotClampsValuesAndMarksSharedPositions) {
    // After the count come 4 control words, a title of 20, 4 axis limits, two labels of 20 and
    // room for 12 curve names of 4 words: 4 + 20 + 4 + 40 + 48 = 116. Twelve reals, one axis
    // number a curve, complete the 128.
    Words d{I(128), I(600), I(3), I(3), I(1)};
    addText(d, "TEMPERATURE PLOT", 20);
    // Both lower limits come before both upper ones, so the first axis runs from 0 to 100 and the
    // second from 0 to 1.
    d.push_back(R(0.0f)); d.push_back(R(0.0f)); d.push_back(R(100.0f)); d.push_back(R(1.0f));
    addText(d, "DEGREES F", 20);
    addText(d, "", 20);
    addText(d, "OUTDOOR", 4); addText(d, "ZONE", 4); addText(d, "SUPPLY", 4);
    d.resize(1 + 116, Word::fromTxt("    "));
    d.resize(1 + 128, R(1.0f));
    ReportRun f({d, rec({I(600), I(date(1, 1, 1)), R(-10.0f), R(50.0f), R(50.0f)}),
                 rec({I(600), I(date(1, 2, 1)), R(150.0f), R(25.2f), R(99.6f)}), rec({I(600), I(0)})});
    EXPECT_EQ(f.run(), 0);
    std::string axis = std::string(11, ' ') + "I";
    for (int k = 0; k < 5; ++k) axis += ".........0.........I";
    // The plot is 101 characters wide and a value v from 0 to 100 stands at position v + 1. Here
    // -10 is held at position 1, and curves 2 and 3 meet at 51, which gives the asterisk.
    std::string row1 = "1" + std::string(49, ' ') + "*" + std::string(49, ' ') + ".";
    // 25.2 rounds to position 26. 150 is held at the upper limit and 99.6 rounds up to it, so both
    // share position 101.
    std::string row2 = "." + std::string(24, ' ') + "2" + std::string(74, ' ') + "*";
    // DEGREES F takes 3 of its 20 words. Half of the 17 blank words, rounded down, is 8, which
    // moves the label 32 characters to the right.
    auto expected = cat(pageHead("", false),
                        {"", "", std::string(25, ' ') + pad("TEMPERATURE PLOT", 80), "", "",
                         std::string(10, ' ') + "SYMBOL   DESCRIPTION", "", std::string(13, ' ') + "1     " + pad("OUTDOOR", 16),
                         std::string(13, ' ') + "2     " + pad("ZONE", 16), std::string(13, ' ') + "3     " + pad("SUPPLY", 16),
                         "", "", std::string(11 + 32, ' ') + pad("DEGREES F", 48),
                         "     0.00000D+00         0.20000D+02         0.40000D+02         0.60000D+02         0.80000D+02         0.10000D+03",
                         axis, "    JAN    " + row1, "    JAN    " + row2, axis});
    EXPECT_EQ(f.listing(), expected);
}

TEST(Center, ShiftsByHalfTheTrailingBlankWords) {
    Words w;
    addText(w, "AB", 5);
    // AB takes one word and leaves four blank, so it moves by two words, or 8 characters. A field
    // of blanks only has to come back unchanged.
    CENTER(w.data(), 5);
    EXPECT_EQ(textOf(w.data(), 5), "        AB          ");
    Words b;
    addText(b, "", 3);
    CENTER(b.data(), 3);
    EXPECT_EQ(textOf(b.data(), 3), std::string(12, ' '));
}

TEST(Prt3, TitleRecordAndPageCommands) {
    // Command 6 carries texts of 9, 8 and 3 words, 22 with id and command. They replace the
    // library's title in the page head and in the continued heads.
    Words title{I(22), I(100), I(6)};
    addText(title, "LS-A Space Peak Loads Summary", 9);
    addText(title, "SPACE ONE", 8);
    addText(title, "WEATHER FILE", 3);
    ReportRun f({rec({I(100), I(4), I(1), I(1)}), title, rec({I(100), I(1), I(2), I(2), R(1.0f), R(32.0f)}),
                 rec({I(100), I(3), I(60), I(0)}), rec({I(100), I(1), I(2), I(2), R(2.0f), R(32.0f)}),
                 rec({I(100), I(2), I(0), I(0)}), rec({I(100), I(1), I(2), I(2), R(3.0f), R(32.0f)}),
                 rec({I(100), I(7), I(0), I(0)})});
    EXPECT_EQ(f.run(), 0);
    const std::string t = pad("LS-A Space Peak Loads Summary", 36) + pad("SPACE ONE", 32) + "WEATHER FILE";
    // Sub-command 3 with 60 lines: 5 + 60 > 64 starts a page; sub-command 2 always does.
    auto want = cat(pageHead(t, false), {"     1.00   32.00 DEG F   "});
    want = cat(want, pageHead(t, true));
    want.push_back("     2.00   32.00 DEG F   ");
    want = cat(want, pageHead(t, true));
    want.push_back("     3.00   32.00 DEG F   ");
    EXPECT_EQ(f.listing(), want);
}

TEST(Prt3, WordsPrintedAsStoredMeetTextIntegerAndRealDescriptors) {
    // Code 1000 leaves the word alone, so the descriptor decides how it is read and has to fit the
    // kind of word stored. The second format gives one code for three values, and the repeated
    // group 2(I3,1X) takes the first two.
    auto def = libDefinition("MONTHLY", {libFormat(1, 1, 3, {1000, 1000, 1000}, "(1X,A4,I4,F6.1)"),
                                         libFormat(1, 1, 3, {1000}, "(1X,2(I3,1X),F5.1)")});
    ReportRun f({rec({I(1), I(4), I(1), I(1)}), rec({I(1), I(1), I(1), I(6), Word::fromTxt("JAN "), I(12), R(5.5f), Word::fromTxt("FEB "), I(-3), R(0.0f)}),
                 rec({I(1), I(1), I(2), I(3), I(4), I(5), R(6.5f)}), rec({I(1), I(7), I(0), I(0)})},
                {def});
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.listing(), cat(pageHead("MONTHLY", false), {" JAN   12   5.5", " FEB   -3   0.0", "   4   5   6.5"}));
}

TEST(Rptgen, PostProcessingCopiesTheRunAndEveryRecordOfTheReport) {
    ReportRun f({rec({I(100), I(4), I(1), I(3)}), rec({I(100), I(1), I(2), I(2), R(1.0f), R(32.0f)}),
                 rec({I(100), I(7), I(0), I(0)})});
    // The copy is written only to a work unit that is already open, so the switch and the file are
    // both set up before run().
    f.rs.sim.ppdat0.setI(ppdat0::kProgram, 1);
    auto pp = f.dir / "R.RPP";
    openUnformatted(f.rs, f.rs.unitOf(files::kReportWork), pp, fortio::Status::Replace);
    EXPECT_EQ(f.run(), 0);
    // Closing the unit first makes sure that everything written is in the file when it is read
    // back.
    f.rs.io.close(f.rs.unitOf(files::kReportWork));
    auto r = readRecords(pp);
    // Four pairs: a short record with the word count and a number, then the words themselves
    // without their count. The run record is numbered -1 and the three report records 0, 1 and 2.
    ASSERT_EQ(r.size(), 8u);
    // Run record: program, run stamp (8 words + version), titles, units switch,
    // run-period count and 6 words per period.
    EXPECT_EQ(r[0], (Words{I(1 + 10 + 50 + 1 + 1 + 6), I(-1)}));
    EXPECT_EQ(r[1][0].i(), 1);
    EXPECT_EQ(textOf(r[1].data() + 9, 2), "2.2-R47b");
    // Program, stamp and titles take 1 + 10 + 50 = 61 words, so the units switch is at index 61
    // and the period count at 62.
    EXPECT_EQ(r[1][62].i(), 1);
    EXPECT_EQ(r[2], (Words{I(4), I(0)}));
    EXPECT_EQ(r[3], (Words{I(100), I(4), I(1), I(3)}));
    EXPECT_EQ(r[4], (Words{I(6), I(1)}));
    EXPECT_EQ(r[6], (Words{I(4), I(2)}));
    EXPECT_EQ(r[7], (Words{I(100), I(7), I(0), I(0)}));
}

TEST(Fchlib, CountPastTheCapacityWritesItsLine) {
    RunFixture f;
    Words dest(10);
    // 12 words do not fit into the 10 of dest. No library is open here, so the refusal cannot
    // depend on reading one.
    EXPECT_FALSE(FCHLIB(f.rs, 1501, 12, dest.data(), 0, 10));
    EXPECT_EQ(f.listing(), std::vector<std::string>{" *** ARRAY MAX =    10, FCHLIB ATTEMPTED TO USE    12 WORDS"});
}

TEST(Prt2, TwoAxesGiveTheAxisLegendAndBothScales) {
    Words d{I(128), I(700), I(3), I(2), I(3)};
    addText(d, "TWO AXES", 20);
    // Lower limits first: the first axis runs from 0 to 50, the second from -1 to 1.
    d.push_back(R(0.0f)); d.push_back(R(-1.0f)); d.push_back(R(50.0f)); d.push_back(R(1.0f));
    addText(d, "FIRST", 20);
    addText(d, "SECOND", 20);
    addText(d, "TEMP", 4); addText(d, "RATIO", 4);
    d.resize(1 + 116, Word::fromTxt("    "));
    // Curve 1 goes on axis 1 and curve 2 on axis 2; the legend prints these same numbers in its
    // last column.
    d.push_back(R(1.0f));
    d.push_back(R(2.0f));
    d.resize(1 + 128, R(1.0f));
    ReportRun f({d, rec({I(700), I(date(7, 4, 15)), R(25.0f), R(0.0f)}), rec({I(700), I(0)})});
    EXPECT_EQ(f.run(), 0);
    auto l = f.listing();
    ASSERT_EQ(l.size(), 3u + 3u + 4u + 2u + 2u + 6u + 2u);
    EXPECT_EQ(l[8], std::string(10, ' ') + "SYMBOL    DESCRIPTION    AXIS");
    EXPECT_EQ(l[10], std::string(13, ' ') + "1      " + pad("TEMP", 16) + "1.");
    EXPECT_EQ(l[11], std::string(13, ' ') + "2      " + pad("RATIO", 16) + "2.");
    EXPECT_EQ(l[14], std::string(11 + 36, ' ') + pad("FIRST", 44));  // 18 blank words: 9 move it right
    EXPECT_EQ(l[17], std::string(11 + 36, ' ') + pad("SECOND", 44));
    // The range from -1 to 1 is divided into five steps of 0.4.
    EXPECT_EQ(l[18], "    -0.10000D+01        -0.60000D+00        -0.20000D+00         0.20000D+00         0.60000D+00         0.10000D+01");
    // Both values at position 51 (25 of 0-50, 0 of -1-1): the second shows "*".
    std::string row = "." + std::string(49, ' ') + "1" + std::string(49, ' ') + ".";
    row[50] = '*';
    EXPECT_EQ(l[20], " JUL  4 15 " + row);
}
