/*
 * Reads and writes GIF images as 8-bit palette bitmaps. A read walks the file block by block
 * through one buffered reader; for each image it expands the LZW data into a flat list of indexes,
 * creates the bitmap, copies the rows in interlace order and sets the palette, so the last image
 * in the file is the one kept. A write emits a header, a 256-entry colour table, one
 * non-interlaced image and the trailer. Decoder and encoder must widen their codes at the same
 * point, since the stream doesn't record the width.
 */
#include "util/image_file.h"

#include "image_internal.h"

#include "platform/msgbox.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace util {

using namespace image_detail;

namespace {

// Buffered reading of the file; every read past the end reports failure.
class GifReader {
public:
    explicit GifReader(std::FILE* f) : f_(f), buffer_(CImageGIF::kBufferSize) {}
    // Refills the buffer once pos_ catches up with len_; both start at zero, so the first call
    // reads the file. f_ may stand further on than the bytes handed out, so it must not be read
    // directly alongside.
    bool byte(std::uint8_t& b) {
        if (pos_ == len_) {
            len_ = std::fread(buffer_.data(), 1, buffer_.size(), f_);
            pos_ = 0;
            if (len_ == 0) return false;
        }
        b = buffer_[pos_++];
        return true;
    }
    bool bytes(std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (!byte(out[i])) return false;
        return true;
    }
    bool word(unsigned& w) {
        std::uint8_t b[2];
        if (!bytes(b, 2)) return false;
        w = get16(b);
        return true;
    }
    // Skips sub-blocks up to and including the zero block.
    bool skipSubBlocks() {
        for (;;) {
            std::uint8_t n;
            if (!byte(n)) return false;
            if (n == 0) return true;
            std::uint8_t skip[255];
            if (!bytes(skip, n)) return false;
        }
    }

private:
    std::FILE* f_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0, len_ = 0;
};

// The image's rows in the order they arrive, with the four interlace passes.
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}
    int row() const { return row_; }
    bool done() const { return row_ >= height_; }
    // Interlaced rows are every 8th from 0, every 8th from 4, every 4th from 2, then every 2nd
    // from 1. For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    void next() {
        if (!interlaced_) {
            ++row_;
            return;
        }
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        row_ += kStep[pass_];
        // A loop, since low images have no rows in some passes: at height 1, row 0 steps to 8, and
        // the starts 4, 2 and 1 all lie outside. After the last pass row_ stays past the end,
        // which done() tests.
        while (row_ >= height_ && pass_ < 3) {
            ++pass_;
            row_ = kStart[pass_];
        }
    }

private:
    int height_;
    bool interlaced_;
    int pass_ = 0;
    int row_ = 0;
};

