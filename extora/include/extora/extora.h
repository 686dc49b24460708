// Extora: the input-language extension layer.
//
// Exported functions over the keyword dictionary (keyloom) and the data model
// (extora/data_model.h). Commands are 1-based; keyword codes are absolute
// keyword numbers (1-based) or the pseudo codes of keyloom.h. Results
// documented as BOOL are 1 or 0. Texts are 8-bit (Windows-1252 where a text
// holds a non-ASCII character). The layer keeps process-wide settings without
// locks and is called from one thread.
//
// The functions with C linkage take and answer C types only, and the header
// is valid C. Functions whose output is a text of any length write it to a
// std::string, so no output can overrun its buffer; they have C++ linkage and
// stand behind __cplusplus at the end. Where C callers need such a text, a
// "ToBuffer" form beside it copies it into the caller's buffer of a given
// size, never past that size, and answers the size the whole text needs.
#pragma once

#include "extora/api.h"
#include "extora/relations.h"

#ifdef __cplusplus
#include <string>

#include "extora/data_model.h"
#include "extora/numeric_text.h"
#include "extora/settings.h"
#include "extora/values.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Start-up, INI file, locale numbers ------------------------------------

// Keeps the data model's tables; iniName, when not empty, names the INI file
// in the library folder. Without a model: an error box and 0; else 1.
EXTORA_API int Extora_Init(const char* iniName);
// TRUE when a model is loaded and 1 <= command <= number of commands.
EXTORA_API int Extora_IsValidVetraCommand(int command);

// Parse a number typed in the user's locale (thousands separators dropped,
// the decimal separator read as "."), reading its leading number: NULL or a
// text without a number gives 0.
EXTORA_API double Extora_StringToFloat(const char* text);
EXTORA_API long Extora_StringToLong(const char* text);
// The same parse, but TRUE only when the whole text (blanks around it
// allowed) is one number within range; *out gets the number (0 on FALSE).
// For callers that must tell "0" from junk.
EXTORA_API int Extora_StringToFloatChecked(const char* text, double* out);
EXTORA_API int Extora_StringToLongChecked(const char* text, long* out);

// ---- Units table -----------------------------------------------------------

// Converts a value of a units row between the systems: metric = English x
// factor + offset. FALSE (value unchanged) for an index outside 1-138.
EXTORA_API int Extora_UnitsEnglishToMetric(int unitsIndex, double* value);
EXTORA_API int Extora_UnitsMetricToEnglish(int unitsIndex, double* value);

// ---- Database identifiers --------------------------------------------------

EXTORA_API int Extora_ComKeyArrToDBID(int command, int keyword, int element);
EXTORA_API int Extora_DBIDToCommand(int dbid);
EXTORA_API int Extora_DBIDToKeyword(int dbid);
EXTORA_API int Extora_DBIDToArray(int dbid, int wholeArrayValue);
EXTORA_API int Extora_UpdateDBIDWithKeyword(int dbid, int keyword);
EXTORA_API int Extora_DBIDIsTypeKeyword(int dbid);

// ---- Value access ----------------------------------------------------------

EXTORA_API int VetraRetrieveData(int command, int keyword, void* out, int component, int element, int listMode,
                                 int command2, int keyword2, int element2, int flag, int mode);
EXTORA_API int VetraRetrieveDefault(int a, int command, int keyword, void* out, int element, int b, int c);
EXTORA_API int VetraSetData(int command, int keyword, const void* value, int component, int a, int flag,
                            int element, int status, int listMode, int isReal, int expressionLength, int f1,
                            int f2, int f3, int f4);
EXTORA_API int Extora_IsVetraUserSymbol(int command, int component, int listMode, int command2, int keyword,
                                        int element);
EXTORA_API int Extora_RecalcGeometryObject(int command, int component);
EXTORA_API int Extora_ArrayOrListMaxOrNumDefined(int command, int keyword, int a, int b, int c, int component,
                                                 int d);
EXTORA_API int Extora_GetDataStatus(int dbid, int component);
EXTORA_API int Extora_IsVetraReservedValue(int dbid, int component);
EXTORA_API int Extora_DataUndefinedOrReserved(int dbid, int component);
EXTORA_API int Extora_RetrieveFloat(int dbid, float* out, int* reserved, int component, int keywordType);
EXTORA_API int Extora_RetrieveLong(int dbid, long* out, int* reserved, int component, int keywordType,
                                   int returnIndex);
