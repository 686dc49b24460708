// The plant diagram's model and layout on small plants built from loop and
// equipment records; expected positions worked out by hand from the layout
// rules (loop stacking 220 apart, supplier rows 82 apart, links 30 apart).
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "diagrams/plant_diagram.h"
#include "extora/plant.h"

using namespace diagrams;

namespace {

// A plant of loop and equipment records, handed to the diagram by type.
struct Fixture {
    std::deque<CVetraCirculationLoop> loops;
    std::deque<CVetraPlantEquipment> items;
    int nextRef = 1;
    CVetraCirculationLoop* Loop(int type, int subtype = 1) {
        loops.emplace_back();
        auto& l = loops.back();
        l.m_loopType = type;
        l.m_subtype = subtype;
        l.m_reference = nextRef++;
        return &l;
    }
    CVetraPlantEquipment* Item(int command, int type = 0) {
        items.emplace_back();
        auto& e = items.back();
        e.m_command = command;
        e.m_type = type;
        e.m_reference = nextRef++;
        e.m_row = 0;
        return &e;
    }
    LoopSource Source() {
        return [this](int type) {
            std::vector<CVetraCirculationLoop*> out;
            for (auto& l : loops)
                if (l.m_loopType == type && l.m_subtype == 1) out.push_back(&l);
            return out;
        };
    }
};

struct Built {
    CPlant plant;
    DiagramExtent extent;
};

}  // namespace

// The office: HW loop "Hw" with the boiler, the system and five zones; DHW
// loop "Service" with the water heater. By hand: Hw at 0, its boiler row
// moves nothing; Service becomes the head at 110, Hw moves to -110, then
// Service's row moves Hw by -82 to -192. A = 30*2 + 102 + 92 = 254,
// D = 125 + 107 = 232, W = 232 + 254 + 84 = 570; Top = min(-50, 110-123,
// -192-123) = -315, Bottom = 110 + 75 = 185, H = 540; t = 285 - 232 = 53;
// centring shifts by (185 - 315) / 2 = -65: Service 175, Hw -127.
TEST(PlantLayout, OfficeByHand) {
    Fixture f;
    auto* hw = f.Loop(4);
    auto* boiler = f.Item(66);
    hw->m_role[0] = {boiler};
    std::vector<CVetraPlantEquipment*> demand = {f.Item(48)};
    for (int z = 0; z < 5; ++z) demand.push_back(f.Item(55));
    hw->m_role[1] = demand;
    auto* service = f.Loop(8);
    auto* heater = f.Item(67);
    service->m_role[0] = {heater};

    Built b;
    b.plant.BuildDiagram(f.Source());
    LayoutDiagram(b.plant, b.extent);
    const auto loops = b.plant.Loops();
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0]->m_loop, service);
    EXPECT_EQ(loops[1]->m_loop, hw);
    ASSERT_EQ(loops[1]->m_supplierGroups.size(), 1u);
    ASSERT_EQ(loops[1]->m_supplierGroups[0].size(), 1u);
    EXPECT_EQ(loops[1]->m_supplierGroups[0][0]->m_item, boiler);
    EXPECT_EQ(loops[1]->m_supplierGroups[0][0]->x, -70);
    EXPECT_EQ(loops[1]->m_supplierGroups[0][0]->y, -41);
    ASSERT_EQ(loops[1]->m_demanderGroups.size(), 1u);
    ASSERT_EQ(loops[1]->m_demanderGroups[0].size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loops[1]->m_demanderGroups[0][i].m_item, demand[i]);
    ASSERT_EQ(loops[0]->m_supplierGroups.size(), 1u);
    EXPECT_EQ(loops[0]->m_supplierGroups[0][0]->m_item, heater);
    EXPECT_TRUE(loops[0]->m_demanderGroups.empty());
    EXPECT_EQ(b.extent.A, 254);
    EXPECT_EQ(b.extent.D, 232);
    EXPECT_EQ(b.extent.W, 570);
    EXPECT_EQ(b.extent.Top, -315);
    EXPECT_EQ(b.extent.Bottom, 185);
    EXPECT_EQ(b.extent.H, 540);
    EXPECT_EQ(loops[0]->x, 53);
    EXPECT_EQ(loops[1]->x, 53);
    EXPECT_EQ(loops[0]->y, 175);
    EXPECT_EQ(loops[1]->y, -127);
    // The demander group of Hw: (53 + 20, -127 - 66).
    EXPECT_EQ(GetDemanderGroupPos(loops[1], 0).x, 73);
    EXPECT_EQ(GetDemanderGroupPos(loops[1], 0).y, -193);
}

