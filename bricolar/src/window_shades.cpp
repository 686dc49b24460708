// The window-shading schedules of a shell: per direction, the fraction of
// visible light the shades let through, following the occupancy profile
// between the closed percentages of occupied and unoccupied hours.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Writes a shell's window shade schedules as day, week and annual commands, with a schedule name
// per direction. All input is read and checked first, so an early return writes no command and
// leaves the names empty. The year is then cut into periods where neither the shading season nor
// the profile period changes. For each direction and period a week of ten day names is built, and
// equal days, weeks and directions are shared through lookups. The collected lists go to the file
// last, with referenced names ahead of the commands that use them.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Steps a month x 100 + day date by one day: 131 gives 201 and 228 gives 301, so 29 February is
// not visited. The result after 1231, or for an invalid month, is 1232, which ends a loop running
// up to 1231.
int NextDay(int mmdd) {
    const int m = mmdd / 100, d = mmdd % 100;
    if (m < 1 || m > 12) return 1232;
    if (d < kMonthDays[m - 1]) return mmdd + 1;
    return m == 12 ? 1232 : (m + 1) * 100 + 1;
}

// Whether the day lies in the season from start to end (wrapping the year's end).
bool InSeason(int day, int start, int end) {
    // A season left at 9999 is rejected here; otherwise the wrapping test below could match it.
    if (start > 1231 || end > 1231) return false;
    // With start 1101 and end 228 the second form applies: 1215 and 115 are inside, 601 is not.
    return start <= end ? (day >= start && day <= end) : (day >= start || day <= end);
}

using Day = std::array<float, 24>;

}  // namespace