// LZW decoding of one image's data sub-blocks: the pixel indexes of a
// width x height image in the order they arrive. False for codes out of
// range, data ending before the last pixel, or a read error. The pixels are
// gathered as the data yields them, so a descriptor claiming a canvas far
// larger than its data can fill costs no more than the data it holds.
bool decodeImage(GifReader& in, int minCodeSize, int width, int height, std::vector<std::uint8_t>& pixels) {
    constexpr int kMaxCodes = 4096;
    // Codes below clearCode are literals, the next two are the clear and end codes, and strings
    // are numbered from there. With minCodeSize 2, clear is 4, end is 5 and the first string is 6.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    // A string is a chain: suffix holds its last index, prefix the code of the string before it,
    // down to a literal. A clear code needn't wipe the entries, because each is rewritten before
    // nextCode passes it.
    std::vector<std::uint16_t> prefix(kMaxCodes);
    std::vector<std::uint8_t> suffix(kMaxCodes);
    std::vector<std::uint8_t> stack(kMaxCodes + 1);
    for (int i = 0; i < clearCode; ++i) suffix[i] = static_cast<std::uint8_t>(i);

    int codeSize = minCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;
    std::uint8_t firstChar = 0;

    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels.clear();
    pixels.reserve(std::min<std::size_t>(total, std::size_t(1) << 16));

    std::uint32_t bits = 0;
    int bitCount = 0;
    std::uint8_t block[255];
    int blockLen = 0, blockPos = 0;
    bool dataEnded = false;  // the zero block was read

    // Decoding goes on after the last pixel so that the reader ends behind the image's data; this
    // test keeps pixels at width x height.
    auto putIndex = [&](std::uint8_t index) {
        if (pixels.size() < total) pixels.push_back(index);  // surplus pixels are ignored
    };
    auto complete = [&] { return pixels.size() == total; };

    for (;;) {
        // Gather the next code.
        while (bitCount < codeSize) {
            if (blockPos == blockLen) {
                if (dataEnded) return complete();
                std::uint8_t n;
                if (!in.byte(n)) return false;
                // Data may stop without an end code; the image is accepted if every pixel has
                // arrived.
                if (n == 0) {
                    dataEnded = true;
                    return complete();
                }
                if (!in.bytes(block, n)) return false;
                blockLen = n;
                blockPos = 0;
            }
            // Codes are packed from the low bit up and may straddle bytes and sub-blocks. At most
            // 11 bits are waiting here, so bits holds 19 at the most.
            bits |= static_cast<std::uint32_t>(block[blockPos++]) << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode) break;
        if (previous < 0) {
            if (code >= clearCode) return false;  // the first code must be a literal
            firstChar = static_cast<std::uint8_t>(code);
            putIndex(firstChar);
            previous = code;
            continue;
        }
        if (code > nextCode || (code == nextCode && nextCode >= kMaxCodes)) return false;  // out of range
        int cur = code;
        int sp = 0;
        // The code may name the string this very step is about to add: the previous string
        // followed by its own first index. That index is stacked first so that it comes out last.
        // With minCodeSize 2, codes 4, 1, 6 give 1 and then 1, 1.
        if (code == nextCode) {
            stack[sp++] = firstChar;
            cur = previous;
        }
        // The chain yields the string from its end, so it is stacked and then popped in reverse.
        // The bound on sp leaves a slot for the literal pushed after the loop.
        while (cur >= clearCode) {
            if (sp >= kMaxCodes) return false;
            stack[sp++] = suffix[cur];
            cur = prefix[cur];
        }
        firstChar = suffix[cur];
        stack[sp++] = firstChar;
        while (sp > 0) putIndex(stack[--sp]);
        // The new entry is the previous string plus the first index of the current one. Once 4,096
        // codes exist, the table stays as it is until a clear code.
        if (nextCode < kMaxCodes) {
            prefix[nextCode] = static_cast<std::uint16_t>(previous);
            suffix[nextCode] = firstChar;
            ++nextCode;
            // The width grows as soon as nextCode needs another bit: with 3-bit codes, adding
            // entry 7 makes nextCode 8, and the following code is read with 4 bits.
            if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = code;
    }
    // The end code: the rest of the data blocks is skipped.
    if (!dataEnded && !in.skipSubBlocks()) return false;
    return complete();
}

// Places the pixels of a decoded image, in the order they arrived (the four
// interlace passes when interlaced), into the image's rows.
void placeRows(const std::vector<std::uint8_t>& pixels, CImageImpl& image, bool interlaced) {
    const auto width = static_cast<std::size_t>(image.GetWidth());
    RowOrder order(image.GetHeight(), interlaced);
    for (std::size_t at = 0; !order.done() && at + width <= pixels.size(); at += width, order.next())
        std::memcpy(image.Row(order.row()), pixels.data() + at, width);
}

// The palette of an image: the colour table, with a transparent index made
// black, the entries beyond the table white, and entry 255 white when no entry
// is white.
QVector<QRgb> gifPalette(const std::vector<std::uint8_t>& table, int transparent) {
    const int count = static_cast<int>(table.size() / 3);
    QVector<QRgb> palette;
    for (int i = 0; i < count; ++i) palette.push_back(qRgb(table[3 * i], table[3 * i + 1], table[3 * i + 2]));
    if (transparent >= 0) {
        while (palette.size() < 256) palette.push_back(qRgb(255, 255, 255));
        palette[transparent] = qRgb(0, 0, 0);
        // Checked after the transparent entry has turned black, so a white that stood there
        // doesn't count. Padding already supplies white for smaller tables, so the fallback serves
        // full ones.
        bool white = false;
        for (QRgb c : palette) white |= (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255);
        if (!white) palette[255] = qRgb(255, 255, 255);
    }
    return palette;
}

// The LZW coder of the writer: codes of 9 to 12 bits, strings found in an
// open-addressed hash table of 5,003 entries, a clear code when 4,096 codes
// are in use, data in sub-blocks of 254 bytes.
class GifEncoder {
public:
    explicit GifEncoder(std::FILE* f) : f_(f) {}

    bool encode(const CImageImpl& image) {
        constexpr int kInitBits = 9;
        clearCode_ = 256;
        eofCode_ = 257;
        nBits_ = kInitBits;
        maxCode_ = (1 << nBits_) - 1;
        freeEnt_ = clearCode_ + 2;
        clearFlag_ = false;
        htab_.fill(-1);

        // Doubling 5003 until it passes 65536 takes four steps, so hshift becomes 4. Then (c << 4)
        // ^ ent stays below 4096, a valid slot.
        int hshift = 0;
        for (long fcode = kHashSize; fcode < 65536L; fcode *= 2) ++hshift;
        hshift = 8 - hshift;

        output(clearCode_);
        bool first = true;
        int ent = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int c = image.GetPixelIndex(x, y) & 0xFF;
                if (first) {
                    ent = c;
                    first = false;
                    continue;
                }
                // The key joins the new index with the code of the string so far; ent is under
                // 4096, so different pairs can't share a key. Keys aren't negative, which leaves
                // -1 to mark empty slots.
                const long fcode = (static_cast<long>(c) << kMaxBits) + ent;
                int i = (c << hshift) ^ ent;
                if (htab_[i] == fcode) {
                    ent = codetab_[i];
                    continue;
                }
                bool found = false;
                if (htab_[i] >= 0) {
                    // After a collision the search steps back a fixed distance, wrapping at the
                    // table size: for i = 18, disp is 4985 and the slots are 18, 36, 54. At most
                    // 3838 strings (codes 258 to 4095) are stored and 5003 is prime, so an empty
                    // slot is reached, and i is left where the new entry goes.
                    const int disp = i == 0 ? 1 : kHashSize - i;
                    do {
                        i -= disp;
                        if (i < 0) i += kHashSize;
                        if (htab_[i] == fcode) {
                            ent = codetab_[i];
                            found = true;
                            break;
                        }
                    } while (htab_[i] >= 0);
                }
                if (found) continue;
                // The string is written before freeEnt_ counts the new entry. output() tests the
                // width with that older count, which matches a decoder, whose table runs one entry
                // behind.
                output(ent);
                ent = c;
                if (freeEnt_ < kMaxMaxCode) {
                    codetab_[i] = static_cast<std::uint16_t>(freeEnt_++);
                    htab_[i] = fcode;
                } else {
                    // No codes are left, so the table starts over. clearFlag_ is set before the
                    // call: the clear code still goes out at the old width, and output() returns
                    // to 9 bits after it. ent keeps c as the start of the new run.
                    htab_.fill(-1);
                    freeEnt_ = clearCode_ + 2;
                    clearFlag_ = true;
                    output(clearCode_);
                }
            }
        }
        if (!first) output(ent);
        output(eofCode_);
        return ok_;
    }

