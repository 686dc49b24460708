// Water-loop heat pumps (HTPUMP) and packaged terminal units (PTAC) on
// hand-built zones held at their reference temperature. The expected
// capacities, part-load ratios and inputs are worked from the unit model's
// formulas in double precision in each test; the loop hand-over is checked
// against the unit's energy balance (heat rejected = cooling delivered +
// compressor input, heat taken = heating delivered + input).
#include <array>

#include "zonal_fixture.h"

namespace zonaltest {
namespace {

namespace zw = engine::zonal;

class LoopUnits : public Zonal {
protected:
    static constexpr std::int32_t kLoop = kFree + 2000;
    void SetUp() override {
        Zonal::SetUp();
        unit(15, 72.0f);
    }
    // n units of the system type on the loop, every zone alike.
    void unit(int type, float tref, int n = 1) {
        zones(type, n, tref);
        for (int k = 1; k <= n; ++k) {
            setE(k, zisw::kCfmZ, 1000.0f);
            setE(k, zw::zisw::kRatedFlow, 1000.0f);
            setE(k, zw::zisw::kCoolCap, 24000.0f);
            setE(k, zw::zisw::kHeatCap, -30000.0f);
            setE(k, zw::zisw::kSensCap, 18000.0f);
            setE(k, zw::zisw::kWaterFlow, 5.0f);
            setE(k, zw::zisw::kEnteringWb, 62.0f);
            setE(k, zw::zisw::kAirTPrev, 75.0f);
            setE(k, zw::zisw::kAirWPrev, 0.009f);
            setZ(k, zonew::kVolume, 6000.0f);
            setZ(k, zonew::kLatent, 2000.0f);
            setZI(k, zw::zonew::kLoop, kLoop);
        }
        aa.setR(kLoop + zw::loopw::kSupplyT, 80.0f);
        aa.setR(kLoop + zw::loopw::kHighest, 100.0f);
        aa.setR(kLoop + zw::loopw::kLowest, 50.0f);
        aa.setI(kLoop + zw::loopw::kState, 5);
        setS(zw::sysw::kMaxSupplyT, 110.0f);
        setS(zw::sysw::kMinSupplyT, 55.0f);
        setS(zw::sysw::kFanPower, 0.0003f);
        setSI(zw::sysw::kCoolCapFt, bilinearCurve(aa, kFree, 0.5f, 0.01f, -0.002f));
        setSI(zw::sysw::kCoolShFt, linearCurve(kFree + 100, 1.0f, 0.0f));
        setS(zw::sysw::kCoolEir, 0.3f);
        setSI(zw::sysw::kCoolEirFt, bilinearCurve(aa, kFree + 200, 0.6f, 0.0f, 0.005f));
        setSI(zw::sysw::kCoolEirFplr, linearCurve(kFree + 300, 0.2f, 0.8f));
        setS(zw::sysw::kCoilBf, 0.1f);
        setSI(zw::sysw::kHeatCapFt, bilinearCurve(aa, kFree + 400, 0.8f, 0.002f, 0.003f));
        setS(zw::sysw::kHeatEir, 0.25f);
        setSI(zw::sysw::kHeatEirFplr, linearCurve(kFree + 500, 0.1f, 0.9f));
    }
    double f() const { return fs(75.0, 0.009); }
    double fl() const { return 1061.0 * 60.0 / (0.754 * (75.0 + 459.7) * (1.0 + 1.605 * 0.009) / 29.92); }
    float wc(int k) const { return rs.sys.zonal.wccdat.r(k); }
};

TEST_F(LoopUnits, CoolingAtTheLoopTemperatureByHand) {
    unit(15, 76.0f);
    const double fc = f() * 1000.0;
    // EWB 62, EWT 80: COOL-CAP-FT = 0.5 + 0.62 - 0.16 = 0.96; sensible
    // capacity = Fs 1000 (1 - 0.1) (76 - 80) + 18000.
    const double sens = fc * 0.9 * -4.0 + 18000.0;
    load(1, static_cast<float>(sens / 2.0));
    HTPUMP(rs);
    EXPECT_NEAR(sd(zw::systd::kSensCap), sens, 1e-4 * sens);
    EXPECT_NEAR(E(1, zisw::kQCAvl), sens, 1e-3 * sens);
    // Half the ability: the fan cycles at half the unit flow.
    EXPECT_NEAR(zd(zw::zoned::kCoolFlow), 500.0f, 0.05f);
    const double tzlo = 76.0 - sens / fc;
    EXPECT_NEAR(sd(zw::systd::kLeaving), tzlo, 1e-3);
    // The coil does not reach its dew point here: no latent load.
    const double w93 = 2000.0 / (fl() * 500.0);
    const double wmix = 0.006 + w93;
    const double tdew = (tzlo - 0.1 * 76.0) / 0.9;
    ASSERT_LT(wmix, satW(tdew));
    const double qzc = (76.0 - tzlo) * f() * 500.0;
    EXPECT_NEAR(zd(zoned::kQZC), qzc, 1e-3 * qzc);
    // The capacity at the new entering wet-bulb, the part load and input.
    const double ewb = WBFS(76.0f, static_cast<float>(wmix), 29.92f);
    EXPECT_NEAR(E(1, zw::zisw::kEnteringWb), ewb, 1e-3);
    const double cap = (0.5 + 0.01 * ewb - 0.002 * 80.0) * 24000.0;
    const double plr = qzc / cap;
    EXPECT_NEAR(sd(zw::systd::kCoolPlr), plr, 1e-4);
    const double input = cap * (0.6 + 0.005 * 80.0) * 0.3 * (0.2 + 0.8 * plr);
    EXPECT_NEAR(zd(zw::zoned::kCoolInput), input, 1e-3 * input);
    // Heat rejected to the loop = cooling delivered + compressor input.
    EXPECT_NEAR(wc(zw::wccdat::kUnitRejected), qzc + input, 1e-3 * (qzc + input));
    EXPECT_NEAR(wc(zw::wccdat::kRejected), qzc + input, 1e-3 * (qzc + input));
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kUnitTaken), 0.0f);
    EXPECT_NEAR(E(1, zw::zisw::kCoolElec), input * kBtuToKw, 1e-4);
    // Full water flow while cooling (zone word 159 not 1).
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kUnitFlowCool), 5.0f);
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kFlow), 5.0f);
    EXPECT_NEAR(E(1, zw::zisw::kNetLoop), qzc + input, 1e-3 * (qzc + input));
    // Fan: 0.0003 kW per cfm at 500 cfm.
    EXPECT_NEAR(zd(zw::zoned::kFanPower), 0.15f, 1e-5f);
    EXPECT_NEAR(S(zw::sysw::kElectric), 0.15 + input * kBtuToKw, 1e-4);
}

