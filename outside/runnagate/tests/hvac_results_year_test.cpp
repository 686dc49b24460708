// The example office and house through the year by the command, as a
// building engineer reads their results: the packaged cooling's seasonal
// COP worked by hand from the year's hourly coil loads and the default
// curves (data/airside/dx-curves.txt, their documented shapes written out
// here, not the writer's coefficients), the heat pump's COPs within what
// its rated COP and curves allow, and listings free of CAUTIONs and of the
// fluid-circuit warning their inputs do not earn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "cli_shell.h"
#include "lrp_records.h"

namespace {

namespace fs = std::filesystem;
using clitest::sh;
using clitest::slurp;
using clitest::summaryValue;

const fs::path kBin = HVAC_BIN_DIR;
const fs::path kSource = INPROC_SOURCE_DIR;
const fs::path kPacked = kBin / "weather/Chicago_IL_TMY3.bin";
constexpr double kBtuPerKwh = 3412.14;

// The hourly words the hand check reads: SYSTD 6 (the cooling coil's load),
// 47 (the compressor's and auxiliaries' electric power, kW), 61 (part-load
// ratio), 63 (capacity curve's value), 70 (the hour's total capacity), then
// the outdoor dry-bulb.
constexpr int kValues = 6;
std::string hourlyReport(const std::string& system) {
    std::string ones, days;
    for (int h = 0; h < 24; ++h) ones += "1 ";
    for (int d = 0; d < 10; ++d) days += "\"AlwaysD\" ";
    return "\"AlwaysD\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( " + ones +
           ") ..\n\"AlwaysW\" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( " + days +
           ") ..\n\"Always\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"AlwaysW\" ) ..\n"
           "\"DxHour\" = REPORT-BLOCK VARIABLE-TYPE = \"" + system + "\" VARIABLE-LIST = ( 6 47 61 63 70 ) ..\n"
           "\"Wx\" = REPORT-BLOCK VARIABLE-TYPE = GLOBAL VARIABLE-LIST = ( 4 ) ..\n"
           "\"DxHours\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"DxHour\" \"Wx\" ) OPTION = REPORT ..\n";
}

struct YearRun {
    fs::path root;
    clitest::Shell shell;
    std::string listing;
    // The example with each edit's first text (the first place it stands)
    // replaced by its second.
    using Edits = std::vector<std::pair<std::string, std::string>>;
    YearRun(const std::string& example, const Edits& edits) {
        static int runs = 0;
        root = fs::temp_directory_path() /
               ("hvac_results_" + std::to_string(::getpid()) + "_" + std::to_string(++runs) + "_" + example);
        fs::remove_all(root);
        fs::create_directories(root);
        std::string text = slurp(kSource / "examples" / (example + ".inp"));
        for (const auto& [from, to] : edits) {
            const auto at = text.find(from);
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        std::ofstream(root / "R.inp", std::ios::binary) << text;
        shell = sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + kBin.string() + " --no-progress --run-dir " +
                   (root / "run").string() + " " + (root / "R.inp").string() + " " + kPacked.string());
        listing = slurp(root / "run" / "R.SIM");
    }
    ~YearRun() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    double value(const std::string& what) const { return summaryValue(shell.out, what); }
    int count(const std::string& what) const {
        int n = 0;
        for (std::size_t at = listing.find(what); at != std::string::npos; at = listing.find(what, at + 1)) ++n;
        return n;
    }
};

// The default curves as their data file documents them (centred forms).
double capFtOutdoor(double t) { return -0.00776 * (t - 95) - 0.000097 * (t - 95) * (t - 95); }
double eirFt(double wb, double t) { return 1 - 0.012 * (wb - 67) + 0.01656 * (t - 95) + 0.000207 * (t - 95) * (t - 95); }
double inputFraction(double x) { return x / (1 - 0.25 * (1 - x)); }  // degradation coefficient 0.25
double partLoadFactor(double x) { return 1 - 0.25 * (1 - x); }

// The office's PVAVS: rated EIR 0.33 (COP 3.03), MIN-UNLOAD-RATIO by default
// 0.25. In each hour with a coil load the compressor's input is
//   EIR x EIR-FT(wb, t) x input fraction(max(PLR, 0.25)) x capacity x run time,
// the run time PLR / 0.25 (cycling below the unloading limit) over its
// part-load factor, at most 1; the wet-bulb is read back from the capacity
// curve's value (1 + 0.020 (wb - 67) + the outdoor term). Summed over the
// year, the hand's input meets the engine's within 0.5 %, and the seasonal
// COP lies between 1.5 and 8 and near the rated COP over the load-weighted
// EIR-FT and part-load penalty.
TEST(HvacResultsYear, OfficeSeasonalCopWorkedByHand) {
    const YearRun r("office", {{"END ..", hourlyReport("Office") + "END .."}});
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    std::vector<std::array<float, kValues>> hours;
    for (const auto& w : lrp::readFramed(r.root / "run" / "R.sin")) {
        if (w.size() != 5 + kValues || w[3] < 1 || w[3] > 24 || w[4] != static_cast<std::uint32_t>(kValues)) continue;
        std::array<float, kValues> v{};
        std::memcpy(v.data(), &w[5], sizeof(float) * kValues);
        hours.push_back(v);
    }
    ASSERT_EQ(hours.size(), 8760u + 2 * 24);  // the two design days first
    const double eir = 0.33, unload = 0.25;
    double load = 0, hand = 0, engine = 0, weightedEirFt = 0, weightedPenalty = 0;
    int loaded = 0;
    for (std::size_t h = 2 * 24; h < hours.size(); ++h) {
        const auto& v = hours[h];
        engine += v[1];
        const double q = v[0], plr = v[2], t = v[5];
        if (q < 1.0) continue;
        ++loaded;
        const double wb = 67 + (v[3] - 1 - capFtOutdoor(t)) / 0.020;
        const double run = std::min(plr / (unload + 0.001), 1.0);
        const double runTime = std::min(run / (partLoadFactor(run) + 0.001), 1.0);
        const double penalty = inputFraction(std::max(plr, unload)) * v[4] * runTime / q;
        load += q;
        hand += eir * eirFt(wb, t) * penalty * q;
        weightedEirFt += q * eirFt(wb, t);
        weightedPenalty += q * penalty;
    }
    EXPECT_GT(loaded, 1000);
    const double handKwh = hand / kBtuPerKwh;
    EXPECT_NEAR(engine, handKwh, 0.005 * handKwh);
    // The summary's cooling electricity is the hours' sum; its cooling energy the coil's.
    EXPECT_NEAR(r.value("electricity: space cooling"), engine, 0.001 * engine + 0.1);
    EXPECT_NEAR(r.value("\"Office\" cooling energy") * 1e6, load, 0.001 * load);
    const double cop = load / (engine * kBtuPerKwh);
    EXPECT_GE(cop, 1.5);
    EXPECT_LE(cop, 8.0);
    const double expected = (1 / eir) / ((weightedEirFt / load) * (weightedPenalty / load));
    EXPECT_NEAR(cop, expected, 0.03 * expected);
    ::testing::Test::RecordProperty("officeSeasonalCop", std::to_string(cop));
    // Mild Chicago cooling hours (EIR-FT below 1) against the part-load penalty.
    EXPECT_LT(weightedEirFt / load, 1.0);
    EXPECT_GT(weightedPenalty / load, 1.0);
    // This hour's coil loads feed the hour's 5-minute bins: no overload CAUTIONs.
    EXPECT_EQ(r.count("**CAUTION**"), 0);
    EXPECT_EQ(r.count("has no attached"), 0);
}

// The house's heat pump (RESVVT, COOLING-EIR and HEATING-EIR 0.3, rated COP
// 3.33, single-speed by default): its cooling runs at the rated input over
// the part-load factor in mild summer hours, its heating at Chicago's
// winter temperatures, EIR-FT 1 at 47 F, 1.48 at 17 F, 2.09 at -10 F, and at
// most the cycling penalty 1 / 0.75. Seasonal COPs: cooling between
// 3.33 / (1.29 x 1.33) and 3.33 / 0.669, heating between 3.33 / (2.09 x 1.33)
// and 3.33; both within 1.5-8.
TEST(HvacResultsYear, HouseHeatPumpCopsWithinWhatItsCurvesAllow) {
    const YearRun r("house-resvvt", {});
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    const double cooling = r.value("\"House\" cooling energy") * 1e6;
    const double heating = r.value("\"House\" heating energy") * 1e6;
    const double coolKwh = r.value("electricity: space cooling");
    const double heatKwh = r.value("electricity: space heating");
    const double suppKwh = r.value("electricity: ht pump supplem");
    ASSERT_GT(coolKwh, 0.0);
    ASSERT_GT(heatKwh, 0.0);
    const double coolCop = cooling / (coolKwh * kBtuPerKwh);
    const double heatCop = (heating - std::max(suppKwh, 0.0) * kBtuPerKwh) / (heatKwh * kBtuPerKwh);
    EXPECT_GE(coolCop, 3.33 / (1.29 * 1.34));
    EXPECT_LE(coolCop, 3.33 / 0.669);
    EXPECT_GE(heatCop, 3.33 / (2.09 * 1.34));
    EXPECT_LE(heatCop, 3.34);
    for (double c : {coolCop, heatCop}) {
        EXPECT_GE(c, 1.5);
        EXPECT_LE(c, 8.0);
    }
    ::testing::Test::RecordProperty("houseCoolingCop", std::to_string(coolCop));
    ::testing::Test::RecordProperty("houseHeatingCop", std::to_string(heatCop));
    EXPECT_EQ(r.count("**CAUTION**"), 0);
}

// The office's domestic loop is open: its sinks draw from the supply
// circuit and nothing returns, so its return circuit's empty attachment
// list earns no warning (the office test above). A domestic loop with no
// loads at all is still reported: the plant's sizing stops the run for
// its lack of design flow.
TEST(HvacResultsYear, DomesticLoopWithoutLoadsStillStops) {
    const std::string sinks =
        "\"Sinks\" = PROCESS-LOAD TYPE = DOM-HOT-WATER CIRCULATION-LOOP = \"Service\"\n"
        "   PROCESS-FLOW = 1.5 PROCESS-SCH = \"Dhw\" ..\n";
    ASSERT_NE(slurp(kSource / "examples/office.inp").find(sinks), std::string::npos);
    const YearRun r("office", {{sinks, ""}});
    EXPECT_EQ(r.shell.rc, 1) << r.shell.out;
    EXPECT_NE(r.shell.out.find("no design flow"), std::string::npos) << r.shell.out;
}

// Packaged terminal heat pumps (the box's summation system replaced): the
// compressor's cooling input is space cooling on the meter and in BEPS,
// and misc equipment stays the zone's equipment alone (the summation
// system's figure).
TEST(HvacResultsYear, PackagedTerminalCoolingIsSpaceCooling) {
    const YearRun sum("box-sum", {});
    ASSERT_EQ(sum.shell.rc, 0) << sum.shell.out;
    const YearRun ptac("box-sum", {{"TYPE = SUM HEAT-SOURCE = ELECTRIC",
                                    "TYPE = PTAC HEAT-SOURCE = HEAT-PUMP HP-SUPP-SOURCE = ELECTRIC "
                                    "HP-SUPP-CAPACITY = -15000 COOLING-EIR = 0.3 HEATING-EIR = 0.3"}});
    ASSERT_EQ(ptac.shell.rc, 0) << ptac.shell.out;
    const double misc = sum.value("electricity: misc equipment");
    ASSERT_GT(misc, 0.0);
    EXPECT_NEAR(ptac.value("electricity: misc equipment"), misc, 1e-3 * misc);
    const double cooling = ptac.value("electricity: space cooling");
    EXPECT_GT(cooling, 0.0);
    // The unit's cooling COP from its coil load and that input: within 1.5-8.
    const double load = ptac.value("\"Air\" cooling energy") * 1e6;
    EXPECT_GT(load / (cooling * kBtuPerKwh), 1.5);
    EXPECT_LT(load / (cooling * kBtuPerKwh), 8.0);
}

// BEPS' two percentages: the share of the year's 8,760 hours in which some
// conditioned zone was outside its throttling range lies between the most
// any one zone spent there and the sum over the zones (SS-F's hours under
// the heating and over the cooling range); the office's boiler meets its
// loop (0 %), a boiler of a seventh of its size does not in the cold hours.
TEST(HvacResultsYear, BepsHoursOffTheMark) {
    const YearRun r("office", {});
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    double most = 0, sum = 0;
    for (const char* z : {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"}) {
        const std::string q = std::string("\"") + z + "\" hours ";
        const double h = r.value(q + "under the heating range") + r.value(q + "over the cooling range");
        ASSERT_GE(h, 0.0) << z;
        most = std::max(most, h);
        sum += h;
    }
    const double zones = r.value("hours any zone outside the throttling range");
    // South-Z spends some 70 hours over its cooling range (the sun of
    // winter weekends with the fans off and the 82 F set-up; some 200 while
    // a settled zone's history lost its baseboard heat and its fans-off
    // hours floated too warm).
    EXPECT_GT(most, 50.0);
    EXPECT_GE(zones, 100.0 * most / 8760 - 0.01);
    EXPECT_LE(zones, 100.0 * sum / 8760 + 0.01);
    EXPECT_EQ(r.value("hours any plant load not satisfied"), 0.0);
    // The BEPS page prints the summary's figure.
    EXPECT_NE(r.listing.find("OUTSIDE OF THROTTLING RANGE =" + [&] {
        char b[16];
        std::snprintf(b, sizeof b, "%8.2f", zones);
        return std::string(b);
    }()), std::string::npos);
    const YearRun small("office", {{"CAPACITY = -0.15 ..", "CAPACITY = -0.02 .."}});
    ASSERT_EQ(small.shell.rc, 0) << small.shell.out;
    EXPECT_GT(small.value("hours any plant load not satisfied"), 1.0);
    EXPECT_LT(small.value("hours any plant load not satisfied"), 50.0);
}

}  // namespace
