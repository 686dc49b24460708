// Refrigeration condensers: the family entry and the air-cooled,
// evaporative and refrigerant-cooled kinds (record words in
// condenser_words.h). Modes: 201, 203, 205, 208, 210 set-up; 111, 119
// design; 10 start of the hour; 25 capacity estimate; 31, 32 the hourly
// solution; 50, 52, 54, 58 reports; 62 hourly report.
#pragma once

#include <array>
#include <cstdint>

#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"

namespace engine {

// Calls the routine of the record's kind (a node stands for its owner);
// other type codes do nothing.
void CONDENSERALGS(RunState& rs, std::int32_t mode, std::int32_t rec);
void CONDENSER_AIR(RunState& rs, std::int32_t mode, std::int32_t c);
void CONDENSER_EVAP(RunState& rs, std::int32_t mode, std::int32_t c);
void CONDENSER_REFG(RunState& rs, std::int32_t mode, std::int32_t c);

// The condenser band the cycling routines work in: the hour's refrigerant
// flow, entering enthalpy, outdoor dry-bulb and the setpoint band.
struct CondenserBand {
    float flow = 0.0f;     // lb/hr
    float hIn = 0.0f;      // Btu/lb
    float outdoor = 0.0f;  // F
    float tLo = 0.0f, tHi = 0.0f;
    // The coil's refrigerant film resistance worked for this band's call: the
    // exchanger, the refrigerant flow's bits and the resistance at that flow.
    mutable std::int32_t filmHx = 0;
    mutable std::uint32_t filmFlow = 0;
    mutable float film = 0.0f;
};

// Cycling between a lower fan state of conductance ga and an upper one of gb
// (gb = -1: a variable-speed fan) over [ta, tb]: returns the fraction of time
// in the upper state in `fraction` and the upper state's power fraction in
// `powerFraction`; word 147 receives the balance condensing temperature.
void CONDENSER_AIRCYCLE(RunState& rs, std::int32_t c, const CondenserBand& band, float ta, float tb, float ga,
                        float gb, float& fraction, float& powerFraction);
// Balance point of one fan state (conductance g; g <= 0 a variable-speed
// fan) between ta and tb: capacity q, temperature t, power fraction pf.
void CONDENSER_AIRCYCLEMODE(RunState& rs, std::int32_t c, const CondenserBand& band, float ta, float tb, float g,
                            float& q, float& t, float& pf);

// The condenser slot of the refrigeration routines table.
void installCondenserRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

}  // namespace engine
