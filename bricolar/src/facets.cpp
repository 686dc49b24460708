// Facets of a shell's zoning result and the doors and windows placed on them.
#include "bricolar/facets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "bricolar/conversion.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace {

// Turns each shell's zoning polygons into wall facets, places doors and windows on them and can
// write the result as CSV text. WriteShellFacets drives the order: Dmil_CreateFacets builds the
// facets and files them by direction, Dmil_CalculateDoorPlacement spreads the doors, and
// Dmil_CalculateWindowPlacement fits the windows around them. The window step relies on the door
// extents stored on each facet, so it has to follow the door step. CZqWizFacetList owns the
// facets, while its direction lists only point to them. Finished lists stay in a static vector
// that ShellFacetList and PlacementCsv read.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 0.000001;

// Azimuths come out of floating-point work, so a right-angle wall is rarely equal to kPi / 2 to
// the last bit. An exact comparison would lose its direction.
bool Near(double a, double b) { return std::fabs(a - b) < kTol; }

// The direction of a segment of azimuth b (radians) for the footprint code.
int DirectionOf(int footprint, double b) {
    // std::fmod keeps the sign of its argument, so negative angles need one more turn to land in
    // the range from 0 to 2 pi. For example, -pi/2 becomes 3 pi/2, which gives direction 3 for a
    // footprint other than 0.
    b = std::fmod(b, 2 * kPi);
    if (b < 0) b += 2 * kPi;
    const bool zero = b >= 0 && b < kTol;
    if (footprint == 0) {
        if (zero) return 0;
        if (b > 0 && b <= kPi / 2) return 1;
        if (b > kPi / 2 && b < kPi) return 1;
        if (b == kPi) return -1;
        if (b > kPi && b < 2 * kPi) return 2;
        return -1;
    }
    if (zero) return 1;
    if (Near(b, kPi / 2)) return 2;
    if (Near(b, kPi)) return 0;
    if (Near(b, 3 * kPi / 2)) return 3;
    // Footprint 2 gives slanted walls a direction too. The right angles were handled above, so the
    // rest is split at pi: 2 below it and 3 beyond.
    if (footprint == 2) {
        if (b < kPi) return 2;
        return 3;
    }
    if (footprint == 7 && b > kPi / 2 && b < kPi) return 4;
    // With -1 a facet joins no direction list. It stays in the facet list and in the CSV, but gets
    // no doors or windows.
    return -1;
}

// Array elements are addressed by adding the element number to the base id. An id of zero or less
// fails without a call, and v then keeps the caller's default.
bool ReadF(long id, int element, float* v) { return id > 0 && ZIV_SetDataFloat(id + element, v, 0) != 0; }
bool ReadI(long id, int element, int* v) { return id > 0 && ZIV_SetDataInteger(id + element, v, 0) != 0; }

}  // namespace

// --- the classes --------------------------------------------------------------------------

CZqWizDoor::CZqWizDoor(int slot, int type, float height, float width, float frameWidth, float x,
                       float frameConductance, long spacerType)
    : m_slot(slot), m_type(type), m_height(height), m_width(width), m_frameWidth(frameWidth), m_x(x),
      m_frameConductance(frameConductance), m_spacerType(spacerType) {}

// Eight float parameters follow one another in an order unlike that of the members, and the
// compiler accepts them swapped. Check each call against this list.
CZqWizWindow::CZqWizWindow(int type, float y, float height, float frameWidth, float width, float x,
                           float finClearance, float sideClearance, float frameConductance, long spacerType)
    : m_type(type), m_x(x), m_y(y), m_frameWidth(frameWidth), m_height(height), m_width(width),
      m_finClearance(finClearance), m_sideClearance(sideClearance), m_frameConductance(frameConductance),
      m_spacerType(spacerType) {}

// The remaining width starts as the full width. AddDoors and AddWindows reduce it, and the
// direction lists sort by it.
CZqWizFacet::CZqWizFacet(int zone, int segment, int direction, float width, float height, float x1, float y1,
                         float x2, float y2, int multiLevel)
    : m_zone(zone), m_segment(segment), m_direction(direction), m_width(width), m_remainingWidth(width),
      m_height(height), m_x1(x1), m_x2(x2), m_y1(y1), m_y2(y2), m_multiLevel(multiLevel) {}

CZqWizFacet::~CZqWizFacet() { DeleteContents(); }

// The vectors own their elements, so pointers handed out by AddDoors and AddWindows become invalid
// here.
void CZqWizFacet::DeleteContents() {
    m_doors.clear();
    m_windows.clear();
    m_groundWindows.clear();
}

// Adds n equal doors, all at the same x, since PositionAllDoors sets the real positions later. The
// width is deducted without a check and may go negative, which PositionAllDoors handles. Returns
// the last door added, or null when n is zero or less.
CZqWizDoor* CZqWizFacet::AddDoors(int slot, int type, float height, float width, float frameWidth, float x, int n,
                                  float frameConductance, long spacerType) {
    CZqWizDoor* last = nullptr;
    for (int i = 0; i < n; ++i) {
        m_doors.push_back(std::make_unique<CZqWizDoor>(slot, type, height, width, frameWidth, x, frameConductance,
                                                       spacerType));
        last = m_doors.back().get();
    }
    if (n > 0) m_remainingWidth -= static_cast<float>(n) * width;
    return last;
}

CZqWizWindow* CZqWizFacet::AddWindows(int type, float y, float height, float frameWidth, float width, float x,
                                      float finClearance, float sideClearance, float frameConductance,
                                      long spacerType) {
    m_windows.push_back(std::make_unique<CZqWizWindow>(type, y, height, frameWidth, width, x, finClearance,
                                                       sideClearance, frameConductance, spacerType));
    m_remainingWidth -= width;
    return m_windows.back().get();
}

