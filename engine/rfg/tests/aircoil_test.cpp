// The DX air coil: the saturated-surface search against a bisection, its
// per-coil memory, the coil load on a dry surface by the effectiveness
// formula, wet and frosting surfaces, the design UA search against the
// closed-form NTU of a dry coil, the design errors and warnings, the
// start-of-hour defrost decision, the defrost share and the end-of-hour and
// end-of-run messages.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "engine/plt/words.h"
#include "engine/psychro.h"
#include "engine/calendar.h"
#include "engine/rfg/aircoil.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"
#include "platform/msgbox.h"
#include "test_util.h"
#include "aircoil_rig.h"
#include "engine/rfg/network.h"

namespace engine {
namespace {

using namespace coiltest;

// Saturated-air temperature of enthalpy h by bisection over -40 .. 140 F.
double bisect(double h, float p) {
    double lo = -40.0, hi = 140.0;
    for (int n = 0; n < 200; ++n) {
        const double m = 0.5 * (lo + hi);
        const double w = WFUNC(static_cast<float>(m), 100.0f, p);
        const double hs = 0.24 * m + w * (1061.0 + 0.444 * m);
        (hs < h ? lo : hi) = m;
    }
    return 0.5 * (lo + hi);
}

using AirCoil = CoilRig;

TEST_F(AirCoil, SurfaceSearchMatchesBisection) {
    const std::int32_t c = coil();
    EXPECT_FLOAT_EQ(R(c, cw::kTsurfSlope), 1.8f);
    EXPECT_FLOAT_EQ(R(c, cw::kTsurfT), 50.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kTsurfH), 20.306f);
    for (float h : {-8.0f, 0.5f, 7.0f, 13.0f, 20.306f, 28.0f, 45.0f, 70.0f, 120.0f})
        for (float p : {kP, 24.9f}) {
            SCOPED_TRACE(h);
            EXPECT_NEAR(AIRCOIL_TSURF(rs, c, h, p), bisect(h, p), 0.01);
        }
}

// The coil's refrigerant comes from its liquid circuit at set-up 205, when
// the circuit has taken it from its system (the circuits' 205 runs before
// the fixtures'); at 202 the circuit does not have it yet.
TEST_F(AirCoil, RefrigerantComesFromTheLiquidCircuitAtSetUp205) {
    const std::int32_t c = coil();
    rs.aa.setI(c + cw::kRefrigerant, 0);
    const std::int32_t circuit = NEWRECORD(rs, 80), href = NEWRECORD(rs, 30);
    rs.aa.setI(c + cw::kLiquidCircuit, circuit);
    rs.aa.setI(circuit + rfgwords::circuit::kRefrigerant, refg);
    rs.aa.setI(circuit + rfgwords::circuit::kRefHeat, href);
    AIRCOIL_DX(rs, 205, c);
    EXPECT_EQ(rs.aa.i(c + cw::kRefrigerant), refg);
    EXPECT_EQ(rs.aa.i(c + cw::kRefHeat), href);
}

// Each coil searches from its own last answer: a coil's results are the
// same whether or not another coil was searched in between.
TEST_F(AirCoil, SurfaceSearchMemoryIsPerCoil) {
    const std::vector<float> a = {12.0f, 9.5f, 30.0f, 11.0f}, b = {60.0f, -3.0f, 41.0f, 75.0f};
    std::vector<float> alone, interleaved, alone2, interleaved2;
    const std::int32_t c1 = coil("A"), c2 = coil("B");
    for (float h : a) alone.push_back(AIRCOIL_TSURF(rs, c1, h, kP));
    for (float h : b) alone2.push_back(AIRCOIL_TSURF(rs, c2, h, kP));
    const std::int32_t d1 = coil("A2"), d2 = coil("B2");
    for (std::size_t k = 0; k < a.size(); ++k) {
        interleaved2.push_back(AIRCOIL_TSURF(rs, d2, b[k], kP));
        interleaved.push_back(AIRCOIL_TSURF(rs, d1, a[k], kP));
    }
    EXPECT_EQ(alone, interleaved);
    EXPECT_EQ(alone2, interleaved2);
}

TEST_F(AirCoil, DryCoilLoadIsEffectivenessTimesCminTimesEnthalpyDifference) {
    const std::int32_t c = coil();
    AircoilPass a = pass(20.0f, 40.0f, 0.002f, 1000.0f);
    AIRCOIL_LOAD(rs, c, a);
    // Dry surface: the air keeps its humidity and the surface-enthalpy slope
    // is the moist-air specific heat, so the conductance is 1 / (cp R).
    const double w = 0.002, cp = 0.24 + 0.444 * w;
    const double g = 1.0 / (cp * (0.001 + 0.0005 + 0.0025));
    const double e = 1.0 - std::exp(-g / 1000.0);
    const double q = e * 1000.0 * (moistH(40, w) - moistH(20, w));
    EXPECT_NEAR(R(c, cw::kLoad), q, 1e-4 * q);
    EXPECT_NEAR(a.tOut, 40.0 - q / (1000.0 * cp), 0.01);
    EXPECT_FLOAT_EQ(a.wOut, 0.002f);
    EXPECT_FLOAT_EQ(R(c, cw::kWetFraction), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kSurfaceTWet), 88888.0f);
    EXPECT_NEAR(R(c, cw::kAirSideQ), q, 1e-4 * q);
    // Vapour leaves with the full 10 F superheat: 100 + 0.1 x 20 + 0.2 x 10.
    EXPECT_NEAR(a.hSuction, 104.0, 1e-3);
    EXPECT_NEAR(a.flow, q / (104.0 - 37.0), 1e-3 * a.flow);
}

TEST_F(AirCoil, WetCoilDriesTheAirAndRunsBelowTheDewPoint) {
    const std::int32_t c = coil();
    const float w = WFUNC(40.0f, 90.0f, kP);
    const float dew = DEWPT(w, kP);
    AircoilPass a = pass(34.0f, 40.0f, w, 1000.0f);
    AIRCOIL_LOAD(rs, c, a);
    EXPECT_LT(a.wOut, w);
    EXPECT_LT(R(c, cw::kSurfaceTOut), dew);
    EXPECT_GT(R(c, cw::kWetFraction), 0.0f);
    EXPECT_LE(R(c, cw::kWetFraction), 1.0f);
    EXPECT_LT(R(c, cw::kSurfaceTWet), 88888.0f);
    // The leaving air is not supersaturated and is warmer than the surface.
    EXPECT_LE(a.wOut, WFUNC(a.tOut, 100.0f, kP) * 1.001f);
    EXPECT_GT(a.tOut, R(c, cw::kSurfaceTOut));
    // The air-side heat is the enthalpy drop of the air (the leaving state
    // follows the surface path, within 0.1 % of the effectiveness model).
    const double drop = (moistH(40, w) - moistH(a.tOut, a.wOut)) * 1000.0;
    EXPECT_NEAR(R(c, cw::kAirSideQ), drop, 1e-3 * drop);
    // Above freezing the deposit is water: enthalpy (Tmean - 32), no frost.
    EXPECT_FLOAT_EQ(R(c, cw::kFrostingFraction), 0.0f);
    EXPECT_NEAR(R(c, cw::kDepositH), (R(c, cw::kSurfaceTWet) + R(c, cw::kSurfaceTOut)) / 2 - 32, 1e-3);
}

