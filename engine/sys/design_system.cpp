// The system side of the design: preparation of the system record before
// its zones, and after the zone loop the supply, heating and return flows,
// leakage, balancing, fan powers, outside air, the sizing variables of the
// air handler, the duct losses and the closing values.
#include <algorithm>
#include <cmath>

#include "design_internal.h"
#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/routines.h"

namespace engine::dsnimpl {

namespace {

void add(Ctx& c, int w, float v) { c.setS(w, c.s(w) + v); }

// Kinds 1 and 2 leave systemAirFlows early, before balancing and air-handler sizing. Kind 3, the
// induction systems, makes the balancing call DESIND again for its zones, and 0 covers every other
// type.
int flowKind(int t) {
    if (t == 6 || t == 7) return 2;
    if (t == 9 || t == 10 || t == 15 || t == 22) return 1;
    if (t == 11 || t == 12) return 3;
    return 0;
}

// Pressure-over-efficiency values of one fan (step 6 of the preparation).
// The temperature-rise word becomes the heat the fan leaves in the air: with
// the motor in the air stream all of the electric input (pressure over the
// total efficiency), otherwise only the shaft power (pressure over the fan's
// mechanical efficiency). The fan's electric power never depends on where
// its motor sits: see electricRise.
void fanPressure(Ctx& c, int dtWord, int kwWord, int staticWord, int effWord, int mechWord, bool motorInAir) {
    const float eff = c.s(effWord), stat = c.s(staticWord);
    // Without both static pressure and efficiency the given temperature rise and power per flow
    // stay in force.
    if (eff == 0.0f || stat == 0.0f) return;
    const float poe = stat / eff;
    c.setS(dtWord, poe);
    // Clearing the power per flow makes systemAirFlows form the fan power from the pressure, since
    // it does so when this word yields zero.
    c.setS(kwWord, 0.0f);
    // The return fan passes -1 here, which leaves the heat of its full electric input in its
    // temperature-rise word.
    if (mechWord < 0) return;
    float mech = c.s(mechWord);
    if (mech == 0.0f) {
        // A missing mechanical efficiency is taken as the total one divided by about 0.9, and at
        // most 1: 0.54 becomes 0.60.
        mech = std::min(1.0f, eff * 1.111111f);
        c.setS(mechWord, mech);
    }
    // Multiplying by eff over mech leaves static pressure over mechanical efficiency. With 0.54
    // and 0.60, a value of 10 drops to 9, the rest being motor loss outside the air stream.
    if (!motorInAir && mech > 0.0f) c.setS(dtWord, poe * eff / mech);
}

// The pressure over the total efficiency a fan's electric power is formed
// from: from its static pressure and total efficiency when both are given,
// else the temperature-rise word (a given SUPPLY-DELTA-T) less the heat
// that is not the fan's own (the water-side economizer coil's, whose power
// is booked from its own power per flow).
float electricRise(const Ctx& c, int dtWord, int staticWord, int effWord, float notTheFans = 0.0f) {
    const float eff = c.s(effWord), stat = c.s(staticWord);
    // The word may have been reduced to the shaft share by fanPressure, so the electric value is
    // formed anew from the pressure whenever that is given.
    return eff != 0.0f && stat != 0.0f ? stat / eff : c.s(dtWord) - notTheFans;
}

// The evaporative section of a PTSGD system: its entering state from the
// section's two curves at (67, WB), the leaving temperature from EVAPDR as
// MIN-SUPPLY-T, and the heating supply temperature.
void ptsgdSection(Ctx& c, float wb) {
    auto curve = [&](int word, float x, float y) {
        const std::int32_t cv = c.si(word);
        return cv > 0 && cv <= c.aa.capacity() ? CURVE(c.rs, static_cast<std::int32_t>(c.sy), cv, x, y) : 1.0f;
    };
    const float tdb = curve(kw::sys("PTGSD-ENT-CAP-FT"), 67.0f, wb);
    // The second curve gives the logarithm of the humidity ratio times 10000: a curve value of 4.6
    // yields about 0.00995.
    const float w = std::exp(curve(kw::sys("PTGSD-ENT-EIR-FT"), 67.0f, wb)) * 0.0001f;
    const float twb = WBFS(tdb, w, c.bldgp);
    // The leaving state starts equal to the entering state, and EVAPDR then receives it as its
    // output arguments.
    float eff = 0.0f, tout = tdb, twbout = twb;
    const float flow = c.s(S::kSupplyFlow);
    EVAPDR(c.rs, flow, c.s(S::kDirectEff), flow, tdb, twb, eff, tout, twbout);
    c.setS(S::kMinSupplyT, tout);
    // This share has to be set beforehand; systemPreparation forms it from the zones' outside air
    // just before calling here.
    const float po = c.s(S::kMinOa);
    const float heat = po * c.dbtmin + (1.0f - po) * 80.0f;
    c.setS(S::kMaxSupplyT, heat - safeDiv(c.s(S::kHeatCap), c.c1 * flow * c.s(S::kMinFlowRatio)));
}

}  // namespace

// Readies the system record before the zones are sized, rewriting its words in place. Steps 5 and
// 6 scale and convert given values, so a second run on the same record would scale them twice. The
// order also matters between steps: the fan placement and fan heat settled early decide the coil
// temperature in step 13.
void systemPreparation(Ctx& c) {
    const int raw = c.si(S::kType);
    // The input word keeps 29 while the design works with 19. Code that must tell the two apart,
    // such as the zero outside air warning in systemAirFlows, reads the input word.
    c.type = raw == 29 ? 19 : raw;
    const int t = c.type;
    c.setS(sysw::kDesignType, static_cast<float>(t));
    c.sr = c.s(S::kSizingRatio) > 0.0f ? c.s(S::kSizingRatio) : 1.0f;
    c.ir = (t == 11 || t == 12) ? std::max(0.0f, c.s(S::kInduction)) : 0.0f;
    c.setS(sysw::kSuppFlagged, c.s(sysw::kSupplementary) < 0.0f ? 1.0f : 0.0f);
    // 2. Zone heat source.
    if (t == 1 || t == 22 || (t >= 6 && t <= 10)) c.setSi(S::kZoneHeatSource, c.si(S::kHeatSource));
    // With no heat source in the zones there is nothing to reheat with. In step 13 a reheat system
    // then gets a default maximum supply temperature equal to its minimum.
    if (c.si(S::kZoneHeatSource) == 0) c.setS(S::kReheatDt, 0.0f);
    // 3. Dual duct.
    int dds = c.si(S::kDdsType);
    // Types 3, 4 and 20 are the ones with two ducts, and they default to a single fan. For other
    // types the keyword is cleared, so dualDuct and dualFan come out false.
    if (t == 3 || t == 4 || t == 20) {
        if (dds == 0) dds = 1;
        if (dds == 1 && drawThrough(c)) {
            // Changed this early because step 13 and the air-handler sizing both ask for the fan
            // placement to decide where the fan heat goes.
            c.setSi(S::kFanPlacement, 0);
            c.warning({"Single-fan dual-duct system must have a", "BLOW-THROUGH fan.  FAN-PLACEMENT ignored."});
        }
    } else if (dds > 0) {
        dds = 0;
        c.caution({"All system types except dual-duct and multizone are always ",
                   "single-fan; Keyword DDS-TYPE ignored."});
    }
    c.setSi(S::kDdsType, dds);
    c.dualDuct = dds > 0;
    c.dualFan = dds == 2;
    if (!c.dualFan) {
        // The hot fan's flow and rise are cleared, so values given for it cannot reach the later
        // sums when there is no second fan.
        c.setS(S::kHSupplyFlow, 0.0f);
        c.setS(S::kHSupplyDt, 0.0f);
    }
    // 4. Deck temperatures at the design points.
    if (c.dualDuct) {
        const float cold = c.s(kw::sys("COOL-SET-T")), hot = c.s(S::kHeatSetT);
        // A deck without a set temperature takes the supply limit of its side: the minimum for the
        // cold deck and the maximum for the hot one.
        c.setS(sysw::kColdDeckT, cold > 0.0f ? cold : c.s(S::kMinSupplyT));
        c.setS(sysw::kHotDeckT, hot > 0.0f ? hot : c.s(S::kMaxSupplyT));
    }
    // 5. Altitude.
    const float pr = c.pr, c3 = c.c3;
    c.setS(S::kRatedFlow, c.s(S::kRatedFlow) * pr);
    // Rises are divided by this to become pressure over efficiency, and step 6 multiplies by
    // CONS(3) again to get degrees. A rise of 2 with PR 1 and CONS(3) 0.4 is held as 5 and comes
    // back as 2. A zero product gives zero rises.
    const float div = pr * c3;
    for (int w : {S::kSupplyDt, S::kReturnDt, S::kHSupplyDt}) c.setS(w, div != 0.0f ? c.s(w) / div : 0.0f);
    // Flows are multiplied by PR, so power per flow is divided by it and a fan's total power stays
    // the same.
    for (int w : {S::kSupplyKwFlow, S::kReturnKwFlow, S::kHKwFlow}) c.setS(w, c.s(w) / pr);
    for (int w : {S::kEvapAir, S::kDescRegen}) c.setS(w, c.s(w) * pr);
    c.setS(S::kWseKwFlow, c.s(S::kWseKwFlow) / pr);
    // 6. Fan pressures.
    fanPressure(c, S::kSupplyDt, S::kSupplyKwFlow, S::kSupplyStatic, S::kSupplyEff, S::kSupplyMech, c.si(S::kSupplyMotor) == 1);
    fanPressure(c, S::kReturnDt, S::kReturnKwFlow, S::kReturnStatic, S::kReturnEff, -1, false);
    if (c.dualDuct) fanPressure(c, S::kHSupplyDt, S::kHKwFlow, S::kHStatic, S::kHEff, S::kHMech, c.si(kw::sys("HSUPPLY-MTR-AIR")) == 1);
    // The water-side economizer coil: its pressure word over PR x CONS(3);
    // with the supply fan's motor in the air stream that adds to the fan's
    // heat value.
    c.setS(sysw::kWseFanHeat, 0.0f);
    if (c.si(S::kEconomizer) == 1) {
        const float dp = div != 0.0f ? c.s(S::kWseDp) / div : 0.0f;
        c.setS(S::kWseDp, dp);
        if (c.si(S::kSupplyMotor) == 1) {
            c.setS(S::kSupplyDt, c.s(S::kSupplyDt) + dp);
            // Remembered separately so that electricRise can take the coil's part out of the
            // temperature-rise word again. Its power is added from its own power per flow, and
            // would otherwise be counted twice.
            c.setS(sysw::kWseFanHeat, dp);
        }
    }
    // Taken after the economizer coil has been added, so the coil's heat is part of the supply fan
    // heat.
    c.setS(sysw::kSupplyFanHeat, c.s(S::kSupplyDt) * c3);
    c.setS(sysw::kReturnFanHeat, c.s(S::kReturnDt) * c3);
    // 7. Duct-loss zone.
    const float need = std::fabs(c.s(S::kHotDuctDt)) + c.s(S::kDuctDt) + c.s(S::kLeak) + c.s(S::kDuctUa) + c.s(S::kHotDuctUa);
    std::int64_t plenum = 0;
    // Takes the first plenum, zone type 3, among the system's zones. It serves as the return
    // plenum and as the default place for duct losses.
    for (int k = 1; k <= c.zones() && plenum == 0; ++k) {
        const std::int64_t e = c.entryRec(k);
        const std::int64_t zz = c.aa.i(e + ar::zis::kZone);
        if (zz > 0 && zz <= c.aa.capacity() && c.aa.i(zz + Z::kType) == 3) plenum = zz;
    }
    c.setSi(sysw::kReturnPlenum, static_cast<std::int32_t>(plenum));
    if (need > 0.0f) {
        const std::int32_t dz = c.si(S::kDuctZone);
        if (dz > 0 && dz <= c.aa.capacity()) {
            const std::int32_t zt = c.aa.i(dz + Z::kType);
            c.setS(sysw::kDuctZoneType, static_cast<float>(zt));
            // A conditioned zone, type 1, is refused as the place where duct losses end up.
            if (zt == 1) c.error({"DUCT-LOSS-ZONE must be either a plenum or unconditioned."});
        } else if (plenum > 0) {
            c.setSi(S::kDuctZone, static_cast<std::int32_t>(plenum));
            c.setS(sysw::kDuctZoneType, 3.0f);
        } else {
            c.error({"Duct losses are specified without a DUCT-LOSS-ZONE;", "No plenum exists for default duct losses."});
        }
    }
    // 8. Heat pumps cycling their fans.
    if (t == 15 && c.si(S::kOaControl) != 0 && c.si(S::kFanControl) != 0) {
        c.setSi(S::kOaControl, 0);
        c.warning({"In " + c.sysName() + " OA-CONTROL has been reset to FIXED", "to allow the fan CYCLING option."});
    }
    // 9-10. Design wet-bulb and the evaporative precooler.
    const float wb = WBFS(c.dbtmax, c.wmax, c.bldgp);
    c.setS(sysw::kPrecoolT, 0.0f);
    if (c.si(S::kPrecoolType) == 2) {
        if (oneOf(t, {17, 19, 20, 21, 22, 27, 28})) {
            // The precooler cannot come closer than 3 degrees to the wet-bulb. With effectiveness
            // 0.8, 95 dry-bulb and 75 wet-bulb the approach is 4, so air leaves at 79, subject to
            // its minimum temperature and no warmer than outdoors.
            const float approach = std::max(3.0f, (1.0f - c.s(S::kPrecoolEff)) * (c.dbtmax - wb));
            c.setS(sysw::kPrecoolT, std::max(c.s(S::kPrecoolMinT), std::min(c.dbtmax, wb + approach)));
        } else {
            c.setSi(S::kPrecoolType, 0);
        }
    }
    // 11. Zone-flow kind.
    c.kind = flowKind(t);
    c.setS(sysw::kFlowKind, static_cast<float>(c.kind));
    c.setS(sysw::kUnitStyle, (t == 1 || t == 8 || c.kind == 1 || c.kind == 2) ? 1.0f : 0.0f);
    // 12. Evaporative systems.
    if (t == 25 || t == 26) {
        float oa = 0.0f;
        for (int k = 1; k <= c.zones(); ++k) {
            const std::int64_t zz = c.aa.i(c.entryRec(k) + ar::zis::kZone);
            if (zz <= 0 || zz > c.aa.capacity()) continue;
            float q = c.aa.r(zz + Z::kOaFlow);
            // A given zone flow wins; otherwise the larger of the air change and per-person
            // amounts counts. Two changes per hour of 6000 give 200, against 150 for ten people at
            // 15.
            if (!(q > 0.0f))
                q = std::max(c.aa.r(zz + Z::kOaChanges) * c.aa.r(zz + Z::kVolume) / 60.0f,
                             c.aa.r(zz + Z::kOaPerson) * c.aa.r(zz + Z::kPeople));
            // A missing or zero multiplier counts as one zone, so the zone's air is not lost from
            // the sum.
            const float m = c.aa.r(zz + Z::kMultiplier) > 0.0f ? c.aa.r(zz + Z::kMultiplier) : 1.0f;
            oa += q * m;
        }
        // Must precede the calls below, since ptsgdSection mixes its heating air with this share.
        if (c.s(S::kSupplyFlow) > 0.0f) c.setS(S::kMinOa, oa / c.s(S::kSupplyFlow));
        if (t == 25) ptsgdSection(c, wb);
        if (t == 26) EVAPDS(c.rs, 1);
    }
    // 13. Supply temperatures.
    float tc = c.s(S::kMinSupplyT);
    const bool reheat = oneOf(t, {2, 5, 13, 14, 18, 19, 21, 23});
    // A draw-through fan warms the air after the coil, so the coil has to leave it colder by that
    // amount: 55 with 2 degrees of fan heat means 53 at the coil.
    if ((t == 11 || reheat) && drawThrough(c)) tc -= supplyFanHeat(c);
    c.setS(sysw::kCoilLeavingT, tc);
    c.setS(sysw::kReheat, reheat ? 1.0f : 0.0f);
    // Only a missing maximum is filled in; one that was given stays.
    if (reheat && c.s(S::kMaxSupplyT) == 0.0f) c.setS(S::kMaxSupplyT, c.s(S::kMinSupplyT) + c.s(S::kReheatDt));
    // 14. Defaults by type.
    if (t == 5) c.setS(S::kMinFlowRatio, 0.5f);
    const bool hpOrFc = heatPumpSource(c) || t == 9;
    // These systems run their zones at constant flow, so a given ratio is overwritten. Heat pump
    // sources share the rule except for the types in the second list.
    if (oneOf(t, {6, 7, 9, 11, 15, 16, 17, 22}) || (hpOrFc && !oneOf(t, {19, 20, 21, 27, 28}))) c.setS(S::kMinFlowRatio, 1.0f);
    // The zero lasts until systemClosing, which replaces a zero ratio with one formed from the
    // zone flows.
    if (t == 27) c.setS(S::kMinFlowRatio, 0.0f);
    if (t == 9 || t == 26) c.setS(S::kMaxHumidity, 100.0f);
    if (t == 18) {
        c.setS(S::kSupplyFlowRatio, 1.0f);
        c.setS(S::kReturnFlowRatio, 1.0f);
    }
}

// Turns the zone totals into the system's flows, fan powers, outside air share and air-handler
// temperatures. The zone loop must have accumulated the totals first. Many words change meaning on
// the way, from room air to primary air and then to flow including leakage, so the steps depend on
// their order.
void systemAirFlows(Ctx& c) {
    const float pr = c.pr, sr = c.sr, ir = c.ir, c1 = c.c1;
    const int t = c.type;
    const float minS = c.s(S::kMinSupplyT), maxS = c.s(S::kMaxSupplyT);
    // 1. Flow-weighted design temperatures.
    c.setS(sysw::kWeightedHeatT, c.s(sysw::kWeightedHeatT) / std::max(1.0f, c.s(sysw::kCfmh)));
    // The word arrives as a sum of temperature times flow. It has to be divided before step 3
    // reduces the flow total, or the average would come out too high.
    c.setS(sysw::kWeightedCoolT, c.s(sysw::kWeightedCoolT) / std::max(1.0f, c.s(sysw::kCfms)));
    // 2. The building peak for a single variable-volume system.
    auto& m = c.rs.sys.miscd;
    if (c.rs.sys.ptrsys.i(ptrsys::kSystems) == 1 && c.s(S::kSupplyFlow) == 0.0f && c.si(S::kSizingOption) != 0 &&
        c.s(S::kMinFlowRatio) < 0.99f) {
        // The differences are held at 1 degree or more in size and keep their signs, so a supply
        // temperature near the room's cannot produce an unbounded or negative flow.
        const float dTc = std::max(1.0f, c.s(sysw::kWeightedCoolT) - minS);
        const float dTh = std::min(-1.0f, c.s(sysw::kWeightedHeatT) - maxS);
        // The flow follows from the building peak: 540000 over 20 degrees times 1.08 is 25000. The
        // heating load and its difference are both negative, so that flow is positive too.
        float total = std::max({0.0f, m.r(miscd_air::kBldgQC) / (dTc * c1), m.r(miscd_air::kBldgQH) / (dTh * c1)}) * sr * pr;
        // The smaller flow at the building peak must still cover the outside air and the exhaust
        // of the zones.
        total = std::max(total, std::max(c.s(sysw::kOaTotal), c.s(sysw::kExhTotal)) / (1.0f + ir));
        c.setS(sysw::kCfms, total);
    }
    // 3. Primary flows.
    c.setS(sysw::kCfms, c.s(sysw::kCfms) / (1.0f + ir));
    // Zone totals of induction systems include induced room air, which bypasses the air handler.
    // With a ratio of 2, a total of 3000 needs 1000 of primary air.
    c.setS(sysw::kCfmh, c.s(sysw::kCfmh) / (1.0f + ir));
    c.setS(sysw::kRetFlowCool, c.s(sysw::kRetFlowCool) / (1.0f + ir));
    c.setS(S::kSupplyFlow, c.s(S::kSupplyFlow) * pr * sr);
    c.setS(S::kReturnFlow, c.s(S::kReturnFlow) * pr * sr);
    float supply = c.s(S::kSupplyFlow);
    if (supply > 0.0f && supply < c.s(sysw::kExhTotal) / (1.0f + ir))
        c.error({"SYSTEM " + c.sysName() + " has a specified SUPPLY-CFM smaller", "than the total specified ZONE EXHAUST-CFM"}, false);
    else if (supply > 0.0f && supply < c.s(sysw::kOaTotal) / (1.0f + ir))
        c.warning({"SYSTEM " + c.sysName() + " has specified SUPPLY-CFM smaller", "than the total specified outside air"});
    // 4. Leakage.
    const float f = std::clamp(c.s(S::kLeak), 0.0f, 0.95f);
    const float cfms = c.s(sysw::kCfms), cfmh = c.s(sysw::kCfmh);
    // The leak is a share of what the fan delivers, not of what arrives: 9000 at the zones and a
    // share of 0.1 give 1000, a tenth of 10000.
    float leak = cfms * f / (1.0f - f);
    float hotLeak = c.dualDuct ? cfmh * f / (1.0f - f) : 0.0f;
    // Noted now because supply is filled in just below. Afterwards a given flow could not be told
    // from a computed one, and balancing is for given flows.
    const bool balanceAsked = supply > 0.0f;
    if (supply == 0.0f) {
        supply = cfms + leak + (c.dualDuct && !c.dualFan ? hotLeak : 0.0f);
    } else {
        // Scales the leak to the given flow: a supply of 8000 in place of the computed 10000 cuts
        // 1000 to 800. The small addend avoids dividing by zero when the zones have no flow.
        leak *= supply / (cfms / (1.0f - f) + 0.000001f);
    }
    c.setS(S::kSupplyFlow, supply);
    if (c.s(S::kRatedFlow) == 0.0f) c.setS(S::kRatedFlow, supply);
    // 5. Dual-fan hot deck.
    if (c.dualFan) {
        float h = c.s(S::kHSupplyFlow) * pr * sr;
        if (h == 0.0f) h = cfmh + hotLeak;
        else hotLeak = h * f;
        c.setS(S::kHSupplyFlow, h);
        if (h == 0.0f) c.error({"Dual-fan dual-duct system " + c.sysName() + "has zero heating cfm."});
    }
    if (t == 27) hotLeak = leak;
    c.setS(sysw::kLeakage, leak);
    c.setS(sysw::kHotLeakage, hotLeak);
    // 6. Leakage into the zone totals.
    c.setS(sysw::kCfms, cfms + leak);
    c.setS(sysw::kCfmh, cfmh + hotLeak);
    c.setS(sysw::kAssigned, c.s(sysw::kAssigned) + leak);
    // Air leaked into an unconditioned zone does not return, so it counts as exhaust. The exhaust
    // is read after this addition so that the return flows below see it.
    if (c.s(sysw::kDuctZoneType) == 2.0f && t != 27) add(c, sysw::kExhTotal, leak + hotLeak);
    const float exh = c.s(sysw::kExhTotal);
    // 7. Return flows.
    const bool returnFan = c.s(S::kReturnDt) > 0.0f || c.s(S::kReturnKwFlow) > 0.0f;
    float rcfm = supply - exh;
    // With two fans the return has to serve the larger of two cases: full cold flow with minimum
    // cooling-side total, or full hot flow with minimum heating-side total.
    if (c.dualFan) rcfm = std::max(c.s(sysw::kMinFlowCool) + supply, c.s(sysw::kMinFlowHeat) + c.s(S::kHSupplyFlow)) - exh;
    float relief = c.s(S::kEconoRelief);
    // Values up to 1 are a share and larger ones a flow. A share of 0.3 with a supply of 10000
    // becomes 7000.
    if (relief > 0.0f && relief <= 1.0f) relief = (1.0f - relief) * supply;
    if (!returnFan) relief = 0.0f;
    c.setS(S::kEconoRelief, relief);
    if (c.s(S::kReturnFlow) == 0.0f) {
        // The return fan is relieved of relief air beyond the exhaust, which has already been
        // taken off: supply 10000, exhaust 1000 and relief 3000 give 9000 - 2000 = 7000.
        float rf = std::max(0.0f, rcfm - std::max(0.0f, relief - exh));
        if (c.dualFan && c.si(S::kReturnControl) != 1) rf = std::max(0.0f, supply - std::max(relief, exh));
        c.setS(S::kReturnFlow, rf);
    }
    c.setS(sysw::kRcfm, rcfm);
    if (c.dualFan) {
        const float rh = c.s(sysw::kMinFlowHeat) + c.s(S::kHSupplyFlow) - exh;
        c.setS(sysw::kRcfmh, rh);
        if (c.s(S::kHSupplyFlow) > rh)
            c.warning({"User-specified HSUPPLY-CFM is larger than", "available return air.  Heating capacity may",
                       "be inadequate."});
    }
    // 8. Fan powers.
    float kw = c.s(S::kSupplyKwFlow) * supply;
    if (kw == 0.0f)
        kw = electricRise(c, S::kSupplyDt, S::kSupplyStatic, S::kSupplyEff, c.s(sysw::kWseFanHeat)) * supply / (pr * 8520.0f);
    // The water-side economizer coil's power goes on the supply fan.
    if (c.si(S::kEconomizer) == 1) {
        kw += c.s(S::kWseKwFlow) * supply;
        c.caution({"Fan power for system: " + c.sysName(), "has been increased for water-side economizer coil."});
    }
    if (c.kind == 1 || c.kind == 2) {
        // For unit systems the power per flow is stored back, so it includes the economizer coil's
        // power when there is one.
        c.setS(S::kSupplyKwFlow, safeDiv(kw, supply));
    }
    c.setS(sysw::kSupplyKw, kw);
    const float rflow = c.s(S::kReturnFlow);
    float rkw = c.s(S::kReturnKwFlow) * rflow;
    if (rkw == 0.0f) rkw = c.s(S::kReturnDt) * rflow / (pr * 8520.0f);
    c.setS(sysw::kReturnKw, rkw);
    // A code of -1 means the return fan follows the supply fan's control. The hot fan below does
    // the same, and a missing curve is likewise taken from the supply fan.
    if (c.si(S::kReturnControl) == -1) c.setSi(S::kReturnControl, c.si(S::kFanControl));
    if (c.si(S::kReturnCurve) == 0) c.setSi(S::kReturnCurve, c.si(S::kFanCurve));
    if (c.dualFan) {
        const float h = c.s(S::kHSupplyFlow);
        float hkw = c.s(S::kHKwFlow) * h;
        if (hkw == 0.0f) hkw = electricRise(c, S::kHSupplyDt, S::kHStatic, S::kHEff) * h / (pr * 8520.0f);
        c.setS(sysw::kHotKw, hkw);
        if (c.si(S::kHFanControl) == -1) c.setSi(S::kHFanControl, c.si(S::kFanControl));
        if (c.si(S::kHCurve) == 0) c.setSi(S::kHCurve, c.si(S::kFanCurve));
    }
    // 9. Outside air.
    auto outsideAir = [&]() { return std::max({relief, c.s(sysw::kExhTotal), c.s(sysw::kOaTotal)}); };
    float po = std::min(1.0f, safeDiv(outsideAir(), supply));
    if (po == 0.0f && !(c.kind == 2 || oneOf(c.si(S::kType), {17, 27, 29})))
        c.warning({"SYSTEM " + c.sysName() + " has zero outside air for design calculations"});
    c.setS(sysw::kPo, po);
    // Unit systems have no central air handler to balance or size, so their outside air share is
    // final here and the remaining steps are passed over.
    if (c.kind == 1 || c.kind == 2) {
        c.setS(S::kMinOa, po);
        return;
    }
    // 10-11. Balancing.
    c.setS(sysw::kVolume, c.s(sysw::kVolume) / 60.0f);
    const float total = c.s(sysw::kCfms), aecfm = c.s(sysw::kAssigned);
    // Balancing is for a given supply that differs from the zone total. The second difference
    // ensures some flow is adjustable and keeps the divisor of the scale factor away from zero.
    if (balanceAsked && std::fabs(total - supply) > 0.1f && std::fabs(total - aecfm) > 0.1f) {
        float szcfmr = 1.0f;
        if (supply < aecfm) {
            c.warning({"SYSTEM " + c.sysName() + " has specified SUPPLY-CFM smaller", "than the total ZONE ASSIGNED-CFM"});
        } else {
            // Assigned zones and leakage stay fixed and the others take up the difference: supply
            // 9000, fixed 3000 and total 11000 give 6000 over 8000, or 0.75.
            szcfmr = (supply - aecfm) / (total - aecfm);
        }
        c.setS(sysw::kSzcfmr, szcfmr);
        if (c.dump) {
            listing(c.rs, " BALANCING FOR SYSTEM " + c.sysName() + " - ADJUST ZONE FLOWRATES");
            c.values({{"AECFM", aecfm}, {"SUPPLY-CFM", supply}, {"CFMS", total}, {"SZCFMR", szcfmr}});
        }
        // Rebuild the totals from the balanced zones.
        c.setS(sysw::kCfms, leak);
        c.setS(sysw::kCfmh, hotLeak);
        c.setS(sysw::kOaTotal, 0.0f);
        c.setS(sysw::kMinFlowCool, 0.0f);
        c.setS(sysw::kMinFlowHeat, 0.0f);
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
            const float mlt = c.mult();
            const float oldCfm = c.e(zisw::kCfmax), oldH = c.e(zisw::kCfmaxh), oldMcr = c.e(zisw::kMcr);
            const float zexh = c.zr(Z::kExhaust);
            // Zones with an assigned flow are left as they are but still enter the sums below.
            if (!(c.zr(Z::kAssigned) > 0.0f)) {
                // When shrinking, the exhaust part is kept whole: 1000 with exhaust 200 and factor
                // 0.75 gives 800 times 0.75 plus 200, or 800. When growing, the full flow is
                // scaled.
                const float nc = szcfmr > 1.0f ? oldCfm * szcfmr : (oldCfm - zexh) * szcfmr + zexh;
                c.setE(zisw::kCfmax, nc);
                const float ratio = safeDiv(nc, oldCfm);
                c.setE(zisw::kCfmaxh, oldH * ratio);
                // A zone with its own outside air input keeps that amount. Otherwise it follows
                // the new flow, up to the primary air available but at least the exhaust.
                if (!(c.zr(Z::kOaFlow) > 0.0f) && c.zr(Z::kOaChanges) == 0.0f && c.zr(Z::kOaPerson) == 0.0f)
                    c.setE(zisw::kOaMin, std::max(std::min(c.s(S::kMinOa) * nc, nc / (1.0f + ir)), zexh));
                const float dct = c.zr(Z::kCoolT), dht = c.zr(Z::kHeatT);
                if (c.e(zisw::kErMaxD) > 0.0f) c.setE(zisw::kErMaxD, (dct - minS) * c1 * nc / pr);
                // Reheat zones get the cold supply air plus the reheat rise. The first zone is
                // treated apart for the listed types and takes the system's maximum supply
                // temperature instead.
                const float tHeat = (c.s(sysw::kReheat) == 1.0f && !(k == 1 && oneOf(t, {2, 17, 19, 26, 28})))
                                        ? minS + c.zr(Z::kReheatDt)
                                        : maxS;
                if (c.si(S::kHeatSource) != 0 || c.si(S::kZoneHeatSource) != 0)
                    c.setE(zisw::kErMinD, (dht - tHeat) * c1 * c.e(zisw::kCfmaxh) / pr);
                if (c.e(zisw::kOaMin) > nc) {
                    c.warning({"ZONE " + c.zoneName() + " in SYSTEM " + c.sysName() + " cannot get needed",
                               "MIN-OA without using ASSIGNED-CFM to raise total ZONE flow"});
                    c.setE(zisw::kOaMin, nc);
                }
                if (c.dump) {
                    listing(c.rs, "BALANCING FOR ZONE " + c.zoneName());
                    c.values({{"OLD CFM", oldCfm}, {"OLD CFMH", oldH}, {"OLD MCR", oldMcr}, {"NEW CFM", nc},
                              {"NEW CFMH", c.e(zisw::kCfmaxh)}, {"NEW MCR", c.e(zisw::kMcr)}, {"ERMIND", c.e(zisw::kErMinD)},
                              {"HEATCAPZ", c.e(zisw::kHeatCapZ)}, {"ERMAXD", c.e(zisw::kErMaxD)}});
                }
            }
            // The coil split depends on the zone flow, so it is made again after the new flow is
            // stored. DESIND finds the zone through PTRSYS, so the entry must be current at this
            // point.
            if (c.kind == 3 && !(c.zr(Z::kAssigned) > 0.0f)) DESIND(c.rs);  // induction units at the new flow
            add(c, sysw::kCfms, mlt * c.e(zisw::kCfmax));
            add(c, sysw::kCfmh, mlt * c.e(zisw::kCfmaxh));
            add(c, sysw::kOaTotal, mlt * c.e(zisw::kOaMin));
            add(c, sysw::kMinFlowCool, mlt * c.e(zisw::kCfmax) * c.e(zisw::kMcr));
            add(c, sysw::kMinFlowHeat, mlt * c.e(zisw::kCfmaxh) * c.e(zisw::kMinCfmRh));
        }
    }
    {
        // The share is formed again because the balancing may have changed the zones' outside air.
        // The flow it is divided by has not changed.
        const float frac = std::min(1.0f, safeDiv(outsideAir(), supply));
        c.setS(S::kMinOa, frac);
        po = std::min(frac, safeDiv(outsideAir(), supply));
        c.setS(sysw::kPo, po);
    }
    // 12. Sizing variables.
    const float cfmsT = c.s(sysw::kCfms), cfmhT = c.s(sysw::kCfmh);
    // Heating flow can be smaller than cooling flow while the outside air stays the same, so its
    // share grows: 0.2 of 10000 becomes 0.4 of 5000. With practically no heating flow it is taken
    // as 1.
    const float poh = c.dualFan ? po : (cfmhT > 1.0f ? std::min(1.0f, supply / cfmhT * po) : 1.0f);
    c.setS(sysw::kPoh, poh);
    // Exhaust taken from the plenum is left out of the subtraction, and the result is kept from
    // going negative.
    c.setS(sysw::kRcfmh, std::max(0.0f, cfmhT - (exh - c.s(sysw::kPlenumExhaust))));
    const float rfc = std::max(1.0f, c.s(sysw::kRetFlowCool)), rfh = std::max(1.0f, c.s(sysw::kRetFlowHeat));
    const float retHeat = c.s(sysw::kReturnFanHeat);
    const bool retFanHeat = c.si(S::kReturnControl) != 3;
    float trmax = safeDiv(c.s(sysw::kRetCoolSum), rfc) + c.s(sysw::kPlenumCool) / rfc;
    float trmin = safeDiv(c.s(sysw::kRetHeatSum), rfh) + c.s(sysw::kPlenumHeat) / rfh;
    // With no return flow the averages above have no meaning, so the zones' weighted design
    // temperature stands in. This comes before the fan heat is added, so both cases receive it.
    if (c.s(sysw::kRetFlowCool) <= 0.0f) trmax = c.s(sysw::kWeightedCoolT);
    if (c.s(sysw::kRetFlowHeat) <= 0.0f) trmin = c.s(sysw::kWeightedHeatT);
    if (retFanHeat) {
        trmax += retHeat;
        trmin += retHeat;
    }
    c.setS(sysw::kTrmax, trmax);
    c.setS(sysw::kTrmin, trmin);
    // Air entering the coils is a mix of outdoor and return air: a share of 0.2 at 10 with return
    // at 70 gives 58. On the cooling side a blow-through fan adds its heat before the coil, and a
    // draw-through fan does not.
    c.setS(sysw::kTmin, poh * c.dbtmin + (1.0f - poh) * trmin);
    c.setS(sysw::kTmax, po * c.dbtmax + (1.0f - po) * trmax + (drawThrough(c) ? 0.0f : supplyFanHeat(c)));
    c.setS(sysw::kPlrCfm, safeDiv(supply, c.s(S::kRatedFlow)));
    // Compares what reaches the zones with what they ask for, so leakage is removed from both
    // sides. The result is capped at 1.
    const float cfmrat = std::min(1.0f, (supply - leak) * std::max(1.0f, c.s(S::kSupplyFlowRatio)) / std::max(1.0f, cfmsT - leak));
    c.setS(sysw::kCfmRat, cfmrat);
    if (cfmrat < 0.9f)
        c.warning({"The SUPPLY-CFM in SYSTEM " + c.sysName() + " is only " + fortio::editF(cfmrat, 4, 2),
                   "times the sum of the ZONE CFMs"});
    // A maximum below the required share would contradict the design, so it is raised to that
    // share.
    if (c.s(S::kMaxOa) > 0.0f && c.s(S::kMaxOa) < po) {
        c.warning({"MAX-OA-FRACTION of " + fortio::editF(c.s(S::kMaxOa), 4, 2) + " is less than required " +
                       "outside air fraction of " + fortio::editF(po, 4, 2),
                   "MAX-OA-FRACTION has been reset to " + fortio::editF(po, 4, 2) + " in " + c.sysName()});
        c.setS(S::kMaxOa, po);
    }
    if (c.dump) {
        listing(c.rs, "0MAIN AIR-HANDLER SIZING VARIABLES");
        c.values({{"POH", poh}, {"CFMH", cfmhT}, {"RCFMH", c.s(sysw::kRcfmh)}, {"PO", po}, {"CFMS", cfmsT}, {"RCFM", rcfm},
                  {"TRMIN", trmin}, {"TMIN", c.s(sysw::kTmin)}, {"TRMAX", trmax}, {"TMAX", c.s(sysw::kTmax)},
                  {"CFMRAT", cfmrat}, {"CFM/ACH", c.s(sysw::kVolume)}, {"PLRCFM", c.s(sysw::kPlrCfm)}});
    }
    // 13-14. Duct heat losses.
    auto& systd = c.rs.sys.systd;
    std::int32_t dz = c.si(S::kDuctZone);
    const bool haveZone = dz > 0 && dz <= c.aa.capacity();
    // A given UA takes precedence and yields the temperature change; otherwise a given change
    // yields the UA. Either way both words are filled, unless the given change is not possible,
    // which is reported and leaves the UA alone.
    auto duct = [&](int dtWord, int uaWord, float supplyT, float zoneT, float flow, int ductNo, bool cold) {
        // The surrounding zone's temperature is placed in SYSTD before DUCTDT is called, as it is
        // not among that routine's arguments.
        systd.setR(109, zoneT);
        float dt = c.s(dtWord);
        if (c.s(uaWord) > 0.0f) {
            dt = DUCTDT(c.rs, supplyT, flow, ductNo, 2, 0);
            c.setS(dtWord, dt);
        } else if (dt != 0.0f) {
            const auto r = dsnf::ductUaFromDt(dt, zoneT, supplyT, c1, flow);
            if (!r.ok) {
                c.error({"In System: " + c.sysName() + "the duct thermal",
                         cold ? "losses based on the DUCT-DT, MIN-SUPPLY-T, and" : "losses based on the HOT-DUCT-DT, MIN-SUPPLY-T, and",
                         cold ? "zone DESIGN-COOL-T are either excessive or" : "zone DESIGN-HEAT-T are either excessive or",
                         "impossible.  Check these values for consistency."});
            } else {
                c.setS(uaWord, r.ua);
            }
        }
        return dt;
    };
    if (haveZone) {
        const float dtc = duct(S::kDuctDt, S::kDuctUa, minS, c.aa.r(dz + Z::kCoolT), supply, 0, true);
        c.setS(sysw::kDuctDt, dtc);
        // The air warms on its way to the zones, so the coil must leave it colder by the duct's
        // gain, on top of any fan heat already taken off.
        c.setS(sysw::kCoilLeavingT, c.s(sysw::kCoilLeavingT) - dtc);
        // Half the throttling range is also taken off: 55 with a gain of 1 and a range of 4 gives
        // a control minimum of 52.
        c.setS(sysw::kCoolControlMin, minS - dtc - 0.5f * c.s(S::kCoolThrottle));
        // A missing hot duct UA is scaled from the cold one by the root of the flow ratio, so half
        // the flow gives about 0.71 of it. The cold duct must be done first, because its UA may
        // have just been derived.
        if (c.s(S::kHotDuctUa) == 0.0f && c.s(S::kDuctUa) > 0.0f && cfmsT > 0.0f)
            c.setS(S::kHotDuctUa, c.s(S::kDuctUa) * std::sqrt(cfmhT / cfmsT));
        const float hflow = c.dualFan ? c.s(S::kHSupplyFlow) : cfmhT;
        const float dth = duct(S::kHotDuctDt, S::kHotDuctUa, maxS, c.aa.r(dz + Z::kHeatT), hflow, 1, false);
        c.setS(sysw::kHotDuctDt, dth);
    }
    // 15. PIU boxes.
    if (t == 23) {
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
            // All boxes are sized in this loop before the check below, which needs the fan flow
            // and heating flow DESPIU stores in each entry.
            DESPIU(c.rs);
        }
        // The return air each induced-air zone can give.
        if (c.dump) {
            listing(c.rs, " PIU system level return air calcs for SYSTEM " + c.sysName());
            c.values({{"RCFM", rcfm}, {"RCFMH", c.s(sysw::kRcfmh)}});
        }
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
            const std::int64_t iz = c.aa.i(c.z + Z::kInducedZone);
            // A box that draws from its own zone, or names no other, has nothing to check.
            if (iz <= 0 || iz > c.aa.capacity() || iz == c.z) continue;
            std::int64_t ie = 0;
            for (int j = 1; j <= c.zones(); ++j)
                if (c.aa.i(c.entryRec(j) + ar::zis::kZone) == iz) ie = c.entryRec(j);
            if (ie == 0) continue;  // a zone of another system: its return is not known here
            const float ff = c.e(zisw::kFanFlow);
            // What the fan moves beyond the primary air is induced. Heating takes less primary air
            // than cooling, so it usually induces more, and both modes are checked.
            const float indC = std::max(0.0f, ff - c.e(zisw::kCfmax)), indH = std::max(0.0f, ff - c.e(zisw::kCfmaxh));
            const float zexh = c.aa.r(iz + Z::kExhaust);
            const float retC = std::max(0.0f, c.aa.r(ie + zisw::kCfmax) - zexh);
            const float retH = std::max(0.0f, c.aa.r(ie + zisw::kCfmaxh) - zexh);
            const float m = c.mult();
            // The multiplier stands for that many identical boxes, all drawing on the one induced
            // zone, so it multiplies their demand.
            if (indC * m > retC || indH * m > retH) {
                c.warning({"The PIU fan powered box in ZONE " + c.zoneName(), "(which has a MULTIPLIER of " + fortio::editF(m, 6, 1) + ")",
                           "has a cooling mode induced air flow of " + fortio::editF(indC, 7, 1),
                           "and a heating mode induced air flow of " + fortio::editF(indH, 7, 1),
                           "One or both of these exceed the allowed flow from", "its INDUCED-AIR-ZONE " + c.zoneName(iz),
                           "which has a cooling mode return air flow of " + fortio::editF(retC, 7, 1),
                           "and a heating mode return air flow of " + fortio::editF(retH, 7, 1),
                           "For this reason this PIU box is being changed to induce",
                           "air from its own ZONE rather than the one specified."});
                c.aa.setI(c.z + Z::kInducedZone, static_cast<std::int32_t>(c.z));
            }
        }
    }
}

