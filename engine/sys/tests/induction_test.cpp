// The induction systems (INDUC, SZCI, PIU and the PIU zone solution TDVPIU)
// on hand-built systems. The zone passes run with the deck temperature set
// by the test; the zone temperature routine's result for each case is
// worked out by hand in the comments (a zone of conductance 1,000 with no
// history, so A = Q + 1,000 x 75 and T = (A - E) / 1,000), and the routines'
// words follow from it by the formulas written beside each check.
#include <cmath>
#include <string>
#include <vector>

#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/design.h"
#include "engine/sys/induction.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

namespace I = engine::induc;

class Induction : public Frame {
protected:
    static constexpr float kFs = 1.08f;
    void SetUp() override {
        Frame::SetUp();
        build(11, 1);
    }
    void build(int type, int n) {
        system(type, n);
        rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 0.0f);
        setS(I::sysw::kMinSupplyT, 50.0f);
        setS(I::sysw::kMaxSupplyT, 110.0f);
        setS(I::sysw::kHeatSetT, 100.0f);
        setSI(I::sysw::kReheatSource, 1);
        setSI(I::sysw::kBaseboardSource, 1);
        rs.sys.systd.setR(systd::kTSup, 55.0f);
        for (int k = 1; k <= n; ++k) {
            setZ(k, zonew::kFloorArea, 1000.0f);
            setZ(k, 173, 1.0f);
            setZ(k, zonew::kRefT, 75.0f);
            setZ(k, zonew::kHalfRange, 1.0f);
            setZI(k, zonew::kCoolSetSchedule, 1);
            setZI(k, zonew::kHeatSetSchedule, 1);
            setE(k, zisw::kHeatSet, 70.0f);
            setE(k, zisw::kCoolSet, 78.0f);
            setE(k, zisw::kCfmZ, 1000.0f);
            temperature(k, 75.0f);
        }
    }
    void temperature(int k, float t) {
        for (int w = 1; w <= 3; ++w) setE(k, w, t);
    }
    void load(int k, float q) {
        for (int w = 297; w <= 299; ++w) setE(k, w, q);
    }
    float sd(int w) const { return rs.sys.systd.r(w); }
    float zd(int w) const { return rs.sys.zoned.r(w); }
};

TEST(InductionDispatch, TypesRunTheirRoutines) {
    test::RunFixture fx{1000};
    installSystemTypes(fx.rs);
    EXPECT_EQ(fx.rs.sys.systemTypes[23], &PIU);
    EXPECT_EQ(fx.rs.sys.systemTypes[11], &INDUC);
    EXPECT_EQ(fx.rs.sys.systemTypes[5], &SZCI);
}

// ---- Induction units --------------------------------------------------------

class Iu : public Induction {
protected:
    void SetUp() override {
        Induction::SetUp();
        setS(I::sysw::kInductionRatio, 3.0f);
        setE(1, I::zisw::kCoolCap, 20000.0f);
        setE(1, I::zisw::kHeatCap, -30000.0f);
    }
};

TEST_F(Iu, RatioThreeMixesToSeventyAndAQuarterIsPrimary) {
    load(1, 4400.0f);
    inducZones(rs);
    // (3 x 75 + 55) / 4 = 70; primary 1,000 / 4 = 250.
    EXPECT_FLOAT_EQ(zd(I::zoned::kCoilEntering), 70.0f);
    EXPECT_FLOAT_EQ(zd(I::zoned::kPrimary), 250.0f);
    // TZLO = max(70 - 20,000 / 1,080, min(TMIX 0, 50 - 1)); TZHI = min(70 + 30,000 / 1,080, max(0, 110)).
    EXPECT_NEAR(zd(zoned::kTZLo), 70.0f - 20000.0f / 1080.0f, 1e-4f);
    EXPECT_NEAR(zd(zoned::kTZHi), 70.0f + 30000.0f / 1080.0f, 1e-4f);
    // The idle unit extracts 1,080 x (75 - 70) = 5,400: the zone rests in
    // the dead band at (79,400 - 5,400) / 1,000 = 74, the mean 74.5 lies
    // inside (71, 77): no secondary load.
    EXPECT_NEAR(E(1, zisw::kT), 74.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sd(I::systd::kQSecondary), 0.0f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZH), 0.0f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZC), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kCfms), 250.0f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kResultCode), 65.0f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kResultFlow), 1000.0f);
}

TEST_F(Iu, SecondaryCoolingIsWhatThePrimaryAirLeaves) {
    temperature(1, 78.0f);
    load(1, 15000.0f);
    inducZones(rs);
    // w19 = (3 x 78 + 55) / 4 = 72.25. Capacity correction with K = 540 moves
    // QCAVL to 1,080 x (78 - 53.7315) + 540 x (77 - 78) ... the throttling
    // solution around 78 gives E = 12,367.19, T = 77.6328 (worked out in the
    // zone model: A = 90,000, ERLO 6,210, ERHI 26,750.5).
    EXPECT_NEAR(E(1, zisw::kQExt), 12367.19f, 0.5f);
    EXPECT_NEAR(E(1, zisw::kT), 77.63281f, 1e-3f);
    const float tzmean = 0.5f * (77.63281f + 78.0f);
    EXPECT_NEAR(zd(zoned::kTZMean), tzmean, 1e-3f);
    // Secondary load = QEXT - 250 x 1.08 x (TZMEAN - 55) = 6,206.77.
    EXPECT_NEAR(sd(I::systd::kQSecondary), 6206.77f, 1.0f);
    EXPECT_NEAR(zd(zoned::kQZC), 6206.77f, 1.0f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZH), 0.0f);
    EXPECT_NEAR(sd(systd::kQCSys), 6206.77f, 1.0f);
    // Return: the 250 of primary air at TZMEAN.
    EXPECT_NEAR(sd(systd::kCfmReturn), 250.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kTRet), 250.0f * tzmean / 250.01f, 1e-3f);
    EXPECT_FLOAT_EQ(sd(systd::kTHeat), 100.0f);
}

TEST_F(Iu, ElectricSecondaryHeat) {
    temperature(1, 70.0f);
    load(1, -20000.0f);
    inducZones(rs);
    // w19 = (210 + 55) / 4 = 66.25; the heating throttling solution around
    // 70 between -24,600 + 1,080 x (70 - 66.25) ... gives E = -14,746.875,
    // T = 69.746875; secondary heat = E - 250 x 1.08 x (69.8734 - 55).
    EXPECT_NEAR(E(1, zisw::kQExt), -14746.875f, 0.5f);
    const float qzh = -14746.875f - 270.0f * (0.5f * (69.746875f + 70.0f) - 55.0f);
    EXPECT_NEAR(zd(zoned::kQZH), qzh, 1.0f);
    EXPECT_NEAR(sd(systd::kQHSys), qzh, 1.0f);
    EXPECT_NEAR(sd(systd::kElecH), -qzh * kBtuToKw, 1e-3f);
    EXPECT_NEAR(S(I::sysw::kElectricSum), -qzh * kBtuToKw, 1e-3f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZC), 0.0f);
}

