// The loads summary report writers LS-A .. LS-L: report data records of the
// space and building peaks, monthly loads, daylighting, fuels and management
// accumulators, appended to the LOADS report file for the report generator.
#include "engine/lds/reports.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fortio/units.h"
#include "engine/lds/peaks.h"
#include "engine/lds/records.h"
#include "engine/lds/sun.h"
#include "engine/messages.h"

namespace engine {

namespace {

using namespace ldsrec;

// Record types, written as the third word of each record. Line records carry two more leading
// words, the line number and the value count, which line() and Rec::writeLine fill in.
constexpr std::int32_t kLine = 1;
constexpr std::int32_t kSpacing = 3;
constexpr std::int32_t kFormat = 4;
constexpr std::int32_t kHeading = 6;
constexpr std::int32_t kEnd = 7;

// One record under construction: key, type, then the words.
class Rec {
public:
    // Word 0 is a placeholder until write() knows the final length.
    Rec(std::int32_t key, std::int32_t type) {
        w_.push_back(Word::fromI(0));
        w_.push_back(Word::fromI(key));
        w_.push_back(Word::fromI(type));
    }
    Rec& i(std::int32_t v) { w_.push_back(Word::fromI(v)); return *this; }
    // A zero is written as +0: a -0 (a gain of no flow times a negative
    // temperature difference) would print with a minus sign.
    Rec& r(float v) { w_.push_back(Word::fromR(v == 0.0f ? 0.0f : v)); return *this; }
    Rec& w(const Word& v) { w_.push_back(v); return *this; }
    // Cuts the text into four-character words: "DRY-BULB TEMP" in 4 words becomes "DRY-", "BULB",
    // " TEM" and "P". Text beyond the given number of words is dropped, and words past its end are
    // sent as empty text, so the record length does not depend on the text.
    Rec& t(std::string_view s, int words) {
        for (int k = 0; k < words; ++k) {
            const std::size_t at = static_cast<std::size_t>(k) * 4;
            w_.push_back(Word::fromTxt(at < s.size() ? std::string(s.substr(at, 4)) : std::string()));
        }
        return *this;
    }
    void write(RunState& rs) {
        // The length word does not count itself.
        w_[0].setI(static_cast<std::int32_t>(w_.size() - 1));
        rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(w_));
    }
    // For a line record: sets the value count (word 4) before writing.
    void writeLine(RunState& rs) {
        // Valid just for records begun with line(), where word 4 is the count; in other types that
        // word is data. The SUM line of LS-A has 5 leading words and 3 values, so word 4 becomes 3
        // and word 0 becomes 7.
        w_[4].setI(static_cast<std::int32_t>(w_.size() - 5));
        write(rs);
    }

private:
    std::vector<Word> w_;
};

// The zero holds the place of the value count, which Rec::writeLine fills in.
Rec line(std::int32_t key, std::int32_t k) {
    Rec r(key, kLine);
    r.i(k).i(0);
    return r;
}
void emptyLine(RunState& rs, std::int32_t key, std::int32_t k) { line(key, k).writeLine(rs); }
void endOf(RunState& rs, std::int32_t key) { Rec(key, kEnd).write(rs); }

// Report heading: 36-character title, 32-character subtitle (the space name
// or blank words), the 12-character period text of HREPS words 24-26.
void heading(RunState& rs, std::int32_t key, std::string_view title, std::int32_t space) {
    // A space of -1 means a building report and fills the name with the blank word from the
    // constants. Zero and above is taken as the AA address of the space record, which starts with
    // its name.
    Rec h(key, kHeading);
    h.t(title, 9);
    for (int k = 0; k < kNameWords; ++k) {
        if (space >= 0) h.w(rs.aa.w(space + k));
        else h.w(rs.lds.const_.w(const_::kBlanks));
    }
    for (int k = 24; k <= 26; ++k) h.w(rs.lds.hreps.w(k));
    h.write(rs);
}
// Used where the subtitle is fixed text and not a space name, as for the building pages of LS-I
// and LS-K.
void headingText(RunState& rs, std::int32_t key, std::string_view title, std::string_view subtitle) {
    Rec h(key, kHeading);
    h.t(title, 9).t(subtitle, 8);
    for (int k = 24; k <= 26; ++k) h.w(rs.lds.hreps.w(k));
    h.write(rs);
}
Rec& spaceName(RunState& rs, Rec& r, std::int32_t space) {
    for (int k = 0; k < kNameWords; ++k) r.w(rs.aa.w(space + k));
    return r;
}
// Adds six words to the record. The packed time comes from a table of floats and is cut to an
// integer for TIMPRP; a float holds whole numbers exactly up to 16777216.
Rec& timeText(RunState& rs, Rec& r, float packed) {
    Word t[6];
    TIMPRP(rs, static_cast<std::int32_t>(packed), t);
    for (const Word& w : t) r.w(w);
    return r;
}
Word monthName(const RunState& rs) {
    const std::int32_t m = rs.sim.time.i(time_::kMonth);
    // A month outside 1 to 12 gives four blanks and keeps the lookup inside the table of names.
    if (m < 1 || m > 12) return Word::fromTxt("    ");
    return rs.sim.time.w(time_::kMonthNames + m - 1);
}

// Word numbers count from 1, like the bldpk constants, and are not checked here. The callers test
// the length with need() first.
float at(std::span<const float> b, int word) { return b[static_cast<std::size_t>(word - 1)]; }
float sumOf(std::span<const float> b, int first, int count) {
    float s = 0;
    for (int k = 0; k < count; ++k) s += at(b, first + k);
    return s;
}

// Checks a span holds `need` words; a short block is a fault of the caller.
[[noreturn]] void stop(RunState& rs, const std::string& text) {
    messageLine(rs, text);
    ABT(rs);
}
// Returns when the block is long enough and otherwise ends the run through stop(), so the writers
// can index their blocks without further checks.
void need(RunState& rs, std::size_t have, std::size_t want, const char* what) {
    if (have < want)
        stop(rs, "the " + std::string(what) + " holds " + std::to_string(have) + " words where " + std::to_string(want) +
                 " are needed");
}

// The table holds one peak row per space, in the order of the space list.
std::span<const float> row(std::span<const float> table, std::size_t i) {
    return table.subspan(i * lsrep::kPeakRow, lsrep::kPeakRow);
}

// Degrees C of a Fahrenheit value, rounded half away from zero.
std::int32_t celsius(float f) { return IROUND((f - 32.0f) * 0.555556f); }

// Zero means the space has no daylighting. A positive serial, counted from 1, tells which block of
// the daylight tables belongs to the space.
std::int32_t daylitSerial(const RunState& rs, std::int32_t space) { return rs.aa.i(space + space::kDaylighting); }

// Takes a zero-based index and adds 1: base 50000, pass 2 and index 4 give 60005. REPHD forms the
// same numbers for its selection records, so base and step must change in both places together.
std::int32_t perSpaceKey(std::int32_t base, std::int32_t pass, std::size_t i) {
    return base + 10000 * (pass - 1) + static_cast<std::int32_t>(i) + 1;
}

}  // namespace

