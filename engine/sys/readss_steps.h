// Steps of READSS kept in their own sources: the hourly-report set-up and
// the HVAC report file's records.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runstate.h"
#include "engine/sys/hvac.h"

namespace engine {

// Whether a system type has a heat-pump model (heat source 4 stays 4).
bool hasHeatPumpModel(std::int32_t type);
// Whether the system at record index s has an evaporative cooler, an
// evaporative pre-cooler or a desiccant unit (it then keeps the SUPL record).
bool hasSupplementaryCooling(const WorkArray& aa, std::int32_t s);
// Buffers of the REPORT-BLOCKs, the LOADS-DATA file, the hourly-report files.
void hourlyReportSetUp(RunState& rs);
// The report instances in the order of the report file (keys as written).
std::vector<ReportInstance> reportInstances(RunState& rs);
// The report count of PTRSYS word 39 (and word 40, the system reports).
std::int32_t reportCount(RunState& rs);
// Header and selection records of the HVAC report file.
void writeSelections(RunState& rs, const std::vector<ReportInstance>& instances);
// Heading records of every instance, after the design calculations.
void writeHeadings(RunState& rs, const std::vector<ReportInstance>& instances);
// The titles of the report instances (36 characters each when written).
const char* reportTitle(int index);

}  // namespace engine
