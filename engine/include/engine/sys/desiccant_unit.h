// The packaged desiccant system (DESICC, type PTSGD) with its staged unit
// model (DSCPF1, declared in components.h) and the heating-and-ventilating
// unit (HVUNIT, type HVSYS): the word positions they read and leave beyond
// frame.h, deck.h and comp.h.
//
// Shared blocks are numbered from 1; record words from 0 (word k of the
// record at index p is work-array word p + k).
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {

namespace desiccant_unit {

// Fuel per unit of heat of the unit's own burners (an efficiency of 0.85).
inline constexpr float kFuelPerHeat = 1.176471f;

// The unit's fan table: power per unit of design flow at the flow fraction.
inline constexpr float kFanFlow[5] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
inline constexpr float kFanPower[5] = {6.11e-05f, 0.000244f, 0.00055f, 0.000978f, 0.00153f};

// System record words.
namespace sysw {
inline constexpr int kMaxSupplyT = 43;        // MAX-SUPPLY-T
inline constexpr int kMaxHumidity = 55;       // per cent at the return temperature
inline constexpr int kMinHumidity = 56;
inline constexpr int kFlow = 74;              // design supply flow
inline constexpr int kMinOutside = 76;
inline constexpr int kMinOutsideSchedule = 77;
inline constexpr int kFanRise = 100;          // supply-fan rise per unit ratio (x CONS(3))
inline constexpr int kReturnFanRise = 107;
inline constexpr int kHeatingRise = 145;      // heating coil rise at full capacity / zone reheat rise
inline constexpr int kRegenPlant = 161;       // > 0: the plant serves the regeneration
inline constexpr int kHeatingPlant = 165;     // > 0: the plant serves the heating coil
inline constexpr int kHeatingCapacity = 214;  // negative
inline constexpr int kWheelCurves = 246;      // 246/247 leaving dry-bulb, 248/249 log humidity, 250/251 regeneration
inline constexpr int kDirectEff = 267;
inline constexpr int kFanMeter = 376;
inline constexpr int kHeatingFuelMeter = 382;
inline constexpr int kRegenFuelMeter = 383;
inline constexpr int kHourElectric = 423;
inline constexpr int kReturnHumidity = 773;
inline constexpr int kHumidityRelax = 776;
inline constexpr int kLowestReturn = 894;     // lowest return flow of the humidity balance
inline constexpr int kRecoveredW = 916;
inline constexpr int kRegenToPlant = 981;
inline constexpr int kMixT = 1008;            // 1008-1011 mixed-air state for the coils
}  // namespace sysw

// SYSTD words (beyond frame.h).
namespace sd {
inline constexpr int kQHumid = 11;
inline constexpr int kCfmX = 21;
inline constexpr int kWRet = 35;
inline constexpr int kWCoil = 37;
inline constexpr int kDWCoil = 38;
inline constexpr int kOaFrac = 39;
inline constexpr int kQLatC = 48;
inline constexpr int kSupplyFanPower = 49;
inline constexpr int kReturnFanPower = 50;
inline constexpr int kVentilation = 51;       // -1: the ventilation stages take no outside air
inline constexpr int kFlowFraction = 60;
inline constexpr int kCapTotal = 70;
inline constexpr int kCapSensible = 71;
inline constexpr int kWRMax = 72;
inline constexpr int kWMin = 73;
inline constexpr int kTNeut = 79;
inline constexpr int kOaFMin = 80;
inline constexpr int kPlenumExhaust = 89;
inline constexpr int kUnitMinFlow = 90;
inline constexpr int kPlenumInfil = 91;
inline constexpr int kLatentRise = 93;
inline constexpr int kBaseboardShare = 97;    // also HVUNIT's coil load before HEATON
inline constexpr int kPlenumLatent = 100;
inline constexpr int kAvHtg = 111;
inline constexpr int kAvPre = 112;
inline constexpr int kAvClg = 113;
}  // namespace sd

// DSYSTD words.
namespace dsd {
inline constexpr int kRegenFuel = 1;
inline constexpr int kRegenHeat = 2;
inline constexpr int kReturnWb = 3;
inline constexpr int kWheelWb = 4;
inline constexpr int kWheelT = 5;
inline constexpr int kWheelW = 6;
inline constexpr int kSupplyWb = 7;
inline constexpr int kSupplyT = 8;
inline constexpr int kSupplyW = 9;
inline constexpr int kEffectiveness = 10;
inline constexpr int kRunFraction = 11;
inline constexpr int kStageFlag = 11;         // + stage: 1.0 for the hour's stage
inline constexpr int kMinFlowTest = 19;
inline constexpr int kFullFlowTest = 20;
inline constexpr int kEvaporativeTest = 21;
inline constexpr int kStage = 22;
inline constexpr int kRecoveredW = 24;        // outside humidity after recovery
inline constexpr int kOutsideShare = 31;
}  // namespace dsd

// ZONED words (beyond frame.h).
namespace zoned {
inline constexpr int kExhaust = 1;
inline constexpr int kMinAirExtraction = 20;
}  // namespace zoned

// Zone-in-system words.
namespace zis {
inline constexpr int kPrevT = 2;
inline constexpr int kPrevQExt = 6;
inline constexpr int kCfmZ = 7;
inline constexpr int kReheatCapacity = 12;
inline constexpr int kMinFlow = 241;      // the zone's flow at the unit's minimum
inline constexpr int kMinFraction = 243;  // the unit's minimum flow fraction
}  // namespace zis

// Meter record words of the hour.
namespace meter {
inline constexpr int kHeatingFuel = 127;
inline constexpr int kRegenFuel = 128;
inline constexpr int kFans = 131;
}  // namespace meter

// MISCD words.
namespace miscd {
inline constexpr int kCons2 = 16386;
inline constexpr int kCons3 = 16387;
inline constexpr int kMassFactor = 16388;
inline constexpr int kEnthalpyDrop = 24591;
inline constexpr int kOaShare = 24597;
inline constexpr int kPlenumT = 24600;
}  // namespace miscd

}  // namespace desiccant_unit

// Read-time check of the packaged desiccant system's words of the system
// record at s (type 25; other types pass): empty when the unit can run,
// otherwise the word and what is wrong with it (a wheel curve missing, a
// heating capacity without the heating section's rise).
std::string desiccantUnitWordFault(const RunState& rs, std::int32_t s);

// The same after the design has sized the zones' flows: every conditioned
// zone of a packaged desiccant system needs a minimum flow fraction (word
// 243) in (0, 1], since each stage runs the unit at that fraction. Returns
// the zone-in-system record of the first zone without one, 0 when all are
// sound.
std::int64_t desiccantZoneWithoutFlowFraction(const RunState& rs, std::int32_t s);

}  // namespace engine
