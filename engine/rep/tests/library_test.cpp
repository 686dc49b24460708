// The report library's layouts, printed through the report generator from
// fixture records with hand-chosen values; the expected pages are written
// from the layouts' column positions. A second group walks every library
// number the engine writes and prints each of its formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// The directory comes from TERMOVA_BIN_DIR, or is the working directory when that is not set. The
// path is returned without a look at whether the file is there; the first test asserts that.
std::filesystem::path libraryFile() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}

// A report data record: N, then the words.
Words rec(const Words& w) {
    // The leading count leaves itself out: three words make a record of four, beginning with 3.
    Words r{I(static_cast<std::int32_t>(w.size()))};
    r.insert(r.end(), w.begin(), w.end());
    return r;
}
// Line k of a report with its values.
Words lineRec(std::int32_t key, std::int32_t k, const Words& values) {
    // After the key come the code 1 for a line, the format number and the number of values.
    // lineRec(2, 1, {2, 1, 1}) becomes 7, 2, 1, 1, 3, 2, 1, 1, where the 7 is added by rec. An
    // empty list is valid and suits formats made up of fixed captions.
    Words w{I(key), I(1), I(k), I(static_cast<std::int32_t>(values.size()))};
    w.insert(w.end(), values.begin(), values.end());
    return rec(w);
}
// Code 4 has two uses, told apart by its last word: 1 picks the library report that the key will
// stand for, 0 picks a format of that report, as formatRec does.
Words selectRec(std::int32_t key, std::int32_t report) { return rec({I(key), I(4), I(report), I(1)}); }
// Picks a format without giving values. In the page tests this brings up column captions, such as
// those of format 2 in the summary of spaces.
Words formatRec(std::int32_t key, std::int32_t f) { return rec({I(key), I(4), I(f), I(0)}); }
// Code 3 with a spacing number. On the pages expected below it leaves no printed line of its own.
Words spacingRec(std::int32_t key, std::int32_t s) { return rec({I(key), I(3), I(s)}); }
// Code 2 moves on to a continuation page, as the exterior-surface test shows.
Words markRec(std::int32_t key) { return rec({I(key), I(2)}); }
Words endRec(std::int32_t key) { return rec({I(key), I(7)}); }
// The title has 9 words and the sub-title 8, so the sub-title starts at character 37 of the
// heading. A shorter title is filled with blanks up to there, which is why the expected headings
// use pad(title, 36).
Words titleRec(std::int32_t key, const std::string& title, const std::string& sub) {
    Words w{I(key), I(6)};
    addText(w, title, 9);
    addText(w, sub, 8);
    addText(w, "", 3);
    return rec(w);
}

// Value builders: text of n words, reals.
Words txt(const std::string& s, int n) {
    // Four characters go into a word, so txt(name, 8) is a 32-character name and txt("EXT", 1) a
    // four-character code. The count must be the one the format reads, or the values behind the
    // text move out of place.
    Words w;
    addText(w, s, n);
    return w;
}
// Joins texts and braced value lists in the order given, which is the order in which the format
// takes them.
Words cat(std::initializer_list<Words> parts) {
    Words w;
    for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}

// A printed line built from texts placed at record columns (column 1 is the
// carriage-control blank).
struct Line {
    std::string s = " ";
    // Columns count from 1, so column 2 is index 1. The line grows with blanks as far as the text
    // needs and the text then overwrites what is there. Blanks at the end of a text stay and count
    // in the comparison, as in "ft2     ", so field widths have to be written out in full.
    Line& at(std::size_t col, const std::string& t) {
        if (s.size() < col - 1 + t.size()) s.resize(col - 1 + t.size(), ' ');
        s.replace(col - 1, t.size(), t);
        return *this;
    }
    // Lets a chain of at() calls stand directly where a std::string is wanted, as in the lists
    // given to pageOf. The text is copied out before the temporary Line goes away.
    operator std::string() const { return s; }
};

// The result of one report run, taken out of the fixture so that it outlives it.
struct Printed {
    int status = 0;
    std::vector<std::string> lines;
};

// Runs the report step over the records with the compiled library.
Printed print(const std::vector<Words>& records, bool metric = false) {
    RunFixture f;
    // The run header announces no hourly reports, as these runs print library pages alone.
    std::vector<Words> all{runHeader(0, 1)};
    all.insert(all.end(), records.begin(), records.end());
    writeRecords(f.dir / "R.lrp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    // The switch is set when the caller asks for metric; an English run leaves the fixture's value
    // as it is.
    if (metric) f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, 1);
    // Each unit type gets its metric label first and its English label second; the switch decides
    // which one the page shows. A type used by a tested format needs its label here for the
    // captions to match.
    setLabel(f.rs, 6, "W/m2-K", "Btu/h-ft2-F");
    setLabel(f.rs, 9, "m2", "ft2");
    setLabel(f.rs, 10, "m3", "ft3");
    setLabel(f.rs, 29, "W/m2", "W/ft2");
    setLabel(f.rs, 15, "m", "ft");
    setLabel(f.rs, 27, "kg/m2", "lb/ft2");
    setLabel(f.rs, 8, "C", "F");
    setLabel(f.rs, 64, "kW", "kBtu/h");
    // English-to-metric factors of the unit table.
    for (auto [type, factor] : {std::pair{9, 0.09290304f}, {10, 0.02831685f}, {29, 10.76391f}, {6, 5.678263f}, {15, 0.3048f}, {64, 0.29307107f}})
        f.rs.sim.unitt.setR(unitt::kFactors + type - 1, factor);
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), libraryFile());
    Printed p;
    p.status = runGuarded(f.rs, [&] { RPTGEN(f.rs); });
    // A run that ends normally can still have set an error status, so the step's own status is
    // taken when the guard returns 0. Either way a test sees a nonzero status on failure.
    if (p.status == 0) p.status = f.rs.status();
    // The listing is read after a failed run too, which leaves its messages available to the test.
    p.lines = f.listing();
    return p;
}

// Puts the body lines under the head of a first page. The comparison covers the whole listing, so
// blank lines and their order count as well.
std::vector<std::string> pageOf(const std::string& title, std::initializer_list<std::string> body) {
    auto want = pageHead(title, false);
    want.insert(want.end(), body.begin(), body.end());
    return want;
}

}  // namespace

