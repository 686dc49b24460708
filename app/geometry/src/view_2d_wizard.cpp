// The 2-D view in the polygon editor's wizard kinds: the footprint (kind 1)
// and the custom zones (kind 2) loaded with the background building, the
// zone switch, the statistics text (see view_2d_geometry.h).
#include "geometry/view_2d_geometry.h"

#include "geometry/dlg_polygon_view.h"
#include "geometry/shape_edit.h"
#include "geometry/wizard_zones.h"

#include "orlimo/orlimo.h"

#include <cmath>

namespace view2d {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The points are copied, so an outline does not follow later edits and has to be taken again.
std::vector<QPointF> Outline(const CKvPolygon& p) {
    std::vector<QPointF> v;
    for (int i = 0; i < p.m_nNumVertices; ++i) v.emplace_back(p.m_vertices[i].x, p.m_vertices[i].y);
    return v;
}

long ShellId(const char* property) {
    std::string name = "ShellWiz:";
    name.append(property);
    return ZIV_GetDatabaseID(name.c_str());
}

// Returns the fallback both when the property has no id and when the read fails, so callers cannot
// tell a missing value from a stored one equal to it.
float ShellFloat(const char* property, int shell, float fallback) {
    const long id = ShellId(property);
    float v = fallback;
    if (id <= 0 || !ZIV_SetDataFloat(id, &v, fallback, 0, shell)) return fallback;
    return v;
}

int ShellInt(const char* property, int shell, int fallback) {
    const long id = ShellId(property);
    int v = fallback;
    if (id <= 0 || !ZIV_SetDataInteger(id, &v, fallback, -1, shell)) return fallback;
    return v;
}
}  // namespace

// The active shell's standard footprint shape as a polygon (owner 0), or
// none when its footprint is custom or not described.
std::unique_ptr<CKvPolygon> CView2DGeometry::StandardFootprintPolygon() {
    if (!WizardFootprintIsStandard()) return nullptr;
    const std::vector<QPointF> outline = WizardFootprintOutline();
    // Fewer than three points enclose no area, and the callers then try the stored custom outline
    // instead.
    if (outline.size() < 3) return nullptr;
    auto p = std::make_unique<CKvPolygon>(this);
    p->m_bWizard = 1;
    p->m_nOwner = 0;
    for (const QPointF& v : outline) p->AppendVertex(static_cast<float>(v.x()), static_cast<float>(v.y()));
    p->m_bClosed = 1;
    p->ComputeArea();
    return p;
}

bool CView2DGeometry::WizardKind() const { return m_host && (m_host->EditKind() == 1 || m_host->EditKind() == 2); }

