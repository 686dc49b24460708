// The envelope writer's helpers: glazing ratings, ground-contact
// constructions, placed openings, the glazing test, daylighting keywords,
// the lower spaces' surfaces, collinear segments and small lookups.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bricolar/envelope.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Builds names and messages in a 256-byte buffer, so a result longer than 255 characters is cut,
// not overrun. The overloads differ only in their arguments, and the compiler does not match these
// against the format: a caller must pass exactly the %s and %d values its format lists, in that
// order.
std::string Printf(const char* format, const char* a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

std::string Printf(const char* format, const char* a, const char* b, int c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

std::string Printf(const char* format, const char* a, const char* b, int c, int d) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return buf;
}

// An entry is addressed as its base id plus an element offset. An id of 0 or less, or a negative
// element, fails before the dictionary is asked and leaves *out as it was, so callers preset their
// variables. The 0 ids that Kind returns for absent entries rely on this.
bool ReadReal(long id, int element, float* out, int object = -1) {
    return id > 0 && element >= 0 && ZIV_SetDataFloat(id + element, out, 0, 0, object) != 0;
}

bool ReadInt(long id, int element, int* out, int object = -1) {
    return id > 0 && element >= 0 && ZIV_SetDataInteger(id + element, out, 0, -1, object) != 0;
}

// Unlike the two numeric readers, this one leaves *out empty on every failure, so a half-filled or
// older text cannot be taken for a result.
bool ReadText(long id, int element, std::string* out, int object = -1) {
    out->clear();
    if (id <= 0 || element < 0 || !ZIV_SetDataString(id + element, *out, 1, 0, -1, object)) {
        out->clear();
        return false;
    }
    return true;
}

// The five rating entries of one kind of glazing.
struct RatingSet {
    int ufactorMethod, shgcMethod, shgcCenter, ufactor, shgc;
};

// Writes up to five keywords from one element of the rating entries. An entry that cannot be read
// drops only its own row; the others are still written.
void WriteRatings(CZqTextFile* file, const RatingSet& set, int element) {
    struct Row {
        const char* keyword;
        int id;
        bool method;
    };
    const Row rows[5] = {{"C-UFACTOR-METHOD", set.ufactorMethod, true},
                         {"C-SHGC-METHOD", set.shgcMethod, true},
                         {"C-SHGC-CENTER", set.shgcCenter, false},
                         {"C-UFACTOR", set.ufactor, false},
                         {"C-SHGC", set.shgc, false}};
    for (const Row& r : rows) {
        float v = 0;
        if (!ReadReal(r.id, element, &v)) continue;
        // A method is a choice in which 0 is a valid value, so only negative ones are dropped. The
        // other rows are quantities, where 0 counts as not given.
        if (r.method ? v >= 0 : v > 0) WriteFloatKeyword(file, r.keyword, v);
    }
}

// Kind properties of the construction kinds: layer count, layer list,
// resistance, F2 (kinds 5 and 6 only).
struct KindEntries {
    int count, layers, resistance, f2;
};

// Maps a construction kind to its dictionary entries. The layout differs by kind: kind 6 takes its
// resistance from UndWConsRComb, and only kinds 5 and 6 have an F2 entry. An unknown kind gets all
// zeros, which the readers above refuse, so it behaves like a construction without data.
KindEntries Kind(int kind) {
    const auto& S = Wiz().ShellWiz;
    switch (kind) {
    case 0: return {S.ExtConsNumLayers, S.ExtConsLayer, S.ExtConsRValue, 0};
    case 1: return {S.RoofConsNumLayers, S.RoofConsLayer, S.RoofConsRValue, 0};
    case 2: return {S.CeilConsNumLayers, S.CeilConsLayer, S.CeilConsRValue, 0};
    case 3: return {S.IntWConsNumLayers, S.IntWConsLayer, S.IntWConsRValue, 0};
    case 4: return {S.IFlrConsNumLayers, S.IFlrConsLayer, S.IFlrConsRValue, 0};
    case 5: return {S.GFlrConsNumLayers, S.GFlrConsLayer, S.GFlrConsRValue, S.GFlrConsF2};
    case 6: return {S.UndWConsNumLayers, S.UndWConsLayer, S.UndWConsRComb, S.UndWConsF2};
    case 7: return {S.AFlrConsNumLayers, S.AFlrConsLayer, S.AFlrConsRValue, 0};
    case 8: return {S.GFSHLConsNumLayers, S.GFSHLConsLayer, S.GFSHLConsRValue, 0};
    case 9: return {S.IFSHLConsNumLayers, S.IFSHLConsLayer, S.IFSHLConsRValue, 0};
    default: return {0, 0, 0, 0};
    }
}

// Indexed by control method minus 1. The order is part of the meaning: moving a word changes what
// a stored method number writes. LightingControlWord repeats the length 25 in its range check, so
// both must change together.
const char* const kLightingControlWords[25] = {
    "DefaultOrSpecified", "On/Off", "Switch:2Level+Off", "Switch:3Level+Off", "Switch:1/2On/Off", "Switch:1/3On/Off",
    "Switch:2/3On/Off", "Fluor:Dimming:5%Light", "Fluor:Dimming:10%Light", "Fluor:Dimming:20%Light",
    "Fluor:Hi/LoBallast", "MH:HighBay:Dimming:25%", "MH:HighBay:Hi/LoBallast", "MH:HighBay:3PhaseHi/LoBallast",
    "MH:LowBay:Dimming:20%", "MH:LowBay:Hi/LoBallast", "MH:LowBay:3PhaseHi/LoBallast", "HPS:HighBay:Dimming:5%",
    "HPS:HighBay:Hi/LoBallast", "HPS:HighBay:3PhaseHi/LoBallast", "HPS:HighBay:3-LevelBallast",
    "HPS:LowBay:Dimming:10%", "HPS:LowBay:Hi/LoBallast", "HPS:LowBay:3PhaseHi/LoBallast", "HPS:LowBay:3-LevelBallast"};

// The FacetWiz list property of a floor kind (2 ground, 3 middle, 4 top); 0 otherwise.
int FacetListProperty(int floorKind) {
    const auto& S = Wiz().ShellWiz;
    switch (floorKind) {
    case 2: return S.GroundExtFacets;
    case 3: return S.MidAboveExtFacets;
    case 4: return S.TopAboveExtFacets;
    default: return 0;
    }
}

// The FacetWiz object of (zone index, segment number) in the list of the
// floor kind, or -1.
int FindPlacedFacet(int floorKind, int zone, int segment) {
    const int list = FacetListProperty(floorKind);
    const auto& F = Wiz().FacetWiz;
    if (list <= 0 || F.type <= 0) return -1;
    const int n = ZIV_GetNumElements(list);
    for (int k = 0; k < n; ++k) {
        int object = 0;
        if (!ZIV_SetDataObject(list + k, &object) || object < 0) continue;
        int z = -1, s = -1;
        if (!ReadInt(F.ParentZoneIdx, 0, &z, object) || !ReadInt(F.SegmentNumber, 0, &s, object)) continue;
        if (z == zone && s == segment) return object;
    }
    return -1;
}

// Child object m (0-based) of the facet object of the type, or -1.
int FacetChild(int facet, int childType, int m) {
    return ZIV_GetChildObjectIndex(Wiz().FacetWiz.type, facet, childType, m + 1);
}

// A child type of 0 or less gives no children, so the loops over doors and windows simply do not
// run.
int FacetChildren(int facet, int childType) {
    return childType > 0 ? ZIV_GetNumChildren(Wiz().FacetWiz.type, facet, 0, childType) : 0;
}

// The row is the construction kind minus 5 (floor, then wall); the columns name the material, the
// layers and the construction. The material format takes one more number than the other two, so
// the columns cannot be swapped without changing the snprintf calls that use them.
const char* const kConstructionNameFormats[2][3] = {
    {"UFMat%s.U%d.M%d)", "UFLyrs%s.U%d)", "UFCons%s.U%d)"},
    {"UWMat%s.U%d.M%d)", "UWLyrs%s.U%d)", "UWCons%s.U%d)"}};

}  // namespace

