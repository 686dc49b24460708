// Tests of the packed weather file: bit layout, calendar mapping, EPW reading
// and conversion, round trips, an independent Python reader, error handling of
// damaged inputs, and the synthesised weather years.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "weather/weatherpack.h"

namespace fs = std::filesystem;
using namespace weather;

namespace {

// The fallback applies only to an unset variable. One that is set but empty gives the empty
// string.
std::string Env(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

// A fixture the repository lacks: the test stops with one message naming it
// instead of reading an empty file.
struct MissingFixture : std::runtime_error {
  // The exception is not caught in these tests, so by default GoogleTest reports it as the failure
  // of the running test and goes on with the next.
  explicit MissingFixture(const std::string& path) : std::runtime_error("weather fixture missing: " + path) {}
};

// A public weather file of data/weather/epw.
std::string ReferenceWeather(const std::string& file) {
  const std::string path = std::string(WEATHER_EPW_DIR) + "/" + file;
  if (!fs::is_regular_file(path)) throw MissingFixture(path);
  return path;
}

// The tests that edit this file's text rely on its layout: 8 header lines, then 8760 hourly rows.
// Hour n of the year is therefore lines[8 + n - 1], and its line number in messages is 8 + n.
const char* const kChicago = "USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw";

// A scratch folder for one test, removed with its contents when the object goes out of scope. The
// name joins the test name and the process id, so test processes running side by side do not share
// it. It must be created inside a running test, because current_test_info() is null elsewhere.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / ("weatherpack_" + std::string(info->name()) + "_" +
                                         std::to_string(static_cast<long>(::getpid())));
    // Process ids are reused, so a folder left by an aborted run may carry the same name. It is
    // emptied first, or its old files could satisfy the existence checks.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  // An empty name gives the folder itself with a trailing separator, which is how the tests pass
  // an output folder to wthsynth.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Binary mode and getline leave a carriage return at the end of a CRLF line, so WriteLines puts
// the original line ending back. A file that cannot be opened gives an empty list and no error.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& l : lines) out << l << "\n";
}

// An unreadable file gives an empty string. Tests that compare two files assert first that the
// built one exists, which keeps the failure message clear.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// The message of the WeatherError a call raises ("" when none).
template <class F>
std::string ErrorOf(F f) {
  // Only WeatherError is turned into text. Another exception type passes through and fails the
  // test, so a standard library exception leaking out of the reader is not mistaken for a proper
  // error message.
  try {
    f();
  } catch (const WeatherError& e) {
    return e.what();
  }
  return "";
}

