// The plant and circulation-loop model built from the building model.
#include "extora/plant.h"

#include <algorithm>
#include <string>
#include <vector>

#include "internal.h"
#include "keyloom/keyloom.h"
#include "model_read.h"
#include "writer_core.h"

namespace extora {
namespace {

constexpr int kLoopCommand = 64;
constexpr int kPumpCommand = 63;

// One kind of plant equipment. For typed commands Init() reads the TYPE value; items of the others
// keep type 0.
struct Row {
    int command;
    bool typed;
    std::vector<std::pair<const char*, int>> pumps;  // keyword, keyword set
};
// Items store their position in this list as m_row, and Init() uses it to find their pump keywords
// again.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {48, true, {}},
        {55, true, {}},
        {63, false, {}},
        {65, true, {{"CHW-PUMP", 1}, {"HW-PUMP", 1}, {"CW-PUMP", 1}, {"HTREC-PUMP", 1}}},
        {66, true, {{"HW-PUMP", 1}}},
        {67, true, {{"DHW-PUMP", 1}}},
        {68, true, {{"CW-PUMP", 1}}},
        {70, true, {}},
        {71, true, {}},
        {72, true, {}},
        {77, false, {}},
        {78, false, {}},
        {82, true, {{"HX-PUMP", 1}, {"HX-PUMP", 2}, {"HX-PUMP", 3}, {"HX-PUMP", 4}, {"HX-PUMP", 5}}},
    };
    return rows;
}

// One attachment entry: equipment of a command (with a TYPE value filter,
// 0 any) named by any of the keywords (each in its keyword set).
struct Attachment {
    int command;
    int type;
    std::vector<std::pair<const char*, int>> keywords;
};

// Gives the equipment keywords that tie items to loops of one type in one role. The key is
// loopType * 10 + role, so type 7 in role 3 is case 73; roles must stay below 10 to keep keys
// apart. A pair without a case gives an empty list, as for loop types 5 and 6, whose m_role lists
// therefore stay empty.
std::vector<Attachment> Attachments(int loopType, int role) {
    using A = Attachment;
    const std::vector<std::pair<const char*, int>> sys4 = {{"DESC-LOOP", 1}, {"BBRD-LOOP", 1}, {"PHW-LOOP", 1}, {"HW-LOOP", 1}};
    switch (loopType * 10 + role) {
        case 10: return {A{65, 0, {{"CHW-LOOP", 1}}}, A{71, 1, {{"DCHRG-LOOP", 1}}}, A{78, 0, {{"CIRCULATION-LOOP", 1}}}};
        case 11: return {A{48, 0, {{"CHW-LOOP", 1}, {"REFG-CW-LOOP", 1}}}, A{55, 0, {{"CHW-LOOP", 1}}}};
        case 13: return {A{71, 1, {{"CHRG-LOOP", 1}}}};
        case 20:
            return {A{65, 0, {{"CHW-LOOP", 1}}}, A{66, 0, {{"HW-LOOP", 1}}}, A{71, 2, {{"DCHRG-LOOP", 2}}},
                    A{77, 0, {{"CIRCULATION-LOOP", 1}}}, A{78, 0, {{"CIRCULATION-LOOP", 1}}}};
        case 21: {
            // A copy, because this loop type takes the shared keywords and CHW-LOOP as well, while
            // case 41 needs the list unchanged.
            auto s = sys4;
            s.push_back({"CHW-LOOP", 1});
            return {A{48, 0, s}, A{55, 0, {{"HW-LOOP", 1}, {"BBRD-LOOP", 1}, {"CHW-LOOP", 1}}}};
        }
        case 23:
            return {A{68, 0, {{"PAN-HEATER-LOOP", 1}}}, A{71, 2, {{"CHRG-LOOP", 2}}}, A{71, 1, {{"FREEZE-LOOP", 1}}}};
        case 40: return {A{66, 0, {{"HW-LOOP", 1}}}, A{71, 2, {{"DCHRG-LOOP", 2}}}, A{77, 0, {{"CIRCULATION-LOOP", 1}}}};
        case 41: return {A{48, 0, sys4}, A{55, 0, {{"HW-LOOP", 1}, {"BBRD-LOOP", 1}}}};
        case 42: return {A{65, 0, {{"HTREC-LOOP", 1}}}};
        case 43:
            return {A{71, 2, {{"CHRG-LOOP", 2}}}, A{71, 1, {{"FREEZE-LOOP", 1}}}, A{65, 0, {{"HW-LOOP", 1}}},
                    A{68, 0, {{"PAN-HEATER-LOOP", 1}}}};
        case 70: {
            std::vector<A> v = {A{66, 0, {{"HW-LOOP", 1}}}, A{68, 0, {{"CW-LOOP", 1}}}};
            // For command 82 the TYPE value is also the keyword set, so filter and set must run
            // together: type 3 reads CIRCULATION-LOOP in set 3.
            for (int t = 1; t <= 5; ++t) v.push_back(A{82, t, {{"CIRCULATION-LOOP", t}}});
            return v;
        }
        case 71:
            return {A{48, 0, {{"CW-LOOP", 1}, {"WSE-LOOP", 1}, {"REFG-CW-LOOP", 1}}},
                    A{55, 0, {{"CW-LOOP", 1}, {"WSE-LOOP", 1}}}};
        case 72: return {A{65, 0, {{"HTREC-LOOP", 1}}}};
        case 73: return {A{65, 0, {{"CW-LOOP", 1}}}};
        case 80: return {A{67, 0, {{"DHW-LOOP", 1}}}, A{77, 0, {{"CIRCULATION-LOOP", 1}}}};
        case 81: return {A{48, 0, {{"DHW-LOOP", 1}}}, A{55, 0, {{"DHW-LOOP", 1}}}};
        case 82: return {A{65, 0, {{"HTREC-LOOP", 1}}}};
        case 90: return {A{68, 0, {{"CW-LOOP", 1}}}, A{82, 1, {{"CIRCULATION-LOOP", 1}}}};
        case 91:
            return {A{48, 0, {{"CW-LOOP", 1}, {"WSE-LOOP", 1}, {"REFG-CW-LOOP", 1}}},
                    A{55, 0, {{"CW-LOOP", 1}, {"WSE-LOOP", 1}}}};
        case 93: return {A{65, 0, {{"CW-LOOP", 1}}}};
        default: return {};
    }
}

