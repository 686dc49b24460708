// Lexer, parser driver and node-building actions; ExpParse and the helpers a
// name callback may call while a parse runs.
#include "internal.hpp"

#include <cfloat>
#include <limits>
#include <cmath>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace formulon::detail {
namespace {

// Turns expression text into a list of nodes in postfix order. runParser runs a table-driven
// shift/reduce loop, draws tokens from lex when a state needs one, and calls reduceAction on each
// reduction, which appends nodes to the caller's list. Argument counts live on a stack of frames:
// the lexer opens one when it recognises a function name, argument reductions count into the
// innermost, and reducing the call closes it. parse publishes its state in a thread-local pointer,
// so that addBuildingElementNode and addArgument can act on the running parse from inside the name
// callback.
constexpr int kStackDepth = 200;
// The excerpt in a syntax error starts up to 10 characters before the read position and holds up
// to 19: with the position at offset 25 it covers offsets 15 to 33.
constexpr int kContextBefore = 10;
constexpr int kContextLength = 19;
constexpr int kUnknownToken = -1;

// Character classes of the C library's default locale, whatever locale the
// host has set.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// '#' counts as a name character so that aliases such as #SV are read as one name. Digits and '_'
// can continue a name but not begin one, because lex enters lexName only on a letter or '#'.
bool isNameChar(char c) { return isAlpha(c) || isDigit(c) || c == '_' || c == '#'; }

bool equalsNoCase(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// strtod follows the process locale, so under one with a decimal comma "1.5" would stop at 1. The
// "C" locale object is created once and kept; plain strtod serves only when it cannot be created.
double toDoubleC(const char* text) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

// Converting a double beyond float's range is undefined behaviour in C++, so such values become
// infinities before the cast.
float toFloat(double d) {
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// One open call or table. Calls nest, so the last frame belongs to the innermost one, and its
// count is the arguments completed so far.
struct Frame {
    int count;
    int functionCode;  // code the name callback sees while this frame is innermost
};

// Everything one parse needs. The list and error belong to the caller; pos moves forward through
// the text, and name is a buffer reused for each name token.
struct ParseState {
    const char* start = nullptr;
    const char* pos = nullptr;
    ExpParsedList** list = nullptr;
    ExpNameCallback callback = nullptr;
    ExpError* error = nullptr;
    // Adding to the end of a deque leaves existing elements where they are, so a frame address
    // handed out by addArgument survives the opening of further frames.
    std::deque<Frame> frames;
    std::string name;
    const char* tokenStart = nullptr;  // where the token last read begins
};

// Null while no parse runs on this thread; otherwise the state of the innermost parse, which lives
// on parse's stack.
thread_local ParseState* g_parse = nullptr;
// The characters of the parse's syntax error (1-based, 0 none).
thread_local int g_errorFirst = 0, g_errorLast = 0;

int currentFunctionCode(const ParseState& ps) { return ps.frames.empty() ? 0 : ps.frames.back().functionCode; }

void openFrame(ParseState& ps, int functionCode) { ps.frames.push_back({0, functionCode}); }

int closeFrame(ParseState& ps) {
    if (ps.frames.empty()) return 0;
    int count = ps.frames.back().count;
    ps.frames.pop_back();
    return count;
}

// ---- lexer ----------------------------------------------------------------------

struct DottedOperator {
    const char* text;
    int token;
};
// Matched with exact case, upper only. No spelling is a prefix of another, so the order of the
// rows does not affect the result.
const DottedOperator kDotted[] = {
    {".OR.", EXP_TOK_OR},       {".EQ.", EXP_TOK_EQUAL},      {".NE.", EXP_TOK_NOTEQUAL},
    {".LT.", EXP_TOK_LOWER},    {".GT.", EXP_TOK_GREATER},    {".LE.", EXP_TOK_LOWEREQUAL},
    {".GE.", EXP_TOK_GREATEREQUAL}, {".NOT.", EXP_TOK_NOT},   {".AND.", EXP_TOK_AND},
};

// Characters past the limit are dropped while the callers keep advancing, so an overlong run of
// name characters is still consumed as one token.
void appendCapped(std::string& name, char c) {
    if (name.size() < EXP_MAX_NAME) name.push_back(c);
}

int lexNumber(ParseState& ps, ExpTokenValue& value) {
    const char* begin = ps.pos;
    while (isDigit(*ps.pos) || *ps.pos == '.') ++ps.pos;
    // strtod reads an exponent by itself, so the value is complete here; the scan below only moves
    // the position past it. For "2.5e2%" this gives 250, and the percent sign then makes it about
    // 2.5.
    float f = toFloat(toDoubleC(begin));
    if (*ps.pos == 'E' || *ps.pos == 'e') {
        const char* p = ps.pos + 1;
        if (*p == '+' || *p == '-') ++p;
        // An 'e' without digits after it is left for the next token: "2else" yields the number 2
        // and then the keyword else.
        if (isDigit(*p)) {
            while (isDigit(*p)) ++p;
            ps.pos = p;
        }
    }
    if (*ps.pos == '%') {
        ++ps.pos;
        f = f * 0.01f;
    }
    value.number = f;
    return EXP_TOK_NUMBER;
}

int lexOperator(ParseState& ps) {
    const char* p = ps.pos;
    // Consumes n characters and passes the token through. Each case tests its two-character
    // spelling before the shorter one, or "<=" would be split into two tokens.
    auto take = [&](int n, int token) {
        ps.pos += n;
        return token;
    };
    switch (*p) {
    case '!': return p[1] == '=' ? take(2, EXP_TOK_NOTEQUAL) : take(1, EXP_TOK_NOT);
    case '&': return p[1] == '&' ? take(2, EXP_TOK_AND) : take(1, '&');
    case '*': return p[1] == '*' ? take(2, EXP_TOK_POWER) : take(1, '*');
    case '<':
        if (p[1] == '>') return take(2, EXP_TOK_NOTEQUAL);
        if (p[1] == '=') return take(2, EXP_TOK_LOWEREQUAL);
        return take(1, EXP_TOK_LOWER);
    case '=': return p[1] == '=' ? take(2, EXP_TOK_EQUAL) : take(1, EXP_TOK_EQUAL);
    case '>': return p[1] == '=' ? take(2, EXP_TOK_GREATEREQUAL) : take(1, EXP_TOK_GREATER);
    case '|': return p[1] == '|' ? take(2, EXP_TOK_OR) : take(1, EXP_TOK_OR);
    case '.':
        for (const DottedOperator& d : kDotted) {
            std::size_t n = std::strlen(d.text);
            if (std::strncmp(p, d.text, n) == 0) return take(static_cast<int>(n), d.token);
        }
        return take(1, '.');
    default:
        // The cast keeps bytes above 127 positive; where char is signed, byte 255 would otherwise
        // equal kUnknownToken.
        return take(1, static_cast<unsigned char>(*p));
    }
}

// Reads the ":" and "[n]" suffixes of a name while it is under the length limit.
void lexSuffixes(ParseState& ps) {
    std::string& name = ps.name;
    while (name.size() < EXP_MAX_NAME) {
        const char* p = ps.pos;
        // The colon joins only when a name character follows directly, so in "a : b" it stays a
        // token of its own.
        if (*p == ':' && isNameChar(p[1])) {
            appendCapped(name, ':');
            ++p;
            while (isNameChar(*p)) appendCapped(name, *p++);
            ps.pos = p;
            continue;
        }
        // p scans ahead and the position moves only once the closing bracket is found. "A[ 2 ]" is
        // stored as "A[2]", without the blanks, while "A[x]" leaves the bracket to be read as its
        // own token.
        if (*p == '[') {
            ++p;
            while (isSpace(*p)) ++p;
            const char* digits = p;
            while (isDigit(*p)) ++p;
            const char* digitsEnd = p;
            while (isSpace(*p)) ++p;
            if (digitsEnd > digits && *p == ']') {
                appendCapped(name, '[');
                for (const char* d = digits; d < digitsEnd; ++d) appendCapped(name, *d);
                appendCapped(name, ']');
                ps.pos = p + 1;
                continue;
            }
        }
        break;
    }
}

// Built-in names win over the host: the error function, then the function table, then keywords,
// and only then the callback. A function's frame opens here, before its parenthesis is read, so
// that it is innermost while its arguments are parsed.
int lookupName(ParseState& ps, ExpTokenValue& value) {
    const std::string& name = ps.name;
    // This test has to come first because findFunction leaves out the error row, and "#E" is not
    // in the table at all.
    if (equalsNoCase(name, "error") || equalsNoCase(name, "#E")) {
        value.function = errorFunctionEntry();
        openFrame(ps, errorFunctionEntry()->code);
        return EXP_TOK_ERRORFN;
    }
    if (const ExpFuncEntry* entry = findFunction(name.c_str())) {
        value.function = entry;
        openFrame(ps, entry->code);
        return EXP_TOK_FUNCTION;
    }
    // Keywords match in exact case, so "IF" is not one and goes on to the callback.
    if (const Keyword* keyword = findKeyword(name.c_str())) return keyword->token;

    int token = 0;
    // The callback gets the code of the innermost open function, or 0 outside any, and may fill in
    // value. With no callback the token stays 0.
    if (ps.callback) ps.callback(name.c_str(), &token, currentFunctionCode(ps), &value);
    // A host answering with a function row of its own would hand the parser a
    // pointer it cannot check: only rows of our table are taken.
    if (token == EXP_TOK_FUNCTION) {
        if (!isFunctionEntry(value.function)) return kUnknownToken;
        openFrame(ps, value.function->code);
    } else if (token == EXP_TOK_ERRORFN) {
        // Our own row replaces whatever pointer the host left in value.
        value.function = errorFunctionEntry();
        openFrame(ps, errorFunctionEntry()->code);
    }
    return token;
}

int lexName(ParseState& ps, ExpTokenValue& value) {
    std::string& name = ps.name;
    name.clear();
    while (isNameChar(*ps.pos)) appendCapped(name, *ps.pos++);

    // A colon directly after these words ends a label. Without this exception "default:x" would be
    // joined into a single name by lexSuffixes.
    bool special = equalsNoCase(name, "case") || equalsNoCase(name, "default");
    if (!(special && *ps.pos == ':')) {
        if (equalsNoCase(name, "default")) {
            const char* p = ps.pos;
            while (isSpace(*p)) ++p;
            // "default" with no colon after it, blanks skipped, is a value rather than a label.
            // Its integer 1 ends up in a host-value node.
            if (*p != ':') {
                value.integer = 1;
                return EXP_TOK_DEFAULTVALUE;
            }
        }
        lexSuffixes(ps);
    }
    return lookupName(ps, value);
}

int lex(ParseState& ps, ExpTokenValue& value) {
    while (isSpace(*ps.pos)) ++ps.pos;
    // Recorded after the blanks, so that syntaxError can point at the token itself. At the
    // terminator the position does not move, and reading again gives the end token again.
    ps.tokenStart = ps.pos;
    char c = *ps.pos;
    if (c == '\0') return EXP_TOK_END;
    // A dot starts a number only before a digit, as in ".5"; otherwise it goes to lexOperator,
    // which knows ".EQ." and its like.
    if (isDigit(c) || (c == '.' && isDigit(ps.pos[1]))) return lexNumber(ps, value);
    if (c == '"') {
        ++ps.pos;
        // Points into the source text, with no copy and no terminator at the quote; appendText
        // finds the end later. An unclosed string runs to the end of the text.
        value.text = ps.pos;
        while (*ps.pos && *ps.pos != '"') ++ps.pos;
        if (*ps.pos == '"') ++ps.pos;
        return EXP_TOK_STRING;
    }
    if (!isAlpha(c) && c != '#') return lexOperator(ps);
    return lexName(ps, value);
}

// ---- node-building actions -------------------------------------------------------

void append(ParseState& ps, ExpNode* node) {
    // Takes over the node: the list owns it on success. A null node counts as out of memory, so
    // callers can pass newNode's result on unchecked.
    if (!node || !appendNode(ps.list, node)) {
        if (node) std::free(node);
        setError(ps.error, EXP_ERR_MEMORY, nullptr);
    }
}

void appendControl(ParseState& ps, int type) { append(ps, newNode(type)); }

void appendNumber(ParseState& ps, double value, int type = EXP_NODE_NUMBER) {
    ExpNode* node = newNode(type);
    if (node) node->value.number = value;
    append(ps, node);
}

void appendText(ParseState& ps, const char* text) {
    ExpNode* node = newNode(EXP_NODE_TEXT);
    if (node) {
        // The token's text runs on into the rest of the source, so the copy stops at the closing
        // quote, or at the end when there is none.
        node->value.text = copyText(text, std::strcspn(text, "\""));
        if (!node->value.text) {
            std::free(node);
            node = nullptr;
        }
    }
    append(ps, node);
}

void appendOperator(ParseState& ps, int kind, int code, int argCount) {
    ExpNode* node = newNode(EXP_NODE_OPERATOR);
    if (node) {
        node->value.op.kind = kind;
        node->value.op.code = code;
        node->argCount = argCount;
    }
    append(ps, node);
}

void appendCall(ParseState& ps, const ExpFuncEntry* entry, int count) {
    // -1 accepts any count. Otherwise a mismatch, such as min with three arguments, records an
    // error with the function's name and appends no node; the parser itself carries on.
    if (entry->argCount != -1 && count != entry->argCount) {
        setError(ps.error, EXP_ERR_ARGUMENTS, entry->name);
        return;
    }
    appendOperator(ps, entry->kind, entry->code, count);
}

// A parser state with the value of the token that led to it. States reached by a reduction carry
// an empty value, since their result is already in the list.
struct Entry {
    int state;
    ExpTokenValue value;
};

// rhs points at the rule's first symbol on the parser stack. Operands are reduced before their
// operator, so "1 + 2" appends 1, 2, '+'.
void reduceAction(ParseState& ps, int rule, const Entry* rhs) {
    switch (rule) {
    case R_IF_EXPR: appendControl(ps, EXP_NODE_ENDIF); break;
    case R_IF_HEAD: appendControl(ps, EXP_NODE_IF); break;
    case R_THEN_PART: appendControl(ps, EXP_NODE_ELSE); break;
    case R_SWITCH_EXPR: appendControl(ps, EXP_NODE_ENDSWITCH); break;
    case R_SWITCH_HEAD: appendControl(ps, EXP_NODE_SWITCH); break;
    case R_CASES_FIRST:
    case R_CASES_MORE: appendControl(ps, EXP_NODE_CASE); break;
    case R_DEFAULT_LABEL: appendControl(ps, EXP_NODE_DEFAULT); break;
    case R_CASE_NUMBER:
    // The number passed through float, so 0.1 is stored as roughly 0.1000000015.
    case R_NUMBER: appendNumber(ps, static_cast<double>(rhs[0].value.number)); break;
    case R_CASE_STRING:
    case R_STRING: appendText(ps, rhs[0].value.text ? rhs[0].value.text : ""); break;
    case R_ADD: appendOperator(ps, EXP_KIND_BINARY, '+', 2); break;
    case R_SUB: appendOperator(ps, EXP_KIND_BINARY, '-', 2); break;
    case R_MUL: appendOperator(ps, EXP_KIND_BINARY, '*', 2); break;
    case R_DIV: appendOperator(ps, EXP_KIND_BINARY, '/', 2); break;
    case R_POW: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_POWER, 2); break;
    case R_EQ: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_EQUAL, 2); break;
    case R_NE: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_NOTEQUAL, 2); break;
    case R_LT: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_LOWER, 2); break;
    case R_GT: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_GREATER, 2); break;
    case R_LE: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_LOWEREQUAL, 2); break;
    case R_GE: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_GREATEREQUAL, 2); break;
    case R_AND: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_AND, 2); break;
    case R_OR: appendOperator(ps, EXP_KIND_BINARY, EXP_TOK_OR, 2); break;
    case R_NEG: appendOperator(ps, EXP_KIND_UNARY, EXP_TOK_UMINUS, 1); break;
    case R_NOT: appendOperator(ps, EXP_KIND_UNARY, EXP_TOK_NOT, 1); break;
    case R_ERRORFN: appendCall(ps, errorFunctionEntry(), closeFrame(ps)); break;
    case R_DEFAULTVALUE: appendNumber(ps, rhs[0].value.integer, EXP_NODE_HOSTVALUE); break;
    case R_INTEGER: appendNumber(ps, rhs[0].value.integer); break;
    case R_CALL_EMPTY:
    case R_CALL_ARGS: {
        // The frame is popped before the count is checked, so even a rejected call leaves the
        // enclosing call's frame innermost again.
        int count = closeFrame(ps);
        appendCall(ps, rhs[0].value.function, count);
        break;
    }
    case R_TABLE: {
        int count = closeFrame(ps);
        if (count < 2) {
            setError(ps.error, EXP_ERR_ARGUMENTS, "Too few args for table");
            break;
        }
        // Negating in unsigned arithmetic avoids signed overflow for the smallest integer. An id
        // of 7 becomes code -7, apart from the function table's codes, which are not negative.
        auto id = static_cast<std::uint32_t>(rhs[0].value.integer);
        appendOperator(ps, EXP_KIND_HOSTFN, static_cast<int32_t>(0u - id), count);
        break;
    }
    // The new frame repeats the enclosing function's code, so names inside a table's arguments
    // look to the callback as they would just outside it.
    case R_TABLE_OPEN: openFrame(ps, currentFunctionCode(ps)); break;
    case R_ARGS_ONE:
    case R_ARGS_MORE:
        // In min(abs(1), 2) the 1 counts for abs; its frame closes before abs(1) itself counts as
        // min's first argument.
        if (!ps.frames.empty()) ++ps.frames.back().count;
        break;
    default: break;
    }
}

