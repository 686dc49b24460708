/*
 * Checks the status colours: nine set together are read back for statuses 20 to 28, statuses just
 * outside give 0, and a wrong count or null array changes nothing.
 */
#include "pondwick/pondwick.h"

#include <gtest/gtest.h>

TEST(Pondwick, KeepsNineStatusColours) {
    BDWX_COLOR colors[9];
    for (int i = 0; i < 9; ++i) colors[i] = 0x010203u * static_cast<unsigned>(i + 1);
    BDWX_SetTextColors(colors, 9);
    for (int s = 20; s <= 28; ++s) EXPECT_EQ(BDWX_GetTextColor(s), colors[s - 20]);
    EXPECT_EQ(BDWX_GetTextColor(19), 0u);
    EXPECT_EQ(BDWX_GetTextColor(29), 0u);

    BDWX_COLOR other[8] = {};
    BDWX_SetTextColors(other, 8);  // a wrong count changes nothing
    BDWX_SetTextColors(nullptr, 9);
    EXPECT_EQ(BDWX_GetTextColor(28), colors[8]);
}
