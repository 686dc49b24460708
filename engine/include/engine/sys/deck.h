// The deck temperature control (DKTEMP), the single-duct fan and coil loads
// (SDSF) and the residential variable-volume system (RESVVT): word names
// beyond those of frame.h and the helpers the three share. The routines
// themselves are declared in components.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {
namespace deck {

// SYSTD words (numbered from 1).
namespace systd {
inline constexpr int kOaFrac = 39;       // OAFRAC
inline constexpr int kWRet = 35;         // WRET
inline constexpr int kWCoil = 37;        // WCOIL
inline constexpr int kDWCoil = 38;       // moisture removed
inline constexpr int kHotShare = 30;
inline constexpr int kColdShare = 31;
inline constexpr int kQPreheat = 10;
inline constexpr int kQHumid = 11;
inline constexpr int kQReheatHum = 12;
inline constexpr int kCoolElec = 47;     // electric input of cooling
inline constexpr int kQLatCoil = 48;
inline constexpr int kSupplyFanPower = 49;
inline constexpr int kReturnFanPower = 50;
inline constexpr int kWAdp = 52;
inline constexpr int kTAdp = 54;
inline constexpr int kHotCoilIn = 55;
inline constexpr int kBypass = 56;
inline constexpr int kBypassCurveT = 57;
inline constexpr int kBypassCurveF = 58;
inline constexpr int kExFac = 59;        // EXFAC
inline constexpr int kCoilFlowRatio = 60;
inline constexpr int kPlrc = 61;         // PLRC
inline constexpr int kHpPlr = 62;        // HPPLR
inline constexpr int kCapCurve = 63;
inline constexpr int kSenCurve = 64;
inline constexpr int kEirCurveT = 66;
inline constexpr int kEirCurvePlr = 67;
inline constexpr int kEir = 68;
inline constexpr int kAuxPower = 69;
inline constexpr int kQCTot = 70;
inline constexpr int kQCSen = 71;
inline constexpr int kWRMax = 72;
inline constexpr int kWMinH = 73;
inline constexpr int kHeatCap = 78;
inline constexpr int kTNeut = 79;        // TNEUT
inline constexpr int kOaFMin = 80;       // OAFMIN
inline constexpr int kPlenumExhaust = 89;
inline constexpr int kLatentRise = 93;
inline constexpr int kEnteringWb = 94;
inline constexpr int kQCoil = 97;
inline constexpr int kRetFr = 98;        // RETFR
inline constexpr int kQSupp = 99;
inline constexpr int kCoilTarget = 101;
inline constexpr int kTSCtl = 102;       // TSCTL
inline constexpr int kMinCycle = 105;
inline constexpr int kCoolExtreme = 107;
inline constexpr int kHeatExtreme = 108;
inline constexpr int kAvHtg = 111;       // AVHTG
inline constexpr int kAvPre = 112;       // AVPRE
inline constexpr int kAvClg = 113;       // AVCLG
inline constexpr int kCfmX = 21;         // CFMX
}  // namespace systd

// DDSDAT words.
namespace ddsdat {
inline constexpr int kHotDeckFan = 1;
inline constexpr int kFrath = 4;         // FRATH
inline constexpr int kColdReturn = 6;
inline constexpr int kReturnFanFlow = 7;
inline constexpr int kRelief = 8;
inline constexpr int kColdDuct = 9;
inline constexpr int kHotDuct = 10;
inline constexpr int kTSupMin = 11;      // TSUPMIN at the zones
inline constexpr int kTWarmZ = 12;
inline constexpr int kZoneHot = 13;
inline constexpr int kZoneCold = 14;
inline constexpr int kZoneMin = 17;
inline constexpr int kTSloAH = 18;
inline constexpr int kTShiAH = 19;
inline constexpr int kCoolZone = 20;
inline constexpr int kHeatZone = 21;
}  // namespace ddsdat

// FZZZ3 words.
namespace fzzz3 {
inline constexpr int kPrimary = 1;
inline constexpr int kFanRise = 2;       // DTBLOW, then DTDRAW
inline constexpr int kTwoDecks = 3;
inline constexpr int kMaxOa = 4;
inline constexpr int kMixHi = 5;
inline constexpr int kMixLo = 6;
inline constexpr int kPlenumT = 7;
inline constexpr int kExtreme = 8;
inline constexpr int kRatio = 9;
}  // namespace fzzz3

// MISCD words.
namespace miscw {
inline constexpr int kCons2 = 16386;     // CONS(2), latent factor
inline constexpr int kCons3 = 16387;     // CONS(3), fan heat factor
inline constexpr int kMassFactor = 16388;
inline constexpr int kPlenumTrend = 24592;
inline constexpr int kDtRFan = 24593;    // DTRFAN
inline constexpr int kDtSFan = 24594;    // DTSFAN
inline constexpr int kDtHFan = 24595;    // DTHFAN
inline constexpr int kCoolPlr = 24596;
inline constexpr int kMinOa = 24597;
inline constexpr int kTcl = 24598;       // TCL
inline constexpr int kCoilLimit = 24599;
inline constexpr int kNeedW = 24601;
inline constexpr int kCoilW = 24602;
}  // namespace miscw

// DSYSTD words.
namespace dsystd {
inline constexpr int kDesiccantOut = 8;
inline constexpr int kToa = 23;
inline constexpr int kWoa = 24;          // outside humidity after recovery
inline constexpr int kOaAfterPrecool = 31;
inline constexpr int kTecon = 39;        // pre-cooler outlet plus fan heat
}  // namespace dsystd

// SHP words.
namespace shp {
inline constexpr int kPlr = 1;
inline constexpr int kCoolLoad = 2;
inline constexpr int kCompPower = 3;
inline constexpr int kAuxHeat = 4;
inline constexpr int kCondHeat = 7;
inline constexpr int kRecovered = 8;
inline constexpr int kSuppReport = 16;
inline constexpr int kPlf = 21;
inline constexpr int kCycle = 57;
inline constexpr int kPrecooledCond = 60;
}  // namespace shp

// SSPDAT (the SS-P block) words.
namespace sspdat {
inline constexpr int kPart = 1;
inline constexpr int kPower = 2;
inline constexpr int kLoad = 3;
inline constexpr int kCollect = 21;
inline constexpr int kPackaged = 22;
inline constexpr int kPrecooled = 23;
}  // namespace sspdat

// FNSYS hook words of the three routines.
namespace hook {
inline constexpr int kDeckEntry = 21;
inline constexpr int kDeckFans = 22;
inline constexpr int kDeckMix = 23;
inline constexpr int kDeckEnd = 24;
inline constexpr int kSdsfStart = 66;
inline constexpr int kSdsfEnd = 67;
inline constexpr int kVvtStart = 105;
inline constexpr int kVvtDemand = 106;
inline constexpr int kVvtZone = 107;
inline constexpr int kVvtCoils = 108;
inline constexpr int kVvtEnd = 109;
}  // namespace hook

// Zone-in-system words.
namespace zisw {
inline constexpr int kPrev1 = 2;         // TZONE one step back
inline constexpr int kPrev2 = 3;
inline constexpr int kQExt = 5;
inline constexpr int kCfmZ = 7;
inline constexpr int kReheatSign = 12;
inline constexpr int kDemandHeatCap = 24;
inline constexpr int kHeatFlow = 241;
inline constexpr int kFlowRatio = 243;
inline constexpr int kPiuPlenum = 248;
inline constexpr int kPiuPrimary = 249;
inline constexpr int kAskedFlow = 250;
inline constexpr int kPiuInduced = 251;
inline constexpr int kPiuFactor = 252;
inline constexpr int kPlenumInduced = 256;
inline constexpr int kReturned = 258;
inline constexpr int kReturnedPrimary = 259;
inline constexpr int kInfiltration = 300;
inline constexpr int kTotalSupply = 314;
inline constexpr int kMinFraction = 331;
inline constexpr int kMode = 332;
inline constexpr int kHotFraction = 333;
inline constexpr int kColdFraction = 334;
inline constexpr int kHeatSet = 335;
inline constexpr int kCoolSet = 336;
inline constexpr int kPlenumReturned = 339;
}  // namespace zisw

// Zone data words.
namespace zonew {
inline constexpr int kExhaust = 40;
inline constexpr int kExhaustFan = 43;
inline constexpr int kHeatSearch = 60;
inline constexpr int kCoolSearch = 62;
inline constexpr int kTerminal = 64;     // 3: variable volume with reheat
inline constexpr int kHalfRange = 65;
inline constexpr int kPiuBox = 73;
inline constexpr int kMinFlowRule = 145; // 1 hot deck, 0 by the last mode, other: cold deck
inline constexpr int kReheatSchedule = 149;
inline constexpr int kPlenumShare = 191;
inline constexpr int kSunspace = 216;
inline constexpr int kItemThreshold = 249;  // + k, k = 1..3
inline constexpr int kItemFlow = 252;       // + k
inline constexpr int kItemCount = 265;
inline constexpr int kLatent = 272;
inline constexpr int kElectric = 273;
inline constexpr int kMaxItems = 3;
}  // namespace zonew

// System words the read checks name.
namespace sysw {
inline constexpr int kControlZoneKeyword = 1360;  // CONTROL-ZONE (its zone data record after reading)
// The control zone's zone-in-system record, 0 for none: filled by READSS from
// CONTROL-ZONE. The fan routine reads the control zone's moisture items and
// the floating return humidity's saturation cap through it, and the REFG page
// and hourly slots take the control zone's item count through its word 0.
inline constexpr int kControlZoneEntry = 905;
}  // namespace sysw

}  // namespace deck

