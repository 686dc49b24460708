// The building wizard on the main frame: the commands, their enable rules,
// and the frame, document and dialog services the wizard run uses.
#include "shell/wizard_frame.h"

#include <QApplication>
#include <QCursor>

#include <filesystem>
#include <map>
#include <string>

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
#include "wizards/wizard_commands.h"
#include "wizards/wizard_run.h"

namespace shell {

namespace {

// The frame's wizard flags (one frame per program).
wizards::WizardRunState& RunState() {
    static wizards::WizardRunState state;
    return state;
}

std::string ScreensSetting(const char* key, const char* fallback) {
    return util::ReadINIString("files", key, fallback, true, -1);
}

// Reads the screens files again; a file that cannot be read is named with
// its line (the screens read before stay).
bool ReloadWizardScreens(bool report) {
    const std::string screens = ScreensSetting("WizScreensFile", "Wizard\\WizScreens.txt");
    const std::string tips = ScreensSetting("WizToolTipsFile", "Wizard\\WizToolTips.txt");
    if (BDWX_ResetScreenData(screens.c_str(), tips.c_str(), 0)) return true;
    if (report) platform::MessageBox(BDWX_LastScreensError(), g_strEditionTitle, platform::MB_ICONWARNING);
    return false;
}

wizards::WizardCommandState CommandStateNow(const CMainFrame& frame) {
    wizards::WizardCommandState s;
    s.wizardsEnabled = util::ReadINIInt("preferences", "EnableWizards", 1) != 0;
    s.componentWizardEnabled = util::ReadINIInt("preferences", "EnableComponentWizard", 0) != 0;
    s.inputMode = frame.CurrentCommandState().programMode == 0;
    const int mainType = ZIV_GetDBComponentID("MainWiz");
    s.hasMainWiz = mainType > 0 && ZIV_GetNumObjects(mainType) > 0;
    int type = -1;
    const long id = ZIV_GetDatabaseID("MainWiz:WizardType");
    s.wizardTypeRead = s.hasMainWiz && id > 0 && ZIV_SetDataInteger(id, &type, -1, -1, -1) != 0;
    s.wizardType = type;
    s.schematicDesignProject = s.wizardTypeRead && type == 0;
    return s;
}

wizards::WizardRunServices Services(CMainFrame* f) {
    wizards::WizardRunServices s;
    auto doc = [f] { return f->GetActiveDocument(); };
    s.applicationTitle = [] { return g_strEditionTitle; };
    s.enableActionButton = [f](int button, bool on) { f->EnableActionButton(button, on); };
    s.warning = [](const std::string& t, const std::string& c) {
        platform::MessageBox(t, c, platform::MB_OK | platform::MB_ICONWARNING);
    };
    s.okCancel = [](const std::string& t, const std::string& c) {
        return platform::MessageBox(t, c, platform::MB_OKCANCEL | platform::MB_ICONSTOP | platform::MB_DEFBUTTON2) ==
               platform::IDOK;
    };
    s.yesNo = [](const std::string& t) {
        return platform::MessageBox(t, g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONWARNING) ==
               platform::IDYES;
    };
    s.saveModified = [doc] { return !doc() || doc()->SaveModified(); };
    s.documentPath = [doc] { return doc() ? doc()->PathName() : std::string(); };
    s.setDocumentPath = [doc](const std::string& p, bool recent) {
        if (doc()) doc()->SetPathName(p, recent);
    };
    s.setDocumentModified = [f] { f->SetDocumentModified(true); };
    s.selectProjectTabView = [f](int tab) { f->SelectProjectTabView(tab == 0 ? nullptr : "CViewActionButtons"); };
    s.setStatusText = [f](const std::string& t) { f->SetStatusText(t.c_str()); };
    s.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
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
    s.buttonAction = [f](int action) {
        return static_cast<int>(util::SendZqMessage(f, util::WM_ZQ_BUTTONACTION, action, 0));
    };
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
        g_nNewProjectChoice = choice;
        f->PostCommand(57600);
    };
    s.saveProject = [doc](const std::string& p, bool writeInput) { return doc() && doc()->SaveProject(p, writeInput); };
    s.openDocument = [doc](const std::string& p) { return doc() && doc()->OpenDocumentFile(p); };
    s.openInDocument = [doc](const std::string& p) { return doc() && doc()->OpenProject(p, 1, 0, 1, 1, -1, -1) != 0; };
    s.reloadInputFile = [doc](const std::string& p) { return doc() && doc()->ReloadInputFile(p) != 0; };
    s.maxOccurrences = [](int command) { return VetraExpGetCommandMaxOccurences(command); };
    s.vetraDataValid = [] { return VetraDataValid() != 0; };
    s.userLibraryFile = [] { return g_strComponentLibraryFile; };
    s.storeProgramVersion = [] { StoreProgramVersion(); };
    s.copyFile = [](const std::string& from, const std::string& to) {
        std::error_code ec;
        return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    };
    s.ensureFolder = [](const std::string& folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return std::filesystem::is_directory(folder);
    };
    return s;
}

void RunWizard(CMainFrame* f, int type) {
    wizards::WizardRunState& state = RunState();
    CZq2Doc* d = f->GetActiveDocument();
    if (d) {
        state.rememberedType = d->m_wizardType;
        state.rememberedName = d->m_wizardProjectName;
    }
    // The dialogs tell the frame of each change and button, synchronously.
    BDWXProgramCalls calls;
    calls.dataModified = [f](int what, long id) { util::SendZqMessage(f, util::WM_ZQ_DATAMODIFIED, what, id); };
    calls.buttonAction = [f](int action, int value, QDialog*) {
        return static_cast<long>(
            util::SendZqMessage(f, util::WM_ZQ_BUTTONACTION,
                                static_cast<util::ZqWParam>((static_cast<unsigned>(action) & 0xffffu) |
                                                  ((static_cast<unsigned>(value) & 0xffffu) << 16)),
                                0));
    };
    calls.evalRuleList = [](const std::string& list) {
        return RuleProcEvalList(list.c_str(), 0, 0, -1, nullptr, nullptr) != 0;
    };
    BDWX_SetProgramCalls(calls);
    f->m_bWizardScreenRunning = true;
    wizards::RunBuildingWizard(type, nullptr, state, Services(f));
    f->m_bWizardScreenRunning = false;
    BDWX_SetProgramCalls({});
    if (CZq2Doc* now = f->GetActiveDocument()) {
        now->m_wizardType = state.rememberedType;
        now->m_wizardProjectName = state.rememberedName;
    }
}

}  // namespace

void RegisterWizardCommands(CMainFrame& frame) {
    CMainFrame* f = &frame;
    ReloadWizardScreens(false);
    frame.RegisterCommandHandler(wizards::kCmdSchematicDesignWizard, [f] { RunWizard(f, 0); });
    frame.RegisterCommandHandler(wizards::kCmdReinitWizardScreenData, [] { ReloadWizardScreens(true); });
    for (int command : {static_cast<int>(wizards::kCmdSchematicDesignWizard),
                        static_cast<int>(wizards::kCmdReinitWizardScreenData)})
        frame.SetCommandUpdateRule(command, [f, command] {
            return wizards::WizardCommandEnabled(command, CommandStateNow(*f));
        });
}

}  // namespace shell
