// Packing, unpacking, writing and reading of the packed weather file.
#include "weather/weatherpack.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace weather {

namespace {

// February has 28 days throughout: the packed year is 365 days long whatever year the header
// names.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Running sums of kMonthDays, to be kept in step with it: March starts after 31 + 28 = 59 days.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// One field of a packed hour: which word, where, how wide, and the scale and
// offset that turn the stored integer into the value.
struct FieldLayout {
  const char* name;
  int word;      // 0-3
  int shift;     // lowest bit
  int bits;      // width
  // value = stored * scale + offset. PackHour applies the inverse and rounds.
  double scale;
  double offset;
  // PackHour holds values to these limits, which can be tighter than the bits allow: cloud amount
  // has 4 bits, enough for 15, but stops at 10.
  double min;    // meaningful range of the value
  double max;
};

// Rows are indexed by the field constants, so their order must follow those that Get switches on.
// Fields within a word must not overlap: word 1 uses bits 0-3, 4, 5, 6-9, 10-19 and 20-30. Bit 31
// is free in all four words, which keeps them non-negative. UnpackHour repeats the layout as plain
// numbers, so a change here needs one there too.
constexpr FieldLayout kLayout[kFieldCount] = {
    {"wet-bulb temperature", 0, 8, 8, 1.0, -99.0, -99.0, 156.0},
    {"dry-bulb temperature", 0, 0, 8, 1.0, -99.0, -99.0, 156.0},
    {"barometric pressure", 0, 16, 15, 0.1, 15.0, 15.0, 15.0 + 0.1 * 32767},
    {"cloud amount", 1, 6, 4, 1.0, 0.0, 0.0, 10.0},
    {"snow flag", 1, 5, 1, 1.0, 0.0, 0.0, 1.0},
    {"rain flag", 1, 4, 1, 1.0, 0.0, 0.0, 1.0},
    {"wind direction code", 1, 0, 4, 1.0, 0.0, 0.0, 15.0},
    {"humidity ratio", 2, 7, 24, 0.0001, 0.0, 0.0, 0.0001 * 16777215},
    {"air density", 2, 0, 7, 0.001, 0.02, 0.02, 0.02 + 0.001 * 127},
    {"specific enthalpy", 3, 11, 20, 0.5, -30.0, -30.0, -30.0 + 0.5 * 1048575},
    {"total horizontal solar", 1, 20, 11, 1.0, 0.0, 0.0, 2047.0},
    {"direct normal solar", 1, 10, 10, 1.0, 0.0, 0.0, 1023.0},
    {"cloud type", 3, 7, 4, 1.0, 0.0, 0.0, 15.0},
    {"wind speed", 3, 0, 7, 1.0, 0.0, 0.0, 127.0},
};

// Pairs a field constant with its member so that PackHour can loop over kLayout. Wind speed is the
// default case, so a new field without a case of its own would silently return the wind speed.
double Get(const HourValues& v, int f) {
  switch (f) {
    case kWetBulb: return v.wet_bulb_f;
    case kDryBulb: return v.dry_bulb_f;
    case kPressure: return v.pressure_inhg;
    case kCloudAmount: return v.cloud_amount;
    case kSnow: return v.snow;
    case kRain: return v.rain;
    case kWindDir: return v.wind_dir_code;
    case kHumidity: return v.humidity_ratio;
    case kDensity: return v.density;
    case kEnthalpy: return v.enthalpy;
    case kSolarTotal: return v.solar_total;
    case kSolarDirect: return v.solar_direct;
    case kCloudType: return v.cloud_type;
    default: return v.wind_knots;
  }
}

// Low byte first, whatever the byte order of the machine. Shifting the unsigned copy keeps
// negative values well defined.
void PutI32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>((u >> 8) & 0xFF));
  out.push_back(static_cast<char>((u >> 16) & 0xFF));
  out.push_back(static_cast<char>((u >> 24) & 0xFF));
}

int32_t GetI32(const unsigned char* p) {
  // The bytes are widened before the shift: a byte of 0x80 or more moved up 24 bits would not fit
  // a signed int. The caller must make sure that four bytes are there.
  const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

int32_t FloatBits(float f) {
  int32_t i;
  // Copies the bit pattern and does not convert the number, so that a real can travel in an
  // integer header word. HeaderReal does the reverse.
  std::memcpy(&i, &f, 4);
  return i;
}

}  // namespace

// ---- Calendar -----------------------------------------------------------------

