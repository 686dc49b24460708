// The example buildings (examples/box-sum.inp, examples/office.inp) over a
// January week:
// - in-process, hour by hour: the electric meter carries the systems'
//   electric power (their fans, compressors, auxiliaries and heat, and their
//   zones' lighting, task lighting, equipment and electric sources, which
//   the meters take from the zones) and the plant components' electric meter
//   nodes, the fuel meter the zones' fuel sources and the components' fuel
//   nodes;
//   the lighting and equipment power against the input's W/ft2 x area x
//   schedule by hand;
// - with the gains and the sun taken away and the outdoor air and the ground
//   held at the zones' 72 F, every hour has no cooling; the box's zone has no
//   heating and floats near 72 F, the office's zones (fans off) are held by
//   their thermostatic baseboards within the throttling range of their set
//   point and settle there;
// - through the command: the summary's site energy is the sum of its fuels
//   (electricity at 3,412.14 Btu/kWh) and of its end uses; the electricity
//   and the fuel are each the sum of their end uses; the BEPS and PS-E pages of
//   the listing print the same figures, and the office's bill is worked by
//   hand from the metered energy and peak;
// - a water-cooled condenser without its condenser loop still stops the
//   design, though the loop's word carries an electric meter afterwards.
#include <gtest/gtest.h>

#include "cli_shell.h"
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "weather/weatherpack.h"
#include "yieldset/yieldset.h"

