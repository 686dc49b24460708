// The FUNCTION compiler: a line-oriented, Fortran-like statement language
// compiled to the stack-machine records of engine/fnrecord.h.
#include "kelvoparse/functions.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/fnrecord.h"

namespace kelvoparse {

namespace {

namespace fr = engine::fnrec;

// Compiling stops before the next statement once the list holds this many errors. Closing one
// FUNCTION can add several at a time, so the list may end a little longer than this.
constexpr int kMaxErrors = 100;
// Limit on the record of one FUNCTION, in 32-bit words. finish works out the length before it
// builds the record, so an oversize FUNCTION gives an error and an empty record without the memory
// being reserved.
constexpr std::int64_t kMaxRecordWords = 1'000'000;
// The parse methods pass the depth down, and it grows where they call themselves: at a
// parenthesis, a call argument, .NOT., a sign or "**". A parenthesis adds two, so 100 nested ones
// pass and the 101st fails. Chains such as a + b + c are loops and do not add to it; the token
// limit bounds those trees.
constexpr int kMaxDepth = 200;  // nesting of expressions
// Tokens of one statement: keeps every expression tree (and the recursion
// that generates and frees it) small.
constexpr std::size_t kMaxStatementTokens = 4000;

// Thrown by fail from any depth of the lexer or parser. statementsOf catches it for a physical
// line and compileFunctions for a statement; both add the file name and carry on, so one run can
// report several errors.
struct CompileFailure {
    int line;
    int column;
    std::string message;
};

// Marked noreturn so that functions that return a value, such as parsePrimary, can end on it
// without a dummy return.
[[noreturn]] void fail(int line, int column, std::string message) {
    throw CompileFailure{line, column, std::move(message)};
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Packs up to four characters into one word in memory order and fills the rest with blanks: "AB"
// becomes A, B, blank, blank. An empty view gives a word of four blanks, which appendText uses as
// padding.
std::int32_t textWord(std::string_view four) {
    char c[4] = {' ', ' ', ' ', ' '};
    for (std::size_t k = 0; k < 4 && k < four.size(); ++k) c[k] = four[k];
    std::int32_t w;
    std::memcpy(&w, c, 4);
    return w;
}

// Appends exactly nwords words whatever the length of the text: a short text is filled with blank
// words, a long one is cut. A variable name gets two words in the record and so keeps its first
// eight characters; the instructions refer to variables by slot, so two names that agree that far
// stay apart.
void appendText(std::vector<std::int32_t>& words, std::string_view s, std::size_t nwords) {
    for (std::size_t k = 0; k < nwords; ++k) {
        const std::size_t at = 4 * k;
        words.push_back(textWord(at < s.size() ? s.substr(at, 4) : std::string_view()));
    }
}

// Keeps the bit pattern of the float and does not convert the value: 1.0 becomes hex 3F800000, not
// 1. Table points, starting values and the keys of constants_ go through here.
std::int32_t realWord(float v) { return std::bit_cast<std::int32_t>(v); }

// ---- Tokens -------------------------------------------------------------

enum class Tok { Name, Number, String, Op, End };

// integral is true only for plain digits: 5 has it, while "5." and "5E0" do not, so labels, units
// and word numbers must be written without a point or exponent. For a String, text holds the
// characters without the outer quotes.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // names upper-cased; operators in their canonical form
    double number = 0.0;
    bool integral = false;
    int line = 0;
    int column = 0;
};

// One logical statement: its tokens (continuation lines joined).
struct Statement {
    std::vector<Token> tokens;
    // The first physical line of the statement. Tokens from continuation lines carry their own
    // line numbers, so errors about them point to the right place.
    int line = 0;
    std::string rawRest;  // the text after the first token (for FUNCTION names)
    int rawRestColumn = 0;
    int endColumn = 1;    // column after the last character of its last line
};

bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether s[at] = '.' begins an operator such as .EQ. or .AND.
bool startsOperator(std::string_view s, std::size_t at) {
    // Decides what a "." after digits means. In "1.EQ.2" letters and a closing "." follow, so the
    // number is 1 and .EQ. is an operator. In "1.E5" the letters end at 5, so the "." starts a
    // fraction. With no letters between the points it is no operator either.
    std::size_t j = at + 1;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    if (j >= s.size() || s[j] != '.' || j == at + 1) return false;
    const std::string w = upper(s.substr(at + 1, j - at - 1));
    for (const char* o : {"EQ", "NE", "GT", "GE", "LT", "LE", "AND", "OR", "NOT"})
        if (w == o) return true;
    return false;
}

// Splits a physical line into tokens; a trailing "&" asks for the next line.
void lexLine(std::string_view s, int line, std::vector<Token>& out, bool& continued) {
    continued = false;
    std::size_t i = 0;
    auto col = [&](std::size_t at) { return static_cast<int>(at) + 1; };
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A "!" inside a quoted text does not get here, because the text branch below takes
        // everything up to the closing quote in one step.
        if (c == '!') break;
        Token t;
        t.line = line;
        t.column = col(i);
        if (c == '&') {
            // Blanks or a comment may follow the "&"; anything else is an error, so code after it
            // on the same line cannot be dropped unnoticed.
            std::size_t j = i + 1;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
            if (j < s.size() && s[j] != '!') fail(line, col(i), "\"&\" continues a statement only at the end of a line");
            continued = true;
            break;
        }
        if (nameStart(c)) {
            std::size_t j = i;
            while (j < s.size() && nameChar(s[j])) ++j;
            t.kind = Tok::Name;
            t.text = upper(s.substr(i, j - i));
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            bool integral = true;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            // A "." starts a fraction unless it begins an operator like .GT.
            if (j < s.size() && s[j] == '.' && !startsOperator(s, j)) {
                integral = false;
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            // The exponent is taken only if a digit follows the letter and its optional sign. In
            // "2E" or "2E+" j stays on the E, and the check on what follows the number then
            // rejects it. A Fortran D exponent is rewritten to E below, since strtod does not know
            // it: 1.5D3 is read as 1.5E3.
            if (j < s.size() && (s[j] == 'E' || s[j] == 'e' || s[j] == 'D' || s[j] == 'd')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    integral = false;
                    j = k;
                    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                }
            }
            std::string digits(s.substr(i, j - i));
            for (char& d : digits)
                if (d == 'D' || d == 'd') d = 'E';
            // A letter or underscore right after a number is an error, so 2X is reported instead
            // of being read as the number 2 followed by the name X.
            if (j < s.size() && nameChar(s[j])) fail(line, col(j), "unexpected \"" + std::string(1, s[j]) + "\" in a number");
            char* endp = nullptr;
            t.number = std::strtod(digits.c_str(), &endp);
            // Tested while the value is still a double, because parsePrimary narrows it to float.
            // The limit lies just below the largest float, so the narrowed value stays finite; the
            // isfinite test catches an overflow in strtod itself.
            if (!std::isfinite(t.number) || std::fabs(t.number) > 3.4e38)
                fail(line, t.column, "number " + digits + " is too large for a REAL");
            t.kind = Tok::Number;
            t.integral = integral;
            t.text = digits;
            i = j;
        } else if (c == '\'' || c == '"') {
            std::string v;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                // A doubled quote stands for one quote character: 'IT''S' gives IT'S. The other
                // kind of quote is an ordinary character inside the text. As the lexer sees one
                // physical line at a time, a text must close on the line where it opens.
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                v += s[j++];
            }
            if (!closed) fail(line, t.column, "text is not closed (missing " + std::string(1, c) + ")");
            t.kind = Tok::String;
            t.text = v;
            i = j;
        } else if (c == '.') {
            // .EQ. .NE. .GT. .GE. .LT. .LE. .AND. .OR. .NOT.
            std::size_t j = i + 1;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
            if (j >= s.size() || s[j] != '.' || j == i + 1) fail(line, t.column, "unknown operator starting with \".\"");
            const std::string w = upper(s.substr(i + 1, j - i - 1));
            // The dotted comparisons become their symbol forms, so the parser and the opcode
            // choice test one spelling only. The logical operators have no symbol form and keep
            // their dots.
            static const std::map<std::string, std::string> ops = {{"EQ", "=="}, {"NE", "/="}, {"GT", ">"},
                                                                   {"GE", ">="}, {"LT", "<"},  {"LE", "<="},
                                                                   {"AND", ".AND."}, {"OR", ".OR."}, {"NOT", ".NOT."}};
            auto it = ops.find(w);
            if (it == ops.end()) fail(line, t.column, "unknown operator ." + w + ".");
            t.kind = Tok::Op;
            t.text = it->second;
            i = j + 1;
        } else {
            static const char* two[] = {"**", "==", "/=", "<=", ">="};
            t.kind = Tok::Op;
            bool done = false;
            // Two-character operators are tried before single ones; otherwise "**" would be read
            // as two "*" and "<=" as "<" and "=".
            for (const char* o : two)
                if (s.substr(i, 2) == o) {
                    t.text = o;
                    i += 2;
                    done = true;
                    break;
                }
            if (!done) {
                if (std::string_view("+-*/()=,<>").find(c) == std::string_view::npos)
                    fail(line, t.column, "unexpected character \"" + std::string(1, c) + "\"");
                t.text = std::string(1, c);
                ++i;
            }
        }
        out.push_back(std::move(t));
    }
}