std::int32_t lsPass(const RunState& rs, std::int32_t designDays) {
    const std::int32_t periods = rs.sim.irunpd.i(irunpd::kCount);
    // Pass 2 begins when the design-day countdown has run out and other periods remain. Without
    // design days, or with nothing else, the result stays 1, in step with the number of passes
    // REPHD announces.
    if (designDays > 0 && designDays < periods && rs.lds.clcflg.i(clcflg::kDesignDayCountdown) <= 0) return 2;
    return 1;
}

// Writes one line per space, then the sum of the space peaks and, apart from it, the building's
// own peak. The two differ in general, because space peaks need not fall in the same hour.
void RLSA(RunState& rs, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<const float> peakTable) {
    need(rs, peakTable.size(), spaces.size() * lsrep::kPeakRow, "space peak table");
    const std::int32_t key = 100 + pass;
    heading(rs, key, "LS-A Space Peak Loads Summary", -1);
    Rec(key, kFormat).i(1).i(0).write(rs);
    float coolSum = 0, heatSum = 0;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const std::int32_t sp = spaces[i];
        const auto r = row(peakTable, i);
        Rec(key, kSpacing).i(8).write(rs);
        Rec l = line(key, 2);
        spaceName(rs, l, sp);
        l.r(rs.aa.r(sp + space::kMultiplier)).r(rs.aa.r(sp + space::kFloorMultiplier));
        l.r(at(r, bldpk::kCoolLoad) * 0.001f);
        timeText(rs, l, at(r, bldpk::kCoolTime));
        l.r(at(r, bldpk::kCoolDryBulb)).r(at(r, bldpk::kCoolWetBulb));
        l.r(at(r, bldpk::kHeatLoad) * 0.001f);
        timeText(rs, l, at(r, bldpk::kHeatTime));
        l.r(at(r, bldpk::kHeatDryBulb)).r(at(r, bldpk::kHeatWetBulb));
        l.writeLine(rs);
        // The space lines show the load of a single space, while the sums count it with both
        // multipliers. A cooling load of 12000 with multipliers 2 and 3 prints as 12 and adds 72
        // to the sum.
        const float m = rs.aa.r(sp + space::kMultiplier) * rs.aa.r(sp + space::kFloorMultiplier);
        coolSum += at(r, bldpk::kCoolLoad) * 0.001f * m;
        heatSum += at(r, bldpk::kHeatLoad) * 0.001f * m;
    }
    emptyLine(rs, key, 3);
    Rec s = line(key, 4);
    s.t("SUM ", 1).r(coolSum).r(heatSum).writeLine(rs);
    const auto& b = rs.lds.bldpk;
    float cool = 0, heat = 0;
    // The building load is not taken from a stored total but added up from its 12 components, for
    // cooling and heating alike.
    for (int k = 0; k < 12; ++k) cool += b.r(bldpk::kCoolComponents + k);
    for (int k = 0; k < 12; ++k) heat += b.r(bldpk::kHeatComponents + k);
    Rec p = line(key, 5);
    p.t("BUILDING PEAK   ", 4).r(cool * 0.001f);
    timeText(rs, p, b.r(bldpk::kCoolTime));
    p.r(b.r(bldpk::kCoolDryBulb)).r(b.r(bldpk::kCoolWetBulb)).r(heat * 0.001f);
    timeText(rs, p, b.r(bldpk::kHeatTime));
    p.r(b.r(bldpk::kHeatDryBulb)).r(b.r(bldpk::kHeatWetBulb));
    p.writeLine(rs);
    endOf(rs, key);
}