private:
    static constexpr int kHashSize = 5003;
    static constexpr int kMaxBits = 12;
    static constexpr int kMaxMaxCode = 1 << kMaxBits;

    void output(int code) {
        // Fewer than 8 bits wait between calls. The opening clear code, 256 at 9 bits, writes a
        // zero byte and leaves a single 1 bit waiting.
        accum_ &= (1u << curBits_) - 1;
        accum_ |= static_cast<std::uint32_t>(code) << curBits_;
        curBits_ += nBits_;
        while (curBits_ >= 8) {
            charOut(static_cast<std::uint8_t>(accum_ & 0xFF));
            accum_ >>= 8;
            curBits_ -= 8;
        }
        if (freeEnt_ > maxCode_ || clearFlag_) {
            if (clearFlag_) {
                nBits_ = 9;
                maxCode_ = (1 << nBits_) - 1;
                clearFlag_ = false;
            } else {
                ++nBits_;
                maxCode_ = nBits_ == kMaxBits ? kMaxMaxCode : (1 << nBits_) - 1;
            }
        }
        if (code == eofCode_) {
            while (curBits_ > 0) {
                charOut(static_cast<std::uint8_t>(accum_ & 0xFF));
                accum_ >>= 8;
                curBits_ -= 8;
            }
            curBits_ = 0;
            flush();
        }
    }
    void charOut(std::uint8_t c) {
        packet_[packetLen_++] = c;
        if (packetLen_ >= 254) flush();
    }
    // Writes the length byte, then the data. After a failed write ok_ stays false and later writes
    // are skipped, but packetLen_ is still reset so that packet_ can't overflow.
    void flush() {
        if (packetLen_ == 0) return;
        const std::uint8_t n = static_cast<std::uint8_t>(packetLen_);
        ok_ = ok_ && std::fwrite(&n, 1, 1, f_) == 1 && std::fwrite(packet_, 1, packetLen_, f_) == packetLen_;
        packetLen_ = 0;
    }

    std::FILE* f_;
    std::array<long, kHashSize> htab_{};
    std::array<std::uint16_t, kHashSize> codetab_{};
    int clearCode_ = 256, eofCode_ = 257;
    int nBits_ = 9, maxCode_ = 511, freeEnt_ = 258;
    bool clearFlag_ = false;
    std::uint32_t accum_ = 0;
    int curBits_ = 0;
    std::uint8_t packet_[256];
    std::size_t packetLen_ = 0;
    bool ok_ = true;
};

}  // namespace

