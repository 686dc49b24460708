// The library's state: the loaded definition, the project data and the
// registries that outlive a project (user defaults, file lists).
#pragma once

#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"

namespace orlimo::detail {

inline constexpr long kClassFactor = 1000000;
inline constexpr long kPropertyFactor = 1000;

struct Value {
    int type = -1;  // -1: no value
    int status = ORLIMO_STATUS_NONE;
    int i = 0;
    float f = 0;
    std::string s;
};

// Key of a value within an object: property number x 1,000 + element.
inline int ValueKey(int number, int element) { return number * 1000 + element; }

struct Object {
    std::string name;
    int kind = 0;
    bool listed = true;
    int parentClass = 0;  // class id, 0 none
    std::string parentName;
    std::map<int, Value> values;
};

struct ClassData {
    std::vector<Object> objects;
    int current = -1;
};

struct Store {
    std::vector<ClassData> classes;  // parallel to the definition's classes
};

struct FileListEntry {
    long ownerId;
    int ownerElement;
    long listId;
    int listElement;
    std::string folder, pattern, prompt;
};

struct State {
    Definition def;
    bool ready = false;
    // The identifiers ZIV_GetDatabaseID found by name (and type), for the
    // definition loaded: cleared with it, and when it holds many.
    std::unordered_map<std::string, long> databaseIds;
    Store store;
    // Per class index and value key: the definition's defaults (status 1) and
    // the user defaults (status 5).
    std::vector<std::map<int, Value>> defaults;
    std::vector<std::map<int, Value>> userDefaults;
    std::vector<FileListEntry> fileLists;
    // Symbol lists the program sets at run time (ZIV_SetSymbolList), by the
    // property's identifier without its element; they take the place of the
    // definition's.
    std::map<long, std::vector<Symbol>> runtimeSymbols;
    // Symbol lists built at run time in dependency lists
    // (ZIV_OverwriteSymbolList, ZIV_AddSymbolDepList, ZIV_AddSymbol): the
    // first list whose bounds hold the dependency value applies (bounds -1
    // and -1: always). They take the place of the lists above.
    struct DepList {
        long dependencyId = 0;
        double low = -1, high = -1;
        std::vector<Symbol> symbols;
    };
    std::map<long, std::vector<DepList>> dependentSymbols;
    // The archive of ZIV_ArchiveComponents: the classes it holds (by class
    // index) and their objects and current objects as archived.
    bool archived = false;
    std::vector<bool> archivedClass;
    Store archive;
    std::vector<OrbSimLibrary> simLibraries;
    std::string lastError;
    long failAfterValues = -1;
    std::string scratch;
};

State& S();

// Sets the last error and shows it.
void Fail(const std::string& text);

// Typed value from text for a property (false when it does not fit).
bool ValueFromText(const PropertyDef& p, const std::string& text, Value& out);
std::string ValueToText(const Value& v, int decimals = -1);

// A symbol property whose list is filled at run time may hold a text (a
// file or entry name saved before the list was filled, or one the list
// lacks): it is kept as it stands. This turns every such text that names an
// entry of the list in force into that entry's symbol (after a project is
// read and when a list gains symbols).
void ResolveKeptSymbolTexts();

// The project file (project_file.cpp).
// fileVersion (when given) receives the database version the file's header names.
bool ReadProject(const std::string& path, const OrlimoTypeMapEntry* typeMap, const OrlimoPropertyMapEntry* propMap,
                 Store& out, std::string& error, int* fileVersion = nullptr);
bool WriteProject(const std::string& path, const Store& store, std::string& error);

}  // namespace orlimo::detail
