// The air-cooled condenser on real collectors: design worked by hand, the
// float against its hand root, fan states against an independent model of
// the coil's conductance, staging, the skipped solution, auxiliary power,
// cycling limits and the shared warnings.
#include <algorithm>
#include <bit>

#include "condenser_rig.h"

namespace engine::condtest {
namespace {

// Independent model of the coil: at design the air side takes the heat
// qx over TD with capacity rate cAir (effectiveness 1 - exp(-NTU)); the
// resistance splits 0.4 air film (square-root law on the air fraction),
// 0.3 wall, 0.3 refrigerant film (0.8 power of the flow), both films held
// at 30 % of their design flow and below.
struct Coil {
    double cAir = 0, r = 0, mr = 0;
    Coil(double qx, double td, double cair, double mrated) : cAir(cair), mr(mrated) {
        r = 1.0 / (-cAir * std::log(1.0 - qx / (td * cAir)));
    }
    double g(double f, double m) const {
        const double ua = 1.0 / (0.4 * r * std::pow(std::max(f, 0.3), -0.5) + 0.3 * r +
                                 0.3 * r * std::pow(std::max(m, 0.3 * mr) / mr, -0.8));
        const double cs = f * cAir;
        return cs * (1.0 - std::exp(-ua / cs));
    }
};

class AirRig : public CondRig {
protected:
    std::int32_t c = 0;
    // 411 with subcooling ratio 0.2, 2 psi at rated flow, 4 cfm and 0.2
    // Btu/hr of fan power per Btu/hr-F, natural draft 0.1.
    std::int32_t air(const std::string& name, std::vector<std::pair<int, float>> extra = {}) {
        std::vector<std::pair<int, float>> w = {{cw::kSubcoolRatio, 0.2f}, {cw::kPressureDrop, 2.0f},
                                                {cw::kAirPerUa, 4.0f},     {cw::kFanPerUa, 0.2f},
                                                {cw::kOffAirFraction, 0.1f}};
        for (auto& e : extra) w.push_back(e);
        return condenser(name, cw::kAirCooled, w);
    }
    void one(std::vector<std::pair<int, float>> extra = {}, std::int32_t fanCtrl = 1) {
        c = air("AIR-1", extra);
        setI(c, cw::kFanCtrl, fanCtrl);
        setUp({c});
        design({c});
    }
    // The design coil: heat 77900 less 900 of subcooling over 15 F.
    Coil coil() const {
        return Coil(77000.0, 15.0, ariCapacityPerCfm() * R(c, cw::kAirFlowUsed), 1000.0);
    }
    float load(float t, float m) const { return (120.0f - hl(t)) * m; }
};

TEST_F(AirRig, DesignByHand) {
    one();
    // TD = 110 - 95 = 15; subcooling 0.2 x 15 = 3 F; leaving 43 - 0.9 Btu/lb.
    EXPECT_FLOAT_EQ(R(c, cw::kDesignTd), 15.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kSetpoint), 110.0f);
    EXPECT_NEAR(R(out(c), nw::kEnthalpy), 42.1f, 1e-4);
    EXPECT_NEAR(R(out(c), nw::kPressure), 130.0f, 1e-3);
    EXPECT_NEAR(R(c, cw::kRejection), 77900.0f, 0.5);
    EXPECT_NEAR(R(c, cw::kDesignUa), 77900.0f / 15.0f, 0.05);
    EXPECT_NEAR(R(out(c), nw::kFlow), 1000.0f, 0.01);
    EXPECT_NEAR(R(out(c), nw::kDesignFlow), 1000.0f, 0.01);
    EXPECT_NEAR(R(in(c), nw::kFlow), 1000.0f, 0.01);
    EXPECT_NEAR(R(c, cw::kRatedFlowInv), 0.001f, 1e-8);
    EXPECT_NEAR(R(in(c), nw::kPressure), 132.0f, 1e-3);
    EXPECT_NEAR(R(c, cw::kAirFlowUsed), 4.0f * 77900.0f / 15.0f, 0.2);
    // Fan power 0.2 Btu/hr per Btu/hr-F, in kW; the design writes only it.
    EXPECT_NEAR(R(c, cw::kFanPower), 0.2f * 77900.0f / 15.0f / kBtuPerKw, 1e-5);
    EXPECT_NEAR(R(I(c, cw::kFanMeter), node::kSecondVar), R(c, cw::kFanPower), 1e-6);
    EXPECT_FLOAT_EQ(R(c, cw::kDesignPower), R(c, cw::kFanPower));
    // The rating-point air rate: the humidity of the published table.
    const std::int32_t hx = I(c, cw::kHx);
    EXPECT_NEAR(R(hx, plantwords::hx::kSupplyFactor), ariCapacityPerCfm() * R(c, cw::kAirFlowUsed),
                0.002 * ariCapacityPerCfm() * R(c, cw::kAirFlowUsed));
    // At design the coil moves the heat less the subcooling over TD.
    float q = 0, f = 1, ti = 95, to = 0, m = 1000, tc = 110, tout = 0;
    HX(rs, 1, hx, q, f, ti, to, m, tc, tout);
    EXPECT_NEAR(q, 77000.0f, 77.0f);
    // Natural draft: the fans-off fraction of the design rejection.
    EXPECT_NEAR(R(c, cw::kOffFraction), coil().g(0.1, 1000) * 15.0 / 77900.0, 0.002);
}

TEST_F(AirRig, RatedValuesAndTdFloor) {
    struct Case {
        float designT, ratedTd, ratedQ, ratio, mult, ratedFlow;
        float td, tc, q, flow;
    };
    // q for a rating: 60000 x 1.1 x 2; flow from a rated flow: 1500 x 2 x TD / 10.
    const Case cases[] = {{110, 0, 0, 0, 0, 0, 15, 110, 77900, 1000},
                          {98, 0, 0, 0, 0, 0, 5, 100, (120 - 39.7f) * 1000, 1000},
                          {110, 10, 60000, 1.1f, 2, 1500, 10, 110, 132000, 3000}};
    for (const auto& k : cases) {
        rs.aa.setR(s + sy::kDesignCondT, k.designT);
        const std::int32_t x = air("X" + std::to_string(k.designT),
                                   {{cw::kRatedTd, k.ratedTd}, {cw::kRatedQ, k.ratedQ}, {cw::kCapacityRatio, k.ratio},
                                    {cw::kMultiplier, k.mult}, {cw::kRatedFlow, k.ratedFlow}});
        setUp({x});
        entering(120, 1000);
        setR(co(), nw::kRequiredTemp, k.designT);
        CONDENSERALGS(rs, 111, x);
        EXPECT_FLOAT_EQ(R(x, cw::kDesignTd), k.td) << k.designT;
        EXPECT_FLOAT_EQ(R(x, cw::kSetpoint), k.tc) << k.designT;
        EXPECT_NEAR(R(x, cw::kRejection), k.q, 0.5) << k.designT;
        EXPECT_NEAR(R(out(x), nw::kFlow), k.flow, 0.05) << k.designT;
        retire(x);
    }
}

TEST_F(AirRig, TwoCondensersWithoutRatingShareTheFlow) {
    const std::int32_t a = air("A"), b = air("B");
    setUp({a, b});
    design({a, b});
    for (auto x : {a, b}) {
        EXPECT_NEAR(R(x, cw::kRejection), 38950.0f, 0.5);
        EXPECT_NEAR(R(out(x), nw::kFlow), 500.0f, 0.01);
    }
}

TEST_F(AirRig, FloatEndsAtTheHandRoot) {
    one({}, 1);
    rs.aa.setI(s + sy::kSetptCtrl, 0);
    weather(80, 70);
    const float m = 1000;
    solve(c, m, 95);
    // G (T - 80) = (110 - 0.3 T) m with G the full-fan conductance.
    const double g = coil().g(1.0, m);
    const double t = (110.0 * m + 80.0 * g) / (g + 0.3 * m);
    const float tc = R(c, cw::kCondT);
    EXPECT_NEAR(tc, t, 0.05);
    EXPECT_NEAR(g * (tc - 80), load(tc, m), 0.002 * load(tc, m) + 0.002 * g);
    // Outlet: subcooled by 0.2 x (95 - 80) below the condensing temperature.
    EXPECT_NEAR(R(c, cw::kSubcool), 3.0f, 1e-5);
    EXPECT_NEAR(R(out(c), nw::kEnthalpy), hl(tc) - 0.9f, 1e-3);
    EXPECT_NEAR(R(c, cw::kRejection), (120 - R(out(c), nw::kEnthalpy)) * m, 0.5);
    EXPECT_FLOAT_EQ(R(out(c), nw::kHeat), R(c, cw::kRejection));
    EXPECT_NEAR(R(in(c), nw::kPressure), 20 + tc + 2.0f, 1e-3);
    EXPECT_FLOAT_EQ(R(c, cw::kSetpoint), kNone);
    EXPECT_EQ(count(listingText(), "Convergence failure"), 0);
}

TEST_F(AirRig, FloatThatCannotConvergeReportsAfterTwentyOneEvaluations) {
    one({}, 1);
    rs.aa.setI(s + sy::kSetptCtrl, 0);
    weather(80, 70);
    // Heat to reject falling 0.3 m = 3.0E7 Btu/hr per F against a coil of a
    // few thousand Btu/hr-F: the substitution overshoots far beyond the
    // table, where the relaxation halved every round creeps back slower
    // than 21 evaluations allow.
    setR(ci(), nw::kEnthalpy, 40);
    solve(c, 1.0e8f, 95);
    const std::string t = listingText();
    EXPECT_EQ(count(t, " Convergence failure:  1 Condenser_Air   "), 1) << t;
    EXPECT_EQ(count(t, "AIR-1"), 1) << t;
    EXPECT_TRUE(std::isfinite(R(c, cw::kCondT)));
    EXPECT_TRUE(std::isfinite(R(c, cw::kRejection)));
}

TEST_F(AirRig, StagingByOutdoorTemperature) {
    for (float natural : {0.1f, 0.8f}) {
        const std::int32_t x = air("S", {{cw::kFans, 3}, {cw::kStageT, 60}, {cw::kStageT + 1, 70},
                                         {cw::kStageT + 2, 80}, {cw::kOffAirFraction, natural}});
        setUp({x});
        design({x});
        rs.aa.setI(s + sy::kSetptCtrl, 6);
        weather(75, 65);
        CONDENSERALGS(rs, 10, x);
        EXPECT_EQ(I(x, cw::kFanCount), 3);
        EXPECT_NEAR(R(x, cw::kStagedFraction), std::max(natural, 2.0f / 3.0f), 1e-6);
        rs.aa.setI(s + sy::kSetptCtrl, 1);
        retire(x);
    }
}

TEST_F(AirRig, FanCountRoundsUpOnlyWithinATenth) {
    for (const auto& [given, n] : std::vector<std::pair<float, int>>{{2.95f, 3}, {2.85f, 2}, {3.0f, 3}}) {
        one({{cw::kFans, given}});
        EXPECT_EQ(I(c, cw::kFanCount), n) << given;
        retire(c);
    }
}

TEST_F(AirRig, TinyFlowSkipsTheSolutionAndNoFlowClearsTheHour) {
    one();
    weather(70, 60);
    solve(c, 800, 95);
    const float t = R(c, cw::kCondT);
    const std::int32_t state = I(c, cw::kFanState);
    const float pf = R(c, cw::kPowerFraction);
    ASSERT_GT(R(c, cw::kRejection), 0.0f);
    solve(c, 0.0009f, 80);
    EXPECT_FLOAT_EQ(R(c, cw::kCondT), t);
    EXPECT_EQ(I(c, cw::kFanState), state);
    EXPECT_FLOAT_EQ(R(c, cw::kPowerFraction), pf);
    solve(c, 0, 80);
    EXPECT_FLOAT_EQ(R(c, cw::kRejection), 0.0f);
    EXPECT_FLOAT_EQ(R(out(c), nw::kHeat), 0.0f);
    for (int w : {cw::kFanState, cw::kPowerFraction, cw::kFanKwHour, cw::kPumpKwHour, cw::kAirFraction})
        EXPECT_FLOAT_EQ(R(c, w), 0.0f) << w;
}

TEST_F(AirRig, AuxiliaryPowerByControlAndMeter) {
    // With an auxiliary link: control 2 gives 0 kW without flow.
    c = air("AUX", {{cw::kAuxKw, 1.5f}, {cw::kAuxMode, 2}});
    setI(c, cw::kFanCtrl, 1);
    const std::int32_t meter = NEWRECORD(rs, 120);
    setUp({c});
    // An auxiliary link of the condenser's own (the meter record stands in).
    rs.aa.setI(c + cw::kAuxMeter, NEWNODE(rs, s, c, c, meter, 11, 2, 6, 1.0f));
    design({c});
    EXPECT_FLOAT_EQ(R(I(c, cw::kAuxMeter), node::kSecondVar), 1.5f);
    weather(70, 60);
    solve(c, 800, 95);
    EXPECT_FLOAT_EQ(R(I(c, cw::kAuxMeter), node::kSecondVar), 1.5f);
    solve(c, 0, 95);
    EXPECT_FLOAT_EQ(R(I(c, cw::kAuxMeter), node::kSecondVar), 0.0f);

    // Without one: the fan link carries it hourly, not at design.
    const std::int32_t d = air("AUX2", {{cw::kAuxKw, 1.5f}, {cw::kAuxMode, 1}});
    setI(d, cw::kFanCtrl, 1);
    retire(c);
    setUp({d});
    design({d});
    EXPECT_FLOAT_EQ(R(I(d, cw::kFanMeter), node::kSecondVar), R(d, cw::kFanPower));
    solve(d, 800, 95);
    EXPECT_NEAR(R(I(d, cw::kFanMeter), node::kSecondVar), R(d, cw::kFanKwHour) + 1.5f, 1e-6);
}

TEST_F(AirRig, CyclingFractionSlightlyAboveOneIsClampedSilently) {
    one();
    weather(80, 70);
    // Zero-width band at 100 F: L = 80 x 100; lower state 2000 Btu/hr.
    CondenserBand b;
    b.flow = 100;
    b.hIn = 120;
    b.outdoor = 80;
    b.tLo = b.tHi = 100;
    int errors = 0;
    for (const auto& [fraction, error] : std::vector<std::pair<double, bool>>{{1.04, false}, {1.06, true}, {0.5, false}}) {
        errors += error ? 1 : 0;
        const float gb = static_cast<float>((2000.0 + 6000.0 / fraction) / 20.0);
        float f = 0, pf = 0;
        CONDENSER_AIRCYCLE(rs, c, b, 100, 100, 100.0f, gb, f, pf);
        EXPECT_NEAR(f, std::min(1.0, fraction), 1e-5);
        EXPECT_FLOAT_EQ(R(c, cw::kCondT), 100.0f);
        const std::string t = listingText();
        EXPECT_EQ(count(t, "               Condenser_AirCycle Error AIR-1"), errors) << fraction << t;
    }
}

// The cycle between two fan states worked in double: five points across
// [ta, tb] per state weighted by the inverse distance of capacity to load,
// then the fraction where the two states' balance lines meet the load.
struct CycleByHand {
    double f = 0, t = 0;
};
CycleByHand cycleByHand(double flow, double hIn, double out, double ta, double tb, double ga, double gb) {
    const auto L = [&](double t) { return std::max(1.0, (hIn - hl(static_cast<float>(t))) * flow); };
    const auto mode = [&](double g, double& q, double& t) {
        double sw = 0, sq = 0, st = 0;
        for (int i = 0; i < 5; ++i) {
            const double ti = ta + i * (tb - ta) / 4.0, cap = g * (ti - out);
            const double w = 1.0 / std::max(1e-20, std::fabs(L(ti) - cap));
            sw += w;
            sq += w * cap;
            st += w * ti;
        }
        q = sq / sw;
        t = st / sw;
    };
    double qa, tas, qb, tbs;
    mode(ga, qa, tas);
    mode(gb, qb, tbs);
    const double la = L(tas), lb = L(tbs);
    const double f = (la - qa) / ((qb - qa) - (lb - la));
    return {std::clamp(f, 0.0, 1.0), tas + f * (tbs - tas)};
}

// The cycle works the heats at its five points once for both fan states: its
// fraction, power fraction and condensing temperature are, to the bit, those
// composed from the two states' balance points (CONDENSER_AIRCYCLEMODE each)
// and, for two fixed conductances, the cycle worked by hand.
TEST_F(AirRig, CycleSharesItsPointsBetweenTheTwoStates) {
    one({{cw::kMinSpeed, 0.3f}}, 3);
    weather(80, 70);
    CondenserBand b;
    b.flow = 100;
    b.hIn = 120;
    b.outdoor = 80;
    b.tLo = 90;
    b.tHi = 100;
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    struct Case {
        float ta, tb, ga, gb;
    };
    for (const Case& k : {Case{95, 105, 200, 600}, Case{90, 110, 250, 700}, Case{90, 95, 100, -1},
                          Case{92.5f, 100, 150, -1}}) {
        float f = 0, pf = 0;
        CONDENSER_AIRCYCLE(rs, c, b, k.ta, k.tb, k.ga, k.gb, f, pf);
        const float t = R(c, cw::kCondT);
        float qa, tas, pa, qb, tbs, pb;
        CONDENSER_AIRCYCLEMODE(rs, c, b, k.ta, k.tb, k.ga, qa, tas, pa);
        CONDENSER_AIRCYCLEMODE(rs, c, b, k.ta, k.tb, k.gb, qb, tbs, pb);
        const float la = load(tas, 100), lb = load(tbs, 100);
        const float den = (qb - qa) - (lb - la);
        const float want = (la - qa) / den;
        EXPECT_EQ(bits(f), bits(std::clamp(want, 0.0f, 1.0f))) << k.ta << " " << k.gb;
        EXPECT_EQ(bits(t), bits(tas + want * (tbs - tas))) << k.ta << " " << k.gb;
        EXPECT_EQ(bits(pf), bits(pb));
        if (k.gb > 0) {
            const CycleByHand h = cycleByHand(100, 120, 80, k.ta, k.tb, k.ga, k.gb);
            EXPECT_NEAR(f, h.f, 1e-4) << k.ta;
            EXPECT_NEAR(t, h.t, 1e-3) << k.ta;
        }
    }
}

TEST_F(AirRig, NoFanControlUnderASetpointRunsTheFansFullAndFloats) {
    one({}, 0);
    weather(70, 60);
    // Neither end decides at 800 lb/hr (see the fan walk).
    solve(c, 800, 95);
    EXPECT_EQ(I(c, cw::kFanState), 4);
    EXPECT_FLOAT_EQ(R(c, cw::kPowerFraction), 1.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kAirFraction), 1.0f);
    const float t = R(c, cw::kCondT);
    EXPECT_NEAR(coil().g(1.0, 800) * (t - 70), load(t, 800), 0.004 * load(t, 800));
    EXPECT_FLOAT_EQ(R(c, cw::kSetpoint), 95.0f);
}

