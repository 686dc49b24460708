// Helpers of the Formulon tests: a postfix dump written from the node layout,
// a small C host (names, values, host functions, error reports) and shortcuts.
#pragma once

#include "formulon/formulon.h"

#include <map>
#include <string>
#include <vector>

namespace ft {

// One token per node, separated by spaces: numbers in %.17g, texts in double
// quotes, host values as @value, operators by their symbol, functions as
// name/argc, host functions as #code/argc, control nodes by their keyword.
std::string dump(const ExpParsedList* list);

struct Answer {
    int token = 0;
    float number = 0;
    int integer = 0;
    std::string text;
};

// Names the test name callback answers; reset by resetHost().
extern std::map<std::string, Answer> names;
// Every name the callback saw, with the function code it was given.
extern std::vector<std::pair<std::string, int>> seenNames;
// Error-function reports.
struct Report {
    int first, second;
    std::string text;
};
extern std::vector<Report> reports;
// Contexts the value callback was given.
extern std::vector<void*> valueContexts;
// Contexts the host function was given.
extern std::vector<void*> functionContexts;

void resetHost();
void nameCallback(const char* name, int* token, int functionCode, ExpTokenValue* value);
// Type 4 nodes: the node's number; other host types: the text "host<type>".
int valueCallback(ExpNode* result, const ExpNode* node, void* context);
// 21 Global: sum of the arguments; 41 CurrentTime: 12345; 105 MessageBox: pushes
// nothing; a table call: 100 * table id + argument count; any other: the count.
void hostFunction(ExpNode** stack, int code, int argCount, void* context, ExpError* error);
void errorCallback(int first, int second, const char* text);

struct Parsed {
    ExpParsedList* list = nullptr;
    ExpError error{};
    Parsed() = default;
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    ~Parsed() { ExpDeleteParsed(&list); }
    std::string dump() const { return ft::dump(list); }
};

void parseInto(Parsed& p, const char* text);

struct Result {
    ExpError error{};
    bool isText = false;
    bool hasText = false;
    double number = 0;
    std::string text;
    std::string describe() const;  // "12.5", "\"abc\"", or "error N: text"
};

// Parses and evaluates with the test host; a parse error is returned as is.
Result eval(const char* text, void* context = nullptr);
Result evalList(ExpParsedList** list, void* context = nullptr);

std::string hex(const std::vector<unsigned char>& bytes);

}  // namespace ft
