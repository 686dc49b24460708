// The wizard building's facets and openings (see the header).
#include "geometry/wiz_facets.h"

#include "bricolar/facets.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace view2d {

namespace {

// Turns the wizard's building parameters into wall facets with openings on three levels, lets
// stored customised facets replace the calculated openings, and writes customised facets back.
// BuildFacets runs zoning, facet creation and door and window placement, copies the result into
// m_facets and ends with ReadCustomFacets. Facets and openings are read and written through the
// database's active object, so the right FacetWiz, DoorWiz or WinWiz object must be current before
// a read or write. The free functions after them keep no state; they do the arithmetic for
// footprint extents, angles, pixel rectangles, hit zones, dragging and placement.
constexpr double kPi = 3.14159265358979323846;

// An id of zero or less counts as a failed read and leaves *v as it was. With the default object
// of -1 the value comes from the active object, which is how the openings below are read.
bool ReadF(long id, float* v, int object = -1) { return id > 0 && ZIV_SetDataFloat(id, v, 0, 0, object) != 0; }
bool ReadI(long id, int* v, int object = -1) { return id > 0 && ZIV_SetDataInteger(id, v, 0, -1, object) != 0; }
bool WriteF(long id, float v) { return id > 0 && ZIV_SetBDData(id, orlimo::kReal, &v, 0, -1, 7) >= 0; }
bool WriteI(long id, int v) { return id > 0 && ZIV_SetBDData(id, orlimo::kInteger, &v, 0, -1, 7) >= 0; }

bool Dictionary() { return bricolar::EnsureWizardDictionary(nullptr) != 0; }

// The level's array of FacetWiz references.
long LevelArray(int level) {
    const auto& S = bricolar::Wiz().ShellWiz;
    return level == 0 ? S.GroundExtFacets : level == 1 ? S.MidAboveExtFacets : S.TopAboveExtFacets;
}

// The FacetWiz objects the level's array refers to, from its first element
// up to the first empty one.
std::vector<int> ReferencedFacets(int level) {
    // The array has to stay packed: a gap would hide the references after it. WriteCustomFacets
    // keeps to this by filling elements from 0 and blanking the leftovers behind them.
    std::vector<int> objects;
    const long array = LevelArray(level);
    const int n = array > 0 ? ZIV_GetNumElements(array) : 0;
    for (int e = 0; e < n; ++e) {
        int object = -1;
        if (!ZIV_SetDataObject(array + e, &object) || object < 0) break;
        objects.push_back(object);
    }
    return objects;
}

}  // namespace

// --- openings --------------------------------------------------------------------------

void stExteriorDoorWindow::SetKindColors() {
    // The colour follows door first and opaque second, so opaque makes no difference for a window.
    // Callers set both flags before calling this.
    if (!door) normalColor = QColor(255, 0, 0);
    else if (!opaque) normalColor = QColor(205, 150, 205);
    else normalColor = QColor(205, 129, 98);
    selectedColor = normalColor;
}

// Init comes first so that the values set here are not reset by it, and the colours come last
// because they depend on the door and opaque flags.
void stExteriorDoorWindow::InitFromWizardWindow(float x, float y, float w, float h, float frame, int type) {
    Init();
    position = x;
    sill = y;
    width = w;
    height = h;
    frameWidth = frame;
    glassTypeIndex = type;
    SetKindColors();
}

// A door stands on the floor, so its sill is 0. The one slot number goes to glassTypeIndex for a
// glass door and to doorTypeIndex for an opaque one; the other index keeps what Init gave it.
void stExteriorDoorWindow::InitFromWizardDoor(float x, float w, float h, float frame, int slot, int doorKind) {
    Init();
    position = x;
    sill = 0;
    width = w;
    height = h;
    frameWidth = frame;
    door = 1;
    if (Dmil_DoorTypeIsGlass(doorKind)) {
        opaque = 0;
        glassTypeIndex = slot;
    } else {
        opaque = 1;
        doorTypeIndex = slot;
    }
    SetKindColors();
}