namespace {

namespace fs = std::filesystem;
namespace pw = engine::plantwords;
namespace pk = engine::plantwords::kind;
namespace mw = engine::plantwords::meter;

using inproc::replaced;

// s with every match of the pattern replaced (at least one).
std::string replacedAll(const std::string& s, const std::string& pattern, const std::string& to) {
    const std::regex re(pattern);
    if (!std::regex_search(s, re)) throw std::runtime_error("the input text lacks " + pattern);
    return std::regex_replace(s, re, to);
}

struct Example {
    const char* name;
    const char* file;
    // The lighting and equipment power (kW) of Tuesday January 2, hour 10:
    // W/ft2 x floor area x the weekday schedule's value.
    double lights, equipment;
};
const Example kExamples[] = {
    {"box", "examples/box-sum.inp", 1.5 * 40 * 25 * 1.0 / 1000, 0.75 * 40 * 25 * 1.0 / 1000},
    {"office", "examples/office.inp", 1.0 * 100 * 60 * 0.9 / 1000, 1.0 * 100 * 60 * 0.9 / 1000},
};

std::string weekOf(const Example& e) {
    return replaced(inproc::slurp(inproc::sourcePath(e.file)), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
}

double nodeValue(const engine::RunState& r, std::int32_t n) {
    return n > 0 ? double(r.aa.r(n + engine::node::kSecondVar)) * r.aa.r(n + engine::node::kWeight) : 0.0;
}

// The records of plant kind k.
std::vector<std::int32_t> records(const engine::RunState& r, int k) {
    std::vector<std::int32_t> v;
    const auto& p = r.plt.ptrplt;
    for (std::int32_t i = 0; i < p.i(pw::ptr::count(k)); ++i) v.push_back(p.i(pw::ptr::first(k)) + i * p.i(pw::ptr::length(k)));
    return v;
}

struct Hour {
    int month = 0, day = 0, hour = 0;
    double elecMeter = 0, elecParts = 0, fuelMeter = 0, fuelParts = 0, lights = 0, equipment = 0;
    double heating = 0, cooling = 0, tmin = 1e9, tmax = -1e9;
    int electricMeters = 0, fuelMeters = 0;
};

// The hour after the plant has run: the meters and what was put on them.
Hour takeHour(const engine::RunState& r) {
    Hour h;
    h.month = r.sim.time.i(engine::time_::kMonth);
    h.day = r.sim.time.i(engine::time_::kDay);
    h.hour = r.sim.time.i(engine::time_::kHour);
    for (std::int32_t m : records(r, pk::kMeter)) {
        const std::int32_t type = r.aa.i(m + mw::kType);
        if (type == mw::kElectric) h.elecMeter += r.aa.r(m + mw::kHourTotal), ++h.electricMeters;
        if (type == mw::kFuelMeter) h.fuelMeter += r.aa.r(m + mw::kHourTotal), ++h.fuelMeters;
    }
    // The zones' loads of the hour (kW; the fuel source Btu/h), times their
    // multipliers. Their electricity is in their system's electric power.
    const auto& p = r.sys.ptrsys;
    for (std::int32_t k = 0; k < p.i(engine::ptrsys::kZones); ++k) {
        const std::int64_t z = p.i(engine::ptrsys::kFirstZone) + static_cast<std::int64_t>(k) * p.i(engine::ptrsys::kZoneLength);
        const double mult = r.aa.r(z + 20);
        h.lights += mult * r.aa.r(z + 277);
        h.equipment += mult * r.aa.r(z + 279);
        h.fuelParts += mult * r.aa.r(z + 281);
    }
    // The systems' electric power (their zones' lighting, equipment and
    // sources included), heating and cooling of the hour.
    for (std::int32_t i = 0; i < p.i(engine::ptrsys::kSystems); ++i) {
        const std::int64_t s = p.i(engine::ptrsys::kFirstSystem) + static_cast<std::int64_t>(i) * p.i(engine::ptrsys::kSystemLength);
        h.elecParts += r.aa.r(s + 423);
        h.cooling += r.aa.r(s + 421);
        h.heating += r.aa.r(s + 422);
    }
    for (std::int32_t i = 0; i < p.i(engine::ptrsys::kZoneEntries); ++i) {
        const float t = r.aa.r(p.i(engine::ptrsys::kFirstZoneEntry) + static_cast<std::int64_t>(i) * p.i(engine::ptrsys::kZoneInSystemLength) + 1);
        h.tmin = std::min(h.tmin, double(t));
        h.tmax = std::max(h.tmax, double(t));
    }
    // The plant components' meter nodes.
    for (std::int32_t q : records(r, pk::kPump)) h.elecParts += nodeValue(r, r.aa.i(q + pw::pump::kMeter));
    for (std::int32_t q : records(r, pk::kBoiler)) {
        h.elecParts += nodeValue(r, r.aa.i(q + pw::boiler::kAuxMeter)) + nodeValue(r, r.aa.i(q + pw::boiler::kElecMeter));
        h.fuelParts += nodeValue(r, r.aa.i(q + pw::boiler::kFuelMeter));
    }
    for (std::int32_t q : records(r, pk::kWaterHeater)) {
        h.elecParts += nodeValue(r, r.aa.i(q + pw::dwheater::kAuxMeter)) + nodeValue(r, r.aa.i(q + pw::dwheater::kElecMeter));
        h.fuelParts += nodeValue(r, r.aa.i(q + pw::dwheater::kFuelMeter));
    }
    return h;
}

std::vector<Hour> runWeek(const std::string& tag, const std::string& text, const std::string& weather) {
    inproc::InProcessRun run(tag, text);
    run.prepare(weather);
    static std::vector<Hour>* sink = nullptr;
    std::vector<Hour> hours;
    sink = &hours;
    run.rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
        engine::MECHEQUIP_SIM(r, mode);
        if (mode == 31) sink->push_back(takeHour(r));
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    EXPECT_EQ(result, 0) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
    sink = nullptr;
    return hours;
}

TEST(ExampleWeek, MetersCarryWhatTheComponentsPutOnThem) {
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        const auto hours = runWeek(std::string("week_") + e.name, weekOf(e), inproc::chicagoWeather());
        ASSERT_GE(hours.size(), 7u * 24u);
        double elec = 0, fuel = 0;
        bool handHour = false;
        for (const Hour& h : hours) {
            const std::string at = std::to_string(h.month) + "/" + std::to_string(h.day) + " hour " + std::to_string(h.hour);
            ASSERT_EQ(h.electricMeters, 1) << at;
            ASSERT_EQ(h.fuelMeters, 1) << at;
            EXPECT_NEAR(h.elecMeter, h.elecParts, 1e-3 + 1e-5 * h.elecParts) << at;
            // The fuel meter's total is that of the components' last accepted
            // plant pass (as the boiler's node, office_week_test.cpp): 0.1 %.
            EXPECT_NEAR(h.fuelMeter, h.fuelParts, 1.0 + 1e-3 * h.fuelParts) << at;
            if (h.month == 1 && h.day == 2 && h.hour == 10) {
                handHour = true;
                EXPECT_NEAR(h.lights, e.lights, 1e-3 * e.lights) << at;
                EXPECT_NEAR(h.equipment, e.equipment, 1e-3 * e.equipment) << at;
            }
            elec += h.elecMeter;
            fuel += h.fuelMeter;
        }
        EXPECT_TRUE(handHour);
        // The meters see more than the zones' lights: the systems' and the
        // plant's electricity is on them too.
        EXPECT_GT(elec, 0.0);
        std::printf("%s, January week: electric meter %.1f kWh, fuel meter %.4g Btu\n", e.name, elec, fuel);
    }
}

// A packed year of the project's Chicago weather with the outdoor air at
// 72 F (humidity of a 50 F dew point), no sun, overcast, calm, and the ground
// at 72 F.
std::string stillWeather(const fs::path& dir) {
    weather::WeatherYear y = weather::ReadPacked(inproc::chicagoWeather());
    for (auto& h : y.hours) {
        h.dry_bulb_f = 72.0;
        h.humidity_ratio = 0.00766;  // dew point 50 F at sea level
        h.wet_bulb_f = 59.3;
        h.enthalpy = 0.24 * 72.0 + h.humidity_ratio * (1061.0 + 0.444 * 72.0);
        h.solar_total = 0.0;
        h.solar_direct = 0.0;
        h.cloud_amount = 10;
        h.wind_knots = 0.0;
    }
    for (auto& g : y.site.ground_temp_r) g = 72.0 + 460.0;
    const fs::path p = dir / "still.bin";
    weather::WritePacked(p.string(), y);
    return p.string();
}

TEST(ExampleWeek, WithoutGainsSunOrTemperatureDifferenceNothingHeatsOrCools) {
    const fs::path dir = fs::temp_directory_path() / ("week_still_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string weather = stillWeather(dir);
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        std::string text = weekOf(e);
        text = replacedAll(text, R"(LIGHTING-W/AREA = \( [0-9.]+ \))", "LIGHTING-W/AREA = ( 0 )");
        text = replacedAll(text, R"(EQUIPMENT-W/AREA = \( [0-9.]+ \))", "EQUIPMENT-W/AREA = ( 0 )");
        text = replacedAll(text, R"(NUMBER-OF-PEOPLE = [0-9.]+)", "NUMBER-OF-PEOPLE = 0");
        if (std::string(e.name) == "office") {  // the fans off: no fan heat, no 55 F supply air
            text = replaced(text, "VALUES = ( 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 )",
                            "VALUES = ( 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 )");
            text = replaced(text, "NIGHT-CYCLE-CTRL = CYCLE-ON-ANY", "");
        }
        const auto hours = runWeek(std::string("still_") + e.name, text, weather);
        ASSERT_GE(hours.size(), 7u * 24u);
        const bool office = std::string(e.name) == "office";
        int held = 0;
        for (std::size_t k = 0; k < hours.size(); ++k) {
            const Hour& h = hours[k];
            if (h.month != 1 || h.day > 7) continue;  // the run's week, not its design days
            const std::string at = std::to_string(h.day) + " hour " + std::to_string(h.hour);
            EXPECT_EQ(h.cooling, 0.0) << at;
            EXPECT_NEAR(h.lights + h.equipment, 0.0, 1e-9) << at;
            if (!office) {
                EXPECT_EQ(h.heating, 0.0) << at;
                // The zones float near the outdoor 72 F (up to some 4.5 F below it).
                EXPECT_NEAR(h.tmin, 72.0, 5.0) << at;
                EXPECT_NEAR(h.tmax, 72.0, 5.0) << at;
                continue;
            }
            // The office's zones start the week colder than 72 F (their mass
            // from the -4 F heating design day) and their thermostatic
            // baseboards (throttling range 2 F) hold them: 70 F on weekdays
            // from hour 7 to 19, 60 F at night, at weekends and on New
            // Year's day. Nothing warms a zone above the outdoor 72 F, and
            // a baseboard heats only below the top of its throttling range.
            const bool weekday = h.day >= 2 && h.day <= 5;
            const double setPoint = weekday && h.hour >= 7 && h.hour <= 19 ? 70.0 : 60.0;
            EXPECT_GE(h.tmin, 59.0 - 0.5) << at;
            EXPECT_LE(h.tmax, 72.0 + 0.05) << at;
            if (h.heating < 0.0) EXPECT_LE(h.tmax, setPoint + 1.0 + 0.05) << at;
            // After the first hour of a heated day the zones settle within
            // the throttling range and stay there: no swings.
            if (weekday && h.hour >= 8 && h.hour <= 19 && k > 0) {
                ++held;
                EXPECT_GE(h.tmin, setPoint - 1.0) << at;
                EXPECT_LE(h.tmax, setPoint + 1.0) << at;
                EXPECT_NEAR(h.tmin, hours[k - 1].tmin, 0.1) << at;
                EXPECT_NEAR(h.tmax, hours[k - 1].tmax, 0.1) << at;
            }
        }
        if (office) EXPECT_EQ(held, 4 * 12);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}


// ---- Through the command -------------------------------------------------

using clitest::Shell;
using clitest::lines;
using clitest::sh;

std::vector<std::string> fields(const std::string& l) {
    std::vector<std::string> out;
    std::stringstream ss(l);
    std::string w;
    while (ss >> w) out.push_back(w);
    return out;
}

// The lines of one report page of the listing, from its title to the next page.
std::vector<std::string> page(const std::string& listing, const std::string& title) {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines(listing)) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.find(title) != std::string::npos;
        else if (in) out.push_back(l);
    }
    return out;
}

