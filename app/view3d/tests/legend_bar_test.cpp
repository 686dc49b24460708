// The colour legend bar on the office's colour schemes (offscreen): its rows
// per shown facet type, the swatches' colours per background, and its size
// beside a view too low for it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cindrel/model.h"
#include "document/facet_colors.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"
#include "view3d/legend_bar.h"
#include "office_model.h"

namespace {

using namespace view3d;

// Checks the legend bar from its arithmetic up to its filled grid. The first two tests need no
// database: they cover the truncation of colour components and the size calculation. The fixture
// then opens the office's colour schemes, and its tests fill a bar from a facet state, whose
// options and shown types decide the rows, and a background number, which decides the colour
// columns and the text colour.
TEST(View3dLegend, SwatchBytesAreTruncated) {
    EXPECT_EQ(SwatchByte(0.090f), 22);
    EXPECT_EQ(SwatchByte(1.0f), 255);
    EXPECT_EQ(SwatchByte(0.639f), 162);
}

TEST(View3dLegend, ALegendTallerThanTheViewIsCutToWholeRowsWithAScrollBar) {
    // 11 rows of 20: 220 + 2 + 4 = 226 high, 100 + 2 + 29 = 131 wide.
    LegendLayout l = CalcLegendLayout(100, 11, 20, 500, 16);
    EXPECT_EQ(l.size, QSize(131, 226));
    EXPECT_FALSE(l.verticalScrollBar);
    EXPECT_EQ(l.visibleRows, 11);
    // A view 150 high: 226 - 4 x 20 = 146 fits, 7 rows, 16 wider.
    l = CalcLegendLayout(100, 11, 20, 150, 16);
    EXPECT_EQ(l.size, QSize(147, 146));
    EXPECT_TRUE(l.verticalScrollBar);
    EXPECT_EQ(l.visibleRows, 7);
}

class LegendBar : public ::testing::Test {
protected:
    // The default tables are reset before the schemes are opened, because opening stores those
    // tables in the database.
    void SetUp() override {
        util::SetMeasuredFont(16, 7);
        util::InitSharedGDIObjects(nullptr);
        shell::ResetDefaultColorTables();
        ASSERT_TRUE(view3dtest::OpenOfficeColorSchemes());
    }
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
    }
};

TEST_F(LegendBar, RowsOfTheShownFacetTypesWallsFirst) {
    C3DColorLegendBar bar(nullptr);
    EXPECT_EQ(bar.windowTitle(), "Color Legend");
    EXPECT_EQ(bar.objectName(), "32963");
    EXPECT_EQ(bar.allowedAreas(), Qt::NoDockWidgetArea);
    FacetState s = InitialFacetState();
    bar.FillLegend(false, s, 0);
    // Eight wall rows come first and three window rows follow, so row 8 is the first of the
    // windows; hiding type 1 below leaves the eight.
    ASSERT_EQ(bar.RowCount(), 11);
    EXPECT_EQ(bar.Grid()->GetItemText(0, 0), "Exterior Walls");
    EXPECT_EQ(bar.Grid()->GetItemText(8, 0), "Windows");
    // The cast gives null for another kind of cell, so it is checked before the colours are read.
    auto* swatch = dynamic_cast<spread::CGridColorCell*>(bar.Grid()->GetCell(0, 1));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->m_innerColor, QColor(162, 153, 147));  // 0.639 0.600 0.580 x 255
    EXPECT_EQ(swatch->m_frameColor, QColor(111, 102, 86));   // 0.439 0.400 0.341
    EXPECT_EQ(bar.Grid()->GetItemFgColour(0, 0), QColor(Qt::white));
    s.legendShown[1] = false;
    bar.FillLegend(true, s, 0);
    EXPECT_EQ(bar.RowCount(), 8);
    s.legendShown[0] = false;
    bar.FillLegend(true, s, 0);
    // With both types hidden the legend is simply empty; filling it with no rows has to work.
    EXPECT_EQ(bar.RowCount(), 0);
}

TEST_F(LegendBar, AWhiteBackgroundShowsTheWhiteColumnsWithBlackText) {
    C3DColorLegendBar bar(nullptr);
    FacetState s = InitialFacetState();
    s.options[0] = 1;  // by construction
    bar.FillLegend(false, s, 1);
    // Three construction rows, then the three window rows, which keep their own option; the first
    // window row therefore moves to index 3.
    ASSERT_EQ(bar.RowCount(), 3 + 3);
    EXPECT_EQ(bar.Grid()->GetItemText(0, 0), "Wall");
    EXPECT_EQ(bar.Grid()->GetItemFgColour(0, 0), QColor(Qt::black));
    EXPECT_EQ(bar.Grid()->GetItemBkColour(0, 0), QColor(Qt::white));
    // Doors are not rows; floors neither: the windows' white fill.
    auto* windows = dynamic_cast<spread::CGridColorCell*>(bar.Grid()->GetCell(3, 1));
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->m_innerColor, QColor(51, 188, 255));  // 0.200 0.741 1.0
    // A height of 2000 leaves room for the six rows. In the layout 29 is a fixed part of the
    // width, so a wider result shows that the text was measured too.
    const QSize size = bar.CalcDynamicLayout(2000);
    EXPECT_GT(size.width(), 29);
}

}  // namespace
