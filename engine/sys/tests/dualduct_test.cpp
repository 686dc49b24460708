// The two-deck systems (DOUBLE, DDSF) on hand-built systems. Expected
// values are worked by hand from the model's formulas (written out in each
// test) or from the energy and moisture balances of the hour.
#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/dualduct.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

namespace D = engine::deck;
namespace U = engine::dual;

constexpr float kC1 = 1.08f;
constexpr double kMass = 4.5;

double hOf(double t, double w) { return 0.24 * t + (0.444 * t + 1061.0) * w; }

// ---- The mix of the two decks ---------------------------------------------------

TEST(DeckMix, DeliversTheExtractionFromTheDeckThatHelps) {
    // Zone at 75, decks at 105 and 55, minimum flows h = 100, c = 200:
    // their extraction is (100 x -30 + 200 x 20) x 1.08 = 1080.
    struct Case {
        const char* what;
        float qext, least, hmax, cmax;
        float hot, cold;  // expected flows
    } cases[] = {
        // Cooling need 10800: R = 9720 on the cold deck alone, 9720 / 21.6 = 450.
        {"cooling", 10800.0f, 0.0f, 1e6f, 1e6f, 100.0f, 650.0f},
        // Heating need -9720: R = -10800 on the hot deck, -10800 / -32.4 = 333.3.
        {"heating", -9720.0f, 0.0f, 1e6f, 1e6f, 433.333f, 200.0f},
        // Exactly the minimum flows' extraction: nothing added.
        {"none", 1080.0f, 0.0f, 1e6f, 1e6f, 100.0f, 200.0f},
        // Minimum total 600: the shortfall 300 mixed to 75, f = (105 - 75) /
        // (105 - 55) = 0.6 of it cold.
        {"least", 1080.0f, 600.0f, 1e6f, 1e6f, 220.0f, 380.0f},
        // The deck limits.
        {"limits", 10800.0f, 0.0f, 50.0f, 400.0f, 50.0f, 400.0f},
    };
    for (const auto& cs : cases) {
        const auto m = engine::deckMix(cs.qext, 75.0f, 105.0f, 55.0f, 100.0f, 200.0f, cs.least, cs.hmax, cs.cmax,
                                       1.0f, 1.0f, kC1);
        EXPECT_NEAR(m.hot, cs.hot, 1e-2f) << cs.what;
        EXPECT_NEAR(m.cold, cs.cold, 1e-2f) << cs.what;
        if (cs.hmax > 1e5f) {
            const double q = (m.hot * (75.0 - 105.0) + m.cold * (75.0 - 55.0)) * kC1;
            EXPECT_NEAR(q, cs.qext, 1e-3 * std::fabs(cs.qext)) << cs.what;
        }
    }
}

TEST(DeckMix, ShortfallSplitsHalfAndHalfWhenTheDecksCannotBracketTheZone) {
    // Equal deck temperatures, and a hot deck not warmer than the zone: the
    // shortfall 600 - 300 goes half to each deck.
    for (const auto& d : {std::pair{60.0f, 60.0f}, std::pair{74.0f, 55.0f}, std::pair{75.0f, 55.0f}}) {
        const float qext = (100.0f * (75.0f - d.first) + 200.0f * (75.0f - d.second)) * kC1;
        const auto m = engine::deckMix(qext, 75.0f, d.first, d.second, 100.0f, 200.0f, 600.0f, 1e6f, 1e6f, 1.0f,
                                       1.0f, kC1);
        EXPECT_NEAR(m.hot, 250.0f, 1e-2f) << d.first;
        EXPECT_NEAR(m.cold, 350.0f, 1e-2f) << d.first;
    }
}

TEST(DeckMix, FansOffGiveNoAir) {
    auto m = engine::deckMix(10000.0f, 75.0f, 105.0f, 55.0f, 100.0f, 200.0f, 600.0f, 1e6f, 1e6f, 0.0f, 1.0f, kC1);
    EXPECT_FLOAT_EQ(m.hot, 0.0f);
    EXPECT_GT(m.cold, 0.0f);
    m = engine::deckMix(10000.0f, 75.0f, 105.0f, 55.0f, 100.0f, 200.0f, 600.0f, 1e6f, 1e6f, 1.0f, 0.0f, kC1);
    EXPECT_FLOAT_EQ(m.cold, 0.0f);
}

// ---- Fixture ----------------------------------------------------------------------

