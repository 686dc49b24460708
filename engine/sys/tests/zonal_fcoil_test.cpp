// Fan coils (FCOIL) on hand-built zones: the unit's abilities and supply
// decision worked by hand, the one-unit system run through SDSF, and the
// system words it borrows put back on every path.
#include <cmath>

#include "engine/sys/deck.h"
#include "zonal_fixture.h"

namespace zonaltest {
namespace {

namespace zw = engine::zonal;
namespace dsd = engine::deck::systd;

class FanCoil : public Zonal {
protected:
    void SetUp() override {
        Zonal::SetUp();
        unit(1, 76.0f);
    }
    void unit(int n, float tref) {
        zones(9, n, tref);
        for (int k = 1; k <= n; ++k) {
            setE(k, zisw::kCfmZ, 1000.0f);
            setE(k, zw::zisw::kRatedFlow, 1000.0f);
            setE(k, zw::zisw::kCoolCap, 24000.0f);
            setE(k, zw::zisw::kHeatCap, -30000.0f);
            setE(k, zw::zisw::kSensCap, 18000.0f);
            setE(k, zw::zisw::kEnteringT, 76.0f);
            setE(k, zw::zisw::kEnteringWb, 62.0f);
            setE(k, zw::zisw::kAirTPrev, 75.0f);
            setE(k, zw::zisw::kAirWPrev, 0.009f);
            setZ(k, zonew::kVolume, 6000.0f);
        }
        setS(zw::sysw::kMaxSupplyT, 110.0f);
        setS(zw::sysw::kMinSupplyT, 55.0f);
        setS(zw::sysw::kSupplyFlow, 5000.0f);
        setS(zw::sysw::kMinOa, 0.0f);
        setS(zw::sysw::kFanPower, 0.0003f);
        setSI(zw::sysw::kCoolCapFt, linearCurve(kFree, 1.0f, 0.0f));
        setSI(zw::sysw::kCoolShFt, linearCurve(kFree + 100, 1.0f, 0.0f));
        setS(zw::sysw::kCoilBf, 0.1f);
        setSI(zw::sysw::kHeatSource, -1);
        rs.sys.systd.setR(dsd::kExFac, 1.0f);
    }
    double f() const { return fs(75.0, 0.009); }
};

TEST_F(FanCoil, CoolingHourKeepsTheCoilBalance) {
    // The unit's coil load is the enthalpy drop of its air: density factor
    // x flow x (h(TMIX, WMIX) - h(TSUP, WCOIL)), h = 0.24 t + w (1061 + 0.444 t);
    // its latent part 1061 x density factor x flow x (WMIX - WCOIL).
    setZ(1, zonew::kLatent, 3000.0f);
    load(1, 6000.0f);
    FCOIL(rs);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_NEAR(E(1, zisw::kQExt), 6000.0f, 0.01f);
    auto h = [](double t, double w) { return 0.24 * t + w * (1061.0 + 0.444 * t); };
    const double d = rs.sys.miscd.r(16388), cfms = sd(systd::kCfms);
    const double wmix = sd(systd::kWMix), wcoil = sd(dsd::kWCoil);
    const double q = d * cfms * (h(sd(systd::kTMix), wmix) - h(sd(systd::kTSup), wcoil));
    const float qc = E(1, zw::zisw::kResult);
    EXPECT_GT(qc, 5000.0f);
    EXPECT_NEAR(qc, q, 1e-3 * q);
    EXPECT_NEAR(sd(dsd::kQLatCoil), 1061.0 * d * cfms * (wmix - wcoil), 1e-3 * q);
    EXPECT_GT(sd(dsd::kQLatCoil), 0.0f);
    // The unit supplies what meets the zone: TSUP = 76 - 6000 / (Fs 1000).
    EXPECT_NEAR(sd(systd::kTSup), 76.0 - 6000.0 / (f() * 1000.0), 1e-3);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), qc);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    // Constant fan: the unit flow, its power 0.0003 kW per cfm.
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kFlowKept), 1000.0f);
    EXPECT_NEAR(zd(zw::zoned::kFanPower), 0.3f, 1e-5f);
    EXPECT_NEAR(zd(zw::zoned::kCoolFlow), 1000.0f, 1e-3f);
}

TEST_F(FanCoil, TheSystemWordsComeBackAfterTheHour) {
    load(1, 6000.0f);
    FCOIL(rs);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_FLOAT_EQ(S(zw::sysw::kSupplyFlow), 5000.0f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kMinOa), 0.0f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kFanPower), 0.0003f);
    // The unit's own words stay with the last unit.
    EXPECT_FLOAT_EQ(S(zw::sysw::kCoolCapTotal), 24000.0f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kRatedFlow), 1000.0f);
}

