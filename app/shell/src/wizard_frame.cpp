// The building wizard on the main frame: the commands, their enable rules,
// and the frame, document and dialog services the wizard run uses.
#include "shell/wizard_frame.h"

#include <QApplication>
#include <QCursor>

#include <filesystem>
#include <map>
#include <string>

#include "bricolar/bricolar.h"
#include "cindrel/cindrel.h"
#include "document/file_commands.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "pondwick/wizard_screens.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/dlg_post_wiz_file_name.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/versions.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "document/file_dialog.h"
#include "pondwick/create_component.h"
#include "pondwick/orb_dialog.h"
#include "shell/dlg_wizard_sd2dd.h"
#include "shell/wizard_frame.h"
#include "formvane/formvane.h"
#include "wizards/button_actions.h"
#include "wizards/data_modified.h"
#include "wizards/gui/dlg_shape_wiz.h"
#include "wizards/gui/dlg_wiz_init.h"
#include "wizards/measure_runs.h"
#include "wizards/sd_to_dd.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"
#include "wizards/wizard_commands.h"
#include "wizards/wizard_run.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

namespace {

// The frame's wizard flags (one frame per program).
wizards::WizardRunState& RunState() {
    // Lives as long as the program, so flags and remembered values carry over from one wizard run
    // to the next. RunWizard, the project conversion and the schedule dialog share this object.
    static wizards::WizardRunState state;
    return state;
}

std::string ScreensSetting(const char* key, const char* fallback) {
    return util::ReadINIString("files", key, fallback, true, -1);
}

// Reads the screens files again; a file that cannot be read is named with
// its line (the screens read before stay).
bool ReloadWizardScreens(bool report) {
    // The paths are read from the settings on each reload, so a changed setting takes effect
    // without a restart.
    const std::string screens = ScreensSetting("WizScreensFile", "Wizard\\WizScreens.txt");
    const std::string tips = ScreensSetting("WizToolTipsFile", "Wizard\\WizToolTips.txt");
    if (BDWX_ResetScreenData(screens.c_str(), tips.c_str(), 0)) return true;
    if (report) platform::MessageBox(BDWX_LastScreensError(), g_strEditionTitle, platform::MB_ICONWARNING);
    return false;
}

// Takes a fresh snapshot of settings, program mode and project data for the command enable rules.
// It is cheap to reason about because nothing is kept between calls.
wizards::WizardCommandState CommandStateNow(const CMainFrame& frame) {
    wizards::WizardCommandState s;
    s.wizardsEnabled = util::ReadINIInt("preferences", "EnableWizards", 1) != 0;
    s.componentWizardEnabled = util::ReadINIInt("preferences", "EnableComponentWizard", 0) != 0;
    s.inputMode = frame.CurrentCommandState().programMode == 0;
    const int mainType = ZIV_GetDBComponentID("MainWiz");
    s.hasMainWiz = mainType > 0 && ZIV_GetNumObjects(mainType) > 0;
    // Stays -1 when no type is read, so that a missing value cannot pass for type 0, the schematic
    // design wizard.
    int type = -1;
    const long id = ZIV_GetDatabaseID("MainWiz:WizardType");
    // The order of the tests matters: the value is read only when a MainWiz object exists and the
    // property is known.
    s.wizardTypeRead = s.hasMainWiz && id > 0 && ZIV_SetDataInteger(id, &type, -1, -1, -1) != 0;
    s.wizardType = type;
    s.schematicDesignProject = s.wizardTypeRead && type == 0;
    return s;
}

// Binds the wizard run's callbacks to the frame. The lambdas keep the bare frame pointer, so the
// result must not be used after the frame is gone. The document is looked up at each call and not
// captured, because the run can open or replace it.
wizards::WizardRunServices Services(CMainFrame* f) {
    wizards::WizardRunServices s;
    auto doc = [f] { return f->GetActiveDocument(); };
    s.applicationTitle = [] { return g_strEditionTitle; };
    s.enableActionButton = [f](int button, bool on) { f->EnableActionButton(button, on); };
    s.warning = [](const std::string& t, const std::string& c) {
        platform::MessageBox(t, c, platform::MB_OK | platform::MB_ICONWARNING);
    };
    // The second button, Cancel, is the default, so pressing Enter does not confirm.
    s.okCancel = [](const std::string& t, const std::string& c) {
        return platform::MessageBox(t, c, platform::MB_OKCANCEL | platform::MB_ICONSTOP | platform::MB_DEFBUTTON2) ==
               platform::IDOK;
    };
    s.yesNo = [](const std::string& t) {
        return platform::MessageBox(t, g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONWARNING) ==
               platform::IDYES;
    };
    // No document means nothing to save, so the run may go on; with a document, its own answer
    // decides.
    s.saveModified = [doc] { return !doc() || doc()->SaveModified(); };
    s.documentPath = [doc] { return doc() ? doc()->PathName() : std::string(); };
    s.setDocumentPath = [doc](const std::string& p, bool recent) {
        if (doc()) doc()->SetPathName(p, recent);
    };
    s.setDocumentModified = [f] { f->SetDocumentModified(true); };
    // Tab 0 passes null for the view name; any other tab selects the action button view.
    s.selectProjectTabView = [f](int tab) { f->SelectProjectTabView(tab == 0 ? nullptr : "CViewActionButtons"); };
    s.setStatusText = [f](const std::string& t) { f->SetStatusText(t.c_str()); };
    // Qt keeps override cursors on a stack, so each call with true needs one with false, also on
    // early exits.
    s.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // Shows one wizard screen, or a series of them, modally and returns when it closes. Object
    // type and property names are resolved to database numbers here, so the run can work with
    // names alone.
    s.runDialog = [f](const wizards::WizardDialogCall& call) {
        BDWXDialogArgs a;
        a.objectType = ZIV_GetDBComponentID(call.objectType.c_str());
        a.screen = call.screen;
        a.inputList = call.inputList;
        a.postList = call.postList;
        a.caption = call.caption;
        a.height = call.height;
        a.width = call.width;
        a.icon = 371;
        a.multiScreen = call.multiScreen;
        a.buttonText = call.buttonText;
        a.tipShowsProperty = util::ReadINIInt("preferences", "ShowVetraComKeyInToolTip", 0) != 0;
        a.tipShowsStatus = util::ReadINIInt("preferences", "ShowWizardStatusInToolTip", 0) != 0;
        // A series finds its screens through the three MainWiz index, screen and array properties,
        // which the single-screen dialog does not need.
        if (call.multiScreen) {
            a.indexProperty = ZIV_GetDatabaseID("MainWiz:ScreenIDArrIdx");
            a.screenProperty = ZIV_GetDatabaseID("MainWiz:ScreenIDArrID");
            a.screenArrayProperty = ZIV_GetDatabaseID("MainWiz:ScreenIDArray");
            CSolvaneWizardDlg dialog(f, a);
            return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
        }
        CSolvaneDlg dialog(f, a);
        return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    };
    // The wizard run calls action 103 itself, over the frame.
    s.buttonAction = [f](int action) {
        // The action fills the low word and leaves the value word 0 for actions below 65536; the
        // frame itself is passed as the parent.
        return static_cast<int>(
            util::SendZqMessage(f, util::WM_ZQ_BUTTONACTION, action, reinterpret_cast<util::ZqLParam>(f)));
    };
    // Cancelling returns the default answer. Choice and path are copied from the dialog only after
    // it was accepted.
    s.postWizFileName = [f, doc](const std::string& proposed, const std::string& current) {
        CDlgPostWizFileName dialog(f, proposed, current);
        dialog.m_promptForFile = [f, doc](std::string& path) { return PromptForProjectFileName(path, f, true, doc()); };
        wizards::PostWizFileNameAnswer a;
        if (dialog.exec() != QDialog::Accepted) return a;
        a.choice = dialog.m_nChoice;
        a.chosenPath = dialog.m_strChosenPath;
        return a;
    };
    s.promptForProjectFileName = [f, doc](std::string& path) {
        return PromptForProjectFileName(path, f, true, doc());
    };
    s.postFileNew = [f](int choice) {
        // Set before the command is posted, so that the choice is in place when the command is
        // handled.
        g_nNewProjectChoice = choice;
        f->PostCommand(57600);
    };
    // Like the open and reload callbacks below, this reports failure when there is no document.
    s.saveProject = [doc](const std::string& p, bool writeInput) { return doc() && doc()->SaveProject(p, writeInput); };
    s.openDocument = [doc](const std::string& p) { return doc() && doc()->OpenDocumentFile(p); };
    s.openInDocument = [doc](const std::string& p) { return doc() && doc()->OpenProject(p, 1, 0, 1, 1, -1, -1) != 0; };
    s.reloadInputFile = [doc](const std::string& p) { return doc() && doc()->ReloadInputFile(p) != 0; };
    s.maxOccurrences = [](int command) { return VetraExpGetCommandMaxOccurences(command); };
    s.vetraDataValid = [] { return VetraDataValid() != 0; };
    s.userLibraryFile = [] { return g_strComponentLibraryFile; };
    s.storeProgramVersion = [] { StoreProgramVersion(); };
    // With the error code argument, a failed copy returns false instead of throwing into the run.
    s.copyFile = [](const std::string& from, const std::string& to) {
        std::error_code ec;
        return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    };
    s.ensureFolder = [](const std::string& folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // create_directories returns false for a folder that already exists, so success is judged
        // by asking whether the folder is there now.
        return std::filesystem::is_directory(folder);
    };
    return s;
}

}  // namespace