class Dual : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(D::miscw::kCons2, 4774.5f);
        rs.sys.miscd.setR(D::miscw::kCons3, 1.0f);
        rs.sys.miscd.setR(D::miscw::kMassFactor, static_cast<float>(kMass));
        rs.sim.weath.setR(wth::kHumidity, 0.006f);
        rs.sim.weath.setR(wth::kWetBulb, 44.0f);
        zones(3, 2);
    }
    // A two-deck system of type `type` with n conditioned zones at 75 F (set
    // points 70 and 76, half range 1), 1000 cfm cold and 1000 cfm hot design
    // flow each, minimum positions 0.3 of either deck, conductance 100 and
    // no load; deck code 1; constant cold deck at 58 F.
    void zones(int type, int n, int decks = 1) {
        // The hour loop clears the hour's blocks at each system and hour.
        rs.sys.systd.clear();
        rs.sys.ddsdat.clear();
        rs.sys.zoned.clear();
        rs.sys.shp.clear();
        rs.sys.plantd.clear();
        system(type, n);
        hour();
        setSI(U::sysw::kDecks, decks);
        setS(49, 55.0f);
        setS(50, 58.0f);
        setS(71, 65.0f);
        setS(72, 80.0f);
        setS(44, 105.0f);
        setS(74, 4000.0f);
        setS(92, 4000.0f);
        setS(110, 1.0f);
        setS(139, 1.0f);
        setS(195, 1.0e6f);
        setS(200, 1.0e6f);
        setS(894, 100.0f);
        setSI(54, 1);
        setSI(48, 0);
        for (int k = 1; k <= n; ++k) {
            setE(k, zisw::kT, 75.0f);
            setE(k, U::zisw::kPrevT, 75.0f);
            setE(k, 3, 75.0f);
            setE(k, zisw::kCfmZ, 1000.0f);
            setE(k, zisw::kHeatFlow, 1000.0f);
            setE(k, U::zisw::kHotFraction, 0.3f);
            setE(k, U::zisw::kColdFraction, 0.3f);
            setE(k, zisw::kHeatSet, 70.0f);
            setE(k, zisw::kCoolSet, 76.0f);
            setZ(k, zonew::kHalfRange, 1.0f);
            setZ(k, zonew::kCond0, 100.0f);
            setZI(k, D::zonew::kCoolSearch, 1);
            setZI(k, D::zonew::kHeatSearch, 1);
        }
    }
    void load(int k, float l) { setE(k, zisw::kLoad, l); }
    float sd(int w) { return rs.sys.systd.r(w); }
    float dd(int w) { return rs.sys.ddsdat.r(w); }
    float zd(int w) { return rs.sys.zoned.r(w); }
};

// ---- DOUBLE ----------------------------------------------------------------------

TEST_F(Dual, BothFansOffOnlyTheBaseboardServesTheZone) {
    // Zone 2 loses heat (L = 5000 - 12000): it floats below its set point
    // and its thermostatic baseboard (electric, 20000 capacity) serves it.
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    rs.sys.ddsdat.setR(D::ddsdat::kHotDeckFan, 0.0f);
    load(1, 7500.0f);
    load(2, -12000.0f);
    setZ(2, zonew::kBaseboard, -20000.0f);
    setZI(2, zonew::kBaseboardControl, 1);
    setSI(U::sysw::kBaseboardSource, 1);
    setSI(sysw::kBaseboardFirst, 1);
    DOUBLE(rs);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(E(k, zisw::kQHAvl), 0.0f);
        EXPECT_FLOAT_EQ(E(k, zisw::kQCAvl), 0.0f);
    }
    EXPECT_FLOAT_EQ(sd(systd::kCfmHot), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kCfmCold), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
    EXPECT_FLOAT_EQ(S(sysw::kCoilFlow), 0.0f);
    EXPECT_FLOAT_EQ(S(sysw::kCoolCoilFlow), 0.0f);
    // The baseboard's heat is the zone's (last zone's ZONED) and is booked
    // as electric heat: ELECH = -QBB / 3412.97.
    const float qbb = zd(zoned::kQBB);
    EXPECT_LT(qbb, -100.0f);
    EXPECT_NEAR(sd(systd::kElecH), -qbb * kBtuToKw, 1e-4f);
    // No return air: TRET = 0 / (0 + 0.01).
    EXPECT_FLOAT_EQ(sd(systd::kCfmReturn), 0.0f);
}

TEST_F(Dual, ZoneMixDeliversItsExtraction) {
    // One zone needing cooling (load 15000), one needing heat (-15000): each
    // zone's flows deliver its extraction at its mean temperature.
    for (int which : {1, 2}) {
        zones(3, 1);
        // The coldest-zone search sets the hot deck (heating capacity ample).
        setSI(48, 2);
        setS(214, -100000.0f);
        load(1, which == 1 ? 15000.0f : -15000.0f);
        DOUBLE(rs);
        const double t = zd(zoned::kTZMean), th = sd(systd::kTHeat), tc = sd(systd::kTSup);
        const double h = zd(U::zoned::kHotFlow), c = zd(U::zoned::kColdFlow);
        const double qext = E(1, zisw::kQExt);
        EXPECT_GT(th, t) << which;
        EXPECT_LT(tc, t) << which;
        EXPECT_NEAR((h * (t - th) + c * (t - tc)) * kC1, qext, 1e-3 * std::fabs(qext)) << which;
        // Minimum positions 0.3 x 1000; extra air from one deck only.
        const double hmin = dd(U::ddsdat::kZoneHotMin), cmin = dd(U::ddsdat::kZoneColdMin);
        EXPECT_NEAR(hmin, 300.0, 1e-3);
        EXPECT_NEAR(cmin, 300.0, 1e-3);
        if (which == 1) {
            EXPECT_NEAR(h, hmin, 1e-3);
            EXPECT_GT(c, cmin + 1.0);
        } else {
            EXPECT_NEAR(c, cmin, 1e-3);
            EXPECT_GT(h, hmin + 1.0);
        }
        // The deck sums and the return.
        EXPECT_NEAR(sd(systd::kCfmHot), h, 1e-3);
        EXPECT_NEAR(sd(systd::kCfmCold), c, 1e-3);
        EXPECT_NEAR(sd(systd::kCfms), h + c, 1e-3);
    }
}

