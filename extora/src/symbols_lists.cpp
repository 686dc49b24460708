// Symbol lists built from the model for screens, and the list values (option
// lists) of keywords.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "extora/symbol_lists.h"
#include "internal.h"
#include "keyloom/keyloom.h"
#include "model_read.h"

namespace extora {
namespace {

// Fills symbol arrays for screens by walking the model's symbols and components, and manages the
// option lists stored in the model's data words. VetraLoadSymbolList is the main filter, choosing
// symbols by type, subtype, parent and present use, and VetraLoadCommandSymbolList passes its work
// on to it. Holds decides whether a component refers to a symbol and serves both the filters and
// the assignment count. Option lists grow by moving to a new block, while shifting copies values
// one element at a time through the data model.
int NumSymbols(const ModelTables& t) {
    return t.symbols != nullptr && t.symbolCounts != nullptr ? std::max(0, t.symbolCounts[0]) : 0;
}

// Without a model no word counts as reserved.
bool IsReserved(std::int32_t w) { return Model() != nullptr && Model()->IsReservedValue(&w) != 0; }

// Gives 0 for an unknown keyword, which matches none of the types tested for in the functions
// below.
int KeywordType(const ModelTables& t, int keyword) {
    const KeywordRecord* k = KeywordAt(t, keyword);
    return k != nullptr ? k->type : 0;
}

// The TYPE value of a component (false when none can be read).
bool TypeValueOf(const ModelTables& t, int command, int ref, int& value) {
    // When the model names no TYPE keyword for the command, the keyword is looked up by its name
    // instead.
    const int tk = rd::TypeKeyword(command) != 0 ? rd::TypeKeyword(command) : rd::KeywordCode("TYPE", command, 1);
    if (tk == 0) return false;
    std::int32_t w = 0;
    // A reserved word is a marker and not a symbol index, so it must be turned away before the
    // symbol lookup.
    if (rd::ReadThroughModel(command, ref, tk, 0, w) <= 0 || IsReserved(w)) return false;
    return rd::SymbolValueOf(t, w, value);
}

// True when the component holds the symbol in any element of the keyword.
bool Holds(const ModelTables& t, int command, int ref, int keyword, int symbol, bool firstOnly) {
    const KeywordRecord* k = KeywordAt(t, keyword);
    if (k == nullptr) return false;
    // A numValues of 0 still means one element to read.
    const int n = firstOnly ? 1 : std::max(1, k->numValues);
    for (int e = 0; e < n; ++e) {
        const rd::Element v = rd::Read(t, command, ref, keyword, e);
        // The status must be nonzero as well: a word that happens to equal the symbol does not
        // count when the element is undefined.
        if (v.ok && v.status != 0 && v.word == symbol) return true;
    }
    return false;
}

// Stores the symbol index as the entry's value, so a selection can be written back to a keyword
// directly.
void AddEntry(CVetraSymTypeArray* a, const ModelTables& t, int symbol, int symbolType) {
    a->Add(rd::SymbolName(t, symbol), symbolType, symbol);
}

}  // namespace
}  // namespace extora

using namespace extora;

// Appends without clearing and returns the number added. With values nonzero an entry carries the
// symbol's own value, otherwise its 1-based index.
EXTORA_API int Extora_LoadVetraSymbolTypeArray(CVetraSymTypeArray* array, int symbolType, int values) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || array == nullptr) return 0;
    int added = 0;
    for (int s = 1; s <= NumSymbols(*t); ++s) {
        const SymbolRecord& r = t->symbols[s - 1];
        if (r.symbolType != symbolType) continue;
        array->Add(Trimmed(r.name, 32), symbolType, values ? r.value : s);
        ++added;
    }
    return added;
}

extern "C" {

// The result says whether there are any types; the number itself goes to count, which is set to 0
// when there are none.
EXTORA_API int Extora_GetNumHourlyReportSymTypes(int* count) {
    const ModelTables* t = CurrentTables();
    const int n = t != nullptr && t->numHourlyTypes != nullptr ? *t->numHourlyTypes : 0;
    if (count != nullptr) *count = n;
    return n > 0 ? 1 : 0;
}

// Points into the model's own tables, so the caller must not free it and should ask again after
// the model changes. The length comes from Extora_GetNumHourlyReportSymTypes.
EXTORA_API const int* Extora_GetPtrHourlyReportSymTypes(void) {
    const ModelTables* t = CurrentTables();
    return t != nullptr ? t->hourlyTypes : nullptr;
}

}  // extern "C"

