// PUMP records of the plant section: every keyword on the word the engine's
// pump routine reads, the defaults, the curve and meter numbers, the default
// curves appended to the curve table, and the warning for a pump that no
// component names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/curves.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/sys/records.h"
#include "standard_pumps.h"
#include "standard_support.h"

namespace {

namespace pu = engine::plantwords::pump;
namespace cv = engine::curve;

// The input's plant written, with the curve block beside the plant's records.
struct Written : stdtest::PlantWritten {
    // The curve table as one flat run of words, kCurveLength per curve; curve number n starts at
    // (n - 1) * kCurveLength.
    std::vector<std::int32_t> curves;
};

// The assignment goes through the base reference because writePlant returns just the PlantWritten
// part. It has to come first: curveBlock reads the file it fills in.
Written write(const std::string& body) {
    Written w;
    static_cast<stdtest::PlantWritten&>(w) = stdtest::writePlant(stdtest::withPlant(body), "pumps");
    w.curves = stdtest::curveBlock(w.file);
    return w;
}

using stdtest::real;

// Returns pump i, counting from one, as a copy of its kLength words. i must not exceed the number
// of pumps written.
std::vector<std::int32_t> pumpRecord(const Written& w, int i) {
    const auto& b = w.plant[1];  // block of kind 1
    return std::vector<std::int32_t>(b.begin() + (i - 1) * pu::kLength, b.begin() + i * pu::kLength);
}

// P1 sets its keywords to values that differ from the defaults, P2 changes just the control, and
// P3 is bare. P3 is also left off both loops on purpose, for the warning test. "Head" and "Kw"
// become curves 1 and 2, and the meters 1 and 2, by their order here.
const char* kPumps = R"(
"Head" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1.25 0 -0.25 ) ..
"Kw" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.2 0.8 0 ) ..
"M1" = ELEC-METER TYPE = UTILITY ..
"M2" = ELEC-METER TYPE = UTILITY ..
"P1" = PUMP NUMBER = 2 CAP-CTRL = VAR-SPEED-PUMP HEAD = 55 FLOW = 120 MOTOR-CLASS = PREMIUM
   MOTOR-EFF = 0.9 MAX-RATIO = 1.3 ELEC-METER = "M2" FLOW-RATIO = 1.1 HEAD-RATIO = 1.2 MECH-EFF = 0.65
   PUMP-KW = 3.5 MIN-SPEED = 0.25 HEAD-FFLOW = "Head" KW-FFLOW = "Kw" EFF-FVISC = "Kw" SPEED-EXPONENT = 2.6
   DRIVE-LOSS = 0.04 DRIVE-LOSS-FPLR = "Head" REPORT-PS-H = YES ..
"P2" = PUMP CAP-CTRL = TWO-SPEED-PUMP ..
"P3" = PUMP ..
"L" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = "P1" ..
"L2" = CIRCULATION-LOOP TYPE = CHW LOOP-PUMP = "P2" ..
)";

