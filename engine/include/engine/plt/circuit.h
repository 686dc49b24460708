// Fluid circuits: the pipe heat exchange of a circuit with its surroundings,
// the design pipe loss, the stored heat of the fluid volume and the design
// pressure-drop base.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::circuitrec {
inline constexpr int kCircuitKind = 16;  // loop type; + 10 for a return circuit
inline constexpr int kOne = 17;
inline constexpr int kType = 18;         // 1 supply, 2 return
inline constexpr int kAttachment = 19;
inline constexpr int kLoop = 20;
inline constexpr int kGivenDrop = 22;
inline constexpr int kPipeLength = 23;
inline constexpr int kVolumeGiven = 30;
inline constexpr int kTransitTime = 31;   // minutes
// The minutes of design flow a circuit holds when neither its volume nor its
// transit time is given (for the volume only; the design drop keeps its own
// rule).
inline constexpr float kDefaultTransitMinutes = 1.5f;
inline constexpr int kUa = 34;
inline constexpr int kDesignDt = 35;
inline constexpr int kDesignDifference = 36;  // design fluid-to-surroundings difference
inline constexpr int kSurroundings = 37;  // 1 zone, 2 outdoors, 3 fixed or scheduled, 4 ground
inline constexpr int kZone = 38;
inline constexpr int kFixedT = 39;
inline constexpr int kFixedSchedule = 40;
inline constexpr int kRoughness = 26;
inline constexpr int kDiameter = 27;      // inches
inline constexpr int kRatedVelocity = 28;
inline constexpr int kBypassFlow = 32;
inline constexpr int kMeter = 44;
inline constexpr int kEconomics = 45;
inline constexpr int kSub = 52;
inline constexpr int kInletNode = 53;
inline constexpr int kFarNode = 54;
inline constexpr int kPipeNode = 56;
inline constexpr int kNodeList = 57;
inline constexpr int kHistory = 58;
inline constexpr int kHistoryList = 60;
inline constexpr int kDesignFlow = 64;
inline constexpr int kPipeDesignDt = 66;
inline constexpr int kDesignDrop = 67;
inline constexpr int kVolume = 68;
inline constexpr int kCapacity = 69;      // Btu per degree of the fluid volume
inline constexpr int kDecay = 71;         // hourly decay fraction at zero flow
inline constexpr int kPipeHeat = 74;      // the hour's pipe heat with the surroundings (Btu/h, + gained)
inline constexpr int kPipeChange = 79;    // the hour's temperature change through the pipe, forward sweep
inline constexpr int kPipeDemandChange = 80;  // the same for the demand sweep's target
inline constexpr int kStoredStart = 75;
inline constexpr int kStoredEnd = 76;
inline constexpr int kMixLast = 77;
inline constexpr int kMix = 78;
inline constexpr int kStoredChange = 81;
inline constexpr int kHourFlow = 82;
inline constexpr int kHourDrop = 83;
inline constexpr int kLength = 86;
// Pipe node words.
inline constexpr int kPipeUa = 17;
inline constexpr int kPipeSurface = 18;
inline constexpr int kZoneTemperature = 344;  // zone word of the hour's temperature
}  // namespace plantwords::circuitrec

// A new circuit record of a loop (type 1 supply, 2 return), appended to the
// circuit list (PTRPLT words 28, 58 and 88).
std::int32_t NEWFLUIDCIRCUIT(RunState& rs, std::int32_t loop, std::int32_t type);
// The circuit family routine: set-up (201-209), day start (10), sizing
// (111, 119) and the hourly sweeps (31, 32).
void FLUIDCIRCUITALGS(RunState& rs, std::int32_t mode, std::int32_t& rec);

// What FLUIDNODE gathers from the items attached to a node.
struct FluidNodeSums {
    float onFraction = 0, demand = 0, netFlow = 0, sum17 = 0, sum18 = 0, minFlow = 0;
    float temperature = 0;  // in: the temperature kept when nothing flows in
    float lowTarget = 0, highTarget = 0, lowHead = 0, highRequired = 0;
};
// Aggregates the items attached to a node (its attachment list, node word
// 11) or the items of a list record: flows, flow-weighted temperature, the
// on fraction, demand flag, targets and heads; a node gets the heat-flow sum
// in its word 15.
void FLUIDNODE(RunState& rs, std::int32_t nodeOrList, FluidNodeSums& s);

// Whether the circuit's loop moves water this pass (not off).
bool circuitLoopMoves(const RunState& rs, std::int32_t circuit);
// Heat the circuit's pipe exchanges this hour: direction 1 from the entering
// temperature forwards, 2 backwards (the entering temperature that gives the
// leaving one). enteringTemp -88888: the inlet (1) or far (2) node's temperature.
void FLUIDCIRCUIT_DQ(RunState& rs, std::int32_t pipeNode, std::int32_t direction, float enteringTemp, float& heat,
                     float& change);
// The pipe UA and the design temperature change (circuit word 66).
void FLUIDCIRCUIT_DQDESIGN(RunState& rs, std::int32_t circuit);
// Mixes the hour's flow at circuit word 78's temperature with the stored heat
// of the fluid volume: words 76 and 81; returns the temperature change (81).
float circuitStoredHeat(RunState& rs, std::int32_t circuit, float flow);
// Base of the design pressure drop: the given drop, else the pipe length x
// 0.06, else the transit time x 14.4.
float circuitDesignDropBase(const RunState& rs, std::int32_t circuit);

}  // namespace engine
