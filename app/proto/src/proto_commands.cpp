// The prototype analyses on the main frame (proto/proto_commands.h).
#include "proto/proto_commands.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "geometry/geo_data.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_data.h"
#include "pondwick/wizard_dialog.h"
#include "quorvel/quorvel.h"
#include "runnagate/runnagate.h"
#include "proto/prototype_batch_host.h"
#include "runs/progress_wnd.h"
#include "runs/prototype_batch.h"
#include "runs/run_queue.h"
#include "runs/weather_dialogs.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/versions.h"
#include "tesmar/measure_analysis.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "platform/zq_text_file.h"
#include "wizards/wizard_setup.h"

namespace proto {

namespace {

// Joins the two prototype procedures and the daylighting commands to the main frame.
// RegisterPrototypeCommands installs the run-queue runner and the command handlers; a handler
// builds a fresh service set from the INI settings and shell globals and passes it to the
// procedure, which calls back into the frame through it. FrameServices supplies the part both sets
// share and copies the title, so the title must be filled first. The daylighting handlers work on
// the project directly. The stored functions hold a plain frame pointer, so the frame must outlive
// them. Folder adds a missing separator, since file names are appended directly.
std::string Folder(std::string f) {
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

// The engine folder of the main INI (0) or of the refrigeration edition's (1).
std::string EngineFolder(int ini) {
    // The index selects both the INI that is read and the fallback folder, so it must be valid for
    // g_strKelvoFolder.
    return Folder(util::ReadINIString("paths", "KelvoPath", shell::g_strKelvoFolder[ini].c_str(), true, ini));
}

// Height comes before width: 320, 450 makes a dialog 450 wide and 320 high. The component type is
// looked up when the arguments are built, so this must run while the right database is open; that
// is why the service functions call it as the dialog is shown and not when they are created.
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
    // Passes a change made in the dialog on to the frame as a message, with the property's ID.
    calls.dataModified = [f](int what, long id) { util::SendZqMessage(f, util::WM_ZQ_DATAMODIFIED, what, id); };
    calls.evalRuleList = [](const std::string& list) {
        return RuleProcEvalList(list.c_str(), 0, 0, -1, nullptr, nullptr) != 0;
    };
    BDWX_SetProgramCalls(calls);
    CSolvaneDlg dialog(f, args);
    dialog.setObjectName(QStringLiteral("CSolvaneDlg"));
    // The procedures compare with platform::IDOK, so Qt's result is translated here.
    const int r = dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    // The calls hold the frame pointer and are meant for this dialog only, so they are taken back
    // once it has closed.
    BDWX_SetProgramCalls({});
    return r;
}

// The frame's side of the services both procedures share.
template <class Services>
void FrameServices(Services& s, shell::CMainFrame* f) {
    s.enableActionButton = [f](int button, bool on) { f->EnableActionButton(button, on); };
    // With no document open there is nothing to save, and the procedure may go on.
    s.saveModified = [f] {
        shell::CZq2Doc* d = f->GetActiveDocument();
        return !d || d->PromptSaveModified(true);
    };
    s.status = [f](const std::string& t) { f->SetStatusText(t.c_str()); };
    // Qt keeps override cursors on a stack. Each true pushes one and each false pops one, so a
    // caller that leaves out the false leaves the wait cursor showing.
    s.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    s.setWizardTextColors = [] { util::SetWizardTextColors(); };
    s.wizardActive = [f](bool on) { f->m_bWizardScreenRunning = on; };
    // The title is copied at this moment. A title set after FrameServices would not appear in the
    // boxes.
    s.box = [title = s.title](const std::string& text, unsigned style) { return platform::MessageBox(text, title, style); };
    s.initLauncher = [f] {
        // The flag belongs to the whole process, so whichever procedure runs first starts the
        // launcher and the other finds it ready.
        if (shell::g_bLauncherInitialised) return;
        const char* text = util::GetUIString(10, 32);
        f->SetStatusText(text ? text : "");
        Runnagate_InitByName(shell::g_nEditionVariant == 1 ? "KelvosolveR" : "Kelvosolve");
        shell::g_bLauncherInitialised = 1;
    };
    s.closeProgram = [f] {
        // The modified flag is cleared before the exit command, so that closing finds no changes
        // to ask about. The command is posted, which lets the running procedure return first.
        f->SetDocumentModified(false);
        f->PostCommand(57665);
    };
}

}  // namespace

// Called anew for each run, so changed INI settings take effect the next time. The paths go
// through Folder, but the prototype is a file name and does not.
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
    // Both folders are read now, but the choice between them is made in s.generate, by the engine
    // version in force at that time.
    const std::string mainEngine = EngineFolder(0), refrigerationEngine = EngineFolder(1);
    s.debugFlag = util::ReadINIInt("preferences", "WizardDebugID", 0) > 0 ? 1 : 0;
    FrameServices(s, f);
    s.loadRuleset = [] { return shell::LoadRulesetFile(); };
    s.initBuildingWizard = [] { return wizards::InitBuildingWizard("SkyCalc Wthr Gen", 0, false, false); };
    s.generatorDialog = [f] {
        return RunDatabaseDialog(f, DialogArgs("MainWiz", 872, "SkyCalcWeatherInput", "SkyCalcWeatherInput",
                                               "SkyCalc Weather File Generator", 435, 420, "&Generate Weather File", 180));
    };
    s.weatherMissing = [f](const std::string& source) {
        // Either separator is accepted: "C:\w\a.bin" shows "a.bin", and a name without a folder is
        // shown whole.
        const auto slash = source.find_last_of("/\\");
        runs::CDlgWeatherMissing dialog(source, slash == std::string::npos ? source : source.substr(slash + 1), f,
                                        "&Abort Processing", "Do not generate the SkyCalc weather file.");
        return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    };
    // The lambda holds a copy of s as filled so far, so it stays usable after s is returned.
    // Changes made later to the returned object, such as another processing folder, do not reach
    // the generation. It is set last for that reason.
    s.generate = [s, mainEngine, refrigerationEngine](const std::string& source, std::string& setupError, int& errors) {
        CKelvoBaseClass kelvo;
        kelvo.PutLanguage(shell::g_nLanguage);
        kelvo.InitializeWizardZoningStructs(setupError);
        kelvo.SetKelvoPath(Cindrel_GetKelvoVersion() == 1 ? refrigerationEngine : mainEngine);
        // Set before the early return, so that a set-up error comes back with a count of 0 and not
        // with whatever the caller had in the variable.
        errors = 0;
        if (!setupError.empty()) return;
        kelvo.GenerateSkyCalcWeatherFile(s.prototypeFile, source, s.processingFolder, s.programText, s.debugFlag, errors);
    };
    return s;
}