int DaysInMonth(int month) {
  if (month < 1 || month > 12) throw WeatherError("month out of range: " + std::to_string(month));
  return kMonthDays[month - 1];
}

// 1 March is 59 + 1 = 60. The month is not checked here and must be 1 to 12.
int DayOfYear(int month, int day) { return kDaysBefore[month - 1] + day; }

void MonthDayOfYear(int day_of_year, int& month, int& day) {
  if (day_of_year < 1 || day_of_year > kDaysPerYear)
    throw WeatherError("day of year out of range: " + std::to_string(day_of_year));
  // Searches back from December for the last month that starts before the day. Day 60 passes April
  // (90) and stops at March (59), giving day 1. The range check ensures an end, since January has
  // 0 days before it.
  month = 12;
  while (kDaysBefore[month - 1] >= day_of_year) --month;
  day = day_of_year - kDaysBefore[month - 1];
}

// Two blocks per month, days 1-16 and the rest: 16 March gives 6 - 1 + 0 = 5, and 17 to 31 March
// give 6.
int BlockOfDay(int month, int day) { return 2 * month - 1 + (day - 1) / 16; }
// The place within the half month, from 1 to 16: day 17 is slot 1 and day 31 is slot 15.
int SlotOfDay(int day) { return (day - 1) % 16 + 1; }
// Index from 0 of the first of an hour's four words; a day takes 24 * 4 = 96. Day 17, hour 2 gives
// 4. The highest is 15 * 96 + 92 = 1532, so a record needs 1536 packed words.
int PackedWordIndex(int day, int hour) { return (SlotOfDay(day) - 1) * 96 + 4 * (hour - 1); }

// ---- Fields -------------------------------------------------------------------

const char* FieldName(int field) { return kLayout[field].name; }
// The step is also the precision that survives packing, as PackHour rounds to the nearest
// multiple. The field number is not checked in these accessors.
double FieldStep(int field) { return kLayout[field].scale; }
double FieldMin(int field) { return kLayout[field].min; }
double FieldMax(int field) { return kLayout[field].max; }

// Turns each value into a whole number of steps above its offset: a dry bulb of 72.4 becomes
// 171.4, is stored as 171 and unpacks as 72. Values beyond the limits are held there and counted
// in `clamped`, which may be null.
PackedHour PackHour(const HourValues& v, int* clamped) {
  PackedHour w{0, 0, 0, 0};
  for (int f = 0; f < kFieldCount; ++f) {
    const FieldLayout& L = kLayout[f];
    const double x = Get(v, f);
    // Must come before the cast below, which is undefined for NaN and infinity.
    if (!std::isfinite(x))
      throw WeatherError(std::string("weather value is not a number: ") + L.name);
    double stored = std::round((x - L.offset) / L.scale);
    const double smax = std::round((L.max - L.offset) / L.scale);
    const double smin = std::round((L.min - L.offset) / L.scale);
    // The limits are compared after rounding, so a dry bulb of 156.4 is stored as 255 and not
    // counted, while 157 is held at 255 and counted. In the table min equals offset, so smin is 0
    // and the cast to unsigned gets no negative number.
    if (stored < smin || stored > smax) {
      stored = stored < smin ? smin : smax;
      // Adds to the caller's counters, which lets PackYear total a whole year; they must start at
      // zero.
      if (clamped) ++clamped[f];
    }
    const auto s = static_cast<uint32_t>(stored);
    // The words start at zero and the fields don't overlap, so OR is enough to put a field in
    // place.
    w[L.word] = static_cast<int32_t>(static_cast<uint32_t>(w[L.word]) | (s << L.shift));
  }
  return w;
}

HourValues UnpackHour(const PackedHour& w) {
  // Truncating division and a remainder with the sign of the dividend, as the
  // engine extracts the fields (the same as bit masks for the non-negative
  // words this library writes).
  const int32_t w1 = w[0], w2 = w[1], w3 = w[2], w4 = w[3];
  HourValues v;
  // The remainder drops the fields above and the division those below. With stored values 149, 159
  // and 171 for pressure, wet bulb and dry bulb, w1 % 65536 is 40875, divided by 256 is 159, and
  // less 99 is 60.
  v.wet_bulb_f = (w1 % 65536) / 256 - 99.0;
  v.dry_bulb_f = w1 % 256 - 99.0;
  // The division is done in integers before the scale is applied; in floating point the lower
  // fields would leak into the pressure. The topmost field needs no remainder.
  v.pressure_inhg = (w1 / 65536) * 0.1 + 15.0;
  v.cloud_amount = (w2 % 1024) / 64;
  v.snow = (w2 % 64) / 32;
  v.rain = (w2 % 32) / 16;
  v.wind_dir_code = w2 % 16;
  v.humidity_ratio = (w3 / 128) * 0.0001;
  v.density = (w3 % 128) * 0.001 + 0.02;
  v.enthalpy = (w4 / 2048) * 0.5 - 30.0;
  v.solar_total = w2 / 1048576;
  v.solar_direct = (w2 % 1048576) / 1024;
  v.cloud_type = (w4 % 2048) / 128;
  v.wind_knots = w4 % 128;
  return v;
}