// ---- Expressions ----------------------------------------------------------

struct Expr {
    enum Kind { Number, Variable, Unary, Binary, Call } kind = Number;
    float value = 0.0f;
    int slot = 0;          // Variable
    std::string op;        // Unary ("-", ".NOT."), Binary
    int builtin = 0;       // Call
    // The node owns its arguments. The first argument of PWL and of the element functions is a
    // Variable node too, but it names a TABLE or a calculation variable and is not an expression
    // to compute.
    std::vector<std::unique_ptr<Expr>> args;  // Unary: 1, Binary: 2, Call: n
    int line = 0, column = 0;
};

// Several names may share a number, as LOG and ALOG share 4. Numbers start at 1 because
// builtinNumber returns 0 for a name that is not built in. The number also indexes the table of
// argument counts and is emitted negated as the operand of the call instruction.
struct Builtin {
    const char* name;
    int number;
};
constexpr Builtin kBuiltins[] = {
    {"SIN", 1},      {"COS", 2},       {"ATAN", 3},       {"LOG", 4},        {"ALOG", 4},       {"ABS", 5},
    {"EXP", 6},      {"RANDOM", 7},    {"SQRT", 8},       {"LOG10", 9},      {"ALOG10", 9},     {"MOD", 10},
    {"MAX", 11},     {"MIN", 12},      {"PWL", 13},       {"INT", 14},       {"AINT", 14},      {"WORK", 15},
    {"SETWORK", 16}, {"IWORK", 17},    {"SETIWORK", 18},  {"FREEWORD", 19},  {"ENTHALPY", 20},  {"SPECVOL", 21},
    {"RELHUM", 22},  {"WETBULB", 23},  {"HUMRAT", 24},    {"CURVE", 25},     {"ELEMENT", 26},   {"SETELEMENT", 27},
    {"IELEMENT", 28}, {"SETIELEMENT", 29},
};

int builtinNumber(const std::string& name) {
    for (const auto& b : kBuiltins)
        if (name == b.name) return b.number;
    return 0;
}

// checkNotReserved refuses these words as variable names, as it does the names of built-in
// functions. A word added here therefore breaks sources that already use it as a variable.
const char* kKeywords[] = {"FUNCTION", "END", "ENDIF", "IF", "THEN", "ELSE", "GO", "GOTO", "TO", "CONTINUE",
                           "CALL", "READ", "WRITE", "PRINT", "REWIND", "ENDFILE", "STOP", "RETURN", "CALC",
                           "SCHEDULE", "TABLE", "POINTER", "LOCAL", "INTEGER", "NOSTORE", "RECORD", "OBJECT", "FILE"};

bool isKeyword(const std::string& n) {
    for (const char* k : kKeywords)
        if (n == k) return true;
    return false;
}

// ---- One FUNCTION being compiled ------------------------------------------

struct Variable {
    std::string name;
    // kind and w5 to w8 are copied by finish into words four to eight of the variable's record
    // entry, and their meaning depends on the kind. For a TABLE, w5 is the start of its points and
    // w7 their count. For a CALC variable, w6 is the way of addressing, w7 the record or object
    // kind and w8 the word.
    std::int32_t kind = fr::access::kLocal;
    std::int32_t w5 = 0, w6 = 0, w7 = 0, w8 = 0;
    float initial = 0.0f;
    bool declared = false;
    // Set by an assignment, a READ, SETELEMENT or SETIELEMENT, and by some declarations. It spares
    // a local the "never set" error, and it decides whether a CALC or named SCHEDULE variable is
    // marked to be stored back.
    bool assigned = false;
    bool noStore = false;
    int line = 0, column = 0;  // first use, for "never set"
};

// One object compiles one FUNCTION: statement() for its statements in source order, then finish()
// once. Variables and constants share one list of slots, and slots and instructions both count
// from 1. That leaves operand 0 free to mean "take it from the stack", "target not known yet" or
// "no FORMAT". A statement that throws may leave half its code behind, so once there has been an
// error the object serves only to find more errors.
class FunctionCompiler {
public:
    FunctionCompiler(std::string name, int line) : name_(std::move(name)), line_(line) {}

    void statement(const Statement& st);
    // Closes the FUNCTION at its END statement; the record, or a failure.
    CompiledFunction finish(int endLine, int endColumn, std::vector<FunctionCompileError>& errors,
                            const std::string& file);
    bool blockOpen() const { return !ifs_.empty(); }

private:
    // Token cursor over one statement.
    const Token& peek(std::size_t ahead = 0) const {
        // Reading beyond the last token gives an End token, so look-ahead such as isOp("=", 1)
        // needs no length check. end_ is mutable because this const method fills it in.
        const std::size_t at = pos_ + ahead;
        if (at < toks_->size()) return (*toks_)[at];
        end_.line = stLine_;
        end_.column = endColumn_;
        return end_;
    }
    // Stops at the end of the statement: further calls keep returning the End token and do not
    // move the cursor.
    const Token& next() {
        const Token& t = peek();
        if (pos_ < toks_->size()) ++pos_;
        return t;
    }
    bool isOp(const char* o, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Op && t.text == o;
    }
    bool isName(const char* n, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Name && t.text == n;
    }
    void expectOp(const char* o, const char* what) {
        const Token& t = peek();
        if (!(t.kind == Tok::Op && t.text == o))
            fail(t.line, t.column, std::string("expected \"") + o + "\" " + what + describe(t));
        next();
    }
    void expectEnd() {
        const Token& t = peek();
        if (t.kind != Tok::End) fail(t.line, t.column, "unexpected" + describe(t) + " after the statement");
    }
    static std::string describe(const Token& t) {
        switch (t.kind) {
        case Tok::End: return ", found the end of the line";
        case Tok::Name: return ", found \"" + t.text + "\"";
        case Tok::Number: return ", found the number " + t.text;
        case Tok::String: return ", found a text";
        case Tok::Op: return ", found \"" + t.text + "\"";
        }
        return "";
    }
    std::string takeName(const char* what) {
        const Token& t = peek();
        if (t.kind != Tok::Name) fail(t.line, t.column, std::string("expected ") + what + describe(t));
        checkNotReserved(t);
        next();
        return t.text;
    }
    void checkNotReserved(const Token& t) const {
        if (isKeyword(t.text)) fail(t.line, t.column, t.text + " is a statement keyword and cannot name a variable");
        if (builtinNumber(t.text)) fail(t.line, t.column, t.text + " is a built-in function and cannot name a variable");
    }
    // Accepts one leading sign, so the result can be negative even with integral set; callers that
    // need a lower bound test it themselves. The limit of 1e9 on whole numbers keeps their casts
    // to a 32-bit int in range.
    double takeNumber(const char* what, bool integral) {
        const Token& t0 = peek();
        double sign = 1.0;
        if (t0.kind == Tok::Op && (t0.text == "-" || t0.text == "+")) {
            sign = t0.text == "-" ? -1.0 : 1.0;
            next();
        }
        const Token& t = peek();
        if (t.kind != Tok::Number) fail(t.line, t.column, std::string("expected ") + what + describe(t));
        if (integral && (!t.integral || t.number > 1e9)) fail(t.line, t.column, std::string(what) + " must be a whole number");
        next();
        return sign * t.number;
    }

    // Slots.
    int variableSlot(const Token& t, bool declaring);
    int constantSlot(float v);
    int declare(const Token& t, std::int32_t kind);

    // Code.
    int here() const { return static_cast<int>(code_.size()) + 1; }
    // The operand shares one word with the opcode, so a value outside the encodable range is an
    // error at the given source position and is not cut to fit.
    void emit(std::int32_t opcode, std::int64_t operand, int line, int column) {
        if (operand < fr::kMinOperand || operand > fr::kMaxOperand)
            fail(line, column, "operand " + std::to_string(operand) + " is outside the instruction's range");
        code_.push_back(fr::encode(opcode, static_cast<std::int32_t>(operand)));
    }
    // Replaces the operand of an instruction already emitted and keeps its opcode. at is a number
    // obtained from here(), counted from 1, hence the "- 1" for the index.
    void patch(int at, int target) {
        code_[static_cast<std::size_t>(at - 1)] = fr::encode(fr::opcodeOf(code_[static_cast<std::size_t>(at - 1)]), target);
    }

