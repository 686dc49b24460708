// Geometry kinds, the object scan and the geometry refresh rules.
#include "extora/geometry.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"
#include "keyloom/keyloom.h"
#include "model_read.h"

namespace extora {
namespace {

// Answers questions about the geometry records of the loaded building model: how many objects of a
// kind there are, where the record of one lies, and whether a change to a keyword calls for new
// geometry. Kinds are described by command and keyword names, which Resolve turns into dictionary
// codes and keeps in g_names; the scan and the rule queries go through it first. Scan walks the
// components of a kind, filters them with Passes and finds a record with RecordIndex and
// UsableRecord. The record pointers handed out point straight into the model's data words, not to
// copies.
enum Op { kNone, kEq, kGt, kLt, kGe, kLe };

// One source of objects for a kind. The item is the offset from a component's dataStart at which
// the index of its geometry record is kept, so one window can give several objects, each from its
// own item.
struct Slot {
    const char* command;
    const char* keyword;  // condition keyword (NULL none)
    Op op;
    float operand;
    int item;
};
// Slots are scanned in order, so all objects of the first slot are numbered before those of the
// second.
struct Kind {
    std::vector<Slot> slots;
};

// The position in this list is the kind number callers pass, so entries can't be moved or inserted
// in the middle. Scan also tests kinds 0, 2 and 3 by number. Kind 7, for example, is an
// EXTERIOR-WALL whose SURFACE-TYPE equals 1.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {{{"FLOOR", nullptr, kNone, 0, 0}}},
        {{{"SPACE", nullptr, kNone, 0, 0}}},
        {{{"BUILDING-SHADE", nullptr, kNone, 0, 0}}},
        {{{"FIXED-SHADE", nullptr, kNone, 0, 0}}},
        {{{"EXTERIOR-WALL", "SURFACE-TYPE", kGe, 3, 0}}},
        {{{"INTERIOR-WALL", "SURFACE-TYPE", kGe, 3, 0}}},
        {{{"UNDERGROUND-WALL", "SURFACE-TYPE", kGe, 3, 0}}},
        {{{"EXTERIOR-WALL", "SURFACE-TYPE", kEq, 1, 0}}},
        {{{"INTERIOR-WALL", "SURFACE-TYPE", kEq, 1, 0}}},
        {{{"EXTERIOR-WALL", "SURFACE-TYPE", kEq, 2, 0}}},
        {{{"INTERIOR-WALL", "SURFACE-TYPE", kEq, 2, 0}}},
        {{{"UNDERGROUND-WALL", "SURFACE-TYPE", kEq, 2, 0}}},
        {{{"WINDOW", nullptr, kNone, 0, 0}, {"WINDOW", nullptr, kNone, 0, 1}}},
        {{{"DOOR", nullptr, kNone, 0, 0}, {"DOOR", nullptr, kNone, 0, 1}}},
        {{{"WINDOW", "OVERHANG-D", kGt, 0, 2}}},
        {{{"WINDOW", "LEFT-FIN-D", kGt, 0, 3}, {"WINDOW", "RIGHT-FIN-D", kGt, 0, 4}}},
        {{{"DOOR", "OVERHANG-D", kGt, 0, 2}}},
        {{{"DOOR", "LEFT-FIN-D", kGt, 0, 3}, {"DOOR", "RIGHT-FIN-D", kGt, 0, 4}}},
        {{{"WINDOW", "OVERHANG-D", kGt, 0, 5}}},
        {{{"DOOR", "OVERHANG-D", kGt, 0, 5}}},
    };
    return kinds;
}

