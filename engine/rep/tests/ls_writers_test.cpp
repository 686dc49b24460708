// The loads summary writers LS-A .. LS-L: the records they append to the
// report file from fixture peak tables and accumulators, checked word by
// word against values worked out by hand, and pages printed through the
// report generator with the library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/lds/ls_accumulate.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Without the environment variable the library is looked for in the working directory. The path is
// returned unchecked, so the tests that print first assert that it exists.
std::filesystem::path libraryFile() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}

// Btu/h to kW: the unit factor of CONST word 12 in a metric conversion.
constexpr float kU = 0.00029307107f;
// Start words of the three space records in the work array, 400 words apart. Writers receive them
// as the list `spaces`, and a space's 1-based place in that list is the serial that ends up in its
// record key: CORE is second, so its LS-H key is 110002.
constexpr std::int32_t kSpace1 = 1000, kSpace2 = 1400, kSpace3 = 1800;

// `from` is the raw word index in the record, not a value number. Value k of a line record sits at
// word 4 + k, so text that starts at value 1 is read from word 5. Each word adds its four
// characters, blanks included, which is why expected strings are padded to multiples of four.
std::string text(const Words& w, std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += w[from + k].txt();
    return s;
}

// A run with three spaces in the work array, the month names, the unit
// factor and the report file open for the writers.
struct LsRun {
    RunFixture f;
    std::vector<std::int32_t> spaces{kSpace1, kSpace2, kSpace3};
    LsRun() {
        // The twelve month names lie one per word, so month m (1-based) is at kMonthNames + m - 1.
        // The expected "MAR " or "JUN " of the month lines comes from here.
        for (int m = 0; m < 12; ++m) f.rs.sim.time.setTxt(time_::kMonthNames + m, 1, std::string(time_::kMonthNameTexts[static_cast<std::size_t>(m)]));
        f.rs.lds.const_.setTxt(const_::kBlanks, 1, "    ");
        f.rs.lds.const_.setR(const_::kUnitFactor, kU);
        // These twelve characters fill words 24-26 and come back as the last three words of each
        // heading record. Tests that compare printed pages blank them again.
        f.rs.lds.hreps.setTxt(24, 3, "PERIOD TEXT ");
        // The values are picked for the checks further down: multipliers 2 and 3 make the first
        // space count six times in the sums, 535 less 460 is 75 F, and CORE alone has the
        // daylighting flag set.
        space(kSpace1, "OFFICE-1", 2, 3, 1000, 8000, 535, 0);
        space(kSpace2, "CORE", 1, 1, 500, 4500, 530, 1);
        space(kSpace3, "STORE", 1, 1, 0, 0, 525, 0);
        // One period, and it is the current one, so by default a run is in its last period. The
        // LS-H test changes both words to see what happens between periods.
        f.rs.sim.irunpd.setI(irunpd::kCount, 1);
        f.rs.sim.irunpd.setI(irunpd::kCurrent, 1);
        openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp", fortio::Status::Replace);
    }
    void space(std::int32_t at, const std::string& name, float mult, float floorMult, float area, float volume, float tempR,
               std::int32_t daylit) {
        // The name takes eight words of four characters. The length test keeps substr from being
        // called beyond the end of the name, where it would throw: for CORE, word 0 gets the four
        // letters and words 1-7 the empty text.
        for (int k = 0; k < 8; ++k)
            f.rs.aa.w(at + k).setTxt(k * 4 < static_cast<int>(name.size()) ? name.substr(static_cast<std::size_t>(k) * 4, 4) : "");
        f.rs.aa.setR(at + ldsrec::space::kMultiplier, mult);
        f.rs.aa.setR(at + ldsrec::space::kFloorMultiplier, floorMult);
        f.rs.aa.setR(at + ldsrec::space::kFloorArea, area);
        f.rs.aa.setR(at + ldsrec::space::kVolume, volume);
        f.rs.aa.setR(at + ldsrec::space::kTemperatures, tempR);
        f.rs.aa.setI(at + ldsrec::space::kDaylighting, daylit);
    }
    // The unit is closed before the file is read back, so that all written records are in it, and
    // then reopened with Replace, which empties it. A second call therefore returns just the
    // records written since the first; the LS-L test uses this to look at the headings apart from
    // the later lines.
    std::vector<Words> records() {
        f.rs.io.close(f.rs.unitOf(files::kReport));
        auto r = readRecords(f.dir / "R.lrp");
        openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp", fortio::Status::Replace);
        return r;
    }
};

// Record r: word 0 N, 1 key, 2 type, 3.. the rest.
std::int32_t keyOf(const Words& r) { return r[1].i(); }
// Types met in these tests: 6 heading, 4 format, 3 spacing, 1 line with values, 7 end of the
// report.
std::int32_t typeOf(const Words& r) { return r[2].i(); }
// Gives a format line number for type 1 records only. In the other types word 3 holds something
// else, such as the title's first characters in a heading.
std::int32_t lineOf(const Words& r) { return r[3].i(); }
float val(const Words& r, std::size_t k) { return r[4 + k].r(); }  // value k (1-based) of a line
// Index 0 reads word 4, the count of values in the line, so ival(r, 0) is the number of values and
// ival(r, 1) the first of them.
std::int32_t ival(const Words& r, std::size_t k) { return r[4 + k].i(); }

// Every record framed right (N = words after N), one key, closed by type 7.
void expectWellFormed(const std::vector<Words>& recs) {
    // Balance of headings against ends for each key. Reports may interleave, as LS-E does when it
    // writes all its headings before the first month line, so the balance is kept per key and
    // tested after the last record.
    std::map<std::int32_t, int> open;
    for (const auto& r : recs) {
        // Guards the reads of words 0 to 2 below. A failure here leaves this helper but not the
        // calling test, which goes on with its own checks.
        ASSERT_GE(r.size(), 3u);
        EXPECT_EQ(r[0].i(), static_cast<std::int32_t>(r.size() - 1));
        if (typeOf(r) == 1) {
            // Five words come before the values: N, key, type, line number and count. A line of 28
            // values is thus 33 words long, with N = 32 and a count of 28.
            EXPECT_EQ(r[4].i(), static_cast<std::int32_t>(r.size() - 5));
        }
        if (typeOf(r) == 6) {
            // 23 words are N, key and type, then 9 words of title (from word 3), 8 of subtitle
            // (from word 12) and 3 of period text (from word 20).
            EXPECT_EQ(r.size(), 23u);
            ++open[keyOf(r)];
        }
        if (typeOf(r) == 7) --open[keyOf(r)];
    }
    for (const auto& kv : open) EXPECT_EQ(kv.second, 0) << "key " << kv.first;
}

// One row of kPeakRow words per space, all zero. The writers take a zero peak as no peak and a
// zero time as no time, so a test needs to fill in only the words it is about.
std::vector<float> peakTable(std::size_t n) { return std::vector<float>(n * lsrep::kPeakRow, 0.0f); }
// The space index counts from 0 but the word number k from 1, the numbering used in the rest of
// these tests. Word 6 of the first space is therefore element 5 of the vector.
float& word(std::vector<float>& t, std::size_t space, int k) { return t[space * lsrep::kPeakRow + static_cast<std::size_t>(k - 1)]; }

// Month, day and hour in one number: July 21, hour 15 is 7 x 1024 + 21 x 32 + 15 = 7855. Days up
// to 31 and hours up to 24 both stay below 32, so the parts do not overlap, and the largest value,
// 13304, is held exactly by a float.
constexpr std::int32_t packed(int m, int d, int h) { return m * 1024 + d * 32 + h; }

}  // namespace

TEST(LoadsSummaryWriters, PassTwoOnlyForTheWeatherPassOfAMixedRun) {
    LsRun run;
    struct Case {
        std::int32_t designDays, periods, countdown, pass;
    };
    // Pass 2 needs all three conditions at once. The first case has two design days in three
    // periods and a countdown of 0, which leaves one period for weather. The others each break one
    // condition: the countdown still runs, there are no design days, or the design days use up
    // both periods.
    for (const Case& c : {Case{2, 3, 0, 2}, Case{2, 3, 1, 1}, Case{0, 1, 0, 1}, Case{2, 2, 0, 1}}) {
        run.f.rs.sim.irunpd.setI(irunpd::kCount, c.periods);
        // The number of periods and the countdown reach lsPass through the run state, while the
        // design days are an argument, so both words have to be set anew for each case.
        run.f.rs.lds.clcflg.setI(clcflg::kDesignDayCountdown, c.countdown);
        EXPECT_EQ(lsPass(run.f.rs, c.designDays), c.pass) << c.designDays << " " << c.periods << " " << c.countdown;
    }
}

