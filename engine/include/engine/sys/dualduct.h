// The two-deck air handlers: the multizone (MZS, type 3), dual-duct (DDS,
// type 4) and packaged multizone (PMZS, type 20) systems. DOUBLE is their
// hourly routine (installed in the system-type dispatch table); DDSF closes
// the hour of the air handler (return plenums, duct gains, relief, fans,
// outside air, preheat, the cold-deck coil, the humidity balance, the coil
// loads and the packaged compressor). Word names beyond frame.h and deck.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {

void DOUBLE(RunState& rs);
void DDSF(RunState& rs);

// The hot and cold flows of one zone that deliver its extraction qext at
// the zone temperature t from decks at theat and tsup: the flows at the
// minimum positions (hmin, cmin) raised on the one deck whose air helps,
// the minimum total flow `least` made up with air mixed to the zone
// temperature, each flow held to its deck's largest (hmax, cmax) and times
// its fan flag. cons1 turns flow x temperature difference into heat.
struct DeckMix {
    float hot = 0.0f, cold = 0.0f;
};
DeckMix deckMix(float qext, float t, float theat, float tsup, float hmin, float cmin, float least, float hmax,
                float cmax, float hotFan, float fanOn, float cons1);

// Read-time checks (called by READSS): the fault of the system record s
// (deck code, hot-deck flow) or of the zone record z of its zones (the
// decks' minimum flow ratios) as "word N (what) holds v"; empty when sound
// or when s is not a two-deck system.
std::string dualDeckWordFault(const RunState& rs, std::int32_t s);
std::string dualDeckZoneFault(const RunState& rs, std::int32_t s, std::int32_t z);

