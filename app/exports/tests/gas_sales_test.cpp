// The gas-sales analysis: the arithmetic by hand (the worked case of 1200
// MMBtu simulated against 1000 billed), then through the building database
// and the analysis results, and the billing inputs carried over from the
// prototype selection.
#include "exports/gas_sales.h"
#include "fake_source.h"
#include "model_fixture.h"
#include "orlimo/orlimo.h"
#include "util/ui_strings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace exports;
using namespace exports_test;

namespace {

// A flat year, the same value in all twelve months, so the yearly total is simply twelve times v.
std::array<float, 12> Each(float v) {
    std::array<float, 12> a{};
    a.fill(v);
    return a;
}

// The revenue the sentence gives, as a number.
double RevenueOf(const std::string& sentence) {
    // Reads from just after the first dollar sign; atof stops at the first character that cannot
    // belong to a number, so text after the amount does no harm. A sentence without a dollar sign
    // gives -1, which cannot be mistaken for a revenue of 0.
    const auto at = sentence.find('$');
    return at == std::string::npos ? -1.0 : std::atof(sentence.c_str() + at + 1);
}

TEST(GasSalesArithmetic, WorkedCaseOfTheTwelveHundred) {
    // 100 MMBtu simulated each month (1200 a year) against 1000 billed; 0.103
    // MMBtu per ccf; 8 $/MMBtu is 0.824 $/ccf.
    const float f = 0.103f;
    // Simulated use goes first and billed use second. Swapped, every difference would change sign
    // and the opportunity would vanish. The price is per ccf, hence the rate per MMBtu times the
    // factor.
    const GasSalesFigures g = ComputeGasSales(Each(100.0f), Each(1000.0f / 12.0f), f, f * 8.0f);
    for (int m = 0; m < 12; ++m) {
        // Each month d is 16.67 MMBtu, which makes 161.81 ccf and 133.33 dollars.
        const float d = 100.0f - 1000.0f / 12.0f;
        EXPECT_FLOAT_EQ(g.billed[m], 1000.0f / 12.0f);
        EXPECT_FLOAT_EQ(g.simulated[m], 100.0f);
        EXPECT_NEAR(g.difference[m], d, 1e-4);
        EXPECT_NEAR(g.ccf[m], d / 0.103, 1e-2);
        EXPECT_NEAR(g.revenue[m], d / 0.103 * 0.824, 1e-2);
    }
    // Element 12 is the year, the sum of the twelve months before it.
    EXPECT_NEAR(g.billed[12], 1000.0, 1e-3);
    EXPECT_FLOAT_EQ(g.simulated[12], 1200.0f);
    EXPECT_NEAR(g.difference[12], 200.0, 1e-3);
    EXPECT_NEAR(g.ccf[12], 1941.75, 0.01);     // 200 / 0.103
    EXPECT_NEAR(g.revenue[12], 1600.0, 0.01);  // 1941.75 x 0.824
    // 16 %: the share of the simulated use (200 / 1200), cut to a whole number
    EXPECT_EQ(g.opportunity,
              "There is an opportunity to sell 1941 ccf more natural gas per year (increasing the gas consumption by 16%).");
    // rfind with position 0 can match only at the start, so this is a prefix test; the amount is
    // checked separately as a number. The tolerance of 0.011 leaves room for an amount that is a
    // cent off after being cut to whole cents.
    EXPECT_EQ(g.revenueText.rfind("Based on the rate provided, this results in additional revenue of $", 0), 0u);
    EXPECT_NEAR(RevenueOf(g.revenueText), 1600.0, 0.011);
}

// The sentence about selling more needs a yearly difference above 0. The three cases are equal
// use, simulated below billed, and no use at all, where a share of the simulated year would be 0 /
// 0. The revenue text is then empty rather than a sentence about 0 dollars.
TEST(GasSalesArithmetic, NoOpportunity) {
    const struct {
        std::array<float, 12> sim, bill;
    } cases[] = {{Each(50.0f), Each(50.0f)}, {Each(10.0f), Each(20.0f)}, {Each(0.0f), Each(0.0f)}};
    for (const auto& c : cases) {
        const GasSalesFigures g = ComputeGasSales(c.sim, c.bill, 0.103f, 1.0f);
        EXPECT_EQ(g.opportunity, "There is not an opportunity to sell more natural gas.");
        EXPECT_EQ(g.revenueText, "");
    }
}

TEST(GasSalesArithmetic, ExtremeInputsStayInRange) {
    // a tiny factor makes more ccf than an int holds; negative billing makes the
    // simulated year 0 while the difference is positive
    GasSalesFigures g = ComputeGasSales(Each(1000.0f), Each(0.0f), 1e-9f, 1.0f);
    // 12000 MMBtu / 1e-9 is 1.2e13 ccf, far beyond an int; the sentence must show the largest int
    // instead of the result of an overflowing conversion.
    EXPECT_NE(g.opportunity.find("2147483647 ccf"), std::string::npos) << g.opportunity;
    std::array<float, 12> sim = Each(0.0f);
    sim[0] = 5.0f;
    sim[1] = -5.0f;
    // The simulated months add up to 5 - 5 = 0 and the billed ones to -12, so the difference is
    // +12 and a sentence is due, but its share would be 12 / 0. The expected text is 0%.
    g = ComputeGasSales(sim, Each(-1.0f), 0.103f, 0.0f);
    EXPECT_NE(g.opportunity.find("by 0%"), std::string::npos) << g.opportunity;
}

// Opens a fresh building database for each test and swaps the results writer for one that keeps
// its arguments in written_ and path_, so a test can look at what would have been saved without a
// file being made.
class GasSalesDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string definition = BinDir() + "/Orlimo.bin";
        ASSERT_EQ(ZIV_InitOrlimo(definition.c_str(), 1), 1) << ZIV_GetLastError();
        // The properties set by the tests belong to objects, so one of each kind must exist before
        // a value can be stored. Creation is skipped where the database already has one.
        if (ZIV_GetNumObjects(1) == 0) ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
        if (ZIV_GetNumObjects(18) == 0) ASSERT_NE(ZIV_CreateObject(18, "Proto"), nullptr);
        // The strings are cleared before loading so that nothing from an earlier test remains. The
        // analysis takes the ending of its output path from them.
        util::GetUIStringData().Clear();
        ASSERT_EQ(util::LoadUIStrings(BinDir() + "/Screens/UIStrings.txt"), 1);
        // The setter hands back the writer it replaces. The lambda captures this fixture, so
        // TearDown must put the old writer back before the fixture is destroyed.
        previous_ = SetAnalysisResultsWriter([this](const AnalysisResults& r, const std::string& path) {
            written_ = r;
            path_ = path;
            return true;
        });
    }
    void TearDown() override {
        SetAnalysisResultsWriter(previous_);
        ZIV_CloseOrlimo();
    }
    static void SetFloat(const char* property, float v, int element = 0) {
        // The id of an array property plus the element index addresses that element. A return of 0
        // means the value was stored. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(property) + element, 1, &v), 0) << property;
    }
    // Fills all three billing inputs: twelve equal months of use, the MMBtu per ccf and the rate
    // per MMBtu. ReadGasBillingInputs falls back to defaults when the rate is not given or the
    // factor is 0.
    void Billing(float perMonth, float factor, float rate) {
        for (int m = 0; m < 12; ++m) SetFloat("Project:BillGasUseMMBtu", perMonth, m);
        SetFloat("Project:BillGasMMBtu_ccf", factor);
        SetFloat("Project:BillGasRateMMBtu", rate);
    }
    AnalysisResultsWriter previous_;
    AnalysisResults written_;
    std::string path_;
};