// std::system returns a wait status, not the exit code, so the code has to be extracted. The
// result is -1 when the shell itself did not end normally, a value that none of the expected codes
// can match.
int RunCommand(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

// ---- Calendar and block mapping ------------------------------------------------

TEST(WeatherCalendar, DaysBlocksAndSlots) {
  // The days sit on both sides of the block borders. A month has two blocks, days 1-16 and day 17
  // onwards, so 17 June falls in block 2 * 5 + 2 = 12, slot 17 - 16 = 1. February's second block
  // ends at slot 12 and that of a 31-day month at slot 15.
  struct Case { int month, day, doy, block, slot; };
  const Case cases[] = {
      {1, 1, 1, 1, 1},     {1, 16, 16, 1, 16},   {1, 17, 17, 2, 1},    {1, 31, 31, 2, 15},
      {2, 28, 59, 4, 12},  {3, 1, 60, 5, 1},     {6, 16, 167, 11, 16}, {6, 17, 168, 12, 1},
      {12, 31, 365, 24, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayOfYear(c.month, c.day), c.doy) << c.month << "/" << c.day;
    EXPECT_EQ(BlockOfDay(c.month, c.day), c.block) << c.month << "/" << c.day;
    EXPECT_EQ(SlotOfDay(c.day), c.slot) << c.month << "/" << c.day;
    int m, d;
    // The same cases are run backwards, so the two calendar functions are held to be inverses of
    // each other.
    MonthDayOfYear(c.doy, m, d);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
  // Hour h of slot s starts at word (s-1)*96 + 4*(h-1).
  EXPECT_EQ(PackedWordIndex(1, 1), 0);
  // Day 17 opens a new block and its slot is 1 again: 0 * 96 + 4 * 23 = 92, the same word as hour
  // 24 of day 1, but in the next record.
  EXPECT_EQ(PackedWordIndex(17, 24), 92);
  EXPECT_EQ(PackedWordIndex(16, 24), 15 * 96 + 92);
  // The packed year has 365 days, so day 366 must be refused and not wrapped into January.
  EXPECT_NE(ErrorOf([] { int m, d; MonthDayOfYear(366, m, d); }), "");
}

// ---- Bit layout ------------------------------------------------------------------

TEST(WeatherPacking, WordsOfAHandWorkedHour) {
  // Stored values are counts of steps above an offset. Dry-bulb 70 is stored as 70 + 99 = 169,
  // wet-bulb 60 as 159, pressure as (29.9 - 15) / 0.1 = 149, density as (0.075 - 0.02) / 0.001 =
  // 55 and enthalpy as (26 + 30) / 0.5 = 112.
  HourValues v;
  v.dry_bulb_f = 70;  v.wet_bulb_f = 60;  v.pressure_inhg = 29.9;
  v.cloud_amount = 3; v.snow = 0; v.rain = 1; v.wind_dir_code = 5;
  v.humidity_ratio = 0.0100; v.density = 0.075; v.enthalpy = 26.0;
  v.solar_total = 250; v.solar_direct = 300; v.cloud_type = 2; v.wind_knots = 12;
  // w1 = 149 * 65536 + 159 * 256 + 169
  // w2 = 250 * 2^20 + 300 * 1024 + 3 * 64 + 0 * 32 + 1 * 16 + 5
  // w3 = 100 * 128 + 55
  // w4 = 112 * 2048 + 2 * 128 + 12
  const PackedHour w = PackHour(v);
  EXPECT_EQ(w[0], 9805737);
  EXPECT_EQ(w[1], 262451413);
  EXPECT_EQ(w[2], 12855);
  EXPECT_EQ(w[3], 229644);

  const HourValues u = UnpackHour(w);
  EXPECT_DOUBLE_EQ(u.dry_bulb_f, 70);
  EXPECT_DOUBLE_EQ(u.wet_bulb_f, 60);
  // The steps 0.1, 0.0001 and 0.001 have no exact binary form, so these three fields need a
  // tolerance. Fields with whole or half steps come back exactly.
  EXPECT_NEAR(u.pressure_inhg, 29.9, 1e-9);
  EXPECT_EQ(u.cloud_amount, 3);
  EXPECT_EQ(u.snow, 0);
  EXPECT_EQ(u.rain, 1);
  EXPECT_EQ(u.wind_dir_code, 5);
  EXPECT_NEAR(u.humidity_ratio, 0.01, 1e-12);
  EXPECT_NEAR(u.density, 0.075, 1e-12);
  EXPECT_DOUBLE_EQ(u.enthalpy, 26.0);
  EXPECT_DOUBLE_EQ(u.solar_total, 250);
  EXPECT_DOUBLE_EQ(u.solar_direct, 300);
  EXPECT_EQ(u.cloud_type, 2);
  EXPECT_DOUBLE_EQ(u.wind_knots, 12);
}

TEST(WeatherPacking, EveryFieldCombinationSurvivesUnpackAndRepack) {
  // Words built from random stored values with the bit positions of the
  // format, so the test checks the layout too: fields that overlap or spill
  // into one another would not come back unchanged.
  std::mt19937 gen(7);
  // The generator has a fixed seed, so a failing round i shows the same values on the next run.
  auto r = [&](uint32_t n) { return static_cast<uint32_t>(gen() % n); };
  for (int i = 0; i < 20000; ++i) {
    // The bounds are the full ranges of the bit fields, except cloud, whose 4 bits could hold 15
    // but which only takes 0 to 10 tenths. The topmost field of a word ends at bit 30 (pressure is
    // 15 bits from bit 16), so the sign bit stays 0 and the casts to int32_t keep the value.
    const uint32_t db = r(256), wb = r(256), p = r(32768), cloud = r(11), snow = r(2), rain = r(2), dir = r(16);
    const uint32_t wr = r(1u << 24), dens = r(128), h = r(1u << 20), tot = r(2048), dn = r(1024), ct = r(16),
                   ws = r(128);
    const PackedHour w{static_cast<int32_t>(db | wb << 8 | p << 16),
                       static_cast<int32_t>(dir | rain << 4 | snow << 5 | cloud << 6 | dn << 10 | tot << 20),
                       static_cast<int32_t>(dens | wr << 7), static_cast<int32_t>(ws | ct << 7 | h << 11)};
    const HourValues v = UnpackHour(w);
    ASSERT_DOUBLE_EQ(v.dry_bulb_f, double(db) - 99);
    ASSERT_DOUBLE_EQ(v.wet_bulb_f, double(wb) - 99);
    ASSERT_NEAR(v.pressure_inhg, p * 0.1 + 15, 1e-9);
    ASSERT_EQ(v.cloud_amount, int(cloud));
    ASSERT_EQ(v.snow, int(snow));
    ASSERT_EQ(v.rain, int(rain));
    ASSERT_EQ(v.wind_dir_code, int(dir));
    ASSERT_NEAR(v.humidity_ratio, wr * 0.0001, 1e-9);
    ASSERT_NEAR(v.density, dens * 0.001 + 0.02, 1e-12);
    ASSERT_DOUBLE_EQ(v.enthalpy, h * 0.5 - 30);
    ASSERT_DOUBLE_EQ(v.solar_total, tot);
    ASSERT_DOUBLE_EQ(v.solar_direct, dn);
    ASSERT_EQ(v.cloud_type, int(ct));
    ASSERT_DOUBLE_EQ(v.wind_knots, ws);
    // Repacking has to round to the nearest step. A value such as (29.9 - 15) / 0.1 may come out a
    // hair below 149 in binary, and cutting it off would store 148.
    ASSERT_EQ(PackHour(v), w) << i;
  }
}

TEST(WeatherPacking, ValuesOutsideAFieldAreHeldAtItsLimitAndCounted) {
  // The limits follow from the field widths: 8 bits give 255 - 99 = 156 F, 7 bits of density give
  // 127 * 0.001 + 0.02 = 0.147, 10 bits of direct solar give 1023 and 7 bits of wind give 127
  // knots.
  HourValues v;
  v.dry_bulb_f = 200;       // above 156
  v.wet_bulb_f = -120;      // below -99
  v.pressure_inhg = 29.0;
  v.density = 0.2;          // above 0.147
  v.solar_direct = 1500;    // above 1023
  v.wind_knots = 300;       // above 127
  v.enthalpy = -40;         // below -30
  // The array is zeroed here so that the fields expected to be untouched can be compared with 0
  // below.
  int clamped[kFieldCount] = {};
  const HourValues u = UnpackHour(PackHour(v, clamped));
  EXPECT_DOUBLE_EQ(u.dry_bulb_f, 156);
  EXPECT_DOUBLE_EQ(u.wet_bulb_f, -99);
  EXPECT_NEAR(u.density, 0.147, 1e-12);
  EXPECT_DOUBLE_EQ(u.solar_direct, 1023);
  EXPECT_DOUBLE_EQ(u.wind_knots, 127);
  EXPECT_DOUBLE_EQ(u.enthalpy, -30);
  EXPECT_EQ(clamped[kDryBulb], 1);
  EXPECT_EQ(clamped[kWetBulb], 1);
  EXPECT_EQ(clamped[kDensity], 1);
  EXPECT_EQ(clamped[kSolarDirect], 1);
  EXPECT_EQ(clamped[kWindSpeed], 1);
  EXPECT_EQ(clamped[kEnthalpy], 1);
  // Two fields inside their range must stay uncounted, which shows that a clamped neighbour in the
  // same word is not charged to them: pressure shares its word with both temperatures, total solar
  // with direct solar.
  EXPECT_EQ(clamped[kPressure], 0);
  EXPECT_EQ(clamped[kSolarTotal], 0);

  // A NaN lies neither above nor below a limit, so it cannot be held at one. PackHour has to throw
  // and name the field.
  HourValues bad;
  bad.humidity_ratio = std::nan("");
  EXPECT_NE(ErrorOf([&] { PackHour(bad); }).find("humidity ratio"), std::string::npos);
}

// ---- Psychrometrics against published values ------------------------------------

TEST(WeatherPsychrometrics, AgreesWithTabulatedMoistAir) {
  // Saturation pressures from the steam tables: 611.2 Pa at 0.01 C over
  // water, 2339 Pa at 20 C, 7384 Pa at 40 C; 103.2 Pa over ice at -20 C.
  EXPECT_NEAR(SaturationPressure(0.01), 611.7, 1.0);
  // These two points use the liquid-water branch of SaturationPressure, and the one at -20 C uses
  // the ice branch, since the choice is made on the sign of the Celsius temperature.
  EXPECT_NEAR(SaturationPressure(20), 2339, 3);
  EXPECT_NEAR(SaturationPressure(40), 7384, 10);
  EXPECT_NEAR(SaturationPressure(-20), 103.2, 0.5);
  // Saturated air at 20 C and 101325 Pa: W = 0.62198 * 2339 / (101325 - 2339) = 0.01470.
  EXPECT_NEAR(HumidityRatioFromDewPoint(20, 101325), 0.01470, 0.00003);
  // Air at its dew point is saturated: the wet-bulb equals the dry-bulb.
  EXPECT_NEAR(WetBulb(25, HumidityRatioFromDewPoint(25, 101325), 101325), 25.0, 1e-3);
  // 30 C dry-bulb, W = 0.0100 at sea level (38 % relative humidity): by hand,
  // at a wet-bulb of 19.6 C, pws = 2282 Pa, Ws = 0.014331 and the psychrometer
  // equation gives ((2501 - 2.326 * 19.6) * 0.014331 - 1.006 * 10.4) /
  // (2501 + 1.86 * 30 - 4.186 * 19.6) = 0.00999.
  EXPECT_NEAR(WetBulb(30, 0.0100, 101325), 19.6, 0.1);
  // Bone-dry air at 20 C: solving the psychrometer equation by hand with the
  // steam-table saturation pressures (Ws(5.7 C) = 0.00576, Ws(5.8 C) = 0.00580)
  // gives a wet-bulb between 5.7 and 5.8 C.
  EXPECT_NEAR(WetBulb(20, 0.0, 101325), 5.75, 0.15);
}

// ---- EPW reading and conversion ------------------------------------------------------

TEST(WeatherEpw, ReadsTheReferenceFileAndConvertsUnits) {
  const EpwFile epw = ReadEpw(ReferenceWeather(kChicago));
  EXPECT_EQ(epw.city, "Chicago Ohare Intl Ap");
  EXPECT_DOUBLE_EQ(epw.latitude, 41.98);
  EXPECT_DOUBLE_EQ(epw.longitude, -87.92);
  EXPECT_DOUBLE_EQ(epw.time_zone, -6.0);
  ASSERT_EQ(epw.hours.size(), 8760u);
  ASSERT_EQ(epw.ground.size(), 3u);
  // The second of the three ground depths is the 2 m one. Its January value is the one expected in
  // the packed site below.
  EXPECT_DOUBLE_EQ(epw.ground[1].first, 2.0);
  EXPECT_EQ(epw.first_year, 1986);
  EXPECT_EQ(epw.leap_rows_skipped, 0);

  const WeatherYear y = ConvertEpw(epw);
  EXPECT_EQ(y.site.format_code, 6);
  // EPW counts longitude and time zone positive to the east, the packed site positive to the west,
  // so both change sign in the conversion.
  EXPECT_DOUBLE_EQ(y.site.longitude, 87.92);  // west positive
  EXPECT_EQ(y.site.time_zone, 6);             // Central time
  // January ground temperature at 2 m: 2.39 C = 36.302 F = 496.302 R.
  EXPECT_NEAR(y.site.ground_temp_r[0], 496.302, 1e-9);

  // First row: -12.2 C, dew point -16.1 C, 99500 Pa, wind 270 deg at 2.6 m/s,
  // sky cover 9 tenths. By hand: -12.2 * 1.8 + 32 = 10.04 F;
  // 99500 / 3386.389 = 29.382 inHg; 2.6 / 0.514444 = 5.054 knots; code 12 (west).
  const HourValues& h = y.hours[0];
  EXPECT_NEAR(h.dry_bulb_f, 10.04, 1e-9);
  EXPECT_NEAR(h.pressure_inhg, 29.382, 0.001);
  EXPECT_NEAR(h.wind_knots, 5.054, 0.001);
  EXPECT_EQ(h.wind_dir_code, 12);
  EXPECT_EQ(h.cloud_amount, 9);
  // The wet-bulb of unsaturated air lies between dew point and dry-bulb, here between -16.1 * 1.8
  // + 32 = 3.02 F and 10.04 F. The two bounds hold whichever of the ice or liquid relations
  // WetBulb picks.
  EXPECT_LT(h.wet_bulb_f, h.dry_bulb_f);
  EXPECT_GT(h.wet_bulb_f, -16.1 * 1.8 + 32);

  // A summer noon row: June 16 hour 12 (row 4000 of the data).
  const int noon = (DayOfYear(6, 16) - 1) * 24 + 11;
  // 16 June is day 167, so the index is 166 * 24 + 11 = 3995. The solar values are still unrounded
  // here, because ConvertEpw returns file units before any packing; that allows a tolerance far
  // below the 1 Btu/ft2h step.
  EXPECT_NEAR(y.hours[noon].solar_total, epw.hours[noon].global_horizontal * 0.3169983, 1e-6);
  EXPECT_NEAR(y.hours[noon].solar_direct, epw.hours[noon].direct_normal * 0.3169983, 1e-6);
}

TEST(WeatherEpw, RoundTripOfEveryHourWithinThePackingSteps) {
  TempDir tmp;
  for (const char* name : {kChicago, "USA_CA_San.Francisco.Intl.AP.724940_TMY3.epw", "DRYCOLDTMY.epw",
                           "CE200ATM2.epw"}) {
    SCOPED_TRACE(name);
    const WeatherYear in = ConvertEpw(ReadEpw(ReferenceWeather(name)));
    const std::string path = tmp / "year.bin";
    const auto clamped = WritePacked(path, in);
    // A clamped value could be off by more than half a step, so the hourly comparison further down
    // is only meaningful when these counts are 0.
    for (int f = 0; f < kFieldCount; ++f) EXPECT_EQ(clamped[f], 0) << FieldName(f);
    EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(kFileBytes));
    const WeatherYear out = ReadPacked(path);
    {
      // The file's bytes and text read from memory give the same years.
      std::ifstream bin(path, std::ios::binary);
      // The extra parentheses around the first iterator keep this from being parsed as a function
      // declaration.
      const std::string bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
      const WeatherYear fromBytes = ReadPackedBytes("year.bin", bytes);
      ASSERT_EQ(fromBytes.hours.size(), out.hours.size());
      EXPECT_EQ(fromBytes.site.station, out.site.station);
      EXPECT_EQ(fromBytes.hours.back().dry_bulb_f, out.hours.back().dry_bulb_f);
      std::ifstream epw(ReferenceWeather(name), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(epw)), std::istreambuf_iterator<char>());
      const WeatherYear fromText = ConvertEpw(ReadEpwText(name, text));
      ASSERT_EQ(fromText.hours.size(), in.hours.size());
      EXPECT_EQ(fromText.hours[4000].dry_bulb_f, in.hours[4000].dry_bulb_f);
    }
    // The header holds exactly 20 characters of station text: shorter names are filled with
    // blanks, longer ones cut.
    EXPECT_EQ(out.site.station, (in.site.station + std::string(20, ' ')).substr(0, 20));
    EXPECT_EQ(out.site.year, in.site.year);
    // The header has only 14 four-byte words per record, so these values come back with less than
    // double precision and need a tolerance.
    EXPECT_NEAR(out.site.latitude, in.site.latitude, 1e-5);
    EXPECT_NEAR(out.site.longitude, in.site.longitude, 1e-5);
    EXPECT_EQ(out.site.time_zone, in.site.time_zone);
    EXPECT_EQ(out.site.format_code, 6);
    for (int m = 0; m < 12; ++m) EXPECT_NEAR(out.site.ground_temp_r[m], in.site.ground_temp_r[m], 1e-3);
    ASSERT_EQ(out.hours.size(), 8760u);
    int bad = 0;
    // No new hour is started after ten mismatches, so a systematic error does not flood the log
    // with thousands of lines.
    for (int i = 0; i < kHoursPerYear && bad < 10; ++i) {
      const PackedHour a = PackHour(in.hours[i]);
      const HourValues& u = out.hours[i];
      const HourValues& v = in.hours[i];
      // Both lists must follow the order of the field numbers, because f also selects the step and
      // the name. Two swapped entries would compare correctly but with the wrong tolerance.
      const double got[] = {u.wet_bulb_f, u.dry_bulb_f, u.pressure_inhg, double(u.cloud_amount),
                            double(u.snow), double(u.rain), double(u.wind_dir_code), u.humidity_ratio,
                            u.density, u.enthalpy, u.solar_total, u.solar_direct, double(u.cloud_type),
                            u.wind_knots};
      const double want[] = {v.wet_bulb_f, v.dry_bulb_f, v.pressure_inhg, double(v.cloud_amount),
                             double(v.snow), double(v.rain), double(v.wind_dir_code), v.humidity_ratio,
                             v.density, v.enthalpy, v.solar_total, v.solar_direct, double(v.cloud_type),
                             v.wind_knots};
      for (int f = 0; f < kFieldCount; ++f) {
        // Rounding to the nearest step moves a value by at most half a step, for example 0.5 F for
        // the temperatures or 0.05 inHg for the pressure. The added 1e-9 covers floating-point
        // error at an exact tie.
        if (std::fabs(got[f] - want[f]) > FieldStep(f) / 2 + 1e-9) {
          ADD_FAILURE() << "hour " << i + 1 << " " << FieldName(f) << ": " << got[f] << " vs " << want[f];
          ++bad;
        }
      }
      EXPECT_EQ(PackHour(u), a);  // packing the unpacked hour gives the same words
    }
  }
}

