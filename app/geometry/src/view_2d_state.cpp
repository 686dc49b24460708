// The 2-D geometry view's arithmetic (see the header).
#include "geometry/view_2d_state.h"

#include <chrono>
#include <cmath>

namespace view2d {

namespace {
// A function-local static, built on first use. It stands in when no ViewStateScope is live on the
// calling thread, so the conversions below need no null check. It is one object for the whole
// program, and anything written to it stays.
ViewState& IdleState() {
    static ViewState state;
    return state;
}
// Handlers run on the GUI thread; the pointer is that thread's.
thread_local ViewState* g_current = nullptr;

// The value must fit an int, because converting NaN or a larger number is undefined.
int Trunc(double v) { return static_cast<int>(v); }  // toward zero
}  // namespace

ViewState& CurrentViewState() { return g_current ? *g_current : IdleState(); }

// Keeps the address, not a copy, so the state must outlive the scope. The saved pointer lets
// scopes nest: an inner one hides the outer until it ends.
ViewStateScope::ViewStateScope(ViewState& state) : m_previous(g_current) { g_current = &state; }
// Scopes must end in reverse order of creation and on the thread that made them, or an older
// pointer would be put back.
ViewStateScope::~ViewStateScope() { g_current = m_previous; }

int DiagXToWnd(float x) {
    const ViewState& s = CurrentViewState();
    return Trunc((x - s.originX) * s.scale + 0.5f);
}
// Window rows count downward while y grows upward, hence the subtraction from clientBottom. With
// clientBottom 400, originY 0 and scale 4, y 25 lands on row 300.
int DiagYToWnd(float y) {
    const ViewState& s = CurrentViewState();
    return s.clientBottom - Trunc((y - s.originY) * s.scale + 0.5f);
}
// Gives the left edge of the pixel, and scale must not be 0. With originX 10 and scale 4, pixel 10
// gives 9.5 / 4 + 10 = 12.375, which DiagXToWnd maps back to 10.
float WndXToDiag(int px) {
    const ViewState& s = CurrentViewState();
    return (static_cast<float>(px) - 0.5f) / s.scale + s.originX;
}
float WndYToDiag(int py) {
    const ViewState& s = CurrentViewState();
    return (static_cast<float>(s.clientBottom) + 0.5f - static_cast<float>(py)) / s.scale + s.originY;
}

// Fits the extent into 90% of the window and widens the limits to cover the rest. The axis needing
// more units per pixel sets t. An extent of 90 by 45 in a 100 by 100 window has tx 1 and ty 0.5,
// so t is 1, x becomes -5 to 95 and y -27 to 72.
FloorFit FitFloor(double minX, double maxX, double minY, double maxY, int W, int H) {
    FloorFit f;
    f.minX = minX, f.maxX = maxX, f.minY = minY, f.maxY = maxY;
    const double dx = maxX - minX, dy = maxY - minY;
    const double w9 = 0.9 * W, h9 = 0.9 * H;
    // A window side of zero or less yields 0 instead of a division by zero.
    const double tx = w9 > 0 ? dx / w9 : 0, ty = h9 > 0 ? dy / h9 : 0;
    if (tx > ty) {
        f.t = tx;
        const int h = dx != 0 ? Trunc(w9 * dy / dx) : 0;
        // Both margins are cut to whole diagram units before they are applied. In the 90 by 45
        // case wy is 1 * (100 - 45) * 0.5 = 27.5, cut to 27.
        const int wy = Trunc(f.t * (H - h) * 0.5), wx = Trunc(f.t * W * 0.05);
        f.minY -= wy, f.maxY += wy, f.minX -= wx, f.maxX += wx;
    } else {
        // Equal ratios also come here. When both are 0, t stays 0 and scale keeps its default.
        f.t = ty;
        const int w = dy != 0 ? Trunc(h9 * dx / dy) : 0;
        const int wx = Trunc(f.t * (W - w) * 0.5), wy = Trunc(f.t * H * 0.05);
        f.minX -= wx, f.maxX += wx, f.minY -= wy, f.maxY += wy;
    }
    // 1 / t, taken from the same quotient the other way up (no second rounding).
    if (f.t != 0) f.scale = tx > ty ? w9 / dx : h9 / dy;
    return f;
}

// Rounds to one significant digit by moving the value into 1 to 10 and counting the powers of ten
// in n. 270 becomes 2.7 with n 2 and returns 300; 0.034 becomes 3.4 with n -2 and returns 0.03.
double RoundGridResolution(double u) {
    // Written as a negated test so that NaN is caught too. Infinity must also leave here, since
    // the scaling loop would not end on it.
    if (!(u > 0) || !std::isfinite(u)) return 0;
    if (u >= 1 && u <= 10) return Trunc(u + 0.5);
    int n = 0;
    while (u > 10) u *= 0.1, ++n;
    while (u < 1) u *= 10, --n;
    return std::pow(10.0, n) * Trunc(u + 0.5);
}

// Chooses a grid resolution and a whole number of pixels per cell, then centres the shape by whole
// cells. An extent of 100 by 50 from 0,0 in a 700 by 700 window gives resolution 1, 6 pixels per
// cell, k 8 and k2 33, so the lower left is -8,-33 and the width 700 / 6, about 116.7.
ShapeFit FitShape(double minX, double maxX, double minY, double maxY, int W, int H, double keptResolution) {
    ShapeFit f;
    if (minX > maxX || minY > maxY) return f;  // no extent found
    f.fitted = true;
    if (keptResolution > 0) f.resolution = keptResolution;
    const double dx = maxX - minX, dy = maxY - minY;
    if (dx == 0 && dy == 0) return f;
    // The dx test comes first because it guards the division. x governs when the window is at
    // least as tall in proportion as the shape.
    f.xGoverns = dx != 0 && (W == 0 || static_cast<double>(H) / W >= dy / dx);
    const double l = f.xGoverns ? dx : dy, l2 = f.xGoverns ? dy : dx;
    const int m = f.xGoverns ? W : H, m2 = f.xGoverns ? H : W;
    // Aims at one cell per seven pixels across the extent plus 10%.
    const double u = m != 0 ? 1.1 * l / (m / 7.0) : 0;
    double r = keptResolution > 0 ? keptResolution : RoundGridResolution(u);
    // RoundGridResolution returns 0 for an unusable u, such as the one from a window side of 0.
    // The struct's own default then keeps r usable as a divisor.
    if (!(r > 0)) r = f.resolution;
    f.resolution = r;
    const double cells = 1.1 * l / r;
    // Cutting down, not rounding, keeps the enlarged extent inside the window. B is 0 when there
    // are more cells than pixels, hence the tests on B below.
    const int B = cells > 0 ? Trunc(m / cells) : 0;
    const double E = B != 0 ? (m - (l / r) * B) / B : 0;
    f.pixelsPerCell = B;
    f.k = Trunc(E * 0.5 + 0.5);
    const double spare = B != 0 ? (m2 - (l2 / r) * B) / B : 0;
    const int k2 = Trunc(spare * 0.5 + 0.5);
    if (f.xGoverns) {
        f.lowerLeftX = minX - r * f.k;
        if (B != 0) f.width = r * m / B;
        f.lowerLeftY = minY - r * k2;
    } else {
        f.lowerLeftY = minY - r * f.k;
        f.lowerLeftX = minX - r * k2;
        // The width is measured along W even though the height governs here.
        f.width = B != 0 ? r * W / B : 0;
    }
    return f;
}

// Widens the shown width until a grid step is a whole number of pixels. Width 100, resolution 1
// and a 750 pixel window give scale 7.5, cut to a step of 7; the width becomes about 107.1 and the
// scale 7.
GridSettings ComputeGridSettings(double width, double resolution, int windowWidth) {
    GridSettings g;
    g.width = width;
    if (!(width > 0) || windowWidth == 0) return g;
    g.scale = windowWidth / width;
    g.gridStep = Trunc(g.scale * resolution);
    if (g.gridStep > 0) g.width = static_cast<double>(windowWidth) / g.gridStep * resolution;
    g.unitsPerPixel = g.width / windowWidth;
    g.scale = g.width != 0 ? windowWidth / g.width : 0;
    return g;
}

// Moving up gives a factor above 1: from 200 to 100 is 2. A current position of 0 is taken as 1 to
// avoid dividing by zero.
double DragZoomFactor(int lastY, int currentY) { return static_cast<double>(lastY) / (currentY == 0 ? 1 : currentY); }

// Turns the two strokes about 30 degrees to either side of angle. At 0,0 with length 10 and angle
// 0 the ends are 5,9 and -5,9.
ArrowHead ArrowHeadEnds(int x, int y, double length, double angle) {
    constexpr double kHalfAngle = 0.5235986666666667;
    const double a = angle - kHalfAngle, b = angle + kHalfAngle;
    return {x + static_cast<int>(std::lround(-length * std::sin(a))), y + static_cast<int>(std::lround(length * std::cos(a))),
            x + static_cast<int>(std::lround(-length * std::sin(b))), y + static_cast<int>(std::lround(length * std::cos(b)))};
}

// Unsigned subtraction stays right across one wrap of the counter: from 0xFFFFFFF0 to 0x10 is 32.
std::uint32_t ElapsedTicks(std::uint32_t earlier, std::uint32_t now) { return now - earlier; }

std::uint32_t TickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits, so the count wraps after about 49.7 days. Compare two readings
    // through ElapsedTicks, not with less-than.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

// Ids without a case are enabled, so a new command that depends on state needs its own case.
bool CommandEnabled(int id, const CommandContext& c) {
    switch (id) {
    case kEdit:
        return c.hasEditPolygon && c.shapeMode && c.activeHasShape;
    case kCadOnly:
    case kCadProperties:
    case kCadLayers:
        return c.shapeMode && c.drawingBound && c.drawingLayers >= 1;
    case kOpenCad:
        return !(c.drawingBound && c.drawingLayers >= 1) && c.shapeMode;
    case kDeleteVertex:
        return c.vertexSelected;
    case kUndo:
        return c.canUndo;
    case kRedo:
        return c.canRedo;
    case kAddVertex:
        return c.addTextsFilled && c.vertexCount < 120;
    case kViewProperties:
        return c.viewPropertiesDialog;
    case kDone:
        return c.editing;
    case kNavigationBar:
    case kEditingBar:
    case kVertexListBar:
    case kAddVertexBar:
        // Relies on the four bar ids being consecutive from kNavigationBar and on barExists
        // following the same order.
        return c.barExists[id - kNavigationBar];
    default:
        return true;
    }
}

const char* CommandPrompt(int id) {
    switch (id) {
    case kShapeMode: return "Switch into Shape view mode";
    case kFloorPlanMode: return "Switch into the standard 2-D floor plan view mode";
    case kSelectMode: return "Shape segment/vertex selection mode";
    case kZoomMode: return "Zoom in/out by clicking the left mouse button and dragging the mouse up and down";
    case kPanMode: return "Pan the diagram by clicking the left mouse button and dragging the mouse";
    case kCadOnly: return "Perform zoom and pan operations on the CAD drawing only";
    case kOpenCad: return "Open a CAD drawing file";
    case kCadProperties: return "View the properties which describe the CAD drawing units";
    case kCadLayers: return "View and/or toggle the CAD drawing layers";
    case kDeleteVertex: return "Delete currently selected vertex";
    case kUndo: return "Undoes the last action";
    case kRedo: return "Redoes the previously undone action";
    case kAddVertex: return "Add new vertex based on entered Angle and Distance";
    case kDone: return "Leave edit/create mode";
    case kEdit: return "Edit an existing shape";
    default: return "";
    }
}

// The references point to statics, so callers may keep them. An unknown resource gets the empty
// list.
const std::vector<int>& EditingToolbarButtons(int resource) {
    static const std::vector<int> k499 = {kDeleteVertex, 0, kUndo, kRedo, 0, kSelectMode, kZoomMode, kPanMode, 0,
                                          32931, kDone};
    static const std::vector<int> k505 = {32917, 32918, 32919, 32920, 32931, kAddVertex};
    static const std::vector<int> none;
    return resource == 499 ? k499 : resource == 505 ? k505 : none;
}

int EditingToolbarPicture(int id) {
    switch (id) {
        case kSelectMode: return 0;
        case kZoomMode: return 1;
        case kPanMode: return 2;
        case kDeleteVertex: return 7;
        case kUndo: return 8;
        case kRedo: return 9;
        case kDone: return 12;
        case kAddVertex: return 14;
        default: return -1;
    }
}

}  // namespace view2d
