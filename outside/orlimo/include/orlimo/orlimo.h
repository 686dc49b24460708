// Orlimo: the building database. It holds the project data (objects of the
// classes of a compiled definition, values with statuses) and reads and writes
// the project file (.zq2, an SQLite database written atomically).
//
// Identifiers: a class has a 16-bit id; a property id is
//     class id x 1,000,000 + property number x 1,000 + element
// (element 0 is the first). An id whose property part is 0 is a class-level
// pseudo identifier, class id x 1,000,000 + k:
//     k = 1  the class's current object (its name; writing a name makes that
//            object current)
//     k = 2  the object's name (writing renames it)
//     k = 3  the object's parent (its name; writing a name sets the parent)
//     k = 4  the object's parent, read only (a choice that may be undefined)
//     k = 5  the current object, read only (a choice that may be undefined)
// Object index -1 means the class's current object.
//
// Value statuses: 0 none, 1 program default, 2 rule default, 3 rule library,
// 4 rule defined, 5 user default, 6 user library, 7 set by the program or the
// user, 8 simulation result. Controls show status + 20.
//
// Every call answers 0, a negative number or NULL when it cannot do its job;
// nothing throws. Failures that concern a file are also reported through
// platform::MessageBox with the file's name, and ZIV_GetLastError keeps the
// text. Single-threaded, like its callers.
#pragma once

#include <utility>

#include <string>
#include <vector>

#include "orlimo/definition.h"
#include "orlimo/shared_types.h"

// Status values.
enum OrlimoStatus : int {
    ORLIMO_STATUS_NONE = 0,
    ORLIMO_STATUS_PROGRAM_DEFAULT = 1,
    ORLIMO_STATUS_RULE_DEFAULT = 2,
    ORLIMO_STATUS_RULE_LIBRARY = 3,
    ORLIMO_STATUS_RULE_DEFINED = 4,
    ORLIMO_STATUS_USER_DEFAULT = 5,
    ORLIMO_STATUS_USER_LIBRARY = 6,
    ORLIMO_STATUS_USER_DEFINED = 7,
    ORLIMO_STATUS_SIM_RESULT = 8,
};

// Class-level pseudo identifiers (class id x 1,000,000 + one of these).
enum OrlimoPseudoId : int {
    ORLIMO_PSEUDO_CURRENT = 1,
    ORLIMO_PSEUDO_NAME = 2,
    ORLIMO_PSEUDO_PARENT = 3,
    ORLIMO_PSEUDO_PARENT_CHOICE = 4,
    ORLIMO_PSEUDO_CURRENT_CHOICE = 5,
};

// Object kinds: 0 user, 1 and 2 the two library kinds. ORLIMO_ANY_KIND counts
// or indexes every object of the class.
inline constexpr int ORLIMO_ANY_KIND = -1;
// ZIV_GetCurrentObjectType when the class has no current object.
inline constexpr int ORLIMO_NO_OBJECT = 3;

// The database version written into every opened and saved project.
inline constexpr int ORLIMO_DATABASE_VERSION = 20;

// Upgrade maps for projects of an older database version (5): old component
// types and where their properties go. A record with fileVersion 0 ends each
// table.
struct OrlimoTypeMapEntry {
    int fileVersion;
    int oldType;
    const char* oldName;
    const char* newTypes[5];  // ending at the first null or empty name
};
struct OrlimoPropertyMapEntry {
    int fileVersion;
    int oldType;
    const char* property;     // null or empty: every other property of the old type
    const char* newType;
    const char* newProperty;  // null or empty: the same name
    int flag;                 // 1 carries the value; 0 drops it into a placeholder
};

// The upgrade maps of database version 5 as the program hands them over.
ORLIMO_API const OrlimoTypeMapEntry* OrlimoVersion5TypeMap();
ORLIMO_API const OrlimoPropertyMapEntry* OrlimoVersion5PropertyMap();

