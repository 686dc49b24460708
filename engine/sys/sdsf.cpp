// The single-duct fan and coil loads SDSF: after a single-duct system has
// simulated its zones, the return plenums, the return air, the supply-duct
// gain, the fans, the outside and mixed air, the preheat coil, the cooling
// coil with its bypass-factor model and water-side economizer, the humidity
// balance of return, mixed and supply air (with the moisture items of the
// control zone and the humidity limits), the coil loads of the hour and the
// packaged compressor of the residential variable-volume type.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_internal.h"

namespace engine {

namespace {

namespace F = frame;
using namespace deck;

float clip(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

using sysi::Ctx;
using sysi::multOf;

// The moisture items of the control zone: sums F (flow share) and S (share
// times threshold) of the items whose thresholds the return exceeds.
struct Items {
    // Zone 0 stands for no control zone, and take then refuses at once. next counts the items
    // already examined, while f and s grow as items are accepted, so a caller has to solve its
    // humidity balance again after each success.
    std::int32_t zone = 0;
    int count = 0, next = 0;
    float f = 0.0f, s = 0.0f;
    // Takes the next item when w exceeds its threshold; false when the
    // examination stops.
    bool take(RunState& rs, float w, float divisor) {
        if (zone <= 0 || next >= count) return false;
        const int k = next + 1;
        const float thr = rs.aa.r(zone + zonew::kItemThreshold + k);
        if (!(w > thr)) {
            // Moving next to count latches the refusal: later calls return false even if the
            // humidity rises again. Items are therefore taken strictly in index order, and one
            // with a lower threshold behind a refused one is not reached.
            next = count;
            return false;
        }
        // The item's flow becomes a fraction of the caller's system flow, scaled by the hour's
        // factor for item k. The floor on divisor keeps a zero flow from dividing by zero.
        const float share = rs.aa.r(zone + zonew::kItemFlow + k) / std::max(divisor, 1.0e-6f) * rs.sys.fzzz1.r(32 + k);
        f += share;
        s += share * thr;
        ++next;
        return true;
    }
};

// The control zone's zone-in-system record (READSS fills it from
// CONTROL-ZONE) when it is one of the system's zones; 0 otherwise (the word
// is then not a zone's).
std::int32_t controlZone(const Ctx& c) {
    const std::int32_t ctl = c.si(sysw::kControlZoneEntry);
    const auto& ps = c.rs.sys.ptrsys;
    const std::int32_t first = ps.i(ptrsys::kFirstZoneInSystem), len = ps.i(ptrsys::kZoneInSystemLength);
    const int nz = ps.i(ptrsys::kSystemZones);
    // The pointer must fall exactly on one of the system's records. With first 1000, length 50 and
    // 3 zones, 1000, 1050 and 1100 pass, while 1025 and 1150 give 0. Testing len before the modulo
    // prevents a division by zero.
    if (ctl <= 0 || len <= 0 || ctl < first || (ctl - first) % len != 0 || (ctl - first) / len >= nz) return 0;
    return ctl;
}

Items itemsOf(Ctx& c) {
    Items it;
    const std::int32_t ctl = controlZone(c);
    if (ctl <= 0) return it;
    it.zone = c.aa.i(ctl + F::zisw::kZone);
    if (it.zone <= 0) return it;
    // The clamp bounds the index that take builds from the count, so a bad count in the zone data
    // cannot lead it past the last item slot.
    it.count = std::clamp(c.aa.i(it.zone + zonew::kItemCount), 0, zonew::kMaxItems);
    return it;
}

// Return plenums: each plenum zone runs with its share of the return; the
// plenum temperature and the plenums' heat pick-up.
void plenums(Ctx& c, float cfmr, float extra, float& tret) {
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& ps = rs.sys.ptrsys;
    const float cons1 = rs.sys.miscd.r(F::kCons1), fanfr = rs.sys.shp.r(F::shpw::kFanFr);
    const float exfac = sd.r(systd::kExFac), share = c.s(774);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), first = c.si(17);
    float st = 0.0f, sq = 0.0f, sr = 0.0f;
    for (int k = 0; k < c.si(11) && first > 0; ++k) {
        const std::int32_t izd = first + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kCurrentZone, izp);
        const float m = multOf(aa, izp), z191 = aa.r(izp + zonew::kPlenumShare);
        // sh is the part of the return that one plenum zone gets, before its multiplier. With a
        // share word of 4 and a zone share of 1 it is 0.25, so 2000 of return sends 500 through
        // the zone.
        const float sh = z191 / (share + 1.0e-6f);
        zd.clear(1, F::zoned::kCleared);
        const float flow = (cfmr + extra) * sh;
        // Exhaust is held to the plenum's own flow, so the flow passed on to the system, flow -
        // ex, cannot turn negative.
        const float ex = std::min(exfac * aa.r(izp + zonew::kExhaust) * fanfr, flow);
        zd.setR(F::zoned::kCfmZon, flow);
        zd.setR(1, ex);
        TEMDEV(rs, 0);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        // The share is reduced by what the exhaust takes out. A share of 0.25 with 500 of flow and
        // 100 of exhaust leaves 0.25 * 400 / 500 = 0.2. An empty plenum counts as zero instead of
        // dividing by its flow.
        const float rsh = flow > 0.0f ? sh * (flow - ex) / flow : 0.0f;
        st += aa.r(izd + F::zisw::kT) * m * z191;
        sq += aa.r(izd + zisw::kQExt) * rsh * m;
        sr += rsh * m;
        const float pw = exfac * aa.r(izp + zonew::kExhaustFan) * fanfr;
        // The zone record takes the power of a single zone, whereas the system words and the meter
        // below take it times the multiplier m.
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + pw + aa.r(izp + zonew::kElectric));
        sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + pw * m);
        c.setS(423, c.s(423) + pw * m);
        const std::int32_t meter = aa.i(izp + F::zonew::kFanMeter);
        if (meter > 0) aa.setR(meter + 131, aa.r(meter + 131) + pw * m);
        aa.setR(izd + zisw::kTotalSupply, flow);
        aa.setR(izd + zisw::kPlenumReturned, flow - ex);
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }
    const float tp = st / std::max(share, 1.0e-6f);
    rs.sys.fzzz3.setR(fzzz3::kPlenumT, tp);
    if (cfmr > 1.0f) {
        const float t = tret + sq / (cfmr * cons1 * (sr + 1.0e-6f));
        // Only return path 2 lets the plenum pick-up change the caller's return temperature. On
        // other paths the plenums still run and their mean temperature is still stored.
        if (c.si(F::sysw::kReturnPath) == 2) tret = t;
    }
}

}  // namespace

