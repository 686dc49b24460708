// Fan and coil loads of the central single-duct air handlers (VARVOL_SDSF):
// return plenums, the supply duct, relief and fans, outside and mixed air,
// preheat, the precooling coil, the cooling coil's bypass factor and dew
// point, the system's humidity balance with overcooling and humidifier, the
// coil loads and the electric input of packaged cooling.
#include <algorithm>
#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/sys/components.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/routines.h"
#include "varvol_internal.h"

namespace engine {

using namespace vavi;

namespace {

float h(float t, float w) { return enthalpy(t, w); }

// The plenums' return: each plenum zone through the zone temperature
// routine with its share of the return flow; the plenum air temperature.
void plenums(Sys& c, float kept) {
    auto& aa = c.aa;
    auto& ps = c.rs.sys.ptrsys;
    // Types 9 and 10 and systems with word 11 below 1 leave before anything is written, so
    // kMiscPlenumT and the return temperature stay as they were.
    if (c.si(11) < 1 || c.type == 9 || c.type == 10) return;
    const float cfmr = c.sd(fsd::kCfmReturn);
    const float shares = c.s(frame::sysw::kFloorArea) + 1.0e-6f;
    const float exfac = c.sd(vsd::kExFac), fanfr = c.fanfr();
    float qsum = 0.0f, fsum = 0.0f, tsum = 0.0f;
    // forPlenums offers no way to break out of its loop, so once TEMDEV raises the status word
    // this flag turns the remaining calls into no-ops. The averages below are skipped too, and the
    // caller tests the same status word before going on.
    bool stopped = false;
    c.forPlenums([&](std::int32_t jp, std::int32_t izp) {
        if (stopped) return;
        ps.setI(ptrsys::kCurrentZoneInSystem, jp);
        ps.setI(ptrsys::kCurrentZone, izp);
        c.rs.sys.zoned.clear(1, frame::zoned::kCleared);
        const float share = aa.r(izp + zw::kFloorArea) / shares;
        const float cfmzon = (cfmr + kept) * share;
        // The part cfmzx is capped by the plenum's own flow, so the remainder stored in word 339
        // never goes negative.
        const float cfmzx = std::min(cfmzon, exfac * aa.r(izp + 40) * fanfr);
        c.rs.sys.zoned.setR(frame::zoned::kCfmZon, cfmzon);
        TEMDEV(c.rs, 0);
        if (c.rs.sim.wctrl.i(wctrl::kStatus) != 0) {
            stopped = true;
            return;
        }
        const float m = c.mult(izp);
        const float p = exfac * aa.r(izp + 43) * fanfr;
        // The zone record takes the power of one zone, while the system's fan total takes it times
        // the zone multiplier.
        c.rs.sys.zoned.setR(frame::zoned::kEZone, c.rs.sys.zoned.r(frame::zoned::kEZone) + p);
        c.addSd(fsd::kEFanSys, p * m);
        aa.setR(jp + ew::kCoilZoneFlow, cfmzon);
        aa.setR(jp + 339, cfmzon - cfmzx);
        aa.setR(jp + 340, cfmzx);
        // Share of the plenum's air that goes on to the return: with cfmzon 1000 and cfmzx 200, rf
        // is 0.8 and 80 percent of the extracted heat counts in qsum. Without flow the share is 1,
        // which avoids the division.
        const float rf = cfmzon > 0.0f ? 1.0f - cfmzx / cfmzon : 1.0f;
        qsum += rf * aa.r(jp + ew::kQExt) * m;
        fsum += rf * share * m;
        tsum += share * m * aa.r(jp + ew::kT);
        if (aa.i(izp + zw::kReportFlag) != 0 && c.rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(c.rs, jp, izp);
        if (ps.i(ptrsys::kZoneReports) != 0) RPTZON(c.rs);
    });
    if (stopped) return;
    // With next to no return flow the heat balance would divide by almost nothing, so the
    // area-weighted plenum temperature stands in. Otherwise the extracted heat warms the zones'
    // return: 5400 over 5000 cfm at cc 1.08 and fsum 1 adds 1 degree.
    const float tp = cfmr <= 1.0f ? tsum / std::max(fsum, 1.0e-6f)
                                  : qsum / (cfmr * c.cc * (fsum + 1.0e-6f)) + c.sd(fsd::kTRet);
    c.setMisc(vav::kMiscPlenumT, tp);
    if (c.si(frame::sysw::kReturnPath) == 2) c.setSd(fsd::kTRet, tp);
}

// The condenser heat a recovering water heater (the heater record of system
// word 41) reclaims: at most its recovery share of the condenser heat `heat`
// (curve 280 of the entering wet-bulb and condenser temperature, times word
// 304) and what the heating coil left of it (`heat` - `used`), and never more
// than the heater still accepts (its recovery demand less what it reclaimed
// already). Amounts are negative (heat given up by the condenser); the
// heater's reclaimed heat and `used` take the share, which is returned (0
// without a heater).
float reclaimToWaterHeater(Sys& c, float wb, float tc, float heat, float& used) {
    const std::int32_t wh = c.si(41);
    if (wh < 1) return 0.0f;
    auto& aa = c.aa;
    const float share = c.curve(280, wb, tc);
    c.setShp(26, share);
    // Since the amounts are negative, max picks the smaller one. With heat -100, share 0.5, word
    // 304 at 1 and used at -70, the recovery share is -50 but just -30 is left, so -30 is offered;
    // a heater with room for -20 then takes -20.
    const float offered = std::max(heat * share * c.s(304), heat - used);
    const float room = std::min(aa.r(wh + hp::kHeaterDemand) - aa.r(wh + hp::kHeaterReclaimed), 0.0f);
    const float x = std::min(std::max(offered, room), 0.0f);
    aa.setR(wh + hp::kHeaterReclaimed, aa.r(wh + hp::kHeaterReclaimed) + x);
    used += x;
    return x;
}

// The mixing the economizer starts from (see the deck control).
void presetMixing(Sys& c, float tret, float to, float wo, float target, float fmin) {
    float f = fmin;
    // The margin of 0.01 degree also keeps the divisor tret - to above zero. Without an
    // economizer, or with outside air no cooler than the return, the fraction stays at the
    // minimum.
    if (c.s(263) > 0.0f && to < tret - 0.01f) {
        // Raising fmax to at least fmin keeps the two bounds of the clamp in order, which
        // std::clamp requires.
        const float fmax = std::max(c.s(83) > 0.0f ? c.s(83) : 1.0f, fmin);
        // Solves (1 - f) * tret + f * to = target for f. A return of 75, outside air of 55 and a
        // target of 60 give 15 / 20 = 0.75, and 0.25 * 75 + 0.75 * 55 is 60 again. A target above
        // the return gives a negative value and so fmin.
        f = std::clamp((tret - target) / (tret - to), fmin, fmax);
    }
    c.setSd(fsd::kTMix, (1.0f - f) * tret + f * to);
    c.setSd(vsd::kOaFrac, f);
    auto& ds = c.rs.sys.dsystd;
    ds.setR(vav::kDsysFoa, f);
    ds.setR(vav::kDsysTOa, to);
    ds.setR(vav::kDsysWOa, wo);
}

}  // namespace

// Works through the hour in numbered steps whose order matters: flows are settled before the fans,
// the fans before the mixed air, the mixed air before the coil, and the humidity balance before
// the loads. Locals such as cfms, cfmr, tsup and tret carry the running values and are written
// back to the system words before a called routine or a later step reads them. Coil loads are
// positive for cooling and negative for heating. With the fans off, the zones' humidity floats and
// just the closing step follows.
void VARVOL_SDSF(RunState& rs) {
    Sys c(rs);
    auto& aa = c.aa;
    auto& ps = rs.sys.ptrsys;
    auto& ds = rs.sys.dsystd;
    auto& vs = rs.sys.varvol;
    auto& ssp = rs.sys.sspReport;
    const std::int32_t izdSaved = ps.i(ptrsys::kCurrentZoneInSystem), izpSaved = ps.i(ptrsys::kCurrentZone);
    const float cc = c.cc > 0.0f ? c.cc : 1.08f;
    const float heaton = c.sd(fsd::kHeatOn), coolon = c.sd(fsd::kCoolOn), fanon = c.sd(fsd::kFanOn);
    const float avhtg = c.sd(vsd::kAvHtg), avpre = c.sd(vsd::kAvPre), avclg = c.sd(vsd::kAvClg);
    // A factor of 0 counts as 1, since rsv1 and rsv3 are divisors further down.
    const float rsv1 = rs.sys.rsvvtd.r(1) != 0.0f ? rs.sys.rsvvtd.r(1) : 1.0f;
    const float rsv2 = rs.sys.rsvvtd.r(2) != 0.0f ? rs.sys.rsvvtd.r(2) : 1.0f;
    const float rsv3 = rs.sys.rsvvtd.r(3) != 0.0f ? rs.sys.rsvvtd.r(3) : 1.0f;
    const float cons4 = c.misc(vav::kCons4) > 0.0f ? c.misc(vav::kCons4) : 4.5f;
    const float cons2 = c.misc(vav::kCons2);
    const float tdb = c.tdb();
    const bool drawThru = c.si(105) == 1;
    const bool humidity = c.humiditySet();

    // 1. Start.
    c.setSd(vsd::kLatentRise, 0.0f);
    c.setSd(vsd::kQCoil, 0.0f);
    vs.coolMult = {1.0f, 1.0f, 1.0f, 1.0f};
    c.setSd(vsd::kPlrc, 0.0f);
    const float tsup0 = c.sd(fsd::kTSup), tsctl0 = c.sd(vsd::kTsCtl);
    // When the zones were given air warmer than the control temperature and word 208 allows
    // condenser heat to be recovered, the coil is solved at the lower control temperature. The
    // difference comes back as reheat in step 8.
    const bool hf = humidity && coolon != 0.0f && tsup0 > tsctl0 && tsctl0 > 0.0f && c.s(208) > 0.0f;
    if (hf) c.setSd(fsd::kTSup, tsctl0);
    const float fanfr = c.fanfr();
    // Starts from the coil humidity stored at the end of the last call. If the fans are off this
    // value is written back unchanged.
    float wcoil = c.s(964), wmix = 0.0f, tmix = 0.0f;
    if (fanon == 0.0f || fanfr == 0.0f) {
        WZONES_FLOAT(rs);
    } else {
        // 2. Return side.
        frameHook(rs, vav::hook::kSdStart, 0.0f);
        // The added 0.01 keeps the later divisions by cfms away from zero.
        float cfms = c.sd(fsd::kCfms) + 0.01f;
        float cfmx = c.sd(vsd::kCfmX);
        float kept = 0.0f;
        const float s921 = c.s(frame::sysw::kSupplyLeak);
        if (s921 > 0.0f) {
            const float fi = fanfr * s921;
            cfms += fi;
            // On path 3 the leaked air stays within the system: it passes through the plenums and
            // rejoins the return flow after step 3. On the other paths it counts as air lost,
            // which the outside air minimum must then cover.
            if (c.si(frame::sysw::kLeakPath) == 3)
                kept = fi;
            else
                cfmx += fi;
        }
        c.setSd(fsd::kCfms, cfms);
        c.setSd(vsd::kCfmX, cfmx);
        float cfmr = c.sd(fsd::kCfmReturn);
        const float rise = c.sd(fsd::kQRetSys) / std::max(cfmr * cc, 1.0f);
        c.setMisc(vav::kMiscRetRise, rise);
        const float tzone1 = aa.r(c.firstEntry() + ew::kT);
        auto returnT = [&]() {
            float t = c.sd(fsd::kTRet);
            if (cfmr <= 1.0f)
                t = tzone1;
            else if (c.si(frame::sysw::kReturnPath) >= 1)
                t += rise;
            c.setSd(fsd::kTRet, t);
        };
        // Kept from before returnT adds the return rise, so that a changed flow in step 3 can
        // start again from the zones' own return temperature.
        const float tretZones = c.sd(fsd::kTRet);
        returnT();
        plenums(c, kept);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        // The plenum loop moved both current-zone words, so they are put back before the routines
        // called below can read them.
        ps.setI(ptrsys::kCurrentZoneInSystem, izdSaved);
        ps.setI(ptrsys::kCurrentZone, izpSaved);

        // 3. Supply duct losses.
        float tsup = c.sd(fsd::kTSup);
        rs.sys.ddsdat.setR(vav::kDdsTSupMin, tsup);
        c.setS(924, tsup);
        float dtduct = 0.0f;
        if (c.s(frame::sysw::kDuctUa) > 0.0f) {
            const float tslo = rs.sys.ddsdat.r(frame::ddsdat::kSupplyLimit);
            const float tshi = rs.sys.ddsdat.r(frame::ddsdat::kHotLimit);
            c.setSd(fsd::kTSLo, tslo);
            c.setSd(fsd::kTSHi, tshi);
            // Heat gained in the duct must be made up at the coil, so the coil's supply is lowered
            // by it: 10800 over 10000 cfm at cc 1.08 and rsv1 1 is 1 degree.
            dtduct = c.s(frame::sysw::kDuctHeat) / (cfms * cc * rsv1);
            tsup -= dtduct;
            const float tret = c.sd(fsd::kTRet);
            float v = cfms;
            bool changed = false;
            if (tslo - 0.5f > tsup && tsup < tret) {
                const float dd = DUCTDT(rs, tslo, cfms / fanfr, 2, 1, 0);
                const float den = tret - (dd + tslo);
                // The low limit stops the supply from going colder, so the flow rises to bring the
                // zones the same cooling. With a return of 75, zones supplied at 55, a limit of 55
                // and a duct rise dd of 1, the flow becomes 20 / 19 of what it was, or 10526 cfm
                // for 10000. A vanishing divisor leaves the flow alone.
                v = std::fabs(den) > 1.0e-6f ? (tret - (tsup + dtduct)) * cfms / den : cfms;
                tsup = tslo;
                changed = true;
            } else if (tshi + 0.5f < tsup && tsup > tret) {
                const float dd = DUCTDT(rs, tshi, cfms / fanfr, 1, 1, 0);
                const float den = tret - (dd + tshi);
                v = std::fabs(den) > 1.0e-6f ? (tret - (tsup + dtduct)) * cfms / den : cfms;
                tsup = tshi;
                changed = true;
            }
            if (changed) {
                // The new flow is held to word 74 times word 110 when that product is positive,
                // but never falls below the present flow, so this step can raise the flow and not
                // cut it.
                v = std::max(std::min(v, c.s(74) * c.s(110) > 0.0f ? c.s(74) * c.s(110) : v), cfms);
                cfmr += v - cfms;
                cfms = v;
                dtduct = c.s(frame::sysw::kDuctHeat) / (cfms * cc * rsv1);
                c.setSd(fsd::kCfms, cfms);
                c.setSd(fsd::kCfmReturn, cfmr);
                // Resetting to the zones' value first keeps returnT from adding the return rise a
                // second time.
                c.setSd(fsd::kTRet, tretZones);
                returnT();
            }
        }
        rs.sys.ddsdat.setR(vav::kDdsSupplyDuct, dtduct);
        // Added after the plenums and returnT have run, because plenums adds the kept flow on its
        // own and would otherwise count it twice.
        cfmr += kept;

        // 4. Relief and fans.
        float qlat = c.sd(fsd::kQLatSys), inf = c.sd(fsd::kCfmInfSys);
        if (c.s(144) > 1.0f) {
            // Relief tops cfmx up to word 144 or the supply flow, whichever is less. With 10000
            // cfm supply, word 144 at 3000 and cfmx at 1000, xr is 2000; from a return of 9000 the
            // latent load and infiltration keep the share 7000 / 9000.
            const float xr = std::max(std::min(cfms * fanon, c.s(144)) - cfmx, 0.0f);
            const float f = xr >= cfmr ? 0.0f : 1.0f - xr / (cfmr + 1.0e-6f);
            qlat *= f;
            inf *= f;
            cfmx += xr;
            cfmr = std::max(cfmr - xr, 0.0f);
        }
        c.setSd(fsd::kQLatSys, qlat);
        c.setSd(fsd::kCfmInfSys, inf);
        c.setSd(vsd::kCfmX, cfmx);
        c.setSd(fsd::kCfmReturn, cfmr);
        float rsup = 0.0f, rhot = 0.0f, rret = 0.0f;
        FANPWR(rs, 2, cfms, cfms, cfmr, rsup, rhot, rret);
        const float cons3 = c.misc(vav::kCons3);
        const float dtsfan = rsup * c.s(100) * cons3, dtrfan = rret * c.s(107) * cons3;
        c.setMisc(vav::kMiscDtSFan, dtsfan);
        c.setMisc(vav::kMiscDtRFan, dtrfan);
        float tret = c.sd(fsd::kTRet) + dtrfan;
        c.setSd(fsd::kTRet, tret);
        // A draw-through fan sits after the coil, so the coil must leave the air colder by the
        // fan's rise. In the other arrangement the coil's target stays at tsup and the fan heat is
        // added to the mixed air ahead of it. The economizer aims for tcl in both cases.
        const float tcl = tsup - dtsfan;
        c.setMisc(vav::kMiscTcl, tcl);
        if (drawThru) tsup = tcl;

        // 5. Outside and mixed air.
        const float fo = hourMinOutsideAir(rs, c.s(76), c.si(77));
        const float fbase = c.s(69) != 0.0f ? cfms : c.s(74);
        // The minimum outside flow also has to replace the air lost through cfmx. With fo 0.2 on a
        // word 74 of 10000 and a present flow of 5000, fanfr 1 and cfmx 0, fmin is 0.4; it is
        // capped at all outside air.
        const float fmin = std::min(std::max(fo * fbase, cfmx) * fanfr / cfms, 1.0f);
        const float wrmax = c.wfunc(tret, c.s(55));
        c.setSd(vsd::kWrMax, wrmax);
        {
            float to = tdb, wo = rs.sim.weath.r(wth::kHumidity), wb = rs.sim.weath.r(wth::kWetBulb);
            FRMSYS(rs, to, wo, wb);
            presetMixing(c, tret, to, wo, tcl, fmin);
        }
        ECONO(rs, 2, tcl, fmin);
        tmix = c.sd(fsd::kTMix);
        const float foa = ds.r(vav::kDsysFoa), woa = ds.r(vav::kDsysWOa);
        // This has to wait for ECONO, as the flow passed is the return air that is not
        // recirculated: a return of 9000 against 10000 cfm supply with 0.3 outside air leaves
        // 2000.
        if (c.si(141) == 3) {
            float a = 0.0f, b = 0.0f, r = 0.0f;
            FANPWR(rs, 1, 0.0f, 0.0f, std::max(cfmr - (1.0f - foa) * cfms, 0.0f), a, b, r);
        }
        if (tmix < c.s(61) && heaton * avpre > 0.0f) {
            // Both terms are heating and so negative, and max keeps the smaller. Raising 1000 cfm
            // from 40 to 50 at cc 1.08 needs -10800; if the available capacity is -8000, the air
            // reaches just 47.4.
            const float qpreh = std::max((tmix - c.s(61)) * cfms * cc, avpre * c.s(316));
            c.setSd(vsd::kQPreh, qpreh);
            c.setS(957, cfms / fanfr);
            // Records the temperature entering the preheat coil, so it must come before tmix is
            // raised.
            c.setS(958, tmix);
            c.setS(959, fanfr * rsv2);
            c.setS(976, qpreh);
            tmix -= qpreh / (cfms * cc);
        }
        if (!drawThru) tmix += dtsfan;
        // With the cooling coil off (unavailable, locked out, or left off by
        // the zones' sequences) nothing cools the air below the mixed air:
        // when that is warmer than the supply the zones were given, the air
        // leaves the coils at it, and the zones are booked again at the
        // warmer supply. Their return then warms the mixed air by a share r
        // of the rise (the zones' temperatures follow their supply, the
        // return's share of the mixed air carries it): the rest of the rise,
        // r / (1 - r) of the first, is taken in the second step, and the
        // steps repeat until the mixed air is within a hundredth of a degree
        // of the supply. The return plenums, solved from the return air
        // above, keep theirs; a water-side precooling coil that can run
        // still cools the mixed air below (step 6).
        const std::int32_t pre = c.si(181);
        const bool precooler = pre >= 1 && aa.r(pre + 336) != -1.0f;
        if (c.type != 26 && coolon * avclg == 0.0f && c.si(11) == 0 && !precooler && tmix > tsup + 0.01f) {
            const float share = 1.0f - ds.r(vav::kDsysFoa);
            float r = 0.0f;
            for (int pass = 0; pass < 5 && tmix > tsup + 0.01f; ++pass) {
                float rise = tmix - tsup;
                // Example: tmix 70, tsup 60, share 0.7 and a return that follows by 0.8 of the
                // rise give r = 0.56. After the first step tsup is 70 and tmix 75.6; the gap of
                // 5.6 divided by 0.44 is 12.7, which brings both to about 82.7. The bound of 0.95
                // keeps the divisor from getting too small.
                if (pass > 0 && r > 0.0f && r < 0.95f) rise /= 1.0f - r;
                const float dret = settleZonesAtSupply(rs, rise);
                r = share * dret / rise;
                tsup += rise;
                tret += dret;
                tmix += share * dret;
            }
            c.setSd(fsd::kTRet, tret);
        }
        c.setSd(fsd::kTMix, tmix);
        c.setS(frame::sysw::kCoolCoilTMix, tmix);

        // 6. Cooling coil.
        float cbf = 0.0f, be = 0.0f, tadp = tmix, wadp = 0.0f, tc = tmix;
        // The mixed air's humidity is not solved until step 7, so the entering wet-bulb is the one
        // held in the system's words, which step 9 refreshes at the end of a call with the fans
        // running.
        const float wb = std::max(c.s(frame::sysw::kCoolCoilWb), c.s(230) - 10.0f);
        c.setSd(vsd::kWetBulb, wb);
        const float limitT = c.sd(fsd::kTSLo) - (drawThru ? dtsfan : 0.0f);
        c.setMisc(vav::kMiscCoilLimit, limitT);
        if (c.type != 26) {
            const float fr = c.s(80) > 0.0f ? cfms / (fanfr * c.s(80)) : 1.0f;
            c.setSd(vsd::kFlowRatioCoil, fr);
            // Later lines override earlier ones: the temperature starts as the mixed air, then
            // becomes the outdoor dry-bulb, then word 60 of shp, and last the temperature of the
            // record in word 177. The floor of word 230 applies to whichever won.
            if (c.packagedCondenser()) tc = tdb;
            if (ssp.r(23) == 1.0f) tc = c.shp(60);
            const std::int32_t r177 = c.si(177), r181 = c.si(181);
            if (r177 >= 1) tc = aa.r(r177 + 333);
            if (r181 >= 1 && aa.r(r181 + 336) != -1.0f && tmix > tsup && tmix - aa.r(r181 + 333) >= c.s(66)) {
                const float dt = tmix - aa.r(r181 + 333);
                const float ca = cfms * cc / fanfr + 0.01f, cw = aa.r(r181 + 325) * c.s(938) + 0.01f;
                // Word 274 is the share reached of the ideal exchange, which the smaller of the
                // two streams limits. With ca 10800, cw 20000, 20 degrees between the streams and
                // a share of 0.5, q is 108000 and the air cools by 10 degrees.
                const float qfull = std::min(ca, cw) * dt * c.s(274);
                float q = qfull, frac = 1.0f;
                // Cooling past the supply temperature is not wanted, so the exchange stops there
                // and frac records how much of the water flow is used.
                if (tmix - q / ca < tsup) {
                    q = (tmix - tsup) * ca;
                    frac = q / (qfull + 0.01f);
                }
                tmix -= q / ca;
                // When the condenser is fed from the same record as the precooler, it receives the
                // water after that coil has warmed it.
                if (r177 == r181) tc = aa.r(r181 + 333) + q / cw;
                c.setS(979, q);
                c.setS(972, frac * c.s(938));
                c.setSd(fsd::kTMix, tmix);
                bookWaterEconomizer(rs, q, q / ca, q / cw, frac, frac * c.s(938));
            }
            tc = std::max(tc, c.s(230));
            cbf = std::clamp(c.s(202) * c.curve(204, wb, tc) * c.curve(203, fr, fr), 0.001f, 0.99f);
            const float capCurve = c.curve(201, wb, tc) * avclg;
            const float qcsen = capCurve * c.s(200);
            c.setSd(vsd::kSenCurve, capCurve);
            float pl = 1.0f;
            if (qcsen > 0.0f) {
                const float ratio = std::clamp(cfms * cc / fanfr * (tmix - tsup) / qcsen, 0.0f, 1.0f);
                ssp.setR(1, ratio);
                pl = c.curve(275, ratio);
            }
            // Together with the upper bound of 0.99 on cbf, the lower bound here keeps 1 - be
            // above zero for the division that gives tadp.
            pl = std::clamp(pl, 0.01f, 1.0f);
            c.setShp(vav::shpw::kPartLoad, pl);
            // For the idle part of the hour the air passes the coil untouched, which acts as extra
            // bypass: pl 0.8 and cbf 0.1 give 0.2 * 0.9 + 0.1 = 0.28. With a limit of 55 and mixed
            // air of 80, the coil surface must then be at (55 - 22.4) / 0.72 = 45.3.
            be = (1.0f - pl) * (1.0f - cbf) + cbf;
            tadp = (limitT - be * tmix) / (1.0f - be);
            wadp = c.wfunc(tadp, 100.0f);
            // The surface temperature was found for the coldest supply allowed, so the bypass is
            // now refitted to the supply wanted this hour. For a tsup of 60 in the example above
            // it becomes 14.7 / 34.7 = 0.42.
            if (tadp != tmix) cbf = std::clamp((tadp - tsup) / (tadp - tmix), 0.01f, 1.0f);
        }
        c.setSd(vsd::kTadp, tadp);
        c.setSd(vsd::kWadp, wadp);
        c.setSd(vsd::kCbf, cbf);

        // 7. Humidity balance.
        const float wsm = c.wfunc(tmix, 100.0f), wsr = c.wfunc(tret, 100.0f);
        // A first estimate with no moisture removed at the coil. It decides below whether the coil
        // is wet, which is the case when this mixed air is more humid than saturated air at the
        // coil surface.
        float wret = foa >= 0.999f ? WRETURN_FWSUPPLY(rs, woa) : WRETURN_FLOAT(rs, foa, woa, cfmr);
        wmix = std::min((1.0f - foa) * wret + foa * woa, wsm);
        float hdiff = 0.0f, dw = 0.0f, sup = wmix;
        // The branches below choose how the balance ends: closeE takes the load from the mixed air
        // to the supply state sup, control first looks for a colder supply and then sets closeE,
        // and humidifier holds the return at its minimum humidity.
        bool closeE = false, humidifier = false, control = false;
        const bool cooling = coolon * avclg != 0.0f && c.type != 26;
        const float wminh = c.wfunc(tret, c.s(56));
        if (c.type == 26) {
            float tout = tsup, wout = woa, fout = 0.0f;
            EVAPPF(rs, 1, tsup, ds.r(vav::kDsysTOa), woa, tout, wout, fout);
            wcoil = ds.r(11) <= 0.0f ? wmix : std::max(wout, vav::kFloorW);
            wret = WRETURN_FWSUPPLY(rs, wcoil);
            c.setS(frame::sysw::kZoneHumidity, wret);
            EVAPPF(rs, 2, tsup, ds.r(vav::kDsysTOa), woa, tout, wout, fout);
            const float oaf = c.sd(vsd::kOaFrac);
            wmix = ds.r(11) <= 0.0f ? wcoil : (1.0f - oaf) * wret + oaf * woa;
            if (ds.r(11) > 0.999f) tsup = tcl;
            hdiff = h(tmix, wmix) - h(tsup, wcoil);
            dw = wmix - wcoil;
        } else if (cooling && tmix > tsup && wmix > wadp) {
            // On a wet coil the return humidity depends on the supply and the supply on the
            // return, so WRETURN_FCOIL is given the bypass and surface humidity to solve the loop.
            // The result is capped at saturation for the return temperature.
            wret = std::min(WRETURN_FCOIL(rs, foa, woa, cbf, wadp), wsr);
            wmix = (1.0f - foa) * wret + foa * woa;
            wcoil = (1.0f - cbf) * wadp + cbf * wmix;
            sup = wcoil;
            if (humidity && wret > wrmax && tsup > limitT + 0.5f) {
                control = true;
            } else {
                if (c.s(337) != 0.0f && c.s(56) > 0.0f && wret < wminh) {
                    wmix = (1.0f - foa) * wminh + foa * woa;
                    sup = (1.0f - cbf) * wadp + cbf * wmix;
                    // The humidifier's load is what the return would reach from this supply less
                    // the minimum it must hold, so a shortfall comes out negative like other
                    // heating amounts.
                    c.setSd(vsd::kQHumid, (WRETURN_FWSUPPLY(rs, sup) - wminh) * cons2 * cfms);
                    wret = wminh;
                }
                closeE = true;
            }
        } else {
            wret = std::min(wret, wsr);
            if (wret >= wminh) {
                // Equal humidity on both sides leaves a purely sensible load, as a dry coil
                // removes no moisture.
                hdiff = h(tmix, wmix) - h(tsup, wmix);
                dw = 0.0f;
                wcoil = wmix;
                sup = wmix;
                if (cooling && humidity && wret > wrmax && limitT + 1.0f < tsup && tadp + 1.0f < tmix) control = true;
            } else {
                humidifier = true;
            }
        }
        if (control) {
            // Overcooling for the humidity set point.
            const float wmStar = (1.0f - foa) * wrmax + foa * woa;
            wmix = wmStar;
            // ws is the supply humidity that would hold the return at the set point, and wc is
            // what the coil gives at the low supply limit. If ws is not above wc, the full
            // overcooling down to the limit is used; otherwise a smaller step is enough and is
            // searched for.
            const float ws = WSUPPLY_FWRETURN(rs, wrmax);
            const float wc = WSUPPLY_FCOIL(rs, foa, woa, be, wadp);
            float dt = tsup - limitT;
            cbf = be;
            sup = wc;
            bool none = false;
            if (ws > wc) {
                sup = ws;
                // Two passes are made because the bypass factor depends on the overcooling dt, and
                // dt in turn depends on the bypass factor.
                for (int pass = 1; pass <= 2 && !none; ++pass) {
                    cbf = tadp != tmix ? std::clamp((tadp - (tsup - dt)) / (tadp - tmix), 0.01f, 1.0f) : be;
                    // Surface humidity at which the bypass mix comes to ws: for ws 0.0080, mixed
                    // air 0.0100 and a bypass of 0.2 it is 0.0060 / 0.8 = 0.0075. A result at or
                    // above the mixed air means that no drying is needed, and overcooling is given
                    // up.
                    const float wn = (ws - wmStar * cbf) / (1.0f - cbf);
                    if (wn >= wmix) {
                        none = true;
                        break;
                    }
                    // Walks the saturation curve upward from tadp in steps of one degree until it
                    // reaches wn, then interpolates within the last step. Starting at 45.3, a
                    // crossing between 48.3 and 49.3 with frac 0.4 gives a tdew of 48.7.
                    const int steps = std::max(static_cast<int>(tmix - tadp), 1);
                    float wPrev = wadp, wk = wadp, t = tadp;
                    bool found = false;
                    for (int k = 1; k <= steps; ++k) {
                        t = tadp + static_cast<float>(k);
                        wPrev = wk;
                        wk = c.wfunc(t, 100.0f);
                        if (t >= tmix || wk >= wn) {
                            found = true;
                            break;
                        }
                    }
                    if (!found) {
                        none = true;
                        break;
                    }
                    const float frac = wk != wPrev ? std::clamp((wn - wPrev) / (wk - wPrev), 0.0f, 1.0f) : 1.0f;
                    const float tdew = t - 1.0f + frac;
                    dt = tsup - ((1.0f - cbf) * tdew + cbf * tmix);
                }
            }
            if (none) {
                dt = 0.0f;
                sup = wcoil;
            } else {
                // The flow split between the overcooled air and the rest.
                const float dz = std::max(tret - c.misc(vav::kMiscRetRise) - (tsup + dtduct) - (drawThru ? dtsfan : 0.0f), 0.0f);
                // Colder air needs less flow for the same sensible cooling. With dz 20 and dt 5, k
                // is 0.8, so 8000 of 10000 cfm cool the zones and up to 2000 remain as rest.
                const float k = std::max(std::min(dz / std::max(dz + dt, 1.0e-6f), c.s(74) / cfms * c.s(110)), 0.0f);
                const float cold = cfms * k;
                const float rest = std::clamp(cfms - cold, 0.0f, std::max(c.s(147) * c.s(74), 0.0f));
                c.setSd(fsd::kCfmCold, cold);
                c.setSd(fsd::kCfmHot, rest);
                tsup -= dt;
                // The rest of the flow is warmed through dz + dt, from the overcooled supply back
                // to the level where it neither cools nor heats the zones. This is added as
                // negative heat and reaches the heating coil load in step 8.
                if (avhtg != 0.0f) c.addSd(vsd::kQRhHum, -(dz + dt) * cc * rest * heaton);
                const float total = cold + rest;
                // The caps on the two parts can make their sum differ from cfms. Fan power, zone
                // flows and return flow are then moved to the new total, and in each zone entry
                // words 339 and 340 still add up to the flow.
                if (std::fabs(total - cfms) > 0.01f && cfms > 0.0f) {
                    const float ratio = total / cfms;
                    const float dp = (c.sd(49) + c.sd(50)) * (ratio - 1.0f);
                    c.setS(423, c.s(423) + dp);
                    c.addSd(fsd::kEFanSys, dp);
                    std::int32_t izd = c.firstEntry();
                    for (int z = 0; z < c.zones(); ++z, izd += c.entryLength()) {
                        const float f = aa.r(izd + ew::kCoilZoneFlow) * ratio;
                        aa.setR(izd + ew::kCoilZoneFlow, f);
                        aa.setR(izd + 340, std::min(aa.r(izd + 340), f));
                        aa.setR(izd + 339, f - aa.r(izd + 340));
                    }
                    cfmr += total - cfms;
                    cfms = total;
                    c.setSd(fsd::kCfms, cfms);
                    c.setSd(fsd::kCfmReturn, cfmr);
                }
                // The return and mixed air were so far assumed to be at the set point, so both are
                // worked out again from the supply humidity found.
                wret = WRETURN_FWSUPPLY(rs, sup);
                wmix = (1.0f - foa) * wret + foa * woa;
            }
            closeE = true;
        }
        if (closeE) {
            hdiff = h(tmix, wmix) - h(tsup, sup);
            dw = wmix - sup;
            wcoil = sup;
            WRETURN_FWSUPPLY(rs, sup);
        }
        if (humidifier) {
            float ws = WSUPPLY_FWRETURN(rs, wminh);
            // Without a humidifier the supply cannot be given more moisture than saturation at
            // tsup holds.
            if (c.s(337) == 0.0f) ws = std::min(ws, c.wfunc(tsup, 100.0f));
            wmix = (1.0f - foa) * wminh + foa * woa;
            // The same humidity on both sides keeps the humidifier's moisture out of the coil
            // load, as it is booked separately in kQHumid.
            hdiff = h(tmix, ws) - h(tsup, ws);
            dw = std::min(wmix - ws, 0.0f);
            // Without a humidifier nothing adds the moisture: no load.
            c.setSd(vsd::kQHumid, c.s(337) != 0.0f ? dw * cons2 * cfms : 0.0f);
            wret = wminh;
            wcoil = wmix;
            WRETURN_FWSUPPLY(rs, ws);
        }
        c.setSd(vsd::kWRet, wret);
        c.setSd(fsd::kWMix, wmix);
        c.setSd(vsd::kWCoil, wcoil);
        c.setMisc(vav::kMiscHDiff, hdiff);
        c.setSd(fsd::kTSup, tsup);

        // 8. Coil loads.
        float qcoil = hdiff * cons4 * cfms;
        dw *= cons4 * cfms;
        // A load below 1 in size counts as none, and its moisture is dropped with it so that no
        // latent load remains without a coil load.
        if (std::fabs(qcoil) < 1.0f) {
            qcoil = 0.0f;
            dw = 0.0f;
        } else if (c.sd(vsd::kCoilAdd) > 0.0f) {
            // The added load can cancel heating but not turn it into cooling: -500 with 800 added
            // gives 0, -500 with 300 gives -200, and 400 with 300 gives 700.
            const float q2 = qcoil + c.sd(vsd::kCoilAdd);
            qcoil = (qcoil < 0.0f && q2 > 0.0f) ? 0.0f : q2;
        }
        float qlatc = dw * 1061.0f;
        if (c.type != 26) qlatc = std::max(qlatc, 0.0f);
        // Below 32 degrees the condensed moisture freezes on the coil, and the heat of freezing
        // adds to both total and latent load. For tadp 22 and dw 10 it is 10 * (4.87 + 143.35) *
        // 1.05, or about 1556.
        if (tadp < 32.0f && c.type != 26) {
            const float frost = std::max(dw * ((32.0f - tadp) * 0.487f + 143.35f), 0.0f) * 1.05f;
            qcoil += frost;
            qlatc += frost;
        }
        c.setSd(vsd::kDWCoil, dw);
        c.setSd(vsd::kQCoil, qcoil);
        c.setSd(vsd::kQLatC, qlatc);
        c.setS(frame::sysw::kZoneHumidity, wret);
        c.setS(916, woa);
        c.setS(1008, tmix);
        c.setS(1010, wmix);
        if (c.s(776) < 0.0f) {
            c.setS(1009, tmix);
            c.setS(1011, wmix);
        }
        float qhcoil = heaton * std::min(qcoil, 0.0f);
        // Returns the degrees taken off the supply in step 1: from 55 back to 60 at 10000 cfm and
        // cc 1.08 is -54000. It must be added before kQRhHum is read into qhcoil below.
        if (hf) c.addSd(vsd::kQRhHum, -(tsup0 - tsctl0) * cc * cfms * heaton);
        if (avhtg == 0.0f) qhcoil = 0.0f;
        qhcoil += c.sd(vsd::kQRhHum);
        float qccoil = avclg == 0.0f ? 0.0f : coolon * std::max(qcoil, 0.0f);
        // The hour's shapes follow this hour's coil loads, which the bins
        // routine reads from the system's hour words.
        c.setSd(fsd::kQHCoil, qhcoil);
        c.setSd(fsd::kQCCoil, qccoil);
        PEAKSYSBINS(rs, h(tmix, wmix), h(tsup, wcoil));
        if (c.type != 26) {
            const float capCurve = c.curve(196, wb, tc) * avclg;
            c.setSd(vsd::kCapCurve, capCurve);
            const float qctot = capCurve * c.s(195);
            const float qcsen = std::min(avclg * c.curve(201, wb, tc) * c.s(200), qctot);
            c.setSd(vsd::kQcTot, qctot);
            c.setSd(vsd::kQcSen, qcsen);
            // The alternative multipliers apply when the load fits within the reduced capacity,
            // word 116 times the total. Otherwise the values of 1 set in step 1 stay in force.
            if (c.si(213) == 1 && qctot * c.s(116) >= qccoil)
                vs.coolMult = {c.s(113), c.s(114), c.s(115), c.s(116)};
            // Capacity counts just for the part of the hour the fans run: a load of 60000 on
            // 120000 with fanfr 0.5 is practically full load. The added 1 avoids a division by
            // zero.
            const float plrc = std::clamp(qccoil / (qctot * fanfr + 1.0f), 0.0f, 1.0f);
            c.setSd(vsd::kPlrc, plrc);
            c.setMisc(vav::kMiscPlrCool, plrc);
            c.setS(786, (qccoil - qlatc) / (qcsen + 1.0f));
            // Electric input is worked out here for these combinations of type and word 39. For
            // other systems the coil load alone is passed on.
            const bool dx = ((c.type == 2 || c.type == 13 || c.type == 14 || c.type == 18) && c.si(39) == 2) ||
                            (c.packagedCondenser() && c.si(39) == 1);
            if (dx) {
                const int src = c.si(21);
                if (src == 9) {
                    GHPPWR(rs, qccoil, tmix, wb, cfms, 1);
                } else if (src == 4 && c.si(213) == 2) {
                    VHPPWR(rs, qccoil, tmix, wb, cfms, 1);
                } else {
                    float eaux = 0.0f;
                    if (tdb >= c.s(211) && coolon > 0.0f) eaux = c.s(210) * c.s(195) * 0.001f;
                    if (ssp.r(23) == 1.0f) eaux += c.s(259) * c.s(195) * 0.001f;
                    if (c.si(212) == 1 && qcoil <= 0.0f) eaux = 0.0f;
                    float pc = 0.0f, eirfplr = 1.0f;
                    const float btuToKw = c.misc(miscd::kBtuToKw);
                    if (qccoil >= 1.0f) {
                        // Below word 206 the part-load curve is held at that ratio, and further
                        // reduction is expressed by the shorter running time rtf.
                        const float p = std::max(plrc, c.s(206));
                        const float eirft = c.curve(198, wb, tc);
                        eirfplr = c.curve(199, p);
                        const float eir = eirft * c.s(197) * eirfplr * vs.coolMult[0];
                        // A plrc of 0.1 against a run fraction of 0.25 gives rr of about 0.4. With
                        // fanfr 1 and a cf of 0.9 from curve 291, the compressor runs about 0.44
                        // of the hour, longer than the load alone asks for.
                        const float rr = std::min(plrc / (c.sd(vsd::kRunFraction) + 0.001f), 1.0f);
                        c.setShp(vav::shpw::kRunRatio, fanfr * rr);
                        const float cf = c.curve(291, std::max(fanfr * rr, c.s(303)));
                        const float rtf = std::min(fanfr * rr / (cf + 0.001f), 1.0f);
                        c.setShp(vav::shpw::kRunTime, rtf);
                        pc = eir * qctot * rtf * rsv3;
                        eaux *= (c.si(212) == 1 && ssp.r(22) != 1.0f ? rtf : fanfr) * rsv3;
                        // Condenser heat the heating coil takes, never more
                        // than its load.
                        const float cond = -(qccoil * rsv3 + pc) * c.s(208);
                        c.setShp(vav::shpw::kCondenser, cond);
                        // Both amounts are negative, so max takes the smaller: a heating load of
                        // -30000 against -50000 of condenser heat uses -30000 and brings the coil
                        // load to 0. The load is scaled by rsv3 to match the condenser heat and
                        // scaled back when subtracted.
                        float used = std::max(qhcoil * rsv3, cond);
                        qhcoil -= used / rsv3;
                        // The call also adds the water heater's share to used, so kCondenserUsed
                        // has to be stored after it.
                        c.setShp(vav::shpw::kCondenser, cond + reclaimToWaterHeater(c, wb, tc, -(qccoil * rsv3 + pc), used));
                        c.setShp(vav::shpw::kCondenserUsed, used);
                        if (c.si(177) >= 1) c.setS(980, -(qccoil * rsv3 + pc));
                    } else {
                        eaux *= fanfr * rsv3;
                    }
                    c.setSd(vsd::kEauxc, eaux);
                    c.setShp(vav::shpw::kCoolLoad, qccoil * vs.coolMult[0]);
                    c.setShp(vav::shpw::kCompressor, pc);
                    c.setShp(vav::shpw::kAuxCool, eaux * c.misc(miscd::kKwToBtu));
                    const float pkw = pc * btuToKw;
                    ssp.setR(2, pkw);
                    ssp.setR(3, c.shp(vav::shpw::kCoolLoad));
                    c.addSd(vsd::kElecCool, pkw + eaux);
                    c.setS(423, c.s(423) + pkw + eaux);
                    if (pc > 0.0f)
                        PEAKSYSDIST(rs, 1, 2, pkw, std::max(pkw / (eirfplr != 0.0f ? eirfplr : 1.0f), pkw),
                                    5, c.si(373));
                    PEAKSYSDIST(rs, 1, 2, eaux, eaux, 6, c.si(374));
                }
            }
        }
        // Written again because recovered condenser heat may have lowered the heating load since
        // it was stored for PEAKSYSBINS.
        c.setSd(fsd::kQHCoil, qhcoil);
        c.setSd(fsd::kQCCoil, qccoil);
    }

    // 9. End.
    c.setSd(fsd::kQCCoil, c.sd(fsd::kQCCoil) * rsv3);
    ps.setI(ptrsys::kCurrentZoneInSystem, izdSaved);
    ps.setI(ptrsys::kCurrentZone, izpSaved);
    c.setS(787, c.sd(vsd::kPlrc));
    frameHook(rs, vav::hook::kSdCoil, 1.0f);
    if (c.type != 9 && c.type != 10) {
        // With the fans off these words keep the values of the last running hour, including the
        // wet-bulb that step 6 reads on the next call. Flows are divided by fanfr to give the rate
        // while the fans run.
        if (fanfr != 0.0f && fanon != 0.0f) {
            const float cfms = c.sd(fsd::kCfms);
            c.setS(frame::sysw::kCoilFlow, cfms / fanfr);
            c.setS(frame::sysw::kCoolCoilFlow, cfms / fanfr);
            c.setS(frame::sysw::kCoilTMix, tmix);
            c.setS(frame::sysw::kCoilFlag, fanfr * rsv2);
            c.setS(frame::sysw::kCoilHeat, c.sd(fsd::kQHCoil));
            c.setS(frame::sysw::kCoolCoilTMix, tmix);
            c.setS(frame::sysw::kCoolCoilWb, c.wbfs(tmix, wmix));
            const float tsup = c.sd(fsd::kTSup);
            // This word receives a wet-bulb temperature, capped at the supply's dry-bulb, which a
            // wet-bulb cannot exceed.
            c.setS(frame::sysw::kSupplyHumidity, std::min(tsup, c.wbfs(tsup, wcoil)));
            c.setS(frame::sysw::kCoolCoilFlag, fanfr * rsv1);
            c.setS(frame::sysw::kCoilCool, c.sd(fsd::kQCCoil));
        }
    }
    c.setS(964, wcoil);
    const std::int32_t tol = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float wtol = tol > 0 ? aa.r(tol + 29) : 0.001f;
    std::int32_t izd = c.firstEntry();
    for (int z = 0; z < c.zones(); ++z, izd += c.entryLength()) {
        // Zone entries with a node in word 346 are handed to ITERSETNODE when words 341 and 342
        // differ by more than the tolerance, which is 0.001 when there is no parameter record.
        if (aa.i(izd + 346) >= 1 && std::fabs(aa.r(izd + 341) - aa.r(izd + 342)) > wtol)
            ITERSETNODE(rs, 1, aa.i(izd + 346));
    }
}

}  // namespace engine
