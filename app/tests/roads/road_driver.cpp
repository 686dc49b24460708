/*
 * Plays the user against the program, which runs in the test's own process in a fresh folder for
 * each test. A road queues its answers before the action that needs them. Message boxes and file
 * dialogs take theirs through hooks set in SetUp, while popup menus and modal dialogs are found by
 * a timer that calls Poll. Each queue is worked strictly from its front, but the queues are
 * independent, so order counts only within one kind. WaitUntil and Settle turn the event loop so
 * that the timer can fire, and TearDown fails the test for each answer nobody asked for.
 */
#include "road_driver.h"

#include "cindrel/model.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "pondwick/wizard_dialog.h"
#include "gui_test/grab.h"
#include "orlimo/orlimo.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "shell/dlg_wizard_sd2dd.h"
#include "shell/frame_commands.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "util/file_edit_ctrl.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "views/program.h"
#include "views/tree_view_project.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "screens/bound_controls.h"
#include "parametric/parametric_run.h"
#include "shell/nav_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <unistd.h>

namespace road {

// Without the variable the working directory counts as the program folder, and Source() then takes
// its parent, which fits a run started in a build folder inside the source tree.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return fs::absolute(v ? v : ".").lexically_normal().string();
}

std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return fs::absolute(v ? v : "..").lexically_normal().string();
}

// The search covers all descendants, not just direct children. A null parent gives null, so
// lookups can be chained.
QWidget* Child(QWidget* parent, const std::string& objectName) {
    return parent ? parent->findChild<QWidget*>(QString::fromStdString(objectName)) : nullptr;
}

// Builds run, component and keyword from the outside in, each with a plain pointer to its parent,
// then hands ownership up from the inside out. The set owns the result, so the returned pointer is
// borrowed.
parametric::CParametricRun* AddParametricRun(parametric::CParametricRunSet& runs, const std::string& label,
                                             const std::string& name, const char* command, const char* keyword,
                                             float value, parametric::CParametricRun* base) {
    auto run = std::make_unique<parametric::CParametricRun>(&runs, name, label, 1);
    run->BaseRun = base;
    auto change = std::make_unique<parametric::CParametricComponent>(run.get());
    change->m_kind = 1;
    // The keyword below gets only its name, an index and this component, so the command is filled
    // in before Resolve looks the keyword up.
    change->Command = KLOOMGetVetraCommandIndex(command, 0);
    change->CommandTypeName = command;
    auto k = std::make_unique<parametric::CParametricKeyword>(change.get());
    k->Name = keyword;
    k->ArrayIndex = 1;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // keyword that does not resolve fails the test, yet the run is still added.
    EXPECT_TRUE(k->Resolve()) << keyword;
    k->NumericValue = value;
    change->AddKeyword(std::move(k));
    run->AddComponent(std::move(change));
    // Taken before the move, which leaves run null.
    parametric::CParametricRun* raw = run.get();
    runs.AddRun(std::move(run));
    return raw;
}

void ProgramRoad::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep test processes running side by side apart. The removal below
    // clears what an earlier process with the same id may have left.
    dir_ = fs::path(::testing::TempDir()) / ("road-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    config_ = dir_ / "config";
    projects_ = dir_ / "Projects";
    fs::create_directories(config_);
    fs::create_directories(projects_);
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    // The user's one setting: where the projects go.
    fs::create_directories(config_ / "termova");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program can read it.
    std::ofstream(config_ / "termova" / "termova.INI") << "[paths]\nProjectPath=" << projects_.string() << "/\n";

    shell::SetMessageBoxAnswerer([this](const platform::MessageBoxRequest& r) {
        boxLog_.push_back(r.caption + ": " + r.text);
        // Only the front entry is compared, by a case-sensitive search in the box's text and not
        // its caption. A box that matches a later entry therefore still counts as unexpected.
        if (!boxes_.empty() && r.text.find(boxes_.front().words) != std::string::npos) {
            const int answer = boxes_.front().answer;
            boxes_.pop_front();
            return answer;
        }
        ADD_FAILURE() << "an unexpected message box: " << r.caption << ": " << r.text;
        // ADD_FAILURE does not stop the test, so the program still needs an answer to go on with.
        return platform::SafeDefaultAnswer(r.style);
    });
    shell::SetFileDialogHook([this](const shell::FileDialogRequest& request, std::string& path) {
        if (files_.empty()) {
            ADD_FAILURE() << "an unexpected file dialog: " << request.title;
            return false;
        }
        // The request is not compared with anything: paths are handed out purely in the order they
        // were queued.
        path = files_.front();
        files_.pop_front();
        return true;
    });
    // The timer also fires inside the nested event loops of modal dialogs and menus, which is how
    // Poll can work them while the call that opened them is still blocked. It has no parent, so
    // TearDown deletes it.
    poll_ = new QTimer;
    poll_->setInterval(20);
    QObject::connect(poll_, &QTimer::timeout, [this] { Poll(); });
    poll_->start();
}

