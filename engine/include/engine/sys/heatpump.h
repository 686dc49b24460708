// The heat-pump unit models (HPUNIT, GHPPWR, VHPPWR, declared in
// sys/components.h): the words they read and leave. Shared blocks are
// numbered from 1, record words from 0 (word k of the record at index p is
// work-array word p + k).
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {
namespace hp {

// SYSTD words of the unit models.
namespace systd {
inline constexpr int kHPCap = 43;       // HPCAP: capacity of one unit before defrost and multipliers
inline constexpr int kFuelH = 45;       // FUELH
inline constexpr int kElecH = 46;       // ELECH
inline constexpr int kCoolElec = 47;    // cooling electric input
inline constexpr int kCoolPlr = 61;     // cooling part-load ratio
inline constexpr int kHPPlr = 62;       // HPPLR
inline constexpr int kCapFt = 63;       // COOL-CAP-FT value
inline constexpr int kHPCapFt = 65;     // HPCAPFT
inline constexpr int kHPEirFt = 66;     // HPEIRFT
inline constexpr int kHPEirFplr = 67;   // HPEIRFPLR (the speed curve for the variable-speed units)
inline constexpr int kHPEir = 68;       // HPEIR
inline constexpr int kOutdoorFan = 69;  // EAUXC
inline constexpr int kCoolCap = 70;     // full-speed cooling capacity
inline constexpr int kHeatCapNeg = 78;  // minus the full-speed heating capacity
inline constexpr int kQSupp = 99;       // QSUPP
inline constexpr int kQDefrost = 106;   // QDEFROST
}  // namespace systd

// SHP: the system's heat-pump sums of the hour and the unit's working words.
namespace shp {
inline constexpr int kCoolRun = 1;       // w1-w10 cooling sums (the SHPZ words)
inline constexpr int kCoolDelivered = 2;
inline constexpr int kCoolInput = 3;
inline constexpr int kCoolOther = 4;
inline constexpr int kCoolRecovery = 7;
inline constexpr int kCoolRecovered = 8;
inline constexpr int kHours = 11;        // SHPHRS
inline constexpr int kHeat = 12;         // SHPQH
inline constexpr int kInput = 13;        // SHPEH
inline constexpr int kAux = 14;          // QHPAUX
inline constexpr int kSupp = 15;         // SHPSUPP
inline constexpr int kSuppFuel = 16;
inline constexpr int kRecoveryOffered = 17;  // SHPQRH
inline constexpr int kRecoveryTaken = 18;    // SHPQRHU
inline constexpr int kDefrostLoad = 19;      // SHPQDFL
inline constexpr int kSpeedEir = 24;     // cooling input ratio at the speed of the hour
inline constexpr int kRecoveryCurve = 26;
inline constexpr int kDefrostFraction = 38;
inline constexpr int kHeatPlr = 39;
inline constexpr int kFullCap = 50;
inline constexpr int kMinCap = 51;
inline constexpr int kEnteringT = 52;
inline constexpr int kDefrostInput = 53;  // SHPFRIN
inline constexpr int kSpeed = 54;
inline constexpr int kSuppPlr = 55;
inline constexpr int kMinSpeedPlr = 57;
inline constexpr int kExtraLoad = 59;     // the caller's extra load for the supplemental heat
inline constexpr int kPrecooledCondenser = 60;
inline constexpr int kFlag = 61;          // HPFLG
}  // namespace shp

// SHPZ: one unit's results (1-10 cooling, 11-20 heating).
namespace shpz {
inline constexpr int kCoolRun = 1;
inline constexpr int kCoolDelivered = 2;
inline constexpr int kCoolInput = 3;
inline constexpr int kCoolOther = 4;
inline constexpr int kCoolUnmet = 5;
inline constexpr int kCoolRecovery = 7;
inline constexpr int kCoolRecovered = 8;
inline constexpr int kHeatRun = 11;
inline constexpr int kHeatDelivered = 12;
inline constexpr int kHeatInput = 13;
inline constexpr int kHeatAux = 14;
inline constexpr int kSuppLoad = 15;
inline constexpr int kSuppFuel = 16;     // HPZSUPF
inline constexpr int kRecovery = 17;     // HPZQR
inline constexpr int kRecovered = 18;    // HPZQRU
inline constexpr int kDefrostLoad = 19;
}  // namespace shpz

// ENDUSE: electric of the last unit call.
namespace enduse {
inline constexpr int kDefrost = 1;       // EDEFROST
inline constexpr int kHeating = 2;       // EHPHEAT
}  // namespace enduse

// SSPDAT (rs.sys.sspReport): the SS-P values of the hour.
namespace ssp {
inline constexpr int kCoolPlr = 1;
inline constexpr int kCoolElec = 2;
inline constexpr int kCoolLoad = 3;
inline constexpr int kHeatPlr = 4;       // SSPPLR
inline constexpr int kHeatElec = 5;      // SSPEHP
inline constexpr int kHeatLoad = 6;      // SSPQHP
inline constexpr int kOn = 21;           // SSPON
inline constexpr int kPrecooling = 23;   // the condenser's evaporative precooling runs this hour
}  // namespace ssp

// DSYSTD words.
namespace dsystd {
inline constexpr int kCoolFuel = 1;
}  // namespace dsystd

// RSVVTD: the operating fraction of the hour.
inline constexpr int kOperatingShare = 3;

// System record words of the unit models.
namespace sysw {
inline constexpr int kRecoveryHeater = 41;  // HP_RECOV_HEATER
inline constexpr int kCoolCap = 195;
inline constexpr int kCoolCapFt = 196;
inline constexpr int kCoolEir = 197;
inline constexpr int kCoolEirFt = 198;
inline constexpr int kSensibleCap = 200;    // also the defrost capacity of the variable-speed units
inline constexpr int kOutdoorFan = 210;     // per 1000 units of capacity
inline constexpr int kOutdoorFanMinT = 211;
inline constexpr int kOutdoorFanCycles = 212;
inline constexpr int kKind = 213;           // HP_KIND
inline constexpr int kHeatCap = 214;
inline constexpr int kHeatCapFt = 215;
inline constexpr int kHeatEir = 216;
inline constexpr int kHeatEirFt = 217;
inline constexpr int kHeatEirFplr = 218;
inline constexpr int kSuppCap = 219;        // HP_SUPP_CAP
inline constexpr int kSuppSource = 220;
inline constexpr int kMinOat = 221;         // HP_MIN_OAT
inline constexpr int kSuppMaxOat = 222;     // HP_SUPP_MAX_OAT
inline constexpr int kDefrostType = 223;    // DEFROST-TYPE
inline constexpr int kDefrostCapRatio = 224;
inline constexpr int kDefrostControl = 225;
inline constexpr int kDefrostMaxOat = 226;
inline constexpr int kFurnaceStandby = 227;
inline constexpr int kFurnaceHir = 228;
inline constexpr int kFurnaceHirFplr = 229;
inline constexpr int kPrecoolerPower = 259;
inline constexpr int kCoolSpeedEir = 278;
inline constexpr int kCoolRecoveryFt = 280;
inline constexpr int kCoolRecoverySpeed = 281;
inline constexpr int kCoolFanFplr = 283;
inline constexpr int kHeatSpeedEir = 284;
inline constexpr int kHeatRecoveryFt = 286;
inline constexpr int kHeatRecoverySpeed = 287;
inline constexpr int kHeatFanFplr = 289;
inline constexpr int kHeatCycling = 290;
inline constexpr int kCoolCycling = 291;
inline constexpr int kDefrostCurve = 292;
inline constexpr int kCoolSpeedCap = 295;
inline constexpr int kHeatSpeedCap = 296;
inline constexpr int kHeatMinPlr = 302;
inline constexpr int kCoolMinPlr = 303;
inline constexpr int kCoolRecoveryRatio = 304;
inline constexpr int kHeatRecoveryRatio = 305;
inline constexpr int kEngineAux = 306;
inline constexpr int kControlPower = 307;
inline constexpr int kFurnaceAux = 308;
inline constexpr int kHeatMaxSpeed = 312;
inline constexpr int kHeatMinSpeed = 313;
inline constexpr int kCoolMaxSpeed = 314;
inline constexpr int kCoolMinSpeed = 315;
inline constexpr int kHeatMeter = 372;
inline constexpr int kCoolMeter = 373;
inline constexpr int kFanMeter = 374;
inline constexpr int kAuxMeter = 375;
inline constexpr int kSuppMeter = 378;
inline constexpr int kHeatFuelMeter = 382;
inline constexpr int kCoolFuelMeter = 383;
inline constexpr int kSuppFuelMeter = 384;
inline constexpr int kElectric = 423;
inline constexpr int kPriorWetBulb = 962;   // PRIOR_EWB
}  // namespace sysw

// Words of a recovering water heater's record.
inline constexpr int kHeaterDemand = 95;     // recovery demand (negative)
inline constexpr int kHeaterReclaimed = 96;  // heat reclaimed this hour

// FNSYS hook of HPUNIT and the FZZZ1 words it hands over.
inline constexpr int kHook = 41;
namespace fzzz1w {
inline constexpr int kCap = 10;
inline constexpr int kElec = 11;
inline constexpr int kEirMult = 15;
inline constexpr int kCapMult = 16;
inline constexpr int kSupp = 24;
inline constexpr int kLoad = 27;
}  // namespace fzzz1w

// Adds amount into word `word` of the meter record at index meter (0: no meter).
void meterAdd(RunState& rs, std::int32_t meter, int word, float amount);

}  // namespace hp
}  // namespace engine

namespace engine {
namespace hp {

// The first heat-pump word of system record sy that holds a value outside
// its codes (defrost type, model kind, a heat pump's supplemental source) or
// a lowest speed above the highest: "word N (WHAT) = value ...", or empty
// when all are sound. The reader stops on it.
std::string unitWordError(const RunState& rs, std::int32_t sy);

}  // namespace hp
}  // namespace engine
