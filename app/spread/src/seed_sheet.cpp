// The seed sheet reader. See seed_sheet.h.
#include "spread/seed_sheet.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace spread {

namespace {

// Upper limits for the size line, so that a damaged file cannot ask for an enormous sheet.
constexpr int kMaxSeedCols = 1024;
constexpr int kMaxSeedRows = 16384;

// Thrown by the helpers below with only the reason; ReadSeedSheetText catches it and adds the file
// name and line number.
struct Fail {
    std::string reason;
};

// Splits off the next blank-separated word of s from p.
bool NextWord(const std::string& s, size_t& p, std::string& word) {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    // With nothing but blanks left, word keeps its old value and p stands at the end of the line.
    if (p >= s.size()) return false;
    const size_t b = p;
    while (p < s.size() && s[p] != ' ' && s[p] != '\t') ++p;
    word = s.substr(b, p - b);
    return true;
}

// The end pointer check makes the whole word count: "12x" is refused although from_chars reads 12
// from it. Leading blanks and a plus sign are refused too, a minus sign is accepted.
bool ToInt(const std::string& w, int& v) {
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

bool ToDouble(const std::string& w, double& v) {
    const char* b = w.data();
    // from_chars does not take a leading plus, so it is skipped here. It does read words such as
    // "inf" and "nan", which the isfinite test then turns away.
    if (!w.empty() && *b == '+') ++b;
    auto r = std::from_chars(b, w.data() + w.size(), v);
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(v);
}

bool IsColour(const std::string& w) {
    if (w == "-") return true;
    if (w.size() != 7 || w[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(w[i]))) return false;
    return true;
}

bool IsFormat(const std::string& w) {
    if (w == "-" || w == "%d" || w == "%g") return true;
    // The shortest accepted form has four characters. In "%.2f" the part between "%." and "f" is
    // "2"; "%.15f" passes as well, while "%.16f" is over the limit and "%.f" is too short.
    if (w.size() < 4 || w.compare(0, 2, "%.") != 0 || w.back() != 'f') return false;
    int digits = 0;
    return ToInt(w.substr(2, w.size() - 3), digits) && digits >= 0 && digits <= 15;
}

// Takes the position by value, so checking for leftovers does not move the caller's place in the
// line.
void ExpectEnd(const std::string& line, size_t p) {
    std::string extra;
    if (NextWord(line, p, extra)) throw Fail{"unexpected \"" + extra + "\" at the end of the line"};
}

// Reads the next word as a whole number within lo and hi, both included, and moves p past it. The
// text in what goes into the messages only.
int ReadCount(const std::string& line, size_t& p, const char* what, int lo, int hi) {
    std::string w;
    int v = 0;
    if (!NextWord(line, p, w)) throw Fail{std::string("the line ends before its ") + what};
    if (!ToInt(w, v) || v < lo || v > hi)
        throw Fail{std::string("the ") + what + " \"" + w + "\" is not a whole number from " + std::to_string(lo) +
                   " to " + std::to_string(hi)};
    return v;
}

// A text in double quotes (a quote inside doubled) filling the rest of a line.
std::string ReadQuoted(const std::string& rest) {
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') throw Fail{"the text is not in double quotes"};
    std::string text;
    // The loop covers what lies between the outer quotes, so a text of just two quotes gives an
    // empty string.
    for (size_t i = 1; i + 1 < rest.size(); ++i) {
        if (rest[i] == '"') {
            // The index test keeps the closing quote from serving as the second half of a pair.
            // Thus \"a\"\"b\" reads as a\"b, but \"a\"\" fails, because its last quote already
            // ends the text.
            if (i + 2 < rest.size() && rest[i + 1] == '"') {
                text += '"';
                ++i;
                continue;
            }
            throw Fail{"a quote inside the text is not doubled"};
        }
        text += rest[i];
    }
    return text;
}

// A cell line holds address, kind, format, lock, background and text colour, then the value. Those
// six words are checked before the sheet is changed; a bad value still throws before the dress is
// set.
void ReadCell(const std::string& line, size_t p, SheetModel& sheet) {
    std::string addr, kind, format, lock, back, fore;
    if (!NextWord(line, p, addr) || !NextWord(line, p, kind) || !NextWord(line, p, format) ||
        !NextWord(line, p, lock) || !NextWord(line, p, back) || !NextWord(line, p, fore))
        throw Fail{"the cell line is cut short"};
    int col = 0, row = 0;
    if (!ParseCellName(addr, col, row)) throw Fail{"\"" + addr + "\" is not a cell name"};
    if (!sheet.InSheet(col, row))
        throw Fail{"cell " + addr + " lies outside the sheet's size of " + std::to_string(sheet.MaxCols()) +
                   " columns and " + std::to_string(sheet.MaxRows()) + " rows"};
    if (kind != "N" && kind != "T" && kind != "F") throw Fail{"unknown cell kind \"" + kind + "\" (N, T or F)"};
    if (!IsFormat(format)) throw Fail{"\"" + format + "\" is not a number format"};
    if (lock != "0" && lock != "1") throw Fail{"the lock \"" + lock + "\" is not 0 or 1"};
    if (!IsColour(back) || !IsColour(fore)) throw Fail{"a colour is not \"-\" or #rrggbb"};
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size()) throw Fail{"the cell line is cut short"};
    // The value is the rest of the line, so formulas and quoted texts may contain blanks. Trailing
    // blanks count as well: a number or quoted text followed by one is refused.
    const std::string rest = line.substr(p);
    if (kind == "N") {
        double v = 0;
        if (!ToDouble(rest, v)) throw Fail{"\"" + rest + "\" is not a number"};
        sheet.SetFloat(col, row, v);
    } else if (kind == "T") {
        sheet.SetText(col, row, ReadQuoted(rest));
    } else {
        if (rest[0] != '=') throw Fail{"the formula does not start with '='"};
        if (!sheet.SetFormula(col, row, rest)) throw Fail{"the formula \"" + rest + "\" does not read"};
    }
    SheetModel::Dress d;
    d.format = format == "-" ? std::string() : format;
    d.locked = lock == "1";
    d.back = back == "-" ? std::string() : back;
    d.text = fore == "-" ? std::string() : fore;
    // A dash stands for "not set" and becomes an empty string. A cell with no format, lock or
    // colour gets no dress at all.
    if (!d.format.empty() || d.locked || !d.back.empty() || !d.text.empty()) sheet.SetDress(col, row, d);
}

}  // namespace