void syntaxError(ParseState& ps) {
    // An error already recorded by an action is kept, and the span then stays 0.
    if (ps.error->code != 0) return;
    // The token the parser could not take (at the end of the text: its
    // last character that is not blank).
    const char* first = ps.tokenStart ? ps.tokenStart : ps.pos;
    const char* last = ps.pos > first ? ps.pos - 1 : first;
    // For "1 + " the token starts at the terminator, offset 4. Stepping back over the blank and
    // onto '+' gives offset 2, so the span is 3 to 3.
    if (*first == '\0') {
        while (first > ps.start && isSpace(first[-1])) --first;
        if (first > ps.start) --first;
        last = first;
    }
    const int length = static_cast<int>(std::strlen(ps.start));
    g_errorFirst = static_cast<int>(first - ps.start) + 1;
    g_errorLast = static_cast<int>(last - ps.start) + 1;
    // With an empty text the length is 0, which brings both ends down to 0, the value for no
    // position.
    if (g_errorFirst > length) g_errorFirst = length;
    if (g_errorLast > length) g_errorLast = length;
    if (g_errorLast < g_errorFirst) g_errorLast = g_errorFirst;
    const char* from = (ps.pos - ps.start < kContextBefore) ? ps.start : ps.pos - kContextBefore;
    char context[kContextLength + 1];
    std::size_t n = 0;
    while (n < kContextLength && from[n]) {
        context[n] = from[n];
        ++n;
    }
    context[n] = '\0';
    setError(ps.error, EXP_ERR_SYNTAX, context);
}