TEST_F(AirCoil, FrostingCoilDepositsIce) {
    const std::int32_t c = coil();
    const float w = WFUNC(25.0f, 90.0f, kP);
    AircoilPass a = pass(0.0f, 25.0f, w, 1000.0f);
    AIRCOIL_LOAD(rs, c, a);
    EXPECT_LT(a.wOut, w);
    EXPECT_FLOAT_EQ(R(c, cw::kFrostingFraction), 1.0f);
    const double tm = (R(c, cw::kSurfaceTWet) + R(c, cw::kSurfaceTOut)) / 2.0;
    EXPECT_NEAR(R(c, cw::kDepositH), 0.487 * (tm - 32.0) - 143.35, 1e-3);
    // The ice leaves with an enthalpy below that of water at 32 F: the
    // air-side capacity-rate factor 1 + dW x h_deposit / (h_in - h_out) exceeds 1.
    EXPECT_GT(R(c, cw::kWetFactor), 1.0f);
    EXPECT_NEAR(R(c, cw::kWetFactor),
                1.0 + (a.wOut - w) * R(c, cw::kDepositH) / (moistH(25, w) - R(c, cw::kLeavingH)), 1e-3);
}

// A coil with its own nodes (no partners) at design: entering air at 40 F,
// setpoint 30 F, the design load exactly the air's sensible drop.
class AirCoilDesign : public AirCoil {
protected:
    std::int32_t c = 0, in = 0, out = 0, suction = 0;
    double m = 800.0, w = 0.002, cp = 0.24 + 0.444 * 0.002;
    void SetUp() override {
        AirCoil::SetUp();
        c = coil();
        in = NEWRECORD(rs, 30);
        out = NEWRECORD(rs, 30);
        suction = NEWRECORD(rs, 30);
        rs.aa.setI(c + cw::kAirIn, in);
        rs.aa.setI(c + cw::kAirOut, out);
        rs.aa.setI(c + cw::kSuctionNode, suction);
        set(in, 17, 40.0f);
        set(in, 21, static_cast<float>(w));
        set(in, 16, static_cast<float>(m));
        set(in, 15, static_cast<float>(m * cp * 10.0));
        set(out, 18, 30.0f);
        set(c, cw::kAirFraction, 0.6f);
        set(c, cw::kRefgFraction, 0.2f);
        set(c, cw::kApproach, 8.0f);
        set(c, cw::kTermT, 50.0f);
    }
};

TEST_F(AirCoilDesign, UaSearchReproducesTheDesignLoad) {
    AIRCOIL_DX(rs, 110, c);
    ASSERT_EQ(rs.status(), 0);
    const double load = m * cp * 10.0;
    EXPECT_NEAR(R(c, cw::kAirSideQ), load, 0.005 * load);
    // Evaporating at min(30 - 8, 40 - 10) = 22 F. A dry coil with an
    // evaporating stream: e = (40 - 30) / (40 - 22) and UA = m cp NTU.
    EXPECT_FLOAT_EQ(R(c, cw::kTeLast), 22.0f);
    const double ua = m * cp * std::log(18.0 / 8.0);
    EXPECT_NEAR(R(c, cw::kDesignUa), ua, 0.01 * ua);
    const double rt = 1.0 / R(c, cw::kDesignUa);
    EXPECT_NEAR(R(c, cw::kAirFilmR), 0.6 * rt, 1e-6 * rt);
    EXPECT_NEAR(R(c, cw::kRefgFilmR), 0.2 * rt, 1e-6 * rt);
    EXPECT_NEAR(R(c, cw::kWallR), 0.2 * rt, 1e-5 * rt);
    // Design flow: the load over (vapour at 22 F + 10 F superheat) - liquid at 95 F.
    const double dh = (100.0 + 2.2 + 2.0) - (10.0 + 28.5);
    EXPECT_NEAR(R(c, cw::kDesignFlow), R(c, cw::kLoad) / dh, 1e-3);
    // Bypass factor exp(-1 / (m cp R_air)).
    EXPECT_NEAR(R(c, cw::kBypass), std::exp(-1.0 / (m * R(c, cw::kCp) * R(c, cw::kAirFilmR))), 1e-5);
    EXPECT_FLOAT_EQ(R(c, cw::kMeltEnergy), 18.0f);
    EXPECT_TRUE(boxes.requests().empty());
}

// Refrigerant side: suction at the evaporating temperature less the frost
// penalty, 10 F superheat, the coil drop over the design temperature drop,
// the liquid pressure the expansion device needs.
TEST_F(AirCoilDesign, RefrigerantSideDesignByHand) {
    const std::int32_t liquid = NEWRECORD(rs, 30), ref = NEWRECORD(rs, 2);
    rs.aa.setI(c + cw::kLiquidNode, liquid);
    rs.aa.setI(c + cw::kRefHeat, ref);
    set(ref, 0, 20.0f);
    set(liquid, 23, 37.0f);
    set(c, cw::kFrostPenalty, 2.0f);
    set(c, cw::kCoilDt, 3.0f);
    set(c, cw::kMinCoilDp, 0.5f);
    set(c, cw::kValveDp, 50.0f);
    AIRCOIL_DX(rs, 110, c);
    AIRCOIL_DX(rs, 112, c);
    // Evaporating at 22 F: suction 120 + 20 = 140 psia, vapour 100 + 2 + 2.
    const double flow = R(c, cw::kLoad) / (104.0 - 37.0);
    EXPECT_NEAR(R(suction, 23), 104.0, 1e-4);
    EXPECT_NEAR(R(suction, 16), flow, 1e-4 * flow);
    EXPECT_NEAR(R(c, cw::kDesignCoilDp), 140.0 - 139.0, 1e-4);
    EXPECT_NEAR(R(suction, 22), 139.0, 1e-4);
    EXPECT_NEAR(R(liquid, 22), 190.0, 1e-4);
    EXPECT_NEAR(R(liquid, 16), flow, 1e-4 * flow);
    EXPECT_NEAR(R(liquid, 15), 17.0 * flow, 1e-2);
    EXPECT_NEAR(R(suction, 15), 17.0 * flow + R(c, cw::kLoad), 1e-1);
}

