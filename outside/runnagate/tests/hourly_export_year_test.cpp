// The hourly results export over a real year run through the command: a box
// with a packaged single-zone system and three hourly reports (the input's
// GLOBAL calendar block, a GLOBAL block of the outdoor dry-bulb and wet-bulb,
// and a block of the system's variables). The export's dry-bulb and wet-bulb
// columns are checked hour by hour against the weather file as the weather
// dump prints it, the system's columns against the engine's own hourly
// report pages in the listing (within their printed digits); then a damaged
// hourly file and a run without hourly files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"
#include "tesmar/tesmar.h"

namespace {

namespace fs = std::filesystem;
using clitest::numbersOf;

std::vector<std::string> csvCells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') cell += '"', ++i;
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cell);
            cell.clear();
        } else if (c != '\r') {
            cell += c;
        }
    }
    out.push_back(cell);
    return out;
}

class HourlyExportYear : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("hourly_export_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string box = clitest::slurp(fs::path(HREXP_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
        std::ofstream(dir_ / "R.inp", std::ios::binary) << clitest::replaced(
            box, "END ..",
            clitest::constantSchedule("Heat", "TEMPERATURE", "68") + clitest::constantSchedule("Cool", "TEMPERATURE", "76") +
                clitest::constantSchedule("Always", "FRACTION", "1") +
                "\"Psz\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 105\n"
                "   COOLING-CAPACITY = 24000 COOL-SH-CAP = 18000 SUPPLY-FLOW = 800 ..\n"
                "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                "\"Wx\" = REPORT-BLOCK VARIABLE-TYPE = GLOBAL VARIABLE-LIST = ( 10 11 ) ..\n"
                "\"SysVars\" = REPORT-BLOCK VARIABLE-TYPE = \"Psz\" VARIABLE-LIST = ( 2 3 ) ..\n"
                "\"WxHourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"Wx\" ) ..\n"
                "\"SysHourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"SysVars\" ) ..\n"
                "END ..");
        const fs::path bin = HREXP_BIN_DIR;
        weather_ = bin / "weather/Chicago_IL_TMY3.bin";
        shell_ = clitest::sh(std::string(HREXP_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                             (dir_ / "run").string() + " " + (dir_ / "R.inp").string() + " " + weather_.string());
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static fs::path dir_, weather_;
    static clitest::Shell shell_;
};
fs::path HourlyExportYear::dir_, HourlyExportYear::weather_;
clitest::Shell HourlyExportYear::shell_;

TEST_F(HourlyExportYear, ColumnsMatchTheWeatherFileAndTheListing) {
    ASSERT_EQ(shell_.rc, 0) << shell_.out;
    const std::string run = (dir_ / "run/R").string();
    std::string written, error;
    std::vector<std::string> titles;
    ASSERT_EQ(KvLib_ExportHourlyResults(std::string(HREXP_BIN_DIR) + "/", run, "Termova 1.0", written, titles, error),
              1)
        << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(written, run + " - Hourly Results.csv");
    EXPECT_FALSE(fs::exists(written + ".part"));
    const std::vector<std::string> lines = clitest::lines(clitest::slurp(written));
    ASSERT_EQ(lines.size(), 3u + 8760u);
    EXPECT_EQ(csvCells(lines[0]), std::vector<std::string>{"Termova 1.0"});
    EXPECT_EQ(csvCells(lines[1]), std::vector<std::string>{run});
    const std::vector<std::string> head = csvCells(lines[2]);
    ASSERT_EQ(head.size(), 3u + titles.size());
    EXPECT_EQ(head[0], "Month");
    EXPECT_EQ(head[2], "Hour");
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 3; i < head.size(); ++i) column[head[i]] = i;
    for (const auto& [title, at] : column) std::printf("  column %zu: %s\n", at, title.c_str());
    // The input's own calendar block and the two weather variables, with the
    // dictionary's descriptions and the English units.
    ASSERT_TRUE(column.count("BUILDING - DRY-BULB TEMP (°F)") || column.count("GLOBAL - DRY-BULB TEMP (°F)"));
    const std::size_t dryCol = column.count("BUILDING - DRY-BULB TEMP (°F)") ? column["BUILDING - DRY-BULB TEMP (°F)"]
                                                                            : column["GLOBAL - DRY-BULB TEMP (°F)"];
    const std::size_t wetCol = dryCol + 1;
    EXPECT_NE(head[wetCol].find("WET-BULB TEMP (°F)"), std::string::npos) << head[wetCol];

    // The weather file, read by the weather dump: month, day, hour, then
    // wet-bulb and dry-bulb (whole degrees, as the file packs them).
    const clitest::Shell dump = clitest::sh(std::string(HREXP_BIN_DIR) + "/wthdump " + weather_.string());
    ASSERT_EQ(dump.rc, 0) << dump.out;
    std::vector<std::vector<std::string>> weather;
    for (const std::string& l : clitest::lines(dump.out)) {
        const auto cells = csvCells(l);
        if (cells.size() >= 5 && !cells[0].empty() && std::isdigit(static_cast<unsigned char>(cells[0][0])))
            weather.push_back(cells);
    }
    ASSERT_EQ(weather.size(), 8760u) << dump.out.substr(0, 400);
    for (std::size_t k = 0; k < 8760; ++k) {
        const auto row = csvCells(lines[3 + k]);
        ASSERT_EQ(row.size(), head.size()) << k;
        ASSERT_EQ(std::stoi(row[0]), std::stoi(weather[k][0])) << k;
        ASSERT_EQ(std::stoi(row[1]), std::stoi(weather[k][1])) << k;
        ASSERT_EQ(std::stoi(row[2]), std::stoi(weather[k][2])) << k;
        EXPECT_NEAR(std::stod(row[dryCol]), std::stod(weather[k][4]), 0.01) << "hour " << k + 1;
        EXPECT_NEAR(std::stod(row[wetCol]), std::stod(weather[k][3]), 0.01) << "hour " << k + 1;
    }

    // The system's columns against the engine's own hourly report pages of
    // "SysHourly" (MMDDHH, then the values with one decimal); the year's
    // pages follow the design days', so the year's values are kept.
    ASSERT_TRUE(column.count("Psz - SUPPLY TEMP (°F)") && column.count("Psz - MIXED AIR TEMP (°F)"));
    const std::size_t supplyCol = column["Psz - SUPPLY TEMP (°F)"], mixedCol = column["Psz - MIXED AIR TEMP (°F)"];
    std::map<int, std::vector<double>> page;
    bool in = false;
    for (const std::string& l : clitest::lines(clitest::slurp(dir_ / "run/R.SIM"))) {
        if (l.rfind("MMDDHH", 0) == 0) in = l.find("Psz") != std::string::npos;
        if (!in || l.size() < 7) continue;
        const auto v = numbersOf(l.substr(6));
        const auto stamp = numbersOf(l.substr(0, 2) + " " + l.substr(2, 2) + " " + l.substr(4, 2));
        if (v.size() != 2 || stamp.size() != 3) continue;
        page[int(stamp[0]) * 10000 + int(stamp[1]) * 100 + int(stamp[2])] = v;
    }
    ASSERT_GE(page.size(), 8760u);
    int compared = 0;
    for (std::size_t k = 0; k < 8760; ++k) {
        const auto row = csvCells(lines[3 + k]);
        const auto it = page.find(std::stoi(row[0]) * 10000 + std::stoi(row[1]) * 100 + std::stoi(row[2]));
        ASSERT_NE(it, page.end()) << lines[3 + k];
        EXPECT_NEAR(std::stod(row[supplyCol]), it->second[0], 0.051) << lines[3 + k];
        EXPECT_NEAR(std::stod(row[mixedCol]), it->second[1], 0.051) << lines[3 + k];
        ++compared;
    }
    EXPECT_EQ(compared, 8760);
}

