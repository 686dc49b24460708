// The SD box's custom rates converted by bricolar-convert, placed into a copy
// of the office in place of its rates and run through runnagate over the
// Chicago year: each month's bill in the economics results equals the bill
// worked out by hand from the month's metered energy and peak demand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cli_shell.h"
#include "yieldset/yieldset.h"

namespace {

namespace fs = std::filesystem;
using clitest::replaced;
using clitest::sh;
using clitest::slurp;

// The rate text of a converted file: from after the baseline line to the report commands.
std::string RateText(const std::string& converted) {
    const std::string baseline = "\"Baseline Data\" = BASELINE\r\n   ..\r\n\r\n";
    const size_t from = converted.find(baseline);
    const size_t to = converted.find("LOADS-REPORT");
    if (from == std::string::npos || to == std::string::npos || to < from) return "";
    return converted.substr(from + baseline.size(), to - from - baseline.size());
}


using clitest::RunFolder;

const std::string kSource = RATES_SOURCE_DIR;
const std::string kBin = std::string(RATES_BIN_DIR) + "/";

// The text bricolar-convert writes for the project (the partial file while
// sections are missing).
std::string Converted(const std::string& project, const fs::path& output, std::string* out = nullptr) {
    const clitest::Shell c = sh(std::string(BRICOLAR_CONVERT) + " --quiet " + project + " " + output.string());
    if (out) *out = c.out;
    return slurp(c.rc == 0 ? output : fs::path(output.string() + ".partial"));
}

// One named command of a text, from its head to its "   ..".
std::string CommandText(const std::string& text, const std::string& head) {
    const size_t at = text.find(head);
    return at == std::string::npos ? std::string() : text.substr(at, text.find("   ..", at) + 5 - at);
}

// runnagate on the input over the Chicago year.
clitest::Shell RunYear(const fs::path& input, const std::string& extra = std::string()) {
    return sh(std::string(RATES_CLI) + " --engine-dir " + RATES_BIN_DIR + " --no-progress " + extra + input.string() +
              " " + kBin + "weather/Chicago_IL_TMY3.bin");
}

TEST(WizardRatesYear, TheOfficeBillsTheConvertedRatesByHand) {
    const RunFolder run("bricolar_rates");
    const fs::path& root = run.root;
    std::string rates = RateText(Converted(kSource + "/examples/wizard/sd-box.zqt", root / "sd-box.inp"));
    ASSERT_NE(rates.find("\"SD Elec Rate\" = UTILITY-RATE"), std::string::npos) << rates;
    ASSERT_NE(rates.find("\"SD Gas Rate\" = UTILITY-RATE"), std::string::npos) << rates;
    // The office's electric meter is "Elec" (the wizard's is EM1).
    rates = replaced(rates, "( \"EM1\" )", "( \"Elec\" )");

    std::string office = slurp(kSource + "/examples/office.inp");
    const size_t from = office.find("\"Gas Rate\" = UTILITY-RATE");
    const size_t to = office.find("SYSTEMS-REPORT");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && to > from);
    office = office.substr(0, from) + rates + office.substr(to);
    office = replaced(office, "ECONOMICS-REPORT SUMMARY = ( ES-D ES-E ) ..",
                      "ECONOMICS-REPORT SUMMARY = ( ES-D ES-E ES-F ) ..");
    const fs::path input = root / "R.inp";
    std::ofstream(input, std::ios::binary) << office;
    const clitest::Shell r = RunYear(input);
    ASSERT_EQ(r.rc, 0) << r.out;

    const std::string project = (root / "R").string();
    const std::string& bin = kBin;
    auto result = [&](int id, int n, const char* first, const char* second) {
        std::vector<float> v(static_cast<size_t>(n), NAN);
        EXPECT_EQ(KvR_GetSingleResult(bin.c_str(), project.c_str(), id, v.data(), n, first, second), n)
            << id << " " << first << second;
        return v;
    };
    // Electricity: June to September are the second season ($20 a month,
    // 14 then 11 cents per kWh past 5,000 kWh, $12 per kW); the other months
    // the first ($15, 10 then 8 cents, $8 per kW).
    const auto energy = result(3005020, 12, "SD Elec Rate", "");
    const auto demand = result(3005022, 12, "SD Elec Rate", "");
    const auto bill = result(3005032, 12, "SD Elec Rate", "");
    double year = 0;
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k + 1);
        const bool summer = k >= 5 && k <= 8;
        const double E = energy[static_cast<size_t>(k)], D = demand[static_cast<size_t>(k)];
        ASSERT_GT(E, 0.0);
        ASSERT_GT(D, 0.0);
        const double first = summer ? 0.14 : 0.10, rest = summer ? 0.11 : 0.08;
        const double hand = (summer ? 20.0 : 15.0) + first * std::min(E, 5000.0) + rest * std::max(E - 5000.0, 0.0) +
                            (summer ? 12.0 : 8.0) * D;
        // Energies are rounded to whole kWh in the results.
        EXPECT_NEAR(bill[static_cast<size_t>(k)], hand, 1.0);
        year += hand;
    }
    EXPECT_NEAR(result(3002012, 1, "", "SD Elec Rate")[0], year, 6.0);
    // Gas: $10 a month and $0.90 per unit of the meter's energy.
    const auto gas = result(3005020, 12, "SD Gas Rate", "");
    const auto gasBill = result(3005032, 12, "SD Gas Rate", "");
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR(gasBill[static_cast<size_t>(k)], 10.0 + 0.9 * gas[static_cast<size_t>(k)], 1.0) << k + 1;
}