// ---- Writing --------------------------------------------------------------------

std::vector<PackedRecord> PackYear(const std::string& path, const WeatherYear& year,
                                   std::array<int, kFieldCount>* clampedOut) {
  std::array<int, kFieldCount> clamped{};
  // The blocks below read exactly 365 * 24 hours without further checks, so the count has to be
  // right here.
  if (static_cast<int>(year.hours.size()) != kHoursPerYear)
    throw WeatherError(path + ": a weather year needs " + std::to_string(kHoursPerYear) +
                       " hours, got " + std::to_string(year.hours.size()));
  const Site& s = year.site;
  if (s.format_code < 1 || s.format_code > 99)
    throw WeatherError(path + ": format code out of range: " + std::to_string(s.format_code));

  // Cut or padded with spaces to exactly 20 characters, the five header words of four bytes filled
  // below.
  std::string station = s.station.substr(0, 20);
  station.resize(20, ' ');

  std::vector<PackedRecord> records(kRecords);
  // Runs on through all blocks without a reset, because the blocks follow the calendar: the hours
  // must be in order from 1 January.
  int hour_index = 0;
  for (int block = 1; block <= kRecords; ++block) {
    // Blocks 3 and 4 both give month 2. The odd one covers days 1 to 16, the even one day 17 to
    // the month's end, here the 28th.
    const int month = (block + 1) / 2;
    const int first = block % 2 == 1 ? 1 : 17;
    const int last = block % 2 == 1 ? 16 : DaysInMonth(month);
    PackedRecord& rec = records[static_cast<size_t>(block - 1)];
    for (int i = 0; i < 5; ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(station.data() + 4 * i);
      // The hdr constants count words from 1, hence the - 1 on the array. Loading the text low
      // byte first matches PutI32, so it stands in the file in reading order.
      rec.header[hdr::kStation - 1 + i] = GetI32(p);
    }
    rec.header[hdr::kYear - 1] = s.year;
    rec.header[hdr::kLatitude - 1] = FloatBits(static_cast<float>(s.latitude));
    rec.header[hdr::kLongitude - 1] = FloatBits(static_cast<float>(s.longitude));
    rec.header[hdr::kTimeZone - 1] = s.time_zone;
    rec.header[hdr::kBlock - 1] = block;
    rec.header[hdr::kCoded - 1] = 1;
    rec.header[hdr::kClearness - 1] = FloatBits(static_cast<float>(s.clearness[month - 1]));
    rec.header[hdr::kGroundTemp - 1] = FloatBits(static_cast<float>(s.ground_temp_r[month - 1]));
    // Stored one lower than the code; CheckRecords adds the 1 back when the kCoded word is not
    // zero.
    rec.header[hdr::kFormatMinus1 - 1] = s.format_code - 1;
    for (int day = first; day <= last; ++day) {
      for (int hour = 1; hour <= kHoursPerDay; ++hour) {
        const PackedHour w = PackHour(year.hours[hour_index++], clamped.data());
        // A half month shorter than 16 days leaves its last slots as they were initialised: the
        // second February block fills 12.
        const int at = PackedWordIndex(day, hour);
        for (int k = 0; k < 4; ++k) rec.packed[static_cast<size_t>(at + k)] = w[k];
      }
    }
  }
  // Replaces the caller's counts and does not add to them.
  if (clampedOut) *clampedOut = clamped;
  return records;
}

