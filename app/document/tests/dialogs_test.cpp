// The new-project options dialog and the create-project-from-input-file
// dialog, offscreen, with scripted message boxes and file dialogs.
#include "document/dlg_file_new.h"
#include "document/dlg_vetra_to_project.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"

#include "gui_test/grab.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "doc_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using shell::CDlgFileNew;
using shell::CDlgVetraToProject;

using doctest::BinDir;

// Runs the two project dialogs against a throwaway folder tree and a settings file written for
// each test. SetUp builds the tree first, since WriteIni puts its paths into the settings and the
// dialogs read folders and remembered files from there when constructed. Tests then set fields or
// click buttons, and check the dialog's members, its result and the texts that ScriptedBoxes
// collects in boxes. Replies are taken from answers, one per box, so a test queues them before it
// calls OnOK.
class DialogTest : public ::testing::Test, public doctest::ScriptedBoxes {
public:
    void SetUp() override {
        shell::ResetAppContext();
        dir_ = doctest::TestFolder("dlg");
        // TestFolder only clears the path and returns it; create_directories makes dir_ along with
        // the first subfolder. This has to come before the files below, because an ofstream does
        // not create missing folders.
        for (const char* d : {"Projects", "Weather", "Engine", "Data"}) fs::create_directories(dir_ / d);
        std::ofstream(dir_ / "Weather/City.bin") << "w";
        std::ofstream(dir_ / "Engine/UserLib.dat") << "l";
        std::ofstream(dir_ / "Data/Office.inp") << "\"Office\" = SPACE ..\n";
        // These keys land in the [paths] section, as WriteIni appends its argument there without a
        // new section header.
        WriteIni("LastSimWthr=City.bin\nLastUserLib=UserLib.dat\n");
        ASSERT_NE(util::LoadUIStrings(BinDir() + "/Screens/UIStrings.txt"), 0);
        InstallBoxes();
        shell::g_strEditionTitle = "Termova";
    }
    void TearDown() override {
        // The hook set by the browse test captures that test's locals by reference. They are gone
        // by the time TearDown runs, so the hook must not outlive the test.
        shell::SetFileDialogHook(nullptr);
        RemoveBoxes();
        fs::remove_all(dir_);
    }
    // Replaces the whole settings file, so a caller must pass every remembered file it still
    // wants. The stream is a temporary and closes at the end of its statement, which leaves the
    // file complete before the settings code is pointed at it. That code gets the path without its
    // extension.
    void WriteIni(const std::string& extra) {
        std::ofstream(dir_ / "termova.INI") << "[paths]\nProjectPath=" << (dir_ / "Projects").string()
                                            << "/\nWeatherPath=" << (dir_ / "Weather").string()
                                            << "/\nKelvoPath=" << (dir_ / "Engine").string() << "/\n"
                                            << extra;
        util::InitINIFilePaths((dir_ / "termova").string());
        util::SetCurrentINIIndex(0);
    }
    // The trailing slash matches the form written to the settings and lets tests append a file
    // name directly, as the expected box texts do.
    std::string Folder(const char* name) const { return (dir_ / name).string() + "/"; }
    // Changes the widget and not the dialog's member, so a following OnOK has to pick the text up
    // from the field as it would after typing. The id must belong to a QLineEdit, otherwise the
    // cast gives null.
    static void SetEdit(CDlgVetraToProject& d, int id, const std::string& text) {
        qobject_cast<QLineEdit*>(d.Item(id))->setText(QString::fromStdString(text));
    }
    fs::path dir_;
};

// ---- New Project Options ----------------------------------------------------------------

TEST_F(DialogTest, FileNewKeepsTheWizardChoiceOpenWhenItIsCancelled) {
    CDlgFileNew d(nullptr, 0);
    EXPECT_EQ(d.windowTitle().toStdString(), "Termova - New Project Options");
    EXPECT_EQ(qobject_cast<QRadioButton*>(d.Item(CDlgFileNew::kWizardRadio))->text().toStdString(),
              util::GetUIString(23, 1));
    d.show();
    int asked = 0;
    bool answer = false;
    // The stub fills in a kind even when it reports a cancel. That is how the test shows that
    // m_nWizardKind stays -1 until the choice succeeds. Capturing answer by reference lets the
    // second click on OK succeed without a new stub.
    d.m_chooseWizard = [&](int& kind) {
        ++asked;
        kind = 1;
        return answer;
    };
    guitest::SaveGrab(&d, "options");
    qobject_cast<QPushButton*>(d.Item(CDlgFileNew::kOK))->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.isVisible());
    // QDialog::Rejected is also 0, so this value alone would not tell an open dialog from a
    // cancelled one; the visibility check above does.
    EXPECT_EQ(d.result(), 0);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.Item(CDlgFileNew::kWizardRadio))->isChecked());
    EXPECT_EQ(d.m_nWizardKind, -1);
    answer = true;
    qobject_cast<QPushButton*>(d.Item(CDlgFileNew::kOK))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_nChoice, 0);
    EXPECT_EQ(d.m_nWizardKind, 1);
}

