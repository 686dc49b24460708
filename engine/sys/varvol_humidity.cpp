// The moisture balance of a central air handler and its zones for one hour:
// the zone balances for a given supply humidity (WRETURN_FWSUPPLY) and the
// five iterations around it (coil wet, coil off, target return humidity,
// supply with a wet coil, zones with the fan off).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/sys/blocks.h"
#include "engine/sys/frame.h"
#include "engine/sys/varvol.h"
#include "engine/weather.h"

namespace engine {

namespace {

// Turns latent heat in Btu into pounds of water, at 1061 Btu for each pound.
constexpr float kLatentToMoisture = 0.0009425071f;  // 1 / 1061

// The system, entry length and weather are read once at construction, so an instance serves only
// while the current system and the hour stay the same.
struct Ctx {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp;
    std::int32_t nzd;
    float pressure, tOut, wOut;
    explicit Ctx(RunState& r)
        : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)),
          nzd(r.sys.ptrsys.i(ptrsys::kZoneInSystemLength)) {
        pressure = rs.sim.weath.r(wth::kPressure);
        // Without a pressure the standard 29.92 inches of mercury is used, since the specific
        // volume depends on it.
        if (!(pressure > 0.0f)) pressure = 29.92f;
        tOut = rs.sim.weath.r(wth::kDryBulb);
        wOut = rs.sim.weath.r(wth::kHumidity);
    }
    float v(float t, float w) const { return specificVolume(t, w, pressure); }
    // Pounds of air per hour for each cfm: at 13.3 cubic feet per pound this is about 4.5.
    float massFactor(float t, float w) const { return 60.0f / v(t, w); }
    float mult(std::int32_t izp) const {
        const float m = aa.r(izp + frame::zonew::kMultiplier);
        return m > 0.0f ? m : 1.0f;
    }
};

bool pastDesignDays(const RunState& rs) {
    const auto& dq = rs.sys.deshrq;
    return dq.i(air::deshrq::kPass) > dq.i(air::deshrq::kWarmups);
}

void failure(Ctx& c, const char* text) {
    // Failures during the warm-up passes go unreported; the iteration's last value is used there
    // as anywhere else.
    if (!pastDesignDays(c.rs)) return;
    MSGSIM(c.rs, -2);
    listing(c.rs, std::string(text) + c.aa.txt(c.isp, 8));
}

enum class Balance { kSupply, kFloat };

// One zone's moisture balance: supply mass ms at ws, return-air mass mr at
// wr (plenums), infiltration and the zone air of the last hour. Returns the
// zone humidity and leaves it in word 342 (343 the items' exchange for the
// supply balance).
float zoneBalance(Ctx& c, std::int32_t izd, float ms, float ws, float mr, float wr, Balance kind) {
    auto& aa = c.aa;
    const std::int32_t izp = aa.i(izd + frame::zisw::kZone);
    const float w341 = aa.r(izd + 341);
    const float mi = c.massFactor(c.tOut, c.wOut) * aa.r(izd + frame::zisw::kInfiltration);
    // The air held in the room counts like one hour's flow at last hour's humidity, which damps
    // the change from hour to hour.
    const float ma = aa.r(izp + frame::zonew::kVolume) / c.v(aa.r(izd + 2), w341);
    const float d = ms + mr + mi + ma;
    // The zone humidity is n / d, all moisture over all air. With 4000 lb at 0.008, 500 lb of room
    // air at 0.010 and 10 lb of latent moisture, it is 47 / 4500 = 0.0104.
    const float n = ms * ws + mr * wr + mi * c.wOut + ma * w341 + aa.r(izp + frame::zonew::kLatent) * kLatentToMoisture;
    ++c.rs.sys.varvol.humidityPasses;
    const std::int32_t list = aa.i(izd + 346);
    // Without a list of items the balance is solved directly. With no air at all the floor
    // humidity is returned instead of dividing by zero.
    if (list < 1) {
        const float w = std::max(d > 0.0f ? n / d : vav::kFloorW, vav::kFloorW);
        aa.setR(izd + 342, w);
        if (kind == Balance::kSupply) aa.setR(izd + 343, 0.0f);
        return w;
    }
    const float tol = kind == Balance::kSupply ? 0.01f : 0.001f;
    const int count = std::clamp(aa.i(list + 1), 0, 1000);
    float w = aa.r(izd + 342), s = 0.0f, f = 0.0f;
    bool converged = false;
    for (int pass = 1; pass <= 30; ++pass) {
        if (pass > 1) ++c.rs.sys.varvol.humidityPasses;
        s = 0.0f;
        f = 0.0f;
        for (int k = 1; k <= count; ++k) {
            const std::int32_t item = aa.i(list + 1 + k);
            if (item < 1) continue;
            const int itemKind = aa.i(item + 1);
            // Kind 1 items take a fixed amount of moisture and count only while supply air is
            // flowing. Kind 2 items act like an air stream, adding a flow to the divisor and their
            // moisture to the sum.
            if (itemKind == 1 && kind == Balance::kSupply) {
                s -= aa.r(item + 15);
            } else if (itemKind == 2) {
                f += aa.r(item + 17);
                s += aa.r(item + 17) * aa.r(item + 18) + aa.r(item + 16);
            }
        }
        const float prev = aa.r(izd + 342);
        const float den = d + f;
        w = std::max(den > 0.0f ? (n + s) / den : vav::kFloorW, vav::kFloorW);
        aa.setR(izd + 342, w);
        // The test compares with word 342 from the pass before, so the word must be rewritten on
        // each pass. A previous value of zero gives no base for a relative change and forces
        // another pass.
        if (prev != 0.0f && std::fabs((w - prev) / prev) < tol) {
            converged = true;
            break;
        }
    }
    if (!converged) failure(c, kind == Balance::kSupply ? "Wreturn_fWsupply failure: " : "Wzones_Float failure: ");
    if (kind == Balance::kSupply) aa.setR(izd + 343, s - (w341 + w) * f * 0.5f);
    return w;
}

}  // namespace

