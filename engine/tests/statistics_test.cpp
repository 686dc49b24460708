// Statistics blocks over hand-set hours: sums, peaks with their time and
// weather, load bins, run lengths, hours beyond a limit, end-use tables and
// the month-to-year carry, each against values worked out by hand.
#include <gtest/gtest.h>

#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "test_util.h"

using namespace engine;

namespace {

// Stands in for the run's clock and weather. A block copies these words when an hour sets a new
// peak, so at() has to run before the kHour step it belongs to. Weather word 15 comes back as the
// block's Db word and word 14 as its Wb word. The values stay until the next call, so later hours
// in a test reuse the last ones.
struct Clock {
    RunState& rs;
    void at(int month, int day, int hour, float db, float wb) {
        rs.sim.time.setI(time_::kMonth, month);
        rs.sim.time.setI(time_::kDay, day);
        rs.sim.time.setI(time_::kScheduleHour, hour);
        rs.sim.weath.setR(15, db);
        rs.sim.weath.setR(14, wb);
    }
};

float R(RunState& rs, std::int32_t p, int k) { return rs.aa.r(p + k); }
std::int32_t I(RunState& rs, std::int32_t p, int k) { return rs.aa.i(p + k); }

}  // namespace

// Hours 3, -5, 4 in January: sum 2, peak -5 (larger magnitude than 3 and 4)
// at day 2, hour 7. February 6: year sum 8, year peak 6 in month 2.
TEST(FrameworkStatistics, Type2SumsAndPeaksByMagnitude) {
    RunState rs(10000);
    Clock c{rs};
    // v is the index of the watched word. The blocks are given this index rather than a value,
    // which is why writing a new number to v before each kHour step is enough to feed them.
    const std::int32_t v = NEWRECORD(rs, 1);
    const std::int32_t b = NEWSTAT2(rs, v, 0, 0, 1.0f);
    const std::int32_t pos = NEWSTAT2(rs, v, 0, 1, 2.0f);  // positive values only, doubled
    EXPECT_EQ(rs.aa.txt(b), "$s2 ");
    // The head of the type-2 chain is the block made first, and the second one hangs from its
    // kNext125 word, so new blocks join at the end.
    EXPECT_EQ(rs.csupport.fw.xptrst.i(2), b);
    EXPECT_EQ(I(rs, b, st::kNext125), pos);
    struct H { int d, h; float x, db, wb; } jan[] = {{1, 5, 3.0f, 20, 15}, {2, 7, -5.0f, 10, 8}, {3, 1, 4.0f, 25, 20}};
    // The value and the clock must both be set before the step. Peaks go by magnitude: 3 is taken
    // first, -5 replaces it because 5 > 3, and 4 does not replace -5. The day, hour and weather
    // therefore stay those of the second entry, 2, 7, 10 and 8.
    for (auto hr : jan) {
        c.at(1, hr.d, hr.h, hr.db, hr.wb);
        rs.aa.setR(v, hr.x);
        XFC_STATISTICS(rs, step::kHour);
    }
    using namespace st::t2;
    EXPECT_EQ(R(rs, b, kMonthSum), 2.0f);
    EXPECT_EQ(R(rs, b, kMonthPeak), -5.0f);
    EXPECT_EQ(I(rs, b, kMonthDay), 2);
    EXPECT_EQ(I(rs, b, kMonthHour), 7);
    EXPECT_EQ(R(rs, b, kMonthDb), 10.0f);
    EXPECT_EQ(R(rs, b, kMonthWb), 8.0f);
    EXPECT_EQ(R(rs, pos, kMonthSum), 14.0f) << "(3 + 4) x 2";
    EXPECT_EQ(R(rs, pos, kMonthPeak), 8.0f);
    // The order matters: month end folds the month's sum and peak into the year, and month start
    // then clears the month. Started the other way round, January's 2 and -5 would be gone before
    // the year saw them.
    XFC_STATISTICS(rs, step::kMonthEnd);
    XFC_STATISTICS(rs, step::kMonthStart);
    EXPECT_EQ(R(rs, b, kMonthSum), 0.0f);
    EXPECT_EQ(R(rs, b, kYearPeak), -5.0f);
    EXPECT_EQ(I(rs, b, kYearMonth), 1);
    // In February 6 beats the year's -5 in magnitude, so month, day and weather of the year peak
    // all move to the new hour, and the sum becomes 2 + 6 = 8.
    c.at(2, 9, 3, 30, 22);
    rs.aa.setR(v, 6.0f);
    XFC_STATISTICS(rs, step::kHour);
    XFC_STATISTICS(rs, step::kMonthEnd);
    EXPECT_EQ(R(rs, b, kYearSum), 8.0f);
    EXPECT_EQ(R(rs, b, kYearPeak), 6.0f);
    EXPECT_EQ(I(rs, b, kYearMonth), 2);
    EXPECT_EQ(I(rs, b, kYearDay), 9);
    EXPECT_EQ(R(rs, b, kYearDb), 30.0f);
    // Year start clears the year words. It has to come after whatever still reads the year's
    // results.
    XFC_STATISTICS(rs, step::kYearStart);
    EXPECT_EQ(R(rs, b, kYearSum), 0.0f);
    EXPECT_EQ(R(rs, b, kYearPeak), 0.0f);
}

