// Reading components and values straight from the model's shared tables, for
// the geometry, library, list, plant and writer services. Every access is
// checked against the table sizes, so a damaged or short table gives "no
// value" instead of a read past its end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"

namespace extora::rd {

// The command whose data a command's components use: an alternate form
// (negative occurrences) stands for command -occurrences.
inline int MainCommand(const ModelTables& t, int command) {
    const CommandRecord* c = CommandAt(t, command);
    if (c == nullptr) return 0;
    if (c->occurrences < 0) {
        const int main = -c->occurrences;
        return CommandAt(t, main) != nullptr ? main : 0;
    }
    return command;
}

inline std::string CommandName(const ModelTables& t, int command) {
    const CommandRecord* c = CommandAt(t, command);
    return c != nullptr ? Trimmed(c->name, 16) : std::string();
}
// The full 16-character blank-padded field.
inline std::string CommandField(const ModelTables& t, int command) {
    const CommandRecord* c = CommandAt(t, command);
    if (c == nullptr) return std::string(16, ' ');
    std::string s(c->name, 16);
    for (char& ch : s)
        if (ch == '\0') ch = ' ';
    return s;
}
inline std::string KeywordName(const ModelTables& t, int keyword) {
    const KeywordRecord* k = KeywordAt(t, keyword);
    return k != nullptr ? Trimmed(k->name, 16) : std::string();
}

// The references of a command's components, in reference order.
inline std::vector<int> Components(const ModelTables& t, int command) {
    std::vector<int> out;
    const CommandRecord* c = CommandAt(t, command);
    if (c == nullptr || c->numComponents <= 0) return out;
    for (int i = 0; i < c->numComponents; ++i) {
        const int r = c->firstReference + i;
        if (ReferenceAt(t, r) == nullptr) break;
        out.push_back(r);
    }
    return out;
}

// The command a reference belongs to (0 none).
inline int CommandOfReference(const ModelTables& t, int reference) {
    for (int c = 1; c <= t.numCommands; ++c) {
        const CommandRecord& cr = t.commands[c - 1];
        if (cr.numComponents > 0 && reference >= cr.firstReference &&
            reference < cr.firstReference + cr.numComponents)
            return c;
    }
    return 0;
}

inline int Parent(const ModelTables& t, int reference) {
    const ReferenceRecord* r = ReferenceAt(t, reference);
    return r != nullptr ? r->parent : 0;
}

// A symbol's name without trailing blanks ("" outside the table).
inline std::string SymbolName(const ModelTables& t, int symbol) {
    const SymbolRecord* s = SymbolAt(t, symbol);
    return s != nullptr ? Trimmed(s->name, 32) : std::string();
}
inline std::string ComponentName(const ModelTables& t, int reference) {
    const ReferenceRecord* r = ReferenceAt(t, reference);
    return r != nullptr ? SymbolName(t, r->symbol) : std::string();
}
// The reference of the component whose name the symbol is (0 none).
inline int ReferenceOfSymbol(const ModelTables& t, int symbol) {
    const SymbolRecord* s = SymbolAt(t, symbol);
    if (s == nullptr || s->symbolType < 1 || s->symbolType > 99) return 0;
    for (int c = 1; c <= t.numCommands; ++c) {
        const CommandRecord& cr = t.commands[c - 1];
        if (cr.symbolType != s->symbolType || cr.occurrences < 0) continue;
        for (int r : Components(t, c))
            if (ReferenceAt(t, r)->symbol == symbol) return r;
    }
    return 0;
}

// The data index of the status word of element e of keyword k of component
// ref (of command, the main command for alternate forms); -1 when outside.
inline long long StatusIndex(const ModelTables& t, int command, int ref, int keyword, int element) {
    const CommandRecord* c = CommandAt(t, command);
    const ReferenceRecord* r = ReferenceAt(t, ref);
    const KeywordRecord* k = KeywordAt(t, keyword);
    const KeywordRecord* first = c != nullptr ? KeywordAt(t, c->firstKeyword) : nullptr;
    if (c == nullptr || r == nullptr || k == nullptr || first == nullptr || element < 0) return -1;
    const long long i =
        static_cast<long long>(r->dataStart) + c->statusStart + (k->dataOffset - first->dataOffset) + element;
    if (DataAt(t, i) == nullptr || DataAt(t, i + c->valueDistance) == nullptr) return -1;
    return i;
}

inline int StatusOfWord(std::int32_t w) {
    int s = w % 32;
    return s < 0 ? s + 32 : s;
}

// One element: its status (0 when it cannot be read) and value word.
struct Element {
    int status = 0;
    std::int32_t word = 0;
    bool ok = false;
    float number() const {
        float f;
        std::memcpy(&f, &word, 4);
        return f;
    }
};

inline Element Read(const ModelTables& t, int command, int ref, int keyword, int element) {
    Element e;
    const long long i = StatusIndex(t, command, ref, keyword, element);
    if (i < 0) return e;
    const CommandRecord* c = CommandAt(t, command);
    e.status = StatusOfWord(t.data[i]);
    e.word = t.data[i + c->valueDistance];
    e.ok = true;
    return e;
}

// A text keyword's characters (symbolType words of four characters),
// trailing blanks removed.
inline std::string ReadText(const ModelTables& t, int command, int ref, int keyword) {
    const long long i = StatusIndex(t, command, ref, keyword, 0);
    const KeywordRecord* k = KeywordAt(t, keyword);
    if (i < 0 || k == nullptr) return std::string();
    const CommandRecord* c = CommandAt(t, command);
    const int words = k->symbolType > 0 ? k->symbolType : 1;
    const long long v = i + c->valueDistance;
    if (DataAt(t, v + words - 1) == nullptr) return std::string();
    return Trimmed(reinterpret_cast<const char*>(&t.data[v]), static_cast<std::size_t>(words) * 4);
}

// A list keyword's elements: the data index p of the list (count at p - 1,
// capacity at p, elements from p + 1), or -1 when the list has none or its
// pointer word is out of the data area.
inline long long ListIndex(const ModelTables& t, int command, int ref, int keyword) {
    const long long i = StatusIndex(t, command, ref, keyword, 0);
    if (i < 0) return -1;
    const CommandRecord* c = CommandAt(t, command);
    const std::int32_t* pw = DataAt(t, i + 2LL * c->valueDistance);
    if (pw == nullptr) return -1;
    const long long p = *pw;
    if (p < 1 || DataAt(t, p) == nullptr) return -1;
    return p;
}

// The symbol value of a component's TYPE keyword (false when it cannot be
// read). typeKeyword is the command's TYPE keyword code.
inline bool SymbolValueOf(const ModelTables& t, std::int32_t symbol, int& value) {
    const SymbolRecord* s = SymbolAt(t, symbol);
    if (s == nullptr) return false;
    value = s->value;
    return true;
}

// One value through the data model (defaults included): the data status, 0
// when nothing was read; word gets the first four bytes.
inline int ReadThroughModel(int command, int ref, int keyword, int element, std::int32_t& word) {
    if (Model() == nullptr || keyword <= 0) return 0;
    alignas(8) unsigned char buffer[512] = {0};
    const int status = Model()->RetrieveData(command, keyword, buffer, ref, element, 0, -1, -1, -1, 0, 2);
    std::memcpy(&word, buffer, 4);
    return status;
}

// The absolute code of the keyword named name in the command's keyword set
// (1-based), 0 when it does not exist.
int KeywordCode(const char* name, int command, int set = 1);
// The TYPE keyword of a typed command (0 none).
int TypeKeyword(int command);
// The 1-based keyword set of a component: the set its TYPE value selects for
// typed commands, else 1.
int ComponentSet(const ModelTables& t, int command, int ref);
// The keyword codes of a component's keyword set, in keyword order.
std::vector<int> ComponentKeywords(const ModelTables& t, int command, int ref);
// The keywords of the command's first keyword set.
std::vector<int> FirstSetKeywords(const ModelTables& t, int command);

}  // namespace extora::rd