// Derives the ground floor's windows from m_windows by moving, trimming or dropping those that
// collide with the doors, until the target glass area is met. Door extents and glass door area
// must already be set by PositionAllDoors, and the target by the window placement.
void CZqWizFacet::GenerateGroundFloorWindows(const float minWidth[3]) {
    m_groundWindows.clear();
    const auto copy = [this](const CZqWizWindow& w) { m_groundWindows.push_back(std::make_unique<CZqWizWindow>(w)); };
    // Without doors nothing can collide, and a multi-level facet had its windows fitted around the
    // doors already, so both take plain copies.
    if (m_doors.empty() || m_multiLevel) {
        for (const auto& w : m_windows) copy(*w);
        return;
    }
    // When the glass doors alone supply the wanted area, the ground floor gets no windows at all.
    if (m_glassDoorArea >= m_targetGlassArea) return;
    float area = m_glassDoorArea;
    // These pointers refer to elements of m_windows, which this method leaves unchanged. The
    // copies go into m_groundWindows, so the pointers stay valid through all passes.
    std::vector<const CZqWizWindow*> aside;
    for (const auto& w : m_windows) {
        const float left = w->m_x - w->m_finClearance - w->m_sideClearance;
        const float right = w->m_x + w->m_width + w->m_finClearance + w->m_sideClearance;
        // A window is kept as it is when its sill is at or above the highest door, or when it lies
        // wholly left or right of the door row, clearances included.
        if (w->m_y >= m_highestDoor || right <= m_doorsStart || left >= m_doorsEnd) {
            copy(*w);
            area += w->m_width * w->m_height;
        } else {
            aside.push_back(w.get());
        }
    }
    // The area is tested only between passes, so a pass that has begun handles every window set
    // aside, even if the target is exceeded on the way.
    for (int pass = 1; pass <= 3 && area < m_targetGlassArea && !aside.empty(); ++pass) {
        std::vector<const CZqWizWindow*> keep;
        for (const CZqWizWindow* w : aside) {
            const float clear = w->m_finClearance + w->m_sideClearance;
            // The pieces of the window that would remain on either side of the doors. With doors
            // from 8 to 12, a window from 5 to 11 and a clearance of 0.5, the left piece is 8 - 5
            // - 0.5 = 2.5 wide and the right one is 11 - 12.5 = -1.5, so only the left can be
            // used.
            const float leftWidth = m_doorsStart - w->m_x - clear;
            const float rightX = m_doorsEnd + clear;
            const float rightWidth = w->m_x + w->m_width - rightX;
            const int type = std::clamp(w->m_type, 0, 2);
            const float m = minWidth[type];
            // The extra test against zero matters when the minimum width is 0, since an empty
            // piece would otherwise count as usable.
            const bool leftOk = leftWidth >= m && leftWidth > 0, rightOk = rightWidth >= m && rightWidth > 0;
            const auto add = [&](float x, float width, float y, float height) {
                // Starting from a copy keeps the type, frame, clearances and spacer of the
                // original window, so only the geometry changes.
                CZqWizWindow c(*w);
                c.m_x = x;
                c.m_width = width;
                c.m_y = y;
                c.m_height = height;
                copy(c);
                area += width * height;
            };
            // Pass 1 takes windows with exactly one usable side. Those with two usable sides wait,
            // because pass 3 would split them into two windows.
            if (pass == 1 && leftOk != rightOk) {
                if (leftOk)
                    add(w->m_x, leftWidth, w->m_y, w->m_height);
                else
                    add(rightX, rightWidth, w->m_y, w->m_height);
            } else if (pass == 2 && w->m_y + w->m_height / 2 >= m_highestDoor) {
                // Raises the sill to the door top and keeps the window's own top. With a sill of
                // 3, a height of 8 and a door of 7, the middle is at 7, so the window qualifies
                // and becomes 8 - (7 - 3) = 4 high. The test on the middle ensures that at least
                // half the height survives.
                add(w->m_x, w->m_width, m_highestDoor, w->m_height - (m_highestDoor - w->m_y));
            } else if (pass == 3 && leftOk && rightOk) {
                add(w->m_x, leftWidth, w->m_y, w->m_height);
                add(rightX, rightWidth, w->m_y, w->m_height);
            } else {
                keep.push_back(w);
            }
        }
        // Windows that this pass could not use go on to the next one. Those left after pass 3 are
        // dropped from the ground floor.
        aside.swap(keep);
    }
}

void CZqWizDirectionFacetList::Clear() {
    m_totalRemaining = 0;
    m_facets.clear();
}

// Keeps the list in ascending order of remaining width, with a new facet ahead of its equals. The
// door placement depends on this order, because the last facet takes whatever doors are left over.
// Later changes to a facet's width do not move it until the lists are rebuilt.
bool CZqWizDirectionFacetList::AddFacet(CZqWizFacet* facet) {
    if (!facet) return false;
    m_totalRemaining += facet->m_remainingWidth;
    auto at = std::find_if(m_facets.begin(), m_facets.end(),
                           [facet](const CZqWizFacet* f) { return f->m_remainingWidth >= facet->m_remainingWidth; });
    m_facets.insert(at, facet);
    return true;
}

void CZqWizFacetList::DeleteContents() {
    // The direction lists hold raw pointers into m_facets, so they are emptied before the facets
    // are destroyed.
    for (auto& d : m_directions) d.Clear();
    m_facets.clear();
}

// The segment is the index within the zone's polygon, skipped segments included, so the numbers
// may have gaps. Returns null when no facet matches.
CZqWizFacet* CZqWizFacetList::GetFacet(int zone, int segment) const {
    for (const auto& f : m_facets)
        if (f->m_zone == zone && f->m_segment == segment) return f.get();
    return nullptr;
}

CZqWizFacet* CZqWizFacetList::AddFacet(int zone, int segment, int direction, float width, float height, float x1,
                                       float y1, float x2, float y2, int multiLevel) {
    m_facets.push_back(
        std::make_unique<CZqWizFacet>(zone, segment, direction, width, height, x1, y1, x2, y2, multiLevel));
    // The facet lives on the heap, so this pointer survives growth of the vector and is good until
    // DeleteContents.
    return m_facets.back().get();
}

// Takes back the deductions made for doors and windows. The window placement begins with it and
// then works from the full width and the stored door extents instead.
void CZqWizFacetList::ResetRemainingWidths() {
    for (auto& f : m_facets) f->m_remainingWidth = f->m_width;
}

