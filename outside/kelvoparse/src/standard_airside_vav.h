// The words of the central single-duct air handlers (SZRH, VAVS, RHFS,
// CBVAV, PSZ, PVAVS, EVAP-COOL, PVVT, RESYS2) that the air-side writer
// places at the positions the engine's routines read: the supply-air
// control, humidity, outside-air and reheat keywords, the return path, the
// cooling kind, the fan position and the return plenums.
#pragma once

#include <cstdint>

#include "standard_airside_frame.h"

namespace kelvoparse {

// One keyword copied to the engine's word of the system record.
struct VavWord {
    const char* keyword;
    int word;
};
inline constexpr VavWord kVavWords[] = {
    {"MAX-SUPPLY-T", 43},     {"HEAT-SET-T", 44},        {"HEAT-CONTROL", 48},     {"MIN-SUPPLY-T", 49},
    {"COOL-SET-T", 50},       {"COOL-CONTROL", 54},      {"MAX-HUMIDITY", 55},     {"MIN-HUMIDITY", 56},
    {"PREHEAT-T", 61},        {"COOL-MAX-RESET-T", 71},  {"HEAT-MIN-RESET-T", 72}, {"MIN-OUTSIDE-AIR", 76},
    {"REHEAT-DELTA-T", 145},  {"INDUCTION-RATIO", 146},  {"COOL-CTRL-RANGE", 205}, {"RETURN-AIR-PATH", 29},
};
inline constexpr int kVavCoolingKind = 39;   // 1 or 2 packaged (DX), 3 a chilled-water loop
inline constexpr int kVavOaMethod = 69;      // 0 fraction of the design flow, 1 of the hour's
inline constexpr int kVavSupplied = 9;       // zones supplied (return plenums not counted)
inline constexpr int kVavPlenums = 11;
inline constexpr int kVavFirstPlenum = 17;   // zone-in-system number of the first plenum
inline constexpr int kVavPlenumShares = 774; // sum of the plenums' floor areas

bool CentralAirHandler(int type);

// Fills the words of every central air handler's system record.
void FillVavWords(FrameBlocks& b);

}  // namespace kelvoparse
