// Subcoolers of the three kinds on real nodes (exchanger_rig.h): the
// backward pass, each kind's forward pass and energy balance, the feed
// limits, the design passes and errors, against values worked by hand.
#include <cmath>

#include "exchanger_rig.h"
#include "hourly_print.h"

namespace engine::extest {
namespace {

// A subcooler of system 1: a stand-in liquid source S feeds its liquid
// inlet, a liquid circuit C draws from its outlet, a feed circuit F feeds
// its let-down path and the vapour goes to a port record V (for the
// economizer: the circuit a group discharges into, found through the
// vapour-side circuit E and the group).
class SubRig : public ExRig {
protected:
    std::int32_t c = 0, S = 0, C = 0, F = 0, V = 0, E = 0, Gp = 0;
    std::int32_t sN = 0, cN = 0, fN = 0, vN = 0;

    using Entry = void (*)(RunState&, std::int32_t, std::int32_t);
    Entry entry = nullptr;

    std::int32_t make(int type, const std::string& name = "SUB-1", bool withCircuit = true) {
        entry = type == sw::kEconomizer ? SUBCOOLER_ECONOMIZER : type == sw::kFlash ? SUBCOOLER_FLASH
                                                                                    : SUBCOOLER_MECHANICAL;
        c = record(name, sw::kLength, type);
        S = stand("SOURCE");
        C = stand("LIQUID-CKT");
        F = stand("FEED-CKT");
        V = stand("PORT-CKT");
        const bool mech = type == sw::kMechanical;
        const std::int32_t vs = mech ? s2 : s1;
        setI(F, rfgwords::circuit::kSystem, vs);
        setI(V, rfgwords::circuit::kSystem, vs);
        setI(V, rfgwords::circuit::kSide, 2);
        setI(c, sw::kSystem, s1);
        setI(c, sw::kSource, S);
        setI(c, sw::kFeedLiquidCircuit, F);
        if (type == sw::kEconomizer) {
            // The vapour-side circuit E names a group whose discharge
            // circuit V receives the flash vapour.
            E = stand("ECON-CKT");
            Gp = stand("GROUP", 80);
            setI(E, rfgwords::circuit::kSuctionGroup, Gp);
            setI(Gp, rfgwords::suctiongroup::kDischargeCircuit, V);
            setI(c, sw::kVaporCircuit, E);
        } else {
            setI(c, sw::kVaporCircuit, V);
        }
        sN = node(s1, 0, S, 0, 61, 2);
        if (withCircuit) cN = node(s1, 0, C, c, 61, 1);
        fN = node(vs, 0, F, 0, 61, 2);
        vN = node(vs, 0, V, 0, 62, 1);
        reference(s1, 5.0f);
        reference(s2, 8.0f);
        entry(rs, 202, c);
        entry(rs, 203, c);
        LINKNODES(rs);
        entry(rs, 205, c);
        return c;
    }
    void designWords(float liquid, float vapour) {
        setR(c, sw::kDesignFlow, liquid);
        setR(c, sw::kDesignFlowInv, 1.0f / liquid);
        setR(c, sw::kDesignVaporFlow, vapour);
        setR(c, sw::kDesignVaporFlowInv, 1.0f / vapour);
    }
    void touch() { setI(I(c, sw::kLiquidIn), node::kIterFlag, 1); }
    // Consumers ask for m; the source at ps with enthalpy hs; feed at pf
    // with hf; the port at pp. Backward then forward pass.
    void hour(float m, float ps, float hs, float pf, float hf, float pp) {
        state(cN, 0, 0, m, m, 100);
        setR(cN, nw::kRequiredTemp, 90);
        state(sN, ps, hs);
        state(fN, pf, hf);
        state(vN, pp, 0);
        touch();
        entry(rs, 31, c);
        touch();
        entry(rs, 32, c);
    }
    std::int32_t in() const { return I(c, sw::kLiquidIn); }
    std::int32_t out() const { return I(c, sw::kLiquidOut); }
    std::int32_t feed() const { return I(c, sw::kFeedIn); }
    std::int32_t vap() const { return I(c, sw::kVaporOut); }
    // Liquid outlet heat = inlet heat - Q; vapour heat = feed heat + Q.
    void balances() {
        const float q = R(c, sw::kLoad);
        EXPECT_NEAR(R(out(), nw::kHeat), R(in(), nw::kHeat) - q, 0.05 + 1e-6 * std::fabs(R(in(), nw::kHeat)));
        EXPECT_NEAR(R(vap(), nw::kHeat), R(feed(), nw::kHeat) + q, 0.05 + 1e-6 * std::fabs(R(feed(), nw::kHeat)));
    }
};

// ---- shared ------------------------------------------------------------------

TEST_F(SubRig, BackwardPassCarriesTheConsumersToTheSupply) {
    make(sw::kEconomizer);
    designWords(1000, 200);
    setR(c, sw::kLiquidDp, 3.0f);
    state(cN, 0, 0, 500, 500, 100);
    setR(cN, nw::kRequiredTemp, 90);
    state(sN, 120, static_cast<float>(hlA(95)));
    touch();
    SUBCOOLER_ECONOMIZER(rs, 31, c);
    EXPECT_FLOAT_EQ(R(in(), nw::kFlow), 500.0f);
    EXPECT_FLOAT_EQ(R(in(), nw::kRequiredFlow), 500.0f);
    EXPECT_NEAR(R(in(), nw::kPressureLimit), 100 + 3 * std::pow(0.5, 1.87), 1e-4);
    // The lowest of the supply's saturation (100 F), the table top and 90.
    EXPECT_FLOAT_EQ(R(in(), nw::kRequiredTemp), 90.0f);
}

TEST_F(SubRig, NoLiquidCircuitOnTheOutletStopsTheRunAtSetUp) {
    for (int type : {sw::kEconomizer, sw::kFlash, sw::kMechanical}) {
        SCOPED_TRACE(type);
        rs.setStatus(0);
        boxes.clear();
        make(type, "SUB-" + std::to_string(type), false);
        EXPECT_EQ(rs.status(), 1);
        const std::string text = listingText();
        EXPECT_NE(text.find("Subcooler: " + padded("SUB-" + std::to_string(type)) + " has no attached liquid"),
                  std::string::npos);
        EXPECT_NE(text.find("subcooler discharge, or the subcooler must be removed."), std::string::npos);
        EXPECT_TRUE(boxed("Subcooler must feed at least one liquid circuit", "SUBCOOLER Errors"));
    }
}

TEST_F(SubRig, ReportBlocksDesignRecordsAndDump) {
    make(sw::kMechanical);
    setI(c, sw::kReportFlag, 1);
    setR(c, sw::kDesignLeavingT, 45);
    const auto file = reportFile();
    SUBCOOLER_MECHANICAL(rs, 50, c);
    std::int32_t key = 0;
    ASSERT_NO_FATAL_FAILURE(expectReportBlock(c, sw::kReportBlock, 137, 3, 3, key));
    setR(c, sw::kDesignLoad, 15000);
    setR(c, sw::kDesignFlow, 1000);
    setR(c, sw::kDesignVaporFlow, 230);
    setR(c, sw::kDesignUa, 550);
    SUBCOOLER_MECHANICAL(rs, 54, c);
    SUBCOOLER_MECHANICAL(rs, 210, c);
    const float want[5] = {15000, 1000, 230, 45, 550};
    expectDesignRecords(records(file), key, want);
    std::string head = " SUBCOOLERs";
    head.resize(40, ' ');
    char row[160];
    std::snprintf(row, sizeof row, " %-32s%10d%10d%10d%10d%10d%10d", "SUB-1", c, S, in(), out(), feed(), vap());
    bool sawHead = false, sawRow = false;
    for (const auto& l : fx.listing()) {
        sawHead = sawHead || l == head + "Jsc       Jrc       Kri       Kro    Suc In   Suc Out";
        sawRow = sawRow || l == row;
    }
    EXPECT_TRUE(sawHead);
    EXPECT_TRUE(sawRow);
}

TEST_F(SubRig, HourlyBlockHoldsTheHoursValues) {
    make(sw::kEconomizer);
    setI(c, sw::kCtrl, 1);
    designWords(1000, 300);
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 60);
    const std::int32_t b = NEWRECORD(rs, 30);
    setI(c, sw::kHourlyBlock, b);
    setR(b, 11, 321.0f);  // word 12 is not written
    SUBCOOLER_ECONOMIZER(rs, 62, c);
    const std::int32_t i = in(), o = out(), f = feed(), v = vap();
    const float want[27] = {R(c, sw::kLoad), -888.0f, R(c, sw::kUa), R(i, nw::kHeat), 1000, 95, 120,
                            R(i, nw::kPressureLimit), static_cast<float>(hlA(95)), R(o, nw::kHeat), 1000, 321.0f,
                            40, R(o, nw::kRequiredTemp), 60, R(o, nw::kPressureLimit), R(o, nw::kEnthalpy),
                            R(f, nw::kHeat), R(f, nw::kFlow), 120, R(f, nw::kPressureLimit),
                            static_cast<float>(hlA(95)), R(v, nw::kHeat), R(v, nw::kFlow), 60,
                            R(v, nw::kPressureLimit), R(v, nw::kEnthalpy)};
    for (int k = 0; k < 27; ++k) EXPECT_NEAR(R(b, k), want[k], 1e-3) << "word " << k + 1;
    // The hourly report prints the block under the dictionary's titles.
    test::expectHourlyTable(2, 35, test::blockColumns({"SUBCOOLING LOAD", "LIQUID SETPOINT", "CONDUCTANCE", "LIQ IN HEAT",
                                                 "LIQ IN FLOW", "LIQ IN TEMP", "LIQ IN PRESSURE", "LIQ IN PRES LIM",
                                                 "LIQ IN ENTHALPY", "LIQ OUT HEAT", "LIQ OUT FLOW", "", "LIQ OUT TEMP",
                                                 "LIQ OUT REQD T", "LIQ OUT PRESSURE", "LIQ OUT PRES LIM",
                                                 "LIQ OUT ENTHALPY", "FEED HEAT", "FEED FLOW", "FEED PRESSURE",
                                                 "FEED PRES LIMIT", "FEED ENTHALPY", "VAPOR OUT HEAT", "VAPOR OUT FLOW",
                                                 "VAPOR OUT PRESS", "VAPOR PRES LIMIT", "VAPOR OUT ENTH"},
                                                [&](int k) { return R(b, k - 1); }));
}

// ---- economizer ----------------------------------------------------------------

TEST_F(SubRig, EconomizerSubcoolsToThePortSaturation) {
    make(sw::kEconomizer);
    setI(c, sw::kCtrl, 1);
    setR(c, sw::kDesignLeavingT, 45);
    designWords(1000, 300);
    setR(c, sw::kFeedDp, 2.0f);
    // Liquid at 95 F (5 F subcooled at 120 psia), port at 60 psia (40 F).
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 60);
    const double q = (hlA(95) - hlA(40)) * 1000, mv = q / (hvA(40) - hlA(95));
    EXPECT_NEAR(R(c, sw::kLoad), q, 0.1);
    EXPECT_NEAR(R(out(), nw::kTemperature), 40, 1e-4);
    EXPECT_NEAR(R(out(), nw::kEnthalpy), hlA(40), 1e-4);
    EXPECT_NEAR(R(out(), nw::kPressure), 60, 1e-4);
    EXPECT_NEAR(R(vap(), nw::kFlow), mv, 1e-2);
    EXPECT_NEAR(R(vap(), nw::kPressureLimit), pA(45), 1e-4);
    EXPECT_NEAR(R(feed(), nw::kPressureLimit), 60 + 2 * std::pow(mv / 300, 1.87), 1e-3);
    EXPECT_NEAR(R(c, sw::kSetpoint), -888.0, 1e-3);
    balances();
    EXPECT_NEAR(R(in(), nw::kHeat), (hlA(95) - 5) * 1000, 0.05);
}

