// The zone loop of the design: per zone of the current system its design
// rates, supply and heating flows, outside air, terminal minimum ratios,
// baseboard and reheat, then the system totals the air-flow phase uses.
#include <algorithm>
#include <cmath>

#include "design_internal.h"

namespace engine::dsnimpl {

namespace {

// The control zone is never a reheat zone. For type 23 the zone's own terminal decides, and for
// other types the system-wide flag does, which is why the caller passes box as 0 outside type 23.
bool isReheatZone(const Ctx& c, bool control, int box) {
    if (control) return false;
    if (c.type == 23) return box == 3 || box == 4;
    return c.s(sysw::kReheat) == 1.0f;
}

// Adds to a running system total. zoneLoop never clears these words, so they must be zero before
// its first zone, and a second pass without clearing would count everything twice.
void add(Ctx& c, int w, float v) { c.setS(w, c.s(w) + v); }

// Dual-duct terminal of the current zone (steps 15.1-15.7).
void dualDuctTerminal(Ctx& c, float flow, float minFlow, float heatMin, float oaMin, float exh, float dTh) {
    const float pr = c.pr, c1 = c.c1;
    const float cfmax = c.e(zisw::kCfmax);
    const float dht = c.zr(Z::kHeatT), dct = c.zr(Z::kCoolT);
    const float coldT = c.s(sysw::kColdDeckT), hotT = c.s(sysw::kHotDeckT);
    const float maxS = c.s(S::kMaxSupplyT), minS = c.s(S::kMinSupplyT);
    float mcr = c.e(zisw::kMcr);
    // The cold damper minimum is raised to cover the zone's minimum flow and capped at fully open:
    // with pr 1, minFlow 200, flow 1000 and mcr 0.1 it becomes 0.2. The tiny addend keeps a zero
    // flow from dividing by zero.
    float rc = std::min(1.0f, std::max(mcr, minFlow * pr / (flow + 0.000001f)));
    float cfmaxh = c.zr(Z::kHAssigned) * c.sr * pr;
    // A non-zero assigned hot flow skips this sizing, though the constant-volume cases below can
    // still replace it.
    if (cfmaxh == 0.0f) {
        float hot = 0.0f;
        const float vol = c.zr(Z::kVolume), area = c.zr(Z::kArea);
        if (maxS != 0.0f) {
            const float coldHeat = std::max(0.0f, dht - coldT);
            // Heating rates are negative, as is dTh, so the quotient is a positive flow. The hot
            // duct must also offset the cooling by the minimum cold air: with c1 1.08, a rate of
            // -10800, 200 of cold air 15 degrees below the zone and dTh -35, it is -14040 / -37.8,
            // about 371.
            hot = safeDiv(c.e(zisw::kErMinD) - cfmax * rc * c1 * coldHeat, dTh * c1);
        }
        // Floors on the hot flow: air changes per hour turned into flow per minute, flow per area,
        // and the part of the minimum flow that the cold damper minimum does not deliver.
        hot = std::max({hot, c.zr(Z::kHAirChanges) * vol / 60.0f * c.sr, c.zr(Z::kHFlowArea) * area * c.sr,
                        std::max(0.0f, minFlow - cfmax * rc / pr)});
        cfmaxh = pr * hot;
        // With a single fan the hot duct also makes up the outside air or exhaust that the cold
        // minimum leaves uncovered. Both sides already include pr, so there is no conversion.
        if (!c.dualFan) cfmaxh = std::max(cfmaxh, std::max(oaMin, exh) - cfmax * rc);
    }
    if (c.zi(Z::kTerminal) == 3) cfmaxh = cfmax;
    // From here mcr is the ratio for the whole mixing box, no longer the stored cold-side value
    // that rc was built from.
    mcr = c.zr(Z::kMixingRatio) > 0.0f ? c.zr(Z::kMixingRatio) : c.s(S::kMinFlowRatio);
    // A ratio above 0.99 is treated as constant volume, so with a single fan the hot flow must
    // match the cold peak. The desdat flags keep each caution from repeating for every such zone.
    if (mcr > 0.99f) {
        if (!c.dualFan) cfmaxh = cfmax;
        auto& dd = c.rs.sys.desdat;
        if (dd.i(air::desdat::kCautionSource) == 0) {
            dd.setI(air::desdat::kCautionSource, 1);
            c.caution({"The MIN-FLOW-SOURCE for all constant-volume mixing", "boxes is the COLD-DUCT.  See SV-A."});
        }
        if (dd.i(air::desdat::kCautionMidpoint) == 0) {
            dd.setI(air::desdat::kCautionMidpoint, 1);
            c.caution({"In dual-duct or multizone systems with constant-",
                       "volume mixing boxes, the hourly control setpoint will",
                       "be the mid-point of the HEAT-TEMP-SCH and COOL-TEMP-",
                       "SCH and the throttling range will span the setpoints"});
        }
    }
    // Computed only now because the hot flow may have been replaced above, and this ratio is
    // relative to its current value.
    float rh = std::min(1.0f, std::max(c.e(zisw::kMinCfmRh), heatMin * pr / (cfmaxh + 0.000001f)));
    // The box is sized for the larger of two extremes: cold full with hot at minimum, or hot full
    // with cold at minimum. With cfmax 1000, rc 0.3, cfmaxh 600 and rh 0.5 these are 1300 and 900,
    // so box is 1300.
    const float box = std::max(cfmaxh * rh + cfmax, cfmax * rc + cfmaxh);
    mcr = std::min(1.0f, std::max(mcr, minFlow * pr / (box + 0.000001f)));
    if (!c.dualFan) mcr = std::max(mcr, std::max(oaMin, exh) / (box + 0.000001f));
    // The box cannot go below the sum of both damper minimums; in the example above, 600 / 1300
    // raises mcr to at least 0.46.
    mcr = std::max(mcr, (cfmax * rc + cfmaxh * rh) / (box + 0.000001f));
    // With two fans, a cold damper that could close fully is instead held open far enough for the
    // larger of outside air and exhaust.
    if (c.dualFan && rc == 0.0f) rc = std::max(oaMin, exh) / (cfmax + 0.000001f);
    // With the cold damper at its minimum, the hot duct alone must be able to bring the box up to
    // its minimum flow: box 1300 at mcr 0.8 needs 1040, so 300 of cold air requires 740 of hot.
    cfmaxh = std::max(cfmaxh, box * mcr - cfmax * rc);
    // Full hot flow gives the negative heating term, and the minimum cold air takes part of it
    // back. The cooling rate below mirrors this with the minimum hot air, but never falls under
    // the rate already stored.
    const float ermin = ((dht - maxS) * cfmaxh + std::max(0.0f, cfmax * rc * (dht - coldT))) * c1 / pr;
    const float ermax = std::max(c.e(zisw::kErMaxD),
                                 ((dct - minS) * cfmax + std::min(0.0f, cfmaxh * rh * (dct - hotT))) * c1 / pr);
    c.setE(zisw::kMinCfmRc, rc);
    c.setE(zisw::kMinCfmRh, rh);
    c.setE(zisw::kMcr, mcr);
    c.setE(zisw::kCfmaxh, cfmaxh);
    c.setE(zisw::kBoxTotal, box);
    c.setE(zisw::kErMinD, ermin);
    c.setE(zisw::kErMaxD, ermax);
}

// Prints only, and only when dumping is on. It is called after the zone's totals are added, so it
// shows the final values; zones that leave the loop early are not listed.
void zoneSummary(Ctx& c, float exh) {
    if (!c.dump) return;
    listing(c.rs, "ZONE Design Values Summary   " + c.zoneName());
    c.values({{"D-C-T", c.zr(Z::kCoolT)}, {"QPPEAKC", c.design(zonew::kQpPeakC)}, {"QLPEAKC", c.design(zonew::kQlPeakC)},
              {"CFMiPKC", c.design(zonew::kCfmiPeakC)}, {"CFMAX", c.e(zisw::kCfmax)}, {"ERMAXD", c.e(zisw::kErMaxD)},
              {"RETR", c.e(zisw::kRetr)}, {"MINCFMRC", c.e(zisw::kMinCfmRc)}, {"QMAX", c.qmax()},
              {"D-H-T", c.zr(Z::kHeatT)}, {"QPPEAKH", c.design(zonew::kQpPeakH)}, {"QLPEAKH", c.design(zonew::kQlPeakH)},
              {"CFMiPKH", c.design(zonew::kCfmiPeakH)}, {"CFMAXH", c.e(zisw::kCfmaxh)}, {"ERMIND", c.e(zisw::kErMinD)},
              {"RETRh", c.e(zisw::kRetrH)}, {"MINCFMRH", c.e(zisw::kMinCfmRh)}, {"QMIN", c.qmin()},
              {"EXH-CFM", exh}, {"OAminCFM", c.e(zisw::kOaMin)}, {"AREA", c.zr(Z::kArea)}, {"COOLCAPZ", c.e(zisw::kCoolCapZ)},
              {"HEATCAPZ", c.e(zisw::kHeatCapZ)}, {"BASEBR", c.zr(Z::kBaseboard)}, {"MINCFMr", c.zr(Z::kMinFlowRatio)},
              {"MINCFMs", static_cast<float>(c.zi(Z::kMinFlowRatio))}, {"Zmult", c.mult()}});
}

}  // namespace

// Designs one zone at a time: defaults, loads, outside air and ratios, then flow, then a branch by
// kind and duct layout to size the heating side, and finally the system totals. Later steps read
// the words earlier ones store, so the order matters. Zone types 2 and 3 and system types 1 and 8
// leave the loop early.
void zoneLoop(Ctx& c) {
    const int n = c.zones();
    c.zoneCount = n;
    const float pr = c.pr, c1 = c.c1, sr = c.sr, ir = c.ir;
    const float minS = c.s(S::kMinSupplyT), maxS = c.s(S::kMaxSupplyT);
    const int t = c.type;
    const int rawType = c.si(S::kType);
    const bool controlType = oneOf(t, {2, 17, 19, 26, 28});
    const bool zoneSrcNone = c.si(S::kZoneHeatSource) == 0;
    const bool bbSource = c.si(S::kBaseboardSource) != 0;
    const bool unitStyle = c.s(sysw::kUnitStyle) == 1.0f;
    const bool heatSrc = c.si(S::kHeatSource) != 0 || c.si(S::kZoneHeatSource) != 0;
    auto& dd = c.rs.sys.desdat;
    for (int k = 1; k <= n; ++k) {
        // Selects the zone that the zr, e and setZ calls below work on, so it must come first.
        // Entries whose base offset lies outside the array are skipped.
        c.atEntry(k);
        if (c.z <= 0 || c.z > c.aa.capacity()) continue;
        // Stored zone words describe a single zone; the multiplier is applied only when adding to
        // system totals.
        const float m = c.mult();
        // 1. Defaults.
        float reheat = c.zr(Z::kReheatDt);
        // Written as a negated comparison so that a NaN also falls back to the system value, not
        // just zero or a negative number.
        if (!(reheat > 0.0f)) reheat = c.s(S::kReheatDt);
        if (zoneSrcNone) reheat = 0.0f;
        const int box = t == 23 ? c.zi(Z::kTerminal) : 0;
        // 2. Control zone.
        const bool control = controlType && k == 1;
        if (control) {
            reheat = 0.0f;
            c.aa.setI(c.z + Z::kHwLoop, 0);
            if (c.zi(Z::kType) != 1)
                c.error({c.zoneName() + " is the CONTROL-ZONE in SYSTEM", c.sysName() + " but is not a CONDITIONED ZONE."});
        }
        // Stores the resolved value, so later readers see the system fallback or the forced zero
        // instead of the raw input.
        c.setZ(Z::kReheatDt, reheat);
        // Terminal 3 makes the heating flow equal the cooling flow in the sizing steps below.
        if (t == 28) c.aa.setI(c.z + Z::kTerminal, 3);
        // 3. Assigned flow for this zone's design.
        const float assignedSaved = c.zr(Z::kAssigned);
        float assigned = assignedSaved;
        if ((c.kind == 1 || c.kind == 2) && !(assigned > 0.0f) && c.zi(Z::kType) == 1) assigned = c.s(S::kSupplyFlow);
        // Cleared before any early exit, so a skipped zone does not keep values from an earlier
        // run.
        for (int w : {zisw::kCfmax, zisw::kOaMin, zisw::kErMinD, zisw::kErMaxD}) c.setE(w, 0.0f);
        const float vol = c.zr(Z::kVolume), area = c.zr(Z::kArea);
        add(c, sysw::kVolume, m * vol);
        if (!bbSource) c.setZ(Z::kBaseboard, 0.0f);
        // Only conditioned zones get a sized baseboard; an unset rating of
        // any other zone is none.
        if (c.zi(Z::kType) != 1 && dsn::undefined(c.zr(Z::kBaseboard))) c.setZ(Z::kBaseboard, 0.0f);
        // 4. Unconditioned and plenum zones.
        const int ztype = c.zi(Z::kType);
        // Type 2 zones contribute only their volume to the system.
        if (ztype == 2) continue;
        if (ztype == 3) {
            const float bb = c.zr(Z::kBaseboard);
            // A plenum's heating rate is just its baseboard rating, with an undefined rating
            // counted as none.
            c.setE(zisw::kErMinD, dsn::undefined(bb) ? 0.0f : bb);
            if (!unitStyle) {
                add(c, sysw::kPlenumHeat, m * c.qmin() / c1);
                add(c, sysw::kPlenumCool, m * c.qmax() / c1);
            }
            add(c, sysw::kCondVolume, m * vol);
            continue;
        }
        // 5. Conditioned zone.
        if (c.dump)
            listing(c.rs, "DESIGN CALCULATION FOR CONDITIONED ZONE = " + c.zoneName() + fortio::editI(k, 4) + " of" +
                              fortio::editI(n, 4));
        // From here kThrottle holds half the input range, the same as kHalfRange, so later code
        // must not halve it again. An input of 4 becomes 2, and anything under 0.2 ends at the 0.1
        // floor.
        float thr = c.zr(Z::kThrottle) * 0.5f;
        if (c.zi(Z::kTerminal) == 2 || rawType == 17 || rawType == 29) thr = 0.25f;
        c.setZ(Z::kThrottle, std::max(thr, 0.1f));
        c.setZ(Z::kHalfRange, std::max(thr, 0.1f));
        // 6. Design rates.
        const float heatLoad = std::fabs(c.zr(Z::kHeatLoad));
        // Heating is negative from here on, whatever sign the input load had.
        const float heating = -heatLoad * sr;
        // An undefined baseboard is first sized for the whole heating load. The negative kBbSize
        // marks it as sized here, and later steps use it to take off what the air delivers.
        if (bbSource && dsn::undefined(c.zr(Z::kBaseboard))) {
            c.setZ(zonew::kBbSize, heating);
            c.setZ(Z::kBaseboard, heating);
        }
        const float bb0 = dsn::undefined(c.zr(Z::kBaseboard)) ? 0.0f : c.zr(Z::kBaseboard);
        // The air side carries only what the baseboard leaves: a load of -10000 with a baseboard
        // of -4000 leaves -6000, and an oversized baseboard leaves 0 rather than a cooling rate.
        c.setE(zisw::kErMinD, std::min(0.0f, heating - bb0));
        c.setE(zisw::kErMaxD, oneOf(t, {6, 7, 8, 16}) ? 0.0f : std::fabs(c.zr(Z::kCoolLoad)) * sr);
        // 7. Exhaust air.
        const float exh = c.zr(Z::kExhaust);
        // The larger of the two outside air rules applies: 8000 of volume at 0.5 changes per hour
        // gives 67, 10 people at 15 each give 150, so 150 is used.
        const float oaCalc = std::max(c.zr(Z::kOaChanges) * vol / 60.0f, c.zr(Z::kOaPerson) * c.zr(Z::kPeople));
        if (exh > 0.0f) {
            if (oneOf(t, {15, 22, 6})) {
                c.warning({"ZONE " + c.zoneName() + " in SYSTEM " + c.sysName(), "has unused EXHAUST-CFM specified.",
                           "This has been converted to outside air."});
                const float oa = c.zr(Z::kOaFlow) > 0.0f ? c.zr(Z::kOaFlow) : oaCalc;
                // Exhaust already includes pr and the outside air flow does not, hence the
                // division before comparing.
                c.setZ(Z::kOaFlow, std::max(oa, exh / pr));
            } else if (oneOf(t, {1, 7, 8, 17})) {
                c.error({"ZONE " + c.zoneName() + " in SYSTEM " + c.sysName(), "has unused EXHAUST-CFM specified.",
                         "This has been converted to outside air."},
                        false);
            }
        }
        // These types get no zone air flow: cfmax stays at the zero set above and only the volume
        // has been totalled.
        if (t == 1 || t == 8) {
            c.setZ(Z::kAssigned, assignedSaved);
            continue;
        }
        // 8. Outside air and minimum ratios.
        const float oa = c.zr(Z::kOaFlow) > 0.0f ? c.zr(Z::kOaFlow) : oaCalc;
        c.setE(zisw::kOaMin, oa * pr);
        // Zone units keep both ratios at 1; only central terminals, kind 0, may turn down.
        float mcr = 1.0f, rh = 1.0f;
        if (c.kind == 0) {
            const float zm = c.dualDuct ? c.zr(Z::kCMinFlowRatio) : c.zr(Z::kMinFlowRatio);
            mcr = zm > 0.0f ? zm : c.s(S::kMinFlowRatio);
            const bool hpOrFc = heatPumpSource(c) || t == 9 || t == 15;
            if ((control && (t == 2 || t == 19)) || (hpOrFc && !oneOf(t, {19, 20, 21, 27, 28}))) mcr = 1.0f;
            rh = c.zr(Z::kHMinFlowRatio) > 0.0f ? c.zr(Z::kHMinFlowRatio) : c.s(S::kHMinFlowRatio);
            // In a single-duct box both seasons share one damper, so the heating minimum may not
            // be below the cooling minimum.
            if (!c.dualDuct) rh = std::max(rh, mcr);
        }
        c.setE(zisw::kMcr, mcr);
        c.setE(zisw::kMinCfmRc, mcr);
        c.setE(zisw::kMinCfmRh, rh);
        const float heatMin = c.zr(Z::kHMinFlowArea) * area;
        const float minFlow = c.zr(Z::kMinFlowArea) * area;
        // 9. Temperature differences.
        const float dct = c.zr(Z::kCoolT), dht = c.zr(Z::kHeatT);
        const bool reheatZone = c.s(sysw::kReheat) == 1.0f && !control;
        // A reheat zone is heated by cold supply air warmed at the terminal, for example 55 plus
        // 40 gives 95; other zones get the system's maximum supply temperature.
        const float tHeat = reheatZone ? minS + reheat : maxS;
        // The limits keep both differences away from zero and hold their signs, since flows are
        // found by dividing by them.
        const float dTc = std::max(1.0f, dct - minS);
        const float dTh = std::min(-1.0f, dht - tHeat);
        if (dTc < 5.0f && !oneOf(t, {1, 6, 7, 16}))
            c.warning({"Zone: " + c.zoneName() + " has a design cooling",
                       "temperature differential of only " + fortio::editF(dTc, 3, 1) + "F.  This",
                       "may result in an extremely large design airflow."});
        if (dTh > -5.0f && (oneOf(t, {6, 7, 16}) || dTc < 5.0f))
            c.warning({"Zone: " + c.zoneName() + " has a design heating",
                       "temperature differential of only " + fortio::editF(dTh, 4, 1) + "F.  This",
                       "may result in an extremely large design airflow."});
        // 10. Assigned flow.
        dd.setR(ddw::kZoneFlow, assigned * sr);
        // An assigned flow must at least replace the exhaust: with pr 0.8, 500 assigned delivers
        // 400, so an exhaust of 500 raises it to 625.
        if (assigned > 0.0f && pr * assigned < exh) {
            assigned = exh / pr;
            c.setZ(Z::kAssigned, assigned);
            dd.setR(ddw::kZoneFlow, assigned * sr);
            c.warning({c.zoneName() + " has EXHAUST-CFM greater than ASSIGNED-CFM.",
                       "ASSIGNED-CFM has been reset equal to EXHAUST-CFM."});
        }
        // 11. Zone flow.
        float heatFlow = 0.0f;
        if (maxS != 0.0f && !c.dualDuct && box != 3 && box != 4)
            heatFlow = dht != tHeat ? std::max(heatMin, c.e(zisw::kErMinD) / ((dht - tHeat) * c1)) : heatMin;
        int governing = 0;
        float flow = assigned * sr;
        // An assigned flow skips all sizing and leaves governing at 0, the same value as when a
        // minimum sets the flow.
        if (!(assigned > 0.0f)) {
            float coolFlow = 0.0f;
            if (minS != 0.0f) {
                float er = c.e(zisw::kErMaxD);
                // Minimum hot-duct air cooler than the zone already does part of the cooling, so
                // that share comes off the cold duct.
                if (c.dualDuct) er -= c.zr(Z::kHMinFlowArea) * area * c1 * std::max(0.0f, dct - c.s(sysw::kHotDeckT));
                coolFlow = er / (dTc * c1);
            }
            // The floor of 10 keeps an unassigned zone's flow above zero. Cooling, then heating,
            // may replace the largest floor: with a floor of 150, cooling 900 and heating 1000,
            // the flow is 1000 and governing is -1.
            flow = std::max({exh * (1.0f + ir) / pr, oa * (1.0f + ir), minFlow, 10.0f,
                             c.zr(Z::kAirChanges) * vol / 60.0f * sr, c.zr(Z::kFlowArea) * area * sr});
            if (coolFlow > flow) {
                flow = coolFlow;
                governing = 1;
            }
            if (heatFlow > flow) {
                flow = heatFlow;
                governing = -1;
            }
            dd.setR(ddw::kZoneFlow, flow);
        }
        dd.setI(ddw::kGoverning, governing);
        c.setE(zisw::kGoverning, static_cast<float>(governing));
        // 12. Supply flow and outside air.
        const float cfmax = flow * pr;
        c.setE(zisw::kCfmax, cfmax);
        c.setE(zisw::kRetr, cfmax > 0.0f ? 1.0f - exh / cfmax : 1.0f);
        float oaMin = c.e(zisw::kOaMin);
        // Without a zone value, outside air is the system's fraction of the supply, capped so that
        // the supply still exceeds it by the ir share.
        if (!(oaMin > 0.0f)) oaMin = std::min(c.s(S::kMinOa) * cfmax, cfmax / (1.0f + ir));
        if (oneOf(t, {1, 7, 8, 17})) {
            if (oaMin > 0.0f)
                c.warning({"ZONE " + c.zoneName() + " in SYSTEM " + c.sysName(), "has unused outside air specified"});
            oaMin = 0.0f;
        } else {
            // Air exhausted from the zone has to be replaced, so exhaust is a lower limit on
            // outside air.
            oaMin = std::max(oaMin, exh);
            add(c, sysw::kOaTotal, m * oaMin);
        }
        c.setE(zisw::kOaMin, oaMin);
        dd.setR(ddw::kZoneOa, oaMin);
        if (c.kind > 0) {
            // 13. Zone units.
            if (c.kind == 3) {
                // This call receives only the shared run state, so the zone flow and governing
                // words must be stored before it.
                DESIND(c.rs);
            } else {
                zoneUnitCoils(c, dTc, governing == 1, governing == -1);
            }
            if ((t == 6 || t == 7) && !(c.zr(Z::kRatedFlow) > 0.0f)) c.setZ(Z::kRatedFlow, c.e(zisw::kCfmax));
            // Read back from the array instead of the local cfmax, so any change made by the coil
            // step carries over.
            c.setE(zisw::kCfmaxh, c.e(zisw::kCfmax));
            if (bbSource && c.zr(zonew::kBbSize) < 0.0f && (!zoneSrcNone || t == 15)) {
                // Negative when the supply air is warmer than the zone, which shrinks the
                // baseboard: a size of -10000 with vent -4000 leaves -6000. Cooler supply air
                // makes the baseboard larger instead.
                const float vent = (dht - tHeat) * c1 * c.e(zisw::kCfmaxh);
                c.setZ(Z::kBaseboard, std::min(0.0f, c.zr(zonew::kBbSize) - vent));
                if (c.dump)
                    c.values({{"BBSIZE", c.zr(zonew::kBbSize)}, {"VentBB", vent}, {"BASEBOARD", c.zr(Z::kBaseboard)}});
            }
        } else if (!c.dualDuct) {
            // 14. Single-duct terminal.
            const float zoneFlow = dd.r(ddw::kZoneFlow);
            mcr = std::min(1.0f, std::max(mcr, minFlow * pr / (zoneFlow + 0.000001f)));
            rh = std::max(rh, mcr);
            float cfmaxh = (c.zi(Z::kTerminal) == 3 || t == 27) ? cfmax : cfmax * rh;
            // An explicit heating minimum or a zero flow makes the heating flow the largest of all
            // its needs, and rh is then recomputed to match. With cfmax 1000, rh 0.3 and a heating
            // minimum of 450, rh becomes 0.45.
            if (cfmaxh == 0.0f || heatMin > 0.0f) {
                const float hl = tHeat > dht ? heatFlow * pr : 0.0f;
                cfmaxh = std::max({heatMin * pr, hl, exh, oaMin, cfmax * rh});
                rh = std::min(1.0f, cfmaxh / (cfmax + 0.000001f));
            }
            // A zero minimum ratio is replaced by the one that just passes the outside air or
            // exhaust.
            if (mcr == 0.0f) {
                mcr = std::max(oaMin, exh) / (cfmax + 0.000001f);
                rh = std::max(rh, mcr);
            }
            c.setE(zisw::kMcr, mcr);
            c.setE(zisw::kMinCfmRc, mcr);
            c.setE(zisw::kMinCfmRh, rh);
            c.setE(zisw::kCfmaxh, cfmaxh);
        } else {
            dualDuctTerminal(c, dd.r(ddw::kZoneFlow), minFlow, heatMin, oaMin, exh, dTh);
        }
        if (c.kind == 0) {
            // 16. Rates of central terminals.
            const float cfmaxh = c.e(zisw::kCfmaxh);
            // Replaces the load-based rate with what the sized heating flow can deliver; the
            // baseboard and capacity checks below depend on this new value.
            if (heatSrc) c.setE(zisw::kErMinD, (dht - tHeat) * c1 * cfmaxh / pr);
            if (t == 16) {
                c.setE(zisw::kErMaxD, 0.0f);
            } else if (t != 8) {
                c.setE(zisw::kErMaxD, std::max(c.e(zisw::kErMaxD), (dct - minS) * c1 * cfmax / pr));
            }
            if ((isReheatZone(c, control, box) && reheat > 0.0f) || t == 16) {
                c.setE(zisw::kHeatCapZ, -c1 * cfmaxh * reheat / pr);
                // The supply temperature is cut to whole degrees for this rate, so 95.5 counts as
                // 95, while the coil capacity above uses the full reheat rise.
                const float ti = std::trunc(t == 16 ? maxS : minS + reheat);
                c.setE(zisw::kErMinD, c1 * cfmaxh * (dht - ti) / pr);
                const float lat = c.s(sysw::kReheat) == 1.0f ? minS + reheat : maxS;
                if (c.zi(Z::kHwLoop) != 0) {
                    const float loop = c.s(sysw::kZoneHwSupplyT);
                    c.setE(zisw::kHwDesDtZ, maxS - reheat - loop);
                    // The loop water must be at least 10 degrees warmer than the air leaving the
                    // coil: for air at 95, water at 104 raises the error.
                    if (loop < lat + 10.0f)
                        c.error({"In " + c.zoneName() + ", heating coil leaving",
                                 "temperature must be at least 10F lower than entering",
                                 "water temp.  EWT = " + fortio::editF(loop, 5, 1) + " LAT = " + fortio::editF(lat, 5, 1)});
                    if (c.dump) c.values({{"hwdesdtz", c.e(zisw::kHwDesDtZ)}, {"hw-sup-t", loop}});
                }
                if (c.dump)
                    c.values({{"max-sup-t", maxS}, {"heatcap", c.e(zisw::kHeatCapZ)}, {"reheat-dt", reheat},
                              {"SYS reheat", c.s(S::kReheatDt)}, {"ERMIND", c.e(zisw::kErMinD)}});
            }
            // 17. Ventilation.
            const float rv = 0.95f * oaMin / (cfmax + 0.000001f);
            if (!c.dualFan && rv > c.e(zisw::kMcr)) {
                c.warning({"ZONE " + c.zoneName() + " in SYSTEM " + c.sysName() + " has a minimum flow",
                           "ratio less than required for OA ventilation.",
                           "MIN-CFM-RATIO =" + fortio::editF(c.e(zisw::kMcr), 4, 2) + " Ventilation requires " +
                               fortio::editF(rv, 4, 2)});
            } else if (c.dualFan && rv > c.e(zisw::kMinCfmRc)) {
                c.warning({"ZONE " + c.zoneName() + " in dual-fan system " + c.sysName() + " has a minimum",
                           "flow ratio on the cold deck damper less than required",
                           "for OA ventilation.  CMIN-CFM-RATIO =" + fortio::editF(c.e(zisw::kMinCfmRc), 4, 2),
                           "Ventilation requires " + fortio::editF(rv, 4, 2)});
            }
            // 18. Baseboard.
            if (c.zr(zonew::kBbSize) < 0.0f) c.setZ(Z::kBaseboard, std::min(0.0f, c.zr(zonew::kBbSize) - c.e(zisw::kErMinD)));
        }
        {
            const float bb = dsn::undefined(c.zr(Z::kBaseboard)) ? 0.0f : c.zr(Z::kBaseboard);
            // A positive rate means the air cools the zone at heating design. It counts against
            // the baseboard for central terminals but is taken as zero for zone units.
            const float capZ = c.kind > 0 ? std::min(c.e(zisw::kErMinD), 0.0f) : c.e(zisw::kErMinD);
            // All terms are negative, so a sum above minus the load means too little heat. The
            // small relative and absolute margins keep rounding from raising the message.
            if (box != 3 && box != 4 && heatLoad > 0.0f && bb + capZ > -heatLoad * (1.0f - 1e-5f) + 0.01f) {
                const bool err = c.zi(Z::kTerminal) == 3 && c.e(zisw::kMcr) < 1.0f;
                c.message(err ? -1 : -2,
                          {"ZONE " + c.zoneName() + " has insufficient",
                           "ZONE HEATING-CAPACITY plus BASEBOARD-RATING to maintain the",
                           "specified DESIGN-HEAT-T for the calculated peak ZONE load",
                           "(see LS-A or LS-B for the ZONE peak load.)"});
            }
        }
        // Keeps the minimum ratio, and in this case the heating flow, from staying at exactly
        // zero.
        if (c.e(zisw::kMcr) == 0.0f) {
            if (c.e(zisw::kCfmaxh) == 0.0f) c.setE(zisw::kCfmaxh, 0.001f * c.e(zisw::kCfmax));
            c.setE(zisw::kMcr, 0.001f);
        }
        // 19. Totals.
        const float cf = c.e(zisw::kCfmax), ch = c.e(zisw::kCfmaxh);
        add(c, sysw::kCfms, m * cf);
        add(c, sysw::kCfmh, m * ch);
        add(c, sysw::kMinFlowCool, m * cf * c.e(zisw::kMcr));
        add(c, sysw::kMinFlowHeat, m * ch * c.e(zisw::kMinCfmRh));
        // A dual-duct box returns its total flow in both seasons; a single-duct zone returns its
        // own cooling or heating flow. Exhaust is taken off, never below zero.
        const float boxTotal = c.dualDuct ? c.e(zisw::kBoxTotal) : cf;
        const float retC = std::max(0.0f, boxTotal - exh), retH = std::max(0.0f, (c.dualDuct ? boxTotal : ch) - exh);
        const float retrH = ch > 0.0f ? retH / ch : 1.0f;
        c.setE(zisw::kRetrH, retrH);
        // Flow times temperature, plus the plenum load expressed in the same units through c1.
        add(c, sysw::kRetCoolSum, m * (c.design(zonew::kQpPeakC) / c1 + retC * dct));
        add(c, sysw::kRetHeatSum, m * (c.design(zonew::kQpPeakH) / c1 + retH * dht));
        add(c, sysw::kRetFlowCool, m * retC);
        add(c, sysw::kRetFlowHeat, m * retH);
        // Only the share of air that returns carries the latent load and infiltration back; the
        // exhausted part is left out.
        add(c, sysw::kLatent, m * c.design(zonew::kQlPeakC) * c.e(zisw::kRetr));
        add(c, sysw::kInfiltration, m * c.design(zonew::kCfmiPeakC) * c.e(zisw::kRetr));
        add(c, sysw::kExhTotal, m * exh);
        // A zone without an assigned flow contributes just its exhaust to this total.
        add(c, sysw::kAssigned, m * (assigned > 0.0f ? cf : exh));
        if (c.zr(Z::kHAssigned) > 0.0f) add(c, sysw::kHotAssigned, m * ch);
        add(c, sysw::kCondVolume, m * vol);
        add(c, sysw::kArea, m * area);
        // Weighted by flow, so dividing by the total heating flow gives the mean: 1000 at 70 and
        // 500 at 60 average 66.7.
        add(c, sysw::kWeightedHeatT, m * dht * ch);
        add(c, sysw::kWeightedCoolT, m * dct * cf);
        zoneSummary(c, exh);
        c.setZ(Z::kAssigned, assignedSaved);
    }
}

}  // namespace engine::dsnimpl