TEST_F(Dual, TwoZonesDeckFlowsAddUp) {
    // Multiplier 3 on zone 2: CFMHOT = h1 + 3 h2, CFMCLD = c1 + 3 c2.
    zones(4, 2, 2);
    setZ(2, zonew::kMultiplier, 3.0f);
    load(1, 12000.0f);
    load(2, -8000.0f);
    double hs = 0, cs = 0;
    // Run zone 1 alone first to find its flows, then both.
    rs.sys.ptrsys.setI(ptrsys::kSystemZones, 1);
    DOUBLE(rs);
    const double h1 = zd(U::zoned::kHotFlow), c1 = zd(U::zoned::kColdFlow);
    zones(4, 2, 2);
    setZ(2, zonew::kMultiplier, 3.0f);
    load(1, 12000.0f);
    load(2, -8000.0f);
    DOUBLE(rs);
    const double h2 = zd(U::zoned::kHotFlow), c2 = zd(U::zoned::kColdFlow);
    hs = h1 + 3 * h2;
    cs = c1 + 3 * c2;
    EXPECT_NEAR(sd(systd::kCfmHot), hs, 1e-2);
    EXPECT_NEAR(sd(systd::kCfmCold), cs, 1e-2);
}

TEST_F(Dual, SeparateHotDeckFanColdDeckCarriesTheExhaust) {
    // Cold minimum position 0: C = max(0, EXFAC x 400) with EXFAC = 1.
    zones(4, 1, 2);
    setE(1, U::zisw::kColdFraction, 0.0f);
    setZ(1, D::zonew::kExhaust, 400.0f);
    load(1, -15000.0f);
    rs.sys.systd.setR(D::systd::kExFac, 1.0f);
    DOUBLE(rs);
    // DKTEMP sets EXFAC of the hour; the cold deck carries at least the
    // exhaust it gives.
    const float ex = rs.sys.systd.r(D::systd::kExFac) * 400.0f;
    EXPECT_GT(ex, 0.0f);
    EXPECT_NEAR(dd(U::ddsdat::kZoneColdMin), ex, 1e-3f);
    EXPECT_GE(zd(U::zoned::kColdFlow), ex - 1e-3f);
    EXPECT_NEAR(zd(U::zoned::kExhaust), ex, 1e-3f);
    // With one fan the cold minimum stays 0.
    zones(3, 1, 1);
    setE(1, U::zisw::kColdFraction, 0.0f);
    setZ(1, D::zonew::kExhaust, 400.0f);
    load(1, -15000.0f);
    DOUBLE(rs);
    EXPECT_FLOAT_EQ(dd(U::ddsdat::kZoneColdMin), 0.0f);
}

TEST_F(Dual, MinimumFlowRuleTakesTheHotOrColdDeck) {
    // Minimum total: word 331 (1000) x word 243 (0.8) = 800; the zone floats
    // in its band (no load beyond what the minimum positions give).
    struct Case {
        int rule, mode;
        bool hot;
    } cases[] = {{1, 0, true}, {0, 1, true}, {0, 0, false}, {-1, 1, false}};
    for (const auto& cs : cases) {
        zones(4, 1, 2);
        setE(1, U::zisw::kLeastRatio, 0.8f);
        setE(1, U::zisw::kLeastFraction, 1000.0f);
        setZI(1, U::zonew::kMinFlowRule, cs.rule);
        setEI(1, U::zisw::kMode, cs.mode);
        load(1, 7500.0f);
        DOUBLE(rs);
        EXPECT_NEAR(dd(U::ddsdat::kZoneLeast), 800.0f, 1e-3f) << cs.rule;
        const float frath = dd(D::ddsdat::kFrath), flowr = sd(systd::kFlowRatio);
        if (cs.hot) {
            EXPECT_NEAR(dd(U::ddsdat::kZoneHotLeast), std::max(300.0f, 500.0f * frath), 1e-2f) << cs.rule;
            EXPECT_NEAR(dd(U::ddsdat::kZoneColdLeast), 300.0f, 1e-2f) << cs.rule;
        } else {
            EXPECT_NEAR(dd(U::ddsdat::kZoneColdLeast), std::max(300.0f, 500.0f * flowr), 1e-2f) << cs.rule;
            EXPECT_NEAR(dd(U::ddsdat::kZoneHotLeast), 300.0f, 1e-2f) << cs.rule;
        }
        EXPECT_GE(zd(U::zoned::kHotFlow) + zd(U::zoned::kColdFlow), 800.0f - 1e-2f) << cs.rule;
    }
}

