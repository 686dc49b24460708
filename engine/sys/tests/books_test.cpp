// The bookkeeping of a system's hour and of the day, RPTZON, USERSR, USERZR
// and SORT on records built word by word in the work array, against sums,
// extremes and times worked out here from the hourly values alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/hourly.h"
#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/books.h"
#include "engine/sys/frame.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "books_fixture.h"

using namespace engine;
namespace ar = engine::airrec;
using books_test::Books;

namespace {

struct HourValues {
    float qc, qh, elec, fan, fanOn;
};

// 72 hours of a fixture system: cooling in steps of 500 (0.5 at hour 5
// counts as none), heating in steps of -200, electric 0-30, fan energy 2-4
// and the fan on from 6 to 17 h.
HourValues valuesOf(int t) {
    HourValues v;
    v.qc = t == 5 ? 0.5f : static_cast<float>((t * 7) % 11) * 500.0f;
    v.qh = -static_cast<float>((t * 5) % 13) * 200.0f;
    v.elec = static_cast<float>(t % 4) * 10.0f;
    v.fan = 2.0f + static_cast<float>(t % 3);
    v.fanOn = (t % 24 >= 6 && t % 24 < 18) ? 1.0f : 0.0f;
    return v;
}

void runHour(Books& b, int t) {
    const HourValues v = valuesOf(t);
    b.hour(t / 24 + 1, t % 24 + 1, 60.0f + static_cast<float>(t % 24), 50.0f);
    b.rs.sys.systd.setR(6, v.qc);
    b.rs.sys.systd.setR(5, v.qh);
    b.rs.sys.systd.setR(33, v.fan);
    b.rs.sys.systd.setR(23, v.fanOn);
    b.rs.aa.setR(Books::kSys + ar::sys::kHourElectric, v.elec);
    b.rs.aa.setR(Books::kZis + ar::zis::kTemperature, 70.0f);
    b.rs.aa.setR(Books::kZis + 600 + ar::zis::kTemperature, 76.0f);
    bookSystemHour(b.rs);
}

}  // namespace

TEST(Books, MonthAndRunSumsExtremesAndTimesFollowTheHours) {
    Books b;
    const int hours = 72;
    for (int t = 0; t < hours; ++t) runHour(b, t);
    // Independent sums and extremes of the fixture's values.
    double sc = 0, sh = 0, se = 0, fanC = 0, fanH = 0, fanB = 0, fanN = 0;
    float mc = 0, mh = 0;
    int nc = 0, nh = 0, nb = 0, nn = 0, nnOn = 0, on = 0;
    std::vector<float> qc(hours), qh(hours);
    for (int t = 0; t < hours; ++t) {
        const HourValues v = valuesOf(t);
        qc[t] = v.qc < 1.0f ? 0.0f : v.qc;
        qh[t] = v.qh > -1.0f ? 0.0f : v.qh;
        sc += qc[t];
        sh += qh[t];
        se += v.elec;
        mc = std::max(mc, qc[t]);
        mh = std::min(mh, qh[t]);
        const bool c = qc[t] > 0, h = qh[t] < 0;
        nc += c;
        nh += h;
        nb += c && h;
        nn += !c && !h;
        nnOn += !c && !h && v.fanOn != 0;
        on += v.fanOn != 0;
        if (c) fanC += v.fan;
        if (h) fanH += v.fan;
        if (c && h) fanB += v.fan;
        if (!c && !h) fanN += v.fan;
    }
    // The time of an extreme is the last hour that equals it.
    int tc = 0, th = 0;
    for (int t = 0; t < hours; ++t) {
        if (qc[t] == mc) tc = t;
        if (qh[t] == mh) th = t;
    }
    EXPECT_FLOAT_EQ(b.S(424), sc);
    EXPECT_FLOAT_EQ(b.S(425), sh);
    EXPECT_FLOAT_EQ(b.S(426), se);
    EXPECT_FLOAT_EQ(b.S(597), sc);
    EXPECT_FLOAT_EQ(b.S(598), sh);
    EXPECT_FLOAT_EQ(b.S(562), mc);
    EXPECT_FLOAT_EQ(b.S(563), mh);
    EXPECT_FLOAT_EQ(b.S(741), mc);
    EXPECT_FLOAT_EQ(b.S(742), mh);
    EXPECT_EQ(b.SI(584), (tc / 24 + 1) * 32 + tc % 24 + 1);
    EXPECT_EQ(b.SI(585), (th / 24 + 1) * 32 + th % 24 + 1);
    EXPECT_EQ(b.SI(765), 7 * 32 + tc / 24 + 1);
    EXPECT_EQ(b.SI(764), 7 * 32 + th / 24 + 1);
    // Weather key of the cooling peak hour: dry-bulb 60 + hour index, wet-bulb 50.
    EXPECT_EQ(b.SI(586), (188 + tc % 24) * 256 + 178);
    EXPECT_FLOAT_EQ(b.S(595), qh[tc]);
    // Hour counts and fan energies by load.
    EXPECT_EQ(b.SI(479), nc);
    EXPECT_EQ(b.SI(480), nh);
    EXPECT_EQ(b.SI(481), nb);
    EXPECT_EQ(b.SI(451), nn);
    EXPECT_EQ(b.SI(452), nnOn);
    EXPECT_EQ(b.SI(619), nc);
    EXPECT_EQ(b.SI(457), on);
    EXPECT_EQ(b.SI(458), hours - on);
    EXPECT_EQ(b.SI(446), on);
    EXPECT_FLOAT_EQ(b.S(453), fanC);
    EXPECT_FLOAT_EQ(b.S(454), fanH);
    EXPECT_FLOAT_EQ(b.S(455), fanB);
    EXPECT_FLOAT_EQ(b.S(456), fanN);
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 191), fanC);
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 194), fanN);
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 335), fanC);
    // The zones' mean weighted 1:2 is 74; it adds every hour.
    EXPECT_FLOAT_EQ(b.S(459), 74.0f * hours);
    // The building totals hold the last hour.
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 1), qc[hours - 1]);
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 2), qh[hours - 1]);
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 7), valuesOf(hours - 1).fan);
}

TEST(Books, AZeroHourMovesTheTimeOfAZeroExtreme) {
    Books b;
    for (int h = 1; h <= 3; ++h) {
        b.hour(4, h, 50.0f, 40.0f);
        bookSystemHour(b.rs);
        EXPECT_EQ(b.SI(584), 4 * 32 + h);  // 0 = 0 before any cooling
    }
}

