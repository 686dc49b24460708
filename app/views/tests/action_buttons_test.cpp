// The action buttons view: which buttons exist and where, the click that
// disables and posts, the wizard question, the scroll range and grabs.
#include "screens_fixture.h"

#include "views/view_action_buttons.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "shell/dlg_start_load.h"
#include "util/button_action.h"

#include <QDialog>
#include <QScrollBar>
#include <QTest>

namespace {

using util::X;
using util::Y;
using views::CViewActionButtons;

// Base for the button tests. It swaps the modal wizard question for a scripted answer and sends
// the view's messages to the base fixture's frame, so a test can click, run the event loop and
// count what arrived.
class ActionButtonsTest : public sctest::ScreensTest {
protected:
    // The three globals outlive a test, so their values are saved before being overwritten and
    // TearDown puts them back.
    void SetUp() override {
        ScreensTest::SetUp();
        wizards_ = shell::g_bEnableWizards;
        compliance_ = shell::g_bEnableComplianceAnalysis;
        mask_ = shell::g_nActionButtonMask;
        shell::g_bEnableWizards = 1;
        shell::g_bEnableComplianceAnalysis = 1;
        shell::g_nActionButtonMask = 0x111111;
        CViewActionButtons::RunWizardChoice() = [this](QDialog& d) {
            ++questions;
            if (auto* w = dynamic_cast<shell::CDlgWizardChoice*>(&d)) w->m_nWizard = choice;
            return choiceResult;
        };
    }
    void TearDown() override {
        shell::g_bEnableWizards = wizards_;
        shell::g_bEnableComplianceAnalysis = compliance_;
        shell::g_nActionButtonMask = mask_;
        // The lambda from SetUp captures this, so it must be replaced before the fixture is
        // destroyed.
        CViewActionButtons::RunWizardChoice() = [](QDialog& d) { return d.exec(); };
        ScreensTest::TearDown();
    }
    // Set the shell globals before calling this, as the tests do to vary which buttons exist. The
    // caller owns the view.
    std::unique_ptr<CViewActionButtons> MakeView(int width = 240, int height = 420) {
        auto view = std::make_unique<CViewActionButtons>();
        view->resize(width, height);
        view->SetMessageTarget(&frame);
        view->show();
        view->CreateButtons();
        return view;
    }
    int questions = 0;
    int choice = 0;
    int choiceResult = QDialog::Accepted;
    int wizards_ = 0, compliance_ = 0, mask_ = 0;
};

TEST_F(ActionButtonsTest, ButtonsAndTheirPlaces) {
    auto view = MakeView();
    // 12v, then each present button takes 52v; the spaces above rows count.
    const int tops[] = {Y(12), Y(12) + Y(52), Y(12) + 2 * Y(52) + Y(12), Y(12) + 3 * Y(52) + Y(12),
                        2 * Y(12) + 4 * Y(52) + Y(12), 2 * Y(12) + 5 * Y(52) + Y(12)};
    // The extra 12v comes before 1119 and 1121. For i = 2 the top is 12v + 2 * 52v + 12v, and the
    // captions are strings 4 and 5.
    for (int i = 0; i < 6; ++i) {
        util::CButtonAction* b = view->Button(1117 + i);
        ASSERT_NE(b, nullptr) << 1117 + i;
        EXPECT_EQ(b->geometry().top(), tops[i]) << 1117 + i;
        EXPECT_EQ(b->geometry().left(), X(7));
        EXPECT_EQ(b->geometry().height(), Y(50));
        EXPECT_EQ(b->caption(), UI(29, 2 * i));
        EXPECT_EQ(b->secondCaption(), UI(29, 2 * i + 1));
    }
    // In layout units the last top is 296v, so the height is 296 + 52 + 5 = 353v.
    EXPECT_EQ(view->ContentSize(), QSize(X(80), tops[5] + Y(52) + Y(5)));
    guitest::SaveGrab(view.get(), "all_buttons");

    // Without wizards 1117 and 1118 are missing; 1119 starts 24v below the top.
    shell::g_bEnableWizards = 0;
    auto noWizards = MakeView();
    EXPECT_EQ(noWizards->Button(1117), nullptr);
    EXPECT_EQ(noWizards->Button(1118), nullptr);
    ASSERT_NE(noWizards->Button(1119), nullptr);
    // The two 52v steps drop out, but the 12v top margin and the 12v space above 1119 both stay.
    EXPECT_EQ(noWizards->Button(1119)->geometry().top(), Y(24));
    // Without compliance analysis 1120 and 1122 are missing; a mask bit off removes 1121.
    shell::g_bEnableComplianceAnalysis = 0;
    shell::g_nActionButtonMask = 0x101111;
    auto fewer = MakeView();
    EXPECT_EQ(fewer->Button(1120), nullptr);
    EXPECT_EQ(fewer->Button(1121), nullptr);
    EXPECT_EQ(fewer->Button(1122), nullptr);
    // Wizards are still off from the step above, so 1119 is the one button left.
    EXPECT_NE(fewer->Button(1119), nullptr);
    guitest::SaveGrab(fewer.get(), "simulation_only");
}

TEST_F(ActionButtonsTest, ClickDisablesAndPostsOnce) {
    auto view = MakeView();
    util::CButtonAction* b = view->Button(1119);
    QTest::mouseClick(b, Qt::LeftButton);
    // Disabling happens during the click itself; the posted message arrives once events are
    // processed.
    EXPECT_FALSE(b->isEnabled());
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.Count(util::WM_ZQ_STARTSIMULATION), 1);
    EXPECT_EQ(frame.Last(util::WM_ZQ_STARTSIMULATION)->l, 0);
    // A disabled button does nothing.
    view->OnButton(1119);
    // Without this a wrongly posted second message would still sit in the queue and the count of 1
    // would pass unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Count(util::WM_ZQ_STARTSIMULATION), 1);
    // The frame enables it again.
    QMetaObject::invokeMethod(view.get(), "EnableButton", Qt::DirectConnection, Q_ARG(int, 1119), Q_ARG(bool, true));
    EXPECT_TRUE(b->isEnabled());
    // 1117 is left out because it may ask the wizard question first; it has its own test.
    struct Row {
        int id;
        QEvent::Type message;
    } rows[] = {{1118, util::WM_ZQ_STARTMEASUREWIZARD}, {1120, util::WM_ZQ_STARTCOMPLIANCE},
                {1121, util::WM_ZQ_SHOWRESULTS}, {1122, util::WM_ZQ_VIEWCOMPLIANCEREPORT}};
    for (const Row& r : rows) {
        view->OnButton(r.id);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.Count(r.message), 1) << r.id;
        EXPECT_FALSE(view->Button(r.id)->isEnabled());
    }
}

