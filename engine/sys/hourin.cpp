// Hourly zone inputs (HOURIN), infiltration at the actual zone temperature
// (CFMINF), optimum start (OPSTRT) with the learning of the recovery rates,
// and the lookups SCHVAL and JZONE.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/lds/loads.h"
#include "engine/messages.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/frame.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

using namespace air::loop;
namespace ar = airrec;

constexpr unsigned kErrorBox = 0x2010;

// Names come from fixed-width text words, so blanks and zero characters at the end are cut before
// the name goes into a message; a name of blanks alone gives an empty string.
std::string trimmedName(const RunState& rs, std::int64_t rec) {
    std::string s = rs.aa.txt(rec, ar::kNameWords);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// A zero in the hook word means no user function is attached, and then nothing is called.
void callHook(RunState& rs, int word, float code) {
    const std::int32_t fp = rs.sys.fnsys.i(word);
    if (fp != 0) FINTS(rs, fp, code);
}

// Value of the schedule whose day-pointer word is at j, at schedule hour h.
float scheduleAt(const RunState& rs, std::int32_t j, std::int32_t h) {
    // Without a schedule the value is 1, so a caller that multiplies by it changes nothing.
    if (j <= 0) return 1.0f;
    // An hour past midnight is held at 24 rather than carried into the next day: OPSTRT asking at
    // hour 23 for 3 hours ahead gets 26, which reads as hour 24.
    h = std::clamp(h, 1, 24);
    // The word at j is itself an index, and the hour's value lies h words beyond it, so hour 1 is
    // the word after the one pointed at.
    return rs.aa.r(static_cast<std::int64_t>(rs.aa.i(j)) + h);
}

// Where the record of zone z's loads space (number pos) starts in an hour
// block of `block` words, how many words it has (0: the fixed layout, read
// up to the end of the buffer) and how many the zone reads of it.
struct LoadsRecord {
    bool found = false;
    std::int64_t start = 0;
    std::int32_t words = 0, needed = 0;
};
// Two layouts are handled. With a table, the start offsets of the spaces come first and their word
// counts follow: with 3 spaces, space 2 has its offset at table + 1 and its count at table + 4.
// Without one, the spaces lie end to end in equal records. A position outside the range leaves
// found false, and HOURIN turns that into an error.
LoadsRecord loadsRecord(const RunState& rs, std::int64_t z, std::int32_t pos, std::int32_t block) {
    LoadsRecord r;
    const auto& b = rs.sys.bufers;
    const std::int64_t table = b.i(loadsrec::kTable);
    const std::int32_t spaces = b.i(loadsrec::kSpaces);
    if (table <= 0) {
        // words stays 0 in this branch, which makes HOURIN skip its comparison of needed against
        // written words.
        r.found = pos >= 1 && static_cast<std::int64_t>(pos) * kDayRecordSpaceWords <= block;
        r.start = static_cast<std::int64_t>(pos - 1) * kDayRecordSpaceWords;
        return r;
    }
    if (pos < 1 || pos > spaces || table + 2LL * spaces - 1 > rs.aa.capacity()) return r;
    r.found = true;
    r.start = rs.aa.i(table + pos - 1);
    r.words = rs.aa.i(table + spaces + pos - 1);
    const std::int32_t v = rs.aa.i(z + zd::kWindowCount);
    // A window count outside 0 to 1000 is taken as none, so a bad word cannot inflate the needed
    // length.
    const std::int32_t nwin = v >= 0 && v <= 1000 ? v : 0;
    r.needed = kDayRecordSpaceWords + (rs.aa.i(z + zd::kSunspaceRecord) > 0 ? kDayRecordExtraWords : 0) +
               kDayRecordExtraWords * nwin;
    return r;
}

// The interior walls between ordinary zones, per zone (index = zone number):
// the conductance they add to the zone (each wall's U A times the other
// zone's multiplier) and the heat they bring at the zone's loads temperature
// beyond what the loads program counted, U A m (T other - T loads other),
// the other zone at its temperature of the last hour. Both stay empty when
// no wall joins two ordinary zones. Walls of a sunspace or of the zones beside
// one are left to the sunspace coupling.
void interzoneCoupling(RunState& rs, std::vector<float>& conductance, std::vector<float>& gain) {
    auto& s = rs.sys;
    auto& walls = s.interzoneWalls;
    if (walls.empty()) return;
    const auto& aa = rs.aa;
    const auto& p = s.ptrsys;
    const std::int32_t nzone = p.i(ptrsys::kZones), nczd = p.i(ptrsys::kZoneLength);
    auto zoneRec = [&](std::int32_t k) { return p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(k - 1) * nczd; };
    // The walls arrive with loads space numbers. The first call turns these into zone numbers and
    // shortens the stored list for good, so later hours skip the search; if no wall survives, the
    // test for an empty list above ends later calls at once.
    if (!s.interzoneJoined) {
        s.interzoneJoined = true;
        auto zoneOf = [&](std::int32_t space) {
            // The first zone that names the space wins, and 0 means that no zone uses it.
            for (std::int32_t k = 1; k <= nzone; ++k)
                if (aa.i(zoneRec(k) + ar::zone::kLoadsSpace) == space) return k;
            return 0;
        };
        std::vector<SysState::InterzoneWall> kept;
        for (auto w : walls) {
            w.zoneA = zoneOf(w.spaceA);
            w.zoneB = zoneOf(w.spaceB);
            if (w.zoneA == 0 || w.zoneB == 0 || w.zoneA == w.zoneB) continue;
            // HOURIN adds the conductance of sunspace walls from their own wall records; keeping
            // such a wall here would count it twice.
            if (aa.i(zoneRec(w.zoneA) + zd::kInteriorKind) != 0 || aa.i(zoneRec(w.zoneB) + zd::kInteriorKind) != 0)
                continue;
            kept.push_back(w);
        }
        walls = std::move(kept);
        if (walls.empty()) return;
    }
    // Each zone's zone-in-system record, for its temperature.
    std::vector<std::int64_t> entry(static_cast<std::size_t>(nzone) + 1, 0);
    const std::int32_t nsys = p.i(ptrsys::kSystems), nss = p.i(ptrsys::kSystemLength), nzd = p.i(ptrsys::kZoneInSystemLength);
    const std::int64_t z1 = p.i(ptrsys::kFirstZone);
    for (std::int32_t i = 1; i <= nsys; ++i) {
        const std::int64_t sy = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * nss;
        const std::int32_t nz = aa.i(sy + ar::sys::kZoneCount), e1 = aa.i(sy + ar::sys::kFirstZoneEntry);
        for (std::int32_t j = 1; j <= nz; ++j) {
            const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
            // Turns a record index back into a zone number. With zone 1 at 1000 and records of 400
            // words, index 1800 gives 800 / 400 + 1 = 3. An index that falls between records or
            // beyond the last zone is skipped.
            const std::int64_t off = aa.i(e + ar::zis::kZone) - z1;
            if (nczd <= 0 || off < 0 || off % nczd != 0 || off / nczd >= nzone) continue;
            auto& slot = entry[static_cast<std::size_t>(off / nczd + 1)];
            // The first entry found is kept, the same choice as the system search in HOURIN and
            // JZONE.
            if (slot == 0) slot = e;
        }
    }
    // One element more than there are zones, so that the zone number is the index; element 0 stays
    // unused.
    conductance.assign(static_cast<std::size_t>(nzone) + 1, 0.0f);
    gain.assign(static_cast<std::size_t>(nzone) + 1, 0.0f);
    // Adds one wall to zone own as seen from that side. With U A 20, a multiplier of 2, the other
    // zone at 70 now and 75 in the loads, the conductance grows by 40 and the gain by 40 x (70 -
    // 75) = -200. If either zone has no system entry, the wall adds nothing to this side.
    auto side = [&](std::int32_t own, std::int32_t other, float ua) {
        const std::int64_t eo = entry[static_cast<std::size_t>(other)];
        if (eo == 0 || entry[static_cast<std::size_t>(own)] == 0) return;
        const std::int64_t zo = zoneRec(other);
        const float m = std::max(1.0f, aa.r(zo + ar::zone::kMultiplier));
        conductance[static_cast<std::size_t>(own)] += m * ua;
        gain[static_cast<std::size_t>(own)] += m * ua * (aa.r(eo + ar::zis::kTemperature) - aa.r(zo + zd::kReferenceT));
    };
    // Both directions are needed because the two sides differ: each takes the multiplier and the
    // temperature of the opposite zone.
    for (const auto& w : walls) {
        side(w.zoneA, w.zoneB, w.ua);
        side(w.zoneB, w.zoneA, w.ua);
    }
}

}  // namespace