TEST_F(LoopUnits, HeatingHalfTheAbilityRunsHalfTheFlow) {
    unit(15, 66.0f);
    setZI(1, zw::zonew::kWaterWithCompressor, 1);
    setZ(1, zonew::kMultiplier, 2.0f);
    const double fc = f() * 1000.0;
    // HEAT-CAP-FT(66, 80) = 0.8 + 0.132 + 0.24 = 1.172: capacity -35160.
    const double cap = -35160.0;
    const double tzhi = 66.0 - cap / fc;
    ASSERT_LT(tzhi, 110.0);
    load(1, static_cast<float>(cap / 2.0));
    HTPUMP(rs);
    EXPECT_NEAR(E(1, zisw::kQHAvl), cap, 1e-3 * -cap);
    EXPECT_NEAR(zd(zw::zoned::kHeatFlow), 500.0f, 0.05f);
    const double qzh = (66.0 - tzhi) * f() * 500.0;
    EXPECT_NEAR(zd(zoned::kQZH), qzh, 1e-3 * -qzh);
    const double plr = qzh / cap;
    EXPECT_NEAR(sd(zw::systd::kHeatPlr), plr, 1e-4);
    const double input = -cap * 0.25 * (0.1 + 0.9 * plr);
    EXPECT_NEAR(zd(zw::zoned::kHeatInput), input, 1e-3 * input);
    // Heat taken from the loop = heating delivered + input (x N in the sums).
    EXPECT_NEAR(wc(zw::wccdat::kUnitTaken), qzh + input, 1e-3 * -(qzh + input));
    EXPECT_NEAR(wc(zw::wccdat::kTaken), 2.0 * (qzh + input), 2e-3 * -(qzh + input));
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kRejected), 0.0f);
    // Water only with the compressor: the flow times the part-load ratio.
    EXPECT_NEAR(wc(zw::wccdat::kUnitFlowHeat), 5.0 * plr, 1e-4);
    EXPECT_NEAR(wc(zw::wccdat::kFlowHeat), 10.0 * plr, 1e-4);
    EXPECT_NEAR(E(1, zw::zisw::kHeatElec), input * kBtuToKw, 1e-4);
    EXPECT_NEAR(sd(systd::kElecH), 2.0 * input * kBtuToKw, 1e-4);
    EXPECT_NEAR(sd(systd::kQHSys), 2.0 * qzh, 2e-3 * -qzh);
}

