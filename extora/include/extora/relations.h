// Component relations: linkages, keyword assignments, children, the
// re-creation list, creation checks and filling defaults.
//
// The header is valid C: the C++ interface stands behind __cplusplus.
#pragma once

#include "extora/api.h"

#ifdef __cplusplus
#include <functional>

#include "extora/symbols.h"

namespace extora {

// Number of component-library categories of a command (0 none). Without an
// installed counter the main component library (vaultry) is asked.
using LibraryCategoryCounter = std::function<int(int command)>;
EXTORA_API void SetLibraryCategoryCounter(LibraryCategoryCounter counter);

}  // namespace extora

extern "C" {
#endif

// Records of nine words: required, re-creatable, command, keyword, element,
// referring reference, three subtype values. 0; 1 when more than maxRecords
// assignments exist (the records stop there); 2 for an invalid component.
EXTORA_API int Extora_GetNumKeywordAssignments(int command, int component, int* count, int* required,
                                               int* notRequired, int* requiredNotRecreatable,
                                               int* notRequiredNotRecreatable, int* records, int maxRecords);
EXTORA_API int VetraGetNumChildrenAndOrAssignments(int command, int component, int collect, int children,
                                                   int assignments, int startCommand, int anyCommand);
EXTORA_API int VetraGetChildRefs(int command, int max, int* references, int component, int startCommand,
                                 int anyCommand);
EXTORA_API int VetraGetAssignedRefs(int command, int max, int* references, int component);
// The length of the rebuilt re-creation list, or -1 when re-creating would
// give a command more components than its maximum.
EXTORA_API int VetraLoadChildAndOrAssignmentRecreationInfo(int command, int component, int children,
                                                           int assignments, int* childCount, int* assignCount);
// item: command, reference, keyword, element, the reference it hangs on,
// re-create flag. FALSE outside the list.
EXTORA_API int VetraGetChildAndOrAssignmentRecreationInfo(int n, int* isChild, int* item);
EXTORA_API int Extora_GetSymbolIndexOfComponentByData(int command, int n, const int* keywords, const int* elements,
                                                      const int* kinds, const int* intValues,
                                                      const float* floatValues);
EXTORA_API int Extora_OKToCreateComponent(int command, int typeSymbol);
EXTORA_API int Extora_DefaultFillModifiedComponents(int phase, int storeAndCompare);

#ifdef __cplusplus
}  // extern "C"

// ---- Linkage lists (C++ linkage) ------------------------------------------

// Fills array with the candidates this component may be linked to (or, with
// candidates FALSE, the components linked to it): empty texts, references as
// values. *count: the components linked to this one; *current: its own
// linkage. 1, or 0 for an invalid component or when components are linked to
// this one and the filled list is empty.
EXTORA_API int Extora_GetNumLinkages(int command, int component, int* count, int* current, CVetraSymTypeArray* array,
                                     int candidates);
#endif
