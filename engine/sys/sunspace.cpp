// Sunspace coupling (SSFCOR): conduction through the interior walls between
// a sunspace and the zones behind them at the real temperatures of both
// sides, the air exchanged between them and the sunspace's venting, solved
// for the two zones together in sub-steps of the hour. RSHFTW shifts a
// history array.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/messages.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

using namespace frame;

// Words move from the end downward so that no value is overwritten before it has been copied. a[0]
// keeps its old value, and the caller has to store a new one there. With n of 1 or less nothing
// moves.
void RSHFTW(float* a, int n) {
    for (int k = n - 1; k >= 1; --k) a[k] = a[k - 1];
}

namespace {

// Bounds on the sub-steps of one hour. The count is the largest expected temperature change
// divided by kStepDegrees, held to this range: a change of 90 degrees gives 45 steps, 12 degrees
// gives 6 and so 20, and 300 degrees gives 150 and so 100.
constexpr int kMinSteps = 20, kMaxSteps = 100;
constexpr float kStepDegrees = 2.0f;

// Zone record -> zone-in-system record, built once per run.
std::int32_t entryOfZone(RunState& rs, std::int32_t izp) {
    auto& fs = rs.sys.frame;
    const auto& ps = rs.sys.ptrsys;
    const std::int32_t iz = ps.i(ptrsys::kFirstZone), nczd = ps.i(ptrsys::kZoneLength);
    // The first call walks the zone entries of every system and files each one under its zone's
    // position in the zone table. With the first zone at 1000 and a record length of 500, record
    // 2000 is position 2. A zone listed more than once keeps the first entry found, and 0 stands
    // for a zone without one. The table is not rebuilt, so records must not move after this call.
    if (!fs.zoneIndexBuilt) {
        fs.zoneIndexBuilt = true;
        const int nzone = ps.i(ptrsys::kZones);
        fs.zoneEntryOfZone.assign(static_cast<std::size_t>(std::max(nzone, 0)), 0);
        const std::int32_t is = ps.i(ptrsys::kFirstSystem), nss = ps.i(ptrsys::kSystemLength);
        const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength);
        for (int s = 0; s < ps.i(ptrsys::kSystems); ++s) {
            const std::int32_t isp = is + s * nss;
            const int nz = rs.aa.i(isp + 8);
            const std::int32_t first = rs.aa.i(isp + 15);
            for (int k = 0; k < nz && first > 0; ++k) {
                const std::int32_t e = first + k * nzd;
                const std::int32_t z = rs.aa.i(e);
                if (nczd <= 0 || z < iz) continue;
                const std::int64_t n = (z - iz) / nczd;
                if (n >= 0 && n < static_cast<std::int64_t>(fs.zoneEntryOfZone.size()) &&
                    fs.zoneEntryOfZone[static_cast<std::size_t>(n)] == 0)
                    fs.zoneEntryOfZone[static_cast<std::size_t>(n)] = e;
            }
        }
    }
    // An address that is not exactly the start of a zone record gives 0, the same answer as for a
    // zone that belongs to no system. Callers must test for 0 before they use the result as an
    // address.
    if (nczd <= 0 || izp < iz || (izp - iz) % nczd != 0) return 0;
    const std::int64_t n = (izp - iz) / nczd;
    if (n < 0 || n >= static_cast<std::int64_t>(fs.zoneEntryOfZone.size())) return 0;
    return fs.zoneEntryOfZone[static_cast<std::size_t>(n)];
}

// Sets the run status to errors but does not stop anything itself. The caller has to return at
// once, because it holds no valid partner record to go on with.
void partnerMissing(RunState& rs, std::int32_t izp, int slot) {
    MSGSIM(rs, -1);
    listing(rs, " No ZP1-ZP2NXT match in subroutine SSFCOR");
    listing(rs, " Standard file: ZONE " + rs.aa.txt(izp, 8) + " interior wall to slot " + std::to_string(slot) +
                    " (wall words 34-35): no zone of a system in that slot");
    MESSAGEBOX(rs, "Cannot find ZONE pointers - ABORTING", "SSFCOR Errors");
    rs.sim.wctrl.setI(wctrl::kStatus, wctrl::kErrors);
}

// One side's thermostat of the sub-steps.
struct Stat {
    bool active = false;
    // The values -999 and 999 mean that there is no heating or no cooling set-point. thermostat
    // and regulate both test for exactly these values, so they must match what the zone entries
    // hold.
    float th = -999.0f, tc = 999.0f, r = 0.0f;
    // For cooling, qc is the extraction at the top of the throttling range and ec the one at its
    // bottom, sc is the slope between them and mc the value at the set-point. The second row holds
    // the same for heating, with qh at the bottom of the range and eh at the top. Heat added to
    // the zone counts as negative extraction.
    float qc = 0.0f, ec = 0.0f, sc = 0.0f, mc = 0.0f;
    float qh = 0.0f, eh = 0.0f, sh = 0.0f, mh = 0.0f;
};

