// The residential variable-volume system on two hand-built zones. The
// zones' thermostat answers are worked from the zone model's proportional
// line (helper below, written from its formula), the shares, flows and
// supply temperatures from the system's rules.
#include <algorithm>
#include <cmath>

#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/heatpump.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

namespace D = engine::deck;

constexpr double kC = 1.08;

// Extraction of a zone with load term L and conductance G on the
// thermostat line of capacity q (cooling > 0 about the cooling set point,
// heating < 0 about the heating set point), half range h.
double thermostat(double L, double G, double q, double set, double h) {
    const double slope = std::fabs(q) / (2.0 * h);
    const double er = (G * (q / 2.0 - slope * set) + slope * L) / (slope + G);
    return std::clamp(er, std::min(q, 0.0), std::max(q, 0.0));
}

class Resvvt : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(D::miscw::kCons2, 4774.5f);
        rs.sys.miscd.setR(D::miscw::kCons3, 1.0f);
        rs.sys.miscd.setR(D::miscw::kMassFactor, 4.5f);
        rs.sim.weath.setR(wth::kHumidity, 0.006f);
        rs.sim.weath.setR(wth::kWetBulb, 44.0f);
        installSystemTypes(rs);
        system(27, 2);
        // No capacity correction at the zones' operating point.
        rs.sys.shp.setR(shpw::kFanFr2, 0.0f);
        rs.sys.dsystd.setR(D::dsystd::kToa, 50.0f);
        rs.sys.dsystd.setR(D::dsystd::kWoa, 0.006f);
        rs.sys.dsystd.setR(D::dsystd::kTecon, 199.0f);
        setS(49, 55.0f);
        setS(50, 55.0f);
        setS(44, 105.0f);
        setS(71, 65.0f);
        setS(74, 2000.0f);
        setS(110, 1.0f);
        setS(195, 1.0e6f);
        setS(200, 1.0e6f);
        setS(214, -1.0e6f);
        setS(894, 100.0f);
        setSI(54, 1);
        for (int k = 1; k <= 2; ++k) {
            setE(k, zisw::kT, 75.0f);
            setE(k, 2, 75.0f);
            setE(k, 3, 75.0f);
            setE(k, D::zisw::kCfmZ, 1000.0f);
            setE(k, D::zisw::kFlowRatio, 0.5f);
            setE(k, D::zisw::kHeatSet, 70.0f);
            setE(k, D::zisw::kCoolSet, 76.0f);
            setZ(k, D::zonew::kHalfRange, 1.0f);
            setZ(k, zonew::kCond0, 100.0f);
        }
    }
    void load(int k, float l) { setE(k, zisw::kLoad, l); }
    void run() {
        rs.sys.systemTypes[27](rs);
        ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
        EXPECT_FLOAT_EQ(rs.sys.rsvvtd.r(1), 1.0f);
        EXPECT_FLOAT_EQ(rs.sys.rsvvtd.r(2), 1.0f);
    }
    float sd(int w) { return rs.sys.systd.r(w); }
};

TEST_F(Resvvt, InstalledForItsTypeCode) { EXPECT_EQ(rs.sys.systemTypes[27], &RESVVT); }

TEST_F(Resvvt, SharesFollowTheLoadToCapacityRatios) {
    // Capacities of the demand pass: cooling 1.08 x 1000 x (75 - 55) =
    // 21600, heating 1.08 x 1000 x (75 - 105) = -32400. Zone 1 (L = 24940)
    // extracts 0.8 of its cooling capacity, zone 2 (L = 580) 0.2 of its
    // heating capacity: cooling share 0.8, heating share 0.2, THEAT = TSHI.
    load(1, 24940.0f);
    load(2, 580.0f);
    EXPECT_NEAR(thermostat(24940, 100, 21600, 76, 1), 0.8 * 21600, 0.5);
    EXPECT_NEAR(thermostat(580, 100, -32400, 70, 1), 0.2 * -32400, 0.5);
    run();
    // The final pass grants each zone its share of the capacity.
    EXPECT_NEAR(E(1, zisw::kQCAvl) / 21600.0f, 0.8f, 1e-4f);
    EXPECT_NEAR(E(2, zisw::kQHAvl) / -32400.0f, 0.2f, 1e-4f);
    EXPECT_NEAR(sd(systd::kTHeat), 105.0f, 1e-3f);
    // Each part's coil load is its zones' extraction over the part's share
    // of the hour (within the vapour term of the enthalpies, 0.444 W / 0.24).
    const float qz1 = E(1, zisw::kQExt), qz2 = E(2, zisw::kQExt);
    EXPECT_GT(qz1, 0.0f);
    EXPECT_LT(qz2, 0.0f);
    EXPECT_NEAR(sd(systd::kQCCoil), qz1, 0.03f * qz1);
    EXPECT_NEAR(sd(systd::kQHCoil), qz2, 0.03f * -qz2);
}

