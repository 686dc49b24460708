// Zone air temperature (TEMDEV) on hand-built zones and the summation
// systems (SUMSYS, FNSYS1). Expected values follow from the load line and
// the thermostat line worked by hand (written out in each test), or from the
// steady state of the weighting-factor model.
#include <cmath>
#include <vector>

#include "frame_fixture.h"

namespace frametest {
namespace {

// Base fixture for calls of TEMDEV on one zone. The tests either run enough equal hours to reach
// the steady state of the weighting factors, or write the saved A and G0 themselves and check a
// single hour by hand arithmetic.
class ZoneTemp : public Frame {
protected:
    // A zone of 1,000 ft2 with stable weighting factors, reference 72 F.
    void SetUp() override {
        Frame::SetUp();
        weights(1);
    }
    // Also called by derived fixtures for further zones. Words 1 to 3 of the entry start at the
    // reference temperature, so a zone begins with no deviation, and 72 F lies between the heating
    // band (68 F) and the cooling band (76 F), each 1 F either way.
    void weights(int k) {
        setZ(k, zonew::kFloorArea, 1000.0f);
        setZ(k, 173, 1.5f);
        setZ(k, 174, -1.2f);
        setZ(k, 175, 0.1f);
        setZ(k, 176, 0.0f);
        setZ(k, zonew::kP1, -0.8f);
        setZ(k, zonew::kP2, 0.05f);
        setZ(k, zonew::kRefT, 72.0f);
        setZ(k, zonew::kHalfRange, 1.0f);
        for (int w = 1; w <= 3; ++w) setE(k, w, 72.0f);
        setE(k, zisw::kHeatSet, 68.0f);
        setE(k, zisw::kCoolSet, 76.0f);
    }
    // One hour of zone k with a constant load q.
    void hourOf(int k, float q, int mode = 0) {
        current(k);
        // The zone scratch words start from zero, so an hour takes nothing over from the zone or
        // hour before it; what carries on from hour to hour is in the entry.
        rs.sys.zoned.clear(1, zoned::kCleared);
        // Word 297 is the hour's load, 298 and 299 those of the two hours before. Filling all
        // three makes the load look constant from the first call, which leaves the temperatures as
        // the history still to settle.
        for (int w = 297; w <= 299; ++w) setE(k, w, q);
        TEMDEV(rs, mode);
    }
    // 1,000 ft2 x 0.4 = 400 Btu/hr per F. With kP = 0.25, a constant 5,000 Btu/hr lifts a zone
    // without extraction by 5,000 x 0.25 / 400 = 3.125 F.
    static constexpr float kGSum = 1000.0f * (1.5f - 1.2f + 0.1f);
    static constexpr float kP = 1.0f - 0.8f + 0.05f;
};

TEST_F(ZoneTemp, FreeFloatingSteadyState) {
    // Both fan words are zeroed so that nothing is extracted and the zone floats.
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 0.0f);
    // The start dies out by a factor of about 0.71 an hour, the larger root of 1.5 r2 - 1.2 r +
    // 0.1, so 200 hours leave nothing of it. The zone settles at 75.125 F.
    for (int h = 0; h < 200; ++h) hourOf(1, 5000.0f);
    const double expect = 72.0 + 5000.0 * kP / kGSum;  // T = Tref + Q (1 + p1 + p2) / GSUM
    EXPECT_NEAR(E(1, zisw::kT), expect, 1e-3 * expect);
    EXPECT_FLOAT_EQ(E(1, zisw::kQExt), 0.0f);
}

// Floating, this zone would reach 75.125 F, above the 74 F set point, so cooling has to run. The
// check takes the temperature TEMDEV found and asks whether the extraction lies on the load line
// there; it does not fix where on the line the thermostat settles.
TEST_F(ZoneTemp, SteadyStateWithCoolingSatisfiesTheLoadLine) {
    setE(1, zisw::kCoolSet, 74.0f);
    for (int h = 0; h < 200; ++h) {
        setE(1, zisw::kQCAvl, 3000.0f);
        setE(1, zisw::kQHAvl, -3000.0f);
        hourOf(1, 5000.0f);
    }
    const double t = E(1, zisw::kT), e = E(1, zisw::kQExt);
    // E = Q + GSUM (Tref - T) / (1 + p1 + p2)
    const double expect = 5000.0 + kGSum * (72.0 - t) / kP;
    EXPECT_NEAR(e, expect, 1e-3 * std::fabs(expect));
    EXPECT_GT(e, 0.0);
}

TEST_F(ZoneTemp, OneCoolingHourByHand) {
    // G0 500, AZONE 39,500, TCSET 76, TRHALF 1, ERLO 0, ERHI 10,000: S = 5,000,
    // ER = (500 (5,000 - 5,000 x 76) + 5,000 x 39,500) / 5,500 = 1,818.18.
    setE(1, zisw::kSavedA, 39500.0f);
    // Mode 2 works from the saved A and G0, not from the load passed in. A / G0 = 39,500 / 500 =
    // 79 F is the temperature without extraction, above the 77 F top of the band, yet the 10,000
    // capacity is enough to hold the zone inside it.
    setE(1, zisw::kSavedG0, 500.0f);
    setE(1, zisw::kQCAvl, 10000.0f);
    setE(1, zisw::kQHAvl, -10000.0f);
    const std::vector<float> before = {E(1, 1), E(1, 2), E(1, 3), E(1, 5), E(1, 6)};
    hourOf(1, 0.0f, 2);
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kERZ), 1818.18f, 0.01f);
    // The load line gives (39,500 - 1,818.18) / 500 = 75.3636 F, and the thermostat line agrees:
    // 5,000 x (75.3636 - 76) + 5,000 = 1,818.
    EXPECT_NEAR(E(1, zisw::kTZNew), 75.3636f, 1e-4f);
    EXPECT_FLOAT_EQ(E(1, zisw::kTSetZ), 76.0f);
    const std::vector<float> after = {E(1, 1), E(1, 2), E(1, 3), E(1, 5), E(1, 6)};
    EXPECT_EQ(before, after);  // a trial keeps the histories
}