TEST(ReportLibrary, SummaryOfSpacesByFloorWithBuildingTotals) {
    // Without the compiled library the layouts cannot be fetched, so the test stops here with a
    // plain reason.
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    // The key ties the records to their selection. Records of one report must share it, whatever
    // number the library report has.
    const std::int32_t k = 2;
    const auto p = print({selectRec(k, 2), lineRec(k, 1, {I(2), I(1), I(1)}), formatRec(k, 2),
                          lineRec(k, 5, txt("FLOOR-1", 8)),
                          lineRec(k, 3, cat({txt("OFFICE-1", 8), {R(2.0f)}, txt("EXT", 1), {R(90.0f), R(1.5f), R(10.0f), R(0.75f)},
                                             txt("AIR-CHANGE", 3), {R(0.5f), R(1000.0f), R(8000.0f)}})),
                          spacingRec(k, 4),
                          lineRec(k, 6, cat({txt("CORE", 8), {R(1.0f)}, txt("INT", 1), {R(0.0f), R(2.25f), R(5.5f), R(1.0f)},
                                             txt("CRACK", 3), {R(500.0f), R(4500.0f)}})),
                          spacingRec(k, 4), lineRec(k, 4, {R(25.5f), R(2500.0f), R(20500.0f)}), endRec(k)});
    EXPECT_EQ(p.status, 0);
    const std::string rule = " " + std::string(120, '-');
    const auto want = pageOf(
        "LV-B Summary of Spaces Occurring in the Project",
        {"", Line().at(2, "NUMBER OF SPACES     2").at(30, "EXTERIOR     1").at(50, "INTERIOR     1"), "",
         Line().at(2, "SPACE").at(35, "  MULT").at(43, "TYPE").at(48, "  AZIM").at(55, " LIGHTS").at(63, " PEOPLE")
             .at(71, "  EQUIP").at(80, "INFILTRATION").at(93, "    ACH").at(101, "      AREA").at(112, "     VOLUME"),
         Line().at(48, " (DEG)").at(55, "W/ft2   ").at(71, "W/ft2   ").at(80, "METHOD").at(101, "ft2     ").at(112, "ft3     "),
         rule, "", Line().at(2, "FLOOR FLOOR-1" + std::string(25, ' ')),
         Line().at(2, pad("OFFICE-1", 32)).at(35, "    2.").at(43, "EXT ").at(48, "   90.").at(55, "   1.50").at(63, "   10.0")
             .at(71, "   0.75").at(80, "AIR-CHANGE  ").at(93, "   0.50").at(101, "     1000.").at(112, "      8000."),
         Line().at(2, pad("CORE", 32)).at(35, "    1.").at(43, "INT ").at(48, "    0.").at(55, "   2.25").at(63, "    5.5")
             .at(71, "   1.00").at(80, "CRACK       ").at(101, "      500.").at(112, "      4500."),
         "", Line().at(2, "BUILDING TOTALS").at(63, "   25.5").at(101, "     2500.").at(112, "     20500.")});
    EXPECT_EQ(p.lines, want);
}

// The surface line gives U-value and area in pairs for window, wall and both together, while the
// orientation lines give the three U-values first and the three areas after them. The numbers fit
// together: (0.55 x 40 + 0.08 x 160) / 200 = 0.174.
TEST(ReportLibrary, ExteriorSurfacesWithTheOrientationSummaryOnANewPage) {
    const std::int32_t k = 4;
    const auto p = print({selectRec(k, 4), lineRec(k, 1, {I(1)}), formatRec(k, 4),
                          lineRec(k, 5, cat({txt("WALL-N", 8), {R(0.55f), R(40.0f), R(0.08f), R(160.0f), R(0.174f), R(200.0f)},
                                             txt("NORTH", 3), txt("OFFICE-1", 8)})),
                          spacingRec(k, 4), markRec(k), formatRec(k, 2),
                          lineRec(k, 3, cat({txt("NORTH", 4), {R(0.55f), R(0.08f), R(0.174f), R(40.0f), R(160.0f), R(200.0f)}})),
                          lineRec(k, 3, cat({txt("BUILDING", 4), {R(0.55f), R(0.08f), R(0.174f), R(40.0f), R(160.0f), R(200.0f)}})),
                          endRec(k)});
    EXPECT_EQ(p.status, 0);
    const std::string title = "LV-D Details of Exterior Surfaces in the Project";
    auto want = pageOf(
        title,
        {"", Line().at(2, "NUMBER OF EXTERIOR SURFACES     1"), "",
         Line().at(2, "SURFACE").at(36, "      WINDOW").at(49, "    WINDOW").at(60, "        WALL").at(73, "      WALL")
             .at(84, " WALL+WINDOW").at(97, " WALL+WINDOW").at(110, "AZIMUTH"),
         Line().at(36, "     U-VALUE").at(49, "      AREA").at(60, "     U-VALUE").at(73, "      AREA").at(84, "     U-VALUE")
             .at(97, "        AREA").at(110, "SPACE"),
         Line().at(36, "Btu/h-ft2-F ").at(49, "ft2     ").at(60, "Btu/h-ft2-F ").at(73, "ft2     ").at(84, "Btu/h-ft2-F ")
             .at(97, "ft2     "),
         Line().at(2, pad("WALL-N", 32)).at(36, "       0.550").at(49, "      40.0").at(60, "       0.080").at(73, "     160.0")
             .at(84, "       0.174").at(97, "       200.0").at(110, "NORTH       "),
         Line().at(4, "SPACE " + pad("OFFICE-1", 32))});
    // The mark starts a continuation page with the summary captions under its head.
    const auto head2 = pageHead(title, true);
    // The second head is built with true for a continuation and the same title; the rest of the
    // listing must follow it directly.
    want.insert(want.end(), head2.begin(), head2.end());
    // Both summary rows carry the same numbers, because the one wall makes up its orientation and
    // the whole building.
    const auto row = [](const std::string& name) {
        return std::string(Line().at(2, pad(name, 16)).at(20, "       0.550").at(34, "       0.080").at(48, "       0.174")
                               .at(62, "      40.0").at(74, "     160.0").at(86, "      200.0"));
    };
    want.insert(want.end(),
                {"",
                 Line().at(2, "ORIENTATION").at(20, "      WINDOW").at(34, "        WALL").at(48, " WALL+WINDOW").at(62, "    WINDOW")
                     .at(74, "      WALL").at(86, "WALL+WINDOW"),
                 Line().at(20, "     U-VALUE").at(34, "     U-VALUE").at(48, "     U-VALUE").at(62, "      AREA").at(74, "      AREA")
                     .at(86, "       AREA"),
                 Line().at(20, "Btu/h-ft2-F ").at(34, "Btu/h-ft2-F ").at(48, "Btu/h-ft2-F ").at(62, "ft2     ").at(74, "ft2     ")
                     .at(86, "ft2     "),
                 row("NORTH"), row("BUILDING")});
    EXPECT_EQ(p.lines, want);
}

