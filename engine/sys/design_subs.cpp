// The design subroutines: induction units (DESIND), PIU boxes (DESPIU),
// evaporative coolers (EVAPDS), the desiccant wheel (DESDSC), the design
// part-load power of the fans (FANPWR_DESIGN) and the natural-ventilation
// coefficients (VNTDES). Each works on the current system and zone entry of
// PTRSYS.
#include <algorithm>
#include <cmath>

#include "design_internal.h"
#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/routines.h"
#include "engine/xfc.h"

namespace engine {

namespace dsnimpl {
namespace {

// A context on the current system and zone entry of PTRSYS.
Ctx current(RunState& rs) {
    // Fills the shared constants first and the system-dependent fields last. PTRSYS must already
    // point at the wanted system and zone entry, because the subroutines here take no record
    // arguments.
    Ctx c(rs);
    auto& m = rs.sys.miscd;
    // A zero word falls back to a usual value, so divisions by c1 further on have a nonzero
    // divisor. CONS(3) has no such fallback, and systemPreparation tests for its zero itself.
    c.c1 = m.r(miscd_air::kCons1) != 0.0f ? m.r(miscd_air::kCons1) : 1.08f;
    c.c2 = m.r(miscd_air::kCons2) != 0.0f ? m.r(miscd_air::kCons2) : 4840.0f;
    c.c3 = m.r(miscd_air::kCons3);
    c.bldgp = m.r(miscd_air::kBldgP) > 0.0f ? m.r(miscd_air::kBldgP) : 29.921f;
    c.pr = m.r(miscd_air::kPressureRatio) > 0.0f ? m.r(miscd_air::kPressureRatio) : 1.0f;
    c.dbtmin = m.r(miscd_air::kDbtMin);
    c.dbtmax = m.r(miscd_air::kDbtMax);
    c.wmin = m.r(miscd_air::kWMin);
    c.wmax = m.r(miscd_air::kWMax);
    c.dump = rs.sim.report.i(report::entry(kDumpReport, 2)) != 0;
    const auto& p = rs.sys.ptrsys;
    c.sy = p.i(ptrsys::kCurrentSystem);
    c.sysNo = p.i(ptrsys::kSystemNumber);
    c.ze = p.i(ptrsys::kCurrentZoneInSystem);
    c.z = p.i(ptrsys::kCurrentZone);
    c.zoneNo = p.i(ptrsys::kZoneNumber);
    // Without a current system there is no record to read, so type, sizing ratio and induction
    // ratio keep the values Ctx starts with.
    if (c.sy > 0) {
        c.type = static_cast<int>(c.s(sysw::kDesignType));
        // The design type word is zero until systemPreparation has stored it. Until then the type
        // comes from the input, with 29 handled as 19 just as the preparation does.
        if (c.type == 0) c.type = c.si(S::kType) == 29 ? 19 : c.si(S::kType);
        c.sr = c.s(S::kSizingRatio) > 0.0f ? c.s(S::kSizingRatio) : 1.0f;
        // Only types 11 and 12 induce room air. Zero elsewhere turns the divisor 1 + ir into 1, so
        // the primary-air formulas need no special case.
        c.ir = (c.type == 11 || c.type == 12) ? std::max(0.0f, c.s(S::kInduction)) : 0.0f;
    }
    return c;
}

// Record numbers are positions in the AA array counted from 1. Zero means no record, and the upper
// bound keeps a bad number from reading past the array.
bool valid(const Ctx& c, std::int64_t k) { return k > 0 && k <= c.aa.capacity(); }

float curveOf(Ctx& c, int word, float x, float y) {
    const std::int32_t cv = c.si(word);
    // A missing curve gives 1, so callers can multiply or divide by the result without asking
    // whether a curve was assigned.
    if (!valid(c, cv)) return 1.0f;
    return CURVE(c.rs, static_cast<std::int32_t>(c.sy), cv, x, y);
}

// A "before" hook: runs it and tells whether it asked to skip the calculation.
bool beforeHook(Ctx& c, int word) {
    const std::int32_t h = c.rs.sys.fnsys.i(word);
    if (h <= 0) return false;
    // The skip word is shared by the hooks, so it is cleared first. Otherwise a request left by an
    // earlier hook would skip this calculation too.
    c.rs.sys.desdat.setI(ddw::kSkip, 0);
    FINTS(c.rs, h, 0.0f);
    return c.rs.sys.desdat.i(ddw::kSkip) != 0;
}
// Callers run this outside the skip test, so the after hook also runs when the before hook
// replaced the calculation. The argument 1 tells it apart from the before call, which passes 0.
void afterHook(Ctx& c, int word) {
    const std::int32_t h = c.rs.sys.fnsys.i(word);
    if (h > 0) FINTS(c.rs, h, 1.0f);
}

}  // namespace
}  // namespace dsnimpl

using namespace dsnimpl;

// Splits an induction unit's load between the primary air and the unit's own coil, for cooling and
// then for heating. The zone flow kCfmax and the loads kErMaxD and kErMinD must be in the entry
// beforehand. Results go back into the same entry, so the balancing step can call this again at a
// new flow.
void DESIND(RunState& rs) {
    Ctx c = current(rs);
    if (!valid(c, c.sy) || !valid(c, c.ze) || !valid(c, c.z)) return;
    const float ir = c.ir, p = c.bldgp;
    const float dct = c.zr(Z::kCoolT), dht = c.zr(Z::kHeatT);
    const float minS = c.s(S::kMinSupplyT), maxS = c.s(S::kMaxSupplyT);
    const float cfmax = c.e(zisw::kCfmax);
    if (!beforeHook(c, hook::kBeforeDesind)) {
        // Cooling: primary air mixed with induced room air.
        float ts = (ir * dct + minS) / (1.0f + ir);
        float cons1 = dsnf::heatFactor(ts, p);
        // The temperature the unit has to deliver to meet the cooling load. The coil covers just
        // the drop from the mixed air to it: with ir 2, a room at 76 and primary air at 55 the mix
        // is 69, and a needed 66 leaves 3 degrees for the coil. If the mix is already cold enough,
        // the capacity is held at zero.
        const float tcz = dct - safeDiv(c.e(zisw::kErMaxD), cons1 * cfmax);
        float cap = std::max(0.0f, (ts - tcz) * cons1 * cfmax);
        if (c.zr(Z::kCoolCap) > 0.0f) {
            // Replaces the computed coil share of the zone's capacity with the given one and
            // leaves the primary air's share alone. It has to come before cap is overwritten,
            // because it subtracts the computed value.
            c.setE(zisw::kErMaxD, c.e(zisw::kErMaxD) - cap + c.zr(Z::kCoolCap));
            cap = c.zr(Z::kCoolCap);
        }
        c.setE(zisw::kCoolCapZ, cap);
        const float chw = c.s(sysw::kZoneChwSupplyT);
        // Dividing by the curve at 60 and the actual chilled water temperature converts the
        // capacity to the curve's reference conditions. Without a curve the two capacities are
        // equal.
        c.setE(zisw::kChwCapZ, safeDiv(cap, curveOf(c, S::kChwCapFt, 60.0f, chw)));
        if (c.dump) {
            listing(rs, " ZONE = " + c.zoneName() + " Induction unit sizing variables");
            c.values({{" TS = ", ts}, {" TCZ =", tcz}, {" CHWCAP6544Z =", c.e(zisw::kChwCapZ)}});
        }
        // Heating.
        ts = (ir * dht + minS) / (1.0f + ir);
        cons1 = dsnf::heatFactor(ts, p);
        float thz = 0.0f;
        if (c.zr(Z::kHeatCap) != 0.0f) {
            const float given = c.zr(Z::kHeatCap);
            // Heating quantities are negative. Primary air colder than the room uses up part of
            // the coil: a given -30000 with a mix 5 degrees below the room and a factor times flow
            // of 1000 leaves -25000 for the zone.
            c.setE(zisw::kErMinD, given - cons1 * cfmax * (ts - dht));
            c.setE(zisw::kHeatCapZ, given);
        } else {
            // A supply limit above the room temperature fixes the delivered temperature, and the
            // zone capacity follows from it. Otherwise the temperature is worked back from the
            // load.
            if (maxS > dht) {
                thz = maxS;
                c.setE(zisw::kErMinD, cons1 * cfmax * (dht - thz));
            } else {
                const float bb = dsn::undefined(c.zr(Z::kBaseboard)) ? 0.0f : c.zr(Z::kBaseboard);
                // The baseboard's share is taken off the load first: -20000 with a baseboard of
                // -5000 leaves -15000 to the unit. The limit at zero keeps thz from falling below
                // the room temperature when the baseboard covers everything.
                thz = dht - safeDiv(std::min(0.0f, c.e(zisw::kErMinD) - bb), cons1 * cfmax);
            }
            // The limit at zero keeps the sign convention, so a mix already warmer than thz gives
            // no coil capacity instead of a positive one.
            c.setE(zisw::kHeatCapZ, std::min(0.0f, cons1 * cfmax * (ts - thz)));
        }
        const float hw = c.s(sysw::kZoneHwSupplyT);
        // Air minus water temperature, so the value is negative when the hot water is warmer than
        // the mixed air.
        c.setE(zisw::kHwDesDtZ, ts - hw);
        if (c.dump) c.values({{" TS = ", ts}, {" THZ =", thz}, {" HWDESDTZ =", c.e(zisw::kHwDesDtZ)}, {" HW-SUPPLY-T =", hw}});
    }
    afterHook(c, hook::kAfterDesind);
}

// Sizes the fan, the mixed supply temperature and the capacities of one PIU box. It reads kErMinD
// as the heating load and later overwrites it with the capacity at the box's own flow, so a second
// call for the same zone would start from the first call's result.
void DESPIU(RunState& rs) {
    Ctx c = current(rs);
    if (!valid(c, c.sy) || !valid(c, c.ze) || !valid(c, c.z)) return;
    if (!beforeHook(c, hook::kBeforeDespiu)) {
        const float c1 = c.c1, pr = c.pr, sr = c.sr;
        const float dct = c.zr(Z::kCoolT), dht = c.zr(Z::kHeatT);
        const float minS = c.s(S::kMinSupplyT), maxS = c.s(S::kMaxSupplyT);
        const float cfmax = c.e(zisw::kCfmax);
        const float reheat = c.zr(Z::kReheatDt);
        // Induced air from the INDUCED-AIR-ZONE (the zone itself when none).
        std::int64_t iz = c.aa.i(c.z + Z::kInducedZone);
        if (!valid(c, iz)) iz = c.z;
        std::int64_t ie = c.ze;
        // The flow belongs to the zone's entry in the system, not to the zone record, so the entry
        // is searched for. If none matches, the box's own entry stays in use.
        for (int k = 1; k <= c.zones(); ++k) {
            const std::int64_t e = c.entryRec(k);
            if (c.aa.i(e + ar::zis::kZone) == iz) ie = e;
        }
        // The floor of 1 keeps the next division finite for a zone without flow.
        const float icfm = std::max(1.0f, c.aa.r(ie + zisw::kCfmax));
        // Induced air is warmer than the design cooling temperature by the zone's kQpPeakC heat
        // spread over its flow: 5400 over 1.08 times 1000 adds 5 degrees.
        const float ti = c.aa.r(iz + ar::zone::designWord(zonew::kQpPeakC)) / (c1 * icfm) + c.aa.r(iz + Z::kCoolT);
        const float rise = c.c3 * 8520.0f * c.zr(Z::kFanKwFlow);
        c.setZ(zonew::kPiuFanRise, rise);
        // The minimum flow ratio is the first positive one of the zone's, the system's and the
        // outside air share of the zone flow. Writing the test as a negation lets an undefined
        // number fall through as well.
        float mcr = c.zr(Z::kMinFlowRatio);
        if (!(mcr > 0.0f)) mcr = c.s(S::kMinFlowRatio);
        if (!(mcr > 0.0f)) mcr = safeDiv(c.e(zisw::kOaMin), cfmax);
        c.setE(zisw::kMcr, mcr);
        const float fp = cfmax * mcr;
        const float ermin = c.e(zisw::kErMinD);
        const float given = c.zr(Z::kFanFlow) * sr * pr, ratio = c.zr(Z::kFanRatio);
        const std::string zn16 = c.zoneName().substr(0, 16), sn16 = c.sysName().substr(0, 16);
        float tm = 0.0f, ff = 0.0f;
        const float tInd = ti + rise + reheat;
        // Terminal code 4 is the parallel box, whose fan moves induced air alone. The other branch
        // is the series box, whose fan also carries the primary air.
        if (c.zi(Z::kTerminal) == 4) {
            if (given > 0.0f) {
                ff = given;
            } else if (ratio > 0.0f) {
                // The fan flow is chosen in order: a given flow, a ratio to the zone flow, the
                // heating supply temperature, and last the equation below. The supply temperature
                // counts only from 1 degree up, because it is truncated for the test.
                ff = ratio * cfmax;
            } else if (std::trunc(maxS) > 0.0f) {
                // Load and temperature difference are both negative, so the flow is positive:
                // -21600 over 1.08 times (70 - 90) gives 1000.
                ff = safeDiv(ermin, c1 * (dht - maxS));
            } else {
                const float a = (dht - ti - rise - reheat) * c1;
                const float b = c1 * dht * fp - ermin - c1 * fp * minS;
                const float cc = -ermin * fp;
                const dsnf::Root r = dsnf::piuParallelFlow(a, b, cc);
                if (r.ok) {
                    ff = r.x;
                } else {
                    // When the equation gives no usable flow, sizing goes on with the zone flow
                    // and a warning, so the later steps still have a number to work with.
                    ff = cfmax;
                    c.warning({"ZONE " + zn16 + " in SYSTEM " + sn16,
                               "has a parallel PIU box whose fan flow cannot be sized",
                               "from its heating load; the fan flow is set to the zone flow."});
                }
            }
            // Flow-weighted mix of induced and primary air: 700 at 95 and 300 at 55 give 83. With
            // no flow at all the room temperature is used, which makes the heating capacity zero.
            tm = (fp + ff) > 0.0f ? (tInd * ff + fp * minS) / (fp + ff) : dht;
            if (tm < dht) c.warning({"ZONE " + zn16 + " in SYSTEM " + sn16, "has MAX-SUPPLY-T less than DESIGN-HEAT-T"});
            c.setE(zisw::kCfmaxh, fp);
            c.setE(zisw::kErMinD, (ff + fp) * c1 * (dht - tm));
            c.setE(zisw::kErMaxD, (dct - minS) * c1 * cfmax);
            // The reheat coil sits in the induced stream, so its capacity counts the fan flow and
            // not the primary flow. The series box correspondingly uses the fan flow less the
            // primary minimum.
            c.setE(zisw::kHeatCapZ, -c1 * ff * reheat);
        } else {
            float pHeat = 0.0f;
            if (maxS > 0.0f) pHeat = safeDiv(ermin, (dht - maxS) * c1);
            else pHeat = safeDiv(ermin / c1 - fp * minS, dht - tInd);
            if (given > 0.0f) ff = given;
            else if (ratio > 0.0f) ff = ratio * cfmax;
            else ff = std::max(cfmax, pHeat * pr * sr);
            // All primary air passes through a series fan, so the fan cannot be smaller than the
            // primary flow. Raising it here also keeps the induced share ff - cfmax below from
            // going negative.
            if (ff < cfmax) {
                c.warning({"ZONE " + c.zoneName() + " in SYSTEM " + c.sysName(),
                           "has SERIES-PIU box with fan CFM less than primary CFM.",
                           "Fan CFM will be set equal to primary CFM."});
                ff = cfmax;
            }
            tm = ff > 0.0f ? ((ff - fp) * tInd + fp * minS) / ff : dht;
            if (tm < dht) c.warning({"ZONE " + zn16 + " in SYSTEM " + sn16, "has MAX-SUPPLY-T less than DESIGN-HEAT-T"});
            c.setE(zisw::kCfmaxh, fp);
            c.setE(zisw::kErMinD, c1 * ff * (dht - tm));
            // At full cooling the fan mixes the whole primary flow with the rest as induced air,
            // without reheat. The result is cut to whole degrees: 200 at 80 and 1000 at 55 give
            // 59.17, taken as 59.
            const float tc = ff > 0.0f ? std::trunc(((ff - cfmax) * (ti + rise) + cfmax * minS) / ff) : minS;
            c.setE(zisw::kErMaxD, c1 * ff * (dct - tc));
            c.setE(zisw::kHeatCapZ, -(ff - fp) * c1 * reheat);
        }
        c.setE(zisw::kFanFlow, ff);
        c.rs.sys.piudat.setR(1, tm);
        // Warns when the mix stays below the limit by a margin of about 2.5 percent. With a limit
        // of 95, a mix of 92 gives 94.3 and warns, while 93 gives 95.3 and does not.
        if (maxS > 0.0f && tm * 1.025f <= maxS)
            c.warning({"ZONE " + zn16 + " may have too small a HEATING-CAPACITY.", "Check MAX-SUPPLY-T and REHEAT-DELTA-T."});
        if (c.zi(Z::kHwLoop) != 0) c.setE(zisw::kHwDesDtZ, ti - c.s(sysw::kZoneHwSupplyT));
    }
    afterHook(c, hook::kAfterDespiu);
}

// Carries air from a fixed 95 dry-bulb, 75 wet-bulb state through the evaporative stages. Mode 1,
// used by the preparation, stores supply temperatures, and any other mode stores capacities.
void EVAPDS(RunState& rs, int mode) {
    Ctx c = current(rs);
    if (!valid(c, c.sy)) return;
    const float p = c.bldgp, c1 = c.c1;
    const float w95 = WFDBWB(95.0f, 75.0f, p);
    float tdb = 95.0f, w = w95, twb = WBFS(95.0f, w95, p);
    const int evapType = c.si(S::kEvapType);
    const float flow = c.s(S::kSupplyFlow);
    float eff = 0.0f;
    // Type 1 has the indirect stage, 3 the direct stage and 2 both. The indirect stage runs first,
    // so with type 2 the direct stage starts from the already cooled air.
    if (evapType == 1 || evapType == 2) {
        float t2 = tdb, wb2 = twb, w2 = w;
        EVAPID(rs, flow, c.s(S::kIndirEff), flow, tdb, twb, w, eff, t2, wb2, w2);
        tdb = t2;
        twb = wb2;
        w = w2;
    }
    if (evapType == 2 || evapType == 3) {
        float t2 = tdb, wb2 = twb;
        EVAPDR(rs, flow, c.s(S::kDirectEff), flow, tdb, twb, eff, t2, wb2);
        tdb = t2;
        twb = wb2;
        // Direct evaporation adds water to the air, so the humidity ratio must be formed again
        // from the new temperatures before an enthalpy is taken from it.
        w = WFDBWB(tdb, twb, p);
    }
    if (mode == 1) {
        c.setS(S::kMinSupplyT, tdb);
        const float po = evapType == 0 ? c.s(S::kMinOa) : 1.0f;
        const float heat = po * c.dbtmin + (1.0f - po) * 80.0f;
        const float den = c1 * flow * c.s(S::kMinFlowRatio);
        // The heating capacity is negative, so subtracting it raises the temperature: a mix of 66
        // with -43200 over 1.08 times 1000 gives 106.
        if (evapType == 0) c.setS(S::kMaxSupplyT, heat - safeDiv(c.s(S::kHeatCap), den));
    } else {
        c.setS(sysw::kWr, WFDBWB(80.0f, 67.0f, p));
        const float v = dsnf::specificVolume(95.0f, w95, p);
        float cap = (dsnf::enthalpy(95.0f, w95) - dsnf::enthalpy(tdb, w)) * flow * 60.0f / v;
        if (evapType != 0) cap = 0.0f;
        c.setS(S::kCoolCap, cap);
        // Sensible capacity is the drop below the 95 degree start: leaving at 70 with a flow of
        // 1000 and c1 1.08 gives 27000.
        c.setS(S::kCoolSh, c1 * flow * (95.0f - tdb));
    }
}

// Picks the wheel's face velocity and regeneration temperature for the moisture load, then applies
// the heat exchanger mode, and from the resulting temperatures and flows forms the regeneration
// heat and the fan powers. Nothing is stored in the system record; the results are returned and
// listed.
DesiccantOut DESDSC(RunState& rs, const DesiccantIn& in) {
    Ctx c = current(rs);
    DesiccantOut o;
    {
        // Printed whatever the dump flag.
        listing(rs, "**************DESICCANT DESIGN VALUES *************");
        listing(rs, " SYSTEM= " + (valid(c, c.sy) ? c.sysName() : std::string()));
        c.values({{"PA", in.pa}, {"TPI", in.tpi}, {"MPI", in.mpi}, {"WBPI", in.wbpi}, {"IML", in.iml}, {"MCL", in.mcl},
                  {"HE", in.he}, {"FANE", in.fane}, {"MOTORE", in.motore}, {"HXE", in.hxe}, {"DELPHX", in.delphx},
                  {"EVEFFR", in.eveffr}, {"MODE", static_cast<float>(in.mode)}});
    }
    const float iml1 = in.iml;
    // Moisture brought in by the minimum outside air, measured from the allowed humidity. Dividing
    // by 7000 turns grains into pounds, so both humidity terms have the same unit.
    const float iml2 = 4.5f * in.supplyCfm * in.minOa * (in.wmax - in.mcl / 7000.0f);
    o.load = iml1 + iml2;
    bool found = false;
    // Tries face velocities from 800 down to 200 in steps of 20, and for each one regeneration
    // temperatures from 190 up to 300 in steps of 5. The first pair that suffices wins, which
    // favours a fast wheel and then cool regeneration. The break leaves just the inner loop, and
    // the flag ends the outer one.
    for (int j = 0; j <= 30 && !found; ++j) {
        o.pvel = 800.0f - 20.0f * j;
        for (int k = 0; k <= 22; ++k) {
            o.tri = 190.0f + 5.0f * k;
            o.mpo = -48.169f + 0.022f * o.pvel + 0.687f * in.tpi + 0.318f * in.mpi - 0.058f * o.tri;
            o.imr = (in.mpi - o.mpo) * 4.5f * in.pa / 7000.0f;
            // A wheel that removes 98 percent of the load is accepted. With no load to remove, the
            // ratio would have no meaning, so any removal that is not negative will do.
            if (o.load > 0.0f ? o.imr / o.load >= 0.98f : o.imr >= 0.0f) {
                found = true;
                break;
            }
        }
    }
    o.adequate = found;
    if (!found) {
        // The slowest velocity and hottest regeneration of the search stand as the result, so the
        // remaining calculation still runs after the warning.
        o.pvel = 200.0f;
        o.tri = 300.0f;
        o.mpo = -48.169f + 0.022f * o.pvel + 0.687f * in.tpi + 0.318f * in.mpi - 0.058f * o.tri;
        o.imr = (in.mpi - o.mpo) * 4.5f * in.pa / 7000.0f;
        c.warning({"SYSTEM " + (valid(c, c.sy) ? c.sysName() : std::string()) + " has inadequate desiccant capacity",
                   "to handle the latent load"});
    }
    const float denom = (o.tri - in.tpi) * o.pvel * 14.544f;
    o.tpo = 0.65f * 1.15f * (in.mpi - o.mpo) + 1.008f * in.tpi - 1.675f + (denom != 0.0f ? 1.0f / denom : 0.0f);
    const float tpu = 0.848f * o.tri - 3.967f + 0.028f * in.tpi;
    // The regeneration temperature is 190 or more, so the divisor is at least 70. The flow must be
    // formed before the exchanger lowers tpo below.
    o.vr = in.pa * (o.tpo - in.tpi) / (o.tri - 120.0f);
    float regenIn = in.tpi, regenFlow = o.vr, regenDrop = 0.0f, extraBhp = 0.0f;
    float delphx = in.delphx;
    const float extra = in.pa * delphx / (in.fane * 6356.0f);
    // In mode 1 the heat taken from the process air preheats the regeneration air by the same
    // amount. Mode 2 rejects it to outdoor air at the cost of extra fan power, and mode 3 first
    // cools that outdoor air by evaporation. Any other mode has no exchanger and so no pressure
    // drop from it.
    if (in.mode == 1) {
        const float s = in.hxe * (o.tpo - in.dbtmax);
        regenIn = in.dbtmax + s;
        o.tpo -= s;
        regenDrop = delphx;
        regenFlow = in.pa;
    } else if (in.mode == 2) {
        o.tpo -= in.hxe * (o.tpo - in.dbtmax);
        extraBhp = extra;
    } else if (in.mode == 3) {
        float eff = 0.0f, te = in.dbtmax, twb = in.wbpi;
        EVAPDR(rs, 1.0f, in.eveffr, 1.0f, in.dbtmax, in.wbpi, eff, te, twb);
        o.tpo -= in.hxe * (o.tpo - te);
        extraBhp = extra;
    } else {
        delphx = 0.0f;
    }
    const float rbtu = o.vr * 1.08f * (o.tri - regenIn) - in.pa * 1.08f * 0.0568182f * (o.tri - tpu);
    o.rrbtu = rbtu / in.he;
    auto viscosity = [](float t) { return (0.03967f + 6.53e-5f * t - 2.2425e-8f * t * t) * 22.727272f; };
    const float pavet = (o.tpo - in.tpi) * 0.5f;
    const float visP = viscosity(pavet);
    const float delpp = ((pavet + 460.0f) * 0.0018868f) * (o.pvel * 0.0022f) * visP + delphx;
    const float pbhp = in.pa * delpp / (in.fane * 6356.0f);
    o.pkw = pbhp * 0.746f / in.motore;
    const float parea = in.pa / o.pvel;
    const float rarea = parea * 96.0f * 0.004016064f;
    const float rvel = safeDiv(o.vr, rarea);
    const float ravet = (120.0f - o.tri) * 0.5f;
    const float abvis = 0.044f;
    const float visR = viscosity(ravet);
    // The exchanger's pressure drop counts here in mode 1 alone, where the regeneration fan moves
    // the whole process flow through it. Modes 2 and 3 bring it in as extra shaft power in the
    // next step.
    const float delpr = ((ravet + 460.0f) * 0.0018868f) * (rvel * 0.0022f) * visR + regenDrop;
    const float rbhp = regenFlow * delpr / (in.fane * 6356.0f) + extraBhp;
    o.rkw = rbhp * 0.746f / in.motore;
    o.dkw = 0.373f / in.motore;
    o.totkw = o.pkw + o.rkw + o.dkw;
    c.values({{" TPU", tpu}, {" RBTU", rbtu}, {" PAVET", pavet}, {" ABVIS", abvis}, {" VISCOS", visR}, {" DELPP", delpp},
              {" PBHP", pbhp}, {" PAREA", parea}, {" RAREA", rarea}, {" RVEL", rvel}, {" RAVET", ravet}, {" DELPR", delpr},
              {" RBHP", rbhp}, {" IMR", o.imr}, {" PVEL", o.pvel}, {" TPO", o.tpo}, {" MPO", o.mpo}, {" VR", o.vr},
              {" TRI", o.tri}, {" RRBTU", o.rrbtu}, {" PKW", o.pkw}, {" RKW", o.rkw}, {" DKW", o.dkw}, {" TOTKW", o.totkw},
              {" IML1", iml1}, {" IML2", iml2}});
    return o;
}

// Turns the full-load fan powers into powers at the design flow ratios. It needs the power words
// that systemAirFlows stores, so it must run after it.
void FANPWR_DESIGN(RunState& rs) {
    Ctx c = current(rs);
    if (!valid(c, c.sy)) return;
    struct Fan {
        int code, curve, ratio, power, result;
    };
    // The table holds word positions and not values, so the loop reads each fan's current control
    // code, curve and ratio from the system record.
    const Fan fans[] = {
        {S::kFanControl, S::kFanCurve, S::kSupplyFlowRatio, sysw::kSupplyKw, sysw::kSupplyPartKw},
        {S::kHFanControl, S::kHCurve, S::kSupplyFlowRatio, sysw::kHotKw, sysw::kHotPartKw},
        {S::kReturnControl, S::kReturnCurve, S::kReturnFlowRatio, sysw::kReturnKw, sysw::kReturnPartKw},
    };
    for (const Fan& f : fans) {
        const float power = c.s(f.power);
        // A fan without power is passed over and its part-load word keeps what it held.
        if (!(power > 0.0f)) continue;
        const int code = c.si(f.code);
        const float x = c.s(f.ratio);
        // Codes 1 to 4 use the built-in curves and 11 the assigned curve. Any other code leaves
        // the factor at 1, so the fan draws full power.
        float pl = 1.0f;
        if (code >= 1 && code <= 4) pl = dsnf::fanPartLoad(code, x);
        else if (code == 11) pl = curveOf(c, f.curve, x, 0.0f);
        c.setS(f.result, pl * power);
    }
}

void VNTDES(RunState& rs) {
    Ctx c = current(rs);
    if (!valid(c, c.sy)) return;
    // The site's wind values: a station at 32.8 ft over open terrain.
    const float stationCoef = 1.0f, anemometer = 32.8f, stationExp = 0.14f;
    const float windFactor = 1.0f, terrainCoef = 1.0f, terrainExp = 0.14f;
    const float sTerm = stationCoef * std::pow(anemometer / 32.8f, stationExp);
    for (int k = 1; k <= c.zones(); ++k) {
        c.atEntry(k);
        if (!valid(c, c.z)) continue;
        const float area = c.zr(Z::kArea), vol = c.zr(Z::kVolume);
        // Volume over area gives the zone height. A zone without area gets zero instead of a
        // division by zero.
        const float h = area > 0.0f ? vol / area : 0.0f;
        // The limit at zero matters because a negative height raised to a fractional power is not
        // a number. The clamp of the horizontal fraction protects 1 - hor in the same way.
        const float zt = std::max(0.0f, c.zr(Z::kZZone) + h);
        const float hor = clampf(c.zr(Z::kHorFrac), 0.0f, 1.0f);
        const float n = c.zr(Z::kNeutral);
        listing(rs, "FOR ZONE " + c.zoneName());
        c.values({{"AREA", area}, {"VOLUME", vol}, {"Z-ZONE", c.zr(Z::kZZone)}, {"HOR-VENT-FRAC", hor}, {"ZNEUTRAL-LEVEL", n}});
        // With no horizontal vents and a zone top at 32.8 ft the coefficient is 101.464. It
        // shrinks as the horizontal share grows and reaches zero when all vents are horizontal.
        const float ws = std::pow(1.0f - hor, 0.33333f) * 101.464f * windFactor * terrainCoef *
                         std::pow(zt / 32.8f, terrainExp) / sTerm;
        const float stack = dsnf::stackCoefficient(n, hor, h);
        const float ventArea = c.zr(Z::kFracVentArea) * area;
        c.setZ(zonew::kVentArea, ventArea);
        // The coefficients replace the height and neutral level they were formed from. A second
        // run would read them as inputs, so this must run once per set of zone data.
        c.setZ(Z::kZZone, ws);
        c.setZ(Z::kNeutral, stack);
        c.values({{"FRAC-VENT-AREA", c.zr(Z::kFracVentArea)}, {"VENT-AREA", ventArea}, {"WS-VENT-COEF", ws},
                  {"STACK-VENT-COEF", stack}});
    }
}

}  // namespace engine