TEST(PlantLayout, NoPrimaryLoopsKeepsTheExtent) {
    Fixture f;
    f.Loop(1, 2);  // a secondary loop only
    Built b;
    b.plant.BuildDiagram(f.Source());
    LayoutDiagram(b.plant, b.extent);
    EXPECT_TRUE(b.plant.Loops().empty());
    EXPECT_EQ(b.extent.W, 300);
    EXPECT_EQ(b.extent.H, 300);
}

// Types 1 and 4: the type 4 loop heads the list 220 below the type 1 loop;
// each supplier group of the type 4 loop moves the type 1 loop 82 further up.
TEST(PlantLayout, LoopsStackAndSupplierGroupsPushLaterLoopsUp) {
    struct Case { int groups; int chwY; };
    for (const Case c : {Case{0, -110}, Case{1, -192}, Case{2, -274}}) {
        Fixture f;
        auto* chw = f.Loop(1);
        auto* hw = f.Loop(4);
        (void)chw;
        // Groups come from the secondary loops (one supplier group each).
        for (int g = 0; g < c.groups; ++g) {
            auto* sec = f.Loop(4, 2);
            sec->m_role[0] = {f.Item(66)};
            hw->m_secondary.push_back(sec);
        }
        Built b;
        b.plant.BuildDiagram(f.Source());
        const auto loops = b.plant.Loops();
        ASSERT_EQ(loops.size(), 2u);
        EXPECT_EQ(loops[0]->m_type, 4);
        EXPECT_EQ(loops[0]->y, 110) << c.groups;
        EXPECT_EQ(loops[1]->y, c.chwY) << c.groups;
        EXPECT_EQ(loops[0]->m_nextSupplierY, -41 - 82 * c.groups);
    }
}

TEST(PlantLayout, ThreeSupplyingItemsMakeOneRow) {
    struct Case { int type; int xs[3]; };
    for (const Case c : {Case{4, {-70, -152, -234}}, Case{9, {38, 120, 202}}}) {
        Fixture f;
        auto* l = f.Loop(c.type);
        l->m_role[0] = {f.Item(68), f.Item(68), f.Item(68)};
        Built b;
        b.plant.BuildDiagram(f.Source());
        ASSERT_EQ(b.plant.Loops().size(), 1u);
        auto& groups = b.plant.Loops()[0]->m_supplierGroups;
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(groups[0][i]->x, c.xs[i]) << c.type << " member " << i;
            EXPECT_EQ(groups[0][i]->y, -41);
        }
    }
}

TEST(PlantLayout, SecondaryLoopAddsOneGroupOfEachKind) {
    Fixture f;
    auto* chw = f.Loop(1);
    chw->m_role[1] = {f.Item(48)};
    auto* sec = f.Loop(1, 2);
    auto* d1 = f.Item(55);
    auto* d2 = f.Item(55);
    auto* s1 = f.Item(65);
    sec->m_role[1] = {d1, d2};
    sec->m_role[0] = {s1};
    chw->m_secondary = {sec};
    Built b;
    b.plant.BuildDiagram(f.Source());
    ASSERT_EQ(b.plant.Loops().size(), 1u);  // the secondary loop is no diagram loop
    auto* wl = b.plant.Loops()[0];
    ASSERT_EQ(wl->m_demanderGroups.size(), 2u);
    ASSERT_EQ(wl->m_demanderGroups[1].size(), 2u);
    EXPECT_EQ(wl->m_demanderGroups[1][0].m_item, d1);
    EXPECT_EQ(wl->m_demanderGroups[1][0].m_loop, sec);
    EXPECT_EQ(wl->m_demanderGroups[1][1].m_item, d2);
    ASSERT_EQ(wl->m_supplierGroups.size(), 1u);
    ASSERT_EQ(wl->m_supplierGroups[0].size(), 1u);
    EXPECT_EQ(wl->m_supplierGroups[0][0]->m_item, s1);
    EXPECT_EQ(wl->m_supplierGroups[0][0]->m_loop, sec);
}

TEST(PlantLayout, DemanderAnywhereGetsNoLink) {
    Fixture f;
    auto* hw = f.Loop(4);
    auto* cw = f.Loop(9);
    auto* both = f.Item(65);
    hw->m_role[0] = {both};
    hw->m_role[1] = {both};   // also a demander
    cw->m_role[3] = {both};   // secondary demanding on the CW loop
    Built b;
    b.plant.BuildDiagram(f.Source());
    CSupplier* s = b.plant.FindSupplier(both);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DemandLinks(), 0);
    EXPECT_EQ(s->y, -41);  // no room made
}

