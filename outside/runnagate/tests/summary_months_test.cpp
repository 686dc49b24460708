// The summary's peak dates on a run that does not start in January: the box
// over July and August. The monthly results begin with the run period's
// first month, so the peak's month is named from it (the SS-A month line
// that shows the run's peak), not counted from January.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::lines;
using clitest::sh;
using clitest::Shell;
using clitest::slurp;

std::vector<std::string> fields(const std::string& l) {
    std::vector<std::string> out;
    std::stringstream ss(l);
    std::string w;
    while (ss >> w) out.push_back(w);
    return out;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto p = s.find(from);
    if (p == std::string::npos) throw std::runtime_error("the input lacks " + from);
    return s.replace(p, from.size(), to);
}

TEST(SummaryMonths, PeakDatesCountFromTheRunsFirstMonth) {
    const fs::path root = fs::temp_directory_path() / ("summary_months_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::string text = slurp(fs::path(MAIN_SOURCE_DIR) / "examples/box-sum.inp");
    text = replaced(text, "BEGIN-MONTH = 1 BEGIN-DAY = 1", "BEGIN-MONTH = 7 BEGIN-DAY = 1");
    text = replaced(text, "END-MONTH = 12 END-DAY = 31", "END-MONTH = 8 END-DAY = 31");
    std::ofstream(root / "R.inp", std::ios::binary) << text;
    const fs::path csv = root / "summary.csv";
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + std::string(MAIN_BIN_DIR) +
                       " --no-progress --summary-csv " + csv.string() + " " + (root / "R.inp").string() + " " +
                       (fs::path(MAIN_BIN_DIR) / "weather/Chicago_IL_TMY3.bin").string());
    ASSERT_EQ(r.rc, 0) << r.out;
    std::map<std::string, std::string> m;
    for (const auto& l : lines(slurp(csv))) {
        const auto a = l.find(','), b = l.find(',', a + 1), c = l.find(',', b + 1);
        if (c != std::string::npos) m[l.substr(0, c)] = l.substr(c + 1);
    }
    // The SS-A page of the system: its month lines and its MAX line.
    const std::string listing = slurp(root / "R.SIM");
    std::vector<std::vector<std::string>> months;
    std::vector<std::string> max;
    bool in = false;
    for (const auto& l : lines(listing)) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.find("SS-A System Loads Summary for       Air") != std::string::npos;
        if (!in) continue;
        const auto w = fields(l);
        if (w.empty()) continue;
        if (w[0] == "MAX") max = w;
        if ((w[0] == "JUL" || w[0] == "AUG") && w.size() == 15) months.push_back(w);
        EXPECT_TRUE(w[0] != "JAN" || w.size() != 15) << l;
    }
    ASSERT_EQ(months.size(), 2u);
    ASSERT_EQ(max.size(), 4u);
    // Each peak's date: the first month line showing the run's peak (a month
    // line: energy, day, hour, dry-bulb, wet-bulb and peak for cooling, then
    // the same for heating).
    struct Peak { const char* figure; std::size_t peak, day, hour, max; };
    for (const Peak& p : {Peak{"system,\"Air\" peak cooling time,", 6, 2, 3, 1},
                          Peak{"system,\"Air\" peak heating time,", 12, 8, 9, 2}}) {
        const auto it = m.find(p.figure);
        ASSERT_NE(it, m.end()) << p.figure;
        bool found = false;
        for (const auto& w : months) {
            if (w[p.peak] != max[p.max]) continue;
            EXPECT_EQ(it->second, std::string(w[0] == "JUL" ? "Jul" : "Aug") + " " + w[p.day] + " hour " + w[p.hour]);
            found = true;
            break;
        }
        EXPECT_TRUE(found) << it->second;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
