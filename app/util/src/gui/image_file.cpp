#include "util/image_file.h"

#include "image_internal.h"

#include "platform/msgbox.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace util {
namespace {

struct TypeEntry {
    const char* extension;
    int type;
};
// Sorted by extension: searched by bisection.
const TypeEntry kTypeTable[] = {{"BMP", kImageBMP}, {"GIF", kImageGIF}, {"JPG", kImageJPEG}, {"PNG", kImagePNG},
                                {"XPM", kImageXPM}};

// The 16 standard VGA colours.
const QRgb kVgaColors[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

std::unique_ptr<CImageImpl> implementationFor(int type, const std::string& fileName) {
    switch (type) {
    case kImageBMP:
        return std::make_unique<CImageBMP>(fileName);
    case kImageJPEG:
        return std::make_unique<CImageJPEG>(fileName);
    case kImageGIF:
        return std::make_unique<CImageGIF>(fileName);
    case kImagePNG:
        return std::make_unique<CImagePNG>(fileName);
    default:
        return nullptr;
    }
}

}  // namespace

int ImageTypeFromFileName(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot + 1 >= fileName.size()) return kImageNone;
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto* end = std::end(kTypeTable);
    const auto* it = std::lower_bound(std::begin(kTypeTable), end, ext,
                                      [](const TypeEntry& e, const std::string& x) { return e.extension < x; });
    return (it != end && ext == it->extension) ? it->type : kImageNone;
}

namespace image_detail {

void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}
unsigned get16(const std::uint8_t* p) { return p[0] | (unsigned(p[1]) << 8); }
std::uint32_t get32(const std::uint8_t* p) {
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

bool SizeAcceptable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

}  // namespace image_detail

using namespace image_detail;

CImageImpl::CImageImpl(const std::string& fileName) : fileName_(fileName) {}
CImageImpl::~CImageImpl() = default;

int CImageImpl::Read(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    Clear();
    std::FILE* f = std::fopen(fileName_.c_str(), "rb");
    if (!f) return 0;
    FileCloser closer(f);
    const int ok = ReadFromStream(f);
    if (!ok) Clear();
    return ok;
}

void CImageImpl::Clear() {
    dib_.clear();
    dib_.shrink_to_fit();
    width_ = height_ = bitsPerPixel_ = rowSize_ = 0;
    colorType_ = 0;
    pixelOffset_ = 0;
    transparentIndex_ = -1;
    palette_.clear();
}

int CImageImpl::ColorTableEntries() const {
    switch (bitsPerPixel_) {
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

bool CImageImpl::Create(int width, int height, int bitsPerPixel, int colorType) {
    Clear();
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return false;
    if (!SizeAcceptable(width, height)) return false;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    colorType_ = colorType >= 0 ? colorType : (bitsPerPixel <= 8 ? kColorGrey : kColorRGB);
    rowSize_ = RowSizeOf(width, bitsPerPixel);
    const int entries = ColorTableEntries();
    pixelOffset_ = kInfoHeaderSize + static_cast<std::size_t>(entries) * 4;
    dib_.assign(pixelOffset_ + static_cast<std::size_t>(rowSize_) * static_cast<std::size_t>(height), 0);
    writeInfoHeader();
    std::uint8_t* table = colorTable();
    for (int i = 0; i < entries; ++i) {
        const QRgb c = kVgaColors[i % 16];
        table[4 * i] = static_cast<std::uint8_t>(qBlue(c));
        table[4 * i + 1] = static_cast<std::uint8_t>(qGreen(c));
        table[4 * i + 2] = static_cast<std::uint8_t>(qRed(c));
        table[4 * i + 3] = 0;
    }
    return true;
}

void CImageImpl::writeInfoHeader() {
    std::uint8_t* h = dib_.data();
    put32(h, kInfoHeaderSize);
    put32(h + 4, static_cast<std::uint32_t>(width_));
    put32(h + 8, static_cast<std::uint32_t>(height_));
    put16(h + 12, 1);
    put16(h + 14, static_cast<unsigned>(bitsPerPixel_));
    put32(h + 16, 0);  // uncompressed
    put32(h + 20, static_cast<std::uint32_t>(rowSize_) * static_cast<std::uint32_t>(height_));
    put32(h + 24, 0);
    put32(h + 28, 0);
    put32(h + 32, static_cast<std::uint32_t>(ColorTableEntries()));
    put32(h + 36, 0);
}

std::uint8_t* CImageImpl::colorTable() { return dib_.empty() ? nullptr : dib_.data() + kInfoHeaderSize; }

void CImageImpl::colorTableFromPalette() {
    std::uint8_t* table = colorTable();
    const int entries = ColorTableEntries();
    if (!table) return;
    for (int i = 0; i < entries && i < palette_.size(); ++i) {
        table[4 * i] = static_cast<std::uint8_t>(qBlue(palette_[i]));
        table[4 * i + 1] = static_cast<std::uint8_t>(qGreen(palette_[i]));
        table[4 * i + 2] = static_cast<std::uint8_t>(qRed(palette_[i]));
        table[4 * i + 3] = 0;
    }
}

void CImageImpl::paletteFromColorTable(int count) {
    const std::uint8_t* table = colorTable();
    palette_.clear();
    if (!table) return;
    count = std::min(count, ColorTableEntries());
    for (int i = 0; i < count; ++i) palette_.push_back(qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    colorType_ |= 1;
}

std::uint8_t* CImageImpl::Row(int y) {
    if (dib_.empty() || y < 0 || y >= height_) return nullptr;
    return pixels() + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(rowSize_);
}

const std::uint8_t* CImageImpl::Row(int y) const { return const_cast<CImageImpl*>(this)->Row(y); }

int CImageImpl::GetPixelIndex(int x, int y) const {
    if (!IsInside(x, y) || bitsPerPixel_ > 8) return -1;
    const std::uint8_t* row = Row(y);
    switch (bitsPerPixel_) {
    case 8:
        return row[x];
    case 4:
        return (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
    case 1:
        return (row[x / 8] >> (7 - (x & 7))) & 1;
    default:
        return -1;
    }
}

bool CImageImpl::SetPixelIndex(int x, int y, int index) {
    if (!IsInside(x, y) || bitsPerPixel_ > 8 || index < 0 || index >= ColorTableEntries()) return false;
    std::uint8_t* row = Row(y);
    switch (bitsPerPixel_) {
    case 8:
        row[x] = static_cast<std::uint8_t>(index);
        break;
    case 4:
        if (x & 1)
            row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0xF0) | index);
        else
            row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0x0F) | (index << 4));
        break;
    case 1: {
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x / 8] = static_cast<std::uint8_t>(index ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
        break;
    }
    }
    return true;
}