// Rule tables: command index -> keyword names ("*" every keyword).
using RuleTable = std::vector<std::pair<int, std::vector<const char*>>>;
// Commands are given here by number, while the keywords are looked up by name. One name that the
// dictionary lacks for its command makes Resolve fail, and with it the scans and rule queries of
// this layer, so a new name must exist for each command that shares the list.
const RuleTable& RecalcRules() {
    static const std::vector<const char*> walls = {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT", "LOCATION",
                                                   "SURFACE-TYPE", "POLYGON", "PARENT"};
    static const std::vector<const char*> openings = {
        "X", "Y", "HEIGHT", "WIDTH", "SETBACK", "OVERHANG-A", "OVERHANG-B", "OVERHANG-W", "OVERHANG-D",
        "OVERHANG-ANGLE", "LEFT-FIN-A", "LEFT-FIN-B", "LEFT-FIN-H", "LEFT-FIN-D", "RIGHT-FIN-A", "RIGHT-FIN-B",
        "RIGHT-FIN-H", "RIGHT-FIN-D", "PARENT"};
    static const RuleTable rules = {
        {5, {"X", "Y", "Z", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {8, {"ZONE-TYPE", "X", "Y", "Z", "AZIMUTH", "SHAPE", "WIDTH", "DEPTH", "POLYGON", "PARENT"}},
        {10, walls}, {13, walls}, {14, walls}, {12, openings}, {33, openings},
        {38, {"X-REF", "Y-REF", "Z-REF", "HEIGHT", "WIDTH", "AZIMUTH", "TILT"}},
        {40, {"*"}},
        {41, {"X", "Y", "Z", "AZIMUTH", "POLYGON"}},
        {42, {"AZIMUTH", "X-REF", "Y-REF"}},
    };
    return rules;
}
const RuleTable& RefreshRules() {
    static const RuleTable rules = {{8, {"ZONE-TYPE"}}};
    return rules;
}
const RuleTable& DaylightRules() {
    static const RuleTable rules = {
        {8, {"DAYLIGHTING", "LIGHT-REF-POINT1", "LIGHT-REF-POINT2", "VIEW-AZIMUTH", "VIEW-AZIMUTH2"}}};
    return rules;
}

// The outer index of slots is the kind and the inner one the slot, in step with Kinds(). The three
// sets hold the rule tables with their names replaced by codes.
struct Resolved {
    bool ok = false;
    std::vector<std::vector<std::pair<int, int>>> slots;  // per kind: (command, condition keyword or 0)
    std::set<std::pair<int, int>> recalc, refresh, daylight;  // (command, keyword code; -1 all keywords)
};
// Replaced as a whole once every name is resolved, so readers that call Resolve first don't meet a
// half-filled table.
Resolved g_names;

bool Usable(int code) { return code > 0 && code != KLOOM_NOT_FOUND && code != KLOOM_NOTIMP; }

// A keyword of the command in any of its keyword sets.
int AnySetKeyword(const char* name, int command) {
    // Set 1 is tried even when the dictionary reports no keyword sets for the command.
    const int sets = std::max(1, GetVetraNumKeywordSets(command));
    for (int s = 1; s <= sets; ++s) {
        const int k = KLOOMGetVetraKeywordIndex(name, command, s);
        if (Usable(k)) return k;
    }
    return 0;
}

// Stops at the first name found in no keyword set. The output may then be partly filled, which
// does no harm because Resolve drops its local result.
bool ResolveTable(const RuleTable& table, std::set<std::pair<int, int>>& out) {
    for (const auto& [command, names] : table)
        for (const char* name : names) {
            if (std::strcmp(name, "*") == 0) {
                // The code -1 stands for the whole command; InTable looks for it beside the exact
                // keyword.
                out.insert({command, -1});
                continue;
            }
            const int k = AnySetKeyword(name, command);
            if (k == 0) return false;
            out.insert({command, k});
            // The same name in the other keyword sets counts too.
            for (int s = 2; s <= GetVetraNumKeywordSets(command); ++s) {
                const int other = KLOOMGetVetraKeywordIndex(name, command, s);
                // A name missing from one of the further sets is no failure, since AnySetKeyword
                // has already found it in at least one. A code met twice is stored once.
                if (Usable(other)) out.insert({command, other});
            }
        }
    return true;
}

// Resolves the names on the first query; tried again while any is missing.
bool Resolve() {
    if (g_names.ok) return true;
    // Built locally, so that a failure halfway leaves g_names unset and the next query starts
    // afresh.
    Resolved r;
    for (const Kind& kind : Kinds()) {
        std::vector<std::pair<int, int>> slots;
        for (const Slot& s : kind.slots) {
            VetraInfo info{};
            info.commandName = s.command;
            info.keywordName = s.keyword;
            if (GetVetraInfo(&info, 1) == 0 || !Usable(info.commandIndex)) return false;
            // Keyword 0 marks a slot without a condition; Passes accepts every component for it.
            int keyword = 0;
            if (s.keyword != nullptr) {
                keyword = info.keywordIndex;
                if (!Usable(keyword)) return false;
            }
            slots.push_back({info.commandIndex, keyword});
        }
        r.slots.push_back(slots);
    }
    if (!ResolveTable(RecalcRules(), r.recalc) || !ResolveTable(RefreshRules(), r.refresh) ||
        !ResolveTable(DaylightRules(), r.daylight))
        return false;
    r.ok = true;
    g_names = std::move(r);
    return true;
}

// kNone falls to the default and passes. The equality tests are exact, which suits the
// whole-number operands of the kEq slots, 1 and 2.
bool Compare(float v, Op op, float operand) {
    switch (op) {
        case kEq: return v == operand;
        case kGt: return v > operand;
        case kLt: return v < operand;
        case kGe: return v >= operand;
        case kLe: return v <= operand;
        default: return true;
    }
}

bool IsReserved(std::int32_t w) { return Model() != nullptr && Model()->IsReservedValue(&w) != 0; }

// Declared ahead because SurfaceTypeFromPolygon needs it before its definition.
std::int32_t RecordIndex(const ModelTables& t, int ref, int item);

// A surface's SURFACE-TYPE when it is not given, as the standard-file
// writer takes it: from the tilt of its polygon (item 0), a roof (1) when it
// faces less than 45 degrees from straight up, a floor (2) less than 45
// from straight down, else a wall (3); 0 without a polygon.
int SurfaceTypeFromPolygon(const ModelTables& t, int ref) {
    const std::int32_t index = RecordIndex(t, ref, 0);
    if (index <= 0) return 0;
    const std::int32_t* head = DataAt(t, index);
    // Fewer than three points enclose no face. The check of the last coordinate keeps the loop
    // inside the data: with 4 points the words index + 1 to index + 12 are read. The 64-bit sum
    // keeps a large count from overflowing the index.
    if (head == nullptr || *head < 3 || *head > 100000 || DataAt(t, static_cast<long long>(index) + 3LL * *head) == nullptr)
        return 0;
    const int n = *head;
    // Vertex numbers wrap, so the last edge runs from vertex n - 1 back to vertex 0. The words are
    // stored as integers and copied bit by bit into a float.
    auto at = [&](int v, int c) {
        float f;
        std::memcpy(&f, &t.data[index + 1 + 3 * (v % n) + c], 4);
        return static_cast<double>(f);
    };
    // Newell's normal.
    double nx = 0, ny = 0, nz = 0;
    // The order of the points decides the sign. A level unit square (0,0), (1,0), (1,1), (0,1)
    // gives nz = 2 and so up = 1, a roof; the same points in reverse give -2, a floor.
    for (int v = 0; v < n; ++v) {
        nx += (at(v, 1) - at(v + 1, 1)) * (at(v, 2) + at(v + 1, 2));
        ny += (at(v, 2) - at(v + 1, 2)) * (at(v, 0) + at(v + 1, 0));
        nz += (at(v, 0) - at(v + 1, 0)) * (at(v, 1) + at(v + 1, 1));
    }
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negated test so that a NaN length is turned away as well as a zero one.
    if (!(len > 0)) return 0;
    const double up = nz / len, limit = std::sqrt(0.5);
    return up > limit ? 1 : up < -limit ? 2 : 3;
}

// The condition of a slot for one component.
bool Passes(const ModelTables& t, const Slot& s, int command, int keyword, int ref) {
    // A value that can't be read, or is a reserved one, fails the condition, except for
    // SURFACE-TYPE, which is then derived from the polygon. A window with no OVERHANG-D thus gives
    // no object of kind 14. Numeric types hold the float's bits in the word, while other types are
    // compared through their symbol's number.
    if (keyword == 0) return true;
    const KeywordRecord* k = KeywordAt(t, keyword);
    if (k == nullptr || k->type == 4 || k->type == 14) return false;
    std::int32_t w = 0;
    if (rd::ReadThroughModel(command, ref, keyword, 0, w) <= 0 || IsReserved(w)) {
        if (std::strcmp(s.keyword, "SURFACE-TYPE") != 0) return false;
        const int derived = SurfaceTypeFromPolygon(t, ref);
        return derived != 0 && Compare(static_cast<float>(derived), s.op, s.operand);
    }
    float value = 0;
    if (IsNumericType(k->type)) {
        std::memcpy(&value, &w, 4);
    } else {
        int v = 0;
        if (!rd::SymbolValueOf(t, w, v)) return false;
        value = static_cast<float>(v);
    }
    return Compare(value, s.op, s.operand);
}

// The data index of a component's geometry record for an item (0 none).
std::int32_t RecordIndex(const ModelTables& t, int ref, int item) {
    // Two steps: with dataStart 500 and item 2, word 502 is read, and its content is the index of
    // the record. That content is not checked here, so callers must treat 0 and below as no
    // record.
    const ReferenceRecord* r = ReferenceAt(t, ref);
    if (r == nullptr || r->dataStart <= 0 || item < 0 || item > 9) return 0;
    const std::int32_t* w = DataAt(t, static_cast<long long>(r->dataStart) + item);
    return w != nullptr ? *w : 0;
}

// The record at a data index when it is usable: a count above 0, every
// point inside the data words and no coordinate the missing marker.
const std::int32_t* UsableRecord(const ModelTables& t, std::int32_t index) {
    if (index <= 0) return nullptr;
    const std::int32_t* head = DataAt(t, index);
    if (head == nullptr || *head <= 0 || DataAt(t, static_cast<long long>(index) + 3LL * *head) == nullptr)
        return nullptr;
    const float marker = t.requiredMarker != nullptr ? *t.requiredMarker : -99998.0f;
    // A single coordinate equal to the marker rejects the whole record. The comparison is exact,
    // as the marker is a stored constant and not a computed value.
    for (int i = 0; i < 3 * *head; ++i) {
        float f;
        std::memcpy(&f, &t.data[index + 1 + i], 4);
        if (f == marker) return nullptr;
    }
    return head;
}

// A stoppedAt above 0 with a null record means that the wanted object was found but its record
// isn't usable.
struct ScanResult {
    int count = 0;
    int stoppedAt = 0;
    const std::int32_t* record = nullptr;
};

// The object scan of a kind: counts (wanted < 0) or finds object `wanted`.
ScanResult Scan(int kind, int wanted, std::vector<int>* refs, std::vector<int>* items) {
    ScanResult out;
    const ModelTables* t = CurrentTables();
    if (t == nullptr || kind < 0 || kind >= static_cast<int>(Kinds().size()) || !Resolve()) return out;
    const Kind& k = Kinds()[static_cast<std::size_t>(kind)];
    for (std::size_t si = 0; si < k.slots.size(); ++si) {
        const Slot& slot = k.slots[si];
        // Resolve has succeeded by now, so the resolved slots have the same shape as Kinds().
        const auto [command, keyword] = g_names.slots[static_cast<std::size_t>(kind)][si];
        for (int ref : rd::Components(*t, command)) {
            if (!Passes(*t, slot, command, keyword, ref)) continue;
            // A component in error is left out; the scan goes on with the
            // others.
            const int flag = Model()->RefErrorFlag(ref);
            // Flags 0 and 2 are the ones that let a component take part.
            if (flag != 0 && flag != 2) continue;
            // A component without a parent is left out, except for kinds 0, 2 and 3: FLOOR,
            // BUILDING-SHADE and FIXED-SHADE.
            if (rd::Parent(*t, ref) == 0 && kind != 0 && kind != 2 && kind != 3) continue;
            const ReferenceRecord* rr = ReferenceAt(*t, ref);
            // Counts on until the wanted number is reached. With three windows that all have data,
            // objects 0 to 2 of kind 12 are their item 0 and objects 3 to 5 their item 1, so
            // object 4 is the second window's item 1. A negative wanted counts through to the end.
            if (wanted < 0 || out.count != wanted || rr->dataStart <= 0) {
                ++out.count;
                if (refs != nullptr) refs->push_back(ref);
                if (items != nullptr) items->push_back(slot.item);
                continue;
            }
            out.stoppedAt = ref;
            out.record = UsableRecord(*t, RecordIndex(*t, ref, slot.item));
            return out;
        }
    }
    return out;
}

bool InTable(const std::set<std::pair<int, int>>& table, int command, int keyword) {
    return table.count({command, keyword}) != 0 || table.count({command, -1}) != 0;
}

// The list starts with its number of entries, followed by seven words for each; the second and
// third word of an entry are command and keyword. For the second entry those are mods[9] and
// mods[10]. One matching entry is enough. The member pointer picks the rule table to test against.
int ModsPass(const std::int32_t* mods, std::set<std::pair<int, int>> Resolved::*table) {
    if (mods == nullptr || mods[0] <= 0 || !Resolve()) return 0;
    const int n = mods[0];
    for (int i = 0; i < n; ++i) {
        const std::int32_t* r = mods + 1 + 7 * i;
        if (InTable(g_names.*table, r[1], r[2])) return 1;
    }
    return 0;
}

}  // namespace
}  // namespace extora

