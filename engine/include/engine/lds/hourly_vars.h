// The loads program's hourly reports: which reports are due each hour, the
// hour's GLOBAL and space variables, the copy of every due report's listed
// variables into its value area, and the statistics of the hour.
//
// GLOBAL (type 114) items, one slot each of the GLOBAL buffer (item k at
// buffer word k - 1): 1-9 the calendar (year, month, day, hour, day counter,
// day of week, schedule hour, day type, daylight-saving shift), 10 dry-bulb
// (F), 11 wet-bulb (F), 12 humidity ratio, 13 pressure (inches of mercury),
// 14 wind speed (knots), 15 direct normal and 16 diffuse horizontal solar
// (Btu/h ft2), 17 cloud amount, 18 solar altitude (degrees), 19 solar
// azimuth (degrees clockwise from north), 20 total horizontal solar.
// Space (type 70) items: 1 air temperature (F), 2 sensible load, 3 latent
// load, 4 infiltration sensible gain, 5 lighting gain, 6 equipment sensible
// gain, 7 and 8 people sensible and latent gain, 9 transmitted solar gain
// (Btu/h), 10 the daylighting lighting multiplier, 11 infiltration flow
// (cfm), 12 exterior-wall conduction (quick and delayed walls), 13 roof
// conduction (both kinds), 14 window conduction, 15 door conduction, 16
// the gain through interior walls, 17 the underground surfaces, 18 the
// lighting load, 19 task lighting, 20 equipment latent gain, 21 and 22
// source sensible and latent gains, 23 infiltration latent gain, 24 the
// internal electric power (Btu/h): the components of the loads summaries.
// BUILDING-LOADS (type 153) items 1-41: the hour's building sums, item k
// the building-hour word k (1 heating sensible load, 2 heating latent,
// 3-18 the components of the heating spaces, 19-36 the same for the
// cooling spaces, 37 internal power, 38-39 source power of types 2 and 3,
// 40 equipment, 41 lighting power; Btu/h, spaces times their
// multipliers). The dictionary source data/reports/00-hourly-loads.hdr
// lists the same items.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

namespace lshourly {
inline constexpr int kGlobalItems = 20;
inline constexpr int kSpaceItems = 24;
inline constexpr int kBuildingItems = 41;
}  // namespace lshourly

// Start of the loads program: the statistics control of the loads hourly
// reports (HRPSTA) and the summary buffers' start values.
void hourlyReportsSetUp(RunState& rs);
// Start of each real hour: the reports due this hour (HREPS words 3-8) and
// each due report's hour count (its word 2).
void hourlyReportsDue(RunState& rs);
// After a space's hour: its space variables into its hourly buffer (when a
// report block asks for the space).
void hourlySpaceValues(RunState& rs, std::int64_t sp);
// End of each real hour: the GLOBAL variables, every report's values (-99999
// for an item without a value) and the hour's statistics (STATHR).
void hourlyReportsHour(RunState& rs);
// End of the loads program: the hour counts of the listing's reports
// (NHRSHR words 1, 2, ...) and the hourly-report step's flag.
void hourlyReportsEnd(RunState& rs);

}  // namespace engine
