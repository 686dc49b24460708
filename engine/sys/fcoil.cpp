// FCOIL: fan coils. Every zone has a unit with a fan, a cooling and a heating
// coil on return air and optionally outside air. The routine gives TEMDEV the
// unit's abilities, decides its supply temperature and flow (constant or
// cycling fan), then turns the system record for one call into a one-zone
// single-duct system of that unit and lets SDSF find its coil loads,
// humidity and fan energy. The system's own flow, outside-air fraction and
// fan power (words 74, 76, 103) come back when the routine returns, on every
// path.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"
#include "engine/weather.h"
#include "zonal_internal.h"

namespace engine {

using namespace zonal;
namespace F = engine::frame;
namespace dsd = engine::deck::systd;

namespace {

// Keeps system words 74, 76 and 103 and puts them back when it goes out of
// scope.
class SystemWordsKept {
public:
    // The words are copied as raw `Word` values, not as floats, and in the order of `kWords`:
    // supply flow, minimum outside-air fraction, fan power.
    SystemWordsKept(WorkArray& aa, std::int32_t isp) : aa_(aa), isp_(isp) {
        for (int k = 0; k < 3; ++k) kept_[k] = aa_.w(isp_ + kWords[k]);
    }
    ~SystemWordsKept() {
        for (int k = 0; k < 3; ++k) aa_.w(isp_ + kWords[k]) = kept_[k];
    }
    // A copy would write the same three words back a second time when it went out of scope, so
    // copying is ruled out.
    SystemWordsKept(const SystemWordsKept&) = delete;
    SystemWordsKept& operator=(const SystemWordsKept&) = delete;
    // `k` is the position in `kWords` (0 to 2), not a system word number. It gives the system's
    // own value even after the live word has been overwritten for a unit.
    float r(int k) const { return kept_[k].r(); }

private:
    static constexpr int kWords[3] = {sysw::kSupplyFlow, sysw::kMinOa, sysw::kFanPower};
    WorkArray& aa_;
    std::int32_t isp_;
    Word kept_[3];
};

}  // namespace

// Each zone takes two passes through the air side: first the abilities at the current zone
// temperature, which TEMDEV works from, then the supply state that meets the extraction found in
// the zone words after TEMDEV. Heating quantities are negative and cooling quantities positive
// throughout.
void FCOIL(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& md = rs.sys.miscd;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    // Must stand before the first write to any of the three words. The zone loop overwrites them
    // for every running unit, so the system's own fraction and fan power are taken from here and
    // not from the live words.
    const SystemWordsKept kept(aa, isp);
    const float oaKept = kept.r(1), fanKept = kept.r(2);
    // `S` and `SI` read the live word at each call, so they return a unit's value once the loop
    // has written one.
    auto S = [&](int k) { return aa.r(isp + k); };
    auto SI = [&](int k) { return aa.i(isp + k); };
    auto stopped = [&]() { return rs.sim.wctrl.i(wctrl::kStatus) != 0; };

    // Start of the hour.
    float latSum = 0.0f, humSum = 0.0f, sumV = 0.0f, sumWV = 0.0f;
    frameHook(rs, hook::kFcStart, 0.0f);
    if (stopped()) return;
    sd.setR(dsd::kAvPre, availability(rs, SI(sysw::kPreheatAvail), kAvailHeat));
    const float fanOn = sd.r(F::systd::kFanOn), heatOn = sd.r(F::systd::kHeatOn), coolOn = sd.r(F::systd::kCoolOn);
    const bool cycling = SI(sysw::kFanCycling) == 1;
    // Differs from `cycling` for codes other than 0 and 1: such a unit takes its trial supply at
    // the limits but still runs at constant flow.
    const bool trialAtLimits = SI(sysw::kFanCycling) != 0;
    const float tmax = S(sysw::kMaxSupplyT), tmin = S(sysw::kMinSupplyT);
    const float exfac = sd.r(dsd::kExFac);

    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        const Zone z = enterZone(rs, izn, izd);
        const std::int32_t izp = z.izp;
        // Both abilities start at zero, so a unit that does not run offers no heating or cooling.
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        airFactors(rs, unitAirT(rs, isp, izd), unitAirW(rs, isp, izd));
        const float fs = md.r(16385), rise = fanRise(rs, isp);
        const float cfmz = aa.r(izd + F::zisw::kCfmZ);
        // Heat per degree at full unit flow. Dividing an extraction by it gives a temperature
        // difference: 4000 over 400 is 10 degrees.
        const float fc = fs * cfmz;
        // The flow test also guards the divisions by `cfmz` further down.
        const bool runs = fanOn > 0.0f && z.conditioned && cfmz > 0.0f;
        float runFraction = 1.0f;
        float oafrac = 0.0f, tmix = 0.0f, tzlo = 0.0f, tzhi = 0.0f, erminc = 0.0f;
        // The mixed air of the unit with the zone at t: with outside air a
        // trial supply (at the coils' limits for a fan that cycles) through ECONO.
        auto mixedAir = [&](float t, float lo, float hi) {
            // The fan rise is taken off the trial supply before ECONO and added to the mixed
            // temperature it leaves. At t = 75, extraction 4000, `fc` 400 and rise 1, the
            // constant-fan trial is 75 - 10 - 1 = 64. The system words set here are only trial
            // values; the running branch sets them again before SDSF.
            if (!(oafrac > 0.0f)) return t + rise;
            const float qext = aa.r(izd + F::zisw::kQExt);
            float trial;
            if (trialAtLimits)
                trial = (qext < 0.0f ? hi : lo) - rise;
            else
                trial = t - qext / fc - rise;
            sd.setR(F::systd::kTSup, trial);
            sd.setR(F::systd::kTRet, t);
            sd.setR(F::systd::kCfms, cfmz);
            sd.setR(F::systd::kCfmReturn, cfmz);
            ECONO(rs, 1, trial, oafrac);
            return sd.r(F::systd::kTMix) + rise;
        };
        if (runs) {
            const float avh = availability(rs, aa.i(izp + F::zonew::kHeatAvail), kAvailHeat);
            const float avc = availability(rs, aa.i(izp + F::zonew::kCoolAvail), kAvailCool);
            sd.setR(dsd::kAvHtg, avh);
            sd.setR(dsd::kAvClg, avc);
            // Limited to the unit's flow so that the exhaust share of the supply cannot exceed 1.
            const float exhaust = std::min(exfac * aa.r(izp + zonew::kExhaust), cfmz);
            zd.setR(zoned::kExhaust, exhaust);
            const float oa = aa.r(izd + zisw::kOaFlow);
            // A zone without its own outside-air flow uses the system's fraction, from the kept
            // copy because the live word may hold the previous unit's. The exhaust is then a lower
            // limit: 100 of 400 gives 0.25, but an exhaust of 120 raises it to 0.30.
            oafrac = oa != 0.0f ? oa / cfmz : oaKept;
            oafrac = std::max(oafrac, exhaust / cfmz);
            const std::int32_t js = SI(sysw::kOaSchedule);
            // A schedule acts only on a unit that already has outside air. The value -999 leaves
            // the fraction alone; another value replaces it, up or down, but not below the exhaust
            // share. With a scheduled 0.10 and an exhaust of 60 in 400, the result is 0.15.
            if (oafrac > 0.0f && js > 0) {
                const float v = frameSchedule(rs, js);
                if (v != -999.0f) oafrac = std::max(exhaust / cfmz, std::clamp(v, 0.0f, 1.0f));
            }
            aa.setR(isp + sysw::kMinOa, oafrac);
            md.setR(kMiscOaFrac, oafrac);
            const float tz = aa.r(izd + F::zisw::kT);
            tmix = mixedAir(tz, tmin, tmax);
            sd.setR(systd::kLeaving, tmix);
            // Capacities at the entering air.
            const float tdbIn = std::max(tmix, S(sysw::kLowestT));
            // This routine writes the zone's entering wet bulb only after the coil run further
            // down, so the value read here comes from before this pass.
            const float ewb = std::max(aa.r(izd + zisw::kEnteringWb), S(sysw::kLowestT) - 10.0f);
            sd.setR(systd::kCondenserT, tdbIn);
            sd.setR(systd::kEnteringWb, ewb);
            const float capFt = CURVE(rs, isp, SI(sysw::kCoolCapFt), ewb, tdbIn) * avc;
            const float shFt = CURVE(rs, isp, SI(sysw::kCoolShFt), ewb, tdbIn) * avc;
            sd.setR(systd::kCoolCapFt, capFt);
            sd.setR(systd::kCoolShFt, shFt);
            const float total = capFt * aa.r(izd + zisw::kCoolCap);
            // The two curves are independent, so the sensible capacity is held to the total.
            const float sens = std::min(shFt * aa.r(izd + zisw::kSensCap), total);
            sd.setR(systd::kCoolCap, total);
            sd.setR(systd::kSensCap, sens);
            // Lowest supply temperature: the mixed air less the drop at full sensible capacity,
            // but not below the minimum supply temperature less the half range, and never above
            // the mixed air. With `tmix` 76, `fc` 400 and a limit of 54, a capacity of 8000 gives
            // 56, while 12000 would give 46 and is held at 54. With cooling off it stays at 76.
            tzlo = std::max(tmix - sens / fc * coolOn, std::min(tmix, tmin - aa.r(izp + F::zonew::kHalfRange)));
            sd.setR(systd::kTSLo, tzlo);
            aa.setR(izd + F::zisw::kQCAvl, fc * (tz - tzlo));
            // Extraction with both coils idle. A constant fan still delivers mixed air, so it is
            // seldom zero; a cycling fan can stop, so it is zero.
            erminc = cycling ? 0.0f : fc * (tz - tmix);
            // The heating capacity is stored negative, so subtracting it raises the temperature:
            // 76 + 12000 / 400 = 106, cut to a maximum of 100. The limit is never below the mixed
            // air.
            tzhi = std::min(tmix - aa.r(izd + zisw::kHeatCap) / fc * heatOn * avh, std::max(tmix, tmax));
            sd.setR(systd::kTSHi, tzhi);
            aa.setR(izd + F::zisw::kQHAvl, fc * (tz - tzhi));
            zd.setR(F::zoned::kTZLo, tzlo);
            zd.setR(F::zoned::kTZHi, tzhi);
            zd.setR(F::zoned::kERMinC, erminc);
            zd.setR(F::zoned::kERMinH, erminc);
        }
        frameHook(rs, hook::kFcZone, 1.0f);
        // The abilities must be in place before this call. Zone temperature and extraction are
        // read again after it, and the earlier values are not reused.
        TEMDEV(rs, 0);
        if (stopped()) return;
        const float n = z.mult;
        const float tzmean = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + 2));
        zd.setR(F::zoned::kTZMean, tzmean);
        float cfms = 0.0f, tsup = 0.0f, qh = 0.0f, qc = 0.0f, fanUnit = 0.0f, wret = 0.0f;
        float lat = 0.0f, hum = 0.0f;
        if (runs) {
            const float tz = aa.r(izd + F::zisw::kT);
            const float qext = aa.r(izd + F::zisw::kQExt);
            const Thermostat th = thermostat(rs, z);
            const bool deadBand = tzmean > th.heat + th.half && tzmean < th.cool - th.half;
            // Between the throttling ranges the mixed air is found again at the mean zone
            // temperature, now with the unit's own limits. With set points 70 and 76 and a half
            // range of 1, this is strictly between 71 and 75.
            if (deadBand) {
                tmix = mixedAir(tzmean, tzlo, tzhi);
                sd.setR(systd::kLeaving, tmix);
            }
            if (cycling) {
                // The zone temperature decides before the sign of the extraction does; the cooling
                // range is tested first. An extraction within 1 of zero between the ranges means
                // mixed air with no coil.
                if (tz >= th.cool - th.half)
                    tsup = tzlo;
                else if (tz <= th.heat + th.half || qext < -1.0f)
                    tsup = tzhi;
                else if (qext > 1.0f)
                    tsup = tzlo;
                else
                    tsup = tmix;
                // The flow that meets the extraction, within 0 and the unit's flow.
                cfms = tzmean == tsup ? 0.0f : std::clamp(qext / ((tzmean - tsup) * fs), 0.0f, cfmz);
                // An extraction of 2000 with `fs` 1, the zone at 75 and supply at 55 needs 100; of
                // a unit flow of 400 that is a run fraction of 0.25. An extraction of the wrong
                // sign for the chosen supply gives zero flow.
                if (cfms < cfmz) runFraction = cfms / cfmz;
            } else {
                tsup = std::max(tzlo, std::min(tzmean - qext / fc, tzhi));
                // In the dead band, an extraction within 10 of the idle value counts as coils off,
                // which avoids a tiny coil load from rounding.
                if (deadBand && std::fabs(qext - erminc) < 10.0f) tsup = tmix;
                cfms = cfmz;
            }
            // The zone's exhaust fan.
            const float cfmx = std::min(exfac * aa.r(izp + zonew::kExhaust), cfms);
            const float exPower = exfac * aa.r(izp + zonew::kExhaustPower) * runFraction;
            // The zone's sum holds one unit; the system's sum takes the zone multiplier.
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + exPower);
            sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + n * exPower);
            if (const std::int32_t m = aa.i(izp + F::zonew::kFanMeter); m > 0)
                addTo(rs, m + 131, n * exfac * aa.r(izp + zonew::kExhaustPower));
            // The one-unit system for the fan and coil loads.
            aa.setR(isp + sysw::kSupplyFlow, cfms);
            // The kept word is power per unit of flow, while SDSF gets this unit's power. Starting
            // from the live word would multiply by the previous unit's flow as well.
            aa.setR(isp + sysw::kFanPower, fanKept * cfms);
            aa.setR(isp + sysw::kCoolCapTotal, aa.r(izd + zisw::kCoolCap));
            aa.setR(isp + sysw::kCoolSensCap, aa.r(izd + zisw::kSensCap));
            aa.setR(isp + sysw::kRatedFlow, aa.r(izd + zisw::kRatedFlow));
            // Share of the supply that returns after the exhaust: 100 exhausted from 400 leaves
            // 0.75. It also scales the latent gain and infiltration below. Zero flow gives 1 and
            // avoids the division.
            const float retfr = cfms > 0.0f ? 1.0f - cfmx / cfms : 1.0f;
            sd.setR(dsd::kRetFr, retfr);
            sd.setR(F::systd::kCfms, cfms);
            sd.setR(F::systd::kCfmReturn, cfms - cfmx);
            sd.setR(dsd::kCfmX, cfmx);
            sd.setR(F::systd::kTSup, tsup);
            sd.setR(F::systd::kTMix, tmix);
            sd.setR(F::systd::kTRet, tzmean);
            sd.setR(F::systd::kQLatSys, retfr * aa.r(izp + F::zonew::kLatent));
            sd.setR(F::systd::kQRetSys, 0.0f);
            sd.setR(F::systd::kCfmInfSys, retfr * aa.r(izd + F::zisw::kInfiltration));
            // The system's coil-entering words are shared by all units, so this zone's own values
            // are loaded before SDSF and stored back after it.
            aa.setR(isp + sysw::kCoilT, aa.r(izd + zisw::kEnteringT));
            aa.setR(isp + sysw::kCoilWb, aa.r(izd + zisw::kEnteringWb));
            // Cleared so that no result of the previous unit can be read as this one's.
            for (int k : {F::systd::kQHCoil, F::systd::kQCCoil, dsd::kQHumid, dsd::kQReheatHum, dsd::kQLatCoil,
                          dsd::kSupplyFanPower, dsd::kReturnFanPower})
                sd.setR(k, 0.0f);
            SDSF(rs);
            // Set to this zone again for the calls below, whatever SDSF left in them.
            ps.setI(ptrsys::kCurrentZoneInSystem, izd);
            ps.setI(ptrsys::kCurrentZone, izp);
            ps.setI(ptrsys::kZoneNumber, izn);
            if (stopped()) return;
            qh = sd.r(F::systd::kQHCoil);
            qc = sd.r(F::systd::kQCCoil);
            lat = sd.r(dsd::kQLatCoil);
            hum = sd.r(dsd::kQHumid);
            fanUnit = sd.r(dsd::kSupplyFanPower) + sd.r(dsd::kReturnFanPower);
            wret = sd.r(dsd::kWRet);
        }
        // Heating of the zone's unit by the heat source, the baseboards.
        if (z.conditioned) {
            const int src = SI(sysw::kHeatSource);
            if (src == F::kElectric || F::isFurnace(src)) serveZoneHeat(rs, qh, aa.r(izd + zisw::kHeatCap), src, n);
            const int zsrc = SI(sysw::kBaseboardSource);
            // Baseboards are served for a conditioned zone even when its fan unit does not run.
            if (zsrc == F::kElectric || F::isFurnace(zsrc))
                serveZoneHeat(rs, zd.r(F::zoned::kQBB), aa.r(izp + F::zonew::kBaseboard), zsrc, n);
        }
        if (runs) {
            sd.setR(F::systd::kQHSys, sd.r(F::systd::kQHSys) + n * qh);
            sd.setR(F::systd::kQCSys, sd.r(F::systd::kQCSys) + n * qc);
            humSum += n * hum;
            latSum += n * lat;
            zd.setR(F::zoned::kQZH, qh);
            zd.setR(F::zoned::kQZC, qc);
            zd.setR(zoned::kFlow, cfms);
            if (qh < -1.0f) zd.setR(zoned::kHeatFlow, cfms);
            // An idle unit's flow is reported as cooling flow; when both coils work, the flow
            // appears under both.
            if (qc > 1.0f || !(qh < -1.0f)) zd.setR(zoned::kCoolFlow, cfms);
            keepUnitAir(rs, isp, izd, aa.r(isp + sysw::kMixT), aa.r(isp + sysw::kMixW), true);
        }
        frameHook(rs, hook::kFcHeat, 2.0f);
        aa.setR(izd + zisw::kFlowKept, cfms);
        if (runs) {
            aa.setR(izd + zisw::kEnteringT, aa.r(isp + sysw::kCoilT));
            aa.setR(izd + zisw::kEnteringWb, aa.r(isp + sysw::kCoilWb));
        }
        aa.setR(izd + zisw::kFlag, 1.0f);
        aa.setR(izd + zisw::kTMean, tzmean);
        aa.setR(izd + zisw::kResult, qh + qc);
        aa.setR(izd + zisw::kBaseboard, zd.r(F::zoned::kQBB));
        // Electric: SDSF counted one unit's fan; the others of the multiplier here.
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + F::zonew::kElectric));
        zd.setR(zoned::kFanPower, fanUnit);
        // Must come before the zone sum takes in the fan below, or the fan would be counted twice.
        // With three units, other use 0.2 and fan 0.1 each, this adds 0.6 + 0.2, and SDSF has
        // already counted the remaining 0.1.
        addTo(rs, isp + sysw::kElectric, n * zd.r(F::zoned::kEZone) + (n - 1.0f) * fanUnit);
        sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + (n - 1.0f) * fanUnit);
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + n * fanUnit);
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) {
            const float vals[15] = {tsup, qh, qc, fanUnit, tmix, wret, sd.r(F::systd::kWMix), sd.r(dsd::kWCoil),
                                    oafrac, lat, sd.r(systd::kCoolPlr), rs.sys.dsystd.r(23), sd.r(systd::kLeaving),
                                    aa.r(izd + zisw::kEnteringT), hum};
            for (int k = 0; k < 15; ++k) zd.setR(zoned::kReport + k, vals[k]);
            USERZR(rs, izd, izp);
        }
        ZONEHOUR(rs);
        const float v = aa.r(izp + F::zonew::kVolume) * n;
        sumV += v;
        sumWV += wret * v;
    }
    // End of the hour (system words 74, 76, 103 come back with `kept`).
    sd.setR(dsd::kQLatCoil, latSum);
    sd.setR(dsd::kQHumid, humSum);
    sd.setR(F::systd::kQHCoil, 0.0f);
    // Volume-weighted mean; with no volume the earlier humidity stays.
    if (sumV > 0.0f) aa.setR(isp + sysw::kReturnW, sumWV / sumV);
    if (SI(sysw::kHeatSource) < 1) aa.setR(isp + sysw::kHeatLoad, sd.r(F::systd::kQHSys));
    sd.setR(F::systd::kQCCoil, sd.r(F::systd::kQCSys));
    frameHook(rs, hook::kFcEnd, 3.0f);
}

}  // namespace engine