namespace dual {

// FNSYS hook words.
namespace hook {
inline constexpr int kDoubleStart = 27;  // call point 0.0
inline constexpr int kDoubleCoils = 28;  // call point 1.0, before DDSF
inline constexpr int kDdsfStart = 12;
inline constexpr int kDdsfEnd = 13;
}  // namespace hook

// SYSTD words of the two-deck routines (beyond frame.h and deck.h).
namespace systd {
inline constexpr int kPlenumInf = 91;    // plenum infiltration sum
inline constexpr int kPlenumLatent = 100; // plenum latent sum
inline constexpr int kCrankcase = 101;   // crankcase power of the hour
}  // namespace systd

// DDSDAT words.
namespace ddsdat {
inline constexpr int kHotFanRise = 3;
inline constexpr int kZoneHotMin = 13;   // the zone's hot-deck flow at its minimum position
inline constexpr int kZoneColdMin = 14;
inline constexpr int kZoneHotLeast = 15; // the same after the minimum-flow rule
inline constexpr int kZoneColdLeast = 16;
inline constexpr int kZoneLeast = 17;    // the zone's minimum total flow
}  // namespace ddsdat

// ZONED words of the zone loop.
namespace zoned {
inline constexpr int kExhaust = 1;
inline constexpr int kHotFlow = 2;
inline constexpr int kColdFlow = 3;
inline constexpr int kTSupCopy = 41;
inline constexpr int kTHeatCopy = 42;
}  // namespace zoned

// MISCD words.
namespace miscw {
inline constexpr int kPlenumT = 24600;   // return-plenum temperature
}  // namespace miscw

// System record words the two-deck routines read.
namespace sysw {
inline constexpr int kPlenums = 11;
inline constexpr int kFirstPlenum = 17;
inline constexpr int kCoilSource = 21;
inline constexpr int kPreheatSource = 23;
inline constexpr int kBaseboardSource = 24;
inline constexpr int kWaterHeater = 41;
inline constexpr int kDecks = 42;
inline constexpr int kMaxHumidity = 55;
inline constexpr int kMinHumidity = 56;
inline constexpr int kPreheatT = 61;
inline constexpr int kOaOfFlow = 69;
inline constexpr int kSupplyFlow = 74;
inline constexpr int kMinOa = 76;
inline constexpr int kMinOaSchedule = 77;
inline constexpr int kRatedFlow = 80;
inline constexpr int kHotFlow = 92;
inline constexpr int kSupplyRise = 100;
inline constexpr int kFanAfterCoil = 105;
inline constexpr int kReturnRise = 107;
inline constexpr int kMaxRatio = 110;
inline constexpr int kHotRise = 128;
inline constexpr int kHotFanAfterCoil = 138;
inline constexpr int kHotMaxRatio = 139;
inline constexpr int kReturnMode = 141;
inline constexpr int kRelief = 144;
inline constexpr int kLeastDeckRatio = 147;
inline constexpr int kCoolCapacity = 195;
inline constexpr int kCapCurve = 196;
inline constexpr int kCoolEir = 197;
inline constexpr int kEirCurveT = 198;
inline constexpr int kEirCurvePlr = 199;
inline constexpr int kSensibleCapacity = 200;
inline constexpr int kSenCurve = 201;
inline constexpr int kBypass = 202;
inline constexpr int kBypassCurveF = 203;
inline constexpr int kBypassCurveT = 204;
inline constexpr int kMinPlr = 206;
inline constexpr int kCyclePlr = 207;
inline constexpr int kCondenserToHeat = 208;
inline constexpr int kCrankcase = 209;
inline constexpr int kAuxPerCap = 210;
inline constexpr int kAuxFromT = 211;
inline constexpr int kAuxIdleOff = 212;
inline constexpr int kMinCondenserT = 230;
inline constexpr int kPassedShareCurve = 236;
inline constexpr int kCrankcaseMaxT = 237;
inline constexpr int kPrecoolAux = 259;
inline constexpr int kPlfCurve = 275;
inline constexpr int kRecoveryCurve = 280;
inline constexpr int kRecoveryFactor = 304;
inline constexpr int kPreheatCapacity = 316;
inline constexpr int kCompMeter = 373;
inline constexpr int kAuxMeter = 374;
inline constexpr int kCrankMeter = 375;
inline constexpr int kFanMeter = 376;
inline constexpr int kHourElectric = 423;
inline constexpr int kFloorArea = 774;
inline constexpr int kBothEntering = 776;
inline constexpr int kLeastReturn = 894;
inline constexpr int kReturnHumidity = 773;
inline constexpr int kSensiblePlr = 786;
inline constexpr int kPlrc = 787;
inline constexpr int kOutsideW = 916;
inline constexpr int kPreheatFlow = 957;
inline constexpr int kPreheatTIn = 958;
inline constexpr int kPreheatFlag = 959;
inline constexpr int kPreheatLoad = 976;
inline constexpr int kCoilTIn = 1008;
inline constexpr int kCoilTIn2 = 1009;
inline constexpr int kCoilWIn = 1010;
inline constexpr int kCoilWIn2 = 1011;
}  // namespace sysw

// Zone data words.
namespace zonew {
inline constexpr int kMinFlowRule = 145; // 1 hot deck, 0 by the last thermostat mode, other: cold deck
inline constexpr int kHotMinRatio = 332;  // HMIN-FLOW-RATIO
inline constexpr int kColdMinRatio = 333; // CMIN-FLOW-RATIO
}  // namespace zonew

// Zone-in-system words.
namespace zisw {
inline constexpr int kPrevT = 2;
inline constexpr int kLeastRatio = 243;
inline constexpr int kLeastFraction = 331;
inline constexpr int kMode = 332;        // last thermostat mode, 1 heating
inline constexpr int kHotFraction = 333;
inline constexpr int kColdFraction = 334;
}  // namespace zisw

// Domestic water heater words (the heater of system word 41).
namespace dhw {
inline constexpr int kRecoveryDemand = 95;
inline constexpr int kReclaimed = 96;
}  // namespace dhw

}  // namespace dual
}  // namespace engine