// Returns 1 once an image has been decoded, else 0 with the object cleared. f is left open.
// Running out of data between images keeps the image already read, but a failure inside an image
// discards earlier ones too.
int CImageGIF::ReadFromStream(std::FILE* f) {
    Clear();
    if (!f) return 0;
    GifReader in(f);

    std::uint8_t header[13];
    if (!in.bytes(header, sizeof header) || std::memcmp(header, "GIF8", 4) != 0) return 0;
    const std::uint8_t screenFlags = header[10];
    std::vector<std::uint8_t> globalTable;
    if (screenFlags & 0x80) {
        // The low three bits give the table's size: 0 means 2 entries in 6 bytes, 7 means 256
        // entries in 768 bytes.
        globalTable.resize(3u << ((screenFlags & 7) + 1));
        if (!in.bytes(globalTable.data(), globalTable.size())) return 0;
    }

    int transparent = -1;
    bool haveImage = false;
    std::vector<std::uint8_t> pixels;
    for (;;) {
        std::uint8_t introducer;
        if (!in.byte(introducer)) break;  // a missing trailer ends the file as well
        if (introducer == '!') {
            std::uint8_t label;
            if (!in.byte(label)) break;
            if (label == 0xF9) {
                std::uint8_t n;
                if (!in.byte(n)) break;
                std::uint8_t data[255];
                if (!in.bytes(data, n)) break;
                if (n >= 4 && (data[0] & 1)) transparent = data[3];
            }
            if (!in.skipSubBlocks()) break;
            continue;
        }
        if (introducer != ',') break;  // the trailer or any other block byte ends the read

        std::uint8_t desc[9];
        if (!in.bytes(desc, sizeof desc)) {
            Clear();
            return 0;
        }
        const int width = static_cast<int>(get16(desc + 4));
        const int height = static_cast<int>(get16(desc + 6));
        const std::uint8_t flags = desc[8];
        if (!SizeAcceptable(width, height)) {
            Clear();
            return 0;
        }
        std::vector<std::uint8_t> table = globalTable;
        if (flags & 0x80) {
            table.assign(3u << ((flags & 7) + 1), 0);
            if (!in.bytes(table.data(), table.size())) {
                Clear();
                return 0;
            }
        }
        if (transparent >= 0 && transparent >= 256) transparent = -1;
        std::uint8_t minCodeSize;
        // Decoding comes before Create(), so the bitmap is made only after the data has proved to
        // hold width x height pixels.
        if (!in.byte(minCodeSize) || minCodeSize < 2 || minCodeSize > 9 ||
            !decodeImage(in, minCodeSize, width, height, pixels)) {
            Clear();
            return 0;
        }
        // The image is made anew: a later image replaces an earlier one.
        if (!Create(width, height, 8, kColorPalette)) {
            Clear();
            return 0;
        }
        placeRows(pixels, *this, (flags & 0x40) != 0);
        if (!table.empty() || transparent >= 0) SetPalette(gifPalette(table, transparent));
        transparentIndex_ = transparent;
        haveImage = true;
    }
    if (!haveImage) {
        Clear();
        return 0;
    }
    return 1;
}