// Reads the active WinWiz object for kind 0 or the active DoorWiz object for kind 1; another kind
// gives false. The reads are chained and stop at the first failure, so after false some of the
// place and size fields may already be changed and the opening should be dropped, as the facet's
// reader does.
bool stExteriorDoorWindow::ReadFromWizardData(int kind) {
    if (!Dictionary()) return false;
    const auto& W = bricolar::Wiz();
    // The place and size, the same five values in both kinds.
    auto place = [this](long x, long y, long w, long h, long frame) {
        return ReadF(x, &position) && ReadF(y, &sill) && ReadF(w, &width) && ReadF(h, &height) &&
               ReadF(frame, &frameWidth);
    };
    if (kind == 0) {
        int isDoor = 0, glass = -1;
        // Glass doors are stored as WinWiz objects with IsDoor set, so this branch yields both
        // windows and glass doors, and the glass type applies to both.
        if (!place(W.WinWiz.X, W.WinWiz.Y, W.WinWiz.Width, W.WinWiz.Height, W.WinWiz.FrameWidth) ||
            !ReadI(W.WinWiz.GlassTypeIdx, &glass) || !ReadI(W.WinWiz.IsDoor, &isDoor))
            return false;
        opaque = 0;
        door = isDoor ? 1 : 0;
        glassTypeIndex = glass;
        doorTypeIndex = -1;
    } else if (kind == 1) {
        int type = -1;
        if (!place(W.DoorWiz.X, W.DoorWiz.Y, W.DoorWiz.Width, W.DoorWiz.Height, W.DoorWiz.FrameWidth) ||
            !ReadI(W.DoorWiz.DoorTypeIdx, &type))
            return false;
        opaque = 1;
        door = 1;
        doorTypeIndex = type;
        glassTypeIndex = -1;
    } else {
        return false;
    }
    selected = 0;
    SetKindColors();
    return true;
}

// Creates a DoorWiz object for an opaque door and a WinWiz object for anything else, then fills
// the object just created, which is now the active one. The counters number the names and go up
// only after a successful creation. Glass doors share the window counter: a window, a glass door
// and a window become Window1, GlassDoor2 and Window3.
bool stExteriorDoorWindow::WriteToWizardData(int* doorCounter, int* windowCounter) const {
    if (!Dictionary()) return false;
    const auto& W = bricolar::Wiz();
    char name[64];
    // The place and size, the same five values in both kinds.
    auto place = [this](long x, long y, long w, long h, long frame) {
        WriteF(x, position);
        WriteF(y, sill);
        WriteF(w, width);
        WriteF(h, height);
        WriteF(frame, frameWidth);
    };
    if (opaque && door) {
        std::snprintf(name, sizeof name, "Door%d", *doorCounter + 1);
        if (!ZIV_CreateObject(W.DoorWiz.type, name)) return false;
        ++*doorCounter;
        place(W.DoorWiz.X, W.DoorWiz.Y, W.DoorWiz.Width, W.DoorWiz.Height, W.DoorWiz.FrameWidth);
        WriteI(W.DoorWiz.DoorTypeIdx, doorTypeIndex);
        return true;
    }
    std::snprintf(name, sizeof name, door ? "GlassDoor%d" : "Window%d", *windowCounter + 1);
    if (!ZIV_CreateObject(W.WinWiz.type, name)) return false;
    ++*windowCounter;
    place(W.WinWiz.X, W.WinWiz.Y, W.WinWiz.Width, W.WinWiz.Height, W.WinWiz.FrameWidth);
    WriteI(W.WinWiz.IsDoor, door);
    WriteI(W.WinWiz.GlassTypeIdx, glassTypeIndex);
    return true;
}

// --- facets ----------------------------------------------------------------------------