// The points and kinds that the calculation fills in are not used here; only the area counts. The
// update rule for command 33041 enables this only when command 8 occurs at least once, the same
// number that is used for the reference below.
void OnDefaultDaylighting(shell::CMainFrame& frame) {
    std::vector<float> x, y;
    std::vector<int> kinds;
    const double area = CKelvoBaseClass::CalcDaylighting(GetActiveVetraReference(8), 0, 1, -1, 1, 1, 5, 1, nullptr,
                                                         nullptr, x, y, kinds);
    char text[128];
    // Zero is a success with no daylit area. A negative value is an error code and is shown as
    // one, so -3 gives "Daylighting defaulting failed (-3)".
    if (area >= 0) {
        std::snprintf(text, sizeof text, "Daylighting area = %g", area);
        frame.SetDocumentModified(true);
        // The geometry is recalculated before the view is invalidated, so that the repaint draws
        // the new state.
        VetraRecalcGeometry();
        frame.InvalidateGeometry(nullptr, true);
        frame.RefreshAfterVetraMods(true, false);
    } else {
        std::snprintf(text, sizeof text, "Daylighting defaulting failed (%.0f)", area);
    }
    platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK);
}

// Returns the number of spaces that were changed. It is 0 for a mode outside 2 to 4, a failed
// set-up or a cancelled dialog, so the caller cannot tell these apart by the result.
int InstallDEERDaylighting(shell::CMainFrame& frame, int mode) {
    if (mode < 2 || mode > 4) return 0;
    const std::string& title = shell::g_strEditionTitle;
    const int type = ZIV_GetDBComponentID("DEERProto");
    if (type <= 0) {
        platform::MessageBox("Unable to translate 'DEERProto' into Orlimo component type.", title, platform::MB_OK);
        return 0;
    }
    const int count = ZIV_GetNumObjects(type);
    // The order is fixed: the first property is read as an integer and the other four as floats,
    // matched by position with the values array further down.
    const char* const names[] = {"DEERProto:DL_LtCtrlType", "DEERProto:DL_LtCtrlSteps", "DEERProto:DL_LightSetPoint",
                                 "DEERProto:DL_MinPowerFrac", "DEERProto:DL_MinLightFrac"};
    long ids[5] = {};
    // All five IDs are resolved before an object is created, so a failure here leaves the database
    // as it was.
    for (int i = 0; i < 5; ++i) {
        ids[i] = ZIV_GetDatabaseID(names[i]);
        if (ids[i] <= 0) {
            platform::MessageBox("Error retrieving 'DEERProto' property IDs.", title, platform::MB_OK);
            return 0;
        }
    }
    // An existing component is kept with its inputs; one is created only when there is none.
    if (count < 1 && !ZIV_CreateObject(type, nullptr, 0, 1, 1, 0)) {
        platform::MessageBox("Error creating 'DEERProto' component.", title, platform::MB_OK);
        return 0;
    }
    RuleProcEvalList("DEER_DefaultDaylightingParameters", 0, 0, -1, nullptr, nullptr);
    // Set after the last early return and cleared at the end. A new return in between would leave
    // the frame believing that a wizard is still running.
    frame.m_bWizardScreenRunning = true;
    const int answer = RunDatabaseDialog(&frame, DialogArgs("DEERProto", 882, "DEER_DefaultDaylightingParameters",
                                                            "DEER_DefaultDaylightingParameters",
                                                            "DEER Daylighting Parameters", 320, 450, "&Daylight Spaces", 150));
    int changed = 0;
    if (answer == platform::IDOK) {
        int controlType = 0;
        // These values stay in force for properties that cannot be read, and each is also passed
        // to the call as its default. ids[i + 1] belongs to values[i]: for i = 1 that is ids[2],
        // DL_LightSetPoint, with 50.
        float values[4] = {1, 50, 0.3f, 0.2f};
        ZIV_SetDataInteger(ids[0], &controlType, 0, -1, -1);
        for (int i = 0; i < 4; ++i) ZIV_SetDataFloat(ids[i + 1], &values[i], values[i], 0, -1);
        if (shell::CZq2Doc* doc = frame.GetActiveDocument()) {
            // The floors walked below come from the 2D geometry, which is loaded here if it has
            // not been needed before.
            if (!doc->m_2DLoaded) doc->Load2DGeometry(false);
            bool stop = false;
            for (const auto& floor : doc->m_floors) {
                for (const auto& child : floor->children) {
                    // A floor also holds children that are not spaces; the cast gives null for
                    // those and they are skipped.
                    auto* space = dynamic_cast<shell::C2DSpaceGeoData*>(child.get());
                    if (!space) continue;
                    float area = 0;
                    if (!space->DefaultDaylighting(&frame, mode, area, controlType, values[0], values[1], values[2],
                                                   values[3])) {
                        // The first failure ends the walk over all floors, since the break alone
                        // would leave only the inner loop. Spaces already done keep their change:
                        // if the second of three fails, changed is 1.
                        stop = true;
                        break;
                    }
                    ++changed;
                }
                if (stop) break;
            }
            // Also runs after a walk that stopped early, because the spaces changed until then
            // must be shown and saved.
            if (changed > 0) {
                frame.SetDocumentModified(true);
                VetraRecalcGeometry();
                frame.InvalidateGeometry(nullptr, true);
                frame.RefreshAfterVetraMods(true, false);
            }
        }
    }
    frame.m_bWizardScreenRunning = false;
    return changed;
}

