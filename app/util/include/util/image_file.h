// Image files: BMP, JPEG, GIF and PNG read into one device-independent bitmap
// (DIB: a 40-byte info header, the colour table and the pixel rows, bottom row
// first, each row padded to 4 bytes) with an optional logical palette, drawn
// with QPainter and written back.
//
// Files come from users' projects and report folders: every length, count and
// code read from a file is checked before use, and a header's size is checked
// against the file's size and a pixel limit before anything is allocated. A
// damaged file reads as no picture (width and height 0).
#pragma once

#include <QRect>
#include <QRgb>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;

namespace util {

// Type codes; -1 while unknown.
enum ImageType { kImageNone = -1, kImageBMP = 0, kImageJPEG = 1, kImageGIF = 2, kImageXPM = 3, kImagePNG = 4 };

// The type of a file name's extension (the text after the last point,
// compared without regard to case); kImageNone for a name ending with a point
// or an extension the table does not hold.
int ImageTypeFromFileName(const std::string& fileName);

// Colour types: 0 grey, 2 colour, 3 palette (bit 0: a palette is used).
enum ImageColorType { kColorGrey = 0, kColorRGB = 2, kColorPalette = 3 };

// Largest image the readers accept (pixels, and pixels per side).
inline constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;
inline constexpr int kMaxImageSide = 32768;

class CImageImpl {
public:
    explicit CImageImpl(const std::string& fileName);
    virtual ~CImageImpl();
    CImageImpl(const CImageImpl&) = delete;
    CImageImpl& operator=(const CImageImpl&) = delete;

    // 1 on success, 0 on failure (no pixel data is left after a failed read).
    // An empty name means the object's own file.
    int Read(const std::string& fileName = std::string());
    virtual int Write(const std::string& fileName = std::string()) = 0;
    // Reads from an open stream positioned at the image's first byte (the
    // stream stays open).
    virtual int ReadFromStream(std::FILE* stream) = 0;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitsPerPixel() const { return bitsPerPixel_; }
    int GetColorType() const { return colorType_; }
    int GetRowSize() const { return rowSize_; }
    static int RowSizeOf(int width, int bitsPerPixel) { return ((bitsPerPixel * width + 31) / 32) * 4; }
    bool HasPixels() const { return !dib_.empty() && width_ > 0 && height_ > 0; }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }

    // An empty image: bits per pixel 1, 4, 8 or 24; colour type -1 means grey
    // up to 8 bits and colour above. The colour table (16 entries for 4 bits,
    // 256 for 8) starts as the 16 standard VGA colours repeated. False (and no
    // image) for other depths or sizes beyond the limits.
    bool Create(int width, int height, int bitsPerPixel, int colorType = -1);
    void Clear();

    // The DIB block and its pixel rows; row y counts from the top.
    const std::vector<std::uint8_t>& GetDIB() const { return dib_; }
    std::uint8_t* Row(int y);
    const std::uint8_t* Row(int y) const;
    int ColorTableEntries() const;

    // Pixel access; images below 8 bits read and write their packed indexes.
    int GetPixelIndex(int x, int y) const;  // -1 outside or without a palette
    bool GetPixelColor(int x, int y, int& r, int& g, int& b) const;
    bool SetPixelIndex(int x, int y, int index);
    bool SetPixelColor(int x, int y, int r, int g, int b);

    // Palettes. Setting one marks the colour type as palette.
    void SetPalette(int count, const int* red, const int* green = nullptr, const int* blue = nullptr);
    // From red-green-blue triples; with a palette already there the message
    // "CImageImpl::imagePalette already exists!" is shown and it is replaced.
    void SetPaletteRGB(int count, const std::uint8_t* rgbTriples);
    void SetPalette(const QVector<QRgb>& palette);
    const QVector<QRgb>& GetPalette() const { return palette_; }
    bool HasPalette() const { return !palette_.isEmpty(); }
    int GetTransparentIndex() const { return transparentIndex_; }
    void SetTransparentIndex(int index) { transparentIndex_ = index; }
    // The palette entries nearest to white and to black.
    int NearestIndex(int r, int g, int b) const;

    // The picture as a QImage (palette images as Indexed8 with the palette as
    // colour table); with transparent set and a transparent index, that index
    // is see-through.
    QImage ToQImage(bool transparent = false) const;
    // Draws at (x, y) a part (width, height -1 = all; from source x, y).
    void Draw(QPainter& painter, int x, int y, int width = -1, int height = -1, int sourceX = 0, int sourceY = 0) const;
    // Stretches the source rectangle (null = whole image) into the destination,
    // nearest pixel; pixels of the transparent index leave the target as it was.
    void StretchDraw(QPainter& painter, const QRect& destination, const QRect& source = QRect()) const;

protected:
    // The info header's fields.
    void writeInfoHeader();
    // Fills the colour table from the palette (red, green, blue).
    void colorTableFromPalette();
    void paletteFromColorTable(int count);
    std::uint8_t* colorTable();
    std::uint8_t* pixels() { return dib_.empty() ? nullptr : dib_.data() + pixelOffset_; }
    const std::uint8_t* pixels() const { return dib_.empty() ? nullptr : dib_.data() + pixelOffset_; }

