// Unit ventilators, unit heaters and floor panels on hand-built zones.
// Expected values are worked by hand from the units' formulas (written out
// in each test); the air factors by the moist-air formulas of the fixture.
#include "zonal_fixture.h"

namespace zonaltest {
namespace {

namespace zw = engine::zonal;

// ---- Unit heaters -------------------------------------------------------------

class UnitHeater : public Zonal {
protected:
    // One zone held at 72 F with a 1000 cfm unit. The tests change single words after this,
    // because zones() clears the hour's arrays and rewrites the set points and temperatures.
    void SetUp() override {
        Zonal::SetUp();
        zones(7, 1);
        setE(1, zisw::kCfmZ, 1000.0f);
        setE(1, zw::zisw::kHeatCap, -30000.0f);
        setS(zw::sysw::kFanRise, 2.0f);
        setS(zw::sysw::kFanPower, 0.0005f);
        setSI(zw::sysw::kHeatSource, 1);  // electric
    }
};

// The run fraction is load over ability, 15399.6 / 30799.2 = 0.5, and it scales flow, coil and fan
// power alike. The air factor cancels out of the fan's heat (1000 x 2 x 0.3996 = 799.2), so the
// expected figures need no fs().
TEST_F(UnitHeater, HalfTheAbilityRunsTheFanHalfTheHour) {
    setZ(1, zonew::kMultiplier, 2.0f);
    // QHAVL = -30000 - Fs 1000 x 2 x 0.3996 / Fs = -30799.2; a load of half of it.
    load(1, -15399.6f);
    UNITH(rs);
    EXPECT_NEAR(E(1, zisw::kQHAvl), -30799.2f, 0.05f);
    EXPECT_NEAR(E(1, zisw::kQExt), -15399.6f, 0.05f);
    EXPECT_NEAR(zd(zw::zoned::kFlow), 500.0f, 0.01f);
    EXPECT_NEAR(E(1, zw::zisw::kFlag), 0.5f, 1e-5f);
    // The coil: -15399.6 + 500 x 0.7992 (the fan's heat) = -15000.
    EXPECT_NEAR(E(1, zw::zisw::kResult), -15000.0f, 0.05f);
    // 0.0005 kW per cfm x 500 cfm. Zone words are for one unit; the system words below carry the
    // multiplier of 2.
    EXPECT_NEAR(zd(zw::zoned::kFanPower), 0.25f, 1e-6f);
    EXPECT_NEAR(sd(systd::kEFanSys), 0.5f, 1e-6f);
    EXPECT_NEAR(sd(systd::kQHSys), -30000.0f, 0.1f);
    // Electric: N x (15000 Btu/h in kW + 0.25 kW fan).
    EXPECT_NEAR(S(zw::sysw::kElectric), 2.0f * (15000.0f * kBtuToKw + 0.25f), 1e-3f);
    // Coil electricity alone; the fan's share appears only in kElectric above.
    EXPECT_NEAR(sd(systd::kElecH), 2.0f * 15000.0f * kBtuToKw, 1e-3f);
    EXPECT_FLOAT_EQ(sd(systd::kCoolOn), 0.0f);
}

// Word 334 of the availability record scales the coil capacity, here to zero. The fan's heat still
// counts in the ability, yet it must not start the fan by itself.
TEST_F(UnitHeater, NoAvailabilityNoHeatNoFan) {
    aa.setR(kFree + 334, 0.0f);
    setZI(1, zonew::kHeatAvail, kFree);
    load(1, -10000.0f);
    UNITH(rs);
    // QHAVL keeps only the fan's heat: -799.2.
    EXPECT_NEAR(E(1, zisw::kQHAvl), -799.2f, 0.05f);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kResult), 0.0f);
    EXPECT_FLOAT_EQ(zd(zw::zoned::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kElectric), 0.0f);
}

