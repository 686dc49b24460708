// PDF report definition files: the reader and the layout (see
// tesmar/pdf_definition.h).
#include "tesmar/pdf_definition.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tesmar/pdf_writer.h"

namespace tesmar {

namespace {

// A piece of a definition line as Split cuts it. The quoted flag carries meaning that the text
// alone cannot: "" arrives as an empty text with quoted set, and a quoted 12 is refused where a
// number is wanted.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits and checks the words of a line and keeps the error for the whole parse. The caller sets
// the line number before it reads from a line, so that messages point to the right place. The
// checking methods return false through Fail, which lets callers chain them with || and stop at
// the first problem.
class Reader {
public:
    Reader(const std::string& file, int line) : m_file(file), m_line(line) {}
    bool Fail(const std::string& cause) {
        // The first cause wins: later calls leave the message untouched. Callers rely on this when
        // they report a general cause after a more precise one has been recorded.
        if (m_error.empty()) m_error = m_file + "(" + std::to_string(m_line) + "): " + cause;
        return false;
    }
    const std::string& Error() const { return m_error; }

    // Cuts a line into tokens at blanks and tabs. On failure, out may hold the tokens found before
    // the bad spot, so the caller must not use it.
    bool Split(const std::string& line, std::vector<Token>& out) {
        out.clear();
        size_t i = 0;
        while (i < line.size()) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            if (c < 32 || c == 127) return Fail("a control character in the line");
            Token t;
            // A quote opens a text just at the start of a token; in the middle of a bare word it
            // stays an ordinary character.
            if (c == '"') {
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '"') {
                        // A doubled quote stands for one quote inside the text, so "5"" pipe" is
                        // read as 5" pipe. This test must come before the closing one, or the text
                        // would end at the first of the pair.
                        if (i + 1 < line.size() && line[i + 1] == '"') {
                            t.text += '"';
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    t.text += line[i++];
                }
                if (!closed) return Fail("a text without its closing quote");
                // Without this check, "a"b would silently become two tokens.
                if (i < line.size() && line[i] != ' ' && line[i] != '\t') return Fail("no blank after a text");
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text += line[i++];
            }
            out.push_back(t);
        }
        return true;
    }

    // Reads a bare token as a number from lo to hi, both limits included; "what" names the value
    // in the message. On failure, out keeps its earlier value.
    bool Number(const Token& t, float lo, float hi, const char* what, float& out) {
        if (t.quoted || t.text.empty()) return Fail(std::string("no number for ") + what);
        char* end = nullptr;
        const double v = std::strtod(t.text.c_str(), &end);
        // The end pointer must reach the end of the token, so 12mm is refused rather than read as
        // 12. The finite test is needed because strtod also accepts inf and nan.
        if (!end || *end != '\0' || !std::isfinite(v)) return Fail(std::string("\"") + t.text + "\" is not a number (" + what + ")");
        if (v < lo || v > hi)
            return Fail(std::string(what) + " " + t.text + " is outside " + Fmt(lo) + " to " + Fmt(hi));
        out = static_cast<float>(v);
        return true;
    }

    // Shortest usual form with at most six significant digits, so 2.50 becomes 2.5. It is static
    // because Formatted uses it without a Reader.
    static std::string Fmt(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
        return b;
    }

