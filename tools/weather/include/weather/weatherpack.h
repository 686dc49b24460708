// Packed hourly weather files: the binary weather year the simulation engine
// reads, and the tools that make one from an EPW file or from monthly climate
// figures.
//
// File layout (little-endian throughout):
//  * 24 unformatted sequential records, one per half month: record 2m-1 holds
//    days 1-16 of month m, record 2m days 17 to the month's end. Every record
//    is framed by an int32 byte count (6200) before and after its data.
//  * Each record: a 14-word block header, then 1,536 packed words
//    (16 day slots x 24 hours x 4 words). Day slots past a month's end are 0.
//  * Block header words (1-based): 1-5 station text (20 characters, blank
//    padded); 6 year (INTEGER); 7 latitude (REAL, degrees north); 8 longitude
//    (REAL, degrees, west positive); 9 time zone (INTEGER, hours west of
//    Greenwich: 5 Eastern, 6 Central, 7 Mountain, 8 Pacific); 10 block number
//    1-24 (INTEGER); 11 coded-file flag (INTEGER, 1); 12 clearness number of
//    the month (REAL); 13 ground temperature of the month (REAL, degrees
//    Rankine, F + 460); 14 format code minus 1 (INTEGER).
//  * Hour h (1-24) of day slot s (1-16) occupies packed words
//    (s-1)*96 + 4*(h-1) + 1 ... + 4. Their bit fields (w / 2^k truncating, and
//    w mod 2^k), with value = stored x scale + offset:
//      w1: bits 0-7 dry-bulb F (-99), bits 8-15 wet-bulb F (-99),
//          bits 16-30 barometric pressure (0.1 inHg, +15)
//      w2: bits 0-3 wind direction code 0-15 (N=0, clockwise, 22.5 deg steps),
//          bit 4 rain flag, bit 5 snow flag, bits 6-9 cloud amount 0-10,
//          bits 10-19 direct normal solar (Btu/ft2 h),
//          bits 20-30 total horizontal solar (Btu/ft2 h)
//      w3: bits 0-6 air density (0.001 lb/ft3, +0.02),
//          bits 7-30 humidity ratio (0.0001 lb/lb)
//      w4: bits 0-6 wind speed (knots), bits 7-10 cloud type,
//          bits 11-30 specific enthalpy (0.5 Btu/lb, -30)
//  * The calendar has 365 days (no 29 February).
//
// Files made from measured weather (EPW) carry format code 6: the engine then
// takes the file's solar radiation instead of its own clear-sky model.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace weather {

// ---- Layout constants -------------------------------------------------------
constexpr int kRecords = 24;
constexpr int kHeaderWords = 14;
constexpr int kDaysPerBlock = 16;
constexpr int kHoursPerDay = 24;
constexpr int kWordsPerHour = 4;
constexpr int kPackedWords = kDaysPerBlock * kHoursPerDay * kWordsPerHour;  // 1536
constexpr int kRecordWords = kHeaderWords + kPackedWords;                   // 1550
constexpr int kRecordBytes = kRecordWords * 4;                              // 6200
constexpr int kFramedRecordBytes = kRecordBytes + 8;                        // 6208
constexpr int kFileBytes = kRecords * kFramedRecordBytes;
constexpr int kDaysPerYear = 365;
constexpr int kHoursPerYear = kDaysPerYear * kHoursPerDay;  // 8760
constexpr int kFormatMeasured = 6;

// Block header word positions (1-based, as the engine names them).
namespace hdr {
constexpr int kStation = 1;  // words 1-5
constexpr int kYear = 6;
constexpr int kLatitude = 7;
constexpr int kLongitude = 8;
constexpr int kTimeZone = 9;
constexpr int kBlock = 10;
constexpr int kCoded = 11;
constexpr int kClearness = 12;
constexpr int kGroundTemp = 13;
constexpr int kFormatMinus1 = 14;
}  // namespace hdr

// Every problem with an input or output file: the message names the file and
// the place (line, record, byte offset).
class WeatherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Calendar (365 days) ----------------------------------------------------
int DaysInMonth(int month);                       // 1-12
int DayOfYear(int month, int day);                // 1-365
void MonthDayOfYear(int day_of_year, int& month, int& day);
int BlockOfDay(int month, int day);               // 1-24
int SlotOfDay(int day);                           // 1-16 within its block
// 0-based index of the first packed word of an hour within its block.
int PackedWordIndex(int day, int hour);

