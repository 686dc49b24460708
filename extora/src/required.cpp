// Required keywords: keywords whose default is the model's required marker.
#include <climits>
#include <cstring>
#include <vector>

#include "extora/extora.h"
#include "internal.h"
#include "keyloom/keyloom.h"

namespace extora {
namespace {

// Finds the values a user must supply, by comparing data words with the model's required marker.
// RequiredList scans the default words of one keyword set of a command, while MissingValues scans
// the current values of one component. The exported functions call these two and rebuild the list
// on each call, so a position in a list holds only while the model stays unchanged.
// Extora_DefaultEqualsRequired answers for a single keyword without a list, after ComponentType
// has worked out which type's defaults apply.
struct Required {
    // Keyword index as KeywordAt takes it, counted from 1 over the keyword sets of the whole
    // model.
    int keyword;
    // 0-based element, or -1 when the keyword has a single value or is the TYPE keyword itself.
    int element;
};

// A model without a marker has no required values, so nothing matches then.
bool IsMarker(std::int32_t word, const ModelTables& t) {
    if (t.requiredMarker == nullptr) return false;
    std::int32_t marker;
    // Copying four bytes compares the bit pattern and asks nothing of the alignment or declared
    // type behind the pointer.
    std::memcpy(&marker, t.requiredMarker, 4);
    return word == marker;
}

// Types 1 to 19 except 7. Type 20, which Extora_GetNumberOptionLists counts as option lists, falls
// outside.
bool CanBeRequired(int type) { return type >= 1 && type != 7 && type < 20; }

// Words one element of a keyword's default or value takes.
int ElementWords(const KeywordRecord& k) { return k.type == 4 ? (k.symbolType > 0 ? k.symbolType : 1) : 1; }

int NumSets(int command) { return GetVetraNumKeywordSets(command); }

// The default data word of element e of keyword k for the 0-based type t,
// or NULL when it lies outside the data words.
const std::int32_t* DefaultWord(const ModelTables& t, const CommandRecord& c, const KeywordRecord& k, int type,
                                int e) {
    // Each type owns four blocks of valueDistance words and its defaults start three blocks in.
    // With defaultStart 1000, valueDistance 50, type 1, dataOffset 5 and one-word element 2, the
    // index is 1000 + 7 * 50 + 5 + 2 - 2 = 1355. The sum is formed in long long so that it cannot
    // wrap before DataAt checks it.
    long long index = static_cast<long long>(c.defaultStart) + (4LL * type + 3) * c.valueDistance + k.dataOffset +
                      static_cast<long long>(e) * ElementWords(k) - 2;
    return DataAt(t, index);
}

// The required values of a command type (type value 1-based; 0 or below:
// no type given).
std::vector<Required> RequiredList(int command, int typeValue) {
    std::vector<Required> out;
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return out;
    const CommandRecord* c = CommandAt(*t, command);
    if (c == nullptr) return out;
    DataModel* m = Model();
    const int typeKeyword = m->TypeCommandKeywordIdx(command);
    const bool typed = typeKeyword > 0 && NumSets(command) > 1;
    // Without a type it is unknown which keyword set applies, so the TYPE keyword is the one thing
    // reported as required.
    if (typed && typeValue <= 0) {
        out.push_back({typeKeyword, -1});
        return out;
    }
    int set = 0;
    if (typed) {
        // A type value beyond the last set gives an empty list, not an error.
        if (typeValue > NumSets(command)) return out;
        set = typeValue - 1;
    }
    // The sets follow one another. With firstKeyword 100 and 30 keywords per set, type value 3
    // gives set 2 and starts at 160.
    const int first = c->firstKeyword + set * c->keywordsPerSet;
    int highestOffset = INT_MIN;
    for (int i = 0; i < c->keywordsPerSet; ++i) {
        const KeywordRecord* k = KeywordAt(*t, first + i);
        if (k == nullptr) break;
        // A keyword sharing the data of one before it is counted once.
        if (k->dataOffset <= highestOffset) continue;
        // Offsets 1, 4, 4, 2, 7 leave the keywords at 1, 4 and 7. The update comes before the type
        // tests below, so a skipped keyword still hides later ones that share its data.
        highestOffset = k->dataOffset;
        if (typed && i == 0) continue;  // the TYPE keyword of a given type
        if (!CanBeRequired(k->type)) continue;
        const int elements = k->numValues > 0 ? k->numValues : 1;
        for (int e = 0; e < elements; ++e) {
            const std::int32_t* w = DefaultWord(*t, *c, *k, set, e);
            if (w != nullptr && IsMarker(*w, *t)) out.push_back({first + i, elements > 1 ? e : -1});
        }
    }
    return out;
}

// The 0-based type of a component (0 for untyped commands or when its TYPE
// cannot be read), read as the data model's TYPE read does.
int ComponentType(int command, int component, int passOn, bool& known) {
    // Stays false on each failing return below, which lets the caller tell a real type 0 from a
    // type that could not be read.
    known = false;
    DataModel* m = Model();
    const int typeKeyword = m->TypeCommandKeywordIdx(command);
    if (typeKeyword <= 0 || NumSets(command) < 2) {
        known = true;
        return 0;
    }
    std::int32_t buf[64] = {0};
    if (m->RetrieveData(command, typeKeyword, buf, component, 0, -1, passOn, -1, -1, 0, 2) <= 0) return 0;
    if (m->IsReservedValue(buf) != 0) return 0;
    // The word read is a symbol index, and the symbol's value is the 1-based type: value 3 returns
    // 2. The caller must already have found CurrentTables not null.
    const SymbolRecord* s = SymbolAt(*CurrentTables(), buf[0]);
    if (s == nullptr || s->value < 1 || s->value > NumSets(command)) return 0;
    known = true;
    return s->value - 1;
}

// Values of a component that still hold the required marker.
std::vector<Required> MissingValues(int command, int component) {
    std::vector<Required> out;
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return out;
    const CommandRecord* c = CommandAt(*t, command);
    if (c == nullptr) return out;
    DataModel* m = Model();
    const int ref = m->GetReferenceIndex(command, component, 0);
    if (ref <= 0) return out;
    // FirstKeyword gives the start of the set that belongs to this component, so no type has to be
    // worked out here.
    const int first = m->FirstKeyword(command, ref, 0);
    int highestOffset = INT_MIN;
    for (int i = 0; i < c->keywordsPerSet; ++i) {
        const KeywordRecord* k = KeywordAt(*t, first + i);
        if (k == nullptr) break;
        if (k->dataOffset <= highestOffset) continue;
        highestOffset = k->dataOffset;
        const bool numeric = k->type == 1 || k->type == 5 || k->type == 6;
        // Only types 1, 4, 5 and 6 are looked at here, a narrower choice than CanBeRequired makes
        // for defaults.
        if (!numeric && k->type != 4) continue;
        const int elements = k->type == 4 ? 1 : (k->numValues > 0 ? k->numValues : 1);
        for (int e = 0; e < elements; ++e) {
            // Zeroed afresh for each element, so a word left from the element before cannot be
            // mistaken for this one's value.
            std::int32_t buf[64] = {0};
            m->RetrieveData(command, first + i, buf, ref, e, 0, -1, -1, -1, 0, 2);
            if (IsMarker(buf[0], *t)) out.push_back({first + i, elements > 1 ? e : -1});
        }
    }
    return out;
}

}  // namespace
}  // namespace extora