TEST_F(FanCoil, TheSystemWordsComeBackOnAnErrorPath) {
    // Zone 1 runs its unit; zone 2 names a Trombe wall outside the work
    // array, so its zone temperature stops the run.
    unit(2, 76.0f);
    setSI(sysw::kZoneTemperatureSwitch, 1);
    setE(1, zisw::kHeatSet, 68.0f);
    setZI(2, zonew::kTrombe, 59990);
    setS(zw::sysw::kMinOa, 0.15f);
    setE(1, zw::zisw::kOaFlow, 300.0f);
    load(1, 6000.0f);
    FCOIL(rs);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_FLOAT_EQ(S(zw::sysw::kSupplyFlow), 5000.0f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kMinOa), 0.15f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kFanPower), 0.0003f);
}

TEST_F(FanCoil, AMultiplierOfThreeCountsTheFanThreeTimes) {
    setZ(1, zonew::kMultiplier, 3.0f);
    load(1, 6000.0f);
    FCOIL(rs);
    ASSERT_EQ(rs.status(), 0);
    const float fan = zd(zw::zoned::kFanPower);
    EXPECT_NEAR(fan, 0.3f, 1e-5f);
    EXPECT_NEAR(sd(systd::kEFanSys), 3.0f * fan, 1e-5f);
    EXPECT_NEAR(S(zw::sysw::kElectric), 3.0f * fan, 1e-5f);
}

TEST_F(FanCoil, OutsideAirFractionFromTheExhaustAndTheSchedule) {
    // No outside-air flow and no system fraction; an exhaust of 20 % of the
    // unit flow sets the fraction, a schedule value replaces it (limited to
    // 0-1) but never below the exhaust share.
    const std::int32_t js = kFree + 700;
    const struct { float v, frac; } cases[] = {{-999.0f, 0.2f}, {1.4f, 1.0f}, {-0.3f, 0.2f}, {0.5f, 0.5f}};
    for (const auto& c : cases) {
        unit(1, 76.0f);
        setZ(1, zw::zonew::kExhaust, 200.0f);
        setSI(zw::sysw::kOaSchedule, js);
        schedules[js] = c.v;
        setZI(1, zonew::kReportFlag, 1);
        rs.sys.hrpsys.setI(hrpsys::kActive, 1);
        load(1, 3000.0f);
        FCOIL(rs);
        EXPECT_NEAR(zd(zw::zoned::kReport + 8), c.frac, 1e-6f) << c.v;
        EXPECT_FLOAT_EQ(S(zw::sysw::kMinOa), 0.0f) << c.v;
    }
}

TEST_F(FanCoil, ConstantFanIdlesTheCoilsInTheDeadBand) {
    // 72 F now and one hour back lies inside 69-75; with no fan rise and no
    // outside air ERMINC = 0. |QEXT - ERMINC| = 9 idles the coils (supply at
    // TMIX = 72); 11 does not: TSUP = 72 - 11 / (Fs 1000).
    const struct { float q; double tsup; } cases[] = {{9.0f, 72.0}, {11.0f, 72.0 - 11.0 / (fs(75.0, 0.009) * 1000.0)}};
    for (const auto& c : cases) {
        unit(1, 72.0f);
        setZI(1, zonew::kReportFlag, 1);
        rs.sys.hrpsys.setI(hrpsys::kActive, 1);
        load(1, c.q);
        FCOIL(rs);
        ASSERT_EQ(rs.status(), 0);
        EXPECT_NEAR(E(1, zisw::kQExt), c.q, 1e-4f);
        EXPECT_NEAR(zd(zw::zoned::kReport), c.tsup, 1e-4) << c.q;
    }
}

TEST_F(FanCoil, CyclingFanFlowMeetsTheExtraction) {
    // Between the bands with |QEXT| <= 1 the unit supplies TMIX: with the
    // zone at TMIX there is no flow.
    unit(1, 72.0f);
    setSI(zw::sysw::kFanCycling, 1);
    load(1, 0.5f);
    FCOIL(rs);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kFlowKept), 0.0f);
    // Cooling side: TSUP = TZLO and the flow QEXT / ((TZMEAN - TZLO) Fs).
    unit(1, 76.0f);
    setSI(zw::sysw::kFanCycling, 1);
    load(1, 4000.0f);
    FCOIL(rs);
    const double fsv = fs(75.0, 0.009);
    const double tzlo = 76.0 - 18000.0 / (fsv * 1000.0);
    EXPECT_NEAR(E(1, zw::zisw::kFlowKept), 4000.0 / ((76.0 - tzlo) * fsv), 0.05);
}

TEST(ZonalDispatch, TheFanCoilTypeIsInstalled) {
    test::RunFixture fx{1000};
    engine::installSystemTypes(fx.rs);
    EXPECT_EQ(fx.rs.sys.systemTypes[9], &engine::FCOIL);
}

}  // namespace
}  // namespace zonaltest
