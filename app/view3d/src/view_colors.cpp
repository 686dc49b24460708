// The 3-D view's colours, light sets, submenus and compass arithmetic
// (view3d/view_colors.h).
#include "view3d/view_colors.h"

#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "cindrel/cindrel.h"
#include "document/command_geometry.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "util/ini_settings.h"
#include "util/menu_item.h"
#include "util/value_helpers.h"

namespace view3d {

int FacetState::IndexOf(int type) const {
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == type) return static_cast<int>(i);
    return -1;
}

// The first readable object of a type decides its option, and later objects of that type are
// skipped. Types stay in ascending order: objects read as (3, 1), (1, 0), (3, 11) give types {1,
// 3} and options {0, 1}.
FacetState InitialFacetState() {
    FacetState s;
    const int n = shell::FacetColorObjectCount();
    for (int object = 0; object < n; ++object) {
        int type = 0, option = 0;
        if (!shell::ReadFacetTypeAndOption(object, type, option) || s.IndexOf(type) >= 0) continue;
        const auto at = std::lower_bound(s.types.begin(), s.types.end(), type);
        // The offset is taken before the insert, because inserting into types invalidates the
        // iterator. The other two lists then grow at the same offset, which keeps the three
        // parallel.
        const auto pos = at - s.types.begin();
        s.types.insert(at, type);
        s.options.insert(s.options.begin() + pos, option);
        s.legendShown.insert(s.legendShown.begin() + pos, true);
    }
    return s;
}

PieceColor DefaultPieceColor(int kind, int background) {
    const shell::ColorTables& t = shell::DefaultColorTables();
    if (kind < 0 || kind >= 20) return {};
    return {t.Fill(kind, background), t.Border(kind, background)};
}

// Gives the name that a piece's keyword refers to, for matching against row labels. The stored
// value is a symbol index, which is then turned into text. A lookup that fails on the way gives an
// empty string, which ApplyFacetColors takes as no match.
std::string ModelPieceKeyName(const PieceRef& piece, const char* keyword) {
    int command = VetraExpGetCommandFromReference(piece.reference);
    int reference = piece.reference;
    // An overhang or fin stands for its window: the keyword is the window's.
    if (std::strcmp(keyword, "GLASS-TYPE") == 0) {
        const int window = KLOOMGetVetraCommandIndex("WINDOW", 0);
        if (command != window) {
            reference = VetraExpGetParentReference(reference);
            command = VetraExpGetCommandFromReference(reference);
            if (command != window) return {};
        }
    }
    // Looked up after the step to the parent, because the keyword index depends on the command
    // that now holds the keyword.
    const int key = KLOOMGetVetraKeywordIndex(keyword, command, 1);
    if (command <= 0 || key <= 0 || key >= KLOOM_NOT_FOUND) return {};
    // A value can fill more than one word: read into a buffer of its own.
    alignas(std::int32_t) char buffer[4096] = {0};
    if (!VetraRetrieveData(command, key, buffer, reference, 0, 0, -1, -1, -1, 0, 2)) return {};
    std::int32_t symbol = 0;
    std::memcpy(&symbol, buffer, sizeof symbol);
    if (symbol <= 0) return {};
    char name[256] = {0};
    if (!VetraExpSymbolIndexToName(symbol, name)) return {};
    return name;
}

// Finds the list position of a piece's parent, or -1 when it has none or the parent is not in the
// list. Reference and command must both match. The index itself is not checked, so the caller must
// pass a valid one.
int ModelParentPiece(const std::vector<PieceRef>& pieces, int index) {
    const int parent = VetraExpGetParentReference(pieces[static_cast<std::size_t>(index)].reference);
    if (parent <= 0) return -1;
    const int command = VetraExpGetCommandFromReference(parent);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].reference == parent && shell::GeometryKindCommand(pieces[i].kind) == command)
            return static_cast<int>(i);
    return -1;
}

namespace {
struct Row {
    std::string label;
    bool readable = false;
    PieceColor color;
};
// A row whose colours cannot be read stays in the list with readable false, so that positions
// still agree with the fixed rows. Labels are fetched just for the options that match by name.
std::vector<Row> ReadRows(int object, int background, bool labels) {
    std::vector<Row> rows(static_cast<std::size_t>(shell::ReadRowCount(object)));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (labels) rows[r].label = shell::ReadRowLabel(object, static_cast<int>(r));
        rows[r].readable =
            shell::ReadRowColors(object, static_cast<int>(r), background, rows[r].color.fill, rows[r].color.frame);
    }
    return rows;
}
bool IsKind(int kind, std::initializer_list<int> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}
}  // namespace