// Takes the zone flows from the entry words, so the flow estimate must have been made first. The
// zone balances leave their humidities in word 342, which means that calling this, even as a trial
// inside an iteration, changes the zones' state.
float WRETURN_FWSUPPLY(RunState& rs, float ws) {
    Ctx c(rs);
    auto& aa = c.aa;
    ws = std::max(ws, vav::kFloorW);
    const float rsup = c.massFactor(aa.r(c.isp + frame::sysw::kCoolCoilTMix), ws);
    float s1 = 0.0f, s2 = 0.0f, wm = 0.0f, wt = 0.0f;
    std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kFirstZoneInSystem);
    const int zones = rs.sys.ptrsys.i(ptrsys::kSystemZones);
    for (int k = 0; k < zones; ++k, izd += c.nzd) {
        if (aa.i(aa.i(izd + frame::zisw::kZone) + frame::zonew::kType) == 3) continue;  // return plenums below
        const float w = zoneBalance(c, izd, rsup * aa.r(izd + frame::zisw::kCoilZoneFlow), ws, 0.0f, 0.0f,
                                    Balance::kSupply);
        const std::int32_t izp = aa.i(izd + frame::zisw::kZone);
        const float m = c.mult(izp);
        const float fz = aa.r(izd + 339) * m;
        s1 += fz;
        s2 += fz * w;
        // The mean weighted by the mass of room air stands in for the return humidity when no zone
        // returns air.
        const float weight = aa.r(izp + frame::zonew::kVolume) / c.v(aa.r(izd + 2), aa.r(izd + 341)) * m;
        wm += weight * w;
        wt += weight;
    }
    float wr;
    if (s1 > 0.0f)
        wr = std::max(s2 / s1, vav::kFloorW);
    else
        wr = std::max(wt > 0.0f ? wm / wt : ws, vav::kFloorW);
    const int plenums = aa.i(c.isp + 11);
    if (plenums > 0 && s1 > 0.0f) {
        const float fanfr = rs.sys.shp.r(frame::shpw::kFanFr);
        // Duct leakage reaches the plenums only for path code 3, at supply humidity; other paths
        // give them return air alone.
        const float mx = aa.i(c.isp + frame::sysw::kLeakPath) == 3 ? fanfr * aa.r(c.isp + frame::sysw::kSupplyLeak) * rsup
                                                                  : 0.0f;
        const float shares = aa.r(c.isp + frame::sysw::kFloorArea);
        const float exfac = rs.sys.systd.r(vav::systd::kExFac);
        float p1 = 0.0f, p2 = 0.0f;
        std::int32_t jp = rs.sys.ptrsys.i(ptrsys::kFirstZoneInSystem);
        const int all = rs.sys.ptrsys.i(ptrsys::kSystemZones);
        for (int k = 0; k < all; ++k, jp += c.nzd) {
            const std::int32_t izp = aa.i(jp + frame::zisw::kZone);
            if (aa.i(izp + frame::zonew::kType) != 3) continue;
            const float f = shares != 0.0f ? aa.r(izp + frame::zonew::kFloorArea) / shares : 0.0f;
            const float w = zoneBalance(c, jp, mx * f, ws, s1 * f * rsup, wr, Balance::kSupply);
            // Plenum exhaust is taken off before weighting. If no air gets through, the zones'
            // return humidity stands.
            const float pass = std::max(s1 * f - exfac * aa.r(izp + 40) * fanfr, 0.0f) * c.mult(izp);
            p1 += pass;
            p2 += pass * w;
        }
        if (p1 > 0.0f) wr = std::max(p2 / p1, vav::kFloorW);
    }
    return wr;
}

