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
    void reset() {
        peaks.clear();
        spaces.clear();
        components.clear();
        fuels.clear();
        daylight.clear();
        frequency.clear();
    }
};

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
// The monthly summaries LS-E, LS-F, LS-G, LS-J, LS-K in mode 1 (start of the pass) or
// 2 (month end), each when ordered.
void lsMonthReports(RunState& rs, int mode);
// The building's real hour: the month's sums and peaks of LS-D.
void lsBuildingHour(RunState& rs);
// The reports at the end of a pass (LS-A .. LS-G, LS-J and LS-K, each when
// ordered).
void lsFinalReports(RunState& rs);

}  // namespace engine
