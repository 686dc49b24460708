// Image files built by the tests: small BMP, GIF and PNG writers that know
// nothing of the program's image code, so the program's readers are checked
// against files made another way (and against QImageReader's view of them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t r, g, b;
};

// A BMP: bits 1, 4, 8 (indexes, one per pixel in `pixels`, rows from the
// top) or 24 (three bytes r, g, b per pixel). core = the 12-byte header with
// 3-byte colour entries; fileHeader = with the 14-byte "BM" header.
Bytes MakeBmp(int width, int height, int bits, const Bytes& pixels, const std::vector<Rgb>& palette,
              bool fileHeader = true, bool core = false);

struct GifFrame {
    int width = 0, height = 0;
    Bytes indexes;  // rows from the top
    std::vector<Rgb> localTable;  // empty: the global one
    bool interlaced = false;
    int transparent = -1;  // a graphic control extension with this index
};
// A GIF ("87a" or "89a") with an 8-bit global table. The LZW data uses 9-bit
// codes only, with a clear code every 250 literals (valid for every decoder).
Bytes MakeGif(const char* version, int screenWidth, int screenHeight, const std::vector<Rgb>& globalTable,
              const std::vector<GifFrame>& frames);

// A PNG through libpng: rows as packed bytes of the given colour type and
// depth (16-bit samples big-endian).
struct PngSpec {
    int width = 0, height = 0;
    int colorType = 2;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Rgb> palette;
    Bytes rows;  // height rows of rowBytes each
};
Bytes MakePng(const PngSpec& spec);
int PngRowBytes(const PngSpec& spec);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

}  // namespace fixtures
