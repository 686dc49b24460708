// The display fixture's design: the lighting, fan and anti-sweat splits,
// conduction and infiltration at rating, the design total and coil load,
// the air mass flow and return temperature by hand; case-air models 1 and 2;
// no design airflow; the zero and negative design-load errors; the
// undersized-coil warning; the temperature-rise caution; the product
// capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixture_rig.h"
#include "engine/fortio/format.h"
#include "engine/sys/records.h"

namespace engine {
namespace {

using namespace coiltest;

TEST_F(Fixture, CoilTakesTheFixtureInputs) {
    everyLoad();
    set(f, fw::kCoilCapFixed, 100.0f);
    set(f, fw::kCoilCapPerSize, 50.0f);
    set(f, fw::kFrostLimitFixed, 1.0f);
    set(f, fw::kFrostLimitPerSize, 0.5f);
    build();
    EXPECT_EQ(rs.aa.i(c + cw::kOwner), f);
    EXPECT_FLOAT_EQ(R(c, cw::kCapacity), 200.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kFrostLimitIn), 2.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kApproach), 8.0f);
    EXPECT_FLOAT_EQ(R(c, cw::kAirFraction), 0.6f);
    EXPECT_FLOAT_EQ(R(c, cw::kRefgFraction), 0.2f);
    EXPECT_FLOAT_EQ(R(c, cw::kSuperheat), 10.0f);
    EXPECT_EQ(rs.aa.i(c + cw::kEnteringT), f + fw::kCoilInT);
    EXPECT_EQ(rs.aa.i(c + cw::kEnteringW), f + fw::kCoilInW);
    EXPECT_EQ(JPARENT(rs, c), f);
}