    // The parse methods form a ladder from the loosest binding to the tightest: .OR., .AND.,
    // .NOT., comparison, + and -, * and /, sign, **, single value. Each level reads its operands
    // through the next tighter one, so precedence follows from which method calls which; a new
    // operator belongs on the level where it should bind.
    std::unique_ptr<Expr> parseExpr(int depth);
    std::unique_ptr<Expr> parseOr(int depth);
    std::unique_ptr<Expr> parseAnd(int depth);
    std::unique_ptr<Expr> parseNot(int depth);
    std::unique_ptr<Expr> parseCompare(int depth);
    std::unique_ptr<Expr> parseAdd(int depth);
    std::unique_ptr<Expr> parseMul(int depth);
    std::unique_ptr<Expr> parseUnary(int depth);
    std::unique_ptr<Expr> parsePower(int depth);
    std::unique_ptr<Expr> parsePrimary(int depth);
    std::unique_ptr<Expr> parseCall(const Token& name, int number, int depth);
    // A number or a variable has a slot of its own, so an instruction can name it directly as its
    // operand and needs no push before it.
    static bool leaf(const Expr& e) { return e.kind == Expr::Number || e.kind == Expr::Variable; }
    int leafSlot(const Expr& e) { return e.kind == Expr::Number ? constantSlot(e.value) : e.slot; }
    void gen(const Expr& e);
    void genArg(const Expr& e);

    void executable(int line);
    void simpleStatement(int line);
    void declaration(const Token& kw);
    int unitNumber();
    int formatOffset(const Token& t);
    void assignTarget(int slot, const Token& at);
    int labelRef();

    std::string name_;
    int line_;
    std::vector<Variable> vars_;
    std::map<std::string, int> byName_;
    // Keyed by bits and not by float value, so equal constants share a slot while 0.0 and -0.0
    // keep separate ones.
    std::map<std::int32_t, int> constants_;  // REAL bits -> slot
    std::vector<std::int32_t> code_;
    std::vector<std::int32_t> text_;
    std::vector<std::int32_t> table_;
    std::map<int, int> labels_;              // label -> instruction
    // A GO TO may come before its label, so uses are collected here and finish fills in the
    // targets when all labels of the FUNCTION are known.
    struct LabelUse {
        int label, at, line, column;
    };
    std::vector<LabelUse> labelUses_;
    struct IfBlock {
        int line, column;
        int pendingFalse;          // instruction whose jump goes to the next branch (0 none)
        std::vector<int> toEnd;    // jumps to END IF
        bool sawElse;
    };
    std::vector<IfBlock> ifs_;
    bool executableSeen_ = false;

    // Current statement.
    const std::vector<Token>* toks_ = nullptr;
    std::size_t pos_ = 0;
    int stLine_ = 0;
    int endColumn_ = 1;
    mutable Token end_;
};

// Adds a declared name and returns its slot. Apart from LOCAL, which declares names as it goes
// through its list, the declarations call this after the whole statement has been parsed, so a
// faulty line leaves no half-filled variable behind.
int FunctionCompiler::declare(const Token& t, std::int32_t kind) {
    checkNotReserved(t);
    if (byName_.count(t.text)) {
        const Variable& v = vars_[static_cast<std::size_t>(byName_[t.text] - 1)];
        fail(t.line, t.column, t.text + (v.declared ? " is declared twice" : " is declared after its first use"));
    }
    Variable v;
    v.name = t.text;
    v.kind = kind;
    v.declared = true;
    v.line = t.line;
    v.column = t.column;
    vars_.push_back(v);
    const int slot = static_cast<int>(vars_.size());
    byName_[t.text] = slot;
    return slot;
}

// Finds the slot of a name or, for a name not yet known, creates a local variable as Fortran does.
// The position of this first use is kept, because finish reports the variable there if nothing
// sets it.
int FunctionCompiler::variableSlot(const Token& t, bool) {
    auto it = byName_.find(t.text);
    if (it != byName_.end()) return it->second;
    checkNotReserved(t);
    Variable v;
    v.name = t.text;
    v.line = t.line;
    v.column = t.column;
    vars_.push_back(v);
    const int slot = static_cast<int>(vars_.size());
    byName_[t.text] = slot;
    return slot;
}

// Constants live in the same slot list as variables, so an operand can name either. They have an
// empty name and do not enter byName_, so source text cannot reach them; the value travels in the
// record as the slot's starting value.
int FunctionCompiler::constantSlot(float value) {
    const std::int32_t bits = realWord(value);
    auto it = constants_.find(bits);
    if (it != constants_.end()) return it->second;
    Variable v;
    v.kind = fr::access::kConstant;
    v.initial = value;
    v.declared = true;
    v.name = "";
    vars_.push_back(v);
    const int slot = static_cast<int>(vars_.size());
    constants_[bits] = slot;
    return slot;
}

// expr := or
std::unique_ptr<Expr> FunctionCompiler::parseExpr(int depth) {
    if (depth > kMaxDepth) fail(peek().line, peek().column, "expression nested too deeply");
    return parseOr(depth + 1);
}

// The node takes the position of the operator, so an error while its instruction is emitted points
// at the operator and not at an operand.
std::unique_ptr<Expr> binary(std::string op, std::unique_ptr<Expr> l, std::unique_ptr<Expr> r, const Token& at) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Binary;
    e->op = std::move(op);
    e->line = at.line;
    e->column = at.column;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

// The loop makes chains left-associative. gen emits both sides with no jump between them, so .OR.
// and .AND. evaluate both operands; a test on the left does not keep the right side from being
// computed.
std::unique_ptr<Expr> FunctionCompiler::parseOr(int depth) {
    auto l = parseAnd(depth);
    while (isOp(".OR.")) {
        const Token t = next();
        l = binary(".OR.", std::move(l), parseAnd(depth), t);
    }
    return l;
}

std::unique_ptr<Expr> FunctionCompiler::parseAnd(int depth) {
    auto l = parseNot(depth);
    while (isOp(".AND.")) {
        const Token t = next();
        l = binary(".AND.", std::move(l), parseNot(depth), t);
    }
    return l;
}

// .NOT. binds looser than a comparison: .NOT. A .EQ. B negates the result of A .EQ. B. Its operand
// is read by the same method, so .NOT. .NOT. A is accepted, and the depth check limits such
// chains.
std::unique_ptr<Expr> FunctionCompiler::parseNot(int depth) {
    if (isOp(".NOT.")) {
        if (depth > kMaxDepth) fail(peek().line, peek().column, "expression nested too deeply");
        const Token t = next();
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->op = ".NOT.";
        e->line = t.line;
        e->column = t.column;
        e->args.push_back(parseNot(depth + 1));
        return e;
    }
    return parseCompare(depth);
}

// Takes at most one comparison. A second one, as in A < B < C, is refused, because it would
// compare the result of A < B with C.
std::unique_ptr<Expr> FunctionCompiler::parseCompare(int depth) {
    auto l = parseAdd(depth);
    for (const char* o : {"==", "/=", "<", "<=", ">", ">="})
        if (isOp(o)) {
            const Token t = next();
            auto r = parseAdd(depth);
            for (const char* o2 : {"==", "/=", "<", "<=", ">", ">="})
                if (isOp(o2)) fail(peek().line, peek().column, "comparisons cannot be chained; use .AND.");
            return binary(t.text, std::move(l), std::move(r), t);
        }
    return l;
}

// Each new term takes the tree so far as its left side, so A - B - C is computed as (A - B) - C.
std::unique_ptr<Expr> FunctionCompiler::parseAdd(int depth) {
    auto l = parseMul(depth);
    while (isOp("+") || isOp("-")) {
        const Token t = next();
        l = binary(t.text, std::move(l), parseMul(depth), t);
    }
    return l;
}

std::unique_ptr<Expr> FunctionCompiler::parseMul(int depth) {
    auto l = parseUnary(depth);
    while (isOp("*") || isOp("/")) {
        const Token t = next();
        l = binary(t.text, std::move(l), parseUnary(depth), t);
    }
    return l;
}

// A sign binds looser than "**" and tighter than "*": -2**2 is -(2**2) = -4, and -A*B is (-A)*B. A
// minus before a number is folded into the constant, so -3 takes one slot and no negate
// instruction; a plus leaves no trace.
std::unique_ptr<Expr> FunctionCompiler::parseUnary(int depth) {
    if (isOp("-") || isOp("+")) {
        if (depth > kMaxDepth) fail(peek().line, peek().column, "expression nested too deeply");
        const Token t = next();
        auto operand = parseUnary(depth + 1);
        if (t.text == "+") return operand;
        if (operand->kind == Expr::Number) {
            operand->value = -operand->value;
            return operand;
        }
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->op = "-";
        e->line = t.line;
        e->column = t.column;
        e->args.push_back(std::move(operand));
        return e;
    }
    return parsePower(depth);
}

