// wthsynth: makes packed weather files from monthly climate figures.
#include <cstdio>
#include <string>
#include <vector>

#include "weather/weatherpack.h"

int main(int argc, char** argv) {
  // Both forms need at least two arguments, so one lower limit serves --list FIGURES as well as
  // FIGURES OUTDIR.
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: wthsynth FIGURES OUTDIR [CITY...]\n"
                 "  writes OUTDIR/<city>.bin for every city of FIGURES (or the cities named)\n"
                 "usage: wthsynth --list FIGURES\n");
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--list") {
      for (const auto& c : weather::ReadClimateFigures(argv[2])) std::printf("%s\n", c.name.c_str());
      return 0;
    }
    const auto cities = weather::ReadClimateFigures(argv[1]);
    const std::string dir = argv[2];
    std::vector<std::string> wanted(argv + 3, argv + argc);
    // The names are checked before the first file is written, so a misspelt city leaves OUTDIR
    // untouched.
    for (const std::string& w : wanted) {
      bool found = false;
      for (const auto& c : cities) found = found || c.name == w;
      if (!found) {
        std::fprintf(stderr, "wthsynth: %s: no city '%s'\n", argv[1], w.c_str());
        return 1;
      }
    }
    for (const auto& c : cities) {
      // With no city named, the list is empty and take starts true, which selects the whole
      // figures file.
      bool take = wanted.empty();
      for (const std::string& w : wanted) take = take || c.name == w;
      if (!take) continue;
      const std::string out = dir + "/" + c.name + ".bin";
      // The files are written one after another. A WeatherError at a later city ends the run with
      // status 1, but the files finished before it stay.
      const auto clamped = weather::WritePacked(out, weather::SynthesiseYear(c));
      std::printf("%s: %s\n", out.c_str(), c.station.c_str());
      // Values held at a limit only give a warning with their count; the exit status remains 0.
      for (int f = 0; f < weather::kFieldCount; ++f)
        if (clamped[f] > 0)
          std::printf("  warning: %d hours of %s held at the field's limit\n", clamped[f], weather::FieldName(f));
    }
  } catch (const weather::WeatherError& e) {
    std::fprintf(stderr, "wthsynth: %s\n", e.what());
    return 1;
  }
  return 0;
}
