// BOILER records of the plant section: every keyword on the word the engine's
// boiler routine reads, the defaults by type (fuel or electricity), the type
// label codes, the loop, pump, meter and curve numbers, and the default
// part-load curves appended to the curve table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/curves.h"
#include "engine/plt/boiler.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/words.h"
#include "engine/sys/records.h"
#include "standard_plant_heaters.h"
#include "standard_support.h"

namespace {

namespace bo = engine::plantwords::boiler;
namespace dw = engine::plantwords::dwheater;
namespace cv = engine::curve;
namespace pw = engine::plantwords;

// The input's plant written, with the curve block beside the plant's records.
struct Written : stdtest::PlantWritten {
    // A flat run of words, kCurveLength to each curve. Curve numbers in the records count from 1,
    // so curve n starts at word (n - 1) * kCurveLength.
    std::vector<std::int32_t> curves;
};

// Puts the body into the shared plant input and writes it. The cast assigns the base part of w
// alone; the curve block is cut from w.file, so it has to come after that assignment. Errors are
// left in the result for each test to judge, since one test expects a refusal.
Written write(const std::string& body) {
    Written w;
    static_cast<stdtest::PlantWritten&>(w) = stdtest::writePlant(stdtest::withPlant(body), "heaters");
    w.curves = stdtest::curveBlock(w.file);
    return w;
}

using stdtest::real;

// Copies out record i, counted from 1 in input order: record 2 covers words kLength up to 2 *
// kLength. There is no range check, so i must not exceed the number of boilers in the input.
std::vector<std::int32_t> boilerRecord(const Written& w, int i) {
    const auto& b = w.plant[2 * pw::kind::kBoiler - 1];  // block of kind 4
    return std::vector<std::int32_t>(b.begin() + (i - 1) * bo::kLength, b.begin() + i * bo::kLength);
}

// Numbers in the records follow input order, so B1 names the second loop, pump and meters: a word
// that fell back to the first object would hold 1 and fail. B2 to B4 give just a type and a loop,
// which leaves the rest to the defaults. Reordering or adding objects here shifts the numbers that
// two tests expect.
const char* kBoilers = R"(
"Plr" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.1 0.9 ) ..
"Ft" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 0 0 0 ) ..
"E1" = ELEC-METER TYPE = UTILITY ..
"E2" = ELEC-METER TYPE = UTILITY ..
"G1" = FUEL-METER TYPE = NATURAL-GAS ..
"G2" = FUEL-METER TYPE = NATURAL-GAS ..
"P0" = PUMP ..
"P1" = PUMP ..
"L0" = CIRCULATION-LOOP TYPE = CHW ..
"L1" = CIRCULATION-LOOP TYPE = HW ..
"B1" = BOILER TYPE = HW-BOILER HW-LOOP = "L1" HW-PUMP = "P1" CAPACITY = -1.5 CAPACITY-RATIO = 1.1
   HEAT-INPUT-RATIO = 1.3 ELEC-INPUT-RATIO = 0.01 HW-HEAD = 12 ELEC-METER = "E2" FUEL-METER = "G2"
   MIN-RATIO = 0.3 CAPACITY-FT = "Ft" EIR-FPLR = "Plr" HIR-FT = "Ft" HIR-FPLR = "Plr" HW-DT = 25
   MIN-FLOW-RATIO = 0.2 MAX-FLOW-RATIO = 1.5 STARTUP-FRACTION = 0.05 REPORT-PS-H = YES ..
"B2" = BOILER TYPE = ELEC-STM-BOILER HW-LOOP = "L1" ..
"B3" = BOILER TYPE = HW-CONDENSING HW-LOOP = "L1" ..
"B4" = BOILER TYPE = STM-BOILER-W/DRAFT HW-LOOP = "L1" ..
)";