// The building's hour is the sum of its systems': a second system's loads
// added to the summary record's hour words beside the fixture system's.
TEST(Books, BuildingSumsExtremesAndKeysFollowTheHours) {
    Books b;
    const int hours = 72;
    auto second = [](int t) { return std::pair<float, float>{t % 24 >= 10 && t % 24 < 15 ? 1200.0f : 0.0f, t % 24 < 6 ? -900.0f : 0.0f}; };
    for (int t = 0; t < hours; ++t) {
        runHour(b, t);
        const auto [c2, h2] = second(t);
        b.rs.aa.setR(Books::kSum + 1, b.rs.aa.r(Books::kSum + 1) + c2);
        b.rs.aa.setR(Books::kSum + 2, b.rs.aa.r(Books::kSum + 2) + h2);
        b.rs.aa.setR(Books::kSum + 112, 2.5f);  // the hour's heat-pump word 2
        bookBuildingHour(b.rs);
        EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 112), 0.0f);
    }
    double sc = 0, sh = 0, se = 0;
    float mc = 0, mh = 0, me = 0;
    int tc = 0, th = 0;
    for (int t = 0; t < hours; ++t) {
        const HourValues v = valuesOf(t);
        const float c = (v.qc < 1.0f ? 0.0f : v.qc) + second(t).first;
        const float h = (v.qh > -1.0f ? 0.0f : v.qh) + second(t).second;
        sc += c;
        sh += h;
        se += v.elec;
        if (c >= mc) mc = c, tc = t;
        if (h <= mh) mh = h, th = t;
        me = std::max(me, v.elec);
    }
    const auto B = [&](int n) { return b.rs.aa.r(Books::kSum + n); };
    const auto BI = [&](int n) { return b.rs.aa.i(Books::kSum + n); };
    EXPECT_FLOAT_EQ(B(131), sc);
    EXPECT_FLOAT_EQ(B(132), sh);
    EXPECT_FLOAT_EQ(B(133), se);
    EXPECT_FLOAT_EQ(B(300), sc);
    EXPECT_FLOAT_EQ(B(301), sh);
    EXPECT_FLOAT_EQ(B(302), se);
    EXPECT_FLOAT_EQ(B(162), mc);
    EXPECT_FLOAT_EQ(B(163), mh);
    EXPECT_FLOAT_EQ(B(164), me);
    EXPECT_FLOAT_EQ(B(349), mc);
    EXPECT_FLOAT_EQ(B(350), mh);
    EXPECT_FLOAT_EQ(B(143), 2.5f * hours);
    EXPECT_FLOAT_EQ(B(312), 2.5f * hours);
    // The last hour equal to each extreme: its hour key; the weather key of
    // the fixture's hour (dry-bulb 60 + hour index, wet-bulb 50).
    EXPECT_EQ(BI(182), (tc / 24 + 1) * 32 + tc % 24 + 1);
    EXPECT_EQ(BI(183), (th / 24 + 1) * 32 + th % 24 + 1);
    EXPECT_EQ(BI(184), (188 + tc % 24) * 256 + 178);
    EXPECT_EQ(BI(185), (188 + th % 24) * 256 + 178);
}

namespace {

// Two systems over three July days for the building's hour counts (SS-E).
// Hour h of every day has the outdoor dry-bulb 55 + h.
//   System A (the fixture's, two zones): cooling 1000 at 10-16 h, heating
//     -800 at 1-4 h, the fan on all the hour at 7-18 h, electric use h kWh;
//     heating available by its schedule at 1-12 h, cooling at 10-24 h;
//     night cycling at day 2 2 h and day 3 5 h; an alternate mode at day 1
//     22 h; a zone's load not met at day 1 16 h and day 3 16 h.
//   System B (no zones): cooling 500 at day 3 3 h, heating -600 at 22-24 h,
//     the fan on all the hour at 17-19 h and cycling (-1) at 20-21 h,
//     electric 0.5 kWh; its heating schedule the temperature 70 (available
//     while 70 exceeds the dry-bulb: 1-14 h), its cooling schedule 62
//     (available while the dry-bulb exceeds 62: 8-24 h); night cycling at
//     day 2 1-3 h; alternate modes at day 1 22 h and day 2 23 h; unmet
//     cooling 300 at day 2 15 h and 50 at day 3 16 h.
struct TwoSystems {
    static constexpr std::int32_t kSys2 = 14000, kSched = 10000, kValues = 10100;
    Books b;
    TwoSystems() {
        auto& aa = b.rs.aa;
        b.select(20);  // SS-E
        aa.setI(kSys2 + ar::sys::kType, 13);
        aa.setR(kSys2 + 594, 1.0f);
        // Schedules: word j holds the day's values' pointer P, hour h at P + h.
        const int words[4][2] = {{Books::kSys, ar::sys::kHeatingSchedule},
                                 {Books::kSys, ar::sys::kCoolingSchedule},
                                 {kSys2, ar::sys::kHeatingSchedule},
                                 {kSys2, ar::sys::kCoolingSchedule}};
        for (int k = 0; k < 4; ++k) {
            aa.setI(words[k][0] + words[k][1], kSched + k);
            aa.setI(kSched + k, kValues + 30 * k);
        }
        for (int h = 1; h <= 24; ++h) {
            aa.setR(kValues + h, h <= 12 ? 1.0f : 0.0f);
            aa.setR(kValues + 30 + h, h >= 10 ? 1.0f : 0.0f);
            aa.setR(kValues + 60 + h, 70.0f);
            aa.setR(kValues + 90 + h, 62.0f);
        }
    }
    void hour(int d, int h) {
        auto& rs = b.rs;
        auto& aa = rs.aa;
        auto& sd = rs.sys.systd;
        b.hour(d, h, 55.0f + static_cast<float>(h), 50.0f);
        // System A.
        rs.sys.ptrsys.setI(ptrsys::kCurrentSystem, Books::kSys);
        sd.setR(6, h >= 10 && h <= 16 ? 1000.0f : 0.0f);
        sd.setR(5, h <= 4 ? -800.0f : 0.0f);
        sd.setR(23, h >= 7 && h <= 18 ? 1.0f : 0.0f);
        sd.setR(51, (d == 2 && h == 2) || (d == 3 && h == 5) ? 1.0f : 0.0f);
        aa.setR(Books::kSys + ar::sys::kHourElectric, static_cast<float>(h));
        aa.setR(Books::kSys + 779, (d == 1 || d == 3) && h == 16 ? 1.0f : 0.0f);
        aa.setR(Books::kSys + 780, sd.r(23));
        rs.sys.fzzz2.setI(3, d == 1 && h == 22 ? 1 : 0);
        bookSystemHour(rs);
        // System B: its hour starts with the system's blocks cleared.
        rs.sys.ptrsys.setI(ptrsys::kCurrentSystem, kSys2);
        sd.clear(1, air::systd::kSize);
        for (int n : {421, 422, 423, 779}) aa.setR(kSys2 + n, 0.0f);
        sd.setR(6, d == 3 && h == 3 ? 500.0f : 0.0f);
        sd.setR(5, h >= 22 ? -600.0f : 0.0f);
        sd.setR(23, h >= 17 && h <= 19 ? 1.0f : h == 20 || h == 21 ? -1.0f : 0.0f);
        sd.setR(51, d == 2 && h <= 3 ? 1.0f : 0.0f);
        sd.setR(110, d == 2 && h == 15 ? 300.0f : d == 3 && h == 16 ? 50.0f : 0.0f);
        aa.setR(kSys2 + ar::sys::kHourElectric, 0.5f);
        aa.setR(kSys2 + 780, sd.r(23) == 1.0f ? 1.0f : 0.0f);
        rs.sys.fzzz2.setI(3, (d == 1 && h == 22) || (d == 2 && h == 23) ? 1 : 0);
        bookSystemHour(rs);
        rs.sys.fzzz2.setI(3, 0);
        bookBuildingHour(rs);
    }
    std::int32_t BI(int n) const { return b.rs.aa.i(Books::kSum + n); }
    float B(int n) const { return b.rs.aa.r(Books::kSum + n); }
};

}  // namespace