TEST_F(LoopUnits, LoopOffOrOutOfRangeFloatsEveryZone) {
    // Two zones on the loop, one asking for heat, one for cooling: with the
    // water above MAX-ALARM-T (100), below MIN-ALARM-T (50) or the loop off,
    // neither unit has an ability and both zones float.
    const struct { float ewt; int state; } cases[] = {{101.0f, 5}, {49.0f, 5}, {80.0f, 0}};
    for (const auto& c : cases) {
        unit(15, 66.0f, 2);
        aa.setR(kLoop + zw::loopw::kSupplyT, c.ewt);
        aa.setI(kLoop + zw::loopw::kState, c.state);
        load(1, -20000.0f);
        load(2, 20000.0f);
        HTPUMP(rs);
        for (int k = 1; k <= 2; ++k) {
            EXPECT_FLOAT_EQ(E(k, zisw::kQHAvl), 0.0f) << c.ewt << " " << c.state << " zone " << k;
            EXPECT_FLOAT_EQ(E(k, zisw::kQCAvl), 0.0f) << c.ewt << " zone " << k;
            EXPECT_FLOAT_EQ(E(k, zisw::kQExt), 0.0f) << c.ewt << " zone " << k;
        }
        EXPECT_FLOAT_EQ(sd(systd::kQHSys), 0.0f) << c.ewt;
        EXPECT_FLOAT_EQ(sd(systd::kQCSys), 0.0f) << c.ewt;
        EXPECT_FLOAT_EQ(rs.sys.zonal.wccdat.r(zw::wccdat::kRejected), 0.0f) << c.ewt;
        EXPECT_FLOAT_EQ(rs.sys.zonal.wccdat.r(zw::wccdat::kTaken), 0.0f) << c.ewt;
        // The hour's switches come back for the next system.
        EXPECT_FLOAT_EQ(sd(systd::kHeatOn), 1.0f);
        EXPECT_FLOAT_EQ(sd(systd::kCoolOn), 1.0f);
    }
}

TEST_F(LoopUnits, ALoopInRangeGivesEveryZoneItsAbilities) {
    // The same two zones on a running loop at 80 F, both at 66 F: each unit
    // has HEAT-CAP-FT(66, 80) x -30000 = -35160 of heating and the sensible
    // cooling Fs 1000 (1 - 0.1) (66 - 80) + 18000.
    unit(15, 66.0f, 2);
    load(1, -20000.0f);
    load(2, 20000.0f);
    HTPUMP(rs);
    const double sens = f() * 1000.0 * 0.9 * -14.0 + 18000.0;
    for (int k = 1; k <= 2; ++k) {
        EXPECT_NEAR(E(k, zisw::kQHAvl), -35160.0, 35.0) << k;
        EXPECT_NEAR(E(k, zisw::kQCAvl), sens, 1e-3 * sens) << k;
    }
    EXPECT_LT(E(1, zisw::kQExt), -1000.0f);
    EXPECT_GT(E(2, zisw::kQExt), 1000.0f);
}

TEST_F(LoopUnits, IdleUnitWaterFlow) {
    // In the dead band (72 F now and one hour back) the unit idles.
    load(1, 0.0f);
    HTPUMP(rs);
    EXPECT_FLOAT_EQ(sd(zw::systd::kLeaving), 72.0f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZC), 0.0f);
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kUnitFlow), 5.0f);
    unit(15, 72.0f);
    setZI(1, zw::zonew::kWaterWithCompressor, 1);
    load(1, 0.0f);
    HTPUMP(rs);
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kUnitFlow), 0.0f);
    EXPECT_FLOAT_EQ(wc(zw::wccdat::kFlow), 0.0f);
}

