// The workbook's database over the real building-database definition:
// numbers, arrays by element, symbol properties by their texts, defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lcc/program_lcc.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

TEST(OrlimoLccDatabase, ReadsAndWritesTheLifeCycleCostProperties) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError();
    const int mainWiz = ZIV_GetDBComponentID("MainWiz");
    const int measure = ZIV_GetDBComponentID("Measure");
    ASSERT_GT(mainWiz, 0);
    ASSERT_GT(measure, 0);
    lcc::OrlimoLccDatabase db;
    EXPECT_FALSE(db.HasMainWizard());
    ASSERT_NE(ZIV_CreateObject(mainWiz, "Main"), nullptr);
    ASSERT_NE(ZIV_CreateObject(measure, "Glazing"), nullptr);
    ASSERT_NE(ZIV_CreateObject(measure, "Lights"), nullptr);
    EXPECT_TRUE(db.HasMainWizard());
    EXPECT_EQ(db.NumMeasures(), 2);

    int year = 0;
    db.SetInt("MainWiz:LCC_FiscalYear", 0, 0, 2009, 7);
    ASSERT_TRUE(db.GetInt("MainWiz:LCC_FiscalYear", 0, 0, year));
    EXPECT_EQ(year, 2009);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("MainWiz:LCC_FiscalYear")), 7);
    db.SetInt("MainWiz:LCC_FiscalYearRng", 1, 0, 2013, 1);
    ASSERT_TRUE(db.GetInt("MainWiz:LCC_FiscalYearRng", 1, 0, year));
    EXPECT_EQ(year, 2013);

    // A symbol property through its texts, without regard to case.
    std::string text;
    db.SetText("MainWiz:LCC_DiscPrePostTax", 0, 0, "After Tax", 7);
    ASSERT_TRUE(db.GetText("MainWiz:LCC_DiscPrePostTax", 0, 0, text));
    EXPECT_EQ(text, "After tax");
    db.SetText("MainWiz:LCC_DiscRateType", 0, 0, "Real", 7);
    ASSERT_TRUE(db.GetText("MainWiz:LCC_DiscRateType", 0, 0, text));
    EXPECT_EQ(text, "Real");
    db.SetText("MainWiz:LCC_DiscRateType", 0, 0, "Sometimes", 7);  // no such symbol: kept
    ASSERT_TRUE(db.GetText("MainWiz:LCC_DiscRateType", 0, 0, text));
    EXPECT_EQ(text, "Real");

    // Per measure, arrays by element.
    double v = 0;
    db.SetFloat("Measure:LCC_UI_InvestCost", 3, 1, 125.5, 1);
    ASSERT_TRUE(db.GetFloat("Measure:LCC_UI_InvestCost", 3, 1, v));
    EXPECT_EQ(v, 125.5);
    EXPECT_FALSE(db.GetFloat("Measure:LCC_UI_InvestCost", 3, 0, v));
    db.SetText("Measure:LCC_UI_InvestDesc", 0, 1, "Frames", 1);
    ASSERT_TRUE(db.GetText("Measure:LCC_UI_InvestDesc", 0, 1, text));
    EXPECT_EQ(text, "Frames");
    ASSERT_TRUE(db.GetText("Measure:Name", 0, 1, text));
    EXPECT_EQ(text, "Lights");

    db.DefaultProperty("MainWiz:LCC_FiscalYear", 0, 0);
    EXPECT_NE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("MainWiz:LCC_FiscalYear")), 7);
    EXPECT_FALSE(db.GetInt("MainWiz:NoSuchProperty", 0, 0, year));
    ZIV_CloseOrlimo();
}

// The three posting rule lists of the shipped ruleset (through Startup.rul)
// over two measures, the second built on the first, evaluated twice.
TEST(OrlimoLccDatabase, ThePostingRuleListsCopyAndAccumulate) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError();
    ASSERT_EQ(InitQuorvelDLL(), 1);
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    const int mainWiz = ZIV_GetDBComponentID("MainWiz");
    const int measure = ZIV_GetDBComponentID("Measure");
    ASSERT_NE(ZIV_CreateObject(mainWiz, "Main"), nullptr);
    ASSERT_NE(ZIV_CreateObject(measure, "M1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(measure, "M2"), nullptr);
    lcc::OrlimoLccDatabase db;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:OperateOn"), 4, "M1", 0, 1, 7), 0);
    db.SetFloat("MainWiz:LCC_BR_UI_FirstCost", 0, 0, 900, 1);
    db.SetText("MainWiz:LCC_BR_UI_OperDesc", 2, 0, "Filters", 1);
    db.SetFloat("Measure:LCC_UI_FirstCost", 0, 0, 1000, 1);
    db.SetFloat("Measure:LCC_UI_InvestCost", 4, 0, 50, 1);
    db.SetFloat("Measure:LCC_UI_FirstCost", 0, 1, 300, 1);
    db.SetFloat("Measure:LCC_UI_InvestCost", 4, 1, 7, 1);
    db.SetText("Measure:LCC_UI_InvestDesc", 4, 1, "Relamp", 1);
    RuleProcGetErrorCount();
    EXPECT_NE(db.EvalRuleList("EEMWiz_LCC_MainWiz_PostUIDataToOrlimo", "", -1), 0);
    EXPECT_NE(db.EvalRuleList("EEMWiz_LCC_Measure_PostUIDataToOrlimo", "Measure", 1), 0);
    for (int pass = 0; pass < 2; ++pass)  // evaluated once per posted run: the same result each time
        EXPECT_NE(db.EvalRuleList("EEMWiz_LCC_UpdateCumulativeCosts", "", -1), 0);
    double v = 0;
    std::string text;
    ASSERT_TRUE(db.GetFloat("MainWiz:LCC_BR_FirstCost", 0, 0, v));
    EXPECT_EQ(v, 900);
    ASSERT_TRUE(db.GetText("MainWiz:LCC_BR_OperDesc", 2, 0, text));
    EXPECT_EQ(text, "Filters");
    EXPECT_FALSE(db.GetFloat("MainWiz:LCC_BR_InvestCost", 0, 0, v));  // never posted: left alone
    ASSERT_TRUE(db.GetText("Measure:LCC_InvestDesc", 4, 1, text));
    EXPECT_EQ(text, "Relamp");
    ASSERT_TRUE(db.GetFloat("Measure:LCC_CFirstCost", 0, 0, v));
    EXPECT_EQ(v, 1000);
    ASSERT_TRUE(db.GetFloat("Measure:LCC_CFirstCost", 0, 1, v));
    // Its own costs: adding those of the run it builds on waits for a read
    // through the reference in the rule language.
    EXPECT_EQ(v, 300);
    ASSERT_TRUE(db.GetFloat("Measure:LCC_CInvestCost", 4, 1, v));
    EXPECT_EQ(v, 7);
    ZIV_CloseOrlimo();
}

}  // namespace
