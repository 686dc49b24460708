// Lexer and parser of Vetra text (see reader.h for the language).
#include "reader_lex.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cindrel::reader {

namespace {

// The count covers all open files, the root included: OpenInclude refuses an include line when 16
// lexers are already on the stack. The limit is also written out in the text of that diagnosis, so
// change both together.
constexpr int kMaxIncludeDepth = 16;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// The characters that end a bare word even with no blank before them, so "U=0.5$note" reads as U,
// =, 0.5 and a comment. A single '.' is not among them, since numbers hold one; Lexer::Next checks
// for ".." itself.
bool EndsWord(char c) {
    return IsBlank(c) || c == '=' || c == '(' || c == ')' || c == ',' || c == '"' || c == '{' || c == '}' ||
           c == '$' || c == '*';
}

}  // namespace

std::string Upper(const std::string& s) {
    std::string u = s;
    // The cast to unsigned char matters: std::toupper is undefined for the negative values that
    // bytes above 127 take where char is signed.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Cuts a piece out of a 1-based line, starting at the 0-based offset from, without its line end. A
// line number outside the index, or an offset beyond the end of the line, gives an empty string,
// so callers need no range check of their own.
std::string Source::Line(int line, size_t from, size_t count) const {
    if (line < 1 || static_cast<size_t>(line) > lineStarts.size()) return "";
    size_t b = lineStarts[static_cast<size_t>(line - 1)];
    size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    if (from > e - b) return "";
    std::string l = text.substr(b + from, std::min(count, e - b - from));
    // The carriage return is dropped only when the piece reaches the end of the line. For
    // "AB\r\n", Line(1) gives "AB", while a '\r' in the middle of a line stays.
    if (!l.empty() && l.back() == '\r' && b + from + l.size() == e) l.pop_back();
    return l;
}

// Entry n - 1 holds the offset at which line n starts. Even an empty text has one line, and a text
// that ends in a line end gets a last, empty line whose start equals the text size. Line and
// ParseFunction rely on this table, so it must be rebuilt whenever the text changes.
void IndexLines(Source& s) {
    s.lineStarts.clear();
    s.lineStarts.push_back(0);
    for (size_t i = 0; i < s.text.size(); ++i)
        if (s.text[i] == '\n' && i + 1 <= s.text.size()) s.lineStarts.push_back(i + 1);
}

// Fills the text and its line index only on success; the path is set in either case. The reason
// pointer may be null when the caller does not want the explanation.
bool LoadSource(const std::string& path, Source& s, std::string* reason) {
    s.path = path;
    std::error_code ec;
    // With the error code overload a failing lookup does not throw. It counts as "not a folder",
    // and the open below then decides.
    if (std::filesystem::is_directory(path, ec)) {
        if (reason) *reason = "it is a folder";
        return false;
    }
    // Binary mode keeps the bytes as they are on disk, so '\r' reaches the lexer on every platform
    // and offsets match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (reason) *reason = "it cannot be opened";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // The input stream is tested, not ss: copying an empty file sets the fail bit on ss, though an
    // empty file is a valid source.
    if (in.bad()) {
        if (reason) *reason = "it cannot be read";
        return false;
    }
    s.text = ss.str();
    IndexLines(s);
    return true;
}

Pos FindBinary(const Source& s, int sourceIndex) {
    int line = 1, col = 1;
    for (size_t i = 0; i < s.text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s.text[i]);
        if (c == '\n') {
            ++line;
            col = 1;
            continue;
        }
        // A final DOS end-of-file mark is text; other control bytes are not.
        bool control = c < 32 && c != '\t' && c != '\r' && c != '\f' && c != '\v';
        if (c == 26 && i + 1 == s.text.size()) control = false;
        if (control) return Pos{sourceIndex, line, col, 1};
        ++col;
    }
    return Pos{sourceIndex, 0, 0, 0};
}

// ------------------------------------------------------------------ lexer

struct Parser::Lexer {
    // Not owned. The Source lives behind a unique_ptr in the parser's sources_, so the pointer
    // stays valid when that vector grows.
    const Source* src;
    // Place of src in sources_. It goes into each Pos, which is how a diagnosis, a relative
    // include path and ParseFunction find the right file again.
    int index;
    size_t i = 0;
    int line = 1;
    int col = 1;
    // Needed because "##" opens a macro line only as the first thing on its line.
    bool lineStart = true;  // only blanks so far on this line
    Diagnose* diagnose;

