// Program modes, input modules, the main view's exchange, the frame's
// private messages and the first paint.
#include "frame_test_support.h"
#include "util/value_helpers.h"
#include "shell/dlg_start_load.h"

#include <QTabWidget>
#include <QTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>

namespace frametest {
namespace {

using shell::CMainFrame;

// Drives a CMainFrame from MakeFrame() through mode switches, menu commands, private messages and
// the first paint, with recording windows and a recording document around it. A test acts through
// SetProgramMode, RunCommand or SendZqMessage and then reads the outcome from shell globals,
// project properties and the logs boxes, created, started and document.calls. Answers to message
// boxes and dialog scripts have to be in place before the step that asks for them. The shell
// globals are shared with the frame, so a test sets the ones it depends on itself, and posted
// messages show up only after processEvents().
class FrameModes : public FrameTest {
public:
    // Looks up the current view at each call. A mode or module switch replaces the main view, so a
    // pointer kept from before a switch must not be used afterwards. The cast gives null when
    // there is no view or it is not a RecordingWindow.
    RecordingWindow* View(CMainFrame& f) { return dynamic_cast<RecordingWindow*>(f.GetMainView()); }
    RecordingWindow* Tree(CMainFrame& f) { return dynamic_cast<RecordingWindow*>(f.ProjectTreeView()); }
};

// Makes two round trips between input mode (0) and results mode (1). The first starts from the
// bars being counted as shown, the second from what was really visible when each mode was left.
TEST_F(FrameModes, ResultsAndBackRestoresExactlyTheVisibleInputBars) {
    shell::g_bDataWindowBar = 1;
    shell::g_bShowActionButtonWindow = 1;
    CMainFrame& f = MakeFrame();
    // The first switch (here to results mode) counts all bars as shown, whatever they are.
    f.ShowBar(shell::kNavigationBarId, false);
    f.SetProgramMode(1, -1, true);
    // The flag and the bar differ on purpose: m_bNavBarShown remembers what to bring back in input
    // mode, while the bar itself stays hidden as long as results mode lasts. It is true here
    // although the bar was hidden just before the switch.
    EXPECT_TRUE(f.m_bNavBarShown);
    EXPECT_FALSE(f.IsBarVisible(shell::kNavigationBarId));
    EXPECT_FALSE(f.IsBarVisible(shell::kProjectTabsBarId));
    EXPECT_FALSE(f.IsBarVisible(shell::kDataWindowBarId));
    EXPECT_TRUE(f.IsBarVisible(shell::kResultsTreesBarId));
    EXPECT_TRUE(f.IsBarVisible(shell::kResultsActionsBarId));
    EXPECT_EQ(f.GetMainView()->property("viewClass").toString(), "CResultsView");
    // Back: all input bars (counted shown); the user hides the results trees.
    f.ShowBar(shell::kResultsTreesBarId, false);
    // Leaving results mode records its bars too. The trees were hidden just before this call, so
    // the next entry into results mode must keep them hidden while the actions bar returns.
    f.SetProgramMode(0, -1, true);
    EXPECT_TRUE(f.IsBarVisible(shell::kNavigationBarId));
    EXPECT_TRUE(f.IsBarVisible(shell::kProjectTabsBarId));
    EXPECT_TRUE(f.IsBarVisible(shell::kDataWindowBarId));
    EXPECT_FALSE(f.IsBarVisible(shell::kResultsTreesBarId));
    // Now the user hides the project tabs and the data window; a round trip
    // brings back exactly what was visible.
    f.ShowBar(shell::kProjectTabsBarId, false);
    f.ShowBar(shell::kDataWindowBarId, false);
    f.SetProgramMode(1, -1, true);
    EXPECT_FALSE(f.IsBarVisible(shell::kResultsTreesBarId));  // hidden when results mode was left
    EXPECT_TRUE(f.IsBarVisible(shell::kResultsActionsBarId));
    f.SetProgramMode(0, -1, true);
    EXPECT_TRUE(f.IsBarVisible(shell::kNavigationBarId));
    EXPECT_FALSE(f.IsBarVisible(shell::kProjectTabsBarId));
    EXPECT_FALSE(f.IsBarVisible(shell::kDataWindowBarId));
    EXPECT_EQ(shell::g_nProgramMode, 0);
}

// The preference decides about the actions bar alone; the results trees appear on entering results
// mode either way.
TEST_F(FrameModes, ResultsActionsOnlyWithThePreference) {
    shell::g_bShowActionButtonWindow = 0;
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(1, -1, true);
    EXPECT_FALSE(f.IsBarVisible(shell::kResultsActionsBarId));
    EXPECT_TRUE(f.IsBarVisible(shell::kResultsTreesBarId));
}

TEST_F(FrameModes, ModeAndModuleAreStoredAndRestored) {
    CreateProject();
    CMainFrame& f = MakeFrame();
    // The mode -1 asks for the mode stored in the project. Doing this first gives the frame a view
    // and a settled mode, and clearing the modified flag next means that the later IsModified()
    // check can be met only by the commands.
    f.SetProgramMode(-1, -1, true);
    document.SetModifiedFlag(false);
    // Module commands are numbered from ID_MODULE_FIRST, so adding 3 selects module 3.
    f.RunCommand(shell::ID_MODULE_FIRST + 3);
    EXPECT_EQ(shell::g_nInputModule, 3);
    // The lower layers see the same module.
    EXPECT_TRUE(util::IsActiveModule(3));
    EXPECT_FALSE(util::IsActiveModule(0));
    EXPECT_EQ(ProjectInt("InputModule"), 3);
    // The data status is checked beside the value, because a switch has to leave both the number
    // and its status in the project. The mode is held to the same status below.
    EXPECT_EQ(ZIV_GetBDDataStatus(shell::OrlimoPropertyID("Project", "InputModule")), 7);
    EXPECT_TRUE(document.IsModified());
    f.RunCommand(shell::ID_RESULTS_MODE);
    EXPECT_EQ(shell::g_nProgramMode, 1);
    EXPECT_EQ(ProjectInt("ActiveMode"), 1);
    EXPECT_EQ(ZIV_GetBDDataStatus(shell::OrlimoPropertyID("Project", "ActiveMode")), 7);
    // Another frame state: the stored mode and module come back.
    shell::g_nProgramMode = 0;
    // With both globals back at 0, the values 1 and 3 can come only from the project's ActiveMode
    // and InputModule.
    shell::g_nInputModule = 0;
    document.SetModifiedFlag(false);
    f.SetProgramMode(-1, -1, true);
    EXPECT_EQ(shell::g_nProgramMode, 1);
    // Changing ActiveMode alone shows that each restore reads the project again: the mode follows
    // to 0 while the module stays 3.
    SetProjectInt("ActiveMode", 0);
    f.SetProgramMode(-1, -1, true);
    EXPECT_EQ(shell::g_nProgramMode, 0);
    EXPECT_EQ(shell::g_nInputModule, 3);
    EXPECT_FALSE(document.IsModified());  // restoring stores nothing
    EXPECT_EQ(dynamic_cast<RecordingWindow*>(f.GetMainView())->property("module").toInt(), 3);
}

// The stale module 4 must not survive a restore when there is no project to read from: mode and
// module both fall back to 0, and the document stays unmodified.
TEST_F(FrameModes, NoProjectMeansInputModeModuleZero) {
    CMainFrame& f = MakeFrame();
    shell::g_nInputModule = 4;
    f.SetProgramMode(-1, -1, true);
    EXPECT_EQ(shell::g_nProgramMode, 0);
    EXPECT_EQ(shell::g_nInputModule, 0);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(FrameModes, CurrentModuleAgainWithoutForceDoesNothing) {
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(-1, -1, true);
    QWidget* before = f.GetMainView();
    // Emptying the log leaves only windows made from here on, so an empty list after
    // SetInputModule proves that no view was built and thrown away.
    created.clear();
    // Module 0 is already current and the second argument does not force, so the call has to leave
    // the view alone and also leave the switch-in-progress flag at 0.
    f.SetInputModule(0, false);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(f.GetMainView(), before);
    EXPECT_EQ(shell::g_bViewSwitchInProgress, 0);
    // The module command always forces: a new view.
    f.OnModule(0);
    EXPECT_EQ(created, std::vector<std::string>({"CViewMainTab"}));
    EXPECT_NE(f.GetMainView(), before);
    // Without the tabbed main view the blank view.
    shell::g_bMainViewTabbed = 0;
    f.OnModule(2);
    EXPECT_EQ(f.GetMainView()->property("viewClass").toString(), "CViewBlank");
    // The project tree is rebuilt for the module.
    EXPECT_TRUE(Tree(f)->Calls().contains("RebuildTree 2"));
}

// A switch can fail when the new view is created. The old view must still be there then, so it may
// not be given up before its successor exists, and the in-progress flag has to be cleared on this
// path as well.
TEST_F(FrameModes, AViewThatCannotBeCreatedLeavesTheOldOne) {
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(-1, -1, true);
    QWidget* before = f.GetMainView();
    // Names the window class whose creation fails from now on. Module 4 needs CViewMainTab, so the
    // module must stay 0; further down the results view is refused in the same way.
    refuse = "CViewMainTab";
    f.OnModule(4);
    EXPECT_EQ(f.GetMainView(), before);
    EXPECT_EQ(shell::g_nInputModule, 0);
    EXPECT_EQ(shell::g_bViewSwitchInProgress, 0);
    refuse = "CResultsView";
    f.SetProgramMode(1, -1, true);
    EXPECT_EQ(f.GetMainView(), before);
    EXPECT_EQ(shell::g_bViewSwitchInProgress, 0);
}

// Follows the results command through three outcomes: the program file is absent and the internal
// mode is used, the program starts and the mode stays 0, or the start fails and message 10/157
// appears.
TEST_F(FrameModes, ExternalResultsProgram) {
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(-1, -1, true);
    shell::g_strResultsModule[shell::kRMWindowClass] = "ResultsWnd";
    // Only the path is set here; the file is written further down. A configured name alone is
    // therefore not enough to leave the internal results mode.
    shell::g_strResultsModule[shell::kRMEXEFile] = (dir_ / "results-viewer").string();
    // Missing program file: the internal results mode.
    f.RunCommand(shell::ID_RESULTS_MODE);
    EXPECT_EQ(shell::g_nProgramMode, 1);
    EXPECT_TRUE(started.empty());
    f.RunCommand(shell::ID_INPUT_MODE);
    // With the program and its INI file: the INI entries, the program started, no mode change.
    std::ofstream(dir_ / "results-viewer") << "#!/bin/sh\n";
    std::ofstream(dir_ / "results.ini") << "[Files]\n";
    shell::g_strResultsModule[shell::kRMINIFile] = (dir_ / "results.ini").string();
    shell::g_strResultsModule[shell::kRMINIActiveProjectSection] = "Files";
    shell::g_strResultsModule[shell::kRMINIActiveProjectEntry] = "Active";
    shell::g_strResultsModule[shell::kRMINIAppRegNameSection] = "Reg";
    shell::g_strResultsModule[shell::kRMINIAppRegNameEntry] = "Name";
    shell::g_strWindowClassName = "Termova";
    // This path must turn up in the INI file under Files/Active, and the window class name under
    // Reg/Name, so that the started program can find the open project.
    document.SetPathName("/p/Office.zq2");
    f.RunCommand(shell::ID_RESULTS_MODE);
    EXPECT_EQ(shell::g_nProgramMode, 0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (dir_ / "results-viewer").string());
    EXPECT_EQ(platform::GetPrivateProfileString("Files", "Active", "", (dir_ / "results.ini").string()),
              "/p/Office.zq2");
    EXPECT_EQ(platform::GetPrivateProfileString("Reg", "Name", "", (dir_ / "results.ini").string()), "Termova");
    startSucceeds = false;
    f.RunCommand(shell::ID_RESULTS_MODE);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, UI(10, 157));
}

// InterfaceMode 0 is wizard editing and 1 is detailed editing. The test covers the disabled
// commands, the question before each change, and the silent change to detailed mode when the
// project has no measures.
TEST_F(FrameModes, EditModes) {
    CreateProject();
    SetProjectInt("InterfaceMode", 1);
    SetProjectInt("AllowWizard", 1);
    shell::g_bEnableWizards = 1;
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(-1, -1, true);
    // With EnforceInterfaceMode off both commands are disabled and do nothing.
    shell::g_bEnforceInterfaceMode = 0;
    f.UpdateCommandUi();
    EXPECT_FALSE(f.Action(shell::ID_WIZARD_EDIT)->isEnabled());
    EXPECT_FALSE(f.Action(shell::ID_DETAILED_EDIT)->isEnabled());
    // Calling the method directly goes past the disabled menu action, so this shows that the
    // method checks the setting itself.
    f.SwitchToWizardEditMode(false);
    EXPECT_EQ(ProjectInt("InterfaceMode"), 1);
    // Enforced: the question (no measures), answered No, then Yes.
    shell::g_bEnforceInterfaceMode = 1;
    answers = {platform::IDNO};
    f.RunCommand(shell::ID_WIZARD_EDIT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 82) + UI(10, 83) + UI(10, 84) + UI(10, 87));
    // The second button is the default, so pressing Enter at once answers No and keeps the current
    // mode.
    EXPECT_EQ(boxes[0].style, platform::MB_YESNO | platform::MB_DEFBUTTON2);
    EXPECT_EQ(ProjectInt("InterfaceMode"), 1);
    answers = {platform::IDYES};
    f.RunCommand(shell::ID_WIZARD_EDIT);
    EXPECT_EQ(ProjectInt("InterfaceMode"), 0);
    // The view's log has run since the view was made, so a count of 1 also shows that the earlier
    // No sent no change message.
    EXPECT_EQ(View(f)->Count(util::WM_ZQ_DATACHANGED), 1);
    EXPECT_TRUE(document.IsModified());
    // Detailed: without measures no question.
    boxes.clear();
    f.RunCommand(shell::ID_DETAILED_EDIT);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ProjectInt("InterfaceMode"), 1);
    // With measures the question 10/88-10/90.
    ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("Measure"), "M1"), nullptr);
    // The previous command left the project in detailed mode. It goes back to wizard mode so that
    // the command has a change to ask about, and answering No must then leave the 0 in place.
    SetProjectInt("InterfaceMode", 0);
    answers = {platform::IDNO};
    f.RunCommand(shell::ID_DETAILED_EDIT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 88) + UI(10, 89) + UI(10, 90));
    EXPECT_EQ(ProjectInt("InterfaceMode"), 0);
    f.RunCommand(shell::ID_MODE_HELP);
    EXPECT_EQ(boxes.back().text, "Display Mode Help");
}

