// End to end: the office run by the real runnagate into a project folder as
// its base design; the hidden calculation takes the first-year utility costs
// from the run's result files, and the electricity cost written into the
// ".lcr" file equals the yearly bill of the office's electric rate read from
// the run's listing by an independent reader (the ES-E page's twelve months).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lcc/lcc_spread.h"
#include "lcc/program_lcc.h"
#include "lcc_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

// The real result files' costs for the workbook.
struct RunHost : lcc_test::FakeHost {
    double FirstYearUtilityCost(const std::string& path, int subtype) override {
        costQueries.emplace_back(path, subtype);
        return lcc::RunUtilityCost(std::string(std::getenv("TERMOVA_BIN_DIR")) + "/", path, subtype);
    }
};

TEST(LccRun, FirstYearElectricityCostIsTheRunsBill) {
    lcc_test::TempFolder folder;
    const std::string base = folder / "Office - Baseline Design";
    fs::copy_file(std::string(LCC_SOURCE_DIR) + "/examples/office.inp", base + ".inp");
    const std::string cmd = Quote(LCC_RUNNAGATE) + " --quiet --no-progress --run-dir " + Quote(folder.path.string()) +
                            " " + Quote(base + ".inp") + " " + Quote(LCC_WEATHER) + " > " + Quote(base + ".log") +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Capture("cat " + Quote(base + ".log"));

    const char* py = std::getenv("PYTHON");
    const std::string bill =
        Capture(Quote(py ? py : "python3") + " " + Quote(std::string(LCC_TESTS_DIR) + "/ese_bill.py") + " " +
                Quote(base) + " 'Elec Rate'");
    char* end = nullptr;
    const double expected = std::strtod(bill.c_str(), &end);
    ASSERT_TRUE(end != bill.c_str() && expected > 0) << bill;
    const double tolerance = std::strtod(end, nullptr);

    RunHost host;
    host.documentPath = folder / "Office.zq2";
    lcc::CDlgLCCSpread w(host, "LCC", false, false, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    double elec = 0;
    ASSERT_TRUE(w.Sheet(1).GetFloat(8, 15, elec));
    EXPECT_NEAR(elec, expected, tolerance) << "listing " << bill;
    w.CalculateLCC();
    CKvRPSimulationResults set;
    ASSERT_TRUE(set.ReadRulesetVariables(base + ".lcr"));
    const CKvRPSimResult* e = set.GetRulesetVariableData("LCCData", "ElectricCosts");
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->GetFloat(0), elec, 0.01 * elec * 1e-4);  // stored single precision
    // The default second fuel (1, natural gas) is subtype 4: the office's gas rate.
    ASSERT_EQ(host.costQueries.size(), 2u);
    EXPECT_EQ(host.costQueries[1].second, 4);
    EXPECT_EQ(host.costQueries[0].first, base);
    double gas = 0;
    ASSERT_TRUE(w.Sheet(1).GetFloat(13, 15, gas));
    const std::string gasBill = Capture(Quote(py ? py : "python3") + " " +
                                        Quote(std::string(LCC_TESTS_DIR) + "/ese_bill.py") + " " + Quote(base) +
                                        " 'Gas Rate'");
    char* gasEnd = nullptr;
    const double gasExpected = std::strtod(gasBill.c_str(), &gasEnd);
    EXPECT_GT(gasExpected, 0) << gasBill;
    EXPECT_NEAR(gas, gasExpected, std::strtod(gasEnd, nullptr)) << gasBill;
}

// A parametric series of the office (the base design and two runs with less
// lighting power), each run by runnagate under the names the series gives:
// the hidden calculation writes three ".lcr" files whose first-year
// electricity cost is each run's bill, and the summary's totals and savings.
TEST(LccRun, AParametricSeriesOfTheOffice) {
    lcc_test::TempFolder folder;
    std::ifstream in(std::string(LCC_SOURCE_DIR) + "/examples/office.inp", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string office = text.str();
    const char* py = std::getenv("PYTHON");
    struct Run {
        std::string name;
        std::string lighting;
    };
    const std::vector<Run> runs = {{"Baseline Design", "1.0"}, {"R1", "0.8"}, {"R2", "0.6"}};
    std::vector<double> bills;
    for (const Run& r : runs) {
        const std::string base = folder / ("Office - " + r.name);
        std::string input = office;
        const std::string from = "LIGHTING-W/AREA = ( 1.0 )", to = "LIGHTING-W/AREA = ( " + r.lighting + " )";
        for (size_t p = input.find(from); p != std::string::npos; p = input.find(from, p + to.size()))
            input.replace(p, from.size(), to);
        std::ofstream(base + ".inp", std::ios::binary) << input;
        const std::string cmd = Quote(LCC_RUNNAGATE) + " --quiet --no-progress --run-dir " +
                                Quote(folder.path.string()) + " " + Quote(base + ".inp") + " " + Quote(LCC_WEATHER) +
                                " > " + Quote(base + ".log") + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << r.name;
        const std::string bill = Capture(Quote(py ? py : "python3") + " " +
                                         Quote(std::string(LCC_TESTS_DIR) + "/ese_bill.py") + " " + Quote(base) +
                                         " 'Elec Rate'");
        bills.push_back(std::strtod(bill.c_str(), nullptr));
        ASSERT_GT(bills.back(), 0) << bill;
    }
    EXPECT_GT(bills[0], bills[1]);
    EXPECT_GT(bills[1], bills[2]);

    RunHost host;
    host.documentPath = folder / "Office.zq2";
    host.parametricRuns = {{"R1", "Lights 0.8 W/ft2"}, {"R2", "Lights 0.6 W/ft2"}};
    lcc::CDlgLCCSpread w(host, "LCC", false, false, true, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    w.CalculateLCC();
    const double t = w.GeneralResults[0], dr = w.GeneralResults[1];
    for (size_t i = 0; i < runs.size(); ++i) {
        CKvRPSimulationResults set;
        ASSERT_TRUE(set.ReadRulesetVariables(folder / ("Office - " + runs[i].name + ".lcr"))) << i;
        const CKvRPSimResult* e = set.GetRulesetVariableData("LCCData", "ElectricCosts");
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->GetFloat(0), bills[i], 0.5) << i;
        // The electricity's present value by hand: (1 - t) x the bill escalated
        // by the sheet's rates and discounted at the real rate, years 1-25.
        double cost = 0, pv = 0;
        w.Sheet(static_cast<int>(i) + 1).GetFloat(8, 15, cost);
        for (int y = 1; y <= 25; ++y) {
            double rate = 0;
            w.Sheet(static_cast<int>(i) + 1).GetFloat(9, 15 + y, rate);
            cost *= 1 + rate / 100;
            pv += (1 - t) * cost * std::pow(1 + dr, -y);
        }
        double sheet = 0;
        ASSERT_TRUE(w.Sheet(static_cast<int>(i) + 1).GetFloat(12, 43, sheet));
        EXPECT_NEAR(sheet, pv, 1e-6 * pv) << i;
    }
    const auto& E = host.summary.m_components.m_items.at(0).m_results;
    ASSERT_EQ(E[8].GetNumColumns(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(E[26].GetFloat(i - 1), E[8].GetFloat(0) - E[8].GetFloat(i), 0.5) << i;
        EXPECT_GT(E[26].GetFloat(i - 1), 0) << i;  // less lighting saves
    }
    EXPECT_EQ(E[0].GetString(2), "Alt R2");
    EXPECT_EQ(E[1].GetString(2), "Lights 0.6 W/ft2");
}

}  // namespace
