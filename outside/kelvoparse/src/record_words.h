// A record word's 32 bits as the REAL it holds, and a REAL as a word's bits:
// the writer's records are vectors of words, some of them single-precision
// values.
#pragma once

#include <cstdint>
#include <cstring>

namespace kelvoparse::words {

inline float real(std::int32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

inline std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace kelvoparse::words