float stExteriorFacet::PlanLength() const {
    return static_cast<float>(std::hypot(static_cast<double>(endX) - startX, static_cast<double>(endY) - startY));
}

// Tests the spans a to a + wa and b to b + wb with strict comparisons, so spans that merely touch
// do not overlap: 0 to 3 and 3 to 5 give false. A span of no width strictly inside the other does
// count, but one at the same start does not.
bool SpansOverlap(float a, float wa, float b, float wb) {
    if (a < b && b < a + wa) return true;
    if (b < a && a < b + wb) return true;
    // Two spans starting together overlap when both have an extent.
    return a == b && wa > 0 && wb > 0;
}

// Two openings collide only when their spans overlap both along the wall and in height. A window
// with its sill at 7 directly over a door 7 high is therefore allowed. Each pair is compared once.
bool stExteriorFacet::OpeningsOverlap() const {
    for (size_t i = 0; i < openings.size(); ++i)
        for (size_t j = i + 1; j < openings.size(); ++j) {
            const stExteriorDoorWindow& a = *openings[i];
            const stExteriorDoorWindow& b = *openings[j];
            if (SpansOverlap(a.position, a.width, b.position, b.width) &&
                SpansOverlap(a.sill, a.height, b.sill, b.height))
                return true;
        }
    return false;
}

// Replaces the openings with those stored under the active FacetWiz object, so the caller must
// make that object current first. The facet is marked customised at once, which makes
// WriteCustomFacets include it later. A child that can't be read is left out and turns the result
// false, while the others are kept.
bool stExteriorFacet::ReadFromWizardData() {
    customised = 1;
    openings.clear();
    if (!Dictionary()) return false;
    const auto& W = bricolar::Wiz();
    const int facet = ZIV_GetActiveObjectIndex(W.FacetWiz.type);
    bool ok = true;
    // Doors first, then windows and glass doors.
    const int kinds[2] = {W.DoorWiz.type, W.WinWiz.type};
    for (int k = 0; k < 2; ++k) {
        const int n = ZIV_GetNumChildren(W.FacetWiz.type, facet, 0, kinds[k]);
        // Child positions count from 1, unlike the object indexes they return.
        for (int i = 1; i <= n; ++i) {
            const int child = ZIV_GetChildObjectIndex(W.FacetWiz.type, facet, kinds[k], i);
            if (child < 0) continue;
            // The opening reads its fields from the active object, so the child has to be made
            // current before the call.
            ZIV_SetActiveObjectIndex(kinds[k], child);
            auto o = std::make_unique<stExteriorDoorWindow>();
            // The first pass handles DoorWiz children, whose kind number is 1, and the second
            // handles WinWiz children, whose kind number is 0.
            if (o->ReadFromWizardData(k == 0 ? 1 : 0)) openings.push_back(std::move(o));
            else ok = false;
        }
    }
    return ok;
}

bool stExteriorFacet::WriteToWizardData() const {
    if (!Dictionary()) return false;
    const auto& W = bricolar::Wiz();
    WriteI(W.FacetWiz.ParentZoneIdx, parentZoneIndex);
    WriteI(W.FacetWiz.SegmentNumber, segmentNumber);
    // The index is remembered before children are made, because the loop needs it to return to
    // this facet for every opening.
    const int facet = ZIV_GetActiveObjectIndex(W.FacetWiz.type);
    int doors = 0, windows = 0;
    bool ok = true;
    for (const auto& o : openings) {
        // Each child is made under this facet, whichever facet was current.
        ZIV_SetActiveObjectIndex(W.FacetWiz.type, facet);
        if (!o->WriteToWizardData(&doors, &windows)) ok = false;
    }
    return ok;
}

// --- the three levels --------------------------------------------------------------------

void CZqFacetLevels::DeleteFacets() {
    for (FacetLevel& l : m_facets) l.clear();
}

