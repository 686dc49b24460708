// The central single-duct air handlers (VARVOL and its deck control, fan
// and coil routines) on hand-built systems. Expected values are worked by
// hand from the control rules (written out in each test) or follow from the
// energy and moisture balances of the air handler.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/psychro.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/sys/components.h"
#include "engine/sys/varvol.h"
#include "engine/sys/zone_balance.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

namespace vsd = engine::vav::systd;
namespace rv = engine::vav::recovery;

class Vav : public Frame {
protected:
    static constexpr float kMass = 4.5f;  // CONS(4)
    void SetUp() override {
        Frame::SetUp();
        rs.sim.weath.setR(wth::kDryBulb, 90.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.010f);
        rs.sim.weath.setR(wth::kWetBulb, 72.0f);
        rs.sys.miscd.setR(engine::vav::kCons4, kMass);
        rs.sys.miscd.setR(kCons1, (0.24f + 0.44f * 0.008f) * kMass);
        rs.sys.miscd.setR(engine::vav::kCons2, 1061.0f * kMass);
        rs.sys.dsystd.setR(engine::vav::kDsysTEcon, 199.0f);
        // The availabilities VARVOL sets before the deck control.
        for (int w : {vsd::kAvHtg, vsd::kAvPre, vsd::kAvClg}) rs.sys.systd.setR(w, 1.0f);
        build(13, 1);
    }
    // A system of `type` with n identical zones: design flow 1,000 each,
    // a 1,000 ft2 zone whose air node has conductance 1,000 (no history).
    void build(int type, int n) {
        system(type, n);
        rs.sys.ddsdat.setR(ddsdat::kHotFlowRatio, 1.0f);
        rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 0.0f);
        rs.sys.shp.setR(engine::vav::shpw::kVvtFr, 1.0f);
        setSI(9, n);
        setSI(15, entry(1));
        setS(49, 50.0f);    // lowest supply
        setS(43, 110.0f);   // highest supply
        setS(50, 55.0f);    // cooling set point
        setS(44, 100.0f);   // heating set point
        setSI(54, 1);       // constant cooling control
        setSI(48, 1);       // constant heating control
        setS(74, 1000.0f * n);
        setS(110, 1.1f);
        setS(76, 0.2f);
        setS(69, 1.0f);
        setS(80, 1000.0f * n);
        setS(195, 1.0e6f);
        setS(200, 1.0e6f);
        setS(214, -1.0e6f);
        setS(202, 0.1f);
        setS(sysw::kZoneHumidity, 0.009f);
        setS(964, 0.008f);
        setSI(21, -1);
        setSI(22, -1);
        for (int k = 1; k <= n; ++k) {
            setZ(k, zonew::kFloorArea, 1000.0f);
            setZ(k, 173, 1.0f);
            setZ(k, zonew::kRefT, 75.0f);
            setZ(k, zonew::kHalfRange, 1.0f);
            setZI(k, zonew::kCoolSetSchedule, 1);
            setZI(k, zonew::kHeatSetSchedule, 1);
            for (int w = 1; w <= 3; ++w) setE(k, w, 75.0f);
            setE(k, zisw::kHeatSet, 70.0f);
            setE(k, zisw::kCoolSet, 76.0f);
            setE(k, zisw::kCfmZ, 1000.0f);
            setE(k, zisw::kMinFlowRatio, 0.3f);
            setE(k, zisw::kHeatFlow, 1000.0f);
            setE(k, zisw::kHeatMinFlow, 0.3f);
            setE(k, 341, 0.009f);
            setE(k, 342, 0.009f);
        }
    }
    void load(int k, float q) {
        for (int w = 297; w <= 299; ++w) setE(k, w, q);
    }
    float sd(int w) const { return rs.sys.systd.r(w); }
};

TEST(VavDispatch, CentralTypesRunVarvol) {
    test::RunFixture fx{1000};
    installSystemTypes(fx.rs);
    for (int code : {2, 13, 14, 18, 19, 21, 26, 28}) EXPECT_EQ(fx.rs.sys.systemTypes[code], &VARVOL) << code;
    EXPECT_EQ(fx.rs.sys.systemTypes[1], &SUMSYS);
}

TEST_F(Vav, ZoneLineIsTheZoneTemperatureRoutinesLineAndLeavesTheZoneAsFound) {
    load(1, 20000.0f);
    std::vector<std::uint32_t> before;
    for (int k = 0; k < kEntryLen; ++k) before.push_back(aa.w(entry(1) + k).bits);
    const ZoneLine ln = zoneLoadLine(rs, entry(1));
    for (int k = 0; k < kEntryLen; ++k) EXPECT_EQ(aa.w(entry(1) + k).bits, before[static_cast<std::size_t>(k)]) << k;
    // No history terms: L = Q + G0 Tref, G = 1.0 x 1,000.
    EXPECT_NEAR(ln.conductance, 1000.0f, 1e-3f);
    EXPECT_NEAR(ln.load, 20000.0f + 1000.0f * 75.0f, 0.5f);
    current(1);
    rs.sys.zoned.clear(1, zoned::kCleared);
    TEMDEV(rs, 0);
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kAZone), ln.load);
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kG0), ln.conductance);
}


