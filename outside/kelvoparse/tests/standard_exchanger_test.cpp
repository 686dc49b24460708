// DESUPERHEATER and SUBCOOLER records of the plant section: every keyword on
// the word the engine reads, the derived attachment and system words of a
// sample against a table written by hand, and the economizer's CONTROL
// check.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/rfg/exchanger_words.h"
#include "engine/rfg/network.h"
#include "standard_support.h"

namespace {

namespace dw = rfgwords::desuperheater;
namespace sw = rfgwords::subcooler;
using Written = stdtest::PlantWritten;
using stdtest::real;

// All tests of this group start from kExchangers, and the error cases add one faulty component to
// its end.
Written write(const std::string& plant) { return stdtest::writePlant(stdtest::withPlant(plant), "exch"); }

// The length is a parameter because the two kinds differ: a subcooler record has 94 words and a
// desuperheater record 92. With i counting from 1, the second subcooler is words 94 to 187. A
// wrong length would slice across two records without any error.
std::vector<std::int32_t> record(const Written& w, int kind, int length, int i) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * kind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * length, b.begin() + i * length);
}

// Circuits: 1 LiqA (system Hot), 2 SucA (group GA), 3 LiqB (system Cold),
// 4 SucB (group GB), 5 DisA, 6 LiqSub (fed by subcooler "Mech").
const char* kExchangers = R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"E1" = ELEC-METER TYPE = UTILITY ..
"Hot" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Cold" = REFG-SYSTEM REFRIGERANT = "R1" ..
"GA" = SUCTION-GROUP REFG-SYSTEM = "Hot" ..
"GB" = SUCTION-GROUP REFG-SYSTEM = "Cold" ..
"LiqA" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Hot" ..
"SucA" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GA" ..
"LiqB" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Cold" ..
"SucB" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GB" ..
"DisA" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Hot" ..
"LiqSub" = REFG-CIRCUIT TYPE = LIQUID SUBCOOLER = "Mech" ..
"Mech" = SUBCOOLER TYPE = MECHANICAL LIQUID-CKT = "LiqA" DESIGN-LOAD = 20000 DESIGN-FLOW = 900
   DESIGN-LEAVING-T = 45 DESIGN-APPROACH = 8 COOLANT-SUPERHT = 6 CONTROL = 4 SETPT-T = 50
   CTRL-MARGIN = 3 VAPOR-CKT = "SucB" FEED-CKT = "LiqB" VAPOR-FLOW = 300 LIQUID-DP = 2 FEED-DP = 4
   VAPOR-LINE-DT = 1.5 UA = 1500 LIQUID-RES-FRAC = 0.4 LIQUID-RES-EXP = 0.8 COOLANT-RES-FRAC = 0.3
   REPORT-PS-H = YES ..
"Econ" = SUBCOOLER TYPE = ECONOMIZER REFG-SYSTEM = "Hot" CONTROL = 5 SETPT-SCH = "Occ"
   VAPOR-CKT = "SucA" ..
"Flash" = SUBCOOLER TYPE = FLASH REFG-SYSTEM = "Cold" LIQUID-CKT = "LiqB" CONTROL = 6 ..
"Inj" = DESUPERHEATER TYPE = INJECTION SUCTION-GROUP = "GA" GAS-SUCTION-GRP = "GA" DESIGN-LOAD = 3000
   LEAVING-SUPERHT = 10 DESIGN-GAS-FLOW = 1200 GAS-DP = 0.5 LIQUID-CKT = "LiqA" DESIGN-LIQ-FLOW = 40
   LIQUID-DP = 3 AUX-KW = 0.2 AUX-MODE = WHEN-NO-FLOW AUX-METER = "E1" REPORT-PS-H = YES ..
"Cool" = DESUPERHEATER TYPE = REFG-COOLED REFG-SYSTEM = "Hot" SUCTION-GROUP = "GA" GAS-CKT = "SucA"
   COOLANT-CKT = "SucB" LIQUID-CKT = "LiqB" COOLANT-T-OFFSET = 5 COOLANT-SUPERHT = 4 UA = 800
   GAS-RES-FRAC = 0.5 GAS-RES-EXP = 0.6 COOLANT-RES-FRAC = 0.2 ..
)";