TEST_F(SubRig, EconomizerAtOrAboveTheLiquidSubcoolsAndFlashesNothing) {
    for (float pp : {115.0f, 125.0f}) {  // 95 F and 105 F against 95 F liquid
        SCOPED_TRACE(pp);
        make(sw::kEconomizer);
        setI(c, sw::kCtrl, 1);
        designWords(1000, 300);
        hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), pp);
        EXPECT_EQ(R(c, sw::kLoad), 0.0f);
        EXPECT_EQ(R(vap(), nw::kFlow), 0.0f);
        EXPECT_NEAR(R(out(), nw::kEnthalpy), hlA(95), 1e-4);
        balances();
    }
}

TEST_F(SubRig, EconomizerSetpointControls) {
    struct Case {
        float setpoint, pp;
        double tOut, demand;  // leaving temperature; vapour demand (0: none)
    };
    // Setpoint above the port saturation: the liquid leaves at the setpoint;
    // below it: at the saturation; at or above the liquid: nothing.
    const Case cases[] = {{60, 60, 60, (hlA(95) - hlA(60)) * 1000 / (hvA(60) - hlA(95))},
                          {30, 60, 40, (hlA(95) - hlA(30)) * 1000 / (hvA(30) - hlA(95))},
                          {95, 60, 95, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.setpoint);
        make(sw::kEconomizer);
        setI(c, sw::kCtrl, 4);
        setR(c, sw::kSetptT, k.setpoint);
        designWords(1000, 300);
        hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), k.pp);
        EXPECT_NEAR(R(out(), nw::kTemperature), k.tOut, 1e-3);
        EXPECT_NEAR(R(c, sw::kLoad), (hlA(95) - hlA(k.tOut)) * 1000, 0.1);
        EXPECT_NEAR(R(vap(), nw::kRequiredFlow), k.demand, 1e-2);
        EXPECT_FLOAT_EQ(R(c, sw::kSetpoint), k.setpoint);
        balances();
    }
}

