/*
 * Reads and writes JPEG images through libjpeg. A read yields an 8-bit image: grey files keep
 * their samples as indexes into a grey ramp, while colour files are quantised by the library to a
 * palette. A write expands each pixel to 24-bit RGB. Library errors leave by longjmp to the setjmp
 * point of the method in progress, which destroys the library object and returns 0, so setjmp must
 * come before that object is created.
 */
#include "util/image_file.h"

#include "image_internal.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace util {

using namespace image_detail;

namespace {

// pub must stay the first member: the library holds a pointer to it, which errorExit() casts back
// to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings mean damaged data (a truncated file, a bad marker): the picture
// would be partly made up, so the read fails instead.
void emitMessage(j_common_ptr cinfo, int level) {
    // Levels of zero and above are trace messages and are dropped.
    if (level < 0) errorExit(cinfo);
}

void outputMessage(j_common_ptr) {}

}  // namespace

int CImageJPEG::ReadFromStream(std::FILE* f) {
    Clear();
    if (!f) return 0;

    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        Clear();
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // These settings must follow jpeg_read_header(), which fills in defaults, and precede
    // jpeg_start_decompress(), which acts on them. Both branches ask for one byte per pixel.
    const bool grey = cinfo.num_components == 1;
    if (grey) {
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else {
        cinfo.out_color_space = JCS_RGB;
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = kColorCount;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 1 ||
        !Create(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 8, kColorPalette)) {
        jpeg_destroy_decompress(&cinfo);
        Clear();
        return 0;
    }
    {
        // Scoped: nothing with a destructor may live across a library error.
        QVector<QRgb> palette;
        if (grey) {
            for (int i = 0; i < 256; ++i) palette.push_back(qRgb(i, i, i));
        } else {
            // The colour map is ready once decompression has started, and may hold fewer colours
            // than requested.
            for (int i = 0; i < cinfo.actual_number_of_colors; ++i)
                palette.push_back(qRgb(cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]));
        }
        SetPalette(palette);
    }
    if (grey) colorType_ = kColorGrey | 1;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Samples go straight into the image's row, and the library advances output_scanline,
        // which ends the loop.
        JSAMPROW row = Row(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

int CImageJPEG::Write(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    if (!HasPixels()) return 0;
    std::FILE* f = std::fopen(fileName_.c_str(), "wb");
    if (!f) return 0;
    FileCloser closer(f);

    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = outputMessage;
    // Declared before setjmp, so a jump back doesn't skip its destructor.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width_) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(width_);
    cinfo.image_height = static_cast<JDIMENSION>(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults(), which would otherwise reset the quality.
    jpeg_set_quality(&cinfo, quality_, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width_; ++x) {
            int r = 0, g = 0, b = 0;
            GetPixelColor(x, y, r, g, b);
            line[3 * x] = static_cast<std::uint8_t>(r);
            line[3 * x + 1] = static_cast<std::uint8_t>(g);
            line[3 * x + 2] = static_cast<std::uint8_t>(b);
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fflush(f) == 0 && !std::ferror(f) ? 1 : 0;
}

}  // namespace util
