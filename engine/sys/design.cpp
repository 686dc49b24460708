// DESIGN: the sizing pass of the air side. It runs once per run, after the
// standard file and the design file are read, and fills in every flow,
// capacity and temperature of the system, zone and zone-in-system records
// that the input left at zero; then the plant is sized. A design error stops
// the run at the end of the pass, after every finding has been listed.
#include <algorithm>
#include <cmath>

#include "design_internal.h"
#include "engine/curves.h"
#include "engine/design_file.h"
#include "engine/psychro.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace dsnf {

float pressureRatio(float bldgp) {
    if (!(bldgp > 0.0f)) return 1.0f;
    return static_cast<float>(static_cast<int>(29.921f / bldgp * 100.0f + 0.5f)) * 0.01f;
}

float fanPartLoad(int code, float x) {
    static constexpr float c[4][4] = {{0.00153f, 0.005208f, 1.108624f, -0.116356f},
                                      {0.350712f, 0.308053f, -0.541374f, 0.871988f},
                                      {0.370734f, 0.972503f, -0.342408f, 0.0f},
                                      {0.0f, 1.0f, 0.0f, 0.0f}};
    if (code < 1 || code > 4) return 1.0f;
    const float* k = c[code - 1];
    return k[0] + x * (k[1] + x * (k[2] + x * k[3]));
}

float enthalpy(float t, float w) { return 0.24f * t + w * (1061.0f + 0.444f * t); }
float specificVolume(float t, float w, float p) { return 0.754f * (t + 459.7f) * (1.0f + 1.605f * w) / p; }
float coolFactor(float t, float w, float p) { return (0.24f + 0.44f * w) * 60.0f / specificVolume(t, w, p); }
float heatFactor(float t, float p) { return 14.4f / specificVolume(t, 0.0f, p); }

DuctFromDt ductUaFromDt(float dt, float zoneT, float supplyT, float c1, float flow) {
    DuctFromDt r;
    const float den = zoneT - (supplyT - dt);
    if (den == 0.0f || dt == 0.0f) {
        r.ok = dt == 0.0f;
        return r;
    }
    r.d = dt / den;
    // 1/d below 0.5 (d negative or above 2) and any d of 1 or more have no
    // finite conductance.
    r.ok = r.d > 0.0f && r.d < 1.0f;
    if (r.ok) r.ua = -c1 * flow * std::log(1.0f - r.d);
    return r;
}

CoolOut coolingCoil(const CoolIn& in) {
    CoolOut o;
    const float cbf = std::min(in.cbf, 0.99f);
    o.tsurf = (in.tc - cbf * in.tmax) / (1.0f - cbf);
    o.wsurf = WFUNC(o.tsurf, 100.0f, in.p);
    const float po = in.po, f = in.f, dw = in.dw;
    if (f <= 0.01f && po + in.zoneDen <= 0.0f) {
        o.wr = (f > 0.0f ? dw / f : 0.0f) + in.wmax;
        o.wm = o.wr;
    } else {
        const float den = std::max(in.zoneDen + po + f, 0.000001f);
        o.wr = (in.zoneNum + dw + po * in.wmax + f * in.wmax) / den;
        o.wm = (1.0f - po) * o.wr + po * in.wmax;
    }
    o.wc = o.wm;
    if (o.wm >= o.wsurf) {
        o.wet = true;
        const float den = std::max(in.zoneDen + 1.0f + f - (1.0f - po) * cbf, 0.000001f);
        o.wr = (cbf * po * in.wmax + (1.0f - cbf) * o.wsurf + dw + in.zoneNum + f * in.wmax) / den;
        o.wm = (1.0f - po) * o.wr + po * in.wmax;
        o.wc = (1.0f - cbf) * o.wsurf + cbf * o.wm;
    }
    const float v = specificVolume(in.tmax, o.wm, in.p);
    o.qc = std::max(0.0f, (enthalpy(in.tmax, o.wm) - enthalpy(in.tc, o.wc)) * in.cfms * 60.0f / v);
    o.cons1 = coolFactor(in.tmax, o.wm, in.p);
    o.qcs = std::max(0.0f, o.cons1 * in.cfms * (in.tmax - in.tc));
    return o;
}