// Needed after facets have gained doors, because both the sort order and the width totals of the
// lists come from the remaining widths at the time of insertion.
void CZqWizFacetList::ReOrganizeDirectionalFacets() {
    for (auto& d : m_directions) d.Clear();
    for (auto& f : m_facets)
        if (f->m_direction >= 0 && f->m_direction <= 4) m_directions[f->m_direction].AddFacet(f.get());
}

void CZqWizFacetList::PositionAllDoors() {
    for (auto& f : m_facets) {
        // Reset even for facets without doors, so that an earlier run leaves no glass area behind.
        f->m_glassDoorArea = 0;
        if (f->m_doors.empty()) continue;
        float r = f->m_remainingWidth, scale = 1;
        if (r < 0) {
            scale = f->m_width > 0 ? r / f->m_width + 1 : 0;
            r = 0;
            f->m_remainingWidth = 0;
        }
        // Centres the doors as one unbroken row. On a facet 20 wide with two doors of 3, 14
        // remain, so the row runs from 7 to 13.
        float x = r / 2;
        f->m_doorsStart = x;
        f->m_highestDoor = 0;
        for (auto& d : f->m_doors) {
            d->m_x = x;
            d->m_width *= scale;
            x += d->m_width;
            f->m_highestDoor = std::max(f->m_highestDoor, d->m_height);
            // Only glass doors count toward the glass area, which later reduces the windows needed
            // on the ground floor.
            if (Dmil_DoorTypeIsGlass(d->m_type)) f->m_glassDoorArea += d->m_width * d->m_height;
        }
        f->m_doorsEnd = x;
    }
}

void CZqWizFacetList::PositionAllWindows() {
    for (auto& f : m_facets) {
        const size_t n = f->m_windows.size();
        if (n == 0) continue;
        float r = f->m_remainingWidth, scale = 1;
        if (r < 0) {
            scale = f->m_width > 0 ? r / f->m_width + 1 : 0;
            r = 0;
        }
        // Equal gaps go before, between and after the windows. On a facet 20 wide with two windows
        // of 4, 12 remain, the gap is 12 / 3 = 4, and the windows start at 4 and 12.
        const float gap = r / static_cast<float>(n + 1);
        float x = gap;
        for (auto& w : f->m_windows) {
            w->m_x = x;
            w->m_width *= scale;
            x += w->m_width + gap;
        }
    }
}

void CZqWizFacetList::GenerateGroundFloorWindows(const float minWidth[3]) {
    for (auto& f : m_facets)
        if (!f->m_windows.empty()) f->GenerateGroundFloorWindows(minWidth);
}

// --- creating facets ------------------------------------------------------------------------

int Dmil_CreateFacets(const CZoningResult* zoning, CZqWizFacetList* facets) {
    if (!facets) return 0;
    // The old facets go first, so the early returns below leave an empty list rather than another
    // shell's facets.
    facets->DeleteContents();
    if (!bricolar::EnsureWizardDictionary(nullptr) || !zoning) return 0;
    const auto& S = bricolar::Wiz().ShellWiz;
    int footprint = -1;
    ReadI(S.Footprint, 0, &footprint);
    if (footprint < 0 || (footprint > 9 && footprint != 999)) {
        platform::MessageBox("Error in CreateFacets():  Invalid Footprint.", "", platform::MB_OK);
        return 0;
    }
    float floorToCeiling = 0;
    ReadF(S.FlrToCeiling, 0, &floorToCeiling);
    // With several polygons the first is the outline and the zones follow it. A single polygon is
    // itself the zone, and then there is no outline. Zone numbers start at 0 in both cases.
    const size_t first = zoning->polygons.size() > 1 ? 1 : 0;
    const orlimo::ZonePolygon* outline = zoning->polygons.size() > 1 ? &zoning->polygons[0] : nullptr;
    for (size_t p = first; p < zoning->polygons.size(); ++p) {
        const orlimo::ZonePolygon& zone = zoning->polygons[p];
        const int z = static_cast<int>(p - first);
        // Only a multi-level zone that is not open to below gets its own height and the
        // multi-level mark. Heights of 9, 10 and 1 would give 9 + 10 - 1 = 18.
        const bool ownSpace = zone.multiLevel && !zone.mlOpenToBelow;
        const float height = ownSpace ? static_cast<float>(zone.mlHeights[0] + zone.mlHeights[1] - zone.mlHeights[2])
                                      : floorToCeiling;
        for (size_t k = 0; k < zone.segments.size(); ++k) {
            const orlimo::ZoneSegment& s = zone.segments[k];
            if (!s.exterior || !s.write) continue;
            int direction = -1;
            // For footprint 999 the direction is looked up by outline edge rather than worked out
            // from the angle. The first outline edge whose azimuth is within 0.005 of the
            // segment's supplies the element number, and without a match the segment's own index
            // is used.
            if (footprint == 999) {
                int edge = -1;
                if (outline)
                    for (size_t e = 0; e < outline->segments.size() && edge < 0; ++e)
                        if (std::fabs(outline->segments[e].azimuth - s.azimuth) < 0.005) edge = static_cast<int>(e);
                if (edge < 0) edge = static_cast<int>(k);
                if (!ReadI(S.EWallDirIndex, edge, &direction)) direction = -1;
            } else {
                direction = DirectionOf(footprint, s.azimuth);
            }
            CZqWizFacet* f = facets->AddFacet(z, static_cast<int>(k), direction, static_cast<float>(s.length), height,
                                              static_cast<float>(s.x0), static_cast<float>(s.y0),
                                              static_cast<float>(s.x1), static_cast<float>(s.y1), ownSpace ? 1 : 0);
            // The range check protects the index into m_directions, since a direction read from
            // the data may be any number.
            if (direction >= 0 && direction <= 4) facets->m_directions[direction].AddFacet(f);
        }
    }
    return 0;
}

// --- doors ------------------------------------------------------------------------------------