void ProgramRoad::UserSetting(const std::string& section, const std::string& key, const std::string& value) {
    platform::WritePrivateProfileString(section, key, value, (config_ / "termova" / "termova.INI").string());
}

void ProgramRoad::TearDown() {
    // Comes first, while the hooks and the timer still work, so that boxes raised on exit can be
    // answered.
    if (running_) Quit();
    delete poll_;
    poll_ = nullptr;
    // Both hooks capture this fixture, which is destroyed after TearDown, so they must not outlive
    // it.
    shell::SetFileDialogHook(nullptr);
    shell::SetMessageBoxAnswerer(nullptr);
    for (const DialogScript& d : dialogs_) ADD_FAILURE() << "the dialog " << d.objectName << " never showed";
    for (const std::string& m : menus_) ADD_FAILURE() << "no menu showed for " << m;
    for (const BoxAnswer& b : boxes_) ADD_FAILURE() << "no message box said " << b.words;
    for (const std::string& f : files_) ADD_FAILURE() << "no file dialog asked for " << f;
    // A passed road leaves nothing behind; a failed one its folders.
    std::error_code ignored;
    // Leftover answers reported above count as failures too, so their folders stay. The error_code
    // overload keeps a failed removal from throwing.
    if (!HasFailure()) fs::remove_all(dir_, ignored);
}

shell::CZq2App& ProgramRoad::App() const { return *shell::GetZq2App(); }

// The application owns the frame. Quit allows for null here, while Tree and the other helpers need
// a started program.
shell::CMainFrame* ProgramRoad::Frame() const { return App().m_mainFrame.get(); }

views::CTreeViewProject* ProgramRoad::Tree() const {
    return qobject_cast<views::CTreeViewProject*>(Frame()->ProjectTreeView());
}

// The click alone is not enough: the module may have changed before its tree is filled, so both
// are waited for. On a timeout the ASSERT leaves only this method, and the calling test runs on
// unless it checks for a fatal failure.
void ProgramRoad::OpenModule(int module) {
    QTest::mouseClick(Frame()->ModuleButton(module), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this, module] { return Tree()->CurrentModule() == module && Tree()->IsBuilt(); }));
    Settle();
}

// A button matches by its zqControlId property or by an object name equal to the number. A missing
// property reads as 0, so an id of 0 would match the first button without one.
QPushButton* ProgramRoad::ButtonOf(QWidget& dialog, int id) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->property("zqControlId").toInt() == id || b->objectName() == QString::number(id)) return b;
    return nullptr;
}

namespace {
// Bound controls carry a dbid rather than names, so the names are turned into one here. The
// command comes first because the keyword's index is looked up within it.
int KeywordDbid(const char* command, const char* keyword) {
    const int c = KLOOMGetVetraCommandIndex(command, 0);
    return Extora_ComKeyArrToDBID(c, KLOOMGetVetraKeywordIndex(keyword, c, 1), 0);
}
}  // namespace

// Hidden edits bound to the same keyword are passed over. Since isVisible() is false until the
// dialog itself shows, this belongs in a dialog's script, not before it.
screens::CZqCtrlEdit* ProgramRoad::KeywordEdit(QWidget& dialog, const char* command, const char* keyword) {
    const int dbid = KeywordDbid(command, keyword);
    for (screens::CZqCtrlEdit* e : dialog.findChildren<screens::CZqCtrlEdit*>())
        if (e->Bound().dbid == dbid && e->isVisible()) return e;
    return nullptr;
}

