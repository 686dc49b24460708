// The flat blob of a list: little-endian, packed.
//   header: int32 total size, int32 node count
//   node:   int32 type, int32 reserved, 8 bytes value, int32 argument count,
//           int32 reserved; a text node then has int32 length and the characters
//           without terminator.
// Blobs read from outside are untrusted: every count, length and offset is
// checked against the blob's extent before anything is read.
#include "internal.hpp"

#include <bit>
#include <cstdarg>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Converts between the linked node list and one flat byte buffer. blobSize and writeBlob walk the
// list in the same way, so the first gives the room the second needs; writeBlob does no bounds
// check of its own. readBlob builds a private list node by node and touches the caller's list only
// once all counted nodes have been accepted, so a failure at any point leaves that list unchanged.
// Malformed input leaves through damaged(), while a failed allocation reports EXP_ERR_MEMORY
// instead.
static_assert(std::endian::native == std::endian::little,
              "the blob's value words are copied as the little-endian host holds them");

namespace formulon::detail {
namespace {

// Works on an unsigned copy, byte by byte, so negative values shift cleanly and p needs no
// alignment. 300 (0x12C) becomes 2C 01 00 00.
void put32(unsigned char* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

// Each byte is widened to 32 unsigned bits before its shift; a plain int would overflow when p[3]
// is 128 or more.
std::int32_t get32(const unsigned char* p) {
    std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                      (static_cast<std::uint32_t>(p[2]) << 16) |
                      (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// A null text counts as length 0, so it takes the same room in a blob as an empty one.
std::size_t textLength(const ExpNode* n) { return n->value.text ? std::strlen(n->value.text) : 0; }

// Returns false in every case, so a caller can fail with a single return statement. A message
// longer than the record's 80 bytes is cut; a null error skips the formatting.
__attribute__((format(printf, 2, 3))) bool damaged(ExpError* error, const char* format, ...) {
    if (error) {
        char detail[EXP_ERROR_TEXT_SIZE];
        std::va_list args;
        va_start(args, format);
        std::vsnprintf(detail, sizeof detail, format, args);
        va_end(args);
        setError(error, EXP_ERR_TEXT, detail);
    }
    return false;
}

}  // namespace

// Sums in 64 bits so that long texts cannot wrap the total. Beyond INT_MAX it returns INT_MAX and
// sets *fits to false. A number node and the text "abc" give 8 + 24 + 24 + 4 + 3 = 63; a null list
// gives 8.
int blobSize(ExpParsedList* list, bool* fits) {
    unsigned long long size = EXP_BLOB_HEADER_SIZE;
    if (list) {
        for (const ExpNode* n = list->first; n; n = n->next) {
            size += EXP_BLOB_NODE_SIZE;
            if (n->type == EXP_NODE_TEXT) size += 4 + textLength(n);
        }
    }
    if (fits) *fits = size <= static_cast<unsigned long long>(INT_MAX);
    return size <= static_cast<unsigned long long>(INT_MAX) ? static_cast<int>(size) : INT_MAX;
}

void writeBlob(ExpParsedList* list, unsigned char* out, int headerSize) {
    int count = 0;
    unsigned char* p = out + EXP_BLOB_HEADER_SIZE;
    if (list) {
        for (const ExpNode* n = list->first; n; n = n->next) {
            ++count;
            put32(p, n->type);
            put32(p + 4, n->reserved1);
            if (n->type == EXP_NODE_TEXT) std::memset(p + 8, 0, 8);  // an address means nothing outside
            else std::memcpy(p + 8, n->value.raw, 8);
            put32(p + 16, n->argCount);
            put32(p + 20, n->reserved2);
            p += EXP_BLOB_NODE_SIZE;
            if (n->type == EXP_NODE_TEXT) {
                std::size_t length = textLength(n);
                put32(p, static_cast<std::int32_t>(length));
                if (length) std::memcpy(p + 4, n->value.text, length);
                p += 4 + length;
            }
        }
    }
    // The header comes last because the node count is known only after the walk. headerSize is
    // stored as given, not compared with the bytes written.
    put32(out, headerSize);
    put32(out + 4, count);
}

// A negative available means the extent is not known; the size in the blob's own header is then
// the only limit.
bool readBlob(ExpParsedList** list, const unsigned char* data, long long available, ExpError* error) {
    if (!list) return damaged(error, "Damaged expression blob: no list given");
    if (!data) return damaged(error, "Damaged expression blob: no data");
    if (available >= 0 && available < EXP_BLOB_HEADER_SIZE)
        return damaged(error, "Damaged expression blob: %lld bytes, shorter than its header",
                       available);
    // Held in 64 bits so that the offset sums and differences below cannot overflow.
    const long long total = get32(data);
    const long long count = get32(data + 4);
    if (total < EXP_BLOB_HEADER_SIZE)
        return damaged(error, "Damaged expression blob: size %lld below the header size",
                       total);
    if (available >= 0 && total > available)
        return damaged(error, "Damaged expression blob: size %lld beyond the %lld bytes given",
                       total, available);
    if (count < 0)
        return damaged(error, "Damaged expression blob: node count %lld", count);

    ExpParsedList* read = nullptr;
    long long offset = EXP_BLOB_HEADER_SIZE;
    for (long long i = 0; i < count; ++i) {
        // offset never passes total, so the difference is never negative. This also bounds a huge
        // count: each round uses up at least 24 bytes, so the loop fails at the end of the data
        // rather than running on.
        if (total - offset < EXP_BLOB_NODE_SIZE) {
            freeList(&read);
            return damaged(error, "Damaged expression blob: node %lld at offset %lld passes size %lld",
                           i + 1, offset, total);
        }
        const unsigned char* p = data + offset;
        ExpNode* node = newNode(get32(p));
        if (!node) {
            freeList(&read);
            if (error) setError(error, EXP_ERR_MEMORY, nullptr);
            return false;
        }
        node->reserved1 = get32(p + 4);
        std::memcpy(node->value.raw, p + 8, 8);
        node->argCount = get32(p + 16);
        node->reserved2 = get32(p + 20);
        offset += EXP_BLOB_NODE_SIZE;
        if (node->type == EXP_NODE_OPERATOR &&
            (node->value.op.kind < EXP_KIND_UNARY || node->value.op.kind > EXP_KIND_HOSTFN)) {
            long long kind = node->value.op.kind;
            // The node is not linked into read yet, so freeList would not reach it.
            std::free(node);
            freeList(&read);
            return damaged(error, "Damaged expression blob: node %lld at offset %lld has kind %lld",
                           i + 1, offset - EXP_BLOB_NODE_SIZE, kind);
        }
        if (node->type == EXP_NODE_TEXT) {
            // The eight copied bytes are no valid address; they must be cleared before anything
            // could free or read them as a text.
            node->value.text = nullptr;
            // Fewer than four bytes left gives -1, which the next test rejects together with
            // negative lengths. With total 40 and one text node at offset 8, the length sits at 32
            // and may be at most 4.
            long long length = total - offset >= 4 ? get32(data + offset) : -1;
            if (length < 0 || length > total - offset - 4) {
                std::free(node);
                freeList(&read);
                return damaged(error, "Damaged expression blob: text of node %lld at offset %lld passes size %lld",
                               i + 1, offset - EXP_BLOB_NODE_SIZE, total);
            }
            const char* chars = reinterpret_cast<const char*>(data + offset + 4);
            // A node's text ends at its first zero byte, so only the characters before it are
            // kept. Five characters with a zero in third place copy two, yet offset still moves on
            // by 4 + 5 to stay in step with the blob.
            const void* zero = std::memchr(chars, 0, static_cast<std::size_t>(length));
            std::size_t copied = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - chars)
                                      : static_cast<std::size_t>(length);
            node->value.text = copyText(chars, copied);
            if (!node->value.text) {
                std::free(node);
                freeList(&read);
                if (error) setError(error, EXP_ERR_MEMORY, nullptr);
                return false;
            }
            offset += 4 + length;
        }
        // A node that could not be appended still belongs to this function.
        if (!appendNode(&read, node)) {
            deleteNode(node);
            freeList(&read);
            if (error) setError(error, EXP_ERR_MEMORY, nullptr);
            return false;
        }
    }
    if (!read) return true;  // no nodes: the list stays as it was
    if (!*list) {
        *list = read;
        return true;
    }
    ExpParsedList* head = *list;
    // Splices the new nodes behind the existing ones without copying them; afterwards only the
    // emptied head of read is freed. The existing head may itself hold no nodes, hence the test of
    // last.
    read->first->prev = head->last;
    if (head->last) head->last->next = read->first;
    else head->first = read->first;
    head->last = read->last;
    head->count += read->count;
    std::free(read);
    return true;
}

}  // namespace formulon::detail
