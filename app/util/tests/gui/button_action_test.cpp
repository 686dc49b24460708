/*
 * Checks how a button caption is fitted into a rectangle, and how a real action button is created,
 * drawn, highlighted and reported to its parent. The fitting tests call FitCaption with a fake
 * measure of ten pixels per character, so the expected lines can be counted by hand. The widget
 * tests set up the shared font objects first, create buttons under a ButtonParent and run the
 * posted events before they read its log. The highlight flag is shared by the buttons, so the
 * hover tests clear it before they start. A last test creates a data bar in a main window.
 */
#include "util/button_action.h"
#include "util/shared_gdi.h"
#include "util/vetra_data_bar.h"
#include "util/zq_messages.h"

#include "gui_test/grab.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace util;

namespace {

// Ten pixels per character: widths worked out by counting.
int tenPerChar(const std::string& t) { return static_cast<int>(t.size()) * 10; }

// second is the fallback caption, and usedSecond tells which of the two the lines came from. At
// ten pixels per character a width of 100 holds ten characters, the hyphen or dots included:
// "Photovolt-" is exactly full.
struct FitCase {
    const char* caption;
    const char* second;
    int width;
    std::vector<std::string> lines;
    bool usedSecond;
};

// A parent window that logs the hover and leave messages of its buttons.
class ButtonParent : public QWidget {
public:
    std::vector<std::pair<int, int>> messages;  // type, control id

protected:
    // The messages are consumed here with the answer 0. Other events go on to QWidget, which the
    // parent still needs for showing and painting.
    bool event(QEvent* e) override {
        if (ZqMessageEvent* m = AsZqMessage(e)) {
            messages.emplace_back(m->type(), static_cast<int>(m->wParam()));
            m->setAnswer(0);
            return true;
        }
        return QWidget::event(e);
    }
};

// The font numbers go in before the shared objects are created, and the margin check below relies
// on the 7. The frame is destroyed on return, so it serves only during the call.
void initSharedObjects() {
    SetMeasuredFont(16, 7);
    QWidget frame;
    InitSharedGDIObjects(&frame);
}

}  // namespace

TEST(CaptionFitting, CasesAsLinesAndPositions) {
    const FitCase cases[] = {
        {"Run", "", 100, {"Run"}, false},                               // fits on one line
        {"Open project", "", 100, {"Open", "project"}, false},          // split at the blank
        {"Show the results", "", 100, {"Show the", "results"}, false},  // the last blank that fits
        {"Energy-efficiency", "", 100, {"Energy-", "efficiency"}, false},  // after the hyphen
        {"Photovoltaics", "", 100, {"Photovolt-", "aics"}, false},      // hyphenated single word
        {"Go verylongsecondword", "", 100, {"Go", "verylon..."}, false},  // second line ends in "..."
        {"Show the results now", "", 100, {"Show the", "results..."}, false},
        {"Supercalifragilistic", "Short", 100, {"Short"}, true},        // first cannot be split
        {"Go verylongsecondword", "Go on", 100, {"Go on"}, true},       // first's second line too wide
        {"Supercalifragilistic", "Alsoverylongwordhere", 100, {"Alsoveryl-", "ongword..."}, true},
        {"Anything at all however long", "", -1, {"Anything at all however long"}, false},  // negative width
        {"a ...", "", 20, {"a", ""}, false},  // not even "..." fits
    };
    const QRect area(5, 10, 100, 40);  // centre line 10 + 20 = 30
    const int f = 16;
    for (const FitCase& c : cases) {
        const QRect a(area.left(), area.top(), c.width, area.height());
        // "Supercalifragilistic" has 20 characters: nine and a hyphen leave 11 for a second line
        // that holds ten, so the fallback is tried. "Alsoverylongwordhere" has the same problem,
        // but with no caption after it, its second line is shortened to "ongword..." instead.
        const CaptionLayout layout = FitCaption(c.caption, c.second, a, f, tenPerChar);
        EXPECT_EQ(layout.lines, c.lines) << c.caption;
        EXPECT_EQ(layout.usedSecondCaption, c.usedSecond) << c.caption;
        EXPECT_EQ(layout.left, 5) << c.caption;
        // A single line is centred: half of the height 16 above 30 gives 22. Two lines leave a gap
        // around the centre, the first starting at 13 and the second at 31. An empty second line
        // still counts as a line, so "a" stays at 13.
        if (c.lines.size() == 1) {
            EXPECT_EQ(layout.tops, (std::vector<int>{30 - 8})) << c.caption;
        } else {
            EXPECT_EQ(layout.tops, (std::vector<int>{30 - 16 - 1, 31})) << c.caption;
        }
    }
}

TEST(CaptionFitting, NothingFitsGivesAnEmptySecondLine) {
    const CaptionLayout layout = FitCaption("ab cdefgh", "", QRect(0, 0, 20, 20), 10, tenPerChar);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"ab", ""}));  // "..." alone is 30 wide
}