TEST_F(SubRig, EconomizersKeepTheirOwnLastLeavingTemperature) {
    // A subcools at 40 F, B at 70 F; then A has nothing to do (setpoint at
    // the liquid): its feed-side pressure comes from its own 40 F.
    const std::int32_t a = make(sw::kEconomizer, "ECON-A");
    setI(a, sw::kCtrl, 4);
    setR(a, sw::kSetptT, 40);
    designWords(1000, 300);
    setR(a, sw::kFeedDp, 2.0f);
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 60);
    const std::int32_t aC = cN, aS = sN, aF = fN, aV = vN;
    const std::int32_t b = make(sw::kEconomizer, "ECON-B");
    setI(b, sw::kCtrl, 1);
    designWords(1000, 300);
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 90);
    EXPECT_NEAR(R(b, sw::kKeptT), 70, 1e-4);
    c = a;
    entry = SUBCOOLER_ECONOMIZER;
    cN = aC, sN = aS, fN = aF, vN = aV;
    setR(a, sw::kSetptT, 95);
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 55);
    EXPECT_EQ(R(a, sw::kLoad), 0.0f);
    // max(own last leaving 40 F, the port's 35 F) = 40 F: 60 psia.
    EXPECT_NEAR(R(I(a, sw::kFeedIn), nw::kPressureLimit), 60, 1e-4);
}

