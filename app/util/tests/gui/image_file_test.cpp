/*
 * Checks CImageFile against Qt's own image reader, pixel by pixel. For reading, a test builds a
 * file from the fixtures (or saves a QImage for JPEG) in a TempDir, then loads the same path
 * through CImageFile and through qtRead, and compares the two with expectSamePixels or
 * meanDifference. For writing, an image is made with Create, filled through its palette and pixel
 * setters, switched with SetType when it is not to be a BMP, written, and opened again by Qt.
 * Where a call is expected to report an error, the message box is captured and its text compared.
 */
#include "util/image_file.h"

#include "testsupport/temp_dir.h"
#include "image_fixtures.h"

#include "platform/msgbox.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace util;
using namespace fixtures;
using testsupport::TempDir;

namespace {

// Reads frame + 1 images in sequence and keeps the last, so frame 1 of an animation takes two
// reads. A failed read leaves a null image, which expectSamePixels reports. The conversion to
// ARGB32 gives every format the same unpremultiplied pixels with an alpha value.
QImage qtRead(const std::string& path, int frame = 0) {
    QImageReader reader(QString::fromStdString(path));
    QImage image;
    for (int i = 0; i <= frame; ++i) image = reader.read();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Every pixel of the program's image against the independent reader's.
void expectSamePixels(const CImageFile& ours, const QImage& theirs, int tolerance, const char* what) {
    // A failing ASSERT here leaves only this helper; the calling test goes on. The size checks
    // must come before the loops, which take their bounds from the reader's image alone.
    ASSERT_FALSE(theirs.isNull()) << what;
    ASSERT_EQ(ours.GetWidth(), theirs.width()) << what;
    ASSERT_EQ(ours.GetHeight(), theirs.height()) << what;
    int bad = 0;
    for (int y = 0; y < theirs.height(); ++y)
        for (int x = 0; x < theirs.width(); ++x) {
            int r = -1, g = -1, b = -1;
            ASSERT_TRUE(ours.GetPixelColor(x, y, r, g, b)) << what;
            const QRgb q = theirs.pixel(x, y);
            if (std::abs(r - qRed(q)) > tolerance || std::abs(g - qGreen(q)) > tolerance ||
                std::abs(b - qBlue(q)) > tolerance) {
                // Only the first three differing pixels are printed, but all are counted, so the
                // final check reports the total without flooding the log.
                if (++bad <= 3)
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << r << "," << g << "," << b << " vs "
                                  << qRed(q) << "," << qGreen(q) << "," << qBlue(q);
            }
        }
    EXPECT_EQ(bad, 0) << what;
}

// The mean absolute difference per channel (lossy formats).
double meanDifference(const CImageFile& ours, const QImage& theirs) {
    // The result of GetPixelColor is not looked at and r, g, b start unset, so both images must
    // have the same size. A null image from Qt gives 0 / 0, a NaN, which fails the callers'
    // EXPECT_LT.
    double sum = 0;
    for (int y = 0; y < theirs.height(); ++y)
        for (int x = 0; x < theirs.width(); ++x) {
            int r, g, b;
            ours.GetPixelColor(x, y, r, g, b);
            const QRgb q = theirs.pixel(x, y);
            sum += std::abs(r - qRed(q)) + std::abs(g - qGreen(q)) + std::abs(b - qBlue(q));
        }
    return sum / (3.0 * theirs.width() * theirs.height());
}

// Entry 3 is (111, 222, 15): 3 * 37, 255 - 33 and 3 * 5. As 37 is odd, the red values of 256
// entries are all different, so a wrong index cannot show the right colour. With n = 0 the palette
// is empty.
std::vector<Rgb> testPalette(int n) {
    std::vector<Rgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back({static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(255 - i * 11 % 256),
                     static_cast<std::uint8_t>(i * 5 % 256)});
    return p;
}

// One index per pixel, rows from the top. At (3, 2) the sum is 9 + 14 + 6 % 5 = 24, which is index
// 8 with 16 colours. colors must be from 1 to 256, since it is the divisor and the result is
// stored in a byte.
Bytes testIndexes(int w, int h, int colors) {
    Bytes p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.push_back(static_cast<std::uint8_t>((x * 3 + y * 7 + (x * y) % 5) % colors));
    return p;
}

// Three bytes r, g, b per pixel, rows from the top, with red growing to the right and green
// downwards, so a flipped or mirrored image fails.
Bytes testRgb(int w, int h) {
    Bytes p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The divisor is kept at 1 or more, so an image one pixel wide does not divide by
            // zero. With w = 11, x = 5 gives 5 * 255 / 10 = 127.
            p.push_back(static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)));
            p.push_back(static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)));
            p.push_back(static_cast<std::uint8_t>((x + y) * 4 % 256));
        }
    return p;
}

