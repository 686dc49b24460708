// The water-side plant as loops with their equipment: one loop object per
// circulation loop, one equipment item per component of the plant-related
// commands, equipment attached to loops in four roles, secondary loops under
// their primary loop, and the pumps of loops and equipment.
//
// Roles of the attachment arrays: 0 the loop's supply equipment (chillers,
// boilers, heaters, towers, storage discharge, meters), 1 its demand (systems
// and zones), 2 heat recovery, 3 other connections (storage charge, condenser
// side, pan heaters).
#pragma once

#include <string>
#include <vector>

#include "extora/api.h"
#include "platform/typed_arrays.h"

class EXTORA_API CVetraPlantEquipment {
public:
    int m_command = 0;
    int m_type = 0;        // symbol value of its TYPE keyword, 0 when the command has none
    int m_reference = 0;
    int m_row = -1;        // row of the equipment table
    std::vector<CVetraPlantEquipment*> m_pumps;  // pumps (command 63), not owned
    bool IsValid() const { return m_command > 0 && m_reference > 0 && m_row >= 0; }
};

class EXTORA_API CVetraCirculationLoop {
public:
    int m_loopType = 0;    // 1 to 9
    int m_subtype = 0;     // SUBTYPE symbol value
    int m_reference = 0;
    bool m_process = false;
    CVetraPlantEquipment* m_pump = nullptr;  // not owned
    std::vector<CVetraPlantEquipment*> m_role[4];
    std::vector<CVetraCirculationLoop*> m_secondary;
    bool IsValid() const { return m_reference > 0; }
};

class EXTORA_API CVetraPlant {
public:
    // Builds the model; when that fails the reason goes to the message sink
    // and Failed() answers true.
    CVetraPlant();
    ~CVetraPlant();
    CVetraPlant(const CVetraPlant&) = delete;
    CVetraPlant& operator=(const CVetraPlant&) = delete;

    int Init();          // 1 on success, 0 when a name of the tables does not resolve
    bool Failed() const { return m_failed; }
    void DeleteAll();
    int GetLoopReferences(platform::CLongArray& out, int loopType, int subtype);
    int GetLoops(std::vector<CVetraCirculationLoop*>& out, int loopType, int subtype);
    int GetEquipmentType(int command, int reference) const;
    const char* GetLoopTypeAbbreviation(int loopType) const;
    CVetraPlantEquipment* GetPumpPointer(int pumpSymbol) const;
    void DecrementReferenceIndicesFollowingDeletion(int deletedReference);

    const std::vector<CVetraPlantEquipment*>& Equipment() const { return m_equipment; }

private:
    void LoadLoopAssignments(int loopType, int role);
    std::string m_abbreviations[9];
    std::vector<CVetraCirculationLoop*> m_loops[9];
    std::vector<CVetraPlantEquipment*> m_equipment;
    bool m_failed = false;
};