// Rebuilds the three levels from the shell's parameters, discarding earlier facets, so pointers
// obtained from FindFacet before the call are no longer valid. The result reports whether the
// dictionary was available and the stored customisations were read; a zoning failure is reported
// by the message box.
bool CZqFacetLevels::BuildFacets() {
    DeleteFacets();
    if (!Dictionary()) return false;
    const auto& S = bricolar::Wiz().ShellWiz;
    CZoningResult zoning;
    if (!Orbx_PerformZoning(&zoning, S.X, S.Y, S.Footprint, S.PerimDepth, S.MinSpaceArea, S.ZoningPattern, 1,
                            S.NumFloorVertices, S.FloorVertX, S.FloorVertY, 0, 1))
        platform::MessageBox("Wizard Zoning Failed!", "", platform::MB_OK);
    CZqWizFacetList list;
    Dmil_CreateFacets(&zoning, &list);
    Dmil_CalculateDoorPlacement(&list, 1);
    Dmil_CalculateWindowPlacement(&list, 1);
    // The same calculated facets are copied to each level. Level 0 takes the ground windows and
    // the doors, while levels 1 and 2 take the other window list and get no doors.
    for (int level = 0; level < 3; ++level) {
        for (const auto& lf : list.m_facets) {
            auto f = std::make_unique<stExteriorFacet>();
            f->parentZoneIndex = lf->m_zone;
            f->segmentNumber = lf->m_segment;
            f->startX = lf->m_x1;
            f->startY = lf->m_y1;
            f->endX = lf->m_x2;
            f->endY = lf->m_y2;
            f->height = lf->m_height;
            f->ownHeight = lf->m_multiLevel;
            const auto& windows = level == 0 ? lf->m_groundWindows : lf->m_windows;
            for (const auto& w : windows) {
                // Written as a negated test so that a NaN size is skipped along with zero and
                // negative ones.
                if (!(w->m_height > 0 && w->m_width > 0)) continue;
                auto o = std::make_unique<stExteriorDoorWindow>();
                o->InitFromWizardWindow(w->m_x, w->m_y, w->m_width, w->m_height, w->m_frameWidth, w->m_type);
                f->openings.push_back(std::move(o));
            }
            if (level == 0)
                for (const auto& d : lf->m_doors) {
                    if (!(d->m_height > 0 && d->m_width > 0)) continue;
                    auto o = std::make_unique<stExteriorDoorWindow>();
                    o->InitFromWizardDoor(d->m_x, d->m_width, d->m_height, d->m_frameWidth, d->m_slot, d->m_type);
                    f->openings.push_back(std::move(o));
                }
            m_facets[level].push_back(std::move(f));
        }
    }
    // Customisations come last because they are matched to the facets just built by zone and
    // segment, and replace their calculated openings.
    return ReadCustomFacets();
}

// Lays the stored facets over m_facets. A reference without a readable zone or segment is passed
// over and does not make the result false; a facet whose openings can't all be read does.
bool CZqFacetLevels::ReadCustomFacets() {
    if (!Dictionary()) return false;
    const auto& W = bricolar::Wiz();
    bool ok = true;
    for (int level = 0; level < 3; ++level) {
        for (int object : ReferencedFacets(level)) {
            ZIV_SetActiveObjectIndex(W.FacetWiz.type, object);
            int zone = -1, segment = -1;
            if (!ReadI(W.FacetWiz.ParentZoneIdx, &zone) || !ReadI(W.FacetWiz.SegmentNumber, &segment)) continue;
            stExteriorFacet* f = FindFacet(level, zone, segment);
            if (!f) {
                // A stored facet that matches no calculated one is still kept, so its openings
                // survive the next write. Only its zone, segment and openings are filled from
                // storage, not its end points.
                auto made = std::make_unique<stExteriorFacet>();
                made->parentZoneIndex = zone;
                made->segmentNumber = segment;
                f = made.get();
                m_facets[level].push_back(std::move(made));
            }
            if (!f->ReadFromWizardData()) ok = false;
        }
    }
    return ok;
}

