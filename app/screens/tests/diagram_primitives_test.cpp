// The diagram drawing operations against a recording painter: the edge
// cases of widths, fills, arrows, far-edge coordinates and colour modes, the
// scaling steps in order, and an arrowhead's corners worked by hand.
#include "screens/diagram_primitives.h"

#include "formvane/screen_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using screens::PrimitiveContext;

// Keeps the calls in one list per kind, in call order, so a test can check the order of two lines
// but not whether a fill came before a frame. Arguments that the tests don't compare, such as the
// last one of Line and the colour of a triangle, are dropped.
struct Rec : screens::IPrimitivePainter {
    struct L { QPoint a, b; QColor c; int w; };
    std::vector<L> lines;
    std::vector<std::vector<QPoint>> triangles;
    std::vector<std::pair<QRect, QColor>> fills, frames;
    std::vector<std::pair<QPoint, QColor>> texts;
    void Line(const QPoint& a, const QPoint& b, const QColor& c, int w, int) override { lines.push_back({a, b, c, w}); }
    // The three points are copied because p is the caller's array. In the arrow tests below, the
    // middle one is the tip.
    void Triangle(const QPoint p[3], const QColor&) override { triangles.push_back({p[0], p[1], p[2]}); }
    void Fill(const QRect& r, int, int, const QColor& c) override { fills.push_back({r, c}); }
    void Frame(const QRect& r, int, int, const QColor& c, int) override { frames.push_back({r, c}); }
    void Text(const QPoint& at, const std::string&, int, int, const QColor& c) override { texts.push_back({at, c}); }
};

// Leaves m_ints3, the switches for the three scaling steps, as constructed. A test that wants
// scaling sets them itself: 0 for character size, 1 for fit and 2 for view.
CSKLine Line(int x1, int y1, int x2, int y2, int width, int r = 0, int g = 0, int b = 0, int arrow = 0) {
    CSKLine l;
    const int v[5] = {x1, y1, x2, y2, width};
    for (int k = 0; k < 5; ++k) l.m_ints[k] = v[k];
    l.m_ints2[0] = r, l.m_ints2[1] = g, l.m_ints2[2] = b;
    l.m_arrow = arrow;
    return l;
}

// The order is top, bottom, left, right and not x and y pairs, so swapped arguments compile
// without complaint. The fill colour, the frame value and the frame colour follow.
CSKRect Rect(int top, int bottom, int left, int right, int fr, int fg, int fb, int frame = 0, int kr = 0, int kg = 0,
             int kb = 0) {
    CSKRect r;
    const int v[11] = {top, bottom, left, right, fr, fg, fb, frame, kr, kg, kb};
    for (int k = 0; k < 11; ++k) r.m_ints[k] = v[k];
    return r;
}

// Negative coordinates are resolved against this 500 by 400 area.
const QRect kRef(0, 0, 500, 400);

// A positive width draws one line and -1 draws the etched pair. Zero and the other negative widths
// tried here draw nothing.
TEST(DiagramLine, WidthsDecideWhatIsDrawn) {
    struct Case { int width; size_t lines; } cases[] = {{0, 0}, {-2, 0}, {-5, 0}, {1, 1}, {3, 1}, {-1, 2}};
    for (const Case& c : cases) {
        Rec rec;
        screens::DrawDiagramLine(rec, Line(10, 20, 110, 20, c.width), kRef, PrimitiveContext(), 0, nullptr);
        EXPECT_EQ(rec.lines.size(), c.lines) << c.width;
    }
}

// The second line moves across the direction of the first: down for a horizontal line, to the
// right for a vertical one.
TEST(DiagramLine, EtchedLineIsShadowThenHighlightOneUnitApart) {
    PrimitiveContext ctx;
    struct Case { CSKLine line; QPoint shift; } cases[] = {{Line(10, 20, 110, 20, -1), {0, 1}},
                                                           {Line(10, 20, 10, 90, -1), {1, 0}}};
    for (const Case& c : cases) {
        Rec rec;
        screens::DrawDiagramLine(rec, c.line, kRef, ctx, 0, nullptr);
        ASSERT_EQ(rec.lines.size(), 2u);
        EXPECT_EQ(rec.lines[0].c, ctx.buttonShadow);
        EXPECT_EQ(rec.lines[1].c, ctx.buttonHighlight);
        // Both ends must move by the same shift, which keeps the two lines parallel and equally
        // long.
        EXPECT_EQ(rec.lines[1].a - rec.lines[0].a, c.shift);
        EXPECT_EQ(rec.lines[1].b - rec.lines[0].b, c.shift);
        EXPECT_EQ(rec.lines[0].w, 1);
    }
}