TEST_F(Iu, PlantServedSecondaryHeatFillsThePlantWords) {
    setSI(I::sysw::kReheatSource, -1);
    setZ(1, zonew::kMultiplier, 2.0f);
    temperature(1, 70.0f);
    load(1, -20000.0f);
    inducZones(rs);
    const float qzh = zd(zoned::kQZH);
    EXPECT_LT(qzh, -1000.0f);
    EXPECT_NEAR(rs.sys.plantd.r(I::plantd::kZoneHeat), 2.0f * qzh, 1e-2f);
    EXPECT_NEAR(rs.sys.plantd.r(I::plantd::kZoneFlowT), 2.0f * 66.25f * 1000.0f, 1e-1f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kResultCode), 60.0f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kResultTSup), 66.25f);
    EXPECT_FLOAT_EQ(sd(systd::kElecH), 0.0f);
}

TEST_F(Iu, HotWaterRecordNotHeatingGivesNoHeat) {
    const std::int32_t rec = kFree;
    aa.setR(rec + 334, 1.0f);
    aa.setR(rec + 336, 5.0f);  // the cooling state
    setZI(1, zonew::kHeatAvail, rec);
    temperature(1, 70.0f);
    load(1, -20000.0f);
    inducZones(rs);
    EXPECT_FLOAT_EQ(zd(zoned::kTZHi), 66.25f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZH), 0.0f);
    // The system's HEATON is put back after the zones.
    EXPECT_FLOAT_EQ(sd(systd::kHeatOn), 1.0f);
    // In the heating state the same zone heats.
    aa.setR(rec + 336, 3.0f);
    temperature(1, 70.0f);
    rs.sys.systd.clear(1, 110);
    rs.sys.systd.setR(systd::kFanOn, 1.0f);
    rs.sys.systd.setR(systd::kHeatOn, 1.0f);
    rs.sys.systd.setR(systd::kCoolOn, 1.0f);
    rs.sys.systd.setR(systd::kFlowRatio, 1.0f);
    rs.sys.systd.setR(systd::kTSup, 55.0f);
    inducZones(rs);
    EXPECT_LT(zd(zoned::kQZH), -1000.0f);
}

TEST_F(Iu, NoCoolingCapacityKeepsTheCoilOff) {
    setE(1, I::zisw::kCoolCap, 0.0f);
    temperature(1, 78.0f);
    load(1, 15000.0f);
    inducZones(rs);
    // c = 0: TZLO = max(w19, min(TMIX, 49)) = 72.25, no secondary cooling.
    EXPECT_FLOAT_EQ(zd(zoned::kTZLo), 72.25f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZC), 0.0f);
}

TEST_F(Iu, ExhaustAndPlenumShareTheReturn) {
    build(11, 2);
    setS(I::sysw::kInductionRatio, 3.0f);
    setZI(2, zonew::kType, 3);
    setZ(2, zonew::kFloorArea, 1000.0f);
    setZ(2, I::zonew::kExhaust, 50.0f);
    setZ(2, zonew::kLatent, 400.0f);
    setZ(1, I::zonew::kExhaust, 50.0f);
    setZ(1, zonew::kLatent, 1000.0f);
    setSI(I::sysw::kPlenums, 1);
    setSI(I::sysw::kFirstPlenum, entry(2));
    setS(I::sysw::kPlenumShares, 1000.0f);
    load(1, 4400.0f);
    inducZones(rs);
    // Zone: primary 250, exhaust 50, returned 200; latent 1,000 x (1 - 50 / 250).
    // Return CFMR = 250 - 50 = 200; plenum share 200, its exhaust 50, q = 1 -
    // 50 x 1,000 / (200 x 1,000) = 0.75; the zones keep 1 - 50 / 200.
    const float cfmr = 200.0f;
    EXPECT_NEAR(sd(systd::kCfmReturn), cfmr, 1e-3f);
    EXPECT_NEAR(sd(I::systd::kPlenumExhaust), 50.0f, 1e-3f);
    const float e = 1.0f - 50.0f / (cfmr + 1e-6f);
    EXPECT_NEAR(sd(systd::kQLatSys), e * 800.0f + 0.75f * 400.0f, 1e-2f);
    EXPECT_NEAR(sd(I::systd::kCfmX), 100.0f, 1e-3f);
}

// ---- Ceiling induction -------------------------------------------------------

// One zone of 1,000 at FLOWR 1 (F = 1,000, G = 1,080), deck at 55, no heat
// to the ceiling (the ceiling air is at TZMEAN), reheat rise 20: TZLO = 55,
// the half-and-half TZHI = (TZONE + 55) / 2 before the rise.
class Szci : public Induction {
protected:
    void SetUp() override {
        Induction::SetUp();
        build(5, 1);
        setS(I::sysw::kReheatRise, 20.0f);
        setE(1, I::zisw::kHeatCap, -30000.0f);
    }
    float share() const { return rs.sys.fzzz5.r(6); }
};

TEST_F(Szci, LimitsAreAllPrimaryAndHalfInduction) {
    temperature(1, 78.0f);
    load(1, 20000.0f);
    szciZones(rs);
    EXPECT_FLOAT_EQ(zd(zoned::kTZLo), 55.0f);
    EXPECT_FLOAT_EQ(zd(zoned::kTZHi), (78.0f + 55.0f) * 0.5f + 20.0f);
    // The zone solution: E = 17,195.97, T = 77.80403 (ERMINC 1,080 x 11.5 =
    // 12,420, QCAVL 24,840 moved by 540 x 0.196 to the operating point).
    EXPECT_NEAR(E(1, zisw::kQExt), 17195.97f, 0.5f);
    const float tzmean = 0.5f * (77.80403f + 78.0f);
    // B = (QEXT / 1,080 + 55 - TZMEAN) / (55 - TZMEAN) = 0.304769.
    const float b = (17195.97f / 1080.0f + 55.0f - tzmean) / (55.0f - tzmean);
    EXPECT_NEAR(share(), b, 1e-4f);
    EXPECT_NEAR(zd(I::zoned::kPrimary), (1.0f - b) * 1000.0f, 0.1f);
    // The terminal's total flow stays FLOWR x CFMZ.
    EXPECT_NEAR(zd(I::zoned::kPrimary) + share() * 1000.0f, 1000.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kCfms), (1.0f - b) * 1000.0f, 0.1f);
    EXPECT_NEAR(E(1, I::zisw::kResultFlow), (1.0f - b) * 1000.0f, 0.1f);
}