// With source -1 the heat is passed on as a coil load instead of being turned into electricity.
// The run fraction is 5000 / 30799.2 = 0.162, so the coil gives about -4870 and the fan's heat the
// other 130.
TEST_F(UnitHeater, PlantServedHeatIsTheSystemsCoilLoad) {
    setSI(zw::sysw::kHeatSource, -1);
    load(1, -5000.0f);
    UNITH(rs);
    const float qzh = E(1, zw::zisw::kResult);
    EXPECT_LT(qzh, -4000.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), qzh);
    EXPECT_FLOAT_EQ(sd(systd::kElecH), 0.0f);
}

// ---- Unit ventilators -----------------------------------------------------------

class UnitVentilator : public Zonal {
protected:
    // 300 of 1000 cfm gives the minimum outside-air fraction of 0.3 that the tests below expect.
    void SetUp() override {
        Zonal::SetUp();
        zones(6, 1);
        setE(1, zisw::kCfmZ, 1000.0f);
        setE(1, zw::zisw::kOaFlow, 300.0f);
        setE(1, zw::zisw::kHeatCap, -40000.0f);
        setE(1, zw::zisw::kAirTPrev, 65.0f);  // word 776 = 0: the air state of 375
        setS(zw::sysw::kFanRise, 1.0f);
        setS(zw::sysw::kFanPower, 0.0004f);
        setS(zw::sysw::kMaxSupplyT, 120.0f);
        setZI(1, zw::zonew::kVentCapRule, 1);
    }
    // Must agree with the 65 F set in SetUp; 0.006 is also the humidity the base fixture gives the
    // weather. It comes to about 1.09 Btu/h per cfm and degree.
    double f() const { return fs(65.0, 0.006); }
};

// The load of 50000 is far above what 50 F outside air can do, so the extraction stops at QCAVL,
// about 23,600. The minimum fraction alone gives ERMINC of about 6,800.
TEST_F(UnitVentilator, AboveTheHeatingBandNoHeatAndCoolingCappedByTheOutsideAir) {
    load(1, 50000.0f);
    UNITV(rs);
    const double rise = 0.3996 / f();
    // QCAVL = Fs 1000 (72 - 50 - rise): all outside air at 50 F.
    const double qcavl = f() * 1000.0 * (72.0 - 50.0 - rise);
    EXPECT_NEAR(E(1, zisw::kQCAvl), qcavl, 1e-4 * qcavl);
    EXPECT_NEAR(E(1, zisw::kQExt), qcavl, 1e-4 * qcavl);
    // ERMINC at the minimum fraction 0.3: Fs 1000 (72 - (0.7 x 72 + 0.3 x 50 + rise)).
    const double ermin = f() * 1000.0 * (72.0 - (0.7 * 72.0 + 0.3 * 50.0) - rise);
    EXPECT_NEAR(zd(zoned::kERMinC), ermin, 1e-3 * ermin);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kResult), 0.0f);
    EXPECT_NEAR(zd(zw::zoned::kFlow), 1000.0f, 1e-3f);
    EXPECT_NEAR(zd(zw::zoned::kFanPower), 0.4f, 1e-6f);
    // Still the minimum fraction 300 / 1000, although QCAVL is worked with all outside air.
    EXPECT_NEAR(zd(32), 0.3f, 1e-6f);
}

// With the rule at 0 the minimum extraction rises to the full outside-air ability, instead of the
// smaller figure for a fraction of 0.3.
TEST_F(UnitVentilator, NoCapacityRuleTakesTheOutsideAirAbility) {
    setZI(1, zw::zonew::kVentCapRule, 0);
    load(1, 0.0f);
    UNITV(rs);
    EXPECT_FLOAT_EQ(zd(zoned::kERMinC), E(1, zisw::kQCAvl));
}