Root piuParallelFlow(float a, float b, float c) {
    Root r;
    if (a == 0.0f) {
        if (b != 0.0f) {
            r.x = -c / b;
            r.ok = r.x > 0.0f && std::isfinite(r.x);
        }
        return r;
    }
    const double disc = static_cast<double>(b) * b - 4.0 * a * c;
    if (disc < 0.0) return r;
    const double s = std::sqrt(disc);
    const double x1 = (s - b) / (2.0 * a), x2 = (-s - b) / (2.0 * a);
    // The form of the design: (sqrt(b^2 - 4ac) - b) / 2a; the other root
    // when that one is not positive.
    if (x1 > 0.0) {
        r.x = static_cast<float>(x1);
        r.ok = true;
    } else if (x2 > 0.0) {
        r.x = static_cast<float>(x2);
        r.ok = true;
    }
    return r;
}

float stackCoefficient(float n, float hor, float h) {
    if (!(n > 0.0f) || n >= 1.0f || !(h > 0.0f)) return 0.0f;
    const float a = std::sqrt(8.0f * n) * std::sqrt(1.0f - n) / (std::sqrt(n) + std::sqrt(1.0f - n));
    return a * (1.0f + 0.5f * hor) * 60.0f * 0.33333f * std::sqrt(h * 32.0f * 0.0018832391f);
}

float hpRatio(float cool, float heat, float refCoolOverHeat) {
    const float ref = refCoolOverHeat > 0.0f ? refCoolOverHeat : 1.0f;
    return std::fabs(cool / std::min(heat, -1.0f)) / ref;
}

}  // namespace dsnf