namespace {
// Column captions in two rows of 8-character texts, to be read downwards: TASK over LIGHTS, SPACE
// over HEATING. TOTAL has no second row, so the last entry there is empty.
const char* const kCategories[2][13] = {
    {"  LIGHTS", "    TASK", "    MISC", "   SPACE", "   SPACE", "    HEAT", " PUMPS &", "    VENT", "  REFRIG", " HT PUMP",
     "  DOMEST", "     EXT", "   TOTAL"},
    {"        ", "  LIGHTS", "   EQUIP", " HEATING", " COOLING", "  REJECT", "     AUX", "    FANS", " DISPLAY", " SUPPLEM",
     " HOT WTR", "   USAGE", ""}};
// The second row stops after 12 columns, since its line ends with the last caption and has no
// blanks for the total. The gap widens the columns: none for the 8-wide fields of the energy
// summary, one blank for the 9-wide fields of the monthly page.
std::string captionRow(int row, const std::string& gap) {
    std::string s;
    for (int c = 0; c < (row == 0 ? 13 : 12); ++c) s += gap + kCategories[row][c];
    return s;
}
// Fixed-point fields written out by hand: each text is one field.
std::string fields(std::initializer_list<const char*> f) {
    std::string s;
    for (const char* x : f) s += x;
    return s;
}
}  // namespace

// The records hold Btu (Btu per ft2 for the values per area); the page
// prints MBtu (kBtu per ft2).
TEST(ReportLibrary, SiteEnergySummaryOfTwoMeters) {
    const std::int32_t k = 5;
    // The numbers in the calls are the printed MBtu; the factor 1.0e6 turns them into the Btu of
    // the record. The thirteenth is the meter's total: 10.5 + 2 + 3 + 40.2 + 1 + 12 + 0.5 = 69.2.
    auto meterLine = [&](const char* tag, const char* name, std::initializer_list<float> v) {
        Words w = cat({txt(tag, 1), txt(name, 4)});
        for (float x : v) w.push_back(R(x * 1.0e6f));
        return lineRec(k, 2, w);
    };
    const auto p = print({selectRec(k, 34), lineRec(k, 1, {}),
                          meterLine("EM1", "ELECTRICITY", {10.5f, 2.0f, 3.0f, 0.0f, 40.2f, 0.0f, 1.0f, 12.0f, 0.0f, 0.0f, 0.5f, 0.0f, 69.2f}),
                          meterLine("GM1", "NATURAL-GAS", {0.0f, 0.0f, 0.0f, 120.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 15.5f, 0.0f, 135.5f}),
                          lineRec(k, 3, {R(10.5e6f), R(2.0e6f), R(3.0e6f), R(120.0e6f), R(40.2e6f), R(0.0f), R(1.0e6f), R(12.0e6f), R(0.0f),
                                         R(0.0f), R(16.0e6f), R(0.0f), R(204.7e6f)}),
                          lineRec(k, 4, {R(204.7e6f), R(204.7e6f / 10000.0f), R(204.7e6f / 8000.0f), R(400.0e6f), R(40000.0f),
                                         R(50000.0f), R(2.5f), R(0.75f)}),
                          endRec(k)});
    EXPECT_EQ(p.status, 0);
    // A zero still fills its 8-character field, so a category without energy prints 0.0 and does
    // not go blank.
    const std::string z = "     0.0";
    const auto want = pageOf(
        "BEPS Building Energy Performance",
        {"", Line().at(23, captionRow(0, "")), Line().at(23, captionRow(1, "")), Line().at(2, "METER").at(7, "(MBTU)"),
         " " + std::string(125, '-'),
         Line().at(2, "EM1 ").at(7, pad("ELECTRICITY", 16)).at(23, fields({"    10.5", "     2.0", "     3.0", "     0.0", "    40.2",
                                                                          "     0.0", "     1.0", "    12.0", "     0.0", "     0.0",
                                                                          "     0.5", "     0.0", "    69.2"})),
         Line().at(2, "GM1 ").at(7, pad("NATURAL-GAS", 16)).at(23, z + z + z + "   120.0" + z + z + z + z + z + z + "    15.5" + z +
                                                                          "   135.5"),
         Line().at(23, [] {
             // Builds the rule over the totals: thirteen pieces of one blank and seven dashes, as
             // wide as the value fields.
             std::string s;
             for (int c = 0; c < 13; ++c) s += " -------";
             return s;
         }()),
         Line().at(7, "TOTAL").at(23, fields({"    10.5", "     2.0", "     3.0", "   120.0", "    40.2", "     0.0", "     1.0",
                                             "    12.0", "     0.0", "     0.0", "    16.0", "     0.0", "   204.7"})),
         "",
         Line().at(2, "TOTAL SITE ENERGY").at(30, "      204.70 MBTU").at(50, "      20.5 KBTU/SQFT-YR GROSS-AREA")
             .at(88, "      25.6 KBTU/SQFT-YR NET-AREA"),
         Line().at(2, "TOTAL SOURCE ENERGY").at(30, "      400.00 MBTU").at(50, "      40.0 KBTU/SQFT-YR GROSS-AREA")
             .at(88, "      50.0 KBTU/SQFT-YR NET-AREA"),
         " PERCENT OF HOURS ANY SYSTEM ZONE OUTSIDE OF THROTTLING RANGE =    2.50",
         " PERCENT OF HOURS ANY PLANT LOAD NOT SATISFIED                 =    0.75"});
    EXPECT_EQ(p.lines, want);
}