TEST_F(LoopUnits, WarmEnteringAirClampsTheSensibleTerm) {
    unit(15, 105.0f);
    setE(1, zw::zisw::kCoolCap, 100000.0f);
    load(1, 0.0f);
    HTPUMP(rs);
    // TMIX 105: the term takes clamp(25, -20, 20) = 20.
    const double sens = f() * 1000.0 * 0.9 * 20.0 + 18000.0;
    EXPECT_NEAR(sd(zw::systd::kSensCap), sens, 1e-4 * sens);
}

TEST_F(LoopUnits, BypassFactorLimits) {
    unit(15, 76.0f);
    const std::int32_t bfc = linearCurve(kFree + 600, 0.0f, 0.0f);
    setSI(zw::sysw::kCoilBfFt, bfc);
    load(1, 1000.0f);
    HTPUMP(rs);
    EXPECT_FLOAT_EQ(sd(zw::systd::kBypass), 0.001f);
    unit(15, 76.0f);
    setSI(zw::sysw::kCoilBfFt, linearCurve(kFree + 600, 20.0f, 0.0f));
    load(1, 1000.0f);
    HTPUMP(rs);
    EXPECT_FLOAT_EQ(sd(zw::systd::kBypass), 1.0f);
    // At a bypass factor of 1 the coil does not dehumidify.
    EXPECT_FLOAT_EQ(sd(zw::systd::kLatent), 0.0f);
    EXPECT_TRUE(std::isfinite(sd(zw::systd::kDewT)));
}

TEST_F(LoopUnits, ReturnHumidityIsTheVolumeWeightedZoneHumidity) {
    unit(15, 76.0f);
    load(1, 3000.0f);
    HTPUMP(rs);
    EXPECT_NEAR(S(zw::sysw::kReturnW), sd(zw::systd::kWZone), 1e-7);
    EXPECT_GT(S(zw::sysw::kReturnW), 0.006f);
}

TEST_F(LoopUnits, OutsideAirRunsTheFanAtTheUnitFlow) {
    // 200 of 1000 cfm outside air at 50 F, a fan rise of 1 x 0.3996 / Fs:
    // the mixed air 0.8 x 76 + 0.2 x 50 + rise; the idle unit's extraction is
    // the mixed air's, Fs 1000 (76 - TMIX) (the fan's heat lowers it).
    unit(15, 76.0f);
    setE(1, zw::zisw::kOaFlow, 200.0f);
    setS(zw::sysw::kFanRise, 1.0f);
    const double fc = f() * 1000.0, rise = 0.3996 / f();
    const double tmix = 0.8 * 76.0 + 0.2 * 50.0 + rise;
    load(1, 12000.0f);
    HTPUMP(rs);
    EXPECT_NEAR(E(1, zisw::kQExt), 12000.0f, 0.01f);
    EXPECT_NEAR(zd(zoned::kERMinC), fc * (76.0 - tmix), 1e-3 * fc);
    EXPECT_NEAR(E(1, zw::zisw::kEnteringT), tmix, 1e-4);
    // The supply meets the hour's extraction; the fan runs at the unit flow.
    const double leaving = 76.0 - 12000.0 / fc;
    EXPECT_NEAR(sd(zw::systd::kLeaving), leaving, 1e-4);
    EXPECT_NEAR(zd(zw::zoned::kCoolFlow), 1000.0f, 1e-3f);
    const double sensible = (tmix - leaving) * fc;
    EXPECT_NEAR(zd(zoned::kQZC) - sd(zw::systd::kLatent), sensible, 1e-3 * sensible);
}

// ---- Packaged terminal units -----------------------------------------------------

class Packaged : public LoopUnits {
protected:
    void SetUp() override {
        LoopUnits::SetUp();
        unit(22, 76.0f);
    }
};

