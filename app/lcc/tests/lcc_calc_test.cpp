// The hidden life-cycle cost calculation on the shipped seeds, against
// present values worked by hand from the formulas; the paybacks, SIR, AIRR
// and the summary; the edge cases of the workbook.
#include <gtest/gtest.h>

#include <cmath>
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

// 2026-06-15 12:00 UTC: the newest rate file at or below the year is ENCOST09.txt.
constexpr std::int64_t kJune2026 = 1781524800;

// Runs a workbook on a fake host in its own folder. The clock is declared before the workbook so
// that the fixed year is in force when the rate file is chosen, and the workbook comes last so
// that it is destroyed before the host it writes its results to.
struct Workbook {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    std::unique_ptr<CDlgLCCSpread> w;

    explicit Workbook(int parametricRuns = 0, bool incentive = false) {
        host.documentPath = folder / "Office.zq2";
        // Without runs the workbook has one alternative sheet. With n runs it has n + 1, the base
        // being sheet 1, and incentive mode puts the standard building in front of the base as one
        // more.
        for (int r = 0; r < parametricRuns; ++r)
            host.parametricRuns.push_back({"R" + std::to_string(r + 1), "Run " + std::to_string(r + 1)});
        w = std::make_unique<CDlgLCCSpread>(host, "LCC", false, false, parametricRuns > 0, false, incentive);
        EXPECT_TRUE(w->CreateSpreadsheets(false));
        // front() is evaluated only when the check fails, and then the list has at least one
        // message, so an empty list is not a problem here.
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    }
    // Sheet 0 is the General sheet, the alternatives follow from 1, and the fuel table and the
    // user-defined rates come after the last alternative. The number of sheets is thus the number
    // of alternatives + 3.
    spread::SheetModel& G() { return w->Sheet(0); }
    spread::SheetModel& A(int s) { return w->Sheet(s); }
    // The General sheet as the user fills it, then read.
    void General(const char* type, const char* tax, double rate, int years, double uniform = lcc::kUnsetRate,
                 double inflation = 1.75) {
        // Cells are addressed column first, then row. The type of rate goes into column 7, the
        // other inputs into column 8.
        G().SetText(7, 15, type);
        G().SetText(8, 15, tax);
        G().SetFloat(8, 17, rate);
        G().SetFloat(8, 16, inflation);
        G().SetInteger(8, 19, years);
        // An empty cell and a 0 mean different things: empty leaves the rates to the fuel table,
        // while 0 is a uniform rate of no escalation.
        if (lcc::IsUnset(uniform)) G().ClearCell(8, 31);
        else G().SetFloat(8, 31, uniform);
        G().SetFloat(8, 32, 0);  // the second fuel does not escalate
        // The cells reach the workbook's own values through this call. Tests that change a General
        // cell afterwards call it again before they calculate.
        w->ReadGeneralInputs();
        w->FillSheet(0);
    }
    double Get(int s, int c, int r) {
        // Starting from NaN makes a cell without a number fail twice, here and in the caller's
        // EXPECT_NEAR, instead of passing as 0.
        double v = std::nan("");
        EXPECT_TRUE(w->Sheet(s).GetFloat(c, r, v)) << "sheet " << s << " cell (" << c << "," << r << ") reads "
                                                   << w->Sheet(s).GetText(c, r);
        return v;
    }
    const CKvRPSimResult& Entry(int k) { return host.summary.m_components.m_items.at(0).m_results.at(k); }
};

TEST(LccCalculation, OneAlternativeUniformEscalationAgainstTheClosedForm) {
    Workbook b;
    b.General("Real", "Before Tax", 7.0, 25, 3.0);
    b.A(1).SetFloat(8, 15, 10000);
    b.w->CalculateLCC();
    // The first year is already escalated and discounted once, so the sum is c + c^2 + ... + c^25,
    // which the next line writes in closed form.
    const double c = 1.03 / 1.07;
    const double expected = 10000 * c * (1 - std::pow(c, 25)) / (1 - c);
    EXPECT_NEAR(expected, 158162.46, 0.005);
    EXPECT_NEAR(b.Get(1, 12, 43), expected, 0.005);
    // Column 23 is the total of all costs. Electricity is the only cost entered, so it equals
    // column 12.
    EXPECT_NEAR(b.Get(1, 23, 43), expected, 0.005);
    // The General sheet's results: no tax, d_r = 7 %, the factor (1 - 1.07^-25)/0.07.
    EXPECT_NEAR(b.w->GeneralResults[0], 0, 1e-12);
    EXPECT_NEAR(b.w->GeneralResults[1], 0.07, 1e-12);
    // At 7 % over 25 years the factor is about 11.65: a constant 1 a year is worth that much
    // today.
    EXPECT_NEAR(b.w->GeneralResults[2], (1 - std::pow(1.07, -25)) / 0.07, 1e-12);
    EXPECT_EQ(b.host.summaryCurrent, 1);
    EXPECT_EQ(b.Entry(8).GetString(0), "$158162");
}

