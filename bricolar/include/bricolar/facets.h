// Facets, doors and windows of a wizard shell: every exterior wall segment
// of every zone becomes a facet with a direction (0-4, or -1 for none);
// doors are placed widest kind first and centred, windows by glass
// percentage, typical and minimum width, fins, side-by-side rules and door
// clearances, and a ground-floor set of windows keeps clear of the doors.
// Lengths are feet; frame widths inches. The footprint view draws with the
// same classes (geometry only: conductances and spacer types stay 0).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bricolar/bricolar.h"
#include "orlimo/zoning.h"

class BRICOLAR_API CZqWizDoor {
public:
    CZqWizDoor(int slot = -1, int type = 0, float height = 0, float width = 0, float frameWidth = 0, float x = 0,
               float frameConductance = 0, long spacerType = 0);
    int m_slot;
    int m_type;
    float m_height, m_width, m_frameWidth, m_x, m_frameConductance;
    long m_spacerType;
};

class BRICOLAR_API CZqWizWindow {
public:
    CZqWizWindow(int type = -1, float y = 0, float height = 0, float frameWidth = 0, float width = 0, float x = 0,
                 float finClearance = 0, float sideClearance = 0, float frameConductance = 0, long spacerType = 0);
    CZqWizWindow(const CZqWizWindow& other) = default;
    CZqWizWindow& operator=(const CZqWizWindow& other) = default;
    int m_type;
    float m_x, m_y, m_frameWidth, m_height, m_width, m_finClearance, m_sideClearance, m_frameConductance;
    long m_spacerType;
};

class BRICOLAR_API CZqWizFacet {
public:
    CZqWizFacet(int zone = -1, int segment = -1, int direction = -1, float width = 0, float height = 0, float x1 = 0,
                float y1 = 0, float x2 = 0, float y2 = 0, int multiLevel = 0);
    ~CZqWizFacet();
    CZqWizFacet(const CZqWizFacet&) = delete;
    CZqWizFacet& operator=(const CZqWizFacet&) = delete;
    void DeleteContents();
    // n equal doors; the remaining width lowered by n x width; the last door.
    CZqWizDoor* AddDoors(int slot, int type, float height, float width, float frameWidth, float x, int n,
                         float frameConductance, long spacerType);
    // One window; the remaining width lowered by its width.
    CZqWizWindow* AddWindows(int type, float y, float height, float frameWidth, float width, float x,
                             float finClearance, float sideClearance, float frameConductance, long spacerType);
    // The ground-floor windows, kept clear of the doors (minimum widths per type).
    void GenerateGroundFloorWindows(const float minWidth[3]);

    int m_zone, m_segment, m_direction;
    float m_width, m_remainingWidth, m_height;
    float m_doorsStart = 0, m_doorsEnd = 0, m_highestDoor = 0, m_glassDoorArea = 0, m_targetGlassArea = 0;
    float m_x1, m_x2, m_y1, m_y2;
    int m_multiLevel;
    std::vector<std::unique_ptr<CZqWizDoor>> m_doors;
    std::vector<std::unique_ptr<CZqWizWindow>> m_windows;
    std::vector<std::unique_ptr<CZqWizWindow>> m_groundWindows;
};

class BRICOLAR_API CZqWizDirectionFacetList {
public:
    void Clear();
    // Inserted before the first facet whose remaining width is at least its own.
    bool AddFacet(CZqWizFacet* facet);
    float m_totalRemaining = 0;
    std::vector<CZqWizFacet*> m_facets;  // not owned, smallest remaining width first
};

class BRICOLAR_API CZqWizFacetList {
public:
    ~CZqWizFacetList() { DeleteContents(); }
    void DeleteContents();
    CZqWizFacet* GetFacet(int zone, int segment) const;
    CZqWizFacet* AddFacet(int zone, int segment, int direction, float width, float height, float x1, float y1,
                          float x2, float y2, int multiLevel);
    void ResetRemainingWidths();
    void ReOrganizeDirectionalFacets();
    void PositionAllDoors();
    void PositionAllWindows();
    void GenerateGroundFloorWindows(const float minWidth[3]);
    std::vector<std::unique_ptr<CZqWizFacet>> m_facets;
    CZqWizDirectionFacetList m_directions[5];
};

// The facets of the active shell's zoning result (the direction of each
// exterior, written segment by the shell's Footprint code); always 0.
BRICOLAR_API int Dmil_CreateFacets(const CZoningResult* zoning, CZqWizFacetList* facets);
// The doors of the active shell on the facets; FALSE (nothing placed) when a
// door property cannot be read.
BRICOLAR_API int Dmil_CalculateDoorPlacement(CZqWizFacetList* facets, int geometryOnly);
// The windows and ground-floor windows; FALSE when a property cannot be read
// or some facet's windows cannot be fitted (that facet gets none).
BRICOLAR_API int Dmil_CalculateWindowPlacement(CZqWizFacetList* facets, int geometryOnly);

namespace bricolar {
struct ConversionState;
// Step 15: the facets, doors and windows of every shell of the conversion,
// kept in the shell records for the envelope writer.
int WriteShellFacets(ConversionState& state);
// The facets step 15 made for shell index i of the conversion (null before
// that step or for an unknown index).
const CZqWizFacetList* ShellFacetList(int shellIndex);
// Every shell's facets, doors, windows and ground-floor windows as CSV lines
// (shell, zone, segment, direction, kind, x, y, width, height).
std::string PlacementCsv();
// The building-database log that receives the window-fitting errors ("":
// none; the program gives its project log).
std::string& PlacementLogPath();
// Where bricolar-convert --placement writes PlacementCsv ("" for nowhere).
std::string& PlacementCsvPath();
}  // namespace bricolar
