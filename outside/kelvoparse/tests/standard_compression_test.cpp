// SUCTION-GROUP and COMPRESSOR keywords on the words the engine's suction
// group and compressor routines read (expected values from the input below),
// the "not given" mark, the derived words, and the curve kind code of
// CURVE-FIT on curve word 8.
#include <gtest/gtest.h>

#include "engine/curves.h"
#include "engine/rfg/compression_words.h"
#include "engine/sys/records.h"
#include "standard_support.h"

namespace {

namespace sg = rfgwords::suctiongroup;
namespace cp = rfgwords::compressor;

using Written = stdtest::PlantWritten;
using stdtest::real;

// Each test here builds its input through this call, which sets the plant text inside the shared
// standard input. Names the text uses but does not define, such as the schedule "Occ", must come
// from that wrapper.
Written write(const std::string& plant) { return stdtest::writePlant(stdtest::withPlant(plant), "compr"); }

// Copies one component's record out of its kind's block. The index i counts from 1, so record 2
// with length 101 is words 101 to 201. Nothing checks the range: i must be at least 1 and the
// block must hold i * length words, so callers first assert that the file was written without
// errors.
std::vector<std::int32_t> recordOf(const Written& w, int kind, int i, int length) {
    // The records of a kind sit in block 2 * kind - 1, so kind 1 is in block 1, kind 2 in block 3
    // and kind 3 in block 5.
    const auto& b = w.plant[static_cast<std::size_t>(2 * kind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * length, b.begin() + i * length);
}

// References are checked as numbers, and a component's number is its place among those of its
// type. Circuits are Liq 1, Dis 2, Suc 3, Suc2 4; curves are CapT 1, Eff 2, Plain 3; groups are
// Low 1, Bare 2. Inserting a component ahead of these shifts the expected values below, so tests
// that need more append to the end. Low names Dis, EC, Suc and Liq before they are defined, so
// forward references are exercised too.
const char* kNetwork = R"(
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"M1" = ELEC-METER TYPE = UTILITY ..
"M2" = ELEC-METER TYPE = UTILITY ..
"CapT" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1000 20 ) CURVE-KIND = CAP-FLOW ..
"Eff" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3 0 ) CURVE-KIND = EFFICIENCY ..
"Plain" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 ) ..
"Sys" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Low" = SUCTION-GROUP REFG-SYSTEM = "Sys" DISCHARGE-CKT = "Dis" SUCTION-SETPT-T = 20 SUCTION-CTRL = FLOATING
   MIDPOINT-T = 18 MIDPOINT-SCH = "Occ" THROTTLE-RANGE = 4 MAX-FLOAT-T = 25 MIN-FLOAT-T = 5
   CYCLE-LAST-STAGE = YES EQUIP-CTRL = "EC" HOT-GAS-BYPASS = YES HGB-SETPT-T = 12 HGB-CKT = "Suc"
   HGB-LIQUID-CKT = "Liq" HGB-SUPERHEAT = 15 AUX-KW = 2.5 AUX-MODE = SCHEDULED AUX-SCH = "Occ"
   AUX-METER = "M2" REPORT-PS-H = YES ..
"Bare" = SUCTION-GROUP REFG-SYSTEM = "Sys" ..
"Liq" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Sys" ..
"Dis" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Sys" ..
"Suc" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "Low" ..
"Suc2" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "Bare" ..
"EC" = EQUIP-CTRL SUCTION-GROUP = "Low" LOAD-RANGES = ( 500 ) ..
"C1" = COMPRESSOR TYPE = CENTRIFUGAL SUCTION-GROUP = "Low" DISCHARGE-CKT = "Dis" CAPACITY = 1500
   SIZE-FRACTION = 0.5 CAP-FT = "CapT" CAP-FSH = "Plain" MIN-PLR-FT = "Plain" POWER = 40 KW/FLOW = 0.02
   COP = 3.5 POWER-FT = "Eff" POWER-FSH = "Plain" POWER-FPLR = "Plain" MAX-KW = 55 MAX-PRESS-RISE = 90
   CAP-CTRL = SUCTION-T MIN-UNLOAD-RATIO = 0.3 MAX-CTRL-SIGNAL = 0.9 MIN-CTRL-SIGNAL = 0.1
   ELEC-METER = "M1" AUX-METER = "M2" REPORT-PS-H = YES RATED-SUCTION-T = 10 RATED-COND-T = 90
   RATED-SUPERHEAT = 12 UNLOAD-MID-T = 16 UNLOAD-RANGE = 6 AUX-KW = 1.25 AUX-MODE = WHEN-NO-FLOW
   AUX-SCH = "Occ" ..
"C2" = COMPRESSOR SUCTION-GROUP = "Bare" ..
)";