TEST_F(SubRig, EconomizerDesignRaisesSmallEnthalpyDifferences) {
    make(sw::kEconomizer);
    setI(c, sw::kCtrl, 1);
    setR(c, sw::kDesignLeavingT, 94);  // 1 F: 0.3 Btu/lb, raised to 2.0
    setR(c, sw::kVaporLineDt, 5);
    state(cN, 0, 0, 1000, 1000, 100);
    state(sN, 120, static_cast<float>(hlA(95)));
    state(fN, 120, 99.0f);  // feed nearly vapour: rise below 20, raised to 20
    state(vN, 60, 0);
    SUBCOOLER_ECONOMIZER(rs, 112, c);
    SUBCOOLER_ECONOMIZER(rs, 111, c);
    EXPECT_NEAR(R(c, sw::kDesignLoad), 2000, 0.01);
    EXPECT_NEAR(R(vap(), nw::kFlow), 2000 / 20.0, 1e-3);
    // Design liquid flow from the computed load with at least 1 Btu/lb
    // (the second design pass sees the load of the first).
    SUBCOOLER_ECONOMIZER(rs, 112, c);
    EXPECT_NEAR(R(c, sw::kDesignFlow), 2000 / 1.0, 0.01);
    // Vapour-line drop: saturation at 94 F less that at 89 F.
    EXPECT_NEAR(R(c, sw::kVaporLineDp), 5, 1e-4);
    EXPECT_NEAR(R(vap(), nw::kPressureLimit), pA(94) - 5, 1e-4);
    EXPECT_NEAR(R(feed(), nw::kPressureLimit), pA(94) - 5 + 5, 1e-4);
}