TEST_F(AirRig, LoadResetNeedsASpeedControlledFanAndTurnsFixed) {
    rs.aa.setI(s + sy::kSetptCtrl, 8);
    one({}, 1);
    const std::string t = listingText();
    EXPECT_NE(t.find("Condenser: AIR-1"), std::string::npos) << t;
    EXPECT_NE(t.find("variable-speed fan for the condenser loop LOAD-RESET"), std::string::npos);
    EXPECT_NE(t.find("              strategy has been changed to FIXED."), std::string::npos);
    EXPECT_EQ(I(s, sy::kSetptCtrl), 1);
}

// LOAD-RESET with variable-speed fans: the speed follows the part-load
// ratio on the system's map (0.5 at ratio 0.2, 1.0 at ratio 1.0: 0.75 at
// 600 lb/hr of 1000 rated) and the condenser floats there; the floating
// temperature stands between the minimum setpoint plus the band and the
// maximum less it, and otherwise the fans hold the heat-recovery minimum,
// the maximum or the minimum setpoint (the limits themselves, band 5 F).
TEST_F(AirRig, LoadResetFloatsOnTheSpeedMapAndHoldsItsLimits) {
    one({{cw::kMinSpeed, 0.3f}}, 3);
    rs.aa.setI(s + sy::kSetptCtrl, 8);
    const float map[4] = {1.0f, 1.0f, 0.5f, 0.2f};
    for (int j = 0; j < 4; ++j) setR(s, sy::kLoadResetMap + j, map[j]);
    weather(70, 60);
    const float m = 600;
    const double g = coil().g(0.75, m);
    const double tFloat = (110.0 * m + 70.0 * g) / (g + 0.3 * m);
    ASSERT_GT(tFloat, 75.0);
    ASSERT_LT(tFloat, 90.0);
    const struct {
        float htrecMin, maxSetpt, minSetpt, held;  // held: kNone when it floats
    } cases[] = {{kNone, 130, 60, kNone}, {kNone, 80, 60, 80}, {kNone, 130, 90, 90}, {100, 130, 60, 100}};
    for (const auto& k : cases) {
        setR(s, sy::kHtrecMin, k.htrecMin);
        setR(s, sy::kMaxSetpt, k.maxSetpt);
        setR(s, sy::kMinSetpt, k.minSetpt);
        solve(c, m, 95);
        const float t = R(c, cw::kCondT);
        EXPECT_FLOAT_EQ(R(c, cw::kSetpoint), k.held) << k.held;
        if (k.held == kNone) {
            EXPECT_NEAR(R(c, cw::kAirFraction), 0.75f, 1e-6);
            EXPECT_NEAR(t, tFloat, 0.05);
        } else {
            EXPECT_GE(t, k.held - 5.0f - 1e-3f) << k.held;
            EXPECT_LE(t, k.held + 5.0f + 1e-3f) << k.held;
        }
        EXPECT_NEAR(R(c, cw::kRejection), (120.0f - (hl(t) - 0.3f * 5.0f)) * m, 0.5f) << k.held;
    }
}

