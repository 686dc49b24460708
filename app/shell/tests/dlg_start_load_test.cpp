// The start-up options dialog, offscreen.
#include "shell/dlg_start_load.h"
#include "shell/dlg_wizard_sd2dd.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "shell/zq2_app.h"
#include "util/ui_strings.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// The dialog reads its options from the shell's globals, so SetUp puts them into a known state
// with the options switched on, and each test turns off what it needs before it builds a dialog.
class StartLoad : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("TERMOVA_BIN_DIR");
        ASSERT_NE(util::LoadUIStrings(std::string(bin ? bin : ".") + "/Screens/UIStrings.txt"), 0);
        // The reset comes before the assignments below, which it would otherwise undo.
        shell::ResetAppContext();
        shell::g_strEditionTitle = "Termova";
        shell::g_bEnableWizards = shell::g_bAllowBlankSlate = 1;
        shell::g_bEnableDEERProcessing = shell::g_bEnableSkyWthrGen = 1;
        shell::g_pRecentFileList = nullptr;
    }
    // A test may point this at a vector of its own, which is gone when the test body ends; the
    // next test must not find the stale pointer.
    void TearDown() override { shell::g_pRecentFileList = nullptr; }
    // Maps each control's id to its vertical position, so that two dialogs built with different
    // options can be compared control by control.
    static std::map<int, int> Tops(const shell::CDlgStartLoad& d) {
        std::map<int, int> tops;
        for (int id : {1005, 1009, 1007, 1006, 1010, 1344, 1008, 1, 1037, 2}) tops[id] = d.Item(id)->y();
        return tops;
    }
};

// The buttons are wide enough for their texts, in one row inside the dialog.
TEST_F(StartLoad, ButtonsFitTheirTexts) {
    shell::CDlgStartLoad d;
    int right = 0;
    for (int id : {shell::CDlgStartLoad::kOK, shell::CDlgStartLoad::kOverview, shell::CDlgStartLoad::kExit}) {
        auto* b = static_cast<QPushButton*>(d.Item(id));
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << b->text().toStdString();
        // Starting from 0, each button must begin at or after the right edge of the one before it,
        // which rules out overlap and fixes the order. The 8 pixels above are the least room left
        // beside the text.
        EXPECT_GE(b->x(), right);
        right = b->x() + b->width();
    }
    EXPECT_LE(right, d.width());
}

TEST_F(StartLoad, AllOptionsOnMovesNothing) {
    shell::CDlgStartLoad all;
    shell::g_bEnableWizards = 0;
    // Built between the first dialog and the checks, to show that a dialog with a hidden option
    // does not disturb one that already exists.
    shell::CDlgStartLoad noWizards;
    shell::g_bEnableWizards = 1;
    // The same dialog built with everything on keeps the design positions.
    const auto tops = Tops(all);
    EXPECT_EQ(tops.at(1006), 116);
    EXPECT_EQ(tops.at(1), 230);
    // With the wizards enabled, -2 is the preselected choice; the next test expects -1 without
    // them.
    EXPECT_EQ(all.m_nChoice, -2);
    EXPECT_EQ(all.windowTitle().toStdString(), "Termova - Startup Options");
    all.show();
    guitest::SaveGrab(&all, "start-load");
    (void)noWizards;
}

TEST_F(StartLoad, WizardsOffMoveTheRestUpByOneGap) {
    shell::CDlgStartLoad all;
    const auto before = Tops(all);
    const int height = all.height();
    shell::g_bEnableWizards = 0;
    shell::CDlgStartLoad d;
    const auto after = Tops(d);
    // The distance between two neighbouring options is taken from the full dialog, so the test
    // does not depend on a pixel value.
    const int gap = before.at(1010) - before.at(1006);
    // The dialog is not shown, so isVisible would be false for every control. isVisibleTo tells
    // whether this one would appear with its parent.
    EXPECT_FALSE(d.Item(1006)->isVisibleTo(&d));
    EXPECT_FALSE(d.Item(1006)->isEnabled());
    // Everything below the hidden option moves up by one gap, the buttons included, while the
    // options above it stay. The dialog shrinks by the same amount.
    for (int id : {1010, 1344, 1008, 1, 1037, 2}) EXPECT_EQ(after.at(id), before.at(id) - gap) << id;
    for (int id : {1005, 1009, 1007}) EXPECT_EQ(after.at(id), before.at(id)) << id;
    EXPECT_EQ(d.height(), height - gap);
    EXPECT_EQ(d.m_nChoice, -1);
}

