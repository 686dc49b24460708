// CDIB: a device-independent bitmap held in one block (the 40-byte
// bitmap-information header, the colour table, the pixel rows bottom row
// first) with a table of row pointers, row 0 being the top row.
//
// Pictures come as packed bitmaps (header, colour table and bits in one
// buffer). Only uncompressed pictures of 1, 4, 8 or 24 bits per pixel with a
// positive width and height are taken, and only when the buffer holds the
// whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/archive.h"

// The bitmap-information header as it lies in a packed bitmap (little-endian).
struct DIBInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // 0: uncompressed
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
static_assert(sizeof(DIBInfoHeader) == 40);

class CDIB : public platform::Object {
    TERMOVA_DECLARE_DYNAMIC(CDIB)
public:
    static constexpr int kHeaderSize = 40;

    // Empty; with a packed bitmap, attaches a copy of it (AttachGlobal).
    explicit CDIB(const std::uint8_t* packed = nullptr, std::size_t size = 0, int reserved = 0);
    CDIB(const CDIB& other);
    CDIB& operator=(const CDIB& other);
    ~CDIB() override;

    void Free();
    // A new picture of the header's size and depth (contents zero). 1 on
    // success; 0, with the picture empty, for a header this class refuses.
    int Create(const DIBInfoHeader& header);
    // Copies the colour entries (4 bytes each) from the source when one is given.
    void SetColorTable(const std::uint8_t* source);
    int GetColorCount() const;
    static int GetColorCount(const DIBInfoHeader& header);
    // A picture of its own with the other's header, colours and bits.
    int CopyFrom(const CDIB& other);
    // Takes a copy of a packed bitmap. 1 when accepted; 0 (picture empty)
    // for a compressed picture, an unsupported depth, a size that is not
    // positive, or a buffer too short for header, colours and rows.
    int AttachGlobal(const std::uint8_t* packed, std::size_t size);

    bool IsEmpty() const { return block_.empty(); }
    std::uint8_t* bits() { return block_.empty() ? nullptr : block_.data() + bitsOffset_; }
    const std::uint8_t* bits() const { return block_.empty() ? nullptr : block_.data() + bitsOffset_; }
    const DIBInfoHeader* header() const { return block_.empty() ? nullptr : &header_; }
    std::uint8_t* colorTable() { return block_.empty() ? nullptr : block_.data() + kHeaderSize; }
    const std::uint8_t* block() const { return block_.empty() ? nullptr : block_.data(); }
    std::size_t blockSize() const { return block_.size(); }
    // Row i from the top.
    std::uint8_t* row(int i) { return i >= 0 && i < height_ ? rows_[static_cast<std::size_t>(i)] : nullptr; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    int width() const { return width_; }
    int bitsPerPixel() const { return bitsPerPixel_; }

    // Bytes per row: each row padded to a multiple of 4 bytes.
    static std::int64_t Stride(std::int64_t width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

private:
    std::vector<std::uint8_t> block_;
    std::vector<std::uint8_t*> rows_;
    DIBInfoHeader header_;
    std::size_t bitsOffset_ = 0;
    int height_ = 0;
    int stride_ = 0;
    int width_ = 0;
    int bitsPerPixel_ = 0;
};