TEST_F(Dual, AvailabilityFromTheLoops) {
    // Heating loop with word 334 = 0: no heating coil; cooling loop word
    // 335 = 0.5; no preheat loop: 1.0.
    setSI(sysw::kAvHeating, kFree + 100);
    setSI(sysw::kAvCooling, kFree + 1000);
    aa.setR(kFree + 100 + 334, 0.0f);
    aa.setR(kFree + 1000 + 335, 0.5f);
    load(1, -15000.0f);
    load(2, -15000.0f);
    DOUBLE(rs);
    EXPECT_FLOAT_EQ(sd(D::systd::kAvHtg), 0.0f);
    EXPECT_FLOAT_EQ(sd(D::systd::kAvClg), 0.5f);
    EXPECT_FLOAT_EQ(sd(D::systd::kAvPre), 1.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
}

TEST_F(Dual, PlantServedHeat) {
    // Heating coil and zone baseboards on plant loops (negative codes): the
    // coil's heat and the mixed air go to PLANTD; the baseboard's entering
    // temperature and load to zone-system words 318 and 326.
    setSI(U::sysw::kCoilSource, -1);
    setSI(U::sysw::kBaseboardSource, -1);
    load(1, -15000.0f);
    load(2, -15000.0f);
    rs.sim.weath.setR(wth::kDryBulb, 20.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.002f);
    setS(76, 0.2f);
    DOUBLE(rs);
    const auto& pd = rs.sys.plantd;
    EXPECT_LT(sd(systd::kQHCoil), -1.0f);
    EXPECT_FLOAT_EQ(pd.r(1), sd(systd::kQHCoil));
    EXPECT_NEAR(pd.r(2), sd(systd::kTMix) * sd(systd::kCfms), 1e-2f);
    EXPECT_FLOAT_EQ(pd.r(3), sd(systd::kCfms));
    EXPECT_FLOAT_EQ(E(2, zisw::kResultTMean), zd(zoned::kTZMean));
    EXPECT_FLOAT_EQ(E(2, zisw::kResultBB), zd(zoned::kQBB));
}

TEST_F(Dual, ReturnPlenumSkippedWhileAFanRuns) {
    // Zone 2 is a return plenum (type 3): while a fan runs DOUBLE leaves it
    // to the air handler; with both fans off it floats and adds nothing.
    setZI(2, zonew::kType, 3);
    setE(2, zisw::kT, 80.0f);
    load(1, 10000.0f);
    load(2, 10000.0f);
    DOUBLE(rs);
    EXPECT_FLOAT_EQ(E(2, zisw::kT), 80.0f);  // not simulated
    hour();
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    rs.sys.ddsdat.setR(D::ddsdat::kHotDeckFan, 0.0f);
    DOUBLE(rs);
    EXPECT_NE(E(2, zisw::kT), 80.0f);  // floated
    EXPECT_FLOAT_EQ(sd(systd::kQLatSys), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kCfmHot), 0.0f);
}

// ---- DDSF -------------------------------------------------------------------------

// The air handler's hour as DOUBLE leaves it: two zones at 76 and 74 F,
// zone 1 on 700 cold + 300 hot, zone 2 on 300 cold + 700 hot; decks at 55
// and 100 F; lights to return 3000, latent 5000; 20 % fixed outside air at
// 90 F / 0.014; a 2 F supply fan before the coils.
class Ddsf : public Dual {
protected:
    double ext = 0;  // the zones' extraction
    void SetUp() override {
        Dual::SetUp();
        fixture(1);
    }
    void fixture(int decks) {
        zones(decks == 2 ? 4 : 3, 2, decks);
        auto& s = rs.sys.systd;
        s.setR(D::systd::kAvHtg, 1.0f);
        s.setR(D::systd::kAvClg, 1.0f);
        s.setR(D::systd::kAvPre, 1.0f);
        rs.sim.weath.setR(wth::kDryBulb, 90.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.014f);
        rs.sys.dsystd.setR(D::dsystd::kWoa, 0.014f);
        setE(1, zisw::kT, 76.0f);
        setE(2, zisw::kT, 74.0f);
        const double h1 = 300, c1 = 700, h2 = 700, c2 = 300, th = 100, tc = 55;
        ext = kC1 * (h1 * (76 - th) + c1 * (76 - tc) + h2 * (74 - th) + c2 * (74 - tc));
        s.setR(systd::kCfmHot, 1000.0f);
        s.setR(systd::kCfmCold, 1000.0f);
        s.setR(systd::kCfms, 2000.0f);
        s.setR(systd::kCfmReturn, 2000.0f);
        s.setR(systd::kTRet, 75.0f);
        s.setR(systd::kTSup, 55.0f);
        s.setR(systd::kTHeat, 100.0f);
        s.setR(systd::kTSLo, 50.0f);
        s.setR(systd::kQRetSys, 3000.0f);
        s.setR(systd::kQLatSys, 5000.0f);
        setSI(sysw::kReturnPath, 1);
        setS(76, 0.2f);
        setS(74, 2000.0f);
        setS(100, 2.0f);
        setS(202, 0.1f);
        setS(80, 1000.0f);
        setS(773, 0.009f);
    }
};