TEST(LccCalculation, ThreeYearsWithInvestmentsAndTax) {
    Workbook b;
    b.General("Real", "Before Tax", 10.0, 3, 2.0);
    // For investments and operation, row 15 + y holds the amount of year y, so row 15 is year 0
    // and row 17 is year 2. For electricity and recurring costs, row 15 holds one yearly amount
    // that the calculation spreads over the period.
    b.A(1).SetFloat(8, 15, 1000);
    b.A(1).SetFloat(3, 15, 5000);
    b.A(1).SetFloat(3, 17, 1000);
    b.A(1).SetFloat(6, 16, 100);   // operation, year 1
    b.A(1).SetFloat(18, 15, 50);   // recurring every year
    b.A(1).SetFloat(3, 19, 7777);  // year 4 lies beyond the period: not counted
    b.w->CalculateLCC();
    // The three years give 927.27 + 859.83 + 797.30 = 2584.41.
    const double elec = 1000 * (1.02 / 1.1 + 1.02 * 1.02 / 1.21 + 1.02 * 1.02 * 1.02 / 1.331);
    EXPECT_NEAR(elec, 2584.41, 0.005);
    EXPECT_NEAR(b.Get(1, 12, 43), elec, 1e-6);
    EXPECT_NEAR(b.Get(1, 4, 43), 5000 + 1000 / 1.21, 1e-6);
    EXPECT_NEAR(b.Get(1, 7, 43), 100 / 1.1, 1e-6);
    // Recurring costs are discounted but not escalated, so the 2 % does not appear here.
    const double recurring = 50 * (1 / 1.1 + 1 / 1.21 + 1 / 1.331);
    EXPECT_NEAR(b.Get(1, 19, 43), recurring, 1e-6);
    EXPECT_NEAR(b.Get(1, 23, 43), elec + 5000 + 1000 / 1.21 + 100 / 1.1 + recurring, 1e-6);
    // The running sum of year 1: investment 5,000, then year 1's present values.
    EXPECT_NEAR(b.Get(1, 24, 16), 5000 + (1020 + 100 + 50) / 1.1, 1e-6);

    // After tax at 34 % and 8.84 %: the deductible sums times (1 - t), t = 0.34 + 0.0884 - 0.34 x 0.0884.
    b.General("Real", "After Tax", 10.0, 3, 2.0);
    // The two tax rates have cells of their own that General() does not fill, so they are written
    // after it and the sheet is read once more.
    b.G().SetFloat(8, 12, 34);
    b.G().SetFloat(8, 13, 8.84);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    const double t = 0.34 + 0.0884 - 0.34 * 0.0884;
    EXPECT_NEAR(t, 0.3983, 0.0001);
    EXPECT_NEAR(b.w->GeneralResults[0], t, 1e-12);
    // With t = 0.3983 the electricity falls from 2584.41 to about 1554.93.
    EXPECT_NEAR(b.Get(1, 12, 43), elec * (1 - t), 1e-6);
    EXPECT_NEAR(b.Get(1, 7, 43), 100 / 1.1 * (1 - t), 1e-6);
    EXPECT_NEAR(b.Get(1, 19, 43), recurring * (1 - t), 1e-6);
    EXPECT_NEAR(b.Get(1, 4, 43), 5000 + 1000 / 1.21, 1e-6);  // investments are not deducted
}

