/*
 * Formats and parses numbers the same way whatever the current locale, and separately looks up the
 * symbols that the user's locale asks for. Formatting switches the calling thread to the C locale
 * for one call, while the floating-point parsers hand that locale straight to the library. The
 * user's symbols are read at first use and cached under g_symbolsMutex until they are replaced or
 * reset.
 */
#include "platform/numbers.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
namespace {

locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
class ScopedCLocale {
public:
    // uselocale changes the calling thread only, whereas setlocale would change the locale of the
    // whole process.
    ScopedCLocale() : previous_(uselocale(cLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_;
};

std::mutex g_symbolsMutex;
std::optional<NumberSymbols> g_symbols;

NumberSymbols readSymbols() {
    NumberSymbols s;
    // The empty name takes the locale from environment variables such as LC_ALL and LANG. The
    // monetary category is needed because the sign strings belong to it.
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return s;
    const char* dp = nl_langinfo_l(RADIXCHAR, loc);
    // decimalPoint takes a single char, so a radix of several bytes is passed over and the default
    // stays.
    if (dp && dp[0] && !dp[1]) s.decimalPoint = dp[0];
    const char* ts = nl_langinfo_l(THOUSEP, loc);
    if (ts && *ts) s.thousandsSeparator = ts;
    const char* ps = nl_langinfo_l(POSITIVE_SIGN, loc);
    if (ps && *ps) s.positiveSign = ps;
    const char* ns = nl_langinfo_l(NEGATIVE_SIGN, loc);
    if (ns && *ns) s.negativeSign = ns;
    freelocale(loc);
    return s;
}

}  // namespace

std::string VFormatC(const char* format, va_list args) {
    ScopedCLocale c;
    va_list copy;
    // vsnprintf uses up the list it is given, so the first try gets a copy and args is left for a
    // second one.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n doesn't count the terminator: 255 characters still fit in small, while 256 need a big of
    // 257 bytes.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = VFormatC(format, args);
    va_end(args);
    return s;
}

// The result is the length of the full text, so a value of size or more means that the buffer
// holds a shortened one.
int SnprintfC(char* buffer, std::size_t size, const char* format, ...) {
    ScopedCLocale c;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

double StrtodC(const char* text, char** end) { return strtod_l(text, end, cLocale()); }
float StrtofC(const char* text, char** end) { return strtof_l(text, end, cLocale()); }
double AtofC(const char* text) { return text ? strtod_l(text, nullptr, cLocale()) : 0.0; }
int AtoiC(const char* text) { return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0; }

const NumberSymbols& UserNumberSymbols() {
    std::lock_guard<std::mutex> lock(g_symbolsMutex);
    if (!g_symbols) g_symbols = readSymbols();
    return *g_symbols;
}

void SetUserNumberSymbolsForTesting(const NumberSymbols& symbols) {
    std::lock_guard<std::mutex> lock(g_symbolsMutex);
    g_symbols = symbols;
}

void ResetUserNumberSymbols() {
    std::lock_guard<std::mutex> lock(g_symbolsMutex);
    g_symbols.reset();
}

}  // namespace platform
