// Air-handler water coils on the plant's circulation loops: COILS_OLD turns
// the coils of the air-side systems and zones whose heat comes from (or goes
// to) a loop into small plant components, each with a supply node on the
// loop's supply circuit, a return node on its return circuit, a
// fluid-properties sub-record and a convergence history; sizes them; and
// each plant iteration turns the hour's coil loads the air side left into
// flows, return temperatures, returned loads, heads and needed supply
// temperatures on those nodes.
//
// Units are the plant's: F, gpm, ft, Btu/h; heating loads and capacities
// negative, cooling ones positive. Word k of a record at index p is
// work-array word p + k.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::coil {

// ---- system record (air side) ----------------------------------------------
namespace sys {
inline constexpr int kZoneCount = 8;
inline constexpr int kFirstZoneEntry = 15;
inline constexpr int kType = 20;
inline constexpr int kHeatSource = 21;
inline constexpr int kReheatSource = 22;      // the zones' reheat coils
inline constexpr int kPreheatSource = 23;
inline constexpr int kBaseboardSource = 24;   // the zones' baseboards
inline constexpr int kDesiccantUnit = 322;    // kind-3 plant record of the desiccant unit
inline constexpr int kReclaimHeater = 41;     // kind-5 water heater taking condenser heat
inline constexpr int kEconomizer = 65;        // 1: water-side economizer
inline constexpr int kCoolFlow = 74;          // design air flow of the cooling coil
inline constexpr int kSharedHwLoop = 186;     // the system's shared hot-water loop (source -3)
inline constexpr int kFurtherLoop = 185;      // a further loop reference (converted only)
inline constexpr int kFurtherDt = 184;
inline constexpr int kCondenserRatio = 197;   // rejected heat = capacity x (1 + ratio)
inline constexpr int kCoolCapacity = 195;
inline constexpr int kHeatCapacity = 214;
inline constexpr int kHeatPumpShare = 216;
inline constexpr int kSupplementaryCapacity = 219;
inline constexpr int kSupplementarySource = 220;
inline constexpr int kWaterCondenser = 273;   // 1: water-cooled condenser
inline constexpr int kPreheatCapacity = 316;
inline constexpr int kHwTempCurve = 318;      // hot-water coils: capacity ratio vs temperature ratio
inline constexpr int kHwAirCurve = 319;       // vs air-flow ratio
inline constexpr int kChwWetBulbCurve = 324;  // chilled-water coils: vs wet-bulb and water temperature
inline constexpr int kChwAirCurve = 325;
inline constexpr int kHwWaterCurve = 335;     // vs water-flow ratio
inline constexpr int kChwWaterCurve = 336;
inline constexpr int kDesiccantType = 360;
inline constexpr int kDesiccantSource = 362;
inline constexpr int kHeatAirDesign = 778;    // design air flow of the heating coil
inline constexpr int kFanOn = 780;            // integer part of FANON + 0.1
inline constexpr int kHwCurveAt03 = 951;      // curve 335 at a water-flow ratio of 0.3
inline constexpr int kChwCurveAt03 = 952;
// The hour's inputs the system routines leave.
inline constexpr int kHeatAirFlow = 954;
inline constexpr int kHeatAirT = 955;
inline constexpr int kHeatFraction = 956;
inline constexpr int kPreheatAirT = 958;
inline constexpr int kPreheatFraction = 959;
inline constexpr int kCoolAirFlow = 960;
inline constexpr int kCoolWetBulb = 962;
inline constexpr int kCoolFraction = 965;
inline constexpr int kCondenserFlow = 971;    // 971-981 cleared each hour
inline constexpr int kEconomizerFlow = 972;
inline constexpr int kHeatLoad = 975;
inline constexpr int kPreheatLoad = 976;
inline constexpr int kExtraHeatLoad = 977;
inline constexpr int kCoolLoad = 978;
inline constexpr int kEconomizerLoad = 979;
inline constexpr int kCondenserLoad = 980;
inline constexpr int kDesiccantLoad = 981;
inline constexpr int kClearedFirst = 971;
inline constexpr int kClearedCount = 11;
inline constexpr int kHotDeckFan = 983;
inline constexpr int kHeatOn = 984;
inline constexpr int kCoolOn = 985;
inline constexpr int kHasCoils = 988;         // flag: the system has loop coils
inline constexpr int kZonesHaveCoils = 989;   // flag: its zones have loop coils
inline constexpr int kCoilBlock = 992;        // index of the system's coil block (below)
inline constexpr int kElectricHeat = 997;
inline constexpr int kElectricSupplementary = 998;
inline constexpr int kElectricPreheat = 999;
// Lists of the system's coils.
inline constexpr int kAllNodes = 1014;        // all coil nodes of the system (the plant's system node list)
inline constexpr int kSystemNodes = 1015;
inline constexpr int kZoneNodes = 1016;
inline constexpr int kAllHistories = 1017;
inline constexpr int kSystemHistories = 1018;
inline constexpr int kZoneHistories = 1019;
}  // namespace sys

// Words 1015-1049 of a system's coil bookkeeping live in the system's coil
// block (word w at block index + w - kSysBlockBase): the air side keeps its
// own hook names, sub-records and state in those system words.
inline constexpr int kSysBlockFirst = 1015;
inline constexpr int kSysBlockLast = 1049;
inline constexpr int kSysBlockBase = 1000;
inline constexpr int kSysBlockWords = kSysBlockLast - kSysBlockBase + 1;

