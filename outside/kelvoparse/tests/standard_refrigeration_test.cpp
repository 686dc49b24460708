// Refrigeration records of the plant section: REFG-SYSTEM and REFG-CIRCUIT
// keywords on the words the engine's refrigeration routines read, the
// attachments followed to system and suction group (expected values drawn by
// hand from the network below), the writer errors of bad attachments, and
// the refrigeration rows of EQUIP-CTRL.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/plt/words.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "standard_support.h"

namespace {

namespace sy = rfgwords::system;
namespace cw = rfgwords::circuit;
namespace pw = engine::plantwords;

using Written = stdtest::PlantWritten;

Written write(const std::string& plant) { return stdtest::writePlant(stdtest::withPlant(plant), "refg"); }

using stdtest::real;

std::vector<std::int32_t> recordOf(const Written& w, int kind, int i, int length) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * kind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * length, b.begin() + i * length);
}

const char* kNetwork = R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"R2" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 30 130 230 ) ..
"SysA" = REFG-SYSTEM REFRIGERANT = "R2" DESIGN-WETBULB = 70 DESIGN-COND-T = 100
   SUBCOOL-FACTOR = 0.4 COND-SETPT-CTRL = OA-DRYBULB COND-THROTTLE-R = 4
   COND-APPROACH-T = 12 RESET-RATIO = 0.5 LOAD-RESET-MAP = ( 1 0.9 0.3 0.2 )
   MAX-COND-SETPT = 120 MIN-COND-SETPT = 70 MAX-ALARM-T = 140
   BACKFLOOD-CTRL = MAX-OF-MINIMA BACKFLOOD-MIN-T = 75 BACKFLOOD-MARGIN = 3
   HTREC-CTRL = DEMAND-PRESSURE HTREC-COND-T = 95 HTREC-MAX-T = 110
   AUX-KW = 1.5 AUX-MODE = WHEN-FLOW REPORT-PS-H = YES ..
"SysB" = REFG-SYSTEM REFRIGERANT = "R1" COND-SETPT-CTRL = FIXED ..
"GLow" = SUCTION-GROUP REFG-SYSTEM = "SysB" ..
"GHigh" = SUCTION-GROUP REFG-SYSTEM = "SysB" ..
"LiqA" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "SysA" TEMP-RISE = 3 DESIGN-DT = 2 ..
"LiqA2" = REFG-CIRCUIT TYPE = LIQUID REFG-CIRCUIT = "LiqA" DESIGN-FLOW = 900 ..
"DisA" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "SysA" HTREC-CTRL = SCHEDULED
   HTREC-SETPT-T = 90 REGULATOR-DP = 5 REGULATOR-DP-OFF = 2 ..
"SucLow" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GLow" REGULATOR = YES REGULATOR-T = 20 ..
"SucLow2" = REFG-CIRCUIT TYPE = SUCTION REFG-CIRCUIT = "SucLow" ..
"SucHigh" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GHigh" ..
"DisB" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "SysB" ..
"ECg" = EQUIP-CTRL SUCTION-GROUP = "GHigh" LOAD-RANGES = ( 500 1500 ) ..
"ECs" = EQUIP-CTRL REFG-SYSTEM = "SysB" LOAD-RANGES = ( 800 ) ..
)";

TEST(StandardRefrigeration, SystemKeywordsLandOnTheirWords) {
    const Written w = write(kNetwork);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto a = recordOf(w, sy::kKind, 1, 90);
    EXPECT_EQ(a[sy::kRefrigerant], 2);
    EXPECT_FLOAT_EQ(real(a[sy::kDesignWetBulb]), 70);
    EXPECT_FLOAT_EQ(real(a[sy::kDesignCondT]), 100);
    EXPECT_FLOAT_EQ(real(a[sy::kSubcoolFactor]), 0.4f);
    EXPECT_EQ(a[sy::kSetptCtrl], 4);
    EXPECT_FLOAT_EQ(real(a[sy::kSetptT]), 100) << "unset fixed setpoint: the design temperature";
    EXPECT_FLOAT_EQ(real(a[sy::kThrottle]), 4);
    EXPECT_FLOAT_EQ(real(a[sy::kApproach]), 12);
    EXPECT_FLOAT_EQ(real(a[sy::kResetRatio]), 0.5f);
    EXPECT_FLOAT_EQ(real(a[sy::kLoadResetMap + 3]), 0.2f);
    EXPECT_FLOAT_EQ(real(a[sy::kMaxSetpt]), 120);
    EXPECT_FLOAT_EQ(real(a[sy::kMinSetpt]), 70);
    EXPECT_FLOAT_EQ(real(a[sy::kMaxAlarm]), 140);
    EXPECT_FLOAT_EQ(real(a[sy::kMinAlarm]), -1.0e10f) << "an unset alarm never trips";
    EXPECT_EQ(a[sy::kBackfloodCtrl], 2);
    EXPECT_FLOAT_EQ(real(a[sy::kBackfloodMinT]), 75);
    EXPECT_FLOAT_EQ(real(a[sy::kBackfloodMargin]), 3);
    EXPECT_EQ(a[sy::kHtrecCtrl], 3);
    EXPECT_FLOAT_EQ(real(a[sy::kHtrecCondT]), 95);
    EXPECT_FLOAT_EQ(real(a[sy::kHtrecMaxT]), 110);
    EXPECT_FLOAT_EQ(real(a[sy::kAuxKw]), 1.5f);
    EXPECT_EQ(a[sy::kAuxMode], 2);
    EXPECT_EQ(a[sy::kReport], 1);
    const auto b = recordOf(w, sy::kKind, 2, 90);
    EXPECT_EQ(b[sy::kRefrigerant], 1);
    EXPECT_FLOAT_EQ(real(b[sy::kMaxAlarm]), 1.0e10f);
    EXPECT_EQ(b[sy::kEquipCtrl], 0);
}

