// The command's whole road on the example box (examples/box-sum.inp): the
// input read, its files written into a run folder, the year simulated on
// the project's weather (packed, and an EPW converted once), and the summary
// printed and written as CSV. The summary's figures are checked against the
// report pages of the run's listing, read here as text; bad input (the
// input, the weather) is checked for one clear message naming the file and
// place, status 1 and no summary.
#include <gtest/gtest.h>

#include "cli_shell.h"
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "yieldset/yieldset.h"

namespace {

namespace fs = std::filesystem;

using clitest::Shell;
using clitest::sh;
using clitest::slurp;

const fs::path kBin = MAIN_BIN_DIR;
const fs::path kPacked = kBin / "weather/Chicago_IL_TMY3.bin";
const fs::path kEpw = fs::path(MAIN_EPW_DIR) / "USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw";

struct Folder {
    fs::path root, input, run;
    Folder() {
        static int n = 0;
        root = fs::temp_directory_path() / ("main_job_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(root);
        input = root / "input";
        run = root / "run";
        fs::create_directories(input);
        std::ofstream(input / "R.inp", std::ios::binary) << slurp(fs::path(MAIN_SOURCE_DIR) / "examples/box-sum.inp");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    Shell runCli(const std::string& options, const fs::path& weather) const {
        return sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + kBin.string() + " --no-progress " + options + " " +
                  (input / "R.inp").string() + " " + weather.string());
    }
};

using clitest::lines;

std::vector<std::string> fields(const std::string& l) {
    std::vector<std::string> out;
    std::stringstream ss(l);
    std::string w;
    while (ss >> w) out.push_back(w);
    return out;
}

// The lines of one report page of the listing, from its title to the next page.
std::vector<std::string> page(const std::string& listing, const std::string& title) {
    const auto all = lines(listing);
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : all) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.find(title) != std::string::npos;
        else if (in) out.push_back(l);
    }
    return out;
}

// section,name,unit -> value of the summary CSV.
std::map<std::string, std::string> readCsv(const fs::path& p) {
    std::map<std::string, std::string> m;
    const auto all = lines(slurp(p));
    for (std::size_t k = 1; k < all.size(); ++k) {
        const auto& l = all[k];
        const auto a = l.find(','), b = l.find(',', a + 1), c = l.find(',', b + 1);
        if (c == std::string::npos) continue;
        m[l.substr(0, c)] = l.substr(c + 1);
    }
    return m;
}

