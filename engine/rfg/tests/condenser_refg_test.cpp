// The refrigerant-cooled condenser between a hot system and a cooling
// system on the straight-line refrigerant; the cooling circuits' states are
// set by hand on partner nodes. With both film shares 0 the coil is a
// fixed conductance UA = design heat / design approach, so the solutions
// are worked by hand (an independent fixed point written in the test).
#include <cstdio>

#include "condenser_rig.h"
#include "hourly_print.h"
#include "engine/plt/hx.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"

namespace engine::condtest {
namespace {

namespace cir = rfgwords::circuit;

class RefgRig : public CondRig {
protected:
    std::int32_t c = 0, s2 = 0, supply = 0, ret = 0, supPartner = 0, retPartner = 0;
    void build(std::int32_t ctrl, std::vector<std::pair<int, float>> extra = {}, float hsup = 22, float psup = 150,
               float psuc = 115) {
        s2 = NEWRECORD(rs, sy::kLength + 10);
        rs.aa.setTxt(s2, 8, "COOLING");
        rs.aa.setI(s2 + sy::kRefrigerant, refg);
        REFGSYSTEM(rs, 203, s2);
        rs.aa.setR(I(s2, sy::kOutletNode) + nw::kEnthalpy, 30.0f);  // the cooling system's reference
        supply = NEWRECORD(rs, cir::kLength + 1);
        ret = NEWRECORD(rs, cir::kLength + 1);
        for (auto p : {supply, ret}) rs.aa.setI(p + cir::kSystem, s2);
        std::vector<std::pair<int, float>> w = {{cw::kSubcoolRatio, 0.1f}, {cw::kPressureDrop, 2.0f},
                                                {cw::kRatedTd, 10},         {cw::kLeavingSuperheat, 5},
                                                {cw::kSupplyDp, 10},        {cw::kCoilSatDrop, 2},
                                                {cw::kCoolingCtrl, static_cast<float>(ctrl)}};
        for (auto& e : extra) w.push_back(e);
        c = condenser("CASCADE", cw::kRefgCooled, w);
        CONDENSERALGS(rs, 201, c);
        rs.aa.setI(c + cw::kOwnSystem, s);
        rs.aa.setI(c + cw::kSupplyCircuit, supply);
        rs.aa.setI(c + cw::kReturnCircuit, ret);
        CONDENSERALGS(rs, 203, c);
        LINKNODES(rs);
        supPartner = NEWRECORD(rs, 30);
        retPartner = NEWRECORD(rs, 30);
        rs.aa.setI(I(c, cw::kCoolIn) + node::kLink, supPartner);
        rs.aa.setI(I(c, cw::kCoolOut) + node::kLink, retPartner);
        partners(hsup, psup, psuc);
        CONDENSERALGS(rs, 205, c);
        CONDENSERALGS(rs, 208, c);
        setR(ci(), nw::kPressure, 135);
        design({c});
    }
    void partners(float hsup, float psup, float psuc) {
        setR(supPartner, nw::kEnthalpy, hsup);
        setR(supPartner, nw::kPressure, psup);
        setR(retPartner, nw::kPressure, psuc);
    }
    std::int32_t cin() const { return I(c, cw::kCoolIn); }
    std::int32_t cout() const { return I(c, cw::kCoolOut); }
    // The hot side's rejection equals the cooling nodes' heat difference.
    void expectBalance() {
        EXPECT_NEAR(R(cout(), nw::kHeat) - R(cin(), nw::kHeat), R(c, cw::kRejection),
                    1e-4 * std::max(1.0f, R(c, cw::kRejection)));
        EXPECT_NEAR(R(cin(), nw::kHeat), (22.0f - 30.0f) * R(cout(), nw::kFlow), 0.05);
        EXPECT_FLOAT_EQ(R(cin(), nw::kFlow), R(cout(), nw::kFlow));
    }
};

TEST_F(RefgRig, DesignByHand) {
    build(3);
    // 110 F condensing, 100 F evaporating; subcooling 1 F: leaving 42.7,
    // 77300 Btu/hr; cooling leaves at hv(100) + 0.2 x 5 = 111 from 22.
    EXPECT_NEAR(R(c, cw::kDesignUa), 77300.0f, 0.5);
    EXPECT_NEAR(R(out(c), nw::kFlow), 1000.0f, 0.01);
    EXPECT_NEAR(R(in(c), nw::kPressure), 132.0f, 1e-3);
    EXPECT_NEAR(R(cout(), nw::kFlow), 77300.0f / 89.0f, 0.01);
    EXPECT_NEAR(R(c, cw::kCoolFlowDesign), 77300.0f / 89.0f, 0.01);
    EXPECT_NEAR(R(c, cw::kCoilDp), 2.0f, 1e-4);
    EXPECT_NEAR(R(cout(), nw::kPressureLimit), 118.0f, 1e-3);
    EXPECT_NEAR(R(cin(), nw::kPressureLimit), 130.0f, 1e-3);
    EXPECT_NEAR(R(cin(), nw::kRequiredTemp), 130.0f, 1e-3);
    EXPECT_NEAR(R(c, cw::kCoolDensity), 1.0f / REFGV_FPH(rs, refg, 115, 111), 1e-6);
    EXPECT_NEAR(R(c, cw::kSupplyCoilInv), 1.0f / 12.0f, 1e-7);
    expectBalance();
    // A plain conductance: 77000 Btu/hr over the 10 F approach.
    const std::int32_t hx = I(c, cw::kHx);
    EXPECT_NEAR(R(hx, plantwords::hx::kUaDesign), 7700.0f, 1.0f);
}

TEST_F(RefgRig, DesignCoolingRiseBelowTwentyCountsAsTwenty) {
    build(3, {}, 100);
    EXPECT_NEAR(R(cout(), nw::kFlow), 77300.0f / 20.0f, 0.05);
}

TEST_F(RefgRig, SetpointFollowsTheHotFlow) {
    build(3);
    for (const auto& [m, offset] : std::vector<std::pair<float, float>>{{1000, 5}, {2000, 5}, {500, 0}, {0.001f, -5}}) {
        solve(c, m, 105);
        EXPECT_NEAR(R(c, cw::kSetpoint), 105 + offset, 1e-3) << m;
        expectBalance();
    }
}

TEST_F(RefgRig, SolverBHoldsTheSetpointWithTheConductance) {
    build(3);
    solve(c, 1000, 105);
    EXPECT_FLOAT_EQ(R(c, cw::kCondT), 110.0f);
    // Condensing heat 77000 through UA 7700: evaporating at 100 F.
    EXPECT_NEAR(R(c, cw::kEvapT), 100.0f, 0.05);
    EXPECT_NEAR(7700.0f * (R(c, cw::kCondT) - R(c, cw::kEvapT)), (120 - hl(110)) * 1000, 400.0f);
    EXPECT_NEAR(R(c, cw::kRejection), 77300.0f, 40.0f);
    EXPECT_NEAR(R(cout(), nw::kFlow), 77300.0f / 89.0f, 1.0f);
    // The hold's coil pressure is reachable (above the suction): no fallback.
    EXPECT_NEAR(R(c, cw::kCoolPressureHold), 118.0f, 0.1f);
    expectBalance();
}

TEST_F(RefgRig, SolverBFallsBackToTheFloatWhenTheSuctionCannotHold) {
    build(3);
    partners(22, 150, 121);  // suction above the pressure the hold needs
    solve(c, 1000, 105);
    EXPECT_LT(R(c, cw::kCoolPressureHold), 121.0f);
    // The float ran: the evaporating temperature sits at the suction floor.
    EXPECT_GE(R(c, cw::kCoilPressure), 121.0f - 1e-3f);
    expectBalance();
}

// Solver A's solution by hand: (110 - 0.3 T) m = 7700 (T - Te), Te from the
// coil pressure at the cooling flow the heat needs.
TEST_F(RefgRig, SolverAFloatsOnTheCoilPressure) {
    build(1);
    const double m = 1000, cd = 77300.0 / 89.0;
    double t = 110, te = 97;
    for (int n = 0; n < 200; ++n) {
        const double q = (120 - (10 + 0.3 * t - 0.3 * 0.1 * (t - te))) * m;
        const double cool = q / (100 + 0.1 * te + 0.2 * std::min(5.0, t - te) - 22);
        te = std::max(95.0, 2 * std::pow(cool / cd, 1.87) + 115 - 20);
        t = (110 * m + 7700 * te) / (7700 + 0.3 * m);
    }
    solve(c, m, 105);
    EXPECT_NEAR(R(c, cw::kCondT), t, 0.1);
    EXPECT_NEAR(R(c, cw::kCoilPressure) - 20, te, 0.1);
    EXPECT_NEAR(7700.0 * (R(c, cw::kCondT) - (R(c, cw::kCoilPressure) - 20)), (120 - hl(R(c, cw::kCondT))) * m,
                0.004 * (120 - hl(R(c, cw::kCondT))) * m);
    expectBalance();
}

TEST_F(RefgRig, SupplyBelowSuctionRejectsNothing) {
    build(1);
    partners(22, 110, 115);
    solve(c, 1000, 105);
    EXPECT_FLOAT_EQ(R(c, cw::kCoolFlowLimit), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kRejection), 0.0f);
    EXPECT_FLOAT_EQ(R(out(c), nw::kEnthalpy), 120.0f);
    // Entering at 135 psia and 120 Btu/lb: 42.5 F above 115 F saturation.
    EXPECT_NEAR(R(c, cw::kCondT), 157.5f, 0.01);
    expectBalance();
}

TEST_F(RefgRig, SupplyLimitCutsTheHeatAndTheLiquidStaysSubcooled) {
    build(3);
    rs.aa.setI(c + cw::kHistory, 0);  // one hour solved once: no pass-to-pass damping
    partners(22, 125, 115);
    solve(c, 1000, 105);
    const float limit = R(c, cw::kCoolFlowLimit), q = R(c, cw::kRejection);
    ASSERT_GT(limit, 0.0f);
    ASSERT_LT(limit, 77300.0f / 89.0f);
    EXPECT_FLOAT_EQ(R(cout(), nw::kFlow), limit);
    // The coil could pass more heat at the limit flow leaving superheated to
    // the entering gas temperature (157.5 F) than the hold moved: the heat
    // stands and the cooling refrigerant leaves warmer.
    const float te = R(c, cw::kCoilPressure) - 20;
    ASSERT_GT((100 + 0.1f * te + 0.2f * (157.5f - te) - 22) * limit, q);
    EXPECT_NEAR(q, 77300.0f, 40.0f);
    EXPECT_NEAR(R(cout(), nw::kEnthalpy), q / limit + 22, 1e-3);
    EXPECT_NEAR(R(out(c), nw::kEnthalpy), 120 - q / 1000, 1e-3);
    expectBalance();
}

TEST_F(RefgRig, SupplyLimitBelowTheHeatCutsItAndTheLiquidStaysSubcooled) {
    build(3);
    rs.aa.setI(c + cw::kHistory, 0);
    partners(22, 122, 115);
    solve(c, 1000, 105);
    const float limit = R(c, cw::kCoolFlowLimit), q = R(c, cw::kRejection);
    ASSERT_GT(limit, 0.0f);
    const float te = R(c, cw::kCoilPressure) - 20;
    EXPECT_NEAR(q, (100 + 0.1f * te + 0.2f * (157.5f - te) - 22) * limit, 0.5f);
    ASSERT_LT(q, 77000.0f);
    EXPECT_NEAR(R(out(c), nw::kEnthalpy), 120 - q / 1000, 1e-3);
    EXPECT_NEAR(R(cout(), nw::kEnthalpy), q / limit + 22, 1e-3);
    // The liquid leaves below its saturation at the condensing temperature.
    EXPECT_NEAR(hl(R(c, cw::kCondT)) - 0.3f * R(c, cw::kSubcool), R(out(c), nw::kEnthalpy), 2e-3);
    expectBalance();
}

TEST_F(RefgRig, EstimateStartsFromTinyFlowsAndMatchesARepeat) {
    build(1);
    setR(c, cw::kLastHotFlow, 0);
    setR(c, cw::kLastCoolFlow, 0);
    setR(ci(), nw::kFlow, 1000);
    setR(co(), nw::kRequiredTemp, 105);
    CONDENSERALGS(rs, 25, c);
    const float first = R(out(c), nw::kCapacityFlow);
    EXPECT_GT(first, 0.0f);
    CONDENSERALGS(rs, 25, c);
    EXPECT_NEAR(R(out(c), nw::kCapacityFlow), first, 0.01f * first);
    // No capacity when the suction is not below the required temperature.
    partners(22, 150, 126);
    CONDENSERALGS(rs, 25, c);
    EXPECT_FLOAT_EQ(R(out(c), nw::kCapacityFlow), 0.0f);
}

TEST_F(RefgRig, AuxiliaryPowerWithoutItsMeterReachesTheLink) {
    build(3, {{cw::kAuxKw, 0.7f}, {cw::kAuxMode, 1}});
    EXPECT_NE(listingText().find("Condenser: " + padded("CASCADE") + " has auxiliary power but no"), std::string::npos);
    solve(c, 1000, 105);
    EXPECT_FLOAT_EQ(R(I(c, cw::kFanMeter), node::kSecondVar), 0.7f);
}

TEST_F(RefgRig, LeavingSuperheatNeverExceedsTheTemperatureDifference) {
    build(3, {{cw::kLeavingSuperheat, 50}});
    rs.aa.setI(c + cw::kHistory, 0);
    solve(c, 1000, 105);
    const float te = R(c, cw::kEvapT), tc = R(c, cw::kCondT);
    ASSERT_LT(tc - te, 50.0f);
    EXPECT_NEAR(R(cout(), nw::kEnthalpy), 100 + 0.1f * te + 0.2f * (tc - te), 0.05f);
    expectBalance();
}

TEST_F(RefgRig, NoStartOfHourPass) {
    build(3);
    setR(c, cw::kStagedFraction, 0.25f);
    rs.aa.setI(s + sy::kSetptCtrl, 0);
    CONDENSERALGS(rs, 10, c);
    EXPECT_FLOAT_EQ(R(c, cw::kStagedFraction), 0.25f);
}

// A coil whose saturation-temperature drop is 20 F at the reference flow:
// the evaporating temperature swings with the cooling flow, and the
// estimate's plain substitution does not settle in its 100 rounds. The
// convergence message names the refrigerant-cooled kind (its label is
// otherwise never set) and the hour goes on with the last round.
TEST_F(RefgRig, ConvergenceFailureNamesTheRefrigerantCooledKind) {
    build(1, {{cw::kCoilSatDrop, 20}});
    solve(c, 500, 105);
    const std::string t = listingText();
    EXPECT_EQ(count(t, " Convergence failure:  3 Condenser_Refg    0/ 0/ 0 " + padded("CASCADE")), 1) << t;
    EXPECT_EQ(count(t, "Convergence failure"), count(t, "Condenser_Refg  ")) << t;
    EXPECT_TRUE(std::isfinite(R(c, cw::kCondT)));
    EXPECT_GT(R(c, cw::kRejection), 0.0f);
    expectBalance();
}

// Design records of the refrigerant-cooled kind (lines 1 and 2 of layout
// 144: design heat, hot and cooling flows, power, condensing temperature),
// its 16-word hourly block with the cooling side in words 13-15, and its
// dump line with the cooling nodes in the last two columns.
TEST_F(RefgRig, DesignRecordsHourlyBlockAndDump) {
    build(3, {{cw::kReportFlag, 1}});
    std::int32_t key = 0;
    const auto recs = designRecords(c, key);
    ASSERT_GT(key, 0);
    EXPECT_EQ(rs.aa.i(I(c, cw::kReportBlock) + rph::kFormat), 144);
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{4, key, 1, 1, 0}));
    // Further attachments (the cooling side's partners, bare records in
    // this rig) as line 3.
    for (std::size_t j = 2; j < recs.size(); ++j) {
        ASSERT_EQ(recs[j].size(), 21u);
        EXPECT_EQ((std::vector<std::int32_t>(recs[j].begin(), recs[j].begin() + 5)),
                  (std::vector<std::int32_t>{20, key, 1, 3, 16}));
    }
    ASSERT_EQ(recs[1].size(), 26u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[1].begin(), recs[1].begin() + 5)),
              (std::vector<std::int32_t>{25, key, 1, 2, 21}));
    EXPECT_EQ(asText(recs[1], 5, 16), padded("SYS") + padded("SYS"));
    // See DesignByHand: 77300 Btu/hr, 1000 lb/hr hot, 77300 / 89 cooling,
    // no fans and no auxiliary power, 110 F.
    EXPECT_NEAR(asReal(recs[1][21]), 77300.0f, 0.5);
    EXPECT_NEAR(asReal(recs[1][22]), 1000.0f, 0.01);
    EXPECT_NEAR(asReal(recs[1][23]), 77300.0f / 89.0f, 0.01);
    EXPECT_FLOAT_EQ(asReal(recs[1][24]), 0.0f);
    EXPECT_FLOAT_EQ(asReal(recs[1][25]), 110.0f);

    const std::int32_t b = NEWRECORD(rs, 16);
    rs.aa.setI(c + cw::kHourlyBlock, b);
    solve(c, 1000, 105);
    CONDENSERALGS(rs, 62, c);
    const float want[16] = {R(c, cw::kRejection), R(c, cw::kAvailable), 1000,   R(c, cw::kSetpoint),
                            R(c, cw::kCondT),     R(c, cw::kSubcool),   -888,   -888,
                            -888,                 -888,                 -888,   120,
                            R(out(c), nw::kEnthalpy), R(cout(), nw::kFlow), 22, R(cout(), nw::kEnthalpy)};
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(R(b, k), want[k]) << "word " << k;
    // The hourly report prints the block, the cooling side (items 14-16)
    // with the rest, under the dictionary's titles.
    test::expectHourlyTable(2, 39, test::blockColumns({"HEAT REJECTED", "AVAILABLE HEAT", "REFG FLOW", "COND SETPOINT",
                                                 "CONDENSING TEMP", "SUBCOOLING", "APPROACH", "OUTDOOR TEMP",
                                                 "FAN POWER FRAC", "FAN POWER", "PUMP POWER", "ENTERING ENTH",
                                                 "LEAVING ENTH", "COOLING FLOW", "COOL SUPPLY ENTH", "COOL OUTLET ENTH"},
                                                [&](int k) { return R(b, k - 1); }));

    CONDENSERALGS(rs, 210, c);
    char line[96];
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d%10d", c, ci(), out(c), co(), cin(), cout());
    EXPECT_NE(listingText().find(" " + padded("CASCADE") + line), std::string::npos) << listingText();
}