// ---- messages ----

TEST_F(FrameModes, ActiveObjectChangedReachesItsReceivers) {
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(-1, -1, true);
    f.show();
    RecordingWindow* view = View(f);
    RecordingWindow* tree = Tree(f);
    // A focused control inside a recording parent.
    RecordingWindow focusParent("Dialog");
    QWidget* control = new QWidget(&focusParent);
    control->setFocusPolicy(Qt::StrongFocus);
    focusParent.show();
    control->setFocus();
    QApplication::processEvents();
    RecordingWindow queued("Combo");
    const QEvent::Type t = util::WM_ZQ_ACTIVEOBJECTCHANGED;
    struct Case {
        int code;
        int view, tree, focusParent, queued;
    };
    // Each row gives the message code and then how often view, tree, focus parent and queued
    // window receive it. Row {2, 1, 1, 1, 0} means that code 2 reaches all but the queued window;
    // codes 3 and 9 reach the tree alone.
    const Case cases[] = {{1, 1, 0, 0, 0}, {2, 1, 1, 1, 0}, {4, 1, 1, 0, 1}, {3, 0, 1, 0, 0}, {9, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->received.clear();
        tree->received.clear();
        focusParent.received.clear();
        queued.received.clear();
        document.calls.clear();
        // Queued afresh on each pass, because code 4 uses up the queued window and a later row
        // would otherwise start from a different state.
        f.QueueActiveObject(2, 7, 0, &queued, 4);
        if (QApplication::focusWidget() != control) control->setFocus();
        EXPECT_EQ(util::SendZqMessage(&f, t, c.code, 0), 1);
        EXPECT_EQ(view->Count(t), c.view);
        EXPECT_EQ(tree->Count(t), c.tree);
        // Some platforms do not give the focus to a test window. The expected count then drops to
        // 0, so the row still checks the other receivers.
        EXPECT_EQ(focusParent.Count(t), QApplication::focusWidget() == control ? c.focusParent : 0);
        EXPECT_EQ(queued.Count(t), c.queued);
        // The document selects the active object's geometry for codes 1, 2, 4.
        const bool selects = c.code == 1 || c.code == 2 || c.code == 4;
        // Codes 1, 2 and 4 each lead to three document calls; codes 3 and 9 must lead to none.
        EXPECT_EQ(document.calls.size(), selects ? 3u : 0u);
    }
    // Code 4 passes on to the queued window once.
    f.QueueActiveObject(2, 7, 0, &queued, 4);
    queued.received.clear();
    util::SendZqMessage(&f, t, 4, 0);
    // The second send finds no queued window any more. The count of 1 below shows that the first
    // one cleared it.
    util::SendZqMessage(&f, t, 4, 0);
    EXPECT_EQ(queued.Count(t), 1);
}

// The frame hands the queued kind, class, index and code to the service but names itself as the
// window to notify, not the combo. It can then pass the answer on to the queued window, as the
// test before this one shows for code 4.
TEST_F(FrameModes, ApplyActiveObjectUsesTheQueuedRecord) {
    CMainFrame& f = MakeFrame();
    std::vector<std::string> applied;
    f.m_services.setActiveDataObject = [&](int kind, int cls, int index, QObject* notify, int code) {
        applied.push_back(std::to_string(kind) + " " + std::to_string(cls) + " " + std::to_string(index) + " " +
                          std::to_string(code) + (notify == &f ? " frame" : " other"));
    };
    // The message is answered with 1 even when nothing is queued; just the service call is left
    // out.
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_APPLYACTIVEOBJECT), 1);
    EXPECT_TRUE(applied.empty());  // nothing queued
    RecordingWindow combo("Combo");
    f.QueueActiveObject(1, 48, 3, &combo, 4);
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_APPLYACTIVEOBJECT), 1);
    EXPECT_EQ(applied, std::vector<std::string>({"1 48 3 4 frame"}));
}

