// The deck temperature control and the single-duct fan and coil loads on
// hand-built systems. Expected values are worked by hand from the model's
// formulas (written out in each test) or from energy and moisture balances
// of the hour.
#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

namespace D = engine::deck;

constexpr float kC1 = 1.08f;

class Deck : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(D::miscw::kCons2, 4774.5f);
        rs.sys.miscd.setR(D::miscw::kCons3, 1.0f);
        rs.sys.miscd.setR(D::miscw::kMassFactor, 4.5f);
        rs.sim.weath.setR(wth::kHumidity, 0.006f);
        rs.sim.weath.setR(wth::kWetBulb, 44.0f);
        twoZones(5);
    }
    // One deck type `type`, two conditioned zones at 75 F (set points 70 and
    // 76, half range 1), 1000 cfm each of variable volume (0.5), conductance
    // 100 and no load; minimum supply 55, neutral = return (no outside air,
    // no fans), cooling capacity large.
    void twoZones(int type, int n = 2) {
        system(type, n);
        auto& sd = rs.sys.systd;
        sd.setR(D::systd::kAvHtg, 1.0f);
        sd.setR(D::systd::kAvClg, 1.0f);
        sd.setR(D::systd::kAvPre, 1.0f);
        rs.sys.dsystd.setR(D::dsystd::kToa, 50.0f);
        rs.sys.dsystd.setR(D::dsystd::kWoa, 0.006f);
        rs.sys.dsystd.setR(D::dsystd::kTecon, 199.0f);
        setS(49, 55.0f);    // MIN-SUPPLY-T
        setS(50, 58.0f);    // COOL-SET-T
        setS(71, 65.0f);    // COOL-MAX-RESET-T
        setS(72, 80.0f);    // HEAT-MIN-RESET-T
        setS(44, 105.0f);   // HEAT-SET-T
        setS(74, 2000.0f);
        setS(110, 1.0f);
        setS(195, 1.0e6f);
        setS(200, 1.0e6f);
        setS(894, 100.0f);
        setSI(54, 1);
        setSI(48, 0);
        for (int k = 1; k <= n; ++k) {
            setE(k, zisw::kT, 75.0f);
            setE(k, D::zisw::kPrev1, 75.0f);
            setE(k, D::zisw::kPrev2, 75.0f);
            setE(k, D::zisw::kCfmZ, 1000.0f);
            setE(k, D::zisw::kFlowRatio, 0.5f);
            setE(k, D::zisw::kHeatFlow, 1000.0f);
            setE(k, D::zisw::kHotFraction, 0.3f);
            setE(k, D::zisw::kColdFraction, 1.0f);
            setE(k, D::zisw::kHeatSet, 70.0f);
            setE(k, D::zisw::kCoolSet, 76.0f);
            setZ(k, D::zonew::kHalfRange, 1.0f);
            setZ(k, zonew::kCond0, 100.0f);
            setZI(k, D::zonew::kCoolSearch, 1);
            setZI(k, D::zonew::kHeatSearch, 1);
        }
    }
    // Load term of zone k's balance: with only the conductance G = 100 the
    // zone floats at L / G.
    void load(int k, float l) { setE(k, zisw::kLoad, l); }
    float sd(int w) { return rs.sys.systd.r(w); }
};

// ---- The zone balance of the searches ---------------------------------------

TEST_F(Deck, ZoneBalanceIsLoadAndConductance) {
    load(1, 7000.0f);
    setZ(1, zonew::kRefT, 2.0f);
    current(1);
    float L = 0, G = 0;
    deckZoneBalance(rs, L, G);
    // G0 = conductance 100; L = load + G x reference temperature = 7200.
    EXPECT_FLOAT_EQ(G, 100.0f);
    EXPECT_FLOAT_EQ(L, 7200.0f);
    EXPECT_FLOAT_EQ(E(1, zisw::kLights0), 0.0f);  // no history word moved
}

// ---- Cooling codes ------------------------------------------------------------