void runParser(ParseState& ps) {
    const ParseTables& t = parseTables();
    Entry stack[kStackDepth];
    int depth = 0;
    auto push = [&](int state, ExpTokenValue value) {
        if (depth >= kStackDepth) return false;
        stack[depth++] = Entry{state, value};
        return true;
    };
    push(0, ExpTokenValue{});
    // -1 means no token is held; terminals are numbered from 0.
    int lookahead = -1;
    ExpTokenValue lookaheadValue{};
    for (;;) {
        int state = stack[depth - 1].state;
        int action = 0;
        // Tokens are read only on demand because lexing has side effects: it can open a frame and
        // call the host.
        if (t.needsLookahead(state)) {
            if (lookahead < 0) {
                lookaheadValue = ExpTokenValue{};
                lookahead = terminalOf(lex(ps, lookaheadValue));
            }
            action = t.action(state, lookahead);
        }
        if (action == ParseTables::kAccept) return;
        if (action == ParseTables::kError) {
            syntaxError(ps);
            return;
        }
        if (action == 0) {
            int rule = t.defaultRule(state);
            if (rule < 0) {
                syntaxError(ps);
                return;
            }
            // Rules are stored as -(rule + 1) to keep rule 0 apart from the 0 that means "use the
            // default": rule 7 becomes -8, and the decoding below turns it back into 7.
            action = -(rule + 1);
        }
        if (action > 0) {
            if (!push(action - 1, lookaheadValue)) {
                syntaxError(ps);  // state stack overflow
                return;
            }
            lookahead = -1;
            continue;
        }
        int rule = -action - 1;
        int length = t.ruleLength(rule);
        // The action must run before the pop, because it reads the values of the entries being
        // removed. The state uncovered afterwards selects the goto.
        reduceAction(ps, rule, &stack[depth - length]);
        depth -= length;
        int target = t.gotoState(stack[depth - 1].state, t.ruleLhs(rule));
        if (!push(target, ExpTokenValue{})) {
            syntaxError(ps);
            return;
        }
    }
}

}  // namespace