// The message carries a property ID and its result tells the sender whether to go on: 1 for yes, 0
// to stop. The question comes up only for a listed property of a shell that has facets.
TEST_F(FrameModes, ShellChangeConfirmation) {
    CreateProject();
    const int mainWiz = shell::OrlimoTypeID("MainWiz");
    const int shellWiz = shell::OrlimoTypeID("ShellWiz");
    const int facetWiz = shell::OrlimoTypeID("FacetWiz");
    ASSERT_NE(ZIV_CreateObject(mainWiz, "Main"), nullptr);
    ASSERT_NE(ZIV_CreateObject(shellWiz, "Shell"), nullptr);
    CMainFrame& f = MakeFrame();
    const long footprint = shell::OrlimoPropertyID("ShellWiz", "Footprint");
    const long name = shell::OrlimoPropertyID("ShellWiz", "Name");
    const QEvent::Type t = util::WM_ZQ_CONFIRMSHELLCHANGE;
    // Up to 1,000,000 and unlisted properties: go on without a question.
    EXPECT_EQ(util::SendZqMessage(&f, t, 0, 1000000), 1);
    EXPECT_EQ(util::SendZqMessage(&f, t, 0, name), 1);
    // No facets: no question.
    EXPECT_EQ(util::SendZqMessage(&f, t, 0, footprint), 1);
    EXPECT_TRUE(boxes.empty());
    const char* parentText = nullptr;
    (void)parentText;
    ASSERT_NE(ZIV_CreateObject(facetWiz, "Facet 1"), nullptr);
    // Facets are counted as children of the active shell, so shell 0 is made active after the
    // facet is created and before the count is read.
    ZIV_SetActiveObjectIndex(shellWiz, 0);
    if (ZIV_GetNumChildren(shellWiz, 0, 0, facetWiz) < 1) GTEST_SKIP() << "facets are not children of the shell here";
    answers = {platform::IDNO};
    // An ID one above Footprint still brings up the question, so the check covers more than the
    // property's base ID. The answer No comes back as 0.
    EXPECT_EQ(util::SendZqMessage(&f, t, 0, footprint + 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    char buf[200];
    // A single facet has its own wording, 10/237 with the count 1. Two facets use 10/228 with the
    // count 2, followed by the same two closing texts.
    std::snprintf(buf, sizeof buf, UI(10, 237).c_str(), 1);
    EXPECT_EQ(boxes[0].text, std::string(buf) + UI(10, 229) + UI(10, 230));
    ASSERT_NE(ZIV_CreateObject(facetWiz, "Facet 2"), nullptr);
    ZIV_SetActiveObjectIndex(shellWiz, 0);
    answers = {platform::IDYES};
    EXPECT_EQ(util::SendZqMessage(&f, t, 0, footprint), 1);
    std::snprintf(buf, sizeof buf, UI(10, 228).c_str(), 2);
    // The box log is not cleared between the questions, so the second one is at index 1.
    EXPECT_EQ(boxes[1].text, std::string(buf) + UI(10, 229) + UI(10, 230));
}

// When the analysis cannot start, the user gets a message and the button is enabled again, or it
// could not be pressed after a ruleset is loaded. The message itself still returns 1.
TEST_F(FrameModes, StartComplianceWithoutARuleset) {
    shell::g_bShowActionButtonWindow = 1;
    CMainFrame& f = MakeFrame();
    bool ran = false;
    f.RegisterCommandHandler(shell::ID_COMPLIANCE_ANALYSIS, [&] { ran = true; });
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_STARTCOMPLIANCE), 1);
    EXPECT_FALSE(ran);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 129));
    EXPECT_EQ(boxes[0].style, platform::MB_OK);
    EXPECT_TRUE(f.m_actionButtonState[1120]);
    // The frame's own button state and the view that draws the button must agree, so both are
    // checked for 1120.
    EXPECT_TRUE(dynamic_cast<RecordingWindow*>(f.ActionButtonsView())->Calls().contains("EnableButton 1120 1"));
    // The service is asked at each message, so the same message now runs the registered command.
    f.m_services.complianceRulesetLoaded = [] { return true; };
    util::SendZqMessage(&f, util::WM_ZQ_STARTCOMPLIANCE);
    EXPECT_TRUE(ran);
    // The compliance report without a ruleset: 10/130, button 1122 enabled again.
    f.m_services.complianceRulesetLoaded = [] { return false; };
    boxes.clear();
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_VIEWCOMPLIANCEREPORT2, 0), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 130));
    EXPECT_TRUE(f.m_actionButtonState[1122]);
}

