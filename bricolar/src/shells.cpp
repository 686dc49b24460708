// The shell records of a wizard building: properties, floor groups with their
// bands and names, the footprint's zoning, roof zones, the shared walls.
#include "bricolar/shells.h"

#include <cmath>
#include <cstdio>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {

// The order is fixed: Load uses the position in this table as the first index into consNames and
// puts the word at the front of each name, as in "EWall Construction".
const char* const kConstructionKindWords[kConstructionKinds] = {"EWall", "Roof", "Ceilg", "IWall", "IFlr",
                                                                "GFlr",  "UWall", "AFlr", "GFSHL", "IFSHL"};

namespace {

// A remainder of at most this much past a floor line still counts as lying on the line. It is a
// length in the units of z, not a fraction of a floor.
constexpr double kBoundary = 0.005;

// The floor number a band's end lies in (or on): n and whether it is on a boundary.
int BandFloor(double z, double h, bool* onBoundary) {
    // The result is the last floor that lies wholly at or below z. With h = 12, z = 12 gives floor
    // 1 on a boundary, z = 18 gives floor 1 off a boundary because floor 2 is only half covered,
    // and z = -6 gives floor -2 because floor -1 is cut through.
    const double q = z / h;
    // fmod keeps the sign of z, so the boundary test has to take the absolute value.
    const double rem = std::fmod(z, h);
    *onBoundary = std::fabs(rem) <= kBoundary;
    double n;
    if (*onBoundary)
        n = std::trunc(z < 0 ? q - 0.8 : q + 0.8);
    else
        n = std::trunc(z < 0 ? q - 1 : q);
    int w = static_cast<int>(n);
    // There is no floor 0, so zero and negative results move down by one: z = 0 comes out as floor
    // -1, whose top is ground level.
    if (w <= 0) w -= 1;
    return w;
}

// Floors from first to last (no floor 0).
int FloorsBetween(int first, int last) { return last - first + 1 - (first < 0 && last > 0 ? 1 : 0); }

}  // namespace

// --- floor groups -----------------------------------------------------------------------

CWizFloorGroup* CWizFloorGroupList::FindByType(int type) {
    // After a split several groups can share a type, and the first one, the lowest, is returned.
    // The pointer goes into groups, so a later split or Start makes it stale.
    for (CWizFloorGroup& g : groups)
        if (g.type == type) return &g;
    return nullptr;
}

// Builds the groups from the lowest floor up, with a floors above grade, b below, and elevations
// measured from ground level. For a = 5, b = 3, h = 12 they are floor -3 at -36, floors -2 to -1
// at -24, floor 1 at 0, floors 2 to 4 at 12 and floor 5 at 48. A building with one floor above
// grade has a ground group but no top group.
void CWizFloorGroupList::Start(int a, int b, double h, int edges) {
    groups.clear();
    auto add = [&](int type, int first, int count, double elevation) {
        CWizFloorGroup g;
        g.type = type;
        g.first = first;
        g.count = count;
        // Plain arithmetic is enough because no group runs from below grade to above it, so the
        // missing floor 0 never falls inside one.
        g.last = first + count - 1;
        g.elevation = elevation;
        // Each group gets one band for each footprint edge, so an edge index works in any group; a
        // negative edge count is taken as none.
        g.bands.assign(static_cast<size_t>(std::max(edges, 0)), CWizEdgeBand());
        groups.push_back(g);
    };
    if (b >= 1) add(kBottomBelow, -b, 1, -b * h);
    if (b > 1) add(kOtherBelow, 1 - b, b - 1, -(b - 1) * h);
    if (a >= 1) add(kGround, 1, 1, 0);
    if (a >= 3) add(kMiddle, 2, a - 2, h);
    if (a >= 2) add(kTop, a, 1, (a - 1) * h);
}

// Makes floor d the last floor of some group. Nothing changes if a group already ends there or if
// d lies outside the building, so callers need not check first.
void CWizFloorGroupList::SplitAfter(int d, double h) {
    for (const CWizFloorGroup& g : groups)
        if (g.last == d) return;
    for (size_t i = 0; i < groups.size(); ++i) {
        CWizFloorGroup& g = groups[i];
        if (g.first <= d && d < g.last) {
            // The copy takes the type and bands along, so both halves keep them. It must be made
            // before g is cut down to the upper part.
            CWizFloorGroup lower = g;
            lower.last = d;
            lower.count = FloorsBetween(lower.first, d);
            g.first = FloorAfter(d);
            g.count = FloorsBetween(g.first, g.last);
            // The upper part starts above the floors just given away: splitting floors 2 to 4
            // after 2, with h = 12, moves its elevation from 12 to 24.
            g.elevation += lower.count * h;
            // The insert can move the elements and leave g dangling, so the method returns at
            // once. Putting the lower part before the upper keeps the groups in order from the
            // bottom up.
            groups.insert(groups.begin() + static_cast<long>(i), lower);
            return;
        }
    }
}

