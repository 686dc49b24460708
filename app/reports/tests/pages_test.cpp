// Page counting over the loaded key file, and the lookups of charts, chart
// groups and data entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/msgbox.h"
#include "report_fixtures.h"
#include "reports/report.h"
#include "yieldset/yieldset.h"

using reports::CZq2Report;
using reports_test::Data;

namespace {

// Loads the key file of three systems (key type 4) and three plant parts
// (key type 2055) as the run's key file.
std::string LoadSystemsKeyFile() {
    const std::string dir = reports_test::Scratch("keys");
    std::filesystem::copy_file(Data("systems.NHK"), dir + "run.NHK");
    EXPECT_EQ(KvR_LoadNHKData((dir + "run").c_str()), 0);
    return dir + "run";
}

TEST(Pages, OnePlainDefinitionAndOnePerComponent) {
    LoadSystemsKeyFile();
    ASSERT_EQ(KvR_GetNumComponents(4, -1), 3);
    CZq2Report report(nullptr, 0);
    ASSERT_EQ(report.ReadDefinitionsFile(Data("two_pages.txt")), 1) << report.GetErrorText();
    EXPECT_EQ(report.GetNumPages(), 4);
    const int defs[] = {0, 1, 1, 1};
    const int components[] = {-1, 0, 1, 2};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(report.GetPageDefIndex(p), defs[p]) << p;
        EXPECT_EQ(report.GetPageComponentIndex(p), components[p]) << p;
    }
    // Beyond the pages: the first definition, no component.
    EXPECT_EQ(report.GetPageDefIndex(4), 0);
    EXPECT_EQ(report.GetPageComponentIndex(4), -1);
    EXPECT_EQ(report.GetPageDefIndex(99), 0);
}

TEST(Pages, AKeyTypeWithoutComponentsHasNoPages) {
    LoadSystemsKeyFile();
    CZq2Report report(nullptr, 0);
    ASSERT_EQ(report.ReadDefinitionsFile(Data("two_pages.txt")), 1);
    report.pages[1]->keyType = 77;  // not in the key file
    EXPECT_EQ(report.GetNumPages(), 1);
    EXPECT_EQ(report.GetPageDefIndex(0), 0);
    EXPECT_EQ(report.GetPageComponentIndex(0), -1);
    EXPECT_EQ(report.GetPageComponentIndex(1), -1);
}

TEST(Lookups, ChartsAndChartGroupsById) {
    CZq2Report v1(nullptr, 0);
    ASSERT_EQ(v1.ReadDefinitionsFile(Data("v1.txt")), 1);
    // Files without ids: chart number + (page number + 1) x 1000.
    ASSERT_NE(v1.FindChart(1000), nullptr);
    EXPECT_EQ(v1.FindChart(1000)->stateFile, "chart0.cht");
    EXPECT_EQ(v1.FindChart(1001)->stateFile, "chart1.cht");
    EXPECT_EQ(v1.FindChart(1), nullptr);
    CZq2Report v2(nullptr, 0);
    ASSERT_EQ(v2.ReadDefinitionsFile(Data("v2.txt")), 1);
    EXPECT_NE(v2.FindChart(2002), nullptr);

    CZq2Report v3(nullptr, 0);
    ASSERT_EQ(v3.ReadDefinitionsFile(Data("v3.txt")), 1);
    EXPECT_EQ(v3.FindChart(32)->stateFile, "d.cht");
    ASSERT_NE(v3.FindChartGroup(31), nullptr);
    EXPECT_EQ(v3.FindChartGroup(32), v3.FindChartGroup(31));
    EXPECT_EQ(v3.FindChartGroup(33), nullptr);
    EXPECT_EQ(v1.FindChartGroup(1000), nullptr);
}

TEST(Lookups, DataEntries) {
    CZq2Report report(nullptr, 0);
    ASSERT_EQ(report.ReadDefinitionsFile(Data("v3.txt")), 1);
    auto* d = report.FindData(7);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(report.FindDataEntry(7, 0, "", ""), d->items[0].get());
    EXPECT_EQ(report.FindDataEntry(7, 1, "", ""), d->items[1].get());
    // Without a key type the names do not select sub-entries.
    EXPECT_EQ(report.FindDataEntry(7, 1, "ANY", ""), d->items[1].get());
    EXPECT_EQ(report.FindDataEntry(7, 2, "", ""), nullptr);
    EXPECT_EQ(report.FindDataEntry(7, -1, "", ""), nullptr);
    EXPECT_EQ(report.FindDataEntry(8, 0, "", ""), nullptr);

    // A per-component item: its sub-entry by name, without regard to case.
    d->componentKeyType = 2055;
    for (const char* name : {"COMP-A", "COMP-B"}) {
        auto sub = std::make_unique<reports::CReportDataEntry>();
        sub->scope = name;
        d->items[0]->subEntries.push_back(std::move(sub));
    }
    EXPECT_EQ(report.FindDataEntry(7, 0, "comp-b", ""), d->items[0]->subEntries[1].get());
    EXPECT_EQ(report.FindDataEntry(7, 0, "COMP-C", ""), nullptr);
    EXPECT_EQ(report.FindDataEntry(7, 0, "", ""), d->items[0].get());
    d->items[0]->subEntries[1]->secondName = "Rate";
    EXPECT_EQ(d->items[0]->FindSubEntry("Comp-B", "RATE"), d->items[0]->subEntries[1].get());
    EXPECT_EQ(d->items[0]->FindSubEntry("Comp-B", ""), nullptr);
}

}  // namespace
