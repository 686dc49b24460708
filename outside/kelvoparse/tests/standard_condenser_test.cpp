// CONDENSER records of the plant section: every keyword of the three kinds
// on the word the engine's condenser routines read, the record length and
// count, and the defaults of a condenser given nothing but its system.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/plt/words.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/network.h"
#include "standard_support.h"

namespace {

namespace cw = rfgwords::condenser;
namespace pw = engine::plantwords;
using Written = stdtest::PlantWritten;
using stdtest::real;

// Both tests write the same condenser text through this call and then look at different records of
// the result.
Written write(const std::string& plant) { return stdtest::writePlant(stdtest::withPlant(plant), "cond"); }

// Condenser records are 163 words long and i counts from 1, so the fourth is words 489 to 651. The
// block must hold at least i * 163 words, since the slice is not checked.
std::vector<std::int32_t> condenserRecord(const Written& w, int i) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * cw::kKind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * 163, b.begin() + i * 163);
}

// The expected link numbers follow from the order here: meters E1 1, E2 2; loops L0 1, L1 2;
// curves Fan 1, Cap 2; systems Hot 1, Cold 2; circuits LiqC 1, DisC 2, SucC 3. The condensers Air,
// Evap, Cascade and Plain are records 1 to 4. Moving or inserting a component changes these
// numbers, and the tests must follow.
const char* kCondensers = R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Fan" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.1 0.9 ) ..
"Cap" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 0 0 0 ) ..
"E1" = ELEC-METER TYPE = UTILITY ..
"E2" = ELEC-METER TYPE = UTILITY ..
"L0" = CIRCULATION-LOOP TYPE = CHW ..
"L1" = CIRCULATION-LOOP TYPE = HW ..
"Hot" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Cold" = REFG-SYSTEM REFRIGERANT = "R1" ..
"LiqC" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Cold" ..
"DisC" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Cold" ..
"GC" = SUCTION-GROUP REFG-SYSTEM = "Cold" ..
"SucC" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "GC" ..
"Air" = CONDENSER TYPE = AIR-COOLED REFG-SYSTEM = "Hot" CAPACITY = 120000 RATED-FLOW = 1500
   SUBCOOL-RATIO = 0.2 CAPACITY-RATIO = 1.1 MULTIPLIER = 2 FAN-METER = "E2" REFG-PRESSURE-DP = 3
   AUX-KW = 0.5 AUX-MODE = WHEN-FLOW AUX-METER = "E1" REPORT-PS-H = YES
   FAN-KW/UA = 0.2 FAN-KW = 0.75 NUMBER-OF-FANS = 3 FAN-KW-FFLOW = "Fan" FAN-CTRL = TWO-SPEED
   NATURAL-DRAFT = 0.15 LOW-SPEED-FLOW = 0.6 LOW-SPEED-KW = 0.25 MIN-FAN-SPEED = 0.35
   FAN-STAGE-T = ( 60 70 80 ) RATED-TD = 12 DESIGN-AIR-FLOW = 20000 AIR-FLOW/UA = 4 ..
"Evap" = CONDENSER TYPE = EVAP-COOLED REFG-SYSTEM = "Hot" RATING-WETBULB = 75 RATING-COND-T = 100
   CAPACITY-FT = "Cap" CAPACITY-FFLOW = "Fan" FAN-KW/CAPACITY = 0.01 SPRAY-KW = 0.6 SPRAY-KW/CAP = 0.002
   POWER-RATING-WB = 76 POWER-RATING-T = 101 PAN-LOSS = 4000 PAN-LOSS/CAP = 0.05 PAN-SETPT-T = 45
   PAN-DESIGN-T = -5 PAN-DESIGN-WIND = 12 PAN-HEATER = HOT-WATER PAN-HW-LOOP = "L1" PAN-COIL-DP = 4
   PAN-COIL-DT = 15 PAN-COIL-FLOW = CONSTANT ..