// Lays the chosen schemes over the colours passed in; a piece that no row reaches keeps its
// colour. Options 0 and 10 match rows to piece kinds by position, options 1 and 11 by the name the
// piece's keyword holds. Where two types reach the same piece, the later one in the list wins.
void ApplyFacetColors(const FacetState& state, int background, const std::vector<PieceRef>& pieces,
                      std::vector<PieceColor>& colors, int shadePercent, const PieceKeyName& keyName,
                      const ParentPiece& parent) {
    colors.resize(pieces.size());
    for (std::size_t t = 0; t < state.types.size(); ++t) {
        const int option = state.options[t];
        const int object = shell::FindFacetColorObject(state.types[t], option);
        if (object < 0) continue;
        if (option == 0 || option == 10) {
            const std::vector<Row> rows = ReadRows(object, background, false);
            const std::vector<shell::FixedRow>& fixed = shell::FixedRows(option);
            for (std::size_t r = 0; r < rows.size() && r < fixed.size(); ++r) {
                if (!rows[r].readable) continue;
                for (std::size_t i = 0; i < pieces.size(); ++i)
                    if (pieces[i].kind == fixed[r].kind) colors[i] = rows[r].color;
            }
        } else if (option == 1 || option == 11) {
            const std::vector<Row> rows = ReadRows(object, background, true);
            const float shade = static_cast<float>(shadePercent / 100.0);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const int kind = pieces[i].kind;
                const bool byConstruction = option == 1 && IsKind(kind, {4, 5, 7, 6, 9, 10, 8, 11});
                const bool byGlass = option == 11 && IsKind(kind, {12, 14, 15});
                if (!byConstruction && !byGlass) continue;
                const std::string name = keyName(pieces[i], byConstruction ? "CONSTRUCTION" : "GLASS-TYPE");
                if (name.empty()) continue;
                for (const Row& row : rows) {
                    if (!row.readable || strcasecmp(row.label.c_str(), name.c_str()) != 0) continue;
                    // A copy is shaded, not the row itself: other pieces use the same row, and
                    // scaling it in place would darken it again for the next one. At 55 percent a
                    // component of 0.8 becomes 0.44.
                    PieceColor c = row.color;
                    if (byGlass && kind != 12) {
                        for (Rgb* v : {&c.fill, &c.frame}) {
                            v->r *= shade;
                            v->g *= shade;
                            v->b *= shade;
                        }
                    }
                    colors[i] = c;  // a later row of the same label wins
                }
            }
        }
    }
    // Runs after the schemes, so that kinds 18 and 19 copy a parent colour the rows have already
    // set. With no parent in the list they keep their own.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != 18 && pieces[i].kind != 19) continue;
        const int p = parent(pieces, static_cast<int>(i));
        if (p >= 0 && static_cast<std::size_t>(p) < pieces.size()) colors[i] = colors[static_cast<std::size_t>(p)];
    }
}

int WindowShadeColorPercent() {
    return static_cast<int>(util::ReadINIInt("Default3DGeometryViewSettings", "WindowShadeColorPercent", 55));
}

// Uses the first object of this type that can be read in full; 80 percent becomes 0.8. When none
// fits, it returns false and leaves out untouched, so the result must be tested before the values
// are used.
bool LightSetIntensities(int type, double out[5]) {
    const int n = shell::LightSetObjectCount();
    for (int object = 0; object < n; ++object) {
        int t = 0, percent[5];
        if (!shell::ReadLightSetType(object, t) || t != type || !shell::ReadLightSetIntensities(object, percent))
            continue;
        for (int i = 0; i < 5; ++i) out[i] = percent[i] / 100.0;
        return true;
    }
    return false;
}

bool ApplyLightSet(int type, shell::CZq2Doc& document) {
    double v[5];
    if (!LightSetIntensities(type, v)) return false;
    // The set's order is camera, top, bottom, left, right; the document's
    // camera, right, left, bottom, top.
    static const int kDocumentLight[5] = {0, 4, 3, 2, 1};
    // Entry 1 (top) goes to document light 4, entry 2 (bottom) to 3, entry 3 (left) to 2 and entry
    // 4 (right) to 1.
    for (int i = 0; i < 5; ++i) document.m_lights[kDocumentLight[i]].intensity = v[i];
    return true;
}

