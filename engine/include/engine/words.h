// 32-bit engine words: INTEGER, single-precision REAL or four characters of
// blank-padded text, all sharing one storage word.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

struct Word {
    std::uint32_t bits = 0;

    constexpr std::int32_t i() const { return static_cast<std::int32_t>(bits); }
    float r() const { return std::bit_cast<float>(bits); }
    void setI(std::int32_t v) { bits = static_cast<std::uint32_t>(v); }
    void setR(float v) { bits = std::bit_cast<std::uint32_t>(v); }
    // Four characters, left to right, as stored.
    std::string txt() const {
        char c[4];
        std::memcpy(c, &bits, 4);
        return std::string(c, 4);
    }
    void setTxt(std::string_view s) {
        char c[4] = {' ', ' ', ' ', ' '};
        for (std::size_t k = 0; k < 4 && k < s.size(); ++k) c[k] = s[k];
        std::memcpy(&bits, c, 4);
    }
    static Word fromI(std::int32_t v) { Word w; w.setI(v); return w; }
    static Word fromR(float v) { Word w; w.setR(v); return w; }
    static Word fromTxt(std::string_view s) { Word w; w.setTxt(s); return w; }
    friend bool operator==(const Word&, const Word&) = default;
};
static_assert(sizeof(Word) == 4);

// The word's bits read as an INTEGER / as a REAL (no conversion).
inline std::int32_t ITYPLS(Word w) { return w.i(); }
inline float TYPLS(Word w) { return w.r(); }

// Text of n consecutive words (4 characters each).
inline std::string textOf(const Word* w, int nwords) {
    std::string s;
    s.reserve(static_cast<std::size_t>(nwords) * 4);
    for (int k = 0; k < nwords; ++k) s += w[k].txt();
    return s;
}

// Stores text into n words, left-justified and blank-padded (longer text is cut).
inline void setText(Word* w, int nwords, std::string_view s) {
    for (int k = 0; k < nwords; ++k) {
        std::size_t at = static_cast<std::size_t>(k) * 4;
        w[k].setTxt(at < s.size() ? s.substr(at, 4) : std::string_view());
    }
}

}  // namespace engine