// Returns the number of entries added. The parent keyword takes a path of its own that ignores the
// subtype, own-component and unused filters. For other keywords a symbol must pass each filter in
// turn.
EXTORA_API int VetraLoadSymbolList(CVetraSymTypeArray* array, int symbolType, int clearFirst, int keyword,
                                   int command, int component, int referenceFlag, int subtype, int includeOwn,
                                   int unusedOnly) {
    const ModelTables* t = CurrentTables();
    if (array == nullptr) return 0;
    // Happens before the command is checked, so a bad command leaves an emptied array and not an
    // old list.
    if (clearFirst) array->DeleteContents();
    const CommandRecord* c = t != nullptr ? CommandAt(*t, command) : nullptr;
    if (c == nullptr) return 0;
    int added = 0;
    if (keyword == KLOOM_KEY_PARENT) {
        // Every component of every other command of the parent class, in
        // command order and symbol order; doors take no interior walls.
        const int door = KLOOMGetVetraCommandIndex("DOOR", 0);
        const int interiorWall = KLOOMGetVetraCommandIndex("INTERIOR-WALL", 0);
        for (int p = 1; p <= t->numCommands; ++p) {
            const CommandRecord& pr = t->commands[p - 1];
            // A parentClass of 0 means the command has no parent, and it must not match commands
            // whose classId is also 0.
            if (p == command || pr.occurrences < 0 || c->parentClass == 0 || pr.classId != c->parentClass) continue;
            if (command == door && p == interiorWall) continue;
            std::vector<int> syms;
            for (int r : rd::Components(*t, p)) syms.push_back(ReferenceAt(*t, r)->symbol);
            // Components come in reference order; sorting the indexes gives symbol order within
            // this command.
            std::sort(syms.begin(), syms.end());
            for (int s : syms) {
                if (SymbolAt(*t, s) == nullptr) continue;
                AddEntry(array, *t, s, pr.symbolType);
                ++added;
            }
        }
        return added;
    }
    const int main = rd::MainCommand(*t, command);
    // A result of 0 or below means there is no such component, so the tests on own check that it
    // is positive.
    const int own = Model()->GetReferenceIndex(command, component, referenceFlag);
    std::vector<int> subtypes;
    if (subtype > 0) {
        subtypes.push_back(subtype);
    } else {
        // Without an explicit subtype the model may name up to three allowed TYPE values. If it
        // names none, subtypes stays empty and the type filter is off.
        int values[3] = {0, 0, 0};
        const int n = Model()->SubtypeValues(command, keyword, values);
        for (int i = 0; i < n && i < 3; ++i) subtypes.push_back(values[i]);
    }
    const int ktype = KeywordType(*t, keyword);
    for (int s = 1; s <= NumSymbols(*t); ++s) {
        if (t->symbols[s - 1].symbolType != symbolType) continue;
        const int ref = rd::ReferenceOfSymbol(*t, s);
        if (!subtypes.empty()) {
            // While a type filter is active, a symbol with no component behind it is dropped,
            // since it has no TYPE to compare.
            const int sc = ref > 0 ? rd::CommandOfReference(*t, ref) : 0;
            int value = 0;
            if (sc == 0 || !TypeValueOf(*t, sc, ref, value) ||
                std::find(subtypes.begin(), subtypes.end(), value) == subtypes.end())
                continue;
        }
        if (ktype == 10) {
            // Type 10 keywords list children, and a child that already has a parent cannot be
            // given to another. If symbol S belongs to component 7, it is offered to 7 when
            // includeOwn is set and this keyword holds it, but not to component 8.
            const int parent = rd::Parent(*t, ref);
            const bool ownChild = includeOwn && own > 0 && parent == own && Holds(*t, main, own, keyword, s, false);
            if (parent != 0 && !ownChild) continue;
        } else if (!includeOwn && component > 0 && ref == own && own > 0) {
            // Keeps a component from being offered as a reference to itself.
            continue;
        }
        if (unusedOnly) {
            // The component's own use is not counted, so its present choice stays in the list.
            // This scans the command's components for each remaining symbol, which makes it the
            // costliest filter and the reason it comes last.
            bool used = false;
            for (int r : rd::Components(*t, command))
                if (r != own && Holds(*t, main, r, keyword, s, false)) used = true;
            if (used) continue;
        }
        AddEntry(array, *t, s, symbolType);
        ++added;
    }
    return added;
}

