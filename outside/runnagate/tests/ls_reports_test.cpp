// The loads summaries of a whole run: the box (two design days and the
// Chicago year, LS-A and LS-D ordered) through the writer and the engine
// in-process. The report records of the .lrp file are read back here and
// their values compared with sums and extremes the test forms from the
// run's own hand-over day records (the hourly space loads).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/lds/loads.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "lrp_records.h"

namespace {

namespace fs = std::filesystem;

using inproc::boxText;
using inproc::replaced;
using inproc::slurp;
using lrp::ofKey;
using lrp::readReportFile;
using lrp::Record;

struct BoxRun : inproc::InProcessRun {
    explicit BoxRun(const std::string& text) : InProcessRun("ls_reports", text) {}
};

// The hourly sensible loads of the box's one space, by pass of the day.
struct Hours {
    std::vector<std::vector<float>> days;  // every day record, 24 loads each
};

// The real passes: pass 8 of each design day, then the year's 1 January
// (pass 8 of the period's first day) and every following day.
struct Expected {
    double sum[2][13] = {};   // [cooling, heating][month]
    double peak[2][13] = {};  // month extremes from 0 (cooling max, heating min)
    int day[2][13] = {}, hour[2][13] = {};
    double spaceMax = 0, spaceMin = 0;
};

void take(Expected& e, const std::vector<float>& loads, int month, int day) {
    for (int h = 1; h <= 24; ++h) {
        const double q = loads[static_cast<std::size_t>(h - 1)];
        // Building sums: a load of 0 counts as cooling; space peaks: as heating.
        const int side = q < 0 ? 1 : 0;
        e.sum[side][month] += q;
        if (side == 0 && q > e.peak[0][month]) {
            e.peak[0][month] = q;
            e.day[0][month] = day;
            e.hour[0][month] = h;
        }
        if (side == 1 && q < e.peak[1][month]) {
            e.peak[1][month] = q;
            e.day[1][month] = day;
            e.hour[1][month] = h;
        }
        if (q > 0) e.spaceMax = std::max(e.spaceMax, q);
        if (q <= 0) e.spaceMin = std::min(e.spaceMin, q);
    }
}

TEST(LsReports, TheBoxYearWritesLsAAndLsDForBothPasses) {
    BoxRun b(boxText());
    Hours hours;
    b.rs->lds.drv.onDayRecord = [&hours](std::int64_t, const engine::Word* w, std::size_t n) {
        std::vector<float> loads(24);
        const std::size_t block = n / 24;
        for (std::size_t h = 0; h < 24; ++h) loads[h] = w[h * block].r();
        hours.days.push_back(loads);
    };
    ASSERT_EQ(b.run(inproc::chicagoWeather()), 0) << b.listing();
    ASSERT_EQ(hours.days.size(), 2u * 8 + 365 + 7);

    // Pass 1: the design days (21 July, 21 January); pass 2: the year.
    Expected design, year;
    take(design, hours.days[7], 7, 21);
    take(design, hours.days[15], 1, 21);
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::size_t d = 23;
    for (int m = 1; m <= 12; ++m)
        for (int day = 1; day <= lengths[m - 1]; ++day) take(year, hours.days[d++], m, day);
    ASSERT_EQ(d, hours.days.size());

    const auto all = readReportFile(b.project / "R.lrp");
    for (int pass = 1; pass <= 2; ++pass) {
        const Expected& e = pass == 1 ? design : year;
        SCOPED_TRACE("pass " + std::to_string(pass));
        // LS-A: heading, format, one space line, the sum and building lines, the end.
        const auto a = ofKey(all, 100 + pass);
        ASSERT_GE(a.size(), 3u);
        EXPECT_EQ(a[0]->type, 4);
        EXPECT_EQ(a[0]->i(0), 32);
        EXPECT_EQ(a[1]->type, 6);
        EXPECT_EQ(a.back()->type, 7);
        const Record* spaceLine = nullptr;
        for (const Record* r : a)
            if (r->type == 1 && r->i(0) == 2) spaceLine = r;
        ASSERT_NE(spaceLine, nullptr);
        ASSERT_EQ(spaceLine->i(1), 28);
        // Values after the line number and the count: name (8), two
        // multipliers, the cooling peak, its time (6), dry-bulb, wet-bulb,
        // the heating peak.
        EXPECT_NEAR(spaceLine->r(2 + 10), e.spaceMax * 0.001, 1e-6 + 1e-5 * e.spaceMax * 0.001);
        EXPECT_NEAR(spaceLine->r(2 + 19), e.spaceMin * 0.001, 1e-6 + 1e-5 * std::fabs(e.spaceMin) * 0.001);

        // LS-D: twelve month lines (15 values) and the year's lines 5 and 6.
        const auto dd = ofKey(all, 300 + pass);
        // The selection record of the report headers (format 11), then the heading.
        ASSERT_GE(dd.size(), 2u);
        EXPECT_EQ(dd[0]->type, 4);
        EXPECT_EQ(dd[0]->i(0), 11);
        EXPECT_EQ(dd[1]->type, 6);
        EXPECT_EQ(dd.back()->type, 7);
        int month = 0;
        double cool = 0, heat = 0, maxCool = 0, minHeat = 0;
        for (const Record* r : dd) {
            if (r->type != 1) continue;
            if (r->i(0) == 3) {
                ++month;
                SCOPED_TRACE("month " + std::to_string(month));
                ASSERT_EQ(r->i(1), 15);
                const double c = e.sum[0][month] * 1e-6, h = e.sum[1][month] * 1e-6;
                EXPECT_NEAR(r->r(3), c, 1e-9 + 1e-4 * std::fabs(c));
                EXPECT_NEAR(r->r(9), h, 1e-9 + 1e-4 * std::fabs(h));
                EXPECT_NEAR(r->r(8), e.peak[0][month] * 0.001, 1e-7 + 1e-5 * e.peak[0][month] * 0.001);
                EXPECT_NEAR(r->r(14), e.peak[1][month] * 0.001, 1e-7 + 1e-5 * std::fabs(e.peak[1][month]) * 0.001);
                if (e.peak[0][month] > 0) {
                    EXPECT_EQ(r->i(4), e.day[0][month]);
                    EXPECT_EQ(r->i(5), e.hour[0][month]);
                }
                if (e.peak[1][month] < 0) {
                    EXPECT_EQ(r->i(10), e.day[1][month]);
                    EXPECT_EQ(r->i(11), e.hour[1][month]);
                }
                cool += c;
                heat += h;
                maxCool = std::max(maxCool, e.peak[0][month] * 0.001);
                minHeat = std::min(minHeat, e.peak[1][month] * 0.001);
            } else if (r->i(0) == 5) {
                ASSERT_EQ(r->i(1), 3);
                EXPECT_NEAR(r->r(2), cool, 1e-9 + 1e-4 * std::fabs(cool));
                EXPECT_NEAR(r->r(3), heat, 1e-9 + 1e-4 * std::fabs(heat));
            } else if (r->i(0) == 6) {
                ASSERT_EQ(r->i(1), 3);
                EXPECT_NEAR(r->r(2), maxCool, 1e-7 + 1e-5 * maxCool);
                EXPECT_NEAR(r->r(3), minHeat, 1e-7 + 1e-5 * std::fabs(minHeat));
            }
        }
        EXPECT_EQ(month, 12);
    }
    // The report generator printed both reports on the listing.
    const std::string lis = b.listing();
    EXPECT_NE(lis.find("LS-A Space Peak Loads Summary"), std::string::npos);
    EXPECT_NE(lis.find("LS-D Building Monthly Loads Summary"), std::string::npos);
    // The year has both heating and cooling hours.
    EXPECT_GT(year.spaceMax, 0.0);
    EXPECT_LT(year.spaceMin, 0.0);
    // No other summary keys than the ordered ones.
    for (const auto& r : all) {
        if (r.key >= 100 && r.key < 1000) {
            EXPECT_TRUE(r.key == 101 || r.key == 102 || r.key == 301 || r.key == 302) << r.key;
        }
    }
}

// The value lines (type 1) of a key with line number k.
std::vector<const Record*> linesOf(const std::vector<const Record*>& recs, std::int32_t k) {
    std::vector<const Record*> v;
    for (const Record* r : recs)
        if (r->type == 1 && r->i(0) == k) v.push_back(r);
    return v;
}

// The monthly summaries LS-E, LS-F and LS-K of the year pass: a heading,
// twelve month lines, the year line and the end; LS-K's energies are the
// day records' lighting, task lighting, equipment and source words summed.
TEST(LsReports, TheMonthlySummariesOfTheBoxYear) {
    BoxRun b(replaced(boxText(),
                      "SUMMARY = ( LS-A LS-D )", "SUMMARY = ( LS-A LS-D LS-E LS-F LS-K )"));
    std::vector<std::vector<float>> days;
    b.rs->lds.drv.onDayRecord = [&days](std::int64_t, const engine::Word* w, std::size_t n) {
        days.emplace_back(n);
        for (std::size_t k = 0; k < n; ++k) days.back()[k] = w[k].r();
    };
    ASSERT_EQ(b.run(inproc::chicagoWeather()), 0) << b.listing();
    ASSERT_EQ(days.size(), 2u * 8 + 365 + 7);
    const auto all = readReportFile(b.project / "R.lrp");
    // Kilowatt-hours per Btu.
    const double kwh = 1.0 / 3412.14;
    ASSERT_NEAR(b.rs->lds.const_.r(12), kwh, 1e-3 * kwh);
    const double unit = b.rs->lds.const_.r(12);
    // Day record words 6-11 of an hour: lighting, task lighting, equipment,
    // electric source, sources of types 2 and 3.
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double month[13][6] = {}, yearFuel[6] = {};
    double yearLoad = 0;
    std::size_t d = 23;
    for (int m = 1; m <= 12; ++m)
        for (int day = 1; day <= lengths[m - 1]; ++day, ++d)
            for (int h = 0; h < 24; ++h) {
                const float* w = days[d].data() + 11 * h;
                yearLoad += w[0];
                for (int q = 0; q < 6; ++q) {
                    month[m][q] += w[5 + q];
                    yearFuel[q] += w[5 + q];
                }
            }
    for (const std::int32_t key : {50000 + 10000 + 1, 800 + 2, 160000 + 10000 + 1, 160000 + 10000 + 2}) {
        SCOPED_TRACE("key " + std::to_string(key));
        const auto recs = ofKey(all, key);
        ASSERT_GE(recs.size(), 3u);
        EXPECT_EQ(recs[0]->type, 4);  // the selection record
        EXPECT_EQ(recs[1]->type, 6);
        EXPECT_EQ(recs.back()->type, 7);
    }
    // LS-K, the space and the building (one space, multipliers 1).
    for (const std::int32_t key : {160000 + 10000 + 1, 160000 + 10000 + 2}) {
        SCOPED_TRACE("LS-K key " + std::to_string(key));
        const auto recs = ofKey(all, key);
        const auto months = linesOf(recs, 3);
        ASSERT_EQ(months.size(), 12u);
        for (int m = 1; m <= 12; ++m) {
            const Record* r = months[static_cast<std::size_t>(m - 1)];
            ASSERT_EQ(r->i(1), 7);
            for (int q = 0; q < 6; ++q) {
                const double want = month[m][q] * (q < 4 ? unit : 1e-6);
                EXPECT_NEAR(r->r(3 + static_cast<std::size_t>(q)), want, 1e-6 + 1e-4 * std::fabs(want)) << m << " " << q;
            }
        }
        const auto year = linesOf(recs, 5);
        ASSERT_EQ(year.size(), 1u);
        for (int q = 0; q < 6; ++q) {
            const double want = yearFuel[q] * (q < 4 ? unit : 1e-6);
            EXPECT_NEAR(year[0]->r(2 + static_cast<std::size_t>(q)), want, 1e-6 + 1e-4 * std::fabs(want)) << q;
        }
    }
    EXPECT_GT(yearFuel[0] + yearFuel[2], 0.0);
    // LS-E (the space) and LS-F (the building of that one space): the year
    // line holds the months' sums; heating and cooling components together
    // balance the year's loads (the room's weighting keeps the sums).
    for (const std::int32_t key : {50000 + 10000 + 1, 800 + 2}) {
        SCOPED_TRACE("LS-E/F key " + std::to_string(key));
        const auto recs = ofKey(all, key);
        const auto months = linesOf(recs, 2);
        ASSERT_EQ(months.size(), 12u);
        double heat = 0, cool = 0, lat = 0;
        for (const Record* r : months) {
            ASSERT_EQ(r->i(1), 30);
            double s = 0;
            for (std::size_t c = 0; c < 11; ++c) s += r->r(2 + c);
            EXPECT_NEAR(r->r(13), s, 1e-3 * std::max(1.0, std::fabs(s)));
            heat += r->r(13);
            cool += r->r(2 + 12 + 1 + 11);
            lat += r->r(2 + 12 + 1 + 12 + 4);
        }
        const auto year = linesOf(recs, 3);
        ASSERT_EQ(year.size(), 1u);
        ASSERT_EQ(year[0]->i(1), 29);
        EXPECT_NEAR(year[0]->r(2 + 11), heat, 1e-4 * std::fabs(heat) + 1.0);
        EXPECT_NEAR(year[0]->r(2 + 12 + 11), cool, 1e-4 * std::fabs(cool) + 1.0);
        EXPECT_NEAR(year[0]->r(2 + 12 + 12 + 4), lat, 1e-4 * std::fabs(lat) + 1.0);
        EXPECT_LT(heat, 0.0);
        EXPECT_GT(cool, 0.0);
        EXPECT_GT(lat, 0.0);
        EXPECT_NEAR(heat + cool, yearLoad, 0.02 * (std::fabs(heat) + std::fabs(cool)));
    }
}

// The box's monthly summaries against its own saved hourly report: every
// real hour of both passes (the two design days, then the year) saved to
// the hourly file with the weather, the building's hour sums and the
// space's load components; hourly_sums.py reads that file and the report
// file by their layouts and forms LS-D's month sums and peaks and LS-E's
// monthly components from the hours.
std::string savedHourlyBox() {
    std::string t = replaced(boxText(), "SUMMARY = ( LS-A LS-D )", "SUMMARY = ( LS-A LS-D LS-E )");
    t = replaced(t, "\"Quick\" = CONSTRUCTION",
                 "\"AllDay\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ) ..\n"
                 "\"AllWeek\" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( \"AllDay\" \"AllDay\" \"AllDay\" \"AllDay\"\n"
                 "   \"AllDay\" \"AllDay\" \"AllDay\" \"AllDay\" \"AllDay\" \"AllDay\" ) ..\n"
                 "\"All\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"AllWeek\" ) ..\n"
                 "\"Quick\" = CONSTRUCTION");
    t = replaced(t, "\"Hourly\" = HOURLY-REPORT",
                 "\"Weather\" = REPORT-BLOCK VARIABLE-TYPE = GLOBAL VARIABLE-LIST = ( 2 3 4 10 11 ) ..\n"
                 "\"Building\" = REPORT-BLOCK VARIABLE-TYPE = BUILDING-LOADS VARIABLE-LIST = ( 1 19 37 ) ..\n"
                 "\"Parts\" = REPORT-BLOCK VARIABLE-TYPE = \"Box\"\n"
                 "   VARIABLE-LIST = ( 2 4 6 7 8 9 12 13 14 15 16 17 18 19 20 21 22 23 24 ) ..\n"
                 "\"Saved\" = HOURLY-REPORT REPORT-SCHEDULE = \"All\" REPORT-BLOCK = ( \"Weather\" \"Building\" \"Parts\" )\n"
                 "   OPTION = SAVE ..\n"
                 "\"Hourly\" = HOURLY-REPORT");
    return t;
}

TEST(LsReports, MonthlySummariesEqualTheSumsOfTheSavedHours) {
    BoxRun b(savedHourlyBox());
    ASSERT_EQ(b.run(inproc::chicagoWeather()), 0) << b.listing();
    ASSERT_TRUE(fs::exists(b.project / "HRPLDS01.BIN"));
    std::string out;
    EXPECT_EQ(lrp::runPython(HOURLY_SUMS, (b.project / "HRPLDS01.BIN").string() + " " + (b.project / "R.lrp").string() +
                                              " --design-days 2",
                             out),
              0)
        << out;
    EXPECT_NE(out.find("hourly sums ok: 8808 hours, 2 passes"), std::string::npos) << out;
    // The reader tells a report file of another run apart: the box without
    // its people has other sums.
    BoxRun other(replaced(savedHourlyBox(), "NUMBER-OF-PEOPLE = 10", "NUMBER-OF-PEOPLE = 5"));
    ASSERT_EQ(other.run(inproc::chicagoWeather()), 0) << other.listing();
    out.clear();
    EXPECT_NE(lrp::runPython(HOURLY_SUMS, (b.project / "HRPLDS01.BIN").string() + " " +
                                              (other.project / "R.lrp").string() + " --design-days 2",
                             out),
              0);
    EXPECT_NE(out.find("key 302 month 1 cooling MBtu"), std::string::npos) << out;
    EXPECT_NE(out.find("key 60001 month 1 value 21"), std::string::npos) << out;
    // A saved file cut short is refused with its name and the place.
    const fs::path cut = b.project / "CUT.BIN";
    fs::copy_file(b.project / "HRPLDS01.BIN", cut);
    fs::resize_file(cut, fs::file_size(cut) - 10);
    out.clear();
    EXPECT_NE(lrp::runPython(HOURLY_SUMS, cut.string() + " " + (b.project / "R.lrp").string() + " --design-days 2", out), 0);
    EXPECT_NE(out.find(cut.string() + ": record at byte"), std::string::npos) << out;
}

}  // namespace