TEST_F(FrameModes, StatusTextAndForwardedMessages) {
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(-1, -1, true);
    const std::string text = "Reading weather";
    // The parameter carries the address of a std::string. That works because the message is sent
    // and handled before the call returns; a posted one could outlive the local variable.
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_SETSTATUSTEXT, reinterpret_cast<util::ZqWParam>(&text)), 0);
    EXPECT_EQ(f.StatusText().toStdString(), text);
    util::SendZqMessage(&f, util::WM_ZQ_SETSTATUSTEXT, 0);
    EXPECT_EQ(f.StatusText().toStdString(), UI(10, 0));
    // The wizard start: kind 0 or less the schematic wizard, 1 the detailed one.
    std::vector<int> ran;
    f.RegisterCommandHandler(shell::ID_SD_WIZARD, [&] { ran.push_back(32771); });
    f.RegisterCommandHandler(shell::ID_DD_WIZARD, [&] { ran.push_back(33036); });
    util::SendZqMessage(&f, util::WM_ZQ_STARTWIZARD, 0, -1);
    util::SendZqMessage(&f, util::WM_ZQ_STARTWIZARD, 0, 1);
    EXPECT_EQ(ran, std::vector<int>({32771, 33036}));
    // Geometry changes go on to a main tab view (posted).
    util::SendZqMessage(&f, util::WM_ZQ_GEOMETRYCHANGED);
    QApplication::processEvents();
    EXPECT_EQ(View(f)->Count(util::WM_ZQ_GEOMETRYCHANGED), 1);
    // Print in input mode: posted to a printable view; in results mode sent.
    f.RunCommand(shell::ID_FILE_PRINT);
    QApplication::processEvents();
    EXPECT_EQ(View(f)->Count(util::WM_ZQ_PRINT), 1);
    // Results mode brings a new view with its own log, which is why View(f) is called again below.
    // The preview count is read without processEvents() because the message is sent directly.
    f.SetProgramMode(1, -1, true);
    f.RunCommand(shell::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(View(f)->Count(util::WM_ZQ_PRINTPREVIEW), 1);
    EXPECT_GE(View(f)->Count(util::WM_ZQ_SWITCHPROJECTRUN), 1);
    // Save As goes to the project document.
    f.RunCommand(shell::ID_FILE_SAVE_AS);
    EXPECT_EQ(document.calls.back(), "SaveProjectAs 1");
}

