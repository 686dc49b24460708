// The induction families of system types: induction units (IU, code 11),
// ceiling induction (SZCI, code 5) and powered induction boxes (PIU, code
// 23), with the PIU box zones' temperature solution TDVPIU.
//
// Each system routine runs the deck control DKTEMP before its zones and the
// single-duct fan and coil routine SDSF after them; the zone passes in
// between are callable on their own (the tests set the deck temperature by
// hand and check the zone words directly).
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {
namespace induc {

// The state codes a plant coil record carries in its word 336.
inline constexpr float kHeatingState = 3.0f;
inline constexpr float kCoolingState = 5.0f;

// System words.
namespace sysw {
inline constexpr int kPlenums = 11;         // number of return plenums
inline constexpr int kFirstPlenum = 17;     // zone-in-system record of the first plenum
inline constexpr int kCoilSource = 21;      // central heating coil
inline constexpr int kReheatSource = 22;    // secondary coil / reheat / box reheat
inline constexpr int kPreheatSource = 23;
inline constexpr int kBaseboardSource = 24;
inline constexpr int kMaxSupplyT = 43;
inline constexpr int kHeatSetT = 44;
inline constexpr int kMinSupplyT = 49;
inline constexpr int kNightCycle = 112;     // 3: PIU box fans may run with the system fan off
inline constexpr int kReheatRise = 145;     // SZCI terminal reheat temperature rise
inline constexpr int kInductionRatio = 146; // IU induced air per unit of primary air
inline constexpr int kZoneHeat = 422;
inline constexpr int kElectricSum = 423;
inline constexpr int kPlenumShares = 774;
inline constexpr int kLeavingWb = 963;
}  // namespace sysw

// Zone data words.
namespace zonew {
inline constexpr int kExhaust = 40;
inline constexpr int kExhaustFan = 43;
inline constexpr int kBoxFanPower = 67;     // box fan power per unit of flow
inline constexpr int kSwitchSchedule = 68;  // parallel box switch temperature schedule
inline constexpr int kBoxKind = 73;         // 1 plain, 3 series, 4 parallel
inline constexpr int kBoxReheat = 74;       // box reheat temperature rise
inline constexpr int kBoxFanRise = 228;     // temperature rise through the box fan
}  // namespace zonew

// Zone-in-system words.
namespace zisw {
inline constexpr int kCoolCap = 11;         // secondary coil cooling capacity (positive)
inline constexpr int kHeatCap = 12;         // secondary coil / reheat capacity (negative)
inline constexpr int kInducedZone = 248;    // zone-in-system record of the induced-air zone, -100 plenum
inline constexpr int kBoxFlow = 249;        // box fan flow
inline constexpr int kPrimary = 250;        // primary flow of the hour
inline constexpr int kInduced = 251;        // induced flow of the hour
inline constexpr int kHeatShare = 252;      // heating-side share of the hour
inline constexpr int kHeatSide = 253;       // 1: heating side last hour
inline constexpr int kDrawn = 256;          // induced flow drawn from this zone
inline constexpr int kBoxTotal = 257;
inline constexpr int kReturned = 258;
inline constexpr int kReturnedAir = 259;
inline constexpr int kResultFlow = 314;
inline constexpr int kResultTSup = 315;
inline constexpr int kResultCode = 316;
}  // namespace zisw

// SYSTD words beyond the frame's.
namespace systd {
inline constexpr int kCfmX = 21;           // CFMX
inline constexpr int kPreheatLoad = 10;
inline constexpr int kOaFrac = 39;          // OAFRAC
inline constexpr int kQSecondary = 97;
inline constexpr int kRetFr = 98;
inline constexpr int kPlenumExhaust = 89;
inline constexpr int kPlenumInfil = 91;
inline constexpr int kPlenumLatent = 100;
inline constexpr int kMixHeat = 43;         // SZCI: heat of the half-and-half mixture
inline constexpr int kPmin = 90;            // PIU smallest primary flow
inline constexpr int kAvHtg = 111;
inline constexpr int kAvPre = 112;
inline constexpr int kAvClg = 113;
}  // namespace systd

// ZONED words of these routines.
namespace zoned {
inline constexpr int kExhaust = 1;
inline constexpr int kPrimary = 4;
inline constexpr int kCoilEntering = 19;    // IU secondary coil entering air, SZCI ceiling air, PIU induced air
inline constexpr int kMixHeat = 20;
}  // namespace zoned

// PLANTD words of the plant-served zone coils.
namespace plantd {
inline constexpr int kCoilHeat = 1;
inline constexpr int kCoilFlowT = 2;
inline constexpr int kCoilFlow = 3;
inline constexpr int kPreheat = 4;
inline constexpr int kPreheatFlow = 5;
inline constexpr int kZoneHeat = 6;
inline constexpr int kZoneFlowT = 7;
}  // namespace plantd

// PIUDAT words.
namespace piudat {
inline constexpr int kHeatK = 1;            // heating conductance of the zone solution
inline constexpr int kHeatKT = 2;
inline constexpr int kHeatKMin = 3;
inline constexpr int kCoolK = 4;
inline constexpr int kCoolKT = 5;
inline constexpr int kCoolKMin = 6;
inline constexpr int kERPOff = 7;
inline constexpr int kERPOn = 8;
inline constexpr int kTSwitch = 9;          // TPIUSW, -999 without a switching fan
inline constexpr int kCycle = 10;           // PIUCYC
inline constexpr int kIbbts = 11;
inline constexpr int kQbbCap = 12;
inline constexpr int kAZone = 14;
inline constexpr int kInducedFlow = 21;
inline constexpr int kPrimarySum = 22;
inline constexpr int kHeatOn = 24;
inline constexpr int kInducedSum = 25;
inline constexpr int kPlenumReturn = 26;
inline constexpr int kBoxReturnSum = 27;
inline constexpr int kInducedT = 28;        // J
inline constexpr int kInducedT2 = 29;       // Ti2
inline constexpr int kInducedT1 = 30;       // Ti
inline constexpr int kBoxE = 32;
inline constexpr int kTPOff = 33;
inline constexpr int kTPOn = 34;
inline constexpr int kASwitch = 36;         // A' = FF(Tsw)
}  // namespace piudat

// FNSYS hook words.
namespace hook {
inline constexpr int kHe = 39;
inline constexpr int kInducStart = 49;
inline constexpr int kInducHeat = 50;
inline constexpr int kInducEnd = 51;
inline constexpr int kPiuStart = 55;
inline constexpr int kPiuEnd = 56;
inline constexpr int kSzciStart = 73;
inline constexpr int kSzciZone = 74;
inline constexpr int kSzciEnd = 75;
inline constexpr int kTdvpiuStart = 76;
inline constexpr int kTdvpiuEnd = 77;
}  // namespace hook

}  // namespace induc

// ---- System routines (installed for codes 11, 5 and 23) --------------------
void INDUC(RunState& rs);
void SZCI(RunState& rs);
void PIU(RunState& rs);

// The zone passes between the deck control and SDSF, with the return sums
// up to the return temperature (INDUC and SZCI also the return plenums).
void inducZones(RunState& rs);
void szciZones(RunState& rs);
void piuZones(RunState& rs);

// The return plenums' exhaust, latent load and infiltration of the induction
// systems, folded into the system sums (CFMR set by the caller).
void inductionPlenums(RunState& rs);

// Copies the induction systems' keyword words (and the design's PIU box
// fan flow and fan rise) onto the words the hourly routines read and checks
// the PIU boxes; a fault is returned as its text (empty: none).
std::string inductionWords(RunState& rs);

// ---- PIU zone temperature solution ---------------------------------------
// The current PIU zone's hour: extraction, governing set point and heating
// share (called by TEMDEV for system type 23).
void TDVPIU(RunState& rs);
// Extraction where the thermostat's line from x2 (cool end) to x1 (warm end)
// around tset meets the load line of intercept a.
float HE(RunState& rs, float x1, float x2, float tset, float a);
// The load-line intercept of the zone at trial temperature t.
float FF(RunState& rs, float t);

}  // namespace engine
