// The stack evaluator: walks a postfix list, pushing values, running the
// built-in handlers and the host's callbacks, and jumping over the branches of
// if and switch.
#include "internal.hpp"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace formulon::detail {
namespace {

// evaluate() resets the error record, answers a single non-operator node directly and hands any
// other list to walk(), which passes one Evaluation to the handlers. The parsed list is only read:
// its values are copied before they go on the stack, and a built-in handler owns what it pops,
// reusing the node for its result or deleting it. An error code stops walk() before the next node,
// and evaluate() then frees what is left on the stack. Reports of the error function go to a
// per-thread hook when one is set, otherwise to the callback shared by all threads.
ExpHostFunction g_hostFunction = nullptr;
ExpErrorCallback g_errorCallback = nullptr;
// Kept per thread so that a hook set for one evaluation does not receive the reports of another
// thread.
thread_local ErrorHook g_errorHook = nullptr;
thread_local void* g_errorHookUser = nullptr;

// State of one run. The stack is a chain through ExpNode::next with the top first. Each evaluate()
// call has its own, so a callback that starts another evaluation leaves the outer stack alone.
struct Evaluation {
    ExpNode* stack = nullptr;
    ExpError* error = nullptr;
    void* context = nullptr;
    ExpValueCallback valueCallback = nullptr;
    ExpHostFunction hostFunction = nullptr;
};

bool isText(const ExpNode* n) { return n->type == EXP_NODE_TEXT; }
// Lets strlen and strcmp work on a dropped text, at the price of making it look like an empty one.
const char* textOf(const ExpNode* n) { return n->value.text ? n->value.text : ""; }

// A text counts as true when it holds a text, a dropped text as false.
bool isFalse(const ExpNode* n) { return isText(n) ? n->value.text == nullptr : n->value.number == 0; }

// The node stays a text, so later handlers still treat it as one, but isFalse now finds it false.
void dropText(ExpNode* n) {
    std::free(n->value.text);
    n->value.text = nullptr;
}

// The text has to be freed first, because number and text share the same storage.
void makeNumber(ExpNode* n, double value) {
    if (isText(n)) std::free(n->value.text);
    n->type = EXP_NODE_NUMBER;
    n->value.number = value;
}

// Texts compare by their first differing character, bytes above 127 counting
// as negative; a text that is the start of the other sorts first.
int compareTexts(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Reached when at least one text has ended: "ab" against "abc" gives 0 - 1 = -1, two equal
        // texts give 0.
        if (!*a || !*b) return (*a ? 1 : 0) - (*b ? 1 : 0);
        auto ca = static_cast<signed char>(*a);
        auto cb = static_cast<signed char>(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

// A number and a text never match, and no error is set for the mix. Numbers must be exactly equal;
// a dropped text matches an empty one because of textOf.
bool sameValue(const ExpNode* caseValue, const ExpNode* subject) {
    if (isText(caseValue) != isText(subject)) return false;
    if (isText(caseValue)) return std::strcmp(textOf(caseValue), textOf(subject)) == 0;
    return caseValue->value.number == subject->value.number;
}

// Converting a double outside the int range is undefined, so the ends are clamped first. 3.9 gives
// 3, -3.9 gives -3, 1e12 gives INT_MAX and NaN gives 0.
int toInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// The decimal sign of "%f" follows the locale, so this thread is switched to the "C" locale for
// the two calls and then back. The first call only measures, the second writes; 2.5 becomes
// "2.500000". The caller owns the malloc'd text, null on failure.
char* formatFixed(double value) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    int n = std::snprintf(nullptr, 0, "%f", value);
    char* text = n >= 0 ? static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1)) : nullptr;
    if (text) std::snprintf(text, static_cast<std::size_t>(n) + 1, "%f", value);
    if (previous) uselocale(previous);
    return text;
}