TEST(PlantLayout, ThirdLinkOverwritesTheSecondSlot) {
    Fixture f;
    auto* chw = f.Loop(1);
    auto* chiller = f.Item(65);
    chw->m_role[0] = {chiller};
    CVetraCirculationLoop* others[3] = {f.Loop(4), f.Loop(8), f.Loop(9)};
    for (auto* o : others) o->m_role[3] = {chiller};
    Built b;
    b.plant.BuildDiagram(f.Source());
    CWaterLoop* owner = nullptr;
    CSupplier* s = b.plant.FindSupplier(chiller, &owner);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(owner->m_loop, chw);
    // Linking runs in list order: DHW (8), HW (4), CW (9).
    ASSERT_NE(s->m_secondaryDemand[0], nullptr);
    ASSERT_NE(s->m_secondaryDemand[1], nullptr);
    EXPECT_EQ(s->m_secondaryDemand[0]->m_loop, others[1]);
    EXPECT_EQ(s->m_secondaryDemand[1]->m_loop, others[2]);
    // Three links made room three times: the row sits 90 higher.
    EXPECT_EQ(s->y, -41 - 90);
    EXPECT_EQ(owner->m_nextSupplierY, -41 - 82 - 90);
}

// A chiller on the CHW loop with its condenser on the CW loop (secondary
// demanding there) and its heat recovery on the HW loop (secondary
// supplying there); a system on the CHW loop. By hand: HW heads at 110, CHW
// at -110, CW alone in its column at 0. The CW link makes room with the own
// group (chiller y -71), the HW link without it; each moves CHW's
// next-supplier y by 30 (to -183) and the loops after CHW (CW: 0 -> -60).
// A = 90 + 102 + 92 = 284, D = 125 + 107 = 232, W = 232 + 284 + 84 = 600;
// Top = min(-50, 110 - 41, -110 - 183, -60 - 41) = -293, Bottom = 185,
// H = 518; t = 300 - 232 = 68; shift (185 - 293) / 2 = -54: HW 164,
// CHW -56, CW -6; CW x = -284 + 68. Lanes (x = 300 + 68 - 30 b - 102): HW
// supply b = 2, HW demand b = 1, CHW supply b = 1 + 1 (HW's supply entries),
// CW demand b = 1 + 1 (HW) + 1 (its own demand entries) = 3.
TEST(PlantLayout, LanesAndDemanderGroupsOfTwoLoopsWithAChiller) {
    Fixture f;
    auto* chw = f.Loop(1);
    auto* hw = f.Loop(4);
    auto* cw = f.Loop(9);
    auto* chiller = f.Item(65, 3);
    chw->m_role[0] = {chiller};
    chw->m_role[1] = {f.Item(48)};
    hw->m_role[2] = {chiller};  // heat recovery: supplies HW
    cw->m_role[3] = {chiller};  // condenser: draws from CW
    Built b;
    b.plant.BuildDiagram(f.Source());
    LayoutDiagram(b.plant, b.extent);
    const auto loops = b.plant.Loops();
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0]->m_loop, hw);
    EXPECT_EQ(loops[1]->m_loop, chw);
    EXPECT_EQ(loops[2]->m_loop, cw);
    CSupplier* s = b.plant.FindSupplier(chiller);
    EXPECT_EQ(s->m_secondaryDemand[0], loops[2]);
    EXPECT_EQ(s->m_secondarySupply[0], loops[0]);
    EXPECT_EQ(s->y, -71);
    EXPECT_EQ(b.extent.A, 284);
    EXPECT_EQ(b.extent.D, 232);
    EXPECT_EQ(b.extent.W, 600);
    EXPECT_EQ(b.extent.Top, -293);
    EXPECT_EQ(b.extent.H, 518);
    EXPECT_EQ(loops[0]->y, 164);
    EXPECT_EQ(loops[1]->y, -56);
    EXPECT_EQ(loops[2]->y, -6);
    EXPECT_EQ(loops[0]->x, 68);
    EXPECT_EQ(loops[2]->x, -284 + 68);
    EXPECT_EQ(GetLaneX(b.plant, b.extent, loops[0], true), 300 + 68 - 60 - 102);
    EXPECT_EQ(GetLaneX(b.plant, b.extent, loops[0], false), 300 + 68 - 30 - 102);
    EXPECT_EQ(GetLaneX(b.plant, b.extent, loops[1], true), 300 + 68 - 60 - 102);
    EXPECT_EQ(GetLaneX(b.plant, b.extent, loops[2], false), 300 + 68 - 90 - 102);
    const Offset chwGroup = GetDemanderGroupPos(loops[1], 0);
    EXPECT_EQ(chwGroup.x, 68 + 20);
    EXPECT_EQ(chwGroup.y, -56 - 66);
    const Offset cwGroup = GetDemanderGroupPos(loops[2], 1);
    EXPECT_EQ(cwGroup.x, -216 - 134 - 125);
    EXPECT_EQ(cwGroup.y, -6 - 66);
}

