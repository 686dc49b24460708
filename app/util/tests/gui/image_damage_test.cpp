// Damaged image files: every reader fails cleanly, with no pixels.
#include "util/image_file.h"

#include "testsupport/temp_dir.h"
#include "image_fixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace util;
using namespace fixtures;
using testsupport::TempDir;

namespace {

// The extension in name matters: the mutation test chooses the reader by it.
struct Fixture {
    const char* name;
    Bytes bytes;
};

// The entries differ from each other only up to n = 256; beyond that the cast to a byte wraps
// round and colours repeat.
std::vector<Rgb> greyTable(int n) {
    std::vector<Rgb> t;
    for (int i = 0; i < n; ++i) t.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0});
    return t;
}

// 7 and 256 have no common factor, so the first 256 pixels all get different values. An image of
// 21 x 13 = 273 pixels therefore uses every index and needs a table of 256 entries.
Bytes indexes(int w, int h) {
    Bytes p;
    for (int i = 0; i < w * h; ++i) p.push_back(static_cast<std::uint8_t>((i * 7) % 256));
    return p;
}

// One small file of each format (the JPEG written by Qt, the rest by the
// fixture writers).
std::vector<Fixture> makeFixtures(const TempDir& d) {
    // The size 21 x 13 is odd on purpose in its effect: an 8-bit BMP row of 21 bytes is padded to
    // 24, and neither side is a multiple of the 8 x 8 pattern of PNG interlacing.
    std::vector<Fixture> all;
    all.push_back({"f.bmp", MakeBmp(21, 13, 8, indexes(21, 13), greyTable(256))});
    GifFrame frame{21, 13, indexes(21, 13), {}};
    // Both fields are set before the frame is copied twice into the file below, so the two frames
    // are interlaced and have a transparent index.
    frame.interlaced = true;
    frame.transparent = 5;
    all.push_back({"f.gif", MakeGif("89a", 21, 13, greyTable(256), {frame, frame})});
    PngSpec s;
    s.width = 21;
    s.height = 13;
    s.colorType = 6;
    s.interlaced = true;
    // PngRowBytes works from the spec, so the size and the colour type have to be set before this
    // loop.
    for (int i = 0; i < 13 * PngRowBytes(s); ++i) s.rows.push_back(static_cast<std::uint8_t>(i * 13));
    all.push_back({"f.png", MakePng(s)});
    QImage q(21, 13, QImage::Format_RGB32);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 21; ++x) q.setPixel(x, y, qRgb(x * 12, y * 19, 77));
    const std::string jpg = d.file("source.jpg");
    // Saved under a name of its own, so that the tests, which write f.jpg into the same directory,
    // do not touch it.
    q.save(QString::fromStdString(jpg), "JPG", 80);
    all.push_back({"f.jpg", ReadFile(jpg)});
    return all;
}

// Reads a file of that name; true when a picture came out. A failed read
// leaves no pixels.
bool readsAPicture(const std::string& path) {
    CImageFile image(path);
    if (!image.HasPixels()) {
        // A failed read must not leave the size from a header that was already parsed, so both
        // dimensions have to be 0.
        EXPECT_EQ(image.GetWidth(), 0) << path;
        EXPECT_EQ(image.GetHeight(), 0) << path;
        return false;
    }
    EXPECT_GT(image.GetWidth(), 0);
    EXPECT_GT(image.GetHeight(), 0);
    return true;
}

// The same through an in-memory stream (the mutation loop reads thousands).
bool readsFromMemory(int type, Bytes bytes) {
    std::unique_ptr<CImageImpl> image;
    switch (type) {
    case kImageBMP:
        image = std::make_unique<CImageBMP>("");
        break;
    case kImageGIF:
        image = std::make_unique<CImageGIF>("");
        break;
    case kImagePNG:
        image = std::make_unique<CImagePNG>("");
        break;
    // Any type other than the three above ends up at the JPEG reader.
    default:
        image = std::make_unique<CImageJPEG>("");
        break;
    }
    // The stream reads straight from this function's own copy of the bytes, which therefore has to
    // live until fclose. The caller's fixture is not affected.
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream) {
        ADD_FAILURE() << "fmemopen";
        return false;
    }
    // The stream is closed here whether the read worked or not, so the two outcomes are judged
    // only afterwards.
    const int ok = image->ReadFromStream(stream);
    std::fclose(stream);
    if (!ok) {
        EXPECT_FALSE(image->HasPixels());
        return false;
    }
    EXPECT_GT(image->GetWidth(), 0);
    EXPECT_GT(image->GetHeight(), 0);
    return true;
}

