// The compressors' capacity (mode 21) and accumulation (mode 33) for a
// suction group's balance, with the point held by the group at one of the
// temperatures it offers in every pass (private to engine/rfg).
#pragma once

#include <bit>
#include <cstdint>

#include "engine/csupport/framework.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"
#include "engine/workarray.h"

namespace engine::compression {

// Where heldStill puts, in a unit's record of words, the words the held
// points' fast steps read.
constexpr int kUnitCompressor = 0, kUnitType = 1, kUnitInlet = 2, kUnitUpstream = 3, kUnitDownstream = 4,
              kUnitControl = 15;
// The discharge pressure a point takes without a downstream node.
constexpr float kUnknownPressure = -88888.0f;

// The hermetic compressor of a unit as the unit's record of words has it
// (the record is checked once per balance, and no step of the balance
// writes those words): its record and its inlet, upstream, downstream and
// control nodes. False for no record, no compressor or another kind.
struct UnitWords {
    std::int32_t c = 0, in = 0, up = 0, down = 0, cn = 0;
};
[[gnu::always_inline]] inline bool unitWords(const RfgState::CompressorHeld* unit, UnitWords& v) {
    if (unit == nullptr) return false;
    const auto& w = unit->words;
    const auto at = [&w](int k) { return static_cast<std::int32_t>(w[static_cast<std::size_t>(k)]); };
    if (at(kUnitCompressor) <= 0 || at(kUnitType) != 1) return false;
    v.c = at(kUnitCompressor);
    v.in = at(kUnitInlet);
    v.up = at(kUnitUpstream);
    v.down = at(kUnitDownstream);
    v.cn = at(kUnitControl);
    return true;
}

// The words of the point offered to the unit's compressor (its suction
// temperature, the control signal and the discharge pressure), read from
// the nodes the unit's record names.
[[gnu::always_inline]] inline RfgState::CompressorHeld::At heldAtOf(const RawWords& a, const UnitWords& v) {
    namespace nw = rfgwords::node;
    return {v.up != 0 ? a[static_cast<std::int64_t>(v.up) + nw::kRequiredTemp].bits : 0u,
            v.cn != 0 ? a[static_cast<std::int64_t>(v.cn) + node::kVars].bits : 0u,
            v.down != 0 ? a[static_cast<std::int64_t>(v.down) + nw::kPressure].bits
                        : std::bit_cast<std::uint32_t>(kUnknownPressure)};
}

// Whether two points' words are the same (word by word, not through a
// call to compare the bytes).
[[gnu::always_inline]] inline bool sameAt(const RfgState::CompressorHeld::At& x,
                                          const RfgState::CompressorHeld::At& y) {
    static_assert(RfgState::CompressorHeld::kAt == 3);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
}

// What capacityAt(rs, u, h, unit) does when h holds the point offered (v
// from unitWords of the unit's record): the held capacity written to the
// unit's inlet; false, with nothing written, when h does not hold it.
[[gnu::always_inline]] inline bool heldCapacity(const RawWords& a, const UnitWords& v,
                                                const RfgState::CompressorHeld& h) {
    if (!h.point || !sameAt(h.at, heldAtOf(a, v))) return false;
    if (v.in != 0) a.setR(v.in, rfgwords::node::kCapacityFlow, h.q * h.m);
    return true;
}

// What accumulateAt(rs, u, h, unit) does when h holds the point offered
// and its power factors: the hermetic accumulation at the held point (the
// same sums in the same order); false, with nothing written, otherwise.
[[gnu::always_inline]] inline bool heldAccumulation(const RawWords& a, const UnitWords& v,
                                                    const RfgState::CompressorHeld& h) {
    namespace nw = rfgwords::node;
    namespace cw = rfgwords::compressor;
    if (!h.point || !h.power || !sameAt(h.at, heldAtOf(a, v))) return false;
    const float w = v.cn != 0 ? a.r(v.cn, node::kSecondVar) : 0.0f;
    if (v.in != 0) a.setR(v.in, nw::kFlow, a.r(v.in, nw::kFlow) + h.q * h.m * w);
    const float pw = h.pf * h.plr * w;
    a.setR(v.c, cw::kHourKw, a.r(v.c, cw::kHourKw) + pw);
    a.setR(v.c, cw::kRunFraction, a.r(v.c, cw::kRunFraction) + w);
    a.setR(v.c, cw::kCapMultiplier, a.r(v.c, cw::kCapMultiplier) + h.m * w);
    return true;
}

// Whether the compressor of unit node u has the words its points held in
// the unit's record were worked from (its own, its suction enthalpy and its
// reference heat); if not they are written there, and the caller drops the
// unit's points. Asked at every balance once the suction enthalpy is set
// and before its points are used: no step of the balance writes them.
bool heldStill(RunState& rs, std::int32_t u, RfgState::CompressorHeld& unit);

// What COMPRESSORALGS(rs, 21, u) and (rs, 33, u) do for the compressor of
// unit node u; with h, a hermetic compressor offered the point h holds (its
// offered temperature, control signal and discharge pressure) takes
// its capacity (and power factors) from h, and one worked afresh is held in
// h when its curves counted nothing. Without h, or for any other kind, the
// plain step.
void capacityAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h);
void accumulateAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h);
// The same with the unit's record of words (as heldStill left it in this
// balance): a hermetic compressor whose point h holds is offered again is
// found through the nodes that record names, without reading the
// compressor's words again; any other case is the call above.
void capacityAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h, const RfgState::CompressorHeld* unit);
void accumulateAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h, const RfgState::CompressorHeld* unit);
// COMPRESSORALGS(rs, mode, u); with the unit's record of words, a hermetic
// compressor's clearing (32) and end of the hour (38, 39) are done for the
// compressor the record names, without finding it from the unit node again.
void stepAt(RunState& rs, std::int32_t mode, std::int32_t u, const RfgState::CompressorHeld* unit);

}  // namespace engine::compression
