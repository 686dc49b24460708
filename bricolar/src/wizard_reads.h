// Reads of single wizard values (property identifier plus element) of the
// active object, shared by the schedule writers.
#pragma once

#include "orlimo/orlimo.h"

namespace bricolar {

// The value, or the fallback when the identifier is unset or the value unreadable.
inline int ReadWizardInteger(int id, int element, int fallback = 0) {
    int v = fallback;
    if (id <= 0 || !ZIV_SetDataInteger(id + element, &v, fallback)) return fallback;
    return v;
}

// True with the value in *out (0 otherwise).
inline bool ReadWizardReal(int id, int element, float* out) {
    *out = 0;
    return id > 0 && ZIV_SetDataFloat(id + element, out, 0) != 0;
}

}  // namespace bricolar