// Reads a word as a record index and gives 0 when it lies outside the array, so callers can test
// for > 0. Only the start is checked; a caller that reads further words must check the end of the
// record itself.
std::int64_t indexIn(const RunState& rs, std::int64_t w) {
    const std::int32_t v = rs.aa.i(w);
    return v >= 1 && v <= rs.aa.capacity() ? v : 0;
}
// A count out of range becomes 0, not the limit, so the loop it governs is skipped.
std::int32_t countIn(const RunState& rs, std::int64_t w, std::int32_t limit) {
    const std::int32_t v = rs.aa.i(w);
    return v >= 0 && v <= limit ? v : 0;
}

float SCHVAL(const RunState& rs, std::int32_t j) {
    return scheduleAt(rs, j, rs.sim.time.i(time_::kScheduleHour));
}

// Finds the system entry of zone number n and makes that system and zone the current ones in the
// pointer block, which CFMINF, OPSTRT and learnRecovery read. The return value is the entry's
// index. When no system serves the zone, the result is 0 and the pointers keep their former
// values.
std::int32_t JZONE(RunState& rs, std::int32_t n) {
    auto& p = rs.sys.ptrsys;
    if (n <= 0) return 0;
    const std::int64_t target = p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(n - 1) * p.i(ptrsys::kZoneLength);
    const std::int32_t nsys = p.i(ptrsys::kSystems), nss = p.i(ptrsys::kSystemLength), nzd = p.i(ptrsys::kZoneInSystemLength);
    for (std::int32_t i = 1; i <= nsys; ++i) {
        const std::int64_t sy = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * nss;
        const std::int32_t nz = rs.aa.i(sy + ar::sys::kZoneCount), e1 = rs.aa.i(sy + ar::sys::kFirstZoneEntry);
        for (std::int32_t j = 1; j <= nz; ++j) {
            const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
            // Entries refer to a zone by its record index, not by its number, hence the comparison
            // with target.
            if (rs.aa.i(e + ar::zis::kZone) != target) continue;
            p.setI(ptrsys::kCurrentSystem, static_cast<std::int32_t>(sy));
            p.setI(ptrsys::kSystemNumber, i);
            // The stored type is translated before it is published, so the current type word holds
            // a dispatch code, not the raw record value.
            p.setI(ptrsys::kSystemType, dispatchCode(rs.aa.i(sy + ar::sys::kType)));
            p.setI(ptrsys::kSystemZones, nz);
            p.setI(ptrsys::kFirstZoneInSystem, e1);
            p.setI(ptrsys::kCurrentZoneInSystem, static_cast<std::int32_t>(e));
            p.setI(ptrsys::kZoneNumber, j);
            p.setI(ptrsys::kCurrentZone, static_cast<std::int32_t>(target));
            return static_cast<std::int32_t>(e);
        }
    }
    return 0;
}

