// The water-loop hand-over words in the hourly reports, through the whole
// command: the two-zone box conditioned by water-loop heat pumps on a loop
// held by purchased water, over the project's Chicago weather year, with an
// hourly report of the system's loop words (slots 129-133: the loop flow of
// all its units, of the heating and of the cooling ones, the heat they take
// from and reject to the loop) and one of each zone's unit (slots 65-69, the
// same of the one unit, beside its zone's heating and cooling loads). Every
// hour the system's words are the sum of its units', a unit takes heat only
// while it heats and rejects only while it cools, its flow is then its
// heating or its cooling flow, and what it rejects (its coil's heat and its
// compressor's input) exceeds its zone's cooling load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::numbersOf;
using clitest::replaced;

// The box's SPACE and its surfaces up to LOADS-REPORT, each name given `suffix`.
std::string spaceCopy(const std::string& box, const std::string& suffix) {
    const auto a = box.find("\"Box\" = SPACE");
    const auto b = box.find("LOADS-REPORT");
    std::string s = box.substr(a, b - a);
    for (const char* n : {"Box", "South", "East", "North", "West", "Top", "Slab"}) {
        const std::string from = std::string("\"") + n + "\"";
        for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, from.size(), std::string("\"") + n + suffix + "\"");
    }
    return s;
}

std::string inputText() {
    const std::string box = clitest::slurp(fs::path(WLHP_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
    std::string text = replaced(box, "LOADS-REPORT", spaceCopy(box, "2") + "LOADS-REPORT");
    std::string zones;
    for (const char* s : {"Box", "Box2"})
        zones += std::string("\"") + s + "-Z\" = ZONE SPACE = \"" + s +
                 "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" CW-LOOP = \"Wl\" ASSIGNED-FLOW = 1100 RATED-FLOW = 1100"
                 " COOLING-CAPACITY = 36000 COOL-SH-CAP = 27000 HEATING-CAPACITY = -18000 ..\n";
    std::string reports;
    for (const char* z : {"Box-Z", "Box2-Z"})
        reports += std::string("\"") + z + "V\" = REPORT-BLOCK VARIABLE-TYPE = \"" + z +
                   "\" VARIABLE-LIST = ( 65 66 67 68 69 32 33 ) ..\n\"" + z + "H\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\""
                   " REPORT-BLOCK = ( \"" + z + "V\" ) ..\n";
    return replaced(text, "END ..",
                    clitest::constantSchedule("Heat", "TEMPERATURE", "68") + clitest::constantSchedule("Cool", "TEMPERATURE", "76") + clitest::constantSchedule("Always", "FRACTION", "1") +
                        "\"WlPump\" = PUMP ..\n"
                        "\"Wl\" = CIRCULATION-LOOP TYPE = WLHP LOOP-PUMP = \"WlPump\" ..\n"
                        "\"Rejected\" = CHW-METER CIRCULATION-LOOP = \"Wl\" ..\n"
                        "\"Units\" = SYSTEM TYPE = HP COOLING-EIR = 0.3 HEATING-EIR = 0.3 ..\n" +
                        zones +
                        "\"UnitsV\" = REPORT-BLOCK VARIABLE-TYPE = \"Units\" VARIABLE-LIST = ( 129 130 131 132 133 ) ..\n"
                        "\"UnitsH\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"UnitsV\" ) ..\n" +
                        reports + "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

// The rows of each hourly report page by its first column's object name:
// object -> MMDDHH -> values.
using Pages = std::map<std::string, std::map<std::string, std::vector<double>>>;

Pages hourlyPages(const std::string& listing) {
    Pages pages;
    std::string object;
    int after = -1;
    for (const std::string& l : clitest::lines(listing)) {
        if (l.rfind("HOURLY REPORT-", 0) == 0) {
            after = 0;
            object.clear();
            continue;
        }
        if (after < 0) continue;
        ++after;
        if (after == 2) {  // the line of object names
            const auto v = l.find_first_not_of(' ', 6);
            object = v == std::string::npos ? "" : l.substr(v, l.find(' ', v) - v);
            continue;
        }
        if (l.size() < 8 || object.empty()) continue;
        const auto v = numbersOf(l.substr(6));
        const auto stamp = numbersOf(l.substr(0, 2) + " " + l.substr(2, 2) + " " + l.substr(4, 2));
        if (stamp.size() == 3 && !v.empty()) pages[object][l.substr(0, 6)] = v;
    }
    return pages;
}

TEST(WaterLoopHourly, TheLoopWordsOfTheSystemAndItsUnits) {
    const fs::path dir = fs::temp_directory_path() / ("wlhp_hourly_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << inputText();
    const fs::path bin = WLHP_BIN_DIR;
    const clitest::Shell shell = clitest::sh(std::string(WLHP_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                                             (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                                             (bin / "weather/Chicago_IL_TMY3.bin").string());
    const Pages pages = hourlyPages(clitest::slurp(dir / "run/R.SIM"));
    fs::remove_all(dir);
    ASSERT_EQ(shell.rc, 0) << shell.out;
    ASSERT_EQ(pages.count("Units"), 1u) << shell.out;
    ASSERT_EQ(pages.count("Box-Z"), 1u);
    ASSERT_EQ(pages.count("Box2-Z"), 1u);
    const auto& sys = pages.at("Units");
    ASSERT_GE(sys.size(), 8760u);
    int cooling = 0, heating = 0;
    for (const auto& [stamp, s] : sys) {
        ASSERT_EQ(s.size(), 5u) << stamp;
        double sum[5] = {};
        for (const char* z : {"Box-Z", "Box2-Z"}) {
            const auto it = pages.at(z).find(stamp);
            ASSERT_NE(it, pages.at(z).end()) << z << " " << stamp;
            const auto& u = it->second;
            ASSERT_EQ(u.size(), 7u) << stamp;
            for (int k = 0; k < 5; ++k) sum[k] += u[static_cast<std::size_t>(k)];
            const double taken = u[3], rejected = u[4], heat = std::fabs(u[5]), cool = u[6];
            // A unit takes heat only while it heats and rejects only while
            // it cools; its flow is its heating or its cooling flow.
            EXPECT_LE(taken, 0.0) << z << " " << stamp;
            if (rejected > 0.0) {
                ++cooling;
                EXPECT_GT(cool, 0.0) << z << " " << stamp;
                EXPECT_NEAR(u[0], u[2], 0.011) << z << " " << stamp;
                // The coil's heat (the zone's cooling, the fan's heat and
                // the outside air's) plus the compressor's input.
                EXPECT_GT(rejected, cool) << z << " " << stamp;
            }
            if (taken < 0.0) {
                ++heating;
                EXPECT_GT(heat, 0.0) << z << " " << stamp;
                EXPECT_NEAR(u[0], u[1], 0.011) << z << " " << stamp;
            }
        }
        // The system's words are its units' sums (the page's printed digits).
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(s[static_cast<std::size_t>(k)], sum[k], k < 3 ? 0.011 : 0.11) << stamp << " slot " << 129 + k;
    }
    EXPECT_GT(cooling, 200);
    EXPECT_GT(heating, 200);
}

}  // namespace
