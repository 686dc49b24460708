// The desiccant dehumidifier on an air handler's outside-air path: the
// wheel's share of the supply, its inlet (outside air plus return air when
// it carries more than the outside air), three performance options (curves,
// built-in performance tables, a correlation model), the control kinds
// (evaporative post-cooling, bypass, full run), and in MODE 2 the
// regeneration plant, the meters and the removal reports.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

using namespace comp;

namespace {

// Turns an outdoor air state into the state behind a desiccant unit, overwriting the temperature
// and humidity the caller passes in. DESCPF forms the unit's inlet, hands it to one of three
// performance routines, and blends the outlet with untreated outdoor air when the unit is small.
// The performance routines find the current system through ptrsys and exchange further results
// through the DSYSTD words, so a word must be written before a later step reads it. Meter and
// plant sums grow only in mode 2, while the DSYSTD words are rewritten in other modes too.
constexpr int kWrMax = 72;  // SYSTD: humidity ratio at the return temperature and the set point

float pressureOf(const RunState& rs) {
    const float p = rs.sim.weath.r(wth::kPressure);
    // A missing or zero pressure falls back to the standard atmosphere in inches of mercury, which
    // keeps the humidity functions from working with zero.
    return p > 0.0f ? p : 29.921f;
}

// Unit flow over the rated flow (word 260); 1 when no rating is given.
float ratedShare(const RunState& rs, std::int32_t isp, float f) {
    // The ratio is not capped: 3000 over a rating of 4000 gives 0.75, and a flow above the rating
    // gives more than 1.
    const float rated = rs.aa.r(isp + sysw::kDesiccantRatedFlow);
    return rated > 0.0f ? f / rated : 1.0f;
}

// Built-in performance tables: third axis the entering dry-bulb, second per
// slab three entering humidity ratios, first per column three leaving
// humidity ratios; -999 marks a missing column.
constexpr int kN1 = 3, kN2 = 3, kN3 = 5;
constexpr float kM = -999.0f;
constexpr float kDryBulbs[kN3] = {60, 70, 80, 90, 100};
constexpr float kEntering[kN3 * kN2] = {0.00547f, 0.00992f, kM,       0.00543f, 0.00778f,
                                        0.01415f, 0.00541f, 0.01092f, 0.01994f, 0.00597f,
                                        0.01515f, 0.02142f, 0.00609f, 0.02078f, kM};
// This is the lookup axis for the three tables below, and it differs from column to column. All
// four arrays must keep the same order. For 80 degrees and an entering 0.01092, the column is
// 0.0047, 0.0051, 0.0064; the matching leaving temperatures are 75.6, 75.5, 75.3 and the heats
// 222465, 209061, 164510.
constexpr float kLeavingW[kN3 * kN2 * kN1] = {
    0.0025f, 0.003f,  0.005f,  0.0037f, 0.0044f, 0.0065f, kM,      kM,      kM,
    0.0028f, 0.0033f, 0.0054f, 0.0034f, 0.0041f, 0.0056f, 0.0053f, 0.0058f, 0.0072f,
    0.0031f, 0.0037f, 0.005f,  0.0047f, 0.0051f, 0.0064f, 0.0071f, 0.0076f, 0.0082f,
    0.0036f, 0.0042f, 0.0057f, 0.0065f, 0.0069f, 0.008f,  0.0075f, 0.008f,  0.0085f,
    0.004f,  0.0046f, 0.0061f, 0.0067f, 0.0082f, 0.0088f, kM,      kM,      kM};
constexpr float kLeavingT[kN3 * kN2 * kN1] = {
    59.8f, 59.7f, 59.3f, 67.3f, 67.2f, 66.8f, kM,    kM,    kM,    63.9f, 63.8f, 63.4f, 67.7f, 67.6f, 67.3f,
    76.6f, 76.5f, 76.2f, 67.7f, 67.6f, 67.3f, 75.6f, 75.5f, 75.3f, 86.1f, 86.0f, 85.9f, 72.1f, 72.0f, 71.7f,
    83.6f, 83.5f, 83.3f, 90.1f, 90.0f, 89.9f, 75.6f, 75.5f, 75.2f, 92.1f, 91.8f, 91.7f, kM,    kM,    kM};
constexpr float kRegenHeat[kN3 * kN2 * kN1] = {
    238288, 217492, 139047, 259533, 235219, 161560, kM,     kM,     kM,     218469, 196533, 113897,
    229859, 205326, 148932, 255505, 241579, 194724, 198956, 175099, 120979, 222465, 209061, 164510,
    269208, 253631, 236998, 182561, 156570, 99737,  217541, 201853, 168309, 269265, 253545, 236912,
    162057, 136729, 78172,  277933, 231344, 214306, kM,     kM,     kM};
constexpr float kRegenT[kN3 * kN2 * kN1] = {
    126.0f, 116.7f, 89.3f,  131.3f, 122.2f, 99.6f,  kM,     kM,     kM,     125.7f, 116.4f, 89.1f,
    128.7f, 119.5f, 101.4f, 135.4f, 130.8f, 117.4f, 125.3f, 116.1f, 97.9f,  131.9f, 127.3f, 113.8f,
    135.8f, 144.8f, 140.3f, 125.5f, 116.4f, 98.3f,  135.8f, 131.4f, 122.5f, 150.3f, 145.8f, 141.4f,
    125.1f, 116.0f, 97.9f,  158.6f, 145.1f, 140.7f, kM,     kM,     kM};

float table(const float* y, float wset, float w, float t) {
    return TABLE3(kN1, kN2, kN3, kLeavingW, kEntering, kDryBulbs, y, wset, w, t);
}

}  // namespace

