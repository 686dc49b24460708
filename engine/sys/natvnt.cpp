// Natural ventilation of a system's first zone (NATVNT) and the value of a
// reset schedule for the hour (DRSVAL, resetScheduleAt).
#include <algorithm>
#include <cmath>

#include "engine/drand.h"
#include "engine/messages.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

using namespace frame;

// Availability is settled first, then the vent set point, then the flow. A return at a failed test
// leaves kFlow as it was, so a nonzero kFlow alone does not show that the zone is vented this
// hour.
void NATVNT(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& nv = rs.sys.nvndat;
    auto& ss = rs.sys.ssresy;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const std::int32_t izd = ps.i(ptrsys::kFirstZoneInSystem);
    const std::int32_t izp = aa.i(izd + zisw::kZone);
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    ps.setI(ptrsys::kCurrentZone, izp);
    const int method = aa.i(isp + sysw::kVentMethod);
    const std::int32_t avail = aa.i(isp + sysw::kVentSchedule);
    if (avail <= 0) return;
    if (method == 1 && aa.r(isp + sysw::kVentAirChanges) == 0.0f) return;
    const std::int32_t setSch = aa.i(isp + sysw::kVentTempSchedule);
    if (setSch > 0) ss.setR(ssresyw::kVentSetPoint, frameSchedule(rs, setSch));
    nv.setR(nvndat::kAvailable, frameSchedule(rs, avail));
    const std::int32_t prob = aa.i(isp + sysw::kOpenVentSchedule);
    // The generator's state goes back into kRandom after the draw, so the next draw continues the
    // sequence. A draw above the scheduled probability shuts the vents for the hour: with 0.3
    // scheduled, 0.45 shuts them.
    if (aa.r(isp + sysw::kProbabilityOff) == 0.0f && prob > 0) {
        float x = ss.r(ssresyw::kRandom);
        const float draw = DRAND(x);
        ss.setR(ssresyw::kRandom, x);
        if (draw > frameSchedule(rs, prob)) {
            nv.setR(nvndat::kAvailable, 0.0f);
            return;
        }
    }
    if (nv.r(nvndat::kAvailable) == 0.0f) return;
    const float th = aa.r(izd + zisw::kHeatSet), tc = aa.r(izd + zisw::kCoolSet);
    const float range = aa.r(izp + zonew::kHalfRange);
    const float sp = ss.r(ssresyw::kVentSetPoint);
    if (aa.i(izp + zonew::kHeatSetSchedule) > 0 && aa.i(izp + zonew::kCoolSetSchedule) > 0 && sp < 0.0f) {
        // A negative set point carries a number of days: -3 gives int(3.5) = 3, and -6 is held to
        // 4.
        const int days = std::min(4, static_cast<int>(0.5f - sp));
        nv.setR(nvndat::kMemoryDays, static_cast<float>(days));
        const float qh = aa.r(isp + sysw::kMemoryHeat), qc = aa.r(isp + sysw::kMemoryCool);
        // The small term keeps the division defined when both memory loads are 0; f is then 0 and
        // the set point falls back to th, or to 70 if th is lower.
        const float f = qh / (qh + qc + 0.0001f);
        ss.setR(ssresyw::kVentSetPoint, std::max(th + (tc - th) * f, 70.0f));
    } else if (sp == 0.0f) {
        ss.setR(ssresyw::kVentSetPoint, th == -999.0f ? tc - range : th + range);
    }
    const float tz = aa.r(izd + zisw::kT);
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    // Outside air must be cooler than the zone, and the zone must not have risen above its cooling
    // throttling range.
    if (tdb >= tz || tz > tc + range) return;
    // A negative availability adds an enthalpy test, since humid outside air can be cooler than
    // the zone's and still hold more heat.
    if (nv.r(nvndat::kAvailable) < 0.0f) {
        const float w = aa.r(isp + sysw::kZoneHumidity);
        const float hz = (0.444f * tz + 1061.0f) * w + 0.24f * tz;
        const float wo = rs.sim.weath.r(wth::kHumidity);
        const float ho = (0.444f * tdb + 1061.0f) * wo + 0.24f * tdb;
        if (ho > hz) return;
    }
    const float vol = aa.r(izp + zonew::kVolume);
    if (method == 1) {
        // Air changes are per hour and the flow per minute: 6 changes of a volume of 10000 give
        // 1000.
        nv.setR(nvndat::kFlow, aa.r(isp + sysw::kVentAirChanges) * vol / 60.0f);
    } else if (method == 2) {
        const float cw = aa.r(izp + zonew::kWindCoef), cs = aa.r(izp + zonew::kStackCoef);
        const float v = rs.sim.weath.r(wth::kWindSpeed);
        const int month = rs.sim.time.i(time_::kMonth);
        // A month outside 1 to 12 gives a factor of 0, which drops the wind term and leaves the
        // stack term.
        const float fm = (month >= 1 && month <= 12) ? rs.lds.locald.r(18 + month) : 0.0f;
        float flow = std::sqrt(cw * cw * fm * v * v + cs * cs * std::fabs(tz - tdb)) * aa.r(izp + zonew::kOpeningArea);
        // A largest air-change rate of 0 (not given) sets no limit.
        const float most = aa.r(isp + sysw::kVentMaxAirChanges);
        if (most > 0.0f) flow = std::min(flow, most * vol / 60.0f);
        nv.setR(nvndat::kFlow, flow);
    }
}

float DRSVAL(RunState& rs, std::int32_t word) { return resetScheduleAt(rs, rs.aa.i(word)); }

float resetScheduleAt(RunState& rs, std::int32_t j) {
    auto& aa = rs.aa;
    if (j <= 0) return 0.0f;
    // Rearms the warning at the start of a run period, so a bad schedule is reported once and not
    // at each call.
    if (rs.sys.buf.i(air::buf::kCurrentPeriod) <= 1 && rs.sys.deshrq.i(air::deshrq::kPass) <= 0)
        rs.sys.frame.resetWarned = false;
    const std::int32_t d = aa.i(j);  // the day's 10-word record
    if (d <= 0) return 0.0f;
    const int hour = rs.sim.time.i(time_::kScheduleHour);
    const int first = static_cast<int>(aa.r(d + 5)), last = static_cast<int>(aa.r(d + 6));
    // Hours first to last, both included, use words 1 to 4 of the record; the other hours use
    // words 7 to 10.
    const std::int32_t set = (hour >= first && hour <= last) ? d : d + 6;
    const float hi = aa.r(set + 1), lo = aa.r(set + 2);
    const float vlo = aa.r(set + 3), vhi = aa.r(set + 4);
    if (hi != lo) {
        const float tdb = rs.sim.weath.r(wth::kDryBulb);
        // With lo 20, hi 60, vlo 180 and vhi 120, an outdoor 30 gives 180 - 1.5 * 10 = 165.
        const float v = vlo + (vhi - vlo) / (hi - lo) * (tdb - lo);
        // Held between the two end values, whichever way the reset runs.
        return std::clamp(v, std::min(vlo, vhi), std::max(vlo, vhi));
    }
    if (!rs.sys.frame.resetWarned) {
        MSGSIM(rs, -1);
        listing(rs, " * ERROR *** OUTSIDE-HI = OUTSIDE-LO in a RESET-SCHEDULE");
        rs.sys.frame.resetWarned = true;
    }
    return vlo;
}

}  // namespace engine
