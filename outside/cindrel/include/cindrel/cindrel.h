// Cindrel: the building model of the input language Vetra, C exports.
//
// Every export works on the process's current model (cindrel::InstallModel in
// model.h). Commands are 1-based dictionary indexes; keywords are absolute
// keyword numbers (0 the component's name, 9998 the parent); a component is its
// reference (from 1001 up) or -1 for the command's active one. Results named
// BOOL are 1 or 0. Without a model every export answers its neutral value (0,
// NULL or an empty text). Single-threaded: the user-interface thread only.
//
// The header is valid C: the C++ additions stand behind __cplusplus.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
#include <cstdint>
#endif

#if defined(_WIN32)
#define CINDREL_API __declspec(dllexport)
#else
#define CINDREL_API __attribute__((visibility("default")))
#endif

// An error record as the error callback's readers see it (1,256 bytes).
typedef struct VetraErrorStruct {
    int32_t status;          // 0: 1 error, 2 warning, 3 note
    int32_t line;            // 1: input line (0 none)
    int32_t column;          // 2: input column (0 none)
    int32_t code;            // 3: error code
    int32_t command;         // 4: command of the component in error (0 none)
    int32_t keyword;         // 5: keyword (0 none)
    int32_t symbol;          // 6: symbol index of the component in error (0 none)
    int32_t element;         // 7: array index
    char message[1024];      // blank padded
    char input[100];         // the input text in which the error lies, blank padded
    char underline[100];     // marks the erroneous characters under the input text
} VetraErrorStruct;

// The short error record of VetraExpGetVetraErrorStruct (140 bytes).
typedef struct VetraErrorRecord {
    int32_t keyword;
    int32_t element;
    int32_t reference;       // the component's reference; below 1001 a character position of an expression
    char message[128];       // NUL terminated
} VetraErrorRecord;

#ifdef __cplusplus
static_assert(sizeof(VetraErrorStruct) == 1256);
static_assert(sizeof(VetraErrorRecord) == 140);
#endif

typedef int (*CindrelErrorCallback)(int status);
typedef int (*CindrelExtoraInitHook)(const char* iniName);

