// Design days by hand and against the psychrometric tables, and the design
// file read back by an independent Python reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "engine/lds/design_words.h"
#include "engine/services.h"
#include "fixture.h"

namespace engine::loads_test {
namespace {

namespace fs = std::filesystem;

struct DesignDay {
    RunState rs{60000};
    DesignDay(float tmax, float range, float wb, float hmin = 6.0f, float hmax = 15.0f) {
        rs.lds.const_.setR(const_::kUndefined, const_::kUndefinedValue);
        rs.lds.bldva.setR(bldva::kPressure, 29.92f);
        for (int m = 1; m <= 12; ++m) {
            rs.sim.weath.setR(wth::kInputGround + m, wth::kNotGiven);
            rs.sim.weath.setR(wth::kInputClearness + m, wth::kNotGiven);
        }
        auto& d = rs.lds.desw;
        for (int k = 1; k <= desw::kDayWords; ++k) d.setR(desw::word(1, k), const_::kUndefinedValue);
        d.setR(desw::word(1, desw::kLeading), 2.0f);
        d.setR(desw::word(1, desw::kDryBulbHigh), tmax);
        d.setR(desw::word(1, desw::kRange), range);
        d.setR(desw::word(1, desw::kWetBulb), wb);
        d.setR(desw::word(1, desw::kHourMin), hmin);
        d.setR(desw::word(1, desw::kHourMax), hmax);
        d.setR(desw::word(1, desw::kWindSpeed), 7.5f);
        d.setR(desw::word(1, desw::kCloud), 0.0f);
        d.setR(desw::word(1, desw::kMonth), 7.0f);
        d.setR(desw::word(1, desw::kDay), 21.0f);
        rs.lds.drv.deshq.setI(deshq::kCurrent, 1);
        DESDAY(rs);
    }
    float db(int h) const { return rs.lds.drv.deshq.r(deshq::hourWord(1, deshq::kDryBulb, h)); }
    float wb(int h) const { return rs.lds.drv.deshq.r(deshq::hourWord(1, deshq::kWetBulb, h)); }
    float dp(int h) const { return rs.lds.drv.deshq.r(deshq::hourWord(1, deshq::kDewPoint, h)); }
    float w(int h) const { return rs.lds.drv.bldhrv.r(bldhrv::designHumidity(1, h)); }
};

TEST(DesignDays, NoWetBulbTakesHalfTheSaturationPressureAtTheMaximum) {
    DesignDay d(95.0f, 20.0f, const_::kUndefinedValue);
    // ASHRAE saturation pressure at 95 F: 0.81645 psia = 1.6623 inHg.
    const double p = 0.5 * 1.6623;
    const double W = 0.62198 * p / (29.92 - p);
    EXPECT_NEAR(d.w(15), W, W * 0.01);
    EXPECT_NEAR(d.db(15), 95.0, 1e-3);
    EXPECT_NEAR(d.db(6), 75.0, 1e-3);
}

TEST(DesignDays, HumidityFromTheCoincidentWetBulbAgreesWithThePsychrometricTables) {
    struct Case {
        float db, wb;
        double tableW;  // ASHRAE psychrometric tables at 29.921 inHg
    };
    // W from the handbook's saturation pressure over water (the formulation
    // its tables are built from) and its wet-bulb equation, at 29.921 inHg:
    // 95/75 F 0.014065, 90/73 F 0.013525, 100/70 F 0.008822.
    for (const Case c : {Case{95.0f, 75.0f, 0.014065}, Case{90.0f, 73.0f, 0.013525}, Case{100.0f, 70.0f, 0.008822}}) {
        DesignDay d(c.db, 20.0f, c.wb);
        EXPECT_NEAR(d.w(15), c.tableW, c.tableW * 0.01) << c.db << "/" << c.wb;
        // The hour of the maximum gives back the coincident wet-bulb.
        EXPECT_NEAR(d.wb(15), c.wb, 0.5) << c.db << "/" << c.wb;
    }
}

TEST(DesignDays, AnHourBelowTheDewPointIsSaturated) {
    // 50 F maximum with 50 % humidity: a dew point near 32 F; the 20 F
    // minimum hour is capped at saturation.
    DesignDay d(50.0f, 30.0f, const_::kUndefinedValue);
    EXPECT_NEAR(d.db(6), 20.0f, 1e-3);
    EXPECT_NEAR(d.wb(6), 20.0f, 0.05);
    EXPECT_NEAR(d.dp(6), 20.0f, 0.3);
    EXPECT_LT(d.w(6), d.w(15));
    for (int h = 1; h <= 24; ++h) {
        EXPECT_LE(d.wb(h), d.db(h) + 1e-3f) << h;
        EXPECT_LE(d.dp(h), d.wb(h) + 0.3f) << h;
    }
}

TEST(DesignDays, MaximumBeforeMinimumExchangesTheExtremes) {
    DesignDay d(80.0f, 16.0f, const_::kUndefinedValue, 15.0f, 6.0f);
    EXPECT_NEAR(d.db(6), 80.0f, 1e-3);
    EXPECT_NEAR(d.db(15), 64.0f, 1e-3);
}

TEST(DesignDays, WeatherOfTheHour) {
    DesignDay d(95.0f, 20.0f, 75.0f);
    d.rs.sim.time.setI(time_::kHour, 15);
    DESWTH(d.rs);
    const auto& w = d.rs.sim.weath;
    EXPECT_FLOAT_EQ(w.r(wth::kDryBulb), 95.0f);
    EXPECT_FLOAT_EQ(w.r(wth::kDryBulbR), 555.0f);
    EXPECT_FLOAT_EQ(w.r(wth::kPressure), 29.92f);
    EXPECT_FLOAT_EQ(w.r(wth::kWindSpeed), 7.5f);
    EXPECT_FLOAT_EQ(w.r(wth::kHumidity), d.w(15));
    // The ground temperature not given: the day's mean.
    EXPECT_FLOAT_EQ(w.r(wth::kGroundTemp), 85.0f + 460.0f);
}

std::map<std::string, std::string> readDesignFile(const fs::path& file) {
    const std::string cmd = std::string(LOADS_PYTHON) + " " + LOADS_DESIGN_READER + " " + file.string();
    FILE* p = popen(cmd.c_str(), "r");
    std::map<std::string, std::string> out;
    if (!p) return out;
    char line[8192];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const auto sp = s.find(' ');
        out[s.substr(0, sp)] = sp == std::string::npos ? "" : s.substr(sp + 1);
    }
    pclose(p);
    return out;
}

TEST(DesignFile, WhatTheAirSideReads) {
    Space s;
    auto& rs = s.rs;
    auto& aa = rs.aa;
    auto& l = rs.lds;
    // One space of the fixture in the space list, a design day, one period.
    l.size.setI(size_::kNsp, 1);
    l.size.setI(size_::kNdesdy, 1);
    l.ptrbgn.setI(ptrbgn::kIspb, static_cast<std::int32_t>(Space::kSpace));
    l.isplst.setI(isplst::kOrder, 1);
    l.isplst.setI(isplst::kIndex, 0);
    l.bldva.setR(bldva::kPressure, 29.5f);
    l.bufers.setI(bufers::kWord5, 11);
    rs.sim.irunpd.setI(irunpd::kCount, 2);
    rs.sim.irunpd.setI(irunpd::periodWord(1), 7);
    rs.sim.irunpd.setI(irunpd::periodWord(1) + 1, 21);
    aa.setTxt(Space::kSpace, 4, "OFFICE-1        ");
    aa.setR(Space::kSpace + S::kPeople, 12.0f);
    aa.setR(Space::kSpace + S::kFloorMultiplier, 2.0f);
    aa.setR(Space::kSpace + 17, 12.0f);
    aa.setI(Space::kSpace + S::kInfMethod, 3);
    aa.setR(Space::kSpace + S::kMethod3, 0.3f);
    aa.setR(Space::kSpace + S::kMethod3 + 1, 0.02f);
    aa.setR(Space::kSpace + S::kMethod3 + 2, 0.01f);
    s.withWall();
    // The design day's hours.
    l.const_.setR(const_::kUndefined, const_::kUndefinedValue);
    for (int k = 1; k <= desw::kDayWords; ++k) l.desw.setR(desw::word(1, k), const_::kUndefinedValue);
    l.desw.setR(desw::word(1, desw::kLeading), 2.0f);
    l.desw.setR(desw::word(1, desw::kDryBulbHigh), 91.0f);
    l.desw.setR(desw::word(1, desw::kRange), 20.0f);
    l.desw.setR(desw::word(1, desw::kMonth), 7.0f);
    for (int m = 1; m <= 12; ++m) {
        rs.sim.weath.setR(wth::kInputGround + m, wth::kNotGiven);
        rs.sim.weath.setR(wth::kInputClearness + m, wth::kNotGiven);
    }
    l.drv.deshq.setI(deshq::kCurrent, 1);
    DESDAY(rs);
    // The caller's peaks in the space history (word j of space k at
    // base + 60 (k - 1) + j).
    const std::int64_t hist = 20000;
    aa.setR(hist + 2, -30000.0f);
    aa.setR(hist + 3, 45000.0f);
    aa.setR(hist + 7, 900.0f);
    const fs::path dir = fs::temp_directory_path() / ("loads_dsn_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fortio::OpenOptions o;
    o.file = (dir / "R.DSN").string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kDesign), o);
    // The space's record starts at word 37 of an hour block of the day record.
    aa.setI(Space::kSpace + S::kBufferOffset, 37);
    DESFOU(rs, hist, 0, 0);
    rs.io.writeRecord(rs.unitOf(files::kDesign), std::vector<Word>(6 + 24 + 32 + 244));
    rs.io.close(rs.unitOf(files::kDesign));
    auto r = readDesignFile(dir / "R.DSN");
    fs::remove_all(dir);
    ASSERT_EQ(r["records"], "3");
    EXPECT_EQ(r["rec1"], "2 1 1 1 11 1");
    EXPECT_EQ(r["rec2words"], r["consumed"]);
    EXPECT_EQ(r["space1_name"], "OFFICE-1");
    EXPECT_EQ(r["space1_A17"], "0.3");
    EXPECT_EQ(r["space1_A18"], "5");  // word 103 x 250
    EXPECT_EQ(r["space1_A19"], "0.01");
    // The envelope: 400 ft2 of U 0.1 with a 0.4 outside resistance.
    EXPECT_NEAR(std::stod(r["space1_A20"]), 400.0 / (10.0 + 0.4), 1e-3);
    EXPECT_EQ(r["space1_A23"], "-30000");  // the heating peak
    EXPECT_EQ(r["space1_A27"], "45000");   // the cooling peak
    EXPECT_EQ(r["space1_A24"], "1000");
    EXPECT_EQ(r["space1_A25"], "10000");
    EXPECT_EQ(r["space1_A26"], "12");
    EXPECT_EQ(r["space1_A37"], "2");
    EXPECT_EQ(r["space1_B1"], "38");  // the start + 1
    EXPECT_EQ(r["space1_B2"], "12");
    EXPECT_EQ(r["pressure"], "29.5");
    EXPECT_EQ(r["period1"], "7 21 0 0 0 0");
    EXPECT_EQ(r["types"], "2");  // the design day's type
    std::istringstream hours(r["day1_db"]);
    std::vector<double> db;
    for (double v; hours >> v;) db.push_back(v);
    ASSERT_EQ(db.size(), 24u);
    EXPECT_NEAR(db[5], 71.0, 1e-3);   // the minimum at hour 6
    EXPECT_NEAR(db[14], 91.0, 1e-3);  // the maximum at hour 15
    EXPECT_EQ(r["rec3words"], "306");
}

}  // namespace
}  // namespace engine::loads_test
