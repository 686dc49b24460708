// The packaged desiccant system DESICC on a hand-built system of three zones
// (tests/frame_fixture.h): the stage the control zone chooses, the zones'
// shares of the unit's flow, the baseboards and their fuel, the hour's
// results of every zone and the stage flags, checked against the system's
// rules worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/records.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace U = engine::desiccant_unit;
namespace D = engine::deck;

// Pressure for the WBFS call in outdoors(), in inches of mercury at sea level.
constexpr float kP = 29.92f;
constexpr std::int32_t kFuelMeter = 21000;

// Fixture for a type 25 system with three zones that start out alike. A test changes what it needs
// through outdoors(), zone() and the set helpers, calls run() for one hour, then reads the results
// back from the blocks of rs, so all inputs must be in place before run().
class Desicc : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        auto& md = rs.sys.miscd;
        md.setR(U::miscd::kCons2, 4774.5f);
        md.setR(U::miscd::kCons3, 1.0f);
        md.setR(U::miscd::kMassFactor, 4.5f);
        // Fills the routine table that run() calls through, so it has to come before any run().
        installSystemTypes(rs);
        system(25, 3);
        outdoors(85.0f, 0.010f);
        setS(44, 95.0f);
        setS(49, 55.0f);
        setS(50, 58.0f);
        // The unit's flow equals the three zones' 1000 cfm together; the flow-share test divides
        // by this 3000.
        setS(U::sysw::kFlow, 3000.0f);
        setS(U::sysw::kMinOutside, 0.2f);
        setS(U::sysw::kFanRise, 1.0f);
        setS(U::sysw::kHeatingRise, 40.0f);
        setS(U::sysw::kHeatingCapacity, -100000.0f);
        setS(U::sysw::kDirectEff, 0.8f);
        setS(U::sysw::kMaxHumidity, 60.0f);
        setS(U::sysw::kLowestReturn, 100.0f);
        setS(110, 1.0f);
        setSI(54, 1);
        setS(U::sysw::kReturnHumidity, 0.009f);
        // The third and fourth curves hold logarithms: ln 40 gives a leaving humidity ratio of
        // 0.0040 and ln 30 gives 0.0030.
        const float wheel[6] = {70.0f, 72.0f, std::log(40.0f), std::log(30.0f), 30.0f, 20.0f};
        for (int k = 0; k < 6; ++k) {
            const std::int32_t j = kFree + 100 * k;
            // With a zero slope the curve returns wheel[k] whatever its input, so the wheel's
            // outlet does not depend on the weather a test picks.
            linearCurve(j, wheel[k], 0.0f);
            setSI(U::sysw::kWheelCurves + k, j);
        }
        for (int k = 1; k <= 3; ++k) {
            setE(k, zisw::kT, 75.0f);
            setE(k, D::zisw::kPrev1, 75.0f);
            setE(k, D::zisw::kPrev2, 75.0f);
            setE(k, D::zisw::kCfmZ, 1000.0f);
            // The ratio 0.5 of 1000 cfm makes the zone's minimum flow 500 cfm, the figure the
            // hand-worked extractions below use.
            setE(k, D::zisw::kFlowRatio, 0.5f);
            setE(k, D::zisw::kHeatFlow, 500.0f);
            setE(k, D::zisw::kHeatSet, 70.0f);
            setE(k, D::zisw::kCoolSet, 76.0f);
            // Half a range of 1 F puts the heating band at 69 to 71 F and the cooling band at 75
            // to 77 F; the tests choose zone temperatures against these edges.
            setZ(k, D::zonew::kHalfRange, 1.0f);
            setZ(k, zonew::kCond0, 100.0f);
        }
    }
    void outdoors(float t, float w) {
        rs.sim.weath.setR(wth::kDryBulb, t);
        rs.sim.weath.setR(wth::kHumidity, w);
        // The wet bulb is derived from t and w, so the three weather words describe one air state.
        rs.sim.weath.setR(wth::kWetBulb, engine::WBFS(t, w, kP));
        rs.sim.weath.setR(wth::kDensity, 0.075f);
        // The system block carries its own copy of the outdoor state; both copies must be set
        // together or parts of the hour would work with different air.
        rs.sys.dsystd.setR(D::dsystd::kToa, t);
        rs.sys.dsystd.setR(D::dsystd::kWoa, w);
        rs.sys.dsystd.setR(D::dsystd::kTecon, 199.0f);
    }
    // Zone k's temperature now and an hour back; its load term.
    void zone(int k, float t, float load) {
        setE(k, zisw::kT, t);
        // Both past temperatures follow the present one, so the zone enters the hour without a
        // drift left over from SetUp.
        setE(k, D::zisw::kPrev1, t);
        setE(k, D::zisw::kPrev2, t);
        setE(k, zisw::kLoad, load);
    }
    void run() {
        rs.sys.systemTypes[25](rs);
        // A fatal assertion in a helper leaves only the helper: after a bad status the test body
        // still goes on to its own checks.
        ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0) << listingText();
    }
    int stage() { return static_cast<int>(rs.sys.dsctrl.r(1)); }
    float sd(int w) { return rs.sys.systd.r(w); }
    float ds(int w) { return rs.sys.dsystd.r(w); }
    // Exactly one stage flag of the hour, the one of the stage word.
    void oneFlag() {
        int flags = 0;
        for (int st = 1; st <= 7; ++st) flags += ds(U::dsd::kStageFlag + st) == 1.0f ? 1 : 0;
        EXPECT_EQ(flags, 1);
        const int st = static_cast<int>(ds(U::dsd::kStage));
        // The bounds come before the flag lookup, since a stage of 0 or above 7 would index a word
        // outside the seven flags.
        ASSERT_GE(st, 1);
        ASSERT_LE(st, 7);
        EXPECT_FLOAT_EQ(ds(U::dsd::kStageFlag + st), 1.0f);
        EXPECT_EQ(st, stage());
    }
};