TEST_F(Deck, CoolingCodes) {
    // TSLO = MIN-SUPPLY-T = 55 (the mixed air 75 lies above it, capacity is
    // ample); neutral 75.
    struct Case {
        int code;
        float set, expect;
    } cases[] = {{0, 58.0f, 0.0f}, {1, 58.0f, 58.0f}, {1, 50.0f, 55.0f}, {6, 0.0f, 57.0f},
                 {4, 0.0f, 58.0f}, {5, 0.0f, 58.0f}, {7, 0.0f, 58.0f}};
    for (const auto& cs : cases) {
        hour();
        rs.sys.systd.setR(D::systd::kAvHtg, 1.0f);
        rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
        setSI(54, cs.code);
        setS(50, cs.set);
        setSI(53, kFree + 500);
        schedules[kFree + 500] = 57.0f;
        // Reset schedule: 54 at 30 F outdoors, 62 at 70 F; 58 at 50 F.
        setSI(52, kFree + 600);
        aa.setI(kFree + 600, kFree + 620);
        const float set[10] = {70.0f, 30.0f, 54.0f, 62.0f, 1.0f, 24.0f, 70.0f, 30.0f, 54.0f, 62.0f};
        for (int k = 0; k < 10; ++k) aa.setR(kFree + 621 + k, set[k]);
        DKTEMP(rs);
        EXPECT_NEAR(sd(systd::kTSup), cs.expect, 1e-3f) << cs.code << " " << cs.set;
        EXPECT_NEAR(sd(systd::kTSLo), 55.0f, 1e-3f);
        EXPECT_NEAR(sd(D::systd::kTNeut), 75.0f, 1e-3f);
    }
}

TEST_F(Deck, BothDecksOffChangeNothing) {
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    rs.sys.ddsdat.setR(D::ddsdat::kHotDeckFan, 0.0f);
    rs.sys.systd.setR(systd::kTSup, 61.0f);
    rs.sys.systd.setR(systd::kTHeat, 99.0f);
    DKTEMP(rs);
    EXPECT_FLOAT_EQ(sd(systd::kTSup), 61.0f);
    EXPECT_FLOAT_EQ(sd(systd::kTHeat), 99.0f);
    EXPECT_FLOAT_EQ(S(960), 0.0f);
}

// ---- Warmest-zone search ------------------------------------------------------

class Search : public Deck {
protected:
    void SetUp() override {
        Deck::SetUp();
        setSI(54, 2);
    }
};

TEST_F(Search, ZoneThatCannotBeHeldEndsTheSearch) {
    // Word 70 = 0: F = 1000, Fc = C = 500; Q1 = (75 - 55) x 1000 x 1.08 =
    // 21600, G1 = 540. Zone 2 with L = 40000: T1 = (540 x 75 + 40000 -
    // 21600) / 640 = 92.0 >= R + h = 77: TSUP = TSUPMIN = 55 and the zone
    // that set it is zone 2 even though zone 1 comes first.
    load(1, 7000.0f);
    load(2, 40000.0f);
    DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 55.0f, 1e-4f);
    EXPECT_EQ(rs.sys.ddsdat.i(D::ddsdat::kCoolZone), entry(2));
    EXPECT_FLOAT_EQ(sd(D::systd::kCoolExtreme), 1.0f);
}

TEST_F(Search, FirstZoneThatCannotBeHeldWins) {
    load(1, 40000.0f);
    load(2, 7000.0f);
    DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 55.0f, 1e-4f);
    EXPECT_EQ(rs.sys.ddsdat.i(D::ddsdat::kCoolZone), entry(1));
}

TEST_F(Search, ZonesBelowTheirBandsGiveTheCappedNeutral) {
    // L = 7000 in both: T1 = (40500 + 7000 - 21600) / 640 = 40.5; Q1 =
    // 21600 - 540 x 34.53 = 2953; T0 = (270 x 75 + 7000) / 370 = 73.65, Q0 =
    // -364.9; the line meets the balance below Q0, so Q* = Q0 and T* = 73.65:
    // r = (73.65 - 76) / 1 -> -1: TSUP = neutral 75, capped at 65.
    load(1, 7000.0f);
    load(2, 7000.0f);
    DKTEMP(rs);
    EXPECT_FLOAT_EQ(sd(D::systd::kCoolExtreme), -1.0f);
    EXPECT_NEAR(sd(systd::kTSup), 65.0f, 1e-4f);
    setS(71, 80.0f);
    hour();
    rs.sys.systd.setR(D::systd::kAvHtg, 1.0f);
    rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
    DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 75.0f, 1e-3f);
}

