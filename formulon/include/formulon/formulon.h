/* Formulon: rule and default expressions.
 *
 * The library turns the text of an expression into a postfix list of nodes
 * (ExpParse), evaluates such a list on a value stack (ExpEvaluate) and stores
 * lists as flat little-endian blobs (ExpParsedToBlob, ExpMakeBlob,
 * ExpBlobToParsed).  This header is the C interface the rule processor and the
 * data model call; formulon/expression.hpp wraps it for C++ hosts.
 *
 * Memory: nodes, list heads, blobs and texts come from malloc/free, shared with
 * the host; whoever receives one frees it (ExpxNodeDelete, ExpDeleteParsed,
 * free for blobs and texts).
 *
 * Threads: one parse or evaluation at a time per thread; the name, value and
 * host-function callbacks run inside the call, on the caller's thread.
 */
#ifndef FORMULON_FORMULON_H
#define FORMULON_FORMULON_H

#include <stdbool.h>
#include <stdint.h>

#if defined(FORMULON_BUILDING)
#define FORMULON_API __attribute__((visibility("default")))
#else
#define FORMULON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Node types. Types not listed here (3, 5, 6, 8 and host types) are valued by
 * the host's value callback. */
enum ExpNodeType {
    EXP_NODE_NUMBER = 1,
    EXP_NODE_TEXT = 2,
    EXP_NODE_HOSTVALUE = 4,
    EXP_NODE_OPERATOR = 7,
    EXP_NODE_IF = 9,
    EXP_NODE_ELSE = 10,
    EXP_NODE_ENDIF = 11,
    EXP_NODE_SWITCH = 12,
    EXP_NODE_DEFAULT = 13,
    EXP_NODE_CASE = 14,
    EXP_NODE_ENDSWITCH = 15
};

/* Handler kinds of an operator node. */
enum ExpHandlerKind {
    EXP_KIND_UNARY = 0,
    EXP_KIND_BINARY = 1,
    EXP_KIND_ERRORFN = 2,
    EXP_KIND_HOSTFN = 3
};

/* Token numbers. The host's name callback answers with these. Single
 * characters 1-127 are their own tokens. */
enum ExpToken {
    EXP_TOK_END = 0,
    EXP_TOK_ERRORFN = 257,
    EXP_TOK_IF = 258,
    EXP_TOK_THEN = 259,
    EXP_TOK_ELSE = 260,
    EXP_TOK_ENDIF = 261,
    EXP_TOK_SWITCH = 262,
    EXP_TOK_CASE = 263,
    EXP_TOK_DEFAULT = 264,
    EXP_TOK_ENDSWITCH = 265,
    EXP_TOK_OR = 266,
    EXP_TOK_AND = 267,
    EXP_TOK_EQUAL = 268,
    EXP_TOK_NOTEQUAL = 269,
    EXP_TOK_LOWER = 270,
    EXP_TOK_GREATER = 271,
    EXP_TOK_LOWEREQUAL = 272,
    EXP_TOK_GREATEREQUAL = 273,
    EXP_TOK_POWER = 274,
    EXP_TOK_NOT = 275,
    EXP_TOK_UMINUS = 277, /* precedence only; also the unary-minus operator code */
    EXP_TOK_NUMBER = 278,
    EXP_TOK_STRING = 279,
    EXP_TOK_DEFAULTVALUE = 280,
    EXP_TOK_FUNCTION = 281,
    EXP_TOK_INTEGER = 284,
    EXP_TOK_TABLE = 285
};

/* Error codes of ExpError. */
enum ExpErrorCode {
    EXP_OK = 0,
    EXP_ERR_MEMORY = 1,
    EXP_ERR_UNDERFLOW = 2,
    EXP_ERR_OVERFLOW = 3,
    EXP_ERR_DIVZERO = 4,
    EXP_ERR_LOG = 5,
    EXP_ERR_SQRT = 6,
    EXP_ERR_TRIG = 7,
    EXP_ERR_SYNTAX = 8,
    EXP_ERR_UNDEFINED_NAME = 9,
    EXP_ERR_UNDEFINED_FUNCTION = 10,
    EXP_ERR_NO_EXPRESSION = 11,
    EXP_ERR_ARGUMENTS = 12,
    EXP_ERR_TEXT = 13
};

#define EXP_ERROR_TEXT_SIZE 80
#define EXP_MAX_NAME 100
#define EXP_MAX_BLOB 16384
#define EXP_BLOB_HEADER_SIZE 8
#define EXP_BLOB_NODE_SIZE 24

/* One node. The first 24 bytes are the node as a blob stores it. */
typedef struct ExpNode {
    int32_t type;
    int32_t reserved1;
    union {
        double number;          /* types 1 and 4 */
        char* text;             /* type 2: heap text with terminator, or null */
        struct {
            int32_t kind;       /* type 7: handler kind */
            int32_t code;       /* type 7: operator or function code */
        } op;
        unsigned char raw[8];
    } value;
    int32_t argCount;           /* type 7: operands taken from the stack */
    int32_t reserved2;
    struct ExpNode* next;       /* following node; also the evaluation-stack link */
    struct ExpNode* prev;       /* preceding node */
} ExpNode;

/* List head, created zero-filled when the first node is appended. A null head
 * pointer is an empty list. */