// Turns one zone's set-points and hourly capacities into straight lines of extraction against
// temperature. An inactive zone gets zero rates, so SSFCOR can subtract ec without a separate
// test. Baseboards alone can make a zone active while the fans are off, provided their capacity is
// negative, their control word is 1 and heat is available.
Stat thermostat(RunState& rs, std::int32_t izp, std::int32_t izd, bool fanAvail, bool heatAvail) {
    const auto& aa = rs.aa;
    Stat s;
    const bool bb = aa.r(izp + zonew::kBaseboard) < 0.0f && aa.i(izp + zonew::kBaseboardControl) == 1 && heatAvail;
    s.active = aa.i(izp + zonew::kType) == 1 && (fanAvail || bb);
    if (!s.active) return s;
    s.th = aa.r(izd + zisw::kHeatSet);
    s.tc = aa.r(izd + zisw::kCoolSet);
    s.r = aa.r(izp + zonew::kHalfRange);
    // The floor of 0.1 degree keeps the slopes finite when the throttling range is zero.
    const float w = std::max(2.0f * s.r, 0.1f);
    if (s.tc != 999.0f) {
        s.qc = aa.r(izd + zisw::kQCAvl);
        s.ec = aa.r(izd + zisw::kERMinCCopy);
        s.sc = (s.qc - s.ec) / w;
        s.mc = 0.5f * (s.ec + s.qc);
    }
    if (s.th != -999.0f) {
        s.qh = aa.r(izd + zisw::kQHAvl) + (bb ? aa.r(izp + zonew::kBaseboard) : 0.0f);
        s.eh = aa.r(izd + zisw::kERMinHCopy);
        s.sh = (s.eh - s.qh) / w;
        s.mh = 0.5f * (s.eh + s.qh);
    }
    return s;
}

// End-of-step temperature of one side with its thermostat (n sub-steps,
// load-line slope g): t0 is the temperature with no extraction in the step.
float regulate(const Stat& s, float tstar, float g, int n) {
    if (!s.active) return tstar;
    // The caller's drift already has the minimum cooling extraction ec taken out, one n-th in each
    // sub-step. Adding it back gives the temperature with no extraction, from which both branches
    // below start.
    const float t0 = tstar + s.ec / (static_cast<float>(n) * g);
    const float fn = static_cast<float>(n);
    if (tstar > s.tc - s.r && s.tc != 999.0f) {
        // Solves the thermostat line and the zone's load line together, so the extraction fits the
        // temperature it produces. With n 20, g 100, set-point 76, r 1, ec 0, qc 2000 and t0 77,
        // sc and mc are both 1000, and e is 2000 / 30 = 66.7. The step then ends at 76.33, where
        // the thermostat asks for 1333 an hour, or 66.7 a step.
        float e = (s.mc + s.sc * (t0 - s.tc)) / (fn + s.sc / g);
        // Outside the throttling range the line would give more than the capacity or less than the
        // minimum, so e is held between the two hourly limits divided by n.
        e = std::clamp(e, std::min(s.ec / fn, s.qc / fn), std::max(s.ec / fn, s.qc / fn));
        return t0 - e / g;
    }
    if (tstar < s.th + s.r && s.th != -999.0f) {
        float e = (s.mh + s.sh * (t0 - s.th)) / (fn + s.sh / g);
        e = std::clamp(e, std::min(s.qh / fn, s.eh / fn), std::max(s.qh / fn, s.eh / fn));
        return t0 - e / g;
    }
    // Between the two throttling ranges the equipment stays at its minimum extraction, which tstar
    // already contains.
    return tstar;
}

}  // namespace

