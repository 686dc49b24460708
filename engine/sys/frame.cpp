// Services the system-type routines share: schedule values, user-function
// hooks, the zone heat service, and the furnace model FURNAC.
#include <algorithm>
#include <string>

#include "engine/blocks.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

using namespace frame;

// Gives the system routines common lookups, a pointer check, user-function hooks and zone heating.
// A schedule read goes through the run's override when one is set, otherwise to SCHVAL. Zone heat
// enters at serveZoneHeat, which books electric heat itself and passes furnace heat to FURNAC.
// FURNAC leaves its results in the shared ffuel block, already multiplied, so the meter postings
// must follow that call. Heat and capacity are negative numbers throughout.
float frameSchedule(const RunState& rs, std::int32_t j) {
    if (rs.sys.frame.scheduleValue) return rs.sys.frame.scheduleValue(rs, j);
    return SCHVAL(rs, j);
}

// A -1 in word 51 forces zero before the schedule is read. A schedule value of -999 falls back to
// the given fraction, which is returned unclamped; other values are held to 0..1, so 1.3 becomes
// 1.
float hourMinOutsideAir(const RunState& rs, float given, std::int32_t schedule) {
    if (rs.sys.systd.r(51) == -1.0f) return 0.0f;
    if (schedule > 0) {
        const float v = frameSchedule(rs, schedule);
        if (v != -999.0f) return std::clamp(v, 0.0f, 1.0f);
    }
    return given;
}

bool frameRecordInRange(RunState& rs, std::int32_t izp, int word, const char* what, std::int64_t p,
                        std::int64_t words) {
    // The record covers p to p + words - 1 and must end below top: p = 91 with 10 words passes for
    // top = 101 and fails for 100.
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    if (p >= 1 && words >= 0 && p + words <= top) return true;
    MSGSIM(rs, -1);
    listing(rs, " Standard file: ZONE " + rs.aa.txt(izp, 8) + " word " + std::to_string(word) + " (" + what +
                    ") names a record outside the work array");
    rs.sim.wctrl.setI(wctrl::kStatus, wctrl::kErrors);
    return false;
}

void frameHook(RunState& rs, int k, float cp) {
    const std::int32_t fp = rs.sys.fnsys.i(k);
    if (fp != 0) FINTS(rs, fp, cp);
}

// Adds amount into word `word` of the meter record at index meter (0: no
// meter; the meters arrive with the plant).
static void meterAdd(RunState& rs, std::int32_t meter, int word, float amount) {
    if (meter <= 0) return;
    rs.aa.setR(meter + word, rs.aa.r(meter + word) + amount);
}

void serveZoneHeat(RunState& rs, float q, float cap, int src, float mult) {
    auto& aa = rs.aa;
    auto& z = rs.sys.zoned;
    auto& sd = rs.sys.systd;
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    if (src == kElectric) {
        // q is negative, so subtracting kw raises the sums. The zone word takes one zone's use,
        // while the system sum and the meter take it times mult.
        const float kw = q * rs.sys.miscd.r(miscd::kBtuToKw);
        z.setR(zoned::kEZone, z.r(zoned::kEZone) - kw);
        sd.setR(systd::kElecH, sd.r(systd::kElecH) - kw * mult);
        meterAdd(rs, aa.i(izp + zonew::kElectricMeter), 127, -kw * mult);
    } else if (isFurnace(src)) {
        FURNAC(rs, q, cap, static_cast<float>(src), mult);
        // The furnace's auxiliary electric goes to pumps and auxiliaries
        // (end use 7, word 130), its fuel to space heating (end use 4, word
        // 127) and the pilot to auxiliaries (word 130). The fuel once went to
        // word 130 and the auxiliary electric to word 127, so a zone
        // furnace's gas showed as pumps and auxiliaries.
        auto& f = rs.sys.frame.ffuel;
        meterAdd(rs, aa.i(izp + zonew::kAuxMeter), 130, f.r(ffuel::kAux));
        meterAdd(rs, aa.i(izp + zonew::kFuelMeter), 127, -f.r(ffuel::kFuel));
        meterAdd(rs, aa.i(izp + zonew::kFuelMeter), 130, f.r(ffuel::kPilot));
    }
}

void FURNAC(RunState& rs, float q, float cap, float src, float mult) {
    auto& f = rs.sys.frame.ffuel;
    auto& sd = rs.sys.systd;
    auto& shp = rs.sys.shp;
    auto& aa = rs.aa;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const bool heatPump = shp.r(shpw::kHPFlag) != 0.0f;
    // Clearing first keeps the last furnace's results from being booked again when neither branch
    // below runs.
    f.clear();
    float loss = 0.0f;
    if (q > -10.0f) {
        if (cap < -10.0f) {
            const float pilot = aa.r(isp + 227);
            f.setR(ffuel::kPilot, pilot);
            sd.setR(systd::kFuelH, sd.r(systd::kFuelH) + pilot * mult);
            if (heatPump) shp.setR(shpw::kQHPAux, shp.r(shpw::kQHPAux) + pilot * mult);
        }
    } else if (cap < -10.0f) {
        const std::int32_t lossCurve = aa.i(isp + 231);
        if (lossCurve != 0) {
            const float tdb = rs.sim.weath.r(wth::kDryBulb);
            // Losses grow with unused capacity. With cap = -100000, q = -60000 and a curve value
            // of 0.1, loss is -4000 and plr is 0.64; a load above capacity adds no loss.
            loss = CURVE(rs, isp, lossCurve, tdb, tdb) * std::min(cap - q, 0.0f);
        }
        const float plr = (q + loss) / cap;
        f.setR(ffuel::kPlr, plr);
        // Fuel keeps the negative sign of cap while the pilot is positive, hence pilot - fuel in
        // the sum below.
        const float fuel = cap * aa.r(isp + 228) * CURVE(rs, isp, aa.i(isp + 229), plr, plr);
        const float pilot = (1.0f - plr) * aa.r(isp + 227);
        f.setR(ffuel::kFuel, fuel);
        f.setR(ffuel::kPilot, pilot);
        sd.setR(systd::kFuelH, sd.r(systd::kFuelH) + (pilot - fuel) * mult);
        const float aux = plr * aa.r(isp + 308);
        f.setR(ffuel::kAux, aux);
        if (heatPump)
            shp.setR(shpw::kQHPAux,
                     shp.r(shpw::kQHPAux) + (aux * rs.sys.miscd.r(miscd::kKwToBtu) + pilot) * mult);
        aa.setR(isp + 423, aa.r(isp + 423) + aux * mult);
        sd.setR(systd::kElecH, sd.r(systd::kElecH) + aux * mult);
    }
    if (rs.sys.fnsys.i(hook::kFurnac) != 0) {
        auto& u = rs.sys.fzzz1;
        u.setR(fzzz1w::kQ, q);
        u.setR(fzzz1w::kCap, cap);
        u.setR(fzzz1w::kSource, src);
        u.setR(fzzz1w::kMult, mult);
        frameHook(rs, hook::kFurnac, 0.0f);
    }
    // Scaling comes after the hook, so a user function sees single-unit values and the caller gets
    // multiplied ones. The part-load ratio is not scaled.
    f.setR(ffuel::kFuel, f.r(ffuel::kFuel) * mult);
    f.setR(ffuel::kPilot, f.r(ffuel::kPilot) * mult);
    f.setR(ffuel::kAux, f.r(ffuel::kAux) * mult);
}

}  // namespace engine