int Dmil_CalculateDoorPlacement(CZqWizFacetList* facets, int geometryOnly) {
    if (!facets || !bricolar::EnsureWizardDictionary(nullptr)) return 0;
    const auto& S = bricolar::Wiz().ShellWiz;
    // One door kind as read from the wizard, with its door count for each of the five directions.
    struct Slot {
        int type = 0;
        float height = 0, width = 0, frame = 0, conductance = 0;
        int spacer = 0;
        int counts[5] = {};
    } slots[3];
    const long perDirection[5] = {S.NumExtDoors1, S.NumExtDoors2, S.NumExtDoors3, S.NumExtDoors4, S.NumExtDoors5};
    for (int i = 0; i < 3; ++i) {
        Slot& s = slots[i];
        // Door kinds are elements 1-3 of the wizard's arrays.
        const int e = i + 1;
        // All three slots are read before any door is placed, so a failed read returns 0 with the
        // facets untouched.
        if (!ReadI(S.DoorType, e, &s.type) || !ReadF(S.DoorHeight, e, &s.height) || !ReadF(S.DoorWidth, e, &s.width) ||
            !ReadF(S.VetraDoorFrameWidth, e, &s.frame))
            return 0;
        for (int d = 0; d < 5; ++d)
            if (!ReadI(perDirection[d], e, &s.counts[d])) return 0;
        // Geometry-only callers need no thermal data. The conductance and spacer then stay 0, and
        // their absence is no error.
        if (!geometryOnly && (!ReadF(S.DoorFrameConduct, e, &s.conductance) || !ReadI(S.DoorSpacerType, e, &s.spacer)))
            return 0;
        // The frame width is kept only for glass doors.
        if (!Dmil_DoorTypeIsGlass(s.type)) s.frame = 0;
    }
    // Widest slot first (the lower slot wins ties).
    int order[3], taken = 0;
    bool used[3] = {};
    for (int round = 0; round < 3; ++round) {
        int best = -1;
        // Slots without a door type are never chosen, so fewer than three may be taken. Only the
        // first taken entries of order hold a value.
        for (int i = 0; i < 3; ++i)
            if (!used[i] && slots[i].type > 0 && (best < 0 || slots[i].width > slots[best].width)) best = i;
        if (best < 0) break;
        used[best] = true;
        order[taken++] = best;
    }
    for (int o = 0; o < taken; ++o) {
        const Slot& s = slots[order[o]];
        for (int d = 0; d < 5; ++d) {
            CZqWizDirectionFacetList& list = facets->m_directions[d];
            int left = s.counts[d];
            if (list.m_facets.empty() || left <= 0) continue;
            for (size_t k = 0; k < list.m_facets.size() && left > 0; ++k) {
                CZqWizFacet* f = list.m_facets[k];
                int share = left;
                // Each facet but the last gets a share by width, and the last takes the rest, so
                // no door is lost to rounding. Three doors on untouched facets 10 and 20 wide give
                // 3 * 10 / 30 = 1 for the first and 2 for the second. Adding 0.49 before the cut
                // makes an exact half round down: 1.5 becomes 1.99 and then 1.
                if (k + 1 < list.m_facets.size()) {
                    // The facet's full width over the remaining-width total.
                    const double exact = list.m_totalRemaining > 0
                                             ? static_cast<double>(s.counts[d]) * f->m_width / list.m_totalRemaining
                                             : 0;
                    // A share never exceeds the doors still to place.
                    share = std::min(left, static_cast<int>(exact + 0.49));
                }
                if (share <= 0) continue;
                f->AddDoors(order[o], s.type, s.height, s.width, s.frame, 0, share, s.conductance, s.spacer);
                left -= share;
            }
        }
        // The doors just added have changed the remaining widths, so the next slot needs fresh
        // totals and a fresh order.
        facets->ReOrganizeDirectionalFacets();
    }
    // Runs once after all slots, because every door on a facet belongs to the same centred row.
    facets->PositionAllDoors();
    return 1;
}

// --- windows ----------------------------------------------------------------------------------

