// The hourly-report step over a fixture hourly file and dictionary; the
// expected tables, plots and hourly-data files are written by hand from the
// line and record layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/hourly.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// One dictionary entry takes twelve words: type, item, width, three words of format, four of
// description, the unit type and a zero. Tests join entries end to end into one part, so an entry
// must keep this length for the next one to start in the right place.
Words entry(int type, int item, int width, const std::string& fmt, const std::string& desc, int unitType) {
    Words e{I(type), I(item), I(width)};
    addText(e, fmt, 3);
    addText(e, desc, 4);
    e.push_back(I(unitType));
    e.push_back(I(0));
    return e;
}

// A definition has 47 words, counted from 1: name 1-8, kind 9, scale factors 10-21, axes 22-33,
// axis ends 34-37, axis title 38-41, blank text 42-45, a zero, and the block count. That count
// must match the block records written after it. Kind 1 yields the table page here and kind 2 the
// plot page.
Words definition(const std::string& name, int kind, int blocks) {
    Words d;
    addText(d, name, 8);
    d.push_back(I(kind));
    for (int k = 0; k < 12; ++k) d.push_back(R(1.0f));  // scale factors
    for (int k = 0; k < 12; ++k) d.push_back(R(1.0f));  // axes
    d.push_back(R(100.0f));  // 34: upper end of axis 1
    d.push_back(R(1.0f));    // 35: upper end of axis 2
    d.push_back(R(0.0f));    // 36, 37: lower ends
    d.push_back(R(0.0f));
    addText(d, "TEMPERATURE", 4);
    addText(d, "", 4);
    d.push_back(I(0));
    d.push_back(I(blocks));
    return d;
}

// The item count comes from the list itself, so the two agree. The table block carries type 1070
// and still finds its items among the entries built with type 70.
Words block(const std::string& name, int ityp, std::vector<int> items) {
    Words b;
    addText(b, name, 8);
    b.push_back(I(ityp));
    b.push_back(I(static_cast<std::int32_t>(items.size())));
    for (int i : items) b.push_back(I(i));
    return b;
}

// Five words stand before the values, the last being their count. Values follow the blocks in file
// order: with both fixture reports, {70.5, 1200, 70.5} is the table's two columns and then the
// plot's temperature.
Words hourRec(int m, int d, int h, std::vector<float> v) {
    Words r{I(2026), I(m), I(d), I(h), I(static_cast<std::int32_t>(v.size()))};
    for (float x : v) r.push_back(R(x));
    return r;
}

