// The document's result sets as the RULES data of the parametric and
// life-cycle cost reports: what a variable answers, and the shipped
// definitions' tables filled from hand-made sets, cell by cell.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "reports/page_math.h"
#include "reports/report.h"
#include "results/report_catalogue.h"
#include "results/ruleset_sources.h"
#include "tesmar/sim_results.h"

namespace results {
namespace {

std::string Definitions(int index) {
    const ReportInfo* info = GetReportInfo(index + 1);
    std::string category = ReportCategoryFolder(info->category);
    category.pop_back();
    return std::string(RESULTS_SOURCE_DIR) + "/data/graphical-reports/" + category + "/" + info->name + "/";
}

std::pair<int, int> Cell(int row, int column) { return {row, column}; }

TEST(ResultSetSource, WhatAVariableAnswers) {
    CKvRPSimulationResults set;
    CKvRPSimComponentResults& c = set.m_components.Add("ParametricRunData", 0);
    CKvRPSimResult& both = c.AddResult("Both", "");
    both.AddData(100000.0f, "100,000");
    both.AddData(-1.0f, "--");
    CKvRPSimResult& numbers = c.AddResult("Numbers", "");
    numbers.AddData(1.5f);
    numbers.AddData(2.5f);
    CKvRPSimResult& mixed = c.AddResult("Mixed", "");
    mixed.AddData(3.0f);
    mixed.AddData(std::string("n/a"));
    c.AddResult("Empty", "");

    SimResultsVariableSource source(set, "ParametricRunData");
    EXPECT_EQ(source.GetRunCount(), 1);
    reports::RulesetValue v;
    ASSERT_TRUE(source.GetVariable(0, "Both", "ParametricRunData", v));
    EXPECT_FALSE(v.numeric);
    EXPECT_EQ(v.count, 2);
    EXPECT_EQ(v.texts, (std::vector<std::string>{"100,000", "--"}));
    ASSERT_TRUE(source.GetVariable(0, "Numbers", "ParametricRunData", v));
    EXPECT_TRUE(v.numeric);
    EXPECT_EQ(v.numbers, (std::vector<float>{1.5f, 2.5f}));
    ASSERT_TRUE(source.GetVariable(0, "Mixed", "ParametricRunData", v));
    EXPECT_FALSE(v.numeric);
    EXPECT_EQ(v.texts, (std::vector<std::string>{"", "n/a"}));
    ASSERT_TRUE(source.GetVariable(0, "Empty", "ParametricRunData", v));
    EXPECT_TRUE(v.numeric);
    EXPECT_EQ(v.count, 0);
    EXPECT_FALSE(source.GetVariable(0, "Absent", "ParametricRunData", v));
    EXPECT_FALSE(source.GetVariable(1, "Both", "ParametricRunData", v));
    // A set without the component holds no result set.
    SimResultsVariableSource other(set, "LCCSummaryData");
    EXPECT_EQ(other.GetRunCount(), -1);
    // The provider: one set per kind, none for the run results.
    ResultSetSources sources;
    sources.parametric = [&set] { return &set; };
    reports::RulesetSourceChoice choice = reports::ChooseRulesetSource(reports::kCategoryParametric, "");
    ASSERT_NE(sources.GetSource(choice), nullptr);
    EXPECT_EQ(sources.GetSource(choice)->GetRunCount(), 1);
    EXPECT_EQ(sources.GetSource(reports::ChooseRulesetSource(reports::kCategoryAnalysis, "")), nullptr);
    EXPECT_EQ(sources.GetSource(reports::ChooseRulesetSource(reports::kCategoryRun, "Monthly")), nullptr);
}

// The cell texts of page 1's first table after the report's data loaded
// from the set.
std::map<std::pair<int, int>, std::string> FilledCells(int index, CKvRPSimulationResults& set, bool lifeCycle,
                                                        int table = 0) {
    reports::CZq2Report report(nullptr, 720);
    report.folder = Definitions(index);
    EXPECT_EQ(report.ReadDefinitionsFile(report.folder + "Report.txt"), 1) << report.GetErrorText();
    ResultSetSources sources;
    (lifeCycle ? sources.lifeCycle : sources.parametric) = [&set] { return &set; };
    report.rulesetSources = &sources;
    report.category = lifeCycle ? reports::kCategoryRun : reports::kCategoryParametric;
    report.LoadData("", "");
    std::map<std::pair<int, int>, std::string> cells;
    int seen = 0;
    for (const auto& object : report.pages.front()->objects) {
        auto* t = dynamic_cast<const reports::CReportTable*>(object.get());
        if (!t || seen++ != table) continue;
        for (const reports::CellText& c : reports::PlanTableFill(*t, ""))
            cells[{c.row, c.column}] = c.text;
    }
    return cells;
}

// Report 12 "Annual Building Summary" over a series of a base and two
// runs: the run labels across the top, every row's values in run order.
TEST(ResultSetSource, AnnualBuildingSummaryOfASeries) {
    CKvRPSimulationResults set;
    CKvRPSimComponentResults& c = set.m_components.Add("ParametricRunData", 0);
    auto texts = [&c](const char* name, std::vector<std::string> values) {
        CKvRPSimResult& r = c.AddResult(name, "");
        for (const std::string& v : values) r.AddData(v);
    };
    texts("ShortLabel", {"0", "1", "2"});
    texts("ParamRunName", {"Base Design", "0+Lights", "1+Glass"});
    CKvRPSimResult& kwh = c.AddResult("AnnSiteElecKWH", "");
    kwh.AddData(120000.0f, "120,000");
    kwh.AddData(110000.0f, "110,000");
    kwh.AddData(-1.0f, "--");
    texts("TotalLCC", {"$ 500,000", "$ 480,000", "--"});
    auto cells = FilledCells(11, set, false);
    EXPECT_EQ(cells[Cell(0, 1)], "0");
    EXPECT_EQ(cells[Cell(0, 3)], "2");
    EXPECT_EQ(cells[Cell(1, 2)], "0+Lights");
    EXPECT_EQ(cells[Cell(2, 1)], "120,000");
    EXPECT_EQ(cells[Cell(2, 2)], "110,000");
    EXPECT_EQ(cells[Cell(2, 3)], "--");
    EXPECT_EQ(cells[Cell(13, 1)], "$ 500,000");
    EXPECT_EQ(cells.count(Cell(2, 4)), 0u);
    // A variable the set does not hold shows "#Undef" in its first cell.
    EXPECT_EQ(cells[Cell(3, 1)], "#Undef");
}

// Report 16 "Life-Cycle Costs Summary": the savings rows, which the first
// alternative has no value of, start under the second alternative.
TEST(ResultSetSource, LifeCycleCostsSummaryOfTwoAlternatives) {
    CKvRPSimulationResults set;
    CKvRPSimComponentResults& c = set.m_components.Add("LCCSummaryData", 0);
    CKvRPSimResult& names = c.AddResult("ShortDescr", "");
    names.AddData(std::string("Base"));
    names.AddData(std::string("Run 1"));
    CKvRPSimResult& total = c.AddResult("TotalLCC", "");
    total.AddData(158162.0f, "$158162");
    total.AddData(150000.0f, "$150000");
    CKvRPSimResult& saved = c.AddResult("NetCumSavings", "");
    saved.AddData(8162.0f, "$8162");
    auto cells = FilledCells(15, set, true);
    EXPECT_EQ(cells[Cell(0, 1)], "Base");
    EXPECT_EQ(cells[Cell(0, 2)], "Run 1");
    EXPECT_EQ(cells[Cell(8, 1)], "$158162");
    EXPECT_EQ(cells[Cell(8, 2)], "$150000");
    EXPECT_EQ(cells[Cell(10, 2)], "$8162");
    EXPECT_EQ(cells.count(Cell(10, 1)), 0u);
}

}  // namespace
}  // namespace results
