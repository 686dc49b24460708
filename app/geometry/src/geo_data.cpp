// The plan's drawable objects (geometry/geo_data.h).
#include "geometry/geo_data.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "formvane/formvane.h"
#include "platform/msgbox.h"
#include "tesmar/tesmar.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace shell {
namespace {

// Builds and paints the plan view's object tree: floors hold spaces, spaces hold walls, and walls
// hold windows and doors. BuildFloorObjects reads the floor records, and the constructors descend
// from there, each calling Construct for the outline, name, popup menu and integer bounds.
// DrawObject maps plan coordinates to the screen through a PlanTransform and can renew the hit
// regions on the way. A menu choice comes back through DoMenuAction, which selects the object,
// opens its dialog or, for a space, runs DefaultDaylighting. Service hooks, loaded bitmaps and the
// record cache are shared between objects.
constexpr double kPi = 3.14159265358979323846;
// These are component command numbers, a separate numbering from the geometry kinds used to look
// up records. The two overlap: 13 is an interior wall as a command but a door as a kind, while 12
// is a window in both.
constexpr int kFloor = 41, kSpace = 8, kExteriorWall = 10, kInteriorWall = 13, kWindow = 12, kDoor = 33;

std::string ComponentName(int reference) {
    const cindrel::Model* m = cindrel::CurrentModel();
    return m ? m->Name(reference) : std::string();
}

// The references of the objects of a geometry kind with a usable record
// (item 0). While BuildFloorObjects runs, each kind is scanned once.
std::set<int> ScanKind(int kind);
struct KindCache {
    bool on = false;
    std::map<int, std::set<int>> kinds;
};
KindCache& Cache() {
    static KindCache c;
    return c;
}
// With the cache off, the kind is rescanned at each call and its set overwritten, so a reference
// should not be held across another call for the same kind. References to different kinds can be
// held together, because inserting into a std::map leaves the existing nodes in place.
const std::set<int>& KindReferences(int kind) {
    KindCache& c = Cache();
    auto it = c.kinds.find(kind);
    if (!c.on || it == c.kinds.end()) {
        std::set<int>& slot = c.kinds[kind];
        slot = ScanKind(kind);
        return slot;
    }
    return it->second;
}
std::set<int> ScanKind(int kind) {
    std::vector<int> refs, items;
    Extora_GetGeometryRefsAndOffsets(kind, &refs, &items);
    std::set<int> out;
    for (std::size_t i = 0; i < refs.size() && i < items.size(); ++i)
        if (items[i] == 0 && UsableGeometryRecord(Extora_GetGeometryByRefIdx(kind, refs[i], 0))) out.insert(refs[i]);
    return out;
}

const std::int32_t* RecordOf(int kind, int reference) {
    const std::int32_t* r = Extora_GetGeometryByRefIdx(kind, reference, 0);
    return UsableGeometryRecord(r) ? r : nullptr;
}

QColor Grey(int background) { return background == 1 ? QColor(128, 128, 128) : QColor(192, 192, 192); }

}  // namespace

GeoServices& GeometryServices() {
    static GeoServices s;
    return s;
}

// A record is a vertex count followed by x, y and z for each vertex, stored as float bits in
// 32-bit words, so a count of 4 means 13 words. The count limit is tested first because it sets
// how far the loop reads. One NaN or infinity refuses the whole record.
bool UsableGeometryRecord(const std::int32_t* record) {
    if (record == nullptr || record[0] <= 0 || record[0] > 1000) return false;
    for (int i = 0; i < 3 * record[0]; ++i) {
        float f;
        std::memcpy(&f, &record[1 + i], 4);
        if (!std::isfinite(f)) return false;
    }
    return true;
}

// Plan y grows upward and screen y downward, so y is measured down from y1. Adding 0.5 before the
// cast rounds positive positions to the nearest pixel: 10.6 gives 11 here and 10 in Truncated.
QPoint PlanTransform::Rounded(double x, double y) const {
    return QPoint(static_cast<int>((x - x0) * scale + 0.5), static_cast<int>((y1 - y) * scale + 0.5));
}
QPoint PlanTransform::Truncated(double x, double y) const {
    return QPoint(static_cast<int>((x - x0) * scale), static_cast<int>((y1 - y) * scale));
}