// Mode 1 changes white only and leaves red alone. Printing turns red black too, even in mode 0,
// and mode 2 leaves white as it is.
TEST(DiagramLine, WhiteLinesTurnBlackInTheWhiteModeAndWhenPrinting) {
    struct Case { int mode; bool printing; int r, g, b; QColor expect; } cases[] = {
        {0, false, 255, 255, 255, QColor(255, 255, 255)}, {1, false, 255, 255, 255, Qt::black},
        {1, false, 255, 0, 0, QColor(255, 0, 0)},         {0, true, 255, 0, 0, Qt::black},
        {2, false, 255, 255, 255, QColor(255, 255, 255)}};
    for (const Case& c : cases) {
        PrimitiveContext ctx;
        ctx.colourMode = c.mode;
        ctx.printing = c.printing;
        Rec rec;
        screens::DrawDiagramLine(rec, Line(0, 5, 50, 5, 1, c.r, c.g, c.b), kRef, ctx, 0, nullptr);
        ASSERT_EQ(rec.lines.size(), 1u);
        EXPECT_EQ(rec.lines[0].c, c.expect) << c.mode << c.printing;
    }
}

TEST(DiagramLine, NegativeCoordinatesCountFromTheFarEdgeUnscaled) {
    PrimitiveContext ctx;
    ctx.viewX = ctx.viewY = 2.0;
    CSKLine l = Line(10, 20, -10, -20, 1);
    l.m_ints3[2] = 1;  // view scaling on
    Rec rec;
    QRect bounds;
    // The offset of 5 is vertical only: it is in both y values below and in neither x value.
    screens::DrawDiagramLine(rec, l, kRef, ctx, 5, &bounds);
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0].a, QPoint(20, 45));    // scaled, then offset
    EXPECT_EQ(rec.lines[0].b, QPoint(491, 386));  // 500 - 10 + 1, 400 - 20 + 1 + 5
    // QRect built from two points includes both, so its right and bottom are the line's end
    // itself.
    EXPECT_EQ(bounds, QRect(QPoint(20, 45), QPoint(491, 386)));
}

// The result is cut to an integer after each step, so the steps can't be merged or reordered. For
// x 100, one combined product would be 100 * 8/7 * 1.5 * 0.9 = 154.3 and give 154, where the steps
// give 153.
TEST(DiagramLine, ScalingStepsInOrderAndThePenWidthByTheLinesDirection) {
    PrimitiveContext ctx;
    ctx.charWidth = 8, ctx.charHeight = 20;  // 8/7 and 20/16 in integers
    ctx.fitX = 1.5, ctx.fitY = 1.1;
    ctx.viewX = 0.9, ctx.viewY = 2.0;
    CSKLine h = Line(10, 33, 100, 33, 3);
    h.m_ints3[0] = h.m_ints3[1] = h.m_ints3[2] = 1;
    Rec rec;
    screens::DrawDiagramLine(rec, h, kRef, ctx, 0, nullptr);
    ASSERT_EQ(rec.lines.size(), 1u);
    // x 10: 80/7 = 11, 16.5 -> 16, 14.4 -> 14; 100: 114, 171, 153.9 -> 153.
    // y 33: 660/16 = 41, 45.1 -> 45, 90. Width by y: 60/16 = 3, 3.3 -> 3, 6.
    EXPECT_EQ(rec.lines[0].a, QPoint(14, 90));
    EXPECT_EQ(rec.lines[0].b, QPoint(153, 90));
    // The thickness of a horizontal line extends vertically, so it follows the y factors; the
    // vertical line below follows the x factors.
    EXPECT_EQ(rec.lines[0].w, 6);
    CSKLine v = Line(10, 0, 10, 50, 3);
    v.m_ints3[0] = v.m_ints3[1] = v.m_ints3[2] = 1;
    Rec rec2;
    screens::DrawDiagramLine(rec2, v, kRef, ctx, 0, nullptr);
    // Width by x: 24/7 = 3, 4.5 -> 4, 3.6 -> 3.
    EXPECT_EQ(rec2.lines[0].w, 3);
    // Only the fit step: truncated reals.
    CSKLine f = Line(7, 7, 7, 9, 1);
    // The other two switches stay off, so the character size and view factors still held in ctx
    // must have no effect.
    f.m_ints3[1] = 1;
    Rec rec3;
    screens::DrawDiagramLine(rec3, f, kRef, ctx, 0, nullptr);
    EXPECT_EQ(rec3.lines[0].a, QPoint(10, 7));  // 10.5 -> 10, 7.7 -> 7
}