TEST(LccCalculation, NominalRateDiscountsAtTheRealRate) {
    Workbook b;
    b.General("Nominal", "Before Tax", 10.0, 2, 0.0, 1.75);
    b.A(1).SetFloat(8, 15, 1000);
    b.w->CalculateLCC();
    // 1.10 / 1.0175 - 1 is about 8.11 %. One year's factor is then 0.925, and the two payments are
    // worth 925.00 + 855.63 = 1780.63.
    const double dr = 1.10 / 1.0175 - 1;
    EXPECT_NEAR(b.w->GeneralResults[1], dr, 1e-12);
    EXPECT_NEAR(b.Get(1, 6, 60), dr, 1e-12);
    EXPECT_NEAR(b.Get(1, 12, 43), 1000 / (1 + dr) + 1000 / ((1 + dr) * (1 + dr)), 1e-6);
}

// Base: electricity $1,000 a year. Alternative: $1,250 invested, $250 a year.
// No discounting, no escalation: savings (column 25) -500 in year 1, +250 in year 2.
TEST(LccCalculation, TwoAlternativesPaybacksSirAndSummary) {
    Workbook b(1);
    b.General("Real", "Before Tax", 0.0, 25, 0.0);
    b.A(1).SetFloat(8, 15, 1000);
    b.A(2).SetFloat(8, 15, 250);
    b.A(2).SetFloat(3, 15, 1250);
    b.w->CalculateLCC();
    // Column 25 accumulates: 750 saved less the 1,250 invested leaves -500 after year 1, and
    // another 750 gives +250 after year 2.
    EXPECT_NEAR(b.Get(2, 25, 16), -500, 1e-9);
    EXPECT_NEAR(b.Get(2, 25, 17), 250, 1e-9);
    // The payback is interpolated in the year the sum turns positive: one full year plus 500 of
    // the 750 saved in year 2, or 1.67 years. Row 43 repeats it, and the cell of year 1 stays
    // empty because the sum was still negative.
    EXPECT_NEAR(b.Get(2, 26, 17), 1 + 500.0 / 750, 1e-12);
    EXPECT_NEAR(b.Get(2, 26, 43), 1 + 500.0 / 750, 1e-12);
    EXPECT_EQ(b.A(2).CellKind(26, 16), spread::SheetModel::kEmpty);
    EXPECT_NEAR(b.w->ComputeIncrementalPayback(2), 1 + 500.0 / 750, 1e-12);
    // Sheet 1 has no previous sheet to compare with, so the result is -1, the value for no
    // payback.
    EXPECT_EQ(b.w->ComputeIncrementalPayback(1), -1.0);

    EXPECT_EQ(b.Entry(0).GetString(0), "Base");
    EXPECT_EQ(b.Entry(0).GetString(1), "Alt R1");
    EXPECT_EQ(b.Entry(1).GetString(1), "Run 1");
    EXPECT_EQ(b.Entry(8).GetString(0), "$25000");
    EXPECT_EQ(b.Entry(8).GetString(1), "$7500");
    // Comparison entries have one column fewer than there are alternatives: column 0 compares
    // sheet 2 with sheet 1.
    EXPECT_EQ(b.Entry(9).GetString(0), "($1250)");  // one-time savings against the previous
    EXPECT_EQ(b.Entry(15).GetString(0), "$17500");
    // Entry 16 divides the investment by one year's savings, while entry 17 follows the discounted
    // sums. At a rate of 0 % they agree.
    EXPECT_EQ(b.Entry(16).GetString(0), "1.7");  // 1,250 / 750
    EXPECT_EQ(b.Entry(17).GetString(0), "1.7");
    // SIR = (25,000 - 6,250) / 1,250 = 15; AIRR = 15^(1/25) x 1.00 - 1.
    const double airr = std::pow(15.0, 1.0 / 25) - 1;
    EXPECT_EQ(b.Entry(18).GetString(0), "15.0");
    EXPECT_EQ(b.Entry(19).GetString(0), lcc::OneDecimal(airr * 100) + "%");
    EXPECT_EQ(b.Entry(26).GetString(0), "$17500");
    EXPECT_EQ(b.Entry(27).GetString(0), "1.7");
    EXPECT_EQ(b.Entry(28).GetString(0), "1.7");
    EXPECT_NEAR(b.Entry(28).GetFloat(0), 1.6667, 1e-4);
    EXPECT_EQ(b.Entry(29).GetString(0), "15.0");
    EXPECT_EQ(b.Entry(31).GetNumColumns(), 26);  // Alt1CumSavings, years 0-25
    EXPECT_NEAR(b.Entry(31).GetFloat(0), -1250, 1e-3);
    EXPECT_NEAR(b.Entry(31).GetFloat(2), 250, 1e-3);
    EXPECT_EQ(b.Entry(41).GetString(0), "Alt R1:  Run 1   ");
    // Entries 48 to 52 carry as numbers what entries 26 to 30 show as text, so the rounding of
    // "1.7" does not reach them.
    EXPECT_NEAR(b.Entry(48).GetFloat(0), 17500, 1e-3);
    EXPECT_NEAR(b.Entry(49).GetFloat(0), 1250.0 / 750, 1e-6);
    EXPECT_NEAR(b.Entry(50).GetFloat(0), 1 + 500.0 / 750, 1e-6);
    EXPECT_NEAR(b.Entry(51).GetFloat(0), 15, 1e-5);
    EXPECT_NEAR(b.Entry(52).GetFloat(0), 100 * airr, 1e-4);
}