// Writes the upper part shared by LS-B and LS-C: peak times and the weather at the peaks. Which
// columns appear depends on whether the cooling and heating components add up to something other
// than zero. RLSBS continues the page under the same key.
void RLSBH(RunState& rs, std::int32_t key, std::span<const float> r) {
    need(rs, r.size(), lsrep::kPeakRow, "peak record");
    emptyLine(rs, key, 3);
    Rec times = line(key, 4);
    timeText(rs, times, at(r, bldpk::kCoolTime));
    timeText(rs, times, at(r, bldpk::kHeatTime));
    times.writeLine(rs);
    const float sc = sumOf(r, bldpk::kCoolComponents, bldpk::kCoolComponentCount);
    const float sh = sumOf(r, bldpk::kHeatComponents, bldpk::kHeatComponentCount);
    const char* const kDry = "DRY-BULB TEMP";
    const char* const kWet = "WET-BULB TEMP";
    const char* const kSolar = "TOT HORIZONTAL SOLAR RAD";
    const char* const kWind = "WINDSPEED AT SPACE";
    const char* const kCloud = "CLOUD AMOUNT 0(CLEAR)-10";
    // Without any load there are no peak hours to describe, so the captions go out alone on line
    // formats of their own.
    if (sc == 0.0f && sh == 0.0f) {
        line(key, 8).t(kDry, 4).writeLine(rs);
        line(key, 8).t(kWet, 4).writeLine(rs);
        line(key, 37).t(kSolar, 6).writeLine(rs);
        line(key, 37).t(kWind, 6).writeLine(rs);
        line(key, 37).t(kCloud, 6).writeLine(rs);
        emptyLine(rs, key, 9);
        return;
    }
    // Which peaks are shown: cooling, heating or both.
    const bool cool = sc != 0.0f, heat = sh != 0.0f;
    // Index into the line tables below: 0 for both peaks, 1 for heating alone, 2 for cooling
    // alone.
    const int pick = cool && heat ? 0 : (heat ? 1 : 2);
    // Each temperature becomes two integers, Fahrenheit and then Celsius: 75 gives 75 and 24.
    auto temps = [&](Rec& l, int word) { l.i(IROUND(at(r, word))).i(celsius(at(r, word))); };
    // The first figure is rounded but the converted one is cut off: 200 gives 200 and 630, from
    // 630.496.
    auto solar = [&](Rec& l, int word) {
        l.i(IROUND(at(r, word))).i(static_cast<std::int32_t>(std::trunc(at(r, word) * 3.15248f)));
    };
    // The second figure is the same speed converted from knots to metres per second, so 10 is
    // followed by 5.1444.
    auto wind = [&](Rec& l, int word) { l.r(at(r, word)).r(at(r, word) * 0.51444f); };
    auto cloud = [&](Rec& l, int word) { l.i(IROUND(at(r, word))); };
    const int tempLine[3] = {5, 6, 7}, solarLine[3] = {34, 35, 36}, windLine[3] = {40, 41, 42}, cloudLine[3] = {43, 44, 45};
    // Cooling values go before heating values, and a missing side is left out and not written as
    // zero. The number of values must therefore match the line format chosen through pick.
    auto both = [&](Rec& l, auto&& f, int coolWord, int heatWord) {
        if (cool) f(l, coolWord);
        if (heat) f(l, heatWord);
        l.writeLine(rs);
    };
    {
        Rec l = line(key, tempLine[pick]);
        both(l.t(kDry, 4), temps, bldpk::kCoolDryBulb, bldpk::kHeatDryBulb);
    }
    {
        Rec l = line(key, tempLine[pick]);
        both(l.t(kWet, 4), temps, bldpk::kCoolWetBulb, bldpk::kHeatWetBulb);
    }
    {
        Rec l = line(key, solarLine[pick]);
        both(l.t(kSolar, 6), solar, 55, bldpk::kHeatSolar);
    }
    {
        Rec l = line(key, windLine[pick]);
        both(l.t(kWind, 6), wind, 57, bldpk::kHeatWind);
    }
    {
        Rec l = line(key, cloudLine[pick]);
        both(l.t(kCloud, 6), cloud, 56, bldpk::kHeatCloud);
    }
    emptyLine(rs, key, 9);
}

