// The standard file of the one-space box: written from the data model, read
// by the engine's LOADS reader, every word checked against values worked out
// by hand from the input (tests/data/box.inp).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/calendar.h"
#include "engine/hourly.h"
#include "engine/weather.h"
#include "standard_support.h"

namespace {

using namespace engine;
namespace lr = engine::ldsrec;
using stdtest::BoxRun;

// The layout of the box's twenty segments, by hand: sizes of each kind in
// segment order, laid from work-array word 1.
//   shades 0; schedules 13 (1..13); weighting factors 40 (14..53); week
//   blocks 12 + 2 day schedules x 24 = 60 (54..113); constructions 320
//   (114..433); layers 0; glass 0; polygons 4 walls x 13 + roof 13 + slab 13
//   = 78 (434..511); shades, windows, doors 0; exterior walls 5 x 140
//   (512..1211); underground 60 (1212..1271); spaces 280 (1272..1551); lists,
//   interior walls 0; floors 20 (1552..1571); wall links 0; report blocks
//   11 + 3 (1572..1585); hourly reports 47 + 1 (1586..1633).
constexpr int kIsched = 0, kIwfb = 14, kIwpb = 53, kIconsb = 114, kIgeob = 434, kIewb = 512, kIugb = 1212, kIspb = 1272,
              kIflb = 1552, kIrbb = 1572, kIhrb = 1586, kLength = 1633;

constexpr float kKwPerBtuh = 0.00029307107f;

TEST(StandardFileBox, LayoutAndHeaderBlocks) {
    BoxRun run(stdtest::boxText());
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.writeResult, 0);
    ASSERT_EQ(run.status, 0);
    auto& rs = *run.rs;
    const auto& l = rs.lds;
    EXPECT_EQ(l.size.i(size_::kLength), kLength);
    EXPECT_EQ(l.size.i(size_::kNvect), 0);
    EXPECT_EQ(l.size.i(size_::kNsched), 1);
    EXPECT_EQ(l.size.i(size_::kNwf), 1);
    EXPECT_EQ(l.size.i(size_::kNwpar), 60);
    EXPECT_EQ(l.size.i(size_::kNcons), 1);
    EXPECT_EQ(l.size.i(size_::kNgeo), 78);
    EXPECT_EQ(l.size.i(size_::kNew), 5);
    EXPECT_EQ(l.size.i(size_::kNug), 1);
    EXPECT_EQ(l.size.i(size_::kNsp), 1);
    EXPECT_EQ(l.size.i(size_::kNfl), 1);
    EXPECT_EQ(l.size.i(size_::kNrb), 1);
    EXPECT_EQ(l.size.i(size_::kNhrp), 1);
    EXPECT_EQ(l.size.i(size_::kNdesdy), 2);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIsched), kIsched);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIwfb), kIwfb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIwpb), kIwpb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIconsb), kIconsb);
    EXPECT_EQ(l.iconb2, 434);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIgeob), kIgeob);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIewb), kIewb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIugb), kIugb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIspb), kIspb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIflb), kIflb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIrbb), kIrbb);
    EXPECT_EQ(l.ptrbgn.i(ptrbgn::kIhrb), kIhrb);
    EXPECT_EQ(l.lens.i(lens::kMzlen), 280);
    EXPECT_EQ(l.lens.i(lens::kMxlen), 140);
    EXPECT_EQ(l.lens.i(lens::kMhrlen), 47);
    EXPECT_EQ(l.mlylen, lr::len::kLayer);
    // Site, clock and building.
    EXPECT_FLOAT_EQ(l.locald.r(locald::kLatitude), 41.98f);
    EXPECT_FLOAT_EQ(l.locald.r(locald::kLongitude), 87.9f);
    EXPECT_EQ(l.locald.i(locald::kTimeZone), 6);
    EXPECT_FLOAT_EQ(l.locald.r(locald::kAltitude), 673.0f);
    EXPECT_EQ(rs.sim.time.i(time_::kDstOption), 1);
    EXPECT_FLOAT_EQ(l.bldva.r(bldva::kPressure), 29.92f * std::exp(-3.68e-5f * 673.0f));
    EXPECT_FLOAT_EQ(l.locald.r(locald::kSiteTerrainCoefficient), 1.0f);
    EXPECT_FLOAT_EQ(l.locald.r(locald::kSiteTerrainExponent), 0.15f);
    EXPECT_FLOAT_EQ(l.locald.r(locald::kStationHeight), 33.0f);
    for (int m = 0; m < 12; ++m) {
        EXPECT_FLOAT_EQ(rs.sim.weath.r(wth::kInputGround + 1 + m), -66666.0f);
        EXPECT_FLOAT_EQ(rs.sim.weath.r(wth::kInputClearness + 1 + m), -66666.0f);
    }
    EXPECT_EQ(rs.sim.title.txt(title::titleWord(1), 10).substr(0, 14), "ONE-SPACE BOX ");
    EXPECT_EQ(rs.sim.title.txt(title::titleWord(2), 10).substr(0, 18), "STANDARD FILE TEST");
    // Reports: LV-A, LV-M; LS-A, LS-D (normalised to 1 by REPHD).
    for (int k = 1; k <= 37; ++k) {
        const bool on = k == 1 || k == 13 || k == 16 || k == 19;
        EXPECT_EQ(rs.sim.report.i(report::entry(k, 1)), on ? 1 : 0) << "report " << k;
    }
    // Design days: leading value = the design-day number HOLIDA takes (2 the
    // cooling day, 1 the heating day), high, range, wet bulb, hours, month
    // and day; the ground temperature left to the weather file.
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kLeading)), 2.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kDryBulbHigh)), 91.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kRange)), 20.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kWetBulb)), 74.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kMonth)), 7.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kDay)), 21.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(1, desw::kGroundT)), -66666.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(2, desw::kLeading)), 1.0f);
    EXPECT_FLOAT_EQ(l.desw.r(desw::word(2, desw::kWetBulb)), -66666.0f);
    // Periods: the two design days, then the year.
    const auto& rp = rs.sim.irunpd;
    EXPECT_EQ(rp.i(irunpd::kCount), 3);
    const std::int32_t want[3][6] = {{7, 21, 2001, 7, 21, 2001}, {1, 21, 2001, 1, 21, 2001}, {1, 1, 2001, 12, 31, 2001}};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(rp.i(irunpd::periodWord(p + 1) + k), want[p][k]) << p << " " << k;
    EXPECT_EQ(l.runtim.i(runtim::kBeginMonth), 1);
    EXPECT_EQ(l.runtim.i(runtim::kBeginDay), 1);
    EXPECT_EQ(rs.sim.holalt.i(holalt::modeWord(1)), 2);
    EXPECT_EQ(rs.sim.holalt.i(holalt::modeWord(2)), 2);
    EXPECT_EQ(l.isplst.i(isplst::kOrder), 1);
    EXPECT_EQ(l.isplst.i(isplst::kIndex), 0);
    // Building areas (step 17): one conditioned space of 40 x 25 ft.
    EXPECT_FLOAT_EQ(l.bldva.r(bldva::kConditionedArea), 1000.0f);
    EXPECT_FLOAT_EQ(l.bldva.r(bldva::kVolume), 10000.0f);
    EXPECT_FLOAT_EQ(rs.sys.beps.r(beps::kConditionedArea), 1000.0f);
    EXPECT_FLOAT_EQ(rs.sys.beps.r(beps::kFloorArea), 1000.0f);  // BUILDING-AREA not given
    // The run stamp: 28 characters with the year at 7-10.
    const std::string stamp = rs.sim.time.txt(time_::kRunStamp, time_::kRunStampWords);
    EXPECT_EQ(stamp.size(), 28u);
    EXPECT_EQ(stamp[2], '/');
    EXPECT_EQ(rs.sim.time.i(time_::kRunNumber), 1);
}

