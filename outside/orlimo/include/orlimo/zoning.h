// The building database's zoning of a wizard shell's footprint: the outline
// from the shell's footprint shape (or its own vertices), the zones of one
// floor (one zone, perimeter and core, or the user's custom zones), the
// shift of the space polygons to their first outline vertex, the skylight
// layout of the zones, and the roof zones built from their RoofZone objects.
//
// Conventions (outside/orlimo/README.md has the drawings):
// - plan coordinates in feet, x east and y north before the building's
//   azimuth turns the building; every polygon counter-clockwise;
// - a segment's azimuth is its direction in radians counter-clockwise from
//   +x, in [0, 2 pi); the bottom edge of a rectangle has azimuth 0 and faces
//   south;
// - the zoning result's first polygon is the floor outline, the following
//   ones are the zones of a typical floor (zone z is polygon z + 1).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orlimo/definition.h"
#include "orlimo/shared_types.h"

namespace orlimo {

// Zone kinds.
inline constexpr int kZoneConditioned = 0;
inline constexpr int kZoneUnconditioned = 2;
// Construction kinds a zone may name for its surfaces.
enum ZoneConstructionKind : int { kConsRoof = 0, kConsGroundFloor, kConsInteriorFloor, kConsExteriorWall, kConsFloorOverride,
                                  kConsKinds };

// One wall segment of a zone polygon, from vertex k to vertex k + 1.
struct ZoneSegment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double length = 0;
    double azimuth = 0;       // radians counter-clockwise from +x, [0, 2 pi)
    bool exterior = false;    // on the floor outline
    bool write = true;        // this side writes the wall (an interior wall is written by one side)
    bool shading = false;     // casts shade on neighbours
    int neighbour = -1;       // zone index of the zone across an interior wall
    int outlineEdge = -1;     // the outline edge an exterior segment lies on
    std::string construction;
    double AzimuthDegrees() const { return azimuth * 57.29577951308232; }
};

// One polygon of the zoning result: the floor outline or one zone.
struct ZonePolygon {
    std::vector<std::pair<double, double>> vertices;  // floor coordinates, counter-clockwise
    std::vector<ZoneSegment> segments;                // segment k from vertex k to k + 1 (the last closes)
    double area = 0;
    std::string label;         // a custom zone's own label ("" for the generated zones)
    double perimShare = 0;     // share of the zone's boundary on the outline (0..1)
    bool perimeter = false;
    int kind = kZoneConditioned;
    int firstFloorVertex = -1; // the outline vertex the polygon starts at (-1 none)
    double posX = 0, posY = 0; // position of the first vertex once shifted to (0, 0)
    double posAzimuth = 0;     // degrees
    // Multi-level zones: the first flag marks a multi-level zone, the second
    // one whose spaces are those of the floor below (open to below); heights:
    // the space height, the plenum height and the height the facets subtract.
    bool multiLevel = false;
    bool mlOpenToBelow = false;
    double mlHeights[3] = {0, 0, 0};
    double plenumHeight = 0, plenumElevation = 0;
    bool hasCeiling = false;
    std::vector<std::pair<double, double>> ceiling;
    double ceilingPercent = 0;
    // The roof surfaces over the zone: roof walls, roof plenum walls,
    // interior plenum walls and interior roof surfaces (owned).
    std::vector<std::unique_ptr<CRoofSurface>> roofWalls, roofPlenumWalls, intPlenumWalls, intRoofSurfaces;
    std::string constructions[kConsKinds];
    int infiltrationMethod = 0;
    double infiltration = -1;  // -1 none
    bool crawlSpace = false;
    int roofFigure = 0;

    ZonePolygon() = default;
    ZonePolygon(ZonePolygon&&) = default;
    ZonePolygon& operator=(ZonePolygon&&) = default;
};

// Shoelace area of a polygon (positive counter-clockwise).
ORLIMO_API double PolygonArea(const std::vector<std::pair<double, double>>& v);
// Signed area and centroid of a polygon (the first vertex for a polygon of no area).
ORLIMO_API void PolygonAreaAndCentroid(const std::vector<std::pair<double, double>>& v, double* area, double* cx,
                                       double* cy);
// True when no two non-adjacent edges touch and no edge has zero length.
ORLIMO_API bool PolygonIsSimple(const std::vector<std::pair<double, double>>& v);
// The outline of footprint shape 0-9 from the three-element X and Y (README);
// false for another code.
ORLIMO_API bool FootprintOutline(int code, const double X[3], const double Y[3],
                                 std::vector<std::pair<double, double>>* outline);