// ---- flash ---------------------------------------------------------------------

TEST_F(SubRig, FlashCoolsTowardsTheVesselAndLeavesAtItsSaturationPressure) {
    make(sw::kFlash);
    setI(c, sw::kCtrl, 1);
    designWords(1000, 300);
    setR(c, sw::kFeedDp, 2.0f);
    setR(out(), nw::kTemperature, 95);
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 60);
    const double q = 0.3 * 1000 * (95 - 40), mv = q / (hvA(40) - hlA(95));
    EXPECT_NEAR(R(c, sw::kLoad), q, 0.1);
    EXPECT_NEAR(R(out(), nw::kTemperature), 40, 1e-4);
    EXPECT_NEAR(R(out(), nw::kEnthalpy), hlA(95) - q / 1000, 1e-4);
    EXPECT_NEAR(R(out(), nw::kPressure), pA(40), 1e-4);
    EXPECT_NEAR(R(vap(), nw::kFlow), mv, 1e-2);
    EXPECT_NEAR(R(feed(), nw::kPressureLimit), 60 + 2 * std::pow(mv / 300, 1.87), 1e-3);
    balances();
}

TEST_F(SubRig, FlashFeedThatCannotPushTheFlowCutsIt) {
    struct Case {
        float pf;
        double flow;
    };
    // 2 psi over the vessel against 4 psi at 200 lb/hr; none at all.
    const Case cases[] = {{62, 200 * std::pow(2.0 / 4.0, 1 / 1.87)}, {60, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.pf);
        make(sw::kFlash);
        setI(c, sw::kCtrl, 1);
        designWords(1000, 200);
        setR(c, sw::kFeedDp, 4.0f);
        setR(out(), nw::kTemperature, 95);
        hour(1000, 120, static_cast<float>(hlA(95)), k.pf, static_cast<float>(hlA(95)), 60);
        const double q = k.flow * (hvA(40) - hlA(95));
        EXPECT_NEAR(R(vap(), nw::kFlow), k.flow, 1e-2);
        EXPECT_NEAR(R(c, sw::kLoad), q, 0.5);
        const double tOut = 95 - q / 300;
        EXPECT_NEAR(R(out(), nw::kTemperature), tOut, 1e-3);
        EXPECT_NEAR(R(out(), nw::kPressure), pA(tOut), 1e-3);
        balances();
    }
}

TEST_F(SubRig, FlashControlsFourAndFiveRaiseTheVesselToTheSetpoint) {
    make(sw::kFlash);
    setI(c, sw::kCtrl, 4);
    setR(c, sw::kSetptT, 60);
    designWords(1000, 300);
    setR(c, sw::kFeedDp, 2.0f);
    setR(out(), nw::kTemperature, 95);
    hour(1000, 120, static_cast<float>(hlA(95)), 120, static_cast<float>(hlA(95)), 60);
    const double q = 0.3 * 1000 * (95 - 60), mv = q / (hvA(60) - hlA(95));
    EXPECT_NEAR(R(out(), nw::kTemperature), 60, 1e-4);
    EXPECT_NEAR(R(c, sw::kLoad), q, 0.1);
    // The feed limit is taken from the raised vessel pressure (80 psia).
    EXPECT_NEAR(R(feed(), nw::kPressureLimit), pA(60) + 2 * std::pow(mv / 300, 1.87), 1e-3);
    EXPECT_NEAR(R(out(), nw::kPressure), pA(60), 1e-4);
    balances();
}

// ---- mechanical ------------------------------------------------------------------

class MechRig : public SubRig {
protected:
    void SetUp() override {
        SubRig::SetUp();
        make(sw::kMechanical);
        setI(c, sw::kCtrl, 1);
        setR(c, sw::kDesignLeavingT, 40);
        setR(c, sw::kCoolantSuperheat, 5);
        designWords(1000, 300);
        // UA 1000 at the design flow: resistances 0.0004, 0.0002, 0.0004.
        setR(c, sw::kLiquidRes, 0.0004f);
        setR(c, sw::kWallRes, 0.0002f);
        setR(c, sw::kCoolantRes, 0.0004f);
        setR(c, sw::kLiquidResExponent, -0.8f);
        setR(out(), nw::kTemperature, 95);
    }
    // Coolant of system 2 evaporating at the port (20 psia: 20 F), fed at
    // pf from liquid at 110 F.
    void mhour(float m, float pf) {
        hour(m, 120, static_cast<float>(hlA(95)), pf, static_cast<float>(hlB(110)), 20);
    }
};