// The valued BEPS: the meters' valued energy is held in kBtu, the site energy
// valued by the category factors in Btu; both print in MBtu, the values per
// area in kBtu per ft2.
TEST(ReportLibrary, ValuedSiteEnergySummaryPrintsMBtu) {
    const std::int32_t k = 6;
    Words em = cat({txt("EM1", 1), txt("ELECTRICITY", 4)});
    // Index 4 is the fifth category, SPACE COOLING. 1250.0e3 kBtu divided by 1000 prints as 1250.0
    // MBtu, and the total added below is the same because the other categories are zero.
    for (int c = 0; c < 12; ++c) em.push_back(R(c == 4 ? 1250.0e3f : 0.0f));
    em.push_back(R(1250.0e3f));
    const auto p = print({selectRec(k, 95), lineRec(k, 1, {}), lineRec(k, 2, em),
                          lineRec(k, 4, {R(204.7e6f), R(204.7e6f / 10000.0f), R(204.7e6f / 8000.0f), R(1500.0e3f),
                                         R(1500.0e3f / 10000.0f), R(1500.0e3f / 8000.0f), R(2.5f), R(0.75f)}),
                          lineRec(k, 6, {R(42.0e3f)}), endRec(k)});
    EXPECT_EQ(p.status, 0);
    const std::string z = "     0.0";
    // Looks for a line anywhere in the listing. The test therefore fixes the text and columns of
    // four lines but not their order or the rest of the page.
    auto has = [&](const std::string& want) {
        return std::find(p.lines.begin(), p.lines.end(), want) != p.lines.end();
    };
    EXPECT_TRUE(has(Line().at(2, "EM1 ").at(7, pad("ELECTRICITY", 16)).at(23, z + z + z + z + "  1250.0" + z + z + z + z + z + z + z +
                                                                           "  1250.0")));
    EXPECT_TRUE(has(Line().at(2, "SITE ENERGY VALUED BY FACTORS").at(32, "      204.70 MBTU")
                        .at(50, "      20.5 KBTU/SQFT-YR GROSS-AREA").at(88, "      25.6 KBTU/SQFT-YR NET-AREA")));
    EXPECT_TRUE(has(Line().at(2, "TOTAL TDV ENERGY").at(32, "     1500.00 MBTU").at(50, "     150.0 KBTU/SQFT-YR GROSS-AREA")
                        .at(88, "     187.5 KBTU/SQFT-YR NET-AREA")));
    EXPECT_TRUE(has(Line().at(7, "CATEGORY 13 (NOT IN THE COLUMNS)").at(111, "            42.0")));
}

TEST(ReportLibrary, ElectricEndUseSummaryMonthUnderTheWritersTitle) {
    const std::int32_t k = 7;
    Words month = txt("JAN", 1);
    // Thirteen sums and peaks with the total last: 1000 + 500 + 2500 = 4000, and 5.5 + 2 + 20 =
    // 27.5.
    const float sums[13] = {1000, 0, 500, 0, 2500, 0, 0, 0, 0, 0, 0, 0, 4000};
    const float peaks[13] = {5.5f, 0, 2, 0, 20, 0, 0, 0, 0, 0, 0, 0, 27.5f};
    // The parts at the time of the peak have twelve values, with no total. The percentages below
    // are taken against the total peak of 27.5: 5 / 27.5 = 18.2 and 20 / 27.5 = 72.7.
    const float atPeak[12] = {5, 0, 2, 0, 20, 0, 0, 0, 0, 0, 0, 0};
    const float pct[12] = {18.2f, 0, 7.3f, 0, 72.7f, 0, 0, 0, 0, 0, 0, 0};
    for (float v : sums) month.push_back(R(v));
    for (float v : peaks) month.push_back(R(v));
    // Two words for the time of each column's peak, the total included, printed as 12/15.
    for (int c = 0; c < 13; ++c) {
        month.push_back(I(12));
        month.push_back(I(15));
    }
    for (float v : atPeak) month.push_back(R(v));
    for (float v : pct) month.push_back(R(v));
    // 1 word of month, 13 sums, 13 peaks, 26 words of peak times and two groups of 12 make 77. A
    // slip in the building above would shift later values into wrong fields, so the count is
    // checked before printing.
    ASSERT_EQ(month.size(), 77u);
    // The title's 36 characters, the last one a blank, fill its nine words exactly, so the
    // sub-title joins on with a single space between them.
    const auto p = print({selectRec(k, 67), titleRec(k, "PS-E Energy End-Use Summary for all ", "Electric Meters"),
                          lineRec(k, 1, {}), lineRec(k, 2, month), endRec(k)});
    EXPECT_EQ(p.status, 0);
    // Fields here are 9 characters wide: sums print without decimals, peaks with one. The two zero
    // texts keep that width.
    const std::string z0 = "       0.", z1 = "      0.0";
    std::string pairs;
    for (int c = 0; c < 13; ++c) pairs += "    12/15";
    const auto want = pageOf(
        "PS-E Energy End-Use Summary for all Electric Meters",
        {"", Line().at(15, captionRow(0, " ")), Line().at(15, captionRow(1, " ")), Line().at(2, "MONTH").at(7, "UNITS"),
         " " + std::string(129, '-'), "",
         Line().at(2, "JAN ").at(7, "KWH").at(15, "    1000." + z0 + "     500." + z0 + "    2500." + z0 + z0 + z0 + z0 + z0 + z0 +
                                                       z0 + "    4000."),
         Line().at(7, "MAX KW").at(15, "      5.5" + z1 + "      2.0" + z1 + "     20.0" + z1 + z1 + z1 + z1 + z1 + z1 + z1 +
                                              "     27.5"),
         Line().at(7, "DAY/HR").at(15, pairs),
         Line().at(7, "PEAK END").at(15, "      5.0" + z1 + "      2.0" + z1 + "     20.0" + z1 + z1 + z1 + z1 + z1 + z1 + z1),
         Line().at(7, "PEAK PCT").at(15, "     18.2" + z1 + "      7.3" + z1 + "     72.7" + z1 + z1 + z1 + z1 + z1 + z1 + z1)});
    EXPECT_EQ(p.lines, want);
}

// ---- every library number the engine writes ----