// ---- zone record ----------------------------------------------------------------
namespace zone {
inline constexpr int kType = 14;              // 2: no loop coils
inline constexpr int kMultiplier = 20;
inline constexpr int kBaseboard = 23;         // baseboard capacity (negative)
inline constexpr int kReheatRatio = 24;       // floor panels: reheat = (ratio + 1) x zone-system 13
inline constexpr int kHeatDesignT = 59;
inline constexpr int kSharedHwLoop = 168;
}  // namespace zone

// ---- zone-system record ------------------------------------------------------------
namespace zis {
inline constexpr int kFlow = 7;
inline constexpr int kCoolCapacity = 11;
inline constexpr int kHeatCapacity = 12;
inline constexpr int kPanelCapacity = 13;
inline constexpr int kHeatFlowMax = 241;
inline constexpr int kReheatAirDesign = 305;
inline constexpr int kCoolAirDesign = 306;
inline constexpr int kBaseboardDesdt = 310;
inline constexpr int kAirFlow = 314;
inline constexpr int kReheatAirT = 315;
inline constexpr int kCoolWetBulb = 316;
inline constexpr int kFraction = 317;
inline constexpr int kBaseboardAirT = 318;
inline constexpr int kEconomizerFlow = 322;   // 322-328 cleared each hour
inline constexpr int kCondenserFlow = 323;
inline constexpr int kCoilLoad = 325;
inline constexpr int kBaseboardLoad = 326;
inline constexpr int kEconomizerLoad = 327;
inline constexpr int kCondenserLoad = 328;
inline constexpr int kClearedFirst = 322;
inline constexpr int kClearedCount = 7;
inline constexpr int kElectricReheat = 337;
inline constexpr int kElectricBaseboard = 338;
inline constexpr int kAllNodes = 347;
inline constexpr int kAllHistories = 348;
inline constexpr int kCoilBlock = 383;        // index of the pair's coil block
}  // namespace zis

// Zone-system words 349-373 (the zone coils' nodes, lists, histories and
// sub-records) live in the pair's coil block (word w at index + w - kZisBlockBase).
inline constexpr int kZisBlockFirst = 349;
inline constexpr int kZisBlockLast = 373;
inline constexpr int kZisBlockBase = 340;
inline constexpr int kZisBlockWords = kZisBlockLast - kZisBlockBase + 1;

// ---- loop record words the coils read -----------------------------------------------
namespace loop {
inline constexpr int kType = 23;
inline constexpr int kDesignDt = 26;
inline constexpr int kRatedFluid = 35;
inline constexpr int kRatedConc = 36;
inline constexpr int kHeatDesignT = 59;
inline constexpr int kHeatControl = 60;
inline constexpr int kHeatSetpoint = 61;
inline constexpr int kCoolControl = 65;
inline constexpr int kFlowRatio = 73;
inline constexpr int kNext = 108;
inline constexpr int kSupplyCircuit = 136;
inline constexpr int kReturnCircuit = 137;
inline constexpr int kServedHeat = 147;       // heating served without a connection (sizing)
inline constexpr int kBaseboardCapacity = 273;
inline constexpr int kDayState = 287;
inline constexpr int kOnFraction = 291;
inline constexpr int kOutletTemp = 301;
inline constexpr int kCapacityFactor = 325;
inline constexpr int kHeatAvailable = 334;
inline constexpr int kCoolAvailable = 335;
inline constexpr std::int32_t kTwoPipe = 2;   // loop type code of two-pipe loops
inline constexpr std::int32_t kLoadReset = 4; // setpoint control: the coils give their needed supply temperature
inline constexpr std::int32_t kOff = 0;       // state of the day: off
}  // namespace loop

// ---- coil node words -------------------------------------------------------------------
namespace cnode {
inline constexpr int kLink = 11;
inline constexpr int kFraction = 14;
inline constexpr int kLoad = 15;
inline constexpr int kTotalFlow = 16;
inline constexpr int kCoilFlow = 17;
inline constexpr int kBypassFlow = 18;
inline constexpr int kOperatingFlow = 19;
inline constexpr int kTemperature = 22;
inline constexpr int kNeededT = 23;
inline constexpr int kHead = 25;
inline constexpr int kStatus = 26;
}  // namespace cnode

// Constants of the coil models.
inline constexpr float kMinAirRatio = 0.3f;     // lowest air-flow ratio of the curves (and the 951/952 point)
inline constexpr float kMaxTempRatio = 1.5f;
inline constexpr float kLowWetBulb = 59.0f;
inline constexpr float kHighWetBulb = 73.0f;
inline constexpr float kEconomizerHeadExp = 1.87f;
inline constexpr float kHeatThreshold = -1.0f;  // a heating coil has no load at -1 and above
inline constexpr float kCoolThreshold = 1.0f;   // a cooling coil has no load at 1 and below
inline constexpr std::int32_t kFixedFlowValve = 0;  // condenser flow-control word: 0 constant flow
inline constexpr std::int32_t kLoopRatioValve = 2;
inline constexpr std::int32_t kThreeWayValve = 3;
inline constexpr int kReportFlag = 34;          // plant column of report 34: the coil design report

}  // namespace plantwords::coil

// The coil routine: modes 201, 203, 205, 208, 209, 210 (set-up), 111
// (sizing), 119 (writes the design report of the last sizing pass), 10
// (start of the hour), 30 (start of the iterations) and 31 (each plant
// iteration); any other mode returns at once.
void COILS_OLD(RunState& rs, std::int32_t mode);

}  // namespace engine