// Copies the whole value cell, then gives a text its own duplicate, so the stack can free its node
// without harming the parsed list. On failure the error is set and null returned.
ExpNode* copyOf(const ExpNode* src, ExpError* error) {
    ExpNode* n = newNode(src->type);
    if (!n) {
        setError(error, EXP_ERR_MEMORY, nullptr);
        return nullptr;
    }
    n->reserved1 = src->reserved1;
    n->value = src->value;
    n->argCount = src->argCount;
    n->reserved2 = src->reserved2;
    if (isText(src) && src->value.text) {
        n->value.text = copyText(src->value.text, std::strlen(src->value.text));
        if (!n->value.text) {
            std::free(n);
            setError(error, EXP_ERR_MEMORY, nullptr);
            return nullptr;
        }
    }
    return n;
}

// Pops one operand and reuses its node for the result. After an error the operand is deleted and
// nothing is pushed. The same code can act differently by type: 4 puts a text in capitals but
// turns a number into 0.
void unaryBuiltin(Evaluation& ev, int code) {
    ExpNode* v = popNode(&ev.stack);
    if (!v) {
        setError(ev.error, EXP_ERR_UNDERFLOW, nullptr);
        return;
    }
    int err = 0;
    if (isText(v)) {
        switch (code) {
        // These codes have no text result to give, so they push a dropped text instead of setting
        // an error.
        case 0: case 1: case 3: case 17: case EXP_TOK_UMINUS: dropText(v); break;
        // Changes the characters in place and only the letters a to z; a dropped text skips the
        // loop.
        case 4:
            for (char* c = v->value.text; c && *c; ++c)
                if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
            break;
        case 5:
            for (char* c = v->value.text; c && *c; ++c)
                if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
            break;
        case 19:
            // -1 tells a dropped text from an empty one, which gives 0.
            makeNumber(v, v->value.text ? static_cast<double>(std::strlen(v->value.text)) : -1.0);
            break;
        case EXP_TOK_NOT: makeNumber(v, v->value.text ? 0.0 : 1.0); break;
        default: break;
        }
    } else {
        double x = v->value.number;
        // r is the node's own cell while x keeps the operand, so a case can assign r without
        // losing its input. When err is set the cell no longer matters, as the node is deleted
        // below.
        double& r = v->value.number;
        switch (code) {
        case 0: if (x > 0) r = std::log(x); else err = EXP_ERR_LOG; break;
        case 1: r = std::exp(x); break;
        case 3: r = std::fabs(x); break;
        case 4: case 5: r = 0; break;
        case 8: r = std::floor(x); break;
        case 9: if (x > 0) r = std::log10(x); else err = EXP_ERR_LOG; break;
        case 10: r = std::sin(x); break;
        case 11: if (x > -1 && x < 1) r = std::asin(x); else err = EXP_ERR_TRIG; break;
        case 12: r = std::cos(x); break;
        case 13: if (x > -1 && x < 1) r = std::acos(x); else err = EXP_ERR_TRIG; break;
        case 14: r = std::tan(x); break;
        case 15: r = std::atan(x); break;
        case 16: if (x < 0) err = EXP_ERR_SQRT; else r = std::sqrt(x); break;
        case 17: {
            char* text = formatFixed(x);
            if (!text) {
                err = EXP_ERR_MEMORY;
                break;
            }
            // From here deleteNode will free the cell, so type and text must change together.
            v->type = EXP_NODE_TEXT;
            v->value.text = text;
            break;
        }
        case EXP_TOK_UMINUS: r = -x; break;
        case EXP_TOK_NOT: r = (x == 0) ? 1.0 : 0.0; break;
        default: break;  // strlen and unknown codes leave a number unchanged
        }
    }
    if (err) {
        setError(ev.error, err, nullptr);
        deleteNode(v);
        return;
    }
    pushNode(&ev.stack, v);
}