// A non-empty fileName is remembered even if the write then fails. Opening truncates the file, so
// a later failure leaves a partial one behind.
int CImageGIF::Write(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    if (!HasPixels()) return 0;
    if (bitsPerPixel_ > 8) {
        platform::MessageBox("GIF Images must be 8 bit or less", std::string(), platform::MB_OK);
        return 0;
    }
    std::FILE* f = std::fopen(fileName_.c_str(), "wb");
    if (!f) {
        platform::MessageBox("Can't open GIF for writing", std::string(), platform::MB_OK);
        return 0;
    }
    FileCloser closer(f);
    constexpr int kBits = 8;
    constexpr int kColorResolution = 8;
    std::uint8_t head[13] = {'G', 'I', 'F', '8', '7', 'a'};
    put16(head + 6, static_cast<unsigned>(width_));
    put16(head + 8, static_cast<unsigned>(height_));
    head[10] = static_cast<std::uint8_t>(0x80 | ((kColorResolution - 1) << 4) | (kBits - 1));
    head[11] = 0;  // background
    head[12] = 0;  // aspect
    bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
    // The global colour table: 256 entries from the palette (black beyond it).
    std::uint8_t table[256 * 3] = {};
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        // The colour table is used when the palette is empty. Its entries take four bytes with
        // blue first, hence the reversed offsets.
        if (i < palette_.size()) {
            r = qRed(palette_[i]);
            g = qGreen(palette_[i]);
            b = qBlue(palette_[i]);
        } else if (palette_.isEmpty() && i < ColorTableEntries()) {
            const std::uint8_t* t = colorTable();
            r = t[4 * i + 2];
            g = t[4 * i + 1];
            b = t[4 * i];
        }
        table[3 * i] = static_cast<std::uint8_t>(r);
        table[3 * i + 1] = static_cast<std::uint8_t>(g);
        table[3 * i + 2] = static_cast<std::uint8_t>(b);
    }
    ok = ok && std::fwrite(table, 1, sizeof table, f) == sizeof table;
    // Bytes 1 to 4, the left and top position, stay zero. The code size of 8 must match the
    // encoder, which starts at 9 bits with 256 as its clear code.
    std::uint8_t desc[11] = {','};
    put16(desc + 5, static_cast<unsigned>(width_));
    put16(desc + 7, static_cast<unsigned>(height_));
    desc[9] = 0;       // no local table, not interlaced
    desc[10] = kBits;  // LZW minimum code size
    ok = ok && std::fwrite(desc, 1, sizeof desc, f) == sizeof desc;
    GifEncoder encoder(f);
    ok = ok && encoder.encode(*this);
    const std::uint8_t tail[2] = {0, ';'};
    ok = ok && std::fwrite(tail, 1, 2, f) == 2;
    // Flushed here because a full disk may show up only when buffered data is written, and
    // FileCloser ignores the result of fclose.
    if (std::fflush(f) != 0 || std::ferror(f) || !ok) {
        platform::MessageBox("Write Error in GIF file", std::string(), platform::MB_OK);
        return 0;
    }
    return 1;
}

}  // namespace util