// Reference 200 (the source's value at set-up): 200 -> bin 11 (100 %), 10
// -> (10.001 / 200) x 10 = 0.50005 -> bin 1, 150 -> 7.50005 -> bin 8, 0 not
// counted, -199 (magnitude) -> 9.95005 -> bin 10.
TEST(FrameworkStatistics, Type5LoadBins) {
    RunState rs(10000);
    const std::int32_t v = NEWRECORD(rs, 2);
    // The two blocks on v + 1 sit before and between the blocks on v. Taking them out at set-up
    // therefore tests both the removal of the chain's head and the removal of a middle link.
    const std::int32_t zero = NEWSTAT5(rs, v + 1, 0, 0, 1.0f);  // source 0 at set-up
    const std::int32_t b = NEWSTAT5(rs, v, 0, 0, 1.0f);
    const std::int32_t zero2 = NEWSTAT5(rs, v + 1, 0, 0, 1.0f);
    const std::int32_t b2 = NEWSTAT5(rs, v, 0, 0, 1.0f);
    // The reference is read from the source word during kSetUp, so the design value 200 has to be
    // in place first. The word is then free to carry hourly values.
    rs.aa.setR(v, 200.0f);
    XFC_STATISTICS(rs, step::kSetUp);
    EXPECT_EQ(R(rs, b, st::t5::kReference), 200.0f);
    EXPECT_EQ(rs.csupport.fw.xptrst.i(5), b) << "blocks without a reference leave the chain";
    EXPECT_EQ(I(rs, b, st::kNext125), b2) << "the others keep their order";
    EXPECT_EQ(I(rs, b2, st::kNext125), 0);
    (void)zero;
    (void)zero2;
    for (float x : {200.0f, 10.0f, 150.0f, 0.0f, -199.0f}) {
        rs.aa.setR(v, x);
        XFC_STATISTICS(rs, step::kHour);
    }
    using namespace st::t5;
    // Bins are numbered from 1, while the words start at kMonthBins, hence the k - 1. Bin 11 is
    // word kMonthBins + 10, and the year's copy is read the same way below as kYearBins + 10.
    auto bin = [&](int k) { return I(rs, b, kMonthBins + k - 1); };
    EXPECT_EQ(bin(11), 1);
    EXPECT_EQ(bin(1), 1);
    EXPECT_EQ(bin(8), 1);
    EXPECT_EQ(bin(10), 1);
    // Five hours are run but the bins add up to 4, because the hour with 0 is left out. This also
    // shows that no hour landed in a bin other than the four checked above.
    int total = 0;
    for (int k = 1; k <= 11; ++k) total += bin(k);
    EXPECT_EQ(total, 4);
    XFC_STATISTICS(rs, step::kMonthEnd);
    EXPECT_EQ(I(rs, b, kMonthHours), 4);
    EXPECT_EQ(I(rs, b, kYearHours), 4);
    EXPECT_EQ(I(rs, b, kYearBins + 10), 1);
    // A block taken out of the chain at set-up is no longer reached by the hour step, so its bins
    // stay at 0.
    EXPECT_EQ(I(rs, zero, kMonthBins), 0);
}

