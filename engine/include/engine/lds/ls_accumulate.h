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
// the LS-D rows of MONREP (lsrep:: in lds/reports.h).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct RunState;

namespace lspeak {
inline constexpr int kHeatFlow = 23;
inline constexpr int kHeatReturnLight = 24;
inline constexpr int kCoolFlow = 41;
inline constexpr int kCoolReturnLight = 42;
}  // namespace lspeak

struct LsAccumulators {
    std::vector<float> peaks;           // 60 words per space
    std::vector<std::int32_t> spaces;   // space record positions, space-number order
    void reset() {
        peaks.clear();
        spaces.clear();
    }
};

// After the standard file is read: the table sized and cleared.
void lsPrepare(RunState& rs);
// At the start of each pass after the first: the peaks and monthly values
// start again from 0, so each pass reports its own periods.
void lsStartPass(RunState& rs);
// A space's real hour (after the report fold of the components), space
// `number` (1-based) whose record is at `sp`.
void lsSpaceHour(RunState& rs, std::int32_t number, std::int64_t sp);
// The building's real hour: the month's sums and peaks of LS-D.
void lsBuildingHour(RunState& rs);
// The reports at the end of a pass (LS-A .. LS-D, each when ordered).
void lsFinalReports(RunState& rs);

}  // namespace engine