int OpeningPenWidth(double rx, double ry, bool selected) {
    return static_cast<int>((rx + ry) * 2.25 * (selected ? 1.25 : 1.0));
}
// At rx = ry = 1 an interior wall gets a half thickness of 2 and another wall about 2.83.
// Selection multiplies that by 1.75, which makes the interior one 3.5.
double WallHalfThickness(bool interior, double rx, double ry, bool selected) {
    return std::sqrt((interior ? 4.0 : 8.0) * rx * ry) * (selected ? 1.75 : 1.0);
}
// This is the distance from an end point to a corner of the hit polygon, which SegmentHitPolygon
// places at 45 degrees. At rx = ry = 1 it is 5.66, which reaches 4 pixels to each side; the wall
// version reaches 5.
double OpeningHitHalfWidth(double rx, double ry) { return std::sqrt(4 * rx * 4 * ry * 2); }
double WallHitHalfWidth(double rx, double ry) { return std::sqrt(5 * rx * 5 * ry * 2); }

// Each end gets two corners at distance d, so the box extends past the ends as well as to the
// sides. For p1 (10, 10), p2 (20, 10) and d = 5.66 the corners are (6, 6), (24, 6), (24, 14) and
// (6, 14), with the first repeated to close it. A segment of no length still gives a square.
QPolygon SegmentHitPolygon(QPointF p1, QPointF p2, double d) {
    // The angle with y pointing up (screen y runs down).
    const double a = std::atan2(-(p2.y() - p1.y()), p2.x() - p1.x());
    auto at = [&](QPointF p, double angle) { return QPointF(p.x() + d * std::cos(angle), p.y() - d * std::sin(angle)).toPoint(); };
    QPolygon poly;
    poly << at(p1, a + 3 * kPi / 4) << at(p2, a + kPi / 4) << at(p2, a - kPi / 4) << at(p1, a - 3 * kPi / 4) << at(p1, a + 3 * kPi / 4);
    return poly;
}

int ComponentTypeBitmapId(int command) {
    switch (command) {
        case 5: return 401;
        case kSpace: return 400;
        case kExteriorWall: return 397;
        case kWindow: return 398;
        case kInteriorWall: return 403;
        case 14: return 404;
        case kDoor: return 405;
        case 38: return 402;
        case kFloor: return 399;
        default: return 0;
    }
}

// Floors ignore selection. Type bit 4 picks from 411 to 414 and other types from 415 to 418: a
// selected plenum on background 1 gets 413, an unselected conditioned space on another background
// 416.
int FillPatternId(bool floor, bool selected, int typeBit, int background) {
    const bool black = background == 1;
    if (floor) return black ? 409 : 410;
    if (typeBit == 4) return selected ? (black ? 413 : 411) : (black ? 414 : 412);
    return selected ? (black ? 417 : 415) : (black ? 418 : 416);
}

int DaylitPatternId(bool selected, int background) {
    return selected ? (background == 1 ? 657 : 655) : (background == 1 ? 658 : 656);
}

namespace {
// The map is allocated once and not deleted, so no QPixmap in it is destroyed during static
// teardown, when the QApplication may be gone.
std::map<int, QPixmap>& Bitmaps() {
    static std::map<int, QPixmap>* b = new std::map<int, QPixmap>;  // lives until the program ends
    return *b;
}
}  // namespace

// A filled map makes later calls return at once; if no image could be loaded the map stays empty
// and the next call tries again. Missing images are left out, so PatternBrush falls back to a
// hatch for them. The result is 1 in each case.
int LoadPlanBitmaps() {
    auto& b = Bitmaps();
    if (!b.empty()) return 1;
    auto load = [&](int from, int to) {
        for (int id = from; id <= to; ++id) {
            QPixmap p(QStringLiteral(":/bitmaps/%1.png").arg(id));
            if (!p.isNull()) b[id] = p;
        }
    };
    load(397, 405);
    load(409, 422);
    load(655, 662);
    return 1;
}

const QPixmap* GetGeometryBitmap(int id) {
    const auto it = Bitmaps().find(id);
    return it == Bitmaps().end() ? nullptr : &it->second;
}

bool SetMenuItemTypeBitmap(QMenu* menu, int position, int command) {
    if (menu == nullptr || position < 0 || position >= menu->actions().size()) return false;
    const int id = ComponentTypeBitmapId(command);
    const QPixmap* p = id ? GetGeometryBitmap(id) : nullptr;
    if (p == nullptr) return false;
    menu->actions()[position]->setIcon(QIcon(*p));
    return true;
}

