// The road tests' driver: the program started by its own start-up path in a
// fresh user configuration and projects folder, with the user's answers
// scripted the way a user gives them: message boxes answered by the
// application's answerer (an unexpected box fails the road), modal dialogs
// and popup menus worked on once they show, file dialogs answered with a
// path. Grabs of the main steps land in the road's output folder.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CSolvaneWizardDlg;

class QDialog;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

namespace shell {
class CMainFrame;
class CZq2App;
}  // namespace shell
namespace screens {
class CZqCtrlEdit;
class CZqCtrlComboBox;
}  // namespace screens
namespace views {
class CTreeViewProject;
}  // namespace views
namespace parametric {
class CParametricRun;
class CParametricRunSet;
}  // namespace parametric

namespace road {

namespace fs = std::filesystem;

// The build's program folder and the source tree.
std::string Bin();
std::string Source();

class ProgramRoad : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A setting of the user's own (their INI file under $XDG_CONFIG_HOME),
    // made before the program starts.
    void UserSetting(const std::string& section, const std::string& key, const std::string& value);

    // Starts the program as main does (its start-up path, the build's
    // program folder); false when start-up stopped.
    bool Start(const QStringList& arguments = {});
    // Starts the program and opens examples/office.inp through the start-up
    // dialog's "open an input file" choice, as a user does; asserts that the
    // project opened.
    void StartWithTheExampleOffice();
    // The same with another input file (and the program's arguments).
    void StartWithTheInput(const std::string& input, const QStringList& arguments = {});
    // The openings wizard project (road-data/openings.zq2) copied into the
    // projects folder and opened on the command line; the frame 1200 x 780.
    void StartWithTheOpeningsProject();
    // Tools > Design Development Wizard on the openings project (made by the
    // schematic-design wizard, so converted first), the navigator's Edit
    // Shell..., the shell's screens paged on to `screen` and its `button`
    // pressed, the question (when not null) answered Yes. Once `opened` holds
    // (the editor's script sets it), `after` runs on the screen and the
    // wizard is cancelled. The editor's script is given after this, then the
    // menu chosen (`ChooseMenu("Tools", "Design Development Wizard")`).
    void ThroughTheShellScreen(int screen, const char* button, const char* question, const bool& opened,
                               std::function<void()> after);
    // The same road to the shell's `screen`, where `onScreen` runs; then the
    // wizard is cancelled.
    void OnTheShellScreen(int screen, std::function<void(CSolvaneWizardDlg&)> onScreen);
    // File > Exit, then the application's shut-down.
    void Quit();
    bool Running() const { return running_; }
    shell::CMainFrame* Frame() const;
    // The project tree, and a module chosen by its navigation button (the
    // tree built for it).
    views::CTreeViewProject* Tree() const;
    void OpenModule(int module);
    // A dialog's push button by control id, its shown edit and its combo box
    // bound to a keyword of a command (null for none).
    static QPushButton* ButtonOf(QWidget& dialog, int id);
    static screens::CZqCtrlEdit* KeywordEdit(QWidget& dialog, const char* command, const char* keyword);
    static screens::CZqCtrlComboBox* KeywordCombo(QWidget& dialog, const char* command, const char* keyword);
    shell::CZq2App& App() const;

    // The next message box whose text holds the words is answered so; any
    // other box fails the road (and gets the safe answer).
    void ExpectBox(const std::string& words, int answer);
    // The next modal dialog of the name (its object name or class) is given to the
    // script once it shows; the script answers it (OK, Cancel, ...). A modal
    // dialog nobody scripted fails the road and is closed.
    void OnDialog(const std::string& objectName, std::function<void(QDialog&)> script);
    // The next popup menu gets its item of that text triggered.
    void OnMenu(const std::string& itemText);
    // The same, with a check run while that menu shows (before the choice).
    void OnMenu(const std::string& itemText, std::function<void(QMenu&)> whileShown);
    // The next file dialog answers this path.
    void AnswerFile(const std::string& path);
    // The menu bar's menu of that title (without its '&') opened by a click
    // and its item of that text chosen.
    void ChooseMenu(const QString& title, const std::string& item);