// One hour of a one-zone VAVS: the coil's sensible load against the heat the
// air carries away from the zone, the lights' heat to the return and the
// outside air; the latent load against the zone's and the outside air's.
class VavBalance : public Vav {
protected:
    void SetUp() override {
        Vav::SetUp();
        setSI(frame::sysw::kReturnPath, 1);
        setZ(1, zonew::kLights, 3000.0f);
        setE(1, zisw::kCoilZoneFlow, 300.0f);
        setZ(1, zonew::kLatent, 1200.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.0085f);
    }
    // CONS(4) at the coil-entering state of the hour (about 82 F) so that
    // the zones' moisture balance and the coil use one mass flow.
    void massAt(float t, float w) {
        const float mass = 60.0f / specificVolume(t, w, 29.92f);
        rs.sys.miscd.setR(engine::vav::kCons4, mass);
        rs.sys.miscd.setR(kCons1, (0.24f + 0.44f * w) * mass);
        rs.sys.miscd.setR(engine::vav::kCons2, 1061.0f * mass);
    }
};

TEST_F(VavBalance, CoolingHourCoilLoadsBalanceTheZoneAndTheOutsideAir) {
    massAt(82.0f, 0.008f);
    load(1, 20000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float cc = rs.sys.miscd.r(kCons1);
    const float qext = E(1, zisw::kQExt), cfms = sd(systd::kCfms);
    const float foa = rs.sys.dsystd.r(engine::vav::kDsysFoa), toa = rs.sys.dsystd.r(engine::vav::kDsysTOa);
    const float tret = sd(systd::kTRet);
    ASSERT_GT(qext, 1000.0f);
    ASSERT_NEAR(foa, 0.2f, 1e-4f);
    // The zone is on its variable-flow range: the supply carries qext away.
    ASSERT_GT(E(1, zisw::kCoilZoneFlow), 300.5f);
    ASSERT_LT(E(1, zisw::kCoilZoneFlow), 999.0f);
    const double sensible = sd(vsd::kQCoil) - sd(vsd::kQLatC);
    const double expect = qext + sd(systd::kQRetSys) + foa * cfms * cc * (toa - tret);
    EXPECT_GT(sd(systd::kQRetSys), 100.0f);
    EXPECT_NEAR(sensible, expect, 5e-3 * expect) << "qext " << qext << " ret " << sd(systd::kQRetSys) << " cfms " << cfms
        << " tret " << tret << " toa " << toa << " tmix " << sd(systd::kTMix) << " tsup " << sd(systd::kTSup)
        << " zone flow " << E(1, zisw::kCoilZoneFlow) << " tzmean " << E(1, zisw::kResultTMean) << " wmix " << sd(systd::kWMix)
        << " wcoil " << sd(vsd::kWCoil) << " cc " << cc;
    // Latent: the zone's load and the outside air brought to the return.
    const double mass = rs.sys.miscd.r(engine::vav::kCons4);
    const double woa = rs.sys.dsystd.r(engine::vav::kDsysWOa), wret = sd(vsd::kWRet);
    // The zones' moisture balance runs on the supply's own mass factor at
    // the coil-entering temperature (word 961): the zone's 1,200 Btu/h leave
    // with that mass flow.
    const double rsup = 60.0 / specificVolume(S(sysw::kCoolCoilTMix), sd(vsd::kWCoil), 29.92f);
    const double latent = 1200.0 * mass / rsup + mass * foa * cfms * (woa - wret) * 1061.0;
    EXPECT_NEAR(sd(vsd::kQLatC), latent, 1e-2 * latent);
    EXPECT_GT(sd(systd::kQCCoil), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    // The plant hand-over words.
    EXPECT_FLOAT_EQ(S(sysw::kCoilCool), sd(systd::kQCCoil));
    EXPECT_NEAR(S(sysw::kCoolCoilFlow), cfms, 1e-3f);
}

TEST_F(VavBalance, HeatingHourCoilAndReheatBalanceTheSameWay) {
    rs.sim.weath.setR(wth::kDryBulb, 10.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.001f);
    massAt(45.0f, 0.005f);
    setS(76, 0.5f);
    setS(145, 50.0f);
    setE(1, 12, -1.0e5f);
    setZ(1, zonew::kLatent, 0.0f);
    for (int w = 1; w <= 3; ++w) setE(1, w, 70.0f);
    load(1, -30000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float cc = rs.sys.miscd.r(kCons1);
    const float qext = E(1, zisw::kQExt), cfms = sd(systd::kCfms);
    const float foa = rs.sys.dsystd.r(engine::vav::kDsysFoa), toa = rs.sys.dsystd.r(engine::vav::kDsysTOa);
    ASSERT_LT(qext, -1000.0f);
    ASSERT_LT(sd(systd::kQHCoil), 0.0f);
    ASSERT_LT(sd(systd::kQHSys), 0.0f);
    const double heat = sd(vsd::kQCoil) - sd(vsd::kQLatC) + sd(systd::kQHSys);
    const double expect = qext + sd(systd::kQRetSys) + foa * cfms * cc * (toa - sd(systd::kTRet));
    EXPECT_NEAR(heat, expect, 5e-3 * std::fabs(expect));
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), sd(vsd::kQCoil));
}

// Warmest-zone reset: a zone that full cooling cannot hold fixes the supply
// at the coldest supply the coil gives (TSUPMIN, here the minimum supply 50
// F with no ducts).
TEST_F(Vav, WarmestZoneResetAZoneAtFullCoolingFixesTheColdestSupply) {
    build(13, 2);
    setSI(54, 2);
    load(1, 90000.0f);
    load(2, 5000.0f);
    setE(1, 1, 78.0f);
    VARVOL_DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 50.0f, 1e-4f);
    EXPECT_EQ(rs.sys.ddsdat.i(engine::vav::kDdsWarmZone), 1);
    EXPECT_FLOAT_EQ(sd(vsd::kPmax), 1.0f);
}