// Each day by hand: cooling hours 10-16 (7; day 3 also 3 h, where A heats:
// both), heating hours 1-4 and 22-24 (7), floating 5-9 and 17-21 (10; day 3
// 9 + 1 = 10 as well): 22, 21, 1 and 30 over the three days, and 22 + 21 -
// 1 + 30 = 72 hours. Floating with some fan on (A 7-18, B 17-21): 7-9 and
// 17-21, 8 a day. Some fan on all the hour: 7-19, 13 a day (B's cycling
// hours are not). Heating available 1-14 (14 a day), cooling 8-24 (17 a
// day). Night cycling: day 2 1-3 h and day 3 5 h (A's day 2 2 h among
// them): 4. Alternate mode: day 1 22 h (both systems), day 2 23 h: 2.
// Loads not met: day 1 16 h (A's flag), day 2 15 h (B's unmet cooling),
// day 3 16 h (both): 3. The month's cooling peak 1000 last at day 3 16 h,
// whose electric use is 16 + 0.5.
TEST(Books, BuildingHourCountsTakeTheBuildingLoadsAndWhatAnySystemHad) {
    TwoSystems t;
    for (int d = 1; d <= 3; ++d)
        for (int h = 1; h <= 24; ++h) t.hour(d, h);
    namespace bb = books::building;
    struct Count {
        const char* what;
        bb::CountPair words;
        int hours;
    };
    const Count counts[] = {{"cooling", bb::kCool, 22},          {"heating", bb::kHeat, 21},
                            {"both", bb::kBoth, 1},              {"floating", bb::kFloat, 30},
                            {"floating, fan on", bb::kFloatFanOn, 24}, {"fan on", bb::kFanOn, 39},
                            {"heating available", bb::kHeatAvailable, 42},
                            {"cooling available", bb::kCoolAvailable, 51},
                            {"night cycling", bb::kNightCycle, 4}, {"alternate mode", bb::kAltMode, 2}};
    for (const Count& c : counts) {
        EXPECT_EQ(t.BI(c.words.month), c.hours) << c.what;
        EXPECT_EQ(t.BI(c.words.run), c.hours) << c.what;
    }
    // The positions SS-E prints.
    EXPECT_EQ(t.BI(189), 22);
    EXPECT_EQ(t.BI(345), 22);
    EXPECT_EQ(t.BI(201), 24);
    EXPECT_EQ(t.BI(348), 24);
    EXPECT_EQ(t.BI(186), 3);
    EXPECT_EQ(t.BI(475), 3);
    EXPECT_FLOAT_EQ(t.B(187), 16.5f);
    // System A's own counts beside them: cooling 21, heating 12, floating 39,
    // the fan on all the hour 36, night cycling 2, alternate mode 1.
    EXPECT_EQ(t.b.SI(479), 21);
    EXPECT_EQ(t.b.SI(480), 12);
    EXPECT_EQ(t.b.SI(451), 39);
    EXPECT_EQ(t.b.SI(446), 36);
    EXPECT_EQ(t.b.SI(449), 2);
    EXPECT_EQ(t.b.SI(450), 1);
}

// SS-E alone (no system report selected): the building still counts its
// hours and the systems keep none; without SS-E only the hours with a load
// not met are counted.
TEST(Books, BuildingHourCountsNeedSsEOnly) {
    {
        TwoSystems t;
        t.b.rs.sys.ptrsys.setI(ptrsys::kSystemReportCount, 0);
        for (int h = 1; h <= 24; ++h) t.hour(1, h);
        EXPECT_EQ(t.BI(189), 7);
        EXPECT_EQ(t.BI(195), 13);
        EXPECT_EQ(t.BI(196), 14);
        EXPECT_EQ(t.BI(199), 1);
        EXPECT_EQ(t.b.SI(479), 0);
        EXPECT_EQ(t.b.SI(446), 0);
    }
    {
        TwoSystems t;
        t.b.rs.sim.report.setI(report::entry(20, 2), 0);
        for (int h = 1; h <= 24; ++h) t.hour(1, h);
        EXPECT_EQ(t.BI(189), 0);
        EXPECT_EQ(t.BI(195), 0);
        EXPECT_EQ(t.BI(186), 1);
        EXPECT_EQ(t.BI(475), 1);
        EXPECT_EQ(t.b.rs.sys.books.buildingHour, 0u);
    }
}

TEST(Books, WithoutSystemReportsOnlyTheFirstThreeValuesAreKept) {
    Books b;
    b.rs.sys.ptrsys.setI(ptrsys::kSystemReportCount, 0);
    b.hour(1, 1, 50.0f, 40.0f);
    b.rs.sys.systd.setR(6, 2000.0f);
    b.rs.sys.systd.setR(9, -300.0f);   // V4
    b.rs.sys.systd.setR(33, 5.0f);     // V6
    b.rs.sys.systd.setR(23, 1.0f);
    bookSystemHour(b.rs);
    EXPECT_FLOAT_EQ(b.S(424), 2000.0f);
    EXPECT_FLOAT_EQ(b.S(425), -300.0f);
    EXPECT_FLOAT_EQ(b.S(427), 0.0f);
    EXPECT_FLOAT_EQ(b.S(429), 0.0f);
    EXPECT_EQ(b.SI(457), 0);
    EXPECT_EQ(b.SI(479), 0);
}

TEST(Books, HeatSourcesLandInTheirWords) {
    // Meters: electric component at 9000, fuel component at 9500, DHW at 9800.
    struct Case {
        int quantity;  // SYSTD word
        int kindWord;
        int kind;
        float s422, s423, systd46, elec130, fuel127, fuel130, dhw127;
    };
    // q = -400 (heating); f = 0.25 so t = -100; the furnace returns fuel 30,
    // standby 2, aux 3.
    const Case cases[] = {
        {5, 21, 0, -400, 0, 0, 0, 0, 0, 0},
        {5, 21, 1, 0, 100, 100, 0, 0, 0, 100},  // booked with its 5-minute bins on the heating meter
        {5, 21, 2, 0, 0, 0, 3, -30, 2, 0},
        {9, 24, 0, -400, 0, 0, 0, 0, 0, 0},
        {9, 24, 1, 0, 0, 0, 0, 0, 0, 0},
        {81, 220, 0, -400, 0, 0, 0, 0, 0, 0},
        {81, 220, 2, 0, 0, 0, 0, 0, 0, 0},
        {10, 23, 0, -400, 0, 0, 0, 0, 0, 0},
        {10, 23, 1, 0, 100, 100, 0, 0, 0, 100},
        {10, 23, 2, 0, 0, 0, 3, -30, 2, 0},
        {11, 30, 0, -400, 0, 0, 0, 0, 0, 0},
        {11, 30, 1, 0, 100, 100, 100, 0, 0, 0},
        {11, 30, 2, 0, 0, 0, 3, 0, 2 - 30, 0},
    };
    for (const Case& c : cases) {
        Books b;
        b.rs.sys.books.furnace = [](RunState&, float, float, float) { return FurnaceResult{30, 2, 3, 0.75f}; };
        auto& aa = b.rs.aa;
        aa.setI(Books::kSys + 375, 9000);
        aa.setI(Books::kSys + 382, 9500);
        aa.setI(Books::kSys + 372, 9800);
        for (int w : {21, 23, 24, 30, 220}) aa.setI(Books::kSys + w, -1);
        aa.setI(Books::kSys + c.kindWord, c.kind);
        b.hour(1, 1, 40.0f, 30.0f);
        b.rs.sys.systd.setR(24, 1.0f);  // heating available (SYSTD 11 is multiplied by it)
        b.rs.sys.systd.setR(c.quantity, -400.0f);
        bookSystemHour(b.rs);
        const std::string what = "SYSTD " + std::to_string(c.quantity) + " kind " + std::to_string(c.kind);
        EXPECT_FLOAT_EQ(b.S(422), c.s422) << what;
        EXPECT_FLOAT_EQ(b.S(423), c.s423) << what;
        EXPECT_FLOAT_EQ(b.rs.sys.systd.r(46), c.systd46) << what;
        EXPECT_FLOAT_EQ(aa.r(9000 + 130), c.elec130) << what;
        EXPECT_FLOAT_EQ(aa.r(9500 + 127), c.fuel127) << what;
        EXPECT_FLOAT_EQ(aa.r(9500 + 130), c.fuel130) << what;
        EXPECT_FLOAT_EQ(aa.r(9800 + 127), c.dhw127) << what;
        if (c.quantity == 11 && c.kind == 0) { EXPECT_FLOAT_EQ(aa.r(Books::kSys + 977), -400.0f); }
    }
}

