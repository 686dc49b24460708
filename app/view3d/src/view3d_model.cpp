// The 3-D view's plain arithmetic (view3d/view3d_model.h).
#include "view3d/view3d_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/command_geometry.h"
#include "util/value_helpers.h"

namespace view3d {

namespace {

// Holds the calculations behind the 3-D view as functions on plain values, apart from any
// rendering. Vertex records are decoded into points and built into polygons, and rays are tested
// against such polygons for picking. Mouse positions become turn or zoom steps, which ApplyTurn
// and ApplyZoom carry out on a DocCamera by moving its position or changing its lens. The camera
// functions share RotateAbout and CameraRight, and those that change the view direction refresh
// the view plane normal afterwards. The rest computes print rectangles and snapshot names.
constexpr double kPi = 3.14159265358979323846;

Point3 Sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point3 Add(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point3 Scale(const Point3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point3 Cross(const Point3& a, const Point3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector stays zero instead of dividing by zero; degenerate polygons and parallel camera
// vectors therefore yield a zero direction, which callers have to expect.
Point3 Unit(const Point3& a) {
    const double n = std::sqrt(Dot(a, a));
    return n > 0 ? Scale(a, 1 / n) : Point3{0, 0, 0};
}
Point3 From(const double* v) { return {v[0], v[1], v[2]}; }
void To(const Point3& p, double* v) {
    for (int i = 0; i < 3; ++i) v[i] = p[i];
}

}  // namespace

// --- pieces -------------------------------------------------------------------

std::vector<Point3> RecordVertices(const std::int32_t* record) {
    // Word 0 is the vertex count, followed by three words per vertex holding the bits of a float:
    // y of vertex 2 is word 1 + 6 + 1 = 8. The record must hold 1 + 3n words, as the length is not
    // passed. Coordinates closer to zero than 0.01 become exactly 0, so -0.005 reads as 0.
    std::vector<Point3> points;
    if (record == nullptr || record[0] <= 0) return points;
    const int n = record[0];
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Point3 p{};
        for (int c = 0; c < 3; ++c) {
            float f = 0;
            std::memcpy(&f, &record[1 + 3 * i + c], sizeof f);
            p[static_cast<std::size_t>(c)] = std::fabs(f) < 0.01f ? 0.0 : static_cast<double>(f);
        }
        points.push_back(p);
    }
    return points;
}

// Writes the layout that RecordVertices reads. A round trip is not exact: coordinates narrow to
// float, and reading turns values such as 0.005 into 0.
std::vector<std::int32_t> MakeRecord(const std::vector<Point3>& vertices) {
    std::vector<std::int32_t> r{static_cast<std::int32_t>(vertices.size())};
    for (const Point3& p : vertices)
        for (double c : p) {
            const float f = static_cast<float>(c);
            std::int32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            r.push_back(bits);
        }
    return r;
}

// Newell's method: summing over all edges works for concave and slightly non-planar outlines,
// where a cross product of two edges could mislead. The unit square (0,0), (1,0), (1,1), (0,1) in
// the xy plane sums to (0, 0, 2) and gives +z, so counter-clockwise points face the viewer.
// Collinear points give a zero vector.
Point3 PolygonNormal(const std::vector<Point3>& points) {
    Point3 n{0, 0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point3& a = points[i];
        const Point3& b = points[(i + 1) % points.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return Unit(n);
}

PieceGeometry BuildPolygon(const std::int32_t* record, int kind, unsigned flags) {
    PieceGeometry g;
    g.points = RecordVertices(record);
    const int n = static_cast<int>(g.points.size());
    if (n == 0) return g;
    std::vector<int> ids(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = i;
    // The outline repeats index 0 to close the loop: four vertices give 0, 1, 2, 3, 0. It refers
    // to the front points, so it moves along when they are lifted.
    g.outline = ids;
    g.outline.push_back(0);
    const bool opening = kind == 12 || kind == 13;
    const bool twoSided = (flags & shell::GEOFLAG_TWOSIDED) != 0;
    if ((opening && (flags & shell::GEOFLAG_LIFTED)) || twoSided) {
        const Point3 normal = PolygonNormal(g.points);
        for (Point3& p : g.points) p = Add(p, Scale(normal, 0.01));
        g.polygons.push_back(ids);
        if (twoSided) {
            std::vector<int> back;
            for (int i = 0; i < n; ++i) {
                // The front points were already moved by +0.01, so subtracting 0.02 puts the back
                // copy 0.01 behind the original plane. With four vertices the back polygon uses
                // indices 4 to 7.
                g.points.push_back(Sub(g.points[static_cast<std::size_t>(i)], Scale(normal, 0.02)));
                back.push_back(n + i);
            }
            g.polygons.push_back(back);
        }
    } else {
        g.polygons.push_back(ids);
    }
    return g;
}

// Returns the positions of the pieces sharing the reference, leaving out primary ones. Where the
// two lists differ in length, the surplus entries are ignored.
std::vector<int> LinkedPieces(const std::vector<std::int32_t>& references, const std::vector<unsigned>& flags,
                              std::int32_t reference) {
    std::vector<int> out;
    for (std::size_t i = 0; i < references.size() && i < flags.size(); ++i)
        if (references[i] == reference && !(flags[i] & shell::GEOFLAG_PRIMARY)) out.push_back(static_cast<int>(i));
    return out;
}

bool FillNeedsTriangles(int vertices) { return vertices > 4; }
// Counts the polygons drawn for the fill: 6 vertices give 4 triangles, 3 or 4 vertices are drawn
// as one polygon, and fewer give none.
int FillTriangleCount(int vertices) { return vertices > 4 ? vertices - 2 : (vertices >= 3 ? 1 : 0); }

std::vector<util::CMenuItem> BuildMenuItems(bool largeScreen, int dialogId, int helpId) {
    using util::CMenuItem;
    return {
        CMenuItem(CMenuItem::kProperties, "Properties...",
                  largeScreen && dialogId != 0 ? CMenuItem::kEnabled : CMenuItem::kGrayed),
        CMenuItem(CMenuItem::kSeparator, "", CMenuItem::kSeparatorFlag),
        CMenuItem(CMenuItem::kSelect, "Select", CMenuItem::kEnabled),
        CMenuItem(CMenuItem::kHelp, "Help", helpId == 0 ? CMenuItem::kGrayed : CMenuItem::kEnabled),
    };
}

const char* NonTabbedDialogNotice() { return "Present Modal (non-tabbed) Dialog."; }

// --- context menu -------------------------------------------------------------

int PickedMenuCount(int picked) { return std::clamp(picked, 0, kMaxPickedInMenu); }

MenuChoice DecodeMenuId(int id) {
    return {util::GetPopupMenuIDGroup(id), util::GetPopupMenuIDObject(id), util::GetPopupMenuIDEntry(id)};
}

// --- camera -------------------------------------------------------------------

Point3 RotateAbout(const Point3& point, const Point3& center, const Point3& axis, double degrees) {
    // The axis may have any length except zero: with a zero axis only the cosine term is left,
    // which would shrink the offset instead of turning it. Positive angles follow the right-hand
    // rule.
    const Point3 k = Unit(axis);
    const Point3 v = Sub(point, center);
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    // Rodrigues: v c + (k x v) s + k (k . v)(1 - c).
    const Point3 r = Add(Add(Scale(v, c), Scale(Cross(k, v), s)), Scale(k, Dot(k, v) * (1 - c)));
    return Add(center, r);
}

// View direction cross view up: looking along -z with +y up gives +x. If the two are parallel the
// result is zero and cannot serve as a rotation axis.
Point3 CameraRight(const shell::DocCamera& camera) {
    const Point3 dop = Sub(From(camera.focalPoint), From(camera.position));
    return Unit(Cross(dop, From(camera.viewUp)));
}

// Only the position turns; focal point and view up stay. From (0, 0, 10) with +y up, 90 degrees
// about the origin leads to (10, 0, 0), the camera's right.
void Azimuth(shell::DocCamera& camera, double degrees) {
    To(RotateAbout(From(camera.position), From(camera.focalPoint), From(camera.viewUp), degrees), camera.position);
    camera.ComputeViewPlaneNormal();
}

void Elevation(shell::DocCamera& camera, double degrees) {
    // The axis is negated so that positive angles raise the camera: (0, 0, 10) with +y up goes to
    // (0, 10, 0) at 90 degrees.
    const Point3 axis = Scale(CameraRight(camera), -1);
    To(RotateAbout(From(camera.position), From(camera.focalPoint), axis, degrees), camera.position);
    camera.ComputeViewPlaneNormal();
}

// A factor of 2 halves the distance to the focal point. The direction does not change, so the
// normal needs no update. The negated comparison also rejects NaN.
void Dolly(shell::DocCamera& camera, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const Point3 fp = From(camera.focalPoint);
    const Point3 d = Sub(From(camera.position), fp);
    To(Add(fp, Scale(d, 1 / factor)), camera.position);
}

// A factor of 2 turns a view angle of 30 into 15, or halves the parallel scale; the camera itself
// does not move.
void Zoom(shell::DocCamera& camera, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    if (camera.perspective)
        camera.viewAngle /= factor;
    else
        camera.parallelScale /= factor;
}

// Encloses the box (xmin, xmax, ymin, ymax, zmin, zmax) in a sphere and backs off until the sphere
// fits the view angle. Half sizes 3, 4, 0 give radius 5; at 30 degrees the distance is 5 / sin 15
// = 19.32 and the clipping range about 14.27 to 24.37. An empty box uses radius 0.5.
void FitCamera(shell::DocCamera& camera, const double b[6]) {
    Point3 center{(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
    const Point3 half{(b[1] - b[0]) / 2, (b[3] - b[2]) / 2, (b[5] - b[4]) / 2};
    double radius = std::sqrt(Dot(half, half));
    if (!(radius > 0)) radius = 0.5;
    // Must come before the focal point is replaced: the normal keeps the old view direction, along
    // which the camera is placed again.
    camera.ComputeViewPlaneNormal();
    const double distance = radius / std::sin(camera.viewAngle * kPi / 360);
    To(center, camera.focalPoint);
    To(Add(center, Scale(From(camera.viewPlaneNormal), distance)), camera.position);
    camera.parallelScale = radius;
    // The floor keeps the near plane in front of the camera when a wide angle brings it close to
    // the sphere.
    camera.clippingRange[0] = std::max(distance - radius * 1.01, distance * 0.001);
    camera.clippingRange[1] = distance + radius * 1.01;
}

// Each light is the camera position turned a quarter circle about the focal point, so it keeps the
// camera's distance. From (0, 0, 10) with +y up, top is (0, 10, 0) and right is (10, 0, 0).
SideLights PlaceSideLights(const shell::DocCamera& camera) {
    const Point3 pos = From(camera.position), fp = From(camera.focalPoint), up = From(camera.viewUp);
    const Point3 right = CameraRight(camera);
    SideLights l;
    l.top = RotateAbout(pos, fp, right, -90);
    l.bottom = RotateAbout(pos, fp, right, 90);
    l.right = RotateAbout(pos, fp, up, 90);
    l.left = RotateAbout(pos, fp, up, -90);
    return l;
}

// Returns the hit as a multiple of direction, or -1 for a miss, a hit behind the origin, or a ray
// parallel to the plane. Either side of the polygon can be hit.
double RayPolygonHit(const Point3& origin, const Point3& direction, const std::vector<Point3>& polygon) {
    if (polygon.size() < 3) return -1;
    const Point3 n = PolygonNormal(polygon);
    const double denominator = Dot(n, direction);
    if (std::fabs(denominator) < 1e-12) return -1;
    const double t = Dot(n, Sub(polygon[0], origin)) / denominator;
    if (t < 0) return -1;
    const Point3 hit = Add(origin, Scale(direction, t));
    // Crossing test in the plane of the two axes the normal is least along.
    int drop = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(n[static_cast<std::size_t>(i)]) > std::fabs(n[static_cast<std::size_t>(drop)])) drop = i;
    const std::size_t u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point3& a = polygon[i];
        const Point3& b = polygon[j];
        // The strict comparison on both ends counts a vertex at the hit's level for one of its
        // edges only, and it guarantees that b[v] - a[v] is not zero in the division.
        if ((a[v] > hit[v]) != (b[v] > hit[v]) &&
            hit[u] < (b[u] - a[u]) * (hit[v] - a[v]) / (b[v] - a[v]) + a[u])
            inside = !inside;
    }
    return inside ? t : -1;
}

// --- drags --------------------------------------------------------------------

bool MovePasses(int lastX, int lastY, int x, int y) { return lastX != x || lastY != y; }

// One unit per pixel, used as degrees by ApplyTurn: moving x from 100 to 110 gives -10.
TurnStep RotateStep(int lastX, int lastY, int x, int y) {
    return {static_cast<double>(lastX - x), static_cast<double>(y - lastY)};
}

// Ratios of positions, not differences: x from 200 to 100 zooms by 2, y from 50 to 100 dollies by
// 2. A zero divisor leaves that part out, and zero or negative ratios are ignored by Zoom and
// Dolly.
ZoomStepResult ZoomStep(int lastX, int lastY, int x, int y) {
    ZoomStepResult r;
    if (x != 0) {
        r.hasZoom = true;
        r.zoom = static_cast<double>(lastX) / x;
    }
    if (lastY != 0) {
        r.hasDolly = true;
        r.dolly = static_cast<double>(y) / lastY;
    }
    return r;
}

void ApplyTurn(shell::DocCamera& camera, const TurnStep& step) {
    Elevation(camera, step.elevation);
    Azimuth(camera, step.azimuth);
}

void ApplyZoom(shell::DocCamera& camera, const ZoomStepResult& step) {
    if (step.hasZoom) Zoom(camera, step.zoom);
    if (step.hasDolly) Dolly(camera, step.dolly);
}

// FitCamera keeps the view direction and angle it finds, so it has to follow ResetCamera;
// ApplyCameraState comes last so that it works on the fitted camera.
void ResetToFittedCamera(shell::CZq2Doc& document, const double bounds[6]) {
    document.m_cameraIsDefault = true;
    document.ResetCamera();
    FitCamera(document.m_camera, bounds);
    document.ApplyCameraState();
}

// --- printing -----------------------------------------------------------------

PrintRect PrintViewRect(int px, int py, int W, int H, int w, int h, bool legendVisible) {
    PrintRect r;
    if (px <= 0 || py <= 0 || w <= 0 || h <= 0 || W <= 0 || H <= 0) return r;
    const int s = std::max(1, px / 100);
    const int margin = px * 3 / 2;
    if (legendVisible) {
        W -= margin;
        r.x = margin;
    }
    if (W <= 0) return r;
    // The products exceed 32 bits at ordinary sizes: 6400 * 800 * 600 is already over three
    // thousand million.
    const long long ww = W, hh = H;
    // The width limits the picture here, the height below. With px = py = 600, W 4800, H 6400, a
    // view of 800 x 600 and a legend, W shrinks to 3900 and the height is 2925; s is 6, so it
    // renders at 650 x 487.
    if (hh * w * px >= ww * h * py) {  // H x w / py >= W x h / px
        r.width = W;
        r.height = static_cast<int>(ww * py * h / (static_cast<long long>(px) * w));
    } else {
        r.height = H;
        r.width = static_cast<int>(hh * px * w / (static_cast<long long>(py) * h));
    }
    r.renderWidth = r.width / s;
    r.renderHeight = r.height / s;
    return r;
}

// Rounds each ratio up and limits the result to 1..4: rendering 2000 x 1000 from an 800 x 600 view
// needs 3 and 2, so 3.
int PrintRenderScale(int renderWidth, int renderHeight, int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    const int sx = (renderWidth + w - 1) / w, sy = (renderHeight + h - 1) / h;
    return std::min(4, std::max({1, sx, sy}));
}

// --- snapshots ----------------------------------------------------------------

namespace {
std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

// A dot counts as an extension only within the file name: "/a.b/plan" keeps its whole path, and
// "/a.b/plan.x" gives "/a.b/plan - 3d-1.jpg". The first name not in use wins; without an exists
// function that is number 1, and after 10000 taken names the last one is returned.
std::string SnapshotName(const std::string& projectPath, const std::function<bool(const std::string&)>& exists) {
    const std::size_t dot = projectPath.find_last_of('.');
    const std::string stem =
        dot != std::string::npos && dot >= NameStart(projectPath) ? projectPath.substr(0, dot) : projectPath;
    std::string name;
    for (long k = 1; k <= 10000; ++k) {
        name = stem + " - 3d-" + std::to_string(k) + ".jpg";
        if (!exists || !exists(name)) return name;
    }
    return name;
}

std::string BitmapName(const std::string& projectPath) { return projectPath.substr(0, NameStart(projectPath)) + "out.bmp"; }

}  // namespace view3d
