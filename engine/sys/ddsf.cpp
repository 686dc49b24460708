// The fan and coil loads of a two-deck air handler (DDSF): after the zone
// loop of DOUBLE, the return plenums, the duct gain of each deck with the
// flow raise at the deck limits, relief and return-fan flow, the supply,
// hot-deck and return fans, the deck shares, outside air through the
// economizer, preheat, the cold-deck coil's bypass-factor model, the
// humidity balance of return, mixed and coil-leaving air with the maximum-
// and minimum-humidity controls, the coil loads, the packaged multizone
// compressor with its condenser heat reuse and crankcase heater, and the
// words the plant's coils read.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_internal.h"

namespace engine {

namespace {

namespace F = frame;
namespace DK = deck;
using namespace dual;

// The upper bound is applied last, so if lo were ever above hi the result would be hi. clip(95,
// -20, 20) gives 20.
float clip(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
// Humidity divisors are kept off 0 (no outside air and no infiltration).
float dv(float v) { return std::max(v, 1.0e-6f); }

using sysi::multOf;
using sysi::meterAdd;
using sysi::Ctx;

// Sums of the return plenums.
struct Plenums {
    float st = 0, se = 0, sq = 0;  // temperature x area, returned extraction, returned share
    // Exhausted flow, and the infiltration and latent load that stay in the return after that
    // exhaust. Like the sums above, they are weighted by the zone multiplier.
    float exhaust = 0, inf = 0, latent = 0;
};

// The return plenums with the return flow cfmr + xr and the return-path
// flow w6. With `simulate` each plenum zone runs its hour (TEMDEV, meters,
// reports); otherwise the sums are formed again from the results it has.
Plenums plenumSums(Ctx& c, float cfmr, float xr, float w6, bool simulate) {
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& ps = rs.sys.ptrsys;
    Plenums p;
    const float exfac = sd.r(DK::systd::kExFac), area = c.s(sysw::kFloorArea);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), first = c.si(sysw::kFirstPlenum);
    // Without plenum zones the sums stay 0, and callers can use them without a special case.
    if (first <= 0) return p;
    for (int k = 0; k < c.si(sysw::kPlenums); ++k) {
        // Plenum records lie one after another, nzd words apart, starting at the first plenum's
        // pointer. Each record holds the pointer to its zone data.
        const std::int32_t izd = first + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        const float m = multOf(aa, izp), z191 = aa.r(izp + F::zonew::kFloorArea);
        const float share = z191 / (area + 1.0e-6f);
        const float flow = (cfmr + xr) * share;
        // A plenum cannot exhaust more than its area share of the return-path flow. With share
        // 0.5, w6 1000 and a scaled exhaust of 700, e is 500.
        const float e = std::min(exfac * aa.r(izp + DK::zonew::kExhaust), share * w6);
        if (simulate) {
            // The zone routines called below get only rs, so the current-zone pointers must be
            // moved first. The caller puts them back afterwards.
            ps.setI(ptrsys::kCurrentZoneInSystem, izd);
            ps.setI(ptrsys::kCurrentZone, izp);
            zd.clear(1, F::zoned::kCleared);
            TEMDEV(rs, 0);
            // The sums are incomplete here. DDSF tests the same status word right after the call
            // and returns before using them.
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return p;
            zd.setR(F::zoned::kCfmZon, flow);
            zd.setR(zoned::kExhaust, e);
        }
        // Fraction of the plenum's air that goes on to the system. An exhaust of 200 out of 1000
        // leaves 0.8, and heat, latent load and infiltration are all cut by it. The small addend
        // covers a flow of 0.
        const float q = 1.0f - e / (flow + 1.0e-6f);
        p.exhaust += e * m;
        p.latent += q * aa.r(izp + DK::zonew::kLatent) * m;
        p.inf += q * aa.r(izd + F::zisw::kInfiltration) * m;
        p.st += aa.r(izd + F::zisw::kT) * z191 * m;
        p.se += q * aa.r(izd + F::zisw::kQExt) * m;
        p.sq += share * q * m;
        // Electricity, meters and reports are additive, so they belong to the simulating pass
        // only. Running them again when the sums are re-formed would count the hour twice.
        if (simulate) {
            const float fan = aa.r(izp + DK::zonew::kExhaustFan);
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + DK::zonew::kElectric) + fan);
            sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + fan * m);
            c.addS(sysw::kHourElectric, zd.r(F::zoned::kEZone) * m);
            meterAdd(aa, aa.i(izp + F::zonew::kFanMeter), 131, m * fan);
            if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
            ZONEHOUR(rs);
        }
    }
    return p;
}

// Plenum temperature from the sums; the return temperature when word 29 is 2.
void plenumReturn(Ctx& c, const Plenums& p, float cfmr, float& tret) {
    // With return flow, the plenum temperature is the incoming return temperature plus the
    // extracted heat over the flow that was not exhausted. At a flow of 1 or less it falls back to
    // the area-weighted plenum temperature. tret is both input and output, so a second call must
    // start from a fresh tret or the heat is added twice.
    const float cons1 = c.rs.sys.miscd.r(F::kCons1);
    float tp = p.st / std::max(c.s(sysw::kFloorArea), 1.0e-6f);
    if (cfmr > 1.0f) tp = tret + p.se / ((p.sq + 1.0e-6f) * cfmr * cons1);
    c.rs.sys.miscd.setR(miscw::kPlenumT, tp);
    if (c.si(F::sysw::kReturnPath) == 2) tret = tp;
}

}  // namespace

