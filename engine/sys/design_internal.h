// Shared state of one design pass: the design-day constants, the current
// system and zone entry, and the message and dump helpers. Private to the
// design files.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/blocks.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/runstate.h"
#include "engine/sys/blocks.h"
#include "engine/sys/design.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"

namespace engine::dsnimpl {

namespace ar = airrec;
using namespace dsn;

// Keyword words used by the design (resolved once from the tables).
namespace S {
// These are word offsets from the start of a system record, to be used with s, si, setS and setSi
// of Ctx. They are compile-time constants, so a keyword is looked up while building and costs
// nothing during a run.
inline constexpr int kType = ar::sys::kType;
inline constexpr int kHeatSource = ar::sys::kHeatSource;
inline constexpr int kPreheatSource = ar::sys::kPreheatSource;
inline constexpr int kZoneHeatSource = ar::sys::kReheatSource;  // ZONE-HEAT-SOURCE
inline constexpr int kBaseboardSource = ar::sys::kBaseboardSource;
inline constexpr int kSupplyFlow = kw::sys("SUPPLY-FLOW");
inline constexpr int kReturnFlow = kw::sys("RETURN-FLOW");
inline constexpr int kHSupplyFlow = kw::sys("HSUPPLY-FLOW");
inline constexpr int kVentMethod = kw::sys("VENT-METHOD");
inline constexpr int kFanControl = kw::sys("FAN-CONTROL");
inline constexpr int kFanPlacement = kw::sys("FAN-PLACEMENT");
inline constexpr int kHFanControl = kw::sys("HFAN-CONTROL");
// Keyword text is at most 16 characters, so longer words appear cut off, here and in
// COOL-SIZING-RATI or SUPPLY-FLOW-RATI. Search for the short form.
inline constexpr int kReturnControl = kw::sys("RETURN-FAN-CONTR");
inline constexpr int kDdsType = kw::sys("DDS-TYPE");
inline constexpr int kSizingOption = kw::sys("SIZING-OPTION");
inline constexpr int kSizingRatio = kw::sys("SIZING-RATIO");
inline constexpr int kCoolRatio = kw::sys("COOL-SIZING-RATI");
inline constexpr int kHeatRatio = kw::sys("HEAT-SIZING-RATI");
inline constexpr int kEvapType = kw::sys("EVAP-CL-TYPE");
inline constexpr int kDirectEff = kw::sys("DIRECT-EFF");
inline constexpr int kIndirEff = kw::sys("INDIR-EFF");
inline constexpr int kEvapAir = kw::sys("EVAP-CL-AIR");
// The value 2 selects a water-cooled condenser, for which the cooling coil takes its curve
// temperature from the CW-LOOP.
inline constexpr int kCondenser = kw::sys("CONDENSER-TYPE");
// Positive, with 0 meaning that the design must size it. The central coil sizing then writes its
// result into this same word.
inline constexpr int kCoolCap = kw::sys("COOLING-CAPACITY");
inline constexpr int kCoolSh = kw::sys("COOL-SH-CAP");
// Negative by convention, so tests for an entered value compare with 0 and don't ask for a
// positive number.
inline constexpr int kHeatCap = kw::sys("HEATING-CAPACITY");
inline constexpr int kPreheatCap = kw::sys("PREHEAT-CAPACITY");
inline constexpr int kPreheatT = kw::sys("PREHEAT-T");
inline constexpr int kInduction = kw::sys("INDUCTION-RATIO");
inline constexpr int kSupplyKwFlow = kw::sys("SUPPLY-KW/FLOW");
inline constexpr int kSupplyDt = kw::sys("SUPPLY-DELTA-T");
inline constexpr int kSupplyStatic = kw::sys("SUPPLY-STATIC");
inline constexpr int kSupplyEff = kw::sys("SUPPLY-EFF");
inline constexpr int kSupplyMech = kw::sys("SUPPLY-MECH-EFF");
inline constexpr int kFanCurve = kw::sys("FAN-EIR-FPLR");
inline constexpr int kReturnStatic = kw::sys("RETURN-STATIC");
inline constexpr int kReturnEff = kw::sys("RETURN-EFF");
inline constexpr int kReturnCurve = kw::sys("RETURN-EIR-FPLR");
inline constexpr int kHStatic = kw::sys("HSUPPLY-STATIC");
inline constexpr int kHEff = kw::sys("HSUPPLY-EFF");
inline constexpr int kHMech = kw::sys("HSUPPLY-MECH-EFF");
inline constexpr int kHCurve = kw::sys("HFAN-EIR-FPLR");
inline constexpr int kReheatDt = kw::sys("REHEAT-DELTA-T");
inline constexpr int kLeak = kw::sys("DUCT-AIR-LOSS");
inline constexpr int kDuctDt = kw::sys("DUCT-DT");
inline constexpr int kHotDuctDt = kw::sys("HOT-DUCT-DT");
inline constexpr int kDuctUa = kw::sys("DUCT-UA");
inline constexpr int kHotDuctUa = kw::sys("HOT-DUCT-UA");
inline constexpr int kDuctZone = kw::sys("DUCT-ZONE");
inline constexpr int kOaControl = kw::sys("OA-CONTROL");
inline constexpr int kMinSupplyT = kw::sys("MIN-SUPPLY-T");
inline constexpr int kMaxSupplyT = kw::sys("MAX-SUPPLY-T");
// Zero means no setpoint was entered; the heating coil then picks a default by system type.
inline constexpr int kHeatSetT = kw::sys("HEAT-SET-T");
// Zero and 100 both mean that no humidity limit applies when the return humidity is checked.
inline constexpr int kMaxHumidity = kw::sys("MAX-HUMIDITY");
inline constexpr int kMinFlowRatio = kw::sys("MIN-FLOW-RATIO");
inline constexpr int kHMinFlowRatio = kw::sys("HMIN-FLOW-RATIO");
inline constexpr int kMinOa = kw::sys("MIN-OUTSIDE-AIR");
inline constexpr int kMaxOa = kw::sys("MAX-OA-FRACTION");
// The fraction of air that passes the cooling coil without touching it. The zone units cap it at
// 0.99 before dividing by 1 minus this value.
inline constexpr int kCoilBf = kw::sys("COIL-BF");
inline constexpr int kCoolThrottle = kw::sys("COOL-CTRL-RANGE");
inline constexpr int kCoolCapFt = kw::sys("COOL-CAP-FT");
inline constexpr int kCoolShFt = kw::sys("COOL-SH-FT");
inline constexpr int kHeatCapFt = kw::sys("HEAT-CAP-FT");
inline constexpr int kRatedFlow = kw::sys("RATED-FLOW");
inline constexpr int kReturnDt = kw::sys("RETURN-DELTA-T");
inline constexpr int kHSupplyDt = kw::sys("HSUPPLY-DELTA-T");
inline constexpr int kReturnKwFlow = kw::sys("RETURN-KW/FLOW");
inline constexpr int kHKwFlow = kw::sys("HSUPPLY-KW/FLOW");
inline constexpr int kSupplyMotor = kw::sys("SUPPLY-MOTOR-AIR");
inline constexpr int kOaFrom = kw::sys("OA-FROM-SYSTEM");
// Lowest outdoor temperature at which the heating curve is read. A zone heat pump facing a colder
// design day is given no heat of its own.
inline constexpr int kHpLowT = kw::sys("HP-LOW-T-LIMIT");
inline constexpr int kHpDefrostT = kw::sys("HP-DEFROST-T");
inline constexpr int kHpDefrostFt = kw::sys("HP-DEFROST-FT");
// At or below this outdoor temperature the supplementary heat counts toward the supply
// temperature.
inline constexpr int kHpSuppT = kw::sys("HP-SUPP-T-LIMIT");
// Cooling over heating capacity at reference conditions, as a positive number. At 1.25, a heating
// capacity of -40000 pairs with 50000 of cooling.
inline constexpr int kHpRefRatio = kw::sys("HP-REF-CAP-RATIO");
inline constexpr int kChwCapFt = kw::sys("CHW-COIL-CAP-FT");
inline constexpr int kEconoRelief = kw::sys("ECONO-MIN-RELIEF");
inline constexpr int kSupplyFlowRatio = kw::sys("SUPPLY-FLOW-RATI");
inline constexpr int kReturnFlowRatio = kw::sys("RETURN-FLOW-RATI");
inline constexpr int kDescType = kw::sys("DESC-WHEEL-TYPE");
inline constexpr int kDescFrac = kw::sys("DESC-FLOW-FRAC");
inline constexpr int kDescRegen = kw::sys("DESC-REGEN-FLOW");
inline constexpr int kDescHxe = kw::sys("DESC-HXE");
inline constexpr int kDescDelphx = kw::sys("DESC-DELPHX");
inline constexpr int kDescEveffr = kw::sys("DESC-EVEFFR");
inline constexpr int kDescMode = kw::sys("DESC-MODE");
inline constexpr int kPrecoolType = ar::sys::kPrecoolType;
inline constexpr int kPrecoolEff = ar::sys::kPrecoolEff;
inline constexpr int kPrecoolMinT = ar::sys::kPrecoolMinT;  // the outdoor-coil limit word
inline constexpr int kEconomizer = ar::sys::kWaterEconomizer;  // 1: water-side economizer
inline constexpr int kWseDp = kw::sys("WSE-COIL-DP");
inline constexpr int kWseKwFlow = kw::sys("WSE-COIL-KW/FLOW");
// The four loop words hold 0 when no loop is attached, and the coil sizing skips the matching
// water checks in that case.
inline constexpr int kChwLoop = kw::sys("CHW-LOOP");
inline constexpr int kHwLoop = kw::sys("HW-LOOP");
inline constexpr int kPhwLoop = kw::sys("PHW-LOOP");
inline constexpr int kCwLoop = kw::sys("CW-LOOP");
}  // namespace S

namespace Z {
// Offsets into a zone record, to be used with zr, zi and setZ. Many names also exist in S with
// other offsets, so the qualifier has to match the accessor: s(Z::kCoolCap) would compile and read
// an unrelated word.
inline constexpr int kType = ar::zone::kType;
inline constexpr int kMultiplier = ar::zone::kMultiplier;
inline constexpr int kBaseboard = ar::zone::kBaseboard;
inline constexpr int kSizingOption = kw::zone("SIZING-OPTION");
inline constexpr int kCoolT = kw::zone("DESIGN-COOL-T");
inline constexpr int kHeatT = kw::zone("DESIGN-HEAT-T");
// A positive zone value takes precedence over the system's in the zone unit sizing. The result
// goes to the zone entry, so this input word stays as entered.
inline constexpr int kCoolCap = kw::zone("COOLING-CAPACITY");
inline constexpr int kCoolSh = kw::zone("COOL-SH-CAP");
inline constexpr int kHeatCap = kw::zone("HEATING-CAPACITY");
// A positive assigned flow is fixed: the zone unit coils then leave the flow alone even if an
// entered capacity would call for another.
inline constexpr int kAssigned = kw::zone("ASSIGNED-FLOW");
inline constexpr int kHAssigned = kw::zone("HASSIGNED-FLOW");
inline constexpr int kFlowArea = kw::zone("FLOW/AREA");
inline constexpr int kMinFlowRatio = kw::zone("MIN-FLOW-RATIO");
inline constexpr int kOaPerson = kw::zone("OA-FLOW/PER");
inline constexpr int kOaFlow = kw::zone("OUTSIDE-AIR-FLOW");
inline constexpr int kOaChanges = kw::zone("OA-CHANGES");
inline constexpr int kMinFlowArea = kw::zone("MIN-FLOW/AREA");
inline constexpr int kHMinFlowArea = kw::zone("HMIN-FLOW/AREA");
inline constexpr int kHFlowArea = kw::zone("HFLOW/AREA");
inline constexpr int kAirChanges = kw::zone("AIR-CHANGES/HR");
inline constexpr int kHAirChanges = kw::zone("HAIR-CHANGES/HR");
inline constexpr int kThrottle = kw::zone("THROTTLING-RANGE");
// The half throttling range the thermostats of the hour read.
inline constexpr int kHalfRange = 65;
inline constexpr int kReheatDt = kw::zone("REHEAT-DELTA-T");
inline constexpr int kTerminal = kw::zone("TERMINAL-TYPE");
inline constexpr int kInducedZone = kw::zone("INDUCED-AIR-ZONE");
inline constexpr int kExhaust = kw::zone("EXHAUST-FLOW");
inline constexpr int kExhStatic = kw::zone("EXHAUST-STATIC");
inline constexpr int kExhEff = kw::zone("EXHAUST-EFF");
inline constexpr int kHeatLoad = kw::zone("DESIGN-HEAT-LOAD");
inline constexpr int kCoolLoad = kw::zone("DESIGN-COOL-LOAD");
inline constexpr int kHMinFlowRatio = kw::zone("HMIN-FLOW-RATIO");
inline constexpr int kCMinFlowRatio = kw::zone("CMIN-FLOW-RATIO");
inline constexpr int kMixingRatio = kw::zone("MIXING-BOX-RATIO");
inline constexpr int kExhKwFlow = kw::zone("EXHAUST-KW/FLOW");
inline constexpr int kRatedFlow = kw::zone("RATED-FLOW");
inline constexpr int kFanFlow = kw::zone("ZONE-FAN-FLOW");
inline constexpr int kFanRatio = kw::zone("ZONE-FAN-RATIO");
inline constexpr int kFanKwFlow = kw::zone("ZONE-FAN-KW/FLOW");
inline constexpr int kZZone = kw::zone("Z-ZONE");
inline constexpr int kNeutral = kw::zone("ZNEUTRAL-LEVEL");
inline constexpr int kHorFrac = kw::zone("HOR-VENT-FRAC");
inline constexpr int kFracVentArea = kw::zone("FRAC-VENT-AREA");
inline constexpr int kHwLoop = kw::zone("HW-LOOP");
inline constexpr int kChwLoop = kw::zone("CHW-LOOP");
inline constexpr int kArea = ar::zone::kArea;
inline constexpr int kVolume = ar::zone::kVolume;
inline constexpr int kPeople = ar::zone::kPeople;
}  // namespace Z

// Systems of a kind.
inline bool oneOf(int t, std::initializer_list<int> l) {
    for (int v : l)
        if (v == t) return true;
    return false;
}

// Works as a cursor over the work array: sy selects the system record, ze the zone's entry in that
// system and z the zone record itself. The accessors add a word offset to one of these, so sy must
// be set before s or si, and atEntry called before e, zr or design. It refers to the run state and
// owns just the peaks map.
struct Ctx {
    RunState& rs;
    WorkArray& aa;
    // Defaults for standard air: c1 turns flow times temperature difference into sensible heat, so
    // 1000 at 20F is 21600, and c2 does the same for humidity differences and latent heat.
    float c1 = 1.08f, c2 = 4840.0f, c3 = 0.0f;
    // The pressure bldgp is in inches of mercury, the unit the humidity functions are given.
    float pr = 1.0f, bldgp = 29.921f;
    float dbtmin = 0, dbtmax = 0, wmin = 0, wmax = 0;
    bool dump = false;
    // The current system.
    std::int64_t sy = 0;
    int sysNo = 0;
    int type = 0;      // design type
    int kind = 0;      // zone-flow kind
    float sr = 1.0f;   // SIZING-RATIO
    float ir = 0.0f;   // induction ratio
    bool dualDuct = false, dualFan = false;
    // The current zone entry.
    std::int64_t ze = 0, z = 0;
    int zoneNo = 0, zoneCount = 0;