using namespace extora;

extern "C" {

// Also 0 when no model is loaded, the kind is out of range or the names don't resolve, so 0 alone
// doesn't prove that the building has no such objects.
EXTORA_API int Extora_GetNumObjects(int kind) { return Scan(kind, -1, nullptr, nullptr).count; }

// A negative n becomes -2, which Scan takes as counting only, so the answer is NULL and the
// reference 0.
EXTORA_API const std::int32_t* Extora_GetGeometry(int kind, int n, int* reference) {
    const ScanResult r = Scan(kind, n < 0 ? -2 : n, nullptr, nullptr);
    if (reference != nullptr) *reference = r.stoppedAt;
    return r.record;
}

}  // extern "C"

// Both lists are filled in step and in the order of the scan: place i holds the component and item
// of object i. Vectors in the signature keep it outside the extern "C" blocks.
EXTORA_API int Extora_GetGeometryRefsAndOffsets(int kind, std::vector<int>* references, std::vector<int>* items) {
    if (references != nullptr) references->clear();
    if (items != nullptr) items->clear();
    return Scan(kind, -1, references, items).count;
}

extern "C" {

// The kind is only checked for its range; reference and item alone pick the record.
EXTORA_API int Extora_GetGeometryPtrByRefIdx(int kind, int reference, int item) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || kind < 0 || kind >= static_cast<int>(Kinds().size()) || !Resolve()) return 0;
    return RecordIndex(*t, reference, item);
}

