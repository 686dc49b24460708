// The sample report of the office example over a real run: the run is made
// by the simulation launcher's command on examples/office.inp, and the site
// energy the report's first page loads through the result reader must be
// what the run's own BEPS page prints in the listing (read here as text).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/msgbox.h"
#include "report_fixtures.h"
#include "reports/report.h"
#include "yieldset/yieldset.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The thirteen figures (MBtu) of the "TOTAL" line of the listing's BEPS page.
std::vector<double> BepsTotals(const std::string& listing) {
    const std::size_t page = listing.find("REPORT- BEPS");
    if (page == std::string::npos) return {};
    std::istringstream in(listing.substr(page));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != "TOTAL") continue;
        std::vector<double> v;
        for (double x; words >> x;) v.push_back(x);
        return v;
    }
    return {};
}

TEST(OfficeRun, SiteEnergyAgainstTheBepsPage) {
    const std::string bin = std::getenv("TERMOVA_BIN_DIR") ? std::getenv("TERMOVA_BIN_DIR") : ".";
    const std::string dir = reports_test::Scratch("office_run");
    std::string out;
    ASSERT_EQ(reports_test::RunOfficeExample(dir, out), 0) << out;
    const std::vector<double> printed = BepsTotals(Slurp(dir + "office.SIM"));
    ASSERT_EQ(printed.size(), 13u);

    reports_test::LoadDictionary();  // for the scope words of the ruleset page
    platform::ScopedMessageBoxCapture boxes;
    reports::CZq2Report report(nullptr, 720);
    report.folder = reports_test::Data("office/");
    ASSERT_EQ(report.ReadDefinitionsFile(reports_test::Data("office/Report.txt")), 1) << report.GetErrorText();
    EXPECT_EQ(report.GetNumPages(), 3);
    ASSERT_EQ(KvR_LoadNHKData((dir + "office").c_str()), 0);
    reports::CReportData* site = report.FindData(1);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->Load(bin + "/", dir + "office"), 13);
    const auto* entry = report.FindDataEntry(1, 0, "", "");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->values.size(), 13u);
    // The page prints MBtu to one decimal.
    for (int k = 0; k < 13; ++k) EXPECT_NEAR(entry->values[k] * 1.0e-6, printed[k], 0.05 + 1e-6) << k;
    EXPECT_GT(printed[12], 100.0);

    // The other pages' definitions: the filtered hourly day and the ruleset
    // variables (read through the results view's sources, tested there).
    const reports::CReportData* day = report.FindData(2);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->filterFile, reports_test::Data("office/day.flt"));
    EXPECT_EQ(day->valuesPerItem, 24);
    ASSERT_NE(report.FindData(3), nullptr);
    EXPECT_EQ(report.FindData(3)->items[1]->scope, "GLOBAL");
    EXPECT_EQ(report.FindData(3)->items[1]->secondName, "rvSiteEnergyPerArea");
    EXPECT_EQ(report.FindChart(2)->data.size(), 2u);
}

// The office with an hourly report of its system's first two variables (the
// hot-deck and supply temperatures) every hour of the year: the sample
// report's summer day, loaded through its filter file from the run's hourly
// file, is what the listing's hourly report prints for 20 July (as text).
TEST(OfficeRun, SummerDayFromTheRunsHourlyFile) {
    const std::string bin = std::getenv("TERMOVA_BIN_DIR") ? std::getenv("TERMOVA_BIN_DIR") : ".";
    const std::string dir = reports_test::Scratch("office_hourly_run");
    std::string out;
    ASSERT_EQ(reports_test::RunOfficeExample(dir, out, reports_test::OfficeHourlyReport()), 0) << out;

    // The listing's lines of 20 July: "MMDDHH" then the two values.
    const std::vector<std::vector<double>> printedDay = reports_test::ListingHourlyDay(dir + "office.SIM", 7, 20, 2);
    const int found = static_cast<int>(printedDay.size());
    std::vector<double> hot, supply;
    for (const auto& row : printedDay) {
        hot.push_back(row[0]);
        supply.push_back(row[1]);
    }
    ASSERT_EQ(found, 24) << "the listing's hourly report of 20 July";
    double running = 0;
    for (double t : supply) running = std::max(running, t);
    EXPECT_GT(running, 40.0);  // the system runs that day

    reports_test::LoadDictionary();
    platform::ScopedMessageBoxCapture boxes;
    reports::CZq2Report report(nullptr, 720);
    report.folder = reports_test::Data("office/");
    ASSERT_EQ(report.ReadDefinitionsFile(reports_test::Data("office/Report.txt")), 1) << report.GetErrorText();
    ASSERT_EQ(KvR_LoadNHKData((dir + "office").c_str()), 0);
    reports::CReportData* day = report.FindData(2);
    ASSERT_NE(day, nullptr);
    EXPECT_GE(day->Load(bin + "/", dir + "office"), 0);
    for (int item = 0; item < 2; ++item) {
        const auto* entry = report.FindDataEntry(2, item, "", "");
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->values.size(), 24u);
        const std::vector<double>& printed = item == 0 ? hot : supply;
        // The listing prints one decimal.
        for (int h = 0; h < 24; ++h) EXPECT_NEAR(entry->values[h], printed[h], 0.05 + 1e-4) << item << " hour " << h + 1;
    }
}

}  // namespace