// Completes the system record once the flows are final: the minimum flow ratio, the dual-duct zone
// ratios, the flow per zone, and the desiccant and evaporative flows. It reads the supply, outside
// air share and return temperature that systemAirFlows leaves.
void systemClosing(Ctx& c) {
    const float supply = c.s(S::kSupplyFlow);
    const float f = std::clamp(c.s(S::kLeak), 0.0f, 0.95f);
    if (c.s(S::kMinFlowRatio) == 0.0f) {
        const float zs = std::max(1.0f, c.s(sysw::kCfms));
        // A missing ratio becomes the larger of the outside air share and the zones' minimum flow
        // over their total. With no leakage or induction, 4000 of 10000 and an outside air share
        // of 0.2 give 0.4.
        c.setS(S::kMinFlowRatio, std::max(c.s(S::kMinOa), c.s(sysw::kMinFlowCool) / ((1.0f - f) * (1.0f + c.ir)) / zs));
    }
    float cond = 0.0f;
    for (int k = 1; k <= c.zones(); ++k) {
        c.atEntry(k);
        if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
        // Weighted by the multiplier and without leakage, so it is the flow into conditioned zones
        // by which the supply is divided below.
        cond += c.e(zisw::kCfmax) * c.mult();
        if (c.dualDuct) {
            c.setZ(Z::kHMinFlowRatio, c.e(zisw::kMinCfmRh));
            c.setZ(Z::kCMinFlowRatio, c.e(zisw::kMinCfmRc));
            c.setZ(Z::kMixingRatio, c.e(zisw::kMcr));
        }
    }
    c.setS(sysw::kCondTotal, cond);
    c.setS(sysw::kFlowPerZone, safeDiv(supply, cond));
    // Desiccant wheel.
    const int desc = c.si(S::kDescType);
    if (desc > 0) {
        const float oaf = c.s(S::kMinOa), frac = c.s(S::kDescFrac);
        // The process flow covers at least the outside air. A larger given fraction adds return
        // air to it.
        const float pa = supply * (frac > 0.0f ? std::max(oaf, frac) : oaf);
        c.setS(sysw::kProcessFlow, pa);
        c.setS(sysw::kProcessFlowCopy, pa);
        if (desc == 1 && c.s(S::kDescRegen) == 0.0f) c.setS(S::kDescRegen, 4500.0f);
        if (desc == 2 && c.s(S::kDescRegen) == 0.0f) c.setS(S::kDescRegen, 5000.0f);
        if (desc == 3) {
            DesiccantIn in;
            in.pa = pa;
            const float wr = c.s(sysw::kWr), trmax = c.s(sysw::kTrmax);
            float win = c.wmax;
            in.tpi = c.dbtmax;
            // The part of the process air beyond the outside air is return air: fractions 0.5 and
            // 0.2 with return at 78 and outdoors at 95 give (78 times 0.3 + 95 times 0.2) over
            // 0.5, or 84.8. Humidity is mixed the same way.
            if (frac > oaf && frac > 0.0f) {
                in.tpi = (trmax * (frac - oaf) + c.dbtmax * oaf) / frac;
                win = (wr * (frac - oaf) + c.wmax * oaf) / frac;
            }
            // The wheel's equations work in grains of water per pound of air, hence the factor
            // 7000.
            in.mpi = 7000.0f * win;
            in.wbpi = WBFS(in.tpi, win, c.bldgp);
            // The humidity ratio allowed in the return air, from its temperature and the maximum
            // relative humidity. Both the infiltration load and the wheel's moisture limit are
            // measured from it.
            const float wrmax = WFUNC(trmax, c.s(S::kMaxHumidity), c.bldgp);
            in.iml = (c.wmax - wrmax) * 4.5f * c.s(sysw::kInfiltration) + c.s(sysw::kLatent) * 0.000929368f;
            in.mcl = 7000.0f * wrmax;
            in.hxe = c.s(S::kDescHxe);
            in.delphx = c.s(S::kDescDelphx);
            in.eveffr = c.s(S::kDescEveffr);
            in.mode = c.si(S::kDescMode);
            in.dbtmax = c.dbtmax;
            in.wmax = c.wmax;
            in.supplyCfm = supply;
            in.minOa = oaf;
            (void)DESDSC(c.rs, in);
        }
    }
    // Evaporative sections.
    const float ef = c.s(S::kEvapAir);
    if (ef > 0.0f) {
        // A value up to 1 is a share of the supply, raised to the outside air share if that is
        // larger: 0.3 with outside air 0.4 and 10000 gives 4000. Anything above 1 is taken as the
        // flow itself.
        const float flow = ef <= 1.0f ? supply * std::max(c.s(S::kMinOa), ef) : ef;
        c.setS(sysw::kEvapFlow, flow);
        c.setS(sysw::kEvapFlow2, flow);
    }
}

}  // namespace engine::dsnimpl
