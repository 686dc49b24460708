// Keyword lines of the input-file writer: value texts, list brackets, line
// breaking, expressions and the escaping of names and texts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cindrel/cindrel.h"
#include "extora/writer.h"
#include "internal.h"
#include "model_read.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "writer_core.h"

namespace extora {
namespace {

// Shared by ValueExpression and DefaultExpression, which each test their own callback, so a source
// may supply one and leave the other to the library.
ExpressionTextSource g_expressions;
// Grows with each Message and Note until ClearMessages. WriterMessages hands out a reference to
// it, so a caller's view changes with later writes.
std::vector<std::string> g_messages;

// Without a model no word counts as reserved. The parameter is a copy, so the library gets the
// address of a local, not of the data table.
bool IsReserved(std::int32_t w) { return Model() != nullptr && Model()->IsReservedValue(&w) != 0; }

// Replaces one for one, so the length is kept and a CR LF pair becomes two spaces.
std::string NoLineEnds(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

void SetExpressionTextSource(ExpressionTextSource source) { g_expressions = std::move(source); }
const std::vector<std::string>& WriterMessages() { return g_messages; }

namespace wr {

void ClearMessages() { g_messages.clear(); }

// Stores the text before the dialog opens. Note records in the same list but reports to stderr.
void Message(const std::string& text) {
    g_messages.push_back(text);
    platform::MessageBox(text, "Extora", platform::MB_OK | platform::MB_ICONERROR);
}

void Note(const std::string& text) {
    g_messages.push_back(text);
    std::fprintf(stderr, "Extora: %s\n", text.c_str());
}

// Without an installed source the texts come from the data-model library.
// Its texts are at most 4,095 characters.
std::string ValueExpression(int command, int keyword, int element, int ref) {
    if (g_expressions.value) return g_expressions.value(command, keyword, element, ref);
    std::string buffer(4096, '\0');
    // The buffer has one byte more than the longest text and starts zero-filled, so c_str() finds
    // the end. The result n only tells whether there is a text; its value is not used as a length.
    const int n = CindrelGetExpressionText(command, keyword, element, ref, buffer.data(), 0, 0);
    return n > 0 ? std::string(buffer.c_str()) : std::string();
}
// Works like ValueExpression, but asks the library with reference 0 and 8 as the next-to-last
// argument. Only an installed callback receives set.
std::string DefaultExpression(int command, int keyword, int element, int set) {
    if (g_expressions.userDefault) return g_expressions.userDefault(command, keyword, element, set);
    (void)set;
    std::string buffer(4096, '\0');
    const int n = CindrelGetExpressionText(command, keyword, element, 0, buffer.data(), 8, 0);
    return n > 0 ? std::string(buffer.c_str()) : std::string();
}

// ---- Line breaking --------------------------------------------------------

void Line::Piece(const std::string& piece) {
    // Exactly 77 characters still fit. With 70 on the line, a piece of 8 makes 78 and moves down
    // behind nine spaces, leaving the count at 17. A piece of 69 or more gets no indent, since 9 +
    // 69 passes 77.
    if (piece.size() + sinceBreak > 77) {
        text += "\n";
        sinceBreak = 0;
        if (9 + piece.size() <= 77) {
            text += "         ";
            sinceBreak = 9;
        }
    }
    // A piece longer than a line is still written whole, on a line of its own.
    text += piece;
    // Adds the full size, so a piece must hold no newline or the count would no longer match the
    // last line.
    sinceBreak += piece.size();
}

void Line::Expression(const std::string& expression, bool insideBrackets, bool firstElement) {
    std::string body;
    for (char c : expression)
        if (c != '\r') body += c;
    // The braces are added before measuring, so they count towards the width.
    const std::string full = "{" + body + "}";
    const std::size_t nl = full.find('\n');
    const bool oneLine = nl == std::string::npos;
    // Only the part up to the first newline has to fit behind the present text; the expression's
    // own line breaks are kept.
    const std::size_t firstLine = oneLine ? full.size() : nl;
    // Because the test below uses >=, a one-line expression in brackets may fill the line to 77
    // characters, as in Piece, and any other to 79.
    const std::size_t limit = oneLine && insideBrackets ? 78 : 80;
    if (sinceBreak + firstLine >= limit) {
        text += "\n";
        sinceBreak = 0;
        // A first element that moves down starts at column zero; only later ones are indented.
        // After a 22-character line start and "( ", a first expression of 53 fits (77), while one
        // of 54 moves down.
        if (!firstElement && 9 + firstLine < limit) {
            text += "         ";
            sinceBreak = 9;
        }
    }
    // Lines longer than the limit are written as they are: the expression is
    // never left out.
    text += full;
    const std::size_t last = full.rfind('\n');
    // After a multi-line expression the count restarts behind its last newline: "{a", newline,
    // "bc}" leaves 3.
    sinceBreak = last == std::string::npos ? sinceBreak + full.size() : full.size() - last - 1;
}

// ---- Values ---------------------------------------------------------------

// The symbol to write for a stored symbol index of a keyword of symbol type
// keywordType; 0 when the index lies outside the symbol table. errant is set
// when no symbol of the keyword's type has the stored symbol's value.
int SymbolToWrite(const ModelTables& t, std::int32_t stored, int keywordType, bool& errant) {
    errant = false;
    const SymbolRecord* s = SymbolAt(t, stored);
    if (s == nullptr) return 0;
    // A keyword type of 0 accepts a symbol of any type.
    if (s->symbolType == keywordType || keywordType == 0) return stored;
    const int n = t.symbolCounts[0];
    // A component's name in a list that takes that command's components
    // (the list's hidden word "*" + the command's name) is written as it is.
    if (s->symbolType >= 1 && s->symbolType <= 99 && keywordType > 99) {
        std::string hidden;
        // Takes the first command with the stored symbol's type and then stops, as hidden holds at
        // least the "*".
        for (int c = 1; c <= t.numCommands && hidden.empty(); ++c)
            if (t.commands[c - 1].symbolType == s->symbolType) hidden = "*" + Trimmed(t.commands[c - 1].name, 16);
        for (int i = 1; i <= n && !hidden.empty(); ++i)
            if (t.symbols[i - 1].symbolType == keywordType && Trimmed(t.symbols[i - 1].name, 32) == hidden) return stored;
    }
    // Otherwise the symbol is translated by value, and the lowest matching index wins: if the
    // stored symbol has value 3, the first symbol of the keyword's type with value 3 is written.
    for (int i = 1; i <= n; ++i)
        if (t.symbols[i - 1].symbolType == keywordType && t.symbols[i - 1].value == s->value) return i;
    // The stored index is still returned, so the caller can write the name and report it.
    errant = true;
    return stored;
}

std::string SymbolText(const ModelTables& t, int symbol) {
    const SymbolRecord* s = SymbolAt(t, symbol);
    if (s == nullptr) return std::string();
    const std::string name = Trimmed(s->name, 32);
    // Symbol types up to 99 are quoted, with inner quotes doubled; higher types are written bare.
    return s->symbolType <= 99 ? QuoteName(name) : name;
}

}  // namespace wr

std::string FormatNumber(float value) {
    // Must come before the loop, because NaN never equals itself and would fail each read-back.
    if (std::isnan(value) || std::isinf(value)) return platform::FormatC("%g", static_cast<double>(value));
    // Finds the fewest digits that read back as the same float. 0.1 passes with 6 digits; 16777216
    // fails with 6 and 7 and passes with 8. Nine digits are enough for any finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::string s = platform::FormatC("%.*g", digits, static_cast<double>(value));
        if (platform::StrtofC(s.c_str(), nullptr) == value) return s;
    }
    return platform::FormatC("%.9g", static_cast<double>(value));
}

// An inner quote is doubled, so a"b becomes "a""b".
std::string QuoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : NoLineEnds(name)) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Same scheme with stars: a*b becomes *a**b*.
std::string StarText(const std::string& text) {
    std::string out = "*";
    for (char c : NoLineEnds(text)) {
        out += c;
        if (c == '*') out += '*';
    }
    return out + "*";
}

namespace wr {

// One keyword line of a component (nothing when no value is selected).
// Answers true when a line was written.
bool KeywordLine(std::string& out, const ModelTables& t, int command, int ref, int keyword, const StatusChoice& choice,
                 const char* context) {
    const KeywordRecord* k = KeywordAt(t, keyword);
    const CommandRecord* c = CommandAt(t, command);
    if (k == nullptr || c == nullptr) return false;
    const int type = k->type;
    const bool list = type > 10;
    const bool all = choice.optionLists && type == 20;
    // For type 20 with optionLists set even status 0 is selected; otherwise status 0 never is,
    // whatever the choice says.
    auto selected = [&](int status) { return all || (status != 0 && choice.Selects(status)); };
    const bool numeric = IsNumericType(type);
    const bool symbolic = IsSymbolicType(type) || type == 20;
    const int numValues = std::max(1, k->numValues);

    // The values to write: for lists the elements in use, all with the
    // first value's status.
    std::vector<rd::Element> values;
    const rd::Element first = rd::Read(t, command, ref, keyword, 0);
    if (!first.ok) return false;
    if (list) {
        if (!selected(first.status)) return false;
        // The list's pointer word (a value distance beyond the value) names
        // its elements; a reserved marker there means no elements.
        const long long pointerWord = rd::StatusIndex(t, command, ref, keyword, 0) + 2LL * c->valueDistance;
        const std::int32_t* pw = DataAt(t, pointerWord);
        if (pw == nullptr || IsReserved(*pw)) return false;
        const long long p = rd::ListIndex(t, command, ref, keyword);
        if (p < 0) return false;
        const std::int32_t count = t.data[p - 1];
        const std::int32_t capacity = t.data[p];
        const int width = type == 14 ? 8 : 1;
        // Stops at the smaller of the two numbers, so a count of 5 with a capacity of 3 reads
        // three elements.
        for (int e = 0; e < count && e < capacity; ++e) {
            const std::int32_t* w = DataAt(t, p + 1 + static_cast<long long>(e) * width);
            if (w == nullptr) break;
            rd::Element v;
            v.ok = true;
            v.status = first.status;
            v.word = *w;
            values.push_back(v);
        }
        if (values.empty()) return false;
    } else {
        const int considered = numeric || IsSymbolicType(type) ? numValues : 1;
        // Trailing unselected values are cut off, but gaps before the last selected one stay. If
        // only the third of four is selected, three remain and the first two are written as &D.
        int last = -1;
        for (int e = 0; e < considered; ++e) {
            const rd::Element v = rd::Read(t, command, ref, keyword, e);
            values.push_back(v);
            if (v.ok && selected(v.status)) last = e;
        }
        if (last < 0) return false;
        values.resize(static_cast<std::size_t>(last) + 1);
    }

    // Built apart from out and appended only at the end, so an early return leaves out untouched.
    Line line;
    // The name is a fixed field of 16 characters, with nulls turned into blanks, so the line start
    // is always 22 characters long.
    std::string name(k->name, 16);
    for (char& ch : name)
        if (ch == '\0') ch = ' ';
    line.text = "   " + name + " = ";
    line.sinceBreak = line.text.size();

    if (type == 4 || type == 14) {
        if (k->numValues >= 2 || type == 14) {
            Message(std::string("Cindrel: ") + context + " Error:  Cannot write list of literal values.");
            return false;
        }
        const rd::Element& v = values[0];
        // An even status means the value is held as an expression, an odd one as literal text.
        if (v.status % 2 == 0) {
            line.Expression(ValueExpression(command, keyword, 0, ref), false, true);
        } else {
            line.Piece(StarText(rd::ReadText(t, command, ref, keyword)));
        }
        out += line.text + "\n";
        return true;
    }

    if (!numeric && !symbolic) return false;
    const bool brackets = list || numValues > 1;
    if (brackets) line.Piece("( ");
    bool firstElement = true;
    for (std::size_t e = 0; e < values.size(); ++e) {
        const rd::Element& v = values[e];
        const bool sel = v.ok && selected(v.status);
        if (numeric) {
            // For these four statuses the expression is written instead of the word, so the word
            // is not tested for the reserved marker.
            if (sel && !(v.status == 4 || v.status == 6 || v.status == 12 || v.status == 14) && IsReserved(v.word))
                break;  // a reserved value ends the values
        }
        std::string piece;
        bool expression = false;
        if (numeric) {
            if (!sel) piece = "&D";
            else if (v.status == 4 || v.status == 6 || v.status == 12 || v.status == 14) expression = true;
            else piece = FormatNumber(v.number());
        } else {
            // Here any positive even status means an expression. The check above zero matters for
            // option lists, where status 0 can be selected and the word itself must be written.
            if (sel && v.status % 2 == 0 && v.status > 0) {
                expression = true;
            } else if (!sel || IsReserved(v.word)) {
                piece = "&D";
            } else {
                bool errant = false;
                const int symbol = SymbolToWrite(t, v.word, k->symbolType, errant);
                if (symbol == 0) {
                    Message("Writing symbol value outside the symbol table: '" + line.text + "'");
                    continue;
                }
                piece = SymbolText(t, symbol);
                if (errant) Message("Writing errant symbol value: '" + line.text + piece + "'");
            }
        }
        // Written only once the element has its text, so a skipped element leaves no stray comma.
        if (!firstElement) line.Piece(", ");
        if (expression) line.Expression(ValueExpression(command, keyword, static_cast<int>(e), ref), brackets, firstElement);
        else line.Piece(piece);
        firstElement = false;
    }
    // Without brackets an empty result is dropped; with brackets the empty pair is still written
    // and counts as a line.
    if (firstElement && !brackets) return false;  // nothing was written after all
    if (brackets) line.Piece(" )");
    out += line.text + "\n";
    return true;
}

}  // namespace wr

// Appends to out and returns the number of keyword lines, or 0 when no tables are loaded.
int WriteKeywordLines(std::string& out, int command, int ref, const StatusChoice& choice) {
    const ModelTables* t = CurrentTables();
    if (t == nullptr) return 0;
    return wr::ComponentLines(out, *t, command, ref, choice, "WriteKeywordData()");
}

namespace wr {

int ComponentLines(std::string& out, const ModelTables& t, int command, int ref, const StatusChoice& choice,
                   const char* context) {
    int n = 0;
    const std::vector<int> keywords = rd::ComponentKeywords(t, command, ref);
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const KeywordRecord& k = *KeywordAt(t, keywords[i]);
        // Keywords whose name starts with a star are not written.
        if (k.name[0] == '*') continue;
        // Writes only keywords whose offset rises above that of the one just before in the list,
        // even if that one was itself skipped. With offsets 10, 14, 14, 18 the second 14 is left
        // out, so the same data is not written twice.
        if (i > 0 && k.dataOffset <= KeywordAt(t, keywords[i - 1])->dataOffset) continue;
        if (KeywordLine(out, t, command, ref, keywords[i], choice, context)) ++n;
    }
    return n;
}

}  // namespace wr
}  // namespace extora