TEST(LccCalculation, AirrOfASirOfOnePointEightAtThreePercent) {
    Workbook b(1);
    b.General("Real", "Before Tax", 3.0, 25, 0.0);
    const double upw = (1 - std::pow(1.03, -25)) / 0.03;
    b.A(1).SetFloat(8, 15, 2000);
    b.A(2).SetFloat(8, 15, 1000);
    // The yearly savings of 1,000 are worth 1000 x upw, about 17,413. Dividing by 1.8 sets the
    // investment to about 9,674 and so fixes the SIR at 1.8.
    b.A(2).SetFloat(3, 15, 1000 * upw / 1.8);
    b.w->CalculateLCC();
    EXPECT_NEAR(b.Entry(51).GetFloat(0), 1.8, 1e-5);
    EXPECT_NEAR(b.Entry(52).GetFloat(0), 5.45, 0.005);
    EXPECT_NEAR(b.Entry(52).GetFloat(0), 100 * (1.03 * std::pow(1.8, 1.0 / 25) - 1), 1e-4);
    // The unrounded rate is about 5.4504 %, just above the half, so one decimal gives 5.5.
    EXPECT_EQ(b.Entry(30).GetString(0), "5.5%");
}

TEST(LccCalculation, MoneyTexts) {
    EXPECT_EQ(lcc::MoneyText(1234.4), "$1234");
    EXPECT_EQ(lcc::DifferenceText(1234.4), "$1234");
    EXPECT_EQ(lcc::DifferenceText(-1234.4), "($1234)");
    EXPECT_EQ(lcc::DifferenceText(0), "$0");
}

TEST(LccCalculation, MendedPaybacksAndRatios) {
    // An alternative equal to the base: the first step compares 0 with 0
    // and gives year 0, never NaN.
    {
        Workbook b(1);
        b.General("Real", "Before Tax", 5.0, 10, 0.0);
        b.A(1).SetFloat(8, 15, 1000);
        b.A(2).SetFloat(8, 15, 1000);
        b.w->CalculateLCC();
        EXPECT_EQ(b.Get(2, 26, 16), 0.0);
        EXPECT_EQ(b.Get(2, 26, 43), 0.0);
        EXPECT_EQ(b.w->ComputeIncrementalPayback(2), 0.0);
    }
    // An investment that costs more every year: no payback ("n/a", -1),
    // a SIR below 0 gives AIRR "n/a" and -100.
    {
        Workbook b(1);
        b.General("Real", "Before Tax", 5.0, 10, 0.0);
        b.A(1).SetFloat(8, 15, 1000);
        // The alternative loses 100 a year, worth about -772 over ten years at 5 %, so the SIR is
        // -772 / 500, or about -1.54.
        b.A(2).SetFloat(8, 15, 1100);
        b.A(2).SetFloat(3, 15, 500);
        b.w->CalculateLCC();
        for (int r = 16; r <= 43; ++r) EXPECT_EQ(b.A(2).CellKind(26, r), spread::SheetModel::kEmpty) << r;
        EXPECT_EQ(b.Entry(28).GetString(0), "n/a");
        EXPECT_EQ(b.Entry(28).GetFloat(0), -1.0f);
        EXPECT_EQ(b.Entry(50).GetFloat(0), -1.0f);
        EXPECT_LT(b.Entry(51).GetFloat(0), 0.0f);
        EXPECT_EQ(b.Entry(29).GetString(0), "n/a");
        EXPECT_EQ(b.Entry(30).GetString(0), "n/a");
        // A fractional power of a negative SIR would be NaN, so the number is fixed at -100 to go
        // with the text "n/a".
        EXPECT_EQ(b.Entry(52).GetFloat(0), -100.0f);
        EXPECT_EQ(b.Entry(17).GetString(0), "n/a");
        EXPECT_FALSE(std::isnan(b.Entry(52).GetFloat(0)));
    }
}