// A smooth picture for the lossy format.
QImage gradient(int w, int h) {
    // Both sizes must be at least 2, because the ramps divide by w - 1 and h - 1.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    return image;
}

}  // namespace

// Only the text after the last dot decides the type, in either letter case: "a.b.PNG" is a PNG,
// while "x.jpeg" is of no known type.
TEST(ImageTypes, ExtensionTable) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"photo.JpG", kImageJPEG}, {"Logo_TL-1.jpg", kImageJPEG}, {"a.b.PNG", kImagePNG}, {"x.gif", kImageGIF},
        {"X.BMP", kImageBMP},      {"pic.xpm", kImageXPM},         {"name.", kImageNone}, {"x.tif", kImageNone},
        {"noextension", kImageNone}, {"x.jpeg", kImageNone},        {"", kImageNone},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageTypeFromFileName(c.name), c.type) << c.name;
    // No implementation for XPM or unknown types: no picture.
    CImageFile xpm("missing.xpm");
    // The type comes from the name even when there is no implementation behind it, so GetImpl can
    // be null while GetType is not kImageNone.
    EXPECT_EQ(xpm.GetType(), kImageXPM);
    EXPECT_EQ(xpm.GetImpl(), nullptr);
    EXPECT_EQ(xpm.GetWidth(), 0);
    CImageFile tif("x.tif");
    EXPECT_EQ(tif.GetType(), kImageNone);
    EXPECT_FALSE(tif.HasPixels());
    CImageFile missing("/nonexistent/folder/picture.png");
    // A file that cannot be opened keeps the type of its name and has no pixels; callers tell the
    // failure by the zero width or HasPixels.
    EXPECT_EQ(missing.GetType(), kImagePNG);
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_FALSE(missing.HasPixels());
}

TEST(ImageData, RowSizeAndCreate) {
    // Rows are padded to whole groups of 32 bits. One pixel of 8 bits takes 4 bytes; 33 pixels of
    // 1 bit need two groups, so 8 bytes; 9 pixels of 4 bits are 36 bits and also take 8.
    EXPECT_EQ(CImageImpl::RowSizeOf(1, 8), 4);
    EXPECT_EQ(CImageImpl::RowSizeOf(5, 24), 16);  // 15 bytes padded to 16
    EXPECT_EQ(CImageImpl::RowSizeOf(33, 1), 8);
    EXPECT_EQ(CImageImpl::RowSizeOf(9, 4), 8);
    CImageFile image;
    ASSERT_TRUE(image.Create(10, 3, 8));
    EXPECT_EQ(image.GetType(), kImageBMP);
    EXPECT_EQ(image.GetColorType(), kColorGrey);
    EXPECT_EQ(image.GetRowSize(), 12);
    // The DIB is one block: a 40-byte header, 256 colour entries of 4 bytes, then 3 rows of 12
    // bytes, together 1100 bytes.
    EXPECT_EQ(image.GetImpl()->GetDIB().size(), 40u + 256u * 4u + 36u);
    EXPECT_TRUE(image.IsInside(9, 2));
    EXPECT_FALSE(image.IsInside(10, 0));
    EXPECT_FALSE(image.IsInside(0, -1));
    // The colour table starts as the VGA colours repeated: entry 16 + 9 is red.
    int r, g, b;
    image.SetPixelIndex(0, 0, 25);
    ASSERT_TRUE(image.GetPixelColor(0, 0, r, g, b));
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(255, 0, 0));
    CImageFile colour;
    ASSERT_TRUE(colour.Create(4, 4, 24));
    EXPECT_EQ(colour.GetColorType(), kColorRGB);
    // A depth of 16 bits is refused. So is a picture of 100000 x 100000 pixels, whose
    // 10,000,000,000 bytes do not fit a 32-bit size.
    EXPECT_FALSE(colour.Create(4, 4, 16));
    EXPECT_FALSE(colour.Create(100000, 100000, 8));
    // The bottom row comes first in the DIB.
    ASSERT_TRUE(colour.Create(2, 2, 24));
    // Row 1 is the bottom one of two. A 24-bit DIB has no colour table, so its first byte follows
    // directly on the 40-byte header.
    colour.SetPixelColor(0, 1, 1, 2, 3);
    const auto& dib = colour.GetImpl()->GetDIB();
    EXPECT_EQ(dib[40], 3);  // blue, green, red of the bottom-left pixel
    EXPECT_EQ(dib[41], 2);
    EXPECT_EQ(dib[42], 1);
}

