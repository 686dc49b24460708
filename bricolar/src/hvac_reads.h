// Reads of wizard values for the HVAC writers: a value at an element of the
// active object of its type, a failed read leaving the default.
#pragma once

#include <string>

#include "orlimo/orlimo.h"

namespace bricolar {
namespace hvac {

inline bool I(int id, int* out, int element = 0, int fallback = 0) {
    *out = fallback;
    if (id <= 0 || element < 0) return false;
    int v = fallback;
    if (!ZIV_SetDataInteger(id + element, &v, fallback)) return false;
    *out = v;
    return true;
}
inline int Iv(int id, int element = 0, int fallback = 0) {
    int v = fallback;
    I(id, &v, element, fallback);
    return v;
}
inline bool F(int id, float* out, int element = 0, float fallback = 0) {
    *out = fallback;
    if (id <= 0 || element < 0) return false;
    float v = fallback;
    if (!ZIV_SetDataFloat(id + element, &v, fallback)) return false;
    *out = v;
    return true;
}
inline float Fv(int id, int element = 0, float fallback = 0) {
    float v = fallback;
    F(id, &v, element, fallback);
    return v;
}
inline bool T(int id, std::string* out, int element = 0) {
    out->clear();
    if (id <= 0 || element < 0) return false;
    std::string v;
    if (!ZIV_SetDataString(id + element, v)) return false;
    *out = v;
    return true;
}
// The element of a sub-system for a property kept per sub-system (`per`
// elements each); a property stored once is read at its only elements.
inline int Sub(int id, int sub, int per = 1, int k = 0) {
    if (id <= 0) return k;
    const int n = ZIV_GetNumElements(id);
    return sub > 0 && n >= per * (sub + 1) ? per * sub + k : k;
}

}  // namespace hvac
}  // namespace bricolar