// Set-up makes the coil's film records; the design leaves them on the
// designed resistances at the design flows, and their resistance follows
// the flow: the air film as flow^-0.5, the refrigerant film as flow^-0.8,
// neither below 0.3 of its design flow.
TEST_F(AirCoilDesign, FilmRecordsFollowTheFlowFromTheirDesignResistances) {
    AIRCOIL_DX(rs, 201, c);
    const std::int32_t air = rs.aa.i(c + cw::kAirFilm), refg = rs.aa.i(c + cw::kRefgFilm);
    ASSERT_GT(air, 0);
    ASSERT_GT(refg, 0);
    AIRCOIL_DX(rs, 110, c);
    ASSERT_EQ(rs.status(), 0);
    const double ra = R(c, cw::kAirFilmR), rr = R(c, cw::kRefgFilmR), q = R(c, cw::kDesignFlow);
    ASSERT_GT(q, 0.0);
    struct Case {
        std::int32_t sub;
        double design, flow, want;
    };
    const Case cases[] = {
        {air, ra, m, ra},
        {air, ra, m / 2.0, ra * std::sqrt(2.0)},
        {air, ra, m / 10.0, ra / std::sqrt(0.3)},  // floored at 0.3 of the design flow
        {refg, rr, q, rr},
        {refg, rr, 2.0 * q, rr * std::pow(2.0, -0.8)},
        {refg, rr, 0.5 * q, rr * std::pow(0.5, -0.8)},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(FLUIDFILM(rs, k.sub, static_cast<float>(k.flow)), k.want, 1e-4 * k.want) << k.flow;
    // The design UA search is unchanged by the records.
    EXPECT_NEAR(R(c, cw::kDesignUa), m * cp * std::log(18.0 / 8.0), 0.01 * m * cp * std::log(18.0 / 8.0));
}

// The operating design (mode 111) finds the evaporating temperature that
// brings warmer entering air to the setpoint: with the refrigerant film at
// 0 the coil's UA is that of the rating design, so a dry coil keeps
// e = 1 - exp(-ln(18/8)) = 10/18 and 45 - e (45 - te) = 30 gives te = 18 F;
// the suction pressure demanded is P(18 F) less the smallest coil drop.
TEST_F(AirCoilDesign, OperatingDesignFindsTheEvaporatingTemperatureForTheSetpoint) {
    set(c, cw::kAirFraction, 0.8f);
    set(c, cw::kRefgFraction, 0.0f);
    set(c, cw::kMinCoilDp, 0.75f);
    AIRCOIL_DX(rs, 201, c);
    AIRCOIL_DX(rs, 110, c);
    ASSERT_EQ(rs.status(), 0);
    set(in, 17, 45.0f);
    AIRCOIL_DX(rs, 111, c);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_NEAR(R(out, 17), 30.0f, 0.06f);
    // The leaving air within the 0.05 F tolerance: te within 0.05 / e of 18 F.
    EXPECT_NEAR(R(c, cw::kTeControl), 18.0f, 0.05f * 18.0f / 10.0f + 1e-3f);
    EXPECT_FLOAT_EQ(R(out, 21), static_cast<float>(w)) << "a dry coil";
    // Straight-line refrigerant: P = 120 + T psia.
    EXPECT_NEAR(R(suction, 22), 120.0 + R(c, cw::kTeLast) - 0.75, 1e-3);
}

TEST_F(AirCoilDesign, SpecifiedUaAndFlowBelowTheRequiredAreOverridden) {
    set(c, cw::kUa, 10.0f);
    set(c, cw::kRefgFlowIn, 0.5f);
    AIRCOIL_DX(rs, 110, c);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_GT(R(c, cw::kDesignUa), 10.0f);
    EXPECT_GT(R(c, cw::kDesignFlow), 0.5f);
    const std::string t = listingText();
    EXPECT_NE(t.find("Cooling Coil: CASE-1"), std::string::npos);
    EXPECT_NE(t.find("coil UA of     10.0 Btu/F, which is smaller than the"), std::string::npos);
    EXPECT_NE(t.find("refrigerant flow of      0.5 Lbs/hr, which is smaller than"), std::string::npos);
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].text, "Fixture has undersized coil\n - Will override size");
    EXPECT_EQ(boxes.requests()[0].caption, "REFG-FIXTURE Errors");
}

TEST_F(AirCoilDesign, SpecifiedLargerUaIsUsed) {
    set(c, cw::kUa, 5000.0f);
    AIRCOIL_DX(rs, 110, c);
    EXPECT_FLOAT_EQ(R(c, cw::kDesignUa), 5000.0f);
    EXPECT_NEAR(R(c, cw::kAirFilmR), 0.6f / 5000.0f, 1e-9);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(AirCoilDesign, ResistanceFractionsAboveNineTenthsStopTheRun) {
    set(c, cw::kAirFraction, 0.7f);
    set(c, cw::kRefgFraction, 0.25f);
    AIRCOIL_DX(rs, 110, c);
    EXPECT_EQ(rs.status(), 1);
    const std::string t = listingText();
    EXPECT_NE(t.find("side and demand side film resistances > 1.0"), std::string::npos);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Invalid internal/external resistances");
    EXPECT_EQ(boxes.requests()[0].caption, "Heat-Exchanger Errors");
}

TEST_F(AirCoil, FrostAboveTwiceTheLimitForcesADefrostWarningOnce) {
    const std::int32_t c = coil();
    rs.aa.setI(c + cw::kDefrostType, 1);
    set(c, cw::kFrostLimit, 2.0f);
    set(c, cw::kFrostEnd, 4.5f);
    AIRCOIL_DX(rs, 10, c);
    EXPECT_FLOAT_EQ(R(c, cw::kDefrostOn), 1.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kFrostStart), 4.5f);
    AIRCOIL_DX(rs, 10, c);
    EXPECT_EQ(rs.aa.i(c + cw::kForcedCount), 2);
    const std::string t = listingText();
    EXPECT_EQ(count(t, "buildup of   4.5 lbs, which is more than twice the design"), 1);
    EXPECT_EQ(count(t, "First occurrance: "), 1);
    // At twice the limit exactly, and without initiation, no defrost.
    set(c, cw::kFrostEnd, 4.0f);
    AIRCOIL_DX(rs, 10, c);
    EXPECT_FLOAT_EQ(R(c, cw::kDefrostOn), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kHoursSinceDefrost), 1.0f);
}

