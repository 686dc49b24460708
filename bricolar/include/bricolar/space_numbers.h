// The running numbers and names of the spaces the conversion writes. The
// space writer, the envelope writer (for the spaces next to a wall, above and
// below) and the zone writer all ask this one service, so every neighbour and
// every ZONE names a SPACE the file holds.
//
// Numbering, per shell and floor group (the floor code in the name tells
// the floor groups apart):
//  - the multi-level spaces take the numbers from 1 in zone order, a zone
//    with a plenum higher than 0.1 ft two (space, then plenum); they are
//    written once, on the shell's first floor group, with its floor code;
//  - then, with N the zones that are not multi-level and j the place of zone
//    k among them (from 1), its space is M + j, its plenum or attic M + N + j
//    and its crawl space M + 2N + j, M being the multi-level numbers;
//  - a shell of one zone per floor numbers its spaces plainly ("Spc (G.1)"),
//    a zoned floor by facade or as a core ("South Perim Spc (G.S1)").
#pragma once

#include <string>

namespace orlimo {
struct ZonePolygon;
}

namespace bricolar {

class CVetraShellInfo;
class CVetraShellInfoArray;

// Labels of the space kinds.
inline constexpr const char* kLabelSpace = "Spc";
inline constexpr const char* kLabelPlenum = "Plnm";
inline constexpr const char* kLabelAttic = "Attc";
inline constexpr const char* kLabelMultiLevelSpace = "ML Spc";
inline constexpr const char* kLabelMultiLevelPlenum = "ML Plnm";
inline constexpr const char* kLabelCrawl = "Crawl";
inline constexpr const char* kLabelRoof = "Roof";  // zone = roof zone index (1 = the first roof space)

// The azimuth (radians) that names a perimeter zone by its facade: that of
// its longest exterior segment (the first of equal ones); 0 without one.
double ZoneFacadeAzimuth(const orlimo::ZonePolygon& zone);

// The text a roof zone's surfaces are named with ("Gable%s.E%d)"): from the
// character before the name's last '(' up to its last character, or " (" and
// the whole name when it holds no '(' ("Roof Space 1" gives " (Roof Space 1").
std::string RoofZoneLabel(const std::string& name);

// The number of the space of zone (0-based) with the label in the shell; 0
// when the zone or label is unknown.
int SpaceNumber(const CVetraShellInfo& shell, int zone, const char* label);

// The SPACE name (and, in *suffix, the text the surface names are built
// from, " (G.S1") of (floor group index, zone index, label) of the shell; ""
// when the floor group, zone or label does not exist. For kLabelRoof the
// zone is the roof zone's index and the name its own.
std::string SpaceName(const CVetraShellInfo& shell, int floorGroup, int zone, const char* label,
                      std::string* suffix = nullptr);

// The same for shell index `shell` of the conversion's shells (ConversionShells()):
// the function a zone writer's name provider calls, as in
//   std::function<std::string(int, int, int, const char*)> names = ConversionSpaceName;
std::string ConversionSpaceName(int shell, int floorGroup, int zone, const char* label);

// What the plant and system section asks of a zone (hvac_section.h lists its
// labels): the space's name by the space labels ("CrS" the crawl space), the
// zone's name with the same running number by the zone labels ("Zn",
// "Pl Zn", "At Zn", "ML Zn", "ML PlZn", "CrZ"), and for "Sys" the name text
// of a per-zone system (" (G.S1"); "" for a zone or label it does not know.
std::string ZoneWriterName(const CVetraShellInfo& shell, int floorGroup, int zone, const char* label);
// The same for shell index `shell` of the conversion's shells: the provider
// the driver hands the plant and system section.
std::string ConversionZoneWriterName(int shell, int floorGroup, int zone, const char* label);

}  // namespace bricolar