// At 62 F the zone lies below the heating band of 67-69 F. The coil must also warm the mixed air,
// about 58.1 F, up to the zone mean, so it gives about -23,200 for an extraction of -20,000, still
// within the capacity of 40,000.
TEST_F(UnitVentilator, HeatingBelowTheBand) {
    zones(6, 1, 62.0f);
    setE(1, zw::zisw::kAirTPrev, 65.0f);
    setE(1, zisw::kCfmZ, 1000.0f);
    setE(1, zw::zisw::kOaFlow, 300.0f);
    setE(1, zw::zisw::kHeatCap, -40000.0f);
    // Has to follow zones(), which fills words 1-3 with the reference temperature; the 60 is what
    // pulls TZMEAN down to 61.
    setE(1, 1, 60.0f);
    setE(1, 2, 60.0f);
    setSI(zw::sysw::kHeatSource, 1);
    load(1, -20000.0f);
    UNITV(rs);
    EXPECT_NEAR(E(1, zisw::kQExt), -20000.0f, 0.01f);
    // TZMEAN = (62 + 60) / 2 = 61; TMIX = 0.7 x 61 + 0.3 x 50 + rise;
    // QZH = Fs 1000 (TMIX - 61) - 20000.
    const double rise = 0.3996 / f();
    const double tmix = 0.7 * 61.0 + 0.3 * 50.0 + rise;
    const double qzh = f() * 1000.0 * (tmix - 61.0) - 20000.0;
    EXPECT_NEAR(E(1, zw::zisw::kResult), qzh, 1e-4 * std::fabs(qzh));
    EXPECT_NEAR(E(1, zw::zisw::kEnteringT), tmix, 1e-4);
    EXPECT_NEAR(E(1, zw::zisw::kAirTPrev), 65.0f, 1e-6f);  // 374 only while word 776 >= 0
    EXPECT_NEAR(E(1, zw::zisw::kAirT), tmix, 1e-4);
    EXPECT_NEAR(sd(systd::kElecH), -qzh * kBtuToKw, 1e-3);
}

TEST_F(UnitVentilator, ScheduleValues) {
    // -999 keeps the zone's fraction; 1.3 is taken as 1.0.
    const std::int32_t js = kFree + 500;
    setSI(zw::sysw::kOaSchedule, js);
    // -999 means no schedule value, while any other value is limited to 0-1; so -0.2 becomes 0 and
    // does not fall back to 0.3. The cases share one zone, so each also shows that the previous
    // fraction does not linger.
    const struct { float v, frac; } cases[] = {{-999.0f, 0.3f}, {1.3f, 1.0f}, {0.5f, 0.5f}, {-0.2f, 0.0f}};
    for (const auto& c : cases) {
        schedules[js] = c.v;
        load(1, 0.0f);
        UNITV(rs);
        EXPECT_NEAR(zd(32), c.frac, 1e-6f) << c.v;
    }
}

TEST_F(UnitVentilator, CyclingWithoutLoadRunsNoFan) {
    // Set after SetUp, because zones() clears SYSTD and would drop the flag.
    rs.sys.systd.setR(zw::systd::kCycling, 1.0f);
    load(1, 0.0f);
    UNITV(rs);
    EXPECT_FLOAT_EQ(E(1, zisw::kQCAvl), 0.0f);
    EXPECT_FLOAT_EQ(zd(zw::zoned::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(zd(zw::zoned::kFanPower), 0.0f);
    EXPECT_FLOAT_EQ(zd(32), 0.0f);
}

TEST_F(UnitVentilator, CyclingFanWithoutHeatingAbilityDoesNotRun) {
    // No heating capacity and no fan heat: QHAVL is 0 and a heating load
    // neither divides by it nor runs the fan.
    setE(1, zw::zisw::kHeatCap, 0.0f);
    // Without this the fan's heat would keep QHAVL below zero, as in the unit heater without
    // availability, and the zero divisor would not be reached.
    setS(zw::sysw::kFanRise, 0.0f);
    rs.sys.systd.setR(zw::systd::kCycling, 1.0f);
    load(1, -5000.0f);
    UNITV(rs);
    EXPECT_FLOAT_EQ(E(1, zisw::kQHAvl), 0.0f);
    // Checked by itself because the zero flow and coil results below could hold even if the run
    // fraction were infinite or not a number.
    EXPECT_TRUE(std::isfinite(sd(zw::systd::kVentRun)));
    EXPECT_FLOAT_EQ(zd(zw::zoned::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kResult), 0.0f);
}

// ---- Floor panels -------------------------------------------------------------

class Panel : public Zonal {
protected:
    void SetUp() override {
        Zonal::SetUp();
        zones(8, 2);
        for (int k = 1; k <= 2; ++k) setE(k, zw::zisw::kPanelCap, -50000.0f);
        setSI(zw::sysw::kHeatSource, -1);
    }
};

// The loss is added on top of the need: 10000 x (1 + 0.1) = 11000. Zone 2 adds 3 x 0 to the
// system's heat load, so the sum equals zone 1's panel.
TEST_F(Panel, LossFactorSuppliesMoreThanTheNeed) {
    setZ(1, zw::zonew::kPanelLoss, 0.1f);
    setZ(2, zonew::kMultiplier, 3.0f);
    load(1, -10000.0f);
    load(2, 2000.0f);  // a cooling need gets nothing
    PANEL(rs);
    EXPECT_NEAR(E(1, zw::zisw::kResult), -11000.0f, 0.01f);
    EXPECT_FLOAT_EQ(E(2, zw::zisw::kResult), 0.0f);
    EXPECT_NEAR(S(zw::sysw::kHeatLoad), -11000.0f, 0.01f);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kFlag), 1.0f);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kTMean), 72.0f);
}