// Zones held at their loads temperature (system word 25 = 0) extract their
// load exactly: at 80 the half-induction extraction is (80 - (80 + 55) / 2)
// x 1,080 = 13,500 and all primary air 25 x 1,080 = 27,000.
TEST_F(Szci, LoadAtHalfInductionExtractionGivesHalf) {
    struct Case {
        float load, share;
    } cases[] = {
        {13500.0f, 0.5f},                 // exactly the half-induction extraction
        {10000.0f, 0.5f},                 // lighter: stays at half
        {20000.0f, (20000.0f / 1080.0f + 55.0f - 80.0f) / (55.0f - 80.0f)},  // 0.2593
        {27000.0f, 0.0f},                 // all primary air
        {40000.0f, 0.0f},                 // beyond: held at the capacity, share 0
    };
    for (const auto& k : cases) {
        build(5, 1);
        setSI(sysw::kZoneTemperatureSwitch, 0);
        setZ(1, zonew::kRefT, 80.0f);
        temperature(1, 80.0f);
        load(1, k.load);
        szciZones(rs);
        EXPECT_NEAR(share(), k.share, 1e-5f) << k.load;
        EXPECT_NEAR(zd(I::zoned::kPrimary), (1.0f - k.share) * 1000.0f, 1e-2f) << k.load;
        EXPECT_NEAR(zd(I::zoned::kPrimary) + share() * 1000.0f, 1000.0f, 1e-3f) << k.load;
    }
}

TEST_F(Szci, LoadBeyondAllPrimaryGivesNoInduction) {
    temperature(1, 78.0f);
    load(1, 40000.0f);
    szciZones(rs);
    // The zone solution stops at the corrected QCAVL, 29,103.9 = all primary
    // air at TZMEAN 81.948: the share is 0 (never below), all 1,000 primary.
    EXPECT_NEAR(E(1, zisw::kQExt), 29103.9f, 0.5f);
    EXPECT_NEAR(share(), 0.0f, 1e-4f);
    EXPECT_GE(share(), 0.0f);
    EXPECT_NEAR(zd(I::zoned::kPrimary), 1000.0f, 0.1f);
}

TEST_F(Szci, BaseboardsWithSpareCapacityTakeTheWholeReheat) {
    setZ(1, zonew::kBaseboard, -20000.0f);
    setZI(1, zonew::kBaseboardControl, 1);
    temperature(1, 70.0f);
    load(1, -5000.0f);
    szciZones(rs);
    // The zone solution with the baseboard: T = 70.58257 at E = 70,000 -
    // 70,582.57 = -582.57, of which the baseboard gives what lies below the
    // least cooling 8,100 (-8,682.57), E = 8,100; the mixture adds w20 =
    // ((Tm + 55) / 2 - Tm) x 1,080 = -8,257.29; the reheat min(8,100 + w20,
    // 0) = -157.29 goes to the baseboards, whose spare capacity is larger.
    const float tm = 0.5f * (70.0f + 70.58257f);
    const float w20 = ((tm + 55.0f) * 0.5f - tm) * kFs * 1000.0f;
    EXPECT_NEAR(zd(I::zoned::kMixHeat), w20, 0.1f);
    EXPECT_NEAR(sd(I::systd::kQSecondary), 8100.0f + w20, 0.5f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZH), 0.0f);
    EXPECT_NEAR(zd(zoned::kQBB), -8682.57f + 8100.0f + w20, 1.0f);
    EXPECT_FLOAT_EQ(share(), 0.5f);
    EXPECT_FLOAT_EQ(zd(I::zoned::kPrimary), 500.0f);
    // Electric baseboards: the whole baseboard heat metered.
    EXPECT_NEAR(sd(systd::kElecH), -zd(zoned::kQBB) * kBtuToKw, 1e-3f);
}

TEST_F(Szci, NoReheatNoBaseboardsFloats) {
    setS(I::sysw::kReheatRise, 0.0f);
    temperature(1, 70.0f);
    load(1, -5000.0f);
    szciZones(rs);
    // HEATON 0: TZHI is the half-and-half 62.5, the zone floats at
    // (70,000 - 8,100) / 1,000 = 61.9 with the terminal's least cooling.
    EXPECT_FLOAT_EQ(zd(zoned::kTZHi), 62.5f);
    EXPECT_NEAR(E(1, zisw::kT), 61.9f, 1e-3f);
    EXPECT_FLOAT_EQ(zd(zoned::kQZH), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kHeatOn), 1.0f);
}

TEST_F(Szci, PlantReheatSumsLoadAndMixedTemperature) {
    setSI(I::sysw::kReheatSource, -1);
    setS(I::sysw::kReheatRise, 30.0f);
    temperature(1, 68.0f);
    load(1, -30000.0f);
    szciZones(rs);
    const float qzh = zd(zoned::kQZH);
    EXPECT_LT(qzh, -1000.0f);
    const float w19 = zd(I::zoned::kCoilEntering);
    EXPECT_NEAR(rs.sys.plantd.r(I::plantd::kZoneHeat), qzh, 1e-2f);
    EXPECT_NEAR(rs.sys.plantd.r(I::plantd::kZoneFlowT), (0.5f * 55.0f + 0.5f * w19) * 500.0f, 1e-1f);
    EXPECT_NEAR(S(I::sysw::kZoneHeat), 0.0f, 1e-6f);  // set only by SZCI after SDSF
}

// ---- PIU zone temperature solution ---------------------------------------

// The thermostat line against the load line, written out: b = max(2 x
// TRHALF, 0.1), c = (x1 - x2) / b, e = (x1 + x2) / 2 - c x tset, E = (G0 e +
// c A) / (c + G0).
float he(float x1, float x2, float tset, float a, float trhalf = 1.0f, float g0 = 1000.0f) {
    const float b = std::max(2.0f * trhalf, 0.1f);
    const float c = (x1 - x2) / b;
    const float e = (x1 + x2) * 0.5f - c * tset;
    return (g0 * e + c * a) / (c + g0);
}

// One hour of a PIU box zone as TDVPIU sees it. G0 1,000; set points 70 and
// 76 with half range 1 (Ths 71, Tcs 75); full heating -20,000 and full
// cooling 30,000 unless the case says otherwise. A' = FF(Tsw) is the
// intercept FTDEV forms; with no history terms it is the zone's QLSET
// (word 297), which the case sets.
struct PiuCase {
    const char* name;
    int side;          // word 253 of last hour
    float tp, tsw, a, ap;
    float erminc, erminh, erpoff, erpon;
    float erz, tset, share;
    float fanon = 1.0f, cycle = 0.0f, qhavl = -20000.0f;
};