// Unlike KeywordEdit this does not ask for visibility, so it can return a combo box that is hidden
// at the moment.
screens::CZqCtrlComboBox* ProgramRoad::KeywordCombo(QWidget& dialog, const char* command, const char* keyword) {
    const int dbid = KeywordDbid(command, keyword);
    for (screens::CZqCtrlComboBox* c : dialog.findChildren<screens::CZqCtrlComboBox*>())
        if (c->Bound().dbid == dbid) return c;
    return nullptr;
}

bool ProgramRoad::Start(const QStringList& arguments) {
    // The offscreen platform's screen is 800 x 600; the roads run as on a
    // 1280 x 800 desktop, where the property dialogs fit, unless the road
    // chose another.
    util::SetScreenClientSizeOverride(screen_);
    // The exit status is read only when start-up succeeded. running_ stays false until
    // StartProgram returns, so scripts played during start-up see Running() as false, and TearDown
    // skips Quit after a failed start.
    running_ = views::StartProgram(App(), arguments, Bin() + "/termova") && App().m_exitStatus == 0;
    return running_;
}

// Any message box the exit raises has to be queued before this call. The wait's result is not
// checked: after 5 s the shut-down goes ahead even if the frame still shows.
void ProgramRoad::Quit() {
    if (shell::CMainFrame* f = Frame()) {
        if (QAction* exit = f->Action(shell::ID_APP_EXIT)) exit->trigger();
        WaitUntil([f] { return !f->isVisible(); }, 5000);
    }
    App().ExitInstance();
    running_ = false;
}

void ProgramRoad::PressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The window has the keyboard, as after the user's click on it.
    Frame()->activateWindow();
    // activateWindow only asks the window system, which may answer late or not at all; this sets
    // Qt's own active window directly, so that focusWidget() below has a focus to report.
    QApplication::setActiveWindow(Frame());
    WaitUntil([this] { return QApplication::activeWindow() == Frame(); }, 2000);
    // With no focused widget the key goes to the frame itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Frame();
    QTest::keyClick(target, key, modifiers);
    Settle();
}

void ProgramRoad::ExpectBox(const std::string& words, int answer) { boxes_.push_back({words, answer}); }

void ProgramRoad::OnDialog(const std::string& objectName, std::function<void(QDialog&)> script) {
    dialogs_.push_back({objectName, std::move(script)});
}

void ProgramRoad::OnMenu(const std::string& itemText) { OnMenu(itemText, nullptr); }

// Both queues grow on every call, by a null check if need be, because Poll pops them together.
void ProgramRoad::OnMenu(const std::string& itemText, std::function<void(QMenu&)> whileShown) {
    menus_.push_back(itemText);
    menuChecks_.push_back(std::move(whileShown));
}

void ProgramRoad::ChooseMenu(const QString& title, const std::string& item) {
    QMenuBar* bar = Frame()->menuBar();
    for (QAction* a : bar->actions())
        if (a->text().remove('&') == title) {
            OnMenu(item);
            // Counted with the new entry. With nothing queued before, waiting is 1 and the loop
            // ends once Poll has brought the size to 0, after at most five tries of about 2 s. If
            // the item opens a dialog that blocks, it runs nested in the wait below or in Settle,
            // so its script must be queued before ChooseMenu is called.
            const std::size_t waiting = menus_.size();
            // A busy X display now and then closes the menu the click opened
            // before it shows, or before its item is chosen (its pointer grab
            // refused): the user clicks again, until the item is chosen.
            for (int click = 0; click < 5 && menus_.size() >= waiting; ++click) {
                // Clicking the title of a menu that is already open would close it again.
                if (!QApplication::activePopupWidget())
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
                WaitUntil([this, waiting] { return menus_.size() < waiting; }, 2000);
            }
            Settle();
            return;
        }
    ADD_FAILURE() << "no menu " << title.toStdString();
}

void ProgramRoad::AnswerFile(const std::string& path) { files_.push_back(path); }

// Writes straight into the model and the project's data, past any dialog, so a project must be
// open. A failed ASSERT ends the method with the earlier writes kept.
void ProgramRoad::GiveComplianceOnlyInputs() {
    cindrel::Model* model = cindrel::CurrentModel();
    ASSERT_NE(model, nullptr);
    const int site = model->NameToReference("Site");
    const int siteCommand = model->CommandIndex("SITE-PARAMETERS");
    for (const char* k : {"C-REGION", "C-LOCATION"})
        model->SetNumber(site, model->KeywordIndex(siteCommand, k), 0, 3.0f, cindrel::kStatusUser);
    int only = 1;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "CompAnalysisType"), orlimo::kInteger, &only), 0);
}

