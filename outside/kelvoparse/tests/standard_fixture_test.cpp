// REFG-FIXTURE records of the plant section: every keyword on the word the
// display fixture reads, the system and suction group derived from the
// suction circuit, and the circuit words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/rfg/fixture_words.h"
#include "standard_support.h"

namespace {

namespace fw = rfgwords::fixture;
using Written = stdtest::PlantWritten;

// Copies record i, counting from 1, out of the block of its kind. The block must hold i * length
// words; the slice itself is not checked.
std::vector<std::int32_t> record(const Written& w, int kind, int length, int i) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * kind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * length, b.begin() + i * length);
}

// Reads the bits of a record word as a float. Copying the bytes avoids the undefined behaviour of
// reading an integer through a float pointer, and no numeric conversion takes place: the word
// 0x3F800000 gives 1.0.
float real(std::int32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// Circuits: 1 Liq (system Rack), 2 Suc (group Low), 3 Hot (discharge).
const char* kFixtures = R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"E1" = ELEC-METER TYPE = UTILITY ..
"E2" = ELEC-METER TYPE = UTILITY ..
"Rack" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Low" = SUCTION-GROUP REFG-SYSTEM = "Rack" ..
"Liq" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Rack" ..
"Suc" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "Low" ..
"Hot" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Rack" ..
"Dairy" = REFG-FIXTURE LIQUID-CKT = "Liq" SUCTION-CKT = "Suc" HOT-GAS-CKT = "Hot"
   ELEC-METER = "E1" AUX-METER = "E2"
    SIZE = 26.5 MULTIPLIER = 27.5 RATING-T = 30.5 RATING-T-2 = 31.5 RATING-RH = 50
    RATING-RH-2 = 60 COND-LOAD = 36.5 COND-LOAD-2 = 37.5 COND-LOAD/SIZE = 38.5
    COND-LOAD-2/SIZE = 39.5 COND-SCH = "Occ" COND-SCH-2 = "Occ" INF-LOAD = 2.5 INF-LOAD-2 = 3.5
    INF-LOAD/SIZE = 4.5 INF-LOAD-2/SIZE = 5.5 INF-FLOW = 6.5 INF-FLOW-2 = 7.5
    INF-FLOW/SIZE = 8.5 INF-FLOW-2/SIZE = 9.5 INF-SCH = "Occ" INF-SCH-2 = "Occ"
    OTHER-LOAD = 14.5 OTHER-LOAD-2 = 15.5 OTHER-LOAD-3 = 18.5 OTHER-LOAD-4 = 19.5
    LIGHT-A-KW = 22.5 LIGHT-A-KW/SIZE = 23.5 LIGHT-A-ZONE-FR = 0.2 LIGHT-A-ZONE2-FR = 0.3
    LIGHT-B-MULT = 26.5 LIGHT-B-KW = 27.5 LIGHT-B-KW/SIZE = 28.5 LIGHT-B-ZONE-FR = 0.7
    LIGHT-B-ZONE2-FR = 0.1 LIGHTING-SCH = "Occ" LIGHTS-OFF-DEF = YES FAN-KW = 33.5
    FAN-KW/SIZE = 34.5 FAN-ZONE-FR = 0.6 FAN-ZONE2-FR = 0.7 FANS-OFF-DEF = YES SWEAT-CTRL = 4
    SWEAT-SCH = "Occ" SWEAT-RH-ON = 40 SWEAT-RH-OFF = 50 SWEAT-DP-ON = 2.5 SWEAT-DP-OFF = 3.5
    SWEAT-KW = 4.5 SWEAT-KW/SIZE = 5.5 SWEAT-ZONE-FR = 0.3 SWEAT-ZONE2-FR = 0.4
    SWEAT-OFF-DEF = YES PRODUCT-Q = 9.5 PRODUCT-Q/SIZE = 10.5 PRODUCT-SCH = "Occ"
    PRODUCT-CAP = 12.5 PRODUCT-CAP/SIZE = 13.5 PRODUCT-APPROACH = 0.4 MOIST-LOAD = 15.5
    MOIST-LOAD/SIZE = 16.5 MOIST-SCH = "Occ" MOIST-MAX = 18.5 MOIST-MAX/SIZE = 19.5
    WET-CONTACT = 0.3 FROST-CONTACT = 0.4 RATED-CASE-T = 35 CASE-T = 42 DESIGN-TEMP-RISE = 24.5
    CASE-AIR-MODEL = 2 COIL-CTRL = 5 COIL-CTRL-T = 27.5 COIL-CTRL-SCH = "Occ"
    COIL-CTRL-BAND = 29.5 COIL-CAP = 30.5 COIL-CAP/SIZE = 31.5 SIZING-RATIO = 32.5
    COIL-FLOW = 33.5 COIL-FLOW/SIZE = 34.5 DEFROST-TYPE = 3 DEFROST-Q = 36.5
    DEFROST-Q/SIZE = 37.5 DEFROST-SIZING = 38.5 DEFROST-EFF = 0.1 DEFROST-RISE = 0.5
    DEFROST-INF-MULT = 1.5 DEFROST-INIT = 2 DEFROST-SCH = "Occ" FROST-LIMIT = 4.5
    FROST-LIMIT/SIZE = 5.5 DEFROST-TERM-T = 6.5 DEFROST-TERM = 2 DEFROST-DURATION = 18
    DEFROSTS/DAY = 9.6 DESIGN-REFG-FLOW = 13.5 VALVE-DP = 14.5 COIL-SAT-DT = 15.5
    MIN-COIL-DP = 16.5 COIL-UA = 17.5 COIL-APPROACH = 18.5 FROST-PENALTY = 19.5
    AIR-RES-FRAC = 0.1 DRY-RES-FACTOR = 21.5 REFG-RES-FRAC = 0.3 SUPERHEAT = 23.5 AUX-KW = 25.5
    AUX-CTRL = 4 AUX-SCH = "Occ" REPORT-PS-H = YES ..
"Bare" = REFG-FIXTURE LIQUID-CKT = "Liq" SUCTION-CKT = "Suc" RATED-CASE-T = 28 CASE-T = 28 ..
)";