std::vector<PiuCase> piuCases() {
    std::vector<PiuCase> v;
    // Heating side last hour.
    v.push_back({"1 heating range", 1, 71, 74, 60000, 60000, 2000, 2000, 2000, 2000,
                 he(2000, -20000, 70, 60000), 70, 1});
    v.push_back({"2 floats below the switch", 1, 71, 74, 74000, 74000, 2000, 2000, 2000, 2000, 2000, 70, 1});
    // TFLOAT 73 above the switch 72, from 71: f = (72 - 71) / (73 - 71) = 0.5.
    v.push_back({"3 fan would start and stop", 1, 71, 72, 75000, 75000, 3000, 2000, 4000, 2000, 2000, 70, 1});
    v.push_back({"4 both above the switch", 1, 71, 72, 75000, 75000, 3000, 2000, 2000, 2000,
                 0.5f * 3000 + 0.5f * 2000, 70, 0.5f});
    // TPOFF 73, TPON 71: E* = (2,000 x 1 + 4,000 x 1) / 2, share (72 - 71) / 2.
    v.push_back({"5 only TPOFF above", 1, 71, 72, 75000, 75000, 3000, 2000, 2000, 4000,
                 0.5f * 3000 + 0.5f * 2000, 70, 0.5f * 0.5f + 0.5f});
    v.push_back({"6 both below the switch", 1, 71, 72, 75000, 75000, 3000, 2000, 4000, 4000,
                 0.5f * 4000 + 0.5f * 2000, 72, 0.5f});
    // TFLOAT 78 past Tcs, switch 72 below it: f = (72 - 71) / (78 - 71).
    v.push_back({"7 into the cooling range", 1, 71, 72, 80000, 79000, 2000, 2000, 2000, 2000,
                 (1.0f / 7) * 2000 + (6.0f / 7) * he(30000, 2000, 76, 79000), 76, 1.0f / 7});
    v.push_back({"8 cooling with the fan running", 1, 71, 77, 80000, 80000, 2000, 2000, 2000, 3000,
                 he(29000, 2000, 76, 80000), 76, 1});
    {
        // Switch 75.1 inside the cooling range, E0 = HE(29,000, 2,000, 76,
        // A): Tz = 75.2069 above it; from 74, f = 1.1 / (Tz - 74).
        const float e0 = he(29000, 2000, 76, 80000), tz = (80000 - e0) / 1000;
        const float f = (75.1f - 74) / (tz - 74);
        const float e9 = he(30000, 3000, 76, 80000);  // Tz2 75.138 >= 75.1
        v.push_back({"9 split, fan stays off", 1, 74, 75.1f, 80000, 80000, 2000, 2000, 2000, 3000,
                     f * e0 + (1 - f) * e9, 76, f});
        // A' 77,600: E' = HE(30,000, 3,000, 76, A'), Tz2 74.97 below the
        // switch; TPOFF 75.6, TPON 74.6, heating share 0.5.
        const float e10 = he(30000, 3000, 76, 77600);
        v.push_back({"10 split at the switch", 1, 74, 75.1f, 80000, 77600, 2000, 2000, 2000, 3000,
                     (1 - f) * (e0 * 0.5f + e10 * 0.5f) + f * e0, 76, (1 - f) * 0.5f + f});
    }
    // Cooling side last hour.
    v.push_back({"11 cooling range", 0, 74, 72, 80000, 80000, 2000, 2000, 2000, 2000,
                 he(30000, 2000, 76, 80000), 76, 0});
    v.push_back({"12 floats above the switch", 0, 74, 72, 76000, 76000, 2000, 2000, 2000, 2000, 2000, 70, 0});
    // TFLOAT 72 below the switch 73, from 74: f = (74 - 73) / (74 - 72) = 0.5.
    v.push_back({"13 fan would stop and start", 0, 74, 73, 74000, 75000, 2000, 1000, 3000, 1000, 2000, 70, 0});
    v.push_back({"14 both at or below", 0, 74, 73, 74000, 75000, 2000, 1000, 2000, 2000,
                 0.5f * 1000 + 0.5f * 2000, 70, 0.5f});
    // TPOFF 74.5, TPON 72.5: E* = A' - 73 G0 = 2,500, share 0.25.
    v.push_back({"15 only TPOFF above", 0, 74, 73, 74000, 75500, 2000, 1000, 1000, 3000,
                 0.5f * 2500 + 0.5f * 2000, 70, 0.5f * 0.25f});
    v.push_back({"16 both above", 0, 74, 73, 74000, 78000, 2000, 1000, 1000, 3000,
                 0.5f * 3000 + 0.5f * 2000, 70, 0.5f});
    v.push_back({"17 heating from below the switch", 0, 72, 73, 70000, 71000, 2000, 2000, 2000, 2000,
                 he(2000, -20000, 70, 70000), 70, 1});
    v.push_back({"17 heating from above the switch", 0, 74, 73, 70000, 71000, 2000, 2000, 2000, 2000,
                 he(2000, -20000, 70, 71000), 70, 1});
    v.push_back({"18 fan stays off", 0, 76, 75.1f, 80000, 80000, 2000, 2000, 2000, 3000,
                 he(30000, 3000, 76, 80000), 76, 0});
    {
        const float e0 = he(30000, 3000, 76, 80000), tz = (80000 - e0) / 1000;  // 75.138
        const float f = (76 - 75.5f) / (76 - tz);
        const float e19 = he(29000, 2000, 76, 80000);  // Tz2 75.207 in [75, 75.5]
        v.push_back({"19 split, fan starts", 0, 76, 75.5f, 80000, 80000, 2000, 2000, 2000, 3000,
                     f * e0 + (1 - f) * e19, 76, 1 - f});
    }
    {
        // ERPON - ERPOFF = 10,000: E0 = HE(30,000, 12,000, 76, 90,000) =
        // 14,700 (Tz 75.3); E' = HE(20,000, 2,000, 76, 85,000) = 9,200 (Tz2
        // 75.8); TPOFF 83, TPON 73, heating share 0.25.
        const float f = (76 - 75.5f) / (76 - 75.3f);
        v.push_back({"20 split at the switch", 0, 76, 75.5f, 90000, 85000, 2000, 2000, 2000, 12000,
                     (1 - f) * (14700 * 2.5f + 9200 * 7.5f) / 10 + f * 14700, 76, (1 - f) * 0.25f});
    }
    {
        // A fan that cools (ERPON - ERPOFF = -3,000): TFLOAT 74.5 below Tcs,
        // fan-off float 77.5 above it.
        const float e0 = he(30000, -1000, 76, 76500), tz = (76500 - e0) / 1000;
        const float ep = he(33000, 2000, 76, 70000), tz2 = (70000 - ep) / 1000;
        const float f = (76 - 75.5f) / (76 - tz);
        const float g = (75.5f - 75) / (75.5f - tz2);
        v.push_back({"21 split below the cooling range", 0, 76, 75.5f, 76500, 70000, 2000, 2000, 4000, 1000,
                     (1 - f) * ((1 - g) * 2000 + g * ep) + f * e0, 76, 1 - f});
    }
    {
        // Fans off, box fans heating: ERLO = -15,000 + the baseboard's
        // -5,000 at availability 0.5; ERHI = ERMINH 0.
        PiuCase k{"22 fans off", 0, 68, -999, 65000, 65000, 0, 0, 0, 0, he(0, -17500, 70, 65000), 70, 0};
        k.share = std::fabs(k.erz) / 17500;
        k.fanon = 0;
        k.cycle = 1;
        k.qhavl = -15000;
        v.push_back(k);
    }
    // No switching fan: heating side 1 and the floating 3, cooling side 11, 12.
    v.push_back({"no switch: 1", 1, 71, -999, 60000, 60000, 2000, 2000, 2000, 2000,
                 he(2000, -20000, 70, 60000), 70, 1});
    v.push_back({"no switch: 3", 1, 71, -999, 75000, 75000, 2000, 2000, 2000, 2000, 2000, 70, 1});
    v.push_back({"no switch: 11", 0, 74, -999, 80000, 80000, 2000, 2000, 2000, 2000,
                 he(30000, 2000, 76, 80000), 76, 0});
    v.push_back({"no switch: 12", 0, 74, -999, 60000, 60000, 2000, 2000, 2000, 2000, 2000, 70, 0});
    return v;
}