TEST(WeatherEpw, IndependentPythonReaderAgreesWithTheEpwValues) {
  TempDir tmp;
  for (const char* name : {kChicago, "USA_MA_Boston-Logan.Intl.AP.725090_TMY3.epw", "725650TYCST.epw"}) {
    SCOPED_TRACE(name);
    const std::string out = tmp / "python.bin";
    // The real converter program writes the file, and the check stops here if it fails, since the
    // Python reader would otherwise compare a missing file or one left from the previous round.
    ASSERT_EQ(RunCommand(std::string("\"") + WEATHER_EPW2WTH + "\" \"" + ReferenceWeather(name) + "\" \"" + out +
                  "\" > /dev/null"),
              0);
    // The reader's exit status carries the verdict. Its output is not silenced, so its report of
    // differences shows in the test log. The quotes keep paths with blanks in one piece.
    EXPECT_EQ(RunCommand(std::string("\"") + WEATHER_PYTHON + "\" \"" + WEATHER_PY_READER + "\" \"" + out + "\" \"" +
                  ReferenceWeather(name) + "\""),
              0);
  }
}

TEST(WeatherEpw, LeapDayRowsAreSkipped) {
  TempDir tmp;
  std::vector<std::string> lines = ReadLines(ReferenceWeather(kChicago));
  // Insert 24 rows of 29 February (copies of 28 February with the day changed).
  const size_t feb28 = 8 + (DayOfYear(2, 28) - 1) * 24;
  // The rows start at index 8 + 58 * 24 = 1400, where 28 February begins as day 59.
  std::vector<std::string> leap;
  for (int h = 0; h < 24; ++h) {
    std::string row = lines[feb28 + h];
    const size_t c1 = row.find(',');
    const size_t c2 = row.find(',', c1 + 1);
    const size_t c3 = row.find(',', c2 + 1);
    // The day is the third column, the text between the second and third comma. Everything else in
    // the row, the hour included, stays as it was, so the copies form a complete and ordered day.
    row = row.substr(0, c2 + 1) + "29" + row.substr(c3);
    leap.push_back(row);
  }
  // The copies go in after hour 24 of 28 February, at index 1424, so they stand between that day
  // and 1 March as in a real leap year.
  lines.insert(lines.begin() + static_cast<long>(feb28 + 24), leap.begin(), leap.end());
  ASSERT_EQ(lines.size(), 8u + 8784u);
  const std::string path = tmp / "leap.epw";
  WriteLines(path, lines);
  const EpwFile with_leap = ReadEpw(path);
  const EpwFile plain = ReadEpw(ReferenceWeather(kChicago));
  EXPECT_EQ(with_leap.leap_rows_skipped, 24);
  ASSERT_EQ(with_leap.hours.size(), 8760u);
  // The rows after the inserted day matter most: 1 March must still begin at index 59 * 24 = 1416.
  // If the skipped rows took up places, the values from there on would be a day late.
  for (int i = 0; i < kHoursPerYear; ++i) {
    ASSERT_DOUBLE_EQ(with_leap.hours[i].dry_bulb_c, plain.hours[i].dry_bulb_c) << i;
    ASSERT_DOUBLE_EQ(with_leap.hours[i].global_horizontal, plain.hours[i].global_horizontal) << i;
  }
}

