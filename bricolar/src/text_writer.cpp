// The Vetra text writer of the conversion and its message log.
#include "bricolar/text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace bricolar {
namespace {

// As wide as a normal keyword lead (22 columns) plus the "(" of a list, so wrapped items line up
// under the first one.
const std::string kIndent(23, ' ');
const char* const kMessageHeading = "Messages from conversion of Wizard Inputs to Vetra:";

// Writes text unquoted at its full length (the file breaks the line first
// when the text would pass its longest line).
void Put(CZqTextFile* file, const std::string& text) {
    // A text whose size plus two would pass kMaxLineLength goes out one character at a time
    // instead of through WriteString.
    if (text.size() + 2 <= CZqTextFile::kMaxLineLength) {
        file->WriteString(text, static_cast<int>(text.size()) + 2, false);
    } else {
        for (char c : text) file->WriteChar(c);
    }
}

// Appends the text between delimiters of the kind, a delimiter inside doubled.
void AppendDelimited(std::string& out, std::string_view text, int delimiter) {
    // Any other delimiter kind leaves the text as it is, with nothing doubled. With double quotes,
    // 5" pipe becomes "5"" pipe".
    const char d = delimiter == kAsterisk ? '*' : delimiter == kDoubleQuote ? '"' : 0;
    if (!d) {
        out += text;
        return;
    }
    out.reserve(out.size() + text.size() + 2);
    out += d;
    if (text.find(d) == std::string::npos) {
        out += text;
    } else {
        for (char c : text) {
            out += c;
            if (c == d) out += c;
        }
    }
    out += d;
}

int Column(const CZqTextFile* file) { return static_cast<int>(file->GetPosition()); }

std::string Format(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Appends " " and k / 10^decimals written as "%g" writes it (trailing zeros
// of the decimals dropped); |k| below 1,000,000.
void AppendScaledInteger(std::string& out, long long k, int decimals) {
    long long whole = k < 0 ? -k : k;
    char digits[24];
    int n = 0;
    // Runs until there is at least one digit before the decimals, so k = 5 with 2 decimals yields
    // the digits 0.05. The digits are stored lowest first.
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0 || n <= decimals);
    // Drop trailing zeros of the decimals.
    int first = 0;
    // For k = 1250 with 3 decimals one zero is dropped: first becomes 1, kept becomes 2, and the
    // loop below writes 1, the point, then 25, giving " 1.25".
    int kept = decimals;
    while (kept > 0 && digits[first] == '0') {
        ++first;
        --kept;
    }
    char text[32];
    int t = 0;
    text[t++] = ' ';
    if (k < 0) text[t++] = '-';
    for (int i = n - 1; i >= first; --i) {
        text[t++] = digits[i];
        if (i == first + kept && kept > 0) text[t++] = '.';
    }
    out.append(text, static_cast<size_t>(t));
}

// Appends " %g" of value; decimals (0-5, or -1 unknown) is the most decimals the
// value can have. Values of at most six significant digits that "%g" would
// write without an exponent are formed directly (the same text, faster).
void AppendListNumber(std::string& out, double value, int decimals) {
    static const double kScale[6] = {1, 10, 100, 1000, 10000, 100000};
    const double magnitude = std::fabs(value);
    // A whole number needs no decimals, so it can take the direct path even when the caller does
    // not know the precision.
    if (decimals < 0 && value == std::floor(value) && magnitude < 1e6) decimals = 0;
    // Negative zero is left to "%g", which writes "-0", and so are magnitudes below 1e-4, which
    // "%g" writes with an exponent.
    if (decimals >= 0 && decimals <= 5 && magnitude < 1e6 && (magnitude >= 1e-4 || value == 0) &&
        !(value == 0 && std::signbit(value))) {
        // The direct form is used only if the scaled integer gives back exactly the same value:
        // 0.25 with 2 decimals gives k = 25, and 25 / 100 is 0.25 again. A value with more
        // decimals than announced fails this test and goes to "%g".
        const long long k = std::llround(value * kScale[decimals]);
        if (std::llabs(k) < 1000000 && static_cast<double>(k) / kScale[decimals] == value) {
            AppendScaledInteger(out, k, decimals);
            return;
        }
    }
    out += Format(" %g", value);
}

// Writes a list after the keyword lead: "(", each item (item(i, line)
// appends its text with the leading blank; the separator "," or the closing
// " )" is added) wrapped before passing column 78 onto a new line of 23
// blanks, then the line break. The items of one line go out in one write.
template <typename ItemText>
int WriteList(CZqTextFile* file, const char* keyword, int count, ItemText item) {
    WriteKeywordLead(file, keyword);
    // Scratch texts kept between calls: a converted file writes tens of
    // thousands of lists.
    thread_local std::string line, tail;
    // The keyword lead is already in the file, so line holds only the text from "(" on, while
    // column counts the lead as well.
    line.assign(1, '(');
    int column = Column(file) + 1;
    for (int i = 0; i < count; ++i) {
        // Marks where the item begins, so that it can be cut off again and moved. The callback may
        // therefore only append to line.
        const size_t start = line.size();
        item(i, line);
        line += i + 1 < count ? "," : " )";
        const int length = static_cast<int>(line.size() - start);
        // The separator counts as part of the item. At column 75 the item " 12," would reach 79,
        // so it moves down and column becomes 23 + 4 = 27. An item too long for a fresh line is
        // still written there whole, as items are not split.
        if (column + length > kListWrapColumn) {
            // The item goes to the next line.
            tail.assign(line, start, std::string::npos);
            line.resize(start);
            Put(file, line);
            file->WriteNewLine();
            line.assign(kIndent);
            line += tail;
            column = static_cast<int>(kIndent.size());
        }
        column += length;
    }
    Put(file, line);
    return file->WriteNewLine();
}

std::string Quoted(const std::string& text) { return DelimitedText(text, kDoubleQuote); }

// A list of count quoted texts with default marking.
// texts(i) gives item i as a std::string_view.
template <typename Texts>
int WriteQuotedItems(CZqTextFile* file, const char* keyword, int count, Texts texts, int mode,
                     const StringList* omit) {
    // An empty list writes nothing: a lone "(" would swallow the commands after it.
    if (IsKeywordOmitted(omit, keyword) || count <= 0) return 1;
    return WriteList(file, keyword, count, [&](int i, std::string& out) {
        bool mark = false;
        // Repeats are judged against the preceding text itself, not against what was written, so a
        // run of equal texts is marked from its second item on.
        if (i > 0 && mode == kMarkRepeats) mark = texts(i) == texts(i - 1);
        // Items 6 and 7, counted from 0, are compared with the item before them and the others
        // with item 0. The texts A A A A A B B B come out as A, four marks, B and two marks.
        if (i > 0 && mode == kMarkWeek) mark = (i == 6 || i == 7) ? texts(i) == texts(i - 1) : texts(i) == texts(0);
        if (mark) {
            out += " &D";
        } else {
            out += ' ';
            AppendDelimited(out, texts(i), kDoubleQuote);
        }
    });
}

// A plain file name: no folder separator, no "..", no drive.
bool IsPlainFileName(const std::string& name) {
    // The ".." test looks at the whole name, so "a..txt" is refused as well. An empty name passes,
    // so the caller has to sort that out first.
    return name.find_first_of("/\\:") == std::string::npos && name != "." && name.find("..") == std::string::npos;
}

// An empty folder gives the bare name, which is then relative to the current directory.
std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

bool CanRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// Copies a text file line by line (every line ending CR LF), replacing the
// destination. False when either file cannot be opened or a write fails.
bool CopyTextLines(const std::string& source, const std::string& destination) {
    // Binary mode on both streams keeps the runtime from translating line ends, which on Windows
    // would turn the written CR LF into CR CR LF.
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Removes the CR of a CR LF source, which would otherwise be written twice. A last line
        // without a line end gains one in the copy.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << line << "\r\n";
    }
    // The flush comes before the state is tested, so that a failure to write the buffered rest is
    // still reported as false.
    out.flush();
    return static_cast<bool>(out);
}

void PolygonVertices(CZqTextFile* file, const std::vector<std::pair<double, double>>& vertices) {
    for (size_t i = 0; i < vertices.size(); ++i)
        WriteVertex(file, static_cast<int>(i) + 1, vertices[i].first, vertices[i].second);
}

void WritePolygonCommand(CZqTextFile* file, const std::string& name,
                         const std::vector<std::pair<double, double>>& vertices, bool collect,
                         std::string* messages) {
    WriteCommandHead(file, "POLYGON", name.c_str(), collect, messages);
    PolygonVertices(file, vertices);
    WriteCommandEnd(file);
}

}  // namespace

