// Timing of a weather year with computed sky values: reading the packed
// Chicago year, 24 clearness numbers and ground temperatures, writing the
// file (the prototype run excluded). Target: at most 0.1 s on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "tesmar/sky_weather.h"

namespace {

void BM_GenerateSkyWeatherYear(benchmark::State& state) {
    const std::string source = std::string(SKY_BIN_DIR) + "/weather/Chicago_IL_TMY3.bin";
    const std::string target =
        (std::filesystem::temp_directory_path() / ("sky-bench-" + std::to_string(::getpid()) + ".wea3")).string();
    for (auto _ : state) benchmark::DoNotOptimize(tesmar::sky::GenerateSkyWeather(source, target, 41.98, 87.92));
    std::filesystem::remove(target);
}
BENCHMARK(BM_GenerateSkyWeatherYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