TEST(StandardCompression, SuctionGroupKeywordsLandOnTheirWords) {
    const Written w = write(kNetwork);
    // Both assertions end the test on failure, which keeps recordOf from slicing blocks that were
    // not filled. The streamed message is evaluated only on failure, so errors.front() is not
    // touched when the list is empty.
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto a = recordOf(w, sg::kKind, 1, 101);
    // Code words and links hold plain integers. FLOATING is code 3 and SCHEDULED is code 4; the
    // circuits are Dis 2, Suc 3 and Liq 1, and the meter M2 is 2. The end-use word stays 0 because
    // the input names none.
    struct I {
        int word, want;
    } ints[] = {{sg::kSystem, 1},          {sg::kDischargeCircuit, 2}, {sg::kCtrl, 3},
                {sg::kCycleLastStage, 1}, {sg::kEquipCtrl, 1},        {sg::kHotGasBypass, 1},
                {sg::kHgbCircuit, 3},     {sg::kHgbLiquidCircuit, 1}, {sg::kAuxMode, 4},
                {sg::kAuxMeter, 2},       {sg::kEndUseRef, 0},        {sg::kReportFlag, 1}};
    for (const auto& i : ints) EXPECT_EQ(a[i.word], i.want) << "word " << i.word;
    // Reals share the same 32-bit words as the integers, so each is turned back into a float by
    // real() before it is compared.
    struct F {
        int word;
        float want;
    } reals[] = {{sg::kSetptT, 20},     {sg::kMidpointT, 18},    {sg::kThrottle, 4},  {sg::kFloatUpper, 25},
                 {sg::kFloatLower, 5},  {sg::kHgbSetptT, 12},    {sg::kHgbSuperheat, 15}, {sg::kAuxKw, 2.5f}};
    for (const auto& f : reals) EXPECT_FLOAT_EQ(real(a[f.word]), f.want) << "word " << f.word;
    // The number of "Occ" depends on the schedules in the wrapper text, so it is not fixed here.
    // It must be positive, and both keywords naming the same schedule must give the same number.
    EXPECT_GT(a[sg::kMidpointSchedule], 0);
    EXPECT_EQ(a[sg::kMidpointSchedule], a[sg::kAuxSchedule]);
    // Not given: the engine's mark, or the dictionary's default.
    const auto b = recordOf(w, sg::kKind, 2, 101);
    // These temperatures have no default, so the engine must be able to tell "not given" from a
    // real value such as 0 degrees.
    for (int word : {sg::kSetptT, sg::kMidpointT, sg::kFloatUpper, sg::kFloatLower, sg::kHgbSetptT})
        EXPECT_FLOAT_EQ(real(b[word]), -66666.0f) << "word " << word;
    // Low gives 4 and 15 for these two words, so 2 and 10 are the defaults and not values carried
    // over from the first record.
    EXPECT_FLOAT_EQ(real(b[sg::kThrottle]), 2);
    EXPECT_FLOAT_EQ(real(b[sg::kHgbSuperheat]), 10);
    EXPECT_EQ(b[sg::kCtrl], 0);
    EXPECT_EQ(b[sg::kAuxMode], 1);
    // Bare stays at 0 although Dis belongs to the same system: a group gets no discharge circuit
    // unless it names one.
    EXPECT_EQ(b[sg::kDischargeCircuit], 0);
}

TEST(StandardCompression, CompressorKeywordsLandOnTheirWords) {
    const Written w = write(kNetwork);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto c = recordOf(w, cp::kKind, 1, 81);
    // CENTRIFUGAL is type 2 and WHEN-NO-FLOW is mode 3. The four curve words holding 3 all name
    // Plain. C1 names no system, so its system word 1 is derived through its group, Low, which is
    // on Sys.
    struct I {
        int word, want;
    } ints[] = {{cp::kType, 2},       {cp::kSuctionGroup, 1}, {cp::kDischargeCircuit, 2}, {cp::kCapFT, 1},
                {cp::kCapFSH, 3},     {cp::kMinPlrFT, 3},     {cp::kPowerFT, 2},          {cp::kPowerFSH, 3},
                {cp::kPowerFPlr, 3},  {cp::kCapCtrl, 1},      {cp::kAuxMode, 3},          {cp::kAuxMeter, 2},
                {cp::kElecMeter, 1},  {cp::kEndUseRef, 0},    {cp::kReportFlag, 1},       {cp::kSystem, 1}};
    for (const auto& i : ints) EXPECT_EQ(c[i.word], i.want) << "word " << i.word;
    // UNLOAD-RANGE lands on the unload width word and UNLOAD-MID-T on the middle temperature, here
    // 6 around 16.
    struct F {
        int word;
        float want;
    } reals[] = {{cp::kCapacity, 1500},      {cp::kSizeFraction, 0.5f}, {cp::kPower, 40},
                 {cp::kKwPerFlow, 0.02f},    {cp::kCop, 3.5f},          {cp::kMaxKw, 55},
                 {cp::kRatedSuctionT, 10},   {cp::kRatedCondT, 90},     {cp::kRatedSuperheat, 12},
                 {cp::kMaxPressRise, 90},    {cp::kUnloadMidT, 16},     {cp::kUnloadWidth, 6},
                 {cp::kMaxCtrlSignal, 0.9f}, {cp::kMinCtrlSignal, 0.1f}, {cp::kMinUnloadRatio, 0.3f},
                 {cp::kAuxKw, 1.25f}};
    for (const auto& f : reals) EXPECT_FLOAT_EQ(real(c[f.word]), f.want) << "word " << f.word;
    EXPECT_GT(c[cp::kAuxSchedule], 0);
    // The bare compressor: rated conditions 0 (no rated data), sizes not
    // given, the hermetic type, its group's system.
    const auto d = recordOf(w, cp::kKind, 2, 81);
    EXPECT_EQ(d[cp::kType], 1);
    EXPECT_EQ(d[cp::kSuctionGroup], 2);
    EXPECT_EQ(d[cp::kSystem], 1);
    // A compressor uses two different values for missing input: these words fall back to 0, while
    // the sizes checked next carry the -66666 mark. Swapping one for the other would change what
    // the engine takes as given.
    for (int word : {cp::kRatedSuctionT, cp::kRatedCondT, cp::kRatedSuperheat, cp::kMaxKw, cp::kAuxKw})
        EXPECT_FLOAT_EQ(real(d[word]), 0.0f) << "word " << word;
    for (int word : {cp::kCapacity, cp::kSizeFraction, cp::kPower, cp::kKwPerFlow, cp::kCop})
        EXPECT_FLOAT_EQ(real(d[word]), -66666.0f) << "word " << word;
    EXPECT_FLOAT_EQ(real(d[cp::kMaxCtrlSignal]), 1.0f);
}

