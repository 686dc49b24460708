// The residential variable-volume variable-temperature system RESVVT (type
// 27): one packaged unit serving several zones through dampers. Each zone
// asks for the air that meets its load at the unit's supply temperature;
// the zones' capacities are scaled down when they ask more air than the
// unit moves, the hour is shared between a heating and a cooling part when
// both are asked for, supplemental heat lowers the heating supply to what
// the neediest zone needs; the coil loads of each part come from SDSF and
// the heat-pump energy from the unit models.
#include <algorithm>
#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_internal.h"

namespace engine {

namespace {

namespace F = frame;
using namespace deck;

// Running sums for one share of the hour, heating or cooling. The zone loop adds flows averaged
// over the whole hour and already multiplied by the zone multiplier; runPart later divides them by
// the share to get the rate while that part runs. tsum is returned flow times zone temperature, so
// tret can be taken as a flow-weighted mean.
struct Part {
    float supply = 0, exhaust = 0, latent = 0, infil = 0, tsum = 0, ret = 0, tret = 0;
};

using sysi::multOf;

// A pointer of zero or less means that no record is attached, and the result is 1, full
// availability; otherwise the value is read at the given word of the record.
float availability(const WorkArray& aa, std::int32_t j, int word) { return j > 0 ? aa.r(j + word) : 1.0f; }

}  // namespace

// Heat added to a zone or coil is negative and heat removed is positive throughout. The zone
// passes hand results on through the words of each zone, chiefly kAskedFlow, kERNew and the two
// capacities, so the order of the passes matters. After the calls that can raise the stop status
// the routine returns at once and leaves the hour unfinished.
void RESVVT(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& vv = rs.sys.rsvvtd;
    auto& md = rs.sys.miscd;
    auto& shpb = rs.sys.shp;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    // s and si read the array afresh at each call, so repeated additions such as those to word 423
    // build on the value just stored.
    auto s = [&](int k) { return aa.r(isp + k); };
    auto si = [&](int k) { return aa.i(isp + k); };
    const float c = md.r(F::kCons1);
    const float tdb = rs.sim.weath.r(wth::kDryBulb), p = rs.sim.weath.r(wth::kPressure);
    const float btuToKw = md.r(engine::miscd::kBtuToKw), kwToBtu = md.r(engine::miscd::kKwToBtu);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    // TEMDEV and ZONEHOUR get no zone argument, so the current zone must be set in ptrsys before
    // they are called. zoneAt does that as well as returning the two pointers.
    auto zoneAt = [&](int k, std::int32_t& izd, std::int32_t& izp) {
        izd = izd1 + k * nzd;
        izp = aa.i(izd + F::zisw::kZone);
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, k + 1);
        ps.setI(ptrsys::kCurrentZone, izp);
    };
    auto conditioned = [&](std::int32_t izp) { return aa.i(izp + F::zonew::kType) == 1; };
    auto stopped = [&]() { return rs.sim.wctrl.i(wctrl::kStatus) != 0; };
    // The shares go back to full hours on every way out.
    struct Shares {
        // The destructor runs at every return below, the early stops included, so it must be
        // declared before the first of them.
        Block<air::rsvvtd::kSize>& v;
        ~Shares() {
            v.setR(air::rsvvtd::kCoolingShare, 1.0f);
            v.setR(air::rsvvtd::kHeatingShare, 1.0f);
        }
    } shares{vv};

    // 1. Start.
    frameHook(rs, hook::kVvtStart, 0.0f);
    if (stopped()) return;
    sd.setR(systd::kAvHtg, availability(aa, si(F::sysw::kAvHeating), 334));
    sd.setR(systd::kAvPre, availability(aa, si(F::sysw::kAvPreheat), 334));
    sd.setR(systd::kAvClg, availability(aa, si(F::sysw::kAvCooling), 335));
    DKTEMP(rs);
    if (stopped()) return;
    // thp is the heating supply temperature without supplemental heat and tshi the upper limit
    // with it. theat starts at thp and is raised or lowered by the sharing step.
    const float tslo = sd.r(F::systd::kTSLo), tshi = sd.r(F::systd::kTSHi), thp = vv.r(4);
    float theat = thp;
    sd.setR(F::systd::kTHeat, theat);
    float cs = 1.0f, hs = 1.0f;
    vv.setR(1, cs);
    vv.setR(2, hs);
    bool supp = false;