namespace {

// What the tests need to know of a library report: its title and, for format f, at perRepetition[f
// - 1], the number of values one line takes.
struct LibReport {
    std::string title;
    std::vector<std::int32_t> perRepetition;  // per format
};

// Reads HDRFIL.BIN from its container layout: four dictionary records, the
// index record, then the definitions as one word stream.
std::map<int, LibReport> readLibrary() {
    // The framed records: a byte count, the data, the byte count again.
    std::vector<Words> recs;
    {
        const std::string b = slurp(libraryFile());
        std::size_t at = 0;
        // A record needs at least its two counts, 8 bytes. The length is checked before the second
        // count is read, and a length past the end or two counts that differ stop the loop with
        // the records read so far.
        while (at + 8 <= b.size()) {
            std::uint32_t n = 0, tail = 0;
            std::memcpy(&n, b.data() + at, 4);
            if (at + 8 + n > b.size()) break;
            std::memcpy(&tail, b.data() + at + 4 + n, 4);
            if (tail != n) break;
            Words w(n / 4);
            if (n > 0) std::memcpy(w.data(), b.data() + at + 4, n);
            recs.push_back(std::move(w));
            at += 8 + n;
        }
    }
    std::map<int, LibReport> out;
    // The index is the fifth record. A file with fewer records gives an empty map, and the lookups
    // in the tests then fail on the first number.
    if (recs.size() < 5) return out;
    Words stream;
    // Joining the records lets a definition run on from one record into the next, since positions
    // in the index refer to the whole stream.
    for (std::size_t r = 5; r < recs.size(); ++r) stream.insert(stream.end(), recs[r].begin(), recs[r].end());
    const auto& index = recs[4];
    const int n = index[0].i();
    for (int k = 1; k <= n; ++k) {
        // Behind the leading count the index has a pair of words for each number: start and
        // length. Report 1 uses words 1 and 2, report 2 words 3 and 4, counted from 0.
        const std::int32_t first = index[static_cast<std::size_t>(2 * k - 1)].i(), len = index[static_cast<std::size_t>(2 * k)].i();
        // A length of zero marks a number without a report; it gets no entry in the map.
        if (len == 0) continue;
        // Start positions count from 1501, so a start of 1501 is the first word of the joined
        // stream.
        const std::size_t at = static_cast<std::size_t>(first - 1501);
        LibReport rep;
        // The title takes the first 20 words, 80 characters; the number of formats and the
        // distance to the first of them come next.
        rep.title = shownText(&stream[at], 20);
        const int nf = stream[at + 20].i();
        std::size_t pos = at + static_cast<std::size_t>(stream[at + 21].i());  // word 22 + 1, 0-based
        for (int f = 0; f < nf; ++f) {
            // A format begins with its length, which does not count the length word itself, hence
            // the step of L + 1: with L = 10 the next format begins 11 words on. The fourth word
            // is the number of values per repetition.
            const std::int32_t L = stream[pos].i();
            rep.perRepetition.push_back(stream[pos + 3].i());
            pos += static_cast<std::size_t>(L) + 1;
        }
        out[k] = rep;
    }
    return out;
}

// The library numbers that the two tests below go through. The printing test derives its keys from
// the position in this list, so the order may change freely, but a number should stand here once.
const std::vector<int> kEngineReports = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 32, 33, 37, 39, 40, 41, 42, 43,
                                         48, 49, 53, 21, 34, 95, 69, 67, 76, 77, 98, 99, 68, 96, 97, 44, 45, 47, 60, 61, 59, 83, 139, 141, 143, 13, 14, 15, 16, 17, 18, 19,
                                         131, 133, 134, 142, 135, 136};

}  // namespace

TEST(ReportLibrary, EveryReportNumberTheEngineWritesIsInTheLibrary) {
    const auto lib = readLibrary();
    for (int n : kEngineReports) {
        SCOPED_TRACE(n);
        // The assert has to come before the entry is used; it ends the test at the first number
        // that is missing, with the trace naming it.
        auto it = lib.find(n);
        ASSERT_NE(it, lib.end());
        // A title of blanks would still have its 80 characters, so the check asks for a character
        // that is not a blank.
        EXPECT_FALSE(it->second.title.find_first_not_of(' ') == std::string::npos);
        EXPECT_FALSE(it->second.perRepetition.empty());
    }
}

// Each format of each of those reports printed once with zero words in
// English and metric runs: the definition is fetched (FCHLIB) and every
// format text parses and takes its values without a report-step error.
TEST(ReportLibrary, EveryFormatOfTheEngineReportsPrints) {
    // Read once for both runs, because the number of values per format does not depend on the unit
    // system.
    const auto lib = readLibrary();
    for (bool metric : {false, true}) {
        // The selection records come first, as the programs write them.
        std::vector<Words> records;
        // Keys run 1, 2, 3 in list order for the selections and start again at 1 below, so the
        // lines of a report meet the selection made for it.
        std::int32_t key = 1;
        for (int n : kEngineReports) records.push_back(selectRec(key++, n));
        key = 1;
        for (int n : kEngineReports) {
            // at() throws for a number that is not in the map, which fails the test rather than
            // printing an empty report.
            const auto& rep = lib.at(n);
            for (std::size_t f = 0; f < rep.perRepetition.size(); ++f)
                records.push_back(lineRec(key, static_cast<std::int32_t>(f + 1), Words(static_cast<std::size_t>(rep.perRepetition[f]), I(0))));
            records.push_back(endRec(key));
            ++key;
        }
        const auto p = print(records, metric);
        EXPECT_EQ(p.status, 0) << metric;
        // Pages are counted by their " REPORT- " lines. A report may run over several pages, so
        // the count has a lower bound of one page per report and no upper one.
        int pages = 0;
        for (const auto& l : p.lines) {
            // A message line of the report step begins with " *** " or names "Report #"; one such
            // line means a format was not found or not accepted, even if the status stayed 0.
            EXPECT_NE(l.rfind(" *** ", 0), 0u) << l;
            EXPECT_EQ(l.find("Report #"), std::string::npos) << l;
            // The limit is 132 print columns and the carriage-control blank in front.
            EXPECT_LE(l.size(), 133u) << l;
            if (l.rfind(" REPORT- ", 0) == 0) ++pages;
        }
        EXPECT_GE(pages, static_cast<int>(kEngineReports.size()));
    }
}