// Derived words of the network, drawn by hand: circuit -> (25, 26, 47, 48).
TEST(StandardRefrigeration, AttachmentsGiveSystemAndGroup) {
    const Written w = write(kNetwork);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    struct Row {
        int code, feed, feedWord, feedValue, system, group;
    } want[] = {
        {11, 1, 27, 1, 1, 0},  // LiqA: SysA
        {11, 6, 31, 1, 1, 0},  // LiqA2: LiqA -> SysA
        {31, 1, 27, 1, 1, 0},  // DisA
        {21, 2, 28, 1, 2, 1},  // SucLow: GLow of SysB
        {21, 6, 31, 4, 2, 1},  // SucLow2: SucLow -> GLow
        {21, 2, 28, 2, 2, 2},  // SucHigh: GHigh
        {31, 1, 27, 2, 2, 0},  // DisB
    };
    for (int i = 0; i < 7; ++i) {
        const auto c = recordOf(w, cw::kKind, i + 1, 78);
        const auto& r = want[i];
        EXPECT_EQ(c[cw::kTypeCode], r.code) << i;
        EXPECT_EQ(c[cw::kFeed], r.feed) << i;
        EXPECT_EQ(c[r.feedWord], r.feedValue) << i;
        EXPECT_EQ(c[cw::kSystem], r.system) << i;
        EXPECT_EQ(c[cw::kSuctionGroup], r.group) << i;
    }
    const auto liq = recordOf(w, cw::kKind, 1, 78);
    EXPECT_FLOAT_EQ(real(liq[cw::kTempRise]), 3);
    EXPECT_FLOAT_EQ(real(liq[cw::kDesignDT]), 2);
    EXPECT_FLOAT_EQ(real(liq[cw::kRegulatorT]), -66666.0f);
    EXPECT_FLOAT_EQ(real(recordOf(w, cw::kKind, 2, 78)[cw::kDesignFlowIn]), 900);
    const auto dis = recordOf(w, cw::kKind, 3, 78);
    EXPECT_EQ(dis[cw::kHtrecCtrl], 3);
    EXPECT_FLOAT_EQ(real(dis[cw::kHtrecSetptT]), 90);
    EXPECT_FLOAT_EQ(real(dis[cw::kRegulatorDp]), 5);
    EXPECT_FLOAT_EQ(real(dis[cw::kRegulatorDpOff]), 2);
    const auto suc = recordOf(w, cw::kKind, 4, 78);
    EXPECT_EQ(suc[cw::kRegulator], 1);
    EXPECT_FLOAT_EQ(real(suc[cw::kRegulatorT]), 20);
}

TEST(StandardRefrigeration, EquipCtrlRowsAreRefrigerantFlows) {
    const Written w = write(kNetwork);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    namespace e = pw::eqctrl;
    const auto g = recordOf(w, pw::kind::kEquipCtrl, 1, e::kLength);
    EXPECT_EQ(g[e::kControlledType], 7);
    EXPECT_EQ(g[e::kObject], 2);
    EXPECT_FLOAT_EQ(real(g[e::kRangeLimit + 1]), 500) << "lb/hr, not MBtu/h";
    EXPECT_FLOAT_EQ(real(g[e::kRangeLimit + 2]), 1500);
    const auto s = recordOf(w, pw::kind::kEquipCtrl, 2, e::kLength);
    EXPECT_EQ(s[e::kControlledType], 8);
    EXPECT_EQ(s[e::kObject], 2);
    EXPECT_FLOAT_EQ(real(s[e::kRangeLimit + 1]), 800);
}

TEST(StandardRefrigeration, BadAttachmentsAreWriterErrors) {
    struct C {
        const char* text;
        const char* keyword;
    } cases[] = {
        {R"("S" = REFG-SYSTEM REFRIGERANT = "R" ..
"G" = SUCTION-GROUP REFG-SYSTEM = "S" ..
"Bad" = REFG-CIRCUIT TYPE = LIQUID SUCTION-GROUP = "G" ..)", "SUCTION-GROUP"},
        {R"("S" = REFG-SYSTEM REFRIGERANT = "R" ..
"Bad" = REFG-CIRCUIT TYPE = DISCHARGE ..)", "TYPE"},
        {R"("S" = REFG-SYSTEM REFRIGERANT = "R" ..
"G" = SUCTION-GROUP REFG-SYSTEM = "S" ..
"Bad" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "G" DESUPERHEATER = "D" ..
"D" = DESUPERHEATER SUCTION-GROUP = "G" ..)", "TYPE"},
    };
    for (const auto& c : cases) {
        const Written w = write(std::string("\"R\" = REFRIGERANT TEMPERATURES = ( 0 100 ) ..\n") + c.text);
        ASSERT_FALSE(w.file.ok()) << c.text;
        bool found = false;
        for (const auto& e : w.file.errors) found = found || e.text().find(c.keyword) != std::string::npos;
        EXPECT_TRUE(found) << w.file.errors.front().text();
        EXPECT_NE(w.file.errors.front().text().find("Bad"), std::string::npos) << w.file.errors.front().text();
    }
}

}  // namespace