double num(const std::map<std::string, std::string>& m, const std::string& key) {
    const auto it = m.find(key);
    if (it == m.end()) {
        ADD_FAILURE() << "no figure " << key;
        return NAN;
    }
    return std::stod(it->second);
}

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The annual run on the packed year, in a run folder of its own: the
// summary's figures are those of the SS-A, SS-F and SS-K pages.
TEST(MainJob, BoxYearSummaryEqualsTheReportPages) {
    Folder f;
    const fs::path csv = f.root / "summary.csv";
    const Shell r = f.runCli("--run-dir " + f.run.string() + " --summary-csv " + csv.string(), kPacked);
    ASSERT_EQ(r.rc, 0) << r.out;
    // The run's files are in the run folder, none beside the input.
    EXPECT_TRUE(fs::exists(f.run / "R.STD"));
    EXPECT_TRUE(fs::exists(f.run / "R.srp"));
    EXPECT_FALSE(fs::exists(f.input / "R.STD"));
    const std::string listing = slurp(f.run / "R.SIM");
    const auto m = readCsv(csv);

    // SS-A: the TOT and MAX lines, and the month whose peak is the run's.
    const auto ssa = page(listing, "SS-A System Loads Summary for       Air");
    std::vector<std::string> tot, max;
    std::vector<std::vector<std::string>> months;
    for (const auto& l : ssa) {
        const auto w = fields(l);
        if (w.empty()) continue;
        if (w[0] == "TOT") tot = w;
        if (w[0] == "MAX") max = w;
        if (std::find(std::begin(kMonths), std::end(kMonths), w[0]) != std::end(kMonths) && w.size() == 15) months.push_back(w);
    }
    ASSERT_EQ(tot.size(), 4u);
    ASSERT_EQ(max.size(), 4u);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_NEAR(num(m, "system,\"Air\" cooling energy,MBtu"), std::stod(tot[1]), 6e-4);
    EXPECT_NEAR(num(m, "system,\"Air\" heating energy,MBtu"), -std::stod(tot[2]), 6e-4);
    EXPECT_NEAR(num(m, "system,\"Air\" electric energy,kWh"), std::stod(tot[3]), 0.6);
    EXPECT_NEAR(num(m, "system,\"Air\" peak cooling load,kBtu/h"), std::stod(max[1]), 6e-4);
    EXPECT_NEAR(num(m, "system,\"Air\" peak heating load,kBtu/h"), -std::stod(max[2]), 6e-4);
    EXPECT_NEAR(num(m, "system,\"Air\" peak electric load,kW"), std::stod(max[3]), 6e-3);
    // The heating peak's month, day and hour: the first month line showing it.
    for (const auto& w : months) {
        if (w[12] != max[2]) continue;
        const int month = int(std::find(std::begin(kMonths), std::end(kMonths), w[0]) - std::begin(kMonths));
        const std::string want = std::string("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec").substr(4 * month, 3) +
                                 " " + w[8] + " hour " + w[9];
        EXPECT_EQ(m.at("system,\"Air\" peak heating time,"), want);
        break;
    }
    // SS-K's year line: the mean zone temperature.
    for (const auto& l : page(listing, "SS-K Space Temperature Summary for  Air")) {
        const auto w = fields(l);
        if (!w.empty() && w[0] == "YR") {
            EXPECT_NEAR(num(m, "system,\"Air\" mean zone temperature,F"), std::stod(w[1]), 0.051);
        }
    }
    // SS-F: the zone's extremes and the hours outside the range over the months.
    double hi = -1e9, lo = 1e9, under = 0, over = 0;
    int n = 0;
    for (const auto& l : page(listing, "SS-F Zone Demand Summary for        Box-Z")) {
        const auto w = fields(l);
        if (w.size() != 9 || std::find(std::begin(kMonths), std::end(kMonths), w[0]) == std::end(kMonths)) continue;
        ++n;
        hi = std::max(hi, std::stod(w[5]));
        lo = std::min(lo, std::stod(w[6]));
        under += std::stod(w[7]);
        over += std::stod(w[8]);
    }
    ASSERT_EQ(n, 12);
    EXPECT_NEAR(num(m, "zone,\"Box-Z\" highest temperature,F"), hi, 0.051);
    EXPECT_NEAR(num(m, "zone,\"Box-Z\" lowest temperature,F"), lo, 0.051);
    EXPECT_EQ(num(m, "zone,\"Box-Z\" hours under the heating range,h"), under);
    EXPECT_EQ(num(m, "zone,\"Box-Z\" hours over the cooling range,h"), over);
    // The printed summary shows the same figures.
    EXPECT_NE(r.out.find("\"Air\" cooling energy"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find((f.run / "R.SIM").string()), std::string::npos) << r.out;
    EXPECT_GT(num(m, "run,engine run time,s"), 0.0);
}

// The box's year with the design and building reports: SV-A shows the
// box's floor area (40 x 25 = 1000 ft2) and its ten people; SS-D, the
// building's summary of its one system, prints the SS-A lines; its run
// totals are the sums of its months and its peaks the largest month's; the
// largest daily cooling total lies between the peak hour's load and the
// peak month's energy. The result reader finds SV-A's floor area and
// cooling capacity in the report file.
TEST(MainJob, BoxYearDesignAndBuildingSummaries) {
    Folder f;
    std::string text = slurp(f.input / "R.inp");
    const std::string reports = "SYSTEMS-REPORT SUMMARY = ( SS-A SS-F SS-K ) ..";
    ASSERT_NE(text.find(reports), std::string::npos);
    text.replace(text.find(reports), reports.size(),
                 "SYSTEMS-REPORT VERIFICATION = ( SV-A ) SUMMARY = ( SS-A SS-C SS-D SS-E ) ..");
    std::ofstream(f.input / "R.inp", std::ios::binary | std::ios::trunc) << text;
    const Shell r = f.runCli("--run-dir " + f.run.string(), kPacked);
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string listing = slurp(f.run / "R.SIM");
    EXPECT_EQ(listing.find("ERROR"), std::string::npos);

    const auto sva = page(listing, "SV-A System Design Parameters for   Air");
    std::vector<std::string> system;
    for (const auto& l : sva) {
        const auto w = fields(l);
        if (!w.empty() && w[0] == "SUM") system = w;
    }
    ASSERT_EQ(system.size(), 11u) << "no system line";  // the type, then 10 numbers
    EXPECT_EQ(system[2], "1000.");
    EXPECT_EQ(system[3], "10.");

    auto monthLines = [&](const std::string& title, std::vector<std::string>& tot, std::vector<std::string>& max,
                          std::vector<std::string>& largest) {
        std::vector<std::vector<std::string>> months;
        for (const auto& l : page(listing, title)) {
            const auto w = fields(l);
            if (w.empty()) continue;
            if (w[0] == "TOT") tot = w;
            if (w[0] == "MAX") max = w;
            if (w[0] == "LARGEST") largest = w;
            if (std::find(std::begin(kMonths), std::end(kMonths), w[0]) != std::end(kMonths) && w.size() == 15)
                months.push_back(w);
        }
        return months;
    };
    std::vector<std::string> atot, amax, none, dtot, dmax, largest;
    const auto ssa = monthLines("SS-A System Loads Summary for       Air", atot, amax, none);
    const auto ssd = monthLines("SS-D Building HVAC Load Summary", dtot, dmax, largest);
    ASSERT_EQ(ssd.size(), 12u);
    EXPECT_EQ(ssd, ssa);
    EXPECT_EQ(dtot, atot);
    EXPECT_EQ(dmax, amax);
    double cool = 0, heat = 0, elec = 0, peakCool = 0, peakHeat = 0, peakMonthCool = 0;
    for (const auto& w : ssd) {
        cool += std::stod(w[1]);
        heat += std::stod(w[7]);
        elec += std::stod(w[13]);
        if (std::stod(w[6]) > peakCool) {
            peakCool = std::stod(w[6]);
            peakMonthCool = std::stod(w[1]);
        }
        peakHeat = std::min(peakHeat, std::stod(w[12]));
    }
    ASSERT_EQ(dtot.size(), 4u);
    ASSERT_EQ(dmax.size(), 4u);
    EXPECT_NEAR(std::stod(dtot[1]), cool, 12 * 5e-4 + 1e-9);
    EXPECT_NEAR(std::stod(dtot[2]), heat, 12 * 5e-4 + 1e-9);
    EXPECT_NEAR(std::stod(dtot[3]), elec, 12 * 0.5 + 1e-9);
    EXPECT_EQ(std::stod(dmax[1]), peakCool);
    EXPECT_EQ(std::stod(dmax[2]), peakHeat);
    EXPECT_GT(peakCool, 0.0);
    EXPECT_LT(peakHeat, 0.0);
    ASSERT_EQ(largest.size(), 6u);  // LARGEST DAILY COOLING TOTAL (BTU) value
    const double day = std::stod(largest[5]);
    EXPECT_GE(day, peakCool * 1000.0 - 0.5);
    EXPECT_LE(day, peakMonthCool * 1.0e6 + 500.0);

    // SS-E, the building's hour counts: with one system its ten counts are
    // SS-C's, month by month and for the year. Each month's cooling, heating
    // less both, and floating hours make up the month's hours (the design
    // days are not part of the year), 8760 over the year; the year's line
    // sums the months; SS-D's hours with a load not met sum SS-E's column.
    auto countLines = [&](const std::string& title, std::vector<std::string>& tot) {
        std::vector<std::vector<std::string>> months;
        for (const auto& l : page(listing, title)) {
            const auto w = fields(l);
            if (w.empty()) continue;
            if (w[0] == "TOT") tot = w;
            if (std::find(std::begin(kMonths), std::end(kMonths), w[0]) != std::end(kMonths) && w.size() == 13)
                months.push_back(w);
        }
        return months;
    };
    std::vector<std::string> etot, ctot;
    const auto sse = countLines("SS-E Building HVAC Load Hours", etot);
    const auto ssc = countLines("SS-C System Load Hours for", ctot);
    ASSERT_EQ(sse.size(), 12u);
    ASSERT_EQ(ssc.size(), 12u);
    ASSERT_EQ(etot.size(), 11u);
    EXPECT_EQ(etot, ctot);
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long year = 0, unmet = 0;
    std::vector<long> sums(10, 0);
    for (std::size_t m = 0; m < 12; ++m) {
        const auto& w = sse[m];
        EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 11), std::vector<std::string>(ssc[m].begin(), ssc[m].begin() + 11))
            << w[0];
        const long hours = std::stol(w[1]) + std::stol(w[2]) - std::stol(w[3]) + std::stol(w[4]);
        EXPECT_EQ(hours, 24L * days[m]) << w[0];
        EXPECT_LE(std::stol(w[10]), std::stol(w[4])) << w[0];  // floating with the fan on, of the floating hours
        year += hours;
        for (std::size_t k = 0; k < 10; ++k) sums[k] += std::stol(w[k + 1]);
        unmet += std::stol(w[11]);
        EXPECT_GE(std::stod(w[12]), 0.0) << w[0];
    }
    EXPECT_EQ(year, 8760);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(std::stol(etot[k + 1]), sums[k]) << k;
    std::vector<std::string> notMet;
    for (const auto& l : page(listing, "SS-D Building HVAC Load Summary"))
        if (l.find("HOURS WITH A LOAD NOT MET") != std::string::npos) notMet = fields(l);
    ASSERT_EQ(notMet.size(), 7u);
    EXPECT_EQ(std::stol(notMet[6]), unmet);

    const std::string list = kBin.string() + "/";
    const std::string project = (f.run / "R").string();
    float area[2] = {0, 0}, capacity[2] = {0, 0};
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 2201003, area, 1, "Air", ""), 1);
    EXPECT_FLOAT_EQ(area[0], 1000.0f);
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 2201006, capacity, 1, "Air", ""), 1);
    EXPECT_NEAR(capacity[0], std::stod(system[5]), 5e-4);
}