namespace {
// A pattern brush: the bitmap when loaded, else a hatch of the colour.
QBrush PatternBrush(int id, const QColor& colour, Qt::BrushStyle fallback) {
    if (const QPixmap* p = GetGeometryBitmap(id)) return QBrush(*p);
    return QBrush(colour, fallback);
}
}  // namespace

// ---- the base object --------------------------------------------------------------

void C2DGeoData::Construct(const std::int32_t* record, int ref, int cmd) {
    // Derived constructors that want the two-point outline set twoPoint before calling this,
    // because it decides below how the record is read. Name and menu are filled before the record
    // is checked, so an object with an unusable record has both but gets no outline and no bounds.
    reference = ref;
    command = cmd;
    name = ComponentName(ref);
    menu = {{util::CMenuItem::kProperties, "Properties...", util::CMenuItem::kGrayed},
            {util::CMenuItem::kSeparator, "", util::CMenuItem::kSeparatorFlag},
            {util::CMenuItem::kSelect, "Select"},
            {util::CMenuItem::kHelp, "Help", util::CMenuItem::kGrayed}};
    if (cmd == kSpace) {
        const bool enabled = GeometryServices().enableDaylightDefaulting && GeometryServices().enableDaylightDefaulting();
        // Inserting at 2 and then at 3 gives the order Properties, separator, Default Daylighting,
        // separator, Select, Help. DoMenuAction works by index, so Select is item 4 for a space
        // and item 2 for the other objects.
        menu.insert(menu.begin() + 2, {util::CMenuItem::kDefaultDaylighting, "Default Daylighting...",
                                       enabled ? util::CMenuItem::kEnabled : util::CMenuItem::kGrayed});
        menu.insert(menu.begin() + 3, {util::CMenuItem::kSeparator2, "", util::CMenuItem::kSeparatorFlag});
    }
    RefreshMenu();
    if (!UsableGeometryRecord(record)) return;
    const int n = record[0];
    auto vertex = [&](int i, float& x, float& y, float& z) {
        std::memcpy(&x, &record[1 + 3 * i], 4);
        std::memcpy(&y, &record[2 + 3 * i], 4);
        std::memcpy(&z, &record[3 + 3 * i], 4);
    };
    // Slots 0 and 1 hold the largest y and x, slots 2 and 3 the smallest y and x. The cast drops
    // the fraction toward zero, so a largest x of 12.9 is kept as 12 and the bounds can lie up to
    // a unit inside the outline.
    auto extend = [&](float x, float y) {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        bounds[0] = std::max(bounds[0], iy);
        bounds[1] = std::max(bounds[1], ix);
        bounds[2] = std::min(bounds[2], iy);
        bounds[3] = std::min(bounds[3], ix);
    };
    if (twoPoint) {
        // The bottom edge: the two vertices of lowest z.
        outline.assign(2, Zq2DPoint{});
        // a and b are the z values behind outline[0] and outline[1]. The comparisons are strict,
        // so a vertex that ties with a goes on to the test against b: z values of 0, 0, 8, 8 take
        // vertices 0 and 1, and the two at 8 change nothing.
        double a = 1e6, b = 1e6;
        for (int i = 0; i < n; ++i) {
            float x, y, z;
            vertex(i, x, y, z);
            if (z < a) {
                outline[0] = {x, y};
                a = z;
                extend(x, y);
            } else if (z < b) {
                outline[1] = {x, y};
                b = z;
                extend(x, y);
            }
        }
    } else {
        for (int i = 0; i < n; ++i) {
            float x, y, z;
            vertex(i, x, y, z);
            outline.push_back({x, y});
            extend(x, y);
        }
    }
}

// A hook that is set takes the place of the built-in lookup. tab starts at -1, which DoMenuAction
// reads as no tab page, in case the lookup writes none. The flags of the existing items are
// rewritten in place, so their order and indexes stay the same.
void C2DGeoData::RefreshMenu() {
    const GeoServices& s = GeometryServices();
    int tab = -1;
    dialogId = s.propertiesDialog ? s.propertiesDialog(command, &tab) : Formvane_GetPropertiesDialogID(&tab, command);
    dialogTab = tab;
    helpId = s.helpId ? static_cast<unsigned>(s.helpId(command)) : 0;
    const bool large = s.largeScreen ? s.largeScreen() : util::GetLayoutMetrics().LargeScreenLayout;
    for (util::CMenuItem& item : menu) {
        if (item.type == util::CMenuItem::kProperties)
            item.flags = dialogId != 0 && large ? util::CMenuItem::kEnabled : util::CMenuItem::kGrayed;
        if (item.type == util::CMenuItem::kHelp) item.flags = helpId != 0 ? util::CMenuItem::kEnabled : util::CMenuItem::kGrayed;
    }
}