// command names the kind of component to list, while keywordCommand and component say where the
// keyword lives. An invalid command returns before the array is cleared, so its old entries stay.
EXTORA_API int VetraLoadCommandSymbolList(CVetraSymTypeArray* array, int command, int clearFirst, int keyword,
                                          int subtype, int keywordCommand, int component, int flag) {
    const ModelTables* t = CurrentTables();
    const CommandRecord* c = t != nullptr ? CommandAt(*t, command) : nullptr;
    if (c == nullptr || c->symbolType <= 0) return 0;
    return VetraLoadSymbolList(array, c->symbolType, clearFirst, keyword, keywordCommand, component, flag, subtype, 1,
                               0);
}

// Lists the symbols one component refers to, in keyword order. The array is not cleared, and a
// symbol held in two places is added twice.
EXTORA_API int VetraLoadSymbolListFromRef(CVetraSymTypeArray* array, int symbolType, int command, int component) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || array == nullptr || CommandAt(*t, command) == nullptr) return 0;
    const int ref = Model()->GetReferenceIndex(command, component, 0);
    if (ref <= 0) return 0;
    const int main = rd::MainCommand(*t, command);
    int added = 0;
    for (int k : rd::FirstSetKeywords(*t, main)) {
        const KeywordRecord& kr = *KeywordAt(*t, k);
        // Keeps symbolic keywords of types up to 10 whose symbol type is the one asked for.
        if (!IsSymbolicType(kr.type) || kr.type > 10 || kr.symbolType != symbolType) continue;
        for (int e = 0; e < std::max(1, kr.numValues); ++e) {
            const rd::Element v = rd::Read(*t, main, ref, k, e);
            if (!v.ok || v.status == 0 || IsReserved(v.word) || SymbolAt(*t, v.word) == nullptr) continue;
            AddEntry(array, *t, v.word, symbolType);
            ++added;
        }
    }
    return added;
}

extern "C" {

// Counts components, not elements: only the first element of the keyword is compared. A positive
// stopAt ends the scan early, so 1 answers whether the symbol is used at all.
EXTORA_API int Extora_NumCurrentSymbolAssignments(int command, int keyword, int symbol, int excludedReference,
                                                  int stopAt) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || CommandAt(*t, command) == nullptr) return 0;
    const int type = KeywordType(*t, keyword);
    // Any other keyword type gives 0 without looking at a component.
    if (!(type == 2 || type == 3 || type == 8 || type == 10 || type == 12 || type == 13 || type == 18)) return 0;
    const int main = rd::MainCommand(*t, command);
    int n = 0;
    for (int r : rd::Components(*t, command)) {
        if (r == excludedReference) continue;
        if (Holds(*t, main, r, keyword, symbol, true)) ++n;
        if (stopAt > 0 && n >= stopAt) break;
    }
    return n;
}

EXTORA_API int Extora_GetNumberOptionLists(int command) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || CommandAt(*t, command) == nullptr) return 0;
    int n = 0;
    for (int k : rd::FirstSetKeywords(*t, rd::MainCommand(*t, command)))
        if (KeywordAt(*t, k)->type == 20) ++n;
    return n;
}