void WritePackedRecords(const std::string& path, const std::vector<PackedRecord>& records) {
  if (static_cast<int>(records.size()) != kRecords)
    throw WeatherError(path + ": a weather file needs " + std::to_string(kRecords) + " records, got " +
                       std::to_string(records.size()));
  // The whole file is built in memory first, so the disk is touched once, with complete contents.
  std::string out;
  out.reserve(kFileBytes);
  for (const PackedRecord& rec : records) {
    // The record length stands before and after the data, as in Fortran's unformatted sequential
    // files. PackedRecordsOf checks both copies.
    PutI32(out, kRecordBytes);
    for (int32_t x : rec.header) PutI32(out, x);
    for (int32_t x : rec.packed) PutI32(out, x);
    PutI32(out, kRecordBytes);
  }

  // Written beside the target and renamed at the end, so a failed write leaves an existing file at
  // `path` as it was.
  const std::string tmp = path + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) throw WeatherError(path + ": cannot create the file");
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closed before the test because buffered data may reach the disk just now; a full disk can
    // show up here and not at write.
    f.close();
    if (!f) {
      std::remove(tmp.c_str());
      throw WeatherError(path + ": write failed");
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw WeatherError(path + ": cannot replace the file");
  }
}

std::array<int, kFieldCount> WritePacked(const std::string& path, const WeatherYear& year) {
  std::array<int, kFieldCount> clamped{};
  // PackYear finishes before the file is opened, so a year that can't be packed creates no file.
  WritePackedRecords(path, PackYear(path, year, &clamped));
  return clamped;
}

// ---- Reading --------------------------------------------------------------------

std::vector<PackedRecord> ReadPackedRecords(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw WeatherError(path + ": cannot open the weather file");
  f.seekg(0, std::ios::end);
  const std::streamoff length = f.tellg();
  f.seekg(0, std::ios::beg);
  // tellg gives -1 on failure, which must be caught before it becomes a huge size for the string.
  if (length < 0) throw WeatherError(path + ": cannot read the weather file");
  std::string data(static_cast<size_t>(length), '\0');
  if (!f.read(data.data(), length)) throw WeatherError(path + ": read error");
  return PackedRecordsOf(path, data);
}

std::vector<PackedRecord> PackedRecordsOf(const std::string& path, std::string_view data) {
  if (data.empty()) throw WeatherError(path + ": empty weather file");
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const size_t size = data.size();

  std::vector<PackedRecord> records(kRecords);
  size_t pos = 0;
  for (int r = 1; r <= kRecords; ++r) {
    // Kept for the messages, since `pos` moves on while the record is read.
    const size_t start = pos;
    if (size - pos < 4)
      throw WeatherError(path + ": truncated: record " + std::to_string(r) + " missing (file ends at byte " +
                         std::to_string(size) + ")");
    const int32_t lead = GetI32(bytes + pos);
    // Tested before the remaining length, so a file of another kind is reported by its wrong
    // record length and not as truncated.
    if (lead != kRecordBytes)
      throw WeatherError(path + ": record " + std::to_string(r) + " at byte " + std::to_string(start) +
                         ": record length " + std::to_string(lead) + ", expected " +
                         std::to_string(kRecordBytes));
    // Covers both length words and everything between them, so the reads below need no checks of
    // their own. It also keeps pos from passing size, which the unsigned size - pos relies on.
    if (size - pos < static_cast<size_t>(kFramedRecordBytes))
      throw WeatherError(path + ": truncated: record " + std::to_string(r) + " at byte " +
                         std::to_string(start) + " needs " + std::to_string(kFramedRecordBytes) +
                         " bytes, the file has " + std::to_string(size - pos) + " left");
    pos += 4;
    for (int i = 0; i < kHeaderWords; ++i, pos += 4) records[r - 1].header[i] = GetI32(bytes + pos);
    for (int i = 0; i < kPackedWords; ++i, pos += 4) records[r - 1].packed[i] = GetI32(bytes + pos);
    const int32_t trail = GetI32(bytes + pos);
    if (trail != kRecordBytes)
      throw WeatherError(path + ": record " + std::to_string(r) + " at byte " + std::to_string(start) +
                         ": closing record length " + std::to_string(trail) + ", expected " +
                         std::to_string(kRecordBytes));
    pos += 4;
  }
  // The file must end right after the last record; extra bytes are an error.
  if (pos != size)
    throw WeatherError(path + ": unexpected data after record " + std::to_string(kRecords) + " (byte " +
                       std::to_string(pos) + " of " + std::to_string(size) + ")");
  return records;
}

// `word` counts from 1, like the hdr constants, and is not checked.
float HeaderReal(const PackedRecord& r, int word) {
  float f;
  std::memcpy(&f, &r.header[word - 1], 4);
  return f;
}

int32_t HeaderInt(const PackedRecord& r, int word) { return r.header[word - 1]; }