TEST_F(Desicc, InstalledForItsTypeCode) { EXPECT_EQ(rs.sys.systemTypes[25], &DESICC); }

TEST_F(Desicc, ControlZoneAtItsHeatingSetPointWithoutOutsideAirIsStageTwo) {
    outdoors(30.0f, 0.002f);
    for (int k = 1; k <= 3; ++k) zone(k, 69.0f, -3000.0f);
    // A ventilation word of -1 means no outside air; it is what separates this case from the stage
    // 1 test below, whose zones and weather are the same.
    rs.sys.systd.setR(U::sd::kVentilation, -1.0f);
    run();
    EXPECT_EQ(stage(), 2);
    oneFlag();
    EXPECT_FLOAT_EQ(sd(U::sd::kOaFrac), 0.0f);
}

TEST_F(Desicc, ControlZoneAtItsHeatingSetPointIsStageOne) {
    outdoors(30.0f, 0.002f);
    for (int k = 1; k <= 3; ++k) zone(k, 69.0f, -3000.0f);
    run();
    EXPECT_EQ(stage(), 1);
    oneFlag();
    // The minimum outside share the deck control set for the unit's flow.
    EXPECT_GT(sd(U::sd::kOaFrac), 0.0f);
    EXPECT_FLOAT_EQ(sd(U::sd::kOaFrac), sd(U::sd::kOaFMin));
}

TEST_F(Desicc, DeadBandIsStageThree) {
    outdoors(60.0f, 0.006f);
    // Only the control zone is moved; the other two stay at SetUp's 75 F and have no say in the
    // stage.
    zone(1, 73.0f, 7300.0f);
    run();
    // Checks the premise first: the mean must lie above 70 + 1 and below 76 - 1, or stage 3 would
    // not be the right answer.
    ASSERT_GT(E(1, zisw::kResultTMean), 71.0f);
    ASSERT_LT(E(1, zisw::kResultTMean), 75.0f);
    EXPECT_EQ(stage(), 3);
    oneFlag();
}