// Pairs a word index with the real expected there, for the tables of both exchanger kinds.
struct Real {
    int word;
    float value;
};

TEST(StandardExchanger, SubcoolerKeywordsLandOnTheWordsTheEngineReads) {
    const Written w = write(std::string(kExchangers));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto& fin = w.plant.back();
    // Mech, Econ and Flash make three subcoolers. The record length checked next must agree with
    // the 94 passed to record(), or the slices below would be misplaced.
    EXPECT_EQ(fin[2 + 37 + 30 + sw::kKind - 1], 3);
    EXPECT_EQ(fin[2 + 37 + 60 + sw::kKind - 1], 94);
    const auto m = record(w, sw::kKind, 94, 1);
    // Four characters fill the first 32-bit word of the record exactly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data()), 4), "Mech");
    EXPECT_EQ(m[sw::kTypeCode], 101);
    // CONTROL is given as a number and reaches the word unchanged, 4 here and 5 for Econ.
    EXPECT_EQ(m[sw::kCtrl], 4);
    // SucB is circuit 4 and LiqB circuit 3, both on the system Cold, although the subcooled liquid
    // comes from Hot.
    EXPECT_EQ(m[sw::kVaporCircuit], 4);
    EXPECT_EQ(m[sw::kFeedLiquidCircuit], 3);
    EXPECT_EQ(m[sw::kReportFlag], 1);
    EXPECT_EQ(m[sw::kEndUseRef], 0);
    const Real reals[] = {{sw::kDesignLoadIn, 20000}, {sw::kDesignFlowIn, 900}, {sw::kDesignLeavingT, 45},
                          {sw::kDesignApproach, 8},   {sw::kCoolantSuperheat, 6}, {sw::kSetptT, 50},
                          {sw::kCtrlMargin, 3},       {sw::kVaporFlowIn, 300},  {sw::kLiquidDp, 2},
                          {sw::kFeedDp, 4},           {sw::kVaporLineDt, 1.5f}, {sw::kUaIn, 1500},
                          {sw::kLiquidResFrac, 0.4f}, {sw::kLiquidResExp, 0.8f}, {sw::kCoolantResFrac, 0.3f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(m[r.word]), r.value) << "word " << r.word;
    const auto e = record(w, sw::kKind, 94, 2);
    EXPECT_EQ(e[sw::kTypeCode], 103);
    EXPECT_EQ(e[sw::kCtrl], 5);
    // Econ takes its setpoint from the schedule "Occ", whose number depends on the wrapper text,
    // so it is checked for being positive.
    EXPECT_GT(e[sw::kSetptSchedule], 0);
}

TEST(StandardExchanger, DerivedAttachmentWordsMatchTheTable) {
    const Written w = write(std::string(kExchangers));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    // Word 26 tells what the exchanger is attached to: 1 a system, 2 a suction group, 6 a circuit.
    // Word 27 then holds the number of the system or group, and word 28 the number of the circuit;
    // the one not used is 0. Inj, attached to group 1, reads 2, 1, 0, and Flash, attached to
    // circuit 3, reads 6, 0, 3.
    struct Row {
        int kind, length, i;
        std::int32_t w26, w27, w28, system;
    };
    // By hand: Mech takes LiqA (circuit 1) of Hot (system 1); Econ takes
    // its system Hot itself; Flash LiqB (3) of Cold (2). Inj sends its gas
    // to GA (group 1), Cool to SucA (circuit 2); both on Hot.
    const Row rows[] = {{sw::kKind, 94, 1, 6, 0, 1, 1}, {sw::kKind, 94, 2, 1, 1, 0, 1}, {sw::kKind, 94, 3, 6, 0, 3, 2},
                        {dw::kKind, 92, 1, 2, 1, 0, 1}, {dw::kKind, 92, 2, 6, 0, 2, 1}};
    for (const auto& r : rows) {
        // Labels a failure with kind and record in one number, the last digit being the record;
        // this works while i stays below 10.
        SCOPED_TRACE(r.kind * 10 + r.i);
        const auto rec = record(w, r.kind, r.length, r.i);
        EXPECT_EQ(rec[26], r.w26);
        EXPECT_EQ(rec[27], r.w27);
        EXPECT_EQ(rec[28], r.w28);
        // Words 26 to 28 have the same place in both kinds, but the system word has its own
        // constant in each, so it is picked by kind.
        EXPECT_EQ(rec[r.kind == sw::kKind ? sw::kSystem : dw::kSystem], r.system);
    }
}

TEST(StandardExchanger, DesuperheaterKeywordsLandOnTheWordsTheEngineReads) {
    const Written w = write(std::string(kExchangers));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto& fin = w.plant.back();
    // Inj and Cool make two desuperheaters, in records of 92 words.
    EXPECT_EQ(fin[2 + 37 + 30 + dw::kKind - 1], 2);
    EXPECT_EQ(fin[2 + 37 + 60 + dw::kKind - 1], 92);
    const auto i = record(w, dw::kKind, 92, 1);
    EXPECT_EQ(i[dw::kTypeCode], 201);
    EXPECT_EQ(i[dw::kLiquidCircuit], 1);
    // WHEN-NO-FLOW is code 3, the same code the compressor record uses; Cool gives no AUX-MODE and
    // gets 1.
    EXPECT_EQ(i[dw::kAuxMode], 3);
    EXPECT_EQ(i[dw::kAuxMeter], 1);
    EXPECT_EQ(i[dw::kReportFlag], 1);
    EXPECT_EQ(i[dw::kSuctionGroup], 1);
    EXPECT_EQ(i[dw::kEndUseRef], 0);
    const Real inj[] = {{dw::kDesignLoadIn, 3000}, {dw::kLeavingSuperheat, 10}, {dw::kDesignGasFlowIn, 1200},
                        {dw::kGasDp, 0.5f},        {dw::kDesignLiquidFlowIn, 40}, {dw::kLiquidDp, 3},
                        {dw::kAuxKw, 0.2f}};
    for (const auto& r : inj) EXPECT_FLOAT_EQ(real(i[r.word]), r.value) << "word " << r.word;
    const auto c = record(w, dw::kKind, 92, 2);
    EXPECT_EQ(c[dw::kTypeCode], 202);
    // The coolant is drawn from SucB, circuit 4, and the liquid from LiqB, circuit 3. The gas
    // circuit SucA is not looked at here because it shows in word 28 of the attachment table.
    EXPECT_EQ(c[dw::kCoolantCircuit], 4);
    EXPECT_EQ(c[dw::kLiquidCircuit], 3);
    EXPECT_EQ(c[dw::kAuxMode], 1);
    const Real cool[] = {{dw::kCoolantTOffset, 5}, {dw::kCoolantSuperheat, 4}, {dw::kUaIn, 800},
                         {dw::kGasResFrac, 0.5f},   {dw::kGasResExp, 0.6f},    {dw::kCoolantResFrac, 0.2f}};
    for (const auto& r : cool) EXPECT_FLOAT_EQ(real(c[r.word]), r.value) << "word " << r.word;
}

TEST(StandardExchanger, WriterErrorsNameTheComponent) {
    // One faulty component and the name its error must contain.
    struct Case {
        const char* input;
        const char* name;
    };
    // Bad is an economizer with CONTROL = 2, where Econ passes with 5. Both gives two destinations
    // for its gas, a group and a circuit, and None gives neither, so exactly one must be named.
    const Case cases[] = {
        {"\"Bad\" = SUBCOOLER TYPE = ECONOMIZER REFG-SYSTEM = \"Hot\" CONTROL = 2 VAPOR-CKT = \"SucA\" ..\n", "Bad"},
        {"\"Both\" = DESUPERHEATER SUCTION-GROUP = \"GA\" GAS-SUCTION-GRP = \"GA\" GAS-CKT = \"SucA\" ..\n", "Both"},
        {"\"None\" = DESUPERHEATER SUCTION-GROUP = \"GA\" ..\n", "None"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case is added alone to the valid input, so an error cannot come from one of the
        // other cases.
        const Written w = write(std::string(kExchangers) + k.input);
        ASSERT_FALSE(w.file.ok());
        bool named = false;
        // The name is looked for in all errors, which leaves the wording and the order of the
        // messages free to change.
        for (const auto& e : w.file.errors) named = named || e.text().find(k.name) != std::string::npos;
        EXPECT_TRUE(named);
    }
}

}  // namespace