// Keeps the dictionary and the hourly records in memory until run() writes them, so a test can
// replace, shorten or erase them first. The paths are built from the base fixture's directory,
// which exists before these members are initialised.
struct HourlyRun : RunFixture {
    std::filesystem::path hourly = dir / "R.lin", library = dir / "HDRFIL.BIN";
    // Three dictionary parts, of which the first holds two entries of twelve words in one list and
    // the others are empty.
    std::vector<Words> dict = {
        [] {
            Words p = entry(70, 7, 10, "F10.2", "ZONE TEMP", 8);
            Words q = entry(70, 123, 12, "F12.1", "COOLING LOAD", 5);
            p.insert(p.end(), q.begin(), q.end());
            return p;
        }(),
        {},
        {}};
    // The records after the run header. Tests change them by position: 0 and 1 are the table's
    // definition and block, 2 and 3 the plot's, 4 and 5 the two hours.
    std::vector<Words> body;
    HourlyRun() {
        rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
        rs.sim.ctrl.setI(ctrl::kProgram, program::kHourlyReport);
        // The labels belong to the unit types given in the dictionary entries, 8 and 5. This run
        // is not metric, so the headings show the second label, F and BTU/HR.
        setLabel(rs, 8, "C", "F");
        setLabel(rs, 5, "W", "BTU/HR");
        const std::vector<float> a = {70.5f, 1200.0f, 70.5f}, b = {72.25f, 1500.0f, 72.25f};
        body = {definition("ZONE TEMPS", 1, 1), block("SPACE-1", 1070, {7, 123}),
                definition("PLOT ONE", 2, 1), block("SPACE-1", 70, {7}),
                hourRec(1, 1, 1, a), hourRec(1, 1, 2, b)};
        // Hour numbers above 24 carry summaries: 25-28 the day, 29-32 the month, 33-36 the year,
        // in the order minimum, maximum, sum, average. For the two hours, 70.5 + 72.25 = 142.75
        // and half of it is 71.375.
        for (int base : {25, 29, 33}) {
            body.push_back(hourRec(1, 1, base, {70.5f, 1200.0f, 70.5f}));
            body.push_back(hourRec(1, 1, base + 1, {72.25f, 1500.0f, 72.25f}));
            body.push_back(hourRec(1, 1, base + 2, {142.75f, 2700.0f, 142.75f}));
            body.push_back(hourRec(1, 1, base + 3, {71.375f, 1350.0f, 71.375f}));
        }
        // A record of five zeros closes the hourly file.
        body.push_back(Words{I(0), I(0), I(0), I(0), I(0)});
    }
    // The argument is the report count written into the run header, so a test that leaves one
    // report in the body passes 1. Both files are written here, then opened, then read by the
    // step; changes to the body or dictionary after this call have no effect.
    std::int32_t run(int nhrp = 2) {
        std::vector<Words> all{runHeader(nhrp, 1)};
        all.insert(all.end(), body.begin(), body.end());
        writeRecords(hourly, all);
        writeRecords(library, libraryRecords({}, dict));
        openUnformatted(rs, rs.unitOf(files::kHourly), hourly);
        openUnformatted(rs, rs.unitOf(files::kHourlyLibrary), library);
        return runGuarded(rs, [&] { USERPR(rs); });
    }
};

const RunTexts kTexts;

// The report line goes in as the third line of the page head, index 2, which is where the sub-page
// test picks it up. Page and sub-page are I3 fields, giving "PAGE  1 -  1".
std::vector<std::string> tableHead(int page, int sub) {
    auto h = pageHead("", false);
    h.insert(h.begin() + 2, " HOURLY REPORT- " + pad("ZONE TEMPS", 32) + std::string(35, ' ') + " WEATHER FILE- " +
                                pad("CHICAGO IL", 20) + "PAGE" + fortio::editI(page, 3) + " -" + fortio::editI(sub, 3));
    return h;
}

// A 10-wide column shows 2 blanks and 8 characters, a 12-wide one 3 blanks, 8 characters and a
// blank that is dropped at the line's end, so a line has 28 characters. Descriptions split after
// 8: "ZONE TEM" and "P". Item 7 is shown as "( 7)", item 123 as "123-".
const std::vector<std::string> kHeadings = {
    " MMDDHH  SPACE-1    SPACE-1 ", std::string(7 + 2 + 8 + 3 + 8, ' '), "         ZONE TEM   COOLING ",
    "         P          LOAD    ", "         F          BTU/HR  ", std::string(7 + 2 + 8 + 3 + 8, ' '),
    "         ----( 7)   ----123-"};

// One set of rows serves day, month and year, because the fixture gives the three periods the same
// four records.
std::vector<std::string> summary(const std::string& head) {
    return {"", head, "     MN     70.50      1200.0", "     MX     72.25      1500.0", "     SM    142.75      2700.0",
            "     AV     71.38      1350.0"};
}

