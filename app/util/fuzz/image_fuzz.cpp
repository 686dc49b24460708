// The image readers (BMP, JPEG, GIF, PNG): the bytes are an image file, read
// through a memory stream by each reader; a picture that reads is turned into
// a QImage and its corner pixels looked up.
#include <stdio.h>

#include <QImage>
#include <cstdint>
#include <memory>

#include "fuzz/targets.h"
#include "platform/msgbox.h"
#include "util/image_file.h"

namespace fuzz {

namespace {

void ReadWith(util::CImageImpl& image, const std::uint8_t* data, std::size_t size) {
    // fmemopen refuses an empty buffer: an empty input reads from one zero
    // byte of length 0 through a file of that size instead.
    static std::uint8_t empty = 0;
    std::FILE* f = ::fmemopen(size > 0 ? const_cast<std::uint8_t*>(data) : &empty, size > 0 ? size : 1, "rb");
    if (f == nullptr) return;
    if (size == 0) std::fgetc(f);
    if (image.ReadFromStream(f) == 1 && image.HasPixels()) {
        int r = 0, g = 0, b = 0;
        image.GetPixelColor(0, 0, r, g, b);
        image.GetPixelColor(image.GetWidth() - 1, image.GetHeight() - 1, r, g, b);
        (void)image.GetPixelIndex(0, 0);
        (void)image.ToQImage(true);
    }
    std::fclose(f);
}

}  // namespace

int FuzzImageFile(const std::uint8_t* data, std::size_t size) {
    platform::ScopedMessageBoxCapture boxes;
    util::CImageBMP bmp("fuzz.bmp");
    ReadWith(bmp, data, size);
    util::CImageJPEG jpeg("fuzz.jpg");
    ReadWith(jpeg, data, size);
    util::CImageGIF gif("fuzz.gif");
    ReadWith(gif, data, size);
    util::CImagePNG png("fuzz.png");
    ReadWith(png, data, size);
    util::CImageBMP memory("fuzz.bmp");
    if (size > 0) memory.ReadFromMemory(data, size);
    return 0;
}

}  // namespace fuzz