    // 2. Demand pass.
    float dh = 0.0f, dc = 0.0f;
    for (int k = 0; k < nz; ++k) {
        std::int32_t izd, izp;
        zoneAt(k, izd, izp);
        zd.clear(1, F::zoned::kCleared);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        if (!conditioned(izp)) continue;
        const float cfmz = aa.r(izd + zisw::kCfmZ), tz = aa.r(izd + F::zisw::kT);
        // Capacities at the zone's full flow. With c = 1.08, cfmz = 100, tz = 75, tslo = 55 and
        // thp = 95, cooling is +2160 and heating is -2160.
        aa.setR(izd + F::zisw::kQCAvl, c * cfmz * (tz - tslo));
        aa.setR(izd + F::zisw::kQHAvl, c * cfmz * (tz - thp));
        TEMDEV(rs, 1);
        if (stopped()) return;
        // The heating capacity of this first pass is kept in its own word because the later passes
        // overwrite kQHAvl.
        aa.setR(izd + zisw::kDemandHeatCap, aa.r(izd + F::zisw::kQHAvl));
        if (zd.r(F::zoned::kQNMet) < 0.0f) supp = true;
        const float tzm = (aa.r(izd + F::zisw::kTZNew) + tz) * 0.5f;
        zd.setR(F::zoned::kTZMean, tzm);
        const float er = aa.r(izd + F::zisw::kERNew);
        float f = 0.0f;
        // Flow that carries the zone's load at the hour's mean temperature: er = -2700, c = 1.08,
        // tzm = 70 and thp = 95 give -2700 / (1.08 * -25) = 100. The -0.1 limit keeps the divisor
        // from reaching zero or changing sign, so the flow stays positive; the cooling line does
        // the same with +0.1.
        if (er < 0.0f) f = er / (c * std::min(tzm - thp, -0.1f));
        if (er > 0.0f) f = er / (c * std::max(tzm - tslo, 0.1f));
        f = std::min(f, cfmz);
        // The asked flow is stored per single zone, while the sums dh and dc count it times the
        // multiplier. Later passes scale this stored value by rh or rc.
        aa.setR(izd + zisw::kAskedFlow, f);
        (er < 0.0f ? dh : dc) += er != 0.0f ? f * multOf(aa, izp) : 0.0f;
    }
    // 3. No demand, or the fan is off for the hour: no air reaches the
    // zones.
    if ((dh == 0.0f && dc == 0.0f) || sd.r(F::systd::kFanOn) == 0.0f) {
        // Clearing the fan flag here makes the sharing step pass over its whole block, and the
        // final pass then treats the conditioned zones as idle.
        cs = hs = 0.0f;
        sd.setR(F::systd::kFanOn, 0.0f);
    }
    frameHook(rs, hook::kVvtDemand, 0.0f);

