// Weather files with computed sky values (tesmar/sky_weather.h).
#include "tesmar/sky_weather.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tesmar::sky {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHourAngleStep = kPi / 12;  // one hour of hour angle

// The case of the ending does not matter: .EPW and .epw both match. Names shorter than four
// characters are turned away before substr would start out of range.
bool EndsWithEpw(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".epw";
}

// Header words are counted from 1, and the header stores integers, so the float's bit pattern is
// copied and not its value: 1.0 is stored as 1065353216.
void SetReal(weather::PackedRecord& r, int word, double value) {
    const float f = static_cast<float>(value);
    std::int32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    r.header[static_cast<std::size_t>(word - 1)] = bits;
}

// The hours of packed records, unpacked (the values the file holds).
std::vector<weather::HourValues> HoursOf(const std::vector<weather::PackedRecord>& records) {
    std::vector<weather::HourValues> hours;
    hours.reserve(weather::kHoursPerYear);
    for (int block = 1; block <= weather::kRecords; ++block) {
        // Two blocks make a month: blocks 1 and 2 give month 1, block 24 gives (24 + 1) / 2 = 12.
        // Odd blocks hold days 1 to 16, even ones day 17 to the month's end. The hours come out in
        // calendar order, which the day indexing of the models relies on.
        const int month = (block + 1) / 2;
        const int first = block % 2 == 1 ? 1 : 17;
        const int last = block % 2 == 1 ? 16 : weather::DaysInMonth(month);
        const weather::PackedRecord& r = records[static_cast<std::size_t>(block - 1)];
        for (int day = first; day <= last; ++day)
            for (int hour = 1; hour <= 24; ++hour) {
                const int at = weather::PackedWordIndex(day, hour);
                weather::PackedHour w;
                for (int k = 0; k < 4; ++k) w[static_cast<std::size_t>(k)] = r.packed[static_cast<std::size_t>(at + k)];
                hours.push_back(weather::UnpackHour(w));
            }
    }
    return hours;
}

}  // namespace

// Adds up 24 hourly values of clear-sky sun on a horizontal surface, in Btu/ft2 for the day. The
// result is 0 when the sun does not rise, and callers must allow for that.
double ClearSkyDailyGlobal(int dayOfYear, double latitude, double longitudeWest, int timeZoneWest) {
    // The day's sun and atmosphere: the engine's Fourier series in the day
    // of the year (declination in radians, equation of time in hours, the
    // clear-sky constants A in Btu/ft2 h, B and C).
    const double x = 0.01721 * dayOfYear;
    double c1 = std::cos(x), s1 = std::sin(x);
    // The second and third harmonics come from the angle-sum formulas, so only one sine and one
    // cosine are evaluated.
    const double c2 = c1 * c1 - s1 * s1, s2 = 2 * s1 * c1;
    double c3 = c1 * c2 - s1 * s2, s3 = c1 * s2 + s1 * c2;
    const double decl = 0.00527 - 0.4001 * c1 - 0.003996 * c2 - 0.00424 * c3 + 0.0672 * s1;
    const double eot = 0.0000696 + 0.00706 * c1 - 0.0533 * c2 - 0.00157 * c3 - 0.122 * s1 - 0.156 * s2 - 0.00556 * s3;
    const double a = 368.44 + 24.52 * c1 - 1.14 * c2 - 1.09 * c3 + 0.58 * s1 - 0.18 * s2 + 0.28 * s3;
    // Half a year is half a turn of x, which changes the sign of the first and third harmonics and
    // leaves the second alone. Declination, equation of time and A use the unshifted date, so they
    // must be computed before this.
    if (latitude < 0) {  // the atmosphere's seasons half a year later in the south
        c1 = -c1;
        s1 = -s1;
        c3 = -c3;
        s3 = -s3;
    }
    const double b = 0.1717 - 0.0344 * c1 + 0.0032 * c2 + 0.0024 * c3 - 0.0043 * s1 - 0.0008 * s3;
    const double c = 0.0905 - 0.041 * c1 + 0.0073 * c2 + 0.0015 * c3 - 0.0034 * s1 + 0.0004 * s2 - 0.0006 * s3;
    const double lat = latitude * kPi / 180, lon = longitudeWest * kPi / 180;
    double total = 0;
    for (int hour = 1; hour <= 24; ++hour) {
        // The hour's midpoint in solar time, as an angle from noon. Hour 13 in zone 6 at 90
        // degrees west, with eot 0, gives 6.5 hours or 97.5 degrees, less 90: 7.5 degrees, half an
        // hour after noon.
        double h = (hour - 12 + timeZoneWest + eot - 0.5) * kHourAngleStep - lon;
        h = std::remainder(h, 2 * kPi);
        const double cosZ = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(h);
        // Skips hours with the sun down or at the horizon, which also keeps the division below
        // away from zero.
        if (cosZ < 0.001) continue;
        double e = -b / cosZ;
        // 0.2588 is the cosine of 75 degrees, so this applies when the sun stands less than 15
        // degrees high.
        if (cosZ < 0.2588) {
            // A low sun: the air-mass fit of the engine.
            const double zenithDeg = std::acos(std::min(1.0, cosZ)) * 180 / kPi;
            // The skip above keeps the zenith angle under 90 degrees, so the base of the power
            // stays positive.
            e = -b / (cosZ + 0.15 * std::pow(93.885 - zenithDeg, -1.253));
        }
        const double direct = a * std::exp(e);
        // The beam falls on the horizontal at the cosine of the zenith angle; the second term is
        // the diffuse light of the sky, a fraction C of the beam.
        total += direct * cosZ + direct * c;
    }
    return total;
}

