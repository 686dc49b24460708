// Life-cycle cost storage: the ".lcr" file names, the 24 entries written and
// read back (also by the independent Python reader), the input sources, the
// database posting and the reported file failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "lcc/lcc_spread.h"
#include "lcc_fixture.h"
#include "platform/clock.h"

using lcc::CDlgLCCSpread;
using lcc_test::FakeHost;
using lcc_test::TempFolder;

namespace {

// Checks how life-cycle cost inputs and results travel between the workbook, its ".lcr" files and
// the database. A table covers the file names; the other tests build a Project, which supplies a
// temporary folder, a fake host and a fixed clock, and open a CDlgLCCSpread on it.
// CreateSpreadsheets must come first, since it loads the inputs and fills the sheets; CalculateLCC
// or PostLCCData then stores them. Results are judged from the file on disk, from a second
// workbook that loads it, or from the writes the fake database recorded.
constexpr std::int64_t kJune2026 = 1781524800;

// One row of the naming table. The flags and the alternative number are the inputs; expected is
// the complete path, compared as it stands. The text in what is also an input, because the test
// looks in it for "without names".
struct NameCase {
    const char* what;
    bool results, eem, parametric, incentive;
    int alternative;
    std::string expected;  // relative to the project folder
};

class LccFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LccFileName, FollowsTheRule) {
    const NameCase& c = GetParam();
    FakeHost host;
    // The folder name has a dot of its own, so removing the extension must affect only the last
    // part: "Office.zq2" becomes "Office" while "proj.v2" stays whole.
    host.documentPath = "/p/proj.v2/Office.zq2";
    host.comparedRuns = {{"/r/runs/Office.zqh", "Office - Run A", "Run A"}, {"/r/runs/Office.zqh", "../Office", "B"}};
    // The third label mixes both kinds of separator. Each slash or backslash becomes an underscore
    // and the dots stay, so "../../x\y" turns into ".._.._x_y".
    host.parametricRuns = {{"R1", "Run 1"}, {"R2", "Run 2"}, {"../../x\\y", "Run 3"}};
    host.db.measures = 2;
    host.db.texts[{"Measure:Name", 0, 0}] = "Wall";
    host.db.texts[{"Measure:Name", 0, 1}] = "Roof";
    // Leaves the baseline name unseeded for the row whose text says so. Renaming that row would
    // change what it tests.
    if (std::string(c.what).find("without names") == std::string::npos)
        host.db.texts[{"MainWiz:BaselineEEMName", 0, 0}] = "Base Case";
    EXPECT_EQ(lcc::GetLCCResultsFileName(host, c.alternative, c.eem, c.parametric, c.results, c.incentive),
              c.expected)
        << c.what;
}

// Alternative 0 is the base and n is the nth run or measure, so parametric 2 gives R2. Incentive
// mode puts the standard building first and moves the rest up by one: 1 is the base and 2 gives
// R1. In results mode the number indexes the compared runs directly; with two runs seeded, 2 is
// past the end and falls back to the project's baseline name.
INSTANTIATE_TEST_SUITE_P(
    Table, LccFileName,
    ::testing::Values(
        NameCase{"results mode", true, false, false, false, 0, "/r/runs/Office - Run A.lcr"},
        NameCase{"results mode beyond the runs", true, false, false, false, 2, "/p/proj.v2/Office - Baseline Design.lcr"},
        NameCase{"measure base", false, true, false, false, 0, "/p/proj.v2/Office - Base Case.lcr"},
        NameCase{"measure", false, true, false, false, 2, "/p/proj.v2/Office - Roof.lcr"},
        // The baseline without a name runs as "Baseline Design".
        NameCase{"measure base without names", false, true, false, false, 0, "/p/proj.v2/Office - Baseline Design.lcr"},
        NameCase{"parametric base", false, false, true, false, 0, "/p/proj.v2/Office - Baseline Design.lcr"},
        NameCase{"parametric run", false, false, true, false, 2, "/p/proj.v2/Office - R2.lcr"},
        NameCase{"incentive standard", false, false, true, true, 0,
                 "/p/proj.v2/Office - Baseline Design - ECW Standard Building.lcr"},
        NameCase{"incentive base", false, false, true, true, 1,
                 "/p/proj.v2/Office - Baseline Design - ECW Proposed Building.lcr"},
        NameCase{"incentive run", false, false, true, true, 2, "/p/proj.v2/Office - R1 - ECW Proposed Building.lcr"},
        NameCase{"incentive measure base", false, true, false, true, 1,
                 "/p/proj.v2/Office - Base Case - ECW Proposed Building.lcr"},
        NameCase{"incentive measure", false, true, false, true, 2, "/p/proj.v2/Office - Wall - ECW Proposed Building.lcr"},
        NameCase{"single run", false, false, false, false, 0, "/p/proj.v2/Office - Baseline Design.lcr"},
        // A name with a folder separator stays one file name in the project's folder.
        NameCase{"parametric label with separators", false, false, true, false, 3, "/p/proj.v2/Office - .._.._x_y.lcr"},
        NameCase{"results base with a separator", true, false, false, false, 1, "/r/runs/.._Office.lcr"}));