// ---- first paint ----

TEST_F(FrameModes, FirstPaintOpensTheNamedFileAndExits) {
    std::ofstream(dir_ / "Batch.zq2") << "x";
    WriteIni("[files]\nOpenFileAndExit=Batch.zq2\n");
    CMainFrame& f = MakeFrame();
    int exits = 0, dialogs = 0;
    f.RegisterCommandHandler(shell::ID_APP_EXIT, [&] { ++exits; });
    // The comma expression counts the dialog and returns 0, which is QDialog::Rejected. No dialog
    // may open in this run, so the count must stay 0.
    dialogScript = [&](QDialog&) { return ++dialogs, 0; };
    f.OnFirstPaint();
    QApplication::processEvents();
    ASSERT_EQ(document.calls.size(), 1u);
    EXPECT_EQ(document.calls[0], "OpenProject " + (dir_ / "Batch.zq2").string() + " 010001");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(FrameModes, FirstPaintFollowsTheStartupChoice) {
    WriteIni("[paths]\nProjectPath=Projects\\\n");
    std::ofstream(dir_ / "Recent.zq2") << "x";
    // The first file exists and the second is never written. Choice 0 therefore opens, choice 1
    // names a file that is gone and choice 5 lies beyond the two entries; the last two both give
    // message 10/63.
    const std::vector<std::string> recent = {(dir_ / "Recent.zq2").string(), (dir_ / "Gone.zq2").string()};
    shell::g_pRecentFileList = &recent;
    struct Case {
        int choice;
        int wizard;
        bool accepted;
        const char* expect;
    };
    // Each row holds the dialog's choice, the wizard choice, whether the dialog was accepted, and
    // the expected effect. In the last row choice 0 could open a file, but the dialog was
    // rejected, so command 57665 runs instead.
    const Case cases[] = {
        {0, 0, true, "open recent"},  {1, 0, true, "10/63"},  {5, 0, true, "10/63"},  {-1, 0, true, "57601"},
        {-2, 1, true, "33036"},       {-3, 0, true, "57600"}, {-4, 0, true, "DEER"},  {-5, 0, true, "SkyCalc"},
        {-10, 0, true, "57665"},      {0, 0, false, "57665"},
    };
    // The first paint changes into the project folder. The working directory is put back after
    // each row so that the next one starts from the same place.
    const fs::path cwd = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        boxes.clear();
        document.calls.clear();
        CMainFrame& f = MakeFrame();
        std::vector<std::string> events;
        // All command numbers that a row can lead to are registered in every pass, so a wrong or
        // additional command would show up in the event list.
        for (int id : {57601, 57600, 57665, 32771, 33036})
            f.RegisterCommandHandler(id, [&events, id] { events.push_back(std::to_string(id)); });
        f.m_performDEERProcessing = [&](const std::string& d) { events.push_back("DEER" + d); };
        f.m_generateSkyCalcWeatherFiles = [&] { events.push_back("SkyCalc"); };
        dialogScript = [&](QDialog& d) {
            // Casting to a reference throws if some other dialog opens, so the script cannot
            // quietly answer the wrong one.
            auto& start = dynamic_cast<shell::CDlgStartLoad&>(d);
            start.m_nChoice = c.choice;
            start.m_nWizardChoice = c.wizard;
            return c.accepted ? QDialog::Accepted : QDialog::Rejected;
        };
        // Reset for each row, so the value 2 after command 57600 can come only from that row's
        // choice.
        shell::g_nNewProjectChoice = 0;
        f.OnFirstPaint();
        QApplication::processEvents();
        const std::string e = c.expect;
        if (e == "open recent") {
            EXPECT_EQ(document.calls, std::vector<std::string>({"OpenDocumentFile " + recent[0]}));
            EXPECT_TRUE(boxes.empty());
        } else if (e == "10/63") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, UI(10, 63));
        } else {
            EXPECT_EQ(events, std::vector<std::string>({e})) ;
        }
        if (e == "57600") {
            EXPECT_EQ(shell::g_nNewProjectChoice, 2);
        }
        // The project folder is made and entered.
        EXPECT_TRUE(fs::is_directory(dir_ / "Projects"));
        fs::current_path(cwd);
    }
    // The global points at a vector local to this test and must be cleared before that vector is
    // destroyed.
    shell::g_pRecentFileList = nullptr;
}

