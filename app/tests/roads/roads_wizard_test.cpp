// The building wizard as a user meets it: File > New from the office, "Which
// Wizard?" OK, the schematic-design wizard's screens filled (typing, Next),
// Finish: the project saved under Projects/<name>/<name>.zq2.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "pondwick/wizard_dialog.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace road {
namespace {

class WizardRoad : public ProgramRoad {
protected:
    void OpenTheOffice() { StartWithTheExampleOffice(); }
    static void Type(CSolvaneDlg& d, const char* property, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(d.ControlOf(property));
        ASSERT_NE(edit, nullptr) << property;
        // The user clicks into the field, types over it and tabs on.
        QApplication::setActiveWindow(&d);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static int Int(const char* property) {
        int v = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(property), &v, -1, -1, -1);
        return v;
    }
};

TEST_F(WizardRoad, SchematicDesignWizardMakesTheProject) {
    ASSERT_NO_FATAL_FAILURE(OpenTheOffice());
    std::vector<int> shown;
    OnDialog("shell::CDlgWizardChoice", [this](QDialog& d) {
        Grab(&d, "which-wizard");
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [this, &shown](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString().find("Schematic Design Wizard") != std::string::npos, true);
        ASSERT_EQ(d.ScreenNumber(), 1);
        Type(d, "Project:Name", "Two Storey Office");
        std::string typed;
        ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), typed, 1, 0, -1, -1);
        EXPECT_EQ(typed, "Two Storey Office");
        Grab(&d, "screen-01");
        for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard) {
            shown.push_back(d.ScreenNumber());
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
            if (d.ScreenNumber() == 2) {
                Type(d, "ShellWiz:FloorArea", "10000");
                Type(d, "ShellWiz:FlrsAboveGrade", "2");
                Grab(&d, "screen-02");
            }
        }
        shown.push_back(d.ScreenNumber());
        Grab(&d, "screen-last");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    ExpectBox("Save changes to", platform::IDNO);
    ExpectBox("replaces the building description", platform::IDOK);
    // The new project's file is not the new name's: the file name dialog
    // asks, the new name (its first choice) taken.
    OnDialog("CDlgPostWizFileName", [this](QDialog& d) {
        Grab(&d, "post-wizard-file-name-new");
        EXPECT_TRUE(static_cast<QAbstractButton*>(Child(&d, "1046"))->isChecked());
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    // The conversion is whole, but the shell the wizard's own set-up makes
    // cannot be read by it yet (the set-up builds no zone groups or
    // activity areas): the generation fails with the conversion's messages
    // and 10/22, and the project opens all the same.
    ExpectBox("Error retrieving ShellWiz properties", platform::IDOK);
    ExpectBox("No ShellWiz components exist", platform::IDOK);
    ExpectBox("could not be generated from the wizard data", platform::IDOK);
    ChooseMenu("File", "New");
    const fs::path project = projects_ / "Two Storey Office" / "Two Storey Office.zq2";
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && fs::exists(project); }, 20000)) << "no wizard project";
    Settle(200);
    // The screens of the schematic-design list, 1 to 20 but 9, in order.
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n)
        if (n != 9) expected.push_back(n);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    std::string name;
    ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), name, 1, 0, -1, -1);
    EXPECT_EQ(name, "Two Storey Office");
    EXPECT_FALSE(Frame()->m_bWizardScreenRunning);
    Grab(Frame(), "wizard-project");

    // Tools > Schematic Design Wizard again on the open wizard project: the
    // name changed on screen 1, Finish: the post-wizard file name dialog
    // asks; "Keep Existing Name" saves over the open file.
    ExpectBox("replaces the building description", platform::IDOK);
    OnDialog("CSolvaneWizardDlg", [this](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        // The wizard opens where it was left: the last screen; Back to the first.
        EXPECT_EQ(d.ScreenNumber(), 20);
        for (int guard = 0; guard < 30 && d.BackButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.BackButton(), Qt::LeftButton);
        ASSERT_EQ(d.ScreenNumber(), 1);
        Type(d, "Project:Name", "Renamed Office");
        for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    OnDialog("CDlgPostWizFileName", [this](QDialog& d) {
        Grab(&d, "post-wizard-file-name");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1048")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ExpectBox("Error retrieving ShellWiz properties", platform::IDOK);
    ExpectBox("No ShellWiz components exist", platform::IDOK);
    ExpectBox("could not be generated from the wizard data", platform::IDOK);
    const auto before = fs::last_write_time(project);
    ChooseMenu("Tools", "Schematic Design Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && fs::last_write_time(project) != before; }, 20000))
        << "the open file was not saved again";
    Settle(200);
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    EXPECT_FALSE(fs::exists(projects_ / "Renamed Office"));
    std::string marker;
    ZIV_SetDataString(ZIV_GetDatabaseID("Project:NotProjFile"), marker, 1, 0, -1, -1);
    EXPECT_EQ(marker, "Renamed Office");
}

}  // namespace
}  // namespace road