TEST_F(MechRig, EffectivenessWithTheFlowDependentConductance) {
    struct Case {
        float m;
    };
    for (const auto& k : {Case{1000}, Case{500}}) {
        SCOPED_TRACE(k.m);
        mhour(k.m, 70);
        const double ua = 1 / (0.0004 * std::pow(k.m / 1000.0, -0.8) + 0.0006);
        EXPECT_NEAR(R(c, sw::kUa), ua, 0.01);
        const double cl = 0.3 * k.m, eps = 1 - std::exp(-ua / cl);
        const double q = eps * cl * 75;
        EXPECT_NEAR(R(c, sw::kLoad), q, 0.5);
        EXPECT_NEAR(R(out(), nw::kTemperature), 95 - q / cl, 1e-3);
        const double hv = hvB(20) + 0.15 * 5;
        EXPECT_NEAR(R(vap(), nw::kEnthalpy), hv, 1e-4);
        // The load is the coolant flow times its enthalpy rise.
        EXPECT_NEAR(R(vap(), nw::kFlow) * (R(vap(), nw::kEnthalpy) - hlB(110)), R(c, sw::kLoad),
                    0.01 * R(c, sw::kLoad));
        // Control 1: the port limit follows 40 F less the hour's approach.
        EXPECT_NEAR(R(vap(), nw::kPressureLimit), pB(40 - (95 - q / cl - 20)), 1e-3);
        balances();
    }
}

TEST_F(MechRig, ACoolantAtOrAboveTheLiquidSubcoolsNothing) {
    hour(1000, 120, static_cast<float>(hlA(95)), 70, static_cast<float>(hlB(110)), 60);  // 100 F coolant
    EXPECT_EQ(R(c, sw::kLoad), 0.0f);
    EXPECT_EQ(R(vap(), nw::kFlow), 0.0f);
    EXPECT_NEAR(R(out(), nw::kTemperature), 95, 1e-4);
    balances();
}

TEST_F(MechRig, AShortFeedLimitsTheCoolantAndTheLoad) {
    setR(c, sw::kFeedDp, 5.0f);
    setR(c, sw::kFeedDpInv, 0.2f);
    setR(c, sw::kFeedLineDpInv, 0.2f);
    setR(c, sw::kDesignVaporFlow, 200);
    setR(c, sw::kDesignVaporFlowInv, 1.0f / 200);
    mhour(1000, 25);  // 5 psi over the evaporator: 200 lb/hr at most
    EXPECT_NEAR(R(vap(), nw::kFlow), 200, 1e-3);
    const double hv = hvB(20) + 0.15 * 0.9 * (95 - 20);
    const double q = (hv - hlB(110)) * 200;
    EXPECT_NEAR(R(c, sw::kLoad), q, 0.5);
    EXPECT_NEAR(R(out(), nw::kTemperature), 95 - q / 300, 1e-3);
    EXPECT_NEAR(R(vap(), nw::kEnthalpy), hv, 1e-4);
    balances();
}

TEST_F(MechRig, DemandNeverAsksForAnEvaporatorWithinOnePlusTheSuperheat) {
    setI(c, sw::kCtrl, 2);
    setR(c, sw::kSetptT, 94.5f);  // half a degree of subcooling asked for
    mhour(1000, 70);
    const double tn = 95 - (1 + 5);
    EXPECT_NEAR(R(vap(), nw::kPressureLimit), pB(tn), 1e-3);
    EXPECT_NEAR(R(vap(), nw::kRequiredFlow), 0.5 * 300 / (hvB(tn) + 0.75 - hlB(110)), 1e-3);
    EXPECT_NEAR(R(out(), nw::kTemperature), 95 - (1 - std::exp(-1000.0 / 300)) * (95 - tn), 1e-3);
    balances();
}