bool CImageImpl::GetPixelColor(int x, int y, int& r, int& g, int& b) const {
    if (!IsInside(x, y)) return false;
    if (bitsPerPixel_ == 24) {
        const std::uint8_t* p = Row(y) + 3 * x;
        b = p[0];
        g = p[1];
        r = p[2];
        return true;
    }
    const int index = GetPixelIndex(x, y);
    if (index < 0) return false;
    if (index < palette_.size()) {
        r = qRed(palette_[index]);
        g = qGreen(palette_[index]);
        b = qBlue(palette_[index]);
        return true;
    }
    const std::uint8_t* table = const_cast<CImageImpl*>(this)->colorTable();
    b = table[4 * index];
    g = table[4 * index + 1];
    r = table[4 * index + 2];
    return true;
}

bool CImageImpl::SetPixelColor(int x, int y, int r, int g, int b) {
    if (!IsInside(x, y)) return false;
    if (bitsPerPixel_ == 24) {
        std::uint8_t* p = Row(y) + 3 * x;
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
        return true;
    }
    const int index = NearestIndex(r, g, b);
    return index >= 0 && SetPixelIndex(x, y, index);
}

int CImageImpl::NearestIndex(int r, int g, int b) const {
    int best = -1;
    long bestDistance = 0;
    const int n = std::min<int>(palette_.size(), std::max(ColorTableEntries(), 256));
    for (int i = 0; i < n; ++i) {
        const long dr = qRed(palette_[i]) - r, dg = qGreen(palette_[i]) - g, db = qBlue(palette_[i]) - b;
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CImageImpl::SetPalette(int count, const int* red, const int* green, const int* blue) {
    if (!red || count <= 0) return;
    if (!green) green = red;
    if (!blue) blue = red;
    QVector<QRgb> p;
    for (int i = 0; i < count && i < 256; ++i) p.push_back(qRgb(red[i] & 0xFF, green[i] & 0xFF, blue[i] & 0xFF));
    SetPalette(p);
}

void CImageImpl::SetPaletteRGB(int count, const std::uint8_t* rgb) {
    if (!rgb || count <= 0) return;
    if (HasPalette()) platform::MessageBox("CImageImpl::imagePalette already exists!", std::string(), platform::MB_OK);
    QVector<QRgb> p;
    for (int i = 0; i < count && i < 256; ++i) p.push_back(qRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
    SetPalette(p);
}

void CImageImpl::SetPalette(const QVector<QRgb>& palette) {
    palette_ = palette.mid(0, 256);
    colorType_ |= 1;
    colorTableFromPalette();
}

QImage CImageImpl::ToQImage(bool transparent) const {
    if (!HasPixels()) return QImage();
    if (bitsPerPixel_ == 24) {
        QImage image(width_, height_, QImage::Format_RGB32);
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* src = Row(y);
            QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width_; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        }
        return image;
    }
    QVector<QRgb> table(256, qRgb(0, 0, 0));
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        if (i < palette_.size()) {
            table[i] = palette_[i];
        } else if (i < ColorTableEntries()) {
            const std::uint8_t* t = const_cast<CImageImpl*>(this)->colorTable();
            r = t[4 * i + 2];
            g = t[4 * i + 1];
            b = t[4 * i];
            table[i] = qRgb(r, g, b);
        }
    }
    if (transparent && transparentIndex_ >= 0 && transparentIndex_ < 256)
        table[transparentIndex_] = qRgba(0, 0, 0, 0);
    QImage image(width_, height_, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* dst = image.scanLine(y);
        if (bitsPerPixel_ == 8) {
            std::memcpy(dst, Row(y), static_cast<std::size_t>(width_));
        } else {
            for (int x = 0; x < width_; ++x) dst[x] = static_cast<std::uint8_t>(GetPixelIndex(x, y));
        }
    }
    return image;
}

void CImageImpl::Draw(QPainter& painter, int x, int y, int width, int height, int sourceX, int sourceY) const {
    if (!HasPixels()) return;
    if (width < 0) width = width_;
    if (height < 0) height = height_;
    painter.drawImage(QPoint(x, y), ToQImage(false), QRect(sourceX, sourceY, width, height));
}

void CImageImpl::StretchDraw(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (!HasPixels()) return;
    const QRect src = source.isNull() ? QRect(0, 0, width_, height_) : source;
    // Nearest pixel, as a colour-on-colour stretch. With a transparent index
    // the AND pass (white there, black elsewhere) and the OR pass (black
    // there, the pixel elsewhere) leave the target unchanged exactly where
    // the index is used: an alpha of 0 there gives the same picture.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const bool transparent = transparentIndex_ >= 0 && bitsPerPixel_ <= 8;
    QImage image = ToQImage(transparent);
    if (transparent) image = image.convertToFormat(QImage::Format_ARGB32);
    painter.drawImage(destination, image, src);
    painter.restore();
}

CImageFile::CImageFile() = default;

CImageFile::CImageFile(const std::string& fileName, int type) : fileName_(fileName) {
    type_ = type < 0 ? ImageTypeFromFileName(fileName) : type;
    impl_ = implementationFor(type_, fileName);
    if (impl_) impl_->Read();
}

CImageFile::~CImageFile() = default;

bool CImageFile::Create(int width, int height, int bitsPerPixel, int colorType) {
    if (!impl_) {
        type_ = kImageBMP;
        impl_ = implementationFor(kImageBMP, fileName_);
    }
    return impl_->Create(width, height, bitsPerPixel, colorType);
}

void CImageFile::SetType(int type) {
    std::unique_ptr<CImageImpl> next = implementationFor(type, fileName_);
    if (next && impl_) {
        // Keep the picture: copy it pixel row by pixel row.
        if (impl_->HasPixels() && next->Create(impl_->GetWidth(), impl_->GetHeight(), impl_->GetBitsPerPixel(),
                                               impl_->GetColorType())) {
            if (impl_->HasPalette()) next->SetPalette(impl_->GetPalette());
            for (int y = 0; y < impl_->GetHeight(); ++y)
                std::memcpy(next->Row(y), impl_->Row(y), static_cast<std::size_t>(impl_->GetRowSize()));
            next->SetTransparentIndex(impl_->GetTransparentIndex());
        }
    }
    type_ = type;
    impl_ = std::move(next);
}

void CImageFile::Draw(QPainter& painter, int x, int y, int width, int height, int sourceX, int sourceY) const {
    if (impl_) impl_->Draw(painter, x, y, width, height, sourceX, sourceY);
}

void CImageFile::StretchDraw(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (impl_) impl_->StretchDraw(painter, destination, source);
}

void CImageFile::SetPalette(int count, const int* red, const int* green, const int* blue) {
    if (impl_) impl_->SetPalette(count, red, green, blue);
}
void CImageFile::SetPaletteRGB(int count, const std::uint8_t* rgb) {
    if (impl_) impl_->SetPaletteRGB(count, rgb);
}
void CImageFile::SetPalette(const QVector<QRgb>& palette) {
    if (impl_) impl_->SetPalette(palette);
}

int CImageFile::Read(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    return impl_ ? impl_->Read(fileName) : 0;
}

int CImageFile::Write(const std::string& fileName) {
    if (!fileName.empty()) fileName_ = fileName;
    return impl_ ? impl_->Write(fileName) : 0;
}

}  // namespace util