TEST(ReportLibrary, DetailsOfASpaceUnderItsOwnHeading) {
    const std::int32_t k = 1001;
    const auto p = print({selectRec(k, 3), titleRec(k, "LV-C Details of Space", "OFFICE-1"),
                          lineRec(k, 1, cat({txt("OFFICE-1", 8), txt("FLOOR-1", 8)})),
                          lineRec(k, 2, {R(10.0f), R(20.0f), R(0.0f), R(90.0f), R(2.0f), R(8.0f), R(1000.0f), R(8000.0f)}),
                          lineRec(k, 3, cat({{I(5), I(3), I(1), I(1)}, txt("YES", 1), txt("NO", 1)})),
                          lineRec(k, 4, {I(4), I(3), I(1), I(0)}), lineRec(k, 5, {R(30.0f), R(72.0f)}),
                          spacingRec(k, 8), formatRec(k, 12),
                          lineRec(k, 13, cat({txt("IWALL-1", 8), {R(120.0f)}, txt("PARTITION", 8), {R(0.35f)}})), endRec(k)});
    EXPECT_EQ(p.status, 0);
    const auto want = pageOf(
        pad("LV-C Details of Space", 36) + "OFFICE-1",
        {"", Line().at(2, "SPACE " + pad("OFFICE-1", 32)).at(50, "FLOOR " + pad("FLOOR-1", 32)), "",
         Line().at(2, "ORIGIN  X     10.00").at(26, "Y     20.00").at(42, "Z      0.00").at(58, "AZIMUTH (DEG)   90.0")
             .at(84, "MULTIPLIER     2."),
         Line().at(2, "HEIGHT         8.00").at(26, "FLOOR AREA     1000.0").at(58, "VOLUME        8000.0")
             .at(96, "(ft      ,ft2     ,ft3     )"),
         "",
         Line().at(2, "SURFACES    5").at(26, "EXTERIOR WALLS    3").at(50, "INTERIOR WALLS    1").at(74, "UNDERGROUND    1")
             .at(94, "DAYLIGHTING YES ").at(114, "SUNSPACE NO  "),
         Line().at(2, "OPENINGS    4").at(26, "EXTERIOR WINDOWS    3").at(50, "DOORS    1").at(74, "INTERIOR WINDOWS    0"),
         Line().at(2, "FLOOR WEIGHT     30.0").at(26, "TEMPERATURE    72.0").at(50, "(lb/ft2  ,F       )"),
         // The interior-wall captions are a page heading: they stand under
         // the head of a following page, the wall line prints here.
         Line().at(2, pad("IWALL-1", 32)).at(36, "     120.0").at(50, pad("PARTITION", 32)).at(86, "       0.350")});
    EXPECT_EQ(p.lines, want);
}

// A metric run converts the values with unit codes and prints the metric labels.
TEST(ReportLibrary, SummaryOfSpacesInAMetricRun) {
    const std::int32_t k = 2;
    const auto p = print({selectRec(k, 2), lineRec(k, 1, {I(1), I(1), I(0)}), formatRec(k, 2),
                          lineRec(k, 3, cat({txt("OFFICE-1", 8), {R(2.0f)}, txt("EXT", 1), {R(90.0f), R(1.5f), R(10.0f), R(0.75f)},
                                             txt("AIR-CHANGE", 3), {R(0.5f), R(1000.0f), R(8000.0f)}})),
                          endRec(k)},
                         true);
    EXPECT_EQ(p.status, 0);
    const auto want = pageOf(
        "LV-B Summary of Spaces Occurring in the Project",
        {"", Line().at(2, "NUMBER OF SPACES     1").at(30, "EXTERIOR     1").at(50, "INTERIOR     0"), "",
         Line().at(2, "SPACE").at(35, "  MULT").at(43, "TYPE").at(48, "  AZIM").at(55, " LIGHTS").at(63, " PEOPLE")
             .at(71, "  EQUIP").at(80, "INFILTRATION").at(93, "    ACH").at(101, "      AREA").at(112, "     VOLUME"),
         Line().at(48, " (DEG)").at(55, "W/m2    ").at(71, "W/m2    ").at(80, "METHOD").at(101, "m2      ").at(112, "m3      "),
         " " + std::string(120, '-'),
         // 1.5 W/ft2 = 16.15 W/m2, 0.75 W/ft2 = 8.07 W/m2, 1000 ft2 = 92.9 m2, 8000 ft3 = 226.5 m3.
         Line().at(2, pad("OFFICE-1", 32)).at(35, "    2.").at(43, "EXT ").at(48, "   90.").at(55, "  16.15").at(63, "   10.0")
             .at(71, "   8.07").at(80, "AIR-CHANGE  ").at(93, "   0.50").at(101, "       93.").at(112, "       227.")});
    EXPECT_EQ(p.lines, want);
}

// Space peak loads are thousands of Btu/h: a metric run shows them in kW.
TEST(ReportLibrary, SpacePeakSumsInKilowattsInAMetricRun) {
    const std::int32_t k = 101;
    const auto p = print({selectRec(k, 32), lineRec(k, 4, cat({txt("SUM", 1), {R(100.0f), R(-50.0f)}})), endRec(k)}, true);
    EXPECT_EQ(p.status, 0);
    // 100 kBtu/h = 29.307 kW; -50 kBtu/h = -14.654 kW.
    EXPECT_EQ(p.lines, pageOf("LS-A Space Peak Loads Summary", {" SUM " + std::string(36, ' ') + "   29.307" + std::string(33, ' ') + "  -14.654"}));
}

