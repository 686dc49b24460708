// The results view's arithmetic, as tables of cases worked by hand.
#include "results/results_view_math.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace results {
namespace {

// Letter paper at 1/300 inch: 2550 x 3300 = 12240 x 15840 twips; 0.65 inch
// = 195 dots = 936 twips; 720 twips = 0.5 inch = 150 dots.
TEST(ResultsViewMath, PageGeometry) {
    // The columns ending in 300 are in dots, the others in twips. In the first row 2550 - 2 x 195
    // = 2160 dots and 12240 - 2 x 936 = 10368 twips. Landscape swaps the two page sizes. With
    // report false the margins are 936 even though 0 is passed.
    struct Case {
        bool portrait, report;
        int margin;
        int pw, ph, left, top, pw300, ph300, prw, prh;
    } cases[] = {
        {true, false, 0, 12240, 15840, 936, -936, 2160, 2910, 10368, 13968},
        {false, false, 0, 15840, 12240, 936, -936, 2910, 2160, 13968, 10368},
        {true, true, 720, 12240, 15840, 720, -720, 2250, 3000, 10800, 14400},
        {false, true, 720, 15840, 12240, 720, -720, 3000, 2250, 14400, 10800},
        {true, true, 1440, 12240, 15840, 1440, -1440, 1950, 2700, 9360, 12960},
    };
    for (const Case& c : cases) {
        const PageGeometry g = ComputePageGeometry(c.portrait, c.report, c.margin, c.margin);
        EXPECT_EQ(g.pageWidth, c.pw);
        EXPECT_EQ(g.pageHeight, c.ph);
        EXPECT_EQ(g.leftMargin, c.left);
        // The vertical axis points up from the top of the page, so distances downwards are
        // negative.
        EXPECT_EQ(g.topMargin, c.top);
        EXPECT_EQ(g.printableWidth300, c.pw300);
        EXPECT_EQ(g.printableHeight300, c.ph300);
        EXPECT_EQ(g.printableWidth, c.prw);
        EXPECT_EQ(g.printableHeight, c.prh);
    }
}

// One centimetre = 567 twips, its half 283: total = page + 567; the page at
// (283, -283); the printable area from the margins; the window origin its
// top-left corner negated.
TEST(ResultsViewMath, LayoutAndScrollExtents) {
    const PageLayout l = LayoutPage(ComputePageGeometry(true, false, 0, 0));
    EXPECT_EQ(l.totalWidth, 12807);
    // 15840 + 567 = 16407, negative because the page runs downwards.
    EXPECT_EQ(l.totalHeight, -16407);
    EXPECT_EQ(l.page.left, 283);
    EXPECT_EQ(l.page.top, -283);
    EXPECT_EQ(l.page.right, 12523);
    EXPECT_EQ(l.page.bottom, -16123);
    // Half a centimetre plus the margin: 283 + 936 = 1219. The right edge adds the printable
    // width: 1219 + 10368 = 11587.
    EXPECT_EQ(l.printable.left, 1219);
    EXPECT_EQ(l.printable.right, 11587);
    EXPECT_EQ(l.printable.top, -1219);
    EXPECT_EQ(l.printable.bottom, -15187);
    EXPECT_EQ(l.originX, -1219);
    EXPECT_EQ(l.originY, 1219);
    // The fitted modes keep one side of the 10000 x 8000 window and scale the other by the page's
    // proportions. Fractions are cut, not rounded: 12807 x 1.25 = 16008.75 gives 16008. The level
    // counts only for the fixed zoom.
    struct Case {
        int mode, level, w, h;
    } cases[] = {
        {kFitWidth, 100, 10000, 12810},   // 16407 x 10000 / 12807 = 12810.9
        {kFitHeight, 100, 6244, 8000},    // 12807 x 8000 / 16407 = 6244.6
        {kFixedZoom, 125, 16008, 20508},  // x 1.25
        {kFixedZoom, 75, 9605, 12305},
        {7, 100, 567, 567},               // any other mode: one centimetre
    };
    for (const Case& c : cases) {
        const Extent e = ScrollExtent(c.mode, l, 10000, 8000, c.level);
        EXPECT_EQ(e.width, c.w) << c.mode << " " << c.level;
        EXPECT_EQ(e.height, c.h) << c.mode << " " << c.level;
    }
    // Only the width enters the factor; the height of 1 has no effect.
    EXPECT_FLOAT_EQ(FittedZoom(Extent{10000, 1}, l), 10000.0f / 12807.0f);
    PageLayout none;
    EXPECT_FLOAT_EQ(FittedZoom(Extent{10000, 1}, none), 1.0f);
}

// The levels are 75, 100, 125 and 150. Zooming in takes the next level strictly above the factor,
// zooming out the next strictly below, so 1.2 gives 125 and 100, while 1.25 gives 150 and 100.
// Beyond the ends the outermost level is the answer: 0.5 gives 75 both ways, 2.0 gives 150.
TEST(ResultsViewMath, ZoomSteps) {
    struct Case {
        float factor;
        int in, out;
    } cases[] = {{0.83f, 100, 75}, {1.5f, 150, 125}, {0.75f, 100, 75}, {1.0f, 125, 75},
                 {1.2f, 125, 100}, {0.5f, 75, 75},   {2.0f, 150, 150}, {1.25f, 150, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomInLevel(c.factor), c.in) << c.factor;
        EXPECT_EQ(ZoomOutLevel(c.factor), c.out) << c.factor;
    }
}

TEST(ResultsViewMath, CommandStates) {
    // Pages count from 0, so page 2 of 3 is the last and has no next. Zooming in stops at 1.5 and
    // zooming out at 0.75. Without a valid report paging is off but zooming stays; without the
    // toolbar all four are off.
    struct Case {
        bool toolbar;
        float zoom;
        bool valid;
        int page, pages;
        bool in, out, next, previous;
    } cases[] = {
        {true, 1.0f, true, 0, 3, true, true, true, false},
        {true, 1.5f, true, 2, 3, false, true, false, true},
        {true, 0.75f, true, 1, 3, true, false, true, true},
        {true, 1.0f, false, 0, 3, true, true, false, false},
        {false, 1.0f, true, 1, 3, false, false, false, false},
        {true, 1.0f, true, 0, 1, true, true, false, false},
    };
    for (const Case& c : cases) {
        const CommandStates s = ComputeCommandStates(c.toolbar, c.zoom, c.valid, c.page, c.pages);
        EXPECT_EQ(s.zoomIn, c.in);
        EXPECT_EQ(s.zoomOut, c.out);
        EXPECT_EQ(s.nextPage, c.next);
        EXPECT_EQ(s.previousPage, c.previous);
    }
    // The menu greys without asking for the toolbar.
    EXPECT_TRUE(ComputeMenuStates(1.0f, true, 1, 3).nextPage);
}

// Definitions: one page, one bound to a key type of three components, one
// page: five pages in all.
TEST(ResultsViewMath, PagingOverDefinitions) {
    // -1 stands for an unbound definition, which is one page; any other number is the count of
    // components, each with its own page: 1 + 3 + 1 = 5.
    const std::vector<int> defs = {-1, 3, -1};
    PageCursor c;
    // The page number runs on through the report while the component restarts with each
    // definition: after component 2, the last of three, comes definition 2 with component 0.
    const PageCursor forward[] = {{1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {4, 2, 0}};
    for (const PageCursor& want : forward) {
        ASSERT_TRUE(StepToNextPage(c, defs));
        EXPECT_EQ(c.page, want.page);
        EXPECT_EQ(c.pageDef, want.pageDef);
        EXPECT_EQ(c.component, want.component);
    }
    EXPECT_FALSE(StepToNextPage(c, defs));  // an unbound last definition
    // A refused step leaves the page where it was, so the way back can start from the same cursor.
    EXPECT_EQ(c.page, 4);
    // Going back into a bound definition lands on its last component, 3 - 1 = 2, not on its first.
    const PageCursor back[] = {{3, 1, 2}, {2, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const PageCursor& want : back) {
        ASSERT_TRUE(StepToPreviousPage(c, defs));
        EXPECT_EQ(c.page, want.page);
        EXPECT_EQ(c.pageDef, want.pageDef);
        EXPECT_EQ(c.component, want.component);
    }
    EXPECT_FALSE(StepToPreviousPage(c, defs));  // an unbound first definition
    // A bound last definition: its last component ends the report.
    PageCursor d{2, 1, 1};
    EXPECT_FALSE(StepToNextPage(d, {-1, 2}));
    // A bound first definition moved back from its first component.
    PageCursor e{0, 0, 0};
    EXPECT_FALSE(StepToPreviousPage(e, {2, -1}));
}

// The smaller the magnitude, the more decimals: none from 100, 1 from 10, 2 from 1, and so on up
// to 6 below 0.001. The sign is ignored, and zero is a case of its own with 1 decimal.
TEST(ResultsViewMath, TipDecimalsAndText) {
    struct Case {
        double v;
        int d;
    } cases[] = {{100, 0},    {-250, 0},   {0, 1},     {0.0005, 6}, {-0.0009, 6}, {0.001, 5}, {0.005, 5},
                 {0.01, 4},   {0.05, 4},   {0.1, 3},   {0.5, 3},    {1, 2},       {9.99, 2},  {10, 1},
                 {99.9, 1},   {-5, 2}};
    for (const Case& c : cases) EXPECT_EQ(TipDecimals(c.v), c.d) << c.v;
    // -99999 marks a missing value, so words take the place of the number and the unit stays.
    EXPECT_EQ(FormatTipText("Lights", -99999.0f, 1.0, " kWh"), "Lights:\n  <missing> kWh");
    EXPECT_EQ(FormatTipText("Lights", 1234.25f, 1.0, " kWh"), "Lights:\n  1,234 kWh");
    // The decimals come from the scaled value: 2.5e6 x 1e-6 = 2.5 gets two, where the raw value
    // would get none.
    EXPECT_EQ(FormatTipText("Space Heating", 2.5e6f, 1e-6, " MBtu"), "Space Heating:\n  2.50 MBtu");
    EXPECT_EQ(FormatTipText("Fans", 0.0f, 1.0, " kW"), "Fans:\n  0.0 kW");
}

// A divisor steps up only when the larger magnitude of max and min is above its limit, so 1000
// stays at 1 and 1000.5 moves to thousands. With base100 each limit is a hundred times higher:
// 100000 stays, 100001 moves. A minimum of -2000 counts as 2000.
TEST(ResultsViewMath, ValueScale) {
    struct Case {
        double max, min;
        bool parentheses, base100;
        double divisor;
        const char* suffix;
    } cases[] = {
        {1000, 0, true, false, 1, ""},
        {1000.5, 0, true, false, 1000, "(x000)"},
        {1000.5, 0, false, false, 1000, "x000"},
        {0, -2000, true, false, 1000, "(x000)"},
        {2e6, 0, true, false, 1e6, "(x000,000)"},
        {100000, 0, true, true, 1, ""},
        {100001, 0, true, true, 1000, "(x000)"},
        {5e8, 0, true, true, 1e6, "(x000,000)"},
        {1e12, 0, true, false, 1e9, "(x000,000,000)"},
        {2e12, 0, true, false, 1e12, "(x000,000,000,000)"},
        {5e14, 0, false, true, 1e12, "x000,000,000,000"},
    };
    for (const Case& c : cases) {
        const ValueScale s = ComputeChartValueScale(c.max, c.min, c.parentheses, c.base100);
        EXPECT_EQ(s.divisor, c.divisor) << c.max;
        EXPECT_EQ(s.suffix, c.suffix) << c.max;
    }
}

// Zero, negative and missing values share one dash with a trailing space. A scale loses its own
// parentheses and goes inside those of the header. Pie shares below 1.5 % and the whole pie stay
// blank, and 0.015 is rounded up to 2%.
TEST(ResultsViewMath, TableValues) {
    EXPECT_EQ(ChooseValueDecimals(10000), 0);
    EXPECT_EQ(ChooseValueDecimals(9999.9), 1);
    EXPECT_EQ(ChooseValueDecimals(1000), 1);
    EXPECT_EQ(ChooseValueDecimals(999.99), 2);
    EXPECT_EQ(FormatReportValue(0.0f, 2), "- ");
    EXPECT_EQ(FormatReportValue(-5.0f, 2), "- ");
    EXPECT_EQ(FormatReportValue(-99999.0f, 0), "- ");
    EXPECT_EQ(FormatReportValue(1234.567f, 2), "1,234.57");
    EXPECT_EQ(FormatReportValue(94392.0f, 0), "94,392");
    EXPECT_EQ(InsertScaleInHeader("Electric Consumption (kWh)", "(x000)"), "Electric Consumption (kWh x000)");
    EXPECT_EQ(InsertScaleInHeader("Gas Consumption (Btu)", "(x000,000)"), "Gas Consumption (Btu x000,000)");
    EXPECT_EQ(InsertScaleInHeader("Electric Consumption (kWh)", ""), "Electric Consumption (kWh)");
    EXPECT_EQ(PieShareLabel(0.01), "");   // a 1 % slice
    EXPECT_EQ(PieShareLabel(0.0149), "");
    EXPECT_EQ(PieShareLabel(0.015), "2%");
    EXPECT_EQ(PieShareLabel(0.5), "50%");
    EXPECT_EQ(PieShareLabel(0.99), "99%");
    EXPECT_EQ(PieShareLabel(1.0), "");    // the whole pie
}

// The leading and trailing spaces belong to the titles and are compared too. An axis stem can be
// null, so a caller has to check it before using it as text.
TEST(ResultsViewMath, CatalogueTables) {
    EXPECT_EQ(TipChartLabel(1, 0), 13);
    EXPECT_EQ(TipChartLabel(6, 3), 13);
    EXPECT_EQ(TipChartLabel(6, 4), 0);
    EXPECT_EQ(TipChartLabel(0, 0), 0);
    EXPECT_STREQ(Meter(0).energyTitle, " Electric Consumption (kWh) ");
    EXPECT_STREQ(Meter(3).demandTitle, " Chilled Water Demand (Btu/h) ");
    EXPECT_STREQ(Meter(1).axisStem, "Fuel Use (Btu");
    EXPECT_EQ(Meter(2).axisStem, nullptr);
}

}  // namespace
}  // namespace results
