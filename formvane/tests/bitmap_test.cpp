// The icon-button bitmaps: identifiers, names, sizes and the BMP layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "formvane/formvane.h"

namespace {

// Reads little-endian bytes. The top byte is widened to unsigned before the shift, because 128 or
// more shifted by 24 would not fit a signed int.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

TEST(Bitmaps, IdentifiersAndNames) {
    int count = 0;
    for (int id = 2400; id < 2800; ++id) {
        const unsigned char* b = nullptr;
        int size = -1;
        const int ok = Formvane_GetBitmap(id, &b, &size);
        if (ok) {
            ++count;
            // The file header takes 14 bytes, the info header 40 and the palette 16 entries of 4,
            // so a larger size means there are pixels too.
            ASSERT_GT(size, 54 + 64);
            EXPECT_EQ(b[0], 'B');
            EXPECT_EQ(b[1], 'M');
            EXPECT_EQ(U32(b + 2), static_cast<std::uint32_t>(size));
            EXPECT_EQ(U16(b + 28), 4);   // 16 colours
            EXPECT_EQ(U32(b + 30), 0u);  // uncompressed
            const int w = static_cast<int>(U32(b + 18)), h = static_cast<int>(U32(b + 22));
            // Two pixels share a byte and each row is padded to a multiple of 4 bytes. A 27 by 26
            // picture has rows of 14 bytes padded to 16, which gives 118 + 16 * 26 = 534.
            EXPECT_EQ(static_cast<std::uint32_t>(size), 14 + 40 + 64 + ((w + 1) / 2 + 3) / 4 * 4 * h);
            EXPECT_GE(w, 27);
            EXPECT_LE(w, 256);
            EXPECT_GE(h, 26);
        } else {
            EXPECT_EQ(b, nullptr);
            // size starts at -1, so a 0 here shows that a failed call writes it.
            EXPECT_EQ(size, 0);
        }
        // 2423 to 2719 is 297 numbers; less the gap at 2498 that leaves the 296 counted below.
        EXPECT_EQ(ok != 0, id >= 2423 && id <= 2719 && id != 2498) << id;
    }
    EXPECT_EQ(count, 296);
    EXPECT_EQ(formvane::BitmapIDFromName("BS_2FAN"), 2423);
    // Names match in either letter case.
    EXPECT_EQ(formvane::BitmapIDFromName("bs_2fand"), 2424);
    EXPECT_EQ(formvane::BitmapIDFromName("BS_DXHBM"), 2499);
    EXPECT_EQ(formvane::BitmapIDFromName("BS_ATZNM"), 2436);
    EXPECT_EQ(formvane::BitmapIDFromName("U7954L"), 2719);
    EXPECT_EQ(formvane::BitmapIDFromName("BS_ATZND"), -1);
    EXPECT_EQ(formvane::BitmapIDFromName("nothing"), -1);
    // A placeholder is "U" + height + width: U11054 is 54 wide, 110 high.
    const unsigned char* b = nullptr;
    int size = 0;
    ASSERT_TRUE(Formvane_GetBitmap(formvane::BitmapIDFromName("U11054D"), &b, &size));
    EXPECT_EQ(U32(b + 18), 54u);
    EXPECT_EQ(U32(b + 22), 110u);
    // A picture and its variants share one size.
    const unsigned char* m = nullptr;
    ASSERT_TRUE(Formvane_GetBitmap(formvane::BitmapIDFromName("BS_RET1"), &b, &size));
    ASSERT_TRUE(Formvane_GetBitmap(formvane::BitmapIDFromName("BS_RET1M"), &m, &size));
    EXPECT_EQ(U32(b + 18), U32(m + 18));
    EXPECT_EQ(U32(b + 18), 256u);
    EXPECT_EQ(U32(b + 22), 26u);
}

}  // namespace