// Reloads the edited polygon, the footprint, the zones and the background building, then rebuilds
// the outlines drawn from them. With force set, unsaved changes in the edited polygon are dropped,
// so callers save first.
void CView2DGeometry::LoadWizardPolygons(bool force) {
    ViewStateScope scope(m_state);
    if (!WizardKind()) return;
    const int kind = m_host->EditKind();
    const int zones = CustomZoneCount();
    int number = 0;
    if (kind == 2) {
        // Starts one past the last zone, the number of a zone still to be made, in case
        // ReadActiveZoneIndex leaves it alone.
        int active = zones + 1;
        ReadActiveZoneIndex(active);
        number = ZonePolygonNumber(active, zones);
    }
    // Read once and applied to each polygon that load returns, so footprint and zones stay
    // aligned.
    const float ox = static_cast<float>(ReadDiag("PolyWndPolyX", 0)), oy = static_cast<float>(ReadDiag("PolyWndPolyY", 0));
    const float az = static_cast<float>(ReadDiag("PolyWndPolyAz", 0));
    // The zones are drawn over the footprint the zoning uses: a standard
    // shape when the shell has one, else the custom outline.
    auto load = [&](int owner) {
        std::unique_ptr<CKvPolygon> p = kind == 2 && owner == 0 ? StandardFootprintPolygon() : nullptr;
        if (!p) {
            p = std::make_unique<CKvPolygon>(this);
            if (!p->Load(owner, false, true)) return std::unique_ptr<CKvPolygon>();
        }
        if (ox != 0 || oy != 0 || az != 0) {
            // Turned first and moved second, so that ox and oy run along the unturned axes. The
            // stored angle is in degrees and has to be converted.
            p->Rotate(static_cast<float>(az * kRadiansPerDegree), true);
            p->Translate(ox, oy);
        }
        return p;
    };
    // What is edited stays while it holds unsaved changes of the same zone.
    const bool keep = !force && m_edit && m_base && m_editState != 0 && number == m_zoneNumber && m_edit->CanUndo();
    if (!keep) {
        std::unique_ptr<CKvPolygon> base = load(number);
        if (!base) {
            // A footprint or zone not drawn yet (or a new zone): empty.
            base = std::make_unique<CKvPolygon>(this);
            base->m_bWizard = 1;
            base->m_nOwner = number;
        }
        // Set from the vertex count, whatever was loaded: two points or fewer stay open.
        base->m_bClosed = base->m_nNumVertices > 2 ? 1 : 0;
        // Selects the last vertex; for an empty polygon the index is -1.
        base->SelectVertex(base->m_nNumVertices - 1);
        base->SetEditing(true);
        if (base->m_nNumVertices == 0) base->m_bInsertMode = 1;
        m_base = std::move(base);
        // m_base owns the polygon and m_edit merely points into it. The move above has destroyed
        // the former polygon, so m_edit must be set again at once.
        m_edit = m_base.get();
        // Remembered for the keep test of the next call, which holds on to edits of the same zone
        // alone.
        m_zoneNumber = number;
        m_editState = 2;
    }
    // Loaded separately even when the footprint itself is being edited, so m_model holds the
    // stored outline and m_edit the changed one.
    m_model = load(0);
    m_zones.clear();
    if (kind == 2)
        for (int z = 1; z <= zones; ++z)
            if (auto p = load(z)) {
                // ZoneAt and the outline loop below compare this number with m_zoneNumber. Zones
                // that fail to load are skipped, so a position in m_zones is not a zone number.
                p->m_nOwner = z;
                m_zones.push_back(std::move(p));
            }
    LoadBackgroundShell();
    // Taken from m_edit, so kept unsaved changes show up here too.
    m_shape = Outline(*m_edit);
    m_floorPolygon = kind == 2 && m_model ? Outline(*m_model) : std::vector<QPointF>();
    m_children.clear();
    // The edited zone is left out because m_shape already carries its current outline.
    for (const auto& z : m_zones)
        if (z->m_nOwner != m_zoneNumber) m_children.push_back(Outline(*z));
    for (const auto& b : m_background) m_children.push_back(Outline(*b));
    // Snaps to half a grid cell: a resolution of 2 gives 1. Without a resolution the step is 0.5.
    ApplySnapSettings(m_gridResolution > 0 ? m_gridResolution / 2 : 0.5, m_gridResolution > 0 ? m_gridResolution / 2 : 0.5);
    RefillVertexList();
    UpdateShapeStats();
}

// Makes the other building active for a while, loads its footprint and zones through the usual
// calls, and places them relative to the current one.
void CView2DGeometry::LoadBackgroundShell() {
    m_background.clear();
    const int type = ZIV_GetDBComponentID("ShellWiz");
    const int current = type > 0 ? ZIV_GetActiveObjectIndex(type) : -1;
    if (current < 0) return;
    // BackgroundShell names the other building by its object number (1
    // for the first ShellWiz object); 0 for none.
    const int named = ShellInt("BackgroundShell", current, 0);
    const int other = named - 1;
    // Leaves the background empty when none is named, when the building names itself or when the
    // number is past the last object. Number 3 means index 2.
    if (named <= 0 || other == current || other >= ZIV_GetNumObjects(type)) return;
    const BackgroundPlacement place = BackgroundShellPlacement(
        ShellFloat("BldgX", current, 0), ShellFloat("BldgY", current, 0),
        static_cast<int>(std::lround(ShellFloat("Orientation", current, 0))), ShellFloat("BldgX", other, 0),
        ShellFloat("BldgY", other, 0), static_cast<int>(std::lround(ShellFloat("Orientation", other, 0))));
    // StandardFootprintPolygon works on the active shell, hence the switch. Nothing may return
    // between here and the restoring call at the end, or the user's building would stay switched.
    ZIV_SetActiveObjectIndex(type, other);
    auto placed = [&](int owner) {
        std::unique_ptr<CKvPolygon> p = owner == 0 ? StandardFootprintPolygon() : nullptr;
        if (!p) {
            p = std::make_unique<CKvPolygon>(this);
            // Leaves the lambda alone, so one missing outline does not stop the others from
            // loading.
            if (!p->Load(owner, false, true)) return;
        }
        if (place.rotation != 0) p->Rotate(static_cast<float>(place.rotation), true);
        if (place.dx != 0 || place.dy != 0) p->Translate(static_cast<float>(place.dx), static_cast<float>(place.dy));
        m_background.push_back(std::move(p));
    };
    placed(0);
    for (int z = 1, n = CustomZoneCount(); z <= n; ++z) placed(z);
    ZIV_SetActiveObjectIndex(type, current);
}

