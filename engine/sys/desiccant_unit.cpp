// The staged control of the packaged desiccant unit DSCPF1: for the stage
// the system routine chose (DSCTRL word 1) the unit's flow, the supply
// state, the heating and regeneration loads and the run fraction; the stage
// may step down when the one below suffices (5 to 4, 4 to 3) or up from 6 to
// 7 when the return air would become too humid. MODE 1 is the deck
// control's estimate, MODE 2 one zone of the zone loop, MODE 3 the hour's
// end after the zones (fans, fuel, capacities).
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

namespace {

namespace F = frame;
namespace W = desiccant_unit;

float clip(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Specific volume of moist air (per unit mass of dry air).
float specificVolume(float t, float w, float p) { return 0.754f * (t + 459.7f) * (1.0f + 1.605f * w) / p; }

struct Unit {
    RunState& rs;
    WorkArray& aa;
    Block<air::systd::kSize>& sd;
    Block<air::dsystd::kSize>& ds;
    Block<air::zoned::kSize>& zd;
    std::int32_t isp;
    DesiccantWheelMemo& memo;
    int mode;
    // Weather and factors of the hour.
    float to = 0, wo = 0, wbo = 0, p = 29.921f, rho = 0, cons1 = 0, cons2 = 0, cons3 = 0;
    // The zone.
    std::int32_t izd = 0;
    float tz = 0, qz = 0, cfmz = 0, fmin = 0, f241 = 0;
    // Minimum-air mixture.
    float dmin = 0, tm = 0, wm = 0, qv = 0;
    // The unit's flow and flow fraction.
    float flow = 0, x = 0;
    int stage = 7;

    Unit(RunState& r, int m)
        : rs(r), aa(r.aa), sd(r.sys.systd), ds(r.sys.dsystd), zd(r.sys.zoned),
          isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)), memo(r.sys.desiccantUnit.systems[isp]), mode(m) {}

