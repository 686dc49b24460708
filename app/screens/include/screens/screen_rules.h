// The arithmetic and the character rules of the data screens, free of
// windows so they can be checked on their own: definition units to pixels,
// the placement of a screen-defined dialog, the layout of a tabbed dialog,
// what a bound edit control accepts, when a check box or radio button shows
// checked, where a picture is drawn and which folder holds it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>

namespace screens {

// Definition units: x units are 1/7 of the average character width, y units
// 1/16 of the character height (the shared layout metrics), integer division.
int DefX(int n);
int DefY(int n);
// The standard margin (7 y units) and the tab-row height (30 y units).
inline int Margin() { return DefY(7); }
inline int TabRowHeight() { return DefY(30); }

// Placement of a screen-defined dialog: the rectangle (in screen pixels) of
// a definition with position (x, y) in pixels (negative = centred) and size
// in units, for a caption of captionHeight pixels, a character height and
// the full-screen client size.
QRect ComputeDialogPlacement(int x, int y, int widthUnits, int heightUnits, int captionHeight, int charHeight,
                             QSize screen);
// trunc(captionHeight - 1.19 x charHeight + 0.49).
int CaptionAllowance(int captionHeight, int charHeight);

// The layout of a tabbed dialog.
struct TabDialogLayout {
    int m = 0;          // margin
    int T = 0;          // tab-row height
    int A = 0;          // top of the tab control
    int tabWidth = 0, tabHeight = 0;
    int width = 0, height = 0;  // the dialog's size
    QPoint pageOrigin;          // (m, A + T)
};
TabDialogLayout ComputeTabDialogLayout(int headerHeightUnits, int widthUnits, int heightUnits, int captionHeight,
                                       QSize closeButton);
// The sub-tab control's rectangle in the tab control's client coordinates
// and the sub-page origin in the dialog's client coordinates, for a page
// whose own controls end at ownBottomUnits (0 = none).
QRect SubTabRect(const TabDialogLayout& layout, int ownBottomUnits);
QPoint SubPageOrigin(const TabDialogLayout& layout, int ownBottomUnits);

// ---- What a bound edit control takes -------------------------------------

struct EditRules {
    bool editable = true;
    bool notApplicable = false;
    bool restricted = false;  // the characters a file name cannot hold
    bool strict = false;      // also backslash and full stop
    int source = 1;           // 1 input language, 2 building database, 0 unbound
    int dataType = 1;
    int decimalsOrMax = 0;    // decimals of numbers, maximum length of texts
};

enum class CharVerdict {
    Accept,       // default handling
    Commit,       // Enter: write a modified text
    Refuse,       // a beep
    NotEditable,  // a beep and the not-editable message
};

// One typed character against the rules; length is the current text length
// and selection whether a selection will be replaced.
CharVerdict CheckTypedChar(const EditRules& r, int ch, int length, bool selection);
// A pasted text: Accept or Refuse (an empty text, a refused character, or a
// result longer than the text's limit).
CharVerdict CheckPastedText(const EditRules& r, const std::string& text, int length, int selectedLength);

// ---- Check boxes and radio buttons ----------------------------------------

// Any value that rounds to non-zero: v >= 0.5 or v <= -0.5.
bool CheckBoxShowsChecked(float v);
// Within 0.5 of the button's own value.
bool RadioShowsChecked(float v, int own);

// ---- Pictures ---------------------------------------------------------------

// The rectangle the image is drawn into, in a client area of availW x availH.
QRect FitPicture(int availW, int availH, int imageW, int imageH, bool stretch, bool keepProportions);
// The image type of a file name by its extension (the part after the last
// ".", without case; 0 bmp, 1 jpg/jpeg, 2 gif, 4 png) and the [paths] key of
// its folder; -1 and empty for a name without an extension after its first
// character or an extension not in the table.
int PictureTypeOfFile(const std::string& fileName, std::string* iniKey);

}  // namespace screens