// An EPW is converted into the run folder once and reused while unchanged;
// the year on it gives the same summary as the packed year made from it.
TEST(MainJob, EpwIsConvertedOnceAndReused) {
    Folder f;
    const fs::path a = f.root / "a.csv", b = f.root / "b.csv";
    ASSERT_EQ(f.runCli("--quiet --summary-csv " + a.string(), kEpw).rc, 0);
    const fs::path packed = f.input / (kEpw.stem().string() + ".bin");
    ASSERT_TRUE(fs::exists(packed));
    const auto first = fs::last_write_time(packed);
    const Shell again = f.runCli("--quiet --summary-csv " + b.string(), kEpw);
    ASSERT_EQ(again.rc, 0) << again.out;
    EXPECT_EQ(again.out, "");  // quiet: nothing but errors
    EXPECT_EQ(fs::last_write_time(packed), first);
    const auto ma = readCsv(a), mb = readCsv(b);
    EXPECT_EQ(ma.at("system,\"Air\" cooling energy,MBtu"), mb.at("system,\"Air\" cooling energy,MBtu"));
    const fs::path c = f.root / "c.csv";
    ASSERT_EQ(f.runCli("--quiet --summary-csv " + c.string(), kPacked).rc, 0);
    const auto mc = readCsv(c);
    EXPECT_NEAR(num(ma, "system,\"Air\" heating energy,MBtu"), num(mc, "system,\"Air\" heating energy,MBtu"),
                0.01 * num(mc, "system,\"Air\" heating energy,MBtu"));
}

