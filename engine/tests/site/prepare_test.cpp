// Site set-up, form factors, surface preparation, infiltration, underground
// conductances and the exterior film.
#include <gtest/gtest.h>

#include "engine/lds/surface_words.h"
#include "fixture.h"
#include "platform/msgbox.h"

namespace engine {
namespace {

using namespace site_test;

// Drives the set-up routines of the loads program one at a time on small hand-built cases. Records
// are written straight into the AA array at chosen word positions, with counts, lengths and
// first-record pointers telling the routines where to walk; a routine then runs and its results
// are read back from the same records or from the run-state blocks. The INITLZ tests also write
// weather files and read the listing. There the -100 pass comes first, and the later pass works on
// the site and period values.
TEST(Film2, HandCases) {
    float hr = 0, hc = 0;
    // Equal temperatures and no wind: no convection; radiation 0.9 x 8.57e-10 x 1060^3.
    FILM2(530.0f, 530.0f, 1.5707963f, 0.9f, hr, 0.0f, 0, 6, hc);
    EXPECT_EQ(hc, 0.0f);
    // 1060 is the sum of the two absolute temperatures, and 8.57e-10 is half the Stefan-Boltzmann
    // constant 0.1714e-8: four times the cube of the mean temperature equals half the cube of the
    // sum.
    EXPECT_NEAR(hr, 0.918631f, 1e-5f);
    // Wind alone: windward 0.289 V^0.89, leeward 0.391 V^0.614.
    FILM2(530.0f, 530.0f, 1.5707963f, 0.9f, hr, 10.0f, 0, 6, hc);
    EXPECT_NEAR(hc, 0.289f * 7.762471f, 1e-4f);  // 10^0.89
    // The seventh argument selects the side: 0 windward, 1 leeward.
    FILM2(530.0f, 530.0f, 1.5707963f, 0.9f, hr, 10.0f, 1, 6, hc);
    EXPECT_NEAR(hc, 0.391f * 4.111497f, 1e-4f);  // 10^0.614
    // A warm wall 10 F above the air: natural-convection term 1.375 x 10^0.33 / 7.238.
    const float hn = 1.375f * 2.137962f / 7.238f;
    const float hf = 0.289f * 7.762471f;
    // Natural and wind convection combine as a root of squares for a smooth surface: 0.406 and
    // 2.243 give 2.280.
    const float h0 = std::sqrt(hn * hn + hf * hf);
    // Indexed by roughness less one, from the roughest surface to the smooth one, whose factor is
    // 1.
    const float factors[6] = {2.10f, 1.67f, 1.52f, 1.13f, 1.11f, 1.00f};
    for (int k = 1; k <= 6; ++k) {
        FILM2(540.0f, 530.0f, 1.5707963f, 0.9f, hr, 10.0f, 0, k, hc);
        // Roughness scales only what the wind adds to natural convection: for roughness 1, 0.406 +
        // 1.874 x 2.10 = 4.341.
        EXPECT_NEAR(hc, hn + (h0 - hn) * factors[k - 1], 1e-4f) << "roughness " << k;
    }
    // A warm surface facing down, and a cold roof: the reduced natural part.
    FILM2(540.0f, 530.0f, 3.14159265f, 0.9f, hr, 0.0f, 0, 6, hc);
    // Warm air stays trapped under a surface facing down, so the smaller coefficient 0.263
    // applies.
    EXPECT_NEAR(hc, 0.263f * 2.137962f / 2.381f, 1e-5f);
    FILM2(520.0f, 530.0f, 0.0f, 0.9f, hr, 0.0f, 0, 6, hc);
    EXPECT_NEAR(hc, 0.263f * 2.137962f / 2.381f, 1e-5f);
    // A cold surface facing down: enhanced.
    FILM2(520.0f, 530.0f, 3.14159265f, 0.9f, hr, 0.0f, 0, 6, hc);
    // The enhanced divisor is 7.238 for a vertical surface and 6.238 for a horizontal one.
    EXPECT_NEAR(hc, 1.375f * 2.137962f / 6.238f, 1e-5f);
}

// Word in AA where the space record starts; the field offsets are added to it.
constexpr std::int64_t kSpace = 100;

TEST(Infprp, AirChangesAndLeakageArea) {
    LoadsRun run;
    auto& aa = run.rs.aa;
    aa.setI(kSpace + space::kInfiltrationMethod, 1);
    aa.setR(kSpace + space::kFloorArea, 1000.0f);
    aa.setR(kSpace + space::kVolume, 8000.0f);
    aa.setR(kSpace + space::kAirChanges, 0.5f);
    aa.setR(kSpace + space::kFlowPerArea, 0.1f);
    INFPRP(run.rs, kSpace);
    // Half an air change of 8000 is 4000 an hour, and 4000 x 0.001922 = 7.688.
    EXPECT_NEAR(aa.r(kSpace + space::kAirChangeCoefficient), 7.688f, 1e-4f);
    // The flow per area is handled in the same call: 0.1 x 1000 = 100.
    EXPECT_NEAR(aa.r(kSpace + space::kFlowCoefficient), 100.0f, 1e-4f);

    aa.setR(kSpace + space::kInfiltrationMethod, 4.0f);  // a REAL method word reads the same
    aa.setR(kSpace + space::kFloorHeight, 10.0f);
    aa.setR(kSpace + space::kVentAreaFraction, 0.5f);
    aa.setR(kSpace + space::kUpperFraction, 0.25f);
    aa.setR(kSpace + space::kLeakageFraction, 0.0005f);
    aa.setR(kSpace + space::kWindFactor, 0.8f);
    run.rs.lds.locald.setR(locald::kSiteWindFactor, 1.0f);
    INFPRP(run.rs, kSpace);
    // The leakage area is a fraction of the floor area left from the first case: 0.0005 x 1000 =
    // 0.5.
    EXPECT_NEAR(aa.r(kSpace + space::kLeakageArea), 0.5f, 1e-6f);
    // 0.8 x 88 x 1.153 x (1 - 0.5)^(1/3)
    EXPECT_NEAR(aa.r(kSpace + space::kWindCoefficient), 64.42562f, 1e-3f);
    // [sqrt(2) sqrt(0.75) / (0.5 + sqrt(0.75))] x 1.25 x 20 x sqrt(8 x 32 x 0.0018832391)
    EXPECT_NEAR(aa.r(kSpace + space::kStackCoefficient), 15.56322f, 1e-3f);
}

TEST(Ugprp, SumsEveryUndergroundSurface) {
    LoadsRun run;
    auto& aa = run.rs.aa;
    // UGPRP steps from one underground record to the next by this length, so the records below
    // must lie 60 words apart.
    run.rs.lds.lens.setI(lens::kUndergroundLength, 60);
    const std::int64_t first = 2000, cons = 3000;
    aa.setI(kSpace + space::kUndergroundCount, 3);
    aa.setI(kSpace + space::kFirstUnderground, static_cast<std::int32_t>(first));
    aa.setR(cons + construction::kUValue, 0.05f);
    struct Ug {
        int kind;
        float u, area, mult;
    };
    // The second surface has a negative U-value, which means it is to be taken from the
    // construction, 0.05.
    const Ug ugs[] = {{1, 0.1f, 100.0f, 2.0f}, {2, -1.0f, 500.0f, 1.0f}, {0, 0.2f, 50.0f, 1.0f}};
    for (int k = 0; k < 3; ++k) {
        const std::int64_t u = first + 60 * k;
        aa.setI(u + ugwall::kKind, ugs[k].kind);
        aa.setR(u + ugwall::kUValue, ugs[k].u);
        aa.setR(u + ugwall::kArea, ugs[k].area);
        aa.setR(u + ugwall::kMultiplier, ugs[k].mult);
        aa.setI(u + ugwall::kConstruction, static_cast<std::int32_t>(cons));
    }
    // Starting at -1 shows that UGPRP sets both sums itself and does not add to what the caller
    // had.
    float s1 = -1, s2 = -1;
    UGPRP(run.rs, kSpace, s1, s2);
    // Kinds 1 and 0 go into the first sum as U x area x multiplier: 0.1 x 100 x 2 + 0.2 x 50 x 1.
    EXPECT_NEAR(s1, 20.0f + 10.0f, 1e-4f);
    // Kind 2 goes into the second sum: 0.05 x 500 = 25.
    EXPECT_NEAR(s2, 25.0f, 1e-4f);
    EXPECT_NEAR(aa.r(kSpace + space::kConductanceStart), 55.0f, 1e-4f);
    // The U-value taken from the construction is written back to the surface record.
    EXPECT_EQ(aa.r(first + 60 + ugwall::kUValue), 0.05f);
}

// One space with one wall (a window and a door on it) laid out as the
// standard-file reader leaves them.
struct OneWall : LoadsRun {
    // Positions leave room for the record lengths set below: the wall ends before 1140, the window
    // before 1560 and the door before 1680. A second wall would have to start at 1140.
    static constexpr std::int64_t kWall = 1000, kWindow = 1400, kDoor = 1600, kCons = 1800, kHist = 1900;
    OneWall() {
        auto& aa = rs.aa;
        rs.lds.lens.setI(lens::kExteriorWallLength, 140);
        rs.lds.lens.setI(lens::kWindowLength, 160);
        rs.lds.lens.setI(lens::kDoorLength, 80);
        aa.setI(kSpace + space::kExteriorWallCount, 1);
        aa.setI(kSpace + space::kFirstExteriorWall, static_cast<std::int32_t>(kWall));
        aa.setI(kWall + extwall::kWindowCount, 1);
        aa.setI(kWall + extwall::kFirstWindow, static_cast<std::int32_t>(kWindow));
        aa.setI(kWall + extwall::kDoorCount, 1);
        aa.setI(kWall + extwall::kFirstDoor, static_cast<std::int32_t>(kDoor));
        // Marks the six form factors as not given, so a test sets only those it needs.
        for (auto w : {kWall + extwall::kSkyFormFactor, kWall + extwall::kGroundFormFactor,
                       kWindow + window::kSkyFormFactor, kWindow + window::kGroundFormFactor,
                       kDoor + door::kSkyFormFactor, kDoor + door::kGroundFormFactor})
            aa.setR(w, const_::kUndefinedValue);
    }
};

TEST(Extprp, FormFactorComplementAndSteadyStart) {
    OneWall run;
    auto& aa = run.rs.aa;
    aa.setR(OneWall::kWall + extwall::kSkyFormFactor, 0.7f);
    aa.setR(OneWall::kWindow + window::kGroundFormFactor, 0.4f);
    // Fills the hourly words with a non-zero value so that their clearing can be seen. Hours count
    // from 1, so the word at the bare offset belongs to no hour.
    for (int h = 1; h <= 24; ++h) {
        aa.setR(OneWall::kWall + extwall::kHourly + h, 0.5f);
        aa.setR(OneWall::kWindow + window::kHourly + h, 0.5f);
        aa.setR(OneWall::kDoor + door::kHourly + h, 0.5f);
    }
    run.rs.sim.weath.setR(wth::kDryBulbR, 520.0f);
    // Response factors: N = 4 terms, ratio 0.5.
    aa.setI(OneWall::kWall + extwall::kConstruction, static_cast<std::int32_t>(OneWall::kCons));
    aa.setI(OneWall::kWall + extwall::kHistory, static_cast<std::int32_t>(OneWall::kHist));
    aa.setI(OneWall::kCons + construction::kTerms, 4);
    aa.setR(OneWall::kCons + construction::kRatio, 0.5f);
    const float x[4] = {5.0f, -1.0f, -0.5f, -0.2f}, y[4] = {0.1f, 0.2f, 0.05f, 0.02f};
    for (int k = 0; k < 4; ++k) {
        aa.setR(OneWall::kCons + construction::outsideFactor(k), x[k]);
        aa.setR(OneWall::kCons + construction::crossFactor(k), y[k]);
    }
    EXTPRP(run.rs, kSpace);
    // When one factor is given and the other is not, the missing one becomes its complement: 1 -
    // 0.7 here and 1 - 0.4 for the window.
    EXPECT_FLOAT_EQ(aa.r(OneWall::kWall + extwall::kGroundFormFactor), 0.3f);
    EXPECT_FLOAT_EQ(aa.r(OneWall::kWindow + window::kSkyFormFactor), 0.6f);
    // Neither given: both stay for the form-factor calculation.
    EXPECT_EQ(aa.r(OneWall::kDoor + door::kSkyFormFactor), const_::kUndefinedValue);
    EXPECT_EQ(aa.r(OneWall::kDoor + door::kGroundFormFactor), const_::kUndefinedValue);
    for (int h = 1; h <= 24; ++h) {
        EXPECT_EQ(aa.r(OneWall::kWall + extwall::kHourly + h), 0.0f);
        EXPECT_EQ(aa.r(OneWall::kWindow + window::kHourly + h), 0.0f);
        EXPECT_EQ(aa.r(OneWall::kDoor + door::kHourly + h), 0.0f);
    }
    // The glass and the wall's past temperatures start at the outdoor temperature, as if the
    // weather had long been steady.
    EXPECT_EQ(aa.r(OneWall::kWindow + window::kGlassTemperature), 520.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(aa.r(OneWall::kHist + k), 520.0f);
    // dT = -15: S_X = (-1 - 0.5) dT, R_X = (-0.2 / 0.5 - 1.5) dT.
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kSumX), 22.5f, 1e-4f);
    // The current-hour term 0.1 stays out of the sum and the last term is kept for the remainder:
    // (0.2 + 0.05) x -15.
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kSumY), -3.75f, 1e-4f);
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kRestX), 28.5f, 1e-4f);
    // The last term stands for an endless series shrinking by the ratio, so it is divided by 1 -
    // 0.5: (0.02 / 0.5 + 0.25) x -15.
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kRestY), -4.35f, 1e-4f);
    // The start is the steady state of the hourly recursion R = S + d X3 + r (R - S).
    const float sx = aa.r(OneWall::kWall + extwall::kSumX), rx = aa.r(OneWall::kWall + extwall::kRestX);
    // In numbers: 22.5 + 3 + 0.5 x (28.5 - 22.5) = 28.5, so one more hour of unchanged weather
    // leaves the remainder where it is.
    EXPECT_NEAR(sx + (-15.0f) * x[3] + 0.5f * (rx - sx), rx, 1e-4f);
}

