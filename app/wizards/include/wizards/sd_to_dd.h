// Turning a schematic-design wizard project (one HVACWiz holding up to two
// system types in the halves of its arrays) into a design-development one
// (one HVACWiz per system, each assigned to zone groups of the first shell).
// Qt-free: the conversion dialog, the saves and the wizard run are services.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wizards {

// MainWiz exists and its WizardType reads 0.
bool IsSchematicDesignProject();

// The property tables: identifiers of element 0 of the HVACWiz property
// (column 0) or of the HVACEEM property of the same name (column 1).
bool IsSDtoDDExcludedProperty(long id, int column);
bool IsSDtoDDSeasonProperty(long id, int column);
bool IsSDtoDDInterleavedProperty(long id, int column);
// 1 the system-1 property of a pair, 2 the system-2 one, 0 neither.
int GetSDtoDDPairKind(long id, int column);
long GetSDtoDDPairedProperty(long id, int column);
bool IsSDtoDDAlwaysCopiedProperty(long id);

// The floor code u of the first shell: 0 (no assignment), 1-9 or 11-19.
int SDtoDDFloorCode(int floorsBelow, int floorsAbove, int perimeterAndCore);

// The zone-group masks of the two systems for SystemAssign and u (empty
// lists where the table writes nothing).
struct SDtoDDAssignment {
    std::vector<int> existing, added;
};
SDtoDDAssignment SDtoDDAssignmentMasks(int systemAssign, int u);
// The bit union of a list: the one mask a system is assigned.
int CombinedZoneGroupMask(const std::vector<int>& masks);

// The measure runs listed as "'A', 'B' and 'C'".
std::string FormatQuotedNameList(const std::vector<std::string>& names);

struct SDtoDDDialogAnswer {
    bool ok = false;
    bool confirmed = false;
    std::string newFileName;
    int choice = 0;  // 0 the DD wizard, 1 populate and return, 2 return
};

struct SDtoDDServices {
    std::function<std::string()> applicationTitle;
    std::function<std::string(int group, int index)> uiString;
    std::function<void(const std::string& text)> warning;
    std::function<SDtoDDDialogAnswer(const std::string& title, const std::string& message, const std::string& a,
                                     const std::string& b, const std::string& c, int preset)>
        conversionDialog;
    // Whether the frame and its document can be reached.
    std::function<bool()> documentAvailable;
    std::function<bool()> saveModified;
    std::function<void(const std::string& newName)> promptNewProjectName;
    std::function<std::string()> documentPath;
    std::function<void()> setDocumentModified;
    std::function<void(const std::string& path, bool open, int mode)> saveAndOpenWizardProject;
    std::function<void(int type, const std::string& path)> runBuildingWizard;
};

// The conversion; preset -1 none, 0 the DD wizard. True when performed.
bool ConvertSDWizardToDD(int preset, const SDtoDDServices& s);

}  // namespace wizards
