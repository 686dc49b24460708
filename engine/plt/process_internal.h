// The steps every process-load kind shares (process.cpp), for the kinds
// written in files of their own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine::plt::proc {

extern const char* const kCaption;

std::int32_t loopOf(const RunState& rs, std::int32_t p);
float multiplier(const RunState& rs, std::int32_t p);
std::int32_t inletNode(const RunState& rs, std::int32_t p);
std::int32_t outletNode(const RunState& rs, std::int32_t p);
// A node that exists (index > 0 and tagged as a node).
bool live(const RunState& rs, std::int32_t n);
// The node a node is linked to, 0 when none.
std::int32_t linkOf(const RunState& rs, std::int32_t n);
float nodeR(const RunState& rs, std::int32_t n, int w);
void nodeSet(RunState& rs, std::int32_t n, int w, float v);
// A word of the plant-parameters record, `fallback` when not positive.
float paramWord(const RunState& rs, int w, float fallback);
std::string f101(float v);

// The meter and zone-gain nodes (filed under `key`), the node list, the
// history list, the debug listing line.
void sharedNodes(RunState& rs, std::int32_t p, std::int32_t key);
void nodes205(RunState& rs, std::int32_t p);
bool fractionsOk(RunState& rs, std::int32_t p);
// The hour's (or the design) auxiliary electricity; returns its heat, Btu/h.
float auxiliary(RunState& rs, std::int32_t p, bool running, bool design);
void zoneGains(RunState& rs, std::int32_t p, float met, float auxHeat);
// Modes every kind handles alike (201, 205, 209, 210, 42, 50, 52, 54, 58,
// 62); true when the mode was one of them.
bool shared(RunState& rs, std::int32_t mode, std::int32_t p);

// Refrigerant flow the line pressure differentials let through an evaporator
// at pressure pe between liquid at pL and suction at pV: the reference flow
// scaled by the lower of the two available-to-reference drop ratios to the
// power 1 / 1.87 (the line drops grow with the flow to the power 1.87). A
// path whose drop was not given (reciprocal 0) limits nothing, as a let-down
// path without a drop does elsewhere in the refrigerant network: the lines
// of a load given no drops pass whatever it draws.
inline float refgFlowLimit(float refFlow, float pL, float pV, float pe, float invTotalDp, float invLiquidDp) {
    constexpr float kInverse = 0.5347593f;
    constexpr float kUnlimited = 1.0e20f;
    auto path = [&](float available, float inv) {
        return inv > 0.0f ? refFlow * std::pow(std::max(available, 0.0f) * inv, kInverse) : kUnlimited;
    };
    return std::min(path(pL - pV, invTotalDp), path(pL - pe, invLiquidDp));
}

}  // namespace engine::plt::proc
