// The 3-D view's arithmetic, each case worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "document/command_geometry.h"
#include "view3d/view3d_model.h"

namespace {

using namespace view3d;

void ExpectPoint(const Point3& got, const Point3& want, double tol = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "coordinate " << i;
}

TEST(View3dPieces, SmallCoordinatesBecomeZero) {
    const auto r = MakeRecord({{0.004, -0.009, 12.0}, {0.01, -0.02, 5}});
    const auto v = RecordVertices(r.data());
    ASSERT_EQ(v.size(), 2u);
    ExpectPoint(v[0], {0, 0, 12.0});
    ExpectPoint(v[1], {0.01, -0.02, 5}, 1e-6);
    const std::int32_t empty[1] = {0};
    EXPECT_TRUE(RecordVertices(empty).empty());
    EXPECT_TRUE(RecordVertices(nullptr).empty());
}

// A 10 x 8 window in the plane y = 0, counter-clockwise seen from -y: its
// normal is (0, -1, 0).
const std::vector<Point3> kWindow = {{0, 0, 0}, {10, 0, 0}, {10, 0, 8}, {0, 0, 8}};

TEST(View3dPieces, PlainLiftedAndTwoSidedPieces) {
    const auto r = MakeRecord(kWindow);
    ExpectPoint(PolygonNormal(kWindow), {0, -1, 0});
    struct Case {
        int kind;
        unsigned flags;
        std::size_t points, polygons;
        double offset;  // of the first polygon along y
    } cases[] = {
        {12, shell::GEOFLAG_PRIMARY, 4, 1, 0},
        {12, shell::GEOFLAG_INPLANE | shell::GEOFLAG_LIFTED, 4, 1, -0.01},
        {12, shell::GEOFLAG_PRIMARY | shell::GEOFLAG_TWOSIDED, 8, 2, -0.01},
        {4, shell::GEOFLAG_LIFTED, 4, 1, 0},  // only windows and doors lift
        {18, shell::GEOFLAG_TRIPLE, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags);
        const PieceGeometry g = BuildPolygon(r.data(), c.kind, c.flags);
        ASSERT_EQ(g.points.size(), c.points);
        ASSERT_EQ(g.polygons.size(), c.polygons);
        EXPECT_EQ(g.outline, (std::vector<int>{0, 1, 2, 3, 0}));
        EXPECT_EQ(g.polygons[0], (std::vector<int>{0, 1, 2, 3}));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(g.points[i][1], c.offset, 1e-9);
        if (c.polygons == 2) {
            EXPECT_EQ(g.polygons[1], (std::vector<int>{4, 5, 6, 7}));
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(g.points[4 + i][1] - g.points[i][1], 0.02, 1e-9);  // 0.02 behind, along -normal
                EXPECT_NEAR(g.points[4 + i][0], g.points[i][0], 1e-9);
            }
        }
    }
}

TEST(View3dPieces, HighlightFollowsTheInPlaneCopyOnly) {
    using namespace shell;
    // Window 7 with its in-plane copy, window 8 two-sided.
    const std::vector<std::int32_t> refs = {7, 7, 8};
    const std::vector<unsigned> flags = {GEOFLAG_PRIMARY, GEOFLAG_INPLANE | GEOFLAG_LIFTED,
                                         GEOFLAG_PRIMARY | GEOFLAG_TWOSIDED};
    EXPECT_EQ(LinkedPieces(refs, flags, 7), (std::vector<int>{1}));
    EXPECT_TRUE(LinkedPieces(refs, flags, 8).empty());
}