TEST(StandardFileBox, SpaceAndSurfaceWords) {
    BoxRun run(stdtest::boxText());
    ASSERT_EQ(run.status, 0);
    auto& a = run.rs->aa;
    const std::int64_t sp = kIspb;
    namespace s = lr::space;
    EXPECT_EQ(a.txt(sp, 2), "Box     ");
    EXPECT_EQ(a.i(sp + s::kWallCount), 5);
    EXPECT_EQ(a.i(sp + s::kFirstWall), kIewb);
    EXPECT_EQ(a.i(sp + s::kUgCount), 1);
    EXPECT_EQ(a.i(sp + s::kFirstUg), kIugb);
    EXPECT_EQ(a.i(sp + s::kWeightingFactors), kIwfb);
    EXPECT_FLOAT_EQ(a.r(sp + s::kFloorArea), 1000.0f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kVolume), 10000.0f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kHeight), 10.0f);
    EXPECT_EQ(a.i(sp + s::kSpaceType), 1);
    EXPECT_EQ(a.i(sp + s::kNumber), 1);
    // Schedule pointers: schedule 1 of the table at 0 -> 0 + 11.
    EXPECT_EQ(a.i(sp + s::kPeopleSchedule), 11);
    EXPECT_EQ(a.i(sp + s::kLightingSchedules), 11);
    EXPECT_EQ(a.i(sp + s::kLightingSchedules + 1), 0);
    EXPECT_EQ(a.i(sp + s::kEquipSchedules), 11);
    EXPECT_EQ(a.i(sp + s::kSourceSchedule), 0);
    // 460 added to the twelve temperatures.
    for (int m = 0; m < 12; ++m) EXPECT_FLOAT_EQ(a.r(sp + s::kTemperatures + m), 532.0f);
    // People at exactly 450 Btu/h: the given sensible and latent gains.
    EXPECT_FLOAT_EQ(a.r(sp + s::kPeople), 10.0f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kPeopleSensibleTotal), 2500.0f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kPeopleLatentTotal), 2000.0f);
    // Lighting 1.5 W/ft2 x 1000 ft2 = 1.5 kW; equipment 0.75 kW.
    EXPECT_FLOAT_EQ(a.r(sp + s::kLightingKw), 1.5f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kEquipKw), 0.75f);
    EXPECT_NEAR(a.r(sp + s::kLightingBtuh), 1.5f / kKwPerBtuh, 0.01);
    EXPECT_NEAR(a.r(sp + s::kLightingTotal), 1.5f / kKwPerBtuh, 0.01);
    EXPECT_NEAR(a.r(sp + s::kEquipBtuh), 0.75f / kKwPerBtuh, 0.01);
    EXPECT_FLOAT_EQ(a.r(sp + s::kTaskLighting), 0.0f);
    // Wind factor: h = 10000 / 1000 + 0 = 10 ft; (0.0305 h)^0.15 / (0.0305 x 33)^0.15.
    EXPECT_NEAR(a.r(sp + s::kWindFactor), std::pow(0.305, 0.15) / std::pow(0.0305 * 33, 0.15), 1e-6);
    EXPECT_EQ(a.i(sp + s::kHistoryBlock), run.rs->lds.ilhb);
    // Walls: polygon, construction; the south wall along +x.
    namespace w = lr::extwall;
    const char* names[5] = {"South   ", "East    ", "North   ", "West    ", "Top     "};
    const float az[5] = {180, 90, 0, 270, 180}, tilt[5] = {90, 90, 90, 90, 0};
    const float width[5] = {40, 25, 40, 25, 40}, height[5] = {10, 10, 10, 10, 25};
    const int cls[5] = {0, 0, 0, 0, 2};
    for (int k = 0; k < 5; ++k) {
        const std::int64_t p = kIewb + 140 * k;
        EXPECT_EQ(a.txt(p, 2), names[k]);
        EXPECT_EQ(a.i(p + w::kPolygon), kIgeob + 13 * k) << k;
        EXPECT_EQ(a.i(p + w::kConstruction), kIconsb) << k;
        EXPECT_NEAR(a.r(p + w::kAzimuth), az[k], 1e-4) << k;
        EXPECT_FLOAT_EQ(a.r(p + w::kTilt), tilt[k]) << k;
        EXPECT_FLOAT_EQ(a.r(p + w::kWidth), width[k]) << k;
        EXPECT_FLOAT_EQ(a.r(p + w::kHeight), height[k]) << k;
        EXPECT_FLOAT_EQ(a.r(p + w::kGrossArea), width[k] * height[k]) << k;
        EXPECT_FLOAT_EQ(a.r(p + w::kNetArea), width[k] * height[k]) << k;
        EXPECT_EQ(a.i(p + w::kClass), cls[k]) << k;
        EXPECT_FLOAT_EQ(a.r(p + w::kAbsorptance), 0.7f) << k;
    }
    // The south wall's corners, counterclockwise seen from outside.
    const float south[12] = {0, 0, 0, 40, 0, 0, 40, 0, 10, 0, 0, 10};
    EXPECT_EQ(a.i(kIgeob), 4);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(a.r(kIgeob + 1 + k), south[k], 1e-5) << k;
    // The roof at the top of the box.
    const float roof[12] = {0, 0, 10, 40, 0, 10, 40, 25, 10, 0, 25, 10};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(a.r(kIgeob + 52 + 1 + k), roof[k], 1e-5) << k;
    // The slab: the floor outline reversed, at z = 0.
    namespace u = lr::ugwall;
    EXPECT_EQ(a.i(kIugb + u::kPolygon), kIgeob + 65);
    EXPECT_EQ(a.i(kIugb + u::kConstruction), kIconsb);
    EXPECT_EQ(a.i(kIugb + u::kClass), 2);  // a floor
    EXPECT_FLOAT_EQ(a.r(kIugb + u::kArea), 1000.0f);
    // The construction.
    EXPECT_FLOAT_EQ(a.r(kIconsb + lr::cons::kUValue), 0.1f);
    EXPECT_EQ(a.i(kIconsb + lr::cons::kType), 1);
    // The floor: its first space relocated.
    EXPECT_EQ(a.i(kIflb + lr::floor_::kFirstSpace), kIspb);
    EXPECT_FLOAT_EQ(a.r(kIflb + lr::floor_::kHeight), 12.0f);
}

