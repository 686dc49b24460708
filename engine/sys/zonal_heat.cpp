// The heating-only zonal systems: unit ventilators UNITV (a fan mixing
// outside and room air over a heating coil; the outside air is the only
// cooling), unit heaters UNITH (a fan cycling with the heating load over a
// coil on room air) and floor panels PANEL (no fan). Each gives TEMDEV the
// zone's heating (and outside-air cooling) ability, serves the heat the zone
// takes by the system's heat source and leaves the zone's hour results for
// the plant's zone-coil model (zone-in-system words 314-326).
#include <algorithm>

#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"
#include "engine/weather.h"
#include "zonal_internal.h"

namespace engine {

using namespace zonal;
namespace F = engine::frame;

namespace {

// Heating availability R of a zone unit: the record of zone word 149 (1.0
// without one) when the unit has a heating capacity, else 0.
float unitHeatAvailability(const RunState& rs, const Zone& z) {
    if (!(rs.aa.r(z.izd + zisw::kHeatCap) < 0.0f)) return 0.0f;
    return availability(rs, rs.aa.i(z.izp + F::zonew::kHeatAvail), kAvailHeat);
}

// The heat QZH of a conditioned zone by the heat source src (capacity cap),
// the baseboard by the zone heat source; QHSYS takes N x QZH.
void serveHeat(RunState& rs, const Zone& z, std::int32_t isp, float qzh, float cap) {
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    if (z.conditioned) {
        serveZoneHeat(rs, qzh, cap, aa.i(isp + sysw::kHeatSource), z.mult);
        sd.setR(F::systd::kQHSys, sd.r(F::systd::kQHSys) + z.mult * qzh);
    }
    serveZoneHeat(rs, rs.sys.zoned.r(F::zoned::kQBB), aa.r(z.izp + F::zonew::kBaseboard),
                  aa.i(isp + sysw::kBaseboardSource), z.mult);
}

void fanMeter(RunState& rs, const Zone& z, float e) {
    const std::int32_t m = rs.aa.i(z.izp + F::zonew::kFanMeter);
    if (m > 0) addTo(rs, m + 131, e);
}

bool stopped(const RunState& rs) { return rs.sim.wctrl.i(wctrl::kStatus) != 0; }

// The zone's mean temperature over the hour (now and an hour back), set in
// the zone words as well.
float meanTemperature(RunState& rs, std::int32_t izd) {
    const float t = 0.5f * (rs.aa.r(izd + F::zisw::kT) + rs.aa.r(izd + 2));
    rs.sys.zoned.setR(F::zoned::kTZMean, t);
    return t;
}

// A unit heater's hour kept on its zone entry: for a conditioned zone the
// flow, entering temperature, run flag and heat; for every zone the mean
// temperature and the baseboard heat.
void keepUnitHour(RunState& rs, const Zone& z, float flow, float tEnter, float flag, float qzh, float tzmean) {
    auto& aa = rs.aa;
    const std::int32_t izd = z.izd;
    if (z.conditioned) {
        aa.setR(izd + zisw::kFlowKept, flow);
        aa.setR(izd + zisw::kEnteringT, tEnter);
        aa.setR(izd + zisw::kFlag, flag);
        aa.setR(izd + zisw::kResult, qzh);
    }
    aa.setR(izd + zisw::kTMean, tzmean);
    aa.setR(izd + zisw::kBaseboard, rs.sys.zoned.r(F::zoned::kQBB));
}

}  // namespace

void UNITV(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& md = rs.sys.miscd;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    sd.setR(F::systd::kCoolOn, 1.0f);
    frameHook(rs, hook::kUvStart, 0.0f);
    if (stopped(rs)) return;
    float to = 0.0f, wo = 0.0f, wbo = 0.0f;
    FRMSYS(rs, to, wo, wbo);
    const float fanOn = sd.r(F::systd::kFanOn), heatOn = sd.r(F::systd::kHeatOn);
    const bool cycling = sd.r(systd::kCycling) != 0.0f;
    const float tmax = aa.r(isp + sysw::kMaxSupplyT);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        const Zone z = enterZone(rs, izn, izd);
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        airFactors(rs, unitAirT(rs, isp, izd), rs.sim.weath.r(wth::kHumidity));
        const float fs = md.r(16385);
        const float rise = fanRise(rs, isp);
        const float r = unitHeatAvailability(rs, z);
        const float tz = aa.r(izd + F::zisw::kT);
        const float cfmz = aa.r(izd + F::zisw::kCfmZ);
        const bool runs = fanOn > 0.0f && z.conditioned && cfmz > 0.0f;
        float oafrac = 0.0f;
        if (runs) {
            // Full outside air is the cooling ability.
            float tmix = to + rise;
            zd.setR(F::zoned::kTZLo, tmix);
            float qcavl = fs * cfmz * (tz - tmix);
            oafrac = oaFraction(rs, isp, z, cfmz, true);
            if (cycling) {
                oafrac = 0.0f;
                qcavl = 0.0f;
            } else if (oafrac == 0.0f) {
                qcavl = 0.0f;
            }
            tmix = (1.0f - oafrac) * tz + oafrac * to + rise;
            const float tzhi =
                std::min(tmix - aa.r(izd + zisw::kHeatCap) / (fs * cfmz) * heatOn * r, std::max(tmix, tmax));
            zd.setR(F::zoned::kTZHi, tzhi);
            sd.setR(systd::kTHeatSupply, tzhi);
            if (oafrac != 0.0f) {
                float ermin = fs * cfmz * (tz - tmix);
                if (aa.i(z.izp + zonew::kVentCapRule) == 0) ermin = qcavl;
                zd.setR(F::zoned::kERMinC, ermin);
                zd.setR(F::zoned::kERMinH, ermin);
            }
            aa.setR(izd + F::zisw::kQCAvl, qcavl);
            aa.setR(izd + F::zisw::kQHAvl, fs * cfmz * (tz - tzhi));
        }
        TEMDEV(rs, 0);
        if (stopped(rs)) return;
        const float tzmean = meanTemperature(rs, izd);
        float qzh = 0.0f, tmix = 0.0f, run = 0.0f;
        if (runs) {
            const float qext = aa.r(izd + F::zisw::kQExt);
            const float qhavl = aa.r(izd + F::zisw::kQHAvl);
            run = 1.0f;
            // A cycling fan runs the share of the hour the heat needs; with no
            // heating ability it does not run.
            if (cycling && qext < 0.0f) run = qhavl < 0.0f ? std::min(qext / qhavl, 1.0f) : 0.0f;
            sd.setR(systd::kVentRun, run);
            if (!(cycling && qext == 0.0f)) {
                const float flow = run * cfmz;
                zd.setR(zoned::kFlow, flow);
                zd.setR(zoned::kHeatFlow, flow);
                tmix = (1.0f - oafrac) * tzmean + oafrac * to + rise;
                const Thermostat th = thermostat(rs, z);
                qzh = heatOn * std::min(flow * fs * (tmix - tzmean) + qext, 0.0f);
                if (r == 0.0f || tzmean > th.heat + th.half) qzh = 0.0f;
                const float fan = flow * aa.r(isp + sysw::kFanPower);
                zd.setR(zoned::kFanPower, fan);
                fanMeter(rs, z, z.mult * fan);
                keepUnitAir(rs, isp, izd, tmix, 0.0f, false);
            }
        }
        zd.setR(F::zoned::kQZH, qzh);
        serveHeat(rs, z, isp, qzh, aa.r(izd + zisw::kHeatCap));
        const float fan = zd.r(zoned::kFanPower);
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + fan);
        sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + z.mult * fan);
        frameHook(rs, hook::kUvHeat, 1.0f);
        keepUnitHour(rs, z, zd.r(zoned::kFlow), tmix, run, qzh, tzmean);
        zd.setR(25, qzh);
        zd.setR(27, fan);
        zd.setR(28, tmix);
        zd.setR(32, oafrac);
        endZone(rs, z, isp);
    }
    frameHook(rs, hook::kUvEnd, 2.0f);
    if (aa.i(isp + sysw::kHeatSource) < 1) sd.setR(F::systd::kQHCoil, sd.r(F::systd::kQHSys));
}