// Two hours on, one off, one off: 2, -1, -2; set-up puts -3 and the
// thresholds 0.5, 0.8, 1.0 x fraction x design.
TEST(FrameworkStatistics, Type8RunCounter) {
    RunState rs(10000);
    const std::int32_t v = NEWRECORD(rs, 1);
    // The design value must be in v before kSetUp, which reads it once. With fraction 0.5 the
    // thresholds become 0.5 x 0.5 x 400 = 100, 0.8 x 0.5 x 400 = 160 and 1.0 x 0.5 x 400 = 200.
    // After set-up the word kFraction reads 400, the design value.
    rs.aa.setR(v, 400.0f);  // design value
    const std::int32_t b = NEWSTAT8(rs, 77, v, 0, 5, 0.5f);
    XFC_STATISTICS(rs, step::kSetUp);
    using namespace st::t8;
    EXPECT_EQ(R(rs, b, kFraction), 400.0f);
    EXPECT_EQ(R(rs, b, kHalf), 100.0f);
    EXPECT_EQ(R(rs, b, kEighty), 160.0f);
    EXPECT_EQ(R(rs, b, kFull), 200.0f);
    EXPECT_EQ(I(rs, b, kRun), -3);
    std::vector<std::int32_t> runs;
    // A change between on and off restarts the count with the other sign instead of counting back
    // through 0: the first hour on turns -3 into 1, and the first hour off turns 2 into -1.
    for (float x : {5.0f, 7.0f, 0.0f, 0.0f}) {
        rs.aa.setR(v, x);
        XFC_STATISTICS(rs, step::kHour);
        runs.push_back(I(rs, b, kRun));
    }
    EXPECT_EQ(runs, (std::vector<std::int32_t>{1, 2, -1, -2}));
    // Hours with 0 leave this word alone, so it still holds the 7 of the last hour that was on.
    EXPECT_EQ(R(rs, b, kLast), 7.0f);
}

// Limit 2, mode 0: |d| beyond 2 in either direction counts: d = 3, -4, 1,
// -2.5 -> 3 hours; largest excess 4 (day 5). With mode 1 only -d counts.
TEST(FrameworkStatistics, Type10HoursBeyondALimit) {
    RunState rs(10000);
    Clock c{rs};
    const std::int32_t owner = NEWRECORD(rs, 8);
    const std::int32_t v = NEWRECORD(rs, 3);
    const std::int32_t b = NEWSTAT10(rs, owner, v, v + 1, 2.0f, 0, 1);
    // The last argument names the word that switches the block on. b1 follows v + 2; b is passed 1
    // and goes on counting after v + 2 is set to 0 further down.
    const std::int32_t b1 = NEWSTAT10(rs, owner, v, v + 1, 2.0f, 1, v + 2);  // only while v+2 is not 0
    rs.aa.setR(v + 2, 1.0f);
    struct H { int day; float v1, v2; } hours[] = {{4, 13, 10}, {5, 6, 10}, {6, 11, 10}, {7, 7.5f, 10}};
    // One hour per day, so the stored day tells which entry set the largest excess. The difference
    // is first value less second, such as 6 - 10 = -4 on day 5. The stored excess is the whole
    // magnitude 4, not the 2 by which it passes the limit.
    for (auto h : hours) {
        c.at(3, h.day, 12, 50, 40);
        rs.aa.setR(v, h.v1);
        rs.aa.setR(v + 1, h.v2);
        XFC_STATISTICS(rs, step::kHour);
    }
    using namespace st::t10;
    EXPECT_EQ(I(rs, b, kMonthHours), 3);
    EXPECT_EQ(R(rs, b, kMonthExcess), 4.0f);
    EXPECT_EQ(I(rs, b, kMonthDay), 5);
    EXPECT_EQ(I(rs, b1, kMonthHours), 2) << "mode 1: -d = 4 and 2.5";
    // With v at 0 the difference is 0 - 10 = -10, well beyond the limit in both modes. Block b
    // counts it as its fourth hour, while b1 must stay at 2 because its condition word is now 0.
    rs.aa.setR(v + 2, 0.0f);
    rs.aa.setR(v, 0.0f);
    XFC_STATISTICS(rs, step::kHour);
    EXPECT_EQ(I(rs, b1, kMonthHours), 2) << "the condition value is 0: skipped";
    // An undefined value has to be skipped before the subtraction: -88888 - 10 would otherwise
    // count as an hour and become the largest excess, and the year excess below would not be 10.
    rs.aa.setR(v, hist::kUndefined);
    XFC_STATISTICS(rs, step::kHour);
    EXPECT_EQ(I(rs, b, kMonthHours), 4) << "0 - 10 counted; -88888 skipped";
    XFC_STATISTICS(rs, step::kMonthEnd);
    EXPECT_EQ(I(rs, b, kYearHours), 4);
    EXPECT_EQ(R(rs, b, kYearExcess), 10.0f);
    EXPECT_EQ(I(rs, b, kYearMonth), 3);
}