// The current zone's heat balance as the zone temperature routine forms it
// before its thermostat: the load term L (heat to extract at the zone
// temperature: T = (L - Q) / G for an extraction Q) and the conductance G.
// No history word changes. Used by the deck control's zone searches.
void deckZoneBalance(RunState& rs, float& load, float& conductance);

// Read-time checks (called by READSS) of a central single-duct air handler or
// RESVVT system record s: the fault as "word N (what) holds v", empty when
// sound or for another type. deckWordFault: the cooling and heating control
// codes (words 54, 48; 0-6), the zone flow mode of the reset searches
// (word 70; 0-2) and the DECKS code (word 42; 0, one deck). deckZoneFault: the zone-in-system record e (its zone word
// already a zone data index): the zone's moisture-item count (zone word 265;
// 0-3) and the negative flow fractions (words 243, 331, 333, 334).
// deckControlZoneFault: a CONTROL-ZONE that is not one of the system's zones.
std::string deckWordFault(const RunState& rs, std::int32_t s);
std::string deckZoneFault(const RunState& rs, std::int32_t s, std::int32_t e);
std::string deckControlZoneFault(const RunState& rs, std::int32_t s);
// The zone-in-system record of system s whose zone is its CONTROL-ZONE (word
// 1360, a zone data index after reading); 0 when none is given or the zone is
// not one of the system's.
std::int32_t deckControlZoneEntry(const RunState& rs, std::int32_t s);
// After the design (READSS, once the sizes are in): a packaged (DX) cooling
// coil of a central air handler without its rated flow (word 80), or a relief
// flow (word 144) above the supply flow (word 74).
std::string deckDesignFault(const RunState& rs, std::int32_t s);

}  // namespace engine