    float s(int k) const { return aa.r(isp + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    float tret() const { return sd.r(F::systd::kTRet); }
    float wret() const { return sd.r(W::sd::kWRet); }
    float curve(int word, float a, float b) { return CURVE(rs, isp, si(word), a, b); }
    float wb(float t, float w) const { return WBFS(t, std::max(w, 1.0e-6f), p); }

    // Fan temperature rise at the unit's flow f (supply and return flow
    // equal, no hot deck).
    float fanRise(float f) {
        float rsup = 0, rhot = 0, rret = 0;
        FANPWR(rs, 0, f, 0.0f, f, rsup, rhot, rret);
        return rsup * s(W::sysw::kFanRise) * cons3;
    }
    // The direct stage at flow f on the entering state t, twb: leaving
    // dry-bulb and wet-bulb; effectiveness into DSYSTD w10.
    void direct(float f, float t, float twb, float& tout, float& twbout) {
        float eff = 0.0f;
        EVAPDR(rs, s(W::sysw::kFlow), s(W::sysw::kDirectEff), f, t, twb, eff, tout, twbout);
        ds.setR(W::dsd::kEffectiveness, eff);
    }
    // The zone flow that meets the extraction with supply air at t, within
    // [Fmin, hi x CFMZ]; updates x and the unit's flow.
    float zoneFlow(float t, float hi) {
        const float fz = clip(qz / (cons1 * std::max(tz - t, 1.0e-6f)), fmin, hi * cfmz);
        x = cfmz > 0.0f ? fz / cfmz : 0.0f;
        flow = x * s(W::sysw::kFlow);
        return fz;
    }
    // Part-time run: blend the supply toward the minimum-air mixture by the
    // share of the hour the zone needs; returns the run fraction.
    float partRun() {
        const float qc = (tz - ds.r(W::dsd::kSupplyT)) * fmin * cons1;
        const float r = clip((qz - qv) / std::max(qc - qv, 1.0e-6f), 0.0f, 1.0f);
        ds.setR(W::dsd::kRunFraction, r);
        const float t8 = r * ds.r(W::dsd::kSupplyT) + (1.0f - r) * tm;
        const float w9 = r * ds.r(W::dsd::kSupplyW) + (1.0f - r) * wm;
        ds.setR(W::dsd::kSupplyT, t8);
        ds.setR(W::dsd::kSupplyW, w9);
        ds.setR(W::dsd::kSupplyWb, wb(t8, w9));
        return r;
    }

    void setup();
    void minimumAir();
    void runStage();
    void ventilation();
    void minimumOutside();
    void economizer();
    void raisedFlow();
    void evaporative();
    void wheel();
    void end();
};

void Unit::setup() {
    const auto& we = rs.sim.weath;
    to = we.r(wth::kDryBulb);
    wo = we.r(wth::kHumidity);
    wbo = we.r(wth::kWetBulb);
    if (we.r(wth::kPressure) > 0.0f) p = we.r(wth::kPressure);
    rho = we.r(wth::kDensity);
    const auto& md = rs.sys.miscd;
    cons1 = md.r(F::kCons1);
    cons2 = md.r(W::miscd::kCons2);
    cons3 = md.r(W::miscd::kCons3);
    stage = std::clamp(static_cast<int>(std::lround(rs.sys.dsctrl.r(1))), 1, 7);
    ds.setR(W::dsd::kRunFraction, 1.0f);
    auto& ps = rs.sys.ptrsys;
    if (mode == 2) {
        izd = ps.i(ptrsys::kCurrentZoneInSystem);
        tz = zd.r(F::zoned::kTZMean);
        qz = aa.r(izd + F::zisw::kQExt);
    } else {
        izd = ps.i(ptrsys::kFirstZoneInSystem);
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kCurrentZone, aa.i(izd + F::zisw::kZone));
        if (mode == 3) {
            // The control zone's mean temperature of the hour, as the zone
            // loop formed it.
            tz = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + W::zis::kPrevT));
            qz = aa.r(izd + F::zisw::kQExt);
            flow = sd.r(F::systd::kCfms);
        } else {
            float w = s(W::sysw::kReturnHumidity);
            tz = aa.r(izd + W::zis::kPrevT);
            qz = aa.r(izd + W::zis::kPrevQExt);
            if (s(W::sysw::kHumidityRelax) <= 0.0f) {
                const float j = std::min(-0.2f * s(W::sysw::kHumidityRelax), 0.25f);
                w += (wo - w) * j;
            }
            sd.setR(W::sd::kWRet, w);
        }
    }
    zd.setR(F::zoned::kTCSet, tz);
    cfmz = aa.r(izd + W::zis::kCfmZ);
    f241 = aa.r(izd + W::zis::kMinFlow);
}

void Unit::minimumAir() {
    const float share = aa.r(izd + W::zis::kMinFraction);
    fmin = share * cfmz;
    const float w90 = s(W::sysw::kFlow) * share;
    sd.setR(W::sd::kUnitMinFlow, w90);
    dmin = fanRise(w90);
    const float oafmin = sd.r(W::sd::kOaFMin);
    tm = tret() * (1.0f - oafmin) + to * oafmin + dmin;
    wm = wret() * (1.0f - oafmin) + wo * oafmin;
    qv = fmin * cons1 * (tz - tm);
}

void Unit::runStage() {
    switch (stage) {
    case 1:
    case 2: ventilation(); break;
    case 3: minimumOutside(); break;
    case 4: economizer(); break;
    case 5: raisedFlow(); break;
    case 6: evaporative(); break;
    default: wheel(); break;
    }
}