TEST(Ffdif, UnshadedFormFactorsAndSums) {
    OneWall run;
    auto& aa = run.rs.aa;
    // The wall faces south (building y is north) and stands vertical; a
    // second, horizontal wall follows it.
    const std::int64_t roof = OneWall::kWall + 140;
    // FFDIF gets the number of walls and the first one's position; the second is found one wall
    // length, 140 words, further on.
    run.rs.lds.size.setI(size_::kExteriorWalls, 2);
    run.rs.lds.ptrbgn.setI(ptrbgn::kFirstExteriorWall, static_cast<std::int32_t>(OneWall::kWall));
    aa.setR(OneWall::kWall + extwall::kSinTilt, 1.0f);
    aa.setR(OneWall::kWall + extwall::kCosTilt, 0.0f);
    aa.setR(OneWall::kWall + extwall::kSinAzimuth, 0.0f);
    aa.setR(OneWall::kWall + extwall::kCosAzimuth, -1.0f);
    aa.setR(roof + extwall::kCosTilt, 1.0f);
    aa.setR(roof + extwall::kCosAzimuth, 1.0f);
    aa.setR(roof + extwall::kSkyFormFactor, const_::kUndefinedValue);
    aa.setR(roof + extwall::kGroundFormFactor, const_::kUndefinedValue);
    FFDIF(run.rs);
    // The factors are relative to an unobstructed view of the same surface, which is why the
    // vertical wall gets 1 for both sky and ground and not one half. The window and door have no
    // orientation set here.
    for (auto w : {OneWall::kWall + extwall::kSkyFormFactor, OneWall::kWall + extwall::kGroundFormFactor,
                   OneWall::kWindow + window::kSkyFormFactor, OneWall::kWindow + window::kGroundFormFactor,
                   OneWall::kDoor + door::kSkyFormFactor, OneWall::kDoor + door::kGroundFormFactor,
                   roof + extwall::kSkyFormFactor})
        EXPECT_NEAR(aa.r(w), 1.0f, 1e-6f) << w;
    // A horizontal roof sees no ground.
    EXPECT_EQ(aa.r(roof + extwall::kGroundFormFactor), 0.0f);
    // Cosine-weighted sums: exact pi (horizontal) and pi/2 (vertical); the
    // 12 x 12 grid gives 3.177769 and 1.588884 (about 1.2 % above).
    EXPECT_NEAR(aa.r(roof + extwall::kSkyUnshaded), 3.177769f, 1e-4f);
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kSkyUnshaded), 1.588884f, 1e-4f);
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kGroundUnshaded), 1.588884f, 1e-4f);
    // The grid sum is 0.036 above pi, within the 1.5 % allowed; the tight check above pins the
    // grid itself.
    EXPECT_NEAR(aa.r(roof + extwall::kSkyUnshaded), kPi, 0.015 * kPi);
    EXPECT_NEAR(aa.r(OneWall::kWall + extwall::kSkyUnshaded), kPi / 2, 0.015 * kPi / 2);
    // Both flags must be down on return, so that what runs next sees neither a form-factor
    // calculation in progress nor a sun that is up.
    EXPECT_EQ(run.rs.lds.cffdif.i(cffdif::kRunning), 0);
    EXPECT_EQ(run.rs.lds.sund.i(sund::kSunUp), 0);
    // A form factor given in the input stays.
    aa.setR(OneWall::kWall + extwall::kSkyFormFactor, 0.8f);
    // Only the undefined marker asks for a calculation, so a second run keeps the 0.8.
    FFDIF(run.rs);
    EXPECT_EQ(aa.r(OneWall::kWall + extwall::kSkyFormFactor), 0.8f);
}