    explicit Ctx(RunState& r) : rs(r), aa(r.aa) {}

    // The array holds reals and integers side by side, so a word must be read the way it was
    // stored. A flag such as sysw::kCoolCapGiven is written as the real 1.0 and belongs to s,
    // while codes and loop pointers belong to si.
    float s(int w) const { return aa.r(sy + w); }
    std::int32_t si(int w) const { return aa.i(sy + w); }
    void setS(int w, float v) { aa.setR(sy + w, v); }
    void setSi(int w, std::int32_t v) { aa.setI(sy + w, v); }
    // Entry words hold results for a zone within this system, such as its sized flow and
    // capacities; zr reads what belongs to the zone record.
    float e(int w) const { return aa.r(ze + w); }
    void setE(int w, float v) { aa.setR(ze + w, v); }
    float zr(int w) const { return aa.r(z + w); }
    std::int32_t zi(int w) const { return aa.i(z + w); }
    void setZ(int w, float v) { aa.setR(z + w, v); }
    // Takes a value number, not a word offset, and designWord translates it. Passing a Z constant
    // here would address the wrong word.
    float design(int v) const { return aa.r(z + ar::zone::designWord(v)); }
    void setDesign(int v, float x) { aa.setR(z + ar::zone::designWord(v), x); }
    // The current zone's QMIN (peak heating load, negative) and QMAX (peak
    // cooling load): the loads' peaks until ADJUST-LOADS sets them. They
    // are the design's own: the zone record's words at those value numbers
    // hold the zone's report flag and wall list.
    float qmin() const {
        // Looks up the current zone record, so the answer changes with atEntry. Until setPeaks has
        // stored a pair for that zone the load peak from the record is returned.
        const auto it = peaks.find(z);
        return it != peaks.end() ? it->second.first : design(zonew::kQMin);
    }
    float qmax() const {
        const auto it = peaks.find(z);
        return it != peaks.end() ? it->second.second : design(zonew::kQMax);
    }
    // Sets both peaks at once and replaces an earlier pair. The key is the zone record, so the
    // values remain when the cursor moves on.
    void setPeaks(float qminValue, float qmaxValue) { peaks[z] = {qminValue, qmaxValue}; }
    std::map<std::int64_t, std::pair<float, float>> peaks;  // zone record -> (QMIN, QMAX)
    float mult() const {
        // A missing or nonpositive multiplier counts as 1, so the zone isn't dropped from system
        // sums or added with the wrong sign.
        const float m = zr(Z::kMultiplier);
        return m > 0.0f ? m : 1.0f;
    }

