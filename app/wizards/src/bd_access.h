// Reading and writing building-database values by "Type:Property" name, for
// the wizard sources of this folder.
#pragma once

#include <string>

#include "orlimo/orlimo.h"

namespace wizards::bd {

// Reads and writes building-database values addressed by "Type:Property" names. The helpers that
// take such a name resolve it to an id first; an id of 0 or less counts as unknown, so a read or
// write then returns false and a status or default change does nothing.
inline long Id(const char* typeProperty) { return ZIV_GetDatabaseID(typeProperty); }

inline int TypeOf(const char* name) { return ZIV_GetDBComponentID(name); }

inline bool SetInt(const char* typeProperty, int value, int status, int object = -1) {
    const long id = Id(typeProperty);
    return id > 0 && ZIV_SetBDData(id, 0, &value, 0, object, status) >= 0;
}

inline bool SetText(const char* typeProperty, const std::string& value, int status, int object = -1) {
    const long id = Id(typeProperty);
    return id > 0 && ZIV_SetBDData(id, 3, value.c_str(), 0, object, status) >= 0;
}

// Despite its name, ZIV_SetDataInteger fills the caller's variable here. Callers preset that
// variable and check the result where an unreadable property must stop them.
inline bool ReadInt(const char* typeProperty, int* value, int object = -1) {
    const long id = Id(typeProperty);
    return id > 0 && ZIV_SetDataInteger(id, value, 0, -1, object) != 0;
}

inline bool ReadText(const char* typeProperty, std::string& value, int object = -1) {
    const long id = Id(typeProperty);
    return id > 0 && ZIV_SetDataString(id, value, 1, 0, -1, object) != 0;
}

inline void GiveStatus(const char* typeProperty, int status) {
    const long id = Id(typeProperty);
    if (id > 0) ZIV_SetBDDataStatus(id, status);
}

// Puts a property back to its default value.
inline void RestoreDefault(const char* typeProperty) {
    const long id = Id(typeProperty);
    int status = 0;
    if (id > 0) ZIV_DefaultProperty(id, &status);
}

inline bool Exists(const char* type) {
    const int t = TypeOf(type);
    return t > 0 && ZIV_GetNumObjects(t) > 0;
}

}  // namespace wizards::bd