// A window or door has its space as parent, not its wall, so deselecting it clears the space's
// flag and leaves the wall's as it was.
void C2DGeoData::Deselect() {
    selected = false;
    if (parent) parent->selected = false;
}

int C2DGeoData::MakeActive(QObject* window, int code) { return util::SetActiveDataObject(1, command, reference, window, code); }

// item is the index into menu that AppendPopupMenu packs into the action's data. An item with its
// own message is sent to the window, with this object as the parameter, before its type is looked
// at. Here 1 means a message was sent or the object was made active; opening help gives 0.
int C2DGeoData::DoMenuAction(int item, QObject* window) {
    if (item < 0 || item >= static_cast<int>(menu.size())) return 0;
    const util::CMenuItem& m = menu[static_cast<std::size_t>(item)];
    if (m.message != 0) {
        util::SendZqMessage(window, static_cast<QEvent::Type>(m.message), reinterpret_cast<util::ZqWParam>(this), 0);
        return 1;
    }
    switch (m.type) {
        case util::CMenuItem::kSelect: {
            selected = true;
            if (QApplication::instance()) QApplication::setOverrideCursor(Qt::WaitCursor);
            MakeActive(window, 3);
            if (QApplication::instance()) QApplication::restoreOverrideCursor();
            return 1;
        }
        case util::CMenuItem::kHelp:
            if (helpId != 0 && GeometryServices().showHelp) GeometryServices().showHelp(helpId);
            return 0;
        case util::CMenuItem::kProperties:
            if (dialogTab < 0) {
                platform::MessageBox("Present Modal (non-tabbed) Dialog.");
                return 0;
            }
            selected = true;
            MakeActive(window, 3);
            if (window) util::PostZqMessage(window, util::WM_ZQ_GEOMETRYCHANGED);
            if (GeometryServices().showTabDialog) GeometryServices().showTabDialog(dialogId, dialogTab, command, window);
            return 1;
        default: return 0;
    }
}

// When region is false the hit polygon from an earlier paint stays. It is wider than the line, so
// the opening is easier to pick: at rx = ry = 1, 8 pixels across against a pen of 4.
void C2DGeoData::DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool) {
    // Doors and windows: a line between the two points.
    if (outline.size() < 2) return;
    const QPoint p1 = t.Rounded(outline[0].x, outline[0].y), p2 = t.Rounded(outline[1].x, outline[1].y);
    QPen pen(selected ? selectedColour : normalColour);
    pen.setWidth(OpeningPenWidth(t.rx, t.ry, selected));
    painter.setPen(pen);
    painter.drawLine(p1, p2);
    if (region) hitRegion = SegmentHitPolygon(p1, p2, OpeningHitHalfWidth(t.rx, t.ry));
}

void C2DGeoData::AppendPopupMenu(QMenu& parentMenu, int n) const {
    QMenu* sub = parentMenu.addMenu(QString::fromStdString(name));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const util::CMenuItem& item = menu[i];
        if (item.IsSeparator()) {
            sub->addSeparator();
            continue;
        }
        QAction* a = sub->addAction(QString::fromStdString(item.text));
        a->setEnabled(!(item.flags & util::CMenuItem::kGrayed));
        // The data packs the object's number and the item's index: object 2, item 4 gives 2004,
        // which works for menus of fewer than 1000 items. Separators take up an index too, which
        // keeps i in step with DoMenuAction.
        a->setData(n * 1000 + static_cast<int>(i));
    }
    SetMenuItemTypeBitmap(&parentMenu, static_cast<int>(parentMenu.actions().size()) - 1, command);
}

void C2DGeoData::ExtendBounds(const C2DGeoData& o) {
    if (!o.BoundsSet()) return;
    bounds[0] = std::max(bounds[0], o.bounds[0]);
    bounds[1] = std::max(bounds[1], o.bounds[1]);
    bounds[2] = std::min(bounds[2], o.bounds[2]);
    bounds[3] = std::min(bounds[3], o.bounds[3]);
}

