#include "engine/workarray.h"

#include <algorithm>

namespace engine {

WorkArray::WorkArray(std::int32_t capacity)
    : capacity_(std::max<std::int32_t>(capacity, 0)),
      words_(new Word[static_cast<std::size_t>(capacity_) + 1]()) {}

Word* WorkArray::span(std::int64_t k, std::int64_t n) {
    check(k);
    if (n > 1) check(k + n - 1);
    return &words_[k];
}

const Word* WorkArray::span(std::int64_t k, std::int64_t n) const {
    check(k);
    if (n > 1) check(k + n - 1);
    return &words_[k];
}

void WorkArray::clearAll() { std::fill_n(words_.get(), static_cast<std::size_t>(capacity_) + 1, Word{}); }

}  // namespace engine
