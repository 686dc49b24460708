// The weather export against the independent fixture writer of the result
// reader (a packed weather file and the four quantities it holds).
#include "platform/msgbox.h"
#include "tesmar/tesmar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exports a packed weather file to CSV and compares it with values from a separate writer. For
// each test SetUp() runs that writer in a fresh folder and loads the weather_q lines of its
// expected.txt into quantities_, which the first test indexes by hour. The second test covers
// refused exports, whose messages are captured and counted. TearDown() removes the folder.
class WeatherCsv : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("tesmar-weather-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const char* python = std::getenv("PYTHON");
        const char* writer = std::getenv("YIELDSET_WRITER");
        ASSERT_TRUE(python && writer);
        const std::string cmd = std::string(python) + " " + writer + " " + dir_.string() + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream expected(dir_ / "expected.txt");
        std::string line;
        while (std::getline(expected, line)) {
            const size_t colon = line.find(": ");
            // Lines of other kinds are skipped. A line "weather_q4: 50 51" is stored under the key
            // "weather_q4", and the + 2 below passes the colon and the blank.
            if (colon == std::string::npos || line.compare(0, 9, "weather_q") != 0) continue;
            std::istringstream in(line.substr(colon + 2));
            std::vector<double>& v = quantities_[line.substr(0, colon)];
            double x;
            while (in >> x) v.push_back(x);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::map<std::string, std::vector<double>> quantities_;
};

TEST_F(WeatherCsv, OneLinePerHourWithTheFileQuantities) {
    // Stops here unless all four series were loaded, because the loop below indexes them by hour
    // without a bounds check.
    ASSERT_EQ(quantities_.size(), 4u);
    CKelvoBaseClass base;
    const std::string csv = (dir_ / "weather.csv").string();
    ASSERT_EQ(base.WeatherDataToCSV("engine/", (dir_ / "weather.bin").string(), csv), 1);
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    // getline removes only the LF, so the trailing \r shows that the export ends its lines with CR
    // LF.
    EXPECT_EQ(line, "Month,Day,Hour,Dry-bulb (F),Wet-bulb (F),Solar A,Solar B\r");
    int k = 0;
    int month = 1, day = 1, hour = 1;
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (std::getline(in, line)) {
        // Must come before the lookups: a surplus row would read past the series and past December
        // in kMonthDays.
        ASSERT_LT(k, 8760);
        int m, d, h;
        double db, wb, a, b;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%lf,%lf,%lf,%lf", &m, &d, &h, &db, &wb, &a, &b), 7) << line;
        EXPECT_EQ(m, month);
        EXPECT_EQ(d, day);
        EXPECT_EQ(h, hour);
        // Quantity 4 is the dry-bulb, 3 the wet-bulb, 2 solar A, 1 solar B.
        EXPECT_EQ(db, quantities_["weather_q4"][k]) << k;
        EXPECT_EQ(wb, quantities_["weather_q3"][k]) << k;
        EXPECT_EQ(a, quantities_["weather_q2"][k]) << k;
        EXPECT_EQ(b, quantities_["weather_q1"][k]) << k;
        ++k;
        // Hours run from 1 to 24. After the row for January 31, hour 24 (k = 743), hour and day
        // both wrap, and row 744 must read 2,1,1. February has 28 days, which gives 365 x 24 =
        // 8760 rows.
        if (++hour > 24) {
            hour = 1;
            if (++day > kMonthDays[month - 1]) {
                day = 1;
                ++month;
            }
        }
    }
    EXPECT_EQ(k, 8760);
    EXPECT_FALSE(fs::exists(csv + ".part"));
}

TEST_F(WeatherCsv, ATruncatedFileIsAnErrorNamingItAndWritesNothing) {
    platform::ScopedMessageBoxCapture capture;
    CKelvoBaseClass base;
    const std::string csv = (dir_ / "short.csv").string();
    EXPECT_EQ(base.WeatherDataToCSV("", (dir_ / "short.bin").string(), csv), 0);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_NE(capture.requests()[0].text.find("short.bin"), std::string::npos);
    EXPECT_FALSE(fs::exists(csv));
    // Never over the weather file itself.
    EXPECT_EQ(base.WeatherDataToCSV("", (dir_ / "weather.bin").string(), (dir_ / "weather.bin").string()), 0);
    // The capture adds up over both calls, so 2 means that this refusal raised exactly one message
    // of its own.
    EXPECT_EQ(capture.requests().size(), 2u);
}

}  // namespace
