// The compass of the 3-D view as arithmetic: the cross turned by the
// building azimuth, its length from the scene bounds, its grey, its centre
// per axis mode, where a label is pulled back into the window and the
// label's scale. Expected values worked by hand from the cross's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "view3d/view_colors.h"

namespace {

using namespace view3d;

void ExpectPoint(const Point3& p, double x, double y) {
    EXPECT_NEAR(p[0], x, 1e-4);
    EXPECT_NEAR(p[1], y, 1e-4);
    EXPECT_EQ(p[2], 0);
}

TEST(View3dCompass, AnAzimuthOf90PutsNorthLeftAndEastUp) {
    const double bounds[6] = {0, 20, 0, 10, 0, 12};
    // Centre (5, 5): distances 5, 15 (x) and 5, 5 (y): L = 45.
    const Compass c = BuildCompass(0, {5, 5, 7}, bounds, 90, 0);
    ExpectPoint(c.center, 5, 5);
    EXPECT_DOUBLE_EQ(c.length, 45);
    ExpectPoint(c.north, 5 - 45, 5);
    ExpectPoint(c.east, 5, 5 + 45);
    ExpectPoint(c.south, 5 + 45, 5);
    ExpectPoint(c.west, 5, 5 - 45);
    // Azimuth 0: north straight up the y axis.
    const Compass z = BuildCompass(0, {5, 5, 7}, bounds, 0, 0);
    ExpectPoint(z.north, 5, 50);
    ExpectPoint(z.east, 50, 5);
}

TEST(View3dCompass, AzimuthsOutsideTheTurnCountAsZero) {
    struct Case {
        bool read;
        double value, used;
    } cases[] = {{true, 400, 0}, {true, 360.5, 0}, {true, -360, -360}, {true, 360, 360},
                 {true, 45, 45}, {false, 45, 0},   {true, -360.01, 0}, {true, NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(CompassAzimuth(c.read, c.value), c.used) << c.value;
}

TEST(View3dCompass, BuildingOriginModeCentresAtZeroAndTheGreyFollowsTheBackground) {
    const double bounds[6] = {-10, 30, 0, 40, 0, 1};
    const Compass c = BuildCompass(2, {12, 17, 3}, bounds, 0, 1);
    ExpectPoint(c.center, 0, 0);
    EXPECT_DOUBLE_EQ(c.length, 3 * 40);
    EXPECT_DOUBLE_EQ(c.grey, 0.25);
    EXPECT_DOUBLE_EQ(BuildCompass(0, {0, 0, 0}, bounds, 0, 0).grey, 0.7);
    EXPECT_DOUBLE_EQ(BuildCompass(0, {0, 0, 0}, bounds, 0, 5).grey, 0.6);
}

TEST(View3dCompass, LabelsInsideTheWindowStayAtTheirEnds) {
    EXPECT_TRUE(LabelEndInside(50, 50, 100, 100));
    EXPECT_TRUE(LabelEndInside(5, 94, 100, 100));
    EXPECT_FALSE(LabelEndInside(4, 50, 100, 100));
    EXPECT_FALSE(LabelEndInside(50, 96, 100, 100));
}

TEST(View3dCompass, ClampedLabelsSitOnTheBandOfTheirSide) {
    struct Case {
        const char* what;
        double ex, ey, ox, oy;
        bool placed, visible;
        double x, y;
    } cases[] = {
        // Above: the 95 % band of the height.
        {"above", 50, 150, 50, -50, true, true, 50, 95},
        // Below: the 5 % band.
        {"below", 50, -150, 50, 250, true, true, 50, 5},
        // Right: the 95 % band of the width, y along the line.
        {"right", 150, 60, -50, 40, true, true, 95, 54.5},
        {"left", -150, 50, 250, 50, true, true, 5, 50},
        // The opposite end between the centre and the end: the other band,
        // the crossing then on the far side from the opposite end.
        {"opposite between", 50, 150, 50, 100, true, true, 50, 5},
        // Both ends on one side of the centre (the end behind the camera):
        // the crossing lies on the opposite end's side, hidden.
        {"same side", 150, 50, 160, 50, true, false, 95, 50},
        // The first crossing outside the window: the other axis's band.
        {"other axis", 300, 120, -200, -20, true, true, 95, 50 + 45.0 / 250 * 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClampResult r = ClampCompassLabel(50, 50, c.ex, c.ey, c.ox, c.oy, 100, 100);
        EXPECT_EQ(r.placed, c.placed);
        EXPECT_EQ(r.visible, c.visible);
        EXPECT_NEAR(r.x, c.x, 1e-9);
        EXPECT_NEAR(r.y, c.y, 1e-9);
    }
}

TEST(View3dCompass, ADegenerateLineHidesTheLabel) {
    const ClampResult r = ClampCompassLabel(50, 50, 50, 50, 10, 10, 100, 100);
    EXPECT_FALSE(r.placed);
    EXPECT_FALSE(r.visible);
}

TEST(View3dCompass, LabelScaleGrowsWithTheDistance) {
    // 0.015 x 2 sin(15 degrees) x 100.
    EXPECT_NEAR(CompassLabelScale(30, 100), 0.015 * 2 * 0.25881904510252074 * 100, 1e-12);
    EXPECT_NEAR(CompassLabelScale(30, 200) / CompassLabelScale(30, 100), 2, 1e-12);
}

}  // namespace
