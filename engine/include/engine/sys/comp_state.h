// Kept state of the air-handler components: the hour's 5-minute shapes of
// the peak-demand bins (BIN5). Included by runstate.h; holds no other engine
// header than the blocks.
#pragma once

#include "engine/blocks.h"

namespace engine {

namespace bin5 {
inline constexpr int kLoad = 0;        // w1-w12: zones' signed load, then the cooling fractions
inline constexpr int kHeating = 12;    // w13-w24: heating fractions
inline constexpr int kFlow = 24;       // w25-w36: zones' supply flow
inline constexpr int kZone = 36;       // w37-w48: the current zone's demand fractions
inline constexpr int kSupplyStart = 49;  // supply temperature of the control zone at the start
inline constexpr int kSupplyEnd = 50;    // ... and at the end of the hour
inline constexpr int kIntervals = 12;
inline constexpr int kSize = 52;
}  // namespace bin5

struct CompState {
    Block<bin5::kSize> bin5;  // cleared by the hour loop at each system and hour
    void reset() { bin5.clear(); }
};

}  // namespace engine