// Comparisons and logic give 1 or 0. On a failure err is set and the returned number is only a
// filler; an unknown code gives the right operand.
double binaryNumbers(int code, double a, double b, int& err) {
    switch (code) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/':
        if (b == 0) {
            err = EXP_ERR_DIVZERO;
            return 0;
        }
        return a / b;
    case 2: case EXP_TOK_POWER: return std::pow(a, b);
    case 6: return a < b ? a : b;
    case 7: return a > b ? a : b;
    case 18: {
        // Remainder of the operands truncated toward zero, with the sign of the
        // left one; exact for any size of operand (no 32-bit overflow).
        double ta = std::trunc(a), tb = std::trunc(b);
        // Tested after truncation, so a divisor of 0.5 also counts as zero. For -7.9 and 3.2 the
        // operands become -7 and 3, and the result is -1.
        if (tb == 0) {
            err = EXP_ERR_DIVZERO;
            return b;
        }
        // Adding 0.0 turns a negative zero into a plain one: fmod(-6, 3) is -0.
        return std::fmod(ta, tb) + 0.0;
    }
    case EXP_TOK_EQUAL: return a == b;
    case EXP_TOK_NOTEQUAL: return a != b;
    case EXP_TOK_LOWER: return a < b;
    case EXP_TOK_GREATER: return a > b;
    case EXP_TOK_LOWEREQUAL: return a <= b;
    case EXP_TOK_GREATEREQUAL: return a >= b;
    case EXP_TOK_AND: return (a != 0 && b != 0) ? 1.0 : 0.0;
    case EXP_TOK_OR: return (a != 0 || b != 0) ? 1.0 : 0.0;
    default: return b;
    }
}

// The right operand was pushed last and so comes off first. The left node carries the result and
// the right one is deleted. If only one value is there, it is deleted and underflow is set.
void binaryBuiltin(Evaluation& ev, int code) {
    ExpNode* right = popNode(&ev.stack);
    ExpNode* left = right ? popNode(&ev.stack) : nullptr;
    if (!left) {
        deleteNode(right);
        setError(ev.error, EXP_ERR_UNDERFLOW, nullptr);
        return;
    }
    int err = 0;
    if (!isText(left) && !isText(right)) {
        left->value.number = binaryNumbers(code, left->value.number, right->value.number, err);
    } else if (isText(left) && isText(right)) {
        const char* a = textOf(left);
        const char* b = textOf(right);
        switch (code) {
        case '+': {
            std::size_t la = std::strlen(a), lb = std::strlen(b);
            auto* joined = static_cast<char*>(std::malloc(la + lb + 1));
            if (!joined) {
                err = EXP_ERR_MEMORY;
                break;
            }
            std::memcpy(joined, a, la);
            // Copies lb + 1 bytes to take the terminator along. a may point into left's text,
            // which therefore can be freed only after both copies.
            std::memcpy(joined + la, b, lb + 1);
            std::free(left->value.text);
            left->value.text = joined;
            break;
        }
        // The comparison is an argument and so finishes before makeNumber frees the text a points
        // to.
        case EXP_TOK_EQUAL: makeNumber(left, std::strcmp(a, b) == 0); break;
        case EXP_TOK_NOTEQUAL: makeNumber(left, std::strcmp(a, b) != 0); break;
        // The ordering comparisons of texts keep the sense rule files were
        // written for: b < a is true when a sorts before b.
        case EXP_TOK_LOWER: makeNumber(left, compareTexts(a, b) > 0); break;
        case EXP_TOK_GREATER: makeNumber(left, compareTexts(a, b) < 0); break;
        case EXP_TOK_LOWEREQUAL: makeNumber(left, compareTexts(a, b) >= 0); break;
        case EXP_TOK_GREATEREQUAL: makeNumber(left, compareTexts(a, b) <= 0); break;
        case '-': case '*': case '/': case 2: case EXP_TOK_POWER: case 6: case 7: case 18:
        case EXP_TOK_AND: case EXP_TOK_OR:
            makeNumber(left, 0);
            err = EXP_ERR_ARGUMENTS;
            break;
        default: break;  // the left text unchanged
        }
    } else {
        // One number and one text are refused for every code, even for equality.
        makeNumber(left, 0);
        err = EXP_ERR_ARGUMENTS;
    }
    deleteNode(right);
    // Unlike unaryBuiltin, this pushes a node even after an error. walk() stops on the code, so
    // the node is not used further and evaluate() frees it.
    if (err) setError(ev.error, err, err == EXP_ERR_ARGUMENTS ? "" : nullptr);
    pushNode(&ev.stack, left);
}