// --- start-up ---------------------------------------------------------------
ORLIMO_API int ZIV_InitOrlimo(const char* definitionFile, int flag = 1);
ORLIMO_API int ZIV_ReadUserDefaults(const char* file);
ORLIMO_API void ZIV_CloseOrlimo();
ORLIMO_API const char* ZIV_GetLastError();

// --- project file -----------------------------------------------------------
// Replaces the data with the file's. versionId (when above 0) names the
// property that tells which database version wrote the project: the value
// the file stores is kept; a file that stores none gets the version of its
// header (the caller runs its upgrade steps from it and then stores the
// current version). The missing files of the file lists
// (ZIV_AddFileListDBIDEntry: a text property's path, or the file of an
// integer property's symbol in the entry's folder) are listed in ids (the
// DBID holding the path or the symbol), indexes (the object index) and names
// (the path or the symbol's text), at most maxIds of them;
// missingCount (when given) receives their number.
ORLIMO_API int ZIV_ReadProjectFile(const char* path, int flag = 1, int option = 0, int reserved1 = 0,
                                   const char* logExtension = ".zql", int reserved2 = 0, long versionId = 0,
                                   int maxIds = 0, long* ids = nullptr, int reserved3 = 0,
                                   const OrlimoTypeMapEntry* typeMap = nullptr,
                                   const OrlimoPropertyMapEntry* propertyMap = nullptr, int reserved4 = 0,
                                   int* indexes = nullptr, std::vector<std::string>* names = nullptr,
                                   int* missingCount = nullptr);
ORLIMO_API int ZIV_WriteProjectFile(const char* path, int flag = 1);
// The readable text form of a project (.zqt): one block per object
//     object <Class> "<name>" [parent <Class> "<name>"] [kind <k>] [current]
//        <Property>[<element>] = <value> [status <s>]
//     end
// (numbers in the C locale, texts and object names in double quotes with a
// quote inside doubled, symbols by value; status 7 unless given; '#' starts
// a comment line). A read replaces the data only when the whole text is
// sound; otherwise 0 with "<file>(<line>): <reason>" as the last error. The
// write gives classes, objects and properties in definition order.
ORLIMO_API int ZIV_ReadProjectText(const char* path);
ORLIMO_API int ZIV_WriteProjectText(const char* path);
// Appends one dated line to the project log; newProject 1 starts the log afresh.
ORLIMO_API int ZIV_WriteLogFile(const char* text, const char* path, int newProject);

// --- identifiers ------------------------------------------------------------
ORLIMO_API int ZIV_GetDBComponentID(const char* name);
// A property name of the given class, or (type 0) a reference text
// "Type:Property[n]" with further ":Property[n]" parts through object-reference
// properties. Below 1 when not found. The word DEFAULT (any case), the key
// reference that stands for "the object the screen shows", answers
// ORLIMO_DEFAULT_KEY_ID whatever the definition holds.
#define ORLIMO_DEFAULT_KEY_ID 999L
ORLIMO_API long ZIV_GetDatabaseID(const char* text, int type = 0, int reserved1 = 0, int reserved2 = 0);
// "Type:Property" (with "[n]" for element n above 0); false and empty when the
// id names nothing.
ORLIMO_API int ZIV_DBIDToDBCompParamString(long id, std::string& text);

// --- objects ----------------------------------------------------------------
ORLIMO_API int ZIV_GetNumObjects(int type, int kind = ORLIMO_ANY_KIND);
// The name of object index (among the objects of that kind), or NULL with
// *error set to 1.
ORLIMO_API const char* ZIV_GetObject(int type, int* error, int index, int kind = ORLIMO_ANY_KIND,
                                     int* kindOut = nullptr, int* listed = nullptr);