// Each kind is an offset from the id of the first Render3DObjtype element: kind 0 writes that
// element itself, kind 4 the one four ids further on. The frame is told once, after all of them
// are stored.
void ProgramRoad::ShowInThreeD(std::vector<int> kinds) {
    const int on = 1;
    for (int kind : kinds)
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "Render3DObjtype") + kind, 0, &on, 0, -1, 7), 0);
    Frame()->InvalidateGeometry(nullptr, false);
}

void ProgramRoad::OpenTreeItemProperties(const std::string& itemText) {
    auto* tree = qobject_cast<QTreeWidget*>(Frame()->ProjectTreeView());
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = nullptr;
    // Each match overwrites the one before, which leaves the last.
    for (QTreeWidgetItem* i : tree->findItems(QString::fromStdString(itemText), Qt::MatchExactly | Qt::MatchRecursive))
        item = i;
    ASSERT_NE(item, nullptr) << itemText;
    // Scrolling comes before the rectangle is read, because an item out of view has no useful
    // position to click.
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    Settle();
    // Queued before the right click, since the menu may show, and block, as soon as the event
    // arrives.
    OnMenu("Properties...");
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    // QTest's click delivers only the press and release to the widget. The context menu event
    // normally comes from the window system, so it is sent by hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menu);
}

void ProgramRoad::StartWithTheExampleOffice() { StartWithTheInput(Source() + "/examples/office.inp"); }

void ProgramRoad::StartWithTheOpeningsProject() {
    const fs::path project = projects_ / "Openings" / "Openings.zq2";
    fs::create_directories(project.parent_path());
    // A copy keeps the build's data file unchanged when the road saves. copy_file refuses to
    // overwrite, which the fresh projects folder allows for.
    fs::copy_file(fs::path(Bin()) / "road-data" / "openings.zq2", project);
    ASSERT_TRUE(Start({QString::fromStdString(project.string())}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty(); })) << "the project did not open";
    Settle(200);
    // Leaves a maximized state first, so that the size set next takes effect.
    Frame()->showNormal();
    Frame()->resize(1200, 780);
}

// All three answers are queued before Start, because the start-up dialogs can run while Start has
// not yet returned. The further arguments go to the program unchanged.
void ProgramRoad::StartWithTheInput(const std::string& input, const QStringList& arguments) {
    OnDialog("CDlgStartLoad", [](QDialog& d) {
        // On the radio button's circle: a button takes clicks only on its
        // circle and text, whose width follows the platform's font.
        auto* open = static_cast<QAbstractButton*>(Child(&d, "1007"));
        QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(open->height() / 2, open->height() / 2));
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    AnswerFile(input);
    OnDialog("CDlgVetraToProject", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start(arguments));
    // A path alone is not enough: the queues must be empty too, so that no start-up answer is left
    // to catch a later dialog.
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }))
        << "the project did not open";
    Settle();
}