TEST_F(Packaged, TheCondenserTemperatureIsHeldAtItsLowest) {
    // Outdoors 50 F, lowest condenser temperature 65 F: the curves see 65.
    setS(zw::sysw::kLowestT, 65.0f);
    setE(1, zw::zisw::kEnteringWb, 62.0f);
    load(1, 0.0f);
    PTAC(rs);
    EXPECT_FLOAT_EQ(sd(zw::systd::kCondenserT), 65.0f);
    // EWB = max(62, 65 - 10) = 62: COOL-CAP-FT = 0.5 + 0.62 - 0.13.
    EXPECT_NEAR(sd(zw::systd::kCoolCapFt), 0.5 + 0.62 - 0.002 * 65.0, 1e-5);
    setS(zw::sysw::kLowestT, 40.0f);
    PTAC(rs);
    EXPECT_FLOAT_EQ(sd(zw::systd::kCondenserT), 50.0f);
}

TEST_F(Packaged, HeatPumpTooColdForTheCompressorAndTooWarmForTheSupplementHasNoHeat) {
    unit(22, 66.0f);
    setSI(zw::sysw::kHeatSource, 4);
    setS(zw::sysw::kSuppCap, -20000.0f);
    setS(zw::sysw::kHpMinOat, 55.0f);     // outdoors 50: no compressor
    setS(zw::sysw::kHpSuppMaxOat, 40.0f); // and no supplemental heat
    load(1, -10000.0f);
    PTAC(rs);
    EXPECT_FLOAT_EQ(E(1, zisw::kQHAvl), 0.0f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZH), 0.0f);
    // Warmer than its lowest outdoor temperature the compressor adds
    // HEAT-CAP-FT(TMIX 66, outdoor 50) x -30000 = (0.8 + 0.132 + 0.15) x -30000.
    unit(22, 66.0f);
    setSI(zw::sysw::kHeatSource, 4);
    setS(zw::sysw::kSuppCap, -20000.0f);
    setS(zw::sysw::kHpMinOat, 45.0f);
    setS(zw::sysw::kHpSuppMaxOat, 40.0f);
    load(1, 0.0f);
    PTAC(rs);
    EXPECT_NEAR(E(1, zisw::kQHAvl), -1.082 * 30000.0, 0.5);
}

TEST_F(Packaged, HeatPumpUnitFollowsTheUnitModelByHand) {
    unit(22, 66.0f);
    setSI(zw::sysw::kHeatSource, 4);
    setS(zw::sysw::kHpMinOat, 10.0f);
    setS(zw::sysw::kHpSuppMaxOat, 40.0f);
    setS(zw::sysw::kDefrostMaxOat, 0.0f);  // no defrost at 50 F
    const double cap = -1.082 * 30000.0;   // HEAT-CAP-FT(66, 50) x -30000
    load(1, static_cast<float>(cap / 2.0));
    PTAC(rs);
    const double fc = f() * 1000.0;
    const double tzhi = 66.0 - cap / fc;
    const double qzh = (66.0 - tzhi) * f() * 500.0;
    EXPECT_NEAR(zd(zoned::kQZH), qzh, 1e-3 * -qzh);
    // The unit model: part load QZH / capacity, EIR 0.25 x (0.1 + 0.9 plr).
    const double plr = qzh / cap;
    const double input = -cap * 0.25 * (0.1 + 0.9 * plr);
    EXPECT_NEAR(E(1, zw::zisw::kHeatElec), input * kBtuToKw, 1e-3 * input * kBtuToKw);
    EXPECT_NEAR(sd(systd::kElecH), input * kBtuToKw, 1e-3 * input * kBtuToKw);
}

TEST_F(Packaged, PlantServedSupplementGoesToThePlantNotToTheZonesElectric) {
    unit(22, 66.0f);
    setSI(zw::sysw::kHeatSource, 4);
    setSI(zw::sysw::kSuppSource, -1);
    setS(zw::sysw::kSuppCap, -20000.0f);
    setS(zw::sysw::kHpMinOat, 55.0f);      // compressor off at 50 F
    setS(zw::sysw::kHpSuppMaxOat, 60.0f);  // supplemental heat on
    setS(zw::sysw::kFanPower, 0.0f);
    load(1, -10000.0f);
    PTAC(rs);
    EXPECT_NEAR(E(1, zisw::kQHAvl), -20000.0f, 0.5f);
    EXPECT_NEAR(zd(zoned::kQZH), -10000.0f, 1.0f);
    EXPECT_NEAR(rs.sys.plantd.r(1), -10000.0f, 1.0f);
    EXPECT_NEAR(sd(zw::systd::kSuppSum), -10000.0f, 1.0f);
    EXPECT_FLOAT_EQ(sd(systd::kElecH), 0.0f);
    EXPECT_FLOAT_EQ(S(zw::sysw::kElectric), 0.0f);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kHeatElec), 0.0f);
}

