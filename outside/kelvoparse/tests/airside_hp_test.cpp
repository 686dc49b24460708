// The packaged unit's and heat pump's words of the air-side part: a
// residential system with an air-source heat pump through the writer, read
// by the engine's READSS; and every keyword the writer maps lands on a word
// the unit models or the residential system read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "airside_support.h"
#include "engine/curves.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/records.h"
#include "engine/sys/resys.h"
#include "standard_airside_hp.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;
namespace hw = engine::hp::sysw;
namespace rw = engine::resys::sysw;

const char* kHouse = R"(
"HeatCap" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.6 0 0 0.01 ) ..
"Speed" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0 1 ) ..
"House" = SYSTEM TYPE = RESYS HEAT-SOURCE = HEAT-PUMP HP-SUPP-SOURCE = ELECTRIC
   COOLING-CAPACITY = 36000 COOL-SH-CAP = 27000 COOLING-EIR = 0.3 HEATING-CAPACITY = -36000
   HEATING-EIR = 0.32 HEAT-CAP-FT = "HeatCap" HP-LOW-T-LIMIT = 12 HP-SUPP-T-LIMIT = 38
   HP-SUPP-CAPACITY = -15000 DEFROST-TYPE = RESISTIVE DEFROST-CTRL = ON-DEMAND DEFROST-CAP-RAT = 0.2
   HP-DEFROST-T = 42 HP-KIND = VARIABLE-SPEED COOL-CAP-FSPEED = "Speed" COOL-MAX-SPEED = 3600
   COOL-MIN-SPEED = 1200 CRANKCASE-HEAT = 0.06 CRANKCASE-MAX-T = 55 OUTDOOR-FAN-KW = 0.05
   COIL-BF = 0.12 EVAP-CL-TYPE = DIRECT DIRECT-EFF = 0.8 EVAP-CL-AIR = 0.5 SUPPLY-FLOW = 1200
   EVAP-CL-MODE = STAGED ..
"Box-Z" = ZONE SPACE = "Box" ..
)";

struct HouseRun : airtest::AirsideRun {
    explicit HouseRun(const std::string& text) : AirsideRun(text, "hp", 1) {}
};

TEST(AirsideHeatPumpWords, ResidentialHeatPumpThroughTheWriter) {
    std::string text = airtest::boxWith(kHouse);
    HouseRun f(text);
    ASSERT_TRUE(f.readBack());
    RunState& rs = *f.run.rs;
    const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    auto R = [&](int w) { return rs.aa.r(s + w); };
    auto I = [&](int w) { return rs.aa.i(s + w); };
    EXPECT_EQ(I(ar::sys::kType), 17);
    EXPECT_EQ(I(ar::sys::kHeatSource), 4);
    EXPECT_FLOAT_EQ(R(hw::kCoolCap), 36000.0f);
    // COOL-SH-CAP lands on word 200, which the design then rates at the design
    // conditions (its own copy at 1571): positive and not above the total.
    EXPECT_FLOAT_EQ(R(hw::kSensibleCap), R(1571));
    EXPECT_GT(R(hw::kSensibleCap), 0.0f);
    EXPECT_LE(R(hw::kSensibleCap), 36000.0f);
    EXPECT_FLOAT_EQ(R(hw::kCoolEir), 0.3f);
    EXPECT_FLOAT_EQ(R(hw::kHeatCap), -36000.0f);
    EXPECT_FLOAT_EQ(R(hw::kHeatEir), 0.32f);
    EXPECT_FLOAT_EQ(R(hw::kMinOat), 12.0f);
    EXPECT_FLOAT_EQ(R(hw::kSuppMaxOat), 38.0f);
    EXPECT_FLOAT_EQ(R(hw::kSuppCap), -15000.0f);
    EXPECT_EQ(I(hw::kSuppSource), 1);
    EXPECT_EQ(I(hw::kDefrostType), 1);
    EXPECT_EQ(I(hw::kDefrostControl), 2);
    EXPECT_FLOAT_EQ(R(hw::kDefrostCapRatio), 0.2f);
    EXPECT_FLOAT_EQ(R(hw::kDefrostMaxOat), 42.0f);
    EXPECT_EQ(I(hw::kKind), 2);
    EXPECT_FLOAT_EQ(R(hw::kCoolMaxSpeed), 3600.0f);
    EXPECT_FLOAT_EQ(R(hw::kCoolMinSpeed), 1200.0f);
    EXPECT_FLOAT_EQ(R(rw::kCrankcase), 0.06f);
    EXPECT_FLOAT_EQ(R(rw::kCrankcaseMaxT), 55.0f);
    EXPECT_FLOAT_EQ(R(hw::kOutdoorFan), 0.05f);
    EXPECT_FLOAT_EQ(R(rw::kBypass), 0.12f);
    EXPECT_EQ(I(rw::kEvapCooler), 1);
    EXPECT_FLOAT_EQ(R(rw::kEvapEffectiveness), 0.8f);
    EXPECT_FLOAT_EQ(R(rw::kEvapFlow), 600.0f);
    EXPECT_EQ(I(rw::kEvapMode), 1);
    // Curves are record indices after reading: the heating capacity curve is
    // 0.6 + 0.01 x outdoor, the speed curve the speed ratio itself.
    ASSERT_GT(I(hw::kHeatCapFt), 0);
    EXPECT_NEAR(CURVE(rs, s, I(hw::kHeatCapFt), 70.0f, 47.0f), 1.07f, 1e-5f);
    ASSERT_GT(I(hw::kCoolSpeedCap), 0);
    EXPECT_NEAR(CURVE(rs, s, I(hw::kCoolSpeedCap), 0.4f, 95.0f), 0.4f, 1e-6f);
    // Not given: the default direct-expansion curve, 1 at the rating point
    // (67 F entering wet-bulb, 95 F outdoor).
    ASSERT_GT(I(hw::kCoolCapFt), 0);
    EXPECT_NEAR(CURVE(rs, s, I(hw::kCoolCapFt), 67.0f, 95.0f), 1.0f, 1e-5f);
}

