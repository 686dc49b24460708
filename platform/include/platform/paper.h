// Paper codes of the home platform's printer settings and the choice of a
// code and orientation for a page size in twips (1/1440 inch).
#pragma once

#include <vector>

namespace platform {

// Orientation values of a printer's settings.
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;
// Paper codes named in code (the table holds 38).
constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_LEGAL = 5;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_USER = 256;

// One paper code with the paper's width and height in twips, upright.
struct PaperSize {
    int code = 0;
    int widthTwips = 0;
    int heightTwips = 0;
};

// The 38 paper codes in the order a page size is matched against them.
const std::vector<PaperSize>& PaperSizeTable();
// The size of a code from the table (false when the code is not in it).
bool FindPaperSize(int code, PaperSize& size);

// What the printer settings get for a page size.
struct PaperChoice {
    int paperCode = DMPAPER_USER;
    int orientation = DMORIENT_LANDSCAPE;
    int paperLengthTenthsMm = 0;   // the page height
    int paperWidthTenthsMm = 0;    // the page width
};

// The first code whose turned size lies within 29 twips of the page (landscape),
// else the first whose upright size does (portrait), else the user-defined size
// in landscape; the paper length and width are the page's own size in tenths of
// a millimetre (multiplied, then divided with rounding).
PaperChoice SetPaperForPageSize(int pageWidthTwips, int pageHeightTwips);

// Twips to tenths of a millimetre, rounded (half away from zero).
int TwipsToTenthsMm(int twips);

}  // namespace platform
