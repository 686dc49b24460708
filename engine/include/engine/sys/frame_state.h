// Kept state of the system-type frame (furnace results, the reset-schedule
// warning, the zone-temperature table of the sunspaces and Trombe walls).
// Included by runstate.h; holds no other engine header than the blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/blocks.h"

namespace engine {

struct RunState;

namespace frame {
// FFUEL: results of the last FURNAC call.
namespace ffuel {
inline constexpr int kFuel = 1;    // QFUEL
inline constexpr int kPilot = 2;   // QPILOT
inline constexpr int kAux = 3;     // EAUXF
inline constexpr int kPlr = 4;     // PLRF
inline constexpr int kSize = 4;
}  // namespace ffuel
// TROMWL: the Trombe-wall state of the hour (words 1-24) and, from word 25,
// four words per zone slot s (1-based): 25 + 4s this hour's published zone
// temperature, 26 + 4s one hour back, 27 + 4s two hours back, 28 + 4s spare.
namespace tromwl {
inline constexpr int kFluxSum1 = 1;
inline constexpr int kFluxSum2 = 2;
inline constexpr int kChannelHeat = 3;    // per unit area
inline constexpr int kChannelToZone = 4;
inline constexpr int kConduction = 5;
inline constexpr int kFlowEstimate = 6;
inline constexpr int kFlowMin = 7;
inline constexpr int kVolumeFlow = 8;
inline constexpr int kMassFlow = 9;
inline constexpr int kChannelCoef = 10;
inline constexpr int kConvective = 11;
inline constexpr int kRadiative = 12;
inline constexpr int kZoneT = 13;
inline constexpr int kRefT = 14;
inline constexpr int kOuterGlassT = 15;
inline constexpr int kPickupGlass = 16;
inline constexpr int kPickupWall = 17;
inline constexpr int kVented = 18;
inline constexpr int kOutletT = 19;
inline constexpr int kDensity = 20;
inline constexpr int kHistoryPtr = 21;
inline constexpr int kOutsideFilm = 22;
inline constexpr int kXPtr = 23;
inline constexpr int kWallHeat = 24;
inline constexpr int kMaxSlots = 1024;
constexpr int slotNow(int s) { return 25 + 4 * s; }
constexpr int slotBack1(int s) { return 26 + 4 * s; }
constexpr int slotBack2(int s) { return 27 + 4 * s; }
inline constexpr int kSize = 28 + 4 * kMaxSlots;
}  // namespace tromwl
}  // namespace frame

// A block kept on the heap (the zone-temperature table is large, and run
// states live on the stack in places).
template <int N>
class HeapBlock {
public:
    HeapBlock() : b_(std::make_unique<Block<N>>()) {}
    Word& w(int k) { return b_->w(k); }
    const Word& w(int k) const { return b_->w(k); }
    std::int32_t i(int k) const { return b_->i(k); }
    float r(int k) const { return b_->r(k); }
    void setI(int k, std::int32_t v) { b_->setI(k, v); }
    void setR(int k, float v) { b_->setR(k, v); }
    void clear() { b_->clear(); }

private:
    std::unique_ptr<Block<N>> b_;
};

struct FrameState {
    Block<frame::ffuel::kSize> ffuel;
    HeapBlock<frame::tromwl::kSize> tromwl;
    // DRSVAL wrote its OUTSIDE-HI = OUTSIDE-LO error in this run period.
    bool resetWarned = false;
    // Zone record -> its zone-in-system record (built once per run by the
    // sunspace coupling; empty until then).
    std::vector<std::int32_t> zoneEntryOfZone;
    bool zoneIndexBuilt = false;
    // The current zone's slot in the zone-temperature table (zone word 221).
    std::int32_t slot = 0;
    // Sub-steps of the last sunspace exchange (0: none ran).
    std::int32_t lastSubSteps = 0;
    // What a TEMDEV trial (mode 1) computed but did not commit, for the
    // final call (mode 3) of the same zone: the light heat kept in the zone,
    // the outdoor-reset baseboard heat, and the Trombe wall after its hour.
    struct Pending {
        std::int32_t zoneEntry = 0;
        float lights = 0.0f;
        float resetBaseboard = 0.0f;
        std::int32_t trombe = 0;
        std::vector<Word> trombeWords;
        std::vector<Word> trombeState;
    } pending;
    // Wiring, not run state (reset() keeps it): replaces SCHVAL for the
    // frame's routines when set (the tests' schedule values).
    std::function<float(const RunState&, std::int32_t)> scheduleValue;
    void reset() {
        ffuel.clear();
        tromwl.clear();
        resetWarned = false;
        zoneEntryOfZone.clear();
        zoneIndexBuilt = false;
        slot = 0;
        lastSubSteps = 0;
        pending = Pending{};
    }
};

}  // namespace engine