// Creates an object (a unique name is made when name is NULL or taken) and
// makes it current; NULL when the class refuses another.
ORLIMO_API const char* ZIV_CreateObject(int type, const char* name = nullptr, int kind = 0, int reserved = 0,
                                        int makeCurrent = 1, int applyDefaults = 1);
ORLIMO_API int ZIV_DeleteObject(int type, int index);
// Every object of the type (-1: of every class); answers how many went.
ORLIMO_API int ZIV_DeleteAllObjects(int type, int flag = 1);
// Drops every file-list entry (ZIV_AddFileListDBIDEntry).
ORLIMO_API void ZIV_ClearFileListDBIDEntries();
// Replaces the definition and drops every object, value, file list and run-time
// symbol list; the new definition is read whole first, so a file that cannot
// be read leaves the database as it was (0 and ZIV_GetLastError).
ORLIMO_API int ZIV_ReInitOrlimo(const char* definitionFile, int flag = 1, int a = 0, int b = 0);
ORLIMO_API int ZIV_GetActiveObjectIndex(int type);
ORLIMO_API int ZIV_SetActiveObjectIndex(int type, int index);
ORLIMO_API int ZIV_GetCurrentObjectType(int type, int index = -1);
// Objects of childType whose parent is object index of type.
ORLIMO_API int ZIV_GetNumChildren(int type, int index, int reserved, int childType);
ORLIMO_API const char* ZIV_GetClass(int type, int* error, int parents[5] = nullptr);
// The n-th child (n from 1, in creation order) of childType whose parent is
// object index of type: its object index among the childType objects; below
// 0 when there is none.
ORLIMO_API int ZIV_GetChildObjectIndex(int type, int index, int childType, int n);
// The object of type with that name (exactly): its record (the pointer
// ZIV_GetObject gives for it), or NULL.
ORLIMO_API const char* ZIV_GetObjectByName(int type, const char* name);
// The object index of a record that ZIV_GetObject or ZIV_GetObjectByName gave
// (or of an object of that name); below 0 when the type holds no such object.
ORLIMO_API int ZIV_GetObjectIndex(int type, const char* record);
// The orientation index 0-15 (0 N, 4 W, 8 S, 12 E: counter-clockwise in steps
// of 22.5 degrees) of a direction given in degrees counter-clockwise from
// north: the nearest step, halves rounded up, modulo 16.
ORLIMO_API int ZIV_AzimuthToOrientation(double degrees);

// --- reads (non-zero when delivered) ----------------------------------------
ORLIMO_API int ZIV_SetDataInteger(long id, int* out, int defaultValue = 0, int reserved = -1, int object = -1);
ORLIMO_API int ZIV_SetDataFloat(long id, float* out, float defaultValue = 0, int keywordType = 0, int object = -1);
ORLIMO_API int ZIV_SetDataString(long id, std::string& out, int reserved1 = 1, int reserved2 = 0, int reserved3 = -1,
                                 int object = -1);
// The value as text with its status and data type; reals with the given
// decimals when decimalsFlag is set.
ORLIMO_API int ZIV_SetDataStringAndStatus(long id, std::string& text, int* status, int decimalsFlag = 0,
                                          int decimals = 0, int* dataType = nullptr, int object = -1);
// Pointer to the stored value (int for integer and symbol, float for real,
// NUL-ended text for text and reference) valid until the value changes; NULL
// with *error 1 when there is none.
ORLIMO_API const void* ZIV_GetBDData(long id, int* dataType, void* reserved, int* error, int object = -1);
// Element of a reference property (id + element): the object index, among
// the objects of the referred class, of the object it names; 0 when the value
// is empty, names no object or the property is no reference.
ORLIMO_API int ZIV_SetDataObject(long id, int* out, int reserved = 0, int object = -1);
// count consecutive elements from id (the 24 hours of a day shape) into out;
// 0, with out filled as far as read, when any element cannot be read.
ORLIMO_API int ZIV_SetDataFloatArray(long id, float* out, int count = 24, int object = -1);

