// The design calculations of the air side (DESIGN): the words they read and
// write beyond the keyword words of records.h, the design subroutines, and
// the closed-form pieces of the sizing, exposed so that each can be checked
// on its own.
//
// Units are English throughout (F, cfm, Btu/h, inHg, in. of water).
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"
#include "engine/sys/records.h"

namespace engine {

// ---- Word positions ---------------------------------------------------------
namespace dsn {

// Keyword words the design reads and writes (the records.h tables).
namespace kw {
using airrec::kSystemKeywords;
using airrec::kZoneKeywords;
using airrec::wordOf;
inline constexpr int sys(const char* k) { return wordOf(kSystemKeywords, k); }
inline constexpr int zone(const char* k) { return wordOf(kZoneKeywords, k); }
}  // namespace kw

// Design results and scratch totals of a system record (words 1500-1699;
// the record is 1700 words long).
namespace sysw {
inline constexpr int kFirst = 1500;
inline constexpr int kDesignType = 1500;     // ICODE: the type code, 29 designed as 19
inline constexpr int kFlowKind = 1501;       // zone-flow kind 0-3
inline constexpr int kCfms = 1502;           // zone supply total (primary after IR)
inline constexpr int kCfmh = 1503;           // zone heating total
inline constexpr int kRcfm = 1504;           // return flow
inline constexpr int kRcfmh = 1505;          // heating return flow
inline constexpr int kPo = 1506;             // design outside-air fraction (cooling)
inline constexpr int kPoh = 1507;            // heating outside-air fraction
inline constexpr int kTmin = 1508;           // heating mixed-air temperature
inline constexpr int kTmax = 1509;           // cooling mixed-air temperature
inline constexpr int kTrmin = 1510;          // heating return temperature
inline constexpr int kTrmax = 1511;          // cooling return temperature
inline constexpr int kWr = 1512;             // design return humidity ratio
inline constexpr int kCoilLeavingT = 1513;   // cooling coil leaving temperature (TC)
inline constexpr int kHeatCoilT = 1514;      // heating coil design temperature (TH)
inline constexpr int kSupplyKw = 1515;       // supply fan power, kW
inline constexpr int kReturnKw = 1516;       // return fan power, kW
inline constexpr int kHotKw = 1517;          // hot-deck fan power, kW
inline constexpr int kSupplyPartKw = 1518;   // design part-load powers (FANPWR_DESIGN)
inline constexpr int kReturnPartKw = 1519;
inline constexpr int kHotPartKw = 1520;
inline constexpr int kSupplyFanHeat = 1521;  // supply fan temperature rise, F
inline constexpr int kReturnFanHeat = 1522;  // return fan temperature rise, F
inline constexpr int kLeakage = 1523;        // cold-deck leakage flow
inline constexpr int kHotLeakage = 1524;     // hot-deck leakage flow
inline constexpr int kSzcfmr = 1525;         // balancing ratio
inline constexpr int kCfmRat = 1526;
inline constexpr int kPlrCfm = 1527;
inline constexpr int kWeightedHeatT = 1528;  // flow-weighted DESIGN-HEAT-T
inline constexpr int kWeightedCoolT = 1529;  // flow-weighted DESIGN-COOL-T
inline constexpr int kQcsf = 1530;           // achievable sensible cooling
inline constexpr int kQct = 1531;            // achievable cooling supply temperature
inline constexpr int kChwCap = 1532;         // CHWCAP6544S
inline constexpr int kHwDesDt = 1533;        // HWDESDTS
inline constexpr int kPhwDesDt = 1534;       // PHWDESDTS
inline constexpr int kSupplementary = 1535;  // heat-pump supplementary heat (negative)
inline constexpr int kOaTotal = 1536;        // zone outside-air total
inline constexpr int kExhTotal = 1537;       // zone exhaust total
inline constexpr int kAssigned = 1538;       // assigned flows and exhausts that balancing keeps
inline constexpr int kVolume = 1539;         // zone volume total (then / 60: CFM/ACH)
inline constexpr int kCondVolume = 1540;
inline constexpr int kLatent = 1541;         // return latent total
inline constexpr int kInfiltration = 1542;   // return infiltration total
inline constexpr int kPlenumCool = 1543;     // plenum return loads / C1
inline constexpr int kPlenumHeat = 1544;
inline constexpr int kMinFlowCool = 1545;    // cooling minimum-flow total
inline constexpr int kMinFlowHeat = 1546;
inline constexpr int kRetCoolSum = 1547;     // flow-weighted return temperature sums
inline constexpr int kRetHeatSum = 1548;
inline constexpr int kRetFlowCool = 1549;
inline constexpr int kRetFlowHeat = 1550;
inline constexpr int kHotAssigned = 1551;
inline constexpr int kPlenumExhaust = 1552;
inline constexpr int kArea = 1553;           // floor-area total
inline constexpr int kFlowPerZone = 1554;    // SUPPLY-FLOW / conditioned-zone total
inline constexpr int kReheat = 1555;         // 1: a reheat system
inline constexpr int kUnitStyle = 1556;      // 1: zone-unit style (SUM, FPH, kinds 1-2)
inline constexpr int kDuctZoneType = 1557;
inline constexpr int kPrecoolT = 1558;       // precooled entering temperature (0: none)
inline constexpr int kProcessFlow = 1559;    // desiccant process flow, and its hourly copy
inline constexpr int kProcessFlowCopy = 1560;
inline constexpr int kEvapFlow = 1561;       // evaporative flows
inline constexpr int kEvapFlow2 = 1562;
inline constexpr int kSuppFlagged = 1563;    // 1: the supplementary-heat word was given negative
inline constexpr int kCoolControlMin = 1564; // MIN-SUPPLY-T - DUCT-DT - half the throttling word
inline constexpr int kCondTotal = 1565;      // conditioned-zone flow total
inline constexpr int kHeatSupplyT = 1566;    // heating supply temperature of the zones
inline constexpr int kColdDeckT = 1567;      // dual duct: cold-deck temperature at heating design
inline constexpr int kHotDeckT = 1568;       // hot-deck temperature at cooling design
inline constexpr int kHeatCapGiven = 1569;   // 1 when HEATING-CAPACITY was given
inline constexpr int kCoolCapGiven = 1570;   // 1 when COOLING-CAPACITY was given
inline constexpr int kCoolSh = 1571;         // sensible cooling capacity (COOL-SH)
inline constexpr int kReturnPlenum = 1572;   // return plenum zone data record (0 none)
inline constexpr int kDuctDt = 1573;         // DUCT-DT at design
inline constexpr int kHotDuctDt = 1574;      // HOT-DUCT-DT at design
// The water-side economizer coil's share of the supply fan's heat value
// (its pressure word over PR x CONS(3), with the fan's motor in the air).
inline constexpr int kWseFanHeat = 1575;
// Water loops' design supply temperatures (the plant sets them at its
// set-up pass; a check runs only when its loop is attached).
inline constexpr int kChwSupplyT = 1580;
inline constexpr int kHwSupplyT = 1581;
inline constexpr int kPhwSupplyT = 1582;
inline constexpr int kCwDesignT = 1583;
inline constexpr int kZoneHwSupplyT = 1584;
inline constexpr int kZoneChwSupplyT = 1585;
inline constexpr int kLast = 1699;
}  // namespace sysw

// Design values of a zone-in-system record (words 600-699; the record is
// 700 words long).
namespace zisw {
inline constexpr int kFirst = 600;
inline constexpr int kCfmax = 600;
inline constexpr int kCfmaxh = 601;
inline constexpr int kOaMin = 602;           // OAminCFM
inline constexpr int kMcr = 603;
inline constexpr int kMinCfmRc = 604;
inline constexpr int kMinCfmRh = 605;
inline constexpr int kErMaxD = 606;          // design cooling extraction rate (positive)
inline constexpr int kErMinD = 607;          // design heating rate (negative)
inline constexpr int kCoolCapZ = 608;
inline constexpr int kCoolShZ = 609;
inline constexpr int kHeatCapZ = 610;
inline constexpr int kHwDesDtZ = 611;
inline constexpr int kChwCapZ = 612;         // CHWCAP6544Z
inline constexpr int kRetr = 613;
inline constexpr int kRetrH = 614;
inline constexpr int kRatedFlow = 615;       // rated unit flow
inline constexpr int kFanFlow = 616;         // PIU box fan flow
inline constexpr int kGoverning = 617;       // governing-load marker of the zone flow
inline constexpr int kPlrCfm = 618;
inline constexpr int kBoxTotal = 619;        // dual-duct box total
inline constexpr int kLast = 699;
}  // namespace zisw

// Zone data words of the design beyond the keyword words.
namespace zonew {
inline constexpr int kBbSize = 370;          // autosized baseboard (negative), 0 none
inline constexpr int kExtraCount = 371;      // number of extra loads (0-3)
inline constexpr int kExtraHeat = 372;       // words 372-374
inline constexpr int kExtraCool = 375;       // words 375-377
inline constexpr int kPiuFanRise = 378;      // PIU box fan temperature rise
inline constexpr int kVentArea = 379;        // VENT-AREA
// Loads design values (design file value numbers, see zone::designWord).
// The loads file's values 1-4 carry the space's name, so the space's peak
// heating and cooling loads reach the air side as values 23 and 27; the
// design keeps its QMIN and QMAX (which ADJUST-LOADS changes) of its own
// (`Ctx::qmin`, `Ctx::qmax`), starting from those two values. QPPEAKH and
// QPPEAKC are the heat the space hands to its return air (lighting to the
// return) at those peaks: the return air is warmer than the zone by that
// heat over the return flow.
inline constexpr int kConduce = 20;   // CONDUCE: conductance to outdoors
inline constexpr int kTLoads = 12;    // TLOADS: temperature of the loads calculation (F)
inline constexpr int kQlPeakC = 22;   // QLPEAKC
inline constexpr int kQMin = 23;      // QMIN: the peak heating load (<= 0)
inline constexpr int kQMax = 27;      // QMAX: the peak cooling load
inline constexpr int kQlPeakH = 28;   // QLPEAKH
inline constexpr int kQpPeakH = 29;   // QPPEAKH
inline constexpr int kQpPeakC = 31;   // QPPEAKC
inline constexpr int kCfmiPeakH = 30; // CFMIPEAKH
inline constexpr int kCfmiPeakC = 32; // CFMIPEAKC
}  // namespace zonew

// DESDAT words of the design (the block's first words are the error flag
// and the plant's; these follow).
namespace ddw {
inline constexpr int kZoneFlow = 6;   // the current zone's supply flow
inline constexpr int kGoverning = 7;  // 1 cooling load, -1 heating load, 0 other
inline constexpr int kZoneOa = 8;     // the current zone's outside-air flow
inline constexpr int kSkip = 9;       // set by a "before" FUNCTION hook: skip the calculation
}  // namespace ddw

// FNSYS hook words of the design.
namespace hook {
inline constexpr int kBeforeDesind = 16, kAfterDesind = 17, kBeforeDespiu = 18, kAfterDespiu = 19;
inline constexpr int kEndOfDesign = 20;
}  // namespace hook

// The report whose SYSTEMS column turns on the design dumps.
inline constexpr int kDumpReport = 33;
// The marker of an unset (autosized) BASEBOARD-RATING.
inline constexpr float kUndefined = -99999.0f;
inline bool undefined(float v) { return v == -99999.0f || v == -66666.0f; }

}  // namespace dsn

// ---- The design pass and its subroutines ------------------------------------
// (DESIGN itself is declared in hvac.h.)
void DESIND(RunState& rs);
void DESPIU(RunState& rs);
void EVAPDS(RunState& rs, int mode);
void FANPWR_DESIGN(RunState& rs);
void VNTDES(RunState& rs);

// DESDSC arguments (inputs, then the outputs it writes).
struct DesiccantIn {
    float pa = 0, tpi = 0, mpi = 0, wbpi = 0, iml = 0, mcl = 0;
    float he = 0.85f, fane = 0.5f, motore = 0.85f, hxe = 0, delphx = 0, eveffr = 0;
    int mode = 0;
    float dbtmax = 95.0f, wmax = 0.01f, supplyCfm = 0, minOa = 0;  // the design values it reads
};
struct DesiccantOut {
    float pvel = 0, tpo = 0, mpo = 0, vr = 0, tri = 0, rrbtu = 0, pkw = 0, rkw = 0, dkw = 0, totkw = 0;
    float imr = 0, load = 0;
    bool adequate = true;
};
DesiccantOut DESDSC(RunState& rs, const DesiccantIn& in);

// ---- Closed forms -------------------------------------------------------------
namespace dsnf {
// PR: int(29.921 / p x 100 + 0.5) x 0.01; 1.0 for a non-positive pressure.
float pressureRatio(float bldgp);
// Fan part-load polynomial of control code 1-4 at flow ratio x; other codes 1.
float fanPartLoad(int code, float x);
// h, v and the two air factors of the coil calculations.
float enthalpy(float t, float w);
float specificVolume(float t, float w, float p);
float coolFactor(float t, float w, float p);  // (0.24 + 0.44 W) 60 / v
float heatFactor(float t, float p);           // 14.4 / v(T, 0)
// Duct effectiveness of a given temperature change: d = dt / (tz - (ts - dt)).
// ok false when 1/d < 0.5 or d >= 1 (no finite conductance).
struct DuctFromDt {
    float d = 0, ua = 0;
    bool ok = false;
};
DuctFromDt ductUaFromDt(float dt, float zoneT, float supplyT, float c1, float flow);
// Central cooling coil at design.
struct CoolIn {
    float tmax = 0, tc = 0, cbf = 0, po = 0, wmax = 0, p = 29.921f, cfms = 0;
    float dw = 0, f = 0, zoneNum = 0, zoneDen = 0;
};
struct CoolOut {
    float tsurf = 0, wsurf = 0, wr = 0, wm = 0, wc = 0, qc = 0, qcs = 0, cons1 = 0;
    bool wet = false;
};
CoolOut coolingCoil(const CoolIn& in);
// Parallel PIU box fan flow: the positive root of a FF^2 + b FF + c = 0; the
// linear root when a = 0; ok false when there is no positive real root.
struct Root {
    float x = 0;
    bool ok = false;
};
Root piuParallelFlow(float a, float b, float c);
// Natural-ventilation stack coefficient of a zone.
float stackCoefficient(float neutral, float horFrac, float height);
// Heat-pump capacity ratio R of the consistency checks.
float hpRatio(float cool, float heat, float refCoolOverHeat);
inline bool hpInconsistent(float r) { return r > 1.15f || r < 0.85f; }
}  // namespace dsnf

}  // namespace engine
