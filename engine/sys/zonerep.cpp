// The zone's hour in its report sums (RPTZON), the system and zone
// hourly-report buffers (USERSR, USERZR) and the row sort of the reader.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sys/books.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"

namespace engine {

namespace {

using namespace airrec;

// Adds the current hour of a zone to sums, peaks and bin counts in the work array, fills the
// hourly report buffers and sorts rows of words in place. ZONEHOUR takes the current
// zone-in-system record, marks a missed zone and passes on to RPTZON when the report flag is set.
// RPTZON reads the zone and system hour blocks, so these must already hold the hour's results.
// Most quantities are kept twice in one record, for the month and for the run. USERSR and USERZR
// instead get their records as arguments and copy words to fixed buffer slots.
bool selected(const RunState& rs, int k) { return rs.sim.report.i(report::entry(k, 2)) > 0; }
void addR(WorkArray& aa, std::int64_t k, float v) { aa.setR(k, aa.r(k) + v); }
void addI(WorkArray& aa, std::int64_t k) { aa.setI(k, aa.i(k) + 1); }

// Counts v against r in the 11 bins from word first and in the total word.
void bin(WorkArray& aa, std::int64_t e, int first, int total, float v, float r) {
    // With first 61 and total 72, a loadBin result of 1 counts in word 61 and 11 in word 71, so
    // the total follows directly after the bins.
    addI(aa, e + first + books::loadBin(v, r) - 1);
    addI(aa, e + total);
}

// A sum (month and run) and a peak (month with the hour key, run with the date).
struct PeakSet {
    // Offsets from the start of the record. Callers fill them by position, so a changed order here
    // would send values to other words.
    int monthSum, runSum, monthPeak, monthKey, runPeak, runDate;
};
// Raises each peak first and then compares for equality, so a new peak and a tie both stamp the
// time and the latest tying hour stays. With 5 stored, a v of 7 is stored, equals the peak and
// writes the key.
void peakSet(RunState& rs, std::int64_t e, const PeakSet& w, float v) {
    auto& aa = rs.aa;
    addR(aa, e + w.monthSum, v);
    addR(aa, e + w.runSum, v);
    if (v > aa.r(e + w.monthPeak)) aa.setR(e + w.monthPeak, v);
    if (v == aa.r(e + w.monthPeak)) aa.setI(e + w.monthKey, rs.sys.ptrsys.i(ptrsys::kHourKey));
    if (v > aa.r(e + w.runPeak)) aa.setR(e + w.runPeak, v);
    // Month times 32 leaves room for days up to 31: 31 December gives 12 x 32 + 31 = 415.
    if (v == aa.r(e + w.runPeak))
        aa.setI(e + w.runDate, rs.sim.time.i(time_::kMonth) * 32 + rs.sim.time.i(time_::kDay));
}

// The comparison is strict: with 3 warm-up passes, pass 4 is the first one to enter the sums.
bool pastWarmup(const RunState& rs) {
    return rs.sys.deshrq.i(air::deshrq::kPass) > rs.sys.deshrq.i(air::deshrq::kWarmups);
}

}  // namespace

void ZONEHOUR(RunState& rs) {
    const auto& p = rs.sys.ptrsys;
    const std::int64_t e = p.i(ptrsys::kCurrentZoneInSystem);
    if (e > 0) {
        const std::int64_t z = rs.aa.i(e + zis::kZone);
        const float off = rs.sys.zoned.r(6);  // beyond the throttling range: above +1 over cooling, below -1 under heating
        // The flag is only raised here, so a later zone within range does not undo it. It is also
        // set during warm-up, which only RPTZON tests. A value of exactly 1 or -1 is still in
        // range.
        if (z > 0 && rs.aa.i(z + zone::kType) == 1 && (off > 1.0f || off < -1.0f)) rs.sys.books.missed.zone = true;
    }
    if (p.i(ptrsys::kZoneReports) != 0) RPTZON(rs);
}

void RPTZON(RunState& rs) {
    if (!pastWarmup(rs)) return;
    auto& aa = rs.aa;
    const auto& p = rs.sys.ptrsys;
    const auto& zd = rs.sys.zoned;
    const auto& sd = rs.sys.systd;
    const std::int64_t e = p.i(ptrsys::kCurrentZoneInSystem);
    const std::int64_t s = p.i(ptrsys::kCurrentSystem);
    if (e <= 0 || s <= 0) return;
    const std::int64_t z = aa.i(e + zis::kZone);
    const std::int32_t type = aa.i(s + sys::kType);
    const std::int32_t hourKey = p.i(ptrsys::kHourKey), weatherKey = p.i(ptrsys::kWeatherKey);
    const std::int32_t date = rs.sim.time.i(time_::kMonth) * 32 + rs.sim.time.i(time_::kDay);

    // 1-2. Sums.
    const float load = aa.r(e + zis::kExtraction);
    // Positive and negative loads are summed apart, so they cannot cancel. The run's sums, bins
    // and peaks lie 94 words after the month's (25 and 119, 61 and 155, 96 and 190), but the time
    // words and the counters below do not follow that step.
    addR(aa, e + 25, std::max(load, 0.0f));
    addR(aa, e + 119, std::max(load, 0.0f));
    addR(aa, e + 26, std::min(load, 0.0f));
    addR(aa, e + 120, std::min(load, 0.0f));
    const int words[4] = {40, 5, 22, 23};
    for (int k = 0; k < 4; ++k) {
        addR(aa, e + 27 + k, zd.r(words[k]));
        addR(aa, e + 121 + k, zd.r(words[k]));
    }
    // 3. Extremes with their times.
    for (int base : {90, 184}) {
        // These words need starting values set beforehand: a minimum left at 0 would never take a
        // temperature of 65.
        aa.setR(e + base, std::max(aa.r(e + base), zd.r(40)));
        aa.setR(e + base + 1, std::min(aa.r(e + base + 1), zd.r(5)));
        aa.setR(e + base + 2, std::min(aa.r(e + base + 2), zd.r(22)));
        aa.setR(e + base + 3, std::max(aa.r(e + base + 3), zd.r(23)));
    }
    // Must follow the loop above: equality then means that this hour set or tied the extreme. Word
    // 92 is base 90 plus 2, and word 186 is its run counterpart.
    if (zd.r(22) == aa.r(e + 92)) {
        aa.setI(e + 105, hourKey);
        aa.setI(e + 107, weatherKey);
    }
    if (zd.r(23) == aa.r(e + 93)) {
        aa.setI(e + 106, hourKey);
        aa.setI(e + 108, weatherKey);
    }
    if (zd.r(22) == aa.r(e + 186)) aa.setI(e + 194, date);
    if (zd.r(23) == aa.r(e + 187)) aa.setI(e + 195, date);

    // 4. Zone temperature range and the hours off the set-points.
    const bool counted = sd.r(23) != 0.0f || (z > 0 && aa.r(z + zone::kBaseboard) > 0.0f && sd.r(24) != 0.0f);
    if (counted) {
        const float t = aa.r(e + zis::kTemperature);
        // Both words are 0 after the month's clear: the first counted hour sets them.
        if (aa.r(e + 115) == 0.0f && aa.r(e + 116) == 0.0f) {
            // Without this start the minimum would stay at 0. A first hour of 72 gives 72 and 72,
            // and a next one of 68 gives 72 and 68.
            aa.setR(e + 115, t);
            aa.setR(e + 116, t);
        }
        aa.setR(e + 115, std::max(aa.r(e + 115), t));
        aa.setR(e + 116, std::min(aa.r(e + 116), t));
    }
    // These counters do not depend on the counted test, so they also run in hours that leave the
    // temperature range alone.
    if (zd.r(6) > 1.0f) {
        addI(aa, e + 118);
        addI(aa, e + 229);
    } else if (zd.r(6) < -1.0f) {
        addI(aa, e + 117);
        addI(aa, e + 228);
    }

    const bool conditioned = z > 0 && aa.i(z + zone::kType) == 1;
    const float flow = aa.r(e + zis::kFlow);
    // 6. The zone SS-P sets.
    const bool zoneUnits = type == 6 || type == 7 || type == 9 || type == 15 || type == 22;
    if (zoneUnits && conditioned && (selected(rs, 23) || selected(rs, 27))) {
        const float f = rs.sys.miscd.r(miscd::kBtuToKw);
        // The bins set word 2 against the zone flow, while the sum and peak take word 56. The word
        // 3 branch uses the same 56 with its own offsets.
        if (zd.r(2) > 0.0f) {
            bin(aa, e, 61, 72, zd.r(2), flow);
            bin(aa, e, 155, 166, zd.r(2), flow);
            peakSet(rs, e, {33, 127, 96, 111, 190, 198}, zd.r(56));
        }
        if (zd.r(3) > 0.0f) {
            bin(aa, e, 73, 84, zd.r(3), flow);
            bin(aa, e, 167, 178, zd.r(3), flow);
            peakSet(rs, e, {34, 128, 97, 112, 191, 199}, zd.r(56));
        }
        if (type == 15 || type == 22) {
            if (sd.r(62) > 0.0f) {
                bin(aa, e, 37, 48, sd.r(62), 1.0f);
                bin(aa, e, 131, 142, sd.r(62), 1.0f);
                peakSet(rs, e, {35, 129, 98, 113, 192, 200}, f * zd.r(58));
            }
            if (sd.r(61) > 0.0f) {
                bin(aa, e, 49, 60, sd.r(61), 1.0f);
                bin(aa, e, 143, 154, sd.r(61), 1.0f);
                peakSet(rs, e, {36, 130, 99, 114, 193, 201}, f * zd.r(57));
            }
            // The unit's heating and cooling electric power of the hour, where
            // the water-loop and packaged units leave them.
            peakSet(rs, e, {31, 125, 94, 109, 188, 196}, aa.r(e + zonal::zisw::kHeatElec));
            // Neither power set is tested for being above zero. An idle hour adds 0, and while the
            // peak is still 0 it ties and stamps the time.
            peakSet(rs, e, {32, 126, 95, 110, 189, 197}, aa.r(e + zonal::zisw::kCoolElec));
        }
    }
    // 7. SS-R counts.
    if (conditioned) {
        // Both branches share the bins from word 202, but only the second fills those from 214,
        // measured against record word 241 instead of the flow.
        if (aa.i(s + sys::kKind) == 0) {
            if (zd.r(4) > 0.0f) bin(aa, e, 202, 213, zd.r(4), flow);
        } else {
            if (zd.r(3) > 0.0f) bin(aa, e, 202, 213, zd.r(3), flow);
            if (zd.r(2) != 0.0f) bin(aa, e, 214, 225, zd.r(2), aa.r(e + 241));
        }
        if (rs.sys.ddsdat.i(20) == e) addI(aa, e + 226);
        if (rs.sys.ddsdat.i(21) == e) addI(aa, e + 227);
    }
}

void USERSR(RunState& rs, std::int32_t system) {
    auto& aa = rs.aa;
    auto& s_ = rs.sys;
    const std::int64_t s = system;
    if (s <= 0) return;
    const std::int64_t b = aa.i(s + sys::kHourlyBuffer);
    if (b <= 0) return;
    auto& sd = s_.systd;
    // These five system words are set before the copy below because slots 1 to 89 are taken from
    // them. They keep the new values after the return.
    sd.setR(32, aa.r(s + sys::kHourElectric));
    sd.w(27) = s_.miscd.w(miscd_air::kCons1);
    sd.w(28) = s_.miscd.w(miscd_air::kCons2);
    sd.w(29) = s_.miscd.w(miscd_air::kCons3);
    sd.w(40) = s_.miscd.w(miscd_air::kMassFactor);
    Word* v = aa.span(b, 291) - 1;  // v[n] is slot n
    for (int n = 1; n <= 89; ++n) v[n] = sd.w(n);
    for (int n = 1; n <= 31; ++n) v[89 + n] = s_.dsystd.w(n);
    // Words 35 to 38 land in slots 121 to 124, right behind slot 120 where the loop above ends.
    for (int n = 35; n <= 38; ++n) v[86 + n] = s_.dsystd.w(n);
    v[125] = sd.w(106);
    v[126] = s_.miscd.w(miscd::kBtuToKw);
    v[127] = s_.miscd.w(miscd::kKwToBtu);
    v[128] = sd.w(109);
    // Slots 129-133 belong to the water-cooled condenser words, not built:
    // they stay as they are.
    for (int n = 1; n <= 15; ++n) v[138 + n] = s_.wsedat.w(n);
    for (int n = 1; n <= 60; ++n) v[154 + n] = s_.shp.w(n);
    for (int n = 1; n <= 12; ++n) v[214 + n] = s_.ddsdat.w(n);
    // With refrigeration present, slots 268 and 290 are not written and keep what they held.
    if (aa.i(s + sys::kRefrigeration) <= 0) {
        v[268] = sd.w(107);
        v[290] = sd.w(108);
    }
}

void USERZR(RunState& rs, std::int32_t zoneInSystem, std::int32_t zoneData) {
    auto& aa = rs.aa;
    const std::int64_t e = zoneInSystem, d = zoneData;
    if (e <= 0 || d <= 0) return;
    const std::int64_t b = aa.i(d + zone::kHourlyBuffer);
    if (b <= 0) return;
    const auto& zd = rs.sys.zoned;
    Word* v = aa.span(b, 90) - 1;
    v[1] = aa.w(e + 297);
    for (int n = 2; n <= 4; ++n) v[n] = aa.w(d + 270 + n);
    v[5] = aa.w(e + 300);
    v[6] = aa.w(e + 1);
    v[7] = aa.w(e + 4);
    v[8] = aa.w(e + 5);
    v[9] = aa.w(d + 276);
    v[10].setR(0.0f);
    for (int n = 1; n <= 45; ++n) v[10 + n] = zd.w(n);
    v[56] = aa.w(d + 235);
    v[57] = aa.w(d + 238);
    for (int n = 49; n <= 53; ++n) v[9 + n] = zd.w(n);
    // The loop above has just put word 52 in slot 61 (9 + 52), and this replaces it with the
    // opposite sign, so it must come after.
    v[61].setR(-zd.r(52));
    v[63] = aa.w(e + 183);
    v[64].setR(-aa.r(e + 182));
    // Slots 65-69 belong to the water-cooled condenser words, not built.
    for (int n = 1; n <= 12; ++n) v[74 + n] = rs.sys.wsedat.w(n);
}

void sortRows(RunState& rs, std::int64_t first, std::int32_t rows, std::int32_t keys, std::int32_t len) {
    // Also protects the clamp below, whose upper bound len must not be less than 1.
    if (rows < 2 || len < 1) return;
    keys = std::clamp(keys, 1, len);
    Word* t = rs.aa.span(first, static_cast<std::int64_t>(rows) * len);
    std::vector<int> order(static_cast<std::size_t>(rows));
    for (int k = 0; k < rows; ++k) order[static_cast<std::size_t>(k)] = k;
    // Equal keys keep their input order, as the neighbour exchange does.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k = 0; k < keys; ++k) {
            // Keys are compared as signed integers, the first differing word deciding: (3, 9)
            // comes before (4, 1).
            const std::int32_t x = t[a * len + k].i(), y = t[b * len + k].i();
            if (x != y) return x < y;
        }
        return false;
    });
    // Rows are written back over their own source, so they are read from a copy. With order 2, 0,
    // 1, row 0 is overwritten before row 1 needs it.
    std::vector<Word> copy(t, t + static_cast<std::ptrdiff_t>(rows) * len);
    for (int k = 0; k < rows; ++k)
        std::copy_n(copy.begin() + static_cast<std::ptrdiff_t>(order[static_cast<std::size_t>(k)]) * len, len,
                    t + static_cast<std::ptrdiff_t>(k) * len);
}

void SORT(RunState& rs, std::int64_t first, std::int32_t n, std::int32_t len) {
    sortRows(rs, first, n, std::min(2, len), len);
}

}  // namespace engine