TEST_F(ActionButtonsTest, WizardQuestionOnlyWithoutWizardData) {
    const int mainWiz = ZIV_GetDBComponentID("MainWiz");
    while (ZIV_GetNumObjects(mainWiz) > 0) ZIV_DeleteObject(mainWiz, 0);
    auto view = MakeView();
    // Without wizard data the question runs; its choice is the parameter.
    choice = 1;
    view->OnButton(1117);
    QCoreApplication::processEvents();
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(frame.Count(util::WM_ZQ_STARTWIZARD), 1);
    EXPECT_EQ(frame.Last(util::WM_ZQ_STARTWIZARD)->l, 1);
    // Cancel: nothing starts and the button can be clicked again.
    view->EnableButton(1117, true);
    choiceResult = QDialog::Rejected;
    view->OnButton(1117);
    QCoreApplication::processEvents();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(frame.Count(util::WM_ZQ_STARTWIZARD), 1);
    // No EnableButton call is needed before the next click, since a cancelled question leaves the
    // button enabled.
    EXPECT_TRUE(view->Button(1117)->isEnabled());
    // With wizard data: the schematic-design wizard (-1) without asking.
    ASSERT_NE(ZIV_CreateObject(mainWiz, "Wizard"), nullptr);
    view->OnButton(1117);
    QCoreApplication::processEvents();
    // The scripted answer is still Rejected, so a second start can come about only if the question
    // was skipped.
    EXPECT_EQ(questions, 2);
    ASSERT_EQ(frame.Count(util::WM_ZQ_STARTWIZARD), 2);
    EXPECT_EQ(frame.Last(util::WM_ZQ_STARTWIZARD)->l, -1);
    while (ZIV_GetNumObjects(mainWiz) > 0) ZIV_DeleteObject(mainWiz, 0);
}

TEST_F(ActionButtonsTest, NarrowViewGetsAHorizontalScrollRange) {
    auto wide = MakeView(400, 600);
    EXPECT_EQ(wide->horizontalScrollBar()->maximum(), 0);
    // X(40) is half the X(80) content width, so part of each button lies outside the view.
    auto narrow = MakeView(X(40), 200);
    EXPECT_GT(narrow->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(narrow->verticalScrollBar()->maximum(), 0);
    guitest::SaveGrab(narrow.get(), "narrow");
}

}  // namespace