// Puts each sunspace (role 1) and each zone behind one (role 2) in a state without any correction,
// with its loads temperature as the past. ZEROSYS calls it at the start of a period, so that one
// period's heat does not carry over into the next. Wall records that do not fit below the top of
// the data area are passed over without a message.
void sunspaceAtRest(RunState& rs) {
    auto& aa = rs.aa;
    auto& fs = rs.sys.frame;
    const auto& ps = rs.sys.ptrsys;
    const std::int32_t iz = ps.i(ptrsys::kFirstZone), nczd = ps.i(ptrsys::kZoneLength);
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    for (int i = 0; i < ps.i(ptrsys::kZones) && nczd > 0; ++i) {
        const std::int32_t z = iz + i * nczd;
        const int role = aa.i(z + zonew::kSunspaceRole);
        if (role != 1 && role != 2) continue;
        const float tref = aa.r(z + zonew::kRefT);
        // The zone's published temperatures: the one the loads assumed.
        const int s = aa.i(z + zonew::kSlot);
        if (s >= 1 && s <= tromwl::kMaxSlots) {
            fs.tromwl.setR(tromwl::slotNow(s), tref);
            fs.tromwl.setR(tromwl::slotBack1(s), tref);
            fs.tromwl.setR(tromwl::slotBack2(s), tref);
        }
        // No correction in the zone's transfer histories.
        for (int w = 229; w <= 234; ++w) aa.setR(z + w, 0.0f);
        // Its side of each common wall: both faces at the loads temperature,
        // no flux (a sunspace keeps arrays 3-4 and fluxes 6-7, the zone
        // behind it arrays 1-2 and fluxes 4-5).
        const std::int32_t list = aa.i(z + zonew::kWallList);
        const int nw = list > 0 ? aa.i(z + zonew::kWallCount) : 0;
        for (int k = 0; k < nw && k < 1000 && list + 3 * k + 2 < top; ++k) {
            const std::int32_t wr = aa.i(list + 3 * k + 2);
            if (wr <= 0 || wr + 36 > top) continue;
            const int n = aa.i(wr + 23);
            if (n < 0 || n > 1000 || wr + 36 + 7 * static_cast<std::int64_t>(n) > top) continue;
            const int own = role == 1 ? 3 : 1;
            // The seven arrays of a wall start at word 36 and hold n words each, numbered from 1.
            // With n of 4, array 3 starts at word 44. Each zone resets its own two arrays only,
            // since the other side has its own loads temperature.
            for (int j = own; j <= own + 1; ++j)
                for (int t = 0; t < n; ++t) aa.setR(wr + 36 + (j - 1) * n + t, tref);
            const int flux = role == 1 ? 6 : 4;
            aa.setR(wr + flux, 0.0f);
            aa.setR(wr + flux + 1, 0.0f);
        }
    }
}

