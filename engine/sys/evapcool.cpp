// Evaporative coolers on the air handler: the heat-exchanger effectiveness
// of the desiccant unit's indirect-direct stage, that stage itself, and the
// evaporative pre-cooler of the outside or mixed air with its control, pump
// power and report values. The single stages EVAPDR and EVAPID are in
// evap.cpp.
#include <algorithm>
#include <cmath>

#include "engine/calendar.h"
#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

using namespace comp;

namespace {

float pressureOf(const RunState& rs) {
    const float p = rs.sim.weath.r(wth::kPressure);
    return p > 0.0f ? p : 29.921f;
}

}  // namespace

float HXEFFF(float fdes, float f) {
    // Number of transfer units against the flow fraction; the points lie on
    // v = 13.26 / x, which also carries the values beyond the last point
    // (a straight line there would reach -1 and divide by zero).
    static constexpr float kX[3] = {0.25f, 0.5f, 1.0f};
    static constexpr float kV[3] = {53.04f, 26.52f, 13.26f};
    const float x = fdes > 0.0f ? f / fdes : 1.0f;
    const float v = x > kX[2] ? kV[2] / x : TABLE1(3, kX, kV, x);
    return v / (v + 1.0f);
}

void EVINDR(RunState& rs, float f, float dt, float& tout, float& twbout, float& wout) {
    const auto& aa = rs.aa;
    const auto& sdb = rs.sys.systd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float p = pressureOf(rs);
    const float to = rs.sim.weath.r(wth::kDryBulb);
    const float wo = rs.sim.weath.r(wth::kHumidity);
    // 1. Secondary air: outdoor air up to the exhaust flow, then return air.
    const float cfmx = sdb.r(sd::kCfmx);
    const float f1 = std::min(cfmx, f);
    const float f2 = std::max(f - cfmx, 0.0f);
    const float d = std::max(f, 1.0e-6f);
    const float ts = (sdb.r(sd::kTRet) * f2 + to * f1) / d;
    const float ws = (aa.r(isp + sysw::kReturnHumidity) * f2 + wo * f1) / d;
    // 2. It passes a direct stage.
    const float design = aa.r(isp + sysw::kSupplyFlow);
    float eff = 0.0f, te = 0.0f, twe = 0.0f;
    EVAPDR(rs, design, aa.r(isp + sysw::kDirectEff), f, ts, WBFS(ts, ws, p), eff, te, twe);
    // 3. The process air through the heat exchanger, not below the outdoor
    // dew point.
    const float tp = to + dt;
    tout = std::max(tp - (tp - te) * HXEFFF(design, f), DEWPT(wo, p));
    wout = wo;
    twbout = std::min(WBFS(tout, wout, p), tout);
}

