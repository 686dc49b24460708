// The deck temperature control DKTEMP: once per system and hour, before the
// zones are simulated, it estimates the zone flows of one or two decks from
// the zones' last temperatures, limits them to what the fans move, forms the
// return, outside and mixed air and the range of supply temperatures the
// coils can reach, then chooses the cold-deck temperature TSUP and the
// hot-deck temperature THEAT by the system's control codes (the warmest- and
// coldest-zone searches among them) and carries them through the ducts.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/sys/zone_balance.h"
#include "engine/weather.h"

namespace engine {

namespace {

namespace F = frame;
using namespace deck;

// The lower bound is applied first, so hi wins if the bounds ever cross. Callers whose two ends
// can swap, such as supply and neutral temperatures, sort them with std::min and std::max before
// calling.
float clip(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// View of the current system's block in the work array. The offset isp is read once, at
// construction, so the current-system pointer must be set before a Ctx is built. Words are
// addressed relative to isp, and the same storage is read as float by s() or as integer by si(),
// so the accessor has to match how the word was written.
struct Ctx {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp;
    int type;
    explicit Ctx(RunState& r)
        : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)), type(r.sys.ptrsys.i(ptrsys::kSystemType)) {}
    float s(int k) const { return aa.r(isp + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    void setS(int k, float v) { aa.setR(isp + k, v); }
    // The system word holds the reference to the curve, not a coefficient, hence si() here and not
    // s().
    float curve(int word, float x, float y) { return CURVE(rs, isp, si(word), x, y); }
    // The heating supply set point (HEAT-SET-T, word 44); a system that
    // gives none heats up to its MAX-SUPPLY-T (word 43), as its design
    // sized the heating coil for, rather than capping the heating supply at
    // the mixed air.
    float heatSetT() const {
        const float t = s(44);
        return t > 0.0f ? t : s(43);
    }
};

// Running sums of one zone flow pass.
struct Sums {
    // Flows and heats are sums over zones, most of them weighted by the zone multiplier. tret is a
    // sum of temperature times returned flow and becomes a temperature only when firstHalf divides
    // it by the return flow. piuPass fills cfms itself, while after zonePass the caller forms it
    // from cfmCold and cfmHot. rhot starts at 1, the no-heating end, because the pass keeps the
    // minimum.
    float cfmHot = 0, cfmCold = 0, cfms = 0, cfmx = 0, tret = 0, latent = 0, infil = 0, qret = 0;
    float rhot = 1.0f;
};

// A multiplier of zero or less counts as one zone, so a blank word does not drop the zone from the
// system sums.
float multOf(const WorkArray& aa, std::int32_t izp) {
    const float m = aa.r(izp + F::zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

// deckZoneBalance takes its zone from these pointers, so the searches set them before each
// balance. DKTEMP puts the caller's values back when it finishes.
void setCurrent(RunState& rs, std::int32_t izd, int izn) {
    auto& ps = rs.sys.ptrsys;
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    ps.setI(ptrsys::kZoneNumber, izn);
    ps.setI(ptrsys::kCurrentZone, rs.aa.i(izd + F::zisw::kZone));
}

// The minimum flow of a two-deck zone (rule 1 hot deck, 0 by the last
// thermostat mode, any other value the cold deck) and whether the hot deck
// makes it up.
float minimumFlow(RunState& rs, std::int32_t izd, std::int32_t izp, bool& byHot) {
    // Takes the larger of the zone's own minimum and its exhaust, then returns 0 if the fan of the
    // deck that would make it up is off. byHot is set even when the result is 0. The mode read
    // here is the one zonePass last stored, which survives hours in the dead band, so a rule 0
    // zone stays with the deck that served it last.
    auto& aa = rs.aa;
    const int rule = aa.i(izp + zonew::kMinFlowRule);
    const int mode = aa.i(izd + zisw::kMode);
    byHot = (mode == 1 && rule == 0) || rule == 1;
    const float m = std::max(aa.r(izd + zisw::kMinFraction) * aa.r(izd + zisw::kFlowRatio),
                             rs.sys.systd.r(systd::kExFac) * aa.r(izp + zonew::kExhaust));
    const float on = byHot ? rs.sys.ddsdat.r(ddsdat::kHotDeckFan) : rs.sys.systd.r(F::systd::kFanOn);
    return on > 0.0f ? m : 0.0f;
}

// The zone flow pass of the PIU type.
void piuPass(Ctx& c, float& flowr, Sums& sm) {
    // Works in two loops because the return air of boxes that draw from a plenum depends on the
    // total returned by the other zones. The first loop finds primary flows, exhaust and the
    // plenum changes, and the second shares out the return and adds up its heat and moisture. The
    // plenum words are changed in place, so a second call in the same hour would take the induced
    // air out again.
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& ps = rs.sys.ptrsys;
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    const float w74 = std::max(c.s(74), 1.0e-6f), w895 = c.s(895), w778 = c.s(778);
    float fp;
    if (c.s(776) <= 0.0f) {
        if ((c.s(49) + c.s(897)) * 0.5f > tdb) {
            // Example with word 895 at 0.3 and word 778 at 10000: if word 74 is 8000, flowr is 0.8
            // and fp is min(0.375, 0.3) = 0.3. If word 74 is 12000, flowr is held at 1 and fp is
            // min(0.25, 0.3) = 0.25.
            flowr = std::min(std::max(w74 / std::max(w778, 1.0e-6f), w895), 1.0f);
            fp = std::min(w778 * w895 / w74, w895);
        } else {
            flowr = fp = w895;
        }
    } else {
        // Word 960 is the cold-deck flow that secondHalf stored at its last run, so this branch
        // works from an earlier flow. With word 960 at 8000, word 74 at 10000, word 895 at 0.3 and
        // flowr at 1, fp is 8000 x 0.3 / 10000 = 0.24.
        flowr = (c.s(147) <= 0.99f && c.s(960) > w74) ? w895 : 1.0f;
        fp = std::min(c.s(960) / (w74 / std::max(w895, 1.0e-6f)), flowr);
    }
    // The zone flows include induced air in the ratio of word 146, so dividing by one plus that
    // ratio leaves the part that comes from the air handler.
    const float prim = fp / (1.0f + c.s(146));
    rs.sys.fzzz3.setR(fzzz3::kPrimary, prim);
    const float exfac = rs.sys.systd.r(systd::kExFac);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    float plenumFree = 0.0f, plenumBoxes = 0.0f;
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        if (aa.i(izp + F::zonew::kType) != 1) continue;
        const float m = multOf(aa, izp), cfmz = aa.r(izd + zisw::kCfmZ);
        const int box = aa.i(izp + zonew::kPiuBox);
        // Box code 3 uses the primary flow stored with the zone, and code 4 adds a share of that
        // stored flow to the common one. Other codes follow the common primary fraction.
        float p = prim * cfmz;
        if (box == 3) p = aa.r(izd + zisw::kPiuPrimary);
        if (box == 4) p = aa.r(izd + zisw::kPiuPrimary) * aa.r(izd + zisw::kPiuFactor) + prim * cfmz;
        sm.cfms += prim * cfmz * m;
        const float ex = std::min(exfac * aa.r(izp + zonew::kExhaust), p);
        sm.cfmx += ex * m;
        const std::int32_t pl = aa.i(izd + zisw::kPiuPlenum);
        // The plenum word is either a record offset above 0 or the code -100, which bases the
        // return on the common primary flow and not on the box's own p. The exhaust was capped by
        // p, which can exceed that common flow, so the difference is floored at 0.
        const float ret = pl == -100 ? std::max(prim * cfmz - ex, 0.0f) : std::max(p - ex, 0.0f);
        aa.setR(izd + zisw::kReturnedPrimary, ret);
        aa.setR(izd + zisw::kReturned, ret);
        if (pl > 0) {
            // Air induced from the plenum no longer returns to the air handler: it is taken from
            // the plenum's returned flow, not below 0, and added to its induced flow. The plenum's
            // induced word accumulates, since several boxes can draw on one plenum.
            const float induced = c.s(776) < 0.0f ? p - prim * cfmz : aa.r(izd + zisw::kPiuInduced);
            aa.setR(pl + zisw::kReturned, std::max(aa.r(pl + zisw::kReturned) - induced, 0.0f));
            aa.setR(pl + zisw::kPlenumInduced, aa.r(pl + zisw::kPlenumInduced) + induced);
            plenumBoxes += ret;
        } else {
            plenumFree += ret * m;
        }
    }
    const float cfmr = sm.cfms - sm.cfmx;
    const float left = std::max(cfmr - plenumFree, 0.0f);
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        if (aa.i(izp + F::zonew::kType) != 1) continue;
        const float m = multOf(aa, izp);
        const std::int32_t pl = aa.i(izd + zisw::kPiuPlenum);
        float ret = aa.r(izd + zisw::kReturned);
        if (pl > 0) {
            // The return left after the zones without a plenum record is shared in proportion to
            // each box's returned primary air. A zero sum gives 0 instead of a division by zero.
            ret = plenumBoxes > 0.0f ? left * aa.r(izd + zisw::kReturnedPrimary) / plenumBoxes : 0.0f;
            aa.setR(izd + zisw::kReturned, ret);
        }
        sm.tret += aa.r(izd + F::zisw::kT) * ret * m;
        float q = aa.r(izd + F::zisw::kLightsReturn);
        if (pl == -100) {
            const float rp = aa.r(izd + zisw::kReturnedPrimary);
            q = rp > 0.0f ? q * ret / rp : 0.0f;
        }
        sm.qret += q * m;
        // Latent heat and infiltration reach the return in the ratio of returned air to the zone's
        // flow. The small floor covers a zone with no flow.
        const float rf = ret / std::max(aa.r(izd + zisw::kCfmZ), 1.0e-6f);
        sm.latent += m * rf * aa.r(izp + zonew::kLatent);
        sm.infil += m * rf * aa.r(izd + zisw::kInfiltration);
    }
}

// The zone flow pass of every other type.
void zonePass(Ctx& c, float flowr, float frath, float tsupmin, bool twoDecks, Sums& sm) {
    // For each zone, picks a thermostat mode from the last temperature, starts from the minimum
    // flows of that mode, opens the flow in proportion to the position in the throttling range,
    // and then applies the minimum-flow and constant-volume rules. flowr and frath are the cold
    // and hot fan limits, both 1 on the first pass. The hot and cold sums are updated with each
    // change to w4 so that they stay equal to the zone flows times their multipliers.
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& ps = rs.sys.ptrsys;
    auto& zd = rs.sys.zoned;
    const float exfac = rs.sys.systd.r(systd::kExFac);
    const float indf = 1.0f / (1.0f + c.s(146));
    const int heatCode = c.si(48), flowMode = c.si(70);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        const float m = multOf(aa, izp);
        const bool cond = aa.i(izp + F::zonew::kType) == 1;
        const float cfmz = aa.r(izd + zisw::kCfmZ), tz = aa.r(izd + F::zisw::kT);
        const float w243 = aa.r(izd + zisw::kFlowRatio), w333 = aa.r(izd + zisw::kHotFraction);
        const float w241 = aa.r(izd + zisw::kHeatFlow);
        zd.clear(1, F::zoned::kCleared);
        int mode = -1;
        float half = 0.0f;
        if (cond && (twoDecks || w243 <= 0.99f)) {
            const float hs = aa.r(izd + zisw::kHeatSet), cs = aa.r(izd + zisw::kCoolSet);
            if (w243 > 0.99f) {
                // A flow ratio above 0.99 means constant volume, and a two-deck zone then blends
                // over the whole gap between set points: heating 70 and cooling 76 give a centre
                // of 73 and a half range of 3. The zone is treated as mode 1, so the hot share
                // grows as the zone cools.
                zd.setR(F::zoned::kTHSet, (hs + cs) * 0.5f);
                half = (cs - hs) * 0.5f;
                mode = 1;
            } else {
                zd.setR(F::zoned::kTHSet, hs);
                zd.setR(F::zoned::kTCSet, cs);
                half = aa.r(izp + zonew::kHalfRange);
                // With set points 70 and 76 and a half range of 1, a zone below 71 is heating (1),
                // from 71 to 75 it is in the dead band (0), and above 75 it is cooling (2).
                mode = hs + half > tz ? 1 : (tz <= cs - half ? 0 : 2);
            }
            zd.setR(F::zoned::kTRHalf, half);
            // The dead band is not stored, so the word keeps the last real heating or cooling mode
            // for minimumFlow.
            if (mode != 0) aa.setI(izd + zisw::kMode, mode);
        }
        // Base flows.
        float hz, cz;
        if (twoDecks) {
            // These are the flows with the thermostat closed. A two-deck zone can draw on both
            // decks at once, while a single-duct zone has its minimum booked as hot or as cold
            // according to its mode.
            hz = w241 * w333 * frath;
            cz = cfmz * aa.r(izd + zisw::kColdFraction) * flowr;
        } else if (mode == 1) {
            hz = frath * w333 * cfmz;
            cz = 0.0f;
        } else {
            hz = 0.0f;
            cz = flowr * cfmz * w243;
        }
        float w4 = hz + cz;
        sm.cfmHot += hz * m;
        sm.cfmCold += cz * m;
        // Unconditioned zones count in the supply sums with their base flow but take no thermostat
        // action and add nothing to return air, exhaust or latent heat.
        if (!cond) continue;
        const float hset = zd.r(F::zoned::kTHSet), cset = zd.r(F::zoned::kTCSet);
        const float h2 = std::max(2.0f * half, 1.0e-6f);
        if (mode == 1) {
            if (twoDecks && (heatCode == 2 || heatCode == 3)) {
                float ref, hh;
                // rhot becomes the lowest position of any heating zone in its hot-deck band, and
                // secondHalf turns it into a first guess of THEAT. With set point 70 and half
                // range 2, flow mode 1 resets the temperature over 68 to 70 and flow mode 2 over
                // 70 to 72, so a zone at 68.5 gives (68.5 - 69) / 1 = -0.5 in mode 1. The value is
                // clipped later, not here.
                if (flowMode == 1 && w333 <= 0.99f) {
                    ref = hset - half * 0.5f;
                    hh = half * 0.5f;
                } else if (flowMode == 2 && w333 <= 0.99f) {
                    ref = hset + half * 0.5f;
                    hh = half * 0.5f;
                } else {
                    ref = aa.r(izd + zisw::kHeatSet);
                    hh = aa.r(izp + zonew::kHalfRange);
                }
                sm.rhot = std::min(sm.rhot, (tz - ref) / std::max(hh, 1.0e-6f));
            }
            // Fraction of the heating range in use: with set point 70 and half range 1, a zone at
            // 70.5 gives (71 - 70.5) / 2 = 0.25, and one at 69 or lower gives 1.
            float f = clip((hset + half - tz) / h2, 0.0f, 1.0f);
            if (!twoDecks) {
                if (aa.i(izp + zonew::kTerminal) == 3) {
                    float sv = 0.0f;
                    if (aa.r(izd + zisw::kReheatSign) < 0.0f) {
                        const std::int32_t p = aa.i(izp + zonew::kReheatSchedule);
                        sv = p != 0 ? frameSchedule(rs, p) : 1.0f;
                    }
                    // A single-duct terminal of code 3 raises its flow only after the reheat coil
                    // has taken the first part g of the throttling range. With tsupmin 55, zone
                    // 70, hot fraction 0.3 and w 40, d is -15 x 0.7 + 40 = 29.5 and g is 12 / 29.5
                    // = 0.41, so f = 0.8 is remapped to (0.8 - 0.41) / 0.59, about 0.66. If reheat
                    // cannot lift the supply, d is not positive, g is 1 and the flow stays at its
                    // minimum. Other terminals stay there too.
                    const float w = sv * c.s(145);
                    const float d = (tsupmin - tz) * (1.0f - w333) + w;
                    const float g = d > 0.0f ? std::min(std::max(w333, w * w333 / d), 1.0f) : 1.0f;
                    f = g >= 1.0f ? 0.0f : std::max((f - g) / (1.0f - g), 0.0f);
                } else {
                    f = 0.0f;
                }
            }
            const float add = (w241 - hz) * f * frath;
            w4 += add;
            sm.cfmHot += add * m;
        } else if (mode == 2) {
            // Mirror of the heating case: the flow opens from its minimum at the bottom of the
            // cooling range to the full zone flow at the top.
            const float f = clip((tz - (cset - half)) / h2, 0.0f, 1.0f);
            const float add = (cfmz - cz) * f * flowr;
            w4 += add;
            sm.cfmCold += add * m;
        }
        if (twoDecks && w243 > 0.0f) {
            bool byHot = false;
            // The shortfall is made up by the deck the rule names and is itself scaled by that
            // deck's fan limit. A system short of fan capacity can therefore still end below the
            // minimum.
            const float mf = minimumFlow(rs, izd, izp, byHot);
            if (w4 < mf) {
                const float add = (mf - w4) * (byHot ? frath : flowr);
                w4 += add;
                (byHot ? sm.cfmHot : sm.cfmCold) += add * m;
            }
        }
        if (!twoDecks && w243 > 0.99f) {
            // A constant-volume single-duct zone gets its full flow less the induced part. The
            // difference is booked to the cold sum before w4 is replaced, which keeps the sum
            // right: with cfmz 1000, word 146 at 0.25 and flowr 1, w4 goes from 1000 to 800 and
            // the sum loses 200.
            sm.cfmCold += (cfmz * indf - w4) * m;
            w4 = cfmz * indf;
        }
        zd.setR(F::zoned::kCfmZon, w4);
        // A zone cannot exhaust more than it is supplied. The small term in the ratio below makes
        // a zone with no flow return a fraction of 0 instead of 0 / 0.
        const float ex = std::min(exfac * aa.r(izp + zonew::kExhaust), w4);
        zd.setR(1, ex);
        sm.cfmx += ex * m;
        const float rf = (w4 - ex) / (w4 + 1.0e-6f);
        rs.sys.systd.setR(systd::kRetFr, rf);
        sm.tret += m * w4 * tz * rf;
        sm.latent += m * rf * aa.r(izp + zonew::kLatent);
        sm.infil += m * rf * aa.r(izd + zisw::kInfiltration);
        sm.qret += m * aa.r(izd + F::zisw::kLightsReturn);
        // Induced air is added back here, so this word holds the flow that enters the zone, while
        // the sums hold what the fan moves.
        aa.setR(izd + zisw::kTotalSupply, w4 * (1.0f + c.s(146)));
    }
}

// The preheat coil raises t (flow f) to at most tmax.
float preheat(Ctx& c, float t, float f, float tmax) {
    // Heating capacities are negative in this program, so the coil exists if word 316 is below -1,
    // and subtracting the capacity raises t. With capacity -108000, availability 1, flow 5000 and
    // cons1 1.08 the rise is 20, so 30 becomes 50, or 45 if tmax is 45. The outer max keeps air
    // that is already above tmax from being cooled.
    auto& sd = c.rs.sys.systd;
    if (sd.r(F::systd::kHeatOn) == 0.0f || !(c.s(316) < -1.0f)) return t;
    const float cons1 = c.rs.sys.miscd.r(F::kCons1);
    return std::max(t, std::min(tmax, t - sd.r(systd::kAvPre) * c.s(316) / (std::max(f, 1.0f) * cons1)));
}

// Locals of the first half the second half uses.
struct Deck {
    // deck is 0 for a single duct, 1 for two decks on one fan and 2 for a hot deck with its own
    // fan. cfmc and cfmh start at 1 and are kept at 1 or more because they are divisors
    // throughout. thin is the air entering the hot coil, and qhpcap the negative heat-pump part of
    // the heating capacity. dtdraw and dthdraw are the fan heat added after the coils.
    int deck = 0;
    bool two = false;
    float cfmc = 1, cfmh = 1, dtset = 0, thin = 0, dthdraw = 0, dtdraw = 0, qhpcap = 0, rhot = 1;
    float tsupmin = 0;
};

// Sets flows, return air, mixed-air limits and capacities in that order, since each step reads the
// one before. Until the fan-heat step near the end, coil temperatures leave out draw-through fan
// heat, which is then added to the limits in one place. secondHalf relies on that.
void firstHalf(Ctx& c, Deck& dk) {
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& f3 = rs.sys.fzzz3;
    auto& md = rs.sys.miscd;
    auto& ds = rs.sys.dsystd;
    auto& ps = rs.sys.ptrsys;
    const float cons1 = md.r(F::kCons1), cons2 = md.r(miscw::kCons2), cons3 = md.r(miscw::kCons3);
    const float p = rs.sim.weath.r(wth::kPressure);
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    // 2.1 Set-up.
    dk.deck = c.si(F::sysw::kDualDeck);
    dk.two = dk.deck == 1 || dk.deck == 2;
    f3.setR(fzzz3::kTwoDecks, dk.two ? 1.0f : 0.0f);
    // Words 921 and 922 are flows the fans move beyond the zones' demand. With one fan for two
    // decks both fall on that fan. A separate hot fan takes word 922 itself, and type 27 applies
    // word 921 on both sides.
    const float xf = c.s(921) + (dk.deck == 1 ? c.s(922) : 0.0f);
    const float xfh = dk.deck == 2 ? c.s(922) : (c.type == 27 ? c.s(921) : 0.0f);
    if (c.si(364) > 0) sd.setR(F::systd::kDuctZoneT, aa.r(c.si(364) + F::zisw::kT));
    dk.tsupmin = c.s(776) > 0.0f ? c.s(924) : c.s(49);
    // 2.2 - 2.3 Zone flows and fan capacity.
    float flowr = 1.0f, frath = 1.0f;
    Sums sm;
    // The first pass finds the demand with unlimited fans. If it exceeds the capacity by more than
    // about two percent and word 923 is 1, the flows are found again with the reduced ratios: a
    // limit of 9000 against a demand of 10000 gives 0.9 and a second pass, while 9900 gives 0.99
    // and none. The sums are reset each time, or the second pass would add to the first.
    for (int pass = 0; pass < 2; ++pass) {
        sm = Sums{};
        if (c.type == 23) {
            piuPass(c, flowr, sm);
            frath = flowr;
            break;
        }
        zonePass(c, flowr, frath, dk.tsupmin, dk.two, sm);
        // With a separate hot fan the supply fan moves the cold flow alone. Otherwise it moves
        // both.
        sm.cfms = dk.deck == 2 ? sm.cfmCold : sm.cfmCold + sm.cfmHot;
        if (pass == 1 || !(flowr == 1.0f && frath == 1.0f) || c.si(923) != 1) break;
        const float lim = c.s(74) * c.s(110) - xf;
        if (sm.cfms > lim) flowr = lim / (sm.cfms + 1.0e-6f);
        if (dk.deck == 2) {
            const float hl = c.s(92) * c.s(139) - xfh;
            if (sm.cfmHot > hl) frath = hl / (sm.cfmHot + 1.0e-6f);
        } else {
            frath = flowr;
        }
        if (!(flowr < 0.98f || frath < 0.98f)) break;
    }
    float cfms = sm.cfms, cfmHot = sm.cfmHot, cfmCold = sm.cfmCold, cfmx = sm.cfmx;
    dk.rhot = sm.rhot;
    if (c.type == 23) {
        dk.cfmc = dk.cfmh = cfms;
        cfmHot = 0.0f;
    } else if (dk.two) {
        cfms = std::max(cfms, 1.0f);
        cfmCold = std::max(cfmCold, 1.0f);
        cfmHot = std::max(cfmHot, 1.0f);
        dk.cfmc = cfmCold + xf;
        dk.cfmh = cfmHot + xfh;
        // The hot flow is already inside cfms when the decks share a fan. Clearing it keeps the
        // return balance below, which adds cfms and cfmHot, from counting it twice.
        if (dk.deck != 2) cfmHot = 0.0f;
    } else {
        cfms = std::max(cfms, 1.0f);
        dk.cfmc = dk.cfmh = cfms + xf;
        cfmHot = 0.0f;
    }
    dk.cfmc = std::max(dk.cfmc, 1.0f);
    dk.cfmh = std::max(dk.cfmh, 1.0f);
    sd.setR(F::systd::kFlowRatio, flowr);
    dd.setR(ddsdat::kFrath, frath);
    // 2.4 Return air.
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    float cfmr = std::max(cfms + cfmHot - cfmx, 0.0f);
    float tret;
    // With next to no return flow the division would be meaningless, so the first zone's
    // temperature stands in. Otherwise the lights' heat raises the flow-weighted mean: 10800 over
    // a flow of 5000 with cons1 1.08 adds 2 degrees.
    if (cfmr <= 1.0f) {
        tret = nz > 0 ? aa.r(izd1 + F::zisw::kT) : 0.0f;
    } else {
        tret = sm.tret / cfmr;
        if (c.s(F::sysw::kReturnPath) > 0.0f) tret += sm.qret / (cfmr * cons1);
    }
    if (xf > 0.0f) {
        // Type 27 uses the same word for both extra flows, so the hot one is not added again. With
        // code 3 in word 953 the extra air comes back with the return, and otherwise it leaves the
        // system and has to be replaced like exhaust.
        const float x = xf + (c.type != 27 ? xfh : 0.0f);
        if (c.si(953) == 3)
            cfmr += x;
        else
            cfmx += x;
        cfms += xf;
        cfmHot += xfh;
    }
    float ret6 = cfmr - cfmHot;
    float latent = sm.latent, infil = sm.infil;
    const int nplen = c.si(11);
    const std::int32_t plen1 = c.si(17);
    const float share = c.s(774);
    if (nplen > 0 && plen1 > 0) {
        float sx = 0.0f, pl = 0.0f, pi = 0.0f;
        for (int k = 0; k < nplen; ++k) {
            const std::int32_t izd = plen1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
            const float m = multOf(aa, izp), z191 = aa.r(izp + zonew::kPlenumShare);
            // A plenum can exhaust at most its share of the return: with ret6 4000 and a plenum
            // holding 0.25 of a total share of 1, the cap is 1000. The total sx then lowers the
            // return flows and moves to cfmx, and the latent and infiltration sums are thinned in
            // the same ratio.
            const float e = std::min(sd.r(systd::kExFac) * aa.r(izp + zonew::kExhaust), ret6 * z191 / (share + 1.0e-6f));
            sx += e * m;
            const float r = 1.0f - e * share / ((cfmr + 1.0e-6f) * std::max(z191, 1.0e-6f));
            pl += m * r * aa.r(izp + zonew::kLatent);
            pi += m * r * aa.r(izd + zisw::kInfiltration);
        }
        const float f = 1.0f - sx / (cfmr + 1.0e-6f);
        latent = latent * f + pl;
        infil = infil * f + pi;
        cfmx = std::min(cfmx + sx, cfms);
        cfmr = std::max(cfmr - sx, 0.0f);
        ret6 = std::max(ret6 - sx, 0.0f);
    }
    if (c.s(144) > 1.0f) {
        // Relief is what still has to leave, after exhaust, to reach the flow in word 144. With
        // word 144 at 2000, exhaust at 500 and ret6 at 6000, 1500 is relieved and the return's
        // latent and infiltration sums are scaled by 0.75.
        const float w8 = std::max(std::min(c.s(144), cfms * sd.r(F::systd::kFanOn)) - cfmx, 0.0f);
        dd.setR(ddsdat::kRelief, w8);
        const float f = w8 >= ret6 ? 0.0f : 1.0f - w8 / (ret6 + 1.0e-6f);
        latent *= f;
        infil *= f;
        cfmx += w8;
        cfmr = std::max(cfmr - w8, 0.0f);
        ret6 = std::max(ret6 - w8, 0.0f);
    }
    dd.setR(ddsdat::kColdReturn, ret6);
    dd.setR(ddsdat::kReturnFanFlow, dk.deck == 2 && c.si(141) == 2 ? ret6 : cfmr);
    // 2.5 Fans.
    frameHook(rs, hook::kDeckFans, 1.0f);
    float rsup = 0, rhot = 0, rret = 0;
    FANPWR(rs, 0, cfms, cfmHot, dd.r(ddsdat::kReturnFanFlow), rsup, rhot, rret);
    const float dtsfan = c.s(100) * cons3 * rsup, dtrfan = cons3 * c.s(107) * rret;
    md.setR(miscw::kDtSFan, dtsfan);
    md.setR(miscw::kDtRFan, dtrfan);
    // Word 105 places the supply fan. If it is 0, the fan blows through the coils and its heat
    // goes into the mixed-air temperatures here. Otherwise the heat is added after the coils as
    // dtdraw, so it enters once in either case. Word 138 does the same for the hot fan below.
    const float dtblow = c.si(105) == 0 ? dtsfan : 0.0f;
    f3.setR(fzzz3::kFanRise, dtblow);
    float dthfan, hotBefore;
    if (dk.deck == 2) {
        dthfan = c.s(128) * cons3 * rhot;
        hotBefore = c.s(138) != 0.0f ? 0.0f : dthfan;
    } else {
        dthfan = dtsfan;
        hotBefore = dtblow;
    }
    md.setR(miscw::kDtHFan, dthfan);
    const float rdiv = std::max(ret6, c.s(894));
    // a is infiltration per unit of return flow and w93 the humidity rise from the zones' latent
    // heat. Both feed the moisture balance further down, and both are 0 without return flow.
    const float a = rdiv > 0.0f ? infil / rdiv : 0.0f;
    const float w93 = rdiv > 0.0f ? latent / (rdiv * cons2) : 0.0f;
    sd.setR(systd::kLatentRise, w93);
    // 2.6 Return plenums.
    if (c.si(F::sysw::kReturnPath) == 2 && nplen > 0 && plen1 > 0) {
        float tp = 0.0f, trend = 0.0f;
        for (int k = 0; k < nplen; ++k) {
            const std::int32_t izd = plen1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
            const float w = multOf(aa, izp) * aa.r(izp + zonew::kPlenumShare) / std::max(share, 1.0e-6f);
            const float t0 = aa.r(izd + F::zisw::kT), t1 = aa.r(izd + zisw::kPrev1), t2 = aa.r(izd + zisw::kPrev2);
            tp += t0 * w;
            // Guesses the plenum's next change from its last two. At 80, 78 and 75, newest first,
            // the changes are 2 and 3: same sign and shrinking, so the decay of 1 is carried on
            // and the trend is 1. If the changes grow or alternate, the last one is used as it is.
            const float g1 = t0 - t1, g0 = t1 - t2;
            const float e = (g1 * g0 > 0.0f && std::fabs(g0) > std::fabs(g1)) ? g1 - g0 : 0.0f;
            trend += (g1 + e) * w;
        }
        if (c.s(776) > 0.0f) {
            // The trend may move the plenum only toward the entering return air, and by 5 degrees
            // at most, so the extrapolation cannot run away from its source.
            trend = tret > tp ? clip(trend, 0.0f, 5.0f) : clip(trend, -5.0f, 0.0f);
            tp += trend;
            tret = tp;
        } else {
            trend = 0.0f;
            tret = (tret + tp) * 0.5f;
        }
        f3.setR(fzzz3::kPlenumT, tp);
        md.setR(miscw::kPlenumTrend, trend);
    }
    // 2.7 Return fan.
    if (dk.deck == 2 && c.si(141) == 2) {
        // When the return fan moves the cold deck's share alone, the hot coil's return air does
        // not pass it, so its temperature is stored before the fan heat is added. In the other
        // case the order is reversed.
        sd.setR(systd::kHotCoilIn, tret);
        tret += dtrfan;
    } else {
        tret += dtrfan;
        sd.setR(systd::kHotCoilIn, tret);
    }
    sd.setR(F::systd::kTRet, tret);
    // 2.8 Minimum outside air.
    const float fmin = hourMinOutsideAir(rs, c.s(76), c.si(77));
    md.setR(miscw::kMinOa, fmin);
    // Unless word 69 is set, the minimum outside air is a fixed flow based on design, so its
    // fraction grows as the supply falls: 0.2 of 10000 is 2000, which is 0.4 of a supply of 5000.
    // The fraction is then raised, if necessary, to replace the exhaust.
    const float fo = fmin * (c.s(69) != 0.0f ? cfms : c.s(74));
    // The outside-air fractions divide by the supply flow, which a PIU
    // system's boxes can bring to 0 (0 / 0 gave NaN): no flow takes no
    // outside air unless some is forced, which is then all of it.
    auto fraction = [cfms](float flow) { return cfms > 0.0f ? flow / cfms : (flow > 0.0f ? 1.0f : 0.0f); };
    const float oafmin = std::min(fraction(std::max(fo, cfmx)), 1.0f);
    sd.setR(systd::kOaFMin, oafmin);
    // t is the outside-air fraction the humidity control assumes. The later override wins if both
    // words are set.
    float t = oafmin;
    if (c.s(360) > 0.0f) t = clip(fraction(c.s(915)), 0.0f, 1.0f);
    if (c.s(263) > 0.0f) {
        c.setS(919, std::min(cfms, c.s(918)));
        t = clip(fraction(c.s(919)), 0.0f, 1.0f);
    }
    // 2.9 Outside and mixed air at the minimum.
    const float wrmax = WFUNC(tret, c.s(55), p);
    sd.setR(systd::kWRMax, wrmax);
    float to = ds.r(dsystd::kToa), wo = ds.r(dsystd::kWoa), wb = rs.sim.weath.r(wth::kWetBulb);
    if (to == 0.0f && wo == 0.0f) {
        to = tdb;
        wo = rs.sim.weath.r(wth::kHumidity);
    }
    FRMSYS(rs, to, wo, wb);
    // With return air at 75, outside air at 35 and a fraction of 0.2 the mix is 67 before preheat.
    // The blow-through rise alone goes into the mixed-air limit, while the neutral supply
    // temperature takes the full fan rise.
    float tneut = (1.0f - oafmin) * tret + oafmin * to;
    tneut = preheat(c, tneut, oafmin * cfms, c.s(61));
    f3.setR(fzzz3::kMixHi, tneut + dtblow);
    tneut += dtsfan;
    sd.setR(systd::kTNeut, tneut);
    // 2.10 Maximum outside air.
    float v = md.r(miscw::kMinOa);
    if (c.s(78) > 0.0f && v != 0.0f) v = c.s(83);
    if ((c.s(58) != 0.0f && c.s(58) < tdb) || (c.s(62) != 0.0f && c.s(62) > tdb)) v = md.r(miscw::kMinOa);
    if (c.type == 25) v = c.s(83);
    v = std::min(fraction(std::max(c.s(74) * v, cfmx)), 1.0f);
    f3.setR(fzzz3::kMaxOa, v);
    md.setR(miscw::kMinOa, oafmin);
    float hi = f3.r(fzzz3::kMixHi), lo = (1.0f - v) * tret + v * to + dtblow;
    // More outside air cools the mix in cold weather and warms it in hot weather. With return 75,
    // outside 95 and fractions 0.2 and 1, the mixes are 79 and 95, so they swap to keep hi as the
    // warmer end.
    if (hi < lo) std::swap(hi, lo);
    lo = preheat(c, lo, v * cfms, c.s(61) + dtblow);
    hi = std::max(hi, lo);
    f3.setR(fzzz3::kMixHi, hi);
    f3.setR(fzzz3::kMixLo, lo);
    c.setS(961, std::max(lo, std::min(hi, c.s(961))));
    const float woRec = ds.r(dsystd::kWoa) != 0.0f ? ds.r(dsystd::kWoa) : wo;
    if (c.type == 25) {
        // 2.11 The desiccant type estimates its own leaving state.
        cfms = c.s(74);
        // The desiccant type fixes its own supply temperature here. It skips the economizer and
        // the cooling-coil estimate, but shares the heating and fan-heat steps that follow.
        rs.sys.dsctrl.setR(1, 7.0f);
        DSCPF1(rs, 1);
        sd.setR(F::systd::kTSLo, ds.r(dsystd::kDesiccantOut));
        sd.setR(F::systd::kTSup, ds.r(dsystd::kDesiccantOut));
        sd.setR(F::systd::kTSHi, tneut + c.s(145));
    } else {
        // 2.12 Economizer.
        if (c.s(776) <= 0.0f) {
            // The target is the set point less the fan rise, since the fan warms the mix
            // afterwards. Type 16 aims at its heating set point, or at word 897 if that is 0.
            float target = c.s(50) - dtsfan;
            if (c.type == 16) target = c.s(44) - dtsfan + (c.s(44) == 0.0f ? c.s(897) : 0.0f);
            // Word 773 follows the outside humidity with a lag. With word 776 at -1 the step is
            // 0.2, so a value of 0.010 against 0.005 outside becomes 0.009. The step is limited to
            // 0.25.
            const float jr = std::min(-0.2f * c.s(776), 0.25f);
            c.setS(773, c.s(773) + (wo - c.s(773)) * jr);
            // What the economizer leaves without a model: the minimum.
            sd.setR(F::systd::kTMix, (1.0f - oafmin) * tret + oafmin * to);
            sd.setR(systd::kOaFrac, oafmin);
            ECONO(rs, 1, target, md.r(miscw::kMinOa));
            float tmix = preheat(c, sd.r(F::systd::kTMix), md.r(miscw::kMinOa) * cfms, c.s(61));
            tmix += dtblow;
            const float oaf = sd.r(systd::kOaFrac);
            const float wmix = oaf * woRec + (1.0f - oaf) * c.s(773);
            c.setS(962, WBFS(tmix, std::max(wmix, 1.0e-5f), p));
            c.setS(961, tmix);
            c.setS(916, woRec);
            c.setS(785, 0.5f);
            c.setS(786, 0.5f);
            // Estimated part load of the cooling coil: a mix 20 degrees above target with cons1 x
            // cfmc at 10800 is 216000, which against a capacity of 360000 gives 0.6. Without a
            // capacity the value stays at 0.5, which means no set-point shift.
            if (c.s(200) != 0.0f) c.setS(786, clip((tmix - target) * cons1 * dk.cfmc / c.s(200), 0.0f, 1.0f));
            frameHook(rs, hook::kDeckMix, 2.0f);
            if (c.s(263) > 0.0f && sd.r(F::systd::kCoolOn) > 0.0f) {
                ECONO(rs, 0, c.s(50) - dtsfan, md.r(miscw::kMinOa));
                const float t2 = preheat(c, sd.r(F::systd::kTMix), md.r(miscw::kMinOa) * cfms, c.s(61));
                ds.setR(dsystd::kTecon, t2 + dtblow);
            }
        }
        // 2.13 Clear.
        for (int w : {F::systd::kTMix, F::systd::kWMix, systd::kOaFrac, systd::kTSCtl, F::systd::kCfmReturn,
                      systd::kCfmX, F::systd::kCfms, F::systd::kCfmCold, F::systd::kCfmHot, 49, 50, 89})
            sd.setR(w, 0.0f);
        ds.setR(dsystd::kOaAfterPrecool, 0.0f);
        sd.setR(F::systd::kTSLo, f3.r(fzzz3::kMixLo));
        sd.setR(F::systd::kTSHi, f3.r(fzzz3::kMixHi));
        // A zero here means not yet chosen. coolSearch reads THEAT even for single-duct systems,
        // where it has no effect because the hot flow it multiplies is 0.
        sd.setR(F::systd::kTSup, 0.0f);
        sd.setR(F::systd::kTHeat, 0.0f);
    }
    // The hot coil takes the warmest mixed air (with the hot fan's part
    // before the coil in place of the supply fan's). A separate hot-deck fan
    // draws return air only: its coil sees the return air after the return
    // fan, never outside air. Taking the mixed air there let the hot deck
    // leave cooler than the return air it draws when the outside air is
    // cooler than the return (a hot deck cooled by a coil that only heats).
    dk.thin = (dk.deck == 2 ? sd.r(systd::kHotCoilIn) : f3.r(fzzz3::kMixHi) - dtblow) + hotBefore;
    // 2.14 Cooling capacity.
    sd.setR(systd::kQCSen, 0.0f);
    // The set point drifts across the throttling range in word 205 with the part load in word 786.
    // A load of 0.6 and a range of 4 shift it by 0.4. dlo is the bottom of that drift and sets how
    // far below word 49 the supply may go.
    dk.dtset = (c.s(786) - 0.5f) * c.s(205);
    const float dlo = -0.5f * c.s(205);
    float te = f3.r(fzzz3::kMixLo);
    const float avclg = sd.r(systd::kAvClg);
    float tslo = sd.r(F::systd::kTSLo), tsctl = 0.0f;
    if (c.type != 25 && sd.r(F::systd::kCoolOn) * avclg != 0.0f) {
        float tc = te;
        if (c.type == 20 || c.type == 27) tc = tdb;
        if (rs.sys.sspReport.r(sspdat::kPrecooled) == 1.0f) tc = rs.sys.shp.r(shp::kPrecooledCond);
        if (c.si(177) > 0) tc = aa.r(c.si(177) + 333);
        if (c.si(181) > 0) {
            const std::int32_t loop = c.si(181);
            const float k = te - aa.r(loop + 333);
            // A coil on a water loop cools the air ahead of the main coil if the loop is colder by
            // at least word 66. With air at 75, water at 55, ca 10800, cw 5400 and effectiveness
            // 0.5, q is 54000: the air drops to 70 and, if the condenser is on the same loop, its
            // water rises to 65. The 0.01 terms prevent a division by zero.
            if (aa.r(loop + 336) != -1.0f && k >= c.s(66)) {
                const float ca = cons1 * c.s(74) + 0.01f, cw = 0.01f + aa.r(loop + 325) * c.s(938);
                const float q = k * std::min(ca, cw) * c.s(274);
                te -= q / ca;
                if (c.si(177) == c.si(181)) tc = aa.r(loop + 333) + q / cw;
            }
        }
        tc = std::max(tc, c.s(230));
        const float twb = std::max(c.s(962), c.s(230) - 10.0f);
        const float w70 = avclg * c.s(195) * c.curve(196, twb, tc);
        float w71 = avclg * c.s(200) * c.curve(201, twb, tc);
        if (c.type == 20 || c.type == 27)
            w71 = std::max(w71 + clip(te - 80.0f, -20.0f, 20.0f) * cons1 * c.s(74) * (1.0f - c.s(202)), 0.0f);
        // The sensible part comes from its own curve and could exceed the total, which is not
        // physical, so the total caps it.
        w71 = std::min(w70, w71);
        sd.setR(systd::kQCTot, w70);
        sd.setR(systd::kQCSen, w71);
        // g is the lowest coil temperature the controls allow. The supply limit is the warmer of g
        // and what the sensible capacity can reach. If the air already enters at or below g, tslo
        // keeps the mixed-air value.
        const float g = dlo + c.s(49) - c.s(105) * dtsfan;
        if (te > g) tslo = std::max(g, te - w71 / (dk.cfmc * cons1));
        if (c.s(263) > 0.0f && c.si(265) == 1) tslo = ds.r(dsystd::kTecon) - w71 / (dk.cfmc * cons1);
        // Humidity control.
        const float w55 = c.s(55);
        // Humidity control needs a real limit in word 55. It is also skipped when a constant set
        // point already equals the minimum, since there is then no room to lower the supply.
        if (w55 > 0.0f && w55 < 99.0f && !(c.si(54) == 1 && c.s(50) == c.s(49))) {
            const float wmix = (1.0f - t) * wrmax + t * woRec;
            float x = 0.0f, wn;
            if (dk.deck == 1) {
                x = c.si(953) == 3 ? dk.cfmh / std::max(dk.cfmh + dk.cfmc, 1.0f)
                                   : (dk.cfmh - xfh) / std::max(dk.cfmh + dk.cfmc - xf - xfh, 1.0f);
                sd.setR(systd::kHotShare, x);
                sd.setR(systd::kColdShare, 1.0f - x);
                // Air in the hot deck bypasses the cooling coil with the humidity of the mix, so
                // the cold share 1 - x has to be drier to meet the same balance.
                wn = ((a + 1.0f) * wrmax - x * wmix - a * wo - w93) / std::max(1.0f - x, 1.0e-6f);
            } else {
                // Supply humidity that just holds the limit, after infiltration and latent gains.
                // With wrmax 0.010, a 0.05, w93 0.001 and outside 0.012 it is 0.0105 - 0.001 -
                // 0.0006 = 0.0089.
                wn = wrmax * (a + 1.0f) - w93 - a * wo;
            }
            md.setR(miscw::kNeedW, wn);
            bool coil = wmix > wn;
            float tt = t;
            // If the economizer may run and the outside air is drier than needed, the mix
            // temperature at t becomes the control value and the coil is left out. If the outside
            // air is too moist, the coil works on a mix with the maximum outside air.
            if (coil && to <= tret && to <= c.s(58) && c.s(78) > 0.0f && t < c.s(83)) {
                if (woRec >= wn) {
                    tt = c.s(83);
                } else {
                    tsctl = (1.0f - t) * tret + t * to;
                    coil = false;
                }
            }
            if (coil) {
                const float w57 = c.curve(204, twb, tc);
                const float w58 = c.curve(203, dk.cfmc / std::max(c.s(80), 1.0e-6f), tc);
                const float b = std::min(std::max(w57 * c.s(202) * w58, 0.001f), 0.999f);
                const float tl = std::max(std::min(te, dlo + c.s(50) - c.s(105) * dtsfan), tslo);
                sd.setR(systd::kCoilTarget, tl);
                // The leaving air is treated as a blend of bypassed entering air and air at the
                // apparatus dew point. With te 80, tl 55 and b 0.1 that point is (55 - 8) / 0.9 =
                // 52.2. The limits on b keep this division finite.
                const float adp = (tl - b * te) / (1.0f - b);
                const float wa = WFUNC(adp, 100.0f, p);
                const float h1 = a + 1.0f, h2 = 1.0f - tt;
                float num, den, satCoef;
                if (dk.deck == 1) {
                    const float w30 = x, w31 = 1.0f - x;
                    num = b * ((woRec - wo) * a * tt + woRec * tt + a * wo + h2 * w93);
                    den = std::max(h1 - (w31 * b + w30) * h2, 1.0e-6f);
                    satCoef = (h1 - h2 * w30) * (1.0f - b);
                } else {
                    num = b * ((w93 + a * wo) * h2 + tt * h1 * woRec);
                    den = std::max(h1 - b * h2, 1.0e-6f);
                    satCoef = (1.0f - b) * h1;
                }
                // Leaving humidity at steady state. Return air comes round again through the coil,
                // so the return humidity is eliminated algebraically, and den carries that
                // recirculation.
                const float wd = (num + satCoef * wa) / den;
                md.setR(miscw::kCoilW, wd);
                md.setR(miscw::kNeedW, std::max(wn, wd));
                tsctl = tslo;
                if (wn > wd && satCoef > 0.0f) {
                    // At its coldest the coil would dry more than needed, so the same balance is
                    // solved backward for the saturation humidity that just gives wn. The dew
                    // point found from it gives a warmer control temperature. If the coil cannot
                    // reach wn, tsctl stays at tslo.
                    const float w52 = (wn * den - num) / satCoef;
                    const float top = f3.r(fzzz3::kMixHi);
                    const float tdp = coilDewPoint(adp, w52, top, p);
                    tsctl = (1.0f - b) * tdp + b * te;
                }
                for (int w : {systd::kWAdp, systd::kTAdp, systd::kBypass, systd::kBypassCurveT, systd::kBypassCurveF})
                    sd.setR(w, 0.0f);
            }
        }
    }
    // 2.15 Heating capacity.
    float w78 = 0.0f;
    dk.qhpcap = 0.0f;
    const float heaton = sd.r(F::systd::kHeatOn);
    if (heaton * c.s(214) < -1.0f) w78 = c.s(214) * sd.r(systd::kAvHtg);
    const int src = c.si(F::kSystemTypeWord + 1);
    if (src == 4 || src == 9) {
        // For these source codes the capacity has two parts. With word 221 at 10 and word 222 at
        // 40, an outdoor temperature of 50 uses the heat pump alone, 30 uses both, and 5 leaves
        // only word 219. The heat pump's part is kept in qhpcap for the separate limit in
        // secondHalf.
        w78 = tdb > c.s(222) ? 0.0f : c.s(219);
        if (tdb >= c.s(221)) {
            const float d = (tdb <= c.s(226) && c.si(292) != 0) ? c.curve(292, rs.sim.weath.r(wth::kWetBulb), tdb) : 0.0f;
            dk.qhpcap = (1.0f - d) * c.s(214) * c.curve(215, dk.thin, tdb);
            if (src == 4 && c.si(41) > 0)
                dk.qhpcap -= std::max(c.curve(286, dk.thin, tdb) * c.s(305) * dk.qhpcap, aa.r(c.si(41) + 95));
            w78 += dk.qhpcap;
        }
    }
    sd.setR(systd::kHeatCap, w78);
    // 2.16 Fan heat and limits.
    dk.dtdraw = c.s(105) * dtsfan;
    // From here on the limits are supply temperatures after the fan, so each one gets the
    // draw-through rise of its own fan once. With a blow-through fan dtdraw is 0 and nothing
    // moves.
    f3.setR(fzzz3::kFanRise, dk.dtdraw);
    dk.dthdraw = dk.deck == 2 ? c.s(138) * dthfan : dk.dtdraw;
    tslo += dk.dtdraw;
    f3.setR(fzzz3::kMixHi, f3.r(fzzz3::kMixHi) + dk.dtdraw);
    f3.setR(fzzz3::kMixLo, f3.r(fzzz3::kMixLo) + dk.dtdraw);
    ds.setR(dsystd::kTecon, ds.r(dsystd::kTecon) + dk.dtdraw);
    sd.setR(F::systd::kTSHi, sd.r(F::systd::kTSHi) + dk.dthdraw);
    dk.thin += dk.dthdraw;
    tslo = std::max(tslo, std::min(te + dk.dtdraw, dlo + c.s(49)));
    ds.setR(dsystd::kTecon, std::max(dlo + c.s(50), ds.r(dsystd::kTecon)));
    tslo = std::min(tslo, ds.r(dsystd::kTecon));
    // A positive tsctl is also the signal that humidity control is active, so it is shifted only
    // when set, and it may not ask for less than tslo.
    if (tsctl > 0.0f) tsctl = std::max(tsctl + dk.dtdraw, tslo);
    sd.setR(F::systd::kTSLo, tslo);
    sd.setR(systd::kTSCtl, tsctl);
}

// One warmest-zone search over the zones that take part in cooling.
// Returns false when the run was stopped.
bool coolSearch(Ctx& c, Deck& dk, float tsupminz, float tneutz, bool hotActive, float& tsup, float& extreme) {
    // For each zone, solves the balance of load and supply within the throttling range and
    // expresses the answer as r, from -1 (neutral air is enough) to 1 (full cooling is needed).
    // The zone with the largest r sets tsup. If no zone takes part, tsup is left as passed in and
    // extreme stays at -1, which the caller reads as no call for cooling.
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& zd = rs.sys.zoned;
    auto& ps = rs.sys.ptrsys;
    const float cons1 = rs.sys.miscd.r(F::kCons1);
    const float flowr = sd.r(F::systd::kFlowRatio), frath = dd.r(ddsdat::kFrath);
    const float theat = sd.r(F::systd::kTHeat), hotFan = dd.r(ddsdat::kHotDeckFan);
    const float ind = 1.0f + c.s(146);
    const int mode70 = c.si(70);
    extreme = -1.0f;
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        const float cfmz = aa.r(izd + zisw::kCfmZ);
        if (cfmz == 0.0f || aa.i(izp + zonew::kCoolSearch) == 0) continue;
        setCurrent(rs, izd, k + 1);
        zd.clear(1, F::zoned::kCleared);
        float L = 0, G = 1;
        deckZoneBalance(rs, L, G);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return false;
        if (aa.i(izp + zonew::kSunspace) != 0) {
            SSFCOR(rs, 2);
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return false;
            const float q = zd.r(F::zoned::kCSSCnd) + zd.r(F::zoned::kCSSVec);
            // The sunspace exchange counts only if it would move the zone by less than 20 degrees,
            // which keeps a wild value from dominating the load.
            if (20.0f * G > std::fabs(q)) L += q;
        }
        const float tz = aa.r(izd + F::zisw::kT);
        float R = aa.r(izd + zisw::kCoolSet), h = aa.r(izp + zonew::kHalfRange);
        zd.setR(F::zoned::kTRHalf, h);
        const float w243 = aa.r(izd + zisw::kFlowRatio), w241 = aa.r(izd + zisw::kHeatFlow);
        float C = cfmz * (dk.two ? aa.r(izd + zisw::kColdFraction) : w243) * flowr;
        float H1 = 0, H2 = 0, M = 0;
        if (dk.two) {
            // H1 and H2 are the hot flows at the low and the high end of the cooling range. They
            // differ when a hot-deck minimum applies, because the make-up shrinks as the cold flow
            // grows.
            H1 = H2 = w241 * aa.r(izd + zisw::kHotFraction) * frath * hotFan * (hotActive ? 1.0f : 0.0f);
            if (w243 > 0.0f) {
                bool byHot = false;
                M = minimumFlow(rs, izd, izp, byHot);
                const int rule = aa.i(izp + zonew::kMinFlowRule);
                const float act = hotFan * (hotActive ? 1.0f : 0.0f);
                if (w243 < 0.99f && rule == 1) {
                    H1 = act * std::max(H1, frath * std::min(M - C, w241));
                    H2 = act * std::max(H2, std::min(M - flowr * cfmz, frath * w241));
                } else if (w243 < 0.99f) {
                    C = std::max(C, flowr * (M - H1));
                } else {
                    // A constant-volume zone fills with cold air whatever the hot deck does not
                    // supply.
                    C = flowr * (M - H1);
                }
            }
        }
        dd.setR(ddsdat::kZoneHot, H1);
        dd.setR(ddsdat::kZoneCold, C);
        dd.setR(ddsdat::kZoneMin, M);
        const float Fl = flowr * cfmz / ind, Fc = C / ind;
        float Q1, Q0, G1, G0;
        if (mode70 == 1) {
            Q1 = ((tz - tsupminz) * Fl + (tz - theat) * H2) * cons1;
            Q0 = ((tz - tneutz) * Fl + (tz - theat) * H2) * cons1;
            G1 = G0 = (H2 + Fl) * 0.5f * cons1;
            if (Fl > C) {
                // Flow mode 1 resets the temperature at full flow in the upper half of the range,
                // leaving the lower half to the flow. With set point 75 and half range 2, the
                // search covers 75 to 77. Flow mode 2 resets at minimum flow in the lower half, 73
                // to 75. In the remaining case flow and temperature change together over the whole
                // range.
                R += h * 0.5f;
                h *= 0.5f;
            }
        } else if (mode70 == 2) {
            Q1 = ((tz - tsupminz) * Fc + (tz - theat) * H1) * cons1;
            Q0 = ((tz - tneutz) * Fc + (tz - theat) * H1) * cons1;
            G1 = G0 = (H1 + Fc) * 0.5f * cons1;
            if (Fl > C) {
                R -= h * 0.5f;
                h *= 0.5f;
            }
        } else {
            Q1 = ((tz - tsupminz) * Fl + (tz - theat) * H2) * cons1;
            Q0 = ((tz - tneutz) * Fc + (tz - theat) * H1) * cons1;
            G1 = (H2 + Fl) * 0.5f * cons1;
            G0 = (H1 + Fc) * 0.5f * cons1;
        }
        sd.setR(F::systd::kTSolv, tz);
        // Zone temperature if supplied with the coldest air. If it still lies at or above the top
        // of the range, no other zone can ask for more, so the search ends with the minimum supply
        // temperature.
        const float T1 = (G1 * tz + L - Q1) / (G1 + G);
        if (R + h <= T1) {
            tsup = tsupminz;
            dd.setI(ddsdat::kCoolZone, izd);
            extreme = 1.0f;
            break;
        }
        Q1 -= G1 * (tz - T1);
        const float T0 = (G0 * tz + L - Q0) / (G + G0);
        Q0 -= G0 * (tz - T0);
        const float s = (Q1 - Q0) / (2.0f * std::max(h, 1.0e-6f));
        // Meets the zone line q = L - G x T with the control line through the mean of Q0 and Q1 at
        // R with slope s. With G 100, L 9500, mean 2000, s 1000 and R 75, q is 2000 and the zone
        // settles at 75, so r is 0. The clip holds q within what the supply can deliver.
        float q = (G * ((Q1 + Q0) * 0.5f - s * R) + L * s) / (G + s);
        q = clip(q, std::min(Q0, Q1), std::max(Q0, Q1));
        const float ts = (L - q) / G;
        const float r = clip((ts - R) / std::max(h, 1.0e-6f), -1.0f, 1.0f);
        rs.sys.fzzz3.setR(fzzz3::kRatio, r);
        if (r >= extreme) {
            extreme = r;
            rs.sys.fzzz3.setR(fzzz3::kExtreme, r);
            // Maps r to a supply temperature: with neutral 75 and minimum 55, r = 0.5 gives (130 -
            // 10) / 2 = 60. Ties go to the later zone.
            tsup = clip(((tneutz + tsupminz) - (tneutz - tsupminz) * r) * 0.5f, std::min(tsupminz, tneutz),
                        std::max(tsupminz, tneutz));
            dd.setI(ddsdat::kCoolZone, izd);
        }
    }
    return true;
}

// The coldest-zone search; single: the single-duct (PIU changeover) case.
bool heatSearch(Ctx& c, Deck& dk, bool single) {
    // Mirror of coolSearch: the smallest r wins, and r = -1 asks for the hottest supply. Zone-side
    // temperatures are used in the loop and turned back to the air handler's side at the end. In
    // the single case the warm air goes through the cold-side duct, hence duct 2 and cfmc, and the
    // result is also stored as TSUP.
    auto& rs = c.rs;
    auto& aa = c.aa;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& zd = rs.sys.zoned;
    auto& ps = rs.sys.ptrsys;
    auto& f3 = rs.sys.fzzz3;
    const float cons1 = rs.sys.miscd.r(F::kCons1);
    const float flowr = sd.r(F::systd::kFlowRatio), frath = dd.r(ddsdat::kFrath);
    const float fanon = sd.r(F::systd::kFanOn);
    const float tshi = sd.r(F::systd::kTSHi), tsup = sd.r(F::systd::kTSup);
    const int duct = single ? 2 : 1;
    const float dflow = single ? dk.cfmc : dk.cfmh;
    const float twz = tshi + DUCTDT(rs, tshi, dflow, duct, 1, 0);
    dd.setR(ddsdat::kTWarmZ, twz);
    float tlim = tshi, theat = tshi, extreme = 1.0f;
    const int mode70 = c.si(70);
    const float hi = f3.r(fzzz3::kMixHi), lo = f3.r(fzzz3::kMixLo);
    // The neutral end is the air the hot side delivers without heating. For type 16 that is the
    // coldest mix, for a separate hot fan the air entering its coil, and otherwise the cold supply
    // temperature held between the two mixes.
    float tnz = c.type == 16 ? lo : (dk.deck == 2 ? dk.thin : std::max(std::min(hi, tsup), lo));
    tnz += DUCTDT(rs, tnz, dflow, duct, 1, 0);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        const float cfmz = aa.r(izd + zisw::kCfmZ);
        if (cfmz == 0.0f || aa.i(izp + zonew::kHeatSearch) == 0) continue;
        setCurrent(rs, izd, k + 1);
        zd.clear(1, F::zoned::kCleared);
        float L = 0, G = 1;
        deckZoneBalance(rs, L, G);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return false;
        if (aa.i(izp + zonew::kSunspace) != 0) {
            SSFCOR(rs, 2);
            if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return false;
            const float q = zd.r(F::zoned::kCSSCnd) + zd.r(F::zoned::kCSSVec);
            if (20.0f * G > std::fabs(q)) L += q;
        }
        const float tz = aa.r(izd + F::zisw::kT);
        float R = aa.r(izd + zisw::kHeatSet), h = aa.r(izp + zonew::kHalfRange);
        zd.setR(F::zoned::kTRHalf, h);
        const float w243 = aa.r(izd + zisw::kFlowRatio), w241 = aa.r(izd + zisw::kHeatFlow);
        const float w333 = aa.r(izd + zisw::kHotFraction);
        float Hh = w241 * w333 * frath;
        float C1 = 0, C2 = 0;
        if (dk.two) {
            C1 = C2 = cfmz * aa.r(izd + zisw::kColdFraction) * flowr * fanon;
            if (w243 > 0.0f) {
                bool byHot = false;
                const float M = minimumFlow(rs, izd, izp, byHot);
                const int rule = aa.i(izp + zonew::kMinFlowRule);
                if (w243 < 0.99f && rule != 0 && rule != 1) {
                    C1 = fanon * std::max(C1, flowr * std::min(M - Hh, cfmz));
                    C2 = fanon * std::max(C2, std::min(M - frath * w241, flowr * cfmz));
                } else if (w243 < 0.99f) {
                    Hh = std::max(Hh, frath * (M - C1));
                } else {
                    C1 = (M - Hh) * flowr * fanon;
                }
            }
        }
        const float Fh = frath * w241;
        float Q0, Q1, G0, G1;
        if (mode70 == 1) {
            Q0 = ((tz - tnz) * Fh + (tz - tsup) * C2) * cons1;
            Q1 = ((tz - twz) * Fh + (tz - tsup) * C2) * cons1;
            G0 = G1 = (C2 + Fh) * 0.5f * cons1;
            if (w333 <= 0.99f) {
                R -= h * 0.5f;
                h *= 0.5f;
            }
        } else if (mode70 == 2) {
            Q0 = ((tz - tnz) * Hh + (tz - tsup) * C1) * cons1;
            Q1 = ((tz - twz) * Hh + (tz - tsup) * C1) * cons1;
            G0 = G1 = (Hh + C1) * 0.5f * cons1;
            if (w333 <= 0.99f) {
                R += h * 0.5f;
                h *= 0.5f;
            }
        } else {
            Q0 = ((tz - tnz) * Hh + (tz - tsup) * C1) * cons1;
            Q1 = ((tz - twz) * Fh + (tz - tsup) * C2) * cons1;
            G0 = (Hh + C1) * 0.5f * cons1;
            G1 = (C2 + Fh) * 0.5f * cons1;
        }
        sd.setR(F::systd::kTSolv, tz);
        float T1 = (G1 * tz + L - Q1) / (G1 + G);
        if (!single && R - h >= T1) {
            theat = twz;
            dd.setI(ddsdat::kHeatZone, izd);
            extreme = -1.0f;
            break;
        }
        if (single) {
            // One duct serves zones that may not want heat, so warm air must not drive a zone far
            // into its cooling range. With a cooling set point of 76 and a half range of 2 the
            // ceiling is 75. A zone that would pass it gives the supply temperature that just
            // reaches it, and the lowest of these becomes tlim.
            const float tt = aa.r(izd + zisw::kCoolSet) - aa.r(izp + zonew::kHalfRange) * 0.5f;
            if (T1 > tt) {
                const float fz = std::max(mode70 == 2 ? Hh : frath * w241, 1.0e-6f);
                Q1 = L - tt * (G + G1) + G1 * tz;
                const float tzs = clip(tz - Q1 / (fz * cons1), std::min(tnz, tshi), std::max(tnz, tshi));
                tlim = std::min(tlim, tzs);
                Q1 = (tz - tzs) * fz * cons1;
                T1 = (G0 * tz + L - Q1) / (G0 + G);
            }
        }
        Q1 -= G1 * (tz - T1);
        const float T0 = (G0 * tz + L - Q0) / (G0 + G);
        Q0 -= G0 * (tz - T0);
        const float s = (Q0 - Q1) / (2.0f * std::max(h, 1.0e-6f));
        float q = (G * ((Q1 + Q0) * 0.5f - s * R) + L * s) / (G + s);
        q = clip(q, std::min(Q0, Q1), std::max(Q0, Q1));
        const float ts = (L - q) / G;
        const float r = clip((ts - R) / std::max(h, 1.0e-6f), -1.0f, 1.0f);
        f3.setR(fzzz3::kRatio, r);
        if (r <= extreme) {
            extreme = r;
            f3.setR(fzzz3::kExtreme, r);
            // With neutral 70 and hottest 110, r = -0.5 gives (20 + 180) / 2 = 100.
            theat = clip(((tnz - twz) * r + (tnz + twz)) * 0.5f, std::min(tnz, twz), std::max(tnz, twz));
            dd.setI(ddsdat::kHeatZone, izd);
        }
    }
    sd.setR(systd::kHeatExtreme, extreme);
    const float lo72 = c.s(72);
    // The floor in word 72 is itself capped at tshi, so it cannot ask for more than the coil can
    // reach.
    auto bound = [&](float v) { return std::max(std::min(v, tshi), std::min(lo72, tshi)); };
    if (single) {
        // No zone calls for heat, so the changeover does not happen and TSUP keeps its cooling
        // value.
        if (extreme >= 1.0f) {
            sd.setR(F::systd::kTHeat, theat);
            return true;
        }
        theat = std::min(theat, tlim);
        sd.setR(F::systd::kTSup, bound(theat - DUCTDT(rs, theat, dk.cfmc, 2, 2, 0)));
    }
    theat = bound(theat - DUCTDT(rs, theat, dk.cfmh, 1, 2, 0));
    sd.setR(F::systd::kTHeat, theat);
    return true;
}

