// The files an HVAC run reads each day, for runs of the test writer's
// buildings (hvac_fixture.h): the loads hourly results file (one day record
// per pass, the first day of each period eight times) and a packed weather
// year written with the weather tools.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hvac_fixture.h"
#include "weather/weatherpack.h"

namespace hvactest {

// Day records a run of the building's periods reads: the days of each
// period (365-day calendar) plus the seven warm-up passes of its first day.
inline int loadsRecordsFor(const Building& b) {
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int n = 0;
    for (const auto& p : b.periods) {
        const int d0 = before[p[0] - 1] + p[1], d1 = before[p[3] - 1] + p[4];
        n += d1 - d0 + 1 + 365 * (p[5] - p[2]) + 7;
    }
    return n;
}

// Writes `records` day records of the building's day-buffer length (24 hour
// blocks of b.hourBlock words); value(record, word) fills them (0 when none).
inline void openLoadsFile(HvacRun& run, const Building& b, int records,
                          const std::function<float(int, int)>& value = nullptr, int words = -1) {
    using namespace engine;
    const int n = words >= 0 ? words : 24 * b.hourBlock;
    std::vector<Rec> recs;
    for (int r = 0; r < records; ++r) {
        Rec rec(static_cast<std::size_t>(n), R(0.0f));
        if (value)
            for (int k = 0; k < n; ++k) rec[static_cast<std::size_t>(k)] = R(value(r, k));
        recs.push_back(std::move(rec));
    }
    writeRecords(run.dir / "R.LDH", recs);
    fortio::OpenOptions u;
    u.status = fortio::Status::Old;
    u.form = fortio::Form::Unformatted;
    u.file = (run.dir / "R.LDH").string();
    run.rs->io.open(run.rs->unitOf(files::kLoadsHandover), u);
}

// A packed weather year (dry-bulb 60 F, wet-bulb 50 F unless edit changes
// hours) in place of the fixture's header-only weather file.
inline void openWeatherYear(HvacRun& run, const std::function<void(weather::WeatherYear&)>& edit = nullptr) {
    using namespace engine;
    weather::WeatherYear y;
    y.site.station = "TEST STATION";
    y.site.year = 2001;
    y.site.latitude = 40;
    y.site.longitude = 90;
    y.site.time_zone = 6;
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
    if (edit) edit(y);
    run.rs->io.close(run.rs->unitOf(files::kWeather));
    weather::WritePacked((run.dir / "R.WTH").string(), y);
    fortio::OpenOptions u;
    u.status = fortio::Status::Old;
    u.form = fortio::Form::Unformatted;
    u.action = fortio::Action::Read;
    u.file = (run.dir / "R.WTH").string();
    run.rs->io.open(run.rs->unitOf(files::kWeather), u);
}

}  // namespace hvactest

namespace hvactest {

// A system routine that does nothing, for runs whose systems' hours do not
// matter to a test.
inline void noSystemWork(engine::RunState&) {}

// The day files of a run of the building's periods, and a routine in every
// dispatch entry the building's systems use that has none.
inline void prepareDays(HvacRun& run, const Building& b) {
    openLoadsFile(run, b, loadsRecordsFor(b));
    openWeatherYear(run);
    for (const SystemSpec& s : b.systems) {
        const int code = s.type == 29 ? 19 : s.type;
        if (code >= 1 && code <= 32 && !run.rs->sys.systemTypes[static_cast<std::size_t>(code)])
            run.rs->sys.systemTypes[static_cast<std::size_t>(code)] = &noSystemWork;
    }
}

}  // namespace hvactest