// The standard holidays as the conversion writes them (LIBRARY-ENTRY "US",
// which Standard.lib holds as TYPE = OFFICIAL-US) read through runnagate:
// the office with them uses the same energy as with OFFICIAL-US written out,
// and not that of a year without holidays.
TEST(WizardHolidaysYear, TheStandardHolidaysEntryReadsThroughRunnagate) {
    const RunFolder run("bricolar_holidays");
    const fs::path& root = run.root;
    const std::string holidays = CommandText(Converted(kSource + "/examples/wizard/sd-box.zqt", root / "sd-box.inp"),
                                             "\"Standard US Holidays\" = HOLIDAYS");
    ASSERT_NE(holidays.find("LIBRARY-ENTRY    = \"US\""), std::string::npos) << holidays;

    const std::string office = slurp(kSource + "/examples/office.inp");
    const std::string hol = "\"Hol\" = HOLIDAYS TYPE = OFFICIAL-US ..";
    ASSERT_NE(office.find(hol), std::string::npos);
    auto siteKwh = [&](const std::string& name, const std::string& input) {
        const fs::path path = root / (name + ".inp");
        std::ofstream(path, std::ios::binary) << input;
        const fs::path csv = root / (name + ".csv");
        const clitest::Shell r = RunYear(path, "--summary-csv " + csv.string() + " ");
        EXPECT_EQ(r.rc, 0) << name << "\n" << r.out;
        EXPECT_EQ(r.out.find("No library entry"), std::string::npos) << r.out;
        const std::string all = slurp(csv);
        const std::string key = "site,electricity: total,kWh,";
        const size_t k = all.find(key);
        return k == std::string::npos ? NAN : std::stod(all.substr(k + key.size()));
    };
    const double written_out = siteKwh("official", office);
    const double library =
        siteKwh("library", replaced(replaced(office, hol, holidays), "HOLIDAYS = \"Hol\"", "HOLIDAYS = \"Standard US Holidays\""));
    const double none = siteKwh("none", replaced(office, hol, "\"Hol\" = HOLIDAYS TYPE = NONE .."));
    EXPECT_GT(written_out, 0.0);
    EXPECT_DOUBLE_EQ(library, written_out);
    EXPECT_GT(std::fabs(none - written_out), 1.0);
}

// Holidays the user ticked, converted into their ALTERNATE lists and read
// by runnagate: the standard file's holiday words, read by an independent
// reader, hold the dates the wizard's rules give for 2006.
TEST(WizardHolidaysYear, ObservedHolidaysReachTheStandardFile) {
    const RunFolder run("bricolar_observed");
    const fs::path& root = run.root;
    // The box with its holidays ticked by the user (no rule status).
    std::string project = slurp(kSource + "/examples/wizard/sd-box.zqt");
    std::string ticked;
    for (const std::string& line : clitest::lines(project)) {
        std::string l = line;
        const size_t status = l.find(" status 2");
        if (l.find("HolidayChecked") != std::string::npos && status != std::string::npos) l.erase(status);
        ticked += l + "\n";
    }
    const fs::path zqt = root / "observed.zqt";
    std::ofstream(zqt, std::ios::binary) << ticked;
    const std::string holidays =
        CommandText(Converted(zqt.string(), root / "observed.inp"), "\"Observed Holidays\" = HOLIDAYS");
    ASSERT_NE(holidays.find("TYPE             = ALTERNATE"), std::string::npos) << holidays;

    std::string office = slurp(kSource + "/examples/office.inp");
    office = replaced(office, "\"Hol\" = HOLIDAYS TYPE = OFFICIAL-US ..", holidays);
    office = replaced(office, "HOLIDAYS = \"Hol\"", "HOLIDAYS = \"Observed Holidays\"");
    const fs::path input = root / "R.inp";
    std::ofstream(input, std::ios::binary) << office;
    const clitest::Shell r = RunYear(input);
    ASSERT_EQ(r.rc, 0) << r.out;
    const clitest::Shell check = sh(std::string(RATES_PYTHON) + " " + kSource + "/bricolar/tests/check_holiday_words.py " +
                                    (root / "R.STD").string() + " 2006 0 7 9 11 14 15 17");
    EXPECT_EQ(check.rc, 0) << check.out;
}

}  // namespace
