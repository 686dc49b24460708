// The building part of the conversion: a FLOOR per floor group of every
// shell and under it a SPACE per zone (with the multi-level spaces, plenums,
// attics and crawl spaces) with its loads, infiltration and surfaces; the
// end-use side file (one line of process loads per space, for other tools)
// and the building's meters.
#pragma once

#include <string>
#include <vector>

#include "bricolar/conversion.h"
#include "bricolar/shells.h"

namespace bricolar {

// What the spaces collect for the meters, the systems and the plant.
struct BuildingTotals {
    double activityArea[kAreaTypes] = {};  // of the shell being written
    double shellArea = 0;
    double residentialArea = 0, nonResidentialArea = 0;
    double ventilationFanKW = 0;  // residential ventilation fans, kW
    void Clear() { *this = BuildingTotals(); }
};
BuildingTotals& ConversionBuildingTotals();

// The fractions of the floor area handed to the systems writer: residential
// and non-residential (both areas 0: all non-residential).
void ResidentialFractions(const BuildingTotals& totals, double* residential, double* nonResidential);

// The occupancy-type name of index 0-42 ("-- unknown --" otherwise) and the
// schedule-type text of 0-3 ("-- unknown -- " otherwise), as the comment
// lines show them.
const char* OccupancyTypeName(int type);
const char* ScheduleTypeText(int type);

// The occupancy type of `occupancy` moved from schedule type `from` to `to`
// (-1 when none).
int MapOccupancyType(int from, int occupancy, int to);

// The occupancy entries of one space: schedule type, occupancy type, area.
struct OccupancyEntry {
    int scheduleType = 0, occupancyType = 0;
    double area = 0;
};
// Checks and merges the entries (writing their comment lines); false when
// the space mixes schedule types (another type's area above a tenth of the
// dominant one's).
bool ReviewOccupancyTypes(std::vector<OccupancyEntry>* entries, CZqTextFile* file);

// INF-FLOW/AREA, INF-METHOD and INF-SCHEDULE of a space; *fanPower (when
// given) receives the residential ventilation fan power (W).
void WriteSpaceInfiltration(CZqTextFile* file, const orlimo::ZonePolygon* zone, const CVetraShellInfo& shell,
                            const CZqWizAASpace* zoneGroup, const CWizHVACSystem* system, double area, double volume,
                            double exteriorWallArea, const std::string& schedule, bool perimeter, double* fanPower);

// Step 17: the floors and spaces of every shell.
int WriteFloorsAndSpaces(ConversionState& state);
// Step 4: opens the end-use side file beside the output ("<output up to its
// last '.'>.xeu", written under a temporary name) with its two header lines.
int OpenEndUseFile(ConversionState& state);
// Step 18: the meters and the master meters (and the end-use file's last line).
int WriteBuildingMeters(ConversionState& state);
// After the conversion: the end-use file takes its name when the input file
// was written whole; otherwise it is removed.
void FinishEndUseFile(bool complete);
// The path the end-use file of an output gets.
std::string EndUsePath(const std::string& output);

}  // namespace bricolar