TEST_F(Ddsf, EnergyAndMoistureBalanceOneAndTwoDecks) {
    for (int decks : {1, 2}) {
        fixture(decks);
        DDSF(rs);
        const double cfms = sd(systd::kCfms), cold = sd(systd::kCfmCold), hot = sd(systd::kCfmHot);
        EXPECT_NEAR(cfms, 2000.0, 1e-3) << decks;
        // The return: 75 + 3000 / (2000 x 1.08).
        const double tret = 75.0 + 3000.0 / (2000.0 * kC1);
        EXPECT_NEAR(sd(systd::kTRet), tret, 1e-3) << decks;
        const double dts = rs.sys.miscd.r(D::miscw::kDtSFan);
        EXPECT_NEAR(dts, 2.0, 1e-4);
        // Outside air: 0.2 of the design flow 2000, entering with both decks
        // (one fan) or with the cold deck alone.
        const double oa = 0.2 * 2000.0;
        const double fanHeat = kC1 * dts * (decks == 1 ? cfms : cold);
        const double expect = ext + 3000.0 + fanHeat + kC1 * oa * (90.0 - tret);
        // Heating: the enthalpy rise of the hot deck back in flow x degrees
        // (the humid specific heat 0.24 + 0.444 W).
        const double w = decks == 1 ? sd(systd::kWMix) : sd(D::systd::kWRet);
        const double heat = -sd(systd::kQHCoil) / ((0.24 + 0.444 * w) * kMass) * kC1;
        const double cool = kC1 * cold * (sd(systd::kTMix) - sd(systd::kTSup));
        EXPECT_GT(heat, 0.0) << decks;
        EXPECT_NEAR(cool - heat, expect, 0.005 * expect) << decks;
        // Hot deck from the mixed air (one fan) or the return (two).
        const double hotIn = decks == 1 ? sd(systd::kTMix) : tret;
        EXPECT_NEAR(heat, kC1 * hot * (100.0 - hotIn), 1e-3 * heat) << decks;
        // Latent: the coil removes the zones' 5000 and the outside air's.
        const double wret = sd(D::systd::kWRet);
        const double latent = 5000.0 + 4774.5 * oa * (0.014 - wret);
        EXPECT_NEAR(sd(D::systd::kQLatCoil), latent, 0.01 * latent) << decks;
        EXPECT_FLOAT_EQ(S(773), static_cast<float>(wret));
        // Plant words: the coils' flows and loads.
        EXPECT_NEAR(S(sysw::kCoilFlow), hot, 1e-2) << decks;
        EXPECT_NEAR(S(sysw::kCoolCoilFlow), cold, 1e-2) << decks;
        EXPECT_FLOAT_EQ(S(sysw::kCoilHeat), sd(systd::kQHCoil));
        EXPECT_FLOAT_EQ(S(sysw::kCoilCool), sd(systd::kQCCoil));
        EXPECT_FLOAT_EQ(S(sysw::kCoolCoilTMix), sd(systd::kTMix));
    }
}

TEST_F(Ddsf, NegativeCoolingLoadCountsAsHeating) {
    // Winter: 60 % outside air at 20 F mixes to below the cold deck: the
    // cooling coil warms the air (QC' < 0), which is heating.
    rs.sim.weath.setR(wth::kDryBulb, 20.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.002f);
    rs.sys.dsystd.setR(D::dsystd::kWoa, 0.002f);
    setS(76, 0.6f);
    setS(100, 0.0f);
    DDSF(rs);
    const double tmix = sd(systd::kTMix), w = sd(systd::kWMix);
    ASSERT_LT(tmix, 55.0);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
    // QH' = 0.5 (h(TMIX) - h(100)), QC' = 0.5 (h(TMIX) - h(55)) at WMIX.
    const double qh = 0.5 * (hOf(tmix, w) - hOf(100, w)), qc = 0.5 * (hOf(tmix, w) - hOf(55, w));
    EXPECT_NEAR(sd(systd::kQHCoil), (qh + qc) * kMass * 2000.0, 1.0);
}

TEST_F(Ddsf, TinyCoilLoadsAreDropped) {
    // 0.2 cfm through the cold deck cooled 0.9 / (0.2 x 4.5 x 0.2444) F
    // gives a cooling load of about 0.9; 0.2 cfm heated gives -0.5.
    struct Case {
        float cold, hot, tsup, theat;
        bool coolKept, heatKept;
    } cases[] = {
        {0.2f, 0.0f, 75.0f - 0.9f / (0.2f * 4.5f * 0.2447f), 0.0f, false, false},
        {0.0f, 0.2f, 75.0f, 75.0f + 0.5f / (0.2f * 4.5f * 0.2447f), false, false},
        {2.0f, 2.0f, 75.0f - 0.9f / (0.2f * 4.5f * 0.2447f), 75.0f + 0.5f / (0.2f * 4.5f * 0.2447f), true, true},
    };
    for (const auto& cs : cases) {
        fixture(1);
        auto& s = rs.sys.systd;
        s.setR(systd::kCfmCold, cs.cold);
        s.setR(systd::kCfmHot, cs.hot);
        s.setR(systd::kCfms, cs.cold + cs.hot);
        s.setR(systd::kCfmReturn, cs.cold + cs.hot);
        s.setR(systd::kTSup, cs.cold > 0.0f ? cs.tsup : 75.0f);
        s.setR(systd::kTHeat, cs.hot > 0.0f ? cs.theat : 75.0f);
        s.setR(systd::kQRetSys, 0.0f);
        s.setR(systd::kQLatSys, 0.0f);
        setS(76, 0.0f);
        setS(100, 0.0f);
        setE(1, zisw::kT, 75.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.001f);
        setS(773, 0.001f);
        DDSF(rs);
        EXPECT_EQ(sd(systd::kQCCoil) > 0.0f, cs.coolKept) << cs.cold << " " << sd(systd::kQCCoil);
        EXPECT_EQ(sd(systd::kQHCoil) < 0.0f, cs.heatKept) << cs.hot << " " << sd(systd::kQHCoil);
        if (!cs.coolKept) { EXPECT_FLOAT_EQ(sd(D::systd::kDWCoil), 0.0f); }
    }
}

