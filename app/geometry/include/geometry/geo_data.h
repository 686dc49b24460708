// The plan's drawable objects: one per FLOOR, SPACE, EXTERIOR-WALL,
// INTERIOR-WALL, WINDOW and DOOR component, each holding the outline the
// data model's geometry record gives it (building plan coordinates, ft), its
// colours, bounds, hit polygon and context menu. A floor owns its spaces, a
// space its walls, a wall its windows and doors; the document owns the
// floors.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPolygon>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/menu_item.h"

class QMenu;
class QObject;
class QPainter;

namespace shell {

struct Zq2DPoint {
    float x = 0, y = 0;
};

// How the view maps plan feet to its pixels, and what it shows: origin x0,
// the plan's minimum and maximum y, pixels per foot, the two font ratios
// (character width / design width, text height / 16), the space-type mask
// (bits 1 conditioned, 2 unconditioned, 4 plenum) and the background
// (Background3D: 1 black).
struct PlanTransform {
    double x0 = 0, y0 = 0, y1 = 0, scale = 1;
    double rx = 1, ry = 1;
    unsigned spaceMask = 7;
    int background = 0;
    // Doors and windows round, spaces and floors truncate.
    QPoint Rounded(double x, double y) const;
    QPoint Truncated(double x, double y) const;
};

// The drawing rules, as plain numbers.
int OpeningPenWidth(double rx, double ry, bool selected);             // doors and windows
double WallHalfThickness(bool interior, double rx, double ry, bool selected);
// The hit polygon around a segment p1-p2 (screen pixels, y down) at half
// width d: four corners, closed.
QPolygon SegmentHitPolygon(QPointF p1, QPointF p2, double d);
double OpeningHitHalfWidth(double rx, double ry);  // sqrt(4 rx 4 ry 2)
double WallHitHalfWidth(double rx, double ry);     // sqrt(5 rx 5 ry 2)

// What the objects ask of the program; tests replace them. Unset ones do
// nothing (and answer 0).
struct GeoServices {
    std::function<int(int command, int* tab)> propertiesDialog;  // dialog id, 0 none
    std::function<int(int command)> helpId;
    std::function<bool()> largeScreen;
    std::function<void(unsigned helpId)> showHelp;
    // The tabbed properties dialog of the command (dialog id, tab).
    std::function<void(int dialog, int tab, int command, QObject* window)> showTabDialog;
    std::function<void(QObject* window)> setDocumentModified;
    std::function<bool()> enableDaylightDefaulting;  // [preferences] EnableDaylightDefaulting
    std::function<bool()> wizardDataEditMode;        // interface mode enforced and InterfaceMode 0
};
GeoServices& GeometryServices();

class C2DGeoData {
public:
    C2DGeoData() = default;
    virtual ~C2DGeoData() = default;
    C2DGeoData(const C2DGeoData&) = delete;
    C2DGeoData& operator=(const C2DGeoData&) = delete;

    int kind = 0;        // geometry kind of its record
    int reference = 0;   // the component's data-model reference
    bool selected = false;
    C2DGeoData* parent = nullptr;  // the space of a wall, window or door
    QColor selectedColour, normalColour;
    int command = -1;
    std::string name;
    bool twoPoint = false;
    std::vector<Zq2DPoint> outline;
    QPolygon hitRegion;
    // maximum y, maximum x, minimum y, minimum x
    int bounds[4] = {-999999, -999999, 999999, 999999};
    std::vector<util::CMenuItem> menu;
    int dialogId = 0, dialogTab = -1;
    unsigned helpId = 0;
    std::vector<std::unique_ptr<C2DGeoData>> children;  // spaces of a floor, walls of a space
    std::vector<std::unique_ptr<C2DGeoData>> doors, windows;  // of a wall

    void Deselect();
    int MakeActive(QObject* window, int code);
    virtual int DoMenuAction(int item, QObject* window);
    virtual void DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool withChildren);
    bool Hit(QPoint p) const { return !hitRegion.isEmpty() && hitRegion.containsPoint(p, Qt::WindingFill); }
    // Appends a sub-menu named after the object with its items (ids
    // n x 1000 + item, the object's type bitmap as icon).
    void AppendPopupMenu(QMenu& menu, int n) const;
    void ExtendBounds(const C2DGeoData& other);
    bool BoundsSet() const;

protected:
    // Common construction: the name, the menu, the outline of the record.
    void Construct(const std::int32_t* record, int reference, int command);
    void RefreshMenu();
};

class C2DDoorGeoData : public C2DGeoData {
public:
    C2DDoorGeoData(const std::int32_t* record, int reference, C2DGeoData* space);
};
class C2DWindowGeoData : public C2DGeoData {
public:
    C2DWindowGeoData(const std::int32_t* record, int reference, C2DGeoData* space);
};
class C2DWallGeoData : public C2DGeoData {
public:
    C2DWallGeoData(const std::int32_t* record, int reference, int wallCommand, C2DGeoData* space);
    int wallKind = 0;  // 0 EXTERIOR-WALL, 1 INTERIOR-WALL, 2 other
    void DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool withChildren) override;
};
class C2DSpaceGeoData : public C2DGeoData {
public:
    C2DSpaceGeoData(const std::int32_t* record, int reference, int background = 0);
    int referencePoints = 0;
    float point[2][3] = {{0, 0, 0}, {0, 0, 0}};  // x, y, direction (radians)
    QColor pointSelected, pointNormal;
    int typeBit = 1;
    std::vector<float> daylitX, daylitY;
    std::vector<int> daylitKinds;
    int DoMenuAction(int item, QObject* window) override;
    void DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool withChildren) override;
    // The reference points from the data model (items 8 and 9).
    void ReadReferencePoints();
    // Fills the space's daylighting (method 0, 1: the engine support's
    // defaults, 1 on success after its message "Daylighting area = %g";
    // 2 side, 3 top, 4 both: measure-analysis daylighting with the lighting
    // controls given, 1 on success without a message, a space without
    // windows of the kind included). 0 after the message saying why.
    int DefaultDaylighting(QObject* window, int method, float& area, int controlType, float steps, float setPoint,
                           float minPowerFraction, float minLightFraction);
};
class C2DFloorGeoData : public C2DGeoData {
public:
    C2DFloorGeoData() = default;
    C2DFloorGeoData(const std::int32_t* record, int reference, int background = 0);
    void DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool withChildren) override;
};

// A geometry record the objects take: 1 to 1,000 vertices, every coordinate
// a finite number.
bool UsableGeometryRecord(const std::int32_t* record);

// The floors of the current data model, each with its spaces, walls,
// windows and doors (records that are not usable are skipped).
std::vector<std::unique_ptr<C2DFloorGeoData>> BuildFloorObjects(int background = 0);

// The component-type menu bitmap number of a command (0 none).
int ComponentTypeBitmapId(int command);
// The fill pattern of a floor or a space (selected, type bit) and of a
// daylit area, on the background (1 black): bitmap numbers.
int FillPatternId(bool floor, bool selected, int typeBit, int background);
int DaylitPatternId(bool selected, int background);
// Loads the plan's bitmaps (397-405, 409-422, 655-662) from the program's
// images once (they live until the program ends); answers 1. The frame's
// LoadComponentBitmaps and GetComponentTypeBitmap serve the other menus.
int LoadPlanBitmaps();
// A loaded bitmap (null when it is not one of them or none was loaded).
const QPixmap* GetGeometryBitmap(int id);
// Gives the menu's entry at position the command's type bitmap as icon;
// false without a menu, entry or bitmap.
bool SetMenuItemTypeBitmap(QMenu* menu, int position, int command);

}  // namespace shell
