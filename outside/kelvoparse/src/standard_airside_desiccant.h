// The words of the heating-and-ventilating units (HVSYS) and the packaged
// desiccant system (PTGSD) that the air-side writer places at the positions
// the engine's routines read: the supply temperatures and humidity limits,
// the fans' rises, the heating section's rise, the wheel's full-flow curves,
// the return path and the return plenums.
#pragma once

#include "standard_airside_frame.h"

namespace kelvoparse {

// One keyword copied to the engine's word of the system record.
struct DesiccantWord {
    const char* keyword;
    int word;
};
inline constexpr DesiccantWord kDesiccantWords[] = {
    {"MAX-SUPPLY-T", 43},       {"HEAT-SET-T", 44},       {"HEAT-CONTROL", 48},      {"MIN-SUPPLY-T", 49},
    {"COOL-SET-T", 50},         {"COOL-CONTROL", 54},     {"MAX-HUMIDITY", 55},      {"MIN-HUMIDITY", 56},
    {"COOL-MAX-RESET-T", 71},   {"HEAT-MIN-RESET-T", 72}, {"SUPPLY-DELTA-T", 100},   {"RETURN-DELTA-T", 107},
    {"REHEAT-DELTA-T", 145},    {"RETURN-AIR-PATH", 29},  {"PTGSD-ENT-CAP-FT", 246}, {"PTGSD-ENT-EIR-FT", 248},
};
inline constexpr int kDesiccantSupplied = 9;       // zones supplied (return plenums not counted)
inline constexpr int kDesiccantPlenums = 11;
inline constexpr int kDesiccantFirstPlenum = 17;   // zone-in-system number of the first plenum
inline constexpr int kDesiccantPlenumShares = 774; // sum of the plenums' floor areas

// True for the system types whose words this file fills (16, 25).
bool DesiccantFamily(int type);

// Fills the words of every HVSYS and PTGSD system record (their zones'
// BASEBOARD-CTRL lands on zone word 63 by the keyword table, as for every
// system type).
void FillDesiccantWords(FrameBlocks& b);

}  // namespace kelvoparse