// Takes the arguments in reverse: the text is on top, then the second number, then the first. Each
// pop depends on the one before, and deleteNode accepts the nulls of a short stack. No value is
// pushed.
void errorFunction(Evaluation& ev) {
    ExpNode* text = popNode(&ev.stack);
    ExpNode* second = text ? popNode(&ev.stack) : nullptr;
    ExpNode* first = second ? popNode(&ev.stack) : nullptr;
    if (!first) {
        deleteNode(text);
        deleteNode(second);
        setError(ev.error, EXP_ERR_UNDERFLOW, nullptr);
        return;
    }
    // With arguments of other types these values are reported instead; the error record is not set
    // for that.
    int a = 99, b = 0;
    const char* message = "Incorrect types for error function";
    if (isText(text) && !isText(second) && !isText(first)) {
        a = toInt(first->value.number);
        b = toInt(second->value.number);
        message = textOf(text);
    }
    // message may point into the text node, so the nodes are deleted only after the report. The
    // receiver must copy the text if it wants to keep it.
    if (g_errorHook) g_errorHook(g_errorHookUser, a, b, message);
    else if (g_errorCallback) g_errorCallback(a, b, message);
    deleteNode(text);
    deleteNode(second);
    deleteNode(first);
}

// argCount matters only to a host function; the built-in handlers pop a fixed number of values.
void runOperator(Evaluation& ev, const ExpNode* node) {
    int code = node->value.op.code;
    switch (node->value.op.kind) {
    case EXP_KIND_UNARY: unaryBuiltin(ev, code); break;
    case EXP_KIND_BINARY: binaryBuiltin(ev, code); break;
    case EXP_KIND_ERRORFN: errorFunction(ev); break;
    case EXP_KIND_HOSTFN:
        if (ev.hostFunction) ev.hostFunction(&ev.stack, code, node->argCount, ev.context, ev.error);
        else setError(ev.error, EXP_ERR_UNDEFINED_FUNCTION, nullptr);
        break;
    default: setError(ev.error, EXP_ERR_UNDEFINED_FUNCTION, nullptr); break;
    }
}

// The first node of the wanted type after start at if depth and switch depth 0.
const ExpNode* skipTo(const ExpNode* start, int wanted) {
    // The search begins after start, so an if or switch node passed as start does not raise its
    // own depth.
    int ifDepth = 0, switchDepth = 0;
    for (const ExpNode* n = start->next; n; n = n->next) {
        // Tested before the depth changes, so a wanted end node still matches at depth 0.
        // Searching for else in: if, 1, if, 2, else, 3, endif, else, the inner if raises ifDepth
        // to 1, so the first else is passed over and the last one returned.
        if (n->type == wanted && ifDepth == 0 && switchDepth == 0) return n;
        switch (n->type) {
        case EXP_NODE_IF: ++ifDepth; break;
        case EXP_NODE_ENDIF: --ifDepth; break;
        case EXP_NODE_SWITCH: ++switchDepth; break;
        case EXP_NODE_ENDSWITCH: --switchDepth; break;
        default: break;
        }
    }
    return nullptr;
}

// Passes null through, so a marker that is not found ends the loop in walk().
const ExpNode* after(const ExpNode* n) { return n ? n->next : nullptr; }