class Tdvpiu : public Induction {
protected:
    void SetUp() override {
        Induction::SetUp();
        build(23, 1);
        current(1);
    }
    void run(const PiuCase& k) {
        auto& zdb = rs.sys.zoned;
        zdb.clear(1, zoned::kCleared);
        rs.sys.piudat.clear();
        zdb.setR(zoned::kTHSet, 70.0f);
        zdb.setR(zoned::kTCSet, 76.0f);
        zdb.setR(zoned::kTRHalf, 1.0f);
        zdb.setR(zoned::kG0, 1000.0f);
        zdb.setR(zoned::kERMinC, k.erminc);
        zdb.setR(zoned::kERMinH, k.erminh);
        rs.sys.piudat.setR(I::piudat::kERPOff, k.erpoff);
        rs.sys.piudat.setR(I::piudat::kERPOn, k.erpon);
        rs.sys.piudat.setR(I::piudat::kTSwitch, k.tsw);
        rs.sys.piudat.setR(I::piudat::kCycle, k.cycle);
        rs.sys.piudat.setR(I::piudat::kAZone, k.a);
        rs.sys.systd.setR(systd::kFanOn, k.fanon);
        setE(1, zisw::kT, k.tp);
        setE(1, zisw::kQHAvl, k.qhavl);
        setE(1, zisw::kQCAvl, 30000.0f);
        setE(1, I::zisw::kHeatSide, static_cast<float>(k.side));
        setE(1, 297, k.ap);
        const bool bb = k.fanon == 0.0f;
        setZ(1, zonew::kBaseboard, bb ? -5000.0f : 0.0f);
        setZI(1, zonew::kBaseboardControl, bb ? 1 : 0);
        aa.setR(kFree + 334, 0.5f);
        setZI(1, zonew::kBaseboardAvail, bb ? kFree : 0);
        TDVPIU(rs);
    }
};

TEST_F(Tdvpiu, EveryCaseByHand) {
    for (const auto& k : piuCases()) {
        build(23, 1);
        current(1);
        run(k);
        const float erz = rs.sys.zoned.r(zoned::kERZ);
        EXPECT_NEAR(erz, k.erz, std::max(0.05f, std::fabs(k.erz) * 2e-5f)) << k.name;
        EXPECT_NEAR(E(1, zisw::kERNew), k.erz, std::max(0.05f, std::fabs(k.erz) * 2e-5f)) << k.name;
        EXPECT_NEAR(E(1, zisw::kTZNew), (k.a - k.erz) / 1000.0f, 1e-3f) << k.name;
        EXPECT_FLOAT_EQ(E(1, zisw::kTSetZ), k.tset) << k.name;
        EXPECT_NEAR(E(1, I::zisw::kHeatShare), k.share, 1e-5f) << k.name;
        EXPECT_FLOAT_EQ(E(1, I::zisw::kHeatSide), k.share >= 0.5f ? 1.0f : 0.0f) << k.name;
    }
}

TEST_F(Tdvpiu, HalfShareKeepsTheHeatingSide) {
    run(piuCases()[3]);  // case 4: F = 0.5
    EXPECT_FLOAT_EQ(E(1, I::zisw::kHeatShare), 0.5f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kHeatSide), 1.0f);
}

TEST_F(Tdvpiu, SwitchTemperaturesAreKept) {
    run(piuCases()[4]);  // case 5
    EXPECT_FLOAT_EQ(rs.sys.piudat.r(I::piudat::kASwitch), 75000.0f);
    EXPECT_FLOAT_EQ(rs.sys.piudat.r(I::piudat::kTPOff), 73.0f);
    EXPECT_FLOAT_EQ(rs.sys.piudat.r(I::piudat::kTPOn), 71.0f);
}

TEST_F(Tdvpiu, NarrowThrottlingRangeIsTakenAsOneTenth) {
    rs.sys.zoned.setR(zoned::kG0, 1000.0f);
    rs.sys.zoned.setR(zoned::kTRHalf, 0.02f);
    // b = 0.1: c = 220,000, e = -9,000 - 220,000 x 70.
    const float expect = (1000.0f * (-9000.0f - 220000.0f * 70.0f) + 220000.0f * 60000.0f) / 221000.0f;
    EXPECT_NEAR(HE(rs, 2000.0f, -20000.0f, 70.0f, 60000.0f), expect, 0.01f);
    EXPECT_NEAR(expect, he(2000, -20000, 70, 60000, 0.02f), 0.01f);
}

TEST_F(Tdvpiu, EqualSwitchExtractionsDoNotDivideByZero) {
    // Case 10's layout with the fan changing nothing at the switch (ERPOFF
    // = ERPON): TPOFF = TPON, the extraction takes the fan-running value and
    // the heating share 1 when the switch is at or above TPOFF.
    PiuCase k = piuCases()[9];
    k.erpon = k.erpoff;
    run(k);
    const float erz = rs.sys.zoned.r(zoned::kERZ);
    EXPECT_TRUE(std::isfinite(erz));
    const float e0 = he(30000, 2000, 76, 80000), tz = (80000 - e0) / 1000;
    const float e1 = he(30000, 2000, 76, 77600), tz2 = (77600 - e1) / 1000;
    ASSERT_GT(tz, 75.1f);
    ASSERT_LT(tz2, 75.1f);
    const float f = (75.1f - 74) / (tz - 74);
    // TPOFF = (77,600 - 2,000) / 1,000 = 75.6 above the switch: share 0.
    EXPECT_NEAR(erz, (1 - f) * e0 + f * e0, 0.05f);
    EXPECT_NEAR(E(1, I::zisw::kHeatShare), f, 1e-5f);
}

// ---- Powered induction boxes ----------------------------------------------