TEST(View3dPieces, FillTrianglesAboveFourVertices) {
    struct {
        int n;
        bool cut;
        int triangles;
    } cases[] = {{3, false, 1}, {4, false, 1}, {5, true, 3}, {8, true, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(FillNeedsTriangles(c.n), c.cut) << c.n;
        EXPECT_EQ(FillTriangleCount(c.n), c.triangles) << c.n;
    }
}

TEST(View3dMenus, FourItemsGreyedAsTheirDialogAndHelpAllow) {
    struct {
        bool large;
        int dialog, help;
        int propertiesFlags, helpFlags;
    } cases[] = {{true, 7, 3, 0, 0}, {false, 7, 3, 1, 0}, {true, 0, 3, 1, 0}, {true, 7, 0, 0, 1}};
    for (const auto& c : cases) {
        const auto items = BuildMenuItems(c.large, c.dialog, c.help);
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].text, "Properties...");
        EXPECT_EQ(items[0].type, 4);
        EXPECT_EQ(items[0].flags, c.propertiesFlags);
        EXPECT_EQ(items[1].type, 3);
        EXPECT_EQ(items[1].flags, 0x0800);
        EXPECT_EQ(items[2].text, "Select");
        EXPECT_EQ(items[2].flags, 0);
        EXPECT_EQ(items[3].text, "Help");
        EXPECT_EQ(items[3].flags, c.helpFlags);
        for (const auto& i : items) EXPECT_EQ(i.message, 0);
    }
    EXPECT_STREQ(NonTabbedDialogNotice(), "Present Modal (non-tabbed) Dialog.");
}

TEST(View3dMenus, IdsDecodeAndAtMostNinePickedPieces) {
    struct {
        int id, group, object, entry;
    } cases[] = {{102, 0, 1, 2}, {900, 0, 9, 0}, {1001, 1, 0, 1}, {2002, 2, 0, 2}, {3004, 3, 0, 4}, {4103, 4, 1, 3}};
    for (const auto& c : cases) {
        const MenuChoice m = DecodeMenuId(c.id);
        EXPECT_EQ(m.group, c.group) << c.id;
        EXPECT_EQ(m.object, c.object) << c.id;
        EXPECT_EQ(m.entry, c.entry) << c.id;
    }
    EXPECT_EQ(PickedMenuCount(0), 0);
    EXPECT_EQ(PickedMenuCount(9), 9);
    EXPECT_EQ(PickedMenuCount(14), 9);
    // The last listed piece's last item still decodes as group 0.
    EXPECT_EQ(DecodeMenuId(kMaxPickedInMenu * 100 + 3).group, 0);
}

shell::DocCamera Camera(Point3 pos, Point3 fp, Point3 up) {
    shell::DocCamera c;
    for (int i = 0; i < 3; ++i) {
        c.position[i] = pos[i];
        c.focalPoint[i] = fp[i];
        c.viewUp[i] = up[i];
    }
    c.ComputeViewPlaneNormal();
    return c;
}
Point3 Pos(const shell::DocCamera& c) { return {c.position[0], c.position[1], c.position[2]}; }

