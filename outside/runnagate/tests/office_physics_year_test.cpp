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
// - The zones' hourly temperatures: an hourly report of every zone's ZONE
//   TEMP, its baseboard heat and the system's fan flag over the year. On a
//   winter night with the fans off a zone has no sun and no gains and loses
//   heat to a cold outside: it cannot be warmer than it was in the six hours
//   before (0.5 F allowed for the air's recovery towards its warmer
//   surfaces after a night-cycle hour of cold air), except where its
//   baseboard holds it at its set-back (60 F, within its throttling range).
//   And SS-F's highest and lowest temperature of each month are the
//   extremes of the hours it counts (those whose fan runs) in the hourly
//   report, within the two print roundings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
    std::vector<double> highest;        // per month: SS-F's highest temperature (F)
};

const char* const kZones[] = {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"};

// One hour of the hourly reports: month, day, hour of day and the values by
// (object, variable slot).
struct Hour {
    int month = 0, day = 0, hour = 0;
    std::map<std::pair<std::string, int>, double> value;
    double at(const std::string& object, int slot) const {
        const auto it = value.find({object, slot});
        return it == value.end() ? -99999.0 : it->second;
    }
};

struct Year {
    clitest::Shell shell;
    std::string listing;
    double boiler = -1, pumpHeat = -1, pumpKwh = -1, systemHeating = 0;
    std::vector<Zone> zones;
    std::vector<Hour> hours;  // the year's hours in order (the design days' rows left out)
};

// The office with the PS-H pages of its boiler and pump.
std::string inputText() {
    std::string t = clitest::slurp(fs::path(OFFICE_SOURCE_DIR) / "examples/office.inp");
    t = replaced(t, "\"HwPump\" = PUMP ..", "\"HwPump\" = PUMP REPORT-PS-H = YES ..");
    t = replaced(t, "CAPACITY = -0.15 ..", "CAPACITY = -0.15 REPORT-PS-H = YES ..");
    t = replaced(t, "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F )", "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F PS-H )");
    // The hourly reports: the dry bulb, each zone's temperature and the
    // system's fan flag in one, the zones' baseboard heat in the other.
    std::string reports = clitest::constantSchedule("Always", "ON/OFF", "1");
    std::string temps = "\"Wx\"", boards;
    for (const char* z : kZones) {
        reports += std::string("\"T") + z + "\" = REPORT-BLOCK VARIABLE-TYPE = \"" + z + "\" VARIABLE-LIST = ( 6 ) ..\n";
        reports += std::string("\"B") + z + "\" = REPORT-BLOCK VARIABLE-TYPE = \"" + z + "\" VARIABLE-LIST = ( 15 ) ..\n";
        temps += std::string(" \"T") + z + "\"";
        boards += std::string(" \"B") + z + "\"";
    }
    reports += "\"Wx\" = REPORT-BLOCK VARIABLE-TYPE = GLOBAL VARIABLE-LIST = ( 4 ) ..\n"
               "\"Fan\" = REPORT-BLOCK VARIABLE-TYPE = \"Office\" VARIABLE-LIST = ( 23 ) ..\n"
               "\"Temps\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( " + temps +
               " \"Fan\" ) ..\n"
               "\"Boards\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = (" + boards + " ) ..\n";
    return replaced(t, "SYSTEMS-REPORT SUMMARY", reports + "SYSTEMS-REPORT SUMMARY");
}

// The hours of the listing's hourly reports. Each page names its columns'
// objects on its second line and their variable slots on the line of
// "----(n)" marks; a row is MMDDHH and one value per column. The design
// days' rows come first and the year's rows of the same date replace them.
std::vector<Hour> hourlyRows(const std::string& listing) {
    std::map<std::string, Hour> byStamp;  // MMDDHH, for the year's order below
    std::vector<std::string> objects;
    std::vector<int> slots;
    int after = -1;
    for (const std::string& l : clitest::lines(listing)) {
        if (l.rfind("HOURLY REPORT-", 0) == 0) {
            after = 0;
            objects.clear();
            slots.clear();
            continue;
        }
        if (after < 0) continue;
        ++after;
        if (l.rfind("MMDDHH", 0) == 0) {
            std::istringstream words(l.substr(6));
            for (std::string w; words >> w;) objects.push_back(w);
            continue;
        }
        if (l.find("----(") != std::string::npos) {
            for (std::size_t at = l.find('('); at != std::string::npos; at = l.find('(', at + 1))
                slots.push_back(std::atoi(l.c_str() + at + 1));
            continue;
        }
        if (l.size() < 8 || objects.empty() || objects.size() != slots.size()) continue;
        const auto stamp = numbersOf(l.substr(0, 2) + " " + l.substr(2, 2) + " " + l.substr(4, 2));
        const auto v = numbersOf(l.substr(6));
        if (stamp.size() != 3 || v.size() != objects.size()) continue;
        char key[16];
        std::snprintf(key, sizeof key, "%02d%02d%02d", static_cast<int>(stamp[0]), static_cast<int>(stamp[1]),
                      static_cast<int>(stamp[2]));
        Hour& h = byStamp[key];
        h.month = static_cast<int>(stamp[0]);
        h.day = static_cast<int>(stamp[1]);
        h.hour = static_cast<int>(stamp[2]);
        for (std::size_t k = 0; k < v.size(); ++k) h.value[{objects[k], slots[k]}] = v[k];
    }
    std::vector<Hour> out;
    for (auto& [key, h] : byStamp) out.push_back(std::move(h));
    return out;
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
        r.hours = hourlyRows(r.listing);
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
        for (const char* name : kZones) {
            Zone z;
            z.name = name;
            std::string title = "REPORT- SS-F Zone Demand Summary for        " + z.name;
            for (const std::string& l : pageLines(r.listing, title + " ")) {
                const auto v = numbersOf(l);
                // A month line: extraction, addition, zone electric, baseboard
                // peak, highest and lowest temperature, hours under and over.
                if (l.size() > 3 && std::isupper(static_cast<unsigned char>(l[0])) && l.substr(0, 4) != "MONT" &&
                    l.substr(0, 4) != "REPO" && v.size() == 8) {
                    z.highest.push_back(v[4]);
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

TEST(OfficePhysics, AZoneWithoutHeatDoesNotWarmOnAWinterNight) {
    const Year& y = year();
    ASSERT_EQ(y.shell.rc, 0) << y.shell.out;
    ASSERT_EQ(y.hours.size(), 8760u) << "the hourly report's year";
    int nights = 0;
    for (std::size_t k = 6; k < y.hours.size(); ++k) {
        const Hour& h = y.hours[k];
        const bool winter = h.month == 12 || h.month <= 2;
        const bool night = h.hour >= 20 || h.hour <= 6;
        if (!winter || !night || h.at("Office", 23) != 0.0 || h.at("GLOBAL", 4) > 20.0) continue;
        ++nights;
        for (const char* z : kZones) {
            const double t = h.at(z, 6);
            ASSERT_GT(t, -99999.0) << z;
            double before = -1e9;
            for (std::size_t b = k - 6; b < k; ++b) before = std::max(before, y.hours[b].at(z, 6));
            // Its baseboard holds it at its 60 F set-back within the
            // throttling range, or it cools.
            const bool held = h.at(z, 15) < 0.0 && t <= 62.0;
            EXPECT_TRUE(held || t <= before + 0.5)
                << z << " " << h.month << "/" << h.day << " hour " << h.hour << ": " << t << " F after at most " << before
                << " F in the six hours before, outside " << h.at("GLOBAL", 4) << " F, baseboard " << h.at(z, 15);
        }
    }
    EXPECT_GT(nights, 300) << "cold fans-off winter night hours";
}

TEST(OfficePhysics, TheMonthlyPageHoldsTheHourlyReportsExtremes) {
    const Year& y = year();
    ASSERT_EQ(y.shell.rc, 0) << y.shell.out;
    ASSERT_EQ(y.hours.size(), 8760u);
    for (const Zone& z : y.zones) {
        ASSERT_EQ(z.highest.size(), 12u) << z.name;
        for (int m = 1; m <= 12; ++m) {
            // SS-F counts the hours whose fan runs (the zones' baseboards
            // are heating capacities, negative: no hour is counted for them).
            double hi = -1e9, lo = 1e9, allHi = -1e9, allLo = 1e9;
            for (const Hour& h : y.hours) {
                if (h.month != m) continue;
                const double t = h.at(z.name, 6);
                allHi = std::max(allHi, t);
                allLo = std::min(allLo, t);
                if (h.at("Office", 23) == 0.0) continue;
                hi = std::max(hi, t);
                lo = std::min(lo, t);
            }
            const std::size_t i = static_cast<std::size_t>(m - 1);
            // The hourly report prints a tenth, SS-F its own rounding.
            EXPECT_NEAR(z.highest[i], hi, 0.11) << z.name << " month " << m;
            EXPECT_NEAR(z.lowest[i], lo, 0.11) << z.name << " month " << m;
            EXPECT_LE(z.highest[i], allHi + 0.11) << z.name << " month " << m;
            EXPECT_GE(z.lowest[i], allLo - 0.11) << z.name << " month " << m;
        }
    }
}

}  // namespace
