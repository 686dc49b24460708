// The prototype analyses on the main frame (proto/proto_commands.h).
#include "proto/proto_commands.h"

#include <QApplication>
#include <QCursor>

#include <string>

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "quorvel/quorvel.h"
#include "runnagate/runnagate.h"
#include "runs/weather_dialogs.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/versions.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "wizards/wizard_setup.h"

namespace proto {

namespace {

std::string Folder(std::string f) {
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

// The engine folder of the main INI (0) or of the refrigeration edition's (1).
std::string EngineFolder(int ini) {
    return Folder(util::ReadINIString("paths", "KelvoPath", shell::g_strKelvoFolder[ini].c_str(), true, ini));
}

BDWXDialogArgs DialogArgs(const char* type, int screen, const char* inputList, const char* postList,
                          const char* caption, int height, int width, const char* button, int buttonWidth) {
    BDWXDialogArgs a;
    a.objectType = ZIV_GetDBComponentID(type);
    a.screen = screen;
    a.inputList = inputList;
    a.postList = postList;
    a.caption = caption;
    a.height = height;
    a.width = width;
    a.icon = 371;
    a.buttonText = button;
    a.tipShowsProperty = util::ReadINIInt("preferences", "ShowVetraComKeyInToolTip", 0) != 0;
    a.tipShowsStatus = util::ReadINIInt("preferences", "ShowWizardStatusInToolTip", 0) != 0;
    a.buttonWidth = buttonWidth;
    return a;
}

// A database dialog over the frame, with the program's calls while it shows.
int RunDatabaseDialog(shell::CMainFrame* f, const BDWXDialogArgs& args) {
    BDWXProgramCalls calls;
    calls.dataModified = [f](int what, long id) { util::SendZqMessage(f, util::WM_ZQ_DATAMODIFIED, what, id); };
    calls.evalRuleList = [](const std::string& list) {
        return RuleProcEvalList(list.c_str(), 0, 0, -1, nullptr, nullptr) != 0;
    };
    BDWX_SetProgramCalls(calls);
    CSolvaneDlg dialog(f, args);
    dialog.setObjectName(QStringLiteral("CSolvaneDlg"));
    const int r = dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    BDWX_SetProgramCalls({});
    return r;
}

}  // namespace

SkyWeatherServices FrameSkyWeatherServices(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    SkyWeatherServices s;
    s.title = shell::g_strEditionTitle;
    std::string version;
    shell::FormatFileVersion(version);
    s.programText = s.title + " v" + version;
    s.prototypeFile = util::ReadINIString("files", "SkyWthrGenVetraFile", "SkyCalcWthr\\proto.bin", true, -1);
    s.processingFolder =
        Folder(util::ReadINIString("paths", "SkyWthrGenProcessingPath", "SkyCalcWthr\\Processing\\", true, -1));
    s.generatedFolder = Folder(util::ReadINIString("paths", "SkyWthrGenWeatherPath", "SkyCalcWthr\\Weather\\", true, -1));
    s.weatherFolder = Folder(util::ReadINIString("paths", "WeatherPath", "Weather\\", true, -1));
    const std::string mainEngine = EngineFolder(0), refrigerationEngine = EngineFolder(1);
    s.debugFlag = util::ReadINIInt("preferences", "WizardDebugID", 0) > 0 ? 1 : 0;
    s.enableActionButton = [f](int button, bool on) { f->EnableActionButton(button, on); };
    s.saveModified = [f] {
        shell::CZq2Doc* d = f->GetActiveDocument();
        return !d || d->PromptSaveModified(true);
    };
    s.status = [f](const std::string& t) { f->SetStatusText(t.c_str()); };
    s.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    s.loadRuleset = [] { return shell::LoadRulesetFile(); };
    s.initBuildingWizard = [] { return wizards::InitBuildingWizard("SkyCalc Wthr Gen", 0, false, false); };
    s.setWizardTextColors = [] { util::SetWizardTextColors(); };
    s.wizardActive = [f](bool on) { f->m_bWizardScreenRunning = on; };
    s.generatorDialog = [f] {
        return RunDatabaseDialog(f, DialogArgs("MainWiz", 872, "SkyCalcWeatherInput", "SkyCalcWeatherInput",
                                               "SkyCalc Weather File Generator", 435, 420, "&Generate Weather File", 180));
    };
    s.weatherMissing = [f](const std::string& source) {
        const auto slash = source.find_last_of("/\\");
        runs::CDlgWeatherMissing dialog(source, slash == std::string::npos ? source : source.substr(slash + 1), f,
                                        "&Abort Processing", "Do not generate the SkyCalc weather file.");
        return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    };
    s.box = [title = s.title](const std::string& text, unsigned style) { return platform::MessageBox(text, title, style); };
    s.initLauncher = [f] {
        if (shell::g_bLauncherInitialised) return;
        const char* text = util::GetUIString(10, 32);
        f->SetStatusText(text ? text : "");
        Runnagate_InitByName(shell::g_nEditionVariant == 1 ? "KelvosolveR" : "Kelvosolve");
        shell::g_bLauncherInitialised = 1;
    };
    s.generate = [s, mainEngine, refrigerationEngine](const std::string& source, std::string& setupError, int& errors) {
        CKelvoBaseClass kelvo;
        kelvo.PutLanguage(shell::g_nLanguage);
        kelvo.InitializeWizardZoningStructs(setupError);
        kelvo.SetKelvoPath(Cindrel_GetKelvoVersion() == 1 ? refrigerationEngine : mainEngine);
        errors = 0;
        if (!setupError.empty()) return;
        kelvo.GenerateSkyCalcWeatherFile(s.prototypeFile, source, s.processingFolder, s.programText, s.debugFlag, errors);
    };
    s.closeProgram = [f] {
        f->SetDocumentModified(false);
        f->PostCommand(57665);
    };
    return s;
}

void RegisterPrototypeCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.m_generateSkyCalcWeatherFiles = [f] {
        SkyWeatherServices s = FrameSkyWeatherServices(*f);
        GenerateSkyCalcWeatherFiles(s);
    };
}

}  // namespace proto