TEST(LccEdgeCases, NoAlternativeGivesEmptyEntries) {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    host.documentPath = folder / "Office.zq2";
    CDlgLCCSpread w(host, "LCC", true, false, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    EXPECT_EQ(w.NumAlternatives(), 0);
    EXPECT_EQ(w.NumSheets(), 3);
    w.CalculateLCC();
    ASSERT_EQ(host.summary.m_components.GetSize(), 1);
    const auto& comp = host.summary.m_components.m_items[0];
    EXPECT_EQ(comp.m_name, "LCCSummaryData");
    // The number of entries does not depend on the alternatives: it is 53 here with none and 53
    // again with twelve. A reader can rely on the positions and has to check the columns.
    ASSERT_EQ(comp.m_results.size(), 53u);
    for (const auto& e : comp.m_results) EXPECT_EQ(e.GetNumColumns(), 0) << e.m_name;
    EXPECT_EQ(comp.m_results[52].m_name, "AdjInternalRateOfReturnCumVal");
    EXPECT_EQ(host.summaryCurrent, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

std::string Column(spread::SheetModel& s, int col, int first, int last) {
    // The bar after each cell makes empty ones visible: "4|4|4||" is three rates and an empty
    // fourth row.
    std::string out;
    for (int r = first; r <= last; ++r) out += s.GetText(col, r) + "|";
    return out;
}

TEST(LccEdgeCases, RateSources) {
    Workbook b;
    b.w->UserDefElecRates[0] = 2.5;
    b.w->UserDefElecRates[1] = 1.5;
    b.General("Real", "Before Tax", 5.0, 3);
    spread::SheetModel& a = b.A(1);
    // The default region (4) and sector (1): the table's electricity rates.
    const double* table = b.w->FuelEscalationTable[4][1][0];
    b.w->CalculateLCC();
    for (int y = 0; y < 3; ++y) EXPECT_NEAR(b.Get(1, 9, 16 + y), table[y], 1e-6) << y;
    EXPECT_EQ(a.CellKind(9, 19), spread::SheetModel::kEmpty);  // never longer than the years
    // A uniform rate replaces the table; clearing it restores the table.
    b.G().SetFloat(8, 31, 4.0);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    EXPECT_EQ(Column(a, 9, 16, 19), "4|4|4||");
    b.G().ClearCell(8, 31);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    EXPECT_NEAR(b.Get(1, 9, 17), table[1], 1e-6);
    // Region 5 takes the user rates whatever the uniform rate says.
    b.G().SetFloat(8, 31, 4.0);
    // The cell counts regions from 1 and the code from 0, so 6 here is region 5.
    b.G().SetInteger(8, 21, 6);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    // Only two user rates were given, so the third year's cell stays empty although the period has
    // three years.
    EXPECT_EQ(Column(a, 9, 16, 19), "2.5|1.5|||");
    // Region 6 (blank) or sector 3 (blank): empty columns.
    b.G().ClearCell(8, 21);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    EXPECT_EQ(Column(a, 9, 16, 19), "||||");
    // The column is pasted as text with one line for each year of the period. Three empty lines
    // clear the rates left by the run before.
    EXPECT_EQ(b.w->ElectricRateColumn, "\r\r\r");
    b.G().SetInteger(8, 21, 5);
    b.G().ClearCell(8, 24);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    EXPECT_EQ(Column(a, 9, 16, 19), "||||");
}

TEST(LccEdgeCases, SecondFuelZeroUsesFuelZeroAndSubtypeZero) {
    Workbook b;
    b.G().SetInteger(8, 27, 0);
    b.G().SetFloat(8, 31, 1.0);
    b.General("Real", "Before Tax", 5.0, 2, 1.0);
    // General() wrote 0 into this cell. It has to be empty for the second fuel to take its rates
    // from the table.
    b.G().ClearCell(8, 32);
    b.w->ReadGeneralInputs();
    b.w->CalculateLCC();
    EXPECT_EQ(b.w->SecondFuelType, 0);
    const double* fuel0 = b.w->FuelEscalationTable[4][1][0];
    EXPECT_NEAR(b.Get(1, 14, 16), fuel0[0], 1e-6);
    EXPECT_NEAR(b.Get(1, 14, 17), fuel0[1], 1e-6);
    // Earlier steps may have asked for costs already, so the list is emptied to count the two
    // queries of this call alone.
    b.host.costQueries.clear();
    b.w->FillFirstYearUtilityCosts();
    ASSERT_EQ(b.host.costQueries.size(), 2u);
    EXPECT_EQ(b.host.costQueries[0].second, 3);
    EXPECT_EQ(b.host.costQueries[1].second, 0);
    EXPECT_EQ(b.host.costQueries[0].first, b.folder / "Office - Baseline Design");
}

TEST(LccEdgeCases, ElevenAlternativesAndTheTwelfth) {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    host.documentPath = folder / "Office.zq2";
    host.db.measures = 11;
    for (int m = 0; m < 11; ++m) host.db.texts[{"Measure:Name", 0, m}] = "M" + std::to_string(m + 1);
    host.db.texts[{"MainWiz:BaselineEEMName", 0, 0}] = "Baseline";
    CDlgLCCSpread w(host, "LCC", false, true, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(false));
    ASSERT_EQ(w.NumAlternatives(), 12);
    // The baseline and eleven measures make 12 alternatives, and the three fixed sheets bring the
    // count to 15.
    EXPECT_EQ(w.NumSheets(), 15);
    EXPECT_EQ(w.SheetId(12), 1219);
    EXPECT_EQ(w.SheetId(13), 1220);
    // The ids run on from 1219 to 1220 and then jump to 1235, so an id cannot be worked out by
    // adding a constant to the sheet index.
    EXPECT_EQ(w.SheetId(14), 1235);
    w.CalculateLCC();
    const auto& E = host.summary.m_components.m_items[0].m_results;
    ASSERT_EQ(E.size(), 53u);
    // The cumulative savings start at entry 31 with Alt1, so entry 40 is the tenth and the last of
    // them. The eleventh has no such entry, though it does have its column in the others.
    EXPECT_EQ(E[40].m_name, "Alt10CumSavings");
    EXPECT_EQ(E[40].GetNumColumns(), 26);
    EXPECT_EQ(E[9].GetNumColumns(), 11);
    EXPECT_EQ(E[0].GetNumColumns(), 12);
    EXPECT_EQ(E[0].GetString(11), "Alt #11");
    EXPECT_EQ(E[1].GetString(11), "M11");
    EXPECT_EQ(E[1].GetString(0), "Baseline");
    EXPECT_TRUE(std::filesystem::exists(folder / "Office - M11.lcr"));
}

TEST(LccEdgeCases, IncentiveModeComparesWithTheStandardBuilding) {
    Workbook b(1, true);
    ASSERT_EQ(b.w->NumAlternatives(), 3);
    EXPECT_EQ(b.A(1).GetText(2, 3), "T24 Std");
    EXPECT_EQ(b.A(1).GetText(2, 4), "Base Design (Min T24)");
    EXPECT_EQ(b.A(2).GetText(2, 3), "Base");
    EXPECT_EQ(b.A(3).GetText(2, 3), "Alt R1");
    b.General("Real", "Before Tax", 0.0, 5, 0.0);
    b.A(1).SetFloat(8, 15, 3000);
    b.A(2).SetFloat(8, 15, 2000);
    b.A(3).SetFloat(8, 15, 1000);
    b.w->CalculateLCC();
    // Cumulative savings against sheet 1 (5 years x 1,000 and x 2,000);
    // incremental ones against the previous sheet.
    EXPECT_NEAR(b.Entry(26).GetFloat(0), 5000, 1e-3);
    EXPECT_NEAR(b.Entry(26).GetFloat(1), 10000, 1e-3);
    EXPECT_NEAR(b.Entry(15).GetFloat(1), 5000, 1e-3);
    // Column 25 also compares with sheet 1: 3000 - 1000 = 2000. Against the previous sheet it
    // would be 1000.
    EXPECT_NEAR(b.Get(3, 25, 16), 2000, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(b.folder / "Office - Baseline Design - ECW Standard Building.lcr"));
    EXPECT_TRUE(std::filesystem::exists(b.folder / "Office - R1 - ECW Proposed Building.lcr"));
}

TEST(LccEdgeCases, MendedYearChangePastesNewColumnsAndTheFuelTable) {
    Workbook b;
    EXPECT_EQ(b.w->FuelProjectionYear, 2009);
    EXPECT_EQ(b.w->DOEFiscalYear, 2009);
    b.General("Real", "Before Tax", 5.0, 3);
    b.w->CalculateLCC();
    // The rates are copied because ReadGeneralInputs loads the other year into the same table. A
    // pointer kept from before, like rates2008 below, would then show the new values.
    double rates2009[3];
    for (int y = 0; y < 3; ++y) {
        rates2009[y] = b.w->FuelEscalationTable[4][1][0][y];
        EXPECT_NEAR(b.Get(1, 9, 16 + y), rates2009[y], 1e-6) << y;
    }
    // The fiscal year alone changes: the 2008 file's rates reach the sheet.
    b.G().SetInteger(8, 10, 2008);
    b.w->ReadGeneralInputs();
    EXPECT_EQ(b.w->FuelProjectionYear, 2008);
    const double* rates2008 = b.w->FuelEscalationTable[4][1][0];
    // The two files must differ in these years, or the comparison after the next calculation would
    // also pass with the old column still in place.
    EXPECT_TRUE(rates2008[0] != rates2009[0] || rates2008[1] != rates2009[1] || rates2008[2] != rates2009[2]);
    b.w->CalculateLCC();
    for (int y = 0; y < 3; ++y) EXPECT_NEAR(b.Get(1, 9, 16 + y), rates2008[y], 1e-6) << y;
    // A year outside 2000-2037 is dropped.
    b.G().SetInteger(8, 10, 2040);
    b.w->ReadGeneralInputs();
    EXPECT_EQ(b.w->DOEFiscalYear, 2008);
    // Entries no file fills are 0 (sector 0 has no fuels 4 and 5).
    EXPECT_EQ(b.w->FuelEscalationTable[0][0][4][0], 0.0);
    EXPECT_EQ(b.w->FuelEscalationTable[0][0][5][29], 0.0);
    // The fuel table sheet: its titles, and no region text for region 6.
    const int fuelSheet = b.w->NumAlternatives() + 1;
    // The fuel table sheet is written while this flag is set, and FillSheet clears it again, as
    // the last line of the test checks.
    b.w->TableRefreshPending = true;
    b.w->FillSheet(fuelSheet);
    EXPECT_EQ(b.w->Sheet(fuelSheet).GetText(11, 3), "DOE-PROJECTED FUEL PRICE ESCALATION (2008 Projections)");
    EXPECT_EQ(b.w->Sheet(fuelSheet).GetText(11, 5), "United States Average");
    EXPECT_NEAR(b.Get(fuelSheet, 8, 9), b.w->FuelEscalationTable[4][1][0][0], 1e-6);
    // Row 9 is year 1, so row 38 is year 30, and column 18 is the last fuel of the last sector.
    EXPECT_NEAR(b.Get(fuelSheet, 18, 38), b.w->FuelEscalationTable[4][2][5][29], 1e-6);
    b.G().ClearCell(8, 21);
    b.w->ReadGeneralInputs();
    b.w->BuildFuelTableText();
    b.w->TableRefreshPending = true;
    b.w->FillSheet(fuelSheet);
    EXPECT_EQ(b.w->Sheet(fuelSheet).GetText(11, 5), "");
    // The blank region is index 6 inside, and the title counts from 1, hence 7.
    EXPECT_EQ(b.w->Sheet(fuelSheet).GetText(11, 4), "Census Region 7");
    EXPECT_FALSE(b.w->TableRefreshPending);
}

TEST(LccWorkbook, BuildsTheSheetsOfTheTable) {
    Workbook b(2);
    ASSERT_EQ(b.w->NumSheets(), 6);
    EXPECT_EQ(b.G().MaxCols(), 17);
    EXPECT_EQ(b.G().MaxRows(), 41);
    EXPECT_TRUE(b.G().IsRowHidden(0));
    EXPECT_TRUE(b.G().GetBool(15));
    EXPECT_EQ(b.A(1).MaxCols(), 58);
    EXPECT_EQ(b.A(1).MaxRows(), 71);
    EXPECT_TRUE(b.A(1).IsColHidden(10));
    EXPECT_TRUE(b.A(1).IsColHidden(57));
    EXPECT_TRUE(b.A(1).IsRowHidden(50));
    EXPECT_FALSE(b.A(1).IsRowHidden(43));
    EXPECT_EQ(b.w->Sheet(4).MaxCols(), 21);
    EXPECT_EQ(b.w->Sheet(5).MaxRows(), 40);
    EXPECT_TRUE(b.w->Tabs().empty());
    EXPECT_TRUE(b.w->Hidden());
    // With tabs, and LCCDebug showing the working rows and columns.
    TempFolder folder;
    FakeHost host;
    // The first workbook is still in scope, so its fixed clock holds for this one too.
    host.documentPath = folder / "Office.zq2";
    host.lccDebug = 1;
    CDlgLCCSpread w(host, "LCC", false, false, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(true));
    EXPECT_EQ(w.Tabs(), (std::vector<std::string>{"General LCC Data", "LCC0", "DOE Fuel Esc Rates",
                                                  "User Defined Fuel Esc Rates"}));
    EXPECT_FALSE(w.Sheet(1).IsRowHidden(50));
    EXPECT_TRUE(w.Sheet(1).IsColHidden(11));
}

TEST(LccWorkbook, TheHiddenCalculationAfterASeries) {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    host.documentPath = folder / "Office.zq2";
    host.parametricRuns = {{"R1", "Run 1"}, {"R2", "Run 2"}};
    // Costs are looked up by the document's path with the run's name added and the fuel number 3,
    // so these keys must match the names the workbook builds.
    host.firstYearCosts[{folder / "Office - Baseline Design", 3}] = 1000;
    host.firstYearCosts[{folder / "Office - R1", 3}] = 900;
    host.firstYearCosts[{folder / "Office - R2", 3}] = 800;
    ASSERT_TRUE(lcc::CalculateLifeCycleCostsHidden(host, false, false, true, false));
    EXPECT_TRUE(host.messages.empty());
    for (const char* f : {"Office - Baseline Design.lcr", "Office - R1.lcr", "Office - R2.lcr"})
        EXPECT_TRUE(std::filesystem::exists(folder / f)) << f;
    EXPECT_EQ(host.summaryCurrent, 1);
    const auto& E = host.summary.m_components.m_items.at(0).m_results;
    EXPECT_EQ(E[4].GetString(0), "$1000");
    // Column 1 belongs to R2, the third sheet: 1000 - 800 = 200.
    EXPECT_EQ(E[22].GetString(1), "$200");  // first-year utility savings of R2 against the base
}

TEST(LccWorkbook, MissingSeedsAreReportedAndTheSheetsStayEmpty) {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    host.documentPath = folder / "Office.zq2";
    host.wizardFolder = folder.path.string() + "/";
    // The rate file is copied so that its own message does not come before those for the seeds.
    std::filesystem::copy_file(std::string(TERMOVA_WIZARD_DATA_DIR) + "ENCOST09.txt", folder / "ENCOST09.txt");
    {
        std::ofstream bad(folder / "LCCx.ss3", std::ios::binary);
        // The third line has a cell kind the reader does not know, so this seed is present but
        // cannot be read. The message is the same as for an absent one, and the log gives the line
        // and the reason.
        bad << "TermovaSheet 1\r\nsize 58 71\r\ncell A1 Q - 0 - - 1\r\nend\r\n";
    }
    CDlgLCCSpread w(host, "LCC", false, false, false, false, false);
    ASSERT_TRUE(w.CreateSpreadsheets(true));
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"Unable to find seed spreadsheet for the General tab.",
                                        "Unable to find seed spreadsheet for the LCC X tab.",
                                        "Unable to find seed spreadsheet for the DOE Fuel Escalation Rates tab.",
                                        "Unable to find seed spreadsheet for the User Defined Fuel Escalation Rates tab."}));
    ASSERT_GE(host.logs.size(), 4u);
    EXPECT_EQ(host.logs[1], folder / "LCCx.ss3" + "(3): unknown cell kind \"Q\" (N, T or F)");
    EXPECT_EQ(w.Sheet(1).MaxCols(), 58);
    // The calculation runs on the empty sheets.
    w.CalculateLCC();
    EXPECT_EQ(host.summaryCurrent, 1);
}

}  // namespace
