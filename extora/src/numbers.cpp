// Display numbers in the user's locale: formatting and parsing.
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "extora/extora.h"
#include "extora/settings.h"
#include "platform/numbers.h"

namespace extora {
namespace {

// Filled by the first CurrentNumberFormat() call and kept from then on, so a later change of
// locale shows only after ResetNumberFormat().
std::optional<NumberFormat> g_format;

// The locale's digit grouping as a grouping text ("3;2;0"): the C library
// gives group sizes as bytes, the last one repeating unless CHAR_MAX ends the
// grouping.
std::string LocaleGroupingText() {
    // The empty name takes the locale from the user's environment without touching the
    // process-wide one. If that fails, the empty result makes ParseGroupingText() use groups of 3.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return std::string();
    std::string text;
    const char* g = nl_langinfo_l(GROUPING, loc);
    bool repeat = true;
    for (int i = 0; g != nullptr && g[i] != '\0' && i < 4; ++i) {
        if (g[i] == CHAR_MAX || g[i] < 0) {
            repeat = false;
            break;
        }
        if (!text.empty()) text += ';';
        text += std::to_string(static_cast<int>(g[i]));
    }
    freelocale(loc);
    // The closing 0 stands for "repeat the last size". A single byte 3 becomes "3;0", which
    // ParseGroupingText() can tell from a plain "3".
    if (!text.empty() && repeat) text += ";0";
    return text;
}

// A symbol that is empty or too long leaves the NumberFormat default in place. The limits count
// bytes, not characters: a narrow no-break space in UTF-8 takes all three.
NumberFormat ReadFormat() {
    NumberFormat f;
    const platform::NumberSymbols& s = platform::UserNumberSymbols();
    f.decimalSeparator = std::string(1, s.decimalPoint);
    if (!s.thousandsSeparator.empty() && s.thousandsSeparator.size() <= 3) f.thousandsSeparator = s.thousandsSeparator;
    if (!s.negativeSign.empty() && s.negativeSign.size() <= 4) f.negativeSign = s.negativeSign;
    ParseGroupingText(LocaleGroupingText(), f.grouping);
    return f;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // An empty search text would be found at the same position again and again, and the loop below
    // would not end.
    if (from.empty()) return text;
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        // The search goes on behind the hit in the source text, so inserted text is not searched
        // again.
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// The typed text in C form: thousands separators dropped, the decimal
// separator made ".".
std::string ToCNumberText(const char* text) {
    const NumberFormat& f = CurrentNumberFormat();
    // Thousands separators must go first. With "." for thousands and "," for decimals, "1.234,5"
    // becomes "1234,5" and then "1234.5"; in the other order the new decimal point would be
    // dropped as well.
    std::string s = Replace(text, f.thousandsSeparator, "");
    if (f.decimalSeparator != ".") s = Replace(s, f.decimalSeparator, ".");
    return s;
}

bool OnlyBlanksFrom(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

}  // namespace

// Fills all four entries whatever the text holds: "3;2;0" gives 3, 2, 2, 2, and an empty text
// gives four times 3.
void ParseGroupingText(const std::string& text, int groups[4]) {
    for (int i = 0; i < 4; ++i) groups[i] = 3;
    if (text.empty()) return;
    int found[4] = {0, 0, 0, 0};
    int n = 0;
    std::size_t pos = 0;
    int numbers = 0;
    while (pos <= text.size() && n < 4) {
        std::size_t semi = text.find(';', pos);
        std::string part = text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
        // Counted before the value is checked, so the closing 0 counts too: "4;0" has two numbers
        // and gives groups of 4, although one size is stored.
        ++numbers;
        int v = std::atoi(part.c_str());
        if (v <= 0) break;
        found[n++] = v;
        if (semi == std::string::npos) break;
        pos = semi + 1;
    }
    if (numbers == 1) {
        // A single number: the first group is 3, as the home platform's
        // settings dialog writes a plain "3" for the usual grouping.
        return;
    }
    if (n == 0) return;
    for (int i = 0; i < 4; ++i) groups[i] = i < n ? found[i] : found[n - 1];
}

// The reference points into the cached format, so don't keep it across ResetNumberFormat().
const NumberFormat& CurrentNumberFormat() {
    if (!g_format) g_format = ReadFormat();
    return *g_format;
}
void SetNumberFormatForTesting(const NumberFormat& format) { g_format = format; }
void ResetNumberFormat() { g_format.reset(); }

}  // namespace extora

using namespace extora;

// Works on the magnitude in C notation first, then puts in the locale's separators, and adds the
// sign last, so grouping never has to deal with a sign.
EXTORA_API void Extora_FloatToString(std::string* out, float value, int decimals, int groupThousands) {
    if (out == nullptr) return;
    const NumberFormat& f = CurrentNumberFormat();
    const double magnitude = std::fabs(static_cast<double>(value));
    std::string text;
    int shownDecimals = 0;
    if (decimals >= 0 && decimals <= 10) {
        text = platform::FormatC("%.*f", decimals, magnitude);
        shownDecimals = decimals;
    } else {
        text = platform::FormatC("%g", magnitude);
        // Counts just the digits right behind the point: "1.5e+10" has one decimal, and the
        // exponent stays part of the text.
        std::size_t dot = text.find('.');
        if (dot != std::string::npos) {
            std::size_t end = dot + 1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            shownDecimals = static_cast<int>(end - dot - 1);
        }
    }
    std::size_t dot = text.find('.');
    std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::string rest = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // 0.5 becomes ".5" here, but a plain "0" has no point and keeps its digit, so the result is
    // never empty.
    if (!f.leadingZero && magnitude < 1.0 && intPart == "0" && dot != std::string::npos) intPart.clear();
    if (groupThousands && static_cast<int>(intPart.size()) > f.grouping[0]) {
        // Only the leading digits are grouped; a "%g" exponent stays behind.
        std::size_t digits = 0;
        while (digits < intPart.size() && intPart[digits] >= '0' && intPart[digits] <= '9') ++digits;
        std::string head = intPart.substr(0, digits);
        std::string tail = intPart.substr(digits);
        std::string grouped;
        int groupIndex = 0;
        int inGroup = 0;
        // Runs from the last digit to the first. With sizes 3, 2, 2, 2 the digits 1234567 become
        // 12,34,567. A separator goes in only when another digit follows to its left, so none can
        // lead the number, and the fourth size repeats for all further groups.
        for (std::size_t i = head.size(); i > 0; --i) {
            int size = f.grouping[groupIndex < 4 ? groupIndex : 3];
            if (inGroup == size) {
                grouped.insert(0, f.thousandsSeparator);
                inGroup = 0;
                if (groupIndex < 3) ++groupIndex;
            }
            grouped.insert(grouped.begin(), head[i - 1]);
            ++inGroup;
        }
        intPart = grouped + tail;
    }
    text = intPart;
    if (dot != std::string::npos) text += (shownDecimals > 0 ? f.decimalSeparator : std::string(".")) + rest;
    // NaN fails every comparison and needs its own test to stay out of the negative styles.
    // Negative zero compares equal to 0 and is shown as positive.
    if (value >= 0 || std::isnan(value)) {
        *out = f.positiveSign + text;
        return;
    }
    switch (f.negativeStyle) {
    case 0: *out = "(" + text + ")"; break;
    case 2: *out = f.negativeSign + " " + text; break;
    case 3: *out = text + f.negativeSign; break;
    case 4: *out = text + " " + f.negativeSign; break;
    default: *out = f.negativeSign + text; break;
    }
}

extern "C" {

EXTORA_API double Extora_StringToFloat(const char* text) {
    if (text == nullptr) return 0.0;
    return platform::AtofC(ToCNumberText(text).c_str());
}

// Reads the leading whole number and ignores what follows: with "," for thousands and "." for
// decimals, "1,234.7" gives 1234.
EXTORA_API long Extora_StringToLong(const char* text) {
    if (text == nullptr) return 0;
    std::string s = ToCNumberText(text);
    errno = 0;
    long v = std::strtol(s.c_str(), nullptr, 10);
    return v;  // out of range: strtol's bound (LONG_MIN / LONG_MAX), never undefined
}

// Sets *out to 0 before anything else, so it holds a defined value on failure too. out may be null
// when only the check is wanted.
EXTORA_API int Extora_StringToFloatChecked(const char* text, double* out) {
    if (out != nullptr) *out = 0.0;
    if (text == nullptr) return 0;
    std::string s = ToCNumberText(text);
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return 0;
    char* end = nullptr;
    errno = 0;
    double v = platform::StrtodC(p, &end);
    // The whole text must be one finite number: no digits, trailing characters other than blanks,
    // a range error, or "inf" and "nan" all fail.
    if (end == p || !OnlyBlanksFrom(end) || errno == ERANGE || !std::isfinite(v)) return 0;
    if (out != nullptr) *out = v;
    return 1;
}

EXTORA_API int Extora_StringToLongChecked(const char* text, long* out) {
    if (out != nullptr) *out = 0;
    if (text == nullptr) return 0;
    std::string s = ToCNumberText(text);
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    // Stricter than Extora_StringToLong(): "12.5" stops at the point and is refused, where the
    // other gives 12.
    if (end == p || !OnlyBlanksFrom(end) || errno == ERANGE) return 0;
    if (out != nullptr) *out = v;
    return 1;
}

}  // extern "C"