TEST(StandardHeaters, KeywordsLandOnTheWordsTheBoilerReads) {
    const Written w = write(kBoilers);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto& fin = w.plant.back();
    // The last plant record holds tables with one word per kind: the record counts, and 30 words
    // further on the record lengths. For kind 4 the count is at 2 + 37 + 30 + 4 - 1 = 72 and the
    // length at 102.
    EXPECT_EQ(fin[2 + 37 + 30 + pw::kind::kBoiler - 1], 4) << "four boilers";
    EXPECT_EQ(fin[2 + 37 + 60 + pw::kind::kBoiler - 1], bo::kLength);
    const auto b = boilerRecord(w, 1);
    // The name lies as characters in the first words of the record, so the integers are read as
    // bytes. Comparing two of them leaves out whatever follows the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 2), "B1");
    EXPECT_EQ(b[bo::kType], 1);
    EXPECT_EQ(b[pw::component::kFamilyCode], 3101);
    struct Real {
        int word;
        float value;
    };
    // CAPACITY is given in millions and stored in units: -1.5 becomes -1.5e6, with its sign kept.
    // The entries from kSizingRatio on have no keyword in B1 and show what the writer fills in by
    // itself.
    const Real reals[] = {{bo::kCapacity, -1.5e6f},   {bo::kMaxRatio, 1.1f},       {bo::kHir, 1.3f},
                          {bo::kEir, 0.01f},          {bo::kDesignHead, 12.0f},    {bo::kMinRatio, 0.3f},
                          {bo::kDesignDeltaT, 25.0f}, {bo::kMinFlowRatio, 0.2f},   {bo::kMaxFlowRatio, 1.5f},
                          {bo::kStat8Param, 0.05f},   {bo::kSizingRatio, 0.0f},    {bo::kRatedTemp, 160.0f},
                          {bo::kTubeDiameter, 0.5f},  {bo::kRatedVelocity, 5.0f},  {bo::kReTurbulent, 4000.0f},
                          {bo::kReLaminar, 2000.0f},  {bo::kLaminarRatio, 0.25f},  {bo::kRoughness, 0.0015f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(b[static_cast<std::size_t>(r.word)]), r.value) << r.word;
    EXPECT_EQ(b[bo::kLoop], 2) << "the second loop";
    EXPECT_EQ(b[bo::kGroupNode], 4);
    EXPECT_EQ(b[bo::kPump], 2);
    EXPECT_EQ(b[bo::kElecMeter], 2);
    EXPECT_EQ(b[bo::kFuelMeter], 4) << "two electric meters, then the second fuel meter";
    // Curves count in input order too: "Plr" is 1 and "Ft" is 2.
    EXPECT_EQ(b[bo::kCapFt], 2);
    EXPECT_EQ(b[bo::kHirFt], 2);
    EXPECT_EQ(b[bo::kHirFplr], 1);
    EXPECT_EQ(b[bo::kEirFplr], 1);
    EXPECT_EQ(b[bo::kReportPsH], 1);
    EXPECT_EQ(b[bo::kRatedFluid], 0) << "the engine takes the loop's fluid";
    // From kPrev to the end the record must stay zero, so a keyword that lands on a word there is
    // caught, and the message gives the word's index.
    for (int k = bo::kPrev; k < bo::kLength; ++k) EXPECT_EQ(b[static_cast<std::size_t>(k)], 0) << k;
}

TEST(StandardHeaters, DefaultsByType) {
    const Written w = write(kBoilers);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    struct Case {
        // The label is a type code, not the record number: HW-CONDENSING shares label 1 with
        // HW-BOILER, so here its heat input ratio of 1.07 is what marks it out.
        int record, label;
        float hir, eir;
    };
    // Electric types use electricity only, fuel types fuel only; condensing
    // boilers burn less.
    const Case cases[] = {{2, 4, 0.0f, 1.0f}, {3, 1, 1.07f, 0.0f}, {4, 3, 1.25f, 0.0f}};
    for (const Case& c : cases) {
        const auto b = boilerRecord(w, c.record);
        EXPECT_EQ(b[bo::kType], c.label) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kHir]), c.hir) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kEir]), c.eir) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kCapacity]), 0.0f) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kMaxRatio]), 1.0f) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kMinRatio]), 0.25f) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kMaxFlowRatio]), 1.2f) << c.record;
        EXPECT_FLOAT_EQ(real(b[bo::kDesignHead]), 10.0f) << c.record;
        // Pumps have no default: the word stays 0 although the input holds two. The meters below
        // do fall back to the first of their sort.
        EXPECT_EQ(b[bo::kPump], 0) << c.record;
        EXPECT_EQ(b[bo::kElecMeter], 1) << c.record;
        EXPECT_EQ(b[bo::kFuelMeter], 3) << c.record << ": the first fuel meter";
        EXPECT_EQ(b[bo::kReportPsH], 0) << c.record;
        // The default curves follow the input's two curves and the pumps' two defaults.
        EXPECT_EQ(b[bo::kHirFplr], 5) << c.record;
        EXPECT_EQ(b[bo::kEirFplr], 6) << c.record;
    }
    const std::size_t len = engine::airrec::kCurveLength;
    // Six curves before the water's: two from the input, two for pumps, two for boilers. The three
    // boilers share one pair of defaults, so the block does not grow with their number.
    ASSERT_EQ(w.curves.size(), (6 + 8) * len) << "then the loops' eight water curves";
    const std::size_t hir = 4 * len, eir = 5 * len;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w.curves[hir]), 23), "BOILER-DEFAULT-HIR-FPLR");
    // Fuel in proportion to output plus a jacket loss of 2.5% of capacity, 1 at full load.
    const float c0 = real(w.curves[hir + static_cast<std::size_t>(cv::coefficient(1))]);
    const float c1 = real(w.curves[hir + static_cast<std::size_t>(cv::coefficient(2))]);
    // The two checks together fix both coefficients: c1 = 1 / 1.025 = 0.9756 and c0 = 0.0244. At
    // half load the curve gives 0.0244 + 0.4878 = 0.512.
    EXPECT_NEAR(c0 + c1, 1.0, 1e-6);
    EXPECT_NEAR(c0 / c1, 0.025, 1e-6);
    // The electric default has no constant term: input is strictly proportional to output.
    EXPECT_FLOAT_EQ(real(w.curves[eir + static_cast<std::size_t>(cv::coefficient(1))]), 0.0f);
    EXPECT_FLOAT_EQ(real(w.curves[eir + static_cast<std::size_t>(cv::coefficient(2))]), 1.0f);
}