TEST_F(Search, ZoneInItsBandInterpolates) {
    // Zone 2 alone takes part. Its balance with L = 19300: T1 = (40500 +
    // 19300 - 21600) / 640 = 59.69; Q1' = 21600 - 540 x 15.31 = 13331.25;
    // T0 = (20250 + 19300) / 370 = 106.89, Q0' = 270 x 31.89 = 8611.5; s =
    // (Q1' - Q0') / 2 = 2359.9; Q* = (100 x ((Q1' + Q0') / 2 - 76 s) + 19300
    // s) / (100 + s) = 10971.4 (inside), T* = 83.29 -> r = 1 (clipped).
    // A smaller load of 14000 gives T1 = 51.4, Q1' = 21600 - 540 x 23.6 =
    // 8850; T0 = 92.57, Q0' = 270 x 17.57 = 4743.9; s = 2053.05; Q* =
    // (100 x (6796.95 - 156031.8) + 14000 x 2053.05) / 2153.05 = 6418.6;
    // T* = (14000 - 6418.6) / 100 = 75.81; r = -0.19: TSUP = (130 - 20 x
    // -0.19) / 2 = 66.9, then capped at 65 -- so lift the cap.
    setS(71, 80.0f);
    setZI(1, D::zonew::kCoolSearch, 0);
    load(2, 14000.0f);
    DKTEMP(rs);
    const double L = 14000, G = 100, c1 = kC1;
    const double Q1 = 20 * 1000 * c1, G1 = 540, Q0 = 0, G0 = 270;
    const double T1 = (G1 * 75 + L - Q1) / (G1 + G), q1 = Q1 - G1 * (75 - T1);
    const double T0 = (G0 * 75 + L - Q0) / (G + G0), q0 = Q0 - G0 * (75 - T0);
    const double s = (q1 - q0) / 2, q = (G * ((q1 + q0) / 2 - s * 76) + L * s) / (G + s);
    const double r = ((L - q) / G - 76) / 1;
    EXPECT_NEAR(r, -0.19, 0.01);
    EXPECT_NEAR(sd(D::systd::kCoolExtreme), r, 1e-3);
    EXPECT_NEAR(sd(systd::kTSup), ((75 + 55) - (75 - 55) * r) * 0.5, 1e-2);
    EXPECT_EQ(rs.sys.ddsdat.i(D::ddsdat::kCoolZone), entry(2));
}

// ---- Humidity override -------------------------------------------------------

TEST_F(Deck, HumidityOverrideOnlyStrictlyBelow99) {
    // A large latent load (60000 per zone) makes the needed supply humidity
    // far below what the coil gives at its limit: TSCTL = TSLO = 55, and the
    // constant set point 58 is overridden down to 55 -- at 98.9 % only.
    setS(202, 0.1f);
    setS(80, 2000.0f);
    setZ(1, zonew::kLatent, 60000.0f);
    setZ(2, zonew::kLatent, 60000.0f);
    const struct {
        float rh, tsup;
    } cases[] = {{98.9f, 55.0f}, {99.0f, 58.0f}, {0.0f, 58.0f}};
    for (const auto& cs : cases) {
        hour();
        rs.sys.systd.setR(D::systd::kAvHtg, 1.0f);
        rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
        setS(55, cs.rh);
        DKTEMP(rs);
        EXPECT_NEAR(sd(systd::kTSup), cs.tsup, 1e-3f) << cs.rh;
        if (cs.rh == 98.9f) {
            EXPECT_NEAR(sd(D::systd::kTSCtl), 55.0f, 1e-3f);
        }
    }
}

// ---- Fan limit ---------------------------------------------------------------