// --- writes -----------------------------------------------------------------
// value points at an int (types 0, 2), a float (1) or NUL-ended text (3, and 4:
// the referred object's name, empty for none). Answers 0 when stored, below 0
// when refused (a type that does not fit, a symbol not in the list, a
// reference to no object of the referred class). Ranges are not checked
// here: that is ZIV_PerformRangeCheck's job before the store.
ORLIMO_API int ZIV_SetBDData(long id, int valueType, const void* value, int objectKind = 0, int object = -1,
                             int status = ORLIMO_STATUS_USER_DEFINED, int reserved1 = 0, int reserved2 = 1);
// (A store with the rule-default status 2 over a value of status 7 keeps
// the user's value and answers 1; callers storing program defaults, status
// 1, check the status themselves where a user's value must stay.)
// 0 no value, 1-8 the value's status. element is added to the id's element.
ORLIMO_API int ZIV_GetBDDataStatus(long id, int element = 0, int object = -1);
// Puts the definition's default back (status 1, or none without a default).
ORLIMO_API int ZIV_DefaultProperty(long id, int* status, int element = 0, int object = -1);

// --- item facts ---------------------------------------------------------------
// The item's data type (pseudo identifiers: 3 for the name, 4 otherwise).
ORLIMO_API int ZIV_GetBDDataType(long id);
// The data type of what the item lists: for a reference, the referred
// objects' names (3); otherwise the item's own type.
ORLIMO_API int ZIV_GetCompDataType(long id);
ORLIMO_API int ZIV_GetCompIsEditable(long id);
ORLIMO_API int ZIV_GetItemHelpID(long id);
ORLIMO_API int ZIV_GetTopicHelpID(long id);
ORLIMO_API int ZIV_GetNumElements(long id);
// For a reference property: the referred class, the filter DBID and value.
ORLIMO_API int ZIV_GetPropertyTypeFromDBID(long id, int* referredClass, long* filterId, int* filterValue);
struct OrlimoSymbolList;
ORLIMO_API const OrlimoSymbolList* ZIV_GetSymbolListPointer(int* count, long id, int reserved = -1);
ORLIMO_API const char* ZIV_GetSymbolData(int* value, const OrlimoSymbolList* list, int i);
// Replaces the symbol list of property id for the session (the lists the
// program builds at run time, such as the compliance rulesets of its rules
// folder): count symbols of values[i] and texts[i]. A file-list entry on an
// integer property with a symbol list names the file of its value's symbol.
// 0 for an unknown property.
ORLIMO_API int ZIV_SetSymbolList(long id, int count, const int* values, const char* const* texts);

// --- checks -------------------------------------------------------------------
// 1 when out of range (after its own message when showMessage), else 0.
ORLIMO_API int ZIV_PerformRangeCheck(long id, double value, int reserved1 = 0, int reserved2 = 0, int object = -1,
                                     int showMessage = 1, const char* label = nullptr);
// The number of stored values outside their range.
ORLIMO_API int ZIV_PerformErrorCheck(int quiet = 1);
ORLIMO_API int ZIV_CanCreateAnotherChildObject(int parentType, int parentIndex, int childType);
// Whether the object of the referred class may be stored in the reference id.
ORLIMO_API int ZIV_CanAssignObject(long id, const char* objectName, int object = -1);
ORLIMO_API int ZIV_CanCreateAnotherUserObject(int type);
// Renames objects whose names repeat within a class; answers how many.
ORLIMO_API int ZIV_CheckAndFixUserSymbolsWithDuplicateStrings();
ORLIMO_API int ZIV_AddFileListDBIDEntry(long ownerId, int ownerElement, long listId, int listElement,
                                        const char* folder, const char* pattern, const char* prompt);
// Property names used by more than one class, one "Name: Class1, Class2" line
// each: 0 none, above 0 lines written, below 0 error.
ORLIMO_API int ZIV_WriteDuplicatePropertyNamesToFile(const char* file);