namespace dsnimpl {

float supplyFanHeat(const Ctx& c) {
    const float h = c.s(sysw::kSupplyFanHeat);
    return std::isfinite(h) ? h : 0.0f;
}
bool drawThrough(const Ctx& c) { return c.si(S::kFanPlacement) == 1; }  // 0 blow-through, 1 draw-through
bool heatPumpSource(const Ctx& c) { return c.si(S::kHeatSource) == 4; }

namespace {

// Phase 3: zone load preparation over every zone.
void adjustLoads(Ctx& c) {
    const float tl = c.design(zonew::kTLoads);
    const float dhtIn = c.zr(Z::kHeatT), dctIn = c.zr(Z::kCoolT);
    const float dht = dhtIn != 0.0f ? dhtIn : tl, dct = dctIn != 0.0f ? dctIn : tl;
    const float conduce = c.design(zonew::kConduce);
    const float qhext = (c.c1 * c.design(zonew::kCfmiPeakH) + conduce) * (tl - dht);
    const float qcext = (c.c1 * c.design(zonew::kCfmiPeakC) + conduce) * (tl - dct);
    float qhint = 0.0f, qcint = 0.0f;
    // Interior walls: the design file's attachment block, 5 words per wall.
    const auto& p = c.rs.sys.ptrsys;
    const std::int32_t iatt = p.i(ptrsys::kAttachments);
    const std::int32_t nzone = p.i(ptrsys::kZones);
    const std::int32_t space = c.zi(ar::zone::kLoadsSpace);
    int wallNo = 0;
    const std::int32_t nwalls = c.zi(ar::zone::kInteriorWalls);
    if (iatt > 0 && nwalls > 0) {
        // The attachment block holds 5 words per wall; each wall belongs to
        // two spaces, so the walls of all zones bound the block.
        std::int64_t entries = 0;
        for (int j = 1; j <= nzone; ++j) entries += std::max(0, c.aa.i(c.zoneRec(j) + ar::zone::kInteriorWalls));
        for (std::int64_t k = 0; k < 5 * entries; k += 5) {
            if (iatt + k + 4 > c.aa.capacity()) break;
            // The space numbers are INTEGER words (read as REALs they were
            // tiny, and no wall was ever found).
            const std::int32_t a = design_file::rec2::wallSpaceNumber(c.aa.i(iatt + k));
            const std::int32_t b = design_file::rec2::wallSpaceNumber(c.aa.i(iatt + k + 1));
            if (a < 1 || b < 1) break;
            int other = 0;
            if (a == space) other = b;
            else if (b == space) other = a;
            else continue;
            ++wallNo;
            const float ua = c.aa.r(iatt + k + 2);
            std::int64_t oz = 0;
            for (int j = 1; j <= nzone; ++j)
                if (c.aa.i(c.zoneRec(j) + ar::zone::kLoadsSpace) == other) oz = c.zoneRec(j);
            if (oz == 0) {
                c.error({c.zoneName() + " attached wall #" + fortio::editI(wallNo, 3) + " is NEXT-TO LOADS SPACE ",
                         "(which is SPACE number " + fortio::editI(other, 3) + ")",
                         "That SPACE has not been defined as a ZONE in SYSTEMS"});
                continue;
            }
            const float tl2 = c.aa.r(oz + ar::zone::designWord(zonew::kTLoads));
            if (c.aa.r(oz + Z::kHeatT) == 0.0f) c.aa.setR(oz + Z::kHeatT, tl2);
            if (c.aa.r(oz + Z::kCoolT) == 0.0f) c.aa.setR(oz + Z::kCoolT, tl2);
            qhint += ((c.aa.r(oz + Z::kHeatT) - dht) - (tl2 - tl)) * ua;
            qcint += ((c.aa.r(oz + Z::kCoolT) - dct) - (tl2 - tl)) * ua;
            if (wallNo >= nwalls) break;
        }
    }
    const float qmax = c.qmax(), qmin = c.qmin();
    if (c.dump) {
        listing(c.rs, " SIZING-OPTION=ADJUST-LOADS FOR ZONE " + c.zoneName());
        c.values({{"OLD QMAX", qmax}, {"OLD QMIN", qmin}, {"CONDUCE", conduce}, {"DCT", dct}, {"DHT", dht},
                  {"TLOADS", tl}, {"CFMIPEAKC", c.design(zonew::kCfmiPeakC)}, {"CFMIPEAKH", c.design(zonew::kCfmiPeakH)},
                  {"QCEXT", qcext}, {"QHEXT", qhext}, {"QCINT", qcint}, {"QHINT", qhint}});
    }
    c.setPeaks(std::min(0.0f, qhint + qmin + qhext), std::max(0.0f, qcint + qmax + qcext));
    if (c.dump) {
        listing(c.rs, " NEW QMAX  = " + fortio::editF(c.qmax(), 13, 4));
        listing(c.rs, " NEW QMIN  = " + fortio::editF(c.qmin(), 13, 4));
    }
}

}  // namespace

void zonePrepass(Ctx& c) {
    const std::int32_t n = c.rs.sys.ptrsys.i(ptrsys::kZones);
    for (int i = 1; i <= n; ++i) {
        c.z = c.zoneRec(i);
        if (c.zi(Z::kSizingOption) != 0 && (c.zr(Z::kHeatLoad) == 0.0f || c.zr(Z::kCoolLoad) == 0.0f)) adjustLoads(c);
        // Extra loads (count word and two arrays of up to three).
        float sh = 0.0f, sc = 0.0f;
        const int extra = std::clamp(c.zi(zonew::kExtraCount), 0, 3);
        for (int k = 0; k < extra; ++k) {
            sh += c.zr(zonew::kExtraHeat + k);
            sc += c.zr(zonew::kExtraCool + k);
        }
        if (c.zr(Z::kHeatLoad) == 0.0f) c.setZ(Z::kHeatLoad, -(sh + c.qmin()));
        if (c.zr(Z::kCoolLoad) == 0.0f) c.setZ(Z::kCoolLoad, -std::max(sc + c.qmax(), 0.00001f));
        // Exhaust at altitude.
        const float exh = c.zr(Z::kExhaust);
        if (exh == 0.0f) {
            c.setZ(Z::kExhKwFlow, 0.0f);
        } else {
            const float e2 = exh * c.pr;
            c.setZ(Z::kExhaust, e2);
            c.setZ(Z::kExhKwFlow, c.zr(Z::kExhKwFlow) * (e2 / c.pr));
            if (c.zr(Z::kExhKwFlow) == 0.0f && c.zr(Z::kExhEff) != 0.0f)
                c.setZ(Z::kExhKwFlow, e2 * c.zr(Z::kExhStatic) / (c.zr(Z::kExhEff) * 8520.0f * c.pr));
        }
        c.setZ(Z::kRatedFlow, c.zr(Z::kRatedFlow) * c.pr);
    }
}

namespace {

void systemDump(Ctx& c) {
    if (!c.dump) return;
    listing(c.rs, " DESIGN CALCULATION FOR SYSTEM = " + c.sysName() + fortio::editI(c.sysNo, 5));
    c.values({{"CONS(1)", c.c1}, {"CONS(2)", c.c2}, {"CONS(3)", c.c3}, {"SUP-D-T", c.s(sysw::kSupplyFanHeat)},
              {"RET-D-T", c.s(sysw::kReturnFanHeat)}, {"SUP-KW", c.s(S::kSupplyKwFlow)}, {"RET-KW", c.s(S::kReturnKwFlow)},
              {"MAX-S-T", c.s(S::kMaxSupplyT)}, {"MIN-S-T", c.s(S::kMinSupplyT)}, {"ICODE", static_cast<float>(c.type)}});
}

// System-record words of the fans: the rise the air handlers read (x the
// fan-rise air factor gives degrees F) and the static pressure, total and
// mechanical efficiencies of the design report.
constexpr int kFanSupplyStatic = 99, kFanSupplyRise = 100, kFanSupplyMech = 101, kFanSupplyEff = 102;
constexpr int kFanReturnStatic = 106, kFanReturnRise = 107, kFanReturnEff = 108;
constexpr int kFanHotRise = 128, kFanHotStatic = 134, kFanHotEff = 135, kFanHotMech = 136;
// The people of the system's zones, printed by SV-A and dividing SS-J's
// outside air.
constexpr int kSystemPeople = 928;

// The zone-in-system word of the single-duct air handlers' minimum flow
// ratio on the heating side.
constexpr int kHeatMinRatio = 333;

// The sizes the system-type routines and the reports read: each word the
// user (or a FUNCTION) left at 0 takes the design's value; a given one is
// kept. The capacities and the supply flow are keyword words that the
// passes above already sized in place.
void publishSizes(Ctx& c) {
    auto fill = [&](std::int64_t rec, int word, float v) {
        if (c.aa.r(rec + word) == 0.0f) c.aa.setR(rec + word, v);
    };
    const bool unitFans = c.kind == 1 || c.kind == 2;
    fill(c.sy, ar::sys::kSupplyPower, unitFans ? c.s(S::kSupplyKwFlow) : c.s(sysw::kSupplyKw));
    fill(c.sy, ar::sys::kReturnPower, c.s(sysw::kReturnKw));
    if (c.dualDuct) fill(c.sy, ar::sys::kHotPower, c.s(sysw::kHotKw));
    fill(c.sy, ar::sys::kSupplementaryHeat, c.s(sysw::kSupplementary));
    // The floor area and the people of the system's conditioned zones (times
    // their multipliers), which the design reports print: the zone loop's
    // sums leave out the systems without fans (SUM, FPH), whose zones still
    // have their floors and occupants.
    {
        float area = 0.0f, people = 0.0f;
        for (int k = 1; k <= c.zones(); ++k) {
            c.atEntry(k);
            if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
            area += c.mult() * c.zr(Z::kArea);
            people += c.mult() * c.zr(Z::kPeople);
        }
        fill(c.sy, ar::sys::kFloorArea, c.s(sysw::kArea) != 0.0f ? c.s(sysw::kArea) : area);
        fill(c.sy, kSystemPeople, people);
    }
    // The fans' temperature rises (per unit of the fan-rise air factor) that
    // the air handlers add to the air each hour, and the pressures and
    // efficiencies SV-A prints, from the keywords the design sized.
    struct FanWords { int rise, stat, eff, mech; int riseIn, statIn, effIn, mechIn; };
    const FanWords fans[] = {
        {kFanSupplyRise, kFanSupplyStatic, kFanSupplyEff, kFanSupplyMech, S::kSupplyDt, S::kSupplyStatic, S::kSupplyEff, S::kSupplyMech},
        {kFanReturnRise, kFanReturnStatic, kFanReturnEff, -1, S::kReturnDt, S::kReturnStatic, S::kReturnEff, -1},
        {kFanHotRise, kFanHotStatic, kFanHotEff, kFanHotMech, S::kHSupplyDt, S::kHStatic, S::kHEff, S::kHMech},
    };
    for (const FanWords& f : fans) {
        if (f.rise == kFanHotRise && !c.dualDuct) continue;
        fill(c.sy, f.rise, c.s(f.riseIn));
        fill(c.sy, f.stat, c.s(f.statIn));
        fill(c.sy, f.eff, c.s(f.effIn));
        if (f.mech >= 0) fill(c.sy, f.mech, c.s(f.mechIn));
    }
    for (int k = 1; k <= c.zones(); ++k) {
        c.atEntry(k);
        if (c.z <= 0 || c.z > c.aa.capacity()) continue;
        fill(c.ze, ar::zis::kDesignFlow, c.e(zisw::kCfmax));
        fill(c.ze, ar::zis::kDesignOutsideAir, c.e(zisw::kOaMin));
        fill(c.ze, ar::zis::kCoolingCapacity, c.e(zisw::kCoolCapZ));
        fill(c.ze, ar::zis::kHeatingCapacity, c.e(zisw::kHeatCapZ));
        fill(c.ze, ar::zis::kHeatingRate, c.e(zisw::kErMinD));
        fill(c.ze, ar::zis::kCoolingRate, c.e(zisw::kErMaxD));
        fill(c.ze, ar::zis::kDesignHeatFlow, c.e(zisw::kCfmaxh));
        fill(c.ze, ar::zis::kSensibleCapacity, c.e(zisw::kCoolShZ));
        fill(c.ze, ar::zis::kDesignMinFlowRatio, c.e(zisw::kMinCfmRc));
        // The central single-duct air handlers take a zone's minimum flow on
        // the heating side as this ratio of its flow: left at 0, a zone
        // below its heating set point would get no air at all (a PSZ's
        // control zone not even the furnace's).
        if (oneOf(c.type, {2, 13, 14, 18, 19, 21, 26, 28})) fill(c.ze, kHeatMinRatio, c.e(zisw::kMinCfmRh));
        fill(c.ze, ar::zis::kDesignRatedFlow, c.e(zisw::kRatedFlow));
    }
}

// A central system that can neither heat nor preheat its deck supplies, on
// the heating design day, its heating mixed air (outside and return air at
// the design, plus the supply fan's heat), not its MIN-SUPPLY-T: at the
// terminals' minimum flow the design's share of outside air can bring that
// far below it (15 % of the design flow is half the air at 30 % flow). The
// zone terminals' reheat was sized from MIN-SUPPLY-T; a baseboard the
// program sizes for a reheat terminal (for what its reheat leaves of the
// design load) also takes what the colder deck air withdraws at the zone's
// heating flow, so that the zone holds its design temperature on the design
// day.
void baseboardsForTheDeck(Ctx& c) {
    if (c.si(S::kHeatSource) != 0 || c.si(S::kPreheatSource) != 0) return;
    const float minS = c.s(S::kMinSupplyT);
    const float deck = c.s(sysw::kTmin) + supplyFanHeat(c);  // the fan heats the air wherever it stands
    if (!(deck < minS) || !(c.pr > 0.0f)) return;
    for (int k = 1; k <= c.zones(); ++k) {
        c.atEntry(k);
        if (c.z <= 0 || c.z > c.aa.capacity() || c.zi(Z::kType) != 1) continue;
        if (!(c.zr(zonew::kBbSize) < 0.0f) || dsn::undefined(c.zr(Z::kBaseboard))) continue;
        // Only a terminal whose reheat was sized from MIN-SUPPLY-T air.
        if (!(c.e(zisw::kHeatCapZ) < 0.0f)) continue;
        const float shortfall = c.c1 * c.e(zisw::kCfmaxh) * (minS - deck) / c.pr;
        c.setZ(Z::kBaseboard, std::min(0.0f, c.zr(Z::kBaseboard) - shortfall));
        if (c.dump) c.values({{"DECK-T", deck}, {"DeckBB", shortfall}, {"BASEBOARD", c.zr(Z::kBaseboard)}});
    }
}

void designSystem(Ctx& c, int i) {
    auto& p = c.rs.sys.ptrsys;
    c.sy = c.sysRec(i);
    c.sysNo = i;
    p.setI(ptrsys::kCurrentSystem, static_cast<std::int32_t>(c.sy));
    p.setI(ptrsys::kSystemNumber, i);
    p.setI(ptrsys::kSystemZones, c.zones());
    p.setI(ptrsys::kFirstZoneInSystem, c.aa.i(c.sy + ar::sys::kFirstZoneEntry));
    // Scratch totals start at 0 for every system.
    for (int w = sysw::kCfms; w <= sysw::kHotDuctDt; ++w)
        if (w != sysw::kSupplyFanHeat && w != sysw::kReturnFanHeat) c.setS(w, 0.0f);
    systemPreparation(c);
    p.setI(ptrsys::kSystemType, c.type);
    systemDump(c);
    if (c.si(S::kVentMethod) == 2) VNTDES(c.rs);
    zoneLoop(c);
    const bool noFans = c.type == 1 || c.type == 8;
    if (noFans || (c.s(S::kSupplyFlow) == 0.0f && c.s(sysw::kCfms) == 0.0f)) {
        c.setS(S::kSupplyFlow, 0.0f);
        c.setS(sysw::kSupplyKw, 0.0f);
        c.setS(S::kMinOa, 0.0f);
        c.setS(S::kMinFlowRatio, 0.0f);
        if (!noFans) {
            MSGSIM(c.rs, 8, &c.aa.w(c.sy));
            c.rs.sys.desdat.setI(air::desdat::kErrorFlag, 1);
        }
    } else {
        systemAirFlows(c);
        if (c.kind != 1 && c.kind != 2) centralCoils(c);
        systemClosing(c);
        if (c.kind == 0 && !c.dualDuct) baseboardsForTheDeck(c);
    }
    // Capacity ratios.
    const float hr = c.s(S::kHeatRatio), cr = c.s(S::kCoolRatio);
    if (c.kind == 1 || c.kind == 2) {
        c.setS(S::kHeatCap, 0.0f);
        c.setS(S::kCoolCap, 0.0f);
    } else {
        if (hr > 0.0f) {
            c.setS(S::kHeatCap, c.s(S::kHeatCap) * hr);
            c.setS(S::kPreheatCap, c.s(S::kPreheatCap) * hr);
        }
        if (cr > 0.0f) c.setS(S::kCoolCap, c.s(S::kCoolCap) * cr);
    }
    for (int k = 1; k <= c.zones(); ++k) {
        c.atEntry(k);
        if (hr > 0.0f) {
            c.setE(zisw::kHeatCapZ, c.e(zisw::kHeatCapZ) * hr);
            if (!dsn::undefined(c.zr(Z::kBaseboard))) c.setZ(Z::kBaseboard, c.zr(Z::kBaseboard) * hr);
        }
        if (cr > 0.0f) c.setE(zisw::kCoolCapZ, c.e(zisw::kCoolCapZ) * cr);
    }
    if (c.si(S::kReturnControl) == 3) c.setS(sysw::kReturnFanHeat, 0.0f);
    FANPWR_DESIGN(c.rs);
    publishSizes(c);
}

void errorEnd(RunState& rs) {
    listing(rs, "1****** FATAL DESIGN ERRORS IN SYSTEMS ******");
    MESSAGEBOX(rs, "Errors during HVAC design calculations - ABORTING", "DESIGN Errors", 8240u);
    rs.setStatus(wctrl::kErrors);
}

}  // namespace

}  // namespace dsnimpl

