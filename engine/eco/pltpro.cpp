// The hourly pass over the meters file: per rate the month's energy and
// demand, the scheduled energy costs and qualifier flags; per block charge
// and ratchet the sums over their own hours.
#include <algorithm>
#include <cstring>
#include <vector>

#include "eco/common.h"
#include "engine/calendar.h"

namespace engine {

using namespace eco;

namespace {

// Slots 1 to 12 hold the previous hour's values and 13 to 24 the current hour's, so a window can
// reach back across the hour. Slot 25 is one further word that enters the demand with a minus
// sign.
constexpr int kSlots = 25;

std::int32_t monthLength(const RunState& rs, int m) { return rs.sim.time.i(time_::kDaysPerMonth + m - 1); }

// Reads the day record into the day tables; false at the end of the file.
bool readDay(RunState& rs, int unit, std::int32_t nmt, std::int32_t k) {
    // A day's record holds 24 hours of one value per meter, then 24 hours of the sub-hourly values
    // of the first k meters. Both parts are ordered by hour first and meter second.
    std::vector<std::uint8_t> bytes;
    if (!rs.io.readRecord(unit, bytes)) return false;
    const std::size_t hourly = static_cast<std::size_t>(24) * static_cast<std::size_t>(nmt);
    const std::size_t sub = static_cast<std::size_t>(24) * static_cast<std::size_t>(k) * mt::kSubHourlyValues;
    const std::size_t have = bytes.size() / sizeof(float);
    // A short record would leave part of the day unset, so the run is aborted; values beyond the
    // expected count are ignored. The exception leaves PLTPRO as well and is met by the guard ECON
    // puts around COSTEN.
    if (have < hourly + sub) {
        MSGSIM(rs, -1);
        const std::string name = rs.io.fileName(unit);
        messageLine(rs, "Record " + std::to_string(rs.io.recordNumber(unit)) + " of the hourly meters file " +
                            (name.empty() ? std::string("(scratch file)") : name) + " holds " + std::to_string(have) +
                            " values; " + std::to_string(hourly + sub) + " expected.");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("short hourly meters record");
    }
    auto& e = rs.eco;
    if (hourly) std::memcpy(e.dayValues.data(), bytes.data(), hourly * sizeof(float));
    if (sub) std::memcpy(e.subHourly.data(), bytes.data() + hourly * sizeof(float), sub * sizeof(float));
    return true;
}

// The demand of the hour from the sub-hourly values of the rate's meters.
float subHourlyDemand(RunState& rs, std::int64_t p, std::int32_t r, float energy) {
    // Each rate owns its own run of 25 slots, which must survive from one hour to the next.
    float* s = rs.eco.slots.data() + static_cast<std::size_t>(kSlots) * static_cast<std::size_t>(r - 1);  // s[0] = slot 1
    const std::int32_t nm = I(rs, p, ur::kMeterCount);
    for (int k = 0; k < nm; ++k) {
        const std::int64_t q = I(rs, p, ur::kMeters + k);
        for (int v = 0; v < mt::kSubHourlyValues; ++v) s[12 + v] += R(rs, q, mt::kSubHourly + v);
    }
    const int n = I(rs, p, ur::kSteps);
    float w = 0.0f;
    bool any = false;
    // Keeps the largest window sum. The any flag lets the first sum count even when it is
    // negative, as it would lose against the starting 0.
    auto window = [&](int lastSlot) {  // sum of the n slots ending at lastSlot (1-based)
        float sum = 0.0f;
        for (int j = lastSlot - n + 1; j <= lastSlot; ++j) sum += s[j - 1];
        if (!any || sum > w) w = sum;
        any = true;
    };
    if (I(rs, p, ur::kSlidingWindow) == 1) {
        // A sliding window may end at any slot of the current hour. With 3 steps, the one ending
        // at slot 13 covers 11 to 13 and so takes two values of the previous hour. The caller's
        // limit of fewer than 12 steps keeps the lowest index inside the slots.
        for (int last = 13; last <= 24; ++last) window(last);
    } else {
        // Fixed windows lie side by side within the hour: 3 steps give slots 13 to 15, 16 to 18,
        // 19 to 21 and 22 to 24.
        for (int last = 12 + n; last <= 24; last += n) window(last);
    }
    // The window sum is scaled to a full hour: a 15-minute window holding 30 counts as 4 * 30 =
    // 120.
    const float d = R(rs, p, ur::kIntervalsPerHour) * w + energy - s[24];
    // The current hour becomes the previous one, and the upper slots are cleared because the next
    // call adds into them.
    for (int j = 0; j < 12; ++j) s[j] = s[12 + j];
    for (int j = 12; j < kSlots; ++j) s[j] = 0.0f;
    return d;
}

}  // namespace

// Walks the run periods hour by hour and adds to month words in the rate, block-charge and ratchet
// records. DEFCHK must have run first, since the meters, schedules and lists are followed here as
// record pointers, not as numbers.
void PLTPRO(RunState& rs) {
    auto& e = rs.eco;
    const std::int32_t nmt = countOf(rs, ptreco::kMeters), nur = countOf(rs, ptreco::kRates);
    // Only the first k meters carry sub-hourly values, so k is held between 0 and the number of
    // meters.
    std::int32_t k = e.ptreco.i(ptreco::kSubHourlyMeters);
    if (k < 0) k = 0;
    if (k > nmt) k = nmt;
    e.dayValues.assign(static_cast<std::size_t>(24) * static_cast<std::size_t>(nmt), 0.0f);
    e.subHourly.assign(static_cast<std::size_t>(24) * static_cast<std::size_t>(k) * mt::kSubHourlyValues, 0.0f);
    e.slots.assign(static_cast<std::size_t>(kSlots) * static_cast<std::size_t>(nur), 0.0f);
    const int unit = rs.unitOf(files::kPlot);
    const std::int64_t T = e.runse.i(runse::kScheduleBase), B = e.runse.i(runse::kWeekBlockBase);
    const std::int32_t holidaySet = e.runse.i(runse::kHolidaySet) > 0 ? e.runse.i(runse::kHolidaySet) : 1;
    const std::int32_t periods = rs.sim.irunpd.i(irunpd::kCount);
    auto& t = rs.sim.time;
    // Design-day periods come first and are not billed: with 2 of them among 3 periods, only
    // period 3 is read.
    for (std::int32_t period = e.runse.i(runse::kDesignPeriods) + 1; period <= periods; ++period) {
        rs.sim.irunpd.setI(irunpd::kCurrent, period);
        std::int32_t count = e.runse.i(runse::kScheduleCount);
        TIMZRO(rs, T, count, B, holidaySet, 0);
        if (rs.status() != 0) return;
        LoopBound hoursBound("economics hourly pass", 24 * 367);
        for (;;) {
            hoursBound.tick();
            TIMINC(rs, T, count, B, holidaySet, 0);
            if (rs.status() != 0) return;
            const std::int32_t hour = t.i(time_::kHour), month = t.i(time_::kMonth), day = t.i(time_::kDay);
            // One record is read at the first hour of each day and serves all 24. A false result
            // means the file ended before the run periods did.
            if (hour == 1 && !readDay(rs, unit, nmt, k)) {
                MSGSIM(rs, -1);
                messageLine(rs, "Errors generated when reading daily ECONOMICS file");
                MESSAGEBOX(rs, "Error reading HVAC hourly meters file - ABORTING", "PLTPRO Errors", 0x2010);
                rs.setStatus(wctrl::kErrors);
                return;
            }
            // The meters' values of the hour.
            for (std::int32_t m = 1; m <= nmt; ++m) {
                const std::int64_t q = recordOf(rs, ptreco::kMeters, m);
                // The hour is the outer index: hour 2 of meter 3 among 5 meters is value (2 - 1) *
                // 5 + 2 = 7, counted from 0.
                setR(rs, q, mt::kHourValue, e.dayValues[static_cast<std::size_t>((hour - 1) * nmt + (m - 1))]);
                if (m <= k)
                    for (int v = 0; v < mt::kSubHourlyValues; ++v)
                        setR(rs, q, mt::kSubHourly + v,
                             e.subHourly[(static_cast<std::size_t>(hour - 1) * static_cast<std::size_t>(k) + static_cast<std::size_t>(m - 1)) *
                                             mt::kSubHourlyValues + static_cast<std::size_t>(v)]);
            }
            for (std::int32_t r = 1; r <= nur; ++r) {
                const std::int64_t p = recordOf(rs, ptreco::kRates, r);
                // Billing month.
                int bm = month;
                // Days after the billing day belong to the next month's bill, and December runs
                // over into January. With a billing day of 25, June 26 is billed in month 7.
                if (day > I(rs, p, ur::billingDay(month))) bm = month == 12 ? 1 : month + 1;
                float energy = 0.0f;
                const std::int32_t nm = I(rs, p, ur::kMeterCount);
                for (int j = 0; j < nm; ++j) energy += R(rs, I(rs, p, ur::kMeters + j), mt::kHourValue);
                float demand = energy;
                // Only a rate of type 3 with a window shorter than an hour needs the sub-hourly
                // values; for the others the hour's energy serves as its demand.
                if (I(rs, p, ur::kType) == 3 && I(rs, p, ur::kSteps) < 12) demand = subHourlyDemand(rs, p, r, energy);
                // Sums.
                addR(rs, p, ur::meteredEnergy(bm), energy);
                // A schedule pointer of 0 means the rate has no such schedule, and the sum stays
                // as it was.
                if (const std::int64_t s = I(rs, p, ur::kEnergyPriceSchedule)) addR(rs, p, ur::energyCharge(bm), energy * scheduleValue(rs, s));
                if (const std::int64_t s = I(rs, p, ur::kSecondEnergySchedule)) addR(rs, p, ur::secondEnergy(bm), energy * scheduleValue(rs, s));
                // Demand.
                const bool daily = R(rs, p, ur::kDemandInterval) > 60.0f;
                setR(rs, p, ur::meteredDemand(bm), std::max(R(rs, p, ur::meteredDemand(bm)), demand));
                addR(rs, p, ur::kDaySum, energy);
                if (hour == 24) {
                    // With a demand interval above 60 minutes the whole day's energy also competes
                    // for the month's peak. The day sum is cleared at hour 24 for every rate, so
                    // each day starts from zero.
                    if (daily) setR(rs, p, ur::meteredDemand(bm), std::max(R(rs, p, ur::meteredDemand(bm)), R(rs, p, ur::kDaySum)));
                    setR(rs, p, ur::kDaySum, 0.0f);
                }
                // Qualifier.
                if (I(rs, p, ur::kQualifierSchedule) == 0) {
                    setI(rs, p, ur::monthFlag(bm), 1);
                } else if (hour == 1 && month == bm && day == std::min(I(rs, p, ur::billingDay(bm)), monthLength(rs, bm))) {
                    // The schedule is sampled once a month, at hour 1 of the billing day, and the
                    // flag holds for that whole bill. A billing day past the month's end moves to
                    // its last day: 31 in April is tested on April 30.
                    const float v = scheduleValue(rs, I(rs, p, ur::kQualifierSchedule));
                    setI(rs, p, ur::monthFlag(bm), v == R(rs, p, ur::kInvertValue) ? 1 : 0);
                }
                // Block charges.
                const std::int32_t nb = I(rs, p, ur::kBlockCount);
                for (int b = 0; b < nb; ++b) {
                    const std::int64_t q = I(rs, p, ur::kBlockCharges + b);
                    // DEFCHK leaves a 0 in the list where a block charge did not exist.
                    if (q <= 0) continue;
                    bool on = true;
                    if (const std::int64_t s = I(rs, q, bc::kSchedule)) {
                        const float v = scheduleValue(rs, s);
                        on = v == R(rs, q, bc::kScheduleValue);
                        // Counts how often the schedule value changes within the billing month.
                        // The last value stays in the record, so a change between two days or two
                        // months is also seen.
                        if (v != R(rs, q, bc::kPreviousValue)) {
                            setI(rs, q, bc::scheduleChanges(bm), I(rs, q, bc::scheduleChanges(bm)) + 1);
                            setR(rs, q, bc::kPreviousValue, v);
                        }
                    }
                    if (on) {
                        // Energy, peak and hours count only while the schedule selects this block
                        // charge; the month's hours below count regardless, so the two can be
                        // compared.
                        addR(rs, q, bc::hoursEnergy(bm), energy);
                        setR(rs, q, bc::hoursDemand(bm), std::max(R(rs, q, bc::hoursDemand(bm)), demand));
                        addR(rs, q, bc::hours(bm), 1.0f);
                    }
                    addR(rs, q, bc::monthHours(bm), 1.0f);
                }
                // Distinct ratchets.
                const std::int32_t nd = I(rs, p, ur::kDistinctCount);
                // A ratchet named several times by one rate is in this list once, so its sums are
                // not doubled.
                for (int j = 0; j < nd; ++j) {
                    const std::int64_t q = I(rs, p, ur::kDistinct + j);
                    if (q <= 0) continue;
                    const std::int64_t s = I(rs, q, ra::kSchedule);
                    const bool on = s == 0 || scheduleValue(rs, s) == R(rs, q, ra::kScheduleValue);
                    if (on) {
                        setR(rs, q, ra::demand(bm), std::max(R(rs, q, ra::demand(bm)), demand));
                        // Unlike the rate's own day sum, this one holds only the hours in which
                        // the ratchet applies.
                        addR(rs, q, ra::kDaySum, energy);
                        setI(rs, q, ra::hadHours(bm), 1);
                    }
                    if (hour == 24) {
                        // The day sum competes only once the ratchet has had an hour in this
                        // billing month, so an unused month gets no peak from it.
                        if (daily && I(rs, q, ra::hadHours(bm)))
                            setR(rs, q, ra::demand(bm), std::max(R(rs, q, ra::demand(bm)), R(rs, q, ra::kDaySum)));
                        setR(rs, q, ra::kDaySum, 0.0f);
                    }
                }
            }
            // The test comes after the work so that the period's last hour is still counted.
            if (t.i(time_::kEndOfPeriod) == endcode::kPeriod) break;
        }
    }
}

}  // namespace engine