// Boxes of design flow 1,000 at FLOWR 1 (Pmax 1,000), least primary ratio
// 0.3 (Pmin 300), deck 55, box fan rise 1 F, Fs 1.08, set points 70 / 78 with
// half range 1. The zones are held at their loads temperature (system word
// 25 = 0), so each extracts its load exactly within its limits and TZMEAN is
// that temperature: the box formulas can be followed by hand.
class Piu : public Induction {
protected:
    void SetUp() override {
        Induction::SetUp();
        layout(1);
    }
    void layout(int n) {
        build(23, n);
        setSI(sysw::kZoneTemperatureSwitch, 0);
        for (int k = 1; k <= n; ++k) {
            setE(k, zisw::kMinFlowRatio, 0.3f);
            setZ(k, I::zonew::kBoxFanRise, 1.0f);
            setZ(k, I::zonew::kBoxFanPower, 0.0005f);
            hold(k, 78.0f);
        }
    }
    void box(int k, int kind, float q, std::int32_t from) {
        setZI(k, I::zonew::kBoxKind, kind);
        setE(k, I::zisw::kBoxFlow, q);
        setEI(k, I::zisw::kInducedZone, from);
    }
    void hold(int k, float t) {
        setZ(k, zonew::kRefT, t);
        temperature(k, t);
    }
};

TEST_F(Piu, SeriesBoxCoolingFlowsByHand) {
    box(1, 3, 1200.0f, -100);
    load(1, 15000.0f);
    piuZones(rs);
    // TZLO = (200 x 79 + 1,000 x 56) / 1,200; QCAVL = 1,296 x (78 - TZLO).
    const float tzlo = (200.0f * 79.0f + 1000.0f * 56.0f) / 1200.0f;
    EXPECT_NEAR(zd(zoned::kTZLo), tzlo, 1e-4f);
    EXPECT_NEAR(E(1, zisw::kQExt), 15000.0f, 0.01f);
    // P' = 15,000 / (22 x 1.08) = 631.3 is below Q: P' = 15,000 / (1.08 x
    // 23) - 1,200 x (78 - 78 - 1) / 23 = 656.04.
    const float p = 15000.0f / (1.08f * 23.0f) + 1200.0f / 23.0f;
    EXPECT_NEAR(E(1, I::zisw::kPrimary), p, 0.01f);
    EXPECT_NEAR(E(1, I::zisw::kBoxTotal), 1200.0f, 1e-3f);
    EXPECT_NEAR(E(1, I::zisw::kInduced), 1200.0f - p, 0.01f);
    // The box's air leaving at (P x 55 + (Q - P) x 78) / Q + 1 extracts the load.
    const float tleave = (p * 55.0f + (1200.0f - p) * 78.0f) / 1200.0f + 1.0f;
    EXPECT_NEAR(1.08f * 1200.0f * (78.0f - tleave), 15000.0f, 0.5f);
    // A series box's fan runs the whole hour: 0.0005 x 1,200 = 0.6 kW.
    EXPECT_FLOAT_EQ(E(1, I::zisw::kHeatShare), 1.0f);
    EXPECT_NEAR(sd(systd::kEFanSys), 0.6f, 1e-5f);
    // No box-leaving temperature is formed in cooling: the primary air's.
    EXPECT_FLOAT_EQ(E(1, I::zisw::kResultTSup), 55.0f);
    EXPECT_NEAR(sd(systd::kCfms), p, 0.01f);
    EXPECT_NEAR(sd(systd::kTRet), 78.0f * p / (p + 0.01f), 1e-3f);
}

TEST_F(Piu, SeriesBoxHeatingReheatByHand) {
    box(1, 3, 1200.0f, -100);
    setZ(1, I::zonew::kBoxReheat, 20.0f);
    setE(1, I::zisw::kHeatCap, -30000.0f);
    hold(1, 68.0f);
    load(1, -10000.0f);
    piuZones(rs);
    // TZHI = ((68 + 1 + 20) x 900 + 300 x 56) / 1,200 = 80.75.
    EXPECT_NEAR(zd(zoned::kTZHi), 80.75f, 1e-4f);
    EXPECT_NEAR(E(1, zisw::kQExt), -10000.0f, 0.01f);
    // Tb = (900 x 69 + 300 x 56) / 1,200 = 65.75; E = 1,296 x 2.25 = 2,916;
    // reheat = -10,000 - 2,916.
    EXPECT_NEAR(E(1, I::zisw::kResultTSup), 65.75f, 1e-4f);
    EXPECT_NEAR(rs.sys.piudat.r(I::piudat::kBoxE), 2916.0f, 0.05f);
    EXPECT_NEAR(zd(zoned::kQZH), -12916.0f, 0.1f);
    EXPECT_NEAR(zd(I::zoned::kMixHeat), -2916.0f, 0.05f);
    EXPECT_NEAR(E(1, I::zisw::kPrimary), 300.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kQHSys), -12916.0f, 0.1f);
    EXPECT_NEAR(sd(systd::kElecH), 12916.0f * kBtuToKw, 1e-4f);
}

TEST_F(Piu, PlainBoxHeatingTakesThePrimaryNeeded) {
    box(1, 1, 0.0f, 0);
    setZ(1, I::zonew::kBoxReheat, 40.0f);
    setE(1, I::zisw::kHeatCap, -30000.0f);
    setE(1, zisw::kHeatFlow, 800.0f);
    hold(1, 68.0f);
    load(1, -8000.0f);
    piuZones(rs);
    // TZHI = 55 + 40; QHAVL = 1.08 x 800 x (68 - 95) = -23,328.
    EXPECT_NEAR(E(1, zisw::kQExt), -8000.0f, 0.01f);
    // P = max(300, min(-8,000 / ((13 - 40) x 1.08), 800, 1,000)) = 300 (274.3
    // asked); the primary air cools by 1.08 x 300 x 13 = 4,212, so the reheat
    // is -8,000 - 4,212.
    EXPECT_NEAR(E(1, I::zisw::kPrimary), 300.0f, 1e-3f);
    EXPECT_NEAR(zd(zoned::kQZH), -12212.0f, 0.1f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kResultTSup), 55.0f);
    // A plain box has no fan.
    EXPECT_FLOAT_EQ(sd(systd::kEFanSys), 0.0f);
}

