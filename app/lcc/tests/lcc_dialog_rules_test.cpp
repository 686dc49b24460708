// The life-cycle cost dialog's rules as plain functions: the General sheet's
// leave-cell checks, the user-rate capture, the Delete key's cells, the print
// ranges, the control rectangles, the placement fit, and the measure
// wizard's base-year range.
#include "lcc/lcc_dialog_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lcc/lcc_spread.h"
#include "lcc_fixture.h"

namespace {

const std::string kYearsMsg10 =
    "There are not enough user defined rates entered in for 10 years.\nPlease reduce the number of years or add more "
    "rates before performing calculations.";
const std::string kYearsMsg4 =
    "There are not enough user defined rates entered in for 4 years.\nPlease reduce the number of years or add more "
    "rates before performing calculations.";

struct LeaveCase {
    int row;
    std::string text, years;
    int ratesSet;  // the first n electricity rates entered
    bool keep;
    std::vector<std::string> messages;
};

TEST(LccDialogRules, GeneralLeaveChecks) {
    const std::string r25 = "Please enter in a number between 1 and 25.";
    const LeaveCase cases[] = {
        {19, "0", "", 30, true, {r25}},
        {19, "26", "", 30, true, {r25}},
        {19, "", "", 30, true, {r25}},
        {19, "2.5", "", 30, true, {r25}},
        {19, "x", "", 30, true, {r25}},
        {19, "25", "", 30, false, {}},
        {19, "1", "", 30, false, {}},
        // 10 years, 8 rates: the message twice, the move goes on.
        {19, "10", "", 8, false, {kYearsMsg10, kYearsMsg10}},
        {17, "", "", 30, true, {"Please enter in a value for the Discount Rate before navigating to another cell."}},
        {17, "7", "", 30, false, {}},
        {21, "0", "", 30, true, {"Please enter in a number between 1 and 6."}},
        {21, "7", "", 30, true, {"Please enter in a number between 1 and 6."}},
        {21, "5", "4", 0, false, {}},
        // Region 6 with 4 years and no rates: four times, formatted with 4.
        {21, "6", "4", 0, false, {kYearsMsg4, kYearsMsg4, kYearsMsg4, kYearsMsg4}},
        {21, "6", "4", 4, false, {}},
        {24, "0", "", 30, true, {"Please enter in a number between 1 and 3."}},
        {24, "1", "", 30, false, {}},
        {24, "3", "", 30, false, {}},
        {24, "4", "", 30, true, {"Please enter in a number between 1 and 3."}},
        {27, "0", "", 30, false, {}},
        {27, "5", "", 30, false, {}},
        {27, "-1", "", 30, true, {"Please enter in a number between 0 and 5."}},
        {27, "6", "", 30, true, {"Please enter in a number between 0 and 5."}},
        {20, "anything", "", 0, false, {}},
    };
    for (const LeaveCase& c : cases) {
        double rates[lcc::kRateYears];
        for (int i = 0; i < lcc::kRateYears; ++i) rates[i] = i < c.ratesSet ? 2.0 : lcc::kUnsetRate;
        const lcc::LeaveCheck got = lcc::CheckGeneralLeave(8, c.row, c.text, c.years, rates, lcc::kRateYears);
        EXPECT_EQ(got.keep, c.keep) << "row " << c.row << " '" << c.text << "'";
        EXPECT_EQ(got.messages, c.messages) << "row " << c.row << " '" << c.text << "'";
    }
    // Other columns are not checked.
    double rates[lcc::kRateYears] = {};
    EXPECT_FALSE(lcc::CheckGeneralLeave(7, 19, "0", "", rates, lcc::kRateYears).keep);
}

TEST(LccDialogRules, UserRatesCapturedInRows9To38) {
    double elec[lcc::kRateYears], second[lcc::kRateYears];
    for (int i = 0; i < lcc::kRateYears; ++i) elec[i] = second[i] = lcc::kUnsetRate;
    EXPECT_TRUE(lcc::CaptureUserRate(3, 9, "1.5", elec, second));
    EXPECT_TRUE(lcc::CaptureUserRate(4, 38, "2.5", elec, second));
    EXPECT_FALSE(lcc::CaptureUserRate(3, 39, "9", elec, second));
    EXPECT_FALSE(lcc::CaptureUserRate(3, 8, "9", elec, second));
    EXPECT_FALSE(lcc::CaptureUserRate(5, 10, "9", elec, second));
    // An emptied cell keeps the old rate.
    EXPECT_FALSE(lcc::CaptureUserRate(3, 9, "", elec, second));
    EXPECT_DOUBLE_EQ(elec[0], 1.5);
    EXPECT_DOUBLE_EQ(second[29], 2.5);
    for (int i = 1; i < lcc::kRateYears; ++i) EXPECT_TRUE(lcc::IsUnset(elec[i])) << i;
}

TEST(LccDialogRules, DeleteKeyCells) {
    using K = lcc::SheetKind;
    struct Case {
        K kind;
        int col, row;
        bool clears;
    } cases[] = {
        {K::General, 8, 12, true},  {K::General, 8, 13, true},   {K::General, 8, 16, true},
        {K::General, 8, 17, true},  {K::General, 8, 19, true},   {K::General, 8, 21, true},
        {K::General, 8, 24, true},  {K::General, 8, 27, true},   {K::General, 8, 31, true},
        {K::General, 8, 32, true},  {K::General, 13, 18, true},  {K::General, 13, 23, true},
        {K::General, 8, 10, false}, {K::General, 8, 15, false},  {K::General, 13, 20, false},
        {K::General, 7, 19, false}, {K::Alternative, 2, 15, true}, {K::Alternative, 6, 40, true},
        {K::Alternative, 3, 27, true}, {K::Alternative, 5, 16, true}, {K::Alternative, 18, 15, true},
        {K::Alternative, 4, 20, false}, {K::Alternative, 2, 41, false}, {K::Alternative, 2, 14, false},
        {K::Alternative, 18, 16, false}, {K::Alternative, 24, 20, false}, {K::UserRates, 3, 9, true},
        {K::UserRates, 4, 38, true}, {K::UserRates, 3, 39, false}, {K::UserRates, 5, 10, false},
        {K::FuelTable, 3, 9, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lcc::IsDeletableCell(c.kind, c.col, c.row), c.clears)
            << static_cast<int>(c.kind) << " (" << c.col << "," << c.row << ")";
}

TEST(LccDialogRules, TabKindsAndPrintRanges) {
    // Two alternatives: tabs 0 | 1 2 | 3 | 4.
    EXPECT_EQ(lcc::KindOfTab(0, 2), lcc::SheetKind::General);
    EXPECT_EQ(lcc::KindOfTab(2, 2), lcc::SheetKind::Alternative);
    EXPECT_EQ(lcc::KindOfTab(3, 2), lcc::SheetKind::FuelTable);
    EXPECT_EQ(lcc::KindOfTab(4, 2), lcc::SheetKind::UserRates);
    struct Case {
        lcc::SheetKind kind;
        int col, row;
    } cases[] = {{lcc::SheetKind::General, 17, 33},
                 {lcc::SheetKind::Alternative, 41, 44},
                 {lcc::SheetKind::FuelTable, 25, 44},
                 {lcc::SheetKind::UserRates, 12, 44}};
    for (const Case& c : cases) {
        const lcc::PrintRange r = lcc::PrintRangeOf(c.kind);
        EXPECT_EQ(r.lastCol, c.col);
        EXPECT_EQ(r.lastRow, c.row);
    }
}

TEST(LccDialogRules, ControlRectanglesOfAWindow) {
    // 1000 x 700 with c = 3, each corner worked from the layout: Done at
    // (W - 95, H - 56 - c) .. (W - 24, H - 33 - c), and so on.
    const lcc::DialogControlRects r = lcc::ComputeDialogControlRects(1000, 700, 3);
    EXPECT_EQ(r.done, (lcc::ControlRect{905, 641, 976, 664}));
    EXPECT_EQ(r.print, (lcc::ControlRect{804, 641, 875, 664}));
    EXPECT_EQ(r.formula, (lcc::ControlRect{10, 641, 774, 664}));
    EXPECT_EQ(r.tabs, (lcc::ControlRect{10, 10, 980, 631}));
    EXPECT_EQ(r.sheets, (lcc::ControlRect{20, 50, 960, 611}));
    // The smallest window keeps every control a positive size.
    const lcc::DialogControlRects m = lcc::ComputeDialogControlRects(lcc::kMinDialogWidth, lcc::kMinDialogHeight, 3);
    for (const lcc::ControlRect& x : {m.done, m.print, m.formula, m.tabs, m.sheets}) {
        EXPECT_GT(x.right, x.left);
        EXPECT_GT(x.bottom, x.top);
    }
    // c: 22 - 1.19 x 16 = 2.96 -> 3; 18 - 1.19 x 13 = 2.53 -> 3; 20 - 19.04 -> 1.
    EXPECT_EQ(lcc::CaptionCorrection(22, 16), 3);
    EXPECT_EQ(lcc::CaptionCorrection(18, 13), 3);
    EXPECT_EQ(lcc::CaptionCorrection(20, 16), 1);
}

struct YearCase {
    int y;
    bool hasStatus;
    int stored;  // 0: none stored
    int analysis;  // 0: none
    int fiscal;  // expected, 0: untouched (absent)
    int lo, hi;
};

TEST(LccDialogRules, MeasureWizardBaseYearRange) {
    const YearCase cases[] = {
        // Stored 2013 beyond 2008 + 4: the analysis year when in 2008-2012, else 2008.
        {2008, true, 2013, 2010, 2010, 2008, 2012},
        {2008, true, 2013, 2014, 2008, 2008, 2012},
        {2008, true, 2013, 0, 2008, 2008, 2012},
        // A stored year in range with a status stays; without one it is replaced.
        {2008, true, 2011, 2009, 2011, 2008, 2012},
        {2008, false, 2011, 2009, 2009, 2008, 2012},
        // No fuel file: 0 and 0, the fiscal year untouched.
        {0, true, 2013, 2010, 2013, 0, 0},
        {2038, true, 2013, 2010, 2013, 0, 0},
        {1970, false, 0, 0, 1970, 1970, 1974},
    };
    for (const YearCase& c : cases) {
        lcc_test::FakeDatabase db;
        if (c.stored) db.ints[{"MainWiz:LCC_FiscalYear", 0, 0}] = c.stored;
        if (c.analysis) db.ints[{"MainWiz:AnalysisYear", 0, 0}] = c.analysis;
        lcc::SetFuelBaseYearRange(db, c.y, c.hasStatus);
        int v = 0;
        EXPECT_TRUE(db.GetInt("MainWiz:LCC_FiscalYear", 0, 0, v) || c.fiscal == 0);
        EXPECT_EQ(v, c.fiscal) << c.y << " " << c.stored;
        int lo = -1, hi = -1;
        db.GetInt("MainWiz:LCC_FiscalYearRng", 0, 0, lo);
        db.GetInt("MainWiz:LCC_FiscalYearRng", 1, 0, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        // Every write carries status 1.
        for (const std::string& w : db.writes) EXPECT_EQ(w.substr(w.size() - 2), "/1") << w;
    }
}

TEST(LccDialogRules, DeletedMeasureRepointsOnlyUserSetFollowers) {
    // Measures A B C D; B is deleted; C and D build on B, D's reference was
    // set by the rules (not status 7); A is earlier.
    const std::vector<std::string> operateOn = {"B", "", "B", "B"};
    const std::vector<bool> userSet = {true, true, true, false};
    EXPECT_EQ(lcc::RepointedMeasures(1, 4, operateOn, userSet, "B"), (std::vector<int>{2}));
    EXPECT_TRUE(lcc::RepointedMeasures(1, 4, operateOn, userSet, "").empty());
}

}  // namespace