void SDSF(RunState& rs) {
    Ctx c(rs);
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& md = rs.sys.miscd;
    auto& ds = rs.sys.dsystd;
    auto& ps = rs.sys.ptrsys;
    auto& shpb = rs.sys.shp;
    auto& sp = rs.sys.sspReport;
    auto& vv = rs.sys.rsvvtd;
    const float cons1 = md.r(F::kCons1), cons2 = md.r(miscw::kCons2), cons3 = md.r(miscw::kCons3);
    const float massf = md.r(miscw::kMassFactor);
    const float p = rs.sim.weath.r(wth::kPressure), tdb = rs.sim.weath.r(wth::kDryBulb);
    const float wo = rs.sim.weath.r(wth::kHumidity);
    const float fanon = sd.r(F::systd::kFanOn), heaton = sd.r(F::systd::kHeatOn), coolon = sd.r(F::systd::kCoolOn);
    const float avhtg = sd.r(systd::kAvHtg), avclg = sd.r(systd::kAvClg), avpre = sd.r(systd::kAvPre);
    const float fanfr = shpb.r(F::shpw::kFanFr);
    const float w1 = vv.r(1), w2 = vv.r(2), w3 = vv.r(3);
    const std::int32_t izd0 = ps.i(ptrsys::kCurrentZoneInSystem), izp0 = ps.i(ptrsys::kCurrentZone);
    const float w55 = c.s(55), w894 = std::max(c.s(894), 1.0e-6f);
    // A recorded humidity of exactly zero means that none was set, and the weather's value is used
    // instead.
    const float woRec = ds.r(dsystd::kWoa) != 0.0f ? ds.r(dsystd::kWoa) : wo;
    // 1. Start.
    sd.setR(systd::kLatentRise, 0.0f);
    sd.setR(systd::kQCoil, 0.0f);
    float stage[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    bool overcool = false;
    float oldTsup = sd.r(F::systd::kTSup);
    const float tsctl = sd.r(systd::kTSCtl);
    // With a maximum humidity in force, the supply is pulled down to tsctl before anything else
    // uses it. The old value stays in oldTsup, because the difference is charged as reheat after
    // the humidity balance.
    if (w55 > 0.0f && w55 < 99.0f && coolon != 0.0f && sd.r(F::systd::kTSup) > tsctl && tsctl > 0.0f &&
        c.s(208) > 0.0f) {
        sd.setR(F::systd::kTSup, tsctl);
        overcool = true;
    }
    Items items = itemsOf(c);
    float w61 = 0.0f;
    bool compressor = false;
    // The plenum loop and the cooling coil step both move the current-zone pointers, which the
    // caller expects back as they were on entry.
    auto restore = [&]() {
        ps.setI(ptrsys::kCurrentZoneInSystem, izd0);
        ps.setI(ptrsys::kCurrentZone, izp0);
    };
    // 2. Fan off: the return humidity floats.
    if (fanon == 0.0f || fanfr == 0.0f) {
        // This branch returns before the closing step that scales the cooling load by w3, so the
        // factor is applied here.
        sd.setR(F::systd::kQCCoil, sd.r(F::systd::kQCCoil) * w3);
        if (const std::int32_t ctl = controlZone(c); ctl > 0) {
            const float a = sd.r(F::systd::kCfmInfSys) / w894;
            const float w93 = sd.r(F::systd::kQLatSys) / (w894 * cons2);
            const float wsat = WFUNC(aa.r(ctl + F::zisw::kT), 100.0f, p);
            float wret;
            for (int pass = 0;; ++pass) {
                // The previous return humidity, word 773, enters with weight 1 beside infiltration
                // with weight a and the items with weight F. With a 0.5, outdoor 0.010, previous
                // 0.008 and nothing else, the result is (0.005 + 0.008) / 1.5 = 0.00867.
                // Saturation at the control zone's temperature caps it.
                wret = std::min((a * wo + c.s(773) + items.s + w93) / (items.f + 1.0f + a), wsat);
                // Each accepted item changes F and S, so the balance is solved again until take
                // refuses. The pass limit is only a backstop.
                if (pass > zonew::kMaxItems || !items.take(rs, wret, w894)) break;
            }
            sd.setR(systd::kWRet, wret);
            c.setS(903, items.f);
            c.setS(904, items.s);
            c.setS(773, wret);
        }
        restore();
        c.setS(787, w61);
        frameHook(rs, hook::kSdsfEnd, 1.0f);
        return;
    }
    // 3. Return air and plenums.
    frameHook(rs, hook::kSdsfStart, 0.0f);
    // The small addition keeps the supply flow above zero for the many divisions by cfms that
    // follow.
    float cfms = sd.r(F::systd::kCfms) + 0.01f;
    float cfmr = sd.r(F::systd::kCfmReturn), cfmx = sd.r(systd::kCfmX);
    float tret = sd.r(F::systd::kTRet);
    float extra = 0.0f;
    if (c.s(921) > 0.0f && c.type != 27) {
        // The added supply needs a matching source. With word 953 equal to 3 it comes back through
        // the return, which is raised only after the duct step; otherwise it joins cfmx and so
        // raises the least outside air flow.
        const float x = fanfr * c.s(921);
        cfms += x;
        if (c.si(953) == 3)
            extra = x;
        else
            cfmx += x;
    }
    // Kept without the return heat, so that the duct step can work out the rise again if it
    // changes the flow.
    const float tretZones = tret;
    float rise = 0.0f;
    if (cfmr > 1.0f) rise = sd.r(F::systd::kQRetSys) / std::max(cfmr * cons1, 1.0f);
    if (c.s(F::sysw::kReturnPath) > 0.0f) tret += rise;
    if (c.si(11) != 0 && c.type != 9) {
        plenums(c, cfmr, extra, tret);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        restore();
    }
    // 4. Duct gain.
    float tsup = sd.r(F::systd::kTSup);
    dd.setR(ddsdat::kTSupMin, tsup);
    c.setS(924, tsup);
    if (c.s(944) > 0.0f) {
        const float tslo = dd.r(ddsdat::kTSloAH), tshi = dd.r(ddsdat::kTShiAH);
        sd.setR(F::systd::kTSLo, tslo);
        sd.setR(F::systd::kTSHi, tshi);
        const bool hotPart = c.type == 27 && sd.r(F::systd::kCfmCold) == 0.0f && sd.r(F::systd::kCfmHot) > 0.0f;
        const float heat = hotPart ? c.s(947) : c.s(946);
        const float sh = std::max(hotPart ? w2 : w1, 1.0e-6f);
        const int word = hotPart ? ddsdat::kHotDuct : ddsdat::kColdDuct;
        float dt = heat / (cfms * cons1 * sh);
        // The coil has to deliver air colder by the duct's gain for the zones to receive the
        // temperature they were simulated with.
        tsup -= dt;
        const bool low = tsup < tslo - 0.5f && tsup < tret;
        const bool high = tsup > tshi + 0.5f && tsup > tret;
        if (low || high) {
            const float lim = low ? tslo : tshi;
            const float div = tret - (lim + DUCTDT(rs, lim, cfms / std::max(fanfr, 1.0e-6f), low ? 2 : 1, 1, 0));
            if (std::fabs(div) > 1.0e-6f) {
                // When the duct gain pushes the supply past its limit, the supply is held there
                // and the flow grows to carry the same load. With return 75, needed zone supply
                // 55, flow 1000, limit 55 and a duct gain of 2, the new flow is 20 * 1000 / 18 =
                // 1111.
                float fn = (tret - (tsup + dt)) * cfms / div;
                // The growth stops at word 74 times word 110, but the outer maximum keeps the flow
                // from dropping below what the zones already asked for.
                fn = std::max(std::min(fn, c.s(74) * c.s(110)), cfms);
                cfmr += fn - cfms;
                if (fn != cfms && cfmr > 1.0f) {
                    rise = sd.r(F::systd::kQRetSys) / std::max(cfmr * cons1, 1.0f);
                    tret = tretZones + (c.s(F::sysw::kReturnPath) > 0.0f ? rise : 0.0f);
                }
                cfms = fn;
                tsup = lim;
                // The same duct heat spread over a larger flow gives a smaller temperature change,
                // so dt is worked out again before it is stored.
                dt = heat / (cfms * cons1 * sh);
            }
        }
        dd.setR(word, dt);
    }
    // 5. Relief and return fan flow.
    cfmr += extra;
    if (c.s(144) > 1.0f) {
        const float w8 = std::max(std::min(cfms * fanon, c.s(144)) - cfmx, 0.0f);
        dd.setR(ddsdat::kRelief, w8);
        // Latent gain and infiltration shrink by the same fraction as the return flow, which keeps
        // their ratios to that flow unchanged in the humidity balance. With 200 relieved out of
        // 900 returned, f is 0.778 and 700 remains.
        const float f = w8 >= cfmr ? 0.0f : 1.0f - w8 / (cfmr + 1.0e-6f);
        sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) * f);
        sd.setR(F::systd::kCfmInfSys, sd.r(F::systd::kCfmInfSys) * f);
        cfmx += w8;
        cfmr = std::max(cfmr - w8, 0.0f);
    }
    dd.setR(ddsdat::kReturnFanFlow, cfmr);
    // 6. Fans.
    float rsup = 0, rhot = 0, rret = 0;
    FANPWR(rs, c.type == 25 ? 0 : 2, cfms, cfms, cfmr, rsup, rhot, rret);
    const float dtsfan = rsup * c.s(100) * cons3, dtrfan = rret * c.s(107) * cons3;
    md.setR(miscw::kDtSFan, dtsfan);
    md.setR(miscw::kDtRFan, dtrfan);
    tret += dtrfan;
    // The air leaving the coil must be colder by the supply fan's heat. With word 105 equal to 1
    // the fan follows the coil and tsup itself drops; with 0 the heat is added to the mixed air
    // after the preheat coil. Applying both would count it twice.
    const float tcl = tsup - dtsfan;
    md.setR(miscw::kTcl, tcl);
    if (c.si(105) == 1) tsup = tcl;
    // 7. Outside air.
    const float fmin = hourMinOutsideAir(rs, c.s(76), c.si(77));
    md.setR(miscw::kMinOa, fmin);
    // With word 69 at zero the minimum fraction refers to the fixed flow in word 74, so the
    // outside share rises as the supply falls: 0.2 of 1000 is a third of a supply of 600. cfmx
    // sets a floor, since exhausted air has to be replaced.
    const float oflow = std::max(fmin * (c.s(69) == 0.0f ? c.s(74) : cfms), cfmx);
    const float f = std::min(fanfr * oflow / cfms, 1.0f);
    const float rdiv = std::max(cfmr, w894);
    const float a = sd.r(F::systd::kCfmInfSys) / rdiv;
    const float w93 = sd.r(F::systd::kQLatSys) / (cons2 * rdiv);
    sd.setR(systd::kLatentRise, w93);
    sd.setR(F::systd::kCfms, cfms);
    sd.setR(F::systd::kCfmReturn, cfmr);
    sd.setR(systd::kCfmX, cfmx);
    sd.setR(F::systd::kTRet, tret);
    sd.setR(F::systd::kTSup, tsup);
    // Type 25 leaves its humidity and coil work to DSCPF1, so the flows and temperatures are
    // stored before this call.
    if (c.type == 25) {
        DSCPF1(rs, 3);
        restore();
        return;
    }
    const float wrmax = WFUNC(tret, w55, p);
    sd.setR(systd::kWRMax, wrmax);
    {
        float to = ds.r(dsystd::kToa);
        // Zero is a possible outdoor temperature, so it counts as unset only when the recorded
        // humidity is zero too.
        if (to == 0.0f && ds.r(dsystd::kWoa) == 0.0f) to = tdb;
        // What the economizer leaves without a model: the minimum.
        sd.setR(F::systd::kTMix, (1.0f - f) * tret + f * to);
        sd.setR(systd::kOaFrac, f);
    }
    ECONO(rs, 2, tcl, f);
    // The mixed temperature and outside fraction are read back from the system words after the
    // economizer has run; x, not the minimum f, enters the humidity balance.
    float tmix = sd.r(F::systd::kTMix);
    const float x = sd.r(systd::kOaFrac);
    if (c.si(141) == 3) {
        // Here the fan handles only the return air that is not recirculated. With 900 returned,
        // 1000 supplied and x 0.3, that is 900 - 700 = 200, and the fan power is worked out again
        // for it.
        dd.setR(ddsdat::kReturnFanFlow, std::max(cfmr - (1.0f - x) * cfms, 0.0f));
        FANPWR(rs, 1, cfms, cfms, dd.r(ddsdat::kReturnFanFlow), rsup, rhot, rret);
    }
    // 8. Preheat.
    if (tmix < c.s(61) && heaton * avpre > 0.0f) {
        // Heating is negative, so the larger value is the smaller duty and the capacity acts as a
        // limit. Raising 1000 of flow from 35 to 45 at a cons1 of 1.08 needs -10800; a capacity of
        // -8000 wins, and the air reaches only 42.4.
        const float q = std::max((tmix - c.s(61)) * cfms * cons1, avpre * c.s(316));
        sd.setR(systd::kQPreheat, q);
        c.setS(957, cfms);
        c.setS(958, tmix);
        c.setS(959, fanfr * w2);
        c.setS(976, q);
        tmix -= q / (cfms * cons1);
    }
    if (c.si(105) == 0) tmix += dtsfan;
    c.setS(961, tmix);
    // 9. Cooling coil.
    if (const std::int32_t ctl = controlZone(c); ctl > 0) {
        ps.setI(ptrsys::kCurrentZoneInSystem, ctl);
        ps.setI(ptrsys::kCurrentZone, aa.i(ctl + F::zisw::kZone));
    }
    const float fanDiv = std::max(fanfr, 1.0e-6f);
    sd.setR(systd::kCoilFlowRatio, cfms / (fanDiv * std::max(c.s(80), 1.0e-6f)));
    // The mixed humidity is not known yet, so the entering wet-bulb is the one an earlier call
    // left in word 962 at its end, floored so that the curves don't run too low.
    const float wb = std::max(c.s(962), c.s(230) - 10.0f);
    sd.setR(systd::kEnteringWb, wb);
    // The later assignments override the earlier ones, so the order is a priority: mixed air,
    // outdoor air for type 27, the precooled condenser temperature, then the water loop.
    float tc = tmix;
    if (c.type == 27) tc = tdb;
    if (sp.r(sspdat::kPrecooled) == 1.0f) tc = shpb.r(shp::kPrecooledCond);
    if (c.si(177) > 0) tc = aa.r(c.si(177) + 333);
    if (c.si(181) > 0) {
        const std::int32_t loop = c.si(181);
        const float dt = tmix - aa.r(loop + 333);
        if (aa.r(loop + 336) != -1.0f && tmix > tsup && dt >= c.s(66)) {
            const float ca = cfms * cons1 / fanDiv + 0.01f, cw = aa.r(loop + 325) * c.s(938) + 0.01f;
            const float qfull = dt * std::min(ca, cw) * c.s(274);
            float q = qfull, frac = 1.0f;
            // The exchanger must not cool the air below the supply temperature. With dt 20, a
            // smaller capacity rate of 1000 and effectiveness 0.5, full duty is 10000; if the air
            // may drop only 7 at a ca of 1000, q becomes 7000 and frac 0.7.
            if (tmix - q / ca < tsup) {
                q = (tmix - tsup) * ca;
                frac = q / (qfull + 0.01f);
            }
            tmix -= q / ca;
            // When the same loop also serves the condenser, the condenser sees the water after the
            // economizer has warmed it.
            if (c.si(177) == c.si(181)) tc = aa.r(loop + 333) + q / cw;
            c.setS(979, q);
            c.setS(972, frac * c.s(938));
            bookWaterEconomizer(rs, q, q / ca, q / cw, frac, frac * c.s(938));
        }
    }
    tc = std::max(tc, c.s(230));
    const float b0 =
        clip(c.curve(204, wb, tc) * c.s(202) * c.curve(203, sd.r(systd::kCoilFlowRatio), 0.0f), 0.001f, 0.99f);
    const float limit = sd.r(F::systd::kTSLo) - (c.si(105) == 1 ? dtsfan : 0.0f);
    md.setR(miscw::kCoilLimit, limit);
    // The lambda captures by reference, so its second call, after humidity control, sees the flow
    // as changed there. Type 27 also corrects for entering air away from 80: at 75, with a
    // capacity rate of 1080 and b 0.2, capacity changes by -5 * 1080 * 0.8 = -4320.
    auto sensible = [&](float factor, float b) {
        float w = factor * c.s(200);
        if (c.type == 27) w = std::max(w + clip(tmix - 80.0f, -20.0f, 20.0f) * cfms * cons1 / fanDiv * (1.0f - b), 0.0f);
        return w;
    };
    float w71 = sensible(avclg * c.curve(201, wb, tc), b0);
    const float plr = w71 > 0.0f ? std::min(cfms * cons1 / fanDiv * (tmix - tsup) / w71, 1.0f) : 0.0f;
    sp.setR(sspdat::kPart, plr);
    const float cpl = std::max(std::min(c.curve(275, plr, 0.0f), 1.0f), 0.01f);
    // Part load lets more air past the coil untreated. With b0 0.1 and cpl 0.6 the factor becomes
    // 0.1 + 0.4 * 0.9 = 0.46; at cpl 1 it stays b0.
    const float be = b0 + (1.0f - cpl) * (1.0f - b0);
    // This solves limit = (1 - be) * adp + be * tmix for the coil surface temperature. With limit
    // 55, be 0.2 and mixed air at 80, adp is 39 / 0.8 = 48.75.
    const float adp = (limit - be * tmix) / std::max(1.0f - be, 1.0e-6f);
    const float wa = WFUNC(adp, 100.0f, p);
    float b = be;
    // With the surface fixed, b is the bypass that yields the actual supply temperature. For a
    // supply of 60 and the surface at 48.75, it is 11.25 / 31.25 = 0.36.
    if (adp != tmix) b = clip((adp - tsup) / (adp - tmix), 0.01f, 1.0f);
    sd.setR(systd::kBypass, b);
    sd.setR(systd::kWAdp, wa);
    sd.setR(systd::kTAdp, adp);
    // 10. Humidity balance.
    const float h = 1.0f + a;
    // The coil condenses nothing when cooling is off, when the air needs no cooling, or when the
    // mixed air could not hold more moisture than the surface humidity even at saturation.
    const bool dry = coolon * avclg == 0.0f || tmix <= tsup || WFUNC(tmix, 100.0f, p) <= wa;
    // A negative wleave means that no humidifier set the leaving humidity; the coil loads then use
    // wcoil.
    float wmix = 0, wret = 0, wcoil = 0, wleave = -1.0f;
    const float w73 = WFUNC(tret, c.s(56), p);
    sd.setR(systd::kWMinH, c.s(56) > 0.0f ? w73 : 0.0f);
    for (int pass = 0;; ++pass) {
        const float F0 = items.f, S0 = items.s;
        wleave = -1.0f;
        // Without outside air or items and with almost no infiltration the general formula would
        // divide by nearly zero, so the latent gain is set against infiltration alone.
        if (x + F0 <= 0.0f && a <= 0.01f)
            wmix = a > 0.0f ? w93 / a + wo : wo + w93;
        else
            wmix = ((w93 + S0 + a * wo) * (1.0f - x) + (F0 + h) * x * woRec) / (a + x + F0);
        wmix = std::min(wmix, WFUNC(tmix, 100.0f, p));
        if (dry) {
            wret = a + x + F0 > 0.0f ? (x * woRec + a * wo + w93 + S0) / (a + x + F0) : wo + w93;
            wret = std::min(wret, WFUNC(tret, 100.0f, p));
            wcoil = wmix;
            if (c.s(56) > 0.0f && wret < w73) {
                // The leaving humidity that holds the return at its minimum w73 follows from the
                // balance turned round. With a, F and S zero, w73 0.006 and latent rise 0.0005, wh
                // is 0.0055; a mix at 0.0052 then gives a moisture change of -0.0003, negative
                // because moisture is added.
                float wh = (F0 + h) * w73 - w93 - a * wo - S0;
                if (c.s(337) == 0.0f) wh = std::min(wh, WFUNC(tsup, 100.0f, p));
                wmix = (1.0f - x) * w73 + x * woRec;
                const float w38 = std::min(wmix - wh, 0.0f);
                sd.setR(systd::kDWCoil, w38);
                sd.setR(systd::kQHumid, w38 * cons2 * cfms);
                wret = w73;
                wcoil = wmix;
                wleave = wh;
            }
        } else {
            // The return depends on the coil, and the coil on the return through the mixed air.
            // Substituting wcoil and wmix into the balance gives this closed form, so the wet case
            // needs no iteration beyond the items.
            wret = (b * x * woRec + (1.0f - b) * wa + w93 + S0 + a * wo) / ((F0 + h) - (1.0f - x) * b);
            wret = std::min(wret, WFUNC(tret, 100.0f, p));
            wmix = (1.0f - x) * wret + x * woRec;
            wcoil = (1.0f - b) * wa + b * wmix;
        }
        if (pass > zonew::kMaxItems || !items.take(rs, wret, std::max(cfms, w894))) break;
    }
    const float F0 = items.f, S0 = items.s;
    // Maximum humidity control starts only when colder air is still possible: the limit must lie
    // more than half a degree below the supply on a wet coil, or limit and surface more than one
    // degree below the mix on a dry one.
    const bool maxCtl = w55 > 0.0f && w55 < 99.0f && wret > wrmax &&
                        (dry ? (limit + 1.0f < tmix && adp + 1.0f < tmix) : limit + 0.5f < tsup);
    if (!dry && !maxCtl && c.s(337) != 0.0f && c.s(56) > 0.0f && wret < w73) {
        wmix = (1.0f - x) * w73 + x * woRec;
        wcoil = (1.0f - b) * wa + b * wmix;
        sd.setR(systd::kQHumid, ((wcoil + w93 + a * wo + S0) / (F0 + h) - w73) * cons2 * cfms);
        wret = w73;
    }
    if (maxCtl) {
        const float G = F0 + h;
        // wn is the coil leaving humidity that would bring the return down to wrmax, and wd is the
        // driest the coil can reach at its limit. If wn is not above wd, the supply goes all the
        // way to the limit and the return stays at or above wrmax.
        float wn = wrmax * G - w93 - a * wo - S0;
        const float base = (w93 + a * wo + S0) * (1.0f - x) + x * G * woRec;
        const float wd = std::max((base * be + (1.0f - be) * G * wa) / std::max(G - be * (1.0f - x), 1.0e-6f), wa);
        float d = tsup - limit;
        sd.setR(systd::kBypass, be);
        bool apply = true;
        if (wn <= wd) {
            wn = wd;
        } else {
            // The bypass factor depends on the supply drop d, and d on the bypass factor. The
            // first pass starts from the full drop to the limit, and the second refines the
            // result.
            for (int pass = 0; pass < 2; ++pass) {
                float bb = be;
                if (adp != tmix) bb = clip((adp - (tsup - d)) / (adp - tmix), 0.01f, 1.0f);
                const float wt = (wn * (G - bb * (1.0f - x)) - bb * base) / std::max((1.0f - bb) * G, 1.0e-6f);
                if (wt >= wmix) {
                    d = 0.0f;
                    wn = wcoil;
                    apply = false;
                    break;
                }
                const int steps = std::max(static_cast<int>(tmix - adp), 1);
                float wprev = wa, tdp = 0.0f;
                bool found = false;
                for (int k = 1; k <= steps; ++k) {
                    const float wk = WFUNC(adp + k, 100.0f, p);
                    if (adp + k >= tmix || wk >= wt) {
                        const float fr = wk > wprev ? clip((wt - wprev) / (wk - wprev), 0.0f, 1.0f) : 1.0f;
                        // The saturation curve is walked in one-degree steps up from the surface
                        // temperature and interpolated in the last one. From adp 48, a wt halfway
                        // between the third and fourth steps gives 51.5.
                        tdp = adp + (k - 1) + fr;
                        found = true;
                        break;
                    }
                    wprev = wk;
                }
                if (!found) {
                    d = 0.0f;
                    wn = wcoil;
                    apply = false;
                    break;
                }
                // The new supply mixes surface air and bypassed air. With bb 0.2, tdp 51.5 and
                // mixed air at 80 it is 57.2, so a supply of 60 must drop by 2.8.
                d = tsup - ((1.0f - bb) * tdp + bb * tmix);
                sd.setR(systd::kBypass, bb);
            }
        }
        if (apply) {
            const float D = std::max((tret - rise) - (tsup + dd.r(ddsdat::kColdDuct)) -
                                         (c.si(105) == 1 ? dtsfan : 0.0f),
                                     0.0f);
            // Colder air carries the same load with less flow. With D 20 and d 5, g is 0.8, so
            // 1000 becomes 800; if the minimum flow is 900, w18 supplies the missing 100 as
            // reheated air, warmed by D + d. D must be taken before tsup drops.
            const float g = std::max(std::min(D / std::max(D + d, 1.0e-6f), c.s(74) / cfms * c.s(110)), 0.0f);
            const float w19 = cfms * g, w18 = std::max(c.s(147) * c.s(74) - w19, 0.0f);
            sd.setR(F::systd::kCfmCold, w19);
            sd.setR(F::systd::kCfmHot, w18);
            tsup -= d;
            if (avhtg != 0.0f)
                sd.setR(systd::kQReheatHum, sd.r(systd::kQReheatHum) - (D + d) * cons1 * w18 * heaton);
            const float diff = cfms - w18 - w19;
            if (std::fabs(diff) > 0.01f) {
                cfmr = std::max(cfmr - diff, 0.0f);
                cfms = w18 + w19;
            }
            wcoil = wn;
            wret = (wn + w93 + a * wo + S0) / G;
            wmix = (1.0f - x) * wret + x * woRec;
        }
    }
    if (overcool)
        sd.setR(systd::kQReheatHum,
                sd.r(systd::kQReheatHum) - (oldTsup - tsctl) * cons1 * cfms * heaton);
    c.setS(903, F0);
    c.setS(904, S0);
    // 11. Coil loads.
    const float hmix = enthalpy(tmix, wmix);
    const float hcoil = enthalpy(tsup, wleave >= 0.0f ? wleave : wcoil);
    float w97 = (hmix - hcoil) * cfms * massf;
    float w38 = (wmix - (wleave >= 0.0f ? wleave : wcoil)) * cfms * massf;
    // Loads below one unit count as none, and the moisture change is cleared with them.
    if (std::fabs(w97) < 1.0f) w97 = w38 = 0.0f;
    // A humidifier's moisture change was stored in the balance and must not be overwritten, unless
    // the load has just been set to zero.
    if (wleave < 0.0f || w97 == 0.0f) sd.setR(systd::kDWCoil, w38);
    sd.setR(systd::kQCoil, w97);
    const float w48 = std::max(w38 * 1061.0f, 0.0f);
    sd.setR(systd::kQLatCoil, w48);
    sd.setR(systd::kWRet, wret);
    sd.setR(F::systd::kWMix, wmix);
    sd.setR(systd::kWCoil, wcoil);
    sd.setR(F::systd::kTMix, tmix);
    sd.setR(F::systd::kTSup, tsup);
    sd.setR(F::systd::kCfms, cfms);
    sd.setR(F::systd::kCfmReturn, cfmr);
    // The return humidity carries over in this word and is the starting value if the fan is off at
    // a later call.
    c.setS(773, wret);
    c.setS(916, woRec);
    c.setS(1008, tmix);
    c.setS(1010, wmix);
    if (c.s(776) < 0.0f) {
        c.setS(1009, tmix);
        c.setS(1011, wmix);
    }
    // Heating is negative and cooling positive, so the coil load feeds only one of the two; reheat
    // from humidity control can still occur together with cooling.
    float qh = (avhtg != 0.0f ? heaton * std::min(w97, 0.0f) : 0.0f) + sd.r(systd::kQReheatHum);
    float qc = avclg != 0.0f ? coolon * std::max(w97, 0.0f) : 0.0f;
    // The hour's shapes follow this hour's coil loads, which the bins routine
    // reads from the system's hour words.
    sd.setR(F::systd::kQHCoil, qh);
    sd.setR(F::systd::kQCCoil, qc);
    PEAKSYSBINS(rs, hmix, hcoil);
    // 11.1 Capacity at the hour's conditions.
    const float w63 = avclg * c.curve(196, wb, tc), w64 = avclg * c.curve(201, wb, tc);
    const float w70 = w63 * c.s(195);
    w71 = std::min(sensible(w64, b), w70);
    sd.setR(systd::kCapCurve, w63);
    sd.setR(systd::kSenCurve, w64);
    sd.setR(systd::kQCTot, w70);
    sd.setR(systd::kQCSen, w71);
    if (c.si(213) == 1 && w70 * c.s(116) >= qc)
        for (int k = 1; k <= 4; ++k) stage[k] = c.s(112 + k);
    // 11.2 Part load.
    w61 = clip(qc / (1.0f + fanfr * w70), 0.0f, 1.0f);
    // The capacity is scaled to the fan's running fraction: a load of 24000 on a capacity of 48000
    // with the fan on half the time is about full load, not half.
    sd.setR(systd::kPlrc, w61);
    md.setR(miscw::kCoolPlr, w61);
    c.setS(786, (qc - w48) / (1.0f + w71));
    // 11.3 The packaged compressor of the residential variable-volume type.
    if (c.type == 27) {
        compressor = true;
        const int src = c.si(F::kSystemTypeWord + 1);
        if (src == 9) {
            GHPPWR(rs, qc, tmix, wb, cfms, 1);
        } else if (src == 4 && c.si(213) == 2) {
            VHPPWR(rs, qc, tmix, wb, cfms, 1);
        } else {
            const float btuToKw = md.r(engine::miscd::kBtuToKw), kwToBtu = md.r(engine::miscd::kKwToBtu);
            float pa = 0.0f;
            if (tdb >= c.s(211) && coolon > 0.0f) pa = c.s(210) * c.s(195) * 0.001f;
            if (sp.r(sspdat::kPrecooled) == 1.0f) pa += c.s(259) * c.s(195) * 0.001f;
            if (c.si(212) == 1 && !(w97 > 0.0f)) pa = 0.0f;
            sd.setR(systd::kAuxPower, pa);
            float pw = 0.0f, pl = w61;
            if (qc >= 1.0f) {
                pl = std::max(w61, c.s(206));
                const float w66 = c.curve(198, wb, tc), w67 = c.curve(199, pl, 0.0f);
                const float w68 = w66 * c.s(197) * w67 * stage[2];
                sd.setR(systd::kEirCurveT, w66);
                sd.setR(systd::kEirCurvePlr, w67);
                sd.setR(systd::kEir, w68);
                // Below its minimum ratio the compressor cycles. With a minimum of 0.25 and a part
                // load of 0.1, it is on about 0.4 of the time; a part-load factor of 0.9 stretches
                // that to about 0.44 in run.
                const float q = std::min(w61 / (sd.r(systd::kMinCycle) + 0.001f), 1.0f);
                shpb.setR(shp::kCycle, fanfr * q);
                const float plf = c.curve(291, std::max(fanfr * q, c.s(303)), 0.0f);
                shpb.setR(shp::kPlf, plf);
                const float run = std::min(fanfr * q / (plf + 0.001f), 1.0f);
                pw = w68 * w70 * run * w3;
                pa = (c.si(212) == 1 && sp.r(sspdat::kPackaged) != 1.0f) ? pa * run * w3 : pa * fanfr;
                const float w7 = -(qc * w3 + pw) * c.s(208);
                // Both terms are negative, so the maximum recovers no more than the heating needs
                // or the condenser offers. With qh -5000, w3 1 and -4000 on offer, 4000 is
                // recovered and qh becomes -1000.
                const float w8 = std::max(qh * w3, w7);
                shpb.setR(shp::kCondHeat, w7);
                shpb.setR(shp::kRecovered, w8);
                if (w3 > 0.0f) qh -= w8 / w3;
                if (c.si(177) > 0) {
                    c.setS(980, qc * w3 + pw + w8);
                    // Flow that the economizer already draws from the same loop is subtracted, so
                    // it is not counted twice.
                    const float lf = pl * c.s(937) - (c.si(177) == c.si(181) ? c.s(972) : 0.0f);
                    c.setS(971, std::max(lf, 0.01f));
                }
            }
            shpb.setR(shp::kCoolLoad, qc * w3);
            shpb.setR(shp::kCompPower, pw);
            shpb.setR(shp::kPlr, pl);
            shpb.setR(shp::kAuxHeat, pa * kwToBtu);
            sp.setR(sspdat::kPower, pw * btuToKw);
            sp.setR(sspdat::kPart, pl);
            sp.setR(sspdat::kLoad, qc * w3);
            const float e = pw * btuToKw + pa;
            sd.setR(systd::kCoolElec, sd.r(systd::kCoolElec) + e);
            c.setS(423, c.s(423) + e);
            // The compressor and its auxiliaries on their meters' 5-minute
            // bins (cooling shape), the compressor's full-load power as the
            // bins' ceiling.
            const float pkw = pw * btuToKw, eirPlr = sd.r(systd::kEirCurvePlr);
            if (pkw > 0.0f)
                PEAKSYSDIST(rs, 1, 2, pkw, std::max(pkw / (eirPlr != 0.0f ? eirPlr : 1.0f), pkw), 5, c.si(373));
            PEAKSYSDIST(rs, 1, 2, pa, pa, 6, c.si(374));
        }
    }
    // 12. End.
    if (!compressor) qc *= w3;
    sd.setR(F::systd::kQHCoil, qh);
    sd.setR(F::systd::kQCCoil, qc);
    restore();
    c.setS(787, w61);
    frameHook(rs, hook::kSdsfEnd, 1.0f);
    if (c.type == 9) return;
    // With neither load worth passing on, the coil words below keep their earlier values,
    // including the wet-bulb in word 962 that the next call starts from.
    if (c.type == 27 && qh >= -1.0f && qc <= 1.0f) return;
    c.setS(954, cfms / fanDiv);
    c.setS(960, cfms / fanDiv);
    c.setS(955, tmix);
    c.setS(956, fanfr * w2);
    c.setS(975, qh);
    c.setS(961, tmix);
    c.setS(962, WBFS(tmix, std::max(wmix, 1.0e-5f), p));
    c.setS(963, WBFS(tsup, std::max(wcoil, 1.0e-5f), p));
    c.setS(965, fanfr * w1);
    c.setS(978, qc);
}

}  // namespace engine
