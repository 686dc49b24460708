// Shared pieces of the library: tables, node helpers, the parse state and the
// grammar's terminals.
#pragma once

#include "formulon/formulon.h"

#include <cstddef>
#include <deque>
#include <vector>
#include <string>

namespace formulon::detail {

// ---- function and keyword tables -------------------------------------------

// The function table, in lookup order, ending with a row whose name is null.
const ExpFuncEntry* functionTable();
// The row of the error function (kind 2, code 20).
const ExpFuncEntry* errorFunctionEntry();
// First row whose name matches without regard to ASCII case, or null.
const ExpFuncEntry* findFunction(const char* name);
// True when entry is a row of the function table (or the error row).
bool isFunctionEntry(const ExpFuncEntry* entry);
// Long name of a code (first row with that code), or null.
const char* functionName(int kind, int code);

struct Keyword {
    const char* name;
    int token;
    int nodeType;  // 0: none
};
// Case-sensitive keyword lookup; null when name is no keyword.
const Keyword* findKeyword(const char* name);

// ---- nodes and lists -----------------------------------------------------------

ExpNode* newNode(int type);                 // zero-filled, from calloc; null when out of memory
char* copyText(const char* text, std::size_t length);  // malloc'd, terminated
bool appendNode(ExpParsedList** list, ExpNode* node);  // creates the head when needed; false on OOM
void freeList(ExpParsedList** list);
int setError(ExpError* error, int code, const char* detail);

// ---- grammar ----------------------------------------------------------------------

enum Terminal : int {
    T_END = 0, T_ERRORFN, T_IF, T_THEN, T_ELSE, T_ENDIF, T_SWITCH, T_CASE, T_DEFAULT,
    T_ENDSWITCH, T_OR, T_AND, T_EQUAL, T_NOTEQUAL, T_LOWER, T_GREATER, T_LOWEREQUAL,
    T_GREATEREQUAL, T_POWER, T_NOT, T_NUMBER, T_STRING, T_DEFAULTVALUE, T_FUNCTION,
    T_INTEGER, T_TABLE, T_LPAREN, T_RPAREN, T_COMMA, T_COLON, T_PLUS, T_MINUS, T_STAR,
    T_SLASH, T_UMINUS, T_UNKNOWN, T_COUNT
};

// Terminal of a token number (lexer or host answer).
Terminal terminalOf(int token);

// Rules in the order the driver's actions know them.
enum Rule : int {
    R_ACCEPT = 0,
    R_EXPR_PRIMARY, R_EXPR_IF, R_EXPR_SWITCH, R_EXPR_OP,
    R_IF_EXPR, R_IF_HEAD, R_THEN_PART,
    R_SWITCH_EXPR, R_SWITCH_HEAD, R_CASES_FIRST, R_CASES_MORE, R_DEFAULT_LABEL,
    R_CASE_NUMBER, R_CASE_STRING,
    R_ADD, R_SUB, R_MUL, R_DIV, R_POW,
    R_EQ, R_NE, R_LT, R_GT, R_LE, R_GE, R_AND, R_OR,
    R_NEG, R_NOT, R_PLUS, R_PAREN, R_ERRORFN,
    R_NUMBER, R_STRING, R_DEFAULTVALUE, R_INTEGER, R_CALL, R_TABLECALL,
    R_CALL_EMPTY, R_CALL_ARGS, R_TABLE, R_TABLE_OPEN, R_ARGS_ONE, R_ARGS_MORE,
    R_COUNT
};

struct ParseTables {
    // action(state, terminal): > 0 shift to state a-1; < 0 reduce rule -a-1;
    // 0 the state's default (reduce or error); kError error; kAccept accept.
    static constexpr int kError = 1 << 30;
    static constexpr int kAccept = (1 << 30) + 1;
    int stateCount = 0;
    int action(int state, int terminal) const { return actions[state * T_COUNT + terminal]; }
    int defaultRule(int state) const { return defaults[state]; }  // -1: none
    bool needsLookahead(int state) const { return lookahead[state] != 0; }
    int gotoState(int state, int nonterminal) const;
    int ruleLength(int rule) const;
    int ruleLhs(int rule) const;

    std::vector<int> actions;
    std::vector<int> defaults;
    std::vector<int> lookahead;
    std::vector<int> gotos;  // stateCount x nonterminal count, -1 none
    int nonterminalCount = 0;
    int unresolvedConflicts = 0;
};

// The LALR(1) tables, built on first use.
const ParseTables& parseTables();

// ---- entry points behind the C exports ---------------------------------------------

void parse(const char* text, ExpParsedList** list, ExpNameCallback callback, ExpError* error);
// The characters (1-based first and last, 0 none) of the thread's last
// parse's syntax error.
void syntaxErrorSpan(int& first, int& last);
int addBuildingElementNode(int code);
void* addArgument();

void evaluate(ExpParsedList** list, ExpValueCallback valueCallback, ExpHostFunction hostFunction,
              void* context, ExpNode* result, ExpError* error);
void setErrorCallback(ExpErrorCallback callback);
ExpErrorCallback errorCallback();

// While set (per thread), the error function reports here instead of the
// callback of ExpSetErrorFunc. Used by the C++ interface.
using ErrorHook = void (*)(void* user, int first, int second, const char* text);
struct ErrorHookScope {
    ErrorHookScope(ErrorHook hook, void* user);
    ~ErrorHookScope();
    ErrorHookScope(const ErrorHookScope&) = delete;
    ErrorHookScope& operator=(const ErrorHookScope&) = delete;
    ErrorHook previousHook;
    void* previousUser;
};

int blobSize(ExpParsedList* list, bool* fits);  // fits: false when over INT_MAX
void writeBlob(ExpParsedList* list, unsigned char* out, int headerSize);
// available: bytes at data, or -1 when only the header's own size is known.
bool readBlob(ExpParsedList** list, const unsigned char* data, long long available, ExpError* error);

void pushNode(ExpNode** stack, ExpNode* node);
ExpNode* popNode(ExpNode** stack);
void deleteNode(ExpNode* node);

}  // namespace formulon::detail