namespace {

// One window type's values and, on the current facet, its count and width.
struct WinType {
    // Values read from the wizard, the same for all facets. The members further down are worked
    // out anew on a private copy for each facet.
    float height = 0, sill = 0, frame = 0, typical = 0, minWidth = 0, conductance = 0;
    int category = 0, spaceKind = 0, fins = 0, spacer = 0;
    float percent[5] = {};
    // On the facet being fitted.
    bool present = false;
    int column = -1;      // -1 alone
    double X = 0;         // the width the glass needs
    double n = 0;         // windows (possibly fractional)
    double single = 0;    // the single window's width without a typical width
    double fin = 0;       // fin clearance
    double width = 0;     // the whole width with fin clearances
};

struct WindowInputs {
    bool singleFloor = false;
    float floorToCeiling = 0, finDist = 0, finDepth[5] = {};
    int precedence = 0, sideBySide12 = 0, sideBySide13 = 0, sideBySide23 = 0;
    int mlByDir[6] = {};
    WinType types[3];
};

// Each window needs fin clearance on both sides, and a part-width window needs as much as a whole
// one. For n = 2.5 and a fin of 1 this adds 3 * 2 * 1 = 6.
void Widen(WinType& t) {
    if (t.fin > 0) t.width += std::ceil(t.n) * 2 * t.fin;
}

// The bare width of the type's windows (no fin clearances).
double Bare(const WinType& t) { return t.typical > 0 ? t.typical * t.n : (t.n > 0 ? t.single : 0); }

// Makes a type narrower by one step. With a typical width it first drops the fractional window and
// after that one whole window per call, so 2.5 windows become 2 and then 1. The result may still
// be too wide, and the caller has to test again. Without a typical width the single window loses
// exactly the excess.
void Shrink(WinType& t, double excess, int precedence) {
    // Nothing would be left, so the type is removed from this facet. The layout skips types whose
    // n is 0.
    if (excess >= t.width) {
        t.n = 0;
        t.width = 0;
        return;
    }
    if (t.typical > 0) {
        const double fraction = t.n - std::floor(t.n);
        if (fraction > 0.0001)
            t.n = std::floor(t.n);
        else if (t.n > 0)
            t.n -= 1;
        (void)precedence;
    } else {
        t.single = t.single - excess;
        if (t.single <= 0) t.n = 0, t.single = 0;
    }
    t.width = Bare(t);
    Widen(t);
}

// Places count windows (the fraction as the last or, with fractionFirst, the
// first) of the type evenly over [start, start + extent).
void Spread(CZqWizFacet* f, const WinType& t, int k, double start, double extent, double count, bool fractionFirst,
            std::vector<CZqWizWindow>* out) {
    // Leaves early for a count of practically zero, which also guarantees at least one window for
    // the division below.
    if (count <= 0.0001) return;
    // The small deduction stops rounding noise from adding a window, such as a count of
    // 2.0000000001 becoming 3.
    const int whole = static_cast<int>(std::ceil(count - 1e-9));
    const double unit = t.typical > 0 ? t.typical : t.single;
    const double fraction = count - std::floor(count);
    const double Z = (t.typical > 0 ? t.typical * count : t.single) + whole * 2 * t.fin;
    // Every window gets the same gap, half of it on each side. For an extent of 20, a typical
    // width of 4, a count of 2.5 and no fins, the glass takes 10 and the gap is 10 / 3 = 3.33. The
    // windows then start at 1.67, 9 and 16.33, and the last is 2 wide.
    const double gap = (extent - Z) / whole;
    double x = start + gap / 2 + t.fin;
    for (int i = 0; i < whole; ++i) {
        double w = unit;
        const bool fractional = t.typical > 0 && fraction > 0.0001 && (fractionFirst ? i == 0 : i == whole - 1);
        if (fractional) w = fraction * t.typical;
        // The side clearance is the gap limited to the minimum window width. The ground-floor step
        // later uses it to keep windows off the doors.
        out->push_back(CZqWizWindow(k, t.sill, t.height, t.frame, static_cast<float>(w), static_cast<float>(x),
                                    static_cast<float>(t.fin), static_cast<float>(std::min<double>(t.minWidth, gap)),
                                    t.conductance, t.spacer));
        x += w + gap + 2 * t.fin;
    }
    (void)f;
}

// A split part's count: whole windows with precedence, else the fraction
// dropped when narrower than the minimum width or when the part overflows.
double FitPart(const WinType& t, double count, double space, int precedence) {
    if (t.typical <= 0) return count;
    if (precedence > 0) return std::floor(count);
    const double fraction = count - std::floor(count);
    // With a typical width of 4 and a minimum of 2, a count of 1.25 leaves a piece only 1 wide, so
    // the count becomes 1.
    if (fraction * t.typical < t.minWidth) count = std::floor(count);
    if (t.typical * count + std::ceil(count) * 2 * t.fin > space) count = std::floor(count);
    return count;
}

// Gathers the window settings once for all facets. A failed read of a required value returns
// false, and the caller then places no windows.
bool ReadWindowInputs(WindowInputs* in, bool geometryOnly) {
    const auto& S = bricolar::Wiz().ShellWiz;
    float floors = 0;
    // A failed read of the floor count is tolerated and treated as more than one floor.
    in->singleFloor = ReadF(S.FlrsAboveGrade, 0, &floors) && floors < 1.5f;
    if (!ReadF(S.FlrToCeiling, 0, &in->floorToCeiling) || !ReadF(S.WindowFinDist, 0, &in->finDist) ||
        !ReadI(S.SideBySide12, 0, &in->sideBySide12) || !ReadI(S.SideBySide13, 0, &in->sideBySide13) ||
        !ReadI(S.SideBySide23, 0, &in->sideBySide23) || !ReadI(S.WinWdPrecedence, 0, &in->precedence))
        return false;
    // Fin depths are indexed by direction from element 0, unlike the window types, which start at
    // element 1.
    for (int d = 0; d < 5; ++d)
        if (!ReadF(S.WindowFinDepth, d, &in->finDepth[d])) return false;
    const long percent[5] = {S.PercentGlass1, S.PercentGlass2, S.PercentGlass3, S.PercentGlass4, S.PercentGlass5};
    for (int k = 0; k < 3; ++k) {
        WinType& t = in->types[k];
        const int e = k + 1;  // window types are elements 1-3
        if (!ReadI(S.GTCCategory, e, &t.category) || !ReadI(S.WinAssignSpcType, e, &t.spaceKind) ||
            !ReadF(S.WindowHeight, e, &t.height) || !ReadF(S.WinSillHeight, e, &t.sill) ||
            !ReadF(S.VetraWinFrameWidth, e, &t.frame) || !ReadF(S.TypWindowWidth, e, &t.typical) ||
            !ReadI(S.FinsPresent, e, &t.fins) || !ReadF(S.MinWindowWidth, e, &t.minWidth))
            return false;
        for (int d = 0; d < 5; ++d)
            if (!ReadF(percent[d], e, &t.percent[d])) return false;
        if (!geometryOnly && (!ReadF(S.WinFrameConduct, e, &t.conductance) || !ReadI(S.WinSpacerType, e, &t.spacer)))
            return false;
    }
    // The results are ignored on purpose: without an id these values stay 0, and the multi-level
    // pass is skipped.
    for (int d = 0; d < 6; ++d) ReadI(S.MLSpaceFacetsByDir, d, &in->mlByDir[d]);
    return true;
}

// Columns of the present types by the side-by-side flags (-1 alone).
void Arrange(WinType* t, const WindowInputs& in) {
    const bool p1 = t[0].present, p2 = t[1].present, p3 = t[2].present;
    const bool s12 = in.sideBySide12 > 0, s13 = in.sideBySide13 > 0, s23 = in.sideBySide23 > 0;
    for (int k = 0; k < 3; ++k) t[k].column = -1;
    const int count = p1 + p2 + p3;
    if (count == 2) {
        // With exactly two types present, a is the lower and b the higher, and the flag for that
        // pair decides whether they stand side by side.
        const int a = p1 ? 0 : 1, b = p3 ? 2 : 1;
        const bool side = (a == 0 && b == 1) ? s12 : (a == 0 && b == 2) ? s13 : s23;
        if (side) t[a].column = 0, t[b].column = 1;
    } else if (count == 3) {
        if (s12 && s13 && s23) {
            t[0].column = 0, t[1].column = 1, t[2].column = 2;
        } else if (s12 && s13) {
            // Types 1 and 2 are each beside type 0 but not beside each other, so they share a
            // column and are told apart by their sills. The next two cases do the same for the
            // other pairs.
            t[0].column = 0, t[1].column = 1, t[2].column = 1;
        } else if (s12 && s23) {
            t[0].column = 0, t[2].column = 0, t[1].column = 1;
        } else if (s13 && s23) {
            t[0].column = 0, t[1].column = 0, t[2].column = 1;
        } else if (s12) {
            // With a single flag set, the third type keeps column -1 and is laid out on its own.
            t[0].column = 0, t[1].column = 1;
        } else if (s13) {
            t[0].column = 0, t[2].column = 1;
        } else if (s23) {
            t[1].column = 0, t[2].column = 1;
        }
    }
}

// Fits and lays out the windows of one facet; false when they cannot be fitted.
bool PlaceFacetWindows(CZqWizFacet* f, int g, WindowInputs& in, WinType* types, std::vector<CZqWizWindow>* out,
                       double* target) {
    // Works in two stages: the types are narrowed until they fit, then positions are written to
    // out. It changes types, so the caller passes a copy. W is the facet's full width, O the width
    // usable beside the doors and D the height of the highest door.
    const double W = f->m_width;
    // Doors limit the windows here only when both share one storey or a multi-level facet. Other
    // shells lay out windows over the full width, and the ground floor is adapted afterwards.
    const bool beside = !f->m_doors.empty() && (in.singleFloor || f->m_multiLevel);
    // The doors are centred, so both sides are equal, and each gives up 1 as clearance. With doors
    // from 12 to 18 on a facet 30 wide, O is 2 * (12 - 1) = 22.
    const double O = beside ? std::max(0.0, 2.0 * (f->m_doorsStart - 1)) : W;
    const double D = beside ? f->m_highestDoor : -1;
    const bool doorsMatter = beside && D > 0;
    for (int k = 0; k < 3; ++k) {
        WinType& t = types[k];
        if (!t.present) continue;
        // Turns the glass percentage into a width. For 25 percent of a facet 30 wide and 9 high,
        // 67.5 of glass is needed, and windows 5 high must total 13.5 in width. The caller only
        // marks types present when their height is above zero, so the division is defined.
        t.X = t.percent[g] * f->m_height * W * 0.01 / t.height;
        if (t.typical > 0) {
            if (in.precedence < 1) {
                // Fractional windows are allowed here: 13.5 / 4 = 3.375. The last piece would be
                // 0.375 * 4 = 1.5 wide and is dropped if the minimum width is larger.
                t.n = t.X / t.typical;
                const double fraction = t.n - std::floor(t.n);
                if (t.minWidth > 0 && fraction > 0 && t.typical * fraction < t.minWidth) t.n = std::floor(t.n);
            } else {
                // With precedence only whole windows are used, rounded to the nearest number with
                // an exact half going down: 3.375 becomes 3 and 2.5 becomes 2.
                t.n = std::ceil(t.X / t.typical - 0.5);
                if (t.n < 0) t.n = 0;
            }
            t.single = 0;
        } else {
            t.n = t.X > 0 ? 1 : 0;
            t.single = t.X;
        }
        // Fin clearance applies only if a distance is set, this type has fins and this direction
        // has a fin depth.
        t.fin = in.finDist > 0 && t.fins > 0 && in.finDepth[g] != 0 ? in.finDist : 0;
        t.width = Bare(t);
        Widen(t);
        *target += t.percent[g] * f->m_height * W * 0.01;
    }
    bool fitted = false;
    double colWidth[3] = {};
    // Each round narrows one type and starts over, since the widest type or column may have
    // changed. The limit of 20 rounds bounds the loop, and running out of them counts as a
    // failure.
    for (int iteration = 0; iteration < 20 && !fitted; ++iteration) {
        int first = -1, second = -1;
        for (int k = 0; k < 3; ++k) {
            const WinType& t = types[k];
            if (!t.present || t.column >= 0) continue;
            // In a single-floor shell, a type whose sill is above the doors may use the full width
            // W, while one that starts at or below the door top has to fit into O.
            const bool upper = !in.singleFloor || t.sill > D;
            if (upper && (first < 0 || t.width > types[first].width)) {
                first = k;
            } else if ((in.singleFloor || f->m_multiLevel) && D > 0 && t.sill <= D &&
                       (second < 0 || t.width > types[second].width)) {
                second = k;
            }
        }
        if (first >= 0 && types[first].width > W) {
            Shrink(types[first], types[first].width - W, in.precedence);
            continue;
        }
        if ((in.singleFloor || f->m_multiLevel) && D > 0 && second >= 0 && types[second].width > O) {
            Shrink(types[second], types[second].width - O, in.precedence);
            continue;
        }
        int widest[3] = {-1, -1, -1};
        for (int c = 0; c < 3; ++c) colWidth[c] = 0;
        for (int k = 0; k < 3; ++k) {
            const WinType& t = types[k];
            if (!t.present || t.column < 0) continue;
            // Types in one column are stacked, so the column is as wide as its widest member, and
            // that is the one to narrow.
            if (widest[t.column] < 0 || t.width > colWidth[t.column]) {
                widest[t.column] = k;
                colWidth[t.column] = t.width;
            }
        }
        const double total = colWidth[0] + colWidth[1] + colWidth[2];
        // The small tolerance keeps columns that fill the width exactly from being narrowed
        // because of rounding.
        if (total <= O + 1e-9) {
            fitted = true;
            break;
        }
        const int c = colWidth[2] > colWidth[0] && colWidth[2] > colWidth[1]   ? 2
                      : colWidth[1] > colWidth[0] && colWidth[2] < colWidth[1] ? 1
                                                                               : 0;
        const int k = widest[c] >= 0 ? widest[c] : widest[0];
        if (k < 0) return false;
        // The excess is capped at the type's own width. At that limit Shrink removes the type, and
        // the next round deals with what is still too wide.
        Shrink(types[k], std::min(total - O, types[k].width), in.precedence);
    }
    if (!fitted) return false;

    // Layout.
    double u = in.floorToCeiling;
    bool anyColumn = false;
    for (int k = 0; k < 3; ++k)
        if (types[k].present && types[k].column >= 0) u = anyColumn ? std::min<double>(u, types[k].sill) : types[k].sill,
                                                      anyColumn = true;
    // One column reaching down to door height is enough to make all columns share the width beside
    // the doors.
    const bool columnsBeside = doorsMatter && u <= D;
    const double Y = columnsBeside ? O : W;
    // The strip taken by the doors and their clearance, 30 - 22 = 8 in the example above. Columns
    // are first laid out as if it did not exist, and it is put back in later.
    const double doorZone = Y == W ? 0 : W - O;
    const double total = colWidth[0] + colWidth[1] + colWidth[2];
    const double free = Y - total;
    double start[3] = {}, extent[3] = {};
    for (int c = 0, at = 0; c < 3; ++c) {
        // Spare width is shared in proportion to column width. With Y = 22 and columns of 6 and 4,
        // the spare 12 is split into 7.2 and 4.8, so the extents are 13.2 and 8.8 and the second
        // column starts at 13.2.
        extent[c] = (total > 0 ? free * colWidth[c] / total : 0) + colWidth[c];
        start[c] = at == 0 ? 0 : start[c - 1] + extent[c - 1];
        at = 1;
    }
    int middle = -1;
    double fraction = 1;
    // Finds the column that the doors cut through, which is the one containing the middle of Y. In
    // the example 11 lies in the first column, so 11 / 13.2 = 0.83 of it belongs left of the
    // doors. If a column starts exactly in the middle, the fraction is 0 and its left part stays
    // empty.
    if (columnsBeside && doorZone > 0)
        for (int c = 0; c < 3; ++c)
            if (extent[c] > 0 && Y / 2 >= start[c] && Y / 2 < start[c] + extent[c]) {
                middle = c;
                fraction = (Y / 2 - start[c]) / extent[c];
            }
    const double partWidth = f->m_doorsStart - 1;
    for (int k = 0; k < 3; ++k) {
        const WinType& t = types[k];
        if (!t.present || t.n <= 0) continue;
        if (t.column < 0) {
            // A type on its own that reaches down to door height is halved, one half on each side
            // of the doors.
            if (doorsMatter && t.sill <= D) {
                const double half = t.n / 2;
                Spread(f, t, k, 0, partWidth, FitPart(t, half, O, in.precedence), false, out);
                // Right of the doors the fractional window comes first, and on the left it comes
                // last, so the narrow pieces on both sides stand next to the doors.
                Spread(f, t, k, f->m_doorsEnd + 1, partWidth, FitPart(t, half, O, in.precedence), true, out);
            } else {
                Spread(f, t, k, 0, W, t.n, false, out);
            }
            continue;
        }
        const int c = t.column;
        if (c == middle && doorsMatter) {
            const double left = t.n * fraction;
            Spread(f, t, k, start[c], extent[c] * fraction, FitPart(t, left, extent[c], in.precedence), false, out);
            // The right part begins past the doors and their clearance. In the example it runs
            // from 19 over the remaining 2.2 to 21.2, just where the shifted second column starts.
            Spread(f, t, k, f->m_doorsEnd + 1, extent[c] * (1 - fraction),
                   FitPart(t, t.n - left, extent[c], in.precedence), true, out);
        } else {
            // Columns beyond the one that was cut move right by the door strip: 13.2 + 8 = 21.2 in
            // the example.
            const double shift = middle >= 0 && c > middle ? doorZone : 0;
            Spread(f, t, k, start[c] + shift, extent[c], t.n, false, out);
        }
    }
    return true;
}

}  // namespace

