// The workbook's database over the real building-database definition:
// numbers, arrays by element, symbol properties by their texts, defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lcc/lcc_spread.h"
#include "lcc/program_lcc.h"
#include "lcc_fixture.h"
#include "platform/clock.h"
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
    db.SetText("MainWiz:LCC_DiscPrePostTax", 0, 0, "after tax", 7);
    ASSERT_TRUE(db.GetText("MainWiz:LCC_DiscPrePostTax", 0, 0, text));
    EXPECT_EQ(text, "After Tax");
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

// Posting twice over the real database: the second time no general
// property is written (the texts round-trip through their symbols).
struct RecordingDatabase : lcc::OrlimoLccDatabase {
    std::vector<std::string> writes;
    void SetInt(const std::string& p, int e, int o, int v, int s) override {
        writes.push_back(p);
        OrlimoLccDatabase::SetInt(p, e, o, v, s);
    }
    void SetFloat(const std::string& p, int e, int o, double v, int s) override {
        writes.push_back(p);
        OrlimoLccDatabase::SetFloat(p, e, o, v, s);
    }
    void SetText(const std::string& p, int e, int o, const std::string& v, int s) override {
        writes.push_back(p);
        OrlimoLccDatabase::SetText(p, e, o, v, s);
    }
};

struct RealDatabaseHost : lcc_test::FakeHost {
    RecordingDatabase real;
    lcc::LccDatabase& Database() override { return real; }
};

TEST(OrlimoLccDatabase, PostingUnchangedParametersTwiceWritesNoGeneralProperty) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError();
    ASSERT_EQ(InitQuorvelDLL(), 1);
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Main"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Measure"), "Glazing"), nullptr);
    platform::ScopedFixedTime clock{1781524800};
    lcc_test::TempFolder folder;
    RealDatabaseHost host;
    host.documentPath = folder / "Office.zq2";
    lcc::CDlgLCCSpread w(host, "LCC", false, true, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    // The inputs came from the database's defaults ("Before Tax"); the user
    // chooses another text and a uniform rate.
    EXPECT_EQ(w.DiscountRatePrePostTax, "Before Tax");
    w.Sheet(0).SetText(8, 15, "After Tax");
    w.Sheet(0).SetFloat(8, 31, 2.5);
    w.ReadGeneralInputs();
    w.Sheet(2).SetFloat(3, 15, 4000);
    w.PostLCCData();
    auto general = [&]() {
        int n = 0;
        for (const auto& p : host.real.writes)
            if (p.rfind("MainWiz:LCC_", 0) == 0 && p.find("_UI_") == std::string::npos) ++n;
        return n;
    };
    EXPECT_GE(general(), 3);  // the text, the uniform rate and its flag at least
    host.real.writes.clear();
    w.PostLCCData();
    EXPECT_EQ(general(), 0);
    double v = 0;
    ASSERT_TRUE(host.real.GetFloat("Measure:LCC_CFirstCost", 0, 0, v));  // through the rule lists
    EXPECT_EQ(v, 4000);
    std::string text;
    ASSERT_TRUE(host.real.GetText("MainWiz:LCC_DiscPrePostTax", 0, 0, text));
    EXPECT_EQ(text, "After Tax");
    ZIV_CloseOrlimo();
}

}  // namespace