// Fills the sheet from text in one pass, or fails and leaves it empty with size 0. Lines must come
// in the order header, size, contents, end. Success clears error.
bool ReadSeedSheetText(const std::string& text, const std::string& name, SheetModel& sheet, std::string& error) {
    sheet.Reset();
    sheet.SetMaxCols(0);
    sheet.SetMaxRows(0);
    // Recalculation stays suspended while cells arrive one by one; both the success and the
    // failure return resume it.
    sheet.SuspendRecalc();
    int lineNo = 0;
    bool header = false, sized = false, ended = false;
    size_t pos = 0;
    try {
        while (pos < text.size()) {
            size_t e = text.find('\n', pos);
            std::string line = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
            // A last line without a line feed is still read: pos then jumps to the end of the text
            // and the loop stops.
            pos = e == std::string::npos ? text.size() : e + 1;
            ++lineNo;
            // One carriage return at the end is dropped, so CR LF files read like LF files. Any
            // other carriage return, or a NUL, fails the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos)
                throw Fail{"the line holds a control character"};
            size_t p = 0;
            std::string word;
            // Blank lines and lines starting with # are skipped before all the order checks, so
            // they may stand ahead of the header and after the end line.
            if (!NextWord(line, p, word) || word[0] == '#') continue;
            if (ended) throw Fail{"text after the end line"};
            if (!header) {
                std::string version;
                if (word != "TermovaSheet" || !NextWord(line, p, version) || version != "1")
                    throw Fail{"the first line is not \"TermovaSheet 1\""};
                ExpectEnd(line, p);
                header = true;
                continue;
            }
            if (word == "size") {
                if (sized) throw Fail{"a second size line"};
                const int cols = ReadCount(line, p, "number of columns", 1, kMaxSeedCols);
                const int rows = ReadCount(line, p, "number of rows", 1, kMaxSeedRows);
                ExpectEnd(line, p);
                sheet.SetMaxCols(cols);
                sheet.SetMaxRows(rows);
                sized = true;
            } else if (!sized) {
                // Everything else needs the size first, because the column and row checks below
                // compare against the sheet's limits.
                throw Fail{"\"" + word + "\" before the size line"};
            } else if (word == "hidecol" || word == "hiderow") {
                const bool col = word == "hidecol";
                // Column and row 0 are accepted here and for widths and heights, whereas the
                // header and wrap lines start at column 1.
                const int n = ReadCount(line, p, col ? "column" : "row", 0, col ? sheet.MaxCols() : sheet.MaxRows());
                ExpectEnd(line, p);
                if (col) sheet.ShowCol(n, false);
                else sheet.ShowRow(n, false);
            } else if (word == "colwidth" || word == "rowheight") {
                const bool col = word == "colwidth";
                const int n = ReadCount(line, p, col ? "column" : "row", 0, col ? sheet.MaxCols() : sheet.MaxRows());
                std::string w;
                double size = 0;
                if (!NextWord(line, p, w)) throw Fail{"the line ends before its size"};
                if (!ToDouble(w, size) || size < 0 || size > 1000) throw Fail{"the size \"" + w + "\" is not 0-1000"};
                ExpectEnd(line, p);
                if (col) sheet.SetColWidth(n, size);
                else sheet.SetRowHeight(n, size);
            } else if (word == "header") {
                const int n = ReadCount(line, p, "column", 1, sheet.MaxCols());
                while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
                sheet.SetColHeader(n, ReadQuoted(line.substr(p)));
            } else if (word == "wrap") {
                const int n = ReadCount(line, p, "column", 1, sheet.MaxCols());
                ExpectEnd(line, p);
                sheet.SetColWrap(n, true);
            } else if (word == "cell") {
                ReadCell(line, p, sheet);
            } else if (word == "end") {
                ExpectEnd(line, p);
                ended = true;
            } else {
                throw Fail{"unknown line \"" + word + "\""};
            }
        }
        if (!header) throw Fail{"the file holds no sheet"};
        // The end line is required so that a file cut off between two complete lines is noticed
        // instead of passing as a smaller sheet.
        if (!ended) throw Fail{"the file ends before its end line (cut short)"};
    } catch (const Fail& f) {
        // The message has the form name(12): reason. For the two checks after the loop the number
        // is that of the last line read, or 0 for an empty text.
        error = name + "(" + std::to_string(lineNo) + "): " + f.reason;
        sheet.Reset();
        sheet.SetMaxCols(0);
        sheet.SetMaxRows(0);
        sheet.ResumeRecalc();
        return false;
    }
    sheet.ResumeRecalc();
    error.clear();
    return true;
}

bool ReadSeedSheet(const std::string& path, SheetModel& sheet, std::string& error) {
    // Binary mode hands over the bytes unchanged, leaving the treatment of carriage returns to
    // ReadSeedSheetText.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that cannot be opened leaves the sheet in the same empty state as a failed read.
        // Recalculation has not been suspended at this point, so there is nothing to resume.
        sheet.Reset();
        sheet.SetMaxCols(0);
        sheet.SetMaxRows(0);
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    return ReadSeedSheetText(all.str(), path, sheet, error);
}

}  // namespace spread