// power := primary [ ** unary ]   (right-associative)
std::unique_ptr<Expr> FunctionCompiler::parsePower(int depth) {
    auto l = parsePrimary(depth);
    if (isOp("**")) {
        if (depth > kMaxDepth) fail(peek().line, peek().column, "expression nested too deeply");
        const Token t = next();
        // The right side is read as a signed operand, which allows 2**-1 and makes the operator
        // group to the right: 2**3**2 is 2**(3**2) = 512.
        return binary("**", std::move(l), parseUnary(depth + 1), t);
    }
    return l;
}

std::unique_ptr<Expr> FunctionCompiler::parsePrimary(int depth) {
    const Token t = peek();
    if (t.kind == Tok::Number) {
        next();
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Number;
        e->value = static_cast<float>(t.number);
        e->line = t.line;
        e->column = t.column;
        return e;
    }
    if (isOp("(")) {
        next();
        auto e = parseExpr(depth + 1);
        expectOp(")", "to close the parenthesis");
        return e;
    }
    if (t.kind == Tok::Name) {
        next();
        if (const int b = builtinNumber(t.text)) return parseCall(t, b, depth);
        // Arrays and calls of other FUNCTIONs do not exist as expressions, so a name before "("
        // that is not a built-in is an error and not a new variable.
        if (isOp("(")) fail(t.line, t.column, "unknown function " + t.text);
        if (isKeyword(t.text)) fail(t.line, t.column, t.text + " is a statement keyword, not a value");
        const int slot = variableSlot(t, false);
        const Variable& v = vars_[static_cast<std::size_t>(slot - 1)];
        // A TABLE variable stands for a list of points and not for one value. parseCall accepts it
        // by name for PWL without coming through here.
        if (v.kind == fr::access::kTable)
            fail(t.line, t.column, "the TABLE " + t.text + " is used only as the first argument of PWL");
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Variable;
        e->slot = slot;
        e->line = t.line;
        e->column = t.column;
        return e;
    }
    if (t.kind == Tok::String) fail(t.line, t.column, "a text is not a value here");
    fail(t.line, t.column, "expected a value" + describe(t));
}

// Parses the argument list, checks the count and returns the call node. The caller has already
// taken the name. It also serves CALL statements, where the node is generated directly.
std::unique_ptr<Expr> FunctionCompiler::parseCall(const Token& name, int number, int depth) {
    expectOp("(", ("after the function " + name.text).c_str());
    std::vector<std::unique_ptr<Expr>> args;
    std::vector<Token> starts;
    if (!isOp(")")) {
        for (;;) {
            starts.push_back(peek());
            const Token& s = peek();
            // The first argument of PWL (13) and of the four element functions (26 to 29) must be
            // a bare name followed by "," or ")", and its variable must already be declared with
            // the right kind. An expression there would give a value, while these functions need
            // the slot itself.
            const bool firstSpecial = args.empty() && (number == 13 || (number >= 26 && number <= 29));
            if (firstSpecial) {
                // PWL takes a TABLE, the element functions a calculation variable: by name.
                if (s.kind != Tok::Name || builtinNumber(s.text) || !(isOp(",", 1) || isOp(")", 1)))
                    fail(s.line, s.column,
                         number == 13 ? "the first argument of PWL must be the name of a TABLE"
                                      : "the first argument of " + name.text + " must be the name of a CALC or SCHEDULE variable");
                auto it = byName_.find(s.text);
                const Variable* v = it == byName_.end() ? nullptr : &vars_[static_cast<std::size_t>(it->second - 1)];
                if (number == 13 && (!v || v->kind != fr::access::kTable))
                    fail(s.line, s.column, "the first argument of PWL must be the name of a TABLE");
                if (number != 13 && (!v || (v->kind != fr::access::kCalculation && v->kind != fr::access::kNamedSchedule)))
                    fail(s.line, s.column, "the first argument of " + name.text + " must be the name of a CALC or named SCHEDULE variable");
                next();
                auto e = std::make_unique<Expr>();
                e->kind = Expr::Variable;
                e->slot = it->second;
                e->line = s.line;
                e->column = s.column;
                args.push_back(std::move(e));
                // SETELEMENT and SETIELEMENT change the variable without an "=", so it is marked
                // here; otherwise finish would flag it read-only and the record would not ask for
                // it to be stored back.
                if (number == 27 || number == 29) vars_[static_cast<std::size_t>(it->second - 1)].assigned = true;
            } else {
                args.push_back(parseExpr(depth + 1));
            }
            if (isOp(",")) {
                next();
                continue;
            }
            break;
        }
    }
    expectOp(")", ("to close the arguments of " + name.text).c_str());
    // Fixed counts come from the engine's table, indexed by function number. MAX and MIN go by
    // their own rule of two or more, and longer lists are nested into calls of two below.
    const int need = fr::fn::kArgs[static_cast<std::size_t>(number)];
    const bool many = number == 11 || number == 12;  // MAX, MIN take two or more
    if (many ? args.size() < 2 : static_cast<int>(args.size()) != need)
        fail(name.line, name.column,
             name.text + " takes " + (many ? "two or more" : std::to_string(need)) + " argument" +
                 (need == 1 && !many ? "" : "s") + ", found " + std::to_string(args.size()));
    auto call = [&](std::vector<std::unique_ptr<Expr>> a) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Call;
        e->builtin = number;
        e->line = name.line;
        e->column = name.column;
        e->args = std::move(a);
        return e;
    };
    if (many && args.size() > 2) {
        // MAX(a, b, c) = MAX(MAX(a, b), c).
        std::vector<std::unique_ptr<Expr>> first;
        first.push_back(std::move(args[0]));
        first.push_back(std::move(args[1]));
        auto acc = call(std::move(first));
        for (std::size_t k = 2; k < args.size(); ++k) {
            std::vector<std::unique_ptr<Expr>> pair;
            pair.push_back(std::move(acc));
            pair.push_back(std::move(args[k]));
            acc = call(std::move(pair));
        }
        return acc;
    }
    return call(std::move(args));
}

// Opcode for when the right operand is on the stack and the left one is named by slot. A - B*C
// gives push B, multiply by C, reversed subtract A. Comparisons are mirrored: for A > B*C the
// stack holds B*C, so the test becomes B*C < A, the opcode for "<". Symmetric operators keep their
// own opcode.
int swappedOpcode(const std::string& op) {
    if (op == "+") return fr::op::kAdd;
    if (op == "*") return fr::op::kMul;
    if (op == "-") return fr::op::kRevSub;
    if (op == "/") return fr::op::kRevDiv;
    if (op == "**") return fr::op::kRevPow;
    if (op == "==") return fr::op::kEq;
    if (op == "/=") return fr::op::kNe;
    if (op == ">") return fr::op::kLt;
    if (op == ">=") return fr::op::kLe;
    if (op == "<") return fr::op::kGt;
    if (op == "<=") return fr::op::kGe;
    if (op == ".OR.") return fr::op::kOr;
    return fr::op::kAnd;
}

// Opcode for when the left operand is on the stack and the right one is either named by slot or
// lies on top of the stack. Here and in swappedOpcode what is left at the end is .AND., so a new
// operator needs a line in both.
int directOpcode(const std::string& op) {
    if (op == "+") return fr::op::kAdd;
    if (op == "-") return fr::op::kSub;
    if (op == "*") return fr::op::kMul;
    if (op == "/") return fr::op::kDiv;
    if (op == "**") return fr::op::kPow;
    if (op == "==") return fr::op::kEq;
    if (op == "/=") return fr::op::kNe;
    if (op == ">") return fr::op::kGt;
    if (op == ">=") return fr::op::kGe;
    if (op == "<") return fr::op::kLt;
    if (op == "<=") return fr::op::kLe;
    if (op == ".OR.") return fr::op::kOr;
    return fr::op::kAnd;
}

// Emits code that leaves the value of the expression on the stack. Operand 0 in a unary or binary
// instruction means that its operands are on the stack; another number is the slot of the one
// operand that is a leaf.
void FunctionCompiler::gen(const Expr& e) {
    switch (e.kind) {
    case Expr::Number:
    case Expr::Variable: emit(fr::op::kPush, leafSlot(e), e.line, e.column); return;
    case Expr::Unary: {
        const int opcode = e.op == "-" ? fr::op::kNeg : fr::op::kNot;
        const Expr& a = *e.args[0];
        if (leaf(a)) {
            emit(opcode, leafSlot(a), e.line, e.column);
        } else {
            gen(a);
            emit(opcode, 0, e.line, e.column);
        }
        return;
    }
    case Expr::Binary: {
        const Expr& l = *e.args[0];
        const Expr& r = *e.args[1];
        // The right leaf is tested first, so with two leaves, as in A - B, the code is push A,
        // subtract B. Only when neither side is a leaf do both go on the stack, left one first,
        // and the instruction gets operand 0.
        if (leaf(r)) {
            gen(l);
            emit(directOpcode(e.op), leafSlot(r), e.line, e.column);
        } else if (leaf(l)) {
            gen(r);
            emit(swappedOpcode(e.op), leafSlot(l), e.line, e.column);
        } else {
            gen(l);
            gen(r);
            emit(directOpcode(e.op), 0, e.line, e.column);
        }
        return;
    }
    case Expr::Call:
        // The argument written first is appended last.
        for (std::size_t k = e.args.size(); k-- > 0;) genArg(*e.args[k]);
        // The negated number marks a built-in function. Nested calls append to arguments that are
        // already waiting: MAX(A, B, C) gives argument C, argument B, argument A, call -11,
        // argument 0, call -11, so C is already in place while the inner call runs.
        emit(fr::op::kCall, -e.builtin, e.line, e.column);
        return;
    }
}