TEST_F(GasSalesDatabase, TheAnalysisFillsItsSevenResultsAndWritesThemBesideTheRun) {
    Billing(1000.0f / 12.0f, 0.103f, 8.0f);
    TableSource source;
    // The source answers in Btu and the analysis works in MMBtu, so 100.0e6 here must come out as
    // 100.
    std::vector<float> btu(12, 100.0e6f);
    btu[0] = 130.0e6f;  // January 130 MMBtu, the rest 100
    source.Put(2306055, btu);
    AnalysisResults results;
    PerformGasSalesAnalysis(results, source, "/runs/Office - Baseline Design", 1);
    ASSERT_EQ(results.Components().size(), 1u);
    const AnalysisComponentResults& c = results.Components()[0];
    EXPECT_EQ(c.name, "AnalysisRunData");
    const char* names[7] = {"BillingDeterminantMMBtu", "SimulationMMBtu",       "GasOpportunityMMBtu",
                            "GasOpportunityCCF",       "GasOpportunityRevenue", "GasOpportunityLabel",
                            "AdditionalRevenueLabel"};
    ASSERT_EQ(c.results.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(c.results[k].name, names[k]);
        EXPECT_EQ(c.results[k].secondName, "");
        // The five numeric results hold twelve months and the year, with no text; the two labels
        // hold one text and no numbers.
        EXPECT_EQ(c.results[k].values.size(), k < 5 ? 13u : 0u);
        EXPECT_EQ(c.results[k].texts.size(), k < 5 ? 0u : 1u);
    }
    // month by month: January 130 - 83.33 = 46.67 MMBtu, the others 16.67
    const auto& sim = c.FindResult("SimulationMMBtu")->values;
    const auto& diff = c.FindResult("GasOpportunityMMBtu")->values;
    const auto& ccf = c.FindResult("GasOpportunityCCF")->values;
    const auto& rev = c.FindResult("GasOpportunityRevenue")->values;
    EXPECT_NEAR(sim[0], 130.0, 1e-3);
    EXPECT_NEAR(diff[0], 130.0 - 1000.0 / 12.0, 1e-3);
    for (int m = 1; m < 12; ++m) EXPECT_NEAR(diff[m], 100.0 - 1000.0 / 12.0, 1e-3);
    // 130 + 11 x 100 = 1230 simulated, less 1000 billed, leaves 230.
    EXPECT_NEAR(sim[12], 1230.0, 1e-2);
    EXPECT_NEAR(diff[12], 230.0, 1e-2);
    EXPECT_NEAR(ccf[12], 230.0 / 0.103, 0.02);
    EXPECT_NEAR(rev[12], 230.0 * 8.0, 0.02);
    // 230 / 0.103 is 2233.01 ccf and 230 / 1230 is 18.7 %; both are cut, not rounded, so the
    // sentence says 2233 and 18.
    EXPECT_EQ(c.FindResult("GasOpportunityLabel")->texts[0],
              "There is an opportunity to sell 2233 ccf more natural gas per year (increasing the gas consumption by 18%).");
    EXPECT_NEAR(RevenueOf(c.FindResult("AdditionalRevenueLabel")->texts[0]), 1840.0, 0.011);
    // written beside the run: run path + UI string (44, 1) + ".ear"
    EXPECT_EQ(path_, "/runs/Office - Baseline Design - Analysis.ear");
    // The writer was given the filled results, not an empty set.
    EXPECT_EQ(written_.Components().size(), 1u);
}