// Lays a rectangle on edge e, from x0 to x1 along it and zb to zt above ground level, and first
// splits the groups so that a partly covered floor stands alone. With five floors of 12 and a band
// from 0 to 18, floor 1 gets a band 0 to 12, floor 2 is split off with 0 to 6, and floors 3 to 5
// stay untouched. It returns false for a bad height or edge, or when no group is reached.
bool CWizFloorGroupList::AddBand(int e, double x0, double x1, double zb, double zt, int kind, double h, int shell,
                                 int adjShell, int adjWall) {
    if (h <= 0 || groups.empty()) return false;
    bool bottomOn = false, topOn = false;
    const int w = BandFloor(zb, h, &bottomOn);
    SplitAfter(w, h);
    // If the band starts partway up a floor, that floor is cut off from the ones above, since its
    // band differs from theirs.
    if (!bottomOn) SplitAfter(FloorAfter(w), h);
    int c = BandFloor(zt, h, &topOn);
    SplitAfter(c, h);
    // A band ending partway up a floor also takes in that floor, so it gets its own group and c
    // moves up to it. From here on c is the last floor the band touches.
    if (!topOn) {
        SplitAfter(FloorAfter(c), h);
        c = FloorAfter(c);
    }
    // w is the last floor wholly below the band, so the band begins in the next one.
    const int E = FloorAfter(w);
    bool covered = false;
    for (CWizFloorGroup& g : groups) {
        if (e < 0 || e >= static_cast<int>(g.bands.size())) return false;
        // Groups wholly below or above the band keep the bands they have.
        if (g.last < E || g.first > c) continue;
        CWizEdgeBand& band = g.bands[static_cast<size_t>(e)];
        const double full = g.count * h;
        if (g.first == E) {
            // Band heights are measured from the group's own base. The first case is a band that
            // starts and ends within one floor; otherwise the lowest group is covered to its full
            // height.
            band.top = (g.count == 1 && g.last == c && !topOn) ? zt - g.elevation : full;
            band.bottom = bottomOn ? 0 : zb - g.elevation;
        } else if (g.last == c) {
            band.top = topOn ? full : zt - g.elevation;
            band.bottom = 0;
        } else {
            band.top = full;
            band.bottom = 0;
        }
        band.left = x0;
        band.right = x1;
        band.kind = kind;
        band.shell = shell;
        band.edge = e;
        band.adjShell = adjShell;
        band.adjWall = adjWall;
        // A single blank marks a construction not yet set. InitAdjacentShellWallConsNames replaces
        // it only with a name longer than one character.
        band.construction = " ";
        covered = true;
    }
    return covered;
}

// Peels the lowest floor off a group and puts the rest right behind it, where the next pass of the
// loop finds it and peels again. A group of floors 2 to 4 thus ends as three groups at 2, 3 and 4.
void CWizFloorGroupList::SplitIntoSingleFloors(double h) {
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].count <= 1) continue;
        // This copy becomes the floors above the kept one, and its count, first floor and
        // elevation are worked out from kept before kept is cut to one floor.
        CWizFloorGroup copy = groups[i];
        CWizFloorGroup& kept = groups[i];
        copy.count = kept.count - 1;
        copy.first = kept.first + 1;
        copy.elevation = kept.elevation + h;
        kept.count = 1;
        kept.last = kept.first;
        for (size_t e = 0; e < kept.bands.size(); ++e) {
            CWizEdgeBand& k = kept.bands[e];
            CWizEdgeBand& c = copy.bands[e];
            // A top of almost nothing means the edge has no band here, so there is nothing to
            // share out.
            if (k.top < 0.01) continue;
            // A band that reaches the floor's top is cut there and the rest passes to the floors
            // above: a top of 36 with h = 12 leaves 12 here and 24 in the copy. A band ending
            // lower belongs to this floor alone, so the copy's band is reset.
            if (!(h > k.top)) {
                c.bottom = 0;
                c.top = k.top - h;
                k.top = h;
            } else {
                c = CWizEdgeBand();
            }
        }
        groups.insert(groups.begin() + static_cast<long>(i) + 1, copy);
    }
}

// In ASCII, 1 to 26 give a to z, 27 to 36 give the digits 0 to 9, and 37 upwards continues from C.
// Name asks for a letter only from the second group on, so the first one used is b.
char FloorGroupLetter(int k) {
    if (k <= 26) return static_cast<char>(k + 96);
    if (k <= 36) return static_cast<char>(k + 21);
    return static_cast<char>(k + 30);
}

