// A weather year made from monthly climate figures.
//
// The model, day by day and hour by hour (all choices are ours and simple on
// purpose; the figures they start from are approximate monthly normals):
//  * Daily mean dry-bulb: the monthly means, interpolated linearly between the
//    middle days of the months (cyclic over the year), plus a day-to-day
//    anomaly (a first-order autoregressive series, factor 0.7, standard
//    deviation 0.35 x the month's daily range); each month is then shifted so
//    that its mean equals the given monthly mean.
//  * Sky cover of the day: the monthly mean plus a uniform spread of
//    +/- min(4, mean, 10 - mean) tenths; each month shifted back to its mean
//    and rounded to whole tenths carrying the remainder to the next day.
//  * Daily range: the monthly range x (1 + 0.08 x (mean cover - day's cover)),
//    held within 0.4 and 1.6 times the monthly range. Hourly temperature:
//    the daily mean plus range x (mean fraction - fraction of the hour), with
//    the 24 hourly fractions of the daily range of the ASHRAE design-day
//    profile (0 at the warmest hour 15, 1 at the coolest hour 6).
//  * Dew point: monthly means interpolated as the dry-bulb, plus half the
//    dry-bulb anomaly, month-corrected the same way; never above the hour's
//    dry-bulb.
//  * Wind: the monthly mean speed x a daily factor (uniform 0.6-1.4) x a
//    diurnal factor 1 + 0.3 sin(2 pi (h - 9) / 24) (strongest at 15:00); the
//    direction is the prevailing one +/- 60 degrees per day.
//  * Pressure: the standard atmosphere at the site's elevation.
//  * Solar: the sun position at the middle of each hour (Cooper's declination,
//    the usual equation-of-time series), the monthly-coefficient clear-sky
//    model (ASHRAE A, B, C for the 21st of each month; direct normal =
//    A x clearness x exp(-B / cos Z), diffuse horizontal = C x direct normal),
//    reduced by clouds with Kasten and Czeplak's global-radiation factor
//    1 - 0.75 (N/10)^3.4 and a direct-normal factor (1 - N/10)^1.5.
//  * Precipitation flags: a day with 9 tenths of cover or more is wet: rain
//    in hours above 0 C, snow at or below.
//  * Ground temperature of each month: the first harmonic of the monthly mean
//    dry-bulb, damped and delayed for 2 m of soil of diffusivity 0.05 m2/day
//    (periodic heat conduction into a half-space).
// The random numbers come from std::mt19937 (fully specified by the C++
// standard) seeded with the city's seed, so every build makes the same file.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "weather/weatherpack.h"