// Stages 1 and 2: ventilation at the minimum flow with heating.
void Unit::ventilation() {
    const float share = aa.r(izd + W::zis::kMinFraction);
    flow = s(W::sysw::kFlow) * share;
    x = share;
    sd.setR(W::sd::kFlowFraction, share);
    const float oaf = sd.r(W::sd::kVentilation) == -1.0f ? 0.0f : sd.r(W::sd::kOaFMin);
    sd.setR(W::sd::kOaFrac, oaf);
    const float tmix = (1.0f - oaf) * tret() + oaf * to + dmin;
    sd.setR(F::systd::kTMix, tmix);
    const float w20 = f241 * cons1 * (tmix - tz);
    zd.setR(W::zoned::kMinAirExtraction, w20);
    float qzh = std::min(qz + w20, 0.0f);
    if (sd.r(F::systd::kHeatOn) == 0.0f) qzh = 0.0f;
    const std::int32_t izp = aa.i(izd + F::zisw::kZone);
    const float bbCap = aa.r(izp + F::zonew::kBaseboard);
    if (qzh != 0.0f && bbCap < 0.0f && aa.i(izp + F::zonew::kBaseboardControl) == 1) {
        const float b = std::max(bbCap - zd.r(F::zoned::kQBB), qzh);
        sd.setR(W::sd::kBaseboardShare, b);
        qzh -= b;
    }
    zd.setR(F::zoned::kQZH, qzh);
    const float t8 = f241 > 0.0f ? tmix - qzh / (cons1 * f241) : tmix;
    ds.setR(W::dsd::kSupplyT, t8);
    const float rise = s(W::sysw::kHeatingRise);
    const float qh = rise != 0.0f ? std::min((t8 - tmix) / rise * s(W::sysw::kHeatingCapacity), 0.0f) : 0.0f;
    sd.setR(F::systd::kQHCoil, qh);
    sd.setR(F::systd::kQCCoil, 0.0f);
    ds.setR(W::dsd::kRegenHeat, 0.0f);
    const float w9 = (1.0f - oaf) * wret() + oaf * wo;
    ds.setR(W::dsd::kSupplyW, w9);
    ds.setR(W::dsd::kSupplyWb, wb(t8, w9));
    if (mode == 3) {
        if (s(W::sysw::kHeatingPlant) > 0.0f) {
            aa.setR(isp + F::sysw::kCoilHeat, qh);
        } else {
            const float fuel = -W::kFuelPerHeat * qh;
            sd.setR(F::systd::kFuelH, sd.r(F::systd::kFuelH) + fuel);
            if (const std::int32_t m = si(W::sysw::kHeatingFuelMeter); m > 0)
                aa.setR(m + W::meter::kHeatingFuel, aa.r(m + W::meter::kHeatingFuel) + fuel);
        }
    }
}

// Stage 3: minimum outside air, no coil.
void Unit::minimumOutside() {
    stage = 3;
    const float share = aa.r(izd + W::zis::kMinFraction);
    sd.setR(W::sd::kOaFrac, sd.r(W::sd::kOaFMin));
    flow = s(W::sysw::kFlow) * share;
    x = share;
    sd.setR(W::sd::kFlowFraction, share);
    ds.setR(W::dsd::kSupplyT, tm);
    ds.setR(W::dsd::kSupplyW, wm);
    ds.setR(W::dsd::kSupplyWb, wb(tm, wm));
    sd.setR(F::systd::kQHCoil, 0.0f);
    sd.setR(F::systd::kQCCoil, 0.0f);
    ds.setR(W::dsd::kRegenHeat, 0.0f);
}

// Stage 4: the outside share that meets the zone at the minimum flow.
void Unit::economizer() {
    stage = 4;
    const float share = aa.r(izd + W::zis::kMinFraction);
    flow = s(W::sysw::kFlow) * share;
    x = share;
    sd.setR(W::sd::kFlowFraction, share);
    const float oafmin = sd.r(W::sd::kOaFMin);
    const float need = f241 > 0.0f ? qz / (cons1 * f241) : 0.0f;
    float f = (need + tret() + dmin - tz) / std::max(tret() - to, 1.0e-6f);
    f = std::max(std::min(f, 1.0f), oafmin);
    if (f == oafmin) {
        minimumOutside();
        return;
    }
    sd.setR(W::sd::kOaFrac, f);
    const float t8 = (1.0f - f) * tret() + f * to + dmin;
    const float w9 = (1.0f - f) * wret() + f * wo;
    ds.setR(W::dsd::kSupplyT, t8);
    ds.setR(W::dsd::kSupplyW, w9);
    ds.setR(W::dsd::kSupplyWb, wb(t8, w9));
    sd.setR(F::systd::kQHCoil, 0.0f);
    sd.setR(F::systd::kQCCoil, 0.0f);
    ds.setR(W::dsd::kRegenHeat, 0.0f);
}