TEST(Books, FurnaceHeatSourceTakesTheFurnaceResults) {
    // The system's furnace: standby fuel 20, heat-input ratio 1.25 with no
    // part-load curve (value 1.0) and no loss curve, auxiliary power 0.5 kW;
    // the heating coil's capacity -1000, the preheat coil's -800. With the
    // heat-pump flag set, KWTOBTU = 4.
    //   heating coil q = -400: PLR = 0.4, fuel = -1000 x 1.25 = -1250,
    //     standby = (1 - 0.4) x 20 = 12, aux = 0.4 x 0.5 = 0.2;
    //   preheat q = -400: PLR = 0.5, fuel = -800 x 1.25 = -1000,
    //     standby = 10, aux = 0.25;
    //   idle heating coil (q = -5 above -10): standby 20 only.
    // SHP 11-13 take the part-load ratio, q and -fuel of a heating-coil
    // furnace; SHP 15 and 16 q and -fuel of the preheat; SHP 14 the
    // furnace's aux x KWTOBTU + standby.
    struct Case {
        int quantity, kindWord;
        float q;
        float aux130, fuel127, fuel130, fuelh, elech, s423, shp11, shp12, shp13, shp14, shp15, shp16;
    };
    const Case cases[] = {
        {5, 21, -400, 0.2f, 1250, 12, 1262, 0.2f, 0.2f, 0.4f, -400, 1250, 12.8f, 0, 0},
        {10, 23, -400, 0.25f, 1000, 10, 1010, 0.25f, 0.25f, 0, 0, 0, 11.0f, -400, 1000},
        {5, 21, -5, 0, 0, 20, 20, 0, 0, 0, -5, 0, 20, 0, 0},
    };
    for (const Case& c : cases) {
        Books b;
        auto& aa = b.rs.aa;
        const std::int64_t s = Books::kSys;
        aa.setI(s + 375, 9000);
        aa.setI(s + 382, 9500);
        for (int w : {21, 23, 24, 30, 220}) aa.setI(s + w, -1);
        aa.setI(s + c.kindWord, 2);
        aa.setR(s + 227, 20.0f);
        aa.setR(s + 228, 1.25f);
        aa.setI(s + 229, 0);
        aa.setI(s + 231, 0);
        aa.setR(s + 308, 0.5f);
        aa.setR(s + ar::wordOf(ar::kSystemKeywords, "HEATING-CAPACITY"), -1000.0f);
        aa.setR(s + ar::wordOf(ar::kSystemKeywords, "PREHEAT-CAPACITY"), -800.0f);
        b.rs.sys.miscd.setR(miscd::kKwToBtu, 4.0f);
        b.hour(1, 1, 40.0f, 30.0f);
        b.rs.sys.shp.clear(1, 60);
        b.rs.sys.shp.setR(61, 1.0f);
        b.rs.sys.systd.setR(c.quantity, c.q);
        bookSystemHour(b.rs);
        const std::string what = "SYSTD " + std::to_string(c.quantity) + " q " + std::to_string(c.q);
        const auto& sd = b.rs.sys.systd;
        const auto& shp = b.rs.sys.shp;
        EXPECT_FLOAT_EQ(aa.r(9000 + 130), c.aux130) << what;
        EXPECT_FLOAT_EQ(aa.r(9500 + 127), c.fuel127) << what;
        EXPECT_FLOAT_EQ(aa.r(9500 + 130), c.fuel130) << what;
        EXPECT_FLOAT_EQ(sd.r(45), c.fuelh) << what;
        EXPECT_FLOAT_EQ(sd.r(46), c.elech) << what;
        EXPECT_FLOAT_EQ(b.S(423), c.s423) << what;
        EXPECT_FLOAT_EQ(b.S(426), c.s423) << what;  // V3, the month's electric sum
        EXPECT_FLOAT_EQ(b.S(422), 0.0f) << what;    // nothing left for the plant
        EXPECT_FLOAT_EQ(shp.r(11), c.shp11) << what;
        EXPECT_FLOAT_EQ(shp.r(12), c.shp12) << what;
        EXPECT_FLOAT_EQ(shp.r(13), c.shp13) << what;
        EXPECT_FLOAT_EQ(shp.r(14), c.shp14) << what;
        EXPECT_FLOAT_EQ(shp.r(15), c.shp15) << what;
        EXPECT_FLOAT_EQ(shp.r(16), c.shp16) << what;
        const auto& f = b.rs.sys.frame.ffuel;
        EXPECT_FLOAT_EQ(f.r(frame::ffuel::kPlr), c.q < -10.0f ? -c.q / (c.quantity == 5 ? 1000.0f : 800.0f) : 0.0f)
            << what;
    }
}

TEST(Books, SumsysServesItsFurnacesItselfTheOthersAreBookedHere) {
    // Type 1 calls the furnace per zone in its own routine: the bookkeeping
    // adds no central furnace (no standby fuel at q = 0), while a type 13
    // system with the same furnace burns its standby 20, and so does the
    // residential unit (type 17), whose own routine burns fuel only for its
    // zones' baseboards and a heat pump's supplemental heat.
    for (int type : {1, 17, 13}) {
        Books b(type);
        auto& aa = b.rs.aa;
        aa.setI(Books::kSys + 382, 9500);
        for (int w : {21, 23, 24, 30, 220}) aa.setI(Books::kSys + w, -1);
        aa.setI(Books::kSys + 21, 2);
        aa.setR(Books::kSys + 227, 20.0f);
        aa.setR(Books::kSys + 228, 1.25f);
        aa.setR(Books::kSys + ar::wordOf(ar::kSystemKeywords, "HEATING-CAPACITY"), -1000.0f);
        b.hour(1, 1, 40.0f, 30.0f);
        bookSystemHour(b.rs);
        const float standby = type == 1 ? 0.0f : 20.0f;
        EXPECT_FLOAT_EQ(aa.r(9500 + 130), standby) << type;
        EXPECT_FLOAT_EQ(b.rs.sys.systd.r(45), standby) << type;
    }
}

TEST(Books, TheSensibleRatioIsHeldWithinItsBounds) {
    struct Case {
        float qc, latent, r;
    };
    // r = (Qc - latent) / (Qc + 1): 999/1000 -> 0.999; a large latent part
    // gives below 0.1 -> 0.1; a negative latent part above 1 -> 1.0.
    const Case cases[] = {{999.0f, 0.0f, 999.0f / 1000.0f}, {999.0f, 990.0f, 0.1f}, {999.0f, -500.0f, 1.0f}};
    for (const Case& c : cases) {
        Books b;
        b.hour(1, 1, 80.0f, 70.0f);
        b.rs.sys.systd.setR(6, c.qc);
        b.rs.sys.systd.setR(48, c.latent);
        b.rs.sys.systd.setR(110, 50.0f);
        bookSystemHour(b.rs);
        EXPECT_FLOAT_EQ(b.rs.sys.systd.r(110), 50.0f / c.r) << c.latent;
        // System word 421 took the cooling load: the summary's daily total adds it.
        EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kSum + 367), c.qc + 50.0f / c.r) << c.latent;
    }
}

