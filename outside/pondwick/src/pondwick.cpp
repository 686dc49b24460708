#include "pondwick/pondwick.h"

namespace {

// Until the program sets them: black for every status.
BDWX_COLOR g_textColors[kBDWXTextColorCount] = {};

}  // namespace

void BDWX_SetTextColors(const BDWX_COLOR* colors, int count) {
    if (!colors || count != kBDWXTextColorCount) return;
    for (int i = 0; i < kBDWXTextColorCount; ++i) g_textColors[i] = colors[i];
}

BDWX_COLOR BDWX_GetTextColor(int status) {
    if (status < 20 || status >= 20 + kBDWXTextColorCount) return 0;
    return g_textColors[status - 20];
}