TEST_F(AirRig, NoDesignLoadIsWarned) {
    c = air("EMPTY");
    setUp({c});
    design({c}, 0);
    EXPECT_NE(listingText().find("Condenser: EMPTY                            has no design load"), std::string::npos);
}

TEST_F(AirRig, EstimateByHand) {
    one();
    rs.aa.setI(s + sy::kSetptCtrl, 6);
    setR(c, cw::kStagedFraction, 0.5f);
    weather(80, 70);
    setR(ci(), nw::kFlow, 900);
    setR(co(), nw::kRequiredTemp, 100);
    CONDENSERALGS(rs, 25, c);
    // TD 20; ((1 - 0.5) x word 138 + 0.5) x UA x 20; leaving 40 - 0.3 x 4.
    const float avail = (0.5f * R(c, cw::kOffFraction) + 0.5f) * R(c, cw::kDesignUa) * 20.0f;
    EXPECT_NEAR(R(c, cw::kAvailable), avail, 0.01);
    EXPECT_NEAR(R(out(c), nw::kCapacityFlow), avail / (120.0f - 38.8f), 0.01);
}

// A scripted series of loads, solved pass after pass: the fan states each
// control walks through, the heat balance in every state and the band.
struct Walk {
    int fanCtrl;
    std::vector<std::pair<float, int>> steps;  // flow, expected state
};