TEST_F(GasSalesDatabase, AFactorOfZeroAndAMissingSimulation) {
    Billing(10.0f, 0.0f, 8.0f);
    const GasBillingInputs in = ReadGasBillingInputs();
    // A factor of 0 cannot be divided by, so the default takes its place. The price stays 0 even
    // though a rate of 8 was entered; it is not worked out again as 0.824. The billed use is kept.
    EXPECT_FLOAT_EQ(in.factor, 0.103f);
    EXPECT_FLOAT_EQ(in.price, 0.0f);
    EXPECT_FLOAT_EQ(in.billed[5], 10.0f);

    TableSource source;
    source.Put(2306055, std::vector<float>(12, 50.0e6f));
    AnalysisResults results;
    PerformGasSalesAnalysis(results, source, "/r/x", 1);
    const AnalysisComponentResults& c = results.Components()[0];
    for (float r : c.FindResult("GasOpportunityRevenue")->values) EXPECT_EQ(r, 0.0f);
    // 12 x 50 - 12 x 10 = 480 MMBtu. The ccf are still worked out with the default factor although
    // the revenue is 0 in every month.
    EXPECT_NEAR(c.FindResult("GasOpportunityCCF")->values[12], 480.0 / 0.103, 0.05);

    // no 2306055: all thirteen simulated values 0, no opportunity
    TableSource none;
    // The table has no values, so the source leaves missing-value marks in its output and returns
    // -5. Neither may reach the results: the marks would otherwise be added up as gas use.
    none.Answer(2306055, -5);
    // The same results object is filled again. Component 0 must now come from this call, since the
    // first one had 50 MMBtu in each month.
    PerformGasSalesAnalysis(results, none, "/r/x", 1);
    const AnalysisComponentResults& d = results.Components()[0];
    const auto& sim = d.FindResult("SimulationMMBtu")->values;
    ASSERT_EQ(sim.size(), 13u);
    for (float v : sim) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(d.FindResult("GasOpportunityLabel")->texts[0], "There is not an opportunity to sell more natural gas.");
    EXPECT_EQ(d.FindResult("AdditionalRevenueLabel")->texts[0], "");
}