TEST(StandardFileBox, SchedulesAndHourlyReport) {
    BoxRun run(stdtest::boxText());
    ASSERT_EQ(run.status, 0);
    auto& rs = *run.rs;
    auto& a = rs.aa;
    // Schedule 1: one week block at offset 0 from B, type FRACTION (2).
    EXPECT_EQ(a.txt(kIsched + sched::kName, 4), "Occ             ");
    EXPECT_EQ(a.i(kIsched + sched::kBlockCount), 1);
    EXPECT_EQ(a.i(kIsched + sched::kCurrentBlock), 1);
    EXPECT_EQ(a.i(kIsched + sched::kFirstBlockOffset), 0);
    EXPECT_EQ(a.i(kIsched + 13), 2);
    // Week block: through 31 December. DAY-SCHEDULES lists MON .. SUN, HOL,
    // HDD, CDD; the block holds the calendar's day types SUN .. SAT, HOL, HDD,
    // CDD: Monday to Friday and the cooling design day on OccDay (offset 12),
    // Sunday, Saturday, holidays and the heating design day on OffDay (36).
    EXPECT_EQ(a.i(kIwpb + 1), 12);
    EXPECT_EQ(a.i(kIwpb + 2), 31);
    const int want[10] = {36, 12, 12, 12, 12, 12, 36, 36, 36, 12};
    for (int d = 0; d < 10; ++d) EXPECT_EQ(a.i(kIwpb + 3 + d), want[d]) << d;
    const float occ[24] = {0, 0, 0, 0, 0, 0, 0.1f, 0.5f, 1, 1, 1, 1, 0.8f, 1, 1, 1, 1, 0.5f, 0.2f, 0, 0, 0, 0, 0};
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(a.r(kIwpb + 12 + h), occ[h - 1]) << h;
    // The report block: GLOBAL (114), three variables, with a 60-word buffer.
    EXPECT_EQ(a.i(kIrbb + lr::repblock::kCode), 114);
    EXPECT_EQ(a.i(kIrbb + lr::repblock::kCount), 3);
    EXPECT_EQ(a.i(kIrbb + lr::repblock::kList + 2), 3);
    EXPECT_EQ(a.i(kIrbb + lr::repblock::kSlots), 60);
    EXPECT_GT(a.i(kIrbb + lr::repblock::kBuffer), kLength);
    EXPECT_EQ(rs.lds.hreps.i(hreps::kGlobalBuffer), a.i(kIrbb + lr::repblock::kBuffer));
    // The hourly report: class 1, one block, its schedule a pointer.
    EXPECT_EQ(a.i(kIhrb + lr::hrep::kBlockCount), 1);
    EXPECT_EQ(a.i(kIhrb + lr::hrep::kBlocks), kIrbb);
    EXPECT_EQ(a.i(kIhrb + lr::hrep::kSchedule), 11);
    EXPECT_EQ(a.i(kIhrb + lr::hrep::kValues), 3);
    EXPECT_EQ(rs.lds.hreps.i(hreps::kClassCount), 1);
    EXPECT_EQ(rs.lds.hreps.i(hreps::kClassValues), 3);
    EXPECT_EQ(rs.hrp.nhrshr.i(nhrshr::kTotalValues), 3);
    EXPECT_EQ(rs.hrp.nhrshr.i(nhrshr::valuesWord(1)), 3);
    EXPECT_EQ(rs.lds.sumbuf.i(sumbuf::kWords), 27);
}