// --- small lookups -----------------------------------------------------------------------

float WrapAngle180(float angle) {
    // An infinite angle would keep the loops below running for ever, as taking 360 from it changes
    // nothing, and a NaN would pass through them unchanged.
    if (!std::isfinite(angle)) return 0;
    // Whole turns at once, so a huge angle takes no long loop.
    if (std::fabs(angle) > 3600.0f) angle = std::fmod(angle, 360.0f);
    while (angle < -180.0f) angle += 360.0f;
    while (angle > 180.0f) angle -= 360.0f;
    return angle;
}

// Methods count from 1, so 1 gives "DefaultOrSpecified". Anything outside 1 to 25 gives a null
// pointer, which a caller must test before writing the word.
const char* LightingControlWord(int method) {
    return method >= 1 && method <= 25 ? kLightingControlWords[method - 1] : nullptr;
}

// Words count from 1: k = 3 gives "SPACE-V3". Each is built on first use in a static slot and not
// changed afterwards, so the returned pointer stays valid for the rest of the run. Past
// kMaxWallLocations the result is null, and the wall writer stops there.
const char* SpaceVertexWord(int k) {
    static std::string words[kMaxWallLocations];
    if (k < 1 || k > kMaxWallLocations) return nullptr;
    std::string& w = words[k - 1];
    if (w.empty()) w = "SPACE-V" + std::to_string(k);
    return w.c_str();
}

// --- glazing ratings -----------------------------------------------------------------------

// The window and glass-door entries hold the shell's three glass types in
// elements 1-3, as the glass section reads them.
void WriteWindowGlassRatings(CZqTextFile* file, bool, std::string*, int glassType) {
    if (glassType < 0 || glassType > 2) return;
    const auto& S = Wiz().ShellWiz;
    WriteRatings(file, {S.GP_T24UFctrMethod, S.GP_T24SHGCMethod, S.GP_T24SHGCCenter, S.GP_T24UFactor, S.GP_T24SHGC},
                 glassType + 1);
}

// Skylights have a single set of ratings, held in element 0, so there is no glass type to choose
// and no offset to add.
void WriteSkylightGlassRatings(CZqTextFile* file, bool, std::string*) {
    const auto& S = Wiz().ShellWiz;
    WriteRatings(file,
                 {S.SGP_T24UFctrMethod, S.SGP_T24SHGCMethod, S.SGP_T24SHGCCenter, S.SGP_T24UFactor, S.SGP_T24SHGC}, 0);
}

// Same numbering as for windows, but read from the door entries. WritePlacedOpenings calls this
// for a glass door, although that is written as a WINDOW command.
void WriteDoorGlassRatings(CZqTextFile* file, bool, std::string*, int glassType) {
    if (glassType < 0 || glassType > 2) return;
    const auto& S = Wiz().ShellWiz;
    WriteRatings(file,
                 {S.DGP_T24UFctrMethod, S.DGP_T24SHGCMethod, S.DGP_T24SHGCCenter, S.DGP_T24UFactor, S.DGP_T24SHGC},
                 glassType + 1);
}

// --- constructions -------------------------------------------------------------------------

double ExteriorPerimeterLength(const orlimo::ZonePolygon& zone) {
    double sum = 0;
    for (const orlimo::ZoneSegment& s : zone.segments)
        if (s.exterior) sum += s.length;
    return sum;
}

// Tells whether the user entered anything at all, so a negative layer count also gives 1.
// ShellConstructionWritten is stricter: with a count of -2 this returns 1 and that one returns
// false. A count of 0 still passes when the resistance entry is above 0.
int ConstructionHasInput(int kind) {
    if (kind < 0 || kind >= kConstructionKinds) return 0;
    const KindEntries k = Kind(kind);
    int count = 0;
    if (!ReadInt(k.count, 0, &count)) return 0;
    if (count != 0) return 1;
    float r = 0;
    return ReadReal(k.resistance, 0, &r) && r > 0 ? 1 : 0;
}

// Tells whether the shell has a construction of its own under this kind that others may name. A
// positive count is enough; a count of 0 needs a resistance entry above 0 and a kind below 7. A
// negative count gives false: for kinds 5 and 6 it means a construction made per surface by
// WriteGroundContactConstruction.
bool ShellConstructionWritten(int kind) {
    if (kind < 0 || kind >= kConstructionKinds) return false;
    const KindEntries k = Kind(kind);
    int count = 0;
    if (!ReadInt(k.count, 0, &count)) return false;
    if (count > 0) return true;
    float u = 0;
    return count == 0 && kind < 7 && ReadReal(k.resistance, 0, &u) && u > 0;
}