namespace {

// Whether a format holds only %s, %d and %% conversions (the names of the
// conversion's schedules and commands), which FormatText forms itself.
bool PlainFormat(const char* format) {
    // A width, a precision or any other conversion, such as "%5d" or "%.2f", gives false. So does
    // a lone "%" at the end, which also keeps the loop from stepping past the terminator.
    for (const char* p = format; *p; ++p)
        if (*p == '%') {
            ++p;
            if (*p != 's' && *p != 'd' && *p != '%') return false;
        }
    return true;
}

}  // namespace

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Both paths must give the same text; this one only saves the general formatter for simple
    // formats. The arguments are taken in the order of the conversions, and "%%" takes none.
    if (format && PlainFormat(format)) {
        std::string out;
        out.reserve(48);
        for (const char* p = format; *p; ++p) {
            if (*p != '%') {
                out += *p;
                continue;
            }
            ++p;
            if (*p == 's') {
                const char* text = va_arg(args, const char*);
                // Adding a null pointer to a std::string is undefined, so a null argument is
                // written as a word.
                out += text ? text : "(null)";
            } else if (*p == 'd') {
                const int v = va_arg(args, int);
                char digits[16];
                // The negation is done in unsigned arithmetic because the smallest int has no
                // positive counterpart as an int.
                unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
                int n = 0;
                do {
                    digits[n++] = static_cast<char>('0' + u % 10);
                    u /= 10;
                } while (u > 0);
                if (v < 0) out += '-';
                while (n > 0) out += digits[--n];
            } else {
                out += '%';
            }
        }
        va_end(args);
        return out;
    }
    va_list again;
    // vsnprintf uses up its argument list, so the copy for a possible second pass has to be taken
    // before the first one.
    va_copy(again, args);
    // One pass for the usual short text; a longer one is formed again at
    // its full size.
    char buffer[256];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string out;
    // The returned length leaves out the terminator: 255 characters still fit the buffer, while
    // 256 need the second pass. A negative length, which reports a formatting error, leaves the
    // result empty.
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
        out.assign(buffer, static_cast<size_t>(n));
    } else if (n > 0) {
        out.assign(static_cast<size_t>(n), '\0');
        // The size passed includes the terminator, which falls on the string's own closing null.
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

// --- messages -------------------------------------------------------------------

void AddConversionMessage(bool collect, std::string* messages, std::string message) {
    // Without collecting, or with no string to collect into, each message is shown at once in a
    // message box, without heading or indent.
    if (!collect || !messages) {
        platform::MessageBox(message, "Wizard Conversion", platform::MB_OK);
        return;
    }
    // The heading depends on the string being empty, so one string should be carried through the
    // whole conversion. A string that already holds other text gets no heading.
    if (messages->empty()) *messages += kMessageHeading;
    *messages += "\r\n" + kIndent;
    // Line breaks inside a message become CR LF plus the indent, so its further lines stand under
    // the first.
    for (char c : message) {
        if (c == '\n')
            *messages += "\r\n" + kIndent;
        else
            *messages += c;
    }
}

// --- commands and keywords ----------------------------------------------------------

std::string DelimitedText(const std::string& text, int delimiter) {
    std::string out;
    AppendDelimited(out, text, delimiter);
    return out;
}

int WriteSectionBanner(CZqTextFile* file, const char* command, const char* objectType, const char* name) {
    const std::string rule = "$ " + std::string(64, '-');
    file->WriteNewLine();
    Put(file, rule);
    file->WriteNewLine();
    Put(file, std::string("$ ") + command + " commands for " + objectType + " component '" + (name ? name : "") + "'");
    file->WriteNewLine();
    Put(file, rule);
    return file->WriteNewLine();
}

// A name gives the line "name" = COMMAND, and a null name gives the command alone. The caller then
// writes the keywords and closes the command with WriteCommandEnd.
int WriteCommandHead(CZqTextFile* file, const char* command, const char* name, bool collect, std::string* messages) {
    if (name) {
        thread_local std::string head;
        head.clear();
        AppendDelimited(head, name, kDoubleQuote);
        head += " = ";
        head += command;
        Put(file, head);
        // The limit applies to the bare name, without the quotes. A name that is too long is only
        // reported: it is still written in full and the conversion goes on.
        if (static_cast<int>(std::string(name).size()) > kMaxComponentName)
            AddConversionMessage(collect, messages,
                                 "ERROR:  Kelvo " + std::string(command) + " component name '" + name +
                                     "' exceeds the maximum of " + std::to_string(kMaxComponentName) +
                                     " characters.");
    } else {
        Put(file, command);
    }
    return file->WriteNewLine();
}

// The second line break leaves an empty line between this command and the next.
int WriteCommandEnd(CZqTextFile* file) {
    Put(file, "   ..");
    file->WriteNewLine();
    return file->WriteNewLine();
}

// Pads the keyword to 16 characters, so values start after 3 + 16 + 3 = 22 columns. A longer
// keyword is not cut and pushes its value to the right, which is why the real column is returned
// and callers measure from it.
int WriteKeywordLead(CZqTextFile* file, const char* keyword) {
    const size_t length = keyword ? std::strlen(keyword) : 0;
    thread_local std::string lead;
    lead.assign("   ");
    lead.append(keyword ? keyword : "", length);
    if (length < 16) lead.append(16 - length, ' ');
    lead += " = ";
    Put(file, lead);
    return Column(file);
}

// An index in brackets is ignored, so "KEY[2]" is omitted by the entry "KEY". The entry itself
// must be written without an index, and case matters.
bool IsKeywordOmitted(const StringList* omit, const char* keyword) {
    if (!omit || omit->empty() || !keyword) return false;
    std::string kw = keyword;
    const size_t bracket = kw.find('[');
    if (bracket != std::string::npos && bracket > 0) kw.resize(bracket);
    for (const std::string& entry : *omit)
        if (entry == kw) return true;
    return false;
}

// An omitted keyword returns 1, as in the other keyword writers, so that leaving it out does not
// look like a failure. "%g" keeps six significant digits: 1234567 is written as 1.23457e+06.
int WriteFloatKeyword(CZqTextFile* file, const char* keyword, float value, const StringList* omit) {
    if (IsKeywordOmitted(omit, keyword)) return 1;
    WriteKeywordLead(file, keyword);
    Put(file, Format("%g", static_cast<double>(value)));
    return file->WriteNewLine();
}

int WriteStringKeyword(CZqTextFile* file, const char* keyword, const char* text, int delimiter,
                       const StringList* omit) {
    if (IsKeywordOmitted(omit, keyword)) return 1;
    WriteKeywordLead(file, keyword);
    const std::string value = DelimitedText(text ? text : "", delimiter);
    // The delimiters are part of the value's length.
    const int length = static_cast<int>(value.size()) - (delimiter == kAsterisk || delimiter == kDoubleQuote ? 2 : 0);
    // The value moves to a line of its own when it would pass the wrap column. After a normal lead
    // of 22 columns a text of 54 characters gives 22 + 54 + 2 = 78 and stays, while one of 55
    // moves. Delimiters doubled inside the text count towards the length.
    if (Column(file) + length + 2 > kListWrapColumn) file->WriteNewLine();
    Put(file, value);
    return file->WriteNewLine();
}

// Writes the text without delimiters and without wrapping, so the caller must pass it in the exact
// form the file needs.
int WriteRawKeyword(CZqTextFile* file, const char* keyword, const char* text, const StringList* omit) {
    if (IsKeywordOmitted(omit, keyword)) return 1;
    WriteKeywordLead(file, keyword);
    Put(file, text ? text : "");
    return file->WriteNewLine();
}

int WriteFloatListKeyword(CZqTextFile* file, const char* keyword, const float* values, int count, bool markRepeats,
                          int precision, float defaultValue, const StringList* omit) {
    if (IsKeywordOmitted(omit, keyword) || count <= 0 || !values) return 1;
    static const double kScale[6] = {1, 10, 100, 1000, 10000, 100000};
    return WriteList(file, keyword, count, [&](int i, std::string& out) {
        const float v = values[i];
        // Repeats are compared as given, before rounding: 1.001 and 1.002 at precision 2 are both
        // written as 1, and the second is not marked. A value equal to defaultValue is marked even
        // as the first item, unless kNoDefault turns that test off.
        if ((markRepeats && i > 0 && v == values[i - 1]) || (defaultValue != kNoDefault && v == defaultValue)) {
            out += " &D";
            return;
        }
        double d = v;
        const bool rounded = precision >= 0 && precision <= 5;
        if (rounded) {
            // Halves are rounded upwards, also below zero: at precision 0, 2.5 becomes 3 and -2.5
            // becomes -2.
            const double scaled = std::floor(d * kScale[precision] + 0.5);
            // Six digits at most, and not below 1e-4 (which "%g" writes with
            // an exponent): the digits of the rounded value directly.
            if (std::fabs(scaled) < 1e6 && (precision < 5 || scaled == 0 || std::fabs(scaled) >= 10)) {
                AppendScaledInteger(out, static_cast<long long>(scaled), precision);
                return;
            }
            // Larger values are rounded to the precision first and then cut to six digits by "%g":
            // 12345.678 at precision 2 becomes 12345.68 and is written as 12345.7.
            d = scaled / kScale[precision];
        }
        AppendListNumber(out, d, rounded ? precision : -1);
    });
}

int WriteIntListKeyword(CZqTextFile* file, const char* keyword, const int* values, int count, const StringList* omit) {
    if (IsKeywordOmitted(omit, keyword) || count <= 0 || !values) return 1;
    return WriteList(file, keyword, count, [&](int i, std::string& out) {
        out += ' ';
        out += std::to_string(values[i]);
    });
}

int WriteQuotedListKeyword(CZqTextFile* file, const char* keyword, const char* const* texts, int count, int mode,
                           const StringList* omit) {
    // A null array counts as an empty list, so nothing is written. A null element inside the array
    // is written as an empty quoted text and keeps its position.
    if (!texts) count = 0;
    return WriteQuotedItems(
        file, keyword, std::max(0, count),
        [texts](int i) { return std::string_view(texts[i] ? texts[i] : ""); }, mode, omit);
}

int WriteQuotedArrayKeyword(CZqTextFile* file, const char* keyword, const StringList* texts, int count, int mode,
                            const StringList* omit) {
    // The count is limited to the texts the list holds, so a count that is too large shortens the
    // output instead of reading past the end.
    const int n = texts ? std::min(std::max(0, count), static_cast<int>(texts->size())) : 0;
    return WriteQuotedItems(
        file, keyword, n, [texts](int i) { return std::string_view((*texts)[static_cast<size_t>(i)]); }, mode,
        omit);
}

// The words go out without quotes, unlike those of the quoted lists. The count is limited to the
// size of the list.
int WriteSymbolListKeyword(CZqTextFile* file, const char* keyword, const StringList* words, int count,
                           const StringList* omit) {
    if (IsKeywordOmitted(omit, keyword) || count <= 0 || !words || words->empty()) return 1;
    const int n = std::min(count, static_cast<int>(words->size()));
    return WriteList(file, keyword, n, [&](int i, std::string& out) { out += " " + (*words)[static_cast<size_t>(i)]; });
}

// Returns 0 and writes nothing for a kind that has no delimiter character.
int WriteValueDelimiter(CZqTextFile* file, int delimiter) {
    if (delimiter == kAsterisk) return file->WriteChar('*');
    if (delimiter == kDoubleQuote) return file->WriteChar('"');
    return 0;
}

// This line has neither the padded lead nor the " = " of the other keywords, so WriteKeywordLead
// is not used.
int WriteLibraryEntry(CZqTextFile* file, const char* entry, int delimiter, const StringList* omit) {
    if (IsKeywordOmitted(omit, "LIBRARY-ENTRY")) return 1;
    Put(file, "   LIBRARY-ENTRY " + DelimitedText(entry ? entry : "", delimiter));
    return file->WriteNewLine();
}

int WriteParameter(CZqTextFile* file, const char* name, const char* value) {
    // A parameter without a name or a value writes nothing at all, and 0 tells the caller so.
    if (!name || !*name || !value || !*value) return 0;
    Put(file, "PARAMETER");
    file->WriteNewLine();
    const std::string n(name), v(value);
    // The lengths are counted without quotes and blanks. From 64 characters together, the value
    // goes to a second line, and the closing ".." always follows the value.
    if (n.size() + v.size() < 64) {
        Put(file, "   " + Quoted(n) + " = " + Quoted(v) + "  ..");
    } else {
        Put(file, "   " + Quoted(n) + " =");
        file->WriteNewLine();
        Put(file, "      " + Quoted(v) + "  ..");
    }
    return file->WriteNewLine();
}

// --- include files and macros -----------------------------------------------------------

int WriteIncludeFiles(long listProperty, bool writeLines, const char* alternativeFolder, const char* projectFolder,
                      CZqTextFile* file, std::string* messages, bool collect) {
    // The element count comes from the property's type.
    const int elements = listProperty > 0 ? ZIV_GetNumElements(listProperty) : 0;
    if (elements <= 0) {
        AddConversionMessage(collect, messages,
                             "ERROR:  Unable to find Orlimo property type identifying Vetra include file(s) (" +
                                 std::to_string(listProperty) + ").");
        return 0;
    }
    // Each name is looked up in the project folder first and then in the alternative folder, from
    // which it is copied into the project folder. The include line carries only the bare name, so
    // the file has to end up there.
    const std::string folder = projectFolder ? projectFolder : "";
    int found = 0;
    for (int i = 0; i < elements; ++i) {
        std::string name;
        // An element without data or with an empty name is skipped and the search goes on. The
        // errors below end the loop instead, so the result counts only the files handled before
        // the first error.
        if (!ZIV_SetDataString(listProperty + i, name, 1, 0, -1, -1) || name.empty()) continue;
        // The name is tested before it is joined to a folder, so a name with a path cannot lead
        // the reading or copying out of the two folders.
        if (!IsPlainFileName(name)) {
            std::string property;
            ZIV_DBIDToDBCompParamString(listProperty + i, property);
            AddConversionMessage(collect, messages,
                                 "ERROR:  Vetra include file name is not a plain file name (" + property + "):  '" +
                                     name + "'");
            break;
        }
        const std::string pathA = JoinFolder(folder, name);
        if (!CanRead(pathA)) {
            if (!alternativeFolder || !*alternativeFolder) {
                AddConversionMessage(collect, messages,
                                     "ERROR:  Vetra include file not in project directory and no alternative "
                                     "include path specified:  '" +
                                         pathA + "'");
                break;
            }
            const std::string pathB = JoinFolder(alternativeFolder, name);
            if (!CanRead(pathB)) {
                AddConversionMessage(collect, messages, "ERROR:  Vetra include file not found:  '" + pathB + "'");
                break;
            }
            if (!CopyTextLines(pathB, pathA)) {
                AddConversionMessage(collect, messages,
                                     "ERROR:  Unable to copy Vetra include file:  '" + pathB + "' -->> '" + pathA +
                                         "'");
                break;
            }
        }
        ++found;
        // With writeLines off, the files are still found, copied and counted, and only the lines
        // are left out.
        if (writeLines && file) {
            file->WriteNewLine();
            Put(file, "##include " + name);
            file->WriteNewLine();
        }
    }
    return found;
}

int WriteMacroLines(CZqTextFile* file, std::string* messages, bool collect) {
    const WizardDictionary& d = Wiz();
    const int entries = d.MainWiz.VetraMacro_Type > 0 ? ZIV_GetNumElements(d.MainWiz.VetraMacro_Type) : 0;
    if (entries <= 0) {
        AddConversionMessage(collect, messages,
                             "ERROR:  Unable to find Orlimo property type identifying Vetra macros (" +
                                 std::to_string(d.MainWiz.VetraMacro_Type) + ").");
        return 0;
    }
    int written = 0;
    for (int i = 0; i < entries; ++i) {
        std::string type, name, value;
        // Type, name and value are three properties read with the same index i. An entry lacking
        // one of them is skipped whole, so no half-formed macro line is written.
        if (!ZIV_SetDataString(d.MainWiz.VetraMacro_Type + i, type, 1, 0, -1, -1) || type.empty()) continue;
        if (!ZIV_SetDataString(d.MainWiz.VetraMacro_Name + i, name, 1, 0, -1, -1) || name.empty()) continue;
        if (!ZIV_SetDataString(d.MainWiz.VetraMacro_Value + i, value, 1, 0, -1, -1) || value.empty()) continue;
        // The empty line before the block is written only with the first usable macro, so a
        // project without macros leaves no gap.
        if (written++ == 0) file->WriteNewLine();
        Put(file, "##" + type + "  " + name + "  " + value);
        file->WriteNewLine();
    }
    if (written > 0) file->WriteNewLine();
    return written;
}

// --- polygons --------------------------------------------------------------------------

int WriteVertex(CZqTextFile* file, int number, double x, double y) {
    char buf[96];
    // The width of 8 is a minimum: 12.5 is padded to "   12.50", while larger numbers widen the
    // line. The buffer size bounds the text, so an extreme value is cut off and does not overrun.
    std::snprintf(buf, sizeof buf, "   V%d = ( %8.2f, %8.2f )", number, x, y);
    Put(file, buf);
    return file->WriteNewLine();
}

// Returns 1 even when the name is too long, as that is reported only through the messages.
int WritePolygon(CZqTextFile* file, const WizPolygon& polygon, const char* name, bool collect,
                 std::string* messages) {
    WritePolygonCommand(file, name ? name : "", polygon.vertices, collect, messages);
    return 1;
}

int WriteRoofSurfacePolygon(CZqTextFile* file, CRoofSurface* surface, const char* name, bool collect,
                            std::string* messages) {
    if (!surface) return 0;
    // The name is also stored on the surface, so the object and the written polygon carry the same
    // one.
    surface->PolyName(name ? name : "");
    std::vector<std::pair<double, double>> vertices;
    // As many vertices as the surface counts; one past its stored points is (0, 0).
    for (int i = 0; i < surface->NumVertices(); ++i) {
        const Roof3DPoint p = surface->GetPolyVertex(i);
        vertices.emplace_back(p.x, p.y);
    }
    WritePolygonCommand(file, name ? name : "", vertices, collect, messages);
    return 1;
}

int WriteRoofZonePolygons(CZqTextFile* file, CRoofZone* zone, const char* name, bool collect, std::string* messages) {
    if (!zone) return 0;
    const std::string polygonName = name ? name : "";
    zone->PolyName(polygonName);
    std::vector<std::pair<double, double>> outline;
    for (int i = 0; i < zone->NumVertices(); ++i) outline.emplace_back(zone->GetVertex(i).x, zone->GetVertex(i).y);
    WritePolygonCommand(file, polygonName, outline, collect, messages);
    // The walls follow the outline and are numbered from 1, while GetSurface counts from 0: a zone
    // polygon "P" gives "P Wall 1" for surface 0. A null surface is passed over but still uses up
    // its number.
    for (int n = 1; n <= zone->NumSurfaces(); ++n) {
        const std::string surfaceName = polygonName + " Wall " + std::to_string(n);
        WriteRoofSurfacePolygon(file, zone->GetSurface(n - 1), surfaceName.c_str(), collect, messages);
    }
    return 1;
}

// --- names -------------------------------------------------------------------------------

std::string& GlobalNamePrefix() {
    // One string for the whole program, created on first use. Callers get a reference, so an
    // assignment through it changes all names formed later.
    static std::string prefix;
    return prefix;
}

std::string& GlobalNameSuffix() {
    static std::string suffix;
    return suffix;
}

void AddNameAffix(std::string* name, std::string affix, bool prefix) {
    // A name that already fills the limit is left alone. Otherwise the affix gives way and not the
    // name: with room for 3 characters, "ABCD" is added as "ABC", whether it goes in front or
    // behind.
    if (!name || static_cast<int>(name->size()) >= kMaxComponentName) return;
    const size_t room = static_cast<size_t>(kMaxComponentName) - name->size();
    if (affix.size() > room) affix.resize(room);
    *name = prefix ? affix + *name : *name + affix;
}

void CWizNameAffixes::Apply(std::string* name, bool usePrefix, bool useSuffix) const {
    // The pair's own affixes go on before the global ones, so the global ones stand outermost:
    // global prefix, own prefix, name, own suffix, global suffix. When room runs short, the global
    // ones are cut first.
    if (usePrefix && !m_prefix.empty()) AddNameAffix(name, m_prefix, true);
    if (useSuffix && !m_suffix.empty()) AddNameAffix(name, m_suffix, false);
    // The null pair is what ends the exchange between the two functions: passing this object would
    // make ApplyNameAffixes call Apply again without end.
    ApplyNameAffixes(name, nullptr, usePrefix, useSuffix);
}

int ApplyNameAffixes(std::string* name, const CWizNameAffixes* pair, bool usePrefix, bool useSuffix) {
    if (pair) {
        // With a pair, usePrefix and useSuffix are not looked at: both sides are applied, and
        // Apply adds the global affixes as well. The flags count only when there is no pair.
        pair->Apply(name, true, true);
        return 0;
    }
    if (usePrefix && !GlobalNamePrefix().empty()) AddNameAffix(name, GlobalNamePrefix(), true);
    if (useSuffix && !GlobalNameSuffix().empty()) AddNameAffix(name, GlobalNameSuffix(), false);
    return 0;
}

// Counts the suffixes only, the global one and that of the pair. Prefixes are not part of the
// result.
int NameAffixLength(const CWizNameAffixes* pair) {
    return static_cast<int>(GlobalNameSuffix().size() + (pair ? pair->m_suffix.size() : 0));
}

namespace {
// The names run from north through west, against the clock, in steps of 22.5 degrees: index 4 is W
// and index 12 is E. The long names must keep the same order, since FormatZoneName uses one index
// for both tables.
const char* const kShortNames[16] = {"N", "NNW", "NW", "WNW", "W", "WSW", "SW", "SSW",
                                     "S", "SSE", "SE", "ESE", "E", "ENE", "NE", "NNE"};
const char* const kLongNames[16] = {"North", "NNW", "NW", "WNW", "West", "WSW", "SW", "SSW",
                                    "South", "SSE", "SE", "ESE", "East", "ENE", "NE", "NNE"};
}  // namespace

// The double remainder brings negative indexes into range: -1 % 16 is -1 in C++, and adding 16
// gives 15, which is NNE.
const char* OrientationShortName(int index) { return kShortNames[((index % 16) + 16) % 16]; }
const char* OrientationLongName(int index) { return kLongNames[((index % 16) + 16) % 16]; }

void FormatZoneName(const CWizNameAffixes* pair, std::string* result, std::string* suffix, double facetAzimuth,
                    const char* floorCode, int zoneNumber, const char* baseLabel, bool ownLabel, bool perimeter,
                    float buildingAzimuth) {
    const std::string floor = floorCode ? floorCode : "";
    const std::string base = baseLabel ? baseLabel : "";
    const std::string number = std::to_string(zoneNumber);
    std::string tail, name;
    // ownLabel goes before perimeter, so such a zone gets no orientation or "Core" word. Floor
    // "G", number 3 and base "Zn" give "Zn (G.3)".
    if (ownLabel) {
        tail = " (" + floor + "." + number;
        name = base + tail + ")";
    } else if (perimeter) {
        // The facet azimuth is in radians and the building azimuth in degrees. A facet of pi on a
        // building at 0 gives 180 - 180 - 0 = 0, and the same facet on a building at 30 gives -30.
        const double degrees = facetAzimuth * 57.29577951308232 - 180.0 - static_cast<double>(buildingAzimuth);
        const int i = ZIV_AzimuthToOrientation(degrees);
        tail = " (" + floor + "." + OrientationShortName(i) + number;
        // The long name opens the text and the short one goes inside the parentheses: index 0 with
        // floor "G", number 3 and base "Zn" gives "North Perim Zn (G.N3)".
        name = std::string(OrientationLongName(i)) + " Perim " + base + tail + ")";
    } else {
        tail = " (" + floor + ".C" + number;
        name = "Core " + base + tail + ")";
    }
    // Only the full name takes the affixes. The suffix handed back stays without them and without
    // the closing parenthesis, as in " (G.C3", so a caller can add its own text and close it.
    ApplyNameAffixes(&name, pair, true, true);
    if (result) *result = name;
    if (suffix) *suffix = tail;
}

// --- files ---------------------------------------------------------------------------------

bool CopyTextFile(const char* source, const char* destination) {
    const std::string from = source ? source : "", to = destination ? destination : "";
    // A null or empty path is not tried and ends in the same message box as a failed copy. The
    // text does not tell which of the two files failed, as CopyTextLines returns only false.
    if (!from.empty() && !to.empty() && CopyTextLines(from, to)) return true;
    platform::MessageBox("Error opening file: " + from + " and/or " + to, std::string(),
                         platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

}  // namespace bricolar