TEST_F(Resvvt, CoolingZonesOnlyGiveTheWholeHourToCooling) {
    load(1, 24940.0f);
    load(2, 24940.0f);
    run();
    for (int k = 1; k <= 2; ++k) {
        EXPECT_NEAR(E(k, zisw::kQCAvl), 21600.0f, 0.5f) << k;  // share 1
        EXPECT_FLOAT_EQ(E(k, zisw::kQHAvl), 0.0f) << k;       // share 0
    }
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    EXPECT_GT(sd(systd::kQCCoil), 0.0f);
}

TEST_F(Resvvt, ZonesAskingMoreThanTheUnitMovesShareIt) {
    // Each zone asks 17280 / (1.08 x (75.8 - 55)) = 769 cfm; the unit moves
    // 1000: ratio 0.65, each zone is granted 500 cfm: 1.08 x 500 x 20.
    setS(74, 1000.0f);
    load(1, 24940.0f);
    load(2, 24940.0f);
    run();
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(E(k, zisw::kQCAvl), 10800.0f, 1.0f) << k;
    EXPECT_LE(sd(systd::kCfms), 1000.02f);
}

TEST_F(Resvvt, SupplementalHeatWithSpareAirTakesTheHighestNeed) {
    // Air-source heat pump of 21600 with 30000 supplemental: the heat pump
    // alone reaches THP = 75 + 21600 / 1080 = 95, the supplement TSHI = 105
    // (HEAT-SET-T). Zone 1 (L = -16000) is not held at THP (it would float
    // to 56 < 70 - 1 - 1): supplemental heat on. Both heating zones solved at
    // TSHI ask F = ER / (1.08 (TZMEAN - 105)); with 3000 cfm to spare each
    // may take min(CFMZ, R x F), and THEAT is the highest TZMEAN - ER /
    // (1.08 f), not above TSHI.
    setSI(airrec::sys::kHeatSource, 4);
    setS(214, -21600.0f);
    setS(219, -30000.0f);
    setS(221, 40.0f);
    setS(222, 70.0f);
    setS(74, 3000.0f);
    load(1, -16000.0f);
    load(2, 580.0f);
    const double er1 = thermostat(-16000, 100, kC * 1000 * (75 - 95), 70, 1);
    EXPECT_NEAR(er1, -21600.0, 0.5);
    EXPECT_LT((-16000 - er1) / 100, 68.0);
    double need = 0.0, f[2], er[2], tzm[2];
    const double L[2] = {-16000, 580};
    double dh = 0.0;
    for (int k = 0; k < 2; ++k) {
        er[k] = thermostat(L[k], 100, kC * 1000 * (75 - 105), 70, 1);
        tzm[k] = (75 + (L[k] - er[k]) / 100) * 0.5;
        f[k] = std::min(er[k] / (kC * (tzm[k] - 105)), 1000.0);
        dh += f[k];
    }
    const double rh = 3000 / dh;
    EXPECT_GE(rh, 1.0);
    for (int k = 0; k < 2; ++k) need = std::max(need, tzm[k] - er[k] / (kC * std::max(std::min(1000.0, rh * f[k]), 1.0)));
    run();
    EXPECT_NEAR(sd(systd::kTSHi), 105.0f, 1e-3f);
    EXPECT_NEAR(rs.sys.rsvvtd.r(4), 95.0f, 1e-3f);
    EXPECT_LT(need, 105.0);
    EXPECT_NEAR(sd(systd::kTHeat), need, 0.02);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
}