TEST(WeatherEpw, MissingValuesAreInterpolated) {
  TempDir tmp;
  std::vector<std::string> lines = ReadLines(ReferenceWeather(kChicago));
  // Hours 101-103 of the year: dry-bulb missing (99.9); the file has 100 and 104.
  auto set_field = [](std::string& row, int col, const std::string& value) {
    // col counts from 0, so column 6 is EPW field 7. The field must be followed by a comma: for
    // the last column of a row, find returns npos and substr throws.
    size_t start = 0;
    for (int i = 0; i < col; ++i) start = row.find(',', start) + 1;
    const size_t end = row.find(',', start);
    row = row.substr(0, start) + value + row.substr(end);
  };
  auto field = [](const std::string& row, int col) {
    size_t start = 0;
    for (int i = 0; i < col; ++i) start = row.find(',', start) + 1;
    return std::stod(row.substr(start, row.find(',', start) - start));
  };
  const double before = field(lines[8 + 99], 6), after = field(lines[8 + 103], 6);
  // Only the three rows between the two valid neighbours are blanked. The markers differ by
  // quantity: 99.9 stands for a missing dry-bulb, 999999 for a missing pressure.
  for (int i = 100; i <= 102; ++i) set_field(lines[8 + i], 6, "99.9");
  const std::string path = tmp / "missing.epw";
  WriteLines(path, lines);
  const EpwFile epw = ReadEpw(path);
  EXPECT_EQ(epw.missing_filled[kEpwDryBulb], 3);
  // The three filled hours divide the gap into four equal parts. Hour 102 (k = 2) has to be the
  // exact mean of hours 100 and 104.
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(epw.hours[99 + k].dry_bulb_c, before + (after - before) * k / 4.0, 1e-9);

  // A quantity missing all year cannot be filled.
  for (size_t i = 8; i < lines.size(); ++i) set_field(lines[i], 9, "999999");
  // The same path is written again and still holds the dry-bulb gap. That gap can be filled, so
  // the error has to be about the pressure alone.
  WriteLines(path, lines);
  const std::string e = ErrorOf([&] { ReadEpw(path); });
  EXPECT_NE(e.find("no valid atmospheric pressure"), std::string::npos) << e;
  EXPECT_NE(e.find(path), std::string::npos) << e;
}

TEST(WeatherEpw, RainAndSnowFlagsFromPresentWeatherOrPrecipitation) {
  TempDir tmp;
  const std::vector<std::string> good = ReadLines(ReferenceWeather(kChicago));
  auto set_field = [](std::string& row, int col, const std::string& value) {
    size_t start = 0;
    for (int i = 0; i < col; ++i) start = row.find(',', start) + 1;
    // Here the end of the row also counts as the end of a field, so a last column without a comma
    // after it can be set as well.
    size_t end = row.find(',', start);
    if (end == std::string::npos) end = row.size();
    row = row.substr(0, start) + value + row.substr(end);
  };
  struct Case {
    const char* what;
    const char* dry_bulb;
    const char* observed;   // field 27
    const char* codes;      // field 28
    const char* precip;     // field 34, liquid precipitation depth
    int rain, snow;
  };
  // With observed 0 the nine code digits decide, and freezing rain counts as rain even at -1 C.
  // With observed 9 the codes are passed over and the depth decides, split by the dry-bulb: 2 mm
  // is rain at 5 C and snow at -2 C. A depth of 999 means missing, not 999 mm, and sets neither
  // flag.
  const Case cases[] = {
      {"nothing observed", "5.0", "0", "999999999", "999", 0, 0},
      {"drizzle (digit 2)", "5.0", "0", "959999999", "999", 1, 0},
      {"freezing rain (digit 3)", "-1.0", "0", "995999999", "999", 1, 0},
      {"snow (digit 4)", "-3.0", "0", "999199999", "999", 0, 1},
      {"ice pellets (digit 9)", "-3.0", "0", "999999990", "999", 0, 1},
      {"fog only (digit 7)", "5.0", "0", "999999499", "999", 0, 0},
      {"no observation, 2 mm at 5 C", "5.0", "9", "999999999", "2.0", 1, 0},
      {"no observation, 2 mm at -2 C", "-2.0", "9", "999999999", "2.0", 0, 1},
      {"no observation, depth missing", "5.0", "9", "999999999", "999", 0, 0},
  };
  std::vector<std::string> lines = good;
  // Case k is put into the row of hour index 200 + k, the same index the checks on y.hours use.
  const int first = 8 + 200;
  for (size_t k = 0; k < std::size(cases); ++k) {
    std::string& row = lines[first + k];
    set_field(row, 6, cases[k].dry_bulb);
    // A dew point of -5 C lies below the dry-bulb of all the cases, so the edited rows stay
    // physically possible.
    set_field(row, 7, "-5.0");
    // The column numbers are one less than the field numbers noted in Case: 26, 27 and 33 for
    // fields 27, 28 and 34.
    set_field(row, 26, cases[k].observed);
    set_field(row, 27, cases[k].codes);
    set_field(row, 33, cases[k].precip);
  }
  const std::string path = tmp / "flags.epw";
  WriteLines(path, lines);
  const WeatherYear y = ConvertEpw(ReadEpw(path));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(y.hours[200 + k].rain, cases[k].rain);
    EXPECT_EQ(y.hours[200 + k].snow, cases[k].snow);
  }
}