// Fills the segments of a polygon from its vertices (lengths, azimuths); the
// flags are cleared.
ORLIMO_API void BuildSegments(ZonePolygon* polygon);

}  // namespace orlimo

// The zoning result of one shell.
class ORLIMO_API CZoningResult {
public:
    std::vector<orlimo::ZonePolygon> polygons;  // [0] the floor outline, then the zones
    int footprint = -1;
    int pattern = 0;
    double shiftX = 0, shiftY = 0;  // the last shift applied (the first shifted zone's)
    bool shifted = false;
    std::string error;              // why the last zoning failed

    void Clear() {
        polygons.clear();
        footprint = -1;
        pattern = 0;
        shiftX = shiftY = 0;
        shifted = false;
        error.clear();
    }
    int NumZones() const { return polygons.size() > 1 ? static_cast<int>(polygons.size()) - 1 : 0; }
    const orlimo::ZonePolygon* Outline() const { return polygons.empty() ? nullptr : &polygons[0]; }
    const orlimo::ZonePolygon* Zone(int z) const {
        return z >= 0 && z < NumZones() ? &polygons[static_cast<size_t>(z) + 1] : nullptr;
    }
};

// Zoning patterns of ShellWiz.ZoningPattern: 0 one zone per floor; 999, 998
// and 6 the CustomZone children; any other value perimeter and core.
inline constexpr int ORLIMO_ZONING_ONE_ZONE = 0;
inline constexpr int ORLIMO_ZONING_CUSTOM = 999;
// The largest number of outline vertices of a custom footprint.
inline constexpr int ORLIMO_MAX_FLOOR_VERTICES = 120;

// Zones the active ShellWiz object's footprint into result (emptied first)
// from the identifiers of its properties: the dimension arrays X and Y, the
// footprint code, the perimeter depth, the smallest zone area, the zoning
// pattern, and for footprint 999 the vertex count and vertex arrays. With
// storeBack the zones go back into the shell: NumZones, ZoneIsPerim[z],
// ZoneArea[z], FirstVertIdx[z] (FirstVertIdx[z + 1] ends zone z) and
// ZoneVertX/ZoneVertY, and for a footprint shape its outline as the vertex
// count and vertex arrays (status 1: the zoning's results). 1 on success;
// 0 with result->error and the database's last error naming the shell.
ORLIMO_API int ZIV_PerformZoning(CZoningResult* result, long xId, long yId, long footprintId, long depthId,
                                 long minAreaId, long patternId, int storeBack, long numVertsId, long vertXId,
                                 long vertYId, int reserved1 = 0, int reserved2 = 1);
inline int Orbx_PerformZoning(CZoningResult* result, long xId, long yId, long footprintId, long depthId,
                              long minAreaId, long patternId, int storeBack, long numVertsId, long vertXId,
                              long vertYId, int reserved1 = 0, int reserved2 = 1) {
    return ZIV_PerformZoning(result, xId, yId, footprintId, depthId, minAreaId, patternId, storeBack, numVertsId,
                             vertXId, vertYId, reserved1, reserved2);
}

// Every zone polygon whose first vertex is an outline vertex is moved so that
// vertex lies at (0, 0); the polygon keeps the vertex's index in
// firstFloorVertex and its former position in posX/posY. 1 on success, 0
// for an empty result.
ORLIMO_API int ZIV_ShiftSpacePolygons(CZoningResult* result);

// The skylight layout of a shell, lengths in hundredths of a foot.
struct CSkylightZone {
    int count = 0, first = 0;      // skylights of the zone and the index of its first
    int width = 0, height = 0;     // one skylight's size
    int originX = 0, originY = 0;  // the zone polygon's origin (its shift)
};
struct CSkylightData {
    std::vector<CSkylightZone> zones;     // one per zone
    std::vector<std::pair<int, int>> xy;  // lower-left corner of each skylight, zone coordinates
    void Clear() {
        zones.clear();
        xy.clear();
    }
};

// Lays skylights on the zones flagged in SkyltZones[z] (non-zero): of the size
// Dimensions[0] x Dimensions[1] (ft), on a regular grid wholly inside the
// zone, their number the nearest to SkyltCoverage (percent) x the zone's
// area / one skylight's area. SkyltOption 0 places none. 1 on success
// (also with no skylights); 0 when a flagged zone cannot hold its count.
ORLIMO_API int ZIV_PositionSkylights(const CZoningResult* zoning, CSkylightData* data, long zonesId, long coverageId,
                                     long dimensionsId, int flag, long debugId, long optionId);
// The layout as text, one line per zone and one per skylight. 1 written.
ORLIMO_API int DumpOrb_SkylightData(const char* file, const CSkylightData* data);