TEST(ReportLibrary, PumpMonthLineWithItsLoadBins) {
    const std::int32_t k = 12;
    Words month = txt("JAN", 1);
    // Eleven bins with rising numbers and the hours of January, 31 x 24 = 744. As no two bins are
    // alike and the three groups start at 1, 20 and 300, a swapped bin or group shows on the page.
    auto bins = [&](int base) {
        for (int b = 0; b < 11; ++b) month.push_back(I(base + b));
        month.push_back(I(744));
    };
    // The records hold Btu and Btu/h; the page prints MBtu.
    month.push_back(R(12.5e6f));
    // Electricity is in kWh already and prints as it is, unlike the heat around it, which is
    // divided by 1.0e6.
    month.push_back(R(340.0f));
    bins(1);
    month.push_back(R(0.25e6f));
    month.push_back(R(7.5f));
    bins(20);
    // Two peak times of two words: 14/15 for the heat and 14/16 for the electricity. They differ
    // in the last word so that an exchange would be noticed.
    for (int v : {14, 15, 14, 16}) month.push_back(I(v));
    bins(300);
    // 1 + 2 + 12 + 2 + 12 + 4 + 12 = 45 words, with 12 for a group of bins and its hours.
    ASSERT_EQ(month.size(), 45u);
    const auto p = print({selectRec(k, 61), titleRec(k, "PS-H Loads and Energy Usage for ", "PUMP-1"), lineRec(k, 3, {}),
                          lineRec(k, 4, month), endRec(k)});
    EXPECT_EQ(p.status, 0);
    // Writes the bins as the page does, right-justified in fields of 7, so 20 becomes five blanks
    // and the number. The width matches the captions from 0-10 to HOURS.
    auto binText = [](int base) {
        std::string s;
        for (int b = 0; b < 11; ++b) {
            const std::string n = std::to_string(base + b);
            s += std::string(7 - n.size(), ' ') + n;
        }
        return s + "    744";
    };
    const auto want = pageOf(
        pad("PS-H Loads and Energy Usage for ", 36) + "PUMP-1",
        {"", Line().at(30, "   0-10  10-20  20-30  30-40  40-50  50-60  60-70  70-80  80-90 90-100   >100  HOURS"),
         Line().at(2, "MONTH").at(30, "--------------- HOURS IN EACH BIN, PERCENT OF RATED VALUE ---------------"), "",
         Line().at(2, "JAN ").at(8, "HEAT TO FLUID (MBTU)").at(30, "      12.500").at(46, "ELECTRIC (KWH)").at(62, "       340.0"),
         Line().at(8, "FLOW BINS").at(30, binText(1)),
         Line().at(8, "PEAK HEAT (MBTU/HR)").at(30, "       0.250").at(46, "PEAK ELEC (KW)").at(62, "        7.50"),
         Line().at(8, "SPEED BINS").at(30, binText(20)), Line().at(8, "TIME OF PEAK").at(30, "      14/ 15").at(62, "      14/ 16"),
         Line().at(8, "POWER BINS").at(30, binText(300))});
    EXPECT_EQ(p.lines, want);
}

// The PS-H pages of a suction group and of a compressor: attachments with
// their design values, captions, a month line and (the group) the line of
// hours with the suction above its control range.
namespace {

// A month or year line of 41 words: the name, four sums, the flow bins, four peaks, the power bins
// and four peak times of two words. Unlike the pump's record, the numbers are given in the units
// of the page, so 12.5 prints as 12.500. The lists need 4, 4 and 8 values for the later fields to
// stay in place.
Words psHMonth(const std::string& month, std::initializer_list<float> sums, std::initializer_list<float> peaks,
               std::initializer_list<int> times) {
    Words m = txt(month, 1);
    // Flow bins count from 1 and power bins from 20, which keeps the two groups apart on the page.
    // The hours are 744 for a year line as well.
    auto bins = [&](int base) {
        for (int b = 0; b < 11; ++b) m.push_back(I(base + b));
        m.push_back(I(744));
    };
    for (float v : sums) m.push_back(R(v));
    bins(1);
    for (float v : peaks) m.push_back(R(v));
    bins(20);
    for (int v : times) m.push_back(I(v));
    return m;
}

// The printed form of the bins that psHMonth writes for the same base, in fields of 7. A number
// must not have more than 7 digits, as the blanks are found by subtracting its length from 7.
std::string binLine(int base) {
    std::string s;
    for (int b = 0; b < 11; ++b) {
        const std::string n = std::to_string(base + b);
        s += std::string(7 - n.size(), ' ') + n;
    }
    return s + "    744";
}

const char* kBinCaption = "   0-10  10-20  20-30  30-40  40-50  50-60  60-70  70-80  80-90 90-100   >100  HOURS";

}  // namespace

// The page in record order: attachment captions, the attachments with design values, month
// captions, one month and the control-range line. The captions are formats 1 and 4, sent with no
// values.
TEST(ReportLibrary, SuctionGroupPageWithItsControlRangeLine) {
    const std::int32_t k = 21;
    const Words second = cat({txt("SUCT-1", 8), txt("COMP-1", 8), {R(0.125f), R(1200.0f), R(18.0f)}});
    const Words month = psHMonth("JAN", {12.5f, 9000, 3400, 50}, {0.25f, 1500, 90.5f, 2}, {14, 15, 14, 16, 3, 9, 1, 1});
    ASSERT_EQ(month.size(), 41u);
    // Tolerance, hours above the range, the largest excess, then month, day and hour of it and the
    // two outdoor temperatures. 7, 4 and 15 print as "  7/ 4  15H". Counts and dates must be
    // integer words and the rest reals, as the format reads them.
    const Words range = {R(0.1f), I(12), R(2.5f), I(7), I(4), I(15), R(95.0f), R(75.0f)};
    const auto p = print({selectRec(k, 133), titleRec(k, "PS-H Loads and Energy Usage for ", "LOW-TEMP"), lineRec(k, 1, {}),
                          lineRec(k, 2, second), lineRec(k, 4, {}), lineRec(k, 5, month), lineRec(k, 7, range), endRec(k)});
    EXPECT_EQ(p.status, 0);
    const auto want = pageOf(
        pad("PS-H Loads and Energy Usage for ", 36) + "LOW-TEMP",
        {"", Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE"),
         Line().at(2, pad("SUCT-1", 32)).at(40, pad("COMP-1", 32)),
         Line().at(2, "DESIGN LOAD (MBTU/HR)").at(23, "       0.125").at(40, "DESIGN FLOW (LB/HR)").at(59, "      1200.0")
             .at(75, "SUCTION TEMPERATURE (F)").at(98, "    18.0"),
         "", Line().at(31, "LOAD (MBTU)").at(58, "FLOW (LB)").at(76, "COMPRESSORS (KWH)").at(103, "AUXILIARY (KWH)"),
         Line().at(33, "(MBTU/HR)").at(60, "(LB/HR)").at(86, "(KW)").at(111, "(KW)"),
         Line().at(2, "MONTH").at(30, kBinCaption), "",
         Line().at(2, "JAN ").at(8, "SUM").at(30, "      12.500").at(55, "      9000.0").at(80, "     3400.00").at(105, "       50.00"),
         Line().at(8, "FLOW BINS").at(30, binLine(1)),
         Line().at(8, "PEAK").at(30, "       0.250").at(55, "      1500.0").at(80, "       90.50").at(105, "        2.00"),
         Line().at(8, "POWER BINS").at(30, binLine(20)),
         Line().at(8, "TIME OF PEAK").at(30, "      14/ 15").at(55, "      14/ 16").at(80, "       3/  9").at(105, "       1/  1"),
         "", Line().at(2, "SUCTION ABOVE CONTROL RANGE (F)  TOLERANCE").at(44, "   0.100").at(54, "HOURS").at(59, "    12")
             .at(66, "LARGEST").at(73, "      2.50").at(85, "ON").at(87, "  7/ 4  15H").at(100, "DRY-BULB").at(108, "  95.0")
             .at(116, "WET-BULB").at(124, "  75.0")});
    EXPECT_EQ(p.lines, want);
}