// Fits windows on every facet that has a direction. Facets must exist and doors must be positioned
// first, because the door extents decide where glass may go. Returns 0 if the inputs cannot be
// read or if a facet with usable width could not be fitted; in the second case the other facets
// still get their windows.
int Dmil_CalculateWindowPlacement(CZqWizFacetList* facets, int geometryOnly) {
    if (!facets || !bricolar::EnsureWizardDictionary(nullptr)) return 0;
    facets->ResetRemainingWidths();
    WindowInputs in;
    if (!ReadWindowInputs(&in, geometryOnly != 0)) return 0;
    int result = 1;
    // The name is needed only for the log message, so a failed lookup leaves the placeholder and
    // does not stop the placement.
    std::string shellName = "(unknown)";
    {
        const int type = bricolar::Wiz().ShellWiz.type;
        int error = 0;
        if (const char* n = ZIV_GetObject(type, &error, ZIV_GetActiveObjectIndex(type)); n && !error) shellName = n;
    }
    // Pass 0 handles ordinary facets and pass 1 multi-level ones. Each window type belongs to the
    // pass that equals its space kind.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && in.mlByDir[5] <= 0) break;
        for (int g = 0; g < 5; ++g) {
            if (pass == 1 && in.mlByDir[g] < 1) continue;
            WinType types[3];
            for (int k = 0; k < 3; ++k) {
                types[k] = in.types[k];
                const WinType& t = in.types[k];
                types[k].present = t.category >= 1 && t.spaceKind == pass && t.percent[g] > 0 && t.height > 0;
            }
            // Which types are present depends on the direction's glass percentage, so the columns
            // are arranged once per direction.
            Arrange(types, in);
            const CZqWizDirectionFacetList& list = facets->m_directions[g];
            for (size_t i = 0; i < list.m_facets.size(); ++i) {
                CZqWizFacet* f = list.m_facets[i];
                if ((f->m_multiLevel ? 1 : 0) != pass) continue;
                // Fitting narrows the types, so each facet starts from a fresh copy. Otherwise one
                // narrow facet would reduce the windows on those after it.
                WinType local[3] = {types[0], types[1], types[2]};
                std::vector<CZqWizWindow> placed;
                double target = 0;
                if (!PlaceFacetWindows(f, g, in, local, &placed, &target)) {
                    const bool beside = !f->m_doors.empty() && (in.singleFloor || f->m_multiLevel);
                    const double O = beside ? std::max(0.0, 2.0 * (f->m_doorsStart - 1)) : f->m_width;
                    // When the doors leave no width at all, having no windows is the expected
                    // outcome. It is neither logged nor counted as a failure.
                    if (O > 0) {
                        char buf[512];
                        std::snprintf(buf, sizeof buf,
                                      "Error positioning windows for shell '%s', direction #%d, facet #%d, (%g, %g) "
                                      "-> (%g, %g)",
                                      shellName.c_str(), g, static_cast<int>(i), static_cast<double>(f->m_x1),
                                      static_cast<double>(f->m_y1), static_cast<double>(f->m_x2),
                                      static_cast<double>(f->m_y2));
                        ZIV_WriteLogFile(buf, bricolar::PlacementLogPath().c_str(), 0);
                        result = 0;
                    }
                    continue;
                }
                // The target is the glass area asked for, before any narrowing.
                // GenerateGroundFloorWindows compares against it.
                f->m_targetGlassArea += static_cast<float>(target);
                for (const CZqWizWindow& w : placed)
                    f->AddWindows(w.m_type, w.m_y, w.m_height, w.m_frameWidth, w.m_width, w.m_x, w.m_finClearance,
                                  w.m_sideClearance, w.m_frameConductance, w.m_spacerType);
            }
        }
    }
    // A single-floor shell has only a ground floor, and its windows were already fitted around the
    // doors, so they are copied unchanged.
    if (in.singleFloor) {
        for (auto& f : facets->m_facets) {
            f->m_groundWindows.clear();
            for (const auto& w : f->m_windows) f->m_groundWindows.push_back(std::make_unique<CZqWizWindow>(*w));
        }
    } else {
        const float minWidth[3] = {in.types[0].minWidth, in.types[1].minWidth, in.types[2].minWidth};
        facets->GenerateGroundFloorWindows(minWidth);
    }
    return result;
}

