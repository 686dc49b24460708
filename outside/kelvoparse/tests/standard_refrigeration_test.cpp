// Refrigeration records of the plant section: REFG-SYSTEM and REFG-CIRCUIT
// keywords on the words the engine's refrigeration routines read, the
// attachments followed to system and suction group (expected values drawn by
// hand from the network below), the writer errors of bad attachments, and
// the refrigeration rows of EQUIP-CTRL.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "engine/plt/words.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "standard_support.h"

namespace {

namespace sy = rfgwords::system;
namespace cw = rfgwords::circuit;
namespace pw = engine::plantwords;

using Written = stdtest::PlantWritten;

// Takes just the plant components; they are set into the box input ahead of its END. Faults found
// by the writer come back in the result instead of being thrown, so a test must look at file.ok()
// before it uses the records.
Written write(const std::string& plant) { return stdtest::writePlant(stdtest::withPlant(plant), "refg"); }

using stdtest::real;

// Returns record i, counted from 1, of a kind's data block, which follows its header at index 2 x
// kind - 1. Circuit 3 with 78 words a record is words 156 to 233. Nothing is checked against the
// block's size, and the plant list is empty if the section was not written, so assert success
// first.
std::vector<std::int32_t> recordOf(const Written& w, int kind, int i, int length) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * kind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * length, b.begin() + i * length);
}

// Order matters in this text, because references are stored as 1-based positions within a kind.
// SysA names "R2" and SysB "R1", crossing the numbers so that a system's own position cannot pass
// for its refrigerant's. The circuits count from LiqA (1) to DisB (7), with SucLow as 4.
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
    // SysA is the first system and sets nearly every keyword, so this record shows where given
    // values go; SysB, read further down, shows what is left when they are absent.
    const auto a = recordOf(w, sy::kKind, 1, 90);
    // "R2" is the second REFRIGERANT in the text, and the position is stored, not the name.
    EXPECT_EQ(a[sy::kRefrigerant], 2);
    EXPECT_FLOAT_EQ(real(a[sy::kDesignWetBulb]), 70);
    EXPECT_FLOAT_EQ(real(a[sy::kDesignCondT]), 100);
    EXPECT_FLOAT_EQ(real(a[sy::kSubcoolFactor]), 0.4f);
    // Choice keywords are stored as code numbers; OA-DRYBULB is 4 in this list.
    EXPECT_EQ(a[sy::kSetptCtrl], 4);
    EXPECT_FLOAT_EQ(real(a[sy::kSetptT]), 100) << "unset fixed setpoint: the design temperature";
    EXPECT_FLOAT_EQ(real(a[sy::kThrottle]), 4);
    EXPECT_FLOAT_EQ(real(a[sy::kApproach]), 12);
    EXPECT_FLOAT_EQ(real(a[sy::kResetRatio]), 0.5f);
    // The map's four values start at kLoadResetMap itself, so + 3 is the fourth, 0.2.
    EXPECT_FLOAT_EQ(real(a[sy::kLoadResetMap + 3]), 0.2f);
    EXPECT_FLOAT_EQ(real(a[sy::kMaxSetpt]), 120);
    EXPECT_FLOAT_EQ(real(a[sy::kMinSetpt]), 70);
    EXPECT_FLOAT_EQ(real(a[sy::kMaxAlarm]), 140);
    EXPECT_FLOAT_EQ(real(a[sy::kMinAlarm]), -1.0e10f) << "an unset alarm never trips";
    EXPECT_EQ(a[sy::kBackfloodCtrl], 2);
    EXPECT_FLOAT_EQ(real(a[sy::kBackfloodMinT]), 75);
    EXPECT_FLOAT_EQ(real(a[sy::kBackfloodMargin]), 3);
    // The codes belong to the component's own keyword list: DEMAND-PRESSURE is 3 for a system,
    // while 3 on a circuit's HTREC-CTRL stands for SCHEDULED.
    EXPECT_EQ(a[sy::kHtrecCtrl], 3);
    EXPECT_FLOAT_EQ(real(a[sy::kHtrecCondT]), 95);
    EXPECT_FLOAT_EQ(real(a[sy::kHtrecMaxT]), 110);
    EXPECT_FLOAT_EQ(real(a[sy::kAuxKw]), 1.5f);
    EXPECT_EQ(a[sy::kAuxMode], 2);
    EXPECT_EQ(a[sy::kReport], 1);
    const auto b = recordOf(w, sy::kKind, 2, 90);
    EXPECT_EQ(b[sy::kRefrigerant], 1);
    // The upper alarm's absent value is a huge positive number, the mirror of the lower alarm's,
    // so no real temperature exceeds it.
    EXPECT_FLOAT_EQ(real(b[sy::kMaxAlarm]), 1.0e10f);
    // "ECs" names SysB, but that link is stored in the control's record alone; the system's own
    // word stays 0 because SysB names no control.
    EXPECT_EQ(b[sy::kEquipCtrl], 0);
}