// Evaluates four curves held in consecutive words (leaving temperature, leaving humidity, heat,
// electricity) at the same inlet point. Only heat and electricity scale with the flow share; the
// leaving state does not depend on flow.
void DSCPF2(RunState& rs, float f, float, float, float t, float w, float& tout, float& wout, float& qreg,
            float& ereg) {
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const auto& aa = rs.aa;
    // The curves work in ten-thousandths of a humidity ratio, so 0.012 enters as 120, and the
    // humidity curve's result is scaled back by 0.0001.
    const float y = 10000.0f * w;
    const float share = ratedShare(rs, isp, f);
    tout = CURVE(rs, isp, aa.i(isp + sysw::kDesiccantCurves), t, y);
    wout = CURVE(rs, isp, aa.i(isp + sysw::kDesiccantCurves + 1), t, y) * 0.0001f;
    qreg = CURVE(rs, isp, aa.i(isp + sysw::kDesiccantCurves + 2), t, y) * share;
    ereg = CURVE(rs, isp, aa.i(isp + sysw::kDesiccantCurves + 3), t, y) * share;
}

// The wanted leaving humidity is an input here, so no humidity is returned; the caller takes the
// set point itself as the outlet.
void DSCPF3(RunState& rs, float f, float, float, float t, float w, float wset, float& tout, float& qreg, float& ereg,
            float& treg) {
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float share = ratedShare(rs, isp, f);
    tout = table(kLeavingT, wset, w, t);
    qreg = table(kRegenHeat, wset, w, t) * share;
    treg = table(kRegenT, wset, w, t);
    ereg = 1.9f * share;
}