TEST_F(HourlyExportYear, DamagedHourlyFileGivesTheReadersErrorAndNoFile) {
    ASSERT_EQ(shell_.rc, 0) << shell_.out;
    const fs::path cut = dir_ / "cut";
    fs::create_directories(cut);
    // The loads file cut inside its data records, the systems file whole.
    const std::string lin = clitest::slurp(dir_ / "run/R.lin");
    std::ofstream(cut / "R.lin", std::ios::binary) << lin.substr(0, 300);
    fs::copy_file(dir_ / "run/R.sin", cut / "R.sin", fs::copy_options::overwrite_existing);
    std::string written = "stale", error;
    std::vector<std::string> titles = {"stale"};
    EXPECT_EQ(KvLib_ExportHourlyResults(HREXP_BIN_DIR, (cut / "R").string(), "v", written, titles, error), 0);
    EXPECT_NE(error.find((cut / "R.lin").string()), std::string::npos) << error;
    EXPECT_NE(error.find("record"), std::string::npos) << error;
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(cut), fs::directory_iterator()), 2) << "no CSV, no part file";
}

TEST_F(HourlyExportYear, RunWithoutHourlyFilesIsNamedInTheError) {
    const fs::path none = dir_ / "none";
    fs::create_directories(none);
    std::ofstream(none / "R.SIM") << "listing";
    std::string written, error;
    std::vector<std::string> titles;
    EXPECT_EQ(KvLib_ExportHourlyResults(HREXP_BIN_DIR, (none / "R").string(), "v", written, titles, error), 0);
    EXPECT_EQ(error.rfind("No hourly results for this run.", 0), 0u) << error;
    EXPECT_NE(error.find((none / "R").string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(none / "R - Hourly Results.csv"));
}

}  // namespace