// A refused block still gets an index, so the caller has something to hold, but it carries no tag
// and is not in the type-10 chain, which keeps the hour step away from it. The error shows in the
// run status and in the listing, whose first six lines come before the message.
TEST(FrameworkStatistics, Type10WithoutValuesIsAProgrammerError) {
    engine::test::RunFixture f;
    const std::int32_t b = NEWSTAT10(f.rs, 0, 5, 6, 1.0f, 0, 1);
    EXPECT_GT(b, 0);
    EXPECT_EQ(f.rs.aa.i(b), 0) << "no tag";
    EXPECT_EQ(f.rs.csupport.fw.xptrst.i(10), 0) << "not chained";
    EXPECT_EQ(f.rs.status(), 1);
    auto l = f.listing();
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[6], std::string(14, ' ') + "Programmer error:  NewStat10 has");
    EXPECT_EQ(l[7], std::string(14, ' ') + "detected an invalid index in a block created for:");
}

// A node with an end-use record of 0.25 / 0.75 in categories 1 and 3:
// v = 10, 30, 20 in January. Row 0: 15, 45, total 60; peaks 7.5, 22.5, 30 at
// hour 2; row 6 at the total's peak 7.5 and 22.5. February v = -40 (a larger
// magnitude): year peak -40 in month 2; type 4 copies month totals and peaks.
TEST(FrameworkStatistics, Type3EndUseTableAndType4Months) {
    RunState rs(10000);
    Clock c{rs};
    NEWRECORD(rs, 150);
    const std::int32_t m = NEWRECORD(rs, 200);
    const std::int32_t e = NEWENDUSE(rs, m);
    // Category k's fraction is word e + 2 + k, so these two lines fill categories 1 and 3.
    // Category 2 stays at 0 and is checked below as an empty column.
    rs.aa.setR(e + 2 + 1, 0.25f);
    rs.aa.setR(e + 2 + 3, 0.75f);
    const std::int32_t n = NEWNODE(rs, 1, 0, m, 0, 11, 2, e, 1.0f);
    const std::int32_t b = NEWSTAT3(rs, n);
    const std::int32_t b4 = NEWSTAT4(rs, b);
    using st::t3::month;
    using st::t3::year;
    const float jan[] = {10.0f, 30.0f, 20.0f};
    for (int h = 0; h < 3; ++h) {
        c.at(1, 1, h + 1, 20.0f + h, 15.0f);
        rs.aa.setR(n + node::kSecondVar, jan[h]);
        XFC_STATISTICS(rs, step::kHour);
    }
    // month(row, column) addresses the table: row 0 holds sums, 1 peaks, 2 and 3 the peak's day
    // and hour, 4 the dry bulb of that hour, and 6 the split at the hour of the total's peak.
    // Column 20 is the total. Category 1 sums 2.5 + 7.5 + 5 = 15.
    EXPECT_EQ(R(rs, b, month(0, 1)), 15.0f);
    EXPECT_EQ(R(rs, b, month(0, 3)), 45.0f);
    EXPECT_EQ(R(rs, b, month(0, 20)), 60.0f);
    EXPECT_EQ(R(rs, b, month(1, 3)), 22.5f);
    EXPECT_EQ(I(rs, b, month(3, 3)), 2);
    EXPECT_EQ(R(rs, b, month(1, 20)), 30.0f);
    EXPECT_EQ(I(rs, b, month(2, 20)), 1);
    EXPECT_EQ(I(rs, b, month(3, 20)), 2);
    EXPECT_EQ(R(rs, b, month(4, 20)), 21.0f);
    EXPECT_EQ(R(rs, b, month(6, 1)), 7.5f);
    EXPECT_EQ(R(rs, b, month(6, 3)), 22.5f);
    EXPECT_EQ(R(rs, b, month(0, 2)), 0.0f);
    XFC_STATISTICS(rs, step::kMonthEnd);
    // A type-4 column is a month number, with 13 for the year. The values are copied from the
    // type-3 block at month end, so they survive the month start that clears the type-3 month
    // area.
    EXPECT_EQ(R(rs, b4, st::t4::at(0, 1)), 60.0f);
    EXPECT_EQ(R(rs, b4, st::t4::at(1, 1)), 30.0f);
    EXPECT_EQ(I(rs, b4, st::t4::at(2, 1)), 1);
    EXPECT_EQ(I(rs, b4, st::t4::at(3, 1)), 2);
    XFC_STATISTICS(rs, step::kMonthStart);
    EXPECT_EQ(R(rs, b, month(0, 20)), 0.0f);
    c.at(2, 3, 8, 5.0f, 2.0f);
    rs.aa.setR(n + node::kSecondVar, -40.0f);
    XFC_STATISTICS(rs, step::kHour);
    XFC_STATISTICS(rs, step::kMonthEnd);
    int curves = 0;
    // The hook adds up the modes it is called with. One call with mode 47 gives 47, while a second
    // one would give 94.
    rs.csupport.fw.curvesSummary = [&](RunState&, std::int32_t mode) { curves += mode; };
    XFC_STATISTICS(rs, step::kRunEnd);
    EXPECT_EQ(curves, 47) << "the curve-limits summary is written once, at the end of the run";
    // In the year area rows 2 and 3 hold month and day, not day and hour as in the month area. The
    // sum keeps signs, 60 - 40 = 20, while the peak goes by magnitude, so -40 replaces 30 and the
    // split row becomes -40 x 0.75 = -30.
    EXPECT_EQ(R(rs, b, year(0, 20)), 20.0f);
    EXPECT_EQ(R(rs, b, year(1, 20)), -40.0f);
    EXPECT_EQ(I(rs, b, year(2, 20)), 2) << "the month of the year's peak";
    EXPECT_EQ(I(rs, b, year(3, 20)), 3);
    EXPECT_EQ(R(rs, b, year(6, 3)), -30.0f);
    EXPECT_EQ(R(rs, b, year(1, 1)), -10.0f);
    EXPECT_EQ(R(rs, b4, st::t4::at(0, 13)), 20.0f);
    EXPECT_EQ(R(rs, b4, st::t4::at(1, 13)), -40.0f);
    EXPECT_EQ(I(rs, b4, st::t4::at(2, 13)), 2);
    EXPECT_EQ(I(rs, b4, st::t4::at(3, 13)), 3);
    EXPECT_EQ(R(rs, b4, st::t4::at(0, 2)), -40.0f);
}