class MechDesign : public SubRig {
protected:
    void SetUp() override {
        SubRig::SetUp();
        make(sw::kMechanical);
        setI(c, sw::kCtrl, 1);
        setR(c, sw::kDesignLeavingT, 45);
        setR(c, sw::kDesignApproach, 10);
        setR(c, sw::kCoolantSuperheat, 5);
        setR(c, sw::kLiquidResFrac, 0.4f);
        setR(c, sw::kCoolantResFrac, 0.3f);
        setR(c, sw::kLiquidResExp, 0.8f);
        setR(c, sw::kFeedDp, 5);
    }
    void design(float flow) {
        state(cN, 0, 0, flow, flow, 100);
        state(sN, 120, static_cast<float>(hlA(95)));
        setR(sN, nw::kTemperature, 95);
        state(fN, 70, static_cast<float>(hlB(110)));
        setR(fN, nw::kTemperature, 110);
        state(vN, 20, 0);
        for (int pass = 0; pass < 2; ++pass) {
            SUBCOOLER_MECHANICAL(rs, 112, c);
            SUBCOOLER_MECHANICAL(rs, 111, c);
        }
        SUBCOOLER_MECHANICAL(rs, 119, c);
    }
};

TEST_F(MechDesign, TheConductanceSearchReproducesTheDesignLoad) {
    design(1000);
    ASSERT_EQ(rs.status(), 0);
    const double load = (hlA(95) - hlA(45)) * 1000;
    EXPECT_NEAR(R(c, sw::kDesignLoad), load, 0.1);
    EXPECT_NEAR(R(c, sw::kDesignFlow), 1000, 0.01);
    // dT_l 50 F, difference 60 F, c = 0.3: e x 300 x 60 = 15000.
    const double ua = R(c, sw::kDesignUa);
    EXPECT_NEAR((1 - std::exp(-ua / 300)) * 300 * 60, load, 0.001 * load);
    // 0.1 % of the load at dQ/dUA = 60 exp(-UA / 300) = 10 is 1.5 Btu/hr-F.
    EXPECT_NEAR(ua, -300 * std::log(1 - 15000.0 / 18000.0), 1.5);
    EXPECT_NEAR(R(c, sw::kLiquidRes), 0.4 / ua, 1e-8);
    EXPECT_NEAR(R(c, sw::kWallRes), 0.3 / ua, 1e-8);
    EXPECT_FLOAT_EQ(R(c, sw::kLiquidResExponent), -0.8f);
    EXPECT_FLOAT_EQ(R(c, sw::kFeedDpInv), 0.2f);
    // Design evaporating temperature min(45 - 10, 110 - 6) = 35 F.
    EXPECT_NEAR(R(vap(), nw::kFlow), load / (hvB(35) + 0.75 - hlB(110)), 1e-2);
    EXPECT_NEAR(R(vap(), nw::kPressureLimit), pB(35), 1e-4);
}

TEST_F(MechDesign, AGivenConductanceSkipsTheSearch) {
    setR(c, sw::kUaIn, 700);
    design(1000);
    EXPECT_FLOAT_EQ(R(c, sw::kDesignUa), 700.0f);
    EXPECT_NEAR(R(c, sw::kCoolantRes), 0.3 / 700, 1e-8);
}

TEST_F(MechDesign, Errors) {
    struct Case {
        float flow, liqShare;
        const char* line;
        const char* box;
    };
    const Case cases[] = {
        {0, 0.4f, " has no design load.", "Subcooler has no design load"},
        {1000, 0.8f, " has subcool side", "Inconsistent internal/external resistances"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.box);
        rs.setStatus(0);
        boxes.clear();
        setR(c, sw::kDesignFlowIn, 0);
        setR(c, sw::kLiquidResFrac, k.liqShare);
        design(k.flow);
        EXPECT_EQ(rs.status(), 1);
        EXPECT_NE(listingText().find("Subcooler: " + padded("SUB-1") + k.line), std::string::npos);
        EXPECT_TRUE(boxed(k.box, "SUBCOOLER Errors"));
    }
}

TEST_F(MechDesign, ALoadTheDifferenceCannotCarryFailsToConverge) {
    // A negative approach leaves a design difference (30 F) below the
    // liquid's drop (50 F): no conductance carries the load.
    setR(c, sw::kDesignApproach, -20);
    design(1000);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_NE(listingText().find("calculations failed to converge in 100 iterations."), std::string::npos);
    EXPECT_TRUE(boxed("Convergence failure in UA calculation", "SUBCOOLER Errors"));
}

}  // namespace
}  // namespace engine::extest