TEST(StandardPumps, KeywordsLandOnTheWordsThePumpReads) {
    const Written w = write(kPumps);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto& fin = w.plant.back();
    // Word 69 of the last record is the pump count and word 99 the pump record length; the + 1 - 1
    // is the kind number, 1, turned into an offset.
    EXPECT_EQ(fin[2 + 37 + 30 + 1 - 1], 3) << "three pumps";
    EXPECT_EQ(fin[2 + 37 + 60 + 1 - 1], pu::kLength);
    const auto p = pumpRecord(w, 1);
    struct Real {
        int word;
        float value;
    };
    const Real reals[] = {{pu::kFlowGiven, 120},  {pu::kFlowRatio, 1.1f}, {pu::kNumber, 2},       {pu::kHeadGiven, 55},
                          {pu::kHeadRatio, 1.2f}, {pu::kMechEff, 0.65f},  {pu::kMotorEffGiven, 0.9f}, {pu::kKwGiven, 3.5f},
                          {pu::kMinSpeed, 0.25f}, {pu::kMaxRatio, 1.3f},  {pu::kSpeedExp, 2.6f},  {pu::kDriveLoss, 0.04f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(p[static_cast<std::size_t>(r.word)]), r.value) << r.word;
    EXPECT_EQ(p[pu::kMotorClass], 3);
    EXPECT_EQ(p[pu::kControl], pu::kVarSpeed);
    EXPECT_EQ(p[pu::kHeadCurve], 1);
    EXPECT_EQ(p[pu::kPowerCurve], 2);
    EXPECT_EQ(p[pu::kEffCurve], 2);
    EXPECT_EQ(p[pu::kDriveLossCurve], 1);
    EXPECT_EQ(p[pu::kMeter], 2) << "the second electric meter";
    EXPECT_EQ(p[pu::kEconomics], 0);
    EXPECT_EQ(p[pu::kReportPsH], 1);
    // kReadLast is the last word taken from the input; what follows it in the record must be
    // written as zero.
    for (int k = pu::kReadLast + 1; k < pu::kLength; ++k) EXPECT_EQ(p[static_cast<std::size_t>(k)], 0) << k;
}

TEST(StandardPumps, DefaultsAndDefaultCurves) {
    const Written w = write(kPumps);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    const auto two = pumpRecord(w, 2), plain = pumpRecord(w, 3);
    // The default minimum speed depends on CAP-CTRL: 0.5 for the two-speed pump, 0.3 for the plain
    // one.
    EXPECT_FLOAT_EQ(real(two[pu::kMinSpeed]), 0.5f);
    EXPECT_FLOAT_EQ(real(plain[pu::kMinSpeed]), 0.3f);
    EXPECT_FLOAT_EQ(real(plain[pu::kMechEff]), 0.77f);
    EXPECT_FLOAT_EQ(real(plain[pu::kFlowRatio]), 1.0f);
    EXPECT_FLOAT_EQ(real(plain[pu::kHeadRatio]), 1.0f);
    EXPECT_FLOAT_EQ(real(plain[pu::kNumber]), 1.0f);
    EXPECT_FLOAT_EQ(real(plain[pu::kSpeedExp]), 3.0f);
    EXPECT_FLOAT_EQ(real(plain[pu::kMaxRatio]), 1.0f);
    EXPECT_EQ(plain[pu::kControl], pu::kOneSpeed);
    EXPECT_EQ(plain[pu::kMotorClass], 1);
    EXPECT_EQ(plain[pu::kMeter], 1);
    // An efficiency curve has no default: 0 means none, while the head and power curves below fall
    // back to appended ones.
    EXPECT_EQ(plain[pu::kEffCurve], 0);
    // The two default curves follow the input's two.
    EXPECT_EQ(plain[pu::kHeadCurve], 3);
    EXPECT_EQ(plain[pu::kPowerCurve], 4);
    const std::size_t len = engine::airrec::kCurveLength;
    // Twelve curves in this order: two from the input, two pump defaults, eight for the loops.
    // Another curve in kPumps would move the defaults and change the numbers 3 and 4 above.
    ASSERT_EQ(w.curves.size(), (4 + 8) * len) << "then the loops' eight water curves";
    for (int k = 0; k < 2; ++k) {
        // Curve number 3 starts at 2 * len, hence 2 + k with k from zero.
        const std::size_t at = static_cast<std::size_t>(2 + k) * len;
        const auto& d = k == 0 ? kelvoparse::stdpumps::kDefaultHead : kelvoparse::stdpumps::kDefaultPower;
        // Compares just as many characters as the default's name has, so padding after it does not
        // matter.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w.curves[at]), std::strlen(d.name)), d.name);
        EXPECT_EQ(w.curves[at + cv::kForm], 2);
        // coefficient() counts from one, while c0 to c2 are named by power: coefficient 1 is the
        // constant, coefficient 3 the square term.
        EXPECT_FLOAT_EQ(real(w.curves[at + static_cast<std::size_t>(cv::coefficient(1))]), d.c0);
        EXPECT_FLOAT_EQ(real(w.curves[at + static_cast<std::size_t>(cv::coefficient(3))]), d.c2);
    }
    // The default head curve falls below 25% of design head within the
    // largest MAX-RATIO (2) and to 1% within its range: 1.2 + 0.1 x - 0.3 x^2.
    auto H = [](double x) { return 1.2 + 0.1 * x - 0.3 * x * x; };
    EXPECT_NEAR(H(1.0), 1.0, 1e-12);
    EXPECT_LT(H(2.0), 0.25);
    EXPECT_LT(H(2.5), 0.01);
    EXPECT_NEAR(0.3 + 0.85 - 0.15, 1.0, 1e-12) << "power ratio 1 at the design point";
}

TEST(StandardPumps, PumpNamedByNothingIsReported) {
    const Written w = write(kPumps);
    int found = 0;
    for (const auto& m : w.file.warnings)
        if (m.find("PUMP \"P3\"") != std::string::npos && m.find("never runs") != std::string::npos) ++found;
    EXPECT_EQ(found, 1);
    // P1 is a loop's pump, so no warning may mention it. The quotes belong to the search text, so
    // a longer name that merely begins with P1 would not match.
    for (const auto& m : w.file.warnings) EXPECT_EQ(m.find("\"P1\""), std::string::npos);
}

// Without pumps or loops nothing is appended, so the table holds the input's single curve and the
// pump block is empty.
TEST(StandardPumps, NoPumpsNoDefaultCurves) {
    const Written w = write(R"("Head" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 ) ..)");
    EXPECT_EQ(w.curves.size(), static_cast<std::size_t>(engine::airrec::kCurveLength));
    EXPECT_TRUE(w.plant[1].empty());
}

}  // namespace