// Appends one value to the argument list. A leaf is named by slot; other expressions are computed
// first, and operand 0 then takes the result from the stack. READ, WRITE and PRINT lists use the
// same instruction, but in the order written.
void FunctionCompiler::genArg(const Expr& e) {
    if (leaf(e)) {
        emit(fr::op::kArg, leafSlot(e), e.line, e.column);
    } else {
        gen(e);
        emit(fr::op::kArg, 0, e.line, e.column);
    }
}

// ---- Statements -------------------------------------------------------------

int FunctionCompiler::unitNumber() {
    // Copied before takeNumber moves on, so the message can name the number and its place. The
    // test is made on the signed value, so a negative unit is refused as well.
    const Token t = peek();
    const double u = takeNumber("a unit number", true);
    if (u < fr::kFirstOwnUnit || u > fr::kLastOwnUnit)
        fail(t.line, t.column,
             "unit " + t.text + " is not a FUNCTION unit (units " + std::to_string(fr::kFirstOwnUnit) + " ... " +
                 std::to_string(fr::kLastOwnUnit) + ")");
    return static_cast<int>(u);
}

// Checks the outer form of a FORMAT text, stores it in text_ and returns its word offset counted
// from 1. Offset 0 is thereby free for READ and WRITE to mean "no FORMAT". The edit descriptors
// inside the parentheses are not examined.
int FunctionCompiler::formatOffset(const Token& t) {
    const std::string& f = t.text;
    std::size_t b = 0;
    while (b < f.size() && f[b] == ' ') ++b;
    if (b >= f.size() || f[b] != '(') fail(t.line, t.column, "a FORMAT text starts with \"(\"");
    int depth = 0;
    char quote = 0;
    std::size_t close = std::string::npos;
    for (std::size_t i = b; i < f.size(); ++i) {
        const char c = f[i];
        // Parentheses inside a quoted part of the FORMAT do not count, so ('A)') closes at its
        // last parenthesis. A doubled quote ends the quoted part and at once starts it again,
        // which comes to the same thing.
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) fail(t.line, t.column, "the FORMAT text does not close its parentheses");
    for (std::size_t i = close + 1; i < f.size(); ++i)
        if (f[i] != ' ') fail(t.line, t.column, "text after the FORMAT's closing parenthesis");
    const std::string body = f.substr(b, close - b + 1);
    // Rounds up to whole words: (F8.2) has 6 characters and takes (6 + 3) / 4 = 2 words, the last
    // two characters blank. Blanks outside the outer parentheses have been dropped and do not
    // count towards the limit.
    const std::size_t words = (body.size() + 3) / 4;
    if (words > static_cast<std::size_t>(fr::kMaxFormatWords))
        fail(t.line, t.column, "FORMAT text longer than " + std::to_string(4 * fr::kMaxFormatWords) + " characters");
    const int offset = static_cast<int>(text_.size()) + 1;
    appendText(text_, body, words);
    return offset;
}

// Refuses kinds that cannot be written and marks the others as set. Both "=" and READ go through
// here; a way of writing a variable that skipped it would miss the store-back flag in finish.
void FunctionCompiler::assignTarget(int slot, const Token& at) {
    Variable& v = vars_[static_cast<std::size_t>(slot - 1)];
    switch (v.kind) {
    case fr::access::kObjectSchedule:
        fail(at.line, at.column, v.name + " is a schedule reached through an object and can only be read");
    case fr::access::kTable: fail(at.line, at.column, v.name + " is a TABLE and cannot be assigned");
    case fr::access::kConstant: fail(at.line, at.column, "a constant cannot be assigned");
    default: break;
    }
    v.assigned = true;
}

int FunctionCompiler::labelRef() {
    const Token t = peek();
    const double l = takeNumber("a statement label", true);
    if (l < 1 || l > 99999) fail(t.line, t.column, "a statement label is a number from 1 to 99999");
    // Records the number of the next instruction, so the jump must be emitted directly after this
    // call. Anything emitted in between would receive the label's target in place of the jump.
    labelUses_.push_back({static_cast<int>(l), here(), t.line, t.column});
    return static_cast<int>(l);
}

void FunctionCompiler::declaration(const Token& kw) {
    // Declarations must come first because a name used earlier would already have become an
    // undeclared local with its own slot.
    if (executableSeen_) fail(kw.line, kw.column, kw.text + " declarations come before the first executable statement");
    if (kw.text == "LOCAL") {
        for (;;) {
            const Token n = peek();
            takeName("a variable name");
            const int slot = declare(n, fr::access::kLocal);
            if (isOp("=")) {
                next();
                vars_[static_cast<std::size_t>(slot - 1)].initial = static_cast<float>(takeNumber("an initial value", false));
            }
            vars_[static_cast<std::size_t>(slot - 1)].assigned = true;  // declared locals count as set
            if (!isOp(",")) break;
            next();
        }
        expectEnd();
        return;
    }
    const Token n = peek();
    takeName("a variable name");
    expectOp("=", ("after " + n.text).c_str());
    if (kw.text == "POINTER") {
        const Token k = peek();
        const double kind = takeNumber("an object kind", true);
        if (kind < 1 || kind > fr::kObjectKinds)
            fail(k.line, k.column, "an object kind is a number from 1 to " + std::to_string(fr::kObjectKinds));
        expectEnd();
        const int slot = declare(n, fr::access::kObjectPointer);
        vars_[static_cast<std::size_t>(slot - 1)].w8 = static_cast<std::int32_t>(kind);
        vars_[static_cast<std::size_t>(slot - 1)].assigned = true;
        return;
    }
    if (kw.text == "TABLE") {
        std::vector<std::pair<float, float>> points;
        for (;;) {
            const Token p = peek();
            expectOp("(", "to open a TABLE point (x, y)");
            const float x = static_cast<float>(takeNumber("the x of a TABLE point", false));
            expectOp(",", "between x and y");
            const float y = static_cast<float>(takeNumber("the y of a TABLE point", false));
            expectOp(")", "to close a TABLE point");
            // Compared after rounding to float, so two x values that differ only beyond float
            // precision count as equal and are refused. Written as a negated ">" so that equal
            // values fail too.
            if (!points.empty() && !(x > points.back().first))
                fail(p.line, p.column, "TABLE x values must increase from point to point");
            points.emplace_back(x, y);
            if (!isOp(",")) break;
            next();
        }
        expectEnd();
        const int slot = declare(n, fr::access::kTable);
        Variable& v = vars_[static_cast<std::size_t>(slot - 1)];
        // Start of the points in table_, counted from 1, with two words per point. After a first
        // TABLE of three points the next one starts at 7. w7 counts points, not words.
        v.w5 = static_cast<std::int32_t>(table_.size()) + 1;
        v.w7 = static_cast<std::int32_t>(points.size());
        v.assigned = true;
        for (auto [x, y] : points) {
            table_.push_back(realWord(x));
            table_.push_back(realWord(y));
        }
        return;
    }
    // CALC and SCHEDULE.
    std::int32_t kind = 0, w5 = 1, w6 = 0, w7 = 0, w8 = 0;
    const Token src = peek();
    if (kw.text == "SCHEDULE" && src.kind == Tok::String) {
        next();
        // The name always takes four words of text_, blank-filled, which is where the limit of 16
        // characters comes from. w5 keeps the offset of its first word, counted from 1.
        if (src.text.empty() || src.text.size() > 16)
            fail(src.line, src.column, "a schedule name has 1 to 16 characters");
        kind = fr::access::kNamedSchedule;
        w5 = static_cast<std::int32_t>(text_.size()) + 1;
        appendText(text_, src.text, 4);
    } else if (src.kind == Tok::Name && (src.text == "OBJECT" || src.text == "RECORD" ||
                                         (kw.text == "CALC" && isOp("(", 1)))) {
        next();
        expectOp("(", ("after " + src.text).c_str());
        int number = 0;
        if (src.text == "OBJECT" || src.text == "RECORD") {
            const Token k = peek();
            const double v = takeNumber(src.text == "OBJECT" ? "an object kind" : "a record number", true);
            const int limit = src.text == "OBJECT" ? fr::kObjectKinds : fr::kRecords;
            if (v < 1 || v > limit)
                fail(k.line, k.column, std::string(src.text == "OBJECT" ? "an object kind" : "a record number") +
                                           " is a number from 1 to " + std::to_string(limit));
            number = static_cast<int>(v);
            expectOp(",", "before the word number");
        } else {
            // Names for records are tried as aliases first and then against the engine's list of
            // names. number stays 0 until one matches, which ends the search loop and afterwards
            // tells that the name is unknown.
            static const std::map<std::string, int> aliases = {
                {"WORKARRAY", 1}, {"SCRATCHA", fr::kScratchA}, {"SCRATCHB", fr::kScratchB}, {"SCRATCHC", fr::kScratchC}};
            auto a = aliases.find(src.text);
            if (a != aliases.end()) number = a->second;
            for (int r = 1; r <= fr::kRecords && !number; ++r)
                if (fr::kRecordNames[static_cast<std::size_t>(r)] == src.text) number = r;
            if (!number) fail(src.line, src.column, "unknown record " + src.text);
        }
        const Token wt = peek();
        const double word = takeNumber("a word number", true);
        // Words of an object count from 0 and words of a record from 1, so the lowest number
        // allowed depends on the source.
        if (word < (src.text == "OBJECT" ? 0 : 1))
            fail(wt.line, wt.column, "word numbers start at " + std::string(src.text == "OBJECT" ? "0" : "1"));
        expectOp(")", "after the word number");
        if (src.text == "OBJECT") {
            kind = kw.text == "SCHEDULE" ? fr::access::kObjectSchedule : fr::access::kCalculation;
            w6 = fr::addressing::kObject;
        } else {
            if (kw.text == "SCHEDULE") fail(src.line, src.column, "a SCHEDULE is named in quotes or reached through OBJECT(kind, word)");
            kind = fr::access::kCalculation;
            w6 = fr::addressing::kRecord;
        }
        w7 = number;
        w8 = static_cast<std::int32_t>(word);
    } else {
        fail(src.line, src.column,
             kw.text == "CALC" ? "expected RECORD(number, word), OBJECT(kind, word) or a record name with (word)" + describe(src)
                               : "expected a schedule name in quotes or OBJECT(kind, word)" + describe(src));
    }
    bool isInteger = false, noStore = false;
    while (peek().kind == Tok::Name) {
        const Token a = next();
        // INTEGER is refused for a schedule given by name, because w5 holds the offset of that
        // name and the -1 set below would overwrite it. NOSTORE is refused for a schedule reached
        // through an object, which is read-only anyway.
        if (a.text == "INTEGER" && kind != fr::access::kNamedSchedule) isInteger = true;
        else if (a.text == "NOSTORE" && kind != fr::access::kObjectSchedule) noStore = true;
        else fail(a.line, a.column, "unexpected \"" + a.text + "\" (INTEGER or NOSTORE)");
    }
    expectEnd();
    const int slot = declare(n, kind);
    Variable& v = vars_[static_cast<std::size_t>(slot - 1)];
    // For CALC and object schedules w5 tells the type of the value: -1 with INTEGER, else 1.
    v.w5 = isInteger ? -1 : w5;
    v.w6 = w6;
    v.w7 = w7;
    v.w8 = w8;
    v.noStore = noStore;
}