// A DAY-SCHEDULE of fewer than 24 VALUES holds its last value through the
// rest of the day: one value is the whole day's, eight fill hours 9-24 with
// the eighth; an hour left to the default mark &D takes the hour before it.
TEST(StandardFileBox, ShortDayScheduleRepeatsItsLastValue) {
    std::string text = stdtest::boxText();
    const std::string off = "VALUES = ( 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 )";
    const std::string occ = "VALUES = ( 0 0 0 0 0 0 0.1 0.5 1 1 1 1 0.8 1 1 1 1 0.5 0.2 0 0 0 0 0 )";
    ASSERT_NE(text.find(off), std::string::npos);
    ASSERT_NE(text.find(occ), std::string::npos);
    text.replace(text.find(off), off.size(), "VALUES = ( 0.25 )");
    text.replace(text.find(occ), occ.size(), "VALUES = ( 0 0 0 0 0 &D 0.1 0.5 )");
    BoxRun run(text);
    ASSERT_EQ(run.writeResult, 0) << run.readMessages;
    ASSERT_EQ(run.status, 0);
    auto& a = run.rs->aa;
    // OccDay at offset 12 from B, OffDay at 36 (as in the box).
    for (int h = 1; h <= 24; ++h) {
        const float occDay = h <= 6 ? 0.0f : h == 7 ? 0.1f : 0.5f;
        EXPECT_FLOAT_EQ(a.r(kIwpb + 12 + h), occDay) << h;
        EXPECT_FLOAT_EQ(a.r(kIwpb + 36 + h), 0.25f) << h;
    }
}