// Stores a value in the caller's result node; false when out of memory.
bool storeResult(ExpNode* result, const ExpNode* value, ExpError* error) {
    // The copy is made before the old result is freed; when memory runs out the caller's result is
    // still whole.
    char* text = nullptr;
    if (isText(value) && value->value.text) {
        text = copyText(value->value.text, std::strlen(value->value.text));
        if (!text) {
            setError(error, EXP_ERR_MEMORY, nullptr);
            return false;
        }
    }
    if (result->type == EXP_NODE_TEXT) std::free(result->value.text);
    result->type = value->type;
    // This copies the value's text pointer too. It must be replaced by the duplicate below, or
    // both nodes would free the same text.
    result->value = value->value;
    result->argCount = value->argCount;
    if (isText(value)) result->value.text = text;
    return true;
}

void pushHostValue(Evaluation& ev, const ExpNode* node) {
    if (!ev.valueCallback) {
        setError(ev.error, EXP_ERR_UNDEFINED_NAME, "");
        return;
    }
    ExpNode produced{};
    // Preset to the number 0, so a callback that fills in nothing yields 0.
    produced.type = EXP_NODE_NUMBER;
    ev.valueCallback(&produced, node, nullptr);
    // A type other than text is taken as a number.
    ExpNode* n = newNode(isText(&produced) ? EXP_NODE_TEXT : EXP_NODE_NUMBER);
    if (!n) {
        if (isText(&produced)) std::free(produced.value.text);
        setError(ev.error, EXP_ERR_MEMORY, nullptr);
        return;
    }
    n->value = produced.value;  // the produced text now belongs to the stack
    pushNode(&ev.stack, n);
}

// Cases that jump set node themselves and continue; those that break move on to the following
// node. A null node or an error code ends the loop, and the values still on the stack are left to
// evaluate().
void walk(Evaluation& ev, const ExpParsedList* list) {
    const ExpNode* node = list->first;
    while (node && ev.error->code == 0) {
        switch (node->type) {
        case EXP_NODE_NUMBER:
        case EXP_NODE_TEXT:
            if (ExpNode* copy = copyOf(node, ev.error)) pushNode(&ev.stack, copy);
            break;
        case EXP_NODE_OPERATOR: runOperator(ev, node); break;
        case EXP_NODE_IF: {
            ExpNode* condition = popNode(&ev.stack);
            if (!condition) {
                setError(ev.error, EXP_ERR_UNDERFLOW, nullptr);
                break;
            }
            bool skip = isFalse(condition);
            deleteNode(condition);
            if (skip) {
                // A false condition resumes behind the matching else; a true one simply runs on
                // into the first branch.
                node = after(skipTo(node, EXP_NODE_ELSE));
                continue;
            }
            break;
        }
        // A false condition jumps past this node, so arriving here means the first branch has run
        // and the second must be skipped.
        case EXP_NODE_ELSE: node = after(skipTo(node, EXP_NODE_ENDIF)); continue;
        case EXP_NODE_ENDIF:
        case EXP_NODE_ENDSWITCH: break;
        case EXP_NODE_SWITCH: {
            ExpNode* subject = popNode(&ev.stack);
            if (!subject) {
                setError(ev.error, EXP_ERR_UNDERFLOW, nullptr);
                break;
            }
            // Looks at the node right behind the switch and behind each case marker for a match or
            // the default. With subject 2 in: switch, 1, a, case, 2, b, case, default, c,
            // endswitch, the 1 differs, the search moves behind the first case, 2 matches and the
            // walk resumes at b.
            const ExpNode* look = node->next;
            while (look) {
                if (look->type == EXP_NODE_DEFAULT) break;
                if ((look->type == EXP_NODE_NUMBER || look->type == EXP_NODE_TEXT) &&
                    sameValue(look, subject))
                    break;
                look = after(skipTo(look, EXP_NODE_CASE));
            }
            deleteNode(subject);
            node = after(look);
            continue;
        }
        case EXP_NODE_DEFAULT:
        // Reached at the end of a chosen branch, since the switch resumes behind the matching
        // value or the default. The remaining branches are skipped.
        case EXP_NODE_CASE: node = after(skipTo(node, EXP_NODE_ENDSWITCH)); continue;
        default: pushHostValue(ev, node); break;
        }
        node = node->next;
    }
}

}  // namespace

