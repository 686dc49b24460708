// The loads summary accumulators of the day and hour loop and the calls of
// the summary writers (LS-A .. LS-D at the end of each pass).
//
// The space peak table keeps one 60-word row per space in space-number
// order, in the layout of the building peak record BLDPK (lds/blocks.h):
// heating peak, latent, packed time, dry-bulb, wet-bulb in words 1-5, the
// heating components 3-14 of the space hour in 11-22, the infiltration
// flow and the lighting heat to the return air in 23-24 (41-42 at the
// cooling peak), the cooling words in 6-10 and components 3-18 in 25-40,
// the hour's horizontal solar, cloud amount and the wind at the space in
// 51-53 (heating) and 55-57 (cooling). The building's monthly values are
// the LS-D rows of MONREP and its LS-F component block (lsrep:: in
// lds/reports.h).
//
// LS-E / LS-F components (the space hour after the report fold): 1 wall and
// door conduction, 2 roof, 3 interior surfaces, 4 underground surfaces,
// 5 infiltration, 6 window conduction, 7 window solar, 8 people, 9 lights,
// 10 equipment, 11 sources; column 3 (6 for the year) takes heating hours,
// column 1 (4) the sensible and column 2 (5) the latent parts of 5, 8, 10
// and 11 of cooling hours. A space's heating hour has a load <= 0, the
// building's (LS-F, spaces of type below 2, times the multipliers) < 0.
// LS-K per space and for the building (times the multipliers): 1 lighting
// without task lighting, 2 task lighting, 3 equipment without electric
// sources, 4 electric sources, 5 and 6 the source power of types 2 and 3.
//
// LS-H per daylit space and LS-I for the building (spaces of type below 2,
// times the multipliers; MONREP from word 235): the general lighting power
// (task lighting and sources apart) as the daylight dims it and as it would
// be without daylight. Quantities 1-12 are the two-hour groups of the clock
// hour (1-2, 3-4, .. 23-24): value = the energy daylight saved, reference =
// the energy without daylight; 13 the same over all hours; 14-25 the peaks
// of the same groups: reference = the group's largest hourly power without
// daylight, value = that less the group's largest power with daylight (the
// largest dimmed power is the reference less the value, so both follow from
// the two columns). The building's peaks take the hour's building sums.
// LS-L per space: 1 hours with a window shading device closed, 2 the solar
// transmitted by the space's exterior windows, 3 the solar absorbed on the
// outside of its exterior walls, roofs and doors (area x multipliers).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct RunState;
struct DaylightStats;

namespace lspeak {
inline constexpr int kHeatFlow = 23;
inline constexpr int kHeatReturnLight = 24;
inline constexpr int kCoolFlow = 41;
inline constexpr int kCoolReturnLight = 42;
}  // namespace lspeak

struct LsAccumulators {
    std::vector<float> peaks;           // 60 words per space
    std::vector<std::int32_t> spaces;   // space record positions, space-number order
    std::vector<float> components;      // LS-E: 66 words per space
    std::vector<float> fuels;           // LS-K: 12 words per space, then the building's
    std::vector<float> daylight;        // LS-G: 34 words per daylit space (by its serial)
    std::vector<float> frequency;       // LS-J: 72 words per daylit space
    std::vector<float> reduction;       // LS-H: 100 words per daylit space
    std::vector<float> management;      // LS-L: 6 words per space
    // The space hour's values that the hour record does not keep: cleared
    // at the start of each space's hour, filled by the surface and gain
    // routines, read by lsSpaceHour.
    struct SpaceHour {
        float transmitted = 0.0f;   // solar through the exterior windows (x multipliers)
        float absorbed = 0.0f;      // solar absorbed on the outside of walls, roofs, doors
        float lightingFull = 0.0f;  // general lighting power without the daylight multiplier
        float lightingDimmed = 0.0f;// the same with it
    } hour;
    // The building's general lighting of the hour (LS-I's peaks).
    float buildingFull = 0.0f, buildingDimmed = 0.0f;
    void reset() {
        peaks.clear();
        spaces.clear();
        components.clear();
        fuels.clear();
        daylight.clear();
        frequency.clear();
        reduction.clear();
        management.clear();
        hour = {};
        buildingFull = buildingDimmed = 0.0f;
    }
};

// Adds an hour's general lighting without (full) and with (dimmed) the
// daylight multiplier at clock hour `hour` (1-24) to a 100-word LS-H / LS-I
// table (both the month and the year columns).
void lsAddReduction(float* table, int hour, float full, float dimmed);
// After the standard file is read: the table sized and cleared.
void lsPrepare(RunState& rs);
// At the start of each pass after the first: the peaks and monthly values
// start again from 0, so each pass reports its own periods.
void lsStartPass(RunState& rs);
// A space's real hour (after the report fold of the components), space
// `number` (1-based) with its multipliers' product `m`; `inBuilding` when
// its type counts in the building sums.
void lsSpaceHour(RunState& rs, std::int32_t number, float m, bool inBuilding);
// The daylighting statistics blocks the hour's daylighting adds to.
DaylightStats lsDaylightStats(RunState& rs);
// The monthly summaries LS-E .. LS-L in mode 1 (start of the pass) or
// 2 (month end), each when ordered.
void lsMonthReports(RunState& rs, int mode);
// The building's real hour: the month's sums and peaks of LS-D, LS-I's
// lighting.
void lsBuildingHour(RunState& rs);
// The reports at the end of a pass (LS-A .. LS-L, each when ordered; the
// daylighting ones when a space is daylit).
void lsFinalReports(RunState& rs);

}  // namespace engine