TEST(StandardHeaters, DefaultMetersWithoutFuelMeters) {
    const Written w = write(R"(
"L1" = CIRCULATION-LOOP TYPE = HW ..
"S1" = STEAM-METER ..
"B1" = BOILER TYPE = HW-BOILER HW-LOOP = "L1" ..
)");
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto b = boilerRecord(w, 1);
    // The default electric meter, the steam meter, then the default fuel meter.
    EXPECT_EQ(b[bo::kElecMeter], 1);
    EXPECT_EQ(b[bo::kFuelMeter], 3);
    // The input has a single meter; the two defaults make the count 3.
    EXPECT_EQ(w.plant.back()[2 + 37 + 30 + pw::kind::kMeter - 1], 3);
}

TEST(StandardHeaters, NoInputRatioIsAnError) {
    // Both ratios are written as 0 because a ratio left out would take the default of its type.
    // The refusal is looked for in the file's errors.
    const Written w = write(R"(
"L1" = CIRCULATION-LOOP TYPE = HW ..
"B1" = BOILER TYPE = HW-BOILER HW-LOOP = "L1" HEAT-INPUT-RATIO = 0 ELEC-INPUT-RATIO = 0 ..
)");
    int found = 0;
    for (const auto& e : w.file.errors)
        if (e.component == "B1" && e.keyword == "HEAT-INPUT-RATIO") ++found;
    EXPECT_EQ(found, 1);
}