// Flows and deck temperatures are copied from the shared words into locals, changed step by step,
// and written back in step 13. ECONO and FANPWR run in between and exchange values through the
// shared words, so those must be current before each call. Step 17 reads the shared words again
// rather than the locals, which lets it also serve hours without air and hours filled by a hook.
void DDSF(RunState& rs) {
    Ctx c(rs);
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& md = rs.sys.miscd;
    auto& ds = rs.sys.dsystd;
    auto& ps = rs.sys.ptrsys;
    auto& shp = rs.sys.shp;
    auto& sp = rs.sys.sspReport;
    const float cons1 = md.r(F::kCons1), cons2 = md.r(DK::miscw::kCons2), cons3 = md.r(DK::miscw::kCons3);
    const float massf = md.r(DK::miscw::kMassFactor), btuToKw = md.r(miscd::kBtuToKw);
    float p = rs.sim.weath.r(wth::kPressure);
    // The negated test also catches a NaN pressure, which a plain p <= 0 would let through.
    if (!(p > 0.0f)) p = 29.92f;
    const float tdb = rs.sim.weath.r(wth::kDryBulb), wo = rs.sim.weath.r(wth::kHumidity);
    const float fanon = sd.r(F::systd::kFanOn), hotFan = dd.r(DK::ddsdat::kHotDeckFan);
    const float heaton = sd.r(F::systd::kHeatOn), coolon = sd.r(F::systd::kCoolOn);
    const float avhtg = sd.r(DK::systd::kAvHtg), avclg = sd.r(DK::systd::kAvClg), avpre = sd.r(DK::systd::kAvPre);
    const float fanfr = shp.r(F::shpw::kFanFr);
    const int decks = c.si(sysw::kDecks);
    const bool two = decks == 2;
    const std::int32_t izd0 = ps.i(ptrsys::kCurrentZoneInSystem), izp0 = ps.i(ptrsys::kCurrentZone);
    const std::int32_t izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    auto ws = [&](float t) { return WFUNC(t, 100.0f, p); };
    auto h = [](float t, float w) { return enthalpy(t, w); };

    // 1. Start.
    sd.setR(DK::systd::kHotShare, 0.0f);
    // Shares of 0 make the coil flows of step 17 come out 0 in an hour that skips the air path,
    // unless a hook sets them.
    sd.setR(DK::systd::kColdShare, 0.0f);
    sd.setR(DK::systd::kLatentRise, 0.0f);
    md.setR(DK::miscw::kPlenumTrend, 0.0f);
    frameHook(rs, hook::kDdsfStart, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    // With the user flag set, steps 2 to 16 are skipped, and step 17 passes on whatever the shared
    // words hold.
    const bool user = rs.sys.fnsys.i(F::hook::kUserFlag) != 0;
    const bool air = !user && (fanon != 0.0f || hotFan != 0.0f);
    // The cooling coil's entering state; in an hour without air through the
    // coils, the return air (the first zone's air when nothing returns) and
    // the last hour's return humidity, so the plant never reads a stale state.
    float cfmr = sd.r(F::systd::kCfmReturn);
    float tin = cfmr > 1.0f ? sd.r(F::systd::kTRet) : aa.r(izd1 + F::zisw::kT);
    float win = c.s(sysw::kReturnHumidity) > 0.0f ? c.s(sysw::kReturnHumidity) : wo;
    float tc = std::max(tdb, c.s(sysw::kMinCondenserT));
    // Stays 0 when no air moves, so the crankcase heater of step 16 sees an idle compressor.
    float plrc = 0.0f;
    if (!user) sd.setR(DK::systd::kPlrc, 0.0f);

    if (air) {
        // The addend keeps the total flow off 0 for the divisions that follow.
        float cfms = sd.r(F::systd::kCfms) + 0.01f;
        float cfmcld = sd.r(F::systd::kCfmCold), cfmhot = sd.r(F::systd::kCfmHot);
        float cfmx = sd.r(DK::systd::kCfmX);
        float tsup = sd.r(F::systd::kTSup), theat = sd.r(F::systd::kTHeat);
        // 2. Return air and additional flows.
        const float t0 = sd.r(F::systd::kTRet);
        // tret is the working return temperature, xr the leaked air that rejoins the return, and r
        // the temperature rise from heat put into the return. t0 is left untouched because step
        // 4.3 starts again from it.
        float tret = t0, xr = 0.0f, r = 0.0f;
        // Leakage raises the deck flows because the fans must move it as well. With leak path 3 it
        // comes back through xr. Otherwise it joins cfmx, the flow lost from the system, which
        // step 8 makes up with outside air.
        if (c.s(F::sysw::kSupplyLeak) > 0.0f) {
            float added = 0.0f;
            if (fanon != 0.0f) {
                cfmcld += c.s(F::sysw::kSupplyLeak);
                cfms += c.s(F::sysw::kSupplyLeak);
                added += c.s(F::sysw::kSupplyLeak);
            }
            if (hotFan != 0.0f) {
                cfmhot += c.s(F::sysw::kHotLeak);
                cfms += c.s(F::sysw::kHotLeak);
                added += c.s(F::sysw::kHotLeak);
            }
            if (c.si(F::sysw::kLeakPath) == 3)
                xr = added;
            else
                cfmx += added;
        }
        // With practically no return flow the rise would be a division by almost nothing, so the
        // first zone's temperature stands in and r stays 0.
        if (cfmr <= 1.0f) {
            tret = aa.r(izd1 + F::zisw::kT);
        } else {
            r = sd.r(F::systd::kQRetSys) / ((cfmr + 1.0e-6f) * cons1);
            if (c.si(F::sysw::kReturnPath) >= 1) tret += r;
        }
        float w6 = cfmr + xr;
        // With a separate hot-deck fan, w6 is only what is left for the cold deck. A return of
        // 5000 with 2000 going to the hot deck gives 3000.
        if (two) w6 = std::max(w6 - cfmhot, 0.0f);
        // 3. Return plenums.
        const bool plenums = c.si(sysw::kPlenums) != 0;
        Plenums pl;
        if (plenums) {
            // plenumSums takes no temperature argument, so the local value has to be in the shared
            // word before the plenum zones run.
            sd.setR(F::systd::kTRet, tret);
            pl = plenumSums(c, cfmr, xr, w6, true);
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
            ps.setI(ptrsys::kCurrentZoneInSystem, izd0);
            ps.setI(ptrsys::kCurrentZone, izp0);
            plenumReturn(c, pl, cfmr, tret);
        }
        sd.setR(DK::systd::kPlenumExhaust, pl.exhaust);
        sd.setR(systd::kPlenumInf, pl.inf);
        sd.setR(systd::kPlenumLatent, pl.latent);
        // 4. Duct gain.
        if (c.s(F::sysw::kDuctUa) > 0.0f) {
            // Both deck temperatures are saved here before the duct correction and any limit
            // change them.
            dd.setR(DK::ddsdat::kTSupMin, tsup);
            dd.setR(DK::ddsdat::kTWarmZ, theat);
            const float tslo = dd.r(DK::ddsdat::kTSloAH), tshi = dd.r(DK::ddsdat::kTShiAH);
            sd.setR(F::systd::kTSLo, tslo);
            sd.setR(F::systd::kTSHi, tshi);
            const float fanCap = c.s(sysw::kSupplyFlow) * c.s(sysw::kMaxRatio);
            // 4.1 Cold deck.
            const float q946 = c.s(F::sysw::kDuctHeat);
            // The temperature change of the air in the cold duct. The coil must leave the air
            // colder by this amount so that it arrives at the wanted temperature.
            float w9 = cfmcld > 0.0f ? q946 / (cfmcld * cons1) : 0.0f;
            tsup -= w9;
            // If the coil would have to go more than half a degree below its limit, the
            // temperature is held at the limit and the flow is raised to carry the load instead.
            if (tsup < tslo - 0.5f && tsup < t0) {
                const float d = t0 - (tslo + DUCTDT(rs, tslo, cfmcld, 2, 1, 0));
                // Keeps flow times temperature difference constant. With t0 75, 53 wanted at the
                // zones, 1000 of flow, a limit of 55 and a duct rise of 1, d is 19 and fn is 22 *
                // 1000 / 19, about 1158.
                float fn = std::fabs(d) > 1.0e-6f ? (t0 - (tsup + w9)) * cfmcld / d : cfmcld;
                // The fan capacity caps the raise, less the hot-deck flow when one fan serves both
                // decks. The outer max comes last so the flow never drops below what it already
                // was.
                fn = std::max(std::min(fn, two ? fanCap : fanCap - cfmhot), cfmcld);
                // Return and return-path flow grow by the same amount as the supply, which keeps
                // the air balance closed.
                cfmr += fn - cfmcld;
                w6 += fn - cfmcld;
                tsup = tslo;
                // The same duct heat spread over more air gives a smaller temperature change, so
                // it is formed again with the raised flow.
                w9 = q946 / (fn * cons1);
                cfmcld = fn;
            }
            dd.setR(DK::ddsdat::kColdDuct, w9);
            // 4.2 Hot deck.
            const float q947 = c.s(F::sysw::kHotDuctHeat);
            // Mirror of the cold deck. A negative duct heat, meaning a loss, makes w10 negative
            // and raises the temperature asked of the coil.
            float w10 = cfmhot > 0.0f ? q947 / (cfmhot * cons1) : 0.0f;
            theat -= w10;
            if (theat > tshi + 0.5f && theat > t0) {
                const float d = DUCTDT(rs, tshi, cfmhot, 1, 1, 0) + tshi - t0;
                // With t0 70, 120 wanted at the zones, 500 of flow, a limit of 110 and a duct
                // change of -2, d is 38 and fn is 50 * 500 / 38, about 658.
                float fn = std::fabs(d) > 1.0e-6f ? (theat + w10 - t0) * cfmhot / d : cfmhot;
                const float cap = two ? c.s(sysw::kHotFlow) * c.s(sysw::kHotMaxRatio) : fanCap - cfmcld;
                fn = std::max(std::min(fn, cap), cfmhot);
                cfmr += fn - cfmhot;
                // With two fans the hot-deck flow was already taken out of w6. Return and hot-deck
                // flow rise together, so the difference does not change.
                if (!two) w6 += fn - cfmhot;
                theat = tshi;
                w10 = q947 / (fn * cons1);
                cfmhot = fn;
            }
            dd.setR(DK::ddsdat::kHotDuct, w10);
            // 4.3 The return again with the new return flow.
            cfms = cfmcld + cfmhot;
            // Starts from the untouched return temperature, since tret already carries the heat
            // rise of the first pass.
            tret = t0;
            r = sd.r(F::systd::kQRetSys) / ((cfmr + 1.0e-6f) * cons1);
            if (c.si(F::sysw::kReturnPath) >= 1) tret += r;
            if (plenums) {
                // The plenum hours have already been run and metered, so only the sums are formed
                // again for the new flows.
                pl = plenumSums(c, cfmr, xr, w6, false);
                plenumReturn(c, pl, cfmr, tret);
                sd.setR(DK::systd::kPlenumExhaust, pl.exhaust);
                sd.setR(systd::kPlenumInf, pl.inf);
                sd.setR(systd::kPlenumLatent, pl.latent);
            }
        }
        md.setR(DK::miscw::kPlenumTrend, r);
        // 5. Relief and return-fan flow.
        {
            const float sx = pl.exhaust;
            // Fraction of the return left after plenum exhaust. An exhaust of 100 from 1000 leaves
            // 0.9 of the zones' latent load and infiltration. The plenums' own parts are added
            // unscaled because plenumSums already reduced them.
            const float q0 = 1.0f - sx / (xr + cfmr + 1.0e-6f);
            sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) * q0 + pl.latent);
            sd.setR(F::systd::kCfmInfSys, sd.r(F::systd::kCfmInfSys) * q0 + pl.inf);
            cfmx += std::min(sx, w6);
            // The returned leakage xr is merged into cfmr here and must not be added again further
            // down.
            cfmr = std::max(xr + cfmr - sx, 0.0f);
            w6 = std::max(w6 - sx, 0.0f);
        }
        if (c.s(sysw::kRelief) > 1.0f) {
            const float f = two ? cfmcld : cfms;
            // Only the relief beyond the air already lost counts. With a flow of 3000, the fan on
            // for the full hour, a relief of 800 and cfmx at 300, w8 is 500.
            const float w8 = std::max(std::min(f * fanon, c.s(sysw::kRelief)) - cfmx, 0.0f);
            dd.setR(DK::ddsdat::kRelief, w8);
            // Relief carries its share of latent load and infiltration out of the system. When it
            // takes the whole return path, nothing of them is left.
            const float q1 = w8 >= w6 ? 0.0f : 1.0f - w8 / (w6 + 1.0e-6f);
            sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) * q1);
            sd.setR(F::systd::kCfmInfSys, sd.r(F::systd::kCfmInfSys) * q1);
            cfmx += w8;
            cfmr = std::max(cfmr - w8, 0.0f);
            w6 = std::max(w6 - w8, 0.0f);
        }
        dd.setR(DK::ddsdat::kColdReturn, w6);
        dd.setR(DK::ddsdat::kReturnFanFlow, two && c.si(sysw::kReturnMode) != 1 ? w6 : cfmr);
        // 6. Fans.
        float rsup = 0, rhot = 0, rret = 0;
        // The three results scale the design temperature rises below. A single fan is given the
        // flow of both decks and no hot-deck flow.
        if (two)
            FANPWR(rs, 2, cfmcld, cfmhot, dd.r(DK::ddsdat::kReturnFanFlow), rsup, rhot, rret);
        else
            FANPWR(rs, 2, cfms, 0.0f, dd.r(DK::ddsdat::kReturnFanFlow), rsup, rhot, rret);
        const float dtsfan = rsup * c.s(sysw::kSupplyRise) * cons3;
        md.setR(DK::miscw::kDtSFan, dtsfan);
        const float tcl = tsup - dtsfan;
        md.setR(DK::miscw::kTcl, tcl);
        // Fan heat enters once. With the fan after the coil, the coil must leave the air colder by
        // the rise. With the fan ahead of it, step 9 adds the rise to the mixed air instead.
        if (c.si(sysw::kFanAfterCoil) == 1) tsup = tcl;
        const float dtrfan = rret * c.s(sysw::kReturnRise) * cons3;
        md.setR(DK::miscw::kDtRFan, dtrfan);
        // w55 is the air entering the hot-deck coil. In return mode 2 with two fans it does not
        // get the return-fan heat, while tret does in every case.
        float w55 = two && c.si(sysw::kReturnMode) == 2 ? tret : tret + dtrfan;
        tret += dtrfan;
        if (two) {
            const float w3 = c.s(sysw::kHotRise) * cons3 * rhot;
            dd.setR(ddsdat::kHotFanRise, w3);
            // A hot-deck fan ahead of the coil warms the entering air. One after the coil lowers
            // the temperature the coil has to reach.
            if (c.s(sysw::kHotFanAfterCoil) == 0.0f)
                w55 += w3;
            else
                theat -= w3;
            // The hot-deck coil only heats: the deck control set the hot
            // deck from its start-of-hour estimate of the return air, and a
            // return that came out warmer in the hour leaves the coil off at
            // the air entering it, not cooled to the estimate with nothing
            // taking that heat.
            theat = std::max(theat, w55);
        }
        sd.setR(DK::systd::kHotCoilIn, w55);
        // 7. Returned loads per unit flow and the deck shares.
        const float v = dv(std::max(w6, c.s(sysw::kLeastReturn)));
        // Infiltration per unit of return flow. An infiltration of 100 over 1000 gives 0.1. w93 is
        // likewise the humidity rise the latent load causes in that flow, and both feed the
        // balances of step 12.
        const float a = sd.r(F::systd::kCfmInfSys) / v;
        const float w93 = sd.r(F::systd::kQLatSys) / (cons2 * v);
        sd.setR(DK::systd::kLatentRise, w93);
        float w31 = cfmcld / (cfms + 1.0e-6f);
        // The shares add up to 1 here. The maximum-humidity control in step 12.3 may later leave
        // them adding up to something else.
        float w30 = 1.0f - w31;
        float tmix = tret, wret = 0, wmix = 0, wcoil = 0, dwcoil = 0, qh = 0, qc = 0;
        float g = 0.0f, bEff = 0.0f;
        const float h1 = 1.0f + a;
        // The coil's entering wet-bulb and condenser temperature.
        const float w94 = std::max(c.s(F::sysw::kCoolCoilWb), c.s(sysw::kMinCondenserT) - 10.0f);
        // The later cases override the earlier ones: outdoor dry-bulb, the passed coil temperature
        // for types below 19, then the precooled value. The minimum is applied last and holds for
        // all three.
        auto condenser = [&](float t) {
            float x = tdb;
            if (c.type < 19) x = t;
            if (sp.r(DK::sspdat::kPrecooled) == 1.0f) x = shp.r(DK::shp::kPrecooledCond);
            return std::max(x, c.s(sysw::kMinCondenserT));
        };
        if (two && fanon == 0.0f) {
            // The hot deck alone: return and mixed air float.
            wret = wmix = a > 0.0f ? wo + w93 / a : wo + w93;
            // Entering minus leaving enthalpy, so heating is negative and cooling positive. Step
            // 13 and the heat recovery depend on these signs.
            qh = w30 * (h(w55, wret) - h(theat, wret));
            qc = 0.0f;
            dwcoil = 0.0f;
            wcoil = wmix;
            tin = tret;
            tc = condenser(tin);
            sd.setR(F::systd::kTMix, tmix);
        } else {
            // 8. Outside air (of the cold deck alone with a separate hot-deck fan).
            const float cfmsOa = two ? cfmcld + 1.0e-6f : cfms;
            float fmin = c.s(sysw::kMinOa);
            if (c.si(sysw::kMinOaSchedule) > 0) {
                const float sv = frameSchedule(rs, c.si(sysw::kMinOaSchedule));
                // A schedule value of -999 leaves the fixed minimum in force. Other values are
                // held between 0 and 1.
                if (sv != -999.0f) fmin = clip(sv, 0.0f, 1.0f);
            }
            // The minimum fraction applies to the design flow when kOaOfFlow is 0, otherwise to
            // the present flow. With 0.2, a design flow of 10000 and a present flow of 5000, that
            // is 2000 (f = 0.4) or 1000 (f = 0.2). Air lost from the system has to be replaced, so
            // cfmx is the floor.
            const float oaFlow =
                std::max(fmin * (c.s(sysw::kOaOfFlow) == 0.0f ? c.s(sysw::kSupplyFlow) : cfmsOa), cfmx);
            const float f = std::min(oaFlow / cfmsOa, 1.0f);
            md.setR(DK::miscw::kMinOa, f);
            sd.setR(DK::systd::kWRMax, WFUNC(tret, c.s(sysw::kMaxHumidity), p));
            sd.setR(F::systd::kTRet, tret);
            // With two fans this word holds only the cold-deck flow while ECONO and the return-fan
            // step work. Step 13 puts the total back.
            sd.setR(F::systd::kCfms, cfmsOa);
            sd.setR(DK::systd::kCfmX, cfmx);
            sd.setR(F::systd::kCfmReturn, cfmr);
            sd.setR(F::systd::kTMix, tret);
            sd.setR(DK::systd::kOaFrac, f);
            ds.setR(DK::dsystd::kOaAfterPrecool, f);
            // The inputs above must be stored first. The mixed temperature and the outside-air
            // fraction are read back from the shared words afterwards.
            ECONO(rs, 2, tcl, f);
            tmix = sd.r(F::systd::kTMix);
            if (c.si(sysw::kReturnMode) == 3) {
                // In this mode the return fan moves only what is not recirculated, known only
                // after the economizer has run. With w6 900, an outside fraction of 0.3 and a flow
                // of 1000, that is 900 - 700 = 200.
                dd.setR(DK::ddsdat::kReturnFanFlow,
                        std::max(w6 - (1.0f - ds.r(DK::dsystd::kOaAfterPrecool)) * cfmsOa, 0.0f));
                FANPWR(rs, 1, cfmsOa, cfmhot, dd.r(DK::ddsdat::kReturnFanFlow), rsup, rhot, rret);
            }
            // 9. Preheat.
            if (tmix < c.s(sysw::kPreheatT) && heaton > 0.0f) {
                // Both terms are heating and so negative, which makes max pick the smaller amount
                // of heat. A need of -50000 against an available -30000 gives -30000.
                const float q = std::max((tmix - c.s(sysw::kPreheatT)) * cfmsOa * cons1,
                                         avpre * c.s(sysw::kPreheatCapacity));
                sd.setR(DK::systd::kQPreheat, q);
                c.setS(sysw::kPreheatFlow, cfmsOa);
                c.setS(sysw::kPreheatTIn, tmix);
                c.setS(sysw::kPreheatFlag, fanfr);
                c.setS(sysw::kPreheatLoad, q);
                // q is negative, so subtracting it warms the air. If the capacity ran short, tmix
                // stays below the preheat setpoint.
                tmix -= q / (cfmsOa * cons1);
            }
            cfms = cfmcld + cfmhot;
            if (c.si(sysw::kFanAfterCoil) == 0) tmix += dtsfan;
            // 10. Air entering the cooling coil.
            if (c.si(sysw::kPassedShareCurve) != 0 && !two && avhtg != 0.0f)
                g = c.curve(sysw::kPassedShareCurve, w31) * heaton;
            // A part g of the air reaches the coil already heated. With g 0.1, theat 100 and tmix
            // 60, tin is 64. With g at 0 it is simply the mixed air.
            tin = g * theat + (1.0f - g) * tmix;
            // 11. Cooling coil.
            const float w60 = c.s(sysw::kRatedFlow) > 0.0f ? cfmcld / c.s(sysw::kRatedFlow) : 1.0f;
            sd.setR(DK::systd::kCoilFlowRatio, w60);
            sd.setR(DK::systd::kEnteringWb, w94);
            const float w58 = c.curve(sysw::kBypassCurveF, w60);
            tc = condenser(tin);
            const float w57 = c.curve(sysw::kBypassCurveT, w94, tc);
            sd.setR(DK::systd::kBypassCurveT, w57);
            sd.setR(DK::systd::kBypassCurveF, w58);
            // The upper bound of 0.99, with the lower bound of 0.01 on plf below, keeps 1 - bEff
            // above 0 for the dew-point division.
            const float b0 = clip(w57 * c.s(sysw::kBypass) * w58, 0.001f, 0.99f);
            float b = b0;
            sd.setR(DK::systd::kBypass, b);
            // Lowest temperature the coil itself may leave. When the fan follows the coil, its
            // rise is taken off the deck limit.
            const float limit = sd.r(F::systd::kTSLo) - (c.si(sysw::kFanAfterCoil) == 1 ? dtsfan : 0.0f);
            md.setR(DK::miscw::kCoilLimit, limit);
            const float w64 = avclg * c.curve(sysw::kSenCurve, w94, tc);
            float w71 = w64 * c.s(sysw::kSensibleCapacity);
            if (c.type == 20)
                w71 = std::max(w71 + clip(tin - 80.0f, -20.0f, 20.0f) * (1.0f - b) * cfmcld * cons1, 0.0f);
            const float spl = w71 > 0.0f ? clip(cfmcld * cons1 * (tin - tsup) / w71, 0.0f, 1.0f) : 0.0f;
            sp.setR(DK::sspdat::kPart, spl);
            const float plf = clip(c.curve(sysw::kPlfCurve, spl), 0.01f, 1.0f);
            shp.setR(DK::shp::kPlf, plf);
            // The time the compressor is cycled off is treated as extra bypass. With b 0.2 and plf
            // 0.9, bEff is 0.8 * 0.1 + 0.2 = 0.28.
            bEff = (1.0f - b) * (1.0f - plf) + b;
            // Solves limit = bEff * tin + (1 - bEff) * adp for adp. With a limit of 55, tin 80 and
            // bEff 0.2, adp is (55 - 16) / 0.8 = 48.75.
            const float adp = (limit - bEff * tin) / (1.0f - bEff);
            const float wa = WFUNC(adp, 100.0f, p);
            sd.setR(DK::systd::kTAdp, adp);
            sd.setR(DK::systd::kWAdp, wa);
            // The bypass factor that gives the wanted tsup at this dew point, not at the limit.
            // With adp 48.75, tin 80 and tsup 60 it is 11.25 / 31.25 = 0.36. The test avoids a
            // division by 0.
            if (adp != tin) b = clip((adp - tsup) / (adp - tin), 0.01f, 1.0f);
            sd.setR(DK::systd::kBypass, b);
            // 12. Humidity balance.
            const float x = ds.r(DK::dsystd::kOaAfterPrecool), woa = ds.r(DK::dsystd::kWoa);
            const float tzr = tret - r;  // return before the heat to return air
            // Heat per unit of total flow at humidity w. With one fan, the share g of the
            // cold-deck air also passes the heating coil and so counts with the hot deck.
            auto heatPerUnit = [&](float w) {
                return two ? w30 * (h(w55, w) - h(theat, w)) : (g * w31 + w30) * (h(tmix, w) - h(theat, w));
            };
            // 12.1 Mixed air.
            float wm;
            // Eliminates the return humidity from two balances: return * h1 = mixed + w93 + a *
            // wo, and mixed = (1 - x) * return + x * woa. With a 0.1, x 0.2, both outside
            // humidities 0.010 and w93 0.0015, wm is 0.0042 / 0.3 = 0.014, and the return is
            // 0.015.
            if (x > 0.0f || a > 0.01f)
                wm = ((w93 + a * wo) * (1.0f - x) + x * h1 * woa) / dv(a + x);
            else
                wm = a > 0.0f ? wo + w93 / a : wo + w93;
            wm = std::min(wm, ws(tmix));
            const float w73 = WFUNC(tret, c.s(sysw::kMinHumidity), p);
            sd.setR(DK::systd::kWMinH, w73);
            // The coil stays dry without cooling, with almost no cold-deck air, or when the mixed
            // air is no more humid than air saturated at the coil's dew point.
            if (coolon * avclg == 0.0f || w31 <= 0.01f || !(wm > wa)) {
                // 12.2 Dry coil.
                wret = a + x > 0.0f ? (x * woa + a * wo + w93) / (a + x) : wo + w93;
                wret = std::min(wret, ws(tret));
                wmix = wm;
                if (wret >= w73 || a + x <= 0.0f) {
                    qc = w31 * (h(tin, wmix) - h(tsup, wmix));
                    qh = heatPerUnit(two ? wret : wmix);
                    dwcoil = 0.0f;
                    wcoil = wmix;
                } else {
                    // The return is held at the minimum humidity.
                    const float wh = w73 * h1 - w93 - a * wo;
                    // wh is the supply humidity that brings the return to exactly w73. The air
                    // cannot hold more than saturation at the blended deck temperature, so that
                    // caps it.
                    wcoil = std::min(ws(w30 * theat + w31 * tsup), wh);
                    wmix = x * woa + (1.0f - x) * w73;
                    qc = w31 * (h(tin, wcoil) - h(tsup, wcoil));
                    qh = two ? w30 * (h(w55, w73) - h(theat, w73))
                             : (g * w31 + w30) * (h(tmix, wcoil) - h(theat, wcoil));
                    // Negative here means moisture added to the air. The latent coil load of step
                    // 13 then comes out 0.
                    dwcoil = std::min(wmix - wcoil, 0.0f);
                    sd.setR(DK::systd::kQHumid, dwcoil * cons2 * cfms);
                    wret = w73;
                }
            } else {
                // 12.3 Wet coil.
                const float sh = w31 * b + w30;  // air that reaches the zones without the dew-point air
                // Solves the return humidity with the coil leaving b * mixed + (1 - b) * wa. With
                // two fans the balance covers cold-deck air only, while with one fan the hot-deck
                // air enters it at mixed humidity. For two fans with b 0.2, wa 0.008, x 0.2, woa
                // 0.010, a 0.1 and w93 + a * wo at 0.0025, it is 0.0093 / 0.94, about 0.0099.
                if (two)
                    wret = ((1.0f - b) * wa + b * x * woa + w93 + a * wo) / dv(h1 - b * (1.0f - x));
                else
                    wret = (w31 * (1.0f - b) * wa + x * sh * woa + w93 + a * wo) / dv(h1 - (1.0f - x) * sh);
                wret = std::min(wret, ws(tret));
                wmix = (1.0f - x) * wret + x * woa;
                wcoil = b * wmix + (1.0f - b) * wa;
                const float w55rh = c.s(sysw::kMaxHumidity);
                const float wrmax = sd.r(DK::systd::kWRMax);
                // Acts only for a limit between 0 and 99 percent, and only if the deck is more
                // than half a degree above its lowest coil temperature, so there is room to cool
                // further.
                if (w55rh > 0.0f && w55rh < 99.0f && wret > wrmax && limit + 0.5f < tsup) {
                    // Maximum humidity: the cold deck is cooled further.
                    const float G = h1 - w30 * (1.0f - x);
                    // wn is the coil-leaving humidity that would hold the return at its maximum.
                    // wd below is the driest the coil can deliver at its limit temperature. wn is
                    // then kept from falling below wd.
                    float wn = two ? wrmax * h1 - w93 - a * wo
                                   : (wrmax * G - w30 * x * woa - a * wo - w93) / (w31 + 0.01f);
                    const float n = (w93 + a * wo) * (1.0f - x) + x * h1 * woa;
                    float wd = two ? ((1.0f - bEff) * h1 * wa + bEff * n) / dv(h1 - bEff * (1.0f - x))
                                   : ((1.0f - bEff) * G * wa + bEff * n) / dv(h1 - (w31 * bEff + w30) * (1.0f - x));
                    wd = std::max(wd, wa);
                    wn = std::max(wn, wd);
                    if (wcoil - wd > 0.0001f) {
                        // Interpolates the extra cooling linearly. With tsup 60, limit 55, wcoil
                        // 0.010, wn 0.009 and wd 0.008, d is 5 * 0.5 = 2.5. The test above keeps
                        // the divisor off 0.
                        const float d = (tsup - limit) * (wcoil - wn) / (wcoil - wd);
                        float hs = w30, cs = w31;
                        if (w30 > 0.0f) {
                            // Colder air needs less flow. With tzr 75, 60 arriving at the zones
                            // and d 2.5, f2 is about 1 - 2.5 / 15 = 0.83.
                            float f2 = 1.0f - d / (tzr - (tsup + dd.r(DK::ddsdat::kColdDuct)) + 0.001f);
                            f2 = std::min(f2, c.s(sysw::kSupplyFlow) / (cfmcld + 0.01f) * c.s(sysw::kMaxRatio));
                            f2 = std::max(f2, 0.0f);
                            cs = w31 * f2;
                            // The hot share makes up any shortfall from the least total flow. With
                            // shares 0.3 and 0.5, cfms 1000 and a least flow of 900, it grows by
                            // 0.1 to 0.4.
                            hs = w30 + std::max((c.s(sysw::kLeastDeckRatio) * c.s(sysw::kSupplyFlow) -
                                                 (w30 + cs) * cfms) /
                                                    cfms,
                                                0.0f);
                        }
                        tsup -= d;
                        sd.setR(DK::systd::kQReheatHum,
                                avhtg != 0.0f ? -(d * cons1 * cfms * cs * heaton) : 0.0f);
                        wret = two ? (wn + w93 + a * wo) / h1
                                   : (w31 * wn + w30 * x * woa + w93 + a * wo) / dv(h1 - (1.0f - x) * w30);
                        wret = std::min(wret, ws(tret));
                        // cfms stays as it is, so from here the shares carry the changed deck
                        // flows into the coil loads and the flows of step 17.
                        w30 = hs;
                        w31 = cs;
                        wcoil = wn;
                        const float change = 1.0f - (hs + cs);
                        if (std::fabs(change) > 0.01f) {
                            // Fan power was booked for the full flow, so the part that no longer
                            // moves is taken back. Shares of 0.4 and 0.5 return a tenth. Hour
                            // total, fan total and meter must change together.
                            const float dp = (sd.r(DK::systd::kSupplyFanPower) + sd.r(DK::systd::kReturnFanPower)) *
                                             change;
                            c.addS(sysw::kHourElectric, -dp);
                            sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) - dp);
                            meterAdd(aa, c.si(sysw::kFanMeter), 131, -dp);
                        }
                        wmix = x * woa + (1.0f - x) * wret;
                    }
                }
                qh = heatPerUnit(two ? wret : wmix);
                // Entering and leaving air use their own humidities, so this load includes the
                // latent part that the dry-coil branch does not have.
                qc = w31 * (h(tin, wmix) - h(tsup, wcoil));
                dwcoil = (wmix - wcoil) * w31;
            }
        }
        sd.setR(DK::systd::kHotShare, w30);
        sd.setR(DK::systd::kColdShare, w31);
        // 13. Coil loads; air warmed through the cooling coil counts as heating.
        float qhcoil = avhtg != 0.0f ? (std::min(qh, 0.0f) + std::min(qc, 0.0f)) * massf * cfms * heaton : 0.0f;
        // Only the positive part of qc is cooling. The negative part was added to the heating load
        // above.
        float qccoil = avclg != 0.0f ? std::max(qc, 0.0f) * massf * cfms * coolon : 0.0f;
        dwcoil *= cfms * massf;
        // Loads below 1 count as 0, and the moisture removal goes with them so no latent load
        // remains without a coil load.
        if (qccoil < 1.0f) qccoil = dwcoil = 0.0f;
        if (qhcoil > -1.0f) qhcoil = 0.0f;
        const float qlatc = std::max(dwcoil * 1061.0f, 0.0f);
        sd.setR(DK::systd::kDWCoil, dwcoil);
        sd.setR(DK::systd::kQLatCoil, qlatc);
        sd.setR(DK::systd::kWRet, wret);
        sd.setR(F::systd::kWMix, wmix);
        sd.setR(DK::systd::kWCoil, wcoil);
        sd.setR(F::systd::kTMix, tmix);
        sd.setR(F::systd::kTSup, tsup);
        sd.setR(F::systd::kTHeat, theat);
        sd.setR(F::systd::kTRet, tret);
        sd.setR(F::systd::kCfms, cfms);
        sd.setR(F::systd::kCfmHot, cfmhot);
        sd.setR(F::systd::kCfmCold, cfmcld);
        sd.setR(F::systd::kCfmReturn, cfmr);
        sd.setR(DK::systd::kCfmX, cfmx);
        c.setS(sysw::kReturnHumidity, wret);
        c.setS(sysw::kOutsideW, ds.r(DK::dsystd::kWoa));
        c.setS(sysw::kCoilTIn, tin);
        c.setS(sysw::kCoilWIn, wmix);
        if (c.s(sysw::kBothEntering) < 0.0f) {
            c.setS(sysw::kCoilTIn2, tin);
            c.setS(sysw::kCoilWIn2, wmix);
        }
        win = wmix;
        // 14. Capacity and part load.
        const float w63 = avclg * c.curve(sysw::kCapCurve, w94, tc);
        const float w64 = avclg * c.curve(sysw::kSenCurve, w94, tc);
        const float w70 = w63 * c.s(sysw::kCoolCapacity);
        float w71 = w64 * c.s(sysw::kSensibleCapacity);
        if (c.type == 20)
            w71 = std::max(w71 + clip(tin - 80.0f, -20.0f, 20.0f) * (1.0f - bEff) * w31 * cons1 * cfms, 0.0f);
        // The sensible capacity may not exceed the total, which the separate curves and the type
        // 20 correction could otherwise cause.
        w71 = std::min(w71, w70);
        sd.setR(DK::systd::kCapCurve, w63);
        sd.setR(DK::systd::kSenCurve, w64);
        sd.setR(DK::systd::kQCTot, w70);
        sd.setR(DK::systd::kQCSen, w71);
        // The added 1 avoids a division by 0 when cooling is unavailable and w70 is 0.
        plrc = qccoil / (w70 + 1.0f);
        sd.setR(DK::systd::kPlrc, plrc);
        c.setS(sysw::kSensiblePlr, (qccoil - qlatc) / (w71 + 1.0f));
        // 15. The packaged multizone compressor.
        if (c.type == 20) {
            float w69 = tdb >= c.s(sysw::kAuxFromT) && coolon > 0.0f
                            ? c.s(sysw::kAuxPerCap) * c.s(sysw::kCoolCapacity) * 0.001f
                            : 0.0f;
            if (c.si(sysw::kAuxIdleOff) == 1 && !(qccoil > 0.0f)) w69 = 0.0f;
            if (qccoil >= 1.0f) {
                // The floor applies only to the curve input. The cycling test below uses the
                // actual plrc.
                const float pl = std::max(plrc, c.s(sysw::kMinPlr));
                md.setR(DK::miscw::kCoolPlr, pl);
                const float w66 = c.curve(sysw::kEirCurveT, w94, tc), w67 = c.curve(sysw::kEirCurvePlr, pl);
                const float w68 = w66 * w67 * c.s(sysw::kCoolEir);
                sd.setR(DK::systd::kEirCurveT, w66);
                sd.setR(DK::systd::kEirCurvePlr, w67);
                sd.setR(DK::systd::kEir, w68);
                float pw = w68 * w70;
                if (sp.r(DK::sspdat::kPrecooled) == 1.0f)
                    w69 += c.s(sysw::kPrecoolAux) * c.s(sysw::kCoolCapacity) * 0.001f;
                const float cyc = sd.r(DK::systd::kMinCycle);
                if (plrc < cyc) {
                    // Below the minimum cycle ratio the compressor runs for part of the hour. With
                    // plrc 0.1 and cyc 0.25, the power is multiplied by 0.4. A cyc of 0 never gets
                    // here, so there is no division by 0.
                    pw *= plrc / cyc;
                    if (c.si(sysw::kAuxIdleOff) == 1) w69 *= plrc / cyc;
                }
                // Condenser heat reused by the hot deck, at most its load.
                float w7 = -(qccoil + pw) * c.s(sysw::kCondenserToHeat);
                // Heat is negative, so max takes the smaller amount. With qccoil 100000, pw 30000
                // and a reuse fraction of 0.5, w7 is -65000. Against a heating load of -40000, w8
                // is -40000 and qhcoil drops to 0.
                float w8 = std::max(qhcoil, w7);
                qhcoil -= w8;
                if (c.si(sysw::kWaterHeater) > 0) {
                    const std::int32_t wh = c.si(sysw::kWaterHeater);
                    // Rejected heat the hot deck did not take, -90000 in the same example. It
                    // limits what the water heater can be given.
                    const float xs = -(qccoil + pw) - w8;
                    const float w26 = c.curve(sysw::kRecoveryCurve, w94, tc);
                    shp.setR(26, w26);
                    const float s = std::max(-(qccoil + pw) * w26 * c.s(sysw::kRecoveryFactor), xs);
                    // Demand and reclaimed heat are both negative. A demand of -50000 with -20000
                    // already given leaves room for -30000, and min stops at 0 once the demand is
                    // met.
                    const float room = std::min(aa.r(wh + dhw::kRecoveryDemand) - aa.r(wh + dhw::kReclaimed), 0.0f);
                    // The heater takes no more than it still accepts.
                    const float given = std::max(s, room);
                    w8 += given;
                    aa.setR(wh + dhw::kReclaimed, aa.r(wh + dhw::kReclaimed) + given);
                    w7 += given;
                }
                shp.setR(DK::shp::kCondHeat, w7);
                shp.setR(DK::shp::kRecovered, w8);
                // Converted only now, because the heat recovery above adds pw to the coil load in
                // the load's own units.
                pw *= btuToKw;
                if (sp.r(DK::sspdat::kCollect) == 1.0f) {
                    sp.setR(DK::sspdat::kPart, pl);
                    sp.setR(DK::sspdat::kPower, pw);
                    sp.setR(DK::sspdat::kLoad, qccoil);
                }
                sd.setR(DK::systd::kCoolElec, sd.r(DK::systd::kCoolElec) + pw);
                c.addS(sysw::kHourElectric, w69 + pw);
                sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + w69);
                meterAdd(aa, c.si(sysw::kCompMeter), 128, pw);
                meterAdd(aa, c.si(sysw::kAuxMeter), 129, w69);
            }
            sd.setR(DK::systd::kAuxPower, w69);
        }
        // Stored after step 15 because the recovered condenser heat has reduced the heating load
        // by then.
        sd.setR(F::systd::kQHCoil, qhcoil);
        sd.setR(F::systd::kQCCoil, qccoil);
        ps.setI(ptrsys::kCurrentZoneInSystem, izd0);
        ps.setI(ptrsys::kCurrentZone, izp0);
    }

    // 16. Crankcase heat of the packaged type, fans running or not.
    if (c.type == 20 && !user) sd.setR(systd::kCrankcase, 0.0f);
    if (!user && c.type == 20 && tdb <= c.s(sysw::kCrankcaseMaxT)) {
        const bool heatPump = c.si(sysw::kCoilSource) == 4;
        float u = plrc + (heatPump ? sd.r(DK::systd::kHpPlr) : 0.0f);
        const float w207 = c.s(sysw::kCyclePlr);
        // Running time inferred from part load. With plrc 0.1 and w207 0.25, u is 0.4 and the
        // heater runs at 60 percent. A heat pump uses the plain sum of its cooling and heating
        // part loads instead.
        if (w207 > 0.0f) u = u < w207 ? u / w207 : 1.0f;
        if (heatPump) u = plrc + sd.r(DK::systd::kHpPlr);
        const float w101 = c.s(sysw::kCrankcase) * clip(1.0f - u, 0.0f, 1.0f);
        sd.setR(systd::kCrankcase, w101);
        c.addS(sysw::kHourElectric, w101);
        sd.setR(DK::systd::kCoolElec, sd.r(DK::systd::kCoolElec) + w101);
        meterAdd(aa, c.si(sysw::kCrankMeter), 130, w101);
    }

    // 17. End: the words the plant's coils read.
    c.setS(sysw::kPlrc, plrc);
    frameHook(rs, hook::kDdsfEnd, 1.0f);
    // Read again after the end hook, so changes the hook made to these words reach the plant.
    const float cfms = sd.r(F::systd::kCfms);
    const float w30 = sd.r(DK::systd::kHotShare), w31 = sd.r(DK::systd::kColdShare);
    c.setS(F::sysw::kCoilFlow, cfms * w30);
    // With two fans the heating coil sees the hot deck's own entering air, with one fan the mixed
    // air.
    c.setS(F::sysw::kCoilTMix, two ? sd.r(DK::systd::kHotCoilIn) : sd.r(F::systd::kTMix));
    c.setS(F::sysw::kCoilFlag, fanfr);
    c.setS(F::sysw::kCoilHeat, sd.r(F::systd::kQHCoil));
    c.setS(F::sysw::kCoolCoilFlow, cfms * w31);
    c.setS(F::sysw::kCoolCoilTMix, tin);
    // The humidity floor keeps the wet-bulb calculation away from a humidity of 0 or below.
    c.setS(F::sysw::kCoolCoilWb, WBFS(tin, std::max(win, 1.0e-5f), p));
    c.setS(F::sysw::kCoolCoilFlag, fanfr);
    c.setS(F::sysw::kCoilCool, sd.r(F::systd::kQCCoil));
}

}  // namespace engine