// Returns "(no python)" when either environment variable is missing, which the caller takes as
// leave to skip its checks. Standard error is merged into the output, so a failing reader's
// message appears in the test's failure text.
std::string RunPython(const std::string& file) {
    const char* py = std::getenv("PYTHON");
    const char* reader = std::getenv("RESULT_SET_READER");
    if (!py || !reader) return "(no python)";
    std::string cmd = std::string(py) + " " + reader + " '" + file + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "(no popen)";
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

// Member order matters: folder is built before the constructor body uses it and destroyed last,
// after the host and the clock. The fixed time holds for as long as the Project lives.
struct Project {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    Project() { host.documentPath = folder / "Office.zq2"; }
};

// Fills the general sheet and the first alternative's sheet with values that differ from the
// defaults, so a value lost in storage can't pass unnoticed. Cells are addressed by column, then
// row. Yearly rows start at 15 for year 0, so (3, 20) is the investment of year 5 and (6, 16) the
// operating cost of year 1.
void SetInputs(CDlgLCCSpread& w) {
    spread::SheetModel& g = w.Sheet(0);
    g.SetText(7, 15, "Real");
    g.SetText(8, 15, "Before Tax");
    g.SetFloat(8, 17, 6.5);
    g.SetFloat(8, 12, 21);
    g.SetInteger(8, 19, 10);
    // Region and sector cells hold a list position one above the stored value: 3 means region 2.
    // The second fuel cell is not shifted: 2 means fuel 2.
    g.SetInteger(8, 21, 3);   // region 2
    g.SetInteger(8, 24, 2);   // sector 1
    g.SetInteger(8, 27, 2);   // second fuel 2
    g.SetFloat(8, 31, 1.25);
    // An empty cell means that no uniform rate is given for the second fuel. It must come back as
    // unset, not as zero.
    g.ClearCell(8, 32);
    w.ReadGeneralInputs();
    w.Sheet(1).SetText(2, 15, "Chiller");
    w.Sheet(1).SetFloat(3, 15, 12000);
    w.Sheet(1).SetFloat(3, 20, 900);
    w.Sheet(1).SetText(5, 16, "Service");
    w.Sheet(1).SetFloat(6, 16, 75);
    w.Sheet(1).SetFloat(18, 15, 310);
    w.UserDefElecRates[0] = 3.5;
}

TEST(LccStorage, TheEntriesWrittenAndReadBack) {
    Project p;
    // The key is the result path without an extension, plus the subtype asked for electricity. The
    // second fuel's query finds no entry and gets 0.
    p.host.firstYearCosts[{p.folder / "Office - Baseline Design", 3}] = 4321;
    {
        // The inner scope ends this workbook before the file is examined, so the later checks see
        // only what reached the disk. With all five flags off this is a single run; in other tests
        // the second flag selects measures, the fourth loading from the database and the fifth
        // incentive mode.
        CDlgLCCSpread w(p.host, "LCC", false, false, false, false, false);
        ASSERT_TRUE(w.CreateSpreadsheets(false));
        EXPECT_EQ(w.Sheet(1).GetText(8, 15), "4321");
        SetInputs(w);
        w.CalculateLCC();
    }
    const std::string file = p.folder / "Office - Baseline Design.lcr";
    ASSERT_TRUE(std::filesystem::exists(file));
    CKvRPSimulationResults set;
    ASSERT_TRUE(set.ReadRulesetVariables(file));
    ASSERT_EQ(set.m_components.GetSize(), 1);
    const auto& comp = set.m_components.m_items[0];
    EXPECT_EQ(comp.m_name, "LCCData");
    // Names are compared by position, so both order and spelling are part of the file format.
    // "OpersationCostDescr" must stay as spelled, or the comparison and the Python check below
    // would fail.
    const std::vector<std::string> names = {
        "DOEFiscalYear", "RealDiscountRate", "NumAnalysisYears", "DOEFuelPriceRegion", "AnalysisSector",
        "SecondFuelType", "UniformElectricRate", "UniformSecondFuelRate", "ShortDescr", "LongDescr",
        "InvestmentCostDescr", "InvestmentCosts", "OpersationCostDescr", "OperationCosts", "ElectricCosts",
        "SecondFuelCosts", "RecurringCosts", "UserDefElecRates", "UserDefSecondFuelRates", "FederalIncomeTax",
        "StateIncomeTax", "DiscountRateType", "DiscountRatePrePostTax", "InflationRate"};
    ASSERT_EQ(comp.m_results.size(), 24u);
    for (size_t k = 0; k < 24; ++k) EXPECT_EQ(comp.m_results[k].m_name, names[k]);
    EXPECT_EQ(comp.m_results[3].GetFloat(0), 2.0f);
    EXPECT_EQ(comp.m_results[6].GetFloat(0), 1.25f);
    // -999 is how the file stores an unset number, here the cleared second fuel rate.
    EXPECT_EQ(comp.m_results[7].GetFloat(0), -999.0f);
    // Investments include year 0, so ten analysis years give 11 columns and index 5 is year 5.
    // Operating costs start at year 1, so they have 10 columns and index 0 is year 1.
    EXPECT_EQ(comp.m_results[10].GetNumColumns(), 11);  // years 0-10
    EXPECT_EQ(comp.m_results[10].GetString(0), "Chiller");
    EXPECT_EQ(comp.m_results[11].GetFloat(5), 900.0f);
    EXPECT_EQ(comp.m_results[12].GetNumColumns(), 10);  // years 1-10
    EXPECT_EQ(comp.m_results[13].GetFloat(0), 75.0f);
    EXPECT_EQ(comp.m_results[14].GetFloat(0), 4321.0f);
    // User-defined rates keep 30 columns even though the analysis covers only 10 years.
    EXPECT_EQ(comp.m_results[17].GetNumColumns(), 30);
    EXPECT_EQ(comp.m_results[17].GetFloat(0), 3.5f);
    EXPECT_EQ(comp.m_results[21].GetString(0), "Real");
    // The independent reader sees the same entries.
    const std::string py = RunPython(file);
    // Only a missing Python setup skips these checks. Any other failure text, such as "(no
    // popen)", goes into them and fails.
    if (py != "(no python)") {
        EXPECT_NE(py.find("LCCData|0|OpersationCostDescr||T||Service"), std::string::npos) << py;
        EXPECT_NE(py.find("LCCData|0|DiscountRatePrePostTax||T||Before Tax"), std::string::npos) << py;
        EXPECT_NE(py.find("LCCData|0|InvestmentCosts||N|12000.0|"), std::string::npos) << py;
    }
    // Read back by a new workbook: the file source.
    CDlgLCCSpread w(p.host, "LCC", false, false, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    // A count of 1 shows that the values below came from the file and not from defaults or
    // properties.
    EXPECT_EQ(w.LCCFilesRead, 1);
    EXPECT_EQ(w.NumAnalysisYears, 10);
    EXPECT_EQ(w.DOEFuelPriceRegion, 2);
    EXPECT_EQ(w.AnalysisSector, 1);
    EXPECT_EQ(w.SecondFuelType, 2);
    EXPECT_NEAR(w.RealDiscountRate, 6.5, 1e-6);
    EXPECT_NEAR(w.FederalIncomeTax, 21, 1e-6);
    EXPECT_EQ(w.DiscountRateType, "Real");
    EXPECT_NEAR(w.UniformElectricRate, 1.25, 1e-6);
    EXPECT_TRUE(lcc::IsUnset(w.UniformSecondFuelRate));
    EXPECT_NEAR(w.UserDefElecRates[0], 3.5, 1e-6);
    EXPECT_EQ(w.Sheet(1).GetText(2, 15), "Chiller");
    EXPECT_EQ(w.Sheet(1).GetText(3, 20), "900");
    EXPECT_EQ(w.Sheet(1).GetText(5, 16), "Service");
    EXPECT_EQ(w.Sheet(1).GetText(18, 15), "310");
    // The stored region 2 is shown as list position 3 again, which closes the round trip.
    EXPECT_EQ(w.Sheet(0).GetText(8, 21), "3");
}

// Each block makes its own Project, so no file or property carries over from one source to the
// next.
TEST(LccStorage, InputSources) {
    // The constructor's parameters, then the file-source defaults without files or properties.
    {
        Project p;
        p.host.db.mainWizard = false;
        CDlgLCCSpread w(p.host, "LCC", false, false, false, false, false);
        // These constructor values last only until CreateSpreadsheets replaces them (region 6
        // becomes 4), so they have to be checked before that call.
        EXPECT_EQ(w.DOEFuelPriceRegion, 6);
        EXPECT_EQ(w.AnalysisSector, 3);
        EXPECT_EQ(w.SecondFuelType, 0);
        ASSERT_TRUE(w.CreateSpreadsheets(false));
        EXPECT_EQ(w.LCCFilesRead, 0);
        EXPECT_EQ(w.DOEFuelPriceRegion, 4);
        EXPECT_EQ(w.AnalysisSector, 1);
        EXPECT_EQ(w.SecondFuelType, 1);
        EXPECT_EQ(w.DiscountRateType, "Nominal");
        EXPECT_EQ(w.DiscountRatePrePostTax, "After Tax");
        EXPECT_EQ(w.NumAnalysisYears, 25);
        // The default fiscal year is the fixed 2009, although the test's clock stands in 2026.
        EXPECT_EQ(w.DOEFiscalYear, 2009);
    }
    // File source without entries: the main wizard's properties.
    {
        Project p;
        // Only two properties are seeded. The fake database reports the others as absent.
        p.host.db.ints[{"MainWiz:LCC_NumYears", 0, 0}] = 12;
        p.host.db.floats[{"MainWiz:LCC_DiscountRate", 0, 0}] = 4.0;
        CDlgLCCSpread w(p.host, "LCC", false, false, false, false, false);
        ASSERT_TRUE(w.CreateSpreadsheets(false));
        EXPECT_EQ(w.NumAnalysisYears, 12);
        EXPECT_EQ(w.RealDiscountRate, 4.0);
    }
    // The database source: measure data and no files (or LoadFromDatabase).
    for (bool loadFromDatabase : {false, true}) {
        Project p;
        auto& db = p.host.db;
        db.measures = 1;
        // Each pass has one trigger: either the property says that measure data exists, or the
        // constructor flag asks for the database. The folder is new, so no result file competes
        // with them.
        db.ints[{"MainWiz:HaveEEMLCCData", 0, 0}] = loadFromDatabase ? 0 : 1;
        db.ints[{"MainWiz:LCC_NumYears", 0, 0}] = 15;
        db.ints[{"MainWiz:LCC_DOEFPERegion", 0, 0}] = 1;
        db.ints[{"MainWiz:LCC_UserDefRates", 0, 0}] = 1;
        db.floats[{"MainWiz:LCC_UniformRates", 0, 0}] = 2.25;
        // Element 0 belongs to electricity and element 1 to the second fuel. With this switch at 0
        // the 9.0 is ignored and the rate stays unset.
        db.ints[{"MainWiz:LCC_UserDefRates", 1, 0}] = 0;
        db.floats[{"MainWiz:LCC_UniformRates", 1, 0}] = 9.0;
        db.texts[{"MainWiz:BaselineEEMName", 0, 0}] = "Base Case";
        db.floats[{"MainWiz:LCC_BR_FirstCost", 0, 0}] = 100;
        // Year 0 has its own first-cost property, so element e of the yearly lists is year e + 1.
        // Element 2 is year 3 and lands in row 15 + 3 = 18.
        db.floats[{"MainWiz:LCC_BR_InvestCost", 2, 0}] = 222;
        db.texts[{"MainWiz:LCC_BR_OperDesc", 0, 0}] = "Filters";
        db.floats[{"MainWiz:LCC_BR_AnnMaint", 0, 0}] = 40;
        db.texts[{"Measure:Name", 0, 0}] = "Glazing";
        db.floats[{"Measure:LCC_CFirstCost", 0, 0}] = 5000;
        // Element 14 is year 15, the last one analysed, and lands in row 15 + 15 = 30. The next
        // element would be row 31, which is checked to be empty.
        db.floats[{"Measure:LCC_COperCost", 14, 0}] = 15;
        db.floats[{"Measure:LCC_COperCost", 15, 0}] = 16;  // beyond the 15 years: not loaded
        CDlgLCCSpread w(p.host, "LCC", false, true, false, loadFromDatabase, false);
        ASSERT_TRUE(w.CreateSpreadsheets(false));
        // The request is used up by loading: the flag is already cleared once the sheets exist.
        EXPECT_FALSE(w.LoadFromDatabase);
        EXPECT_EQ(w.NumAnalysisYears, 15);
        EXPECT_EQ(w.DOEFuelPriceRegion, 1);
        EXPECT_EQ(w.UniformElectricRate, 2.25);
        EXPECT_TRUE(lcc::IsUnset(w.UniformSecondFuelRate));
        EXPECT_EQ(w.Sheet(1).GetText(2, 4), "Base Case");
        EXPECT_EQ(w.Sheet(1).GetText(3, 15), "100");
        EXPECT_EQ(w.Sheet(1).GetText(3, 18), "222");
        EXPECT_EQ(w.Sheet(1).GetText(5, 16), "Filters");
        EXPECT_EQ(w.Sheet(1).GetText(18, 15), "40");
        // Sheet 0 is the general sheet and sheet 1 the baseline, so measure 0 is found on sheet 2.
        EXPECT_EQ(w.Sheet(2).GetText(2, 4), "Glazing");
        EXPECT_EQ(w.Sheet(2).GetText(3, 15), "5000");
        EXPECT_EQ(w.Sheet(2).GetText(6, 30), "15");
        EXPECT_EQ(w.Sheet(2).CellKind(6, 31), spread::SheetModel::kEmpty);
    }
}

TEST(LccStorage, PostingTwiceWritesNoUnchangedGeneralProperty) {
    Project p;
    auto& db = p.host.db;
    db.measures = 1;
    db.texts[{"Measure:Name", 0, 0}] = "Glazing";
    CDlgLCCSpread w(p.host, "LCC", false, true, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    w.Sheet(2).SetFloat(3, 16, 700);
    w.Sheet(2).SetFloat(18, 15, 55);
    // Counts the general settings only. The yearly "LCC_BR_UI_" entries share the longer prefix
    // and must be left out, because they are rewritten on every post. rfind with position 0 tests
    // for a prefix.
    auto general = [&]() {
        int n = 0;
        for (const auto& s : db.writes)
            if (s.rfind("MainWiz:LCC_", 0) == 0 && s.rfind("MainWiz:LCC_BR_UI_", 0) != 0) ++n;
        return n;
    };
    w.PostLCCData();
    EXPECT_GT(general(), 10);
    // General settings are posted with status 7, the yearly user entries below with status 1.
    EXPECT_NE(std::find(db.writes.begin(), db.writes.end(), "MainWiz:LCC_FiscalYear[0]@0=2009/7"), db.writes.end());
    EXPECT_NE(std::find(db.writes.begin(), db.writes.end(), "Measure:LCC_UI_InvestCost[0]@0=700.000000/1"),
              db.writes.end());
    EXPECT_NE(std::find(db.writes.begin(), db.writes.end(), "Measure:LCC_UI_AnnMaint[0]@0=55.000000/1"),
              db.writes.end());
    // The main wizard's list is called without a type and with index -1, hence the double colon;
    // the measure's list names its type and index. Each posting list must be followed by the
    // cumulative cost update.
    const std::vector<std::string> lists = {"EEMWiz_LCC_MainWiz_PostUIDataToOrlimo::-1",
                                            "EEMWiz_LCC_UpdateCumulativeCosts::-1",
                                            "EEMWiz_LCC_Measure_PostUIDataToOrlimo:Measure:0",
                                            "EEMWiz_LCC_UpdateCumulativeCosts::-1"};
    EXPECT_EQ(db.ruleLists, lists);
    const size_t firstWrites = db.writes.size();
    // Both records are emptied so that the second post is counted by itself.
    db.writes.clear();
    db.ruleLists.clear();
    w.PostLCCData();
    EXPECT_EQ(general(), 0);
    EXPECT_EQ(db.ruleLists, lists);
    // Per year: 1 first cost + 4 x 25 years + the maintenance, for each of the two alternatives.
    EXPECT_EQ(db.writes.size(), 2u * (1 + 4 * 25 + 1));
    // The second post makes 2 x (1 + 100 + 1) = 204 writes. The first made the general ones as
    // well, so it must have more.
    EXPECT_GT(firstWrites, db.writes.size());
}

TEST(LccStorage, IncentiveModePostsNothingPerYear) {
    Project p;
    p.host.db.measures = 1;
    CDlgLCCSpread w(p.host, "LCC", false, true, false, false, true);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    w.PostLCCData();
    // The yearly entries are recognised by "_UI_" in their names; other writes are allowed in this
    // mode.
    for (const auto& s : p.host.db.writes) EXPECT_EQ(s.find("_UI_"), std::string::npos) << s;
    EXPECT_TRUE(p.host.db.ruleLists.empty());
    // One measure gives three alternatives here: the standard building, the baseline and the
    // measure.
    EXPECT_EQ(w.AlternativeResults().size(), 3u);
}

TEST(LccStorage, MendedUnreadableAndUnwritableFilesAreReported) {
    Project p;
    const std::string file = p.folder / "Office - Baseline Design.lcr";
    {
        // The text breaks off in the middle of an entry, so the file opens but can't be read to
        // its end.
        std::ofstream bad(file, std::ios::binary);
        bad << "\"TermovaResultSet\" 1\r\n3\r\n\"LCCData\" 0";
    }
    CDlgLCCSpread w(p.host, "LCC", false, false, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    EXPECT_EQ(w.LCCFilesRead, 0);
    // The alternative still exists but is empty, so nothing of the broken file is kept.
    ASSERT_EQ(w.AlternativeResults().size(), 1u);
    EXPECT_EQ(w.AlternativeResults()[0]->m_components.GetSize(), 0);
    ASSERT_EQ(p.host.messages.size(), 1u);
    // Compares only the beginning, up to the colon, because the reason that follows is left open.
    EXPECT_EQ(p.host.messages[0].rfind("Unable to read the life-cycle cost results file " + file + ": ", 0), 0u)
        << p.host.messages[0];
    EXPECT_TRUE(p.host.messageHidden[0]);
    // A file that cannot be written: its folder is gone.
    p.host.messages.clear();
    // The folder "gone" is never created. The path is changed after the workbook was built, which
    // shows that PostLCCData forms the file name from the host's current path.
    p.host.documentPath = p.folder / "gone/Office.zq2";
    w.PostLCCData();
    ASSERT_EQ(p.host.messages.size(), 1u);
    EXPECT_EQ(p.host.messages[0].rfind("Unable to write the life-cycle cost results file " + (p.folder / "gone/Office - Baseline Design.lcr") + ": ", 0), 0u)
        << p.host.messages[0];
    EXPECT_EQ(w.AlternativeResults()[0]->m_components.GetSize(), 0);
}

}  // namespace
