// The data screens' arithmetic and character rules, worked out by hand.
#include "screens/screen_rules.h"

#include "util/shared_gdi.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

using namespace screens;

// Pins the font cell so that the pixel figures in the tests do not depend on the fonts of the
// machine. The expected numbers follow from 8 and 20; another pair here would change nearly every
// one of them.
class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        // A pinned 8 x 20 font: X(n) = 8n/7, Y(n) = 20n/16.
        util::SetMeasuredFont(20, 8);
        util::SetScreenClientSizeOverride(QSize(1280, 1000));
        util::InitSharedGDIObjects(nullptr);
    }
};

// Conversions drop the fraction instead of rounding: DefY(7) is 8.75 and gives 8. The placement
// cases pass the screen size themselves and take -1, -1 as a request to centre; an explicit
// position is moved only when the dialog would run past the right or bottom edge.
TEST_F(Rules, UnitsAndPlacement) {
    EXPECT_EQ(DefX(7), 8);
    EXPECT_EQ(DefX(100), 114);  // 800 / 7
    EXPECT_EQ(DefY(16), 20);
    EXPECT_EQ(DefY(7), 8);      // 140 / 16
    EXPECT_EQ(Margin(), 8);
    EXPECT_EQ(TabRowHeight(), 37);  // 600 / 16
    // Caption allowance: trunc(30 - 1.19 x 20 + 0.49) = trunc(6.69) = 6.
    EXPECT_EQ(CaptionAllowance(30, 20), 6);
    // 20 - 23.8 + 0.49 = -3.31, cut towards zero: a floor would give -4. The allowance goes
    // negative when the caption is low for its font, and is not clamped at 0.
    EXPECT_EQ(CaptionAllowance(20, 20), -3);  // trunc(-3.31)
    // Centred: W = 8 x 350 / 7 = 400, H = 20 x 320 / 16 + 6 = 406;
    // x = 640 - 200 = 440; y = 500 + Y(20) = 25 -> 525 - 203 = 322.
    EXPECT_EQ(ComputeDialogPlacement(-1, -1, 350, 320, 30, 20, QSize(1280, 1000)), QRect(440, 322, 400, 406));
    // Wider than the screen: x = SW - W, negative.
    EXPECT_EQ(ComputeDialogPlacement(10, 10, 1400, 16, 30, 20, QSize(1280, 1000)).x(), 1280 - 1600);
    // Below the bottom: y = SH + B - H.
    EXPECT_EQ(ComputeDialogPlacement(0, 900, 70, 160, 30, 20, QSize(1280, 1000)).y(), 1000 + 25 - 206);
}

// The figures chain: A enters the tab height and the dialog height, and the page origin is A plus
// the tab row of 37. A wrong A therefore fails several checks at once, so look at it first.
TEST_F(Rules, TabDialogLayout) {
    // Header 40 units: A = 8 + Y(50) = 8 + 62 = 70. Tab width X(600) = 685,
    // height Y(500) + 8 - 70 = 625 - 62 = 563. Dialog 685 + 16 + 8 = 709 wide,
    // 30 + 16 + 8 + 563 + 70 + 25 = 712 high. Page origin (8, 70 + 37).
    const TabDialogLayout l = ComputeTabDialogLayout(40, 600, 500, 30, QSize(75, 25));
    EXPECT_EQ(l.A, 70);
    EXPECT_EQ(l.tabWidth, 685);
    EXPECT_EQ(l.tabHeight, 563);
    EXPECT_EQ(l.width, 709);
    EXPECT_EQ(l.height, 712);
    EXPECT_EQ(l.pageOrigin, QPoint(8, 107));
    // No header: the tab control m below the client top.
    EXPECT_EQ(ComputeTabDialogLayout(0, 600, 500, 30, QSize()).A, 8);
    // Sub-tabs of a page with own controls to 60 units: S = 8 + 37 + Y(70) = 45 + 87 = 132.
    EXPECT_EQ(SubTabRect(l, 60), QRect(QPoint(16, 132), QPoint(685 - 16 - 1, 563 - 16 - 1)));
    // The sub-page starts one margin right of the sub-tab control, 16 + 8 = 24, and its y adds S =
    // 132 to the page origin's 107, giving 239.
    EXPECT_EQ(SubPageOrigin(l, 60), QPoint(24, 107 + 132));
    // With no controls of its own above the sub-tabs, the page adds no Y() term: S is just margin
    // plus tab row, 8 + 37 = 45, so y is 152.
    EXPECT_EQ(SubPageOrigin(l, 0), QPoint(24, 107 + 45));
}