// Writes the component table, the totals and the loads per floor area. Each load appears twice, in
// thousands of its stored unit and multiplied by the unit factor from the constants.
void RLSBS(RunState& rs, std::int32_t key, std::span<const float> r, float floorArea) {
    need(rs, r.size(), lsrep::kPeakRow, "peak record");
    const float unit = rs.lds.const_.r(const_::kUnitFactor);
    // Within the peak row, a(1) to a(12) are sensible cooling and a(13) to a(16) latent cooling;
    // b(1) to b(12) are heating.
    auto a = [&](int i) { return at(r, 24 + i); };
    auto b = [&](int i) { return at(r, 10 + i); };
    struct Row {
        std::int32_t line;
        int sensible, latent, heating;
    };
    // Each row gives the line number and then the component numbers for sensible, latent and
    // heating, with 0 for no latent part. Taken together the rows use sensible and heating 1 to 12
    // and latent 13 to 16 once each, so the printed lines add up to the totals below. A change to
    // the table has to keep that true.
    static constexpr Row kRows[] = {{10, 1, 0, 1}, {11, 2, 0, 2}, {12, 3, 0, 3},  {13, 4, 0, 4},   {33, 9, 0, 9},   {14, 6, 0, 6},
                                    {15, 7, 0, 7}, {16, 12, 13, 12}, {17, 8, 0, 8}, {18, 10, 14, 10}, {19, 11, 15, 11}, {20, 5, 16, 5}};
    for (const Row& x : kRows) {
        const float s = a(x.sensible), l = x.latent ? a(x.latent) : 0.0f, h = b(x.heating);
        line(key, x.line).r(s * 0.001f).r(s * unit).r(l * 0.001f).r(l * unit).r(h * 0.001f).r(h * unit).writeLine(rs);
    }
    emptyLine(rs, key, 21);
    float cs = 0, cl = 0, hh = 0;
    for (int i = 1; i <= 12; ++i) cs += a(i);
    for (int i = 13; i <= 16; ++i) cl += a(i);
    for (int i = 1; i <= 12; ++i) hh += b(i);
    cs *= 0.001f;
    cl *= 0.001f;
    hh *= 0.001f;
    // The totals are already in thousands, so the factor 1000 restores the stored scale before the
    // unit factor has its effect.
    const float csu = cs * unit * 1000.0f, clu = cl * unit * 1000.0f, hu = hh * unit * 1000.0f;
    line(key, 22).r(cs).r(csu).r(cl).r(clu).r(hh).r(hu).writeLine(rs);
    // Per floor area; a space without floor area gets zeros on both lines.
    const float fm = floorArea * 0.000092903f;
    auto per = [&](float v, float area) { return area != 0.0f ? v / area : 0.0f; };
    line(key, 46)
        .r(per(cs, floorArea)).r(per(csu * 0.001f, fm)).r(per(cl, floorArea)).r(per(clu * 0.001f, fm))
        .r(per(hh, floorArea)).r(per(hu * 0.001f, fm))
        .writeLine(rs);
    line(key, 23).r(cs + cl).r(csu + clu).r(hh).r(hu).writeLine(rs);
    line(key, 24)
        .r(per((cs + cl) * 1000.0f, floorArea)).r(per(csu + clu, fm))
        .r(std::fabs(per(hh, floorArea)) * 1000.0f).r(std::fabs(per(hu, fm)))
        .writeLine(rs);
    // The closing lines carry no values. Their order is deliberate, with 26 and 25 repeated in
    // reverse at the end.
    for (std::int32_t k : {25, 26, 27, 28, 29, 30, 38, 39, 26, 25}) emptyLine(rs, key, k);
}

// Writes a full page per space: heading, space data, then RLSBH and RLSBS under the same key. The
// spaces and the rows of peakTable must be in the same order.
void RLSB(RunState& rs, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<const float> peakTable) {
    need(rs, peakTable.size(), spaces.size() * lsrep::kPeakRow, "space peak table");
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const std::int32_t sp = spaces[i];
        const std::int32_t key = 200000 + 10000 * (pass - 1) + static_cast<std::int32_t>(i) + 1;
        heading(rs, key, "LS-B Space Peak Load Components", sp);
        // The stored temperature is absolute, so 460 is taken off to get Fahrenheit: 535 becomes
        // 75.
        const float f = rs.aa.r(sp + space::kTemperatures) - 460.0f;
        Rec l1 = line(key, 1);
        spaceName(rs, l1, sp).i(IROUND(rs.aa.r(sp + space::kTemperatures)) - 460).i(celsius(f)).writeLine(rs);
        const float area = rs.aa.r(sp + space::kFloorArea), vol = rs.aa.r(sp + space::kVolume);
        line(key, 2)
            .r(rs.aa.r(sp + space::kMultiplier)).r(rs.aa.r(sp + space::kFloorMultiplier))
            .i(IROUND(area)).i(IROUND(area * 0.0929f)).i(IROUND(vol)).i(IROUND(vol * 0.02832f))
            .writeLine(rs);
        const auto r = row(peakTable, i);
        RLSBH(rs, key, r);
        RLSBS(rs, key, r, area);
        endOf(rs, key);
    }
}

