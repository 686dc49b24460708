// The sizes the design leaves in the words the system-type routines and the
// reports read: a capacity left at 0 is sized in place, a given one is kept,
// and the derived fan powers and zone sizes land on their own words.
#include <gtest/gtest.h>

#include "design_rig.h"

using namespace designtest;
using namespace engine::dsn;

namespace {

// One VAV system (no heat source) over one zone with a cooling load of
// 20,000 Btu/h: 20000 / (1.08 x (76 - 55)) = 881.83 cfm.
void coolingZone(Rig& r) {
    r.zr(1, "DESIGN-COOL-LOAD", 20000.0f);
    r.zr(1, "DESIGN-HEAT-LOAD", 0.0f);
    r.design(1, zonew::kQMin, 0.0f);
}

}  // namespace

TEST(DesignWords, CapacityKeywordsAreTheWordsTheRoutinesRead) {
    EXPECT_EQ(sysWord("COOLING-CAPACITY"), ar::sys::kCoolingCapacity);
    EXPECT_EQ(sysWord("COOLING-EIR"), ar::sys::kCoolingEir);
    EXPECT_EQ(sysWord("COOL-SH-CAP"), ar::sys::kSensibleCapacity);
    EXPECT_EQ(sysWord("HEATING-CAPACITY"), ar::sys::kHeatingCapacity);
    EXPECT_EQ(sysWord("HEATING-EIR"), ar::sys::kHeatingEir);
    EXPECT_EQ(sysWord("RATED-FLOW"), ar::sys::kRatedFlow);
    EXPECT_EQ(sysWord("MIN-OUTSIDE-AIR"), ar::sys::kMinOutsideAir);
    EXPECT_EQ(sysWord("SUPPLY-FLOW"), ar::sys::kSupplyFlow);
}

// Heating coil: TMIN 50 (all outside air), TH 100, 1,000 cfm:
// CONS1 = 14.4 / v(50, 0) = 1.12112, QH = -1.12112 x 1000 x 50 = -56,056.
TEST(DesignWords, UnsetHeatingCapacityIsSizedOnItsWord) {
    Rig r(1, {{1}});
    r.si(1, "HEAT-SOURCE", 1);
    r.zr(1, "ASSIGNED-FLOW", 1000.0f);
    r.zr(1, "OUTSIDE-AIR-FLOW", 1000.0f);
    r.rs.sys.miscd.setR(miscd_air::kDbtMin, 50.0f);
    r.sr(1, "HEAT-SET-T", 100.0f);
    r.run();
    EXPECT_NEAR(r.SW(1, ar::sys::kHeatingCapacity), -56056.0f, 2.0f);
    EXPECT_NEAR(r.SW(1, ar::sys::kSupplyFlow), 1000.0f, 0.01f);
}

// Given capacities (written by number, as the system routines' own tests
// do) are kept; the design sizes only what is 0.
TEST(DesignWords, GivenCapacitiesAreKept) {
    Rig r(1, {{1}});
    coolingZone(r);
    r.si(1, "HEAT-SOURCE", 1);
    r.setSW(1, ar::sys::kCoolingCapacity, 50000.0f);
    r.setSW(1, ar::sys::kSensibleCapacity, 40000.0f);
    r.setSW(1, ar::sys::kHeatingCapacity, -30000.0f);
    r.run();
    EXPECT_FLOAT_EQ(r.SW(1, ar::sys::kCoolingCapacity), 50000.0f);
    EXPECT_FLOAT_EQ(r.SW(1, ar::sys::kHeatingCapacity), -30000.0f);
    EXPECT_GT(r.SW(1, ar::sys::kSensibleCapacity), 0.0f);
    EXPECT_LE(r.SW(1, ar::sys::kSensibleCapacity), 50000.0f);
    // The design's own record of what was given.
    EXPECT_FLOAT_EQ(r.SW(1, sysw::kCoolCapGiven), 1.0f);
}

// Fans: 10,000 cfm at 3.0 in. and efficiency 0.53, no SUPPLY-KW/FLOW:
// 10000 x (3 / 0.53) / 8520 = 6.6436 kW on the supply power word; a
// zone-unit system keeps its power per cfm there.
TEST(DesignWords, FanPowerLandsOnTheSupplyPowerWord) {
    {
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        r.sr(1, "SUPPLY-STATIC", 3.0f);
        r.sr(1, "SUPPLY-EFF", 0.53f);
        r.run();
        EXPECT_NEAR(r.SW(1, ar::sys::kSupplyPower), 6.6436f, 1e-3f);
        EXPECT_FLOAT_EQ(r.SW(1, ar::sys::kSupplyPower), r.SW(1, sysw::kSupplyKw));
    }
    {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 9);  // FC: a zone-unit system
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        r.sr(1, "SUPPLY-STATIC", 3.0f);
        r.sr(1, "SUPPLY-EFF", 0.53f);
        r.run();
        EXPECT_NEAR(r.SW(1, ar::sys::kSupplyPower), 6.6436f / 10000.0f, 1e-7f);
    }
    {
        // A power given on the word is kept.
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        r.setSW(1, ar::sys::kSupplyPower, 4.0f);
        r.run();
        EXPECT_FLOAT_EQ(r.SW(1, ar::sys::kSupplyPower), 4.0f);
    }
}

// The zone's flow and rates on the zone-in-system words the routines read.
TEST(DesignWords, ZoneSizesLandOnTheZoneEntryWords) {
    Rig r(1, {{1}});
    coolingZone(r);
    r.run();
    EXPECT_NEAR(r.E(1, 1, ar::zis::kDesignFlow), 881.83f, 0.05f);
    EXPECT_FLOAT_EQ(r.E(1, 1, ar::zis::kDesignFlow), r.E(1, 1, zisw::kCfmax));
    EXPECT_GT(r.E(1, 1, ar::zis::kCoolingRate), 0.0f);
    EXPECT_FLOAT_EQ(r.E(1, 1, ar::zis::kCoolingRate), r.E(1, 1, zisw::kErMaxD));
    EXPECT_FLOAT_EQ(r.E(1, 1, ar::zis::kHeatingRate), r.E(1, 1, zisw::kErMinD));
}

// A baseboard rating left unset is sized to the zone's heating load in a
// system with a baseboard source; a plenum's unset rating becomes none.
TEST(DesignWords, UnsetBaseboardIsSizedAndAPlenumGetsNone) {
    Rig r(2, {{1, 2}});
    r.si(1, "BASEBOARD-SOURCE", 1);
    r.zr(1, "ASSIGNED-FLOW", 500.0f);
    r.zr(1, "DESIGN-HEAT-LOAD", -12000.0f);
    r.rs.aa.setI(r.zone(2) + ar::zone::kType, 3);
    for (int z = 1; z <= 2; ++z) r.rs.aa.setR(r.zone(z) + ar::zone::kBaseboard, -66666.0f);
    r.run();
    EXPECT_NEAR(r.rs.aa.r(r.zone(1) + ar::zone::kBaseboard), -12000.0f, 0.5f);
    EXPECT_FLOAT_EQ(r.rs.aa.r(r.zone(2) + ar::zone::kBaseboard), 0.0f);
}