TEST_F(Resvvt, WithoutHeatSetTheHeatingSupplyReachesMaxSupply) {
    // A heating hour (zone 1 L = -16000, zone 2 L = 580). The heating
    // supply cap is HEAT-SET-T (word 44); a system without one heats up to
    // MAX-SUPPLY-T (word 43). Heating capacity 1e6 Btu/h over 2000 cfm would
    // reach far above either, so TSHI is the cap itself.
    struct Case {
        float heatSet, maxSupply, tshi;
    };
    for (const Case& k : {Case{105, 0, 105}, Case{0, 105, 105}, Case{0, 110, 110}, Case{95, 120, 95}}) {
        setS(44, k.heatSet);
        setS(43, k.maxSupply);
        load(1, -16000.0f);
        load(2, 580.0f);
        for (int z = 1; z <= 2; ++z) setE(z, zisw::kT, 75.0f);
        run();
        EXPECT_NEAR(sd(systd::kTSHi), k.tshi, 1e-3f) << k.heatSet << " " << k.maxSupply;
        EXPECT_LT(sd(systd::kQHCoil), -1000.0f) << k.heatSet << " " << k.maxSupply;
    }
}

TEST_F(Resvvt, TheHeatPumpTakesTheHeatingPartsEnteringAir) {
    // The hour of SharesFollowTheLoadToCapacityRatios on an air-source heat
    // pump whose capacity factor is 0.01 x its entering temperature: the
    // heating part's coil takes zone 2's return air (its hour mean, no
    // outside air, no fan heat), the cooling part's zone 1's, some 6 F
    // warmer. The heat pump must see the heating part's.
    setSI(airrec::sys::kHeatSource, 4);
    setS(221, -100.0f);
    setSI(engine::hp::sysw::kHeatCapFt, linearCurve(kFree, 0.0f, 0.01f));
    load(1, 24940.0f);
    load(2, 580.0f);
    run();
    const float tHeat = 0.5f * (E(2, 1) + E(2, 2)), tCool = 0.5f * (E(1, 1) + E(1, 2));
    ASSERT_GT(tCool - tHeat, 2.0f);
    EXPECT_LT(sd(systd::kQHCoil), -1.0f);
    EXPECT_NEAR(rs.sys.systd.r(engine::hp::systd::kHPCapFt), 0.01f * tHeat, 0.0005f);
    // The cooling part's mixed air is still the hour's last coil air.
    EXPECT_NEAR(sd(systd::kTMix), tCool, 0.05f);
}

// One hour of the fixture on its own run state, for the comparisons of two
// hours that differ in one input.
struct OneHour : Resvvt {
    void TestBody() override {}
    void start() { SetUp(); }
    using Resvvt::load;
    using Resvvt::run;
    using Resvvt::sd;
    using Resvvt::setS;
    using Resvvt::setSI;
    using Frame::rs;
};

TEST_F(Resvvt, CrankcaseHeatBySharesOfTheHour) {
    // An air-source heat pump with a 0.1 kW crankcase heater counted at any
    // outdoor temperature. The heater's part of each use is the difference
    // between the hour with it and the hour without (all else equal): P =
    // 0.1 x (1 - R), R = cooling share x PLRc x FANFRc + heating share x
    // HPPLR x FANFRh (the fan never cycles here: FANFR = 1). It goes to
    // cooling in a cooling hour, to cooling and heating by the shares in a
    // shared hour, half to each in an hour without demand.
    struct Case {
        const char* name;
        float l1, l2, cs, hs;
    };
    for (const Case& k : {Case{"cooling", 24940, 24940, 1, 0}, Case{"shared", 24940, 580, 0.8f, 0.2f},
                          Case{"idle", 7300, 7300, 0, 0}}) {
        float cool[2], heat[2], plrc = 0, hpplr = 0;
        for (int with = 0; with < 2; ++with) {
            OneHour h;
            h.start();
            h.setSI(airrec::sys::kHeatSource, 4);
            h.setS(221, -100.0f);
            h.setS(237, 200.0f);
            h.setS(209, with ? 0.1f : 0.0f);
            h.load(1, k.l1);
            h.load(2, k.l2);
            h.run();
            cool[with] = h.sd(47);
            heat[with] = h.sd(systd::kElecH);
            plrc = h.rs.sys.miscd.r(D::miscw::kCoolPlr);
            hpplr = h.sd(D::systd::kHpPlr);
            if (k.cs > 0) {
                EXPECT_GT(plrc, 0.0f) << k.name;
            }
            if (k.hs > 0) {
                EXPECT_GT(hpplr, 0.0f) << k.name;
            }
        }
        const double r = k.cs * plrc + k.hs * hpplr;
        const double p = 0.1 * std::clamp(1.0 - r, 0.0, 1.0);
        const double toCool = k.cs + k.hs > 0 ? p * k.cs / (k.cs + k.hs) : 0.5 * p;
        EXPECT_GT(p, 0.05) << k.name;
        EXPECT_NEAR(cool[1] - cool[0], toCool, 1e-5) << k.name;
        EXPECT_NEAR(heat[1] - heat[0], p - toCool, 1e-5) << k.name;
    }
}