// Bad input of every kind: one message naming the file and the place,
// status 1, nothing simulated, no summary.
TEST(MainJob, BadInputNamesTheFileAndPlace) {
    Folder f;
    const std::string good = slurp(f.input / "R.inp");
    // A truncated EPW and a truncated packed year.
    std::vector<std::string> epw = lines(slurp(kEpw));
    epw.resize(8 + 100);
    const fs::path cutEpw = f.root / "cut.epw";
    {
        std::ofstream o(cutEpw, std::ios::binary);
        for (const auto& l : epw) o << l << '\n';
    }
    const std::string packed = slurp(kPacked);
    const fs::path cutBin = f.root / "cut.bin";
    std::ofstream(cutBin, std::ios::binary) << packed.substr(0, packed.size() / 2);
    struct Case {
        const char* what;
        std::string input;
        fs::path weather;
        std::string expect;
    };
    std::string unknown = good;
    unknown.replace(unknown.find("HEAT-SOURCE = ELECTRIC"), 22, "HEAT-SAUCE = ELECTRIC");
    std::string malformed = good;
    malformed.replace(malformed.find("WIDTH = 40"), 10, "WIDTH = (40");
    const Case cases[] = {
        {"unknown keyword", unknown, kPacked, "R.inp:"},
        {"malformed input", malformed, kPacked, "R.inp:"},
        {"missing weather", good, f.root / "nowhere.bin", (f.root / "nowhere.bin").string() + ": no such weather file"},
        {"truncated EPW", good, cutEpw, cutEpw.string() + ":"},
        {"truncated packed year", good, cutBin, cutBin.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(f.input / "R.inp", std::ios::binary | std::ios::trunc) << c.input;
        fs::remove_all(f.run);
        const fs::path csv = f.root / "bad.csv";
        std::ofstream(csv) << "left from an earlier run\n";
        const Shell r = f.runCli("--run-dir " + f.run.string() + " --summary-csv " + csv.string(), c.weather);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Starting LOADS"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_FALSE(fs::exists(f.run / "R.srp"));
    }
    // The input error shows line and column, the input line and its mark.
    std::ofstream(f.input / "R.inp", std::ios::binary | std::ios::trunc) << unknown;
    const Shell r = f.runCli("", kPacked);
    int line = 0;
    {
        const auto all = lines(unknown);
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k].find("HEAT-SAUCE") != std::string::npos) line = int(k) + 1;
    }
    EXPECT_NE(r.out.find("R.inp:" + std::to_string(line) + ":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("HEAT-SAUCE"), std::string::npos) << r.out;
}

}  // namespace