TEST(Initlz, StartOfTheLoadsProgram) {
    LoadsRun run;
    auto& l = run.rs.lds.locald;
    l.setR(locald::kBuildingAzimuth, 30.0f);
    // A peak left from before must be cleared, while the hour window set on the next line is input
    // and must stay.
    run.rs.lds.bldpk.setR(bldpk::kCoolLoad, 5.0f);
    run.rs.lds.bldpk.setI(bldpk::kCoolFirstHour, 8);
    run.rs.sim.weath.setR(wth::kInputGround + 3, 50.0f);
    INITLZ(run.rs, -100, 0);
    EXPECT_NEAR(l.r(locald::kBuildingAzimuth), 0.5235988f, 1e-6f);
    EXPECT_NEAR(l.r(locald::kSinAzimuth), 0.5f, 1e-6f);
    EXPECT_NEAR(l.r(locald::kCosAzimuth), 0.8660254f, 1e-6f);
    const auto& c = run.rs.lds.const_;
    EXPECT_NEAR(c.r(const_::kFilmConstant1), 1.0f / (1.0f / 0.68f - 0.9f), 1e-6f);
    EXPECT_NEAR(c.r(const_::kFilmConstant2), 1.0f / (1.0f / 0.68f - 0.9f) - 0.68f, 1e-6f);
    EXPECT_EQ(c.r(const_::kRadiansPerDegree), 0.017453292f);
    EXPECT_EQ(c.r(const_::kUndefined), -66666.0f);
    // A given ground temperature is turned from Fahrenheit to Rankine by adding 460. The next
    // month still holds the not-given mark, which must pass through without the shift.
    EXPECT_EQ(run.rs.sim.weath.r(wth::kInputGround + 3), 510.0f);
    EXPECT_EQ(run.rs.sim.weath.r(wth::kInputGround + 4), wth::kNotGiven);
    EXPECT_EQ(run.rs.lds.bldpk.r(bldpk::kCoolLoad), 0.0f);
    EXPECT_EQ(run.rs.lds.bldpk.i(bldpk::kCoolFirstHour), 8);
}