// --- copies -------------------------------------------------------------------
// Object source's values (with their statuses) into object destination of the
// same class, replacing destination's, and a copy of each child object of
// source (with its values) under destination. 1 done, 0 refused.
ORLIMO_API int ZIV_CopyComponent(int type, int destination, int source);
// A free object name of the class from the wanted one (the name itself when
// no object has it, else the name and " (2)", " (3)", ...); empty for an
// unknown class.
ORLIMO_API std::string ZIV_GetDefaultComponentName(int type, const char* wanted);
// One value of property id (its element included) of object from into object
// to of the same class, with its status; a value that is not there is
// removed from to as well. 1 done, 0 for an unknown id or object.
ORLIMO_API int ZIV_CopyProperty(long id, int from, int to);

// --- wizard driving -------------------------------------------------------------
// Archive (restore 0) or restore (restore 1) every object of every class but
// the types listed in excludedTypes (ended by 0). The archive is a copy of
// those classes' objects, values and current objects; a restore puts them
// back (the listed types' objects stay as they are) and keeps the archive
// for the next restore. Reading or closing a project forgets the archive.
// 0 on success; -1 for a restore without an archive or an unknown type.
ORLIMO_API int ZIV_ArchiveComponents(const int* excludedTypes, int restore, int reserved = 0);
// Sets the status of a stored value (element added to the id); a value that
// is only a default is stored first with the new status. 0 done, -1 for an
// unknown id or object, a status outside 0-8 or no value at all.
ORLIMO_API int ZIV_SetBDDataStatus(long id, int status, int element = 0, int object = -1);
// The properties of a class in definition order (position 0 first): their
// number (-1 for an unknown class), the record of the one at a position
// (NULL past the end) and its element count (0 past the end).
ORLIMO_API int ZIV_GetNumPropertyTypes(int type);
ORLIMO_API const orlimo::PropertyDef* ZIV_GetPropertyType(int type, int position);
ORLIMO_API int ZIV_GetNumPropertyTypeElements(int type, int position);

// One property (all its elements) of one object: a handle on the database's
// data, valid while the object exists. Exists() is false for an unknown
// class, object or position.
class ORLIMO_API CBDProperty {
public:
    CBDProperty(int type, int object, int position);
    bool Exists() const;
    int DataType() const;     // the definition's type, -1 when it does not exist
    int NumElements() const;  // 0 when it does not exist
    long Id() const;          // the identifier of element 0, 0 when it does not exist
    int Object() const { return m_object; }
    // Takes source's values with their statuses, element by element (the
    // smaller element count); an element source has no value of is removed
    // here too. Refused (false) across data types or for a missing property.
    bool CopyProperty(const CBDProperty& source);
    // Whether every element reads the same value (stored or default) in
    // both; symbols compare by their text, references by the referred name.
    bool Identical(const CBDProperty& other) const;

private:
    int m_type = 0, m_object = -1, m_position = -1;
};

