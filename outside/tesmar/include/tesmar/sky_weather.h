// Weather files with computed sky values: a source year (a packed weather
// file or an EPW file) written as a packed weather file whose hour values are
// the source's, unchanged, and whose block headers carry the generator's site
// and, for each half month, a clearness number and a ground temperature
// worked out from the year itself. The models are described in README.md.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "weather/weatherpack.h"

namespace tesmar::sky {

// The engine's clear-sky model on one day of the 365-day year: the daily sum
// (Btu/ft2) of the hourly global horizontal radiation, direct x cos Z +
// diffuse with a clearness number of 1, the sun taken at the middle of each
// hour in which it is up. Latitude north positive; longitude and time zone
// west positive, as the weather file counts them.
double ClearSkyDailyGlobal(int dayOfYear, double latitude, double longitudeWest, int timeZoneWest);

// First and last day of the year of a half-month block (1-24).
void BlockDays(int block, int& firstDay, int& lastDay);

// The clearness number of each half month: the block's measured global
// horizontal radiation over the clear-sky model's for those days (1 where the
// model has no sun at all). hours: 8,760, day 1 hour 1 first.
std::array<double, 24> BlockClearness(const std::vector<weather::HourValues>& hours, double latitude,
                                      double longitudeWest, int timeZoneWest);

// The ground temperature (degrees Rankine) of each half month at the block's
// middle day: the first harmonic of the year's daily mean dry-bulb
// temperatures, damped and delayed by kGroundDepth of soil of diffusivity
// kSoilDiffusivity.
constexpr double kGroundDepth = 2.0;        // m
constexpr double kSoilDiffusivity = 0.05;   // m2/day
std::array<double, 24> BlockGroundTemperatures(const std::vector<weather::HourValues>& hours);

struct GeneratedWeather {
    std::string station;
    int timeZone = 0;
    std::array<double, 24> clearness{};
    std::array<double, 24> groundTemperature{};  // Rankine
};

// Reads the source (a name ending in ".epw", any case, is an EPW file; any
// other is a packed file), computes the block headers and writes the target
// through "<target>.part", renamed when whole. Throws weather::WeatherError
// with the file and the place on a problem; the target is then untouched.
GeneratedWeather GenerateSkyWeather(const std::string& source, const std::string& target, double latitude,
                                    double longitudeWest);

}  // namespace tesmar::sky