TEST_F(Packaged, HeatingBySourceBooksWhereItBelongs) {
    struct Case {
        int src;
        bool plant, electric;
    };
    const Case cases[] = {{-1, true, false}, {1, false, true}, {0, false, false}, {2, false, false}};
    for (const auto& c : cases) {
        unit(22, 66.0f);
        setSI(zw::sysw::kHeatSource, c.src);
        setS(228, 1.25f);  // furnace heat-input ratio (no part-load curve: 1.0)
        setS(zw::sysw::kFanPower, 0.0f);
        rs.sys.plantd.clear();
        load(1, -10000.0f);
        PTAC(rs);
        const float qzh = zd(zoned::kQZH);
        EXPECT_NEAR(qzh, -10000.0f, 1.0f) << c.src;
        EXPECT_FLOAT_EQ(rs.sys.plantd.r(1), c.plant ? qzh : 0.0f) << c.src;
        EXPECT_FLOAT_EQ(S(zw::sysw::kHeatLoad), c.src < 0 ? sd(systd::kQHSys) : 0.0f) << c.src;
        EXPECT_NEAR(sd(systd::kElecH), c.electric ? -qzh * kBtuToKw : 0.0f, 1e-4) << c.src;
        EXPECT_NEAR(E(1, zw::zisw::kHeatElec), c.electric ? -qzh * kBtuToKw : 0.0f, 1e-4) << c.src;
        // The furnace burns its capacity x 1.25 x the curve (1.0): 37500.
        EXPECT_NEAR(sd(systd::kFuelH), c.src == 2 ? 37500.0f : 0.0f, 0.5f) << c.src;
    }
}

TEST_F(Packaged, TheLowStageActsOnlyWithTheTwoSpeedControl) {
    const double sens = f() * 1000.0 * 0.9 * -4.0 + 18000.0;
    auto run = [&](int control) {
        unit(22, 76.0f);
        setSI(zw::sysw::kFanControl, control);
        setS(zw::sysw::kLowFlow, 0.6f);
        setS(zw::sysw::kLowFan, 0.5f);
        setS(zw::sysw::kLowHeat, 0.5f);
        setS(zw::sysw::kLowCool, 0.5f);
        load(1, static_cast<float>(0.25 * sens));
        PTAC(rs);
        return std::array<float, 4>{zd(zw::zoned::kFanPower), zd(zw::zoned::kCoolFlow), sd(zw::systd::kCoolCap),
                                    zd(zoned::kQZC)};
    };
    const auto one = run(0), other = run(4), two = run(10);
    EXPECT_EQ(one, other);
    // Flow 250 cfm at full stage; the low stage shows 0.6 x 250 and runs the
    // fan at 0.5 of its power; the cooling capacity is halved.
    EXPECT_NEAR(one[1], 250.0f, 0.05f);
    EXPECT_NEAR(two[1], 0.6f * one[1], 0.05f);
    EXPECT_NEAR(two[0], 0.5f * 0.0003f * two[1], 1e-6f);
    EXPECT_NEAR(two[2], 0.5f * one[2], 1e-3f * one[2]);
    EXPECT_NEAR(two[3], one[3], 1e-3f * one[3]);  // the zone gets what it needs either way
}

TEST(ZonalDispatch, TheUnitTypesAreInstalled) {
    test::RunFixture fx{1000};
    engine::installSystemTypes(fx.rs);
    EXPECT_EQ(fx.rs.sys.systemTypes[15], &engine::HTPUMP);
    EXPECT_EQ(fx.rs.sys.systemTypes[22], &engine::PTAC);
}

}  // namespace
}  // namespace zonaltest