// The attachment line of a compressor takes five design values where the suction group's takes
// three, so the same format number 2 has another layout in library report 131. The page ends after
// it, which shows that captions and months appear just when their records are written.
TEST(ReportLibrary, CompressorPageWithItsDesignPoint) {
    const std::int32_t k = 22;
    const Words second =
        cat({txt("LOW-TEMP", 8), txt("DISCHARGE", 8), {R(1400.0f), R(35.25f), R(20.0f), R(5.5f), R(100.0f)}});
    const auto p = print({selectRec(k, 131), titleRec(k, "PS-H Loads and Energy Usage for ", "COMP-1"), lineRec(k, 1, {}),
                          lineRec(k, 2, second), endRec(k)});
    EXPECT_EQ(p.status, 0);
    const auto want = pageOf(
        pad("PS-H Loads and Energy Usage for ", 36) + "COMP-1",
        {"", Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE"),
         Line().at(2, pad("LOW-TEMP", 32)).at(40, pad("DISCHARGE", 32)),
         Line().at(2, "DESIGN FLOW (LB/HR)").at(21, "      1400.0").at(36, "DESIGN POWER (KW)").at(53, "     35.25")
             .at(66, "SUCTION T (F)").at(79, "   20.0").at(88, "SUPERHEAT (F)").at(101, "   5.5")
             .at(108, "CONDENSING T (F)").at(124, "  100.0")});
    EXPECT_EQ(p.lines, want);
}

// The whole compressor page: a further attachment, the captions, a month and
// the year, each value in its field as the page's formats place it (worked
// by hand: F12.3, F12.1, F12.2, F12.2 right-justified from columns 30, 55,
// 80, 105; the peak times I8 '/' I3).
TEST(ReportLibrary, CompressorPageWithAFurtherAttachmentAMonthAndTheYear) {
    const std::int32_t k = 23;
    const Words second =
        cat({txt("LOW-TEMP", 8), txt("DISCHARGE", 8), {R(1400.0f), R(35.25f), R(20.0f), R(5.5f), R(100.0f)}});
    // A further attachment has the two names and no design values, so it needs format 3 and not
    // the longer format 2.
    const Words further = cat({txt("AUX-1", 8), txt("ELEC", 8)});
    const Words month = psHMonth("JAN", {0.875f, 4200, 310.25f, 12}, {0.05f, 400, 21.5f, 1}, {7, 14, 7, 15, 8, 16, 1, 1});
    // The year has the same 41 words as a month but goes out through format 6. Its page block is
    // expected in the same columns.
    const Words year = psHMonth("YEAR", {10.5f, 50400, 3723, 144}, {0.25f, 1500, 90.5f, 2}, {14, 15, 14, 16, 3, 9, 1, 1});
    const auto p = print({selectRec(k, 131), titleRec(k, "PS-H Loads and Energy Usage for ", "COMP-1"), lineRec(k, 1, {}),
                          lineRec(k, 2, second), lineRec(k, 3, further), lineRec(k, 4, {}), lineRec(k, 5, month),
                          lineRec(k, 6, year), endRec(k)});
    EXPECT_EQ(p.status, 0);
    // The six printed lines of a month or year, starting with the blank one. The bins are not
    // parameters, because psHMonth gives both periods the same counts.
    auto block = [](const char* m, const char* s1, const char* s2, const char* s3, const char* s4, const char* p1,
                    const char* p2, const char* p3, const char* p4, const char* t1, const char* t2, const char* t3,
                    const char* t4) {
        return std::vector<std::string>{
            "", Line().at(2, m).at(8, "SUM").at(30, s1).at(55, s2).at(80, s3).at(105, s4),
            Line().at(8, "FLOW BINS").at(30, binLine(1)),
            Line().at(8, "PEAK").at(30, p1).at(55, p2).at(80, p3).at(105, p4),
            Line().at(8, "POWER BINS").at(30, binLine(20)),
            Line().at(8, "TIME OF PEAK").at(30, t1).at(55, t2).at(80, t3).at(105, t4)};
    };
    std::vector<std::string> lines = {
        "", Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE"),
        Line().at(2, pad("LOW-TEMP", 32)).at(40, pad("DISCHARGE", 32)),
        Line().at(2, "DESIGN FLOW (LB/HR)").at(21, "      1400.0").at(36, "DESIGN POWER (KW)").at(53, "     35.25")
            .at(66, "SUCTION T (F)").at(79, "   20.0").at(88, "SUPERHEAT (F)").at(101, "   5.5")
            .at(108, "CONDENSING T (F)").at(124, "  100.0"),
        Line().at(2, pad("AUX-1", 32)).at(40, pad("ELEC", 32)),
        "", Line().at(31, "LOAD (MBTU)").at(58, "FLOW (LB)").at(79, "ELECTRIC (KWH)").at(103, "AUXILIARY (KWH)"),
        Line().at(33, "(MBTU/HR)").at(60, "(LB/HR)").at(86, "(KW)").at(111, "(KW)"),
        Line().at(2, "MONTH").at(30, kBinCaption)};
    // The fields are written out at full width: 0.875 as F12.3 is "       0.875" and 310.25 as
    // F12.2 is "      310.25". The name has its four characters, blank included.
    for (const auto& l : block("JAN ", "       0.875", "      4200.0", "      310.25", "       12.00", "       0.050",
                               "       400.0", "       21.50", "        1.00", "       7/ 14", "       7/ 15",
                               "       8/ 16", "       1/  1"))
        lines.push_back(l);
    for (const auto& l : block("YEAR", "      10.500", "     50400.0", "     3723.00", "      144.00", "       0.250",
                               "      1500.0", "       90.50", "        2.00", "      14/ 15", "      14/ 16",
                               "       3/  9", "       1/  1"))
        lines.push_back(l);
    // The head is joined by hand here, because pageOf takes a braced list and these lines were
    // collected in a vector.
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "COMP-1", false);
    want.insert(want.end(), lines.begin(), lines.end());
    EXPECT_EQ(p.lines, want);
}