// Run this after the last split, because the wording depends on how many groups of a type there
// are and which floors each one holds.
void CWizFloorGroupList::Name(bool belowGrade) {
    int n1 = 0, n3 = 0;
    for (const CWizFloorGroup& g : groups) {
        n1 += g.type == kOtherBelow;
        n3 += g.type == kMiddle;
    }
    int k1 = 0, k3 = 0;
    char buf[64];
    for (CWizFloorGroup& g : groups) {
        switch (g.type) {
        case kBottomBelow:
            // The word "Bottom" and the code BB are needed only when there are other floors below
            // grade to tell it from.
            g.code = n1 >= 1 ? "BB" : "B";
            g.name = n1 >= 1 ? "Bottom Below-Grade Flr" : "Below-Grade Flr";
            break;
        case kOtherBelow:
            ++k1;
            // Several such groups are told apart by floor number, written without the minus sign.
            // With four single floors below grade the three upper ones are "3 Below-Grade Flr", "2
            // Below-Grade Flr" and "1 Below-Grade Flr", coded B, Bb and Bc.
            if (n1 > 1) {
                if (g.count == 1)
                    std::snprintf(buf, sizeof buf, "%d Below-Grade Flr", -g.first);
                else
                    std::snprintf(buf, sizeof buf, "%d-%d Blw-Grade Flrs", -g.first, -g.last);
                g.name = buf;
                g.code = k1 == 1 ? std::string("B") : std::string("B") + FloorGroupLetter(k1);
            } else {
                g.code = "UB";
                g.name = std::string("Upper Below-Grade Flr") + (g.count > 1 ? "s" : "");
            }
            break;
        case kGround:
            g.code = "G";
            g.name = "Ground Flr";
            break;
        case kMiddle:
            ++k3;
            // The first middle group is plain M and the next ones Mb, Mc and so on, which keeps
            // the codes apart.
            g.code = k3 >= 2 ? std::string("M") + FloorGroupLetter(k3) : std::string("M");
            // A lone middle group needs no floor number, so floors 2 to 4 together are "Mid Flrs".
            // Once split, each group carries its own number or range, such as "Floor 2" or "Floors
            // 3-4".
            if (n3 < 2) {
                g.name = std::string(belowGrade ? "Above-Grade " : "Mid ") + "Flr" + (g.count > 1 ? "s" : "");
            } else {
                if (g.count == 1)
                    std::snprintf(buf, sizeof buf, belowGrade ? "Above-Grade Flr %d" : "Floor %d", g.first);
                else
                    std::snprintf(buf, sizeof buf, belowGrade ? "Abv-Grade Flrs %d-%d" : "Floors %d-%d", g.first,
                                  g.last);
                g.name = buf;
            }
            break;
        case kTop:
            g.code = "T";
            g.name = std::string("Top ") + (belowGrade ? "Abv-Grade " : "") + "Flr";
            break;
        default:
            g.code = "?";
            g.name = "??? Flr";
        }
    }
}

// --- shared walls ----------------------------------------------------------------------

std::string CWizSharedWallList::MatchOrAdd(int shell, int wall, int adjShell, int adjWall, double left, double right,
                                           double bottom, double top, const std::string& spaceName) {
    // A wall between two shells is met once from each side. The first call stores it and returns
    // an empty string; the call from the other side finds it and gets the first side's space name,
    // so a non-empty result means the partner is already known.
    std::string result;
    bool matched = false;
    for (Entry& e : entries) {
        // Only the heights are compared, within 0.1; left and right are stored but play no part in
        // the match.
        if (e.shell1 == shell && e.wall1 == wall && e.shell2 == adjShell && e.wall2 == adjWall &&
            std::fabs(e.bottom - bottom) <= 0.1 && std::fabs(e.top - top) <= 0.1) {
            matched = true;
            // Marking the entry means its name is handed out once. A later call for the same wall
            // still counts as matched, so it returns an empty string and adds no new entry.
            if (e.name != kAdjSpaceReturned) {
                if (result.empty()) result = e.name;
                e.name = kAdjSpaceReturned;
            }
        }
    }
    // The two sides are stored swapped, so that the neighbour's call matches directly. Shell 0
    // wall 2 facing shell 1 wall 4 is kept as (1, 4, 0, 2), which is how shell 1 will ask for it.
    if (!matched) entries.push_back({adjShell, adjWall, shell, wall, left, right, bottom, top, spaceName});
    return result;
}

// --- shell records ------------------------------------------------------------------------