using namespace extora;

extern "C" {

// Returns 1 when the default of one keyword element is the marker. With allTypes set, a marker
// under any type of the command is enough; otherwise the type of the given component decides.
EXTORA_API int Extora_DefaultEqualsRequired(int command, int keyword, int element, int component, int passOn,
                                            int allTypes) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return 0;
    const CommandRecord* c = CommandAt(*t, command);
    if (c == nullptr) return 0;
    // The type of a PARAMETER is required by rule, whatever its default word holds, so this is
    // answered before the range test.
    if (keyword == KLOOM_KEY_PARAM_TYPE && command == KLOOMGetVetraCommandIndex("PARAMETER", 0)) return 1;
    const int sets = NumSets(command);
    // One past the last keyword of the last set, computed in long long to keep the product from
    // overflowing.
    const long long last = static_cast<long long>(c->firstKeyword) + static_cast<long long>(c->keywordsPerSet) * sets;
    if (keyword < c->firstKeyword || keyword >= last) return 0;
    const KeywordRecord* k = KeywordAt(*t, keyword);
    if (k == nullptr || !CanBeRequired(k->type)) return 0;
    // Accepts the -1 that Required uses for single values.
    if (element < 0) element = 0;
    if (k->numValues > 0 && element >= k->numValues && k->type <= 10) return 0;
    if (allTypes) {
        for (int type = 0; type < sets; ++type) {
            const std::int32_t* w = DefaultWord(*t, *c, *k, type, element);
            if (w != nullptr && IsMarker(*w, *t)) return 1;
        }
        return 0;
    }
    bool known = false;
    int type = ComponentType(command, component, passOn, known);
    // When the component's type cannot be read, the set the keyword lies in stands for it. With
    // firstKeyword 100 and 30 per set, keyword 165 gives 65 / 30 = type 2.
    if (!known && sets > 1 && c->keywordsPerSet > 0) type = (keyword - c->firstKeyword) / c->keywordsPerSet;
    const std::int32_t* w = DefaultWord(*t, *c, *k, type, element);
    return w != nullptr && IsMarker(*w, *t) ? 1 : 0;
}