TEST_F(Deck, DemandAboveFanLimitRepeatsTheFlowPassOnce) {
    // Both zones on the cooling side (80 > 76 + 1): f = 1, so the first pass
    // asks CFMZ each. Limit 1000 cfm. Demand 1500: FLOWR = 1000 / 1500 =
    // 0.667 < 0.98, the pass repeats: each zone 0.5 x 0.667 x 750 + (750 -
    // 250) x 0.667 = 583.3 (word 314). Demand 1010: FLOWR = 0.990, no repeat:
    // 505 each.
    setSI(923, 1);
    setS(74, 1000.0f);
    struct Case {
        float cfmz, flowr, zone;
    } cases[] = {{750.0f, 1000.0f / 1500.0f, 583.333f}, {505.0f, 1000.0f / 1010.0f, 505.0f}};
    for (const auto& cs : cases) {
        hour();
        rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
        for (int k = 1; k <= 2; ++k) {
            setE(k, zisw::kT, 80.0f);
            setE(k, D::zisw::kCfmZ, cs.cfmz);
        }
        DKTEMP(rs);
        EXPECT_NEAR(sd(systd::kFlowRatio), cs.flowr, 1e-4f);
        EXPECT_NEAR(E(1, D::zisw::kTotalSupply), cs.zone, 0.01f);
        EXPECT_NEAR(S(960), 2.0f * cs.zone, 0.02f);  // CFMC
    }
}

// ---- Return plenum trend ------------------------------------------------------

TEST_F(Deck, PlenumTrendIsCutToFive) {
    // Two zones at 85 return to one plenum zone (entry 3) at 80 that rose
    // 8 degrees in the last step (72 -> 80, the step before 71 -> 72): the
    // return (85) is warmer than the plenum, so the trend is kept within
    // [0, 5]: +8 -> +5, plenum 85. A falling plenum (88 -> 80) gives 0.
    twoZones(5, 3);
    rs.sys.ptrsys.setI(ptrsys::kSystemZones, 2);
    setE(1, zisw::kT, 85.0f);
    setE(2, zisw::kT, 85.0f);
    setSI(sysw::kReturnPath, 2);
    setSI(11, 1);
    setSI(17, entry(3));
    setS(774, 1.0f);
    setS(776, 1.0f);
    setS(924, 55.0f);
    setZI(3, zonew::kType, 3);
    setZ(3, D::zonew::kPlenumShare, 1.0f);
    struct Case {
        float prev1, prev2, trend, plenum;
    } cases[] = {{72.0f, 71.0f, 5.0f, 85.0f}, {88.0f, 89.0f, 0.0f, 80.0f}};
    for (const auto& cs : cases) {
        hour();
        setE(3, zisw::kT, 80.0f);
        setE(3, D::zisw::kPrev1, cs.prev1);
        setE(3, D::zisw::kPrev2, cs.prev2);
        DKTEMP(rs);
        EXPECT_NEAR(rs.sys.miscd.r(D::miscw::kPlenumTrend), cs.trend, 1e-4f);
        EXPECT_NEAR(rs.sys.fzzz3.r(D::fzzz3::kPlenumT), cs.plenum, 1e-3f);
        EXPECT_NEAR(sd(systd::kTRet), cs.plenum, 1e-3f);
    }
}

// ---- Two decks ---------------------------------------------------------------

TEST_F(Deck, OneFanTwoDecksWithoutHeatingCarryMixedAir) {
    // Deck code 1, no heating coil: THEAT = max(min(TSUP, FZZZ3 w5), FZZZ3
    // w6). With 20 % minimum and a full economizer, w5 = 0.8 x 75 + 0.2 x
    // 50 = 70 and w6 = 50 (all outside air).
    twoZones(3);
    setSI(sysw::kDualDeck, 1);
    setS(74, 2600.0f);  // the two decks' flow: 2 x (1000 cold + 300 hot)
    setS(76, 0.2f);
    setS(78, 1.0f);
    setS(83, 1.0f);
    setSI(48, 1);
    rs.sys.systd.setR(systd::kHeatOn, 0.0f);
    for (float set : {58.0f, 80.0f, 45.0f}) {
        hour();
        rs.sys.systd.setR(systd::kHeatOn, 0.0f);
        rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
        setS(50, set);
        DKTEMP(rs);
        const float w5 = rs.sys.fzzz3.r(D::fzzz3::kMixHi), w6 = rs.sys.fzzz3.r(D::fzzz3::kMixLo);
        EXPECT_NEAR(w5, 70.0f, 1e-3f);
        EXPECT_NEAR(w6, 50.0f, 1e-3f);
        const float tsup = sd(systd::kTSup);
        EXPECT_NEAR(tsup, std::min(std::max(set, 50.0f), 70.0f), 1e-3f) << set;
        EXPECT_NEAR(sd(systd::kTHeat), std::max(std::min(tsup, w5), w6), 1e-3f) << set;
    }
}