void secondHalf(Ctx& c, Deck& dk) {
    // Cooling is settled first because the heating side depends on TSUP, through the mixed air and
    // the neutral temperature of heatSearch. Temperatures stay at the air handler until the last
    // step, which adds the duct changes.
    auto& rs = c.rs;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& f3 = rs.sys.fzzz3;
    auto& ds = rs.sys.dsystd;
    const float cons1 = rs.sys.miscd.r(F::kCons1);
    const float tslo = sd.r(F::systd::kTSLo), tneut = sd.r(systd::kTNeut);
    const float hi = f3.r(fzzz3::kMixHi), lo = f3.r(fzzz3::kMixLo);
    const float heatAvail = sd.r(F::systd::kHeatOn) * sd.r(systd::kAvHtg);
    const int coolCode = c.si(54), heatCode = c.si(48);
    float tsup = 0.0f, coolExtreme = 0.0f;
    bool searched = false;
    // 3. Cooling supply temperature.
    if (coolCode == 1) {
        tsup = std::max(c.s(50) + dk.dtset, tslo);
    } else if (coolCode == 2 || coolCode == 3) {
        searched = true;
        const float tsupminz = tslo + DUCTDT(rs, tslo, dk.cfmc, 2, 1, 0);
        dd.setR(ddsdat::kTSupMin, tsupminz);
        const float tneutz = tneut + DUCTDT(rs, tneut, dk.cfmc, 2, 1, 0);
        float thref = 0.0f;
        if (dk.two && dd.r(ddsdat::kHotDeckFan) != 0.0f) {
            // The zones of a two-deck system blend hot air in, so the cooling search needs a THEAT
            // before the real one is known. Capacity is negative: -216000 over 5000 x 1.08 lifts
            // thin from 70 to 110, and the heating set point may cap it.
            const float t0 = std::min(dk.thin - sd.r(systd::kHeatCap) / (cons1 * std::max(dk.cfmh, 1.0f)), c.heatSetT());
            const float tshi = t0 + DUCTDT(rs, t0, dk.cfmh, 1, 1, 0);
            sd.setR(F::systd::kTSHi, tshi);
            thref = dk.deck == 1 ? lo : dk.thin;
            thref += DUCTDT(rs, thref, dk.cfmh, 1, 1, 0);
            float th;
            if (heatCode == 1) {
                th = c.heatSetT();
            } else if (heatCode == 2 || heatCode == 3) {
                const float r = clip(dk.rhot, -1.0f, 1.0f);
                // The position found in the flow pass is turned into a temperature, from thref at
                // r = 1 to tshi at r = -1.
                th = ((thref - tshi) * r + (thref + tshi)) * 0.5f;
                th = std::min(std::max(th, c.s(72)), tshi);
            } else if (heatCode == 6) {
                th = frameSchedule(rs, c.si(47));
            } else {
                th = DRSVAL(rs, c.isp + 46);
            }
            sd.setR(F::systd::kTHeat, std::min(std::max(th, thref), tshi));
        }
        bool active = true;
        if (!coolSearch(c, dk, tsupminz, tneutz, active, tsup, coolExtreme)) return;
        if (dk.deck == 1) {
            bool again = false;
            // With both decks on one fan the first answer can contradict the assumed hot deck. If
            // the cold deck comes out warmer than THEAT, or warmer than the unheated mix when
            // there is no heat, the search repeats without hot flow. If THEAT alone was too high
            // for a system without heat, it drops to the mix and the hot flow stays. There is one
            // repeat at most.
            if (tsup > sd.r(F::systd::kTHeat)) {
                active = false;
                again = true;
            } else if (sd.r(systd::kHeatCap) == 0.0f) {
                if (tsup > thref) {
                    active = false;
                    again = true;
                } else if (sd.r(F::systd::kTHeat) > thref) {
                    sd.setR(F::systd::kTHeat, thref);
                    again = true;
                }
            }
            if (again && !coolSearch(c, dk, tsupminz, tneutz, active, tsup, coolExtreme)) return;
        }
        sd.setR(systd::kCoolExtreme, coolExtreme);
        // The search worked with temperatures at the zones, so the duct change is taken off before
        // the limits of the air handler are applied.
        tsup -= DUCTDT(rs, tsup, dk.cfmc, 2, 2, 0);
        tsup = std::max(std::min(tsup, c.s(71)), tslo);
    } else if (coolCode == 6) {
        tsup = std::max(frameSchedule(rs, c.si(53)) + dk.dtset, tslo);
    } else if (coolCode != 0) {
        tsup = std::max(DRSVAL(rs, c.isp + 52) + dk.dtset, tslo);
    }
    // 4. Humidity override.
    const float tsctl = sd.r(systd::kTSCtl), w55 = c.s(55);
    if (sd.r(F::systd::kCoolOn) * sd.r(systd::kAvClg) != 0.0f && tsup > tsctl && tsctl > 0.0f && w55 > 0.0f &&
        w55 < 99.0f)
        tsup = tsctl;
    // 5. Bounds.
    if (heatAvail == 0.0f || dk.two) tsup = std::min(tsup, hi);
    sd.setR(F::systd::kTSup, tsup);
    if ((dk.deck == 0 || dk.deck == 1) && coolCode != 0) {
        // Word 961 is the air entering the coils, so the draw-through fan heat is removed from the
        // supply temperature before it is stored. The hot coil then sees this air plus its own
        // fan's share.
        c.setS(961, std::max(lo - dk.dtdraw, std::min(hi - dk.dtdraw, tsup - dk.dtdraw)));
        dk.thin = c.s(961) + dk.dthdraw;
    }
    float tshi = dk.thin - sd.r(systd::kHeatCap) / ((dk.cfmh + 1.0e-6f) * cons1);
    // Without heat a single duct has nothing that could lift the supply above TSUP or the mixed
    // air, so both limits coincide.
    if (!dk.two && c.type != 16 && heatAvail == 0.0f) tshi = std::max(std::min(tsup, hi), lo);
    if (c.type == 16 && heatAvail == 0.0f) tshi = std::max(tshi, hi);
    auto bound55 = [&](float v) {
        if (dk.deck == 2) return std::min(v, std::max(dk.thin, c.heatSetT()));
        return std::max(std::min(v, std::max({dk.thin, c.heatSetT(), hi})), tslo);
    };
    tshi = bound55(tshi);
    sd.setR(F::systd::kTSHi, tshi);
    // 6. Heat-pump limit.
    const int src = c.si(F::kSystemTypeWord + 1);
    float thp = tshi;
    if (src == 4 || src == 9) {
        // Supply temperature the heat pump reaches alone, without the word 219 part. It differs
        // from tshi only for these two source codes.
        thp = dk.thin - dk.qhpcap / ((dk.cfmh + 1.0e-6f) * cons1);
        if (!dk.two && heatAvail == 0.0f) thp = std::max(std::min(tsup, hi), lo);
        thp = bound55(thp);
    }
    // 7. Heating supply temperature.
    bool run = true, single = false;
    if (c.type == 23) {
        // A PIU system changes over to warm primary air only if both control codes are searches
        // and the cooling search found each zone at the neutral end. One zone that wants cooling
        // keeps the duct cold.
        run = (coolCode == 2 || coolCode == 3) && (heatCode == 2 || heatCode == 3) && searched &&
              coolExtreme <= -1.0f;
        single = true;
    }
    if (run && heatCode != 0) {
        bool common = true;
        float th = sd.r(F::systd::kTHeat);
        if (heatCode == 1) {
            th = c.heatSetT();
        } else if (heatCode == 2 || heatCode == 3) {
            // A stopped run returns before the duct changes are applied. The zone pointers are
            // still restored by DKTEMP.
            if (!heatSearch(c, dk, single)) return;
            common = false;
        } else if (heatCode == 6) {
            th = frameSchedule(rs, c.si(47));
        } else {
            th = DRSVAL(rs, c.isp + 46);
        }
        if (common) {
            bool done = false;
            if (c.type != 16 && dk.two) {
                // Two decks on one fan share the mixed air, so the hot deck cannot be colder than
                // that mix, and without heat it equals it.
                const float mixed = std::max(std::min(sd.r(F::systd::kTSup), hi), lo);
                if (dk.deck == 2) {
                    th = std::max(std::min(th, tshi), dk.thin);
                    done = true;
                } else {
                    th = std::max(th, mixed);
                    if (heatAvail == 0.0f) th = mixed;
                }
            }
            if (!done) th = std::min(th, tshi);
            sd.setR(F::systd::kTHeat, th);
        }
    }
    // 8. Final bounds and duct changes.
    float theat = std::max(sd.r(F::systd::kTHeat), sd.r(F::systd::kTSLo));
    tsup = sd.r(F::systd::kTSup);
    if (!dk.two) tsup = std::min(tsup, tshi);
    const float d9 = DUCTDT(rs, tsup, dk.cfmc, 2, 1, 0);
    dd.setR(ddsdat::kColdDuct, d9);
    sd.setR(F::systd::kTSup, tsup + d9);
    const float d10 = DUCTDT(rs, theat, dk.cfmh, 1, 1, 0);
    dd.setR(ddsdat::kHotDuct, d10);
    sd.setR(F::systd::kTHeat, theat + d10);
    // The values before the duct changes are kept for the air handler, since the words written
    // from here on hold temperatures at the zones.
    dd.setR(ddsdat::kTSloAH, tslo);
    sd.setR(F::systd::kTSLo, tslo + DUCTDT(rs, tslo, dk.cfmc, 2, 1, 0));
    if (sd.r(systd::kTSCtl) > 0.0f) {
        const float t = sd.r(systd::kTSCtl);
        sd.setR(systd::kTSCtl, t + DUCTDT(rs, t, dk.cfmc, 2, 1, 0));
    }
    const float tec = ds.r(dsystd::kTecon);
    ds.setR(dsystd::kTecon, tec + DUCTDT(rs, tec, dk.cfmc, 2, 1, 0));
    sd.setR(systd::kTNeut, tneut + DUCTDT(rs, tneut, dk.cfmc, 2, 1, 0));
    dd.setR(ddsdat::kTShiAH, tshi);
    sd.setR(F::systd::kTSHi, tshi + DUCTDT(rs, tshi, dk.cfmh, 1, 1, 0));
    rs.sys.rsvvtd.setR(4, thp + DUCTDT(rs, thp, dk.cfmh, 1, 1, 0));
    c.setS(954, dk.cfmh);
    // Read back by piuPass at the next run as the last known flow.
    c.setS(960, dk.cfmc);
    frameHook(rs, hook::kDeckEnd, 3.0f);
}

}  // namespace