TEST_F(Ddsf, BypassFactorAndPartLoadLimits) {
    // Coil limit L = TSLO = 50, coil entering air TMIX. B = product of the
    // rated bypass and its curves (absent: 1) clipped to [0.001, 0.99]; the
    // part-load factor c of curve 275 (held to [0.01, 1]) gives B' = (1 -
    // B)(1 - c) + B and the dew point A = (L - B' TMIX) / (1 - B').
    struct Case {
        float rated, plf, b, be;
    } cases[] = {{1.2f, 1.0f, 0.99f, 0.99f},
                 {0.0001f, 1.0f, 0.001f, 0.001f},
                 {0.1f, 0.0f, 0.1f, 1.0f - 0.01f * 0.9f},
                 {0.1f, 0.5f, 0.1f, 0.55f}};
    for (const auto& cs : cases) {
        fixture(1);
        setS(202, cs.rated);
        setSI(275, linearCurve(kFree + 300, cs.plf, 0.0f));
        DDSF(rs);
        const double tin = sd(systd::kTMix);
        const double adp = (50.0 - cs.be * tin) / (1.0 - cs.be);
        EXPECT_NEAR(sd(D::systd::kTAdp), adp, 1e-3 * std::fabs(adp) + 0.02) << cs.rated << " " << cs.plf;
        EXPECT_NEAR(rs.sys.shp.r(D::shp::kPlf), std::max(cs.plf, 0.01f), 1e-6f);
    }
}

TEST_F(Ddsf, ColdDuctGainRaisesTheColdFlowWithinItsCaps) {
    // Cold-duct heat 10800 on 1000 cfm: 10 F, the coil would leave at 45 <
    // TSLO - 0.5. The duct (UA 200, duct zone at 100 F) warms air leaving
    // the limit 50 by (100 - 50)(1 - exp(-200 / (1000 x 1.08))); Fn = (T0 -
    // 55) x 1000 / (T0 - (50 + rise)) with T0 = 75, capped at word 74 x
    // word 110 less CFMHOT (one fan) or not (two).
    zones(3, 2);
    const double rise = 50.0 * (1.0 - std::exp(-200.0 / (1000.0 * kC1)));
    const double fn = (75.0 - 55.0) * 1000.0 / (75.0 - (50.0 + rise));
    ASSERT_GT(fn, 1100.0);
    ASSERT_LT(fn, 1400.0);
    struct Case {
        int decks;
        float w74, w110;
        double expect;
    } cases[] = {{1, 2000.0f, 1.1f, 1200.0}, {1, 2000.0f, 2.0f, fn}, {2, 1000.0f, 1.1f, 1100.0}, {2, 1000.0f, 2.0f, fn},
                 {1, 1500.0f, 1.0f, 1000.0}};
    for (const auto& cs : cases) {
        fixture(cs.decks);
        rs.sys.ptrsys.setI(ptrsys::kSystemZones, 1);
        setS(sysw::kDuctUa, 200.0f);
        setSI(sysw::kDuctZone, entry(2));
        setE(2, zisw::kTZAvg, 100.0f);
        setS(946, 10800.0f);
        rs.sys.ddsdat.setR(D::ddsdat::kTSloAH, 50.0f);
        rs.sys.ddsdat.setR(D::ddsdat::kTShiAH, 120.0f);
        setSI(sysw::kReturnPath, 0);
        setS(74, cs.w74);
        setS(110, cs.w110);
        DDSF(rs);
        EXPECT_NEAR(sd(systd::kCfmCold), cs.expect, 0.5) << cs.decks << " " << cs.w110;
        EXPECT_NEAR(sd(systd::kCfmReturn) + sd(D::systd::kCfmX), 2000.0 + (cs.expect - 1000.0), 0.5) << cs.decks;
        // The return path grows by the same amount: no exhaust, so w6 is
        // the return flow (less the hot deck's own with two fans).
        const double w6 = cs.decks == 1 ? 1000.0 + cs.expect : cs.expect;
        EXPECT_NEAR(dd(D::ddsdat::kColdReturn), w6, 0.5) << cs.decks;
        EXPECT_NEAR(sd(systd::kTSup), 50.0f, 1e-3f);
        EXPECT_NEAR(dd(D::ddsdat::kColdDuct), 10800.0 / (cs.expect * kC1), 1e-3);
    }
}