// Handles the statements that may also stand after a one-line IF. IF, ELSE and END IF are left to
// executable, so reaching their keywords here ends in an error. The first token is copied because
// k refers to its text while the cursor moves on.
void FunctionCompiler::simpleStatement(int line) {
    const Token t = peek();
    const int col = t.column;
    if (t.kind != Tok::Name) fail(t.line, t.column, "expected a statement" + describe(t));
    const std::string& k = t.text;
    if (k == "GO" || k == "GOTO") {
        next();
        if (k == "GO") {
            if (!isName("TO")) fail(peek().line, peek().column, "expected TO after GO");
            next();
        }
        labelRef();
        emit(fr::op::kJump, 0, line, col);
        expectEnd();
        return;
    }
    if (k == "CONTINUE") {
        next();
        expectEnd();
        return;
    }
    if (k == "STOP") {
        next();
        expectEnd();
        emit(fr::op::kStop, 0, line, col);
        return;
    }
    if (k == "RETURN") {
        next();
        expectEnd();
        emit(fr::op::kReturn, 0, line, col);
        return;
    }
    if (k == "CALL") {
        next();
        const Token n = peek();
        if (n.kind != Tok::Name || !builtinNumber(n.text)) fail(n.line, n.column, "CALL names a built-in function" + describe(n));
        next();
        auto e = parseCall(n, builtinNumber(n.text), 0);
        expectEnd();
        gen(*e);
        return;
    }
    // END FILE comes here as two words. A bare END and END FUNCTION are taken by compileFunctions
    // and END IF by executable, before this point.
    if (k == "REWIND" || k == "ENDFILE" || (k == "END" && isName("FILE", 1))) {
        next();
        if (k == "END") next();
        const int u = unitNumber();
        expectEnd();
        emit(k == "REWIND" ? fr::op::kRewind : fr::op::kEndFile, u, line, col);
        return;
    }
    if (k == "READ" || k == "WRITE") {
        next();
        expectOp("(", ("after " + k).c_str());
        const int u = unitNumber();
        int fmt = 0;
        if (isOp(",")) {
            next();
            const Token f = peek();
            if (f.kind != Tok::String) fail(f.line, f.column, "expected a FORMAT text in quotes" + describe(f));
            next();
            fmt = formatOffset(f);
        }
        expectOp(")", ("to close the " + k + " control list").c_str());
        // The order of these instructions matters: first the unit, then one argument per list
        // item, then the READ or WRITE with its FORMAT offset. An empty list is allowed.
        emit(fr::op::kUnit, u, line, col);
        if (peek().kind != Tok::End) {
            for (;;) {
                const Token it = peek();
                if (k == "READ") {
                    if (it.kind != Tok::Name) fail(it.line, it.column, "a READ list holds variable names" + describe(it));
                    checkNotReserved(it);
                    next();
                    // A READ list passes slots to be filled and not values, so items are plain
                    // names. A name not seen before becomes a local variable and counts as set.
                    const int slot = variableSlot(it, false);
                    if (vars_[static_cast<std::size_t>(slot - 1)].kind == fr::access::kObjectPointer)
                        fail(it.line, it.column, it.text + " is a POINTER; assign it with \"=\"");
                    assignTarget(slot, it);
                    emit(fr::op::kArg, slot, it.line, it.column);
                } else {
                    auto e = parseExpr(0);
                    genArg(*e);
                }
                if (!isOp(",")) break;
                next();
            }
        }
        expectEnd();
        emit(k == "READ" ? fr::op::kRead : fr::op::kWrite, fmt, line, col);
        return;
    }
    if (k == "PRINT") {
        next();
        const Token f = peek();
        if (f.kind != Tok::String) fail(f.line, f.column, "expected a FORMAT text in quotes after PRINT" + describe(f));
        next();
        const int fmt = formatOffset(f);
        if (isOp(",")) {
            next();
            for (;;) {
                auto e = parseExpr(0);
                genArg(*e);
                if (!isOp(",")) break;
                next();
            }
        }
        expectEnd();
        emit(fr::op::kPrint, fmt, line, col);
        return;
    }
    if (isOp("=", 1)) {
        checkNotReserved(t);
        next();
        next();
        // The target gets its slot and is marked as set before the right side is parsed. A local
        // that appears only in X = X + 1 is therefore not reported as "never set" and reads its
        // starting value of 0.
        const int slot = variableSlot(t, false);
        assignTarget(slot, t);
        auto e = parseExpr(0);
        expectEnd();
        gen(*e);
        const bool pointer = vars_[static_cast<std::size_t>(slot - 1)].kind == fr::access::kObjectPointer;
        emit(pointer ? fr::op::kSetPointer : fr::op::kAssign, slot, line, col);
        return;
    }
    // Reached when no statement form matched; the three messages tell a misplaced keyword, a
    // built-in without CALL and an unknown word apart.
    if (isKeyword(k)) fail(t.line, t.column, k + " cannot be used here");
    if (builtinNumber(k)) fail(t.line, t.column, "a built-in function as a statement needs CALL");
    fail(t.line, t.column, "unknown statement " + k);
}

