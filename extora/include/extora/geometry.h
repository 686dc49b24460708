// Geometry access for the plan and 3-D views, and the rules that say which
// edits need the geometry recalculated or the views refreshed.
//
// Geometry kinds 0-19 (floors, spaces, shades, walls by SURFACE-TYPE,
// windows, doors, their overhangs and fins). A geometry record is a count n
// followed by n points of three floats; it is usable when n is above 0 and
// no coordinate is the model's missing-value marker.
//
// The header is valid C; the one C++ function stands behind __cplusplus.
#pragma once

#include <stdint.h>

#include "extora/api.h"

#ifdef __cplusplus
#include <cstdint>
#include <vector>

extern "C" {
#endif

EXTORA_API int Extora_GetNumObjects(int kind);
EXTORA_API const int32_t* Extora_GetGeometry(int kind, int n, int* reference);
EXTORA_API int Extora_GetGeometryPtrByRefIdx(int kind, int reference, int item);
EXTORA_API const int32_t* Extora_GetGeometryByRefIdx(int kind, int reference, int item);
// The space's light reference points (items 8 and 9: three coordinates and
// an integer each): 0 none usable, 1 the first only, 2 both.
EXTORA_API int Extora_GetSpaceLRPGeometry(int spaceReference, const float** point1, int* value1, const float** point2,
                                          int* value2);
EXTORA_API const int32_t* Extora_GetGeometryWallChildInPlaneByRefIdx(int reference);
EXTORA_API int Extora_CommandHasGeometry(int command);
EXTORA_API int Extora_VetraComKeyRequiresGeometryRecalc(int command, int keyword);
EXTORA_API int Extora_VetraComKeyRequiresGeometryRefresh(int command, int keyword);
EXTORA_API int Extora_VetraComKeyRequiresDaylightGeometryRefresh(int command, int keyword);
// mods: word 0 the count, then 7-word records (command 2nd, keyword 3rd word).
EXTORA_API int Extora_VetraModRequiresGeometryRecalc(const int32_t* mods);
EXTORA_API int Extora_VetraModRequiresGeometryRefresh(const int32_t* mods);
EXTORA_API int Extora_VetraModRequiresDaylightGeometryRefresh(const int32_t* mods);

#ifdef __cplusplus
}  // extern "C"

// The reference and the item of every object of the kind (the objects
// Extora_GetNumObjects counts, in order); answers their number.
EXTORA_API int Extora_GetGeometryRefsAndOffsets(int kind, std::vector<int>* references, std::vector<int>* items);
#endif