// Works for the current zone and leaves its corrections in the zoned block. The first zone of a
// pair to get here in an hour solves the air exchange for both and stores the results in both zone
// entries; the other zone reads them back. Wall histories, correction histories and fan energy are
// written in mode 1 alone, so calls in other modes do not advance them.
void SSFCOR(RunState& rs, int mode) {
    auto& aa = rs.aa;
    auto& zd = rs.sys.zoned;
    auto& fs = rs.sys.frame;
    const auto& ps = rs.sys.ptrsys;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const std::int32_t izd = ps.i(ptrsys::kCurrentZoneInSystem), izp = ps.i(ptrsys::kCurrentZone);
    const std::int32_t iz = ps.i(ptrsys::kFirstZone), nczd = ps.i(ptrsys::kZoneLength);
    const float c = rs.sys.miscd.r(kCons1);
    const float tdb = rs.sim.weath.r(wth::kDryBulb);
    const float p1 = aa.r(izp + zonew::kP1), p2 = aa.r(izp + zonew::kP2);
    const bool currentIsS = aa.i(izp + zonew::kSunspaceRole) == 1;
    const int mySlot = aa.i(izp + zonew::kSlot);
    zd.clear(zoned::kWallSteady, zoned::kExchangeFan);
    const std::int32_t list = aa.i(izp + zonew::kWallList);
    const int nwalls = list != 0 ? aa.i(izp + zonew::kWallCount) : 0;
    if (list != 0 && (nwalls < 0 || nwalls > 1000 ||
                      !frameRecordInRange(rs, izp, zonew::kWallList, "interior walls to sunspaces", list,
                                          3 * static_cast<std::int64_t>(nwalls))))
        return;
    int exchanging = 0;
    for (int w = 0; w < nwalls; ++w) {
        const std::int32_t wr = aa.i(list + 3 * w + 2);
        if (wr > 0 && wr + 30 <= rs.sim.iax.i(iax::kTop) && aa.i(wr + 25) != 0 && aa.i(wr + 30) != 1) ++exchanging;
    }
    bool firstCoupled = true;
    for (int w = 0; w < nwalls; ++w) {
        const std::int32_t wr = aa.i(list + 3 * w + 2);
        if (wr == 0) continue;
        // The first check makes word 23, the number of response terms, readable. Only then is the
        // full length known, 36 words plus seven arrays: 78 words for 6 terms. Both must pass
        // before the arrays are used.
        if (!frameRecordInRange(rs, izp, zonew::kWallList, "sunspace wall record", wr, 37)) return;
        const int nterms = aa.i(wr + 23);
        if (nterms < 0 || nterms > 1000 ||
            !frameRecordInRange(rs, izp, zonew::kWallList, "sunspace wall record", wr, 36 + 7 * static_cast<std::int64_t>(nterms)))
            return;
        if (aa.i(wr + 25) == 0) continue;
        rs.sys.ptrsys.setI(ptrsys::kSunspace, wr);
        const bool exchangeHere = exchanging > 0 || firstCoupled;
        firstCoupled = false;
        // 2.1 Partner.
        const int pslot = aa.i(wr + 34) == mySlot ? aa.i(wr + 35) : aa.i(wr + 34);
        // The slot leads to a zone number counted from 1, the number to the zone record, and the
        // record to its entry in a system. A zero at any stage ends in partnerMissing.
        const std::int32_t pnum = pslot >= 1 ? static_cast<std::int32_t>(rs.sys.miscd.r(kSlotZones + pslot)) : 0;
        const std::int32_t pzp = pnum >= 1 ? iz + (pnum - 1) * nczd : 0;
        const std::int32_t pzd = pzp > 0 ? entryOfZone(rs, pzp) : 0;
        if (pzd == 0 || pslot < 1 || pslot > tromwl::kMaxSlots) return partnerMissing(rs, izp, pslot);
        const float mp = std::max(aa.r(pzp + zonew::kMultiplier), 1.0f);
        const float tp = fs.tromwl.r(tromwl::slotNow(pslot));
        const int aftype = aa.i(wr + 30);
        if (aftype < 1 || aftype > 6) {
            MSGSIM(rs, -1);
            listing(rs, " Standard file: ZONE " + aa.txt(izp, 8) + " interior wall word 30 (air-flow type) is " +
                            std::to_string(aftype) + ", not 1-6");
            rs.sim.wctrl.setI(wctrl::kStatus, wctrl::kErrors);
            return;
        }
        // Availability of the exchange (read from the sunspace).
        const std::int32_t szp = currentIsS ? izp : pzp, szd = currentIsS ? izd : pzd;
        const std::int32_t zzp = currentIsS ? pzp : izp, zzd = currentIsS ? pzd : izd;
        const std::int32_t avs = aa.i(szp + zonew::kExchangeSchedule);
        const float a = avs > 0 ? std::max(frameSchedule(rs, avs), 0.0f) : 1.0f;
        // An open type 5 passage takes away its share of the steady wall conductance: with an
        // availability of 0.25, 0.75 of it remains. The clamp keeps the share from going negative
        // when the schedule exceeds 1.
        const float doorShare = aftype == 5 ? 1.0f - std::clamp(a, 0.0f, 1.0f) : 1.0f;

        // 2.2 Conduction through the wall.
        const float tr = aa.r(izp + zonew::kRefT);
        const float rf = aa.r(wr + 16);
        const float h = rf > 0.0f ? 1.0f / rf : 0.0f;
        const float area = aa.r(wr + 13);
        const float solar = area > 0.0f ? aa.r(wr + 0) / area : 0.0f;
        // The solar heat is put on the sunspace's face of the wall. That is the inner face when
        // the current zone is the sunspace, and the outer face when it is the zone behind.
        const float sIn = currentIsS ? solar : 0.0f, sOut = currentIsS ? 0.0f : solar;
        zd.setR(zoned::kWallSolar, zd.r(zoned::kWallSolar) + aa.r(wr + 0) * mp);
        const int n = aa.i(wr + 23);
        float ti;
        if (n >= 1) {
            auto arr = [&](int k) { return wr + 36 + (k - 1) * n; };
            const std::int32_t tiA = currentIsS ? arr(3) : arr(1), toA = currentIsS ? arr(4) : arr(2);
            const bool inFirst = aa.i(wr + 34) == mySlot;
            // Arrays 5 and 7 belong to the two faces in the order of the slots in words 34 and 35,
            // so they change places when the current zone is the second one. Array 6 couples the
            // faces and serves in both directions.
            const std::int32_t zf = inFirst ? arr(7) : arr(5), xf = inFirst ? arr(5) : arr(7), yf = arr(6);
            double sii = 0, sio = 0, soo = 0, soi = 0;
            for (int k = 1; k < n; ++k) {
                const double di = aa.r(tiA + k) - tr, dout = aa.r(toA + k) - tr;
                sii += di * aa.r(zf + k);
                sio += di * aa.r(yf + k);
                soo += dout * aa.r(xf + k);
                soi += dout * aa.r(yf + k);
            }
            const int qiw = currentIsS ? 6 : 5, qow = currentIsS ? 7 : 4;
            const double qi = aa.r(wr + qiw), qo = aa.r(wr + qow), c24 = aa.r(wr + 24);
            const double z0 = aa.r(zf), x0 = aa.r(xf), y0 = aa.r(yf);
            // Heat balances of the two faces, with the room film h on each side and temperatures
            // taken relative to tr. The terms with tin and tout are moved to the left, which
            // leaves two linear equations that the next lines solve. The fluxes qi and qo enter
            // times word 24 and must be read before mode 1 overwrites them.
            const double bi = (h + z0 - y0) * tr - sii + soi + qi * c24 + sIn;
            const double bo = (x0 - y0) * tr + tp * h - soo + sio - qo * c24 + sOut;
            const double den = (x0 + h) * (h + z0) - y0 * y0;
            const double tin = den != 0.0 ? (bi * (x0 + h) + y0 * bo) / den : tr;
            const double tout = x0 + h != 0.0 ? (y0 * tin + bo) / (x0 + h) : tr;
            ti = static_cast<float>(tin);
            if (mode == 1) {
                aa.setR(wr + qiw, static_cast<float>((tout - tr) * y0 - (tin - tr) * z0 + soi - sii + qi * c24));
                aa.setR(wr + qow, static_cast<float>((tout - tr) * x0 - (tin - tr) * y0 + soo - sio + qo * c24));
                for (std::int32_t arrp : {tiA, toA})
                    for (int k = n - 1; k >= 1; --k) aa.setR(arrp + k, aa.r(arrp + k - 1));
                aa.setR(tiA, ti);
                aa.setR(toA, static_cast<float>(tout));
            }
        } else {
            const float u = aa.r(wr + 17);
            // Without response terms the wall is a plain conductance u between two films h. With h
            // 1, u 0.5, rooms at 70 and 90 and no sun, den is 2 and ti is (105 + 45) / 2 = 75. The
            // film then passes 5, the same as 20 degrees across the three resistances in series.
            const float den = (2.0f * u + h) * h;
            ti = den != 0.0f ? ((tr * h + sIn) * (u + h) + sOut * u + tp * h * u) / den : tr;
        }
        if (rf > 0.0f) zd.setR(zoned::kWallFilm, zd.r(zoned::kWallFilm) + (ti - tr) * area / rf * mp);

        // 2.3 The pair's exchange of this hour is done already.
        if (aa.r(izd + zisw::kSsDone) != 0.0f) {
            zd.setR(zoned::kExchangeHeat, aa.r(izd + zisw::kSsHeat));
            zd.setR(zoned::kExchangeFlow, aa.r(izd + zisw::kSsFlow));
            zd.setR(zoned::kVentFlow, aa.r(izd + zisw::kSsVentFlow));
            if (currentIsS && mode == 1) {
                const float pw = aa.r(izd + zisw::kSsFan);
                zd.setR(zoned::kExchangeFan, pw);
                zd.setR(zoned::kEZone, zd.r(zoned::kEZone) + pw);
                auto& sd = rs.sys.systd;
                sd.setR(systd::kEFanSys, sd.r(systd::kEFanSys) + pw);
                const std::int32_t meter = aa.i(izp + zonew::kFanMeter);
                if (meter > 0) aa.setR(meter + 131, aa.r(meter + 131) + pw * std::max(aa.r(izp + zonew::kMultiplier), 1.0f));
            }
        } else if (exchangeHere) {
            // 2.4 The exchange step.
            const std::int32_t txs = aa.i(szp + zonew::kExchangeSetSchedule);
            const float tx = txs > 0 ? frameSchedule(rs, txs) : 74.0f;
            const std::int32_t hs = aa.i(isp + 45), fsch = aa.i(isp + 97);
            const float hv = frameSchedule(rs, hs);
            // A heating schedule value of 0 means off, and a value above 1 is an outdoor
            // temperature above which heating is off: 55 shuts it off at 60 degrees outside.
            // Without a schedule heating is available.
            const bool pHeat = !(hs > 0 && (hv == 0.0f || (hv > 1.0f && tdb > hv)));
            const bool pFan = !(fsch > 0 && frameSchedule(rs, fsch) <= 0.0f);
            // The partner's load line.
            const float pa = aa.r(pzp + zonew::kFloorArea), pp1 = aa.r(pzp + zonew::kP1), pp2 = aa.r(pzp + zonew::kP2);
            // The partner is not the zone being simulated, so its load line is built here from its
            // own records. Its temperature is (ap - extraction) / gp, where gp is the effect of
            // this hour's temperature and g1 to g3 are those of the three hours before.
            const float gp = aa.r(pzp + 173) * pa + aa.r(pzp + zonew::kCond0) + c * aa.r(pzd + 300);
            const float g1 = (c * aa.r(pzd + 301) + aa.r(pzp + zonew::kCond1)) * pp1 + aa.r(pzp + 174) * pa;
            const float g2 = (c * aa.r(pzd + 302) + aa.r(pzp + zonew::kCond2)) * pp2 + aa.r(pzp + 175) * pa;
            const float g3 = aa.r(pzp + 176) * pa;
            float share = 1.0f;
            const float pcfm = aa.r(pzd + zisw::kCfmZ);
            if (aa.i(isp + sysw::kReturnPath) != 0 && pFan && pcfm > 0.0f) {
                // With the fan counter positive (the fan ran this hour) the
                // share is that of the return air as when the zone is cool.
                if (aa.r(isp + 776) <= 0.0f && tp >= 0.5f * (aa.r(pzp + 59) + aa.r(pzp + 61)))
                    share = 0.0f;
                else
                    share = 1.0f - aa.r(pzd + zisw::kHeatFlow) / pcfm;
            }
            const float lp = aa.r(pzp + zonew::kLights) * share;
            const float bp = (aa.i(isp + 57) > 0 && pHeat) ? DRSVAL(rs, isp + 57) * aa.r(pzp + zonew::kBaseboard) : 0.0f;
            float wp0 = 0.0f, wp1 = 0.0f, wp2 = 0.0f;
            const std::int32_t plist = aa.i(pzp + zonew::kWallList);
            // Entries of the wall list are three words long: slot, conductance and wall record.
            // The sums hold the conduction from the neighbours relative to their reference
            // temperatures, for this hour and the two before, which P1 and P2 then weight.
            for (int k = 0; plist > 0 && k < aa.i(pzp + zonew::kWallCount); ++k) {
                const int s = aa.i(plist + 3 * k);
                const float u = aa.r(plist + 3 * k + 1);
                if (s < 1 || s > tromwl::kMaxSlots) continue;
                const float trs = rs.sys.miscd.r(kTrefBase + s);
                wp0 += u * (fs.tromwl.r(tromwl::slotNow(s)) - trs);
                wp1 += u * (fs.tromwl.r(tromwl::slotBack1(s)) - trs);
                wp2 += u * (fs.tromwl.r(tromwl::slotBack2(s)) - trs);
            }
            const float wpart = wp0 + pp1 * wp1 + pp2 * wp2;
            auto pz = [&](int k) { return aa.r(pzp + k); };
            auto pe = [&](int k) { return aa.r(pzd + k); };
            // The partner's wall correction for this hour is not known yet, so it is extrapolated
            // from its last three values as 3 (x1 - x2) + x3. Past values of 10, 20 and 30 give 3
            // (30 - 20) + 10 = 40. This relies on words 229 and 230 and kSsBack3 still holding the
            // partner's earlier hours.
            const float ap = (gp + g1 + g2 + g3) * pz(zonew::kRefT) + pe(297) + lp - bp + wpart + pp1 * pz(231) +
                             pp2 * pz(232) + (pe(298) + pe(246) - pe(5) - pe(233)) * pp1 +
                             (pe(299) - pe(6) - pe(234)) * pp2 - g1 * pe(1) - g2 * pe(2) - g3 * pe(3) +
                             3.0f * (pz(229) - pz(230)) + pe(zisw::kSsBack3) + pp1 * pz(229) + pp2 * pz(230);
            // The current zone's line.
            auto cz = [&](int k) { return aa.r(izp + k); };
            // This wall's steady term joins kWallSteady only at the end of the pass, so it is
            // worked out here for the sub-steps.
            const float cw = (tp - tr) * aa.r(wr + 3) * mp * doorShare;
            const float xc = cz(207) * cz(233) + (cw + zd.r(zoned::kWallFilm)) * cz(206) + cz(208) * cz(234) +
                             cz(209) * cz(229) + cz(210) * cz(230);
            // Same terms as the corrections at the end of the routine, but without the exchange
            // heat of this hour, which the sub-steps are about to find.
            const float ac = zd.r(zoned::kAZone) + xc + p1 * cz(229) + p2 * cz(230) + p1 * cz(231) + p2 * cz(232);
            const float gc = zd.r(zoned::kG0);
            const float aS = currentIsS ? ac : ap, gS = currentIsS ? gc : gp;
            const float aZ = currentIsS ? ap : ac, gZ = currentIsS ? gp : gc;
            const float mS = std::max(aa.r(szp + zonew::kMultiplier), 1.0f);
            const float mZ = std::max(aa.r(zzp + zonew::kMultiplier), 1.0f);
            const bool curFan = rs.sys.systd.r(systd::kFanOn) > 0.0f;
            const bool curHeat = rs.sys.systd.r(systd::kHeatOn) > 0.0f;
            const Stat stS = thermostat(rs, szp, szd, currentIsS ? curFan : pFan, currentIsS ? curHeat : pHeat);
            const Stat stZ = thermostat(rs, zzp, zzd, currentIsS ? pFan : curFan, currentIsS ? pHeat : curHeat);
            float tS = currentIsS ? aa.r(izd + zisw::kT) : tp;
            float tZ = currentIsS ? tp : aa.r(izd + zisw::kT);
            // Venting of the sunspace.
            float fv = 0.0f, tv = 0.0f;
            const std::int32_t vset = aa.i(szp + zonew::kVentSetSchedule);
            const float fanPower = aa.r(szp + zonew::kVentFanPower);
            if (vset > 0 && fanPower >= 0.0f && tdb <= aa.r(szp + zonew::kVentMaxT)) {
                const float v = frameSchedule(rs, aa.i(szp + zonew::kVentSchedule));
                if (v > 0.0f) {
                    // The vent set-point is not allowed below the heating set-point, so venting
                    // does not cool the sunspace to where its heating would start.
                    tv = std::max(frameSchedule(rs, vset), aa.r(szd + zisw::kHeatSet));
                    float flow = aa.r(szp + zonew::kVolume) / 60.0f * v * aa.r(szp + zonew::kVentAirChanges);
                    // Zero fan power means natural venting, where wind and the indoor-outdoor
                    // difference add to the scheduled air changes. The difference uses the
                    // sunspace temperature at the start of the hour, so the flow stays the same
                    // through the sub-steps.
                    if (fanPower == 0.0f)
                        flow += rs.sim.weath.r(wth::kWindSpeed) * aa.r(szp + zonew::kVentWind) +
                                std::fabs(tdb - tS) * aa.r(szp + zonew::kVentStack);
                    fv = flow * c;
                }
            }
            const bool venting = fv > 0.0f;
            float f0 = 0.0f;
            bool run = a > 0.0f || venting;
            const float wallH = aa.r(wr + 20), wallW = aa.r(wr + 21), dz = aa.r(wr + 22);
            const float a1 = aa.r(wr + 18), a2 = aa.r(wr + 19);
            float dtmin = aa.r(wr + 32);
            switch (aftype) {
            case 1: f0 = 0.0f; break;
            case 2:
            case 3:
                f0 = c * aa.r(wr + 31) * a;
                if (aa.r(wr + 31) == 0.0f) run = false;
                break;
            case 4:
                f0 = (0.24f + 0.44f * rs.sim.weath.r(wth::kHumidity)) * 31267.0f * rs.sim.weath.r(wth::kPressure) * a;
                break;
            case 5: f0 = std::sqrt(wallH * wallH * wallH) * wallW * 4.6f * a; break;
            default: run = false; break;
            }
            // For type 3, a minimum difference of 2.999 is replaced by -100, so that the exchange
            // can run even when the sunspace is cooler than the zone.
            if (aftype == 3 && std::fabs(dtmin - 2.999f) < 0.0001f) dtmin = -100.0f;
            auto stackFlow = [&](float ts, float tz) {
                // The densities depend on absolute temperature, so Fahrenheit is converted to
                // Rankine. The absolute value keeps the root real when the zone is the warmer
                // side.
                const float tsa = ts + 459.7f, tza = tz + 459.7f;
                if (a1 <= 0.0f || a2 <= 0.0f) return 0.0f;  // a missing opening passes no air
                return std::sqrt(std::fabs((tsa - tza) * dz / (tsa * tza)) / (tsa / (a2 * a2) + tza / (a1 * a1)));
            };
            float qSsum = 0.0f, qZsum = 0.0f, qvSum = 0.0f, flowS = 0.0f, flowZ = 0.0f, flowV = 0.0f;
            int steps = 0;
            // The slopes are divisors below. If either is not positive, no sub-steps are made and
            // the exchanged heat and flows stay zero.
            if (run && gS > 0.0f && gZ > 0.0f) {
                // The change each side would make over the whole hour with no exchange and its
                // minimum extraction. Each sub-step adds one n-th of it.
                const float dS = (aS - stS.ec) / gS - tS, dZ = (aZ - stZ.ec) / gZ - tZ;
                const float thi = std::max(tS, tS + dS);
                const float fv0 = (venting && thi > tv && thi - 3.0f > tdb) ? fv : 0.0f;
                float fe = f0;
                if (aftype == 5) fe *= std::sqrt(std::max(std::fabs(tS - tZ), dtmin));
                if (aftype == 4) {
                    const float tsa = tS + 459.7f, tza = tZ + 459.7f;
                    fe *= (a1 > 0.0f && a2 > 0.0f)
                              ? std::sqrt(std::fabs(std::max(tS - tZ, dtmin) * dz / (tsa * tza)) /
                                          (tsa / (a2 * a2) + tza / (a1 * a1)))
                              : 0.0f;
                }
                const float diff = std::max(tS - tZ, dtmin);
                const float qs = (aftype == 3 ? (tdb - tS) * mZ * fe : -diff * mZ * fe) + (tdb - thi) * fv0;
                const float qz = diff * mS * fe;
                // The step count must suit the larger movement, with the exchange or without it,
                // because the flow can stop partway through the hour. The flows used for this
                // estimate are those at the starting temperatures.
                const float chS = std::max(std::fabs(qs / gS + dS), std::fabs(dS));
                const float chZ = std::max(std::fabs(qz / gZ + dZ), std::fabs(dZ));
                const float raw = std::max(chS, chZ) / kStepDegrees;
                steps = static_cast<int>(std::max(std::min(raw, static_cast<float>(kMaxSteps)),
                                                            static_cast<float>(kMinSteps)));
                const float fn = static_cast<float>(steps);
                const float kw2btu = rs.sys.miscd.r(miscd::kKwToBtu);
                for (int k = 1; k <= steps; ++k) {
                    float f = f0;
                    // Tested again in every sub-step: the exchange stops once the sunspace is not
                    // warm enough compared with the zone, or once the zone has passed its own
                    // limit tx.
                    if (tS - tZ < dtmin || tZ > tx) f = 0.0f;
                    if (f != 0.0f) {
                        if (aftype == 5) f = std::sqrt(std::fabs(tS - tZ)) * f0;
                        if (aftype == 4) f = f0 * stackFlow(tS, tZ);
                    }
                    const float fvk = (venting && tS > tv && tS - 3.0f > tdb) ? fv : 0.0f;
                    // In type 3 the sunspace's air is made up from outdoors, so it loses heat
                    // against tdb while the zone still receives air at tS. Each sunspace serves mZ
                    // zones and each zone is served by mS sunspaces, hence the crossed
                    // multipliers.
                    const float qSk = aftype == 3 ? (tdb - tS) * mZ * f / fn : (tZ - tS) * mZ * f / fn;
                    float qZk = (tS - tZ) * mS * f / fn;
                    // The heat of the type 2 fan goes to the zone that receives the air. Dividing
                    // f by c turns it back into an air flow, to which the power in word 33
                    // applies.
                    if (aftype == 2) qZk += a * aa.r(wr + 33) * kw2btu / (c * fn) * mS * f;
                    const float qv = (tdb - tS) * fvk / fn;
                    const float sStar = tS + dS / fn + (qSk + qv) / gS;
                    const float zStar = tZ + dZ / fn + qZk / gZ;
                    qSsum += qSk;
                    qZsum += qZk;
                    qvSum += qv;
                    if (c > 0.0f) {
                        flowS += mZ * f / (c * fn);
                        flowZ += mS * f / (c * fn);
                        flowV += fvk / (c * fn);
                    }
                    // Both new temperatures are formed from the old pair before either is
                    // replaced, so the heat leaving one side matches what the other side sees.
                    tS = regulate(stS, sStar, gS, steps);
                    tZ = regulate(stZ, zStar, gZ, steps);
                }
            }
            // 2.4.11 Results.
            const float ventFan = std::max(fanPower, 0.0f) * flowV;
            const float fanP = ventFan + (aftype == 2 ? flowS * aa.r(wr + 33) * a : 0.0f);
            // The fan energy is booked to the sunspace. When the zone behind it solves the pair,
            // the power is only stored in the sunspace's entry, and the sunspace's own mode 1 call
            // books it from there.
            if (currentIsS && mode == 1) {
                zd.setR(zoned::kExchangeFan, fanP);
                zd.setR(zoned::kEZone, zd.r(zoned::kEZone) + fanP);
                auto& sd = rs.sys.systd;
                sd.setR(systd::kEFanSys, sd.r(systd::kEFanSys) + fanP);
                const std::int32_t meter = aa.i(izp + zonew::kFanMeter);
                if (meter > 0) aa.setR(meter + 131, aa.r(meter + 131) + fanP * mS);
            }
            // The flags tell the partner's call, and later calls for this zone, to reuse these
            // results. This routine does not clear them, so they have to be reset before the next
            // hour is solved.
            aa.setR(szd + zisw::kSsDone, 1.0f);
            aa.setR(zzd + zisw::kSsDone, 1.0f);
            aa.setR(szd + zisw::kSsHeat, qSsum);
            aa.setR(szd + zisw::kSsVentHeat, qvSum);
            aa.setR(szd + zisw::kSsFlow, flowS);
            aa.setR(szd + zisw::kSsVentFlow, flowV);
            aa.setR(szd + zisw::kSsFan, fanP);
            aa.setR(zzd + zisw::kSsHeat, qZsum);
            aa.setR(zzd + zisw::kSsVentHeat, 0.0f);
            aa.setR(zzd + zisw::kSsFlow, flowZ);
            aa.setR(zzd + zisw::kSsVentFlow, 0.0f);
            aa.setR(zzd + zisw::kSsFan, 0.0f);
            zd.setR(zoned::kExchangeHeat, aa.r(izd + zisw::kSsHeat));
            zd.setR(zoned::kExchangeFlow, aa.r(izd + zisw::kSsFlow));
            zd.setR(zoned::kVentFlow, aa.r(izd + zisw::kSsVentFlow));
            fs.lastSubSteps = steps;
        }
        // 2.5 Steady conductance term.
        zd.setR(zoned::kWallSteady, zd.r(zoned::kWallSteady) + (tp - tr) * aa.r(wr + 3) * mp * doorShare);
    }
    // 3. Corrections.
    auto cz = [&](int k) { return aa.r(izp + k); };
    const float qlwal = zd.r(zoned::kWallSteady) + zd.r(zoned::kWallFilm);
    // The transfer function from wall heat to cooling load: this hour's heat and that of two
    // earlier hours, plus the last two results. It must be formed before mode 1 moves the
    // histories.
    const float x = cz(207) * cz(233) + qlwal * cz(206) + cz(208) * cz(234) + cz(209) * cz(229) + cz(210) * cz(230);
    const float qg = aa.r(izd + zisw::kSsHeat) + aa.r(izd + zisw::kSsVentHeat);
    zd.setR(zoned::kCSSCnd, p1 * cz(229) + x + p2 * cz(230));
    zd.setR(zoned::kCSSVec, qg + p1 * cz(231) + p2 * cz(232));
    if (mode == 1) {
        // cz reads the live record, so the older word of each history is filled before the newer
        // one is replaced. In the other order, the new value would be copied into both and an hour
        // would be lost.
        aa.setR(izp + 234, cz(233));
        aa.setR(izp + 233, qlwal);
        aa.setR(izd + zisw::kSsBack3, cz(230));
        aa.setR(izp + 230, cz(229));
        aa.setR(izp + 229, x);
        aa.setR(izp + 232, cz(231));
        aa.setR(izp + 231, qg);
    }
}

}  // namespace engine
