// The device-independent bitmap holder.
#include "platform/dib.h"

#include <cstring>

TERMOVA_IMPLEMENT_DYNAMIC(CDIB, Object)

namespace {

// Larger pictures are refused rather than allocated.
constexpr std::int64_t kMaxBlock = std::int64_t(1) << 30;

// Puts the bytes together by shifts, lowest first, so the result depends neither on the machine's
// byte order nor on the alignment of p. The bytes 28 01 00 00 give 0x128, which is 296.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Writes each field at its fixed offset, the mirror of ReadHeader, so that structure padding can't
// get into the block. The buffer needs room for 40 bytes.
void PutHeader(const DIBInfoHeader& h, std::uint8_t* out) {
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, h.size);
    put32(4, static_cast<std::uint32_t>(h.width));
    put32(8, static_cast<std::uint32_t>(h.height));
    out[12] = static_cast<std::uint8_t>(h.planes);
    out[13] = static_cast<std::uint8_t>(h.planes >> 8);
    out[14] = static_cast<std::uint8_t>(h.bitCount);
    out[15] = static_cast<std::uint8_t>(h.bitCount >> 8);
    put32(16, h.compression);
    put32(20, h.sizeImage);
    put32(24, static_cast<std::uint32_t>(h.xPelsPerMeter));
    put32(28, static_cast<std::uint32_t>(h.yPelsPerMeter));
    put32(32, h.clrUsed);
    put32(36, h.clrImportant);
}

DIBInfoHeader ReadHeader(const std::uint8_t* p) {
    DIBInfoHeader h;
    h.size = U32(p);
    h.width = static_cast<std::int32_t>(U32(p + 4));
    h.height = static_cast<std::int32_t>(U32(p + 8));
    h.planes = U16(p + 12);
    h.bitCount = U16(p + 14);
    h.compression = U32(p + 16);
    h.sizeImage = U32(p + 20);
    h.xPelsPerMeter = static_cast<std::int32_t>(U32(p + 24));
    h.yPelsPerMeter = static_cast<std::int32_t>(U32(p + 28));
    h.clrUsed = U32(p + 32);
    h.clrImportant = U32(p + 36);
    return h;
}

// Height must be positive, so top-down pictures, which carry a negative height, are refused along
// with compressed ones and depths such as 16 or 32 bits.
bool Acceptable(const DIBInfoHeader& h) {
    const int bpp = h.bitCount;
    return h.compression == 0 && h.width > 0 && h.height > 0 && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24);
}

}  // namespace

// A constructor can't return AttachGlobal's 0, so refused data shows only as an empty object.
CDIB::CDIB(const std::uint8_t* packed, std::size_t size, int) {
    if (packed) AttachGlobal(packed, size);
}

// rows_ points into this object's own block_, so copying the members one by one would leave the
// rows aimed at the other picture. CopyFrom builds new ones instead.
CDIB::CDIB(const CDIB& other) : platform::Object() { CopyFrom(other); }

CDIB& CDIB::operator=(const CDIB& other) {
    // Create frees the old block first, so on self-assignment the source would be gone before its
    // pixels were copied.
    if (this != &other) CopyFrom(other);
    return *this;
}

CDIB::~CDIB() = default;

void CDIB::Free() {
    block_.clear();
    block_.shrink_to_fit();
    rows_.clear();
    header_ = DIBInfoHeader();
    bitsOffset_ = 0;
    height_ = stride_ = width_ = bitsPerPixel_ = 0;
}

int CDIB::GetColorCount(const DIBInfoHeader& header) {
    switch (header.bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

int CDIB::GetColorCount() const { return block_.empty() ? 0 : GetColorCount(header_); }

int CDIB::Create(const DIBInfoHeader& header) {
    Free();
    if (!Acceptable(header)) return 0;
    const std::int64_t stride = Stride(header.width, header.bitCount);
    const std::int64_t colours = GetColorCount(header);
    // An 8-bit picture of 100 by 50 with a stride of 100 takes kHeaderSize + 1024 + 5000 bytes.
    const std::int64_t total = kHeaderSize + 4 * colours + stride * header.height;
    if (stride <= 0 || total > kMaxBlock) return 0;
    block_.assign(static_cast<std::size_t>(total), 0);
    header_ = header;
    // The new block has room for the basic header only, so size is set to match even when the
    // source header was longer.
    header_.size = kHeaderSize;
    PutHeader(header_, block_.data());
    bitsOffset_ = static_cast<std::size_t>(kHeaderSize + 4 * colours);
    width_ = header.width;
    height_ = header.height;
    bitsPerPixel_ = header.bitCount;
    stride_ = static_cast<int>(stride);
    rows_.resize(static_cast<std::size_t>(height_));
    // Rows are stored bottom-up and rows_ turns them round: with a height of 3, rows_[0] points
    // two strides into the pixels, at the last stored row, and rows_[2] at the first.
    for (int i = 0; i < height_; ++i)
        rows_[static_cast<std::size_t>(i)] =
            block_.data() + bitsOffset_ + static_cast<std::size_t>(height_ - i - 1) * static_cast<std::size_t>(stride_);
    return 1;
}

void CDIB::SetColorTable(const std::uint8_t* source) {
    if (source && !block_.empty()) std::memcpy(colorTable(), source, static_cast<std::size_t>(4 * GetColorCount()));
}

int CDIB::CopyFrom(const CDIB& other) {
    if (other.block_.empty()) {
        Free();
        return 0;
    }
    if (!Create(other.header_)) return 0;
    SetColorTable(other.block_.data() + kHeaderSize);
    std::memcpy(bits(), other.bits(), static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_));
    return 1;
}

// Copies the packed picture, so the caller keeps its own memory. The old picture is freed first
// and is lost even when the new data is refused.
int CDIB::AttachGlobal(const std::uint8_t* packed, std::size_t size) {
    Free();
    if (!packed || size < static_cast<std::size_t>(kHeaderSize)) return 0;
    DIBInfoHeader h = ReadHeader(packed);
    if (h.size < static_cast<std::uint32_t>(kHeaderSize) || h.size > size || !Acceptable(h)) return 0;
    const std::int64_t colours = GetColorCount(h);
    const std::int64_t need = static_cast<std::int64_t>(h.size) + 4 * colours + Stride(h.width, h.bitCount) * h.height;
    if (need > static_cast<std::int64_t>(size) || need > kMaxBlock) return 0;
    if (!Create(h)) return 0;
    // The source's colour table starts after h.size bytes, not after kHeaderSize, because longer
    // headers are accepted too.
    SetColorTable(packed + h.size);
    std::memcpy(bits(), packed + h.size + 4 * colours,
                static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_));
    return 1;
}