TEST_F(Ddsf, ReliefAtTheReturnFlowScalesTheReturnedLoadsToZero) {
    for (float relief : {2000.0f, 2500.0f, 1000.0f}) {
        fixture(1);
        rs.sys.systd.setR(systd::kCfmInfSys, 100.0f);
        setS(144, relief);
        DDSF(rs);
        // F = CFMS 2000.01 with one fan; CFMX 0: w8 = min(2000.01, relief).
        const double w8 = std::min(2000.01, static_cast<double>(relief));
        EXPECT_NEAR(dd(D::ddsdat::kRelief), w8, 1e-2);
        const double q1 = w8 >= 2000.0 ? 0.0 : 1.0 - w8 / 2000.0;
        EXPECT_NEAR(sd(systd::kQLatSys), 5000.0 * q1, 1e-2) << relief;
        EXPECT_NEAR(sd(systd::kCfmInfSys), 100.0 * q1, 1e-3) << relief;
    }
}

TEST_F(Ddsf, HotDeckAloneFloatsTheHumidity) {
    // Two fans, cold-deck fan off: a = 50 / 1000 (return path = the hot
    // deck's own return is excluded: w6 = 0, so V = word 894 = 100: a =
    // 0.5), w93 = 5000 / (4774.5 x 100).
    fixture(2);
    auto& s = rs.sys.systd;
    s.setR(systd::kFanOn, 0.0f);
    s.setR(systd::kCfmCold, 0.0f);
    s.setR(systd::kCfms, 1000.0f);
    s.setR(systd::kCfmReturn, 1000.0f);
    s.setR(systd::kCfmInfSys, 50.0f);
    DDSF(rs);
    const double a = 0.5, w93 = 5000.0 / (4774.5 * 100.0);
    const double w = 0.014 + w93 / a;
    EXPECT_NEAR(sd(D::systd::kWRet), w, 1e-6);
    EXPECT_NEAR(sd(systd::kWMix), w, 1e-6);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
    const double tin = 75.0 + 3000.0 / (1000.0 * kC1);
    EXPECT_NEAR(sd(D::systd::kHotCoilIn), tin, 1e-3);
    const double q = (hOf(tin, w) - hOf(100.0, w)) * kMass * sd(systd::kCfms);
    EXPECT_NEAR(sd(systd::kQHCoil), q, 1e-3 * std::fabs(q));
    EXPECT_NEAR(S(sysw::kCoilTMix), tin, 1e-3);
}

TEST_F(Ddsf, HotDeckBelowItsReturnAirLeavesTheCoilOff) {
    // Two fans; the deck control set the hot deck at 70 F from its estimate,
    // but the hour's return comes in at 75 + 3000 / (2000 x 1.08) = 76.39 F
    // (no fan heat on the hot deck): the heating coil cannot cool it, so the
    // hot deck leaves at its entering air and the coil has no load.
    fixture(2);
    rs.sys.systd.setR(systd::kTHeat, 70.0f);
    DDSF(rs);
    const double tin = 75.0 + 3000.0 / (2000.0 * kC1);
    EXPECT_NEAR(sd(D::systd::kHotCoilIn), tin, 1e-3);
    EXPECT_NEAR(sd(systd::kTHeat), tin, 1e-3);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
}

TEST_F(Ddsf, NoOutsideAirNoInfiltrationStaysFinite) {
    // x = 0 and a = 0 with a fully bypassing coil: the humidity divisors are
    // kept off zero for both arrangements.
    for (int decks : {1, 2}) {
        fixture(decks);
        setS(76, 0.0f);
        setS(202, 5.0f);
        rs.sys.systd.setR(systd::kTSup, 75.0f);
        DDSF(rs);
        for (int w : {D::systd::kWRet, systd::kWMix, D::systd::kWCoil, systd::kQCCoil, systd::kQHCoil})
            EXPECT_TRUE(std::isfinite(sd(w))) << decks << " " << w;
    }
}

TEST_F(Ddsf, UserFunctionHourLeavesTheReturnStateForThePlant) {
    // With the user-function flag set nothing is simulated, but the coil's
    // entering state words hold the return air (TRET 75) and its wet-bulb.
    rs.sys.fnsys.setI(frame::hook::kUserFlag, 1);
    setS(sysw::kCoolCoilTMix, -5.0f);
    setS(sysw::kCoolCoilWb, -5.0f);
    DDSF(rs);
    EXPECT_FLOAT_EQ(S(sysw::kCoolCoilTMix), 75.0f);
    EXPECT_NEAR(S(sysw::kCoolCoilWb), WBFS(75.0f, 0.009f, 29.92f), 1e-4f);
    EXPECT_FLOAT_EQ(S(sysw::kCoilFlow), 0.0f);
    EXPECT_FLOAT_EQ(S(sysw::kCoolCoilFlow), 0.0f);
}

// ---- The packaged multizone type ---------------------------------------------------