// Saves pending edits, stores the new index and reloads, in that order. A result of false means
// that nothing was switched, either because the kind is not 2 or because saving failed. An n of -1
// asks for a new zone.
bool CView2DGeometry::SetActiveZone(int n) {
    ViewStateScope scope(m_state);
    if (!m_host || m_host->EditKind() != 2) return false;
    if (n == -1) {
        n = CustomZoneCount() + 1;
        // The edited polygon may itself be a new zone that the save below will add. With two
        // stored zones and unsaved zone 3, n starts at 3 and becomes 4.
        if (m_edit && m_edit->m_bEditing && m_edit->CanUndo() && m_zoneNumber >= n) n = m_zoneNumber + 1;
    }
    if (n < 1) n = 1;
    if (m_edit && m_edit->CanUndo() && !SaveEditedPolygon()) return false;
    // Must precede LoadWizardPolygons, which reads the index back to decide what to edit.
    WriteActiveZoneIndex(n);
    if (m_edit) m_edit->SetEditing(false);
    // Forced, so that the former polygon is replaced even if it still reports something to undo.
    LoadWizardPolygons(true);
    m_rebuild = true;
    viewport()->update();
    return true;
}

// Returns the number of another zone under the point, or 0 for none. The edited polygon is tested
// first and also gives 0, so it hides zones it overlaps. Among overlapping zones the lowest number
// wins.
int CView2DGeometry::ZoneAt(double x, double y) const {
    if (m_edit && m_edit->m_nNumVertices > 2 && m_edit->ContainsPoint(static_cast<float>(x), static_cast<float>(y)))
        return 0;
    for (const auto& z : m_zones)
        if (z->m_nOwner != m_zoneNumber && z->ContainsPoint(static_cast<float>(x), static_cast<float>(y))) return z->m_nOwner;
    return 0;
}

// An owner number above the zone count marks a zone not created yet. True also covers the cases
// with nothing to create.
bool CView2DGeometry::CreateZoneForSave() {
    if (!m_host || m_host->EditKind() != 2 || !m_base || m_base->m_nOwner <= CustomZoneCount()) return true;
    const int made = CreateWizardZone();
    if (made <= 0) {
        ShowShapeError(kShapeErrorNewZone);
        return false;
    }
    // The new zone may get another number than planned. The polygon, m_zoneNumber and the stored
    // index must then change together, or later calls would address different zones.
    if (made != m_base->m_nOwner) {
        m_base->m_nOwner = made;
        m_zoneNumber = made;
        WriteActiveZoneIndex(made);
    }
    return true;
}

std::string CView2DGeometry::ShapeStatsText() const {
    if (!m_host) return std::string();
    const int kind = m_host->EditKind();
    // Includes the null test on m_edit, so the branches below may use the pointer once this is
    // true.
    const bool editing = m_edit && m_edit->m_bEditing && m_editState != 0;
    if (kind == 2) {
        const int zones = CustomZoneCount();
        if (!editing) return ZoneCountText(zones);
        return ZoneStatsText(m_zoneNumber, zones, m_edit->m_nNumVertices, m_edit->ComputeArea());
    }
    if ((kind == 1 || kind == 3) && editing) return FootprintStatsText(m_edit->m_nNumVertices, m_edit->ComputeArea());
    return std::string();
}

void CView2DGeometry::UpdateShapeStats() {
    if (m_host) m_host->SetStatisticsText(QString::fromStdString(ShapeStatsText()));
}

}  // namespace view2d