// Each call moves the hourly histories back one step, so a second call for the same hour would
// push out a true past value. The zone loop runs before the wall loop, which adds to the
// conductances set there. On an error the routine returns with the status set, and the zones
// already handled keep their new values.
void HOURIN(RunState& rs) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    auto& w = rs.sim.weath;
    const auto& p = s.ptrsys;
    const std::int32_t hour = rs.sim.time.i(time_::kHour);
    // 1. Weather of the hour.
    const std::int32_t d = s.deshrq.i(air::deshrq::kDesignPeriod);
    if (d > 0 && d <= air::deshrq::kMaxDesignDays) {
        // A design day takes 120 words, 24 for each of five quantities. Day 2 at hour 5 gives 3 +
        // 120 + 5 = 128 for the dry bulb, and its humidity is 48 words on, at 176.
        const int b = 3 + 120 * (d - 1) + hour;
        w.setR(wth::kDryBulb, s.deshrq.r(b));
        w.setR(wth::kWetBulb, s.deshrq.r(b + 24));
        w.setR(wth::kHumidity, s.deshrq.r(b + 48));
        w.setR(wth::kWindSpeed, s.deshrq.r(b + 72));
        w.setR(wth::kCloudAmount, s.deshrq.r(b + 96));
    } else {
        WEATHI(rs);
        // A failed weather read must stop here, before the histories are shifted with values of no
        // meaning.
        if (rs.status() != 0) return;
    }
    const float db = w.r(wth::kDryBulb), wo = w.r(wth::kHumidity);
    float pb = w.r(wth::kPressure);
    // The negated test catches a NaN as well as zero. The building's pressure comes next, and
    // standard sea-level pressure in inches of mercury is the last resort; the density below
    // divides by pb.
    if (!(pb > 0.0f)) pb = s.miscd.r(miscd_air::kBldgP) > 0.0f ? s.miscd.r(miscd_air::kBldgP) : 29.921f;
    // CFMINF adds the same rounded 460 to the zone temperature, so the offset cancels in its
    // difference; change both together.
    w.setR(wth::kDryBulbR, db + 460.0f);
    // Enthalpy of moist air per pound of dry air: at 80 F and a humidity ratio of 0.01 it is 10.97
    // + 19.2, about 30.2 Btu.
    w.setR(wth::kEnthalpy, (0.444f * db + 1061.0f) * wo + 0.24f * db);
    // The inverse of the specific volume of moist air; dry air at 70 F and 29.921 inches gives
    // about 0.075 lb per cubic foot.
    w.setR(wth::kDensity, 1.0f / (0.754f * (db + 459.7f) * (1.0f + 1.605f * wo) / pb));
    // 2. The hour's block of the loads day buffer.
    const std::int64_t first = s.bufers.i(air::bufers::kBuilding);
    const std::int64_t last = first + s.bufers.i(air::bufers::kBuildingWords) - 1;
    const std::int32_t block = s.bufers.i(air::bufers::kHourBlock);
    // Hours count from 1, so hour 3 with blocks of 200 words starts 400 words after the buffer's
    // first word.
    const std::int64_t H = first + static_cast<std::int64_t>(hour - 1) * block;
    s.bufers.setI(air::bufers::kSystemBuffer, static_cast<std::int32_t>(H));
    // Reads a word of the day buffer, or 0 when it lies outside. It serves the sunspace and wall
    // words, whose extent the check on the space's own words does not cover.
    auto val = [&](std::int64_t q) { return (q >= first && q <= last) ? aa.r(q) : 0.0f; };
    // The first hour of the first pass has no earlier hours, so the histories are filled from the
    // current values further down.
    const bool firstOfPeriod = hour == 1 && s.deshrq.i(air::deshrq::kPass) == 1;
    const float f = s.miscd.r(miscd::kBtuToKw);
    const std::int32_t nzone = p.i(ptrsys::kZones), nczd = p.i(ptrsys::kZoneLength);
    const std::int32_t nsys = p.i(ptrsys::kSystems), nss = p.i(ptrsys::kSystemLength), nzd = p.i(ptrsys::kZoneInSystemLength);
    std::vector<float> wallConductance, wallGain;
    interzoneCoupling(rs, wallConductance, wallGain);
    for (std::int32_t k = 1; k <= nzone; ++k) {
        const std::int64_t z = p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(k - 1) * nczd;
        auto Z = [&](int n) { return aa.r(z + n); };
        auto setZ = [&](int n, float v) { aa.setR(z + n, v); };
        // 3. The space's values.
        const std::int32_t pos = aa.i(z + zd::kPosition);
        const LoadsRecord rec = loadsRecord(rs, z, pos, block);
        const std::int64_t at = H + rec.start;
        // Checked before anything of the zone is changed: the record must fit both in the hour
        // block and in the buffer.
        if (!rec.found || rec.start + rec.words > block || at < first || at + kDayRecordSpaceWords - 1 > last) {
            MSGSIM(rs, -1);
            messageLine(rs, " ZONE " + trimmedName(rs, z) + " names loads space " + std::to_string(pos) +
                                ", outside the loads hour block of " + std::to_string(block) + " words");
            MESSAGEBOX(rs, "Error getting ZONE LOADS data - ABORTING", "HOURIN Errors", kErrorBox);
            rs.setStatus(wctrl::kErrors);
            return;
        }
        if (rec.words > 0 && rec.needed > rec.words) {
            // The zone's sunspace and common-wall records take more words
            // than the loads program wrote for its space.
            MSGSIM(rs, -1);
            messageLine(rs, " ZONE " + trimmedName(rs, z) + " reads " + std::to_string(rec.needed) +
                                " words of loads space " + std::to_string(pos) + ", whose hour record has " +
                                std::to_string(rec.words));
            MESSAGEBOX(rs, "Error getting ZONE LOADS data - ABORTING", "HOURIN Errors", kErrorBox);
            rs.setStatus(wctrl::kErrors);
            return;
        }
        const std::int64_t sun = indexIn(rs, z + zd::kSunspaceRecord);
        s.ptrsys.setI(ptrsys::kSunspace, static_cast<std::int32_t>(sun));
        // The oldest value is overwritten first; the reverse order would copy one value into both
        // past slots. Word 276 must be saved before it is recomputed below, and at this point it
        // still holds last hour's total, with the conductance of the interior and sunspace walls
        // included.
        setZ(227, Z(226));
        setZ(226, Z(276));
        // Word 235 is saved here because it is set to zero for the zones before the wall loop sums
        // it again.
        setZ(237, Z(236));
        setZ(236, Z(235));
        setZ(240, Z(239));
        setZ(239, Z(238));
        setZ(271, aa.r(at));
        setZ(272, aa.r(at + 1));
        setZ(274, aa.r(at + 2));
        setZ(275, aa.r(at + 3));
        // The starting value of the zone's conductance for this hour; the interior walls and then
        // the common walls are added to it later.
        setZ(276, Z(zd::kConductanceFactor) * Z(270) + aa.r(at + 4));
        for (int v = 0; v < 4; ++v) setZ(277 + v, f * aa.r(at + 5 + v));
        setZ(281, aa.r(at + 9));
        setZ(282, aa.r(at + 10));
        // The sum of the four values just converted, so it must follow them.
        setZ(273, Z(277) + Z(278) + Z(279) + Z(280));
        // The sunspace's four words come directly after the space's own eleven.
        if (sun > 0 && sun + 3 <= aa.capacity())
            for (int v = 0; v < 4; ++v) aa.setR(sun + v, val(at + 11 + v));
        // 4. The zone-in-system record that serves the zone.
        std::int64_t e = 0;
        // The search ends with the first entry that names the zone.
        for (std::int32_t i = 1; i <= nsys && e == 0; ++i) {
            const std::int64_t sy = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * nss;
            const std::int32_t nz = aa.i(sy + ar::sys::kZoneCount), e1 = aa.i(sy + ar::sys::kFirstZoneEntry);
            for (std::int32_t j = 1; j <= nz; ++j) {
                const std::int64_t c = e1 + static_cast<std::int64_t>(j - 1) * nzd;
                if (aa.i(c + ar::zis::kZone) == z) {
                    e = c;
                    break;
                }
            }
        }
        // An unserved zone has no entry to hold the histories below, so the run is stopped.
        if (e == 0) {
            // 5.
            MSGSIM(rs, -1);
            messageLine(rs, " ZONE " + trimmedName(rs, z) + " is not served by any SYSTEM.");
            MESSAGEBOX(rs, "Error getting ZONE LOADS data - ABORTING", "HOURIN Errors", kErrorBox);
            rs.setStatus(wctrl::kErrors);
            return;
        }
        auto E = [&](int n) { return aa.r(e + n); };
        auto setE = [&](int n, float v) { aa.setR(e + n, v); };
        // The same shift, oldest first, for the entry's histories. The hour's new load and flow
        // words go in last, at 297 and 300.
        setE(237, E(236));
        setE(236, E(235));
        setE(299, E(298));
        setE(298, E(297));
        setE(297, Z(271));
        setE(302, E(301));
        setE(301, E(300));
        setE(300, Z(275));
        if (!wallConductance.empty()) {
            // Interior walls to other zones: the loads counted their heat
            // with both zones at their loads temperatures; the zone's own
            // departure enters through its conductance, the other zone's
            // (at the end of the last hour) as a load at the reference.
            setZ(276, Z(276) + wallConductance[static_cast<std::size_t>(k)]);
            // Added after the shift, so next hour's history carries the wall gain along with the
            // load.
            setE(297, E(297) + wallGain[static_cast<std::size_t>(k)]);
        }
        for (int n : {100, 101, 102, 103, 182, 183}) setE(n, 0.0f);
        // Done after the wall terms are in, so the made-up past equals the full current load and
        // conductance; OPSTRT would otherwise start from leftovers.
        if (firstOfPeriod) {
            setE(298, E(297));
            setE(299, E(297));
            setE(301, E(300));
            setE(302, E(300));
            setZ(226, Z(276));
        }
    }
    for (std::int32_t k = 1; k <= nzone; ++k)
        aa.setR(p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(k - 1) * nczd + 235, 0.0f);
    // 6. Interior windows and walls of each zone.
    for (std::int32_t k = 1; k <= nzone; ++k) {
        const std::int64_t z = p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(k - 1) * nczd;
        auto Z = [&](int n) { return aa.r(z + n); };
        auto setZ = [&](int n, float v) { aa.setR(z + n, v); };
        const LoadsRecord rec = loadsRecord(rs, z, aa.i(z + zd::kPosition), block);
        const std::int64_t at = H + rec.start;
        const std::int64_t sun = indexIn(rs, z + zd::kSunspaceRecord);
        const std::int32_t nwin = countIn(rs, z + zd::kWindowCount);
        std::int64_t wr = indexIn(rs, z + zd::kFirstWindow);
        // The loads program's records always carry the space's 11 words; the
        // fixed layout places the windows by the weather block's layout.
        const int own = rec.words > 0 || w.i(wth::kLayout) == 2 ? kDayRecordSpaceWords : 4;
        // The wall words follow the space's own words, and the sunspace's words come between them
        // when the zone has one.
        std::int64_t q = at + own + (sun > 0 ? kDayRecordExtraWords : 0);
        // Each common wall's four words: the solar its windows passed, their
        // conductance x area, the solar the wall absorbed, 0. The loads
        // program has already shared both solar values between the two
        // spaces, so they go to the wall record's words 1 and 2, not to its
        // word 0 (the solar the coupling puts on the wall's sunspace face),
        // which would count them a second time.
        for (std::int32_t n = 0; n < nwin && wr > 0 && wr + 36 <= aa.capacity(); ++n) {
            aa.setR(wr + ar::sunwall::kPassedSolar, val(q));
            aa.setR(wr + ar::sunwall::kWindowConductance, val(q + 1));
            aa.setR(wr + ar::sunwall::kAbsorbedSolar, val(q + 2));
            q += 4;
            // Wall records vary in length: 36 words plus 7 for each item counted in word 23, so a
            // count of 2 moves on by 50. The next record is found only through this one, which is
            // why an index out of range ends the loop.
            wr += 36 + 7 * static_cast<std::int64_t>(aa.i(wr + 23));
        }
        // Common walls to sunspaces: entries of (the other zone's slot, a
        // conductance, wall record). The coupling computes each wall's heat
        // with this zone at its loads temperature; the zone's conductance
        // grows by the wall's (windows, and the opaque part film to film)
        // so that the zone's own temperature enters as well.
        const std::int32_t kind = aa.i(z + zd::kInteriorKind);
        if (kind != 0) {
            namespace sw = ar::sunwall;
            const std::int32_t nw = countIn(rs, z + zd::kWallCount);
            const std::int64_t list = indexIn(rs, z + zd::kWallIndex);
            for (std::int32_t n = 0; n < nw && list > 0 && list + 3LL * n + 2 <= aa.capacity(); ++n) {
                const std::int64_t ent = list + 3LL * n;
                const std::int64_t W = indexIn(rs, ent + 2);
                // An entry without a usable wall record is passed over, and the entries after it
                // still count.
                if (W <= 0 || W + sw::kLength > aa.capacity()) continue;
                const std::int32_t slot = aa.i(ent);
                // The factor stays 1 when the slot or the zone number it leads to is out of range.
                // The zone number is stored as a real, hence the cast.
                float m = 1.0f;
                if (slot >= 1 && slot <= ar::zone::kMaxSlots) {
                    const auto other = static_cast<std::int32_t>(s.miscd.r(frame::kSlotZones + slot));
                    if (other >= 1 && other <= nzone)
                        m = std::max(1.0f, aa.r(p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(other - 1) * nczd +
                                                ar::zone::kMultiplier));
                }
                const float u = aa.r(W + sw::kU), rf = aa.r(W + sw::kFilm);
                // Series resistance of the wall and a film on both faces: area 100, U 0.25 and
                // film 0.68 give 100 / (4 + 1.36), about 18.7. A wall with U of 0 adds nothing,
                // which also avoids the division.
                const float opaque = u > 0.0f ? aa.r(W + sw::kArea) / (1.0f / u + 2.0f * rf) : 0.0f;
                setZ(276, Z(276) + m * (aa.r(W + sw::kWindowConductance) + opaque));
                if (kind == 2) setZ(235, Z(235) + m * aa.r(W + sw::kPassedSolar));
            }
            // A recursive filter: this hour's solar and the two hours before it, plus the filter's
            // own two past results, each with its weight. It must come after the wall loop, when
            // word 235 is complete, and it relies on the shifts made in the zone loop.
            if (kind == 2)
                setZ(238, Z(211) * Z(235) + Z(212) * Z(236) + Z(213) * Z(237) + Z(214) * Z(239) + Z(215) * Z(240));
            // The common walls have just raised word 276, so the past values set earlier are too
            // low and are filled again.
            if (firstOfPeriod) {
                setZ(226, Z(276));
                setZ(227, Z(276));
            }
        }
    }
    callHook(rs, hook::kZoneInputs, 0.0f);
}

