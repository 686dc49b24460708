/*
 * Reads and writes PNG files through libpng for an image that keeps its pixels as 8-bit indexed or
 * grey rows or as 24-bit blue-first rows. Reading turns the file's format into one of these,
 * blending transparency into a fixed background colour, and then lets libpng fill the image's own
 * rows. Writing derives the PNG type from the stored bit depth and palette flag. Both directions
 * report libpng errors by a jump back to their setjmp point, where the libpng structures are
 * released and 0 is returned.
 */
#include "util/image_file.h"

#include "image_internal.h"

#include <csetjmp>
#include <cstdio>

#include <png.h>

namespace util {

using namespace image_detail;

namespace {

// libpng does not allow an error handler to return, so this jumps to the setjmp of the running
// read or write.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

int CImagePNG::ReadFromStream(std::FILE* f) {
    Clear();
    if (!f) return 0;
    // The library is created with its own version: it refuses any other.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    // Declared ahead of setjmp, so an error jump lands inside its scope.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        Clear();
        return 0;
    }
    // With these limits libpng raises an error on an oversized header while still in
    // png_read_info, ahead of the SizeAcceptable test.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_init_io(png, f);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (!SizeAcceptable(width, height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (bitDepth == 16) png_set_scale_16(png);
    // Blending needs 8-bit colour with an alpha channel, hence the conversions first. A grey image
    // with alpha goes from 2 channels to 4, and the blend drops alpha, leaving 3 channels or 24
    // bits.
    if (alpha) {
        // Composite over the background; grey and palette images become colour.
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (bitDepth < 8) png_set_expand(png);
        png_color_16 background{};
        background.red = kBackgroundRed;
        background.green = kBackgroundGreen;
        background.blue = kBackgroundBlue;
        // The 0 says that the background colour is given in the output format, not in the file's
        // own depth.
        png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    } else if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    } else if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8) {
        // Spreads packed indices to one per byte, so a 4-bit palette image also arrives as 8 bits
        // per pixel.
        png_set_packing(png);
    }
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Must follow the transformations above: the getters below then describe the converted rows,
    // not the file's.
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const int outDepth = png_get_bit_depth(png, info);
    const int bits = channels * outDepth;
    const int outType = png_get_color_type(png, info);
    if (outDepth != 8 || (bits != 8 && bits != 24) ||
        !Create(static_cast<int>(width), static_cast<int>(height), bits,
                outType == PNG_COLOR_TYPE_PALETTE ? kColorPalette : bits == 24 ? kColorRGB : kColorGrey)) {
        png_destroy_read_struct(&png, &info, nullptr);
        Clear();
        return 0;
    }
    if (outType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp plte = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &plte, &count) && plte && count > 0) {
            QVector<QRgb> palette;
            for (int i = 0; i < count && i < 256; ++i) palette.push_back(qRgb(plte[i].red, plte[i].green, plte[i].blue));
            SetPalette(palette);
        }
    } else if (bits == 8) {
        // An identity palette: pixel value 200 looks up (200, 200, 200).
        QVector<QRgb> grey;
        for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
        SetPalette(grey);
        // Bit 1 marks the image as having a palette, which Write tests to choose the palette type.
        colorType_ = kColorGrey | 1;
    }
    // libpng fills this many bytes per row straight into the image's memory, so a longer row would
    // run past its stride.
    if (png_get_rowbytes(png, info) > static_cast<png_size_t>(rowSize_)) {
        png_destroy_read_struct(&png, &info, nullptr);
        Clear();
        return 0;
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = Row(static_cast<int>(y));
    png_read_image(png, rows.data());  // every interlace pass merged over the rows
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

// An empty name reuses the stored fileName_; a given one replaces it, even when the write then
// fails.
int CImagePNG::Write(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    if (!HasPixels() || (bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 4 && bitsPerPixel_ != 1))
        return 0;
    std::FILE* f = std::fopen(fileName_.c_str(), "wb");
    if (!f) return 0;
    FileCloser closer(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, f);
    // 24 bits give 3 channels of depth 8; 4 bits give 1 channel of depth 4.
    const int channels = bitsPerPixel_ <= 8 ? 1 : 3;
    const int depth = bitsPerPixel_ / channels;
    const int type = (colorType_ & 1) && HasPalette() && bitsPerPixel_ <= 8
                         ? PNG_COLOR_TYPE_PALETTE
                         : (channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), depth, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Zero-filled, so an 8-bit image with 10 colours writes 256 entries, the last 246 of them
    // black.
    png_color plte[256] = {};
    if (type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < palette_.size() && i < 256; ++i)
            plte[i] = {static_cast<png_byte>(qRed(palette_[i])), static_cast<png_byte>(qGreen(palette_[i])),
                       static_cast<png_byte>(qBlue(palette_[i]))};
        // 256 entries for 8 bits; fewer depths cannot hold more than 2^depth.
        png_set_PLTE(png, info, plte, std::min(256, 1 << depth));
    }
    png_write_info(png, info);
    if (channels == 3) png_set_bgr(png);
    rows.resize(static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) rows[y] = Row(y);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here lets a failure to write out buffered data, such as a full disk, change the
    // result to 0.
    return std::fflush(f) == 0 && !std::ferror(f) ? 1 : 0;
}

}  // namespace util