TEST_F(DialogTest, FileNewBlankClosesAtOnce) {
    // The title is composed in the constructor, so the edition name must be cleared before the
    // dialog exists for the prefix and its dash to drop out.
    shell::g_strEditionTitle.clear();
    CDlgFileNew d(nullptr, 1);
    EXPECT_EQ(d.windowTitle().toStdString(), "New Project Options");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.Item(CDlgFileNew::kBlankRadio))->isChecked());
    d.show();
    int asked = 0;
    // Would accept if it were called, so only the count of 0 at the end proves that OK with the
    // blank choice never asks for a wizard.
    d.m_chooseWizard = [&](int&) { return ++asked > 0; };
    qobject_cast<QRadioButton*>(d.Item(CDlgFileNew::kWizardRadio))->click();
    EXPECT_EQ(d.m_nChoice, 0);
    qobject_cast<QRadioButton*>(d.Item(CDlgFileNew::kBlankRadio))->click();
    qobject_cast<QPushButton*>(d.Item(CDlgFileNew::kOK))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_nChoice, 1);
    EXPECT_EQ(asked, 0);
}

// ---- Create Project from Vetra File ------------------------------------------------------

TEST_F(DialogTest, ProposalAvoidsExistingProjects) {
    const std::string input = (dir_ / "Data/Office.inp").string();
    {
        CDlgVetraToProject d(nullptr, input);
        EXPECT_EQ(d.m_strProjectName, "Office");
        EXPECT_EQ(d.m_strProjectFile, "Office/Office.zq2");
        EXPECT_EQ(d.m_strWeatherFile, "City.bin");
        EXPECT_EQ(d.m_strUserLibrary, "UserLib.dat");
        EXPECT_EQ(d.m_strProjectsFolder, Folder("Projects"));
        d.show();
        guitest::SaveGrab(&d, "create-project");
    }
    // A name counts as taken when either of its files exists. Office.zq2 moves the proposal to
    // Office2, and then Office2.inp alone, with no project file beside it, moves it on to Office3.
    fs::create_directories(dir_ / "Projects/Office");
    std::ofstream(dir_ / "Projects/Office/Office.zq2") << "x";
    // The proposal is worked out on construction, so each new state of the folder needs a new
    // dialog.
    EXPECT_EQ(CDlgVetraToProject(nullptr, input).m_strProjectName, "Office2");
    fs::create_directories(dir_ / "Projects/Office2");
    std::ofstream(dir_ / "Projects/Office2/Office2.inp") << "x";
    CDlgVetraToProject d(nullptr, input);
    EXPECT_EQ(d.m_strProjectName, "Office3");
    EXPECT_EQ(d.m_strProjectFile, "Office3/Office3.zq2");
}

// The fields show a file of the weather or projects folder unclipped.
TEST_F(DialogTest, CreateProjectFieldsShowTheirFiles) {
    WriteIni("LastSimWthr=City.bin\nLastUserLib=UserLib.dat\n");
    CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
    d.show();
    // Lets the pending layout events run, so that width() below is the size the field really gets.
    QCoreApplication::processEvents();
    for (int id : {CDlgVetraToProject::kProjectFile, CDlgVetraToProject::kWeatherFile}) {
        auto* edit = static_cast<QLineEdit*>(d.Item(id));
        edit->setText("Chicago_IL_TMY3_long_name.bin");
        // The text must fit with more than 8 pixels to spare, not just touch the edges.
        EXPECT_GT(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8) << id;
    }
}