TEST_F(Vav, WarmestZoneResetHoldsTheZoneOnItsThermostatLine) {
    setSI(54, 2);
    load(1, 8000.0f);
    VARVOL_DKTEMP(rs);
    // By hand: TZONE 75, return 75, outside 90 at 20 %: Tz0 = TNEUT = 78,
    // Tz1 = 50. L = 8,000 + 1,000 x 75, G = 1,000, R = 76, h = 1; full flow
    // F = 1,000, minimum Fc = 300 (word 70 = 0).
    const double cc = rs.sys.miscd.r(kCons1), tz = 75, tz1 = 50, tz0 = 78, l = 83000, g = 1000, r = 76, h = 1;
    double q1 = cc * (tz - tz1) * 1000, q0 = cc * (tz - tz0) * 300;
    const double g1 = cc * 500, g0 = cc * 150;
    const double t1 = (g1 * tz + l - q1) / (g1 + g);
    ASSERT_GT(r + h, t1);
    q1 -= g1 * (tz - t1);
    const double t0 = (g0 * tz + l - q0) / (g + g0);
    q0 -= g0 * (tz - t0);
    const double s = (q1 - q0) / (2 * h);
    const double qs = std::clamp((g * ((q1 + q0) / 2 - s * r) + l * s) / (g + s), q0, q1);
    const double p = std::clamp(((l - qs) / g - r) / h, -1.0, 1.0);
    const double tsup = ((tz0 + tz1) - (tz0 - tz1) * p) * 0.5;
    EXPECT_NEAR(sd(vsd::kPmax), p, 1e-4);
    EXPECT_NEAR(sd(systd::kTSup), tsup, 1e-3);
    // The thermostat line meets the balance: T* = (L - Q*) / G lies at
    // R + p h.
    EXPECT_NEAR((l - qs) / g, r + p * h, 1e-6);
}

TEST_F(Vav, ColdestZoneResetAZoneThatFullHeatingCannotHoldTakesTheWarmestSupply) {
    build(18, 1);
    setSI(48, 2);
    setS(214, -20000.0f);
    for (int w = 1; w <= 3; ++w) setE(1, w, 66.0f);
    load(1, -90000.0f);
    VARVOL_DKTEMP(rs);
    // TSHI = Th - QHPAVL / (hot flow x CONS(1)), Th = the coil-entering 961.
    const double cc = rs.sys.miscd.r(kCons1);
    const double hot = S(sysw::kCoilFlow);
    const double th = S(sysw::kCoolCoilTMix);
    const double tshi = std::min(th + 20000.0 / (hot * cc), std::max({th, 100.0, (double)rs.sys.fzzz3.r(engine::vav::kFz3MixHi)}));
    EXPECT_NEAR(sd(systd::kTSHi), tshi, 1e-3);
    EXPECT_NEAR(sd(systd::kTHeat), tshi, 1e-3);
    EXPECT_FLOAT_EQ(sd(vsd::kPmin), -1.0f);
    EXPECT_EQ(rs.sys.ddsdat.i(engine::vav::kDdsColdZone), 1);
}

TEST_F(Vav, ControlCodesConstantScheduledAndReset) {
    setSI(54, 1);
    VARVOL_DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 55.0f, 1e-4f);  // word 50, DTSET 0
    setSI(54, 6);
    setSI(53, 777);
    schedules[777] = 58.0f;
    VARVOL_DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 58.0f, 1e-4f);
    setSI(54, 0);
    VARVOL_DKTEMP(rs);
    EXPECT_FLOAT_EQ(sd(systd::kTSup), 0.0f);
    // The cooling band offset: DTSET = (word 786 - 0.5) x word 205.
    setSI(54, 1);
    setS(205, 4.0f);
    setS(786, 0.75f);
    setS(776, 3.0f);
    VARVOL_DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 56.0f, 1e-4f);
}

