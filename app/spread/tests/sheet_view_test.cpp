// A sheet model shown in the spreadsheet kit and a typed value taken back.
#include <gtest/gtest.h>

#include "spread/sheet_view.h"

namespace {

TEST(SheetView, ShowsTheModelAndTakesTypedValuesBack) {
    spread::SheetModel model("LCC0", 6, 8);
    model.SetFloat(2, 2, 1000);
    model.SetDress(2, 2, {"%.2f", false, "", ""});
    model.SetFormula(3, 2, "=B2*1.03");
    model.SetDress(3, 2, {"%.2f", true, "#f0f0f0", "#000080"});
    model.SetText(1, 1, "Year");
    model.SetFormula(4, 2, "=C2/0");
    model.ShowCol(5, false);
    model.ShowRow(0, false);
    model.SetColWidth(1, 10);
    spread::TSpread view;
    spread::ShowSheetModel(view, model);
    EXPECT_EQ(view.GetMaxCols(), 6);
    EXPECT_EQ(view.GetMaxRows(), 8);
    EXPECT_EQ(view.GetText(1, 1), "Year");
    EXPECT_EQ(view.GetText(2, 2), "1000.00");
    EXPECT_EQ(view.GetText(3, 2), "1030.00");
    EXPECT_EQ(view.GetText(4, 2), "#ERR");
    EXPECT_TRUE(view.IsColHidden(5));
    EXPECT_TRUE(view.IsRowHidden(0));
    EXPECT_FALSE(view.IsColHidden(4));
    EXPECT_TRUE(view.IsLocked(3, 2));
    EXPECT_EQ(view.GetBackColor(3, 2), QColor("#f0f0f0"));
    EXPECT_EQ(view.ColWidthPixels(1), 10 * QFontMetrics(view.font()).averageCharWidth());

    // The user types a new first-year cost: the model takes it and recalculates.
    view.TypeIntoCell(2, 2, "2000");
    EXPECT_TRUE(spread::TakeCellFromView(view, 2, 2, model));
    EXPECT_FALSE(spread::TakeCellFromView(view, 2, 3, model));  // nothing typed
    double v = 0;
    ASSERT_TRUE(model.GetFloat(3, 2, v));
    EXPECT_DOUBLE_EQ(v, 2060);
    spread::ShowSheetModel(view, model);
    EXPECT_EQ(view.GetText(3, 2), "2060.00");
    // A locked cell is left alone; a text stays a text.
    view.SetText(3, 2, "5");
    EXPECT_FALSE(spread::TakeCellFromView(view, 3, 2, model));
    view.TypeIntoCell(1, 3, "Real");
    EXPECT_TRUE(spread::TakeCellFromView(view, 1, 3, model));
    EXPECT_EQ(model.CellKind(1, 3), spread::SheetModel::kText);
    view.TypeIntoCell(2, 2, "");
    EXPECT_TRUE(spread::TakeCellFromView(view, 2, 2, model));
    EXPECT_EQ(model.CellKind(2, 2), spread::SheetModel::kEmpty);
}

}  // namespace