// Stage 5: all outside air at the flow that meets the zone.
void Unit::raisedFlow() {
    stage = 5;
    x = 1.0f;
    flow = s(W::sysw::kFlow);
    float d = 0.0f, fz = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        d = fanRise(flow);
        fz = zoneFlow(to + d, 1.0f);
    }
    if (fz <= fmin) {
        economizer();
        return;
    }
    sd.setR(W::sd::kFlowFraction, x);
    sd.setR(W::sd::kOaFrac, 1.0f);
    sd.setR(F::systd::kQHCoil, 0.0f);
    sd.setR(F::systd::kQCCoil, 0.0f);
    ds.setR(W::dsd::kRegenHeat, 0.0f);
    const float t8 = to + d * x;
    ds.setR(W::dsd::kSupplyT, t8);
    ds.setR(W::dsd::kSupplyW, wo);
    ds.setR(W::dsd::kSupplyWb, wb(t8, wo));
}

// Stage 6: indirect then direct evaporative cooling of outside air.
void Unit::evaporative() {
    stage = 6;
    x = 1.0f;
    flow = s(W::sysw::kFlow);
    float fz = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        const float d = fanRise(flow);
        float t5 = 0, t4 = 0, w6 = 0, t8 = 0, t7 = 0;
        EVINDR(rs, flow, d, t5, t4, w6);
        ds.setR(W::dsd::kWheelT, t5);
        ds.setR(W::dsd::kWheelWb, t4);
        ds.setR(W::dsd::kWheelW, w6);
        direct(flow, t5, t4, t8, t7);
        ds.setR(W::dsd::kSupplyT, t8);
        ds.setR(W::dsd::kSupplyWb, t7);
        fz = zoneFlow(t8, 1.25f);
    }
    sd.setR(W::sd::kFlowFraction, x);
    sd.setR(W::sd::kOaFrac, 1.0f);
    sd.setR(F::systd::kQHCoil, 0.0f);
    sd.setR(F::systd::kQCCoil, 0.0f);
    ds.setR(W::dsd::kRegenHeat, 0.0f);
    ds.setR(W::dsd::kSupplyW, WFDBWB(ds.r(W::dsd::kSupplyT), ds.r(W::dsd::kSupplyWb), p));
    if (fz <= fmin) partRun();
    sd.setR(W::sd::kDWCoil, (wo - ds.r(W::dsd::kSupplyW)) * flow * rho);
    // The design outlet for the capacities: the indirect stage at the design
    // flow keeps the outdoor humidity, which the capacity takes with it.
    float ta = 0, tawb = 0, wa = 0, td = 0, tdwb = 0, eff = 0;
    EVINDR(rs, s(W::sysw::kFlow), s(W::sysw::kFanRise) * cons3, ta, tawb, wa);
    EVAPDR(rs, s(W::sysw::kFlow), s(W::sysw::kDirectEff), s(W::sysw::kFlow), ta, tawb, eff, td, tdwb);
    memo.ta = ta;
    memo.wa = wa;
    memo.td = td;
}

