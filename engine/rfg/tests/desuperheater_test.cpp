// Desuperheaters of both kinds on real nodes (exchanger_rig.h): the hour's
// energy balance, supply-limited injection, the refrigerant-cooled
// effectiveness model, the design conductance search, auxiliary power and
// the set-up and design errors, against values worked by hand.
#include <cmath>

#include "engine/rfg/compression_words.h"
#include "exchanger_rig.h"
#include "hourly_print.h"

namespace engine::extest {
namespace {

// A desuperheater on the suction side of a stand-in group G of system 1: a
// suction circuit SC feeds its gas inlet, a liquid circuit L (of system 1,
// or of system 2 for the refrigerant-cooled kind) supplies its liquid, and
// the coolant vapour goes to a circuit K of system 2.
class DshRig : public ExRig {
protected:
    std::int32_t d = 0, G = 0, SC = 0, L = 0, K = 0;
    std::int32_t gN = 0, scN = 0, lN = 0, kN = 0;

    std::int32_t make(int type, bool withCircuit = true) {
        d = record("DSH-1", dw::kLength, type);
        G = stand("GROUP");
        SC = stand("SUCTION-CKT");
        L = stand("LIQUID-CKT");
        K = stand("COOLANT-CKT");
        setI(K, rfgwords::circuit::kSystem, s2);
        setI(d, dw::kSystem, s1);
        setI(d, dw::kSuctionGroup, G);
        setI(d, dw::kGasTarget, G);
        setI(d, dw::kLiquidCircuit, L);
        if (type == dw::kRefgCooled) setI(d, dw::kCoolantCircuit, K);
        gN = node(s1, -G, G, 0, 62, 1);
        if (withCircuit) scN = node(s1, -G, SC, d, 62, 2);
        const std::int32_t ls = type == dw::kRefgCooled ? s2 : s1;
        lN = node(ls, 0, L, 0, 61, 2);
        kN = node(s2, 0, K, 0, 62, 1);
        setR(d, dw::kLeavingSuperheat, 10);
        setR(d, dw::kGasDp, 1.0f);
        setR(d, dw::kLiquidDp, 4.0f);
        setR(d, dw::kCoolantSuperheat, 5);
        reference(s1, 5.0f);
        reference(s2, 8.0f);
        DESUPERHEATER_INJECTION(rs, 202, d);
        DESUPERHEATER_INJECTION(rs, 203, d);
        LINKNODES(rs);
        DESUPERHEATER_INJECTION(rs, 205, d);
        return d;
    }
    // The design words of the hour's laws, set by hand.
    void designWords(float gasFlow, float liquidFlow) {
        setR(d, dw::kDesignGasFlow, gasFlow);
        setR(d, dw::kDesignGasFlowInv, 1.0f / gasFlow);
        setR(d, dw::kDesignLiquidFlow, liquidFlow);
        setR(d, dw::kDesignLiquidFlowInv, 1.0f / liquidFlow);
        setR(d, dw::kDensity, 0.5f);
    }
    // Suction gas of flow m at the outlet pressure 40 psia (saturation 20 F)
    // with superheat sh; liquid supply at ps.
    void hour(float m, float sh, float ps, float hl) {
        state(gN, 40, 0);
        state(scN, 40, static_cast<float>(hvA(20) + 0.2 * sh), m, m, 38);
        state(lN, ps, hl);
        setR(I(d, dw::kGasIn), nw::kPressure, 40);
        touch();
        DESUPERHEATER_INJECTION(rs, 31, d);
    }
    // A neighbour marks the gas inlet changed, so the pass acts.
    void touch() { setI(I(d, dw::kGasIn), node::kIterFlag, 1); }
    std::int32_t in() const { return I(d, dw::kGasIn); }
    std::int32_t out() const { return I(d, dw::kGasOut); }
    std::int32_t liq() const { return I(d, dw::kLiquidIn); }
    std::int32_t sec() const { return I(d, dw::kSecondOut); }
};

// ---- injection -------------------------------------------------------------

TEST_F(DshRig, InjectionCoolsTheGasToTheWantedSuperheat) {
    make(dw::kInjection);
    designWords(1000, 100);
    hour(1000, 40, 120, static_cast<float>(hlA(90)));
    // 40 F superheat down to 10: 30 F x 0.2 Btu/lb-F x 1000 lb/hr.
    const double q = 0.2 * 30 * 1000, hOut = hvA(20) + 0.2 * 10, hl = hlA(90);
    const double mi = q / (hOut - hl);
    EXPECT_NEAR(R(d, dw::kLoad), q, 0.05);
    EXPECT_NEAR(R(out(), nw::kEnthalpy), hOut, 1e-4);
    EXPECT_NEAR(R(out(), nw::kTemperature), 30.0, 1e-4);
    EXPECT_NEAR(R(sec(), nw::kFlow), mi, 1e-3);
    EXPECT_NEAR(R(liq(), nw::kFlow), mi, 1e-3);
    // Liquid limit: outlet pressure + 4 psi x (m / 100)^1.87; the supply
    // at 120 psia drives that.
    EXPECT_NEAR(R(liq(), nw::kPressureLimit), 40 + 4 * std::pow(mi / 100, 1.87), 1e-3);
    EXPECT_NEAR(R(liq(), nw::kRequiredTemp), 100.0, 1e-4);
    // Energy: the gas and the injected liquid leave with what came in.
    const double inHeat = (hvA(20) + 0.2 * 40 - 5) * 1000;
    EXPECT_NEAR(R(in(), nw::kHeat), inHeat, 0.5);
    EXPECT_NEAR(R(out(), nw::kHeat) + R(sec(), nw::kHeat), inHeat + R(liq(), nw::kHeat), 1.0);
    // Gas outlet limit: inlet limit less the gas drop at the required flow.
    const double v = 2.0 * (30 + 460) / (20 + 460);
    EXPECT_NEAR(R(out(), nw::kPressureLimit), 38 - 1.0 * std::pow(v * 0.5, 1.6), 1e-3);
}

TEST_F(DshRig, GasAtOrBelowTheWantedSuperheatLeavesUnchanged) {
    for (float sh : {10.0f, 8.0f}) {
        SCOPED_TRACE(sh);
        make(dw::kInjection);
        designWords(1000, 100);
        hour(1000, sh, 120, static_cast<float>(hlA(90)));
        EXPECT_EQ(R(d, dw::kLoad), 0.0f);
        EXPECT_EQ(R(sec(), nw::kFlow), 0.0f);
        EXPECT_NEAR(R(out(), nw::kEnthalpy), hvA(20) + 0.2 * sh, 1e-4);
    }
}

TEST_F(DshRig, RefrigerantCooledTakesNothingFromGasAtTheWantedSuperheat) {
    make(dw::kRefgCooled);
    designWords(800, 100);
    setR(d, dw::kGasRes, 0.001f);
    setR(d, dw::kGasResExponent, -0.6f);
    state(kN, 30, 0);
    hour(1000, 10, 70, static_cast<float>(hlB(80)));
    EXPECT_EQ(R(d, dw::kLoad), 0.0f);
    EXPECT_EQ(R(sec(), nw::kFlow), 0.0f);
    EXPECT_NEAR(R(out(), nw::kEnthalpy), hvA(20) + 2.0, 1e-4);
}

TEST_F(DshRig, ASupplyNotAboveTheOutletInjectsNothing) {
    make(dw::kInjection);
    designWords(1000, 100);
    hour(1000, 40, 40, static_cast<float>(hlA(20)));
    EXPECT_EQ(R(sec(), nw::kFlow), 0.0f);
    EXPECT_EQ(R(liq(), nw::kFlow), 0.0f);
    // The gas leaves as the entering gas mixed with nothing.
    EXPECT_NEAR(R(out(), nw::kEnthalpy), hvA(20) + 0.2 * 40, 1e-4);
    // The load is what the gas asked for.
    EXPECT_NEAR(R(d, dw::kLoad), 6000, 0.05);
}

TEST_F(DshRig, AShortSupplyInjectsWhatTheDifferenceDrivesAndTheGasLeavesAsTheMixture) {
    make(dw::kInjection);
    designWords(1000, 100);
    const double hl = hlA(20), hIn = hvA(20) + 0.2 * 40;
    hour(1000, 40, 41, static_cast<float>(hl));
    // 1 psi available over a 4 psi design drop at 100 lb/hr.
    const double mi = 100 * std::pow(1.0 / 4.0, 1 / 1.87);
    EXPECT_NEAR(R(sec(), nw::kFlow), mi, 1e-3);
    // The drop law at that flow gives back the available difference.
    EXPECT_NEAR(4 * std::pow(R(sec(), nw::kFlow) / 100, 1.87), 1.0, 1e-4);
    const double hMix = (1000 * hIn + mi * hl) / (1000 + mi);
    EXPECT_NEAR(R(out(), nw::kEnthalpy), hMix, 1e-3);
    EXPECT_NEAR(R(out(), nw::kTemperature), 20 + (hMix - hvA(20)) / 0.2, 1e-2);
    EXPECT_NEAR(R(sec(), nw::kEnthalpy), hMix, 1e-3);
    // The required injection stays what the load needs.
    EXPECT_NEAR(R(sec(), nw::kRequiredFlow), 6000 / (hvA(20) + 2 - hl), 1e-3);
}

TEST_F(DshRig, ForwardPassGivesTheInletPressureFromTheOutletAndTheGasDrop) {
    make(dw::kInjection);
    designWords(1000, 100);
    hour(500, 40, 120, static_cast<float>(hlA(90)));
    touch();
    DESUPERHEATER_INJECTION(rs, 32, d);
    const double v = 2.0 * (30 + 460) / (20 + 460);
    EXPECT_NEAR(R(in(), nw::kPressure), 40 + 1.0 * std::pow(0.5, 1.87) * std::pow(v * 0.5, 1.6), 1e-4);
}

// ---- refrigerant-cooled ------------------------------------------------------

class CooledRig : public DshRig {
protected:
    void SetUp() override {
        DshRig::SetUp();
        make(dw::kRefgCooled);
        designWords(800, 100);
        setR(d, dw::kGasRes, 0.001f);
        setR(d, dw::kWallRes, 0.0005f);
        setR(d, dw::kCoolantRes, 0.0005f);
        setR(d, dw::kGasResExponent, -0.6f);
    }
    // The hour's effectiveness by hand.
    static double eps() {
        const double ua = 1.0 / (0.001 * std::pow(1000.0 / 800.0, -0.6) + 0.001);
        return 1 - std::exp(-ua / 200.0);
    }
};

TEST_F(CooledRig, TheEffectivenessModelCoolsTowardsTheCoolant) {
    state(kN, 30, 0);  // coolant evaporates at 40 F
    hour(1000, 40, 70, static_cast<float>(hlB(80)));
    const double q = eps() * 200 * (60 - 40);
    EXPECT_NEAR(R(d, dw::kUa), 1.0 / (0.001 * std::pow(1.25, -0.6) + 0.001), 0.01);
    EXPECT_NEAR(R(d, dw::kLoad), q, 0.5);
    EXPECT_NEAR(R(out(), nw::kTemperature), 60 - q / 200, 1e-3);
    const double hv = hvB(40) + 0.15 * 5, dh = hv - hlB(80);
    EXPECT_NEAR(R(sec(), nw::kFlow), q / dh, 1e-2);
    EXPECT_NEAR(R(sec(), nw::kEnthalpy), hv, 1e-4);
    // The coolant side's outlet heat minus its liquid heat is the load.
    EXPECT_NEAR(R(sec(), nw::kHeat) - R(liq(), nw::kHeat), R(d, dw::kLoad), 0.05);
    EXPECT_NEAR(R(liq(), nw::kHeat), (hlB(80) - 8) * q / dh, 0.05);
    EXPECT_NEAR(R(in(), nw::kHeat) - R(out(), nw::kHeat), R(d, dw::kLoad), 0.05);
    // The gas outlet asks for the inlet's flow plus the coolant flow.
    EXPECT_NEAR(R(out(), nw::kRequiredFlow), 1000 + q / dh, 1e-2);
}

TEST_F(CooledRig, NeverCoolsBelowSaturationPlusTheLowestSuperheatNorBelowTheEntering) {
    struct Case {
        float coolP, superheat, lowest;
        double tOut;
    };
    // Coolant at 20 F would take the gas below 20 + 10 F; coolant warmer
    // than the gas takes nothing (the gas is never heated).
    const Case cases[] = {{20, 40, 10, 30.0}, {50, 40, 10, 60.0}, {20, 5, 10, 25.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coolP);
        setR(d, dw::kLeavingSuperheat, c.lowest);
        state(kN, c.coolP, 0);
        hour(1000, c.superheat, 70, static_cast<float>(hlB(80)));
        EXPECT_NEAR(R(out(), nw::kTemperature), c.tOut, 1e-3);
        EXPECT_NEAR(R(d, dw::kLoad), 200 * (20 + c.superheat - c.tOut), 0.05);
        EXPECT_GE(R(d, dw::kLoad), 0.0f);
    }
}

TEST_F(CooledRig, AShortCoolantSupplyLimitsTheLoad) {
    state(kN, 30, 0);
    // The load asks for 51 lb/hr, 1.14 psi over the coolant side's 30 psia;
    // 0.5 psi against 4 psi at 100 lb/hr drives less.
    hour(1000, 40, 30.5f, static_cast<float>(hlB(80)));
    const double mc = 100 * std::pow(0.5 / 4.0, 1 / 1.87);
    const double dh = hvB(40) + 0.75 - hlB(80);
    EXPECT_NEAR(R(sec(), nw::kFlow), mc, 1e-3);
    EXPECT_NEAR(R(d, dw::kLoad), mc * dh, 0.05);
    EXPECT_NEAR(R(out(), nw::kTemperature), 60 - mc * dh / 200, 1e-3);
    EXPECT_NEAR(R(sec(), nw::kHeat) - R(liq(), nw::kHeat), R(d, dw::kLoad), 0.05);
}

// ---- design ------------------------------------------------------------------

class CooledDesign : public DshRig {
protected:
    void SetUp() override {
        DshRig::SetUp();
        make(dw::kRefgCooled);
        setR(d, dw::kGasResFrac, 0.4f);
        setR(d, dw::kCoolantResFrac, 0.3f);
        setR(d, dw::kGasResExp, 0.6f);
    }
    void design(float offset, float superheat = 40) {
        setR(d, dw::kCoolantTOffset, offset);
        state(gN, 40, 0);
        state(scN, 40, static_cast<float>(hvA(20) + 0.2 * superheat), 1000, 1000, 38);
        state(lN, 70, static_cast<float>(hlB(80)));
        DESUPERHEATER_INJECTION(rs, 111, d);
        DESUPERHEATER_INJECTION(rs, 112, d);
        DESUPERHEATER_INJECTION(rs, 119, d);
    }
};

TEST_F(CooledDesign, TheConductanceSearchReproducesTheDesignLoad) {
    design(-10);  // coolant 40 F below the 60 F gas
    EXPECT_EQ(rs.status(), 0);
    EXPECT_NEAR(R(d, dw::kDesignLoad), 6000, 0.05);
    EXPECT_NEAR(R(d, dw::kDesignTd), 40, 1e-4);
    // e = 1 - exp(-UA / C) with C = 1000 x 0.2: 0.75 at UA = 200 ln 4.
    const double ua = R(d, dw::kDesignUa);
    EXPECT_NEAR((1 - std::exp(-ua / 200)) * 200 * 40, 6000, 6.0);
    EXPECT_NEAR(ua, 200 * std::log(4.0), 0.5);
    const double rt = 1 / ua;
    EXPECT_NEAR(R(d, dw::kGasRes), 0.4 * rt, 1e-7);
    EXPECT_NEAR(R(d, dw::kCoolantRes), 0.3 * rt, 1e-7);
    EXPECT_NEAR(R(d, dw::kWallRes), 0.3 * rt, 1e-7);
    EXPECT_FLOAT_EQ(R(d, dw::kGasResExponent), -0.6f);
    EXPECT_EQ(R(d, dw::kLoad), R(d, dw::kDesignLoad));
    // The design coolant flow and the gas inlet pressure of the design pass.
    const double hv = hvB(20) + 0.75;
    EXPECT_NEAR(R(d, dw::kDesignLiquidFlow), 6000 / (hv - hlB(80)), 1e-2);
    EXPECT_NEAR(R(in(), nw::kPressure), 41, 1e-4);
    // The hour's conductance at the design flow is the design conductance.
    designWords(R(d, dw::kDesignGasFlow), R(d, dw::kDesignLiquidFlow));
    state(kN, 20, 0);
    hour(1000, 40, 70, static_cast<float>(hlB(80)));
    EXPECT_NEAR(R(d, dw::kUa), ua, 0.05);
    // And at half the flow R_g scales by 0.5^-0.6.
    hour(500, 40, 70, static_cast<float>(hlB(80)));
    EXPECT_NEAR(R(d, dw::kUa), 1 / (0.4 * rt * std::pow(0.5, -0.6) + 0.6 * rt), 0.05);
}

TEST_F(CooledDesign, ASmallDesignDifferenceIsRaisedTo10FWithAWarning) {
    // Gas at 35 F (15 F superheat) to 30 F: 1000 Btu/hr; the coolant 5 F
    // below the gas, taken as 10 F: e = 0.5.
    design(-20, 15);
    EXPECT_NEAR(R(d, dw::kDesignLoad), 1000, 0.01);
    const std::string text = listingText();
    EXPECT_NE(text.find("and suction gas of only"), std::string::npos) << text;
    EXPECT_NE(text.find("the heat-exchanger design calculations."), std::string::npos);
    EXPECT_FLOAT_EQ(R(d, dw::kDesignTd), 10.0f);
    EXPECT_NEAR((1 - std::exp(-R(d, dw::kDesignUa) / 200)) * 200 * 10, 1000, 1.0);
    EXPECT_NEAR(R(d, dw::kDesignUa), 200 * std::log(2.0), 0.2);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(CooledDesign, AGivenConductanceSkipsTheSearchAndTheWarning) {
    setR(d, dw::kUaIn, 400);
    design(-45);
    EXPECT_EQ(listingText().find("suction gas of only"), std::string::npos);
    EXPECT_FLOAT_EQ(R(d, dw::kDesignUa), 400.0f);
    EXPECT_NEAR(R(d, dw::kGasRes), 0.4 / 400, 1e-8);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(CooledDesign, ASearchThatCannotReachTheLoadStopsTheRun) {
    design(-45);  // 10 F can never move 6000 Btu/hr through C = 200
    EXPECT_EQ(rs.status(), 1);
    EXPECT_NE(listingText().find("calculations failed to converge in 100 iterations."), std::string::npos);
    EXPECT_TRUE(boxed("Convergence failure in UA calculation", "DESUPERHEATER Errors"));
}

TEST_F(CooledDesign, SharesAddingToMoreThanOneStopTheRun) {
    setR(d, dw::kGasResFrac, 0.6f);
    setR(d, dw::kCoolantResFrac, 0.5f);
    design(-10);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find("Desuperheater: " + padded("DSH-1") + " has subcool side"), std::string::npos) << text;
    EXPECT_NE(text.find("and suction side film resistances > 1.0"), std::string::npos);
    EXPECT_TRUE(boxed("Inconsistent internal/external resistances", "DESUPERHEATER Errors"));
}

TEST_F(DshRig, InjectionDesignSizesTheLiquidAndWarnsOfAShortLiquidCapacity) {
    make(dw::kInjection);
    setR(d, dw::kDesignLiquidFlowIn, 50);  // half of what the load needs
    state(gN, 40, 0);
    state(scN, 40, static_cast<float>(hvA(20) + 0.2 * 40), 1000, 1000, 38);
    state(lN, 120, static_cast<float>(hlA(90)));
    DESUPERHEATER_INJECTION(rs, 111, d);
    DESUPERHEATER_INJECTION(rs, 112, d);
    DESUPERHEATER_INJECTION(rs, 119, d);
    const double mi = 6000 / (hvA(20) + 2 - hlA(90));
    EXPECT_NEAR(R(sec(), nw::kFlow), mi, 1e-2);
    // Design liquid drop at the injected flow over the gas side's 40 psia.
    EXPECT_NEAR(R(liq(), nw::kPressureLimit), 4 * std::pow(mi / 50, 1.87) + 40, 1e-2);
    EXPECT_FLOAT_EQ(R(d, dw::kDesignLiquidFlow), 50.0f);
    const std::string text = listingText();
    EXPECT_NE(text.find("capacity smaller than required."), std::string::npos) << text;
    EXPECT_NE(text.find("Required Capacity:      6000."), std::string::npos) << text;
    EXPECT_EQ(rs.status(), 0);
}

// The group a desuperheater feeds designs after it, so at design the gas
// outlet has no pressure yet: the desuperheater designs at the group's design
// suction. Gas of 1000 lb/h at h = hvA(20) + 8 (40 F of superheat at 40 psia):
//   setpoint 20 F: 40 psia, cooled by 30 F to 30 F, 0.2 x 30 x 1000 = 6000 Btu/h;
//   midpoint 13 F, range 6 F: 16 F, 36 psia, superheat (110 - 101.6) / 0.2 = 42 F,
//   cooled by 32 F to 26 F, 6400 Btu/h.
TEST_F(DshRig, DesignBeforeTheGroupHasAPressureTakesTheGroupsDesignSuction) {
    namespace sg = rfgwords::suctiongroup;
    struct Case {
        float setpoint, midpoint, range;
        double load, tOut;
    };
    for (const Case& c : {Case{20, -66666, 0, 6000, 30}, Case{-66666, 13, 6, 6400, 26}}) {
        SCOPED_TRACE(c.load);
        make(dw::kInjection);
        setR(G, sg::kSetptT, c.setpoint);
        setR(G, sg::kMidpointT, c.midpoint);
        setR(G, sg::kThrottle, c.range);
        setI(G, sg::kRefrigerant, I(d, dw::kRefrigerant));
        state(gN, 0, 0);
        state(scN, 40, static_cast<float>(hvA(20) + 0.2 * 40), 1000, 1000, 38);
        state(lN, 120, static_cast<float>(hlA(90)));
        DESUPERHEATER_INJECTION(rs, 111, d);
        ASSERT_EQ(rs.status(), 0);
        EXPECT_NEAR(R(d, dw::kDesignLoad), c.load, 0.5);
        EXPECT_NEAR(R(out(), nw::kTemperature), c.tOut, 1e-3);
        EXPECT_NEAR(R(out(), nw::kEnthalpy), hvA(20) + 8 - c.load / 1000, 1e-3);
        EXPECT_NEAR(R(sec(), nw::kFlow), c.load / (hvA(20) + 8 - c.load / 1000 - hlA(90)), 1e-2);
    }
}

// ---- auxiliary power and set-up ----------------------------------------------

TEST_F(DshRig, AuxiliaryControlsFollowTheLiquidFlow) {
    struct Case {
        std::int32_t mode;
        float ps;  // 120 injects, 40 does not
        float kw;
    };
    const Case cases[] = {{1, 40, 2.5f}, {2, 120, 2.5f}, {2, 40, 0.0f}, {3, 120, 0.0f}, {3, 40, 2.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 1000 + c.ps);
        make(dw::kInjection);
        designWords(1000, 100);
        setR(d, dw::kAuxKw, 2.5f);
        setI(d, dw::kAuxMode, c.mode);
        hour(1000, 40, c.ps, static_cast<float>(hlA(20)));
        EXPECT_FLOAT_EQ(R(I(d, dw::kAuxMeter), node::kSecondVar), c.kw);
    }
}

TEST_F(DshRig, NoSuctionCircuitStopsTheRunAtSetUp) {
    make(dw::kInjection, false);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find("Desuperheater: " + padded("DSH-1") + " has no attached suction"), std::string::npos) << text;
    EXPECT_NE(text.find("circuits. At least one circuit must be attached to the"), std::string::npos);
    EXPECT_NE(text.find("desuperheater inlet, or the desuperheater must be removed."), std::string::npos);
    EXPECT_TRUE(boxed("A desuperheater must be fed by at\n\rleast one suction circuit", "DESUPERHEATER Errors"));
}

TEST_F(DshRig, ReportBlocksAndDesignRecords) {
    make(dw::kInjection);
    setR(d, dw::kLeavingSuperheat, 12);
    setI(d, dw::kReportFlag, 1);
    const auto file = reportFile();
    DESUPERHEATER_INJECTION(rs, 50, d);
    std::int32_t key = 0;
    ASSERT_NO_FATAL_FAILURE(expectReportBlock(d, dw::kReportBlock, 138, 4, 3, key));
    setR(d, dw::kDesignLoad, 6000);
    setR(d, dw::kDesignGasFlow, 1000);
    setR(d, dw::kDesignLiquidFlow, 90);
    DESUPERHEATER_INJECTION(rs, 54, d);
    const float want[5] = {6000, 1000, 90, 12, 0};  // the injection kind designs no conductance
    expectDesignRecords(records(file), key, want);
}

TEST_F(DshRig, NoPageWithoutTheFlag) {
    make(dw::kInjection);
    reportFile();
    DESUPERHEATER_INJECTION(rs, 50, d);
    EXPECT_EQ(I(d, dw::kReportBlock), 0);
}

TEST_F(DshRig, HourlyBlockHoldsTheHoursValues) {
    make(dw::kRefgCooled);
    designWords(800, 100);
    setR(d, dw::kGasRes, 0.001f);
    setR(d, dw::kGasResExponent, -0.6f);
    state(kN, 30, 0);
    hour(1000, 40, 70, static_cast<float>(hlB(80)));
    const std::int32_t b = NEWRECORD(rs, 30);
    setI(d, dw::kHourlyBlock, b);
    setR(b, 9, 123.0f);  // words 10 and 12 are not written
    setR(b, 11, 0.0f);
    DESUPERHEATER_INJECTION(rs, 62, d);
    const std::int32_t gi = in(), go = out(), li = liq(), s = sec();
    const float want[27] = {R(d, dw::kLoad), R(gi, nw::kHeat), 1000, 60, 40, R(gi, nw::kPressureLimit),
                            R(gi, nw::kEnthalpy), R(go, nw::kHeat), 1000, 123.0f, R(go, nw::kTemperature), 0,
                            40, R(go, nw::kPressureLimit), R(go, nw::kEnthalpy), R(li, nw::kHeat),
                            R(li, nw::kFlow), 70, R(li, nw::kPressureLimit), static_cast<float>(hlB(80)),
                            R(s, nw::kHeat), R(s, nw::kFlow), 30, R(s, nw::kPressureLimit), R(s, nw::kEnthalpy),
                            R(d, dw::kLowestT), R(d, dw::kUa)};
    for (int k = 0; k < 27; ++k) EXPECT_FLOAT_EQ(R(b, k), want[k]) << "word " << k + 1;
    EXPECT_FLOAT_EQ(R(d, dw::kLowestT), 30.0f);
    // The hourly report prints the block under the dictionary's titles.
    test::expectHourlyTable(2, 38, test::blockColumns({"DESUPERHEAT LOAD", "GAS IN HEAT", "GAS IN FLOW", "GAS IN TEMP",
                                                 "GAS IN PRESSURE", "GAS IN PRES LIM", "GAS IN ENTHALPY", "GAS OUT HEAT",
                                                 "GAS OUT FLOW", "", "GAS OUT TEMP", "", "GAS OUT PRESSURE",
                                                 "GAS OUT PRES LIM", "GAS OUT ENTHALPY", "LIQ IN HEAT", "LIQ IN FLOW",
                                                 "LIQ SUPPLY PRESS", "LIQ IN PRES LIM", "LIQ SUPPLY ENTH", "COOLANT HEAT",
                                                 "COOLANT FLOW", "COOLANT PRESSURE", "COOLANT PRES LIM",
                                                 "COOLANT ENTHALPY", "LOWEST GAS TEMP", "CONDUCTANCE"},
                                                [&](int k) { return R(b, k - 1); }));
}

TEST_F(DshRig, ConnectionDumpListsTheNodes) {
    make(dw::kInjection);
    DESUPERHEATER_INJECTION(rs, 210, d);
    const auto lines = fx.listing();
    std::string head = " DESUPERHEATERs";
    head.resize(40, ' ');
    char row[160];
    std::snprintf(row, sizeof row, " %-32s%10d%10d%10d%10d%10d%10d", "DSH-1", d, G, in(), out(), liq(), sec());
    bool sawHead = false, sawRow = false;
    for (const auto& l : lines) {
        sawHead = sawHead || l == head + "Jds       Jrc       Kri       Kro   Sup Kri   Sup Kro";
        sawRow = sawRow || l == row;
    }
    EXPECT_TRUE(sawHead);
    EXPECT_TRUE(sawRow);
}

}  // namespace
}  // namespace engine::extest