// Valued energy: node 10 x multiplier 1.5 = 15, fractions 0.2 / 0.8 in
// categories 1 and 2, category factors 2 and 3 (plant record words 54, 55):
// 15 x 0.2 x 2 = 6 and 15 x 0.8 x 3 = 36, total 42. Meter hour energy 8 x
// 1.5 = 12 into word 123; multipliers 1.5 and 0.5 give max 1.5, min 0.5.
TEST(FrameworkStatistics, Type11ValuedEnergy) {
    RunState rs(10000);
    Clock c{rs};
    NEWRECORD(rs, 150);
    const std::int32_t m = NEWRECORD(rs, 200);
    const std::int32_t plant = NEWRECORD(rs, 80);
    rs.plt.ptrplt.setI(ptrplt::kValuationRecord, plant);
    rs.aa.setR(plant + 54, 2.0f);
    rs.aa.setR(plant + 55, 3.0f);
    const std::int32_t e = NEWENDUSE(rs, m);
    rs.aa.setR(e + 3, 0.2f);
    rs.aa.setR(e + 4, 0.8f);
    const std::int32_t n = NEWNODE(rs, 1, 0, m, 0, 11, 2, e, 1.0f);
    const std::int32_t b = NEWSTAT11(rs, n);
    using namespace st::t11;
    // The minimum starts at a large number so that the first hour's multiplier replaces it. A new
    // block starts at 1.0e6, while month start and year start put 1.0e10, as checked at the end of
    // this test.
    EXPECT_EQ(R(rs, b, kMonthMinMult), 1.0e6f);
    c.at(7, 4, 15, 90, 70);
    rs.aa.setR(n + node::kSecondVar, 10.0f);
    rs.aa.setR(m + meter::kValuation, 1.5f);
    rs.aa.setR(m + meter::kHourEnergy, 8.0f);
    XFC_STATISTICS(rs, step::kHour);
    EXPECT_FLOAT_EQ(R(rs, b, month(0, 1)), 6.0f);
    EXPECT_FLOAT_EQ(R(rs, b, month(0, 2)), 36.0f);
    EXPECT_FLOAT_EQ(R(rs, b, month(0, 20)), 42.0f);
    EXPECT_FLOAT_EQ(R(rs, b, month(1, 20)), 42.0f);
    EXPECT_EQ(I(rs, b, month(2, 20)), 4);
    EXPECT_EQ(I(rs, b, month(3, 20)), 15);
    EXPECT_FLOAT_EQ(R(rs, b, kMonthEnergy), 12.0f);
    // The second hour has no node energy but still counts towards the multiplier words: hours 2,
    // sum 1.5 + 0.5 = 2, minimum 0.5.
    rs.aa.setR(m + meter::kValuation, 0.5f);
    rs.aa.setR(n + node::kSecondVar, 0.0f);
    XFC_STATISTICS(rs, step::kHour);
    EXPECT_EQ(R(rs, b, kMonthMaxMult), 1.5f);
    EXPECT_EQ(R(rs, b, kMonthMinMult), 0.5f);
    EXPECT_EQ(R(rs, b, kMonthSumMult), 2.0f);
    EXPECT_EQ(I(rs, b, kMonthHours), 2);
    XFC_STATISTICS(rs, step::kMonthEnd);
    EXPECT_FLOAT_EQ(R(rs, b, year(0, 20)), 42.0f);
    EXPECT_EQ(I(rs, b, year(2, 20)), 7);
    EXPECT_EQ(R(rs, b, kYearMinMult), 0.5f);
    EXPECT_EQ(I(rs, b, kYearHours), 2);
    XFC_STATISTICS(rs, step::kMonthStart);
    EXPECT_EQ(R(rs, b, kMonthMinMult), 1.0e10f);
    XFC_STATISTICS(rs, step::kYearStart);
    EXPECT_EQ(R(rs, b, kYearMinMult), 1.0e10f);
    EXPECT_EQ(R(rs, b, year(0, 20)), 0.0f);
}

