/*
 * Builds BMP, GIF and PNG files in memory for the image tests. The BMP and GIF writers append
 * their fields byte by byte to a growing vector through le16 and le32; GIF pixels also pass
 * through lzwLiterals and subBlocks. PNG is encoded by libpng, whose output is collected in the
 * same kind of vector. Callers must supply as many pixels or row bytes as the sizes call for,
 * since the builders do not check this. WriteFile and ReadFile carry the finished bytes to and
 * from disk.
 */
#include "image_fixtures.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixtures {
namespace {

// Low byte first, as BMP and GIF both store numbers: 300 becomes 2C 01. Bits above the sixteenth
// are dropped.
void le16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Codes of a fixed 9-bit size: literals with a clear code before the table
// would grow the code size.
Bytes lzwLiterals(const Bytes& indexes) {
    // After a clear code a decoder adds one table entry for each literal but the first, starting
    // at 258. 250 literals fill entries up to 506, still short of 512, where codes would grow to
    // 10 bits.
    Bytes data;
    std::uint32_t acc = 0;
    int bits = 0;
    // Packs codes from the lowest bit up. After 256 the byte 00 is out and one bit, 1, remains; a
    // following 5 gives 1 | 5 << 1 = 11, so the next byte is 0B and two zero bits remain.
    auto put = [&](unsigned code) {
        acc |= code << bits;
        bits += 9;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    // With a minimum code size of 8, which MakeGif writes, 256 is the clear code and 257 the end
    // code.
    put(256);
    int run = 0;
    for (std::uint8_t i : indexes) {
        if (run == 250) {
            put(256);
            run = 0;
        }
        put(i);
        ++run;
    }
    put(257);
    // Up to 7 bits can be left after the end code, and without this byte the end code would be cut
    // off.
    if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    return data;
}

// Each block starts with its length, at most 255, and a zero length ends the list. 600 bytes
// become blocks of 255, 255 and 90, then the 0; empty data gives just the 0.
void subBlocks(Bytes& out, const Bytes& data) {
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
}

void table(Bytes& out, const std::vector<Rgb>& t) {
    // Writes exactly 256 entries, filling a short table with black, because the flag bytes in
    // MakeGif announce that size whatever the caller passes.
    for (int i = 0; i < 256; ++i) {
        const Rgb c = i < static_cast<int>(t.size()) ? t[i] : Rgb{0, 0, 0};
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
}

}  // namespace

Bytes MakeBmp(int width, int height, int bits, const Bytes& pixels, const std::vector<Rgb>& palette, bool fileHeader,
              bool core) {
    // Rounds a row up to a multiple of 4 bytes: 13 pixels of 8 bits give (104 + 31) / 32 = 4
    // groups, so 16 bytes.
    const int rowSize = ((bits * width + 31) / 32) * 4;
    const int colors = bits <= 8 ? static_cast<int>(palette.size()) : 0;
    const int entry = core ? 3 : 4;
    const int header = core ? 12 : 40;
    Bytes out;
    if (fileHeader) {
        out.push_back('B');
        out.push_back('M');
        le32(out, static_cast<std::uint32_t>(14 + header + colors * entry + rowSize * height));
        le32(out, 0);
        // The offset of the pixels from the start of the file. With the 40-byte header and 256
        // colours it is 14 + 40 + 1024 = 1078.
        le32(out, static_cast<std::uint32_t>(14 + header + colors * entry));
    }
    if (core) {
        // This header has no field for the number of colours, so a reader assumes 2 to the power
        // of bits. The palette passed must have that many entries.
        le32(out, 12);
        le16(out, static_cast<unsigned>(width));
        le16(out, static_cast<unsigned>(height));
        le16(out, 1);
        le16(out, static_cast<unsigned>(bits));
    } else {
        le32(out, 40);
        le32(out, static_cast<std::uint32_t>(width));
        // A positive height means that the bottom row is stored first, which the loop over y below
        // follows.
        le32(out, static_cast<std::uint32_t>(height));
        le16(out, 1);
        le16(out, static_cast<unsigned>(bits));
        le32(out, 0);
        le32(out, static_cast<std::uint32_t>(rowSize * height));
        le32(out, 2835);
        le32(out, 2835);
        le32(out, static_cast<std::uint32_t>(colors));
        le32(out, 0);
    }
    for (int i = 0; i < colors; ++i) {
        out.push_back(palette[i].b);
        out.push_back(palette[i].g);
        out.push_back(palette[i].r);
        if (!core) out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(rowSize), 0);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                const std::size_t p = 3 * (static_cast<std::size_t>(y) * width + x);
                row[3 * x] = pixels[p + 2];
                row[3 * x + 1] = pixels[p + 1];
                row[3 * x + 2] = pixels[p];
            } else {
                const std::uint8_t v = pixels[static_cast<std::size_t>(y) * width + x];
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits. With 4 bits, x = 0 is shifted by 4
                // and x = 1 by 0. An index too large for its bits would spill into the
                // neighbouring pixel.
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes MakeGif(const char* version, int screenWidth, int screenHeight, const std::vector<Rgb>& globalTable,
              const std::vector<GifFrame>& frames) {
    Bytes out = {'G', 'I', 'F', static_cast<std::uint8_t>(version[0]), static_cast<std::uint8_t>(version[1]),
                 static_cast<std::uint8_t>(version[2])};
    le16(out, static_cast<unsigned>(screenWidth));
    le16(out, static_cast<unsigned>(screenHeight));
    out.push_back(0xF7);  // global table of 256 entries
    out.push_back(0);
    out.push_back(0);
    table(out, globalTable);
    for (const GifFrame& f : frames) {
        // The graphic control extension applies to the image after it, so it must be written
        // before the image descriptor.
        if (f.transparent >= 0) {
            out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<std::uint8_t>(f.transparent), 0});
        }
        out.push_back(',');
        le16(out, 0);
        le16(out, 0);
        le16(out, static_cast<unsigned>(f.width));
        le16(out, static_cast<unsigned>(f.height));
        // 0x40 marks interlaced rows; 0x87 announces a local table of 256 entries, the size that
        // table() writes.
        std::uint8_t flags = f.interlaced ? 0x40 : 0;
        if (!f.localTable.empty()) flags |= 0x87;
        out.push_back(flags);
        if (!f.localTable.empty()) table(out, f.localTable);
        out.push_back(8);
        // Interlaced images store their rows pass by pass.
        Bytes ordered;
        if (f.interlaced) {
            // For a height of 10 the passes store rows 0 and 8, then 4, then 2 and 6, then 1, 3,
            // 5, 7 and 9.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < f.height; y += step[p])
                    ordered.insert(ordered.end(), f.indexes.begin() + y * f.width,
                                   f.indexes.begin() + (y + 1) * f.width);
        } else {
            ordered = f.indexes;
        }
        subBlocks(out, lzwLiterals(ordered));
    }
    out.push_back(';');
    return out;
}

int PngRowBytes(const PngSpec& s) {
    // Grey and palette pixels have one channel. The sum rounds up to whole bytes: 19 palette
    // pixels of 4 bits are 76 bits, so 10 bytes.
    const int channels = s.colorType == 2 ? 3 : s.colorType == 4 ? 2 : s.colorType == 6 ? 4 : 1;
    return (s.width * channels * s.bitDepth + 7) / 8;
}

Bytes MakePng(const PngSpec& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors from the calls below by jumping back here. Both structs are freed, and
    // the test gets an exception instead of a broken file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture PNG");
    }
    // Each piece of output is appended to out, which reaches the callback through the io pointer.
    // There is nothing to flush in memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.bitDepth,
                 s.colorType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (const Rgb& c : s.palette) plte.push_back({c.r, c.g, c.b});
    // The palette must be set before png_write_info, which writes the chunks that come ahead of
    // the pixels.
    if (s.colorType == 3) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_write_info(png, info);
    const int rowBytes = PngRowBytes(s);
    std::vector<png_bytep> rows;
    // libpng takes row pointers that are not const, so they point into a copy, which must stay
    // alive until the image is written. For interlaced files png_write_image makes the passes
    // itself from these full rows.
    Bytes copy = s.rows;
    for (int y = 0; y < s.height; ++y) rows.push_back(copy.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Replaces an existing file. A path that cannot be opened is not reported here and shows up only
// when the file is read.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, so callers check the size before indexing.
Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace fixtures