// Works out the outlet at full run, then the share of the hour needed to carry the moisture load,
// and scales heat, auxiliaries and the change of air state by that share. The leaving humidity is
// returned in grains per pound, unlike the ratio that DSCPF2 returns.
void DSCPF4(RunState& rs, float tin, float win, float to, float wo, float load, float& tout, float& wout,
            float& heat) {
    auto& aa = rs.aa;
    auto& dsb = rs.sys.dsystd;
    const auto& sdb = rs.sys.systd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float fr = aa.r(isp + sysw::kDesiccantFlow);
    const float tr1 = aa.r(isp + sysw::kRegenT1);
    const float tr2 = aa.r(isp + sysw::kRegenT1 + 1);
    const float tr3 = aa.r(isp + sysw::kRegenT1 + 2);
    const float hx = aa.r(isp + sysw::kDesiccantHxEff);
    // The control kind is stored as a float; adding 0.1 before truncation keeps a value such as
    // 1.9999 from becoming 1.
    const int kind = static_cast<int>(aa.r(isp + sysw::kDesiccantControl) + 0.1f);
    const float wing = win * 7000.0f;
    // 1, 2. Leaving humidity (grains) and temperature at full run. The last
    // term needs a regeneration temperature other than the inlet's and a
    // non-zero first regeneration word; without them it is left out.
    float wl = 0.022f * tr1 - 48.169f + 0.687f * tin + 0.318f * wing - 0.058f * tr3;
    float tl = (wing - wl) * 0.65f * 1.15f + (1.008f * tin - 1.675f);
    const float den = (tr3 - tin) * tr1 * 14.544f;
    if (den != 0.0f) tl += 1.0f / den;
    // 3, 4. Regeneration.
    const float tregLeave = 0.848f * tr3 - 3.967f + 0.028f * tin;
    // With kind 1 the regeneration air is preheated by the process air: outdoors at 95, leaving
    // air at 135 and an effectiveness of 0.7 give 123. This needs the full-run tl, so it must
    // precede the scaling further down.
    const float tregEnter = kind == 1 ? to + (tl - to) * hx : tin;
    const float q = (tr3 - tregEnter) * tr2 * 1.08f - 1.08f * fr * 0.05681818f * (tr3 - tregLeave);
    // 5. Run fraction from the moisture load.
    const float cap = std::max((wing - wl) * fr * 4.5f / 7000.0f, 0.01f);
    // The caller's load leaves out ventilation moisture, which is added here. Dry outdoor air can
    // make the sum negative; it then counts as no need and the wheel stays off.
    const float need = std::max(load + sdb.r(sd::kOaFrac) * 4.5f * sdb.r(sd::kCfms) * (wo - sdb.r(kWrMax)), 0.0f);
    // A need of 90 against a capacity of 120 gives 0.75. The 0.01 floor on the capacity prevents a
    // division by zero when the wheel would remove nothing.
    const float r = std::clamp(need / cap, 0.0f, 1.0f);
    dsb.setR(dsd::kRunFraction, r);
    // 6. Results.
    heat = r * q / 0.85f;
    dsb.setR(dsd::kAux1, r * aa.r(isp + sysw::kDesiccantAux));
    dsb.setR(dsd::kAux1 + 1, r * aa.r(isp + sysw::kDesiccantAux + 1));
    dsb.setR(dsd::kAux1 + 2, r * aa.r(isp + sysw::kDesiccantAux + 2));
    dsb.setR(dsd::kElectric, r * aa.r(isp + sysw::kDesiccantAux + 3));
    // Averages treated and untreated air over the hour: 100 grains in, 60 at full run and a
    // fraction of 0.5 give 80. At zero run both values return to the inlet state.
    wl = wing - r * (wing - wl);
    tl = tin + r * (tl - tin);
    // The exchanger cools the averaged outlet toward outdoor temperature without changing its
    // humidity.
    if (kind == 1 || kind == 2) {
        tl -= (tl - to) * hx;
    } else if (kind == 3) {
        const auto& we = rs.sim.weath;
        float eff = 0.0f, te = 0.0f, twe = 0.0f;
        // Here the exchanger's cold side is evaporatively cooled outdoor air. Only its temperature
        // te is used, so the process air gains no moisture.
        EVAPDR(rs, aa.r(isp + sysw::kSupplyFlow), aa.r(isp + sysw::kDirectEff), sdb.r(sd::kCfms), to,
               we.r(wth::kWetBulb), eff, te, twe);
        tl -= (tl - te) * hx;
    }
    tout = tl;
    wout = wl;
}