// A DAY-SCHEDULE whose VALUES open with the default mark has no hour 1 to
// repeat: an error naming the schedule and VALUES, no file.
TEST(StandardFileBox, DayScheduleWithoutHourOneIsRefused) {
    std::string text = stdtest::boxText();
    const std::string off = "VALUES = ( 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 )";
    ASSERT_NE(text.find(off), std::string::npos);
    text.replace(text.find(off), off.size(), "VALUES = ( &D 0.5 )");
    BoxRun run(text, false);
    EXPECT_NE(run.writeResult, 0);
    std::string all;
    EXPECT_TRUE(run.writerNames("OffDay", "VALUES", &all)) << all;
    EXPECT_NE(all.find("no value for hour 1"), std::string::npos) << all;
}

// The correlation of the people gains, worked out from its formula: at
// 449 and 451 Btu/h the sensible and latent parts come from x = g / 100.
TEST(StandardFileBox, PeopleGainCorrelation) {
    for (double g : {449.0, 451.0}) {
        BoxRun run(stdtest::replaceAll(stdtest::boxText(), "PEOPLE-HEAT-GAIN = 450", "PEOPLE-HEAT-GAIN = " + stdtest::fmt(g)));
        ASSERT_EQ(run.status, 0);
        const double x = g / 100;
        const double S = 75 * (1.2 - 3.07 * x + 0.128 * x * x) + 28 + 266.4 * x - 10.25 * x * x;
        double L = (206 - 214.9 * x + 13.8 * x * x) - 75 * (6.7 - 4.44 * x + 0.222 * x * x);
        if (L < 0.2 * g) L = 0.2 * g;
        auto& a = run.rs->aa;
        EXPECT_NEAR(a.r(kIspb + lr::space::kPeopleSensible), S, 1e-3 * S) << g;
        EXPECT_NEAR(a.r(kIspb + lr::space::kPeopleLatent), L, 1e-3 * L) << g;
        EXPECT_NEAR(a.r(kIspb + lr::space::kPeopleSensibleTotal), 10 * S, 1e-2 * S) << g;
        EXPECT_NEAR(a.r(kIspb + lr::space::kPeopleLatentTotal), 10 * L, 1e-2 * L) << g;
    }
}

