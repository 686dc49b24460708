// Function table, keyword table, error texts and node helpers.
#include "internal.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace formulon::detail {
namespace {

// Holds the constant tables the lexer looks names up in, the error messages, and the helpers that
// allocate, link and free nodes. Lookups return pointers to static rows, which callers compare and
// keep but never free. Nodes, their texts and list heads come from the C allocator, and freeList
// releases all three together. The lower-case index behind findFunction is built once from the
// function table, so the table's row order decides which of two equal names is found. The constant
// here marks a function that takes any number of arguments.
constexpr int kAny = -1;

// Lookup goes in this order; the first match wins (so the alias #SP reaches
// ShiftProfile, and SplitPath only by its long name).
const ExpFuncEntry kFunctions[] = {
    {"log", EXP_KIND_UNARY, 0, 1},
    {"exp", EXP_KIND_UNARY, 1, 1},
    {"pow", EXP_KIND_BINARY, 2, 2},
    {"abs", EXP_KIND_UNARY, 3, 1},
    {"strupper", EXP_KIND_UNARY, 4, 1},
    {"strlower", EXP_KIND_UNARY, 5, 1},
    {"min", EXP_KIND_BINARY, 6, 2},
    {"max", EXP_KIND_BINARY, 7, 2},
    {"int", EXP_KIND_UNARY, 8, 1},
    {"log10", EXP_KIND_UNARY, 9, 1},
    {"sin", EXP_KIND_UNARY, 10, 1},
    {"asin", EXP_KIND_UNARY, 11, 1},
    {"cos", EXP_KIND_UNARY, 12, 1},
    {"acos", EXP_KIND_UNARY, 13, 1},
    {"tan", EXP_KIND_UNARY, 14, 1},
    {"atan", EXP_KIND_UNARY, 15, 1},
    {"sqrt", EXP_KIND_UNARY, 16, 1},
    {"ftoa", EXP_KIND_UNARY, 17, 1},
    {"mod", EXP_KIND_BINARY, 18, 2},
    {"strlen", EXP_KIND_UNARY, 19, 1},
    {"error", EXP_KIND_ERRORFN, 20, 3},
    // Host functions: long name, then alias.
    {"SymValue", EXP_KIND_HOSTFN, 30, 1}, {"#SV", EXP_KIND_HOSTFN, 30, 1},
    {"SumAll", EXP_KIND_HOSTFN, 32, 1}, {"#SA", EXP_KIND_HOSTFN, 32, 1},
    {"ChildCount", EXP_KIND_HOSTFN, 36, 1}, {"#CC", EXP_KIND_HOSTFN, 36, 1},
    {"RuleLibrary", EXP_KIND_HOSTFN, 33, 2}, {"#RL", EXP_KIND_HOSTFN, 33, 2},
    {"ChildRef", EXP_KIND_HOSTFN, 34, 2}, {"#CR", EXP_KIND_HOSTFN, 34, 2},
    {"Parent", EXP_KIND_HOSTFN, 23, kAny}, {"#P", EXP_KIND_HOSTFN, 23, kAny},
    {"Parent2", EXP_KIND_HOSTFN, 24, kAny}, {"#P2", EXP_KIND_HOSTFN, 24, kAny},
    {"Parent3", EXP_KIND_HOSTFN, 25, kAny}, {"#P3", EXP_KIND_HOSTFN, 25, kAny},
    {"Local", EXP_KIND_HOSTFN, 22, kAny}, {"#L", EXP_KIND_HOSTFN, 22, kAny},
    {"Global", EXP_KIND_HOSTFN, 21, kAny}, {"#G", EXP_KIND_HOSTFN, 21, kAny},
    {"SumChildren", EXP_KIND_HOSTFN, 31, kAny}, {"#SC", EXP_KIND_HOSTFN, 31, kAny},
    {"LocalRef", EXP_KIND_HOSTFN, 26, kAny}, {"#LR", EXP_KIND_HOSTFN, 26, kAny},
    {"ParentRef", EXP_KIND_HOSTFN, 27, kAny}, {"#PR", EXP_KIND_HOSTFN, 27, kAny},
    {"Parent2Ref", EXP_KIND_HOSTFN, 28, kAny}, {"#PR2", EXP_KIND_HOSTFN, 28, kAny},
    {"Parent3Ref", EXP_KIND_HOSTFN, 29, kAny}, {"#PR3", EXP_KIND_HOSTFN, 29, kAny},
    {"SumRevRef", EXP_KIND_HOSTFN, 37, kAny}, {"#SR", EXP_KIND_HOSTFN, 37, kAny},
    {"MaxChild", EXP_KIND_HOSTFN, 38, kAny}, {"#MC", EXP_KIND_HOSTFN, 38, kAny},
    {"MaxAll", EXP_KIND_HOSTFN, 39, kAny}, {"#MA", EXP_KIND_HOSTFN, 39, kAny},
    {"MaxRevRef", EXP_KIND_HOSTFN, 40, kAny}, {"#MR", EXP_KIND_HOSTFN, 40, kAny},
    {"CurrentTime", EXP_KIND_HOSTFN, 41, 0}, {"#CT", EXP_KIND_HOSTFN, 41, 0},
    {"Date", EXP_KIND_HOSTFN, 42, 3}, {"#D", EXP_KIND_HOSTFN, 42, 3},
    {"EnsureSymbolExists", EXP_KIND_HOSTFN, 43, 0}, {"#ESE", EXP_KIND_HOSTFN, 43, 0},
    {"EvalRulelist", EXP_KIND_HOSTFN, 44, kAny}, {"#ER", EXP_KIND_HOSTFN, 44, kAny},
    {"CreateChildren", EXP_KIND_HOSTFN, 45, kAny}, {"#CCH", EXP_KIND_HOSTFN, 45, kAny},
    {"DeleteChildren", EXP_KIND_HOSTFN, 46, kAny}, {"#DCH", EXP_KIND_HOSTFN, 46, kAny},
    {"CreateComp", EXP_KIND_HOSTFN, 47, kAny}, {"#CCO", EXP_KIND_HOSTFN, 47, kAny},
    {"DeleteComp", EXP_KIND_HOSTFN, 48, kAny}, {"#DCO", EXP_KIND_HOSTFN, 48, kAny},
    {"DeleteAllComps", EXP_KIND_HOSTFN, 49, kAny}, {"#DAC", EXP_KIND_HOSTFN, 49, kAny},
    {"StoreOrlimo", EXP_KIND_HOSTFN, 50, 2}, {"#SB", EXP_KIND_HOSTFN, 50, 2},
    {"LocalCompAssigned", EXP_KIND_HOSTFN, 51, kAny}, {"#LCA", EXP_KIND_HOSTFN, 51, kAny},
    {"ParentCompAssigned", EXP_KIND_HOSTFN, 52, kAny}, {"#PCA", EXP_KIND_HOSTFN, 52, kAny},
    {"LocalIsDefault", EXP_KIND_HOSTFN, 53, kAny}, {"#LID", EXP_KIND_HOSTFN, 53, kAny},
    {"ParentIsDefault", EXP_KIND_HOSTFN, 54, kAny}, {"#PID", EXP_KIND_HOSTFN, 54, kAny},
    {"CurrentYear", EXP_KIND_HOSTFN, 55, 0}, {"#CY", EXP_KIND_HOSTFN, 55, 0},
    {"MinChild", EXP_KIND_HOSTFN, 56, kAny}, {"#MIC", EXP_KIND_HOSTFN, 56, kAny},
    {"MinAll", EXP_KIND_HOSTFN, 57, kAny}, {"#MIA", EXP_KIND_HOSTFN, 57, kAny},
    {"MinRevRef", EXP_KIND_HOSTFN, 58, kAny}, {"#MIR", EXP_KIND_HOSTFN, 58, kAny},
    {"FltToStr", EXP_KIND_HOSTFN, 59, kAny}, {"#F2S", EXP_KIND_HOSTFN, 59, kAny},
    {"LocalSymbolString", EXP_KIND_HOSTFN, 60, kAny}, {"#LSS", EXP_KIND_HOSTFN, 60, kAny},
    {"ComponentIndex", EXP_KIND_HOSTFN, 61, 0}, {"#COI", EXP_KIND_HOSTFN, 61, 0},
    {"ChildIndex", EXP_KIND_HOSTFN, 62, kAny}, {"#CHI", EXP_KIND_HOSTFN, 62, kAny},
    {"MonthDayShift", EXP_KIND_HOSTFN, 63, 3}, {"#MDS", EXP_KIND_HOSTFN, 63, 3},
    {"ShiftProfile", EXP_KIND_HOSTFN, 64, 2}, {"#SP", EXP_KIND_HOSTFN, 64, 2},
    {"Format", EXP_KIND_HOSTFN, 65, kAny}, {"#FMT", EXP_KIND_HOSTFN, 65, kAny},
    {"LocalStatus", EXP_KIND_HOSTFN, 66, kAny}, {"#LST", EXP_KIND_HOSTFN, 66, kAny},
    {"ParentStatus", EXP_KIND_HOSTFN, 67, kAny}, {"#PST", EXP_KIND_HOSTFN, 67, kAny},
    {"PostError", EXP_KIND_HOSTFN, 68, kAny}, {"#PE", EXP_KIND_HOSTFN, 68, kAny},
    {"PostWarning", EXP_KIND_HOSTFN, 69, kAny}, {"#PW", EXP_KIND_HOSTFN, 69, kAny},
    {"CompExists", EXP_KIND_HOSTFN, 70, 2}, {"#CE", EXP_KIND_HOSTFN, 70, 2},
    {"GlobalSymbolString", EXP_KIND_HOSTFN, 71, kAny}, {"#GSS", EXP_KIND_HOSTFN, 71, kAny},
    {"WizardZoning", EXP_KIND_HOSTFN, 72, 2}, {"#WZ", EXP_KIND_HOSTFN, 72, 2},
    {"GlobalStatus", EXP_KIND_HOSTFN, 73, kAny}, {"#GST", EXP_KIND_HOSTFN, 73, kAny},
    {"AllocateActAreas", EXP_KIND_HOSTFN, 74, 0}, {"#AAA", EXP_KIND_HOSTFN, 74, 0},
    {"CountRefs", EXP_KIND_HOSTFN, 75, kAny}, {"#CRS", EXP_KIND_HOSTFN, 75, kAny},
    {"CompName", EXP_KIND_HOSTFN, 76, 2}, {"#CN", EXP_KIND_HOSTFN, 76, 2},
    {"CountUniqueParentRefs", EXP_KIND_HOSTFN, 77, kAny}, {"#CUPRS", EXP_KIND_HOSTFN, 77, kAny},
    {"CountNoRefs", EXP_KIND_HOSTFN, 78, kAny}, {"#CNRS", EXP_KIND_HOSTFN, 78, kAny},
    {"MaxRevRefComp", EXP_KIND_HOSTFN, 79, kAny}, {"#MRC", EXP_KIND_HOSTFN, 79, kAny},
    {"MaxAllComp", EXP_KIND_HOSTFN, 80, kAny}, {"#MAC", EXP_KIND_HOSTFN, 80, kAny},
    {"PositionShell", EXP_KIND_HOSTFN, 81, 0}, {"#PS", EXP_KIND_HOSTFN, 81, 0},
    {"ComponentCount", EXP_KIND_HOSTFN, 82, 1}, {"#CMPC", EXP_KIND_HOSTFN, 82, 1},
    {"FirstBitwiseMatchComp", EXP_KIND_HOSTFN, 83, kAny}, {"#FBMC", EXP_KIND_HOSTFN, 83, kAny},
    {"BitwiseMatchCount", EXP_KIND_HOSTFN, 84, kAny}, {"#BMC", EXP_KIND_HOSTFN, 84, kAny},
    {"UniqueComponentName", EXP_KIND_HOSTFN, 85, kAny}, {"#UCN", EXP_KIND_HOSTFN, 85, kAny},
    {"ZoneByActivityArea", EXP_KIND_HOSTFN, 86, 0}, {"#ZBA", EXP_KIND_HOSTFN, 86, 0},
    {"DefaultAdiabaticWallData", EXP_KIND_HOSTFN, 87, 0}, {"#DAWD", EXP_KIND_HOSTFN, 87, 0},
    {"NumDaysInMoDaRange", EXP_KIND_HOSTFN, 88, 2}, {"#MDND", EXP_KIND_HOSTFN, 88, 2},
    {"EnsureStringUniqueness", EXP_KIND_HOSTFN, 89, kAny}, {"#ESU", EXP_KIND_HOSTFN, 89, kAny},
    {"FileExists", EXP_KIND_HOSTFN, 90, 1}, {"#FE", EXP_KIND_HOSTFN, 90, 1},
    {"ImportComponentFromFile", EXP_KIND_HOSTFN, 91, kAny}, {"#ICFF", EXP_KIND_HOSTFN, 91, kAny},
    {"IndexOfLargestAssignedZone", EXP_KIND_HOSTFN, 92, kAny}, {"#ILAZ", EXP_KIND_HOSTFN, 92, kAny},
    {"EnsureChildAssigned", EXP_KIND_HOSTFN, 93, 0}, {"#ECA", EXP_KIND_HOSTFN, 93, 0},
    {"CreateChildZones", EXP_KIND_HOSTFN, 94, 0}, {"#CCZ", EXP_KIND_HOSTFN, 94, 0},
    {"SplitPath", EXP_KIND_HOSTFN, 95, 2}, {"#SP", EXP_KIND_HOSTFN, 95, 2},
    {"MaxRevRefArray", EXP_KIND_HOSTFN, 96, kAny}, {"#MRA", EXP_KIND_HOSTFN, 96, kAny},
    {"SetSeasonalDOWH", EXP_KIND_HOSTFN, 97, 0}, {"#SSD", EXP_KIND_HOSTFN, 97, 0},
    {"SetupOccupSensor_Base", EXP_KIND_HOSTFN, 98, 1}, {"#SOSB", EXP_KIND_HOSTFN, 98, 1},
    {"SetupOccupSensor_Measure", EXP_KIND_HOSTFN, 99, 1}, {"#SOSM", EXP_KIND_HOSTFN, 99, 1},
    {"SetupTimeclock_Base", EXP_KIND_HOSTFN, 100, 1}, {"#STCB", EXP_KIND_HOSTFN, 100, 1},
    {"SetupTimeclock_Measure", EXP_KIND_HOSTFN, 101, 1}, {"#STCM", EXP_KIND_HOSTFN, 101, 1},
    {"CalcNCCFloorFractions", EXP_KIND_HOSTFN, 102, 0}, {"#CNFF", EXP_KIND_HOSTFN, 102, 0},
    {"NumLibraries", EXP_KIND_HOSTFN, 103, 1}, {"#NL", EXP_KIND_HOSTFN, 103, 1},
    {"LibraryItemDescription", EXP_KIND_HOSTFN, 104, 4}, {"#LD", EXP_KIND_HOSTFN, 104, 4},
    {"MessageBox", EXP_KIND_HOSTFN, 105, kAny}, {"#MBX", EXP_KIND_HOSTFN, 105, kAny},
    {"LocalOrDefault", EXP_KIND_HOSTFN, 106, kAny}, {"#LOD", EXP_KIND_HOSTFN, 106, kAny},
    {"RefLocal", EXP_KIND_HOSTFN, 107, kAny}, {"#RFL", EXP_KIND_HOSTFN, 107, kAny},
    {"OperatingProfile", EXP_KIND_HOSTFN, 108, 2}, {"#OPP", EXP_KIND_HOSTFN, 108, 2},
    {"PolygonArea", EXP_KIND_HOSTFN, 109, 1}, {"#PGA", EXP_KIND_HOSTFN, 109, 1},
    {nullptr, 0, 0, 0},
};
// Zero-based position of the "error" row, which follows the 20 rows from "log" to "strlen". A row
// inserted above it requires this number to change as well, since errorFunctionEntry and
// findFunction both rely on it.
constexpr int kErrorRow = 20;

// Spelled in lower case and compared exactly. "then" has node type 0 because it leaves no node of
// its own.
const Keyword kKeywords[] = {
    {"if", EXP_TOK_IF, EXP_NODE_IF},
    {"then", EXP_TOK_THEN, 0},
    {"else", EXP_TOK_ELSE, EXP_NODE_ELSE},
    {"endif", EXP_TOK_ENDIF, EXP_NODE_ENDIF},
    {"switch", EXP_TOK_SWITCH, EXP_NODE_SWITCH},
    {"case", EXP_TOK_CASE, EXP_NODE_CASE},
    {"default", EXP_TOK_DEFAULT, EXP_NODE_DEFAULT},
    {"endswitch", EXP_TOK_ENDSWITCH, EXP_NODE_ENDSWITCH},
};

// Indexed by error code, 0 to 13, so the order is fixed and the range check in setError has to
// grow with the table. A row may contain at most one %s, because setError passes a single detail;
// the precisions limit how much of that detail is shown.
const char* const kErrorTexts[] = {
    "No error",
    "Out of memory",
    "Evaluation stack underflow",
    "Evaluation stack overflow",
    "Division by zero",
    "Log of non-positive number",
    "Sqrt of a negative number",
    "Trig parameter out of range",
    "Syntax error near '%.59s'",
    "Undefined name '%.62s'",
    "Undefined parse function",
    "No expression defined",
    "Wrong number of arguments for '%.47s'",
    "%.79s",
};

// Folds only A to Z, whatever the locale, and leaves bytes above 127 as they are, unlike tolower.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
    return *a == *b;
}

}  // namespace