std::string HeaderStation(const PackedRecord& r) {
  // Returns the full 20 characters with their padding; trailing spaces are not trimmed.
  std::string s(20, ' ');
  for (int i = 0; i < 5; ++i) {
    const auto u = static_cast<uint32_t>(r.header[hdr::kStation - 1 + i]);
    for (int b = 0; b < 4; ++b) s[4 * i + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
  }
  return s;
}

namespace {

// Checks the block headers of a packed file's records (`path` names it in
// errors) and fills the site values they hold.
void CheckRecords(const std::string& path, const std::vector<PackedRecord>& records, WeatherYear& y) {
  const PackedRecord& first = records[0];
  y.site.station = HeaderStation(first);
  y.site.year = HeaderInt(first, hdr::kYear);
  y.site.latitude = HeaderReal(first, hdr::kLatitude);
  y.site.longitude = HeaderReal(first, hdr::kLongitude);
  y.site.time_zone = HeaderInt(first, hdr::kTimeZone);
  // With the kCoded word at zero the format word is ignored and the code taken as 1. Otherwise a
  // stored 2 means format 3, the lowest accepted below.
  y.site.format_code = HeaderInt(first, hdr::kCoded) == 0 ? 1 : HeaderInt(first, hdr::kFormatMinus1) + 1;
  if (y.site.format_code < 3)
    throw WeatherError(path + ": format code " + std::to_string(y.site.format_code) +
                       " holds monthly blocks; only half-month files are read here");
  for (int r = 1; r <= kRecords; ++r) {
    const PackedRecord& rec = records[r - 1];
    const std::string where = path + ": record " + std::to_string(r) + ": ";
    // Record r must hold block r, because Unpack picks a record straight from BlockOfDay without a
    // search.
    if (HeaderInt(rec, hdr::kBlock) != r)
      throw WeatherError(where + "block number " + std::to_string(HeaderInt(rec, hdr::kBlock)) +
                         ", expected " + std::to_string(r));
    if (HeaderInt(rec, hdr::kFormatMinus1) != first.header[hdr::kFormatMinus1 - 1] ||
        HeaderInt(rec, hdr::kCoded) != first.header[hdr::kCoded - 1])
      throw WeatherError(where + "format code differs from record 1");
    // The odd records, the first halves of the months, supply the monthly values: r = 5 fills
    // index 2, March. The copies in the even records are not compared with them.
    if (r % 2 == 1) {
      y.site.clearness[(r - 1) / 2] = HeaderReal(rec, hdr::kClearness);
      y.site.ground_temp_r[(r - 1) / 2] = HeaderReal(rec, hdr::kGroundTemp);
    }
  }
}

// Checks and unpacks the records of a packed file (`path` names it in errors).
WeatherYear Unpack(const std::string& path, const std::vector<PackedRecord>& records) {
  WeatherYear y;
  // Comes first, so that no hour is unpacked from blocks in the wrong order or from a monthly
  // layout.
  CheckRecords(path, records, y);
  y.hours.reserve(kHoursPerYear);
  // Goes by calendar day, not by record, so the unused slots of short half months are passed over
  // and the result is 8760 hours in order.
  for (int doy = 1; doy <= kDaysPerYear; ++doy) {
    int month, day;
    MonthDayOfYear(doy, month, day);
    const PackedRecord& rec = records[BlockOfDay(month, day) - 1];
    for (int hour = 1; hour <= kHoursPerDay; ++hour) {
      const int at = PackedWordIndex(day, hour);
      y.hours.push_back(UnpackHour({rec.packed[at], rec.packed[at + 1], rec.packed[at + 2], rec.packed[at + 3]}));
    }
  }
  return y;
}

}  // namespace

WeatherYear ReadPacked(const std::string& path) { return Unpack(path, ReadPackedRecords(path)); }

// Every hour's fields are whole bit fields of its words, so any words unpack:
// the checks that can fail are those of the framing and the block headers.
Site CheckPacked(const std::string& path) {
  WeatherYear y;
  // Reads the whole file and checks its framing and headers, but unpacks no hours: y.hours stays
  // empty and just the site is returned.
  CheckRecords(path, ReadPackedRecords(path), y);
  return y.site;
}

// The same checks and result as ReadPacked for data already in memory; `name` takes the path's
// place in error messages.
WeatherYear ReadPackedBytes(const std::string& name, std::string_view data) {
  return Unpack(name, PackedRecordsOf(name, data));
}

}  // namespace weather
