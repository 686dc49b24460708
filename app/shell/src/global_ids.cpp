// Loading the program's identifier tables and the start-up ruleset.
#include <cstdio>
#include <map>
#include <utility>

#include "extora/extora.h"
#include "id_tables.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "quorvel/quorvel.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"

#include <sys/stat.h>

namespace shell {

// Sets how many vertex keywords LoadVetraKeywordIDs looks up, V1 to V120 by default. A change
// takes effect at the next load.
int g_nMaxPolygonVertices = 120;

namespace {

using detail::kNumOrlimoPropertyGroups;
using detail::kNumOrlimoTypes;
using detail::kOrlimoPropertyGroups;
using detail::kOrlimoTypeNames;

// Keyword DBID table: command, keyword (null: the command itself, keyword
// index 0 and the whole array), array index (0 first element, -1 whole
// array), and whether the dictionary needs 93 or more commands.
struct DbidEntry {
    int command;
    // A null keyword is stored under the empty string, so VetraKeywordDBID(22, "") finds the row
    // for command 22 itself.
    const char* keyword;
    int element;
    bool needs93;
};

constexpr int kFirst = 0;
constexpr int kWhole = -1;

// Each row becomes one entry keyed by command and keyword, so a pair should appear once; a
// repeated pair would overwrite the earlier identifier. Row order also sets the order of names in
// the failure text.
const DbidEntry kDbidTable[] = {
    {2, "DAY-SCHEDULES", kFirst, false},
    {3, "VALUES", kFirst, false},
    {41, "C-DIAGRAM-DATA", kFirst, false},
    {8, "MULTIPLIER", kFirst, false},
    {8, "FLOOR-MULTIPLIER", kFirst, false},
    {8, "AREA", kFirst, false},
    {8, "EQUIPMENT-W/AREA", kFirst, false},
    {8, "EQUIP-SCHEDULE", kFirst, false},
    {8, "DAYLIGHTING", kFirst, false},
    {8, "ZONE-FRACTION2", kFirst, false},
    {8, "LIGHT-REF-POINT2", kFirst, false},
    {8, "HEIGHT", kFirst, false},
    {8, "C-SCHEDULE-TYPE", kFirst, true},
    {8, "C-SUB-AREA", kFirst, true},
    {8, "C-OCC-TYPE", kFirst, true},
    {8, "C-AREA", kFirst, true},
    {8, "C-SUB-SRC-BTUH", kFirst, true},
    {24, "BEGIN-YEAR", kFirst, false},
    {24, "END-YEAR", kFirst, false},
    {24, "BEGIN-MONTH", kFirst, false},
    {24, "BEGIN-DAY", kFirst, false},
    {24, "END-MONTH", kFirst, false},
    {24, "END-DAY", kFirst, false},
    {17, "NUMBER-OF-DAYS", kFirst, false},
    {83, "CU-RCR-1", kFirst, false},
    {83, "CU-RCR-5", kFirst, false},
    {83, "CU-RCR-10", kFirst, false},
    {39, "TYPE", kFirst, false},
    {22, nullptr, kWhole, false},
    {22, "OPTION", kFirst, false},
    {22, "REPORT-SCHEDULE", kFirst, false},
    {22, "REPORT-BLOCK", kFirst, false},
    {21, nullptr, kWhole, false},
    {21, "VARIABLE-TYPE", kFirst, false},
    {21, "VARIABLE-LIST", kFirst, false},
    {42, "AZIMUTH", kFirst, false},
    {42, "HOLIDAYS", kFirst, false},
    {48, "TYPE", kFirst, false},
    {48, "DDS-TYPE", kFirst, false},
    {48, "HEAT-SOURCE", kFirst, false},
    {48, "ZONE-HEAT-SOURCE", kFirst, false},
    {55, "TYPE", kFirst, false},
    {64, "TYPE", kFirst, false},
    {64, "SUBTYPE", kFirst, false},
    {64, "PRIMARY-LOOP", kFirst, false},
    {65, "TYPE", kFirst, false},
    {65, "CHW-LOOP", kFirst, false},
    {65, "CHW-PUMP", kFirst, false},
    {65, "HW-PUMP", kFirst, false},
    {65, "HTREC-PUMP", kFirst, false},
    {65, "CW-PUMP", kFirst, false},
    {66, "TYPE", kFirst, false},
    {66, "HW-LOOP", kFirst, false},
    {68, "TYPE", kFirst, false},
    {68, "CW-LOOP", kFirst, false},
    {89, "TYPE", kFirst, false},
    {71, "TYPE", kFirst, false},
    {93, "C-RESULT-1", kWhole, true},
    {93, "C-RESULT-2", kWhole, true},
    {93, "C-RESULT-3", kWhole, true},
    {93, "C-RESULT-4", kWhole, true},
    {93, "C-RESULT-5", kWhole, true},
    {93, "C-ECW", kWhole, true},
    {93, "C-ECW-RUNID", kWhole, true},
    {93, "C-REPORT-OPTION", kWhole, true},
    {93, "C-ANALYSIS-TYPE", kWhole, true},
    {93, "C-LEED-REPORT", kWhole, true},
};
// Adding or removing a row means changing this count too, which catches a row lost by accident at
// compile time.
static_assert(sizeof kDbidTable / sizeof kDbidTable[0] == 67);

// Keyword-index table (keyword set 1); command 40's vertices come apart.
struct IndexEntry {
    int command;
    const char* keyword;
};

const IndexEntry kIndexTable[] = {
    {1, "WEEK-SCHEDULES"}, {1, "MONTH"}, {1, "DAY"},
    {41, "POLYGON"}, {41, "WIDTH"}, {41, "DEPTH"}, {41, "SHAPE"},
    {8, "POLYGON"}, {8, "WIDTH"}, {8, "DEPTH"}, {8, "X"}, {8, "Y"}, {8, "AZIMUTH"}, {8, "SHAPE"}, {8, "LOCATION"},
    {8, "ZONE-TYPE"},
    {10, "LOCATION"}, {10, "CONSTRUCTION"},
    {13, "LOCATION"}, {13, "CONSTRUCTION"},
    {14, "LOCATION"}, {14, "CONSTRUCTION"},
    {12, "GLASS-TYPE"},
    {7, "TYPE"}, {7, "GLASS-TYPE-CODE"},
    {21, "VARIABLE-LIST"},
    {22, "REPORT-BLOCK"},
    {39, "MONTHS"}, {39, "DAYS"},
    {55, "SPACE"},
};
static_assert(sizeof kIndexTable / sizeof kIndexTable[0] == 30);
// Its vertex keywords are numbered names, so LoadVetraKeywordIDs generates them in a loop rather
// than listing them in the table above.
constexpr int kPolygonCommand = 40;

// Holds the results of both loaders for the lookup functions below. A stored 0 and a missing entry
// look the same to those functions.
struct Tables {
    std::map<std::string, int, std::less<>> types;
    // Keyed by type and property together, since different object types can have properties of the
    // same name with different identifiers.
    std::map<std::pair<std::string, std::string>, int, std::less<>> properties;
    // The command is part of the key because keywords repeat: TYPE is listed for 39, 48 and 55
    // among others.
    std::map<std::pair<int, std::string>, int, std::less<>> dbids;
    // Kept apart from dbids because one pair can be in both: 22 with REPORT-BLOCK has a DBID there
    // and a plain keyword index here.
    std::map<std::pair<int, std::string>, int, std::less<>> indexes;
    std::vector<int> vertices;
};

// The one instance, created on first use and shared by loaders and lookups. There is no locking,
// so a load must not run alongside a lookup on another thread.
Tables& T() {
    static Tables t;
    return t;
}

void AppendListed(std::string& list, const std::string& entry, const char* separator) {
    if (!list.empty()) list += separator;
    list += entry;
}

}  // namespace

// ---- Building-database identifiers ----------------------------------------

int NumOrlimoTypes() { return kNumOrlimoTypes; }
// An index outside the table gives null, so the caller can test the result.
const char* OrlimoTypeName(int i) { return i >= 0 && i < kNumOrlimoTypes ? kOrlimoTypeNames[i] : nullptr; }
int NumOrlimoPropertyGroups() { return kNumOrlimoPropertyGroups; }
// Takes the index as it comes and returns a reference, so callers must stay from 0 to
// NumOrlimoPropertyGroups() - 1.
const OrlimoPropertyGroup& OrlimoPropertyGroupAt(int i) { return kOrlimoPropertyGroups[i]; }

int LookupObjectTypeID(std::string& missing, const char* name) {
    int id = ZIV_GetDBComponentID(name);
    // Zero and negative answers both count as not found; the name is added to the caller's list
    // and the result becomes 0.
    if (id <= 0) {
        AppendListed(missing, name, ", ");
        return 0;
    }
    return id;
}

int LookupPropertyID(std::string& missing, const char* name, int objectType) {
    long id = ZIV_GetDatabaseID(name, objectType, 0, 0);
    if (id <= 0) {
        char buf[160];
        // The type number goes in front because a property name alone would be ambiguous: property
        // Area of type 12 is listed as "12:Area". snprintf cuts an overlong name to fit the
        // buffer.
        std::snprintf(buf, sizeof buf, "%d:%s", objectType, name);
        AppendListed(missing, buf, ", ");
        return 0;
    }
    return static_cast<int>(id);
}

// Looks up all types and then all properties, carrying on past failures so that one message can
// name everything that is missing. Returns true when nothing was.
bool LoadOrlimoIDs(std::string& message) {
    Tables& t = T();
    std::string components, properties;
    // Types must come first, because each property lookup below needs the number of its type.
    for (const char* name : kOrlimoTypeNames) t.types[name] = LookupObjectTypeID(components, name);
    for (const OrlimoPropertyGroup& g : kOrlimoPropertyGroups) {
        int type = t.types[g.type];
        // When the type itself was not found, its properties are set to 0 without a lookup. The
        // message then names the missing type once instead of each of its properties.
        for (int i = 0; i < g.count; ++i)
            t.properties[{g.type, g.names[i]}] = type > 0 ? LookupPropertyID(properties, g.names[i], type) : 0;
    }
    // Text left by the caller is dropped, so the message is empty on success.
    message.clear();
    if (components.empty() && properties.empty()) return true;
    message = "Error loading the following Orlimo IDs:\n";
    if (!components.empty()) message += "   Component: " + components + "\n";
    if (!properties.empty()) message += "   Property: " + properties + "\n";
    return false;
}

// Returns 0 for a type not in the table, for one whose lookup failed, and for any type before
// LoadOrlimoIDs has run.
int OrlimoTypeID(std::string_view type) {
    auto it = T().types.find(type);
    return it == T().types.end() ? 0 : it->second;
}

int OrlimoPropertyID(std::string_view type, std::string_view property) {
    // The key is built as a pair of strings because the map stores strings and the arguments are
    // views.
    auto it = T().properties.find(std::pair<std::string, std::string>(type, property));
    return it == T().properties.end() ? 0 : it->second;
}

// ---- Keyword identifiers ----------------------------------------------------

int LookupKeywordIndex(int command, const char* name, int& failures, std::string& missing, int keywordSet) {
    VetraInfo info{};
    info.commandName = nullptr;
    info.keywordName = name;
    info.commandIndex = command;
    // On success the count and the text are left alone; what follows deals with a keyword the
    // dictionary does not have.
    if (GetVetraInfo(&info, keywordSet)) return info.keywordIndex;
    // The separator depends on the running count, so the caller must start failures at 0 together
    // with an empty text and pass both on from call to call.
    if (failures > 0) missing += ",  ";
    ++failures;
    char buf[160];
    // Set 1 is the usual one and is left out of the text: command 8 with AREA reads "Com=8
    // Key='AREA'", while another set adds its number as Type.
    if (keywordSet == 1)
        std::snprintf(buf, sizeof buf, "Com=%d Key='%s'", command, name);
    else
        std::snprintf(buf, sizeof buf, "Com=%d Type=%d Key='%s'", command, keywordSet, name);
    missing += buf;
    return 0;
}

// Fills the DBID, index and vertex tables in one pass and returns the number of failed keyword
// lookups, so 0 means success. The missing text names each of them.
int LoadVetraKeywordIDs(std::string& missing) {
    Tables& t = T();
    missing.clear();
    int failures = 0;
    const bool full = KLOOMGetNumCommands() >= 93;
    for (const DbidEntry& e : kDbidTable) {
        std::string key = e.keyword ? e.keyword : "";
        // With a smaller dictionary these keywords are not expected, so they are stored as 0 and
        // not counted as failures.
        if (e.needs93 && !full) {
            t.dbids[{e.command, key}] = 0;
            continue;
        }
        int index = e.keyword ? LookupKeywordIndex(e.command, e.keyword, failures, missing, 1) : 0;
        t.dbids[{e.command, key}] = Extora_ComKeyArrToDBID(e.command, index, e.element);
    }
    for (const IndexEntry& e : kIndexTable)
        t.indexes[{e.command, e.keyword}] = LookupKeywordIndex(e.command, e.keyword, failures, missing, 1);
    // Gives the vector its full size, all zeros, before the loop writes by position; a limit of
    // zero or less leaves it empty.
    t.vertices.assign(g_nMaxPolygonVertices > 0 ? g_nMaxPolygonVertices : 0, 0);
    for (int i = 1; i <= g_nMaxPolygonVertices; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "V%d", i);
        // Names count from 1 and slots from 0, so V1 goes to slot 0 and V120 to slot 119.
        t.vertices[i - 1] = LookupKeywordIndex(kPolygonCommand, name, failures, missing, 1);
    }
    return failures;
}