// The fallback runs from compressor to group: C3 names no circuit, its group Low names Dis, and
// Dis is circuit 2. C1 cannot show this because it names the circuit itself.
TEST(StandardCompression, CompressorWithoutDischargeCircuitTakesItsGroups) {
    // Appending keeps C1 and C2 as compressors 1 and 2, so C3 is record 3.
    const std::string text = std::string(kNetwork) + R"(
"C3" = COMPRESSOR SUCTION-GROUP = "Low" ..
)";
    const Written w = write(text);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    EXPECT_EQ(recordOf(w, cp::kKind, 3, 81)[cp::kDischargeCircuit], 2);
}

TEST(StandardCompression, CurveKindLandsOnCurveWordEight) {
    const Written w = write(kNetwork);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    // Unlike the plant records, curves are indexed from 0 here: curve n starts at n * len, so CapT
    // is 0, Eff is 1 and Plain is 2.
    const auto curves = stdtest::curveBlock(w.file);
    const int len = engine::airrec::kCurveLength;
    // Guards the direct indexing below, which would otherwise read past the end if fewer than
    // three curves were written.
    ASSERT_GE(curves.size(), static_cast<std::size_t>(3 * len));
    EXPECT_EQ(curves[static_cast<std::size_t>(0 * len + engine::curve::kKind)], 14);
    EXPECT_EQ(curves[static_cast<std::size_t>(1 * len + engine::curve::kKind)], 21);
    // Plain gives no CURVE-KIND, so the word holds 3, the type code of QUADRATIC. It keeps that
    // code even though C1 names this curve, so being named by a compressor does not clear the word
    // for each type.
    EXPECT_EQ(curves[static_cast<std::size_t>(2 * len + engine::curve::kKind)], 3) << "no kind: the type code";
}

// Two identical curves differ only in that C5 names QT. They follow the three curves of the
// network, so QT is at index 3 and QT2 at index 4.
TEST(StandardCompression, CompressorCurveTypeCodeIsNotReadAsAKind) {
    // QUADRATIC-T has type code 7, the kind of a capacity fraction.
    const std::string text = std::string(kNetwork) + R"(
"QT" = CURVE-FIT TYPE = QUADRATIC-T INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 ) ..
"QT2" = CURVE-FIT TYPE = QUADRATIC-T INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 ) ..
"C5" = COMPRESSOR SUCTION-GROUP = "Low" CAP-FT = "QT" ..
)";
    const Written w = write(text);
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto curves = stdtest::curveBlock(w.file);
    const int len = engine::airrec::kCurveLength;
    ASSERT_GE(curves.size(), static_cast<std::size_t>(5 * len));
    // Left at 7, the type code would be taken for a curve kind, so the word is cleared to 0 for
    // the curve the compressor uses.
    EXPECT_EQ(curves[static_cast<std::size_t>(3 * len + engine::curve::kKind)], 0) << "named by a compressor";
    EXPECT_EQ(curves[static_cast<std::size_t>(4 * len + engine::curve::kKind)], 7) << "not named: the type code";
}

// C1 uses the same CAP-CTRL with UNLOAD-RANGE = 6 and is accepted, so the appended C4, which
// leaves the range out, is what makes the write fail.
TEST(StandardCompression, UnloadingBySuctionTemperatureNeedsItsRange) {
    const std::string text = std::string(kNetwork) + R"(
"C4" = COMPRESSOR SUCTION-GROUP = "Low" CAP-CTRL = SUCTION-T ..
)";
    const Written w = write(text);
    ASSERT_FALSE(w.file.ok());
    bool found = false;
    // Searches all errors for the keyword, so neither the order of the errors nor their exact
    // wording is fixed by this test.
    for (const auto& e : w.file.errors) found = found || e.text().find("UNLOAD-RANGE") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
