#include "util/image_file.h"

#include "image_internal.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace util {

using namespace image_detail;

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::size_t kWriteChunk = 32768;
// Larger files are no pictures of a data screen or a report page.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 30;

bool readRest(std::FILE* f, std::vector<std::uint8_t>& data) {
    const long start = std::ftell(f);
    if (start < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(f);
    if (end < start || static_cast<std::uint64_t>(end - start) > kMaxFileSize) return false;
    if (std::fseek(f, start, SEEK_SET) != 0) return false;
    data.resize(static_cast<std::size_t>(end - start));
    return data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size();
}

}  // namespace

int CImageBMP::ReadFromStream(std::FILE* f) {
    Clear();
    std::vector<std::uint8_t> data;
    if (!f || !readRest(f, data)) return 0;
    return ReadFromMemory(data.data(), data.size());
}

int CImageBMP::ReadFromMemory(const std::uint8_t* data, std::size_t size) {
    Clear();
    if (!data) return 0;
    // The file header is optional: without "BM" the data is a bare DIB.
    const bool hasFileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    const std::size_t info = hasFileHeader ? kFileHeaderSize : 0;
    if (size < info + 4) return 0;
    const std::uint32_t headerSize = get32(data + info);
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > size - info)) return 0;
    if (size - info < headerSize) return 0;

    std::int64_t width, height;
    unsigned planes, bits;
    std::uint32_t compression = 0, colorsUsed = 0;
    if (headerSize == kCoreHeaderSize) {
        width = get16(data + info + 4);
        height = get16(data + info + 6);
        planes = get16(data + info + 8);
        bits = get16(data + info + 10);
    } else {
        width = static_cast<std::int32_t>(get32(data + info + 4));
        height = static_cast<std::int32_t>(get32(data + info + 8));
        planes = get16(data + info + 12);
        bits = get16(data + info + 14);
        compression = get32(data + info + 16);
        colorsUsed = get32(data + info + 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (planes != 1 || compression != 0) return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
    if (!SizeAcceptable(width, height)) return 0;

    // The colour table: the header's count, or 2^bits up to 8 bits.
    std::uint32_t colors = 0;
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        colors = colorsUsed ? colorsUsed : most;
        if (colors > most) return 0;  // also every count above 256
    }
    const std::size_t entrySize = headerSize == kCoreHeaderSize ? 3 : 4;
    const std::size_t tableOffset = info + headerSize;
    if (colors * entrySize > size - tableOffset) return 0;

    const int rowSize = RowSizeOf(static_cast<int>(width), static_cast<int>(bits));
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowSize) * static_cast<std::uint64_t>(height);
    std::uint64_t pixelOffset = tableOffset + colors * entrySize;
    if (hasFileHeader) {
        const std::uint32_t offBits = get32(data + 10);
        if (offBits != 0) pixelOffset = offBits;
    }
    if (pixelOffset > size || imageBytes > size - pixelOffset) return 0;

    const int colorType = bits <= 8 ? kColorPalette : kColorRGB;
    if (!Create(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits), colorType)) return 0;
    std::uint8_t* table = colorTable();
    for (std::uint32_t i = 0; i < colors; ++i) {
        const std::uint8_t* e = data + tableOffset + i * entrySize;
        table[4 * i] = e[0];
        table[4 * i + 1] = e[1];
        table[4 * i + 2] = e[2];
        table[4 * i + 3] = 0;
    }
    for (int y = 0; y < height_; ++y) {
        // Bottom-up files hold the bottom row first, as the DIB does.
        const int fileRow = topDown ? y : height_ - 1 - y;
        std::memcpy(Row(y), data + pixelOffset + static_cast<std::uint64_t>(fileRow) * rowSize,
                    static_cast<std::size_t>(rowSize));
    }
    if (bits <= 8) paletteFromColorTable(static_cast<int>(colors));
    return 1;
}

int CImageBMP::Write(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    if (!HasPixels()) return 0;
    colorTableFromPalette();
    const std::size_t tableBytes = static_cast<std::size_t>(ColorTableEntries()) * 4;
    const std::size_t imageBytes = static_cast<std::size_t>(rowSize_) * static_cast<std::size_t>(height_);
    std::uint8_t fileHeader[kFileHeaderSize] = {'B', 'M'};
    put32(fileHeader + 2, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + tableBytes + imageBytes));
    put32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + tableBytes));
    std::FILE* f = std::fopen(fileName_.c_str(), "wb");
    if (!f) return 0;
    FileCloser closer(f);
    bool ok = std::fwrite(fileHeader, 1, sizeof fileHeader, f) == sizeof fileHeader;
    for (std::size_t done = 0; ok && done < dib_.size();) {
        const std::size_t n = std::min(kWriteChunk, dib_.size() - done);
        ok = std::fwrite(dib_.data() + done, 1, n, f) == n;
        done += n;
    }
    ok = (std::fflush(f) == 0) && ok;
    return ok ? 1 : 0;
}

}  // namespace util