TEST(LoadsSummaryWriters, SpacePeakSummaryRecords) {
    LsRun run;
    auto t = peakTable(3);
    // Words 6, 8, 9 and 10 are the cooling peak, its packed time and its two temperatures; words
    // 1, 3, 4 and 5 are the same for heating, with the load negative. Peaks are in Btu/h and
    // printed in thousands, so 12345 becomes 12.345.
    word(t, 0, 6) = 12345;
    word(t, 0, 8) = packed(7, 21, 15);
    word(t, 0, 9) = 95;
    word(t, 0, 10) = 75;
    word(t, 0, 1) = -23456;
    word(t, 0, 3) = packed(1, 15, 6);
    word(t, 0, 4) = -5;
    word(t, 0, 5) = -6;
    // The second space gets a cooling peak and nothing else, which leaves its heating time at 0
    // and tests the blank time words.
    word(t, 1, 6) = 5000;
    auto& b = run.f.rs.lds.bldpk;
    // The building's cooling peak is held in two parts that the writer adds: (10000 + 2000) / 1000
    // gives the 12.0 expected on the building line. The heating peak is the single word 11.
    b.setR(25, 10000);
    b.setR(26, 2000);
    b.setR(11, -30000);
    b.setR(8, static_cast<float>(packed(7, 21, 16)));
    b.setR(3, static_cast<float>(packed(1, 15, 7)));
    // The pass, 2 here, ends up as the last digit of the key: 102, where pass 1 would give 101.
    // The other building-wide reports number their keys likewise, 202 for LS-C and 301 for LS-D.
    RLSA(run.f.rs, 2, run.spaces, t);
    const auto recs = run.records();
    expectWellFormed(recs);
    // heading, format, 3 x (spacing, line 2), line 3, 4, 5, end
    ASSERT_EQ(recs.size(), 2u + 6u + 4u);
    for (const auto& r : recs) EXPECT_EQ(keyOf(r), 102);
    EXPECT_EQ(typeOf(recs[0]), 6);
    EXPECT_EQ(text(recs[0], 3, 9), pad("LS-A Space Peak Loads Summary", 36));
    // The subtitle is blank because this page covers all spaces; reports written per space put the
    // space name there.
    EXPECT_EQ(text(recs[0], 12, 8), std::string(32, ' '));
    EXPECT_EQ(text(recs[0], 20, 3), "PERIOD TEXT ");
    EXPECT_EQ(typeOf(recs[1]), 4);
    EXPECT_EQ(recs[1][3].i(), 1);
    EXPECT_EQ(recs[1][4].i(), 0);
    EXPECT_EQ(typeOf(recs[2]), 3);
    EXPECT_EQ(recs[2][3].i(), 8);
    const Words& s1 = recs[3];
    EXPECT_EQ(lineOf(s1), 2);
    // The 28 values are 8 words of name, 2 multipliers, then cooling and heating with 9 each: the
    // load, 6 words of time and 2 temperatures. Cooling starts at value 11 and heating at value
    // 20.
    EXPECT_EQ(ival(s1, 0), 28);
    EXPECT_EQ(text(s1, 5, 8), pad("OFFICE-1", 32));
    EXPECT_EQ(val(s1, 9), 2.0f);
    EXPECT_EQ(val(s1, 10), 3.0f);
    EXPECT_FLOAT_EQ(val(s1, 11), 12.345f);
    // The time takes six words: month, tens and units of the day, tens and units of the hour, and
    // AM or PM, with each digit alone in its word. Hour 15 becomes 3 PM and its missing tens digit
    // a blank word.
    EXPECT_EQ(text(s1, 16, 6), "JUL 2   1   " "    3   PM  ");
    EXPECT_EQ(val(s1, 18), 95.0f);
    EXPECT_EQ(val(s1, 19), 75.0f);
    EXPECT_FLOAT_EQ(val(s1, 20), -23.456f);
    EXPECT_EQ(text(s1, 25, 6), "JAN 1   5       6   AM  ");
    EXPECT_EQ(val(s1, 27), -5.0f);
    EXPECT_EQ(val(s1, 28), -6.0f);
    // A space without a heating peak: time 0 gives blank words.
    EXPECT_EQ(text(recs[5], 25, 6), std::string(24, ' '));
    EXPECT_EQ(lineOf(recs[8]), 3);
    EXPECT_EQ(ival(recs[8], 0), 0);
    const Words& sum = recs[9];
    EXPECT_EQ(lineOf(sum), 4);
    EXPECT_EQ(text(sum, 5, 1), "SUM ");
    // 12.345 x 2 x 3 + 5.0 x 1 x 1, and -23.456 x 6.
    EXPECT_NEAR(val(sum, 2), 79.07f, 1e-4f);
    EXPECT_NEAR(val(sum, 3), -140.736f, 1e-4f);
    const Words& bp = recs[10];
    EXPECT_EQ(lineOf(bp), 5);
    // Four words of label and two groups of nine make 22 values, so heating starts at value 5 + 9
    // = 14.
    EXPECT_EQ(ival(bp, 0), 22);
    EXPECT_EQ(text(bp, 5, 4), "BUILDING PEAK   ");
    EXPECT_FLOAT_EQ(val(bp, 5), 12.0f);
    EXPECT_EQ(text(bp, 10, 6), "JUL 2   1       4   PM  ");
    EXPECT_FLOAT_EQ(val(bp, 14), -30.0f);
    EXPECT_EQ(typeOf(recs[11]), 7);
}

TEST(LoadsSummaryWriters, PeakConditionLinesFollowWhichPeaksExist) {
    struct Case {
        float cool, heat;
        std::vector<std::int32_t> lines;
        std::vector<std::int32_t> counts;
    };
    // Each case lists the line numbers expected and the value count of each line. The counts are
    // label words plus numbers: with both peaks a temperature line has 4 + 4 = 8, with one peak 4
    // + 2 = 6, and with none just the 4 label words. The later lines have 6 label words, hence 10,
    // 8 or 6.
    const std::vector<Case> cases = {
        {0, 0, {3, 4, 8, 8, 37, 37, 37, 9}, {0, 12, 4, 4, 6, 6, 6, 0}},
        {1000, -2000, {3, 4, 5, 5, 34, 40, 43, 9}, {0, 12, 8, 8, 10, 10, 8, 0}},
        {0, -2000, {3, 4, 6, 6, 35, 41, 44, 9}, {0, 12, 6, 6, 8, 8, 7, 0}},
        {1000, 0, {3, 4, 7, 7, 36, 42, 45, 9}, {0, 12, 6, 6, 8, 8, 7, 0}},
    };
    for (const Case& c : cases) {
        LsRun run;
        std::vector<float> r(lsrep::kPeakRow, 0.0f);
        // Words 25 and 11 alone decide which set of lines is written. The conditions below are
        // filled in for all four cases, so a case without a peak shows that they are then left
        // out.
        r[25 - 1] = c.cool;
        r[11 - 1] = c.heat;
        r[9 - 1] = 95.4f;     // cooling dry-bulb: 95 F, 35 C
        r[10 - 1] = 74.5f;    // 75 F (half away from zero), 23.61 C -> 24
        // Celsius is worked out from the unrounded Fahrenheit value. (-4.5 - 32) / 1.8 = -20.28
        // rounds to -20, whereas starting from the printed -5 would give -20.56 and so -21.
        r[4 - 1] = -4.5f;     // -5 F, -20.28 C -> -20
        r[5 - 1] = -6.0f;     // -6 F, -21.11 C -> -21
        // The second figure comes from 250.6 and not from the printed 251, which would lead to 791
        // instead of 790.
        r[55 - 1] = 250.6f;   // 251 and trunc(790.02) = 790
        r[51 - 1] = 40.0f;    // 40 and trunc(126.099) = 126
        r[57 - 1] = 10.0f;    // 10 mph = 5.1444 m/s
        r[53 - 1] = 20.0f;
        r[56 - 1] = 2.5f;     // cloud 3
        r[52 - 1] = 9.4f;     // cloud 9
        // Called directly, this writes just the block of lines without a heading or an end record,
        // so the records are not put through expectWellFormed.
        RLSBH(run.f.rs, 7, r);
        const auto recs = run.records();
        // Stops the test on a wrong number of records, since the loop and the fixed indices below
        // would otherwise read past the end.
        ASSERT_EQ(recs.size(), c.lines.size());
        for (std::size_t k = 0; k < recs.size(); ++k) {
            EXPECT_EQ(lineOf(recs[k]), c.lines[k]) << c.cool << " " << c.heat << " record " << k;
            EXPECT_EQ(ival(recs[k], 0), c.counts[k]) << c.cool << " " << c.heat << " record " << k;
        }
        if (c.cool != 0 && c.heat != 0) {
            EXPECT_EQ(text(recs[2], 5, 4), pad("DRY-BULB TEMP", 16));
            // With both peaks the cooling pair comes first, F then C, and the heating pair after
            // it, as values 5-6 and 7-8 behind the four label words.
            EXPECT_EQ(ival(recs[2], 5), 95);
            EXPECT_EQ(ival(recs[2], 6), 35);
            EXPECT_EQ(ival(recs[2], 7), -5);
            EXPECT_EQ(ival(recs[2], 8), -20);
            EXPECT_EQ(ival(recs[3], 5), 75);
            EXPECT_EQ(ival(recs[3], 6), 24);
            EXPECT_EQ(ival(recs[3], 7), -6);
            EXPECT_EQ(ival(recs[3], 8), -21);
            EXPECT_EQ(text(recs[4], 5, 6), "TOT HORIZONTAL SOLAR RAD");
            EXPECT_EQ(ival(recs[4], 7), 251);
            EXPECT_EQ(ival(recs[4], 8), 790);
            EXPECT_EQ(ival(recs[4], 9), 40);
            EXPECT_EQ(ival(recs[4], 10), 126);
            EXPECT_FLOAT_EQ(val(recs[5], 7), 10.0f);
            EXPECT_FLOAT_EQ(val(recs[5], 8), 5.1444f);
            EXPECT_FLOAT_EQ(val(recs[5], 9), 20.0f);
            EXPECT_FLOAT_EQ(val(recs[5], 10), 10.2888f);
            EXPECT_EQ(ival(recs[6], 7), 3);
            EXPECT_EQ(ival(recs[6], 8), 9);
        }
        if (c.cool == 0 && c.heat != 0) {
            // With heating alone its values move up into the places cooling had, so value 5 is now
            // -5 and the single cloud value is the 9 of word 52.
            EXPECT_EQ(ival(recs[2], 5), -5);
            EXPECT_EQ(ival(recs[2], 6), -20);
            EXPECT_EQ(ival(recs[6], 7), 9);
        }
        if (c.cool != 0 && c.heat == 0) {
            EXPECT_EQ(ival(recs[2], 5), 95);
            EXPECT_EQ(ival(recs[6], 7), 3);
        }
    }
}

