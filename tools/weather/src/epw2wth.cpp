// epw2wth: converts an EPW weather file to the packed weather file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "weather/weatherpack.h"

namespace {

// Prints to stderr for --help too; the caller picks the exit status.
void Usage() {
  std::fprintf(stderr,
               "usage: epw2wth [--station TEXT] [--year N] [--clearness X] [--ground-depth M] INPUT.epw OUTPUT.bin\n"
               "  --station TEXT     station text (up to 20 characters; default: the EPW city)\n"
               "  --year N           year written to the file (default: the year of the first row)\n"
               "  --clearness X      clearness number of every month (default 1.0)\n"
               "  --ground-depth M   use the EPW ground temperatures of the depth nearest M metres (default 2)\n");
}

// The number must take up the whole argument: "12x" leaves `end` on the x, and an empty argument
// leaves it at the start, so both are refused.
bool ParseDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end != s && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  weather::ConvertOptions opt;
  std::string in, out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value. It moves the loop's own `i`, so the value is
    // not looked at again as an option or file name. Call it once per option.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "epw2wth: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    double x;
    if (a == "--station") {
      opt.station = value();
      // The header has room for 20 characters. A longer option is refused here, while a long city
      // name taken from the EPW file is cut by PackYear.
      if (opt.station.size() > 20) {
        std::fprintf(stderr, "epw2wth: the station text has more than 20 characters\n");
        return 2;
      }
    } else if (a == "--year") {
      // The comparison with the cast value refuses fractions such as 2001.5. Zero lies outside the
      // range, so it keeps its meaning of "not given" in ConvertEpw.
      if (!ParseDouble(value(), x) || x < 1900 || x > 2050 || x != static_cast<int>(x)) {
        std::fprintf(stderr, "epw2wth: --year needs a year 1900-2050\n");
        return 2;
      }
      opt.year = static_cast<int>(x);
    } else if (a == "--clearness") {
      if (!ParseDouble(value(), x) || x < 0.5 || x > 1.5) {
        std::fprintf(stderr, "epw2wth: --clearness needs a number 0.5-1.5\n");
        return 2;
      }
      opt.clearness = x;
    } else if (a == "--ground-depth") {
      if (!ParseDouble(value(), x) || x < 0) {
        std::fprintf(stderr, "epw2wth: --ground-depth needs a depth in metres\n");
        return 2;
      }
      opt.ground_depth = x;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      // Must come after the known options and before the file names. A file whose name starts with
      // a dash can be given as ./-name.
      std::fprintf(stderr, "epw2wth: unknown option %s\n", a.c_str());
      Usage();
      return 2;
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      Usage();
      return 2;
    }
  }
  if (in.empty() || out.empty()) {
    Usage();
    return 2;
  }
  // Exit status 1 stands for a failed conversion, 2 for a wrong command line.
  try {
    const weather::EpwFile epw = weather::ReadEpw(in);
    const weather::WeatherYear year = weather::ConvertEpw(epw, opt);
    // The output file is in place once this returns, so the summary below is not printed for a
    // failed write.
    const auto clamped = weather::WritePacked(out, year);
    // ConvertEpw has already turned the sign, so a place east of Greenwich shows as a negative
    // number before the W.
    std::printf("%s: %s, latitude %.2f, longitude %.2f W, time zone %d, year %d, format code %d\n", out.c_str(),
                year.site.station.c_str(), year.site.latitude, year.site.longitude, year.site.time_zone,
                year.site.year, year.site.format_code);
    if (epw.leap_rows_skipped > 0) std::printf("  skipped %d rows of 29 February\n", epw.leap_rows_skipped);
    for (int q = 0; q < 8; ++q)
      if (epw.missing_filled[q] > 0)
        std::printf("  filled %d missing hours of %s\n", epw.missing_filled[q], weather::EpwQuantityName(q));
    for (int f = 0; f < weather::kFieldCount; ++f)
      if (clamped[f] > 0)
        std::printf("  warning: %d hours of %s outside the field's range were held at its limit\n", clamped[f],
                    weather::FieldName(f));
  } catch (const weather::WeatherError& e) {
    std::fprintf(stderr, "epw2wth: %s\n", e.what());
    return 1;
  }
  return 0;
}