TEST_F(AirCoil, DefrostShareKeepsItsBounds) {
    const std::int32_t c = coil();
    set(c, cw::kMeltEnergy, 18.0f);
    rs.aa.setI(c + cw::kTermination, 2);
    struct Case {
        float frost, qd, fd;
    };
    // Energy to melt: frost x (18 + 143.35) with frost enthalpy -143.35 per lb.
    const Case cases[] = {{0.01f, 1.0e6f, 0.017f},  // needs 1.6e-3 h: raised to 0.017
                          {10.0f, 100.0f, 0.983f},  // needs 16 h: at most 0.983
                          {10.0f, 0.0f, 0.983f},    // no heat: the time needed counts as 1 h
                          {1.0f, 1613.5f, 0.1f}};   // 161.35 / 1613.5 = 0.1 h
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frost);
        set(c, cw::kFrostStart, k.frost);
        set(c, cw::kFrostHStart, -143.35f * k.frost);
        aircoilDefrostShare(rs, c, k.qd);
        EXPECT_NEAR(R(c, cw::kDefrostFraction), k.fd, 1e-5);
    }
    rs.aa.setI(c + cw::kTermination, 1);
    rs.aa.setI(c + cw::kDefrostType, 1);
    set(c, cw::kDuration, 75.0f);
    AIRCOIL_DX(rs, 119, c);
    EXPECT_FLOAT_EQ(R(c, cw::kDurationFraction), 0.99f);
    aircoilDefrostShare(rs, c, 100.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kDefrostFraction), 0.99f);
}

TEST_F(AirCoil, PartialDefrostKeepsTheRestAndCautionsOnce) {
    const std::int32_t c = coil();
    rs.aa.setI(c + cw::kDefrostType, 1);
    rs.aa.setI(c + cw::kTermination, 1);
    set(c, cw::kMeltEnergy, 18.0f);
    set(c, cw::kDurationFraction, 0.5f);
    for (int hour = 0; hour < 2; ++hour) {
        set(c, cw::kDefrostOn, 1.0f);
        set(c, cw::kFrostStart, 4.0f);
        set(c, cw::kFrostHStart, -4.0f * 143.35f);
        // 4 lb need 645.4 Btu; 500 Btu/h for half an hour melts 250 Btu.
        aircoilDefrostShare(rs, c, 500.0f);
        EXPECT_NEAR(R(c, cw::kMelted), 4.0 * 250.0 / 645.4, 1e-4);
        EXPECT_NEAR(R(c, cw::kFrostAfterDefrost), 4.0 - 4.0 * 250.0 / 645.4, 1e-4);
        EXPECT_NEAR(R(c, cw::kFrostHAfterDefrost), -143.35 * R(c, cw::kFrostAfterDefrost), 1e-2);
        AIRCOIL_DX(rs, 42, c);
        EXPECT_FLOAT_EQ(R(c, cw::kDefrostMinutes), 30.0f);
    }
    EXPECT_EQ(rs.aa.i(c + cw::kRemainingCount), 2);
    const std::string t = listingText();
    EXPECT_EQ(count(t, " defrost cycle"), 1);
    EXPECT_EQ(count(t, "has   2.5 lbs frost remaining out of   4.0 total"), 1);
}

TEST_F(AirCoil, ChokedFlowCautionsOnceAndCountsHours) {
    const std::int32_t c = coil();
    const std::int32_t suction = NEWRECORD(rs, 30), liquid = NEWRECORD(rs, 30);
    rs.aa.setI(c + cw::kSuctionNode, suction);
    rs.aa.setI(c + cw::kLiquidNode, liquid);
    set(suction, 21, 100.0f);  // 100 psia: -20 F on the straight line
    set(liquid, 21, 210.0f);   // 90 F
    set(c, cw::kDesignFlow, 50.0f);
    set(c, cw::kFlowLimit, 30.0f);
    for (int hour = 0; hour < 3; ++hour) {
        set(suction, 16, hour == 1 ? 20.0f : 30.0f);
        AIRCOIL_DX(rs, 42, c);
    }
    EXPECT_EQ(rs.aa.i(c + cw::kChokeHours), 2);
    AIRCOIL_DX(rs, 47, c);
    const std::string t = listingText();
    EXPECT_EQ(count(t, " has a choked"), 1);
    EXPECT_EQ(count(t, " had a choked"), 1);
    EXPECT_EQ(count(t, "between the liquid and suction. SST/SCT at fixture:-20. 90."), 1);
    EXPECT_EQ(count(t, "refrigerant flow    2 hours."), 1);
}

TEST_F(AirCoil, NewCoilsJoinTheChainInOrder) {
    const std::int32_t a = coil("A"), b = coil("B"), c = coil("C");
    EXPECT_EQ(rs.plt.ptrplt.i(plantwords::ptr::kDxCoils), a);
    EXPECT_EQ(rs.aa.i(a + cw::kNext), b);
    EXPECT_EQ(rs.aa.i(b + cw::kNext), c);
    EXPECT_EQ(rs.aa.i(c + cw::kPrev), b);
    EXPECT_EQ(rs.aa.i(a + cw::kPrev), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A coil in its hour: entering air words, nodes with circuit pressures,
// control 1 (evaporating at the suction circuit's saturation).
class AirCoilHour : public coiltest::CoilRig {
protected:
    std::int32_t c = 0, in = 0, out = 0, liq = 0, suc = 0, words = 0;
    void SetUp() override {
        CoilRig::SetUp();
        const std::int32_t f = NEWRECORD(rs, 300);
        rs.aa.setTxt(f, 8, "FROZEN");
        c = NEWAIRCOIL(rs, f);
        rs.aa.setI(c + cw::kRefrigerant, refg);
        for (auto [w, v] : {std::pair{cw::kDryFactor, 1.0f}, {cw::kSuperheat, 10.0f}, {cw::kRefgFilmR, 0.001f},
                            {cw::kWallR, 0.0005f}, {cw::kAirFilmR, 0.0025f}, {cw::kDesignFlow, 100.0f},
                            {cw::kDesignFlowInv, 0.01f}, {cw::kMaxFlow, 200.0f}, {cw::kTotalDpInv, 0.02f},
                            {cw::kValveDpInv, 0.02f}})
            rs.aa.setR(c + w, v);
        rs.aa.setI(c + cw::kControl, 1);
        in = NEWRECORD(rs, 30);
        out = NEWRECORD(rs, 30);
        liq = NEWRECORD(rs, 30);
        suc = NEWRECORD(rs, 30);
        words = NEWRECORD(rs, 4);
        rs.aa.setI(c + cw::kAirIn, in);
        rs.aa.setI(c + cw::kAirOut, out);
        rs.aa.setI(c + cw::kLiquidNode, liq);
        rs.aa.setI(c + cw::kSuctionNode, suc);
        rs.aa.setI(c + cw::kEnteringT, words);
        rs.aa.setI(c + cw::kEnteringW, words + 1);
        set(liq, 21, 210.0f);  // 90 F
        set(liq, 23, 37.0f);
        set(suc, 21, 120.0f);  // 0 F
        set(out, 18, 10.0f);   // setpoint
        set(out, 14, 0.6f);    // refrigerating fraction of the hour
        rs.sim.weath.setR(16, kP);
    }
    void entering(float t, float w, float m) {
        set(words, 0, t);
        set(words, 1, w);
        set(in, 16, m);
    }
};

TEST_F(AirCoilHour, FrostGrowsByMoistureRemovedTimesFrostingAndRefrigeratingFractions) {
    const float w = WFUNC(25.0f, 90.0f, kP);
    entering(25.0f, w, 1000.0f);
    set(c, cw::kFrostAfterDefrost, 0.4f);
    set(c, cw::kFrostHAfterDefrost, -0.4f * 143.35f);
    AIRCOIL_DX(rs, 32, c);
    ASSERT_GT(R(c, cw::kMoistureRemoved), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kFrostingFraction), 1.0f);
    EXPECT_NEAR(R(c, cw::kTeLast), 0.0f, 1e-3);  // control 1: at the suction saturation
    EXPECT_NEAR(R(c, cw::kMoistureRemoved), (w - R(out, 21)) * 1000.0, 1e-5);
    const double grown = R(c, cw::kMoistureRemoved) * 0.6 * 1.0;
    EXPECT_NEAR(R(c, cw::kFrostEnd), 0.4 + grown, 1e-6);
    EXPECT_NEAR(R(c, cw::kFrostHEnd), -0.4 * 143.35 + grown * R(c, cw::kIceEnthalpy), 1e-3);
    EXPECT_LT(R(c, cw::kIceEnthalpy), -143.35f);
    // The demand on the suction circuit: saturation at setpoint - (leaving - Te).
    EXPECT_NEAR(R(suc, 22), 120.0 + (10.0 - R(out, 17)), 1e-3);
}

TEST_F(AirCoilHour, NoAirFlowTurnsTheCoilOff) {
    entering(25.0f, 0.002f, 0.0f);
    set(c, cw::kFrostAfterDefrost, 0.7f);
    set(c, cw::kFrostHAfterDefrost, -100.0f);
    set(suc, 16, 50.0f);
    AIRCOIL_DX(rs, 32, c);
    EXPECT_FLOAT_EQ(R(out, 17), 25.0f);
    EXPECT_FLOAT_EQ(R(out, 21), 0.002f);
    EXPECT_FLOAT_EQ(R(c, cw::kAirSideQ), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kSensibleG), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kMoistureG), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kFrostEnd), 0.7f);
    EXPECT_FLOAT_EQ(R(c, cw::kFrostHEnd), -100.0f);
    EXPECT_FLOAT_EQ(R(suc, 16), 0.0f);
}

