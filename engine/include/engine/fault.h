// How a fatal condition leaves the engine: the routine that meets it writes its
// lines, sets the run status and throws; the entry point catches and returns
// the status. The process never ends because of a run.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

// Thrown after the run status has been set (and the messages written).
class RunAborted : public std::runtime_error {
public:
    explicit RunAborted(const std::string& why) : std::runtime_error(why) {}
};

// A work-array index or block word outside its storage: a programming error
// in the caller. The entry point writes the message and sets status 1.
class BadPointer : public std::runtime_error {
public:
    BadPointer(const std::string& where, std::int64_t index, std::int64_t first, std::int64_t last)
        : std::runtime_error(where + ": index " + std::to_string(index) + " outside " +
                             std::to_string(first) + " ... " + std::to_string(last)),
          index_(index) {}
    std::int64_t index() const { return index_; }

private:
    std::int64_t index_;
};

// Throws BadPointer. Kept out of line (and cold) so that the range tests of
// the word accessors stay small enough to inline on every access.
[[noreturn, gnu::noinline, gnu::cold]] inline void throwBadPointer(const char* where, std::int64_t index,
                                                                   std::int64_t first, std::int64_t last) {
    throw BadPointer(where, index, first, last);
}

// A loop that would otherwise run without end went past its bound.
class LoopBoundExceeded : public std::runtime_error {
public:
    explicit LoopBoundExceeded(const std::string& what) : std::runtime_error(what) {}
};

// Throws LoopBoundExceeded; out of line and cold, so that tick() inlines.
[[noreturn, gnu::noinline, gnu::cold]] inline void throwLoopBound(const char* what, std::int64_t limit) {
    throw LoopBoundExceeded(std::string(what) + " did not end within " + std::to_string(limit) + " passes");
}

// Bound for a loop that would otherwise run without end: tick() once per
// pass; past the limit it throws LoopBoundExceeded naming the loop.
class LoopBound {
public:
    LoopBound(const char* what, std::int64_t limit) : what_(what), limit_(limit) {}
    void tick() {
        if (++count_ > limit_) [[unlikely]] throwLoopBound(what_, limit_);
    }
    std::int64_t count() const { return count_; }

private:
    const char* what_;
    std::int64_t limit_;
    std::int64_t count_ = 0;
};

}  // namespace engine
