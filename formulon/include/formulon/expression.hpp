// C++ interface of Formulon: an owning expression object, values, and a host
// object that answers names, values host nodes, runs the host functions
// (codes 21-105 and table calls) and receives the error function's reports.
//
//   struct MyHost : formulon::Host { ... };
//   MyHost host;
//   formulon::Error error;
//   auto e = formulon::Expression::parse("Local(Area) * 0.5", &host, &error);
//   formulon::Value v = e.evaluate(&host, &error);
//
// Everything runs on the calling thread; a Host may start further parses and
// evaluations from inside its callbacks.
#pragma once

#include "formulon/formulon.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formulon {

struct FORMULON_API Error {
    int code = EXP_OK;
    std::string text;
    // A parse's syntax error: the characters of the token it could not take
    // (1-based, first to last; 0 when not known).
    int first = 0, last = 0;
    bool ok() const { return code == EXP_OK; }
};

// A number, a text, or a dropped text (a text node without text).
class FORMULON_API Value {
public:
    Value() = default;
    static Value number(double v);
    static Value text(std::string t);
    static Value droppedText();
    static Value fromNode(const ExpNode& node);

    bool isNumber() const { return !isText_; }
    bool isText() const { return isText_; }
    bool hasText() const { return isText_ && hasText_; }
    double asNumber() const { return number_; }
    const std::string& asText() const { return text_; }

    // A malloc'd node holding this value (for the evaluation stack or a result).
    ExpNode* toNode() const;

    bool operator==(const Value& o) const;

private:
    bool isText_ = false;
    bool hasText_ = false;
    double number_ = 0;
    std::string text_;
};

// The host's answer to a name the library does not know.
struct FORMULON_API NameAnswer {
    int token = EXP_TOK_END;  // 0 ends the input at the name
    float number = 0;         // EXP_TOK_NUMBER
    int integer = 0;          // EXP_TOK_DEFAULTVALUE, EXP_TOK_INTEGER, EXP_TOK_TABLE
    std::string text;         // EXP_TOK_STRING

    static NameAnswer Number(float v);
    static NameAnswer Text(std::string t);
    static NameAnswer HostValue(int v);  // a host-value node holding v
    static NameAnswer Integer(int v);    // a number node holding v
    static NameAnswer Table(int id);     // a table call: must be followed by (args)
};

// A host function call in progress: pop the arguments, push one result.
class FORMULON_API FunctionCall {
public:
    FunctionCall(ExpNode** stack, int code, int argCount, ExpError* error)
        : stack_(stack), code_(code), argCount_(argCount), error_(error) {}
    int code() const { return code_; }      // 21-105, or minus a table identifier
    int argCount() const { return argCount_; }
    bool isTable() const { return code_ < 0; }
    int tableId() const { return -code_; }

    // Pops the call's arguments, first argument first. Missing ones (a stack
    // holding fewer values) are left out.
    std::vector<Value> takeArguments();
    bool pop(Value* value);
    void push(const Value& value);
    void setError(int code, const char* detail = nullptr);

private:
    ExpNode** stack_;
    int code_;
    int argCount_;
    ExpError* error_;
};

class FORMULON_API Host {
public:
    virtual ~Host();
    // Called for each name the library does not know; functionCode is that of
    // the function whose argument list is being read, or 0. It may call
    // addBuildingElementNode and addArgument.
    virtual NameAnswer resolveName(std::string_view name, int functionCode);
    // Values a host-value node (type 4 and the host's own types).
    virtual Value valueOf(const ExpNode& node);
    // Runs a host function. The default drops the arguments, pushes 0 and sets
    // "Undefined parse function".
    virtual void callFunction(FunctionCall& call);
    // The error function's report. The default passes it to the callback set
    // with ExpSetErrorFunc, when there is one.
    virtual void reportError(int first, int second, std::string_view text);

protected:
    static int addBuildingElementNode(int code) { return XExpAddBldgElemNode(code); }
    static void addArgument() { XAddnArg(); }
};

// An owning parsed list.
class FORMULON_API Expression {
public:
    Expression() = default;
    ~Expression();
    Expression(Expression&& other) noexcept;
    Expression& operator=(Expression&& other) noexcept;
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    // Parses text; the outcome is in *error. After a failed parse the nodes
    // built so far are kept (as the C interface keeps them).
    static Expression parse(std::string_view text, Host* host, Error* error);
    // Rebuilds a list from a blob read from outside; a damaged blob gives an
    // empty expression and error code 13 naming the damage.
    static Expression fromBlob(std::span<const std::uint8_t> blob, Error* error);

    // Evaluates; the outcome is in *error. A null host values nothing and runs
    // no host function.
    Value evaluate(Host* host, Error* error) const;

    // The blob of any size (the 16,384-byte limit is ExpParsedToBlob's).
    std::vector<std::uint8_t> toBlob() const;
    int blobSize() const;
    int nodeCount() const { return ParsedListCount(const_cast<ExpParsedList**>(&list_)); }
    bool empty() const { return list_ == nullptr; }

    const ExpParsedList* list() const { return list_; }
    ExpParsedList** address() { return &list_; }
    // Takes over a list built by the C interface.
    static Expression adopt(ExpParsedList* list);
    ExpParsedList* release();

private:
    ExpParsedList* list_ = nullptr;
};

}  // namespace formulon