TEST_F(FrameModes, FirstPaintOnlyOnceAndNotWithAFileOnTheCommandLine) {
    CMainFrame& f = MakeFrame();
    int dialogs = 0;
    dialogScript = [&](QDialog&) { return ++dialogs, 0; };
    shell::g_bFileOnCommandLine = 1;
    f.OnFirstPaint();
    EXPECT_EQ(dialogs, 0);
    shell::g_bFileOnCommandLine = 0;
    shell::g_bFirstPaint = 1;
    f.show();
    // When the first paint event arrives depends on the window system, so the loop allows up to
    // five rounds and ends as soon as the dialog has been seen.
    for (int i = 0; i < 5 && dialogs == 0; ++i) {
        f.repaint();
        QApplication::processEvents();
    }
    // One more paint after the dialog: the count must stay 1, and g_bFirstPaint at 0 is what marks
    // the first paint as done.
    f.repaint();
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(shell::g_bFirstPaint, 0);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameModes, DroppedFileOpensAsOnTheCommandLine) {
    CMainFrame& f = MakeFrame();
    std::ofstream(dir_ / "Dropped.zq2") << "x";
    // A web address is turned down and must not reach the document; the single recorded call
    // further down belongs to the local file.
    EXPECT_FALSE(f.OpenDroppedFile({QUrl("https://example.org/a.zq2")}));
    EXPECT_TRUE(f.OpenDroppedFile({QUrl::fromLocalFile(QString::fromStdString((dir_ / "Dropped.zq2").string()))}));
    ASSERT_EQ(document.calls.size(), 1u);
    EXPECT_EQ(document.calls[0], "OpenDocumentFile " + (dir_ / "Dropped.zq2").string());
    // The project's stored mode and module follow: a main view exists.
    EXPECT_NE(f.GetMainView(), nullptr);
}

