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
    // The storage comes from the system as zero pages that are only made
    // resident when a run first writes them, so a small building costs the
    // memory of the words it uses, not of the whole capacity.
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

    // Word k is base()[k] for 1 <= k <= capacity() (not checked: for views
    // that check their indices themselves, such as RawWords).
    Word* base() { return words_.get(); }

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
    struct FreeWords {
        void operator()(Word* p) const noexcept;
    };
    std::unique_ptr<Word[], FreeWords> words_;  // index 0 unused
};

// The work array's words through one base pointer, for hot walks and loops
// whose writes would otherwise make each checked access read the array's
// bound again: word k is base[k] for 1 <= k <= capacity; any other index
// goes through the checked access and its fault.
struct RawWords {
    Word* base;
    std::int64_t cap;
    WorkArray* aa;
    explicit RawWords(WorkArray& a) : base(a.base()), cap(a.capacity()), aa(&a) {}
    // 1 <= k <= cap as one unsigned test (k - 1 wraps for k < 1).
    [[gnu::always_inline]] Word& operator[](std::int64_t k) const {
        if (static_cast<std::uint64_t>(k - 1) < static_cast<std::uint64_t>(cap)) [[likely]]
            return base[k];
        return aa->w(k);
    }
    // The word a list item names (the item word holding its index): the
    // index less one taken in 32 unsigned bits (below the capacity just
    // for 1 <= index <= capacity, as operator[] tests), then one load with no widening.
    [[gnu::always_inline]] Word at(Word item) const {
        const std::uint32_t u = item.bits - 1u;
        if (u < static_cast<std::uint64_t>(cap)) [[likely]]
            return base[1 + static_cast<std::uint64_t>(u)];
        return aa->w(item.i());
    }
    // Word k set to v, the common case one store through the base.
    [[gnu::always_inline]] void put(std::int64_t k, Word v) const {
        if (static_cast<std::uint64_t>(k - 1) < static_cast<std::uint64_t>(cap)) [[likely]]
            base[k] = v;
        else
            aa->w(k) = v;
    }
    [[gnu::always_inline]] std::int32_t i(std::int64_t p, int k) const { return (*this)[p + k].i(); }
    [[gnu::always_inline]] float r(std::int64_t p, int k) const { return (*this)[p + k].r(); }
    [[gnu::always_inline]] void setI(std::int64_t p, int k, std::int32_t v) const { (*this)[p + k].setI(v); }
    [[gnu::always_inline]] void setR(std::int64_t p, int k, float v) const { (*this)[p + k].setR(v); }
};

}  // namespace engine