const ExpFuncEntry* functionTable() { return kFunctions; }

const ExpFuncEntry* errorFunctionEntry() { return &kFunctions[kErrorRow]; }

const ExpFuncEntry* findFunction(const char* name) {
    // The table's names by their lower-case form, each the first entry of
    // that name in lookup order (the order the table's search took).
    static const std::unordered_map<std::string, const ExpFuncEntry*> byName = [] {
        // Runs once, on the first call; C++ guarantees that threads arriving meanwhile wait for
        // it. The keys are copies, while the values point into kFunctions.
        std::unordered_map<std::string, const ExpFuncEntry*> m;
        for (const ExpFuncEntry* e = kFunctions; e->name; ++e) {
            // The error function is kept out, so findFunction("error") returns null; lookupName
            // recognises it by its own test before coming here.
            if (e == &kFunctions[kErrorRow]) continue;
            std::string key(e->name);
            for (char& c : key) c = lowerAscii(c);
            // emplace leaves an existing key alone, which is what makes the first row win: "#sp"
            // is added with code 64 and the later row with code 95 is ignored. Assigning through
            // operator[] would reverse that.
            m.emplace(std::move(key), e);
        }
        return m;
    }();
    // Building a std::string from a null pointer is undefined, so null is answered first.
    if (name == nullptr) return nullptr;
    std::string key(name);
    // The same folding as for the stored keys, or they would not meet: "MIN" and "Min" both become
    // "min".
    for (char& c : key) c = lowerAscii(c);
    const auto it = byName.find(key);
    return it == byName.end() ? nullptr : it->second;
}