// The building version of LS-B. It passes the building peak block through the same two routines in
// the shape of a space's peak row.
void RLSC(RunState& rs, std::int32_t pass) {
    const std::int32_t key = 200 + pass;
    heading(rs, key, "LS-C BuiLding Peak Load Components", -1);
    emptyLine(rs, key, 31);
    // Floor area (unit type 9) and volume (type 10), each with its unit
    // word; a metric run converts the values to the unit its word names.
    const bool metric = rs.sim.ctrl.i(ctrl::kUnitsSwitch) != 0;
    const auto& va = rs.lds.bldva;
    auto inUnit = [&](float v, int type) { return metric ? v * rs.sim.unitt.r(unitt::kFactors + type - 1) : v; };
    line(key, 32)
        .r(inUnit(va.r(bldva::kConditionedArea), 9)).w(rs.sim.unitt.w(unitt::labelWord(metric, 9)))
        .r(inUnit(va.r(bldva::kVolume), 10)).w(rs.sim.unitt.w(unitt::labelWord(metric, 10)))
        .writeLine(rs);
    std::vector<float> r(lsrep::kPeakRow);
    // The peak block is read by word numbers from 1, while the vector starts at 0. If the block is
    // shorter than a peak row, the remaining words stay zero.
    for (int k = 1; k <= lsrep::kPeakRow && k <= bldpk::kSize; ++k) r[static_cast<std::size_t>(k - 1)] = rs.lds.bldpk.r(k);
    RLSBH(rs, key, r);
    // The area goes in unconverted even in a metric run, because RLSBS does its own conversion to
    // square metres.
    RLSBS(rs, key, r, va.r(bldva::kConditionedArea));
    endOf(rs, key);
}

// Prints twelve month lines, the year's totals and its extremes. The values are scaled inside
// monrep itself, so a second call on the same data would scale them again.
void RLSD(RunState& rs, std::int32_t pass, std::span<float> monrep) {
    need(rs, monrep.size(), 14 * lsrep::kMonthRow, "MONREP block");
    const std::int32_t key = 300 + pass;
    heading(rs, key, "LS-D Building Monthly Loads Summary", -1);
    emptyLine(rs, key, 2);
    emptyLine(rs, key, 1);
    const float unit = rs.lds.const_.r(const_::kUnitFactor);
    // Rows and months both count from 1, and each row takes kMonthRow words.
    auto w = [&](int r, int m) -> float& { return monrep[static_cast<std::size_t>(lsrep::kMonthRow * (r - 1) + m - 1)]; };
    float cool = 0, heat = 0, elec = 0, maxCool = 0, minHeat = 0, maxElec = 0;
    for (int m = 1; m <= 12; ++m) {
        // Totals are brought to millions and the peaks in rows 6 and 12 to thousands: 25000000
        // prints as 25. Scaling comes before the sums and comparisons below, which therefore need
        // no conversion.
        w(1, m) *= 0.000001f;
        w(7, m) *= 0.000001f;
        w(6, m) *= 0.001f;
        w(12, m) *= 0.001f;
        w(13, m) *= unit;
        w(14, m) *= unit;
        line(key, 3)
            .w(rs.sim.time.w(time_::kMonthNames + m - 1))
            .r(w(1, m)).i(static_cast<std::int32_t>(w(2, m))).i(static_cast<std::int32_t>(w(3, m)))
            .r(w(4, m)).r(w(5, m)).r(w(6, m)).r(w(7, m))
            .i(static_cast<std::int32_t>(w(8, m))).i(static_cast<std::int32_t>(w(9, m)))
            .r(w(10, m)).r(w(11, m)).r(w(12, m)).r(w(13, m)).r(w(14, m))
            .writeLine(rs);
        cool += w(1, m);
        heat += w(7, m);
        elec += w(13, m);
        if (w(6, m) > maxCool) maxCool = w(6, m);
        // Heating loads are negative, so the largest is the minimum. Starting from 0 makes a year
        // without heating show 0.
        if (w(12, m) < minHeat) minHeat = w(12, m);
        if (w(14, m) > maxElec) maxElec = w(14, m);
    }
    emptyLine(rs, key, 4);
    line(key, 5).r(cool).r(heat).r(elec).writeLine(rs);
    line(key, 6).r(maxCool).r(minHeat).r(maxElec).writeLine(rs);
    endOf(rs, key);
}