// Replaces the stored customisations in two phases: first the old FacetWiz objects and their
// openings are deleted, then one object is created for each customised facet and its name is put
// in the level's array. On failure the work goes on with the next facet, and *failed, if given,
// receives the wanted name of the first one that failed.
bool CZqFacetLevels::WriteCustomFacets(std::string* failed) {
    if (!Dictionary()) return false;
    const auto& W = bricolar::Wiz();
    const int shell = ZIV_GetActiveObjectIndex(W.ShellWiz.type);
    // The earlier FacetWiz objects go, with their openings (which would
    // otherwise stay behind without a parent), and the references with them.
    std::vector<std::string> old;
    // The reference counts are taken before anything is deleted, since they tell later how many
    // array elements may need blanking.
    int used[3] = {0, 0, 0};
    for (int level = 0; level < 3; ++level) {
        const std::vector<int> objects = ReferencedFacets(level);
        for (int object : objects) {
            int error = 0;
            if (const char* name = ZIV_GetObject(W.FacetWiz.type, &error, object)) old.emplace_back(name);
        }
        used[level] = static_cast<int>(objects.size());
    }
    for (const std::string& name : old) {
        // Objects are looked up again by name because earlier deletions may have changed the
        // indexes. A name collected twice is simply not found the second time.
        const int object = ZIV_GetObjectIndex(W.FacetWiz.type, name.c_str());
        if (object < 0) continue;
        // Child 1 is requested again after each deletion, as the next child then takes its place.
        // The break on a failed deletion keeps this from looping forever on the same child.
        for (int kind : {W.WinWiz.type, W.DoorWiz.type})
            for (int child; (child = ZIV_GetChildObjectIndex(W.FacetWiz.type, object, kind, 1)) >= 0;)
                if (!ZIV_DeleteObject(kind, child)) break;
        ZIV_DeleteObject(W.FacetWiz.type, object);
    }
    bool ok = true;
    for (int level = 0; level < 3; ++level) {
        const long array = LevelArray(level);
        // Here c counts stored references and j counts facets, so the array stays packed while
        // names keep the facet's position. If facets 0 and 2 of level 1 are customised, Facet-1-0
        // goes to element 0 and Facet-1-2 to element 1.
        int c = 0;
        for (size_t j = 0; j < m_facets[level].size(); ++j) {
            char wanted[64];
            std::snprintf(wanted, sizeof wanted, "Facet-%d-%d", level, static_cast<int>(j));
            const stExteriorFacet& f = *m_facets[level][j];
            if (!f.customised) continue;
            const std::string name = ZIV_GetDefaultComponentName(W.FacetWiz.type, wanted);
            // Writing the previous facet moves the active objects, so the shell is made current
            // again before the next facet is created under it.
            if (shell >= 0) ZIV_SetActiveObjectIndex(W.ShellWiz.type, shell);
            const char* made = ZIV_CreateObject(W.FacetWiz.type, name.c_str());
            const bool stored = made && array > 0 && c < ZIV_GetNumElements(array) &&
                                ZIV_SetBDData(array + c, 4, made, 0, -1, 7) >= 0;
            if (!stored) {
                // An object that no array element refers to would not be found by a later read or
                // cleanup, so it is deleted again. Because c is not advanced, the next facet can
                // use the same element.
                if (made) ZIV_DeleteObject(W.FacetWiz.type, ZIV_GetActiveObjectIndex(W.FacetWiz.type));
                if (ok && failed) *failed = wanted;
                ok = false;
                continue;
            }
            if (!f.WriteToWizardData()) {
                if (ok && failed) *failed = wanted;
                ok = false;
            }
            ++c;
        }
        // References past the new ones named the deleted objects.
        const char* none = "";
        // With five earlier references and three new ones, elements 3 and 4 are blanked.
        // ReferencedFacets then stops at element 3.
        for (int e = c; e < used[level]; ++e) ZIV_SetBDData(array + e, 4, none, 0, -1, 7);
    }
    if (shell >= 0) ZIV_SetActiveObjectIndex(W.ShellWiz.type, shell);
    return ok;
}