    std::string sysName() const { return aa.txt(sy, ar::kNameWords); }
    std::string zoneName(std::int64_t zz) const { return aa.txt(zz, ar::kNameWords); }
    std::string zoneName() const { return zoneName(z); }
    std::int64_t zoneRec(int i) const {
        const auto& p = rs.sys.ptrsys;
        // Numbers start at 1: record 3 begins two zone lengths after the first. The widening cast
        // comes before the product, so the multiplication is done in 64 bits.
        return p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kZoneLength);
    }
    std::int64_t sysRec(int i) const {
        const auto& p = rs.sys.ptrsys;
        return p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
    }
    std::int64_t entryRec(int k) const {  // k-th zone entry of the current system (1-based)
        // Uses the zone list of the system at sy, so changing sy changes which entry k refers to.
        // The number k is not checked against zones().
        return aa.i(sy + ar::sys::kFirstZoneEntry) + static_cast<std::int64_t>(k - 1) * rs.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
    }
    int zones() const { return aa.i(sy + ar::sys::kZoneCount); }
    // Puts the loop state on zone entry k of the current system.
    void atEntry(int k) {
        // The entry comes first because the zone pointer is read out of it. That pointer isn't
        // checked here; callers compare z with the array capacity before using it.
        ze = entryRec(k);
        z = aa.i(ze + ar::zis::kZone);
        zoneNo = k;
        auto& p = rs.sys.ptrsys;
        // The shared pointer block is kept in step with the cursor, so routines that take their
        // current zone from there see the same one. Setting ze or z by hand would leave the two
        // apart.
        p.setI(ptrsys::kCurrentZoneInSystem, static_cast<std::int32_t>(ze));
        p.setI(ptrsys::kCurrentZone, static_cast<std::int32_t>(z));
        p.setI(ptrsys::kZoneNumber, k);
    }

