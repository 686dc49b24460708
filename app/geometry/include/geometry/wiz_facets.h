// The wizard building's exterior facets and their openings, per storey level
// (0 ground, 1 middle storeys, 2 top storey): built from the conversion
// library's automatic placement over the footprint's zoning, overlaid with
// the user's customised facets of the wizard data (ShellWiz GroundExtFacets,
// MidAboveExtFacets, TopAboveExtFacets referring to FacetWiz objects with
// WinWiz and DoorWiz children), and written back. Also the plain geometry
// the footprint control, the plan placement and the elevation view share.
// Lengths are feet; frame widths as entered (inches).
#pragma once

#include <QColor>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

namespace view2d {

// One window, glass door or opaque door of a facet.
struct stExteriorDoorWindow {
    float position = 0;  // left edge from the facet's start, along the facet
    float sill = 0;
    float height = 3.0f;
    float width = 4.0f;
    float frameWidth = 0;
    int opaque = 0;
    int door = 0;
    int glassTypeIndex = -1;
    int doorTypeIndex = -1;
    int typeListIndex = 0;
    int selected = 0;
    QColor normalColor = QColor(0, 0, 0);
    QColor selectedColor = QColor(0, 0, 0);

    void Init() { *this = stExteriorDoorWindow(); }
    // The kind's colours: window red, glass door (205, 150, 205), opaque
    // door (205, 129, 98), the same when selected.
    void SetKindColors();
    // From a window of the library's placement (its type as glass type).
    void InitFromWizardWindow(float x, float y, float w, float h, float frame, int type);
    // From a door of the library's placement: a glass kind gives a glass
    // door with the slot as glass type, else an opaque door with the slot as
    // door type.
    void InitFromWizardDoor(float x, float w, float h, float frame, int slot, int doorKind);
    // The active WinWiz (kind 0) or DoorWiz (kind 1) object; false when a
    // value cannot be read.
    bool ReadFromWizardData(int kind);
    // A child of the active FacetWiz object: "Door%d", "Window%d" or
    // "GlassDoor%d" from the counters (each incremented when created).
    // False when the object could not be created.
    bool WriteToWizardData(int* doorCounter, int* windowCounter) const;
};

// One exterior facet of one level.
struct stExteriorFacet {
    int parentZoneIndex = -1;
    int segmentNumber = -1;
    int wndStartX = 0, wndStartY = 0, wndEndX = 0, wndEndY = 0;
    float length = 0;
    int customised = 0;
    float startX = 0, endX = 0, startY = 0, endY = 0;
    float height = 0;
    int ownHeight = 0;
    std::vector<std::unique_ptr<stExteriorDoorWindow>> openings;

    // Plan length from start to end (the drawn length may be unset).
    float PlanLength() const;
    // True when two openings overlap in both directions: one's start lies
    // strictly inside the other's span, or both spans start together with
    // positive extents (touching spans do not overlap).
    bool OpeningsOverlap() const;
    // The active FacetWiz object's WinWiz and DoorWiz children replace the
    // openings; the facet is marked customised. False when some opening
    // could not be read (the others stay).
    bool ReadFromWizardData();
    // Zone and segment into the active FacetWiz object, then every opening
    // as its child. False when some child could not be created.
    bool WriteToWizardData() const;
};

using FacetLevel = std::vector<std::unique_ptr<stExteriorFacet>>;

// Two spans [a, a + wa] and [b, b + wb] overlap in the facets' sense.
bool SpansOverlap(float a, float wa, float b, float wb);

// The three levels of facets of the active ShellWiz object.
class CZqFacetLevels {
public:
    virtual ~CZqFacetLevels() = default;
    FacetLevel m_facets[3];

    void DeleteFacets();
    // Zoning, the library's facets, doors and windows, then the customised
    // facets. "Wizard Zoning Failed!" when the zoning fails (and go on with
    // what it gave). True when every customised facet was read.
    bool BuildFacets();
    bool ReadCustomFacets();
    // Replaces the active ShellWiz object's FacetWiz objects by the
    // customised facets of the three levels. False when an object could not
    // be created (then *failed, when given, names the first facet lost).
    bool WriteCustomFacets(std::string* failed = nullptr);
    stExteriorFacet* FindFacet(int level, int zone, int segment) const;
    stExteriorFacet* FindFacetByEndPoint(int level, int zone, float x, float y) const;
    int NumFacets(int level) const { return level >= 0 && level < 3 ? static_cast<int>(m_facets[level].size()) : 0; }
    stExteriorFacet* Facet(int level, int index) const {
        return index >= 0 && index < NumFacets(level) ? m_facets[level][static_cast<size_t>(index)].get() : nullptr;
    }
};

// --- plain geometry ------------------------------------------------------------------

// The footprint's extents for the control: vertex count, width, depth and
// the smallest x and y; valid false when nothing but the background draws.
struct FootprintExtents {
    bool valid = false;
    int vertices = 4;
    double width = 0, depth = 0, minX = 0, minY = 0;
};
FootprintExtents ComputeFootprintExtents(int code, const double X[3], const double Y[3], int numVertices,
                                         const std::vector<double>& vx, const std::vector<double>& vy);
// The highlight pen's width by vertex count: 5 below 9, 4 below 17, else 3.
int HighlightPenWidth(int vertices);
// Storeys from FlrsAboveGrade: 2 -> 2, 1 -> 1, below 1 -> 0, else 3.
int StoreysFromFloors(float floorsAboveGrade);

// The smaller of the end-point distances and, when the foot of the
// perpendicular lies on the segment, the distance to it.
double PointToSegmentDistance(double px, double py, double x1, double y1, double x2, double y2);
// Subtracts 360 above 359.999; 0 within 0.001 of 0.
double NormalizeAngle(double degrees);
// atan2(d - b, c - a) in degrees plus 180, normalised.
double FacetAngleDegrees(double a, double b, double c, double d);

// A pixel coordinate truncated from a value, kept within +-1e9 (a stored
// coordinate far outside the drawing must not overflow the conversion).
int PixelOf(double v);

// An opening's rectangle in the elevation (pixels): edges rounded from the
// scaled position, span, sill and head against the wall's lower-left corner.
QRect ElevationRect(float scale, float position, float sill, float width, float height, int originX, int originY);

// The elevation's scale and origin for a client size, a wall height c and
// facet length L in a fit mode (0 window, 1 width, 2 height).
struct ElevationFit {
    float scale = 1.0f;
    int originX = 10, originY = 0;
    int contentWidth = 0, contentHeight = 0;
};
ElevationFit FitElevation(int fitMode, int clientWidth, int clientHeight, float wallHeight, float length);

// The hover zone of a point against a selected opening's box, 4-pixel border:
// 0 inside, 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right,
// 6 bottom, 7 bottom-left, 8 left.
int HoverZone(const QRect& box, int x, int y);

// One drag step of an opening in the elevation: dx, dy in feet (dy upwards)
// clamped to the wall (length L, height c) with the 0.25 ft minimum, and
// applied by zone. Returns which directions were clamped.
struct DragClamp {
    bool x = false, y = false;
    float dx = 0, dy = 0;
};
DragClamp DragOpening(stExteriorDoorWindow& o, int zone, float dx, float dy, float L, float c);

// The placement start of a tool width on a facet of length L for a pointer
// at distance d from the facet's start, kept on the facet: [0, L - width].
float PlacementStart(float d, float width, float L);
// Whether the opening being dragged shows: centred at d, it lies wholly on
// the facet (d >= width / 2 and d + width / 2 <= L).
bool PendingShown(double d, double width, double L);

}  // namespace view2d