// Connects the wizard dialogs to the frame's message handlers. The calls are sent and return a
// result, so a dialog sees the effects of a change before it goes on. The lambdas hold the frame
// pointer; RunWizard installs them for one run and removes them afterwards.
BDWXProgramCalls WizardDialogCalls(CMainFrame* f) {
    BDWXProgramCalls calls;
    calls.dataModified = [f](int what, long id) { util::SendZqMessage(f, util::WM_ZQ_DATAMODIFIED, what, id); };
    calls.buttonAction = [f](int action, int value, QDialog* dialog) {
        QWidget* parent = dialog ? static_cast<QWidget*>(dialog) : static_cast<QWidget*>(f);
        // Packs the action into the low 16 bits and the value into the high 16: action 103 with
        // value 2 gives 2 * 65536 + 103 = 131175. Both are masked as unsigned numbers, so a
        // negative value cannot spill into the action; -1 arrives as 0xffff.
        return static_cast<long>(
            util::SendZqMessage(f, util::WM_ZQ_BUTTONACTION,
                                static_cast<util::ZqWParam>((static_cast<unsigned>(action) & 0xffffu) |
                                                  ((static_cast<unsigned>(value) & 0xffffu) << 16)),
                                reinterpret_cast<util::ZqLParam>(parent)));
    };
    calls.evalRuleList = [](const std::string& list) {
        return RuleProcEvalList(list.c_str(), 0, 0, -1, nullptr, nullptr) != 0;
    };
    // A control's show or enable condition; one that cannot be evaluated
    // leaves the control shown and enabled.
    calls.condition = [](const std::string& expression) { return RuleProcEvalCondition(expression.c_str()) != 0; };
    // The screens' Help: the wizard help's topic of the screen.
    calls.help = [f](long context) { f->ShowHelp(static_cast<unsigned long>(context), 1, false); };
    return calls;
}