TEST(Books, HumidityBinsTakeTheIntegerPartOfRhLessAHalf) {
    const float rh[] = {0.0f, 10.4f, 10.6f, 50.0f, 100.0f};
    const int bin[] = {1, 1, 2, 5, 10};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(books::humidityBin(rh[k]), bin[k]) << rh[k];
}

TEST(Books, LoadRatioBins) {
    const float ratio[] = {0.0f, 0.05f, 0.95f, 1.0f, 1.5f};
    const int bin[] = {1, 1, 10, 11, 11};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(books::loadBin(ratio[k] * 400.0f, -400.0f), bin[k]) << ratio[k];
    // A reference below 1.0E-6 counts against 1.0E-6.
    EXPECT_EQ(books::loadBin(0.0f, 0.0f), 1);
    EXPECT_EQ(books::loadBin(1.0e-7f, 0.0f), 2);
}

TEST(Books, SsnCountsTheHourInItsBinAndHour) {
    Books b;
    b.select(29);
    // Zone temperatures 70 and 76 weighted 1:2 give 74 F; the humidity ratio
    // for 55 % at 74 F from the moist-air functions.
    const float w = WFUNC(74.0f, 55.0f, 29.92f);
    for (int h : {3, 3, 7}) {
        b.hour(2, h, 80.0f, 60.0f);
        b.rs.aa.setR(Books::kSys + 773, w);
        b.rs.sys.systd.setR(23, 1.0f);
        b.rs.aa.setR(Books::kZis + ar::zis::kTemperature, 70.0f);
        b.rs.aa.setR(Books::kZis + 600 + ar::zis::kTemperature, 76.0f);
        bookSystemHour(b.rs);
    }
    const std::int32_t* bins = books::ssnOf(b.rs, Books::kSys);
    const int bin = (static_cast<int>(RHFUNC(74.0f, w, 29.92f) - 0.5f)) / 10 + 1;
    EXPECT_EQ(bin, 6);
    EXPECT_EQ(bins[books::ssnWord(3, bin)], 2);
    EXPECT_EQ(bins[books::ssnWord(7, bin)], 1);
    EXPECT_EQ(bins[11 * 3], 2);
    EXPECT_EQ(bins[books::ssnWord(25, bin)], 3);
    EXPECT_EQ(bins[11 * 25], 3);
    // A fan that only cycles (not exactly 1.0) is not counted.
    b.hour(2, 9, 80.0f, 60.0f);
    b.rs.sys.systd.setR(23, 0.5f);
    bookSystemHour(b.rs);
    EXPECT_EQ(bins[11 * 25], 3);
    // Zeroed at the start of a run period.
    booksZero(b.rs, 4);
    EXPECT_EQ(bins[11 * 25], 0);
}

TEST(Books, TheDailyProfileKeepsThePeakDaysAndTheirMarks) {
    Books b;
    b.select(25);
    // Day 1: cooling 1000 at every hour (total 24000), heating -500 at hour 1.
    // Day 2: cooling peak 5000 at hour 14 only (total 5000), heating -2000 at hour 2.
    // Day 3: cooling 1100 at every hour (total 26400, the largest), no heating.
    auto cooling = [](int d, int h) { return d == 1 ? 1000.0f : d == 2 ? (h == 14 ? 5000.0f : 0.0f) : 1100.0f; };
    auto heating = [](int d, int h) { return d == 1 && h == 1 ? -500.0f : d == 2 && h == 2 ? -2000.0f : 0.0f; };
    for (int d = 1; d <= 3; ++d) {
        for (int h = 1; h <= 24; ++h) {
            b.hour(d, h, 70.0f + d, 60.0f);
            b.rs.sys.systd.setR(6, cooling(d, h));
            b.rs.sys.systd.setR(5, heating(d, h));
            b.rs.sys.systd.setR(110, cooling(d, h) > 0 ? 10.0f : 0.0f);  // the mark of a cooling hour
            bookSystemHour(b.rs);
        }
        bookDayEnd(b.rs);
    }
    const Word* j = books::profileOf(b.rs, Books::kSys);
    EXPECT_EQ(j[books::kPeakCoolDate].i(), 7 * 32 + 2);
    EXPECT_EQ(j[books::kPeakHeatDate].i(), 7 * 32 + 2);
    EXPECT_EQ(j[books::kDayCoolDate].i(), 7 * 32 + 3);
    EXPECT_FLOAT_EQ(j[books::kDayCoolTotal].r(), 26400.0f);
    EXPECT_FLOAT_EQ(j[96 + 14].r(), 5000.0f);
    EXPECT_FLOAT_EQ(j[96 + 13].r(), 0.0f);
    EXPECT_FLOAT_EQ(j[144 + 2].r(), -2000.0f);
    EXPECT_FLOAT_EQ(j[218 + 5].r(), 1100.0f);
    // Weather key of day 3 (dry-bulb 73) in the largest-total day's copy.
    EXPECT_EQ(j[266 + 5].i(), 201 * 256 + 188);
    // Marks: tens digit from day 2 (only hour 14 cooled), units digit from day 3 (all hours).
    EXPECT_EQ(j[314 + 14].i(), 11);
    EXPECT_EQ(j[314 + 13].i(), 1);
    // The sensible ratio of a cooling hour: (1100 - 0) / 1101.
    EXPECT_FLOAT_EQ(j[242 + 1].r(), 1100.0f / 1101.0f);
    // The building's largest daily cooling total: day 3, 24 hours of system
    // word 421 + SYSTD 110 divided by the hour's sensible ratio 1100 / 1101.
    EXPECT_NEAR(b.rs.aa.r(Books::kSum + 366), 24.0 * (1100.0 + 10.0 * 1101.0 / 1100.0), 0.05);
}

TEST(Books, EvaporativeSumsAndHours) {
    Books b;
    const std::int32_t u = 9000;
    b.rs.aa.setI(Books::kSys + ar::sys::kSupplementary, u);
    for (int h = 1; h <= 3; ++h) {
        b.hour(1, h, 90.0f, 70.0f);
        auto& d = b.rs.sys.dsystd;
        d.clear(1, air::dsystd::kSize);
        d.setR(28, 1.0f * h);
        d.setR(36, 2.0f);
        d.setR(29, 3.0f);
        d.setR(37, 4.0f);
        d.setR(30, h == 2 ? 0.0f : 5.0f);
        d.setR(38, 6.0f);
        d.setR(26, 7.0f);
        d.setR(35, 8.0f);
        d.setR(25, 9.0f);
        bookSystemHour(b.rs);
    }
    const auto& aa = b.rs.aa;
    const float want[5] = {1 + 2 + 3 + 3 * 2.0f, 3 * 7.0f, 10 + 3 * 6.0f, 3 * 15.0f, 3 * 9.0f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(aa.r(u + k), want[k]) << k;
        EXPECT_FLOAT_EQ(aa.r(u + 6 + k), want[k]) << k;
    }
    EXPECT_EQ(aa.i(u + 5), 2);
    EXPECT_EQ(aa.i(u + 11), 2);
}