    // Reading past the end gives '\0', so the two-character checks such as At(i + 1) need no
    // bounds test.
    char At(size_t k) const { return k < src->text.size() ? src->text[k] : '\0'; }
    bool AtEnd() const { return i >= src->text.size(); }
    // The single place where one character is consumed with line, col and lineStart kept in step.
    // Code that moves i directly has to update all three itself, as SkipBlanks, SkipToLineEnd and
    // the word branch of Next do.
    void Advance() {
        if (AtEnd()) return;
        if (src->text[i] == '\n') {
            ++line;
            col = 1;
            lineStart = true;
        } else {
            ++col;
            if (!IsBlank(src->text[i])) lineStart = false;
        }
        ++i;
    }
    Pos Here(int length = 1) const { return Pos{index, line, col, length}; }
    // A UTF-8 byte-order mark that some editors put first is not text.
    void SkipByteOrderMark() {
        // Only i moves; col stays 1, so the first visible character of the file is still reported
        // in column 1.
        if (src->text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    }
    void Report(int status, int code, const std::string& m, const Pos& p) { (*diagnose)(status, code, m, p); }

    // A line whose first non-blank characters are "..": ends a runaway
    // expression so that one missing brace does not swallow the file.
    bool LineStartsWithEnd(size_t from) const {
        size_t k = from;
        while (k < src->text.size() && (src->text[k] == ' ' || src->text[k] == '\t')) ++k;
        return At(k) == '.' && At(k + 1) == '.';
    }

    // Blanks, comments and words are walked over the text itself, the line
    // and column kept as Advance keeps them (a word or a comment holds no
    // line end, and its first character is no blank).
    void SkipBlanks() {
        const std::string& t = src->text;
        for (; i < t.size() && IsBlank(t[i]); ++i) {
            if (t[i] == '\n') {
                ++line;
                col = 1;
                lineStart = true;
            } else {
                ++col;
            }
        }
    }
    // Stops on the line end without consuming it, so that SkipBlanks does the line count.
    void SkipToLineEnd() {
        const std::string& t = src->text;
        size_t k = t.find('\n', i);
        if (k == std::string::npos) k = t.size();
        if (k == i) return;
        // The loop ends at the first non-blank character, or at once when lineStart is already
        // false, so it seldom walks the whole comment.
        for (size_t j = i; j < k && lineStart; ++j)
            if (!IsBlank(t[j])) lineStart = false;
        col += static_cast<int>(k - i);
        i = k;
    }

    // Gives the next token of this one file. Comments, macro lines other than includes and stray
    // '}' characters are passed over inside the loop. Once the text is used up, each further call
    // gives Eof again. An include line comes out as a token, because opening the file is the
    // parser's work.
    Token Next() {
        for (;;) {
            SkipBlanks();
            if (AtEnd()) return Token{Tok::Eof, "", Here(0)};
            char c = At(i);
            if (c == '$') {
                SkipToLineEnd();
                continue;
            }
            // Requires lineStart, so a "##" after other text on the line is read as part of a
            // word.
            if (c == '#' && At(i + 1) == '#' && lineStart) {
                Pos p = Here();
                std::string text;
                Advance();
                Advance();
                while (!AtEnd() && At(i) != '\n') {
                    text += At(i);
                    Advance();
                }
                while (!text.empty() && IsBlank(text.back())) text.pop_back();
                size_t w = 0;
                while (w < text.size() && !IsBlank(text[w])) ++w;
                // The macro word is matched in any case. For '##include "a.inc"' the first word
                // ends at w = 7, and the name becomes a.inc after its blanks and its pair of
                // quotes are removed. A name without quotes is taken up to the end of the line,
                // inner blanks included.
                if (Upper(text.substr(0, w)) == "INCLUDE") {
                    std::string name = text.substr(w);
                    size_t b = 0;
                    while (b < name.size() && IsBlank(name[b])) ++b;
                    name = name.substr(b);
                    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
                    // The two characters added are the "##", which were consumed before text was
                    // collected.
                    p.length = static_cast<int>(text.size() + 2);
                    return Token{Tok::Include, name, p};
                }
                continue;  // another macro line: nothing to read
            }
            Pos p = Here();
            switch (c) {
                case '=': Advance(); return Token{Tok::Equals, "=", p};
                case '(': Advance(); return Token{Tok::LParen, "(", p};
                case ')': Advance(); return Token{Tok::RParen, ")", p};
                case ',': Advance(); return Token{Tok::Comma, ",", p};
                case '"':
                case '*': return Delimited(c, p);
                case '{': return Expression(p);
                case '}':
                    Advance();
                    Report(1, 615, "A '}' without its '{'.", p);
                    continue;
                default: break;
            }
            // This check must come before the word branch, whose loop stops at ".." and would
            // otherwise give an empty word without moving on.
            if (c == '.' && At(i + 1) == '.') {
                Advance();
                Advance();
                p.length = 2;
                return Token{Tok::End, "..", p};
            }
            const std::string& t = src->text;
            size_t k = i;
            while (k < t.size() && !EndsWord(t[k]) && !(t[k] == '.' && k + 1 < t.size() && t[k + 1] == '.')) ++k;
            std::string w = t.substr(i, k - i);
            if (k > i) {
                col += static_cast<int>(k - i);
                lineStart = false;
                i = k;
            }
            p.length = static_cast<int>(w.size());
            return Token{Tok::Word, std::move(w), p};
        }
    }

    // Names and texts carry no escapes, and the writers put a quote or an
    // asterisk inside them as it is. A delimiter directly followed by a letter
    // or digit is taken as part of the text when a later delimiter on the line
    // can close it ("Joe"s room" is the name Joe"s room; *5*3 = 15* one text).
    Token Delimited(char quote, Pos p) {
        Advance();
        // The search for a closing delimiter never leaves the line, so one forgotten quote cannot
        // take in the lines after it.
        size_t end = src->text.find('\n', i);
        if (end == std::string::npos) end = src->text.size();
        // first is the fallback: when each delimiter on the line is followed by a letter or digit
        // or is doubled, the text ends at the first one rather than being reported as open.
        size_t first = std::string::npos, closer = std::string::npos;
        for (size_t k = i; k < end; ++k) {
            if (src->text[k] != quote) continue;
            if (first == std::string::npos) first = k;
            // A doubled delimiter is one character of the name or text (the
            // writer escapes '"' as "" and '*' as **); an empty one ("" or **)
            // is the delimiter closing at once.
            if (k > i && k + 1 < end && src->text[k + 1] == quote) {
                ++k;
                continue;
            }
            // The end of the line counts as a blank, so a delimiter in last place closes. In
            // "Joe"s room" the middle quote is followed by s and is passed over, and the last one
            // becomes the closer.
            unsigned char next = k + 1 < end ? static_cast<unsigned char>(src->text[k + 1]) : ' ';
            if (!std::isalnum(next)) {
                closer = k;
                break;
            }
        }
        if (closer == std::string::npos) closer = first;
        Tok kind = quote == '"' ? Tok::Quoted : Tok::Text;
        std::string t;
        // No delimiter at all is left on the line. The rest of the line is used up and returned as
        // Bad, which the parser takes as already reported, so the user gets one message and not
        // several.
        if (closer == std::string::npos) {
            while (!AtEnd() && At(i) != '\n') {
                t += At(i);
                Advance();
            }
            while (!t.empty() && t.back() == '\r') t.pop_back();
            p.length = static_cast<int>(t.size() + 1);
            Report(1, 616,
                   quote == '"' ? "A name or text in double quotes is not closed on its line."
                                : "A text between asterisks is not closed on its line.",
                   p);
            return Token{Tok::Bad, t, p};
        }
        size_t start = i;
        while (i < closer) {
            t += At(i);
            // Mirrors the scan above: a pair is folded into one character, but not when it stands
            // first or when its second half is the closer. For "a""b" the text becomes a"b.
            bool doubled = i > start && At(i) == quote && i + 1 < closer && At(i + 1) == quote;
            Advance();
            if (doubled) Advance();
        }
        Advance();
        // Counted from the source and not from t, because folded pairs make t shorter. For "a""b"
        // the raw inside is 4 characters long and the token 6.
        p.length = static_cast<int>(closer - start + 2);
        return Token{kind, t, p};
    }

    // Collects the text between matching braces, over as many lines as it takes, with inner braces
    // and line ends kept and each '\r' left out. The outer braces are not part of the text.
    Token Expression(Pos p) {
        Advance();
        std::string t;
        int depth = 1;
        bool inString = false;
        while (!AtEnd()) {
            char c = At(i);
            // Stops in front of the line end, so the ".." on the next line is still there to be
            // read as End and closes the command normally.
            if (c == '\n' && depth > 0 && LineStartsWithEnd(i + 1)) break;
            if (inString) {
                // A string also ends with its line. Otherwise one odd quote would hide the braces
                // that follow, and the expression would never close.
                if (c == '"' || c == '\n') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0) {
                    Advance();
                    // The length is only for marking the place in a message, so it is held to 100
                    // for long expressions.
                    p.length = static_cast<int>(std::min<size_t>(t.size() + 2, 100));
                    return Token{Tok::Expr, t, p};
                }
            }
            if (c != '\r') t += c;
            Advance();
        }
        p.length = 1;
        Report(1, 615, "An expression opened with '{' is not closed with '}'.", p);
        return Token{Tok::Bad, t, p};
    }
};