// ---- One hour ---------------------------------------------------------------
// The hour's values in the file's units.
struct HourValues {
  double wet_bulb_f = 0;       // F
  double dry_bulb_f = 0;       // F
  double pressure_inhg = 0;    // inches of mercury
  int cloud_amount = 0;        // tenths of sky, 0-10
  int snow = 0;                // 0/1
  int rain = 0;                // 0/1
  int wind_dir_code = 0;       // 0-15
  double humidity_ratio = 0;   // lb water / lb dry air
  double density = 0;          // lb/ft3
  double enthalpy = 0;         // Btu/lb
  double solar_total = 0;      // total horizontal, Btu/ft2 h
  double solar_direct = 0;     // direct normal, Btu/ft2 h
  int cloud_type = 0;          // 0-15
  double wind_knots = 0;       // knots
};

// Field numbers of a packed hour, for clamping reports.
enum Field : int {
  kWetBulb, kDryBulb, kPressure, kCloudAmount, kSnow, kRain, kWindDir,
  kHumidity, kDensity, kEnthalpy, kSolarTotal, kSolarDirect, kCloudType,
  kWindSpeed, kFieldCount
};
const char* FieldName(int field);
// Packing step (resolution) of a field in the file's units.
double FieldStep(int field);
// Smallest and largest value a field can hold.
double FieldMin(int field);
double FieldMax(int field);

using PackedHour = std::array<int32_t, 4>;

// Packs an hour: each value is rounded to its field's step; values outside a
// field's range are held at its limit and counted in clamped[field] when the
// array is given.
PackedHour PackHour(const HourValues& v, int* clamped = nullptr);
HourValues UnpackHour(const PackedHour& w);

// ---- A weather year ---------------------------------------------------------
struct Site {
  std::string station;          // up to 20 characters
  int32_t year = 0;
  double latitude = 0;          // degrees north
  double longitude = 0;         // degrees, west positive
  int32_t time_zone = 0;        // hours west of Greenwich
  int32_t format_code = kFormatMeasured;
  std::array<double, 12> clearness{};       // by month
  std::array<double, 12> ground_temp_r{};   // by month, Rankine
};

struct WeatherYear {
  Site site;
  std::vector<HourValues> hours;  // 8760, day 1 hour 1 first
};

// Writes the packed file. The data go to a temporary file beside the target
// that replaces it only once complete, so a failed write never leaves a
// damaged file under the target name. Returns the clamping counts per field.
std::array<int, kFieldCount> WritePacked(const std::string& path, const WeatherYear& year);

// The raw content of a packed file: 24 records of header words and packed words.
struct PackedRecord {
  std::array<int32_t, kHeaderWords> header{};
  std::array<int32_t, kPackedWords> packed{};
};
std::vector<PackedRecord> ReadPackedRecords(const std::string& path);
// The records of a weather year as WritePacked lays them out (`path` names
// the file in errors); the clamping counts per field go to *clamped.
std::vector<PackedRecord> PackYear(const std::string& path, const WeatherYear& year,
                                   std::array<int, kFieldCount>* clamped = nullptr);
// Writes 24 records, framed, through a temporary file beside the target that
// replaces it only once complete.
void WritePackedRecords(const std::string& path, const std::vector<PackedRecord>& records);
// The same on a file's bytes in memory (`name` stands for the file in errors).
std::vector<PackedRecord> PackedRecordsOf(const std::string& name, std::string_view data);

// Reads and checks a packed file (framing, block numbers, consistent site
// values) and unpacks every hour.
WeatherYear ReadPacked(const std::string& path);
// The same on a file's bytes in memory (`name` stands for the file in errors).
WeatherYear ReadPackedBytes(const std::string& name, std::string_view data);
// The checks of ReadPacked, with the same errors, without unpacking the
// hours (a program that hands the file on reads them itself): the site.
Site CheckPacked(const std::string& path);

// Block header words as REAL / text.
float HeaderReal(const PackedRecord& r, int word);
int32_t HeaderInt(const PackedRecord& r, int word);
std::string HeaderStation(const PackedRecord& r);

// ---- Psychrometrics (SI) ----------------------------------------------------
// Saturation vapour pressure (Pa) over water (t >= 0 C) or ice (t < 0 C).
double SaturationPressure(double t_c);
// Humidity ratio (kg/kg) from dew point and pressure.
double HumidityRatioFromDewPoint(double t_dp_c, double p_pa);
// Thermodynamic wet-bulb temperature (C).
double WetBulb(double t_c, double w, double p_pa);