// Returns the first match or null, also for a level outside 0 to 2. The facet stays owned by
// m_facets, so the pointer must not be kept across BuildFacets or DeleteFacets.
stExteriorFacet* CZqFacetLevels::FindFacet(int level, int zone, int segment) const {
    if (level < 0 || level > 2) return nullptr;
    for (const auto& f : m_facets[level])
        if (f->parentZoneIndex == zone && f->segmentNumber == segment) return f.get();
    return nullptr;
}

// Compares the end point, not the start, and allows less than 0.005 of difference on each axis,
// since the coordinates are floats and exact equality would be fragile.
stExteriorFacet* CZqFacetLevels::FindFacetByEndPoint(int level, int zone, float x, float y) const {
    if (level < 0 || level > 2) return nullptr;
    for (const auto& f : m_facets[level])
        if (f->parentZoneIndex == zone && std::fabs(f->endX - x) < 0.005f && std::fabs(f->endY - y) < 0.005f)
            return f.get();
    return nullptr;
}

// --- plain geometry ------------------------------------------------------------------------

FootprintExtents ComputeFootprintExtents(int code, const double X[3], const double Y[3], int numVertices,
                                         const std::vector<double>& vx, const std::vector<double>& vy) {
    FootprintExtents e;
    // A negative code leaves the extents marked as not valid; any other code sets valid, even
    // where no width or depth can be worked out.
    if (code < 0) return e;
    e.valid = true;
    static const int kVertices[10] = {3, 4, 4, 6, 8, 8, 12, 5, 12, 10};
    if (code <= 9) {
        e.vertices = kVertices[code];
        e.width = X[0];
        e.depth = Y[0];
        if (code == 0) {
            // X[1] may lie left of the origin, beyond X[0], or between them. With X[0] = 10, an
            // X[1] of -4 gives width 14 and minX -4, while an X[1] of 12 gives width 12 and minX
            // 0.
            e.width = X[1] <= 0 ? X[0] - X[1] : std::max(X[0], X[1]);
            e.minX = X[1] <= 0 ? X[1] : 0;
        } else if (code == 2) {
            // X[2] shifts the part of length X[1], and a negative shift extends the shape to the
            // left. X = {10, 6, -2} gives max(4, 10) + 2 = 12 with minX -2; X = {10, 8, 3} gives
            // 11 with minX 0.
            e.width = std::max(X[1] + X[2], X[0]) - (X[2] <= 0 ? X[2] : 0);
            e.minX = X[2] <= 0 ? X[2] : 0;
        } else if (code == 5) {
            e.depth = std::max(Y[0], Y[1]);
        }
    } else if (code == 999) {
        e.vertices = numVertices;
        // The count is checked against its limits and both vectors before the iterators are
        // formed, as going past the end would be undefined. If the check fails, the vertex count
        // is still reported but the extents keep their defaults.
        if (numVertices >= 3 && numVertices <= 120 && static_cast<int>(vx.size()) >= numVertices &&
            static_cast<int>(vy.size()) >= numVertices) {
            const auto [x0, x1] = std::minmax_element(vx.begin(), vx.begin() + numVertices);
            const auto [y0, y1] = std::minmax_element(vy.begin(), vy.begin() + numVertices);
            e.width = *x1 - *x0;
            e.depth = *y1 - *y0;
            e.minX = *x0;
            e.minY = *y0;
        }
    }
    // Codes 10-998 keep four vertices and no extent.
    return e;
}

int HighlightPenWidth(int vertices) { return vertices < 9 ? 5 : vertices < 17 ? 4 : 3; }

int StoreysFromFloors(float floors) {
    if (floors == 2.0f) return 2;
    if (floors == 1.0f) return 1;
    if (floors < 1.0f) return 0;
    return 3;
}