void CVetraShellInfo::WriteWindowShadeSchedules(const CWizHourlyProfiles* profiles, int profileIndex,
                                                CZqTextFile* file, bool collect, std::string* messages) {
    // Old results are cleared before any check, so a return further down cannot leave names from
    // an earlier run.
    for (std::string& n : winShadeSchedules) n.clear();
    winShadeWritten = false;
    const auto& S = Wiz().ShellWiz;
    int type = 0, seasons = 0, error = 1, directions = 0;
    float m = 0;
    if (!profiles || profileIndex < 0 || profileIndex >= kProfileSlots || !file) return;
    if (!ZIV_SetDataInteger(S.WinShadeType, &type) || type <= 0) return;
    if (!ZIV_SetDataInteger(S.WShdNumSeasons, &seasons) || seasons < 1 || seasons > 3) return;
    if (!ZIV_SetDataInteger(S.WinShadeSeasErr, &error) || error != 0) return;
    if (!ZIV_SetDataInteger(S.NumDirections, &directions) || directions < 1 || directions > 5) return;
    // The negated comparison also turns away NaN, which a test for m <= 0 would let through.
    if (!ZIV_SetDataFloat(S.WShdVisTransMult, &m) || !(m > 0)) return;
    // Season dates (month x 100 + day); seasons not used count as 9999.
    int start[3] = {101, 9999, 9999}, end[3] = {1231, 9999, 9999};
    // Fills the dates of season index s and returns false when one can't be read or is 100 or
    // less, which is below any month x 100 + day value. This is the one rejected input that is
    // reported with a message here.
    auto readDates = [&](int s, long startId, long endId) {
        if (!ZIV_SetDataInteger(startId, &start[s]) || !ZIV_SetDataInteger(endId, &end[s]) || start[s] <= 100 ||
            end[s] <= 100) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "Error loading window shading season #%d dates for shell component '%s'.",
                          s + 1, name.c_str());
            AddConversionMessage(collect, messages, buf);
            return false;
        }
        return true;
    };
    if (seasons >= 2 && !readDates(1, S.WShdSecSeasStMoDa, S.WShdSecSeasEnMoDa)) return;
    if (seasons >= 3 && !readDates(2, S.WShdTerSeasStMoDa, S.WShdTerSeasEnMoDa)) return;
    float occ[3][5] = {}, unocc[3][5] = {};
    for (int s = 0; s < seasons; ++s)
        for (int d = 0; d < directions; ++d) {
            // The property IDs are addressed by offset from the first one, five directions to a
            // season: season index 2 and direction index 3 give offset 13.
            ZIV_SetDataFloat(S.WShdOccPctClsd + 5 * s + d, &occ[s][d]);
            ZIV_SetDataFloat(S.WShdUnoccPctClsd + 5 * s + d, &unocc[s][d]);
        }
    // The order decides overlaps: index 1 wins over index 2, and index 0 takes every day left
    // over.
    auto seasonOf = [&](int day) {
        if (seasons >= 2 && InSeason(day, start[1], end[1])) return 1;
        if (seasons >= 3 && InSeason(day, start[2], end[2])) return 2;
        return 0;
    };
    // The occupancy profile's periods (one period of season 0 when it has none).
    const CWizSeasonPeriods& pp = profiles->m_periods;
    const CWizHourlyProfile& profile = profiles->m_profiles[profileIndex];
    std::vector<int> profileEnds, profileSeasons;
    for (int p = 0; p < pp.m_periodCount && p < static_cast<int>(pp.m_endMonth.size()); ++p) {
        profileEnds.push_back(pp.m_endMonth[static_cast<size_t>(p)] * 100 + pp.m_endDay[static_cast<size_t>(p)]);
        // The clamp keeps the season usable as the first index into m_values.
        profileSeasons.push_back(std::clamp(pp.m_season[static_cast<size_t>(p)], 0, kProfileSeasons - 1));
    }
    // The profile periods must reach 1231, so a remaining tail of the year becomes one more period
    // of season 0.
    if (profileEnds.empty() || profileEnds.back() < 1231) {
        profileEnds.push_back(1231);
        profileSeasons.push_back(0);
    }
    // The year's periods: consecutive days of one shading season and one profile period.
    struct Period {
        int end, season, profilePeriod;
    };
    std::vector<Period> periods;
    int pIndex = 0;
    for (int day = 101; day <= 1231; day = NextDay(day)) {
        // Period ends are inclusive, so the index moves on only once the day is past the end. The
        // loop can step over several ends at once and stops at the last period.
        while (pIndex + 1 < static_cast<int>(profileEnds.size()) && day > profileEnds[static_cast<size_t>(pIndex)])
            ++pIndex;
        const int season = seasonOf(day);
        // Profile ends 630 and 1231 with a shading season from 501 to 930 give four periods,
        // ending 430, 630, 930 and 1231.
        if (!periods.empty() && periods.back().season == season && periods.back().profilePeriod == pIndex)
            periods.back().end = day;
        else
            periods.push_back({day, season, pIndex});
    }
    if (periods.size() > static_cast<size_t>(kMaxSchedulePeriods)) return;
    // The profile's range over the seasons its periods use and the eight day types.
    float lo = 0, hi = 0;
    // The flag makes the first value set both limits, so the initial zeros do not widen the range.
    bool first = true;
    for (int ps : profileSeasons)
        for (int t = 0; t < 8; ++t)
            for (int h = 0; h < 24; ++h) {
                const float v = profile.m_values[ps][t][h];
                if (first || v < lo) lo = v;
                if (first || v > hi) hi = v;
                first = false;
            }
    // Turns a closed percentage into the fraction let through, rounded to three decimals: 50
    // closed with m = 0.8 gives 1 - 0.4 = 0.6.
    auto value = [m](float closed) {
        return static_cast<float>(std::floor((1.0 - closed * 0.01 * m) * 1000.0 + 0.5) / 1000.0);
    };
    std::vector<std::pair<std::string, Day>> days;
    // Returns the name of the first stored day whose 24 values all lie within 0.001 of these, or
    // else stores a new day. Callers must use the returned name, since it may belong to a day
    // built for another week or direction.
    auto findDay = [&](const Day& values) {
        for (const auto& d : days) {
            bool same = true;
            for (int h = 0; h < 24 && same; ++h) same = std::fabs(d.second[static_cast<size_t>(h)] - values[static_cast<size_t>(h)]) <= 0.001f;
            if (same) return d.first;
        }
        std::string n = "WinShade Day " + std::to_string(days.size() + 1);
        affixes.Apply(&n, true, true);
        days.emplace_back(n, values);
        return n;
    };
    // The key holds all that shapes a week: the profile period and the two closed percentages.
    // Directions and shading seasons that agree on these exactly share one week.
    std::map<std::tuple<int, float, float>, std::string> weekKeys;
    std::vector<std::pair<std::string, std::array<std::string, 10>>> weeks;
    std::vector<std::pair<std::string, std::vector<std::string>>> annuals;
    for (int d = 0; d < directions; ++d) {
        int same = -1;
        for (int e = 0; e < d && same < 0; ++e) {
            bool equal = true;
            // Only the seasons in use are compared, and the percentages must match exactly.
            for (int s = 0; s < seasons && equal; ++s) equal = occ[s][e] == occ[s][d] && unocc[s][e] == unocc[s][d];
            if (equal) same = e;
        }
        if (same >= 0) {
            // The earlier direction's name is already set because same is below d, and no further
            // annual schedule is made.
            winShadeSchedules[d] = winShadeSchedules[same];
            continue;
        }
        std::string year = "WinShade Year " + std::to_string(annuals.size() + 1);
        affixes.Apply(&year, true, true);
        std::vector<std::string> weekNames;
        for (const Period& period : periods) {
            const float o = occ[period.season][d], u = unocc[period.season][d];
            const auto key = std::make_tuple(period.profilePeriod, o, u);
            auto found = weekKeys.find(key);
            if (found == weekKeys.end()) {
                const int ps = profileSeasons[static_cast<size_t>(period.profilePeriod)];
                std::array<std::string, 10> slots;
                for (int t = 0; t < 8; ++t) {
                    Day values;
                    for (int h = 0; h < 24; ++h) {
                        const float v = profile.m_values[ps][t][h];
                        // Places the profile value between lo (0) and hi (1); a flat profile gets
                        // 0.5, which avoids dividing by zero. With lo 0, hi 0.8 and v 0.2, f is
                        // 0.25, so o = 20 and u = 80 blend to 65 percent closed.
                        const float f = hi == lo ? 0.5f : 1.0f - (hi - v) / (hi - lo);
                        values[static_cast<size_t>(h)] = value(o * f + u * (1 - f));
                    }
                    slots[static_cast<size_t>(t)] = findDay(values);
                }
                Day heating, cooling;
                // The last two slots don't follow the profile: heating takes the larger closed
                // percentage all day, while cooling lets everything through.
                heating.fill(value(std::max(o, u)));
                cooling.fill(1.0f);
                slots[8] = findDay(heating);
                slots[9] = findDay(cooling);
                std::string week = "WinShade Week " + std::to_string(weeks.size() + 1);
                affixes.Apply(&week, true, true);
                weeks.emplace_back(week, slots);
                found = weekKeys.emplace(key, week).first;
            }
            // One name is added per period, even when weeks repeat, so this list stays parallel to
            // the month and day lists written below.
            weekNames.push_back(found->second);
        }
        annuals.emplace_back(year, weekNames);
        winShadeSchedules[d] = year;
    }
    for (const auto& d : days) {
        WriteCommandHead(file, "DAY-SCHEDULE-ZQ", d.first.c_str(), collect, messages);
        WriteRawKeyword(file, "TYPE", "MULTIPLIER");
        WriteFloatListKeyword(file, "VALUES", d.second.data(), 24, true, 4, kNoDefault);
        WriteCommandEnd(file);
    }
    for (const auto& w : weeks) {
        WriteCommandHead(file, "WEEK-SCHEDULE-ZQ", w.first.c_str(), collect, messages);
        WriteRawKeyword(file, "TYPE", "MULTIPLIER");
        const StringList names(w.second.begin(), w.second.end());
        WriteQuotedArrayKeyword(file, "DAY-SCHEDULES", &names, 10, kMarkWeek);
        WriteCommandEnd(file);
    }
    // The period ends are common to all annual schedules, so they are split once: 630 becomes
    // month 6 and day 30.
    std::vector<int> months, dayNumbers;
    for (const Period& p : periods) {
        months.push_back(p.end / 100);
        dayNumbers.push_back(p.end % 100);
    }
    for (const auto& a : annuals) {
        WriteCommandHead(file, "SCHEDULE-ZQ", a.first.c_str(), collect, messages);
        WriteRawKeyword(file, "TYPE", "MULTIPLIER");
        WriteIntListKeyword(file, "MONTH", months.data(), static_cast<int>(months.size()));
        WriteIntListKeyword(file, "DAY", dayNumbers.data(), static_cast<int>(dayNumbers.size()));
        WriteQuotedArrayKeyword(file, "WEEK-SCHEDULES", &a.second, static_cast<int>(a.second.size()), kMarkNone);
        WriteCommandEnd(file);
    }
    // Direction 0 has no earlier direction to copy from, so reaching this point means at least one
    // annual schedule was written.
    winShadeWritten = !annuals.empty();
}

}  // namespace bricolar
