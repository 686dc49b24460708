// The residential system RESYS (declared in sys/components.h): the words it
// reads and leaves beyond those of the frame (sys/frame.h) and of the unit
// models (sys/heatpump.h). Shared blocks are numbered from 1, record words
// from 0.
#pragma once

namespace engine {
namespace resys {

// System record words.
namespace sysw {
inline constexpr int kMaxSupplyT = 43;
inline constexpr int kMinSupplyT = 49;
inline constexpr int kDesignFlow = 74;
inline constexpr int kRatedFlow = 80;
inline constexpr int kCoolDuctRise = 82;   // supply-duct temperature change in cooling
inline constexpr int kHeatDuctRise = 93;   // and in heating
inline constexpr int kFanHeat = 100;
inline constexpr int kFanPower = 103;      // the unit's supply fan power at full flow
inline constexpr int kLowMult1 = 113;      // 113-116 low-capacity multipliers (HP_KIND 1)
inline constexpr int kLowMult2 = 114;
inline constexpr int kLowFracHeat = 115;   // also the load fractions that select them
inline constexpr int kLowFracCool = 116;
inline constexpr int kCoolEirFplr = 199;
inline constexpr int kSensibleFt = 201;
inline constexpr int kBypass = 202;
inline constexpr int kBypassFflow = 203;
inline constexpr int kBypassFt = 204;
inline constexpr int kCrankcase = 209;
inline constexpr int kMinCondensing = 230;
inline constexpr int kCrankcaseMaxT = 237;
inline constexpr int kEvapCooler = 261;
inline constexpr int kEvapPump = 264;
inline constexpr int kEvapEffectiveness = 267;
inline constexpr int kSupplyFanMeter = 376;
inline constexpr int kEvapMode = 387;      // 0 alone, 1 staged, other: follows the run fraction
inline constexpr int kEvapStage2Flow = 388;
inline constexpr int kEvapStage2Pump = 389;
inline constexpr int kEvapStage2Eff = 390;
inline constexpr int kLastCoolPlr = 786;
inline constexpr int kLastHumidity = 788;
inline constexpr int kMinHumidityFlow = 894;
inline constexpr int kEvapFlow = 918;
inline constexpr int kEvapFlowHour = 919;
}  // namespace sysw

// SYSTD words of the hour.
namespace systd {
inline constexpr int kPreheat = 10;        // QPREH
inline constexpr int kHouseHumidity = 35;  // WRET
inline constexpr int kLeavingW = 37;
inline constexpr int kCondensate = 38;     // DWCOIL
inline constexpr int kLatentCoil = 48;     // QLATC
inline constexpr int kSupplyFan = 49;
inline constexpr int kWadp = 52;
inline constexpr int kAdp = 54;
inline constexpr int kBypassFactor = 56;
inline constexpr int kBypassFt = 57;
inline constexpr int kBypassFflow = 58;
inline constexpr int kFlowRatio = 60;
inline constexpr int kSensibleFactor = 64;
inline constexpr int kSensibleCap = 71;    // QCSEN
inline constexpr int kLatentRise = 93;
inline constexpr int kEnteringWb = 94;
inline constexpr int kSensibleCoil = 97;   // QCOIL
inline constexpr int kCrankcase = 101;
}  // namespace systd

// ZONED w24-w38: the residential ventilation values of the hourly report.
namespace zoned {
inline constexpr int kHour = 24;
inline constexpr int kDays = 25;
inline constexpr int kVenting = 26;
inline constexpr int kExtraction = 27;
inline constexpr int kHeatSchedule = 28;
inline constexpr int kCoolSchedule = 29;
inline constexpr int kVentSetPoint = 30;
inline constexpr int kHeatMemory = 31;
inline constexpr int kCoolMemory = 32;
inline constexpr int kDraw = 33;
inline constexpr int kVentFlow = 34;
inline constexpr int kAirChanges = 35;
inline constexpr int kSolved = 36;
inline constexpr int kAvailable = 37;
inline constexpr int kVentSum = 38;
}  // namespace zoned

// SHP fan-heat words.
namespace shp {
inline constexpr int kCoolFan = 10;
inline constexpr int kHeatFan = 20;
}  // namespace shp

// DSYSTD words of the evaporative cooler.
namespace dsystd {
inline constexpr int kEvapEff = 10;
inline constexpr int kEvapRun = 11;
inline constexpr int kEvapPump = 35;
inline constexpr int kEvapSensible = 36;   // 36-38 sensible and latent exchange
}  // namespace dsystd

// FNSYS hook words.
namespace hook {
inline constexpr int kStart = 60;
inline constexpr int kZone = 61;
inline constexpr int kThermostat = 62;
inline constexpr int kAfterThermostat = 63;
inline constexpr int kAfterFlow = 64;
inline constexpr int kEnd = 65;
}  // namespace hook

}  // namespace resys
}  // namespace engine