// The text of Extora_RetrieveLiteral (below) copied into out: at most
// outSize - 1 characters and a terminator (nothing when out is NULL or
// outSize is below 1). Answers the size the whole text needs, its length + 1,
// so the copy is whole when the answer is at most outSize; *status (when not
// NULL) gets the data status Extora_RetrieveLiteral answers.
EXTORA_API int Extora_RetrieveLiteralToBuffer(int dbid, char* out, int outSize, int* reserved, int component,
                                              int keywordType, int* status);
EXTORA_API int Extora_RetrieveAssignedComponentRef(int dbid, int referencedCommand, int component,
                                                   int keywordType);
// The component's name, or NULL. The text stays valid until the next call.
EXTORA_API const char* Extora_GetComponentName(int command, int component);
EXTORA_API int Extora_GetFirstKeyword(int command, int component, int flag);
EXTORA_API int Extora_GetCommandTypeOffsetKeywordIndex(int command, int keyword, int component, int flag);
EXTORA_API int Extora_RestoreDefault(int dbid, int flag, int component);
EXTORA_API int Extora_RangeCheck(int keyword, float value, float* bound);
// The data model's library table block (word 0 the number of entries), or NULL.
EXTORA_API int* Extora_GetLibraryTable(void);
// The command whose components' names have the symbol's type, 0 if none.
EXTORA_API int GetVetraCommandFromSymbolIdx(int symbol);

// ---- Required keywords -----------------------------------------------------

EXTORA_API int Extora_DefaultEqualsRequired(int command, int keyword, int element, int component, int passOn,
                                            int allTypes);
EXTORA_API int Extora_GetNumRequiredKeywords(int command, int typeSymbol);
EXTORA_API int Extora_GetRequiredKeyword(int command, int typeSymbol, int n, int* keyword, int* element);
EXTORA_API int Extora_AreAnyRequiredDataUndefined(int command, int typeSymbol, int component);
EXTORA_API int Extora_GetRequiredValueData(int command, int component, int countOnly, int n, int* keyword,
                                           int* element);
EXTORA_API int Extora_GetTotalNumRequiredValues(int limit);

// ---- Component relations, deletion, re-creation ----------------------------

EXTORA_API int Extora_CreateVetraReferenceList(int command, int typeValue);
EXTORA_API int Extora_ObjectIsLinked(int command, int component, int flag);
EXTORA_API int Extora_IsComponentLinkable(int command, int component);
EXTORA_API int Extora_GetSetLinkage(int command, int newLinkage, int component);
EXTORA_API int Extora_ComponentReferencedByKeywordAssignment(int command, int component);
// Deletes the component and keeps every reference consistent: 0 when deleted,
// negative when the command or component is not valid. After editing the
// tables it calls the data model's ComponentDeleted (data_model.h), for
// outside/cindrel Cindrel_ComponentDeletedInTables.
EXTORA_API int Extora_DeleteComponent(int command, int component);

#ifdef __cplusplus
}  // extern "C"

// ---- Texts of any length (C++ linkage) --------------------------------------

// The number in the user's number format (settings.h) with the decimals
// given, in digit groups when groupThousands is TRUE.
EXTORA_API void Extora_FloatToString(std::string* out, float value, int decimals, int groupThousands);
// Index 1-138: the text in the unit system (0 English, 1 metric, -1 the
// model's input units) and TRUE; any other index: empty text and FALSE.
EXTORA_API int Extora_SetUnitsString(int unitsIndex, std::string* out, int unitSystem);
// The text value of the name pseudo keyword or of a text keyword; answers its
// data status, 0 when there is none (out then empty).
EXTORA_API int Extora_RetrieveLiteral(int dbid, std::string* out, int* reserved, int component, int keywordType);
// The value as the user sees it (numbers formatted, symbols by name, texts);
// TRUE when a value text was produced, else out gets defaultText and FALSE.
EXTORA_API int Extora_RetrieveStringAndStatus(int dbid, std::string* out, int* status, int* reserved,
                                              int keywordType, int groupThousands, int decimals, int unused,
                                              int component, int useModelNames, const char* defaultText);
// Appends the readable form "COMMAND:KEYWORD[n]" of the identifier; FALSE
// only for an invalid command.
EXTORA_API int Extora_AppendComKeyString(int dbid, std::string* text);
#endif