// A slot still at its mark, -999999 for a maximum or 999999 for a minimum, has not been extended,
// and one such slot makes the whole box count as unset.
bool C2DGeoData::BoundsSet() const {
    return bounds[0] != -999999 && bounds[1] != -999999 && bounds[2] != 999999 && bounds[3] != 999999;
}

// ---- doors, windows, walls ----------------------------------------------------------

C2DDoorGeoData::C2DDoorGeoData(const std::int32_t* record, int ref, C2DGeoData* space) {
    kind = 13;
    parent = space;
    twoPoint = true;
    selectedColour = QColor(200, 12, 12);
    normalColour = QColor(128, 12, 128);
    Construct(record, ref, kDoor);
}

C2DWindowGeoData::C2DWindowGeoData(const std::int32_t* record, int ref, C2DGeoData* space) {
    kind = 12;
    parent = space;
    twoPoint = true;
    selectedColour = QColor(12, 12, 200);
    normalColour = QColor(12, 128, 128);
    Construct(record, ref, kWindow);
}

C2DWallGeoData::C2DWallGeoData(const std::int32_t* record, int ref, int wallCommand, C2DGeoData* space) {
    // Any command other than the two wall constants gives wallKind 2, which shares kind 5 with
    // interior walls. DrawObject thins the band for wallKind 1 alone, so 2 is painted as thick as
    // an exterior wall.
    wallKind = wallCommand == kExteriorWall ? 0 : wallCommand == kInteriorWall ? 1 : 2;
    kind = wallKind == 0 ? 4 : 5;
    parent = space;
    twoPoint = true;
    selectedColour = QColor(210, 210, 210);
    normalColour = QColor(128, 128, 128);
    Construct(record, ref, wallCommand);
    // Its windows and doors with geometry.
    const cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return;
    for (int child : m->Children(ref, kWindow))
        if (const std::int32_t* r = RecordOf(12, child)) windows.push_back(std::make_unique<C2DWindowGeoData>(r, child, space));
    for (int child : m->Children(ref, kDoor))
        if (const std::int32_t* r = RecordOf(13, child)) doors.push_back(std::make_unique<C2DDoorGeoData>(r, child, space));
}

void C2DWallGeoData::DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool withChildren) {
    if (outline.size() < 2) return;
    const QPointF p1((outline[0].x - t.x0) * t.scale, (t.y1 - outline[0].y) * t.scale);
    const QPointF p2((outline[1].x - t.x0) * t.scale, (t.y1 - outline[1].y) * t.scale);
    const double a = std::atan2(-(p2.y() - p1.y()), p2.x() - p1.x());
    // The band is filled without an outline pen (the raster engine plots a
    // one-pixel outline pixel by pixel, most of a floor's drawing time); half
    // a pixel more on each side stands for that outline.
    const double h = WallHalfThickness(wallKind == 1, t.rx, t.ry, selected) + 0.5;
    // These are the offsets across the wall, at plus and minus 90 degrees to it. For an unselected
    // horizontal interior wall at rx = ry = 1, h is 2.5, left is (0, -2.5) and right (0, 2.5).
    const QPointF left(h * std::cos(a + kPi / 2), -h * std::sin(a + kPi / 2)), right(h * std::cos(a - kPi / 2), -h * std::sin(a - kPi / 2));
    QPolygon body;
    body << (p1 + left).toPoint() << (p2 + left).toPoint() << (p2 + right).toPoint() << (p1 + right).toPoint() << (p1 + left).toPoint();
    const QColor c = selected ? selectedColour : normalColour;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(c));
    painter.drawPolygon(body);
    if (region) hitRegion = SegmentHitPolygon(p1, p2, WallHitHalfWidth(t.rx, t.ry));
    if (withChildren) {
        for (auto& w : windows) w->DrawObject(painter, t, region, false);
        for (auto& d : doors) d->DrawObject(painter, t, region, false);
    }
}

// ---- spaces ---------------------------------------------------------------------------