// A zone with no weighting factors, no envelope and no infiltration: G0 is
// the air's heat capacity over the hour, CONS(1) x volume / 60, so with the
// cooling capacity exceeded E = 3,000 and T = Tref + (Q - E) / G0.
TEST_F(ZoneTemp, AZoneWithNothingAtItsAirNodeKeepsItsAirCapacity) {
    // With the weights zeroed the volume is what keeps G0 above zero; a zero G0 would leave the
    // zone temperature a division by zero.
    for (int w = 173; w <= 178; ++w) setZ(1, w, 0.0f);
    setZ(1, zonew::kVolume, 10000.0f);
    setE(1, zisw::kQCAvl, 3000.0f);
    setE(1, zisw::kQHAvl, -3000.0f);
    hourOf(1, 5000.0f);
    const double g0 = rs.sys.miscd.r(kCons1) * 10000.0 / 60.0;
    // Stops the test here, because the expected temperature below divides by g0.
    ASSERT_GT(g0, 0.0);
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kG0), g0, 1e-3 * g0);
    EXPECT_NEAR(E(1, zisw::kQExt), 3000.0, 1e-2);
    const double t = 72.0 + 2000.0 / g0;
    EXPECT_NEAR(E(1, zisw::kT), t, 1e-3 * t);
}

TEST_F(ZoneTemp, DeadBandWithNoMinimumFloats) {
    // A / G0 gives back 72 F, inside the dead band from 69 to 75 F, so the extraction is zero and
    // the new temperature equals the floating one.
    setE(1, zisw::kSavedA, 500.0f * 72.0f);
    setE(1, zisw::kSavedG0, 500.0f);
    setE(1, zisw::kQCAvl, 10000.0f);
    setE(1, zisw::kQHAvl, -10000.0f);
    hourOf(1, 0.0f, 2);
    EXPECT_FLOAT_EQ(E(1, zisw::kERNew), 0.0f);
    EXPECT_FLOAT_EQ(E(1, zisw::kTZNew), 72.0f);
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kTFloat), 72.0f);
}

