// The zonal heat-pump and packaged units: HTPUMP (a water-to-air heat pump in
// every zone on a water loop of the plant) and PTAC (a packaged terminal unit
// in every zone with an air-cooled condenser and a heating section of the
// system's heat source). Per zone the routine gives TEMDEV the unit's
// heating and cooling abilities at the hour's entering air and water (or
// condenser) temperature, then decides whether the unit heats, cools or
// idles, finds its supply temperature, fan flow, part-load ratio and input,
// follows the zone's humidity through the coil (bypass-factor model) and
// hands the heat each unit rejects to or takes from the loop (WCCDAT).
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"
#include "engine/weather.h"
#include "zonal_internal.h"

namespace engine {

using namespace zonal;
namespace F = engine::frame;

namespace {

// End-use slots of the zone's electric meter: 4 space heating, 5 space
// cooling (the compressor of a packaged unit or water-loop heat pump), 8 fans.
constexpr int kHeatSlot = 4;
constexpr int kCoolSlot = 5;
constexpr int kFanSlot = 8;

// Humidity ratio of saturated air, from the saturation pressure pv at t and the total pressure p,
// both in the same unit. With pv 0.74 and p 29.92 it gives 0.622 x 0.74 / 29.18 = 0.0158. The
// floor of 0.01 keeps the divisor positive when pv comes near or passes p in very hot air.
float satW(float t, float p) {
    const float pv = PVSAT(t);
    return 0.622f * pv / std::max(p - pv, 0.01f);
}

// Shorthand for the words of the current system. It holds references into RunState and takes isp
// once, when it is built, so it must be made after the system has become current and be used only
// while that system stays current.
struct Ctx {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp;
    bool packaged;  // PTAC: the condenser temperature for the loop's water
    explicit Ctx(RunState& r, bool pt)
        : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)), packaged(pt) {}
    // s and si address the same work array, one reading a word as a real and the other as an
    // integer, so the caller must pick the one that matches how the word is stored.
    float s(int k) const { return aa.r(isp + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    // The word holds the number of the curve, not a coefficient. Curves of one variable, such as
    // the part-load curves, are called with the same value as x and y.
    float curve(int word, float x, float y) { return CURVE(rs, isp, si(word), x, y); }
    float sd(int k) const { return rs.sys.systd.r(k); }
    void setSd(int k, float v) { rs.sys.systd.setR(k, v); }
    void addSd(int k, float v) { rs.sys.systd.setR(k, rs.sys.systd.r(k) + v); }
    float zd(int k) const { return rs.sys.zoned.r(k); }
    void setZd(int k, float v) { rs.sys.zoned.setR(k, v); }
};

// The hour's state of one unit.
struct Unit {
    // fs and fl are the sensible and latent air factors: fs x flow x temperature difference is a
    // heat rate, and fl x flow x humidity difference is a latent one. They are filled for each
    // zone after airFactors has run.
    float fs = 0, fl = 0, rise = 0, cfmz = 0;
    float tz = 0, to = 0, wo = 0, wbo = 0, p = 29.921f;
    float ewt = 0;           // the entering water (HTPUMP) or condenser (PTAC) temperature
    bool loopOn = false;     // HTPUMP: the loop is not off
    float coolOn = 0, heatOn = 0;
    float oafrac = 0;
    float tmix = 0, tzlo = 0, tzhi = 0;
    // Heat is negative throughout this routine: heating capacities, qzh and the supplemental heat
    // are below zero, cooling is above. Ratios of two heating values therefore come out positive.
    float compHeat = 0;      // PTAC heat pumps: the compressor's heating capacity (negative)
    // Stage multipliers: flow, fan power, heating capacity, cooling capacity.
    float m1 = 1, m2 = 1, m3 = 1, m4 = 1;
};

// Source 4 is served by HPUNIT and source 9 by GHPPWR; both take their capacity from the
// outdoor-air branch of heatingCapacity.
bool heatPumpSource(int src) { return src == 4 || src == 9; }

// The entering air of the unit with the zone at t and the extraction qext.
float enteringAir(Ctx& c, Unit& u, int mode, float t, float qext) {
    // Packaged units mix by fraction: zone 75, outdoors 35, fraction 0.2 and a rise of 1 give 60 +
    // 7 + 1 = 68. The fan's rise is counted here, ahead of the coil, so it must not be added again
    // to the supply temperature.
    if (c.packaged) return (1.0f - u.oafrac) * t + u.oafrac * u.to + u.rise;
    if (!(u.oafrac > 0.0f)) return t + u.rise;
    // The supply temperature that would carry qext at full flow, before the fan's rise: t 75, qext
    // 8640, fs x cfmz 432 and a rise of 1 give 75 - 20 - 1 = 54. The flow must be positive. ECONO
    // works from the SYSTD words set below, and the mixed temperature is read back from there
    // after the call.
    const float tsup = t - qext / (u.fs * u.cfmz) - u.rise;
    c.setSd(F::systd::kTSup, tsup);
    c.setSd(F::systd::kTRet, t);
    c.setSd(F::systd::kCfms, u.cfmz);
    c.setSd(F::systd::kCfmReturn, u.cfmz);
    ECONO(c.rs, mode, tsup, u.oafrac);
    return c.sd(F::systd::kTMix) + u.rise;
}

// The zone word is rewritten later in the hour, once the coil's humidity is known. The first call
// in a zone therefore sees the value kept from an earlier hour, and a call after the WBFS line
// sees the new one. The lower limit keeps a word not yet written, or a very low one, from driving
// the curves far out of range.
float enteringWetBulb(const Ctx& c, std::int32_t izd) {
    return std::max(c.aa.r(izd + zisw::kEnteringWb), c.s(sysw::kLowestT) - 10.0f);
}

// Sensible cooling capacity at the entering wet-bulb ewb.
float sensibleCapacity(Ctx& c, const Unit& u, std::int32_t izd, float ewb) {
    // Besides returning the capacity, this overwrites the SYSTD words for the capacity curve, the
    // sensible curve and the total capacity, so a second call in the hour replaces the values of
    // the first.
    const float capFt = c.curve(sysw::kCoolCapFt, ewb, u.ewt);
    const float shFt = c.curve(sysw::kCoolShFt, ewb, u.ewt);
    const float total = capFt * c.aa.r(izd + zisw::kCoolCap) * u.m4;
    c.setSd(systd::kCoolCapFt, capFt);
    c.setSd(systd::kCoolShFt, shFt);
    c.setSd(systd::kCoolCap, total);
    // The sensible rating is referred to 80 degrees entering air. Cooler air gives up less: with
    // fs x cfmz 432, a coil bypass factor of 0.1 and air at 75, the correction is 432 x 0.9 x -5 =
    // -1944. The difference is limited to 20 degrees either way, and the result stays between zero
    // and the total capacity.
    const float dt = std::clamp(u.tmix - 80.0f, -20.0f, 20.0f);
    const float sens = std::max(0.0f, u.fs * u.cfmz * (1.0f - c.s(sysw::kCoilBf)) * dt +
                                          shFt * c.aa.r(izd + zisw::kSensCap) * u.m4);
    return std::min(sens, total);
}

// The unit's heating capacity before the zone (negative).
float heatingCapacity(Ctx& c, Unit& u, std::int32_t izd) {
    // Water-loop units follow the entering water, packaged heat pumps the outdoor air, and the
    // other packaged sources have the zone's capacity word unchanged. compHeat is set along with
    // the result because the low-stage test needs the compressor's part without the supplemental
    // heat.
    const float cap12 = c.aa.r(izd + zisw::kHeatCap);
    if (!c.packaged) {
        const float capFt = c.curve(sysw::kHeatCapFt, u.tmix, u.ewt);
        c.setSd(systd::kHeatCapFt, capFt);
        u.compHeat = capFt * cap12;
        return u.compHeat;
    }
    const int src = c.si(sysw::kHeatSource);
    u.compHeat = cap12;
    if (!heatPumpSource(src)) return cap12;
    // Heat pumps: the supplemental heat below its highest outdoor
    // temperature, and the compressor at or above its lowest.
    float cap = u.to > c.s(sysw::kHpSuppMaxOat) ? 0.0f : c.s(sysw::kSuppCap);
    // Below the lowest outdoor temperature the compressor gives nothing and compHeat stays zero,
    // which also keeps the low heating stage from being chosen. At exactly the limit the
    // compressor still runs.
    u.compHeat = 0.0f;
    if (u.to >= c.s(sysw::kHpMinOat)) {
        // The defrost curve gives the share of capacity lost: 0.1 leaves 90 percent. Above its
        // highest outdoor temperature no loss is taken. The heating curve uses the outdoor
        // temperature itself, not ewt, which may have been raised to a floor or replaced by the
        // precooled condenser temperature.
        const float d = u.to <= c.s(sysw::kDefrostMaxOat) ? c.curve(sysw::kDefrostCurve, u.wbo, u.to) : 0.0f;
        const float capFt = c.curve(sysw::kHeatCapFt, u.tmix, u.to) * (1.0f - d);
        c.setSd(systd::kHeatCapFt, capFt);
        u.compHeat = capFt * cap12;
        cap += u.compHeat;
    }
    return cap;
}

// Zone moisture and the mixed-air humidity of a unit running at flow.
struct Moist {
    float w93 = 0, r = 0, wmix = 0;
};
// Steady moisture balance of the zone and the mixing box. flow is a divisor and must be positive,
// so callers test it against a small minimum first.
Moist mixedHumidity(Ctx& c, const Unit& u, const Zone& z, float flow) {
    Moist m;
    // The humidity gain from the zone's latent load. The flow is taken as at least one air change
    // an hour: a volume of 9600 means 160 per minute, so a unit cycling at 40 does not show four
    // times the gain.
    m.w93 = c.aa.r(z.izp + F::zonew::kLatent) / (u.fl * std::max(flow, c.aa.r(z.izp + F::zonew::kVolume) / 60.0f));
    m.r = c.aa.r(z.izd + F::zisw::kInfiltration) / flow;
    // The full balance divides by infiltration plus outside-air share, which grows without limit
    // as both go to zero. At a sum of 0.1 or less the outdoor humidity plus the gain is used
    // instead. With r and oafrac both 0.1, wo 0.008 and a gain of 0.001, the balance gives
    // (0.00162 + 0.00088) / 0.2 = 0.0125.
    m.wmix = u.wo + m.w93;
    if (m.r + u.oafrac > 0.1f)
        m.wmix = ((m.r * u.wo + m.w93) * (1.0f - u.oafrac) + (m.r + 1.0f) * u.oafrac * u.wo) / (m.r + u.oafrac);
    // Mixed air cannot hold more than saturation at its own temperature.
    m.wmix = std::min(m.wmix, satW(u.tmix, u.p));
    return m;
}

// Each zone is handled in two passes around TEMDEV. Before it, the unit's abilities are found at
// the zone temperature then on record; after it, the zone's new temperature and extraction fix
// what the unit did. Zone results are per unit, while system and loop sums are multiplied by the
// zone multiplier.
void unitSystem(RunState& rs, bool packaged) {
    Ctx c(rs, packaged);
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& wc = rs.sys.zonal.wccdat;
    auto& md = rs.sys.miscd;
    const auto& we = rs.sim.weath;
    const std::int32_t isp = c.isp;
    const float btuToKw = md.r(miscd::kBtuToKw);
    const int src = c.si(sysw::kHeatSource);
    const int zoneSrc = c.si(sysw::kBaseboardSource);
    const bool hpSums = rs.sys.shp.r(hp::shp::kFlag) != 0.0f;

    // Start of the hour.
    for (int k = wccdat::kFlow; k <= wccdat::kRejected; ++k) wc.setR(k, 0.0f);
    // A zone whose loop is unusable sets these two SYSTD words to zero. The values of the hour are
    // kept here so that the next zone starts from them and the system gets them back at the end.
    const float coolKept = c.sd(F::systd::kCoolOn), heatKept = c.sd(F::systd::kHeatOn);
    const float fanOn = c.sd(F::systd::kFanOn);
    Unit base;
    // A pressure of zero or less counts as missing and is replaced by the standard sea-level value
    // in inches of mercury.
    base.p = we.r(wth::kPressure) > 0.0f ? we.r(wth::kPressure) : 29.921f;
    base.to = we.r(wth::kDryBulb);
    base.wo = we.r(wth::kHumidity);
    base.wbo = we.r(wth::kWetBulb);
    if (packaged) {
        frameHook(rs, hook::kPtStart, 0.0f);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        FRMSYS(rs, base.to, base.wo, base.wbo);
    }
    const float tdb = we.r(wth::kDryBulb);
    float sumV = 0.0f, sumWV = 0.0f, sumSupp = 0.0f, sumSuppFuel = 0.0f, bbPlant = 0.0f;

    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        const Zone z = enterZone(rs, izn, izd);
        const std::int32_t izp = z.izp;
        const float n = z.mult;
        // The per-unit loop words are cleared for each zone, so a unit that does not run reports
        // no flow or heat; the sums over the zones, cleared once above, keep growing.
        for (int k = wccdat::kUnitFlow; k <= wccdat::kUnitRejected; ++k) wc.setR(k, 0.0f);
        rs.sys.wsedat.clear();
        for (int k : {9, 10, 18, 19}) aa.setR(izd + k, 0.0f);
        rs.sys.dsystd.setR(23, base.to);
        rs.sys.dsystd.setR(24, base.wo);
        // The entering air of this hour is not known yet, so the factors come from the state
        // keepUnitAir stored at the end of an earlier pass. This must precede the reading of fs,
        // fl and the fan rise below.
        airFactors(rs, unitAirT(rs, isp, izd), unitAirW(rs, isp, izd));
        // A fresh copy brings the stage multipliers back to 1 and compHeat to 0, so a low stage in
        // one zone does not carry over to the next.
        Unit u = base;
        u.fs = md.r(16385);
        u.fl = md.r(16386);
        u.rise = fanRise(rs, isp);
        u.cfmz = aa.r(izd + F::zisw::kCfmZ);
        u.tz = aa.r(izd + F::zisw::kT);
        u.coolOn = coolKept;
        u.heatOn = heatKept;
        // The flow test also protects the many divisions by cfmz and fs x cfmz in the branches
        // that depend on runs.
        const bool runs = fanOn > 0.0f && z.conditioned && u.cfmz > 0.0f;
        const std::int32_t loop = packaged ? 0 : aa.i(izp + zonew::kLoop);
        if (packaged) {
            u.ewt = std::max(u.to, c.s(sysw::kLowestT));
            // With precooling the condenser temperature replaces the outdoor one outright, without
            // the lowest-temperature floor applied above.
            if (rs.sys.sspReport.r(hp::ssp::kPrecooling) == 1.0f) u.ewt = rs.sys.shp.r(hp::shp::kPrecooledCondenser);
            c.setSd(systd::kCondenserT, u.ewt);
        } else if (loop > 0 && loop + loopw::kState < aa.capacity()) {
            u.ewt = aa.r(loop + loopw::kSupplyT);
            u.loopOn = stateCode(rs, loop + loopw::kState) != kStateOff;
        }
        float sens = 0.0f, heatCap = 0.0f;
        c.setSd(F::systd::kCoolOn, coolKept);
        c.setSd(F::systd::kHeatOn, heatKept);
        if (runs) {
            // Availability: the loop runs and its water is within the units' range.
            if (!packaged) {
                // Both ends of the water range are included. With both switches at zero the limits
                // tzlo and tzhi below collapse to the entering temperature, so TEMDEV sees a unit
                // that can only move air.
                const bool inRange = loop > 0 && u.loopOn && aa.r(loop + loopw::kLowest) <= u.ewt &&
                                     u.ewt <= aa.r(loop + loopw::kHighest);
                if (!inRange) u.coolOn = u.heatOn = 0.0f;
            }
            c.setSd(F::systd::kCoolOn, u.coolOn);
            c.setSd(F::systd::kHeatOn, u.heatOn);
            u.oafrac = oaFraction(rs, isp, z, u.cfmz, false);
            md.setR(kMiscOaFrac, u.oafrac);
            u.tmix = enteringAir(c, u, 1, u.tz, aa.r(izd + F::zisw::kQExt));
            const float ewb = enteringWetBulb(c, izd);
            c.setSd(systd::kEnteringWb, ewb);
            sens = sensibleCapacity(c, u, izd, ewb);
            c.setSd(systd::kSensCap, sens);
            const float fc = u.fs * u.cfmz;
            const float tmin = c.s(sysw::kMinSupplyT) - aa.r(izp + F::zonew::kHalfRange);
            // The coldest supply: entering 76, sens 12960 and fc 432 would reach 46, but a minimum
            // of 54 holds it there. The inner min keeps the limit from lying above the entering
            // air, which would make a cooling unit heat.
            u.tzlo = std::max(u.tmix - sens / fc * u.coolOn, std::min(u.tmix, tmin));
            // Abilities are measured from the zone temperature, not from the coil's entering air,
            // so they already carry the outside-air load and the fan's heat. With the zone at 75
            // and tzlo at 54 the ability is 432 x 21 = 9072.
            aa.setR(izd + F::zisw::kQCAvl, fc * (u.tz - u.tzlo));
            // With outside air the fan runs at full flow even when the coil idles, so the zone has
            // an extraction that cannot be switched off. Zone 75, outdoors 35, fraction 0.2, rise
            // 1 and fc 432 give (8 - 1) x 432 = 3024. Both words take the same value.
            if (u.oafrac > 0.0f) {
                // The idle unit's extraction: the outside air's share less the fan's heat.
                const float ermin = ((u.tz - u.to) * u.oafrac - u.rise) * fc;
                c.setZd(F::zoned::kERMinC, ermin);
                c.setZd(F::zoned::kERMinH, ermin);
            }
            heatCap = heatingCapacity(c, u, izd);
            c.setSd(systd::kHeatCap, heatCap);
            // heatCap is negative, so subtracting it raises the temperature: entering 70, capacity
            // -12960 and fc 432 reach 100, which a highest supply of 95 cuts to 95. Air already
            // warmer than that limit is not cooled to it.
            u.tzhi = std::min(std::max(u.tmix, c.s(sysw::kMaxSupplyT)), u.tmix - heatCap / fc * u.heatOn);
            aa.setR(izd + F::zisw::kQHAvl, fc * (u.tz - u.tzhi));
            c.setZd(F::zoned::kTZLo, u.tzlo);
            c.setZd(F::zoned::kTZHi, u.tzhi);
        }
        if (!packaged) frameHook(rs, hook::kHpZone, 0.0f);
        TEMDEV(rs, 0);
        // Leaving the loop, rather than returning, still lets the code after it restore the
        // cooling and heating switches.
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) break;
        PEAKZONEBINS(rs, 1, 0.0f, u.cfmz);
        for (int k : {2, 3, 36, 37, 61, 62, 68, 104}) c.setSd(k, 0.0f);
        for (int k : {22, 23, 56, 57, 58}) c.setZd(k, 0.0f);
        // What the word held so far is set aside and added back with the fan's power, so that in
        // between it gathers just this unit's electricity.
        const float ekept = c.zd(F::zoned::kEZone);
        c.setZd(F::zoned::kEZone, 0.0f);

        const float tzNow = aa.r(izd + F::zisw::kT), tzBack = aa.r(izd + 2);
        const float tzmean = 0.5f * (tzNow + tzBack);
        c.setZd(F::zoned::kTZMean, tzmean);
        const float qext = aa.r(izd + F::zisw::kQExt);
        float qzh = 0.0f, qzc = 0.0f, latent = 0.0f, tsup = 0.0f, wleave = 0.0f, eir = 0.0f;
        float wzone = u.wo, supp = 0.0f, elecHeat = 0.0f;
        float plrC = 0.0f, plrH = 0.0f;
        if (runs) {
            const float fc = u.fs * u.cfmz;
            // The entering air is worked out again at the mean zone temperature, in ECONO's other
            // mode for water-loop units. From here on tmix is this value, while tzlo, tzhi, sens
            // and heatCap are still those of the first pass.
            u.tmix = enteringAir(c, u, 2, tzmean, qext);
            aa.setR(izd + zisw::kEnteringT, u.tmix);
            // The extraction the coil meets (with outside air, the air's own
            // share taken out).
            const float coilShare = u.oafrac > 0.0f ? qext - fc * (tzmean - u.tmix) : qext;
            // This equals fc times the drop across the coil: zone 75, entering 68, qext 6048 and
            // fc 432 give 6048 - 3024 = 3024, a drop of 7 to a leaving 61.
            c.setSd(systd::kExtraction, coilShare);
            const Thermostat th = thermostat(rs, z);
            const bool heatSide = tzNow <= th.heat + th.half || tzBack <= th.heat + th.half;
            const bool coolSide = tzNow >= th.cool - th.half || tzBack >= th.cool - th.half;
            // Low stage of the packaged units.
            if (packaged && c.si(sysw::kFanControl) == 10) {
                // The low stage is taken when it can carry the whole load: with a low cooling
                // fraction of 0.6 and sens 20000, loads up to 12000. sens and compHeat must still
                // be full-stage values here, which holds because m3 and m4 are set only
                // afterwards.
                const bool lowHeat = coilShare < 0.0f && -coilShare <= c.s(sysw::kLowHeat) * -u.compHeat;
                const bool lowCool = coilShare > 0.0f && coilShare <= c.s(sysw::kLowCool) * sens;
                if (lowHeat || lowCool) {
                    u.m1 = c.s(sysw::kLowFlow);
                    u.m2 = c.s(sysw::kLowFan);
                    u.m3 = c.s(sysw::kLowHeat);
                    u.m4 = c.s(sysw::kLowCool);
                }
            }
            float leaving;
            // Outside air decides how part load is met. With it the flow is constant and the
            // leaving temperature follows the extraction; without it the coil works at full
            // capacity and the flow is cut below. If both sides of the thermostat apply, heating
            // wins.
            if (u.oafrac > 0.0f) {
                leaving = tzmean - qext / fc;
            } else if (!heatSide && !coolSide) {
                leaving = u.tmix;
            } else {
                const float cap = heatSide ? heatCap : sens;
                leaving = std::clamp(u.tmix - cap / fc, std::min(u.tzlo, u.tzhi), std::max(u.tzlo, u.tzhi));
            }
            c.setSd(systd::kLeaving, leaving);
            // Without a rated flow the ratio is 1, so the flow curve of the bypass factor is read
            // at its rated point.
            const float ratio = aa.r(izd + zisw::kRatedFlow) > 0.0f ? u.cfmz / aa.r(izd + zisw::kRatedFlow) : 1.0f;
            c.setSd(systd::kFlowRatio, ratio);
            if (leaving > u.tmix) {
                // Heating; without outside air the fan cycles with the load.
                const float qhavl = aa.r(izd + F::zisw::kQHAvl);
                float flow = u.cfmz;
                // Both values are negative in heating, so their ratio is the running share: -4000
                // of -10000 at 400 gives a flow of 160. An extraction of the other sign is clamped
                // to no flow.
                if (!(u.oafrac > 0.0f)) flow = qhavl < 0.0f ? std::clamp(qext / qhavl, 0.0f, 1.0f) * u.cfmz : 0.0f;
                // Written even when heating is switched off, since the fan power below is built
                // from this word. The low-stage multiplier goes only into the stored flow; the
                // local flow keeps the full value for the heat and moisture sums.
                c.setZd(zoned::kHeatFlow, flow * u.m1);
                if (u.heatOn > 0.0f && flow >= 0.01f) {
                    const Moist m = mixedHumidity(c, u, z, flow);
                    c.setSd(systd::kMoisture, m.w93);
                    c.setSd(F::systd::kWMix, m.wmix);
                    wzone = m.wmix;
                    aa.setR(izd + zisw::kEnteringWb, WBFS(u.tmix, m.wmix, u.p));
                    qzh = std::min((u.tmix - leaving) * u.fs * flow, 0.0f);
                    if (!packaged) {
                        const float capFt = c.curve(sysw::kHeatCapFt, u.tmix, u.ewt);
                        const float cap = capFt * aa.r(izd + zisw::kHeatCap);
                        c.setSd(systd::kHeatCapFt, capFt);
                        c.setSd(systd::kHeatCap, cap);
                        const float eirFt = c.curve(sysw::kHeatEirFt, u.tmix, u.ewt);
                        // The ratio to capacity goes through the part-load curve into eir, so the
                        // input is full capacity times eir, not load times eir. Capacity -12000
                        // and qzh -6000 give a ratio of 0.5; with a rated 0.25, a temperature
                        // curve of 1 and a part-load value of 0.6 the input is 12000 x 0.15 =
                        // 1800.
                        plrH = cap != 0.0f ? qzh / cap : 0.0f;
                        const float fplr = c.curve(sysw::kHeatEirFplr, plrH, plrH);
                        eir = eirFt * c.s(sysw::kHeatEir) * fplr;
                        c.setSd(systd::kEirFt, eirFt);
                        c.setSd(systd::kEirFplr, fplr);
                        c.setZd(zoned::kHeatInput, -(cap * eir));
                        elecHeat = c.zd(zoned::kHeatInput) * btuToKw;
                        if (elecHeat > 0.0f)
                            PEAKZONEDIST(rs, 1, elecHeat, fplr > 0.0f ? std::min(elecHeat, elecHeat / fplr) : elecHeat,
                                         kHeatSlot, aa.i(izp + F::zonew::kElectricMeter));
                    }
                }
            } else {
                // Cooling, or the dead band.
                tsup = std::max(u.tmix - sens / fc, c.s(sysw::kMinSupplyT) - th.half);
                float ewb = enteringWetBulb(c, izd);
                // The bypass factor is the share of air that passes the coil untouched. Supply air
                // is thus bf x tmix + (1 - bf) x tdew, which is solved for tdew below: entering
                // 76, supply 56 and bf 0.2 give (56 - 15.2) / 0.8 = 51. The lower clamp keeps a
                // curve from producing zero or less.
                const float bf = std::clamp(c.curve(sysw::kCoilBfFt, ewb, u.ewt) * c.s(sysw::kCoilBf) *
                                                CURVE(rs, isp, c.si(sysw::kCoilBfFlow), ratio, ratio),
                                            0.001f, 1.0f);
                c.setSd(systd::kBypass, bf);
                // At a bypass factor of 1 the coil has no dew point of its own.
                const float tdew = bf < 1.0f ? (tsup - bf * u.tmix) / (1.0f - bf) : tsup;
                const float wdew = satW(tdew, u.p);
                c.setSd(systd::kDewT, tdew);
                c.setSd(systd::kDewW, wdew);
                const float qcavl = aa.r(izd + F::zisw::kQCAvl);
                float flow = u.cfmz;
                if (!(u.oafrac > 0.0f)) flow = qcavl > 0.0f ? std::clamp(qext / qcavl, 0.0f, 1.0f) * u.cfmz : 0.0f;
                c.setZd(zoned::kCoolFlow, flow * u.m1);
                if (u.coolOn > 0.0f && flow >= 0.001f) {
                    Moist m = mixedHumidity(c, u, z, flow);
                    c.setSd(systd::kMoisture, m.w93);
                    float wmix = m.wmix;
                    wzone = wmix;
                    wleave = wmix;
                    // Moisture condenses only if the mixed air is wetter than saturation at the
                    // coil's dew point. Otherwise wleave stays equal to wmix and the latent load
                    // is zero.
                    if (wmix > wdew && bf < 1.0f) {
                        const float fo = u.oafrac > 0.0f ? rs.sys.dsystd.r(31) : 0.0f;
                        // Zone balance with the coil in the circuit, solved for the zone humidity.
                        // Without outside air or infiltration, bf 0.2, wdew 0.008 and a gain of
                        // 0.001 give 0.0074 / 0.8 = 0.00925; the air then leaves at 0.00825, so
                        // the coil removes exactly the 0.001 gained.
                        wzone = (bf * fo * u.wo + (1.0f - bf) * wdew + m.w93 + m.r * u.wo) /
                                (m.r + 1.0f - (1.0f - fo) * bf);
                        wzone = std::min(wzone, satW(tzmean, u.p));
                        wmix = (1.0f - u.oafrac) * wzone + u.oafrac * u.wo;
                        wleave = (1.0f - bf) * wdew + bf * wmix;
                    }
                    c.setSd(F::systd::kWMix, wmix);
                    c.setSd(systd::kWLeave, wleave);
                    qzc = std::max((u.tmix - leaving) * u.fs * flow, 0.0f);
                    // The wet bulb is stored and read back so that the capacity and input curves
                    // below use the humidity just found, with the same lower limit as before.
                    aa.setR(izd + zisw::kEnteringWb, WBFS(u.tmix, wmix, u.p));
                    ewb = enteringWetBulb(c, izd);
                    float latFlow = flow;
                    if (u.oafrac > 0.0f) {
                        // With outside air the fan runs on while the compressor cycles, so
                        // moisture is removed only for the compressor's share: qzc 6000 against
                        // 12000 is 0.5, and 400 of flow counts as 200. This must come before the
                        // latent heat joins qzc, because s2 is sensible only.
                        const float s2 = sensibleCapacity(c, u, izd, ewb);
                        const float run = s2 > 0.0f ? std::max(0.0f, qzc / s2) : 0.0f;
                        rs.sys.sspReport.setR(1, run);
                        latFlow = u.cfmz * run;
                    }
                    latent = std::max(wmix - wleave, 0.0f) * u.fl * latFlow;
                    // From here qzc is sensible plus latent, as the comparison with the total
                    // capacity requires.
                    qzc += latent;
                    const float capFt = c.curve(sysw::kCoolCapFt, ewb, u.ewt);
                    const float cap = capFt * aa.r(izd + zisw::kCoolCap) * u.m4;
                    c.setSd(systd::kCoolCapFt, capFt);
                    c.setSd(systd::kCoolCap, cap);
                    const float eirFt = c.curve(sysw::kCoolEirFt, ewb, u.ewt);
                    plrC = cap > 0.0f ? qzc / cap : 0.0f;
                    const float fplr = c.curve(sysw::kCoolEirFplr, plrC, plrC);
                    eir = eirFt * c.s(sysw::kCoolEir) * fplr;
                    c.setSd(systd::kEirFt, eirFt);
                    c.setSd(systd::kEirFplr, fplr);
                    if (packaged && src == 9) {
                        GHPPWR(rs, qzc, u.tmix, ewb, flow, 1);
                        // For source 9 GHPPWR supplies the input, while the part-load ratio and
                        // eir found above still go to the reports and sums.
                        c.setZd(zoned::kCoolInput, rs.sys.shpz.r(hp::shpz::kCoolOther));
                    } else {
                        c.setZd(zoned::kCoolInput, cap * eir);
                    }
                    const float e = c.zd(zoned::kCoolInput) * btuToKw;
                    if (e > 0.0f)
                        PEAKZONEDIST(rs, 1, e, fplr > 0.0f ? std::min(e, e / fplr) : e, kCoolSlot,
                                     aa.i(izp + F::zonew::kElectricMeter));
                    if (packaged && rs.sys.sspReport.r(hp::ssp::kPrecooling) == 1.0f && u.cfmz > 0.0f) {
                        // Power per thousand of cooling capacity, scaled by the running share:
                        // 0.02 with a capacity of 12000 at half flow gives 0.12. It goes into the
                        // zone's electricity but not into the compressor input.
                        const float pre = c.s(sysw::kPrecoolPower) * aa.r(izd + zisw::kCoolCap) * 0.001f *
                                          (flow / u.cfmz);
                        c.setSd(systd::kPrecoolPower, pre);
                        c.setZd(F::zoned::kEZone, c.zd(F::zoned::kEZone) + pre);
                    }
                    if (packaged && hpSums) {
                        auto& s = rs.sys.shp;
                        s.setR(1, s.r(1) + n * c.zd(zoned::kCoolInput));
                        s.setR(2, s.r(2) + n * plrC);
                        s.setR(3, s.r(3) + n * qzc);
                        s.setR(4, s.r(4) + n * c.sd(systd::kPrecoolPower));
                    }
                }
            }
            c.setSd(systd::kCoolPlr, plrC);
            c.setSd(systd::kHeatPlr, plrH);
            c.setSd(systd::kEir, eir);
            c.setSd(systd::kWZone, wzone);
            frameHook(rs, packaged ? hook::kPtAfterZone : hook::kHpAfterZone, 1.0f);
            // Heating of the packaged units by their source.
            float heatWord = 0.0f;  // the unit's heating electric beyond elecHeat
            if (packaged) {
                const float cap12 = aa.r(izd + zisw::kHeatCap);
                if (src < 0) {
                    auto& pd = rs.sys.plantd;
                    const float flow = c.zd(zoned::kHeatFlow);
                    // The plant receives the load, the flow-weighted entering temperature and the
                    // flow, so word 2 divided by word 3 is the mean entering temperature over all
                    // units served.
                    pd.setR(1, pd.r(1) + qzh * n);
                    pd.setR(2, pd.r(2) + u.tmix * flow * n);
                    pd.setR(3, pd.r(3) + flow * n);
                } else if (F::isFurnace(src)) {
                    serveZoneHeat(rs, qzh, cap12, src, n);
                    if (hpSums) {
                        auto& s = rs.sys.shp;
                        s.setR(13, s.r(13) - rs.sys.frame.ffuel.r(F::ffuel::kFuel));
                        s.setR(12, s.r(12) + qzh * n);
                    }
                } else if (src == 4) {
                    float e = 0.0f;
                    // enteringAir leaves this word unwritten for packaged units, so it is set
                    // before HPUNIT is called. The supplemental heat comes back in supp and is
                    // served after the fan.
                    c.setSd(F::systd::kTMix, u.tmix);
                    HPUNIT(rs, qzh, cap12, 1.0f, u.m3, e, supp, n);
                    elecHeat = e;
                    const float fplr = c.sd(hp::systd::kHPEirFplr);
                    if (e > 0.0f)
                        PEAKZONEDIST(rs, 1, e, fplr > 0.0f ? std::min(e / fplr, e) : e, kHeatSlot,
                                     aa.i(izp + F::zonew::kElectricMeter));
                    plrH = c.sd(hp::systd::kHPPlr);
                } else if (src == 9) {
                    if (zoneSrc == 9) rs.sys.shp.setR(hp::shp::kExtraLoad, c.zd(F::zoned::kQBB));
                    GHPPWR(rs, qzh, u.tmix, aa.r(izd + zisw::kEnteringWb), c.zd(zoned::kHeatFlow), 2);
                    elecHeat = rs.sys.shpz.r(hp::shpz::kHeatAux) * btuToKw;
                } else if (src == F::kElectric) {
                    serveZoneHeat(rs, qzh, cap12, src, n);
                    // heatWord enters only the zone's heating-electric word; the zone total and
                    // the system's heating sum below take elecHeat alone.
                    heatWord = -qzh * btuToKw;
                }
            }
            // Sums of the zone's unit.
            const float n1 = n;
            c.addSd(systd::kLatent, latent * n1);
            c.addSd(F::systd::kQCCoil, qzc * n1);
            c.addSd(F::systd::kQCSys, qzc * n1);
            c.addSd(F::systd::kQHCoil, qzh * n1);
            c.addSd(F::systd::kQHSys, qzh * n1);
            const float coolIn = c.zd(zoned::kCoolInput), heatIn = c.zd(zoned::kHeatInput);
            aa.setR(izd + zisw::kCoolElec, coolIn * btuToKw);
            c.addSd(systd::kCoolElec, coolIn * btuToKw * n1);
            aa.setR(izd + zisw::kHeatElec, elecHeat + heatWord);
            c.addSd(F::systd::kElecH, elecHeat * n1);
            c.setZd(F::zoned::kEZone, c.zd(F::zoned::kEZone) + elecHeat + coolIn * btuToKw);
            if (!packaged) {
                // The loop takes the heat drawn from the air plus the compressor's input: 12000 +
                // 3000 = 15000. In heating the input covers part of the need, so -12000 + 3000
                // leaves -9000 to be taken from the water. Inputs must still be in heat units
                // here, not kW.
                wc.setR(wccdat::kUnitRejected, qzc + coolIn);
                wc.setR(wccdat::kRejected, wc.r(wccdat::kRejected) + (qzc + coolIn) * n1);
                const float taken = std::min(qzh + heatIn, 0.0f);
                wc.setR(wccdat::kUnitTaken, taken);
                wc.setR(wccdat::kTaken, wc.r(wccdat::kTaken) + taken * n1);
                // Water flow: with zone word 159 = 1 only while the compressor runs.
                const bool withCompressor = aa.i(izp + zonew::kWaterWithCompressor) == 1;
                // A unit that draws water with its compressor has its flow cut to the part-load
                // ratio: 3 at 0.5 counts as 1.5, and none when idle. The others draw full flow
                // while the loop is on, and their idle flow enters the total but neither the
                // cooling nor the heating sum.
                float w6 = u.loopOn ? aa.r(izd + zisw::kWaterFlow) : 0.0f;
                if (plrC > 0.0f) {
                    if (withCompressor) w6 *= plrC;
                    wc.setR(wccdat::kUnitFlowCool, w6);
                    wc.setR(wccdat::kFlowCool, wc.r(wccdat::kFlowCool) + w6 * n1);
                } else if (plrH > 0.0f) {
                    if (withCompressor) w6 *= plrH;
                    wc.setR(wccdat::kUnitFlowHeat, w6);
                    wc.setR(wccdat::kFlowHeat, wc.r(wccdat::kFlowHeat) + w6 * n1);
                } else if (withCompressor) {
                    w6 = 0.0f;
                }
                wc.setR(wccdat::kUnitFlow, w6);
                wc.setR(wccdat::kFlow, wc.r(wccdat::kFlow) + w6 * n1);
                aa.setR(izd + zisw::kWaterUsed, (plrC + plrH) * aa.r(izd + zisw::kWaterFlow));
                aa.setR(izd + zisw::kNetLoop, wc.r(wccdat::kUnitRejected) + wc.r(wccdat::kUnitTaken));
            }
            // This is the state airFactors starts from at the top of the zone's next pass. The
            // zone humidity stands in when no positive mixed humidity was recorded.
            keepUnitAir(rs, isp, izd, u.tmix, c.sd(F::systd::kWMix) > 0.0f ? c.sd(F::systd::kWMix) : wzone, true);
            c.addSd(F::systd::kQLatSys, n1 * aa.r(izp + F::zonew::kLatent));
            c.addSd(F::systd::kQRetSys, n1 * aa.r(izp + zonew::kReturnHeat));
        }
        // Fan.
        const float fanFlow = c.zd(zoned::kHeatFlow) + c.zd(zoned::kCoolFlow);
        // fanFlow already carries the low-stage flow multiplier, and m2 comes on top of it: 400 x
        // 0.7 = 280 at 0.0003 per unit of flow and m2 0.9 gives 0.0756.
        const float fan = c.s(sysw::kFanPower) * fanFlow * u.m2;
        c.setZd(zoned::kFanPower, fan);
        c.setZd(zoned::kFlow, fanFlow);
        c.addSd(F::systd::kEFanSys, n * fan);
        if (fan > 0.0f) PEAKZONEDIST(rs, 1, fan, fan, kFanSlot, aa.i(izp + F::zonew::kFanMeter));
        c.setZd(F::zoned::kEZone, c.zd(F::zoned::kEZone) + fan + ekept);
        // Supplemental heat of the packaged heat pumps.
        float suppPlant = 0.0f;
        if (packaged && src == 4 && z.conditioned && supp != 0.0f) {
            const int s220 = c.si(sysw::kSuppSource);
            if (F::isFurnace(s220)) {
                serveZoneHeat(rs, supp, c.s(sysw::kSuppCap), s220, n);
                sumSuppFuel -= rs.sys.frame.ffuel.r(F::ffuel::kFuel);
            } else if (s220 == F::kElectric) {
                serveZoneHeat(rs, supp, c.s(sysw::kSuppCap), s220, n);
            } else {
                // Supplemental heat that is neither furnace nor electric is only summed here; with
                // a negative source it also joins the plant's load word, without adding flow or
                // temperature.
                c.addSd(systd::kSuppSum, supp * n);
                suppPlant = supp;
                if (s220 < 0) {
                    auto& pd = rs.sys.plantd;
                    pd.setR(1, pd.r(1) + supp * n);
                }
            }
            sumSupp += supp * n;
        }
        // The zone's baseboards.
        const float qbb = c.zd(F::zoned::kQBB);
        if (z.conditioned) {
            if (zoneSrc < 0) {
                aa.setR(izd + zisw::kTMean, tzmean);
                aa.setR(izd + zisw::kBaseboard, qbb);
                bbPlant += qbb * n;
            } else {
                const float before = c.zd(F::zoned::kEZone);
                serveZoneHeat(rs, qbb, aa.r(izp + F::zonew::kBaseboard), zoneSrc, n);
                // The baseboards' electricity is found as the change in the zone total across
                // serveZoneHeat, so nothing else may alter that word between the two readings.
                aa.setR(izd + zisw::kHeatElec, aa.r(izd + zisw::kHeatElec) + c.zd(F::zoned::kEZone) - before);
            }
        }
        c.setZd(F::zoned::kQZH, qzh);
        c.setZd(F::zoned::kQZC, qzc);
        if (packaged) {
            aa.setR(izd + zisw::kFlowKept, u.cfmz * u.m1);
            aa.setR(izd + zisw::kFlag, 1.0f);
            aa.setR(izd + zisw::kTMean, tzmean);
            // The supplemental heat is included only where a heat pump draws it from the plant.
            aa.setR(izd + zisw::kResult, qzh + (src == 4 && c.si(sysw::kSuppSource) < 0 ? suppPlant : 0.0f));
            aa.setR(izd + zisw::kBaseboard, qbb);
        }
        // Hourly report values.
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) {
            const float vals[15] = {c.sd(systd::kLeaving), qzh, qzc, fan, u.tmix, tsup, c.sd(F::systd::kWMix),
                                    wleave, u.oafrac, latent, plrC, plrH, eir, aa.r(izd + zisw::kEnteringWb),
                                    wc.r(wccdat::kUnitFlow)};
            for (int k = 0; k < 15; ++k) c.setZd(zoned::kReport + k, vals[k]);
        }
        // This closes the zone's electricity, so it must follow the unit, fan and baseboard
        // additions.
        endZone(rs, z, isp);
        // Return humidity.
        const float v = aa.r(izp + F::zonew::kVolume) * n;
        sumV += v;
        // The return humidity is weighted by volume: 8000 at 0.008 and 2000 at 0.010 give 0.0084.
        // A zone whose unit did not run enters with the outdoor humidity, the starting value of
        // wzone.
        sumWV += wzone * v;
    }
    // End of the hour.
    c.setSd(F::systd::kCoolOn, coolKept);
    // Both switches are restored before the status test, so an hour that was broken off leaves
    // them as it found them.
    c.setSd(F::systd::kHeatOn, heatKept);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    // Without any zone volume the return humidity of the system keeps its earlier value.
    if (sumV > 0.0f) aa.setR(isp + sysw::kReturnW, sumWV / sumV);
    if (packaged) {
        // The baseboard load was summed with the zone multipliers in the loop and is added to the
        // plant's load word once.
        if (zoneSrc < 0) rs.sys.plantd.setR(1, rs.sys.plantd.r(1) + bbPlant);
        if (src < 0) aa.setR(isp + sysw::kHeatLoad, c.sd(F::systd::kQHSys));
        if (hpSums) {
            rs.sys.shp.setR(15, rs.sys.shp.r(15) + sumSupp);
            rs.sys.shp.setR(16, rs.sys.shp.r(16) + sumSuppFuel);
        }
        // The recovery heater is run after the zones, with no load or flow of its own, in GHPPWR's
        // third mode; modes 1 and 2 are the cooling and heating calls made for each zone.
        if (src == 9 && c.si(sysw::kRecoveryHeater) >= 1) GHPPWR(rs, 0.0f, tdb, base.wbo, 0.0f, 3);
        frameHook(rs, hook::kPtEnd, 2.0f);
    } else {
        frameHook(rs, hook::kHpEnd, 2.0f);
    }
}

}  // namespace

void HTPUMP(RunState& rs) { unitSystem(rs, false); }
void PTAC(RunState& rs) { unitSystem(rs, true); }

}  // namespace engine