// The coil's refrigerant nodes linked to circuit nodes, as the circuits' set-up
// pairs them: the circuits' pressures and enthalpies stand on the linked
// nodes, the coil's own nodes carry none of them.
class AirCoilLinked : public AirCoilHour {
protected:
    std::int32_t linked(std::int32_t own) {
        const std::int32_t n = NEWRECORD(rs, 30);
        rs.aa.setI(own + node::kLink, n);
        return n;
    }
};

TEST_F(AirCoilLinked, EvaporatesAtTheSuctionCircuitsSaturation) {
    const std::int32_t cl = linked(liq), cs = linked(suc);
    set(cl, 21, R(liq, 21));
    set(cl, 23, R(liq, 23));
    set(cs, 21, R(suc, 21));
    set(liq, 21, 0.0f);
    set(liq, 23, 0.0f);
    set(suc, 21, 0.0f);
    entering(25.0f, WFUNC(25.0f, 90.0f, kP), 1000.0f);
    AIRCOIL_DX(rs, 32, c);
    // 120 psia is 0 F on the line P = 120 + T; the demand is the saturation
    // pressure at setpoint - (leaving - Te), Te = 0.
    EXPECT_NEAR(R(c, cw::kTeLast), 0.0f, 1e-3);
    ASSERT_GT(R(c, cw::kAirSideQ), 0.0f);
    EXPECT_NEAR(R(suc, 22), 120.0 + (10.0 - R(out, 17)), 1e-3);
}