CVetraShellInfo::CVetraShellInfo() = default;
CVetraShellInfo::~CVetraShellInfo() = default;

// Property reads that give no object index depend on this, so call it before reading a shell's
// properties when another shell may have been active.
void CVetraShellInfo::Activate() const { ZIV_SetActiveObjectIndex(Wiz().ShellWiz.type, objectIndex); }

bool CVetraShellInfo::GetAffixedName(std::string& out, const CWizFloorGroup* group) const {
    // With no group, out is left as it was.
    if (!group) return false;
    out = group->name;
    affixes.Apply(&out, true, true);
    return true;
}

// Works in a fixed order: start the groups, add at most one band for each edge, split into single
// floors if multipliers are off, then name. It returns the number of groups, or 0 with the list
// emptied when a band can't be placed.
int CVetraShellInfo::BuildFloorGroups(int a, int b, double h) {
    const WizardDictionary& d = Wiz();
    int edges = 0;
    ZIV_SetDataInteger(d.ShellWiz.NumFloorVertices, &edges, 0);
    // An edge count outside 0 to 120 is treated as none, which leaves the floor groups without
    // bands.
    if (edges < 0 || edges > 120) edges = 0;
    floorGroups.Start(a, b, h, edges);
    float bldgZ = 0;
    if (!ZIV_SetDataFloat(d.ShellWiz.BldgZ, &bldgZ, 0)) bldgZ = 0;
    // These limits include the building's base height, because the adjacent walls below are
    // checked in those same coordinates.
    const double top = a * h + bldgZ, bottom = bldgZ - b * h;
    const int adjType = d.AdjWall.type;
    const int adjCount = adjType > 0 ? ZIV_GetNumChildren(d.ShellWiz.type, objectIndex, 0, adjType) : 0;
    for (int i = 0; i < edges; ++i) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ZIV_SetDataFloat(d.ShellWiz.FloorVertX + i, &x0, 0);
        ZIV_SetDataFloat(d.ShellWiz.FloorVertY + i, &y0, 0);
        // The remainder closes the outline: the last edge runs from the last vertex back to the
        // first.
        ZIV_SetDataFloat(d.ShellWiz.FloorVertX + (i + 1) % edges, &x1, 0);
        ZIV_SetDataFloat(d.ShellWiz.FloorVertY + (i + 1) % edges, &y1, 0);
        const double L = std::hypot(x1 - x0, y1 - y0);
        float pct = 0, H = 0, ax = 0;
        ZIV_SetDataFloat(d.ShellWiz.AdiabaticPercent + i, &pct, 0);
        ZIV_SetDataFloat(d.ShellWiz.AdiabaticHeight + i, &H, 0);
        ZIV_SetDataFloat(d.ShellWiz.AdiabaticX + i, &ax, 0);
        // An edge with adiabatic settings is finished here, and the continue below keeps adjacent
        // walls from being considered for it, even when H is too high to give a band.
        if (pct > 0 && H > 0 && ax < L) {
            if (!(H > top)) {
                // The percentage applies to the wall's whole area, so the length follows from the
                // area and the height H. For L = 100, top = 24, 25 percent and H = 12, the area is
                // 600 and the length 50.
                double l = L * top * (pct * 0.01) / H;
                // The band may not run past the end of the wall, so a length too great for the
                // space after ax is cut back.
                if (l > L - ax) l = L - ax;
                if (!floorGroups.AddBand(i, ax, ax + l, 0, H, 1, h, static_cast<int>(objectIndex))) {
                    floorGroups.groups.clear();
                    return 0;
                }
            }
            continue;
        }
        int best = -1;
        double bestArea = 0;
        float bl = 0, br = 0, bb = 0, bt = 0;
        int bestShell = -1, bestWall = -1;
        for (int k = 1; k <= adjCount; ++k) {
            const int w = ZIV_GetChildObjectIndex(d.ShellWiz.type, objectIndex, adjType, k);
            if (w < 0) continue;
            int wallIdx = -1, adjWall = -1, adjShell = -1;
            float left = 0, right = 0, bot = 0, tp = 0;
            // Passing w reads the child directly, so the shell stays the active object for the
            // next edge's reads.
            ZIV_SetDataInteger(d.AdjWall.WallIdx, &wallIdx, -1, -1, w);
            if (wallIdx != i) continue;
            ZIV_SetDataFloat(d.AdjWall.Left, &left, 0, 0, w);
            ZIV_SetDataFloat(d.AdjWall.Right, &right, 0, 0, w);
            ZIV_SetDataFloat(d.AdjWall.Bottom, &bot, 0, 0, w);
            ZIV_SetDataFloat(d.AdjWall.Top, &tp, 0, 0, w);
            // Walls that stick out beyond the edge or the building's height by 0.01 or more are
            // passed over.
            if (!(left > -0.01 && right < L + 0.01 && bot > bottom - 0.01 && tp < top + 0.01)) continue;
            const double area = (right - left) * (tp - bot);
            // An edge holds one band only, so the adjacent wall with the largest area wins; of two
            // equal ones the first is kept.
            if (best < 0 || area > bestArea) {
                best = w;
                bestArea = area;
                bl = left;
                br = right;
                bb = bot;
                bt = tp;
                ZIV_SetDataInteger(d.AdjWall.AdjWallIdx, &adjWall, -1, -1, w);
                if (!ZIV_SetDataInteger(d.AdjWall.AdjShell, &adjShell, -1, -1, w)) adjShell = -1;
                bestShell = adjShell;
                bestWall = adjWall;
            }
        }
        if (best >= 0 && bestArea >= 0.01) {
            // AddBand measures from ground level, so the base height is taken off again.
            if (!floorGroups.AddBand(i, bl, br, bb - bldgZ, bt - bldgZ, 2, h, objectIndex, bestShell, bestWall)) {
                floorGroups.groups.clear();
                return 0;
            }
        }
    }
    int useMults = 0, allowMults = 0;
    ZIV_SetDataInteger(d.ShellWiz.UseFloorMults, &useMults, 0);
    ZIV_SetDataInteger(d.ShellWiz.AllowFloorMults, &allowMults, 0);
    // Grouped floors stay together only if multipliers are both wanted and allowed. The split
    // comes after the bands are in place, so it can share them out by floor, and before the
    // naming, which counts groups.
    if (!(useMults && allowMults)) floorGroups.SplitIntoSingleFloors(h);
    floorGroups.Name(b > 0);
    return floorGroups.Count();
}