TEST(ArrowLine, HeadSizesAndVerticalEnds) {
    // Type 1 at scale 2: L = 10, w = 7. A vertical line pointing up ends 2
    // beyond its end: tip at y 20 - 2 = 18, the line to 28.
    Rec up;
    screens::DrawArrowLine(up, Qt::black, 1, 0, Qt::black, 1, 50, 100, 50, 20, 2.0, 2.0);
    ASSERT_EQ(up.triangles.size(), 1u);
    // The line stops at the base of the head, not at its tip: 20 + 10 - 2 = 28.
    EXPECT_EQ(up.lines[0].b, QPoint(50, 28));
    EXPECT_EQ(up.triangles[0][1], QPoint(50, 18));
    EXPECT_EQ(up.triangles[0][0], QPoint(43, 28));
    EXPECT_EQ(up.triangles[0][2], QPoint(57, 28));
    // Pointing down: tip 2 beyond, at 102. Type 2 at scale 1: L 8, w 5.
    Rec down;
    screens::DrawArrowLine(down, Qt::black, 1, 0, Qt::black, 2, 50, 20, 50, 100, 1.0, 1.0);
    // The same overhang of 2 at the other scale: 100 - (8 - 2) = 94, and the tip is 8 further on,
    // at 102.
    EXPECT_EQ(down.lines[0].b, QPoint(50, 94));
    EXPECT_EQ(down.triangles[0][1], QPoint(50, 102));
    // Any other type: a plain line, no head.
    Rec plain;
    screens::DrawArrowLine(plain, Qt::black, 1, 0, Qt::black, 0, 0, 0, 30, 40, 1.0, 1.0);
    EXPECT_TRUE(plain.triangles.empty());
    EXPECT_EQ(plain.lines[0].b, QPoint(30, 40));
}

TEST(ArrowLine, ThirtyDegreeHeadWorkedByHand) {
    // (0, 0) to (1732, -1000): 30 degrees upwards. Type 1 at scale 2:
    // L = 10, w = 7. Pulled back: 1732 - 8.66 = 1723, -1000 + 5 = -994.99 -> -994.
    // Corners: 120 degrees (1723 - 3.5, -994 - 6.06) = (1719, -1000);
    // the tip (1723 + 8.66, -994 - 5.0) = (1731, -999);
    // -60 degrees (1723 + 3.5, -994 + 6.06) = (1726, -987).
    Rec rec;
    screens::DrawArrowLine(rec, Qt::black, 1, 0, Qt::red, 1, 0, 0, 1732, -1000, 2.0, 2.0);
    ASSERT_EQ(rec.triangles.size(), 1u);
    // A sloping line has no overhang: it is pulled back by the full length of 10, where the
    // vertical ones move back by 2 less. Values are cut towards zero, so -994.99 becomes -994 and
    // not -995.
    EXPECT_EQ(rec.lines[0].b, QPoint(1723, -994));
    EXPECT_EQ(rec.triangles[0][0], QPoint(1719, -1000));
    // The tip is computed from the base point that was already cut, so it lands one unit short of
    // the line's end (1732, -1000) in both directions.
    EXPECT_EQ(rec.triangles[0][1], QPoint(1731, -999));
    EXPECT_EQ(rec.triangles[0][2], QPoint(1726, -987));
}

