// The zonal unit systems: one unit per zone with its own fan (water-loop
// heat pumps HTPUMP, packaged terminal units PTAC, fan coils FCOIL, unit
// ventilators UNITV, unit heaters UNITH) or without (floor panels PANEL).
// The word positions these routines read and write beyond engine/sys/frame.h.
// Shared blocks are numbered from 1, record words from 0.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {

void HTPUMP(RunState& rs);  // type 15
void PTAC(RunState& rs);    // type 22
void FCOIL(RunState& rs);   // type 9
void UNITV(RunState& rs);   // type 6
void UNITH(RunState& rs);   // type 7
void PANEL(RunState& rs);   // type 8

namespace zonal {

// WCCDAT (rs.sys.zonal.wccdat): the loop hand-over of the water-loop units.
namespace wccdat {
inline constexpr int kFlow = 1;        // WLFLOW, all units
inline constexpr int kFlowHeat = 2;    // WLFLOWH
inline constexpr int kFlowCool = 3;    // WLFLOWC
inline constexpr int kTaken = 4;       // WLQEXT, heat taken from the loop (<= 0)
inline constexpr int kRejected = 5;    // WLQREJ, heat rejected to the loop
inline constexpr int kUnitFlow = 6;    // the current unit's values
inline constexpr int kUnitFlowHeat = 7;
inline constexpr int kUnitFlowCool = 8;
inline constexpr int kUnitTaken = 9;
inline constexpr int kUnitRejected = 10;
}  // namespace wccdat

// SYSTD words of the unit model.
namespace systd {
inline constexpr int kTHeatSupply = 1;  // the unit ventilator's highest supply temperature
inline constexpr int kTSLo = 13;
inline constexpr int kTSHi = 14;
inline constexpr int kWZone = 35;       // the zone's humidity ratio through the coil
inline constexpr int kWMix = 36;
inline constexpr int kWLeave = 37;
inline constexpr int kOaFrac = 39;
inline constexpr int kVentRun = 40;     // unit ventilator fan run fraction
inline constexpr int kCoolElec = 47;
inline constexpr int kLatent = 48;
inline constexpr int kCycling = 51;     // the fan runs only because a zone called for it
inline constexpr int kDewW = 52;
inline constexpr int kDewT = 54;
inline constexpr int kBypass = 56;
inline constexpr int kFlowRatio = 60;
inline constexpr int kCoolPlr = 61;
inline constexpr int kHeatPlr = 62;
inline constexpr int kCoolCapFt = 63;
inline constexpr int kCoolShFt = 64;
inline constexpr int kHeatCapFt = 65;
inline constexpr int kEirFt = 66;
inline constexpr int kEirFplr = 67;
inline constexpr int kEir = 68;
inline constexpr int kPrecoolPower = 69;
inline constexpr int kCoolCap = 70;
inline constexpr int kSensCap = 71;
inline constexpr int kHeatCap = 78;     // minus the unit's heating capacity
inline constexpr int kSuppSum = 81;
inline constexpr int kMoisture = 93;
inline constexpr int kEnteringWb = 94;
inline constexpr int kExtraction = 97;
inline constexpr int kCondenserT = 101;
inline constexpr int kLeaving = 104;
}  // namespace systd

// ZONED report slots 24-38 and the unit's results.
namespace zoned {
inline constexpr int kExhaust = 1;
inline constexpr int kHeatFlow = 2;
inline constexpr int kCoolFlow = 3;
inline constexpr int kFlow = 4;
inline constexpr int kReport = 24;      // 24-38
inline constexpr int kFanPower = 56;
inline constexpr int kCoolInput = 57;
inline constexpr int kHeatInput = 58;
}  // namespace zoned

// System record words.
namespace sysw {
inline constexpr int kHeatSource = 21;
inline constexpr int kBaseboardSource = 24;   // BASEBOARD-SOURCE: the zones' baseboards
inline constexpr int kRecoveryHeater = 41;
inline constexpr int kMaxSupplyT = 43;
inline constexpr int kMinSupplyT = 49;
inline constexpr int kSupplyFlow = 74;
inline constexpr int kMinOa = 76;
inline constexpr int kOaSchedule = 77;
inline constexpr int kRatedFlow = 80;
inline constexpr int kFanControl = 98;  // 10: two-speed units (the low stage)
inline constexpr int kFanRise = 100;
inline constexpr int kFanPower = 103;   // per unit of air flow
inline constexpr int kLowFlow = 113;    // low-stage multipliers and ratios 113-116
inline constexpr int kLowFan = 114;
inline constexpr int kLowHeat = 115;
inline constexpr int kLowCool = 116;
inline constexpr int kFanCycling = 131; // 1: the unit's fan cycles with the load
inline constexpr int kPreheatAvail = 169;
inline constexpr int kCoolCapTotal = 195;
inline constexpr int kCoolCapFt = 196;
inline constexpr int kCoolEir = 197;
inline constexpr int kCoolEirFt = 198;
inline constexpr int kCoolEirFplr = 199;
inline constexpr int kCoolSensCap = 200;
inline constexpr int kCoolShFt = 201;
inline constexpr int kCoilBf = 202;
inline constexpr int kCoilBfFlow = 203;
inline constexpr int kCoilBfFt = 204;
inline constexpr int kHeatCapFt = 215;
inline constexpr int kHeatEir = 216;
inline constexpr int kHeatEirFt = 217;
inline constexpr int kHeatEirFplr = 218;
inline constexpr int kSuppCap = 219;
inline constexpr int kSuppSource = 220;
inline constexpr int kHpMinOat = 221;
inline constexpr int kHpSuppMaxOat = 222;
inline constexpr int kDefrostMaxOat = 226;
inline constexpr int kLowestT = 230;    // lowest entering (or condenser) temperature
inline constexpr int kPrecoolPower = 259;
inline constexpr int kDefrostCurve = 292;
inline constexpr int kHeatLoad = 422;
inline constexpr int kElectric = 423;
inline constexpr int kReturnW = 773;
inline constexpr int kAirStateSwitch = 776;
inline constexpr int kCoilT = 961;
inline constexpr int kCoilWb = 962;
inline constexpr int kMixT = 1008;
inline constexpr int kMixW = 1010;
}  // namespace sysw

// Zone data record words.
namespace zonew {
inline constexpr int kPanelLoss = 24;   // floor panels: supplies (1 + loss) times the need
inline constexpr int kExhaust = 40;
inline constexpr int kExhaustPower = 43;
inline constexpr int kVentCapRule = 62; // unit ventilators: 0 takes the outside-air capacity
inline constexpr int kWaterWithCompressor = 159;
inline constexpr int kLoop = 161;
inline constexpr int kReturnHeat = 274;
}  // namespace zonew

// Zone-in-system record words.
namespace zisw {
inline constexpr int kOaFlow = 8;
inline constexpr int kCoolCap = 11;
inline constexpr int kHeatCap = 12;
inline constexpr int kPanelCap = 13;
inline constexpr int kHeatElec = 18;
inline constexpr int kCoolElec = 19;
inline constexpr int kSensCap = 242;
inline constexpr int kRatedFlow = 244;
inline constexpr int kWaterFlow = 311;
inline constexpr int kFlowKept = 314;
inline constexpr int kEnteringT = 315;
inline constexpr int kEnteringWb = 316;
inline constexpr int kFlag = 317;
inline constexpr int kTMean = 318;
inline constexpr int kWaterUsed = 323;
inline constexpr int kResult = 325;
inline constexpr int kBaseboard = 326;
inline constexpr int kNetLoop = 328;
inline constexpr int kAirT = 374;       // the unit's entering air state: T at 374/375,
inline constexpr int kAirTPrev = 375;   // W at 376/377 (by system word 776)
inline constexpr int kAirW = 376;
inline constexpr int kAirWPrev = 377;
}  // namespace zisw

// Words of the water loop record a heat pump's zone names.
namespace loopw {
inline constexpr int kHighest = 326;  // the loop's MAX-ALARM-T
inline constexpr int kLowest = 327;   // the loop's MIN-ALARM-T
inline constexpr int kSupplyT = 333;
// The loop's state of the day, where the plant's loop model keeps it (the
// plant's own zone condenser coils test the same word).
inline constexpr int kState = 287;
}  // namespace loopw

// Availability record words.
inline constexpr int kAvailHeat = 334;
inline constexpr int kAvailCool = 335;
inline constexpr int kAvailState = 336;
inline constexpr int kStateOff = 0;
inline constexpr int kStateHeat = 3;

// FNSYS hook words.
namespace hook {
inline constexpr int kFcStart = 33;
inline constexpr int kFcZone = 34;
inline constexpr int kFcHeat = 35;
inline constexpr int kFcEnd = 36;
inline constexpr int kHpZone = 42;
inline constexpr int kHpAfterZone = 43;
inline constexpr int kHpEnd = 44;
inline constexpr int kPanelZone = 53;
inline constexpr int kPanelEnd = 54;
inline constexpr int kPtStart = 57;
inline constexpr int kPtAfterZone = 58;
inline constexpr int kPtEnd = 59;
inline constexpr int kUhStart = 84;
inline constexpr int kUhZone = 85;
inline constexpr int kUhHeat = 86;
inline constexpr int kUhEnd = 87;
inline constexpr int kUvStart = 88;
inline constexpr int kUvHeat = 89;
inline constexpr int kUvEnd = 90;
}  // namespace hook

// MISCD: the outside-air fraction the units hand to the shared routines.
inline constexpr int kMiscOaFrac = 24597;

// A state code word that may hold an INTEGER or a REAL.
int stateCode(const RunState& rs, std::int64_t k);

// The first zonal-unit word of system record isp (type `type`) or of one of
// its zone entries that stops the read: "ZONE <name> word N (WHAT) ..." or
// "word N (WHAT) ...", empty when all are sound.
std::string unitWordError(const RunState& rs, std::int32_t isp, int type);
// Fills the unit words the design leaves open: a rated flow of 0 (or unset)
// takes the unit's design flow.
void fillUnitWords(RunState& rs, std::int32_t isp, int type);

}  // namespace zonal
}  // namespace engine