TEST_F(GasSalesDatabase, IncompleteBillingTakesTheDefaults) {
    // the rate never given: factor 0.103, price 0 whatever the factor says
    for (int m = 0; m < 12; ++m) SetFloat("Project:BillGasUseMMBtu", 5.0f, m);
    SetFloat("Project:BillGasMMBtu_ccf", 0.2f);
    int status = 0;
    // Takes the rate back to its default, and the next line makes sure its status is 0. Without
    // that the test could pass or fail on a rate that was in fact entered.
    ZIV_DefaultProperty(ZIV_GetDatabaseID("Project:BillGasRateMMBtu"), &status);
    ASSERT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Project:BillGasRateMMBtu")), 0);
    const GasBillingInputs in = ReadGasBillingInputs();
    // The entered factor of 0.2 is dropped together with the price, while the billed use is still
    // read.
    EXPECT_FLOAT_EQ(in.factor, 0.103f);
    EXPECT_FLOAT_EQ(in.price, 0.0f);
    EXPECT_FLOAT_EQ(in.billed[0], 5.0f);
}

// Only values with status 7 are carried over. The units and the rate get it by being set without a
// status; the factor and month 3 are given status 1 and must stay behind.
TEST_F(GasSalesDatabase, EnteredPrototypeInputsAreCarriedOver) {
    const float rate = 1.25f, factor = 0.1f;
    const int units = 2;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("QzProto:BillGasUnits"), 0, &units), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("QzProto:BillGasRateInput"), 1, &rate), 0);
    // the factor has another status (a default): not carried
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("QzProto:BillGasMMBtu_ccf"), 1, &factor, 0, -1, 1), 0);
    for (int m = 0; m < 12; ++m) {
        const float v = 10.0f + static_cast<float>(m);
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("QzProto:BillGasUseInput") + m, 1, &v, 0, -1, m == 3 ? 1 : 7), 0);
    }
    // The order matters: the inputs are saved while the prototype values are still in the
    // database, and applied once the project has its own values. The 99s written in between show
    // which values were left alone.
    SavePrototypeGasBillInputs();
    // the prototype project replaces the open one
    const float before = 99.0f;
    for (int m = 0; m < 12; ++m) SetFloat("Project:BillGasUseInput", before, m);
    SetFloat("Project:BillGasMMBtu_ccf", before);
    ApplyPrototypeGasBillInputs();

    int gotUnits = 0;
    float v = 0.0f;
    // Despite its name this call reads: it fills the variable passed to it. It returns nonzero on
    // success, the reverse of ZIV_SetBDData.
    ASSERT_NE(ZIV_SetDataInteger(ZIV_GetDatabaseID("Project:BillGasUnits"), &gotUnits), 0);
    EXPECT_EQ(gotUnits, 2);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Project:BillGasUnits")), 7);
    ASSERT_NE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:BillGasRateInput"), &v), 0);
    EXPECT_FLOAT_EQ(v, 1.25f);
    ASSERT_NE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:BillGasMMBtu_ccf"), &v), 0);
    EXPECT_FLOAT_EQ(v, 99.0f);  // not carried
    for (int m = 0; m < 12; ++m) {
        ASSERT_NE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:BillGasUseInput") + m, &v), 0);
        EXPECT_FLOAT_EQ(v, m == 3 ? 99.0f : 10.0f + static_cast<float>(m)) << m;
        // The value is addressed by id plus m, but the status call takes the element as its own
        // argument. Carried values must keep status 7, so they still count as entered.
        if (m != 3) EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Project:BillGasUseInput"), m), 7);
    }
}

}  // namespace