// The packaged desiccant system's SUPL hour: in the desiccant stage the
// cooling of outside air to the unit's supply state at its flow (1000 cfm x
// 60 x density 0.07 = 4200 lb); h = 0.24 T + W (1061 + 0.444 T). Hour 1,
// 90 F / 0.012 to 70 F / 0.008: total 4200 x (34.8115 - 25.5366) = 38954.6,
// sensible 4200 x (0.24 + 0.44 x 0.008) x 20 = 20455.7, latent the rest.
// Hour 2: the wheel's heat leaves the supply (80 F) above the outdoor
// enthalpy (76 F, same humidity): no cooling, as the hour's cooling load.
// Hour 3: stage 3 (outside air alone) books none. The regeneration heat of
// hours 1 and 2 counts, and so do those hours as hours on.
TEST(Books, PackagedDesiccantSuplCoolingByStage) {
    Books b(25);
    const std::int32_t u = 9000;
    b.rs.aa.setI(Books::kSys + ar::sys::kSupplementary, u);
    struct Hour {
        int stage;
        float to, wo, ts, ws, regen;
    };
    const Hour hours[] = {{7, 90.0f, 0.012f, 70.0f, 0.008f, 100.0f}, {7, 76.0f, 0.010f, 80.0f, 0.010f, 50.0f},
                          {3, 60.0f, 0.006f, 58.0f, 0.006f, 0.0f}};
    int h = 0;
    for (const Hour& x : hours) {
        b.hour(1, ++h, x.to, 60.0f);
        b.rs.sim.weath.setR(wth::kHumidity, x.wo);
        b.rs.sim.weath.setR(wth::kDensity, 0.07f);
        auto& d = b.rs.sys.dsystd;
        d.clear(1, air::dsystd::kSize);
        d.setR(22, static_cast<float>(x.stage));
        d.setR(8, x.ts);
        d.setR(9, x.ws);
        d.setR(2, x.regen);
        b.rs.sys.systd.setR(17, 1000.0f);
        bookSystemHour(b.rs);
    }
    const auto& aa = b.rs.aa;
    const double total = 4200.0 * ((0.24 * 90 + 0.012 * (1061 + 0.444 * 90)) - (0.24 * 70 + 0.008 * (1061 + 0.444 * 70)));
    const double sensible = 4200.0 * (0.24 + 0.44 * 0.008) * 20.0;
    const double want[5] = {total, sensible, total - sensible, 0.0, 150.0};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(aa.r(u + 6 + k), want[k], 1e-4 * std::max(1.0, std::fabs(want[k]))) << k;
    EXPECT_EQ(aa.i(u + 11), 2);
}

TEST(Books, RptzonSumsExtremesRangeAndBins) {
    Books b(9);  // fan coils: zone SS-P sets
    b.select(23);
    auto& rs = b.rs;
    auto& aa = rs.aa;
    const std::int32_t e = Books::kZis;
    rs.sys.ptrsys.setI(ptrsys::kCurrentZoneInSystem, e);
    aa.setR(e + ar::zis::kFlow, 400.0f);
    aa.setI(Books::kSys + ar::sys::kKind, 0);
    struct Hour {
        float load, ez, qbb, qzh, qzc, t, z6, z4, z2;
    };
    const Hour hours[] = {
        {500, 3, -10, -200, 0, 71, 0, 200, 0},
        {-300, 5, -40, -700, 50, 68, 2, 0, 40},
        {800, 2, 0, 0, 900, 77, -2, 400, 380},
        {100, 5, -5, -700, 900, 74, 0, 600, 20},
    };
    int h = 0;
    for (const Hour& x : hours) {
        ++h;
        b.hour(3, h, 50.0f + h, 40.0f);
        rs.sys.systd.setR(23, 1.0f);
        aa.setR(e + ar::zis::kExtraction, x.load);
        aa.setR(e + ar::zis::kTemperature, x.t);
        auto& zd = rs.sys.zoned;
        zd.clear(1, air::zoned::kSize);
        zd.setR(40, x.ez);
        zd.setR(5, x.qbb);
        zd.setR(22, x.qzh);
        zd.setR(23, x.qzc);
        zd.setR(6, x.z6);
        zd.setR(4, x.z4);
        zd.setR(2, x.z2);
        zd.setR(56, 0.5f * h);
        RPTZON(rs);
    }
    EXPECT_FLOAT_EQ(aa.r(e + 25), 1400.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 26), -300.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 119), 1400.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 27), 15.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 28), -55.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 29), -1600.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 30), 1850.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 90), 5.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 91), -40.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 92), -700.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 93), 900.0f);
    // Equal extremes at hours 2 and 4 (heating) and 3 and 4 (cooling): the last hour's time.
    EXPECT_EQ(aa.i(e + 105), 3 * 32 + 4);
    EXPECT_EQ(aa.i(e + 106), 3 * 32 + 4);
    EXPECT_EQ(aa.i(e + 107), (54 + 128) * 256 + 168);
    EXPECT_EQ(aa.i(e + 194), 7 * 32 + 3);
    EXPECT_FLOAT_EQ(aa.r(e + 115), 77.0f);
    EXPECT_FLOAT_EQ(aa.r(e + 116), 68.0f);
    EXPECT_EQ(aa.i(e + 118), 1);
    EXPECT_EQ(aa.i(e + 117), 1);
    EXPECT_EQ(aa.i(e + 229), 1);
    // SS-R: ZONED word 4 against 400 cfm: 0.5 -> bin 6, 1.0 -> 11, 1.5 -> 11.
    EXPECT_EQ(aa.i(e + 202 + 5), 1);
    EXPECT_EQ(aa.i(e + 202 + 10), 2);
    EXPECT_EQ(aa.i(e + 213), 3);
    // SS-P: ZONED word 2 against 400: 40 -> bin 2, 380 -> bin 10, 20 -> bin 1.
    EXPECT_EQ(aa.i(e + 61), 1);
    EXPECT_EQ(aa.i(e + 62), 1);
    EXPECT_EQ(aa.i(e + 70), 1);
    EXPECT_EQ(aa.i(e + 72), 3);
    EXPECT_EQ(aa.i(e + 166), 3);
    // Its sum and peak of ZONED word 56: hours 2-4, 1.0 + 1.5 + 2.0.
    EXPECT_FLOAT_EQ(aa.r(e + 33), 4.5f);
    EXPECT_FLOAT_EQ(aa.r(e + 96), 2.0f);
    EXPECT_EQ(aa.i(e + 111), 3 * 32 + 4);
}

TEST(Books, RptzonSkipsTheWarmupPasses) {
    Books b;
    b.rs.sys.deshrq.setI(air::deshrq::kPass, 3);
    b.rs.sys.ptrsys.setI(ptrsys::kCurrentZoneInSystem, Books::kZis);
    b.rs.aa.setR(Books::kZis + ar::zis::kExtraction, 500.0f);
    RPTZON(b.rs);
    EXPECT_FLOAT_EQ(b.rs.aa.r(Books::kZis + 25), 0.0f);
}

