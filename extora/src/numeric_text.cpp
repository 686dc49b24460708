/*
 * Decides whether characters and whole texts can belong to a typed number, using the sign and
 * decimal symbols of the user's locale. Extora_IsNumericChar() judges one character, and
 * util::IsNumberText() applies it to all that lies between outer blanks, also allowing "d" as an
 * exponent letter. Only the characters count, not their order, so a text that passes need not
 * convert.
 */
#include "extora/numeric_text.h"

#include "platform/numbers.h"

#include <string>

namespace {

bool inText(const std::string& text, int c) {
    for (char t : text)
        if (static_cast<unsigned char>(t) == static_cast<unsigned>(c)) return true;
    return false;
}

}  // namespace

bool Extora_IsNumericChar(int character, int real) {
    // Characters arrive as the home platform's (possibly signed) char values.
    const int c = character & 0xFF;
    if (c == 0) return true;
    if (c >= '0' && c <= '9') return true;
    const platform::NumberSymbols& sym = platform::UserNumberSymbols();
    if (inText(sym.negativeSign, c) || inText(sym.positiveSign, c)) return true;
    if (real > 0) {
        if (c == static_cast<unsigned char>(sym.decimalPoint)) return true;
        if (c == 'E' || c == 'e') return true;
    }
    return false;
}

namespace util {

bool IsNumberText(const char* text) {
    if (!text) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* p = text;
    while (blank(*p)) ++p;
    while (*p && (Extora_IsNumericChar(static_cast<unsigned char>(*p), 2) || *p == 'd' || *p == 'D')) ++p;
    while (blank(*p)) ++p;
    // A blank inside the number leaves something over here, so "1 2" fails.
    return *p == '\0';
}

}  // namespace util