TEST_F(FrameModes, DeveloperEditionMenuThroughTheFrame) {
    shell::g_nEdition = 0;
    CMainFrame& f = MakeFrame();
    EXPECT_EQ(f.MenuResource(), 129);
    QStringList titles;
    for (QAction* a : f.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Mode", "&Tools", "&Help"}));
    // Index 4 is Tools in the title list compared above, so a change in the menu order has to be
    // followed here too.
    QMenu* tools = f.menuBar()->actions()[4]->menu();
    ASSERT_NE(tools, nullptr);
    QStringList popups;
    for (QAction* a : tools->actions())
        if (a->menu()) popups << a->menu()->title();
    EXPECT_EQ(popups, QStringList({"DEER Analysis", "Developer Tools"}));
    // The rules reach the menu's actions: the retired polygon dialog follows
    // the count of command 40.
    int count = 0;
    // The lambda captures count by reference. Changing the variable is enough, but the action
    // follows only at the next UpdateCommandUi(): disabled at 0, enabled at 2.
    f.m_services.commandCount = [&](int command) { return command == 40 ? count : 0; };
    f.UpdateCommandUi();
    EXPECT_FALSE(f.Action(shell::ID_POLYGON_DIALOG)->isEnabled());
    count = 2;
    f.UpdateCommandUi();
    EXPECT_TRUE(f.Action(shell::ID_POLYGON_DIALOG)->isEnabled());
    EXPECT_TRUE(f.Action(shell::ID_INPUT_MODE)->isChecked());
    // The current mode is shown checked and disabled, so it cannot be chosen again.
    EXPECT_FALSE(f.Action(shell::ID_INPUT_MODE)->isEnabled());
    // A command of a subsystem that is not built stays disabled until it registers.
    EXPECT_FALSE(f.Action(shell::ID_PERFORM_SIMULATION)->isEnabled());
    f.RegisterCommandHandler(shell::ID_PERFORM_SIMULATION, [] {});
    f.UpdateCommandUi();
    EXPECT_TRUE(f.Action(shell::ID_PERFORM_SIMULATION)->isEnabled());
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// The rate-update check goes to the frame's service with the path asked
// for, else the open document's; without a path or a service nothing runs.
TEST_F(FrameModes, UtilityRateCheckTakesTheDocumentsProjectByDefault) {
    CMainFrame& f = MakeFrame();
    std::vector<std::pair<std::string, bool>> checks;
    f.CheckForUtilityRateUpdates(nullptr, true);  // no service: nothing
    f.m_services.checkForUtilityRateUpdates = [&](const std::string& path, bool ask) { checks.emplace_back(path, ask); };
    f.CheckForUtilityRateUpdates("/p/a.zq2", false);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0], std::make_pair(std::string("/p/a.zq2"), false));
    document.SetPathName("", false);
    f.CheckForUtilityRateUpdates(nullptr, true);  // no project: nothing
    // Still one check, so the call without a project did not reach the service. The ask flag is
    // passed through as given, false for the first check and true for the second.
    EXPECT_EQ(checks.size(), 1u);
    document.SetPathName("/p/b.zq2", false);
    f.CheckForUtilityRateUpdates(nullptr, true);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1], std::make_pair(std::string("/p/b.zq2"), true));
}