TEST_F(StartLoad, TwoOptionsOffMoveByTwoGaps) {
    shell::CDlgStartLoad all;
    const auto before = Tops(all);
    shell::g_bEnableDEERProcessing = 0;
    shell::g_bEnableSkyWthrGen = 0;
    shell::CDlgStartLoad d;
    const auto after = Tops(d);
    const int gap = before.at(1010) - before.at(1006);
    EXPECT_EQ(after.at(1006), before.at(1006));
    // The shifts add up: a control below both hidden options moves by two gaps, while 1006, above
    // them, stays.
    EXPECT_EQ(after.at(1008), before.at(1008) - 2 * gap);
    EXPECT_EQ(after.at(2), before.at(2) - 2 * gap);
}

TEST_F(StartLoad, RecentFilesThatExistAndTheIndexTheyReturn) {
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // folder.
    const fs::path dir = fs::path(testing::TempDir()) / ("recent-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "b.zq2") << "x";
    std::ofstream(dir / "d.zq2") << "x";
    // Entries 1 and 3 exist on disk, entry 0 does not, and entry 2 is empty. The combo box should
    // list two files and carry their positions in this vector, 1 and 3, not their rows 0 and 1.
    const std::vector<std::string> recent = {(dir / "a.zq2").string(), (dir / "b.zq2").string(), "",
                                             (dir / "d.zq2").string()};
    shell::g_pRecentFileList = &recent;
    shell::CDlgStartLoad d;
    ASSERT_EQ(d.RecentCombo()->count(), 2);
    EXPECT_EQ(d.RecentCombo()->itemData(0).toInt(), 1);
    EXPECT_EQ(d.RecentCombo()->itemData(1).toInt(), 3);
    EXPECT_EQ(d.m_nChoice, -2);  // a recent project is never the default
    d.RecentCombo()->setCurrentIndex(1);
    // Picking a file sets the choice to 0 for the moment; OnOK then replaces it with the file's
    // position in the recent list, here 3 for the second row.
    EXPECT_EQ(d.m_nChoice, 0);
    d.OnOK();
    EXPECT_EQ(d.m_nChoice, 3);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    fs::remove_all(dir);

    // The folder has just been removed, so no recent file is left, and both the combo box and its
    // option must be disabled.
    const std::vector<std::string> gone = {(dir / "a.zq2").string()};
    shell::g_pRecentFileList = &gone;
    shell::CDlgStartLoad none;
    EXPECT_EQ(none.RecentCombo()->count(), 0);
    EXPECT_FALSE(none.RecentCombo()->isEnabled());
    EXPECT_FALSE(none.Item(1005)->isEnabled());
}

TEST_F(StartLoad, CancelInWhichWizardKeepsTheDialogOpen) {
    shell::CDlgStartLoad d;
    d.show();
    bool answer = false;
    // Stands in for the wizard question. The answer is captured by reference, so the same dialog
    // can be refused first and accepted afterwards.
    d.m_chooseWizard = [&answer](int& wizard) {
        wizard = 1;
        return answer;
    };
    d.OnOK();
    EXPECT_TRUE(d.isVisible());
    answer = true;
    d.OnOK();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.m_nWizardChoice, 1);
    // The choice still says that a wizard was picked; which one is kept separately in
    // m_nWizardChoice.
    EXPECT_EQ(d.m_nChoice, -2);
}

