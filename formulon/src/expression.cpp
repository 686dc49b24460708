// The C++ interface over the C exports. The C callbacks carry no host pointer
// (the name callback has no context, and values inside an expression are
// asked for with a context of 0), so the host of the running call is kept per
// thread and restored when the call returns.
#include "formulon/expression.hpp"

#include "internal.hpp"

#include <cstdlib>
#include <cstring>
#include <deque>

namespace formulon {
namespace {

struct ParseScope {
    Host* host;
    // A deque keeps its elements in place when it grows at the end. A vector would move them, and
    // the c_str() pointers already handed to the parser for short strings would dangle.
    std::deque<std::string> texts;  // STRING answers stay alive until the parse ends
};
thread_local ParseScope* g_parseScope = nullptr;
thread_local Host* g_evalHost = nullptr;

void nameTrampoline(const char* name, int* token, int functionCode, ExpTokenValue* value) {
    ParseScope* scope = g_parseScope;
    // Without a running parse or a host, the token and the value stay as the parser set them.
    if (!scope || !scope->host) return;
    NameAnswer answer = scope->host->resolveName(name, functionCode);
    *token = answer.token;
    switch (answer.token) {
    case EXP_TOK_NUMBER: value->number = answer.number; break;
    case EXP_TOK_STRING:
        scope->texts.push_back(std::move(answer.text));
        // The pointer must come from the stored copy, since answer dies when this function
        // returns.
        value->text = scope->texts.back().c_str();
        break;
    case EXP_TOK_DEFAULTVALUE:
    case EXP_TOK_INTEGER:
    case EXP_TOK_TABLE: value->integer = answer.integer; break;
    default: break;
    }
}

// Answers 0 with the result untouched when no node could be allocated, and 1 once the result is
// filled. The context argument is ignored in favour of g_evalHost.
int valueTrampoline(ExpNode* result, const ExpNode* node, void*) {
    Value v = g_evalHost ? g_evalHost->valueOf(*node) : Value();
    ExpNode* n = v.toNode();
    if (!n) return 0;
    result->type = n->type;
    result->value = n->value;  // the text moves to the result
    // Frees the node alone; its text, if there is one, now belongs to the result and is released
    // at the end of Expression::evaluate.
    std::free(n);
    return 1;
}

void functionTrampoline(ExpNode** stack, int code, int argCount, void*, ExpError* error) {
    FunctionCall call(stack, code, argCount, error);
    if (g_evalHost) {
        g_evalHost->callFunction(call);
    } else {
        // The arguments must leave the stack and one value must take their place, or the enclosing
        // expression would pick up the wrong operands. For a call with two arguments, two values
        // go and a single 0 comes back.
        call.takeArguments();
        call.push(Value::number(0));
        call.setError(EXP_ERR_UNDEFINED_FUNCTION);
    }
}

// The user pointer is the host given to ErrorHookScope. With no host the error goes to the
// callback set through ExpSetErrorFunc, if there is one. A null text becomes "" for the host,
// because a string_view can't be built from null.
void errorTrampoline(void* user, int first, int second, const char* text) {
    if (auto* host = static_cast<Host*>(user)) host->reportError(first, second, text ? text : "");
    else if (ExpErrorCallback cb = detail::errorCallback()) cb(first, second, text);
}

Error toError(const ExpError& e) { return Error{e.code, e.text}; }

}  // namespace

// ---- Value --------------------------------------------------------------------------

Value Value::number(double v) {
    Value r;
    r.number_ = v;
    return r;
}

Value Value::text(std::string t) {
    Value r;
    r.isText_ = true;
    r.hasText_ = true;
    r.text_ = std::move(t);
    return r;
}

// A text value whose pointer is null. It keeps hasText_ false, so it differs from an empty string,
// both in operator== and when turned into a node.
Value Value::droppedText() {
    Value r;
    r.isText_ = true;
    return r;
}

Value Value::fromNode(const ExpNode& node) {
    if (node.type == EXP_NODE_TEXT) return node.value.text ? text(node.value.text) : droppedText();
    return number(node.value.number);
}

// Builds a node that the caller owns, or returns null with nothing left allocated when memory runs
// out.
ExpNode* Value::toNode() const {
    ExpNode* n = detail::newNode(isText_ ? EXP_NODE_TEXT : EXP_NODE_NUMBER);
    if (!n) return nullptr;
    if (!isText_) {
        n->value.number = number_;
    } else if (hasText_) {
        // The length stops at the first NUL, because nodes carry C strings: a text of "ab", NUL,
        // "cd" is copied as the two characters "ab".
        n->value.text = detail::copyText(text_.data(), std::strlen(text_.c_str()));
        if (!n->value.text) {
            std::free(n);
            return nullptr;
        }
    }
    return n;
}

bool Value::operator==(const Value& o) const {
    if (isText_ != o.isText_) return false;
    if (isText_) return hasText_ == o.hasText_ && text_ == o.text_;
    return number_ == o.number_;
}

// ---- NameAnswer -------------------------------------------------------------------------

NameAnswer NameAnswer::Number(float v) {
    NameAnswer a;
    a.token = EXP_TOK_NUMBER;
    a.number = v;
    return a;
}

NameAnswer NameAnswer::Text(std::string t) {
    NameAnswer a;
    a.token = EXP_TOK_STRING;
    a.text = std::move(t);
    return a;
}

NameAnswer NameAnswer::HostValue(int v) {
    NameAnswer a;
    a.token = EXP_TOK_DEFAULTVALUE;
    a.integer = v;
    return a;
}

NameAnswer NameAnswer::Integer(int v) {
    NameAnswer a;
    a.token = EXP_TOK_INTEGER;
    a.integer = v;
    return a;
}

NameAnswer NameAnswer::Table(int id) {
    NameAnswer a;
    a.token = EXP_TOK_TABLE;
    a.integer = id;
    return a;
}

// ---- FunctionCall -------------------------------------------------------------------------

std::vector<Value> FunctionCall::takeArguments() {
    std::vector<Value> args;
    for (int i = 0; i < argCount_; ++i) {
        Value v;
        if (!pop(&v)) break;
        args.push_back(std::move(v));
    }
    return std::vector<Value>(args.rbegin(), args.rend());
}

// The value is copied out before the node is deleted, so it stays valid afterwards. Pass null to
// discard the top value.
bool FunctionCall::pop(Value* value) {
    ExpNode* n = ExpxStackPop(stack_);
    if (!n) return false;
    if (value) *value = Value::fromNode(*n);
    ExpxNodeDelete(n);
    return true;
}

// When the node can't be allocated, nothing is pushed and the call's error is set to
// EXP_ERR_MEMORY instead.
void FunctionCall::push(const Value& value) {
    ExpNode* n = value.toNode();
    if (!n) {
        setError(EXP_ERR_MEMORY);
        return;
    }
    ExpxStackPush(stack_, n);
}

void FunctionCall::setError(int code, const char* detail) { ExpSetErr(error_, code, detail); }

// ---- Host ----------------------------------------------------------------------------------

Host::~Host() = default;

NameAnswer Host::resolveName(std::string_view, int) { return NameAnswer{}; }

Value Host::valueOf(const ExpNode& node) { return Value::number(node.value.number); }

// Does what functionTrampoline does without a host: the stack stays balanced, the result is 0 and
// the error is set. An override has to take its arguments and push one result too.
void Host::callFunction(FunctionCall& call) {
    call.takeArguments();
    call.push(Value::number(0));
    call.setError(EXP_ERR_UNDEFINED_FUNCTION);
}

void Host::reportError(int first, int second, std::string_view text) {
    if (ExpErrorCallback cb = detail::errorCallback()) {
        // A string_view need not end in NUL, while the callback expects a C string, hence the
        // copy.
        std::string t(text);
        cb(first, second, t.c_str());
    }
}

// ---- Expression ---------------------------------------------------------------------------

Expression::~Expression() { ExpDeleteParsed(&list_); }

// Clearing the source leaves a single owner, so the list isn't freed twice when both objects are
// destroyed.
Expression::Expression(Expression&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }

Expression& Expression::operator=(Expression&& other) noexcept {
    // Without this test, assigning an object to itself would free the very list it is about to
    // keep.
    if (this != &other) {
        ExpDeleteParsed(&list_);
        list_ = other.list_;
        other.list_ = nullptr;
    }
    return *this;
}

Expression Expression::parse(std::string_view text, Host* host, Error* error) {
    std::string copy(text);
    ParseScope scope{host, {}};
    // The previous scope is put back after the parse, so a host that parses another expression
    // from inside resolveName doesn't disturb the outer parse.
    ParseScope* previous = g_parseScope;
    g_parseScope = &scope;
    Expression e;
    ExpError err{};
    ExpParse(copy.c_str(), &e.list_, host ? nameTrampoline : nullptr, &err);
    g_parseScope = previous;
    if (error) {
        *error = toError(err);
        if (err.code == EXP_ERR_SYNTAX) detail::syntaxErrorSpan(error->first, error->last);
    }
    return e;
}

Expression Expression::fromBlob(std::span<const std::uint8_t> blob, Error* error) {
    Expression e;
    ExpError err{};
    // The export takes an int length, so larger spans are presented as INT32_MAX bytes instead of
    // wrapping to a negative number.
    int size = blob.size() > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX
                                                                  : static_cast<int>(blob.size());
    ExpBlobToParsedChecked(&e.list_, blob.data(), size, &err);
    if (error) *error = toError(err);
    return e;
}

Value Expression::evaluate(Host* host, Error* error) const {
    Host* previous = g_evalHost;
    g_evalHost = host;
    detail::ErrorHookScope hook(errorTrampoline, host);
    ExpNode result{};
    // Starting as a number keeps fromNode from reading a text pointer if the evaluation leaves the
    // result alone.
    result.type = EXP_NODE_NUMBER;
    ExpError err{};
    // The export wants a pointer to the list pointer. This const method passes a local copy, so
    // list_ itself can't be changed through it.
    ExpParsedList* list = list_;
    ExpEvaluate(&list, valueTrampoline, functionTrampoline, host, &result, &err);
    g_evalHost = previous;
    Value v = Value::fromNode(result);
    // fromNode has already copied the text, so the result's own buffer can go.
    if (result.type == EXP_NODE_TEXT) std::free(result.value.text);
    if (error) *error = toError(err);
    return v;
}

std::vector<std::uint8_t> Expression::toBlob() const {
    int size = blobSize();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    detail::writeBlob(list_, out.data(), size);
    return out;
}

int Expression::blobSize() const {
    int size = 0;
    ExpParsedList* list = list_;
    ExpGetBlobSize(&list, &size);
    return size;
}

// Takes ownership of the list: the returned object frees it through ExpDeleteParsed, and the
// caller must not.
Expression Expression::adopt(ExpParsedList* list) {
    Expression e;
    e.list_ = list;
    return e;
}

// Hands the list to the caller, who must pass it to ExpDeleteParsed or back to adopt. This object
// is empty afterwards.
ExpParsedList* Expression::release() {
    ExpParsedList* l = list_;
    list_ = nullptr;
    return l;
}

}  // namespace formulon