// A weather file not remembered (or gone) gives way to the first weather
// year of the folder, so a fresh installation can create a project with what
// it offers; only an empty folder leaves the placeholder.
TEST_F(DialogTest, MissingRememberedFilesGiveWayToTheFirstWeatherYear) {
    // Neither file exists. The folder will hold Austin.bin, City.bin and Zurich.bin, so the first
    // by name is Austin.bin although it is created last. The user library gets no such substitute
    // and falls back to its placeholder.
    WriteIni("LastSimWthr=Gone.bin\nLastUserLib=x.d\n");
    std::ofstream(dir_ / "Weather/Zurich.bin") << "w";
    std::ofstream(dir_ / "Weather/Austin.bin") << "w";
    std::ofstream(dir_ / "Weather/notes.txt") << "n";
    {
        CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
        EXPECT_EQ(d.m_strWeatherFile, "Austin.bin");
        EXPECT_EQ(d.m_strUserLibrary, "<enter user library file name>");
        d.OnOK();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "User Library file not found.\n\n   " + Folder("Engine") + "<enter user library file name>");
        EXPECT_EQ(d.m_nFocus, CDlgVetraToProject::kUserLibrary);
    }
    EXPECT_EQ(shell::FirstWeatherFile(Folder("Weather")), "Austin.bin");
    fs::remove_all(dir_ / "Weather");
    fs::create_directories(dir_ / "Weather");
    EXPECT_EQ(shell::FirstWeatherFile(Folder("Weather")), "");
    boxes.clear();
    CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
    EXPECT_EQ(d.m_strWeatherFile, "<enter weather file name>");
    // Both the weather file and the user library are placeholders now, yet one box appears and it
    // is about the weather: that check comes first, and OnOK stops at the first failure.
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Weather file not found.\n\n   " + Folder("Weather") + "<enter weather file name>");
    EXPECT_EQ(d.m_nFocus, CDlgVetraToProject::kWeatherFile);
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// The input file already lies where its project would go. The proposal still avoids that name, but
// typing it is accepted without a question: no Office.zq2 exists, and the Office.inp found there
// is the input itself.
TEST_F(DialogTest, InputFilesOwnPlaceIsNoReplacement) {
    fs::create_directories(dir_ / "Projects/Office");
    const std::string input = (dir_ / "Projects/Office/Office.inp").string();
    std::ofstream(input) << "\"Office\" = SPACE ..\n";
    CDlgVetraToProject d(nullptr, input);
    EXPECT_EQ(d.m_strProjectFile, "Office2/Office2.zq2");  // the input copy's place is taken
    SetEdit(d, CDlgVetraToProject::kProjectFile, "Office/Office.zq2");
    d.OnOK();
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(DialogTest, ReplaceQuestions) {
    fs::create_directories(dir_ / "Projects/Old");
    std::ofstream(dir_ / "Projects/Old/Old.zq2") << "x";
    std::ofstream(dir_ / "Projects/Old/Old.inp") << "x";
    const std::string p = Folder("Projects") + "Old/Old.zq2", i = Folder("Projects") + "Old/Old.inp";
    CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
    SetEdit(d, CDlgVetraToProject::kProjectFile, "Old/Old.zq2");
    // One answer per expected question. The No leaves the dialog usable with the focus on the
    // project field, so the same object can be tried again below.
    answers = {platform::IDNO};
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Do you want to replace the existing Project and Vetra Input files?\n\n   " + p + "\n   " + i);
    EXPECT_EQ(d.m_nFocus, CDlgVetraToProject::kProjectFile);
    EXPECT_NE(d.result(), QDialog::Accepted);
    // With only the project file left, the next question names that file alone.
    fs::remove(dir_ / "Projects/Old/Old.inp");
    answers = {platform::IDYES};
    d.OnOK();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Do you want to replace the existing Project file?\n\n   " + p);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// The full weather path at 128 characters passes, at 129 fails.
TEST_F(DialogTest, WeatherPathLengthLimit) {
    const std::string folder = Folder("Weather");
    // Guarantees stems of at least 7 characters and keeps the unsigned subtractions below from
    // wrapping around.
    ASSERT_LT(folder.size() + 10, 128u);
    // The 4 is the length of ".bin". With a folder of 60 characters the stems have 64 and 65,
    // giving full paths of 128 and 129.
    const std::string pass(128 - folder.size() - 4, 'a'), fail(129 - folder.size() - 4, 'b');
    std::ofstream(folder + pass + ".bin") << "w";
    // The overlong file really exists, so its refusal comes from the length and not from a missing
    // file.
    std::ofstream(folder + fail + ".bin") << "w";
    CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
    SetEdit(d, CDlgVetraToProject::kWeatherFile, fail + ".bin");
    d.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Weather file cannot exceed 128 characters.\n\n   " + folder + fail + ".bin");
    EXPECT_EQ(d.m_nFocus, CDlgVetraToProject::kWeatherFile);
    SetEdit(d, CDlgVetraToProject::kWeatherFile, pass + ".bin");
    d.OnOK();
    // Still the one box from the first attempt, so the second OK raised none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Illegal names are refused before any replace question.
TEST_F(DialogTest, IllegalProjectFileNames) {
    fs::create_directories(dir_ / "Projects/Other");
    // Gives a replace question something to ask about: on disk "Other//Other.zq2" would reach this
    // very file, but the name must be refused first.
    std::ofstream(dir_ / "Projects/Other/Other.zq2") << "x";
    for (const char* name : {"..\\Other\\Other.zq2", "../Other/Other.zq2", "C:\\Other\\Other.zq2",
                             "Other\\\\Other.zq2", "/tmp/Other.zq2", "Other//Other.zq2"}) {
        CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
        SetEdit(d, CDlgVetraToProject::kProjectFile, name);
        boxes.clear();
        d.OnOK();
        ASSERT_EQ(boxes.size(), 1u) << name;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(boxes[0].rfind("Illegal project file name.\n\n   ", 0), 0u) << name;
        EXPECT_EQ(d.m_nFocus, CDlgVetraToProject::kProjectFile);
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
}

TEST_F(DialogTest, CancelEmptiesTheProjectFile) {
    CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
    d.show();
    SetEdit(d, CDlgVetraToProject::kProjectFile, "Typed/Typed.zq2");
    qobject_cast<QPushButton*>(d.Item(CDlgVetraToProject::kCancel))->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Cancel discards both the typed name and the proposed one, so an empty project file goes
    // together with Rejected.
    EXPECT_TRUE(d.m_strProjectFile.empty());
}

TEST_F(DialogTest, BrowseButtonsStayInTheirFolders) {
    CDlgVetraToProject d(nullptr, (dir_ / "Data/Office.inp").string());
    std::vector<shell::FileDialogRequest> requests;
    std::string answer;
    // Stands in for the user's pick: returning true means a file was chosen, and answer is read at
    // each call, so the test changes it between browses. The requests are copied for the checks at
    // the end.
    shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        requests.push_back(r);
        path = answer;
        return true;
    });
    answer = (dir_ / "Elsewhere/W.bin").string();
    d.OnBrowseWeatherFile();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Weather file must reside under the Kelvo weather files directory.\n\n   " + Folder("Weather"));
    // A pick outside the folder is reported and the former value stays.
    EXPECT_EQ(d.m_strWeatherFile, "City.bin");
    // This file does not exist either; browsing checks only where the path lies, then stores the
    // part below the folder, subfolder included.
    answer = Folder("Weather") + "Sub/Other.bin";
    d.OnBrowseWeatherFile();
    EXPECT_EQ(d.m_strWeatherFile, "Sub/Other.bin");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.Item(CDlgVetraToProject::kWeatherFile))->text().toStdString(), "Sub/Other.bin");
    answer = Folder("Engine") + "Lib2.dat";
    d.OnBrowseUserLibrary();
    EXPECT_EQ(d.m_strUserLibrary, "Lib2.dat");
    answer = (dir_ / "Nowhere/P.zq2").string();
    d.OnBrowseProjectFile();
    EXPECT_EQ(boxes.back(), "New project file must reside under the main projects directory.\n\n   " + Folder("Projects"));
    // Two weather requests, one library and one project, in that order, which is why the checks
    // below use indexes 0, 2 and 3.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].startFolder, Folder("Weather"));
    EXPECT_EQ(requests[0].defaultSuffix, "bin");
    EXPECT_TRUE(requests[0].fileMustExist);
    EXPECT_EQ(requests[0].filters[0].first, "Kelvo.2 Weather Files (*.bin)");
    EXPECT_EQ(requests[2].startFolder, Folder("Engine"));
    EXPECT_EQ(requests[3].filters[0].first, "Termova Project Files (*.zq2)");
    EXPECT_EQ(requests[3].initialFile, "Office/Office.zq2");
}

}  // namespace
