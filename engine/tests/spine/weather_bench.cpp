// Reading a whole year of weather through WEATHI, hour by hour.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/weather.h"
#include "weather/weatherpack.h"

namespace {

// The path is kept in a function-local static, so the year is packed on the first call and later
// calls in the same process return the same file. The process id in the name keeps parallel runs
// apart.
std::string yearFile() {
    static std::string path;
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() / ("spine_bench_" + std::to_string(::getpid()) + ".bin")).string();
        weather::WeatherYear y;
        y.site.station = "BENCH";
        y.site.clearness.fill(1.0);
        y.site.ground_temp_r.fill(510);
        // 8760 is 365 days of 24 hours, the same non-leap year that the days table of the
        // benchmark walks through.
        for (int k = 0; k < 8760; ++k) {
            weather::HourValues v;
            v.dry_bulb_f = 30 + k % 50;
            v.wet_bulb_f = 25 + k % 40;
            v.pressure_inhg = 29.9;
            v.humidity_ratio = 0.005;
            v.density = 0.075;
            v.enthalpy = 20;
            v.solar_total = k % 300;
            y.hours.push_back(v);
        }
        weather::WritePacked(path, y);
    }
    return path;
}

void BM_WeatherYear(benchmark::State& state) {
    engine::RunState rs(1000);
    engine::fortio::OpenOptions o;
    o.file = yearFile();
    o.status = engine::fortio::Status::Old;
    o.form = engine::fortio::Form::Unformatted;
    o.action = engine::fortio::Action::Read;
    rs.io.open(rs.unitOf(engine::files::kWeather), o);
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (auto _ : state) {
        // The previous pass ended on 31 December, so each pass sets the reader up again. This
        // happens inside the timed loop and counts towards the result.
        engine::INIT0(rs, 0);
        float sum = 0;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= days[m - 1]; ++d)
                for (int h = 1; h <= 24; ++h) {
                    rs.sim.time.setI(engine::time_::kMonth, m);
                    rs.sim.time.setI(engine::time_::kDay, d);
                    rs.sim.time.setI(engine::time_::kHour, h);
                    engine::WEATHI(rs);
                    sum += rs.sim.weath.r(engine::wth::kDryBulb);
                }
        // Using the sum keeps the compiler from dropping the reads as dead work.
        benchmark::DoNotOptimize(sum);
    }
    // One item is one hour of weather, so the reported rate is hours read per second.
    state.SetItemsProcessed(state.iterations() * 8760);
}
BENCHMARK(BM_WeatherYear)->Unit(benchmark::kMillisecond);

}  // namespace
