/*
 * Supplies the weather of the current hour from a packed file with two blocks of days per month.
 * INIT0 reads the header and must run before WEATHI, which finds the block for the date in the
 * time words, unpacks four words for the hour and writes the results to the weather words. The
 * last block read stays in memory, so further hours of its days need no reading. WTHIN0 stores one
 * day and switches replay on, after which WEATHI lets WTHINT overwrite part of each hour with that
 * day, until WTHINS switches it off.
 */
#include "engine/weather.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/entry.h"
#include "engine/hourly.h"
#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/services.h"

namespace engine {

namespace {

std::string placeOf(RunState& rs, int unit) {
    const std::string name = rs.io.fileName(unit);
    return (name.empty() ? std::string("the weather file") : name) + ", record " +
           std::to_string(rs.io.recordNumber(unit));
}

// The box and status of an unreadable weather record; the run unwinds.
[[noreturn]] void weatherEnd(RunState& rs, const std::string& detail, std::string_view box, std::string_view caption,
                             bool starLine) {
    if (starLine) {
        listing(rs, "");
        listing(rs, " *** WEATHER FILE ERROR ***");
    }
    MSGSIM(rs, 11);
    if (!detail.empty()) messageLine(rs, detail);
    MESSAGEBOX(rs, box, caption);
    rs.setStatus(wctrl::kErrors);
    throw RunAborted("weather file: " + detail);
}

// Reads the next record of the weather unit; false at end of file. A damaged
// record (bad framing) is reported like an end of file, with its cause.
bool readWeatherRecord(RunState& rs, int unit, std::vector<Word>& rec, std::string& why) {
    try {
        if (!rs.io.readRecord(unit, rec)) {
            why = "end of file after " + placeOf(rs, unit);
            return false;
        }
    } catch (const fortio::IoError& e) {
        why = e.what();
        return false;
    }
    return true;
}

}  // namespace

// Days 1 to 16 of a month form its first block and the remaining days its second. January 16 is in
// block 1, January 17 in block 2 and December 31 in block 24.
std::int32_t weatherBlockOf(std::int32_t month, std::int32_t day) { return 2 * month - 1 + (day - 1) / 16; }
// The slot is the day's place in its block, from 1: day 16 is slot 16, day 17 is slot 1 again.
std::int32_t weatherSlotOf(std::int32_t day) { return (day - 1) % 16 + 1; }

void INIT0(RunState& rs, std::int32_t n) {
    auto& w = rs.sim.weath;
    w.clear(wth::kWetBulb, wth::kDryBulbR);
    const int unit = rs.unitOf(files::kWeather);
    std::vector<Word> rec;
    std::string why;
    if (!rs.io.isOpen(unit)) {
        why = "the weather file is not open";
    } else {
        rs.io.rewind(unit);
        if (readWeatherRecord(rs, unit, rec, why) && rec.size() < static_cast<std::size_t>(wthhdr::kWords))
            why = "the header of " + placeOf(rs, unit) + " holds " + std::to_string(rec.size()) + " of 14 words";
    }
    if (!why.empty() && (rec.size() < static_cast<std::size_t>(wthhdr::kWords))) {
        weatherEnd(rs, why, "Errors while reading weather file - ABORTING", "INIT0 Errors", false);
    }
    const std::int32_t coded = rec[wthhdr::kCoded - 1].i();
    const std::int32_t fm1 = rec[wthhdr::kFormatMinus1 - 1].i();
    // A zero coded word means format 1, layout 1, whatever the format word holds. Otherwise a
    // format word of 3 gives format 4 and layout 1 + 3 % 2 = 2.
    w.setI(wth::kFormat, coded == 0 ? 1 : fm1 + 1);
    w.setI(wth::kLayout, coded == 0 ? 1 : 1 + fm1 % 2);
    for (int k = 0; k < weath::kStationWords; ++k) w.w(weath::kStation + k) = rec[static_cast<std::size_t>(k)];
    // The header is also the start of the first block record, so the file goes back for WEATHI to
    // read that record again as a block.
    rs.io.rewind(unit);
    GETTDV(rs);
    // Block numbers run from 1 to 24, so 0 matches none and forces WEATHI to read at its first
    // call.
    w.setI(wth::kBlock, 0);
    rs.spine.weatherBlockWords = 0;
    auto& iax = rs.sim.iax;
    // Empties the work array stack: positions handed out earlier are no longer reserved after this
    // call.
    iax.setI(iax::kTop, 0);
    iax.setI(iax::kHighWater, 0);
    iax.setI(iax::kLimit, iax.i(iax::kCapacity));
    iax.setI(iax::kWord5, 0);
    CKAA(rs, n);
}

void WEATHI(RunState& rs) {
    auto& w = rs.sim.weath;
    auto& t = rs.sim.time;
    const std::int32_t month = t.i(time_::kMonth), day = t.i(time_::kDay), hour = t.i(time_::kHour);
    // The month is checked first because it indexes the table of days that the next check uses.
    if (month < 1 || month > 12) throw BadPointer("WEATHI month", month, 1, 12);
    if (day < 1 || day > t.i(time_::kDaysPerMonth + month - 1))
        throw BadPointer("WEATHI day", day, 1, t.i(time_::kDaysPerMonth + month - 1));
    if (hour < 1 || hour > 24) throw BadPointer("WEATHI hour", hour, 1, 24);
    const std::int32_t format = w.i(wth::kFormat);
    const std::int32_t block = weatherBlockOf(month, day);
    const std::int32_t slot = weatherSlotOf(day);
    const int unit = rs.unitOf(files::kWeather);

    // Move by blocks: back over records to an earlier block, forward by reading.
    LoopBound bound("weather block search", 64);
    std::vector<Word> rec;
    // From block 0, a file in order needs at most 24 passes. The number comes from the record
    // itself, not from counting, so the loop tests again after each read.
    while (block != w.i(wth::kBlock)) {
        bound.tick();
        const std::int32_t current = w.i(wth::kBlock);
        // The file stands after the current block, hence the extra step back. From block 5 to
        // block 3 it backs over three records (5, 4 and 3) and then reads 3.
        if (block < current)
            for (std::int32_t k = 0; k < current - block + 1; ++k) rs.io.backspace(unit);
        std::string why;
        if (!readWeatherRecord(rs, unit, rec, why))
            weatherEnd(rs, why, "Errors reading WEATHER file - ABORTING", "WEATHI Errors", true);
        if (rec.size() < static_cast<std::size_t>(kWeatherBlockHeaderWords))
            weatherEnd(rs, placeOf(rs, unit) + " holds " + std::to_string(rec.size()) + " words, fewer than its block header",
                       "Errors reading WEATHER file - ABORTING", "WEATHI Errors", true);
        // Formats other than 3 to 6 replace only the first two station words; the rest stay as
        // they were.
        const int stationWords = (format >= 3 && format <= 6) ? 5 : 2;
        for (int k = 0; k < stationWords; ++k) w.w(weath::kStation + k) = rec[static_cast<std::size_t>(k)];
        w.w(wth::kLatitude) = rec[6];
        w.w(wth::kLongitude) = rec[7];
        w.w(wth::kTimeZone) = rec[8];
        const std::int32_t got = rec[9].i();
        w.w(wth::kClearness) = rec[11];
        w.w(wth::kGroundTemp) = rec[12];
        const std::size_t packed = rec.size() - kWeatherBlockHeaderWords;
        // Words beyond the buffer are dropped, and a short record is accepted here: the count kept
        // lets the check below refuse just the hours that it lacks.
        const std::size_t keep = packed < static_cast<std::size_t>(kWeatherPackedWords) ? packed : kWeatherPackedWords;
        for (std::size_t k = 0; k < keep; ++k) rs.spine.weatherBlock[k] = rec[kWeatherBlockHeaderWords + k];
        rs.spine.weatherBlockWords = static_cast<std::int32_t>(keep);
        if (got < 1 || got > 24)
            weatherEnd(rs, placeOf(rs, unit) + " carries block number " + std::to_string(got) + " (1 ... 24 expected)",
                       "Errors reading WEATHER file - ABORTING", "WEATHI Errors", true);
        w.setI(wth::kBlock, got);
    }

    // The hour's four words; a record too short for the day is an error, never
    // a read past the words it held.
    const int first = (slot - 1) * 96 + 4 * hour - 4;  // 0-based
    // Each day takes 96 words, four per hour. Slot 2, hour 3 gives first = 96 + 12 - 4 = 104, so
    // the block must hold at least 108 words.
    if (first + 4 > rs.spine.weatherBlockWords)
        weatherEnd(rs, "block " + std::to_string(block) + " of the weather file holds " +
                           std::to_string(rs.spine.weatherBlockWords) + " packed words; day " + std::to_string(day) +
                           " hour " + std::to_string(hour) + " needs words " + std::to_string(first + 1) + "-" +
                           std::to_string(first + 4),
                   "Errors reading WEATHER file - ABORTING", "WEATHI Errors", true);
    const std::int32_t w1 = rs.spine.weatherBlock[static_cast<std::size_t>(first)].i();
    const std::int32_t w2 = rs.spine.weatherBlock[static_cast<std::size_t>(first + 1)].i();
    const std::int32_t w3 = rs.spine.weatherBlock[static_cast<std::size_t>(first + 2)].i();
    const std::int32_t w4 = rs.spine.weatherBlock[static_cast<std::size_t>(first + 3)].i();

    // The first word packs pressure above bit 16, then wet bulb and dry bulb in one byte each.
    // 9805994 is 149 * 65536 + 160 * 256 + 170, which gives pressure 29.9, wet bulb 61 and dry
    // bulb 71.
    w.setR(wth::kWetBulb, static_cast<float>((w1 % 65536) / 256) - 99.0f);
    w.setR(wth::kDryBulb, static_cast<float>(w1 % 256) - 99.0f);
    w.setR(wth::kPressure, static_cast<float>(w1 / 65536) * 0.1f + 15.0f);
    // The second word packs six values. 209766740 is 200 * 1048576 + 50 * 1024 + 5 * 64 + 16 + 4:
    // solar A 200, solar B 50, cloud amount 5, no snow, rain, and wind direction code 4.
    w.setR(wth::kCloudAmount, static_cast<float>((w2 % 1024) / 64));
    w.setI(wth::kSnow, (w2 % 64) / 32);
    w.setI(wth::kRain, (w2 % 32) / 16);
    w.setI(wth::kWindDirCode, w2 % 16);
    // In the third word, 10295 is 80 * 128 + 55, which gives humidity 0.0080 and density 0.075.
    w.setR(wth::kHumidity, static_cast<float>(w3 / 128) * 0.0001f);
    w.setR(wth::kDensity, static_cast<float>(w3 % 128) * 0.001f + 0.02f);
    // In the fourth word, 241930 is 118 * 2048 + 2 * 128 + 10: enthalpy 29, cloud type 2 and wind
    // 10.
    w.setR(wth::kEnthalpy, static_cast<float>(w4 / 2048) * 0.5f - 30.0f);
    w.setR(wth::kSolarB, static_cast<float>((w2 % 1048576) / 1024));
    w.setR(wth::kSolarA, static_cast<float>(w2 / 1048576));
    w.setI(wth::kCloudType, (w4 % 2048) / 128);
    float wind = static_cast<float>(w4 % 128);
    if (format == 1) wind *= 0.869f;  // the file holds mph
    w.setR(wth::kWindSpeed, wind);
    w.setI(wth::kWord24, 0);

    // Replay must come before the next line, so that the absolute dry bulb follows the replayed
    // temperature. Solar, cloud, rain, snow and wind direction still come from the file.
    if (w.i(wth::kReplay) != 0) WTHINT(rs);
    w.setR(wth::kDryBulbR, w.r(wth::kDryBulb) + 460.0f);
    if (format >= 7) {
        // Ground temperature in tenths of degrees Celsius: to kelvin, then Rankine.
        Word g = Word::fromR(w.r(wth::kGroundTemp) * 0.1f + 273.16f);
        KDIV(rs, &g, 60, 1, 1);
        w.w(wth::kGroundTemp) = g;
    }
    w.setI(wth::kWord29, 0);
    w.setR(wth::kDewPoint, wth::kNoDewPoint);
    w.setR(wth::kWindDir, static_cast<float>(w.i(wth::kWindDirCode)) * wth::kRadiansPerDirCode);
    w.setI(wth::kWord32, 0);
    if (w.r(wth::kInputClearness + month) == wth::kNotGiven) w.w(wth::kInputClearness + month) = w.w(wth::kClearness);
    if (w.r(wth::kInputGround + month) == wth::kNotGiven) w.w(wth::kInputGround + month) = w.w(wth::kGroundTemp);
    w.w(wth::kClearness) = w.w(wth::kInputClearness + month);
    w.w(wth::kGroundTemp) = w.w(wth::kInputGround + month);
}

void WTHIN0(RunState& rs) {
    auto& w = rs.sim.weath;
    auto& s = rs.spine;
    // Replay must be off here, or WEATHI would hand back the day stored before instead of the
    // current one; WTHINS switches it off.
    for (int h = 1; h <= 24; ++h) {
        rs.sim.time.setI(time_::kHour, h);
        WEATHI(rs);
        s.dayDryBulb[h - 1] = w.r(wth::kDryBulb);
        s.dayHumidity[h - 1] = w.r(wth::kHumidity);
        s.dayPressure[h - 1] = w.r(wth::kPressure);
        s.dayWind[h - 1] = w.r(wth::kWindSpeed);
    }
    // Hour 25 is outside the range WEATHI accepts, so the hour has to be set again before its next
    // call.
    rs.sim.time.setI(time_::kHour, 25);
    // The last hours lead back toward the first hour of the day.
    for (auto* x : {&s.dayDryBulb, &s.dayHumidity, &s.dayPressure, &s.dayWind}) {
        auto& a = *x;
        // Hour 21 keeps its value and the next three close a quarter of the gap each. With 60 at
        // hour 21 and 52 at hour 1, hours 21 to 24 become 60, 58, 56 and 54, so repeating the day
        // makes no jump at midnight.
        for (int h = 21; h <= 24; ++h) a[h - 1] = a[20] + (a[0] - a[20]) * 0.25f * static_cast<float>(h - 21);
    }
    // Set last, because WEATHI would otherwise replay the arrays while they are still being
    // filled.
    w.setI(wth::kReplay, 1);
}

void WTHINS(RunState& rs) { rs.sim.weath.setI(wth::kReplay, 0); }

void WTHINT(RunState& rs) {
    auto& w = rs.sim.weath;
    const std::int32_t h = rs.sim.time.i(time_::kHour);
    if (h < 1 || h > 24) throw BadPointer("WTHINT hour", h, 1, 24);
    const auto& s = rs.spine;
    const float t = s.dayDryBulb[static_cast<std::size_t>(h - 1)];
    const float W = s.dayHumidity[static_cast<std::size_t>(h - 1)];
    const float P = s.dayPressure[static_cast<std::size_t>(h - 1)];
    w.setR(wth::kDryBulb, t);
    w.setR(wth::kHumidity, W);
    w.setR(wth::kPressure, P);
    w.setR(wth::kWindSpeed, s.dayWind[static_cast<std::size_t>(h - 1)]);
    // The derived values are computed anew, since the file's own no longer fit the replayed state.
    // For t = 70, W = 0.008 and P = 29.92, enthalpy is about 25.54 and density about 0.074.
    const float enthalpy = (0.444f * t + 1061.0f) * W + 0.24f * t;
    w.setR(wth::kEnthalpy, enthalpy);
    w.setR(wth::kDensity, P / ((t + 459.7f) * 0.754f * (1.0f + 1.605f * W)));
    w.setR(wth::kWetBulb, WBF(enthalpy, P));
    w.setR(wth::kDewPoint, DEWPT(W, P));
}

}  // namespace engine
