/*
 * Gives the formula tests a scripted host and readable output. parseInto runs the parser with
 * nameCallback, which answers identifiers from the shared names map; evalList runs the evaluator
 * with valueCallback and hostFunction and folds the outcome into a Result. The callbacks append
 * what they receive to global vectors, so resetHost must run before a test that relies on the
 * stock names or on empty records. Until names is filled, only the two names hard-coded in
 * nameCallback are answered. dump renders a parsed list without evaluating it.
 */
#include "test_support.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ft {

std::map<std::string, Answer> names;
std::vector<std::pair<std::string, int>> seenNames;
std::vector<Report> reports;
std::vector<void*> valueContexts;
std::vector<void*> functionContexts;

namespace {

// Seventeen significant digits tell any two doubles apart, so float rounding shows: 0.1f prints as
// 0.10000000149011612.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The single-character operators use their own character codes, such as 43 for +. A null result
// tells dump to try its other spellings.
const char* binarySymbol(int code) {
    switch (code) {
    case 43: return "+";
    case 45: return "-";
    case 42: return "*";
    case 47: return "/";
    case 274: return "**";
    case 268: return "==";
    case 269: return "!=";
    case 270: return "<";
    case 271: return ">";
    case 272: return "<=";
    case 273: return ">=";
    case 267: return "&&";
    case 266: return "||";
    default: return nullptr;
    }
}

// Built-in function codes, written from the function table's rows.
const char* builtinName(int code) {
    static const char* const n[] = {"log", "exp", "pow", "abs", "strupper", "strlower", "min",
                                    "max", "int", "log10", "sin", "asin", "cos", "acos",
                                    "tan", "atan", "sqrt", "ftoa", "mod", "strlen"};
    return (code >= 0 && code < 20) ? n[code] : nullptr;
}

}  // namespace

// Walks the nodes in list order, so number 1, number 2 and a kind 1 node with code 43 give "1 2
// +". A null list gives an empty string.
std::string dump(const ExpParsedList* list) {
    std::string out;
    if (!list) return out;
    for (const ExpNode* n = list->first; n; n = n->next) {
        if (!out.empty()) out += ' ';
        switch (n->type) {
        case 1: out += number(n->value.number); break;
        // A null text pointer prints differently from an empty string, which comes out as a pair
        // of quotes.
        case 2: out += n->value.text ? "\"" + std::string(n->value.text) + "\"" : "<dropped>"; break;
        case 4: out += "@" + number(n->value.number); break;
        case 7: {
            int kind = n->value.op.kind, code = n->value.op.code, argc = n->argCount;
            if (kind == 0 && code == 277) out += "neg";
            else if (kind == 0 && code == 275) out += "!";
            else if (kind == 1 && binarySymbol(code)) out += binarySymbol(code);
            else if ((kind == 0 || kind == 1) && builtinName(code))
                out += std::string(builtinName(code)) + "/" + std::to_string(argc);
            else if (kind == 2) out += "error/" + std::to_string(argc);
            else out += "#" + std::to_string(code) + "/" + std::to_string(argc);
            break;
        }
        case 9: out += "if"; break;
        case 10: out += "else"; break;
        case 11: out += "endif"; break;
        case 12: out += "switch"; break;
        case 13: out += "default"; break;
        case 14: out += "case"; break;
        case 15: out += "endswitch"; break;
        default: out += "type" + std::to_string(n->type); break;
        }
    }
    return out;
}

void resetHost() {
    names.clear();
    names["a"] = {EXP_TOK_DEFAULTVALUE, 0, 1, ""};
    names["b"] = {EXP_TOK_DEFAULTVALUE, 0, 2, ""};
    names["c"] = {EXP_TOK_DEFAULTVALUE, 0, 3, ""};
    names["ten"] = {EXP_TOK_NUMBER, 10.0f, 0, ""};
    names["tenth"] = {EXP_TOK_NUMBER, 0.1f, 0, ""};
    names["hello"] = {EXP_TOK_STRING, 0, 0, "hello\"ignored"};
    names["k"] = {EXP_TOK_INTEGER, 0, 7, ""};
    names["T"] = {EXP_TOK_TABLE, 0, 5, ""};
    names["p"] = {EXP_TOK_NUMBER, 1.0f, 0, ""};
    names["q"] = {EXP_TOK_NUMBER, 2.0f, 0, ""};
    names["r"] = {EXP_TOK_NUMBER, 3.0f, 0, ""};
    names["e"] = {EXP_TOK_NUMBER, 5.0f, 0, ""};
    seenNames.clear();
    reports.clear();
    valueContexts.clear();
    functionContexts.clear();
}