// "Which Wizard?": each image button ends the dialog with its wizard; the
// descriptions are the UI strings of the two wizards.
TEST_F(StartLoad, WizardChoiceImageButtons) {
    struct Case { int button; int choice; const char* caption; };
    for (const Case& c : {Case{1222, 0, "Schematic Design Wizard"}, Case{1223, 1, "Design Development Wizard"}}) {
        shell::CDlgWizardChoice d;
        // Starts from a value neither button gives, since the default is 0 and would hide a first
        // button that sets nothing.
        d.m_nWizard = -1;
        d.show();
        auto* b = d.findChild<QPushButton*>(QString::number(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_EQ(b->text().toStdString(), c.caption);
        b->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.button;
        EXPECT_EQ(d.m_nWizard, c.choice);
    }
    shell::CDlgWizardChoice d;
    EXPECT_EQ(d.m_nWizard, 0);
    for (const char* id : {"1225", "1224"}) {
        auto* text = d.findChild<QLabel*>(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_FALSE(text->text().isEmpty()) << id;
    }
    EXPECT_NE(d.findChild<QLabel*>("1225")->text(), d.findChild<QLabel*>("1224")->text());
}

// The SD-to-DD conversion dialog: each image button's answer (table), the
// new file's question cancelled keeps the dialog open, the follow-up choice
// shown only when the caller leaves it open, the hover messages.
TEST_F(StartLoad, ConversionDialogButtons) {
    using D = shell::CDlgWizardSD2DD;
    struct Case { int button; int followUp; bool promptAnswers; bool accepted, convert; const char* path; int choice; };
    // The third row cancels the file question: the dialog must stay open with no path and no
    // conversion. The fourth answers it, and the path must come back. The last leaves the
    // follow-up open with -1 and picks entry 2, which must be returned.
    const Case cases[] = {{D::kConvert, 0, false, true, true, "", 0},
                          {D::kDontConvert, 0, false, true, false, "", 0},
                          {D::kConvertNew, 0, false, false, false, "", 0},
                          {D::kConvertNew, 0, true, true, true, "/p/New/New.zq2", 0},
                          {D::kConvert, -1, false, true, true, "", 2}};
    for (const Case& c : cases) {
        D d("Heading", "What happens", "h1", "h2", "h3", nullptr, c.followUp);
        d.m_promptForFile = [&c](std::string& path) {
            if (c.promptAnswers) path = "/p/New/New.zq2";
            return c.promptAnswers;
        };
        d.show();
        // A negative follow-up means that the caller leaves the decision to the user, so the combo
        // box appears; with 0 it stays hidden and 0 is returned unchanged.
        EXPECT_EQ(d.FollowUp()->isVisible(), c.followUp < 0);
        if (c.followUp < 0) {
            ASSERT_EQ(d.FollowUp()->count(), 3);
            EXPECT_EQ(d.FollowUp()->currentIndex(), 0);
            d.FollowUp()->setCurrentIndex(2);
        }
        d.Button(c.button)->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.button;
        EXPECT_EQ(d.isVisible(), !c.accepted) << c.button;
        EXPECT_EQ(d.m_bConvert, c.convert) << c.button;
        EXPECT_EQ(d.m_strProjectPath, c.path) << c.button;
        EXPECT_EQ(d.m_nFollowUp, c.choice) << c.button;
    }
    // Hovering a choice shows its message only; leaving hides it.
    D d("Heading", "What happens", "h1", "h2", "h3", nullptr, 0);
    d.show();
    for (int id : {D::kHover1, D::kHover2, D::kHover3}) EXPECT_FALSE(d.Hover(id)->isVisible());
    // The events are sent straight to the buttons, so the test does not depend on a real pointer.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(d.Button(D::kConvert), &enter);
    EXPECT_TRUE(d.Hover(D::kHover2)->isVisible());
    EXPECT_EQ(d.Hover(D::kHover2)->text().toStdString(), "h2");
    EXPECT_EQ(d.Hover(D::kHover2)->x(), d.Button(D::kConvert)->x());
    // No leave event is sent to the first button, so entering the second must itself hide the
    // first message.
    QApplication::sendEvent(d.Button(D::kDontConvert), &enter);
    EXPECT_FALSE(d.Hover(D::kHover2)->isVisible());
    EXPECT_TRUE(d.Hover(D::kHover3)->isVisible());
    QApplication::sendEvent(d.Button(D::kDontConvert), &leave);
    EXPECT_FALSE(d.Hover(D::kHover3)->isVisible());
    // The buttons' texts are the system's own.
    EXPECT_EQ(d.Button(D::kConvert)->text().toStdString(), "Convert This Project");
    // Help: the message, the dialog stays.
    std::string message;
    // Replaces the message box with a capture, so that Help does not block the test.
    d.m_message = [&message](const std::string& t) { message = t; };
    d.Button(D::kHelp)->click();
    EXPECT_EQ(message, "Help information for this topic not yet available.");
    EXPECT_TRUE(d.isVisible());
}

TEST_F(StartLoad, ExitAndDisplayNames) {
    shell::CDlgStartLoad d;
    d.OnExit();
    // Leaving through Exit has its own value, distinct from the preselected choices -1 and -2.
    EXPECT_EQ(d.m_nChoice, -10);
    // The home folder and the separator after it are dropped; a path outside the home folder is
    // shown whole.
    EXPECT_EQ(shell::CDlgStartLoad::DisplayName("/home/u/Projects/a.zq2", "/home/u"), "Projects/a.zq2");
    EXPECT_EQ(shell::CDlgStartLoad::DisplayName("/data/a.zq2", "/home/u"), "/data/a.zq2");
    // This path has 91 characters: a slash, 80 letters and the 10 of "/House.zq2". The shown form
    // may have 55 at most and must still end with the complete file name.
    const std::string longPath = "/" + std::string(80, 'x') + "/House.zq2";
    const std::string shown = shell::CDlgStartLoad::DisplayName(longPath, "/home/u");
    EXPECT_LE(shown.size(), 55u);
    EXPECT_EQ(shown.substr(shown.size() - 10), "/House.zq2");
}

}  // namespace
