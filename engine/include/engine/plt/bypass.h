// Loop bypasses: recirculation paths between two points of a circulation
// loop, driven by the head difference between them (1.852-power law).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords {

// ---- the bypass record ("$Kfb", 16 words, made at run time) --------------------
namespace bypassrec {
inline constexpr int kTag = 0;
inline constexpr int kOwner = 1;       // supply circuit or process load (names the messages)
inline constexpr int kKind = 2;        // flow-limit kind 0, 1, 2
inline constexpr int kDesignFlow = 3;  // gpm
inline constexpr int kDesignHead = 4;  // ft
inline constexpr int kNext = 5;
inline constexpr int kLoop = 6;
inline constexpr int kFrom = 7;
inline constexpr int kTo = 8;
inline constexpr int kInletNode = 9;
inline constexpr int kOutletNode = 10;
inline constexpr int kNodeList = 11;
inline constexpr int kHistory = 12;
inline constexpr int kMaxFlow = 13;
inline constexpr int kLawHead = 14;
inline constexpr int kFlowCoef = 15;   // design flow^1.852 / word 14
inline constexpr int kWords = 16;
}  // namespace bypassrec

// Loop words a bypass reads, and the loop state codes.
namespace loopstate {
inline constexpr int kAllowed = 290;     // state allowed by the availability schedule
inline constexpr int kOnFraction = 291;
inline constexpr int kOutletTemp = 301;
inline constexpr std::int32_t kOff = 0, kFloat = 1, kHeat = 3, kCool = 5;
}  // namespace loopstate

// Fluid node words (framework nodes of the loops, circuits and bypasses).
namespace fluidnode {
inline constexpr int kHeatFlow = 15;
inline constexpr int kFlow = 16;
inline constexpr int kFlowScaled = 18;
inline constexpr int kMinFlow = 19;
inline constexpr int kTemperature = 22;
inline constexpr int kTarget = 23;
inline constexpr int kAvailableHead = 24;
inline constexpr int kRequiredHead = 25;
}  // namespace fluidnode

}  // namespace plantwords

// A new bypass record linked behind the last one made (PTRPLT word 93 heads
// the list); the index of the last one is kept in PltState::lastBypass.
std::int32_t NEWFLUIDBYPASS(RunState& rs, std::int32_t owner, std::int32_t loop, std::int32_t kind, float designFlow,
                            float designHead, std::int32_t from, std::int32_t to);
// Modes 203, 205, 208, 210 (set-up), 111, 119 (sizing), 30 and 31 (hourly).
void FLUIDBYPASS(RunState& rs, std::int32_t mode, std::int32_t bypass);

}  // namespace engine