TEST_F(AirCoilLinked, HotGasFlowFromTheDischargeSidesEnthalpyAndPressure) {
    const std::int32_t gin = NEWRECORD(rs, 30), gout = NEWRECORD(rs, 30);
    rs.aa.setI(c + cw::kHotGasIn, gin);
    rs.aa.setI(c + cw::kHotGasOut, gout);
    set(linked(gin), 23, 120.0f);   // hot gas, Btu/lb
    set(linked(gout), 21, 200.0f);  // 80 F saturation
    rs.aa.setI(c + cw::kDefrostType, 2);
    rs.aa.setI(c + cw::kFansOff, 1);
    set(c, cw::kDefrostOn, 1.0f);
    set(c, cw::kFirstPass, 1.0f);
    set(c, cw::kDefrostHeat, 12000.0f);
    set(c, cw::kDefrostFraction, 0.25f);
    entering(30.0f, 0.003f, 1000.0f);
    AIRCOIL_DX(rs, 31, c);
    // No frost: a quarter hour of 12000 Btu/h with the fans off, of which
    // 0.2 reaches the coil: 600 Btu. The gas leaves as liquid 10 F below 80 F
    // saturation: 10 + 0.3 x 80 - 0.3 x 10 = 31 Btu/lb.
    const double flow = 0.2 * 12000.0 * 0.25 / (120.0 - 31.0);
    EXPECT_NEAR(R(c, cw::kDefrostEnergy), 600.0, 1e-3);
    EXPECT_NEAR(R(gout, 23), 31.0, 1e-4);
    EXPECT_NEAR(R(gout, 16), flow, 1e-4);
    EXPECT_NEAR(R(gin, 16), -flow, 1e-4);
    EXPECT_NEAR(R(gin, 15), -120.0 * flow, 1e-2);
    EXPECT_NEAR(R(gout, 15), -120.0 * flow + 600.0, 1e-2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The coil keeps the hour's lookups at the arguments they were found for:
// new circuit pressures within the hour give their own saturation, and the
// pressures seen before give theirs again (P = 120 + T on the line).
TEST_F(AirCoilHour, KeptLookupsFollowTheCircuitPressuresWithinTheHour) {
    entering(25.0f, 0.001f, 1000.0f);
    AIRCOIL_DX(rs, 10, c);
    struct Step {
        float ps, pl;
    };
    for (const Step s : {Step{120.0f, 210.0f}, Step{115.0f, 200.0f}, Step{120.0f, 210.0f}, Step{115.0f, 210.0f}}) {
        SCOPED_TRACE(s.ps);
        set(suc, 21, s.ps);
        set(liq, 21, s.pl);
        AIRCOIL_DX(rs, 32, c);
        const double te = s.ps - 120.0;
        EXPECT_NEAR(R(c, cw::kTeLast), te, 1e-4);  // control 1: at the suction saturation
        ASSERT_GT(R(c, cw::kAirSideQ), 0.0f);
        // The demand on the suction circuit: saturation at setpoint - (leaving - Te).
        EXPECT_NEAR(R(suc, 22), 120.0 + (10.0 - (R(out, 17) - te)), 1e-3);
        AIRCOIL_DX(rs, 33, c);
        // No valve drop: the liquid's pressure limit is the saturation at Te;
        // word 20 the liquid's saturation temperature.
        EXPECT_NEAR(R(liq, 22), 120.0 + te, 1e-3);
        EXPECT_NEAR(R(liq, 20), s.pl - 120.0, 1e-4);
    }
}

// The vapour leaving the coil: the suction node carries the enthalpy of the
// vapour at Te with the smaller of the air's approach and the superheat,
// after a load of several passes (hv = 100 + 0.1 T, cp 0.2 on the line).
TEST_F(AirCoilHour, SuctionNodeCarriesTheLeavingVapour) {
    entering(25.0f, 0.001f, 1000.0f);
    set(suc, 23, -1.0f);
    AIRCOIL_DX(rs, 10, c);
    AIRCOIL_DX(rs, 32, c);
    // Te = 0 F at 120 psia; approach 25 F, superheat 10 F.
    EXPECT_NEAR(R(suc, 23), 100.0 + 0.2 * 10.0, 1e-4);
    set(suc, 21, 118.0f);  // Te = -2 F
    AIRCOIL_DX(rs, 32, c);
    EXPECT_NEAR(R(suc, 23), 100.0 - 0.2 + 0.2 * 10.0, 1e-4);
}

// A control-1 coil evaporates at the suction saturation and has no use for
// the temperature at the circuit's pressure (suction plus the coil drop),
// yet a circuit pressure beyond the table still gets the table's warning in
// that call, as it would from the lookup; one inside the table writes none.
TEST_F(AirCoilHour, CircuitPressureBeyondTheTableStillWarnsUnderControlOne) {
    rs.aa.setR(c + cw::kMinCoilDp, 20.0f);
    rs.aa.setR(c + cw::kDesignCoilDp, 0.0f);
    entering(195.0f, 0.001f, 1000.0f);
    set(liq, 21, 319.0f);
    // 300 psia is 180 F on the line P = 120 + T; 300 + 20 is the table's top.
    set(suc, 21, 300.0f);
    AIRCOIL_DX(rs, 10, c);
    AIRCOIL_DX(rs, 32, c);
    EXPECT_NEAR(R(c, cw::kTeLast), 180.0, 1e-3);
    EXPECT_EQ(count(listingText(), "has a lookup value out"), 0);
    EXPECT_EQ(rs.aa.i(refg + rr::kWarned), 0);
    // 305 + 20 lies above the table's 320 psia.
    set(suc, 21, 305.0f);
    AIRCOIL_DX(rs, 32, c);
    EXPECT_NEAR(R(c, cw::kTeLast), 185.0, 1e-3);
    EXPECT_EQ(rs.aa.i(refg + rr::kWarned), 1);
    const std::string text = listingText();
    EXPECT_EQ(count(text, "has a lookup value out"), 1);
    EXPECT_EQ(count(text, "Row/Value:  2    325.00"), 1);
}

}  // namespace
}  // namespace engine

#include "../aircoil_internal.h"

namespace engine {
namespace {

// A coil history iterated within one call is tested on its values: the
// verdict of each pass is the framework check's (relative in mode 2, with
// the change itself for a last value of 0; absolute in mode 1), for values
// worked by hand. A damped history or one that flags nodes is the
// framework's to check.
TEST_F(AirCoilHour, HistoryTestedInTheCallPassesAsTheFrameworkCheck) {
    const std::int32_t vars = NEWRECORD(rs, 4);
    auto history = [&](std::int32_t damp, std::int32_t iterNode) {
        TestedVars t{};
        t[0] = TestedVar{vars, 0.01f, 2};
        t[1] = TestedVar{vars + 1, 0.5f, 1};
        return NEWHISTORY(rs, 1, 0, c, iterNode, 0, 0, damp, 1.5f, t);
    };
    const std::int32_t plain = history(0, 0), twin = history(0, 0);
    ASSERT_GT(plain, 0);
    std::int32_t nodes = 0;
    LISTADD(rs, nodes, suc);
    EXPECT_TRUE(aircoil_detail::testedInCall(rs, c, plain));
    EXPECT_FALSE(aircoil_detail::historyTestedInCall(rs, history(1, 0)));
    EXPECT_FALSE(aircoil_detail::historyTestedInCall(rs, history(0, nodes)));
    EXPECT_FALSE(aircoil_detail::historyTestedInCall(rs, vars));
    set(vars, 0, 100.0f);
    set(vars, 1, 3.0f);
    aircoil_detail::PassTest test(rs, c, plain);
    HISTORYINIT(rs, twin);
    struct Pass {
        float a, b;
        bool fails;
    };
    // 100 -> 100.5 is 0.5 %; -> 102 is 1.5 %; 3.0 -> 3.4 moves 0.4, -> 4.0 moves 0.6;
    // from 0 a change of 0.005 is within 0.01 and 0.02 is not.
    const Pass passes[] = {{100.5f, 3.4f, false}, {102.0f, 3.4f, true}, {102.0f, 3.4f, false}, {102.0f, 4.0f, true},
                           {0.0f, 4.0f, true},    {0.005f, 4.0f, false}, {0.025f, 4.0f, true}};
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.a);
        set(vars, 0, p.a);
        set(vars, 1, p.b);
        EXPECT_EQ(test.failed(), p.fails);
        CNVGCHECK(rs, 2, twin);
        EXPECT_EQ(ITERREQDHSTY(rs, twin) != 0, p.fails);
    }
}