class Pmzs : public Ddsf {
protected:
    void SetUp() override {
        Ddsf::SetUp();
        packaged();
    }
    void packaged() {
        fixture(1);
        rs.sys.ptrsys.setI(ptrsys::kSystemType, 20);
        setSI(20, 20);
        setS(195, 100000.0f);
        setS(200, 80000.0f);
        setS(197, 0.3f);
        setS(207, 0.4f);
        setS(209, 60.0f);
        setS(237, 50.0f);
        // EIR curves: 0.8 + 0.005 x (wet-bulb) and 0.5 + 0.5 x PLR.
        setSI(198, linearCurve(kFree + 400, 0.8f, 0.005f));
        setSI(199, linearCurve(kFree + 500, 0.5f, 0.5f));
        rs.sys.systd.setR(D::systd::kMinCycle, 0.4f);
    }
};

TEST_F(Pmzs, CompressorPowerFromTheCurvesAndTheCyclingRatio) {
    DDSF(rs);
    const double qc = sd(systd::kQCCoil);
    ASSERT_GT(qc, 1.0);
    // Capacity curves absent: w70 = 100000. PLRC = QC / (w70 + 1); wet-bulb
    // w94 = max(word 962 = 0, word 230 - 10 = -10) = 0.
    const double plrc = qc / 100001.0;
    EXPECT_NEAR(sd(D::systd::kPlrc), plrc, 1e-6);
    EXPECT_NEAR(S(787), plrc, 1e-6);
    const double w66 = 0.8 + 0.005 * 0.0, w67 = 0.5 + 0.5 * plrc;
    double p = w66 * w67 * 0.3 * 100000.0;
    if (plrc < 0.4) p *= plrc / 0.4;
    EXPECT_NEAR(sd(D::systd::kCoolElec), p * kBtuToKw, 1e-4 * p * kBtuToKw);
    EXPECT_NEAR(S(423), p * kBtuToKw, 1e-3);
    // Above the cycling ratio no cut.
    packaged();
    auto& s = rs.sys.systd;
    s.setR(systd::kTSup, 50.0f);
    s.setR(systd::kTSLo, 40.0f);
    setS(195, 30000.0f);
    setS(200, 30000.0f);
    // The entering wet-bulb is the one the last hour left in word 962.
    const double wb = S(sysw::kCoolCoilWb);
    ASSERT_GT(wb, 40.0);
    DDSF(rs);
    const double qc2 = sd(systd::kQCCoil), plrc2 = qc2 / 30001.0;
    ASSERT_GT(plrc2, 0.4);
    const double p2 = (0.8 + 0.005 * wb) * (0.5 + 0.5 * plrc2) * 0.3 * 30000.0;
    EXPECT_NEAR(sd(D::systd::kCoolElec), p2 * kBtuToKw, 1e-4 * p2 * kBtuToKw);
}

TEST_F(Pmzs, CondenserHeatReusedNeverExceedsTheHotDeckLoad) {
    // All condenser heat offered (word 208 = 1): the reuse is the smaller in
    // magnitude of the hot deck's load and the condenser heat.
    setS(208, 1.0f);
    DDSF(rs);
    const double w7 = rs.sys.shp.r(D::shp::kCondHeat), w8 = rs.sys.shp.r(D::shp::kRecovered);
    EXPECT_LT(w7, 0.0);
    EXPECT_LE(std::fabs(w8), std::fabs(w7) + 1e-3);
    // The hot deck's load before the reuse is QHCOIL + w8.
    const double before = sd(systd::kQHCoil) + w8;
    EXPECT_LT(before, 0.0);
    EXPECT_NEAR(w8, std::max(before, w7), 1e-2);
    EXPECT_LE(sd(systd::kQHCoil), 1e-3);
    EXPECT_GE(w8, before - 1e-3);
}

TEST_F(Pmzs, CrankcaseHeatWithBothFansOff) {
    // Fans off, outdoors 40 F at most word 237 = 50: PLRC = 0 and the full
    // 60 is on; above it nothing.
    for (float tdb : {40.0f, 50.0f, 60.0f}) {
        packaged();
        rs.sys.systd.setR(systd::kFanOn, 0.0f);
        rs.sys.ddsdat.setR(D::ddsdat::kHotDeckFan, 0.0f);
        rs.sim.weath.setR(wth::kDryBulb, tdb);
        setS(423, 0.0f);
        DDSF(rs);
        const float expect = tdb <= 50.0f ? 60.0f : 0.0f;
        EXPECT_FLOAT_EQ(sd(U::systd::kCrankcase), expect) << tdb;
        EXPECT_FLOAT_EQ(S(423), expect) << tdb;
        EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
        EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
        EXPECT_FLOAT_EQ(S(sysw::kCoilFlow), 0.0f);
        EXPECT_FLOAT_EQ(S(sysw::kCoolCoilFlow), 0.0f);
    }
    // Running at PLRC u below word 207 = 0.4: 60 x (1 - u / 0.4).
    packaged();
    rs.sim.weath.setR(wth::kDryBulb, 45.0f);
    DDSF(rs);
    const double u = sd(D::systd::kPlrc);
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 0.4);
    EXPECT_NEAR(sd(U::systd::kCrankcase), 60.0 * (1.0 - u / 0.4), 1e-3);
}

}  // namespace
}  // namespace frametest