// Returns the list's node count after the append, or 0 when no parse is running on this thread.
int addBuildingElementNode(int code) {
    ParseState* ps = g_parse;
    if (!ps) return 0;
    appendNumber(*ps, static_cast<double>(code));
    return *ps->list ? (*ps->list)->count : 0;
}

// Lets a callback count an argument it supplied itself towards the innermost call. The address is
// valid until that frame closes; null means no parse or no open call.
void* addArgument() {
    ParseState* ps = g_parse;
    if (!ps || ps->frames.empty()) return nullptr;
    ++ps->frames.back().count;
    return &ps->frames.back();
}

void parse(const char* text, ExpParsedList** list, ExpNameCallback callback, ExpError* error) {
    ExpError scratch{};
    if (!error) error = &scratch;
    // *list must be null or a list from an earlier parse: its nodes are freed here. After a failed
    // parse, the nodes appended so far stay in the list and belong to the caller.
    if (list && *list) freeList(list);
    error->code = 0;
    error->text[0] = '\0';
    g_errorFirst = g_errorLast = 0;
    if (!text || !list) {
        setError(error, EXP_ERR_NO_EXPRESSION, nullptr);
        return;
    }
    ParseState state;
    state.start = text;
    state.pos = text;
    state.list = list;
    state.callback = callback;
    state.error = error;
    // A callback may start another parse on the same thread, so the outer state is put back
    // afterwards.
    ParseState* previous = g_parse;
    g_parse = &state;
    runParser(state);
    g_parse = previous;
    state.frames.clear();
}

void syntaxErrorSpan(int& first, int& last) {
    first = g_errorFirst;
    last = g_errorLast;
}

}  // namespace formulon::detail
