// The water-side plant diagram's own model and layout: every primary
// circulation loop with the equipment that supplies it (rows of icons above
// the loop), the equipment it serves (demander groups beside it) and the
// cross connections of equipment serving more than one loop.
//
// Positions are integers in the diagram's logical units; a loop's position is
// an offset from the centre of the logical extent, an icon's an offset from
// its loop's origin; y grows downwards. Loop types 1-8 share the main column,
// type 9 ("CW") has a column of its own.
//
// The plant model's attachment arrays map onto the diagram's roles as:
// m_role[0] primary supplying, m_role[1] primary demanding, m_role[2] (heat
// recovery) secondary supplying, m_role[3] (condenser side, pan heater,
// storage charge) secondary demanding, m_secondary the secondary loops.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVetraCirculationLoop;
class CVetraPlantEquipment;
class CVetraPlant;

namespace diagrams {

class CWaterLoop;

// A supplier-group member.
class CSupplier {
public:
    int x = 0, y = 0;
    CVetraCirculationLoop* m_loop = nullptr;     // not owned
    CVetraPlantEquipment* m_item = nullptr;      // not owned
    CWaterLoop* m_owner = nullptr;
    // Loops this equipment also supplies / also draws from; a third link
    // overwrites the second slot.
    CWaterLoop* m_secondarySupply[2] = {nullptr, nullptr};
    CWaterLoop* m_secondaryDemand[2] = {nullptr, nullptr};
    int SupplyLinks() const { return (m_secondarySupply[0] ? 1 : 0) + (m_secondarySupply[1] ? 1 : 0); }
    int DemandLinks() const { return (m_secondaryDemand[0] ? 1 : 0) + (m_secondaryDemand[1] ? 1 : 0); }
};

// A demander-group member, or a secondary entry (loop and item only).
struct CDemander {
    CVetraCirculationLoop* m_loop = nullptr;  // the primary loop itself or a secondary loop
    CVetraPlantEquipment* m_item = nullptr;
};

using SupplierGroup = std::vector<std::unique_ptr<CSupplier>>;
using DemanderGroup = std::vector<CDemander>;

class CWaterLoop {
public:
    int m_type = 0;                             // 1-9
    CVetraCirculationLoop* m_loop = nullptr;    // not owned
    int x = 0, y = 0;
    int m_nextSupplierX = -70;
    int m_nextSupplierY = -41;
    std::vector<SupplierGroup> m_supplierGroups;
    std::vector<DemanderGroup> m_demanderGroups;
    std::vector<CDemander> m_secondarySupply;   // newest first
    std::vector<CDemander> m_secondaryDemand;   // newest first
    int Reference() const;
};

// The primary loops of one loop type (subtype 1), in the plant model's order.
using LoopSource = std::function<std::vector<CVetraCirculationLoop*>(int loopType)>;

class CPlant {
public:
    CPlant() = default;
    CPlant(const CPlant&) = delete;
    CPlant& operator=(const CPlant&) = delete;

    // Builds loops, groups and entries from the source, then links the
    // cross connections.
    void BuildDiagram(const LoopSource& source);
    void DeleteLoops();

    CWaterLoop* AddLoop(CVetraCirculationLoop* loop);
    CSupplier* AddSupplierGroup(CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item);
    CSupplier* AddGroupMember(CSupplier* previous, CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item);
    void AddSecondarySupply(CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item);
    void AddSecondaryDemand(CWaterLoop* wl, CVetraCirculationLoop* loop, CVetraPlantEquipment* item);
    CSupplier* FindSupplier(const CVetraPlantEquipment* item, CWaterLoop** outLoop = nullptr) const;
    const CDemander* FindDemander(const CVetraPlantEquipment* item, CWaterLoop** outLoop = nullptr) const;
    void LinkCrossConnections();
    void MakeRoomForLink(CWaterLoop* wl, CSupplier* supplier, bool includeOwnGroup);

    int GetMaxSupplierWidth() const;
    int LargestType9SupplierGroup() const;
    int MostDemanderGroups(bool type9) const;

    // The main list after building: types 1-8 (descending type order) then
    // the type 9 loops.
    const std::vector<CWaterLoop*> Loops() const;
    CWaterLoop* LoopAt(int i) const { return Loops()[i]; }
    int IndexOf(const CWaterLoop* wl) const;

private:
    std::vector<std::unique_ptr<CWaterLoop>> m_main;   // head first
    std::vector<std::unique_ptr<CWaterLoop>> m_type9;  // emptied into m_main by the linking
    std::vector<std::unique_ptr<CWaterLoop>>& ListOf(const CWaterLoop* wl);
    void MoveLoopsAfter(const CWaterLoop* wl, int dy);
};

// The diagram's extent and the quantities of the layout.
struct DiagramExtent {
    int W = 300, H = 300;
    int A = 0, D = 0, Top = 0, Bottom = 0;
};

// Computes the extent and places the loops; nothing changes without loops.
void LayoutDiagram(CPlant& plant, DiagramExtent& extent);
// x of a loop's supply lane (supply true) or demand lane.
int GetLaneX(const CPlant& plant, const DiagramExtent& extent, const CWaterLoop* wl, bool supplyLane);
struct Offset { int x, y; };
// Offset (from the diagram centre) of demander group k of a loop.
Offset GetDemanderGroupPos(const CWaterLoop* wl, int k);

// ---- Images ---------------------------------------------------------------

// The menu bitmaps' resource ids, in their index order (24).
const std::vector<int>& MenuBitmapIds();
// The icon (icon true) or menu bitmap id of an item of a command with the
// given equipment type, on a loop of the given loop type.
int ImageIdFor(int command, int equipmentType, int loopType, bool icon);
// Index 0-23 of a bitmap id in the table, 0 when it is not there.
int GetMenuBitmapIndex(int id);

// ---- Menu blocks ----------------------------------------------------------

// The right-click menu's grouping of n members: blocks of 400 (each a
// sub-menu "Items a to b" when n / 400 + 1 is above 1), each block split into
// sub-blocks of 20 the same way (a sub-menu when m / 20 + 1 is above 1, m the
// block's members). An empty caption means the entries stand directly in the
// level above. Member numbers are 0-based and inclusive here.
struct MenuRange { std::string caption; int first, last; };
struct MenuBlock { std::string caption; int first, last; std::vector<MenuRange> ranges; };
std::vector<MenuBlock> MenuBlocks(int members);

}  // namespace diagrams
