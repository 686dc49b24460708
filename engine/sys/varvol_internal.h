// Shared access of the central air-handler routines to the current system,
// its zones and the hour blocks.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/frame.h"
#include "engine/sys/varvol.h"
#include "engine/weather.h"

namespace engine::vavi {

namespace fsd = frame::systd;
namespace vsd = vav::systd;
namespace zw = frame::zonew;
namespace ew = frame::zisw;

struct Sys {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp;
    int type;
    float cc;
    explicit Sys(RunState& r)
        : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)), type(r.sys.ptrsys.i(ptrsys::kSystemType)),
          cc(r.sys.miscd.r(frame::kCons1)) {}
    float s(int k) const { return aa.r(isp + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    void setS(int k, float v) { aa.setR(isp + k, v); }
    float sd(int k) const { return rs.sys.systd.r(k); }
    void setSd(int k, float v) { rs.sys.systd.setR(k, v); }
    void addSd(int k, float v) { rs.sys.systd.setR(k, rs.sys.systd.r(k) + v); }
    float misc(int k) const { return rs.sys.miscd.r(k); }
    void setMisc(int k, float v) { rs.sys.miscd.setR(k, v); }
    float shp(int k) const { return rs.sys.shp.r(k); }
    void setShp(int k, float v) { rs.sys.shp.setR(k, v); }
    float fanfr() const { return rs.sys.shp.r(frame::shpw::kFanFr); }
    float tdb() const { return rs.sim.weath.r(wth::kDryBulb); }
    float pressure() const {
        const float p = rs.sim.weath.r(wth::kPressure);
        return p > 0.0f ? p : 29.92f;
    }
    float curve(int word, float x, float y = 0.0f) { return CURVE(rs, isp, si(word), x, y); }
    float wfunc(float t, float rh) const { return WFUNC(t, rh, pressure()); }
    float wbfs(float t, float w) const { return WBFS(t, std::max(w, 1.0e-5f), pressure()); }
    int zones() const { return rs.sys.ptrsys.i(ptrsys::kSystemZones); }
    std::int32_t firstEntry() const { return rs.sys.ptrsys.i(ptrsys::kFirstZoneInSystem); }
    std::int32_t entryLength() const { return rs.sys.ptrsys.i(ptrsys::kZoneInSystemLength); }
    float mult(std::int32_t izp) const {
        const float m = aa.r(izp + zw::kMultiplier);
        return m > 0.0f ? m : 1.0f;
    }
    // Availability held in word w of the record at index j (1.0 without a
    // record or with a 0 value).
    float avail(std::int32_t j, int w = 334) const {
        if (j <= 0) return 1.0f;
        const float v = aa.r(j + w);
        return v == 0.0f ? 1.0f : v;
    }
    // The hour's humidity set point is active (0 < word 55 < 99).
    bool humiditySet() const { return s(55) > 0.0f && s(55) < 99.0f; }
    bool packagedCondenser() const { return type == 19 || type == 21 || type == 28; }
    bool singleZone() const { return type == 2 || type == 19 || type == 28; }
    // The heating supply set point (HEAT-SET-T, word 44); a system that
    // gives none heats up to its MAX-SUPPLY-T (word 43), the temperature its
    // heating coil was sized for, as the two-deck systems do (a PSZ furnace
    // without HEAT-SET-T otherwise held its supply at the mixed air and
    // hardly heated).
    float heatSetT() const {
        const float t = s(44);
        return t > 0.0f ? t : s(43);
    }
    // Calls f(entry, zone) for each return plenum (zone type 3) of the
    // system's zones.
    template <class F>
    void forPlenums(F f) const {
        std::int32_t e = firstEntry();
        for (int k = 1; k <= zones(); ++k, e += entryLength()) {
            const std::int32_t izp = aa.i(e + ew::kZone);
            if (aa.i(izp + zw::kType) == 3) f(e, izp);
        }
    }
};

// Books zone-in-system entry izd's hour (zone izp) at the air the system
// gave it: flow (FANFR included) at supply temperature tsup with reheat
// (negative heats) on that air and the baseboard's heat qbb; solved again on
// the zone's load line of the hour when that air removes other than the
// extraction the zone was solved at. Returns true when solved again.
bool settleZoneHour(RunState& rs, std::int32_t izd, std::int32_t izp, float flow, float tsup, float reheat, float qbb);
// Books every conditioned zone of the current system again at its supply
// raised by rise (the air leaving the coils warmer than the zone loop gave
// the zones), with its flow and reheat kept; returns the change of the
// return temperature of the zones' air.
float settleZonesAtSupply(RunState& rs, float rise);

}  // namespace engine::vavi