void FunctionCompiler::executable(int line) {
    const Token t = peek();
    if (isName("IF")) {
        next();
        expectOp("(", "after IF");
        auto cond = parseExpr(0);
        expectOp(")", "to close the IF condition");
        if (isName("THEN")) {
            next();
            expectEnd();
            gen(*cond);
            const int at = here();
            emit(fr::op::kJumpIfZero, 0, line, t.column);
            // The jump taken when the condition is 0 has no target yet. Its number is kept as
            // pendingFalse until the next ELSE IF, ELSE or END IF fills it in; blocks nest as a
            // stack, so those always belong to the innermost IF.
            ifs_.push_back({t.line, t.column, at, {}, false});
            return;
        }
        if (peek().kind == Tok::End) fail(peek().line, peek().column, "expected a statement or THEN after the IF condition");
        if ((isName("GO") && isName("TO", 1)) || isName("GOTO")) {
            // IF (c) GO TO L: jump when NOT c is 0.
            const Token g = next();
            if (g.text == "GO") next();
            gen(*cond);
            emit(fr::op::kNot, 0, line, t.column);
            labelRef();
            emit(fr::op::kJumpIfZero, 0, line, t.column);
            expectEnd();
            return;
        }
        if (isName("IF")) fail(peek().line, peek().column, "the statement of a one-line IF cannot be another IF");
        gen(*cond);
        const int at = here();
        emit(fr::op::kJumpIfZero, 0, line, t.column);
        simpleStatement(line);
        // The target is the instruction after the conditional statement, which exists because
        // finish adds more code at the end of the FUNCTION.
        patch(at, here());
        return;
    }
    // As the first statements of a FUNCTION, IF (A) THEN, B = 1, ELSE, B = 2, END IF become: 1
    // line, 2 push A, 3 jump if zero, 4 line, 5 push 1, 6 assign B, 7 jump, 8 line, 9 push 2, 10
    // assign B, 11 line. ELSE sets the target of 3 to 8, just past its own jump, and END IF sets
    // that of 7 to 12.
    if (isName("ELSE")) {
        next();
        if (ifs_.empty() || ifs_.back().sawElse) fail(t.line, t.column, "ELSE without an open IF ... THEN");
        IfBlock& b = ifs_.back();
        const int jumpAt = here();
        emit(fr::op::kJump, 0, line, t.column);
        b.toEnd.push_back(jumpAt);
        if (isName("IF")) {
            next();
            expectOp("(", "after ELSE IF");
            auto cond = parseExpr(0);
            expectOp(")", "to close the ELSE IF condition");
            if (!isName("THEN")) fail(peek().line, peek().column, "expected THEN after the ELSE IF condition");
            next();
            expectEnd();
            // The false branch of the previous test lands here, after the jump that ends the
            // previous branch, and so runs the line instruction and the new condition. That
            // condition's own jump then becomes the pending one.
            patch(b.pendingFalse, here());
            emit(fr::op::kLine, line, line, t.column);
            gen(*cond);
            b.pendingFalse = here();
            emit(fr::op::kJumpIfZero, 0, line, t.column);
            return;
        }
        expectEnd();
        patch(b.pendingFalse, here());
        b.pendingFalse = 0;
        b.sawElse = true;
        return;
    }
    if (isName("ENDIF") || (isName("END") && isName("IF", 1))) {
        next();
        if (t.text == "END") next();
        expectEnd();
        if (ifs_.empty()) fail(t.line, t.column, "END IF without an open IF ... THEN");
        IfBlock b = ifs_.back();
        ifs_.pop_back();
        // Without an ELSE the last condition still waits for its target. With one, pendingFalse is
        // 0 and only the jumps at the ends of the earlier branches are filled in.
        if (b.pendingFalse) patch(b.pendingFalse, here());
        for (int at : b.toEnd) patch(at, here());
        return;
    }
    simpleStatement(line);
}

// Resets the cursor to the new statement and sorts it into declaration or executable code. The
// statement must outlive the call, because toks_ points into it.
void FunctionCompiler::statement(const Statement& st) {
    toks_ = &st.tokens;
    pos_ = 0;
    stLine_ = st.line;
    endColumn_ = st.endColumn;
    // A leading number is the statement's label.
    int label = 0;
    const Token first = peek();
    if (first.kind == Tok::Number) {
        if (!first.integral || first.number < 1 || first.number > 99999)
            fail(first.line, first.column, "a statement label is a number from 1 to 99999");
        label = static_cast<int>(first.number);
        next();
        if (peek().kind == Tok::End) fail(first.line, first.column, "a label needs a statement after it");
    }
    const Token kw = peek();
    // A declaration keyword followed by "=" is sent on as an assignment, where checkNotReserved
    // explains that the word cannot name a variable.
    if (kw.kind == Tok::Name && (kw.text == "CALC" || kw.text == "SCHEDULE" || kw.text == "TABLE" ||
                                 kw.text == "POINTER" || kw.text == "LOCAL") &&
        !isOp("=", 1)) {
        if (label) fail(first.line, first.column, "a declaration cannot carry a label");
        next();
        declaration(kw);
        return;
    }
    executableSeen_ = true;
    const int start = here();
    // Each executable statement starts by setting the current line. ELSE is left out: its first
    // instruction is the jump that ends the branch before it, and ELSE IF sets its line after that
    // jump, where the false path arrives.
    if (!(kw.kind == Tok::Name && kw.text == "ELSE")) emit(fr::op::kLine, st.line, st.line, kw.column);
    if (label) {
        if (labels_.count(label)) fail(first.line, first.column, "label " + std::to_string(label) + " is used twice");
        // The label points to the line instruction and not to the code behind it, so a jump to the
        // label also updates the current line.
        labels_[label] = start;
    }
    executable(st.line);
}

// Adds the closing instructions, fills in the jumps to labels and lays out the record. Problems
// found here are added to the list and not thrown, so open IFs, missing labels and unset variables
// are reported together. If the record would be too long, the words stay empty and the caller
// skips it.
CompiledFunction FunctionCompiler::finish(int endLine, int endColumn, std::vector<FunctionCompileError>& errors,
                                          const std::string& file) {
    auto error = [&](int line, int column, std::string m) { errors.push_back({file, line, column, std::move(m)}); };
    for (const IfBlock& b : ifs_) error(b.line, b.column, "IF ... THEN without END IF");
    emit(fr::op::kLine, endLine, endLine, endColumn);
    emit(fr::op::kEnd, 0, endLine, endColumn);
    for (const LabelUse& u : labelUses_) {
        auto it = labels_.find(u.label);
        if (it == labels_.end()) error(u.line, u.column, "label " + std::to_string(u.label) + " is not defined");
        else patch(u.at, it->second);
    }
    // An undeclared name that is read but not assigned is most likely misspelt. LOCAL is the way
    // to say that the starting value is meant.
    for (Variable& v : vars_)
        if (v.kind == fr::access::kLocal && !v.assigned && !v.declared)
            error(v.line, v.column, v.name + " is used but never set (declare it with LOCAL if that is meant)");
    CompiledFunction out;
    out.name = name_;
    out.line = line_;
    const std::int64_t n = static_cast<std::int64_t>(vars_.size());
    // The variable count is passed twice, once for the entries and once for the starting values.
    // The parts appended below must add up to this length, which the header also states.
    const std::int64_t length = fr::recordLength(n, static_cast<std::int64_t>(code_.size()),
                                                 static_cast<std::int64_t>(text_.size()),
                                                 static_cast<std::int64_t>(table_.size()), n);
    if (length > kMaxRecordWords) {
        error(line_, 1, "FUNCTION " + name_ + " is too large (" + std::to_string(length) + " words)");
        return out;
    }
    auto& w = out.words;
    w.reserve(static_cast<std::size_t>(length));
    // The header gives the sizes in the order text, table, code, while the parts themselves follow
    // in the order code, text, table. A change to either order must be matched by whatever reads
    // the record.
    appendText(w, name_, fr::kNameWords);
    w.push_back(static_cast<std::int32_t>(length));
    w.push_back(static_cast<std::int32_t>(text_.size()));
    w.push_back(static_cast<std::int32_t>(table_.size()));
    w.push_back(static_cast<std::int32_t>(code_.size()));
    w.push_back(0);  // 9: table base, filled when read
    w.push_back(0);  // 10
    w.push_back(static_cast<std::int32_t>(n));
    for (int k = 12; k <= fr::kHeaderWords; ++k) w.push_back(0);  // bases, filled when read
    for (const Variable& v : vars_) {
        // Eight words per variable: two of name, the flag, the kind and w5 to w8. Entries go out
        // in slot order, as do the starting values at the end, because operands are slot numbers.
        appendText(w, v.name, 2);
        std::int32_t flag = fr::var::kReadOnly;
        // Only CALC and named SCHEDULE variables that are set somewhere differ from read-only:
        // they are stored back, or with NOSTORE keep the new value local. Locals, pointers, tables
        // and constants have the read-only flag as well.
        if ((v.kind == fr::access::kCalculation || v.kind == fr::access::kNamedSchedule) && v.assigned)
            flag = v.noStore ? fr::var::kKeepLocal : fr::var::kStoreBack;
        w.push_back(flag);
        w.push_back(v.kind);
        w.push_back(v.w5);
        w.push_back(v.w6);
        w.push_back(v.w7);
        w.push_back(v.w8);
    }
    w.insert(w.end(), code_.begin(), code_.end());
    w.insert(w.end(), text_.begin(), text_.end());
    w.insert(w.end(), table_.begin(), table_.end());
    w.push_back(0);  // the unused word before the values
    for (const Variable& v : vars_) w.push_back(realWord(v.initial));
    return out;
}