// Stage 7: the desiccant wheel followed by the direct stage.
void Unit::wheel() {
    stage = 7;
    const float design = s(W::sysw::kFlow);
    const float cfmx = sd.r(W::sd::kCfmX);
    // 1. The wheel at full and at a quarter of the design flow.
    for (int k = 0; k < 2; ++k) {
        const float fk = k == 0 ? design : 0.25f * design;
        const float ti = (tret() * std::max(fk - cfmx, 0.0f) + to * std::min(cfmx, fk)) / std::max(fk, 1.0e-6f);
        const float wi = (wret() * std::max(fk - cfmx, 0.0f) + wo * std::min(cfmx, fk)) / std::max(fk, 1.0e-6f);
        const float wbi = wb(ti, wi);
        const int c = W::sysw::kWheelCurves + k;  // 246/247, 248/249, 250/251
        const float ta = curve(c, wbi, wbo);
        const float wa = std::exp(curve(c + 2, wbi, wbo)) * 0.0001f;
        const float q = curve(c + 4, wbi, wbo);
        if (k == 0) {
            memo.ta1 = ta;
            memo.wa1 = wa;
            memo.q1 = q;
        } else {
            memo.ta2 = ta;
            memo.wa2 = wa;
            memo.q2 = q;
        }
    }
    // 2. The unit's flow; the wheel's outlet at full flow.
    flow = mode == 1 && !(sd.r(F::systd::kCfms) > 0.0f) ? design : sd.r(F::systd::kCfms);
    x = design > 0.0f ? flow / design : 0.0f;
    ds.setR(W::dsd::kWheelT, memo.ta1);
    ds.setR(W::dsd::kWheelW, memo.wa1);
    ds.setR(W::dsd::kWheelWb, wb(memo.ta1, memo.wa1));
    auto outletAt = [this]() {
        const float t5 = FINTRP(x, 0.25f, 1.0f, memo.ta2, memo.ta1);
        const float w6 = FINTRP(x, 0.25f, 1.0f, memo.wa2, memo.wa1);
        ds.setR(W::dsd::kWheelT, t5);
        ds.setR(W::dsd::kWheelW, w6);
        ds.setR(W::dsd::kWheelWb, wb(t5, w6));
    };
    // 3. The zone's flow (MODE 2), or the outlet at the hour's flow.
    if (mode == 2) {
        for (int pass = 0; pass < 2; ++pass) {
            float t8 = 0, t7 = 0;
            direct(flow, ds.r(W::dsd::kWheelT), ds.r(W::dsd::kWheelWb), t8, t7);
            zoneFlow(t8, 1.25f);
            outletAt();
        }
    } else {
        outletAt();
    }
    sd.setR(W::sd::kFlowFraction, x);
    // 4. Regeneration and the supply.
    ds.setR(W::dsd::kRegenHeat, FINTRP(x, 0.25f, 1.0f, memo.q2, memo.q1) * design);
    sd.setR(F::systd::kQHCoil, 0.0f);
    sd.setR(W::sd::kOaFrac, 1.0f);
    float t8 = 0, t7 = 0;
    direct(flow, ds.r(W::dsd::kWheelT), ds.r(W::dsd::kWheelWb), t8, t7);
    ds.setR(W::dsd::kSupplyT, t8);
    ds.setR(W::dsd::kSupplyWb, t7);
    ds.setR(W::dsd::kSupplyW, WFDBWB(t8, t7, p));
    // 5. Part-time run when the minimum flow gives more than the zone needs.
    if (mode == 2 || mode == 3) {
        const float qc = (tz - t8) * fmin * cons1;
        if (qz <= qc) ds.setR(W::dsd::kRegenHeat, ds.r(W::dsd::kRegenHeat) * partRun());
    }
    // 6. Regeneration served by the plant or by fuel.
    if (mode == 3) {
        const float q = ds.r(W::dsd::kRegenHeat);
        if (s(W::sysw::kRegenPlant) > 0.0f) {
            aa.setR(isp + W::sysw::kRegenToPlant, -q);
        } else {
            const float fuel = W::kFuelPerHeat * q;
            ds.setR(W::dsd::kRegenFuel, ds.r(W::dsd::kRegenFuel) + fuel);
            if (const std::int32_t m = si(W::sysw::kRegenFuelMeter); m > 0)
                aa.setR(m + W::meter::kRegenFuel, aa.r(m + W::meter::kRegenFuel) + fuel);
        }
    }
    // 7. The cooling of the hour and the design supply temperature.
    const float w9 = ds.r(W::dsd::kSupplyW);
    const float dh = enthalpy(to, wo) - enthalpy(ds.r(W::dsd::kSupplyT), w9);
    rs.sys.miscd.setR(W::miscd::kEnthalpyDrop, dh);
    sd.setR(F::systd::kQCCoil, flow * 60.0f * dh * rho);
    sd.setR(W::sd::kDWCoil, (wo - w9) * flow * rho);
    float eff = 0, td = 0, tdwb = 0;
    EVAPDR(rs, design, s(W::sysw::kDirectEff), design, memo.ta1, wb(memo.ta1, memo.wa1), eff, td, tdwb);
    memo.ta = memo.ta1;
    memo.wa = memo.wa1;
    memo.td = td;
}