C2DSpaceGeoData::C2DSpaceGeoData(const std::int32_t* record, int ref, int background) {
    kind = 1;
    selectedColour = QColor(255, 255, 255);
    normalColour = Grey(background);
    pointSelected = QColor(255, 0, 0);
    pointNormal = background == 1 ? QColor(255, 0, 0) : QColor(255, 255, 0);
    Construct(record, ref, kSpace);
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return;
    // The type bit from ZONE-TYPE by name: CONDITIONED 0 -> 1,
    // UNCONDITIONED 1 -> 2, PLENUM 2 -> 4.
    const int k = m->KeywordIndex(kSpace, "ZONE-TYPE", m->ComponentSet(ref));
    if (k > 0) {
        // The word is used as a symbol number, accepted from 1 to symbolCounts()[0], and that
        // symbol's value picks the bit. The range of 0 to 7 bounds the shift; a value outside it,
        // or an unset one, leaves typeBit as it was.
        const cindrel::Value v = m->Get(ref, k, 0);
        const auto& t = m->tables();
        if (v.status != 0 && v.word > 0 && v.word <= t.symbolCounts()[0]) {
            const int value = t.symbol(v.word).value;
            if (value >= 0 && value < 8) typeBit = 1 << value;
        }
    }
    ReadReferencePoints();
    // Checking these sets spares a record lookup for walls without geometry. Both references stay
    // good through the loop, since the wall constructor does not call KindReferences.
    const std::set<int>& exterior = KindReferences(4);
    const std::set<int>& interior = KindReferences(5);
    for (int wallCommand : {kExteriorWall, kInteriorWall})
        for (int w : m->Children(ref, wallCommand)) {
            const std::set<int>& known = wallCommand == kExteriorWall ? exterior : interior;
            if (!known.count(w)) continue;
            if (const std::int32_t* r = RecordOf(wallCommand == kExteriorWall ? 4 : 5, w))
                children.push_back(std::make_unique<C2DWallGeoData>(r, w, wallCommand, this));
        }
}

// Point 1 is taken as soon as the geometry call returns it, but point 2 also needs its zone
// fraction and both coordinates given in the model. DefaultDaylighting runs this again, so the
// count restarts from zero.
void C2DSpaceGeoData::ReadReferencePoints() {
    referencePoints = 0;
    const float* p1 = nullptr;
    const float* p2 = nullptr;
    int a1 = 0, a2 = 0;
    const int n = Extora_GetSpaceLRPGeometry(reference, &p1, &a1, &p2, &a2);
    cindrel::Model* m = cindrel::CurrentModel();
    auto given = [&](const char* keyword, int element) {
        if (!m) return false;
        const int k = m->KeywordIndex(kSpace, keyword, m->ComponentSet(reference));
        if (k <= 0) return false;
        const cindrel::Value v = m->Get(reference, k, element);
        return v.status != 0 && cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone;
    };
    auto angle = [](int word) {
        float f;
        std::memcpy(&f, &word, 4);
        return f;
    };
    if (n >= 1 && p1) {
        point[0][0] = p1[0];
        point[0][1] = p1[1];
        point[0][2] = angle(a1);
        referencePoints = 1;
    }
    if (n >= 2 && p2 && given("ZONE-FRACTION2", 0) && given("LIGHT-REF-POINT2", 0) && given("LIGHT-REF-POINT2", 1)) {
        point[1][0] = p2[0];
        point[1][1] = p2[1];
        point[1][2] = angle(a2);
        referencePoints = 2;
    }
    // DAYLIGHTING = NO shows none.
    if (m) {
        const int k = m->KeywordIndex(kSpace, "DAYLIGHTING", m->ComponentSet(reference));
        if (k > 0) {
            const cindrel::Value v = m->Get(reference, k, 0);
            const auto& t = m->tables();
            if (v.status != 0 && cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone && v.word > 0 &&
                v.word <= t.symbolCounts()[0] && t.symbol(v.word).value == 0)
                referencePoints = 0;
        }
    }
}

// Takes over the Default Daylighting item as long as it has no message of its own. Method 0 leads
// to the calculating branch of DefaultDaylighting, which does not pass on the control type, steps,
// set point or fractions given here.
int C2DSpaceGeoData::DoMenuAction(int item, QObject* window) {
    if (item >= 0 && item < static_cast<int>(menu.size()) && menu[static_cast<std::size_t>(item)].type == util::CMenuItem::kDefaultDaylighting &&
        menu[static_cast<std::size_t>(item)].message == 0) {
        float area = 0;
        return DefaultDaylighting(window, 0, area, 1, 3.0f, 50.0f, 0.3f, 0.2f);
    }
    return C2DGeoData::DoMenuAction(item, window);
}