// Returns the loaded DBID, or 0 for a pair that is not in the table. The keyword must be spelled
// exactly as there, including case.
int VetraKeywordDBID(int command, std::string_view keyword) {
    auto it = T().dbids.find(std::pair<int, std::string>(command, keyword));
    return it == T().dbids.end() ? 0 : it->second;
}

int VetraKeywordIndex(int command, std::string_view keyword) {
    auto it = T().indexes.find(std::pair<int, std::string>(command, keyword));
    return it == T().indexes.end() ? 0 : it->second;
}

// Refers to the live table, so its contents change with the next load or reset; copy it to keep
// the values.
const std::vector<int>& VertexKeywordIndexes() { return T().vertices; }

// ---- Rulesets ------------------------------------------------------------------

bool LoadRulesetFile(const char* key, const char* defaultValue) {
    // A null or empty key falls back to the standard entry name, and the name in use also appears
    // in the error text.
    std::string keyName = key && *key ? key : "RulesetFile";
    std::string path = util::ReadINIString("files", keyName, defaultValue, true);
    struct stat sb;
    std::string message;
    // Checks the file first so that a missing one gets its own message and the rule reader is not
    // called. A directory of that name also counts as missing.
    if (::stat(platform::ResolvePathNoCase(path).c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        message = "Required file not found: [files] " + keyName + ".";
    } else if (RuleProcRead(platform::ResolvePathNoCase(path).c_str(), 1) == 0) {
        message = "Error loading ruleset file '" + path + "'.";
    }
    // An empty message is the sign of success. Otherwise the user sees the reason in a message box
    // before false is returned.
    if (message.empty()) return true;
    platform::MessageBox(message, std::string(), platform::MB_OK);
    return false;
}

// Puts both loaders' results back to empty, so the lookups answer 0 again until the next load.
void ResetIdentifierTablesForTesting() { T() = Tables(); }

}  // namespace shell
