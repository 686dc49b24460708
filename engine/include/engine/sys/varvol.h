// The central single-duct air handlers (system types SZRH, VAVS, RHFS,
// CBVAV, PSZ, PVAVS, EVAP-COOL and PVVT): the hourly routine VARVOL (in
// components.h), its supply-temperature control, its fan and coil loads and
// the humidity solvers that close the moisture balance of the system and
// its zones. Word positions beyond those of frame.h are named here.
#pragma once

#include <cstdint>

#include "engine/runstate.h"
#include "engine/sys/records.h"

namespace engine {
namespace vav {

// SYSTD words of these routines (numbered from 1).
namespace systd {
inline constexpr int kQRhHum = 12;     // QRHHUM reheat after overcooling
inline constexpr int kQPreh = 10;      // QPREH preheat-coil load
inline constexpr int kQHumid = 11;     // QHUMID humidifier load
inline constexpr int kCfmX = 21;       // CFMX exhaust flow
inline constexpr int kWRet = 35;       // WRET
inline constexpr int kWCoil = 37;      // WCOIL
inline constexpr int kDWCoil = 38;     // DWCOIL
inline constexpr int kOaFrac = 39;     // OAFRAC
inline constexpr int kDtSet = 42;      // DTSET
inline constexpr int kElecCool = 47;
inline constexpr int kQLatC = 48;      // QLATC
inline constexpr int kWadp = 52;       // WADP
inline constexpr int kTadp = 54;       // TADP
inline constexpr int kCbf = 56;        // CBF
inline constexpr int kExFac = 59;      // EXFAC
inline constexpr int kFlowRatioCoil = 60;
inline constexpr int kPlrc = 61;       // PLRC
inline constexpr int kCapCurve = 63;
inline constexpr int kSenCurve = 64;
inline constexpr int kEauxc = 69;      // EAUXC
inline constexpr int kQcTot = 70;      // QCTOT
inline constexpr int kQcSen = 71;      // QCSEN
inline constexpr int kWrMax = 72;      // WRMAX
inline constexpr int kWMinH = 73;      // WMINH
inline constexpr int kQhpAvl = 78;     // QHPAVL
inline constexpr int kTNeut = 79;      // TNEUT
inline constexpr int kOafMin = 80;     // OAFMIN
inline constexpr int kSuppPlant = 81;
inline constexpr int kCoilAdd = 82;
inline constexpr int kReclaimed = 84;
inline constexpr int kPlenumExhaust = 89;
inline constexpr int kCfmZMin = 90;    // CFMZMN
inline constexpr int kPlenumInf = 91;
inline constexpr int kDtRh = 92;       // DTRH
inline constexpr int kLatentRise = 93;
inline constexpr int kWetBulb = 94;
inline constexpr int kQCoil = 97;      // QCOIL; the baseboard share d during the zone loop
inline constexpr int kRetFr = 98;      // RETFR
inline constexpr int kQSupp = 99;      // QSUPP
inline constexpr int kPlenumLatent = 100;
inline constexpr int kTsCtl = 102;     // TSCTL
inline constexpr int kRunFraction = 105;
inline constexpr int kPmax = 107;
inline constexpr int kPmin = 108;
inline constexpr int kAvHtg = 111;     // AVHTG
inline constexpr int kAvPre = 112;     // AVPRE
inline constexpr int kAvClg = 113;     // AVCLG
}  // namespace systd

// SHP words.
namespace shpw {
inline constexpr int kRunTime = 1;
inline constexpr int kCoolLoad = 2;
inline constexpr int kCompressor = 3;
inline constexpr int kAuxCool = 4;
inline constexpr int kCondenser = 7;
inline constexpr int kCondenserUsed = 8;
inline constexpr int kPartLoad = 21;
inline constexpr int kCtlZone = 49;    // ICTLZ
inline constexpr int kRunRatio = 57;
inline constexpr int kVvtFr = 58;      // VVTFR
}  // namespace shpw

// Words of the other hour blocks.
inline constexpr int kDdsTSupMin = 11;   // DDSDAT TSUPMIN
inline constexpr int kDdsWarmZone = 20;
inline constexpr int kDdsColdZone = 21;
inline constexpr int kDdsHeatTz1 = 12;
inline constexpr int kDdsSupplyDuct = 9;
inline constexpr int kDdsHeatDuct = 10;
inline constexpr int kMiscRetRise = 24592;   // MISCD: return rise of the heat to return
inline constexpr int kMiscDtRFan = 24593;    // DTRFAN
inline constexpr int kMiscDtSFan = 24594;    // DTSFAN
inline constexpr int kMiscPlrCool = 24596;
inline constexpr int kMiscHDiff = 24591;     // HDIFF
inline constexpr int kMiscTcl = 24598;       // TCL
inline constexpr int kMiscCoilLimit = 24599;
inline constexpr int kMiscPlenumT = 24600;
inline constexpr int kCons2 = 16386;         // CONS(2) latent factor
inline constexpr int kCons3 = 16387;         // CONS(3) fan-rise factor
inline constexpr int kCons4 = 16388;         // CONS(4) enthalpy-flow factor
inline constexpr int kDsysTOa = 23;          // DSYSTD TOA
inline constexpr int kDsysWOa = 24;          // DSYSTD WOA
inline constexpr int kDsysFoa = 31;          // DSYSTD FOA
inline constexpr int kDsysTEcon = 39;        // DSYSTD TECON
inline constexpr int kFz3Fan = 2;            // FZZZ3 DTBLOW, then DTDRAW
inline constexpr int kFz3MixHi = 5;          // TMIXHI
inline constexpr int kFz3MixLo = 6;          // TMIXLO
inline constexpr int kFz4HumCtl = 2;         // FZZZ4 HUMCTL
inline constexpr int kRsvThp = 4;            // RSVVTD THP

// Hook words of FNSYS.
namespace hook {
inline constexpr int kDkStart = 21;
inline constexpr int kDkFans = 22;
inline constexpr int kDkMix = 23;
inline constexpr int kDkEnd = 24;
inline constexpr int kSdStart = 66;
inline constexpr int kSdCoil = 67;
inline constexpr int kVvStart = 91;
inline constexpr int kVvZone = 92;
inline constexpr int kVvTotals = 93;
inline constexpr int kVvEnd = 94;
}  // namespace hook

inline constexpr float kFloorW = 1.0e-5f;   // the floor of every humidity ratio

}  // namespace vav

// ---- Humidity solvers (the current system of PTRSYS) --------------------
// Return humidity for the supply humidity ws; every zone's humidity (zone-
// in-system word 342) and exchange with attached items (343) as results.
float WRETURN_FWSUPPLY(RunState& rs, float ws);
// Return humidity with a wet coil: outside-air fraction fo, outdoor humidity
// wo, coil bypass factor b, saturation humidity wc at its dew point.
float WRETURN_FCOIL(RunState& rs, float fo, float wo, float b, float wc);
// Return humidity with the coil off (return flow fr).
float WRETURN_FLOAT(RunState& rs, float fo, float wo, float fr);
// Supply humidity with a wet coil.
float WSUPPLY_FCOIL(RunState& rs, float fo, float wo, float b, float wc);
// Supply humidity that makes WRETURN_FWSUPPLY return wt.
float WSUPPLY_FWRETURN(RunState& rs, float wt);
// Zone humidities with the fan off.
void WZONES_FLOAT(RunState& rs);

// ---- The air handler's parts -------------------------------------------
void VARVOL_DKTEMP(RunState& rs);
void VARVOL_SDSF(RunState& rs);

// Heat reclaimed from a refrigeration system by the heating coil (system
// word 349 = 1), after the fan and coil loads: lowers QHCOIL by it, keeps it
// in SYSTD w84 and hands the refrigerant flow to the refrigeration records.
// Heat amounts are negative.
namespace vav::recovery {
inline constexpr int kPresent = airrec::sys::kRefgRecovery;  // 1: the heating coil reclaims refrigeration heat
inline constexpr int kRecordB = 350;    // REFG-HTREC-CKT: the refrigeration circuit record
inline constexpr int kCapacity = 351;   // REFG-HTREC-CAP: reclaimed heat at the design difference
inline constexpr int kDesignDt = 352;   // REFG-HTREC-TD: that design temperature difference
inline constexpr int kRecordA = 1054;   // the air handler's refrigerant node record
inline constexpr int kFlowLimit = 1055; // the refrigerant flow the coil may take
namespace a {
inline constexpr int kRecordD = 11;          // the record of the flow still available
inline constexpr int kResolve = 13;          // 1: solve the refrigeration side again
inline constexpr int kFlow = 16;             // refrigerant flow the air handler takes
inline constexpr int kFlowCopy = 18;
inline constexpr int kMark = 22;             // -88888
inline constexpr int kLeavingEnthalpy = 23;  // refrigerant leaving the coil
}  // namespace a
namespace b {
inline constexpr int kRefrigerant = 52;  // the REFRIGERANT record
inline constexpr int kLowEnthalpy = 53;  // record whose word 0 is the lowest liquid enthalpy
inline constexpr int kRecordC = 54;
}  // namespace b
namespace c {
inline constexpr int kResolve = 13;
inline constexpr int kOfferedT = 19;  // refrigerant temperature offered to the coil
inline constexpr int kPressure = 21;
inline constexpr int kEnthalpy = 23;  // refrigerant entering the coil
}  // namespace c
namespace d {
inline constexpr int kAvailable = 17;  // refrigerant flow still available
}  // namespace d
}  // namespace vav::recovery
void varvolRefrigerationRecovery(RunState& rs);

}  // namespace engine