EXTORA_API int Extora_GetNumRequiredKeywords(int command, int typeSymbol) {
    return static_cast<int>(RequiredList(command, typeSymbol).size());
}

// n counts from 0. When it is out of range the result is 0 and both outputs keep their old values;
// either output pointer may be null.
EXTORA_API int Extora_GetRequiredKeyword(int command, int typeSymbol, int n, int* keyword, int* element) {
    std::vector<Required> list = RequiredList(command, typeSymbol);
    if (n < 0 || n >= static_cast<int>(list.size())) return 0;
    if (keyword != nullptr) *keyword = list[static_cast<size_t>(n)].keyword;
    if (element != nullptr) *element = list[static_cast<size_t>(n)].element;
    return 1;
}

// For a typed command with typeSymbol 0 this tests just the TYPE keyword. An empty list gives 0.
EXTORA_API int Extora_AreAnyRequiredDataUndefined(int command, int typeSymbol, int component) {
    DataModel* m = Model();
    for (const Required& r : RequiredList(command, typeSymbol)) {
        if (!IsDefinedStatus(m->GetDataType(command, r.keyword, r.element, component))) return 1;
    }
    return 0;
}

// Returns the full count whatever n is. The outputs are written only when countOnly is 0 and n is
// within the list.
EXTORA_API int Extora_GetRequiredValueData(int command, int component, int countOnly, int n, int* keyword,
                                           int* element) {
    std::vector<Required> list = MissingValues(command, component);
    if (!countOnly && n >= 0 && n < static_cast<int>(list.size())) {
        if (keyword != nullptr) *keyword = list[static_cast<size_t>(n)].keyword;
        if (element != nullptr) *element = list[static_cast<size_t>(n)].element;
    }
    return static_cast<int>(list.size());
}

// Stops as soon as the limit is reached, so a caller asking whether anything is missing can pass
// 1. With limit 10, counts of 8 and then 5 return 10.
EXTORA_API int Extora_GetTotalNumRequiredValues(int limit) {
    if (limit <= 0) return 0;
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return 0;
    int total = 0;
    for (int command = 1; command <= t->numCommands; ++command) {
        const CommandRecord& c = t->commands[command - 1];
        if (c.symbolType < 1 || c.symbolType > 98) continue;
        for (int i = 0; i < c.numComponents; ++i) {
            // The components of a command take consecutive references, starting at firstReference.
            total += Extora_GetRequiredValueData(command, c.firstReference + i, 1, 0, nullptr, nullptr);
            if (total >= limit) return limit;
        }
    }
    return total;
}

}  // extern "C"