// section,name,unit -> value of the summary CSV.
std::map<std::string, double> readCsv(const fs::path& p) {
    std::map<std::string, double> m;
    const auto all = lines(clitest::slurp(p));
    for (std::size_t k = 1; k < all.size(); ++k) {
        const auto& l = all[k];
        const auto c = l.rfind(',');
        if (c == std::string::npos) continue;
        try {
            m[l.substr(0, c)] = std::stod(l.substr(c + 1));
        } catch (const std::exception&) {
        }
    }
    return m;
}

double figure(const std::map<std::string, double>& m, const std::string& key) {
    const auto it = m.find(key);
    if (it == m.end()) {
        ADD_FAILURE() << "no figure " << key;
        return NAN;
    }
    return it->second;
}

const char* const kEndUses[12] = {"lights",        "task lights",     "misc equipment",  "space heating",
                                  "space cooling", "heat rejection",  "pumps & aux",     "ventilation fans",
                                  "refrig display", "ht pump supplem", "domest hot wtr", "ext usage"};
constexpr double kBtuPerKwh = 3412.14;

TEST(ExampleWeek, SummarySiteEnergyIsTheSumOfItsEndUsesAndTheReportPages) {
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        const fs::path root = fs::temp_directory_path() / (std::string("week_cli_") + e.name + "_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        std::ofstream(root / "R.inp", std::ios::binary) << weekOf(e);
        const fs::path csv = root / "summary.csv";
        const Shell r = sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + MAIN_BIN_DIR + " --no-progress --summary-csv " +
                           csv.string() + " " + (root / "R.inp").string() + " " + MAIN_BIN_DIR + "/weather/Chicago_IL_TMY3.bin");
        ASSERT_EQ(r.rc, 0) << r.out;
        const auto m = readCsv(csv);
        const std::string listing = clitest::slurp(root / "R.SIM");

        // Site energy: the sum of its end uses, and of its fuels.
        const double site = figure(m, "site,total,MBtu");
        double uses = 0;
        for (const char* u : kEndUses) {
            const auto it = m.find(std::string("site,") + u + ",MBtu");
            if (it != m.end()) uses += it->second;
        }
        EXPECT_GT(site, 0.0);
        const double kwh = figure(m, "site,electricity: total,kWh");
        const auto fuelIt = m.find("site,fuel: total,MBtu");
        const double fuel = fuelIt == m.end() ? 0.0 : fuelIt->second;
        EXPECT_NEAR(kwh * kBtuPerKwh * 1e-6 + fuel, site, 2e-4 * site);
        // The electricity and the fuel are split over their end uses (the
        // boilers' and water heaters' fuel by the service of their loops).
        double kwhUses = 0, fuelUses = 0;
        for (const char* u : kEndUses) {
            const auto it = m.find(std::string("site,electricity: ") + u + ",kWh");
            if (it != m.end()) kwhUses += it->second;
        }
        for (const char* u : kEndUses) {
            const auto it = m.find(std::string("site,fuel: ") + u + ",MBtu");
            if (it != m.end()) fuelUses += it->second;
        }
        EXPECT_NEAR(kwhUses, kwh, 1e-4 * kwh + 0.01);
        EXPECT_NEAR(fuelUses, fuel, 1e-4 * fuel + 1e-3);
        EXPECT_NEAR(uses, site, 1e-4 * site + 1e-3);
        if (std::string(e.name) == "office") {
            // The office's gas: its boiler heats the reheat loop, its water
            // heater the hot water.
            EXPECT_GT(figure(m, "site,fuel: space heating,MBtu"), 0.0);
            EXPECT_GT(figure(m, "site,fuel: domest hot wtr,MBtu"), 0.0);
        }
        // The lights of the week are in it: at least the weekday hour of the
        // hand value, for four weekdays' occupied hours (a floor, not a model).
        EXPECT_GT(figure(m, "site,electricity: lights,kWh"), 4 * 8 * 0.8 * e.lights);

        // The BEPS page prints the same total.
        double printed = NAN;
        for (const auto& l : page(listing, "BEPS Building Energy Performance")) {
            const auto w = fields(l);
            if (w.size() >= 4 && w[0] == "TOTAL" && w[1] == "SITE" && w[2] == "ENERGY") printed = std::stod(w[3]);
        }
        EXPECT_NEAR(printed, site, 0.006);

        // The electric meter's page: its year energy is the summary's.
        double pageKwh = NAN, peakKw = NAN;
        bool year = false;
        for (const auto& l : page(listing, "PS-E Energy End-Use Summary for all Electric Meters")) {
            const auto w = fields(l);
            if (w.size() > 2 && w[0] == "YEAR" && w[1] == "KWH") year = true, pageKwh = std::stod(w.back());
            else if (year && w.size() > 2 && w[0] == "MAX" && w[1] == "KW") peakKw = std::stod(w.back()), year = false;
        }
        EXPECT_NEAR(pageKwh, kwh, 0.6);
        ASSERT_FALSE(std::isnan(peakKw));

        if (std::string(e.name) == "office") {
            // The bills by hand from the metered energy: January's customer
            // charges ($25 electric, $12 gas), gas at $0.90 per MBtu, the
            // electricity in blocks ($0.12 to 5,000 kWh, $0.10 to 15,000,
            // then $0.08) and $9 per kW of the month's peak hour.
            const double blocks = 0.12 * std::min(kwh, 5000.0) + 0.10 * std::clamp(kwh - 5000.0, 0.0, 10000.0) +
                                  0.08 * std::max(kwh - 15000.0, 0.0);
            const double bill = 25.0 + 12.0 + 0.9 * fuel + blocks + 9.0 * peakKw;
            EXPECT_NEAR(figure(m, "economics,annual cost,"), bill, 0.01 * bill);

            // Each rate's ES-E page prints its energy factor, the Btu in one
            // unit of its meter, and that unit: 3,412.14 for kWh, a million
            // for MBtu.
            std::vector<std::pair<double, std::string>> factors;
            for (const auto& l : page(listing, "ES-E Summary of Utility-Rate")) {
                const auto at = l.find("ENERGY FACTOR");
                if (at == std::string::npos) continue;
                const auto w = fields(l.substr(at + 13));
                ASSERT_EQ(w.size(), 2u) << l;
                ASSERT_EQ(w[0].find('*'), std::string::npos) << l;
                factors.emplace_back(std::stod(w[0]), w[1]);
            }
            ASSERT_EQ(factors.size(), 2u);
            std::sort(factors.begin(), factors.end());
            EXPECT_NEAR(factors[0].first, kBtuPerKwh, 0.01);
            EXPECT_EQ(factors[0].second, "kWh");
            EXPECT_NEAR(factors[1].first, 1.0e6, 1.0);
            EXPECT_EQ(factors[1].second, "MBtu");
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}

// The office over the year with a ratchet on its electric rate: the
// economics bills what the meters took. Each rate's yearly energy is its
// meter's year in the HVAC run's summary; the gas rate is flat (its energy
// at $0.90 per MBtu and $12 a month); each month of the electric rate bills
// its energy in blocks, its demand at the month's demand charge and $25,
// the billed demand being at least 0.8 x the year's peak (a ratchet of 12
// months taking the highest).
TEST(ExampleYear, EconomicsBillsTheMetersOfTheYear) {
    const fs::path root = fs::temp_directory_path() / ("year_eco_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::string text = inproc::slurp(inproc::sourcePath("examples/office.inp"));
    text = replaced(text, "BLOCK-CHARGES = ( \"Elec Blocks\" ) ..", "BLOCK-CHARGES = ( \"Elec Blocks\" ) RATCHETS = ( \"Peak80\" ) ..");
    text = replaced(text, "ECONOMICS-REPORT SUMMARY = ( ES-D ES-E ) ..",
                    "\"Peak80\" = RATCHET TYPE = 12 RATCHET-METHOD = HIGHEST MULTIPLIER = 0.8 ..\n"
                    "ECONOMICS-REPORT SUMMARY = ( ES-D ES-E ES-F ) ..");
    std::ofstream(root / "R.inp", std::ios::binary) << text;
    const fs::path csv = root / "summary.csv";
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + MAIN_BIN_DIR + " --no-progress --summary-csv " + csv.string() +
                       " " + (root / "R.inp").string() + " " + MAIN_BIN_DIR + "/weather/Chicago_IL_TMY3.bin");
    ASSERT_EQ(r.rc, 0) << r.out;
    const auto m = readCsv(csv);
    const std::string listing = clitest::slurp(root / "R.SIM");
    EXPECT_FALSE(page(listing, "ES-E Summary of Utility-Rate:       Gas Rate").empty());
    EXPECT_FALSE(page(listing, "ES-E Summary of Utility-Rate:       Elec Rate").empty());
    EXPECT_FALSE(page(listing, "ES-F Block-Charges and Ratchets").empty());

    const std::string list = std::string(MAIN_BIN_DIR) + "/";
    const std::string project = (root / "R").string();
    auto result = [&](int id, int n, const char* first, const char* second) {
        std::vector<float> v(static_cast<std::size_t>(n), NAN);
        EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), id, v.data(), n, first, second), n) << id << " " << first;
        return v;
    };
    const double kwh = figure(m, "site,electricity: total,kWh");
    const double gas = figure(m, "site,fuel: total,MBtu");
    ASSERT_GT(kwh, 0.0);
    ASSERT_GT(gas, 0.0);
    // Each rate's yearly energy: its meter's year (billed = metered: no
    // minimum energy).
    EXPECT_NEAR(result(3002011, 1, "", "Elec Rate")[0], kwh, 1e-4 * kwh);
    const double billedGas = result(3002011, 1, "", "Gas Rate")[0];
    EXPECT_NEAR(billedGas, gas, 1e-4 * gas);
    // The flat rate by hand, on the energy it billed.
    EXPECT_NEAR(result(3002012, 1, "", "Gas Rate")[0], 0.9 * billedGas + 12 * 12.0, 0.01);

    // The electric rate month by month (energies and bills rounded to whole
    // units in the file, demands as they are).
    const auto energy = result(3005020, 12, "Elec Rate", "");
    const auto metered = result(3005022, 12, "Elec Rate", "");
    const auto billed = result(3005023, 12, "Elec Rate", "");
    const auto bill = result(3005032, 12, "Elec Rate", "");
    const double peak = *std::max_element(metered.begin(), metered.end());
    ASSERT_GT(peak, 0.0);
    const double demandCharge[12] = {9, 9, 9, 9, 9, 12, 12, 12, 9, 9, 9, 9};
    double year = 0, sumEnergy = 0;
    bool ratchetBit = false;
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k + 1);
        const double D = std::max<double>(metered[k], 0.8 * peak);
        EXPECT_NEAR(billed[k], D, 1e-4 * D + 0.01);
        ratchetBit = ratchetBit || metered[k] < 0.8 * peak;
        const double E = energy[k];
        const double blocks = 0.12 * std::min(E, 5000.0) + 0.10 * std::clamp(E - 5000.0, 0.0, 10000.0) + 0.08 * std::max(E - 15000.0, 0.0);
        const double total = 25.0 + blocks + demandCharge[k] * D;
        EXPECT_NEAR(bill[k], total, 1.0);
        year += total;
        sumEnergy += E;
    }
    EXPECT_TRUE(ratchetBit) << "no month below 80 % of the peak: the ratchet is not exercised";
    EXPECT_NEAR(sumEnergy, kwh, 6.0);
    EXPECT_NEAR(result(3002012, 1, "", "Elec Rate")[0], year, 6.0);
    std::error_code ec;
    fs::remove_all(root, ec);
}

// The system's CW-LOOP word also carries an electric meter once the design
// is done: during the design it still says whether a condenser loop is
// attached, so a water-cooled condenser without one stops the run.
TEST(ExampleWeek, WaterCooledCondenserWithoutItsLoopIsADesignError) {
    const fs::path root = fs::temp_directory_path() / ("week_cw_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string text = replaced(weekOf(kExamples[0]), "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..",
                                      "\"Air\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC CONDENSER-TYPE = WATER-COOLED ..");
    ASSERT_NE(text.find("WATER-COOLED"), std::string::npos);
    std::ofstream(root / "R.inp", std::ios::binary) << text;
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + MAIN_BIN_DIR + " --no-progress " + (root / "R.inp").string() +
                       " " + MAIN_BIN_DIR + "/weather/Chicago_IL_TMY3.bin");
    EXPECT_NE(r.rc, 0) << r.out;
    const std::string listing = clitest::slurp(root / "R.SIM");
    EXPECT_NE(listing.find("has a water-cooled condenser,"), std::string::npos) << listing;
    EXPECT_NE(listing.find("but no condenser loop is attached."), std::string::npos) << listing;
    fs::remove_all(root);
}

}  // namespace