void OnInstallDaylighting(shell::CMainFrame& frame, int mode) {
    // The project's InterfaceMode (-1 when it cannot be read: the installation runs).
    const int interfaceMode = frame.CurrentCommandState().interfaceMode;
    // The restriction applies unless the INI entry EnforceInterfaceMode is set to 0. With it on,
    // interface mode 0 gets a message and nothing is changed.
    if (util::ReadINIInt("preferences", "EnforceInterfaceMode", 1) != 0 && interfaceMode == 0) {
        const char* text = util::GetUIString(10, 158);
        platform::MessageBox(text ? text : "", shell::g_strEditionTitle, platform::MB_OK);
        return;
    }
    InstallDEERDaylighting(frame, mode);
}

DeerServices FrameDeerServices(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    DeerServices s;
    s.title = shell::g_strEditionTitle;
    shell::FormatFileVersion(s.versionText);
    s.orlimoFile = shell::g_strDEEROrlimoFile;
    s.userDefaultsFile = util::ReadINIString("files", "DEERUserDefFile", "DEER\\Ruleset\\DEER UserDefaults.txt", true, -1);
    s.rulesetFile = shell::g_strDEERRulesetFile;
    s.prototypeFolder = Folder(shell::g_strDEERPrototypePath);
    s.processingFolder = Folder(shell::g_strDEERProcessingPath);
    s.weatherFolder = Folder(util::ReadINIString("paths", "WeatherPath", "Weather\\", true, -1));
    s.ratesFolder = Folder(util::ReadINIString("paths", "CustomVetraRatesPath", "Rates\\", true, -1));
    // With no entry the folder stays empty, because Folder does not turn an empty name into "/".
    s.windowFolder = Folder(util::ReadINIString("paths", "WindowImportPath", "", true, -1));
    s.engineFolder = EngineFolder(0);
    s.refrigerationEngineFolder = EngineFolder(1);
    s.debugId = static_cast<int>(util::ReadINIInt("preferences", "DEERDebugID", 0));
    // An empty entry must be told apart from "0". Empty leaves storageSet false, and the debug ID
    // then decides the option; "0" is an explicit choice that holds even when debugging. Text that
    // is not a number reads as 0.
    const std::string storage = util::ReadINIString("preferences", "DEERFileStorageOption", "", false, -1);
    s.storageSet = !storage.empty();
    s.storageOption = s.storageSet ? std::atoi(storage.c_str()) : 0;
    s.csvReportDefinition = util::ReadINIString("files", "DEEROrlimoCSVRptDefFile", "", false, -1);
    s.csvReportWorkbook = util::ReadINIString("files", "DEEROrlimoCSVRptXLSFile", "", false, -1);
    // The first reading only finds out whether the entry is there. The second, with the flag set,
    // is made for a named file alone, so an unset entry stays empty and PerformDEERProcessing
    // keeps to the engine support's own batch.
    if (!s.csvReportDefinition.empty())
        s.csvReportDefinition = util::ReadINIString("files", "DEEROrlimoCSVRptDefFile", "", true, -1);
    if (!s.csvReportWorkbook.empty())
        s.csvReportWorkbook = util::ReadINIString("files", "DEEROrlimoCSVRptXLSFile", "", true, -1);
    // Placed after the title has been set, since the message box function copies it.
    FrameServices(s, f);
    s.loadWizardSimLibraries = [] { wizards::LoadWizardSimLibraries(); };
    s.initializeComboboxDBIDs = [] {
        std::string error;
        BDWX_InitializeComboboxDBIDs(error);
        return error;
    };
    s.loadFileSymbolList = [](long id, int dependency, int first, const std::string& folder, const std::string& pattern,
                              const char* prompt) { wizards::LoadFileSymbolList(id, dependency, first, folder, pattern, prompt); };
    s.loadRuleset = [] { return shell::LoadRulesetFile("DEERRulesetFile", "DEER\\Ruleset\\DEER Rules.bin"); };
    s.selectionDialog = [f] {
        return RunDatabaseDialog(f, DialogArgs("DEERProto", 881, "DEER_ProtoSelectionInput", "DEER_ProtoSelectionPostInput",
                                               "DEER Measure Analysis Inputs", 400, 550, "&Process", 95));
    };
    // Copied out so that the factory does not refer to s, which is gone once this function has
    // returned.
    const std::string rules = s.rulesetFile;
    s.makeEngineSupport = [rules] {
        // The caller owns the object and must give it back through freeEngineSupport, which
        // deletes it.
        auto* kelvo = new CKelvoBaseClass;
        kelvo->PutLanguage(shell::g_nLanguage);
        kelvo->SetMeasureRulesetFile(rules);
        return kelvo;
    };
    s.freeEngineSupport = [](CKelvoBaseClass* kelvo) { delete kelvo; };
    // Most of these parameters are strings, so a swapped pair would still compile. Their order
    // must match the call in PerformDEERProcessing, and each is put into a named field straight
    // away.
    s.runPrototypeBatch = [](CKelvoBaseClass& kelvo, const std::string& batchFile, const std::string& prototypeFolder,
                             const std::string& engineFolder, const std::string& refrigerationEngineFolder,
                             const std::string& weatherFolder, const std::string& ratesFolder,
                             const std::string& processingFolder, const std::string& log, const std::string& results,
                             const std::string& hourly, int storageOption, const std::string& versionText,
                             int debugFlag, int& errors, const std::string& reportDefinition,
                             const std::string& workbook) {
        runs::PrototypeBatchArgs a;
        a.directivesFile = batchFile;
        a.prototypeFolder = prototypeFolder;
        a.engineFolder = engineFolder;
        a.refrigerationEngineFolder = refrigerationEngineFolder;
        a.weatherFolder = weatherFolder;
        a.ratesFolder = ratesFolder;
        a.processingFolder = processingFolder;
        a.logFile = log;
        a.resultsFile = results;
        a.hourlyFile = hourly;
        a.fileStorageOption = storageOption;
        a.versionText = versionText;
        a.debugFlag = debugFlag;
        a.reportDefinition = reportDefinition;
        a.workbookTemplate = workbook;
        // The host keeps only a pointer to the engine object and does not free it. Both must last
        // until RunPrototypeBatch returns, which they do here because the run is finished within
        // this call.
        KelvoPrototypeBatchHost host(
            &kelvo, log,
            [](const std::string& definition, const std::string& base, std::string& message,
               std::vector<unsigned long>& rows, std::vector<std::string>& tabs) {
                return GenerateOrlimoCSVReport(definition.c_str(), base.c_str(), message, &rows, &tabs) != 0;
            },
            [](const std::string& text, unsigned style) {
                return platform::MessageBox(text, shell::g_strEditionTitle, style);
            },
            [](const util::CZqFileException& e, const char* title) { util::ReportZqFileException(e, title); });
        // The error count comes back through the pointer into the caller's variable, and the same
        // number is returned.
        runs::RunPrototypeBatch(host, a, &errors);
        return errors;
    };
    return s;
}

