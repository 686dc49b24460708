// The weather file's name check, address, shortening and install checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "local_server.h"
#include "runs/weather_file.h"

namespace {

namespace fs = std::filesystem;
using runs_test::ReadBytes;

TEST(WeatherName, RelativeNamesBelowTheFolderPass) {
    std::string why;
    // Both kinds of separator are accepted, and dots inside a longer segment are harmless:
    // "c..d.bin" passes because ".." is refused only as a whole segment.
    for (const char* ok : {"Chicago_IL.bin", "Sub\\Chicago_IL_TMY3.bin", "Sub/x y.bin", "a.b\\c..d.bin"})
        EXPECT_TRUE(runs::CheckWeatherFileName(ok, why)) << ok << ": " << why;
}

TEST(WeatherName, NamesLeavingTheFolderAreRefusedNamingTheValue) {
    struct Case {
        const char* name;
        const char* words;
    };
    // The words show which rule must catch each name. A doubled separator, a trailing one and a
    // leading "./" share one message, while the names with ".." must be quoted back in full.
    const Case cases[] = {{"..\\x.bin", "\"..\\x.bin\""},         {"\\x.bin", "separator"},
                          {"/etc/x.bin", "separator"},             {"C:\\x.bin", "drive"},
                          {"Sub\\..\\..\\x.bin", "\"Sub\\..\\..\\x.bin\""}, {"a\nb.bin", "control character"},
                          {"", "empty"},                           {"Sub\\\\x.bin", "below the weather folder"},
                          {"./x.bin", "below the weather folder"}, {"Sub\\", "below the weather folder"}};
    for (const Case& c : cases) {
        // Declared inside the loop so that text from an earlier case cannot satisfy the search.
        std::string why;
        EXPECT_FALSE(runs::CheckWeatherFileName(c.name, why)) << c.name;
        EXPECT_NE(why.find(c.words), std::string::npos) << why;
    }
}

TEST(WeatherName, DownloadAddressHasOneSlashAndEncodedSegments) {
    const struct {
        const char *base, *name, *url;
    } cases[] = {
        {"http://h/Download/Weather", "Sub\\Chicago_IL_TMY3.bin", "http://h/Download/Weather/Sub/Chicago_IL_TMY3.bin"},
        {"http://h/Download/Weather/", "x.bin", "http://h/Download/Weather/x.bin"},
        {"https://h:8443/w", "New York?#%.bin", "https://h:8443/w/New%20York%3F%23%25.bin"},
        {"http://h/w", "a\\b\\c~-_.bin", "http://h/w/a/b/c~-_.bin"},
    };
    // Only the name is encoded; the colons and slashes of the base stay as they are. Left bare,
    // "?" or "#" would end the path and start a query or fragment, and "%" would read as the start
    // of an escape.
    for (const auto& c : cases) EXPECT_EQ(runs::WeatherDownloadUrl(c.base, c.name), c.url);
    EXPECT_EQ(runs::JoinWeatherPath("/w", "Sub\\x.bin"), "/w/Sub/x.bin");
    EXPECT_EQ(runs::JoinWeatherPath("/w/", "x.bin"), "/w/x.bin");
}

// A fixed-width font: every character 7 pixels.
int Width7(const std::string& s) { return 7 * static_cast<int>(s.size()); }

// The shortened text is the first n characters, "..." and the last k characters. The steps stop at
// n = 1 even if the text is still too wide: a width of 7 pixels gives 1 + 3 + 6 = 10 characters,
// or 70 pixels, so a caller cannot count on the result fitting.
TEST(WeatherPathShortening, FollowsTheCountsAsWorkedByHand) {
    const std::string path40 = "/home/user/Weather/Sub/Chicago_IL_TMY.bin";  // 41 characters
    // The expectations below cut at 41 - 24, 41 - 13 and 41 - 6, so a change to the path must fail
    // here first.
    ASSERT_EQ(path40.size(), 41u);
    // Fits: unchanged.
    EXPECT_EQ(runs::ShortenPathToFit(path40, 41 * 7, Width7), path40);
    // 8 characters * 7 = 56 pixels, which is within 100.
    EXPECT_EQ(runs::ShortenPathToFit("/w/x.bin", 100, Width7), "/w/x.bin");
    // L = 41: n = 10, i = 30, k = 30. Width 35 characters: while k < i drop a
    // trailing one (none: k == i), so n = 9, k = 27; then i 30 -> 27 (k < i
    // three times) giving 9 + 3 + 27 = 39 > 35; n = 8, k = 24, i -> 24:
    // 8 + 3 + 24 = 35 fits.
    const std::string s35 = runs::ShortenPathToFit(path40, 35 * 7, Width7);
    // Characters 0 to 7, the dots, then everything from index 17: 35 characters * 7 = 245 pixels,
    // exactly the width given.
    EXPECT_EQ(s35, path40.substr(0, 8) + "..." + path40.substr(41 - 24));
    EXPECT_EQ(s35.size(), 35u);
    // Width 20, measured after every single step: 8/24 -> 7/24 (34), i to
    // 21 (31); 6/21 (30), i to 18 (27); 5/18 (26), i to 15 (23); 4/15 (22),
    // 4/14 (21), 4/13 (20) fits.
    EXPECT_EQ(runs::ShortenPathToFit(path40, 20 * 7, Width7), path40.substr(0, 4) + "..." + path40.substr(41 - 13));
    // Narrower than anything: 2/6 -> 1/6, where n = 1 ends the steps.
    EXPECT_EQ(runs::ShortenPathToFit(path40, 7, Width7), path40.substr(0, 1) + "..." + path40.substr(41 - 6));
    // The file name end and the start are kept.
    EXPECT_EQ(s35.substr(s35.size() - 7), "TMY.bin");
    EXPECT_EQ(s35.substr(0, 5), "/home");
}

// Fixture for the install functions on plain files, with no dialog or server: a scratch folder and
// the bytes of a good weather file to write whole or cut short.
class WeatherInstall : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("runs_install_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        year_ = ReadBytes(RUNS_WEATHER);
        // The cut files are made from these bytes, one of them from the first 5000, so the source
        // must be long enough for each cut to lose real data.
        ASSERT_GT(year_.size(), 100000u);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the function under test opens it.
    void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    fs::path dir_;
    std::string year_;
};

// The candidate is written under a ".part" name and takes the target's name only after passing the
// checks. Whatever the outcome the ".part" file is gone afterwards, and the target exists only on
// success.
TEST_F(WeatherInstall, AWholeYearTakesThePlaceOthersAreRemovedWithTheirCause) {
    const fs::path target = dir_ / "w.bin";
    const fs::path part = dir_ / "w.bin.part";
    const struct {
        std::string bytes;
        bool ok;
        const char* words;
    } cases[] = {{year_, true, ""},
                 {year_.substr(0, year_.size() / 2), false, "not a usable packed weather file"},
                 {"<html><body>Not here</body></html>", false, "not a usable packed weather file"},
                 {"", false, "nothing was received"}};
    for (const auto& c : cases) {
        // Clears the target left by the good case, so that its existence later speaks for this
        // case alone. Removing a file that is not there is no error.
        fs::remove(target);
        Write(part, c.bytes);
        std::string why;
        EXPECT_EQ(runs::InstallWeatherCandidate(part.string(), target.string(), "http://src/w.bin", why), c.ok) << why;
        EXPECT_FALSE(fs::exists(part));
        EXPECT_EQ(fs::exists(target), c.ok);
        if (c.ok) {
            EXPECT_EQ(ReadBytes(target), year_);
        }
        if (!c.ok) {
            EXPECT_NE(why.find(c.words), std::string::npos) << why;
            // The source is passed in only as text for the message, which must name where the bad
            // bytes came from.
            EXPECT_NE(why.find("http://src/w.bin"), std::string::npos) << why;
        }
    }
}

TEST_F(WeatherInstall, AnEpwIsKeptAndConvertedBesideIt) {
    const std::string epw = ReadBytes(RUNS_EPW);
    ASSERT_FALSE(epw.empty());
    const fs::path target = dir_ / "Chicago.epw";
    Write(dir_ / "Chicago.epw.part", epw);
    std::string why;
    ASSERT_TRUE(runs::InstallWeatherCandidate((dir_ / "Chicago.epw.part").string(), target.string(), "src", why)) << why;
    EXPECT_EQ(ReadBytes(target), epw);
    // The target keeps the EPW bytes unchanged, and the packed form is written next to it under
    // the same stem with ".bin".
    EXPECT_TRUE(fs::exists(dir_ / "Chicago.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "Chicago.bin.part"));
    // An EPW cut short is refused.
    Write(dir_ / "Cut.epw.part", epw.substr(0, epw.size() / 3));
    EXPECT_FALSE(runs::InstallWeatherCandidate((dir_ / "Cut.epw.part").string(), (dir_ / "Cut.epw").string(), "src", why));
    EXPECT_NE(why.find("EPW"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(dir_ / "Cut.epw"));
    // The refusal must leave neither half of the pair, so no packed file remains without its EPW.
    EXPECT_FALSE(fs::exists(dir_ / "Cut.bin"));
}

TEST_F(WeatherInstall, CopyFromTheMediumChecksAndNamesAMissingSource) {
    fs::create_directories(dir_ / "cd" / "Sub");
    Write(dir_ / "cd" / "Sub" / "y.bin", year_);
    Write(dir_ / "cd" / "Sub" / "bad.bin", year_.substr(0, 5000));
    // The weather/Sub folder does not exist yet; the copy has to create it.
    const fs::path target = dir_ / "weather" / "Sub" / "y.bin";
    std::string why;
    ASSERT_TRUE(runs::CopyWeatherFile((dir_ / "cd/Sub/y.bin").string(), target.string(), why)) << why;
    EXPECT_EQ(ReadBytes(target), year_);
    EXPECT_FALSE(runs::CopyWeatherFile((dir_ / "cd/Sub/bad.bin").string(), (dir_ / "weather/Sub/bad.bin").string(), why));
    EXPECT_FALSE(fs::exists(dir_ / "weather/Sub/bad.bin"));
    // A refused copy leaves no working file behind either.
    EXPECT_FALSE(fs::exists(dir_ / "weather/Sub/bad.bin.part"));
    EXPECT_FALSE(runs::CopyWeatherFile((dir_ / "cd/none.bin").string(), (dir_ / "weather/none.bin").string(), why));
    EXPECT_NE(why.find((dir_ / "cd/none.bin").string()), std::string::npos) << why;
}

TEST(WeatherFreeSpace, BelowTheNeedStopsAFailedQueryGoesOn) {
    const struct {
        bool answers;
        std::uint64_t bytes;
        bool ok;
    } cases[] = {{true, 149999, false}, {true, 150000, true}, {true, 1u << 30, true}, {false, 0, true}};
    for (const auto& c : cases) {
        // The query keeps a reference to c, which is good for this round only. The next round
        // replaces the query, and the reset after the loop drops the last one.
        runs::SetFreeSpaceQuery([&c](const std::string&, std::uint64_t& b) {
            b = c.bytes;
            return c.answers;
        });
        // 150000 bytes is the first amount that passes and 149999 fails. The last case reports 0
        // bytes but passes, because a query that returns false is not believed.
        EXPECT_EQ(runs::CheckFreeDiskSpace("/"), c.ok) << c.bytes;
    }
    runs::SetFreeSpaceQuery(nullptr);
    // Starts at 0, so the last check proves that the query wrote a value.
    std::uint64_t real = 0;
    EXPECT_TRUE(runs::DefaultFreeSpaceQuery()("/tmp", real));
    EXPECT_GT(real, 0u);
}

}  // namespace