EXTORA_API const std::int32_t* Extora_GetGeometryByRefIdx(int kind, int reference, int item) {
    const ModelTables* t = CurrentTables();
    const int index = Extora_GetGeometryPtrByRefIdx(kind, reference, item);
    return t != nullptr ? UsableRecord(*t, index) : nullptr;
}

// Items 8 and 9 lead to the two points. Such a record has no count: three float coordinates are
// followed by one integer value. The answer is the number of points found, and the second is
// looked at only when the first is there. The value outputs are left as they were for a missing
// point.
EXTORA_API int Extora_GetSpaceLRPGeometry(int spaceReference, const float** point1, int* value1, const float** point2,
                                          int* value2) {
    if (point1) *point1 = nullptr;
    if (point2) *point2 = nullptr;
    const ModelTables* t = CurrentTables();
    if (t == nullptr || !Resolve()) return 0;
    const float marker = t->requiredMarker != nullptr ? *t->requiredMarker : -99998.0f;
    auto point = [&](int item, const float** out, int* value) {
        const std::int32_t index = RecordIndex(*t, spaceReference, item);
        if (index <= 0 || DataAt(*t, static_cast<long long>(index) + 3) == nullptr) return false;
        const float* p = reinterpret_cast<const float*>(&t->data[index]);
        for (int i = 0; i < 3; ++i)
            if (p[i] == marker) return false;
        if (out) *out = p;
        if (value) *value = t->data[index + 3];
        return true;
    };
    if (!point(8, point1, value1)) return 0;
    return point(9, point2, value2) ? 2 : 1;
}