// Design at rating worked by hand: the splits are closed-form; the balance
// is iterated here in double precision from the coil's discharge humidity.
TEST_F(Fixture, DesignAtRatingByHand) {
    everyLoad();
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    const double k = kBtuPerKw;
    // Lighting: A = 0.2 kW (0.3 / 0.1 to the zones), B = 2 x 0.1 kW (0.5 / 0).
    EXPECT_NEAR(R(f, fw::kLightTotal), 0.4, 1e-6);
    EXPECT_NEAR(R(f, fw::kLightZone1), k * (0.2 * 0.3 + 0.2 * 0.5), 1e-3);
    EXPECT_NEAR(R(f, fw::kLightZone2), k * 0.2 * 0.1, 1e-3);
    EXPECT_NEAR(R(f, fw::kLightCase), k * 0.4 * 0.55, 1e-3);
    // Fans 0.1 kW (0.2 / 0.1), anti-sweat 0.2 kW (0.5 / 0.25).
    EXPECT_NEAR(R(f, fw::kFanToZone1), k * 0.1 * 0.2, 1e-3);
    EXPECT_NEAR(R(f, fw::kFanToZone2), k * 0.1 * 0.1, 1e-3);
    EXPECT_NEAR(R(f, fw::kFanCase), k * 0.1 * 0.7, 1e-3);
    EXPECT_NEAR(R(f, fw::kSweatToZone1), k * 0.2 * 0.5, 1e-3);
    EXPECT_NEAR(R(f, fw::kSweatToZone2), k * 0.2 * 0.25, 1e-3);
    EXPECT_NEAR(R(f, fw::kSweatCase), k * 0.2 * 0.25, 1e-3);
    EXPECT_FLOAT_EQ(R(f, fw::kProductLoad), 500.0f);
    EXPECT_FLOAT_EQ(R(f, fw::kMoistSource), 0.02f);
    // The balance: discharge at 30 F with the coil's humidity, 300 cfm.
    const double p = kP, td = 30.0;
    const double wd = R(dn, 21);
    const double w1 = WFUNC(75.0f, 55.0f, kP), h1 = moistH(75, w1);
    const double vd = 0.754 * (td + 459.7) * (1 + 1.605 * wd) / p;
    const double m = 60.0 * 300.0 / vd, hd = moistH(td, wd);
    const double internal = k * (0.4 * 0.55 + 0.1 * 0.7 + 0.2 * 0.25) + 500.0 + 175.0;
    double tr = td + 10.0, wr = R(rn, 21), q = 0.0, mi1 = 0.0;
    for (int n = 0; n < 500; ++n) {
        const double v = 0.754 * (tr + 459.7) * (1 + 1.605 * wr) / p;
        mi1 = 10.0 * 60.0 / v;
        q = 600.0 + 200.0 + mi1 * (h1 - moistH(tr, wr)) + 100.0 + internal;
        const double ql = 1.1 * q;
        const double hr = ql / m + hd;
        tr = (hr - 1061.0 * wr) / (0.24 + 0.444 * wr);
        // Zone 2 gives its load with no airflow: its mass flow is load / dh.
        const double w2 = WFUNC(70.0f, 50.0f, kP);
        const double mi2 = 100.0 / (moistH(70, w2) - moistH(tr, wr));
        wr = (mi1 * w1 + mi2 * w2 + 0.02 + m * wd) / (mi1 + mi2 + m);
    }
    EXPECT_NEAR(R(rn, 16), m, 1e-4 * m);
    EXPECT_NEAR(R(rn, 15), 1.1 * q, 2e-3 * q);
    EXPECT_NEAR(R(rn, 17), tr, 0.05);
    EXPECT_NEAR(R(f, fw::kCaseT), tr, 0.05);  // model 1: the case air is the return air
    EXPECT_NEAR(R(rn, 21), wr, 2e-6);
    // Conduction at rating: 600 and 200 Btu/h become UA to each zone.
    EXPECT_NEAR(R(f, fw::kUa1), 600.0 / (75.0 - tr), 0.01);
    EXPECT_NEAR(R(f, fw::kUa2), 200.0 / (70.0 - tr), 0.01);
    EXPECT_NEAR(R(f, fw::kInfCfm1), 10.0, 1e-3);
    EXPECT_NEAR(R(f, fw::kDesignCfm), 300.0, 0.05);
    // Zone-1 nodes and the electric node.
    EXPECT_NEAR(R(s1, 17), 0.242 * mi1 + R(f, fw::kUa1), 0.01);
    EXPECT_NEAR(R(s1, 18), R(f, fw::kCaseT), 1e-4);
    EXPECT_NEAR(R(m1n, 17), mi1, 1e-3);
    EXPECT_NEAR(R(e1, 14), -k * (0.16 + 0.02 + 0.1), 1e-2);
    EXPECT_NEAR(R(elec, 15), 0.7, 1e-6);
    // The coil was designed for the return air at the coil load.
    EXPECT_NEAR(R(c, cw::kAirSideQ), R(rn, 15), 0.01 * R(rn, 15));
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(Fixture, CaseAirModels) {
    everyLoad();
    rs.aa.setI(f + fw::kCaseModel, 2);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_NEAR(R(f, fw::kCaseT), (30.0 + R(rn, 17)) / 2.0, 1e-3);
    EXPECT_NEAR(R(f, fw::kCaseW), (R(dn, 21) + R(rn, 21)) / 2.0, 2e-7);
    // The mean case air is colder than the return air of model 1 would be.
    EXPECT_LT(R(f, fw::kCaseT), R(rn, 17));
}

// The design at the zones' conditions (mode 111) reads each zone's design
// cooling temperature from the zone's data record, reached through the
// zone's system entry the zone word holds after mode 203.
TEST_F(Fixture, DesignAtTheZonesReadsTheZoneRecords) {
    everyLoad();
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    const double rated = R(rn, 15);  // the rating load x the sizing factor 1.1
    const double ua1 = R(f, fw::kUa1);
    auto zoneAt = [&](float t) {
        const std::int32_t zone = NEWRECORD(rs, 400), entry = NEWRECORD(rs, 40);
        set(zone, airrec::zone::kDesignCoolT, t);
        rs.aa.setI(entry + airrec::zis::kZone, zone);
        return entry;
    };
    // Zones at their rating temperatures: the rating load without the sizing
    // factor (the return air, and so conduction and infiltration, move a little).
    rs.aa.setI(f + fw::kZone1, zoneAt(75.0f));
    rs.aa.setI(f + fw::kZone2, zoneAt(70.0f));
    REFGFIXTURE_DISPLAY(rs, 111, f);
    ASSERT_EQ(rs.status(), 0) << listingText();
    const double atRating = R(rn, 15);
    EXPECT_NEAR(atRating, rated / 1.1, 0.01 * rated);
    // Zone 1 10 F warmer: at least its conduction UA x 10 F more.
    rs.aa.setI(f + fw::kZone1, zoneAt(85.0f));
    REFGFIXTURE_DISPLAY(rs, 111, f);
    ASSERT_EQ(rs.status(), 0) << listingText();
    EXPECT_GT(R(rn, 15), atRating + 10.0 * ua1);
}

TEST_F(Fixture, NoDesignAirflowFollowsFromTheLoad) {
    everyLoad();
    set(f, fw::kAirFlowFixed, 0.0f);
    set(f, fw::kAirFlowPerSize, 0.0f);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    // The return air stays 8 F above the discharge; the mass flow carries the load.
    EXPECT_FLOAT_EQ(R(rn, 17), 38.0f);
    const double hr = moistH(38.0, R(rn, 21)), hd = moistH(30.0, R(dn, 21));
    EXPECT_NEAR(R(rn, 16), R(rn, 15) / (hr - hd), 2e-3 * R(rn, 16));
}

TEST_F(Fixture, NoLoadStopsTheDesign) {
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    EXPECT_EQ(rs.status(), 1);
    const std::string t = listingText();
    EXPECT_NE(t.find("Refg-Fixture: DAIRY-CASE"), std::string::npos);
    EXPECT_NE(t.find(" has no design"), std::string::npos);
    EXPECT_NE(t.find("the same as the space conditions."), std::string::npos);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Fixture has zero design load\n - cannot design coil");
    EXPECT_EQ(boxes.requests()[0].caption, "REFG-FIXTURE Errors");
}

TEST_F(Fixture, NegativeLoadStopsTheDesignWithItsBreakdown) {
    set(f, fw::kCondFixed1, -2000.0f);
    set(f, fw::kProductFixed, 500.0f);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    EXPECT_EQ(rs.status(), 1);
    const std::string t = listingText();
    EXPECT_NE(t.find(" has a negative"), std::string::npos);
    EXPECT_NE(t.find("Breakdown of loads (Btuh):"), std::string::npos);
    EXPECT_NE(t.find("    Total  Conduct    Infil   Lights     Fans    Sweat  Product"), std::string::npos);
    EXPECT_NE(t.find(" -------- -------- -------- -------- -------- -------- --------"), std::string::npos);
    EXPECT_NE(t.find("   -1500.   -2000.       0.       0.       0.       0.     500."), std::string::npos);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Fixture has negative design load\n - cannot design coil");
}

TEST_F(Fixture, UndersizedCoilWarnsAndTheLargerLoadIsUsed) {
    everyLoad();
    set(f, fw::kCoilCapFixed, 1000.0f);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    const std::string t = listingText();
    EXPECT_NE(t.find("coil capacity of    1000. Btuh, which is smaller than the"), std::string::npos);
    EXPECT_NE(t.find("rated load."), std::string::npos);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Fixture has undersized coil\n - Will override size");
    // No sizing factor with a given capacity: the coil load is the design total.
    EXPECT_GT(R(rn, 15), 1000.0f);
    const double lights = kBtuPerKw * (0.4 * 0.55 + 0.1 * 0.7 + 0.2 * 0.25);
    EXPECT_GT(R(rn, 15), 600 + 200 + 100 + 175 + 500 + lights);
}

TEST_F(Fixture, LargeTemperatureRiseCautions) {
    everyLoad();
    set(f, fw::kAirFlowFixed, 120.0f);
    set(f, fw::kAirFlowPerSize, 0.0f);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    ASSERT_GT(R(rn, 17) - 30.0f, 15.0f);
    const std::string t = listingText();
    EXPECT_NE(t.find("airflow of  120. CFM, which results in a temperature rise"), std::string::npos);
    EXPECT_NE(t.find("of" + fortio::editF(R(rn, 17) - 30.0f, 5, 1) + " Verify"), std::string::npos);
}

// Without defrost and no product capacity given, the capacity is 0.4 h of
// the design coil load (kept in the return-air node), at least 1000 Btu/F.
TEST_F(Fixture, ProductCapacityIsAtLeast1000) {
    everyLoad();
    build();
    set(dn, 15, 0.0f);  // the coil's leaving-air node carries no load
    REFGFIXTURE_DISPLAY(rs, 110, f);
    const float ql = R(rn, 15);
    ASSERT_GT(0.4f * ql, 1000.0f);
    REFGFIXTURE_DISPLAY(rs, 119, f);
    EXPECT_NEAR(R(f, fw::kProductCap), 0.4 * ql, 1e-3);
    EXPECT_FLOAT_EQ(R(f, fw::kProductT0), R(f, fw::kCaseT));
    EXPECT_NEAR(R(f, fw::kLnApproach), 0.0, 1e-9);  // no approach given
    EXPECT_FLOAT_EQ(R(dn, 22), -88888.0f);
}

TEST_F(Fixture, ProductCapacityOfASmallLoadIs1000) {
    set(f, fw::kRatingT1, 75.0f);
    set(f, fw::kRatingRh1, 55.0f);
    set(f, fw::kProductFixed, 500.0f);
    set(f, fw::kAirFlowFixed, 100.0f);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    // 500 Btu/h of product, sized by 1.1: 0.4 x 550 = 220 < 1000.
    EXPECT_NEAR(R(rn, 15), 550.0f, 1e-2);
    REFGFIXTURE_DISPLAY(rs, 119, f);
    EXPECT_FLOAT_EQ(R(f, fw::kProductCap), 1000.0f);
}

// With defrost the capacity follows from the heat the case takes during the
// defrost: product, anti-sweat (twice when left on), lights and fans left on,
// and what the zones give at the defrost case temperature.
TEST_F(Fixture, ProductCapacityFromTheDefrostHeat) {
    everyLoad();
    rs.aa.setI(f + fw::kDefrostType, 1);
    set(f, fw::kDefrostRise, 10.0f);
    set(f, fw::kDefrostInfFactor, 2.0f);
    set(f, fw::kDefrostMinutes, 40.0f);
    set(f, fw::kProductApproach, 0.2f);
    rs.aa.setI(f + fw::kFansOffInDefrost, 1);
    build();
    REFGFIXTURE_DISPLAY(rs, 110, f);
    REFGFIXTURE_DISPLAY(rs, 119, f);
    ASSERT_EQ(rs.status(), 0);
    const double td = R(f, fw::kCaseT) + 10.0;
    EXPECT_NEAR(R(f, fw::kCaseDefT), td, 1e-4);
    const double v = 0.754 * (td + 459.7) * (1 + 1.605 * R(f, fw::kCaseW)) / kP;
    double qd = 2 * R(f, fw::kSweatCase) + 500.0 + R(f, fw::kLightCase);
    qd += (75.0 - td) * (60 * R(f, fw::kInfCfm1) * 2 * 0.242 / v + R(f, fw::kUa1));
    qd += (70.0 - td) * (60 * R(f, fw::kInfCfm2) * 2 * 0.242 / v + R(f, fw::kUa2));
    EXPECT_NEAR(R(f, fw::kProductCap), std::max(1000.0, qd * 40.0 / (60.0 * 10.0 * 0.2)), 0.5);
    EXPECT_NEAR(R(f, fw::kLnApproach), std::log(0.8), 1e-6);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using namespace coiltest;

// Set-up through the node framework: the fixture's and the coil's air
// nodes pair up, and the design runs through the links.
TEST_F(Fixture, NodesLinkTheFixtureAndItsCoil) {
    everyLoad();
    rs.aa.setI(f + fw::kZone2, 0);
    set(f, fw::kMultiplier, 3.0f);
    REFGFIXTURE_DISPLAY(rs, 201, f);
    c = rs.aa.i(f + fw::kCoil);
    rs.aa.setI(c + cw::kRefrigerant, refg);
    REFGFIXTURE_DISPLAY(rs, 203, f);
    LINKNODES(rs);
    REFGFIXTURE_DISPLAY(rs, 205, f);
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t dnode = rs.aa.i(f + fw::kDischargeNode), rnode = rs.aa.i(f + fw::kReturnNode);
    const std::int32_t cin = rs.aa.i(c + cw::kAirIn), cout = rs.aa.i(c + cw::kAirOut);
    ASSERT_GT(dnode, 0);
    ASSERT_GT(cin, 0);
    EXPECT_EQ(rs.aa.i(rnode + node::kLink), cin);
    EXPECT_EQ(rs.aa.i(cin + node::kLink), rnode);
    EXPECT_EQ(rs.aa.i(dnode + node::kLink), cout);
    EXPECT_EQ(rs.aa.i(cout + node::kLink), dnode);
    EXPECT_FLOAT_EQ(R(c, cw::kMultiplier), 3.0f);
    EXPECT_GT(rs.aa.i(f + fw::kSens1), 0);
    EXPECT_EQ(rs.aa.i(f + fw::kSensDef1), 0);  // no defrost: no defrost-portion nodes
    EXPECT_EQ(rs.aa.i(f + fw::kSens2), 0);
    EXPECT_GT(rs.aa.i(f + fw::kNodes), 0);
    REFGFIXTURE_DISPLAY(rs, 110, f);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_NEAR(R(c, cw::kAirSideQ), R(rnode, 15), 0.01 * R(rnode, 15));
    EXPECT_NEAR(R(dnode, 21), R(cout, 21), 1e-9);
    REFGFIXTURE_DISPLAY(rs, 210, f);
    AIRCOIL_DX(rs, 210, c);
    const std::string t = listingText();
    EXPECT_NE(t.find(" REFG-FIXTUREs                          Jrf       Kac"), std::string::npos);
    EXPECT_NE(t.find(" DX Coils                               Kac    Parent"), std::string::npos);
    EXPECT_NE(t.find(" DAIRY-CASE"), std::string::npos);
}

}  // namespace
}  // namespace engine