// A space shows when its type bit is in spaceMask: a mask of 5 shows bits 1 and 4 and hides 2. A
// hidden space returns early, so its walls and their openings are not drawn either.
void C2DSpaceGeoData::DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool withChildren) {
    if (!(t.spaceMask & static_cast<unsigned>(typeBit)) || outline.empty()) return;
    QPolygon poly;
    for (const Zq2DPoint& p : outline) poly << t.Truncated(p.x, p.y);
    QPen pen(normalColour, 1, Qt::DotLine);
    painter.setPen(pen);
    // Hatched: plenums one way, the other spaces the other; selected denser.
    const Qt::BrushStyle style = typeBit == 4 ? (selected ? Qt::CrossPattern : Qt::FDiagPattern)
                                              : (selected ? Qt::DiagCrossPattern : Qt::BDiagPattern);
    painter.setBrush(PatternBrush(FillPatternId(false, selected, typeBit, t.background), normalColour, style));
    painter.drawPolygon(poly);
    if (region) hitRegion = poly;
    // The three arrays run in parallel. A kind of 0 or more starts an area, and the negative
    // entries after it add its further vertices: 0, -1, -1, -1, 4, -1, -1 is a four-cornered area
    // of kind 0 and a triangle of kind 4. Areas with fewer than three points are skipped.
    if (!daylitKinds.empty() && daylitX.size() == daylitKinds.size() && daylitY.size() == daylitKinds.size()) {
        std::size_t i = 0;
        while (i < daylitKinds.size()) {
            if (daylitKinds[i] < 0) {
                ++i;
                continue;
            }
            const int k = daylitKinds[i];
            QPolygon area;
            area << t.Truncated(daylitX[i], daylitY[i]);
            std::size_t j = i + 1;
            for (; j < daylitKinds.size() && daylitKinds[j] < 0; ++j) area << t.Truncated(daylitX[j], daylitY[j]);
            if (area.size() >= 3) {
                if (k == 0 || k == 2)
                    painter.setBrush(PatternBrush(DaylitPatternId(selected, t.background), QColor(255, 255, 0),
                                                  selected ? Qt::Dense5Pattern : Qt::Dense6Pattern));
                else if (k == 4) painter.setBrush(QBrush(QColor(0, 255, 255)));
                else painter.setBrush(PatternBrush(FillPatternId(false, selected, typeBit, t.background), normalColour, style));
                painter.drawPolygon(area);
            }
            i = j;
        }
    }
    if (withChildren)
        for (auto& w : children) w->DrawObject(painter, t, region, true);
}

int C2DSpaceGeoData::DefaultDaylighting(QObject* window, int method, float& area, int controlType, float steps,
                                        float setPoint, float minPowerFraction, float minLightFraction) {
    // Cleared first, so a refusal or a failure returns 0 with an area of 0.
    area = 0;
    std::string message;
    cindrel::Model* m = cindrel::CurrentModel();
    const GeoServices& s = GeometryServices();
    // Fills v and tells whether it holds a plain, unreserved value. It is false without a model,
    // so the conditions below can use m once it has returned true.
    auto readable = [&](const char* keyword, cindrel::Value& v) {
        if (!m) return false;
        const int k = m->KeywordIndex(kSpace, keyword, m->ComponentSet(reference));
        if (k <= 0) return false;
        v = m->Get(reference, k, 0);
        return v.status != 0 && cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone;
    };
    cindrel::Value shape, height;
    if (s.wizardDataEditMode && s.wizardDataEditMode()) {
        const char* text = util::GetUIString(10, 158);
        message = text ? text : "";
    } else if (!readable("SHAPE", shape) || shape.word <= 0 || shape.word > m->tables().symbolCounts()[0] ||
               (m->tables().symbol(shape.word).value != 1 && m->tables().symbol(shape.word).value != 2)) {
        // Only a BOX or a POLYGON gives the space an outline (NO-SHAPE too is refused).
        message = "This Space's 'Shape' must be set to either 'Box' or 'Use a POLYGON' in order to default daylighting information.";
    } else if (!readable("HEIGHT", height) || !(height.number > 0)) {
        message = "This Space's 'Height' must be greater than 0 in order to default daylighting information.";
    }
    if (!message.empty()) {
        platform::MessageBox(message, "Termova", platform::MB_OK);
        return 0;
    }
    // Measure-analysis daylighting (2 side, 3 top, 4 both) is installed
    // quietly, space after space; a failure still says why.
    const bool install = method >= 2 && method <= 4;
    // A negative result is a failure code, shown to the user below; zero or more is the area. Both
    // calls are handed the daylit arrays that DrawObject paints from.
    const double result =
        install ? CKelvoBaseClass::InstallDEERDaylighting_Space(reference, method, controlType, steps, setPoint,
                                                                minPowerFraction, minLightFraction, 1, 5, daylitX, daylitY,
                                                                daylitKinds)
                : CKelvoBaseClass::CalcDaylighting(reference, 0, 1, -1, 1, 1, 5, 1, nullptr, nullptr, daylitX, daylitY,
                                                   daylitKinds);
    char text[128];
    if (result < 0) {
        std::snprintf(text, sizeof text, "Daylighting defaulting failed (%.0f)", result);
        platform::MessageBox(text, "Termova", platform::MB_OK);
        return 0;
    }
    area = static_cast<float>(result);
    if (s.setDocumentModified) s.setDocumentModified(window);
    // The recalculation comes before ReadReferencePoints, which takes the point coordinates from
    // the geometry layer and would otherwise read them before the update.
    Extora_RecalcGeometryObject(kSpace, reference);
    ReadReferencePoints();
    if (install) return 1;
    std::snprintf(text, sizeof text, "Daylighting area = %g", result);
    platform::MessageBox(text, "Termova", platform::MB_OK);
    return 1;
}