// The cascade on the cooling system's real circuits: the condenser's
// cooling nodes link to the liquid circuit's load side and the suction
// circuit's load node, and the suction side sums the condenser's flow.
TEST_F(CondRig, CascadeCoolingNodesHangOnTheCoolingSystemsCircuits) {
    const std::int32_t s2 = NEWRECORD(rs, sy::kLength + 10);
    rs.aa.setTxt(s2, 8, "COOLING");
    rs.aa.setI(s2 + sy::kRefrigerant, refg);
    REFGSYSTEM(rs, 203, s2);
    const std::int32_t group = NEWRECORD(rs, 80);
    auto circuit = [&](int code, int side, int feed, int feedWord, std::int32_t feeder) {
        const std::int32_t k = NEWRECORD(rs, cir::kLength + 1);
        rs.aa.setI(k + cir::kTypeCode, code);
        rs.aa.setI(k + cir::kSide, side);
        rs.aa.setI(k + cir::kFeed, feed);
        rs.aa.setI(k + feedWord, feeder);
        rs.aa.setI(k + cir::kSystem, s2);
        if (side == 2) rs.aa.setI(k + cir::kSuctionGroup, group);
        return k;
    };
    const std::int32_t liquid = circuit(11, 1, 1, cir::kFeedSystem, s2);
    const std::int32_t suction = circuit(21, 2, 2, cir::kFeedGroup, group);
    REFGCIRCUIT_LIQUID(rs, 203, liquid);
    REFGCIRCUIT_SUCTION(rs, 203, suction);
    const std::int32_t c = condenser("CASCADE", cw::kRefgCooled,
                                     {{cw::kSubcoolRatio, 0.1f}, {cw::kRatedTd, 10}, {cw::kLeavingSuperheat, 5},
                                      {cw::kSupplyDp, 10}, {cw::kCoilSatDrop, 2}, {cw::kCoolingCtrl, 3}});
    CONDENSERALGS(rs, 201, c);
    rs.aa.setI(c + cw::kOwnSystem, s);
    rs.aa.setI(c + cw::kSupplyCircuit, liquid);
    rs.aa.setI(c + cw::kReturnCircuit, suction);
    CONDENSERALGS(rs, 203, c);
    LINKNODES(rs);
    CONDENSERALGS(rs, 205, c);
    CONDENSERALGS(rs, 208, c);
    const std::int32_t cin = I(c, cw::kCoolIn), cout = I(c, cw::kCoolOut);
    const std::int32_t liquidOut = I(liquid, cir::kOutNode), suctionLoad = I(suction, cir::kLoadNode);
    ASSERT_EQ(I(cin, node::kLink), liquidOut);
    ASSERT_EQ(I(cout, node::kLink), suctionLoad);
    // The sort orders the cooling system before the system it cools, found
    // through the condenser's cooling word (3, as the writer gives a
    // refrigerant-cooled condenser) and the system of its supply circuit;
    // the hot system comes first in the input.
    rs.aa.setI(c + rfgwords::condenser::kCooling, rfgwords::condenser::kRefrigerantCooled);
    rs.plt.ptrplt.setI(sy::kKind, s);
    rs.aa.setI(s + sy::kNext, s2);
    rs.plt.ptrplt.setI(cir::kKind, liquid);
    rs.aa.setI(liquid + cir::kNext, suction);
    rs.plt.ptrplt.setI(rfgwords::condenser::kKind, c);
    REFRIGERATION_SORT(rs);
    ASSERT_EQ(rs.status(), 0) << listingText();
    EXPECT_EQ(I(s2, sy::kLevel), 1);
    EXPECT_EQ(I(s, sy::kLevel), 2);
    const std::int32_t order = rs.rfg.listsr.i(listsr::kSystems);
    ASSERT_EQ(listCount(rs, order), 2);
    EXPECT_EQ(listItem(rs, order, 1), s2);
    EXPECT_EQ(listItem(rs, order, 2), s);
    EXPECT_EQ(I(c, cw::kCoolRefrigerant), refg);
    EXPECT_EQ(I(c, cw::kCoolRefHeat), I(s2, sy::kOutletNode) + nw::kEnthalpy);
    // The cooling system's states on its circuit nodes.
    setR(liquidOut, nw::kEnthalpy, 22);
    setR(liquidOut, nw::kPressure, 150);
    setR(suctionLoad, nw::kPressure, 115);
    setR(I(s2, sy::kOutletNode), nw::kEnthalpy, 30);
    setR(ci(), nw::kPressure, 135);
    design({c});
    solve(c, 1000, 105);
    ASSERT_GT(R(cout, nw::kFlow), 0.0f);
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    REFGNODE(rs, suctionLoad, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    EXPECT_NEAR(flow, R(cout, nw::kFlow), 1e-3);
    EXPECT_NEAR(h, R(cout, nw::kEnthalpy), 1e-3);
    EXPECT_NEAR(R(cout, nw::kHeat) - R(cin, nw::kHeat), R(c, cw::kRejection), 1e-4 * R(c, cw::kRejection));
}

}  // namespace
}  // namespace engine::condtest
