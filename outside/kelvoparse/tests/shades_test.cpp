// The shades an opening brings along, against corner coordinates worked by
// hand for a window on a wall turned 30 degrees, with a setback.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../src/standard_shades.h"

using namespace kelvoparse::shades;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A wall facing 30 degrees east of south: along the wall u = (cos 30, sin 30, 0),
// up v = (0, 0, 1), outward n = u x v = (sin 30, -cos 30, 0).
OpeningFrame frame() {
    OpeningFrame f;
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    f.origin = {10.0, 20.0, 3.0};
    f.u = {c, s, 0.0};
    f.v = {0.0, 0.0, 1.0};
    f.width = 4.0;
    f.height = 5.0;
    return f;
}

// o + p u + q v + d n, by hand.
Vec hand(double p, double q, double d) {
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    return {10.0 + p * c + d * s, 20.0 + p * s - d * c, 3.0 + q};
}

void expectCorners(const Polygon& got, std::initializer_list<Vec> want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    std::size_t i = 0;
    for (const Vec& w : want) {
        EXPECT_NEAR(got[i].x, w.x, 1e-9) << what << " corner " << i;
        EXPECT_NEAR(got[i].y, w.y, 1e-9) << what << " corner " << i;
        EXPECT_NEAR(got[i].z, w.z, 1e-9) << what << " corner " << i;
        ++i;
    }
}

TEST(OpeningShades, OverhangFinsAndRecessOnARotatedWall) {
    OpeningShadeInput in;
    in.setback = 0.5;
    in.overhangA = 1.0;
    in.overhangB = 0.5;
    in.overhangW = 6.0;
    in.overhangD = 2.0;
    in.overhangAngle = 90.0;
    in.leftA = 0.25;
    in.leftB = 0.5;
    in.leftH = 6.0;
    in.leftD = 1.5;
    in.rightA = 0.25;
    in.rightB = 0.0;
    in.rightH = 5.0;
    in.rightD = 1.0;
    const OpeningShades s = openingShades(frame(), in);
    // The glass half a foot behind the wall face.
    expectCorners(s.opening, {hand(0, 0, -0.5), hand(4, 0, -0.5), hand(4, 5, -0.5), hand(0, 5, -0.5)}, "glass");
    ASSERT_EQ(s.shades.size(), 6u);
    expectCorners(s.shades[0], {hand(0, 5, -0.5), hand(4, 5, -0.5), hand(4, 5, 0), hand(0, 5, 0)}, "head");
    expectCorners(s.shades[1], {hand(0, 0, 0), hand(0, 0, -0.5), hand(0, 5, -0.5), hand(0, 5, 0)}, "left jamb");
    expectCorners(s.shades[2], {hand(4, 0, -0.5), hand(4, 0, 0), hand(4, 5, 0), hand(4, 5, -0.5)}, "right jamb");
    // Overhang from 1 ft left of the window to 5 ft right of its left edge, 5.5 ft up, 2 ft out.
    expectCorners(s.shades[3], {hand(-1, 5.5, 0), hand(-1, 5.5, 2), hand(5, 5.5, 2), hand(5, 5.5, 0)}, "overhang");
    // Left fin 0.25 ft left of the window, its top 0.5 ft above the window's top, 6 ft high, 1.5 ft deep.
    expectCorners(s.shades[4], {hand(-0.25, -0.5, 0), hand(-0.25, -0.5, 1.5), hand(-0.25, 5.5, 1.5), hand(-0.25, 5.5, 0)},
                  "left fin");
    expectCorners(s.shades[5], {hand(4.25, 0, 1), hand(4.25, 0, 0), hand(4.25, 5, 0), hand(4.25, 5, 1)}, "right fin");
}

TEST(OpeningShades, SlopedOverhangAndNothingWithoutSizes) {
    OpeningShadeInput in;
    in.overhangW = 4.0;
    in.overhangD = 2.0;
    in.overhangAngle = 60.0;  // 60 degrees from the wall above: rises 1 ft over 1.732 ft out
    const OpeningShades s = openingShades(frame(), in);
    ASSERT_EQ(s.shades.size(), 1u);
    expectCorners(s.shades[0], {hand(0, 5, 0), hand(0, 5 + 1.0, std::sqrt(3.0)), hand(4, 5 + 1.0, std::sqrt(3.0)), hand(4, 5, 0)},
                  "sloped overhang");
    expectCorners(s.opening, {hand(0, 0, 0), hand(4, 0, 0), hand(4, 5, 0), hand(0, 5, 0)}, "glass");
    EXPECT_TRUE(openingShades(frame(), OpeningShadeInput{}).shades.empty());
}

// A 10 x 8 ft wall less its openings, in pieces worked by hand: bands
// between the openings' side edges, each cut around the openings crossing it.
TEST(WallPieces, TheWallAroundItsOpenings) {
    struct Case {
        const char* what;
        std::vector<Rect> openings;
        std::vector<Rect> pieces;
    };
    const Case cases[] = {
        {"no opening", {}, {{0, 0, 10, 8}}},
        {"a window 2 ft in, 1 ft up, 3 x 4 ft", {{2, 1, 3, 4}}, {{0, 0, 2, 8}, {2, 0, 3, 1}, {2, 5, 3, 3}, {5, 0, 5, 8}}},
        // A door on the floor line and a window beside it sharing its edge.
        {"a door and a window edge to edge",
         {{1, 0, 3, 7}, {4, 2, 2, 3}},
         {{0, 0, 1, 8}, {1, 7, 3, 1}, {4, 0, 2, 2}, {4, 5, 2, 3}, {6, 0, 4, 8}}},
        // Two windows one above the other in the same band.
        {"two windows stacked", {{3, 1, 4, 2}, {3, 5, 4, 2}}, {{0, 0, 3, 8}, {3, 0, 4, 1}, {3, 3, 4, 2}, {3, 7, 4, 1}, {7, 0, 3, 8}}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> got = wallPieces(10, 8, c.openings);
        ASSERT_EQ(got.size(), c.pieces.size()) << c.what;
        double area = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].p, c.pieces[i].p) << c.what << " piece " << i;
            EXPECT_DOUBLE_EQ(got[i].q, c.pieces[i].q) << c.what << " piece " << i;
            EXPECT_DOUBLE_EQ(got[i].width, c.pieces[i].width) << c.what << " piece " << i;
            EXPECT_DOUBLE_EQ(got[i].height, c.pieces[i].height) << c.what << " piece " << i;
            area += got[i].width * got[i].height;
        }
        double holes = 0;
        for (const Rect& o : c.openings) holes += o.width * o.height;
        EXPECT_DOUBLE_EQ(area, 80 - holes) << c.what;
    }
}

}  // namespace