// Zone 1 is fully available, but its record's mode in word 336 is not heating, so it gets nothing.
// The records lie 400 words apart to keep their words 334 and 336 separate.
TEST_F(Panel, RecordNotHeatingGivesNoHeatAndTheFanStateComesBack) {
    aa.setR(kFree + 334, 1.0f);
    aa.setI(kFree + 336, 1);  // floating
    aa.setR(kFree + 400 + 334, 0.5f);
    aa.setI(kFree + 400 + 336, 3);  // heating, half available
    setZI(1, zonew::kHeatAvail, kFree);
    setZI(2, zonew::kHeatAvail, kFree + 400);
    load(1, -10000.0f);
    load(2, -40000.0f);
    PANEL(rs);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kResult), 0.0f);
    // Zone 2: QHAVL = 0.5 x -50000 clamps the need.
    EXPECT_NEAR(E(2, zisw::kQHAvl), -25000.0f, 0.01f);
    EXPECT_NEAR(E(2, zw::zisw::kResult), -25000.0f, 0.01f);
    // Both system flags must read 1 after the zone loop, whatever the single records asked for.
    EXPECT_FLOAT_EQ(sd(systd::kFanOn), 1.0f);
    EXPECT_FLOAT_EQ(sd(systd::kHeatOn), 1.0f);
}

// 3412.97 Btu/h is 1 kW, and no loss factor is set, so two zones make 2 kW. Infiltration takes the
// same multiplier: 2 x 50 = 100 cfm.
TEST_F(Panel, ElectricPanelsAndInfiltrationSum) {
    setSI(zw::sysw::kHeatSource, 1);
    setZ(1, zonew::kMultiplier, 2.0f);
    setE(1, zisw::kInfiltration, 50.0f);
    load(1, -3412.97f);
    PANEL(rs);
    EXPECT_NEAR(S(zw::sysw::kElectric), 2.0f, 1e-4f);
    EXPECT_NEAR(sd(systd::kCfmInfSys), 100.0f, 1e-4f);
}

// The tests above call the routines directly; this one ties them to the type numbers 6, 7 and 8
// that the fixtures pass to zones().
TEST(ZonalDispatch, TheHeatingTypesAreInstalled) {
    test::RunFixture fx{1000};
    engine::installSystemTypes(fx.rs);
    EXPECT_EQ(fx.rs.sys.systemTypes[6], &engine::UNITV);
    EXPECT_EQ(fx.rs.sys.systemTypes[7], &engine::UNITH);
    EXPECT_EQ(fx.rs.sys.systemTypes[8], &engine::PANEL);
}

}  // namespace
}  // namespace zonaltest
