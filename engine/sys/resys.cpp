// RESYS: the residential system. One packaged unit (air conditioner with a
// direct-expansion coil, furnace or electric heat, an air-source or an
// engine-driven heat pump, an evaporative cooler alone or staged with the
// coil) cycles on the thermostat of the control zone, the system's first
// zone; its run fractions apply to every zone it serves. Windows may be
// opened instead of running the unit. The zones' temperatures are solved
// here with a residential thermostat (a band of half a degree); after the
// zones the coil loads follow from a moisture balance of the whole house
// and the unit's energy is metered.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/drand.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/resys.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

namespace {

using namespace frame;
namespace hs = engine::hp::systd;
namespace hw = engine::hp::sysw;
namespace rw = engine::resys::sysw;
namespace rsd = engine::resys::systd;

constexpr unsigned kErrorBox = 0x2010;
constexpr float kHalfBand = 2.0f;  // throttling slope factor: a band of 0.5 degree

// Working values of a single call. A fresh Hour is built on the stack each time, so nothing here
// outlives the hour. The control zone fills most of it, and the later zones and the unit's section
// read it back.
struct Hour {
    // The unit's multipliers of the hour.
    float m1 = 1, m2 = 1, m3 = 1, m4 = 1;
    // These stay 1 while the evaporative cooler runs in its first stage. When the second stage
    // takes over they become that stage's ratios, so e1 scales the air flow and e2 the pump power.
    float e1 = 1, e2 = 1, e3 = 1;
    bool evapServes = false;   // the staged evaporative cooler holds the zone
    float tevap = 0.0f, twbEvap = 0.0f;
    // Zero stands for "not worked out". The duct correction and the heat-pump-only capacity test
    // for it and are skipped when the heat pump is below its lowest outdoor temperature.
    float thp = 0.0f;          // leaving temperature of the heat pump alone
    float qhpz = 0.0f;         // heat-pump-only capacity of the control zone
    float rhp = 0.0f;          // heat-pump-only run fraction
    float tCond = 0.0f;        // condensing temperature of the cooling curves
    // Zero keeps the windows shut. A positive value lets temperatures alone decide, and a negative
    // one also asks that the outdoor enthalpy not exceed the indoor enthalpy.
    float av = 0.0f;           // venting availability
    float draw = 0.0f;
    float fv = 0.0f;           // the control zone's vent flow
    float days = 0.0f;         // days of the load memory
    float thSched = 0.0f, tcSched = 0.0f;
    float heatReport = 0.0f;   // heating report sum of the zones' baseboards
    float controlT = 0.0f;     // the control zone's temperature after the hour
    // Set by the control zone and then followed by the later zones, which vent with its flow fv
    // instead of testing the outdoor air themselves.
    bool venting = false;
};

// Callers check that the schedule index is positive before they come here, since an index of zero
// or less marks a schedule that was not given.
float sched(const RunState& rs, std::int32_t j) { return frameSchedule(rs, j); }

// A multiplier of zero or less counts as 1. The duct heat is divided by the result, so it must not
// be zero.
float multiplierOf(const RunState& rs, std::int32_t izp) {
    const float m = rs.aa.r(izp + zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

void add(RunState& rs, std::int32_t k, float v) { rs.aa.setR(k, rs.aa.r(k) + v); }

// Code 4 is computed by HPUNIT and its supplemental source, code 9 by GHPPWR. Both take their
// heating capacity from the curves below.
bool heatPump(int code) { return code == 4 || code == 9; }

// Publishes the zone's temperature of the hour in its slot of the zone
// temperature table (the sunspace and Trombe-wall neighbours read it).
void publishSlot(FrameState& fs, int s, float t) {
    // Zones without a slot in the table are skipped here. An index outside the range would write
    // over other data.
    if (s < 1 || s > tromwl::kMaxSlots) return;
    // The oldest value moves first. In the reverse order the new temperature would be copied into
    // all three places and the history lost.
    fs.tromwl.setR(tromwl::slotBack2(s), fs.tromwl.r(tromwl::slotBack1(s)));
    fs.tromwl.setR(tromwl::slotBack1(s), fs.tromwl.r(tromwl::slotNow(s)));
    fs.tromwl.setR(tromwl::slotNow(s), t);
}

// Reports the input error and leaves the error status set. RESYS returns straight after this call,
// before any zone of the hour has been solved.
void sunspaceControlError(RunState& rs, std::int32_t izp) {
    MSGSIM(rs, -1);
    listing(rs, " The control ZONE (" + rs.aa.txt(izp, 8) + ") in a RESYS SYSTEM");
    listing(rs, " cannot be a sunspace.");
    MESSAGEBOX(rs, "RESYS has SUNSPACE as CONTROL-ZONE - ABORTING", "RESYS Errors", kErrorBox);
    rs.setStatus(wctrl::kErrors);
}

// Vent flow of the control zone (the natural-ventilation rules): air changes
// for method 1, otherwise the wind-and-stack flow through the openings.
float ventFlow(RunState& rs, std::int32_t isp, std::int32_t izp, float tz, float tdb) {
    auto& aa = rs.aa;
    const float vol = aa.r(izp + zonew::kVolume);
    // Air changes per hour times volume over 60 gives a flow per minute. For example, 2 changes in
    // 12000 cubic feet are 400 cubic feet per minute.
    if (aa.i(isp + sysw::kVentMethod) == 1) return aa.r(isp + sysw::kVentAirChanges) * vol / 60.0f;
    const float cw = aa.r(izp + zonew::kWindCoef), cs = aa.r(izp + zonew::kStackCoef);
    const float v = rs.sim.weath.r(wth::kWindSpeed);
    const int month = rs.sim.time.i(time_::kMonth);
    // The wind factor comes from a table of twelve monthly values. A month outside 1 to 12 gives
    // 0, which leaves the stack effect alone to drive the flow.
    const float fm = (month >= 1 && month <= 12) ? rs.lds.locald.r(18 + month) : 0.0f;
    // Wind and stack flows are combined as the root of the sum of their squares, so the stronger
    // one dominates. The absolute value keeps the root real whichever side is warmer.
    float flow = std::sqrt(cw * cw * fm * v * v + cs * cs * std::fabs(tz - tdb)) * aa.r(izp + zonew::kOpeningArea);
    const float most = aa.r(isp + sysw::kVentMaxAirChanges);
    // A limit of zero means no limit. With 20 air changes in 12000 cubic feet the flow is held to
    // 4000 cubic feet per minute.
    if (most > 0.0f) flow = std::min(flow, most * vol / 60.0f);
    return flow;
}

}  // namespace

// Simulates one hour of one system. The control zone must come first: its pass finds the supply
// temperatures, decides between heating, cooling and open windows, and turns its load into run
// fractions. The other zones then receive air in those proportions. Only after the loop are the
// latent and infiltration sums complete, so the coil's moisture balance, fan and compressor energy
// follow there. Humidity, coil wet bulb, duct heat and the load memory are left in the system's
// record for the next hour.
void RESYS(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& ss = rs.sys.ssresy;
    auto& shp = rs.sys.shp;
    auto& dsd = rs.sys.dsystd;
    auto& md = rs.sys.miscd;
    auto& fs = rs.sys.frame;
    const auto& w = rs.sim.weath;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const float tdb = w.r(wth::kDryBulb), twb = w.r(wth::kWetBulb), wo = w.r(wth::kHumidity);
    // Falls back to standard sea-level pressure in inches of mercury when the weather gives none,
    // because the psychrometric functions need a positive pressure.
    const float p = w.r(wth::kPressure) > 0.0f ? w.r(wth::kPressure) : 29.921f;
    const float btuToKw = md.r(miscd::kBtuToKw), kwToBtu = md.r(miscd::kKwToBtu);
    const bool fanOn = sd.r(systd::kFanOn) != 0.0f;
    const float heatOn = sd.r(systd::kHeatOn), coolOn = sd.r(systd::kCoolOn);
    const bool hpSums = shp.r(hp::shp::kFlag) != 0.0f;
    const bool sspOn = rs.sys.sspReport.r(hp::ssp::kOn) == 1.0f;
    const int code = aa.i(isp + airrec::sys::kHeatSource);
    const int zoneSource = aa.i(isp + airrec::sys::kBaseboardSource);
    const bool evapUnit = aa.i(isp + rw::kEvapCooler) == 1;
    const int evapMode = aa.i(isp + rw::kEvapMode);
    const float flow = aa.r(isp + rw::kDesignFlow);
    const std::int32_t ductZone = aa.i(isp + sysw::kDuctZone);
    const float ua = aa.r(isp + sysw::kDuctUa);
    // S and SI read the system's record anew at each use, so they see values that this call has
    // written meanwhile, such as the evaporative flow, the humidity and the coil wet bulb. The
    // constants above are copies taken at the start.
    auto S = [&](int k) { return aa.r(isp + k); };
    auto SI = [&](int k) { return aa.i(isp + k); };
    Hour h;

    // 1. Start of the hour.
    sd.setR(hs::kCoolPlr, coolOn);
    sd.setR(hs::kHPPlr, heatOn);
    ss.setR(ssresyw::kNatVentHeld, 0.0f);
    ss.setR(ssresyw::kNatVentSum, 0.0f);
    // Zero means that no venting set point is known yet. The control zone's thermostat fills in a
    // default if neither the schedule nor the load memory has supplied one.
    ss.setR(ssresyw::kVentSetPoint, 0.0f);
    sd.setR(hs::kOutdoorFan, 0.0f);
    sd.setR(rsd::kSupplyFan, 0.0f);
    sd.setR(systd::kEFanSys, 0.0f);
    sd.setR(hs::kQSupp, 0.0f);
    if ((S(sysw::kVentAirChanges) != 0.0f || SI(sysw::kVentMethod) != 1) && SI(sysw::kVentSchedule) > 0) {
        if (SI(sysw::kVentTempSchedule) > 0) ss.setR(ssresyw::kVentSetPoint, sched(rs, SI(sysw::kVentTempSchedule)));
        h.av = sched(rs, SI(sysw::kVentSchedule));
        // This field holds last hour's venting flag, written at the end of RESYS. Windows that
        // were open stay available without a new draw; chance decides only about opening closed
        // ones.
        if (S(sysw::kProbabilityOff) != 1.0f && SI(sysw::kOpenVentSchedule) > 0) {
            // The state of the random sequence is kept in ss between hours. It is written back
            // after the draw so that the next draw continues the sequence instead of repeating it.
            float x = ss.r(ssresyw::kRandom);
            h.draw = DRAND(x);
            ss.setR(ssresyw::kRandom, x);
            // The schedule value is the chance of opening: with 0.3, a draw of 0.2 lets the
            // windows open and a draw of 0.4 keeps them shut for the hour.
            if (h.draw > sched(rs, SI(sysw::kOpenVentSchedule))) h.av = 0.0f;
        }
    }
    frameHook(rs, resys::hook::kStart, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;

    // 2. The zones.
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    const std::int32_t izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    float c = md.r(kCons1);
    float lf = md.r(miscd_air::kCons2);
    // These three are replaced in the control zone's pass by values for this hour's air. Zones
    // after it use the new ones.
    float cq = c * flow;  // heat per degree of the unit's air flow
    bool controlDone = false;
    std::int32_t izd = izd1;
    for (int izn = 1; izn <= nz; ++izn, izd += nzd) {
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, izn);
        const std::int32_t izp = aa.i(izd + zisw::kZone);
        ps.setI(ptrsys::kCurrentZone, izp);
        zd.clear(1, zoned::kCleared);
        const bool control = izn == 1;
        const float mult = multiplierOf(rs, izp);
        const bool conditioned = aa.i(izp + zonew::kType) == 1;
        const float tz = aa.r(izd + zisw::kT);
        const float zflow = aa.r(izd + zisw::kCfmZ);
        float F = zflow;
        // 2.1 The control zone.
        if (control) {
            if (aa.i(izp + zonew::kSunspaceRole) == 1) {
                sunspaceControlError(rs, izp);
                return;
            }
            // The fan's temperature rise uses the factor stored before this call. The new factor
            // needs the specific volume at tmix, which is not known until tmix is.
            const float tmix = tz + S(rw::kFanHeat) * md.r(miscd_air::kCons3);
            sd.setR(systd::kTMix, tmix);
            const float W = S(sysw::kZoneHumidity);
            const float v = specificVolume(tmix, W, p);
            // Heat carried by one cubic foot per minute over one degree for an hour. With W =
            // 0.008 and v = 13.5 it is 0.2435 * 60 / 13.5, about 1.08. The latent factor below is
            // 1061 * 60 over the same volume, about 4716 per unit of humidity ratio.
            c = (0.24f + 0.44f * W) * 60.0f / v;
            lf = 63660.0f / v;
            md.setR(kCons1, c);
            md.setR(miscd_air::kCons2, lf);
            md.setR(miscd_air::kCons3, 0.3996f / c);
            cq = c * flow;
            // The value in the record is still last hour's. It must be cleared, since later tests
            // take any nonzero flow as a sign that the evaporative cooler runs this hour.
            aa.setR(isp + rw::kEvapFlowHour, 0.0f);
            if (fanOn && conditioned) {
                controlDone = true;
                // Without heating or cooling the unit would blow air at the mixed temperature, so
                // both limits start there and each is moved only if its equipment can run.
                float tslo = tmix, tshi = tmix;
                aa.setR(izd + zisw::kQCAvl, 0.0f);
                aa.setR(izd + zisw::kQHAvl, 0.0f);
                const std::int32_t hsch = aa.i(izp + zonew::kHeatSetSchedule), csch = aa.i(izp + zonew::kCoolSetSchedule);
                const std::int32_t vsch = SI(sysw::kVentTempSchedule);
                // A negative value in the venting temperature schedule is a code for an automatic
                // set point, and its size is the number of days of load memory. For example, -3
                // gives trunc(3.5) = 3 days, and -7 is held to 4 because the memory has 96 hours.
                if (hsch > 0 && csch > 0 && vsch > 0 && sched(rs, vsch) < 0.0f) {
                    h.days = std::min(4.0f, std::trunc(0.5f - sched(rs, vsch)));
                    h.thSched = sched(rs, hsch);
                    h.tcSched = sched(rs, csch);
                    // Places the set point between the heating and cooling set points by the share
                    // of heating in the remembered loads. With 68 and 78 and a share of 0.75 it is
                    // 75.5, which stores warmth; with no heating it would be 68 and is raised to
                    // 70. The small term avoids 0/0 while the memory is empty.
                    const float f = S(sysw::kMemoryHeat) / (S(sysw::kMemoryHeat) + S(sysw::kMemoryCool) + 0.0001f);
                    ss.setR(ssresyw::kVentSetPoint, std::max(h.thSched + (h.tcSched - h.thSched) * f, 70.0f));
                }
                if (coolOn != 0.0f) {
                    bool coil = true;
                    if (evapUnit) {
                        float eff = 0.0f;
                        EVAPDR(rs, 1.0f, S(rw::kEvapEffectiveness), 1.0f, tdb, twb, eff, h.tevap, h.twbEvap);
                        dsd.setR(resys::dsystd::kEvapEff, eff);
                        tslo = h.tevap;
                        // In mode 0 the evaporative cooler is the only cooling and its leaving
                        // temperature stands. In the staged mode the coil below replaces tslo, and
                        // section 2.9 decides which of the two serves the hour.
                        if (evapMode == 0) {
                            zd.setR(zoned::kTZLo, h.tevap);
                            coil = false;
                        }
                    }
                    if (coil) {
                        // Kept in the hour's record because the bypass, capacity, input and
                        // recovery curves after the zones need the same condensing temperature.
                        h.tCond = rs.sys.sspReport.r(hp::ssp::kPrecooling) == 1.0f
                                      ? shp.r(hp::shp::kPrecooledCondenser)
                                      : std::max(tdb, S(rw::kMinCondensing));
                        // The wet bulb is the one left by the last hour, since this hour's
                        // moisture balance needs the run fraction that is still to be found. After
                        // the balance the capacity is computed again with the new value.
                        const float tw = std::max(S(sysw::kCoolCoilWb), S(rw::kMinCondensing) - 10.0f);
                        sd.setR(rsd::kEnteringWb, tw);
                        const float capFt = CURVE(rs, isp, SI(hw::kCoolCapFt), tw, h.tCond);
                        sd.setR(hs::kCapFt, capFt);
                        sd.setR(hs::kCoolCap, capFt * S(hw::kCoolCap));
                        const float shFt = CURVE(rs, isp, SI(rw::kSensibleFt), tw, h.tCond);
                        sd.setR(rsd::kSensibleFactor, shFt);
                        // Sensible capacity shifts with the entering air by up to 20 degrees
                        // either side of 80, and lies between zero and the total capacity. With cq
                        // = 1080, a bypass of 0.1, tmix = 75 and a curve-corrected capacity of
                        // 24000 it is 24000 - 1080 * 0.9 * 5 = 19140, if the total allows. The
                        // supply air is then 75 - 19140 / 1080, about 57.3 degrees.
                        const float sens = std::min(
                            sd.r(hs::kCoolCap),
                            std::max(cq * (1.0f - S(rw::kBypass)) * std::clamp(tmix - 80.0f, -20.0f, 20.0f) +
                                         shFt * S(hw::kSensibleCap),
                                     0.0f));
                        sd.setR(rsd::kSensibleCap, sens);
                        tslo = cq > 0.0f ? tmix - sens / cq : tmix;
                    }
                }
                // Heating capacities and loads are negative throughout, cooling ones positive.
                // That is why the larger of two heating values is the weaker one, and why
                // subtracting them raises a temperature.
                if (heatOn * S(hw::kHeatCap) < -1.0f) {
                    float avail = S(hw::kHeatCap);
                    if (heatPump(code)) {
                        // Below the heat pump's lowest outdoor temperature only the supplemental
                        // heat is left. Above it the heat pump's own output is used, with the
                        // supplement added only when it is cold enough outdoors for that to be
                        // allowed.
                        avail = S(hw::kSuppCap);
                        if (tdb >= S(hw::kMinOat)) {
                            float capFt = CURVE(rs, isp, SI(hw::kHeatCapFt), tmix, tdb);
                            float frost = 0.0f;
                            if (tdb <= S(hw::kDefrostMaxOat) && SI(hw::kDefrostCurve) != 0)
                                frost = CURVE(rs, isp, SI(hw::kDefrostCurve), twb, tdb);
                            shp.setR(hp::shp::kDefrostFraction, frost);
                            // The defrost fraction is taken off the capacity as time in which the
                            // heat pump does not heat.
                            capFt *= 1.0f - frost;
                            sd.setR(hs::kHPCapFt, capFt);
                            const float qhp = capFt * S(hw::kHeatCap);
                            avail = qhp + (tdb <= S(hw::kSuppMaxOat) ? S(hw::kSuppCap) : 0.0f);
                            // For example, with tmix = 70, cq = 1080, a heat pump output of -30000
                            // and a supplement of -17000, the heat pump alone supplies about 97.8
                            // degrees and both together about 113.5.
                            h.thp = cq > 0.0f ? tmix - qhp / cq : tmix;
                        }
                    }
                    sd.setR(hs::kHeatCapNeg, avail);
                    tshi = cq > 0.0f ? tmix - avail / cq : tmix;
                }
                if (ua > 0.0f && ductZone > 0) {
                    const float td = aa.r(ductZone + zisw::kT);
                    // Temperature change along the duct, from cq * d = ua * (td - (tslo + d / 2)),
                    // where the duct air is taken at its mean temperature. With td = 90, tslo =
                    // 55, ua = 100 and cq = 1080 the air warms by 3500 / 1130, about 3.1 degrees.
                    // The duct zone has not been solved yet, so td is last hour's temperature.
                    const float d82 = (td - tslo) * ua / (0.5f * ua + cq);
                    aa.setR(isp + rw::kCoolDuctRise, d82);
                    tslo = std::max(tslo + d82, S(rw::kMinSupplyT));
                    const float d93 = (td - tshi) * ua / (cq + 0.5f * ua);
                    aa.setR(isp + rw::kHeatDuctRise, d93);
                    tshi = std::min(tshi + d93, S(rw::kMaxSupplyT));
                    if (h.thp != 0.0f) h.thp = std::min(h.thp + d93, S(rw::kMaxSupplyT));
                }
                sd.setR(systd::kTSLo, tslo);
                sd.setR(systd::kTSHi, tshi);
                if (h.thp != 0.0f) h.qhpz = std::min(c * zflow * (tz - h.thp), 0.0f) * sd.r(hs::kHPPlr);
            }
        }
        // 2.2 Air flows and capacities.
        const float plrc = sd.r(hs::kCoolPlr), plrh = sd.r(hs::kHPPlr);
        const float evapFlow = S(rw::kEvapFlow);
        float Fh = zflow;
        if (!control || controlDone) {
            // With an evaporative cooler the zone gets its proportion of that cooler's flow
            // instead of the unit's. In the staged mode the control zone uses it only if the
            // cooler's air is at least as cold as the coil could make it. Later zones look at the
            // flow that the control zone's run fraction has set.
            if (evapUnit && flow > 0.0f) {
                if (!control) {
                    if (S(rw::kEvapFlowHour) != 0.0f) F = zflow / flow * evapFlow;
                    Fh = F;
                } else if (evapMode == 0 ||
                           (zflow > 0.0f && sd.r(rsd::kSensibleCap) / (c * zflow) <= sd.r(systd::kTMix) - h.tevap)) {
                    F = zflow / flow * evapFlow;
                }
            }
            const float on = fanOn ? 1.0f : 0.0f;
            // Capacity at last hour's zone temperature. For the control zone the part-load value
            // is the on/off signal, so this is the full capacity, such as 20 * 1000 * 1.08 =
            // 21600. A later zone with a run fraction of 0.5 would get 10800. The limits keep
            // cooling from turning negative and heating from turning positive.
            aa.setR(izd + zisw::kQCAvl, on * plrc * std::max((tz - sd.r(systd::kTSLo)) * F * c, 0.0f));
            aa.setR(izd + zisw::kQHAvl, on * plrh * std::min((tz - sd.r(systd::kTSHi)) * Fh * c, 0.0f));
            zd.setR(zoned::kTZLo, sd.r(systd::kTSLo));
            zd.setR(zoned::kTZHi, sd.r(systd::kTSHi));
        }
        // 2.3 Duct zone sums, lights.
        const bool isDuctZone = ductZone == izd;
        if (isDuctZone) {
            // Gains and losses to the duct zone are summed apart from each other, over a run of
            // neighbouring fields in the system's record. The loop relies on those fields being
            // contiguous.
            float pos = 0.0f, neg = 0.0f;
            for (int k = sysw::kDuctHeat; k <= sysw::kTerminalCool; ++k) {
                const float v = S(k);
                if (v > 0.0f) pos += v;
                else neg += v;
            }
            sd.setR(systd::kQDPos, pos);
            sd.setR(systd::kQDNeg, neg);
        }
        frameHook(rs, resys::hook::kZone, 1.0f);
        zd.setR(zoned::kERHi, 0.0f);
        zd.setR(zoned::kERLo, 0.0f);
        fs.slot = aa.i(izp + zonew::kSlot);
        aa.setR(izd + zisw::kLightsReturn, 0.0f);
        // The lighting history moves by one hour, oldest value first, before the present value is
        // taken from the loads.
        aa.setR(izd + 247, aa.r(izd + 246));
        aa.setR(izd + 246, aa.r(izd + zisw::kLights0));
        aa.setR(izd + zisw::kLights0, aa.r(izp + zonew::kLights));
        // The duct heat is a total for the system. Dividing by the multiplier gives the part that
        // belongs to one of the identical zones.
        const float ductHeat = isDuctZone ? (sd.r(systd::kQDPos) + sd.r(systd::kQDNeg)) / mult : 0.0f;
        const float qcavl0 = aa.r(izd + zisw::kQCAvl);

        float erz = 0.0f, a = 0.0f, g0 = 1.0f, qbb = 0.0f;
        // Set points far out of reach stand for "no thermostat". Zones that merely share the
        // unit's air keep them, so the comparisons with set points below do not trigger.
        float thset = -999.0f, tcset = 999.0f, trhalf = 0.0f, tsetz = 0.0f;
        bool shifted = false;  // the temperature histories already moved
        bool sunspace = false;
        if (SI(sysw::kZoneTemperatureSwitch) < 1) {
            // 2.4 Zones held at the loads' temperature.
            const float load = aa.r(izd + zisw::kLoad) + aa.r(izd + zisw::kLights0) + ductHeat;
            const float qc = aa.r(izd + zisw::kQCAvl), qh = aa.r(izd + zisw::kQHAvl);
            // Gives the part of the load outside the range from qh to qc, and zero inside it. With
            // qc = 10000 and qh = -20000, a load of 12000 leaves 2000 unmet and a load of -25000
            // leaves -5000.
            const float qnmet = std::min(std::max(load - qc, 0.0f), load - qh);
            zd.setR(zoned::kQNMet, qnmet);
            erz = std::clamp(load, std::min(qh, qc), std::max(qh, qc));
            tsetz = aa.r(izp + zonew::kRefT);
            // The hour counts as not met only when the shortfall exceeds one percent of the
            // available capacity.
            if (qc * 0.01f < qnmet || qh * 0.01f > qnmet) aa.setR(isp + sysw::kLoadNotMet, 1.0f);
            shifted = true;
        } else {
            // 2.5 The load line.
            const float area = aa.r(izp + zonew::kFloorArea);
            const float p1 = aa.r(izp + zonew::kP1), p2 = aa.r(izp + zonew::kP2);
            // The zone's temperature is solved from T = (a - extraction) / g0. Here g0 is the
            // weight of the present hour's temperature, and g1 to g3 are further weights handed on
            // through zd.
            g0 = c * aa.r(izd + zisw::kInfiltration) + aa.r(izp + zonew::kCond0) + aa.r(izp + 173) * area;
            // g0 is a divisor below, so it must be positive. The negated test also catches a value
            // that is not a number. The substitute is the heat of one air change per hour, and at
            // least 1.
            if (!(g0 > 0.0f)) g0 = std::max(c * aa.r(izp + zonew::kVolume) / 60.0f, 1.0f);
            const float g1 = (c * aa.r(izd + 301) + aa.r(izp + zonew::kCond1)) * p1 + aa.r(izp + 174) * area;
            const float g2 = (c * aa.r(izd + 302) + aa.r(izp + zonew::kCond2)) * p2 + aa.r(izp + 175) * area;
            const float g3 = aa.r(izp + 176) * area;
            zd.setR(zoned::kG0, g0);
            zd.setR(zoned::kG1, g1);
            zd.setR(zoned::kG2, g2);
            zd.setR(zoned::kG3, g3);
            zd.setR(zoned::kGSum, g0 + g1 + g2 + g3);
            const float reset = sd.r(systd::kBBReset);
            // A baseboard of type 2 gives a scheduled part of its capacity whatever the zone's
            // temperature. Type 1 follows the thermostat and is dealt with further down.
            if (aa.i(izp + zonew::kBaseboardControl) == 2 && reset > 0.01f) {
                qbb = reset * aa.r(izp + zonew::kBaseboard);
                zd.setR(zoned::kQBB, qbb);
                sd.setR(systd::kQBBSys, sd.r(systd::kQBBSys) + qbb * mult);
            }
            fs.tromwl.setR(tromwl::kWallHeat, 0.0f);
            // Everything that drives the zone's temperature apart from this hour's extraction. It
            // has to be computed before the extraction and temperature histories are moved on.
            a = FTDEV(rs, aa.r(izd + zisw::kQExt), tz) + ductHeat;
            zd.setR(zoned::kCSSCnd, 0.0f);
            zd.setR(zoned::kCSSVec, 0.0f);
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
            if (aa.i(izp + zonew::kSunspaceRole) != 0) {
                SSFCOR(rs, 1);
                if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
                const float corr = zd.r(zoned::kCSSCnd) + zd.r(zoned::kCSSVec);
                // A sunspace correction that would shift the floating temperature by 20 degrees or
                // more is left out.
                if (std::fabs(corr) < 20.0f * g0) a += corr;
            }
            zd.setR(zoned::kAZone, a);
            const float tfloat = a / g0;
            zd.setR(zoned::kTFloat, tfloat);
            if (aa.i(izp + zonew::kSunspaceRole) == 1) {
                // A sunspace floats; a conditioned one has its baseboard.
                sunspace = true;
                // The temperature history moves here for sunspaces; the other zones do it after
                // their thermostat has been solved.
                aa.setR(izd + 3, aa.r(izd + 2));
                aa.setR(izd + 2, tz);
                aa.setR(izd + zisw::kT, tfloat);
                if (conditioned) {
                    SSBASB(rs, 0);
                    qbb = zd.r(zoned::kQBB);
                    if (qbb != 0.0f) aa.setR(izd + zisw::kT, aa.r(izd + zisw::kTZNew));
                }
            } else {
                // 2.6 The thermostat.
                frameHook(rs, resys::hook::kThermostat, 2.0f);
                const bool bb = aa.r(izp + zonew::kBaseboard) < 0.0f && aa.i(izp + zonew::kBaseboardControl) == 1 &&
                                heatOn != 0.0f;
                const float qbbCap = bb ? aa.r(izp + zonew::kBaseboard) : 0.0f;
                if (control || bb) {
                    thset = aa.r(izd + zisw::kHeatSet);
                    tcset = aa.r(izd + zisw::kCoolSet);
                    trhalf = aa.r(izp + zonew::kHalfRange);
                    // Without a set point of its own, venting begins at the top of the heating
                    // band, for example at 71 with a set point of 70 and a half range of 1. If no
                    // heating set point exists, the bottom of the cooling band is used.
                    if (control && ss.r(ssresyw::kVentSetPoint) == 0.0f)
                        ss.setR(ssresyw::kVentSetPoint, thset == -999.0f ? tcset - trhalf : thset + trhalf);
                }
                float qcavl = aa.r(izd + zisw::kQCAvl), qhavl = aa.r(izd + zisw::kQHAvl);
                if (fanOn) {
                    // Capacity was found at last hour's temperature but varies with the zone's
                    // own. Half the slope is used because the hour's mean lies midway between old
                    // and new temperature. ts is the temperature that full cooling would reach,
                    // and going from tz = 78 to ts = 76 with kc = 540 takes 1080 off the capacity.
                    const float kc = F * c * plrc * 0.5f;
                    float ts = (a - qcavl + kc * tz) / (g0 + kc);
                    // The control zone's thermostat would stop the unit at the bottom of the
                    // cooling band, so the capacity is not derated for temperatures below it. The
                    // heating side is limited at the top of its band in the same way.
                    if (control && tfloat >= tcset - trhalf) ts = std::max(ts, tcset - trhalf);
                    qcavl -= (tz - ts) * kc;
                    if (control) qcavl = std::max(qcavl, 0.0f);
                    const float kh = c * zflow * plrh * 0.5f;
                    ts = (a - qhavl - qbbCap + kh * tz) / (g0 + kh);
                    if (control && tfloat <= thset + trhalf) ts = std::min(ts, thset + trhalf);
                    // If the baseboard would carry this zone past its heating band, it throttles
                    // back. The temperature is then what the unit alone gives, but not less than
                    // the top of the band.
                    if (!control && bb && ts > thset + trhalf)
                        ts = std::max(thset + trhalf, (a - qhavl + kh * tz) / (g0 + kh));
                    qhavl -= (tz - ts) * kh;
                    // Keeps unit and baseboard together from ending up as cooling; at the limit
                    // their sum is exactly zero.
                    if (control && qhavl + qbbCap > 0.0f) qhavl = -qbbCap;
                    aa.setR(izd + zisw::kQCAvl, qcavl);
                    aa.setR(izd + zisw::kQHAvl, qhavl);
                }
                // Heating is tested first. Vent is also the way into mechanical cooling, since the
                // unit is considered only after open windows have been ruled out. Zones other than
                // the control zone do not call for the unit: they take their share of its output,
                // or heat with their baseboard when it is idle.
                enum class Act { Float, Heat, Cool, Vent, Share } act = Act::Float;
                const float vsp = ss.r(ssresyw::kVentSetPoint);
                if (!conditioned || (!fanOn && !bb)) {
                    act = Act::Float;
                } else if (!control && h.venting) {
                    act = Act::Vent;
                } else if (!control) {
                    if (plrc + plrh + (bb ? 1.0f : 0.0f) < 0.01f) act = Act::Float;
                    else if (plrc != 0.0f || plrh != 0.0f) act = Act::Share;
                    else if (thset + trhalf > tfloat) act = Act::Heat;
                } else if (thset + trhalf > tfloat) {
                    act = Act::Heat;
                } else if (tfloat > tcset - trhalf || (h.av != 0.0f && vsp != 0.0f && tfloat > vsp)) {
                    act = Act::Vent;
                }
                float erhi = 0.0f, erlo = 0.0f;
                bool band = false;
                if (act == Act::Share) {
                    // Equal limits make the band's slope zero, so the formula below returns this
                    // value unchanged. The zone takes what the run fraction delivers, whether it
                    // needs it or not.
                    erhi = erlo = plrc != 0.0f ? qcavl : qhavl;
                    band = true;
                } else if (act == Act::Heat) {
                    tsetz = thset;
                    erlo = qhavl + (bb ? qbbCap : 0.0f);
                    band = true;
                }
                if (act == Act::Vent) {
                    const bool skip = (S(sysw::kVentAirChanges) == 0.0f && SI(sysw::kVentMethod) == 1) || h.av == 0.0f ||
                                      (!control && !h.venting);
                    bool vents = false;
                    if (!skip) {
                        bool ok = true;
                        if (control) {
                            // Windows help only if it is cooler outdoors and the zone has not
                            // already passed the top of its cooling band.
                            ok = tdb < tz && tz <= tcset + trhalf;
                            if (ok && h.av < 0.0f) {
                                const float W = S(sysw::kZoneHumidity);
                                ok = enthalpy(tdb, wo) <= (0.444f * tz + 1061.0f) * W + 0.24f * tz;
                            }
                            if (ok) h.fv = ventFlow(rs, isp, izp, tz, tdb);
                        }
                        if (ok) {
                            const float k = h.fv * c * 0.5f;
                            // The extraction by vent air is fv * c times the difference between
                            // the zone's mean temperature over the hour and the outdoor one. Put
                            // into the zone's balance, this gives ts directly, without iteration.
                            const float ts = (a - (tz - 2.0f * tdb) * k) / (g0 + k);
                            sd.setR(systd::kTSolv, ts);
                            erhi = (ts + tz - 2.0f * tdb) * k;
                            // If open windows alone would leave the control zone above its cooling
                            // band, they stay shut and the unit cools instead.
                            if (!control || ts <= tcset + trhalf) {
                                vents = true;
                                if (control) {
                                    h.venting = true;
                                    ss.setR(ssresyw::kNatVentHeld, 1.0f);
                                    // With the windows open the unit is off, so the later zones
                                    // must find no run fraction.
                                    sd.setR(hs::kCoolPlr, 0.0f);
                                    sd.setR(hs::kHPPlr, 0.0f);
                                }
                                // The windows are opened just far enough to hold the set point.
                                // With a = 40000, g0 = 500 and a set point of 72 the zone would
                                // float at 80, so 4000 is removed even if the full flow could take
                                // 6000.
                                erz = std::min(erhi, std::max(a - vsp * g0, 0.0f));
                                ss.setR(ssresyw::kNatVentSum, ss.r(ssresyw::kNatVentSum) + erz * mult);
                                tsetz = vsp;
                            }
                        }
                    }
                    if (!vents) {
                        if (control && tcset - trhalf > tfloat) {
                            act = Act::Float;
                        } else if (control) {
                            act = Act::Cool;
                            tsetz = tcset;
                            erhi = qcavl;
                            erlo = 0.0f;
                            band = true;
                        } else {
                            act = Act::Float;
                        }
                    }
                }
                if (band) {
                    // The extraction runs linearly from erlo to erhi over half a degree centred on
                    // the set point, and is solved together with T = (a - erz) / g0. With limits 0
                    // and 20000, a set point of 76, g0 = 500 and a = 45000, s is 40000, erz about
                    // 7037 and T about 75.9. The clamp covers loads beyond the band, where the
                    // unit runs flat out or not at all.
                    const float s = (erhi - erlo) * kHalfBand;
                    erz = (g0 * ((erhi + erlo) * 0.5f - s * tsetz) + s * a) / (s + g0);
                    erz = std::clamp(erz, std::min(erlo, erhi), std::max(erlo, erhi));
                } else if (act == Act::Float) {
                    erz = 0.0f;
                    // No equipment acts, so the set point nearer to the floating temperature is
                    // recorded.
                    tsetz = (tcset - tfloat < tfloat - thset) ? tcset : thset;
                }
                zd.setR(zoned::kERHi, erhi);
                zd.setR(zoned::kERLo, erlo);
                zd.setR(zoned::kTHSet, thset);
                zd.setR(zoned::kTCSet, tcset);
                zd.setR(zoned::kTRHalf, trhalf);
                // 2.7 Temperature and load not met.
                aa.setR(izd + 3, aa.r(izd + 2));
                aa.setR(izd + 2, tz);
                const float tnew = (a - erz) / g0;
                aa.setR(izd + zisw::kT, tnew);
                if (control || bb) {
                    // A zone counts as short of heat when it is more than one degree below its
                    // band. With a set point of 70 and a half range of 1 the limit is 68, and the
                    // value stored is the extra heat that would have kept it there. Cooling
                    // mirrors this with a positive sign.
                    if (tnew < thset - trhalf - 1.0f)
                        zd.setR(zoned::kQNMet, std::min(a - (thset - trhalf - 1.0f) * g0 - erz, 0.0f));
                    if (control && tnew > tcset + trhalf + 1.0f)
                        zd.setR(zoned::kQNMet, std::max(a - (tcset + trhalf + 1.0f) * g0 - erz, 0.0f));
                }
                shifted = true;
            }
        }
        const float tzNow = aa.r(izd + zisw::kT);
        if (!sunspace) {
            if (control) {
                const float qnmet = zd.r(zoned::kQNMet);
                if (std::fabs(qnmet) > 1.0f &&
                    std::fabs(tzNow - tsetz) > std::max(2.0f * aa.r(izp + zonew::kHalfRange), 1.0f))
                    aa.setR(isp + sysw::kLoadNotMet, 1.0f);
                // The 96-hour load memory of the automatic venting set point.
                const std::int32_t vsch = SI(sysw::kVentTempSchedule);
                if (aa.i(izp + zonew::kHeatSetSchedule) > 0 && aa.i(izp + zonew::kCoolSetSchedule) > 0 && vsch > 0 &&
                    sched(rs, vsch) < 0.0f) {
                    // The memory is a ring of 96 hourly extractions that follow the index field,
                    // and k is the slot to fill now. The slot leaving the sums lies 24 hours back
                    // for each day: with k = 10 and 3 days, 10 - 72 + 96 = 34. With 4 days it is k
                    // itself, so the old value must be read before the new one is written.
                    int k = SI(sysw::kMemoryNext);
                    if (k < 1 || k > 96) k = 1;
                    int j = k - 24 * static_cast<int>(h.days);
                    if (j < 1) j += 96;
                    const float old = S(sysw::kMemoryNext + j);
                    // The sign tells which sum an entry belongs to. Both sums are kept as positive
                    // amounts, so removing an old heating hour means adding its negative value.
                    if (old > 0.0f) add(rs, isp + sysw::kMemoryCool, -old);
                    else add(rs, isp + sysw::kMemoryHeat, old);
                    if (erz > 0.0f) add(rs, isp + sysw::kMemoryCool, erz);
                    else add(rs, isp + sysw::kMemoryHeat, -erz);
                    // Repeated adding and subtracting leaves rounding residue. Anything below 1 is
                    // set to zero, which also keeps the sums from drifting negative.
                    if (S(sysw::kMemoryHeat) < 1.0f) aa.setR(isp + sysw::kMemoryHeat, 0.0f);
                    if (S(sysw::kMemoryCool) < 1.0f) aa.setR(isp + sysw::kMemoryCool, 0.0f);
                    aa.setR(isp + sysw::kMemoryNext + k, erz);
                    aa.setI(isp + sysw::kMemoryNext, k == 96 ? 1 : k + 1);
                }
                auto& r = zd;
                r.setR(resys::zoned::kHour, static_cast<float>(rs.sim.time.i(time_::kHour)));
                r.setR(resys::zoned::kDays, h.days);
                r.setR(resys::zoned::kVenting, ss.r(ssresyw::kNatVentHeld));
                // Published before the baseboard takes its part, so this is the whole extraction
                // of the control zone.
                r.setR(resys::zoned::kExtraction, erz);
                r.setR(resys::zoned::kHeatSchedule, h.thSched);
                r.setR(resys::zoned::kCoolSchedule, h.tcSched);
                r.setR(resys::zoned::kVentSetPoint, ss.r(ssresyw::kVentSetPoint));
                r.setR(resys::zoned::kHeatMemory, S(sysw::kMemoryHeat));
                r.setR(resys::zoned::kCoolMemory, S(sysw::kMemoryCool));
                r.setR(resys::zoned::kDraw, h.draw);
                r.setR(resys::zoned::kVentFlow, h.fv);
                const float vol = aa.r(izp + zonew::kVolume);
                r.setR(resys::zoned::kAirChanges, vol > 0.0f ? h.fv * 60.0f / vol : 0.0f);
                r.setR(resys::zoned::kSolved, sd.r(systd::kTSolv));
                r.setR(resys::zoned::kAvailable, h.av);
                r.setR(resys::zoned::kVentSum, ss.r(ssresyw::kNatVentSum));
            }
            // The thermostatic baseboard takes its part of the extraction.
            if (aa.i(izp + zonew::kBaseboardControl) == 1 && erz < 0.0f) {
                // The baseboard goes first, up to its capacity, and the unit covers the rest. With
                // erz = -8000 and a capacity of -5000 it gives -5000 and leaves -3000. Subtracting
                // kERHi leaves alone the heat that a sharing zone already gets from the unit. The
                // zone's temperature is unaffected, because it was solved with the sum of both.
                const float q = std::max(heatOn * aa.r(izp + zonew::kBaseboard), erz - zd.r(zoned::kERHi));
                qbb += q;
                erz -= q;
                zd.setR(zoned::kQBB, qbb);
                sd.setR(systd::kQBBSys, sd.r(systd::kQBBSys) + q * mult);
            }
        }
        (void)shifted;
        zd.setR(zoned::kERZ, erz);
        aa.setR(izd + zisw::kTSetZ, tsetz);
        // 2.8 Histories and metering.
        frameHook(rs, resys::hook::kAfterThermostat, 3.0f);
        // These histories may move only now, since the balance above still needed last hour's
        // extraction. Unit and baseboard heat are kept in separate places.
        aa.setR(izd + 6, aa.r(izd + zisw::kQExt));
        aa.setR(izd + zisw::kQExt, erz);
        aa.setR(izd + 234, aa.r(izd + zisw::kBB1));
        aa.setR(izd + zisw::kBB1, qbb);
        // The duct zone has used up these gains. The unit's section stores new ones after the
        // loop, so duct losses reach the zone one hour later.
        if (isDuctZone)
            for (int k = sysw::kDuctHeat; k <= sysw::kTerminalCool; ++k) aa.setR(isp + k, 0.0f);
        publishSlot(fs, fs.slot, tzNow);
        zd.setR(zoned::kTZMean, 0.5f * (tzNow + aa.r(izd + 2)));
        if (conditioned) {
            serveZoneHeat(rs, qbb, aa.r(izp + zonew::kBaseboard), zoneSource, mult);
            // The fuel is read right after the zone's own heat has been served, because the same
            // record is used again for other furnace calls.
            if (isFurnace(zoneSource)) h.heatReport -= fs.ffuel.r(ffuel::kFuel);
            else h.heatReport -= qbb * mult;
        }
        // Sums over all zones, with multipliers, for the moisture balance of the house after the
        // loop.
        sd.setR(systd::kQLatSys, sd.r(systd::kQLatSys) + mult * aa.r(izp + zonew::kLatent));
        sd.setR(systd::kCfmInfSys, sd.r(systd::kCfmInfSys) + mult * aa.r(izd + zisw::kInfiltration));
        // 2.9 Run fractions of the unit, fixed by the control zone.
        if (control && fanOn && !h.venting) {
            const float qcavl = aa.r(izd + zisw::kQCAvl), qhavl = aa.r(izd + zisw::kQHAvl);
            // The fraction of the hour needed to meet the load, for example 9000 / 21601, about
            // 0.42. The added 1 here and the subtracted 1 for heating keep the divisors away from
            // zero.
            float r61 = erz > 0.0f ? std::max(erz / (qcavl + 1.0f), 0.0f) : 0.0f;
            float r62 = 0.0f;
            if (evapUnit && r61 > 0.0f) {
                if (evapMode != 1) {
                    aa.setR(isp + rw::kEvapFlowHour, r61 * evapFlow * h.e1);
                } else {
                    const float d82 = S(rw::kCoolDuctRise);
                    float qe = (tz - (h.tevap + d82)) * c * evapFlow;
                    // In the staged mode the evaporative cooler serves the hour only if it can
                    // carry the whole load alone; otherwise the coil does. Its second stage is
                    // preferred when that can carry the load too. With a load of 6000 and a
                    // second-stage capacity of 8000 the run fraction becomes 0.75.
                    if (qe >= erz) {
                        if (S(rw::kEvapStage2Flow) != 0.0f) {
                            float eff = 0.0f, t2 = 0.0f, wb2 = 0.0f;
                            EVAPDR(rs, 1.0f, S(rw::kEvapEffectiveness) * S(rw::kEvapStage2Eff), 1.0f, tdb, twb, eff, t2,
                                   wb2);
                            const float qe2 = c * evapFlow * S(rw::kEvapStage2Flow) * (tz - (t2 + d82));
                            if (qe2 >= erz) {
                                qe = qe2;
                                h.tevap = t2;
                                h.twbEvap = wb2;
                                h.e1 = S(rw::kEvapStage2Flow);
                                h.e2 = S(rw::kEvapStage2Pump);
                                h.e3 = S(rw::kEvapStage2Eff);
                            }
                        }
                        h.evapServes = true;
                        // The later zones must be supplied with the evaporative cooler's air, so
                        // its temperature replaces the coil's.
                        sd.setR(systd::kTSLo, h.tevap + d82);
                        zd.setR(zoned::kTZLo, h.tevap + d82);
                        r61 = qe > 0.0f ? erz / qe : 0.0f;
                        aa.setR(isp + rw::kEvapFlowHour, r61 * evapFlow * h.e1);
                    }
                }
            }
            if (r61 <= 0.0f) {
                // Load and capacity are both negative here, so the quotient is positive. Heating
                // is considered only if there was no cooling run.
                r62 = std::clamp(erz / (qhavl - 1.0f), 0.0f, 1.0f);
                // Run time based on the heat pump's capacity without its supplement. The supply
                // fan's energy is charged for this time.
                h.rhp = heatPump(code) ? std::clamp(erz / (h.qhpz - 1.0f), 0.0f, 1.0f) : 0.0f;
            }
            // From here on these fields hold run fractions instead of on/off signals, and the
            // remaining zones depend on that.
            sd.setR(hs::kCoolPlr, r61);
            sd.setR(hs::kHPPlr, r62);
        }
        // 2.10 The zone's air flow; the frame's end of the zone.
        const float share = sd.r(hs::kCoolPlr) + sd.r(hs::kHPPlr);
        const float evapHour = S(rw::kEvapFlowHour);
        zd.setR(zoned::kCfmZon, evapHour != 0.0f && flow > 0.0f ? zflow / flow * share * evapFlow : zflow * share);
        (void)qcavl0;
        frameHook(rs, resys::hook::kAfterFlow, 4.0f);
        if (aa.i(izp + zonew::kBaseboardAvail) != 0) {
            aa.setR(izd + zisw::kResultTMean, zd.r(zoned::kTZMean));
            aa.setR(izd + zisw::kResultBB, qbb);
        }
        zd.setR(zoned::kEZone, zd.r(zoned::kEZone) + aa.r(izp + zonew::kElectric));
        add(rs, isp + hw::kElectric, mult * zd.r(zoned::kEZone));
        if (aa.i(izp + zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
        // Kept for the evaporative cooler's moisture balance, where the house air cannot hold more
        // water than saturation at this temperature.
        if (control) h.controlT = tzNow;
    }

    // 3. The unit after the zones.
    ps.setI(ptrsys::kCurrentZoneInSystem, izd1);
    ps.setI(ptrsys::kCurrentZone, aa.i(izd1 + zisw::kZone));
    ps.setI(ptrsys::kZoneNumber, 1);
    const float tmix = sd.r(systd::kTMix);
    const float d82 = S(rw::kCoolDuctRise), d93 = S(rw::kHeatDuctRise);
    float r61 = sd.r(hs::kCoolPlr), r62 = sd.r(hs::kHPPlr);
    float unitElec = 0.0f;  // the heat pump's own input (kept apart from ELECH's baseboard heat)
    float wret = S(sysw::kZoneHumidity);
    bool evapServing = false;
    if (h.venting) {
        // 3.1 Windows open: the unit is off.
        r61 = r62 = 0.0f;
        sd.setR(hs::kCoolPlr, 0.0f);
        sd.setR(hs::kHPPlr, 0.0f);
        sd.setR(systd::kQCSys, ss.r(ssresyw::kNatVentSum));
        // With open windows the house is taken to have outdoor humidity, and the next hour's coil
        // starts from the outdoor wet bulb.
        aa.setR(isp + sysw::kZoneHumidity, wo);
        aa.setR(isp + sysw::kCoolCoilWb, twb);
        wret = wo;
    } else if (fanOn) {
        // 3.2 The sensible coil load, the low-capacity stage, the duct heat.
        float qcoil = 0.0f;
        // The supply temperatures include the change along the duct. Taking it off again gives the
        // air at the coil: with 58.1 supplied and a rise of 3.1, (75 - 55) * 1080 * 0.5 = 10800.
        if (r61 > 0.0f) qcoil = (tmix - (sd.r(systd::kTSLo) - d82)) * cq * r61;
        else if (r62 > 0.0f) qcoil = (tmix - (sd.r(systd::kTSHi) - d93)) * cq * r62;
        sd.setR(rsd::kSensibleCoil, qcoil);
        // Compares the load with a fraction of capacity, with the signs of each side in mind. For
        // heating, -40000 * 0.5 = -20000 is below a load of -12000, so the low stage suffices; for
        // cooling the product must reach the load.
        const bool low = qcoil <= 0.0f ? sd.r(hs::kHeatCapNeg) * S(rw::kLowFracHeat) <= qcoil
                                       : sd.r(rsd::kSensibleCap) * S(rw::kLowFracCool) >= qcoil;
        if (low && SI(hw::kKind) == 1) {
            h.m1 = S(rw::kLowMult1);
            h.m2 = S(rw::kLowMult2);
            h.m3 = S(rw::kLowFracHeat);
            h.m4 = S(rw::kLowFracCool);
        }
        const float rated = S(rw::kRatedFlow);
        const float fr = rated > 0.0f ? flow / rated : 1.0f;
        sd.setR(rsd::kFlowRatio, fr);
        if (ua > 0.0f) {
            float qd = 0.0f;
            // What the air loses in the duct, the duct zone gains. Heating makes d93 negative, so
            // with -4 degrees, cq = 1080 and half an hour's run the zone receives +2160. In
            // cooling the sign is reversed. Runs below one percent count as off.
            if (r62 >= 0.01f && heatOn != 0.0f) qd = -(cq * d93 * r62);
            else if (r61 >= 0.01f && coolOn != 0.0f) qd = -(cq * d82 * r61);
            aa.setR(isp + sysw::kDuctHeat, qd);
        }
        if (r62 >= 0.01f && heatOn != 0.0f) {
            // 3.3 Heating.
            const float den = lf * flow * r62;
            const float dw = den > 0.0f ? sd.r(systd::kQLatSys) / den : 0.0f;
            sd.setR(rsd::kLatentRise, dw);
            const float r = flow * r62 > 0.0f ? sd.r(systd::kCfmInfSys) / (r62 * flow) : 0.0f;
            // Moisture released indoors is carried away by infiltration, so the house settles
            // above outdoor humidity by dw / r. With dw = 0.0004 and r = 0.2 that is 0.002. When
            // infiltration is a tenth of the supply flow or less, outdoor humidity is used
            // instead.
            const float wmix = r > 0.1f ? wo + dw / r : wo;
            sd.setR(systd::kWMix, wmix);
            aa.setR(isp + sysw::kZoneHumidity, wmix);
            wret = wmix;
            aa.setR(isp + sysw::kCoolCoilWb, WBFS(tmix, wmix, p));
            const float qh = (tmix - (sd.r(systd::kTSHi) - d93)) * cq * r62;
            sd.setR(systd::kQHCoil, qh);
            sd.setR(systd::kQHSys, qh);
            const float frac = heatPump(code) ? h.rhp : r62;
            const float fan = frac * S(rw::kFanPower);
            sd.setR(rsd::kSupplyFan, fan);
            sd.setR(systd::kCfms, frac * flow);
            if (hpSums) shp.setR(resys::shp::kHeatFan, fan * kwToBtu);
            if (code == 4) {
                float supp = 0.0f;
                HPUNIT(rs, qh, S(hw::kHeatCap), h.m2, h.m3, unitElec, supp, 1.0f);
                sd.setR(hs::kQSupp, supp);
                hp::meterAdd(rs, SI(hw::kHeatMeter), 127, rs.sys.enduse.r(hp::enduse::kHeating));
                hp::meterAdd(rs, SI(hw::kSuppMeter), 133, rs.sys.enduse.r(hp::enduse::kDefrost));
                float ofan = 0.0f;
                // The outdoor fan stays off below its lowest temperature. Above it the fan either
                // cycles with the unit or runs the whole hour.
                if (tdb >= S(hw::kOutdoorFanMinT)) {
                    ofan = S(hw::kOutdoorFan) * S(hw::kCoolCap) * 0.001f;
                    if (SI(hw::kOutdoorFanCycles) == 1) ofan *= r62;
                }
                sd.setR(hs::kOutdoorFan, ofan);
                shp.setR(hp::shp::kSupp, supp);
                sd.setR(hs::kElecH, sd.r(hs::kElecH) + unitElec + ofan);
                hp::meterAdd(rs, SI(hw::kFanMeter), 129, ofan);
                add(rs, isp + hw::kElectric, unitElec + ofan);
            } else if (code == 9) {
                float extra = zoneSource == 9 ? sd.r(systd::kQBBSys) : 0.0f;
                if (extra <= 0.0f && shp.r(hp::shp::kCoolRun) > 0.0f) {
                    // Both values are negative, so the maximum picks the one smaller in size. An
                    // extra load of -3000 against a recovery of -5000 takes -3000 and leaves
                    // nothing for the heat pump.
                    const float taken = std::max(extra, shp.r(hp::shp::kCoolRecovery));
                    shp.setR(hp::shp::kCoolRecovered, taken);
                    extra -= taken;
                }
                shp.setR(hp::shp::kExtraLoad, extra);
                GHPPWR(rs, qh, tmix, S(sysw::kCoolCoilWb), sd.r(systd::kCfms), 2);
            }
        } else if (r61 >= 0.01f && coolOn != 0.0f) {
            // 3.4 Cooling.
            const float tsup = sd.r(systd::kTSLo) - d82;
            sd.setR(systd::kTSup, tsup);
            const float fan = r61 * S(rw::kFanPower);
            sd.setR(rsd::kSupplyFan, fan);
            sd.setR(systd::kCfms, r61 * flow);
            const bool evapAlone = evapUnit && evapMode == 0;
            if (!evapAlone && !h.evapServes) {
                float tw = std::max(S(sysw::kCoolCoilWb), S(rw::kMinCondensing) - 10.0f);
                const float bfT = CURVE(rs, isp, SI(rw::kBypassFt), tw, h.tCond);
                const float bfF = CURVE(rs, isp, SI(rw::kBypassFflow), fr, fr);
                sd.setR(rsd::kBypassFt, bfT);
                sd.setR(rsd::kBypassFflow, bfF);
                const float bf = std::clamp(bfT * S(rw::kBypass) * bfF, 0.001f, 1.0f);
                const float bfUsed = bf <= 0.001f ? 0.001f : bf;
                sd.setR(rsd::kBypassFactor, bfUsed);
                const float wsi = WFUNC(tmix, 100.0f, p);
                // The supply air is treated as a mix of bypassed room air and air cooled to the
                // apparatus dew point, and solved for the latter. With 55 supplied, 75 entering
                // and a bypass of 0.1 it is 47.5 / 0.9, about 52.8 degrees. At a bypass of 1 the
                // division would fail, so the supply temperature is used.
                const float adp = bfUsed < 1.0f ? (tsup - bfUsed * tmix) / (1.0f - bfUsed) : tsup;
                const float wadp = WFUNC(adp, 100.0f, p);
                sd.setR(rsd::kAdp, adp);
                sd.setR(rsd::kWadp, wadp);
                sd.setR(hs::kOutdoorFan, 0.0f);
                const float fMin = S(rw::kMinHumidityFlow);
                // The minimum flow keeps a very short run from spreading the hour's moisture over
                // almost no air, and the tiny constant guards against a zero divisor.
                const float dw = sd.r(systd::kQLatSys) / std::max(std::max(r61 * flow, fMin) * lf, 1.0e-6f);
                sd.setR(rsd::kLatentRise, dw);
                const float r = sd.r(systd::kCfmInfSys) / std::max(std::max(r61 * flow, fMin), 1.0e-6f);
                // First the humidity with a dry coil. If it exceeds saturation at the apparatus
                // dew point, water condenses and the balance is solved again with the coil in it.
                // With wo = 0.012, dw = 0.0004, r = 0.2, wadp = 0.0084 and a bypass of 0.1, the
                // dry value of 0.014 falls to about 0.0094.
                float we = r > 0.01f ? (r * wo + dw) / r : wo + dw;
                we = std::min(we, wsi);
                float wl = we;
                if (we > wadp) {
                    wret = std::min(((1.0f - bfUsed) * wadp + dw + r * wo) / (r + 1.0f - bfUsed), wsi);
                    we = wret;
                    wl = (1.0f - bfUsed) * wadp + bfUsed * wret;
                } else {
                    wret = we;
                }
                sd.setR(systd::kWMix, we);
                sd.setR(rsd::kLeavingW, wl);
                float qc = (tmix - tsup) * cq * r61;
                // The moisture removed, as pounds of water per hour. Multiplied by 1061 again it
                // is the latent load that joins the sensible one in qc.
                const float cond = std::max(we - wl, 0.0f) * lf * flow * r61 / 1061.0f;
                sd.setR(rsd::kCondensate, cond);
                sd.setR(rsd::kLatentCoil, cond * 1061.0f);
                qc += cond * 1061.0f;
                sd.setR(systd::kQCCoil, qc);
                aa.setR(isp + sysw::kCoolCoilWb, WBFS(tmix, we, p));
                // The moisture balance has changed the wet bulb, so the entering condition is
                // taken again before the power curves are read.
                tw = std::max(S(sysw::kCoolCoilWb), S(rw::kMinCondensing) - 10.0f);
                aa.setR(isp + sysw::kZoneHumidity, we);
                if (hpSums) shp.setR(resys::shp::kCoolFan, fan * kwToBtu);
                if (code == 9) {
                    GHPPWR(rs, qc, tmix, tw, sd.r(systd::kCfms), 1);
                } else {
                    float ofan = 0.0f;
                    if (tdb >= S(hw::kOutdoorFanMinT)) ofan = S(hw::kOutdoorFan) * S(hw::kCoolCap) * 0.001f;
                    if (rs.sys.sspReport.r(hp::ssp::kPrecooling) == 1.0f)
                        ofan += S(hw::kPrecoolerPower) * S(hw::kCoolCap) * 0.001f;
                    if (SI(hw::kOutdoorFanCycles) == 1) ofan *= r61;
                    sd.setR(hs::kOutdoorFan, ofan);
                    const float capFt = CURVE(rs, isp, SI(hw::kCoolCapFt), tw, h.tCond);
                    const float cap = capFt * S(hw::kCoolCap);
                    sd.setR(hs::kCapFt, capFt);
                    sd.setR(hs::kCoolCap, cap);
                    const float eirFt = CURVE(rs, isp, SI(hw::kCoolEirFt), tw, h.tCond);
                    sd.setR(hs::kHPEirFt, eirFt);
                    // The run fraction so far came from sensible load alone. It becomes total load
                    // over total capacity at the new wet bulb, and the curve and compressor input
                    // below depend on it. The fans were already charged with the earlier fraction.
                    r61 = cap != 0.0f ? qc / cap : 0.0f;
                    sd.setR(hs::kCoolPlr, r61);
                    const float fplr = CURVE(rs, isp, SI(rw::kCoolEirFplr), r61, r61);
                    sd.setR(hs::kHPEirFplr, fplr);
                    const float eir = eirFt * S(hw::kCoolEir) * fplr * h.m2;
                    sd.setR(hs::kHPEir, eir);
                    const float comp = cap * eir * btuToKw + ofan;
                    sd.setR(hs::kCoolElec, comp);
                    const std::int32_t heater = SI(hw::kRecoveryHeater);
                    if (heater > 0) {
                        const float rc = CURVE(rs, isp, SI(hw::kCoolRecoveryFt), tw, h.tCond);
                        shp.setR(hp::shp::kRecoveryCurve, rc);
                        // Heat offered to the water heater is a part of the compressor input plus
                        // the coil load, negative like other heating. What counts as recovered is
                        // limited by the heater's remaining demand: an offer of -6000 against
                        // -3000 still wanted gives -3000. The remainder is read before the offer
                        // is added to the heater's sum.
                        const float offer = -(rc * S(hw::kCoolRecoveryRatio) * (cap * eir + qc));
                        shp.setR(hp::shp::kCoolRecovery, offer);
                        shp.setR(hp::shp::kCoolRecovered,
                                 std::max(offer, std::min(aa.r(heater + hp::kHeaterDemand) -
                                                              aa.r(heater + hp::kHeaterReclaimed),
                                                          0.0f)));
                        add(rs, heater + hp::kHeaterReclaimed, offer);
                    }
                    if (hpSums) {
                        shp.setR(hp::shp::kCoolRun, r61);
                        shp.setR(hp::shp::kCoolDelivered, qc);
                        shp.setR(hp::shp::kCoolInput, cap * eir);
                        shp.setR(hp::shp::kCoolOther, ofan * kwToBtu);
                    }
                    if (sspOn) {
                        rs.sys.sspReport.setR(hp::ssp::kCoolPlr, r61);
                        rs.sys.sspReport.setR(hp::ssp::kCoolElec, comp - ofan);
                        rs.sys.sspReport.setR(hp::ssp::kCoolLoad, qc);
                    }
                    add(rs, isp + hw::kElectric, comp);
                    hp::meterAdd(rs, SI(hw::kCoolMeter), 128, comp - ofan);
                    hp::meterAdd(rs, SI(hw::kFanMeter), 129, ofan);
                }
            } else {
                // The evaporative cooler serves the hour.
                evapServing = true;
                const float ef = S(rw::kEvapFlowHour);
                // The evaporative cooler draws outdoor air only, so its entering temperature is
                // the outdoor one and there is no coil load.
                sd.setR(systd::kTMix, tdb);
                sd.setR(systd::kQCCoil, 0.0f);
                dsd.setR(resys::dsystd::kEvapSensible, 0.0f);
                const float ex = c * ef * (tdb - tsup);
                dsd.setR(resys::dsystd::kEvapSensible + 1, ex);
                dsd.setR(resys::dsystd::kEvapSensible + 2, -ex);
                const float wl = WFDBWB(tsup, h.twbEvap, p);
                const float fMin = std::max(std::max(ef, S(rw::kMinHumidityFlow)), 1.0e-6f);
                const float dw = sd.r(systd::kQLatSys) / (fMin * lf);
                const float r = sd.r(systd::kCfmInfSys) / fMin;
                // Cooler air, indoor moisture and infiltration mix to the humidity of the house,
                // limited to saturation at the control zone's temperature.
                wret = std::min((wl + dw + r * wo) / (r + 1.0f), WFUNC(h.controlT, 100.0f, p));
                sd.setR(systd::kWMix, wl);
                sd.setR(rsd::kLeavingW, wl);
                const float v = specificVolume(tdb, wl, p);
                // Negative when the cooler adds water to the air, which is the opposite of
                // condensate on a coil.
                sd.setR(rsd::kCondensate, (wo - wl) * ef * 60.0f / v);
                const float pump = S(rw::kEvapPump) * h.e2 * ef;
                dsd.setR(resys::dsystd::kEvapPump, pump);
                hp::meterAdd(rs, SI(hw::kCoolMeter), 128, pump);
                add(rs, isp + hw::kElectric, pump);
                dsd.setR(resys::dsystd::kEvapRun, r61);
                aa.setR(isp + sysw::kZoneHumidity, wret);
                aa.setR(isp + sysw::kCoolCoilWb, WBFS(tdb, wl, p));
            }
        } else {
            sd.setR(systd::kWMix, wo);
            aa.setR(isp + sysw::kZoneHumidity, wo);
            aa.setR(isp + sysw::kCoolCoilWb, twb);
            wret = wo;
        }
    }
    sd.setR(rsd::kHouseHumidity, wret);
    // 3.5 Supply fan.
    const float fan = sd.r(rsd::kSupplyFan);
    if (!h.venting) {
        hp::meterAdd(rs, SI(rw::kSupplyFanMeter), 131, fan);
        sd.setR(systd::kEFanSys, sd.r(systd::kEFanSys) + fan);
        add(rs, isp + hw::kElectric, fan);
    }
    // 3.6 Crankcase heat.
    r61 = sd.r(hs::kCoolPlr);
    r62 = sd.r(hs::kHPPlr);
    const bool evapAlone = evapUnit && evapMode == 0;
    if (!evapAlone && tdb <= S(rw::kCrankcaseMaxT)) {
        // The crankcase is heated while the compressor stands, so with a run fraction of 0.3 it
        // takes 70 percent of the power. Heating counts as compressor time only for heat pumps; a
        // furnace run leaves it cold.
        float r = r61 + (code == 4 ? r62 : 0.0f);
        if (code == 9) r = shp.r(hp::shp::kCoolRun) + shp.r(hp::shp::kHours);
        const float cc = S(rw::kCrankcase) * std::clamp(1.0f - r, 0.0f, 1.0f);
        sd.setR(rsd::kCrankcase, cc);
        add(rs, isp + hw::kElectric, cc);
        hp::meterAdd(rs, SI(hw::kAuxMeter), 130, cc);
        auto toCooling = [&](float part) {
            sd.setR(hs::kCoolElec, sd.r(hs::kCoolElec) + part);
            shp.setR(hp::shp::kCoolOther, shp.r(hp::shp::kCoolOther) + part * kwToBtu);
        };
        auto toHeating = [&](float part) {
            sd.setR(hs::kElecH, sd.r(hs::kElecH) + part);
            shp.setR(hp::shp::kAux, shp.r(hp::shp::kAux) + part * kwToBtu);
        };
        // The energy is charged to the mode that ran. If a heat pump stood idle all hour, heating
        // and cooling each bear half.
        if (!heatPump(code) || r61 > 0.0f) toCooling(cc);
        else if (r62 > 0.0f) toHeating(cc);
        else {
            toHeating(0.5f * cc);
            toCooling(0.5f * cc);
        }
    }
    // 3.7 Report sums.
    if (hpSums && zoneSource != 9) {
        shp.setR(hp::shp::kSupp, shp.r(hp::shp::kSupp) + sd.r(systd::kQBBSys));
        shp.setR(hp::shp::kSuppFuel, shp.r(hp::shp::kSuppFuel) + h.heatReport);
    }
    // 3.8 Heating served by the plant.
    const float qhcoil = sd.r(systd::kQHCoil);
    // Here the unit does not make its own heat. Flow, entering temperature, run fraction and coil
    // load are left in the system's record for the plant side.
    if (code <= 0) {
        aa.setR(isp + sysw::kCoilFlow, flow);
        aa.setR(isp + sysw::kCoilTMix, tmix);
        aa.setR(isp + sysw::kCoilFlag, r62);
        aa.setR(isp + sysw::kCoilHeat, qhcoil);
        const std::int32_t izp1 = aa.i(izd1 + zisw::kZone);
        aa.setR(izd1 + zisw::kResultTMean, 0.5f * (aa.r(izd1 + zisw::kT) + aa.r(izd1 + 2)));
        aa.setR(izd1 + zisw::kResultBB, aa.r(izd1 + zisw::kBB1));
        (void)izp1;
    }
    // 3.9 Supplemental heat of the air-source heat pump.
    if (code == 4) {
        const float supp = sd.r(hs::kQSupp);
        const int src = SI(hw::kSuppSource);
        if (isFurnace(src)) {
            // This runs even without a supplemental load, so that what the furnace record reports
            // for pilot and auxiliaries is metered in idle hours too.
            FURNAC(rs, supp, S(hw::kSuppCap), static_cast<float>(src), 1.0f);
            shp.setR(hp::shp::kSuppFuel, -fs.ffuel.r(ffuel::kFuel));
            hp::meterAdd(rs, SI(hw::kAuxMeter), 130, fs.ffuel.r(ffuel::kAux));
            hp::meterAdd(rs, SI(hw::kSuppFuelMeter), 133, -fs.ffuel.r(ffuel::kFuel));
            hp::meterAdd(rs, SI(hw::kSuppFuelMeter), 130, fs.ffuel.r(ffuel::kPilot));
        } else if (supp < -1.0f) {
            if (src == 1) {
                // The supplement is negative, hence e is too, and each sum subtracts it to count a
                // positive use.
                const float e = supp * btuToKw;
                shp.setR(hp::shp::kSuppFuel, -supp);
                sd.setR(hs::kElecH, sd.r(hs::kElecH) - e);
                add(rs, isp + hw::kElectric, -e);
                hp::meterAdd(rs, SI(hw::kSuppMeter), 133, -e);
            } else if (src < 0) {
                aa.setR(isp + sysw::kCoilFlow, flow);
                const float rhp = h.rhp;
                // The supplemental coil sits after the heat pump, so its entering air is already
                // warmed. With a total of -40000, a supplement of -10000, cq = 1080 and a full
                // hour's run, air at 70 arrives at about 97.8 degrees.
                aa.setR(isp + sysw::kCoilTMix,
                        rhp > 0.0f && cq > 0.0f ? tmix - std::min(qhcoil - supp, 0.0f) / (cq * rhp) : tmix);
                aa.setR(isp + sysw::kCoilFlag, rhp);
                add(rs, isp + sysw::kCoilHeat, supp);
            }
        }
    }
    // 3.10 End of the hour.
    sd.setR(rsd::kPreheat, r62 > 0.0f ? fan * kwToBtu : 0.0f);
    aa.setR(isp + rw::kLastCoolPlr, r61);
    aa.setR(isp + rw::kLastHumidity, wret);
    // Read at the start of the next hour, where windows that are already open need no random draw.
    aa.setR(isp + sysw::kProbabilityOff, ss.r(ssresyw::kNatVentHeld));
    if (code == 9 && SI(hw::kRecoveryHeater) > 0) GHPPWR(rs, 0.0f, tmix, 0.0f, 0.0f, 3);
    (void)evapServing;
    frameHook(rs, resys::hook::kEnd, 5.0f);
    if (sspOn) REPSSP(rs);
}

}  // namespace engine