// Takes the smallest of the distances to both ends and to the foot of the perpendicular, if that
// foot lies on the segment. For the segment (0,0) to (10,0), the point (5,3) gives 3 from the
// foot, and (13,4) gives 5 from the end at (10,0).
double PointToSegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
    const double d1 = std::hypot(px - x1, py - y1), d2 = std::hypot(px - x2, py - y2);
    double fx, fy;
    // Near-vertical and near-horizontal segments take the foot straight from the axis. A segment
    // whose ends coincide also lands here, so the division by its squared length below is never by
    // zero.
    if (std::fabs(x2 - x1) < 0.001) {
        fx = x1;
        fy = py;
    } else if (std::fabs(y2 - y1) < 0.001) {
        fx = px;
        fy = y1;
    } else {
        const double dx = x2 - x1, dy = y2 - y1;
        const double t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy);
        fx = x1 + t * dx;
        fy = y1 + t * dy;
    }
    // A large stand-by value that loses to the end distances in ordinary plan coordinates when the
    // foot falls outside the segment.
    double foot = 99999;
    if (fx >= std::min(x1, x2) && fx <= std::max(x1, x2) && fy >= std::min(y1, y2) && fy <= std::max(y1, y2))
        foot = std::hypot(px - fx, py - fy);
    return std::min({d1, d2, foot});
}

// Takes off at most one turn and leaves negative angles negative. 359.9995 becomes -0.0005 and
// then 0, so a direction just short of a full turn equals 0.
double NormalizeAngle(double degrees) {
    if (degrees > 359.999) degrees -= 360.0;
    if (std::fabs(degrees) < 0.001) return 0;
    return degrees;
}

double FacetAngleDegrees(double a, double b, double c, double d) {
    // Adding 180 moves the atan2 range to 0 to 360 and gives the direction from (c, d) back to (a,
    // b). From (0,0) to (1,0) the result is 180; from (0,0) to (-1,0) it is 360, folded to 0.
    return NormalizeAngle(std::atan2(d - b, c - a) * 180.0 / kPi + 180.0);
}