// The runner is set once for the analyses, while the commands and hooks belong to this frame.
void RegisterPrototypeCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    // The measure analyses' runs go through the program's run queue.
    tesmar::measures::SetRunner([](std::vector<tesmar::measures::RunRequest>& requests, int parallel) {
        // A count of 0 or below means that the caller has no preference, and the queue's own
        // default is taken.
        runs::CRunQueue queue(CKelvoBaseClass::LauncherProgram(), parallel > 0 ? parallel : runs::CRunQueue::DefaultSlots());
        // Runs are added in the order of the requests. The results are fetched by the same index
        // below, so no request may be skipped here.
        for (const tesmar::measures::RunRequest& r : requests) {
            runs::PreparedRun p;
            p.caption = r.runFile;
            p.runFile = r.runFile;
            p.weatherPath = r.weatherPath;
            p.engineFolder = r.engineFolder;
            queue.Add(p);
        }
        // One window for the analysis's runs: its run title, the run last
        // started and how many ended; Abort (or Escape) ends every child the
        // queue started, and the analysis comes back cancelled.
        std::string title;
        // Takes the first title that is not empty; the fixed text serves when no request has one.
        for (const tesmar::measures::RunRequest& r : requests)
            if (title.empty()) title = r.title;
        if (title.empty()) title = "DEER Measure Analysis";
        // The test for an empty list is needed because front() on an empty vector is undefined.
        runs::CProgressWnd window(shell::GetMainFrame(), title, true, requests.empty() ? "" : requests.front().runFile);
        window.SetRange(0, static_cast<long>(requests.size()), 1);
        ShowQueueProgress(queue, window);
        // Declared after the queue and the window, so it is destroyed before the objects its
        // handler refers to.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window, [&window, &queue] {
            // The window is asked every 50 ms whether it was cancelled. The second test keeps
            // later ticks from aborting the queue again while its runs are still ending.
            if (window.Cancelled() && !queue.IsAborted()) queue.Abort();
        });
        watch.start(50);
        queue.Start();
        queue.WaitForAll();
        // Stopped as soon as the runs have ended, so that a late click on Abort cannot mark a
        // finished queue as aborted.
        watch.stop();
        window.hide();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const runs::QueuedRunResult& q = queue.Result(static_cast<int>(i));
            requests[i].cancelled = q.aborted;
            // A run ended by a signal has no usable exit status, so it is given -1 and a reason.
            // Exit status 3 gives result 3; signal 11 gives -1 and a text ending in "signal 11".
            requests[i].result = q.signal != 0 ? -1 : q.exitStatus;
            if (q.signal != 0) requests[i].why = requests[i].runFile + ": the run ended by signal " + std::to_string(q.signal);
            // A log is written for each request, also for one that was cancelled, and it replaces
            // an older one. A run without messages leaves an empty file.
            std::ofstream(requests[i].logPath, std::ios::trunc) << q.messages;
        }
    });
    // Starts the same procedure as command 33042; the string passed in is not used.
    frame.m_performDEERProcessing = [f](const std::string&) {
        DeerServices s = FrameDeerServices(*f);
        PerformDEERProcessing(s);
    };
    // The service set is a local that lives until the procedure has returned, as the procedure
    // only holds a reference to it.
    frame.RegisterCommandHandler(33042, [f] {
        DeerServices s = FrameDeerServices(*f);
        PerformDEERProcessing(s);
    });
    frame.SetCommandUpdateRule(33042, [] { return shell::g_bEnableDEERProcessing != 0; });
    frame.RegisterCommandHandler(33041, [f] { OnDefaultDaylighting(*f); });
    // The data check comes first, so the occurrences are counted only when the project data are
    // valid. Program mode must be 0 and at least one command 8 must exist.
    frame.SetCommandUpdateRule(33041, [f] {
        return VetraDataValid() != 0 && f->CurrentCommandState().programMode == 0 &&
               VetraExpGetCommandNumOccurences(8) > 0;
    });
    // The two commands differ only in the mode they pass on, 2 here and 3 in the next. Both share
    // the interface mode check, and both follow the same enabling flag as the measure analysis.
    frame.RegisterCommandHandler(33068, [f] { OnInstallDaylighting(*f, 2); });
    frame.RegisterCommandHandler(33069, [f] { OnInstallDaylighting(*f, 3); });
    frame.SetCommandUpdateRule(33068, [] { return shell::g_bEnableDEERProcessing != 0; });
    frame.SetCommandUpdateRule(33069, [] { return shell::g_bEnableDEERProcessing != 0; });
    frame.m_generateSkyCalcWeatherFiles = [f] {
        SkyWeatherServices s = FrameSkyWeatherServices(*f);
        GenerateSkyCalcWeatherFiles(s);
    };
}

}  // namespace proto