TEST(Books, UsersrSlotsHoldTheWordsTheMapNames) {
    Books b;
    auto& rs = b.rs;
    rs.aa.setI(Books::kSys + ar::sys::kHourlyBuffer, Books::kBuf);
    rs.aa.setR(Books::kSys + ar::sys::kHourElectric, 12.5f);
    for (int n = 1; n <= air::systd::kSize; ++n) rs.sys.systd.setR(n, 1000.0f + n);
    for (int n = 1; n <= air::dsystd::kSize; ++n) rs.sys.dsystd.setR(n, 2000.0f + n);
    for (int n = 1; n <= 60; ++n) rs.sys.shp.setR(n, 3000.0f + n);
    for (int n = 1; n <= 12; ++n) rs.sys.ddsdat.setR(n, 4000.0f + n);
    for (int n = 1; n <= 15; ++n) rs.sys.wsedat.setR(n, 5000.0f + n);
    rs.sys.miscd.setR(miscd_air::kCons1, 1.08f);
    USERSR(rs, Books::kSys);
    auto slot = [&](int n) { return rs.aa.r(Books::kBuf + n - 1); };
    struct Row {
        int first, last;
        float base;  // slot n holds base + (n - first + offset)
        int offset;
    };
    const Row rows[] = {{1, 26, 1000, 1},   {30, 31, 1030, 0},  {33, 39, 1033, 0}, {41, 89, 1041, 0},
                        {90, 120, 2000, 1}, {121, 124, 2035, 0}, {139, 153, 5000, 1}, {155, 214, 3000, 1},
                        {215, 226, 4000, 1}};
    for (const Row& r : rows)
        for (int n = r.first; n <= r.last; ++n) EXPECT_FLOAT_EQ(slot(n), r.base + (n - r.first + r.offset)) << n;
    EXPECT_FLOAT_EQ(slot(32), 12.5f);   // system word 423 through SYSTD 32
    EXPECT_FLOAT_EQ(slot(27), 1.08f);   // the sensible air factor
    EXPECT_FLOAT_EQ(slot(125), 1106.0f);
    EXPECT_FLOAT_EQ(slot(126), 0.25f);
    EXPECT_FLOAT_EQ(slot(128), 1109.0f);
    EXPECT_FLOAT_EQ(slot(268), 1107.0f);
    EXPECT_FLOAT_EQ(slot(290), 1108.0f);
    EXPECT_FLOAT_EQ(slot(134), 0.0f);   // not written
}

TEST(Books, UserzrSlotsHoldTheWordsTheMapNames) {
    Books b;
    auto& rs = b.rs;
    const std::int32_t e = Books::kZis, d = Books::kZone;
    rs.aa.setI(d + ar::zone::kHourlyBuffer, Books::kBuf);
    for (int n = 1; n <= 60; ++n) rs.sys.zoned.setR(n, 100.0f + n);
    for (int n : {1, 4, 5, 182, 183, 297, 300}) rs.aa.setR(e + n, 7000.0f + n);
    for (int n : {235, 238, 272, 273, 274, 276}) rs.aa.setR(d + n, 8000.0f + n);
    for (int n = 1; n <= 15; ++n) rs.sys.wsedat.setR(n, 5000.0f + n);
    USERZR(rs, e, d);
    auto slot = [&](int n) { return rs.aa.r(Books::kBuf + n - 1); };
    const std::pair<int, float> expect[] = {
        {1, 7297}, {2, 8272}, {3, 8273}, {4, 8274}, {5, 7300}, {6, 7001}, {7, 7004}, {8, 7005}, {9, 8276},
        {10, 0},   {11, 101}, {55, 145}, {56, 8235}, {57, 8238}, {58, 149}, {60, 151}, {61, -152}, {62, 153},
        {63, 7183}, {64, -7182}, {75, 5001}, {86, 5012}, {70, 0}, {87, 0}};
    for (const auto& [n, v] : expect) EXPECT_FLOAT_EQ(slot(n), v) << n;
}

TEST(Books, SortKeepsEqualKeysInInputOrder) {
    RunState rs(200);
    // Rows of 4 words: two keys, a value, a tag giving the input order.
    const int rows[][4] = {{3, 1, 10, 1}, {1, 2, 11, 2}, {3, 1, 12, 3}, {1, 1, 13, 4}, {1, 2, 14, 5}, {2, 9, 15, 6}};
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 4; ++k) rs.aa.setI(10 + 4 * r + k, rows[r][k]);
    SORT(rs, 10, 6, 4);
    const int order[] = {4, 2, 5, 6, 1, 3};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(rs.aa.i(10 + 4 * r + 3), order[r]) << r;
    // One key word only: rows with the same first word keep their order.
    sortRows(rs, 10, 6, 1, 4);
    const int order1[] = {4, 2, 5, 6, 1, 3};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(rs.aa.i(10 + 4 * r + 3), order1[r]) << r;
    SORT(rs, 10, 0, 4);  // nothing to sort
}

namespace {

// Hourly reports built in the work array: REPORT-BLOCKs from word 12000,
// HOURLY-REPORTs from 12400, value areas from 13000.
struct Hourly : Books {
    static constexpr std::int32_t kBlocks = 12000, kReports = 12400, kValues = 13000, kGlobal = 14000,
                                  kSumBuf = 14100;
    std::vector<std::int32_t> block;  // record index of each REPORT-BLOCK
    std::int32_t next = kBlocks, nextReport = kReports, nextValue = kValues;
    int nBlocks = 0, nReports = 0;
    Hourly() {
        auto& p = rs.sys.ptrsys;
        p.setI(ptrsys::kFirstReportBlock, kBlocks);
        p.setI(ptrsys::kReportBlockLength, 11);
        p.setI(ptrsys::kFirstHourlyReport, kReports);
        p.setI(ptrsys::kHourlyReportLength, 47);
        rs.sys.hrpsys.setI(hrpsys::kActive, 1);
        rs.sys.hrpsys.setI(hrpsys::kClassFirst, kValues);
    }
    std::int32_t addBlock(std::int32_t code, std::int32_t buffer, std::int32_t slots, std::vector<std::int32_t> vars) {
        const std::int32_t b = next;
        rs.aa.setI(b + 0, buffer);
        rs.aa.setI(b + 1, slots);
        rs.aa.setI(b + 8, code);
        rs.aa.setI(b + 10, static_cast<std::int32_t>(vars.size()));
        for (std::size_t k = 0; k < vars.size(); ++k) rs.aa.setI(b + 11 + static_cast<std::int32_t>(k), vars[k]);
        next += 11 + static_cast<std::int32_t>(vars.size());
        rs.sys.ptrsys.setI(ptrsys::kReportBlocks, ++nBlocks);
        return b;
    }
    std::int32_t addReport(std::vector<std::int32_t> blocks, std::int32_t values) {
        const std::int32_t r = nextReport;
        rs.aa.setI(r + 0, nextValue);
        rs.aa.setI(r + 1, values);
        rs.aa.setI(r + 46, static_cast<std::int32_t>(blocks.size()));
        for (std::size_t k = 0; k < blocks.size(); ++k) rs.aa.setI(r + 47 + static_cast<std::int32_t>(k), blocks[k]);
        nextReport += 47 + static_cast<std::int32_t>(blocks.size());
        nextValue += values;
        rs.sys.ptrsys.setI(ptrsys::kHourlyReports, ++nReports);
        rs.sys.hrpsys.setI(hrpsys::kClassLast + 2, nextValue + 4);  // four spare words of the area
        return r;
    }
    float v(std::int32_t k) const { return rs.aa.r(k); }
};

}  // namespace