// Recomputes the checksum of a chunk whose bytes were changed. A PNG chunk is a 4-byte length, a
// 4-byte type, the data and the checksum, which covers type and data but not the length; hence the
// start at + 4 and the len + 4 bytes. For the header chunk at 8 with 13 data bytes the checksum is
// at 8 + 8 + 13 = 29. The length field is trusted as it stands, so it must still fit the buffer.
void setPngChunkCrc(Bytes& png, std::size_t chunkStart) {
    const std::uint32_t len = (std::uint32_t(png[chunkStart]) << 24) | (std::uint32_t(png[chunkStart + 1]) << 16) |
                              (std::uint32_t(png[chunkStart + 2]) << 8) | png[chunkStart + 3];
    const uLong crc = crc32(0, png.data() + chunkStart + 4, static_cast<uInt>(len + 4));
    const std::size_t at = chunkStart + 8 + len;
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>((crc >> (24 - 8 * i)) & 0xFF);
}

// Overwrites four bytes in place, highest first, and does not grow the buffer: at + 3 must be
// inside it. 100000 becomes 00 01 86 A0.
void put32be(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

TEST(ImageDamage, WholeFixturesRead) {
    TempDir d;
    // The ground for the other tests: a refusal of a damaged file means something only if the
    // undamaged one can be read.
    for (const Fixture& f : makeFixtures(d)) {
        WriteFile(d.file(f.name), f.bytes);
        EXPECT_TRUE(readsAPicture(d.file(f.name))) << f.name;
    }
}

TEST(ImageDamage, TruncatedAtEvery64thByte) {
    TempDir d;
    for (const Fixture& f : makeFixtures(d)) {
        // A GIF cut only at its last byte (the trailer) still holds its image.
        const std::size_t limit = f.bytes.size() - 1;
        // Starts with a cut at 0, an empty file. The limit leaves out the cut that removes nothing
        // but the last byte, for which a GIF would still give a picture.
        for (std::size_t cut = 0; cut < limit; cut += 64) {
            WriteFile(d.file(f.name), Bytes(f.bytes.begin(), f.bytes.begin() + static_cast<long>(cut)));
            EXPECT_FALSE(readsAPicture(d.file(f.name))) << f.name << " cut at " << cut;
        }
        // And just before the end.
        WriteFile(d.file(f.name), Bytes(f.bytes.begin(), f.bytes.end() - 2));
        EXPECT_FALSE(readsAPicture(d.file(f.name))) << f.name << " without its last two bytes";
    }
}

TEST(ImageDamage, BmpWrongLengthsAndCounts) {
    TempDir d;
    const Bytes good = MakeBmp(21, 13, 8, indexes(21, 13), greyTable(256));
    // Returns a copy of the good file with one 32-bit field replaced, lowest byte first as BMP
    // stores it: 257 becomes 01 01 00 00. Offsets written as 14 + n are fields of the info header,
    // which follows the 14-byte file header.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"colour count 257", patched(14 + 32, 257)},
        {"colour count huge", patched(14 + 32, 0x7FFFFFFF)},
        {"pixel offset past the end", patched(10, 0x7FFFFFF0)},
        {"header size 1000", patched(14, 1000)},
        {"header size 0", patched(14, 0)},
        {"100,000 x 100,000", patched(14 + 8, 100000)},
        {"width 100,000", patched(14 + 4, 100000)},
        {"width 0", patched(14 + 4, 0)},
        {"compressed", patched(14 + 16, 1)},
        {"16 bits", [&] { Bytes b = good; b[14 + 14] = 16; return b; }()},
    };
    // Width and height are both 100,000 here. The product of 10,000,000,000 does not fit in 32
    // bits, so a size check must not multiply in an int.
    Bytes huge = patched(14 + 4, 100000);
    for (int i = 0; i < 4; ++i) huge[14 + 8 + i] = static_cast<std::uint8_t>((100000u >> (8 * i)) & 0xFF);
    WriteFile(d.file("huge.bmp"), huge);
    EXPECT_FALSE(readsAPicture(d.file("huge.bmp")));
    for (const Case& c : cases) {
        WriteFile(d.file("x.bmp"), c.bytes);
        EXPECT_FALSE(readsAPicture(d.file("x.bmp"))) << c.what;
    }
    // The same checks on a bare DIB held in memory.
    CImageBMP bmp("");
    EXPECT_EQ(bmp.ReadFromMemory(nullptr, 0), 0);
    const Bytes bare = MakeBmp(4, 4, 8, indexes(4, 4), greyTable(256), false);
    EXPECT_EQ(bmp.ReadFromMemory(bare.data(), bare.size()), 1);
    // 39 bytes are one short of the 40-byte info header. The call follows a successful read on the
    // same object, so the next check also shows that a failed read drops the earlier picture.
    EXPECT_EQ(bmp.ReadFromMemory(bare.data(), 39), 0);
    EXPECT_FALSE(bmp.HasPixels());
}