// A day, week and annual schedule of every TYPE, each day holding the
// values a schedule of its type holds (English, or the same converted by
// hand to metric): temperatures 50-73 F (10-22.8 C), ON/OFF/TEMP with its
// flags -1, 0 and 1 among them, radiation 0-230 Btu/h-ft2 (x 3.154591 W/m2),
// ratios 0-0.92.
std::string schedulesOfEveryType(bool metric) {
    struct Type {
        const char* name;
        char kind;  // t temperature, f flags with temperatures, r radiation, x ratio
    };
    const Type types[] = {{"ON/OFF", 'x'},       {"FRACTION", 'x'},      {"MULTIPLIER", 'x'},  {"TEMPERATURE", 't'},
                          {"RADIATION", 'r'},    {"ON/OFF/TEMP", 'f'},   {"ON/OFF/FLAG", 'x'}, {"FRAC/DESIGN", 'x'},
                          {"EXP-FRACTION", 'x'}, {"FLAG", 'x'},          {"RESET-TEMP", 't'},  {"RESET-RATIO", 'x'}};
    auto C = [](double f) { return (f - 32.0) * 5.0 / 9.0; };
    std::string text;
    int n = 0;
    for (const Type& t : types) {
        const std::string id = "Every" + std::to_string(++n);
        std::string values;
        for (int h = 0; h < 24; ++h) {
            double v = 0.04 * h;
            if (t.kind == 't' || (t.kind == 'f' && h >= 3)) v = metric ? C(50.0 + h) : 50.0 + h;
            else if (t.kind == 'f') v = h - 1.0;  // the flags -1, 0, 1
            else if (t.kind == 'r') v = metric ? 10.0 * h * 3.154591 : 10.0 * h;
            values += stdtest::fmt(v) + " ";
        }
        std::string days;
        for (int d = 0; d < 10; ++d) days += "\"" + id + "D\" ";
        text += "\"" + id + "D\" = DAY-SCHEDULE TYPE = " + t.name + " VALUES = ( " + values + ") ..\n\"" + id +
                "W\" = WEEK-SCHEDULE TYPE = " + t.name + " DAY-SCHEDULES = ( " + days + ") ..\n\"" + id +
                "\" = SCHEDULE TYPE = " + t.name + " MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + id + "W\" ) ..\n";
    }
    return text;
}

// The same box in metric input gives the same work array and blocks (within
// float rounding), with schedules of every TYPE beside its own.
TEST(StandardFileBox, MetricTwin) {
    auto withSchedules = [](std::string box, bool metric) {
        return stdtest::replaceAll(box, "LOADS-REPORT", schedulesOfEveryType(metric) + "LOADS-REPORT");
    };
    BoxRun en(withSchedules(stdtest::boxText(), false));
    BoxRun si(stdtest::metricBox(withSchedules(stdtest::boxText(), true)));
    ASSERT_EQ(en.status, 0);
    ASSERT_EQ(si.status, 0);
    const std::int32_t top = en.rs->sim.iax.i(iax::kTop);
    ASSERT_EQ(si.rs->sim.iax.i(iax::kTop), top);
    for (std::int32_t k = 1; k <= top; ++k) {
        const Word x = en.rs->aa.w(k), y = si.rs->aa.w(k);
        if (x.i() == y.i()) continue;
        const float fx = x.r(), fy = y.r();
        EXPECT_NEAR(fy, fx, 2e-5 * std::max(1.0f, std::fabs(fx))) << "work-array word " << k;
    }
    auto same = [](const auto& b1, const auto& b2, const char* name) {
        for (int k = 1; k <= b1.kSize; ++k) {
            if (b1.i(k) == b2.i(k)) continue;
            EXPECT_NEAR(b2.r(k), b1.r(k), 2e-5 * std::max(1.0f, std::fabs(b1.r(k)))) << name << " word " << k;
        }
    };
    same(en.rs->lds.locald, si.rs->lds.locald, "LOCALD");
    same(en.rs->lds.desw, si.rs->lds.desw, "DESW");
    same(en.rs->lds.bldva, si.rs->lds.bldva, "BLDVA");
    same(en.rs->sys.beps, si.rs->sys.beps, "BEPS");
}

}  // namespace

namespace {

using stdtest::runCommand;

std::map<std::string, std::string> keyed(const std::string& text) {
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto sp = line.find(' ');
        if (sp == std::string::npos) continue;
        std::string key = line.substr(0, sp);
        if (key == "segment") {
            const auto sp2 = line.find(' ', sp + 1);
            key += line.substr(sp, sp2 - sp);
            m[key] = line.substr(sp2 + 1);
        } else {
            m[key] = line.substr(sp + 1);
        }
    }
    return m;
}

