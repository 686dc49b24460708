// End to end: the office run by the real runnagate into a project folder as
// its base design; the hidden calculation takes the first-year utility costs
// from the run's result files, and the electricity cost written into the
// ".lcr" file equals the yearly bill of the office's electric rate read from
// the run's listing by an independent reader (the ES-E page's twelve months).
#include <gtest/gtest.h>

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

}  // namespace