namespace {

// LS-E and LS-F on one component block (66 words).
void componentReport(RunState& rs, int mode, std::int32_t key, std::string_view title, std::int32_t space, float* b) {
    // Each component has six columns side by side, 1 to 3 for the month and 4 to 6 for the year.
    // Component 2, column 4 is therefore at offset 9.
    auto c = [&](int comp, int col) -> float& { return b[(col - 1) + 6 * (comp - 1)]; };
    // The only components whose second column is printed and summed; the line format expects
    // exactly these four and their total.
    static constexpr int kSecond[] = {5, 8, 10, 11};
    if (mode == 1) {
        heading(rs, key, title, space);
        emptyLine(rs, key, 1);
        return;
    }
    const int base = mode == 2 ? 0 : 3;
    Rec l = line(key, mode == 2 ? 2 : 3);
    float s = 0;
    // The third column is written before the first and second, each group followed by its own sum.
    // This order is part of the line format and does not follow the order in memory.
    for (int k = 1; k <= lsrep::kComponents; ++k) {
        l.r(c(k, base + 3));
        s += c(k, base + 3);
    }
    l.r(s);
    if (mode == 2) l.w(monthName(rs));
    s = 0;
    for (int k = 1; k <= lsrep::kComponents; ++k) {
        l.r(c(k, base + 1));
        s += c(k, base + 1);
    }
    l.r(s);
    s = 0;
    for (int k : kSecond) {
        l.r(c(k, base + 2));
        s += c(k, base + 2);
    }
    l.r(s).writeLine(rs);
    if (mode == 2) {
        // Clearing the month columns lets the next month start from zero. The year columns are
        // left as they are.
        for (int k = 1; k <= lsrep::kComponents; ++k)
            for (int col = 1; col <= 3; ++col) c(k, col) = 0;
    } else {
        endOf(rs, key);
    }
}

// The writers treat whatever is not 1 or 2 as the year mode, so a wrong number has to be stopped
// here.
void checkMode(RunState& rs, int mode, const char* who) {
    if (mode < 1 || mode > 3) stop(rs, std::string(who) + " called with mode " + std::to_string(mode) + " (1, 2 or 3 expected)");
}

// Percent of value over reference, as LS-H and LS-I print it.
std::int32_t percent(float v, float ref) { return static_cast<std::int32_t>(std::trunc(v * 100.0f / (ref + 0.001f) + 0.5f)); }

// Serves LS-H for a space and LS-I for the building. Each quantity has four columns: month and
// year values in 1 and 2, and the references they are divided by in 3 and 4.
void reductionReport(RunState& rs, int mode, std::int32_t key, float* b) {
    auto q = [&](int k, int col) -> float& { return b[4 * (k - 1) + col - 1]; };
    Rec l = line(key, mode == 2 ? 3 : 4);
    if (mode == 2) l.w(monthName(rs));
    const int col = mode == 2 ? 1 : 2;
    for (int k = 1; k <= lsrep::kReductionQuantities; ++k) l.i(percent(q(k, col), q(k, col + 2)));
    l.writeLine(rs);
    if (mode == 2) {
        for (int k = 1; k <= lsrep::kReductionQuantities; ++k) q(k, 1) = q(k, 3) = 0;
        return;
    }
    endOf(rs, key);
    // The year columns are cleared for the next run period but kept after the last one.
    if (rs.sim.irunpd.i(irunpd::kCurrent) != rs.sim.irunpd.i(irunpd::kCount))
        for (int k = 1; k <= lsrep::kReductionQuantities; ++k) q(k, 2) = q(k, 4) = 0;
}

// The daylit spaces in serial order with their serial (1-based).
std::vector<std::pair<std::size_t, std::int32_t>> daylit(const RunState& rs, std::span<const std::int32_t> spaces) {
    std::vector<std::pair<std::size_t, std::int32_t>> out;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const std::int32_t s = daylitSerial(rs, spaces[i]);
        if (s > 0) out.emplace_back(i, s);
    }
    return out;
}
// The highest serial, not the number of daylit spaces, sets how long the block array must be. It
// is 0 without daylit spaces, and then an empty array passes the check.
std::size_t maxSerial(const std::vector<std::pair<std::size_t, std::int32_t>>& d) {
    std::size_t m = 0;
    for (const auto& x : d) m = std::max(m, static_cast<std::size_t>(x.second));
    return m;
}

}  // namespace

// Handles every space on each call, with one component block per space in list order.
void RLSE(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks) {
    checkMode(rs, mode, "RLSE");
    need(rs, blocks.size(), spaces.size() * lsrep::kComponentBlock, "LS-E block");
    for (std::size_t i = 0; i < spaces.size(); ++i)
        componentReport(rs, mode, perSpaceKey(50000, pass, i), "LS-E Space Monthly Load Components", spaces[i],
                        blocks.data() + i * lsrep::kComponentBlock);
}

// Uses the component block inside monrep. kBuildingComponents is a word number counted from 1,
// hence the subtraction.
void RLSF(RunState& rs, int mode, std::int32_t pass, std::span<float> monrep) {
    checkMode(rs, mode, "RLSF");
    need(rs, monrep.size(), lsrep::kBuildingComponents - 1 + lsrep::kComponentBlock, "MONREP block");
    componentReport(rs, mode, 800 + pass, "LS-F Building Monthly Load Component", -1,
                    monrep.data() + lsrep::kBuildingComponents - 1);
}