TEST_F(Desicc, CoolOutsideAirAtTheMinimumFlowIsStageFourWhateverTheOthersGive) {
    // 60 F outdoors: each of the three extractions exceeds the zone's need,
    // the full-flow and evaporative ones more than the minimum-flow one.
    outdoors(60.0f, 0.006f);
    for (int k = 1; k <= 3; ++k) zone(k, 76.5f, 14600.0f);
    run();
    const float qext = E(1, zisw::kQExt);
    ASSERT_GT(ds(U::dsd::kMinFlowTest), qext);
    // The other two extractions are larger, yet stage 4 is expected: the first test that exceeds
    // the need wins, not the biggest one.
    EXPECT_GT(ds(U::dsd::kFullFlowTest), ds(U::dsd::kMinFlowTest));
    EXPECT_GT(ds(U::dsd::kEvaporativeTest), ds(U::dsd::kMinFlowTest));
    EXPECT_EQ(stage(), 4);
    oneFlag();
    // The tests: outside air plus the fan's rise, no duct.
    const float tzm = E(1, zisw::kResultTMean);
    // 61 is 60 F outdoors plus the 1 F fan rise, and 1.08 turns cfm times degrees into Btu/h. At a
    // mean of 76 F the minimum flow would extract 15 x 1.08 x 500 = 8100, the full flow twice
    // that.
    EXPECT_NEAR(ds(U::dsd::kMinFlowTest), (tzm - 61.0f) * 1.08f * 500.0f, 0.05f);
    EXPECT_NEAR(ds(U::dsd::kFullFlowTest), (tzm - 61.0f) * 1.08f * 1000.0f, 0.1f);
}

TEST_F(Desicc, WarmHumidOutdoorsFallsThroughToTheWheel) {
    outdoors(95.0f, 0.018f);
    for (int k = 1; k <= 3; ++k) zone(k, 78.0f, 30000.0f);
    run();
    const float qext = E(1, zisw::kQExt);
    // All three outside-air tests have to fall short of the need, because any one above it would
    // stop the search before stage 7.
    EXPECT_LE(ds(U::dsd::kMinFlowTest), qext);
    EXPECT_LE(ds(U::dsd::kFullFlowTest), qext);
    EXPECT_LE(ds(U::dsd::kEvaporativeTest), qext);
    EXPECT_EQ(stage(), 7);
    oneFlag();
    EXPECT_GT(ds(U::dsd::kRegenHeat), 0.0f);
}

TEST_F(Desicc, EveryZoneTakesItsShareOfTheUnitsFlow) {
    outdoors(60.0f, 0.006f);
    for (int k = 1; k <= 3; ++k) zone(k, 76.5f, 14600.0f);
    // 1000, 500 and 1500 still add up to the unit's 3000, so the shares are 1/3, 1/6 and 1/2. A
    // unit flow of 1500 cfm would split into 500, 250 and 750.
    setE(2, D::zisw::kCfmZ, 500.0f);
    setE(3, D::zisw::kCfmZ, 1500.0f);
    run();
    const float cfms = sd(systd::kCfms);
    ASSERT_GT(cfms, 0.0f);
    float sum = 0.0f;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(E(k, zisw::kCoilZoneFlow), E(k, D::zisw::kCfmZ) / 3000.0f * cfms, 1e-3f) << k;
        // One unit supplies all zones, so they differ in flow but not in supply temperature.
        EXPECT_FLOAT_EQ(E(k, zisw::kCoilZoneTSup), E(1, zisw::kCoilZoneTSup)) << k;
        sum += E(k, zisw::kCoilZoneFlow);
    }
    EXPECT_NEAR(sum, cfms, 1e-2f);
}