TEST_F(Resvvt, TheUnitsInputIsMeteredForItsShareOfTheHour) {
    // The shared hour of SharesFollowTheLoadToCapacityRatios (cooling share
    // 0.8, heating share 0.2) on an air-source heat pump of 2,000 Btu/h,
    // too small for the heating part, with supplemental heat: every kW the
    // unit adds to its electric input (system word 423) is on the electric
    // meter, and the supplemental heat only for the heating share. The
    // furnace (50,000 Btu/h, heat input ratio 1.25, no part-load curve, no
    // pilot) burns 62,500 Btu/h while it runs: 12,500 Btu for the share.
    constexpr std::int32_t kElecMeter = 30000, kFuelMeter = 30400;
    for (int supp : {1, 2}) {
        OneHour h;
        h.start();
        h.setSI(airrec::sys::kHeatSource, 4);
        h.setS(221, -100.0f);
        h.setS(222, 100.0f);
        h.setS(214, -2000.0f);
        h.setSI(220, supp);
        h.setS(219, -50000.0f);
        h.setS(228, 1.25f);
        h.setS(308, 0.1f);
        for (int w : {372, 373, 374, 375, 376, 378}) h.setSI(w, kElecMeter);
        h.setSI(384, kFuelMeter);
        h.load(1, 24940.0f);
        h.load(2, 580.0f);
        h.run();
        auto& a = h.rs.aa;
        double metered = 0.0, fuel = 0.0;
        for (int w = 124; w <= 141; ++w) {
            metered += a.r(kElecMeter + w);
            fuel += a.r(kFuelMeter + w);
        }
        EXPECT_GT(a.r(kSystem + 423), 0.005f) << supp;
        EXPECT_NEAR(metered, a.r(kSystem + 423), 1e-4) << supp;
        const double qsupp = -h.sd(engine::hp::systd::kQSupp);  // the share's supplemental heat, Btu
        EXPECT_GT(qsupp, 100.0) << supp;
        if (supp == 1) {
            EXPECT_NEAR(a.r(kElecMeter + 133), qsupp * kBtuToKw, 1e-4) << "supplemental electric";
            EXPECT_FLOAT_EQ(fuel, 0.0);
        } else {
            EXPECT_NEAR(a.r(kFuelMeter + 133), 0.2 * 62500.0, 1.0) << "furnace fuel";
            EXPECT_NEAR(fuel, h.sd(systd::kFuelH), 1.0);
        }
    }
}

TEST_F(Resvvt, NoDemandRunsTheFanOffHour) {
    // Both zones in their dead bands (L = 7300 -> 73 F): no zone asks air.
    load(1, 7300.0f);
    load(2, 7300.0f);
    run();
    EXPECT_FLOAT_EQ(sd(systd::kFanOn), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
}

TEST_F(Resvvt, FanOffHourGivesTheZonesNoAir) {
    // The zones ask for cooling, but the fan schedule has the fan off: both
    // shares 0, no capacity reaches the zones.
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    load(1, 24940.0f);
    load(2, 24940.0f);
    run();
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(E(k, zisw::kQCAvl), 0.0f) << k;
        EXPECT_FLOAT_EQ(E(k, zisw::kQHAvl), 0.0f) << k;
    }
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
}

}  // namespace
}  // namespace frametest