namespace {

// A project saved while the billing inputs were single values (integers for
// the entered use and rate) reads back into the arrays.
TEST_F(GasSalesDatabase, AProjectSavedBeforeTheRetypingReadsBack) {
    const std::string dir = testing::TempDir();
    const std::string path = dir + "/old-billing-" + std::to_string(::getpid()) + ".zq2";
    // The entered use and rate are whole numbers, so the cast to integer below loses nothing. The
    // 42.5 is not cast and must keep its fraction.
    SetFloat("Project:BillGasUseMMBtu", 42.5f, 0);
    SetFloat("Project:BillGasUseInput", 7.0f, 0);
    SetFloat("Project:BillGasRateInput", 3.0f);
    ASSERT_NE(ZIV_WriteProjectFile(path.c_str()), 0);
    // make the file what the earlier typing wrote: one value each, the entered
    // use and rate as integers
    const std::string script =
        "import sqlite3,sys\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "c.execute(\"update properties set elements=1 where name in ('BillGasUseMMBtu','BillGasUseInput')\")\n"
        "c.execute(\"update properties set data_type=0 where name in ('BillGasUseInput','BillGasRateInput')\")\n"
        "c.execute(\"update object_values set data_type=0, value=cast(value as integer) where property in "
        "('BillGasUseInput','BillGasRateInput')\")\n"
        "c.commit()\n";
    const std::string py = dir + "/old-billing.py";
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before Python starts.
    std::ofstream(py) << script;
    const char* python = std::getenv("PYTHON3");
    ASSERT_EQ(std::system(((python != nullptr ? std::string(python) : std::string("python3")) + " '" + py + "' '" +
                           path + "'")
                              .c_str()),
              0);
    // Closing and opening again empties the database, so the values checked below can only come
    // from the file.
    ZIV_CloseOrlimo();
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1);
    ASSERT_NE(ZIV_ReadProjectFile(path.c_str()), 0) << ZIV_GetLastError();
    float v = 0.0f;
    ASSERT_NE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:BillGasUseMMBtu"), &v), 0);
    EXPECT_FLOAT_EQ(v, 42.5f);
    ASSERT_NE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:BillGasUseInput"), &v), 0);
    EXPECT_FLOAT_EQ(v, 7.0f);
    ASSERT_NE(ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:BillGasRateInput"), &v), 0);
    EXPECT_FLOAT_EQ(v, 3.0f);
    // The definition sets the number of elements, not the file: twelve, although only one was
    // stored.
    EXPECT_EQ(ZIV_GetNumElements(ZIV_GetDatabaseID("Project:BillGasUseMMBtu")), 12);
    std::remove(path.c_str());
    std::remove(py.c_str());
}

}  // namespace
