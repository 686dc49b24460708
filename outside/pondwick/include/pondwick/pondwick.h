// Pondwick: the wizard dialogs of the building database (stand-in).
#pragma once

#include <cstdint>

#define PONDWICK_API __attribute__((visibility("default")))

// Colours as red + 256 x green + 65,536 x blue.
using BDWX_COLOR = std::uint32_t;

inline constexpr int kBDWXTextColorCount = 9;

// Sets the text colours of the building-database status values (statuses 20
// to 28, in order) shown in the wizard dialogs. Counts other than 9, or a
// null array, are ignored.
PONDWICK_API void BDWX_SetTextColors(const BDWX_COLOR* colors, int count);
// The colour the dialogs use for a status 20-28 (0 for any other status).
PONDWICK_API BDWX_COLOR BDWX_GetTextColor(int status);