TEST_F(ZoneTemp, ZeroThrottlingRangeUsesATenthOfADegree) {
    // The slope of the thermostat line is capacity over throttling range, so a zero range needs a
    // stand-by width: 0.1 F in all. Extraction comes to about 1,517 Btu/hr and the zone to about
    // 75.97 F, within the narrow band about 76 F.
    setZ(1, zonew::kHalfRange, 0.0f);
    setE(1, zisw::kSavedA, 39500.0f);
    setE(1, zisw::kSavedG0, 500.0f);
    setE(1, zisw::kQCAvl, 10000.0f);
    hourOf(1, 0.0f, 2);
    // S = 10,000 / 0.1 = 100,000; ER = (500 (5,000 - S 76) + S 39,500) / (S + 500)
    const double s = 100000.0;
    const double er = (500.0 * (5000.0 - s * 76.0) + s * 39500.0) / (s + 500.0);
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kERZ), er, 1e-3 * er);
    EXPECT_TRUE(std::isfinite(E(1, zisw::kTZNew)));
}

TEST_F(ZoneTemp, CapacityExceededRaisesTheZoneAndCountsTheLoadNotMet) {
    // The zone would float at 80 F, and 1,000 Btu/hr brings it down by just 2 F, so extraction
    // stops at the capacity.
    setE(1, zisw::kSavedA, 500.0f * 80.0f);
    setE(1, zisw::kSavedG0, 500.0f);
    setE(1, zisw::kQCAvl, 1000.0f);
    hourOf(1, 0.0f, 3);
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kERZ), 1000.0f);
    EXPECT_FLOAT_EQ(E(1, zisw::kT), 78.0f);  // (40,000 - 1,000) / 500
    // QNMET = 40,000 - (76 + 1 + 1) x 500 - 1,000 = 0: not beyond the band.
    EXPECT_FLOAT_EQ(S(sysw::kLoadNotMet), 0.0f);
    // One step past the limit: 41,000 - 39,000 - 1,000 leaves 1,000 Btu/hr not met, which sets the
    // system's flag. Only A is changed; G0 and the capacity stand from the hour above.
    setE(1, zisw::kSavedA, 500.0f * 82.0f);
    hourOf(1, 0.0f, 3);
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kQNMet), 41000.0f - 78.0f * 500.0f - 1000.0f);
    EXPECT_FLOAT_EQ(S(sysw::kLoadNotMet), 1.0f);
}

// Mode 0 does an hour in one call. Modes 1 and 2 are trials that must leave the histories alone,
// and mode 3 commits them. Both routes start from the same copy of the entry and must end in the
// same words.
TEST_F(ZoneTemp, TrialsThenFinalEqualOneNormalCall) {
    // Some history and lights to commit.
    setE(1, 1, 73.0f);
    setE(1, 2, 72.5f);
    setE(1, 5, 800.0f);
    setE(1, zisw::kLights0, 300.0f);
    setZ(1, zonew::kLights, 400.0f);
    setE(1, zisw::kQCAvl, 3000.0f);
    setE(1, zisw::kQHAvl, -3000.0f);
    std::vector<Word> zis0(aa.span(entry(1), kEntryLen), aa.span(entry(1), kEntryLen) + kEntryLen);
    hourOf(1, 6000.0f, 0);
    std::vector<Word> once(aa.span(entry(1), kEntryLen), aa.span(entry(1), kEntryLen) + kEntryLen);
    const float bbs = rs.sys.systd.r(systd::kQBBSys);
    // Only the entry is put back. The system's words carry over from the first route, which is why
    // the baseboard sum is kept apart and compared at the end.
    std::copy(zis0.begin(), zis0.end(), aa.span(entry(1), kEntryLen));
    hourOf(1, 6000.0f, 1);
    std::vector<int> history = {1, 2, 3, 5, 6, 233, 234, 245, 246, 247, 254, 255, 344};
    for (int w : history) EXPECT_EQ(aa.i(entry(1) + w), zis0[static_cast<std::size_t>(w)].i()) << w;
    // Called directly, since hourOf would clear the zone scratch words that the mode 1 call left
    // for the later modes.
    TEMDEV(rs, 2);
    for (int w : history) EXPECT_EQ(aa.i(entry(1) + w), zis0[static_cast<std::size_t>(w)].i()) << w;
    TEMDEV(rs, 3);
    // Words are compared as integers, bit for bit, so even a rounding difference between the two
    // routes fails.
    for (int w = 0; w < kEntryLen; ++w) EXPECT_EQ(aa.i(entry(1) + w), once[static_cast<std::size_t>(w)].i()) << w;
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQBBSys), bbs);
}