// Each quantity is a month and year pair, followed by hour counters paired in the same way. The
// stored sums are turned into averages in place, which the month mode undoes by clearing them; the
// year values stay as averages, so mode 3 must not be repeated on them.
void RLSG(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks) {
    checkMode(rs, mode, "RLSG");
    const auto d = daylit(rs, spaces);
    need(rs, blocks.size(), maxSerial(d) * lsrep::kDaylightBlock, "LS-G block");
    for (const auto& [i, serial] : d) {
        const std::int32_t key = perSpaceKey(90000, pass, i);
        float* b = blocks.data() + static_cast<std::size_t>(serial - 1) * lsrep::kDaylightBlock;
        const std::int32_t sp = spaces[i];
        if (mode == 1) {
            heading(rs, key, "LS-G Space Daylighting Summary", sp);
            Rec l = line(key, 1);
            spaceName(rs, l, sp).writeLine(rs);
            emptyLine(rs, key, 2);
            emptyLine(rs, key, 3);
            continue;
        }
        const int col = mode == 2 ? 1 : 2;
        float* counter = b + lsrep::kDaylightCounters;  // counter n at counter[n - 1]
        // Month counters 1, 3, 5; year counters 2, 4, 6.
        const float hours = counter[(mode == 2 ? 1 : 2) - 1];
        const float hours13 = counter[(mode == 2 ? 3 : 4) - 1];
        const float hours46 = counter[(mode == 2 ? 5 : 6) - 1];
        Rec l = line(key, mode == 2 ? 4 : 5);
        if (mode == 2) l.w(monthName(rs));
        for (int q = 1; q <= lsrep::kDaylightQuantities; ++q) {
            float& v = b[2 * (q - 1) + col - 1];
            // The added 0.001 keeps the division defined when no hours were counted. A sum of 90
            // over 120 hours prints as about 75 percent. Of the later quantities, just the ninth
            // is a percentage.
            if (q <= 3) v = v / (hours13 + 0.001f) * 100.0f;
            else if (q <= 6) v = v / (hours46 + 0.001f) * 100.0f;
            else v = v / (hours + 0.001f) * (q == 9 ? 100.0f : 1.0f);
            l.r(v);
        }
        l.writeLine(rs);
        if (mode == 2) {
            for (int q = 1; q <= lsrep::kDaylightQuantities; ++q) b[2 * (q - 1)] = 0;
            // These are the month counters 1, 3 and 5. They go back to zero together with the sums
            // they divide, otherwise the next month's averages would come out too low.
            counter[0] = counter[2] = counter[4] = 0;
        } else {
            endOf(rs, key);
        }
    }
}

// Pages exist for daylit spaces alone; the block is picked by serial and the key by list position.
void RLSH(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks) {
    checkMode(rs, mode, "RLSH");
    const auto d = daylit(rs, spaces);
    need(rs, blocks.size(), maxSerial(d) * lsrep::kReductionBlock, "LS-H block");
    for (const auto& [i, serial] : d) {
        const std::int32_t key = perSpaceKey(110000, pass, i);
        const std::int32_t sp = spaces[i];
        if (mode == 1) {
            heading(rs, key, "LS-H Energy Reduction By Daylight", sp);
            Rec l = line(key, 1);
            spaceName(rs, l, sp).writeLine(rs);
            emptyLine(rs, key, 2);
            continue;
        }
        reductionReport(rs, mode, key, blocks.data() + static_cast<std::size_t>(serial - 1) * lsrep::kReductionBlock);
    }
}

// The building counterpart of LS-H, working on the daylight block inside monrep. It needs the full
// block length even in mode 1.
void RLSI(RunState& rs, int mode, std::int32_t pass, std::span<float> monrep) {
    checkMode(rs, mode, "RLSI");
    need(rs, monrep.size(), lsrep::kMonrepWords, "MONREP block");
    const std::int32_t key = 1300 + pass;
    if (mode == 1) {
        headingText(rs, key, "LS-I Energy Reduction By Daylight", "Building");
        emptyLine(rs, key, 1);
        emptyLine(rs, key, 2);
        return;
    }
    reductionReport(rs, mode, key, monrep.data() + lsrep::kBuildingDaylight - 1);
}

