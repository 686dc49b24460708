// Shared helpers of the layer's sources.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "extora/data_model.h"

namespace extora {

// The installed model's tables, or NULL (no model, or no building loaded).
const ModelTables* CurrentTables();
// The installed model, or NULL.
DataModel* Model();

// A blank-padded fixed text without its trailing blanks (stops at a NUL).
inline std::string Trimmed(const char* text, std::size_t size) {
    std::size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text, n);
}
// The text up to its first blank (at most size characters).
inline std::string UpToBlank(const char* text, std::size_t size) {
    std::size_t n = 0;
    while (n < size && text[n] != '\0' && text[n] != ' ') ++n;
    return std::string(text, n);
}

// The C form of a text output: copies at most outSize - 1 characters and a
// terminator into out (nothing when out is NULL or outSize is below 1) and
// answers the size the whole text needs, its length + 1.
inline int CopyToBuffer(const std::string& text, char* out, int outSize) {
    if (out != nullptr && outSize > 0) {
        const std::size_t n = text.size() < static_cast<std::size_t>(outSize) ? text.size()
                                                                               : static_cast<std::size_t>(outSize) - 1;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    const std::size_t needed = text.size() + 1;
    return needed > 0x7fffffffu ? 0x7fffffff : static_cast<int>(needed);
}

// Checked table access: NULL when the index lies outside its table.
const CommandRecord* CommandAt(const ModelTables& t, int command);
const KeywordRecord* KeywordAt(const ModelTables& t, int keyword);
SymbolRecord* SymbolAt(const ModelTables& t, int symbol);
ReferenceRecord* ReferenceAt(const ModelTables& t, int reference);
std::int32_t* DataAt(const ModelTables& t, long long index);

// The keyword types as the layer groups them.
inline bool IsNumericType(int type) {
    return type == 1 || type == 5 || type == 6 || type == 7 || type == 11 || type == 15 || type == 16;
}
inline bool IsSymbolicType(int type) {
    return type == 2 || type == 3 || type == 8 || type == 10 || type == 12 || type == 13 || type == 18;
}

// Keyword type of a code: from the dictionary (pseudo codes give their own).
int KeywordTypeOf(int keyword);

// Data statuses the layer counts as a defined value: 3 to 6 and 9 to 15.
inline bool IsDefinedStatus(int status) {
    return (status >= 3 && status <= 6) || (status >= 9 && status <= 15);
}

}  // namespace extora