TEST_F(ZoneTemp, ConstantTemperatureClampsTheLoad) {
    // At switch 0 the zone stays at 72 F and the load itself is extracted, cut to the capacity on
    // its side: 10,000 for cooling, -8,000 for heating. An excess of 50 is cut without raising the
    // flag, while 200 or more raises it.
    setSI(sysw::kZoneTemperatureSwitch, 0);
    setE(1, zisw::kQCAvl, 10000.0f);
    setE(1, zisw::kQHAvl, -8000.0f);
    const struct { float load, erz, flag; } cases[] = {
        {5000.0f, 5000.0f, 0.0f}, {10050.0f, 10000.0f, 0.0f}, {10200.0f, 10000.0f, 1.0f},
        {-8050.0f, -8000.0f, 0.0f}, {-9000.0f, -8000.0f, 1.0f}};
    for (const auto& c : cases) {
        // Cleared before each case, so a flag raised by one cannot show up in the next.
        setS(sysw::kLoadNotMet, 0.0f);
        hourOf(1, c.load);
        EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kERZ), c.erz) << c.load;
        EXPECT_FLOAT_EQ(E(1, zisw::kT), 72.0f);
        EXPECT_FLOAT_EQ(S(sysw::kLoadNotMet), c.flag) << c.load;
    }
}

TEST_F(ZoneTemp, LoadMemoryWrapsFrom96To1) {
    setZI(1, zonew::kHeatSetSchedule, 601);
    setZI(1, zonew::kCoolSetSchedule, 602);
    setSI(sysw::kVentTempSchedule, 603);
    schedules[603] = -1.0f;
    rs.sys.nvndat.setR(nvndat::kMemoryDays, 1.0f);
    // The memory is a ring of 96 hourly slots counted from 1, slot n at kMemorySlots + n - 1.
    // Writing slot 96 must bring the next position back to 1, not on to 97.
    aa.setI(kSystem + sysw::kMemoryNext, 96);
    // With one memory day the running sum covers 24 hours: as slot 96 comes in, slot 96 - 24 = 72
    // goes out, so the sum becomes 1,000 - 400 + the new extraction.
    setS(sysw::kMemorySlots + 72 - 1, 400.0f);  // the slot 24 hours back leaves the cooling sum
    setS(sysw::kMemoryCool, 1000.0f);
    setE(1, zisw::kQCAvl, 3000.0f);
    hourOf(1, 40000.0f);
    const float erz = rs.sys.zoned.r(zoned::kERZ);
    EXPECT_GT(erz, 0.0f);
    EXPECT_EQ(aa.i(kSystem + sysw::kMemoryNext), 1);
    EXPECT_FLOAT_EQ(S(sysw::kMemorySlots + 95), erz);
    EXPECT_FLOAT_EQ(S(sysw::kMemoryCool), 1000.0f - 400.0f + erz);
}

