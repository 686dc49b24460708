// EPW reader and conversion of an EPW year to a packed weather year.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "weather/weatherpack.h"

namespace weather {

namespace {

// Stands for a missing value from the moment a row is read until FillGaps replaces it. NaN
// compares unequal to everything, itself included, so tests for it go through std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// EPW data columns (0-based) this reader uses.
enum Column : int {
  cYear = 0, cMonth = 1, cDay = 2, cHour = 3,
  cDryBulb = 6, cDewPoint = 7, cPressure = 9, cGlobal = 13, cDirect = 14,
  cWindDir = 20, cWindSpeed = 21, cSkyCover = 22,
  cWeatherObs = 26, cWeatherCodes = 27, cPrecipDepth = 33
};
// 23 fields: a row must reach the sky cover column. The columns after it are optional, so code
// that uses them checks the row's size first.
constexpr int kMinColumns = cSkyCover + 1;

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Empty fields are kept, so column numbers stay fixed: "a,,b" gives three fields and an empty line
// gives one empty field. Quotes have no special meaning; a comma inside them still splits.
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

// The whole trimmed text must be one finite number: "12x", "inf" and an empty field give false.
// After a false result `out` may already have been changed, so callers must not use it.
bool ParseNumber(const std::string& text, double& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = b + t.size();
  // std::from_chars does not accept a leading plus sign, so it is stepped over here.
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Tests a prefix. Just the characters of `s` are raised to upper case, so `key` must be given in
// capitals or it can't match.
bool StartsWithNoCase(const std::string& s, const char* key) {
  const size_t n = std::char_traits<char>::length(key);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != key[i]) return false;
  return true;
}

// Ties error messages to one line of the file. It holds a reference to the path, so an object must
// not outlive the string it was built from.
struct LineCtx {
  const std::string& path;
  int line;
  [[noreturn]] void Fail(const std::string& what) const {
    throw WeatherError(path + ":" + std::to_string(line) + ": " + what);
  }
  // For fields that must be there: a short row or text that is no number ends the reading. `col`
  // is 0-based, while the message counts fields from 1.
  double Number(const std::vector<std::string>& f, int col, const char* name) const {
    if (col >= static_cast<int>(f.size()))
      Fail(std::string("missing field ") + std::to_string(col + 1) + " (" + name + ")");
    double v;
    if (!ParseNumber(f[col], v))
      Fail(std::string("field ") + std::to_string(col + 1) + " (" + name + "): '" + Trim(f[col]) +
           "' is not a number");
    return v;
  }
  // A data value that may carry the format's missing code (or be empty).
  double Value(const std::vector<std::string>& f, int col, const char* name, double missing_from) const {
    // A row that stops before this column counts as a missing value, not as an error. Text that is
    // present but no number still fails, through Number.
    if (col >= static_cast<int>(f.size())) return kNaN;
    if (Trim(f[col]).empty()) return kNaN;
    const double v = Number(f, col, name);
    // The limit itself counts as missing: with 99.9 for the dry bulb, 99.8 is kept and 99.9
    // becomes NaN.
    return v >= missing_from ? kNaN : v;
  }
};

// Fills the missing hours of one quantity: linear interpolation between the
// nearest valid hours (or holding the previous value), the nearest valid
// value before the first and after the last.
int FillGaps(std::vector<double>& x, bool interpolate, const std::string& path, const char* name) {
  const int n = static_cast<int>(x.size());
  int filled = 0;
  int prev = -1;
  for (int i = 0; i < n; ++i) {
    if (!std::isnan(x[i])) {
      if (prev + 1 < i) {
        for (int k = prev + 1; k < i; ++k) {
          // Without an earlier valid hour the gap takes the value that ends it, even when
          // interpolating. Otherwise, with 10 at hour 3 and 16 at hour 6, hour 4 gets 10 + 6 * 1 /
          // 3 = 12 and hour 5 gets 14.
          if (prev < 0 || !interpolate) x[k] = prev < 0 ? x[i] : x[prev];
          else x[k] = x[prev] + (x[i] - x[prev]) * (k - prev) / double(i - prev);
          ++filled;
        }
      }
      prev = i;
    }
  }
  // With no valid hour there is nothing to copy from. Throwing here also means that callers get
  // back a series without NaN.
  if (prev < 0) throw WeatherError(path + ": no valid " + std::string(name) + " value in the whole year");
  for (int k = prev + 1; k < n; ++k, ++filled) x[k] = x[prev];
  return filled;
}

}  // namespace

// `q` indexes the table unchecked and must be 0 to 7. The order of the names has to match the kEpw
// constants that index the series in ReadEpwText.
const char* EpwQuantityName(int q) {
  static const char* const names[] = {"dry-bulb temperature", "dew-point temperature",
                                      "atmospheric pressure", "global horizontal radiation",
                                      "direct normal radiation", "wind direction", "wind speed",
                                      "total sky cover"};
  return names[q];
}

EpwFile ReadEpw(const std::string& path) {
  // Binary mode passes the line ends through unchanged; ReadEpwText strips the carriage returns
  // itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WeatherError(path + ": cannot open the EPW file");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw WeatherError(path + ": read error");
  return ReadEpwText(path, text);
}

// Goes through the text in stages: split into lines, check the eight header lines, read the site,
// ground and period headers, collect 8760 rows into one series per quantity, fill the gaps, then
// assemble the hours. `path` is used for error messages.
EpwFile ReadEpwText(const std::string& path, std::string_view text) {

  std::vector<std::string> lines;
  {
    size_t start = 0;
    // A newline at the very end of the text adds no empty last line, because start then equals the
    // size and the loop stops.
    while (start < text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      std::string l(text.substr(start, nl - start));
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(std::move(l));
      start = nl + 1;
    }
  }

  static const char* const kHeaders[8] = {"LOCATION", "DESIGN CONDITIONS", "TYPICAL/EXTREME PERIODS",
                                          "GROUND TEMPERATURES", "HOLIDAYS/DAYLIGHT SAVINGS",
                                          "COMMENTS 1", "COMMENTS 2", "DATA PERIODS"};
  for (int i = 0; i < 8; ++i) {
    if (i >= static_cast<int>(lines.size()))
      throw WeatherError(path + ":" + std::to_string(i + 1) + ": truncated: header line '" + kHeaders[i] +
                         "' missing");
    // The headers are matched by position, which is what lets the code below address LOCATION,
    // GROUND TEMPERATURES and DATA PERIODS as lines[0], lines[3] and lines[7].
    if (!StartsWithNoCase(lines[i], kHeaders[i]))
      throw WeatherError(path + ":" + std::to_string(i + 1) + ": expected the header line '" + kHeaders[i] +
                         "'" + (i == 0 ? " (not an EPW file?)" : ""));
  }

  EpwFile epw;
  {
    const LineCtx ctx{path, 1};
    const auto f = SplitCsv(lines[0]);
    if (f.size() < 10) ctx.Fail("LOCATION needs 10 fields, found " + std::to_string(f.size()));
    epw.city = Trim(f[1]);
    epw.state = Trim(f[2]);
    epw.country = Trim(f[3]);
    epw.source = Trim(f[4]);
    epw.wmo = Trim(f[5]);
    epw.latitude = ctx.Number(f, 6, "latitude");
    epw.longitude = ctx.Number(f, 7, "longitude");
    epw.time_zone = ctx.Number(f, 8, "time zone");
    epw.elevation = ctx.Number(f, 9, "elevation");
    if (std::fabs(epw.latitude) > 90.0) ctx.Fail("latitude out of range");
    if (std::fabs(epw.longitude) > 180.0) ctx.Fail("longitude out of range");
    if (std::fabs(epw.time_zone) > 14.0) ctx.Fail("time zone out of range");
  }
  {
    const LineCtx ctx{path, 4};
    const auto f = SplitCsv(lines[3]);
    double n = 0;
    // An absent or unreadable count leaves epw.ground empty without an error, and ConvertEpw then
    // falls back on the air temperature.
    if (f.size() > 1 && ParseNumber(f[1], n)) {
      if (n < 0 || n > 20 || n != std::floor(n)) ctx.Fail("bad number of ground temperature depths");
      for (int d = 0; d < static_cast<int>(n); ++d) {
        // A depth takes 16 fields: the depth itself, three that are not read, then twelve months.
        // For d = 1 the depth is field 18 and the months are fields 22 to 33, counted from 0.
        const int base = 2 + 16 * d;
        std::array<double, 12> t{};
        const double depth = ctx.Number(f, base, "ground temperature depth");
        for (int m = 0; m < 12; ++m) t[m] = ctx.Number(f, base + 4 + m, "monthly ground temperature");
        epw.ground.emplace_back(depth, t);
      }
    }
  }
  {
    const LineCtx ctx{path, 8};
    const auto f = SplitCsv(lines[7]);
    // A line with fewer than three fields is let through here; the month, day and hour test on the
    // rows still demands hourly data.
    if (f.size() >= 3) {
      const double per_hour = ctx.Number(f, 2, "records per hour");
      if (per_hour != 1.0) ctx.Fail("only hourly files (1 record per hour) can be converted");
    }
  }

  std::vector<double> q[8];
  for (auto& v : q) v.reserve(kHoursPerYear);
  std::vector<int> rain, snow;
  int index = 0;
  // If no data row follows, the truncation error points at the last header line.
  int last_line = 8;
  for (size_t li = 8; li < lines.size(); ++li) {
    const int lineno = static_cast<int>(li) + 1;
    const LineCtx ctx{path, lineno};
    // Blank lines are passed over without using up an hour of the year.
    if (Trim(lines[li]).empty()) continue;
    if (index >= kHoursPerYear) ctx.Fail("data after the 8760th hour of the year");
    const auto f = SplitCsv(lines[li]);
    if (static_cast<int>(f.size()) < kMinColumns)
      ctx.Fail("a data row needs at least " + std::to_string(kMinColumns) + " fields, found " +
               std::to_string(f.size()));
    const double month = ctx.Number(f, cMonth, "month");
    const double day = ctx.Number(f, cDay, "day");
    const double hour = ctx.Number(f, cHour, "hour");
    // The row is dropped before `index` advances, so 1 March follows directly on 28 February and a
    // leap year still gives 8760 hours.
    if (month == 2 && day == 29) {  // the calendar has no 29 February
      ++epw.leap_rows_skipped;
      continue;
    }
    int em, ed;
    // The row's place in the sequence decides its date. Index 1416 is 1416 / 24 + 1 = day 60, so 1
    // March, hour 1416 % 24 + 1 = 1. A gap, a repeated hour or a wrong order fails at the first
    // row that differs.
    MonthDayOfYear(index / 24 + 1, em, ed);
    const int eh = index % 24 + 1;
    if (month != em || day != ed || hour != eh)
      ctx.Fail("expected month " + std::to_string(em) + " day " + std::to_string(ed) + " hour " +
               std::to_string(eh) + ", found " + Trim(f[cMonth]) + "/" + Trim(f[cDay]) + " hour " +
               Trim(f[cHour]));
    if (index == 0) {
      // The year names the calendar of the packed file: a whole year of our era.
      const double year = ctx.Number(f, cYear, "year");
      // Checked for range and for a whole number before the cast to int. The year is taken from
      // the first stored row; later rows may name other years, as in a file put together from
      // several.
      if (!(year >= 1 && year <= 9999) || year != std::floor(year))
        ctx.Fail("field " + std::to_string(cYear + 1) + " (year): '" + Trim(f[cYear]) + "' is not a year from 1 to 9999");
      epw.first_year = static_cast<int>(year);
    }

    const double tdb = ctx.Value(f, cDryBulb, "dry-bulb temperature", 99.9);
    const double tdp = ctx.Value(f, cDewPoint, "dew-point temperature", 99.9);
    const double p = ctx.Value(f, cPressure, "atmospheric pressure", 999999);
    const double gh = ctx.Value(f, cGlobal, "global horizontal radiation", 9999);
    const double dn = ctx.Value(f, cDirect, "direct normal radiation", 9999);
    const double wd = ctx.Value(f, cWindDir, "wind direction", 999);
    const double ws = ctx.Value(f, cWindSpeed, "wind speed", 999);
    const double sc = ctx.Value(f, cSkyCover, "total sky cover", 99);
    // A missing pressure is already NaN at this point and is filled later. Since the valid ones
    // are positive, interpolated pressures are positive too.
    if (!std::isnan(p) && p <= 0) ctx.Fail("field 10 (atmospheric pressure): not positive");
    q[kEpwDryBulb].push_back(tdb);
    q[kEpwDewPoint].push_back(tdp);
    q[kEpwPressure].push_back(p);
    q[kEpwGlobal].push_back(gh);
    q[kEpwDirect].push_back(dn);
    q[kEpwWindDir].push_back(wd);
    q[kEpwWindSpeed].push_back(ws);
    q[kEpwSkyCover].push_back(sc);

    // Precipitation: the present-weather codes when an observation was made
    // (digit 2 rain/drizzle, 3 rain squalls/freezing rain; 4 snow, 5 snow
    // showers, 6 sleet/hail, 9 ice pellets; 9 in a position means none), else
    // the liquid precipitation depth with the temperature deciding its kind.
    int r = 0, s = 0;
    // Both the observation and the codes field must exist and the indicator must be 0. Otherwise
    // the precipitation depth is tried, and a row too short for that as well counts as dry.
    const bool observed = static_cast<int>(f.size()) > cWeatherCodes && Trim(f[cWeatherObs]) == "0";
    if (observed) {
      std::string codes = Trim(f[cWeatherCodes]);
      // One quote at either end is removed so that positions count from the first digit.
      if (!codes.empty() && codes.front() == '\'') codes.erase(0, 1);
      if (!codes.empty() && codes.back() == '\'') codes.pop_back();
      // `pos` counts from 1. In 919999999 position 2 holds 1, so on(2) is true and the hour has
      // rain. A position past the end of the text counts as none.
      auto on = [&](int pos) { return static_cast<int>(codes.size()) >= pos && codes[pos - 1] >= '0' && codes[pos - 1] < '9'; };
      r = on(2) || on(3);
      s = on(4) || on(5) || on(6) || on(9);
    } else if (static_cast<int>(f.size()) > cPrecipDepth) {
      double depth;
      // An unreadable depth or one from 999 up leaves both flags at 0. The temperature is the one
      // read from this row, before gaps are filled: exactly 0.0 gives snow, a missing one gives
      // rain.
      if (ParseNumber(f[cPrecipDepth], depth) && depth > 0 && depth < 999) {
        if (!std::isnan(tdb) && tdb <= 0.0) s = 1; else r = 1;
      }
    }
    rain.push_back(r);
    snow.push_back(s);
    ++index;
    last_line = lineno;
  }
  if (index < kHoursPerYear)
    throw WeatherError(path + ":" + std::to_string(last_line) + ": truncated: " + std::to_string(index) +
                       " hourly rows of " + std::to_string(kHoursPerYear));

  // Wind direction and sky cover hold the last valid value instead of being interpolated. Between
  // 350 and 10 degrees a straight line would pass through 180, the opposite direction.
  for (int k = 0; k < 8; ++k)
    epw.missing_filled[k] = FillGaps(q[k], k != kEpwWindDir && k != kEpwSkyCover, path, EpwQuantityName(k));

  epw.hours.resize(kHoursPerYear);
  for (int i = 0; i < kHoursPerYear; ++i) {
    SiHour& h = epw.hours[i];
    h.dry_bulb_c = q[kEpwDryBulb][i];
    h.dew_point_c = q[kEpwDewPoint][i];
    h.pressure_pa = q[kEpwPressure][i];
    h.global_horizontal = q[kEpwGlobal][i];
    h.direct_normal = q[kEpwDirect][i];
    h.wind_dir_deg = q[kEpwWindDir][i];
    h.wind_speed_ms = q[kEpwWindSpeed][i];
    // FillGaps has removed the NaN values by now; rounding one to an integer would have no defined
    // result.
    h.sky_cover = static_cast<int>(std::lround(q[kEpwSkyCover][i]));
    h.rain = rain[i];
    h.snow = snow[i];
  }
  return epw;
}

// Expects hours that start on 1 January and cover no more than 365 days, since MonthDayOfYear
// throws beyond that. An empty station or a year of 0 in the options means the file's own value is
// used.
WeatherYear ConvertEpw(const EpwFile& epw, const ConvertOptions& opt) {
  WeatherYear y;
  Site& s = y.site;
  s.station = opt.station.empty() ? epw.city : opt.station;
  s.year = opt.year != 0 ? opt.year : epw.first_year;
  s.latitude = epw.latitude;
  s.longitude = -epw.longitude;  // the file counts west positive
  // Negated like the longitude, so -6 becomes 6. The field holds whole hours and lround takes
  // halves away from zero: 5.5 becomes -6.
  s.time_zone = static_cast<int32_t>(std::lround(-epw.time_zone));
  s.format_code = kFormatMeasured;
  s.clearness.fill(opt.clearness);

  y.hours.reserve(epw.hours.size());
  std::array<double, 12> mean_air{};
  std::array<int, 12> count{};
  for (int i = 0; i < static_cast<int>(epw.hours.size()); ++i) {
    y.hours.push_back(ToFileUnits(epw.hours[i]));
    int m, d;
    MonthDayOfYear(i / 24 + 1, m, d);
    mean_air[m - 1] += epw.hours[i].dry_bulb_c;
    ++count[m - 1];
  }
  // Ground temperatures: the depth nearest the wanted one; without any, the
  // annual mean air temperature (deep ground follows it closely).
  if (!epw.ground.empty()) {
    size_t best = 0;
    // The strict comparison keeps the earlier depth on a tie: with depths 2 and 4 and a wanted
    // depth of 3, the one at 2 is used.
    for (size_t k = 1; k < epw.ground.size(); ++k)
      if (std::fabs(epw.ground[k].first - opt.ground_depth) < std::fabs(epw.ground[best].first - opt.ground_depth))
        best = k;
    // Celsius to Fahrenheit, then to an absolute scale with 460 as the offset: 10 gives 18 + 32 +
    // 460 = 510.
    for (int m = 0; m < 12; ++m) s.ground_temp_r[m] = epw.ground[best].second[m] * 1.8 + 32.0 + 460.0;
  } else {
    double annual = 0;
    // The mean is taken over twelve monthly means, so a short month weighs as much as a long one.
    // The max keeps a month without hours from dividing by zero.
    for (int m = 0; m < 12; ++m) annual += mean_air[m] / std::max(1, count[m]);
    annual /= 12.0;
    s.ground_temp_r.fill(annual * 1.8 + 32.0 + 460.0);
  }
  return y;
}

}  // namespace weather
