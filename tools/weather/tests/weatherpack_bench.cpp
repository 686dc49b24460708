// Benchmarks of converting and reading a whole weather year.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "weather/weatherpack.h"

namespace {

// The Chicago year of data/weather/epw.
std::string Reference() {
  return std::string(WEATHER_EPW_DIR) + "/USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw";
}

// False, with the benchmark skipped under a message naming the file, when the year is missing.
bool HaveReference(benchmark::State& state) {
  if (std::filesystem::is_regular_file(Reference())) return true;
  state.SkipWithError(("weather file missing: " + Reference()).c_str());
  return false;
}

std::string TempFile() {
  return (std::filesystem::temp_directory_path() / "weatherpack_bench.bin").string();
}

// EPW text to packed file: parse, convert (psychrometrics for every hour), write.
void BM_ConvertEpwYear(benchmark::State& state) {
  if (!HaveReference(state)) return;
  const std::string out = TempFile();
  for (auto _ : state) {
    const weather::WeatherYear y = weather::ConvertEpw(weather::ReadEpw(Reference()));
    benchmark::DoNotOptimize(weather::WritePacked(out, y));
  }
  std::filesystem::remove(out);
}
BENCHMARK(BM_ConvertEpwYear)->Unit(benchmark::kMillisecond);

// Reading a packed year: all 24 records, checks, and 8760 unpacked hours.
void BM_ReadPackedYear(benchmark::State& state) {
  if (!HaveReference(state)) return;
  const std::string out = TempFile();
  weather::WritePacked(out, weather::ConvertEpw(weather::ReadEpw(Reference())));
  for (auto _ : state) benchmark::DoNotOptimize(weather::ReadPacked(out));
  state.SetItemsProcessed(state.iterations() * weather::kHoursPerYear);
  std::filesystem::remove(out);
}
BENCHMARK(BM_ReadPackedYear)->Unit(benchmark::kMillisecond);

// Unpacking alone, hour by hour, as a reader stepping through the year does.
void BM_UnpackYear(benchmark::State& state) {
  if (!HaveReference(state)) return;
  const std::string out = TempFile();
  weather::WritePacked(out, weather::ConvertEpw(weather::ReadEpw(Reference())));
  const auto records = weather::ReadPackedRecords(out);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& r : records)
      for (int i = 0; i < weather::kPackedWords; i += 4)
        sum += weather::UnpackHour({r.packed[i], r.packed[i + 1], r.packed[i + 2], r.packed[i + 3]}).dry_bulb_f;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * weather::kRecords * weather::kPackedWords / 4);
  std::filesystem::remove(out);
}
BENCHMARK(BM_UnpackYear)->Unit(benchmark::kMicrosecond);

}  // namespace