TEST_F(ZoneTemp, RecordWordsOutsideTheWorkArrayAreErrors) {
    const struct { int word; std::int32_t value; const char* what; } cases[] = {
        {zonew::kTrombe, 2000000000, "word 200 (Trombe-wall record)"},
        {zonew::kWallList, -5, "word 170 (interior walls to sunspaces)"}};
    for (const auto& c : cases) {
        rs.sim.wctrl.setI(wctrl::kStatus, 0);
        // Both pointers go back to zero first, so the word under test is the one bad pointer: one
        // case lies far past the work array, the other is negative.
        setZI(1, zonew::kTrombe, 0);
        setZI(1, zonew::kWallList, 0);
        setZI(1, zonew::kWallCount, 1);
        setZI(1, c.word, c.value);
        hourOf(1, 1000.0f);
        EXPECT_EQ(rs.sim.wctrl.i(wctrl::kStatus), wctrl::kErrors) << c.what;
        const std::string l = listingText();
        EXPECT_NE(l.find(std::string("Standard file: ZONE ZONE-1") ), std::string::npos);
        EXPECT_NE(l.find(c.what), std::string::npos) << c.what;
    }
}

class DuctZone : public ZoneTemp {
protected:
    void SetUp() override {
        ZoneTemp::SetUp();
        system(2, 1);
        weights(1);
        setS(sysw::kDuctUa, 200.0f);
        setS(sysw::kSupplyLeak, 50.0f);
        setSI(sysw::kDuctZone, entry(1));
        setE(1, zisw::kTZAvg, 85.0f);
        // Must follow weights(1), which sets these three temperatures to 72 F. At 85 F the zone's
        // history matches the average temperature the duct calculation starts from.
        for (int w = 1; w <= 3; ++w) setE(1, w, 85.0f);
        rs.sys.systd.setR(systd::kCfms, 1000.0f);
        rs.sys.systd.setR(systd::kTSup, 55.0f);
        // A parameter record in the free part of the work array, hung on word 1 of ptrjsp. Its
        // word 25 is the convergence tolerance, which the tests below set.
        params = kFree + 600;
        rs.plt.ptrjsp.setI(1, params);
    }
    std::int32_t params = 0;
};

TEST_F(DuctZone, ConductionPlusLeakageByHand) {
    // A tolerance this wide accepts the first pass, so the duct gain is worked at the starting 85
    // F and can be followed by hand.
    aa.setR(params + 25, 1.0e6f);  // one pass
    hourOf(1, 0.0f);
    // Supply duct at 55 F leaving, flow 1,000 + 50, zone at 85 F.
    const double c = 1.08, f = 1050.0, ntu = 200.0 / (f * c), e = -std::expm1(-ntu);
    // Air leaves at 55 F, so the rise along the duct is worked back from the outlet: NTU 0.176
    // gives about 5.8 F. The mean duct air is then about 52.2 F, and the gain 1,620 for leakage
    // plus about 6,560 for conduction.
    const double dt = (85.0 - 55.0) * e / (1.0 - e);
    const double tmn = 85.0 - dt / ntu;
    const double qd = c * 50.0 * (85.0 - 55.0) + (85.0 - tmn) * 200.0;
    const double kd = 50.0 * c + 200.0;
    const auto& zd = rs.sys.zoned;
    // The average zone temperature lies halfway between the old and the new one, so a change in
    // the new temperature acts on the duct gain with half the conductance: 254 / 2 = 127. The same
    // half appears in the correction of the gain below.
    EXPECT_NEAR(zd.r(zoned::kKDuct), kd * 0.5, 1e-3);
    const double tznew = E(1, zisw::kT);
    EXPECT_NEAR(zd.r(zoned::kQDuct), qd - (85.0 - tznew) * kd * 0.5, 1e-2);
    EXPECT_NEAR(E(1, zisw::kQDuct), zd.r(zoned::kQDuct), 1e-3);
}