// An independent reader (Python, standard library) of the written file:
// framing, records per part, the header's fields by the shared layout.
TEST(StandardFileBox, IndependentReaderAgrees) {
    BoxRun run(stdtest::boxText(), false);
    ASSERT_EQ(run.writeResult, 0);
    const auto m = keyed(runCommand(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_STD_READER + " " + run.std().string()));
    ASSERT_TRUE(m.count("END")) << "reader output incomplete";
    EXPECT_EQ(m.at("records"), "137");
    EXPECT_EQ(m.at("LOADS-RECORDS"), "42");
    EXPECT_EQ(m.at("HVAC-RECORDS"), "79");
    EXPECT_EQ(m.at("ECONOMICS-RECORDS"), "16");
    EXPECT_EQ(m.at("ECONOMICS-MARKER"), "0");
    EXPECT_EQ(m.at("END"), "True");
    EXPECT_EQ(m.at("FUNCTIONS"), "0");
    EXPECT_EQ(m.at("PTRBGN"), m.at("PTRBGN-EXPECTED"));
    EXPECT_EQ(m.at("PTRBGN"), "0 14 53 114 434 434 434 512 512 512 512 1212 1272 1552 1552 1552 1572 1572 1586");
    EXPECT_EQ(m.at("SIZE").substr(0, m.at("LENGTH-EXPECTED").size()), m.at("LENGTH-EXPECTED"));
    EXPECT_EQ(m.at("SIZE"), "1633 0 1 1 60 1 0 78 0 0 0 5 1 1 0 0 1 0 1 1 2");
    // The lengths of the writer's tables.
    std::string lens;
    for (int v : {lr::len::kWeightingFactors, lr::len::kLayer, lr::len::kConstruction, lr::len::kSurfaceShade, lr::len::kWindow,
                  lr::len::kDoor, lr::len::kExteriorWall, lr::len::kUnderground, lr::len::kSpace, lr::len::kInteriorWall,
                  lr::len::kFloor, lr::len::kReportBlock, lr::len::kHourlyReport, lr::len::kWallLink})
        lens += (lens.empty() ? "" : " ") + std::to_string(v);
    EXPECT_EQ(m.at("LENS"), lens);
    EXPECT_EQ(kelvoparse::RecordTableOf("SPACE").length, 280);
    EXPECT_EQ(m.at("segment 14"), "14 280");
    EXPECT_EQ(m.at("segment 12"), "12 700");
    EXPECT_EQ(m.at("TITLE1"), "ONE-SPACE BOX");
    EXPECT_EQ(m.at("RUN"), "1");
    EXPECT_EQ(m.at("STAMP").substr(6, 2), "20");
    EXPECT_EQ(m.at("SITE"), "41.9800 87.9000 6 673.0000");
    EXPECT_EQ(m.at("DST"), "1");
    EXPECT_EQ(m.at("NRUNPD"), "3");
    EXPECT_EQ(m.at("PERIODS"), "7 21 2001 7 21 2001 1 21 2001 1 21 2001 1 1 2001 12 31 2001");
    EXPECT_EQ(m.at("DESW").substr(0, 28), "2 91 20 74 6 15 0 0 0 7 21 -");
    EXPECT_EQ(m.at("HOLALT-MODES"), "2 2");
    EXPECT_EQ(m.at("ISPLST"), "1 0");
    EXPECT_EQ(m.at("HEADER-WORDS"), "624 624");
    // Reports 1 (LV-A), 13 (LV-M), 16 (LS-A), 19 (LS-D).
    std::string reports;
    for (int k = 1; k <= 37; ++k) reports += (k > 1 ? " " : "") + std::string(k == 1 || k == 13 || k == 16 || k == 19 ? "1" : "0");
    EXPECT_EQ(m.at("REPORTS"), reports);
}

}  // namespace

namespace {

// LV-M: the page against lines made by an independent script from the unit
// table's source.
TEST(StandardFileBox, LvmPageMatchesTheUnitTable) {
    BoxRun run(stdtest::boxText());
    ASSERT_EQ(run.status, 0);
    const auto listing = run.listing();
    std::size_t at = 0;
    while (at < listing.size() && listing[at].find("REPORT- LV-M Kelvo-2.2 Units Conversion Table") == std::string::npos) ++at;
    ASSERT_LT(at + 3, listing.size());
    EXPECT_EQ(listing[at], "1 REPORT- LV-M Kelvo-2.2 Units Conversion Table ");
    EXPECT_EQ(listing[at + 2], " " + std::string(129, '-'));
    const std::string heading = listing[at + 3];
    for (const char* w : {"ENGLISH", "MULTIPLIED BY", "GIVES", "METRIC"}) EXPECT_NE(heading.find(w), std::string::npos) << w;
    const std::string want = runCommand(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_LVM + " " + stdtest::sourceDir() +
                                        "/data/units/unitt.txt");
    std::vector<std::string> lines;
    std::istringstream in(want);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    ASSERT_GT(lines.size(), 100u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        ASSERT_LT(at + 4 + k, listing.size());
        EXPECT_EQ(listing[at + 4 + k], lines[k]) << "line " << k;
    }
}

}  // namespace