TEST(ImageData, PalettesAndTheExistingPaletteMessage) {
    CImageFile image;
    image.Create(2, 2, 8);
    const int grey[3] = {0, 128, 255};
    // With one array, the same value is used for red, green and blue.
    image.SetPalette(3, grey);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->at(1), qRgb(128, 128, 128));
    // The lowest bit of the colour type marks an image with a palette.
    EXPECT_EQ(image.GetColorType() & 1, 1);
    // The capture starts after the first SetPalette, so the single request counted below comes
    // from the second palette.
    platform::ScopedMessageBoxCapture capture;
    const std::uint8_t triples[6] = {1, 2, 3, 4, 5, 6};
    image.SetPaletteRGB(2, triples);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "CImageImpl::imagePalette already exists!");
    // The message does not stop the call: the new palette of two entries has replaced the three
    // greys.
    EXPECT_EQ(image.GetPalette()->size(), 2);
    EXPECT_EQ(image.GetPalette()->at(1), qRgb(4, 5, 6));
    // The colour (3, 4, 5) is 1 away from (4, 5, 6) in each channel and 2 away from (1, 2, 3), so
    // the pixel gets index 1.
    EXPECT_TRUE(image.SetPixelColor(1, 1, 3, 4, 5));  // nearest entry
    EXPECT_EQ(image.GetPixelIndex(1, 1), 1);  // (4, 5, 6) is nearer than (1, 2, 3)
}

// The widths are chosen so that rows need padding or end inside a byte: 13 pixels of 8 bits are
// padded from 13 to 16 bytes, and 17 pixels of 1 bit use one bit of their third byte.
TEST(ImageBmp, ReadAgainstTheIndependentReader) {
    TempDir d;
    struct Case {
        const char* name;
        int w, h, bits;
        bool fileHeader, core;
    } cases[] = {
        {"p8.bmp", 13, 7, 8, true, false},  {"p4.bmp", 9, 5, 4, true, false}, {"p1.bmp", 17, 3, 1, true, false},
        {"c24.bmp", 11, 6, 24, true, false}, {"core8.bmp", 13, 7, 8, true, true}, {"core24.bmp", 5, 4, 24, true, true},
    };
    for (const Case& c : cases) {
        // This is 0 for 24 bits, where there is no palette. testIndexes divides by it, so those
        // cases must take their pixels from testRgb.
        const int colors = c.bits <= 8 ? (1 << c.bits) : 0;
        const Bytes pixels = c.bits == 24 ? testRgb(c.w, c.h) : testIndexes(c.w, c.h, colors);
        const std::string path = d.file(c.name);
        WriteFile(path, MakeBmp(c.w, c.h, c.bits, pixels, testPalette(colors), c.fileHeader, c.core));
        CImageFile ours(path);
        EXPECT_EQ(ours.GetBitsPerPixel(), c.bits) << c.name;
        EXPECT_EQ(ours.GetColorType(), c.bits <= 8 ? kColorPalette : kColorRGB) << c.name;
        expectSamePixels(ours, qtRead(path), 0, c.name);
    }
    // Without the file header the same picture reads from the bare DIB.
    const Bytes pixels = testIndexes(13, 7, 256);
    WriteFile(d.file("with.bmp"), MakeBmp(13, 7, 8, pixels, testPalette(256), true));
    WriteFile(d.file("bare.bmp"), MakeBmp(13, 7, 8, pixels, testPalette(256), false));
    WriteFile(d.file("barecore.bmp"), MakeBmp(13, 7, 8, pixels, testPalette(256), false, true));
    CImageFile bare(d.file("bare.bmp"));
    CImageFile bareCore(d.file("barecore.bmp"));
    // Qt reads with.bmp in place of the bare files, which lack the "BM" header. All three are
    // built from the same pixels and palette, so their pictures must be equal.
    expectSamePixels(bare, qtRead(d.file("with.bmp")), 0, "bare DIB");
    expectSamePixels(bareCore, qtRead(d.file("with.bmp")), 0, "bare core DIB");
}

