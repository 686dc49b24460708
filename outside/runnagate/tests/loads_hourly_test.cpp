// The loads program's hourly report of the box: GLOBAL weather and calendar
// variables and the space's variables, printed through the hourly-report
// step on the listing, against the weather file's hours as wthdump prints
// them; the same report with OPTION = REPORT-AND-SAVE both printed and saved
// to the binary hourly file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "inprocess_run.h"

namespace {

using inproc::boxText;
using inproc::replaced;

std::string hourlyBox() {
    std::string t = replaced(boxText(), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 31");
    t = replaced(t, "\"Globals\" = REPORT-BLOCK VARIABLE-TYPE = GLOBAL VARIABLE-LIST = ( 1 2 3 ) ..",
                 "\"Globals\" = REPORT-BLOCK VARIABLE-TYPE = GLOBAL VARIABLE-LIST = ( 2 3 4 10 11 12 13 14 17 ) ..\n"
                 "\"BoxVars\" = REPORT-BLOCK VARIABLE-TYPE = \"Box\" VARIABLE-LIST = ( 1 2 3 ) ..");
    t = replaced(t, "REPORT-BLOCK = ( \"Globals\" )", "REPORT-BLOCK = ( \"Globals\" \"BoxVars\" )");
    return t;
}

// One printed row of the report: month, day, hour and the twelve values
// (with the unit of each value's last printed digit).
struct Row {
    int month = 0, day = 0, hour = 0;
    std::vector<double> v, unit;
};

std::vector<Row> hourlyRows(const std::string& listing) {
    std::vector<Row> rows;
    std::istringstream in(listing);
    std::string line;
    bool inReport = false;
    while (std::getline(in, line)) {
        if (line.rfind("HOURLY REPORT-", 0) == 0) inReport = true;
        if (!inReport || line.size() < 8) continue;
        const std::string head = line.substr(0, 6);
        if (head.find_first_not_of(" 0123456789") != std::string::npos || head[5] == ' ') continue;
        Row r;
        r.month = std::stoi(head.substr(0, 2));
        r.day = std::stoi(head.substr(2, 2));
        r.hour = std::stoi(head.substr(4, 2));
        std::istringstream values(line.substr(6));
        for (std::string tok; values >> tok;) {
            r.v.push_back(std::stod(tok));
            const auto dot = tok.find('.');
            r.unit.push_back(dot == std::string::npos ? 1.0 : std::pow(10.0, -static_cast<double>(tok.size() - dot - 1)));
        }
        if (r.v.size() == 12) rows.push_back(r);
    }
    return rows;
}

// The weather file's hours as the wthdump tool prints them (CSV after the
// site lines): month, day, hour, wet-bulb, dry-bulb, pressure, cloud
// amount, snow, rain, wind direction, humidity ratio, density, enthalpy,
// total horizontal, direct normal, cloud type, wind speed.
std::vector<std::vector<double>> wthdumpHours(const std::string& file) {
    std::vector<std::vector<double>> hours;
    FILE* p = ::popen((std::string(WTHDUMP) + " " + file).c_str(), "r");
    if (!p) return hours;
    char buf[512];
    bool body = false;
    while (std::fgets(buf, sizeof buf, p)) {
        const std::string line(buf);
        if (line.rfind("month,day,hour", 0) == 0) {
            body = true;
            continue;
        }
        if (!body) continue;
        std::vector<double> v;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, ',');) v.push_back(std::stod(f));
        hours.push_back(v);
    }
    ::pclose(p);
    return hours;
}

// The box's occupancy schedule (people, lighting, equipment and the report's
// schedule) of a working day, hours 1-24.
constexpr double kOcc[24] = {0, 0, 0, 0, 0, 0, 0.1, 0.5, 1, 1, 1, 1, 0.8, 1, 1, 1, 1, 0.5, 0.2, 0, 0, 0, 0, 0};