// Takes over the node and overwrites its next, so a node still linked into a parsed list must not
// be passed.
void pushNode(ExpNode** stack, ExpNode* node) {
    node->next = *stack;
    *stack = node;
}

// Gives null on an empty stack. The popped node belongs to the caller and still holds its old next
// link.
ExpNode* popNode(ExpNode** stack) {
    ExpNode* top = *stack;
    if (top) *stack = top->next;
    return top;
}

// Frees one node and its text; the next link is not followed.
void deleteNode(ExpNode* node) {
    if (!node) return;
    if (node->type == EXP_NODE_TEXT) std::free(node->value.text);
    std::free(node);
}

void setErrorCallback(ExpErrorCallback callback) { g_errorCallback = callback; }
ExpErrorCallback errorCallback() { return g_errorCallback; }

// Remembers the hook in force before replacing it. Scopes that end in reverse order on their own
// thread thus bring back the outer hook, also when an evaluation runs inside a callback.
ErrorHookScope::ErrorHookScope(ErrorHook hook, void* user)
    : previousHook(g_errorHook), previousUser(g_errorHookUser) {
    g_errorHook = hook;
    g_errorHookUser = user;
}

ErrorHookScope::~ErrorHookScope() {
    g_errorHook = previousHook;
    g_errorHookUser = previousUser;
}

void evaluate(ExpParsedList** list, ExpValueCallback valueCallback, ExpHostFunction hostFunction,
              void* context, ExpNode* result, ExpError* error) {
    // Stands in for a null error, so the handlers can write to and test the record without
    // checking the pointer.
    ExpError scratch{};
    if (!error) error = &scratch;
    g_hostFunction = hostFunction;
    error->code = 0;
    error->text[0] = '\0';
    if (!list || !*list || (*list)->count <= 0 || !(*list)->first) {
        setError(error, EXP_ERR_NO_EXPRESSION, nullptr);
        return;
    }
    // Takes the value when the caller gave no result node; a text stored in it is freed before
    // returning.
    ExpNode discard{};
    discard.type = EXP_NODE_NUMBER;
    if (!result) result = &discard;
    const ExpParsedList* l = *list;
    const ExpNode* only = l->first;
    // A lone value needs no stack and goes straight to the result. A lone operator still takes the
    // normal path, where the stack handling applies.
    if (l->count == 1 && only->type != EXP_NODE_OPERATOR) {
        if (only->type == EXP_NODE_NUMBER || only->type == EXP_NODE_TEXT) {
            storeResult(result, only, error);
        } else if (valueCallback) {
            // Frees the caller's old text and presets 0, since the callback writes directly into
            // this node.
            if (result->type == EXP_NODE_TEXT) std::free(result->value.text);
            result->type = EXP_NODE_NUMBER;
            result->value.number = 0;
            valueCallback(result, only, context);
        } else {
            setError(error, EXP_ERR_UNDEFINED_NAME, "");
        }
        if (result == &discard && isText(&discard)) std::free(discard.value.text);
        return;
    }

    Evaluation ev;
    ev.error = error;
    ev.context = context;
    ev.valueCallback = valueCallback;
    ev.hostFunction = hostFunction;
    walk(ev, l);
    // After an error in the walk the caller's result keeps its former value.
    if (error->code == 0) {
        ExpNode* final = popNode(&ev.stack);
        if (!final) {
            setError(error, EXP_ERR_UNDERFLOW, nullptr);
        } else {
            storeResult(result, final, error);
            deleteNode(final);
            // More than one value left is reported as overflow, though the top one is already
            // stored as the result. The code is tested first so that a memory error from
            // storeResult is not replaced.
            if (error->code == 0 && ev.stack) setError(error, EXP_ERR_OVERFLOW, nullptr);
        }
    }
    while (ExpNode* n = popNode(&ev.stack)) deleteNode(n);
    if (result == &discard && isText(&discard)) std::free(discard.value.text);
}

}  // namespace formulon::detail
