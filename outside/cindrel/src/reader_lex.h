// The reader's lexer and parser of Vetra text: turns the characters of an
// input file (and its include files) into a list of statements with the place
// of every piece, reporting problems through a diagnostics sink.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cindrel::reader {

struct Source {
    std::string path;
    std::string text;
    std::vector<size_t> lineStarts;  // offset of each line's first character (line 1 at [0])
    // Characters of a line (without its line end), from a 0-based offset.
    std::string Line(int line, size_t from = 0, size_t count = std::string::npos) const;
};

struct Pos {
    int source = -1;
    int line = 0;
    int column = 0;  // 1-based
    int length = 1;  // characters to mark
};

enum class Tok { Word, Quoted, Text, Expr, Equals, LParen, RParen, Comma, End, Include, Bad, Eof };

struct Token {
    Tok kind = Tok::Eof;
    std::string text;
    Pos pos;
};

struct Item {
    enum Kind { Word, Name, Text, Expr, Default, List, Bad } kind = Bad;
    std::string text;
    std::vector<Item> items;  // List
    Pos pos;
};

struct Assignment {
    std::string keyword;     // as written (upper-cased later)
    int element = -1;        // from KW[n]: n - 1; -1 none given
    Item value;
    Pos pos;
};

struct Statement {
    enum Kind { Component, SetDefault, Parameter, Input, Stop, Function } kind = Component;
    std::string name;         // component name (empty: unnamed)
    bool named = false;
    std::string command;      // command word as written
    Pos pos;                  // start of the statement
    Pos commandPos;
    std::vector<Assignment> items;
    std::string like;
    Pos likePos;
    bool hasLike = false;
    std::string libraryEntry;
    Pos libraryPos;
    bool hasLibrary = false;
    bool terminated = true;
    std::string functionText;  // Function: its lines, FUNCTION through END
};

// What the parser reports: status 1 error, 2 warning; code; message; place.
using Diagnose = std::function<void(int status, int code, const std::string& message, const Pos& pos)>;

// The set of words that begin a statement (command names and the reader's
// own statements), upper case.
using IsStatementWord = std::function<bool(const std::string& upper)>;

class Parser {
public:
    Parser(std::vector<std::unique_ptr<Source>>& sources, Diagnose diagnose, IsStatementWord isStatement);
    ~Parser();
    // Parses the main source (already in sources[0]) and its includes.
    // Returns false when the read cannot complete (missing include, binary
    // include file); the statements read so far stay in `out`.
    bool Parse(std::vector<Statement>& out);
    bool fatal() const { return fatal_; }

private:
    struct Lexer;
    Token Next();
    const Token& Peek(size_t ahead = 0);
    Token Take();
    bool OpenInclude(const Token& t);
    void ParseBody(Statement& s, bool parameters);
    bool ParseValue(Item& v);
    bool AtHeader();   // the next tokens begin a new statement
    // A FUNCTION block: its lines as they are, through its END line.
    void ParseFunction(Statement& s);
    void SkipToEnd();

    std::vector<std::unique_ptr<Source>>& sources_;
    Diagnose diagnose_;
    IsStatementWord isStatement_;
    std::vector<std::unique_ptr<Lexer>> lexers_;
    std::deque<Token> ahead_;  // a deque: references to peeked tokens stay valid
    bool fatal_ = false;
    bool stopped_ = false;
};

// Loads a file into a source: false and a reason when it cannot be read.
bool LoadSource(const std::string& path, Source& s, std::string* reason);
void IndexLines(Source& s);
// The first place holding binary data (a NUL or control byte), or line 0.
Pos FindBinary(const Source& s, int sourceIndex);
std::string Upper(const std::string& s);

}  // namespace cindrel::reader
