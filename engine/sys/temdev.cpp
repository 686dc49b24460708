// Zone air temperature and heat extraction of the current zone (TEMDEV),
// the intercept of its load line (FTDEV), the heat of attached fluid
// terminals (GETLOADS_ER) and the baseboard of a sunspace zone (SSBASB).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

namespace {
// The PIU system type and its zones' box kind word.
constexpr int kPiuType = 23;
constexpr int kPiuBoxWord = 73;
}  // namespace

using namespace frame;

namespace {

constexpr int kAveragePasses = 20;  // bound of the duct zone's average-temperature repetition

struct Cur {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp, izd, izp;
    explicit Cur(RunState& r)
        : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)),
          izd(r.sys.ptrsys.i(ptrsys::kCurrentZoneInSystem)), izp(r.sys.ptrsys.i(ptrsys::kCurrentZone)) {}
    float s(int k) const { return aa.r(isp + k); }
    float z(int k) const { return aa.r(izp + k); }
    float e(int k) const { return aa.r(izd + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    std::int32_t zi(int k) const { return aa.i(izp + k); }
    std::int32_t ei(int k) const { return aa.i(izd + k); }
    void setE(int k, float v) { aa.setR(izd + k, v); }
    void setS(int k, float v) { aa.setR(isp + k, v); }
    void setZ(int k, float v) { aa.setR(izp + k, v); }
};

float multiplierOf(const Cur& c) {
    const float m = c.z(zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

float tolerance(RunState& rs) {
    const std::int32_t j = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    return j > 0 ? rs.aa.r(j + 25) : 0.01f;
}

// The Trombe-wall record's words that its hour changes: 0-36 and the n
// surface temperatures.
int trombeWords(RunState& rs, std::int32_t t) { return 37 + std::max(0, rs.aa.i(t + 23)) + 1; }

// Trombe wall of the hour and its heat into the zone's load line.
void trombe(RunState& rs, Cur& c, float p1, float p2) {
    auto& tw = rs.sys.frame.tromwl;
    const std::int32_t t = c.zi(zonew::kTrombe);
    rs.sys.ptrsys.setI(ptrsys::kSunspace, t);
    tw.setR(tromwl::kZoneT, c.e(zisw::kT));
    tw.setR(tromwl::kRefT, c.z(zonew::kRefT));
    KELVOTRM(rs);
    auto& aa = rs.aa;
    const float h4 = aa.r(t + 4), h5 = aa.r(t + 5), h6 = aa.r(t + 6), h7 = aa.r(t + 7), h8 = aa.r(t + 8),
                h9 = aa.r(t + 9);
    const float w4 = tw.r(tromwl::kChannelToZone), w5 = tw.r(tromwl::kConduction);
    const float x = c.z(207) * h4 + w5 * c.z(206) + c.z(208) * h5 + c.z(209) * h6 + c.z(210) * h7;
    tw.setR(tromwl::kWallHeat, (h8 + h6) * p1 + w4 + x + (h9 + h7) * p2);
    aa.setR(t + 5, h4);
    aa.setR(t + 4, w5);
    aa.setR(t + 7, h6);
    aa.setR(t + 6, x);
    aa.setR(t + 9, h8);
    aa.setR(t + 8, w4);
}

void sunspaceMessage(RunState& rs, const Cur& c, float cnd, float vec, float g0) {
    using fortio::editF;
    using fortio::editI;
    const auto& tm = rs.sim.time;
    MSGSIM(rs, -1);
    listing(rs, " In routine TEMDEV for ZONE " + rs.aa.txt(c.izp, 8) + " on " + editI(tm.i(time_::kMonth), 2) + "/" +
                    editI(tm.i(time_::kDay), 2) + " hr " + editI(tm.i(time_::kHour), 2) + " (INILZE = " +
                    editI(rs.sys.deshrq.i(air::deshrq::kPass), 3) + ")");
    listing(rs, "   SUNSPACE INTERIOR-WALL calculations produced bad values:");
    listing(rs, "   CSSVEC (convection) = " + editF(vec, 12, 1) + " CSSVEC (conduction) = " + editF(cnd, 12, 1));
    listing(rs, "   This would cause a " + editF((cnd + vec) / g0, 10, 1) + " degree ZONE temperature change." +
                    "   Values are being ignored.");
    listing(rs, "   Check wall definitions for errors and report this inp/lib/wth to Kelvo support.");
}

// One supply duct: leak and mean temperatures of air at deck temperature
// deck (flow f, limit lim) through duct `duct`.
void ductTemps(RunState& rs, float deck, float f, int duct, float lim, bool strict, float& tlk, float& tmn) {
    const float dt = DUCTDT(rs, deck, f, duct, 2, 0);
    const bool ok = strict ? deck - dt > lim : deck - dt >= lim;
    if (ok) {
        tlk = deck;
        tmn = DUCTDT(rs, deck, f, duct, 2, 1);
    } else {
        tmn = DUCTDT(rs, lim, f, duct, 1, 1);
        tlk = lim + DUCTDT(rs, lim, f, duct, 1, 0);
    }
}

// Publishes the zone's temperature of the hour in its slot of the table,
// the two hours before moving back.
void publishSlot(FrameState& fs, float t) {
    const int s = fs.slot;
    if (s < 1 || s > tromwl::kMaxSlots) return;
    fs.tromwl.setR(tromwl::slotBack2(s), fs.tromwl.r(tromwl::slotBack1(s)));
    fs.tromwl.setR(tromwl::slotBack1(s), fs.tromwl.r(tromwl::slotNow(s)));
    fs.tromwl.setR(tromwl::slotNow(s), t);
}

}  // namespace

float FTDEV(RunState& rs, float prevE, float prevT) {
    Cur c(rs);
    auto& zd = rs.sys.zoned;
    const float p1 = c.z(zonew::kP1), p2 = c.z(zonew::kP2);
    const float gsum = zd.r(zoned::kGSum);
    const float a = (c.e(298) + c.e(246) - prevE - c.e(zisw::kBB1) - c.e(236)) * p1 +
                    (c.e(zisw::kLoad) + c.e(zisw::kLights0) - zd.r(zoned::kQBB) + gsum * c.z(zonew::kRefT)) -
                    zd.r(zoned::kG1) * prevT +
                    (c.e(299) + c.e(247) - c.e(6) - c.e(234) - c.e(237)) * p2 - zd.r(zoned::kG2) * c.e(2) -
                    zd.r(zoned::kG3) * c.e(3) + zd.r(zoned::kQIWSS) * c.z(zonew::kWallWeight) +
                    rs.sys.frame.tromwl.r(tromwl::kWallHeat);
    auto& u = rs.sys.fzzz1;
    u.setR(fzzz1w::kIntercept, a);
    if (rs.sys.fnsys.i(hook::kFtdev) == 0) return a;
    u.setR(fzzz1w::kPrevExtraction, prevE);
    u.setR(fzzz1w::kPrevTemperature, prevT);
    frameHook(rs, hook::kFtdev, 0.0f);
    return u.r(fzzz1w::kIntercept);
}

void GETLOADS_ER(RunState& rs, int mode, std::int32_t list, float& q1, float& q2) {
    q1 = q2 = 0.0f;
    if (list <= 0) return;
    auto& aa = rs.aa;
    Cur c(rs);
    const float mult = multiplierOf(c);
    const int n = aa.i(list + 2);
    for (int k = 1; k <= n; ++k) {
        const std::int32_t t = aa.i(list + 2 + k);
        if (t <= 0) continue;
        const int kind = aa.i(t + 2);
        const float units = aa.r(t + 4);
        float h = 0.0f, kc = 0.0f;
        if (kind == 1) {
            h = aa.r(t + 14);
        } else if (kind == 2) {
            const float r = aa.r(t + 19);
            if (mode == 1) {
                kc = (1.0f - r) * aa.r(t + 17);
                aa.setR(t + 14, (c.e(zisw::kT) - aa.r(t + 18)) * kc);
                h = (1.0f - r) * aa.r(t + 16) + aa.r(t + 14);
            } else {
                aa.setR(t + 14, (c.e(zisw::kTZAvg) - aa.r(t + 18)) * aa.r(t + 17));
                h = aa.r(t + 14) + aa.r(t + 16);
                auto& sd = rs.sys.systd;
                sd.setR(systd::kQRetSys, sd.r(systd::kQRetSys) + r * h * units);
                h = (1.0f - r) * h;
            }
        }
        // Fluid-circuit terminals (kind 5) arrive with the fluid circuits;
        // every other kind adds nothing.
        if (kind == 2) h /= mult;
        if (mode == 1) {
            q1 += h * units;
            q2 += kc * units;
        } else {
            const float hh = h * units;
            q1 += std::min(hh, 0.0f);
            q2 += std::max(hh, 0.0f);
        }
    }
}

void SSBASB(RunState& rs, int mode) {
    Cur c(rs);
    auto& zd = rs.sys.zoned;
    zd.setR(zoned::kERZ, 0.0f);
    zd.setR(zoned::kQBB, 0.0f);
    const std::int32_t sch = c.zi(zonew::kHeatSetSchedule);
    const float set = sch > 0 ? frameSchedule(rs, sch) : -999.0f;
    if (c.zi(zonew::kType) == 1 && rs.sys.systd.r(systd::kHeatOn) != 0.0f && c.zi(zonew::kBaseboardControl) == 1) {
        zd.setR(zoned::kTHSet, set);
        if (zd.r(zoned::kTFloat) < set) {
            const float a = zd.r(zoned::kAZone), g0 = zd.r(zoned::kG0);
            const float qbb = std::max(a - g0 * set, c.z(zonew::kBaseboard));
            zd.setR(zoned::kQBB, qbb);
            if (mode == 0 || mode == 3) {
                auto& sd = rs.sys.systd;
                sd.setR(systd::kQBBSys, sd.r(systd::kQBBSys) + qbb * multiplierOf(c));
            }
            c.setE(zisw::kTZNew, (a - qbb) / g0);
        }
    }
    frameHook(rs, hook::kSsbasb, 0.0f);
}

void TEMDEV(RunState& rs, int mode) {
    Cur c(rs);
    auto& aa = rs.aa;
    auto& zd = rs.sys.zoned;
    auto& sd = rs.sys.systd;
    auto& fs = rs.sys.frame;
    auto& ps = rs.sys.ptrsys;
    const int type = ps.i(ptrsys::kSystemType);
    const int izn = ps.i(ptrsys::kZoneNumber);
    const float cc = rs.sys.miscd.r(kCons1);
    const float mult = multiplierOf(c);
    const float p1 = c.z(zonew::kP1), p2 = c.z(zonew::kP2);
    const float tzone = c.e(zisw::kT);
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    const float fanon = sd.r(systd::kFanOn), heaton = sd.r(systd::kHeatOn);
    const bool commit = mode == 0 || mode == 3;
    const int zoneType = c.zi(zonew::kType);

    // 1. Entry.
    rs.sys.piudat.setR(11, 0.0f);
    zd.setR(zoned::kERHi, 0.0f);
    zd.setR(zoned::kERLo, 0.0f);
    c.setE(zisw::kERMinCCopy, zd.r(zoned::kERMinC));
    c.setE(zisw::kERMinHCopy, zd.r(zoned::kERMinH));
    fs.slot = c.zi(zonew::kSlot);
    const float airOn = fanon + rs.sys.ddsdat.r(ddsdat::kHotDeckFan);
    const std::int32_t bbSch = c.zi(zonew::kBaseboardAvail);
    const float sf = bbSch > 0 ? aa.r(bbSch + 334) : 1.0f;
    frameHook(rs, hook::kTemdevEntry, 0.0f);

    bool constant = false;
    if (mode == 2 || mode == 3) {
        zd.setR(zoned::kAZone, c.e(zisw::kSavedA));
        zd.setR(zoned::kG0, c.e(zisw::kSavedG0));
        if (mode == 3 && fs.pending.zoneEntry == c.izd) {
            // Commit what the trial call of this zone left pending.
            c.setE(247, c.e(246));
            c.setE(246, c.e(zisw::kLights0));
            c.setE(zisw::kLights0, fs.pending.lights);
            sd.setR(systd::kQBBSys, sd.r(systd::kQBBSys) + fs.pending.resetBaseboard * mult);
            if (fs.pending.trombe > 0) {
                for (std::size_t k = 0; k < fs.pending.trombeWords.size(); ++k)
                    aa.w(fs.pending.trombe + static_cast<std::int64_t>(k)) = fs.pending.trombeWords[k];
                for (std::size_t k = 0; k < fs.pending.trombeState.size(); ++k)
                    fs.tromwl.w(static_cast<int>(k) + 1) = fs.pending.trombeState[k];
            }
            if (c.zi(zonew::kSunspaceRole) != 0 && rs.sim.wctrl.i(wctrl::kStatus) == 0) {
                // The corrections are already in the saved line: the call
                // only stores the wall histories of the hour.
                const float cnd = zd.r(zoned::kCSSCnd), vec = zd.r(zoned::kCSSVec);
                SSFCOR(rs, 1);
                zd.setR(zoned::kCSSCnd, cnd);
                zd.setR(zoned::kCSSVec, vec);
            }
            fs.pending = FrameState::Pending{};
        }
    } else {
        // 2. Heat of lights to the return air.
        float kept = c.e(zisw::kLights0);
        if (zoneType == 0 || zoneType == 1) {
            float f = 1.0f;
            const float cfmz = c.e(zisw::kCfmZ);
            if (c.si(sysw::kReturnPath) != 0 && airOn > 0.0f && cfmz > 0.0f) f = 1.0f - c.e(zisw::kPlenumBypass) / cfmz;
            kept = f * c.z(zonew::kLights);
            c.setE(zisw::kLightsReturn, c.z(zonew::kLights) - kept);
        }
        if (mode == 1) {
            fs.pending = FrameState::Pending{};
            fs.pending.zoneEntry = c.izd;
            fs.pending.lights = kept;
        }
        // The light heat of this hour as FTDEV reads it (words 245-247).
        const float l0 = c.e(zisw::kLights0), l1 = c.e(246), l2 = c.e(247);
        c.setE(247, l1);
        c.setE(246, l0);
        c.setE(zisw::kLights0, kept);

        if (c.si(sysw::kZoneTemperatureSwitch) < 1) {
            constant = true;
        } else {
            // 3.1 Trombe wall.
            fs.tromwl.setR(tromwl::kWallHeat, 0.0f);
            const std::int32_t t = c.zi(zonew::kTrombe);
            if (t != 0) {
                const std::int32_t nt = t > 0 && t + 23 <= rs.sim.iax.i(iax::kTop) ? aa.i(t + 23) : -1;
                const bool ok = nt >= 0 && nt <= 1000;
                if (!frameRecordInRange(rs, c.izp, zonew::kTrombe, "Trombe-wall record", ok ? t : -1, 37 + 3 * nt))
                    return;
            }
            if (t > 0) {
                std::vector<Word> before, state;
                const int nw = trombeWords(rs, t);
                if (mode == 1) {
                    for (int k = 0; k < nw; ++k) before.push_back(aa.w(t + k));
                    for (int k = 1; k <= 24; ++k) state.push_back(fs.tromwl.w(k));
                }
                trombe(rs, c, p1, p2);
                if (mode == 1) {
                    fs.pending.trombe = t;
                    for (int k = 0; k < nw; ++k) fs.pending.trombeWords.push_back(aa.w(t + k));
                    for (int k = 1; k <= 23; ++k) fs.pending.trombeState.push_back(fs.tromwl.w(k));
                    for (int k = 0; k < nw; ++k) aa.w(t + k) = before[static_cast<std::size_t>(k)];
                    const float heat = fs.tromwl.r(tromwl::kWallHeat);
                    for (int k = 1; k <= 23; ++k) fs.tromwl.w(k) = state[static_cast<std::size_t>(k - 1)];
                    fs.tromwl.setR(tromwl::kWallHeat, heat);
                }
            }
            // 3.2 Interior walls to sunspaces.
            float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
            const std::int32_t walls = c.zi(zonew::kWallList);
            const int nwalls = walls != 0 ? c.zi(zonew::kWallCount) : 0;
            if (walls != 0 && (nwalls < 0 || nwalls > 1000 ||
                               !frameRecordInRange(rs, c.izp, zonew::kWallList, "interior walls to sunspaces", walls,
                                                   3 * static_cast<std::int64_t>(nwalls))))
                return;
            for (int w = 0; walls > 0 && w < nwalls; ++w) {
                const std::int32_t q = walls + 3 * w;
                const int s = aa.i(q);
                const float u = aa.r(q + 1);
                if (s < 1 || s > tromwl::kMaxSlots) continue;
                const float tref = rs.sys.miscd.r(kTrefBase + s);
                s0 += u * (fs.tromwl.r(tromwl::slotNow(s)) - tref);
                s1 += u * (fs.tromwl.r(tromwl::slotBack1(s)) - tref);
                s2 += u * (fs.tromwl.r(tromwl::slotBack2(s)) - tref);
            }
            zd.setR(zoned::kQIWSS, s0 + s1 * p1 + s2 * p2);
            // 3.3 Weighting coefficients.
            const float area = c.z(zonew::kFloorArea);
            float g0 = cc * c.e(zisw::kInfiltration) + c.z(zonew::kCond0) + c.z(173) * area;
            // A zone with nothing at its air node (no air-temperature
            // weighting factors, no envelope conductance, no infiltration)
            // would leave its temperature undefined: its air keeps at least
            // its own heat capacity over the hour. That is storage, not a
            // path to the reference temperature: g1 takes it back (g0 + g1 =
            // 0), so the air's heat is C (T - T one hour back) and a zone
            // with no losses gives all of its gains to the system.
            float airStore = 0.0f;
            if (!(g0 > 0.0f)) g0 = airStore = std::max(cc * c.z(zonew::kVolume) / 60.0f, 1.0f);
            const float g1 = (cc * c.e(301) + c.z(zonew::kCond1)) * p1 + c.z(174) * area - airStore;
            const float g2 = (cc * c.e(302) + c.z(zonew::kCond2)) * p2 + c.z(175) * area;
            const float g3 = c.z(176) * area;
            zd.setR(zoned::kG0, g0);
            zd.setR(zoned::kG1, g1);
            zd.setR(zoned::kG2, g2);
            zd.setR(zoned::kG3, g3);
            zd.setR(zoned::kGSum, g0 + g1 + g2 + g3);
            // 3.4 Outdoor-reset baseboard.
            const float reset = sd.r(systd::kBBReset) * sf;
            if (c.zi(zonew::kBaseboardControl) == 2 && reset > 0.01f) {
                const float qbb = reset * c.z(zonew::kBaseboard);
                zd.setR(zoned::kQBB, qbb);
                if (mode == 1)
                    fs.pending.resetBaseboard = qbb;
                else
                    sd.setR(systd::kQBBSys, sd.r(systd::kQBBSys) + qbb * mult);
            }
            // 3.5 Intercept.
            zd.setR(zoned::kAZone, FTDEV(rs, c.e(zisw::kQExt), tzone));
            // 3.6 Sunspace walls.
            zd.setR(zoned::kCSSCnd, 0.0f);
            zd.setR(zoned::kCSSVec, 0.0f);
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) {
                if (mode == 1) {
                    c.setE(zisw::kLights0, l0);
                    c.setE(246, l1);
                    c.setE(247, l2);
                }
                return;
            }
            if (c.zi(zonew::kSunspaceRole) != 0) {
                SSFCOR(rs, mode == 1 ? 2 : 1);
                if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
                const float cnd = zd.r(zoned::kCSSCnd), vec = zd.r(zoned::kCSSVec);
                if (std::fabs(cnd + vec) < g0 * 20.0f)
                    zd.setR(zoned::kAZone, zd.r(zoned::kAZone) + cnd + vec);
                else
                    sunspaceMessage(rs, c, cnd, vec, g0);
            }
            // 3.7 The line, saved for the repetitions.
            c.setE(zisw::kSavedA, zd.r(zoned::kAZone));
            c.setE(zisw::kSavedG0, g0);
        }
        if (mode == 1) {
            // A trial leaves the light history as it found it.
            c.setE(zisw::kLights0, l0);
            c.setE(246, l1);
            c.setE(247, l2);
        }
    }

    if (constant) {
        // Zones held at the loads' reference temperature: the extraction is
        // the load, clamped to the capacities.
        const float area = c.z(zonew::kFloorArea);
        const float sysArea = c.s(sysw::kFloorArea);
        zd.setR(zoned::kCfmRpl, sysArea > 0.0f ? sd.r(systd::kCfmReturn) * area * mult / sysArea : 0.0f);
        const float load = c.e(zisw::kLoad) + c.e(zisw::kLights0);
        const float qc = c.e(zisw::kQCAvl), qh = c.e(zisw::kQHAvl);
        const float qnmet = std::min(std::max(load - qc, 0.0f), load - qh);
        zd.setR(zoned::kQNMet, qnmet);
        if (qc * 0.01f < qnmet || qh * 0.01f > qnmet) c.setS(sysw::kLoadNotMet, 1.0f);
        const float erz = std::clamp(load, std::min(qh, qc), std::max(qh, qc));
        zd.setR(zoned::kERZ, erz);
        c.setE(zisw::kERNew, erz);
        const float tref = c.z(zonew::kRefT);
        c.setE(zisw::kTSetZ, tref);
        c.setE(zisw::kTZNew, tref);
        if (mode == 1 || mode == 2) return;
        frameHook(rs, hook::kTemdevEnd1, 2.0f);
        c.setE(6, c.e(zisw::kQExt));
        c.setE(zisw::kQExt, erz);
        c.setE(234, c.e(zisw::kBB1));
        c.setE(zisw::kBB1, zd.r(zoned::kQBB));
        c.setE(zisw::kTZAvg, tref);
        c.setE(3, c.e(2));
        c.setE(2, tzone);
        c.setE(zisw::kT, tref);
        publishSlot(fs, tref);
        // Held zones flag a load not met only beyond 1 % of the capacity
        // (above); the hour's unmet cooling is still summed.
        if (qnmet > 1.0f) sd.setR(systd::kQNMSys, sd.r(systd::kQNMSys) + qnmet);
        frameHook(rs, hook::kTemdevEnd2, 3.0f);
        return;
    }

    // Copies for the repetitions of step 4.
    const float qcavl0 = c.e(zisw::kQCAvl), qhavl0 = c.e(zisw::kQHAvl);
    const float erminc0 = zd.r(zoned::kERMinC), erminh0 = zd.r(zoned::kERMinH);
    const float tzavg0 = c.e(zisw::kTZAvg);
    const std::int32_t ductZoneEntry = c.si(sysw::kDuctZone);
    const bool ductZone = (ductZoneEntry > 0 && c.izd == ductZoneEntry) || (zoneType == 3 && c.si(sysw::kLeakPath) == 3);
    const float tol = tolerance(rs);
    float tlk1 = 0.0f, tmn1 = 0.0f, tlk2 = 0.0f, tmn2 = 0.0f, perZone = 1.0f;
    bool natVent = false;
    float lastAvg = tzavg0;
    const float a = zd.r(zoned::kAZone), g0 = zd.r(zoned::kG0);
    auto& ss = rs.sys.ssresy;

    for (int pass = 1;; ++pass) {
        c.setE(zisw::kQCAvl, qcavl0);
        c.setE(zisw::kQHAvl, qhavl0);
        zd.setR(zoned::kERMinC, erminc0);
        zd.setR(zoned::kERMinH, erminh0);
        zd.setR(zoned::kQNMet, 0.0f);
        float qduct = 0.0f, kduct = 0.0f;
        // 4. Duct zone.
        if (ductZone) {
            const float fanfr = rs.sys.shp.r(shpw::kFanFr);
            const float sh1 = rs.sys.rsvvtd.r(air::rsvvtd::kCoolingShare);
            const float sh2 = rs.sys.rsvvtd.r(air::rsvvtd::kHeatingShare);
            const float hotFan = rs.sys.ddsdat.r(ddsdat::kHotDeckFan);
            const bool dual = c.si(sysw::kDualDeck) != 0 || type == 27;
            const float w921 = c.s(sysw::kSupplyLeak), w922 = c.s(sysw::kHotLeak);
            const float w944 = c.s(sysw::kDuctUa), w945 = c.s(sysw::kHotDuctUa);
            const float k1 = sh1 * fanon, k2 = sh2 * hotFan;
            float q1 = 0.0f, q2 = 0.0f;
            if (fanon > 0.0f && fanfr > 0.0f && (type != 27 || sh1 > 0.0f)) {
                const float f = sd.r(dual ? systd::kCfmCold : systd::kCfms) / fanfr + w921;
                const float deck = sd.r(systd::kTSup);
                ductTemps(rs, deck, f, 2, rs.sys.ddsdat.r(ddsdat::kSupplyLimit), false, tlk1, tmn1);
                if (w944 == 0.0f) tlk1 = deck;
                q1 = (cc * w921 * (tzone - tlk1) + (tzone - tmn1) * w944) * k1;
            }
            if (hotFan > 0.0f && fanfr > 0.0f && (type != 27 || sh2 > 0.0f)) {
                const float f = sd.r(systd::kCfmHot) / fanfr + w922;
                const float deck = sd.r(systd::kTHeat);
                ductTemps(rs, deck, f, 1, rs.sys.ddsdat.r(ddsdat::kHotLimit), true, tlk2, tmn2);
                if (w945 == 0.0f) tlk2 = deck;
                q2 = (cc * w922 * (tzone - tlk2) + (tzone - tmn2) * w945) * k2;
            }
            float qd = (q1 + q2) * fanfr;
            float kd = ((k1 * w921 + k2 * w922) * cc + (k1 * w944 + k2 * w945)) * fanfr;
            if (fanfr <= 0.0f) qd = kd = 0.0f;
            perZone = zoneType == 3 ? c.z(zonew::kFloorArea) / (c.s(sysw::kFloorArea) + 0.000001f) : 1.0f / mult;
            qduct = qd * perZone;
            kduct = kd * perZone * 0.5f;
        }
        if (c.ei(zisw::kTerminals) >= 1) {
            float h = 0.0f, k = 0.0f;
            GETLOADS_ER(rs, 1, c.ei(zisw::kTerminals), h, k);
            qduct += h;
            kduct += k * 0.5f;
        }
        zd.setR(zoned::kQDuct, qduct);
        zd.setR(zoned::kKDuct, kduct);
        if (qduct != 0.0f) {
            c.setE(zisw::kQCAvl, c.e(zisw::kQCAvl) + qduct);
            c.setE(zisw::kQHAvl, c.e(zisw::kQHAvl) + qduct);
            zd.setR(zoned::kERMinC, zd.r(zoned::kERMinC) + qduct);
            zd.setR(zoned::kERMinH, zd.r(zoned::kERMinH) + qduct);
        }

        // 5. Floating temperature.
        float tfloat = (kduct * tzone + a - zd.r(zoned::kERMinC)) / (g0 + kduct);
        zd.setR(zoned::kTFloat, tfloat);
        frameHook(rs, hook::kTemdevLine, 1.0f);
        float thset = -999.0f, tcset = 999.0f;
        zd.setR(zoned::kTHSet, thset);
        zd.setR(zoned::kTCSet, tcset);

        float erz = 0.0f, tznew = tfloat, tsetz = thset;
        bool ibbts = false;
        auto doFloat = [&]() {
            if (qduct != 0.0f || kduct != 0.0f) {
                tfloat = (kduct * tzone + a - qduct) / (g0 + kduct);
                erz = qduct - (tzone - tfloat) * kduct;
                zd.setR(zoned::kERMinC, erz);
                zd.setR(zoned::kERMinH, erz);
            } else {
                erz = 0.0f;
            }
            zd.setR(zoned::kTFloat, tfloat);
            tznew = tfloat;
            tsetz = zd.r(zoned::kTHSet);
        };
        float erhi = 0.0f, erlo = 0.0f;
        // 6. Zone kinds.
        const bool sunspaceOfSingle = c.zi(zonew::kSunspaceRole) == 1 && (type == 2 || type == 19 || type == 28);
        if (sunspaceOfSingle) {
            erz = 0.0f;
            tznew = tfloat;
            c.setE(zisw::kTZNew, tznew);
            zd.setR(zoned::kERZ, 0.0f);
            if (zoneType == 1) {
                SSBASB(rs, mode);
                tznew = c.e(zisw::kTZNew);
                erz = zd.r(zoned::kERZ);
            }
        } else if (zoneType == 2) {
            doFloat();
        } else if (zoneType == 3 && c.si(sysw::kReturnPath) == 2) {
            const float cfm = airOn > 0.0f ? sd.r(systd::kCfmReturn) * c.z(zonew::kFloorArea) /
                                                 (c.s(sysw::kFloorArea) + 0.000001f)
                                           : 0.0f;
            zd.setR(zoned::kCfmRpl, cfm);
            const float cp = cfm * cc;
            erhi = (tzone - sd.r(systd::kTRet)) * cp + qduct;
            const float k = cp * 0.5f + kduct;
            const float t = (a - erhi + k * tzone) / (g0 + k);
            erz = erhi - (tzone - t) * k;
            tznew = t;
        } else {
            // 7. Thermostat solution.
            ibbts = c.z(zonew::kBaseboard) < 0.0f && c.zi(zonew::kBaseboardControl) == 1 && heaton * sf != 0.0f;
            rs.sys.piudat.setR(11, ibbts ? 1.0f : 0.0f);
            const float qbbcap = ibbts ? sf * c.z(zonew::kBaseboard) : 0.0f;
            rs.sys.piudat.setR(12, qbbcap);
            float trhalf;
            if (c.si(sysw::kDualDeck) != 0 && c.e(zisw::kMinFlowRatio) >= 0.99f) {
                thset = 0.5f * (c.e(zisw::kHeatSet) + c.e(zisw::kCoolSet));
                tcset = thset;
                trhalf = 0.5f * (c.e(zisw::kCoolSet) - c.e(zisw::kHeatSet));
            } else {
                thset = c.e(zisw::kHeatSet);
                tcset = c.e(zisw::kCoolSet);
                trhalf = c.z(zonew::kHalfRange);
            }
            zd.setR(zoned::kTHSet, thset);
            zd.setR(zoned::kTCSet, tcset);
            zd.setR(zoned::kTRHalf, trhalf);
            if (airOn <= 0.0f && !ibbts && rs.sys.piudat.r(10) == 0.0f) {
                c.setE(zisw::kPiuHeat, 0.0f);
                doFloat();
            } else {
                // 7.3 Capacity correction at the operating point.
                if (type != 1 && type != 8 && (airOn > 0.0f || rs.sys.piudat.r(10) != 0.0f)) {
                    const auto& shp = rs.sys.shp;
                    const float air = cc * shp.r(shpw::kFanFr) * shp.r(shpw::kFanFr2) * 0.5f;
                    const float cfmz = c.e(zisw::kCfmZ), flowr = sd.r(systd::kFlowRatio);
                    // PIU boxes give their own conductances (PIUDAT w1-w6).
                    const bool piu = type == kPiuType;
                    const auto& pu = rs.sys.piudat;
                    const float k = piu ? pu.r(4) + kduct : air * cfmz * flowr + kduct;
                    const float kmin = piu ? pu.r(6) + kduct : air * cfmz * flowr * c.e(zisw::kMinFlowRatio) + kduct;
                    float ts = (a - c.e(zisw::kQCAvl) + k * tzone) / (g0 + k);
                    if (ts < tcset - trhalf)
                        ts = std::min((kmin * tzone + a - zd.r(zoned::kERMinC)) / (g0 + kmin), tcset - trhalf);
                    c.setE(zisw::kQCAvl, c.e(zisw::kQCAvl) - (tzone - ts) * k);
                    if (zd.r(zoned::kERMinC) != 0.0f)
                        zd.setR(zoned::kERMinC, zd.r(zoned::kERMinC) - (tzone - ts) * kmin);
                    const float kh = piu ? pu.r(1) + kduct : air * c.e(zisw::kHeatFlow) + kduct;
                    const float khmin = piu ? pu.r(3) + kduct : air * c.e(zisw::kHeatMinFlow) + kduct;
                    ts = (a - c.e(zisw::kQHAvl) - qbbcap + kh * tzone) / (g0 + kh);
                    if (ts > thset + trhalf)
                        ts = std::max((khmin * tzone + a - zd.r(zoned::kERMinH)) / (g0 + khmin), thset + trhalf);
                    c.setE(zisw::kQHAvl, c.e(zisw::kQHAvl) - (tzone - ts) * kh);
                    sd.setR(systd::kTSolv, ts);
                    // A parallel box whose fan switches below the cooling
                    // range keeps its own least heating-side extraction.
                    if (!(piu && c.zi(kPiuBoxWord) == 4 && tcset - trhalf >= pu.r(9)))
                        zd.setR(zoned::kERMinH, zd.r(zoned::kERMinC));
                    tfloat = (a - zd.r(zoned::kERMinC)) / g0;
                    zd.setR(zoned::kTFloat, tfloat);
                }
                const float erminc = zd.r(zoned::kERMinC), erminh = zd.r(zoned::kERMinH);
                const float qc = c.e(zisw::kQCAvl), qh = c.e(zisw::kQHAvl);
                bool solve = true, floated = false, band = false;
                // PIU zones with a switching box fan, or whose box fans heat
                // with the system fan off, are solved by TDVPIU.
                const bool boxSolution = type == kPiuType && (c.zi(kPiuBoxWord) == 4 ||
                                                              (fanon == 0.0f && rs.sys.piudat.r(10) == 1.0f));
                if (boxSolution) {
                    rs.sys.piudat.setR(14, a);
                    const float tzSaved = c.e(zisw::kTZNew), erSaved = c.e(zisw::kERNew);
                    const float shareSaved = c.e(induc::zisw::kHeatShare), sideSaved = c.e(zisw::kPiuHeat);
                    TDVPIU(rs);
                    if (!commit) {
                        // A trial leaves the box's side of the hour as it was.
                        c.setE(induc::zisw::kHeatShare, shareSaved);
                        c.setE(zisw::kPiuHeat, sideSaved);
                    }
                    erz = zd.r(zoned::kERZ);
                    erhi = zd.r(zoned::kERHi);
                    erlo = zd.r(zoned::kERLo);
                    tfloat = zd.r(zoned::kTFloat);
                    tsetz = c.e(zisw::kTSetZ);
                    // The hour's words are committed below, as for every zone.
                    c.setE(zisw::kTZNew, tzSaved);
                    c.setE(zisw::kERNew, erSaved);
                    solve = false;
                } else if (thset + trhalf > tfloat) {
                    tsetz = thset;
                    erlo = qh + (ibbts ? heaton * c.z(zonew::kBaseboard) * sf : 0.0f);
                    erhi = erminh;
                } else if (airOn > 0.0f && tcset - trhalf < tfloat) {
                    tsetz = tcset;
                    erhi = qc;
                    erlo = erminc;
                    const float nvFlow = rs.sys.nvndat.r(nvndat::kFlow);
                    if (ss.r(ssresyw::kNatVentHeld) == 1.0f || (izn == 1 && nvFlow > 0.0f)) {
                        // 7.7 Natural ventilation of the cooling range.
                        const float cp = nvFlow * cc;
                        float hi = (tzone - tdb) * cp + qduct;
                        const float k = cp * 0.5f + kduct;
                        const float ts = (a - hi + k * tzone) / (g0 + k);
                        hi -= (tzone - ts) * k;
                        if (izn == 1 && tcset + trhalf >= ts) ss.setR(ssresyw::kNatVentHeld, 1.0f);
                        if (ss.r(ssresyw::kNatVentHeld) == 1.0f) {
                            natVent = true;
                            erhi = hi;
                            erz = std::min(hi, std::max(a - ss.r(ssresyw::kVentSetPoint) * g0, 0.0f));
                            if (commit)
                                ss.setR(ssresyw::kNatVentSum, ss.r(ssresyw::kNatVentSum) + erz * mult);
                            tsetz = ss.r(ssresyw::kVentSetPoint);
                            solve = false;
                        }
                    }
                } else if (erminc != 0.0f || erminh != 0.0f) {
                    erz = erhi = erlo = erminc;
                    tsetz = thset;
                    solve = false;
                    band = true;
                } else {
                    doFloat();
                    solve = false;
                    floated = true;
                }
                (void)band;
                if (solve) {
                    const float width = std::max(2.0f * trhalf, 0.1f);
                    const float slope = (erhi - erlo) / width;
                    const float er = (g0 * (0.5f * (erhi + erlo) - slope * tsetz) + slope * a) / (slope + g0);
                    erz = std::clamp(er, std::min(erlo, erhi), std::max(erlo, erhi));
                }
                if (!floated) {
                    // 7.5 Store; load not met.
                    tznew = (a - erz) / g0;
                    const float hotOn = rs.sys.ddsdat.r(ddsdat::kHotDeckFan);
                    if ((hotOn > 0.0f || ibbts) && tznew < thset - trhalf - 1.0f)
                        zd.setR(zoned::kQNMet, std::min(a - (thset - trhalf - 1.0f) * g0 - erz, 0.0f));
                    if (fanon > 0.0f && !natVent && tznew > tcset + trhalf + 1.0f)
                        zd.setR(zoned::kQNMet, std::max(a - (tcset + trhalf + 1.0f) * g0 - erz, 0.0f));
                }
                // 7.8 Baseboard share.
                if (ibbts) {
                    const bool allowed = c.si(sysw::kBaseboardFirst) != 0 || 0.5f * (tzone + tznew) <= thset + trhalf;
                    const float erminhNow = zd.r(zoned::kERMinH);
                    if (allowed && erz < erminhNow) {
                        const float qbb = std::max(heaton * c.z(zonew::kBaseboard) * sf, std::min(erz - erminhNow, 0.0f));
                        zd.setR(zoned::kQBB, qbb);
                        erz -= qbb;
                        if (commit) sd.setR(systd::kQBBSys, sd.r(systd::kQBBSys) + qbb * mult);
                    }
                }
            }
        }
        zd.setR(zoned::kERHi, erhi);
        zd.setR(zoned::kERLo, erlo);
        zd.setR(zoned::kERZ, erz);
        c.setE(zisw::kTSetZ, tsetz);
        float ernew = erz;
        // 8. Iteration on the average temperature.
        if (qduct != 0.0f || kduct != 0.0f) {
            const float avg = 0.5f * (tzone + tznew);
            c.setE(zisw::kTZAvg, avg);
            if (std::fabs(avg - lastAvg) > tol) {
                lastAvg = avg;
                if (pass < kAveragePasses) continue;
                CNVGMSG2(rs, pass, "TEMDEV ZONE TAVG", c.izp);
            }
            qduct -= (tzone - tznew) * kduct;
            zd.setR(zoned::kQDuct, qduct);
            ernew -= qduct;
        }
        c.setE(zisw::kERNew, ernew);
        c.setE(zisw::kTZNew, tznew);
        if (mode == 1 || mode == 2) {
            c.setE(zisw::kTZAvg, tzavg0);
            return;
        }

        // 9. Duct and terminal accounting.
        if (ductZone && fanon > 0.0f) {
            // The system routine's hour mean when it set one, else this call's.
            const float tzmean = zd.r(zoned::kTZMean) != 0.0f ? zd.r(zoned::kTZMean) : 0.5f * (tzone + tznew);
            const float fanfr = rs.sys.shp.r(shpw::kFanFr);
            const float sh1 = rs.sys.rsvvtd.r(air::rsvvtd::kCoolingShare);
            const float sh2 = rs.sys.rsvvtd.r(air::rsvvtd::kHeatingShare);
            const float f1 = perZone * fanfr * sh1;
            const float cond1 = (tzmean - tmn1) * c.s(sysw::kDuctUa) * f1;
            const float leak1 = cc * c.s(sysw::kSupplyLeak) * (tzmean - tlk1) * f1;
            const float sum1 = (cond1 + leak1) * mult;
            c.setS(sysw::kDuctHeat, c.s(sysw::kDuctHeat) + sum1);
            const float f2 = perZone * fanfr * sh2 * rs.sys.ddsdat.r(ddsdat::kHotDeckFan);
            const float sum2 = ((tzmean - tmn2) * c.s(sysw::kHotDuctUa) * f2 +
                                cc * c.s(sysw::kHotLeak) * (tzmean - tlk2) * f2) *
                               mult;
            c.setS(sysw::kHotDuctHeat, c.s(sysw::kHotDuctHeat) + std::min(sum2, 0.0f));
            const auto& dq = rs.sys.deshrq;
            const std::int32_t summary = rs.plt.ptrplt.i(94);
            if (dq.i(air::deshrq::kPass) > dq.i(air::deshrq::kWarmups) && summary > 0) {
                for (float v : {sum1, std::min(sum2, 0.0f)}) {
                    const int wpos = v >= 0.0f ? 479 : 480;
                    aa.setR(summary + wpos, aa.r(summary + wpos) + v);
                    aa.setR(summary + wpos + 2, aa.r(summary + wpos + 2) + v);
                }
            }
        }
        if (c.ei(zisw::kTerminals) >= 1) {
            float h = 0.0f, k = 0.0f;
            GETLOADS_ER(rs, 2, c.ei(zisw::kTerminals), h, k);
            c.setS(sysw::kTerminalHeat, c.s(sysw::kTerminalHeat) + h);
            c.setS(sysw::kTerminalCool, c.s(sysw::kTerminalCool) + k);
            if (std::fabs(c.e(zisw::kTZAvg) - tzavg0) > tol) ITERSETNODE(rs, 99999, c.ei(zisw::kTerminals));
        }
        {
            float pos = 0.0f, neg = 0.0f;
            for (int k = sysw::kDuctHeat; k <= sysw::kTerminalCool; ++k) {
                const float v = c.s(k);
                (v > 0.0f ? pos : neg) += v;
            }
            sd.setR(systd::kQDPos, pos);
            sd.setR(systd::kQDNeg, neg);
        }

        // 10. End of the hour.
        frameHook(rs, hook::kTemdevEnd1, 2.0f);
        if (izn == 1) {
            if (ss.r(ssresyw::kNatVentHeld) == 1.0f) {
                sd.setR(systd::kFanOn, 0.0f);
                rs.sys.shp.setR(shpw::kFanFr, 0.0f);
                c.setS(sysw::kZoneHumidity, rs.sim.weath.r(wth::kHumidity));
                c.setS(sysw::kCoolCoilWb, rs.sim.weath.r(wth::kWetBulb));
            }
            const std::int32_t chg = c.si(sysw::kVentTempSchedule);
            if (c.zi(zonew::kHeatSetSchedule) != 0 && c.zi(zonew::kCoolSetSchedule) != 0 && chg > 0 &&
                frameSchedule(rs, chg) < 0.0f) {
                int next = c.si(sysw::kMemoryNext);
                if (next < 1 || next > 96) next = 1;
                const int days = static_cast<int>(rs.sys.nvndat.r(nvndat::kMemoryDays));
                int old = next - days * 24;
                while (old < 1) old += 96;
                const float out = c.s(sysw::kMemorySlots + old - 1);
                if (out > 0.0f)
                    c.setS(sysw::kMemoryCool, c.s(sysw::kMemoryCool) - out);
                else
                    c.setS(sysw::kMemoryHeat, c.s(sysw::kMemoryHeat) + out);
                if (erz > 0.0f) c.setS(sysw::kMemoryCool, c.s(sysw::kMemoryCool) + erz);
                if (erz < 0.0f) c.setS(sysw::kMemoryHeat, c.s(sysw::kMemoryHeat) - erz);
                if (c.s(sysw::kMemoryCool) < 1.0f) c.setS(sysw::kMemoryCool, 0.0f);
                if (c.s(sysw::kMemoryHeat) < 1.0f) c.setS(sysw::kMemoryHeat, 0.0f);
                c.setS(sysw::kMemorySlots + next - 1, erz);
                aa.setI(c.isp + sysw::kMemoryNext, next == 96 ? 1 : next + 1);
            }
        }
        c.setE(6, c.e(zisw::kQExt));
        c.setE(zisw::kQExt, ernew);
        c.setE(234, c.e(zisw::kBB1));
        c.setE(zisw::kBB1, zd.r(zoned::kQBB));
        c.setE(zisw::kTZAvg, 0.5f * (tzone + tznew));
        c.setE(3, c.e(2));
        c.setE(2, tzone);
        c.setE(zisw::kT, tznew);
        publishSlot(fs, tznew);
        c.setE(zisw::kHourA, a);
        c.setE(zisw::kHourG0, g0);
        const float qnmet = zd.r(zoned::kQNMet);
        if (qnmet > 1.0f) {
            c.setS(sysw::kLoadNotMet, 1.0f);
            sd.setR(systd::kQNMSys, sd.r(systd::kQNMSys) + qnmet);
        } else if (qnmet < -1.0f) {
            c.setS(sysw::kLoadNotMet, 1.0f);
        }
        c.setE(zisw::kQDuct, qduct);
        zd.setR(zoned::kQDuct, qduct);
        zd.setR(zoned::kKDuct, kduct);
        frameHook(rs, hook::kTemdevEnd2, 3.0f);
        return;
    }
}

}  // namespace engine