// Derived words of the network, drawn by hand: circuit -> (25, 26, 47, 48).
TEST(StandardRefrigeration, AttachmentsGiveSystemAndGroup) {
    const Written w = write(kNetwork);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    // Type codes are 11 for liquid, 21 for suction and 31 for discharge. Feed code 1 means a
    // system (word 27), 2 a suction group (word 28) and 6 another circuit (word 31). SucLow2, for
    // instance, stores circuit 4 in word 31, takes group 1 from that circuit and system 2 from the
    // group.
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
    // Rows are matched to records by position, so want must keep the order in which the circuits
    // appear in kNetwork.
    for (int i = 0; i < 7; ++i) {
        const auto c = recordOf(w, cw::kKind, i + 1, 78);
        const auto& r = want[i];
        EXPECT_EQ(c[cw::kTypeCode], r.code) << i;
        EXPECT_EQ(c[cw::kFeed], r.feed) << i;
        EXPECT_EQ(c[r.feedWord], r.feedValue) << i;
        EXPECT_EQ(c[cw::kSystem], r.system) << i;
        // Liquid and discharge circuits expect 0 here, which means no group, as positions start at
        // 1.
        EXPECT_EQ(c[cw::kSuctionGroup], r.group) << i;
    }
    const auto liq = recordOf(w, cw::kKind, 1, 78);
    EXPECT_FLOAT_EQ(real(liq[cw::kTempRise]), 3);
    EXPECT_FLOAT_EQ(real(liq[cw::kDesignDT]), 2);
    // LiqA gives no regulator temperature, so its word holds the undefined marker -66666 and not
    // 0, which could be taken for a real setting.
    EXPECT_FLOAT_EQ(real(liq[cw::kRegulatorT]), -66666.0f);
    EXPECT_FLOAT_EQ(real(recordOf(w, cw::kKind, 2, 78)[cw::kDesignFlowIn]), 900);
    const auto dis = recordOf(w, cw::kKind, 3, 78);
    // DisA carries the heat recovery and regulator pressure keywords, and SucLow below the
    // regulator switch and temperature, so between them both kinds of regulator input are covered.
    EXPECT_EQ(dis[cw::kHtrecCtrl], 3);
    EXPECT_FLOAT_EQ(real(dis[cw::kHtrecSetptT]), 90);
    EXPECT_FLOAT_EQ(real(dis[cw::kRegulatorDp]), 5);
    EXPECT_FLOAT_EQ(real(dis[cw::kRegulatorDpOff]), 2);
    const auto suc = recordOf(w, cw::kKind, 4, 78);
    EXPECT_EQ(suc[cw::kRegulator], 1);
    EXPECT_FLOAT_EQ(real(suc[cw::kRegulatorT]), 20);
}