TEST(LoadsSummaryWriters, ComponentTableAndTotalsPerArea) {
    LsRun run;
    std::vector<float> r(lsrep::kPeakRow, 0.0f);
    // A(1) is word 25 and B(1) word 11, the same two words that tell whether the peaks exist. A
    // distinct multiple for each component shows up any mix-up of columns: A(12) is 1200, A(13)
    // 1300 and B(12) -120.
    for (int i = 1; i <= 16; ++i) r[static_cast<std::size_t>(24 + i - 1)] = 100.0f * static_cast<float>(i);   // A(i) = 100 i
    for (int i = 1; i <= 12; ++i) r[static_cast<std::size_t>(10 + i - 1)] = -10.0f * static_cast<float>(i);   // B(i) = -10 i
    RLSBS(run.f.rs, 9, r, 1000.0f);
    const auto recs = run.records();
    const std::vector<std::int32_t> order = {10, 11, 12, 13, 33, 14, 15, 16, 17, 18, 19, 20, 21, 22, 46, 23, 24,
                                             25, 26, 27, 28, 29, 30, 38, 39, 26, 25};
    ASSERT_EQ(recs.size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(lineOf(recs[k]), order[k]);
    const float u = kU;
    // Line 16: A(12), A(13), B(12).
    EXPECT_FLOAT_EQ(val(recs[7], 1), 1.2f);
    // Each load is given twice, in thousands of Btu/h and then in kW. 1200 Btu/h is 1.2 and 1200 x
    // 0.00029307 = 0.3517 kW.
    EXPECT_FLOAT_EQ(val(recs[7], 2), 1200.0f * u);
    EXPECT_FLOAT_EQ(val(recs[7], 3), 1.3f);
    EXPECT_FLOAT_EQ(val(recs[7], 4), 1300.0f * u);
    EXPECT_FLOAT_EQ(val(recs[7], 5), -0.12f);
    // Line 33: A(9), no latent part, B(9).
    EXPECT_FLOAT_EQ(val(recs[4], 1), 0.9f);
    EXPECT_EQ(val(recs[4], 3), 0.0f);
    EXPECT_FLOAT_EQ(val(recs[4], 5), -0.09f);
    // Cs = 100 x 78 / 1000 = 7.8, Cl = 100 x (13+14+15+16) / 1000 = 5.8, H = -10 x 78 / 1000 = -0.78.
    const Words& tot = recs[13];
    EXPECT_FLOAT_EQ(val(tot, 1), 7.8f);
    EXPECT_FLOAT_EQ(val(tot, 2), 7800.0f * u);
    EXPECT_FLOAT_EQ(val(tot, 3), 5.8f);
    EXPECT_FLOAT_EQ(val(tot, 5), -0.78f);
    const Words& area = recs[14];
    // The floor area is 1000 ft2, so 7.8 thousand Btu/h becomes 0.0078 per ft2. The metric value
    // is in kW per m2: 7.8 x 0.00029307 / 0.092903 = 0.0246.
    EXPECT_FLOAT_EQ(val(area, 1), 0.0078f);
    EXPECT_NEAR(val(area, 2), 7.8f * u / 0.092903f, 1e-3f);
    const Words& sum = recs[15];
    // Sensible and latent cooling together: 7.8 + 5.8 = 13.6.
    EXPECT_FLOAT_EQ(val(sum, 1), 13.6f);
    EXPECT_FLOAT_EQ(val(sum, 3), -0.78f);
    const Words& per = recs[16];
    EXPECT_FLOAT_EQ(val(per, 1), 13.6f);                       // Btu/h per ft2
    EXPECT_NEAR(val(per, 2), 13600.0f * u / 0.092903f, 1e-3f);   // W per m2: 13.6 x 3.1546
    // Heating per area is printed without its sign: the total is -0.78 on the line before, and 780
    // Btu/h over 1000 ft2 gives +0.78 here.
    EXPECT_FLOAT_EQ(val(per, 3), 0.78f);
    EXPECT_NEAR(val(per, 4), 780.0f * u / 0.092903f, 1e-3f);
    EXPECT_NEAR(val(per, 2), 42.9025f, 1e-3f);
}

TEST(LoadsSummaryWriters, ZeroFloorAreaGivesZerosPerArea) {
    LsRun run;
    std::vector<float> r(lsrep::kPeakRow, 0.0f);
    r[25 - 1] = 1000;
    r[11 - 1] = -500;
    RLSBS(run.f.rs, 9, r, 0.0f);
    const auto recs = run.records();
    for (std::size_t k : {14u, 16u}) {
        for (std::size_t v = 1; v <= static_cast<std::size_t>(ival(recs[k], 0)); ++v) {
            EXPECT_EQ(val(recs[k], v), 0.0f) << "line " << lineOf(recs[k]) << " value " << v;
            EXPECT_FALSE(std::isnan(val(recs[k], v)));
        }
    }
}

TEST(LoadsSummaryWriters, SpacePeakComponentsPerSpaceAndBuilding) {
    LsRun run;
    auto t = peakTable(3);
    // The peak table is all zeros. This test is about the headings and the room data, which come
    // from the space records and not from the table.
    RLSB(run.f.rs, 1, run.spaces, t);
    run.f.rs.lds.bldva.setR(bldva::kConditionedArea, 1500);
    run.f.rs.lds.bldva.setR(bldva::kVolume, 12500);
    // Each label has a metric and an English text. The units switch is not set in this test, and
    // the English ones, ft2 and ft3, are expected in the LS-C line.
    setLabel(run.f.rs, 9, "m2", "ft2");
    setLabel(run.f.rs, 10, "m3", "ft3");
    RLSC(run.f.rs, 2);
    const auto recs = run.records();
    expectWellFormed(recs);
    std::vector<std::int32_t> headings;
    for (const auto& r : recs)
        if (typeOf(r) == 6) headings.push_back(keyOf(r));
    // LS-B makes a report per space, with the key 20 x 10000 + serial, and LS-C one for the
    // building with 2 x 100 + pass. The leading parts 20 and 2 keep the two apart.
    EXPECT_EQ(headings, (std::vector<std::int32_t>{200001, 200002, 200003, 202}));
    // Space 1: name subtitle, 535 R = 75 F = 23.9 C -> 24; floor 1000 -> 93, volume 8000 -> 227.
    EXPECT_EQ(text(recs[0], 12, 8), pad("OFFICE-1", 32));
    EXPECT_EQ(lineOf(recs[1]), 1);
    EXPECT_EQ(ival(recs[1], 9), 75);
    EXPECT_EQ(ival(recs[1], 10), 24);
    EXPECT_EQ(lineOf(recs[2]), 2);
    EXPECT_EQ(val(recs[2], 1), 2.0f);
    EXPECT_EQ(val(recs[2], 2), 3.0f);
    EXPECT_EQ(ival(recs[2], 3), 1000);
    // 1000 ft2 x 0.092903 = 92.9, rounded to 93, and 8000 ft3 x 0.028317 = 226.5, rounded to 227.
    EXPECT_EQ(ival(recs[2], 4), 93);
    EXPECT_EQ(ival(recs[2], 5), 8000);
    EXPECT_EQ(ival(recs[2], 6), 227);
    // LS-C: the building title, line 31, line 32 with the areas and units.
    std::size_t c = 0;
    while (keyOf(recs[c]) != 202) ++c;
    // The capital L inside the word belongs to the title as written. The comparison is exact, so a
    // change of case in the writer fails here.
    EXPECT_EQ(text(recs[c], 3, 9), pad("LS-C BuiLding Peak Load Components", 36));
    EXPECT_EQ(lineOf(recs[c + 1]), 31);
    EXPECT_EQ(lineOf(recs[c + 2]), 32);
    EXPECT_EQ(val(recs[c + 2], 1), 1500.0f);
    EXPECT_EQ(text(recs[c + 2], 6, 1), "ft2 ");
    EXPECT_EQ(val(recs[c + 2], 3), 12500.0f);
    EXPECT_EQ(text(recs[c + 2], 8, 1), "ft3 ");
}

TEST(LoadsSummaryWriters, BuildingMonthlyLoadsWithYearExtremesFromZero) {
    LsRun run;
    std::vector<float> mon(lsrep::kMonrepWords, 0.0f);
    // The table is stored by row, twelve months to each quantity: quantity r of month m, both from
    // 1, is element 12 (r - 1) + m - 1.
    auto w = [&](int r, int m) -> float& { return mon[static_cast<std::size_t>(12 * (r - 1) + m - 1)]; };
    for (int m = 1; m <= 12; ++m) {
        w(1, m) = 2000000.0f * static_cast<float>(m);   // 2 m MBtu
        w(2, m) = static_cast<float>(m + 10);
        w(3, m) = 15;
        w(4, m) = 90;
        w(5, m) = 70;
        // Cooling peaks below zero and heating peaks above zero do not occur together in normal
        // results. They are chosen so that a year extreme which starts from the first month
        // differs from one which starts from 0.
        w(6, m) = -1000.0f;                              // every cooling peak negative
        w(7, m) = -1000000.0f;
        w(12, m) = 500.0f * static_cast<float>(m);       // every heating peak positive
        w(13, m) = 100.0f;
        w(14, m) = 10.0f * static_cast<float>(m);
    }
    // The writer scales the table it is given, so the expected values below are worked out from
    // the fill formulas and not read back from `mon`.
    RLSD(run.f.rs, 1, mon);
    const auto recs = run.records();
    expectWellFormed(recs);
    // Heading, two lines of column heads, twelve months, three closing lines and the end record.
    // January is record 3, which makes March record 5.
    ASSERT_EQ(recs.size(), 1u + 2u + 12u + 3u + 1u);
    EXPECT_EQ(keyOf(recs[0]), 301);
    EXPECT_EQ(lineOf(recs[1]), 2);
    EXPECT_EQ(lineOf(recs[2]), 1);
    const Words& mar = recs[5];
    // The month name and 14 quantities, so quantity r is value r + 1. For March, quantity 1 is
    // 2,000,000 x 3 x 1e-6 = 6 as value 2, and quantity 12 is 500 x 3 x 0.001 = 1.5 as value 13.
    EXPECT_EQ(ival(mar, 0), 15);
    EXPECT_EQ(text(mar, 5, 1), "MAR ");
    EXPECT_FLOAT_EQ(val(mar, 2), 6.0f);
    EXPECT_EQ(ival(mar, 3), 13);
    EXPECT_EQ(ival(mar, 4), 15);
    EXPECT_FLOAT_EQ(val(mar, 7), -1.0f);
    EXPECT_FLOAT_EQ(val(mar, 8), -1.0f);
    EXPECT_FLOAT_EQ(val(mar, 13), 1.5f);
    EXPECT_FLOAT_EQ(val(mar, 14), 100.0f * kU);
    // The words are scaled in place.
    EXPECT_FLOAT_EQ(w(1, 3), 6.0f);
    const Words& tot = recs[16];
    EXPECT_EQ(lineOf(tot), 5);
    EXPECT_FLOAT_EQ(val(tot, 1), 156.0f);                // 2 x 78
    EXPECT_FLOAT_EQ(val(tot, 2), -12.0f);
    EXPECT_NEAR(val(tot, 3), 1200.0f * kU, 1e-3f);
    const Words& ext = recs[17];
    EXPECT_EQ(lineOf(ext), 6);
    // The largest cooling peak is max(0, -1, ...) = 0 and the lowest heating peak min(0, 0.5, ...)
    // = 0, as both searches start from zero. The electric peak is December's 10 x 12 = 120, times
    // the unit factor.
    EXPECT_EQ(val(ext, 1), 0.0f);
    EXPECT_EQ(val(ext, 2), 0.0f);
    EXPECT_FLOAT_EQ(val(ext, 3), 120.0f * kU);
}

TEST(LoadsSummaryWriters, MonthlyComponentsInThreeModes) {
    LsRun run;
    std::vector<float> b(3 * lsrep::kComponentBlock, 0.0f);
    // A block holds six columns for each component: 1-3 are the month's sums and 4-6 the year's.
    // Blocks of the spaces follow one another, and just the first one is filled here.
    auto c = [&](std::size_t s, int comp, int col) -> float& {
        return b[s * lsrep::kComponentBlock + static_cast<std::size_t>((col - 1) + 6 * (comp - 1))];
    };
    for (int comp = 1; comp <= 11; ++comp) {
        c(0, comp, 1) = static_cast<float>(comp);
        c(0, comp, 2) = 0.5f * static_cast<float>(comp);
        c(0, comp, 3) = 10.0f * static_cast<float>(comp);
        c(0, comp, 4) = 100.0f * static_cast<float>(comp);
        c(0, comp, 5) = 1000.0f;
        c(0, comp, 6) = 1.0f;
    }
    run.f.rs.sim.time.setI(time_::kMonth, 4);
    // Mode 1 writes the headings, mode 2 the month line and mode 3 the year line with the end
    // record. They have to run in this order, since the records go to the file as they are made
    // and mode 2 clears the month columns.
    RLSE(run.f.rs, 1, 1, run.spaces, b);
    RLSE(run.f.rs, 2, 1, run.spaces, b);
    RLSE(run.f.rs, 3, 1, run.spaces, b);
    const auto recs = run.records();
    expectWellFormed(recs);
    ASSERT_EQ(recs.size(), 3u * 5u);
    EXPECT_EQ(keyOf(recs[0]), 50001);
    EXPECT_EQ(keyOf(recs[2]), 50002);
    EXPECT_EQ(keyOf(recs[4]), 50003);
    // Mode 2 records follow the three headings and line 1 records.
    const Words& month = recs[6];
    EXPECT_EQ(keyOf(month), 50001);
    EXPECT_EQ(lineOf(month), 2);
    // Column 3 for 11 components and their total, the month name as value 13, column 1 with its
    // total as 14-25, then column 2 for components 5, 8, 10 and 11 and their total. The first
    // total is 10 x (1 + ... + 11) = 660, the last 2.5 + 4 + 5 + 5.5 = 17.
    EXPECT_EQ(ival(month, 0), 30);
    EXPECT_FLOAT_EQ(val(month, 1), 10.0f);
    EXPECT_FLOAT_EQ(val(month, 12), 660.0f);     // 10 x 66
    EXPECT_EQ(text(month, 17, 1), "APR ");
    EXPECT_FLOAT_EQ(val(month, 14), 1.0f);
    EXPECT_FLOAT_EQ(val(month, 25), 66.0f);
    EXPECT_FLOAT_EQ(val(month, 26), 2.5f);       // component 5
    EXPECT_FLOAT_EQ(val(month, 27), 4.0f);       // 8
    EXPECT_FLOAT_EQ(val(month, 28), 5.0f);       // 10
    EXPECT_FLOAT_EQ(val(month, 29), 5.5f);       // 11
    EXPECT_FLOAT_EQ(val(month, 30), 17.0f);
    // Month columns cleared, year columns kept.
    EXPECT_EQ(c(0, 7, 1), 0.0f);
    EXPECT_EQ(c(0, 7, 3), 0.0f);
    EXPECT_EQ(c(0, 7, 4), 700.0f);
    const Words& year = recs[9];
    EXPECT_EQ(lineOf(year), 3);
    // One value fewer than the month line because there is no month name. The order of columns is
    // the same, taken from 6, 4 and 5, so the totals move to 12, 24 and 29.
    EXPECT_EQ(ival(year, 0), 29);
    EXPECT_FLOAT_EQ(val(year, 1), 1.0f);
    EXPECT_FLOAT_EQ(val(year, 12), 11.0f);
    EXPECT_FLOAT_EQ(val(year, 13), 100.0f);
    EXPECT_FLOAT_EQ(val(year, 24), 6600.0f);
    EXPECT_FLOAT_EQ(val(year, 29), 4000.0f);
    EXPECT_EQ(typeOf(recs[10]), 7);
}

TEST(LoadsSummaryWriters, DaylightReportsOnlyForDaylitSpaces) {
    LsRun run;   // space 2 is the only daylit space (serial 1)
    // One block of each kind is enough, since blocks are laid out by daylit serial and there is
    // one daylit space. The keys still use the place among all spaces, which is why they end in 2
    // and not in 1.
    std::vector<float> g(lsrep::kDaylightBlock, 0.0f), h(lsrep::kReductionBlock, 0.0f), j(lsrep::kFrequencyBlock, 0.0f);
    for (int mode = 1; mode <= 3; ++mode) {
        RLSG(run.f.rs, mode, 1, run.spaces, g);
        RLSH(run.f.rs, mode, 1, run.spaces, h);
        RLSJ(run.f.rs, mode, 1, run.spaces, j);
    }
    const auto recs = run.records();
    expectWellFormed(recs);
    std::vector<std::int32_t> keys;
    for (const auto& r : recs)
        if (typeOf(r) == 6) keys.push_back(keyOf(r));
    EXPECT_EQ(keys, (std::vector<std::int32_t>{90002, 110002, 140002}));
}

TEST(LoadsSummaryWriters, DaylightSummaryAveragesOverItsHourCounters) {
    LsRun run;
    std::vector<float> g(lsrep::kDaylightBlock, 0.0f);
    // Two columns a quantity, month then year. The hour counters lie behind them in the same
    // block, and the groups of quantities do not share one counter.
    auto q = [&](int k, int col) -> float& { return g[static_cast<std::size_t>(2 * (k - 1) + col - 1)]; };
    float* counter = g.data() + lsrep::kDaylightCounters;
    for (int k = 1; k <= 14; ++k) q(k, 1) = 50.0f;
    counter[0] = 100;   // hours of quantities 7-14
    counter[2] = 200;   // 1-3
    counter[4] = 0;     // 4-6: no hours
    run.f.rs.sim.time.setI(time_::kMonth, 6);
    RLSG(run.f.rs, 2, 1, run.spaces, g);
    const auto recs = run.records();
    // Mode 2 alone gives the month line of the one daylit space, with no heading or end.
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(lineOf(recs[0]), 4);
    EXPECT_EQ(ival(recs[0], 0), 15);
    EXPECT_EQ(text(recs[0], 5, 1), "JUN ");
    // 0.001 is added to the hours before dividing, and quantity k is value k + 1. Quantity 1 is 50
    // / 200.001 x 100, about 25.
    EXPECT_NEAR(val(recs[0], 2), 50.0f / 200.001f * 100.0f, 1e-4f);
    // With no hours the divisor is just 0.001, so a sum of 50 gives about 5,000,000 and not an
    // infinity.
    EXPECT_NEAR(val(recs[0], 5), 50.0f / 0.001f * 100.0f, 1.0f);
    // Quantity 7 is a plain average, without the factor 100 that quantities 1, 4 and 9 get.
    EXPECT_NEAR(val(recs[0], 8), 50.0f / 100.001f, 1e-5f);
    EXPECT_NEAR(val(recs[0], 10), 50.0f / 100.001f * 100.0f, 1e-3f);   // quantity 9
    EXPECT_EQ(q(1, 1), 0.0f);
    EXPECT_EQ(counter[0], 0.0f);
    EXPECT_EQ(counter[2], 0.0f);
}

TEST(LoadsSummaryWriters, ReductionPercentagesAndYearColumnsClearedBetweenPeriods) {
    LsRun run;
    std::vector<float> h(lsrep::kReductionBlock, 0.0f);
    // Four columns a quantity: value for the month, value for the year, reference for the month,
    // reference for the year. A percentage pairs column 1 with 3 and column 2 with 4.
    auto q = [&](int k, int col) -> float& { return h[static_cast<std::size_t>(4 * (k - 1) + col - 1)]; };
    q(1, 1) = 25;
    q(1, 3) = 100;   // 25 / 100.001 -> trunc(24.99975 + 0.5) = 25
    q(2, 1) = 1;
    q(2, 3) = 3;     // 33.332 -> 33
    q(3, 2) = 2;
    q(3, 4) = 3;     // 66.664 -> 67
    // quantity 4: value and reference both 0 -> 0
    run.f.rs.sim.irunpd.setI(irunpd::kCount, 2);
    // Period 1 of 2, so the end of this report is not the end of the run.
    run.f.rs.sim.irunpd.setI(irunpd::kCurrent, 1);
    run.f.rs.sim.time.setI(time_::kMonth, 1);
    RLSH(run.f.rs, 2, 1, run.spaces, h);
    RLSH(run.f.rs, 3, 1, run.spaces, h);
    const auto recs = run.records();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(lineOf(recs[0]), 3);
    // The month name and 25 percentages; the year line below has no name and so 25 values.
    // Quantity k is therefore value k + 1 here and value k there.
    EXPECT_EQ(ival(recs[0], 0), 26);
    EXPECT_EQ(text(recs[0], 5, 1), "JAN ");
    EXPECT_EQ(ival(recs[0], 2), 25);
    EXPECT_EQ(ival(recs[0], 3), 33);
    // Quantity 4 is 0 / 0.001, which is 0, so an empty quantity needs no case of its own.
    EXPECT_EQ(ival(recs[0], 5), 0);
    EXPECT_EQ(lineOf(recs[1]), 4);
    EXPECT_EQ(ival(recs[1], 0), 25);
    EXPECT_EQ(ival(recs[1], 3), 67);
    EXPECT_EQ(typeOf(recs[2]), 7);
    // The first period's end clears the year columns.
    EXPECT_EQ(q(3, 2), 0.0f);
    EXPECT_EQ(q(3, 4), 0.0f);
    // In the last period they stay.
    q(3, 2) = 2;
    // Now the current period equals the count. The value was put back just before because the
    // earlier call had cleared it.
    run.f.rs.sim.irunpd.setI(irunpd::kCurrent, 2);
    RLSH(run.f.rs, 3, 1, run.spaces, h);
    EXPECT_EQ(q(3, 2), 2.0f);
}

// The hour loop's LS-H / LS-I sums: energies by two-hour group of the clock
// hour and in all, and each group's peak reduction (largest power without
// daylight less the largest with it), whatever order the hours come in.
TEST(LoadsSummaryWriters, ReductionSumsByTwoHourGroupAndGroupPeaks) {
    struct Hour { int hour; float full, dimmed; };
    // Hour 1: night, nothing saved. Hours 11 and 12 (group 6): 100 W dimmed
    // to 40 and to 10: saved 60 + 90 = 150 of 200 (75 %); the group's peak
    // 100 W against a largest dimmed 40 W: 60 of 100. Hour 24 (group 12):
    // 50 W dimmed to 0. All hours: 200 saved of 350.
    const std::vector<std::vector<Hour>> orders = {
        {{1, 100, 100}, {11, 100, 40}, {12, 100, 10}, {24, 50, 0}},
        {{24, 50, 0}, {12, 100, 10}, {1, 100, 100}, {11, 100, 40}},
    };
    // In the second order hour 12, dimmed to 10 W, comes before hour 11, dimmed to 40 W. The
    // saving at the peak is then 90 at first and has to fall to 60, so keeping the largest saving
    // met so far would fail.
    for (const auto& hours : orders) {
        std::vector<float> t(lsrep::kReductionBlock, 0.0f);
        // Clock hours run from 1 to 24 and pair up as 1-2, 3-4 and so on: 11 and 12 fall in group
        // 6, and 24 in group 12.
        for (const auto& h : hours) lsAddReduction(t.data(), h.hour, h.full, h.dimmed);
        auto q = [&](int k, int col) { return t[static_cast<std::size_t>(4 * (k - 1) + col - 1)]; };
        struct Want { int k; float value, reference; };
        // Quantities 1-12 are the energies of the groups, 13 the sum of all hours and 14-25 the
        // peaks, so the peak of group 6 is quantity 13 + 6 = 19. Quantities 2 and 20 belong to
        // groups without hours and stay 0.
        for (const Want& w : {Want{1, 0, 100}, Want{6, 150, 200}, Want{12, 50, 50}, Want{13, 200, 350},
                              Want{14, 0, 100}, Want{19, 60, 100}, Want{25, 50, 50}, Want{2, 0, 0}, Want{20, 0, 0}}) {
            SCOPED_TRACE("quantity " + std::to_string(w.k));
            // Nothing was cleared between the hours, so the month and year columns have to agree.
            for (int year = 0; year < 2; ++year) {
                EXPECT_FLOAT_EQ(q(w.k, 1 + year), w.value);
                EXPECT_FLOAT_EQ(q(w.k, 3 + year), w.reference);
            }
        }
    }
    // A month's columns cleared (as the month line does) start the month's
    // peak again while the year keeps its own.
    std::vector<float> t(lsrep::kReductionBlock, 0.0f);
    lsAddReduction(t.data(), 11, 100, 40);
    t[4 * 18] = t[4 * 18 + 2] = 0;   // quantity 19, columns 1 and 3
    // The month now knows this hour alone: 80 - 80 = 0. The year compares its largest full power,
    // 100, with its largest dimmed power, now 80 instead of 40, and its saving falls from 60 to
    // 20.
    lsAddReduction(t.data(), 12, 80, 80);
    EXPECT_FLOAT_EQ(t[4 * 18], 0);       // month: 80 W, nothing saved at the peak
    EXPECT_FLOAT_EQ(t[4 * 18 + 2], 80);
    EXPECT_FLOAT_EQ(t[4 * 18 + 1], 20);  // year: 100 W peak against 80 W dimmed
    EXPECT_FLOAT_EQ(t[4 * 18 + 3], 100);
}

TEST(LoadsSummaryWriters, IlluminanceFrequencyClassesAndPercentages) {
    for (const bool metric : {false, true}) {
        LsRun run;
        run.f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, metric ? 1 : 0);
        std::vector<float> j(lsrep::kFrequencyBlock, 0.0f);
        // Nine classes a group: elements 0-8 are group 1 and 9-17 group 2. Each percentage is of
        // its own group's total, so 1 of 6 is 16.7, printed as 17, while the 7 alone in group 2 is
        // 100.
        j[0] = 1;
        j[1] = 2;
        j[8] = 3;   // group 1: 1, 2, 3 of 6 -> 17, 33, 50
        j[9] = 7;   // group 2: 7 of 7 -> 100
        run.f.rs.sim.time.setI(time_::kMonth, 12);
        RLSJ(run.f.rs, 1, 1, run.spaces, j);
        RLSJ(run.f.rs, 2, 1, run.spaces, j);
        const auto recs = run.records();
        ASSERT_EQ(recs.size(), 4u);
        const Words& limits = recs[2];
        EXPECT_EQ(lineOf(limits), 2);
        // Eight limits separate nine classes, and the row is given twice: 10 to 80 in English
        // units, 100 to 800 in metric.
        EXPECT_EQ(ival(limits, 0), 16);
        const float step = metric ? 100.0f : 10.0f;
        for (std::size_t k = 1; k <= 16; ++k) EXPECT_EQ(val(limits, k), step * static_cast<float>((k - 1) % 8 + 1));
        const Words& m = recs[3];
        // The month name and 4 groups of 9 classes. Element i is value i + 2, so element 8 is
        // value 10, and value 20 opens group 3, which has no hours and shows 0.
        EXPECT_EQ(ival(m, 0), 37);
        EXPECT_EQ(text(m, 5, 1), "DEC ");
        EXPECT_EQ(ival(m, 2), 17);
        EXPECT_EQ(ival(m, 3), 33);
        EXPECT_EQ(ival(m, 10), 50);
        EXPECT_EQ(ival(m, 11), 100);
        EXPECT_EQ(ival(m, 20), 0);
        EXPECT_EQ(j[0], 0.0f);
    }
}

