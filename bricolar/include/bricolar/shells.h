// The shells of a wizard building: one record per ShellWiz object with its
// properties, floor groups (with the adiabatic and shared-wall bands of each
// footprint edge), the zoning of its footprint, its roof zones and the names
// it gives its components; the walls two shells share; the sections of the
// conversion that write the shells' skylights, polygons and the building
// shades, and the ConsWiz constructions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bricolar/activity_areas.h"
#include "bricolar/hourly_profiles.h"
#include "bricolar/system_types.h"
#include "bricolar/text_writer.h"
#include "orlimo/zoning.h"

namespace bricolar {

struct ConversionState;

// Floor-group types.
enum FloorGroupType : int { kBottomBelow = 0, kOtherBelow = 1, kGround = 2, kMiddle = 3, kTop = 4 };

// The band of one footprint edge in one floor group.
struct CWizEdgeBand {
    double left = 0, right = 0;   // positions along the edge
    double bottom = 0, top = 0;   // offsets above the group's base elevation
    int kind = 0;                 // 0 none, 1 adiabatic, 2 shared with another shell
    int shell = -1, edge = -1, adjShell = -1, adjWall = -1;
    std::string construction = " ";
};

class CWizFloorGroup {
public:
    int type = 0;
    int count = 0;
    int first = 0, last = 0;  // floor numbers (no floor 0)
    double elevation = 0;     // base of the first floor, 0 at the ground floor's base
    std::string code, name;
    std::vector<CWizEdgeBand> bands;  // one per footprint edge
};

// The floor after d (floor numbers skip 0).
inline int FloorAfter(int d) { return d == -1 ? 1 : d + 1; }

class CWizFloorGroupList {
public:
    std::vector<CWizFloorGroup> groups;  // lowest first
    CWizFloorGroup* FindByType(int type);
    int Count() const { return static_cast<int>(groups.size()); }

    // Step 1 of the build: the groups of a floors above and b below grade.
    void Start(int a, int b, double h, int edges);
    // A band on edge e from x0 to x1 between elevations zb and zt (splitting
    // the groups it begins or ends inside). False when no group covers it.
    bool AddBand(int e, double x0, double x1, double zb, double zt, int kind, double h, int shell = -1,
                 int adjShell = -1, int adjWall = -1);
    // Every group of more than one floor split into single floors.
    void SplitIntoSingleFloors(double h);
    // Codes and names; belowGrade: the shell has floors below grade.
    void Name(bool belowGrade);

private:
    void SplitAfter(int d, double h);
};

// The character of "B%c" and "M%c" for the k-th group (k >= 2).
char FloorGroupLetter(int k);

// The walls shared between shells, one entry per registered side.
class CWizSharedWallList {
public:
    struct Entry {
        int shell1, wall1, shell2, wall2;  // stored crossed: the neighbour's side first
        double left, right, bottom, top;
        std::string name;
    };
    std::vector<Entry> entries;
    // The other side's space name when it registered first (and only once);
    // otherwise the side is registered and "" comes back.
    std::string MatchOrAdd(int shell, int wall, int adjShell, int adjWall, double left, double right, double bottom,
                           double top, const std::string& spaceName);
};
inline constexpr const char* kAdjSpaceReturned = "ADJ SPACE ALREADY RETURNED";

// The ten construction kinds of a shell.
inline constexpr int kConstructionKinds = 10;
extern const char* const kConstructionKindWords[kConstructionKinds];

// The air-side system records as the shells ask them: the first system
// serving a zone group.
class CWizHVACSystemArray {
public:
    std::vector<CWizHVACSystem*> systems;  // the records in order (Load's are owned below)
    std::vector<std::unique_ptr<CWizHVACSystem>> owned;
    CWizHVACSystem* FindByZoneGroup(int zoneGroup) const;

    // Empties the array, then reads one record per HVACWiz object (two for a
    // schematic-design project whose second type is set); the number kept.
    int Load(bool collect, std::string* messages, const CVetraShellInfoArray* shells, int wizardType,
             int enduseDetails);
    void Clear();
    CWizHVACSystem* GetAt(int index) const;
    int Count() const { return static_cast<int>(systems.size()); }
    // False when the shell has a multi-level zone polygon; else whether any
    // record serves the whole level.
    bool ServesWholeLevel(int floorType, int shellIndex, const CVetraShellInfo* shell) const;
};
// Whether the system serves the zone group (the membership test of the
// systems writer).
bool SystemServesZoneGroup(const CWizHVACSystem* system, int zoneGroup);

// A plenum, attic or multi-level zone written for a shell, found again by
// the systems writer by floor group and zone.
struct CWizSpecialZone {
    int floorGroup = -1;
    const orlimo::ZonePolygon* polygon = nullptr;
    std::string floorCode;
    int zoneNumber = 0;
    std::string kind;  // "Plnm", "Attc", "ML Plnm", "ML Spc", "Spc"
    int zoneIndex = -1;  // -1 for a whole-floor zone
    bool perimeter = false;
    double azimuth = 0;  // of the zone's facade, radians
};

class CVetraShellInfo {
public:
    CVetraShellInfo();
    ~CVetraShellInfo();
    CVetraShellInfo(const CVetraShellInfo&) = delete;
    CVetraShellInfo& operator=(const CVetraShellInfo&) = delete;

