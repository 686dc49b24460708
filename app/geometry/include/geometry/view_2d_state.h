// The 2-D geometry view's arithmetic, free of windows: the view state each
// view owns and the four conversions between plan units and window pixels,
// the floor plan's fit, the shape face's fit, grid and zoom, the command
// states, the arrow head and the tick difference.
//
// Every view owns its ViewState. The conversions (and the drawing's
// callbacks, which are these functions) read the state made current by the
// handler running now: each handler of a view (paint, mouse, key, timer,
// command, message) opens a ViewStateScope over its own state first, so two
// views of different scales and origins never convert with each other's.
#pragma once

#include <cstdint>
#include <vector>

namespace view2d {

struct ViewState {
    float originX = 0, originY = 0;  // plan point of the window's bottom-left pixel
    int clientBottom = 0;             // window height - 1
    float scale = 1.0f;               // pixels per plan unit
    int shapeMode = 0;                // the main frame's view shows the shape face
    int printPreview = 0;             // set when a print preview starts
};

// The state the conversions read (a default one when no handler runs).
ViewState& CurrentViewState();

// Makes a view's state the current one for the scope of a handler; the one
// current before is current again afterwards (handlers nest).
class ViewStateScope {
public:
    explicit ViewStateScope(ViewState& state);
    ~ViewStateScope();
    ViewStateScope(const ViewStateScope&) = delete;
    ViewStateScope& operator=(const ViewStateScope&) = delete;

private:
    ViewState* m_previous;
};

// trunc rounds toward zero.
int DiagXToWnd(float x);
int DiagYToWnd(float y);
float WndXToDiag(int px);
float WndYToDiag(int py);

// The floor plan's fit of a floor's bounds into a W x H window: units per
// pixel, the widened bounds and the scale (pixels per foot, 0 for t = 0).
struct FloorFit {
    double t = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    double scale = 0;
};
FloorFit FitFloor(double minX, double maxX, double minY, double maxY, int W, int H);

// The grid resolution a candidate resolution rounds to: trunc(u + 0.5)
// between 1 and 10, else u scaled by powers of ten into [1, 10] first.
double RoundGridResolution(double u);

// The shape face's fit of the extents into a window of W x H pixels (W the
// client width, H the client bottom). keptResolution > 0 keeps that
// resolution. The lower-left corner lies k cells below the minimum on the
// governing axis (also when k is 0: the footprint stays in the window).
struct ShapeFit {
    bool fitted = false;  // false: no extent (nothing to do)
    double resolution = 2.0;
    double lowerLeftX = -4, lowerLeftY = -4, width = 160;
    bool xGoverns = true;
    int pixelsPerCell = 0, k = 0;
};
ShapeFit FitShape(double minX, double maxX, double minY, double maxY, int W, int H, double keptResolution);

// The grid settings of a view width in plan units on a window w pixels wide.
struct GridSettings {
    double scale = 0, unitsPerPixel = 0, width = 0;
    int gridStep = 0;  // pixels between grid points; no grid drawn at 2 or less
};
GridSettings ComputeGridSettings(double width, double resolution, int windowWidth);

// The zoom factor of a drag step (last y / current y, current 0 taken as 1).
double DragZoomFactor(int lastY, int currentY);

// The two strokes' end points of an arrow head at (x, y), rounding half
// away from zero.
struct ArrowHead {
    int x1, y1, x2, y2;
};
ArrowHead ArrowHeadEnds(int x, int y, double length, double angle);

// Milliseconds between two readings of a 32-bit millisecond counter, one
// wrap taken into account: (now - earlier) modulo 2^32.
std::uint32_t ElapsedTicks(std::uint32_t earlier, std::uint32_t now);
// A 32-bit millisecond reading of the steady clock.
std::uint32_t TickCount();

// The view's commands and what their states depend on.
enum Command2D {
    kShapeMode = 32897,
    kFloorPlanMode = 32898,
    kSelectMode = 32899,
    kZoomMode = 32900,
    kPanMode = 32901,
    kCadOnly = 32902,
    kOpenCad = 32903,
    kCadProperties = 32906,
    kCadLayers = 32907,
    kViewProperties = 32908,
    kDeleteVertex = 32909,
    kUndo = 32910,
    kRedo = 32911,
    kAddVertex = 32921,
    kDone = 32922,
    kEdit = 32926,
    kNavigationBar = 32796,
    kEditingBar = 32797,
    kVertexListBar = 32798,
    kAddVertexBar = 32799,
};
struct CommandContext {
    bool shapeMode = false;
    bool hasEditPolygon = false;
    bool activeHasShape = false;  // the active component's command is SPACE, POLYGON or FLOOR
    bool drawingBound = false;
    int drawingLayers = 0;
    bool vertexSelected = false;
    bool canUndo = false, canRedo = false;
    bool addTextsFilled = false;
    int vertexCount = 0;
    bool viewPropertiesDialog = false;  // the view properties dialog exists
    bool editing = false;               // a shape is being edited
    bool barExists[4] = {false, false, false, false};  // 32796-32799
};
bool CommandEnabled(int id, const CommandContext& c);
// The command's prompt (its status tip), empty for none.
const char* CommandPrompt(int id);

// The toolbar resources of the editing bars, their buttons in order (0 a
// separator): 499 the polygon editing bar (delete, undo, redo, the mouse
// modes, the blank 32931 and "Done"), 505 the add-vertex bar (the labels and
// edits 32917-32920 placed over their buttons, the blank, "Add"). Any other
// id gives an empty list.
const std::vector<int>& EditingToolbarButtons(int resource);
// The picture of a button of those bars in strip 562, -1 for none.
int EditingToolbarPicture(int id);

}  // namespace view2d