TEST(Books, HourlyReportsGatherTheSlotsOfTheirBlocks) {
    Hourly h;
    auto& rs = h.rs;
    auto& aa = rs.aa;
    // The system's buffer (slots 1-291) and the summary's (slots 1-10).
    aa.setI(Books::kSys + ar::sys::kHourlyBuffer, Books::kBuf);
    aa.setI(Books::kSum + summary::kHourlyBuffer, Hourly::kSumBuf);
    for (int n = 1; n <= 291; ++n) aa.setR(Books::kBuf + n - 1, 100.0f + n);
    for (int n = 1; n <= 10; ++n) aa.setR(Books::kSum + n, 50.0f + n);
    rs.sim.time.setI(time_::kYear, 2001);
    rs.sim.time.setI(time_::kMonth, 7);
    rs.sim.time.setI(time_::kDay, 9);
    rs.sim.time.setI(time_::kHour, 13);
    rs.sim.weath.setR(12, 0.5f);
    rs.sim.weath.setI(18, 3);  // INTEGER word (slot 7)
    // Two blocks on the one system share its buffer; a global block; a block
    // without a buffer; the building block.
    const std::int32_t b1 = h.addBlock(10, Books::kBuf, 291, {2, 5});
    const std::int32_t b2 = h.addBlock(10, Books::kBuf, 291, {291});
    const std::int32_t bg = h.addBlock(114, Hourly::kGlobal, 59, {1, 7, 38, 41});
    const std::int32_t b0 = h.addBlock(10, 0, 291, {1, 2, 3});
    const std::int32_t bs = h.addBlock(152, Hourly::kSumBuf, 10, {10, 1});
    const std::int32_t r1 = h.addReport({b1, b0, b2, bg}, 7);
    const std::int32_t r2 = h.addReport({bs}, 2);
    bookHourEnd(rs);
    const std::int32_t a1 = aa.i(r1), a2 = aa.i(r2);
    EXPECT_FLOAT_EQ(h.v(a1 + 0), 102.0f);
    EXPECT_FLOAT_EQ(h.v(a1 + 1), 105.0f);
    EXPECT_FLOAT_EQ(h.v(a1 + 2), 391.0f);
    EXPECT_FLOAT_EQ(h.v(a1 + 3), 0.5f);     // global slot 1: weather word 12
    EXPECT_FLOAT_EQ(h.v(a1 + 4), 3.0f);     // slot 7: the INTEGER word as REAL
    EXPECT_FLOAT_EQ(h.v(a1 + 5), 2001.0f);  // slot 38: the year
    EXPECT_FLOAT_EQ(h.v(a1 + 6), 13.0f);    // slot 41: the hour
    EXPECT_FLOAT_EQ(h.v(a2 + 0), 60.0f);    // the building totals: word 10, then word 1
    EXPECT_FLOAT_EQ(h.v(a2 + 1), 51.0f);
    // The words of the area no report filled hold the not-reported mark.
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(h.v(a2 + 2 + k), -99999.0f);
    // Each report counted the hour.
    EXPECT_EQ(aa.i(r1 + 2), 1);
    EXPECT_EQ(aa.i(r2 + 2), 1);
}

TEST(Books, LoadsDataOfAnotherHourGivesItsMark) {
    Hourly h;
    auto& rs = h.rs;
    const auto dir = std::filesystem::temp_directory_path() / ("books_lds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Hour records as the loads program writes them: the count of
        // reported hours, month, day, hour, the code (INTEGER), then the
        // values (REAL), here three.
        std::ofstream o(dir / "L.BIN", std::ios::binary);
        for (std::int32_t hour : {1, 2, 4}) {
            const float f = static_cast<float>(hour);
            std::int32_t rec[8] = {hour, 1, 1, hour, 0};
            const float v[3] = {10.0f * f, 20.0f * f, 30.0f * f};
            std::memcpy(rec + 5, v, sizeof v);
            const std::int32_t n = 32;
            o.write(reinterpret_cast<const char*>(&n), 4);
            o.write(reinterpret_cast<const char*>(rec), 32);
            o.write(reinterpret_cast<const char*>(&n), 4);
        }
    }
    fortio::OpenOptions u;
    u.status = fortio::Status::Old;
    u.form = fortio::Form::Unformatted;
    u.file = (dir / "L.BIN").string();
    const int unit = rs.unitOf(21);
    rs.io.open(unit, u);
    rs.sys.hrpsys.setI(hrpsys::kLoadsDataOpen, unit);
    rs.sys.hrpsys.setI(hrpsys::kLoadsDataSlots, 8);
    const std::int32_t bl = h.addBlock(151, 0, 0, {});
    const std::int32_t r = h.addReport({bl}, 3);
    const float want[][3] = {{20, 40, 60}, {-77777, -77777, -77777}, {40, 80, 120}, {-77777, -77777, -77777}};
    for (int hour = 2; hour <= 5; ++hour) {
        rs.hrp.nhrshr.setI(98, hour);
        bookHourEnd(rs);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(rs.aa.r(rs.aa.i(r) + k), want[hour - 2][k]) << hour << " " << k;
    }
    // The file ended at hour 5: nothing more is read in the run.
    EXPECT_EQ(rs.sys.hrpsys.i(220), 1);
    rs.io.closeAll();
    std::filesystem::remove_all(dir);
}

TEST(Books, HpoutLinesAndTheStatisticsControl) {
    Hourly h;
    auto& rs = h.rs;
    const auto dir = std::filesystem::temp_directory_path() / ("books_hp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    fortio::OpenOptions o;
    o.status = fortio::Status::Replace;
    o.crlf = false;
    o.file = (dir / "HPOUT.").string();
    rs.io.open(47, o);
    rs.sys.shp.setI(air::shp::kHpoutUnit, 47);
    rs.sys.shp.setI(air::shp::kHpoutActive, 1);
    rs.aa.setI(Books::kSys + ar::sys::kHourlyBuffer, Books::kBuf);
    for (int n = 1; n <= 12; ++n) rs.aa.setR(Books::kBuf + n - 1, 1.25f * n - 3.0f);
    const std::int32_t b = h.addBlock(10, Books::kBuf, 291, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const std::int32_t r = h.addReport({b}, 12);
    rs.sim.time.setI(time_::kYear, 2001);
    rs.sim.time.setI(time_::kMonth, 3);
    rs.sim.time.setI(time_::kDay, 5);
    rs.sim.time.setI(time_::kHour, 7);
    for (int w = 3; w <= 7; ++w) rs.sys.hrpsys.setI(w, w * 10);
    // The export of the statistics step writes two words to its file.
    rs.hrp.hrpsta.setI(hrpsta::kExportFirst, Hourly::kValues);
    rs.hrp.hrpsta.setI(hrpsta::kExportLast, Hourly::kValues + 1);
    fortio::OpenOptions u;
    u.status = fortio::Status::Replace;
    u.form = fortio::Form::Unformatted;
    u.file = (dir / "EXPORT.BIN").string();
    rs.io.open(rs.unitOf(files::kHourlyResult1), u);
    bookHourEnd(rs);
    rs.io.close(47);
    std::ifstream in(dir / "HPOUT.");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Written from the layout: I5 year, I4 month, day, hour, count; then
    // ten values a line, one blank and F13.2 each.
    auto f13 = [](double x) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%13.2f", x);
        return std::string(buf);
    };
    std::string l1 = " ", l2 = " ";
    for (int n = 1; n <= 10; ++n) l1 += f13(1.25 * n - 3.0);
    for (int n = 11; n <= 12; ++n) l2 += f13(1.25 * n - 3.0);
    const std::vector<std::string> want = {" 2001   3   5   7  12", l1, l2};
    EXPECT_EQ(lines, want);
    // The first report's hour is not counted while HPOUT takes it.
    EXPECT_EQ(rs.aa.i(r + 2), 0);
    EXPECT_EQ(rs.hrp.hrpsta.i(hrpsta::kActive), 30 + 40);
    EXPECT_EQ(rs.hrp.hrpsta.i(hrpsta::kExportOn), 50);
    EXPECT_EQ(rs.hrp.hrpsta.i(20), 60 + 70);
    rs.io.closeAll();
    std::filesystem::remove_all(dir);
}