// A plot has no sub-page number; 40 blanks in place of the table's 35 make up for the missing five
// characters. The six axis labels divide the range 0 to 100 of the definition into steps of 20.
std::vector<std::string> plotPage() {
    auto h = pageHead("", false);
    h.insert(h.begin() + 2, " HOURLY REPORT- " + pad("PLOT ONE", 32) + std::string(40, ' ') + " WEATHER FILE- " +
                                pad("CHICAGO IL", 20) + "PAGE  1");
    for (int k = 0; k < 5; ++k) h.push_back("");
    h.push_back(" SYMBOL  COMPONENT NAME" + std::string(20, ' ') + "DESCRIPTION");
    h.push_back("   1     " + pad("SPACE-1", 32) + "  " + pad("ZONE TEMP", 16));
    h.push_back("");
    h.push_back("");
    h.push_back(std::string(43, ' ') + "TEMPERATURE     ");
    h.push_back("     0.00000D+00         0.20000D+02         0.40000D+02         0.60000D+02         0.80000D+02         0.10000D+03");
    return h;
}

std::string plotAxis() {
    std::string a = std::string(11, ' ') + "I";
    for (int k = 0; k < 5; ++k) a += "......... .........I";
    return a;
}
std::string plotRow(const std::string& lead, int p) {
    std::string row(101, ' ');
    row[0] = row[100] = '.';
    row[static_cast<std::size_t>(p)] = '1';
    return lead + row;
}

void append(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace

// The hour records mix the values of both reports, yet the listing shows the whole table first and
// the plot after it. The summary records add no plot rows.
TEST(Userpr, TableWithSummariesAndPlotOfAFixture) {
    HourlyRun f;
    EXPECT_EQ(f.run(), 0);
    std::vector<std::string> want = tableHead(1, 1);
    append(want, kHeadings);
    want.push_back("  1 1 1     70.50      1200.0");
    want.push_back("  1 1 2     72.25      1500.0");
    append(want, summary(" DAILY SUMMARY (JAN  1)"));
    append(want, summary(" MONTHLY SUMMARY (JAN)"));
    append(want, summary(" YEARLY SUMMARY"));
    append(want, plotPage());
    want.push_back(plotAxis());
    want.push_back(plotRow("    1 1  1 ", 71));
    want.push_back(plotRow("    1 1  2 ", 72));
    want.push_back(plotAxis());
    EXPECT_EQ(f.listing(), want);
}

TEST(Userpr, ModeOneWritesTheHourlyDataFilesAndListsOnlyMonthAndYearSummaries) {
    HourlyRun f;
    f.rs.sim.report.setI(144 + 1, 1);
    f.body.erase(f.body.begin() + 2, f.body.begin() + 4);  // the table report only
    // Without the plot an hour has two values. Of the remaining records just the hours and
    // summaries have 8 words (5 + 3), so the size picks them out; the count in word 5 is lowered
    // along with the value.
    for (auto& r : f.body)
        if (r.size() == 8) r.resize(7), r[4] = I(2);
    auto hdr = f.dir / "R_HourlyDataHeaders01.BIN", dat = f.dir / "R_HourlyData01.BIN", ttl = f.dir / "R_HourlyDataTitles.DAT";
    openUnformatted(f.rs, f.rs.unitOf(files::kHourlyHeaders), hdr, fortio::Status::Replace);
    openUnformatted(f.rs, f.rs.unitOf(files::kHourlyData), dat, fortio::Status::Replace);
    fortio::OpenOptions o;
    o.file = ttl.string();
    o.status = fortio::Status::Replace;
    o.crlf = false;
    f.rs.io.open(f.rs.unitOf(files::kHourlyTitles), o);
    EXPECT_EQ(f.run(1), 0);
    f.rs.io.close(f.rs.unitOf(files::kHourlyHeaders));
    f.rs.io.close(f.rs.unitOf(files::kHourlyData));
    f.rs.io.close(f.rs.unitOf(files::kHourlyTitles));

    // The two hours are written without year or count, the summary records are left out, and -7777
    // marks the end.
    auto data = readRecords(dat);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0], (Words{I(1), I(1), I(1), R(70.5f), R(1200.0f)}));
    EXPECT_EQ(data[1], (Words{I(1), I(1), I(2), R(72.25f), R(1500.0f)}));
    EXPECT_EQ(data[2], (Words{I(-7777)}));

    auto head = readRecords(hdr);
    ASSERT_EQ(head.size(), 6u);
    EXPECT_EQ(head[0].size(), 65u);
    EXPECT_EQ(textOf(head[0].data() + 50, 2), "2.2-R47b");
    EXPECT_EQ(textOf(head[0].data() + 60, 5), pad("CHICAGO IL", 20));
    EXPECT_EQ(head[1], (Words{I(1)}));
    EXPECT_EQ(head[2], (Words{I(2)}));
    // A column record has 21 words: the block's type and item, its name, then the twelve
    // dictionary words from the width on without their type and item, the unit label and the item
    // mark. The type stays 1070 as in the block, not 70.
    ASSERT_EQ(head[3].size(), 21u);
    EXPECT_EQ(head[3][0].i(), 1070);
    EXPECT_EQ(head[3][1].i(), 7);
    EXPECT_EQ(textOf(head[3].data() + 2, 4), pad("SPACE-1", 16));
    EXPECT_EQ(textOf(head[3].data() + 6, 4), pad("ZONE TEMP", 16));
    EXPECT_EQ(head[3][10].i(), 10);
    EXPECT_EQ(textOf(head[3].data() + 11, 3), pad("F10.2", 12));
    EXPECT_EQ(head[3][14].i(), 8);
    EXPECT_EQ(textOf(head[3].data() + 16, 4), pad("F", 16));
    EXPECT_EQ(textOf(head[3].data() + 20, 1), "( 7)");
    EXPECT_EQ(textOf(head[4].data() + 20, 1), "123-");
    EXPECT_EQ(head[5], (Words{I(2)}));

    auto titles = lines(slurp(ttl));
    ASSERT_EQ(titles.size(), 10u);
    EXPECT_EQ(titles[0], pageHead("", false)[0]);
    EXPECT_EQ(titles[2], " WEATHER FILE- " + pad("CHICAGO IL", 20));
    EXPECT_EQ(titles[4], " IPRO= 1");
    EXPECT_EQ(titles[5], " 1070   7 " + pad("SPACE-1", 16) + " " + pad("ZONE TEMP", 16) + "  10         F10. " + pad("2", 8) +
                             "   8   0 " + pad("F", 16) + "         ( 7)");
    EXPECT_EQ(titles[7], " PROGRAM NUMBER= 1   NUMBER OF HOURS=    2");

    std::vector<std::string> want = tableHead(1, 1);
    append(want, kHeadings);
    append(want, summary(" MONTHLY SUMMARY (JAN)"));
    append(want, summary(" YEARLY SUMMARY"));
    EXPECT_EQ(f.listing(), want);
}