// A network of two systems drawn by hand; "Lo" is a two-stage arrangement
// (the low group's discharge enters a suction circuit of the high group).
// Each circuit names one attachment; words 47 (system) and 48 (suction
// group, suction circuits only) follow the attachments to the end.
//
//   system Hi (1)                         system Lo (2)
//   LiqH  (1) -> Hi                       LiqL   (6) -> Lo
//   LiqH2 (2) -> LiqH -> Hi               LiqSc  (7) -> subcooler Sc -> LiqL -> Lo
//   DisH  (3) -> Hi                       SucLow (8) -> GLow (2) of Lo
//   SucH  (4) -> GH (1) of Hi             SucLow2(9) -> SucLow -> GLow
//   SucD  (5) -> desuperheater Dsh        SucMid(10) -> GHigh (3) of Lo  <- GLow discharges here
//                -> GH                    DisL  (11) -> Lo               <- GHigh discharges here
//                                         DisL2 (12) -> DisL -> Lo
const char* kTwoStage = R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Hi" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Lo" = REFG-SYSTEM REFRIGERANT = "R1" ..
"GH" = SUCTION-GROUP REFG-SYSTEM = "Hi" DISCHARGE-CKT = "DisH" ..
"GLow" = SUCTION-GROUP REFG-SYSTEM = "Lo" DISCHARGE-CKT = "SucMid" ..
"GHigh" = SUCTION-GROUP REFG-SYSTEM = "Lo" DISCHARGE-CKT = "DisL" ..
"CLow" = COMPRESSOR SUCTION-GROUP = "GLow" DISCHARGE-CKT = "SucMid" ..
"CHigh" = COMPRESSOR SUCTION-GROUP = "GHigh" DISCHARGE-CKT = "DisL" ..
"LiqH" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Hi" ..
"LiqH2" = REFG-CIRCUIT TYPE = LIQUID REFG-CIRCUIT = "LiqH" ..
"DisH" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Hi" ..
"SucH" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GH" ..
"SucD" = REFG-CIRCUIT TYPE = SUCTION DESUPERHEATER = "Dsh" ..
"Dsh" = DESUPERHEATER SUCTION-GROUP = "GH" GAS-SUCTION-GRP = "GH" ..
"LiqL" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Lo" ..
"LiqSc" = REFG-CIRCUIT TYPE = LIQUID SUBCOOLER = "Sc" ..
"Sc" = SUBCOOLER TYPE = MECHANICAL LIQUID-CKT = "LiqL" ..
"SucLow" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GLow" ..
"SucLow2" = REFG-CIRCUIT TYPE = SUCTION REFG-CIRCUIT = "SucLow" ..
"SucMid" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GHigh" ..
"DisL" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Lo" ..
"DisL2" = REFG-CIRCUIT TYPE = DISCHARGE REFG-CIRCUIT = "DisL" ..
)";

TEST(StandardRefrigeration, TwoStageNetworkDerivedWordsMatchTheDrawing) {
    const Written w = write(kTwoStage);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    // Word 25 type code, 26 feed code, the fed word (27-31) and its 1-based
    // position, 47 system, 48 suction group: worked from the drawing.
    struct Row {
        // Two more feed codes occur here: 3 is a subcooler (word 29) and 4 a desuperheater (word
        // 30). SucD stores desuperheater 1, which leads to group 1 and on to system 1. LiqSc
        // stores subcooler 1, whose liquid circuit LiqL leads to system 2; being a liquid circuit,
        // it gets no group. Both devices are defined after the circuit that names them, so forward
        // references are covered too.
        const char* name;
        int code, feed, feedWord, feedValue, system, group;
    } want[] = {
        {"LiqH", 11, 1, 27, 1, 1, 0},   {"LiqH2", 11, 6, 31, 1, 1, 0},   {"DisH", 31, 1, 27, 1, 1, 0},
        {"SucH", 21, 2, 28, 1, 1, 1},   {"SucD", 21, 4, 30, 1, 1, 1},    {"LiqL", 11, 1, 27, 2, 2, 0},
        {"LiqSc", 11, 3, 29, 1, 2, 0},  {"SucLow", 21, 2, 28, 2, 2, 2},  {"SucLow2", 21, 6, 31, 8, 2, 2},
        {"SucMid", 21, 2, 28, 3, 2, 3}, {"DisL", 31, 1, 27, 2, 2, 0},    {"DisL2", 31, 6, 31, 11, 2, 0},
    };
    // Checked before any slicing: one record for each expected row, no more and no fewer.
    // Otherwise the loop could read beyond the block.
    ASSERT_EQ(w.plant[static_cast<std::size_t>(2 * cw::kKind - 1)].size(), std::size(want) * cw::kLength);
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const auto& r = want[i];
        const auto c = recordOf(w, cw::kKind, static_cast<int>(i) + 1, cw::kLength);
        // The name fills the first eight words as 32 characters padded with blanks, which are
        // trimmed before comparing. Matching the name first shows whether a failure comes from
        // shifted records or from wrong words.
        std::string name(reinterpret_cast<const char*>(c.data()), 32);
        EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), r.name) << i;
        EXPECT_EQ(c[cw::kTypeCode], r.code) << r.name;
        EXPECT_EQ(c[cw::kFeed], r.feed) << r.name;
        // Only the attachment named is filled among words 27-31.
        for (int word = 27; word <= 31; ++word) EXPECT_EQ(c[word], word == r.feedWord ? r.feedValue : 0) << r.name << " word " << word;
        EXPECT_EQ(c[cw::kSystem], r.system) << r.name;
        EXPECT_EQ(c[cw::kSuctionGroup], r.group) << r.name;
    }
    // The groups' discharge: the low stage into SucMid (circuit 10), the
    // high stage into DisL (11); their compressors name the same circuits and
    // carry the system of their group.
    namespace sgw = rfgwords::suctiongroup;
    namespace cpw = rfgwords::compressor;
    const int groupLength = sgw::kLength, compressorLength = cpw::kLength;
    // Discharge circuit and system for GH, GLow and GHigh. GLow discharges into circuit 10,
    // SucMid, which is a suction circuit of group 3; this is what joins the two stages, and both
    // groups remain in system 2.
    const int groupOf[3][2] = {{3, 1}, {10, 2}, {11, 2}};
    for (int g = 0; g < 3; ++g) {
        const auto rec = recordOf(w, sgw::kKind, g + 1, groupLength);
        EXPECT_EQ(rec[sgw::kDischargeCircuit], groupOf[g][0]) << g;
        EXPECT_EQ(rec[sgw::kSystem], groupOf[g][1]) << g;
    }
    // Neither compressor names a system in the input. The expected 2 can be reached through its
    // suction group, which belongs to "Lo".
    const auto low = recordOf(w, cpw::kKind, 1, compressorLength), high = recordOf(w, cpw::kKind, 2, compressorLength);
    EXPECT_EQ(low[cpw::kSuctionGroup], 2);
    EXPECT_EQ(low[cpw::kDischargeCircuit], 10);
    EXPECT_EQ(low[cpw::kSystem], 2);
    EXPECT_EQ(high[cpw::kSuctionGroup], 3);
    EXPECT_EQ(high[cpw::kDischargeCircuit], 11);
    EXPECT_EQ(high[cpw::kSystem], 2);
}