// Handles at most one popup or dialog per tick. Popups come first, because a menu can be open on
// top of a modal dialog.
void ProgramRoad::Poll() {
    // A popup menu: its scripted item.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (menus_.empty()) {
            ADD_FAILURE() << "an unexpected popup menu";
            menu->close();
            return;
        }
        const QString text = QString::fromStdString(menus_.front());
        // Removed before the check runs, since a check that turns the event loop can bring Poll
        // back in. The shorter queue is also what ends the loop in ChooseMenu.
        menus_.pop_front();
        const std::function<void(QMenu&)> check = std::move(menuChecks_.front());
        menuChecks_.pop_front();
        if (check) check(*menu);
        // A menu text holds its label, a tab and the shortcut, with '&' marking the access key:
        // "&Save\tCtrl+S" is compared as "Save".
        for (QAction* a : menu->actions())
            if (a->text().section('\t', 0, 0).remove('&') == text) {
                EXPECT_TRUE(a->isEnabled()) << "the menu item " << text.toStdString() << " is disabled";
                Grab(menu, "menu");
                // From the event loop: what the item opens (a modal dialog)
                // must find this poll free to script it.
                QTimer::singleShot(0, menu, [menu, a] {
                    // Return on the active item chooses it through the menu's own key handling,
                    // which also closes the menu.
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                });
                return;
            }
        ADD_FAILURE() << "the popup menu has no item " << text.toStdString();
        menu->close();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
        unscripted_ = nullptr;
        return;
    }
    const std::string name = dialog->objectName().toStdString();
    // Only the front script is compared. For a class in a namespace className() includes the
    // namespace, so a script has to spell that out unless the object name matches.
    if (!dialogs_.empty() && (name == dialogs_.front().objectName ||
                              dialogs_.front().objectName == dialog->metaObject()->className())) {
        DialogScript s = std::move(dialogs_.front());
        // Popped before the script starts, so the next tick cannot start it twice. ScriptsDone()
        // can therefore be true while a script is still running, and a road that needs its result
        // must wait for a sign of its own.
        dialogs_.pop_front();
        unscripted_ = nullptr;
        // From the event loop, for the same reason as the menu items.
        QPointer<QDialog> target(dialog);
        QTimer::singleShot(0, dialog, [this, target, script = std::move(s.script)] {
            // Laid out and on the screen, as the user sees it.
            if (target && !QTest::qWaitForWindowExposed(target)) ADD_FAILURE() << "the dialog never showed";
            QApplication::processEvents();
            // The wait above turns the event loop, and the dialog may have been destroyed
            // meanwhile; the QPointer is null then.
            if (!target) return;
            const QWidget* scripted = target.data();
            // A list and not a single pointer, because a script can open another dialog whose
            // script runs inside it. The pointer is only compared, never followed, so the removal
            // below works even if the script destroyed its dialog.
            scripting_.push_back(scripted);
            script(*target);
            scripting_.erase(std::find(scripting_.begin(), scripting_.end(), scripted));
        });
        return;
    }
    if (std::find(scripting_.begin(), scripting_.end(), dialog) != scripting_.end()) {
        unscripted_ = nullptr;
        return;
    }
    // A dialog nobody expects fails the road after a moment (a script may
    // still be on its way) and is closed so the road does not hang.
    if (dialog != unscripted_) {
        // The count starts when a dialog is first seen. At 20 ms a tick it is given up on the
        // 101st tick after that, roughly 2 s later.
        unscripted_ = dialog;
        unscriptedTicks_ = 0;
    } else if (++unscriptedTicks_ > 100) {
        ADD_FAILURE() << "an unexpected modal dialog: " << dialog->objectName().toStdString() << " \""
                      << dialog->windowTitle().toStdString() << "\"";
        dialog->reject();
        unscripted_ = nullptr;
    }
}

// The condition is tested before the clock, so one that already holds returns true at once, even
// after a nested dialog has held the loop past the limit. The limit is thus a lower bound on the
// wait before failure, not a hard stop.
bool ProgramRoad::WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > milliseconds) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; this short wait keeps the loop
        // from spinning.
        QTest::qWait(5);
    }
    return true;
}

// The result of the wait is dropped, so answers still queued do not fail here but in TearDown. An
// answer queued for a later step makes each Settle before it last the full 5 s.
void ProgramRoad::Settle(int milliseconds) {
    QTest::qWait(milliseconds);
    WaitUntil([this] { return ScriptsDone(); }, 5000);
    QApplication::processEvents();
}

std::string ProgramRoad::Grab(QWidget* widget, const std::string& name) {
    char prefix[16];
    // Counted up before use, so the first grab is "01-". Poll's menu grabs take numbers from the
    // same counter, which keeps the pictures in the order they were taken.
    std::snprintf(prefix, sizeof prefix, "%02d-", ++grabs_);
    return guitest::SaveGrab(widget, prefix + name);
}

void ProgramRoad::ThroughTheShellScreen(int screen, const char* button, const char* question, const bool& opened,
                                        std::function<void()> after) {
    // Only queues the work. opened is held by reference and the two texts by pointer, so the
    // caller's variable and strings must live until the wizard has been played.
    OnTheShellScreen(screen, [this, button, question, &opened, after](CSolvaneWizardDlg& d) {
        auto* b = static_cast<QPushButton*>(d.ControlOf(button));
        EXPECT_NE(b, nullptr) << button;
        // Returning leaves just this callback; OnTheShellScreen still cancels the wizard.
        if (!b) return;
        // Queued right before the click, when the box about the conversion has already been
        // answered and cannot be confused with it.
        if (question) ExpectBox(question, platform::IDYES);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return opened; }, 20000)) << "the editor did not open";
        if (after) after();
    });
}