void UNITH(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& md = rs.sys.miscd;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    sd.setR(F::systd::kCoolOn, 0.0f);
    frameHook(rs, hook::kUhStart, 0.0f);
    if (stopped(rs)) return;
    const float fanOn = sd.r(F::systd::kFanOn), heatOn = sd.r(F::systd::kHeatOn);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        const Zone z = enterZone(rs, izn, izd);
        const float tz = aa.r(izd + F::zisw::kT);
        airFactors(rs, tz, rs.sim.weath.r(wth::kHumidity));
        const float fs = md.r(16385);
        const float rise = fanRise(rs, isp);
        const float r = unitHeatAvailability(rs, z);
        const float cfmz = aa.r(izd + F::zisw::kCfmZ);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        // The coil and the fan's heat.
        const float on = fanOn > 0.0f ? 1.0f : 0.0f;
        aa.setR(izd + F::zisw::kQHAvl, on * (heatOn * aa.r(izd + zisw::kHeatCap) * r - fs * cfmz * rise));
        TEMDEV(rs, 0);
        if (stopped(rs)) return;
        frameHook(rs, hook::kUhZone, 1.0f);
        const float tzmean = meanTemperature(rs, izd);
        const float qhavl = aa.r(izd + F::zisw::kQHAvl);
        float qzh = 0.0f, fan = 0.0f;
        if (z.conditioned && fanOn > 0.0f && qhavl < 0.0f) {
            qzh = r == 0.0f ? 0.0f : heatOn * std::min(aa.r(izd + F::zisw::kQExt), 0.0f);
            // The fan cycles with the load; its heat relieves the coil.
            const float flow = qzh / qhavl * cfmz;
            zd.setR(zoned::kFlow, flow);
            zd.setR(zoned::kHeatFlow, flow);
            qzh = std::min(qzh + flow * fs * rise, 0.0f);
            fan = flow * aa.r(isp + sysw::kFanPower);
            zd.setR(zoned::kFanPower, fan);
        }
        zd.setR(F::zoned::kQZH, qzh);
        serveHeat(rs, z, isp, qzh, aa.r(izd + zisw::kHeatCap));
        frameHook(rs, hook::kUhHeat, 2.0f);
        keepUnitHour(rs, z, cfmz, tzmean, cfmz > 0.0f ? zd.r(zoned::kFlow) / cfmz : 0.0f, qzh, tzmean);
        sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + z.mult * fan);
        fanMeter(rs, z, z.mult * fan);
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + fan);
        zd.setR(25, qzh);
        zd.setR(27, fan);
        endZone(rs, z, isp);
    }
    frameHook(rs, hook::kUhEnd, 3.0f);
    if (aa.i(isp + sysw::kHeatSource) < 1) sd.setR(F::systd::kQHCoil, sd.r(F::systd::kQHSys));
}