// Every name the tables use, resolved once per process (retried while any
// is missing).
bool g_resolved = false;
// Only checks that the names exist; the codes are not kept, and ReadFirst() looks them up again.
// One missing name makes Init() fail, so a keyword added to Rows() or Attachments() must exist in
// the dictionary in the set given there.
bool ResolveNames() {
    if (g_resolved) return true;
    auto has = [](int command, const char* name, int set) { return rd::KeywordCode(name, command, set) != 0; };
    for (const char* k : {"SUBTYPE", "PRIMARY-LOOP", "PROCESS-LOAD", "PROCESS-FLOW", "LOOP-PUMP", "TYPE"})
        if (!has(kLoopCommand, k, 1)) return false;
    for (const Row& r : Rows()) {
        if (r.typed && !has(r.command, "TYPE", 1)) return false;
        for (const auto& [k, set] : r.pumps)
            if (!has(r.command, k, set)) return false;
    }
    // Walks the same types and roles as Init(), so each attachment keyword is checked before it is
    // used.
    for (int t = 1; t <= 9; ++t)
        for (int role = 0; role < 4; ++role)
            for (const Attachment& a : Attachments(t, role))
                for (const auto& [k, set] : a.keywords)
                    if (!has(a.command, k, set)) return false;
    // These pairs occur in neither table above, yet Init() fails when one of them is missing.
    const std::pair<int, const char*> further[] = {{48, "HTREC-DW-HEATER"}, {48, "ZONE-HW-LOOP"}, {48, "DESC-CHILLER"},
                                                   {65, "AUX-METER"},       {65, "ELEC-METER"},   {65, "FUEL-METER"},
                                                   {68, "DRY-HX"},          {68, "CW-HX"},        {70, "EXH-LOOP"},
                                                   {70, "JAC-LOOP"},        {70, "CW-LOOP"},      {70, "STEAM-LOOP"}};
    for (const auto& [c, k] : further)
        if (!has(c, k, 1)) return false;
    g_resolved = true;
    return true;
}

