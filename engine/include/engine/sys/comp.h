// Word positions the air-handler components read and leave (beyond
// frame.h and dayloop.h), and the components' routines beyond
// components.h: the table interpolation of the desiccant and evaporative
// models and the three desiccant performance options.
//
// Shared blocks are numbered from 1; record words from 0 (word k of the
// record at index p is work-array word p + k).
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {
namespace comp {

// SYSTD words of the components.
namespace sd {
inline constexpr int kTMix = 3;
inline constexpr int kTRet = 4;
inline constexpr int kQHCoil = 5;
inline constexpr int kQCCoil = 6;
inline constexpr int kQLat = 15;
inline constexpr int kCfms = 17;
inline constexpr int kCfmr = 20;      // CFMR return flow
inline constexpr int kCfmx = 21;      // CFMX exhaust flow
inline constexpr int kCfmInf = 22;
inline constexpr int kHeatOn = 24;
inline constexpr int kCoolOn = 25;
inline constexpr int kFanSum = 33;    // the system's fan electric sum of the hour
inline constexpr int kOaFrac = 39;    // OAFRAC
inline constexpr int kDensity = 40;   // air density at the pre-cooler inlet
inline constexpr int kElecSum = 47;
inline constexpr int kSupplyFan = 49;
inline constexpr int kReturnFan = 50;
inline constexpr int kHxMode = 77;    // 1 heating, -1 cooling, 0 off
inline constexpr int kLowRunExtra = 82;
inline constexpr int kReturnMinusOutdoor = 92;
inline constexpr int kCyclingPlr = 105;
}  // namespace sd

// DSYSTD words.
namespace dsd {
inline constexpr int kRegenReport = 1;
inline constexpr int kRegenDelivered = 2;
inline constexpr int kReportFlow = 5;
inline constexpr int kReportTc = 8;
inline constexpr int kPostEff = 10;
inline constexpr int kRunFraction = 11;
inline constexpr int kOutdoorT = 23;   // TOA after the heat exchanger / desiccant / pre-cooler
inline constexpr int kOutdoorW = 24;   // WOA
inline constexpr int kRegenHeat = 25;
inline constexpr int kElectric = 26;
inline constexpr int kRegenLeaving = 27;  // also the pre-cooler's uncooled mixed temperature
inline constexpr int kRemovalTotal = 28;
inline constexpr int kRemovalSensible = 29;
inline constexpr int kRemovalLatent = 30;
inline constexpr int kOaFraction = 31;    // FOA
inline constexpr int kAux1 = 32;          // 32-34
inline constexpr int kPumpPower = 35;
inline constexpr int kCoolTotal = 36;
inline constexpr int kCoolSensible = 37;
inline constexpr int kCoolLatent = 38;
inline constexpr int kTecon = 39;
}  // namespace dsd

// DDSDAT: the hot-deck fan's power.
inline constexpr int kHotFanPower = 2;

// FZZZ1 words for user functions.
namespace fz {
inline constexpr int kReturnRatio = 18;
inline constexpr int kSupplyRatio = 19;
inline constexpr int kOaMin = 20;
inline constexpr int kTarget = 25;
inline constexpr int kMode = 32;
}  // namespace fz

// FNSYS hook words.
namespace hook {
inline constexpr int kEconoStart = 31;  // 1.0
inline constexpr int kFanPower = 32;    // 0.0
inline constexpr int kEconoFraction = 102;  // 2.0
inline constexpr int kEconoExchanger = 103; // 3.0
inline constexpr int kEconoEnd = 104;       // 4.0
}  // namespace hook

// System record words.
namespace sysw {
inline constexpr int kType = 20;
inline constexpr int kDeck = 42;           // 2: a separate hot-deck fan
inline constexpr int kHighLimit = 58;
inline constexpr int kEnthalpyLimit = 59;
inline constexpr int kLockout = 60;
inline constexpr int kLowLimit = 62;
inline constexpr int kDesiccantControl = 63;
inline constexpr int kDesiccantDewPoint = 64;
inline constexpr int kSupplyFlow = 74;
inline constexpr int kReturnFlow = 75;
inline constexpr int kEconoControl = 78;
inline constexpr int kHxEffectiveness = 79;
inline constexpr int kHxPurge = 81;
inline constexpr int kMaxOaFraction = 83;
inline constexpr int kHotFlow = 92;
inline constexpr int kSupplyControl = 98;
inline constexpr int kSupplyPower = 103;
inline constexpr int kReturnPower = 109;
inline constexpr int kMaxFlowRatio = 110;
inline constexpr int kMinFlowRatio = 111;
inline constexpr int kSupplyCurve = 117;
inline constexpr int kHotPower = 127;
inline constexpr int kHotControl = 129;
inline constexpr int kHotCurve = 130;
inline constexpr int kPrecoolFixed = 131;  // 1: the pre-cooler's flow is a fixed share
inline constexpr int kHotMaxRatio = 139;
inline constexpr int kHotMinRatio = 140;
inline constexpr int kReturnArrangement = 141;  // 3: only the return-fan mode runs it
inline constexpr int kReturnControl = 142;
inline constexpr int kReturnCurve = 143;
inline constexpr int kCyclingPlr = 207;
inline constexpr int kDesiccantCurves = 252;  // 252-255
inline constexpr int kDesiccantHxEff = 256;
inline constexpr int kDesiccantRatedFlow = 260;
inline constexpr int kPrecoolKind = 263;   // 1 indirect, 2 indirect + direct, 3 direct
inline constexpr int kPrecoolPower = 264;  // pump and fan power per unit flow
inline constexpr int kPrecoolAlone = 265;
inline constexpr int kPrecoolReturnAir = 266;
inline constexpr int kDirectEff = 267;
inline constexpr int kIndirectEff = 268;
inline constexpr int kPrecoolMaxT = 269;
inline constexpr int kHxPower = 330;
inline constexpr int kHxCurve = 331;
inline constexpr int kRegenPlant = 322;
inline constexpr int kHxPresent = 333;
inline constexpr int kHxSchedule = 334;
inline constexpr int kDesiccantOption = 360;
inline constexpr int kLowRunUplift = 358;
inline constexpr int kLowRunFraction = 359;
inline constexpr int kOaFromSystem = 363;
inline constexpr int kElectricMeter = 373;
inline constexpr int kHxMeter = 375;
inline constexpr int kPeakMeter = 376;
inline constexpr int kFuelMeter = 383;
inline constexpr int kHourElectric = 423;
inline constexpr int kReturnHumidity = 773;
inline constexpr int kDesiccantFlow = 907;
inline constexpr int kRegenT1 = 908;       // 908-910
inline constexpr int kDesiccantAux = 911;  // 911-914
inline constexpr int kProcessFlow = 915;
inline constexpr int kSupplyT = 917;
inline constexpr int kPrecoolDesignFlow = 918;
inline constexpr int kPrecoolFlow = 919;
inline constexpr int kSupplyFanCap = 1000;
inline constexpr int kHotFanCap = 1001;
inline constexpr int kReturnFanCap = 1002;
}  // namespace sysw

// Meter record words of the hour.
namespace meterw {
inline constexpr int kEndUse = 123;   // 123 + slot: the hour's energy of end-use slot k
inline constexpr int kBins = 144;     // 144-155: the 5-minute bins
inline constexpr int kHourTotal = 156;
inline constexpr int kHxPower = 130;
inline constexpr int kElectric = 128;
inline constexpr int kFanSlot = 8;
}  // namespace meterw

// Plant record words the desiccant's regeneration books into.
namespace regen {
inline constexpr int kFlow = 224;
inline constexpr int kTFlow = 225;
inline constexpr int kHeat = 226;
}  // namespace regen

// Fan control codes.
inline constexpr int kFanConstant = 0, kFanSpeed = 1, kFanInlet = 2, kFanDischarge = 3, kFanCycling = 4,
                     kFanTwoSpeed = 10, kFanUser = 11;
// The part-load power fraction of a built-in code 1-4 at the flow fraction x.
float fanPolynomial(int code, float x);

}  // namespace comp

// ---- Read-time checks -------------------------------------------------------
// Empty when the components' code words of the system record at s are in
// their lists (desiccant option 0-3, pre-cooler kind 0-3, fan codes -1-4, 10,
// 11); otherwise the word, its meaning and the value found.
std::string componentWordFault(const RunState& rs, std::int32_t s);

// ---- Table interpolation --------------------------------------------------
// Interval (1-based) of x on an ascending axis of up to n values; -999 ends
// the axis early.
int INDX(int n, const float* x, float v);
// The straight line through (x1, y1) and (x2, y2) at x.
float FINTRP(float x, float x1, float x2, float y1, float y2);
// Linear in one, two and three dimensions (layouts as the desiccant's
// performance tables: column by column, slab by slab).
float TABLE1(int n, const float* x, const float* y, float v);
float TABLE2(int n1, int n2, const float* x1, const float* x2, const float* y, float v1, float v2);
float TABLE3(int n1, int n2, int n3, const float* x1, const float* x2, const float* x3, const float* y, float v1,
             float v2, float v3);

// ---- Desiccant performance options ----------------------------------------
void DSCPF2(RunState& rs, float f, float fs, float frac, float t, float w, float& tout, float& wout, float& qreg,
            float& ereg);
void DSCPF3(RunState& rs, float f, float fs, float frac, float t, float w, float wset, float& tout, float& qreg,
            float& ereg, float& treg);
// Correlation model at the inlet tin, win (humidity ratio) with the outside
// air to, wo and the zones' latent load (mass per hour); results the leaving
// dry-bulb, the leaving humidity in grains and the heat input; the run
// fraction, auxiliaries and electric power go to DSYSTD.
void DSCPF4(RunState& rs, float tin, float win, float to, float wo, float load, float& tout, float& wout,
            float& heat);

}  // namespace engine