// ------------------------------------------------------------------ parser

Parser::Parser(std::vector<std::unique_ptr<Source>>& sources, Diagnose diagnose, IsStatementWord isStatement)
    : sources_(sources), diagnose_(std::move(diagnose)), isStatement_(std::move(isStatement)) {}
// Defined here and not in the class, because destroying the unique_ptrs in lexers_ needs the
// complete Lexer type, which only this file has.
Parser::~Parser() = default;

// Joins the open files into one stream of tokens. The lexer on top of the stack is read; at its
// end it is popped, and reading goes on after the include line of the file below. Include tokens
// are handled here and do not reach the parsing methods.
Token Parser::Next() {
    while (!lexers_.empty()) {
        Token t = lexers_.back()->Next();
        if (t.kind == Tok::Eof) {
            // The root lexer is not popped, so Eof can be asked for repeatedly and ParseFunction
            // still finds a lexer.
            if (lexers_.size() == 1) return t;
            lexers_.pop_back();
            continue;
        }
        if (t.kind == Tok::Include) {
            if (!OpenInclude(t)) {
                // A failed include ends the whole parse: Peek gives only Eof from here on, and
                // Parse returns false.
                fatal_ = true;
                return Token{Tok::Eof, "", t.pos};
            }
            continue;
        }
        return t;
    }
    return Token{};
}