    // Keys pressed in the main window (with the keyboard's focus).
    void PressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // The tree's item of that text (the last one when several) clicked, then
    // its menu's "Properties..." chosen (the properties dialog opens).
    void OpenTreeItemProperties(const std::string& itemText);

    // The inputs a compliance-only analysis of the office needs: the site's
    // climate region and location code (3) given, the project's analysis
    // type set to compliance only.
    void GiveComplianceOnlyInputs();

    // The project's kinds of geometry shown in 3-D (the Project's
    // Render3DObjtype elements stored as its data form stores them, the
    // frame told as after that edit): floors, spaces, exterior walls, roofs
    // and windows unless others are given.
    void ShowInThreeD(std::vector<int> kinds = {0, 1, 4, 7, 12});
    // The open project given the build's Chicago year ([paths] WeatherPath
    // and its WeatherFile), saved with its input file and left unmodified;
    // the project's path.
    std::string SaveTheProjectWithItsWeather();
    // In "Initiate Batch Processing" (531): the directives file typed into
    // its field; the log file the dialog then proposes.
    static std::string TypeBatchDirectives(QDialog& dialog, const std::string& directives);

    // Lets the program run until the condition holds (false after the time).
    bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000);
    // Lets the program run for the time, and until no script is waiting.
    void Settle(int milliseconds = 50);
    bool ScriptsDone() const { return dialogs_.empty() && menus_.empty() && boxes_.empty() && files_.empty(); }

    // Saves the widget's picture as <road's output folder>/<n>-<name>.png.
    std::string Grab(QWidget* widget, const std::string& name);

    // The road's folders.
    fs::path dir_, config_, projects_;
    // The desktop the road runs on (its work area), set before Start.
    QSize screen_{1280, 800};
    std::vector<std::string> boxLog_;

private:
    void Poll();
    struct DialogScript {
        std::string objectName;
        std::function<void(QDialog&)> script;
    };
    struct BoxAnswer {
        std::string words;
        int answer;
    };
    std::deque<DialogScript> dialogs_;
    std::deque<std::string> menus_;
    std::deque<std::function<void(QMenu&)>> menuChecks_;  // parallel to menus_
    std::deque<BoxAnswer> boxes_;
    std::deque<std::string> files_;
    QTimer* poll_ = nullptr;
    QWidget* unscripted_ = nullptr;
    int unscriptedTicks_ = 0;
    // The dialogs whose scripts are running now: a script that clicks a
    // button doing long work (a series of runs) keeps its dialog on the
    // screen meanwhile, which is not a dialog nobody expects.
    std::vector<const QWidget*> scripting_;
    int grabs_ = 0;
    bool running_ = false;
};

// A child of the widget by object name (the dialogs name their controls by
// their identifiers), null when there is none.
QWidget* Child(QWidget* parent, const std::string& objectName);

// A parametric run of one number change of a command's keyword on all its
// components (on the run it is based on, or none).
parametric::CParametricRun* AddParametricRun(parametric::CParametricRunSet& runs, const std::string& label,
                                             const std::string& name, const char* command, const char* keyword,
                                             float value, parametric::CParametricRun* base);

// A copy of examples/office.inp with two skylights, 4 x 5 ft on the South
// roof and 6 x 10 ft on the Core roof (80 ft2 over the 6,000 ft2 of the five
// spaces' tops), written as "skylit.inp" in the folder; its path.
std::string WriteSkylitOffice(const fs::path& folder);

// The year's total of a listing's PS-E page for all electric meters (kWh)
// or all fuel meters (MBtu): the last number of its YEAR line (-1 when the
// listing has none).
double YearTotal(const std::string& listing, bool electric);

}  // namespace road