// Works on the zones of the current system, so the pointer block must be set first. The load is
// corrected by the change in flow: a repeat at an unchanged zone temperature finds the same flow
// and adds nothing.
void CFMINF(RunState& rs) {
    auto& aa = rs.aa;
    const auto& p = rs.sys.ptrsys;
    const auto& w = rs.sim.weath;
    callHook(rs, hook::kInfiltrationStart, 0.0f);
    // The skip word suppresses the calculation, but the hooks at the start and the end still run.
    if (rs.sys.fnsys.i(hook::kInfiltrationSkip) == 0) {
        const float db = w.r(wth::kDryBulb), wind = w.r(wth::kWindSpeed), tout = w.r(wth::kDryBulbR);
        float pb = w.r(wth::kPressure);
        if (!(pb > 0.0f)) pb = 29.921f;
        const std::int32_t nz = p.i(ptrsys::kSystemZones), e1 = p.i(ptrsys::kFirstZoneInSystem);
        const std::int32_t nzd = p.i(ptrsys::kZoneInSystemLength);
        for (std::int32_t j = 1; j <= nz; ++j) {
            const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e + ar::zis::kZone);
            if (z <= 0) continue;
            const std::int32_t method = aa.i(z + ar::zone::kInfiltrationMethod);
            // Zones with other methods keep the flow and load they have.
            if (method != 3 && method != 4) continue;
            const float tzone = aa.r(e + ar::zis::kTemperature), tz = tzone + 460.0f;
            const float c1 = aa.r(z + zd::kInfC1), c2 = aa.r(z + zd::kInfC2), c3 = aa.r(z + zd::kInfC3);
            const float dt = std::fabs(tzone - db);
            // Method 4 combines the stack and wind terms as a root of squares: c1 100, c2 0.1, c3
            // 0.2, a difference of 25 and wind 10 give 100 x sqrt(1 + 1), about 141. Method 3
            // forms hourly air changes: 0.35 in a volume of 12000 gives 0.35 x 12000 / 60 = 70 per
            // minute.
            const float flow = method == 4 ? c1 * std::sqrt(c3 * c3 * dt + c2 * c2 * wind * wind)
                                           : (c1 + c2 * wind + c3 * dt) * aa.r(z + ar::zone::kVolume) / 60.0f;
            // Must be read before the new flow replaces it, because the load below needs the
            // difference.
            const float prev = aa.r(e + zw::kInfiltration);
            aa.setR(e + zw::kInfiltration, flow);
            // The load already contains the former flow's heat, so only the difference is added. A
            // rise from 50 to 70 with outdoor air 40 degrees colder, tz 530 and pressure 29.921
            // changes the load by about -862.
            aa.setR(e + zw::kReferenceLoad,
                    aa.r(e + zw::kReferenceLoad) + (flow - prev) * 14.4f * pb / (0.754f * tz) * (tout - tz));
        }
    }
    callHook(rs, hook::kInfiltrationEnd, 1.0f);
}