TEST_F(Deck, SeparateHotDeckFanHeatsTheReturnAirNotTheMixedAir) {
    // Deck code 2: the hot-deck fan draws return air only, so the hot deck
    // never leaves cooler than the return it draws. 20 % minimum outside air
    // at 50 F mixes the cold deck's air to 0.8 x 75 + 0.2 x 50 = 70 F; no fan
    // heat and no heating capacity, so the hot deck at a fixed 60 F set point
    // is held at its entering air, the 75 F return (not the 70 F mixed air,
    // which would cool the hot deck 5 F with a coil that only heats).
    twoZones(4);
    setSI(sysw::kDualDeck, 2);
    setS(74, 2000.0f);
    setS(92, 2000.0f);
    setS(139, 1.0f);
    setS(76, 0.2f);
    setS(44, 60.0f);
    setSI(48, 1);
    hour();
    rs.sys.ddsdat.setR(D::ddsdat::kHotDeckFan, 1.0f);
    DKTEMP(rs);
    EXPECT_NEAR(rs.sys.fzzz3.r(D::fzzz3::kMixHi), 70.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kTHeat), 75.0f, 1e-3f);
}

// ---- Coldest-zone search ------------------------------------------------------

class HeatSearch : public Deck {
protected:
    void SetUp() override {
        Deck::SetUp();
        setSI(48, 2);
        setS(214, -100000.0f);
    }
};

TEST_F(HeatSearch, ZoneThatCannotBeHeldTakesTheWarmest) {
    // TSHI = THIN - w78 / (CFMH x 1.08) = 75 + 100000 / 1080 = 167.6, held
    // to max(THIN, HEAT-SET-T 105, w5) = 105. Zone 1 at 75 with a strong
    // loss (L = -50000): Fh = 1000, G1 = 540, Q1 = (75 - 105) x 1000 x
    // 1.08 = -32400; T1 = (40500 - 50000 + 32400) / 640 = 35.8 <= R - h =
    // 69: THEAT = 105.
    load(1, -50000.0f);
    load(2, 7500.0f);
    DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSHi), 105.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kTHeat), 105.0f, 1e-3f);
    EXPECT_EQ(rs.sys.ddsdat.i(D::ddsdat::kHeatZone), entry(1));
    EXPECT_FLOAT_EQ(sd(D::systd::kHeatExtreme), -1.0f);
}

TEST_F(HeatSearch, WarmZonesGiveNeutralHeldToTheMinimumReset) {
    // Both zones float warm (L = 9000 -> 90 F): every ratio +1, THEAT = the
    // neutral 75 at the zones, raised to HEAT-MIN-RESET-T 80.
    load(1, 9000.0f);
    load(2, 9000.0f);
    DKTEMP(rs);
    EXPECT_FLOAT_EQ(sd(D::systd::kHeatExtreme), 1.0f);
    EXPECT_NEAR(sd(systd::kTHeat), 80.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kTSup), 58.0f, 1e-3f);  // the cooling deck is untouched
}

TEST_F(HeatSearch, PiuChangeoverHeatsThroughTheColdDuct) {
    // PIU type with zone-demand cooling and heating; both zones lose heat
    // (L = -20000). The cooling search ends at -1 (the neutral supply), so
    // the heating search runs as the single-duct case. At the warmest
    // supply (105) each zone would float to T1 = (540 x 75 - 20000 + 32400)
    // / 640 = 82.7, above Tt = 76 - 1 / 2 = 75.5: the supply that brings it
    // to Tt is Tz = 75 - Q1 / (1000 x 1.08) with Q1 = L - Tt x (G + G1) +
    // G1 x TZONE = -20000 - 48320 + 40500 = -27820: Tz = 100.76. The search
    // ratio (-0.95) asks for more (104.3), so the limit holds, and TSUP
    // follows THEAT through the cold duct.
    twoZones(23);
    setSI(54, 2);
    setSI(48, 2);
    setS(214, -100000.0f);
    setS(895, 1.0f);
    setS(778, 2000.0f);
    rs.sys.systd.setR(D::systd::kAvHtg, 1.0f);
    rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
    load(1, -20000.0f);
    load(2, -20000.0f);
    DKTEMP(rs);
    const double tz = 75.0 - (-20000.0 - 75.5 * 640.0 + 540.0 * 75.0) / (1000.0 * kC1);
    EXPECT_NEAR(tz, 100.76, 0.01);
    EXPECT_FLOAT_EQ(sd(D::systd::kCoolExtreme), -1.0f);
    EXPECT_GT(sd(D::systd::kHeatExtreme), -1.0f);
    EXPECT_NEAR(sd(systd::kTHeat), tz, 0.01);
    EXPECT_NEAR(sd(systd::kTSup), tz, 0.01);
    // The same zones with a constant cooling deck: no changeover.
    setSI(54, 1);
    hour();
    rs.sys.systd.setR(D::systd::kAvHtg, 1.0f);
    rs.sys.systd.setR(D::systd::kAvClg, 1.0f);
    DKTEMP(rs);
    EXPECT_NEAR(sd(systd::kTSup), 58.0f, 1e-3f);
}