namespace {

// Runs one building wizard from start to end. The order is fixed: take over what the document
// remembers, install the dialog callbacks, fill the weather list, run, then undo the callbacks and
// hand the remembered values back. Type and path go to the run unchanged.
void RunWizard(CMainFrame* f, int type, const char* path = nullptr) {
    wizards::WizardRunState& state = RunState();
    CZq2Doc* d = f->GetActiveDocument();
    // Without a document the state keeps the values of the run before.
    if (d) {
        state.rememberedType = d->m_wizardType;
        state.rememberedName = d->m_wizardProjectName;
    }
    // The dialogs tell the frame of each change and button, synchronously.
    BDWX_SetProgramCalls(WizardDialogCalls(f));
    // The project screen's weather list: the weather files of the weather folder.
    const long weather = ZIV_GetDatabaseID("MainWiz:WeatherFile");
    // A project database without this property skips the list instead of filling it for an invalid
    // number.
    if (weather > 0)
        wizards::LoadFileSymbolList(weather, 0, 0, util::ReadINIString("paths", "WeatherPath", "Weather\\", true, -1),
                                    "*.bin", nullptr);
    // Tells the rest of the frame that a wizard is up; it has to span the whole run and be cleared
    // right after it.
    f->m_bWizardScreenRunning = true;
    wizards::RunBuildingWizard(type, path, state, Services(f));
    f->m_bWizardScreenRunning = false;
    // Empty callbacks replace the ones above, so dialogs outside a run no longer reach the frame
    // through them.
    BDWX_SetProgramCalls({});
    // The document is asked for again because the run may have opened another project; the pointer
    // from the start may be stale by now.
    if (CZq2Doc* now = f->GetActiveDocument()) {
        now->m_wizardType = state.rememberedType;
        now->m_wizardProjectName = state.rememberedName;
    }
}


// Turns a missing text into an empty one, since building a std::string from null is undefined.
std::string UiText(int group, int index) {
    const char* t = util::GetUIString(group, index);
    return t ? t : "";
}

// Returns a reference to the live hook, so one registered after the services were built is still
// found.
const WizardViewHooks::PolygonEditor& PolygonEditorHook() { return WizardHooks().polygonEditor; }

// Recovers the widget from a message's pointer, with the frame in place of null. The cast from
// void* does no address adjustment, so senders must pass the address as a QWidget*, not as some
// other base of the object.
QWidget* ParentWidget(const void* parent, CMainFrame* f) {
    return parent ? static_cast<QWidget*>(const_cast<void*>(parent)) : static_cast<QWidget*>(f);
}

// Binds the button actions to the frame and to the widget the button was pressed in, which becomes
// the owner of dialogs they open. Built anew for each message, so the parent is used just while
// that action runs.
wizards::ButtonActionServices ActionServices(CMainFrame* f, QWidget* parent) {
    wizards::ButtonActionServices s;
    s.applicationTitle = [] { return g_strEditionTitle; };
    s.uiString = UiText;
    s.runScreen = [parent](const wizards::ScreenCall& c) {
        BDWXDialogArgs a;
        a.objectType = ZIV_GetDBComponentID(c.objectType.c_str());
        // An empty property name becomes 0 without asking the database, which is how single-screen
        // calls leave these fields out.
        auto id = [](const std::string& p) { return p.empty() ? 0L : ZIV_GetDatabaseID(p.c_str()); };
        a.indexProperty = id(c.indexProperty);
        a.screenProperty = id(c.screenProperty);
        a.screenArrayProperty = id(c.screenArrayProperty);
        a.screen = c.screen;
        a.inputList = c.inputList;
        a.postList = c.postList;
        a.caption = c.caption;
        a.height = c.height;
        a.width = c.width;
        a.icon = c.icon;
        a.multiScreen = c.multiScreen;
        a.buttonText = c.buttonText;
        a.buttonWidth = c.buttonWidth;
        a.tipShowsProperty = util::ReadINIInt("preferences", "ShowVetraComKeyInToolTip", 0) != 0;
        a.tipShowsStatus = util::ReadINIInt("preferences", "ShowWizardStatusInToolTip", 0) != 0;
        // As in the run's own dialog service, but the three screen properties come from the call
        // instead of being fixed to MainWiz, so other object types can have screen series too.
        if (c.multiScreen) {
            CSolvaneWizardDlg dialog(parent, a);
            return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
        }
        CSolvaneDlg dialog(parent, a);
        return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    };
    s.createComponent = [parent](const std::string& type, const std::string& name, const std::string& prefix,
                                 const std::vector<std::string>& patterns) {
        return BDWX_CreateOrlimoComponent(parent, ZIV_GetDBComponentID(type.c_str()), name.c_str(), 1, 1,
                                          prefix.c_str(), patterns, 0, 0, 1);
    };
    // Any non-zero icon number gives a warning; 0 gives an information box.
    s.message = [](const std::string& t, const std::string& c, int icon) {
        platform::MessageBox(t, c, platform::MB_OK | (icon ? platform::MB_ICONWARNING : platform::MB_ICONINFORMATION));
    };
    // Icon 2 asks with a question mark and any other number with a warning sign. defaultNo moves
    // the default to the second button, so that Enter declines.
    s.yesNo = [](const std::string& t, const std::string& c, bool defaultNo, int icon) {
        const unsigned flags = platform::MB_YESNO | (defaultNo ? platform::MB_DEFBUTTON2 : 0u) |
                               (icon == 2 ? platform::MB_ICONQUESTION : platform::MB_ICONWARNING);
        return platform::MessageBox(t, c, flags) == platform::IDYES;
    };
    s.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    s.setStatusText = [f](const std::string& t) { f->SetStatusText(t.c_str()); };
    s.setDocumentModified = [f] { f->SetDocumentModified(true); };
    s.evalRuleList = [](const std::string& list) { return wizards::EvalRuleList(list.c_str()); };
    s.absolutePathSetting = [](const std::string& section, const std::string& key, const std::string& fallback) {
        return util::ReadINIString(section.c_str(), key.c_str(), fallback.c_str(), true, -1);
    };
    s.folderExists = [](const std::string& folder) { return std::filesystem::is_directory(folder); };
    // One flag turns the request round: saving warns before overwriting and accepts a new name,
    // while opening requires an existing file and has no overwrite prompt.
    s.fileDialog = [parent](const wizards::FileChoice& c, const std::string& folder, const std::string& initial,
                            std::string& chosen) {
        FileDialogRequest r;
        r.open = !c.save;
        r.filters = ParseFilterString(c.filter);
        r.defaultSuffix = c.extension;
        r.startFolder = folder;
        r.initialFile = initial;
        r.fileMustExist = !c.save;
        r.overwritePrompt = c.save;
        r.owner = parent;
        return RunFileDialog(r, chosen);
    };
    // Goes to the widget above the dialog, not to the dialog itself. It is posted, not sent, so it
    // is handled later from the event loop and the current action finishes first. A widget without
    // a parent gets no message.
    s.postDataChanged = [parent](long id) {
        QWidget* to = parent ? parent->parentWidget() : nullptr;
        if (to) util::PostZqMessage(to, util::WM_ZQ_DATACHANGED, 0, static_cast<util::ZqLParam>(id));
    };
    // The available geometry leaves out task bars and the like. Without a screen, 1024 by 768 is
    // assumed so that callers still get a usable size.
    s.workArea = [](int& w, int& h) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        w = r.width();
        h = r.height();
    };
    s.installMeasureRunForDisplay = [] { return wizards::InstallEEMRun(-1, true); };
    // What the details screen changed goes into the run's measure
    // components; the scratch copies go.
    s.storeMeasureRunChanges = [] { wizards::StoreEEMRunChanges(-1); };
    s.postCommand = [f](int command) { f->PostCommand(command); };
    // Does nothing when no editor is registered. Testing the hook first is required, as calling an
    // empty std::function throws.
    s.polygonEditor = [f, parent](int mode, const std::string& caption) {
        if (PolygonEditorHook()) PolygonEditorHook()(mode, caption, parent ? parent : f);
    };
    // The kind of rate decides both filter and suffix, which must stay in step: electric gives
    // "*.ewr" with "ewr", gas gives "*.gwr" with "gwr".
    s.rateFileDialog = [parent](bool electric, const std::string& initial, std::string& chosen) {
        FileDialogRequest r;
        r.open = false;
        r.title = StandardDialogTitle(61441);
        r.filters = {{electric ? "Wizard Electric Rate Files (*.ewr)" : "Wizard Gas Rate Files (*.gwr)",
                      electric ? "*.ewr" : "*.gwr"}};
        r.defaultSuffix = electric ? "ewr" : "gwr";
        r.initialFile = initial;
        r.overwritePrompt = true;
        r.owner = parent;
        return RunFileDialog(r, chosen);
    };
    s.writeDatabaseDetails = [f](const std::string& suffix) { f->WriteDatabaseDetails(suffix.c_str()); };
    s.createMeasureRun = [f, parent] {
        if (WizardHooks().createMeasureRun) WizardHooks().createMeasureRun(parent ? parent : f);
    };
    s.deleteMeasureRun = [f, parent] {
        if (WizardHooks().deleteMeasureRun) WizardHooks().deleteMeasureRun(parent ? parent : f);
    };
    // The schedule items of windows, doors and glass (166-168), with the
    // frame's modal-wizard flag set meanwhile.
    s.scheduleItems = [f, parent](const std::string& type, int screen) {
        // The 3 at the end of the dialog's argument list is the length of this array, so change
        // both together.
        const int screens[3] = {995, 996, 997};
        const std::string title = UiText(50, 0), close = UiText(50, 1);
        CSolvaneOrbDialog dialog(static_cast<short>(ZIV_GetDBComponentID(type.c_str())), 0, 0, 1, parent ? parent : f, 1,
                                 700, 400, 3, title.c_str(), close.c_str(), nullptr, 0, nullptr, "WizardInput", 1,
                                 screen, screens, 3);
        // The previous value is restored and not simply cleared: when the flag was already set by
        // an outer wizard dialog, it has to stay set after this one closes.
        const bool was = RunState().modalWizard;
        RunState().modalWizard = true;
        dialog.exec();
        RunState().modalWizard = was;
    };
    // Action 92: the tab identifier names the definition's dialog, tab and
    // sub-tab.
    s.tabbedDialog = [f, parent](int tabId) {
        int tab = 0, subTab = 0;
        const int dialog = Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &subTab, tabId);
        // A tab identifier that resolves to no dialog is ignored; tab and sub-tab are then not
        // used.
        if (dialog <= 0) return;
        if (WizardHooks().tabbedDialog) WizardHooks().tabbedDialog(dialog, tab, subTab, parent ? parent : f);
    };
    s.spreadsheetRows = [f, parent](int action, int control) {
        if (WizardHooks().spreadsheetRows) WizardHooks().spreadsheetRows(action, control, parent ? parent : f);
    };
    // The dialog is owned by the parent, while the frame is passed separately and also serves the
    // help requests.
    s.hourlyProfiles = [f, parent](int action) {
        wizards::CDlgShapeWiz dialog("Hourly Profiles", action, parent ? parent : f, f);
        dialog.m_help = [f](long context) { f->ShowHelp(static_cast<unsigned long>(context), 1, false); };
        dialog.exec();
    };
    return s;
}

