// The system-type frame's words of the air-side part: a box building with a
// SYSTEM TYPE = SUM served by a furnace through the writer, read by the
// engine's READSS.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "airside_support.h"
#include "engine/curves.h"
#include "engine/sys/records.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;

// The ducts run through an unconditioned attic (a duct zone must be a
// plenum or unconditioned).
const char* kSum = R"(
"Attic" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 4 ZONE-TYPE = UNCONDITIONED ..
"Sum" = SYSTEM TYPE = SUM HEAT-SOURCE = FURNACE FURNACE-HIR = 1.25 FURNACE-AUX = 1365.188
   DUCT-UA = 150 DUCT-ZONE = "Attic-Z" INDOOR-FAN-MODE = INTERMITTENT ..
"Box-Z" = ZONE SPACE = "Box" HEATING-CAPACITY = -30000 COOLING-CAPACITY = 24000 ..
"Attic-Z" = ZONE SPACE = "Attic" TYPE = UNCONDITIONED ..
)";

struct FrameRun : airtest::AirsideRun {
    explicit FrameRun(const std::string& text) : AirsideRun(text, "frame", 2) {}
};

TEST(AirsideFrameWords, SummationSystemWithAFurnace) {
    std::string text = airtest::boxWith(kSum);
    FrameRun f(text);
    ASSERT_TRUE(f.readBack());
    RunState& rs = *f.run.rs;
    const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    const std::int32_t e = rs.aa.i(s + ar::sys::kFirstZoneEntry);
    EXPECT_EQ(rs.aa.i(s + 25), 1);                   // zones follow their temperatures
    EXPECT_EQ(rs.aa.i(s + 131), 1);                  // INDOOR-FAN-MODE = INTERMITTENT
    EXPECT_FLOAT_EQ(rs.aa.r(s + 944), 150.0f);       // the duct conductance
    EXPECT_EQ(rs.aa.i(s + 364), e + ar::kZoneEntryLength);   // the attic's zone-in-system record
    EXPECT_EQ(rs.aa.i(s + 953), 0);                  // not a plenum
    EXPECT_NEAR(rs.aa.r(s + 308), 0.4f, 1e-4f);      // 1,365.188 Btu/h of auxiliary power = 0.4 kW
    EXPECT_FLOAT_EQ(rs.aa.r(s + 228), 1.25f);
    EXPECT_FLOAT_EQ(rs.aa.r(e + 13), -30000.0f);     // SUMSYS capacities
    EXPECT_FLOAT_EQ(rs.aa.r(e + 14), 24000.0f);
    // A summation system balances no humidity: no floor flow.
    EXPECT_EQ(rs.aa.r(s + ar::sys::kHumidityFlow), 0.0f);
    // The default part-load curve: fuel in proportion to the load.
    const std::int32_t c = rs.aa.i(s + 229);
    ASSERT_GT(c, 0);
    EXPECT_EQ(rs.sys.ptrsys.i(ptrsys::kCurves), 1);
    EXPECT_NEAR(CURVE(rs, s, c, 0.5f, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(CURVE(rs, s, c, 1.0f, 1.0f), 1.0f, 1e-6f);
}

// A system whose DX coil is served by a refrigeration system: its liquid
// and suction circuits land on words 187 and 188 as the circuits' numbers,
// which the refrigerant coils' set-up turns into the circuits' records;
// the full-load depression lands on 189.
TEST(AirsideFrameWords, DxCoilOnRefrigerationCircuits) {
    std::string text = airtest::boxWith(std::string(kSum) + R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Rack" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Low" = SUCTION-GROUP REFG-SYSTEM = "Rack" ..
"Liq" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Rack" ..
"Suc" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "Low" ..
)");
    const std::string at = "INDOOR-FAN-MODE = INTERMITTENT";
    text.replace(text.find(at), at.size(),
                 at + " REFG-LIQUID-CKT = \"Liq\" REFG-SUCTION-CKT = \"Suc\" REFG-DEPRESSION = 4.5");
    FrameRun f(text);
    // The air-side part is read before the plant's (whose refrigerant
    // records the writer does not make yet): the system words stand.
    ASSERT_EQ(f.box.writeResult, 0) << f.box.readMessages;
    RunState& rs = *f.run.rs;
    const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    ASSERT_GT(s, 0);
    auto name = [&](std::int32_t p) {
        std::int32_t w = rs.aa.i(p);
        std::string t(4, ' ');
        std::memcpy(t.data(), &w, 4);
        return t;
    };
    ASSERT_GT(rs.aa.i(s + 187), 0);
    ASSERT_GT(rs.aa.i(s + 188), 0);
    EXPECT_EQ(name(rs.aa.i(s + 187)), "Liq ");
    EXPECT_EQ(name(rs.aa.i(s + 188)), "Suc ");
    EXPECT_FLOAT_EQ(rs.aa.r(s + 189), 4.5f);
}

// The heat-recovery coil's circuit, capacity and temperature difference
// land on words 350, 351 and 352, where the refrigerant coils read them
// (the circuit as its number, turned into the circuit's record). The coils
// recover heat whenever word 350 names a circuit, so the circuit is written
// only with REFG-HTREC = YES: NO, or the flag left out (its default NO),
// leaves word 350 at 0 whatever REFG-HTREC-CKT says.
TEST(AirsideFrameWords, HeatRecoveryCoilOnItsRefrigerationCircuitOnlyWhenAskedFor) {
    struct Case {
        const char* flag;  // REFG-HTREC as written, "" for none
        bool recovers;
    };
    for (const Case& k : {Case{"REFG-HTREC = YES ", true}, Case{"REFG-HTREC = NO ", false}, Case{"", false}}) {
        SCOPED_TRACE(k.flag);
        std::string text = airtest::boxWith(std::string(kSum) + R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Rack" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Low" = SUCTION-GROUP REFG-SYSTEM = "Rack" ..
"Liq" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Rack" ..
"Hot" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Rack" ..
)");
        const std::string at = "INDOOR-FAN-MODE = INTERMITTENT";
        text.replace(text.find(at), at.size(),
                     at + " " + k.flag + "REFG-HTREC-CKT = \"Hot\" REFG-HTREC-CAP = 12000 REFG-HTREC-TD = 8");
        FrameRun f(text);
        ASSERT_EQ(f.box.writeResult, 0) << f.box.readMessages;
        RunState& rs = *f.run.rs;
        const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
        ASSERT_GT(s, 0);
        const std::int32_t c = rs.aa.i(s + 350);
        // Word 349 switches the air handler's recovery on.
        EXPECT_EQ(rs.aa.i(s + 349), k.recovers ? 1 : 0);
        if (!k.recovers) {
            EXPECT_EQ(c, 0);
            continue;
        }
        ASSERT_GT(c, 0);
        std::string t(4, ' ');
        const std::int32_t w = rs.aa.i(c);
        std::memcpy(t.data(), &w, 4);
        EXPECT_EQ(t, "Hot ");
        EXPECT_FLOAT_EQ(std::fabs(rs.aa.r(s + 351)), 12000.0f);
        EXPECT_FLOAT_EQ(rs.aa.r(s + 352), 8.0f);
    }
}

// REFG-HTREC = YES asks for a circuit to take the heat from: without
// REFG-HTREC-CKT the standard file is not written.
TEST(AirsideFrameWords, HeatRecoveryWithoutItsCircuitIsAnError) {
    std::string text = airtest::boxWith(kSum);
    const std::string at = "INDOOR-FAN-MODE = INTERMITTENT";
    text.replace(text.find(at), at.size(), at + " REFG-HTREC = YES REFG-HTREC-CAP = 12000");
    stdtest::BoxRun box(text, false);
    EXPECT_NE(box.writeResult, 0);
}

// The residential systems' humidity balances spread a fan-off hour's
// moisture over the house's air: the floor flow is the conditioned box's
// 40 x 25 x 10 = 10,000 ft3 turned over in an hour, 166.67 cfm (the
// unconditioned attic's air is not the house's).
TEST(AirsideFrameWords, ResidentialSystemsFloorTheHumidityFlowAtTheHousesAir) {
    for (const char* type : {"RESYS", "RESVVT"}) {
        SCOPED_TRACE(type);
        std::string text = airtest::boxWith(kSum);
        const std::string at = "TYPE = SUM HEAT-SOURCE = FURNACE";
        text.replace(text.find(at), at.size(), std::string("TYPE = ") + type + " HEAT-SOURCE = FURNACE");
        FrameRun f(text);
        ASSERT_TRUE(f.readBack());
        RunState& rs = *f.run.rs;
        const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
        EXPECT_NEAR(rs.aa.r(s + ar::sys::kHumidityFlow), 10000.0f / 60.0f, 1e-3f);
    }
}

}  // namespace