// The hour's plan of a history reads its record's words as they stand: the
// tested and damped variables, modes and tolerances, and the two verdicts
// (a damped history may still have its start deferred; one that flags nodes
// neither). Each history has its own plan in the hour, and the coil's start
// of hour drops them: a record rewritten between hours (as a run's set-up
// rewrites tolerances) is read afresh.
TEST_F(AirCoilHour, HistoryPlansAreEachHistorysOwnAndReadAfreshEachHour) {
    const std::int32_t vars = NEWRECORD(rs, 4);
    auto history = [&](float tol, std::int32_t damp, std::int32_t iterNode) {
        TestedVars t{};
        t[0] = TestedVar{vars, tol, 2};
        t[1] = TestedVar{vars + 1, 0.5f, 1};
        return NEWHISTORY(rs, 1, 0, c, iterNode, 0, 0, damp, 1.5f, t);
    };
    std::int32_t nodes = 0;
    LISTADD(rs, nodes, suc);
    const std::int32_t loose = history(0.01f, 0, 0), tight = history(0.001f, 0, 0);
    const std::int32_t damped = history(0.01f, 1, 0), flagging = history(0.01f, 0, nodes);
    const RfgState::PassPlan p = aircoil_detail::makePassPlan(rs, loose);
    EXPECT_TRUE(p.inCall);
    EXPECT_TRUE(p.deferrable);
    EXPECT_EQ(p.nt, 2);
    EXPECT_EQ(p.nv, 2);
    EXPECT_EQ(p.items[0], vars);
    EXPECT_EQ(p.items[1], vars + 1);
    EXPECT_TRUE(p.relative[0]);
    EXPECT_FALSE(p.relative[1]);
    EXPECT_EQ(p.tol[0], 0.01f);
    EXPECT_EQ(p.tol[1], 0.5f);
    const RfgState::PassPlan pd = aircoil_detail::makePassPlan(rs, damped);
    EXPECT_FALSE(pd.inCall);
    EXPECT_TRUE(pd.deferrable);
    const RfgState::PassPlan pf = aircoil_detail::makePassPlan(rs, flagging);
    EXPECT_FALSE(pf.inCall);
    EXPECT_FALSE(pf.deferrable);
    EXPECT_FALSE(aircoil_detail::makePassPlan(rs, vars).inCall);
    // 100 -> 100.5 is 0.5 %: within 1 %, beyond 0.1 %.
    auto fails = [&](std::int32_t h) {
        set(vars, 0, 100.0f);
        set(vars, 1, 3.0f);
        aircoil_detail::PassTest test(rs, c, h);
        set(vars, 0, 100.5f);
        return test.failed();
    };
    EXPECT_FALSE(fails(loose));
    EXPECT_TRUE(fails(tight));
    EXPECT_FALSE(fails(loose));
    // The loose history's tolerance rewritten to 0.1 %: read at the next hour.
    rs.aa.setR(loose + hist::kTol + 1, 0.001f);
    const std::uint32_t hour = rs.rfg.passPlanHour;
    AIRCOIL_DX(rs, 10, c);
    EXPECT_NE(rs.rfg.passPlanHour, hour);
    EXPECT_TRUE(fails(loose));
    EXPECT_TRUE(fails(tight));
    // Every slot the tight history may take held by another history this
    // hour: its plan is made by the loop, with the same verdicts.
    AIRCOIL_DX(rs, 10, c);
    for (std::uint32_t i = 0; i < 4; ++i) {
        auto& slot = rs.rfg.passPlans[(static_cast<std::uint32_t>(tight) + i) % rs.rfg.passPlans.size()];
        slot = aircoil_detail::makePassPlan(rs, damped);
        slot.h = -1;
        slot.hour = rs.rfg.passPlanHour;
    }
    EXPECT_TRUE(fails(tight));
    set(vars, 0, 100.0f);
    aircoil_detail::PassTest within(rs, c, tight);
    set(vars, 0, 100.05f);  // 0.05 %: within 0.1 %
    EXPECT_FALSE(within.failed());
    set(vars, 1, 3.6f);  // 0.6 against 0.5
    EXPECT_TRUE(within.failed());
}

// The drops' flow law without the power for a zero coefficient: the same
// bits as the product with the power, signed zeros, tiny, huge, infinite,
// negative and undefined flows included.
TEST(AirCoilFlowLaw, ZeroCoefficientGivesTheProductsBits) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (float a : {0.0f, -0.0f, 2.5f, -3.0f, 1.0e-30f})
        for (float b : {0.0f, -0.0f, 1.0e-38f, 1.0e-30f, 0.5f, 1.0f, 1.7f, 1.0e19f, 1.0e20f, 1.1e20f, 1.0e30f, inf, -1.0f,
                        -inf, nan}) {
            SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
            EXPECT_EQ(bits(aircoil_detail::timesFlowPower(a, b)), bits(a * std::pow(b, 1.87f)));
        }
    // 4 x 2^1.87 = 4 x 3.6553 .. by hand.
    EXPECT_NEAR(aircoil_detail::timesFlowPower(4.0f, 2.0f), 4.0 * std::exp(1.87 * std::log(2.0)), 1e-5);
}

// A history started on demand against the framework's start and checks on
// a twin over its own words: the same verdict every pass, the same damped
// values, and once the framework is in use the same record; a first pass
// that passes leaves the record untouched. Passes that pass at once, fail
// and oscillate (so the damping acts), pass but go on, and a history that
// flags nodes (the framework's from the start).
TEST_F(AirCoilHour, HistoryStartedOnDemandFollowsTheFramework) {
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> passes;  // the values each pass computes
        bool goOn, flagsNodes;
    };
    const std::array<float, 3> start{100.0f, 3.0f, 7.0f};
    const std::vector<Case> cases = {
        {"settles at once", {{100.5f, 3.2f, 9.0f}}, false, false},
        {"unchanged", {{100.0f, 3.0f, 7.0f}}, false, false},
        {"fails and oscillates",
         {{104.0f, 3.2f, 8.0f}, {98.0f, 3.9f, 6.0f}, {103.0f, 2.5f, 8.5f}, {99.0f, 3.6f, 6.5f}, {101.5f, 3.0f, 7.5f},
          {100.2f, 3.1f, 7.1f}, {100.1f, 3.1f, 7.0f}, {100.1f, 3.1f, 7.0f}},
         false, false},
        {"from zero", {{0.0f, 3.0f, 7.0f}, {0.004f, 3.0f, 7.0f}, {0.004f, 3.0f, 7.0f}}, false, false},
        {"passes but goes on", {{100.2f, 3.1f, 7.0f}, {100.3f, 3.1f, 7.0f}, {100.3f, 3.1f, 7.0f}}, true, false},
        {"flags nodes", {{104.0f, 3.2f, 8.0f}, {100.5f, 3.2f, 8.0f}, {100.5f, 3.2f, 8.0f}}, false, true},
    };
    std::int32_t nodes = 0;
    LISTADD(rs, nodes, suc);
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const std::int32_t va = NEWRECORD(rs, 4), vb = NEWRECORD(rs, 4);
        auto make = [&](std::int32_t v) {
            std::int32_t list = 0;
            LISTADDVARS(rs, list, v, v + 2);
            TestedVars t{};
            t[0] = TestedVar{v, 0.01f, 2};
            t[1] = TestedVar{v + 1, 0.5f, 1};
            return NEWHISTORY(rs, 1, 0, c, cs.flagsNodes ? nodes : 0, list, 0, 1, 1.5f, t);
        };
        const std::int32_t ha = make(va), hb = make(vb);
        ASSERT_GT(ha, 0);
        ASSERT_GT(hb, 0);
        auto record = [&](std::int32_t h) {
            std::vector<std::uint32_t> w;
            for (int k = hist::kFlag; k <= hist::kStored + 3; ++k) w.push_back(rs.aa.w(h + k).bits);
            return w;
        };
        for (int j = 0; j < 3; ++j) {
            set(va, j, start[static_cast<std::size_t>(j)]);
            set(vb, j, start[static_cast<std::size_t>(j)]);
        }
        const auto untouched = record(hb);
        HISTORYINIT(rs, ha);
        aircoil_detail::DeferredStart deferred(rs, hb);
        bool frameworkInUse = cs.flagsNodes;
        if (cs.flagsNodes) {
            EXPECT_EQ(record(ha), record(hb));
        }
        bool damped = false;
        for (std::size_t p = 0; p < cs.passes.size(); ++p) {
            SCOPED_TRACE(p);
            for (int j = 0; j < 3; ++j) {
                set(va, j, cs.passes[p][static_cast<std::size_t>(j)]);
                set(vb, j, cs.passes[p][static_cast<std::size_t>(j)]);
            }
            const bool goOn = cs.goOn && p == 0;
            CNVGCHECK(rs, 2, ha);
            const bool fa = ITERREQDHSTY(rs, ha) != 0;
            const bool fb = deferred.failed(goOn);
            EXPECT_EQ(fa, fb);
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(rs.aa.w(va + j).bits, rs.aa.w(vb + j).bits) << j;
                if (R(va, j) != cs.passes[p][static_cast<std::size_t>(j)]) damped = true;
            }
            if (fa || goOn) frameworkInUse = true;
            if (frameworkInUse) {
                EXPECT_EQ(record(ha), record(hb));
            } else {
                EXPECT_EQ(record(hb), untouched);
            }
            if (!fa && !goOn) break;
        }
        // The oscillating passes bring the damping in (values moved from
        // those computed), so the later passes compare damped records.
        if (std::string(cs.name) == "fails and oscillates") {
            EXPECT_TRUE(damped);
        }
    }
}