// Looks ahead without consuming, reading just as many tokens as asked for. Callers keep the
// returned reference while peeking further, so ahead_ must be a container whose push_back leaves
// references valid, as std::deque does. The reference dies once that token is taken. Looking ahead
// can open or close include files, so the top lexer may already be beyond the file of the current
// token.
const Token& Parser::Peek(size_t ahead) {
    while (ahead_.size() <= ahead) {
        if (fatal_ || stopped_) {
            // The made-up Eof borrows the position of the last token waiting, so a message about
            // it still points near the place where reading stopped.
            Pos p = ahead_.empty() ? Pos{} : ahead_.back().pos;
            ahead_.push_back(Token{Tok::Eof, "", p});
        } else {
            ahead_.push_back(Next());
        }
    }
    return ahead_[ahead];
}

Token Parser::Take() {
    Peek();
    Token t = ahead_.front();
    ahead_.pop_front();
    return t;
}

bool Parser::OpenInclude(const Token& t) {
    // Tested before anything is loaded. With 16 files open, the root among them, the next include
    // is refused.
    if (lexers_.size() >= static_cast<size_t>(kMaxIncludeDepth)) {
        diagnose_(1, 604, "Include files nest too deeply (more than 16) at '" + t.text + "'.", t.pos);
        return false;
    }
    if (t.text.empty()) {
        diagnose_(1, 603, "An include line names no file.", t.pos);
        return false;
    }
    namespace fs = std::filesystem;
    std::string name = t.text;
    std::replace(name.begin(), name.end(), '\\', '/');
    fs::path p(name);
    // A relative name is taken from the folder of the file that holds the include line, not from
    // the working directory. Backslashes were turned into '/' before, so names written the Windows
    // way work on other platforms too.
    if (p.is_relative()) p = fs::path(sources_[static_cast<size_t>(t.pos.source)]->path).parent_path() / p;
    std::string path = p.lexically_normal().string();
    // Only files still open are compared, so including the same file twice, one after the other,
    // is allowed.
    for (const auto& l : lexers_)
        if (l->src->path == path) {
            diagnose_(1, 604, "The include file '" + t.text + "' includes itself.", t.pos);
            return false;
        }
    auto s = std::make_unique<Source>();
    std::string reason;
    if (!LoadSource(path, *s, &reason)) {
        diagnose_(1, 603, "The include file '" + path + "' is missing (" + reason + ").", t.pos);
        return false;
    }
    int index = static_cast<int>(sources_.size());
    Pos bin = FindBinary(*s, index);
    // Stored before the binary check is reported, because the position in that message refers to
    // the source by this index.
    sources_.push_back(std::move(s));
    if (bin.line > 0) {
        diagnose_(1, 602, "The include file '" + path + "' holds binary data, not Vetra text.", bin);
        return false;
    }
    auto lx = std::make_unique<Lexer>();
    lx->src = sources_.back().get();
    lx->index = index;
    lx->diagnose = &diagnose_;
    lx->SkipByteOrderMark();
    // From here on Next reads the included file, until its end pops this lexer again.
    lexers_.push_back(std::move(lx));
    return true;
}