    // One conversion with optional flags, width and precision; "%%" allowed.
    bool Format(const std::string& f, char& conversion) {
        // Zero means that no conversion has been found yet; it serves both the check for a second
        // one and the check for none at the end.
        conversion = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i] != '%') continue;
            if (i + 1 < f.size() && f[i + 1] == '%') {
                ++i;
                continue;
            }
            if (conversion) return Fail("the format \"" + f + "\" holds more than one conversion");
            size_t j = i + 1;
            while (j < f.size() && std::strchr("-+ #0", f[j])) ++j;
            // Counts the digits of width and precision together: %10.2f has three and passes,
            // %12.34f has four and is refused. Formatted sizes its buffer on this limit.
            size_t digits = 0;
            while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j, ++digits;
            if (j < f.size() && f[j] == '.') {
                ++j;
                while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j, ++digits;
            }
            // Formatted passes the format to snprintf with a single argument, so conversions that
            // take another kind of argument must not get through. A star, a length letter such as
            // l, and %n all end up here.
            if (digits > 3 || j >= f.size() || !std::strchr("fegdsFEG", f[j]))
                return Fail("the format \"" + f + "\" is not one of %f, %e, %g, %d or %s");
            conversion = f[j];
            // Continues behind the conversion letter, so a second conversion later in the text is
            // still found.
            i = j;
        }
        if (!conversion) return Fail("the format \"" + f + "\" has no conversion");
        return true;
    }

    // A value at tokens[at]: a literal, or Command:Name[n] "format".
    bool Value(const std::vector<Token>& tokens, size_t& at, PdfValue& v, bool needFormat = true) {
        if (at >= tokens.size()) return Fail("the line ends before its value");
        // Steps past the token at once; on success, at stands behind the whole value. Row uses
        // this to read values of one or two tokens one after another.
        const Token& t = tokens[at++];
        if (t.quoted) {
            // A literal leaves v.command empty, and that is how PdfValueText tells it from a
            // variable later.
            v.literal = t.text;
            return true;
        }
        if (!Variable(t.text, v)) return false;
        if (!needFormat) return true;
        // The quoted token right after a variable is taken as its format, so in a row a literal
        // cannot directly follow a variable that lacks one.
        if (at >= tokens.size() || !tokens[at].quoted) return Fail("the variable " + t.text + " has no format");
        v.format = tokens[at++].text;
        char c = 0;
        return Format(v.format, c);
    }

    // Takes Command:Name[n] apart by the first colon and the first bracket. Get:Speed[12] has them
    // at 3 and 9, which gives the command Get, the name Speed and the element 12.
    bool Variable(const std::string& s, PdfValue& v) {
        const size_t colon = s.find(':');
        const size_t open = s.find('[');
        // The order of the tests matters: an empty string has no colon and stops before back() is
        // called. Requiring the bracket at colon + 2 or later keeps the name from being empty.
        if (colon == std::string::npos || colon == 0 || open == std::string::npos || open < colon + 2 ||
            s.back() != ']')
            return Fail("\"" + s + "\" is neither a text nor a variable Command:Name[n]");
        v.command = s.substr(0, colon);
        v.name = s.substr(colon + 1, open - colon - 1);
        const std::string n = s.substr(open + 1, s.size() - open - 2);
        // At most four digits, so the atoi below cannot overflow; signs and blanks are refused
        // too.
        if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos)
            return Fail("the element of " + s + " is not a number from 0 to 9999");
        // A second colon or bracket has ended up inside one of these parts and is caught here, as
        // in A:B:C[0], whose name would be B:C.
        for (const std::string* part : {&v.command, &v.name})
            for (char c : *part)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '#')
                    return Fail("\"" + s + "\" is not a variable name");
        v.element = std::atoi(n.c_str());
        return true;
    }

    void SetLine(int line) { m_line = line; }

private:
    std::string m_file;
    int m_line;
    std::string m_error;
};

// True if the line starts with this bare word; a quoted text with the same letters does not match.
bool Word(const std::vector<Token>& t, const char* w) { return !t.empty() && !t[0].quoted && t[0].text == w; }

constexpr float kW = PdfWriter::kPageWidth, kH = PdfWriter::kPageHeight;

}  // namespace

