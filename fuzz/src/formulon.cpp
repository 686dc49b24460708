// The expression parser, the evaluator and the stored-blob readers.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formulon/formulon.h"
#include "fuzz/targets.h"

namespace fuzz {
namespace {

// Names the host answers: "a" a number, "t" a text, "k" an integer, "own" a
// host function; any other name ends the input as an unknown name does.
void Name(const char* name, int* token, int, ExpTokenValue* value) {
    static const ExpFuncEntry own = {"own", EXP_KIND_HOSTFN, 30, 1};
    if (std::strcmp(name, "a") == 0) {
        *token = EXP_TOK_NUMBER;
        value->number = 2.5f;
    } else if (std::strcmp(name, "t") == 0) {
        *token = EXP_TOK_STRING;
        value->text = "text";
    } else if (std::strcmp(name, "k") == 0) {
        *token = EXP_TOK_INTEGER;
        value->integer = 7;
    } else if (std::strcmp(name, "own") == 0) {
        *token = EXP_TOK_FUNCTION;
        value->function = &own;
    }
}

int Value(ExpNode* result, const ExpNode* node, void*) {
    result->type = 1;
    result->value.number = node->type == 4 ? node->value.number : 1.0;
    return 1;
}

void Host(ExpNode** stack, int, int argCount, void*, ExpError* error) {
    for (int i = 0; i < argCount; ++i) {
        ExpNode* n = ExpxStackPop(stack);
        if (!n) {
            ExpSetErr(error, 2, nullptr);
            return;
        }
        ExpxNodeDelete(n);
    }
    auto* r = static_cast<ExpNode*>(std::calloc(1, sizeof(ExpNode)));
    r->type = 1;
    r->value.number = argCount;
    ExpxStackPush(stack, r);
}

void Evaluate(ExpParsedList** list) {
    ExpNode result{};
    result.type = 1;
    ExpError e{};
    ExpEvaluate(list, Value, Host, nullptr, &result, &e);
    if (result.type == 2) std::free(result.value.text);
}

}  // namespace

// The text is parsed, evaluated and stored as a blob and read back.
int FuzzFormulonParser(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ExpParsedList* list = nullptr;
    ExpError e{};
    ExpParse(text.c_str(), &list, Name, &e);
    Evaluate(&list);
    int bytes = 0;
    ExpGetBlobSize(&list, &bytes);
    if (bytes > 0) {
        std::vector<int> buffer(static_cast<std::size_t>(bytes + 3) / 4);
        if (ExpMakeBlob(&list, buffer.data(), bytes)) {
            ExpParsedList* back = nullptr;
            ExpError be{};
            ExpBlobToParsedChecked(&back, buffer.data(), bytes, &be);
            ExpDeleteParsed(&back);
        }
    }
    ExpDeleteParsed(&list);
    return 0;
}

// The bytes are a stored blob: read with its size known; whatever is accepted
// is evaluated and stored again.
int FuzzFormulonBlob(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 24) return 0;
    std::vector<int> buffer((size + 3) / 4 + 1, 0);
    if (size > 0) std::memcpy(buffer.data(), data, size);
    ExpParsedList* list = nullptr;
    ExpError e{};
    if (ExpBlobToParsedChecked(&list, buffer.data(), static_cast<int>(size), &e)) {
        Evaluate(&list);
        int* blob = nullptr;
        int bytes = 0;
        if (ExpParsedToBlob(&list, &blob, &bytes)) std::free(blob);
    }
    ExpDeleteParsed(&list);
    return 0;
}

}  // namespace fuzz