TEST_F(FrameModes, ProjectTabViewFollowsTheInterfaceMode) {
    shell::g_bShowActionButtonWindow = 1;
    CreateProject();
    SetProjectInt("InterfaceMode", 0);
    CMainFrame& f = MakeFrame();
    QTabWidget* tabs = f.ProjectTabs();
    EXPECT_EQ(tabs->currentWidget(), f.ActionButtonsView());
    f.SelectProjectTabView("CTreeViewProject");
    EXPECT_EQ(tabs->currentWidget(), f.ProjectTreeView());
    // Null leaves the choice to the project's InterfaceMode, while a class name selects that tab
    // directly.
    f.SelectProjectTabView(nullptr);  // wizard data edit: the action buttons
    EXPECT_EQ(tabs->currentWidget(), f.ActionButtonsView());
    SetProjectInt("InterfaceMode", 1);
    f.SelectProjectTabView(nullptr);
    EXPECT_EQ(tabs->currentWidget(), f.ProjectTreeView());
    shell::g_bEnforceInterfaceMode = 0;
    SetProjectInt("InterfaceMode", 0);
    // Moves to the action buttons first, so that the following call has to change the tab. With
    // enforcement off the tree is chosen although InterfaceMode is 0.
    f.SelectProjectTabView("CViewActionButtons");
    f.SelectProjectTabView(nullptr);  // not enforced: the tree
    EXPECT_EQ(tabs->currentWidget(), f.ProjectTreeView());
    // Button 1123 lives on the results actions bar, the others on the action buttons.
    f.EnableActionButton(1123, false);
    f.EnableActionButton(1121, true);
    EXPECT_TRUE(dynamic_cast<RecordingWindow*>(f.ResultsActionView())->Calls().contains("EnableButton 1123 0"));
    EXPECT_TRUE(dynamic_cast<RecordingWindow*>(f.ActionButtonsView())->Calls().contains("EnableButton 1121 1"));
}

TEST_F(FrameModes, ReportAndRunSwitchesGoToTheViewAndTheRunsTree) {
    CMainFrame& f = MakeFrame();
    f.SetProgramMode(1, -1, true);
    auto* view = View(f);
    auto* runs = dynamic_cast<RecordingWindow*>(f.RunsTreeView());
    ASSERT_NE(runs, nullptr);
    // Entering results mode may already have sent messages to the view; clearing its log makes the
    // counts below belong to this test's own sends.
    view->received.clear();
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_SWITCHREPORT, 3), 1);
    ASSERT_EQ(view->Count(util::WM_ZQ_SWITCHREPORT), 1);
    EXPECT_EQ(view->received.back().w, 3u);
    // The view receives the runs tree as second parameter, while the tree itself gets 0 there. The
    // report number 3 goes along as the first parameter.
    EXPECT_EQ(view->received.back().l, reinterpret_cast<util::ZqLParam>(runs));
    ASSERT_EQ(runs->Count(util::WM_ZQ_SWITCHREPORT), 1);
    EXPECT_EQ(runs->received.back().l, 0);
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_SWITCHPROJECTRUN), 1);
    EXPECT_EQ(view->Count(util::WM_ZQ_SWITCHPROJECTRUN), 1);
    // The runs tree is rebuilt for the document's path on entering results mode.
    document.SetPathName("/p/Office.zq2");
    // Leaves results mode first so that the next call is a real entry, which is what rebuilds the
    // tree. The runs pointer stays in use across both switches, unlike the main view, which is
    // fetched again.
    f.SetProgramMode(0, -1, true);
    f.SetProgramMode(1, -1, true);
    EXPECT_TRUE(runs->Calls().contains("RefreshRunTree /p/Office.zq2"));
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {
using namespace shell;

// A command the frame's table leaves to its owner takes the owner's rule
// once registered; while a simulation runs only the bars and help stay.
TEST_F(FrameModes, OwnerRulesAndTheRunGuard) {
    CMainFrame& f = MakeFrame();
    int runs = 0;
    bool allowed = false;
    f.RegisterCommandHandler(ID_PERFORM_SIMULATION, [&] { ++runs; });
    f.SetCommandUpdateRule(ID_PERFORM_SIMULATION, [&] { return allowed; });
    f.UpdateCommandUi();
    EXPECT_FALSE(f.Action(ID_PERFORM_SIMULATION)->isEnabled());
    // The rule guards the command itself and not just its menu action, so running it directly must
    // not reach the handler either.
    f.RunCommand(ID_PERFORM_SIMULATION);
    EXPECT_EQ(runs, 0);
    allowed = true;
    f.UpdateCommandUi();
    EXPECT_TRUE(f.Action(ID_PERFORM_SIMULATION)->isEnabled());
    f.RunCommand(ID_PERFORM_SIMULATION);
    EXPECT_EQ(runs, 1);
    // The owner's rule still returns true here. The running simulation overrides it, both for the
    // action and for RunCommand, so runs stays at 1.
    g_bSimulationRunning = 1;
    f.UpdateCommandUi();
    EXPECT_FALSE(f.Action(ID_PERFORM_SIMULATION)->isEnabled());
    f.RunCommand(ID_PERFORM_SIMULATION);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.Action(ID_VIEW_STATUS_BAR)->isEnabled());
    EXPECT_FALSE(f.Action(ID_INPUT_MODE)->isEnabled());
    // The handler and its rule stay registered during the run; clearing the flag and updating the
    // commands is enough to enable the action again.
    g_bSimulationRunning = 0;
    f.UpdateCommandUi();
    EXPECT_TRUE(f.Action(ID_PERFORM_SIMULATION)->isEnabled());
}

}  // namespace
}  // namespace frametest