void deckZoneBalance(RunState& rs, float& load, float& conductance) {
    // Returns the zone as a line: the heat it needs removed at temperature T is load - conductance
    // x T. The light words are shifted back one hour for the estimate and restored at the end, so
    // that repeated calls in the searches do not age the history.
    auto& aa = rs.aa;
    auto& zd = rs.sys.zoned;
    auto& fs = rs.sys.frame;
    const std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kCurrentZoneInSystem);
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float cc = rs.sys.miscd.r(F::kCons1);
    const float p1 = aa.r(izp + F::zonew::kP1), p2 = aa.r(izp + F::zonew::kP2);
    // The light heat of the hour in the words the intercept reads, put back
    // afterwards.
    const float l0 = aa.r(izd + F::zisw::kLights0), l1 = aa.r(izd + 246), l2 = aa.r(izd + 247);
    const float lr = aa.r(izd + F::zisw::kLightsReturn);
    float kept = l0;
    const int ztype = aa.i(izp + F::zonew::kType);
    if (ztype == 0 || ztype == 1) {
        float f = 1.0f;
        const float cfmz = aa.r(izd + F::zisw::kCfmZ);
        // With a return path and air moving, the part of the light heat given by the plenum flow
        // over the zone flow does not stay in the zone. A bypass of 200 in 1000 leaves 0.8 of it.
        // With no air flow the factor stays at 1.
        const float airOn = rs.sys.systd.r(F::systd::kFanOn) + rs.sys.ddsdat.r(ddsdat::kHotDeckFan);
        if (aa.i(isp + F::sysw::kReturnPath) != 0 && airOn > 0.0f && cfmz > 0.0f)
            f = 1.0f - aa.r(izd + F::zisw::kPlenumBypass) / cfmz;
        kept = f * aa.r(izp + F::zonew::kLights);
    }
    aa.setR(izd + 247, l1);
    aa.setR(izd + 246, l0);
    aa.setR(izd + F::zisw::kLights0, kept);
    // Interior walls to sunspaces.
    float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
    const std::int32_t walls = aa.i(izp + F::zonew::kWallList);
    const int nwalls = walls > 0 ? std::clamp(aa.i(izp + F::zonew::kWallCount), 0, 1000) : 0;
    for (int w = 0; w < nwalls; ++w) {
        // The wall list holds three words for each wall, the first two being the sunspace slot and
        // the conductance. Slots out of range are skipped and the count is clamped, so a bad entry
        // cannot index outside the table. Temperatures are taken relative to the reference of the
        // slot.
        const std::int32_t q = walls + 3 * w;
        const int s = aa.i(q);
        if (s < 1 || s > F::tromwl::kMaxSlots) continue;
        const float u = aa.r(q + 1), tref = rs.sys.miscd.r(F::kTrefBase + s);
        s0 += u * (fs.tromwl.r(F::tromwl::slotNow(s)) - tref);
        s1 += u * (fs.tromwl.r(F::tromwl::slotBack1(s)) - tref);
        s2 += u * (fs.tromwl.r(F::tromwl::slotBack2(s)) - tref);
    }
    zd.setR(F::zoned::kQIWSS, s0 + s1 * p1 + s2 * p2);
    const float area = aa.r(izp + F::zonew::kFloorArea);
    float g0 = cc * aa.r(izd + F::zisw::kInfiltration) + aa.r(izp + F::zonew::kCond0) + aa.r(izp + 173) * area;
    // Nothing at the air node: the air's own heat capacity, as storage (see
    // TEMDEV).
    float airStore = 0.0f;
    // A zero conductance would make the solved zone temperature divide by zero. The storage term
    // is added to G0 and subtracted from G1, so it cancels in the sum and changes the hour's
    // response but not the steady state.
    if (!(g0 > 0.0f)) g0 = airStore = std::max(cc * aa.r(izp + F::zonew::kVolume) / 60.0f, 1.0f);
    zd.setR(F::zoned::kG0, g0);
    zd.setR(F::zoned::kG1,
            (cc * aa.r(izd + 301) + aa.r(izp + F::zonew::kCond1)) * p1 + aa.r(izp + 174) * area - airStore);
    zd.setR(F::zoned::kG2, (cc * aa.r(izd + 302) + aa.r(izp + F::zonew::kCond2)) * p2 + aa.r(izp + 175) * area);
    zd.setR(F::zoned::kG3, aa.r(izp + 176) * area);
    zd.setR(F::zoned::kGSum, g0 + zd.r(F::zoned::kG1) + zd.r(F::zoned::kG2) + zd.r(F::zoned::kG3));
    // A Trombe wall's heat of the hour is not known before the zone runs:
    // the estimate leaves it out.
    const float wallHeat = fs.tromwl.r(F::tromwl::kWallHeat);
    fs.tromwl.setR(F::tromwl::kWallHeat, 0.0f);
    // FTDEV must come after the zoned conductances and wall heat above are set, since this zone's
    // values replace those of the zone before.
    load = FTDEV(rs, aa.r(izd + F::zisw::kQExt), aa.r(izd + F::zisw::kT));
    fs.tromwl.setR(F::tromwl::kWallHeat, wallHeat);
    conductance = g0;
    aa.setR(izd + F::zisw::kLights0, l0);
    aa.setR(izd + 246, l1);
    aa.setR(izd + 247, l2);
    aa.setR(izd + F::zisw::kLightsReturn, lr);
}

void DKTEMP(RunState& rs) {
    auto& sd = rs.sys.systd;
    // 1. Entry: nothing to do while both decks are off.
    if (sd.r(F::systd::kFanOn) == 0.0f && rs.sys.ddsdat.r(ddsdat::kHotDeckFan) == 0.0f) return;
    frameHook(rs, hook::kDeckEntry, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    // Built after the entry hook and the status check, because it captures the system pointer and
    // type for the whole run.
    Ctx c(rs);
    auto& ps = rs.sys.ptrsys;
    const std::int32_t izd = ps.i(ptrsys::kCurrentZoneInSystem), izp = ps.i(ptrsys::kCurrentZone);
    const std::int32_t izn = ps.i(ptrsys::kZoneNumber);
    Deck dk;
    firstHalf(c, dk);
    secondHalf(c, dk);
    // firstHalf and the searches may leave the pointers on another zone, so they are put back even
    // when a search stopped early.
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    ps.setI(ptrsys::kCurrentZone, izp);
    ps.setI(ptrsys::kZoneNumber, izn);
}

}  // namespace engine
