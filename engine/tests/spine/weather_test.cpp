// The weather reader against files written by the weather packer and by the
// EPW converter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/weather.h"
#include "platform/msgbox.h"
#include "weather/weatherpack.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The process id and a counter together give each call its own folder, also when several test
// programs run at once. Anything left under the same name by an earlier process is removed first.
fs::path tempDir() {
    static int n = 0;
    auto d = fs::temp_directory_path() / ("spine_wth_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A public weather file of data/weather/epw. A missing one stops the test
// with one message naming it, before anything converts or reads it.
std::string referenceEpw(const char* name) {
    const std::string path = std::string(SPINE_EPW_DIR) + "/" + name;
    if (!fs::is_regular_file(path)) throw std::runtime_error("weather fixture missing: " + path);
    return path;
}

// A run state with the listing and the weather file open, as SETUP leaves them.
struct WeatherRun {
    // The capacity is the size of the work array in words.
    RunState rs{2000};
    fs::path dir = tempDir();
    // The tests call INIT0 themselves after construction, so they can still change the state, such
    // as the monthly overrides, before the reader starts.
    explicit WeatherRun(const std::string& weatherFile) {
        fortio::OpenOptions o;
        o.file = (dir / "R.SIM").string();
        o.status = fortio::Status::Replace;
        o.carriage = fortio::Carriage::Asa;
        rs.io.open(rs.unitOf(files::kListing), o);
        fortio::OpenOptions w;
        w.file = weatherFile;
        w.status = fortio::Status::Old;
        w.form = fortio::Form::Unformatted;
        w.action = fortio::Action::Read;
        rs.io.open(rs.unitOf(files::kWeather), w);
        // Quiet keeps message boxes from being raised. A test that counts boxes has to set this
        // word back to 0 after construction.
        rs.sim.wctrl.setI(wctrl::kQuiet, 1);
        // The monthly input overrides as the loads reader leaves them: none given.
        for (int m = 1; m <= 12; ++m) {
            // Months count from 1, so the constant names the word just before January's.
            rs.sim.weath.setR(wth::kInputGround + m, wth::kNotGiven);
            rs.sim.weath.setR(wth::kInputClearness + m, wth::kNotGiven);
        }
    }
    // Writes the clock words directly instead of stepping with TIMINC, so a test can jump to any
    // date in any order. Hours run from 1 to 24.
    void at(int month, int day, int hour) {
        rs.sim.time.setI(time_::kMonth, month);
        rs.sim.time.setI(time_::kDay, day);
        rs.sim.time.setI(time_::kHour, hour);
        WEATHI(rs);
    }
    std::string listingText() {
        // Closing the unit brings everything written so far into the file before it is read. The
        // listing is no longer open afterwards, so call this once the run has finished.
        rs.io.close(rs.unitOf(files::kListing));
        std::ifstream in(dir / "R.SIM", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A packed field holds a limited range. The expected value is brought to the same limits, so that
// an hour outside them is compared with the nearest value the file can hold.
double clampField(int field, double v) {
    return std::min(std::max(v, weather::FieldMin(field)), weather::FieldMax(field));
}

// Every field of the current hour against the unpacked value it was made
// from, within half the field's packing step.
void expectHour(const RunState& rs, const weather::HourValues& v, int hourIndex) {
    const auto& w = rs.sim.weath;
    struct F { int field; double expected; double got; };
    // Integer fields are widened to double so that one loop can compare them all with the same
    // tolerance rule.
    const F f[] = {
        {weather::kWetBulb, v.wet_bulb_f, w.r(wth::kWetBulb)},
        {weather::kDryBulb, v.dry_bulb_f, w.r(wth::kDryBulb)},
        {weather::kPressure, v.pressure_inhg, w.r(wth::kPressure)},
        {weather::kCloudAmount, double(v.cloud_amount), w.r(wth::kCloudAmount)},
        {weather::kSnow, double(v.snow), double(w.i(wth::kSnow))},
        {weather::kRain, double(v.rain), double(w.i(wth::kRain))},
        {weather::kWindDir, double(v.wind_dir_code), double(w.i(wth::kWindDirCode))},
        {weather::kHumidity, v.humidity_ratio, w.r(wth::kHumidity)},
        {weather::kDensity, v.density, w.r(wth::kDensity)},
        {weather::kEnthalpy, v.enthalpy, w.r(wth::kEnthalpy)},
        {weather::kSolarTotal, v.solar_total, w.r(wth::kSolarA)},
        {weather::kSolarDirect, v.solar_direct, w.r(wth::kSolarB)},
        {weather::kCloudType, double(v.cloud_type), double(w.i(wth::kCloudType))},
        {weather::kWindSpeed, v.wind_knots, w.r(wth::kWindSpeed)},
    };
    for (const auto& x : f) {
        const double e = clampField(x.field, x.expected);
        // Packing rounds to the nearest step, which costs up to half a step. The second term
        // allows for single precision and grows with the value: with a step of 1 and an expected
        // 70 the limit is 0.5 + 0.00071.
        const double tol = weather::FieldStep(x.field) * 0.5 + 1e-5 * (1.0 + std::fabs(e));
        if (std::fabs(x.got - e) > tol)
            ADD_FAILURE() << "hour " << hourIndex << " " << weather::FieldName(x.field) << ": " << x.got << " vs " << e;
    }
    EXPECT_EQ(w.i(wth::kWord24), 0);
    // The reader does not supply a dew point; -90000 is its mark for a value that is not
    // available.
    EXPECT_EQ(w.r(wth::kDewPoint), -90000.0f);
    // The factor is pi/8, one of sixteen compass sectors in radians: code 4 gives 1.5708, a
    // quarter turn.
    EXPECT_FLOAT_EQ(w.r(wth::kWindDir), w.i(wth::kWindDirCode) * 0.39269909f);
    // The absolute temperature uses a rounded offset of 460, not 459.67, and the check must use
    // the same one.
    EXPECT_FLOAT_EQ(w.r(wth::kDryBulbR), w.r(wth::kDryBulb) + 460.0f);
}

// The path of the packed file, together with the hour values as they were before packing.
struct Converted {
    std::string packed;
    weather::WeatherYear expected;
};

// The same EPW file goes through two routes: the converter program writes the packed file, and the
// library converts it in this process to give the expected values. A difference found later
// therefore lies in the packing, the converter program or the reader.
Converted convert(const char* epwName, const fs::path& dir) {
    Converted c;
    const std::string epw = referenceEpw(epwName);
    c.packed = (dir / "w.bin").string();
    const std::string cmd = "\"" + std::string(SPINE_EPW2WTH) + "\" \"" + epw + "\" \"" + c.packed + "\" > /dev/null 2>&1";
    // This has to be EXPECT, because the ASSERT macros can only be used in functions that return
    // void.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    c.expected = weather::ConvertEpw(weather::ReadEpw(epw));
    return c;
}

TEST(WeatherReader, ConvertedEpwReadsBackHourByHour) {
    auto dir = tempDir();
    const Converted c = convert("USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw", dir);
    // The loop below indexes 8760 hours, so a shorter year must end the test here.
    ASSERT_EQ(c.expected.hours.size(), 8760u);
    WeatherRun run(c.packed);
    auto& rs = run.rs;
    INIT0(rs, 0);
    EXPECT_EQ(rs.sim.weath.i(wth::kFormat), 6);
    EXPECT_EQ(rs.sim.weath.i(wth::kLayout), 2);
    // Run period 1: the whole year through the clock, hour by hour.
    auto& p = rs.sim.irunpd;
    p.setI(irunpd::kCount, 1);
    p.setI(irunpd::kCurrent, 1);
    const int pw = irunpd::periodWord(1);
    // A period is six words: month, day and year of its start, then the same for its end. This
    // loop sets the two months, 1 in the first word and 12 in the fourth.
    for (int k : {0, 3}) p.setI(pw + k, k == 0 ? 1 : 12);
    p.setI(pw + 1, 1);
    p.setI(pw + 4, 31);
    // 1999 is not a leap year, so the clock passes exactly the 8760 hours of the file.
    p.setI(pw + 2, 1999);
    p.setI(pw + 5, 1999);
    std::int32_t count = 0;
    // TIMINC runs before the first read, and that read is compared with hours[0]. The clock must
    // therefore start one step before hour 1 of 1 January.
    TIMZRO(rs, 0, count, 0, 1, 0);
    const auto& site = c.expected.site;
    for (int h = 0; h < 8760; ++h) {
        TIMINC(rs, 0, count, 0, 1, 0);
        WEATHI(rs);
        expectHour(rs, c.expected.hours[static_cast<std::size_t>(h)], h);
        const int m = rs.sim.time.i(time_::kMonth);
        EXPECT_NEAR(rs.sim.weath.r(wth::kGroundTemp), site.ground_temp_r[static_cast<std::size_t>(m - 1)], 1e-3);
        EXPECT_NEAR(rs.sim.weath.r(wth::kClearness), site.clearness[static_cast<std::size_t>(m - 1)], 1e-6);
        // After the first bad hour the rest would mostly repeat the same failure thousands of
        // times.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_NEAR(rs.sim.weath.r(wth::kLatitude), site.latitude, 1e-4);
    EXPECT_NEAR(rs.sim.weath.r(wth::kLongitude), site.longitude, 1e-4);
    EXPECT_EQ(rs.sim.weath.i(wth::kTimeZone), site.time_zone);
    // The year is stored in 24 half-month blocks, and the last hour read lies in the second half
    // of December.
    EXPECT_EQ(rs.sim.weath.i(wth::kBlock), 24);
}

TEST(WeatherReader, PeriodsStartingMidFileAndSteppingBack) {
    auto dir = tempDir();
    const Converted c = convert("USA_MA_Boston-Logan.Intl.AP.725090_TMY3.epw", dir);
    WeatherRun run(c.packed);
    INIT0(run.rs, 0);
    auto check = [&](int m, int d, int h) {
        run.at(m, d, h);
        // Turns a date into a zero-based hour of the year. For 16 July, hour 1, the day of the
        // year is 197, so the index is 196 * 24 + 0 = 4704.
        const int idx = (weather::DayOfYear(m, d) - 1) * 24 + h - 1;
        SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(d) + " h" + std::to_string(h));
        expectHour(run.rs, c.expected.hours[static_cast<std::size_t>(idx)], idx);
        EXPECT_EQ(run.rs.sim.weath.i(wth::kBlock), weatherBlockOf(m, d));
    };
    // Mid-file start, forward across half-month and month ends.
    for (int d = 16; d <= 31; ++d)
        for (int h = 1; h <= 24; ++h) check(7, d, h);
    check(8, 1, 1);
    // Back to earlier blocks: the same month's first half, then spring, then January.
    check(8, 16, 24);
    // The first block of a month holds days 1 to 16, so the 16th and 17th lie on either side of a
    // block boundary. It is crossed forward here and backward on the next line.
    check(8, 17, 1);
    check(8, 16, 1);
    check(3, 3, 12);
    check(2, 17, 5);
    check(2, 16, 5);
    check(1, 1, 1);
    // The longest jump forward, from the first block to the last hour of the file, followed by a
    // step back to the middle.
    check(12, 31, 24);
    check(6, 30, 13);
    EXPECT_EQ(run.rs.status(), 0);
}

TEST(WeatherReader, MonthlyInputOverridesAndFormatCodes) {
    auto dir = tempDir();
    weather::WeatherYear y;
    y.site.station = "OVERRIDE";
    y.site.format_code = 8;  // ground temperature in tenths of C
    y.site.clearness.fill(0.9);
    y.site.ground_temp_r.fill(150.0);  // 15.0 C
    weather::HourValues v;
    v.dry_bulb_f = 70;
    v.wet_bulb_f = 60;
    v.pressure_inhg = 29.9;
    v.humidity_ratio = 0.01;
    v.density = 0.074;
    v.enthalpy = 26;
    v.wind_knots = 10;
    y.hours.assign(8760, v);
    const std::string path = (dir / "f8.bin").string();
    weather::WritePacked(path, y);
    WeatherRun run(path);
    // This fixture reads no control file, which is where a run gets its unit table, so the factor
    // is set directly: 5/9 of a Celsius degree for one Fahrenheit degree.
    run.rs.sim.unitt.setR(60, 5.0f / 9.0f);
    // Only March gets overrides. February then shows the values of the file and March the given
    // ones, from the same run state.
    run.rs.sim.weath.setR(wth::kInputGround + 3, 520.0f);
    run.rs.sim.weath.setR(wth::kInputClearness + 3, 1.1f);
    INIT0(run.rs, 0);
    EXPECT_EQ(run.rs.sim.weath.i(wth::kFormat), 8);
    run.at(2, 10, 3);
    // 15.0 C = 288.16 K = 518.688 R
    EXPECT_NEAR(run.rs.sim.weath.r(wth::kGroundTemp), 288.16f * 1.8f, 1e-2);
    EXPECT_NEAR(run.rs.sim.weath.r(wth::kClearness), 0.9f, 1e-6);
    // In this format the wind speed comes back as stored, without the mph factor that format 1
    // applies.
    EXPECT_FLOAT_EQ(run.rs.sim.weath.r(wth::kWindSpeed), 10.0f);
    run.at(3, 20, 3);
    EXPECT_FLOAT_EQ(run.rs.sim.weath.r(wth::kGroundTemp), 520.0f);
    EXPECT_FLOAT_EQ(run.rs.sim.weath.r(wth::kClearness), 1.1f);
    // The station text has two words in this format.
    EXPECT_EQ(run.rs.sim.weath.txt(1, 2), "OVERRIDE");
}

TEST(WeatherReader, UncodedFileIsFormatOneWithWindInMph) {
    auto dir = tempDir();
    weather::WeatherYear y;
    y.site.station = "OLD FILE";
    y.site.format_code = 4;
    y.site.clearness.fill(1.0);
    y.site.ground_temp_r.fill(520);
    weather::HourValues v;
    v.dry_bulb_f = 70;
    v.pressure_inhg = 29.9;
    v.density = 0.074;
    v.wind_knots = 10;
    y.hours.assign(8760, v);
    const std::string path = (dir / "f1.bin").string();
    weather::WritePacked(path, y);
    // Clear the coded-file flag (header word 11) of the first record.
    {
        // Opening for both input and output without truncation changes the file in place.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        // The record begins with a 4-byte length, followed by the header words of 4 bytes each.
        // Word 11 therefore starts at byte 4 + 10 * 4 = 44.
        f.seekp(4 + 10 * 4);
        const std::int32_t zero = 0;
        f.write(reinterpret_cast<const char*>(&zero), 4);
    }
    WeatherRun run(path);
    INIT0(run.rs, 0);
    EXPECT_EQ(run.rs.sim.weath.i(wth::kFormat), 1);
    EXPECT_EQ(run.rs.sim.weath.i(wth::kLayout), 1);
    run.at(1, 5, 12);
    // The stored 10 is now taken as miles per hour and turned into knots: 10 * 0.869 = 8.69.
    EXPECT_FLOAT_EQ(run.rs.sim.weath.r(wth::kWindSpeed), 10.0f * 0.869f);
    EXPECT_FLOAT_EQ(run.rs.sim.weath.r(wth::kDryBulb), 70.0f);
    // With format code 4 the flag set: half-month layout word 2.
    weather::WritePacked(path, y);
    // A second run state, so that nothing read from the uncoded file can carry over into this
    // check.
    WeatherRun coded(path);
    INIT0(coded.rs, 0);
    EXPECT_EQ(coded.rs.sim.weath.i(wth::kFormat), 4);
    EXPECT_EQ(coded.rs.sim.weath.i(wth::kLayout), 2);
    coded.at(1, 5, 12);
    EXPECT_FLOAT_EQ(coded.rs.sim.weath.r(wth::kWindSpeed), 10.0f);
}

TEST(WeatherReader, CaptureAndReplayOfADay) {
    auto dir = tempDir();
    weather::WeatherYear y;
    y.site.station = "REPLAY";
    y.site.clearness.fill(1.0);
    y.site.ground_temp_r.fill(510);
    // All days are alike and only the hour changes the values, so the expected temperature is 40
    // plus the hour on any date.
    for (int d = 0; d < 365; ++d)
        for (int h = 1; h <= 24; ++h) {
            weather::HourValues v;
            v.dry_bulb_f = 40 + h;  // 41 ... 64 F
            v.wet_bulb_f = 35;
            v.pressure_inhg = 29.9;
            v.humidity_ratio = 0.004;
            v.density = 0.08;
            v.enthalpy = 15;
            v.wind_knots = h;
            y.hours.push_back(v);
        }
    const std::string path = (dir / "r.bin").string();
    weather::WritePacked(path, y);
    WeatherRun run(path);
    auto& rs = run.rs;
    INIT0(rs, 0);
    rs.sim.time.setI(time_::kMonth, 5);
    rs.sim.time.setI(time_::kDay, 5);
    // WTHIN0 captures the day that the clock shows, so month and day must be set before it. It
    // runs the clock's hour through the day and leaves it at 25, which is why an hour has to be
    // set again before the next read.
    WTHIN0(rs);
    EXPECT_EQ(rs.sim.time.i(time_::kHour), 25);
    EXPECT_EQ(rs.sim.weath.i(wth::kReplay), 1);
    // Hours 21-24 lead back from hour 21 (61 F) toward hour 1 (41 F).
    const float expected[4] = {61.0f, 56.0f, 51.0f, 46.0f};
    // The fall from 61 F to 41 F is spread over four steps of 5 F, so that hour 24 at 46 F leads
    // smoothly into hour 1. Unreplayed, hours 22 to 24 would rise to 62, 63 and 64 F.
    for (int h = 21; h <= 24; ++h) {
        run.at(5, 6, h);
        const float t = rs.sim.weath.r(wth::kDryBulb);
        EXPECT_FLOAT_EQ(t, expected[h - 21]);
        const float W = rs.sim.weath.r(wth::kHumidity), P = rs.sim.weath.r(wth::kPressure);
        // Enthalpy and density must follow from the replayed temperature and not be carried over
        // from the file. At 61 F and a humidity ratio of 0.004 the enthalpy is about 18.99, while
        // the file holds 15.
        EXPECT_NEAR(rs.sim.weath.r(wth::kEnthalpy), 0.24 * t + W * (1061 + 0.444 * t), 1e-4);
        EXPECT_NEAR(rs.sim.weath.r(wth::kDensity), P / ((t + 459.7) * 0.754 * (1 + 1.605 * W)), 1e-6);
        // The reader marks the dew point as not available after the replay.
        EXPECT_EQ(rs.sim.weath.r(wth::kDewPoint), -90000.0f);
        // The wet-bulb lies between the dew point and the dry-bulb.
        EXPECT_LT(rs.sim.weath.r(wth::kWetBulb), t);
        EXPECT_GT(rs.sim.weath.r(wth::kWetBulb), DEWPT(W, P));
        // The replay alone leaves its dew point.
        WTHINT(rs);
        EXPECT_FLOAT_EQ(rs.sim.weath.r(wth::kDewPoint), DEWPT(W, P));
        EXPECT_FLOAT_EQ(rs.sim.weath.r(wth::kDryBulbR), t + 460.0f);
    }
    run.at(5, 6, 1);
    EXPECT_FLOAT_EQ(rs.sim.weath.r(wth::kDryBulb), 41.0f);
    // WTHINS ends the replay. Hour 22 is a telling check, because the replay gives 56 F there and
    // the file 62 F.
    WTHINS(rs);
    run.at(5, 6, 22);
    EXPECT_FLOAT_EQ(rs.sim.weath.r(wth::kDryBulb), 62.0f);  // the file again
}

TEST(WeatherReader, WetBulbFromEnthalpy) {
    // Saturated air at 65 F and 29.92 inHg holds 30.06 Btu/lb: the fit gives
    // about 65 F; the search at another pressure lands near it too.
    EXPECT_NEAR(WBF(30.06f, 29.92f), 65.0f, 0.3f);
    EXPECT_NEAR(WBF(30.06f, 29.9200001f), 65.0f, 0.5f);
    // Vapour pressure of water at its boiling and freezing points; the first is about one standard
    // atmosphere in inches of mercury.
    EXPECT_NEAR(PPWVM1(212.0f), 29.93f, 0.02f);
    EXPECT_NEAR(PPWVM1(32.0f), 0.1804f, 0.0005f);
}

// Each case is a whole packed file cut off after keepBytes. The flag tells which routine meets the
// end of the file first, and with it the caption of the box.
struct BadFile {
    const char* name;
    std::size_t keepBytes;  // of a whole packed file
    bool atInit;            // INIT0 already fails
};

TEST(WeatherReader, DamagedFilesGiveClearErrors) {
    auto dir = tempDir();
    weather::WeatherYear y;
    y.site.station = "DAMAGED";
    y.hours.assign(8760, weather::HourValues{});
    const std::string whole = (dir / "whole.bin").string();
    weather::WritePacked(whole, y);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A record takes 6208 bytes: 14 header words and 16 days of 24 hours at 4 words each make 1550
    // words or 6200 bytes, plus a 4-byte length at each end. The third case breaks off inside
    // block 11, and the fourth ends with November.
    const BadFile cases[] = {
        {"empty", 0, true},
        {"cut in the first record", 1000, true},
        {"cut after block 10", 10 * 6208 + 3000, false},
        {"no December", 22 * 6208, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "cut.bin").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(c.keepBytes));
        platform::ScopedMessageBoxCapture boxes;
        WeatherRun run(path);
        // The fixture starts quiet, but this test checks the message box.
        run.rs.sim.wctrl.setI(wctrl::kQuiet, 0);
        // The error leaves the lambda at the first failing read, so the later months are not tried
        // and just one box appears. Day 20 lies in the second half, so month m needs block 2m:
        // with ten whole blocks May still reads and June fails.
        const auto st = runGuarded(run.rs, [&] {
            INIT0(run.rs, 0);
            for (int m = 1; m <= 12; ++m) run.at(m, 20, 1);
        });
        EXPECT_EQ(st, wctrl::kErrors);
        const std::string text = run.listingText();
        EXPECT_NE(text.find(" END OF FILE READ ON WEATHER FILE"), std::string::npos) << text;
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].caption, c.atInit ? "INIT0 Errors" : "WEATHI Errors");
        if (!c.atInit) {
            EXPECT_NE(text.find("*** WEATHER FILE ERROR ***"), std::string::npos) << text;
            EXPECT_NE(text.find("cut.bin"), std::string::npos) << text;
        }
    }
}

TEST(WeatherReader, ShortRecordIsNotReadPast) {
    auto dir = tempDir();
    // One record: a header and 100 packed words only.
    std::vector<std::int32_t> rec(14 + 100, 0);
    // The indexes count from 0, so rec[9] is header word 10 and rec[10] is the coded-file flag in
    // word 11. The format word holds one less than the format number. The packed data start at
    // rec[14].
    rec[9] = 1;   // block 1
    rec[10] = 1;  // coded
    rec[13] = 5;  // format 6
    const std::string path = (dir / "short.bin").string();
    {
        std::ofstream f(path, std::ios::binary);
        // The length in bytes stands before and after the data, as in a Fortran unformatted
        // sequential record: 114 words give 456.
        const std::int32_t n = static_cast<std::int32_t>(rec.size() * 4);
        f.write(reinterpret_cast<const char*>(&n), 4);
        f.write(reinterpret_cast<const char*>(rec.data()), n);
        f.write(reinterpret_cast<const char*>(&n), 4);
    }
    WeatherRun run(path);
    // Each hour takes four words, starting at ((day - 1) * 24 + hour - 1) * 4 + 1. Day 2 hour 1
    // starts at 97 and just fits into the 100 words; the next hour starts at 101.
    EXPECT_EQ(runGuarded(run.rs, [&] {
                  INIT0(run.rs, 0);
                  run.at(1, 1, 2);   // words 5-8: inside the record
                  run.at(1, 2, 1);   // words 97-100: the last ones held
                  run.at(1, 2, 2);   // words 101-104: beyond
              }),
              wctrl::kErrors);
    // The status would be the same if one of the first two reads had failed. The day and hour in
    // the message show that it was the third.
    const std::string text = run.listingText();
    EXPECT_NE(text.find("holds 100 packed words; day 2 hour 2 needs words 101-104"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine
