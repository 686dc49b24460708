// The library's C exports.
#include "internal.hpp"

#include <cstdlib>

using namespace formulon::detail;

namespace {
// The home platform chains the library into the host's class and resource
// lookup through a link object; on Linux there is nothing to chain, and the
// object only marks the library as started.
struct LinkObject {
    bool started = false;
} g_link;
}  // namespace

extern "C" {

// The returned pointer refers to a static object, so the caller must not free it, and repeated
// calls give the same address.
FORMULON_API void* InitFormulonDLL(void) {
    g_link.started = true;
    return &g_link;
}

// Returns true whatever the outcome, so a caller has to look at error to learn whether the parse
// went well. ExpEvaluate behaves the same way.
FORMULON_API bool ExpParse(const char* text, ExpParsedList** list, ExpNameCallback nameCallback,
                           ExpError* error) {
    parse(text, list, nameCallback, error);
    return true;
}

FORMULON_API bool ExpEvaluate(ExpParsedList** list, ExpValueCallback valueCallback,
                              ExpHostFunction hostFunction, void* context, ExpNode* result,
                              ExpError* error) {
    evaluate(list, valueCallback, hostFunction, context, result, error);
    return true;
}

FORMULON_API int ExpSetErr(ExpError* error, int code, const char* detail) {
    return setError(error, code, detail);
}

FORMULON_API int ParsedListCount(ExpParsedList** list) {
    return (list && *list) ? (*list)->count : 0;
}

FORMULON_API bool ExpDeleteParsed(ExpParsedList** list) {
    freeList(list);
    return true;
}

// On success the block comes from malloc and belongs to the caller, who releases it with free. On
// failure *size is 0 and *blob is left as it was, so test the return value before touching *blob.
FORMULON_API bool ExpParsedToBlob(ExpParsedList** list, int** blob, int* size) {
    if (!size) return false;
    bool fits = false;
    int needed = blobSize(list ? *list : nullptr, &fits);
    if (!fits || needed > EXP_MAX_BLOB || !blob) {
        *size = 0;
        return false;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(needed)));
    if (!block) {
        *size = 0;
        return false;
    }
    writeBlob(list ? *list : nullptr, block, needed);
    *blob = reinterpret_cast<int*>(block);
    *size = needed;
    return true;
}

// The caller gives no length here, so -1 stands where the checked variant passes the buffer size,
// and no error details come back.
FORMULON_API bool ExpBlobToParsed(ExpParsedList** list, const int* blob) {
    return readBlob(list, reinterpret_cast<const unsigned char*>(blob), -1, nullptr);
}

FORMULON_API bool ExpBlobToParsedChecked(ExpParsedList** list, const void* blob, int bufferSize,
                                         ExpError* error) {
    if (error) {
        error->code = 0;
        error->text[0] = '\0';
    }
    // A negative size becomes 0, so it can't be mistaken for the -1 that ExpBlobToParsed passes to
    // mean that no length was given.
    return readBlob(list, static_cast<const unsigned char*>(blob), bufferSize < 0 ? 0 : bufferSize,
                    error);
}

// *size is written even when the answer is false, so a caller must not take a filled size as
// success.
FORMULON_API bool ExpGetBlobSize(ExpParsedList** list, int* size) {
    if (!size) return false;
    bool fits = false;
    *size = blobSize(list ? *list : nullptr, &fits);
    return fits;
}

// Here size is the capacity of the caller's buffer. It may exceed the needed size, and nothing is
// written when it is smaller.
FORMULON_API bool ExpMakeBlob(ExpParsedList** list, int* buffer, int size) {
    bool fits = false;
    int needed = blobSize(list ? *list : nullptr, &fits);
    if (!buffer || !fits || size < needed) return false;
    writeBlob(list ? *list : nullptr, reinterpret_cast<unsigned char*>(buffer), size);
    return true;
}

FORMULON_API bool ExpSetErrorFunc(ExpErrorCallback callback) {
    setErrorCallback(callback);
    return true;
}

// A null stack or node is ignored, and the same stack pointer comes back either way.
FORMULON_API ExpNode** ExpxStackPush(ExpNode** stack, ExpNode* node) {
    if (stack && node) pushNode(stack, node);
    return stack;
}

// The popped node belongs to the caller, who hands it to ExpxNodeDelete when done, as
// FunctionCall::pop does.
FORMULON_API ExpNode* ExpxStackPop(ExpNode** stack) { return stack ? popNode(stack) : nullptr; }

FORMULON_API void ExpxNodeDelete(ExpNode* node) { deleteNode(node); }

FORMULON_API int XExpAddBldgElemNode(int code) { return addBuildingElementNode(code); }

FORMULON_API void* XAddnArg(void) { return addArgument(); }

}  // extern "C"