TEST_F(Desicc, CoolingSideZonesGetThisHoursResults) {
    outdoors(95.0f, 0.018f);
    for (int k = 1; k <= 3; ++k) {
        zone(k, 78.0f, 30000.0f);
        // Marker values: a zone that the hour's results skipped would still show -1234 and 99
        // afterwards.
        setE(k, zisw::kResultLoad, -1234.0f);  // last hour's
        setE(k, zisw::kCoilZoneFlow, 99.0f);
    }
    run();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(E(k, zisw::kResultLoad), 0.0f) << k;
        EXPECT_NE(E(k, zisw::kCoilZoneFlow), 99.0f) << k;
        EXPECT_FLOAT_EQ(E(k, zisw::kResultTMean), 0.5f * (E(k, zisw::kT) + E(k, D::zisw::kPrev1))) << k;
    }
}

TEST_F(Desicc, FuelFiredBaseboardTakesTheHeatOverEightyFivePerCent) {
    // Zone 2 cold with a baseboard that serves first: it delivers its
    // 850 of capacity and burns 1000.
    outdoors(30.0f, 0.002f);
    for (int k = 1; k <= 3; ++k) zone(k, 69.0f, -3000.0f);
    zone(2, 60.0f, -20000.0f);
    setSI(engine::airrec::sys::kBaseboardSource, 2);
    setZ(2, zonew::kBaseboard, -850.0f);
    setZI(2, zonew::kBaseboardControl, 1);
    setZI(2, zonew::kFuelMeter, kFuelMeter);
    // Starts the fuel word at zero so that it holds this hour's fuel alone.
    rs.sys.systd.setR(systd::kFuelH, 0.0f);
    run();
    ASSERT_NEAR(E(2, zisw::kResultBB), -850.0f, 1e-3f);
    // The unit's own heating fuel of the hour comes on top (stage 1 heats).
    const float unit = -engine::desiccant_unit::kFuelPerHeat * sd(systd::kQHCoil);
    EXPECT_NEAR(sd(systd::kFuelH) - unit, 1000.0f, 0.01f);
    // The zone's own meter takes the baseboard's 850 / 0.85 = 1000 only, without the unit's burner
    // fuel that kFuelH also includes.
    EXPECT_NEAR(aa.r(kFuelMeter + U::meter::kHeatingFuel), 1000.0f, 0.01f);
    EXPECT_NEAR(sd(systd::kQBBSys), -850.0f, 1e-3f);
}

TEST_F(Desicc, ElectricBaseboardIsMeteredAsElectricHeat) {
    outdoors(30.0f, 0.002f);
    for (int k = 1; k <= 3; ++k) zone(k, 69.0f, -3000.0f);
    zone(2, 60.0f, -20000.0f);
    setSI(engine::airrec::sys::kBaseboardSource, 1);
    setZ(2, zonew::kBaseboard, -850.0f);
    setZI(2, zonew::kBaseboardControl, 1);
    run();
    // Source 1 has no burner loss, so the full 850 Btu/h is converted directly, about 0.249 kW.
    EXPECT_NEAR(sd(systd::kElecH), 850.0f * kBtuToKw, 1e-5f);
}

TEST_F(Desicc, FanOffHourHasNoStage) {
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    run();
    for (int st = 1; st <= 7; ++st) EXPECT_FLOAT_EQ(ds(U::dsd::kStageFlag + st), 0.0f);
    EXPECT_FLOAT_EQ(ds(U::dsd::kStage), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
}

TEST_F(Desicc, HourEndRunsTheUnitsFans) {
    outdoors(60.0f, 0.006f);
    for (int k = 1; k <= 3; ++k) zone(k, 76.5f, 14600.0f);
    run();
    // Stage 4 at the minimum flow fraction 0.5 of the table.
    EXPECT_NEAR(sd(U::sd::kFlowFraction), 0.5f, 1e-6f);
    // The 0.5 is each fan's half of the table's power, not the flow fraction, which only selects
    // the table value 0.000244. The result is 0.366 for each fan.
    EXPECT_NEAR(sd(U::sd::kSupplyFanPower), 0.000244f * 0.5f * 3000.0f, 1e-6f);
    EXPECT_NEAR(sd(U::sd::kReturnFanPower), 0.000244f * 0.5f * 3000.0f, 1e-6f);
}

}  // namespace