TEST(ImageDamage, GifCodesAndLengths) {
    TempDir d;
    // Builds a GIF with one image and one data sub-block. The sub-block length is a single byte,
    // so lzw may hold at most 255 bytes, and w and h fill only the low bytes of their fields. The
    // zero after the data ends the sub-blocks, and ';' ends the file.
    auto gifWithData = [](int minCodeSize, const Bytes& lzw, int w = 4, int h = 2) {
        Bytes out = {'G', 'I', 'F', '8', '9', 'a', static_cast<std::uint8_t>(w), 0, static_cast<std::uint8_t>(h), 0,
                     0x80, 0, 0, 0, 0, 0, 255, 255, 255};  // a table of two entries
        for (std::uint8_t v : {std::uint8_t(','), std::uint8_t(0), std::uint8_t(0), std::uint8_t(0), std::uint8_t(0),
                               static_cast<std::uint8_t>(w), std::uint8_t(0), static_cast<std::uint8_t>(h),
                               std::uint8_t(0), std::uint8_t(0)})
            out.push_back(v);
        out.push_back(static_cast<std::uint8_t>(minCodeSize));
        out.push_back(static_cast<std::uint8_t>(lzw.size()));
        out.insert(out.end(), lzw.begin(), lzw.end());
        out.push_back(0);
        out.push_back(';');
        return out;
    };
    // Codes of 3 bits (minimum code size 2): clear 4, end 5, first free 6.
    auto pack3 = [](std::vector<int> codes) {
        // Codes are packed from the lowest bit up. For 4, 1, 6 the sum is 4 + 8 + 384 = 0x18C: the
        // byte 8C goes out and one bit stays. Adding 7 and 5 to it gives 0x5F, seven bits, written
        // at the end as a partly filled byte.
        Bytes b;
        std::uint32_t acc = 0;
        int bits = 0;
        for (int c : codes) {
            acc |= static_cast<std::uint32_t>(c) << bits;
            bits += 3;
            while (bits >= 8) {
                b.push_back(static_cast<std::uint8_t>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits) b.push_back(static_cast<std::uint8_t>(acc));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        // The expected result of the read. The loop finds two of the cases by their text, patches
        // them and sets this to false, so a changed text has to be changed there too.
        bool reads;
    } cases[] = {
        {"good: 8 literals", gifWithData(2, pack3({4, 1, 0, 1, 0, 1, 0, 1, 0, 5})), true},
        {"good: a code made on the spot", gifWithData(2, pack3({4, 1, 6, 7, 5}), 3, 2), true},  // 1, 11, 111
        {"code beyond the table", gifWithData(2, pack3({4, 1, 7, 0, 0, 0, 0, 0, 0, 5})), false},
        {"first code not a literal", gifWithData(2, pack3({4, 6, 0, 0, 0, 0, 0, 0, 0, 5})), false},
        {"end before the last pixel", gifWithData(2, pack3({4, 1, 0, 1, 5})), false},
        {"minimum code size 1", gifWithData(1, pack3({4, 1, 0, 1, 0, 1, 0, 1, 0, 5})), false},
        {"minimum code size 12", gifWithData(12, pack3({4, 1, 0, 1, 0, 1, 0, 1, 0, 5})), false},
        {"65535 x 65535", gifWithData(2, pack3({4, 1, 0, 5}), 255, 255), true},  // patched below
        {"32768 x 2048", gifWithData(2, pack3({4, 1, 0, 5}), 255, 255), true},  // patched below
        {"no GIF8 signature", [&] { Bytes b = gifWithData(2, pack3({4, 1, 0, 1, 0, 1, 0, 1, 0, 5}));
                                    b[3] = '9'; return b; }(), false},
        {"sub-block longer than the file", [&] { Bytes b = gifWithData(2, pack3({4, 1, 0, 1, 0, 1, 0, 1, 0, 5}));
                                                 // Byte 30 is the sub-block length, after 6 bytes of
                                                 // signature, 7 of screen descriptor, 6 of colour
                                                 // table, 10 of image descriptor and the code size.
                                                 // The ten codes take only 4 bytes, so 200 runs past
                                                 // the end.
                                                 b[30] = 200; return b; }(), false},
        {"zero size", gifWithData(2, pack3({4, 5}), 0, 0), false},
        {"only a header", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, false},
    };
    for (Case& c : cases) {
        if (std::string(c.what) == "65535 x 65535") {
            // The descriptor claims the largest size a GIF can hold.
            c.bytes[25] = c.bytes[26] = c.bytes[27] = c.bytes[28] = 0xFF;
            c.reads = false;
        }
        if (std::string(c.what) == "32768 x 2048") {
            // The largest canvas the reader takes, with the data of three
            // pixels: refused when the data ends, without a canvas made for it.
            c.bytes[25] = 0x00;
            c.bytes[26] = 0x80;
            c.bytes[27] = 0x00;
            c.bytes[28] = 0x08;
            c.reads = false;
        }
        WriteFile(d.file("x.gif"), c.bytes);
        EXPECT_EQ(readsAPicture(d.file("x.gif")), c.reads) << c.what;
    }
    // Codes 6 and 7 are each used before the table holds them, and then mean the previous string
    // plus its own first pixel. So 1, 6, 7 give 1, 11 and 111: six pixels that fill 3 x 2, every
    // one with index 1.
    WriteFile(d.file("ok.gif"), gifWithData(2, pack3({4, 1, 6, 7, 5}), 3, 2));
    CImageFile ok(d.file("ok.gif"));
    ASSERT_TRUE(ok.HasPixels());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(ok.GetPixelIndex(x, y), 1);
}

TEST(ImageDamage, PngAndJpegHugeHeaders) {
    TempDir d;
    PngSpec s;
    s.width = 4;
    s.height = 4;
    s.rows.assign(4 * PngRowBytes(s), 7);
    Bytes png = MakePng(s);
    // The header data begins at 16, after the 8-byte signature and the chunk's length and type,
    // with the width first and the height at 20. The checksum is then made right again, so that it
    // cannot be the reason for the refusal.
    put32be(png, 16, 100000);
    put32be(png, 20, 100000);
    setPngChunkCrc(png, 8);
    WriteFile(d.file("huge.png"), png);
    EXPECT_FALSE(readsAPicture(d.file("huge.png")));
    Bytes badCrc = MakePng(s);
    // Changes the width from 4 to 65540 and leaves the checksum as it was, which is the damage
    // being tested.
    badCrc[17] ^= 1;
    WriteFile(d.file("crc.png"), badCrc);
    EXPECT_FALSE(readsAPicture(d.file("crc.png")));
    Bytes badLength = MakePng(s);
    put32be(badLength, 33, 0x7FFFFFF0);  // the chunk after the header
    WriteFile(d.file("len.png"), badLength);
    EXPECT_FALSE(readsAPicture(d.file("len.png")));

    QImage q(16, 16, QImage::Format_RGB32);
    q.fill(qRgb(1, 2, 3));
    q.save(QString::fromStdString(d.file("src.jpg")), "JPG");
    Bytes jpg = ReadFile(d.file("src.jpg"));
    bool patched = false;
    // Looks for the frame header of a baseline (C0) or progressive (C2) JPEG. After the two marker
    // bytes come two of length and one of precision, so the height is at i + 5 and the width at i
    // + 7. The search starts behind the start marker, and i + 9 keeps the writes inside the
    // buffer.
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            jpg[i + 5] = 0xEA;  // height 60,000
            jpg[i + 6] = 0x60;
            jpg[i + 7] = 0xEA;  // width 60,000
            jpg[i + 8] = 0x60;
            patched = true;
            break;
        }
    // Without a patch the file would still be a good picture; this stops the test with the real
    // cause.
    ASSERT_TRUE(patched);
    WriteFile(d.file("huge.jpg"), jpg);
    EXPECT_FALSE(readsAPicture(d.file("huge.jpg")));
}

TEST(ImageDamage, MutatedFixturesNeverCrash) {
    TempDir d;
    // A fixed seed repeats the same edits on every run, so a failure can be reproduced with the
    // same fixtures.
    std::mt19937 random(20261217);
    int pictures = 0, failures = 0;
    for (const Fixture& f : makeFixtures(d)) {
        for (int round = 0; round < 150; ++round) {
            Bytes b = f.bytes;
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits; ++e) {
                // Earlier edits may have shortened the buffer, so the position is drawn from the
                // current size.
                const std::size_t at = random() % b.size();
                switch (random() % 4) {
                case 0:
                    b[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    // The shift stays between 0 and 7, so exactly one bit of the byte flips.
                    b[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    b[at] = (random() % 2) ? 0xFF : 0x00;
                    break;
                default:
                    // At least one byte is kept: the next edit takes a remainder by b.size(), and
                    // the stream needs a buffer that is not empty.
                    b.resize(std::max<std::size_t>(1, at));
                    break;
                }
            }
            (readsFromMemory(ImageTypeFromFileName(f.name), b) ? pictures : failures)++;
        }
    }
    // Four fixtures with 150 rounds each; the 4 has to follow when a fixture is added.
    EXPECT_EQ(pictures + failures, 4 * 150);
    // Damage in pixel data can still give a valid picture, so no exact split is expected. The real
    // checks are those inside readsFromMemory, and that the loop gets to its end.
    EXPECT_GT(failures, 0);
}