// Prefers the record of item 1 and falls back to the one of item 0 when that is missing or not
// usable.
EXTORA_API const std::int32_t* Extora_GetGeometryWallChildInPlaneByRefIdx(int reference) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || !Resolve()) return nullptr;
    if (const std::int32_t* r = UsableRecord(*t, RecordIndex(*t, reference, 1))) return r;
    return UsableRecord(*t, RecordIndex(*t, reference, 0));
}

// Works from fixed command numbers, so it answers without a loaded model or resolved names.
EXTORA_API int Extora_CommandHasGeometry(int command) {
    static const std::set<int> commands = {5, 8, 10, 12, 13, 14, 33, 37, 38, 40, 41, 42};
    return commands.count(command) != 0 ? 1 : 0;
}

// Answers 0 both for a keyword without a rule and while the names can't be resolved.
EXTORA_API int Extora_VetraComKeyRequiresGeometryRecalc(int command, int keyword) {
    return Resolve() && InTable(g_names.recalc, command, keyword) ? 1 : 0;
}
EXTORA_API int Extora_VetraComKeyRequiresGeometryRefresh(int command, int keyword) {
    return Resolve() && InTable(g_names.refresh, command, keyword) ? 1 : 0;
}
EXTORA_API int Extora_VetraComKeyRequiresDaylightGeometryRefresh(int command, int keyword) {
    return Resolve() && InTable(g_names.daylight, command, keyword) ? 1 : 0;
}
EXTORA_API int Extora_VetraModRequiresGeometryRecalc(const std::int32_t* mods) { return ModsPass(mods, &Resolved::recalc); }
EXTORA_API int Extora_VetraModRequiresGeometryRefresh(const std::int32_t* mods) {
    return ModsPass(mods, &Resolved::refresh);
}
EXTORA_API int Extora_VetraModRequiresDaylightGeometryRefresh(const std::int32_t* mods) {
    return ModsPass(mods, &Resolved::daylight);
}

}  // extern "C"