TEST(LoadsHourly, TheBoxReportPrintsTheWeatherFileAndTheSpaceHours) {
    inproc::InProcessRun b("ls_hourly", hourlyBox());
    ASSERT_EQ(b.run(), 0) << b.listing();
    const auto rows = hourlyRows(b.listing());
    const auto wy = wthdumpHours(inproc::chicagoWeather());
    ASSERT_EQ(wy.size(), 8760u);
    int designRows = 0, januaryRows = 0;
    std::vector<int> hoursOfDay(32, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.month) + "/" + std::to_string(r.day) + " hour " + std::to_string(r.hour));
        // Items 2-4: the calendar of the row.
        EXPECT_EQ(r.v[0], r.month);
        EXPECT_EQ(r.v[1], r.day);
        EXPECT_EQ(r.v[2], r.hour);
        // The space: held at 72 F; the people's latent gain is 10 people x
        // 200 Btu/h x the schedule at the schedule hour (July's design day
        // keeps daylight-saving time, one hour ahead).
        const int scheduleHour = r.month == 7 ? r.hour + 1 : r.hour;
        EXPECT_NEAR(r.v[9], 72.0, 0.05);
        EXPECT_NEAR(r.v[11], 10 * 200 * kOcc[scheduleHour - 1], 0.05);
        // The report's schedule is on when its value rounds to 1: 0.5 and up.
        EXPECT_GE(kOcc[scheduleHour - 1], 0.5);
        if (r.month == 7) {
            ++designRows;
            EXPECT_EQ(r.day, 21);
            continue;
        }
        // The weather-file days: every weather column is the file's hour as
        // wthdump prints it (each within half a unit of the last digit the
        // two print).
        ASSERT_EQ(r.month, 1);
        ++januaryRows;
        ++hoursOfDay[static_cast<std::size_t>(r.day)];
        const auto& w = wy[static_cast<std::size_t>((r.day - 1) * 24 + r.hour - 1)];
        ASSERT_EQ(w.size(), 17u);
        EXPECT_EQ(w[0], r.month);
        EXPECT_EQ(w[1], r.day);
        EXPECT_EQ(w[2], r.hour);
        EXPECT_NEAR(r.v[3], w[4], 0.5 + 0.05);
        EXPECT_NEAR(r.v[4], w[3], 0.5 + 0.05);
        EXPECT_NEAR(r.v[5], w[10], 0.00005 + 0.000005);
        EXPECT_NEAR(r.v[6], w[5], 0.05 + 0.005);
        EXPECT_NEAR(r.v[7], w[16], 0.5 + 0.05);
        EXPECT_NEAR(r.v[8], w[6], 0.05);
    }
    // The cooling design day (21 July): schedule hours 8-18 are on, clock
    // hours 7-17; the heating design day (a heating-design-day type) is off.
    EXPECT_EQ(designRows, 11);
    // January 2001 (1 January a Monday and a holiday): each reported day is
    // a working day with its eleven hours 8-18.
    for (int d = 1; d <= 31; ++d) {
        const int weekday = (d - 1) % 7;  // 0 Monday
        if (hoursOfDay[static_cast<std::size_t>(d)] == 0) continue;
        EXPECT_LT(weekday, 5) << d;
        EXPECT_EQ(hoursOfDay[static_cast<std::size_t>(d)], 11) << d;
    }
    EXPECT_EQ(hoursOfDay[1], 0);
    EXPECT_GE(januaryRows, 20 * 11);
}

// The saved hourly file's hours: unformatted records (a 4-byte length before
// and after each); the header (word 0 the number of reports), per report its
// 47-word record and one record per block, then one record per hour (words
// 1-3 month, day, hour, word 4 the value count, the values after) up to the
// end record of six words.
struct SavedHour {
    int month = 0, day = 0, hour = 0;
    std::vector<float> v;
};

std::vector<SavedHour> savedHours(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::vector<std::int32_t>> recs;
    for (std::int32_t n = 0; in.read(reinterpret_cast<char*>(&n), 4);) {
        std::vector<std::int32_t> w(static_cast<std::size_t>(n / 4));
        std::int32_t tail = -1;
        in.read(reinterpret_cast<char*>(w.data()), n);
        in.read(reinterpret_cast<char*>(&tail), 4);
        if (!in || tail != n) {
            ADD_FAILURE() << file << ": record " << recs.size() + 1 << " cut short";
            return {};
        }
        recs.push_back(std::move(w));
    }
    std::vector<SavedHour> hours;
    if (recs.empty()) return hours;
    std::size_t at = 1;
    for (int r = 0; r < recs[0][0] && at < recs.size(); ++r) at += 1 + static_cast<std::size_t>(recs[at][46]);
    for (; at < recs.size(); ++at) {
        const auto& w = recs[at];
        if (w.size() == 6 && w[4] == 1) break;
        SavedHour h{w[1], w[2], w[3], {}};
        for (std::size_t k = 5; k < w.size(); ++k) {
            float f;
            std::memcpy(&f, &w[k], 4);
            h.v.push_back(f);
        }
        EXPECT_EQ(static_cast<std::size_t>(w[4]), h.v.size());
        hours.push_back(h);
    }
    return hours;
}

TEST(LoadsHourly, ReportAndSavePrintsTheHoursAndSavesTheSameHours) {
    const std::string text = replaced(hourlyBox(), "OPTION = REPORT ..", "OPTION = REPORT-AND-SAVE ..");
    inproc::InProcessRun b("ls_hourly_save", text);
    ASSERT_EQ(b.run(), 0) << b.listing();
    const auto rows = hourlyRows(b.listing());
    // The printed report: the cooling design day's 11 hours and January's
    // working hours (as the report-only case above checks in full).
    ASSERT_GE(rows.size(), 11u + 20u * 11u);
    const auto file = b.project / "HRPLDS01.BIN";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto saved = savedHours(file);
    // The file holds the hours the listing prints, in order, with the same
    // values (within half the last printed digit of each column).
    ASSERT_EQ(saved.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& r = rows[k];
        const SavedHour& h = saved[k];
        SCOPED_TRACE(std::to_string(r.month) + "/" + std::to_string(r.day) + " hour " + std::to_string(r.hour));
        EXPECT_EQ(h.month, r.month);
        EXPECT_EQ(h.day, r.day);
        EXPECT_EQ(h.hour, r.hour);
        ASSERT_EQ(h.v.size(), r.v.size());
        for (std::size_t i = 0; i < r.v.size(); ++i)
            EXPECT_NEAR(h.v[i], r.v[i], 0.5 * r.unit[i] + 1e-6 * std::fabs(r.v[i]));
    }
}

}  // namespace