// Symbol lists built at run time. ZIV_OverwriteSymbolList (flag 1) empties
// the property's list for the session (in place of the definition's or a
// list set before); ZIV_AddSymbolDepList starts a dependency list: its
// symbols apply while the value of dependencyId lies within low..high
// (both -1: always; the first list that applies is the list);
// ZIV_AddSymbol adds a symbol to the last dependency list (one that always
// applies is started when there is none); ZIV_AddFilesToSymbolList adds the
// names of the files of folder matching pattern ('*' and '?'), in name
// order, with values from firstValue. The first three answer 1 done, 0
// refused (unknown property, flag other than 1, a null text, a value already
// in the list); the last answers the number added, -1 when the folder cannot
// be read.
ORLIMO_API int ZIV_OverwriteSymbolList(long id, int flag = 1);
ORLIMO_API int ZIV_AddSymbolDepList(long id, long dependencyId, double low, double high);
ORLIMO_API int ZIV_AddSymbol(long id, int value, const char* text);
ORLIMO_API int ZIV_AddFilesToSymbolList(long id, const char* folder, const char* pattern, int firstValue);
// Symbol lists named by their source in the definition (list=<source>, names
// without regard to case): ZIV_FillSymbolSource gives every property of that
// source the count symbols values[i], texts[i] for the session;
// ZIV_FillSymbolSourceFromFiles the base names (extension dropped) of the
// folder's files matching pattern, in name order, with values from
// firstValue. Both answer the number of properties filled (0 when no
// property names the source), -1 for bad arguments or a folder that cannot
// be read. ZIV_GetSymbolSource answers a property's source, null for none.
// A property of a source keeps any value stored; its text is the symbol's
// of the list in force, and none when the list does not hold the value.
ORLIMO_API int ZIV_FillSymbolSource(const char* source, int count, const int* values, const char* const* texts);
ORLIMO_API int ZIV_FillSymbolSourceFromFiles(const char* source, const char* folder, const char* pattern,
                                             int firstValue);
ORLIMO_API const char* ZIV_GetSymbolSource(long id);

// --- wizard components and zoning by activity area ---------------------------
// text with its prefix replaced: the first pattern that matches the start of
// text ("#" stands for a digit, any other character for itself) gives the
// part replaced by prefix; without a match prefix is put in front. Empty
// when text is empty.
ORLIMO_API std::string ZIV_ReplaceStringPrefix(const std::string& text, const std::string& prefix,
                                               const std::vector<std::string>& patterns);
// One object (index -1: the current one) with its values, written to path in
// the project text form (without its parent and references); read back
// into an existing object of the same class, replacing its values. A file
// that is damaged or holds another class's component is refused with
// "<file>(<line>): <reason>" (and its message) and changes nothing.
ORLIMO_API int ZIV_WriteProjectComponent(const char* path, int type, int index = -1);
ORLIMO_API int ZIV_ReadProjectComponent(const char* path, int type, int index = -1);
namespace orlimo {
ORLIMO_API int ReadComponentTextInto(const std::string& name, const std::string& text, int type, int index);
}
// The numeric tests of the wizards' edit controls, in the C locale: a digit,
// a sign, and with flag 2 (reals) the decimal point and an exponent letter.
ORLIMO_API int ZIV_IsNumericChar(int character, int flags);
// The number a text starts with (0 when none); the C locale's '.'.
ORLIMO_API long ZIV_StringToLong(const char* text);
ORLIMO_API float ZIV_StringToFloat(const char* text);
// The activity areas of the active shell as rectangles: ActAreaX/Y (their
// lower left corner) and ActAreaWidth/Depth in percent of the footprint's
// extents, for every element whose ActAreaType is above 0.
class ORLIMO_API CZoneByAreaPolys {
public:
    struct Area {
        int element = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // feet, footprint coordinates
    };
    std::vector<Area> areas;
    // The footprint outline the areas lie in.
    std::vector<double> outlineX, outlineY;
};
// True when every area lies inside the footprint and none overlaps another;
// else the problems, one line each.
ORLIMO_API int ZIV_ZoneByActivityAreaInputsOK(std::string& problems);
// The areas checked, then one CustomZone child of the active shell per area
// (its rectangle as outline; the shell's earlier custom zones replaced).
// False with the problems when the inputs are not sound (nothing changed).
ORLIMO_API int ZIV_InstallZoneByActivityAreaInputs(CZoneByAreaPolys& polys, std::string& problems);

