// The bitmap holder: strides and row order, copies that own their pixels,
// and the packed pictures it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dib.h"

namespace {

// Sets just the fields the tests vary and leaves the rest at the defaults of DIBInfoHeader.
DIBInfoHeader Header(int width, int height, int bpp, unsigned compression = 0) {
    DIBInfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<std::uint16_t>(bpp);
    h.compression = compression;
    return h;
}

// A packed bitmap written byte by byte from the format's layout.
std::vector<std::uint8_t> Packed(int width, int height, int bpp, unsigned compression = 0, int colours = -1) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(static_cast<std::uint16_t>(bpp));
    u32(compression);
    for (int i = 0; i < 5; ++i) u32(0);
    // A negative count means the usual table for the depth: 2, 16 or 256 entries, and none for
    // other depths.
    if (colours < 0) colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    for (int c = 0; c < colours; ++c) u32(0x00010203u * static_cast<std::uint32_t>(c + 1));
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit give (33 + 31) / 32 = 2 words, or
    // 8 bytes.
    const int stride = ((width * bpp + 31) / 32) * 4;
    // Each byte encodes its row and column, so a test can tell where it came from: row 1, column 0
    // holds 16. A zero or negative height writes no rows.
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < stride; ++x) b.push_back(static_cast<std::uint8_t>(r * 16 + x));
    return b;
}

TEST(CDIB, StridesAndRowOrder) {
    struct Case {
        int width, bpp, stride, colours;
    };
    const Case cases[] = {{33, 1, 8, 2}, {10, 24, 32, 0}, {1, 1, 4, 2}, {32, 1, 4, 2}, {7, 4, 4, 16}, {5, 8, 8, 256}};
    for (const Case& c : cases) {
        CDIB dib;
        ASSERT_EQ(dib.Create(Header(c.width, 3, c.bpp)), 1);
        EXPECT_EQ(dib.stride(), c.stride) << c.width << "x" << c.bpp;
        EXPECT_EQ(dib.GetColorCount(), c.colours);
        // One block holds header, colour table and pixels. For 33 pixels at 1 bit and 3 rows that
        // is 40 + 8 + 24 = 72 bytes.
        EXPECT_EQ(dib.blockSize(), static_cast<size_t>(40 + 4 * c.colours + c.stride * 3));
        // Row 0 is the top row: the last one in memory.
        EXPECT_EQ(dib.row(0), dib.bits() + 2 * c.stride);
        EXPECT_EQ(dib.row(2), dib.bits());
        // Three rows are numbered 0 to 2, so 3 is the first index out of range and gives null.
        EXPECT_EQ(dib.row(3), nullptr);
    }
    CDIB dib;
    EXPECT_EQ(dib.GetColorCount(Header(1, 1, 16)), 0);
}

TEST(CDIB, AttachReadsColoursAndBits) {
    auto packed = Packed(3, 2, 8);
    CDIB dib(packed.data(), packed.size());
    ASSERT_FALSE(dib.IsEmpty());
    EXPECT_EQ(dib.width(), 3);
    EXPECT_EQ(dib.height(), 2);
    // Compares the 256 colours of four bytes each, which start right after the 40-byte header.
    EXPECT_EQ(std::memcmp(dib.block() + 40, packed.data() + 40, 1024), 0);
    // Bottom row first in the file: the top row is the file's second row.
    EXPECT_EQ(dib.row(0)[0], 16);
    // Three pixels at 8 bits leave one byte of padding in a 4-byte row. Index 3 is that byte, so
    // padding is carried over as well.
    EXPECT_EQ(dib.row(1)[3], 3);
}

TEST(CDIB, RefusesWhatItCannotHold) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto shortBits = Packed(8, 8, 24);
    shortBits.pop_back();
    // With height 0 there are no pixel rows, so the cut falls in the colour table and leaves 100
    // of its 1024 bytes.
    auto shortColours = Packed(4, 0, 8);
    shortColours.resize(40 + 100);
    const auto whole = Packed(4, 4, 24);
    std::vector<Case> cases = {
        {"run-length compressed", Packed(4, 4, 8, 1)},
        {"16 bits", Packed(4, 4, 16)},
        {"32 bits", Packed(4, 4, 32)},
        {"2 bits", Packed(4, 4, 2)},
        {"zero width", Packed(0, 4, 8)},
        {"negative height", Packed(4, -4, 8)},
        {"short bits", shortBits},
        {"short colour table", shortColours},
        {"header only part", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 20)},
        {"huge", Packed(1, 1, 24)},
    };
    // A header claiming a picture far beyond the buffer.
    cases.back().bytes[4] = 0xff;
    // Width starts at byte 4 and height at byte 8, low byte first, so both become 65535. That
    // claims 196608 * 65535 bytes, more than 32 bits can count, in a buffer of 44. The entry must
    // stay last in the list for back() to find it.
    cases.back().bytes[5] = 0xff;
    cases.back().bytes[8] = 0xff;
    cases.back().bytes[9] = 0xff;
    for (auto& c : cases) {
        CDIB dib;
        EXPECT_EQ(dib.AttachGlobal(c.bytes.data(), c.bytes.size()), 0) << c.what;
        EXPECT_TRUE(dib.IsEmpty()) << c.what;
    }
    CDIB dib;
    EXPECT_EQ(dib.AttachGlobal(nullptr, 0), 0);
    EXPECT_EQ(dib.Create(Header(4, 4, 8, 1)), 0);
    // The pixels alone would take 3 * 2^40 bytes, and Create answers 0 for such a size.
    EXPECT_EQ(dib.Create(Header(1 << 20, 1 << 20, 24)), 0);
}

TEST(CDIB, CopiesOwnTheirPixels) {
    auto packed = Packed(5, 3, 4);
    CDIB a(packed.data(), packed.size());
    CDIB b(a);
    CDIB c;
    c = a;
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_NE(b.bits(), a.bits());
    EXPECT_NE(c.bits(), a.bits());
    EXPECT_EQ(std::memcmp(b.block(), a.block(), a.blockSize()), 0);
    // The top row was written last, as r = 2, so its first byte starts as 32 in both bitmaps and
    // 0xAA can appear in a just through shared pixels.
    b.row(0)[0] = 0xAA;
    EXPECT_NE(a.row(0)[0], 0xAA);
    EXPECT_EQ(b.row(0), b.bits() + 2 * b.stride());  // the copy's rows point into its own block
    // Self-assignment must keep the pixels, so the old block cannot be released before its content
    // has been copied.
    c = c;
    EXPECT_EQ(std::memcmp(c.block(), a.block(), a.blockSize()), 0);
    CDIB empty;
    // Assigning an empty bitmap drops the block that c held.
    c = empty;
    EXPECT_TRUE(c.IsEmpty());
}

}  // namespace