TEST(AirsideHeatPumpWords, LowestSpeedAboveTheHighestStopsTheRead) {
    std::string house = stdtest::replaceAll(kHouse, "COOL-MIN-SPEED = 1200", "COOL-MIN-SPEED = 4000");
    std::string text = airtest::boxWith(house);
    HouseRun f(text);
    ASSERT_EQ(f.box.writeResult, 0) << f.box.readMessages;
    EXPECT_EQ(f.run.rs->status(), 1);
    std::string all;
    for (const auto& l : f.run.listing()) all += l + "\n";
    EXPECT_NE(all.find("STANDARD"), std::string::npos) << all;
    EXPECT_NE(all.find("SYSTEM House"), std::string::npos) << all;
    EXPECT_NE(all.find("word 315 (COOL-MIN-SPEED) = 4000"), std::string::npos) << all;
}

// Every word the writer fills for the unit models is one they read.
TEST(AirsideHeatPumpWords, EveryMappedKeywordLandsOnAWordTheEngineReads) {
    namespace fw = engine::frame::sysw;
    const std::set<int> read = {
        rw::kMaxSupplyT, rw::kMinSupplyT, hw::kCoolCap, hw::kCoolCapFt, hw::kCoolEir, hw::kCoolEirFt,
        rw::kCoolEirFplr, hw::kSensibleCap, rw::kSensibleFt, rw::kBypass, rw::kBypassFflow, rw::kBypassFt,
        rw::kCrankcase, hw::kHeatCap, hw::kHeatCapFt, hw::kHeatEir, hw::kHeatEirFt, hw::kHeatEirFplr, hw::kMinOat,
        hw::kSuppMaxOat, hw::kDefrostType, hw::kDefrostMaxOat, rw::kEvapEffectiveness, hw::kCoolCycling,
        hw::kDefrostCurve, hw::kHeatMinPlr, hw::kCoolMinPlr, hw::kOutdoorFan, hw::kOutdoorFanMinT,
        hw::kOutdoorFanCycles, hw::kKind, hw::kSuppCap, hw::kDefrostCapRatio, hw::kDefrostControl,
        rw::kCrankcaseMaxT, rw::kEvapPump, hw::kCoolSpeedEir, hw::kHeatSpeedEir, hw::kHeatCycling,
        hw::kCoolSpeedCap, hw::kHeatSpeedCap, hw::kHeatMaxSpeed, hw::kHeatMinSpeed, hw::kCoolMaxSpeed,
        hw::kCoolMinSpeed, rw::kEvapMode, rw::kEvapStage2Flow, rw::kEvapStage2Pump, rw::kEvapStage2Eff,
        hw::kSuppSource, rw::kEvapCooler, rw::kEvapFlow};
    (void)fw::kDuctZone;
    for (const auto& [from, to] : kelvoparse::HeatPumpWordCopies()) {
        EXPECT_GT(from, 0) << to;
        EXPECT_TRUE(read.count(to)) << "word " << to;
    }
    // The keywords given straight at the unit models' words.
    const char* direct[] = {"OUTDOOR-FAN-KW", "OUTDOOR-FAN-T", "OUTDOOR-FAN-MODE", "HP-KIND", "HP-SUPP-CAPACITY",
                            "DEFROST-CAP-RAT", "DEFROST-CTRL", "CRANKCASE-MAX-T", "EVAP-PUMP-KW", "COOL-EIR-FSPEED",
                            "HEAT-EIR-FSPEED", "HEAT-CLOSS-FPLR", "COOL-CAP-FSPEED", "HEAT-CAP-FSPEED",
                            "HEAT-MAX-SPEED", "HEAT-MIN-SPEED", "COOL-MAX-SPEED", "COOL-MIN-SPEED", "EVAP-CL-MODE",
                            "EVAP-2-FLOW-FRAC", "EVAP-2-PUMP-FRAC", "EVAP-2-EFF-MULT"};
    for (const char* k : direct) EXPECT_TRUE(read.count(ar::wordOf(ar::kSystemKeywords, k))) << k;
    // The curve words the writer copies are turned into record indices.
    for (int w : {hw::kCoolCapFt, hw::kCoolEirFt, rw::kCoolEirFplr, rw::kSensibleFt, rw::kBypassFflow, rw::kBypassFt,
                  hw::kHeatCapFt, hw::kHeatEirFt, hw::kHeatEirFplr, hw::kCoolCycling, hw::kDefrostCurve}) {
        const bool bound = std::any_of(std::begin(ar::kSystemRefs), std::end(ar::kSystemRefs), [w](const ar::RefWord& r) {
            return r.kind == ar::Ref::Curve && w >= r.word && w < r.word + r.count;
        });
        EXPECT_TRUE(bound) << "curve word " << w;
    }
}

}  // namespace