// Reads the text line by line and keeps three pieces of state: the open section, the stack of open
// groups and the open table. Stops at the first error with file and line in error; out then holds
// what was read up to there.
bool ParsePdfDefinition(const std::string& text, const std::string& file, PdfDefinition& out, std::string& error) {
    out = PdfDefinition();
    Reader r(file, 0);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false, inTable = false;
    // This pointer and those below point into vectors of out. They stay valid because a vector
    // does not grow while one of its elements is open: new items go into the innermost open one.
    PdfSection* section = nullptr;
    std::vector<PdfItem*> groups;  // open groups, innermost last
    PdfItem* table = nullptr;
    // The list that receives the next item. With no group open it dereferences section, so it may
    // be called just while a section is open.
    auto items = [&]() -> std::vector<PdfItem>& { return groups.empty() ? section->items : groups.back()->children; };
    std::vector<Token> t;
    while (std::getline(in, line)) {
        r.SetLine(++number);
        // getline removes the newline alone, so files with CR LF line ends would otherwise keep
        // the CR in their last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 4000) return error = (r.Fail("the line is longer than 4000 characters"), r.Error()), false;
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines that start with a semicolon are skipped, even ahead of the header.
        // The lines that go on to Split therefore yield at least one token, which makes t[0] valid
        // below.
        if (first == std::string::npos || line[first] == ';') continue;
        if (!r.Split(line, t)) return error = r.Error(), false;
        // Records the cause and copies the message to the caller. After a failed Reader method the
        // message must be copied by hand, as the returns with r.Error() do.
        auto fail = [&](const std::string& cause) {
            r.Fail(cause);
            error = r.Error();
            return false;
        };
        if (!header) {
            if (!Word(t, "PDFReportDefinition") || t.size() != 2 || t[1].text != "1")
                return fail("the file does not start with \"PDFReportDefinition 1\"");
            header = true;
            continue;
        }
        if (t[0].quoted) return fail("a line starts with a text instead of a word");
        const std::string& w = t[0].text;
        // Counts the words a line must have exactly.
        auto count = [&](size_t n) {
            if (t.size() < n) return fail(w + " needs " + std::to_string(n - 1) + " values; the line ends early");
            if (t.size() > n) return fail(w + " has more values than " + std::to_string(n - 1));
            return true;
        };
        // Positions must lie on the page (inside groups: relative, still on the page).
        auto pos = [&](size_t i, size_t j, float& x, float& y) {
            return r.Number(t[i], 0, kW, "x position", x) && r.Number(t[j], 0, kH, "y position", y);
        };
        // Inside a table, Row and EndTable are the sole words accepted, so this block comes before
        // the others and each path through it leaves the iteration.
        if (inTable) {
            if (w == "Row") {
                std::vector<PdfValue> row;
                size_t at = 1;
                // Counts values rather than tokens, because a variable and its format take two
                // tokens but fill one column.
                while (at < t.size()) {
                    PdfValue v;
                    if (!r.Value(t, at, v)) return error = r.Error(), false;
                    row.push_back(v);
                }
                if (row.size() != table->columns.size())
                    return fail("the row has " + std::to_string(row.size()) + " values for " +
                                std::to_string(table->columns.size()) + " columns");
                // The + 1 is the row about to be added: at y 100 and height 20, the third row must
                // end at 160 or above the page limit.
                if (table->y + table->h * static_cast<float>(table->rows.size() + 1) > kH)
                    return fail("the table's rows run off the page");
                table->rows.push_back(row);
                continue;
            }
            if (w == "EndTable") {
                if (!count(1)) return false;
                inTable = false;
                table = nullptr;
                continue;
            }
            return fail("\"" + w + "\" inside a table (Row or EndTable expected)");
        }
        if (w == "ReportFile") {
            // If count fails, its own message has already been recorded and is kept. The short
            // circuit also keeps t[1] from being read on a line without it.
            if (!count(2) || !t[1].quoted) return fail("ReportFile needs a file name in quotes");
            const std::string& f = t[1].text;
            // Both kinds of slash and the two dot names are refused, so the stored name holds no
            // folder part. If the word appears again, the later name replaces the earlier one.
            if (f.empty() || f.find('/') != std::string::npos || f.find('\\') != std::string::npos || f == "." ||
                f == "..")
                return fail("the report file \"" + f + "\" must be a plain file name in the project's folder");
            out.reportFile = f;
            continue;
        }
        if (w == "Section") {
            if (section) return fail("a Section inside a section (EndSection missing)");
            if (!count(2) || !t[1].quoted) return fail("Section needs a title in quotes");
            out.sections.push_back(PdfSection{t[1].text, {}});
            section = &out.sections.back();
            continue;
        }
        if (w == "EndSection") {
            if (!section) return fail("EndSection without a section");
            // An open group points into this section's items, so it must be closed before the
            // section is.
            if (!groups.empty()) return fail("EndSection inside a group (EndGroup missing)");
            if (!count(1)) return false;
            section = nullptr;
            continue;
        }
        // From here on the words add to the open section or close a group, and items() needs a
        // section.
        if (!section) return fail("\"" + w + "\" outside a section");
        PdfItem item;
        // Kept for the layout, which reports image errors by this line long after the reading is
        // done.
        item.line = number;
        if (w == "Page") {
            if (!groups.empty()) return fail("a Page inside a group");
            if (!count(1)) return false;
            item.kind = PdfItem::kPage;
        } else if (w == "String") {
            // The word, x, y, size and the first token of the value make five; tokens beyond the
            // value are options.
            if (t.size() < 5) return fail("String needs x, y, size and a value; the line ends early");
            if (!pos(1, 2, item.x, item.y) || !r.Number(t[3], 4, 72, "text size", item.size))
                return error = r.Error(), false;
            size_t at = 4;
            if (!r.Value(t, at, item.value)) return error = r.Error(), false;
            // Options may come in any order; if several alignments are given, the last one holds.
            for (; at < t.size(); ++at) {
                const std::string& o = t[at].text;
                if (t[at].quoted) return fail("a text after the value");
                if (o == "Bold") item.bold = true;
                else if (o == "Left") item.align = 0;
                else if (o == "Right") item.align = 1;
                else if (o == "Centre") item.align = 2;
                else return fail("\"" + o + "\" is not Bold, Left, Right or Centre");
            }
            item.kind = PdfItem::kString;
        } else if (w == "Line") {
            if (!count(6)) return false;
            float x2 = 0, y2 = 0;
            if (!pos(1, 2, item.x, item.y) || !pos(3, 4, x2, y2) || !r.Number(t[5], 0, 20, "line width", item.width))
                return error = r.Error(), false;
            // For a line, w and h hold the end point and not a size. The layout adds the group's
            // origin to them as it does to x and y.
            item.w = x2;
            item.h = y2;
            item.kind = PdfItem::kLine;
        } else if (w == "EditBox" || w == "Group" || w == "Image") {
            // The least number of tokens that the shared checks and t[5] or t[6] below need. Group
            // and Image are held to the exact count further down, while an EditBox goes on with
            // its value.
            const size_t need = w == "EditBox" ? 6 : w == "Group" ? 6 : 7;
            if (t.size() < need) return fail(w + " needs " + std::to_string(need - 1) + " values; the line ends early");
            if (!pos(1, 2, item.x, item.y) || !r.Number(t[3], 1, kW, "width", item.w) ||
                !r.Number(t[4], 1, kH, "height", item.h))
                return error = r.Error(), false;
            if (item.x + item.w > kW || item.y + item.h > kH) return fail(w + " runs off the page");
            if (w == "EditBox") {
                float n = 0;
                if (!r.Number(t[5], 1, 1000, "maximum length", n)) return error = r.Error(), false;
                // The fraction is dropped, so 12.7 becomes 12; the lower limit of 1 keeps the
                // result from reaching zero.
                item.maxLength = static_cast<int>(n);
                size_t at = 6;
                if (!r.Value(t, at, item.value)) return error = r.Error(), false;
                if (at != t.size()) return fail("EditBox has more values than its value");
                item.kind = PdfItem::kEditBox;
            } else if (w == "Group") {
                if (!count(6) || !t[5].quoted) return fail("Group needs a title in quotes");
                item.text = t[5].text;
                item.kind = PdfItem::kGroup;
            } else {
                if (!count(7) || !t[5].quoted) return fail("Image needs a file name in quotes");
                if (!r.Number(t[6], 0.01f, 100, "scale", item.scale)) return error = r.Error(), false;
                item.text = t[5].text;
                item.kind = PdfItem::kImage;
            }
        } else if (w == "CheckBox") {
            if (!count(5)) return false;
            if (!pos(1, 2, item.x, item.y) || !r.Number(t[3], 4, 72, "side", item.w)) return error = r.Error(), false;
            size_t at = 4;
            // Read without a format, since the layout needs just the number behind the variable
            // and prints nothing.
            if (!r.Value(t, at, item.value, false)) return error = r.Error(), false;
            // A quoted text fails here: a filled one by its literal, an empty one by the missing
            // command.
            if (!item.value.literal.empty() || item.value.command.empty())
                return fail("a check box needs a variable Command:Name[n]");
            item.kind = PdfItem::kCheckBox;
        } else if (w == "Table") {
            if (t.size() < 6) return fail("Table needs x, y, row height, size and column widths; the line ends early");
            if (!pos(1, 2, item.x, item.y) || !r.Number(t[3], 4, 200, "row height", item.h) ||
                !r.Number(t[4], 4, 72, "text size", item.size))
                return error = r.Error(), false;
            // Starts at the table's left edge, so the total is its right edge: x 50 with columns
            // of 100 and 200 gives 350.
            float total = item.x;
            for (size_t i = 5; i < t.size(); ++i) {
                float c = 0;
                if (!r.Number(t[i], 1, kW, "column width", c)) return error = r.Error(), false;
                item.columns.push_back(c);
                total += c;
            }
            if (total > kW) return fail("the table's columns run off the page");
            item.kind = PdfItem::kTable;
        } else if (w == "EndGroup") {
            // Closes the innermost group and skips the code below, so no item is stored for this
            // word.
            if (groups.empty()) return fail("EndGroup without a group");
            if (!count(1)) return false;
            groups.pop_back();
            continue;
        } else {
            return fail("\"" + w + "\" is not a word of report definitions");
        }
        // Positions inside a group count from its corner, so they are compared with its width and
        // height and not with its place on the page.
        if (!groups.empty()) {
            const PdfItem& g = *groups.back();
            if (item.x > g.w || item.y > g.h) return fail(w + " lies outside its group");
        }
        std::vector<PdfItem>& list = items();
        if (list.size() >= 100000) return fail("too many objects");
        list.push_back(item);
        if (item.kind == PdfItem::kGroup) {
            // With 16 groups open, the next one is refused. This also bounds the recursion in
            // Layout::Items.
            if (groups.size() >= 16) return fail("groups nested more than 16 deep");
            // The pointer must be taken from the stored copy, as the local item is gone after this
            // iteration. The children that follow go into that copy.
            groups.push_back(&list.back());
        }
        if (item.kind == PdfItem::kTable) {
            inTable = true;
            table = &list.back();
        }
    }
    r.SetLine(number);
    auto fail = [&](const std::string& cause) {
        r.Fail(cause);
        error = r.Error();
        return false;
    };
    // A file of nothing but blank lines and comments ends up here too. The checks after it go from
    // the innermost construct outwards, so a file cut off inside a table in a group is reported
    // for the table.
    if (!header) return fail("the file is empty (\"PDFReportDefinition 1\" expected)");
    if (inTable) return fail("the file ends inside a table (EndTable missing)");
    if (!groups.empty()) return fail("the file ends inside a group (EndGroup missing)");
    if (section) return fail("the file ends inside a section (EndSection missing)");
    if (out.sections.empty()) return fail("the definition holds no section");
    return true;
}

