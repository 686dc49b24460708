// Services the zonal unit systems share: the zone loop state, the air
// factors from a unit's entering air, the outside-air fraction of a unit,
// the thermostat of the hour and the end of a zone.
#include <algorithm>
#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"
#include "engine/weather.h"
#include "zonal_internal.h"

namespace engine::zonal {

namespace F = engine::frame;

int stateCode(const RunState& rs, std::int64_t k) {
    // Small integers stored as INTEGER, otherwise the REAL value.
    const std::int32_t i = rs.aa.i(k);
    // A REAL such as 1.0 has the bit pattern 1065353216 when read as INTEGER, far outside this
    // range, so it falls through to the rounding below; a stored INTEGER 3 returns at once.
    if (i >= -1000 && i <= 1000) return i;
    return static_cast<int>(std::lround(rs.aa.r(k)));
}

// Makes the zone current in ptrsys and clears the zoned words, so it must come before anything is
// stored there for this zone; a later call would wipe those results.
Zone enterZone(RunState& rs, int izn, std::int32_t izd) {
    auto& ps = rs.sys.ptrsys;
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    ps.setI(ptrsys::kZoneNumber, izn);
    Zone z;
    z.izd = izd;
    z.izp = rs.aa.i(izd + F::zisw::kZone);
    ps.setI(ptrsys::kCurrentZone, z.izp);
    const float m = rs.aa.r(z.izp + F::zonew::kMultiplier);
    // A multiplier of 0 or below counts as one zone, so the zone's loads and power still reach the
    // system sums.
    z.mult = m > 0.0f ? m : 1.0f;
    z.conditioned = rs.aa.i(z.izp + F::zonew::kType) == 1;
    rs.sys.zoned.clear(1, F::zoned::kCleared);
    return z;
}

// Leaves the factors in miscd words 16385 to 16388, where fanRise and the unit routines read them,
// so it must run for each zone before they do. With dry air at 13.33 cubic feet per pound, d is
// 4.5, fs is 0.24 x 4.5 = 1.08 and word 16387 is 0.37.
void airFactors(RunState& rs, float t, float w) {
    const auto& we = rs.sim.weath;
    const float p = we.r(wth::kPressure) > 0.0f ? we.r(wth::kPressure) : 29.921f;
    // A humidity ratio outside 0 to 0.1, or a NaN, is replaced by the weather's value.
    if (!(w >= 0.0f && w < 0.1f)) w = we.r(wth::kHumidity);
    const float d = 60.0f / specificVolume(t, w, p);
    const float fs = (0.24f + 0.44f * w) * d;
    auto& md = rs.sys.miscd;
    md.setR(16388, d);
    md.setR(16385, fs);
    md.setR(16386, 1061.0f * d);
    md.setR(16387, 0.3996f / fs);
}

// Only a positive switch reads the current word; zero and negative both read the previous one.
float unitAirT(const RunState& rs, std::int32_t isp, std::int32_t izd) {
    return rs.aa.r(izd + (rs.aa.r(isp + sysw::kAirStateSwitch) > 0.0f ? zisw::kAirT : zisw::kAirTPrev));
}

float unitAirW(const RunState& rs, std::int32_t isp, std::int32_t izd) {
    return rs.aa.r(izd + (rs.aa.r(isp + sysw::kAirStateSwitch) > 0.0f ? zisw::kAirW : zisw::kAirWPrev));
}

void keepUnitAir(RunState& rs, std::int32_t isp, std::int32_t izd, float t, float w, bool withW) {
    auto& aa = rs.aa;
    // With a negative switch the readers above take the previous words, so the new state is
    // written to both sets; with zero the previous words stay as they were.
    const bool both = aa.r(isp + sysw::kAirStateSwitch) < 0.0f;
    aa.setR(izd + zisw::kAirT, t);
    if (both) aa.setR(izd + zisw::kAirTPrev, t);
    if (withW) {
        aa.setR(izd + zisw::kAirW, w);
        if (both) aa.setR(izd + zisw::kAirWPrev, w);
    }
}

float fanRise(const RunState& rs, std::int32_t isp) {
    return rs.aa.r(isp + sysw::kFanRise) * rs.sys.miscd.r(16387);
}

Thermostat thermostat(const RunState& rs, const Zone& z) {
    const auto& zd = rs.sys.zoned;
    Thermostat t{zd.r(F::zoned::kTHSet), zd.r(F::zoned::kTCSet), zd.r(F::zoned::kTRHalf)};
    // Both setpoints at 0 means the zoned words hold no thermostat for the hour; a single 0 is
    // taken as a real setpoint.
    if (t.heat == 0.0f && t.cool == 0.0f) {
        t.heat = rs.aa.r(z.izd + F::zisw::kHeatSet);
        t.cool = rs.aa.r(z.izd + F::zisw::kCoolSet);
        t.half = rs.aa.r(z.izp + F::zonew::kHalfRange);
    }
    return t;
}

float oaFraction(const RunState& rs, std::int32_t isp, const Zone& z, float cfmz, bool onlyPositive) {
    const auto& aa = rs.aa;
    const float oa = aa.r(z.izd + zisw::kOaFlow);
    // The zone's own outside-air flow wins over the system minimum: 100 into a unit flow of 400
    // gives 0.25.
    float f = oa != 0.0f && cfmz > 0.0f ? oa / cfmz : aa.r(isp + sysw::kMinOa);
    const std::int32_t js = aa.i(isp + sysw::kOaSchedule);
    // With onlyPositive, as UNITV asks, a schedule cannot open outside air for a unit whose
    // fraction is 0. A schedule value of -999 keeps the fraction found above.
    if ((f > 0.0f || !onlyPositive) && js > 0) {
        const float v = frameSchedule(rs, js);
        if (v != -999.0f) f = std::clamp(v, 0.0f, 1.0f);
    }
    return std::min(f, 1.0f);
}

float availability(const RunState& rs, std::int32_t j, int k) {
    // No record, or one reaching past the array, means fully available.
    return j > 0 && j + k < rs.aa.capacity() ? rs.aa.r(j + k) : 1.0f;
}

void endZone(RunState& rs, const Zone& z, std::int32_t isp) {
    auto& zd = rs.sys.zoned;
    // The zone's own electricity joins what the unit routine already put in kEZone, so fan power
    // must be added before this call. With 0.2 for the fan, 1.0 for the zone and a multiplier of
    // 3, the system gets 3.6.
    zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + rs.aa.r(z.izp + F::zonew::kElectric));
    addTo(rs, isp + sysw::kElectric, z.mult * zd.r(F::zoned::kEZone));
    if (rs.aa.i(z.izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, z.izd, z.izp);
    ZONEHOUR(rs);
}

}  // namespace engine::zonal
