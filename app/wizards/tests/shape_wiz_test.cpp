// The hourly-profile wizard's plain parts against values worked out by hand.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"

#include "quorvel/quorvel.h"
#include "wizards/shape_wiz.h"

namespace {

using namespace wizards;

TEST(ShapeWiz, ProfileTypesOfferedByTheModelledEnduses) {
    std::vector<int> model(20, 0);
    std::vector<int> rows = OfferedProfileTypes(model);
    ASSERT_EQ(rows, std::vector<int>{0});  // occupancy always
    model[12] = 1;                          // task lighting (end use 13)
    model[0] = 1;                           // ambient lighting (end use 1)
    rows = OfferedProfileTypes(model);
    ASSERT_EQ(rows, (std::vector<int>{0, 1, 2}));
    EXPECT_STREQ(ShapeWizProfileTypes()[2].label, "Task Lighting Profiles");
    EXPECT_EQ(InitialProfileTypeRow(rows, 140), 2);
    // A type not offered (office equipment) selects the first.
    EXPECT_EQ(InitialProfileTypeRow(rows, 135), 0);
    EXPECT_EQ(InitialProfileTypeRow({}, 132), -1);
    EXPECT_EQ(ShapeWizProfileTypes().size(), 13u);
}

TEST(ShapeWiz, HourEdgeValues) {
    // 50 + 50/18 + 50/6.
    EXPECT_NEAR(ShapeWizHourEdgeValue(50, 100, 0, 6), 50 + 50.0 / 18 + 50.0 / 6, 1e-12);
    EXPECT_NEAR(ShapeWizHourEdgeValue(50, 100, 0, 6), 61.111, 1e-3);
    // A flat profile: every edge is the hour's value.
    for (double n : {1.0, 6.0, 12.0}) EXPECT_EQ(ShapeWizHourEdgeValue(37.5, 37.5, 37.5, n), 37.5);
    EXPECT_EQ(ShapeWizHourEdgeValue(20, 20 + 5e-7, 90, 4), 20);
}

TEST(ShapeWiz, DayPlotGeometryAtAThousandBySixHundred) {
    // Character 8 x 16 pixels: a horizontal and a vertical unit are 2 pixels.
    const DayPlotGeometry g = DayPlot(1000, 600, 8, 16);
    EXPECT_EQ(g.r, 34);          // (1000 - 120 - 60) / 24
    EXPECT_EQ(g.rest, 124);      // 1000 - 816 - 60
    EXPECT_EQ(g.x0, 82);         // 60 + 1240 / 55
    EXPECT_EQ(g.x1, 899);        // 82 + 816 + 1
    EXPECT_EQ(g.b, 20);          // 34 x 6 / 10
    EXPECT_EQ(g.barOffset, 7);   // (34 - 20) / 2 + 0.5
    EXPECT_EQ(g.y0, 60);
    EXPECT_EQ(g.y1, 480);
    EXPECT_DOUBLE_EQ(g.f, 4.2);
    EXPECT_EQ(BarLeft(g, 0), 90);
    EXPECT_EQ(BarLeft(g, 23), 872);   // 82 + 782 + 7 + 1
    EXPECT_EQ(HourLineX(g, 8), 338);  // 82 + 238 + 17 + 1
    EXPECT_EQ(ValueY(g, 80), 144);    // 480 - (336 + 0.49)
    EXPECT_EQ(ValueY(g, 25.1), 375);  // 480 - (105.42 + 0.49)
    EXPECT_EQ(ShiftControlLeft(g, 8, 70), 303);
}

TEST(ShapeWiz, OccupiedHoursShaded) {
    using V = std::vector<HourSpan>;
    EXPECT_EQ(OccupiedSpans(18, 7), (V{{0, 7}, {18, 24}}));
    EXPECT_EQ(OccupiedSpans(8, 18), (V{{8, 18}}));
    // Open 24 with close 7: the spans 0-7 and 0-24, the whole day.
    EXPECT_EQ(OccupiedSpans(24, 7), (V{{0, 7}, {0, 24}}));
    EXPECT_EQ(OccupiedSpans(8, 8), (V{{0, 24}}));
    EXPECT_EQ(OccupiedSpans(25, 5), (V{{0, 24}}));
    for (auto [a, b] : {std::pair<int, int>{0, 7}, {26, 7}, {8, 25}, {8, 0}, {-1, -1}})
        EXPECT_TRUE(OccupiedSpans(a, b).empty()) << a << " " << b;
}

TEST(ShapeWiz, ControlsPushedApart) {
    int mx = 100, mn = 110;
    PushExtremesApart(mx, mn, 40);  // shortfall 30: 15 each
    EXPECT_EQ(mx, 85);
    EXPECT_EQ(mn, 125);
    mx = 100, mn = 109;  // shortfall 31: 15 each (rounded down)
    PushExtremesApart(mx, mn, 40);
    EXPECT_EQ(mx, 85);
    EXPECT_EQ(mn, 124);
    mx = 0, mn = 10;  // a centre not positive keeps both
    PushExtremesApart(mx, mn, 40);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(mn, 10);
    mx = 100, mn = 150;
    PushExtremesApart(mx, mn, 40);
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(mn, 150);

    int s = 300, e = 330;  // overlap 300 + 70 + 4 - 330 = 44: 22 each
    PushShiftsApart(s, e, 70, 4);
    EXPECT_EQ(s, 278);
    EXPECT_EQ(e, 352);
    s = 300, e = 331;  // 43: 22 each (rounded up)
    PushShiftsApart(s, e, 70, 4);
    EXPECT_EQ(s, 278);
    EXPECT_EQ(e, 353);
    s = 330, e = 300;  // the start right of the end
    PushShiftsApart(s, e, 70, 4);
    EXPECT_EQ(e, 278);
    EXPECT_EQ(s, 352);
    s = 100, e = 300;
    PushShiftsApart(s, e, 70, 4);
    EXPECT_EQ(s, 100);
    EXPECT_EQ(e, 300);
}

TEST(ShapeWiz, WeekStripCellsAndHits) {
    // Gap 20 and minimum cell 144 pixels: 11 gaps and 10 cells need 1660.
    const WeekStrip narrow = WeekStripCells(800, 20, 144);
    EXPECT_EQ(narrow.cellWidth, 144);
    EXPECT_EQ(narrow.scrollWidth, 1660);
    const WeekStrip wide = WeekStripCells(2000, 20, 144);
    EXPECT_EQ(wide.cellWidth, 178);  // (2000 - 220) / 10
    EXPECT_EQ(wide.scrollWidth, 2000);
    EXPECT_EQ(wide.CellLeft(1, 20), 218);
    EXPECT_EQ(WeekStripHit(wide, 20, 19), -1);
    EXPECT_EQ(WeekStripHit(wide, 20, 20), 0);
    EXPECT_EQ(WeekStripHit(wide, 20, 197), 0);
    EXPECT_EQ(WeekStripHit(wide, 20, 205), -1);
    EXPECT_EQ(WeekStripHit(wide, 20, 218), 1);
    EXPECT_EQ(WeekStripHit(wide, 20, 20 + 9 * 198 + 177), 9);
}

TEST(ShapeWiz, RememberedPlacement) {
    WindowPlacement p;
    ASSERT_TRUE(ParseWindowPlacement("10,20,810,620,1,0", p));
    EXPECT_EQ(FormatWindowPlacement(p), "10,20,810,620,1,0");
    for (const char* bad : {"10,20,810,620,1", "1,2,3,4,5,6,7", "a,b,c,d,e,f", "", "1,2,3,4,5,x"})
        EXPECT_FALSE(ParseWindowPlacement(bad, p)) << bad;
    const WindowPlacement inside{10, 20, 810, 620, 1, 0};
    EXPECT_EQ(FormatWindowPlacement(FitPlacement(inside, 0, 0, 1280, 800)), "10,20,810,620,1,0");
    // Partly off the desktop: centred, 800 x 600 on 1280 x 800.
    EXPECT_EQ(FormatWindowPlacement(FitPlacement({-50, 20, 750, 620, 1, 0}, 0, 0, 1280, 800)), "240,100,1040,700,1,0");
    // Larger than the desktop: the desktop less 10, 10, 10 and 40.
    EXPECT_EQ(FormatWindowPlacement(FitPlacement({0, 0, 1400, 900, 1, 0}, 0, 0, 1280, 800)), "10,10,1270,760,1,0");
}

// An office day: unoccupied 5, a rise at 8 (20), occupied 90 with a lunch dip
// of 50 at 12, a fall at 17 (30) and 18 (10).
std::vector<double> OfficeDay() {
    std::vector<double> v(24, 5);
    v[8] = 20;
    for (int h : {9, 10, 11, 13, 14, 15, 16}) v[static_cast<size_t>(h)] = 90;
    v[12] = 50;
    v[17] = 30;
    v[18] = 10;
    return v;
}

TEST(ShapeWiz, ANewExtremeRescalesTheDay) {
    const std::vector<double> day = OfficeDay();
    // Maximum 80: v' = 5 + (v - 5) x 75 / 85.
    const std::vector<double> lower = quorvel::RescaleDay(day, true, 80);
    EXPECT_DOUBLE_EQ(lower[10], 80);
    EXPECT_DOUBLE_EQ(lower[0], 5);
    EXPECT_NEAR(lower[12], 44.70588235, 1e-8);
    EXPECT_NEAR(lower[8], 18.23529412, 1e-8);
    EXPECT_NEAR(lower[17], 27.05882353, 1e-8);
    EXPECT_NEAR(lower[18], 9.41176471, 1e-8);
    // Minimum 0: v' = (v - 5) x 90 / 85.
    const std::vector<double> floor0 = quorvel::RescaleDay(day, false, 0);
    EXPECT_DOUBLE_EQ(floor0[0], 0);
    EXPECT_DOUBLE_EQ(floor0[9], 90);
    EXPECT_NEAR(floor0[12], 47.64705882, 1e-8);
    // A flat day moves to the new level; values stay within 0-100.
    EXPECT_EQ(quorvel::RescaleDay(std::vector<double>(24, 40), true, 60), std::vector<double>(24, 60));
    EXPECT_DOUBLE_EQ(quorvel::RescaleDay(day, true, 140)[10], 100);
}

TEST(ShapeWiz, OperatingHoursMakeTheDay) {
    // (open, close, percent) -> the hours at full and half percent, by hand.
    struct Case {
        double open, close, percent;
        std::vector<int> full, half;
    };
    const Case cases[] = {
        {8, 18, 90, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {7, 18}},
        {22, 6, 50, {22, 23, 0, 1, 2, 3, 4, 5}, {21, 6}},   // open overnight
        {1, 24, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, {0}},
        {9, 9, 40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, {}},
        {0, 0, 90, {}, {}},   // no hours: closed
        {8, 25, 90, {}, {}},  // an hour outside 1-24
        {8, 18, 140, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {7, 18}},  // within 0-100
    };
    for (const Case& c : cases) {
        const double p = std::min(c.percent, 100.0);
        std::vector<double> expected(24, 0.0);
        for (int h : c.full) expected[static_cast<size_t>(h)] = p;
        for (int h : c.half) expected[static_cast<size_t>(h)] = p / 2;
        EXPECT_EQ(quorvel::OperatingDayProfile(c.open, c.close, c.percent), expected) << c.open << "-" << c.close;
    }
}

TEST(ShapeWiz, ShiftsMoveTheRiseAndTheFall) {
    const std::vector<double> day = OfficeDay();
    std::vector<double> later = day;
    later[8] = later[9] = 5;  // the rise two hours later
    EXPECT_EQ(quorvel::ShiftDayEdge(day, true, 2), later);
    std::vector<double> earlier = day;
    earlier[6] = earlier[7] = 20;  // two hours earlier at the first occupied level
    EXPECT_EQ(quorvel::ShiftDayEdge(day, true, -2), earlier);
    std::vector<double> longer = day;
    longer[19] = 10;
    EXPECT_EQ(quorvel::ShiftDayEdge(day, false, 1), longer);
    std::vector<double> shorter = day;
    shorter[17] = shorter[18] = 5;
    EXPECT_EQ(quorvel::ShiftDayEdge(day, false, -2), shorter);
    EXPECT_EQ(quorvel::ShiftDayEdge(std::vector<double>(24, 40), true, 3), std::vector<double>(24, 40));
}

}  // namespace

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// The shipped rule list over one profile: the day reshaped as computed by
// hand above.
TEST(ShapeWizRules, TheShippedListReshapesTheEditedDay) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
    ASSERT_EQ(InitQuorvelDLL(), 1);
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    const int shape = ZIV_GetDBComponentID("ShapeWiz");
    ASSERT_TRUE(ZIV_CreateObject(shape, "Occ Office S1"));
    const long monday = ZIV_GetDatabaseID("ShapeWiz:FinalMon"), tuesday = ZIV_GetDatabaseID("ShapeWiz:FinalTue");
    const std::vector<double> day = OfficeDay();
    for (int h = 0; h < 24; ++h) {
        const float f = static_cast<float>(day[static_cast<size_t>(h)]);
        ZIV_SetBDData(monday + h, 1, &f, 0, 0, 4);
        ZIV_SetBDData(tuesday + h, 1, &f, 0, 0, 4);
    }
    auto read = [](long id) {
        float v[24];
        EXPECT_EQ(ZIV_SetDataFloatArray(id, v, 24, 0), 1);
        return std::vector<double>(v, v + 24);
    };
    const float max = 80;
    ZIV_SetBDData(ZIV_GetDatabaseID("ShapeWiz:FinDayMax"), 1, &max, 0, 0, 7);
    const int errors = RuleProcGetErrorCount();
    ASSERT_NE(RuleProcEvalList("ShiftProfileFollowingEdit", 0, shape, 0, nullptr, nullptr), 0);
    EXPECT_EQ(RuleProcGetErrorCount(), errors) << RuleProcGetLastError();
    const std::vector<double> monday80 = read(monday);
    // 5 + (v - 5) x 75 / 85, in single precision.
    EXPECT_NEAR(monday80[10], 80, 1e-5);
    EXPECT_NEAR(monday80[12], 44.70588, 1e-4);
    EXPECT_NEAR(monday80[8], 18.23529, 1e-4);
    EXPECT_NEAR(monday80[0], 5, 1e-6);
    // Tuesday had no edit and is as it was.
    EXPECT_EQ(read(tuesday), day);
    // Evaluated again: nothing more changes.
    ASSERT_NE(RuleProcEvalList("ShiftProfileFollowingEdit", 0, shape, 0, nullptr, nullptr), 0);
    EXPECT_EQ(read(monday), monday80);
    // A start shift of two hours on Tuesday: its rise (8) moves to 10.
    const float two = 2;
    const long shift = ZIV_GetDatabaseID("ShapeWiz:StartHrShift") + 1;
    ZIV_SetBDData(shift, 1, &two, 0, 0, 7);
    ASSERT_NE(RuleProcEvalList("ShiftProfileFollowingEdit", 0, shape, 0, nullptr, nullptr), 0);
    std::vector<double> later = day;
    later[8] = later[9] = 5;
    EXPECT_EQ(read(tuesday), later);
    EXPECT_NE(ZIV_GetBDDataStatus(shift, 0, 0), 7);
    ZIV_CloseOrlimo();
}

}  // namespace
