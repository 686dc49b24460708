// Equipment of a simulation library written keyword by keyword (see
// library_equipment.cpp), with the pieces the SYSTEM and ZONE writers use.
#pragma once

#include <string>
#include <vector>

#include "bricolar/shells.h"
#include "bricolar/system_types.h"
#include "bricolar/text_writer.h"
#include "orlimo/orlimo.h"

namespace bricolar {

// A library keyword text cut before its '[' when the bracket is past the
// first character ("CAP-FT[2]" -> "CAP-FT").
std::string LibraryKeywordBase(const std::string& keyword);

// One library value as keyword = value in the command (1-based index),
// typed by the dictionary: numbers as reals, names and symbols quoted for
// symbol types 1-99, texts quoted. False when nothing was written for a
// reason (unknown keyword, a non-number for a numeric keyword, another type);
// a command of 0 or less or a missing type or value writes nothing and
// answers true.
bool WriteLibraryKeyword(CZqTextFile* file, int command, const OrbSimLibraryPropertyType* type,
                         const OrbSimLibraryValue* value);
// The pending array elements of one keyword as one list: element n at place
// n - 1 ("&D" for "n/a" and for places none fills), trailing "&D" dropped.
// Always empties the pending name and lists; true when a list was written.
bool WriteLibraryArrayKeyword(CZqTextFile* file, int command, std::string* pendingName,
                              std::vector<const OrbSimLibraryPropertyType*>* types,
                              std::vector<const OrbSimLibraryValue*>* values);
// The CURVE-FIT commands of the curves the item names that the
// process-wide list does not hold yet (each added); the number written.
int WriteLibraryCurves(CZqTextFile* file, const OrbSimLibrary& lib, const OrbSimLibraryItem& item, bool collect,
                       std::string* messages);
// With the system's library heat pump found: its curves, the SYSTEM head
// and the library's SYSTEM keywords (sizes only when the system copies
// them), every keyword put in *omit. False (nothing written) otherwise:
// the caller writes the head itself.
bool WriteLibrarySystemKeywords(CZqTextFile* file, const CWizHVACSystem& system, const std::string& systemName,
                                StringList* omit, bool collect, std::string* messages);
// The library's ZONE keywords into a ZONE command already begun: values
// only for a conditioned zone, the omit list for every zone.
bool WriteLibraryZoneKeywords(CZqTextFile* file, const CWizHVACSystem& system, bool conditioned, StringList* omit);

}  // namespace bricolar
