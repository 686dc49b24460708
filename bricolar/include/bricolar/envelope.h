// The surfaces of the wizard building's spaces: every surface that bounds a
// space (floor, wall pieces with their bands, below-grade parts and slab
// edges, shared and adiabatic bands, windows and doors, walls next to other
// spaces, roofs, ceilings and skylights), written right after the space's
// SPACE command so that each surface reads back as one of its children; and
// the pieces of that work with rules of their own (ground-contact
// constructions from an F2 factor, openings placed by the user, glazing
// ratings, daylighting keywords, collinear wall segments, small lookups).
//
// Lengths are feet. Segment azimuths are radians counter-clockwise from +x
// (orlimo/zoning.h); surface AZIMUTH keywords are degrees clockwise from
// north, a south-facing wall 180.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bricolar/conversion.h"
#include "bricolar/facets.h"
#include "bricolar/shells.h"
#include "bricolar/text_writer.h"
#include "orlimo/zoning.h"

namespace bricolar {

// --- small lookups -----------------------------------------------------------------------

// The angle moved by whole turns into -180..180 (degrees).
float WrapAngle180(float angle);
// The lighting-control word of method 1-25; null otherwise.
const char* LightingControlWord(int method);
// The k-th wall location word (1-based): "SPACE-V1".."SPACE-V120"; null outside.
const char* SpaceVertexWord(int k);
inline constexpr int kMaxWallLocations = 120;

// --- glazing ratings -----------------------------------------------------------------------

// The compliance rating keywords of a window, glass door (glass type 0-2) or
// skylight of the active shell, each written only when it reads and passes
// its test (methods 0 or more, values above 0).
void WriteWindowGlassRatings(CZqTextFile* file, bool collect, std::string* messages, int glassType);
void WriteSkylightGlassRatings(CZqTextFile* file, bool collect, std::string* messages);
void WriteDoorGlassRatings(CZqTextFile* file, bool collect, std::string* messages, int glassType);

// --- constructions -------------------------------------------------------------------------

// Summed length of the polygon's exterior segments.
double ExteriorPerimeterLength(const orlimo::ZonePolygon& zone);
// 1 when construction kind 0-9 of the active shell has a non-zero layer count
// or a resistance above 0.
int ConstructionHasInput(int kind);
// The kind's construction was written by the shell's construction section
// (layers, or a U-value for kinds 0-6), so a surface may name it.
bool ShellConstructionWritten(int kind);

// Ground-contact construction of a slab on grade (kind 5) or an underground
// wall (kind 6) of the active shell. Positive layer count: the shell's own
// construction name, nothing written. Count 0: the shell's U-value
// construction (written with the shell's constructions). Negative count: a
// resistance MATERIAL from F2, the LAYERS and the CONSTRUCTION written here
// and named in *name. *effective gets the value for U-EFFECTIVE. A failed
// count read leaves both outputs untouched.
void WriteGroundContactConstruction(CZqTextFile* file, std::string* name, float* effective, const std::string& label,
                                    int surfaceNumber, int kind, int floorGroupType, float floorsBelowGrade,
                                    const orlimo::ZonePolygon* zone, float spaceHeight, bool collect,
                                    std::string* messages, const CVetraShellInfo& shell);

// --- openings --------------------------------------------------------------------------

// The construction of an opaque door of kind 0-2: the shell's
// ShellWiz.DoorVetraCons, else its exterior-wall construction when that was
// written (the door then conducts as the wall around it); "" when neither.
std::string DoorConstructionName(const CVetraShellInfo& shell, int kind);
// The message for a door that has no construction and is left out.
void NoDoorConstruction(const CVetraShellInfo& shell, bool collect, std::string* messages);

// Clips an opening into the bounds with the margin; x and y come back
// relative to the bounds' lower left corner. 1 when the opening is kept.
int FitOpeningInFacet(float* x, float* y, float* width, float* height, float margin, float xMin, float xMax,
                      float yMin, float yMax);

// The user-placed openings of the shell (FacetWiz lists by floor kind 2, 3, 4).
// found is set to 1 when the facet holds a window of some area; the result is
// 1 once the facet (zone index, segment number) was met.
int FacetHasPlacedWindow(int* found, const CZqWizFacet* facet, int segmentNumber, int floorKind);

struct ProjectionRecord {
    float overhangDepth[5] = {}, finDepth[5] = {};
    float overhangDist = 0, finDist = 0;
    int overhangPresent[3] = {}, finsPresent[3] = {};
};

// The doors and windows the user placed on the facet, clipped into the
// piece's bounds. 1 when the facet was found and all its openings could be
// read (those before an unreadable one are written).
int WritePlacedOpenings(CZqTextFile* file, int noRatings, const CVetraShellInfo& shell, const CZqWizFacet* facet,
                        int segmentNumber, int floorKind, int wallNumber, int orientation,
                        const ProjectionRecord& projections, int ratings, const std::string& label, float xMin,
                        float xMax, float yMin, float yMax, bool collect, std::string* messages);

// 1 when the zone has a window or glass door on one of its facets (placed or
// generated) or, on the top floor, a skylight.
int ZoneHasGlazing(const orlimo::ZonePolygon& zone, const CWizFloorGroup& floorGroup, int checkPlaced, int topFloor,
                   int zoneNumber, const CZqWizFacetList* facets, const CSkylightData& skylights,
                   const CVetraShellInfo& shell, const orlimo::ZonePolygon* footprint);

// --- daylighting -------------------------------------------------------------------------

void WriteDaylightingKeywords(CZqTextFile* file, const CWizFloorGroup& floorGroup, int topFloor, int zoneIndex,
                              bool collect, std::string* messages, int zonesPerLevel);

// --- a lower space's surfaces --------------------------------------------------------------

// The floor and walls of a crawl space or similar lower space from the
// construction set (surface types 10 floor, 1 exterior wall, 15 underground).
void WriteSpaceFloorAndWalls(CZqTextFile* file, int* exteriorCounter, int* undergroundCounter,
                             const std::string& label, const orlimo::ZonePolygon& zone, bool collect,
                             std::string* messages, const CVetraShellInfo& shell, int shading,
                             const CWizConstructionList* constructions);

// --- collinear segments ------------------------------------------------------------------

struct SegmentBox {
    float xMin = 0, yMax = 0, xMax = 0, yMin = 0;
};
int SegmentLine(const float seg[4], float* slope, int* kind, float* intercept, SegmentBox* box);
int SameLine(float slope1, int kind1, float intercept1, const SegmentBox& box1, float slope2, int kind2,
             float intercept2, const SegmentBox& box2);
int BoxesOverlap(const SegmentBox& a, const SegmentBox& b);
int PointInBox(float x, float y, const SegmentBox& box);
// 1 when the segments lie on one line and overlap; the common stretch's ends.
int CollinearOverlap(const float first[4], const float second[4], float* startX, float* startY, float* endX,
                     float* endY);

// Multi-level zone polygons among the first n zones (with plenumTest: those
// with a plenum higher than 0.1 ft).
int CountMultiLevelZones(const CZoningResult& zoning, int n, int plenumTest);

// --- the envelope writer -----------------------------------------------------------------

// The counters one space's surfaces are numbered with.
struct SurfaceCounters {
    int exterior = 1, interior = 1, underground = 1, skylight = 1;
};

// Space kinds of the envelope writer.
enum EnvelopeSpaceKind : int { kMultiLevelSpace = 0, kMultiLevelPlenum = 1, kOtherSpace = 2 };

struct SpaceEnvelopeInput {
    CZqTextFile* file = nullptr;
    int kelvoVersion = 0;
    int compliance = 0;
    std::string suffix;  // the space's name suffix, " (G.S1"
    const orlimo::ZonePolygon* zone = nullptr;
    int zoneNumber = 1;  // 1-based
    const CWizFloorGroup* floorGroup = nullptr;
    int floorGroupIndex = 0;
    bool occupied = true;
    std::string ownName, belowName, aboveName;
    bool topFloor = false;
    const CZqWizFacetList* facets = nullptr;
    float skylightRoofZ = 0, spaceHeight = 0;
    bool collect = false;
    std::string* messages = nullptr;
    const CVetraShellInfo* shell = nullptr;
    int shellIndex = 0;
    float azimuth = 0;  // the zone record's own azimuth (degrees)
    bool severalShells = false;
    int spaceKind = kOtherSpace;
    float baseOffset = 0;
    int defaultMechanism = 0;
    const CWizConstructionList* constructions = nullptr;
    bool useConstructions = false;
    CWizSharedWallList* sharedWalls = nullptr;
};

// Every surface of the space, right after its SPACE command.
void WriteSpaceEnvelope(const SpaceEnvelopeInput& in, SurfaceCounters& counters);

// A surface that needs a construction kind the shell has none of (neither
// layers nor a U-value) cannot be written whole: the message names the shell
// and the kind's entries, once each; the section then reports its failure.
void NoteMissingConstruction(const CVetraShellInfo& shell, int kind, bool collect, std::string* messages);
// The (shell name, kind) pairs noted since the floors and spaces began.
std::vector<std::pair<std::string, int>>& MissingShellConstructions();
// The construction of the air walls between a multi-level space and its
// plenum, "Default Air Wall Construction", written before its first use in
// a conversion; its name.
std::string AirWallConstruction(CZqTextFile* file, bool collect, std::string* messages);
// At the start of the floors and spaces: nothing noted, no air wall written.
void ResetEnvelopeSection();

}  // namespace bricolar