// Checks typed characters and then pasted text against the same rule sets. Each set is a copy of
// an earlier one with a field or two changed, so a setting added to a base before its copy is made
// spreads to the sets derived from it.
TEST_F(Rules, TypingTable) {
    EditRules number;
    number.dataType = 1;
    // The field has two meanings: the number of decimals for a numeric type, and the greatest
    // length for text, as in the set with 5 below.
    number.decimalsOrMax = 0;
    EditRules real = number;
    real.decimalsOrMax = 2;
    EditRules text;
    text.dataType = 4;
    text.decimalsOrMax = 5;
    EditRules restricted = text;
    restricted.restricted = true;
    EditRules strict = restricted;
    strict.strict = true;
    EditRules symbol;
    symbol.dataType = 2;
    EditRules db;
    db.source = 2;
    db.dataType = 3;
    // The set gives no length of its own here, yet the rows below still expect a limit of 259
    // characters for a source 2 name.
    db.decimalsOrMax = -1;
    db.restricted = db.strict = true;
    EditRules dbSymbol = db;
    dbSymbol.dataType = 2;
    EditRules na = real;
    na.notApplicable = true;
    EditRules locked = real;
    locked.editable = false;
    struct Row {
        // The label printed when a row fails; the loop has no other way to tell which row it was.
        const char* what;
        const EditRules* r;
        int ch;
        int length;
        bool selection;
        CharVerdict verdict;
    };
    // The length is what the control holds before the key. For a limit of 5, a key at length 4
    // makes the fifth character and passes, while at length 5 it passes only if a selection gives
    // way. The control keys show the precedence: Tab (9) passes a locked control and Escape (27)
    // one that is not applicable, though both refuse or reject a digit.
    const Row rows[] = {
        {"0 decimals: digit", &number, '7', 0, false, CharVerdict::Accept},
        {"0 decimals: point", &number, '.', 0, false, CharVerdict::Refuse},
        {"0 decimals: sign", &number, '-', 0, false, CharVerdict::Accept},
        {"0 decimals: letter", &number, 'a', 0, false, CharVerdict::Refuse},
        {"2 decimals: point", &real, '.', 1, false, CharVerdict::Accept},
        {"2 decimals: exponent", &real, 'E', 1, false, CharVerdict::Accept},
        {"Enter commits", &real, 13, 1, false, CharVerdict::Commit},
        {"Backspace", &real, 8, 1, false, CharVerdict::Accept},
        {"Tab passes a locked control", &locked, 9, 1, false, CharVerdict::Accept},
        {"locked control", &locked, '1', 1, false, CharVerdict::NotEditable},
        {"not applicable", &na, '1', 0, false, CharVerdict::Refuse},
        {"not applicable: Escape", &na, 27, 0, false, CharVerdict::Accept},
        {"text: letter", &text, 'x', 4, false, CharVerdict::Accept},
        {"text: at its limit", &text, 'x', 5, false, CharVerdict::Refuse},
        {"text: limit, selection replaced", &text, 'x', 5, true, CharVerdict::Accept},
        {"text: asterisk", &text, '*', 0, false, CharVerdict::Refuse},
        {"text: double quote", &text, '"', 0, false, CharVerdict::Refuse},
        {"text: backslash", &text, '\\', 0, false, CharVerdict::Accept},
        {"restricted: colon", &restricted, ':', 0, false, CharVerdict::Refuse},
        {"restricted: question mark", &restricted, '?', 0, false, CharVerdict::Refuse},
        {"restricted: bar", &restricted, '|', 0, false, CharVerdict::Refuse},
        {"restricted: full stop", &restricted, '.', 0, false, CharVerdict::Accept},
        {"strict: full stop", &strict, '.', 0, false, CharVerdict::Refuse},
        {"strict: backslash", &strict, '\\', 0, false, CharVerdict::Refuse},
        {"symbol type", &symbol, 'A', 0, false, CharVerdict::Refuse},
        {"symbol type: digit", &symbol, '1', 0, false, CharVerdict::Refuse},
        {"source 2 name: backslash", &db, '\\', 0, false, CharVerdict::Refuse},
        {"source 2 name: full stop", &db, '.', 0, false, CharVerdict::Refuse},
        {"source 2 name: colon", &db, ':', 0, false, CharVerdict::Refuse},
        {"source 2 name: 259th character", &db, 'a', 258, false, CharVerdict::Accept},
        {"source 2 name: 260th character", &db, 'a', 259, false, CharVerdict::Refuse},
        {"source 2 symbol", &dbSymbol, 'a', 0, false, CharVerdict::Refuse},
    };
    for (const Row& r : rows) EXPECT_EQ(CheckTypedChar(*r.r, r.ch, r.length, r.selection), r.verdict) << r.what;

    // Unlike a typed key, a paste needs the number of selected characters, because the room it
    // gains depends on how many it replaces.
    struct Paste {
        const char* what;
        const EditRules* r;
        const char* text;
        int length, selected;
        CharVerdict verdict;
    };
    // The length that counts is the one after the paste: held minus selected plus pasted. With a
    // limit of 5, 2 + 3 = 5 fits, 2 + 4 = 6 does not, and 2 - 1 + 4 = 5 fits again. One forbidden
    // character refuses the whole text, and so does an empty paste.
    const Paste pastes[] = {
        {"0 decimals: a point", &number, "12.5", 0, 0, CharVerdict::Refuse},
        {"0 decimals: digits", &number, "125", 0, 0, CharVerdict::Accept},
        {"2 decimals: a point", &real, "12.5", 0, 0, CharVerdict::Accept},
        {"empty", &real, "", 0, 0, CharVerdict::Refuse},
        {"text fits", &text, "abc", 2, 0, CharVerdict::Accept},
        {"text too long", &text, "abcd", 2, 0, CharVerdict::Refuse},
        {"text replaces its selection", &text, "abcd", 2, 1, CharVerdict::Accept},
        {"restricted", &restricted, "a/b", 0, 0, CharVerdict::Refuse},
        {"source 2 name with folder", &db, "c:\\x", 0, 0, CharVerdict::Refuse},
        {"source 2 name of 259", &db, std::string(259, 'n').c_str(), 0, 0, CharVerdict::Refuse},
        {"locked", &locked, "1", 0, 0, CharVerdict::NotEditable},
        {"not applicable", &na, "1", 0, 0, CharVerdict::Refuse},
    };
    for (const Paste& p : pastes) {
        if (std::string(p.what) == "source 2 name of 259") {
            // The limit is inclusive: 259 characters go in and 260 do not, the same boundary that
            // the typing rows test with lengths 258 and 259.
            EXPECT_EQ(CheckPastedText(*p.r, std::string(259, 'n'), 0, 0), CharVerdict::Accept);
            EXPECT_EQ(CheckPastedText(*p.r, std::string(260, 'n'), 0, 0), CharVerdict::Refuse);
            continue;
        }
        EXPECT_EQ(CheckPastedText(*p.r, p.text, p.length, p.selected), p.verdict) << p.what;
    }
}