// ---- SDSF ----------------------------------------------------------------------

// One zone at 76 F served 1000 cfm at 55 F, lights to return 3000, latent
// 5000, 20 % fixed outside air at 90 F / 0.014, blow-through fan of 2 F.
class Sdsf : public Deck {
protected:
    void SetUp() override {
        Deck::SetUp();
        twoZones(5, 1);
        fixture();
    }
    void fixture() {
        auto& s = rs.sys.systd;
        hour();
        s.setR(D::systd::kAvHtg, 1.0f);
        s.setR(D::systd::kAvClg, 1.0f);
        s.setR(D::systd::kAvPre, 1.0f);
        rs.sys.dsystd.setR(D::dsystd::kToa, 90.0f);
        rs.sys.dsystd.setR(D::dsystd::kWoa, 0.014f);
        rs.sim.weath.setR(wth::kDryBulb, 90.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.014f);
        s.setR(systd::kCfms, 1000.0f);
        s.setR(systd::kCfmReturn, 1000.0f);
        s.setR(systd::kTRet, 76.0f);
        s.setR(systd::kTSup, 55.0f);
        s.setR(systd::kTSLo, 50.0f);
        s.setR(systd::kQRetSys, 3000.0f);
        s.setR(systd::kQLatSys, 5000.0f);
        setSI(sysw::kReturnPath, 1);
        setS(76, 0.2f);
        setS(74, 1000.0f);
        setS(100, 2.0f);
        setS(202, 0.1f);
        setS(80, 1000.0f);
        setS(773, 0.009f);
    }
    float tmix() { return sd(systd::kTMix); }
};

TEST_F(Sdsf, EnergyAndMoistureBalanceOfTheHour) {
    SDSF(rs);
    const double cfms = sd(systd::kCfms);
    EXPECT_NEAR(cfms, 1000.01, 1e-3);
    // Sensible: zone extraction 1.08 x 1000 x (76 - 55) + lights 3000 + fan
    // heat DTSFAN x 1.08 x CFMS + outside air 0.2 x 1.08 x CFMS x (90 -
    // return), the return 76 + 3000 / 1080 = 78.78.
    const double dts = rs.sys.miscd.r(D::miscw::kDtSFan);
    EXPECT_GE(dts, 0.0);  // the fan model's rise at this flow (2 F at ratio 1)
    const double tret = 76.0 + 3000.0 / (1000.0 * kC1);
    EXPECT_NEAR(sd(systd::kTRet), tret, 0.02);
    const double zone = kC1 * 1000.0 * (76.0 - 55.0);
    const double expect = zone + 3000.0 + dts * kC1 * cfms + 0.2 * kC1 * cfms * (90.0 - tret);
    const double coil = kC1 * cfms * (tmix() - sd(systd::kTSup));
    EXPECT_NEAR(coil, expect, 0.005 * expect);
    // The coil's total load is the enthalpy drop of the air.
    const double hm = 0.24 * tmix() + (0.444 * tmix() + 1061) * sd(systd::kWMix);
    const double hc = 0.24 * sd(systd::kTSup) + (0.444 * sd(systd::kTSup) + 1061) * sd(D::systd::kWCoil);
    EXPECT_NEAR(sd(D::systd::kQCoil), (hm - hc) * cfms * 4.5, 5.0);
    EXPECT_NEAR(sd(systd::kQCCoil), sd(D::systd::kQCoil), 1.0);
    // Latent: the zone's 5000 plus the outside air's 0.2 x CFMS x 4774.5 x
    // (0.014 - return humidity).
    const double wret = sd(D::systd::kWRet);
    const double latent = 5000.0 + 0.2 * cfms * 4774.5 * (0.014 - wret);
    EXPECT_NEAR(sd(D::systd::kQLatCoil), latent, 0.01 * latent);
    EXPECT_FLOAT_EQ(S(773), static_cast<float>(wret));
}

