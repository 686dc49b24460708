// The arithmetic and bookkeeping of the 3-D building view, kept free of any
// rendering so it can be checked by hand: a geometry record turned into the
// points, polygons and outline of one piece; the four menu items of a
// component kind; the camera moves (azimuth, elevation, dolly, zoom) and the
// side lights on the document's plain camera; the drag steps; the printed
// picture's rectangle; the snapshot file names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/zq2_doc.h"
#include "util/menu_item.h"

namespace view3d {

using Point3 = std::array<double, 3>;

// --- pieces -------------------------------------------------------------------

// The vertices of a geometry record (a count n, then n x, y, z floats stored
// as their bits); every coordinate whose size is below 0.01 becomes 0. A
// count below 1 gives no vertex.
std::vector<Point3> RecordVertices(const std::int32_t* record);

// A geometry record of those vertices (the form RecordVertices reads).
std::vector<std::int32_t> MakeRecord(const std::vector<Point3>& vertices);

// The unit normal of a polygon (Newell's sum over its edges); (0, 0, 0) for
// a polygon without area.
Point3 PolygonNormal(const std::vector<Point3>& points);

// The points and cells of one piece.
struct PieceGeometry {
    std::vector<Point3> points;
    std::vector<std::vector<int>> polygons;  // one, or two for a two-sided piece
    std::vector<int> outline;                // n + 1 ids, closed on the first
};

// Builds a piece from its record, geometry kind and drawing flags
// (document/command_geometry.h): windows and doors (kinds 12, 13) marked
// lifted, and every two-sided piece, move 0.01 along the normal; a
// two-sided piece adds a second polygon 0.02 behind the first.
PieceGeometry BuildPolygon(const std::int32_t* record, int kind, unsigned flags);

// The pieces of one object highlighted with a component's primary piece:
// its other pieces with that reference that are not primary (a window's
// in-plane copy; the recess quadrilaterals are another kind's object and
// never follow).
std::vector<int> LinkedPieces(const std::vector<std::int32_t>& references, const std::vector<unsigned>& flags,
                              std::int32_t reference);

// A polygon of more than four vertices is cut into triangles before it is
// filled (n - 2 of them); a triangle or quadrilateral is filled as it is.
bool FillNeedsTriangles(int vertices);
int FillTriangleCount(int vertices);

// The four menu items of a component kind: "Properties..." (grayed without
// a dialog or without the large-screen layout), a separator, "Select" and
// "Help" (grayed without a help topic).
std::vector<util::CMenuItem> BuildMenuItems(bool largeScreen, int dialogId, int helpId);

// What a properties item does for a dialog tab: a negative tab is a
// non-tabbed dialog, which is not opened; its notice is answered instead.
const char* NonTabbedDialogNotice();

// --- context menu -------------------------------------------------------------

// Picked pieces listed in a menu: the piece's 1-based position sits in the
// hundreds of the command id, so at most nine can be told apart; a tenth
// would decode as group 1 (Reset Camera).
constexpr int kMaxPickedInMenu = 9;
int PickedMenuCount(int picked);
constexpr int kResetCameraId = 1001;

struct MenuChoice {
    int group = 0, object = 0, entry = 0;
};
MenuChoice DecodeMenuId(int id);

// --- camera -------------------------------------------------------------------

// Turns point about the axis through center by degrees (right-handed).
Point3 RotateAbout(const Point3& point, const Point3& center, const Point3& axis, double degrees);
// The camera's right axis: direction of projection x view-up, of length 1.
Point3 CameraRight(const shell::DocCamera& camera);
// The camera moves of the view, as a render camera makes them: azimuth turns
// the position about the view-up through the focal point, elevation about
// the left axis (so a positive angle raises the camera; the view-up is left
// as it is), dolly divides the distance to the focal point by the
// factor, zoom divides the view angle (or the parallel scale) by it. A
// factor of 0 or less changes nothing.
void Azimuth(shell::DocCamera& camera, double degrees);
void Elevation(shell::DocCamera& camera, double degrees);
void Dolly(shell::DocCamera& camera, double factor);
void Zoom(shell::DocCamera& camera, double factor);
// Fits the camera to scene bounds (xmin, xmax, ymin, ymax, zmin, zmax): the
// focal point at their centre, the camera backed off along its view-plane
// normal so the bounding sphere fills the view angle.
void FitCamera(shell::DocCamera& camera, const double bounds[6]);

// The side light positions: top at -90 and bottom at +90 degrees about the
// right axis, right at +90 and left at -90 about the view-up, each turned
// from the camera position about the focal point.
struct SideLights {
    Point3 top, bottom, left, right;
};
SideLights PlaceSideLights(const shell::DocCamera& camera);

// Where the ray from origin along direction first meets the polygon: the
// ray parameter t (the hit is origin + t x direction), below 0 for a miss
// (the ray parallel to the plane, behind the origin, or outside the polygon).
double RayPolygonHit(const Point3& origin, const Point3& direction, const std::vector<Point3>& polygon);

// --- drags --------------------------------------------------------------------

// A pointer move is processed whenever its position differs from the last.
bool MovePasses(int lastX, int lastY, int x, int y);
// Ctrl+left: elevation by y - last y, azimuth by last x - x (degrees).
struct TurnStep {
    double azimuth = 0, elevation = 0;
};
TurnStep RotateStep(int lastX, int lastY, int x, int y);
// Ctrl+right: zoom by last x / x, dolly by y / last y; a pointer coordinate
// of 0 under the division skips that step (has = false) instead of making
// the factor infinite.
struct ZoomStepResult {
    bool hasZoom = false, hasDolly = false;
    double zoom = 1, dolly = 1;
};
ZoomStepResult ZoomStep(int lastX, int lastY, int x, int y);

// A drag step applied to the camera: elevation, then azimuth; zoom, then
// dolly, each only when the step has it.
void ApplyTurn(shell::DocCamera& camera, const TurnStep& step);
void ApplyZoom(shell::DocCamera& camera, const ZoomStepResult& step);

// "Reset Camera": the stored camera is no longer used (until the next drag
// stores one), the document's camera is reset, fitted to the scene bounds
// and applied (which now keeps the fitted camera and aims the lights).
void ResetToFittedCamera(shell::CZq2Doc& document, const double bounds[6]);

// --- printing -----------------------------------------------------------------

// The printed picture: printer pixels per inch px, py; printable size W, H
// in pixels; render window size w, h. With the legend bar the picture
// starts 1.5 inch from the left and the width shrinks by that margin;
// without it the picture starts at the left edge. The scene is rendered at
// the picture's size / s (s = px / 100, at least 1) and drawn stretched.
struct PrintRect {
    int x = 0, y = 0, width = 0, height = 0;
    int renderWidth = 0, renderHeight = 0;
};
PrintRect PrintViewRect(int px, int py, int W, int H, int w, int h, bool legendVisible);
// The whole magnification at which a w x h render window is drawn in
// memory so the picture holds at least renderWidth x renderHeight pixels
// (1 when the window is large enough; at most 4, which bounds the memory a
// print takes).
int PrintRenderScale(int renderWidth, int renderHeight, int w, int h);

// --- snapshots ----------------------------------------------------------------

// "<project path up to its last '.'> - 3d-<k>.jpg" with the first k of
// 1..10000 whose file does not exist (10000 when all do). Only a dot of the
// file name counts; a name without one keeps the whole path.
std::string SnapshotName(const std::string& projectPath, const std::function<bool(const std::string&)>& exists);
// "out.bmp" in the project's folder.
std::string BitmapName(const std::string& projectPath);

}  // namespace view3d