TEST_F(Piu, AirBooksBalanceOverSeriesParallelAndPlainBoxes) {
    layout(3);
    box(1, 3, 1200.0f, -100);        // series, from the return plenum
    box(2, 4, 400.0f, entry(3));      // parallel, from zone 3
    box(3, 1, 0.0f, 0);               // plain
    load(1, 15000.0f);
    load(2, 15000.0f);
    load(3, 10000.0f - 3240.0f);  // with its lights, 10,000 in all
    setE(2, I::zisw::kHeatShare, 0.5f);  // last hour's share of the parallel fan
    setE(2, I::zisw::kInduced, 100.0f);
    // Zone 3 as the induced-air zone: 200 drawn, 300 returned, 3,240 to the
    // return: J = 78 + 3,240 / (300 x 1.08) = 88, share s = 1.
    setE(3, I::zisw::kDrawn, 200.0f);
    setE(3, I::zisw::kReturnedAir, 300.0f);
    setZ(3, zonew::kLights, 3240.0f);
    piuZones(rs);
    const float p1 = 15000.0f / (1.08f * 23.0f) + 1200.0f / 23.0f;
    // Parallel: u = 15,000 / (1.08 x 23); P = 0.5 u + 0.5 (u - (78 - 88 - 1) x 400 / 23).
    const float u = 15000.0f / (1.08f * 23.0f);
    const float p2 = u + 0.5f * 11.0f * 400.0f / 23.0f;
    const float p3 = 10000.0f / (1.08f * (23.0f + 0.00001f));
    EXPECT_NEAR(E(1, I::zisw::kPrimary), p1, 0.01f);
    EXPECT_NEAR(E(2, I::zisw::kPrimary), p2, 0.01f);
    EXPECT_NEAR(E(2, I::zisw::kBoxTotal), 0.5f * 400.0f + p2, 0.01f);
    EXPECT_NEAR(E(3, I::zisw::kPrimary), p3, 0.01f);
    // The system supply is the sum of the primary flows.
    float sumP = 0, sumBox = 0, sumPi = 0, sumRet = 0;
    for (int k = 1; k <= 3; ++k) {
        sumP += E(k, I::zisw::kPrimary);
        sumPi += E(k, I::zisw::kPrimary) + E(k, I::zisw::kInduced);
        sumBox += E(k, I::zisw::kBoxTotal);
        sumRet += E(k, I::zisw::kReturned);
    }
    EXPECT_NEAR(sd(systd::kCfms), sumP, 0.01f);
    EXPECT_NEAR(sd(systd::kCfms), p1 + p2 + p3, 0.05f);
    EXPECT_NEAR(sumPi, sumBox, 0.01f);
    // Through the plenum returns the return less what the plenum box keeps
    // circulating: CFMR - (P1 - 0); the other boxes share it by their returned air.
    const float cfmr = p1 + p2 + p3;
    EXPECT_NEAR(rs.sys.piudat.r(I::piudat::kPlenumReturn), cfmr - p1, 0.05f);
    EXPECT_NEAR(sumRet, cfmr, 0.05f);
    const float l2 = 0.5f * 400.0f + p2;
    EXPECT_NEAR(E(2, I::zisw::kReturned), (cfmr - p1) * l2 / (l2 + p3), 0.05f);
    // Fans: series 0.0005 x 1,200, parallel 0.0005 x 0.5 x 400.
    EXPECT_NEAR(sd(systd::kEFanSys), 0.6f + 0.1f, 1e-5f);
    // Every zone at 78: so is the return.
    EXPECT_NEAR(sd(systd::kTRet), 78.0f * cfmr / (cfmr + 0.01f), 1e-3f);
}

TEST_F(Piu, PlenumReturnNeverBelowZero) {
    box(1, 3, 1200.0f, -100);
    setZ(1, I::zonew::kExhaust, 5000.0f);  // exhaust takes everything
    load(1, 15000.0f);
    piuZones(rs);
    EXPECT_GE(rs.sys.piudat.r(I::piudat::kPlenumReturn), 0.0f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kReturned), 0.0f);
}

TEST_F(Piu, BoxFansHeatWithTheSystemFanOff) {
    setSI(sysw::kZoneTemperatureSwitch, 1);
    setSI(I::sysw::kNightCycle, 3);
    box(1, 3, 1200.0f, -100);
    setZ(1, I::zonew::kBoxReheat, 20.0f);
    setE(1, I::zisw::kHeatCap, -30000.0f);
    temperature(1, 65.0f);
    load(1, -15000.0f);
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    piuZones(rs);
    // TZONE 65 is below 69: TZHI = 65 + 1 + 20, QHAVL = 1,296 x (65 - 86);
    // the zone goes to case 22 (share |E| / |QHAVL|), and the box carries
    // the zone: no primary air, the box flow Q, the reheat the whole QEXT.
    const float qhavl = 1.08f * 1200.0f * (65.0f - 86.0f);
    EXPECT_NEAR(zd(zoned::kTZHi), 86.0f, 1e-4f);
    const float qext = E(1, zisw::kQExt);
    EXPECT_LT(qext, 0.0f);
    EXPECT_GE(qext, qhavl - 0.5f);
    EXPECT_NEAR(E(1, I::zisw::kHeatShare), std::fabs(qext) / std::fabs(qhavl), 1e-4f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kPrimary), 0.0f);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kBoxTotal), 1200.0f);
    EXPECT_NEAR(zd(zoned::kQZH), qext, 0.01f);
    EXPECT_NEAR(sd(systd::kEFanSys), 0.0005f * 1200.0f * std::fabs(qext) / std::fabs(qhavl), 1e-5f);
}

// The whole hour: the deck control, the boxes and SDSF. The deck control
// sums the induced air each box draws from a named zone (last hour's flow)
// into that zone's word 256; the sum is the hour's, not a running total.
TEST_F(Piu, WholeHourRunsTheDeckControlAndStartsTheDrawnSumsAfresh) {
    layout(2);
    setSI(sysw::kZoneTemperatureSwitch, 1);
    const float words[][2] = {{49, 55},     {50, 55},     {44, 105},     {71, 65},  {74, 2000}, {110, 1},
                              {195, 60000}, {200, 45000}, {214, -60000}, {894, 100}, {76, 0.1f}, {100, 1.5f},
                              {202, 0.1f},  {80, 2000},   {895, 1.0f},   {778, 2000}, {897, 55}};
    for (const auto& w : words) setS(static_cast<int>(w[0]), w[1]);
    setSI(54, 1);
    rs.sys.miscd.setR(engine::deck::miscw::kCons2, 4774.5f);
    rs.sys.miscd.setR(engine::deck::miscw::kCons3, 1.0f);
    rs.sys.miscd.setR(engine::deck::miscw::kMassFactor, 4.5f);
    box(1, 4, 400.0f, entry(2));
    box(2, 3, 1200.0f, -100);
    for (int k = 1; k <= 2; ++k) {
        setZ(k, 173, 1.0f);
        load(k, 8000.0f);
    }
    setE(1, I::zisw::kInduced, 150.0f);
    auto hourFlags = [&]() {
        rs.sys.systd.clear(1, 110);
        hour();
        rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 0.0f);
    };
    hourFlags();
    PIU(rs);
    ASSERT_EQ(rs.status(), 0) << listingText();
    EXPECT_FLOAT_EQ(E(2, I::zisw::kDrawn), 150.0f);
    const float induced = E(1, I::zisw::kInduced);
    hourFlags();
    PIU(rs);
    ASSERT_EQ(rs.status(), 0) << listingText();
    EXPECT_FLOAT_EQ(E(2, I::zisw::kDrawn), induced);
    // The central handler carries the boxes' primary air.
    EXPECT_NEAR(sd(systd::kCfms), E(1, I::zisw::kPrimary) + E(2, I::zisw::kPrimary), 0.05f);
    EXPECT_GT(sd(systd::kCfms), 0.0f);
}

