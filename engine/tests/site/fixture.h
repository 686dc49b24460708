// A loads run state for the site tests: the listing open, quiet, the monthly
// weather overrides not given, and helpers to set up a site and to write a
// small weather file.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/lds/blocks.h"
#include "engine/lds/prepare.h"
#include "engine/lds/sun.h"
#include "engine/messages.h"
#include "engine/weather.h"
#include "weather/weatherpack.h"

namespace engine::site_test {

namespace fs = std::filesystem;

inline fs::path tempDir() {
    static int n = 0;
    auto d = fs::temp_directory_path() / ("site_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

inline constexpr double kPi = 3.14159265358979323846;
inline double deg(double rad) { return rad * 180.0 / kPi; }
inline double rad(double deg) { return deg * kPi / 180.0; }

struct LoadsRun {
    RunState rs{400000};
    fs::path dir = tempDir();
    LoadsRun() {
        fortio::OpenOptions o;
        o.file = (dir / "R.SIM").string();
        o.status = fortio::Status::Replace;
        o.carriage = fortio::Carriage::Asa;
        rs.io.open(rs.unitOf(files::kListing), o);
        rs.sim.wctrl.setI(wctrl::kQuiet, 1);
        for (int m = 1; m <= 12; ++m) {
            rs.sim.weath.setR(wth::kInputGround + m, wth::kNotGiven);
            rs.sim.weath.setR(wth::kInputClearness + m, wth::kNotGiven);
        }
    }
    // Site in degrees (west positive), set up as the loads program does for
    // a design-day-only run (no weather-file check); the design-day pass
    // makes WDTSUN keep the WEATH values a test sets.
    void site(float latDeg, float lonWestDeg, std::int32_t tz, float buildingAzDeg) {
        auto& l = rs.lds.locald;
        l.setR(locald::kLatitude, latDeg);
        l.setR(locald::kLongitude, lonWestDeg);
        l.setI(locald::kTimeZone, tz);
        l.setR(locald::kBuildingAzimuth, buildingAzDeg);
        INITLZ(rs, -100, 0);
        INITLZ(rs, 0, 0);
        rs.lds.clcflg.setI(clcflg::kDesignDayCountdown, 1);
        rs.sim.weath.setR(wth::kClearness, 1.0f);
    }
    void day(int d) {
        rs.sim.time.setI(time_::kDayCounter, d);
        SUN1(rs);
    }
    void hour(int h) {
        rs.sim.time.setI(time_::kHour, h);
        WDTSUN(rs);
    }
    void openWeather(const std::string& path) {
        fortio::OpenOptions w;
        w.file = path;
        w.status = fortio::Status::Old;
        w.form = fortio::Form::Unformatted;
        w.action = fortio::Action::Read;
        rs.io.open(rs.unitOf(files::kWeather), w);
    }
    std::string listingText() {
        rs.io.close(rs.unitOf(files::kListing));
        std::ifstream in(dir / "R.SIM", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A calm, mild weather year at a site; `edit` may change hours before the
// file is written.
template <typename Edit>
std::string writeWeather(const fs::path& dir, double lat, double lonWest, int tz, int format, Edit edit) {
    weather::WeatherYear y;
    y.site.station = "TEST SITE";
    y.site.year = 2001;
    y.site.latitude = lat;
    y.site.longitude = lonWest;
    y.site.time_zone = tz;
    y.site.format_code = format;
    y.site.clearness.fill(1.0);
    y.site.ground_temp_r.fill(520.0);
    weather::HourValues h;
    h.dry_bulb_f = 60;
    h.wet_bulb_f = 50;
    h.pressure_inhg = 29.9;
    h.humidity_ratio = 0.006;
    h.density = 0.075;
    h.enthalpy = 21;
    h.cloud_type = 2;
    y.hours.assign(weather::kHoursPerYear, h);
    edit(y);
    const std::string path = (dir / "site.bin").string();
    weather::WritePacked(path, y);
    return path;
}

}  // namespace engine::site_test