TEST_F(AirRig, FanStatesWalk) {
    const Walk walks[] = {
        {1, {{200, 0}, {800, 1}, {1600, 4}, {800, 1}, {200, 0}}},
        {2, {{300, 0}, {750, 1}, {1150, 2}, {1480, 3}, {2500, 4}, {1150, 2}}},
        {3, {{200, 0}, {650, 1}, {1200, 5}, {650, 1}, {200, 0}}},
        {4, {{200, 0}, {650, 1}, {1200, 5}}},
    };
    for (const auto& wk : walks) {
        one({{cw::kLowAirFraction, 0.4f}, {cw::kLowPowerFraction, 0.3f}, {cw::kMinSpeed, 0.3f}}, wk.fanCtrl);
        weather(70, 60);
        const Coil k = coil();
        for (const auto& [m, state] : wk.steps) {
            solve(c, m, 95, 32);
            solve(c, m, 95, 31);
            const std::int32_t got = I(c, cw::kFanState);
            EXPECT_EQ(got, state) << "control " << wk.fanCtrl << " flow " << m;
            const float t = R(c, cw::kCondT);
            double g = -1;
            if (got == 0) g = k.g(0.1, m);
            if (got == 2) g = k.g(0.4, m);
            if (got == 4) g = k.g(1.0, m);
            if (got == 5) {
                const double sp = 0.3 + 0.7 * (t - 90.0) / 10.0;
                EXPECT_NEAR(R(c, cw::kAirFraction), sp, 1e-4);
                g = k.g(sp, m);
            }
            if (g > 0) {
                EXPECT_NEAR(g * (t - 70), load(t, m), 0.005 * load(t, m)) << wk.fanCtrl << " " << m;
            }
            if (got == 1 || got == 3 || got == 5) {
                EXPECT_GE(t, 90.0f - 1e-3f) << wk.fanCtrl << " " << m;
                EXPECT_LE(t, 100.0f + 1e-3f) << wk.fanCtrl << " " << m;
            }
            EXPECT_NEAR(R(c, cw::kRejection), (120.0f - (hl(t) - 0.3f * 5.0f)) * m, 0.5f);
        }
        retire(c);
    }
}