// Adds one submenu per scheme type, made when its first object turns up. The group number carries
// the type's position in state.types, so OnContextMenuId must still see the same list when it
// decodes the choice.
void AppendFacetColorMenus(QMenu& menu, const FacetState& state) {
    const int n = shell::FacetColorObjectCount();
    for (std::size_t t = 0; t < state.types.size(); ++t) {
        const int type = state.types[t];
        const int group = kFirstFacetMenuGroup + static_cast<int>(t);
        std::string title;
        QMenu* sub = nullptr;
        for (int object = 0; object < n; ++object) {
            int ft = 0, option = 0;
            if (!shell::ReadFacetTypeAndOption(object, ft, option) || ft != type) continue;
            if (!sub) sub = menu.addMenu(QString::fromStdString(shell::FacetTypeText(object)));
            QAction* a = sub->addAction(QString::fromStdString(shell::ColorOptionText(object)));
            // Entries 0 and 1 belong to Define and ShowLegend, so options start at 2: option 11
            // becomes entry 13, and the handler subtracts 2 again.
            a->setData(util::MakePopupMenuID(0, option + 2, group));
            a->setCheckable(true);
            a->setChecked(option == state.options[t]);
        }
        if (!sub) continue;
        sub->addSeparator();
        sub->addAction(QStringLiteral("Define..."))->setData(util::MakePopupMenuID(0, 0, group));
        QAction* legend = sub->addAction(QStringLiteral("ShowLegend"));
        legend->setData(util::MakePopupMenuID(0, 1, group));
        legend->setCheckable(true);
        legend->setChecked(state.legendShown[t]);
    }
}

void AppendLightingMenu(QMenu& menu, const FacetState& state) {
    QMenu* sub = menu.addMenu(QStringLiteral("Lighting"));
    const int n = shell::LightSetObjectCount();
    for (int object = 0; object < n; ++object) {
        int type = 0;
        const std::string text = shell::LightSetText(object);
        if (!shell::ReadLightSetType(object, type) || text.empty()) continue;
        QAction* a = sub->addAction(QString::fromStdString(text));
        // Entry 0 is Define, so a light set of type 0 becomes entry 1.
        a->setData(util::MakePopupMenuID(0, type + 1, kLightingMenuGroup));
        a->setCheckable(true);
        a->setChecked(type == state.lightSet);
    }
    sub->addSeparator();
    sub->addAction(QStringLiteral("Define..."))->setData(util::MakePopupMenuID(0, 0, kLightingMenuGroup));
}

void AppendAxisMenu(QMenu& menu, const FacetState& state) {
    QMenu* sub = menu.addMenu(QStringLiteral("Axis"));
    static const char* const kModes[3] = {"Center Origin", "None", "Building Origin"};
    for (int mode = 0; mode < 3; ++mode) {
        QAction* a = sub->addAction(QString::fromUtf8(kModes[mode]));
        a->setData(util::MakePopupMenuID(0, mode, kAxisMenuGroup));
        a->setCheckable(true);
        a->setChecked(mode == state.axisMode);
    }
}

// --- compass ------------------------------------------------------------------

double CompassAzimuth(bool read, double value) {
    // A value out of range is dropped, not wrapped: 360 passes, while 400 gives 0 and not 40.
    if (!read || !std::isfinite(value) || value < -360 || value > 360) return 0;
    return value;
}

double BuildingAzimuth() {
    const int command = KLOOMGetVetraCommandIndex("BUILD-PARAMETERS", 0);
    const int keyword = KLOOMGetVetraKeywordIndex("AZIMUTH", command, 1);
    if (command <= 0 || keyword <= 0 || keyword >= KLOOM_NOT_FOUND) return 0;
    const int first = VetraExpGetFirstCommandReference(command);
    if (first <= 0) return 0;
    float v = 0;
    int reserved = 0;
    const int dbid = Extora_ComKeyArrToDBID(command, keyword, 0);
    const int status = Extora_RetrieveFloat(dbid, &v, &reserved, first, -1);
    const bool read = status > 0 && !Extora_DataUndefinedOrReserved(dbid, first);
    return CompassAzimuth(read, v);
}