TEST(WeatherEpw, CommandLineChecksItsArguments) {
  TempDir tmp;
  const std::string conv = std::string("\"") + WEATHER_EPW2WTH + "\" ";
  const std::string in = "\"" + ReferenceWeather(kChicago) + "\" ";
  const std::string out = tmp / "cli.bin";
  const std::string quiet = " > /dev/null 2>&1";
  // Status 2 stands for wrong arguments, as opposed to 1 for files that cannot be converted. The
  // cases are no arguments at all, a station of 21 characters, a year that is not a number, a
  // clearness outside its range and an unknown option.
  EXPECT_EQ(RunCommand(conv + quiet), 2);
  EXPECT_EQ(RunCommand(conv + "--station 123456789012345678901 " + in + out + quiet), 2);
  EXPECT_EQ(RunCommand(conv + "--year 19x9 " + in + out + quiet), 2);
  EXPECT_EQ(RunCommand(conv + "--clearness 3 " + in + out + quiet), 2);
  EXPECT_EQ(RunCommand(conv + "--frobnicate " + in + out + quiet), 2);
  // All the refused calls named this output, so its absence shows that arguments are checked
  // before the file is created.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(RunCommand(conv + "--station \"O'HARE\" --year 2005 --clearness 0.9 " + in + out + quiet), 0);
  const WeatherYear y = ReadPacked(out);
  // The six characters of the name are followed by 14 blanks. The apostrophe reaches the program
  // because it stands inside double quotes on the shell line.
  EXPECT_EQ(y.site.station, "O'HARE              ");
  EXPECT_EQ(y.site.year, 2005);
  // One clearness value on the command line is meant for the whole year; July stands for the other
  // months here.
  EXPECT_NEAR(y.site.clearness[6], 0.9, 1e-6);
  const std::string synth = std::string("\"") + WEATHER_WTHSYNTH + "\" ";
  // An unknown city is an error of content, so it gives 1 and not 2. The / operator binds tighter
  // than +, so tmp / "" is formed before the rest of the command is added.
  EXPECT_EQ(RunCommand(synth + "\"" + std::string(WEATHER_FIGURES) + "\" \"" +
                       tmp / "" + "\" Atlantis" + quiet),
            1);
}

TEST(WeatherEpw, MalformedAndTruncatedFilesGiveClearErrors) {
  TempDir tmp;
  const std::vector<std::string> good = ReadLines(ReferenceWeather(kChicago));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string expect;  // part of the message after the file name
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, ":1: truncated: header line 'LOCATION' missing"});
  {
    std::vector<std::string> l(good.begin() + 8, good.end());
    cases.push_back({"no header", l, ":1: expected the header line 'LOCATION'"});
  }
  {
    std::vector<std::string> l(good.begin(), good.begin() + 5);
    cases.push_back({"header cut", l, ":6: truncated: header line 'COMMENTS 1' missing"});
  }
  {
    // For cut data the message names the last line present, 8 + 5000 = 5008, and not the one after
    // it as with a cut header.
    std::vector<std::string> l(good.begin(), good.begin() + 8 + 5000);
    cases.push_back({"truncated data", l, ":5008: truncated: 5000 hourly rows of 8760"});
  }
  {
    std::vector<std::string> l = good;
    l[8 + 91] = l[8 + 91].substr(0, 40);  // a row cut in the middle (line 100)
    cases.push_back({"short row", l, ":100: a data row needs at least 23 fields"});
  }
  {
    std::vector<std::string> l = good;
    std::string& row = l[8 + 91];
    size_t start = 0;
    // Six commas lead to the seventh field, the dry-bulb. Replacing only this text keeps the
    // number of fields right, so the number check is reached and not the field count check.
    for (int i = 0; i < 6; ++i) start = row.find(',', start) + 1;
    row = row.substr(0, start) + "abc" + row.substr(row.find(',', start));
    cases.push_back({"not a number", l, ":100: field 7 (dry-bulb temperature): 'abc' is not a number"});
  }
  {
    std::vector<std::string> l = good;
    std::swap(l[8 + 4], l[8 + 5]);
    cases.push_back({"order", l, ":13: expected month 1 day 1 hour 5, found 1/1 hour 6"});
  }
  {
    std::vector<std::string> l = good;
    // The file then has 8 + 8760 + 1 = 8769 lines. The surplus row is a valid one, so its position
    // alone makes it an error.
    l.push_back(good[8]);
    cases.push_back({"extra row", l, ":8769: data after the 8760th hour of the year"});
  }
  {
    std::vector<std::string> l = good;
    // The other numbers in this line are valid, so the latitude has to be the field that is
    // reported.
    l[0] = "LOCATION,Somewhere,XX,YY,src,000,north,-87.9,-6.0,201.0";
    cases.push_back({"latitude", l, ":1: field 7 (latitude): 'north' is not a number"});
  }
  {
    std::vector<std::string> l = good;
    // The third item is the number of records per hour, here 4. The header alone is enough to
    // refuse the file, before the data rows are looked at.
    l[7] = "DATA PERIODS,1,4,Data,Sunday, 1/ 1,12/31";
    cases.push_back({"sub-hourly", l, ":8: only hourly files (1 record per hour) can be converted"});
  }
  // These three can be read as numbers, so a plain number check would let them through: 2e118 does
  // not fit an integer, -4 is below the range and 1999.5 is not whole.
  for (const char* year : {"2e118", "-4", "1999.5"}) {
    std::vector<std::string> l = good;
    l[8] = year + l[8].substr(l[8].find(','));
    cases.push_back({"year", l, std::string(":9: field 1 (year): '") + year + "' is not a year from 1 to 9999"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp / "bad.epw";
    WriteLines(path, c.lines);
    const std::string e = ErrorOf([&] { ReadEpw(path); });
    // rfind with position 0 can only match at the very start, so this requires the message to
    // begin with the path. The second check then finds the expected line number and text.
    EXPECT_EQ(e.rfind(path, 0), 0u) << e;
    EXPECT_NE(e.find(c.expect), std::string::npos) << e;
  }
  // Binary garbage and a missing file.
  const std::string junk = tmp / "junk.epw";
  // The length 14 is given because the text begins with a zero byte. Built from the literal alone,
  // the string would end there and the file would be empty, which is another case.
  WriteAll(junk, std::string("\x00\x01\xff\xfe garbage\n\x7f", 14));
  EXPECT_NE(ErrorOf([&] { ReadEpw(junk); }).find(":1: expected the header line 'LOCATION'"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { ReadEpw(tmp / "nowhere.epw"); }).find("cannot open"), std::string::npos);
}

TEST(WeatherEpw, ConverterFailsWithoutLeavingAnOutputFile) {
  TempDir tmp;
  std::vector<std::string> lines = ReadLines(ReferenceWeather(kChicago));
  // The header and 100 hourly rows remain, so the converter gets well into the data before it
  // notices that the year is incomplete.
  lines.resize(8 + 100);
  const std::string epw = tmp / "cut.epw";
  WriteLines(epw, lines);
  const std::string out = tmp / "out.bin";
  EXPECT_EQ(RunCommand(std::string("\"") + WEATHER_EPW2WTH + "\" \"" + epw + "\" \"" + out + "\" 2> /dev/null"), 1);
  EXPECT_FALSE(fs::exists(out));
  // A partly written file under the temporary name must not stay behind either, or a later step
  // could pick it up.
  EXPECT_FALSE(fs::exists(out + ".part"));
  // A folder that does not exist.
  const WeatherYear y = ConvertEpw(ReadEpw(ReferenceWeather(kChicago)));
  // The year itself is valid here, so the error can only come from creating the file in a folder
  // that does not exist.
  EXPECT_NE(ErrorOf([&] { WritePacked(tmp / "no/such/dir/x.bin", y); }).find("cannot create"), std::string::npos);
}

// ---- The public weather files of the repository and their packed years -----------------

namespace {

struct ListedEpw {
  std::string packed, epw, sha256;
};

// data/weather/epw/files.txt: packed name, EPW file, SHA-256 per line.
std::vector<ListedEpw> ListedEpwFiles() {
  const std::string path = std::string(WEATHER_EPW_DIR) + "/files.txt";
  if (!fs::is_regular_file(path)) throw MissingFixture(path);
  std::vector<ListedEpw> list;
  for (const std::string& line : ReadLines(path)) {
    // Blank lines and lines starting with # do not count as entries.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    ListedEpw e;
    in >> e.packed >> e.epw >> e.sha256;
    list.push_back(e);
  }
  return list;
}

// SHA-256 in hex of each file, in order, from Python's hashlib (one run for all).
std::vector<std::string> Sha256(const std::vector<std::string>& paths) {
  // The program text is passed on the command line inside double quotes, so it uses only single
  // quotes itself. Hashing all files in one run avoids starting Python once per file, and the
  // order of the output follows the order of the arguments.
  std::string cmd = std::string("\"") + WEATHER_PYTHON +
                    "\" -c \"import hashlib,sys; [print(hashlib.sha256(open(p,'rb').read()).hexdigest()) for p in sys.argv[1:]]\"";
  for (const std::string& p : paths) cmd += " \"" + p + "\"";
  std::vector<std::string> out;
  // If the shell or Python fails, fewer lines come back than paths were given. No error is raised
  // here; the caller has to compare the sizes.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[128];
    // A line has 64 hex digits and a line end, so it fits the buffer in one read.
    while (std::fgets(buf, sizeof buf, p)) {
      std::string line = buf;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      out.push_back(line);
    }
    ::pclose(p);
  }
  return out;
}

}  // namespace