namespace weather {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Clear-sky model coefficients for the 21st of each month (northern
// hemisphere): apparent solar irradiation A (W/m2), extinction B, diffuse C.
constexpr double kA[12] = {1202, 1187, 1164, 1130, 1106, 1092, 1093, 1107, 1136, 1166, 1190, 1204};
constexpr double kB[12] = {0.141, 0.142, 0.149, 0.164, 0.177, 0.185, 0.186, 0.182, 0.165, 0.152, 0.144, 0.141};
constexpr double kC[12] = {0.103, 0.104, 0.109, 0.120, 0.130, 0.137, 0.138, 0.134, 0.121, 0.111, 0.106, 0.103};

// Fraction of the daily range below the day's maximum, hours 1-24.
constexpr double kRangeFraction[24] = {0.82, 0.88, 0.92, 0.95, 0.98, 1.00, 0.98, 0.91,
                                       0.74, 0.55, 0.38, 0.23, 0.13, 0.05, 0.00, 0.00,
                                       0.06, 0.14, 0.24, 0.39, 0.50, 0.59, 0.68, 0.75};

double MidDay(int m) { return kDaysBefore[m] + (kMonthDays[m] + 1) / 2.0; }

// Monthly values interpolated linearly between the middle days of the months
// (cyclic: the days before mid-January lie between December and January).
double Interpolate(const std::array<double, 12>& v, int doy) {
  double d = doy;
  if (d < MidDay(0)) d += 365;
  for (int m = 0; m < 12; ++m) {
    const double a = MidDay(m);
    const double b = m < 11 ? MidDay(m + 1) : MidDay(0) + 365;
    if (d >= a && d < b) return v[m] + (v[(m + 1) % 12] - v[m]) * (d - a) / (b - a);
  }
  return v[0];
}

class Random {
 public:
  explicit Random(uint32_t seed) : gen_(seed) {}
  double Uniform() { return (static_cast<double>(gen_()) + 0.5) / 4294967296.0; }  // (0, 1)
  double Symmetric() { return 2.0 * Uniform() - 1.0; }                            // (-1, 1)
  double Normal() {  // sum of four uniforms, scaled to unit variance
    return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * std::sqrt(3.0);
  }

 private:
  std::mt19937 gen_;
};

[[noreturn]] void Fail(const std::string& path, int line, const std::string& what) {
  throw WeatherError(path + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

void ClearSky(int month, double cos_zenith, double clearness, double& direct_normal,
              double& diffuse_horizontal) {
  direct_normal = diffuse_horizontal = 0;
  if (cos_zenith <= 0.0) return;
  const int m = month - 1;
  direct_normal = kA[m] * clearness * std::exp(-kB[m] / cos_zenith);
  diffuse_horizontal = kC[m] * direct_normal;
}

double CosZenith(int day_of_year, double standard_time_h, double latitude, double longitude_east,
                 double time_zone_east) {
  const double decl = 23.45 * kDeg * std::sin(2 * kPi * (284 + day_of_year) / 365.0);
  const double b = 2 * kPi * (day_of_year - 81) / 364.0;
  const double eot_min = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
  const double solar_time = standard_time_h + (4.0 * (longitude_east - 15.0 * time_zone_east) + eot_min) / 60.0;
  const double omega = 15.0 * kDeg * (solar_time - 12.0);
  const double lat = latitude * kDeg;
  return std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(omega);
}

std::vector<CityClimate> ReadClimateFigures(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw WeatherError(path + ": cannot open the climate figures");
  std::vector<CityClimate> cities;
  CityClimate cur;
  bool open = false;
  unsigned seen = 0;  // bit per key of the current city
  static const char* const kKeys[] = {"station", "latitude", "longitude", "timezone", "elevation", "year",
                                      "seed", "drybulb", "range", "dewpoint", "cloud", "wind", "winddir",
                                      "clearness"};
  constexpr int kKeyCount = 14;
  std::string line;
  int lineno = 0;
  int city_line = 0;
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ss(line);
    ss.imbue(std::locale::classic());
    std::string key;
    if (!(ss >> key)) continue;
    if (key == "city") {
      if (open) Fail(path, lineno, "'city' before the 'end' of city " + cur.name);
      cur = CityClimate{};
      if (!(ss >> cur.name)) Fail(path, lineno, "'city' needs a name");
      for (char c : cur.name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
          Fail(path, lineno, "city name '" + cur.name + "': use letters, digits, '_' and '-' only");
      open = true;
      seen = 0;
      city_line = lineno;
      continue;
    }
    if (!open) Fail(path, lineno, "'" + key + "' outside a city block");
    if (key == "end") {
      for (int k = 0; k < kKeyCount; ++k)
        if (!(seen & (1u << k)))
          Fail(path, city_line, "city " + cur.name + ": '" + kKeys[k] + "' missing");
      cities.push_back(cur);
      open = false;
      continue;
    }
    int k = 0;
    while (k < kKeyCount && key != kKeys[k]) ++k;
    if (k == kKeyCount) Fail(path, lineno, "unknown key '" + key + "'");
    if (seen & (1u << k)) Fail(path, lineno, "'" + key + "' given twice");
    seen |= 1u << k;
    if (key == "station") {
      std::string rest;
      std::getline(ss, rest);
      const size_t a = rest.find_first_not_of(" \t");
      rest = a == std::string::npos ? "" : rest.substr(a, rest.find_last_not_of(" \t") - a + 1);
      if (rest.empty() || rest.size() > 20) Fail(path, lineno, "station text needs 1-20 characters");
      cur.station = rest;
      continue;
    }
    std::vector<double> v;
    double x;
    while (ss >> x) v.push_back(x);
    if (!ss.eof()) Fail(path, lineno, "'" + key + "': not a number");
    const bool monthly = k >= 7;
    if (v.size() != (monthly ? 12u : 1u))
      Fail(path, lineno, "'" + key + "' needs " + (monthly ? "12 monthly values" : "one value") + ", found " +
                             std::to_string(v.size()));
    auto range = [&](double lo, double hi) {
      for (double y : v)
        if (!(y >= lo && y <= hi)) Fail(path, lineno, "'" + key + "' value out of range");
    };
    std::array<double, 12> a{};
    if (monthly) std::copy(v.begin(), v.end(), a.begin());
    switch (k) {
      case 1: range(-90, 90); cur.latitude = v[0]; break;
      case 2: range(-180, 180); cur.longitude = v[0]; break;
      case 3: range(-14, 14); cur.time_zone = v[0]; break;
      case 4: range(-500, 6000); cur.elevation = v[0]; break;
      case 5: range(1900, 2050); cur.year = static_cast<int>(v[0]); break;
      case 6: range(0, 4294967295.0); cur.seed = static_cast<uint32_t>(v[0]); break;
      case 7: range(-60, 50); cur.dry_bulb = a; break;
      case 8: range(0, 30); cur.daily_range = a; break;
      case 9: range(-60, 35); cur.dew_point = a; break;
      case 10: range(0, 10); cur.cloud = a; break;
      case 11: range(0, 30); cur.wind = a; break;
      case 12: range(0, 360); cur.wind_dir = a; break;
      case 13: range(0.5, 1.5); cur.clearness = a; break;
      default: break;
    }
  }
  if (open) Fail(path, lineno, "city " + cur.name + ": 'end' missing");
  if (cities.empty()) throw WeatherError(path + ": no city");
  return cities;
}

WeatherYear SynthesiseYear(const CityClimate& c) {
  Random rnd(c.seed);
  const bool south = c.latitude < 0;

  // Day-level values.
  std::array<double, 365> anomaly{}, cover{}, day_wind{}, day_dir{};
  double a = 0;
  for (int d = 0; d < 365; ++d) {
    int m, day;
    MonthDayOfYear(d + 1, m, day);
    const double sigma = 0.35 * c.daily_range[m - 1];
    a = 0.7 * a + sigma * std::sqrt(1 - 0.49) * rnd.Normal();
    anomaly[d] = a;
    const double mean_cover = c.cloud[m - 1];
    const double spread = std::min({4.0, mean_cover, 10.0 - mean_cover});
    cover[d] = mean_cover + spread * rnd.Symmetric();
    day_wind[d] = c.wind[m - 1] * (0.6 + 0.8 * rnd.Uniform());
    day_dir[d] = c.wind_dir[m - 1] + 60.0 * rnd.Symmetric();
  }
  // Sky cover: each month shifted to its mean, then rounded to tenths with the
  // rounding remainder carried to the next day, so the month keeps its mean.
  for (int m = 0; m < 12; ++m) {
    double sum = 0;
    for (int d = kDaysBefore[m]; d < kDaysBefore[m] + kMonthDays[m]; ++d) sum += cover[d];
    const double shift = c.cloud[m] - sum / kMonthDays[m];
    double carry = 0;
    for (int d = kDaysBefore[m]; d < kDaysBefore[m] + kMonthDays[m]; ++d) {
      const double x = std::clamp(cover[d] + shift, 0.0, 10.0);
      cover[d] = std::clamp(std::round(x + carry), 0.0, 10.0);
      carry += x - cover[d];
    }
  }
  std::array<double, 365> tmean{}, tdew{};
  for (int d = 0; d < 365; ++d) {
    tmean[d] = Interpolate(c.dry_bulb, d + 1) + anomaly[d];
    tdew[d] = Interpolate(c.dew_point, d + 1) + 0.5 * anomaly[d];
  }
  for (int m = 0; m < 12; ++m) {  // month corrections
    double st = 0, sd = 0;
    for (int d = kDaysBefore[m]; d < kDaysBefore[m] + kMonthDays[m]; ++d) st += tmean[d], sd += tdew[d];
    st = st / kMonthDays[m] - c.dry_bulb[m];
    sd = sd / kMonthDays[m] - c.dew_point[m];
    for (int d = kDaysBefore[m]; d < kDaysBefore[m] + kMonthDays[m]; ++d) tmean[d] -= st, tdew[d] -= sd;
  }
  double fbar = 0;
  for (double f : kRangeFraction) fbar += f / 24.0;

  const double pressure = 101325.0 * std::pow(1.0 - 2.25577e-5 * c.elevation, 5.2559);

  WeatherYear y;
  Site& s = y.site;
  s.station = c.station;
  s.year = c.year;
  s.latitude = c.latitude;
  s.longitude = -c.longitude;
  s.time_zone = static_cast<int32_t>(std::lround(-c.time_zone));
  s.format_code = kFormatMeasured;
  s.clearness = c.clearness;

  y.hours.reserve(kHoursPerYear);
  for (int d = 0; d < 365; ++d) {
    int m, day;
    MonthDayOfYear(d + 1, m, day);
    const double mean_cover = c.cloud[m - 1];
    const double range = c.daily_range[m - 1] * std::clamp(1.0 + 0.08 * (mean_cover - cover[d]), 0.4, 1.6);
    const bool wet = cover[d] >= 9.0;
    const int sky_month = south ? (m + 5) % 12 + 1 : m;
    for (int h = 1; h <= 24; ++h) {
      SiHour si;
      si.dry_bulb_c = tmean[d] + range * (fbar - kRangeFraction[h - 1]);
      si.dew_point_c = std::min(tdew[d], si.dry_bulb_c);
      si.pressure_pa = pressure;
      si.wind_speed_ms = day_wind[d] * (1.0 + 0.3 * std::sin(2 * kPi * (h - 9) / 24.0));
      si.wind_dir_deg = day_dir[d];
      si.sky_cover = static_cast<int>(cover[d]);
      si.rain = wet && si.dry_bulb_c > 0.0;
      si.snow = wet && si.dry_bulb_c <= 0.0;
      const double cz = CosZenith(d + 1, h - 0.5, c.latitude, c.longitude, c.time_zone);
      if (cz > 0.0) {
        double dn, dh;
        ClearSky(sky_month, cz, c.clearness[m - 1], dn, dh);
        const double x = cover[d] / 10.0;
        const double gh_clear = dn * cz + dh;
        si.global_horizontal = gh_clear * (1.0 - 0.75 * std::pow(x, 3.4));
        si.direct_normal = dn * std::pow(1.0 - x, 1.5);
      }
      y.hours.push_back(ToFileUnits(si));
    }
  }

  // Ground temperatures: first harmonic of the monthly means, damped and
  // delayed by 2 m of soil.
  double mean = 0, ca = 0, sa = 0;
  for (int m = 0; m < 12; ++m) {
    const double w = 2 * kPi * MidDay(m) / 365.0;
    mean += c.dry_bulb[m] / 12.0;
    ca += c.dry_bulb[m] * std::cos(w) / 6.0;
    sa += c.dry_bulb[m] * std::sin(w) / 6.0;
  }
  const double depth = 2.0, diffusivity = 0.05;
  const double k = std::sqrt(kPi / (365.0 * diffusivity));
  const double damp = std::exp(-depth * k);
  for (int m = 0; m < 12; ++m) {
    const double w = 2 * kPi * MidDay(m) / 365.0 - depth * k;
    const double tg = mean + damp * (ca * std::cos(w) + sa * std::sin(w));
    s.ground_temp_r[m] = tg * 1.8 + 32.0 + 460.0;
  }
  return y;
}

}  // namespace weather