void DESIGN(RunState& rs) {
    using namespace dsnimpl;
    auto& dd = rs.sys.desdat;
    dd.setI(air::desdat::kErrorFlag, 0);
    allComponents(rs, 110);
    Ctx c(rs);
    auto& m = rs.sys.miscd;
    c.c1 = m.r(miscd_air::kCons1) != 0.0f ? m.r(miscd_air::kCons1) : 1.08f;
    c.c2 = m.r(miscd_air::kCons2) != 0.0f ? m.r(miscd_air::kCons2) : 4840.0f;
    c.c3 = m.r(miscd_air::kCons3);
    c.bldgp = m.r(miscd_air::kBldgP) > 0.0f ? m.r(miscd_air::kBldgP) : 29.921f;
    c.pr = dsnf::pressureRatio(m.r(miscd_air::kBldgP));
    m.setR(miscd_air::kPressureRatio, c.pr);
    c.dbtmin = m.r(miscd_air::kDbtMin);
    c.dbtmax = m.r(miscd_air::kDbtMax);
    c.wmin = m.r(miscd_air::kWMin);
    c.wmax = m.r(miscd_air::kWMax);
    rs.sim.weath.setR(wth::kPressure, c.bldgp);
    dd.setI(ddw::kSkip, 0);
    rs.sys.desdat.setI(air::desdat::kCautionSource, 0);
    rs.sys.desdat.setI(air::desdat::kCautionMidpoint, 0);
    c.dump = rs.sim.report.i(report::entry(kDumpReport, 2)) != 0;
    zonePrepass(c);
    if (c.dump) {
        listing(rs, "1DESIGN CALCULATIONS FOR PLANT");
        c.values({{"BLDGQH", m.r(miscd_air::kBldgQH)}, {"DBTMIN", c.dbtmin}, {"WMIN", c.wmin}, {"BLDGQC", m.r(miscd_air::kBldgQC)},
                  {"DBTMAX", c.dbtmax}, {"WMAX", c.wmax}, {"BLDGQL", m.r(miscd_air::kBldgQL)}, {"BLDGP", c.bldgp}});
    }
    const std::int32_t nsys = rs.sys.ptrsys.i(ptrsys::kSystems);
    for (int i = 1; i <= nsys; ++i) designSystem(c, i);
    // Outside air taken from another system.
    for (int i = 1; i <= nsys; ++i) {
        const std::int64_t sy = c.sysRec(i);
        const std::int32_t src = rs.aa.i(sy + S::kOaFrom);
        if (src <= 0 || src > rs.aa.capacity()) continue;
        const float own = rs.aa.r(sy + S::kSupplyFlow);
        if (own > 0.0f)
            rs.aa.setR(sy + S::kMinOa,
                       std::min(1.0f, rs.aa.r(src + S::kSupplyFlow) * rs.aa.r(src + S::kMinOa) / own));
    }
    const std::int32_t endHook = rs.sys.fnsys.i(hook::kEndOfDesign);
    if (endHook > 0) FINTS(rs, endHook, 0.0f);
    plantDesign(rs);
    if (rs.status() > 0) {
        errorEnd(rs);
        return;
    }
    allComponents(rs, 119);
    if (rs.status() > 0 || dd.i(air::desdat::kErrorFlag) != 0) errorEnd(rs);
}

}  // namespace engine