TEST_F(Vav, CeilingBypassCountsEveryDesignFlowAndReturnsTheBypassAtTheSupplyTemperature) {
    build(18, 2);
    load(1, 12000.0f);
    load(2, 4000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    // The supply counts both design flows (plus the 0.01 guard of the fan
    // routine).
    EXPECT_NEAR(sd(systd::kCfms), 2000.01f, 1e-3f);
    double sum = 0.0;
    for (int k = 1; k <= 2; ++k) {
        const double z = E(k, zisw::kCoilZoneFlow), t = E(k, zisw::kResultTMean), ts = E(k, zisw::kCoilZoneTSup);
        ASSERT_LT(z, 999.0);
        sum += (1000.0 - z) * ts + t * z;
    }
    EXPECT_NEAR(sd(systd::kTRet), sum / (2000.0 + 0.01), 1e-3);
}

TEST_F(Vav, PvvtZonesTakeTheControlZonesFlowFraction) {
    build(28, 2);
    load(1, 12000.0f);
    setE(1, 1, 76.5f);
    for (int w = 1; w <= 3; ++w) setE(2, w, 73.0f);
    setZ(2, zonew::kRefT, 73.0f);
    load(2, 7000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float vvt = rs.sys.shp.r(engine::vav::shpw::kVvtFr);
    EXPECT_NEAR(vvt, E(1, zisw::kCoilZoneFlow) / 1000.0f, 1e-5f);
    ASSERT_GT(vvt, 0.3f);
    ASSERT_LT(vvt, 1.0f);
    // The second zone, in its deadband, runs at the control zone's fraction.
    ASSERT_GT(E(2, zisw::kResultTMean), 71.0f);
    ASSERT_LT(E(2, zisw::kResultTMean), 75.0f);
    EXPECT_NEAR(E(2, zisw::kCoilZoneFlow), vvt * 1000.0f, 1e-2f);
}

TEST_F(Vav, FanCyclingControlZoneInTheDeadbandSwitchesTheFanOff) {
    build(19, 1);
    setSI(131, 1);
    setE(1, zisw::kMinFlowRatio, 1.0f);
    for (int w = 1; w <= 3; ++w) setE(1, w, 73.0f);
    setZ(1, zonew::kRefT, 73.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_LE(std::fabs(E(1, zisw::kQExt)), 1.0f);
    EXPECT_FLOAT_EQ(rs.sys.shp.r(shpw::kFanFr), 0.0f);
    EXPECT_FLOAT_EQ(E(1, zisw::kCoilZoneFlow), 0.0f);
}

TEST_F(Vav, EconomizerAloneServesASmallCoolingLoadWithCoolingOff) {
    build(19, 1);
    setSI(131, 1);
    setE(1, zisw::kMinFlowRatio, 1.0f);
    rs.sim.weath.setR(wth::kDryBulb, 50.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.006f);
    setS(263, 1.0f);
    setS(78, 1.0f);
    setS(83, 1.0f);
    setS(918, 2000.0f);
    load(1, 3000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float tecon = rs.sys.dsystd.r(engine::vav::kDsysTEcon);
    EXPECT_NEAR(tecon, 55.0f, 0.05f);  // all outside air at 50 F, held at the 55 F set point
    EXPECT_FLOAT_EQ(sd(systd::kCoolOn), 0.0f);
    EXPECT_NEAR(E(1, zisw::kCoilZoneTSup), tecon, 1e-4f);
    // FANFR = Fe / CFMZ with Fe = QEXT / ((TZMEAN - TECON) CONS(1)).
    const float cc = rs.sys.miscd.r(kCons1);
    const float fe = E(1, zisw::kQExt) / ((E(1, zisw::kResultTMean) - tecon) * cc);
    EXPECT_NEAR(rs.sys.shp.r(shpw::kFanFr), fe / 1000.0f, 1e-4f);
    EXPECT_LT(rs.sys.shp.r(shpw::kFanFr), 0.99f);
}

TEST_F(Vav, FanLimitBelow98PercentRepeatsTheEstimateOnce) {
    build(13, 2);
    setSI(923, 1);
    setS(74, 1000.0f);
    setS(110, 0.9f);
    for (int k = 1; k <= 2; ++k) setE(k, 1, 78.0f);
    VARVOL_DKTEMP(rs);
    // First pass: both zones at full cooling, 2,000 > 900: FLOWR = 0.45.
    // Second: Fm = 0.45 x 1,000 x 0.3 = 135, flow 135 + 865 x 1 x 0.45.
    EXPECT_NEAR(sd(systd::kFlowRatio), 900.0f / (2000.0f + 1e-6f), 1e-5f);
    EXPECT_NEAR(rs.sys.ddsdat.r(ddsdat::kHotFlowRatio), 0.45f, 1e-5f);
    EXPECT_NEAR(E(1, zisw::kCoilZoneFlow), 524.25f, 1e-2f);
    EXPECT_NEAR(E(2, zisw::kCoilZoneFlow), 524.25f, 1e-2f);
}

TEST_F(Vav, PackagedCoolingPowerIsEirTimesCapacityTimesRunTime) {
    build(19, 1);
    setSI(131, 1);
    setE(1, zisw::kMinFlowRatio, 1.0f);
    setSI(39, 1);
    setS(195, 60000.0f);
    setS(197, 0.3f);
    setS(208, 0.5f);
    setSI(291, linearCurve(kFree, 0.85f, 0.15f));
    load(1, 6000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float fanfr = rs.sys.shp.r(shpw::kFanFr);
    ASSERT_GT(fanfr, 0.05f);
    ASSERT_LT(fanfr, 0.95f);
    ASSERT_GT(sd(systd::kQCCoil), 1.0f);
    // Run ratio 1 (no unloading word): run-time fraction FANFR / cycling curve.
    const double rtf = std::min(fanfr / (0.85 + 0.15 * fanfr + 0.001), 1.0);
    EXPECT_NEAR(rs.sys.shp.r(engine::vav::shpw::kRunTime), rtf, 1e-5);
    EXPECT_NEAR(rs.sys.shp.r(engine::vav::shpw::kCompressor), 0.3 * 60000.0 * rtf, 1e-2 * 0.3 * 60000.0 * rtf * 1e-2);
    // No heating load this hour: none of the condenser heat is used.
    EXPECT_LT(rs.sys.shp.r(engine::vav::shpw::kCondenser), 0.0f);
    EXPECT_FLOAT_EQ(rs.sys.shp.r(engine::vav::shpw::kCondenserUsed), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
}

// Condenser heat of the packaged cooling: the heating coil takes word 208's
// share of it, never more than its load (here the reheat after overcooling
// put on the coil, SYSTD w12); a recovering water heater (word 41) then
// takes curve 280 x word 304 of the condenser heat, or what the coil left
// when that is less, but never more than it still accepts (recovery demand,
// word 95, less what it reclaimed, word 96). All heat amounts are negative.
TEST_F(Vav, CondenserHeatServesTheCoilAndAWaterHeaterWithinTheirRoom) {
    struct Case {
        float coilLoad, demand, reclaimed;
    } cases[] = {
        {-2000.0f, -1.0e6f, 0.0f},     // coil load below the coil's share; heater room to spare
        {-1.0e5f, -1.0e6f, -5.0e5f},   // the coil takes its whole share
        {-2000.0f, -1000.0f, -400.0f}, // the heater can take 600 more
        {-2000.0f, -500.0f, -500.0f},  // the heater is full
    };
    constexpr std::int32_t kHeater = kFree + 300;
    for (const Case& k : cases) {
        build(19, 1);
        setSI(131, 1);
        setE(1, zisw::kMinFlowRatio, 1.0f);
        setSI(39, 1);
        setS(195, 60000.0f);
        setS(197, 0.3f);
        setS(208, 0.5f);
        setSI(291, linearCurve(kFree, 0.85f, 0.15f));
        setSI(280, linearCurve(kFree + 100, 0.6f, 0.0f));
        setS(304, 0.5f);
        setSI(41, kHeater);
        aa.setR(kHeater + 95, k.demand);
        aa.setR(kHeater + 96, k.reclaimed);
        rs.sys.systd.setR(vsd::kQRhHum, k.coilLoad);
        load(1, 6000.0f);
        VARVOL(rs);
        ASSERT_EQ(rs.status(), 0);
        ASSERT_GT(sd(systd::kQCCoil), 1.0f);
        const double heat = -(static_cast<double>(sd(systd::kQCCoil)) + rs.sys.shp.r(engine::vav::shpw::kCompressor));
        const double coil = std::max<double>(k.coilLoad, 0.5 * heat);
        const double offered = std::max(0.6 * 0.5 * heat, heat - coil);
        const double room = std::min<double>(k.demand - k.reclaimed, 0.0);
        const double x = std::max(offered, room);
        const double tol = 1e-4 * std::fabs(heat);
        EXPECT_NEAR(sd(systd::kQHCoil), k.coilLoad - coil, tol) << k.coilLoad;
        EXPECT_GE(sd(systd::kQHCoil), k.coilLoad - 1e-3) << "the coil takes no more than its load";
        EXPECT_NEAR(rs.sys.shp.r(engine::vav::shpw::kCondenserUsed), coil + x, tol) << k.demand;
        EXPECT_NEAR(rs.sys.shp.r(engine::vav::shpw::kCondenser), 0.5 * heat + x, tol) << k.demand;
        EXPECT_NEAR(aa.r(kHeater + 96), k.reclaimed + x, tol) << k.demand;
        EXPECT_GE(aa.r(kHeater + 96), std::min(k.demand, k.reclaimed) - 1e-3) << "the heater takes no more than its room";
    }
}

// Heat reclaimed from a refrigeration system by the heating coil, on
// fixture records A (the air handler's refrigerant node), B (the circuit),
// C (the hot gas offered) and D (the flow still available) and a refrigerant
// whose table is linear, so every look-up is worked by hand: saturation
// T = (P - 10) / 2, liquid enthalpy 10 + 0.3 T (cp 0.3), vapour 100 + 0.1 T
// (cp 0.2). The hot gas is offered at 230 psia (Ts = 110 F, hv = 111) and
// 150 F, entering at 119 Btu/lb (111 + 0.2 x 40). The coil's air: 1,000 cfm,
// c = 1.09584 (the fixture's CONS(1)), Ca = 1,095.84.
class VavRecovery : public Vav {
protected:
    static constexpr std::int32_t kA = kFree + 400, kB = kFree + 450, kC = kFree + 520, kD = kFree + 580, kR = kFree + 1000;
    void SetUp() override {
        Vav::SetUp();
        namespace rr = rfgwords::refrigerant;
        for (int k = 1; k <= rr::kPoints; ++k) {
            const float tk = 5.0f * static_cast<float>(k - 1);
            const float row[8] = {tk, 10.0f + 2.0f * tk, 80.0f, 1.0f, 10.0f + 0.3f * tk, 100.0f + 0.1f * tk, 0.3f, 0.2f};
            for (int j = 1; j <= 8; ++j) aa.setR(kR + rr::point(j, k), row[j - 1]);
        }
        for (int j = 9; j <= rr::kRows; ++j) aa.setR(kR + rr::point(j, 1), rr::kNotGiven);
        rs.plt.ptrplt.setI(rr::kKind, kR);
        REFGTABLESETUP(rs);
        setSI(rv::kPresent, 1);
        setSI(rv::kRecordA, kA);
        setSI(rv::kRecordB, kB);
        setS(rv::kFlowLimit, 2000.0f);
        aa.setI(kA + rv::a::kRecordD, kD);
        aa.setI(kB + rv::b::kRefrigerant, kR);
        aa.setI(kB + rv::b::kRecordC, kC);
        aa.setR(kC + rv::c::kOfferedT, 150.0f);
        aa.setR(kC + rv::c::kPressure, 230.0f);
        aa.setR(kC + rv::c::kEnthalpy, 119.0f);
        aa.setR(kD + rv::d::kAvailable, 2000.0f);
        rs.sys.systd.setR(systd::kCfms, 1000.0f);
        rs.sys.systd.setR(systd::kTMix, 60.0f);
    }
    void hour(float qhcoil, float tsup) {
        rs.sys.systd.setR(systd::kQHCoil, qhcoil);
        rs.sys.systd.setR(systd::kTSup, tsup);
        engine::varvolRefrigerationRecovery(rs);
    }
    float A(int w) const { return aa.r(kA + w); }
};

TEST_F(VavRecovery, TheCondensingLimitIsReachedInTwoPasses) {
    // QHCOIL = -Ca (140 - 71.75): the coil's air enters at Tin = 71.75, dT =
    // 38.25. Subcooling min(0.66 dT, 10) = 10: hl = 43 - 3 = 40; condensing
    // fraction x = (119 - 40) / (111 - 40); Tc = Tin + dT x = 114.31. From
    // Qmax = dT x (-300,000) / 40 the first pass gives (Tin - Tc) Ca (T =
    // 150 - 40 / 3 x r stays above Tc), the second the same: Q = -Ca dT x =
    // -46,638.8, smaller than the load. Vapour recovery would give only
    // (71.75 - 150) x min(Ca, 0.2 x 2,000) x 0.95 = -29,735. V = Q / (40 - 119).
    setS(rv::kCapacity, -300000.0f);
    setS(rv::kDesignDt, 40.0f);
    const float qh = -1095.84f * (140.0f - 71.75f);
    hour(qh, 140.0f);
    const double q = -1095.84 * 38.25 * (79.0 / 71.0);
    EXPECT_NEAR(sd(engine::vav::systd::kReclaimed), q, 1.0);
    EXPECT_NEAR(sd(systd::kQHCoil), qh - q, 1.0);
    EXPECT_NEAR(A(rv::a::kLeavingEnthalpy), 40.0f, 1e-3f);
    EXPECT_NEAR(A(rv::a::kFlow), q / (40.0 - 119.0), 0.05);
    EXPECT_NEAR(A(rv::a::kFlowCopy), q / (40.0 - 119.0), 0.05);
    EXPECT_NEAR(aa.r(kD + rv::d::kAvailable), 2000.0 - q / (40.0 - 119.0), 0.05);
    EXPECT_FLOAT_EQ(A(rv::a::kMark), -88888.0f);
    // The flow changed from 0: the refrigeration side is solved again.
    EXPECT_EQ(aa.i(kA + rv::a::kResolve), 1);
    EXPECT_EQ(aa.i(kC + rv::c::kResolve), 1);
}

TEST_F(VavRecovery, TheDesignCapacityAndTheLoadLimitTheReclaimedHeat) {
    // QHCOIL -20,000 at TSUP 90: Tin = 90 - 20,000 / Ca = 71.749, dT =
    // 38.251, Qmax = dT x (-30,000) / 40 = -28,688 (smaller than the
    // condensing limit -46,640): Q = Qmax at once. The load is smaller
    // still: Qr = -20,000, V = 20,000 / 79 = 253.16; the coil is left with 0.
    setS(rv::kCapacity, -30000.0f);
    setS(rv::kDesignDt, 40.0f);
    hour(-20000.0f, 90.0f);
    EXPECT_NEAR(sd(engine::vav::systd::kReclaimed), -20000.0f, 0.5f);
    EXPECT_NEAR(sd(systd::kQHCoil), 0.0f, 0.5f);
    EXPECT_NEAR(A(rv::a::kFlow), 253.16f, 0.01f);
    // Next hour, the same: the flow is what the records hold, no re-solve.
    aa.setI(kA + rv::a::kResolve, 0);
    aa.setI(kC + rv::c::kResolve, 0);
    aa.setR(kD + rv::d::kAvailable, 2000.0f);
    hour(-20000.0f, 90.0f);
    EXPECT_EQ(aa.i(kA + rv::a::kResolve), 0);
    EXPECT_EQ(aa.i(kC + rv::c::kResolve), 0);
    // The flow limit of word 1055 caps the flow and the heat with it.
    setS(rv::kFlowLimit, 100.0f);
    hour(-20000.0f, 90.0f);
    EXPECT_NEAR(A(rv::a::kFlow), 100.0f, 1e-3f);
    EXPECT_NEAR(sd(engine::vav::systd::kReclaimed), 100.0f * (40.0f - 119.0f), 0.5f);
}

TEST_F(VavRecovery, WithoutACondensingMarginTheVapourWarmsTheAir) {
    // QHCOIL -10,000 at TSUP 130: Tin = 120.875 above Ts = 110: no liquid
    // recovery. Vapour: rate = min(Ca, 0.2 x 800) = 160 (the flow limit
    // 800), Qv = (120.875 - 150) x 160 x 0.95 = -4,427.06; it leaves at T2 =
    // Qv / 160 + 150 = 122.33, h = 111 + 0.2 x 12.33 = 113.466; the gas
    // enters at 121: V = Qv / (113.466 - 121) = 587.62.
    setS(rv::kCapacity, -30000.0f);
    setS(rv::kDesignDt, 40.0f);
    setS(rv::kFlowLimit, 800.0f);
    aa.setR(kC + rv::c::kEnthalpy, 121.0f);
    hour(-10000.0f, 130.0f);
    EXPECT_NEAR(sd(engine::vav::systd::kReclaimed), -4427.06f, 0.5f);
    EXPECT_NEAR(A(rv::a::kLeavingEnthalpy), 113.466f, 1e-3f);
    EXPECT_NEAR(A(rv::a::kFlow), 587.62f, 0.05f);
}

// A whole heating hour of a VAVS whose coil is served by the plant: the
// coil's load is lowered by the reclaimed heat once, and the plant is handed
// what is left (not the load less the reclaimed heat a second time).
TEST_F(VavRecovery, ThePlantServesWhatTheRecoveryLeaves) {
    setS(rv::kCapacity, -30000.0f);
    setS(rv::kDesignDt, 40.0f);
    rs.sim.weath.setR(wth::kDryBulb, 10.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.001f);
    setS(76, 0.5f);
    setS(145, 50.0f);
    setSI(21, -1);
    setE(1, 12, -1.0e5f);
    setZ(1, zonew::kLatent, 0.0f);
    for (int w = 1; w <= 3; ++w) setE(1, w, 70.0f);
    load(1, -30000.0f);
    rs.sys.plantd.clear();
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float qr = sd(engine::vav::systd::kReclaimed), qh = sd(systd::kQHCoil);
    ASSERT_LT(qr, -100.0f);
    // The coil's own load before the recovery: the mixed air heated to the supply.
    EXPECT_NEAR(qh, sd(engine::vav::systd::kQCoil) - qr, 1.0f);
    EXPECT_NEAR(rs.sys.plantd.r(1), qh, 1e-3f * std::fabs(qh) + 0.5f);
}

TEST_F(VavRecovery, NoLoadOrNoMarginTakesNoRefrigerant) {
    setS(rv::kCapacity, -30000.0f);
    setS(rv::kDesignDt, 40.0f);
    // A flow taken last hour, no heating load now: re-solve, flow 0, copy 0.
    aa.setR(kA + rv::a::kFlow, 250.0f);
    hour(0.0f, 90.0f);
    EXPECT_EQ(aa.i(kA + rv::a::kResolve), 1);
    EXPECT_EQ(aa.i(kC + rv::c::kResolve), 1);
    EXPECT_FLOAT_EQ(A(rv::a::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(A(rv::a::kFlowCopy), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    // A load, but the gas is no warmer than the mixed air: the copy marks
    // the load; with no flow before, nothing is re-solved.
    aa.setI(kA + rv::a::kResolve, 0);
    aa.setI(kC + rv::c::kResolve, 0);
    rs.sys.systd.setR(systd::kTMix, 155.0f);
    hour(-5000.0f, 90.0f);
    EXPECT_EQ(aa.i(kA + rv::a::kResolve), 0);
    EXPECT_FLOAT_EQ(A(rv::a::kFlowCopy), 1.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), -5000.0f);
}

// The windows-open state of the hour goes to word 794, the word the next
// hour's venting reads; word 795 (the heating sum of the 96-hour memory)
// keeps its value.
TEST_F(Vav, TheVentingStateGoesToItsOwnWordNotTheLoadMemory) {
    setS(sysw::kMemoryHeat, 1234.0f);
    rs.sys.ssresy.setR(1, 1.0f);
    load(1, 8000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_FLOAT_EQ(S(sysw::kProbabilityOff), 1.0f);
    EXPECT_FLOAT_EQ(S(sysw::kMemoryHeat), 1234.0f);
}

// A control zone in heating whose supply is no warmer than the zone (no
// heating capacity, cold mixed air): the flow is the heating limit, never a
// division by a zero or negative difference.
TEST_F(Vav, ControlZoneHeatingWithoutAWarmerSupplyTakesTheFlowLimit) {
    build(28, 1);
    setS(214, 0.0f);
    setS(44, 0.0f);
    rs.sim.weath.setR(wth::kDryBulb, 0.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.001f);
    setS(76, 0.6f);
    for (int w = 1; w <= 3; ++w) setE(1, w, 69.0f);
    load(1, -20000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    ASSERT_LT(sd(systd::kTSHi), E(1, zisw::kResultTMean));
    EXPECT_TRUE(std::isfinite(E(1, zisw::kCoilZoneFlow)));
    EXPECT_NEAR(E(1, zisw::kCoilZoneFlow), 1000.0f, 1e-2f);
}

// A zone whose thermostat asks less cooling than its minimum flow gives:
// the box holds the minimum flow at the supply temperature, and the zone's
// hour is booked at that air. With no history terms the zone's load line is
// E = A - G0 T, A = Q + G0 Tref = 2,000 + 1,000 x 75, G0 = 1,000; the air at
// flow F and supply Ts removes k ((T0 + T) / 2 - Ts), k = F CONS(1), T0 = 75
// the start of the hour. Both meet at
//   T = (A - k (T0 / 2 - Ts)) / (G0 + k / 2);
// at F = 300 and Ts = 55 F (the constant cooling set point), with CONS(1) =
// (0.24 + 0.44 x 0.008) x 4.5 = 1.09584: k = 328.75,
//   T = (77,000 + 328.75 x 17.5) / 1,164.38 = 71.07 F, E = 5,929 Btu/h,
// where the zone model alone had solved the hour on its capacity line.
TEST_F(Vav, AZoneAtItsMinimumFlowIsBookedAtTheAirItGets) {
    load(1, 2000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float cc = rs.sys.miscd.r(kCons1);
    ASSERT_NEAR(cc, 1.09584f, 1e-4f);
    ASSERT_NEAR(E(1, zisw::kCoilZoneFlow), 300.0f, 1e-3f);  // the minimum flow, FANFR 1
    ASSERT_NEAR(E(1, zisw::kCoilZoneTSup), 55.0f, 1e-3f);
    EXPECT_NEAR(E(1, zisw::kT), 71.07f, 0.01f);
    EXPECT_NEAR(E(1, zisw::kQExt), 5929.0f, 2.0f);
    // The hour's mean temperature and the extraction agree with the air.
    EXPECT_NEAR(E(1, zisw::kResultTMean), 0.5f * (75.0f + E(1, zisw::kT)), 1e-4f);
    EXPECT_NEAR(E(1, zisw::kQExt), 300.0f * cc * (E(1, zisw::kResultTMean) - 55.0f), 0.5f);
    EXPECT_NEAR(E(1, zisw::kQExt), 77000.0f - 1000.0f * E(1, zisw::kT), 0.5f);
}

// With the cooling coil off (cooling unavailable this hour) nothing cools
// the air below the mixed air: the supply leaves at it, the zone is booked
// at that supply, and with no coil load the air path balances by itself:
// the zone's extraction + the lights' heat to the return + the outside air's
// sensible load at the return temperature = 0 (no fan heat here).
TEST_F(VavBalance, WithCoolingOffTheSupplyIsTheMixedAirAndTheZoneIsBookedAtIt) {
    massAt(82.0f, 0.008f);
    rs.sys.systd.setR(systd::kCoolOn, 0.0f);
    load(1, 20000.0f);
    VARVOL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float cc = rs.sys.miscd.r(kCons1);
    const float tsup = sd(systd::kTSup), tmix = sd(systd::kTMix);
    EXPECT_NEAR(tsup, tmix, 0.01f);
    EXPECT_NEAR(E(1, zisw::kCoilZoneTSup), tsup, 0.01f);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
    const float flow = E(1, zisw::kCoilZoneFlow) * rs.sys.shp.r(shpw::kFanFr);
    const float qext = E(1, zisw::kQExt);
    EXPECT_NEAR(qext, flow * cc * (E(1, zisw::kResultTMean) - E(1, zisw::kCoilZoneTSup)), 1.0f);
    const float cfms = sd(systd::kCfms);
    const float foa = rs.sys.dsystd.r(engine::vav::kDsysFoa), toa = rs.sys.dsystd.r(engine::vav::kDsysTOa);
    const double path = qext + sd(systd::kQRetSys) + foa * cfms * cc * (toa - sd(systd::kTRet));
    // The 90 F outside air makes the mixed air warmer than the zone: the
    // supply heats it.
    EXPECT_LT(qext, -1000.0f);
    EXPECT_NEAR(path, 0.0, 5e-3 * std::fabs(qext)) << "qext " << qext << " tsup " << tsup << " tmix " << tmix;
    EXPECT_LT(std::fabs(sd(vsd::kQCoil) - sd(vsd::kQLatC)), 5e-3 * std::fabs(qext));
}

}  // namespace
}  // namespace frametest

namespace engine_dew {

// The dehumidifying coil's dew point for a needed saturation humidity
// ratio, against dew points found independently: a bisection on the
// Hyland-Wexler saturation pressure over water and ice (ASHRAE form) at
// 29.92 inHg, worked in Python (tests/dew_point_reference.py, standard library):
//   Ws = 0.621945 pws / (P - pws)  ->  Wn = 0.0060: 43.7006 F;
//   0.0075: 49.5430 F; 0.0093: 55.3067 F; 0.0110: 59.8954 F; 0.0032 (over
//   ice): 28.4385 F.
// The search steps one degree at a time from the apparatus dew point and
// interpolates inside the last step: on a convex saturation curve the chord
// lies a few thousandths of a degree off, and the two saturation
// formulations differ by about 0.02 %, so 0.03 F holds.
TEST(CoilDewPoint, MatchesTheDewPointOfAnIndependentSaturationTable) {
    struct Case {
        float adp, wn, dew;
    } cases[] = {
        {40.5f, 0.0060f, 43.7006f}, {42.3f, 0.0075f, 49.5430f}, {50.6f, 0.0093f, 55.3067f},
        {33.0f, 0.0110f, 59.8954f}, {20.2f, 0.0032f, 28.4385f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::coilDewPoint(c.adp, c.wn, 120.0f, 29.92f), c.dew, 0.03f) << c.adp << " " << c.wn;
}

TEST(CoilDewPoint, StopsAtTheTopAfterFiftyStepsAndNotBelowTheStart) {
    // Wn = 0.011 needs 59.9 F, but the steps from 42.3 reach the top 55 at
    // 55.3 (13 steps): the whole last step is taken.
    EXPECT_NEAR(engine::coilDewPoint(42.3f, 0.011f, 55.0f, 29.92f), 55.3f, 1e-4f);
    // Wn = 0.02 needs about 77 F; from -30 F the 50th step (20 F) ends it.
    EXPECT_NEAR(engine::coilDewPoint(-30.0f, 0.02f, 200.0f, 29.92f), 20.0f, 1e-4f);
    // A need already below the start's saturation keeps the start.
    EXPECT_NEAR(engine::coilDewPoint(50.0f, 0.005f, 120.0f, 29.92f), 50.0f, 1e-4f);
}

}  // namespace engine_dew