TEST_F(DuctZone, AverageTemperatureRepetitionStopsAtItsCap) {
    // No size of a temperature change is below a negative tolerance, so the repetition can end
    // only at its cap, with a message and a finite temperature.
    aa.setR(params + 25, -1.0f);  // never converges
    hourOf(1, 0.0f);
    EXPECT_NE(listingText().find("Convergence failure:"), std::string::npos);
    EXPECT_TRUE(std::isfinite(E(1, zisw::kT)));
}

// ---- SUMSYS / FNSYS1 ----------------------------------------------------------

class Summation : public ZoneTemp {
protected:
    // Three zones with 20,000 Btu/hr each way, heating counted negative. Zone 2 stands for two
    // zones, so a sum that forgets the multiplier shows at once. Switch 0 turns each load straight
    // into extraction, which keeps the sums simple arithmetic.
    void SetUp() override {
        ZoneTemp::SetUp();
        system(1, 3);
        for (int k = 1; k <= 3; ++k) {
            weights(k);
            setE(k, zisw::kHeatCapacity, -20000.0f);
            setE(k, zisw::kCoolCapacity, 20000.0f);
        }
        setZ(2, zonew::kMultiplier, 2.0f);
        setSI(airrec::sys::kHeatSource, 1);
        setSI(sysw::kZoneTemperatureSwitch, 0);  // extraction = load
    }
    void loads(float a, float b, float c) {
        const float q[3] = {a, b, c};
        for (int k = 1; k <= 3; ++k)
            for (int w = 297; w <= 299; ++w) setE(k, w, q[k - 1]);
    }
};

TEST_F(Summation, SumsAndPlantHandOverByHand) {
    // Heat source 0 hands the heating sum to the plant in word 422; with 1 it becomes electric
    // power and with 2 fuel, as the next two tests show.
    setSI(airrec::sys::kHeatSource, 0);  // plant-served
    loads(5000.0f, -3000.0f, 25000.0f);
    setZ(1, zonew::kElectric, 2.0f);
    setZ(2, zonew::kElectric, 1.5f);
    setZ(1, zonew::kLatent, 100.0f);
    setZ(2, zonew::kLatent, 50.0f);
    setE(2, zisw::kInfiltration, 30.0f);
    SUMSYS(rs);
    const auto& sd = rs.sys.systd;
    EXPECT_FLOAT_EQ(sd.r(systd::kQHSys), 2.0f * -3000.0f);
    EXPECT_FLOAT_EQ(sd.r(systd::kQCSys), 5000.0f + 20000.0f);  // zone 3 clamped to its capacity
    EXPECT_FLOAT_EQ(S(422), -6000.0f);
    EXPECT_FLOAT_EQ(sd.r(systd::kQCCoil), 25000.0f);
    EXPECT_FLOAT_EQ(sd.r(systd::kQLatSys), 100.0f + 2.0f * 50.0f);
    EXPECT_FLOAT_EQ(sd.r(systd::kCfmInfSys), 60.0f);
    EXPECT_FLOAT_EQ(S(423), 2.0f + 2.0f * 1.5f);
    // The entry keeps the load of a single zone, before the multiplier; the doubling appears in
    // the system sums.
    EXPECT_FLOAT_EQ(E(2, zisw::kResultLoad), -3000.0f);
    EXPECT_FLOAT_EQ(E(3, zisw::kResultLoad), 20000.0f);
    EXPECT_FLOAT_EQ(E(1, zisw::kResultFlag), 1.0f);
}

TEST_F(Summation, ElectricHeatIsTheHeatingTimesTheMultiplier) {
    loads(-4000.0f, -3000.0f, 1000.0f);
    SUMSYS(rs);
    const double kw = (4000.0 + 2.0 * 3000.0) * kBtuToKw;
    EXPECT_NEAR(rs.sys.systd.r(systd::kElecH), kw, 1e-5);
    // Word 423 takes the electric heating here and the zones' own electric words in the test
    // above.
    EXPECT_NEAR(S(423), kw, 1e-5);
    EXPECT_FLOAT_EQ(S(422), 0.0f);  // served by the system's own heat
}