bool Parser::AtHeader() {
    // Inside a command only a quoted-name head or a command word that is not
    // followed by "=" begins the next statement: a bare word followed by "="
    // is an assignment (its value may well be a word that names a command).
    const Token& a = Peek(0);
    // Three tokens are needed to see a head such as "Roof" = ZONE. A quoted name alone may just as
    // well be a value in a list.
    if (a.kind == Tok::Quoted) return Peek(1).kind == Tok::Equals && Peek(2).kind == Tok::Word;
    if (a.kind != Tok::Word || Peek(1).kind == Tok::Equals) return false;
    return isStatement_(Upper(a.text));
}

// Recovery after a broken head: drops tokens up to and including the next "..", so the following
// command is read afresh. Eof is left in place for the caller.
void Parser::SkipToEnd() {
    for (;;) {
        const Token& t = Peek();
        if (t.kind == Tok::Eof) return;
        if (t.kind == Tok::End) {
            Take();
            return;
        }
        Take();
    }
}

// Reads one value into v and always sets its position. It returns false only when no value stands
// there, and then consumes nothing: in "KEY = .." the ".." stays for ParseBody, which ends the
// command with it.
bool Parser::ParseValue(Item& v) {
    const Token& t = Peek();
    v.pos = t.pos;
    switch (t.kind) {
        case Tok::Word:
            v.kind = Upper(t.text) == "&D" ? Item::Default : Item::Word;
            v.text = Take().text;
            return true;
        case Tok::Quoted: v.kind = Item::Name; v.text = Take().text; return true;
        case Tok::Text: v.kind = Item::Text; v.text = Take().text; return true;
        case Tok::Expr: v.kind = Item::Expr; v.text = Take().text; return true;
        case Tok::Bad: v.kind = Item::Bad; v.text = Take().text; return true;
        case Tok::LParen: {
            Token open = Take();
            v.kind = Item::List;
            bool nested = false;
            for (;;) {
                const Token& n = Peek();
                if (n.kind == Tok::RParen) {
                    Take();
                    return true;
                }
                if (n.kind == Tok::Comma) {
                    Take();
                    continue;
                }
                bool assignmentNext = (n.kind == Tok::Word && Peek(1).kind == Tok::Equals);
                // Signs that the ')' was forgotten: the command ends, an '=' turns up, or a new
                // assignment or a named command begins. The token is left where it is, so what
                // follows is parsed normally and the items read so far are kept.
                if (n.kind == Tok::End || n.kind == Tok::Eof || n.kind == Tok::Equals || assignmentNext ||
                    (n.kind == Tok::Quoted && AtHeader())) {
                    // In "A = ( B = 3" nothing was lost, so this case is reported with status 2,
                    // unlike the unclosed list that already has items.
                    if (v.items.empty() && assignmentNext)
                        diagnose_(2, 614, "An empty list is not closed with ')'; it is read as empty.", open.pos);
                    else
                        diagnose_(1, 614, "A list opened with '(' is not closed with ')'.", open.pos);
                    return true;
                }
                if (n.kind == Tok::LParen) {
                    // Read on as one list (no recursion: deep nesting cannot exhaust the
                    // stack), reported once per list.
                    if (!nested) diagnose_(1, 614, "A list cannot hold another list.", n.pos);
                    nested = true;
                    Take();
                    continue;
                }
                Item item;
                // Goes one level deep at most. Parentheses, commas, '=' and both ending tokens
                // were dealt with above, so what remains is a single-token value, and the loop
                // moves on each time.
                ParseValue(item);
                v.items.push_back(std::move(item));
            }
        }
        case Tok::RParen:
            diagnose_(1, 614, "A ')' without its '('.", t.pos);
            Take();
            v.kind = Item::Bad;
            return true;
        default:
            diagnose_(1, 620, "A value is missing after '='.", t.pos);
            v.kind = Item::Bad;
            return false;
    }
}