TEST_F(Sdsf, BypassFactorClips) {
    // Coil limit = TSLO = 50 (fan before the coil). Curves absent (1.0), no
    // part-load curve: B' = B, the apparatus dew point A = (50 - B x TMIX)
    // / (1 - B) with B = 0.99 for a product of 2 and 0.001 for 0.0001.
    for (const auto& cs : {std::pair{2.0f, 0.99f}, std::pair{0.0001f, 0.001f}}) {
        fixture();
        setS(202, cs.first);
        SDSF(rs);
        const float b = cs.second;
        const float adp = (50.0f - b * tmix()) / (1.0f - b);
        EXPECT_NEAR(sd(D::systd::kTAdp), adp, 1e-3f * std::fabs(adp) + 0.05f) << cs.first;
    }
}

TEST_F(Sdsf, TinyCoilLoadIsZero) {
    // 1 cfm cooled by 0.45 F: about 0.5 heat units -> no load at all.
    auto& s = rs.sys.systd;
    s.setR(systd::kCfms, 0.99f);
    s.setR(systd::kCfmReturn, 0.99f);
    setS(76, 0.0f);
    setS(100, 0.0f);
    s.setR(systd::kQRetSys, 0.0f);
    s.setR(systd::kQLatSys, 0.0f);
    s.setR(systd::kTSup, 75.55f);
    SDSF(rs);
    EXPECT_NEAR(tmix() - sd(systd::kTSup), 0.45f, 1e-3f);
    EXPECT_FLOAT_EQ(sd(D::systd::kQCoil), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
    EXPECT_FLOAT_EQ(sd(D::systd::kQLatCoil), 0.0f);
    // Ten times the flow is a real load.
    fixture();
    s.setR(systd::kCfms, 10.0f);
    s.setR(systd::kCfmReturn, 10.0f);
    setS(76, 0.0f);
    setS(100, 0.0f);
    s.setR(systd::kQRetSys, 0.0f);
    s.setR(systd::kQLatSys, 0.0f);
    s.setR(systd::kTSup, 75.55f);
    SDSF(rs);
    EXPECT_GT(sd(systd::kQCCoil), 1.0f);
}

class FanOff : public Sdsf {
protected:
    void SetUp() override {
        Sdsf::SetUp();
        rs.sys.systd.setR(systd::kFanOn, 0.0f);
        setSI(905, entry(1));
        rs.sim.weath.setR(wth::kHumidity, 0.004f);
        setS(773, 0.006f);
        rs.sys.systd.setR(systd::kCfmInfSys, 0.0f);
    }
    // Latent rise w93 = latent / (100 x 4774.5).
    void latent(float w93) { rs.sys.systd.setR(systd::kQLatSys, w93 * 100.0f * 4774.5f); }
    void item(int k, float thr, float flow) {
        setZ(1, D::zonew::kItemThreshold + k, thr);
        setZ(1, D::zonew::kItemFlow + k, flow);
        rs.sys.fzzz1.setR(32 + k, 1.0f);
    }
};

TEST_F(FanOff, ReturnHumidityFloatsUnderSaturation) {
    // a = 50 / 100 = 0.5: WRET = (0.5 x 0.004 + 0.006 + 0.002) / 1.5.
    rs.sys.systd.setR(systd::kCfmInfSys, 50.0f);
    latent(0.002f);
    SDSF(rs);
    EXPECT_NEAR(S(773), (0.5f * 0.004f + 0.006f + 0.002f) / 1.5f, 1e-6f);
    // A huge latent gain is capped at the control zone's saturation.
    latent(0.5f);
    SDSF(rs);
    EXPECT_NEAR(S(773), WFUNC(75.0f, 100.0f, 29.92f), 1e-6f);
    EXPECT_LT(S(773), 0.05f);
}

TEST_F(FanOff, MoistureItemsInListOrder) {
    // Without items WRET = (0.006 + 0.006) / 1 = 0.012. Item 1 (0.008, flow
    // 100 / 100 = 1) is exceeded: WRET = (0.012 + 0.008) / 2 = 0.010; item 2
    // (0.0095, 0.5) is exceeded: WRET = (0.012 + 0.008 + 0.00475) / 2.5 =
    // 0.0099; item 3 (0.011) is not: it stops there.
    latent(0.006f);
    setZI(1, D::zonew::kItemCount, 3);
    setS(773, 0.006f);
    item(1, 0.008f, 100.0f);
    item(2, 0.0095f, 50.0f);
    item(3, 0.011f, 100.0f);
    SDSF(rs);
    EXPECT_NEAR(S(773), 0.0099f, 1e-6f);
    EXPECT_NEAR(S(903), 1.5f, 1e-6f);
    EXPECT_NEAR(S(904), 0.01275f, 1e-6f);
    // Item 2 not exceeded (0.0105 > 0.010): the examination stops, even
    // though item 3 (0.005) would pull further.
    item(2, 0.0105f, 50.0f);
    item(3, 0.005f, 100.0f);
    setS(773, 0.006f);
    SDSF(rs);
    EXPECT_NEAR(S(773), 0.010f, 1e-6f);
    EXPECT_NEAR(S(903), 1.0f, 1e-6f);
    // A count beyond three items reads no fourth item.
    setZI(1, D::zonew::kItemCount, 7);
    item(2, 0.0095f, 50.0f);
    item(3, 0.005f, 100.0f);
    setS(773, 0.006f);
    SDSF(rs);
    EXPECT_NEAR(S(903), 2.5f, 1e-6f);
    // A word 905 that is not one of the system's zone records names no
    // control zone: no items, no floating humidity.
    setSI(905, entry(1) + 1);
    setS(773, 0.006f);
    SDSF(rs);
    EXPECT_FLOAT_EQ(S(773), 0.006f);
}

TEST_F(Sdsf, DuctGainRaisesTheFlowUpToTheFanLimit) {
    // Duct heat 10800 on 1000 cfm: 10 F, so the coil would have to leave at
    // 45 < TSLO - 0.5. The duct (UA 200, duct zone at 100 F) warms air
    // leaving at the limit 50 by (100 - 50) x (1 - exp(-200 / (1000 x
    // 1.08))); the zones keep their heat with Fn = (TRET - 55) x CFMS /
    // (TRET - (50 + rise)), capped at word 74 x word 110.
    twoZones(5, 2);
    rs.sys.ptrsys.setI(ptrsys::kSystemZones, 1);
    fixture();
    setS(sysw::kDuctUa, 200.0f);
    setSI(sysw::kDuctZone, entry(2));
    setE(2, zisw::kTZAvg, 100.0f);
    setS(946, 10800.0f);
    rs.sys.ddsdat.setR(D::ddsdat::kTSloAH, 50.0f);
    rs.sys.ddsdat.setR(D::ddsdat::kTShiAH, 120.0f);
    setSI(sysw::kReturnPath, 0);
    const double cfms = 1000.01, rise = 50.0 * (1.0 - std::exp(-200.0 / (cfms * kC1)));
    const double fn = (76.0 - 55.0) * cfms / (76.0 - (50.0 + rise));
    EXPECT_GT(fn, 1100.0);
    EXPECT_LT(fn, 1500.0);
    for (float cap : {1.1f, 1.5f}) {
        fixture();
        setSI(sysw::kReturnPath, 0);
        setS(110, cap);
        SDSF(rs);
        EXPECT_NEAR(sd(systd::kCfms), std::min(fn, 1000.0 * cap), 0.5) << cap;
        EXPECT_NEAR(sd(systd::kTSup), 50.0f, 1e-3f);  // the coil leaves at its limit
        EXPECT_LE(sd(systd::kCfms), 1000.0f * cap + 0.01f);
    }
}

}  // namespace
}  // namespace frametest