// Records the name before resolving it, so unknown names show up in seenNames too.
void nameCallback(const char* name, int* token, int functionCode, ExpTokenValue* value) {
    seenNames.emplace_back(name, functionCode);
    if (std::strcmp(name, "elem") == 0) {
        // A building element: its code as an extra argument, then the value.
        XExpAddBldgElemNode(42);
        XAddnArg();
        *token = EXP_TOK_INTEGER;
        value->integer = 5;
        return;
    }
    if (std::strcmp(name, "foreign") == 0) {
        // Static because the caller receives a pointer to it that has to outlive this call.
        static const ExpFuncEntry own = {"own", EXP_KIND_HOSTFN, 30, 1};
        *token = EXP_TOK_FUNCTION;
        value->function = &own;
        return;
    }
    auto it = names.find(name);
    // An unknown name leaves the token and value as the caller set them.
    if (it == names.end()) return;
    const Answer& a = it->second;
    *token = a.token;
    switch (a.token) {
    case EXP_TOK_NUMBER: value->number = a.number; break;
    // The pointer refers to the string inside the map, so it holds only until that entry changes
    // or resetHost clears the map.
    case EXP_TOK_STRING: value->text = a.text.c_str(); break;
    default: value->integer = a.integer; break;
    }
}

int valueCallback(ExpNode* result, const ExpNode* node, void* context) {
    valueContexts.push_back(context);
    if (node->type == 4) {
        result->type = 1;
        result->value.number = node->value.number;
    } else {
        std::string t = "host" + std::to_string(node->type);
        result->type = 2;
        // Allocated with malloc because evalList releases a text result with free; the extra byte
        // holds the terminator.
        result->value.text = static_cast<char*>(std::malloc(t.size() + 1));
        std::memcpy(result->value.text, t.c_str(), t.size() + 1);
    }
    return 1;
}

// Pops and deletes exactly argCount nodes before choosing a result, so the arguments leave the
// stack even for code 105, which pushes nothing. Text arguments are consumed but add nothing to
// the sum.
void hostFunction(ExpNode** stack, int code, int argCount, void* context, ExpError* error) {
    functionContexts.push_back(context);
    double sum = 0;
    for (int i = 0; i < argCount; ++i) {
        ExpNode* n = ExpxStackPop(stack);
        // Fewer nodes than argCount is reported as error 2, and no result is pushed.
        if (!n) {
            ExpSetErr(error, 2, nullptr);
            return;
        }
        if (n->type == 1) sum += n->value.number;
        ExpxNodeDelete(n);
    }
    if (code == 105) return;
    auto* r = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
    r->type = 1;
    if (code == 21) r->value.number = sum;
    else if (code == 41) r->value.number = 12345;
    else if (code < 0) r->value.number = -100.0 * code + argCount;
    else r->value.number = argCount;
    ExpxStackPush(stack, r);
}

void errorCallback(int first, int second, const char* text) { reports.push_back({first, second, text}); }

void parseInto(Parsed& p, const char* text) { ExpParse(text, &p.list, nameCallback, &p.error); }

std::string Result::describe() const {
    if (error.code) return "error " + std::to_string(error.code) + ": " + error.text;
    if (isText) return hasText ? "\"" + text + "\"" : "<dropped>";
    // The member number hides the function of the same name here, hence the ft:: qualifier.
    return ft::number(this->number);
}

Result evalList(ExpParsedList** list, void* context) {
    Result r;
    ExpNode node{};
    // Preset to a number, so if evaluation leaves the node untouched the result reads as 0 and no
    // text is freed.
    node.type = 1;
    ExpEvaluate(list, valueCallback, hostFunction, context, &node, &r.error);
    r.isText = node.type == 2;
    if (r.isText) {
        // hasText keeps a null text apart from an empty one, since r.text is empty in both cases.
        r.hasText = node.value.text != nullptr;
        if (node.value.text) r.text = node.value.text;
        std::free(node.value.text);
    } else {
        r.number = node.value.number;
    }
    return r;
}

// A parse error skips evaluation. The destructor of p releases the list on either path, after the
// result has been built.
Result eval(const char* text, void* context) {
    Parsed p;
    parseInto(p, text);
    if (p.error.code) {
        Result r;
        r.error = p.error;
        return r;
    }
    return evalList(&p.list, context);
}

std::string hex(const std::vector<unsigned char>& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        // Two digits for each byte, zero-padded, so 0x0a becomes "0a" and byte boundaries stay
        // readable.
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

}  // namespace ft