// ---- floors ----------------------------------------------------------------------------

C2DFloorGeoData::C2DFloorGeoData(const std::int32_t* record, int ref, int background) {
    kind = 0;
    selectedColour = QColor(255, 255, 255);
    normalColour = Grey(background);
    Construct(record, ref, kFloor);
    cindrel::Model* m = cindrel::CurrentModel();
    if (m) {
        // This reference outlives the nested constructors' own KindReferences calls, because those
        // ask for kinds 4 and 5 and not for 1.
        const std::set<int>& spaces = KindReferences(1);
        for (int s : m->Children(ref, kSpace)) {
            if (!spaces.count(s)) continue;
            if (const std::int32_t* r = RecordOf(1, s)) children.push_back(std::make_unique<C2DSpaceGeoData>(r, s, background));
        }
    }
    // The floor's box grows to cover its descendants, so a wall or opening that sticks out of the
    // floor outline is still inside it.
    for (const auto& space : children) {
        ExtendBounds(*space);
        for (const auto& wall : space->children) {
            ExtendBounds(*wall);
            for (const auto& w : wall->windows) ExtendBounds(*w);
            for (const auto& d : wall->doors) ExtendBounds(*d);
        }
    }
    // With no bounds from any object, the box becomes 100 to 200 on both axes, so its width and
    // height are not zero.
    if (!BoundsSet()) {
        bounds[0] = 200;
        bounds[1] = 200;
        bounds[2] = 100;
        bounds[3] = 100;
    }
}

// Paints the floor's own area and does not descend to its spaces. A selected floor looks the same
// as an unselected one, since neither pen nor brush depends on the flag.
void C2DFloorGeoData::DrawObject(QPainter& painter, const PlanTransform& t, bool region, bool) {
    if (outline.empty()) return;
    QPolygon poly;
    for (const Zq2DPoint& p : outline) poly << t.Truncated(p.x, p.y);
    painter.setPen(QPen(normalColour, 1, Qt::DotLine));
    painter.setBrush(PatternBrush(FillPatternId(true, selected, 0, t.background), normalColour, Qt::Dense7Pattern));
    painter.drawPolygon(poly);
    if (region) hitRegion = poly;
}

// Each usable record listed for kind 0 gives a floor object, whatever its item number, whereas
// spaces, walls and openings are built from item 0 alone.
std::vector<std::unique_ptr<C2DFloorGeoData>> BuildFloorObjects(int background) {
    std::vector<std::unique_ptr<C2DFloorGeoData>> floors;
    // Turns the cache on for this build, and on the way out, also after an exception, empties it
    // so that the next build scans the records afresh.
    struct Scope {
        Scope() { Cache().on = true; }
        ~Scope() {
            Cache().on = false;
            Cache().kinds.clear();
        }
    } scope;
    std::vector<int> refs, items;
    Extora_GetGeometryRefsAndOffsets(0, &refs, &items);
    for (std::size_t i = 0; i < refs.size() && i < items.size(); ++i) {
        const std::int32_t* r = Extora_GetGeometryByRefIdx(0, refs[i], items[i]);
        if (!UsableGeometryRecord(r)) continue;
        floors.push_back(std::make_unique<C2DFloorGeoData>(r, refs[i], background));
    }
    return floors;
}

}  // namespace shell