TEST(Initlz, MonthlyWindRatios) {
    // Without a reference the monthly values are scaled against 33; with one given, the ratios are
    // all 1.
    for (bool givenReference : {false, true}) {
        LoadsRun run;
        auto& l = run.rs.lds.locald;
        l.setR(locald::kWindReference, givenReference ? 10.0f : const_::kUndefinedValue);
        l.setR(locald::kStationTerrainExponent, 0.25f);
        // 33 gives a ratio of 1 in both cases, while the 20 of the other months tells them apart.
        l.setR(locald::monthWord(1), 33.0f);
        for (int m = 2; m <= 12; ++m) l.setR(locald::monthWord(m), 20.0f);
        // The inputs must be in place before this call, which runs INITLZ and overwrites the
        // monthly words with ratios and the angles with radians.
        run.site(40.0f, 90.0f, 6, 0.0f);
        EXPECT_EQ(l.r(locald::monthWord(1)), 1.0f);
        for (int m = 2; m <= 12; ++m)
            EXPECT_NEAR(l.r(locald::monthWord(m)), givenReference ? 1.0f : 1.284523f, 1e-5f) << m;  // (33/20)^0.5
        EXPECT_NEAR(l.r(locald::kLatitude), 0.6981317f, 1e-6f);
        EXPECT_NEAR(l.r(locald::kTanLatitude), 0.8390996f, 1e-6f);
        EXPECT_NEAR(l.r(locald::kLongitude), 1.5707963f, 1e-6f);
    }
}