TEST(LoadsSummaryWriters, FuelsForEverySpaceAndTheBuilding) {
    LsRun run;
    // Four blocks of 12 words: three spaces and then the building, each with six quantities as
    // month and year pairs. The building's key takes the next serial, 4.
    std::vector<float> k(4 * lsrep::kFuelBlock, 0.0f);
    for (std::size_t s = 0; s < 4; ++s)
        for (int q = 1; q <= 6; ++q) {
            k[s * 12 + static_cast<std::size_t>(2 * (q - 1))] = 1000000.0f;
            k[s * 12 + static_cast<std::size_t>(2 * (q - 1) + 1)] = 2000000.0f;
        }
    run.f.rs.sim.time.setI(time_::kMonth, 2);
    // With 2 as the argument after the mode the keys start with 17; the test of all reports passes
    // 1 and looks up 16.
    for (int mode = 1; mode <= 3; ++mode) RLSK(run.f.rs, mode, 2, run.spaces, k);
    const auto recs = run.records();
    expectWellFormed(recs);
    std::vector<std::int32_t> keys;
    for (const auto& r : recs)
        if (typeOf(r) == 6) keys.push_back(keyOf(r));
    EXPECT_EQ(keys, (std::vector<std::int32_t>{170001, 170002, 170003, 170004}));
    // The building's heading and its extra line 6.
    std::size_t b = 0;
    while (!(typeOf(recs[b]) == 6 && keyOf(recs[b]) == 170004)) ++b;
    EXPECT_EQ(text(recs[b], 3, 9), pad("LS-K Building Input Fuels Summary", 36));
    EXPECT_EQ(lineOf(recs[b + 1]), 6);
    EXPECT_EQ(lineOf(recs[b + 2]), 2);
    std::size_t m = 0;
    while (!(typeOf(recs[m]) == 1 && lineOf(recs[m]) == 3)) ++m;
    EXPECT_EQ(ival(recs[m], 0), 7);
    EXPECT_EQ(text(recs[m], 5, 1), "FEB ");
    // The month line has the name first, so quantity 1 is value 2, converted with the unit factor,
    // and quantity 5 is value 6, scaled by 1e-6. In the year line below value 6 is quantity 6.
    EXPECT_FLOAT_EQ(val(recs[m], 2), 1000000.0f * kU);
    EXPECT_FLOAT_EQ(val(recs[m], 6), 1.0f);
    std::size_t y = 0;
    while (!(typeOf(recs[y]) == 1 && lineOf(recs[y]) == 5)) ++y;
    EXPECT_EQ(lineOf(recs[y - 1]), 4);
    EXPECT_FLOAT_EQ(val(recs[y], 1), 2000000.0f * kU);
    EXPECT_FLOAT_EQ(val(recs[y], 6), 2.0f);
}

