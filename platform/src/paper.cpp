#include "platform/paper.h"

#include <cstdlib>

namespace platform {

namespace {

// Inches and millimetres in twips: 1 in = 1440 twips, 1 mm = 1440 / 25.4 twips.
constexpr int In(double inches) { return static_cast<int>(inches * 1440 + 0.5); }
constexpr int Mm(double mm) { return static_cast<int>(mm * 1440 / 25.4 + 0.5); }

}  // namespace

const std::vector<PaperSize>& PaperSizeTable() {
    static const std::vector<PaperSize> table = {
        {1, In(8.5), In(11)},          // letter
        {5, In(8.5), In(14)},          // legal
        {9, 11906, 16837},             // A4, 210 x 297 mm
        {24, In(17), In(22)},          // C sheet
        {25, In(22), In(34)},          // D sheet
        {26, In(34), In(44)},          // E sheet
        {2, In(8.5), In(11)},          // letter small
        {3, In(11), In(17)},           // tabloid
        {4, In(17), In(11)},           // ledger
        {6, In(5.5), In(8.5)},         // statement
        {7, In(7.25), In(10.5)},       // executive
        {8, 16837, Mm(420)},           // A3, 297 x 420 mm
        {11, Mm(148), 11906},          // A5, 148 x 210 mm
        {12, Mm(250), Mm(354)},        // B4 (JIS)
        {13, Mm(182), Mm(257)},        // B5 (JIS)
        {14, In(8.5), In(13)},         // folio
        {15, Mm(215), Mm(275)},        // quarto
        {16, In(10), In(14)},          // 10 x 14 in
        {19, In(3.875), In(8.875)},    // envelope #9
        {20, In(4.125), In(9.5)},      // envelope #10
        {21, In(4.5), In(10.375)},     // envelope #11
        {22, In(4.75), In(11)},        // envelope #12
        {23, In(5), In(11.5)},         // envelope #14
        {27, Mm(110), Mm(220)},        // envelope DL
        {28, Mm(162), Mm(229)},        // envelope C5
        {29, Mm(324), Mm(458)},        // envelope C3
        {30, Mm(229), Mm(324)},        // envelope C4
        {31, Mm(114), Mm(162)},        // envelope C6
        {32, Mm(114), Mm(229)},        // envelope C65
        {33, Mm(250), Mm(353)},        // envelope B4
        {34, Mm(176), Mm(250)},        // envelope B5
        {35, Mm(176), Mm(125)},        // envelope B6
        {36, Mm(110), Mm(230)},        // envelope Italy
        {37, In(3.875), In(7.5)},      // envelope Monarch
        {38, In(3.625), In(6.5)},      // 6 3/4 envelope
        {39, In(14.875), In(11)},      // US standard fanfold
        {40, In(8.5), In(12)},         // German standard fanfold
        {41, In(8.5), In(13)},         // German legal fanfold
    };
    return table;
}

bool FindPaperSize(int code, PaperSize& size) {
    for (const PaperSize& entry : PaperSizeTable())
        if (entry.code == code) {
            size = entry;
            return true;
        }
    return false;
}

int TwipsToTenthsMm(int twips) {
    const long long scaled = static_cast<long long>(twips) * 254;
    return static_cast<int>(scaled >= 0 ? (scaled + 720) / 1440 : -((-scaled + 720) / 1440));
}

PaperChoice SetPaperForPageSize(int pageWidthTwips, int pageHeightTwips) {
    PaperChoice choice;
    bool found = false;
    // The page turned: a paper whose upright size is the page's height by width.
    for (const PaperSize& entry : PaperSizeTable()) {
        if (std::abs(entry.widthTwips - pageHeightTwips) < 30 && std::abs(entry.heightTwips - pageWidthTwips) < 30) {
            if (entry.code == DMPAPER_USER) break;
            choice.paperCode = entry.code;
            choice.orientation = DMORIENT_LANDSCAPE;
            found = true;
            break;
        }
    }
    if (!found) {
        for (const PaperSize& entry : PaperSizeTable()) {
            if (std::abs(entry.widthTwips - pageWidthTwips) < 30 && std::abs(entry.heightTwips - pageHeightTwips) < 30) {
                choice.paperCode = entry.code;
                choice.orientation = DMORIENT_PORTRAIT;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        choice.paperCode = DMPAPER_USER;
        choice.orientation = DMORIENT_LANDSCAPE;
    }
    choice.paperLengthTenthsMm = TwipsToTenthsMm(pageHeightTwips);
    choice.paperWidthTenthsMm = TwipsToTenthsMm(pageWidthTwips);
    return choice;
}

}  // namespace platform