namespace {

std::vector<std::vector<std::int64_t>> resultRecords(const std::string& path) {
    std::vector<std::vector<std::int64_t>> out;
    std::istringstream in(runCommand(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_STD_READER + " --records " + path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<std::int64_t> r;
        std::int64_t v;
        while (ls >> v) r.push_back(v);
        out.push_back(r);
    }
    return out;
}

std::int64_t word4(const char* s) {
    std::uint32_t v = 0;
    for (int c = 0; c < 4; ++c) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[c])) << (8 * c);
    return static_cast<std::int32_t>(v);
}

// The LOADS report file's header and selection records and the hourly
// listing file's descriptor records, read back by the independent reader
// and compared with records written by hand from the selection and
// descriptor tables.
TEST(StandardFileBox, ReportSelectionAndHourlyDescriptors) {
    BoxRun run(stdtest::boxText());
    ASSERT_EQ(run.status, 0);
    run.rs->io.closeAll();
    const auto lrp = resultRecords((run.dir / "box.lrp").string());
    // Header, five selection records, then LV-A's records: line 1, one line 2
    // per run period, line 3, line 4 (site) and the end record.
    ASSERT_EQ(lrp.size(), 6u + 7u);
    ASSERT_EQ(lrp[0].size(), 158u);
    EXPECT_EQ(lrp[0][0], 0);
    EXPECT_EQ(lrp[0][1], 1);    // LOADS
    EXPECT_EQ(lrp[0][62], 3);   // run periods
    EXPECT_EQ(lrp[0][63], 7);   // first period: 21 July
    EXPECT_EQ(lrp[0][64], 21);
    // LV-A (key 1, format 1); LV-M has no selection record. Two passes
    // (two design days before the year): LS-A 100 + p (32), LS-D 300 + p (11).
    const std::vector<std::vector<std::int64_t>> want = {
        {4, 1, 4, 1, 1}, {4, 101, 4, 32, 1}, {4, 301, 4, 11, 1}, {4, 102, 4, 32, 1}, {4, 302, 4, 11, 1}};
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(lrp[k + 1], want[k]) << "record " << k + 2;
    const std::int32_t before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::vector<std::int64_t> lines = {1, 2, 2, 2, 3, 4};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto& r = lrp[6 + k];
        EXPECT_EQ(r[1], 1);
        EXPECT_EQ(r[2], 1);
        EXPECT_EQ(r[3], lines[k]);
        if (lines[k] != 2) continue;
        const std::int64_t* p = &lrp[0][63 + 6 * (k - 1)];   // month, day, year of begin and end
        EXPECT_EQ(r[4], 7);
        EXPECT_EQ(r[5], p[1]);
        EXPECT_EQ(r[11], before[p[3] - 1] + p[4] - before[p[0] - 1] - p[1] + 1 + 365 * (p[5] - p[2])) << "period " << k;
    }
    EXPECT_EQ(lrp[12], (std::vector<std::int64_t>{2, 1, 7}));
    EXPECT_EQ(run.rs->sim.ctrl.i(ctrl::kReportFlag), 1);
    // The hourly listing file: header (one report), the report's 47 words,
    // its block: "GLOBAL" in 32 characters, 114 + 1000, 3 variables.
    const auto lin = resultRecords((run.dir / "box.lin").string());
    ASSERT_EQ(lin.size(), 3u);
    EXPECT_EQ(lin[0][0], 1);
    EXPECT_EQ(lin[1].size(), 47u);
    EXPECT_EQ(lin[1][lr::hrep::kDestination], 1);
    EXPECT_EQ(lin[1][lr::hrep::kBlockCount], 1);
    std::vector<std::int64_t> block = {word4("GLOB"), word4("AL  ")};
    for (int k = 0; k < 6; ++k) block.push_back(word4("    "));
    for (std::int64_t v : {1114, 3, 1, 2, 3}) block.push_back(v);
    EXPECT_EQ(lin[2], block);
}

}  // namespace