    bool Load(int index, ConversionState* conversion, bool collect, std::string* messages);
    void Activate() const;
    bool IsTopFloorGroup(int i) const { return floorGroups.Count() == i + 1; }
    bool IsSingleFloorGroup(int flag) const { return flag == 0 && floorGroups.Count() == 1; }
    bool GetAffixedName(std::string& out, const CWizFloorGroup* group) const;
    // The floor groups from the shell's floors, bands and multipliers; the number of groups.
    int BuildFloorGroups(int a, int b, double h);
    // The window-shading schedules of the shell, one annual schedule per
    // direction (directions with equal percentages share one), from the
    // occupancy profile in slot profileIndex of profiles; the names go to
    // winShadeSchedules. Nothing (silently) for unusable inputs.
    void WriteWindowShadeSchedules(const CWizHourlyProfiles* profiles, int profileIndex, CZqTextFile* file,
                                   bool collect, std::string* messages);
    // The activity areas, one zone-group record per zone group with an area
    // and the zone map (floor type, zone) -> record index (-1 none); with
    // writeMode < 1 each record's system (systems given) and residential
    // flag (1 when its residential share reaches MinResVentFrac). False when
    // a record cannot be made.
    bool SetUpZoneGroups(int writeMode, const CWizHVACSystemArray* systems = nullptr);
    // Once per shell: the hot-water process schedule "DHW Proc Sch" from the
    // shell's DHWShape day shapes (the shell made active meanwhile, the
    // active shell restored); its name is kept in dhwProcessSchedule.
    void WriteDHWProcessSchedule(CZqTextFile* file, bool collect, std::string* messages);
    void AddSpecialZone(const CWizSpecialZone& zone) { specialZones.push_back(zone); }
    // The name of the special zone of the floor group (whole-floor entries
    // first, then the zone's, kind by kind: plenum, attic, multi-level plenum,
    // multi-level space, space); false when none matches.
    bool FindSpecialZoneName(std::string& out, int floorGroup, int zone) const;
    // The record mapped to (floor type, zone), or null.
    CZqWizAASpace* MappedZoneGroup(int floorType, int zone) const;
    // True when a floor group with floors (of the type, any when negative)
    // maps the zone (any when negative) to a record the system serves.
    bool HasZoneGroupMatching(const CWizHVACSystem* system, int floorType, int zoneIndex) const;