// The fixture's clear of a history's flag after its call: a set flag is
// cleared, a clear one stays clear with the rest of the record as it was,
// and a list of histories is cleared through the framework, every item.
TEST_F(AirCoilHour, FlagClearOfAHistoryOrAList) {
    const std::int32_t vars = NEWRECORD(rs, 2);
    auto history = [&] {
        TestedVars t{};
        t[0] = TestedVar{vars, 0.01f, 2};
        return NEWHISTORY(rs, 1, 0, c, 0, 0, 0, 0, 1.5f, t);
    };
    const std::int32_t a = history(), b = history(), d = history();
    HISTORYINIT(rs, a);
    HISTORYINIT(rs, b);
    HISTORYINIT(rs, d);
    ASSERT_EQ(ITERREQDHSTY(rs, a), 1);
    aircoil_detail::clearFlag(rs, a);
    EXPECT_EQ(ITERREQDHSTY(rs, a), 0);
    std::vector<std::int32_t> before;
    for (int k = 0; k <= hist::kHeaderWords; ++k) before.push_back(rs.aa.i(a + k));
    aircoil_detail::clearFlag(rs, a);
    for (int k = 0; k <= hist::kHeaderWords; ++k) EXPECT_EQ(rs.aa.i(a + k), before[static_cast<std::size_t>(k)]) << k;
    std::int32_t list = 0;
    LISTADD(rs, list, b);
    LISTADD(rs, list, d);
    ASSERT_EQ(ITERREQDHSTY(rs, list), 1);
    aircoil_detail::clearFlag(rs, list);
    EXPECT_EQ(ITERREQDHSTY(rs, b), 0);
    EXPECT_EQ(ITERREQDHSTY(rs, d), 0);
}

// The coil's passes work a power-law film from its record's words as
// FLUIDFILM works it, to the bit, at every flow: zero, negative, below the
// least flow (where the kept power repeats) and above; a record of another
// model and no record at all.
TEST_F(AirCoilDesign, FilmOfThePassesIsFluidFilmsToTheBit) {
    AIRCOIL_DX(rs, 201, c);
    AIRCOIL_DX(rs, 110, c);
    ASSERT_EQ(rs.status(), 0);
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const std::int32_t air = rs.aa.i(c + cw::kAirFilm), refg = rs.aa.i(c + cw::kRefgFilm);
    const float q = rs.aa.r(c + cw::kDesignFlow);
    ASSERT_GT(q, 0.0f);
    for (std::int32_t sub : {air, refg}) {
        aircoil_detail::FilmAtFlow film(rs, sub, 123.0f);
        for (float f : {q, 0.0f, -q, 0.01f * q, 0.02f * q, 0.01f * q, 0.5f * q, 0.5f * q, 2.0f * q, 1.0e-30f, q})
            EXPECT_EQ(bits(film(f)), bits(FLUIDFILM(rs, sub, f))) << sub << " " << f;
    }
    // Below 0.3 of the design flow the refrigerant film stays at its
    // resistance there: 0.3^-0.8 of the design resistance.
    aircoil_detail::FilmAtFlow film(rs, refg, 0.0f);
    const double rd = rs.aa.r(c + cw::kRefgFilmR);
    EXPECT_NEAR(film(0.01f * q), rd * std::pow(0.3, -0.8), 1e-4 * rd);
    // Another model goes to FLUIDFILM; no record gives the designed value.
    rs.aa.setI(refg + plantwords::fluidsub::kModel, plantwords::fluidsub::kNone);
    aircoil_detail::FilmAtFlow none(rs, refg, 5.0f);
    EXPECT_EQ(bits(none(q)), bits(FLUIDFILM(rs, refg, q)));
    aircoil_detail::FilmAtFlow designed(rs, 0, 5.0f);
    EXPECT_EQ(designed(q), 5.0f);
}

// The passes' saturated humidity ratio is WFUNC's at 100 % to the bit, over
// the table, between its whole degrees, at and beyond its ends and at NaN;
// at 32 F and 29.921 inHg it is 0.622 x 0.18036 / (29.921 - 0.18036).
TEST(AirCoilSaturation, SaturatedHumidityIsWfuncsToTheBit) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (float p : {29.921f, 24.5f, 31.2f})
        for (float t = -60.0f; t <= 160.0f; t += 0.37f) {
            EXPECT_EQ(bits(aircoil_detail::saturatedW(t, p)), bits(WFUNC(t, 100.0f, p))) << t << " " << p;
            EXPECT_EQ(bits(aircoil_detail::saturatedW(-t, p)), bits(WFUNC(-t, 100.0f, p))) << -t << " " << p;
        }
    for (float t : {-50.0f, -49.5f, -0.5f, 0.0f, 32.0f, 148.0f, 148.5f, 149.0f, 1.0e30f, -1.0e30f,
                    std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(bits(aircoil_detail::saturatedW(t, 29.921f)), bits(WFUNC(t, 100.0f, 29.921f))) << t;
    EXPECT_NEAR(aircoil_detail::saturatedW(32.0f, 29.921f), 0.622 * 0.18036 / (29.921 - 0.18036), 2e-6);
}

}  // namespace
}  // namespace engine
