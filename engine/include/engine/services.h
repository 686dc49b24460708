// Work-array and record services: taking zeroed words from the top of the
// work array, clearing, filling and copying word runs, reading one binary
// record into words, and unit conversion between English and metric.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Engine start: clears the shared records a run starts from.
void INITIALSIM(RunState& rs);

// Takes n zeroed words after the top (n > 0); the caller's pointer is the
// top before the call.
void GETAA(RunState& rs, std::int32_t n);
// Sets the top to ip, takes n zeroed words there and advances ip and the top
// by n (a pointer below the old top reuses that space).
void GETBUF(RunState& rs, std::int32_t n, std::int32_t& ip);
// Clears work-array words first ... last (last < first: programming error).
void ZEROAA(RunState& rs, std::int64_t first, std::int64_t last);
// Clears words first ... last of a global record.
template <int N>
void ZEROBLOCK(Block<N>& block, int first = 1, int last = N) {
    block.clear(first, last);
}
// a(1 ... n) = value; nothing for n < 1.
inline void FILLN(Word value, Word* a, std::int64_t n) {
    for (std::int64_t k = 0; k < n; ++k) a[k] = value;
}
inline void FILLN(float value, Word* a, std::int64_t n) { FILLN(Word::fromR(value), a, n); }
// to(k) = from(k), k = 1 ... n in increasing k (overlap copies forward).
inline void MOVEN(const Word* from, Word* to, std::int64_t n) {
    for (std::int64_t k = 0; k < n; ++k) to[k] = from[k];
}
// Work-array forms, with the range checked once.
void FILLN(RunState& rs, Word value, std::int64_t first, std::int64_t n);
void MOVEN(RunState& rs, std::int64_t from, std::int64_t to, std::int64_t n);

// Reads one unformatted record of n words from the unit into a. At end of
// file: message 1, the box, status 1, the array unchanged, and the run unwinds.
void READN(RunState& rs, int unit, Word* a, std::int32_t n);

// Converts n values in place: direction 0 English to metric, else back.
void KDIV(RunState& rs, Word* values, std::int32_t unitType, std::int64_t n, std::int32_t direction);
inline constexpr float kMissingReportValue = -66666.0f;

// Called after a file is closed off; nothing to do.
inline void REWUNL(RunState&, int) {}

// VERSION: the 4-character build tag into the given word.
void VERSION(Word& w);
inline constexpr std::string_view kBuildTag = "R47b";

}  // namespace engine