TEST(PlantImages, TableOverCommandEquipmentAndLoopType) {
    struct Case { int command, equipment, loop, icon, bitmap; };
    const Case cases[] = {
        {48, 0, 1, 351, 425}, {55, 0, 7, 355, 426}, {48, 0, 9, 355, 426}, {55, 0, 4, 354, 427},
        {63, 0, 4, 128, 429}, {64, 0, 1, 128, 430}, {64, 0, 2, 128, 431}, {64, 0, 3, 128, 447},
        {64, 0, 4, 128, 432}, {64, 0, 5, 128, 431}, {64, 0, 6, 128, 432}, {64, 0, 7, 128, 433},
        {64, 0, 8, 128, 434}, {64, 0, 9, 128, 435}, {64, 0, 0, 128, 447}, {65, 6, 1, 353, 436},
        {65, 8, 1, 353, 436}, {65, 3, 1, 352, 436}, {66, 0, 4, 361, 437}, {67, 0, 8, 448, 438},
        {68, 0, 9, 362, 439}, {70, 0, 1, 449, 440}, {71, 0, 1, 451, 442}, {71, 6, 1, 451, 442},
        {71, 2, 1, 450, 441}, {71, 8, 1, 450, 441}, {71, 3, 1, 128, 447}, {72, 0, 1, 452, 443},
        {77, 0, 4, 453, 444}, {78, 0, 1, 454, 445}, {82, 0, 7, 455, 446}, {74, 0, 8, 128, 447},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageIdFor(c.command, c.equipment, c.loop, true), c.icon) << c.command << "/" << c.equipment << "/" << c.loop;
        EXPECT_EQ(ImageIdFor(c.command, c.equipment, c.loop, false), c.bitmap) << c.command << "/" << c.equipment << "/" << c.loop;
    }
    ASSERT_EQ(MenuBitmapIds().size(), 24u);
    EXPECT_EQ(GetMenuBitmapIndex(447), 0);
    EXPECT_EQ(GetMenuBitmapIndex(425), 1);
    EXPECT_EQ(GetMenuBitmapIndex(400), 5);
    EXPECT_EQ(GetMenuBitmapIndex(429), 6);
    EXPECT_EQ(GetMenuBitmapIndex(446), 23);
    EXPECT_EQ(GetMenuBitmapIndex(351), 0);  // an icon id is not a menu bitmap
}

TEST(PlantMenu, BlocksOf400AndSubMenusOf20) {
    auto b19 = MenuBlocks(19);
    ASSERT_EQ(b19.size(), 1u);
    EXPECT_EQ(b19[0].caption, "");
    ASSERT_EQ(b19[0].ranges.size(), 1u);
    EXPECT_EQ(b19[0].ranges[0].caption, "");

    auto b20 = MenuBlocks(20);
    ASSERT_EQ(b20.size(), 1u);
    EXPECT_EQ(b20[0].caption, "");
    ASSERT_EQ(b20[0].ranges.size(), 1u);
    EXPECT_EQ(b20[0].ranges[0].caption, "Items 1 to 20");

    auto b21 = MenuBlocks(21);
    ASSERT_EQ(b21[0].ranges.size(), 2u);
    EXPECT_EQ(b21[0].ranges[0].caption, "Items 1 to 20");
    EXPECT_EQ(b21[0].ranges[1].caption, "Items 21 to 21");
    EXPECT_EQ(b21[0].ranges[1].first, 20);

    auto b400 = MenuBlocks(400);
    ASSERT_EQ(b400.size(), 1u);
    EXPECT_EQ(b400[0].caption, "Items 1 to 400");
    ASSERT_EQ(b400[0].ranges.size(), 20u);
    EXPECT_EQ(b400[0].ranges[19].caption, "Items 381 to 400");

    auto b401 = MenuBlocks(401);
    ASSERT_EQ(b401.size(), 2u);
    EXPECT_EQ(b401[0].caption, "Items 1 to 400");
    EXPECT_EQ(b401[0].ranges.size(), 20u);
    EXPECT_EQ(b401[1].caption, "Items 401 to 401");
    ASSERT_EQ(b401[1].ranges.size(), 1u);
    EXPECT_EQ(b401[1].ranges[0].caption, "");  // its one entry directly
    EXPECT_EQ(b401[1].ranges[0].first, 400);

    EXPECT_TRUE(MenuBlocks(0).empty());
}