// --- simulation libraries -------------------------------------------------------
// Libraries of ready-made simulation items (heat pumps, curves, ...) the
// wizards pick from. A library names its property types (the kind, 2 for an
// input-language keyword; the command; the keyword, "KEY[n]" for element n
// of an array; whether it is a size property) and holds items with one
// value record per property type (value kind 0 none, 1 integer, 2 real,
// 3 text; "n/a" in any case means not applicable).
struct OrbSimLibraryPropertyType {
    int kind = 2;
    std::string command, keyword;
    bool sizeProperty = false;
};
struct OrbSimLibraryValue {
    int kind = 0;
    int i = 0;
    double f = 0;
    std::string s;
};
struct OrbSimLibraryItem {
    std::string name;
    std::vector<OrbSimLibraryValue> values;  // parallel to the property types
};
struct OrbSimLibrary {
    std::string name, type, file;
    std::vector<OrbSimLibraryPropertyType> properties;
    std::vector<OrbSimLibraryItem> items;
};
// Reads a library file: readable text, '#' starts a comment line,
//     library "<name>" [type <Type>]
//       property <kind> <Command> <KEYWORD[n]> [size]
//       item "<name>"
//         <KEYWORD[n]> = <value>      (a whole number, a real, or "text")
//       end
//     end
// (names in double quotes, a quote inside doubled). Several libraries may
// follow each other; a library of a name already read replaces it. The
// libraries are put in place only when the whole file is sound: otherwise 0
// with "<file>(<line>): <reason>" as the last error (and its message);
// else the number of libraries read. flag is kept for the callers (0).
ORLIMO_API int ZIV_ReadOrbSimLibraryFile(const char* path, int flag = 0);
// The library of that name, or null.
ORLIMO_API const OrbSimLibrary* ZIV_GetOrbSimLibrary(const char* library);
// The item of the library whose name is `item` (or, when none is, `name`
// when given); null when the library or the item is missing.
ORLIMO_API const OrbSimLibraryItem* ZIV_GetOrbSimLibraryItem(const char* library, const char* item,
                                                             const char* name = nullptr);
ORLIMO_API int ZIV_OrbSimLibraryItemExists(const char* library, const char* item, const char* name = nullptr);
// The first item, in every library of the type (case-insensitive; any
// library when type is empty), whose text value of the property keyword
// `keyword` (case-insensitive) equals `name` (or, without such a property,
// whose item name does); the library through *library. reserved is 0.
ORLIMO_API const OrbSimLibraryItem* ZIV_GetOrbSimLibraryItemByTypeAndName(const char* type, int reserved,
                                                                          const char* name, const char* keyword,
                                                                          const OrbSimLibrary** library);
// True when the value is the not-applicable text "n/a" (any case).
ORLIMO_API bool OrbSimValueIsNotApplicable(const OrbSimLibraryValue& value);
namespace orlimo {
// The libraries read so far, in reading order (kept until ZIV_CloseOrlimo).
ORLIMO_API const std::vector<OrbSimLibrary>& OrbSimLibraries();
// Forgets the libraries read so far (the rest of the database stays).
ORLIMO_API void ClearOrbSimLibraries();
// Reads library text held in memory (name stands for the file in errors).
ORLIMO_API int ReadOrbSimLibraryText(const std::string& name, const std::string& text);
}  // namespace orlimo

// The building database's calls under the names the plan code uses.
inline const char* Orbx_CreateObject(int type, const char* name) { return ZIV_CreateObject(type, name); }
inline int Orbx_CopyComponent(int type, int destination, int source) { return ZIV_CopyComponent(type, destination, source); }
inline int Orbx_SetBDData(long id, int valueType, const void* value, int object = -1) {
    return ZIV_SetBDData(id, valueType, value, 0, object);
}
// The full form: (id, type, value, 0, object index, status 7 or 0, 0, 1, 0).
inline int Orbx_SetBDData(long id, int valueType, const void* value, int objectKind, int object, int status,
                          int reserved1 = 0, int reserved2 = 1, int reserved3 = 0) {
    (void)reserved3;
    return ZIV_SetBDData(id, valueType, value, objectKind, object, status, reserved1, reserved2);
}
// The names other callers use for the same calls (one implementation).
inline int Orbx_GetChildObjectIndex(int type, int index, int childType, int n) {
    return ZIV_GetChildObjectIndex(type, index, childType, n);
}
inline const char* Orbx_GetObjectByName(int type, const char* name) { return ZIV_GetObjectByName(type, name); }
inline int Orbx_GetObjectIndex(int type, const char* record) { return ZIV_GetObjectIndex(type, record); }
inline int Orbx_SetDataObject(long id, int* out, int reserved = 0, int object = -1) {
    return ZIV_SetDataObject(id, out, reserved, object);
}
inline int Orbx_SetDataFloatArray(long id, float* out, int count = 24, int object = -1) {
    return ZIV_SetDataFloatArray(id, out, count, object);
}