// Lays the cross on the plane z = 0, with arms three times the largest x or y distance from the
// centre to the bounds. With centre (0, 0) and bounds 0 to 10 by 0 to 20 the length is 60: azimuth
// 0 puts east at (60, 0), azimuth 90 puts east near (0, 60) and north near (-60, 0).
Compass BuildCompass(int axisMode, const Point3& focalPoint, const double bounds[6], double azimuth,
                     int background) {
    Compass c;
    c.center = axisMode == 2 ? Point3{0, 0, 0} : Point3{focalPoint[0], focalPoint[1], 0};
    const double cx = c.center[0], cy = c.center[1];
    const double d = std::max({std::fabs(cx - bounds[0]), std::fabs(cx - bounds[1]), std::fabs(cy - bounds[2]),
                               std::fabs(cy - bounds[3])});
    c.length = 3 * d;
    const double r = azimuth * 3.141592 / 180;
    const double h = c.length * std::cos(r), v = c.length * std::sin(r);
    c.west = {cx - h, cy - v, 0};
    c.east = {cx + h, cy + v, 0};
    c.south = {cx + v, cy - h, 0};
    c.north = {cx - v, cy + h, 0};
    c.grey = background == 0 ? 0.7 : background == 1 ? 0.25 : 0.6;
    return c;
}

// Asks for 5 pixels of room around the end. In a view 100 wide x = 94 passes, while 95 fails
// because 95 + 5 is not below 100.
bool LabelEndInside(double ex, double ey, double width, double height) {
    auto inside = [&](double x, double y) { return x >= 0 && x < width && y >= 0 && y < height; };
    return inside(ex - 5, ey + 5) && inside(ex + 5, ey - 5);
}

namespace {
// The crossing of the line centre -> end with the band of one axis (0 x, 1
// y); false when the line runs parallel to the band.
bool Crossing(int axis, double cx, double cy, double ex, double ey, double ox, double oy, double width, double height,
              double& x, double& y) {
    const double c = axis == 0 ? cx : cy, e = axis == 0 ? ex : ey, o = axis == 0 ? ox : oy;
    const double size = axis == 0 ? width : height;
    // The end's side: beyond the viewport on that side, else its direction
    // from the centre; the other band when the opposite end lies between.
    bool high = e > size ? true : e < 0 ? false : e >= c;
    if ((o > std::min(c, e) && o < std::max(c, e))) high = !high;
    // In a view 800 wide the bands lie at 760 and 40. With c = 400 and e = 1200 the high band is
    // used and t = 360 / 800 = 0.45, the fraction of the line at which the other coordinate is
    // taken.
    const double band = (high ? 0.95 : 0.05) * size;
    if (e == c) return false;
    const double t = (band - c) / (e - c);
    if (axis == 0) {
        x = band;
        y = cy + t * (ey - cy);
    } else {
        y = band;
        x = cx + t * (ex - cx);
    }
    return true;
}
}  // namespace

// Finds a spot for a label whose compass end is off the view: the point near an edge where the
// line from the centre to that end crosses a band. The position counts when placed is set.
ClampResult ClampCompassLabel(double cx, double cy, double ex, double ey, double ox, double oy, double width,
                              double height) {
    ClampResult out;
    if (cx == ex && cy == ey) {
        // No line to follow: the label cannot be placed, so it is hidden.
        out.visible = false;
        return out;
    }
    // An end above or below the view tries the y band first, other ends the x band. If that
    // crossing falls outside the view, the other axis is tried.
    const int first = (ey > height || ey < 0) ? 1 : 0;
    auto inside = [&](double x, double y) { return x >= 0 && x <= width && y >= 0 && y <= height; };
    double x = 0, y = 0;
    bool found = Crossing(first, cx, cy, ex, ey, ox, oy, width, height, x, y) && inside(x, y);
    if (!found) found = Crossing(1 - first, cx, cy, ex, ey, ox, oy, width, height, x, y) && inside(x, y);
    if (!found) return out;
    out.placed = true;
    out.x = x;
    out.y = y;
    // A crossing on the same side of the centre as the opposite end would mark the wrong arm, so
    // the label is hidden. Centre 400, opposite end 100 and crossing 760 give 360 * -300, which is
    // negative and does not hide it.
    out.visible = !((x - cx) * (ox - cx) > 0 || (y - cy) * (oy - cy) > 0);
    return out;
}

// Grows with the width of the view at the label's distance, so that its size on screen stays about
// the same in perspective. At 30 degrees and distance 100 it is 0.015 * 0.518 * 100, about 0.78.
double CompassLabelScale(double viewAngleDegrees, double distance) {
    return 0.015 * std::fabs(2 * std::sin(viewAngleDegrees * 3.141592653589793 / 180 / 2)) * distance;
}

}  // namespace view3d