// Physical lines joined into statements.
std::vector<Statement> statementsOf(std::string_view source, const std::string& file,
                                    std::vector<FunctionCompileError>& errors) {
    std::vector<Statement> out;
    Statement cur;
    bool continuing = false;
    int lineNo = 0;
    std::size_t at = 0;
    while (at <= source.size()) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(at, end - at);
        ++lineNo;
        at = end + 1;
        // A new statement starts with a fresh object, which also replaces the one moved into the
        // result. While a "&" is pending, tokens are added to the same statement. A blank or
        // comment line has no "&" of its own and so ends it.
        if (!continuing) {
            cur = Statement{};
            cur.line = lineNo;
        }
        bool cont = false;
        try {
            // Zero bytes and bytes above plain ASCII are refused before lexing, also in comments
            // and texts, so a column is always the byte position plus one.
            for (unsigned char c : line)
                if (c == 0 || (c >= 0x80)) fail(lineNo, 1, "the line holds a character outside plain text");
            const std::size_t before = cur.tokens.size();
            lexLine(line, lineNo, cur.tokens, cont);
            {
                std::string_view code = line.substr(0, std::min(line.find('!'), line.size()));
                while (!code.empty() && (code.back() == ' ' || code.back() == '\t' || code.back() == '\r' || code.back() == '&'))
                    code.remove_suffix(1);
                cur.endColumn = static_cast<int>(code.size()) + 1;
            }
            if (before == 0 && !cur.tokens.empty() && cur.tokens[0].kind == Tok::Name && cur.tokens[0].text == "FUNCTION") {
                // The name is cut from the raw line, 8 characters after the start of the word
                // FUNCTION, because the tokens would break it up: FAN-1 is three tokens but one
                // name. A comment is removed, and the column points at the first character of the
                // name.
                const std::size_t p = static_cast<std::size_t>(cur.tokens[0].column - 1) + 8;
                std::string rest(p <= line.size() ? line.substr(p) : std::string_view());
                const std::size_t bang = rest.find('!');
                if (bang != std::string::npos) rest.resize(bang);
                std::size_t lead = 0;
                while (lead < rest.size() && (rest[lead] == ' ' || rest[lead] == '\t')) ++lead;
                cur.rawRest = rest;
                cur.rawRestColumn = static_cast<int>(p + lead) + 1;
            }
        } catch (const CompileFailure& f) {
            // The tokens gathered so far are dropped and the continuation ends, so a statement
            // with a faulty line is not compiled in part. The following lines are read as
            // statements of their own.
            errors.push_back({file, f.line, f.column, f.message});
            cur.tokens.clear();
            cont = false;
        }
        continuing = cont;
        // Tested after every physical line, so a long run of continued lines is stopped soon after
        // the limit and does not gather tokens without bound.
        if (cur.tokens.size() > kMaxStatementTokens) {
            errors.push_back({file, cur.line, 1,
                              "statement too long (more than " + std::to_string(kMaxStatementTokens) + " words and signs)"});
            cur.tokens.clear();
        }
        // Only statements with at least one token are kept; compileFunctions relies on this when
        // it looks at the first token without a check.
        if (!continuing && !cur.tokens.empty()) out.push_back(std::move(cur));
        if (end == source.size()) break;
    }
    if (continuing) errors.push_back({file, lineNo, 1, "the text ends inside a continued statement"});
    return out;
}

std::string trim(std::string s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Gives file:line:column: message, leaving out the file part when no file name was given.
std::string FunctionCompileError::text() const {
    return (file.empty() ? std::string() : file + ":") + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// Compiles a source text with any number of FUNCTIONs. The text is split into statements first;
// the loop then opens a FunctionCompiler at FUNCTION, feeds it statements and closes it at END.
// Errors are collected in the result and not thrown for a faulty statement. The functions come
// back only if the whole text had no error.
FunctionCompileResult compileFunctions(std::string_view source, std::string_view fileName) {
    FunctionCompileResult result;
    const std::string file(fileName);
    auto& errors = result.errors;
    const std::vector<Statement> statements = statementsOf(source, file, errors);
    std::unique_ptr<FunctionCompiler> fc;
    int fcLine = 0;
    std::vector<std::string> names;
    for (const Statement& st : statements) {
        // Errors from splitting the lines count too, so a text with a hundred unreadable lines is
        // not compiled any further.
        if (errors.size() >= static_cast<std::size_t>(kMaxErrors)) break;
        const Token& first = st.tokens[0];
        const bool isFunction = first.kind == Tok::Name && first.text == "FUNCTION";
        // Only END alone or END FUNCTION closes a FUNCTION; END IF and END FILE are passed on to
        // the compiler as statements.
        const bool isEnd = first.kind == Tok::Name && first.text == "END" &&
                           (st.tokens.size() == 1 ||
                            (st.tokens.size() == 2 && st.tokens[1].kind == Tok::Name && st.tokens[1].text == "FUNCTION"));
        if (isFunction) {
            if (fc) {
                errors.push_back({file, first.line, first.column,
                                  "FUNCTION inside the FUNCTION of line " + std::to_string(fcLine) + " (missing END)"});
                // The unfinished FUNCTION is dropped and the new one is opened as usual, so a
                // single missing END does not turn the rest of the text into errors.
                fc.reset();
            }
            std::string name = trim(st.rawRest);
            if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front())
                name = name.substr(1, name.size() - 2);
            if (name.empty() || name.size() > 16 || name.find_first_of(" \t'\"") != std::string::npos) {
                errors.push_back({file, first.line, st.rawRestColumn, "a FUNCTION name has 1 to 16 characters and no blanks"});
                continue;
            }
            // Names are matched in any letter case: the record keeps them in upper case.
            name = upper(name);
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                errors.push_back({file, first.line, st.rawRestColumn, "FUNCTION " + name + " is defined twice"});
                continue;
            }
            // The name is recorded when the FUNCTION opens, so a second one of the same name is
            // reported even if the first fails to compile.
            names.push_back(name);
            fc = std::make_unique<FunctionCompiler>(name, first.line);
            fcLine = first.line;
            continue;
        }
        if (!fc) {
            errors.push_back({file, first.line, first.column, "statement outside a FUNCTION (a FUNCTION starts with \"FUNCTION name\")"});
            continue;
        }
        if (isEnd) {
            CompiledFunction f = fc->finish(first.line, first.column, errors, file);
            if (!f.words.empty()) result.functions.push_back(std::move(f));
            fc.reset();
            continue;
        }
        try {
            fc->statement(st);
        } catch (const CompileFailure& f) {
            errors.push_back({file, f.line, f.column, f.message});
        }
    }
    if (fc) errors.push_back({file, fcLine, 1, "FUNCTION without END"});
    // One error empties the whole result. Code left half-emitted by a failed statement, or jumps
    // without a target, therefore do not leave this function.
    if (!errors.empty()) result.functions.clear();
    return result;
}

// Each FUNCTION becomes two records: the pair 1 and its length in words, then its words. The pair
// 0, 0 ends the block, so an empty list still gives one record.
std::vector<std::vector<std::int32_t>> functionBlockRecords(const std::vector<CompiledFunction>& functions) {
    std::vector<std::vector<std::int32_t>> records;
    for (const CompiledFunction& f : functions) {
        records.push_back({1, static_cast<std::int32_t>(f.words.size())});
        records.push_back(f.words);
    }
    records.push_back({0, 0});
    return records;
}

// Writes the records as Fortran sequential unformatted ones, with the length in bytes before and
// after the data: the pair that announces a FUNCTION takes 4 + 8 + 4 = 16 bytes. It returns false
// at the first failed write, and what was written before that stays in the file. The caller keeps
// the file and closes it.
bool writeFunctionBlock(std::FILE* out, const std::vector<CompiledFunction>& functions) {
    if (!out) return false;
    // Puts the lowest byte first whatever the host's byte order. On a little-endian host this is
    // also memory order, so the characters packed by textWord come out in reading order.
    auto le = [](std::uint32_t v, unsigned char* b) {
        for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(v >> (8 * k));
    };
    for (const auto& rec : functionBlockRecords(functions)) {
        unsigned char count[4];
        le(static_cast<std::uint32_t>(rec.size() * 4), count);
        if (std::fwrite(count, 1, 4, out) != 4) return false;
        for (std::int32_t w : rec) {
            unsigned char b[4];
            le(static_cast<std::uint32_t>(w), b);
            if (std::fwrite(b, 1, 4, out) != 4) return false;
        }
        if (std::fwrite(count, 1, 4, out) != 4) return false;
    }
    // Buffered data may fail to reach the file only now, so the flush decides the final result.
    return std::fflush(out) == 0;
}

}  // namespace kelvoparse