TEST(LoadsSummaryWriters, ManagementHoursPerDay) {
    LsRun run;
    std::vector<float> l(3 * lsrep::kManagementBlock, 0.0f);
    l[0] = 360;    // month: 360 of 720 hours -> 12 h/day
    l[1] = 1000;   // year: 1000 of 8760 -> 2.7397
    l[2] = 5;
    l[4] = 7;
    // Hours counted in the month and in the year, one pair shared by all spaces. The result is
    // closed hours x 24 / counted hours: 360 x 24 / 720 = 12.
    std::vector<float> hours{720, 8760};
    run.f.rs.sim.time.setI(time_::kMonth, 9);
    RLSL(run.f.rs, 1, 1, run.spaces, l, hours);
    // Reading here also empties the file, so `recs` below starts with the month lines.
    const auto heads = run.records();
    ASSERT_EQ(heads.size(), 9u);
    EXPECT_EQ(lineOf(heads[1]), 1);
    EXPECT_EQ(text(heads[1], 5, 8), pad("OFFICE-1", 32));
    EXPECT_EQ(lineOf(heads[2]), 2);
    RLSL(run.f.rs, 2, 1, run.spaces, l, hours);
    // Mode 2 clears the month's hours and leaves the year's 8760 for mode 3, which needs them as
    // its divisor.
    EXPECT_EQ(hours[0], 0.0f);
    RLSL(run.f.rs, 3, 1, run.spaces, l, hours);
    const auto recs = run.records();
    ASSERT_EQ(recs.size(), 3u + 3u * 2u);
    EXPECT_EQ(ival(recs[0], 0), 4);
    EXPECT_EQ(text(recs[0], 5, 1), "SEP ");
    EXPECT_FLOAT_EQ(val(recs[0], 2), 12.0f);
    EXPECT_FLOAT_EQ(val(recs[0], 3), 5.0f);
    EXPECT_FLOAT_EQ(val(recs[0], 4), 7.0f);
    EXPECT_EQ(lineOf(recs[3]), 4);
    EXPECT_NEAR(val(recs[3], 1), 1000.0f * 24.0f / 8760.0f, 1e-4f);
    // No hours counted leaves quantity 1 at 0 rather than a division by zero.
    LsRun run2;
    std::vector<float> l2(3 * lsrep::kManagementBlock, 0.0f);
    l2[0] = 10;
    // Unlike the averages of LS-G, which add 0.001 to the hours, this quantity is set to 0 when
    // none were counted: 10 closed hours over 0 hours print as 0.
    std::vector<float> none{0, 0};
    RLSL(run2.f.rs, 2, 1, run2.spaces, l2, none);
    EXPECT_EQ(val(run2.records()[0], 2), 0.0f);
}

