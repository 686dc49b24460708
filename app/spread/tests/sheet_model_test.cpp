// The sheet model: formulas against values worked by hand, recalculation
// after a change, cycles, pasted blocks, range clear and suspended updating.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spread/sheet_model.h"

using spread::SheetModel;

namespace {

struct FormulaCase {
    const char* formula;
    double expected;
};

class SheetFormulaTest : public ::testing::TestWithParam<FormulaCase> {};

// A1 = 2, B1 = 3, C1 = 4.5, A2 = -1.25, A3 = "After Tax"; D1 is left empty.
void FillInputs(SheetModel& s) {
    s.SetFloat(1, 1, 2);
    s.SetFloat(2, 1, 3);
    s.SetFloat(3, 1, 4.5);
    s.SetFloat(1, 2, -1.25);
    s.SetText(1, 3, "After Tax");
}

TEST_P(SheetFormulaTest, GivesTheValueWorkedByHand) {
    SheetModel s("Test", 10, 10);
    FillInputs(s);
    ASSERT_TRUE(s.SetFormula(5, 5, GetParam().formula)) << GetParam().formula;
    double v = 0;
    ASSERT_TRUE(s.GetFloat(5, 5, v)) << GetParam().formula << " reads " << s.GetText(5, 5);
    EXPECT_NEAR(v, GetParam().expected, 1e-12) << GetParam().formula;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SheetFormulaTest,
    ::testing::Values(FormulaCase{"=A1+B1*C1", 2 + 3 * 4.5}, FormulaCase{"=(A1+B1)*C1", 22.5},
                      FormulaCase{"=B1-A1-A2", 3 - 2 + 1.25}, FormulaCase{"=C1/A1", 2.25},
                      FormulaCase{"=A1^B1^A1", 512},  // right-associative: 2^(3^2)
                      FormulaCase{"=-A1^2", -4},      // the power binds tighter than the sign
                      FormulaCase{"=(1+A1)^-B1", 1.0 / 27}, FormulaCase{"=SUM(A1:C1)", 9.5},
                      FormulaCase{"=SUM(A1:C2)+1", 9.5 - 1.25 + 1}, FormulaCase{"=MIN(A1:C2)", -1.25},
                      FormulaCase{"=MAX(A1:C1,10)", 10}, FormulaCase{"=PRODUCT(A1:C1)", 27},
                      FormulaCase{"=ABS(A2)", 1.25}, FormulaCase{"=ROUND(C1/7,3)", 0.643},
                      FormulaCase{"=ROUND(-2.5)", -3}, FormulaCase{"=IF(A1>B1,1,2)", 2},
                      FormulaCase{"=IF(A1<=2,10,20)", 10}, FormulaCase{"=IF(A3=\"after tax\",7)", 7},
                      FormulaCase{"=IF(A3<>\"After Tax\",7)", 0}, FormulaCase{"=$A$1+$B1+C$1", 9.5},
                      FormulaCase{"=D1+1", 1},       // an empty cell reads 0
                      FormulaCase{"=D1=0", 1}, FormulaCase{"=IF(D1=\"\",5,6)", 5},
                      FormulaCase{"= sum( a1 : b1 ) * 2", 10}, FormulaCase{"=1.5E2/3", 50}));

TEST(SheetModel, ErrorsSpreadAndNeverCrash) {
    SheetModel s("Test", 5, 5);
    FillInputs(s);
    const std::vector<std::string> bad = {"=A1/0", "=A3+1", "=Z99", "=A1:B1", "=10^400"};
    for (const auto& f : bad) {
        s.SetFormula(4, 4, f);
        EXPECT_TRUE(s.IsError(4, 4)) << f;
        double v;
        EXPECT_FALSE(s.GetFloat(4, 4, v)) << f;
        EXPECT_EQ(s.GetText(4, 4), "#ERR") << f;
    }
    s.SetFormula(4, 4, "=A1/0");
    s.SetFormula(5, 5, "=D4*2");
    EXPECT_TRUE(s.IsError(5, 5));
    // Text that does not parse is kept and reads as an error.
    EXPECT_FALSE(s.SetFormula(3, 3, "=SUM(A1"));
    std::string text;
    EXPECT_TRUE(s.GetFormula(3, 3, text));
    EXPECT_EQ(text, "=SUM(A1");
    EXPECT_TRUE(s.IsError(3, 3));
    // Nesting beyond the limit does not parse (and cannot exhaust the stack).
    EXPECT_FALSE(s.SetFormula(2, 2, "=" + std::string(5000, '(') + "1" + std::string(5000, ')')));
}

TEST(SheetModel, RecalculatesAfterAChangedInput) {
    SheetModel s("Alt", 5, 30);
    // A running sum down column B of the doubled column A.
    for (int r = 1; r <= 20; ++r) {
        s.SetFloat(1, r, r);
        s.SetFormula(2, r, r == 1 ? "=A1*2" : "=B" + std::to_string(r - 1) + "+A" + std::to_string(r) + "*2");
    }
    double v = 0;
    ASSERT_TRUE(s.GetFloat(2, 20, v));
    EXPECT_DOUBLE_EQ(v, 20 * 21);  // 2 x (1 + ... + 20)
    s.SetFloat(1, 1, 101);
    ASSERT_TRUE(s.GetFloat(2, 20, v));
    EXPECT_DOUBLE_EQ(v, 20 * 21 + 200);
    s.ClearCell(1, 1);
    ASSERT_TRUE(s.GetFloat(2, 20, v));
    EXPECT_DOUBLE_EQ(v, 20 * 21 - 2);
}

TEST(SheetModel, RefusesATwoCellCycleWithItsMessage) {
    SheetModel s("General", 5, 5);
    std::vector<std::string> messages;
    s.SetMessageSink([&](const std::string& m) { messages.push_back(m); });
    s.SetFloat(1, 1, 1);
    s.SetFormula(2, 2, "=C3+1");
    s.SetFormula(3, 3, "=B2*A1");
    s.SetFormula(4, 4, "=A1+5");
    EXPECT_TRUE(s.IsError(2, 2));
    EXPECT_TRUE(s.IsError(3, 3));
    double v = 0;
    ASSERT_TRUE(s.GetFloat(4, 4, v));  // a cell outside the cycle still calculates
    EXPECT_EQ(v, 6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Circular reference in sheet General at cell B2.");
    // Once the cycle is broken the cells calculate again.
    s.SetFloat(3, 3, 4);
    ASSERT_TRUE(s.GetFloat(2, 2, v));
    EXPECT_EQ(v, 5);
    // A cell reading itself through a range is a cycle too.
    s.SetFormula(5, 5, "=SUM(A1:E5)");
    EXPECT_TRUE(s.IsError(5, 5));
    EXPECT_EQ(messages.size(), 2u);
}

TEST(SheetModel, PastesABlockWithEmptyCells) {
    SheetModel s("Alt", 6, 6);
    s.SetFloat(2, 1, 99);   // cleared by the block's empty field
    s.SetFloat(2, 2, 98);   // the second line has one field only: kept
    s.SetFloat(1, 5, 7);    // below the block: kept
    const int written = s.PasteBlock(1, 1, 3, 4, "1.5\t\tx\r\r-2\t=A1*2\t3\t4\r");
    // Lines: "1.5,,x", "" (one empty field), "-2,=A1*2,3,4" (the 4th field lies outside the block).
    EXPECT_EQ(written, 7);
    double v = 0;
    EXPECT_TRUE(s.GetFloat(1, 1, v));
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(s.CellKind(2, 1), SheetModel::kEmpty);
    EXPECT_EQ(s.GetText(3, 1), "x");
    EXPECT_EQ(s.CellKind(1, 2), SheetModel::kEmpty);
    EXPECT_EQ(s.CellKind(2, 2), SheetModel::kNumber);
    EXPECT_TRUE(s.GetFloat(2, 3, v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(s.CellKind(4, 3), SheetModel::kEmpty);
    EXPECT_TRUE(s.GetFloat(1, 5, v));
    // Rate columns are pasted one value a line.
    EXPECT_EQ(s.PasteBlock(6, 1, 6, 3, "2.500000\r\r1.000000\r9\r"), 3);
    EXPECT_TRUE(s.GetFloat(6, 1, v));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(s.CellKind(6, 2), SheetModel::kEmpty);
    EXPECT_EQ(s.CellKind(6, 4), SheetModel::kEmpty);
}

TEST(SheetModel, ClearsARangeAndSuspendsUpdating) {
    SheetModel s("Fuel", 5, 5);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) s.SetFloat(c, r, c * 10 + r);
    s.ClearRange(4, 4, 2, 2);  // corners in any order
    EXPECT_EQ(s.CellKind(2, 2), SheetModel::kEmpty);
    EXPECT_EQ(s.CellKind(4, 4), SheetModel::kEmpty);
    EXPECT_EQ(s.CellKind(5, 4), SheetModel::kNumber);
    EXPECT_EQ(s.CellKind(1, 1), SheetModel::kNumber);

    s.SetFormula(5, 5, "=A1*2");
    double v = 0;
    ASSERT_TRUE(s.GetFloat(5, 5, v));
    EXPECT_EQ(v, 22);
    s.SuspendRecalc();
    s.SetFloat(1, 1, 50);
    ASSERT_TRUE(s.GetFloat(5, 5, v));
    EXPECT_EQ(v, 22);  // the last value while suspended
    s.ResumeRecalc();
    ASSERT_TRUE(s.GetFloat(5, 5, v));
    EXPECT_EQ(v, 100);
}

TEST(SheetModel, KeepsOptionsFormulaTextAndNames) {
    SheetModel s("General", 17, 41);
    s.SetBool(15, true);
    EXPECT_TRUE(s.GetBool(15));
    EXPECT_FALSE(s.GetBool(8));
    std::string f = "=1";
    for (int i = 0; i < 300; ++i) f += "+1";
    s.SetFormula(1, 1, f);
    std::string text;
    ASSERT_TRUE(s.GetFormula(1, 1, text));
    EXPECT_EQ(text.size(), 511u);
    double v;
    ASSERT_TRUE(s.GetFloat(1, 1, v));
    EXPECT_EQ(v, 301);
    EXPECT_FALSE(s.SetFloat(18, 1, 1));  // outside the sheet
    EXPECT_EQ(spread::CellName(1, 1), "A1");
    EXPECT_EQ(spread::CellName(58, 71), "BF71");
    EXPECT_EQ(spread::ColumnFromLetters("AA"), 27);
    int c = 0, r = 0;
    EXPECT_TRUE(spread::ParseCellName("$BE$43", c, r));
    EXPECT_EQ(c, 57);
    EXPECT_EQ(r, 43);
    EXPECT_FALSE(spread::ParseCellName("A0", c, r));
    EXPECT_FALSE(spread::ParseCellName("A1B", c, r));
}

}  // namespace