// Fills the record in stages, each relying on the active object set here and on the values read
// before it. A false return leaves the record partly filled, and InitShellInfoArray then throws it
// away.
bool CVetraShellInfo::Load(int index, ConversionState*, bool collect, std::string* messages) {
    const WizardDictionary& d = Wiz();
    const auto& S = d.ShellWiz;
    auto message = [&](const std::string& text) { AddConversionMessage(collect, messages, text); };
    objectIndex = index;
    // A negative index keeps whichever ShellWiz object is active.
    if (index >= 0) ZIV_SetActiveObjectIndex(S.type, index);
    ZIV_SetDataString(S.Name, name);
    ZIV_SetDataString(S.NamePrefix, affixes.m_prefix);
    ZIV_SetDataString(S.NameSuffix, affixes.m_suffix);
    if (affixes.m_prefix.size() + affixes.m_suffix.size() > 4)
        message("Warning:  The sum of the lengths of the shell component name prefix and\n"
                "suffix strings exceeds 4 characters.  This may cause some component names\n"
                "to exceed their maximum length of 32 characters.");
    int zoneGroupsOK = 0, hasAttic = 0, modelCrawl = 0;
    // The reads are chained, so the first failure skips the rest and one message covers them all.
    bool ok = ZIV_SetDataFloat(S.BldgAzimuth, &bldgAzimuth) && ZIV_SetDataInteger(S.ZoneGroupsOK, &zoneGroupsOK) &&
              ZIV_SetDataInteger(S.Daylighting, &daylighting) && ZIV_SetDataInteger(S.FlrsAboveGrade, &flrsAboveGrade) &&
              ZIV_SetDataInteger(S.FlrsBelowGrade, &flrsBelowGrade) && ZIV_SetDataFloat(S.FlrToFlr, &flrToFlr) &&
              ZIV_SetDataFloat(S.PlenumHeight, &plenumHeight) && ZIV_SetDataFloat(S.CalcArea, &calcArea) &&
              ZIV_SetDataFloat(S.CalcBldgArea + 1, &calcBldgArea) && ZIV_SetDataFloat(S.PerimInfil, &perimInfil) &&
              ZIV_SetDataFloat(S.CoreInfil, &coreInfil) && ZIV_SetDataInteger(S.HasAttic, &hasAttic) &&
              ZIV_SetDataFloat(S.AtticHeight, &atticHeight) && ZIV_SetDataInteger(S.PerimInfMethod, &perimInfMethod) &&
              ZIV_SetDataInteger(S.CoreInfMethod, &coreInfMethod) &&
              ZIV_SetDataInteger(S.GrndFlrExposure, &grndFlrExposure) &&
              ZIV_SetDataInteger(S.ModelCrawlSpaces, &modelCrawl) &&
              ZIV_SetDataFloat(S.IntFlrPTSlabHt, &intFlrPTSlabHt) && ZIV_SetDataFloat(S.GrndFlrPTSlabHt, &grndFlrPTSlabHt) &&
              ZIV_SetDataFloat(S.MinResVentArea, &minResVentArea) && ZIV_SetDataFloat(S.MinResVentFrac, &minResVentFrac) &&
              ZIV_SetDataFloat(S.ResVentACH, &resVentACH) && ZIV_SetDataFloat(S.ShellMult, &shellMult) &&
              ZIV_SetDataInteger(S.InfilOption, &infilOption) &&
              ZIV_SetDataInteger(S.InfilSchedOption, &infilSchedOption) &&
              ZIV_SetDataFloat(S.AtticDesCoolTemp, &atticDesCoolTemp) &&
              ZIV_SetDataFloat(S.AtticDesHeatTemp, &atticDesHeatTemp);
    if (!ok || zoneGroupsOK == 0) {
        message("Error retrieving ShellWiz properties.");
        return false;
    }
    hasAttic = hasAttic > 0;
    this->hasAttic = hasAttic != 0;
    modelCrawlSpaces = modelCrawl;
    // The cast comes before the product so that it is worked out in double; three floors above
    // grade and one below with an area of 5000 give 20000.
    totalFloorArea = static_cast<double>(flrsAboveGrade + flrsBelowGrade) * calcArea;
    BuildFloorGroups(flrsAboveGrade, flrsBelowGrade, flrToFlr);
    int exposed = 0;
    ZIV_SetDataInteger(S.HasExposedRoof, &exposed);
    hasExposedRoof = exposed > 0;
    bool failed = false;
    const int groupType = d.ZnGrpWiz.type;
    const int groups = groupType > 0 ? ZIV_GetNumChildren(S.type, objectIndex, 0, groupType) : 0;
    for (int k = 1; k <= groups; ++k) {
        const int child = ZIV_GetChildObjectIndex(S.type, objectIndex, groupType, k);
        if (child < 0) {
            message("Invalid ZnGrpWiz child object index.");
            failed = true;
            // The loop goes on after a bad child so that each one is reported; the load is given
            // up only further down.
            continue;
        }
        float area = 0;
        // Zone groups without floor area are left out, and a shell left with none fails to load.
        if (ZIV_SetDataFloat(d.ZnGrpWiz.TotalArea, &area, 0, 0, child) && area > 0) zoneGroups.push_back(child);
    }
    // If one of the three construction names can't be read, crawl spaces are turned off for the
    // shell instead of failing the load.
    if (modelCrawlSpaces)
        for (int k = 0; k < 3; ++k)
            if (!ZIV_SetDataString(S.CrawlSpaceCons + k, crawlSpaceCons[k])) modelCrawlSpaces = 0;
    ZIV_SetDataString(S.AdjShellWallCons, adjShellWallCons);
    if (failed) return false;
    if (zoneGroups.empty()) {
        message("ShellWiz has no valid ZnGrpWiz children.");
        return false;
    }
    // Zoning must come first, because the polygon shift and the multi-level counts below work on
    // what it puts into zoning.
    if (!ZIV_PerformZoning(&zoning, S.X, S.Y, S.Footprint, S.PerimDepth, S.MinSpaceArea, S.ZoningPattern, 1,
                           S.NumFloorVertices, S.FloorVertX, S.FloorVertY, 0, 1)) {
        message("Wizard Zoning Failed!" + (zoning.error.empty() ? std::string() : "\n" + zoning.error));
        return false;
    }
    if (!ZIV_ShiftSpacePolygons(&zoning)) {
        message("Wizard Space Polygon Shifting Failed!");
        return false;
    }
    if (!ZIV_SetDataInteger(S.NumZones, &zonesPerFloor) || zonesPerFloor <= 0) {
        message("Invalid number of zones per floor.");
        return false;
    }
    // The list is sized before the loop writes into it by index; the check above has already ruled
    // out zero and negative counts.
    zoneIsPerim.assign(static_cast<size_t>(zonesPerFloor), 0);
    for (int j = 0; j < zonesPerFloor; ++j)
        if (!ZIV_SetDataInteger(S.ZoneIsPerim + j, &zoneIsPerim[static_cast<size_t>(j)])) {
            message("Error retrieving ShellWiz properties.");
            return false;
        }
    for (int z = 0; z < zoning.NumZones(); ++z) {
        const orlimo::ZonePolygon& p = *zoning.Zone(z);
        if (!p.multiLevel) continue;
        ++multiLevelPolys;
        // A multi-level polygon that is open to below has no space of its own, so it counts only
        // in the first total. The others may add a plenum too, when theirs is higher than 0.1.
        if (!p.mlOpenToBelow) {
            ++mlOwnSpaces;
            if (p.plenumHeight > 0.1) ++mlOwnPlenums;
        }
    }
    char buf[48];
    for (int t = 0; t < 3; ++t) {
        std::snprintf(buf, sizeof buf, "Window Type #%d GT", t + 1);
        windowGlass[t] = buf;
        // The affixes go on after the number, so the same window type in two shells gets two
        // different names.
        affixes.Apply(&windowGlass[t], true, true);
        std::snprintf(buf, sizeof buf, "Door Type #%d GT", t + 1);
        doorGlass[t] = buf;
        affixes.Apply(&doorGlass[t], true, true);
    }
    static const char* const kParts[3] = {" R-val Material", " Cons Layers", " Construction"};
    for (int k = 0; k < kConstructionKinds; ++k)
        for (int p = 0; p < 3; ++p) {
            // Each kind gets three names, for material, layers and construction: "EWall R-val
            // Material", "EWall Cons Layers" and "EWall Construction".
            consNames[k][p] = std::string(kConstructionKindWords[k]) + kParts[p];
            affixes.Apply(&consNames[k][p], true, true);
        }
    // Window shading and projections (messages only; the record still loads).
    bool read = true;
    for (int d = 0; d < 5; ++d)
        read = ZIV_SetDataFloat(S.OverhangDepth + d, &overhangDepth[d]) && ZIV_SetDataFloat(S.WindowFinDepth + d, &finDepth[d]) && read;
    if (!read) message("Error Loading Window Overhang/Fin Depths!");
    if (!(ZIV_SetDataInteger(S.OverhangOption, &overhangOption) && ZIV_SetDataInteger(S.WindowFinOption, &finOption)))
        message("Error Loading Window Overhang/Fin Options!");
    if (!(ZIV_SetDataFloat(S.WindowOverDist, &overhangDist) && ZIV_SetDataFloat(S.WindowFinDist, &finDist)))
        message("Error Loading Window Overhang/Fin Distances!");
    // Per window type arrays hold the types in elements 1-3.
    read = true;
    static const char* const kShadeTypes[5] = {"NO-SHADE", "MOVABLE-INTERIOR", "MOVABLE-EXTERIOR", "FIXED-INTERIOR",
                                               "FIXED-EXTERIOR"};
    for (int t = 0; t < 3; ++t) {
        // The wizard's element t + 1 goes to our element t, as element 0 holds no window type. A
        // failed read is remembered without stopping the types after it.
        read = ZIV_SetDataInteger(S.OverhangPresent + t + 1, &overhangPresent[t]) &&
               ZIV_SetDataInteger(S.FinsPresent + t + 1, &finsPresent[t]) && read;
        ZIV_SetDataString(S.VetraWinShadeSch + t + 1, winShadeSch[t]);
        ZIV_SetDataString(S.VetraWinConductSch + t + 1, winConductSch[t]);
        ZIV_SetDataString(S.VetraWinMaxSolarSch + t + 1, winMaxSolarSch[t]);
        ZIV_SetDataString(S.VetraWinOpenShdSch + t + 1, winOpenShdSch[t]);
        ZIV_SetDataFloat(S.VetraWinSunCtrlProb + t + 1, &winSunCtrlProb[t]);
        int shade = -1;
        winShadeTypeWord[t].clear();
        // A value that can't be read or lies outside 0 to 4 leaves the word empty; it also guards
        // the table lookup.
        if (ZIV_SetDataInteger(S.VetraWinShadeType + t + 1, &shade) && shade >= 0 && shade <= 4)
            winShadeTypeWord[t] = kShadeTypes[shade];
    }
    if (!read) message("Error Loading Window Overhang/Fin Present flags!");
    const int roofType = d.RoofZone.type;
    const int roofs = roofType > 0 ? ZIV_GetNumChildren(S.type, objectIndex, 0, roofType) : 0;
    for (int m = 0; m < roofs; ++m) {
        const int child = ZIV_GetChildObjectIndex(S.type, objectIndex, roofType, m + 1);
        if (child < 0) {
            message("Invalid RoofZone child object index.");
            return false;
        }
        // The first roof zone is the "Roof Floor", and the ones after it are numbered from 1, so
        // the third is "Roof Space 2".
        std::string roofName = m == 0 ? std::string("Roof Floor") : "Roof Space " + std::to_string(m);
        affixes.Apply(&roofName, true, true);
        auto zone = std::make_unique<CRoofZone>();
        zone->Name(roofName);
        // roofRunning is handed to the zones in turn and belongs to the shell, so the order of the
        // children matters. A zone that fails to load is reported but still kept.
        if (!zone->PopulateFromOrlimo(child, &roofRunning)) message("Error Loading RoofZone Information!");
        roofZones.push_back(std::move(zone));
    }
    ZIV_SetDataInteger(S.DiagLink, &diagLink);
    ZIV_SetDataInteger(S.PrcBTULoadType, &prcBTULoadType);
    return true;
}

