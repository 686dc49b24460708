// The layer-stack window of the hour: a clear glass with a slat blind on
// its room side, on a vertical south wall under a south sun at 40 degrees.
// Expectations from the glass's own angular values (tested against the
// Fresnel equations elsewhere), the adding method by hand and the cut-off
// geometry of the slats.
#include <gtest/gtest.h>

#include <cmath>

#include "../test_util.h"
#include "engine/lds/blinds.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window.h"
#include "engine/lds/window_blocks.h"
#include "engine/lds/window_words.h"

using namespace engine;

namespace {

namespace wr = window_rec;
namespace gt = glass_type;

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kWall = 1000, kWin = 2000, kGlass = 3000, kL1 = 6000, kL2 = 6100, kGap = 6200;
constexpr std::int32_t kSched = 4000, kDay = 4100;

struct Stack {
    test::RunFixture f;
    RunState& rs = f.rs;
    WorkArray& aa() { return rs.aa; }
    Stack() {
        rs.sim.time.setI(time_::kHour, 12);
        const double h = 40.0 * kPi / 180.0;
        rs.lds.sund.setI(sund::kSunUp, 1);
        rs.lds.sund.setR(sund::kCosX, 0.0f);
        rs.lds.sund.setR(sund::kCosY, static_cast<float>(-std::cos(h)));
        rs.lds.sund.setR(sund::kCosZenith, static_cast<float>(std::sin(h)));
        aa().setR(kWall + extwall::kAzimuth, static_cast<float>(kPi));
        aa().setR(kWall + extwall::kTilt, static_cast<float>(kPi / 2));
        aa().setI(kWin + wr::kGlassType, static_cast<std::int32_t>(kGlass));
        aa().setI(kWin + wr::layerRecord(1), static_cast<std::int32_t>(kL1));
        aa().setI(kWin + wr::gapRecord(1), static_cast<std::int32_t>(kGap));
        aa().setI(kWin + wr::layerRecord(2), static_cast<std::int32_t>(kL2));
        // Clear glass: solar and visible 0.83 / 0.075 / 0.075, long-wave 0 / 0.84.
        aa().setI(kL1 + 8, 2);
        for (int b : {10, 19}) {
            aa().setR(kL1 + b, 0.83f);
            aa().setR(kL1 + b + 1, 0.075f);
            aa().setR(kL1 + b + 2, 0.075f);
        }
        aa().setR(kL1 + 29, 0.84f);
        aa().setR(kL1 + 30, 0.84f);
        // Slat blind: opaque slats, diffuse reflectance 0.5, 1 in wide at 0.8 in spacing.
        aa().setI(kL2 + 8, 1);
        for (int b : {10, 19}) {
            aa().setR(kL2 + b + 4, 0.5f);
            aa().setR(kL2 + b + 5, 0.5f);
            aa().setR(kL2 + b + 7, 0.5f);
            aa().setR(kL2 + b + 8, 0.5f);
        }
        aa().setR(kL2 + 29, 0.9f);
        aa().setR(kL2 + 30, 0.9f);
        aa().setR(kL2 + 32, -89.0f);
        aa().setR(kL2 + 33, 89.0f);
        aa().setR(kL2 + 34, 0.0f);
        aa().setR(kL2 + 35, 1.0f);
        aa().setR(kL2 + 36, static_cast<float>(1.0 / 12.0));
        aa().setR(kL2 + 37, static_cast<float>(0.8 / 12.0));
        aa().setR(kL2 + 38, 0.0f);
        aa().setR(kL2 + 47, 0.0f);
        aa().setR(kL2 + 48, 1.0f);
        // Air gap of 12.7 mm.
        aa().setR(kGap + gap_rec::kWidth, 0.0127f);
        aa().setR(kGap + gap_rec::kConductivityA, 0.0241f);
        aa().setR(kGap + gap_rec::kConductivityB, 7.6f);
        aa().setR(kGap + gap_rec::kViscosityA, 1.72f);
        aa().setR(kGap + gap_rec::kViscosityB, 4.9f);
        aa().setR(kGap + gap_rec::kDensityA, 1.292f);
        aa().setR(kGap + gap_rec::kDensityB, -0.0044f);
        aa().setR(kGap + gap_rec::kPrandtlA, 0.711f);
        aa().setR(kGap + gap_rec::kPrandtlB, -8e-5f);
        aa().setI(kWin + wr::kSlatControl, 1);
        aa().setI(kWin + wr::kCoverControl, 1);
        aa().setI(kSched + 1, kDay);
        aa().setR(kDay + 12, 0.5f);
        aa().setR(kWin + wr::kRadUnshadedDirect, 200.0f);
        aa().setR(kWin + wr::kRadDiffuse, 50.0f);
    }
    void run(int mode, float slat = 0.0f, float value = 0.0f) {
        CALBLD(rs, static_cast<std::int32_t>(kWall), static_cast<std::int32_t>(kWin), mode, slat, value, 270.0f, 294.27f);
    }
    float glass(int k) { return aa().r(kGlass + k); }
};

blinds::GlassLayer clearGlass() {
    blinds::GlassLayer g;
    g.trans0 = 0.83;
    g.reflFront0 = 0.075;
    g.reflBack0 = 0.075;
    g.longTrans = 0.0;
    return g;
}

TEST(Calbld, RetractedBlindLeavesTheGlassAlone) {
    Stack s;
    s.aa().setR(kL2 + 48, 0.0f);  // coverage 0
    s.run(0);
    const double c = std::cos(40.0 * kPi / 180.0);
    const blinds::Angular t = blinds::TRPHI(clearGlass(), c);
    EXPECT_NEAR(s.glass(gt::kNormalTrans), t.trans, 1e-5);
    EXPECT_NEAR(s.aa().r(kWin + wr::kBlindBeamBeam), t.trans, 1e-5);
    EXPECT_NEAR(s.aa().r(kWin + wr::kBlindBeamDiffuse), 0.0, 1e-7);
    EXPECT_EQ(s.aa().r(kWin + wr::kBlindState), 0.0f);
    // Only the glass absorbs: 1 - T - R of the glass at that incidence.
    EXPECT_NEAR(s.glass(gt::normalAbs(1)), 1.0 - t.trans - t.reflFront, 1e-5);
    EXPECT_NEAR(s.glass(gt::normalAbs(2)), 0.0, 1e-7);
    for (int k = gt::kTransCoefA; k <= gt::kVisCoefB; ++k) EXPECT_EQ(s.glass(k), 0.0f);
    // Mode 1 gives the same beam-beam value with the blind deployed.
    Stack m;
    m.run(1);
    EXPECT_NEAR(m.glass(gt::kSwitched), t.trans, 1e-5);
}

TEST(Calbld, DeployedBlindSetsTheStateAndConservesTheBeam) {
    Stack s;
    s.aa().setR(kL2 + 37, static_cast<float>(1.2 / 12.0));
    s.run(0);
    EXPECT_EQ(s.aa().r(kWin + wr::kBlindState), 2.0f);  // full coverage, fixed slat angle
    const double bb = s.aa().r(kWin + wr::kBlindBeamBeam), bd = s.aa().r(kWin + wr::kBlindBeamDiffuse);
    EXPECT_NEAR(s.glass(gt::kNormalTrans), bb + bd, 1e-6);
    EXPECT_FLOAT_EQ(s.rs.lds.dayl2.r(dayl2::kBeamBeam), static_cast<float>(bb));
    // Flat slats (perpendicular to the glass) at a 40 degree profile angle:
    // the open fraction of the beam is 1 - w tan(40) / s for w = 1, s = 1.2.
    const double open = 1.0 - std::tan(40.0 * kPi / 180.0) / 1.2;
    const blinds::Angular t = blinds::TRPHI(clearGlass(), std::cos(40.0 * kPi / 180.0));
    EXPECT_NEAR(bb, t.trans * open, 1e-4);
    const double total = bb + bd + s.glass(gt::normalAbs(1)) + s.glass(gt::normalAbs(2));
    EXPECT_LT(total, 1.0);
    EXPECT_GT(total, 0.8);  // the rest is reflected to the outside
    EXPECT_NEAR(s.glass(gt::kStackDiffuseTrans), s.glass(43), 1e-7);
    // The blind's long-wave values reach the layer model.
    EXPECT_GT(s.glass(gt::outsideEmissivity(2)), 0.3f);
    EXPECT_LT(s.glass(gt::outsideEmissivity(2)), 0.9f);
}

TEST(Calbld, CoverageScheduleAndCutOffAngle) {
    Stack s;
    s.aa().setI(kWin + wr::kCoverControl, 2);
    s.aa().setI(kWin + wr::kCoverSchedule2, kSched);
    s.run(0);
    EXPECT_EQ(s.aa().r(kWin + wr::kBlindState), 1.0f);  // half covered
    EXPECT_FLOAT_EQ(s.rs.lds.blgeo.r(blgeo::coverage(2)), 0.5f);
    // Slat control 3: the radiation on the window (250) above the schedule
    // value (0.5) closes the slats to the cut-off angle: no beam passes.
    Stack t;
    t.aa().setI(kWin + wr::kSlatControl, 3);
    t.aa().setI(kWin + wr::kSlatSchedule34, kSched);
    t.run(2);
    EXPECT_EQ(t.aa().r(kWin + wr::kBlindState), 3.0f);
    EXPECT_NEAR(t.rs.lds.dayl2.r(dayl2::kBeamBeam), 0.0, 1e-4);
    EXPECT_GT(t.rs.lds.dayl2.r(dayl2::kBeamDiffuse), 0.0f);
    // Mode 3 takes the given slat angle (limited to the layer's range).
    Stack u;
    u.run(3, 120.0f);
    EXPECT_NEAR(u.aa().r(kWin + wr::kSlatAngle), 89.0, 1e-4);
}

}  // namespace
