// The data screens' arithmetic and character rules.
#include "screens/screen_rules.h"

#include "extora/numeric_text.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace screens {

int DefX(int n) { return util::X(n); }
int DefY(int n) { return util::Y(n); }

// The result can be negative and is cut toward zero: a caption of 30 with characters of 16 gives
// 11.45, so 11; a caption of 16 gives -2.55, so -2.
int CaptionAllowance(int captionHeight, int charHeight) {
    return static_cast<int>(std::trunc(captionHeight - 1.19 * charHeight + 0.49));
}

// A negative coordinate asks for centring on that axis; otherwise the dialog is pulled back from
// the right or bottom edge. At x = 900 and 300 wide on a screen of 1000 it moves to 700. The
// vertical centre and the lower limit both lie 20 units further down.
QRect ComputeDialogPlacement(int x, int y, int widthUnits, int heightUnits, int captionHeight, int charHeight,
                             QSize screen) {
    const int W = DefX(widthUnits);
    const int H = DefY(heightUnits) + CaptionAllowance(captionHeight, charHeight);
    const int SW = screen.width(), SH = screen.height();
    const int B = DefY(20);
    if (x < 0) x = SW / 2 - W / 2;
    else if (x + W > SW) x = SW - W;
    if (y < 0) y = SH / 2 + B - H / 2;
    else if (y + H > SH + B) y = SH + B - H;
    return QRect(x, y, W, H);
}

// The header's space is taken from the tab control: A is subtracted from tabHeight and added back
// in height, so a taller header does not change the dialog's height. Without a header, A is just
// the margin.
TabDialogLayout ComputeTabDialogLayout(int headerHeightUnits, int widthUnits, int heightUnits, int captionHeight,
                                       QSize closeButton) {
    TabDialogLayout l;
    l.m = Margin();
    l.T = TabRowHeight();
    l.A = l.m + (headerHeightUnits > 0 ? DefY(headerHeightUnits + 10) : 0);
    l.tabWidth = DefX(widthUnits);
    l.tabHeight = DefY(heightUnits) + l.m - l.A;
    l.width = l.tabWidth + 2 * l.m + 8;
    l.height = captionHeight + 2 * l.m + 8 + l.tabHeight + l.A + closeButton.height();
    l.pageOrigin = QPoint(l.m, l.A + l.T);
    return l;
}

namespace {
// Measured from the top of the outer tab control. Controls the page has above its sub-tabs push
// them down by their bottom plus 10 units.
int SubTabTop(const TabDialogLayout& l, int ownBottomUnits) {
    return l.m + l.T + (ownBottomUnits > 0 ? DefY(ownBottomUnits + 10) : 0);
}
}  // namespace

// Built from two corners, and QRect counts the second as inside, hence the -1: with a tab width of
// 400 and a margin of 5 it runs from 10 to 389, which is 380 wide.
QRect SubTabRect(const TabDialogLayout& l, int ownBottomUnits) {
    const int S = SubTabTop(l, ownBottomUnits);
    return QRect(QPoint(2 * l.m, S), QPoint(l.tabWidth - 2 * l.m - 1, l.tabHeight - 2 * l.m - 1));
}

// Given in the dialog surface's coordinates, unlike SubTabRect: one margin to the outer tab
// control plus two inside it make the 3.
QPoint SubPageOrigin(const TabDialogLayout& l, int ownBottomUnits) {
    return QPoint(3 * l.m, l.pageOrigin.y() + SubTabTop(l, ownBottomUnits));
}

// ---- edit rules ----------------------------------------------------------------

namespace {

constexpr int kTab = 9, kEscape = 27, kBackspace = 8, kEnter = 13;
constexpr int kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

bool IsInputNumericType(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }

// Steps 2, 4, 7 and 8 of typing, without the length limits.
CharVerdict CharAlone(const EditRules& r, int ch) {
    if (!r.editable) return CharVerdict::NotEditable;
    if (r.notApplicable) return CharVerdict::Refuse;
    if (r.restricted) {
        static const char kFileName[] = "\"*/:<>?|";
        for (const char* p = kFileName; *p; ++p)
            if (ch == *p) return CharVerdict::Refuse;
    }
    if (r.strict && (ch == '\\' || ch == '.')) return CharVerdict::Refuse;
    if (r.source == 1) {
        // For these types decimalsOrMax goes to the numeric test; for text types the same field is
        // the greatest length, see TextLimit.
        if (IsInputNumericType(r.dataType))
            return Extora_IsNumericChar(ch, r.decimalsOrMax) && ch != 0 ? CharVerdict::Accept : CharVerdict::Refuse;
        if (r.dataType == 4) return ch == '*' || ch == '"' ? CharVerdict::Refuse : CharVerdict::Accept;
        return CharVerdict::Refuse;
    }
    if (r.source == 2) {
        if (r.dataType == 2 || r.dataType == 4) return CharVerdict::Refuse;
        if (util::IsNumericDataType(r.dataType, false))
            return Extora_IsNumericChar(ch, r.dataType == 1 ? 1 : 0) && ch != 0 ? CharVerdict::Accept
                                                                               : CharVerdict::Refuse;
    }
    // Reached by source 2 with types that are neither barred nor numeric, and by any source other
    // than 1 and 2.
    return CharVerdict::Accept;
}

// The longest text a text value may hold, or -1 for no limit.
int TextLimit(const EditRules& r) {
    if (r.source == 1 && r.dataType == 4 && r.decimalsOrMax > 0) return r.decimalsOrMax;
    if (r.source == 2 && r.dataType == 3) {
        if (r.decimalsOrMax > 0) return r.decimalsOrMax;
        if (r.decimalsOrMax == -1) return 259;
    }
    return -1;
}

}  // namespace