// --- the shell array -----------------------------------------------------------------------

void CVetraShellInfoArray::DeleteContents() {
    while (!shells.empty()) shells.pop_back();
    // The shared walls refer to shells by index, so they must go when the shells do.
    sharedWalls.entries.clear();
}

// Reloads the whole list and returns the number of shells. It is all or nothing: if a shell fails
// to load or two repeat their affixes, the list is emptied and 0 returned.
int CVetraShellInfoArray::InitShellInfoArray(int messageMode, std::string& messages, long allowSeveral,
                                             ConversionState* conversion) {
    DeleteContents();
    const bool collect = messageMode != 0;
    const int type = Wiz().ShellWiz.type;
    const int count = type > 0 ? ZIV_GetNumObjects(type) : 0;
    if (allowSeveral == 0 && count > 1) {
        AddConversionMessage(collect, &messages,
                             "Schematic Design wizard projects can only have one ShellWiz component.");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        auto shell = std::make_unique<CVetraShellInfo>();
        if (!shell->Load(i, conversion, collect, &messages)) {
            DeleteContents();
            return 0;
        }
        // Since each shell is added in object order and a failure ends the load, a shell's place
        // in the list equals its object index. The wall construction lookup below counts on that.
        shells.push_back(std::move(shell));
    }
    // Two shells with the same affixes would write the same names.
    if (shells.size() > 1) {
        // Each pair is compared once. Both the prefix and the suffix must agree to count as a
        // repeat, and two shells with no affixes at all do agree.
        for (size_t a = 0; a < shells.size(); ++a)
            for (size_t b = a + 1; b < shells.size(); ++b)
                if (shells[a]->affixes.m_prefix == shells[b]->affixes.m_prefix &&
                    shells[a]->affixes.m_suffix == shells[b]->affixes.m_suffix) {
                    AddConversionMessage(collect, &messages,
                                         "Error:  Shells '" + shells[a]->name + "' and '" + shells[b]->name +
                                             "' have the same ShellWiz.NamePrefix and NameSuffix, so their\n"
                                             "component names would repeat.  Give each shell its own prefix or "
                                             "suffix.");
                    DeleteContents();
                    return 0;
                }
    }
    // This waits until the last shell is loaded, because a band may point to a neighbour later in
    // the list.
    InitAdjacentShellWallConsNames(messageMode, messages);
    return NumShells();
}

