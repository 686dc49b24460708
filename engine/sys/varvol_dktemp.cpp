// Supply-air temperature control of the central single-duct air handlers
// (VARVOL_DKTEMP): the zone flow estimate and the fan limit, return,
// outside and mixed air, the coil capacities, the humidity set point, the
// cooling and heating control codes with the warmest- and coldest-zone
// resets, and the duct changes of the hour's supply temperatures.
#include <algorithm>
#include <cmath>

#include "engine/sys/components.h"
#include "engine/sys/routines.h"
#include "engine/sys/zone_balance.h"
#include "varvol_internal.h"

namespace engine {

using namespace vavi;

namespace {

// The reset schedules' references (COOL-RESET-SCH, HEAT-RESET-SCH), which
// the reading turns into work-array indices.
constexpr int kCoolResetWord = 1399;
constexpr int kHeatResetWord = 1404;

// Each sum already carries the zone multipliers, so callers must not apply them again. cool and
// heat together are the supply flow, cfmx is the part exhausted from the zones, and retSum is flow
// times temperature, still to be divided by the return flow.
struct Estimate {
    float cool = 0.0f, heat = 0.0f, cfmx = 0.0f, retSum = 0.0f, latent = 0.0f, inf = 0.0f, toReturn = 0.0f;
};

// Zone flows at the zones' state at the start of the hour.
Estimate zoneFlows(Sys& c, float flowr, float frath, float tsupmin) {
    // Besides filling the sums this writes words 332, 339 and kCoilZoneFlow of the zone entries,
    // so a second call with other flow ratios replaces what the first one left there.
    Estimate e;
    auto& aa = c.aa;
    const float exfac = c.sd(vsd::kExFac);
    const float s146 = c.s(146), s145 = c.s(145);
    float shared = 0.0f;  // the first zone's position (PVVT)
    std::int32_t izd = c.firstEntry();
    for (int izn = 1; izn <= c.zones(); ++izn, izd += c.entryLength()) {
        const std::int32_t izp = aa.i(izd + ew::kZone);
        if (aa.i(izp + zw::kType) != 1) continue;
        const float m = c.mult(izp);
        const float tz = aa.r(izd + ew::kT), cfmz = aa.r(izd + ew::kCfmZ);
        float cfmzon;
        if (aa.r(izd + ew::kMinFlowRatio) <= 0.99f) {
            const float trh = aa.r(izp + zw::kHalfRange);
            const float ths = aa.r(izd + ew::kHeatSet), tcs = aa.r(izd + ew::kCoolSet);
            // The floor keeps the divisions by the band width finite when a zone has a zero half
            // range.
            const float width = std::max(2.0f * trh, 1.0e-6f);
            const bool pvvt = c.type == 28;
            // Heating is tested first, up to the top of its band. Word 332 becomes -1 here and 1
            // in the cooling band; a zone lying between the bands keeps the value it had.
            if (ths + trh > tz) {
                aa.setR(izd + 332, -1.0f);
                const float fm = frath * aa.r(izd + ew::kHeatMinFlow) * cfmz;
                // Position in the heating band, 0 at the top and 1 at the bottom. With a set point
                // of 70, a half range of 1 and the zone at 70.5, p is (71 - 70.5) / 2 = 0.25.
                float p = std::clamp((ths + trh - tz) / width, 0.0f, 1.0f);
                // For type 28 the first entry's position drives the flow of the entries after it,
                // whatever their own temperatures ask for. The loop must therefore run in entry
                // order.
                if (pvvt && izn > 1) {
                    p = shared;
                } else if (pvvt) {
                    shared = p;
                } else if (aa.i(izp + 64) == 3) {
                    const float r = aa.r(izd + 12) >= 0.0f ? 0.0f : c.avail(aa.i(izp + zw::kHeatAvail));
                    const float dr = r * s145, f333 = aa.r(izd + ew::kHeatMinFlow);
                    // Here the flow rises only after the first part of the band has been used up.
                    // f0 is the position at which that happens, held between the minimum flow
                    // ratio and 1.
                    const float g = (tsupmin - tz) * (1.0f - f333) + dr;
                    if (g > 0.0f) {
                        const float f0 = std::min(std::max(f333, dr * f333 / g), 1.0f);
                        // The rest of the band is stretched to run from 0 to 1. With f0 = 0.4 a
                        // position of 0.7 gives (0.7 - 0.4) / 0.6 = 0.5, and positions below 0.4
                        // keep the minimum flow. An f0 of 1 leaves no band and would divide by
                        // zero.
                        p = f0 >= 1.0f ? 0.0f : std::max((p - f0) / (1.0f - f0), 0.0f);
                    }
                } else {
                    // Zones without this action stay at their minimum heating flow through the
                    // whole band.
                    p = 0.0f;
                }
                cfmzon = fm + (aa.r(izd + ew::kHeatFlow) - fm) * p * frath;
                e.heat += cfmzon * m;
            } else {
                const float fm = flowr * cfmz * aa.r(izd + ew::kMinFlowRatio);
                float add = 0.0f;
                // Below the cooling band the zone gets its minimum flow, and a first entry of type
                // 28 also resets the shared position so that the later ones stay at minimum too.
                if (tz <= tcs - trh) {
                    if (pvvt && izn == 1) shared = 0.0f;
                    if (pvvt && izn > 1) add = (cfmz - fm) * shared * flowr;
                } else {
                    aa.setR(izd + 332, 1.0f);
                    // The mirror of the heating position: with a set point of 76, a half range of
                    // 1 and the zone at 76.5, p is (76.5 - 75) / 2 = 0.75.
                    float p = std::clamp((tz - (tcs - trh)) / width, 0.0f, 1.0f);
                    if (pvvt && izn > 1) p = shared;
                    if (pvvt && izn == 1) shared = p;
                    add = (cfmz - fm) * p * flowr;
                }
                cfmzon = fm + add;
                e.cool += cfmzon * m;
            }
        } else {
            // A minimum ratio above 0.99 means constant flow, so neither the temperature nor the
            // two flow ratios change it. It still counts as cooling flow in the total.
            cfmzon = cfmz / (1.0f + s146);
            e.cool += cfmzon * m;
        }
        // A zone cannot exhaust more than it is supplied. What is left, the fraction r, weights
        // the temperature, latent and infiltration sums, so that only air that really returns
        // counts in them.
        const float cfmzx = std::min(cfmzon, exfac * aa.r(izp + 40));
        e.cfmx += cfmzx * m;
        const float r = (cfmzon - cfmzx) / (cfmzon + 1.0e-6f);
        e.retSum += cfmzon * tz * r * m;
        e.latent += m * r * aa.r(izp + zw::kLatent);
        e.inf += m * r * aa.r(izd + ew::kInfiltration);
        e.toReturn += m * aa.r(izd + ew::kLightsReturn);
        // WRETURN_FWSUPPLY reads word 339 as the zone's return flow when it weights the zone
        // humidities, so both words must be written before any of the humidity iterations run.
        aa.setR(izd + ew::kCoilZoneFlow, cfmzon * (1.0f + s146));
        aa.setR(izd + 339, cfmzon - cfmzx);
    }
    return e;
}

// The share-weighted temperature of the return plenums with its trend.
float plenumTemperature(Sys& c, float tret) {
    auto& aa = c.aa;
    const float shares = c.s(frame::sysw::kFloorArea) + 1.0e-6f;
    float tp = 0.0f, d = 0.0f;
    c.forPlenums([&](std::int32_t jp, std::int32_t izp) {
        const float f = aa.r(izp + zw::kFloorArea) * c.mult(izp) / shares;
        const float t1 = aa.r(jp + 1), t2 = aa.r(jp + 2), t3 = aa.r(jp + 3);
        tp += f * t1;
        const float last = t1 - t2, before = t2 - t3;
        // When the last two steps go the same way and are shrinking, the next step is taken to
        // shrink by as much again. Steps of 2 and then 1.5 degrees give 1.5 - 0.5 = 1.0.
        const float corr = (last * before > 0.0f && std::fabs(before) > std::fabs(last)) ? last - before : 0.0f;
        d += f * (last + corr);
    });
    if (c.s(776) <= 0.0f) d = 0.0f;
    // The trend may only move the plenum toward the return temperature, by 5 degrees at most. A
    // trend pointing the other way is cut to zero.
    d = tret > tp ? std::clamp(d, 0.0f, 5.0f) : std::clamp(d, -5.0f, 0.0f);
    tp += d;
    // With word 776 at zero or below there is no usable history: the trend is dropped and the
    // result is halfway between the zones' return air and the plenum average.
    return c.s(776) > 0.0f ? tp : (tret + tp) * 0.5f;
}

// The heat-recovery schedule rule: on (1), on only with a positive
// difference (-1), or off (0).
int recoveryOn(float v, float dt) {
    // Values of size up to 1 act as plain switches, while larger ones also serve as the
    // temperature difference to exceed: 10 turns recovery on at a difference of 12 but not at 8.
    if (v == 0.0f) return 0;
    if (v > 0.0f && v <= 1.0f) return 1;
    if (v > 1.0f) return dt > v ? 1 : 0;
    if (v > -1.0f) return -1;
    return dt > v ? -1 : 0;
}

}  // namespace

// Nothing is returned: the results go to the shared blocks. Limits are worked out first at the
// coils, then moved past the fan in step 8 and through the ducts in step 12, so a temperature must
// only be compared with others from the same stage. An early return leaves the later words as they
// stood.
void VARVOL_DKTEMP(RunState& rs) {
    Sys c(rs);
    auto& aa = c.aa;
    auto& dds = rs.sys.ddsdat;
    auto& fz3 = rs.sys.fzzz3;
    auto& vs = rs.sys.varvol;
    if (c.sd(fsd::kFanOn) == 0.0f && dds.r(frame::ddsdat::kHotDeckFan) == 0.0f) return;
    frameHook(rs, vav::hook::kDkStart, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    // 1.08 Btu per hour, cfm and degree F is the usual sensible heat factor of air near sea level,
    // used when the system has none of its own.
    const float cc = c.cc > 0.0f ? c.cc : 1.08f;
    const float heaton = c.sd(fsd::kHeatOn), coolon = c.sd(fsd::kCoolOn), fanon = c.sd(fsd::kFanOn);
    const float avhtg = c.sd(vsd::kAvHtg), avpre = c.sd(vsd::kAvPre), avclg = c.sd(vsd::kAvClg);
    const float tdb = c.tdb();

    // 1-2. Zone flows and the fan's capacity.
    float flowr = c.sd(fsd::kFlowRatio), frath = dds.r(frame::ddsdat::kHotFlowRatio);
    // A ratio that is not set stands for full flow; left at zero it would wipe out the zone flows.
    if (flowr <= 0.0f) flowr = 1.0f;
    if (frath <= 0.0f) frath = 1.0f;
    const float tsupmin = c.s(776) > 0.0f ? c.s(924) : c.s(49);
    dds.setR(vav::kDdsTSupMin, tsupmin);
    Estimate e = zoneFlows(c, flowr, frath, tsupmin);
    float cfms = e.cool + e.heat;
    // The fan limit is applied only while both ratios are still 1, so a flow that has already been
    // cut is not cut a second time.
    if (flowr == 1.0f && frath == 1.0f && c.si(923) == 1) {
        const float deliverable = c.s(74) * c.s(110) - c.s(frame::sysw::kSupplyLeak);
        if (cfms > deliverable) {
            // With 11000 cfm asked for and 9900 deliverable, both ratios become 0.9. The zone
            // flows are then computed again, because constant-flow zones ignore the ratio and the
            // exhaust and return sums change with the flows. A cut of less than 2 percent stores
            // the ratios but keeps the first estimate.
            flowr = deliverable / (cfms + 1.0e-6f);
            frath = flowr;
            c.setSd(fsd::kFlowRatio, flowr);
            dds.setR(frame::ddsdat::kHotFlowRatio, frath);
            if (flowr < 0.98f || frath < 0.98f) {
                e = zoneFlows(c, flowr, frath, tsupmin);
                cfms = e.cool + e.heat;
            }
        }
    }
    // At least 1 cfm, since later steps divide by this flow.
    cfms = std::max(cfms, 1.0f);
    const float s921 = c.s(frame::sysw::kSupplyLeak);
    // The coils handle the leakage as well as the zone flow. cfms itself gets the leakage only
    // after the return temperature has been formed from the zones' air alone.
    const float coldFlow = std::max(cfms + s921, 1.0f), hotFlow = coldFlow;

    // 3. Return air.
    float cfmx = e.cfmx;
    float cfmr = std::max(cfms - cfmx, 0.0f);
    const std::int32_t first = c.firstEntry();
    float tret;
    // With practically no return air the mean would divide by almost nothing, so the first entry's
    // temperature stands in.
    if (cfmr <= 1.0f) {
        tret = aa.r(first + ew::kT);
    } else {
        tret = e.retSum / cfmr;
        // Heat from the lights warms the return stream: 10800 Btu/h into 5000 cfm at a factor of
        // 1.08 adds 2 degrees.
        if (c.si(frame::sysw::kReturnPath) > 0) tret += e.toReturn / (cfmr * cc);
    }
    // Leaked air joins the return for path code 3 and otherwise counts as exhausted. Either way it
    // is added to cfms too, so that supply remains the sum of exhaust and return.
    if (s921 > 0.0f) {
        if (c.si(frame::sysw::kLeakPath) == 3)
            cfmr += s921;
        else
            cfmx += s921;
        cfms += s921;
    }
    float latent = e.latent, inf = e.inf;
    {
        float xsum = 0.0f;
        const float shares = c.s(frame::sysw::kFloorArea) + 1.0e-6f;
        c.forPlenums([&](std::int32_t, std::int32_t izp) {
            // A plenum can exhaust no more than its floor-area share of the return flow.
            const float xp = std::min(c.sd(vsd::kExFac) * aa.r(izp + 40), cfmr * aa.r(izp + zw::kFloorArea) / shares);
            xsum += xp * c.mult(izp);
        });
        if (xsum > 0.0f) {
            // Latent heat and infiltration leave with the exhausted air, so they shrink in the
            // proportion in which the return flow does.
            const float f = 1.0f - xsum / (cfmr + 1.0e-6f);
            latent *= f;
            inf *= f;
            const float x = std::min(xsum, cfmr);
            cfmx += x;
            cfmr -= x;
        }
        if (c.s(144) > 1.0f) {
            // Word 144 above 1 asks for a total exhaust, and what the zones already exhaust counts
            // toward it. For 2000 cfm with 500 exhausted the relief is 1500, provided the fan
            // moves that much.
            const float relief = std::max(std::min(cfms * fanon, c.s(144)) - cfmx, 0.0f);
            const float f = std::max(1.0f - relief / (cfmr + 1.0e-6f), 0.0f);
            latent *= f;
            inf *= f;
            cfmx += relief;
            cfmr = std::max(cfmr - relief, 0.0f);
        }
    }
    const float cons2 = c.misc(vav::kCons2);
    c.setSd(vsd::kLatentRise, cons2 > 0.0f ? latent / (std::max({cfmr, c.s(894), 1.0f}) * cons2) : 0.0f);
    // This replaces the zone mean together with its lighting heat, and it must come before the
    // return fan's rise is added to tret.
    if (c.si(frame::sysw::kReturnPath) == 2 && c.si(11) > 0) tret = plenumTemperature(c, tret);

    // 4. Fans.
    frameHook(rs, vav::hook::kDkFans, 1.0f);
    float rsup = 0.0f, rhot = 0.0f, rret = 0.0f;
    FANPWR(rs, 0, cfms, hotFlow, cfmr, rsup, rhot, rret);
    const float cons3 = c.misc(vav::kCons3);
    const float dtsfan = rsup * c.s(100) * cons3, dtrfan = rret * c.s(107) * cons3;
    c.setMisc(vav::kMiscDtSFan, dtsfan);
    c.setMisc(vav::kMiscDtRFan, dtrfan);
    // The fan's rise goes on one side of the coils only: dtblow warms the mixed air ahead of them,
    // dtdraw the air leaving them. One of the two is zero, and their sum is the whole rise.
    const float drawThru = c.si(105) == 1 ? 1.0f : 0.0f;
    const float dtblow = drawThru == 0.0f ? dtsfan : 0.0f;
    const float dtdraw = drawThru * dtsfan;
    fz3.setR(vav::kFz3Fan, dtblow);
    tret += dtrfan;

    // 5. Outside air.
    const float fo = hourMinOutsideAir(rs, c.s(76), c.si(77));
    const float fbase = c.s(69) != 0.0f ? cfms : c.s(74);
    // The outside air must at least replace the exhaust. With a fraction of 0.2 based on word 74 =
    // 10000 cfm, a flow of 5000 and an exhaust of 500, it is 2000 / 5000 = 0.4; based on the
    // actual flow it would be 0.2.
    const float oafmin = std::min(std::max(fo * fbase, cfmx) / cfms, 1.0f);
    c.setSd(vsd::kOafMin, oafmin);
    float fa = oafmin;
    if (c.s(360) > 0.0f) fa = std::clamp(c.s(915) / cfms, 0.0f, 1.0f);
    const bool economizer = c.s(263) > 0.0f;
    if (economizer) {
        c.setS(919, std::min(cfms, c.s(918)));
        fa = std::clamp(c.s(919) / cfms, 0.0f, 1.0f);
    }
    // This is the highest return humidity allowed. Step 7 gives it to WSUPPLY_FWRETURN as the
    // target from which the supply humidity is found.
    const float wrmax = c.wfunc(tret, c.s(55));
    c.setSd(vsd::kWrMax, wrmax);
    float to = tdb, wo = rs.sim.weath.r(wth::kHumidity), wbo = rs.sim.weath.r(wth::kWetBulb);
    FRMSYS(rs, to, wo, wbo);
    // Exhaust heat recovery.
    float toR = to;
    // The tests on the flows also protect the arithmetic below, which divides by the minimum
    // outside air fraction.
    if (c.s(333) != 0.0f && cfmr > 0.0f && cfms > cfmx && oafmin > 0.0f) {
        const float dt = tret - to;
        const float v = c.si(334) > 0 ? frameSchedule(rs, c.si(334)) : 1.0f;
        const int on = recoveryOn(v, dt);
        const float ts = c.s(50) - dtsfan;
        // Outside air between the wanted mixed temperature and the return needs no recovery. With
        // 55 wanted and a return at 75, air at 60 is left alone while air at 30 or 90 is treated.
        const bool between = (to > std::min(ts, tret) && to < std::max(ts, tret));
        // As used here, 1 runs recovery only while the return air is no colder than the outside
        // air, and -1 runs it in both directions.
        if (on != 0 && !(on == 1 && dt < 0.0f) && !between) {
            float eff = c.s(79);
            if (c.si(331) > 0) eff *= c.curve(331, dt, oafmin);
            eff = std::clamp(eff, 0.0f, 1.0f);
            // Only the part of the outside air not matched by exhaust gains heat. With 2000 cfm of
            // outside air, 500 exhausted, an effectiveness of 0.6 and a difference of 40, the gain
            // is 0.75 * 0.6 * 40 = 18 degrees.
            float tnew = to + (1.0f - cfmx / (cfms * oafmin)) * eff * dt;
            // The outside temperature at which the least mixture just meets the target. For a
            // target of 55, a return at 75 and a fraction of 0.4 it is (55 - 45) / 0.4 = 25.
            // Recovery stops there, so it does not overshoot and create a load for the coils.
            const float tx = (ts - (1.0f - oafmin) * tret) / oafmin;
            if (dt > 0.0f)
                tnew = std::max(to, std::min(tx, tnew));
            else
                tnew = std::max({tret, std::min(to, tx), tnew});
            toR = tnew;
        }
    }
    const float s316 = c.s(316), s61 = c.s(61);
    const bool preheat = heaton != 0.0f && avpre != 0.0f && s316 < -1.0f;
    auto preheated = [&](float t, float frac) {
        if (!preheat) return t;
        // Heating capacities are negative, hence the minus sign. A capacity of -108000 on 2000 cfm
        // at 1.08 warms the air 50 degrees, but no further than word 61, and air already warmer
        // stays as it is.
        const float tp = t - avpre * s316 / (std::max(frac * cfms, 1.0f) * cc);
        return std::max(t, std::min(s61, tp));
    };
    float tneut = (1.0f - oafmin) * tret + oafmin * toR;
    tneut = preheated(tneut, oafmin);
    // tmixhi is the air entering the coils and takes only the blow-through rise. tneut is what the
    // system supplies with its coils idle, so it takes the whole rise, and it must be changed
    // after tmixhi has been formed.
    float tmixhi = tneut + dtblow;
    tneut += dtsfan;
    float fx = fo;
    if (c.s(78) > 0.0f && fo != 0.0f) fx = c.s(83);
    // Outside air above word 58 or below word 62 brings the dampers back to the hour's minimum; a
    // limit of zero is not applied.
    if ((c.s(58) != 0.0f && c.s(58) < tdb) || (c.s(62) != 0.0f && c.s(62) > tdb)) fx = fo;
    fx = std::min(std::max(c.s(74) * fx, cfmx) / cfms, 1.0f);
    if (economizer) fx = std::max(fx, fa);
    float tmixlo = (1.0f - fx) * tret + fx * toR + dtblow;
    // In warm weather more outside air makes the mixture hotter, not colder, so the two ends may
    // come out reversed.
    if (tmixhi < tmixlo) std::swap(tmixhi, tmixlo);
    if (preheat) {
        const float tp = tmixlo - avpre * s316 / (std::max(fx * cfms, 1.0f) * cc);
        tmixlo = std::max(tmixlo, std::min(s61, tp) + dtblow);
    }
    // Preheating acts on tmixlo alone and may have lifted it above tmixhi, and the limits below
    // rely on their order.
    tmixhi = std::max(tmixhi, tmixlo);
    c.setS(frame::sysw::kCoolCoilTMix, std::max(tmixlo, std::min(tmixhi, c.s(frame::sysw::kCoolCoilTMix))));

    // 6. Mixed-air estimate.
    auto& ds = rs.sys.dsystd;
    auto mixAt = [&](float target, float fmin) {
        // The mixing the economizer starts from: the least outside air, or,
        // with an economizer, as much as brings the mixture to the target.
        float f = fmin;
        // With the return at 75, outside air at 35 and a target of 55, f is 20 / 40 = 0.5, then
        // held between the minimum and the widest opening. The 0.01 degree margin keeps the
        // divisor away from zero.
        if (economizer && toR < tret - 0.01f) f = std::clamp((tret - target) / (tret - toR), fmin, std::max(fx, fmin));
        c.setSd(fsd::kTMix, (1.0f - f) * tret + f * toR);
        c.setSd(vsd::kOaFrac, f);
        ds.setR(vav::kDsysFoa, f);
        ds.setR(vav::kDsysTOa, toR);
        ds.setR(vav::kDsysWOa, wo);
    };
    c.setSd(fsd::kTRet, tret);
    c.setSd(fsd::kCfms, cfms);
    c.setSd(fsd::kCfmReturn, cfmr);
    c.setSd(vsd::kCfmX, cfmx);
    c.setSd(fsd::kCfmCold, coldFlow);
    c.setSd(fsd::kCfmHot, hotFlow);
    fz3.setR(vav::kFz3MixHi, tmixhi);
    fz3.setR(vav::kFz3MixLo, tmixlo);
    if (c.s(776) <= 0.0f) {
        const float test = c.s(50) - dtsfan;
        const float w773 = c.s(frame::sysw::kZoneHumidity);
        // The zone humidity is moved toward the outside humidity by a fifth for a word 776 of -1,
        // and by at most a quarter for lower values.
        c.setS(frame::sysw::kZoneHumidity, w773 + (wo - w773) * std::min(-0.2f * c.s(776), 0.25f));
        mixAt(test, oafmin);
        ECONO(rs, 1, test, oafmin);
        float tmix = preheated(c.sd(fsd::kTMix), oafmin) + dtblow;
        c.setSd(fsd::kTMix, tmix);
        const float oaf = c.sd(vsd::kOaFrac), woa = ds.r(vav::kDsysWOa);
        const float wmix = oaf * woa + (1.0f - oaf) * c.s(frame::sysw::kZoneHumidity);
        c.setSd(fsd::kWMix, wmix);
        c.setS(frame::sysw::kCoolCoilWb, c.wbfs(tmix, wmix));
        c.setS(frame::sysw::kCoolCoilTMix, tmix);
        c.setS(916, woa);
        c.setS(785, 0.5f);
        // One half centres the throttling band, which makes dtset zero below. Where word 200 is
        // known, the share of it needed to cool the mixture to its target replaces the guess.
        c.setS(786, 0.5f);
        if (c.s(200) != 0.0f) c.setS(786, std::clamp((tmix - test) * cc * coldFlow / c.s(200), 0.0f, 1.0f));
    }
    frameHook(rs, vav::hook::kDkMix, 2.0f);
    float tecon = ds.r(vav::kDsysTEcon);
    if (economizer && c.type != 26 && coolon > 0.0f) {
        mixAt(c.s(50) - dtsfan, oafmin);
        ECONO(rs, 0, c.s(50) - dtsfan, oafmin);
        tecon = preheated(c.sd(fsd::kTMix), oafmin) + dtblow;
    }
    // Zero in these words means that nothing was stored, so the conditions worked out in step 5
    // are used.
    const float toa = ds.r(vav::kDsysTOa) != 0.0f ? ds.r(vav::kDsysTOa) : toR;
    const float woa = ds.r(vav::kDsysWOa) != 0.0f ? ds.r(vav::kDsysWOa) : wo;
    // The estimates are cleared: the zone loop and the coil routine compute
    // the hour's own.
    for (int k : {fsd::kTMix, fsd::kWMix, vsd::kOaFrac, vsd::kTsCtl, vsd::kCfmX, fsd::kCfms, fsd::kCfmReturn,
                  fsd::kCfmHot, fsd::kCfmCold, 49, 50, vsd::kPlenumExhaust, fsd::kTSup, fsd::kTHeat})
        c.setSd(k, 0.0f);
    ds.setR(vav::kDsysFoa, 0.0f);
    float tslo = tmixlo, tshi = tmixhi, tsctl = 0.0f;

    // 7. Cooling capacity and the humidity limit. The evaporative type
    // forms its coil-entering temperature and half band as the others do,
    // so nothing carries over from another system.
    float te = tmixlo, tc = tmixlo;
    const float hb = -0.5f * c.s(205);
    // The set point rides across the band with the load fraction. For a band of 4 degrees, full
    // load gives +2 and no load -2; hb is the lower edge, -2.
    const float dtset = (c.s(786) - 0.5f) * c.s(205);
    c.setSd(vsd::kDtSet, dtset);
    if (c.type == 26) {
        c.setSd(vsd::kOaFrac, 1.0f);
        c.setSd(fsd::kCfms, c.s(919));
        float tout = tslo, wout = wo, fout = 0.0f;
        EVAPPF(rs, 0, 45.0f, tdb, rs.sim.weath.r(wth::kHumidity), tout, wout, fout);
        tslo = tout;
        const float den = cc * c.s(74) * c.s(147);
        tshi = den != 0.0f ? tneut - avhtg * c.s(214) / den : tneut;
    } else if (coolon * avclg != 0.0f) {
        if (c.packagedCondenser()) tc = tdb;
        if (rs.sys.sspReport.r(23) == 1.0f) tc = c.shp(60);
        const std::int32_t r177 = c.si(177), r181 = c.si(181);
        // The condenser temperature is settled by the last case that applies, so this record
        // overrides both the outdoor air and the word 60 temperature above.
        if (r177 >= 1) tc = aa.r(r177 + 333);
        if (r181 >= 1 && aa.r(r181 + 336) != -1.0f && te - aa.r(r181 + 333) >= c.s(66)) {
            const float cair = c.s(74) * cc + 0.01f, cw = aa.r(r181 + 325) * c.s(938) + 0.01f;
            // The exchanger moves its effectiveness times the smaller of the two heat capacities
            // times the temperature difference. With 10800 for air, 5000 for water, 20 degrees and
            // 0.6, that is 60000 Btu/h: the air cools by 5.6 degrees and the water warms by 12.
            const float q = std::min(cair, cw) * (te - aa.r(r181 + 333)) * c.s(274);
            te -= q / cair;
            if (r177 == r181) tc = aa.r(r181 + 333) + q / cw;
        }
        tc = std::max(tc, c.s(230));
        const float wb = std::max(c.s(frame::sysw::kCoolCoilWb), c.s(230) - 10.0f);
        c.setSd(vsd::kWetBulb, wb);
        const float qctot = avclg * c.s(195) * c.curve(196, wb, tc);
        // Sensible capacity cannot exceed the total, though the two come from separate curves.
        const float qcsen = std::min(qctot, avclg * c.s(200) * c.curve(201, wb, tc));
        c.setSd(vsd::kQcTot, qctot);
        c.setSd(vsd::kQcSen, qcsen);
        const float tl = hb + c.s(49) - dtdraw;
        // The coil cools as far as its capacity allows, but not past the lower edge of the band
        // around word 49. With 216000 Btu/h on 10000 cfm at 1.08, air entering at 80 leaves at 60.
        if (te > tl) tslo = std::max(tl, te - qcsen / (coldFlow * cc));
        if (economizer && c.si(265) == 1) tslo = tecon - qcsen / (coldFlow * cc);
        if (c.humiditySet() && !(c.si(54) == 1 && c.s(50) == c.s(49))) {
            const float wmix = (1.0f - fa) * wrmax + fa * woa;
            const float ws = WSUPPLY_FWRETURN(rs, wrmax);
            // Drying is needed only if the mixture, with the return at its highest allowed
            // humidity, is moister than the supply that would hold that limit.
            if (wmix > ws) {
                bool coil = true;
                if (toa <= tret && toa <= c.s(58) && c.s(78) > 0.0f && fa < c.s(83)) {
                    // Cool outside air is tried before the coil. If it is drier than the needed
                    // supply the mixture alone sets the limit; if not, the dampers go to word 83
                    // and the coil does the drying.
                    if (woa >= ws) {
                        fa = c.s(83);
                    } else {
                        tsctl = (1.0f - fa) * tret + fa * toa;
                        coil = false;
                    }
                }
                if (coil) {
                    const float fr = c.s(80) > 0.0f ? coldFlow / c.s(80) : 1.0f;
                    const float cbf = std::max(c.s(202) * c.curve(204, wb, tc) * c.curve(203, fr, tc), 0.001f);
                    const float tl2 = std::max(std::min(te, hb + c.s(50) - dtdraw), tslo);
                    // The coil's leaving air is treated as a mixture of bypassed air and air at
                    // the surface temperature ta. With air entering at 80, leaving at 56 and a
                    // bypass of 0.2, ta is (56 - 16) / 0.8 = 50.
                    const float ta = (tl2 - cbf * te) / (1.0f - cbf);
                    const float wa = c.wfunc(ta, 100.0f);
                    const float wc = WSUPPLY_FCOIL(rs, fa, c.s(916), cbf, wa);
                    // If even the coldest coil cannot dry the air to ws, tsctl stays at that
                    // coldest temperature.
                    tsctl = tslo;
                    if (ws > wc) {
                        const float wmr = (1.0f - fa) * wrmax + fa * c.s(916);
                        // Solves the bypass mixture for the humidity at the surface. For a mixture
                        // of 0.011, a supply of 0.009 and a bypass of 0.2 it is (0.009 - 0.0022) /
                        // 0.8 = 0.0085; its dew point then gives the leaving temperature.
                        const float wn = (ws - wmr * cbf) / (1.0f - cbf);
                        const float tdew = coilDewPoint(ta, wn, tmixhi, c.pressure());
                        tsctl = (1.0f - cbf) * tdew + cbf * te;
                    }
                }
            }
        }
    }
    vs.coilEntering = te;
    vs.halfBand = hb;
    vs.condenserT = tc;
    c.setSd(fsd::kTRet, 0.0f);
    c.setSd(fsd::kWMix, 0.0f);
    c.setSd(vsd::kWrMax, 0.0f);
    if (c.type == 26) {
        c.setSd(fsd::kCfms, 0.0f);
        c.setSd(vsd::kOaFrac, 0.0f);
    }

    // 8. Heating capacity.
    float th = (c.singleZone() || c.type == 26) ? tmixhi : dtblow + c.s(frame::sysw::kCoolCoilTMix);
    float qhpavl = 0.0f, qc = 0.0f;
    const int hsrc = c.si(21);
    if (heaton * c.s(214) < -1.0f) qhpavl = c.s(214) * avhtg;
    if (hsrc == 4 || hsrc == 9) {
        // For these two heat sources the capacity is built up again: word 219 counts only up to
        // the outdoor temperature in word 222, and the compressor only from word 221 upward. qc
        // keeps the compressor's part apart, for thp in step 10.
        qhpavl = tdb > c.s(222) ? 0.0f : c.s(219);
        if (tdb >= c.s(221)) {
            float d = 0.0f;
            if (tdb <= c.s(226) && c.si(292) != 0) d = c.curve(292, rs.sim.weath.r(wth::kWetBulb), tdb);
            c.setShp(38, d);
            qc = (1.0f - d) * c.s(214) * c.curve(215, th, tdb);
        }
        qhpavl += qc;
    }
    c.setSd(vsd::kQhpAvl, qhpavl);
    vs.compressorPart = qc;
    // The supply fan's rise after the coils.
    tslo += dtdraw;
    tmixlo += dtdraw;
    tmixhi += dtdraw;
    tecon += dtdraw;
    tshi += dtdraw;
    th += dtdraw;
    fz3.setR(vav::kFz3Fan, dtdraw);
    fz3.setR(vav::kFz3MixHi, tmixhi);
    fz3.setR(vav::kFz3MixLo, tmixlo);
    tslo = std::max(tslo, std::min(te + dtdraw, hb + c.s(49)));
    c.setSd(vsd::kTNeut, tneut);
    // This type leaves before the control codes, so its supply and heating temperatures keep the
    // zeros written when the estimates were cleared.
    if (c.type == 26) {
        c.setSd(fsd::kTSLo, tslo);
        c.setSd(fsd::kTSHi, tshi);
        ds.setR(vav::kDsysTEcon, tecon);
        rs.sys.rsvvtd.setR(vav::kRsvThp, tshi);
        return;
    }
    tecon = std::max(tecon, hb + c.s(50));
    tslo = std::min(tslo, tecon);
    // Outside air colder than MIN-SUPPLY-T is no coil: the dampers mix in
    // return air down to the least outside air, so the coldest deck the
    // mixing gives is MIN-SUPPLY-T, or the mixture at the least outside air
    // when that alone is colder. (Taken at its widest open, a winter
    // economizer put outdoor air at 5 F on a deck whose warmest zone asked
    // for cooling, and every other zone of the system froze.)
    tslo = std::max(tslo, std::min(tneut, hb + c.s(49)));
    if (tsctl > 0.0f) tsctl = std::max(tsctl + dtdraw, tslo);

    // 9. Cooling-control code.
    float tsup = 0.0f, pmax = -1.0f;
    const int ccode = c.si(54);
    auto& ps = rs.sys.ptrsys;
    if (ccode == 1) {
        tsup = std::max(c.s(50) + dtset, tslo);
    } else if (ccode == 6) {
        tsup = std::max(frameSchedule(rs, c.si(53)) + dtset, tslo);
    } else if (ccode == 2 || ccode == 3) {
        // tz1 and tz0 are what the zones receive with the coil at its coldest and with the coils
        // idle. The duct change is included because the zone balances need the temperature at the
        // zone.
        const float tz1 = tslo + DUCTDT(rs, tslo, coldFlow, 2, 1, 0);
        dds.setR(vav::kDdsTSupMin, tz1);
        const float tz0 = tneut + DUCTDT(rs, tneut, coldFlow, 2, 1, 0);
        const int mode70 = c.si(70);
        std::int32_t izd = c.firstEntry();
        for (int izn = 1; izn <= c.zones(); ++izn, izd += c.entryLength()) {
            const std::int32_t izp = aa.i(izd + ew::kZone);
            const float cfmz = aa.r(izd + ew::kCfmZ);
            if (cfmz == 0.0f || aa.i(izp + zw::kCoolSetSchedule) == 0) continue;
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
            const ZoneLine ln = zoneLoadLine(rs, izd);
            const float l = ln.load, g = ln.conductance;
            float r = aa.r(izd + ew::kCoolSet), h = aa.r(izp + zw::kHalfRange);
            const float tz = aa.r(izd + ew::kT);
            const float cmin = flowr * cfmz * aa.r(izd + ew::kMinFlowRatio);
            const float f = flowr * cfmz / (1.0f + c.s(146)), fc = cmin / (1.0f + c.s(146));
            // Mode 1 weighs both ends of the reset at full flow and mode 2 both at minimum flow.
            // In the other modes flow and temperature move together, from minimum flow at tz0 to
            // full flow at tz1.
            const float f1 = mode70 == 2 ? fc : f, f0 = (mode70 == 1) ? f : fc;
            float q1 = cc * (tz - tz1) * f1, q0 = cc * (tz - tz0) * f0;
            const float g1 = cc * f1 / 2.0f, g0 = cc * f0 / 2.0f;
            if (flowr * cfmz > cmin && (mode70 == 1 || mode70 == 2)) {
                // Temperature and flow then share the band in turn. For a zone at 76 with a half
                // range of 2, mode 1 resets the temperature from 76 to 78 and mode 2 from 74 to
                // 76.
                r += mode70 == 1 ? h / 2.0f : -h / 2.0f;
                h /= 2.0f;
            }
            // The zone's end temperature where its load line, load minus conductance times
            // temperature, meets the cooling averaged over the hour. A load of 80000, a
            // conductance of 1000, q1 = 12420, g1 = 270 and a start at 78 give 88640 / 1270 =
            // 69.8.
            const float t1 = (g1 * tz + l - q1) / (g1 + g);
            // If the coldest supply still leaves the zone at or above the top of its band, no
            // other zone can ask for more, so the search ends here.
            if (!(r + h > t1)) {
                tsup = tz1;
                pmax = 1.0f;
                dds.setI(vav::kDdsWarmZone, izn);
                break;
            }
            q1 -= g1 * (tz - t1);
            const float t0 = (g0 * tz + l - q0) / (g + g0);
            q0 -= g0 * (tz - t0);
            const float sl = (q1 - q0) / std::max(2.0f * h, 1.0e-6f);
            // The crossing of the thermostat's line, with slope sl across the band, and the zone's
            // load line. It is then limited to what the two supply temperatures can deliver.
            float qs = (g * ((q1 + q0) / 2.0f - sl * r) + l * sl) / (g + sl);
            qs = std::clamp(qs, std::min(q0, q1), std::max(q0, q1));
            const float ts = (l - qs) / g;
            const float p = std::clamp((ts - r) / std::max(h, 1.0e-6f), -1.0f, 1.0f);
            if (p >= pmax) {
                pmax = p;
                // Position -1 gives tz0 and 1 gives tz1. With 70 and 56, a position of 0.5 gives
                // (126 - 7) / 2 = 59.5. On equal positions the later zone is recorded as the
                // warmest.
                tsup = std::clamp(((tz0 + tz1) - (tz0 - tz1) * p) * 0.5f, std::min(tz0, tz1), std::max(tz0, tz1));
                dds.setI(vav::kDdsWarmZone, izn);
            }
        }
        (void)ps;
        c.setSd(vsd::kPmax, pmax);
        // The search worked with temperatures at the zone, so the duct change is taken off to
        // return to the unit. tslo is applied last and wins over the upper limit in word 71.
        tsup -= DUCTDT(rs, tsup, coldFlow, 2, 2, 0);
        if (c.s(71) != 0.0f) tsup = std::min(tsup, c.s(71));
        tsup = std::max(tsup, tslo);
    } else if (ccode != 0) {
        tsup = std::max(DRSVAL(rs, c.isp + kCoolResetWord) + dtset, tslo);
    }

    // 10. Humidity and the limits of TSUP.
    const bool humidity = c.humiditySet();
    if (!(c.packagedCondenser() && c.s(208) > 0.0f)) {
        if (coolon * avclg != 0.0f && tsup > tsctl && tsctl > 0.0f && humidity) tsup = tsctl;
        if (c.singleZone() && humidity) tsup = tsctl;
    }
    // Without heating capacity nothing can warm the supply above the warmest mixture.
    if (avhtg * c.s(214) * heaton >= -1.0f) tsup = std::min(tsup, tmixhi);
    if (ccode != 0) {
        // The stored coil-entering mixture follows the chosen supply temperature as far as the
        // dampers can reach, and the heating coil then starts from it.
        c.setS(frame::sysw::kCoolCoilTMix, std::clamp(tsup - dtdraw, tmixlo - dtdraw, tmixhi - dtdraw));
        th = c.s(frame::sysw::kCoolCoilTMix) + dtdraw;
    }
    const bool noHeat = (c.type == 13 || c.type == 14 || c.type == 18 || c.type == 21) && heaton * avhtg == 0.0f;
    auto limitHeat = [&](float t) {
        if (noHeat) t = std::max(std::min(tsup, tmixhi), tmixlo);
        t = std::min(t, std::max({th, c.heatSetT(), tmixhi}));
        return std::max(t, tslo);
    };
    // The capacity is negative, so this is a rise: -432000 Btu/h on 10000 cfm at 1.08 turns 60
    // degrees into 100. limitHeat then keeps the result from falling below tslo.
    tshi = limitHeat(th - qhpavl / ((hotFlow + 1.0e-6f) * cc));
    float thp = tshi;
    if (hsrc == 4 || hsrc == 9) thp = limitHeat(th - qc / ((hotFlow + 1.0e-6f) * cc));

    // 11. Heating-control code.
    float theat = 0.0f;
    const int hcode = c.si(48);
    const bool changeoverType = c.type == 13 || c.type == 14 || c.type == 21;
    const bool resets = (ccode == 2 || ccode == 3) && (hcode == 2 || hcode == 3);
    // The one duct may change over to heating only when both codes are zone resets and no zone
    // stands above the bottom of its cooling band. Otherwise theat stays 0 for these types.
    const bool changeover = changeoverType && resets && pmax <= -1.0f;
    if (!changeoverType || changeover) {
        if (hcode == 1) {
            theat = c.heatSetT();
        } else if (hcode == 6) {
            theat = frameSchedule(rs, c.si(47));
        } else if (hcode == 2 || hcode == 3) {
            const float flow = changeover ? coldFlow : hotFlow;
            const int duct = changeover ? 2 : 1;
            const float tz1 = tshi + DUCTDT(rs, tshi, flow, duct, 1, 0);
            dds.setR(vav::kDdsHeatTz1, tz1);
            const float b0 = std::max(std::min(tmixhi, tsup), tmixlo);
            const float tz0 = b0 + DUCTDT(rs, b0, flow, duct, 1, 0);
            theat = tshi;
            float pmin = 1.0f, blim = tshi;
            const int mode70 = c.si(70);
            std::int32_t izd = c.firstEntry();
            for (int izn = 1; izn <= c.zones(); ++izn, izd += c.entryLength()) {
                const std::int32_t izp = aa.i(izd + ew::kZone);
                if (aa.r(izd + ew::kCfmZ) == 0.0f || aa.i(izp + zw::kHeatSetSchedule) == 0) continue;
                if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
                const ZoneLine ln = zoneLoadLine(rs, izd);
                const float l = ln.load, g = ln.conductance;
                float r = aa.r(izd + ew::kHeatSet), h = aa.r(izp + zw::kHalfRange);
                const float tz = aa.r(izd + ew::kT);
                const float fh = frath * aa.r(izd + ew::kHeatFlow);
                const float fm = fh * aa.r(izd + ew::kHeatMinFlow);
                const float f0 = mode70 == 1 ? fh : fm, f1 = mode70 == 2 ? fm : fh;
                float q0 = cc * (tz - tz0) * f0, q1 = cc * (tz - tz1) * f1;
                const float g0 = cc * f0 / 2.0f, g1 = cc * f1 / 2.0f;
                if (aa.r(izd + ew::kHeatMinFlow) <= 0.99f && (mode70 == 1 || mode70 == 2)) {
                    r += mode70 == 1 ? -h / 2.0f : h / 2.0f;
                    h /= 2.0f;
                }
                float t1 = (g1 * tz + l - q1) / (g + g1);
                // A zone that the hottest supply cannot bring above the bottom of its band settles
                // the matter. In changeover the search goes on, because the remaining zones may
                // still lower blim.
                if (!(r - h < t1) && !changeover) {
                    theat = tz1;
                    pmin = -1.0f;
                    dds.setI(vav::kDdsColdZone, izn);
                    break;
                }
                float gq1 = g1;
                if (changeover) {
                    // In changeover a zone must not be heated past rc, which lies a quarter of the
                    // band below its cooling set point. tq is the supply temperature that just
                    // brings it there, and blim keeps the lowest of these over the zones.
                    const float rc = aa.r(izd + ew::kCoolSet) - 0.5f * aa.r(izp + zw::kHalfRange);
                    if (t1 > rc) {
                        q1 = l - rc * (g + g1) + g1 * tz;
                        const float fz = mode70 == 2 ? fm : fh;
                        const float tq = std::clamp(tz - q1 / (std::max(fz, 1.0e-6f) * cc), std::min(tz0, tshi),
                                                    std::max(tz0, tshi));
                        blim = std::min(blim, tq);
                        q1 = (tz - blim) * fz * cc;
                        t1 = (g0 * tz + l - q1) / (g + g0);
                        gq1 = g0;
                    }
                }
                q1 -= gq1 * (tz - t1);
                const float t0 = (g0 * tz + l - q0) / (g + g0);
                q0 -= g0 * (tz - t0);
                const float sl = (q0 - q1) / std::max(2.0f * h, 1.0e-6f);
                float qs = (g * ((q1 + q0) / 2.0f - sl * r) + l * sl) / (g + sl);
                qs = std::clamp(qs, std::min(q0, q1), std::max(q0, q1));
                const float ts = (l - qs) / g;
                const float p = std::clamp((ts - r) / std::max(h, 1.0e-6f), -1.0f, 1.0f);
                if (p <= pmin) {
                    pmin = p;
                    // Here -1 gives the hot end and 1 the idle one: with tz0 = 60, tz1 = 100 and a
                    // position of -0.5, theat is (160 + 20) / 2 = 90.
                    theat = std::clamp(((tz0 + tz1) + (tz0 - tz1) * p) * 0.5f, std::min(tz0, tz1), std::max(tz0, tz1));
                    dds.setI(vav::kDdsColdZone, izn);
                }
            }
            c.setSd(vsd::kPmin, pmin);
            if (changeover && pmin < 1.0f) {
                theat = std::min(theat, blim);
                // The cold duct now carries the heating air, so the cooling result from step 9 is
                // replaced by the heating one.
                tsup = std::clamp(theat - DUCTDT(rs, theat, coldFlow, 2, 2, 0), std::min(c.s(72), tshi), tshi);
            }
            theat = std::clamp(theat - DUCTDT(rs, theat, hotFlow, 1, 2, 0), std::min(c.s(72), tshi), tshi);
        } else if (hcode != 0) {
            theat = DRSVAL(rs, c.isp + kHeatResetWord);
        }
        if (hcode == 1 || hcode >= 4) theat = std::min(theat, tshi);
        if (hcode != 0) theat = std::max(theat, tslo);
    }
    tsup = std::min(tsup, tshi);

    // 12. Ducts.
    dds.setR(frame::ddsdat::kSupplyLimit, tslo);
    dds.setR(frame::ddsdat::kHotLimit, tshi);
    auto cold = [&](float t) { return t + DUCTDT(rs, t, coldFlow, 2, 1, 0); };
    auto hot = [&](float t) { return t + DUCTDT(rs, t, hotFlow, 1, 1, 0); };
    const float dsup = DUCTDT(rs, tsup, coldFlow, 2, 1, 0), dheat = DUCTDT(rs, theat, hotFlow, 1, 1, 0);
    dds.setR(vav::kDdsSupplyDuct, dsup);
    dds.setR(vav::kDdsHeatDuct, dheat);
    c.setSd(fsd::kTSup, tsup + dsup);
    c.setSd(fsd::kTHeat, theat + dheat);
    c.setSd(fsd::kTSLo, cold(tslo));
    // Zero means that humidity sets no limit, so it must not pick up a duct change.
    c.setSd(vsd::kTsCtl, tsctl > 0.0f ? cold(tsctl) : tsctl);
    ds.setR(vav::kDsysTEcon, cold(tecon));
    c.setSd(vsd::kTNeut, cold(tneut));
    c.setSd(fsd::kTSHi, hot(tshi));
    rs.sys.rsvvtd.setR(vav::kRsvThp, hot(thp));
    c.setS(frame::sysw::kCoilFlow, hotFlow);
    c.setS(frame::sysw::kCoolCoilFlow, coldFlow);
    frameHook(rs, vav::hook::kDkEnd, 3.0f);
}

}  // namespace engine
