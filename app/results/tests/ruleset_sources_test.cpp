// The document's result sets as the RULES data of the parametric and
// life-cycle cost reports: what a variable answers, and the shipped
// definitions' tables filled from hand-made sets, cell by cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/msgbox.h"
#include "reports/page_math.h"
#include "reports/report.h"
#include "results/report_catalogue.h"
#include "results/ruleset_sources.h"
#include "tesmar/sim_results.h"
#include "tesmar/tesmar.h"
#include "yieldset/yieldset.h"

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


// The BEPS page of a listing as text: the site energy total (MBtu) and the
// site energy per gross area (kBtu/ft2) of its "TOTAL SITE ENERGY" line.
bool BepsSiteEnergy(const std::string& listingPath, double& total, double& perArea) {
    std::ifstream in(listingPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string listing = text.str();
    const std::size_t page = listing.find("REPORT- BEPS");
    const std::size_t line = page == std::string::npos ? page : listing.find("TOTAL SITE ENERGY", page);
    if (line == std::string::npos) return false;
    return std::sscanf(listing.c_str() + line, "TOTAL SITE ENERGY %lf MBTU %lf", &total, &perArea) == 2;
}

// The sample report's ruleset page over the office's year by the real
// launcher: the reporting ruleset's list reads the run's results first and
// the page's two variables are what the run's BEPS page prints (read from
// the listing as text); the page's table shows them formatted.
TEST(EngineRunSource, SampleRulesetPageOverTheOfficeRun) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(RESULTS_RUNNAGATE).parent_path();
    const fs::path dir = fs::temp_directory_path() / ("termova_rules_run_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(RESULTS_SOURCE_DIR) / "examples/office.inp", dir / "office.inp",
                  fs::copy_options::overwrite_existing);
    const std::string command = std::string(RESULTS_RUNNAGATE) + " --engine-dir '" + bin.string() +
                                "' --no-progress --quiet '" + (dir / "office.inp").string() + "' '" + RESULTS_WEATHER +
                                "' > '" + (dir / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    double total = 0, perArea = 0;
    ASSERT_TRUE(BepsSiteEnergy((dir / "office.SIM").string(), total, perArea));
    ASSERT_GT(total, 100.0);

    CKelvoBaseClass engine;
    int ok = 0;
    ASSERT_EQ(engine.Kv_RuleProcRead((bin / "Rules/Reporting.bin").string(), 1, &ok), 1) << engine.GetLastRulesetError();
    ResultSetSources sources;
    sources.runEngine = [&engine] { return &engine; };
    sources.engineFolder = bin.string() + "/";

    platform::ScopedMessageBoxCapture boxes;
    reports::CZq2Report report(nullptr, 720);
    report.folder = std::string(RESULTS_SOURCE_DIR) + "/app/reports/tests/data/office/";
    ASSERT_EQ(report.ReadDefinitionsFile(report.folder + "Report.txt"), 1) << report.GetErrorText();
    report.category = reports::kCategoryRun;
    report.rulesetSources = &sources;
    const std::string run = (dir / "office").string();
    ASSERT_EQ(KvR_LoadNHKData(run.c_str()), 0);
    reports::CReportData* rules = report.FindData(3);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->Load(sources.engineFolder, run), 1);
    const auto* energy = report.FindDataEntry(3, 0, "", "");
    const auto* intensity = report.FindDataEntry(3, 1, "", "");
    ASSERT_NE(energy, nullptr);
    ASSERT_NE(intensity, nullptr);
    ASSERT_EQ(energy->values.size(), 1u);
    ASSERT_EQ(intensity->values.size(), 1u);
    // The page prints one decimal.
    EXPECT_NEAR(energy->values[0], total, 0.05 + 1e-6);
    EXPECT_NEAR(intensity->values[0], perArea, 0.05 + 1e-6);
    // The text variable of the same list, and a variable the list never sets.
    reports::RulesetValue value;
    reports::RulesetSourceChoice choice = reports::ChooseRulesetSource(reports::kCategoryRun, "");
    choice.runPath = run;
    reports::RulesetVariableSource* source = sources.GetSource(choice);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetRunCount(), 1);
    ASSERT_TRUE(source->GetVariable(0, "rvSiteEnergyText", "", value));
    EXPECT_FALSE(value.numeric);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.1f MBtu", energy->values[0]);
    EXPECT_EQ(value.texts, std::vector<std::string>{expected});
    EXPECT_FALSE(source->GetVariable(0, "rvNeverSet", "", value));

    // No run named, or a ruleset without the list: no result set, so the
    // items are skipped with nothing stored.
    EXPECT_EQ(sources.GetSource(reports::ChooseRulesetSource(reports::kCategoryRun, ""))->GetRunCount(), -1);
    CKelvoBaseClass bare;
    sources.runEngine = [&bare] { return &bare; };
    EXPECT_EQ(sources.GetSource(choice)->GetRunCount(), -1);
    report.ClearData();
    rules->Load(sources.engineFolder, run);
    EXPECT_TRUE(report.FindDataEntry(3, 0, "", "")->values.empty());
    EXPECT_TRUE(report.FindDataEntry(3, 0, "", "")->texts.empty());
    EXPECT_TRUE(boxes.requests().empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace results