void CVetraShellInfoArray::InitAdjacentShellWallConsNames(int, std::string&, long) {
    // The names are collected in shell order so that a band's shell and adjShell can be used as
    // indexes.
    std::vector<std::string> names;
    for (const auto& s : shells) names.push_back(s->adjShellWallCons);
    auto valid = [&](int i) { return i >= 0 && i < static_cast<int>(names.size()); };
    for (const auto& s : shells)
        for (CWizFloorGroup& g : s->floorGroups.groups) {
            if (g.count <= 0) continue;
            for (CWizEdgeBand& band : g.bands) {
                // Bands without a neighbour carry an index such as -1 and are left alone.
                if (!valid(band.shell) || !valid(band.adjShell)) continue;
                const std::string& own = names[static_cast<size_t>(band.shell)];
                const std::string& other = names[static_cast<size_t>(band.adjShell)];
                // The shell's own construction comes first and the neighbour's second. A name of
                // one character or none counts as unset, and if both are unset the band keeps its
                // blank.
                if (own.size() > 1)
                    band.construction = own;
                else if (other.size() > 1)
                    band.construction = other;
            }
        }
}

// Returns null if no shell holds the zone group, which includes groups dropped at load for having
// no area. The array owns the shell, so the pointer is good only until the next load.
CVetraShellInfo* CVetraShellInfoArray::GetShellByChildZoneGroupIdx(int zoneGroupIndex) const {
    for (const auto& s : shells)
        for (int g : s->zoneGroups)
            if (g == zoneGroupIndex) return s.get();
    return nullptr;
}

// The one list shared by the conversion steps: built on the first call, kept until the program
// ends, and refilled by each InitShellInfoArray.
CVetraShellInfoArray& ConversionShells() {
    static CVetraShellInfoArray shells;
    return shells;
}

}  // namespace bricolar