    // 4. Sharing.
    const float avail = s(74) - s(921);
    // Ratio of the air the unit can give to the air asked for: 1000 available against 1250 asked
    // gives 0.8. A ratio above 1 means spare air, and a side with no demand gets 0. Heating and
    // cooling are each measured against the full flow because they run at different times of the
    // hour.
    float rh = dh > 0.0f ? avail / std::max(dh, 0.1f) : 0.0f;
    float rc = dc > 0.0f ? avail / std::max(dc, 0.1f) : 0.0f;
    if (sd.r(F::systd::kFanOn) != 0.0f) {
        // A shortage of more than one percent on either side repeats the temperature pass with the
        // scaled flows, since the zones can no longer be given what the demand pass assumed.
        // Heating left unmet there also calls for supplemental heat.
        if ((rh <= 0.99f && dh > 0.0f) || (rc <= 0.99f && dc > 0.0f)) {
            for (int k = 0; k < nz; ++k) {
                std::int32_t izd, izp;
                zoneAt(k, izd, izp);
                if (!conditioned(izp)) continue;
                zd.clear(1, F::zoned::kCleared);
                const float tz = aa.r(izd + F::zisw::kT), f = aa.r(izd + zisw::kAskedFlow);
                aa.setR(izd + F::zisw::kQCAvl, c * f * rc * (tz - tslo));
                aa.setR(izd + F::zisw::kQHAvl, c * f * rh * (tz - thp));
                TEMDEV(rs, 2);
                if (stopped()) return;
                if (zd.r(F::zoned::kQNMet) < 0.0f) supp = true;
            }
        }
        // s(219) is the supplemental capacity and is negative when there is one. The order of
        // these two tests matters: an outdoor temperature above s(222) or a missing capacity
        // cancels the call, then a temperature below s(221) forces it whenever a capacity exists,
        // whatever the zones reported.
        if (tdb > s(222) || !(s(219) < 0.0f)) supp = false;
        if (tdb < s(221) && s(219) < 0.0f) supp = true;
        // With hotter air each heating zone needs less flow, so dh is summed anew at tshi from the
        // heating zones alone. The cooling demand and rc stay as they were.
        if (supp && thp != tshi) {
            dh = 0.0f;
            for (int k = 0; k < nz; ++k) {
                std::int32_t izd, izp;
                zoneAt(k, izd, izp);
                if (!conditioned(izp) || !(aa.r(izd + F::zisw::kERNew) < 0.0f)) continue;
                zd.clear(1, F::zoned::kCleared);
                const float cfmz = aa.r(izd + zisw::kCfmZ), tz = aa.r(izd + F::zisw::kT);
                aa.setR(izd + F::zisw::kQCAvl, 0.0f);
                aa.setR(izd + F::zisw::kQHAvl, c * cfmz * (tz - tshi));
                TEMDEV(rs, 2);
                if (stopped()) return;
                const float tzm = (tz + aa.r(izd + F::zisw::kTZNew)) * 0.5f;
                const float f = std::min(aa.r(izd + F::zisw::kERNew) / (c * std::min(tzm - tshi, -0.1f)), cfmz);
                aa.setR(izd + zisw::kAskedFlow, f);
                dh += f * multOf(aa, izp);
            }
            rh = avail / std::max(dh, 0.1f);
            // With enough air at tshi the supply can be cooler than tshi, so the loop looks for
            // the lowest temperature that still serves the neediest zone. With too little air the
            // supply stays at tshi and the zones are run again on scaled flows.
            if (rh >= 1.0f) {
                float need = 0.0f;
                for (int k = 0; k < nz; ++k) {
                    std::int32_t izd, izp;
                    zoneAt(k, izd, izp);
                    const float er = aa.r(izd + F::zisw::kERNew);
                    if (!conditioned(izp) || !(er < 0.0f)) continue;
                    const float cfmz = aa.r(izd + zisw::kCfmZ), tz = aa.r(izd + F::zisw::kT);
                    const float tzm = (tz + aa.r(izd + F::zisw::kTZNew)) * 0.5f;
                    // The flow a zone really gets, with spare air handed out up to its own limit.
                    // The floor of 1 keeps the next division from a zero flow.
                    const float f = std::max(std::min(cfmz, rh * aa.r(izd + zisw::kAskedFlow)), 1.0f);
                    // Supply temperature this zone needs: tzm = 70, er = -2160, c = 1.08 and f =
                    // 100 give 70 + 20 = 90. The highest need wins, and the result is then held
                    // between 0 and tshi.
                    need = std::max(need, tzm - er / (c * f));
                }
                theat = std::min(std::max(need, 0.0f), tshi);
            } else {
                for (int k = 0; k < nz; ++k) {
                    std::int32_t izd, izp;
                    zoneAt(k, izd, izp);
                    if (!conditioned(izp) || !(aa.r(izd + F::zisw::kERNew) < 0.0f)) continue;
                    zd.clear(1, F::zoned::kCleared);
                    const float tz = aa.r(izd + F::zisw::kT);
                    aa.setR(izd + F::zisw::kQHAvl, c * aa.r(izd + zisw::kAskedFlow) * rh * (tz - tshi));
                    TEMDEV(rs, 2);
                    if (stopped()) return;
                }
                theat = tshi;
            }
        }
        // Shares from the most loaded zone of each kind.
        float sc = 0.0f, sh = 0.0f;
        for (int k = 0; k < nz; ++k) {
            const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
            if (!conditioned(izp)) continue;
            const float er = aa.r(izd + F::zisw::kERNew);
            const float qc = aa.r(izd + F::zisw::kQCAvl), qh = aa.r(izd + F::zisw::kQHAvl);
            // The load over the full-hour capacity is the fraction of the hour this zone needs;
            // the largest one decides for its kind. Testing the sign of the capacity as well keeps
            // zero out of the divisor.
            if (er > 0.0f && qc > 0.0f) sc = std::max(sc, er / qc);
            if (er < 0.0f && qh < 0.0f) sh = std::max(sh, er / qh);
        }
        // Needs under one percent of the hour are dropped, so a trace of load on one side cannot
        // split the hour.
        if (sc < 0.01f) sc = 0.0f;
        if (sh < 0.01f) sh = 0.0f;
        if (sc > 0.0f && sh == 0.0f) {
            cs = 1.0f;
            hs = 0.0f;
        } else if (sh > 0.0f && sc == 0.0f) {
            cs = 0.0f;
            hs = 1.0f;
        } else if (sc == 0.0f && sh == 0.0f) {
            cs = hs = 0.0f;
            sd.setR(F::systd::kFanOn, 0.0f);
        } else {
            // The two needs are scaled to fill the hour: sc = 0.6 and sh = 0.3 give cs = 2/3 and
            // hs = 1/3. A shared hour heats at tshi, which replaces any lower theat found above.
            cs = sc / (sc + sh);
            hs = sh / (sc + sh);
            theat = tshi;
        }
    }
    vv.setR(1, cs);
    vv.setR(2, hs);
    sd.setR(F::systd::kTHeat, theat);