TEST(LoadsSummaryWriters, BadModeAndShortBlockStopTheRunWithAMessage) {
    LsRun run;
    // Eleven components of six columns take 66 words for a single space, so ten are too few for
    // LS-E.
    std::vector<float> small(10, 0.0f);
    EXPECT_NE(runGuarded(run.f.rs, [&] { RLSE(run.f.rs, 4, 1, run.spaces, small); }), 0);
    // A fresh run, so that its listing holds the message of this failure alone.
    LsRun run2;
    EXPECT_NE(runGuarded(run2.f.rs, [&] { RLSE(run2.f.rs, 1, 1, run2.spaces, small); }), 0);
    bool named = false;
    for (const auto& s : run2.f.listing())
        if (s.find("LS-E block holds 10 words") != std::string::npos) named = true;
    EXPECT_TRUE(named);
}

namespace {

// Prints report records through the report generator with the compiled
// library, behind the run header and the selection record of the key.
std::vector<std::string> printed(const std::vector<Words>& records, std::int32_t key, std::int32_t report, int* status) {
    // Printing uses a run of its own, apart from the one that wrote the records, so nothing set
    // for the writers carries over. What the page needs, such as the version text and unit labels,
    // is set below.
    RunFixture f;
    std::vector<Words> all{runHeader(0, 1)};
    // The selection record ties a key to a report number in the library and has to come before the
    // key's records. Report 0 means that the caller has already put such records into `records`.
    if (report != 0) all.push_back({I(4), I(key), I(4), I(report), I(1)});
    all.insert(all.end(), records.begin(), records.end());
    writeRecords(f.dir / "P.lrp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    setLabel(f.rs, 8, "C", "F");
    setLabel(f.rs, 64, "kW", "kBtu/h");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "P.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), libraryFile());
    *status = runGuarded(f.rs, [&] { RPTGEN(f.rs); });
    // A run can stop inside the guard or finish with a status set; either way the caller finds a
    // nonzero value in `status`.
    if (*status == 0) *status = f.rs.status();
    return f.listing();
}

}  // namespace

TEST(LoadsSummaryWriters, BuildingMonthlyPagePrintsThroughTheLibrary) {
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    LsRun run;
    run.f.rs.lds.hreps.setTxt(24, 3, "");
    // A factor of 0.5 keeps the hand-worked figures short: 1000 prints as 500 and 30 as 15.00.
    run.f.rs.lds.const_.setR(const_::kUnitFactor, 0.5f);
    std::vector<float> mon(lsrep::kMonrepWords, 0.0f);
    const float jan[14] = {1.5e6f, 15, 14, 95, 75, 12000, -2e6f, 3, 6, -5, -6, -20000, 1000, 30};
    // Sets January, the first of the twelve months in each of the 14 rows; the other months stay 0
    // and are still printed, as lines of zeros.
    for (int r = 0; r < 14; ++r) mon[static_cast<std::size_t>(12 * r)] = jan[r];
    RLSD(run.f.rs, 1, mon);
    int status = -1;
    const auto lines = printed(run.records(), 301, 11, &status);
    EXPECT_EQ(status, 0);
    std::vector<std::string> want = pageHead("LS-D Building Monthly Loads Summary", false);
    want.push_back("");   // line 2: (1X), an empty record on the listing
    want.push_back(" " + std::string("     COOLING  TIME  DRY- WET-  MAXIMUM   HEATING  TIME  DRY- WET-  MAXIMUM  ELEC-      MAXIMUM"));
    want.push_back(" " + std::string("     ENERGY   OF    BULB BULB  COOLING   ENERGY   OF    BULB BULB  HEATING  TRICAL     ELEC"));
    want.push_back(" " + std::string("MONTH (MBTU) DY HR  TEMP TEMP  LOAD(KBTU/HR)(MBTU) DY HR TEMP TEMP  LOAD(KBTU/HR) ENERGY(KWH) LOAD(KW)"));
    want.push_back(" " + std::string("----- -------- ----- ---------- -------- -------- ----- ---------- -------- ---------- --------"));
    // 1.5e6 x 1e-6, 12000 x 0.001, -2e6 x 1e-6, -20000 x 0.001, 1000 x 0.5, 30 x 0.5.
    want.push_back(" JAN     1.500 15 14  95.  75.   12.000   -2.000  3  6  -5.  -6.  -20.000      500.    15.00");
    for (int m = 1; m < 12; ++m)
        want.push_back(" " + std::string(time_::kMonthNameTexts[static_cast<std::size_t>(m)]) +
                       "    0.000  0  0   0.   0.    0.000    0.000  0  0   0.   0.    0.000        0.     0.00");
    want.push_back(" " + std::string(5, ' ') + "--------" + std::string(25, ' ') + "--------" + std::string(25, ' ') + "----------");
    // The total line adds up energies and the line after it shows the extreme loads, so each
    // leaves the other's columns blank. With one nonzero month both repeat January's figures.
    want.push_back(" TOT     1.500" + std::string(25, ' ') + "   -2.000" + std::string(25, ' ') + "      500.");
    want.push_back(" MAX " + std::string(25, ' ') + "   12.000" + std::string(25, ' ') + "  -20.000" + std::string(10, ' ') + "    15.00");
    EXPECT_EQ(lines, want);
}

TEST(LoadsSummaryWriters, EveryReportPrintsThroughTheLibrary) {
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    LsRun run;
    run.f.rs.lds.hreps.setTxt(24, 3, "");
    run.f.rs.sim.time.setI(time_::kMonth, 1);
    auto t = peakTable(3);
    for (std::size_t i = 0; i < 3; ++i) {
        // The first space gets 0 and so takes the lines for heating alone, while the other two
        // have both peaks. Two layouts of the LS-B page are thus printed in one run.
        word(t, i, 25) = 1000.0f * static_cast<float>(i);   // space 1 without a cooling peak
        word(t, i, 11) = -500.0f;
    }
    // All ones: this test looks at the framing, the value counts and whether the pages print, not
    // at the figures.
    std::vector<float> mon(lsrep::kMonrepWords, 1.0f), lse(3 * lsrep::kComponentBlock, 1.0f), g(lsrep::kDaylightBlock, 1.0f),
        h(lsrep::kReductionBlock, 1.0f), j(lsrep::kFrequencyBlock, 1.0f), k(4 * lsrep::kFuelBlock, 1.0f),
        l(3 * lsrep::kManagementBlock, 1.0f), hours{720.0f, 8760.0f};
    RLSA(run.f.rs, 1, run.spaces, t);
    RLSB(run.f.rs, 1, run.spaces, t);
    RLSC(run.f.rs, 1);
    RLSD(run.f.rs, 1, mon);
    // Modes are the outer loop, so the records of the reports interleave in the file and the
    // generator has to sort them out by key.
    for (int mode : {1, 2, 3}) {
        RLSE(run.f.rs, mode, 1, run.spaces, lse);
        RLSF(run.f.rs, mode, 1, mon);
        RLSG(run.f.rs, mode, 1, run.spaces, g);
        RLSH(run.f.rs, mode, 1, run.spaces, h);
        RLSI(run.f.rs, mode, 1, mon);
        RLSJ(run.f.rs, mode, 1, run.spaces, j);
        RLSK(run.f.rs, mode, 1, run.spaces, k);
        RLSL(run.f.rs, mode, 1, run.spaces, l, hours);
    }
    const auto recs = run.records();
    expectWellFormed(recs);
    // Selection records of every key written, with the library number of its report.
    const std::map<std::int32_t, std::int32_t> library = {{1, 32}, {20, 33}, {2, 48}, {3, 11}, {5, 37}, {8, 49},
                                                          {9, 39}, {11, 40}, {13, 41}, {14, 42}, {16, 43}, {18, 53}};
    auto reportOf = [&](std::int32_t key) {
        // Building keys are lead x 100 + pass and space keys lead x 10000 + serial: 301 gives 3
        // and 110002 gives 11. The building keys here stay below 10000. A lead missing from the
        // table makes at() throw and so fails the test.
        const std::int32_t lead = key < 10000 ? key / 100 : key / 10000;
        return library.at(lead);
    };
    // Each line record's value count is the count of its format line in the
    // library source (formats numbered from 1 within each report).
    if (const char* src = std::getenv("TERMOVA_SOURCE_DIR")) {
        std::ifstream in(std::filesystem::path(src) / "data" / "reports" / "20-loads-summary.hdr");
        ASSERT_TRUE(in.good());
        // Value count by report number and format number. It is filled from the library source,
        // and the whole comparison is made only when the source directory is given in the
        // environment.
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> counts;
        std::string text;
        std::int32_t report = 0, k = 0;
        while (std::getline(in, text)) {
            std::istringstream ls(text);
            std::string word;
            ls >> word;
            if (word == "report") {
                ls >> report;
                // Format numbers start again at 1 within each report, as the line numbers in the
                // records do.
                k = 0;
            } else if (word == "format") {
                std::int32_t lines = 0, first = 0, n = 0;
                ls >> lines >> first >> n;
                // The third number after the word "format" is the count of values the format
                // expects.
                counts[{report, ++k}] = n;
            }
        }
        for (const auto& r : recs) {
            if (typeOf(r) != 1) continue;
            const auto at = counts.find({reportOf(keyOf(r)), lineOf(r)});
            // Stops on a line number the library does not have, before the iterator is used.
            ASSERT_NE(at, counts.end()) << "key " << keyOf(r) << " line " << lineOf(r);
            EXPECT_EQ(ival(r, 0), at->second) << "key " << keyOf(r) << " line " << lineOf(r);
        }
    }
    std::vector<Words> all;
    std::vector<std::int32_t> keys;
    for (const auto& r : recs)
        if (typeOf(r) == 6) keys.push_back(keyOf(r));
    // A selection record for each key found in a heading, all placed ahead of the report records.
    for (std::int32_t key : keys) all.push_back({I(4), I(key), I(4), I(reportOf(key)), I(1)});
    all.insert(all.end(), recs.begin(), recs.end());
    int status = -1;
    std::vector<Words> noHeader(all);
    // Report 0 keeps `printed` from adding a selection of its own; it still puts the run header in
    // front.
    const auto lines = printed(noHeader, 0, 0, &status);
    EXPECT_EQ(status, 0);
    std::size_t pages = 0;
    for (const auto& s : lines)
        if (s.rfind(" REPORT- LS-", 0) == 0) ++pages;
    // At least one page for each key; a report may run on to further pages, so the number is not
    // fixed.
    EXPECT_GE(pages, keys.size());
}

namespace {

// The records of one key, in file order.
std::vector<Words> ofKey(const std::vector<Words>& recs, std::int32_t key) {
    // Picks one report out of the interleaved file, keeping the order of its records, so that the
    // page printed from it holds nothing else.
    std::vector<Words> out;
    for (const auto& r : recs)
        if (keyOf(r) == key) out.push_back(r);
    return out;
}

// The printed lines after the page head (its four lines), trailing blanks
// removed.
std::vector<std::string> body(std::vector<std::string> lines) {
    for (auto& l : lines)
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
    // A listing of four lines or fewer is returned whole, so a failed comparison shows what was
    // printed.
    if (lines.size() > 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
}

// 25 values in I4 after the month column (T2 A4, T8 25I4).
std::string reductionLine(const std::string& month, const std::map<int, int>& pct) {
    // One blank, the four-character month and two more blanks make seven columns, so the first
    // number starts in column 8. A month shorter than four characters would shift the line, hence
    // "YR  " with its blanks.
    std::string s = " " + month + "  ";
    for (int k = 1; k <= lsrep::kReductionQuantities; ++k) {
        char b[8];
        // A quantity not in the map prints as 0, so the expected maps name just the nonzero
        // percentages.
        std::snprintf(b, sizeof b, "%4d", pct.count(k) ? pct.at(k) : 0);
        s += b;
    }
    return s;
}

}  // namespace

// LS-H of the daylit space and LS-I of the building through the library: a
// January month line and the year line worked by hand from the energies
// and their references (trunc(100 x value / (reference + 0.001) + 0.5)).
TEST(LoadsSummaryWriters, DaylightReductionPagesByHand) {
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    const std::string header1 =
        " MONTH PERCENT REDUCTION OF LIGHTING ENERGY (1-12 HOURS, 13 ALL), OF PEAK (14-25 HOURS) BY DAYLIGHT";
    std::string header2(7, ' ');
    // Right-aligns each number in four columns, to stand over the I4 fields of the lines below.
    for (int k = 1; k <= lsrep::kReductionQuantities; ++k) header2 += (k < 10 ? "   " : "  ") + std::to_string(k);
    // Month: group 6 saved 150 of 200 kWh -> 74.99963 + 0.5 -> 75; all hours
    // 200 of 350 -> 57.14 -> 57; group 1's peak 60 of 100 -> 60; group 2
    // 1 of 3 -> 33.33 -> 33; nothing of nothing -> 0. Year: group 6 saved
    // 1,990 of 2,000 -> 99.49995 + 0.5 -> 99; all hours 2 of 3 -> 66.66 -> 67.
    const std::map<int, int> month = {{6, 75}, {13, 57}, {14, 60}, {2, 33}};
    // The 0.001 in the divisor decides this case: 1990 of exactly 2000 would be 99.5 and round up
    // to 100, but 1990 / 2000.001 falls just short and gives 99.
    const std::map<int, int> year = {{6, 99}, {13, 67}};
    auto fill = [](float* b) {
        auto q = [&](int k, int col) -> float& { return b[4 * (k - 1) + col - 1]; };
        q(6, 1) = 150, q(6, 3) = 200, q(13, 1) = 200, q(13, 3) = 350, q(14, 1) = 60, q(14, 3) = 100;
        q(2, 1) = 1, q(2, 3) = 3;
        q(6, 2) = 1990, q(6, 4) = 2000, q(13, 2) = 2, q(13, 4) = 3;
    };
    for (const bool building : {false, true}) {
        SCOPED_TRACE(building ? "LS-I" : "LS-H");
        LsRun run;
        run.f.rs.lds.hreps.setTxt(24, 3, "");
        run.f.rs.sim.time.setI(time_::kMonth, 1);
        std::vector<float> h(lsrep::kReductionBlock, 0.0f), mon(lsrep::kMonrepWords, 0.0f);
        // The building's sums lie inside the monthly table from word kBuildingDaylight, counted
        // from 1, hence the - 1. The layout is that of a space's block, so the same fill and the
        // same expected lines serve both reports.
        fill(building ? mon.data() + lsrep::kBuildingDaylight - 1 : h.data());
        for (int mode : {1, 2, 3}) {
            if (building) RLSI(run.f.rs, mode, 1, mon);
            else RLSH(run.f.rs, mode, 1, run.spaces, h);
        }
        const std::int32_t key = building ? 1301 : 110002;
        int status = -1;
        const auto lines = printed(ofKey(run.records(), key), key, building ? 41 : 40, &status);
        EXPECT_EQ(status, 0);
        const std::vector<std::string> want = {
            "", building ? " BUILDING" : " SPACE CORE", "", header1, header2,
            reductionLine("JAN ", month), "", reductionLine("YR  ", year)};
        EXPECT_EQ(body(lines), want);
        const auto head = pageHead(building ? "LS-I Energy Reduction By Daylight" : "LS-H Energy Reduction By Daylight", false);
        ASSERT_GE(lines.size(), 4u);
        // Compares the title part of the third head line, its first 45 columns; the rest of the
        // line is left out.
        EXPECT_EQ(lines[2].substr(0, 45), head[2].substr(0, 45));
    }
}

// LS-L of a space through the library: 360 of January's 720 hours with a
// device closed is 12.00 hours a day; 1,000 of the year's 8,760 hours is
// 2.74; the solar sums print as whole Btu (F15.0, rounded).
TEST(LoadsSummaryWriters, ManagementAndSolarPageByHand) {
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    LsRun run;
    run.f.rs.lds.hreps.setTxt(24, 3, "");
    run.f.rs.sim.time.setI(time_::kMonth, 1);
    std::vector<float> l(3 * lsrep::kManagementBlock, 0.0f), hours{720.0f, 8760.0f};
    // LS-L has a block for each space, daylit or not, so CORE is the second block here, while in
    // LS-H it uses the first.
    float* b = l.data() + lsrep::kManagementBlock;   // the second space, CORE
    b[0] = 360, b[1] = 1000;                          // closed hours: month, year
    b[2] = 123456.4f, b[3] = 2.0e6f;                  // transmitted solar
    b[4] = 7890.6f, b[5] = 0;                         // absorbed solar
    // `hours` is changed by the calls: mode 2 uses and clears the month's 720, and mode 3 then
    // needs the 8760.
    for (int mode : {1, 2, 3}) RLSL(run.f.rs, mode, 1, run.spaces, l, hours);
    int status = -1;
    const auto lines = printed(ofKey(run.records(), 180002), 180002, 53, &status);
    EXPECT_EQ(status, 0);
    // The solar sums are rounded to whole Btu with the decimal point kept, so 7890.6 prints as
    // 7891. and the empty year sum as 0.
    const std::vector<std::string> want = {
        "", " SPACE CORE", "",
        "         SHADING    TRANSMITTED      ABSORBED",
        "         CLOSED        SOLAR          SOLAR",
        " MONTH  (HR/DAY)       (BTU)          (BTU)",
        " -----  --------  -------------  -------------",
        " JAN       12.00        123456.          7891.",
        "", " YR         2.74       2000000.             0."};
    EXPECT_EQ(body(lines), want);
}