    int objectIndex = -1;
    std::string name;
    CWizNameAffixes affixes;
    float bldgAzimuth = 0, flrToFlr = 0, plenumHeight = 0, calcArea = 0, calcBldgArea = 0;
    int daylighting = 0, flrsAboveGrade = 0, flrsBelowGrade = 0;
    double totalFloorArea = 0;
    bool hasExposedRoof = false, hasAttic = false;
    float atticHeight = 0, atticDesCoolTemp = 0, atticDesHeatTemp = 0;
    std::vector<std::unique_ptr<CRoofZone>> roofZones;
    double roofRunning = 0;
    CZoningResult zoning;
    int zonesPerFloor = 0;
    std::vector<int> zoneIsPerim;
    int multiLevelPolys = 0, mlOwnSpaces = 0, mlOwnPlenums = 0;
    std::vector<int> zoneGroups;  // ZnGrpWiz child indexes with an area
    std::string windowGlass[3], doorGlass[3];
    bool windowGlassUsed[3] = {true, true, true}, doorGlassUsed[3] = {true, true, true};
    bool skylightGlassUsed = true;
    std::string consNames[kConstructionKinds][3];  // R-val Material, Cons Layers, Construction
    float perimInfil = 0, coreInfil = 0, intFlrPTSlabHt = 0, grndFlrPTSlabHt = 0;
    float minResVentArea = 0, minResVentFrac = 0, resVentACH = 0, shellMult = 1;
    int perimInfMethod = 0, coreInfMethod = 0, infilOption = 0, infilSchedOption = 0, grndFlrExposure = 0;
    int modelCrawlSpaces = 0;
    std::string crawlSpaceCons[3];
    std::string adjShellWallCons;
    int diagLink = 0, prcBTULoadType = 0;
    // Window shading and projections: per direction (5) and per window type (3).
    float overhangDepth[5] = {}, finDepth[5] = {};
    int overhangOption = 0, finOption = 0;
    float overhangDist = 0, finDist = 0;
    int overhangPresent[3] = {}, finsPresent[3] = {};
    std::string winShadeSch[3], winConductSch[3], winMaxSolarSch[3], winOpenShdSch[3], winShadeTypeWord[3];
    float winSunCtrlProb[3] = {};
    CSkylightData skylights;
    CWizFloorGroupList floorGroups;
    std::string winShadeSchedules[5];
    bool winShadeWritten = false;
    CWizAreaList areas;
    std::vector<std::unique_ptr<CZqWizAASpace>> zoneRecords;
    std::vector<int> zoneMap[5];                    // per floor type, one per zone
    std::vector<const CWizHVACSystem*> zoneSystems;  // per record (writeMode < 1)
    std::vector<float> zoneResidential;              // per record: 1 or 0
    std::vector<CWizSpecialZone> specialZones;
    std::string dhwProcessSchedule;
    // Detailed mode: the building's load schedules written for the shell
    // (occupancy, interior lights, office equipment, self-contained
    // refrigeration, task lights; cooking, misc, air compressors, motors,
    // process), which a space names when its zone group has no schedule of
    // its own. Empty where none was written.
    std::string buildingLoadSchedules[5];
    std::string buildingProcessSchedules[5];
};

class CVetraShellInfoArray {
public:
    ~CVetraShellInfoArray() { DeleteContents(); }
    void DeleteContents();
    int InitShellInfoArray(int messageMode, std::string& messages, long allowSeveral,
                           ConversionState* conversion = nullptr);
    void InitAdjacentShellWallConsNames(int messageMode, std::string& messages, long reserved = 0);
    int NumShells() const { return static_cast<int>(shells.size()); }
    CVetraShellInfo* GetShell(int index) const {
        return index >= 0 && index < NumShells() ? shells[static_cast<size_t>(index)].get() : nullptr;
    }
    CVetraShellInfo* GetShellByChildZoneGroupIdx(int zoneGroupIndex) const;
    // Of all shells' zone-group records whose flag is the key, the one with
    // the most occupants (the first wins ties); null when none.
    CZqWizAASpace* GetMaxOccupancyAASpacePtr(int activityAreaKey) const;

    std::vector<std::unique_ptr<CVetraShellInfo>> shells;
    CWizSharedWallList sharedWalls;
};

// --- the ConsWiz constructions ------------------------------------------------------

class CWizConstruction {
public:
    struct Layer {
        int kind = 0, libType = 0;
        float thickness = -1, conductivity = 0, density = 0, specificHeat = 0, resistance = 0;
        std::string entry;
    };
    bool Load(int objectIndex);
    // The library materials it names not yet in *written are written first
    // (a MATERIAL of that name taking the library entry) and added there.
    void Write(CZqTextFile* file, int maxName, bool collect, std::string* messages,
               std::vector<std::string>* written = nullptr);

    bool written = false, thicknessNeeded = false;
    std::string fullName, baseName, layersName;
    int type = 0, surfaceType = 0;
    float absorptance = -1, roughness = -1, uEffective = -1, fictIns = -1, insideFilm = -1;
    std::vector<Layer> layers;
    std::vector<std::string> materials;  // layer material names in order
    std::vector<std::pair<std::string, float>> ownMaterials;  // resistance materials written first
};

class CWizConstructionList {
public:
    int Load();
    void Write(CZqTextFile* file, int maxName, bool collect, std::string* messages);
    bool FindWritten(const std::string& fullName, std::string* constructionName, float* uEffective) const;
    CWizConstruction* Find(const std::string& fullName);
    std::vector<std::unique_ptr<CWizConstruction>> items;
    // The library materials written as MATERIAL commands by this list.
    std::vector<std::string> libraryMaterials;
};

// --- sections of the conversion -----------------------------------------------------

// Step 14 for one shell array: skylights, polygons and the building shades.
void PositionShellSkylights(ConversionState& state, CVetraShellInfoArray& shells);
void WriteShellPolygons(CZqTextFile* file, CVetraShellInfoArray& shells, bool collect, std::string* messages);
void WriteBuildingShades(CZqTextFile* file, bool collect, std::string* messages);

// The conversion's shells and constructions (alive during one conversion).
CVetraShellInfoArray& ConversionShells();
CWizConstructionList& ConversionConstructions();
// The conversion's air-side system records (step 11), emptied with the shells.
CWizHVACSystemArray& ConversionSystems();

// --- performance curves -------------------------------------------------------------

// Empties the process-wide list of curves written from simulation libraries.
void ResetWrittenCurves();
StringList& WrittenLibraryCurves();
// The detailed curves of every record (engine version 0 only), each name
// once (names kept in *written).
void WriteDetailedCurves(CZqTextFile* file, const CWizHVACSystemArray& systems, int engineVersion,
                         StringList* written, bool collect, std::string* messages);

}  // namespace bricolar