void DESCPF(RunState& rs, int mode, float& t, float& w) {
    auto& aa = rs.aa;
    auto& sdb = rs.sys.systd;
    auto& dsb = rs.sys.dsystd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float p = pressureOf(rs);
    const float oa = sdb.r(sd::kOaFrac);
    const float cfms = sdb.r(sd::kCfms);
    const float tret = sdb.r(sd::kTRet);
    // The outdoor state is copied because t and w are overwritten at the end, while the blend
    // still needs the original values.
    const float to = t, wo = w;

    // 1. The unit's share of the supply and its inlet.
    const float f = cfms > 0.0f ? std::clamp(aa.r(isp + sysw::kProcessFlow) / cfms, 0.0f, 1.0f) : 0.0f;
    dsb.setR(dsd::kOaFraction, f);
    float tin = to, win = wo;
    // Flow beyond the outdoor share is made up with return air. With f 0.4, oa 0.3, outdoors 95
    // and return 75, the inlet is (0.1 x 75 + 0.3 x 95) / 0.4 = 90.
    if (f > oa) {
        tin = ((f - oa) * tret + oa * to) / f;
        win = ((f - oa) * aa.r(isp + sysw::kReturnHumidity) + oa * wo) / f;
    }
    const float wbin = WBFS(tin, win, p);
    const float unitFlow = aa.r(isp + sysw::kDesiccantFlow);
    // Saturated air at the dew point holds the set point's moisture, hence the 100 percent
    // humidity.
    const float ws = WFUNC(aa.r(isp + sysw::kDesiccantDewPoint), 100.0f, p);
    const int control = static_cast<int>(aa.r(isp + sysw::kDesiccantControl) + 0.1f);
    float tl = tin, wl = win;
    // Only the bypass branch sets a pump power, so it is cleared first or an earlier call's value
    // would remain.
    dsb.setR(dsd::kPumpPower, 0.0f);

    switch (aa.i(isp + sysw::kDesiccantOption)) {
    case 1: {  // curves
        float tu = 0.0f, wu = 0.0f, qreg = 0.0f, ereg = 0.0f;
        DSCPF2(rs, unitFlow, cfms, f, tin, win, tu, wu, qreg, ereg);
        dsb.setR(dsd::kRegenHeat, qreg);
        dsb.setR(dsd::kElectric, ereg);
        dsb.setR(dsd::kRunFraction, 1.0f);
        tl = tu;
        wl = wu;
        // When even full run leaves the air wetter than the set point, the full-run result stands
        // with no post-cooling or bypass.
        if (!(wu > ws)) {
            if (control == 1) {
                // Direct evaporative post-cooling, stopped where the
                // humidity reaches the set point.
                float eff = 0.0f, te = 0.0f, twe = 0.0f;
                EVAPDR(rs, unitFlow, 0.95f, cfms * f, tu, WBFS(tu, wu, p), eff, te, twe);
                dsb.setR(dsd::kPostEff, eff);
                const float we = WFDBWB(te, twe, p);
                if (we > ws) {
                    // Stops partway along the line from wheel outlet to pad outlet. With wu 0.006,
                    // we 0.010 and ws 0.008, temperatures of 100 and 80 give 90. The span cannot
                    // be zero, since wu is at most ws and we is above it.
                    tl = FINTRP(ws, wu, we, tu, te);
                    wl = ws;
                } else {
                    tl = te;
                    wl = we;
                }
            } else if (control == 2) {
                // Bypass: the wheel treats only the share that brings the
                // mixture to the set point; the bypassed air is cooled by a
                // pad unless it is already humid.
                const float pv = p * win / (win + 0.62198f);
                const float rh = pv / PVSAT(tin);
                float tb = tin, pad = 0.0f;
                if (rh < 0.75f) {
                    tb = tin - (tin - wbin) * 0.65f;
                    pad = 0.00052f;
                }
                dsb.setR(dsd::kPumpPower, pad);
                // Solves r x wu + (1 - r) x win = ws: an inlet of 0.012, a wheel outlet of 0.004
                // and a set point of 0.008 give 0.5. An inlet already at or below the set point
                // gives 0.
                const float r = win > ws && win > wu ? (win - ws) / (win - wu) : 0.0f;
                dsb.setR(dsd::kRunFraction, r);
                wl = win > ws ? ws : win;
                tl = (1.0f - r) * tb + r * tu;
                dsb.setR(dsd::kRegenHeat, qreg * r);
                dsb.setR(dsd::kElectric, pad * (1.0f - r) * cfms * f + r * ereg);
            }
        }
        // Must follow the bypass branch, which may have reduced the regeneration heat.
        dsb.setR(dsd::kRegenDelivered, 0.85f * dsb.r(dsd::kRegenHeat));
        dsb.setR(dsd::kRegenLeaving, 0.0f);
        break;
    }
    case 2: {  // performance tables
        if (win > ws) {
            float qreg = 0.0f, ereg = 0.0f, treg = 0.0f;
            DSCPF3(rs, unitFlow, cfms, f, tin, win, ws, tl, qreg, ereg, treg);
            wl = ws;
            dsb.setR(dsd::kRunFraction, 1.0f);
            dsb.setR(dsd::kRegenDelivered, qreg);
            dsb.setR(dsd::kElectric, ereg);
            dsb.setR(dsd::kRegenLeaving, treg);
        } else {
            dsb.setR(dsd::kRunFraction, 0.0f);
        }
        break;
    }
    case 3: {  // correlation
        // Moisture from infiltration plus the latent gain, whose factor is about one pound of
        // water per 1076 Btu. Ventilation is left out because DSCPF4 adds it.
        const float load = (wo - sdb.r(kWrMax)) * sdb.r(sd::kCfmInf) * 4.5f + sdb.r(sd::kQLat) * 0.000929368f;
        float heat = 0.0f, wgr = 0.0f;
        DSCPF4(rs, tin, win, to, wo, load, tl, wgr, heat);
        wl = wgr / 7000.0f;
        dsb.setR(dsd::kRegenHeat, heat);
        dsb.setR(dsd::kRegenDelivered, 0.85f * heat);
        dsb.setR(dsd::kRegenLeaving, 0.0f);
        break;
    }
    default: break;  // the reader admits options 1-3 only
    }

    // 5. Metering and reports.
    if (mode == 2) {
        if (const std::int32_t pl = aa.i(isp + sysw::kRegenPlant); pl > 0) {
            const float pf = aa.r(isp + sysw::kProcessFlow);
            aa.setR(pl + regen::kFlow, aa.r(pl + regen::kFlow) + pf);
            // Temperature is summed weighted by flow, so dividing by the flow sum yields a mean
            // over the units on one plant.
            aa.setR(pl + regen::kTFlow, aa.r(pl + regen::kTFlow) + dsb.r(dsd::kRegenLeaving) * pf);
            // Heat demand is booked on the plant with a negative sign.
            aa.setR(pl + regen::kHeat, aa.r(pl + regen::kHeat) - dsb.r(dsd::kRegenDelivered));
        }
        dsb.setR(dsd::kRegenReport, dsb.r(dsd::kRegenHeat));
        const float e = dsb.r(dsd::kElectric);
        aa.setR(isp + sysw::kHourElectric, aa.r(isp + sysw::kHourElectric) + e);
        sdb.setR(sd::kFanSum, sdb.r(sd::kFanSum) + e);
        if (const std::int32_t m = aa.i(isp + sysw::kElectricMeter); m > 0)
            aa.setR(m + meterw::kElectric, aa.r(m + meterw::kElectric) + e);
        if (const std::int32_t m = aa.i(isp + sysw::kFuelMeter); m > 0)
            aa.setR(m + meterw::kElectric, aa.r(m + meterw::kElectric) + dsb.r(dsd::kRegenHeat));
        // Despite its name this is a volume flow; 60 minutes and the density below turn it into
        // mass per hour.
        const float mass = cfms * f;
        const float rho = rs.sim.weath.r(wth::kDensity);
        const float total = mass * 60.0f * (enthalpy(tin, win) - enthalpy(tl, wl)) * rho;
        const float sens = (tin - tl) * mass * 60.0f * rho * (0.24f + 0.44f * wl);
        dsb.setR(dsd::kRemovalTotal, total);
        dsb.setR(dsd::kRemovalSensible, sens);
        // Latent is the remainder, so a wheel that warms the air shows negative sensible and
        // larger latent removal: a total of 10000 with -30000 sensible leaves 40000.
        dsb.setR(dsd::kRemovalLatent, total - sens);
    }

    // 6. A unit smaller than the outside air: its share blended with
    // untreated outside air.
    if (f < oa) {
        t = (to * (oa - f) + f * tl) / oa;
        w = (wo * (oa - f) + f * wl) / oa;
        dsb.setR(dsd::kOaFraction, oa);
    } else {
        t = tl;
        w = wl;
    }
    dsb.setR(dsd::kOutdoorT, t);
    dsb.setR(dsd::kOutdoorW, w);
}

}  // namespace engine