void Unit::end() {
    // 2. The return humidity the supply gives.
    const float cfminf = sd.r(F::systd::kCfmInfSys);
    const float qlat = sd.r(F::systd::kQLatSys);
    auto returnW = [&]() {
        const float latent = cons2 != 0.0f ? qlat / cons2 : 0.0f;
        return (cfminf * wo + flow * ds.r(W::dsd::kSupplyW) + latent) / std::max(flow + cfminf, 1.0e-6f);
    };
    float wr = returnW();
    const float wrmax = WFUNC(tret(), s(W::sysw::kMaxHumidity), p);
    sd.setR(W::sd::kWRMax, wrmax);
    // 3. Too humid for the evaporative stage: the wheel runs at once.
    if (mode == 2 && stage == 6 && wr > wrmax) {
        wheel();
        wr = returnW();
    }
    // 4. The return air; MODE 2 ends here.
    sd.setR(W::sd::kWRet, wr);
    ds.setR(W::dsd::kReturnWb, wb(tret(), wr));
    sd.setR(F::systd::kCfms, flow);
    rs.sys.dsctrl.setR(1, static_cast<float>(stage));
    if (mode == 2) return;
    // 5. Fans: supply and return each half the design flow's table power.
    const float design = s(W::sysw::kFlow);
    const float pw = TABLE1(5, W::kFanFlow, W::kFanPower, sd.r(W::sd::kFlowFraction)) * 0.5f * design;
    sd.setR(W::sd::kSupplyFanPower, pw);
    sd.setR(W::sd::kReturnFanPower, pw);
    sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + 2.0f * pw);
    aa.setR(isp + W::sysw::kHourElectric, s(W::sysw::kHourElectric) + 2.0f * pw);
    if (const std::int32_t m = si(W::sysw::kFanMeter); m > 0)
        aa.setR(m + W::meter::kFans, aa.r(m + W::meter::kFans) + 2.0f * pw);
    // 6. Capacities of the hour from the cooling stages on.
    float total = 0.0f, sensible = 0.0f;
    if (stage >= 6) {
        total = design * 60.0f * (enthalpy(tret(), wr) - enthalpy(memo.ta, memo.wa)) /
                specificVolume(memo.ta, memo.wa, p);
        sensible = cons1 * design * (tret() - memo.td);
    }
    sd.setR(W::sd::kCapTotal, total);
    sd.setR(W::sd::kCapSensible, sensible);
    // 7. The hour's latent removal and the supply state.
    sd.setR(W::sd::kQLatC, std::max(1061.0f * sd.r(W::sd::kDWCoil), 0.0f));
    sd.setR(F::systd::kTSup, ds.r(W::dsd::kSupplyT));
    sd.setR(W::sd::kWCoil, ds.r(W::dsd::kSupplyW));
    aa.setR(isp + W::sysw::kReturnHumidity, wr);
}

}  // namespace

void DSCPF1(RunState& rs, int mode) {
    Unit u(rs, mode);
    u.setup();
    if (mode == 3 && (u.stage == 5 || u.stage == 6)) {
        // The supply state of the zone loop stands.
        u.x = u.sd.r(desiccant_unit::sd::kFlowFraction);
        u.end();
        return;
    }
    if (mode == 3) {
        const float cfms = u.flow, cfminf = u.sd.r(F::systd::kCfmInfSys);
        const float latent = u.cons2 != 0.0f ? u.sd.r(F::systd::kQLatSys) / u.cons2 : 0.0f;
        const float w = (cfms * u.ds.r(desiccant_unit::dsd::kSupplyW) + cfminf * u.wo + latent) /
                        std::max(cfms + cfminf, 1.0e-6f);
        u.sd.setR(desiccant_unit::sd::kWRet, w);
    }
    u.minimumAir();
    u.runStage();
    if (mode == 1) {
        rs.sys.dsctrl.setR(1, static_cast<float>(u.stage));
        return;
    }
    u.end();
}

}  // namespace engine
