// wthdump: prints a packed weather file as text, one hour a line.
#include <cstdio>
#include <string>

#include "weather/weatherpack.h"

// The exit status tells the outcomes apart: 2 for wrong arguments, 1 for a WeatherError, 0
// otherwise. Values go to stdout and messages to stderr, so the CSV can be redirected on its own.
int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::string(argv[1]) == "--header")) {
    std::fprintf(stderr,
                 "usage: wthdump [--header] FILE.bin\n"
                 "  prints the site values and every hour (file units) as CSV; --header prints the site only\n");
    return 2;
  }
  // With one argument the check above accepts any text, so a lone --header is taken as the file
  // name.
  const bool header_only = argc == 3;
  const std::string path = argv[argc - 1];
  try {
    const weather::WeatherYear y = weather::ReadPacked(path);
    const weather::Site& s = y.site;
    std::printf("station,\"%s\"\nyear,%d\nlatitude,%.3f\nlongitude,%.3f\ntime zone,%d\nformat code,%d\n",
                s.station.c_str(), s.year, s.latitude, s.longitude, s.time_zone, s.format_code);
    std::printf("clearness");
    for (double c : s.clearness) std::printf(",%.3f", c);
    std::printf("\nground temperature R");
    for (double g : s.ground_temp_r) std::printf(",%.2f", g);
    std::printf("\n");
    // This return comes after ReadPacked, so damage in the hourly records is still reported with
    // --header.
    if (header_only) return 0;
    std::printf(
        "month,day,hour,wet-bulb F,dry-bulb F,pressure inHg,cloud amount,snow,rain,wind direction code,"
        "humidity ratio,density lb/ft3,enthalpy Btu/lb,total horizontal Btu/ft2h,direct normal Btu/ft2h,"
        "cloud type,wind speed knots\n");
    for (int i = 0; i < weather::kHoursPerYear; ++i) {
      int m, d;
      // The 0-based hour index becomes a 1-based day and hour: i = 8759 gives 8759 / 24 + 1 = 365
      // and 8759 % 24 + 1 = 24, the last hour of 31 December.
      weather::MonthDayOfYear(i / 24 + 1, m, d);
      const weather::HourValues& v = y.hours[i];
      std::printf("%d,%d,%d,%.0f,%.0f,%.1f,%d,%d,%d,%d,%.4f,%.3f,%.1f,%.0f,%.0f,%d,%.0f\n", m, d, i % 24 + 1,
                  v.wet_bulb_f, v.dry_bulb_f, v.pressure_inhg, v.cloud_amount, v.snow, v.rain, v.wind_dir_code,
                  v.humidity_ratio, v.density, v.enthalpy, v.solar_total, v.solar_direct, v.cloud_type,
                  v.wind_knots);
    }
  } catch (const weather::WeatherError& e) {
    std::fprintf(stderr, "wthdump: %s\n", e.what());
    return 1;
  }
  return 0;
}