// Expected reals, by word index. The first test uses bare word numbers and the defaults test the
// named constants.
struct Real {
    int word;
    float value;
};
// Integer words have their own table because comparing them as floats would reinterpret codes and
// links as meaningless bit patterns.
struct Int {
    int word;
    std::int32_t value;  // -1: any positive value (a schedule number)
};

TEST(StandardFixture, EveryKeywordLandsOnTheWordTheEngineReads) {
    const Written w = stdtest::writePlant(stdtest::withPlant(kFixtures), "fixt");
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto& fin = w.plant.back();
    // The count comes from the kind's entry in the last block: Dairy and Bare make two.
    EXPECT_EQ(fin[2 + 37 + 30 + fw::kKind - 1], 2);
    EXPECT_EQ(fin[2 + 37 + 60 + fw::kKind - 1], fw::kLength);
    const auto d = record(w, fw::kKind, fw::kLength, 1);
    // Five characters run over from the first word into the second, so this also shows that the
    // name is packed without gaps.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data()), 5), "Dairy");
    EXPECT_EQ(d[fw::kTypeCode], 1);
    // The three circuits are numbered in input order, Liq 1, Suc 2 and Hot 3, and each must reach
    // its own word.
    EXPECT_EQ(d[fw::kLiquidCircuit], 1);
    EXPECT_EQ(d[fw::kSuctionCircuit], 2);
    EXPECT_EQ(d[fw::kHotGasCircuit], 3);
    EXPECT_EQ(d[fw::kElecMeter], 1);
    EXPECT_EQ(d[fw::kAuxMeter], 2);
    EXPECT_EQ(d[fw::kEndUseLink], 0);
    EXPECT_EQ(d[fw::kSystem], 1);        // the system the suction circuit's group belongs to
    EXPECT_EQ(d[fw::kSuctionGroup], 1);  // the group the suction circuit feeds
    // Many of the input values are chosen from the word number: the remainder after division by
    // 40, plus 0.5. SIZE = 26.5 belongs on word 26, INF-LOAD = 2.5 on word 42 and DESIGN-REFG-FLOW
    // = 13.5 on word 133. A value found on a wrong word thus hints at where it belongs. Fractions,
    // humidities and some other inputs do not follow this pattern.
    const Real reals[] = {{26, 26.5f}, {27, 27.5f}, {30, 30.5f}, {31, 31.5f}, {32, 50.0f}, {33, 60.0f}, {36, 36.5f},
                          {37, 37.5f}, {38, 38.5f}, {39, 39.5f}, {42, 2.5f}, {43, 3.5f}, {44, 4.5f}, {45, 5.5f},
                          {46, 6.5f}, {47, 7.5f}, {48, 8.5f}, {49, 9.5f}, {54, 14.5f}, {55, 15.5f}, {58, 18.5f},
                          {59, 19.5f}, {62, 22.5f}, {63, 23.5f}, {64, 0.2f}, {65, 0.3f}, {66, 26.5f}, {67, 27.5f},
                          {68, 28.5f}, {69, 0.7f}, {70, 0.1f}, {73, 33.5f}, {74, 34.5f}, {75, 0.6f}, {76, 0.7f},
                          {80, 40.0f}, {81, 50.0f}, {82, 2.5f}, {83, 3.5f}, {84, 4.5f}, {85, 5.5f}, {86, 0.3f},
                          {87, 0.4f}, {89, 9.5f}, {90, 10.5f}, {92, 12.5f}, {93, 13.5f}, {94, 0.4f}, {95, 15.5f},
                          {96, 16.5f}, {98, 18.5f}, {99, 19.5f}, {100, 0.3f}, {101, 0.4f}, {102, 35.0f},
                          {103, 42.0f}, {104, 24.5f}, {107, 27.5f}, {109, 29.5f}, {110, 30.5f}, {111, 31.5f},
                          {112, 32.5f}, {113, 33.5f}, {114, 34.5f}, {116, 36.5f}, {117, 37.5f}, {118, 38.5f},
                          {119, 0.1f}, {120, 0.5f}, {121, 1.5f}, {124, 4.5f}, {125, 5.5f}, {126, 6.5f}, {128, 18.0f},
                          {129, 9.6f}, {133, 13.5f}, {134, 14.5f}, {135, 15.5f}, {136, 16.5f}, {137, 17.5f},
                          {138, 18.5f}, {139, 19.5f}, {140, 0.1f}, {141, 21.5f}, {142, 0.3f}, {143, 23.5f},
                          {145, 25.5f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(d[r.word]), r.value) << "word " << r.word;
    // YES is stored as 1, as on words 72, 77, 88 and 151. Numeric choices such as SWEAT-CTRL = 4
    // pass through unchanged, here to word 78. The schedule words are marked -1 because the number
    // of "Occ" depends on the wrapper text.
    const Int ints[] = {{40, -1}, {41, -1}, {50, -1}, {51, -1}, {71, -1}, {72, 1}, {77, 1}, {78, 4}, {79, -1},
                        {88, 1}, {91, -1}, {97, -1}, {105, 2}, {106, 5}, {108, -1}, {115, 3}, {122, 2}, {123, -1},
                        {127, 2}, {146, 4}, {147, -1}, {151, 1}};
    for (const auto& i : ints) {
        // A negative entry is a marker and is not compared itself. The unbraced else pairs with
        // this if because the gtest macros are built as complete if/else statements.
        if (i.value < 0) EXPECT_GT(d[i.word], 0) << "word " << i.word;
        else EXPECT_EQ(d[i.word], i.value) << "word " << i.word;
    }
}

// A fixture naming only its circuits and temperatures: one fixture of size
// 1, the display type, no schedules or meters, the coil inputs' defaults.
TEST(StandardFixture, DefaultsOfABareFixture) {
    // The same input is written again and the second record read, so the defaults are checked next
    // to a fully specified fixture; a value leaking over from Dairy would differ.
    const Written w = stdtest::writePlant(stdtest::withPlant(kFixtures), "fixt");
    ASSERT_TRUE(w.file.ok());
    const auto b = record(w, fw::kKind, fw::kLength, 2);
    EXPECT_EQ(b[fw::kTypeCode], 1);
    // Dairy sets most of these to other values, for example 0.1 for the air fraction, where Bare
    // must show 0.6, and 23.5 for the superheat, where Bare must show 10. The loads default to
    // plain 0.
    const Real reals[] = {{fw::kSize, 1.0f}, {fw::kMultiplier, 1.0f}, {fw::kLightBMultiplier, 1.0f},
                          {fw::kSizingFactor, 1.0f}, {fw::kApproach, 10.0f}, {fw::kAirFraction, 0.6f},
                          {fw::kDryFactor, 1.0f}, {fw::kRefgFraction, 0.2f}, {fw::kSuperheat, 10.0f},
                          {fw::kCondFixed1, 0.0f}, {fw::kOtherLoad1, 0.0f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(b[r.word]), r.value) << "word " << r.word;
    // The three selector words start at code 1, not 0, so an omitted keyword still selects a valid
    // choice. Dairy holds 2, 5 and 4 in them.
    for (int i : {fw::kCaseModel, fw::kCoilCtrl, fw::kAuxCtrl}) EXPECT_EQ(b[i], 1) << i;
    // For links, 0 means none: the hot gas circuit stays 0 although the circuit Hot exists in the
    // same system, and meters, schedules and zones are not filled in either.
    for (int i : {fw::kDefrostType, fw::kSweatCtrl, fw::kLightSchedule, fw::kElecMeter, fw::kAuxMeter,
                  fw::kHotGasCircuit, fw::kReportFlag, fw::kZone1, fw::kZone2})
        EXPECT_EQ(b[i], 0) << i;
    // Bare names no group; the 1 is found through its suction circuit Suc, which belongs to Low.
    EXPECT_EQ(b[fw::kSuctionGroup], 1);
}

}  // namespace
