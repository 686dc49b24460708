// GHPPWR and VHPPWR: one hour and one mode of a heat pump whose compressor
// runs at variable speed, driven by a fuel-burning engine (GHPPWR) or by an
// electric motor (VHPPWR). The speed follows from the capacity-ratio curves;
// below the minimum speed the unit cycles. Loads and capacities are positive
// magnitudes inside; the unit's results (SHPZ) carry the signs of the
// system sums they are copied into.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/weather.h"

namespace engine {

namespace {

using namespace hp;

// Both entry points go through unitHour, which picks cooling, heating or the recovery settlement
// by mode. Cooling and heating each take capacities from unitOf, find a speed from the curves,
// apply cycling and the operating share, and book energy to the system words and meters. Each
// fills its own half of SHPZ, words 1-10 or 11-20, and copyToSystem carries that half into SHP.
// Cooling has to come first in an hour, because heating sends its load to supplemental heat if the
// unit has already cooled.
inline constexpr int kPackagedTerminal = 22;
inline constexpr int kSuppFromEngine = -3;

struct Unit {
    float cool = 0.0f;     // cooling capacity
    float heat = 0.0f;     // heating capacity (magnitude)
    float defrost = 0.0f;  // capacity the reverse-cycle defrost works at
    float mult = 1.0f;     // multiplier of the system sums
    bool zoneUnit = false;
};

// System type 22 has a unit in each zone, so its capacities come from the zone's words; other
// types use the system record. Heating capacity loses its sign here, and a zone multiplier that is
// zero or negative counts as 1.
Unit unitOf(const RunState& rs) {
    const auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    Unit u;
    if (ps.i(ptrsys::kSystemType) == kPackagedTerminal) {
        const std::int32_t izd = ps.i(ptrsys::kCurrentZoneInSystem);
        const std::int32_t izp = ps.i(ptrsys::kCurrentZone);
        u.cool = aa.r(izd + 11);
        u.heat = std::fabs(aa.r(izd + 12));
        u.defrost = aa.r(izd + 242);
        u.mult = aa.r(izp + frame::zonew::kMultiplier) > 0.0f ? aa.r(izp + frame::zonew::kMultiplier) : 1.0f;
        u.zoneUnit = true;
    } else {
        const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
        u.cool = aa.r(isp + sysw::kCoolCap);
        u.heat = std::fabs(aa.r(isp + sysw::kHeatCap));
        u.defrost = aa.r(isp + sysw::kSensibleCap);
    }
    return u;
}

// The word holds the index of the curve, not a coefficient, and is looked up in the system record
// on each call.
float curveAt(RunState& rs, std::int32_t isp, int word, float x, float y) {
    return CURVE(rs, isp, rs.aa.i(isp + word), x, y);
}

// Lowest speed as a ratio of the highest (1 when the speeds are not given).
float minSpeedRatio(const RunState& rs, std::int32_t isp, int maxWord, int minWord) {
    const float hi = rs.aa.r(isp + maxWord), lo = rs.aa.r(isp + minWord);
    // The negated tests also catch NaN. A ratio of 1 makes minimum and full speed the same, so the
    // unit only cycles. Speeds of 600 and 1800 give 0.333.
    if (!(hi > 0.0f) || !(lo > 0.0f)) return 1.0f;
    return std::min(lo / hi, 1.0f);
}

// The speed ratio in [m, 1] at which the capacity-ratio curve (against speed
// and temperature y) equals target: bisection on the curve, which rises with
// speed. A curve that does not reach the target inside the range ends at the
// nearer bound.
float speedFor(RunState& rs, std::int32_t isp, int word, float target, float y, float m) {
    float lo = m, hi = 1.0f;
    const float vlo = curveAt(rs, isp, word, lo, y), vhi = curveAt(rs, isp, word, hi, y);
    // The product is zero or negative only when the target lies between the end values. With ends
    // 0.4 and 1.0, a target of 0.7 gives 0.3 * -0.3 and is searched for; 1.1 gives 0.7 * 0.1 and
    // returns the upper bound.
    if (!((target - vlo) * (target - vhi) <= 0.0f))
        return std::fabs(target - vlo) <= std::fabs(target - vhi) ? lo : hi;
    // The direction is taken from the end values, so the search also converges on a falling curve.
    const bool rising = vhi >= vlo;
    // Each pass halves the interval: from m = 0.2 the width of 0.8 drops below 1e-7 after about 23
    // passes. The limit of 60 ends the loop if rounding stops the interval from shrinking.
    for (int k = 0; k < 60 && hi - lo > 1.0e-7f; ++k) {
        const float mid = 0.5f * (lo + hi);
        const float v = curveAt(rs, isp, word, mid, y);
        if ((v < target) == rising) lo = mid;
        else hi = mid;
    }
    return 0.5f * (lo + hi);
}

// Copies the unit's words first..last into the system sums (a zone unit
// adds them, times its multiplier, where non-zero).
void copyToSystem(RunState& rs, const Unit& u, int first, int last) {
    auto& s = rs.sys.shp;
    const auto& z = rs.sys.shpz;
    for (int k = first; k <= last; ++k) {
        // A system unit overwrites, zeros included, so older values do not linger. A zone unit
        // adds to what earlier zones left: 500 with a multiplier of 3 adds 1500.
        if (!u.zoneUnit) s.setR(k, z.r(k));
        else if (z.r(k) != 0.0f) s.setR(k, s.r(k) + z.r(k) * u.mult);
    }
}

void addR(Block<air::systd::kSize>& b, int k, float v) { b.setR(k, b.r(k) + v); }

void cooling(RunState& rs, float load, float wb, bool engineUnit) {
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    auto& s = rs.sys.shp;
    auto& z = rs.sys.shpz;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const Unit u = unitOf(rs);
    const float btuToKw = rs.sys.miscd.r(miscd::kBtuToKw);
    const float kwToBtu = rs.sys.miscd.r(miscd::kKwToBtu);
    const float op = rs.sys.rsvvtd.r(kOperatingShare);
    const bool precooling = rs.sys.sspReport.r(ssp::kPrecooling) == 1.0f;
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    // With precooling on, the condenser sees the precooled temperature in the temperature curves
    // below, while the fan cut-off further down still tests the outdoor dry bulb.
    const float tc = precooling ? s.r(shp::kPrecooledCondenser) : tdb;
    // The clear comes before the small-load return, so cooling results of an earlier call do not
    // stay in SHPZ.
    z.clear(1, 10);
    float l = load;
    if (!(l > 1.0f)) return;
    // 1. Full- and minimum-speed capacities.
    const float m = minSpeedRatio(rs, isp, sysw::kCoolMaxSpeed, sysw::kCoolMinSpeed);
    const float capFt = curveAt(rs, isp, sysw::kCoolCapFt, wb, tc);
    sd.setR(systd::kCapFt, capFt);
    const float c1 = capFt * curveAt(rs, isp, sysw::kCoolSpeedCap, 1.0f, tc) * u.cool;
    const float c2 = capFt * curveAt(rs, isp, sysw::kCoolSpeedCap, m, tc) * u.cool;
    sd.setR(systd::kCoolCap, c1);
    // The added 1 keeps the division defined at zero capacity and hardly moves the ratio: 30000 /
    // 60001 is still about 0.5.
    const float plr = l / (c1 + 1.0f);
    sd.setR(systd::kCoolPlr, plr);
    s.setR(shp::kFullCap, c1);
    s.setR(shp::kMinCap, c2);
    // 2. Speed.
    float sp = m;
    // There are three ranges: at or above c1 the unit runs at full speed, between c2 and c1 the
    // speed is searched for, and at or below c2 it stays at minimum speed, with cycling handled in
    // step 4.
    if (l >= c1) sp = 1.0f;
    else if (l > c2) sp = speedFor(rs, isp, sysw::kCoolSpeedCap, plr, tc, m);
    // 3. Input and recoverable heat.
    const float eirFt = curveAt(rs, isp, sysw::kCoolEirFt, wb, tc);
    const float speedEir = curveAt(rs, isp, sysw::kCoolSpeedEir, sp, tc);
    sd.setR(systd::kHPEirFt, eirFt);
    s.setR(shp::kSpeedEir, speedEir);
    const float eir = eirFt * speedEir * aa.r(isp + sysw::kCoolEir);
    sd.setR(systd::kHPEir, eir);
    // Input is based on full capacity c1, not on the load, so the fall in input at lower speed
    // comes entirely from the speed curve inside eir.
    float input = eir * c1;
    const std::int32_t heater = aa.i(isp + sysw::kRecoveryHeater);
    float r = 0.0f;
    if (engineUnit || heater > 0)
        r = input * aa.r(isp + sysw::kCoolRecoveryRatio) * curveAt(rs, isp, sysw::kCoolRecoveryFt, wb, tc) *
            curveAt(rs, isp, sysw::kCoolRecoverySpeed, sp, tc);
    // Heater demand is stored negative: -5000 allows up to 5000 of recovery, and a positive word
    // allows none. The engine unit is not limited here, because its share is settled later in mode
    // 3.
    if (!engineUnit && heater > 0) r = std::min(r, std::max(-aa.r(heater + kHeaterDemand), 0.0f));
    // 4. Cycling below the minimum speed.
    float cf = 1.0f;
    s.setR(shp::kMinSpeedPlr, 1.0f);
    if (l < c2) {
        const float plr2 = l / (c2 + 1.0f);
        s.setR(shp::kMinSpeedPlr, plr2);
        // Only the curve's argument is held at the minimum part-load ratio; the division uses the
        // true one. With l = 12000 and c2 = 24000, plr2 is about 0.5, and a curve value of 0.8
        // gives cf = 0.5 / 0.801, about 0.62.
        const float need = curveAt(rs, isp, sysw::kCoolCycling, std::max(plr2, aa.r(isp + sysw::kCoolMinPlr)), 0.0f);
        cf = std::min(plr2 / (need + 0.001f), 1.0f);
        input *= cf;
        r *= cf;
    }
    // 5. Run fraction; unmet load.
    z.setR(shpz::kCoolRun, cf * op);
    input *= op;
    r *= op;
    // The excess is recorded before l is cut to c1, since the delivered cooling below is taken
    // from the reduced l.
    if (l > c1) {
        z.setR(shpz::kCoolUnmet, l - c1);
        l = c1;
    }
    // 6. Outdoor-unit fan.
    float fan = 0.0f;
    if (tdb >= aa.r(isp + sysw::kOutdoorFanMinT)) {
        fan = u.cool * aa.r(isp + sysw::kOutdoorFan) * 0.001f;
        if (aa.i(isp + sysw::kCoolFanFplr) != 0) fan *= curveAt(rs, isp, sysw::kCoolFanFplr, plr, tc);
    }
    // Precooler power joins after the fan's part-load curve but before the cycling factor, so it
    // follows the cycling option and not the curve.
    if (precooling) fan += u.cool * aa.r(isp + sysw::kPrecoolerPower) * 0.001f;
    if (aa.i(isp + sysw::kOutdoorFanCycles) == 1) fan *= cf;
    fan *= op;
    sd.setR(systd::kOutdoorFan, fan);
    meterAdd(rs, aa.i(isp + sysw::kFanMeter), 129, fan);
    // 7. Electric and fuel.
    if (engineUnit) {
        // Engine auxiliaries follow cycling and the operating share, control power only the
        // operating share. The total e includes the fan for the electric sums, but the auxiliary
        // meter takes e - fan because the fan meter already has that part.
        const float e = u.cool * aa.r(isp + sysw::kEngineAux) * 0.001f * cf * op + op * aa.r(isp + sysw::kControlPower) + fan;
        z.setR(shpz::kCoolOther, e * kwToBtu);
        addR(sd, systd::kCoolElec, e);
        aa.setR(isp + sysw::kElectric, aa.r(isp + sysw::kElectric) + e);
        meterAdd(rs, aa.i(isp + sysw::kAuxMeter), 130, e - fan);
        meterAdd(rs, aa.i(isp + sysw::kCoolFuelMeter), 128, input);
        rs.sys.dsystd.setR(dsystd::kCoolFuel, rs.sys.dsystd.r(dsystd::kCoolFuel) + input);
    } else {
        z.setR(shpz::kCoolOther, fan * kwToBtu);
        // Electric input is converted to kW before booking, whereas the engine branch books the
        // same quantity as fuel, unconverted.
        const float kw = input * btuToKw;
        addR(sd, systd::kCoolElec, kw + fan);
        aa.setR(isp + sysw::kElectric, aa.r(isp + sysw::kElectric) + kw + fan);
        meterAdd(rs, aa.i(isp + sysw::kCoolMeter), 128, kw);
    }
    // 8. Delivered cooling; recovery offered.
    z.setR(shpz::kCoolInput, input);
    z.setR(shpz::kCoolDelivered, l * op);
    z.setR(shpz::kCoolRecovery, -r);
    if (rs.sys.sspReport.r(ssp::kOn) == 1.0f) {
        rs.sys.sspReport.setR(ssp::kCoolPlr, plr);
        rs.sys.sspReport.setR(ssp::kCoolLoad, z.r(shpz::kCoolDelivered));
    }
    s.setR(shp::kSpeed, sp * aa.r(isp + sysw::kCoolMaxSpeed));
    copyToSystem(rs, u, 1, 10);
}

void heating(RunState& rs, float load, float tent, bool engineUnit) {
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    auto& s = rs.sys.shp;
    auto& z = rs.sys.shpz;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const Unit u = unitOf(rs);
    const float btuToKw = rs.sys.miscd.r(miscd::kBtuToKw);
    const float kwToBtu = rs.sys.miscd.r(miscd::kKwToBtu);
    const float op = rs.sys.rsvvtd.r(kOperatingShare);
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    const float extra = s.r(shp::kExtraLoad);
    // Only the heating half is cleared; the cooling half must survive, since a zone unit's cooling
    // run is read from it just below.
    z.clear(11, 20);
    const float q = std::fabs(load);
    bool toSupp = false;
    // H1 / H2: no load, too cold, or the unit cooled in this hour.
    const float cooled = u.zoneUnit ? z.r(shpz::kCoolRun) : s.r(shp::kCoolRun);
    if (q < 1.0f) {
        if (extra < -1.0f) {
            z.setR(shpz::kSuppLoad, extra);
            toSupp = true;
        }
    } else if (tdb < aa.r(isp + sysw::kMinOat) || cooled > 0.0f) {
        // The whole load moves to supplemental heat. Supplemental loads are negative: extra =
        // -2000 and q = 30000 give -32000.
        z.setR(shpz::kSuppLoad, extra - q);
        toSupp = true;
    } else {
        // H3. Defrost fraction.
        float d = 0.0f;
        if (tdb <= aa.r(isp + sysw::kDefrostMaxOat) && aa.i(isp + sysw::kDefrostCurve) != 0)
            d = curveAt(rs, isp, sysw::kDefrostCurve, rs.sim.weath.r(wth::kWetBulb), tdb);
        s.setR(shp::kDefrostFraction, d);
        // H4. Capacities at full and minimum speed.
        const float m = minSpeedRatio(rs, isp, sysw::kHeatMaxSpeed, sysw::kHeatMinSpeed);
        const float capFt = curveAt(rs, isp, sysw::kHeatCapFt, tent, tdb);
        sd.setR(systd::kHPCapFt, capFt);
        const float r1 = curveAt(rs, isp, sysw::kHeatSpeedCap, 1.0f, tdb);
        const float r2 = curveAt(rs, isp, sysw::kHeatSpeedCap, m, tdb);
        // The factor 1 - d removes the share of the hour spent defrosting from both heating
        // capacities. The defrost capacity dc1 does not take it, because d is applied to dc1
        // separately in step H5.
        float c1 = capFt * r1 * u.heat * (1.0f - d);
        float c2 = capFt * r2 * u.heat * (1.0f - d);
        const float dc1 = capFt * r1 * u.defrost;
        // The electric unit hands the recoverable share of each speed's
        // capacity to its water heater before the speed is chosen.
        const std::int32_t heater = aa.i(isp + sysw::kRecoveryHeater);
        const float recFt = heater > 0 || engineUnit ? curveAt(rs, isp, sysw::kHeatRecoveryFt, tent, tdb) : 0.0f;
        const float ratio = aa.r(isp + sysw::kHeatRecoveryRatio);
        if (!engineUnit && heater > 0) {
            // The demand limit is applied to each speed on its own, so c1 and c2 are what is left
            // for space heating and the speed choice below already allows for the water heater.
            const float demand = std::max(-aa.r(heater + kHeaterDemand), 0.0f);
            c1 -= std::min(c1 * ratio * recFt * curveAt(rs, isp, sysw::kHeatRecoverySpeed, 1.0f, tdb), demand);
            c2 -= std::min(c2 * ratio * recFt * curveAt(rs, isp, sysw::kHeatRecoverySpeed, m, tdb), demand);
        }
        s.setR(shp::kFullCap, c1);
        s.setR(shp::kMinCap, c2);
        // H5. Defrost load and speed.
        float y = d * dc1;
        float qe = q + y;
        sd.setR(systd::kHeatCapNeg, -c1);
        float plr = qe / (c1 + 1.0f);
        float plrS = plr;
        float sp = m;
        if (qe >= c1) {
            sp = 1.0f;
        } else if (qe > c2) {
            sp = speedFor(rs, isp, sysw::kHeatSpeedCap, plr, tdb, m);
        } else {
            // At minimum speed the defrost load shrinks with the part load, which is taken from q
            // alone so that it does not depend on y. With q = 10000, y = 2000 and c2 = 20000, plrS
            // is about 0.5, y becomes 1000 and qe 11000; plr must then be worked out again.
            plrS = q / (c2 + 1.0f);
            y *= plrS;
            qe = q + y;
            plr = qe / (c1 + 1.0f);
        }
        sd.setR(systd::kHPPlr, plr);
        s.setR(shp::kHeatPlr, plrS);
        // H6. Input at the speed of the hour; cycling.
        const float eirFt = curveAt(rs, isp, sysw::kHeatEirFt, tent, tdb);
        const float speedEir = curveAt(rs, isp, sysw::kHeatSpeedEir, sp, tdb);
        sd.setR(systd::kHPEirFt, eirFt);
        sd.setR(systd::kHPEirFplr, speedEir);
        const float eir = eirFt * speedEir * aa.r(isp + sysw::kHeatEir);
        sd.setR(systd::kHPEir, eir);
        // Defrost input uses the cooling efficiency word with the heating curves' factors. It is
        // part of input and is also kept apart so that it can be stored by itself.
        float defrostIn = eirFt * speedEir * aa.r(isp + sysw::kCoolEir) * dc1 * plrS * d;
        float input = c1 * eir + defrostIn;
        float r = 0.0f;
        if (engineUnit || heater > 0)
            r = input * ratio * recFt * curveAt(rs, isp, sysw::kHeatRecoverySpeed, sp, tdb);
        if (!engineUnit && heater > 0) r = std::min(r, std::max(-aa.r(heater + kHeaterDemand), 0.0f));
        float cf = 1.0f;
        s.setR(shp::kMinSpeedPlr, 1.0f);
        if (qe < c2) {
            const float plr2 = qe / (c2 + 1.0f);
            s.setR(shp::kMinSpeedPlr, plr2);
            const float need = curveAt(rs, isp, sysw::kHeatCycling, std::max(plr2, aa.r(isp + sysw::kHeatMinPlr)), 0.0f);
            cf = std::min(plr2 / (need + 0.001f), 1.0f);
            input *= cf;
            r *= cf;
        }
        z.setR(shpz::kHeatRun, cf * op);
        input *= op;
        r *= op;
        defrostIn *= op;
        s.setR(shp::kDefrostInput, defrostIn);
        float suppLoad = 0.0f;
        // Load above full-speed capacity passes on as a negative supplemental load: qe = 50000
        // against c1 = 45000 gives -5000.
        if (qe > c1) suppLoad = -(qe - c1);
        // H7. Outdoor-unit fan, other electric, the compressor's input.
        float fan = 0.0f;
        if (tdb >= aa.r(isp + sysw::kOutdoorFanMinT)) {
            // The outdoor fan is sized on cooling capacity in heating mode too.
            fan = u.cool * aa.r(isp + sysw::kOutdoorFan) * 0.001f;
            if (aa.i(isp + sysw::kHeatFanFplr) != 0) fan *= curveAt(rs, isp, sysw::kHeatFanFplr, plr, tdb);
        }
        if (aa.i(isp + sysw::kOutdoorFanCycles) == 1) fan *= cf;
        fan *= op;
        sd.setR(systd::kOutdoorFan, fan);
        meterAdd(rs, aa.i(isp + sysw::kFanMeter), 129, fan);
        if (engineUnit) {
            const float e =
                u.cool * aa.r(isp + sysw::kEngineAux) * 0.001f * cf * op + op * aa.r(isp + sysw::kControlPower) + fan;
            addR(sd, systd::kElecH, e);
            aa.setR(isp + sysw::kElectric, aa.r(isp + sysw::kElectric) + e);
            meterAdd(rs, aa.i(isp + sysw::kAuxMeter), 130, e - fan);
            z.setR(shpz::kHeatAux, e * kwToBtu);
            meterAdd(rs, aa.i(isp + sysw::kHeatFuelMeter), 127, input);
            addR(sd, systd::kFuelH, input);
        } else {
            z.setR(shpz::kHeatAux, fan * kwToBtu);
            const float kw = input * btuToKw;
            addR(sd, systd::kElecH, kw + fan);
            aa.setR(isp + sysw::kElectric, aa.r(isp + sysw::kElectric) + kw + fan);
            meterAdd(rs, aa.i(isp + sysw::kHeatMeter), 127, kw);
        }
        z.setR(shpz::kHeatDelivered, -std::min(qe, c1));
        z.setR(shpz::kHeatInput, input);
        z.setR(shpz::kRecovery, -r);
        z.setR(shpz::kDefrostLoad, -y);
        s.setR(shp::kSpeed, sp * aa.r(isp + sysw::kHeatMaxSpeed));
        if (rs.sys.sspReport.r(ssp::kOn) == 1.0f) {
            rs.sys.sspReport.setR(ssp::kHeatPlr, plr);
            rs.sys.sspReport.setR(ssp::kHeatLoad, qe * op);
        }
        // The load handed in from outside joins the unit's own shortfall before the test, so two
        // small amounts can together call for supplemental heat. A total above -1 does not.
        suppLoad += extra;
        z.setR(shpz::kSuppLoad, suppLoad);
        toSupp = suppLoad <= -1.0f;
    }
    // H8. Supplemental heat.
    bool furnaceRan = false;
    const float suppCap = aa.r(isp + sysw::kSuppCap);
    if (toSupp && tdb <= aa.r(isp + sysw::kSuppMaxOat) && suppCap != 0.0f) {
        const float need = z.r(shpz::kSuppLoad);
        if (engineUnit) {
            // The furnace cannot run above its capacity.
            const float p = std::clamp(need / (suppCap + 1.0f), 0.0f, 1.0f);
            s.setR(shp::kSuppPlr, p);
            // The leading minus turns the negative capacity into a positive fuel amount.
            const float fuel = -(curveAt(rs, isp, sysw::kFurnaceHirFplr, p, p) * suppCap * aa.r(isp + sysw::kFurnaceHir));
            z.setR(shpz::kSuppFuel, fuel);
            const float run = z.r(shpz::kCoolRun) + z.r(shpz::kHeatRun);
            float x = 0.0f;
            // When the engine is the supplemental source, its auxiliaries were already counted for
            // the hours share the unit ran, so only the excess is charged: p = 0.5 and run = 0.3
            // add 0.2.
            if (aa.i(isp + sysw::kSuppSource) == kSuppFromEngine && p > run)
                x = (p - run) * aa.r(isp + sysw::kEngineAux) * u.heat * 0.001f;
            const float aux = (p * aa.r(isp + sysw::kFurnaceAux) + x) * op;
            aa.setR(isp + sysw::kElectric, aa.r(isp + sysw::kElectric) + aux);
            addR(sd, systd::kElecH, aux);
            rs.sys.enduse.setR(enduse::kDefrost, rs.sys.enduse.r(enduse::kDefrost) + aux);
            // Standby fuel covers the idle share of the furnace only; at p = 1 it is zero.
            const float standby = (1.0f - p) * aa.r(isp + sysw::kFurnaceStandby);
            addR(sd, systd::kFuelH, standby + fuel);
            meterAdd(rs, aa.i(isp + sysw::kSuppFuelMeter), 133, standby + fuel);
            z.setR(shpz::kHeatAux, z.r(shpz::kHeatAux) + standby + aux * kwToBtu);
            furnaceRan = true;
        } else {
            // The negative need becomes positive heat, and resistance heat turns electricity into
            // heat one for one, so the same amount is converted to kW.
            z.setR(shpz::kSuppFuel, -need);
            const float kw = -need * btuToKw;
            aa.setR(isp + sysw::kElectric, aa.r(isp + sysw::kElectric) + kw);
            addR(sd, systd::kElecH, kw);
            meterAdd(rs, aa.i(isp + sysw::kSuppMeter), 133, kw);
        }
    }
    // H9. An idle furnace burns its standby fuel.
    if (engineUnit && !furnaceRan) {
        const float standby = aa.r(isp + sysw::kFurnaceStandby);
        z.setR(shpz::kHeatAux, z.r(shpz::kHeatAux) + standby);
        addR(sd, systd::kFuelH, standby);
    }
    // All paths reach this copy, so a system unit with no heating load still overwrites words 11
    // to 20 of SHP.
    copyToSystem(rs, u, 11, 20);
}

// Mode 3 of the engine unit: the heat the recovering water heater takes of
// what the hour's cooling and heating offered, shared by their offers.
void settle(RunState& rs) {
    auto& aa = rs.aa;
    auto& s = rs.sys.shp;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const std::int32_t heater = aa.i(isp + sysw::kRecoveryHeater);
    if (heater <= 0) return;
    const float offered = s.r(shp::kRecoveryOffered) + s.r(shp::kCoolRecovery);
    const float n = offered - (s.r(shp::kRecoveryTaken) + s.r(shp::kCoolRecovered));
    // Offers and amounts taken are negative, so n is below zero only while some offered heat is
    // still untaken.
    if (!(n < 0.0f)) return;
    // The larger of two negative numbers is the smaller amount of heat. An untaken offer of -10000
    // against a remaining demand of -8000 gives t = -8000.
    const float t = std::max(n, aa.r(heater + kHeaterDemand) - aa.r(heater + kHeaterReclaimed));
    // The share follows the offers: with -6000 from heating and -4000 from cooling, h is 0.6, and
    // -8000 splits into -4800 and -3200. The zero test avoids dividing by an empty offer.
    const float h = offered != 0.0f ? s.r(shp::kRecoveryOffered) / offered : 0.0f;
    s.setR(shp::kRecoveryTaken, s.r(shp::kRecoveryTaken) + t * h);
    s.setR(shp::kCoolRecovered, s.r(shp::kCoolRecovered) + t * (1.0f - h));
    aa.setR(heater + kHeaterReclaimed, aa.r(heater + kHeaterReclaimed) + n);
}

void unitHour(RunState& rs, float q, float t, float wb, int mode, bool engineUnit) {
    // Reset before the mode is chosen, so an hour that returns early does not show the cycling
    // ratio of an earlier call.
    rs.sys.shp.setR(shp::kMinSpeedPlr, 1.0f);
    rs.sys.shp.setR(shp::kEnteringT, t);
    if (mode == 1) cooling(rs, q, wb, engineUnit);
    else if (mode == 2) heating(rs, q, t, engineUnit);
    else if (mode == 3 && engineUnit) settle(rs);
}

}  // namespace

// The last argument picks the energy path: true books compressor input as fuel, false converts it
// to electric power.
void GHPPWR(RunState& rs, float q, float t, float wb, float /*cfm*/, int mode) { unitHour(rs, q, t, wb, mode, true); }
void VHPPWR(RunState& rs, float q, float t, float wb, float /*cfm*/, int mode) { unitHour(rs, q, t, wb, mode, false); }

}  // namespace engine