    // 5. Final pass.
    const bool fanon = sd.r(F::systd::kFanOn) != 0.0f;
    // The zone capacities below use th, the full temperature of the stage in use, while theat,
    // which may have been lowered, serves to turn the heat delivered into a flow.
    const float th = supp ? tshi : thp;
    Part cool, heat;
    float idleLatent = 0.0f, idleInfil = 0.0f, heatReport = 0.0f;
    const int zsrc = si(airrec::sys::kBaseboardSource);
    for (int k = 0; k < nz; ++k) {
        std::int32_t izd, izp;
        zoneAt(k, izd, izp);
        zd.clear(1, F::zoned::kCleared);
        const float m = multOf(aa, izp);
        if (!conditioned(izp)) {
            // Zones without a thermostat float with the hour.
            aa.setR(izd + F::zisw::kQCAvl, 0.0f);
            aa.setR(izd + F::zisw::kQHAvl, 0.0f);
            TEMDEV(rs, 0);
            if (stopped()) return;
            if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
            ZONEHOUR(rs);
            continue;
        }
        const float cfmz = aa.r(izd + zisw::kCfmZ), tz = aa.r(izd + F::zisw::kT);
        const float f250 = aa.r(izd + zisw::kAskedFlow);
        // Capacity is the share of the hour times the flow while running. An asked flow of 200
        // with rc = 2.5 and cfmz = 400 is held at 400, and cs = 0.6 makes that 240 over the hour.
        aa.setR(izd + F::zisw::kQCAvl, cs * c * std::min(cfmz, rc * f250) * (tz - tslo));
        aa.setR(izd + F::zisw::kQHAvl, hs * c * std::min(cfmz, rh * f250) * (tz - th));
        TEMDEV(rs, 3);
        if (stopped()) return;
        float flow = 0.0f;
        const float tzm = (aa.r(izd + F::zisw::kT) + aa.r(izd + zisw::kPrev1)) * 0.5f;
        zd.setR(F::zoned::kTZMean, tzm);
        if (fanon) {
            sd.setR(systd::kRetFr, 1.0f);
            const float qext = aa.r(izd + zisw::kQExt);
            Part* part = nullptr;
            float tsupply = 0.0f, share = 0.0f;
            // Heat extracted within -1 to 1 counts as none: the zone takes no supply air and
            // belongs to neither part.
            if (qext > 1.0f) {
                part = &cool;
                tsupply = tslo;
                share = cs;
            } else if (qext < -1.0f) {
                part = &heat;
                tsupply = theat;
                share = hs;
            }
            if (part) {
                const float dt = tzm - tsupply;
                // The flow is worked back from the heat delivered, as an average over the hour.
                // When zone and supply temperatures nearly meet the quotient is useless, so the
                // zone's full flow for the share is taken; the next line limits both cases to that
                // flow.
                flow = std::fabs(dt) > 0.1f ? qext / (c * dt) : share * cfmz;
                flow = std::min(std::max(flow, 0.0f), share * cfmz);
                const float ex = std::min(aa.r(izp + zonew::kExhaust), flow);
                zd.setR(1, ex);
                part->supply += flow * m;
                part->exhaust += ex * m;
                // Fraction of the zone's supply that returns to the unit: flow 200 with exhaust 50
                // gives 0.75. Moisture and infiltration are counted by that fraction because the
                // rest leaves with the exhaust. Without flow the fraction is 1, which also avoids
                // dividing by zero.
                const float rf = flow > 0.0f ? 1.0f - ex / flow : 1.0f;
                sd.setR(systd::kRetFr, rf);
                part->latent += rf * aa.r(izp + zonew::kLatent) * m;
                part->infil += rf * aa.r(izd + zisw::kInfiltration) * m;
                part->tsum += (flow - ex) * tzm * m;
            } else {
                // Moisture and infiltration of zones without supply air are kept apart, since no
                // part owns them yet; section 7 spreads them by the shares.
                idleLatent += m * aa.r(izp + zonew::kLatent);
                idleInfil += m * aa.r(izd + zisw::kInfiltration);
            }
        } else {
            idleLatent += m * aa.r(izp + zonew::kLatent);
            idleInfil += m * aa.r(izd + zisw::kInfiltration);
        }
        zd.setR(F::zoned::kCfmZon, flow);
        const float efan = aa.r(izp + zonew::kExhaustFan);
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + efan);
        sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + m * efan);
        const std::int32_t fanMeter = aa.i(izp + F::zonew::kFanMeter);
        if (fanMeter > 0 && efan != 0.0f) aa.setR(fanMeter + 131, aa.r(fanMeter + 131) + m * efan);
        // The zone's own heat (baseboards).
        const float qbb = zd.r(F::zoned::kQBB);
        serveZoneHeat(rs, qbb, aa.r(izp + F::zonew::kBaseboard), zsrc, m);
        // For sources 0 and 1 the zone heat itself is reported, otherwise the fuel word, read
        // directly after serveZoneHeat for this zone. Both are negated to make the reported heat
        // positive.
        heatReport += zsrc <= 1 ? -qbb * m : -rs.sys.frame.ffuel.r(F::ffuel::kFuel);
        frameHook(rs, hook::kVvtZone, 0.0f);
        if (si(185) != 0) {
            aa.setR(izd + F::zisw::kResultTMean, tzm);
            aa.setR(izd + F::zisw::kResultBB, qbb);
        }
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + zonew::kElectric));
        // kEZone holds the exhaust fan and the zone's electric use by now, so both reach the
        // system total once, times the multiplier.
        aa.setR(isp + 423, s(423) + zd.r(F::zoned::kEZone) * m);
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }

    // 6. Zones after the unit.
    if (si(F::sysw::kDuctZone) > 0) {
        // The hour averages are divided by the shares to give flows while running; the tests on hs
        // and cs prevent a division by zero.
        if (hs > 0.0f) sd.setR(F::systd::kCfmHot, heat.supply / hs);
        if (cs > 0.0f) sd.setR(F::systd::kCfmCold, cool.supply / cs);
        sd.setR(F::systd::kTSup, tslo);
    }
    const int n2 = si(airrec::sys::kSecondZoneCount);
    const std::int32_t first2 = si(airrec::sys::kSecondZoneFirst);
    for (int k = 0; k < n2 && first2 > 0; ++k) {
        const std::int32_t izd = first2 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kCurrentZone, izp);
        zd.clear(1, F::zoned::kCleared);
        TEMDEV(rs, 0);
        if (stopped()) return;
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }

    // 7. Return air of each part.
    for (Part* pt : {&cool, &heat}) pt->ret = pt->supply - pt->exhaust;
    // This exhaust is added only after ret was taken, so it does not reduce the return flow. It is
    // weighted by the share here because runPart divides by the share again.
    if (si(953) == 2) {
        cool.exhaust += cs * s(921);
        heat.exhaust += hs * s(921);
    }
    // The small addend avoids a division by zero; a part without air gets a return temperature of
    // 0.
    for (Part* pt : {&cool, &heat}) pt->tret = pt->tsum / (pt->ret + 0.01f);
    // With both shares at zero the idle sums stay where they are, and the fan-off branch of
    // section 8 picks them up.
    if (cs + hs > 0.0f) {
        cool.latent += idleLatent * cs / (cs + hs);
        cool.infil += idleInfil * cs / (cs + hs);
        heat.latent += idleLatent * hs / (cs + hs);
        heat.infil += idleInfil * hs / (cs + hs);
    }
    sd.setR(systd::kHotCoilIn, heat.tsum);

    // 8. Coil loads of each part.
    float qhTotal = 0.0f, qcTotal = 0.0f, thIn = 0.0f, whIn = 0.0f, fanfrH = 0.0f, fanfrC = 0.0f;
    float coolPlr = 0.0f, hpplr = 0.0f;
    // Sets the system words for one part at its running rate, calls SDSF and collects the results.
    // The share must be above zero. The system words are shared by both parts, so whatever the
    // heating part must keep is copied out before the cooling part overwrites it.
    auto runPart = [&](Part& pt, float share, bool heating) {
        sd.setR(F::systd::kTSup, heating ? theat : tslo);
        // Hour average back to running rate: 300 over a share of 0.3 is 1000. s(921), taken off
        // the available air in section 4, is added back here.
        const float cfms = pt.supply / share + s(921);
        sd.setR(F::systd::kCfms, cfms);
        sd.setR(F::systd::kCfmHot, heating ? cfms : 0.0f);
        sd.setR(F::systd::kCfmCold, heating ? 0.0f : cfms);
        const float w74 = std::max(s(74), 1.0e-6f);
        // Below the minimum flow ratio s(111) the fan is taken to run part of the time at that
        // minimum. With s(74) = 1000 and s(111) = 0.5, a flow of 300 gives 0.6 and a flow of 600
        // gives 1.
        const float fanfr = cfms / w74 < s(111) ? cfms / (w74 * s(111)) : 1.0f;
        shpb.setR(F::shpw::kFanFr, fanfr);
        sd.setR(F::systd::kQLatSys, pt.latent / share);
        sd.setR(F::systd::kCfmInfSys, pt.infil / share);
        sd.setR(F::systd::kTRet, pt.tret);
        sd.setR(F::systd::kCfmReturn, pt.ret / share);
        sd.setR(systd::kCfmX, pt.exhaust / share);
        sd.setR(F::systd::kQHCoil, 0.0f);
        sd.setR(F::systd::kQCCoil, 0.0f);
        vv.setR(3, share);
        SDSF(rs);
        // The heating load is kept at the running rate because the unit models in section 9 need
        // it so; the cooling load is weighted by its share at once.
        qhTotal += sd.r(F::systd::kQHCoil);
        qcTotal += sd.r(F::systd::kQCCoil) * share;
        if (heating) {
            theat = sd.r(F::systd::kTSup);
            thIn = sd.r(F::systd::kTMix);
            whIn = sd.r(F::systd::kWMix);
            fanfrH = fanfr;
        } else {
            fanfrC = fanfr;
            coolPlr = md.r(miscw::kCoolPlr);
        }
    };
    if (fanon && hs > 0.0f) runPart(heat, hs, true);
    if (stopped()) return;
    if (fanon && cs > 0.0f) runPart(cool, cs, false);
    if (stopped()) return;
    if (!fanon || (hs <= 0.0f && cs <= 0.0f)) {
        sd.setR(F::systd::kFanOn, 0.0f);
        vv.setR(3, 1.0f);
        // The return humidity floats on all the rooms' moisture and
        // infiltration (the idle rooms' sums, shared to the parts or not).
        const bool shared = cs + hs > 0.0f;
        sd.setR(F::systd::kQLatSys, cool.latent + heat.latent + (shared ? 0.0f : idleLatent));
        sd.setR(F::systd::kCfmInfSys, cool.infil + heat.infil + (shared ? 0.0f : idleInfil));
        SDSF(rs);
        qhTotal = sd.r(F::systd::kQHCoil);
        qcTotal = sd.r(F::systd::kQCCoil);
    }
    sd.setR(F::systd::kTHeat, theat);
    // The heating total is put back here, as a cooling part that ran last has left its own value
    // in the word.
    sd.setR(F::systd::kQHCoil, qhTotal);
    frameHook(rs, hook::kVvtCoils, 0.0f);

    // 9. Energy of the unit.
    const int src = si(airrec::sys::kHeatSource);
    float qsupp = 0.0f;
    const bool heated = fanon && hs > 0.0f;
    if (src == 4 && si(213) == 0) {
        float e = 0.0f;
        // The heat pump works on the air entering the heating part's coil,
        // not on the mixed air of the cooling part that ran last; the
        // cooling part's air is put back for the hour's other readers.
        const float tmixLast = sd.r(F::systd::kTMix), wmixLast = sd.r(F::systd::kWMix);
        if (heated) {
            sd.setR(F::systd::kTMix, thIn);
            sd.setR(F::systd::kWMix, whIn);
        }
        HPUNIT(rs, qhTotal, s(214), 1.0f, 1.0f, e, qsupp, 1.0f);
        sd.setR(F::systd::kTMix, tmixLast);
        sd.setR(F::systd::kWMix, wmixLast);
        // HPUNIT worked at the running rate, so its electric use counts only for the heating
        // share.
        sd.setR(F::systd::kElecH, sd.r(F::systd::kElecH) + e * hs);
        aa.setR(isp + 423, s(423) + e * hs);
        // The heat pump ran at the heating part's rate for the part's share
        // of the hour: its compressor and defrost power go on their meters
        // for that share, as they go into the heating electric.
        const auto& eu = rs.sys.enduse;
        sysi::meterAdd(aa, si(372), 127, eu.r(hp::enduse::kHeating) * hs);
        sysi::meterAdd(aa, si(378), 133, eu.r(hp::enduse::kDefrost) * hs);
        const int suppSrc = si(220);
        if (F::isFurnace(suppSrc)) {
            // The furnace too runs for the heating part's share: its fuel,
            // pilot and auxiliary power are taken for that share.
            FURNAC(rs, qsupp, s(219), static_cast<float>(suppSrc), hs);
            const auto& f = rs.sys.frame.ffuel;
            // These amounts were already taken for the share through the hs argument of FURNAC, so
            // they are not multiplied by hs again.
            sysi::meterAdd(aa, si(375), 130, f.r(F::ffuel::kAux));
            sysi::meterAdd(aa, si(384), 133, -f.r(F::ffuel::kFuel));
            sysi::meterAdd(aa, si(384), 130, f.r(F::ffuel::kPilot));
            shpb.setR(shp::kSuppReport, -f.r(F::ffuel::kFuel));
        } else if (suppSrc == 1 && qsupp < -1.0f) {
            // qsupp is negative, so pw is too, and subtracting it adds to the electric sums.
            const float pw = qsupp * btuToKw * hs;
            sd.setR(F::systd::kElecH, sd.r(F::systd::kElecH) - pw);
            aa.setR(isp + 423, s(423) - pw);
            sysi::meterAdd(aa, si(378), 133, -pw);
            shpb.setR(shp::kSuppReport, -qsupp * hs);
        }
    } else if ((src == 4 && si(213) == 2) || src == 9) {
        // Without a heating part thIn and whIn are still 0; the floor keeps the humidity handed to
        // WBFS above zero.
        const float wbIn = WBFS(thIn, std::max(whIn, 1.0e-5f), p);
        if (src == 9)
            GHPPWR(rs, qhTotal, thIn, wbIn, heat.supply, 2);
        else
            VHPPWR(rs, qhTotal, thIn, wbIn, heat.supply, 2);
    }
    // The heating part-load ratio every heat-pump model leaves.
    if (src == 4 || src == 9) hpplr = sd.r(systd::kHpPlr);
    // Crankcase heat.
    if (tdb <= s(237)) {
        float r;
        if (src == 9 || (src == 4 && si(213) == 2)) {
            r = shpb.r(shp::kPlr) + shpb.r(11);
            // The model's own cooling ratio is copied to this word because the split between
            // cooling and heating use below tests it.
            md.setR(miscw::kCoolPlr, sd.r(systd::kPlrc));
        } else {
            // Each part's run fraction counts for its share of the hour
            // (a part alone has the whole hour): a shared hour's compressor
            // runs at most the hour.
            r = cs * coolPlr * fanfrC + (src == 4 ? hs * hpplr * fanfrH : 0.0f);
        }
        // The compressor counts as running all the time from the ratio s(207) upward. With s(207)
        // = 0.6, r = 0.3 becomes 0.5 and the crankcase heater draws half of s(209).
        if (s(207) > 0.0f) r = r >= s(207) ? 1.0f : r / s(207);
        const float pc = s(209) * std::clamp(1.0f - r, 0.0f, 1.0f);
        aa.setR(isp + 423, s(423) + pc);
        const std::int32_t meter = si(375);
        if (meter > 0) aa.setR(meter + 130, aa.r(meter + 130) + pc);
        // The heater belongs to the use that ran the compressor: cooling
        // when it cooled (or the unit is no heat pump), heating when the
        // heat pump heated, by the shares of the hour when both did, half
        // to each when neither did.
        const bool coolUse = md.r(miscw::kCoolPlr) > 0.0f || src < 4;
        const bool heatUse = src >= 4 && hpplr > 0.0f;
        float toCool = 0.0f, toHeat = 0.0f;
        if (coolUse && heatUse && cs > 0.0f && hs > 0.0f) {
            toCool = pc * cs / (cs + hs);
            // Taking the rest instead of a second product keeps the two amounts adding up to pc.
            toHeat = pc - toCool;
        } else if (coolUse) {
            toCool = pc;
        } else if (heatUse) {
            toHeat = pc;
        } else {
            toCool = toHeat = 0.5f * pc;
        }
        sd.setR(systd::kCoolElec, sd.r(systd::kCoolElec) + toCool);
        shpb.setR(shp::kAuxHeat, shpb.r(shp::kAuxHeat) + toCool * kwToBtu);
        sd.setR(F::systd::kElecH, sd.r(F::systd::kElecH) + toHeat);
        shpb.setR(F::shpw::kQHPAux, shpb.r(F::shpw::kQHPAux) + toHeat * kwToBtu);
    }
    if (shpb.r(F::shpw::kHPFlag) != 0.0f && zsrc != 9) {
        shpb.setR(15, shpb.r(15) + sd.r(F::systd::kQBBSys));
        // This adds to the supplemental report, so it must follow the branches above that set the
        // same word outright.
        shpb.setR(shp::kSuppReport, shpb.r(shp::kSuppReport) + heatReport);
    }
    aa.setR(isp + 975, s(975) + qsupp * hs);
    // The hour's loads: each part's load over its share of the hour.
    if (fanon) {
        // Only the heating load is scaled here, since qcTotal was weighted in runPart. With the
        // fan off both loads keep the values SDSF gave for the full hour.
        sd.setR(F::systd::kQHCoil, qhTotal * hs);
        sd.setR(F::systd::kQCCoil, qcTotal);
        sd.setR(systd::kQHumid, sd.r(systd::kQHumid) * hs);
        sd.setR(systd::kQReheatHum, sd.r(systd::kQReheatHum) * cs);
    }
    sd.setR(systd::kQSupp, qsupp * hs);
    if (src == 9 && si(41) > 0) GHPPWR(rs, 0.0f, thIn, 0.0f, 0.0f, 3);
    frameHook(rs, hook::kVvtEnd, 0.0f);
    // REPSSP picks its heating and cooling flow bins by the signs of kQHCoil and kQCCoil, so it
    // runs after the hour's loads are stored.
    if (rs.sys.sspReport.r(sspdat::kCollect) == 1.0f) REPSSP(rs);
}

}  // namespace engine