// ---- Measured and synthetic hours in SI --------------------------------------
struct SiHour {
  double dry_bulb_c = 0;
  double dew_point_c = 0;
  double pressure_pa = 101325;
  double global_horizontal = 0;  // W/m2 (Wh/m2 over the hour)
  double direct_normal = 0;      // W/m2
  double wind_dir_deg = 0;       // from north, clockwise
  double wind_speed_ms = 0;
  int sky_cover = 0;             // tenths
  int rain = 0;
  int snow = 0;
};

// Cloud type written when the source has none: the cloud model's general case.
constexpr int kDefaultCloudType = 2;

// Converts an SI hour to the file's units: humidity ratio from the dew point,
// wet-bulb, density and enthalpy from the psychrometric relations.
HourValues ToFileUnits(const SiHour& h);

// ---- EPW ----------------------------------------------------------------------
struct EpwFile {
  std::string city, state, country, source, wmo;
  double latitude = 0;     // degrees north
  double longitude = 0;    // degrees east (EPW sign)
  double time_zone = 0;    // hours east of Greenwich (EPW sign)
  double elevation = 0;    // m
  // Ground temperatures by depth: depth (m) and 12 monthly values (C).
  std::vector<std::pair<double, std::array<double, 12>>> ground;
  int first_year = 0;      // year column of the first data row
  std::vector<SiHour> hours;     // 8760, 29 February dropped
  int leap_rows_skipped = 0;
  std::array<int, 8> missing_filled{};  // per filled quantity (see EpwQuantity)
};

enum EpwQuantity : int {
  kEpwDryBulb, kEpwDewPoint, kEpwPressure, kEpwGlobal, kEpwDirect,
  kEpwWindDir, kEpwWindSpeed, kEpwSkyCover
};
const char* EpwQuantityName(int q);

// Reads an EPW file. Missing values (the format's missing codes) are filled by
// linear interpolation between the nearest valid hours; a quantity missing for
// the whole year, a malformed or truncated file raise WeatherError naming the
// file and the line.
EpwFile ReadEpw(const std::string& path);
// The same on a file's text in memory (`name` stands for the file in errors).
EpwFile ReadEpwText(const std::string& name, std::string_view text);

struct ConvertOptions {
  std::string station;    // empty: the EPW city
  int year = 0;           // 0: the year column of the first row
  double clearness = 1.0; // clearness number written for every month
  double ground_depth = 2.0;  // m: ground temperatures of the nearest depth
};
WeatherYear ConvertEpw(const EpwFile& epw, const ConvertOptions& opt = {});

// ---- Synthetic weather from monthly climate figures -------------------------
struct CityClimate {
  std::string name;       // file name stem
  std::string station;    // station text
  double latitude = 0;    // degrees north
  double longitude = 0;   // degrees east (west negative)
  double time_zone = 0;   // hours east of Greenwich (west negative)
  double elevation = 0;   // m
  int year = 2001;
  uint32_t seed = 1;
  std::array<double, 12> dry_bulb{};    // monthly mean, C
  std::array<double, 12> daily_range{}; // mean daily max - min, K
  std::array<double, 12> dew_point{};   // monthly mean, C
  std::array<double, 12> cloud{};       // mean sky cover, tenths
  std::array<double, 12> wind{};        // mean speed, m/s
  std::array<double, 12> wind_dir{};    // prevailing direction, deg
  std::array<double, 12> clearness{};   // clearness number
};

// Reads the climate figures text (see data/weather/cities.txt for the form).
std::vector<CityClimate> ReadClimateFigures(const std::string& path);

// Synthesises one weather year (format code 6) from a city's figures.
WeatherYear SynthesiseYear(const CityClimate& city);

// Clear-sky direct normal and diffuse horizontal radiation (W/m2) of the
// monthly-coefficient clear-sky model, for a cosine of the zenith angle.
void ClearSky(int month, double cos_zenith, double clearness, double& direct_normal,
              double& diffuse_horizontal);
// Cosine of the solar zenith angle at a local standard time (hours, 0-24) of
// a day of the year; longitude and time zone in the EPW sign (east positive).
double CosZenith(int day_of_year, double standard_time_h, double latitude,
                 double longitude_east, double time_zone_east);

}  // namespace weather