// A check box goes by the size of the value, not its sign: from 0.5 away from zero it shows
// checked, so -0.5 counts and 0.4 does not. A radio button compares the whole number with its own,
// so 2.2 lights button 2 but neither 1 nor 3.
TEST_F(Rules, ChecksAndRadios) {
    EXPECT_FALSE(CheckBoxShowsChecked(0.4f));
    EXPECT_TRUE(CheckBoxShowsChecked(-0.6f));
    EXPECT_TRUE(CheckBoxShowsChecked(0.5f));
    EXPECT_TRUE(CheckBoxShowsChecked(-0.5f));
    EXPECT_FALSE(CheckBoxShowsChecked(0.0f));
    EXPECT_FALSE(RadioShowsChecked(2.2f, 1));
    EXPECT_TRUE(RadioShowsChecked(2.2f, 2));
    EXPECT_FALSE(RadioShowsChecked(2.2f, 3));
}

TEST_F(Rules, PicturesFitAndFolders) {
    // 200 x 100 into 100 x 100 keeping proportions: 100 / 200 < 100 / 100, so
    // full width, height 100 x 100 / 200 = 50, centred at y (100 - 50) / 2 = 25.
    EXPECT_EQ(FitPicture(100, 100, 200, 100, true, true), QRect(0, 25, 100, 50));
    // 100 x 200 into 100 x 100: full height, width 50 at x 25.
    EXPECT_EQ(FitPicture(100, 100, 100, 200, true, true), QRect(25, 0, 50, 100));
    // Without keeping proportions the picture is stretched to the whole box; keeping them would
    // give a height of 100 x 100 / 200 = 50.
    EXPECT_EQ(FitPicture(100, 80, 200, 100, true, false), QRect(0, 0, 100, 80));
    // Without fitting, the picture keeps its 40 x 20 and is centred: (100 - 40) / 2 = 30 and (80 -
    // 20) / 2 = 30.
    EXPECT_EQ(FitPicture(100, 80, 40, 20, false, false), QRect(30, 30, 40, 20));
    std::string key;
    EXPECT_EQ(PictureTypeOfFile("logo.PNG", &key), 4);
    EXPECT_EQ(key, "PngPath");
    EXPECT_EQ(PictureTypeOfFile("photo.jpeg", &key), 1);
    EXPECT_EQ(key, "JpgPath");
    // Only the part after the last dot decides, in either letter case.
    EXPECT_EQ(PictureTypeOfFile("a.b.Gif", &key), 2);
    EXPECT_EQ(key, "GifPath");
    EXPECT_EQ(PictureTypeOfFile("plan.bmp", &key), 0);
    EXPECT_EQ(key, "BitmapPath");
    // A name that is nothing but an extension is refused, like one without an extension or with an
    // unknown one.
    EXPECT_EQ(PictureTypeOfFile(".png", &key), -1);
    EXPECT_EQ(PictureTypeOfFile("noext", &key), -1);
    EXPECT_EQ(PictureTypeOfFile("x.tif", &key), -1);
    // The key held BitmapPath before the three refused names, so a refusal has to clear it rather
    // than leave the earlier folder key behind.
    EXPECT_TRUE(key.empty());
}

}  // namespace
