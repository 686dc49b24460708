// The HVAC program (the air side): its driver SYSTEM, the block set-up, the
// period and month resets, the standard-file reader READSS, and the calls
// into the plant and into the routines of later units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runstate.h"

namespace engine {

// MISCD words the reader and the design calculations share.
namespace miscd_air {
inline constexpr int kBldgQH = 1;   // building peak heating load
inline constexpr int kBldgQC = 2;   // building peak cooling load
inline constexpr int kBldgQL = 3;   // building peak latent load
inline constexpr int kBldgP = 4;    // site barometric pressure, inHg
inline constexpr int kDbtMin = 5;   // heating design dry-bulb
inline constexpr int kDbtMax = 6;   // cooling design dry-bulb
inline constexpr int kWMin = 7;     // heating design humidity ratio
inline constexpr int kWMax = 8;     // cooling design humidity ratio
inline constexpr int kPressureRatio = 9;  // PR
inline constexpr int kCons1 = 16385;
inline constexpr int kCons2 = 16386;
inline constexpr int kCons3 = 16387;
inline constexpr int kMassFactor = 16388;
inline constexpr int kCons5 = 16389;
}  // namespace miscd_air

// PTRPLT words of the plant records the air side reads: kind k's first
// record at word k, its count at word 30 + k, its record length at 60 + k.
namespace ptrplt_air {
constexpr int first(int kind) { return kind; }
constexpr int count(int kind) { return 30 + kind; }
constexpr int length(int kind) { return 60 + kind; }
inline constexpr int kMeterKind = 13;
inline constexpr int kKind18 = 18;
inline constexpr int kSummary = 94;     // the building HVAC summary record
inline constexpr int kItems95 = 95;     // items of the daily plant-load record (13 values per hour each)
}  // namespace ptrplt_air

// Building HVAC summary record (PTRPLT word 94).
namespace summary {
inline constexpr int kBuildingReports = 0;  // 1: the building report instances were written
inline constexpr int kMonthFirst = 131;     // monthly accumulators 131-299
inline constexpr int kMonthLast = 299;
inline constexpr int kRunLast = 470;        // run accumulators to 470
inline constexpr int kRunExtra = 471;       // two more words at a run start (modes 3, 4)
inline constexpr int kFirstRunExtra = 473;  // one more at the first run period (mode 3)
inline constexpr int kHourlyBuffer = 499;   // hourly-report buffer (block-type row 8)
inline constexpr int kLength = 500;
}  // namespace summary

// The HVAC program: no arguments; its outcome is the run status.
void SYSTEM(RunState& rs);
// Clears the air-side blocks and writes the air-side rows of the hourly
// block-type table.
void INITIALSYS(RunState& rs);
// Clears accumulators and resets state: 1 end of month, 2 start of a later
// period, 3 start of the first period, 4 first period after the design days.
void ZEROSYS(RunState& rs, int mode);
// First day of the current period: day counter and day of week.
void RUN(RunState& rs);
// Reads the air-side part of the standard file and the design file, sets up
// the hourly reports and the report file, runs the design calculations.
void READSS(RunState& rs);
// Index of the day-pointer word of schedule n (13 n + ITS - 2); 0 for n <= 0.
std::int32_t JSCHED(const RunState& rs, std::int32_t n);

// The plant's entry points (MECHEQUIP_READ, MECHEQUIP_DESIGN, MECHEQUIP_SIM,
// PLANT_STATISTICS, LOADMANAGEMENT) as the air side calls them: the hook the
// plant installs in rs.sys.plant, or the least form (no plant components:
// plantRead reads the empty plant part). ALLCOMPONENTS goes through the
// framework's hook.
void plantRead(RunState& rs, int mode);
void plantDesign(RunState& rs);
void plantSim(RunState& rs, int mode);
void plantStatistics(RunState& rs, int mode);
void plantLoadManagement(RunState& rs, int mode);
// The component framework's dispatch (nothing when no hook is installed).
void allComponents(RunState& rs, int mode);

// Routines of later units, called here; until they land they do nothing.
void DAYCLS(RunState& rs);
void DESIGN(RunState& rs);
void REPOUT(RunState& rs, int endOfRun, int design);
void SVA(RunState& rs);
void SVB(RunState& rs);
// Sorts n records of len words at work-array index first by their first two
// words (equal keys keep their order).
void SORT(RunState& rs, std::int64_t first, std::int32_t n, std::int32_t len);

// The report instances of the HVAC report file in order, as READSS writes
// their selection records (library report, key, print flag) -- for tests
// and for the heading step.
struct ReportInstance {
    int library = 0;
    std::int32_t key = 0;
    std::int32_t flag = 0;
    int title = 0;            // index into the title table (0: none)
    int kind = 0;             // 0 SV-A/SV-B, 1 building, 2 system, 3 zone
    std::int32_t object = 0;  // record index of the system or zone-in-system
    std::int32_t system = 0;  // the system record of a zone instance
    bool designDay = false;
    int headings = 0;         // 0 none, 1 format 1, 2 format 2 + 1, 3 values line + format 2
};

}  // namespace engine