// --- step 15 ------------------------------------------------------------------------------

namespace bricolar {
namespace {

// The shell's name is stored with its facets so that PlacementCsv can run later without the shell
// array.
struct ShellFacets {
    std::string shell;
    std::unique_ptr<CZqWizFacetList> facets;
};

// The results of the last WriteShellFacets run, created on first use. An entry's position is the
// shell's index.
std::vector<ShellFacets>& Placed() {
    static std::vector<ShellFacets> placed;
    return placed;
}

}  // namespace

// Returned by reference so that other code can set it. The window placement passes it on with each
// log message.
std::string& PlacementLogPath() {
    static std::string path;
    return path;
}

std::string& PlacementCsvPath() {
    static std::string path;
    return path;
}

int WriteShellFacets(ConversionState& state) {
    CVetraShellInfoArray& shells = ConversionShells();
    Placed().clear();
    for (int i = 0; i < shells.NumShells(); ++i) {
        CVetraShellInfo& shell = *shells.GetShell(i);
        // The wizard reads in the placement steps take no shell argument, so the shell has to be
        // made active before them.
        shell.Activate();
        ShellFacets entry{shell.name, std::make_unique<CZqWizFacetList>()};
        Dmil_CreateFacets(&shell.zoning, entry.facets.get());
        // Windows follow only a successful door placement; the window result
        // is not a reason to stop (its failures are logged).
        if (Dmil_CalculateDoorPlacement(entry.facets.get(), 0)) Dmil_CalculateWindowPlacement(entry.facets.get(), 0);
        // An entry is added even if placement failed, since ShellFacetList finds entries by shell
        // index and a gap would shift all later ones.
        Placed().push_back(std::move(entry));
    }
    if (!PlacementCsvPath().empty()) {
        // Binary mode keeps the line ends as plain "\n" on every platform.
        std::ofstream out(PlacementCsvPath(), std::ios::binary | std::ios::trunc);
        out << PlacementCsv();
        // Closing before the test flushes the buffer, so a late write error such as a full disk is
        // noticed too. A failure only produces a message, and the function still returns 1.
        out.close();
        if (!out) state.Message("Error:  Unable to write the placement file:\n   " + PlacementCsvPath());
    }
    return 1;
}

// Returns null for an index out of range or before any shells are placed. The list stays owned by
// the static vector, so the pointer is good only until the next WriteShellFacets.
const CZqWizFacetList* ShellFacetList(int shellIndex) {
    const auto& placed = Placed();
    return shellIndex >= 0 && shellIndex < static_cast<int>(placed.size())
               ? placed[static_cast<size_t>(shellIndex)].facets.get()
               : nullptr;
}

// Builds the text from the stored results. Before WriteShellFacets has run it contains only the
// header row.
std::string PlacementCsv() {
    std::string csv = "shell,zone,segment,direction,kind,x,y,width,height\n";
    char buf[512];
    const auto line = [&](const std::string& shell, const CZqWizFacet& f, const char* kind, double x, double y,
                          double w, double h) {
        std::string name = shell;
        // A comma or quote in a shell name would break the columns, so such a name is wrapped in
        // quotes and its inner quotes are doubled.
        if (name.find_first_of(",\"") != std::string::npos) {
            std::string q = "\"";
            for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
            name = q + "\"";
        }
        std::snprintf(buf, sizeof buf, ",%d,%d,%d,%s,%.3f,%.3f,%.3f,%.3f\n", f.m_zone, f.m_segment, f.m_direction,
                      kind, x, y, w, h);
        // The name is appended outside the fixed buffer, so a long one cannot cut off the numbers.
        csv += name + buf;
    };
    for (const ShellFacets& s : Placed()) {
        for (const auto& f : s.facets->m_facets) {
            // Each facet's own row comes first, with 0 for x and y, followed by its doors, windows
            // and ground-floor windows. Doors stand on the floor, so their y is 0 as well.
            line(s.shell, *f, "facet", 0, 0, f->m_width, f->m_height);
            for (const auto& d : f->m_doors) line(s.shell, *f, "door", d->m_x, 0, d->m_width, d->m_height);
            for (const auto& w : f->m_windows) line(s.shell, *f, "window", w->m_x, w->m_y, w->m_width, w->m_height);
            for (const auto& w : f->m_groundWindows)
                line(s.shell, *f, "ground-floor window", w->m_x, w->m_y, w->m_width, w->m_height);
        }
    }
    return csv;
}

}  // namespace bricolar