"Cascade" = CONDENSER TYPE = REFG-COOLED REFG-SYSTEM = "Hot" DESIGN-APPROACH = 8 LEAVING-SUPERHT = 6
   SUPPLY-CKT = "LiqC" RETURN-CKT = "SucC" REF-COOLING-FLOW = 900 SUPPLY-DP = 9 COOLING-CTRL = HOLD-COND-T
   COIL-SAT-DROP = 1.5 HOT-FILM = 0.2 COOL-FILM = 0.4 ..
"Plain" = CONDENSER REFG-SYSTEM = "Hot" ..
)";

// One expected real: the word's index in the record and the value it must hold. Indices may be
// computed, as for the list of stage temperatures.
struct Real {
    int word;
    float value;
};

TEST(StandardCondenser, KeywordsLandOnTheWordsTheCondenserReads) {
    const Written w = write(kCondensers);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    // The last block holds per-kind tables. Kinds count from 1, hence the - 1, and the record
    // length of a kind stands 30 words after its count.
    const auto& fin = w.plant.back();
    EXPECT_EQ(fin[2 + 37 + 30 + cw::kKind - 1], 4) << "four condensers";
    EXPECT_EQ(fin[2 + 37 + 60 + cw::kKind - 1], 163);

    const auto a = condenserRecord(w, 1);
    // The name opens the record as packed characters, so it is read as bytes. The length is passed
    // explicitly because no terminator is relied on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data()), 3), "Air");
    EXPECT_EQ(a[cw::kTypeCode], 411);
    // This word stays 0 for an air-cooled unit; the Cascade record below must hold
    // kRefrigerantCooled in it.
    EXPECT_EQ(a[rfgwords::condenser::kCooling], 0);
    EXPECT_EQ(a[cw::kOwnSystem], 1);
    // The meters are given crosswise, the fan on E2 and the auxiliary on E1, so swapping the two
    // words would show up.
    EXPECT_EQ(a[cw::kFanMeter], 2);
    EXPECT_EQ(a[cw::kAuxMeter], 1);
    EXPECT_EQ(a[cw::kAuxMode], 2);
    EXPECT_EQ(a[cw::kReportFlag], 1);
    EXPECT_EQ(a[cw::kFanCurve], 1);
    // TWO-SPEED is code 2; a condenser without FAN-CTRL gets 1, as the defaults test shows.
    EXPECT_EQ(a[cw::kFanCtrl], 2);
    EXPECT_EQ(a[cw::kEndUseLink], 0);
    // FAN-STAGE-T is a list and fills consecutive words from kStageT on: 60, 70 and 80 land on
    // kStageT, kStageT + 1 and kStageT + 2.
    const Real air[] = {{cw::kRatedQ, 120000}, {cw::kRatedFlow, 1500},    {cw::kSubcoolRatio, 0.2f},
                        {cw::kCapacityRatio, 1.1f}, {cw::kMultiplier, 2}, {cw::kPressureDrop, 3},
                        {cw::kAuxKw, 0.5f},     {cw::kFanPerUa, 0.2f},    {cw::kFanKw, 0.75f},
                        {cw::kFans, 3},         {cw::kOffAirFraction, 0.15f}, {cw::kLowAirFraction, 0.6f},
                        {cw::kLowPowerFraction, 0.25f}, {cw::kMinSpeed, 0.35f}, {cw::kStageT, 60},
                        {cw::kStageT + 1, 70},  {cw::kStageT + 2, 80},   {cw::kRatedTd, 12},
                        {cw::kDesignAirFlow, 20000}, {cw::kAirPerUa, 4}};
    for (const auto& r : air) EXPECT_FLOAT_EQ(real(a[r.word]), r.value) << "word " << r.word;

    const auto e = condenserRecord(w, 2);
    EXPECT_EQ(e[cw::kTypeCode], 412);
    // CAPACITY-FT names Cap, curve 2, and CAPACITY-FFLOW names Fan, curve 1. Fan also serves as
    // the fan power curve of Air, so one curve may be linked from several words.
    EXPECT_EQ(e[cw::kCapacityCurve], 2);
    EXPECT_EQ(e[cw::kAirFlowCurve], 1);
    // HOT-WATER is stored as a negative code, so code that tests this word for being greater than
    // 0 would miss it.
    EXPECT_EQ(e[cw::kPanHeater], -1);
    // L1 is the second loop in the input, after L0, which gives 2.
    EXPECT_EQ(e[cw::kPanLoop], 2);
    EXPECT_EQ(e[cw::kPanCoilFlowCtrl], 3);
    // The SPRAY-KW keywords land on the pump words. PAN-DESIGN-T is -5, which also shows that a
    // negative temperature keeps its sign.
    const Real evap[] = {{cw::kRatingWetBulb, 75},   {cw::kRatingCondT, 100},      {cw::kFanPerCapacity, 0.01f},
                         {cw::kPumpKw, 0.6f},        {cw::kPumpPerCapacity, 0.002f}, {cw::kPowerRatingWetBulb, 76},
                         {cw::kPowerRatingCondT, 101}, {cw::kPanLoss, 4000},       {cw::kPanLossPerCapacity, 0.05f},
                         {cw::kPanSetpoint, 45},     {cw::kPanDesignT, -5},        {cw::kPanDesignWind, 12},
                         {cw::kPanCoilDp, 4},        {cw::kPanCoilDt, 15}};
    for (const auto& r : evap) EXPECT_FLOAT_EQ(real(e[r.word]), r.value) << "word " << r.word;

    const auto c = condenserRecord(w, 3);
    EXPECT_EQ(c[cw::kTypeCode], 413);
    EXPECT_EQ(c[rfgwords::condenser::kCooling], rfgwords::condenser::kRefrigerantCooled);
    // The supply and return circuits LiqC and SucC belong to the system Cold, while the condenser
    // itself rejects heat for Hot, so these links cross from one system to another.
    EXPECT_EQ(c[cw::kSupplyCircuit], 1);
    EXPECT_EQ(c[cw::kReturnCircuit], 3);
    EXPECT_EQ(c[cw::kCoolingCtrl], 3);
    // DESIGN-APPROACH shares a word with the RATED-TD of the air-cooled kind: kRatedTd holds 12 in
    // Air and 8 here. A change to that word's handling affects both kinds.
    const Real cool[] = {{cw::kRatedTd, 8},        {cw::kLeavingSuperheat, 6}, {cw::kRefCoolingFlow, 900},
                         {cw::kSupplyDp, 9},       {cw::kCoilSatDrop, 1.5f},   {cw::kHotFilm, 0.2f},
                         {cw::kCoolFilm, 0.4f}};
    for (const auto& r : cool) EXPECT_FLOAT_EQ(real(c[r.word]), r.value) << "word " << r.word;
}

// Plain also gives no TYPE, so code 411 shows that air-cooled is the default kind.
TEST(StandardCondenser, DefaultsOfACondenserGivenOnlyItsSystem) {
    const Written w = write(kCondensers);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto p = condenserRecord(w, 4);
    EXPECT_EQ(p[cw::kTypeCode], 411);
    EXPECT_EQ(p[cw::kFanCtrl], 1);
    EXPECT_EQ(p[cw::kAuxMode], 1);
    EXPECT_EQ(p[cw::kCoolingCtrl], 1);
    EXPECT_FLOAT_EQ(real(p[cw::kCapacityRatio]), 1.0f);
    EXPECT_FLOAT_EQ(real(p[cw::kFans]), 1.0f);
    // Air gives 0.15 for this word, so 0.1 is the default of NATURAL-DRAFT.
    EXPECT_FLOAT_EQ(real(p[cw::kOffAirFraction]), 0.1f);
    // No rated temperature difference gives 0 here, not a typical value, so a reader of the word
    // must treat 0 as missing before dividing by it.
    EXPECT_FLOAT_EQ(real(p[cw::kRatedTd]), 0.0f);
    EXPECT_EQ(p[cw::kReportFlag], 0);
}

}  // namespace