// Sums, over the zone's common walls, the weighted departure of wall words 4, 5 and 6 from the
// reference in word 3. OPSTRT uses them as the current, one-hour and two-hour terms of its
// balance. A zone without a wall list gets three zeros.
void wallSums(const RunState& rs, std::int64_t z, float& a1, float& a2, float& a3) {
    a1 = a2 = a3 = 0.0f;
    const std::int32_t nw = countIn(rs, z + zd::kWallCount);
    const std::int64_t list = indexIn(rs, z + zd::kWallIndex);
    if (list <= 0) return;
    for (std::int32_t n = 0; n < nw && list + 3LL * n + 2 <= rs.aa.capacity(); ++n) {
        const std::int64_t ent = list + 3LL * n;
        const std::int64_t W = indexIn(rs, ent + 2);
        if (W <= 0 || W + 6 > rs.aa.capacity()) continue;
        const float weight = rs.aa.r(ent + 1), ref = rs.aa.r(W + 3);
        a1 += weight * (rs.aa.r(W + 4) - ref);
        a2 += weight * (rs.aa.r(W + 5) - ref);
        a3 += weight * (rs.aa.r(W + 6) - ref);
    }
}

// Decides whether the current system must start now to meet the schedule k hours ahead. For each
// conditioned zone outside its target it predicts the temperature after one hour of running,
// extends that with the learned hourly rates and counts the zone if the recovery needs k hours or
// more. The targets and marks it stores are what learnRecovery works from.
void OPSTRT(RunState& rs, int k) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const auto& p = s.ptrsys;
    const std::int64_t sy = p.i(ptrsys::kCurrentSystem);
    const std::int32_t nz = p.i(ptrsys::kSystemZones), e1 = p.i(ptrsys::kFirstZoneInSystem);
    const std::int32_t nzd = p.i(ptrsys::kZoneInSystemLength);
    const std::int32_t target = rs.sim.time.i(time_::kScheduleHour) + k;
    const float c1 = s.miscd.r(miscd_air::kCons1);
    int c = 0;
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
        const std::int64_t z = aa.i(e + ar::zis::kZone);
        if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
        auto Z = [&](int n) { return aa.r(z + n); };
        auto E = [&](int n) { return aa.r(e + n); };
        const std::int32_t hs = aa.i(z + zd::kHeatSchedule), cs = aa.i(z + zd::kCoolSchedule);
        const float half = Z(zd::kHalfRange);
        // The targets are the edges of the throttling range: a heating schedule of 70 with half 1
        // gives 69, a cooling schedule of 76 gives 77. Without a schedule, the value of -999 or
        // 999 keeps that side from calling for a start.
        const float ht = hs > 0 ? scheduleAt(rs, hs, target) - half : -999.0f;
        const float ct = cs > 0 ? scheduleAt(rs, cs, target) + half : 999.0f;
        aa.setR(e + zw::kHeatTarget, ht);
        aa.setR(e + zw::kCoolTarget, ct);
        const float T = E(1);
        bool heating;
        float ts;
        // Heating is tested first; a zone within its targets, or whose side is not available, goes
        // no further and is not counted.
        if (T < ht && s.systd.r(systd::kHeat) != 0.0f) {
            heating = true;
            ts = aa.r(sy + sysw::kHeatSupplyT);
        } else if (T > ct && s.systd.r(systd::kCool) != 0.0f) {
            heating = false;
            ts = aa.r(sy + ar::sys::kCoolSupplyT);
        } else {
            continue;
        }
        float flow = E(ar::zis::kFlow);
        if (heating) {
            const std::int32_t fs = aa.i(z + ar::zone::kFlowSchedule);
            if (fs > 0 && aa.i(z + zd::kFlowScheduleAlt) != 3) {
                float v = SCHVAL(rs, fs);
                // The value -999 is a signal to take the fraction from word 243. It must be caught
                // before the clamp, which would turn it into 0.01.
                if (v == -999.0f) v = E(243);
                flow = E(ar::zis::kFlow) * std::clamp(v, 0.01f, 1.0f);
            } else {
                flow = E(241);
            }
        }
        // The weighting factors are stored per unit and scaled here by the zone's own factor.
        const float g = Z(zd::kGFactor);
        const float g0 = Z(173) * g, g1 = Z(174) * g, g2 = Z(175) * g, g3 = Z(176) * g;
        float a1, a2, a3;
        wallSums(rs, z, a1, a2, a3);
        const float ext = heating ? (aa.i(z + zd::kHeatingKind) == 2 ? Z(ar::zone::kBaseboard) : E(233)) : 0.0f;
        const float ref = Z(zd::kReferenceT);
        // The balance of one hour ago, with that hour's conductance, temperature and load; h2 is
        // the same for two hours ago. They carry the heat stored in the zone into the prediction.
        const float h1 = (c1 * E(301) + Z(226)) * (ref - T) + E(298) + E(245) - E(5) - E(233) + a2;
        const float h2 = (c1 * E(302) + Z(227)) * (ref - E(2)) + E(299) + E(246) - E(6) - E(234) + a3;
        // The zone's heat balance solved for the temperature at the end of the hour. The supply
        // air acts on the mean of the start and end temperatures, so half of T stands here and the
        // other half goes into the denominator as 0.5 x flow.
        const float n = c1 * flow * (ts - 0.5f * T) + (c1 * E(300) + Z(276)) * ref + E(297) + Z(274) - ext + a1 +
                        Z(zd::kHistory1) * h1 + Z(zd::kHistory2) * h2 - g1 * T - g2 * E(2) - g3 * E(3);
        const float den = g0 + Z(276) + c1 * (E(300) + 0.5f * flow);
        // With nearly no conductance or flow there is nothing to divide by, and the zone is taken
        // to stay at T.
        float tp = std::fabs(den) > 1.0e-6f ? n / den : T;
        int i = 1;
        // i becomes the hour in which the target is met. Heating to 69 with a first prediction of
        // 63 and rates of 3 gives 63, 66, 69, so i is 3. After five misses it ends at 6.
        for (; i <= 5; ++i) {
            if (heating ? tp >= ht : tp <= ct) break;
            tp += E(heating ? zw::kHeatRates + i : zw::kCoolRates + i);
        }
        // A zone that needs 3 hours counts when k is 2 or 3, but not when k is 4.
        if (i >= k) ++c;
    }
    // Strictly more zones than the threshold are needed: at 0 a single zone starts the system, at
    // 1 it takes two.
    if (static_cast<float>(c) > aa.r(sy + ar::sys::kOptimumStartZones)) {
        s.systd.setR(systd::kFan, 1.0f);
        aa.setI(sy + sysw::kStartFlag, 1);
        // learnRecovery counts its hours from this one.
        aa.setI(sy + sysw::kStartHour, rs.sim.time.i(time_::kHour));
        std::int32_t marked = 0;
        for (std::int32_t j = 1; j <= nz; ++j) {
            const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e + ar::zis::kZone);
            if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
            const float T = aa.r(e + 1);
            // 1 marks a zone that is too warm, -1 one that is too cold and 0 one with nothing to
            // learn. The test uses the temperature at the start, whether or not the zone was
            // counted above.
            const float mark = T > aa.r(e + zw::kCoolTarget) ? 1.0f : T < aa.r(e + zw::kHeatTarget) ? -1.0f : 0.0f;
            aa.setR(e + zw::kMark, mark);
            if (mark != 0.0f) ++marked;
        }
        aa.setI(sy + sysw::kTracked, marked);
    }
    callHook(rs, hook::kOptimumStart, 0.0f);
}

