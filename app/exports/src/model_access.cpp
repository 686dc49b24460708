/*
 * Looks up components and their keyword values in the current model by command number, component
 * reference and keyword name. The keyword readers share one path: KeywordOf turns the name into a
 * keyword number, Extora_ComKeyArrToDBID combines it with the command and an element, and a
 * retrieve call fetches the value for the reference. With no current model or an unknown keyword
 * they return false.
 */
#include "exports/model_access.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/relations.h"

namespace exports {

namespace {

// The keyword's number in the component's own keyword set.
int KeywordOf(int command, int reference, const char* keyword) {
    const cindrel::Model* model = cindrel::CurrentModel();
    if (model == nullptr) return 0;
    int k = model->KeywordIndex(command, keyword, 1);
    if (k <= 0) return 0;
    // The type keyword keeps its model index; another keyword moves to the index the component's
    // type gives it, and k stays as it was when no positive index comes back.
    if (k != VetraExpGetTypeCommandKeywordIdx(command)) {
        const int typed = Extora_GetCommandTypeOffsetKeywordIndex(command, k, reference, 0);
        if (typed > 0) k = typed;
    }
    return k;
}

}  // namespace

std::vector<int> ComponentsOf(int command) {
    std::vector<int> refs;
    const int first = VetraExpGetFirstCommandReference(command);
    const int n = VetraExpGetCommandNumOccurences(command);
    if (first <= 0) return refs;
    // References are taken as consecutive: a first reference of 7 with 3 occurrences gives 7, 8
    // and 9.
    for (int i = 0; i < n; ++i) refs.push_back(first + i);
    return refs;
}

std::string ComponentName(int command, int reference) {
    const char* name = Extora_GetComponentName(command, reference);
    return name != nullptr ? std::string(name) : std::string();
}

bool KeywordText(int command, int reference, const char* keyword, std::string& text) {
    // Cleared first, so a caller's old text is gone even when the keyword is not found.
    text.clear();
    const int k = KeywordOf(command, reference, keyword);
    if (k <= 0) return false;
    int status = 0, reserved = 0;
    return Extora_RetrieveStringAndStatus(Extora_ComKeyArrToDBID(command, k, 0), &text, &status, &reserved, -1, 0, 0, 0,
                                          reference, 1, "") != 0;
}

bool KeywordInteger(int command, int reference, const char* keyword, long& value) {
    return KeywordInteger(command, reference, keyword, 0, value);
}

bool KeywordInteger(int command, int reference, const char* keyword, int element, long& value) {
    const int k = KeywordOf(command, reference, keyword);
    if (k <= 0 || element < 0) return false;
    int reserved = 0;
    long v = 0;
    if (Extora_RetrieveLong(Extora_ComKeyArrToDBID(command, k, element), &v, &reserved, reference, -1, 0) <= 0 ||
        reserved != 0)
        return false;
    // Written only after the checks pass, so a caller's default survives a failed read.
    value = v;
    return true;
}

bool KeywordFloat(int command, int reference, const char* keyword, int element, float& value) {
    const int k = KeywordOf(command, reference, keyword);
    if (k <= 0 || element < 0) return false;
    int reserved = 0;
    float v = 0;
    if (Extora_RetrieveFloat(Extora_ComKeyArrToDBID(command, k, element), &v, &reserved, reference, -1) <= 0 ||
        reserved != 0)
        return false;
    value = v;
    return true;
}

int CommandNumber(const char* name) {
    const cindrel::Model* model = cindrel::CurrentModel();
    return model == nullptr ? 0 : model->CommandIndex(name);
}

bool KeywordSymbol(int command, int reference, const char* keyword, long& symbol) {
    return KeywordSymbol(command, reference, keyword, 0, symbol);
}

bool KeywordSymbol(int command, int reference, const char* keyword, int element, long& symbol) {
    const int k = KeywordOf(command, reference, keyword);
    if (k <= 0 || element < 0) return false;
    int reserved = 0;
    long v = 0;
    // The last argument is 1 here and 0 in KeywordInteger. A symbol must also be positive, so 0
    // counts as a failed read.
    if (Extora_RetrieveLong(Extora_ComKeyArrToDBID(command, k, element), &v, &reserved, reference, -1, 1) <= 0 ||
        reserved != 0 || v <= 0)
        return false;
    symbol = v;
    return true;
}

std::vector<int> ChildrenOf(int command, int reference, int childCommand) {
    std::vector<int> refs;
    const int n = VetraGetNumChildrenAndOrAssignments(command, reference, 0, 1, 0, childCommand, 0);
    if (n <= 0) return refs;
    // Sized from the count before the fetch, which writes through data(); a failed fetch clears
    // it, so callers do not get the zero placeholders.
    refs.assign(static_cast<std::size_t>(n), 0);
    if (VetraGetChildRefs(command, n, refs.data(), reference, childCommand, 0) != 1) refs.clear();
    return refs;
}

}  // namespace exports
