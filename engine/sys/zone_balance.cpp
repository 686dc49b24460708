// The zone load line for the supply-air reset searches: one trial call of
// the zone temperature routine, with everything it touches put back.
#include "engine/sys/zone_balance.h"

#include <algorithm>
#include <vector>

#include "engine/psychro.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"

namespace engine {

ZoneLine zoneLoadLine(RunState& rs, std::int32_t izd) {
    auto& ps = rs.sys.ptrsys;
    auto& aa = rs.aa;
    const std::int32_t izp = aa.i(izd + frame::zisw::kZone);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
    // What the trial may write: the zone-in-system record, the hour blocks
    // of the zone, the loop pointers and the pending trial of the frame.
    const auto savedPtr = ps;
    const auto savedZoned = rs.sys.zoned;
    const auto savedPiu = rs.sys.piudat;
    const auto savedSs = rs.sys.ssresy;
    const auto savedTsolv = rs.sys.systd.w(frame::systd::kTSolv);
    const auto savedPending = rs.sys.frame.pending;
    const auto savedSlot = rs.sys.frame.slot;
    // The record's words, kept in a buffer reused from call to call (the
    // searches ask for a line many times an hour).
    thread_local std::vector<Word> entry;
    const std::size_t n = static_cast<std::size_t>(nzd > 0 ? nzd : 0);
    entry.resize(n);
    if (n > 0) std::copy_n(aa.span(izd, nzd), n, entry.begin());

    const std::int32_t first = ps.i(ptrsys::kFirstZoneInSystem);
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    ps.setI(ptrsys::kCurrentZone, izp);
    if (nzd > 0) ps.setI(ptrsys::kZoneNumber, (izd - first) / nzd + 1);
    rs.sys.zoned.clear(1, frame::zoned::kCleared);
    TEMDEV(rs, 1);
    ZoneLine line{rs.sys.zoned.r(frame::zoned::kAZone), rs.sys.zoned.r(frame::zoned::kG0)};

    if (n > 0) std::copy_n(entry.begin(), n, aa.span(izd, nzd));
    ps = savedPtr;
    rs.sys.zoned = savedZoned;
    rs.sys.piudat = savedPiu;
    rs.sys.ssresy = savedSs;
    rs.sys.systd.w(frame::systd::kTSolv) = savedTsolv;
    rs.sys.frame.pending = savedPending;
    rs.sys.frame.slot = savedSlot;
    return line;
}

float coilDewPoint(float adp, float wn, float top, float p) {
    float wPrev = WFUNC(adp, 100.0f, p);
    for (int k = 1;; ++k) {
        const float t = adp + static_cast<float>(k);
        const float w = WFUNC(t, 100.0f, p);
        if (t >= top || w >= wn || k == 50) {
            const float frac = w > wPrev ? std::clamp((wn - wPrev) / (w - wPrev), 0.0f, 1.0f) : 1.0f;
            return t - 1.0f + frac;
        }
        wPrev = w;
    }
}

}  // namespace engine