namespace {

// The two coil iterations: the mixed air from the return, the coil leaving
// at most at its saturation humidity, the supply mixed by the bypass factor.
float coilIteration(RunState& rs, float fo, float wo, float b, float wc, bool returnValue) {
    Ctx c(rs);
    const int limit = returnValue ? 50 : 30;
    float wm = (1.0f - fo) * c.aa.r(c.isp + frame::sysw::kZoneHumidity) + fo * wo;
    float wl = std::min(wc, wm);
    float ws = std::max(b * wm + (1.0f - b) * wl, vav::kFloorW);
    float wr = ws, r = 0.0f;
    for (int pass = 1; pass <= limit; ++pass) {
        wr = WRETURN_FWSUPPLY(rs, ws);
        wm = (1.0f - fo) * wr + fo * wo;
        wl = std::min(wc, wm);
        const float wsNew = wm * b + wl * (1.0f - b);
        r = (wsNew - ws) / ws;
        if (std::fabs(r) < 0.001f) return returnValue ? wr : ws;
        // The return variant moves only half of each correction, which steadies it, and is allowed
        // 50 passes instead of 30.
        if (returnValue)
            ws = std::max({ws + 0.5f * (wsNew - ws), wl, vav::kFloorW});
        else
            ws = std::max({wsNew, wl, vav::kFloorW});
    }
    if (returnValue) {
        // A remaining change of up to 0.2 percent is accepted silently, though the loop itself
        // aims for 0.1.
        if (std::fabs(r) > 0.002f) failure(c, "Wreturn_fCoil failure: ");
        return wr;
    }
    failure(c, "Wsupply_fCoil failure: ");
    return ws;
}

}  // namespace

float WRETURN_FCOIL(RunState& rs, float fo, float wo, float b, float wc) {
    return coilIteration(rs, fo, wo, b, wc, true);
}

float WSUPPLY_FCOIL(RunState& rs, float fo, float wo, float b, float wc) {
    return coilIteration(rs, fo, wo, b, wc, false);
}

// With the coil off the supply is simply the mixed air, so supply and return are iterated until
// they agree. An fr of zero or below takes the first result.
float WRETURN_FLOAT(RunState& rs, float fo, float wo, float fr) {
    Ctx c(rs);
    float a = 1.0f, d0 = 0.0f;
    float ws = std::max((1.0f - fo) * c.aa.r(c.isp + frame::sysw::kZoneHumidity) + fo * wo, vav::kFloorW);
    float wr = ws;
    for (int pass = 1; pass <= 100; ++pass) {
        wr = WRETURN_FWSUPPLY(rs, ws);
        if (fr <= 0.0f) return wr;
        const float wsNew = (1.0f - fo) * wr + fo * wo;
        const float d = wsNew - ws;
        const float r = d / ws;
        // A correction that changes sign means the iteration swings around the answer, so the step
        // is halved from then on.
        if (d * d0 < 0.0f) a *= 0.5f;
        ws = std::max(ws + d * a, vav::kFloorW);
        if (std::fabs(r) < 0.005f) return wr;
        d0 = d;
    }
    failure(c, "Wreturn_Float failure: ");
    return wr;
}

float WSUPPLY_FWRETURN(RunState& rs, float wt) {
    Ctx c(rs);
    float ws = std::max(c.aa.r(c.isp + 964), vav::kFloorW);
    for (int pass = 1; pass <= 30; ++pass) {
        const float wr = WRETURN_FWSUPPLY(rs, ws);
        const float d = wt - wr;
        // The whole error in the return is passed to the supply: a target of 0.010 against a
        // result of 0.011 lowers a supply of 0.008 to 0.007.
        ws = std::max(ws + d, vav::kFloorW);
        if (wt == 0.0f || std::fabs(d / wt) < 0.001f) return ws;
    }
    // Ending at the floor is not reported, as even the driest supply then leaves the return above
    // its target.
    if (ws > vav::kFloorW) failure(c, "Wsupply_fWreturn failure: ");
    return ws;
}

void WZONES_FLOAT(RunState& rs) {
    Ctx c(rs);
    std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kFirstZoneInSystem);
    const int n = rs.sys.ptrsys.i(ptrsys::kSystemZones);
    // With the fan off only infiltration, room air, latent gains and kind 2 items act. Plenum
    // entries are balanced here as well.
    for (int k = 0; k < n; ++k, izd += c.nzd) zoneBalance(c, izd, 0.0f, 0.0f, 0.0f, 0.0f, Balance::kFloat);
}

}  // namespace engine