typedef struct ExpParsedList {
    int32_t count;
    ExpNode* first;
    ExpNode* last;
} ExpParsedList;

/* Error record owned by the caller. Code 0 with an empty text: no error. */
typedef struct ExpError {
    int32_t code;
    char text[EXP_ERROR_TEXT_SIZE];
} ExpError;

/* Function-table row. argCount -1 takes any number of arguments. */
typedef struct ExpFuncEntry {
    const char* name;
    int32_t kind;
    int32_t code;
    int32_t argCount;
} ExpFuncEntry;

/* The value cell of a token: a float (NUMBER), a text pointer (STRING), an int
 * (DEFAULTVALUE, INTEGER, TABLE) or a function-table row (FUNCTION). */
typedef union ExpTokenValue {
    float number;
    int32_t integer;
    const char* text;
    const ExpFuncEntry* function;
} ExpTokenValue;

/* Called for every name the library does not know itself. *token starts at 0;
 * the host sets it (NUMBER, STRING, DEFAULTVALUE, INTEGER or TABLE) and the
 * value cell. A token left at 0 ends the input there. functionCode is the code
 * of the function whose argument list is being read, or 0. */
typedef void (*ExpNameCallback)(const char* name, int* token, int functionCode,
                                ExpTokenValue* value);

/* Values a node the library does not value itself: fills result with type 1
 * and a number or type 2 and a heap text. The result is not used. */
typedef int (*ExpValueCallback)(ExpNode* result, const ExpNode* node, void* context);

/* Host function (codes 21-105; a table call has minus the table identifier).
 * Pops its arguments (last on top) with ExpxStackPop, frees them with
 * ExpxNodeDelete and pushes exactly one result with ExpxStackPush. */
typedef void (*ExpHostFunction)(ExpNode** stack, int code, int argCount, void* context,
                                ExpError* error);

/* Called by the error function: two numbers and a message text. */
typedef void (*ExpErrorCallback)(int first, int second, const char* text);

/* Library start-up; returns the library's link object (never null). */
FORMULON_API void* InitFormulonDLL(void);

/* Parses text into *list (freed first when not null). Always returns true;
 * the outcome is in *error. */
FORMULON_API bool ExpParse(const char* text, ExpParsedList** list, ExpNameCallback nameCallback,
                           ExpError* error);

/* Evaluates *list into *result (which must hold a number or a heap text).
 * Always returns true; the outcome is in *error and *result. */
FORMULON_API bool ExpEvaluate(ExpParsedList** list, ExpValueCallback valueCallback,
                              ExpHostFunction hostFunction, void* context, ExpNode* result,
                              ExpError* error);

/* Sets an error record: codes 1-13 get their message with the detail in its
 * placeholder; any other code gets "Invalid error code". Returns the number of
 * characters written. */
FORMULON_API int ExpSetErr(ExpError* error, int code, const char* detail);

/* Node count of *list; 0 for no list. */
FORMULON_API int ParsedListCount(ExpParsedList** list);

/* Frees every node, text and the head; sets *list to null. */
FORMULON_API bool ExpDeleteParsed(ExpParsedList** list);

/* Writes *list as a new malloc'd blob. Refuses (false, *size 0, *blob not
 * touched) a blob over 16,384 bytes or when memory runs out. */
FORMULON_API bool ExpParsedToBlob(ExpParsedList** list, int** blob, int* size);

/* Appends the nodes of a blob to *list. The blob's own header size is the
 * extent read. A damaged blob (a count, length or node that does not fit the
 * header size, an unknown operator kind) or lack of memory leaves *list as it
 * was and returns false. */
FORMULON_API bool ExpBlobToParsed(ExpParsedList** list, const int* blob);

/* As ExpBlobToParsed for a blob read from outside: bufferSize is the number of
 * bytes available at blob, and the header size must not exceed it. On failure
 * *error (when given) gets code 13 with a description of the damage. */
FORMULON_API bool ExpBlobToParsedChecked(ExpParsedList** list, const void* blob, int bufferSize,
                                         ExpError* error);

/* Blob size of *list (8 for no list). */
FORMULON_API bool ExpGetBlobSize(ExpParsedList** list, int* size);

/* Writes the blob of *list into buffer with size in its header. Returns false
 * and writes nothing when the buffer is null or size is below the blob size. */
FORMULON_API bool ExpMakeBlob(ExpParsedList** list, int* buffer, int size);

/* Stores the callback of the error function. */
FORMULON_API bool ExpSetErrorFunc(ExpErrorCallback callback);

/* Evaluation-stack helpers for host functions. */
FORMULON_API ExpNode** ExpxStackPush(ExpNode** stack, ExpNode* node);
FORMULON_API ExpNode* ExpxStackPop(ExpNode** stack);
FORMULON_API void ExpxNodeDelete(ExpNode* node);

/* Only from inside the name callback of a running ExpParse: append a number
 * node holding code (returns the new node count, 0 outside a parse), and count
 * one more argument of the innermost open argument list (returns a handle of
 * that list, null when none is open). */
FORMULON_API int XExpAddBldgElemNode(int code);
FORMULON_API void* XAddnArg(void);

#ifdef __cplusplus
}
#endif

#endif
