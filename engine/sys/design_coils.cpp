// Coil sizing of the design: the central air handler's preheat, heating and
// cooling coils with their checks, and the coils of zone units (FC, HP, PTAC,
// UVT, UHT) inside the zone loop.
#include <algorithm>
#include <cmath>

#include "design_internal.h"
#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/routines.h"

namespace engine::dsnimpl {

namespace {

using dsnf::coolFactor;
using dsnf::enthalpy;
using dsnf::heatFactor;
using dsnf::specificVolume;

// Looks up the curve number stored in the system word and evaluates it at x and y. A word that
// holds no usable number, zero, negative or beyond the array, gives 1.0, so callers can multiply
// or divide by the result and leave the value unchanged.
float curveAt(Ctx& c, int word, float x, float y) {
    const std::int32_t cv = c.si(word);
    if (cv <= 0 || cv > c.aa.capacity()) return 1.0f;
    return CURVE(c.rs, static_cast<std::int32_t>(c.sy), cv, x, y);
}

// Compares entering water with leaving air: at 180F water and 100F air the margin is 80F, while
// 105F water for the same air falls short of 110F. The message goes through error(), which also
// sets the design error flag; sizing continues either way.
void hotWaterCheck(Ctx& c, const std::string& who, float loop, float lat) {
    if (loop < lat + 10.0f)
        c.error({"In " + who + ", heating coil leaving", "temperature must be at least 10F lower than entering",
                 "water temp.  EWT = " + fortio::editF(loop, 5, 1) + " LAT = " + fortio::editF(lat, 5, 1)});
}

// The margin runs the other way from the hot water check: air leaving at 55F over 44F water has
// 11F and passes, over 50F water it has 5F and is reported.
void chilledWaterCheck(Ctx& c, const std::string& who, float leaving, float loop) {
    if (leaving - loop < 6.0f)
        c.error({"In " + who + ", cooling coil leaving temperature must", "be at least 6F higher than entering water temp."});
}

// Heat-pump capacity consistency; cool and heat are updated in place.
// Returns true when both were given and a warning was raised.
void capacityConsistency(Ctx& c, float& cool, float& heat, float& sh, bool coolGiven, bool heatGiven, bool hpZone,
                         const std::string& where, bool zone) {
    // Heating capacities are negative and cooling capacities positive throughout, so each
    // conversion between them below carries a minus sign beside this ratio. A ratio that is zero
    // or negative counts as unset and becomes 1.
    const float ref = c.s(S::kHpRefRatio) > 0.0f ? c.s(S::kHpRefRatio) : 1.0f;  // reference cooling / heating
    // Two capacities that were both entered are left as they are, even when they disagree; the
    // mismatch is reported and nothing is rescaled.
    if (coolGiven && heatGiven) {
        if (dsnf::hpInconsistent(dsnf::hpRatio(cool, heat, ref))) {
            if (zone)
                c.warning({"HEATING-CAPACITY of " + fortio::editF(heat, 11, 0) + " is inconsistent with a ",
                           "COOLING-CAPACITY of " + fortio::editF(cool, 11, 0) + "in ZONE " + where});
            else
                c.warning({"A HEATING-CAPACITY of " + fortio::editF(heat, 11, 0) + " is inconsistent with a",
                           "COOLING-CAPACITY of " + fortio::editF(cool, 11, 0) + " in SYSTEM " + where});
        }
        return;
    }
    // Keeps the sensible share of the old cooling capacity while replacing the total. The share
    // must be taken before cool is overwritten. With ref 1, heat -40000, cool 30000 and sh 24000,
    // the share is about 0.8, so cool becomes 40000 and sh about 32000. The added 1 keeps the
    // division defined when cool is 0, and 0.8 stands in when no positive share comes out.
    auto coolFromHeat = [&]() {
        float frac = sh / (1.0f + cool);
        if (!(frac > 0.0f)) frac = 0.8f;
        cool = -ref * heat;
        sh = std::min(cool, frac * cool);
    };
    // A single entered capacity rules and the other follows from it. When neither was entered, a
    // type 15 unit takes the larger of the two sized loads: heat -50000 against cool 40000 at ref
    // 1 raises cool to 50000. The remaining cases derive heating from cooling.
    if (coolGiven) {
        heat = -cool / ref;
    } else if (heatGiven) {
        coolFromHeat();
    } else if (hpZone && std::fabs(heat * ref) >= cool) {
        coolFromHeat();
    } else {
        heat = -cool / ref;
    }
}

}  // namespace

// Works in the order preheat, heating, cooling, because tmin, the air entering the heating coil,
// is raised along the way and stored at the end of the heating part. Sized capacities go back into
// the same system words that hold the input, so a later read can't tell a sized value from an
// entered one. The zone loops leave the cursor of c on the last zone entry.
void centralCoils(Ctx& c) {
    const int t = c.type;
    const float c1 = c.c1, p = c.bldgp;
    const float supply = c.s(S::kSupplyFlow);
    const float minS = c.s(S::kMinSupplyT), maxS = c.s(S::kMaxSupplyT);
    const float fanHeat = supplyFanHeat(c);
    float tmin = c.s(sysw::kTmin);
    const float tmax = c.s(sysw::kTmax);
    const float cfmh = c.s(sysw::kCfmh), cfms = c.s(sysw::kCfms);
    const float ductDt = c.s(sysw::kDuctDt), hotDuctDt = c.s(sysw::kHotDuctDt);
    // Preheat.
    const bool preheat = c.si(S::kPreheatSource) != 0;
    float preT = c.s(S::kPreheatT), preCap = c.s(S::kPreheatCap);
    if (preheat) {
        // Without supply flow the coil has no duty, and leaving here also keeps the division by c1
        // * supply below from meeting a zero.
        if (supply <= 0.0f) {
            preCap = 0.0f;
            preT = 0.0f;
        } else if (preCap == 0.0f) {
            // Heating is negative, so the load is the rise from tmin to preT with its sign kept.
            // With c1 at 1.08, 1000 of flow, tmin 20 and preT 50 it is -32400. Air already warmer
            // than preT gives 0.
            preCap = c1 * supply * std::min(0.0f, tmin - preT);
        } else if (tmin - preCap / (c1 * supply) < preT - 1.0f) {
            // Subtracting the negative capacity raises the air temperature. In the same example an
            // entered -21600 lifts the air by 20F to 40F, more than the allowed 1F below 50F, so
            // this warning appears.
            c.warning({"In " + c.sysName() + " specified PREHEAT-CAPACITY may", "not be sufficient to maintain PREHEAT-T"});
        }
        if (c.si(S::kPhwLoop) != 0) {
            const float loop = c.s(sysw::kPhwSupplyT);
            // Uses tmin as it stands before preheat; further down it is raised to preT, which
            // would give the wrong entering air for this coil.
            c.setS(sysw::kPhwDesDt, tmin - loop);
            hotWaterCheck(c, c.sysName(), loop, preT);
        }
    } else {
        // Marks the temperature as absent. The zero capacity set with it matters too, since the
        // heating setpoint below uses preT just when preCap is not 0.
        preT = dsn::kUndefined;
        preCap = 0.0f;
    }
    c.setS(S::kPreheatT, preT);
    c.setS(S::kPreheatCap, preCap);
    // Heating coil.
    const bool heatSrc = c.si(S::kHeatSource) != 0;
    // Must be taken before the sized capacity is stored in the same word, because the heat-pump
    // temperature and the final consistency step still need to know whether the user entered it.
    const bool heatGiven = c.s(S::kHeatCap) != 0.0f;
    c.setS(sysw::kHeatCapGiven, heatGiven ? 1.0f : 0.0f);
    float th = c.s(S::kHeatSetT);
    // A setpoint of 0 means not entered. Types 11 and 16 get their own default first, so that an
    // entered capacity doesn't leave them at 0.
    if (th == 0.0f && t == 11) th = minS;
    if (th == 0.0f && t == 16) th = c.s(sysw::kWeightedHeatT);
    if (heatSrc && (!heatGiven || th == 0.0f)) {
        // When the capacity is to be sized, these types take the maximum supply temperature even
        // if HEAT-SET-T was entered. Other types keep a positive setpoint and fall through to the
        // next line just when they have none.
        if (oneOf(t, {25, 26, 3, 4, 20, 17, 16, 27, 2, 19, 28})) th = maxS;
        if (!(th > 0.0f)) th = preCap != 0.0f ? preT + fanHeat : tmin;
    }
    // The coil target excludes what the hot duct adds on the way; the supply check below adds the
    // same hotDuctDt back.
    if (c.dualDuct) th -= hotDuctDt;
    // Here qht is a temperature, not a load. It serves as a lower bound for tmin on dual-duct,
    // single-fan systems with outside-air control, and later as the supply temperature for zone
    // reheat.
    float qht = std::min(minS - ductDt - fanHeat, c.dbtmin);
    if (c.dualDuct && !c.dualFan && c.si(S::kOaControl) != 0) tmin = std::max(tmin, qht);
    // The heating coil sees air that has already been through the preheat coil, so its load must
    // start from preT when that is the higher value.
    if (preheat) tmin = std::max(tmin, preT);
    // In a draw-through unit the fan warms the air after the coil, so the coil may leave it that
    // much cooler and still meet the setpoint.
    if (drawThrough(c)) th -= fanHeat;
    if (heatSrc) {
        const float calc = fanHeat + th + hotDuctDt;
        const float target = (c.s(sysw::kReheat) == 1.0f && t != 16) ? minS : maxS;
        // Five percent of slack is allowed: against a target of 100F, a calculated 95F gives 99.75
        // and warns, while 96F gives 100.8 and passes.
        if (calc * 1.05f < target)
            c.warning({"PREHEAT/HEATING-CAPACITY in SYSTEM " + c.sysName(),
                       "is too low to provide the requested supply temperature for",
                       "the calculated mixed air temperature using total ZONE loads",
                       "(on LS-A/B) and SYSTEM design parameters, plus outside air",
                       "conditions (on LS-C), and specified capacities & air flows.",
                       "Requested temperature is " + fortio::editF(target, 6, 2) + " calculated is " + fortio::editF(calc, 6, 2),
                       "Check HEATING-CAPACITY, HEAT-SET-T, PRE-HEAT-T, MAX-SUPPLY-T,",
                       "DESIGN-HEAT-T, and ZONE loads for consistency."});
    }
    const float hcons1 = heatFactor(tmin, p);
    // Follows the negative heating convention and is held at 0 when the setpoint lies below the
    // entering air, so the coil can't turn into a cooling load.
    const float qh = std::min(0.0f, hcons1 * cfmh * (tmin - th));
    float qhm1 = 1.0f;
    const bool hp = heatPumpSource(c);
    if (hp) {
        // The capacity curve is read no lower than HP-LOW-T-LIMIT, even if the design day is
        // colder.
        qhm1 = curveAt(c, S::kHeatCapFt, std::max(c.dbtmin, c.s(S::kHpLowT)), 0.0f);
        // The defrost curve gives a lost fraction, which is why its presence is tested first:
        // curveAt returns 1 for a missing curve, and 1 - 1 would wipe out the whole capacity.
        if (c.dbtmin <= c.s(S::kHpDefrostT) && c.si(S::kHpDefrostFt) > 0)
            qhm1 *= 1.0f - curveAt(c, S::kHpDefrostFt, c.dbtmin, 0.0f);
    }
    // Turns the load at design conditions into a rated capacity: -60000 at a multiplier of 0.75
    // needs -80000. A multiplier of 0 leaves the load itself.
    if (!heatGiven) c.setS(S::kHeatCap, qhm1 != 0.0f ? qh / qhm1 : qh);
    // Backup heat that was not entered is sized for the whole design load, without credit for the
    // heat pump.
    if ((hp || t == 9) && c.s(sysw::kSupplementary) == 0.0f) c.setS(sysw::kSupplementary, qh);
    c.setS(sysw::kHeatCoilT, th);
    if (hp && heatGiven) {
        // Works back from an entered capacity to the supply temperature it reaches. With tmin 50,
        // fan heat 2, multiplier 0.75, capacity -43200 and a flow of 1000 at 1.08, the rise is 30
        // and qht is 82. The lower bound of 1 on the divisor covers a system without heating flow.
        qht = fanHeat + tmin - qhm1 * c.s(S::kHeatCap) / std::max(1.0f, cfmh * c1);
        if (c.dbtmin <= c.s(S::kHpSuppT)) qht -= c.s(sysw::kSupplementary) / std::max(1.0f, cfmh * c1);
        qht += hotDuctDt;
    }
    // Reheat of the zones at the new supply temperature.
    if (c.s(sysw::kReheat) == 1.0f) {
        // Rewrites the heating extraction of conditioned zones that have a reheat rise, using the
        // qht found above. Entries whose zone pointer falls outside the work array are passed over
        // before any zone word is read.
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
            const float rdt = c.zr(Z::kReheatDt);
            if (!(rdt > 0.0f)) continue;
            const float zs = std::min(qht + rdt, maxS);
            if (c.zi(Z::kHwLoop) != 0) c.setE(zisw::kHwDesDtZ, zs - c.s(sysw::kZoneHwSupplyT));
            const float bb = dsn::undefined(c.zr(Z::kBaseboard)) ? 0.0f : c.zr(Z::kBaseboard);
            // The result is negative when heat is supplied: factor 1.08, flow 500, room 70F and
            // supply 90F give -10800. Baseboard output is added on top, and its undefined marker
            // must first become 0 or it would spoil the sum.
            c.setE(zisw::kErMinD, hcons1 * c.e(zisw::kCfmaxh) * (c.zr(Z::kHeatT) - zs) + bb);
        }
    }
    if (c.si(S::kHwLoop) != 0) {
        const float loop = c.s(sysw::kHwSupplyT);
        c.setS(sysw::kHwDesDt, tmin - loop);
        hotWaterCheck(c, c.sysName(), loop, th);
    }
    // For heat source 9 the supplementary word collects the parts whose source code is 5, unless
    // sysw::kSuppFlagged is set. Zone capacities are read from the zone entries, so those must
    // already be sized, and zone values are scaled by the multiplier.
    if (c.si(S::kHeatSource) == 9 && c.s(sysw::kSuppFlagged) == 0.0f) {
        float aux = c.s(sysw::kSupplementary);
        if (c.si(S::kPreheatSource) == 5) aux += c.s(S::kPreheatCap);
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity()) continue;
            if (c.si(S::kZoneHeatSource) == 5) aux += c.e(zisw::kHeatCapZ) * c.mult();
            if (c.si(S::kBaseboardSource) == 5 && !dsn::undefined(c.zr(Z::kBaseboard))) aux += c.zr(Z::kBaseboard) * c.mult();
        }
        c.setS(sysw::kSupplementary, aux);
    }
    c.setS(sysw::kTmin, tmin);
    if (c.dump) {
        listing(c.rs, "0MAIN AIR-HANDLER HEATING CALCULATIONS");
        c.values({{"TMIN", tmin}, {"TH", th}, {"QHT", qht}, {"CONS1", hcons1}, {"QH", qh}, {"QHM1", qhm1},
                  {"HEAT-CAP", c.s(S::kHeatCap)}, {"PREHT-CAP", preCap}, {"PREHT-T", preT}, {"REHEAT-T", c.s(S::kReheatDt)},
                  {"HWDESDTS", c.s(sysw::kHwDesDt)}, {"PHWDESDTS", c.s(sysw::kPhwDesDt)}, {"DUCT-DT", ductDt},
                  {"DUCTUA", c.s(S::kDuctUa)}, {"HOTDUCTDT", hotDuctDt}, {"HOTDUCTUA", c.s(S::kHotDuctUa)}});
    }
    // Cooling coil.
    const bool coolGiven = c.s(S::kCoolCap) != 0.0f;
    // Stored before sizing overwrites COOLING-CAPACITY, since afterwards a nonzero word no longer
    // shows that the user entered it.
    c.setS(sysw::kCoolCapGiven, coolGiven ? 1.0f : 0.0f);
    if (t == 26) {
        EVAPDS(c.rs, 2);
    } else if (t == 25) {
        // Rating of the evaporative section: 95 F / 75 F outdoors, 80 F /
        // 67 F indoors, at 29.92 inHg.
        const float pr = 29.92f;
        // The two curves supply the state of the air at the rating point. The humidity curve is
        // fitted in logarithmic form, so its value goes through exp and a scale of 0.0001.
        const float tdb = curveAt(c, kw::sys("PTGSD-ENT-CAP-FT"), 67.0f, 75.0f);
        const float w = std::exp(curveAt(c, kw::sys("PTGSD-ENT-EIR-FT"), 67.0f, 75.0f)) * 0.0001f;
        float eff = 0.0f, tout = tdb, twb = WBFS(tdb, w, pr);
        EVAPDR(c.rs, supply, c.s(S::kDirectEff), supply, tdb, twb, eff, tout, twb);
        const float wout = WFDBWB(tout, twb, pr);
        const float w80 = WFDBWB(80.0f, 67.0f, pr), w95 = WFDBWB(95.0f, 75.0f, pr);
        // Flow times 60 over specific volume is mass per hour, and multiplied by the enthalpy drop
        // from the 80F / 67F room air it gives total capacity. The sensible part on the next line
        // uses the dry-bulb drop from the same 80F.
        c.setS(S::kCoolCap, supply * 60.0f * (enthalpy(80.0f, w80) - enthalpy(tout, wout)) / specificVolume(95.0f, w95, pr));
        c.setS(S::kCoolSh, c1 * supply * (80.0f - tout));
    } else if (t != 16) {
        dsnf::CoolIn in;
        in.tmax = tmax;
        in.tc = c.s(sysw::kCoilLeavingT);
        in.cbf = c.s(S::kCoilBf);
        in.po = c.s(sysw::kPo);
        in.wmax = c.wmax;
        in.p = p;
        in.cfms = cfms;
        const float base = std::max(c.s(sysw::kRcfm), c.s(sysw::kVolume));
        // Converts the latent load into a humidity rise of the return air: 48400 at c2 4840 and a
        // flow of 1000 gives 0.01. Without any flow both this and the infiltration fraction are 0.
        in.dw = base > 0.0f ? c.s(sysw::kLatent) / (c.c2 * base) : 0.0f;
        in.f = base > 0.0f ? c.s(sysw::kInfiltration) / base : 0.0f;
        const dsnf::CoolOut o = dsnf::coolingCoil(in);
        c.setS(sysw::kWr, o.wr);
        const float maxHum = c.s(S::kMaxHumidity);
        // An unset humidity limit is treated as saturation. The warning below also needs a real
        // limit, neither 0 nor 100.
        const float wrmax = WFUNC(c.s(sysw::kTrmax), maxHum > 0.0f ? maxHum : 100.0f, p);
        const float wrmin = WFUNC(c.s(sysw::kTrmax), std::max(0.0f, c.s(kw::sys("MIN-HUMIDITY"))), p);
        if (wrmax < o.wr && maxHum > 0.0f && maxHum != 100.0f && t != 17)
            c.warning({"In " + c.sysName() + ", the return humidity for a coil exit T of " + fortio::editF(in.tc, 5, 1) +
                           " is " + fortio::editF(o.wr, 6, 4),
                       "Your setpoint is " + fortio::editF(wrmax, 6, 4) + ", which may not be held."});
        const float limit = c.s(S::kPrecoolMinT);
        // Keeps the wet-bulb input of the curves from dropping more than 10F below the
        // outdoor-coil limit.
        const float ewb = std::max(WBFS(tmax, o.wm, p), limit - 10.0f);
        float edb = tmax;
        // For these types the second curve input is the precooled air temperature, or the
        // design-day maximum when there is none, and not the mixed air entering the coil.
        if (oneOf(t, {17, 19, 20, 21, 22, 27, 28})) {
            edb = c.s(sysw::kPrecoolT) > 0.0f ? c.s(sysw::kPrecoolT) : c.dbtmax;
            edb = std::max(edb, limit);
        }
        if (c.si(S::kCondenser) == 2) {
            if (c.si(S::kCwLoop) != 0) {
                // A water-cooled condenser replaces the air temperature by that of the loop plus
                // 5F, so 85F water is rated as 90F. With no loop attached, 85F is assumed so that
                // the remaining sizing can still run after the error.
                edb = std::max(limit, c.s(sysw::kCwDesignT)) + 5.0f;
            } else {
                edb = 85.0f;
                c.error({"System " + c.sysName() + "has a water-cooled condenser,", "but no condenser loop is attached."});
            }
        }
        const float qcm1 = std::max(0.0f, curveAt(c, S::kCoolCapFt, ewb, edb));
        const float qcm2 = std::max(0.0f, curveAt(c, S::kCoolShFt, ewb, edb));
        float qcm3 = 0.0f;
        float cap = c.s(S::kCoolCap), sh = c.s(S::kCoolSh);
        if (!coolGiven) {
            // Divides the design load by the curve multiplier to reach rating conditions: 90000 at
            // 0.9 needs 100000. The sensible part can't exceed the total, and a zero multiplier
            // gives 0.
            cap = safeDiv(o.qc, qcm1);
            sh = std::min(cap, safeDiv(std::max(0.0f, o.qcs - qcm3), qcm2));
        } else {
            if (sh == 0.0f) sh = cap;
            const float r = safeDiv(o.qc, qcm1);
            if (r > 0.0f) qcm3 *= cap / r;
            // Carries the load's sensible share over to the entered size. If 100000 total and
            // 80000 sensible would be needed, the share is 0.8, and an entered 120000 gets 96000.
            // This replaces an entered sensible capacity whenever the load and the multiplier are
            // positive.
            if (r > 0.0f && qcm2 > 0.0f) sh = (std::min(r, std::max(0.0f, o.qcs - qcm3) / qcm2) / r) * cap;
        }
        c.setS(S::kCoolCap, cap);
        c.setS(S::kCoolSh, sh);
        c.setS(sysw::kCoolSh, sh);
        if (c.si(S::kChwLoop) != 0) {
            const float loop = c.s(sysw::kChwSupplyT);
            chilledWaterCheck(c, c.sysName(), in.tc, loop);
            const float cf = curveAt(c, S::kChwCapFt, 60.0f, loop);
            c.setS(sysw::kChwCap, safeDiv(cap, cf));
        }
        // Brings the rated sizes back to design conditions. Sensible output is limited by the
        // total output there.
        const float qcsf = std::min(qcm1 * cap, std::max(0.0f, qcm2 * sh + qcm3));
        // The supply temperature the coil can really reach, with fan heat added when the fan sits
        // after the coil. It is then raised to at least minS, since the controls hold that
        // temperature even if the coil could go lower.
        float qct = tmax - qcsf / std::max(1.0f, o.cons1 * cfms) + (drawThrough(c) ? fanHeat : 0.0f);
        if (qct + ductDt > minS + 0.01f)
            c.warning({"SYSTEM " + c.sysName() + " may have inadequate cooling capability",
                       "Check COOLING-CAPACITY and MIN-SUPPLY-T for consistency"});
        qct = std::max(qct + ductDt, minS);
        c.setS(sysw::kQcsf, qcsf);
        c.setS(sysw::kQct, qct);
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
            if (t == 23 && c.zi(Z::kTerminal) == 3) continue;  // series boxes keep their mixed-air rate
            if (t == 16) continue;
            // Gives the zone's largest heat extraction at the supply temperature just found: 75F
            // room, 55F supply, factor 1.08 and 1000 of flow make 21600. A supply warmer than the
            // room gives 0.
            c.setE(zisw::kErMaxD, std::max(0.0f, (c.zr(Z::kCoolT) - qct) * o.cons1 * c.e(zisw::kCfmax)));
        }
        if (c.dump) {
            listing(c.rs, "0MAIN AIR-HANDLER COOLING CALCULATIONS");
            c.values({{"WRMAX", wrmax}, {"WRMIN", wrmin}, {"CONS1", o.cons1}, {"QCM1", qcm1}, {"QCM2", qcm2}, {"QCM3", qcm3},
                      {"EDB", edb}, {"EWB", ewb}, {"TSURF", o.tsurf}, {"WSURF", o.wsurf}, {"F", in.f}, {"DW", in.dw},
                      {"WR", o.wr}, {"WM", o.wm}, {"WC", o.wc}, {"QC", o.qc}, {"QCS", o.qcs}, {"TC", in.tc},
                      {"COOL-CAP", cap}, {"COOL-SH", sh}, {"QCSF", qcsf}, {"QCT", qct}, {"CHWCAP6544S", c.s(sysw::kChwCap)}});
        }
    }
    // Heat-pump capacity consistency.
    if (hp || t == 9 || t == 15) {
        float cool = c.s(S::kCoolCap), heat = c.s(S::kHeatCap), sh = c.s(S::kCoolSh);
        // The two flags date from before sizing, which is what lets this step adjust a sized
        // capacity to match an entered one.
        capacityConsistency(c, cool, heat, sh, coolGiven, heatGiven, t == 15, c.sysName(), false);
        c.setS(S::kCoolCap, cool);
        c.setS(S::kHeatCap, heat);
        c.setS(S::kCoolSh, sh);
    }
}