void PANEL(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const float heatKept = sd.r(F::systd::kHeatOn);
    // The panels have no fan: the hour's fan state comes back at the end, so
    // the bookkeeping counts no fan hours for them.
    const float fanKept = sd.r(F::systd::kFanOn);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        const Zone z = enterZone(rs, izn, izd);
        const std::int32_t rec = aa.i(z.izp + F::zonew::kHeatAvail);
        float r = 1.0f, heatOn = heatKept;
        if (rec > 0 && rec + kAvailState < aa.capacity()) {
            r = aa.r(rec + kAvailHeat);
            if (stateCode(rs, rec + kAvailState) != kStateHeat) heatOn = 0.0f;
        }
        sd.setR(F::systd::kHeatOn, heatOn);
        sd.setR(F::systd::kFanOn, heatOn);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        aa.setR(izd + F::zisw::kQHAvl, r * aa.r(izd + zisw::kPanelCap));
        TEMDEV(rs, 0);
        if (stopped(rs)) break;
        const float tzmean = meanTemperature(rs, izd);
        float qzh = 0.0f;
        if (z.conditioned && heatOn * r != 0.0f)
            qzh = heatOn * std::min((1.0f + aa.r(z.izp + zonew::kPanelLoss)) * aa.r(izd + F::zisw::kQExt), 0.0f);
        zd.setR(F::zoned::kQZH, qzh);
        serveHeat(rs, z, isp, qzh, aa.r(izd + zisw::kPanelCap));
        sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) + z.mult * aa.r(z.izp + F::zonew::kLatent));
        sd.setR(F::systd::kQRetSys, sd.r(F::systd::kQRetSys) + z.mult * aa.r(z.izp + zonew::kReturnHeat));
        // The system's infiltration sum counts every identical zone.
        sd.setR(F::systd::kCfmInfSys, sd.r(F::systd::kCfmInfSys) + z.mult * aa.r(izd + F::zisw::kInfiltration));
        frameHook(rs, hook::kPanelZone, 0.0f);
        aa.setR(izd + zisw::kEnteringT, tzmean);
        aa.setR(izd + zisw::kFlag, 1.0f);
        aa.setR(izd + zisw::kTMean, tzmean);
        aa.setR(izd + zisw::kResult, qzh);
        aa.setR(izd + zisw::kBaseboard, zd.r(F::zoned::kQBB));
        endZone(rs, z, isp);
    }
    sd.setR(F::systd::kHeatOn, heatKept);
    sd.setR(F::systd::kFanOn, fanKept);
    if (stopped(rs)) return;
    frameHook(rs, hook::kPanelEnd, 1.0f);
    if (aa.i(isp + sysw::kHeatSource) < 1) aa.setR(isp + sysw::kHeatLoad, sd.r(F::systd::kQHSys));
}

}  // namespace engine