TEST(WeatherEpwFiles, EveryFileIsListedAndIsTheFileItClaimsToBe) {
  const std::vector<ListedEpw> list = ListedEpwFiles();
  // A list cut short by accident would let the loops pass with little or nothing to check, hence
  // the lower limit.
  ASSERT_GE(list.size(), 9u);
  std::vector<std::string> listed, paths;
  for (const ListedEpw& e : list) {
    EXPECT_EQ(e.sha256.size(), 64u) << e.epw;
    listed.push_back(e.epw);
    // A listed file that is absent throws here and is named, before hashes are computed.
    paths.push_back(ReferenceWeather(e.epw));
  }
  const std::vector<std::string> sums = Sha256(paths);
  // This stops the test if hashes are missing, because the loop below indexes both lists with the
  // same k.
  ASSERT_EQ(sums.size(), list.size());
  for (size_t k = 0; k < list.size(); ++k) EXPECT_EQ(sums[k], list[k].sha256) << list[k].epw;
  // The loop above goes from the list to the files; this one goes from the folder back to the
  // list, so a file added without an entry is found too.
  for (const auto& entry : fs::directory_iterator(WEATHER_EPW_DIR)) {
    if (entry.path().extension() != ".epw") continue;
    const std::string name = entry.path().filename().string();
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not in files.txt";
  }
}

TEST(WeatherEpwFiles, BuiltFilesEqualAFreshConversion) {
  TempDir tmp;
  for (const ListedEpw& e : ListedEpwFiles()) {
    SCOPED_TRACE(e.epw);
    const std::string fresh = tmp / "fresh.bin";
    // The options of ConvertEpw are left at their defaults, so the files of the build match only
    // if they were made with the same ones.
    WritePacked(fresh, ConvertEpw(ReadEpw(ReferenceWeather(e.epw))));
    const std::string built = Env("TERMOVA_BIN_DIR", ".") + "/weather/" + e.packed + ".bin";
    ASSERT_TRUE(fs::exists(built)) << built;
    // The comparison is wrapped in EXPECT_TRUE so that a difference prints one line and not two
    // binary files of 148992 bytes.
    EXPECT_TRUE(ReadAll(fresh) == ReadAll(built)) << built << " differs from a fresh conversion";
  }
}

// ---- Damaged packed files ------------------------------------------------------------------

