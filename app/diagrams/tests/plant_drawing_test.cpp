// The plant diagram's drawing, recorded through a painter that keeps every
// call; text is measured as 6 units a character and 12 high, so label
// positions and wrapping can be worked out by hand.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "diagrams/plant_drawing.h"
#include "extora/plant.h"

using namespace diagrams;

namespace {

struct Recorder : IDiagramPainter {
    struct Seg { int x1, y1, x2, y2; };
    struct Txt { int left, top; std::string text; };
    struct Ico { int left, top, id; };
    std::vector<Seg> segs;
    std::vector<std::vector<QPoint>> darts;
    std::vector<Txt> texts;
    std::vector<Ico> icons;
    void SetColour(const QColor&) override {}
    void Segment(int x1, int y1, int x2, int y2) override { segs.push_back({x1, y1, x2, y2}); }
    void Dart(const QPoint pts[4]) override { darts.push_back({pts[0], pts[1], pts[2], pts[3]}); }
    int TextWidth(const std::string& t) override { return 6 * static_cast<int>(t.size()); }
    int TextHeight() override { return 12; }
    void Text(int l, int t, const std::string& s, const QColor&) override { texts.push_back({l, t, s}); }
    void Icon(int l, int t, int id) override { icons.push_back({l, t, id}); }
    const Txt* FindText(const std::string& s) const {
        for (auto& t : texts)
            if (t.text == s) return &t;
        return nullptr;
    }
};

struct Plant {
    std::deque<CVetraCirculationLoop> loops;
    std::deque<CVetraPlantEquipment> items;
    std::map<int, std::string> names;
    int nextRef = 1;
    CVetraCirculationLoop* Loop(int type, const std::string& name) {
        loops.emplace_back();
        loops.back().m_loopType = type;
        loops.back().m_subtype = 1;
        loops.back().m_reference = nextRef;
        names[nextRef++] = name;
        return &loops.back();
    }
    CVetraPlantEquipment* Item(int command, const std::string& name, int type = 0) {
        items.emplace_back();
        auto& e = items.back();
        e.m_command = command;
        e.m_type = type;
        e.m_reference = nextRef;
        e.m_row = 0;
        names[nextRef++] = name;
        return &e;
    }
    CPlant plant;
    DiagramExtent extent;
    void Build() {
        plant.BuildDiagram([this](int type) {
            std::vector<CVetraCirculationLoop*> out;
            for (auto& l : loops)
                if (l.m_loopType == type) out.push_back(&l);
            return out;
        });
        LayoutDiagram(plant, extent);
    }
    DrawOptions Options() {
        DrawOptions o;
        o.displayName = [this](int, int ref) { return names.count(ref) ? names[ref] : std::string(); };
        return o;
    }
};

void Office(Plant& p) {
    auto* hw = p.Loop(4, "Hw");
    hw->m_role[0] = {p.Item(66, "Boiler")};
    hw->m_role[1] = {p.Item(48, "Office")};
    for (const char* z : {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"}) hw->m_role[1].push_back(p.Item(55, z));
    auto* service = p.Loop(8, "Service");
    service->m_role[0] = {p.Item(67, "Heater")};
}

}  // namespace

TEST(PlantDrawing, OfficeLabelsIconsAndHotSpots) {
    Plant p;
    Office(p);
    p.Build();
    CPlantDrawing drawing(p.plant, p.extent, p.Options());
    Recorder r;
    drawing.Draw(r);
    // "Hw" centred at (338, 201): 12 wide, left 332.
    const auto* hw = r.FindText("Hw");
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(hw->left, 332);
    EXPECT_EQ(hw->top, 201);
    // The Boiler's icon and its hot spot.
    bool boilerIcon = false;
    for (auto& i : r.icons)
        if (i.left == 236 && i.top == 102 && i.id == 361) boilerIcon = true;
    EXPECT_TRUE(boilerIcon);
    const CHotSpot* boiler = nullptr;
    const CHotSpot* group = nullptr;
    for (auto& s : drawing.HotSpots()) {
        if (s.type == 0 && p.names[s.reference] == "Boiler") boiler = &s;
        if (s.type == 1) group = &s;
    }
    ASSERT_NE(boiler, nullptr);
    EXPECT_EQ(boiler->rect.topLeft(), QPoint(234, 100));
    EXPECT_EQ(boiler->rect.bottomRight(), QPoint(270, 136));
    // The demander group: icon anchor (404, 77), top-left (404, 61), hot
    // spot (402, 59)-(438, 95), label "Multiple Coils" centred at (420, 96).
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->rect.topLeft(), QPoint(402, 59));
    EXPECT_EQ(group->rect.bottomRight(), QPoint(438, 95));
    bool groupIcon = false;
    for (auto& i : r.icons)
        if (i.left == 404 && i.top == 61 && i.id == 354) groupIcon = true;  // a system on a HW loop
    EXPECT_TRUE(groupIcon);
    // At 6 units a character "Multiple Coils" (84) exceeds the limit 82 and
    // breaks at its space: "Multiple" centred at (420, 96), "Coils" below.
    const auto* coils1 = r.FindText("Multiple");
    const auto* coils2 = r.FindText("Coils");
    ASSERT_NE(coils1, nullptr);
    ASSERT_NE(coils2, nullptr);
    EXPECT_EQ(coils1->left, 420 - 24);
    EXPECT_EQ(coils1->top, 96);
    EXPECT_EQ(coils2->left, 420 - 15);
    EXPECT_EQ(coils2->top, 108);
    // Two loop labels, two suppliers, one demander group.
    EXPECT_EQ(drawing.HotSpots().size(), 5u);
}

// Darts of a rightward segment (0, 0)-(100, 0) and of an upward one, by the
// scale: 1.0 gives a 4, n 2, L 8; zoom 1.0 gives s 0.65: a 3, n 1, L 5;
// zoom 2.0 and printing give s 0.5: a 2, n 1, L 4.
TEST(PlantDrawing, DartsByZoomAndPrinting) {
    struct Case { double zoom; bool printing; int a, n, L; };
    const Case cases[] = {{0.5, false, 4, 2, 8}, {1.0, false, 3, 1, 5}, {2.0, false, 2, 1, 4}, {0.5, true, 2, 1, 4}};
    Plant p;
    for (const Case& c : cases) {
        DrawOptions o;
        o.zoom = c.zoom;
        o.printing = c.printing;
        CPlantDrawing d(p.plant, p.extent, o);
        Recorder r;
        d.DrawPipe(r, 0, 0, 100, 0);
        d.DrawPipe(r, 50, 100, 50, 0);
        d.DrawPipe(r, 100, 0, 0, 0);
        d.DrawPipe(r, 50, 0, 50, 100);
        ASSERT_EQ(r.segs.size(), 4u);
        ASSERT_EQ(r.darts.size(), 4u);
        // Right: the line stops a - n before the tip.
        EXPECT_EQ(r.segs[0].x2, 100 - (c.a - c.n)) << c.zoom;
        EXPECT_EQ(r.darts[0][0], QPoint(100, 0));
        EXPECT_EQ(r.darts[0][1], QPoint(100 - c.L, c.a));
        EXPECT_EQ(r.darts[0][2], QPoint(100 - (c.L - c.n), 0));
        EXPECT_EQ(r.darts[0][3], QPoint(100 - c.L, -c.a));
        // Up: the line stops at the notch.
        EXPECT_EQ(r.segs[1].y2, c.L - c.n) << c.zoom;
        EXPECT_EQ(r.darts[1][2], QPoint(50, c.L - c.n));
        // Left: a before the tip; down: at the tip.
        EXPECT_EQ(r.segs[2].x2, c.a);
        EXPECT_EQ(r.segs[3].y2, 100);
    }
    Recorder r;
    CPlantDrawing(p.plant, p.extent, DrawOptions()).DrawPipe(r, 7, 7, 7, 7);
    EXPECT_TRUE(r.segs.empty());
    EXPECT_TRUE(r.darts.empty());
}

// A limit of 76 units holds 12 characters.
TEST(PlantDrawing, LabelWrapping) {
    struct Case { std::string text; int limit; std::vector<std::string> lines; };
    const Case cases[] = {
        {"Boiler", 76, {"Boiler"}},
        {"Main Gas Boiler One", 76, {"Main Gas", "Boiler One"}},                // last fitting space
        {"North Wing Hot Water", 76, {"North Wing", "Hot Water"}},
        {"Heater-NorthWing", 76, {"Heater-", "NorthWing"}},                     // at a hyphen
        {"ABCDEFGHIJKLMNOP", 76, {"ABCDEFGHIJK-", "LMNOP"}},                    // cut with a hyphen
        {"Gas Boilerxxxxxxxxxxxxxxxxxx", 76, {"Gas", "Boilerxxx..."}},          // second line shortened
        {"ABCDEFG", 6, {}},                                                     // nothing fits
        {"A Very Long Loop Name Indeed", -1, {"A Very Long Loop Name Indeed"}}, // no limit
    };
    Recorder r;
    for (const Case& c : cases) EXPECT_EQ(CPlantDrawing::WrapLabel(r, c.text, c.limit), c.lines) << c.text;
}

TEST(PlantDrawing, LoopNameIsNeverWrapped) {
    Plant p;
    p.Loop(4, "A Hot Water Loop With A Long Name");
    p.Build();
    CPlantDrawing d(p.plant, p.extent, p.Options());
    Recorder r;
    d.Draw(r);
    EXPECT_NE(r.FindText("A Hot Water Loop With A Long Name"), nullptr);
}

// Three suppliers on a HW loop: the first joined to the riser, the second
// and the third to the member before; the stubs on the first member's side
// only with the second.
TEST(PlantDrawing, ThreeMemberSupplierGroupJoints) {
    Plant p;
    auto* hw = p.Loop(4, "Hw");
    hw->m_role[0] = {p.Item(66, "B1"), p.Item(66, "B2"), p.Item(66, "B3")};
    p.Build();
    CPlantDrawing d(p.plant, p.extent, p.Options());
    Recorder r;
    d.Draw(r);
    const CWaterLoop* wl = p.plant.Loops()[0];
    const int X0 = p.extent.W / 2 + wl->x, Y0 = p.extent.H / 2 + wl->y;
    auto has = [&](int x1, int y1, int x2, int y2) {
        for (auto& s : r.segs)
            if (s.x1 == x1 && s.y1 == y1) {
                // The recorded end is shortened by the arrowhead; compare the axis.
                if (y1 == y2 && s.y2 == y2 && ((x2 > x1 && s.x2 <= x2 && s.x2 > x1) || (x2 < x1 && s.x2 >= x2 && s.x2 < x1))) return true;
                if (x1 == x2 && s.x2 == x2 && ((y2 > y1 && s.y2 == y2) || (y2 < y1 && s.y2 >= y2 && s.y2 < y1))) return true;
            }
        return false;
    };
    const int sy = Y0 - 41;
    const int sx1 = X0 - 70, sx2 = sx1 - 82, sx3 = sx2 - 82;
    EXPECT_TRUE(has(sx1 + 50, sy + 10, sx1 + 3, sy + 10));
    EXPECT_TRUE(has(sx1 + 3, sy + 21, sx1 + 50, sy + 21));
    for (int sx : {sx2, sx3}) {
        const int f = sx + 37, q = sx + 119;
        EXPECT_TRUE(has(f, sy + 10, sx + 3, sy + 10)) << sx;
        EXPECT_TRUE(has(q, sy - 12, f, sy - 12)) << sx;
        EXPECT_TRUE(has(f, sy + 21, f, sy + 44)) << sx;
    }
    EXPECT_TRUE(has(sx2 + 119, sy + 10, sx2 + 119, sy - 12));
    EXPECT_FALSE(has(sx3 + 119, sy + 10, sx3 + 119, sy - 12));
}

TEST(PlantDrawing, ColoursOfEveryLoopType) {
    EXPECT_EQ(LoopColour(1), QColor(0, 0, 255));
    EXPECT_EQ(LoopColour(3), QColor(255, 128, 0));
    EXPECT_EQ(LoopColour(5), QColor(128, 0, 160));
    EXPECT_EQ(LoopColour(6), QColor(128, 128, 128));
    EXPECT_EQ(LoopColour(7), QColor(0, 160, 160));
    EXPECT_EQ(LoopColour(8), QColor(255, 255, 0));
    EXPECT_EQ(LoopColour(9), QColor(0, 128, 0));
}