// The text lines hold the table's two values in their dictionary formats after month, day and
// hour; the plot's value and the summaries do not appear.
TEST(Userpr, ModeTwoWritesHourLinesToTheTextFile) {
    HourlyRun f;
    f.rs.sim.report.setI(144 + 1, 2);
    auto dat = f.dir / "R_HourlyData1_01.DAT";
    fortio::OpenOptions o;
    o.file = dat.string();
    o.status = fortio::Status::Replace;
    o.crlf = false;
    f.rs.io.open(f.rs.unitOf(files::kHourlyData), o);
    EXPECT_EQ(f.run(), 0);
    f.rs.io.close(f.rs.unitOf(files::kHourlyData));
    EXPECT_EQ(lines(slurp(dat)), (std::vector<std::string>{"   1  1  1     70.50      1200.0", "   1  1  2     72.25      1500.0"}));
}

TEST(Userpr, SubPagesBreakAbove124Characters) {
    HourlyRun f;
    f.dict[0] = {};
    // The line starts with 7 characters of date. Items 1 and 2 bring it to 77; item 3 would make
    // 137, above 124, so it opens sub-page 2, where items 3 and 4 again reach 77.
    for (auto [item, w] : {std::pair{1, 20}, {2, 50}, {3, 60}, {4, 10}}) {
        Words e = entry(70, item, w, "F" + std::to_string(w) + ".1", "V", 1);
        f.dict[0].insert(f.dict[0].end(), e.begin(), e.end());
    }
    f.body = {definition("ZONE TEMPS", 1, 1), block("SPACE-1", 70, {1, 2, 3, 4}), hourRec(1, 1, 1, {1, 2, 3, 4}),
              Words{I(0), I(0), I(0), I(0), I(0)}};
    EXPECT_EQ(f.run(1), 0);
    auto l = f.listing();
    auto at = [&](const std::string& s) { return std::find(l.begin(), l.end(), s); };
    auto sub1 = at(tableHead(1, 1)[2]), sub2 = at(tableHead(1, 2)[2]);
    ASSERT_NE(sub1, l.end());
    ASSERT_NE(sub2, l.end());
    // The hour's line stands nine lines below the report line: one more head line and the seven
    // headings lie between. The asserts above keep a missing page from being dereferenced.
    const std::string row1 = *(sub1 + 9), row2 = *(sub2 + 9);
    EXPECT_EQ(row1, "  1 1 1" + fortio::editF(1, 20, 1) + fortio::editF(2, 50, 1));
    EXPECT_EQ(row2, "  1 1 1" + fortio::editF(3, 60, 1) + fortio::editF(4, 10, 1));
}

