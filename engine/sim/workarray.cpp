#include "engine/workarray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <type_traits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {

namespace {

// Zeroed words from calloc: a store this large is mapped afresh by the C
// library, whose pages read as zero and cost nothing until written (a plain
// value-initialised array would write every page up front). Word is a plain
// 32-bit value whose all-zero bits are Word{}, so no constructor has to run.
Word* zeroedWords(std::size_t n) {
    static_assert(std::is_trivially_copyable_v<Word> && sizeof(Word) == 4);
    void* p = std::calloc(n, sizeof(Word));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<Word*>(p);
}

}  // namespace

void WorkArray::FreeWords::operator()(Word* p) const noexcept { std::free(p); }

WorkArray::WorkArray(std::int32_t capacity)
    : capacity_(std::max<std::int32_t>(capacity, 0)),
      words_(zeroedWords(static_cast<std::size_t>(capacity_) + 1)) {}

// A run touches a small part of the store, but clearing it word by word costs
// the whole capacity at every run step. The whole pages inside the store are
// handed back instead (private anonymous pages read as zero when touched
// again; Word{} is all zero bits); the partial pages at both ends, which may
// share a page with other data, are cleared by hand. Where the pages cannot be
// handed back (not a private mapping), everything is cleared by hand.
void WorkArray::clearAll() {
    auto* first = reinterpret_cast<unsigned char*>(words_.get());
    const std::size_t bytes = (static_cast<std::size_t>(capacity_) + 1) * sizeof(Word);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t end = begin + bytes;
    const std::uintptr_t inner = (begin + page - 1) / page * page;
    const std::uintptr_t outer = end / page * page;
    if (page > 0 && outer > inner &&
        ::madvise(reinterpret_cast<void*>(inner), outer - inner, MADV_DONTNEED) == 0) {
        std::memset(first, 0, inner - begin);
        std::memset(reinterpret_cast<void*>(outer), 0, end - outer);
        return;
    }
    std::memset(first, 0, bytes);
}

}  // namespace engine
