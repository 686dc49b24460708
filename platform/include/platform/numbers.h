// Numbers as text, always in the C locale: printf-style formatting ("%g",
// "%.3f", "%d", ...) and decimal parsing give the same text whatever locale
// the user runs. Where the system itself wants the user's separators and
// signs, UserNumberSymbols reads them from the process environment once.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

// printf-style formatting in the C locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* format, va_list args);
// snprintf into a caller's buffer in the C locale (same return value).
int SnprintfC(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// strtod / strtof in the C locale ("." is the decimal point). end may be null.
double StrtodC(const char* text, char** end);
float StrtofC(const char* text, char** end);
// atof / atoi in the C locale: the leading number of the text, 0 when none.
double AtofC(const char* text);
int AtoiC(const char* text);

// The user's number symbols (from the environment's locale: LC_ALL,
// LC_NUMERIC, LC_MONETARY, LANG), read once on first use.
struct NumberSymbols {
    char decimalPoint = '.';
    std::string thousandsSeparator = ",";
    std::string positiveSign = "+";
    std::string negativeSign = "-";
};
const NumberSymbols& UserNumberSymbols();
// Tests fix the symbols; ResetUserNumberSymbols reads the environment again.
void SetUserNumberSymbolsForTesting(const NumberSymbols& symbols);
void ResetUserNumberSymbols();

}  // namespace platform