namespace {

// Prints a variable's text or number with a format that Reader::Format has accepted. The first
// loop finds the conversion letter again, skipping %% pairs, because the argument's type must
// match it.
std::string Formatted(const std::string& format, const std::string& text, double number, bool isText) {
    char conversion = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && !std::isalpha(static_cast<unsigned char>(format[j]))) ++j;
        if (j < format.size()) conversion = format[j];
        break;
    }
    // The 1200 covers a width or precision of up to 999 on top of the format and the text;
    // snprintf stops at the buffer's end in any case.
    std::vector<char> b(1200 + format.size() + text.size());
    // The format was checked when read: one conversion, width and precision
    // of at most three digits together.
    if (conversion == 's') std::snprintf(b.data(), b.size(), format.c_str(), isText ? text.c_str() : Reader::Fmt(static_cast<float>(number)).c_str());
    else if (isText) return text;
    else if (conversion == 'd') std::snprintf(b.data(), b.size(), format.c_str(), static_cast<int>(std::lround(std::fmax(-2e9, std::fmin(2e9, number)))));
    else std::snprintf(b.data(), b.size(), format.c_str(), number);
    return b.data();
}

// Draws items into a writer. It holds references to the writer, the reader function and the
// folder, which must outlive it; error is set when Items returns false.
struct Layout {
    PdfWriter& pdf;
    const PdfVariableReader& read;
    const std::string& folder;
    std::string error;