// Sets *name to the construction a ground-contact surface should use and *effective to its
// effective value. The sign of the layer count decides: 0 or more refers to the shell's
// construction, a negative one writes a MATERIAL, a LAYERS and a CONSTRUCTION for this surface
// alone. For other kinds, or an unreadable count, both outputs stay as the caller set them, so
// they must be preset.
void WriteGroundContactConstruction(CZqTextFile* file, std::string* name, float* effective, const std::string& label,
                                    int surfaceNumber, int kind, int floorGroupType, float floorsBelowGrade,
                                    const orlimo::ZonePolygon* zone, float spaceHeight, bool collect,
                                    std::string* messages, const CVetraShellInfo& shell) {
    if (kind != 5 && kind != 6) return;
    const KindEntries k = Kind(kind);
    int count = 0;
    if (!ReadInt(k.count, 0, &count)) return;
    if (count >= 0) {
        // The shell's own construction: its layers, or (count 0) its U-value.
        // Neither has an effective value of its own to claim.
        if (ShellConstructionWritten(kind)) *name = shell.consNames[kind][2];
        *effective = 0;
        return;
    }
    *effective = 0.0001f;
    float r = 0, f2 = 0;
    ReadReal(k.resistance, 0, &r);
    ReadReal(k.f2, 0, &f2);
    const char* f2Name = kind == 5 ? "ShellWiz.GFlrConsF2" : "ShellWiz.UndWConsF2";
    double R = 100;
    if (kind == 5) {
        const double P = zone ? ExteriorPerimeterLength(*zone) : 0;
        // Only a floor not below grade, with at least 1 of exterior perimeter, gets a calculated
        // resistance. The perimeter test also keeps the division below away from 0; a missing zone
        // counts as perimeter 0.
        if (!(floorsBelowGrade > 0) && !(P < 1)) {
            if (f2 > 0) {
                const double area = zone ? std::fabs(orlimo::PolygonArea(zone->vertices)) : 0;
                // The total resistance is area over F2 times perimeter, and the layers' own r is
                // taken off to leave what the added layer must supply. With area 400, F2 0.5,
                // perimeter 80 and r 3 this is 400 / 40 - 3 = 7. The lower limit of 0.1 keeps the
                // material's resistance positive when r is larger than the total.
                R = std::max(0.1, area / (f2 * P) - r);
                *effective = f2;
            } else {
                AddConversionMessage(collect, messages,
                                     "Warning:  " + std::string(f2Name) + " of shell '" + shell.name +
                                         "' is not above 0; its ground-contact layer takes the resistance 100.");
            }
        }
    } else {
        // With floor group type 0 and more than one floor below grade, the wall keeps the
        // defaults. The other cases use the height of the space in place of area over perimeter.
        if (!(floorGroupType == 0 && floorsBelowGrade > 1)) {
            double f = 1;
            // Spreads the effective value over several levels: with 4 floors below grade f is 1/3,
            // so an F2 of 0.9 gives 0.3. It starts above 2 floors, since at 2 the formula would
            // give 1 anyway. The layer resistance does not use f.
            if (floorGroupType != 0 && floorsBelowGrade > 2) f = 1.0 / (floorsBelowGrade - 1);
            if (f2 > 0) {
                // With a height of 12, F2 of 0.5 and r of 4, the added layer gets 12 / 0.5 - 4 =
                // 20. As for floors, it never falls below 0.1.
                R = std::max(0.1, static_cast<double>(spaceHeight / f2 - r));
                *effective = static_cast<float>(f2 * f);
            } else {
                AddConversionMessage(collect, messages,
                                     "Warning:  " + std::string(f2Name) + " of shell '" + shell.name +
                                         "' is not above 0; its ground-contact layer takes the resistance 100.");
            }
        }
    }
    // The count includes the resistance layer written here, so a count of -3 means this layer plus
    // two read from the entry.
    const int n = -count;
    const char* const* formats = kConstructionNameFormats[kind - 5];
    char buf[256];
    std::snprintf(buf, sizeof buf, formats[0], label.c_str(), surfaceNumber, 1);
    std::string material = buf;
    shell.affixes.Apply(&material, true, true);
    // The commands go out in the order of their references: the material before the layers that
    // list it, the layers before the construction that names them. The affixes are applied before
    // a name is written or stored, so the references match.
    WriteCommandHead(file, "MATERIAL", material.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", "RESISTANCE");
    WriteFloatKeyword(file, "RESISTANCE", static_cast<float>(R));
    WriteCommandEnd(file);
    StringList layers{material};
    // The resistance layer is already first in the list, so n - 1 layers remain to be read. The
    // bound of 1000 limits the work when the stored count is absurdly large.
    for (int i = 0; i + 1 < n && i < 1000; ++i) {
        int code = 0;
        std::string text;
        // The same element is read twice, as a code and as text. The code must lie in 1 to 1000
        // before the text is accepted as a material name.
        if (ReadInt(k.layers, i, &code) && code >= 1 && code <= 1000 && ReadText(k.layers, i, &text) && !text.empty()) {
            layers.push_back(text);
        } else {
            // A layer that cannot be read is left out: an empty name would
            // name no material and the file would not read back.
            AddConversionMessage(collect, messages, "Error Loading Undergound Construction Layer!");
        }
    }
    std::snprintf(buf, sizeof buf, formats[1], label.c_str(), surfaceNumber);
    std::string layersName = buf;
    shell.affixes.Apply(&layersName, true, true);
    WriteCommandHead(file, "LAYERS", layersName.c_str(), collect, messages);
    WriteQuotedArrayKeyword(file, "MATERIAL", &layers, static_cast<int>(layers.size()), kMarkNone);
    WriteCommandEnd(file);
    std::snprintf(buf, sizeof buf, formats[2], label.c_str(), surfaceNumber);
    std::string construction = buf;
    shell.affixes.Apply(&construction, true, true);
    WriteCommandHead(file, "CONSTRUCTION", construction.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", "LAYERS");
    WriteStringKeyword(file, "LAYERS", layersName.c_str(), kDoubleQuote);
    WriteCommandEnd(file);
    *name = construction;
}

// --- openings --------------------------------------------------------------------------

std::string DoorConstructionName(const CVetraShellInfo& shell, int kind) {
    std::string name;
    // The door kinds are elements 1-3, as the facet writer reads them.
    if (kind >= 0 && kind <= 2 && ReadText(Wiz().ShellWiz.DoorVetraCons, kind + 1, &name) && !name.empty()) return name;
    return ShellConstructionWritten(0) ? shell.consNames[0][2] : std::string();
}

void NoDoorConstruction(const CVetraShellInfo& shell, bool collect, std::string* messages) {
    AddConversionMessage(collect, messages,
                         "Warning:  A door of shell '" + shell.name +
                             "' has no construction (ShellWiz.DoorVetraCons) and the shell no exterior-wall "
                             "construction; the door is not written.");
}

// Fits an opening given in the facet's coordinates into the window xMin..xMax, yMin..yMax. On
// success the position is relative to xMin and yMin, and parts outside are cut off. With limits 10
// to 20 and margin 1, x = 8 and width 5 become x = 0 and width 3. A result of 0 means the opening
// must be skipped; the four values may already have been changed by then.
int FitOpeningInFacet(float* x, float* y, float* width, float* height, float margin, float xMin, float xMax,
                      float yMin, float yMax) {
    if (!(std::isfinite(*x) && std::isfinite(*y) && std::isfinite(*width) && std::isfinite(*height))) return 0;
    // An opening wholly inside is only shifted and need not meet the margin. One that touches the
    // right or top limit goes through the branch below, where nothing is cut but its size must
    // reach the margin.
    if (*x >= xMin && *y >= yMin && *x + *width < xMax && *y + *height < yMax) {
        *x -= xMin;
        *y -= yMin;
        return 1;
    }
    if (*x + margin <= xMax && *y + margin <= yMax && *x + *width - margin >= xMin &&
        *y + *height - margin >= yMin) {
        // The size is reduced before the position moves, as the amount cut depends on the old
        // position. The right and top cuts come next, while x and y are still in facet
        // coordinates; the shift to the lower corner has to be last.
        if (*x < xMin) {
            *width -= xMin - *x;
            *x = xMin;
        }
        if (*y < yMin) {
            *height -= yMin - *y;
            *y = yMin;
        }
        if (*x + *width > xMax) *width = xMax - *x;
        if (*y + *height > yMax) *height = yMax - *y;
        *x -= xMin;
        *y -= yMin;
        // A sliver left after clipping is refused, so an opening that crosses a limit is kept only
        // where at least the margin remains in both directions.
        return *width >= margin && *height >= margin ? 1 : 0;
    }
    return 0;
}

// The return value and *found answer different questions. The return is 1 when the facet has a
// customised object, even one without windows; *found becomes 1 only if that object holds glazing.
// *found is never cleared here, so the caller must set it to 0 first.
int FacetHasPlacedWindow(int* found, const CZqWizFacet* facet, int segmentNumber, int floorKind) {
    if (!facet || FacetListProperty(floorKind) <= 0) return 0;
    const int object = FindPlacedFacet(floorKind, facet->m_zone, segmentNumber);
    if (object < 0) return 0;
    const auto& W = Wiz().WinWiz;
    const int n = FacetChildren(object, W.type);
    for (int m = 0; m < n; ++m) {
        const int w = FacetChild(object, W.type, m);
        float width = 0, height = 0;
        if (w < 0 || !ReadReal(W.Width, 0, &width, w) || !ReadReal(W.Height, 0, &height, w)) continue;
        // Glass doors are stored among these children too and count as glazing. A size of 0.3 by
        // 0.3 gives 0.09 and is too small to count.
        if (width > 0 && height > 0 && width * height > 0.1f) {
            *found = 1;
            break;
        }
    }
    return 1;
}

// Writes the doors and windows the user placed on one facet, cut to the part of the wall given by
// the limits. A result of 0 means that the facet has no customised object or that a required entry
// could not be read; 1 means the object was handled, even if none of its openings fell on this
// wall.
int WritePlacedOpenings(CZqTextFile* file, int noRatings, const CVetraShellInfo& shell, const CZqWizFacet* facet,
                        int segmentNumber, int floorKind, int wallNumber, int orientation,
                        const ProjectionRecord& pr, int ratings, const std::string& label, float xMin, float xMax,
                        float yMin, float yMax, bool collect, std::string* messages) {
    if (!facet || FacetListProperty(floorKind) <= 0) return 0;
    const int object = FindPlacedFacet(floorKind, facet->m_zone, segmentNumber);
    if (object < 0) return 0;
    const char* direction = OrientationLongName(orientation);
    int doorNumber = 0, windowNumber = 0;
    // Doors.
    const auto& D = Wiz().DoorWiz;
    const int doors = FacetChildren(object, D.type);
    for (int m = 0; m < doors; ++m) {
        const int o = FacetChild(object, D.type, m);
        float x = 0, y = 0, width = 0, height = 0, frame = 0;
        int type = 0, groundOnly = 0;
        if (o < 0 || !ReadReal(D.X, 0, &x, o) || !ReadReal(D.Y, 0, &y, o) || !ReadReal(D.Width, 0, &width, o) ||
            !ReadReal(D.Height, 0, &height, o) || !ReadReal(D.FrameWidth, 0, &frame, o) ||
            !ReadInt(D.DoorTypeIdx, 0, &type, o))
            return 0;
        // The custom door and window dialog places openings level by level
        // and stores no ground-floor flag: without one the door is not
        // limited to the ground floor.
        if (!ReadInt(D.GroundFlrOnly, 0, &groundOnly, o)) groundOnly = 0;
        // A door marked for the ground floor only is left off the middle and top floors.
        if (!(floorKind == 2 || groundOnly == 0)) continue;
        if (!FitOpeningInFacet(&x, &y, &width, &height, 1.0f, xMin, xMax, yMin, yMax)) continue;
        if (!(height > 0.01f && width > 0.01f)) continue;
        const std::string construction = DoorConstructionName(shell, type);
        if (construction.empty()) {
            NoDoorConstruction(shell, collect, messages);
            continue;
        }
        // The number rises only once a door is certain to be written, so names have no gaps. Glass
        // doors in the window loop carry on with the same counter; restarting it there would give
        // two openings the same name.
        std::string name = Printf("%s Door%s.E%d.D%d)", direction, label.c_str(), wallNumber, ++doorNumber);
        shell.affixes.Apply(&name, true, true);
        WriteCommandHead(file, "DOOR", name.c_str(), collect, messages);
        WriteStringKeyword(file, "CONSTRUCTION", construction.c_str(), kDoubleQuote);
        WriteFloatKeyword(file, "X", x);
        WriteFloatKeyword(file, "HEIGHT", height);
        WriteFloatKeyword(file, "WIDTH", width);
        WriteCommandEnd(file);
    }
    // Windows and glass doors.
    const auto& W = Wiz().WinWiz;
    const int windows = FacetChildren(object, W.type);
    for (int m = 0; m < windows; ++m) {
        const int o = FacetChild(object, W.type, m);
        float x0 = 0, y0 = 0, w0 = 0, h0 = 0, frame = 0;
        int isDoor = 0, glass = 0, groundOnly = 0;
        if (o < 0 || !ReadReal(W.X, 0, &x0, o) || !ReadReal(W.Y, 0, &y0, o) || !ReadReal(W.Width, 0, &w0, o) ||
            !ReadReal(W.Height, 0, &h0, o) || !ReadReal(W.FrameWidth, 0, &frame, o) ||
            !ReadInt(W.IsDoor, 0, &isDoor, o) || !ReadInt(W.GlassTypeIdx, 0, &glass, o))
            return 0;
        if (!ReadInt(W.GroundFlrOnly, 0, &groundOnly, o)) groundOnly = 0;  // as for doors
        // The ground-floor flag restricts glass doors only; a plain window is kept whatever its
        // flag says.
        if (!(isDoor == 0 || floorKind == 2 || groundOnly == 0)) continue;
        if (!(h0 > 0 && w0 > 0)) continue;
        float x = x0, y = y0, width = w0, height = h0;
        // q is the frame on two opposite sides together, frame / 12 for each. With a frame of 3
        // and a width of 4, q is 0.5, the glass width 3.5, and X moves in by 0.25. The margin of q
        // + 0.5 leaves at least 0.5 of glass in a clipped window.
        const float q = frame / 6.0f;
        if (!FitOpeningInFacet(&x, &y, &width, &height, q + 0.5f, xMin, xMax, yMin, yMax)) continue;
        const float h = height - q, w = width - q;
        // A window wholly inside the limits skipped the margin test, so a frame wider than the
        // opening is only caught here.
        if (!(h > 0.01f && w > 0.01f)) continue;
        // This must come before anything indexes the shell's or the projection's arrays by glass
        // type, as the range check protects those accesses too.
        if (glass < 0 || glass > 2 || !shell.windowGlassUsed[glass]) {
            // A window the user placed is not dropped without a word.
            AddConversionMessage(collect, messages,
                                 Printf("Warning:  A window placed on a facet of shell '%s' names window glass type "
                                        "#%d, which the shell does not define; the window is not written.",
                                        shell.name.c_str(), glass + 1));
            continue;
        }
        std::string name = isDoor ? Printf("%s Door%s.E%d.D%d)", direction, label.c_str(), wallNumber, ++doorNumber)
                                  : Printf("%s Win%s.E%d.W%d)", direction, label.c_str(), wallNumber, ++windowNumber);
        shell.affixes.Apply(&name, true, true);
        WriteCommandHead(file, "WINDOW", name.c_str(), collect, messages);
        WriteStringKeyword(file, "GLASS-TYPE", shell.windowGlass[glass].c_str(), kDoubleQuote);
        WriteFloatKeyword(file, "X", x + frame / 12.0f);
        WriteFloatKeyword(file, "Y", y + frame / 12.0f);
        WriteFloatKeyword(file, "HEIGHT", h);
        WriteFloatKeyword(file, "WIDTH", w);
        WriteFloatKeyword(file, "FRAME-WIDTH", frame / 12.0f);
        // A glass door ends here: it gets its ratings from the door entries, and no overhang, fins
        // or shading schedules.
        if (isDoor) {
            if (ratings > 0 && noRatings == 0) WriteDoorGlassRatings(file, collect, messages, glass);
            WriteCommandEnd(file);
            continue;
        }
        // How far clipping lowered the window's top.
        const float d = (y0 + h0) - (y + height + yMin);
        const int dir = facet->m_direction;
        // The projection depths are indexed by facet direction, 0 to 4. A facet with any other
        // direction gets neither overhang nor fins.
        if (dir >= 0 && dir <= 4) {
            if (pr.overhangPresent[glass] && pr.overhangDepth[dir] > 0) {
                WriteFloatKeyword(file, "OVERHANG-D", pr.overhangDepth[dir]);
                // The gap to the overhang grows by what was cut off the top: with d = 1 and a
                // distance of 0.5, it is 1.5. Values under 0.05 are not written.
                if (d + pr.overhangDist >= 0.05f) WriteFloatKeyword(file, "OVERHANG-B", d + pr.overhangDist);
            }
            if (pr.finsPresent[glass] && pr.finDepth[dir] > 0) {
                WriteFloatKeyword(file, "LEFT-FIN-D", pr.finDepth[dir]);
                WriteFloatKeyword(file, "RIGHT-FIN-D", pr.finDepth[dir]);
                if (pr.finDist > 0) {
                    WriteFloatKeyword(file, "LEFT-FIN-A", pr.finDist);
                    WriteFloatKeyword(file, "RIGHT-FIN-A", pr.finDist);
                }
                // A fin started at the old top, so its offset is minus the amount cut. The 0.05
                // threshold keeps rounding differences from being written as an offset.
                if (-d <= -0.05f) {
                    WriteFloatKeyword(file, "LEFT-FIN-B", -d);
                    WriteFloatKeyword(file, "RIGHT-FIN-B", -d);
                }
                // Once clipping has shortened the window, the fin height is given explicitly from
                // the uncut height; otherwise the fins would lose their original length.
                if (height <= h0 - 0.05f) {
                    WriteFloatKeyword(file, "LEFT-FIN-H", h0 - q);
                    WriteFloatKeyword(file, "RIGHT-FIN-H", h0 - q);
                }
            }
        }
        // A seasonal schedule for the facet's direction takes precedence over the one tied to the
        // glass type, and is written for visible transmittance as well. The direction is tested
        // before the array is indexed; in the other cases the pointer is null and the glass type's
        // schedule is tried.
        const std::string* seasonal = dir >= 0 && dir <= 4 && shell.winShadeWritten ? &shell.winShadeSchedules[dir] : nullptr;
        if (seasonal && !seasonal->empty()) {
            WriteStringKeyword(file, "SHADING-SCHEDULE", seasonal->c_str(), kDoubleQuote);
            WriteStringKeyword(file, "VIS-TRANS-SCH", seasonal->c_str(), kDoubleQuote);
        } else if (!shell.winShadeSch[glass].empty()) {
            WriteStringKeyword(file, "SHADING-SCHEDULE", shell.winShadeSch[glass].c_str(), kDoubleQuote);
        }
        if (!shell.winConductSch[glass].empty())
            WriteStringKeyword(file, "CONDUCT-SCHEDULE", shell.winConductSch[glass].c_str(), kDoubleQuote);
        if (!shell.winMaxSolarSch[glass].empty())
            WriteStringKeyword(file, "MAX-SOLAR-SCH ", shell.winMaxSolarSch[glass].c_str(), kDoubleQuote);
        if (!shell.winOpenShdSch[glass].empty())
            WriteStringKeyword(file, "OPEN-SHADE-SCH", shell.winOpenShdSch[glass].c_str(), kDoubleQuote);
        if (shell.winSunCtrlProb[glass] > 0) WriteFloatKeyword(file, "SUN-CTRL-PROB", shell.winSunCtrlProb[glass]);
        if (!shell.winShadeTypeWord[glass].empty())
            WriteRawKeyword(file, "WIN-SHADE-TYPE", shell.winShadeTypeWord[glass].c_str());
        if (ratings > 0 && noRatings == 0) WriteWindowGlassRatings(file, collect, messages, glass);
        WriteCommandEnd(file);
    }
    return 1;
}

// Returns 1 at the first glazing found with an area above 0.1, looking at the walls first and then
// at the skylights. Walls count only for floor groups of type 2 and up; the skylight test does not
// depend on the type. Despite its name, checkPlaced switches only the skylight test, not the
// placed windows.
int ZoneHasGlazing(const orlimo::ZonePolygon& zone, const CWizFloorGroup& floorGroup, int checkPlaced, int topFloor,
                   int zoneNumber, const CZqWizFacetList* facets, const CSkylightData& skylights,
                   const CVetraShellInfo& shell, const orlimo::ZonePolygon* /*footprint*/) {
    const int type = floorGroup.type;
    for (size_t k = 0; k < zone.segments.size(); ++k) {
        const orlimo::ZoneSegment& s = zone.segments[k];
        if (!(s.exterior && s.write) || type <= 1 || !facets) continue;
        const CZqWizFacet* facet = facets->GetFacet(zoneNumber - 1, static_cast<int>(k));
        if (!facet) continue;
        // Customised facets are stored by zone and zone segment (see
        // WriteOpenings in the envelope writer).
        const int segment = facet->m_segment;
        int found = 0;
        // Floor group types above 4 share the customised facets of the top floor, as
        // FacetListProperty knows only 2 to 4.
        const int kind = std::min(type, 4);
        // A customised facet replaces the standard openings. If it holds no glazing, the segment
        // has none, and the lists below must not be consulted.
        if (FacetHasPlacedWindow(&found, facet, segment, kind)) {
            if (found) return 1;
            continue;
        }
        const auto& list = type == kGround ? facet->m_groundWindows : facet->m_windows;
        for (const auto& w : list)
            if (w->m_width > 0 && w->m_height > 0 && w->m_width * w->m_height > 0.1f) return 1;
        // Only the ground floor has standard doors, and of these just the glass types count as
        // glazing.
        if (type == kGround)
            for (const auto& d : facet->m_doors)
                if (Dmil_DoorTypeIsGlass(d->m_type) && d->m_width > 0 && d->m_height > 0 &&
                    d->m_width * d->m_height > 0.1f)
                    return 1;
    }
    const size_t z = static_cast<size_t>(zoneNumber - 1);
    // Zone numbers start at 1. For 0 the subtraction above wraps to a huge index, so the tests
    // here must pass before the skylight zone is fetched.
    if (shell.hasExposedRoof && topFloor && checkPlaced && zoneNumber >= 1 && z < skylights.zones.size()) {
        const CSkylightZone& sz = skylights.zones[z];
        // Each dimension is scaled by 0.01 before the area is formed: 200 by 200 gives 4 and
        // counts, 30 by 30 gives 0.09 and does not.
        if (sz.count != 0 && sz.width * 0.01 * sz.height * 0.01 > 0.1) return 1;
    }
    return 0;
}

// --- daylighting -------------------------------------------------------------------------

void WriteDaylightingKeywords(CZqTextFile* file, const CWizFloorGroup& floorGroup, int topFloor, int zoneIndex,
                              bool collect, std::string* messages, int zonesPerLevel) {
    const auto& S = Wiz().ShellWiz;
    // The wizard stores three levels: ground, middle and top. The top-floor flag is tested first,
    // so a ground floor that is also the top floor uses the top level's data.
    const int l = topFloor ? 2 : floorGroup.type == kGround ? 0 : 1;
    // Zone data is stored level after level: with 10 zones per level, zone index 3 on the top
    // level is entry 23. Data that belongs to a level has two elements each, one per control, so
    // the middle level uses 2 and 3.
    const int entry = l * zonesPerLevel + zoneIndex;
    if (entry < 0) return;
    int status = 0;
    // Only a status of 2 leads to keywords; an unreadable or different status ends quietly,
    // without a message.
    if (!ReadInt(S.DayltZones, entry, &status) || status != 2) return;
    float set1 = 0, set2 = 0, h1 = 0, h2 = 0, controls = 0;
    if (!ReadReal(S.DesignLtLevel, 2 * l, &set1) || !ReadReal(S.DesignLtLevel, 2 * l + 1, &set2) ||
        !ReadReal(S.ControlHeight, 2 * l, &h1) || !ReadReal(S.ControlHeight, 2 * l + 1, &h2) ||
        !ReadReal(S.VetraNumDayltCtrls, entry, &controls)) {
        AddConversionMessage(collect, messages, "Error retrieving general daylighting wizard data.");
        return;
    }
    float f1 = 0, x1 = 0, y1 = 0, f2 = 0, x2 = 0, y2 = 0;
    // A control's values are required only when the control is in use. All reads come before the
    // first keyword, so an error leaves no partial daylighting block in the file.
    if (controls > 0 && (!ReadReal(S.VetraDayltZoneFrac1, entry, &f1) || !ReadReal(S.VetraDayltCtrl1X, entry, &x1) ||
                         !ReadReal(S.VetraDayltCtrl1Y, entry, &y1))) {
        AddConversionMessage(collect, messages, "Error retrieving daylighting control #1 wizard data.");
        return;
    }
    if (controls > 1 && (!ReadReal(S.VetraDayltZoneFrac2, entry, &f2) || !ReadReal(S.VetraDayltCtrl2X, entry, &x2) ||
                         !ReadReal(S.VetraDayltCtrl2Y, entry, &y2))) {
        AddConversionMessage(collect, messages, "Error retrieving daylighting control #2 wizard data.");
        return;
    }
    // Control 1 is a condition for the whole block: if its fraction is 0, nothing is written, even
    // when control 2 has one.
    if (!(controls > 0) || !(f1 > 0)) return;
    const auto control = [&](int n, float x, float y, float h, float fraction, float setPoint) {
        const float point[3] = {x, y, h};
        char keyword[32];
        std::snprintf(keyword, sizeof keyword, "LIGHT-REF-POINT%d", n);
        WriteFloatListKeyword(file, keyword, point, 3, false, 2, kNoDefault);
        std::snprintf(keyword, sizeof keyword, "ZONE-FRACTION%d", n);
        WriteFloatKeyword(file, keyword, fraction);
        std::snprintf(keyword, sizeof keyword, "LIGHT-SET-POINT%d", n);
        WriteFloatKeyword(file, keyword, setPoint);
        int method = 0;
        // The method sits in the level's pair, so level 1 and control 2 read element 3. A missing
        // or unknown method leaves out this keyword alone.
        if (ReadInt(S.LtgControlMethod, 2 * l + n - 1, &method) && LightingControlWord(method)) {
            std::snprintf(keyword, sizeof keyword, "LTG-CTRL-METHOD%d", n);
            WriteRawKeyword(file, keyword, LightingControlWord(method));
        }
    };
    WriteRawKeyword(file, "DAYLIGHTING", "YES");
    control(1, x1, y1, h1, f1, set1);
    if (controls > 1 && f2 > 0) control(2, x2, y2, h2, f2, set2);
}

// --- a lower space's surfaces --------------------------------------------------------------

void WriteSpaceFloorAndWalls(CZqTextFile* file, int* exteriorCounter, int* undergroundCounter,
                             const std::string& label, const orlimo::ZonePolygon& zone, bool collect,
                             std::string* messages, const CVetraShellInfo& shell, int shading,
                             const CWizConstructionList* constructions) {
    if (!constructions) return;
    const bool crawl = shell.modelCrawlSpaces != 0;
    // Succeeds only if the construction was written under a non-empty name and its item is in the
    // list. The surface type is set only on success, so callers test the result before the type.
    const auto lookup = [&](const std::string& key, std::string* name, float* u, int* surfaceType) {
        if (key.empty()) return false;
        if (!constructions->FindWritten(key, name, u) || name->empty()) return false;
        for (const auto& c : constructions->items)
            if (c->fullName == key) {
                *surfaceType = c->surfaceType;
                return true;
            }
        return false;
    };
    std::string name;
    float u = 0;
    int type = 0;
    const std::string floorKey = crawl ? shell.crawlSpaceCons[1] : zone.constructions[orlimo::kConsGroundFloor];
    // The construction's surface type decides what is written: 10 gives an underground floor, and
    // for the walls below 1 gives exterior and 15 underground ones. With another type the surface
    // is omitted.
    if (lookup(floorKey, &name, &u, &type) && type == 10) {
        std::string surface = Printf("Flr%s.U%d)", label.c_str(), (*undergroundCounter)++);
        shell.affixes.Apply(&surface, true, true);
        WriteCommandHead(file, "UNDERGROUND-WALL", surface.c_str(), collect, messages);
        if (u > 0) WriteFloatKeyword(file, "U-EFFECTIVE", u);
        WriteStringKeyword(file, "CONSTRUCTION", name.c_str(), kDoubleQuote);
        WriteRawKeyword(file, "LOCATION", "BOTTOM");
        WriteCommandEnd(file);
    }
    const std::string wallKey = crawl ? shell.crawlSpaceCons[2] : zone.constructions[orlimo::kConsExteriorWall];
    if (!lookup(wallKey, &name, &u, &type) || (type != 1 && type != 15)) return;
    for (size_t k = 0; k < zone.segments.size(); ++k) {
        const orlimo::ZoneSegment& s = zone.segments[k];
        if (!(s.exterior && s.write)) continue;
        // The location follows the segment's place in the polygon, not the number of walls
        // written. If segment 1 is skipped, the next wall is still SPACE-V2, so it stays on its
        // own edge.
        const char* location = SpaceVertexWord(static_cast<int>(k) + 1);
        if (!location) {
            AddConversionMessage(collect, messages,
                                 "Warning:  The walls of '" + label + "' past its 120th vertex are not written.");
            break;
        }
        // The orientation is used only for the direction word in the wall's name; the position
        // comes from the vertex word.
        const int o = ZIV_AzimuthToOrientation(s.AzimuthDegrees() - 180.0 - shell.bldgAzimuth);
        std::string surface;
        if (type == 1) {
            surface = Printf("%s Wall%s.E%d)", OrientationLongName(o), label.c_str(), (*exteriorCounter)++);
            shell.affixes.Apply(&surface, true, true);
            WriteCommandHead(file, "EXTERIOR-WALL", surface.c_str(), collect, messages);
            if (s.shading || shading) WriteRawKeyword(file, "SHADING-SURFACE", "YES");
        } else {
            surface = Printf("%s Wall%s.U%d)", OrientationLongName(o), label.c_str(), (*undergroundCounter)++);
            shell.affixes.Apply(&surface, true, true);
            WriteCommandHead(file, "UNDERGROUND-WALL", surface.c_str(), collect, messages);
            if (u > 0) WriteFloatKeyword(file, "U-EFFECTIVE", u);
        }
        WriteStringKeyword(file, "CONSTRUCTION", name.c_str(), kDoubleQuote);
        WriteRawKeyword(file, "LOCATION", location);
        WriteCommandEnd(file);
    }
}

// --- collinear segments ------------------------------------------------------------------

int SegmentLine(const float seg[4], float* slope, int* kind, float* intercept, SegmentBox* box) {
    const float x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
    if (std::fabs(x2 - x1) >= 0.01f) {
        *slope = (y2 - y1) / (x2 - x1);
        *intercept = y1 - *slope * x1;
        *kind = 0;
    } else {
        *slope = 0;
        *intercept = 0;
        *kind = y2 > y1 ? 1 : 2;
    }
    box->xMin = std::min(x1, x2);
    box->yMax = std::max(y1, y2);
    box->xMax = std::max(x1, x2);
    box->yMin = std::min(y1, y2);
    return 1;
}

// The boxes must share more than a touch. For an extent of 0.06 or more, over 0.05 must be common:
// segments from 0 to 4 and from 4 to 8 do not overlap, as 4 is not above 4.05. For a flat extent
// of 0 the same formula instead tolerates a gap of just under 0.01, so level segments can still
// match.
int BoxesOverlap(const SegmentBox& a, const SegmentBox& b) {
    const auto clamp = [](float v) { return std::min(std::max(v, 0.0f), 0.06f); };
    const float h1 = clamp(a.yMax - a.yMin), w1 = clamp(a.xMax - a.xMin);
    const float h2 = clamp(b.yMax - b.yMin), w2 = clamp(b.xMax - b.xMin);
    return a.yMax > b.yMin + h2 - 0.01f && b.yMax > a.yMin + h1 - 0.01f && a.xMax > b.xMin + w2 - 0.01f &&
           b.xMax > a.xMin + w1 - 0.01f;
}

int SameLine(float slope1, int kind1, float intercept1, const SegmentBox& box1, float slope2, int kind2,
             float intercept2, const SegmentBox& box2) {
    if (!BoxesOverlap(box1, box2)) return 0;
    if (kind1 != kind2) return 0;
    // Vertical segments have no slope or intercept to compare. The box test has already shown that
    // they lie side by side within tolerance, so equal kinds are enough.
    if (kind1 != 0) return 1;
    // The tolerances grow with the values but have a lower limit. Intercepts of 100 and 100.4
    // allow 0.502 and match; near 0 the limits are 0.1 for the intercept and 0.01 for the slope.
    const float ti = std::max(0.005f * std::max(std::fabs(intercept1), std::fabs(intercept2)), 0.1f);
    const float ts = std::max(0.003f * std::max(std::fabs(slope1), std::fabs(slope2)), 0.01f);
    // Shallow lines that lean opposite ways could pass the slope test below: 0.006 and -0.003
    // differ by only 0.009. Their sum is close to 0, which is how they are recognised here.
    if (std::fabs(slope1) >= 0.005f && std::fabs(slope1 + slope2) <= ts && std::fabs(intercept1 - intercept2) <= ti)
        return 0;
    return std::fabs(slope1 - slope2) < ts && std::fabs(intercept1 - intercept2) < ti ? 1 : 0;
}

int PointInBox(float x, float y, const SegmentBox& box) {
    return x >= box.xMin - 0.01f && x <= box.xMax + 0.01f && y >= box.yMin - 0.01f && y <= box.yMax + 0.01f;
}

// Gives the stretch two segments share, or returns 0 with the outputs untouched. Each end is the
// first segment's if that lies in the second's box, otherwise the second's own: (0,0)-(6,0) and
// (4,0)-(10,0) give (4,0) to (6,0). Starts are paired with starts and ends with ends, so the
// result relies on both segments running the same way.
int CollinearOverlap(const float first[4], const float second[4], float* startX, float* startY, float* endX,
                     float* endY) {
    float s1 = 0, s2 = 0, i1 = 0, i2 = 0;
    int k1 = 0, k2 = 0;
    SegmentBox b1, b2;
    SegmentLine(first, &s1, &k1, &i1, &b1);
    SegmentLine(second, &s2, &k2, &i2, &b2);
    if (!SameLine(s1, k1, i1, b1, s2, k2, i2, b2)) return 0;
    const auto near = [](float ax, float ay, float bx, float by) {
        return std::fabs(ax - bx) <= 0.01f && std::fabs(ay - by) <= 0.01f;
    };
    if (near(first[0], first[1], second[0], second[1]) || PointInBox(first[0], first[1], b2)) {
        *startX = first[0];
        *startY = first[1];
    } else {
        *startX = second[0];
        *startY = second[1];
    }
    if (near(first[2], first[3], second[2], second[3]) || PointInBox(first[2], first[3], b2)) {
        *endX = first[2];
        *endY = first[3];
    } else {
        *endX = second[2];
        *endY = second[3];
    }
    return 1;
}

// Where there is more than one polygon, the first is passed over. n limits the polygons looked at,
// not those counted: with 5 polygons and n = 3, indices 1 to 3 are examined. A nonzero plenumTest
// counts only zones whose plenum height is above 0.1.
int CountMultiLevelZones(const CZoningResult& zoning, int n, int plenumTest) {
    int count = 0;
    const size_t first = zoning.polygons.size() > 1 ? 1 : 0;
    for (size_t i = first; i < zoning.polygons.size() && static_cast<int>(i - first) < n; ++i) {
        const orlimo::ZonePolygon& p = zoning.polygons[i];
        if (p.multiLevel && (!plenumTest || p.plenumHeight > 0.1)) ++count;
    }
    return count;
}

}  // namespace bricolar