// The band keeps the coil's refrigerant film of its flow. The variable-speed
// balance point of one band asked at flows that repeat and change gives, to
// the bit, what a new band gives at each flow, and the balance of the coil
// model: five points across 90 .. 100 F at the speeds of the band (0.3 at its
// foot, full at its top), weighted by the inverse distance of capacity to
// load.
TEST_F(AirRig, KeptRefrigerantFilmServesOnlyItsOwnFlow) {
    one({{cw::kMinSpeed, 0.3f}}, 3);
    weather(70, 60);
    const Coil coilModel = coil();
    CondenserBand kept;
    kept.hIn = 120;
    kept.outdoor = 70;
    kept.tLo = 90;
    kept.tHi = 100;
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (const float m : {800.0f, 800.0f, 500.0f, 800.0f, 1200.0f, 1200.0f, 650.0f}) {
        kept.flow = m;
        CondenserBand fresh = kept;
        fresh.filmHx = 0;
        float q1 = 0, t1 = 0, p1 = 0, q2 = 0, t2 = 0, p2 = 0;
        CONDENSER_AIRCYCLEMODE(rs, c, fresh, 90, 100, -1.0f, q1, t1, p1);
        CONDENSER_AIRCYCLEMODE(rs, c, kept, 90, 100, -1.0f, q2, t2, p2);
        EXPECT_EQ(bits(q2), bits(q1)) << m;
        EXPECT_EQ(bits(t2), bits(t1)) << m;
        EXPECT_EQ(bits(p2), bits(p1)) << m;
        double sw = 0, sq = 0, st = 0;
        for (int i = 0; i < 5; ++i) {
            const double ti = 90.0 + 2.5 * i, speed = 0.3 + 0.7 * (ti - 90.0) / 10.0;
            const double cap = coilModel.g(speed, m) * (ti - 70.0), l = load(static_cast<float>(ti), m);
            const double w = 1.0 / std::max(1e-20, std::fabs(l - cap));
            sw += w;
            sq += w * cap;
            st += w * ti;
        }
        EXPECT_NEAR(q2, sq / sw, 0.005 * sq / sw) << m;
        EXPECT_NEAR(t2, st / sw, 0.05) << m;
    }
}

}  // namespace
}  // namespace engine::condtest