TEST(ImageBmp, WrittenFilesOpenElsewhere) {
    TempDir d;
    CImageFile pal;
    pal.Create(21, 9, 8, kColorPalette);
    std::vector<int> r(256), g(256), b(256);
    // The three channels run differently (up, down, and in steps of 7), so channels stored in the
    // wrong order give other colours.
    for (int i = 0; i < 256; ++i) r[i] = i, g[i] = 255 - i, b[i] = (i * 7) & 0xFF;
    pal.SetPalette(256, r.data(), g.data(), b.data());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 21; ++x) pal.SetPixelIndex(x, y, (x * 13 + y * 29) % 256);
    // Write returns 1 on success and 0 when the file cannot be made, as the path in a folder that
    // does not exist shows below.
    ASSERT_EQ(pal.Write(d.file("out8.bmp")), 1);
    expectSamePixels(pal, qtRead(d.file("out8.bmp")), 0, "written 8-bit BMP");
    // Reading the file back checks the reader on the program's own output; the comparison above
    // checked only what was written.
    CImageFile back(d.file("out8.bmp"));
    expectSamePixels(back, qtRead(d.file("out8.bmp")), 0, "re-read 8-bit BMP");

    CImageFile rgb;
    rgb.Create(7, 5, 24);
    // The values stay within a byte: at most 6 * 30 = 180 for red, 4 * 50 = 200 for green, and 200
    // down to 176 for blue. The 21 bytes of a row are padded to 24.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) rgb.SetPixelColor(x, y, x * 30, y * 50, 200 - x * y);
    ASSERT_EQ(rgb.Write(d.file("out24.bmp")), 1);
    expectSamePixels(rgb, qtRead(d.file("out24.bmp")), 0, "written 24-bit BMP");
    EXPECT_EQ(rgb.Write("/nonexistent/folder/x.bmp"), 0);
}

