/*
 * Checks the Qt side of the platform layer: message boxes, the substitute font, combo box widths
 * and the widget grabs. Message box styles and answers are tested as plain conversions on a box
 * that is not shown, while the headless test goes through platform::MessageBox and its log sink.
 * Expected widths are computed from the current style and font, so they hold under different ones.
 */
#include "util/combo_helpers.h"
#include "util/qt_support.h"

#include "gui_test/grab.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

using namespace util;

TEST(QtMessageBox, StyleGivesIconButtonsAndDefault) {
    using B = QMessageBox;
    struct Case {
        unsigned style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton def;
    } cases[] = {
        {platform::MB_OK, B::NoIcon, B::Ok, B::Ok},
        {platform::MB_OKCANCEL | platform::MB_ICONQUESTION, B::Question, B::Ok | B::Cancel, B::Ok},
        {platform::MB_YESNOCANCEL | platform::MB_ICONWARNING | platform::MB_DEFBUTTON3, B::Warning,
         B::Yes | B::No | B::Cancel, B::Cancel},
        {platform::MB_YESNO | platform::MB_ICONERROR | platform::MB_DEFBUTTON2, B::Critical, B::Yes | B::No, B::No},
        {platform::MB_ABORTRETRYIGNORE | platform::MB_ICONINFORMATION, B::Information, B::Abort | B::Retry | B::Ignore,
         B::Abort},
        {platform::MB_RETRYCANCEL | platform::MB_DEFBUTTON3, B::NoIcon, B::Retry | B::Cancel, B::Retry},
    };
    for (const Case& c : cases) {
        auto box = CreateQtMessageBox({"Some text", "The caption", c.style});
        EXPECT_EQ(box->windowTitle(), "The caption");
        EXPECT_EQ(box->text(), "Some text");
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
        // defaultButton returns the button widget, which is turned back into its enum value to
        // compare it. The last case asks for a third default button where there are two, and the
        // first, Retry, is expected.
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.def) << c.style;
    }
}

TEST(QtMessageBox, AnswersKeepThePlatformValues) {
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::Ok), platform::IDOK);
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::Cancel), platform::IDCANCEL);
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::Abort), platform::IDABORT);
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::Retry), platform::IDRETRY);
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::Ignore), platform::IDIGNORE);
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::Yes), platform::IDYES);
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::No), platform::IDNO);
    // A box closed without any button counts as cancelled.
    EXPECT_EQ(QtMessageBoxAnswer(QMessageBox::NoButton), platform::IDCANCEL);
}

TEST(QtMessageBox, TestsStayHeadless) {
    // The test main installs no handler: a question gets its safe answer at once.
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so the previous one must be restored before
    // this test ends. That is done ahead of the ASSERT, which could return early.
    auto previous = platform::SetHeadlessLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(platform::MessageBox("Go on?", "Question", platform::MB_YESNO), platform::IDNO);
    platform::SetHeadlessLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Question: Go on?");
}

TEST(Fonts, DesignFamilyIsDrawnWithTheSubstitute) {
    EXPECT_TRUE(QFont::substitutes(kDesignFontFamily).contains(kSubstituteFontFamily, Qt::CaseInsensitive));
    QFont font(kDesignFontFamily);
    EXPECT_EQ(font.family(), kDesignFontFamily);  // the requested family is kept
    // QFont keeps the name that was asked for, while QFontInfo tells which font is really used.
    // The substitution has to be registered before this test, which does not do so itself.
    EXPECT_EQ(QFontInfo(font).family(), kSubstituteFontFamily);
}

TEST(ComboHelpers, WidthOfTheWidestItem) {
    // A null combo box is accepted and answered with -1.
    EXPECT_EQ(GetComboItemsMaxWidth(nullptr), -1);
    EXPECT_EQ(AdjustComboDropWidth(nullptr, 100), -1);

    QComboBox combo;
    combo.resize(60, 24);
    const int scroll = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    const int frame = combo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &combo);
    // The search for the widest item starts at -1, and the scroll bar is added even so: with a bar
    // of 16 pixels the result is 15.
    EXPECT_EQ(GetComboItemsMaxWidth(&combo), -1 + scroll);  // no items

    combo.addItems({"short", "a considerably longer item text", "mid length"});
    const QFontMetrics m(combo.font());
    // The text has a frame on both sides and room for the scroll bar: a text of 200 with a frame
    // of 1 and a bar of 16 needs 218.
    const int want = m.horizontalAdvance("a considerably longer item text") + 2 * frame + scroll;
    EXPECT_EQ(GetComboItemsMaxWidth(&combo), want);

    EXPECT_EQ(AdjustComboDropWidth(&combo, 100), want);
    EXPECT_EQ(combo.view()->minimumWidth(), want);
    EXPECT_EQ(GetComboDropWidth(&combo), want);

    // A list already wide enough is left alone.
    QComboBox wide;
    wide.resize(800, 24);
    wide.addItem("x");
    AdjustComboDropWidth(&wide, 0);
    // The box is 800 pixels wide and its item far narrower, so no minimum width is set on the
    // list.
    EXPECT_EQ(wide.view()->minimumWidth(), 0);
}

TEST(GrabHelper, SavesPngUnderTheTestsFolder) {
    QPushButton button("Grab me");
    button.resize(120, 30);
    const std::string path = guitest::SaveGrab(&button, "button");
    ASSERT_FALSE(path.empty());
    // The folder is named after the test suite and the test, so renaming this test means changing
    // the path here.
    EXPECT_NE(path.find("grabs/GrabHelper.SavesPngUnderTheTestsFolder/button.png"), std::string::npos);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).size() > 0);
    EXPECT_TRUE(guitest::SaveGrab(nullptr, "none").empty());
}