// A fill of -2 in all three parts means the button face colour, while a -1 in one part is enough
// to leave the fill out. A frame needs a non-zero frame value as well: the first two rows have the
// valid frame colour 0, 0, 0 and still get none.
TEST(DiagramRegion, FillsAndFrames) {
    PrimitiveContext ctx;
    struct Case { CSKRect r; bool filled; QColor fill; bool framed; } cases[] = {
        {Rect(0, 10, 0, 10, 10, 20, 30), true, QColor(10, 20, 30), false},
        {Rect(0, 10, 0, 10, -2, -2, -2), true, ctx.buttonFace, false},
        {Rect(0, 10, 0, 10, -1, 0, 0), false, QColor(), false},
        {Rect(0, 10, 0, 10, 0, -1, -2), false, QColor(), false},
        {Rect(0, 10, 0, 10, -1, -1, -1, 2, 1, 2, 3), false, QColor(), true},
        {Rect(0, 10, 0, 10, -1, -1, -1, 2, -3, -3, -3), false, QColor(), false},
    };
    for (const Case& c : cases) {
        Rec rec;
        screens::DrawDiagramRegion(rec, c.r, kRef, ctx, 0, nullptr);
        EXPECT_EQ(rec.fills.size(), c.filled ? 1u : 0u);
        // The size check above does not stop the test, so the list is tested again before its
        // first item is read.
        if (c.filled && !rec.fills.empty()) EXPECT_EQ(rec.fills[0].second, c.fill);
        EXPECT_EQ(rec.frames.size(), c.framed ? 1u : 0u);
    }
}

TEST(DiagramRegion, RightOfMinusTenResolvesTo491AndTheOffsetMovesTheTop) {
    Rec rec;
    QRect bounds;
    screens::DrawDiagramRegion(rec, Rect(10, 50, 20, -10, 0, 0, 0), kRef, PrimitiveContext(), 7, &bounds);
    ASSERT_EQ(rec.fills.size(), 1u);
    EXPECT_EQ(rec.fills[0].first.left(), 20);
    // QRect::right() is left + width - 1, so 1 is added to get the edge: 500 - 10 + 1 = 491. The
    // same holds for bottom() below.
    EXPECT_EQ(rec.fills[0].first.right() + 1, 491);
    EXPECT_EQ(rec.fills[0].first.top(), 17);
    EXPECT_EQ(rec.fills[0].first.bottom() + 1, 57);
    EXPECT_EQ(bounds, rec.fills[0].first);
}

// A label inside a box is black whatever the text colour, and printing makes the label outside
// black too. The box spans x 100 to 200, and its negative bottom sets no lower limit here: a label
// at y 900 still counts as inside.
TEST(DiagramLabel, BlackInsideABoxAndWhenPrinting) {
    CSKCase window;
    CSKRect* box = new CSKRect(Rect(0, -1, 100, 200, 0, 0, 0));  // bottom counted from the edge
    window.m_rects.Add(box);
    PrimitiveContext ctx;
    // White, so that a label left in the text colour can be told from one turned black.
    ctx.textColour = Qt::white;
    struct Case { int x, y; bool printing; QColor expect; } cases[] = {
        {150, 900, false, Qt::black}, {50, 10, false, Qt::white}, {50, 10, true, Qt::black}};
    for (const Case& c : cases) {
        CSKLabel label;
        label.m_text = "Fan";
        label.m_x = c.x, label.m_y = c.y;
        ctx.printing = c.printing;
        Rec rec;
        screens::DrawDiagramLabel(rec, label, &window, ctx, nullptr);
        ASSERT_EQ(rec.texts.size(), 1u);
        EXPECT_EQ(rec.texts[0].second, c.expect) << c.x;
    }
    CSKLabel empty;
    Rec rec;
    QRect bounds;
    empty.m_x = 5, empty.m_y = 6;
    // An empty label draws nothing but still reports its position through bounds.
    screens::DrawDiagramLabel(rec, empty, &window, ctx, &bounds);
    EXPECT_TRUE(rec.texts.empty());
    EXPECT_EQ(bounds.topLeft(), QPoint(5, 6));
}

}  // namespace