bool isFunctionEntry(const ExpFuncEntry* entry) {
    // The subtraction leaves out the closing row with the null name, so its address is not
    // accepted as a function. The error row lies inside the range and is.
    constexpr std::size_t n = sizeof(kFunctions) / sizeof(kFunctions[0]) - 1;
    // Compares addresses only and never reads through the pointer, so null or a stray value from a
    // host just gives false. A copy of a row is rejected too, even with equal contents. Equality
    // is tested row by row because ordering pointers into different objects has no specified
    // result.
    for (std::size_t i = 0; i < n; ++i)
        if (entry == &kFunctions[i]) return true;
    return false;
}

// Long names stand before their aliases, so host function code 30 gives "SymValue" and not "#SV".
// Codes that occur in no row, such as the negative ones built for tables, give null.
const char* functionName(int kind, int code) {
    for (const ExpFuncEntry* e = kFunctions; e->name; ++e)
        if (e->kind == kind && e->code == code) return e->name;
    return nullptr;
}

// The name must not be null, since strcmp reads it. The result points to a static row.
const Keyword* findKeyword(const char* name) {
    for (const Keyword& k : kKeywords)
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

ExpNode* newNode(int type) {
    // Zero-filling leaves the links null and the argument count 0, so callers set only the fields
    // their node type uses. The memory has to go back through free, not delete.
    auto* node = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
    if (node) node->type = type;
    return node;
}

// length leaves out the terminator, which is added here, so the source needs none at that point;
// appendText relies on this to cut a string out of the middle of the expression.
char* copyText(const char* text, std::size_t length) {
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    // memcpy must not be given a null pointer even for zero bytes, so an empty text skips it and
    // yields just the terminator.
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

bool appendNode(ExpParsedList** list, ExpNode* node) {
    // The first append creates the head, zero-filled, so first and last start null and count at 0.
    // On failure the node is not linked and still belongs to the caller, which is why append in
    // the parser frees it.
    if (!*list) {
        *list = static_cast<ExpParsedList*>(std::calloc(1, sizeof(ExpParsedList)));
        if (!*list) return false;
    }
    ExpParsedList* head = *list;
    node->next = nullptr;
    // With an empty list last is null, so the node becomes first as well as last. Appending B
    // after A sets B's prev to A and A's next to B, then moves last to B.
    node->prev = head->last;
    if (head->last) head->last->next = node;
    else head->first = node;
    head->last = node;
    // Kept equal to the number of linked nodes; addBuildingElementNode returns it to the host.
    ++head->count;
    return true;
}

void freeList(ExpParsedList** list) {
    // Both a null argument and a list never created are accepted.
    if (!list || !*list) return;
    ExpNode* node = (*list)->first;
    while (node) {
        // The link has to be read before the node holding it is freed.
        ExpNode* next = node->next;
        // Only text nodes own a string. The other types keep numbers or operator codes in their
        // value, which must not reach free.
        if (node->type == EXP_NODE_TEXT) std::free(node->value.text);
        std::free(node);
        node = next;
    }
    // The head goes last, and the caller's pointer is then cleared, so a second call does nothing
    // and a later appendNode starts a new list.
    std::free(*list);
    *list = nullptr;
}

// Returns the length of the stored message, or 0 when there is no error object to write to.
int setError(ExpError* error, int code, const char* detail) {
    if (!error) return 0;
    error->code = code;
    // The code itself is stored even when it is out of range; only the text changes. Code 0 is
    // treated as invalid here too, although the table has a row for it, so success is recorded by
    // setting the field directly, as parse does.
    if (code < 1 || code > 13) {
        std::snprintf(error->text, sizeof error->text, "%s", "Invalid error code");
        return static_cast<int>(std::strlen(error->text));
    }
    const char* format = kErrorTexts[code];
    int n;
    // Only rows with a placeholder use the detail, and a null detail prints as empty. Row 12 with
    // "min" gives "Wrong number of arguments for 'min'".
    if (std::strchr(format, '%')) n = std::snprintf(error->text, sizeof error->text, format, detail ? detail : "");
    else n = std::snprintf(error->text, sizeof error->text, "%s", format);
    if (n < 0) n = 0;
    // snprintf returns the length the full message would have had, which can exceed the buffer.
    // The result is cut to the characters actually stored, one less than the buffer's size because
    // of the terminator; a negative return counts as 0.
    if (n >= static_cast<int>(sizeof error->text)) n = static_cast<int>(sizeof error->text) - 1;
    return n;
}

}  // namespace formulon::detail