// Queues one box and three dialogs in the order they appear; nothing happens until the menu is
// chosen.
void ProgramRoad::OnTheShellScreen(int screen, std::function<void(CSolvaneWizardDlg&)> onScreen) {
    ExpectBox("made with the Schematic Design (SD) wizard", platform::IDYES);
    OnDialog("CDlgWizardSD2DD", [](QDialog& dialog) {
        auto& d = static_cast<shell::CDlgWizardSD2DD&>(dialog);
        QTest::mouseClick(d.Button(shell::CDlgWizardSD2DD::kConvert), Qt::LeftButton);
    });
    OnDialog("CSolvaneDlg", [](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 9);
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Edit Shell...")), Qt::LeftButton);
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [screen, onScreen](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        // Pages forward only, and stops at the wanted screen, at a disabled Next button or after
        // ten clicks, so a screen that is never reached cannot loop forever.
        for (int guard = 0; guard < 10 && d.ScreenNumber() != screen && d.NextButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        EXPECT_EQ(d.ScreenNumber(), screen);
        if (d.ScreenNumber() == screen && onScreen) onScreen(d);
        // Clicked even when the screen was not reached, so the modal wizard does not stay open and
        // block the road.
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
}

std::string ProgramRoad::SaveTheProjectWithItsWeather() {
    util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
    EXPECT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7), 0);
    const std::string project = App().m_document->PathName();
    EXPECT_TRUE(App().m_document->SaveProject(project, true));
    // The document and the frame each keep a modified mark, so both are cleared after the save.
    App().m_document->SetModifiedFlag(false);
    Frame()->SetDocumentModified(false);
    return project;
}

std::string ProgramRoad::TypeBatchDirectives(QDialog& dialog, const std::string& directives) {
    auto* edit = static_cast<util::CFileEditCtrl*>(Child(&dialog, "1133"));
    EXPECT_NE(edit, nullptr);
    if (!edit) return std::string();
    // Typed key by key into the inner edit, so the dialog reacts as it does to a user; the
    // proposed log file is read only afterwards.
    QTest::keyClicks(edit->Edit(), QString::fromStdString(directives));
    return static_cast<util::CFileEditCtrl*>(Child(&dialog, "1134"))->Text();
}

// Nothing is parsed: the skylights are added as text, and the example itself is only read.
std::string WriteSkylitOffice(const fs::path& folder) {
    std::ifstream in(Source() + "/examples/office.inp");
    std::string office((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto insertAfter = [&office](const std::string& line, const std::string& add) {
        const auto at = office.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        // The new line goes directly after the end of the first line holding the marker, so each
        // window follows its own roof. This relies on that line ending in a newline.
        if (at != std::string::npos) office.insert(office.find('\n', at) + 1, add);
    };
    insertAfter("\"South-Roof\" = ROOF", "\"South-Sky\" = WINDOW GLASS-TYPE = \"Glass\" X = 10 Y = 5 HEIGHT = 4 WIDTH = 5 ..\n");
    insertAfter("\"Core-Roof\" = ROOF", "\"Core-Sky\" = WINDOW GLASS-TYPE = \"Glass\" X = 20 Y = 10 HEIGHT = 6 WIDTH = 10 ..\n");
    fs::create_directories(folder);
    const std::string copy = (folder / "skylit.inp").string();
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(copy) << office;
    return copy;
}

// The search starts at the page's title and runs on to the end of the listing, not to the end of
// the page.
double YearTotal(const std::string& listing, bool electric) {
    const size_t page = listing.find(std::string("REPORT- PS-E Energy End-Use Summary for all ") +
                                     (electric ? "Electric" : "Fuel") + " Meters");
    if (page == std::string::npos) return -1;
    std::istringstream lines(listing.substr(page));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, unit, word, last;
        words >> first >> unit;
        // The unit must fit as well as the word YEAR. For electric, "YEAR KWH 100 250 900" passes,
        // and the loop below leaves "900" in last, so 900 is returned. A line with nothing after
        // the unit gives 0, not -1.
        if (first != "YEAR" || unit != (electric ? "KWH" : "MBTU")) continue;
        while (words >> word) last = word;
        return std::atof(last.c_str());
    }
    return -1;
}


}  // namespace road