    std::string fileName_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int colorType_ = 0;
    int rowSize_ = 0;
    std::vector<std::uint8_t> dib_;
    std::size_t pixelOffset_ = 0;
    int transparentIndex_ = -1;
    QVector<QRgb> palette_;
};

class CImageBMP : public CImageImpl {
public:
    using CImageImpl::CImageImpl;
    int ReadFromStream(std::FILE* stream) override;
    int Write(const std::string& fileName = std::string()) override;
    // Reads a BMP held in memory (with or without its file header).
    int ReadFromMemory(const std::uint8_t* data, std::size_t size);
};

class CImageJPEG : public CImageImpl {
public:
    using CImageImpl::CImageImpl;
    int ReadFromStream(std::FILE* stream) override;
    int Write(const std::string& fileName = std::string()) override;
    static constexpr int kColorCount = 128;  // colour images are quantised to at most this
    int GetQuality() const { return quality_; }

private:
    int quality_ = 30;
};

class CImageGIF : public CImageImpl {
public:
    using CImageImpl::CImageImpl;
    int ReadFromStream(std::FILE* stream) override;
    // GIF87a, 8-bit indexes through the palette.
    int Write(const std::string& fileName = std::string()) override;
    static constexpr std::size_t kBufferSize = 16384;
};

class CImagePNG : public CImageImpl {
public:
    using CImageImpl::CImageImpl;
    int ReadFromStream(std::FILE* stream) override;
    int Write(const std::string& fileName = std::string()) override;
    // Alpha is composited over this colour.
    static constexpr int kBackgroundRed = 31, kBackgroundGreen = 127, kBackgroundBlue = 255;
};

// The image object: chooses an implementation by type and reads the file.
class CImageFile {
public:
    CImageFile();
    // Type -1 takes the type from the extension; the file is read when an
    // implementation exists for the type.
    explicit CImageFile(const std::string& fileName, int type = -1);
    ~CImageFile();

    int GetRowSize() const { return impl_ ? impl_->GetRowSize() : 0; }
    int GetWidth() const { return impl_ ? impl_->GetWidth() : 0; }
    int GetHeight() const { return impl_ ? impl_->GetHeight() : 0; }
    int GetBitsPerPixel() const { return impl_ ? impl_->GetBitsPerPixel() : 0; }
    int GetColorType() const { return impl_ ? impl_->GetColorType() : 0; }
    bool IsInside(int x, int y) const { return impl_ && impl_->IsInside(x, y); }
    // An object without an implementation gets the BMP one first.
    bool Create(int width, int height, int bitsPerPixel, int colorType = -1);
    // Creates the implementation of a type (none for XPM and unknown types);
    // pixel data moves over to the new implementation.
    void SetType(int type);
    int GetType() const { return type_; }
    void Draw(QPainter& painter, int x, int y, int width = -1, int height = -1, int sourceX = 0, int sourceY = 0) const;
    void StretchDraw(QPainter& painter, const QRect& destination, const QRect& source = QRect()) const;
    int GetPixelIndex(int x, int y) const { return impl_ ? impl_->GetPixelIndex(x, y) : -1; }
    bool GetPixelColor(int x, int y, int& r, int& g, int& b) const {
        return impl_ && impl_->GetPixelColor(x, y, r, g, b);
    }
    bool SetPixelIndex(int x, int y, int index) { return impl_ && impl_->SetPixelIndex(x, y, index); }
    bool SetPixelColor(int x, int y, int r, int g, int b) { return impl_ && impl_->SetPixelColor(x, y, r, g, b); }
    void SetPalette(int count, const int* red, const int* green = nullptr, const int* blue = nullptr);
    void SetPaletteRGB(int count, const std::uint8_t* rgbTriples);
    void SetPalette(const QVector<QRgb>& palette);
    const QVector<QRgb>* GetPalette() const { return impl_ && impl_->HasPalette() ? &impl_->GetPalette() : nullptr; }
    bool HasPixels() const { return impl_ && impl_->HasPixels(); }

    int Read(const std::string& fileName = std::string());
    int Write(const std::string& fileName = std::string());
    const std::string& GetFileName() const { return fileName_; }
    CImageImpl* GetImpl() const { return impl_.get(); }

private:
    int type_ = kImageNone;
    std::string fileName_;
    std::unique_ptr<CImageImpl> impl_;
};

}  // namespace util