// Provides what the reactions to a changed property need. setDocumentModified is left for the
// message handler to set, because it depends on whether another handler ran before.
wizards::DataModifiedServices ReactionServices(CMainFrame* f) {
    wizards::DataModifiedServices s;
    s.applicationTitle = [] { return g_strEditionTitle; };
    s.uiString = UiText;
    // The callbacks copied from this local object capture nothing, so they stay valid after it is
    // gone.
    const wizards::ButtonActionServices boxes = ActionServices(f, f);
    s.message = boxes.message;
    s.yesNo = boxes.yesNo;
    s.waitCursor = boxes.waitCursor;
    s.absolutePathSetting = boxes.absolutePathSetting;
    // The hooks here are looked up when called, not now, so views may register them in any order;
    // an unregistered one makes the call do nothing.
    s.invalidateGeometry = [] {
        if (WizardHooks().invalidateGeometry) WizardHooks().invalidateGeometry();
    };
    s.updateProjectItemText = [] {
        if (WizardHooks().updateProjectItemText) WizardHooks().updateProjectItemText();
    };
    s.setManip3DMethod = [](int method) {
        if (WizardHooks().setManip3DMethod) WizardHooks().setManip3DMethod(method);
    };
    // The compliance subsystem's own handler, chained before, loads the ruleset.
    s.loadComplianceRuleset = [] {};
    s.openDesignDayDialog = [] {
        if (WizardHooks().openDesignDays) WizardHooks().openDesignDays();
    };
    s.updateSkylightReportAccess = [] {
        if (WizardHooks().updateSkylightReportAccess) WizardHooks().updateSkylightReportAccess();
    };
    // The start options of the footprint and zoning editors; Cancel
    // answers false.
    s.footprintInit = [f](int& choice) {
        // A reaction can run while a wizard screen is open modally. The new dialog is then owned
        // by that screen, because one owned by the blocked frame could end up behind it.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : f;
        wizards::CDlgWizFootprintInit dialog(nullptr, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        // Mode 1 is the blank start, and any other mode means from the current footprint. choice
        // is written only after acceptance, so a cancelled dialog leaves the caller's value alone.
        choice = dialog.m_nMode == 1 ? wizards::kFootprintBlank : wizards::kFootprintFromCurrent;
        return true;
    };
    s.zoningInit = [f](int customZones, int& choice) {
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : f;
        wizards::CDlgWizZoningInit dialog(nullptr, customZones, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        // 0 the current pattern, 1 the custom zones kept, 2 a blank slate.
        choice = dialog.m_nMode == 1 ? wizards::kZoningKeep
                                     : dialog.m_nMode == 2 ? wizards::kZoningBlank : wizards::kZoningFromPattern;
        return true;
    };
    s.polygonEditor = [f](int mode, const std::string& caption) {
        if (PolygonEditorHook()) PolygonEditorHook()(mode, caption, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : f);
    };
    // Sends the action back through the frame's button handler, so it takes the same path as a
    // button press, with the open modal dialog as parent. The value word is 0 for actions below
    // 65536.
    s.buttonAction = [f](int action) {
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : f;
        util::SendZqMessage(f, util::WM_ZQ_BUTTONACTION, static_cast<util::ZqWParam>(action),
                            reinterpret_cast<util::ZqLParam>(parent));
    };
    s.fileExists = [](const std::string& p) { return std::filesystem::is_regular_file(p); };
    s.importWindowReport = [f](const std::string& report, std::string& errors, int& count) {
        // The parser takes a pointer to a string it could change, so it gets a copy of the
        // caller's path.
        std::string path = report, glassType;
        std::vector<std::string> messages;
        const int ok = Dmil_ParseWindowReportFile(f, &path, &messages, 1, 0, &glassType, 0, nullptr);
        // The count is that of the parser's messages, not of windows read, and it is set on
        // success as well. errors gets the same messages, one per line.
        count = static_cast<int>(messages.size());
        errors.clear();
        for (const std::string& m : messages) errors += m + "\n";
        return ok != 0;
    };
    s.showErrorList = [](const std::string& title, const std::string& text, const std::string& list) {
        platform::MessageBox(text + "\n\n" + list, title, platform::MB_OK | platform::MB_ICONWARNING);
    };
    return s;
}

// Supplies dialogs, document access and wizard starts to the conversion and returns its result.
// The menu command passes preset -1, the design development command 0. The lambdas refer to no
// local variables of this function, only to the frame.
bool ConvertProject(CMainFrame* f, int preset) {
    wizards::SDtoDDServices s;
    s.applicationTitle = [] { return g_strEditionTitle; };
    s.uiString = UiText;
    s.warning = [](const std::string& t) {
        platform::MessageBox(t, g_strEditionTitle, platform::MB_OK | platform::MB_ICONWARNING);
    };
    // The preset parameter is the one the conversion passes in and hides the outer one of the same
    // name.
    s.conversionDialog = [f](const std::string& title, const std::string& message, const std::string& a,
                             const std::string& b, const std::string& c, int preset) {
        CDlgWizardSD2DD dialog(title, message, a, b, c, f, preset);
        // A new project file lies under the main projects folder.
        dialog.m_promptForFile = [f](std::string& path) {
            return PromptForProjectFileName(path, f, true, f->GetActiveDocument());
        };
        dialog.m_message = [](const std::string& text) {
            platform::MessageBox(text, g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
        };
        wizards::SDtoDDDialogAnswer answer;
        answer.ok = dialog.exec() == QDialog::Accepted;
        answer.confirmed = dialog.m_bConvert;
        answer.newFileName = dialog.m_strProjectPath;
        // A follow-up of -1, or any other negative value, becomes 0, so the conversion sees a
        // valid choice number.
        answer.choice = std::max(0, dialog.m_nFollowUp);
        return answer;
    };
    // Must be asked first: saveModified, promptNewProjectName and documentPath use the active
    // document without a test of their own.
    s.documentAvailable = [f] { return f->GetActiveDocument() != nullptr; };
    s.saveModified = [f] { return f->GetActiveDocument()->SaveModified(); };
    // The name prompt reports its changes through the same frame message as the wizard dialogs, so
    // the usual reactions run for them too.
    s.promptNewProjectName = [f](const std::string& name) {
        wizards::ProjectNameHooks hooks;
        hooks.dataModified = [f](int what, long id) { util::SendZqMessage(f, util::WM_ZQ_DATAMODIFIED, what, id); };
        wizards::PromptNewProjectName(name, f->GetActiveDocument()->PathName(), hooks);
    };
    s.documentPath = [f] { return f->GetActiveDocument()->PathName(); };
    s.setDocumentModified = [f] { f->SetDocumentModified(true); };
    // Uses the same run state as the wizard itself, so what the conversion sets there is seen by
    // the wizard started after it.
    s.saveAndOpenWizardProject = [f](const std::string& path, bool open, int mode) {
        wizards::SaveAndOpenWizardProject(path, open, mode, RunState(), Services(f));
    };
    // RunWizard returns when the wizard has closed, so the path's characters stay valid for the
    // whole run.
    s.runBuildingWizard = [f](int type, const std::string& path) { RunWizard(f, type, path.c_str()); };
    return wizards::ConvertSDWizardToDD(preset, s);
}

// Starts the design development wizard, unless the project was made with the schematic design
// wizard. Such a project has type 0 and is offered for conversion first; declining leaves it
// unchanged.
void DesignDevelopmentWizard(CMainFrame* f) {
    int type = 1;
    const long id = ZIV_GetDatabaseID("MainWiz:WizardType");
    // The steps run left to right and stop at the first failure: no MainWiz type, no object, no
    // property or no value. In each of these cases the type is set to 1 again, so the wizard
    // starts instead of the conversion question.
    if (!(ZIV_GetDBComponentID("MainWiz") > 0 && ZIV_GetNumObjects(ZIV_GetDBComponentID("MainWiz")) > 0 && id > 0 &&
          ZIV_SetDataInteger(id, &type, 1, -1, -1)))
        type = 1;
    if (type != 0) {
        RunWizard(f, type);
        return;
    }
    const std::string question = UiText(10, 187) + UiText(10, 188) + UiText(10, 189);
    // No is the default button, so the conversion needs a deliberate answer.
    if (platform::MessageBox(question, g_strEditionTitle,
                             platform::MB_YESNO | platform::MB_DEFBUTTON2 | platform::MB_ICONQUESTION) ==
        platform::IDYES)
        ConvertProject(f, 0);
}

}  // namespace

// One set of hooks for the whole program, built on first use. An entry that nobody fills stays
// empty, and the callers above test for that before calling.
WizardViewHooks& WizardHooks() {
    static WizardViewHooks hooks;
    return hooks;
}

// Connects the wizard commands, the button and change messages and the enable rules to the frame.
// The handlers keep a pointer to the frame, so it must outlive them.
void RegisterWizardCommands(CMainFrame& frame) {
    CMainFrame* f = &frame;
    // Reads the screens once at start without a message; a failure is reported when the user runs
    // the reload command.
    ReloadWizardScreens(false);
    frame.RegisterCommandHandler(wizards::kCmdSchematicDesignWizard, [f] { RunWizard(f, 0); });
    frame.RegisterCommandHandler(wizards::kCmdReinitWizardScreenData, [] { ReloadWizardScreens(true); });
    frame.RegisterCommandHandler(wizards::kCmdDesignDevelopmentWizard, [f] { DesignDevelopmentWizard(f); });
    frame.RegisterCommandHandler(wizards::kCmdConvertSDWizardToDD, [f] { ConvertProject(f, -1); });
    // The wizard screens' buttons and the reactions to their changes.
    frame.RegisterMessageHandler(util::WM_ZQ_BUTTONACTION, [f](util::ZqWParam w, util::ZqLParam l) {
        const void* parent = reinterpret_cast<const void*>(l);
        // Only the low word is the action. The value in the high word must not take part in the
        // comparison: 131175 is action 103 with value 2.
        const int action = static_cast<int>(static_cast<unsigned long>(w) & 0xffffu);
        // These actions go to the skylight hook when one is registered; without it they fall
        // through to the general handler like the others.
        if ((action == 500 || action == 501 || action == 503) && WizardHooks().skylightAction) {
            WizardHooks().skylightAction(action, ParentWidget(parent, f));
            return static_cast<util::ZqResult>(1);
        }
        // Passes the whole word on, so that the general handler can still read the value in its
        // high half.
        return static_cast<util::ZqResult>(
            wizards::OnButtonAction(static_cast<unsigned long>(w), parent, ActionServices(f, ParentWidget(parent, f))));
    });
    // Must be fetched before the registration below, which installs this file's handler for the
    // same message. The lambda keeps a copy, so the earlier handler goes on working as part of the
    // chain.
    auto previous = frame.MessageHandler(util::WM_ZQ_DATAMODIFIED);
    frame.RegisterMessageHandler(util::WM_ZQ_DATAMODIFIED, [f, previous](util::ZqWParam w, util::ZqLParam l) {
        // The earlier handler runs first, so the wizard's reactions find its work done. Its result
        // is what the sender gets; without one the answer is 1.
        util::ZqResult r = previous ? previous(w, l) : util::ZqResult(1);
        wizards::DataModifiedServices s = ReactionServices(f);
        // The handler before marked the document modified.
        if (previous) s.setDocumentModified = nullptr;
        else s.setDocumentModified = [f](bool m) { f->SetDocumentModified(m); };
        wizards::OnDataModified(static_cast<unsigned long>(w), static_cast<long>(l), s);
        return r;
    });
    // One rule serves all four commands. It collects the state again at each evaluation, so the
    // commands follow changes to the settings, the program mode and the open project.
    for (int command : {static_cast<int>(wizards::kCmdSchematicDesignWizard),
                        static_cast<int>(wizards::kCmdReinitWizardScreenData),
                        static_cast<int>(wizards::kCmdDesignDevelopmentWizard),
                        static_cast<int>(wizards::kCmdConvertSDWizardToDD)})
        frame.SetCommandUpdateRule(command, [f, command] {
            return wizards::WizardCommandEnabled(command, CommandStateNow(*f));
        });
}

}  // namespace shell