// Gives a component's option list a new block with room for extra more elements. A block is a
// count word, a capacity word and then the elements. The old block stays in place and its space is
// not reclaimed.
EXTORA_API int Extora_RelocateOptionalList(int command, int keyword, int component, int extra, int /*passOn*/,
                                           int startEmpty) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr || t->listAllocator == nullptr || CommandAt(*t, command) == nullptr) return 0;
    const int main = rd::MainCommand(*t, command);
    const int ref = Model()->GetReferenceIndex(command, component, 0);
    const long long status = rd::StatusIndex(*t, main, ref, keyword, 0);
    if (status < 0 || extra < 0) return 0;
    const int vd = CommandAt(*t, main)->valueDistance;
    // The status, value and pointer words of a keyword lie valueDistance apart. With status at 100
    // and a distance of 50, the value word is 150 and the pointer word 200.
    const long long valueIndex = status + vd;
    std::int32_t* valueWord = DataAt(*t, valueIndex);
    std::int32_t* pointerWord = DataAt(*t, valueIndex + vd);
    if (valueWord == nullptr || pointerWord == nullptr) return 0;
    int count = 0, capacity = 0, oldCapacity = 0;
    long long oldP = -1;
    // The list pointer is read from the pointer word; a reserved marker (or
    // no pointer) there means the component has no list yet.
    if (IsReserved(*pointerWord) || *pointerWord < 1) {
        // A first list gets five elements whatever the caller asked for; extra must change too,
        // because the block size below is computed from it.
        extra = 5;
        capacity = 5;
    } else if (startEmpty) {
        // oldCapacity stays 0, so nothing is copied and the new block starts with a count of 0.
        capacity = extra;
    } else {
        // The stored pointer is one more than the block's 0-based start. So oldP - 1 is the count,
        // oldP the capacity and oldP + 1 the first element.
        oldP = *pointerWord;
        const std::int32_t* cw = DataAt(*t, oldP - 1);
        const std::int32_t* capw = DataAt(*t, oldP);
        // Testing the last old element here means the copy loop below cannot read outside the data
        // words.
        if (cw == nullptr || capw == nullptr || *capw < 0 || DataAt(*t, oldP + *capw) == nullptr) return 0;
        count = *cw;
        oldCapacity = *capw;
        capacity = oldCapacity + extra;
    }
    // Two header words plus the elements: an old capacity of 5 and extra 3 make 10 words, for 8
    // elements.
    const long long words = 2LL + oldCapacity + extra;
    // A reference, so assigning to next further down moves the model's own free position.
    std::int32_t& next = t->listAllocator[0];
    const std::int32_t limit = t->listAllocator[1];
    // Checked before anything is written, so a full data area leaves the old list untouched.
    if (next + words >= limit || DataAt(*t, next + words - 1) == nullptr) return 0;
    const long long start = next;
    // Clears the whole block first, which leaves the added elements at 0 after the old ones are
    // copied.
    for (long long i = 0; i < words; ++i) t->data[start + i] = 0;
    t->data[start] = count;
    t->data[start + 1] = capacity;
    for (int i = 0; i < oldCapacity; ++i) t->data[start + 2 + i] = t->data[oldP + 1 + i];
    // Moves the free position past the block, so the next allocation cannot overlap it.
    next = static_cast<std::int32_t>(start + words);
    *valueWord = static_cast<std::int32_t>(start + 1);
    *pointerWord = static_cast<std::int32_t>(start + 1);
    return 1;
}

// Copies one element together with its status, which is handed on to SetData. A source without a
// positive status is not copied and gives 0.
EXTORA_API int Extora_CopyOptionalListElement(int command, int keyword, int from, int to, int component, int flag) {
    if (CurrentTables() == nullptr || from < 0 || to < 0) return 0;
    // The alignment allows an eight-byte number to be read into the buffer as well as text or a
    // word.
    alignas(8) unsigned char value[256] = {0};
    const int status = Model()->RetrieveData(command, keyword, value, component, from, 0, -1, -1, -1, 0, 2);
    if (status <= 0) return 0;
    return Model()->SetData(command, keyword, value, component, 0, flag, to, status, 0, 0, 0, 0, 0, 0, 0) != 0 ? 1
                                                                                                              : 0;
}

// Moves elements by offset within the first count elements. Vacated positions keep their old
// values. A failed copy ends the shift with 0, and the elements moved before it stay moved.
EXTORA_API int Extora_ShiftOptionalList(int command, int keyword, int start, int offset, int count, int component,
                                        int flag) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return 0;
    if (count == -1) {
        const int main = rd::MainCommand(*t, command);
        const long long p = rd::ListIndex(*t, main, Model()->GetReferenceIndex(command, component, 0), keyword);
        // Uses the count word in front of the list position; a component without a list has
        // nothing to move.
        count = p > 0 ? t->data[p - 1] : 0;
    }
    int result = 1;
    if (offset < 0) {
        // Goes upward so that each source is read before it is overwritten. With start 2, offset
        // -1 and count 5, the copies are 2 to 1, 3 to 2 and 4 to 3.
        for (int e = start; e < count; ++e) {
            if (e + offset < 0) continue;
            result = Extora_CopyOptionalListElement(command, keyword, e, e + offset, component, flag);
            if (!result) return 0;
        }
    } else if (offset > 0) {
        // Goes downward for the same reason. With start 1, offset 1 and count 5, the copies are 3
        // to 4, 2 to 3 and 1 to 2. Here count must already include the room for the shift, since
        // the old element 4 is overwritten.
        for (int i = 0; count - offset - 1 - i >= start; ++i) {
            result = Extora_CopyOptionalListElement(command, keyword, count - offset - 1 - i, count - 1 - i,
                                                    component, flag);
            if (!result) return 0;
        }
    }
    // Still 1 when offset is 0 or no element lies in the range.
    return result;
}

}  // extern "C"