// An unmatched item or type is reported in the listing and the step still ends with 0. The hour
// line then stops after 70.50, since item 99 has lost its column.
TEST(Userpr, UnknownVariableTypeOrItemDropsTheColumnWithAWarning) {
    HourlyRun f;
    f.body[1] = block("SPACE-1", 1070, {7, 99});
    f.body[3] = block("SPACE-1", 77, {7});
    EXPECT_EQ(f.run(), 0);
    auto l = f.listing();
    EXPECT_NE(std::find(l.begin(), l.end(), " ERROR-NO MATCH FOR ITEM NUM= 99"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), " ERROR-NO MATCH FOR VAR-TYPE= 77"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "  1 1 1     70.50"), l.end());
}

TEST(Userpr, DamagedDictionaryOrHourlyFileEndsTheStepWithAMessage) {
    struct Case { std::string name; std::function<void(HourlyRun&)> damage; std::string text; };
    // The cuts leave 13 of the 24 dictionary words, one of the three values the second hour
    // announces, and a first definition with no block after it.
    const std::vector<Case> cases = {
        {"dictionary part shorter than its length", [](HourlyRun& f) { f.dict[0].resize(13); }, "dictionary"},
        {"hourly record cut short", [](HourlyRun& f) { f.body[5].resize(6); }, "Hourly file"},
        {"definition missing", [](HourlyRun& f) { f.body.resize(1); }, "Hourly file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HourlyRun f;
        c.damage(f);
        EXPECT_EQ(f.run(), 1);
        auto l = f.listing();
        EXPECT_TRUE(std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(c.text) != std::string::npos; }));
    }
    // A dictionary file cut in the middle of a record.
    HourlyRun f;
    // These steps repeat run() because the library has to be cut after it is written and before it
    // is opened. The temporary stream closes at the end of its statement, so the shortened file is
    // on disk by then.
    std::vector<Words> all{runHeader(2, 1)};
    all.insert(all.end(), f.body.begin(), f.body.end());
    writeRecords(f.hourly, all);
    writeRecords(f.library, libraryRecords({}, f.dict));
    std::string b = slurp(f.library);
    b.resize(40);
    std::ofstream(f.library, std::ios::binary | std::ios::trunc) << b;
    openUnformatted(f.rs, f.rs.unitOf(files::kHourly), f.hourly);
    openUnformatted(f.rs, f.rs.unitOf(files::kHourlyLibrary), f.library);
    EXPECT_EQ(runGuarded(f.rs, [&] { USERPR(f.rs); }), 1);
}