#ifdef __cplusplus
extern "C" {
#endif

// Model and start-up.
CINDREL_API const void* GetVetraStruct(void);
CINDREL_API int VetraDataValid(void);
CINDREL_API void Cindrel_InitializeActiveRefs(void);
CINDREL_API int VetraExpGetInputUnitsType(void);
CINDREL_API int VetraExpGetOutputUnitsType(void);
CINDREL_API int Cindrel_GetKelvoVersion(void);
// Where the extension layer's Extora_Init is found: an installed hook first,
// else the symbol Extora_Init when a loaded library defines it.
CINDREL_API void Cindrel_SetExtoraInitHook(CindrelExtoraInitHook hook);
// Times the model: mode 0 reads every value of the component 1,000 times,
// mode 1 evaluates it 100 times; returns the number of operations made.
CINDREL_API int Cindrel_TestSpeed(int command, int reference, int mode);

// Values.
CINDREL_API int CindrelRetrieveData(int command, int keyword, void* out, int component, int element, int a6, int a7,
                                    int a8, int a9, int a10, int a11);
CINDREL_API int CindrelSetData(int command, int keyword, const void* value, int component, int a5, int flag,
                               int element, int status, int f1, int f2, int f3, int f4, int f5, int f6, int f7);
CINDREL_API int CindrelRetrieveDefault(int user, int command, int keyword, void* out, int element, int component,
                                       int a7);
CINDREL_API int VetraExpRetrieveDefault(int user, int command, int keyword, void* out, int element, int component,
                                        int a7);
CINDREL_API int CindrelGetVetraDataType(int command, int keyword, int element, int component, int mode);
CINDREL_API int VetraExpGetVetraDataType(int command, int keyword, int element, int component);
CINDREL_API int VetraExpSetVetraDataType(int command, int keyword, int element, int component, int status);
CINDREL_API int IsVetraReservedValue(const void* value);
// TRUE when the component (command, component: -1 the active one, a
// reference or a 0-based position; for the parameter command a parameter
// number), or with keyword above 0 its single value (keyword, element; -1 the
// whole array), is the user's own to edit. Components named from the
// predefined-symbol table are the program's; a value must be one the
// component holds (a keyword of its command, taken to the component's keyword
// set, and an element within the keyword's values or list capacity). The list mode and second command are accepted as
// the screens pass them and do not change the answer.
CINDREL_API int IsVetraUserSymbol(int command, int component, int listMode, int command2, int keyword, int element);
// Copies the expression text (kind -1 the value's own, 8 the user default, 2 the
// engine default) and answers its length, 0 none. Texts are kept to at most
// 4,095 characters, so a buffer of 4,096 bytes always suffices.
CINDREL_API int CindrelGetExpressionText(int command, int keyword, int element, int component, char* out, int kind,
                                         int keywordType);
CINDREL_API int VetraArrayOrListMaxOrNumDefined(int command, int keyword, int component, int max, int a, int b, int c);
CINDREL_API int VetraOKToAddListElement(int command, int keyword, int component, int a);
CINDREL_API int VetraExpGetNumPolygonVertices(int reference);

// Components and references.
CINDREL_API int CindrelGetReferenceIndex(int command, int component, int flag);
CINDREL_API int GetActiveVetraReference(int command);
CINDREL_API int SetActiveVetraReference(int reference, int a);
CINDREL_API void ResetActiveVetraReferenceFollowingDeletion(int command, int reference);
CINDREL_API int VetraExpGetFirstCommandReference(int command);
CINDREL_API int VetraExpGetCommandNumOccurences(int command);
CINDREL_API int VetraExpGetCommandMaxOccurences(int command);
CINDREL_API int VetraExpCanCreateAnother(int command);
CINDREL_API int VetraExpGetCommandFromReference(int reference);
CINDREL_API int VetraExpGetParentReference(int reference);
CINDREL_API int VetraExpGetRefFromComAndSym(int command, int symbol);
CINDREL_API int VetraExpGetSymbolIndexOfReference(int reference);
CINDREL_API int VetraComRefToSymbolIndex(int command, int component, int a, int b, int c, int d);
CINDREL_API int GetVetraRefErrorFlag(int reference);
CINDREL_API int VetraRefErrorFlagReset(int reference);
CINDREL_API void Cindrel_ClearReferenceList(void);
CINDREL_API int Cindrel_AddToReferenceList(int reference);
CINDREL_API int Cindrel_GetReferenceInList(int position);
CINDREL_API int CindrelGetComponentType(int commandOrReference, int index, int a, int flag);
CINDREL_API int CindrelGetComponentTypeFromKeywordIndex(int command, int keyword, int a);
CINDREL_API int CindrelCreateObject(int command, int parent, const char* name);
CINDREL_API int CindrelCreateParameter(const char* name, int numeric, const char* text);
CINDREL_API int CindrelDeleteObject(int reference);
// Tells the model that a component was deleted by editing the tables directly
// (the extension layer's deletion): reference records moved down, symbols
// renumbered and the component's symbol marked deleted. The model then does
// what its own deletion does beside the tables: symbolic values naming the
// deleted symbol go back to their defaults (lists: the not-in-use marker),
// user-library links to it are cleared, and the default values stored by
// VetraExpStoreOrCompareVetraDefaultValues move with the later components.
// reference is the deleted component's old reference, symbol its symbol (0
// unnamed). Answers 1, or 0 when the arguments do not describe a deletion
// just made (values are then left alone). The extension layer calls it at the
// end of Extora_DeleteComponent.
CINDREL_API int Cindrel_ComponentDeletedInTables(int command, int reference, int symbol);
CINDREL_API int VetraExpCopyComponent(int destination, int source, int mode);
// Loads table entry `entry` (1-based) into the component: its keyword lines
// when the entry has them (CindrelSetLibraryEntryBody), read as the
// component's values and marked as the library's, else the values the model
// holds for it; then links the component to the entry. 1 done, 0 not (an
// entry of another command, a line that does not read: nothing is kept).
CINDREL_API int CindrelLoadLibraryEntry(int reference, int entry);
// The keyword lines of table entry `entry` as the library file holds them
// ("   KEYWORD = value" lines, NULL or "" none). 1 stored, 0 not.
CINDREL_API int CindrelSetLibraryEntryBody(int entry, const char* body);
CINDREL_API int VetraExpCanLoadFromLibrary(int command);
CINDREL_API int CindrelInitLibFileIfNew(const char* path);

// Keywords.
CINDREL_API int VetraExpGetKeywordType(int keyword);
CINDREL_API int VetraExpGetKeywordSymbolType(int keyword);
CINDREL_API int VetraExpGetNumArrayElems(int keyword);
CINDREL_API int VetraExpGetKeywordValueIndex(int keyword);
CINDREL_API int VetraExpGetKeywordValueLength(int keyword);
CINDREL_API float VetraExpGetKeywordMinValue(int keyword);
CINDREL_API float VetraExpGetKeywordMaxValue(int keyword);
CINDREL_API int VetraExpKeyTypeNonAltSymbolic(int keyword);
CINDREL_API int VetraExpGetNumKeywords(int command, int component);
CINDREL_API int VetraExpGetFirstKeyword(int command, int component);
CINDREL_API int VetraExpGetCommandTypeOffsetKeywordIndex(int command, int keyword, int component, int flag);
CINDREL_API int VetraExpGetTypeCommandKeywordIdx(int command);
CINDREL_API int VetraExpGetSymbolTypeOfCommand(int command);
CINDREL_API int VetraExpGetCommandFromSymbolType(int symbolType);
CINDREL_API int VetraExpGetCommandFromKeyword(int keyword);
CINDREL_API int VetraExpHasMultipleKeywordTables(int command);
CINDREL_API int VetraExpGetCommandDefaultTableStart(int command);
CINDREL_API int VetraExpCommandRequiresPhase2Default(int command);
CINDREL_API int VetraGetSubtypeValues(int command, int keyword, int* values);

// Symbols, names and parameters.
CINDREL_API int VetraExpSymbolIndexToValue(int symbol);
CINDREL_API int VetraExpSymbolIndexToName(int symbol, char* out);
CINDREL_API int VetraExpSymbolIndexToType(int symbol);
CINDREL_API int VetraExpSymbolValueAndTypeToIndex(int value, int symbolType);
CINDREL_API int VetraExpSymbolNameToIndex(const char* name, int symbolType, int a);
CINDREL_API int VetraExpIsDuplicateUName(const char* name, int symbolType);
CINDREL_API int VetraExpIsCommandName(const char* name);
CINDREL_API int VetraExpParameterNameToIndex(const char* name);
CINDREL_API int VetraExpGetPreDefinedSymbolTableIndex(const char* name, int symbolType);
CINDREL_API int VetraExpNegatePreDefinedSymbolTableIndex(int index);

// Modification list: [count, lead word, then 7-word records from word 2:
// command, keyword (0 the component), element, reference, status, flags (1 a
// deletion), 0]. The pointer holds until the next change of the model.
CINDREL_API const int32_t* VetraExpGetVetraMods(void);
CINDREL_API int VetraExpGetNumVetraMods(void);
CINDREL_API int VetraExpAddVetraMod(int lead, int keyword, int command, int element, int status, int reference,
                                    int flags);
CINDREL_API void VetraExpResetModStruct(void);

// Errors.
CINDREL_API int VetraExpGetNumVetraErrors(void);
CINDREL_API const VetraErrorStruct* VetraExpGetErrorStruct(void);
CINDREL_API const VetraErrorRecord* VetraExpGetVetraErrorStruct(void);
CINDREL_API void VetraExpSetErrorStructInfo(CindrelErrorCallback callback, int maxStatus);
// Forgets the errors reported so far (the program has taken them over).
CINDREL_API void VetraExpResetVetraErrors(void);
// Expression debug file: two flags, a third word and the file (NULL none).
CINDREL_API void VetraExpSetErrFileFlags(int a, int b, int c, const char* file);

// Defaults and evaluation.
CINDREL_API int VetraExpDefaultFillObject(int command, int component, int phase);
CINDREL_API int VetraExpStoreOrCompareVetraDefaultValues(int command, int component, int store);
CINDREL_API int VetraExpDefaultFillLinkedComponents(void);
CINDREL_API int VetraExpEvaluateEntireCommand(int command, int component, int a, int b, int c, int d);
CINDREL_API int VetraExpEvalAllDependencies(int a, int b, int c, int d);
CINDREL_API int VetraExpDefaultModsAndLinksAndEvalAllDeps(int phase, int a, int b, int c, int d);
CINDREL_API int VetraExpTagCompForReEval(int command, int component);
CINDREL_API int Cindrel_TagAllComponentsForReEval(void);
CINDREL_API int VetraExpEvalTaggedDependencies(void);
CINDREL_API int VetraExpRemoveDepListBySymbol(int symbol);
CINDREL_API int VetraRangeCheckComponent(int command, int component);
CINDREL_API int VetraCheckComponents(char* buffer, int size);

// Geometry, through the geometry hook of model.h (0 records without one).
CINDREL_API int VetraRecalcGeometry(void);
CINDREL_API int VetraRecalcGeometryObject(int command, int component);

#ifdef __cplusplus
}  // extern "C"

// The one-symbol form of the user-symbol test: the component the symbol names.
inline int IsVetraUserSymbol(int symbol) {
    const int type = VetraExpSymbolIndexToType(symbol);
    const int command = type >= 1 && type <= 99 ? VetraExpGetCommandFromSymbolType(type) : 0;
    const int reference = VetraExpSymbolIndexToValue(symbol);
    if (command <= 0 || reference <= 0 || VetraExpGetSymbolIndexOfReference(reference) != symbol) return 0;
    return IsVetraUserSymbol(command, reference, 0, -1, -1, -1);
}

// The five-argument form of the modification call: (command, keyword,
// element, component, status).
inline int VetraExpAddVetraMod(int command, int keyword, int element, int component, int status) {
    return VetraExpAddVetraMod(0, keyword, command, element, status, component, 0);
}
#endif