// A negative (sale) peak carries into the year by its magnitude, as every
// other peak of the blocks does.
TEST(FrameworkStatistics, Type11NegativeMonthPeakReachesTheYear) {
    RunState rs(10000);
    Clock c{rs};
    NEWRECORD(rs, 150);
    const std::int32_t m = NEWRECORD(rs, 200);
    // The eighth argument takes either an end-use record or, as here, a plain category number,
    // which sends the node's whole value to that column. No valuation record is set, and at
    // multiplier 1 the -25 comes through unchanged.
    const std::int32_t n = NEWNODE(rs, 1, 0, m, 0, 11, 2, 4, 1.0f);  // category 4
    const std::int32_t b = NEWSTAT11(rs, n);
    c.at(5, 2, 3, 60, 50);
    rs.aa.setR(m + meter::kValuation, 1.0f);
    rs.aa.setR(n + node::kSecondVar, -25.0f);
    XFC_STATISTICS(rs, step::kHour);
    XFC_STATISTICS(rs, step::kMonthEnd);
    EXPECT_EQ(R(rs, b, st::t11::year(1, 4)), -25.0f);
    EXPECT_EQ(R(rs, b, st::t11::year(1, 20)), -25.0f);
    EXPECT_EQ(I(rs, b, st::t11::year(2, 20)), 5);
}

// A type-1 block can watch a list of nodes and adds their values weighted by each node's last
// NEWNODE argument. The sign filter looks at the weighted sum, not at the single nodes. In the
// second hour node 1 still gives -2, yet nothing is added because the sum is 10.
TEST(FrameworkStatistics, Type1SumsWithSignAndLists) {
    RunState rs(10000);
    const std::int32_t n1 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 2.0f);
    const std::int32_t n2 = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 3.0f);
    std::int32_t l = 0;
    LISTADD(rs, l, n1);
    LISTADD(rs, l, n2);
    const std::int32_t b = NEWSTAT1(rs, l, node::kSecondVar, -1, 1.0f);  // weighted, negative only
    rs.aa.setR(n1 + node::kSecondVar, -1.0f);
    rs.aa.setR(n2 + node::kSecondVar, -2.0f);
    XFC_STATISTICS(rs, step::kHour);  // -1 x 2 + -2 x 3 = -8
    rs.aa.setR(n2 + node::kSecondVar, 4.0f);
    XFC_STATISTICS(rs, step::kHour);  // -2 + 12 = 10: filtered out
    EXPECT_EQ(R(rs, b, st::t1::kMonthSum), -8.0f);
    // Month end adds the month sum to the year without clearing it. Two month ends with no month
    // start between them therefore count -8 twice, giving -16.
    XFC_STATISTICS(rs, step::kMonthEnd);
    XFC_STATISTICS(rs, step::kMonthEnd);
    EXPECT_EQ(R(rs, b, st::t1::kYearSum), -16.0f);
    XFC_STATISTICS(rs, 99);  // any other mode does nothing
    EXPECT_EQ(R(rs, b, st::t1::kYearSum), -16.0f);
}