// Building at 40 N; the weather file at 46 N, same longitude and zone.
TEST(Initlz, WeatherFileLocationCheck) {
    // The two formats lie on either side of a limit: from 5 on the file's location replaces the
    // building's, while with 4 the building keeps its own and the listing only warns.
    for (int format : {5, 4}) {
        SCOPED_TRACE("format " + std::to_string(format));
        LoadsRun run;
        const std::string path = writeWeather(run.dir, 46.0, 90.0, 6, format, [](weather::WeatherYear&) {});
        run.openWeather(path);
        run.rs.sim.weath.setI(wth::kFormat, format);
        auto& l = run.rs.lds.locald;
        l.setR(locald::kLatitude, 40.0f);
        l.setR(locald::kLongitude, 90.0f);
        l.setI(locald::kTimeZone, 6);
        auto& p = run.rs.sim.irunpd;
        p.setI(irunpd::kCount, 1);
        // A period entry begins with its month, followed by its day.
        p.setI(irunpd::periodWord(1), 3);
        p.setI(irunpd::periodWord(1) + 1, 20);
        INITLZ(run.rs, -100, 0);
        INITLZ(run.rs, 1, 0);
        // The disagreement is reported in the listing but does not stop the run.
        EXPECT_EQ(run.rs.status(), 0);
        EXPECT_NEAR(l.r(locald::kLatitude), (format == 5 ? 46.0f : 40.0f) * 0.017453292f, 1e-6f);
        // The clock at the first hour of the period and that day's weather read.
        EXPECT_EQ(run.rs.sim.time.i(time_::kMonth), 3);
        EXPECT_EQ(run.rs.sim.time.i(time_::kDay), 20);
        EXPECT_EQ(run.rs.sim.time.i(time_::kHour), 1);
        // 60 F is the dry-bulb that writeWeather puts into the file, so the record was really
        // read.
        EXPECT_EQ(run.rs.sim.weath.r(wth::kDryBulb), 60.0f);
        // Closes the listing, so it must come after the last INITLZ call; the one copy serves the
        // checks below.
        const std::string text = run.listingText();
        EXPECT_NE(text.find("BUILDING LATITUDE (   40.00), LONGITUDE (   90.00), OR TIME ZONE (  6) DISAGREES WITH "
                            "WEATHER FILE,"),
                  std::string::npos)
            << text;
        if (format == 5) {
            EXPECT_NE(text.find("WHICH HAS LATITUDE   46.00, LONGITUDE   90.00, AND TIME ZONE  6.  VALUES FROM "
                                "WEATHER FILE WILL"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("SUN POSITION AND SOLAR DATA FROM WEATHER FILE."), std::string::npos);
        } else {
            EXPECT_NE(text.find("THIS MAY CAUSE INCONSISTENCY BETWEEN TEMPERATURES FROM"), std::string::npos);
            EXPECT_NE(text.find("TIME ZONE TO CORRESPOND TO WEATHER FILE."), std::string::npos);
        }
    }
}

TEST(Initlz, NearbyWeatherFileAndUndefinedSiteTakeTheFile) {
    LoadsRun run;
    const std::string path = writeWeather(run.dir, 41.0, 88.0, 6, 6, [](weather::WeatherYear&) {});
    run.openWeather(path);
    run.rs.sim.weath.setI(wth::kFormat, 6);
    auto& l = run.rs.lds.locald;
    // Only the latitude is missing. It comes from the file, while the given longitude, one degree
    // off, is close enough to be kept without a message.
    l.setR(locald::kLatitude, const_::kUndefinedValue);
    l.setR(locald::kLongitude, 87.0f);
    l.setI(locald::kTimeZone, 6);
    run.rs.sim.irunpd.setI(irunpd::kCount, 1);
    run.rs.sim.irunpd.setI(irunpd::periodWord(1), 1);
    run.rs.sim.irunpd.setI(irunpd::periodWord(1) + 1, 1);
    INITLZ(run.rs, -100, 0);
    INITLZ(run.rs, 1, 0);
    EXPECT_NEAR(l.r(locald::kLatitude), 41.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(l.r(locald::kLongitude), 87.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(run.listingText().find("DISAGREES"), std::string::npos);
}

TEST(Initlz, DesignDayOnlyRunNeedsTheSite) {
    // Must exist before INITLZ runs, so that the message box is recorded and not shown.
    platform::ScopedMessageBoxCapture boxes;
    LoadsRun run;
    // The fixture makes runs quiet; this test expects a message box and turns that off.
    run.rs.sim.wctrl.setI(wctrl::kQuiet, 0);
    run.rs.lds.locald.setR(locald::kLatitude, const_::kUndefinedValue);
    run.rs.lds.locald.setR(locald::kLongitude, 90.0f);
    run.rs.sim.irunpd.setI(irunpd::kCount, 1);
    run.rs.lds.size.setI(size_::kDesignDays, 1);
    // Catches the abort raised inside INITLZ and returns its status, so the test can go on to read
    // the listing.
    const auto st = runGuarded(run.rs, [&] {
        INITLZ(run.rs, -100, 0);
        // Number 2 lies past the single run period and so means the design day, which has no
        // weather file to supply the latitude.
        INITLZ(run.rs, 2, 0);
    });
    EXPECT_EQ(st, wctrl::kErrors);
    EXPECT_EQ(run.rs.status(), wctrl::kErrors);
    const std::string text = run.listingText();
    const auto a = text.find("THE LATITUDE AND LONGITUDE OF THE BUILDING");
    const auto b = text.find("HAVE TO BE SPECIFIED IF YOU ARE USING ONLY");
    const auto c = text.find("DESIGN DAY.");
    ASSERT_NE(a, std::string::npos) << text;
    // Only the order of the three pieces is checked, since they stand on separate parts of the
    // listing.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Stops the test here if no box was recorded, before the first element is read.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Latitude and Longitude are required - ABORTING");
    EXPECT_EQ(boxes.requests()[0].caption, "INITLZ Errors");
}

}  // namespace
}  // namespace engine