TEST(ImageJpeg, ColourIsQuantisedGreyKeepsItsLevels) {
    TempDir d;
    const std::string colourPath = d.file("colour.jpg");
    ASSERT_TRUE(gradient(64, 48).save(QString::fromStdString(colourPath), "JPG", 90));
    CImageFile colour(colourPath);
    EXPECT_EQ(colour.GetType(), kImageJPEG);
    EXPECT_EQ(colour.GetBitsPerPixel(), 8);
    ASSERT_NE(colour.GetPalette(), nullptr);
    // A colour JPEG is held as an 8-bit image with a reduced palette. The lower limit of 16
    // catches a reduction that is far too coarse.
    EXPECT_LE(colour.GetPalette()->size(), 128);
    EXPECT_GT(colour.GetPalette()->size(), 16);
    const QImage theirs = qtRead(colourPath);
    // These sizes must hold before meanDifference, which visits each position of Qt's image in
    // ours.
    ASSERT_EQ(colour.GetWidth(), 64);
    ASSERT_EQ(colour.GetHeight(), 48);
    EXPECT_LT(meanDifference(colour, theirs), 10.0);  // within its quantisation

    QImage grey(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) grey.scanLine(y)[x] = static_cast<std::uint8_t>(x * 6 + y);
    const std::string greyPath = d.file("grey.JPG");
    ASSERT_TRUE(grey.save(QString::fromStdString(greyPath), "JPG", 95));
    CImageFile g(greyPath);
    EXPECT_EQ(g.GetBitsPerPixel(), 8);
    ASSERT_NE(g.GetPalette(), nullptr);
    // The loop below calls at(i) up to 255, so a smaller palette has to end the test here. With
    // entry i equal to grey level i, an index is the level itself.
    ASSERT_EQ(g.GetPalette()->size(), 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(g.GetPalette()->at(i), qRgb(i, i, i));
    // The grey levels are not reduced, so one step is allowed, for rounding between decoders.
    expectSamePixels(g, qtRead(greyPath), 1, "grey JPEG");
}

TEST(ImageJpeg, WrittenAtQuality30) {
    TempDir d;
    CImageFile rgb;
    rgb.Create(64, 48, 24);
    const QImage source = gradient(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            rgb.SetPixelColor(x, y, qRed(source.pixel(x, y)), qGreen(source.pixel(x, y)), qBlue(source.pixel(x, y)));
    // SetType must come before the cast below, as it puts the CImageJPEG implementation in place.
    // The pixels set so far are kept and are compared again after writing.
    rgb.SetType(kImageJPEG);
    EXPECT_EQ(static_cast<CImageJPEG*>(rgb.GetImpl())->GetQuality(), 30);
    ASSERT_EQ(rgb.Write(d.file("out.jpg")), 1);
    const QImage theirs = qtRead(d.file("out.jpg"));
    ASSERT_EQ(theirs.width(), 64);
    // rgb still holds the source pixels, so this measures the loss of the written file alone.
    EXPECT_LT(meanDifference(rgb, theirs), 6.0);

    // A palette image is expanded through its palette.
    CImageFile pal;
    pal.Create(16, 16, 8, kColorPalette);
    const int levels[2] = {0, 255};
    const int zero[2] = {0, 0};
    pal.SetPalette(2, levels, zero, zero);  // black and red
    // The left half is black and the right half red. The points tested, x = 2 and x = 13, lie away
    // from the edge at x = 8, where lossy coding can mix the colours.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pal.SetPixelIndex(x, y, x < 8 ? 0 : 1);
    pal.SetType(kImageJPEG);
    ASSERT_EQ(pal.Write(d.file("pal.jpg")), 1);
    const QImage palTheirs = qtRead(d.file("pal.jpg"));
    EXPECT_GT(qRed(palTheirs.pixel(13, 8)), 200);
    EXPECT_LT(qRed(palTheirs.pixel(2, 8)), 60);
}

TEST(ImageGif, VersionsInterlaceTransparencyAnimation) {
    TempDir d;
    const std::vector<Rgb> table = testPalette(256);
    // The members left out keep their defaults: not interlaced, and transparent = -1, for which
    // MakeGif writes no graphic control extension.
    GifFrame plain{23, 11, testIndexes(23, 11, 256), {}};
    WriteFile(d.file("a87.gif"), MakeGif("87a", 23, 11, table, {plain}));
    WriteFile(d.file("a89.gif"), MakeGif("89a", 23, 11, table, {plain}));
    GifFrame interlaced{19, 21, testIndexes(19, 21, 200), {}};
    interlaced.interlaced = true;
    WriteFile(d.file("inter.gif"), MakeGif("89a", 19, 21, table, {interlaced}));
    for (const char* name : {"a87.gif", "a89.gif", "inter.gif"}) {
        CImageFile ours(d.file(name));
        EXPECT_EQ(ours.GetBitsPerPixel(), 8) << name;
        EXPECT_EQ(ours.GetImpl()->GetTransparentIndex(), -1) << name;
        expectSamePixels(ours, qtRead(d.file(name)), 0, name);
    }
    // The first rows of the interlaced file land where the passes put them.
    CImageFile inter(d.file("inter.gif"));
    // The rows are taken from all four passes: 0 and 8 from the first, 4 and 20 from the second, 2
    // from the third, 1 from the fourth. Row 4 is stored fourth in the file, after 0, 8 and 16, so
    // a reader ignoring the interlace would show it as row 3.
    for (int y : {0, 4, 8, 2, 1, 20})
        EXPECT_EQ(inter.GetPixelIndex(3, y), interlaced.indexes[static_cast<std::size_t>(y) * 19 + 3]) << y;

    // A local colour table overrides the global one.
    GifFrame local{8, 8, testIndexes(8, 8, 256), {}};
    // Reversing the table changes the colour of every index, since entries i and 255 - i never
    // have the same red. A reader using the global table would fail at each pixel.
    local.localTable = testPalette(256);
    std::reverse(local.localTable.begin(), local.localTable.end());
    WriteFile(d.file("local.gif"), MakeGif("89a", 8, 8, table, {local}));
    CImageFile withLocal(d.file("local.gif"));
    expectSamePixels(withLocal, qtRead(d.file("local.gif")), 0, "local table");

    // Animated: the last image is shown.
    GifFrame second{23, 11, testIndexes(11, 23, 97), {}};
    WriteFile(d.file("anim.gif"), MakeGif("89a", 23, 11, table, {plain, second}));
    CImageFile anim(d.file("anim.gif"));
    expectSamePixels(anim, qtRead(d.file("anim.gif"), 1), 0, "animated, last image");
    EXPECT_EQ(anim.GetPixelIndex(5, 5), second.indexes[5 * 23 + 5]);
}

TEST(ImageGif, TransparentIndexLeavesTheBackground) {
    TempDir d;
    std::vector<Rgb> table = testPalette(16);  // no white entry among them
    GifFrame frame{12, 10, {}, {}};
    // Index 5 is used only where (x + y) is a multiple of 3; the other pixels have x % 4, from 0
    // to 3. So index 5 stands for transparent pixels alone.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) frame.indexes.push_back(static_cast<std::uint8_t>((x + y) % 3 == 0 ? 5 : (x % 4)));
    frame.transparent = 5;
    WriteFile(d.file("t.gif"), MakeGif("89a", 12, 10, table, {frame}));
    CImageFile gif(d.file("t.gif"));
    ASSERT_TRUE(gif.HasPixels());
    EXPECT_EQ(gif.GetImpl()->GetTransparentIndex(), 5);
    const QVector<QRgb>& palette = *gif.GetPalette();
    ASSERT_EQ(palette.size(), 256);
    EXPECT_EQ(palette[5], qRgb(0, 0, 0));            // the transparent entry: black
    EXPECT_EQ(palette[200], qRgb(0, 0, 0));          // the file's table has 256 entries
    EXPECT_EQ(palette[255], qRgb(255, 255, 255));    // no entry was white: the last one is
    EXPECT_EQ(palette[3], qRgb(3 * 37, 255 - 33, 15));
    // Against the independent reader where the image is opaque.
    const QImage theirs = qtRead(d.file("t.gif"));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            if (frame.indexes[static_cast<std::size_t>(y) * 12 + x] == 5) {
                EXPECT_EQ(qAlpha(theirs.pixel(x, y)), 0);
                continue;
            }
            int r, g, b;
            gif.GetPixelColor(x, y, r, g, b);
            // Qt's pixel gets full alpha before the comparison, because qRgb also sets alpha to
            // 255.
            EXPECT_EQ(qRgb(r, g, b), theirs.pixel(x, y) | 0xFF000000u);
        }
    // Stretched twice its size over a background: index 5 does not cover it.
    QImage target(24, 20, QImage::Format_RGB32);
    target.fill(qRgb(31, 127, 255));
    {
        // The inner block ends the painter before the pixels of its target are read.
        QPainter p(&target);
        gif.StretchDraw(p, QRect(0, 0, 24, 20));
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            // At exactly twice the size each source pixel covers a 2 x 2 block, so target (7, 5)
            // shows source (3, 2).
            const int index = frame.indexes[static_cast<std::size_t>(y / 2) * 12 + x / 2];
            if (index == 5) {
                EXPECT_EQ(target.pixel(x, y), qRgb(31, 127, 255)) << x << "," << y;
            } else {
                EXPECT_EQ(target.pixel(x, y), palette[index]) << x << "," << y;
            }
        }
    // Plain drawing of a part.
    QImage part(4, 4, QImage::Format_RGB32);
    part.fill(Qt::white);
    {
        QPainter p(&part);
        // Draws 2 x 2 pixels at (1, 1), taken from (3, 2) of the picture. That source pixel has
        // index 3, and (0, 0) lies outside the drawn part and stays white.
        gif.Draw(p, 1, 1, 2, 2, 3, 2);
    }
    EXPECT_EQ(part.pixel(1, 1), palette[frame.indexes[2 * 12 + 3]]);
    EXPECT_EQ(part.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(ImageGif, WrittenAsGif87a) {
    TempDir d;
    CImageFile image;
    image.Create(300, 200, 8, kColorPalette);
    std::vector<int> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i) r[i] = i, g[i] = (i * 3) & 0xFF, b[i] = 255 - i;
    image.SetPalette(256, r.data(), g.data(), b.data());
    // Noise fills the code table several times over: clear codes are needed.
    std::uint32_t seed = 12345;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.SetPixelIndex(x, y, y < 100 ? static_cast<int>((seed >> 16) & 0xFF) : (x / 10) % 4);
        }
    image.SetType(kImageGIF);
    ASSERT_EQ(image.Write(d.file("out.gif")), 1);
    const Bytes bytes = ReadFile(d.file("out.gif"));
    // The signature and screen descriptor take 13 bytes, so bytes[10] below exists. ReadFile
    // returns no bytes for a file that is missing.
    ASSERT_GT(bytes.size(), 13u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
    EXPECT_EQ(bytes[10], 0xF7);  // global table, colour resolution 8, 8 bits
    EXPECT_EQ(bytes.back(), ';');
    expectSamePixels(image, qtRead(d.file("out.gif")), 0, "written GIF");
    CImageFile back(d.file("out.gif"));
    // Indexes are compared here, not colours, as the writer must keep the palette order too. The
    // steps of 7 and 3 limit the number of checks.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 3) ASSERT_EQ(back.GetPixelIndex(x, y), image.GetPixelIndex(x, y));

    // Deeper images are refused, and so is a file that cannot be made.
    platform::ScopedMessageBoxCapture capture;
    CImageFile rgb;
    rgb.Create(4, 4, 24);
    rgb.SetType(kImageGIF);
    EXPECT_EQ(rgb.Write(d.file("deep.gif")), 0);
    image.SetType(kImageGIF);
    EXPECT_EQ(image.Write("/nonexistent/folder/x.gif"), 0);
    // Each refused Write reports once, in the order of the calls: first the depth, then the file.
    ASSERT_EQ(capture.requests().size(), 2u);
    EXPECT_EQ(capture.requests()[0].text, "GIF Images must be 8 bit or less");
    EXPECT_EQ(capture.requests()[1].text, "Can't open GIF for writing");
}

TEST(ImagePng, KindsAgainstTheIndependentReader) {
    TempDir d;
    struct Case {
        const char* name;
        int colorType, bitDepth;
        bool interlaced;
        int wantBits;
    } cases[] = {
        {"pal8.png", 3, 8, false, 8},   {"pal4.png", 3, 4, false, 8},  {"grey8.png", 0, 8, false, 8},
        {"grey1.png", 0, 1, false, 8},  {"rgb8.png", 2, 8, false, 24}, {"rgb16.png", 2, 16, false, 24},
        {"inter.png", 2, 8, true, 24},  {"interpal.png", 3, 8, true, 8}, {"rgba.png", 6, 8, false, 24},
        {"rgba16.png", 6, 16, true, 24}, {"greya.png", 4, 8, false, 24},
    };
    // Pictures without alpha in grey or palette form are read as 8 bits. RGB and each kind with
    // alpha become 24 bits, because blending with the background can give colours outside a
    // palette.
    for (const Case& c : cases) {
        PngSpec s;
        s.width = 19;
        s.height = 13;
        s.colorType = c.colorType;
        s.bitDepth = c.bitDepth;
        s.interlaced = c.interlaced;
        if (c.colorType == 3) s.palette = testPalette(1 << c.bitDepth);
        // At 19 pixels, 4-bit indexes take 76 bits, so 10 bytes with the last half unused. The
        // bytes can be arbitrary there, because each 4-bit value is within the 16 palette entries.
        const int rowBytes = PngRowBytes(s);
        for (int y = 0; y < s.height; ++y)
            for (int i = 0; i < rowBytes; ++i) {
                std::uint8_t v = static_cast<std::uint8_t>((i * 29 + y * 53 + (i * y) % 7) & 0xFF);
                // Palette indexes stay within the palette.
                if (c.colorType == 3 && c.bitDepth == 8) v = static_cast<std::uint8_t>(v % s.palette.size());
                s.rows.push_back(v);
            }
        const std::string path = d.file(c.name);
        WriteFile(path, MakePng(s));
        CImageFile ours(path);
        EXPECT_EQ(ours.GetBitsPerPixel(), c.wantBits) << c.name;
        // The independent reader's pixels, composited by hand over the background.
        QImage theirs = qtRead(path);
        ASSERT_FALSE(theirs.isNull()) << c.name;
        for (int y = 0; y < theirs.height(); ++y)
            for (int x = 0; x < theirs.width(); ++x) {
                const QRgb p = theirs.pixel(x, y);
                const int a = qAlpha(p);
                // Adding 127 rounds to the nearest value. With a = 128, 200 over 31 gives (25600 +
                // 3937 + 127) / 255 = 116; a = 255 gives the foreground unchanged and a = 0 the
                // background.
                auto over = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
                theirs.setPixel(x, y, qRgb(over(qRed(p), 31), over(qGreen(p), 127), over(qBlue(p), 255)));
            }
        // One step is allowed where rounding can differ: in reducing 16-bit samples and in
        // blending the kinds with alpha, types 4 and 6. The others must match exactly.
        expectSamePixels(ours, theirs, c.bitDepth == 16 || c.colorType >= 4 ? 1 : 0, c.name);
    }
}

TEST(ImagePng, WrittenFilesOpenElsewhere) {
    TempDir d;
    CImageFile pal;
    pal.Create(17, 9, 8, kColorPalette);
    std::vector<int> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i) r[i] = (i * 5) & 0xFF, g[i] = i, b[i] = 255 - i;
    pal.SetPalette(256, r.data(), g.data(), b.data());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) pal.SetPixelIndex(x, y, (x * 31 + y * 3) % 256);
    pal.SetType(kImagePNG);
    ASSERT_EQ(pal.Write(d.file("pal.png")), 1);
    expectSamePixels(pal, qtRead(d.file("pal.png")), 0, "written palette PNG");

    CImageFile rgb;
    rgb.Create(13, 6, 24);
    // Red reaches 228 and green falls to 55, both within a byte; only the blue product, up to 540,
    // needs the mask.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 13; ++x) rgb.SetPixelColor(x, y, x * 19, 255 - y * 40, (x * y * 9) & 0xFF);
    rgb.SetType(kImagePNG);
    ASSERT_EQ(rgb.Write(d.file("rgb.png")), 1);
    expectSamePixels(rgb, qtRead(d.file("rgb.png")), 0, "written RGB PNG");
    CImageFile back(d.file("rgb.png"));
    expectSamePixels(back, qtRead(d.file("rgb.png")), 0, "re-read RGB PNG");
}
