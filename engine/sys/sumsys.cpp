// The summation system SUMSYS (type SUM and the type codes that have no
// routine of their own) and the user-function system FNSYS1: ideal zone
// heating and cooling up to each zone's capacities, the loads summed for the
// plant.
#include <algorithm>

#include "engine/psychro.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

using namespace frame;

namespace {

struct Hooks {
    int start, zone, heat, afterZone, end;
};

// Availability of the hour of the record at index j (its word 334); 1.0
// without a record.
float availability(const RunState& rs, std::int32_t j) { return j > 0 ? rs.aa.r(j + 334) : 1.0f; }

void summation(RunState& rs, bool userFunctions) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    const Hooks hk = userFunctions ? Hooks{hook::kFn1Start, hook::kFn1Zone, hook::kFn1Heat, hook::kFn1AfterZone, hook::kFn1End}
                                   : Hooks{hook::kSumStart, hook::kSumZone, hook::kSumHeat, hook::kSumAfterZone, hook::kSumEnd};
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    // 1. Start.
    if (aa.i(isp + sysw::kZoneTemperatureSwitch) == 0) {
        sd.setR(systd::kFanOn, 1.0f);
        sd.setR(systd::kHeatOn, 1.0f);
        sd.setR(systd::kCoolOn, 1.0f);
    }
    frameHook(rs, hk.start, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    const int heatSource = aa.i(isp + airrec::sys::kHeatSource);
    const int zoneSource = aa.i(isp + airrec::sys::kBaseboardSource);
    const bool userFlag = rs.sys.fnsys.i(hook::kUserFlag) != 0;
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    // 2. The zones' capacities of the hour, all of them before the first
    // zone: a sunspace's exchange sub-steps read the thermostat capacities of
    // the zone behind it, which may come later in the list (read before its
    // turn they were the last hour's, and 0 in the run's first hour).
    for (int izn = 1, izd = ps.i(ptrsys::kFirstZoneInSystem); izn <= nz; ++izn, izd += nzd) {
        const std::int32_t izp = aa.i(izd + zisw::kZone);
        float hAvail = 1.0f, cAvail = 1.0f;
        if (userFunctions) {
            hAvail = availability(rs, aa.i(izp + zonew::kHeatAvail));
            cAvail = availability(rs, aa.i(izp + zonew::kCoolAvail));
        }
        aa.setR(izd + zisw::kQHAvl, sd.r(systd::kHeatOn) * aa.r(izd + zisw::kHeatCapacity) * hAvail);
        aa.setR(izd + zisw::kQCAvl, sd.r(systd::kCoolOn) * aa.r(izd + zisw::kCoolCapacity) * cAvail);
    }
    std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, izn);
        const std::int32_t izp = aa.i(izd + zisw::kZone);
        ps.setI(ptrsys::kCurrentZone, izp);
        // The zone.
        zd.clear(1, zoned::kCleared);
        const float heatCap = aa.r(izd + zisw::kHeatCapacity);
        frameHook(rs, hk.zone, 0.0f);
        TEMDEV(rs, 0);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        zd.setR(zoned::kTZMean, 0.5f * (aa.r(izd + zisw::kT) + aa.r(izd + 2)));
        const float mult = aa.r(izp + zonew::kMultiplier) > 0.0f ? aa.r(izp + zonew::kMultiplier) : 1.0f;
        // 3. A conditioned zone with the fan on.
        if (aa.i(izp + zonew::kType) == 1 && sd.r(systd::kFanOn) > 0.0f) {
            const float qext = aa.r(izd + zisw::kQExt);
            const float qzh = std::min(qext, 0.0f), qzc = std::max(qext, 0.0f);
            zd.setR(zoned::kQZH, qzh);
            zd.setR(zoned::kQZC, qzc);
            sd.setR(systd::kQHSys, sd.r(systd::kQHSys) + mult * qzh);
            sd.setR(systd::kQCSys, sd.r(systd::kQCSys) + mult * qzc);
            // Served every hour: an idle furnace still burns its standby fuel.
            serveZoneHeat(rs, qzh, heatCap, heatSource, mult);
        }
        // 4. After the heating.
        frameHook(rs, hk.heat, 0.0f);
        // 5. The baseboards.
        if (!userFlag)
            serveZoneHeat(rs, zd.r(zoned::kQBB), aa.r(izp + zonew::kBaseboard), zoneSource, mult);
        // 6. After the zone; the zone's hour results.
        frameHook(rs, hk.afterZone, 0.0f);
        if (!userFlag) {
            aa.setR(izd + zisw::kResultLoad, zd.r(zoned::kQZH) + zd.r(zoned::kQZC));
            aa.setR(izd + zisw::kResultFlag, 1.0f);
            aa.setR(izd + zisw::kResultTMean, zd.r(zoned::kTZMean));
            aa.setR(izd + zisw::kResultBB, zd.r(zoned::kQBB));
            if (userFunctions) {
                aa.setR(izd + zisw::kCoilZoneFlow, zd.r(zoned::kCfmZon));
                aa.setR(izd + zisw::kCoilZoneTSup, sd.r(systd::kTSup));
                aa.setR(izd + zisw::kCoilZoneW, aa.r(isp + sysw::kSupplyHumidity));
            }
            sd.setR(systd::kQLatSys, sd.r(systd::kQLatSys) + mult * aa.r(izp + zonew::kLatent));
            sd.setR(systd::kQRetSys, sd.r(systd::kQRetSys) + mult * aa.r(izd + zisw::kLightsReturn));
            zd.setR(zoned::kEZone, zd.r(zoned::kEZone) + aa.r(izp + zonew::kElectric));
            aa.setR(isp + 423, aa.r(isp + 423) + mult * zd.r(zoned::kEZone));
            // The system's infiltration sum counts every identical zone.
            sd.setR(systd::kCfmInfSys, sd.r(systd::kCfmInfSys) + mult * aa.r(izd + zisw::kInfiltration));
        }
        if (aa.i(izp + zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }
    // 7. End.
    frameHook(rs, hk.end, 0.0f);
    if (heatSource < 1) aa.setR(isp + 422, sd.r(systd::kQHSys));
    sd.setR(systd::kQCCoil, sd.r(systd::kQCSys));
    if (userFunctions) {
        const float cfms = sd.r(systd::kCfms), tmix = sd.r(systd::kTMix);
        aa.setR(isp + sysw::kCoilFlow, cfms);
        aa.setR(isp + sysw::kCoilTMix, tmix);
        aa.setR(isp + sysw::kCoilFlag, 1.0f);
        aa.setR(isp + sysw::kCoilHeat, sd.r(systd::kQHCoil));
        aa.setR(isp + sysw::kCoolCoilFlow, cfms);
        aa.setR(isp + sysw::kCoolCoilTMix, tmix);
        const float w = std::max(sd.r(systd::kWMix), 1.0e-5f);
        aa.setR(isp + sysw::kCoolCoilWb, WBFS(tmix, w, rs.sim.weath.r(wth::kPressure)));
        aa.setR(isp + sysw::kCoolCoilFlag, 1.0f);
        aa.setR(isp + sysw::kCoilCool, sd.r(systd::kQCCoil));
    }
}

}  // namespace

void SUMSYS(RunState& rs) { summation(rs, false); }
void FNSYS1(RunState& rs) { summation(rs, true); }

}  // namespace engine