TEST_F(Summation, FurnaceHeatBurnsFuel) {
    setSI(airrec::sys::kHeatSource, 2);
    // Word 228 is fuel per unit of heat at full load, word 227 the standby fuel, which falls as
    // the part load rises. The total is 25,380.
    setS(228, 1.25f);
    setS(227, 100.0f);
    loads(-4000.0f, 0.0f, 1000.0f);
    SUMSYS(rs);
    // Zone 1: PLRF = 4,000 / 20,000; fuel 20,000 x 1.25 (curve 1.0) = 25,000
    // and standby (1 - 0.2) x 100. Zones 2 (two of them) and 3 idle: standby
    // 100 each.
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kFuelH), 25000.0f + 80.0f + 2.0f * 100.0f + 100.0f);
}

TEST_F(Summation, NoOperationSchedulesRunEverything) {
    // The flags start at zero, so finding them at 1 afterwards shows that SUMSYS itself set them
    // because of switch 0.
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    rs.sys.systd.setR(systd::kHeatOn, 0.0f);
    rs.sys.systd.setR(systd::kCoolOn, 0.0f);
    loads(5000.0f, 0.0f, 0.0f);
    SUMSYS(rs);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kFanOn), 1.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQCSys), 5000.0f);
    // With the switch at 1 the flags stand.
    setSI(sysw::kZoneTemperatureSwitch, 1);
    // Clears the 5,000 left by the first call as well as the flags, so the zeros below come from
    // the second call.
    rs.sys.systd.clear();
    SUMSYS(rs);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kFanOn), 0.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQCSys), 0.0f);
}

TEST_F(Summation, ZoneWithNoLoadContributesNothing) {
    loads(0.0f, 0.0f, 0.0f);
    SUMSYS(rs);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQHSys), 0.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQCSys), 0.0f);
}

TEST_F(Summation, UserFunctionSystemHalvesTheCoolingAvailability) {
    aa.setI(kSystem + 20, 24);
    rs.sys.ptrsys.setI(ptrsys::kSystemType, 24);
    const std::int32_t av = kFree + 800;
    // Word 334 of the availability record halves 20,000 to 10,000. The 15,000 load lies between
    // the two, so the sum tells whether the fraction was applied.
    aa.setR(av + 334, 0.5f);
    setZI(1, zonew::kCoolAvail, av);
    loads(15000.0f, 0.0f, 0.0f);
    rs.sys.systd.setR(systd::kTMix, 75.0f);
    rs.sys.systd.setR(systd::kWMix, 0.01f);
    FNSYS1(rs);
    EXPECT_FLOAT_EQ(E(1, zisw::kQCAvl), 10000.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQCSys), 10000.0f);
    EXPECT_FLOAT_EQ(S(sysw::kCoilCool), 10000.0f);
    EXPECT_FLOAT_EQ(S(sysw::kCoolCoilTMix), 75.0f);
    // Loose bounds on the entering wet bulb: air at 75 F that is not saturated must have one below
    // its dry bulb.
    EXPECT_GT(S(sysw::kCoolCoilWb), 50.0f);
    EXPECT_LT(S(sysw::kCoolCoilWb), 75.0f);
}

TEST_F(Summation, UserFunctionFlagLeavesBaseboardsAndResults) {
    // With the flag set SUMSYS still forms the system sums but leaves the zone result words and
    // the electric total alone; otherwise zone 1 would put 2.0 in word 423.
    rs.sys.fnsys.setI(hook::kUserFlag, 1);
    loads(5000.0f, 0.0f, 0.0f);
    setZ(1, zonew::kElectric, 2.0f);
    SUMSYS(rs);
    EXPECT_FLOAT_EQ(E(1, zisw::kResultLoad), 0.0f);
    EXPECT_FLOAT_EQ(E(1, zisw::kResultFlag), 0.0f);
    EXPECT_FLOAT_EQ(S(423), 0.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kQCSys), 5000.0f);  // the sums stand
}

}  // namespace
}  // namespace frametest
