// Building and laying out the water-side plant diagram.
#include "diagrams/plant_diagram.h"

#include <algorithm>

#include "extora/plant.h"

namespace diagrams {

// Turns the plant's circulation loops into water loops with supplier and demander groups, then
// gives them positions. BuildDiagram does the first half: it adds the loops type by type, hangs
// the equipment on them and ends with LinkCrossConnections, which needs the full set of loops.
// LayoutDiagram comes next and moves the loops around the diagram's centre; GetLaneX and
// GetDemanderGroupPos work from the coordinates it leaves. The y axis points down, so a loop grows
// upwards by lowering m_nextSupplierY. The rest picks image ids and splits long item lists into
// menu ranges.
int CWaterLoop::Reference() const { return m_loop ? m_loop->m_reference : 0; }

// A loop that is not in m_type9 gets m_main, even when it is in neither list; MoveLoopsAfter then
// finds no match and moves nothing.
std::vector<std::unique_ptr<CWaterLoop>>& CPlant::ListOf(const CWaterLoop* wl) {
    for (auto& l : m_type9)
        if (l.get() == wl) return m_type9;
    return m_main;
}

// During the build, later entries of a list were added earlier and stand higher, so a negative dy
// lifts what lies above wl when wl grows. wl itself stays put.
void CPlant::MoveLoopsAfter(const CWaterLoop* wl, int dy) {
    auto& list = ListOf(wl);
    bool after = false;
    for (auto& l : list) {
        if (after) l->y += dy;
        if (l.get() == wl) after = true;
    }
}

const std::vector<CWaterLoop*> CPlant::Loops() const {
    std::vector<CWaterLoop*> out;
    for (auto& l : m_main) out.push_back(l.get());
    for (auto& l : m_type9) out.push_back(l.get());
    return out;
}

int CPlant::IndexOf(const CWaterLoop* wl) const {
    const auto loops = Loops();
    for (size_t i = 0; i < loops.size(); ++i)
        if (loops[i] == wl) return static_cast<int>(i);
    return -1;
}

// Loops are owned here, so pointers from Loops(), FindSupplier, FindDemander or a hot spot dangle
// after this.
void CPlant::DeleteLoops() {
    m_main.clear();
    m_type9.clear();
}

CWaterLoop* CPlant::AddLoop(CVetraCirculationLoop* loop) {
    auto wl = std::make_unique<CWaterLoop>();
    wl->m_type = loop->m_loopType;
    wl->m_loop = loop;
    auto& list = wl->m_type == 9 ? m_type9 : m_main;
    // With the first loop at y 0, a second goes to 110 and pushes the first to -110; a third goes
    // to 220 and leaves 0 and -220.
    if (!list.empty()) {
        // The new loop becomes the head, 110 below the old head; the loops
        // already there move up so consecutive loops start 220 apart.
        wl->y = list.front()->y + 110;
        for (auto& l : list) l->y -= 110;
    }
    CWaterLoop* raw = wl.get();
    list.insert(list.begin(), std::move(wl));
    return raw;
}

CSupplier* CPlant::AddSupplierGroup(CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item) {
    auto s = std::make_unique<CSupplier>();
    // Type 9 suppliers start right of the loop's x and extend to the right, the mirror of the
    // other types, whose groups extend to the left.
    s->x = wl->m_type == 9 ? 70 - 32 : wl->m_nextSupplierX;
    s->y = wl->m_nextSupplierY;
    s->m_loop = loop;
    s->m_item = item;
    s->m_owner = wl;
    wl->m_nextSupplierY -= 82;
    // The group took 82 units of height, so the loops above must rise by the same amount or they
    // would overlap it.
    MoveLoopsAfter(wl, -82);
    CSupplier* raw = s.get();
    wl->m_supplierGroups.emplace_back();
    wl->m_supplierGroups.back().push_back(std::move(s));
    return raw;
}

CSupplier* CPlant::AddGroupMember(CSupplier* previous, CWaterLoop* wl, CVetraCirculationLoop* loop,
                                  CVetraPlantEquipment* item) {
    auto s = std::make_unique<CSupplier>();
    s->y = previous->y;
    s->x = wl->m_type == 9 ? previous->x + 82 : previous->x - 82;
    s->m_loop = loop;
    s->m_item = item;
    s->m_owner = wl;
    CSupplier* raw = s.get();
    // The new member joins only the group that ends with previous; otherwise it is destroyed on
    // return. A member shares its group's y, so no height is reserved for it.
    for (auto& g : wl->m_supplierGroups)
        if (!g.empty() && g.back().get() == previous) {
            g.push_back(std::move(s));
            return raw;
        }
    return nullptr;  // the previous member is not the end of a group of this loop
}

void CPlant::AddSecondarySupply(CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item) {
    // Inserting at the front reverses the order in which the items were read.
    wl->m_secondarySupply.insert(wl->m_secondarySupply.begin(), CDemander{loop, item});
}

void CPlant::AddSecondaryDemand(CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item) {
    wl->m_secondaryDemand.insert(wl->m_secondaryDemand.begin(), CDemander{loop, item});
}

// An item held by several loops is found in the first of them in Loops() order; outLoop is left
// untouched when nothing matches.
CSupplier* CPlant::FindSupplier(const CVetraPlantEquipment* item, CWaterLoop** outLoop) const {
    for (CWaterLoop* wl : Loops())
        for (auto& g : wl->m_supplierGroups)
            for (auto& s : g)
                if (s->m_item == item) {
                    if (outLoop) *outLoop = wl;
                    return s.get();
                }
    return nullptr;
}

const CDemander* CPlant::FindDemander(const CVetraPlantEquipment* item, CWaterLoop** outLoop) const {
    for (CWaterLoop* wl : Loops())
        for (auto& g : wl->m_demanderGroups)
            for (auto& d : g)
                if (d.m_item == item) {
                    if (outLoop) *outLoop = wl;
                    return &d;
                }
    return nullptr;
}

// Groups stand from the bottom up. With groups A, B, C and the supplier in B, a demand link lifts
// B and C, as its pipes run below the icon; a supply link runs above it and lifts only C.
void CPlant::MakeRoomForLink(CWaterLoop* wl, CSupplier* supplier, bool includeOwnGroup) {
    bool moving = false;
    for (auto& g : wl->m_supplierGroups) {
        bool own = std::any_of(g.begin(), g.end(), [&](const auto& s) { return s.get() == supplier; });
        if (own && includeOwnGroup) moving = true;
        if (moving)
            for (auto& s : g) s->y -= 30;
        if (own) moving = true;
    }
    wl->m_nextSupplierY -= 30;
    MoveLoopsAfter(wl, -30);
}

namespace {
void StoreLink(CWaterLoop* slots[2], CWaterLoop* loop) {
    if (!slots[0]) slots[0] = loop;
    else slots[1] = loop;  // a third link overwrites the second
}
}  // namespace

void CPlant::LinkCrossConnections() {
    // From here on ListOf answers m_main for all loops, so making room in a main loop also lifts
    // the type 9 loops behind it. Only the owning pointers move; the loop addresses stay valid.
    for (auto& l : m_type9) m_main.push_back(std::move(l));
    m_type9.clear();
    for (CWaterLoop* wl : Loops())
        for (const CDemander& e : wl->m_secondaryDemand) {
            // An item that is also a demander of some loop gets no link, and no room is made for
            // it.
            if (FindDemander(e.m_item)) continue;
            CWaterLoop* owner = nullptr;
            if (CSupplier* s = FindSupplier(e.m_item, &owner)) {
                StoreLink(s->m_secondaryDemand, wl);
                MakeRoomForLink(owner, s, true);
            }
        }
    for (CWaterLoop* wl : Loops())
        for (const CDemander& e : wl->m_secondarySupply) {
            if (FindDemander(e.m_item)) continue;
            CWaterLoop* owner = nullptr;
            if (CSupplier* s = FindSupplier(e.m_item, &owner)) {
                StoreLink(s->m_secondarySupply, wl);
                MakeRoomForLink(owner, s, false);
            }
        }
}

// Loops from an earlier build are not cleared here, so a second call on the same plant adds to
// them.
void CPlant::BuildDiagram(const LoopSource& source) {
    for (int type = 1; type <= 9; ++type) {
        for (CVetraCirculationLoop* loop : source(type)) {
            if (!loop || !loop->IsValid()) continue;
            CWaterLoop* wl = AddLoop(loop);
            CSupplier* lastSupplier = nullptr;
            for (CVetraPlantEquipment* e : loop->m_role[0]) {
                if (!e || !e->IsValid()) continue;
                // The loop's own valid suppliers form one group: the first opens it and the rest
                // extend it sideways.
                lastSupplier = lastSupplier ? AddGroupMember(lastSupplier, wl, loop, e) : AddSupplierGroup(wl, loop, e);
            }
            auto addDemanders = [&](CVetraCirculationLoop* from) {
                bool open = false;
                for (CVetraPlantEquipment* e : from->m_role[1]) {
                    if (!e || !e->IsValid()) continue;
                    // The group is opened at the first valid item, so a loop without valid
                    // demanders leaves no empty group behind.
                    if (!open) wl->m_demanderGroups.emplace_back();
                    open = true;
                    wl->m_demanderGroups.back().push_back(CDemander{from, e});
                }
            };
            addDemanders(loop);
            for (CVetraPlantEquipment* e : loop->m_role[2])
                if (e && e->IsValid()) AddSecondarySupply(wl, loop, e);
            for (CVetraPlantEquipment* e : loop->m_role[3])
                if (e && e->IsValid()) AddSecondaryDemand(wl, loop, e);
            for (CVetraCirculationLoop* sec : loop->m_secondary) {
                if (!sec || !sec->IsValid()) continue;
                // A secondary loop gets no water loop of its own here: its demanders and suppliers
                // become further groups of wl, each entry remembering the loop it came from.
                addDemanders(sec);
                CSupplier* last = nullptr;
                for (CVetraPlantEquipment* e : sec->m_role[0]) {
                    if (!e || !e->IsValid()) continue;
                    last = last ? AddGroupMember(last, wl, sec, e) : AddSupplierGroup(wl, sec, e);
                }
            }
        }
    }
    LinkCrossConnections();
}

// A widest group of 2 suppliers gives 82 * 2 + 20 = 184; without any such group the answer is 0.
// Type 9 is left out because its groups extend the other way.
int CPlant::GetMaxSupplierWidth() const {
    int best = 0;
    for (CWaterLoop* wl : Loops())
        if (wl->m_type != 9)
            for (auto& g : wl->m_supplierGroups) best = std::max(best, 82 * static_cast<int>(g.size()) + 20);
    return best;
}

int CPlant::LargestType9SupplierGroup() const {
    int best = 0;
    for (CWaterLoop* wl : Loops())
        if (wl->m_type == 9)
            for (auto& g : wl->m_supplierGroups) best = std::max(best, static_cast<int>(g.size()));
    return best;
}

int CPlant::MostDemanderGroups(bool type9) const {
    int best = 0;
    for (CWaterLoop* wl : Loops())
        if ((wl->m_type == 9) == type9) best = std::max(best, static_cast<int>(wl->m_demanderGroups.size()));
    return best;
}

void LayoutDiagram(CPlant& plant, DiagramExtent& e) {
    const auto loops = plant.Loops();
    // An empty plant leaves the extent as the caller passed it.
    if (loops.empty()) return;
    const int n = static_cast<int>(loops.size());
    const int s9 = plant.LargestType9SupplierGroup();
    const int g9 = plant.MostDemanderGroups(true);
    // For 2 loops without type 9, a widest group of 2 suppliers and 3 demander groups: A = 60 +
    // 184 + 92 = 336, D = 375 + 107 = 482, W = 482 + 336 + 84 = 902.
    e.A = 30 * n + plant.GetMaxSupplierWidth() + 92;
    e.D = 125 * plant.MostDemanderGroups(false) + 107;
    for (CWaterLoop* wl : loops)
        if (wl->m_type == 9) wl->x = -e.A - 82 * s9;
    e.W = e.D + 125 * g9 + 82 * s9 + e.A + 84 + (g9 > 0 ? 125 : 0);
    int top = -50, maxY = 0;
    for (CWaterLoop* wl : loops) {
        // m_nextSupplierY is the first free level above the loop's groups, hence the loop's
        // highest point.
        top = std::min(top, wl->y + wl->m_nextSupplierY);
        maxY = std::max(maxY, wl->y);
    }
    e.Top = top;
    e.Bottom = maxY + 75;
    e.H = e.Bottom - e.Top + 40;
    // Positions become relative to the diagram's centre: with W 902 and D 482, t is -31, which
    // leaves D units from the main loops to the right edge.
    const int t = e.W / 2 - e.D;
    // Top -300 and Bottom 185 give -57, so a loop at y 110 ends at 167. Top and Bottom in the
    // extent keep their values from before the shift.
    const int shift = (e.Bottom + e.Top) / 2;  // C++ division truncates towards zero
    for (CWaterLoop* wl : loops) {
        wl->x = wl->m_type == 9 ? wl->x + t : t;
        wl->y -= shift;
    }
}

// Lanes are 30 apart, and each loop takes one per non-empty connection list, demand before supply.
// If the first loop has both and the second only supply, b is 2 and 3 for the first and 4 for the
// second. Needs the x values set by LayoutDiagram.
int GetLaneX(const CPlant& plant, const DiagramExtent& e, const CWaterLoop* wl, bool supplyLane) {
    const auto loops = plant.Loops();
    if (loops.empty()) return 0;
    int b = 1;
    for (CWaterLoop* l : loops) {
        if (l == wl) break;
        b += (l->m_secondaryDemand.empty() ? 0 : 1) + (l->m_secondarySupply.empty() ? 0 : 1);
    }
    if (!wl->m_secondaryDemand.empty()) ++b;
    if (supplyLane && !wl->m_secondarySupply.empty()) ++b;
    return e.W / 2 + loops.front()->x - 30 * b - plant.GetMaxSupplierWidth();
}

// Relative to the centre, so the caller adds half the extent. Group 2 of a main loop at x -31 lies
// at -31 + 20 + 250 = 239.
Offset GetDemanderGroupPos(const CWaterLoop* wl, int k) {
    if (wl->m_type == 9) return {wl->x - 134 - 125 * k, wl->y - 66};
    return {wl->x + 20 + 125 * k, wl->y - 66};
}

// ---- Images ---------------------------------------------------------------

const std::vector<int>& MenuBitmapIds() {
    static const std::vector<int> ids = [] {
        // The position in this list is the index GetMenuBitmapIndex answers. 447 must stay first,
        // since index 0 is also the answer for an unknown id.
        std::vector<int> v = {447, 425, 426, 427, 428, 400};
        for (int id = 429; id <= 446; ++id) v.push_back(id);
        return v;
    }();
    return ids;
}

int GetMenuBitmapIndex(int id) {
    const auto& ids = MenuBitmapIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int>(i);
    return 0;
}

// The type t matters only for commands 65 and 71, the loop type only for 48, 55 and 64.
int ImageIdFor(int command, int t, int loopType, bool icon) {
    auto pick = [icon](int i, int m) { return icon ? i : m; };
    switch (command) {
        case 48:
        case 55:
            if (loopType == 1) return pick(351, 425);
            if (loopType == 7 || loopType == 9) return pick(355, 426);
            return pick(354, 427);
        case 63: return pick(128, 429);
        case 64: {
            static const int byType[10] = {447, 430, 431, 447, 432, 431, 432, 433, 434, 435};
            // The range check keeps loop types outside 1 to 9 from indexing past the table.
            return pick(128, loopType >= 1 && loopType <= 9 ? byType[loopType] : 447);
        }
        case 65: return pick(t == 6 || t == 7 || t == 8 ? 353 : 352, 436);
        case 66: return pick(361, 437);
        case 67: return pick(448, 438);
        case 68: return pick(362, 439);
        case 70: return pick(449, 440);
        case 71:
            if (t == 0 || t == 1 || t == 5 || t == 6) return pick(451, 442);
            if (t == 2 || t == 8) return pick(450, 441);
            return pick(128, 447);
        case 72: return pick(452, 443);
        case 77: return pick(453, 444);
        case 78: return pick(454, 445);
        case 82: return pick(455, 446);
        default: return pick(128, 447);
    }
}

// ---- Menu blocks ----------------------------------------------------------

namespace {
std::string ItemsCaption(int first, int last) {
    return "Items " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
}
}  // namespace

std::vector<MenuBlock> MenuBlocks(int n) {
    std::vector<MenuBlock> blocks;
    // True from 400 items on, so exactly 400 items give a single block that still has a caption;
    // the same holds for ranges at 20.
    const bool blockMenus = n / 400 + 1 > 1;
    for (int b = 0; b < n; b += 400) {
        MenuBlock block;
        block.first = b;
        block.last = std::min(n, b + 400) - 1;
        if (blockMenus) block.caption = ItemsCaption(block.first, block.last);
        const int m = block.last - block.first + 1;
        const bool subMenus = m / 20 + 1 > 1;
        // For 450 items the second block runs from 400 to 449 and splits into 400-419, 420-439 and
        // 440-449, the first captioned "Items 401 to 420". Indexes count from 0, captions from 1.
        for (int s = block.first; s <= block.last; s += 20) {
            MenuRange r{"", s, std::min(block.last, s + 19)};
            if (subMenus) r.caption = ItemsCaption(r.first, r.last);
            block.ranges.push_back(r);
        }
        blocks.push_back(block);
    }
    return blocks;
}

}  // namespace diagrams