// Sizes the unit of the zone entry c currently points to, so atEntry must have run. Zone input
// takes precedence over the system's. The two lambdas share cfmax by reference: a flow revised by
// the first is the one the second uses, which makes their order matter.
void zoneUnitCoils(Ctx& c, float /*dTc*/, bool coolGoverned, bool heatGoverned) {
    const int t = c.type;
    const float c1 = c.c1, p = c.bldgp;
    const float minS = c.s(S::kMinSupplyT), maxS = c.s(S::kMaxSupplyT);
    const float fanHeat = supplyFanHeat(c);
    const float dct = c.zr(Z::kCoolT), dht = c.zr(Z::kHeatT);
    float cfmax = c.e(zisw::kCfmax);
    // The outside-air fraction is fixed from the flow on entry, such as 100 of 500 for 0.2, and
    // stays the same when cfmax is revised later.
    const float po = cfmax > 0.0f && c.e(zisw::kOaMin) > 0.0f ? c.e(zisw::kOaMin) / cfmax : c.s(S::kMinOa);
    // Held below 1 because the coil surface temperature divides by 1 - cbf.
    const float cbf = std::min(c.s(S::kCoilBf), 0.99f);
    const bool hp = heatPumpSource(c);
    const bool assigned = c.zr(Z::kAssigned) > 0.0f;
    const bool coolGiven = (c.zr(Z::kCoolCap) > 0.0f ? c.zr(Z::kCoolCap) : c.s(S::kCoolCap)) != 0.0f;
    // Tests for nonzero where cooling tests for positive, since entered heating capacities are
    // negative.
    const bool heatGiven = (c.zr(Z::kHeatCap) != 0.0f ? c.zr(Z::kHeatCap) : c.s(S::kHeatCap)) != 0.0f;
    auto heating = [&]() {
        const float trz = c.design(zonew::kQpPeakH) / (c1 * std::max(cfmax, 1.0f)) + dht;
        // Mixes outdoor and return air by fraction: 0.2 of 10F and 0.8 of 70F give 58F before fan
        // heat.
        const float tmz = po * c.dbtmin + (1.0f - po) * trz + fanHeat;
        const float cons1 = heatFactor(tmz, p);
        const float thz = maxS;
        const float qh = std::min(0.0f, cons1 * cfmax * (tmz - thz));
        float qhm1 = 1.0f;
        if (hp || t == 9) {
            qhm1 = curveAt(c, S::kHeatCapFt, std::max(c.dbtmin, c.s(S::kHpLowT)), 0.0f);
            // Taking the minimum of negative loads keeps the largest one, so as the zones are
            // sized in turn the system word ends with the greatest backup need.
            if (c.s(sysw::kSuppFlagged) == 0.0f) c.setS(sysw::kSupplementary, std::min(c.s(sysw::kSupplementary), qh));
        }
        // Type 15 reads its heating curve at the loop water temperature, not outdoors, and this
        // replaces any multiplier set above.
        if (t == 15) qhm1 = curveAt(c, S::kHeatCapFt, c.s(sysw::kZoneHwSupplyT), 0.0f);
        float heatCap = c.zr(Z::kHeatCap) != 0.0f ? c.zr(Z::kHeatCap) : c.s(S::kHeatCap);
        const float rated = c.zr(Z::kRatedFlow) > 0.0f ? c.zr(Z::kRatedFlow) : c.s(S::kRatedFlow);
        c.setE(zisw::kRatedFlow, rated);
        c.setE(zisw::kPlrCfm, safeDiv(cfmax, rated));
        if (heatCap == 0.0f) {
            heatCap = qhm1 != 0.0f ? qh / qhm1 : qh;
            if (!heatGoverned) c.setE(zisw::kErMinD, (dht - maxS) * cons1 * cfmax);
        } else if (!assigned && (t == 6 || t == 7 || !(c.e(zisw::kErMaxD) > 0.0f))) {
            // The flow that carries the given capacity from the entering air
            // up to the highest supply temperature; entering air already at
            // or above it (a zone that needs no heat at design, or no
            // MAX-SUPPLY-T) gives no such flow, and a negative one would be
            // no flow at all: the sized flow stays.
            const float d = (std::max(tmz, dht) - maxS) * cons1;
            if (d < 0.0f) {
                // Both values are negative, so the flow is positive: -16200 over (70 - 100) * 1.08
                // is 500. The stored flow and the captured cfmax must change together.
                cfmax = heatCap / d;
                c.setE(zisw::kCfmax, cfmax);
            }
        }
        float th = tmz - safeDiv(heatCap, cons1 * cfmax);
        if (hp) {
            // Below the low limit the heat pump contributes nothing, leaving the mixed air
            // temperature; backup heat may then still raise it on the next line.
            if (c.dbtmin < c.s(S::kHpLowT)) th = tmz;
            if (c.dbtmin <= c.s(S::kHpSuppT)) th -= safeDiv(c.s(sysw::kSupplementary), cons1 * cfmax);
        }
        th = std::max(th, maxS);
        c.setE(zisw::kErMinD, std::min(0.0f, cons1 * cfmax * (dht - th)));
        c.setE(zisw::kHeatCapZ, heatCap);
        if (c.zi(Z::kHwLoop) != 0 && t != 15) {
            const float loop = c.s(sysw::kZoneHwSupplyT);
            c.setE(zisw::kHwDesDtZ, tmz - loop);
            hotWaterCheck(c, c.zoneName(), loop, thz);
        }
        if (c.dump) {
            listing(c.rs, "ZONE UNIT HEATING CALCULATION");
            c.values({{"D-H-T", dht}, {"QPPEAKH", c.design(zonew::kQpPeakH)}, {"CFMAX", cfmax}, {"PO", po}, {"CONS1", cons1},
                      {"QHM1", qhm1}, {"TRZ", trz}, {"TMZ", tmz}, {"THZ", thz}, {"QH", qh}, {"HEATCAPZ", heatCap},
                      {"ERMIND", c.e(zisw::kErMinD)}, {"HWDESDTZ", c.e(zisw::kHwDesDtZ)}});
        }
    };
    auto cooling = [&]() {
        const float trz = c.design(zonew::kQpPeakC) / (c1 * std::max(cfmax, 1.0f)) + dct;
        const float tmz = std::max(minS, po * c.dbtmax + (1.0f - po) * trz + fanHeat);
        const float tcz = minS;
        // Inverts the bypass mix, where the fraction cbf passes untouched and the rest leaves at
        // surface temperature. With 55F leaving, 80F entering and cbf 0.1 the surface is about
        // 52.2F.
        const float tsurf = (tcz - cbf * tmz) / (1.0f - cbf);
        const float wsurf = WFUNC(tsurf, 100.0f, p);
        // One air change per hour, the volume over 60, is the least flow over which latent load
        // and infiltration are spread, so a very small supply flow can't inflate the humidity
        // terms.
        const float v = std::max(cfmax, c.zr(Z::kVolume) / 60.0f);
        const float retr = c.e(zisw::kRetr);
        const float dw = v > 0.0f ? retr * c.design(zonew::kQlPeakC) / (c.c2 * v) : 0.0f;
        const float f = v > 0.0f ? retr * c.design(zonew::kCfmiPeakC) / v : 0.0f;
        // First assumes a dry coil, which removes no moisture, so the leaving humidity equals the
        // mixed one. With neither infiltration nor outside air the balance has no divisor, and the
        // outdoor humidity plus the rise is used.
        float wm = f + po > 0.0f ? (c.wmax * (f + po) + (1.0f - po) * dw) / (f + po) : c.wmax + dw;
        float wc = wm;
        float wr = (wc + dw + f * c.wmax) / (1.0f + f);
        if (wm >= wsurf) {
            // Mixed air at least as humid as the saturated surface means condensation. Return,
            // mixed and leaving humidity then depend on one another, so the return value is solved
            // directly and the other two follow from it. The small floor guards the divisor.
            wr = (cbf * po * c.wmax + (1.0f - cbf) * wsurf + dw + f * c.wmax) / std::max(0.000001f, 1.0f + f - cbf * (1.0f - po));
            wm = (1.0f - po) * wr + po * c.wmax;
            wc = cbf * wm + (1.0f - cbf) * wsurf;
        }
        const float qcz = std::max(0.0f, (enthalpy(tmz, wm) - enthalpy(tcz, wc)) * cfmax * 60.0f / specificVolume(tmz, wm, p));
        const float cons1 = coolFactor(tmz, wm, p);
        const float qcsz = std::max(0.0f, cons1 * cfmax * (tmz - tcz));
        const float limit = c.s(S::kPrecoolMinT);
        const float ewb = std::max(WBFS(tmz, wm, p), limit - 10.0f);
        float edb = tmz;
        if (t == 15) edb = c.s(sysw::kZoneHwSupplyT);
        if (t == 22) edb = limit > 0.0f ? std::min(c.dbtmax, limit) : c.dbtmax;
        // Placed last so that a precooled air temperature overrides the choices made by type.
        if (c.s(sysw::kPrecoolT) > 0.0f) edb = c.s(sysw::kPrecoolT);
        const float qcm1 = std::max(0.0f, curveAt(c, S::kCoolCapFt, ewb, edb));
        const float qcm2 = std::max(0.0f, curveAt(c, S::kCoolShFt, ewb, edb));
        // Adds a sensible correction for entering air away from 80F on the part that touches the
        // coil. Air at 75F counts as -5F, and the difference is limited to 20F either way.
        float qcm3 = (t == 15 || t == 22) ? cons1 * cfmax * (1.0f - cbf) * clampf(tmz - 80.0f, -20.0f, 20.0f) : 0.0f;
        float cap = c.zr(Z::kCoolCap) > 0.0f ? c.zr(Z::kCoolCap) : c.s(S::kCoolCap);
        // Must be read before sh is sized or filled from cap, since the flow revision below
        // depends on whether the user entered a sensible capacity.
        const bool shGiven = (c.zr(Z::kCoolSh) > 0.0f ? c.zr(Z::kCoolSh) : c.s(S::kCoolSh)) > 0.0f;
        float sh = c.zr(Z::kCoolSh) > 0.0f ? c.zr(Z::kCoolSh) : c.s(S::kCoolSh);
        if (cap == 0.0f) {
            cap = safeDiv(qcz, qcm1);
            sh = std::max(0.0f, std::min(cap, safeDiv(std::max(0.0f, qcsz - qcm3), qcm2)));
            if (!coolGoverned) c.setE(zisw::kErMaxD, (dct - minS) * cons1 * cfmax);
        } else {
            if (!(sh > 0.0f)) sh = cap;
            const float r = safeDiv(qcz, qcm1);
            if (r > 0.0f) qcm3 = qcm3 * cap / r;
            if (r > 0.0f && qcm2 > 0.0f) sh = (std::min(r, std::max(0.0f, qcsz - qcm3) / qcm2) / r) * cap;
        }
        const float qcsf = std::min(qcm1 * cap, std::max(0.0f, qcm2 * sh + qcm3));
        if (!assigned && shGiven) {
            const float d = (std::max(tmz, dct) - tcz) * cons1;
            if (d > 0.0f) {
                // Fits the flow to the entered sensible capacity unless the zone's flow is
                // assigned: 13500 over a 25F drop at 1.08 gives 500.
                cfmax = qcsf / d;
                c.setE(zisw::kCfmax, cfmax);
            }
        }
        // The leaving temperature follows from the revised flow and may go below minS by the fan
        // heat at most.
        const float ta = std::max(tmz - safeDiv(qcsf, cons1 * cfmax), minS - fanHeat);
        c.setE(zisw::kErMaxD, std::max(0.0f, cons1 * cfmax * (dct - ta)));
        c.setE(zisw::kCoolCapZ, cap);
        c.setE(zisw::kCoolShZ, sh);
        if (t != 15 && t != 22) {
            const float loop = c.s(sysw::kZoneChwSupplyT);
            c.setE(zisw::kChwCapZ, safeDiv(cap, curveAt(c, S::kChwCapFt, 60.0f, loop)));
            if (c.zi(Z::kChwLoop) != 0) chilledWaterCheck(c, c.zoneName(), tcz, loop);
        }
        if (c.dump) {
            listing(c.rs, "ZONE UNIT COOLING CALULATION");
            c.values({{"D-C-T", dct}, {"QPPEAKC", c.design(zonew::kQpPeakC)}, {"CFMAX", cfmax}, {"PO", po}, {"CONS1", cons1},
                      {"CBF", cbf}, {"QCM1", qcm1}, {"QCM2", qcm2}, {"QCM3", qcm3}, {"TRZ", trz}, {"TMZ", tmz}, {"TCZ", tcz},
                      {"EDB", edb}, {"EWB", ewb}, {"TSURF", tsurf}, {"WSURF", wsurf}, {"F", f}, {"DW", dw}, {"WR", wr},
                      {"WM", wm}, {"WC", wc}, {"QCZ", qcz}, {"QCSZ", qcsz}, {"ERMAXD", c.e(zisw::kErMaxD)},
                      {"COOLCAPZ", cap}, {"COOLSHZ", sh}, {"QCSF", qcsf}, {"CHWCAP6544Z", c.e(zisw::kChwCapZ)}});
        }
    };
    // Whichever part runs first may change cfmax for the other. Heating leads when the system has
    // a heat source or is type 15. Types 6 and 7 skip cooling altogether.
    const bool heatFirst = c.si(S::kHeatSource) != 0 || t == 15;
    if (heatFirst) heating();
    if (t != 6 && t != 7) cooling();
    if (!heatFirst) heating();
    if (hp || t == 9 || t == 15) {
        float cool = c.e(zisw::kCoolCapZ), heat = c.e(zisw::kHeatCapZ), sh = c.e(zisw::kCoolShZ);
        capacityConsistency(c, cool, heat, sh, coolGiven, heatGiven, t == 15, c.zoneName(), true);
        c.setE(zisw::kCoolCapZ, cool);
        c.setE(zisw::kHeatCapZ, heat);
        c.setE(zisw::kCoolShZ, sh);
    }
}

}  // namespace engine::dsnimpl