void EVAPPF(RunState& rs, int mode, float ttarget, float to, float wo, float& tout, float& wout, float& fout) {
    auto& aa = rs.aa;
    auto& sdb = rs.sys.systd;
    auto& dsb = rs.sys.dsystd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float p = pressureOf(rs);
    const float oa = sdb.r(sd::kOaFrac);
    const float tret = sdb.r(sd::kTRet);
    const float wret = aa.r(isp + sysw::kReturnHumidity);
    const float cfms = sdb.r(sd::kCfms);
    const float design = aa.r(isp + sysw::kPrecoolDesignFlow);

    // 1. The pre-cooler's flow and its fraction of the supply.
    float f;
    if (aa.i(isp + sysw::kPrecoolFixed) == 1) {
        aa.setR(isp + sysw::kPrecoolFlow, design);
        const float d = aa.r(isp + sysw::kSupplyFlow);
        f = d > 0.0f ? design / d : 0.0f;
    } else {
        const float flow = std::min(design, cfms);
        aa.setR(isp + sysw::kPrecoolFlow, flow);
        f = cfms > 0.0f ? std::clamp(flow / cfms, 0.0f, 1.0f) : 0.0f;
        if (f > 0.99f) f = 1.0f;
    }
    if (std::fabs(f - oa) < 0.01f) f = oa;
    const float flow = aa.r(isp + sysw::kPrecoolFlow);

    // 2. The entering air: all the outside air plus return air when the
    // pre-cooler takes more than the outside air.
    float tin = to, win = wo;
    if (f > oa) {
        tin = ((f - oa) * tret + oa * to) / f;
        win = ((f - oa) * wret + oa * wo) / f;
    }
    const float wbin = WBFS(tin, win, p);
    dsb.setR(dsd::kRunFraction, 0.0f);
    tout = tin;
    wout = win;
    fout = f;
    const float tm = (1.0f - oa) * tret + oa * to;

    // 3. Runs only below its highest outdoor temperature and when the
    // uncooled mixed air is more than 0.1 above the target.
    if (to <= aa.r(isp + sysw::kPrecoolMaxT) && ttarget + 0.1f < tm) {
        const std::int32_t kind = aa.i(isp + sysw::kPrecoolKind);
        // 4. Indirect stage.
        float ti = tin, wbi = wbin, wi = win, eff = 0.0f;
        if (kind == 1 || kind == 2) {
            const float wbs = aa.i(isp + sysw::kPrecoolReturnAir) == 1 ? WBFS(tret, wret, p)
                                                                        : rs.sim.weath.r(wth::kWetBulb);
            EVAPID(rs, design, aa.r(isp + sysw::kIndirectEff), flow, tin, wbs, win, eff, ti, wbi, wi);
        }
        // 5. Direct stage.
        float td = ti, wbd = wbi, wd = wi;
        if (kind == 2 || kind == 3) {
            EVAPDR(rs, design, aa.r(isp + sysw::kDirectEff), flow, ti, wbi, eff, td, wbd);
            wd = WFDBWB(td, wbd, p);
        }
        // 6. Mixed air with full cooling.
        const float tc = f >= oa ? (1.0f - f) * tret + f * td : (oa - f) * to + f * td + (1.0f - oa) * tret;
        // 7. Run fraction.
        float r = 1.0f;
        if (mode != 0) {
            if (tc > ttarget) {
                // Full cooling falls short: the compressor takes over unless
                // the pre-cooler serves alone or cooling is off.
                r = (aa.i(isp + sysw::kPrecoolAlone) != 0 || !(sdb.r(sd::kCoolOn) > 0.0f)) ? 1.0f : 0.0f;
            } else {
                r = (tm - ttarget) / (tm - tc);
            }
        }
        dsb.setR(dsd::kRunFraction, r);
        tout = (1.0f - r) * tin + r * td;
        wout = (1.0f - r) * win + r * wd;
        if (mode == 2) {
            const float fanfr = rs.sys.shp.r(frame::shpw::kFanFr);
            const float power = aa.r(isp + sysw::kPrecoolPower) * flow * fanfr * r;
            dsb.setR(dsd::kPumpPower, power);
            sdb.setR(sd::kElecSum, sdb.r(sd::kElecSum) + power);
            aa.setR(isp + sysw::kHourElectric, aa.r(isp + sysw::kHourElectric) + power);
            if (const std::int32_t m = aa.i(isp + sysw::kElectricMeter); m > 0)
                aa.setR(m + meterw::kElectric, aa.r(m + meterw::kElectric) + power);
            const float rho = p / (0.754f * (tin + 459.7f) * (1.0f + 1.605f * win));
            sdb.setR(sd::kDensity, rho);
            const float total = flow * 60.0f * rho * (enthalpy(tin, win) - enthalpy(tout, wout)) * fanfr;
            float sens = (0.24f + 0.44f * win) * 60.0f * rho * flow * (tin - tout) * fanfr;
            if (kind == 1) sens = total;
            dsb.setR(dsd::kCoolTotal, total);
            dsb.setR(dsd::kCoolSensible, sens);
            dsb.setR(dsd::kCoolLatent, total - sens);
            if (rs.sys.ptrsys.i(ptrsys::kSystemType) != 25) {
                dsb.setR(dsd::kReportFlow, dsb.r(dsd::kTecon));
                dsb.setR(dsd::kReportTc, tc);
                dsb.setR(dsd::kRegenLeaving, tm);
            }
        }
    }

    // 8. A pre-cooler smaller than the outside air: its share plus untreated
    // outside air.
    if (f < oa) {
        tout = ((oa - f) * to + f * tout) / oa;
        wout = ((oa - f) * wo + f * wout) / oa;
        fout = oa;
    }
}

}  // namespace engine