    // Messages: severity tag, then the lines.
    void message(int severity, std::initializer_list<std::string> lines, bool flag = false) {
        // The severity goes out ahead of the text, and the lines follow in the order given.
        MSGSIM(rs, severity);
        for (const auto& l : lines) messageLine(rs, l);
        if (flag) rs.sys.desdat.setI(air::desdat::kErrorFlag, 1);
    }
    // Raises the error flag in the design data unless the caller passes false. It returns
    // normally, so the caller has to go on with usable values. Warnings and cautions leave the
    // flag untouched.
    void error(std::initializer_list<std::string> lines, bool flag = true) { message(-1, lines, flag); }
    void warning(std::initializer_list<std::string> lines) { message(-2, lines); }
    void caution(std::initializer_list<std::string> lines) { message(-3, lines); }

    // A dump of labelled values, four to a line (label 10 wide, value 12.4).
    void values(std::initializer_list<std::pair<const char*, float>> v) {
        std::string line;
        int n = 0;
        for (const auto& [label, x] : v) {
            std::string l = label;
            // Pads short labels to 11 characters so the equal signs line up; a longer label is
            // kept whole and shifts the rest of its line.
            if (l.size() < 11) l.resize(11, ' ');
            line += " " + l + "=" + fortio::editF(static_cast<double>(x), 13, 4);
            if (++n == 4) {
                listing(rs, line);
                line.clear();
                n = 0;
            }
        }
        // Prints the remainder when the count isn't a multiple of four. Six values give one full
        // line and one with two, while sixteen give four full lines and nothing here.
        if (!line.empty()) listing(rs, line);
    }
};

// Safe division for the design's divisors: 0 when the divisor is 0.
inline float safeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
// Expects lo no greater than hi. With limits of -20 and 20, a value of 27 becomes 20 and -5 stays
// as it is.
inline float clampf(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The parts of the pass (one file each).
void zonePrepass(Ctx& c);
void systemPreparation(Ctx& c);
void zoneLoop(Ctx& c);
void systemAirFlows(Ctx& c);
// Works on the system at sy and reads flows and capacities from its zone entries, so those must be
// filled beforehand.
void centralCoils(Ctx& c);
void systemClosing(Ctx& c);
// Works on the zone entry selected by atEntry and may revise that entry's design flow along with
// its capacities, so the flow should be read again afterwards.
void zoneUnitCoils(Ctx& c, float dTc, bool coolGoverned, bool heatGoverned);
// Returned as a temperature rise, which the coil sizing adds to or takes from air temperatures
// depending on where the fan sits.
float supplyFanHeat(const Ctx& c);
bool drawThrough(const Ctx& c);
bool heatPumpSource(const Ctx& c);

}  // namespace engine::dsnimpl