// Prints how often the illuminance fell into each class, in percent. The month counters come first
// in a block and the year counters follow after kClassCounters words.
void RLSJ(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks) {
    checkMode(rs, mode, "RLSJ");
    const auto d = daylit(rs, spaces);
    need(rs, blocks.size(), maxSerial(d) * lsrep::kFrequencyBlock, "LS-J block");
    // Class limits run in steps of 10, or of 100 in a metric run, so the header shows 10 to 80 or
    // 100 to 800.
    const float step = rs.sim.ctrl.i(ctrl::kUnitsSwitch) != 0 ? 100.0f : 10.0f;
    for (const auto& [i, serial] : d) {
        const std::int32_t key = perSpaceKey(140000, pass, i);
        const std::int32_t sp = spaces[i];
        float* b = blocks.data() + static_cast<std::size_t>(serial - 1) * lsrep::kFrequencyBlock;
        if (mode == 1) {
            heading(rs, key, "LS-J Daylight Illuminance Frequency", sp);
            Rec l = line(key, 1);
            spaceName(rs, l, sp).writeLine(rs);
            Rec c = line(key, 2);
            for (int twice = 0; twice < 2; ++twice)
                for (int k = 1; k <= 8; ++k) c.r(step * static_cast<float>(k));
            c.writeLine(rs);
            continue;
        }
        float* counts = b + (mode == 2 ? 0 : lsrep::kClassCounters);
        Rec l = line(key, mode == 2 ? 3 : 4);
        if (mode == 2) l.w(monthName(rs));
        // Each group of nine classes is a frequency distribution of its own:
        // its counts become percentages of the group's total.
        for (int g = 0; g < lsrep::kClassCounters / lsrep::kClassGroup; ++g) {
            float total = 0;
            for (int k = 0; k < lsrep::kClassGroup; ++k) total += counts[g * lsrep::kClassGroup + k];
            // Each share is rounded by itself, so a group need not add up to exactly 100. A count
            // of 5 in a total of 20 gives 25, and an empty group gives zeros.
            for (int k = 0; k < lsrep::kClassGroup; ++k) l.i(percent(counts[g * lsrep::kClassGroup + k], total));
        }
        l.writeLine(rs);
        if (mode == 2) {
            for (int k = 0; k < lsrep::kClassCounters; ++k) counts[k] = 0;
        } else {
            endOf(rs, key);
        }
    }
}

// Needs one block more than there are spaces, the last one for the building.
void RLSK(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks) {
    checkMode(rs, mode, "RLSK");
    need(rs, blocks.size(), (spaces.size() + 1) * lsrep::kFuelBlock, "LS-K block");
    const float unit = rs.lds.const_.r(const_::kUnitFactor);
    for (std::size_t i = 0; i <= spaces.size(); ++i) {
        const bool building = i == spaces.size();
        // For the building the index equals the number of spaces, so its key comes right after
        // that of the last space, as in the selection records of REPHD.
        const std::int32_t key = perSpaceKey(160000, pass, i);
        float* b = blocks.data() + i * lsrep::kFuelBlock;
        if (mode == 1) {
            if (building) {
                headingText(rs, key, "LS-K Building Input Fuels Summary", "");
                emptyLine(rs, key, 6);
            } else {
                heading(rs, key, "LS-K Space Input Fuels Summary", spaces[i]);
            }
            emptyLine(rs, key, 2);
            continue;
        }
        // The year column is scaled as the month column so both lines share
        // their units.
        const int col = mode == 2 ? 1 : 2;
        Rec l = line(key, mode == 2 ? 3 : 5);
        if (mode == 2) l.w(monthName(rs));
        else emptyLine(rs, key, 4);
        for (int q = 1; q <= lsrep::kFuelQuantities; ++q) {
            float& v = b[2 * (q - 1) + col - 1];
            // The scaling changes the stored values. Month values are cleared right after
            // printing, but scaled year values stay, so mode 3 may be called once on the same
            // data.
            v *= q <= 4 ? unit : 0.000001f;
            l.r(v);
        }
        l.writeLine(rs);
        if (mode == 2) {
            for (int q = 1; q <= lsrep::kFuelQuantities; ++q) b[2 * (q - 1)] = 0;
        } else {
            endOf(rs, key);
        }
    }
}

// The hours in hrcntl, month first and year second, are shared by all spaces, while each space has
// a management block of its own.
void RLSL(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks,
          std::span<float> hrcntl) {
    checkMode(rs, mode, "RLSL");
    need(rs, blocks.size(), spaces.size() * lsrep::kManagementBlock, "LS-L block");
    need(rs, hrcntl.size(), 2, "HRCNTL block");
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const std::int32_t key = perSpaceKey(180000, pass, i);
        float* b = blocks.data() + i * lsrep::kManagementBlock;
        if (mode == 1) {
            heading(rs, key, "LS-L Management and Solar Summary", spaces[i]);
            Rec l = line(key, 1);
            spaceName(rs, l, spaces[i]).writeLine(rs);
            emptyLine(rs, key, 2);
            continue;
        }
        const int col = mode == 2 ? 1 : 2;
        // Hours per day of quantity 1; no hours counted leaves it 0.
        const float hours = hrcntl[mode == 2 ? 0 : 1];
        float& q1 = b[col - 1];
        // Turns a sum over the counted hours into a daily figure: 186 over 744 hours gives 6. The
        // result replaces the sum, and for the year column it stays in the block.
        q1 = hours != 0.0f ? q1 * 24.0f / hours : 0.0f;
        Rec l = line(key, mode == 2 ? 3 : 4);
        if (mode == 2) l.w(monthName(rs));
        for (int q = 1; q <= lsrep::kManagementQuantities; ++q) l.r(b[2 * (q - 1) + col - 1]);
        l.writeLine(rs);
        if (mode == 2) {
            for (int q = 1; q <= lsrep::kManagementQuantities; ++q) b[2 * (q - 1)] = 0;
        } else {
            endOf(rs, key);
        }
    }
    // Cleared after the loop, since each space divides by the same month hours. The year hours are
    // left untouched.
    if (mode == 2) hrcntl[0] = 0;
}

}  // namespace engine
