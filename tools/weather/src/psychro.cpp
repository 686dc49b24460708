// Moist-air relations used to fill the derived fields of a packed hour.
#include <algorithm>
#include <cmath>

#include "weather/weatherpack.h"

namespace weather {

namespace {
constexpr double kMolarRatio = 0.62198;     // water / dry air
constexpr double kPaPerInHg = 3386.389;
constexpr double kBtuFt2PerWm2 = 0.3169983;  // 1 W/m2 in Btu/(ft2 h)
constexpr double kKnotsPerMs = 1.0 / 0.514444;
}  // namespace

// Hyland-Wexler correlations for the saturation pressure over ice and over
// liquid water (Pa, temperature in kelvin).
double SaturationPressure(double t_c) {
  const double T = t_c + 273.15;
  double ln_p;
  if (t_c < 0.0) {
    ln_p = -5.6745359e3 / T + 6.3925247 - 9.677843e-3 * T + 6.2215701e-7 * T * T +
           2.0747825e-9 * T * T * T - 9.484024e-13 * T * T * T * T + 4.1635019 * std::log(T);
  } else {
    ln_p = -5.8002206e3 / T + 1.3914993 - 4.8640239e-2 * T + 4.1764768e-5 * T * T -
           1.4452093e-8 * T * T * T + 6.5459673 * std::log(T);
  }
  return std::exp(ln_p);
}

double HumidityRatioFromDewPoint(double t_dp_c, double p_pa) {
  const double pw = std::min(SaturationPressure(t_dp_c), 0.99 * p_pa);
  return kMolarRatio * pw / (p_pa - pw);
}

namespace {
// Humidity ratio of air whose adiabatic saturation temperature is twb, over a
// wetted (liquid) or an iced bulb.
double HumidityRatioFromWetBulb(double t_c, double twb, double p_pa, bool ice) {
  const double ws = HumidityRatioFromDewPoint(twb, p_pa);
  if (!ice)
    return ((2501.0 - 2.326 * twb) * ws - 1.006 * (t_c - twb)) / (2501.0 + 1.86 * t_c - 4.186 * twb);
  return ((2830.0 - 0.24 * twb) * ws - 1.006 * (t_c - twb)) / (2830.0 + 1.86 * t_c - 2.1 * twb);
}
}  // namespace

double WetBulb(double t_c, double w, double p_pa) {
  // Near 0 C both the liquid and the ice relation can have a root; the liquid
  // one is taken whenever it has one (wet-bulb at or above 0 C). Within a
  // branch the humidity ratio rises with the wet-bulb temperature: bisect
  // (a fixed number of steps).
  const bool liquid = t_c > 0.0 && HumidityRatioFromWetBulb(t_c, 0.0, p_pa, false) <= w;
  double lo = liquid ? 0.0 : -100.0;
  double hi = liquid ? t_c : std::min(t_c, 0.0);
  if (HumidityRatioFromWetBulb(t_c, hi, p_pa, !liquid) <= w) return hi;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (HumidityRatioFromWetBulb(t_c, mid, p_pa, !liquid) < w) lo = mid; else hi = mid;
  }
  return 0.5 * (lo + hi);
}

HourValues ToFileUnits(const SiHour& h) {
  HourValues v;
  const double tdb = h.dry_bulb_c;
  const double tdp = std::min(h.dew_point_c, tdb);  // air cannot be supersaturated
  const double p = h.pressure_pa;
  const double w = HumidityRatioFromDewPoint(tdp, p);
  const double t_f = tdb * 1.8 + 32.0;
  const double p_inhg = p / kPaPerInHg;
  v.dry_bulb_f = t_f;
  v.wet_bulb_f = WetBulb(tdb, w, p) * 1.8 + 32.0;
  v.pressure_inhg = p_inhg;
  v.cloud_amount = std::clamp(h.sky_cover, 0, 10);
  v.snow = h.snow ? 1 : 0;
  v.rain = h.rain ? 1 : 0;
  double dir = std::fmod(h.wind_dir_deg, 360.0);
  if (dir < 0) dir += 360.0;
  v.wind_dir_code = static_cast<int>(std::lround(dir / 22.5)) % 16;
  v.humidity_ratio = w;
  // Ideal-gas density of moist air (lb/ft3) with pressure in inHg.
  v.density = p_inhg / ((t_f + 459.7) * 0.754 * (1.0 + 1.605 * w));
  v.enthalpy = (0.444 * t_f + 1061.0) * w + 0.24 * t_f;
  v.solar_total = std::max(0.0, h.global_horizontal) * kBtuFt2PerWm2;
  v.solar_direct = std::max(0.0, h.direct_normal) * kBtuFt2PerWm2;
  v.cloud_type = kDefaultCloudType;
  v.wind_knots = std::max(0.0, h.wind_speed_ms) * kKnotsPerMs;
  return v;
}

}  // namespace weather