CharVerdict CheckTypedChar(const EditRules& r, int ch, int length, bool selection) {
    // Comes before the editable test, so the user can leave or cancel a field that cannot be
    // changed.
    if (ch == kTab || ch == kEscape) return CharVerdict::Accept;
    if (!r.editable) return CharVerdict::NotEditable;
    if (r.notApplicable) return CharVerdict::Refuse;
    if (ch == kCtrlC || ch == kCtrlV || ch == kCtrlX) return CharVerdict::Accept;
    // Backspace and Enter pass by the character rules and the length limit; otherwise a full field
    // could be neither shortened nor committed.
    if (ch != kBackspace && ch != kEnter) {
        const CharVerdict v = CharAlone(r, ch);
        if (v != CharVerdict::Accept) return v;
        const int limit = TextLimit(r);
        // With a selection the typed character replaces text, so a field at its limit still takes
        // it.
        if (limit >= 0 && length >= limit && !selection) return CharVerdict::Refuse;
        return CharVerdict::Accept;
    }
    return ch == kEnter ? CharVerdict::Commit : CharVerdict::Accept;
}

// One unacceptable character refuses the whole paste; nothing is filtered out or cut to length.
CharVerdict CheckPastedText(const EditRules& r, const std::string& text, int length, int selectedLength) {
    if (text.empty()) return CharVerdict::Refuse;
    // Read as unsigned so that characters above 127 do not arrive at the rules as negative
    // numbers.
    for (unsigned char c : text) {
        const CharVerdict v = CharAlone(r, c);
        if (v == CharVerdict::NotEditable) return v;
        if (v != CharVerdict::Accept) return CharVerdict::Refuse;
    }
    const int limit = TextLimit(r);
    // The selection is replaced and so does not count: with a limit of 10, a length of 8 and 3
    // selected, 5 characters fit and 6 do not.
    if (limit >= 0 && static_cast<int>(text.size()) + length - selectedLength > limit) return CharVerdict::Refuse;
    return CharVerdict::Accept;
}

bool CheckBoxShowsChecked(float v) { return v >= 0.5f || v <= -0.5f; }
// The margin absorbs float error: a button whose own value is 2 is checked for values strictly
// between 1.5 and 2.5.
bool RadioShowsChecked(float v, int own) { return std::fabs(v - static_cast<float>(own)) < 0.5f; }

// Keeping proportions, the tighter side decides: a 100 by 100 image in 200 by 100 stays 100 wide
// and starts at x = 50. Products are formed in long long so large sizes do not overflow. Without
// stretching, an image larger than the space gets a negative offset, so its middle is what shows.
QRect FitPicture(int availW, int availH, int imageW, int imageH, bool stretch, bool keepProportions) {
    if (imageW <= 0 || imageH <= 0) return QRect();
    if (stretch && keepProportions) {
        if (static_cast<double>(availW) / imageW >= static_cast<double>(availH) / imageH) {
            const int w = static_cast<int>(static_cast<long long>(availH) * imageW / imageH);
            return QRect((availW - w) / 2, 0, w, availH);
        }
        const int h = static_cast<int>(static_cast<long long>(availW) * imageH / imageW);
        return QRect(0, (availH - h) / 2, availW, h);
    }
    if (stretch) return QRect(0, 0, availW, availH);
    return QRect((availW - imageW) / 2, (availH - imageH) / 2, imageW, imageH);
}

int PictureTypeOfFile(const std::string& fileName, std::string* iniKey) {
    if (iniKey) iniKey->clear();
    const auto dot = fileName.rfind('.');
    // A name that only starts with a dot, such as ".bmp", has no extension here. The key was
    // cleared above, so it is empty whenever -1 is returned.
    if (dot == std::string::npos || dot == 0) return -1;
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Row {
        const char* ext;
        int type;
        const char* key;
    };
    static const Row kRows[] = {{"bmp", 0, "BitmapPath"}, {"jpg", 1, "JpgPath"}, {"jpeg", 1, "JpgPath"},
                                {"gif", 2, "GifPath"},    {"png", 4, "PngPath"}};
    for (const Row& row : kRows)
        if (ext == row.ext) {
            if (iniKey) *iniKey = row.key;
            return row.type;
        }
    return -1;
}

}  // namespace screens