// Without a model nothing counts as reserved.
bool IsReserved(std::int32_t w) { return Model() != nullptr && Model()->IsReservedValue(&w) != 0; }

// The first value of a keyword of a component, read in the keyword set the
// name is given for (the component's own set when set is 0).
bool ReadFirst(const ModelTables& t, int command, int ref, const char* name, int set, std::int32_t& word, int element = 0) {
    const int code = rd::KeywordCode(name, command, set > 0 ? set : rd::ComponentSet(t, command, ref));
    if (code == 0) return false;
    // Through the data model, so a value not given reads as its default.
    std::int32_t w = 0;
    // word is written only on success, so a caller's starting value survives a failed read.
    if (rd::ReadThroughModel(command, ref, code, element, w) <= 0 || IsReserved(w)) return false;
    word = w;
    return true;
}

// Gives 0 when TYPE cannot be read, is reserved or names no known symbol. The code is looked up in
// set 1, because the component's own set is itself derived from TYPE.
int TypeValue(const ModelTables& t, int command, int ref) {
    std::int32_t w = 0;
    int value = 0;
    if (!ReadFirst(t, command, ref, "TYPE", 1, w) || !rd::SymbolValueOf(t, w, value)) return 0;
    return value;
}

}  // namespace
}  // namespace extora

using namespace extora;

CVetraPlant::CVetraPlant() {
    // Init() also returns 1 when there are no current tables, so a plant can be empty without
    // having failed.
    if (Init() == 0) {
        // Reported to the message sink, not in a box: the caller asks Failed().
        m_failed = true;
        wr::Note("CVetraPlant::Init() failed.");
    }
    static const char* kNames[9] = {"CHW", "2-Pipe", "HtRec", "HW", "2-PipeH", "Steam", "WLHP", "DHW", "CW"};
    for (int i = 0; i < 9; ++i) m_abbreviations[i] = kNames[i];
}

CVetraPlant::~CVetraPlant() { DeleteAll(); }

// The plant owns the loops and equipment in these two containers. The m_role, m_secondary, m_pump
// and m_pumps members merely point to them, so pointers handed out earlier are invalid after this
// call.
void CVetraPlant::DeleteAll() {
    for (auto& loops : m_loops) {
        for (CVetraCirculationLoop* l : loops) delete l;
        loops.clear();
    }
    for (CVetraPlantEquipment* e : m_equipment) delete e;
    m_equipment.clear();
}