// Reads the inside of a command up to "..", adding its assignments to s. With parameters set, each
// entry is a plain name = value pair whose name may be quoted; otherwise LIKE, LIBRARY-ENTRY and
// indexed keywords are understood as well. When the ending is missing, s.terminated becomes false
// and the statement keeps what was read.
void Parser::ParseBody(Statement& s, bool parameters) {
    for (;;) {
        const Token& t = Peek();
        if (t.kind == Tok::End) {
            Take();
            return;
        }
        if (t.kind == Tok::Eof) {
            s.terminated = false;
            diagnose_(1, 610, "The input ends inside this command: its closing '..' is missing.", s.pos);
            return;
        }
        if (parameters) {
            if ((t.kind == Tok::Quoted || t.kind == Tok::Word) && Peek(1).kind == Tok::Equals) {
                Assignment a;
                a.pos = t.pos;
                a.keyword = Take().text;
                Take();
                ParseValue(a.value);
                s.items.push_back(std::move(a));
                continue;
            }
        } else if (t.kind == Tok::Word) {
            std::string u = Upper(t.text);
            // The '=' after LIKE is optional, and the name may be quoted or bare. This must come
            // before the general assignment below, which would store "LIKE = X" as an ordinary
            // keyword.
            if (u == "LIKE" && (Peek(1).kind == Tok::Quoted || Peek(1).kind == Tok::Word ||
                                (Peek(1).kind == Tok::Equals && (Peek(2).kind == Tok::Quoted || Peek(2).kind == Tok::Word)))) {
                Take();
                if (Peek().kind == Tok::Equals) Take();
                s.likePos = Peek().pos;
                s.like = Take().text;
                s.hasLike = true;
                continue;
            }
            // After '=' only a quoted name counts here; "LIBRARY-ENTRY = WORD" falls through and
            // becomes a normal assignment.
            if (u == "LIBRARY-ENTRY" && (Peek(1).kind == Tok::Quoted || Peek(1).kind == Tok::Word ||
                                         (Peek(1).kind == Tok::Equals && Peek(2).kind == Tok::Quoted))) {
                Take();
                if (Peek().kind == Tok::Equals) Take();
                s.libraryPos = Peek().pos;
                s.libraryEntry = Take().text;
                s.hasLibrary = true;
                continue;
            }
            if (Peek(1).kind == Tok::Equals) {
                Assignment a;
                a.pos = t.pos;
                std::string kw = Take().text;
                Take();
                size_t b = kw.find('[');
                // U[3] = 5 is split into keyword U and element 2: the text counts from 1, the
                // stored index from 0.
                if (b != std::string::npos) {
                    std::string inside = kw.substr(b + 1);
                    bool ok = !inside.empty() && inside.back() == ']';
                    int n = 0;
                    if (ok) {
                        inside.pop_back();
                        // At most five digits are let through, so std::stoi cannot overflow or
                        // throw.
                        ok = !inside.empty() && inside.size() < 6 &&
                             std::all_of(inside.begin(), inside.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
                        if (ok) n = std::stoi(inside);
                    }
                    if (!ok || n < 1) {
                        diagnose_(1, 620, "'" + kw + "': an element is written KEYWORD[n] with n from 1.", a.pos);
                        Item skip;
                        // The value is read and thrown away; otherwise its tokens would each be
                        // reported as unexpected.
                        ParseValue(skip);
                        continue;
                    }
                    a.element = n - 1;
                    kw = kw.substr(0, b);
                }
                a.keyword = kw;
                ParseValue(a.value);
                s.items.push_back(std::move(a));
                continue;
            }
        }
        // Tested after the assignments, so only something that cannot be one ends the command. The
        // head is not taken, and Parse goes on with it as the next statement.
        if (AtHeader()) {
            s.terminated = false;
            diagnose_(1, 610, "This command is not ended with '..' before the next command begins.", s.pos);
            return;
        }
        // Taking the token here, whatever it is, keeps the loop from standing still on input it
        // cannot use.
        Token bad = Take();
        if (bad.kind == Tok::Bad) continue;  // already reported
        if (bad.kind == Tok::RParen) {
            diagnose_(1, 614, "A ')' without its '('.", bad.pos);
            continue;
        }
        std::string shown = bad.kind == Tok::Expr ? "{...}" : bad.text;
        if (bad.kind == Tok::Word && Peek().kind != Tok::Equals)
            diagnose_(1, 620, "'" + shown + "' is not followed by '=' and a value.", bad.pos);
        else
            diagnose_(1, 620, "Unexpected '" + shown + "': a keyword and '=' are expected here.", bad.pos);
    }
}

namespace {

// The line that ends a FUNCTION block: END or END FUNCTION, with an optional
// statement label before it, a comment ('!') and the Vetra ending ".." after it.
bool EndsFunction(std::string line) {
    const size_t bang = line.find('!');
    if (bang != std::string::npos) line.resize(bang);
    std::vector<std::string> words;
    std::string w;
    // The added blank flushes the last word of the line.
    for (char c : line + " ") {
        if (IsBlank(c)) {
            if (!w.empty()) words.push_back(Upper(w));
            w.clear();
        } else {
            w += c;
        }
    }
    // The ending may stand alone or be joined to the last word, as in "END..", so both forms are
    // removed before the words are compared.
    if (!words.empty() && words.back() == "..") words.pop_back();
    if (!words.empty() && words.back().size() > 2 && words.back().compare(words.back().size() - 2, 2, "..") == 0)
        words.back().resize(words.back().size() - 2);
    // An all-digit first word is the label. "100 End Function .. ! done" shrinks to END FUNCTION
    // and matches, while "END IF" does not.
    if (!words.empty() && words.front().find_first_not_of("0123456789") == std::string::npos) words.erase(words.begin());
    return (words.size() == 1 && words[0] == "END") || (words.size() == 2 && words[0] == "END" && words[1] == "FUNCTION");
}

}  // namespace

// Takes the block as raw lines instead of tokens, since its text does not follow the rules of the
// lexer. It uses the line index of the source and then puts the lexer behind the block. On failure
// functionText stays empty, and Parse drops the statement.
void Parser::ParseFunction(Statement& s) {
    s.kind = Statement::Function;
    Lexer* lx = lexers_.empty() ? nullptr : lexers_.back().get();
    // Parse has already looked one token ahead. If that opened an include or ended the file, the
    // top lexer belongs to another source, and its position must not be moved by line numbers of
    // this one.
    if (!lx || lx->index != s.pos.source) {
        diagnose_(1, 620, "A FUNCTION line must be followed by the FUNCTION's own lines in the same file.", s.pos);
        SkipToEnd();
        return;
    }
    const Source& src = *lx->src;
    const int first = s.pos.line;
    const int lines = static_cast<int>(src.lineStarts.size());
    // The name: the first word after FUNCTION on its line.
    const std::string rest = src.Line(first, static_cast<size_t>(s.pos.column - 1) + s.command.size());
    size_t b = 0;
    while (b < rest.size() && IsBlank(rest[b])) ++b;
    size_t e = b;
    while (e < rest.size() && !IsBlank(rest[e]) && rest[e] != '!') ++e;
    s.name = rest.substr(b, e - b);
    // A name in a matching pair of single or double quotes loses them; the quotes must be the same
    // at both ends.
    if (s.name.size() >= 2 && (s.name.front() == '\'' || s.name.front() == '"') && s.name.back() == s.name.front())
        s.name = s.name.substr(1, s.name.size() - 2);
    s.named = !s.name.empty();
    int end = 0;
    // Starts on the line after the head, so nothing on the FUNCTION line itself can end the block.
    for (int l = first + 1; l <= lines && end == 0; ++l)
        if (EndsFunction(src.Line(l))) end = l;
    if (end == 0) {
        diagnose_(1, 610, "The FUNCTION " + s.name + " is not closed by an END line; the rest of the file is taken as its text.", s.pos);
        end = lines;
    }
    for (int l = first; l <= end; ++l) {
        std::string line = src.Line(l);
        if (l == end && EndsFunction(line)) {
            // The ".." after END is Vetra's, not the FUNCTION's.
            const size_t dots = line.find("..");
            const size_t bang = line.find('!');
            // Two blanks replace the dots, so the columns after them stay put. Dots behind a '!'
            // belong to the comment and are kept.
            if (dots != std::string::npos && (bang == std::string::npos || dots < bang)) line.replace(dots, 2, "  ");
        }
        s.functionText += line;
        s.functionText += '\n';
    }
    // Go on reading at the line after the block.
    lx->i = static_cast<size_t>(end) < src.lineStarts.size() ? src.lineStarts[static_cast<size_t>(end)] : src.text.size();
    lx->line = end + 1;
    lx->col = 1;
    lx->lineStart = true;
    // Tokens looked ahead came from inside the block, which has now been taken as text; left in
    // the queue they would be parsed a second time.
    ahead_.clear();
}

// Reads the root source, which the caller must have put in sources_[0], and adds one Statement per
// command to out. Faults in the text are reported and parsing goes on. The result is false only
// when an include could not be opened, and out then still holds what was read before.
bool Parser::Parse(std::vector<Statement>& out) {
    auto lx = std::make_unique<Lexer>();
    lx->src = sources_[0].get();
    lx->index = 0;
    lx->diagnose = &diagnose_;
    lx->SkipByteOrderMark();
    lexers_.push_back(std::move(lx));
    while (!fatal_) {
        const Token& t = Peek();
        if (t.kind == Tok::Eof) break;
        if (t.kind == Tok::End) {
            Take();  // an empty command
            continue;
        }
        Statement s;
        s.pos = t.pos;
        // A name before the command may be quoted or bare, as in Roof = ZONE. Both need '=' and a
        // word after them; otherwise everything up to the next ".." is skipped.
        if (t.kind == Tok::Quoted || (t.kind == Tok::Word && Peek(1).kind == Tok::Equals)) {
            if (!(Peek(1).kind == Tok::Equals && Peek(2).kind == Tok::Word)) {
                Token bad = Take();
                diagnose_(1, 620, "'" + bad.text + "' should be followed by '=' and a command.", bad.pos);
                SkipToEnd();
                continue;
            }
            s.name = Take().text;
            s.named = true;
            Take();
            s.commandPos = Peek().pos;
            s.command = Take().text;
            ParseBody(s, false);
            out.push_back(std::move(s));
            continue;
        }
        if (t.kind != Tok::Word) {
            Token bad = Take();
            if (bad.kind == Tok::Bad) continue;
            std::string shown = bad.kind == Tok::Expr ? "{...}" : bad.text;
            if (bad.kind == Tok::RParen)
                diagnose_(1, 614, "A ')' without its '('.", bad.pos);
            else
                diagnose_(1, 620, "Unexpected '" + shown + "': a command is expected here.", bad.pos);
            continue;
        }
        // Worked out before Take, because t refers to the waiting token and is no longer valid
        // once that is removed.
        std::string u = Upper(t.text);
        s.commandPos = t.pos;
        s.command = Take().text;
        if (u == "INPUT") {
            s.kind = Statement::Input;
            // Words and word = word pairs up to "..".
            for (;;) {
                const Token& n = Peek();
                if (n.kind == Tok::End) {
                    Take();
                    break;
                }
                // Another command word means that the ".." was forgotten. It is not consumed, so
                // the main loop reads it as the next command.
                if (n.kind == Tok::Eof || (n.kind == Tok::Word && isStatement_(Upper(n.text)) && Upper(n.text) != "INPUT")) {
                    diagnose_(1, 610, "The INPUT line is not ended with '..'.", s.pos);
                    break;
                }
                Token w = Take();
                if (w.kind != Tok::Word) continue;
                Assignment a;
                a.pos = w.pos;
                a.keyword = w.text;
                if (Peek().kind == Tok::Equals) {
                    Take();
                    ParseValue(a.value);
                } else if (Upper(w.text) == "INPUT-UNITS" || Upper(w.text) == "OUTPUT-UNITS") {
                    ParseValue(a.value);
                }
                s.items.push_back(std::move(a));
            }
            out.push_back(std::move(s));
            continue;
        }
        if (u == "LIST" || u == "END" || u == "COMPUTE" || u == "STOP") {
            // Run-control lines: their words up to ".." carry nothing for the model.
            bool ended = false;
            for (;;) {
                const Token& n = Peek();
                if (n.kind == Tok::End) {
                    Take();
                    ended = true;
                    break;
                }
                if (n.kind == Tok::Eof || AtHeader()) break;
                Take();
            }
            if (!ended) diagnose_(1, 610, "The " + u + " line is not ended with '..'.", s.pos);
            if (u == "STOP") {
                s.kind = Statement::Stop;
                out.push_back(std::move(s));
                // Makes Peek give Eof beyond the tokens already waiting, so text after STOP is not
                // read.
                stopped_ = true;
                break;
            }
            continue;
        }
        if (u == "FUNCTION") {
            ParseFunction(s);
            if (!s.functionText.empty()) out.push_back(std::move(s));
            continue;
        }
        if (u == "SET-DEFAULT") {
            s.kind = Statement::SetDefault;
            // FOR is optional. s.command then becomes the command that the defaults are for, not
            // SET-DEFAULT itself; only s.kind tells the two apart.
            if (Peek().kind == Tok::Word && Upper(Peek().text) == "FOR") Take();
            if (Peek().kind != Tok::Word) {
                diagnose_(1, 620, "SET-DEFAULT FOR must name a command.", s.pos);
                SkipToEnd();
                continue;
            }
            s.commandPos = Peek().pos;
            s.command = Take().text;
            ParseBody(s, false);
            out.push_back(std::move(s));
            continue;
        }
        if (u == "PARAMETER") {
            s.kind = Statement::Parameter;
            ParseBody(s, true);
            out.push_back(std::move(s));
            continue;
        }
        // What is left is a command without a name before it; s.named is not set here.
        ParseBody(s, false);
        out.push_back(std::move(s));
    }
    return !fatal_;
}

}  // namespace cindrel::reader
