// Keyword sets of commands and components, from the dictionary and the model.
#include "model_read.h"

#include "keyloom/keyloom.h"

namespace extora::rd {

// An index of 0 or less, or one from KLOOM_KEY_ACTION up, becomes 0, so callers need to test for 0
// alone.
int KeywordCode(const char* name, int command, int set) {
    const int k = KLOOMGetVetraKeywordIndex(name, command, set);
    return k > 0 && k < KLOOM_KEY_ACTION ? k : 0;
}

int TypeKeyword(int command) {
    if (GetVetraNumKeywordSets(command) < 2) return 0;
    return KeywordCode("TYPE", command, 1);
}

int ComponentSet(const ModelTables& t, int command, int ref) {
    const int sets = GetVetraNumKeywordSets(command);
    const int tk = TypeKeyword(command);
    if (sets < 2 || tk == 0) return 1;
    std::int32_t w = 0;
    int value = 0;
    // ReadThroughModel() returns 0 when there is no model, so it has to stay first: it guards the
    // Model() call behind it.
    if (ReadThroughModel(command, ref, tk, 0, w) <= 0 || Model()->IsReservedValue(&w) != 0 || !SymbolValueOf(t, w, value))
        return 1;
    // With 5 sets a TYPE value of 3 selects set 3, while 0 or 6 falls back to set 1.
    return value >= 1 && value <= sets ? value : 1;
}

std::vector<int> ComponentKeywords(const ModelTables& t, int command, int ref) {
    std::vector<int> out;
    const CommandRecord* c = CommandAt(t, command);
    if (c == nullptr) return out;
    const int set = ref > 0 ? ComponentSet(t, command, ref) : 1;
    // Sets lie one after another: with firstKeyword 101 and 40 keywords per set, set 2 starts at
    // 141.
    const int first = c->firstKeyword + (set - 1) * c->keywordsPerSet;
    for (int k = 0; k < c->keywordsPerSet; ++k)
        if (KeywordAt(t, first + k) != nullptr) out.push_back(first + k);
    return out;
}

std::vector<int> FirstSetKeywords(const ModelTables& t, int command) { return ComponentKeywords(t, command, 0); }

}  // namespace extora::rd