// Gives both ends as days of the year, inclusive: block 3 is 1 to 16 February, days 32 to 47.
void BlockDays(int block, int& firstDay, int& lastDay) {
    const int month = (block + 1) / 2;
    const int first = block % 2 == 1 ? 1 : 17;
    const int last = block % 2 == 1 ? 16 : weather::DaysInMonth(month);
    firstDay = weather::DayOfYear(month, first);
    lastDay = weather::DayOfYear(month, last);
}

// Divides the block's summed solar by its summed clear-sky value, so bright days weigh more than
// in a mean of daily ratios. The hours must start at 1 January and cover the whole year.
std::array<double, 24> BlockClearness(const std::vector<weather::HourValues>& hours, double latitude,
                                      double longitudeWest, int timeZoneWest) {
    std::array<double, 24> out{};
    for (int block = 1; block <= 24; ++block) {
        int first = 0, last = 0;
        BlockDays(block, first, last);
        double measured = 0, clear = 0;
        for (int d = first; d <= last; ++d) {
            clear += ClearSkyDailyGlobal(d, latitude, longitudeWest, timeZoneWest);
            for (int h = 0; h < 24; ++h) measured += hours[static_cast<std::size_t>((d - 1) * 24 + h)].solar_total;
        }
        // In a block without any sun the ratio is undefined; 1.0 stands in for it.
        out[static_cast<std::size_t>(block - 1)] = clear > 0 ? measured / clear : 1.0;
    }
    return out;
}

// Fits one yearly wave to the daily mean air temperatures, then weakens and delays it as it would
// be at kGroundDepth in soil. The answer is in Rankine, the input in Fahrenheit.
std::array<double, 24> BlockGroundTemperatures(const std::vector<weather::HourValues>& hours) {
    const double w = 2 * kPi / weather::kDaysPerYear;
    double mean = 0, ca = 0, sa = 0;
    for (int d = 1; d <= weather::kDaysPerYear; ++d) {
        double t = 0;
        for (int h = 0; h < 24; ++h) t += hours[static_cast<std::size_t>((d - 1) * 24 + h)].dry_bulb_f;
        t /= 24;
        mean += t / weather::kDaysPerYear;
        // The factor 2 / days makes these sums the cosine and sine amplitudes of the yearly wave.
        ca += t * std::cos(w * d) * 2 / weather::kDaysPerYear;
        sa += t * std::sin(w * d) * 2 / weather::kDaysPerYear;
    }
    // Depth times k is both the exponent of the damping and the delay in radians. The period is
    // counted in days, so the diffusivity must be per day too.
    const double k = std::sqrt(kPi / (weather::kDaysPerYear * kSoilDiffusivity));
    const double damp = std::exp(-kGroundDepth * k);
    std::array<double, 24> out{};
    for (int block = 1; block <= 24; ++block) {
        int first = 0, last = 0;
        BlockDays(block, first, last);
        // Evaluated at the middle of the block, 8.5 for days 1 to 16, less the delay.
        const double phase = w * (first + last) / 2.0 - kGroundDepth * k;
        out[static_cast<std::size_t>(block - 1)] = mean + damp * (ca * std::cos(phase) + sa * std::sin(phase)) + 460.0;
    }
    return out;
}

GeneratedWeather GenerateSkyWeather(const std::string& source, const std::string& target, double latitude,
                                    double longitudeWest) {
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(latitude >= -90 && latitude <= 90))
        throw weather::WeatherError(target + ": latitude " + std::to_string(latitude) + " is not between -90 and 90");
    if (!(longitudeWest >= -180 && longitudeWest <= 180))
        throw weather::WeatherError(target + ": longitude " + std::to_string(longitudeWest) +
                                    " is not between -180 and 180");
    weather::WeatherYear year;
    std::vector<weather::PackedRecord> records;
    if (EndsWithEpw(source)) {
        year = weather::ConvertEpw(weather::ReadEpw(source));
        records = weather::PackYear(source, year);
    } else {
        std::ifstream f(source, std::ios::binary);
        if (!f) throw weather::WeatherError(source + ": cannot open the weather file");
        std::ostringstream bytes;
        bytes << f.rdbuf();
        const std::string data = bytes.str();
        // The site data and the raw records come from the same bytes, so the file is read once.
        year = weather::ReadPackedBytes(source, data);
        records = weather::PackedRecordsOf(source, data);
    }
    GeneratedWeather g;
    g.station = year.site.station;
    g.timeZone = year.site.time_zone;
    // The models see the values the file holds (an EPW's are rounded to
    // the packing steps first).
    const std::vector<weather::HourValues> hours = HoursOf(records);
    g.clearness = BlockClearness(hours, latitude, longitudeWest, g.timeZone);
    g.groundTemperature = BlockGroundTemperatures(hours);
    // Record r belongs to block r + 1, which is how the 24-value arrays are indexed. Only four
    // header words change; the packed hours stay as they were. The target is written once, after
    // the models have run.
    for (std::size_t r = 0; r < records.size(); ++r) {
        SetReal(records[r], weather::hdr::kLatitude, latitude);
        SetReal(records[r], weather::hdr::kLongitude, longitudeWest);
        SetReal(records[r], weather::hdr::kClearness, g.clearness[r]);
        SetReal(records[r], weather::hdr::kGroundTemp, g.groundTemperature[r]);
    }
    weather::WritePackedRecords(target, records);
    return g;
}

}  // namespace tesmar::sky
