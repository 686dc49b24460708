// The example office through the whole command over the Chicago year, held
// to what physics asks of it:
//
// - The hot-water loop's energy balance over the year. Heat enters the
//   loop's water from the boiler and the pump and leaves it through the
//   zones' reheat coils and baseboards (the system's heating energy of
//   SS-A: its deck has no heating coil, so all of it is the loop's); the
//   loop loses nothing to its surroundings (no SUPPLY-LOSS-DT or
//   RETURN-LOSS-DT), and what its water stores changes by its heat
//   capacity times its temperature change over the year (about 200 gallons
//   at 8.3 Btu/F-gal over a few F: a thousandth of an MBtu). So the boiler's
//   heat is the coils' less the pump's, within the plant's 1 % load
//   tolerance. The pump's heat of the hours the loop floats (nothing draws
//   heat and the boiler is off) stays in the hour's circulating water and is
//   not carried into the next (the hour's supply starts again from the
//   return), so the boiler may give up to all of the pump's heat less than
//   the balance: the boiler lies between coils - pump and coils.
// - The pump's page: its heat in the water is its electric input times its
//   motor efficiency (the drive loss stays out of the fluid), at most the
//   electric input.
// - The zones against their thermostats: in the winter months every zone
//   stays within its heating range but in a few hours (SS-F's hours under
//   the heating range, which allow the thermostat's half range and 1 F), and
//   the lowest hour of a heated month is not below the night set-back (60 F)
//   less 12 F. (One January weekend hour still takes East-Z to 50 F: another
//   zone's cooling call cycles the fans on with the least outside air while
//   East-Z floats above its set-back; engine/plt/README.md.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;

using clitest::numbersOf;
using clitest::replaced;

struct Zone {
    std::string name;
    std::vector<double> lowest, under;  // per month: lowest temperature (F), hours under the heating range
};

struct Year {
    clitest::Shell shell;
    std::string listing;
    double boiler = -1, pumpHeat = -1, pumpKwh = -1, systemHeating = 0;
    std::vector<Zone> zones;
};

// The office with the PS-H pages of its boiler and pump.
std::string inputText() {
    std::string t = clitest::slurp(fs::path(OFFICE_SOURCE_DIR) / "examples/office.inp");
    t = replaced(t, "\"HwPump\" = PUMP ..", "\"HwPump\" = PUMP REPORT-PS-H = YES ..");
    t = replaced(t, "CAPACITY = -0.15 ..", "CAPACITY = -0.15 REPORT-PS-H = YES ..");
    t = replaced(t, "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F )", "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F PS-H )");
    return t;
}

// The lines of the report pages titled `title` (each page runs to the next
// "REPORT- " line).
std::vector<std::string> pageLines(const std::string& listing, const std::string& title) {
    std::vector<std::string> out;
    bool in = false;
    std::istringstream text(listing);
    for (std::string l; std::getline(text, l);) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.rfind(title, 0) == 0;
        if (in) out.push_back(l);
    }
    return out;
}

const Year& year() {
    static const Year y = [] {
        Year r;
        const fs::path dir = fs::temp_directory_path() / ("office_physics_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "R.inp", std::ios::binary) << inputText();
        const fs::path bin = OFFICE_BIN_DIR;
        r.shell = clitest::sh(std::string(OFFICE_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                              (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                              (bin / "weather/Chicago_IL_TMY3.bin").string());
        r.listing = clitest::slurp(dir / "run/R.SIM");
        fs::remove_all(dir);
        for (const std::string& l : pageLines(r.listing, "REPORT- PS-H Loads and Energy Usage for     Boiler ")) {
            const auto v = numbersOf(l);
            if (l.rfind("YR    SUM", 0) == 0 && !v.empty()) r.boiler = v[0];
        }
        for (const std::string& l : pageLines(r.listing, "REPORT- PS-H Loads and Energy Usage for     HwPump ")) {
            const auto v = numbersOf(l);
            if (l.rfind("YR    HEAT TO FLUID", 0) == 0 && v.size() >= 2) {
                r.pumpHeat = v[0];
                r.pumpKwh = v[1];
            }
        }
        for (const std::string& l : pageLines(r.listing, "REPORT- SS-A System Loads Summary for       Office ")) {
            const auto v = numbersOf(l);
            if (l.rfind("TOT", 0) == 0 && v.size() >= 2) r.systemHeating = -v[1];
        }
        for (const char* name : {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"}) {
            Zone z;
            z.name = name;
            std::string title = "REPORT- SS-F Zone Demand Summary for        " + z.name;
            for (const std::string& l : pageLines(r.listing, title + " ")) {
                const auto v = numbersOf(l);
                // A month line: extraction, addition, zone electric, baseboard
                // peak, highest and lowest temperature, hours under and over.
                if (l.size() > 3 && std::isupper(static_cast<unsigned char>(l[0])) && l.substr(0, 4) != "MONT" &&
                    l.substr(0, 4) != "REPO" && v.size() == 8) {
                    z.lowest.push_back(v[5]);
                    z.under.push_back(v[6]);
                }
            }
            r.zones.push_back(z);
        }
        return r;
    }();
    return y;
}

TEST(OfficePhysics, TheHotWaterLoopsYearBalances) {
    const Year& y = year();
    ASSERT_EQ(y.shell.rc, 0) << y.shell.out;
    ASSERT_GT(y.boiler, 10.0) << "the boiler's PS-H year line";
    ASSERT_GT(y.pumpHeat, 0.0) << "the pump's PS-H year line";
    ASSERT_GT(y.systemHeating, 10.0) << "SS-A's year heating";
    const double tolerance = 0.01 * y.systemHeating + 0.002;
    EXPECT_LE(y.boiler, y.systemHeating + tolerance) << "boiler " << y.boiler << " MBtu, coils " << y.systemHeating;
    EXPECT_GE(y.boiler, y.systemHeating - y.pumpHeat - tolerance)
        << "boiler " << y.boiler << " MBtu, pump " << y.pumpHeat << ", coils " << y.systemHeating;
    // The pump's heat in the water: its electric input (3,412 Btu/kWh) times
    // a motor efficiency, at most all of it and not less than half.
    const double electric = y.pumpKwh * 3412.14e-6;
    EXPECT_LE(y.pumpHeat, electric * 1.001);
    EXPECT_GE(y.pumpHeat, 0.5 * electric);
    RecordProperty("boiler_MBtu", std::to_string(y.boiler));
    RecordProperty("pump_MBtu", std::to_string(y.pumpHeat));
    RecordProperty("coils_MBtu", std::to_string(y.systemHeating));
}

TEST(OfficePhysics, TheZonesHoldTheirHeatingRangeInTheChicagoWinter) {
    const Year& y = year();
    ASSERT_EQ(y.shell.rc, 0) << y.shell.out;
    for (const Zone& z : y.zones) {
        ASSERT_EQ(z.lowest.size(), 12u) << z.name;
        double under = 0;
        for (double h : z.under) under += h;
        // A few hours a year (the first hours after a weekend's set-back).
        EXPECT_LE(under, 10.0) << z.name << " hours under its heating range";
        for (int m : {0, 1, 11}) EXPECT_GE(z.lowest[static_cast<std::size_t>(m)], 48.0) << z.name << " month " << m + 1;
    }
    EXPECT_EQ(y.shell.out.find("WARNING"), std::string::npos) << y.shell.out;
}

}  // namespace
