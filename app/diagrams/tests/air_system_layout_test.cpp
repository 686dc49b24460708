// The air-side page's layout rules as plain functions: the toggle-button
// block by system type, the bars' placement by the fit ratios, the first
// press of a toggle, and a static item's text inside its box.
#include "diagrams/view_air_system.h"
#include "diagrams/view_zone_views.h"

#include <gtest/gtest.h>

namespace {

using diagrams::ToggleButtonBlock;

TEST(AirSystemLayout, ToggleBlockByType) {
    struct Case { int type, dds, x, y, width; } cases[] = {
        {1, 0, 382, 203, 176},  {3, 0, 382, 221, 176},  {4, 0, 382, 223, 176}, {4, 2, 382, 203, 176},
        {8, 0, 254, 120, 256},  {8, 2, 254, 120, 256},  {20, 0, 382, 221, 176}, {25, 0, 382, 279, 176},
        {10, 0, 0, 0, 0},       {12, 0, 0, 0, 0},       {24, 0, 0, 0, 0},      {29, 0, 382, 203, 176},
        {30, 0, 382, 203, 176}, {31, 0, 382, 203, 176}, {6, 2, 382, 203, 176}};
    for (const Case& c : cases) {
        const diagrams::ToggleBlock b = ToggleButtonBlock(c.type, c.dds);
        EXPECT_EQ(b.x, c.x) << c.type;
        EXPECT_EQ(b.y, c.y) << c.type << " " << c.dds;
        EXPECT_EQ(b.width, c.width) << c.type;
    }
}

TEST(AirSystemLayout, BarsPlacedByTheFitRatios) {
    const diagrams::ZoneBarPlacement big = diagrams::PlaceZoneBars(1.5, 1.5);
    EXPECT_TRUE(big.listing.placed && big.features.placed && big.location.placed);
    EXPECT_EQ(big.listing.at, QPoint(597, 5));
    EXPECT_EQ(big.listing.size, QSize(189, 281));
    EXPECT_EQ(big.features.at, QPoint(476, 311));
    EXPECT_EQ(big.features.size, QSize(310, 236));
    EXPECT_EQ(big.location.at, QPoint(6, 380));
    EXPECT_EQ(big.location.size, QSize(462, 167));
    const diagrams::ZoneBarPlacement small = diagrams::PlaceZoneBars(1.2, 1.2);
    EXPECT_TRUE(small.listing.placed);
    EXPECT_FALSE(small.features.placed || small.location.placed);
    EXPECT_EQ(small.listing.at, QPoint(382, 282));
    EXPECT_EQ(small.listing.size, QSize(178, 111));
    const diagrams::ZoneBarPlacement wide = diagrams::PlaceZoneBars(1.5, 1.41);
    EXPECT_EQ(wide.listing.at, QPoint(597, 5));
    EXPECT_FALSE(wide.features.placed || wide.location.placed);
    const diagrams::ZoneBarPlacement tall = diagrams::PlaceZoneBars(1.38, 1.42);
    EXPECT_EQ(tall.listing.at, QPoint(382, 282));
    EXPECT_FALSE(tall.features.placed);
    EXPECT_TRUE(tall.location.placed);
    EXPECT_EQ(diagrams::FirstPressPlace(true).at, QPoint(262, -39));
    EXPECT_EQ(diagrams::FirstPressPlace(true).size, QSize(310, 230));
    EXPECT_EQ(diagrams::FirstPressPlace(false).at, QPoint(3, 213));
    EXPECT_EQ(diagrams::FirstPressPlace(false).size, QSize(358, 191));
}

TEST(AirSystemLayout, StaticTextInsideItsBox) {
    const QSize window(600, 400);
    struct Case { int x, y, maxWidth, alignment, textWidth; QRect clip; int left, top; } cases[] = {
        // Longer than the box: its beginning at the box's left edge, clipped.
        {10, 20, 100, 6, 160, QRect(10, 20, 100, 21), 10, 20},
        {10, 20, 100, 2, 160, QRect(10, 20, 100, 21), 10, 20},
        // Centred and right-aligned inside the box.
        {10, 20, 100, 6, 40, QRect(10, 20, 100, 21), 40, 20},
        {10, 20, 100, 2, 40, QRect(10, 20, 100, 21), 70, 20},
        {10, 20, 100, 0, 40, QRect(10, 20, 100, 21), 10, 20},
        // No maximum width: at the point, no clipping.
        {10, 20, 0, 6, 40, QRect(), 10, 20},
        // Negative x and y from the right and bottom edges.
        {-50, -30, 0, 0, 40, QRect(), 550, 370},
    };
    for (const Case& c : cases) {
        const diagrams::StaticTextPlace p = diagrams::PlaceStaticText(c.x, c.y, c.maxWidth, c.alignment, c.textWidth, 14, window);
        EXPECT_EQ(p.clip, c.clip) << c.x << " " << c.alignment;
        EXPECT_EQ(p.left, c.left) << c.x << " " << c.alignment << " " << c.textWidth;
        EXPECT_EQ(p.top, c.top);
    }
}

}  // namespace

// Two floors 100 x 40 and 50 x 20 in a window 400 high, scroll bars 16 high:
// g = 18, scale (0.9 x 400 - 18) / 40 = 8.55 pixels a foot, margins
// 0.05 x 400 = 20 pixels, the lower floor 10 feet (85.5 pixels) further
// down; the second floor starts after 20 + 100 x 8.55 + 20 = 895 pixels.
TEST(ZoneLocationLayout, FloorsSideBySideCentredOnTheTallest) {
    const diagrams::LocationLayout l =
        diagrams::LayOutFloors({QRectF(0, 0, 100, 40), QRectF(-5, 3, 50, 20)}, 400, 16);
    EXPECT_DOUBLE_EQ(l.scale, 8.55);
    EXPECT_NEAR(l.margin * l.scale, 20.0, 1e-9);
    ASSERT_EQ(l.origins.size(), 2u);
    EXPECT_NEAR(l.origins[0].x(), 20.0, 1e-9);
    EXPECT_NEAR(l.origins[0].y(), 20.0, 1e-9);
    EXPECT_NEAR(l.origins[1].x(), 895.0, 1e-9);
    EXPECT_NEAR(l.origins[1].y(), 105.5, 1e-9);
    EXPECT_EQ(l.width, 1343);  // 3 margins + 150 feet
    // Nothing to lay out.
    EXPECT_TRUE(diagrams::LayOutFloors({}, 400, 16).origins.empty());
    EXPECT_TRUE(diagrams::LayOutFloors({QRectF(0, 0, 10, 0)}, 400, 16).origins.empty());
}

TEST(ZoneFeatures, WatchedPairsAreNotRepeated) {
    platform::CLongArray commands, keywords;
    diagrams::AddWatchedComKey(commands, keywords, 55, 3);
    diagrams::AddWatchedComKey(commands, keywords, 55, 4);
    diagrams::AddWatchedComKey(commands, keywords, 55, 3);
    diagrams::AddWatchedComKey(commands, keywords, 48, 3);
    ASSERT_EQ(commands.GetSize(), 3);
    EXPECT_EQ(commands[2], 48);
    EXPECT_EQ(keywords[1], 4);
}