int PixelOf(double v) {
    // The negated test also catches NaN. Converting an out-of-range double to int is undefined,
    // and a limit of 1e9 leaves room for adding an origin without overflow.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

// Wall heights grow upward and pixels downward, hence the subtraction from originY. Scale 10,
// position 2, sill 3, width 4, height 5 and origin (10, 200) give left 30, right 70, top 120 and
// bottom 170. QRect corners are inclusive, so 1 is taken off right and bottom, leaving 40 by 50
// pixels.
QRect ElevationRect(float scale, float position, float sill, float width, float height, int originX, int originY) {
    const int left = PixelOf(scale * position + 0.5f) + originX;
    const int right = PixelOf(scale * (position + width) + 0.5f) + originX;
    const int top = originY - PixelOf(scale * (sill + height) + 0.5f);
    const int bottom = originY - PixelOf(scale * sill + 0.5f);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Mode 1 fills the width and lets the content height grow, mode 2 fills the height and lets the
// width grow, and other modes fit the whole wall and centre it. Here c is the wall's height and L
// its length; margins are 10 pixels at the sides and 5 above and below.
ElevationFit FitElevation(int fitMode, int clientWidth, int clientHeight, float c, float L) {
    ElevationFit f;
    const float H = static_cast<float>(clientHeight - 10), W = static_cast<float>(clientWidth - 20);
    f.originX = 10;
    f.originY = clientHeight - 5;
    f.contentWidth = clientWidth;
    f.contentHeight = clientHeight;
    // A wall too small to draw at any sensible scale (pixels would overflow).
    if (!(L > 0.001f) || !(c > 0.001f) || H <= 0 || W <= 0) return f;
    if (fitMode == 1) {
        f.scale = W / L;
        f.contentHeight = static_cast<int>(c * f.scale + 10);
    } else if (fitMode == 2) {
        f.scale = H / c;
        f.contentWidth = static_cast<int>(H / c * L + 20);
    } else if (c / L > H / W) {
        f.scale = H / c;
        f.originX = static_cast<int>(W - f.scale * L) / 2 + 10;
    } else {
        f.scale = W / L;
        f.originY -= static_cast<int>(H - c * f.scale) / 2;
    }
    return f;
}

// Zones run clockwise from 1 at the top left to 8 at the left edge, with 0 for the inside. There
// is no test for being outside the box: such points still get a zone. In a box too small for
// separate bands, top and left win because they are tested first.
int HoverZone(const QRect& box, int x, int y) {
    const int top = box.top(), bottom = box.bottom() + 1, left = box.left(), right = box.right() + 1;
    const int row = y < top + 4 ? 0 : y > bottom - 4 ? 2 : 1;
    const int col = x < left + 4 ? 0 : x > right - 4 ? 2 : 1;
    static const int kZones[3][3] = {{1, 2, 3}, {8, 0, 4}, {7, 6, 5}};
    return kZones[row][col];
}

DragClamp DragOpening(stExteriorDoorWindow& o, int z, float dx, float dy, float L, float c) {
    DragClamp r;
    const bool leftEdge = z == 1 || z == 7 || z == 8, rightEdge = z == 3 || z == 4 || z == 5;
    const bool topEdge = z == 1 || z == 2 || z == 3, bottomEdge = z == 5 || z == 6 || z == 7;
    const float x = o.position, y = o.sill, w = o.width, h = o.height;
    // The tests use the sizes from before the drag. Dragging the left edge of an opening at 2 by
    // -5 limits dx to -2. If the opening is 1 wide and dragged by 0.9, dx becomes 0.75 and leaves
    // 0.25.
    if (!rightEdge && x + dx < 0) {
        dx = -x;
        r.x = true;
    } else if (!leftEdge && x + w + dx > L) {
        dx = L - (x + w);
        r.x = true;
    } else if (leftEdge && w - dx < 0.25f) {
        dx = w - 0.25f;
        r.x = true;
    } else if (rightEdge && w + dx < 0.25f) {
        dx = 0.25f - w;
        r.x = true;
    }
    if (!topEdge && y + dy < 0) {
        dy = -y;
        r.y = true;
    } else if (!bottomEdge && y + h + dy > c) {
        dy = c - (y + h);
        r.y = true;
    } else if (topEdge && h + dy < 0.25f) {
        dy = 0.25f - h;
        r.y = true;
    } else if (bottomEdge && h - dy < 0.25f) {
        dy = h - 0.25f;
        r.y = true;
    }
    if (z == 0) {
        o.position += dx;
        o.sill += dy;
    } else {
        if (topEdge) o.height += dy;
        // Sill and height change by opposite amounts so that the top stays where it is; the left
        // edge below does the same to hold the right side.
        if (bottomEdge) {
            o.sill += dy;
            o.height -= dy;
        }
        if (leftEdge) {
            o.width -= dx;
            o.position += dx;
        }
        if (rightEdge) o.width += dx;
    }
    r.dx = dx;
    r.dy = dy;
    return r;
}

// Centres the opening on d and pushes it back inside the wall. For width 3 and L = 20, d = 10
// starts at 8.5, d = 1 at 0 and d = 19.5 at 17. The inner max keeps the upper limit from falling
// below 0, which std::clamp does not allow; an opening wider than the wall starts at 0.
float PlacementStart(float d, float width, float L) {
    return std::clamp(d - width / 2, 0.0f, std::max(0.0f, L - width));
}

// Unlike PlacementStart this does not shift anything: the opening must fit around d as it is. With
// width 3 and L = 20, d may run from 1.5 to 18.5, both included.
bool PendingShown(double d, double width, double L) { return d >= width / 2 && d + width / 2 <= L; }

}  // namespace view2d