TEST(StandardRefrigeration, EquipCtrlRowsAreRefrigerantFlows) {
    const Written w = write(kNetwork);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    namespace e = pw::eqctrl;
    const auto g = recordOf(w, pw::kind::kEquipCtrl, 1, e::kLength);
    // Code 7 marks a suction group as the controlled object and 8, further down, a system. The
    // object word then counts within that kind, so the two 2s mean GHigh and SysB.
    EXPECT_EQ(g[e::kControlledType], 7);
    EXPECT_EQ(g[e::kObject], 2);
    EXPECT_FLOAT_EQ(real(g[e::kRangeLimit + 1]), 500) << "lb/hr, not MBtu/h";
    // Range limits count from 1 behind kRangeLimit, unlike the load reset map: + 1 is the first
    // limit, 500, and + 2 the second, 1500.
    EXPECT_FLOAT_EQ(real(g[e::kRangeLimit + 2]), 1500);
    const auto s = recordOf(w, pw::kind::kEquipCtrl, 2, e::kLength);
    EXPECT_EQ(s[e::kControlledType], 8);
    EXPECT_EQ(s[e::kObject], 2);
    EXPECT_FLOAT_EQ(real(s[e::kRangeLimit + 1]), 800);
}

TEST(StandardRefrigeration, BadAttachmentsAreWriterErrors) {
    // The second field is text to look for in an error, usually the keyword blamed. A suction
    // group on a liquid circuit is blamed on that attachment; no attachment, or two at once, is
    // blamed on TYPE. The last case looks for the word "loop" in the message instead.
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
        // Two circuits fed by each other reach no system: a loop.
        {R"("S" = REFG-SYSTEM REFRIGERANT = "R" ..
"Bad" = REFG-CIRCUIT TYPE = LIQUID REFG-CIRCUIT = "Bad2" ..
"Bad2" = REFG-CIRCUIT TYPE = LIQUID REFG-CIRCUIT = "Bad" ..)", "loop"},
    };
    for (const auto& c : cases) {
        // The refrigerant is put in front of every case, so the systems' reference to "R" resolves
        // and is not itself an error.
        const Written w = write(std::string("\"R\" = REFRIGERANT TEMPERATURES = ( 0 100 ) ..\n") + c.text);
        ASSERT_FALSE(w.file.ok()) << c.text;
        bool found = false;
        // Searches all the findings, since one bad attachment may bring others with it and their
        // order is not fixed here.
        for (const auto& e : w.file.errors) found = found || e.text().find(c.keyword) != std::string::npos;
        EXPECT_TRUE(found) << w.file.errors.front().text();
        // The first finding must name the faulty circuit. In the loop case either circuit
        // satisfies this, because "Bad2" contains "Bad".
        EXPECT_NE(w.file.errors.front().text().find("Bad"), std::string::npos) << w.file.errors.front().text();
    }
}

}  // namespace