// Builds the plant in passes whose order matters: first all loops, then all equipment, then the
// links between them, which are found by searching the finished lists. Returns 0 only when a name
// is missing; this is tested before DeleteAll(), so a failed call leaves the earlier contents as
// they were.
int CVetraPlant::Init() {
    if (!ResolveNames()) return 0;
    DeleteAll();
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return 1;
    for (int ref : rd::Components(*t, kLoopCommand)) {
        const int type = TypeValue(*t, kLoopCommand, ref);
        // The type picks one of nine lists as type - 1, so a loop whose TYPE is unreadable (0) or
        // above 9 is left out of the plant.
        if (type < 1 || type > 9) continue;
        auto* loop = new CVetraCirculationLoop;
        loop->m_loopType = type;
        loop->m_reference = ref;
        std::int32_t w = 0;
        int value = 0;
        if (ReadFirst(*t, kLoopCommand, ref, "SUBTYPE", 0, w) && rd::SymbolValueOf(*t, w, value)) loop->m_subtype = value;
        for (const char* k : {"PROCESS-LOAD", "PROCESS-FLOW"}) {
            const int code = rd::KeywordCode(k, kLoopCommand, rd::ComponentSet(*t, kLoopCommand, ref));
            const KeywordRecord* kr = KeywordAt(*t, code);
            // Reads the tables directly instead of through ReadFirst(), so an element with status
            // 0 is passed over and no default is filled in. At least one element is tried even if
            // numValues is 0, and one positive value of either keyword is enough.
            for (int e = 0; kr != nullptr && e < std::max(1, kr->numValues); ++e) {
                const rd::Element v = rd::Read(*t, kLoopCommand, ref, code, e);
                if (v.ok && v.status != 0 && !IsReserved(v.word) && v.number() > 0) loop->m_process = true;
            }
        }
        m_loops[type - 1].push_back(loop);
    }
    for (std::size_t row = 0; row < Rows().size(); ++row) {
        const Row& r = Rows()[row];
        for (int ref : rd::Components(*t, r.command)) {
            auto* e = new CVetraPlantEquipment;
            e->m_command = r.command;
            e->m_reference = ref;
            e->m_row = static_cast<int>(row);
            // Type 0 matches no attachment entry that filters by type, so an item with an
            // unreadable TYPE gets only the unfiltered ones.
            e->m_type = r.typed ? TypeValue(*t, r.command, ref) : 0;
            m_equipment.push_back(e);
        }
    }
    // Needs both lists complete, since it matches equipment against loops.
    for (int type = 1; type <= 9; ++type)
        for (int role = 0; role < 4; ++role) LoadLoopAssignments(type, role);
    for (auto& loops : m_loops)
        for (CVetraCirculationLoop* loop : loops) {
            // Only loops of subtype 2 are attached to a primary loop.
            if (loop->m_subtype != 2) continue;
            std::int32_t w = 0;
            if (!ReadFirst(*t, kLoopCommand, loop->m_reference, "PRIMARY-LOOP", 0, w)) continue;
            const int primary = rd::ReferenceOfSymbol(*t, w);
            // All loop types are searched, so primary and secondary may differ in type. The test
            // against loop itself keeps a loop from becoming its own secondary.
            for (auto& all : m_loops)
                for (CVetraCirculationLoop* p : all)
                    if (p->m_reference == primary && p != loop) {
                        p->m_secondary.push_back(loop);
                        // Leaves both search loops at once, so a loop is attached to one primary
                        // at most; a break would leave just the inner one.
                        goto attached;
                    }
        attached:;
        }
    for (auto& loops : m_loops)
        for (CVetraCirculationLoop* loop : loops) {
            std::int32_t w = 0;
            // GetPumpPointer() searches m_equipment, so this must come after the equipment pass. A
            // symbol that names no pump gives null.
            if (ReadFirst(*t, kLoopCommand, loop->m_reference, "LOOP-PUMP", 0, w)) loop->m_pump = GetPumpPointer(w);
        }
    for (CVetraPlantEquipment* e : m_equipment) {
        if (!e->IsValid()) continue;
        for (const auto& [k, set] : Rows()[static_cast<std::size_t>(e->m_row)].pumps) {
            // A pump keyword of another keyword set belongs to items of that set.
            if (set != 1 && rd::ComponentSet(*t, e->m_command, e->m_reference) != set) continue;
            std::int32_t w = 0;
            // Pumps not given or not found are skipped, so positions in m_pumps do not match those
            // in the row's keyword list.
            if (!ReadFirst(*t, e->m_command, e->m_reference, k, set, w)) continue;
            if (CVetraPlantEquipment* pump = GetPumpPointer(w)) e->m_pumps.push_back(pump);
        }
    }
    return 1;
}

// Appends to m_role without clearing it, so a second run without DeleteAll() would enter
// everything twice. An item whose keywords name the same loop twice, such as HW-LOOP and BBRD-LOOP
// of command 55, is also listed twice in that role.
void CVetraPlant::LoadLoopAssignments(int loopType, int role) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return;
    for (const Attachment& a : Attachments(loopType, role)) {
        for (CVetraPlantEquipment* e : m_equipment) {
            // For loop type 1 in role 0, items of command 71 take part only with type 1, while
            // those of command 65 take part with any type.
            if (e->m_command != a.command || (a.type != 0 && e->m_type != a.type)) continue;
            for (const auto& [k, set] : a.keywords) {
                std::int32_t w = 0;
                if (!ReadFirst(*t, e->m_command, e->m_reference, k, set, w)) continue;
                const int loopRef = rd::ReferenceOfSymbol(*t, w);
                // Only loops of this type are searched. CHW-LOOP of command 65 is listed for types
                // 1 and 2 alike, and the type of the loop it names decides which of the two calls
                // attaches the item.
                for (CVetraCirculationLoop* loop : m_loops[loopType - 1])
                    if (loop->m_reference == loopRef) {
                        loop->m_role[role].push_back(e);
                        break;
                    }
            }
        }
    }
}

