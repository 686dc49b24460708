// The work array: one run's store of 32-bit words, indexed from 1, seen as
// INTEGER (IA) and REAL (AA) over the same storage. A record pointer p is the
// index of the word before the record: word k of the record is word p + k.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/fault.h"
#include "engine/words.h"

namespace engine {

inline constexpr std::int32_t kWorkArrayCapacity = 20'000'000;

class WorkArray {
public:
    // Allocates (zeroed) storage for `capacity` words; done once per run.
    explicit WorkArray(std::int32_t capacity = kWorkArrayCapacity);
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;

    std::int32_t capacity() const { return static_cast<std::int32_t>(capacity_); }

    Word& w(std::int64_t k) { check(k); return words_[k]; }
    const Word& w(std::int64_t k) const { check(k); return words_[k]; }
    std::int32_t i(std::int64_t k) const { return w(k).i(); }   // IA(k)
    float r(std::int64_t k) const { return w(k).r(); }          // AA(k)
    void setI(std::int64_t k, std::int32_t v) { w(k).setI(v); }
    void setR(std::int64_t k, float v) { w(k).setR(v); }
    std::string txt(std::int64_t k, int nwords = 1) const {
        return textOf(span(k, nwords), nwords);
    }
    void setTxt(std::int64_t k, int nwords, std::string_view s) { setText(span(k, nwords), nwords, s); }

    // Word k of the record at pointer p (p = word before the record).
    Word& rec(std::int64_t p, int k) { return w(p + k); }

    // Words k ... k + n - 1, checked once; for plain word loops on hot paths.
    Word* span(std::int64_t k, std::int64_t n) {
        check(k);
        if (n > 1) check(k + n - 1);
        return &words_[k];
    }
    const Word* span(std::int64_t k, std::int64_t n) const {
        check(k);
        if (n > 1) check(k + n - 1);
        return &words_[k];
    }

    // Clears every word.
    void clearAll();

private:
    void check(std::int64_t k) const {
        if (k < 1 || k > capacity_) [[unlikely]] throwBadPointer("work array", k, 1, capacity_);
    }
    // Held in 64 bits: a word store (32 bits) can then never alias it, so the
    // compiler keeps the bound in a register across the stores of a loop
    // instead of reading it again after each one.
    std::int64_t capacity_;
    std::unique_ptr<Word[]> words_;  // index 0 unused
};

}  // namespace engine