// Updates the rates OPSTRT uses, from the temperature change seen in each hour after an optimum
// start. It needs the current system set and the previous temperature still in place.
void learnRecovery(RunState& rs, std::int32_t hour) {
    auto& aa = rs.aa;
    const auto& p = rs.sys.ptrsys;
    const std::int64_t sy = p.i(ptrsys::kCurrentSystem);
    if (aa.i(sy + sysw::kTracked) == 0) return;
    // Hours since the start select the rate: a start at 5 and a call at 7 update rate 2. There are
    // five rates, so after the fifth hour the tracking ends even if zones are still short of their
    // target.
    const std::int32_t t = hour - aa.i(sy + sysw::kStartHour);
    if (t > 5) {
        aa.setI(sy + sysw::kTracked, 0);
        return;
    }
    if (t <= 0) return;
    const std::int32_t nz = p.i(ptrsys::kSystemZones), e1 = p.i(ptrsys::kFirstZoneInSystem);
    const std::int32_t nzd = p.i(ptrsys::kZoneInSystemLength);
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
        const float mark = aa.r(e + zw::kMark);
        if (mark == 0.0f) continue;
        const float T = aa.r(e + 1), d = T - aa.r(e + zw::kPrevT);
        const bool cooling = mark > 0.0f;
        const std::int64_t rw = e + (cooling ? zw::kCoolRates : zw::kHeatRates) + t;
        const float rate = aa.r(rw);
        const bool short_ = cooling ? T > aa.r(e + zw::kCoolTarget) : T < aa.r(e + zw::kHeatTarget);
        if (short_) {
            // While the zone is still short, the whole hour was recovery, so the rate moves
            // halfway to what was seen: a rate of 2 and a rise of 4 give 3.
            aa.setR(rw, (d + rate) * 0.5f);
        } else {
            // In the hour the target is reached, the change may be cut short by control, so it may
            // only make the rate faster. In heating a rate of 3 stays 3 after a rise of 1 but
            // becomes 5 after a rise of 5; cooling changes are negative, hence the minimum.
            aa.setR(rw, cooling ? std::min(rate, d) : std::max(rate, d));
            aa.setR(e + zw::kMark, 0.0f);
            // The count must fall with each cleared mark, so that it reaches 0 and the test at the
            // top ends the learning.
            aa.setI(sy + sysw::kTracked, aa.i(sy + sysw::kTracked) - 1);
        }
    }
}

}  // namespace engine