// A subtype of -1 takes every subtype. out is emptied first, so a loop type outside 1 to 9 gives
// an empty array and not the old contents.
int CVetraPlant::GetLoopReferences(platform::CLongArray& out, int loopType, int subtype) {
    out.RemoveAll();
    if (loopType < 1 || loopType > 9) return 0;
    for (CVetraCirculationLoop* l : m_loops[loopType - 1])
        if (l->m_reference > 0 && (subtype == -1 || l->m_subtype == subtype)) out.Add(l->m_reference);
    return out.GetSize();
}

// Selects like GetLoopReferences(), but hands out the loops themselves. They still belong to the
// plant: don't delete them, and don't use them after the next successful Init() or the plant's
// end.
int CVetraPlant::GetLoops(std::vector<CVetraCirculationLoop*>& out, int loopType, int subtype) {
    out.clear();
    if (loopType < 1 || loopType > 9) return 0;
    for (CVetraCirculationLoop* l : m_loops[loopType - 1])
        if (l->m_reference > 0 && (subtype == -1 || l->m_subtype == subtype)) out.push_back(l);
    return static_cast<int>(out.size());
}

// For loops this is the loop type, for equipment the TYPE value. 0 means not found, but also an
// untyped command or an unreadable TYPE.
int CVetraPlant::GetEquipmentType(int command, int reference) const {
    if (command == kLoopCommand) {
        for (const auto& loops : m_loops)
            for (const CVetraCirculationLoop* l : loops)
                if (l->m_reference == reference) return l->m_loopType;
        return 0;
    }
    for (const CVetraPlantEquipment* e : m_equipment)
        if (e->m_command == command && e->m_reference == reference) return e->m_type;
    return 0;
}

// Null for a type outside 1 to 9, so test before using it as text. The characters belong to the
// plant and last no longer than it does.
const char* CVetraPlant::GetLoopTypeAbbreviation(int loopType) const {
    return loopType >= 1 && loopType <= 9 ? m_abbreviations[loopType - 1].c_str() : nullptr;
}

CVetraPlantEquipment* CVetraPlant::GetPumpPointer(int pumpSymbol) const {
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return nullptr;
    const int ref = rd::ReferenceOfSymbol(*t, pumpSymbol);
    if (ref <= 0) return nullptr;
    // The symbol may name a component of another command, so the reference alone is not enough and
    // the command must be that of pumps.
    for (CVetraPlantEquipment* e : m_equipment)
        if (e->m_command == kPumpCommand && e->m_reference == ref) return e;
    return nullptr;
}

// Adjusts stored references after a component is deleted: with 5 deleted, references 6 and 7 of
// the same command become 5 and 6. It changes numbers only and removes no item from the lists.
// Call it once per deletion, as each call moves the references down again.
void CVetraPlant::DecrementReferenceIndicesFollowingDeletion(int deleted) {
    const ModelTables* t = CurrentTables();
    const int command = t != nullptr ? rd::CommandOfReference(*t, deleted) : 0;
    bool loop = command == kLoopCommand;
    if (command == 0) {
        // The component may already be gone from the tables: tell by the items.
        for (const auto& loops : m_loops)
            for (const CVetraCirculationLoop* l : loops)
                if (l->m_reference == deleted) loop = true;
    }
    if (loop) {
        for (auto& loops : m_loops)
            for (CVetraCirculationLoop* l : loops)
                if (l->m_reference > deleted) --l->m_reference;
        return;
    }
    int itemCommand = command;
    // If no item has this reference either, the command stays 0, which no row uses, and the loop
    // below changes nothing.
    if (itemCommand == 0)
        for (const CVetraPlantEquipment* e : m_equipment)
            if (e->m_reference == deleted) itemCommand = e->m_command;
    for (CVetraPlantEquipment* e : m_equipment)
        if (e->m_command == itemCommand && e->m_reference > deleted) --e->m_reference;
}