// ---- The input words of the induction systems -----------------------------

class InductionWords : public Piu {
protected:
    void SetUp() override {
        Piu::SetUp();
        layout(3);
        auto& ps = rs.sys.ptrsys;
        ps.setI(ptrsys::kSystems, 1);
        ps.setI(ptrsys::kFirstSystem, kSystem);
        ps.setI(ptrsys::kSystemLength, 2000);
        setSI(airrec::sys::kFirstZoneEntry, entry(1));
        setZI(3, zonew::kType, 3);  // zone 3 is the return plenum
        for (int k = 1; k <= 3; ++k) setZI(k, kw("INDUCED-AIR-ZONE"), zone(3));
    }
    static int kw(const char* k) { return airrec::wordOf(airrec::kZoneKeywords, k); }
};

TEST_F(InductionWords, KeywordsLandOnTheWordsTheRoutinesRead) {
    setZI(1, kw("TERMINAL-TYPE"), 3);
    setZ(1, kw("ZONE-FAN-FLOW"), 900.0f);
    setZ(1, kw("ZONE-FAN-KW/FLOW"), 0.0004f);
    setZ(1, kw("REHEAT-DELTA-T"), 25.0f);
    setZ(1, dsn::zonew::kPiuFanRise, 1.4f);
    setZI(2, kw("TERMINAL-TYPE"), 4);
    setZ(2, kw("ZONE-FAN-FLOW"), 300.0f);
    setZI(2, kw("ZONE-FAN-T-SCH"), 77);
    setZI(2, kw("INDUCED-AIR-ZONE"), zone(1));
    ASSERT_EQ(inductionWords(rs), "");
    EXPECT_EQ(aa.i(zone(1) + I::zonew::kBoxKind), 3);
    EXPECT_FLOAT_EQ(E(1, I::zisw::kBoxFlow), 900.0f);
    EXPECT_FLOAT_EQ(Z(1, I::zonew::kBoxFanPower), 0.0004f);
    EXPECT_FLOAT_EQ(Z(1, I::zonew::kBoxReheat), 25.0f);
    EXPECT_FLOAT_EQ(Z(1, I::zonew::kBoxFanRise), 1.4f);
    EXPECT_EQ(aa.i(entry(1) + I::zisw::kInducedZone), -100);  // from the plenum
    EXPECT_EQ(aa.i(zone(2) + I::zonew::kBoxKind), 4);
    EXPECT_EQ(aa.i(zone(2) + I::zonew::kSwitchSchedule), 77);
    EXPECT_EQ(aa.i(entry(2) + I::zisw::kInducedZone), entry(1));  // from zone 1's record
    // The induction systems' own system words.
    build(11, 1);
    rs.sys.ptrsys.setI(ptrsys::kSystems, 1);
    rs.sys.ptrsys.setI(ptrsys::kFirstSystem, kSystem);
    rs.sys.ptrsys.setI(ptrsys::kSystemLength, 2000);
    setS(airrec::wordOf(airrec::kSystemKeywords, "INDUCTION-RATIO"), 2.5f);
    setS(I::sysw::kMaxSupplyT, 0.0f);
    setS(I::sysw::kHeatSetT, 0.0f);
    setS(airrec::wordOf(airrec::kSystemKeywords, "MAX-SUPPLY-T"), 105.0f);
    setS(airrec::wordOf(airrec::kSystemKeywords, "HEAT-SET-T"), 95.0f);
    // ZONE-HEAT-SOURCE fills the terminals' heat-source word itself.
    EXPECT_EQ(airrec::wordOf(airrec::kSystemKeywords, "ZONE-HEAT-SOURCE"), I::sysw::kReheatSource);
    setSI(airrec::wordOf(airrec::kSystemKeywords, "ZONE-HEAT-SOURCE"), -1);
    ASSERT_EQ(inductionWords(rs), "");
    EXPECT_FLOAT_EQ(S(I::sysw::kInductionRatio), 2.5f);
    EXPECT_FLOAT_EQ(S(I::sysw::kMaxSupplyT), 105.0f);
    EXPECT_FLOAT_EQ(S(I::sysw::kHeatSetT), 95.0f);
    EXPECT_EQ(aa.i(kSystem + I::sysw::kReheatSource), -1);
    setSI(airrec::sys::kType, 5);
    setS(airrec::wordOf(airrec::kSystemKeywords, "REHEAT-DELTA-T"), 15.0f);
    ASSERT_EQ(inductionWords(rs), "");
    EXPECT_FLOAT_EQ(S(I::sysw::kReheatRise), 15.0f);
}

TEST_F(InductionWords, BadBoxesNameTheZoneAndTheWord) {
    struct Case {
        int kind;
        float flow;
        bool outside;
        std::string word;
    } cases[] = {
        {5, 900.0f, false, "word " + std::to_string(kw("TERMINAL-TYPE")) + " (TERMINAL-TYPE)"},
        {3, 0.0f, false, "word " + std::to_string(kw("ZONE-FAN-FLOW")) + " (ZONE-FAN-FLOW)"},
        {4, 0.0f, false, "word " + std::to_string(kw("ZONE-FAN-FLOW")) + " (ZONE-FAN-FLOW)"},
        {3, 900.0f, true, "word " + std::to_string(kw("INDUCED-AIR-ZONE")) + " (INDUCED-AIR-ZONE)"},
    };
    for (const auto& k : cases) {
        setZI(2, kw("TERMINAL-TYPE"), k.kind);
        setZ(2, kw("ZONE-FAN-FLOW"), k.flow);
        setZI(2, kw("INDUCED-AIR-ZONE"), k.outside ? kFree : zone(3));
        const std::string f = inductionWords(rs);
        EXPECT_NE(f.find("ZONE ZONE-2 of SYSTEM SYS-1"), std::string::npos) << f;
        EXPECT_NE(f.find(k.word), std::string::npos) << f;
    }
    // A plain box needs no fan flow; DDTU runs as a plain box.
    setZI(2, kw("TERMINAL-TYPE"), 2);
    setZ(2, kw("ZONE-FAN-FLOW"), 0.0f);
    setZI(2, kw("INDUCED-AIR-ZONE"), zone(3));
    EXPECT_EQ(inductionWords(rs), "");
    EXPECT_EQ(aa.i(zone(2) + I::zonew::kBoxKind), 1);
}

}  // namespace
}  // namespace frametest
