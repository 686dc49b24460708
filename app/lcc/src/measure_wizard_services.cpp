// The measure wizard's machinery in the program: the wizard driving's
// measure functions and the two measure dialogs over the wizard screens.
#include "lcc/lcc_commands.h"
#include "lcc/measure_runs.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/wizard_frame.h"
#include "document/zq2_doc.h"

#include <QApplication>
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "wizards/measure_runs.h"

namespace lcc {

namespace {

bool Preference(const char* key) { return util::ReadINIInt("preferences", key, 0) != 0; }

// The measure dialogs edit Measure objects: a change is told to the frame,
// the dialogs' rule lists go to the rule processor. The calls the dialogs
// had before come back afterwards.
struct MeasureDialogCalls {
    BDWXProgramCalls before;
    explicit MeasureDialogCalls(shell::CMainFrame* frame) : before(BDWX_GetProgramCalls()) {
        // The frame's calls (changes, the screens' buttons over the dialog,
        // rule lists); the calls given before keep what the frame has not.
        BDWXProgramCalls calls = before;
        if (frame) {
            const BDWXProgramCalls own = shell::WizardDialogCalls(frame);
            calls.dataModified = own.dataModified;
            calls.buttonAction = own.buttonAction;
            calls.evalRuleList = own.evalRuleList;
        }
        BDWX_SetProgramCalls(calls);
    }
    ~MeasureDialogCalls() { BDWX_SetProgramCalls(before); }
    MeasureDialogCalls(const MeasureDialogCalls&) = delete;
    MeasureDialogCalls& operator=(const MeasureDialogCalls&) = delete;
};

int RunModal(shell::CMainFrame* frame, QDialog& dialog) {
    if (frame && frame->m_services.runModal) return frame->m_services.runModal(dialog);
    return dialog.exec();
}

BDWXDialogArgs MeasureDialogArgs() {
    BDWXDialogArgs a;
    a.objectType = ZIV_GetDBComponentID("Measure");
    a.icon = 376;
    a.tipShowsProperty = Preference("ShowVetraComKeyInToolTip");
    a.tipShowsStatus = Preference("ShowWizardStatusInToolTip");
    return a;
}

}  // namespace

void InstallMeasureWizardServices() {
    EemWizardServices& s = EemServices();
    s.initEEMWizard = [] { return wizards::InitEEMWizard(); };
    s.archiveEEMComponents = [] { wizards::ArchiveEEMComponents(); };
    s.validateEEMRuns = [](std::string& message) { return wizards::ValidateEEMRuns(message); };
    s.restoreMeasureTypeSymbols = [] { wizards::RestoreMeasureTypeSymbols(); };
    s.uninstallEEMRun = [](bool keep, bool force) { wizards::UninstallEEMRun(keep, force); };
    // The measure wizard: the measures' screens, paged by the measure's
    // screen number, its rule list before and after.
    s.runWizardDialog = [](shell::CMainFrame& frame) {
        BDWXDialogArgs a = MeasureDialogArgs();
        a.screenProperty = ZIV_GetDatabaseID("Measure:ScreenID");
        a.inputList = a.postList = "EEMWizard";
        const char* title = util::GetUIString(10, 25);
        a.caption = shell::g_strEditionTitle + (title ? title : "");
        a.height = 420;
        a.width = 670;
        a.multiScreen = true;
        // Every run listed by its name above the current run's screen.
        a.objectNameProperty = ZIV_GetDatabaseID("Measure:Name");
        MeasureDialogCalls calls(&frame);
        frame.m_bWizardScreenRunning = true;
        CSolvaneWizardDlg dialog(&frame, a);
        const int answer = RunModal(&frame, dialog);
        frame.m_bWizardScreenRunning = false;
        return answer;
    };
    // The creation dialog (screen 899): OK keeps the new measure.
    MeasureServices().runCreationDialog = [](int index) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        // Over the measure wizard when its New button asked for it.
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent) parent = frame;
        const int type = ZIV_GetDBComponentID("Measure");
        if (type > 0 && index >= 0) ZIV_SetActiveObjectIndex(type, index);
        BDWXDialogArgs a = MeasureDialogArgs();
        a.screen = 899;
        a.inputList = "EEMWizard";
        a.caption = "Energy Efficiency Measure Creation";
        a.height = 240;
        a.width = 435;
        a.buttonText = "&OK";
        a.buttonWidth = 70;
        MeasureDialogCalls calls(frame);
        CSolvaneDlg dialog(parent, a);
        return RunModal(frame, dialog) == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    };
    // The measure wizard's New and Delete buttons.
    shell::WizardHooks().createMeasureRun = [](QWidget*) { CreateEEMRun(); };
    shell::WizardHooks().deleteMeasureRun = [](QWidget*) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        shell::CZq2Doc* doc = frame ? frame->GetActiveDocument() : nullptr;
        if (!doc) return;
        auto host = MakeProgramLccHost(*frame, *doc);
        DeleteEEMRun(-1, *host);
    };
}

}  // namespace lcc