TEST(WeatherPackedFile, DamagedFilesGiveClearErrors) {
  TempDir tmp;
  const std::string good_path = tmp / "good.bin";
  WritePacked(good_path, ConvertEpw(ReadEpw(ReferenceWeather(kChicago))));
  const std::string good = ReadAll(good_path);
  // Overwrites four bytes at a byte offset with v, lowest byte first, the byte order of the packed
  // file. The size of the data does not change, so the damage is limited to that word.
  auto put = [](std::string& s, size_t at, int32_t v) {
    for (int b = 0; b < 4; ++b) s[at + b] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF);
  };
  struct Case {
    const char* what;
    std::string data;
    std::string expect;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "", ": empty weather file"});
  // Four whole records take 4 * 6208 = 24832 bytes. The fifth starts there with only 1000 bytes,
  // enough to read its length word but not its body.
  cases.push_back({"cut in record 5", good.substr(0, 4 * kFramedRecordBytes + 1000),
                   ": truncated: record 5 at byte 24832 needs 6208 bytes, the file has 1000 left"});
  // Only 2 bytes follow the third record, less than a 4-byte length word, so record 4 counts as
  // missing and not as cut.
  cases.push_back({"cut between records", good.substr(0, 3 * kFramedRecordBytes + 2),
                   ": truncated: record 4 missing"});
  cases.push_back({"extra bytes", good + "xyz", ": unexpected data after record 24 (byte 148992 of 148995)"});
  {
    std::string d = good;
    // A framed record is a length word, 6200 bytes of data and the length again, 6208 bytes
    // together. Offset 2 * 6208 = 12416 is the opening length of record 3.
    put(d, 2 * kFramedRecordBytes, 6000);
    cases.push_back({"bad length", d, ": record 3 at byte 12416: record length 6000, expected 6200"});
  }
  {
    std::string d = good;
    // The closing length lies behind the opening word and the data, at 4 + 6200 bytes into the
    // record. The opening length is still right, so only a check of both ends finds this.
    put(d, 2 * kFramedRecordBytes + 4 + kRecordBytes, 7);
    cases.push_back({"bad closing length", d, ": record 3 at byte 12416: closing record length 7"});
  }
  {
    std::string d = good;
    // Header words are numbered from 1 and follow the 4-byte length, hence the + 4 and the - 1.
    // The block is word 10, which gives 4 + 36 bytes into the record.
    put(d, 6 * kFramedRecordBytes + 4 + 4 * (hdr::kBlock - 1), 9);
    cases.push_back({"block number", d, ": record 7: block number 9, expected 7"});
  }
  {
    std::string d = good;
    // The header is repeated in the records, and the later copies are compared with record 1.
    // Record 2 is changed here, so record 1 remains the reference.
    put(d, 1 * kFramedRecordBytes + 4 + 4 * (hdr::kFormatMinus1 - 1), 2);
    cases.push_back({"format code", d, ": record 2: format code differs from record 1"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp / "bad.bin";
    WriteAll(path, c.data);
    const std::string e = ErrorOf([&] { ReadPacked(path); });
    EXPECT_EQ(e.rfind(path, 0), 0u) << e;
    EXPECT_NE(e.find(c.expect), std::string::npos) << e;
    // The same bytes from memory give the same error under the given name.
    const std::string m = ErrorOf([&] { ReadPackedBytes("memory.bin", c.data); });
    // Past the leading file name the two messages have to be identical, so the file path is cut
    // off and replaced by the name given to the memory reader.
    EXPECT_EQ(m, "memory.bin" + e.substr(path.size())) << m;
    // The check alone (no hours unpacked) refuses the same bytes alike.
    EXPECT_EQ(ErrorOf([&] { CheckPacked(path); }), e);
  }
  EXPECT_NE(ErrorOf([&] { ReadPacked(tmp / "none.bin"); }).find("cannot open"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { CheckPacked(tmp / "none.bin"); }).find("cannot open"), std::string::npos);
  // A sound file passes the check with the site its hours are read with.
  const Site checked = CheckPacked(good_path);
  const Site read = ReadPacked(good_path).site;
  // The eight site values are compared exactly and without a tolerance, since both calls decode
  // the same bytes.
  EXPECT_TRUE(std::tie(checked.station, checked.year, checked.latitude, checked.longitude, checked.time_zone,
                       checked.format_code, checked.clearness, checked.ground_temp_r) ==
              std::tie(read.station, read.year, read.latitude, read.longitude, read.time_zone, read.format_code,
                       read.clearness, read.ground_temp_r));
  EXPECT_EQ(checked.station, read.station);
}

TEST(WeatherPackedFile, HeaderWordsSitWhereTheEngineReadsThem) {
  TempDir tmp;
  const std::string path = tmp / "chicago.bin";
  // The options are given in full so that the header has known contents: station, year, clearness
  // and the ground depth of 2 m.
  WritePacked(path, ConvertEpw(ReadEpw(ReferenceWeather(kChicago)), {"CHICAGO OHARE", 1999, 0.95, 2.0}));
  const std::string d = ReadAll(path);
  auto i32 = [&](size_t at) {
    uint32_t u = 0;
    // The cast to unsigned char comes first because char may be signed: a byte of 0x80 or more
    // would otherwise be extended with ones and spoil the higher bytes.
    for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(static_cast<unsigned char>(d[at + b])) << (8 * b);
    return static_cast<int32_t>(u);
  };
  ASSERT_EQ(d.size(), 24u * 6208u);
  // Record 1: the header is the first 14 words after the length word.
  EXPECT_EQ(i32(0), 6200);
  EXPECT_EQ(d.substr(4, 20), "CHICAGO OHARE       ");
  EXPECT_EQ(i32(24), 1999);       // word 6 (byte 24 of the framed record): the year
  EXPECT_EQ(i32(4 + 36), 1);      // word 10: block 1
  EXPECT_NE(i32(4 + 40), 0);      // word 11: coded file
  EXPECT_EQ(i32(4 + 52), 5);      // word 14: format code 6 - 1
  EXPECT_EQ(i32(4 + 32), 6);      // word 9: time zone
  // Record 24 holds 31 December in slot 15; slot 16 stays empty.
  const size_t r24 = 23 * 6208 + 4;
  // Offsets from r24 start behind the length word. The header takes 14 * 4 = 56 bytes, so the
  // block number is at 9 * 4 = 36.
  EXPECT_EQ(i32(r24 + 36), 24);
  // This is the first word of hour 24 in slot 15: 14 * 96 + 92 = 1436 words after the header. It
  // holds the offset temperatures and pressure, so a filled hour does not leave it at 0.
  EXPECT_NE(i32(r24 + 56 + 4 * (14 * 96 + 92)), 0);
  // A slot has 24 * 4 = 96 words. The sixteenth ends at 56 + 4 * 1536 = 6200, exactly where the
  // closing length is checked next.
  for (int k = 0; k < 96; ++k) EXPECT_EQ(i32(r24 + 56 + 4 * (15 * 96 + k)), 0);
  EXPECT_EQ(i32(r24 + 6200), 6200);
}

// ---- Synthesised years ----------------------------------------------------------------------

std::string Figures() { return WEATHER_FIGURES; }

TEST(WeatherSynth, ClearSkyAndSunPositionFollowThePublishedModel) {
  // June, sun at the zenith: A * exp(-B) = 1092 * exp(-0.185) = 907.6 W/m2 and
  // diffuse C * that = 0.137 * 907.6 = 124.3 W/m2.
  double dn, dh;
  // With cos Z = 1 and clearness 1 the exponent is just -B, so the June coefficients show up
  // directly in the result.
  ClearSky(6, 1.0, 1.0, dn, dh);
  EXPECT_NEAR(dn, 907.6, 0.2);
  EXPECT_NEAR(dh, 124.3, 0.1);
  // The outputs still hold the values of the previous call, so a zero shows that ClearSky resets
  // them before its early return for a sun below the horizon.
  ClearSky(6, -0.1, 1.0, dn, dh);
  EXPECT_EQ(dn, 0.0);
  // Equinox-like day 81 (declination ~0) at solar noon on the equator: cos Z ~ 1.
  // Longitude 0, zone 0: solar noon = 12:00 - equation of time (7.5 min at day 81).
  EXPECT_NEAR(CosZenith(81, 12.0 + 7.53 / 60.0, 0.0, 0.0, 0.0), 1.0, 1e-3);
  // Midnight is dark at 42 N in June.
  EXPECT_LT(CosZenith(172, 0.5, 42.0, -87.9, -6.0), 0.0);
  // Summer solstice noon at 42 N: altitude 90 - 42 + 23.45 = 71.45 deg.
  const double noon = 12.0 - (4.0 * (-87.9 + 90.0)) / 60.0 + 1.6 / 60.0;
  // The clock time of solar noon is about 11.89 h: the site lies 2.1 degrees east of its zone
  // meridian at -90, which is 8.4 minutes earlier, and the equation of time gives 1.6 minutes
  // back. The arc cosine is the zenith angle, 90 degrees minus the altitude.
  EXPECT_NEAR(std::acos(CosZenith(172, noon, 42.0, -87.9, -6.0)) * 180 / std::numbers::pi, 90 - 71.45, 0.3);
}

TEST(WeatherSynth, YearsFollowTheirMonthlyFigures) {
  const auto cities = ReadClimateFigures(Figures());
  ASSERT_GE(cities.size(), 3u);
  TempDir tmp;
  for (const CityClimate& c : cities) {
    SCOPED_TRACE(c.name);
    const std::string path = tmp / (c.name + ".bin");
    const auto clamped = WritePacked(path, SynthesiseYear(c));
    // The monthly means below would be distorted by values held at a limit, so no field may have
    // been clamped in these years.
    for (int f = 0; f < kFieldCount; ++f) EXPECT_EQ(clamped[f], 0) << FieldName(f);
    const WeatherYear y = ReadPacked(path);
    EXPECT_EQ(y.site.format_code, 6);
    // The cast cuts off the fraction, whereas SynthesiseYear rounds, so the cities in the figures
    // need whole-hour time zones for the two to agree.
    EXPECT_EQ(y.site.time_zone, -static_cast<int>(c.time_zone));
    EXPECT_NEAR(y.site.longitude, -c.longitude, 1e-4);
    double annual_gh = 0;
    for (int m = 1; m <= 12; ++m) {
      // The largest excess of wet-bulb over dry-bulb starts at a very low value, so that a month
      // with negative differences only is recorded as it is and not as 0.
      double t = 0, wb_excess = -1e9, range = 0, cover = 0;
      int n = 0;
      for (int d = 1; d <= DaysInMonth(m); ++d) {
        double lo = 1e9, hi = -1e9;
        for (int h = 1; h <= 24; ++h) {
          const HourValues& v = y.hours[(DayOfYear(m, d) - 1) * 24 + h - 1];
          t += (v.dry_bulb_f - 32) / 1.8;
          lo = std::min(lo, v.dry_bulb_f);
          hi = std::max(hi, v.dry_bulb_f);
          cover += v.cloud_amount;
          wb_excess = std::max(wb_excess, v.wet_bulb_f - v.dry_bulb_f);
          // An hourly mean in Btu/(ft2 h) divided by 0.3169983 is W/m2. Over one hour that is the
          // same number of Wh/m2, so adding the hours gives the energy of the year.
          annual_gh += v.solar_total / 0.3169983 / 1000.0;  // kWh/m2
          // The sun is down at local midnight.
          if (h == 1 || h == 24) {
            EXPECT_EQ(v.solar_total, 0) << m << "/" << d;
          }
          // The limit is the solar constant raised by about 3.5 % for the nearest point of the
          // orbit, 1367 * 1.035 = 1415 W/m2. The final + 1 leaves room for the packed value's
          // rounding to a whole unit.
          EXPECT_LE(v.solar_total, 1367 * 1.035 * 0.3169983 + 1);  // below the extraterrestrial
          ++n;
        }
        // A temperature difference needs only the factor 1.8, without the 32 degrees that the
        // conversion of t above subtracts.
        range += (hi - lo) / 1.8;
      }
      // SynthesiseYear shifts each month to its given mean, and the rounding to whole degrees
      // Fahrenheit largely cancels over some 700 hours, so 0.3 K is enough.
      EXPECT_NEAR(t / n, c.dry_bulb[m - 1], 0.3) << "month " << m;
      // The range has no such correction: it is scaled with the day's cloud cover, and its two
      // ends are rounded to 1 F. For a range of 8 K the tolerance is 0.25 * 8 + 0.6 = 2.6 K.
      EXPECT_NEAR(range / DaysInMonth(m), c.daily_range[m - 1], 0.25 * c.daily_range[m - 1] + 0.6) << m;
      EXPECT_NEAR(cover / n, c.cloud[m - 1], 0.1) << m;
      // This also holds after packing, because both temperatures are rounded with the same offset
      // and step, which cannot reverse their order.
      EXPECT_LE(wb_excess, 0.0) << m;  // wet-bulb never above dry-bulb
    }
    // Broad limits in kWh/m2 for a year, meant to catch a wrong unit or a sun position shifted by
    // hours, not small differences in the model.
    EXPECT_GT(annual_gh, 1000);
    EXPECT_LT(annual_gh, 2500);
  }
}

TEST(WeatherSynth, SynthesisIsRepeatableAndMatchesTheBuiltFiles) {
  const auto cities = ReadClimateFigures(Figures());
  TempDir tmp;
  const std::string dir = tmp / "";
  ASSERT_EQ(RunCommand(std::string("\"") + WEATHER_WTHSYNTH + "\" \"" + Figures() + "\" \"" + dir + "\" > /dev/null"), 0);
  for (const CityClimate& c : cities) {
    SCOPED_TRACE(c.name);
    // The file written by the program is compared with two others: a synthesis made inside this
    // process and the file of the build. Equal bytes require that the random series depends on
    // nothing but the seed in the figures.
    const std::string a = ReadAll(tmp / (c.name + ".bin"));
    const std::string again = tmp / "again.bin";
    WritePacked(again, SynthesiseYear(c));
    EXPECT_TRUE(a == ReadAll(again)) << "two syntheses differ";
    const std::string built = Env("TERMOVA_BIN_DIR", ".") + "/weather/" + c.name + ".bin";
    // Without this stop a file that was never built would be reported as a difference in content.
    ASSERT_TRUE(fs::exists(built)) << built;
    EXPECT_TRUE(a == ReadAll(built)) << built << " differs from a fresh synthesis";
  }
}

TEST(WeatherSynth, BadFiguresGiveClearErrors) {
  TempDir tmp;
  const std::string head =
      "city Test_X\nstation TEST\nlatitude 40\nlongitude -80\ntimezone -5\nelevation 100\nyear 2001\nseed 3\n";
  const std::string months =
      "drybulb 1 2 3 4 5 6 7 8 9 10 11 12\nrange 8 8 8 8 8 8 8 8 8 8 8 8\n"
      "dewpoint 0 0 0 0 0 0 0 0 0 0 0 0\ncloud 5 5 5 5 5 5 5 5 5 5 5 5\n"
      "wind 4 4 4 4 4 4 4 4 4 4 4 4\nwinddir 0 0 0 0 0 0 0 0 0 0 0 0\n";
  const std::string clear = "clearness 1 1 1 1 1 1 1 1 1 1 1 1\n";
  struct Case { const char* what; std::string text; std::string expect; };
  // A missing key is reported at the line of 'city', because the block as a whole lacks it, but a
  // missing 'end' at the last line read. The name '../x' has to be refused since wthsynth builds
  // the output path from the city name. A file with only a comment has no line to blame, so its
  // message carries no number.
  const Case cases[] = {
      {"good", head + months + clear + "end\n", ""},
      {"missing key", head + months + "end\n", ":1: city Test_X: 'clearness' missing"},
      {"no end", head + months + clear, ":15: city Test_X: 'end' missing"},
      {"eleven values", head + months + "clearness 1 1 1 1 1 1 1 1 1 1 1\nend\n",
       ":15: 'clearness' needs 12 monthly values, found 11"},
      {"out of range", head + months + "clearness 1 1 1 1 1 1 1 1 1 1 1 9\nend\n", ":15: 'clearness' value out of range"},
      {"unknown key", head + "humidity 3\n", ":9: unknown key 'humidity'"},
      {"not a number", "city A\nlatitude forty\n", ":2: 'latitude': not a number"},
      {"outside a city", "latitude 4\n", ":1: 'latitude' outside a city block"},
      {"twice", "city A\nseed 1\nseed 2\n", ":3: 'seed' given twice"},
      {"bad name", "city ../x\n", ":1: city name '../x'"},
      {"empty", "# nothing\n", ": no city"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp / "fig.txt";
    WriteAll(path, c.text);
    const std::string e = ErrorOf([&] { ReadClimateFigures(path); });
    // An empty expectation stands for success: the complete block has to be read without an error,
    // which shows that the other cases fail for their one change.
    if (c.expect.empty()) {
      EXPECT_EQ(e, "");
    } else {
      EXPECT_EQ(e.rfind(path, 0), 0u) << e;
      EXPECT_NE(e.find(c.expect), std::string::npos) << e;
    }
  }
}