TEST(ButtonAction, RealButtonDrawsAndSavesAGrab) {
    initSharedObjects();
    ButtonParent parent;
    parent.resize(300, 200);
    auto* button = new CButtonAction;
    ASSERT_TRUE(button->CreateActionButton("Open the project file", 0, QRect(10, 10, 130, 48), &parent, 1234,
                                           "Open", 0, 0, 77, 1, 1));
    auto* narrow = new CButtonAction;
    narrow->CreateActionButton("Photovoltaics", 0, QRect(10, 70, 70, 48), &parent, 1235);
    auto* off = new CButtonAction;
    // The 0 after the user value creates the button disabled; the first button passes 1 there.
    off->CreateActionButton("Simulate", 0, QRect(10, 130, 130, 48), &parent, 1236, "", 0, 0, 0, 0, 1);
    parent.show();
    EXPECT_EQ(button->controlId(), 1234);
    EXPECT_EQ(button->userValue(), 77);
    EXPECT_EQ(button->margin(), 10);  // 7 x 10 / 7
    EXPECT_FALSE(off->isEnabled());
    // The caption as it is drawn in the button's own font.
    const QRect area = button->CaptionArea(0);
    // The margin of 10 is kept free on the left and on the right, which leaves 110 of the 130
    // pixels for the caption.
    EXPECT_EQ(area.left(), 10);
    EXPECT_EQ(area.width(), 130 - 2 * 10);
    EXPECT_EQ(area.top(), 7);
    // Here FitCaption measures with the metrics of the real shared font. The break depends on that
    // font, so only the number of lines is checked.
    const CaptionLayout layout = FitCaption(button->caption(), button->secondCaption(), area,
                                            GetSharedFontHeight(1), QFontMetrics(*GetSharedFont(1)));
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_FALSE(guitest::SaveGrab(&parent, "buttons").empty());
    EXPECT_FALSE(guitest::SaveGrab(button, "open_button").empty());
    // Normal paints tell the parent: not hovered.
    QCoreApplication::sendPostedEvents();
    // Three buttons write to the same log, so the control id has to match as well as the message
    // type.
    bool sawLeave = false;
    for (const auto& m : parent.messages) sawLeave |= (m.first == WM_ZQ_BUTTONLEAVE && m.second == 1234);
    EXPECT_TRUE(sawLeave);
}

TEST(ButtonAction, HoverAndLeave) {
    initSharedObjects();
    ButtonParent parent;
    parent.resize(300, 200);
    auto* button = new CButtonAction;
    button->CreateActionButton("Results", 0, QRect(10, 10, 130, 48), &parent, 41);
    parent.show();
    // Painting the shown window already sends messages to the parent. Waiting for it, running the
    // queue and clearing the log leaves only what HoverCheck causes. The highlight flag is static
    // and may still be set by an earlier test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QCoreApplication::sendPostedEvents();
    parent.messages.clear();
    CButtonAction::ClearHighlightFlag();

    // The argument says whether the cursor is over the button, so no real mouse has to be moved.
    // Both the button's own state and the shared flag must follow it.
    button->HoverCheck(true);
    EXPECT_TRUE(button->isDrawnHighlighted());
    EXPECT_TRUE(CButtonAction::IsAnyButtonHighlighted());
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(parent.messages.empty());
    EXPECT_EQ(parent.messages.back(), std::make_pair(int(WM_ZQ_BUTTONHOVER), 41));
    EXPECT_FALSE(guitest::SaveGrab(button, "hovered").empty());

    parent.messages.clear();
    button->HoverCheck(false);  // the cursor left: repainted normally
    EXPECT_FALSE(button->isDrawnHighlighted());
    EXPECT_FALSE(CButtonAction::IsAnyButtonHighlighted());
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(parent.messages.empty());
    EXPECT_EQ(parent.messages.back(), std::make_pair(int(0x8038), 41));

    // Suppressed hovering draws nothing.
    button->setHoverSuppressed(1);
    // The step before left the button and the shared flag clear, so finding them clear again shows
    // that this call did not set them.
    button->HoverCheck(true);
    EXPECT_FALSE(button->isDrawnHighlighted());
    EXPECT_FALSE(CButtonAction::IsAnyButtonHighlighted());
}

TEST(ButtonAction, DisabledButtonNeverHighlights) {
    initSharedObjects();
    ButtonParent parent;
    parent.resize(300, 200);
    auto* button = new CButtonAction;
    button->CreateActionButton("Compliance", 0, QRect(10, 10, 130, 48), &parent, 42, "", 0, 0, 0, 0);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QCoreApplication::sendPostedEvents();
    parent.messages.clear();
    CButtonAction::ClearHighlightFlag();
    // Repeated calls make sure that the highlight does not come on at a later check either.
    for (int i = 0; i < 3; ++i) button->HoverCheck(true);
    EXPECT_FALSE(button->isDrawnHighlighted());
    QCoreApplication::sendPostedEvents();
    // Leave messages from normal painting may be in the log; only a hover message is wrong here.
    for (const auto& m : parent.messages) EXPECT_NE(m.first, WM_ZQ_BUTTONHOVER);
    button->HoverCheck(false);
    EXPECT_FALSE(CButtonAction::IsAnyButtonHighlighted());
}

TEST(VetraDataBar, CreationNeedsAFrame) {
    CVetraDataBar lonely;
    EXPECT_EQ(lonely.Create(nullptr), -1);
    QMainWindow frame;
    // Allocated with new because the frame becomes its parent and deletes it. The bar above gets
    // no parent and can live on the stack.
    auto* bar = new CVetraDataBar;
    EXPECT_EQ(bar->Create(&frame, "Data Window", 59422), 0);
    EXPECT_EQ(bar->windowTitle(), "Data Window");
    EXPECT_EQ(bar->parent(), &frame);
    EXPECT_EQ(bar->id(), 59422);
}