// The rest of the database's calls under their Orbx_ names: each forwards its
// arguments to the ZIV_ call of the same name (same defaults, same answers).
#define ORLIMO_ORBX_ALIAS(name)                                                   \
    template <typename... Args>                                                   \
    inline auto Orbx_##name(Args&&... args)->decltype(ZIV_##name(std::forward<Args>(args)...)) { \
        return ZIV_##name(std::forward<Args>(args)...);                           \
    }
ORLIMO_ORBX_ALIAS(GetNumObjects)
ORLIMO_ORBX_ALIAS(GetObject)
ORLIMO_ORBX_ALIAS(GetActiveObjectIndex)
ORLIMO_ORBX_ALIAS(SetActiveObjectIndex)
ORLIMO_ORBX_ALIAS(SetDataInteger)
ORLIMO_ORBX_ALIAS(SetDataFloat)
ORLIMO_ORBX_ALIAS(SetDataString)
ORLIMO_ORBX_ALIAS(SetDataStringAndStatus)
ORLIMO_ORBX_ALIAS(GetBDData)
ORLIMO_ORBX_ALIAS(GetBDDataStatus)
ORLIMO_ORBX_ALIAS(GetBDDataType)
ORLIMO_ORBX_ALIAS(DefaultProperty)
ORLIMO_ORBX_ALIAS(CanCreateAnotherChildObject)
ORLIMO_ORBX_ALIAS(DeleteObject)
ORLIMO_ORBX_ALIAS(GetDefaultComponentName)
ORLIMO_ORBX_ALIAS(GetNumChildren)
ORLIMO_ORBX_ALIAS(GetDatabaseID)
ORLIMO_ORBX_ALIAS(GetDBComponentID)
ORLIMO_ORBX_ALIAS(GetPropertyTypeFromDBID)
ORLIMO_ORBX_ALIAS(GetSymbolListPointer)
ORLIMO_ORBX_ALIAS(GetSymbolData)
ORLIMO_ORBX_ALIAS(GetItemHelpID)
ORLIMO_ORBX_ALIAS(GetTopicHelpID)
ORLIMO_ORBX_ALIAS(WriteProjectFile)
#undef ORLIMO_ORBX_ALIAS

namespace orlimo {
// The loaded definition (empty before ZIV_InitOrlimo).
ORLIMO_API const Definition& CurrentDefinition();
// Loads a definition held in memory (tests and tools).
ORLIMO_API int InitFromDefinition(const Definition& definition);
// One line per value, "Class/Object[kind]/Property[element] type status value",
// in class, object and property order; objects with their parent and the
// current object per class. Compares two stores in tests.
ORLIMO_API std::string DumpStore();
// The project text form of the store, and a read of such text held in
// memory (name stands for the file in the error); see ZIV_ReadProjectText.
ORLIMO_API std::string ProjectText();
ORLIMO_API int ReadProjectTextFrom(const std::string& name, const std::string& text);
// Test hook: the next project save fails after writing this many values
// (-1: never).
ORLIMO_API void SetSaveFailureAfterValues(long count);
}  // namespace orlimo
