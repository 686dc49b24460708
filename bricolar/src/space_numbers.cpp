// The running numbers and names of the spaces (space_numbers.h).
#include "bricolar/space_numbers.h"

#include <algorithm>
#include <cstring>

#include "bricolar/envelope.h"
#include "bricolar/shells.h"
#include "bricolar/text_writer.h"

namespace bricolar {
namespace {

bool Is(const char* label, const char* word) { return label && std::strcmp(label, word) == 0; }

bool IsMultiLevelLabel(const char* label) { return Is(label, kLabelMultiLevelSpace) || Is(label, kLabelMultiLevelPlenum); }

}  // namespace

double ZoneFacadeAzimuth(const orlimo::ZonePolygon& zone) {
    double best = -1, azimuth = 0;
    for (const orlimo::ZoneSegment& s : zone.segments)
        if (s.exterior && s.length > best + 1e-9) {
            best = s.length;
            azimuth = s.azimuth;
        }
    return azimuth;
}

std::string RoofZoneLabel(const std::string& name) {
    const size_t open = name.rfind('(');
    // "Roof Space 1" holds no '(': the label is " (" and the whole name.
    if (open == std::string::npos || name.size() < 2) return " (" + name;
    const size_t from = open > 0 ? open - 1 : 0;
    return name.substr(from, name.size() - 1 - from);
}

int SpaceNumber(const CVetraShellInfo& shell, int zone, const char* label) {
    const CZoningResult& zoning = shell.zoning;
    const orlimo::ZonePolygon* polygon = zoning.Zone(zone);
    if (!polygon || !label) return 0;
    // The multi-level spaces take the first numbers, then every floor group
    // numbers its spaces, its plenums or attics and its crawl spaces in turn,
    // so no two spaces of a floor group share a number (their surfaces are
    // named by floor code and number).
    const int zones = std::min(shell.zonesPerFloor, zoning.NumZones());
    const int mlWithPlenum = CountMultiLevelZones(zoning, zones, 1);
    const int mlAll = CountMultiLevelZones(zoning, zones, 0);
    const int first = 2 * mlWithPlenum + (mlAll - mlWithPlenum);
    const int normal = zones - mlAll;
    if (IsMultiLevelLabel(label)) {
        if (!polygon->multiLevel) return 0;
        const bool plenum = Is(label, kLabelMultiLevelPlenum);
        if (plenum && !(polygon->plenumHeight > 0.1)) return 0;
        const int withPlenum = CountMultiLevelZones(zoning, zone, 1);
        const int all = CountMultiLevelZones(zoning, zone, 0);
        return 1 + 2 * withPlenum + (all - withPlenum) + (plenum ? 1 : 0);
    }
    if (polygon->multiLevel || zone >= zones) return 0;
    const int j = zone + 1 - CountMultiLevelZones(zoning, zone, 0);
    if (Is(label, kLabelSpace)) return first + j;
    if (Is(label, kLabelPlenum) || Is(label, kLabelAttic)) return first + normal + j;
    if (Is(label, kLabelCrawl)) return first + 2 * normal + j;
    return 0;
}

namespace {

// The name FormatZoneName gives the zone of the shell with the running number
// of numberLabel's space and nameLabel as its kind word.
std::string NumberedName(const CVetraShellInfo& shell, int floorGroup, int zone, const char* numberLabel,
                         const char* nameLabel, std::string* suffix) {
    const int groupIndex = IsMultiLevelLabel(numberLabel) ? 0 : floorGroup;
    if (groupIndex < 0 || groupIndex >= shell.floorGroups.Count()) return std::string();
    const int number = SpaceNumber(shell, zone, numberLabel);
    if (number <= 0) return std::string();
    const orlimo::ZonePolygon* polygon = shell.zoning.Zone(zone);
    const bool perimeter = zone < static_cast<int>(shell.zoneIsPerim.size())
                               ? shell.zoneIsPerim[static_cast<size_t>(zone)] != 0
                               : polygon->perimeter;
    const bool wholeFloor = shell.zoning.NumZones() == 1;
    std::string name;
    FormatZoneName(&shell.affixes, &name, suffix, ZoneFacadeAzimuth(*polygon),
                   shell.floorGroups.groups[static_cast<size_t>(groupIndex)].code.c_str(), number, nameLabel, wholeFloor,
                   perimeter, shell.bldgAzimuth);
    return name;
}

}  // namespace

std::string SpaceName(const CVetraShellInfo& shell, int floorGroup, int zone, const char* label,
                      std::string* suffix) {
    if (suffix) suffix->clear();
    if (!label) return std::string();
    if (Is(label, kLabelRoof)) {
        if (zone < 1 || zone >= static_cast<int>(shell.roofZones.size())) return std::string();
        const std::string& name = shell.roofZones[static_cast<size_t>(zone)]->Name();
        if (suffix) *suffix = RoofZoneLabel(name);
        return name;
    }
    return NumberedName(shell, floorGroup, zone, label, label, suffix);
}

std::string ZoneWriterName(const CVetraShellInfo& shell, int floorGroup, int zone, const char* label) {
    if (!label) return std::string();
    // Spaces by the space writer's labels (its crawl space under the zone
    // writer's word for it); zones by the label of their space's number; the
    // per-zone system's name text by the occupied space's.
    static const struct {
        const char* asked;
        const char* number;
        const char* name;
    } kLabels[] = {{"CrS", kLabelCrawl, kLabelCrawl},        {"Zn", kLabelSpace, "Zn"},
                   {"Pl Zn", kLabelPlenum, "Pl Zn"},         {"At Zn", kLabelAttic, "At Zn"},
                   {"ML Zn", kLabelMultiLevelSpace, "ML Zn"}, {"ML PlZn", kLabelMultiLevelPlenum, "ML PlZn"},
                   {"CrZ", kLabelCrawl, "CrZ"}};
    for (const auto& l : kLabels)
        if (Is(label, l.asked)) {
            if (Is(l.number, l.name)) return SpaceName(shell, floorGroup, zone, l.number);
            return NumberedName(shell, floorGroup, zone, l.number, l.name, nullptr);
        }
    if (Is(label, "Sys")) {
        // A multi-level zone's system takes the number of its multi-level space.
        const orlimo::ZonePolygon* polygon = shell.zoning.Zone(zone);
        const char* numbered = polygon && polygon->multiLevel ? kLabelMultiLevelSpace : kLabelSpace;
        std::string suffix;
        NumberedName(shell, floorGroup, zone, numbered, "Sys", &suffix);
        return suffix;
    }
    return SpaceName(shell, floorGroup, zone, label);
}

std::string ConversionSpaceName(int shell, int floorGroup, int zone, const char* label) {
    const CVetraShellInfo* record = ConversionShells().GetShell(shell);
    return record ? SpaceName(*record, floorGroup, zone, label) : std::string();
}

std::string ConversionZoneWriterName(int shell, int floorGroup, int zone, const char* label) {
    const CVetraShellInfo* record = ConversionShells().GetShell(shell);
    return record ? ZoneWriterName(*record, floorGroup, zone, label) : std::string();
}

}  // namespace bricolar