    // Draws a list in order, with ox and oy as the corner its positions count from: zero for a
    // section, the group's own corner for its children. Stops at the first image that fails.
    bool Items(const std::vector<PdfItem>& items, float ox, float oy) {
        for (const PdfItem& it : items) {
            const float x = ox + it.x, y = oy + it.y;
            switch (it.kind) {
            case PdfItem::kPage: pdf.NewPage(); break;
            case PdfItem::kString:
                pdf.Text(x, y, PdfValueText(it.value, read), it.size, it.bold,
                         it.align == 1 ? PdfWriter::kRight : it.align == 2 ? PdfWriter::kCentre : PdfWriter::kLeft);
                break;
            case PdfItem::kLine: pdf.Line(x, y, ox + it.w, oy + it.h, it.width); break;
            case PdfItem::kEditBox: {
                std::string text = PdfValueText(it.value, read);
                // The limit counts bytes, so a character of several bytes counts as more than one.
                if (static_cast<int>(text.size()) > it.maxLength) text.resize(static_cast<size_t>(it.maxLength));
                pdf.Rect(x, y, it.w, it.h, 0.5f);
                // The text size follows the box height, between 4 and 10: a box 20 high gets 10
                // and its text at y + 15, a box 5 high gets 4 and its text at y + 3.
                const float size = std::max(4.0f, std::min(10.0f, it.h - 2));
                pdf.Text(x + 3, y + it.h - std::max(2.0f, (it.h - size) / 2), text, size);
                break;
            }
            case PdfItem::kCheckBox: {
                std::string text;
                double number = 0;
                bool isText = false;
                const bool has = read(it.value, text, number, isText);
                // Ticked for a number above zero. A variable that cannot be read, or one that
                // holds a text, leaves the box empty.
                pdf.CheckBox(x, y, it.w, has && !isText && number > 0);
                break;
            }
            case PdfItem::kTable: {
                float cy = y;
                // cy moves down by one row height and cx by the column widths, restarting at the
                // left edge for each row. With height 20 and size 10 the text stands 15 below the
                // top of its cell.
                for (const auto& row : it.rows) {
                    float cx = x;
                    for (size_t c = 0; c < row.size() && c < it.columns.size(); ++c) {
                        pdf.Rect(cx, cy, it.columns[c], it.h, 0.5f);
                        pdf.Text(cx + 3, cy + it.h - std::max(2.0f, (it.h - it.size) / 2), PdfValueText(row[c], read),
                                 it.size);
                        cx += it.columns[c];
                    }
                    cy += it.h;
                }
                break;
            }
            case PdfItem::kImage: {
                // A name with a leading slash is used as it is. Others are appended to the folder
                // with nothing in between, so the folder must bring its own trailing slash.
                const std::string path =
                    !it.text.empty() && it.text[0] == '/' ? it.text : folder + it.text;
                // Only a regular file is read: a folder opens as a stream on
                // this system and its first read throws from inside the buffer.
                std::error_code ec;
                std::string bytes;
                bool readable = std::filesystem::is_regular_file(path, ec);
                if (readable) {
                    std::ifstream f(path, std::ios::binary);
                    std::ostringstream all;
                    // Copying a buffer sets the fail state if no character was copied, so an empty
                    // file counts as unreadable and gets the message below.
                    readable = f && static_cast<bool>(all << f.rdbuf());
                    bytes = all.str();
                }
                if (!readable && bytes.empty()) {
                    error = path + ": the image cannot be read (line " + std::to_string(it.line) + ")";
                    return false;
                }
                std::string why;
                // The scale multiplies both sides: an image 100 by 60 at scale 0.5 is drawn 50 by
                // 30.
                if (!pdf.Jpeg(bytes, x, y, it.w * it.scale, it.h * it.scale, why)) {
                    error = path + ": " + why + " (line " + std::to_string(it.line) + ")";
                    return false;
                }
                break;
            }
            case PdfItem::kGroup:
                pdf.Rect(x, y, it.w, it.h, 0.75f);
                pdf.Text(x + 4, y + 12, it.text, 10, true);
                // The group's corner becomes the origin, and nested groups add up: a child at 10,
                // 20 in a group at 100, 50 is drawn at 110, 70.
                if (!Items(it.children, x, y)) return false;
                break;
            }
        }
        return true;
    }
};

}  // namespace

// The printable text of a value: the literal, the formatted variable, or n/a if there is no reader
// function or it returns false. A missing variable thus does not stop the report.
std::string PdfValueText(const PdfValue& value, const PdfVariableReader& read) {
    if (value.command.empty()) return value.literal;
    std::string text;
    double number = 0;
    bool isText = false;
    if (!read || !read(value, text, number, isText)) return "n/a";
    return Formatted(value.format, text, number, isText);
}

// Starts a new page for each section and saves at the end, so a failed image returns before Save
// is called. The target is path as given by the caller; the definition's reportFile is not looked
// at here.
bool WritePdfDefinition(const PdfDefinition& def, const std::string& definitionFolder, const PdfVariableReader& read,
                        const std::string& path, std::string& error) {
    PdfWriter pdf;
    Layout layout{pdf, read, definitionFolder, {}};
    for (const PdfSection& s : def.sections) {
        pdf.NewPage();
        if (!layout.Items(s.items, 0, 0)) {
            error = layout.error;
            return false;
        }
    }
    return pdf.Save(path, error);
}

}  // namespace tesmar