TEST(View3dCamera, AzimuthElevationDollyZoom) {
    // Azimuth 90 about view-up z: (1, 0, 0) goes to (0, 1, 0).
    auto c = Camera({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    Azimuth(c, 90);
    ExpectPoint(Pos(c), {0, 1, 0});
    ExpectPoint({c.viewPlaneNormal[0], c.viewPlaneNormal[1], c.viewPlaneNormal[2]}, {0, 1, 0});
    // Elevation 90 raises the camera over the focal point: right axis
    // (-1, 0, 0) x (0, 0, 1) = (0, 1, 0), turned about (0, -1, 0).
    c = Camera({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    ExpectPoint(CameraRight(c), {0, 1, 0});
    Elevation(c, 90);
    ExpectPoint(Pos(c), {0, 0, 1});
    // About a focal point away from the origin.
    c = Camera({12, 5, 3}, {2, 5, 3}, {0, 0, 1});
    Azimuth(c, -90);
    ExpectPoint(Pos(c), {2, -5, 3});
    // Dolly 2 halves the distance; zoom 2 halves the view angle (or scale).
    c = Camera({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    Dolly(c, 2);
    ExpectPoint(Pos(c), {0, 0, 5});
    Dolly(c, 0);
    ExpectPoint(Pos(c), {0, 0, 5});
    c.viewAngle = 30;
    Zoom(c, 2);
    EXPECT_DOUBLE_EQ(c.viewAngle, 15);
    c.perspective = false;
    c.parallelScale = 8;
    Zoom(c, 4);
    EXPECT_DOUBLE_EQ(c.parallelScale, 2);
    EXPECT_DOUBLE_EQ(c.viewAngle, 15);
}

TEST(View3dCamera, FitToBounds) {
    // A 20-wide cube centred at (10, 10, 10): radius sqrt(300); the reset
    // camera's view-plane normal (1, 1, 1)/sqrt(3); distance r / sin(15 deg).
    shell::DocCamera c = Camera({1, 1, 1}, {0, 0, 0}, {0, 0, 1});
    const double bounds[6] = {0, 20, 0, 20, 0, 20};
    FitCamera(c, bounds);
    const double d = std::sqrt(300.0) / std::sin(15 * 3.14159265358979323846 / 180);
    ExpectPoint({c.focalPoint[0], c.focalPoint[1], c.focalPoint[2]}, {10, 10, 10});
    const double e = 10 + d / std::sqrt(3.0);
    ExpectPoint(Pos(c), {e, e, e}, 1e-9);
}

TEST(View3dCamera, SideLightsAboutRightAxisAndViewUp) {
    // Camera on +y looking at the origin, view-up z: right axis
    // (0, -1, 0) x (0, 0, 1) = (-1, 0, 0).
    const auto c = Camera({0, 10, 0}, {0, 0, 0}, {0, 0, 1});
    const SideLights l = PlaceSideLights(c);
    ExpectPoint(l.top, {0, 0, 10});      // -90 about (-1, 0, 0)
    ExpectPoint(l.bottom, {0, 0, -10});  // +90
    ExpectPoint(l.right, {-10, 0, 0});   // +90 about z: the viewer's right is -x
    ExpectPoint(l.left, {10, 0, 0});
}

TEST(View3dPicking, RayAgainstAPolygon) {
    // The 10 x 8 window in y = 0; rays from (5, -10, 4) along +y hit it at
    // t = 10 / |direction| units of the direction.
    struct {
        Point3 origin, direction;
        double t;
    } cases[] = {
        {{5, -10, 4}, {0, 1, 0}, 10},     // straight at its centre
        {{5, -10, 4}, {0, 2, 0}, 5},      // a longer direction, a smaller t
        {{5, 10, 4}, {0, -1, 0}, 10},     // from behind
        {{15, -10, 4}, {0, 1, 0}, -1},    // beside it
        {{5, -10, 4}, {0, -1, 0}, -1},    // pointing away
        {{5, -10, 4}, {1, 0, 0}, -1},     // parallel to the plane
        {{0, -10, 0}, {0.5, 1, 0.4}, 10}, // at a slant: meets y = 0 at (5, 0, 4)
    };
    for (const auto& c : cases) EXPECT_NEAR(RayPolygonHit(c.origin, c.direction, kWindow), c.t, 1e-9);
}

TEST(View3dDrags, TurnZoomAndTheZeroGuard) {
    const TurnStep t = RotateStep(100, 100, 110, 105);  // 10 right, 5 down
    EXPECT_DOUBLE_EQ(t.azimuth, -10);
    EXPECT_DOUBLE_EQ(t.elevation, 5);
    ZoomStepResult z = ZoomStep(200, 100, 100, 150);
    EXPECT_TRUE(z.hasZoom && z.hasDolly);
    EXPECT_DOUBLE_EQ(z.zoom, 2);
    EXPECT_DOUBLE_EQ(z.dolly, 1.5);
    z = ZoomStep(200, 0, 0, 150);
    EXPECT_FALSE(z.hasZoom);
    EXPECT_FALSE(z.hasDolly);
    EXPECT_TRUE(MovePasses(10, 10, 11, 10));
    EXPECT_TRUE(MovePasses(10, 10, 20, 20));  // a move to twice the last position counts too
    EXPECT_FALSE(MovePasses(10, 10, 10, 10));
}

TEST(View3dPrint, PictureRectangleByHand) {
    struct Case {
        int px, py, W, H, w, h;
        bool legend;
        PrintRect want;
    } cases[] = {
        // 6600 x 400 / 600 = 4400 >= 4800 x 300 / 600 = 2400: full width,
        // height 4800 x 600 x 300 / (600 x 400) = 3600; s = 6.
        {600, 600, 4800, 6600, 400, 300, false, {0, 0, 4800, 3600, 800, 600}},
        // The legend takes 900: width 3900, height 3900 x 300 / 400 = 2925.
        {600, 600, 4800, 6600, 400, 300, true, {900, 0, 3900, 2925, 650, 487}},
        // A tall window: 6600 x 300 / 600 = 3300 < 4800 x 600 / 600: full
        // height, width 6600 x 300 / 600 = 3300.
        {600, 600, 4800, 6600, 300, 600, false, {0, 0, 3300, 6600, 550, 1100}},
        // Unequal resolutions: 300 x 600 dpi, H x w / py = 1000 x 200 / 600
        // < W x h / px = 2400 x 100 / 300: height 1000, width 1000 x 300 x
        // 200 / (600 x 100) = 1000; s = 3.
        {300, 600, 2400, 1000, 200, 100, false, {0, 0, 1000, 1000, 333, 333}},
        // Below 100 dpi the render scale stays 1.
        {72, 72, 720, 720, 100, 100, false, {0, 0, 720, 720, 720, 720}},
    };
    for (const Case& c : cases) {
        const PrintRect r = PrintViewRect(c.px, c.py, c.W, c.H, c.w, c.h, c.legend);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
        EXPECT_EQ(r.renderWidth, c.want.renderWidth);
        EXPECT_EQ(r.renderHeight, c.want.renderHeight);
    }
    EXPECT_EQ(PrintViewRect(600, 600, 4800, 6600, 0, 300, false).width, 0);
}

// The magnification of the window's render for a print's picture: whole,
// enough for the picture's size in both directions, 1 to 4.
TEST(View3dPrinting, RenderScaleForThePicture) {
    struct Case {
        int rw, rh, w, h, scale;
    } cases[] = {
        {700, 525, 640, 480, 2},   // a little larger than the window
        {640, 480, 640, 480, 1},   // the window's own size
        {100, 75, 640, 480, 1},    // smaller: the window's render suffices
        {640, 1000, 640, 480, 3},  // the height decides
        {5000, 100, 640, 480, 4},  // at most 4
        {700, 525, 0, 480, 1},     // no window size
    };
    for (const Case& c : cases) EXPECT_EQ(PrintRenderScale(c.rw, c.rh, c.w, c.h), c.scale) << c.rw << "x" << c.rh;
}

TEST(View3dSnapshots, NamesBesideTheProject) {
    std::set<std::string> present;
    auto exists = [&present](const std::string& p) { return present.count(p) > 0; };
    EXPECT_EQ(SnapshotName("/p/Office.zq2", exists), "/p/Office - 3d-1.jpg");
    present.insert("/p/Office - 3d-1.jpg");
    EXPECT_EQ(SnapshotName("/p/Office.zq2", exists), "/p/Office - 3d-2.jpg");
    EXPECT_EQ(SnapshotName("/p.d/Office", exists), "/p.d/Office - 3d-1.jpg");
    EXPECT_EQ(SnapshotName("/p/Office.zq2", [](const std::string&) { return true; }), "/p/Office - 3d-10000.jpg");
    EXPECT_EQ(BitmapName("/p/Office.zq2"), "/p/out.bmp");
    EXPECT_EQ(BitmapName("C:\\x\\Office.zq2"), "C:\\x\\out.bmp");
}

}  // namespace