TEST(StandardHeaters, WaterHeaterRecords) {
    const Written w = write(R"(
"E1" = ELEC-METER TYPE = UTILITY ..
"G1" = FUEL-METER TYPE = NATURAL-GAS ..
"Plr" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.1 0.9 ) ..
"P1" = PUMP ..
"D1" = CIRCULATION-LOOP TYPE = DHW LOOP-PUMP = "P1" ..
"W1" = DW-HEATER TYPE = GAS DHW-LOOP = "D1" CAPACITY = 0.04 TANK-VOLUME = 50 TANK-UA = 12
   HEAT-INPUT-RATIO = 1.3 HIR-FPLR = "Plr" FUEL-METER = "G1" DHW-PUMP = "P1" REPORT-PS-H = YES ..
"W2" = DW-HEATER TYPE = ELEC DHW-LOOP = "D1" ..
"W3" = DW-HEATER TYPE = HEAT-PUMP DHW-LOOP = "D1" ..
)");
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto& block = w.plant[2 * pw::kind::kWaterHeater - 1];
    // This must stop the test on a wrong size, because rec below slices the block without a range
    // check.
    ASSERT_EQ(block.size(), 3u * dw::kLength);
    auto rec = [&](int i) { return std::vector<std::int32_t>(block.begin() + (i - 1) * dw::kLength, block.begin() + i * dw::kLength); };
    const auto g = rec(1);
    EXPECT_EQ(g[dw::kType], dw::kGas);
    EXPECT_EQ(g[pw::component::kFamilyCode], 3301);
    // Millions again: 0.04 is stored as 40000.
    EXPECT_FLOAT_EQ(real(g[dw::kCapacity]), 40000.0f);
    EXPECT_FLOAT_EQ(real(g[dw::kTankVolume]), 50.0f);
    EXPECT_FLOAT_EQ(real(g[dw::kTankUa]), 12.0f);
    EXPECT_FLOAT_EQ(real(g[dw::kHir]), 1.3f);
    EXPECT_FLOAT_EQ(real(g[dw::kEir]), 0.0f);
    EXPECT_EQ(g[dw::kHirFplr], 1);
    EXPECT_EQ(g[dw::kLoop], 1);
    EXPECT_EQ(g[dw::kFuelMeter], 2);
    EXPECT_EQ(g[dw::kElecMeter], 1);
    // -66666 stands for a value not given, so a reader can tell it from a real 0.
    EXPECT_FLOAT_EQ(real(g[dw::kMaxRecovery]), -66666.0f);
    EXPECT_FLOAT_EQ(real(g[dw::kMaxFlowRatio]), 2.0f);
    for (int k = dw::kPrev; k < dw::kLength; ++k) EXPECT_EQ(g[static_cast<std::size_t>(k)], 0) << k;
    // Defaults: volume and UA not given, input by type, the linear curve.
    const auto e = rec(2), h = rec(3);
    EXPECT_EQ(g[dw::kReportPsH], 1);
    EXPECT_EQ(e[dw::kReportPsH], 0);
    EXPECT_FLOAT_EQ(real(e[dw::kTankVolume]), -66666.0f);
    EXPECT_FLOAT_EQ(real(e[dw::kTankUa]), -66666.0f);
    EXPECT_FLOAT_EQ(real(e[dw::kEir]), 1.0f);
    EXPECT_FLOAT_EQ(real(e[dw::kHir]), 0.0f);
    // A heat pump takes 0.4 of electricity per unit of heat, or 2.5 units of heat for each unit of
    // electricity.
    EXPECT_FLOAT_EQ(real(h[dw::kEir]), 0.4f);
    // The input's curve, the pumps' two defaults, the boiler fuel curve, then the linear one.
    EXPECT_EQ(e[dw::kHirFplr], 5);
    // Both part-load words get the same linear curve, number 1 + 2 + 1 + 1 = 5, even though this
    // heater's fuel ratio is 0.
    EXPECT_EQ(e[dw::kEirFplr], 5);
    // Naming DHW-PUMP on W1 must give exactly one warning and no read error. Matching the quoted
    // name together with the keyword keeps other warnings out of the count.
    int warned = 0;
    for (const auto& m : w.file.warnings)
        if (m.find("\"W1\"") != std::string::npos && m.find("DHW-PUMP") != std::string::npos) ++warned;
    EXPECT_EQ(warned, 1);
}

TEST(StandardHeaters, NoBoilersNoDefaultCurves) {
    const Written w = write(R"("Plr" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0 1 ) ..)");
    // One curve's length: without pumps, loops or boilers, no default curve may join the input's
    // own.
    EXPECT_EQ(w.curves.size(), static_cast<std::size_t>(engine::airrec::kCurveLength));
    // The boiler block keeps its place in the plant even when it holds no records, so the
    // positions of other kinds do not move.
    EXPECT_TRUE(w.plant[2 * pw::kind::kBoiler - 1].empty());
}

}  // namespace
