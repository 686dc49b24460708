// The program's start, shared by main and the road tests.
#include "views/program.h"
#include "views/schedule_rows.h"
#include "parametric/dlg_parametric_runs.h"

#include "compliance/error_list.h"
#include "compliance/analysis_dialogs.h"
#include "compliance/compliance_reports.h"
#include "compliance/compliance_rulesets.h"
#include "compliance/qc_report_dialog.h"
#include "rates/rate_dialogs.h"
#include "proto/proto_commands.h"
#include "lcc/lcc_commands.h"
#include "shell/app_context.h"
#include "shell/zq2_app.h"
#include "screens/bound_controls.h"
#include "spread/ctrl_spread.h"
#include "views/view_factory.h"
#include "views/data_form_view.h"
#include "views/tree_view_project.h"
#include "geometry/geo_data.h"
#include "views/dlg_hourly_report_block.h"
#include "editing/component_services.h"
#include "editing/error_manager.h"
#include "editing/value_viewers.h"
#include "editing/window_report_import.h"
#include "document/zq2_doc.h"
#include "shell/main_frame.h"
#include "shell/frame_services.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "cindrel/cindrel.h"
#ifdef TERMOVA_HAVE_VIEW3D
#include "view3d/view_geometry.h"
#endif
#include "views/view_main_tab.h"
#ifdef TERMOVA_HAVE_VIEW2D
#include "geometry/view_2d_geometry.h"
#include "geometry/geometry_dialogs.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/ctrl_floor_plan.h"
#include "geometry/dlg_custom_door_win.h"
#include "geometry/dlg_acad_prop.h"
#include "wizards/gui/dlg_wiz_init.h"

#include <QComboBox>
#endif

#include "diagrams/view_comp_diagram.h"
#include "diagrams/view_air_system.h"
#include "reports/view_building_report.h"

#include "reports/page_layout.h"
#include "results/ruleset_sources.h"
#include "tesmar/tesmar.h"
#include "shell/global_ids.h"
#include "shell/wizard_frame.h"
#include "util/ini_settings.h"
#include "util/zq_messages.h"
#include "wizards/wizard_driving.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"

#include <QApplication>
#include "document/file_commands.h"
#include "results/dlg_export_hourly_results.h"
#include "runs/sim_dialogs.h"
#include "runs/run_driver.h"
#include "runs/batch_dialogs.h"
#include <QFileInfo>
#include "runs/batch_init.h"
#include "runs/slurm_batch.h"
#include "platform/clock.h"
#include "platform/zq_text_file.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace views {

namespace {
// Looks the tree up afresh on each call, because the hooks below are installed before there need
// be a main window. Gives null when there is no frame or when its project view is not a
// CTreeViewProject, so callers test the result first.
CTreeViewProject* ProjectTree() {
    shell::CMainFrame* f = shell::GetMainFrame();
    return f ? qobject_cast<CTreeViewProject*>(f->ProjectTreeView()) : nullptr;
}
}  // namespace

// Fills three tables of callbacks: the editing hooks, the tree services and one geometry service.
// The lambdas capture nothing and find the frame or tree when they are called, so this can run
// before the main window is made. With no frame or tree most of them do nothing.
void InstallEditingServices() {
    // Runs first, so that the assignments after it have the last word on the slots they set.
    editing::InstallComponentServices();
    editing::EditingHooks& h = editing::Hooks();
    // Rebuilds the module the tree is showing now, so a change made elsewhere does not switch the
    // user's module.
    h.rebuildTree = [](int command) {
        if (CTreeViewProject* t = ProjectTree()) t->RebuildTree(t->CurrentModule(), command, false, false);
    };
    h.relabelTreeItem = [](int command, int reference) {
        if (CTreeViewProject* t = ProjectTree()) t->UpdateComponentItemText(command, reference);
    };
    // A missing or unbuilt tree answers false. The order of the tests matters: ModsAffectTree is
    // reached only with a tree that has been built.
    h.modsAffectTree = [](const std::int32_t* mods) {
        CTreeViewProject* t = ProjectTree();
        return t && t->IsBuilt() && t->ModsAffectTree(mods);
    };
    h.isDataFormView = [](QWidget* v) { return qobject_cast<CDataFormView*>(v) != nullptr; };
    // The dialog is a local object, so it has to be finished when either way of running it
    // returns. The frame's runner is used when there is a frame, plain exec() otherwise.
    h.hourlyReportDialog = [](bool hourly, QWidget* parent) {
        CDlgHourlyReportBlock dialog(hourly, parent, false);
        shell::CMainFrame* f = shell::GetMainFrame();
        return f ? f->RunServiceDialog(dialog) : dialog.exec();
    };
    // Pictures are read in pairs: the one at the index is the normal state and the next one the
    // selected state. Index 6 uses images[6] and images[7]; in a list of seven images the second
    // is out of range, so the icon gets no picture of its own for selection.
    h.componentIcon = [](int command) {
        const std::vector<QPixmap>& images = ComponentImageList();
        const int image = GetComponentImageIndex(command, 1, 0);
        QIcon icon;
        if (image >= 0 && image < static_cast<int>(images.size())) icon.addPixmap(images[static_cast<size_t>(image)]);
        if (image + 1 >= 0 && image + 1 < static_cast<int>(images.size()))
            icon.addPixmap(images[static_cast<size_t>(image + 1)], QIcon::Selected);
        return icon;
    };
    // Two commands have a dialog of their own and never reach the tabbed one, even when that
    // service is not set. Their indices are looked up by name on each call rather than held as
    // constants.
    h.openProperties = [](int command, QWidget* parent) {
        const int reports = KLOOMGetVetraCommandIndex("REPORT-BLOCK", 0);
        const int hourly = KLOOMGetVetraCommandIndex("HOURLY-REPORT", 0);
        if (command == reports || command == hourly) {
            // One service serves both commands; the flag is true for HOURLY-REPORT and false for
            // REPORT-BLOCK.
            if (TreeServices().hourlyReportDialog) TreeServices().hourlyReportDialog(parent, command == hourly);
            return;
        }
        int tab = 0;
        // The call returns the dialog's id and takes the address of the tab to open on. An id of 0
        // or less means there is nothing to open, and the request ends quietly.
        const int id = Formvane_GetPropertiesDialogID(&tab, command);
        if (id > 0 && TreeServices().tabbedDialog) TreeServices().tabbedDialog(id, tab, parent, command);
    };
    // The project tree deletes, links and saves to the library through the frame.
    TreeServices().deleteComponent = [](int command, int component) {
        // The tree may pass a negative component, which the frame is given as 0: -1 becomes 0,
        // while 5 stays 5. The link and library services below do the same.
        if (shell::CMainFrame* f = shell::GetMainFrame()) f->DeleteComponent(command, component < 0 ? 0 : component);
    };
    TreeServices().editComponentLink = [](int command, int component) {
        if (shell::CMainFrame* f = shell::GetMainFrame()) f->EditComponentLink(command, component < 0 ? 0 : component);
    };
    TreeServices().saveComponentToLibrary = [](int command, int component) {
        if (shell::CMainFrame* f = shell::GetMainFrame())
            f->SaveComponentToLibrary(command, component < 0 ? 0 : component);
    };
    // Renames the given component, or the command's active one when none is given, through the
    // rename dialog of the editing hooks.
    TreeServices().renameComponent = [](int command, int component) {
        shell::CMainFrame* f = shell::GetMainFrame();
        const int ref = component > 0 ? component : GetActiveVetraReference(command);
        // The tests run left to right, so the dialog opens only with a frame to act as its parent
        // and a reference above 0. When it returns false, the document is not marked as modified
        // and the tree keeps its text.
        if (!f || ref <= 0 || !editing::Hooks().renameLinkDialog(command, ref, 0, f)) return;
        f->SetDocumentModified(true);
        // Goes through the hook set above, so the tree changes just this item's text and is not
        // rebuilt.
        editing::Hooks().relabelTreeItem(command, ref);
    };
    TreeServices().frameCommand = [](int command, int component, int id) {
        shell::CMainFrame* f = shell::GetMainFrame();
        if (!f) return;
        (void)command;
        // The posted command carries only its id, so the component has to be made active before
        // posting. With 0 or less the active component stays as it was.
        if (component > 0) SetActiveVetraReference(component, 0);
        f->PostCommand(id);
    };
    // The project tree's help items: the command's topics of the help index.
    TreeServices().commandHelpTopics = [](int command) {
        std::vector<TreeViewServices::HelpTopic> out;
        for (const auto& t : shell::VetraCommandHelpTopics(command)) out.push_back({t.title, t.target});
        return out;
    };
    TreeServices().displayHelpTopic = [](const std::string& target) { shell::DisplayVetraHelpTopic(target); };
    // A plan object's "Properties..." opens the command's tabbed dialog over
    // the plan, as the tree's does.
    shell::GeometryServices().showTabDialog = [](int dialog, int tab, int command, QObject* window) {
        QWidget* parent = qobject_cast<QWidget*>(window);
        if (!parent) parent = shell::GetMainFrame();
        if (TreeServices().tabbedDialog) TreeServices().tabbedDialog(dialog, tab, parent, command);
    };
    // The tree's window-report import runs the frame's, with the tree as parent.
    TreeServices().importWindowReportFile = [](QWidget* parent) {
        if (shell::CMainFrame* f = shell::GetMainFrame()) f->ImportWindowReportFile(parent);
    };
    // The project tree creates through the frame.
    TreeServices().createComponent = [](int command, QWidget* parent, bool, int) {
        shell::CMainFrame* f = shell::GetMainFrame();
        if (!f || f->CreateComponent(command, parent, false, 0, 0) != 1) return 0;
        return GetActiveVetraReference(command);
    };
}

// Registers the pages, hooks and command installers, then lets the application start. A true
// result is not enough to go on: callers also look at m_exitStatus, and those that need the main
// window test m_mainFrame as well. On failure the caller still has to call ExitInstance().
bool StartProgram(shell::CZq2App& app, const QStringList& arguments, const std::string& moduleFile) {
    shell::ResetAppContext();
    RegisterViewClasses();
#ifdef TERMOVA_HAVE_VIEW3D
    view3d::RegisterGeometryPage();
#endif
#ifdef TERMOVA_HAVE_VIEW2D
    view2d::RegisterPlanPage();
#endif
    // The view is built only when the factory is called, for the document passed in then. The
    // string is the key under which the page is registered.
    RegisterMainTabPage("CViewCompDiagram", [](shell::CZq2Doc* d) { return new diagrams::CViewCompDiagram(d); });
    RegisterMainTabPage("CViewRefrigDiagram", [](shell::CZq2Doc* d) { return new diagrams::CViewRefrigDiagram(d); });
    RegisterMainTabPage("CViewAirSystem", [](shell::CZq2Doc* d) { return new diagrams::CViewAirSystem(d); });
    RegisterMainTabPage("CViewBuildingReport", [](shell::CZq2Doc* d) { return new reports::CViewBuildingReport(d); });
    reports::RegisterBuildingReportCommands();
    spread::InstallDialogSpreadsheets();
    screens::InstallNavBarDataEdits();
    InstallEditingServices();
    // Has to stay ahead of the single WizardHooks() and DrivingHooks() assignments below, which
    // would otherwise be open to being overwritten by it.
    shell::InstallWizardDrivingHooks();
    // The wizard's actions: the project item relabelled, the polygon editor.
    shell::WizardHooks().updateProjectItemText = [] {
        if (CTreeViewProject* t = ProjectTree()) t->UpdateProjectItemText();
    };
    shell::WizardHooks().invalidateGeometry = [] {
        if (shell::CMainFrame* f = shell::GetMainFrame()) f->InvalidateGeometry(nullptr, false);
    };
#ifdef TERMOVA_HAVE_VIEW2D
    // Does nothing without a main frame, since the dialog works on the frame's active document. A
    // modal runner set on the frame takes the place of exec(); the dialog is a local object, so
    // the runner must be done with it when it returns.
    shell::WizardHooks().polygonEditor = [](int mode, const std::string& caption, QWidget* parent) {
        shell::CMainFrame* f = shell::GetMainFrame();
        if (!f) return;
        view2d::CDlgPolygonView dialog(f->GetActiveDocument(), QString::fromStdString(caption), parent, mode);
        if (f->m_services.runModal)
            f->m_services.runModal(dialog);
        else
            dialog.exec();
    };
    // The wizard's footprint and zoning set-up dialogs list the CAD files
    // as the plan editor does.
    wizards::CadFileComboFiller() = [](QComboBox* combo, int* itemData) { view2d::FillCADFileCombo(combo, itemData); };
#endif
    // A wizard screen's tabbed dialog: a window of that dialog already open
    // (the screen's own parent or a top-level window) is brought forward and
    // told of the active component; else the dialog runs modally.
    // A screen's spreadsheet row buttons (93-95).
    shell::WizardHooks().spreadsheetRows = [](int action, int control, QWidget* parent) {
        SpreadsheetRowAction(action, control, parent);
    };
    // Used by the wizard screens to open a tabbed dialog by its id without getting a second
    // visible window of the same dialog.
    shell::WizardHooks().tabbedDialog = [](int dialog, int tab, int subTab, QWidget* parent) {
        shell::CMainFrame* f = shell::GetMainFrame();
        int command = 0;
        // A refusal ends the request here, before any open window is touched or a new dialog is
        // made.
        if (!f || !f->EnsureTabbedDialogPrerequisites(command, dialog, tab, parent)) return;
        // The parent goes first so that it wins over another window with the same dialog id. It
        // may turn up again among the top-level widgets, which does no harm because the loop
        // returns at the first match.
        std::vector<QWidget*> candidates;
        if (parent) candidates.push_back(parent);
        for (QWidget* w : QApplication::topLevelWidgets()) candidates.push_back(w);
        for (QWidget* w : candidates) {
            auto* open = qobject_cast<screens::CZqTabDialog*>(w);
            // Qt lists hidden top-level widgets too, so visibility is tested; a closed dialog
            // still in memory must not swallow the request.
            if (!open || !open->isVisible() || open->TabDialogId() != dialog) continue;
            // The window was filled for the component active earlier, so it is told of the change
            // before it is brought to the front.
            util::SendZqMessage(open, util::WM_ZQ_ACTIVEOBJECTCHANGED, 0, 0);
            open->raise();
            open->activateWindow();
            open->setFocus();
            return;
        }
        screens::CZqTabDialog d(dialog, tab, parent, command, subTab, false);
        if (screens::Services().runModal)
            screens::Services().runModal(&d);
        else
            d.exec();
    };
    wizards::DrivingHooks().loadComplianceRuleset = [](bool showStatus) {
        compliance::LoadComplianceRuleset(showStatus, true, 0);
    };
    // An installer is given the frame when it is run, so the commands can be listed here without a
    // window. The same holds for the installers that follow.
    shell::AddFileCommandInstaller("compliance", [](shell::CMainFrame& frame) {
        compliance::RegisterComplianceCommands(frame);
    });
    shell::AddFileCommandInstaller("32937", [](shell::CMainFrame& frame) {
        parametric::RegisterParametricCommands(frame);
    });
    shell::AddFileCommandInstaller("33097", [](shell::CMainFrame& frame) {
        results::RegisterExportHourlyResultsCommand(frame);
    });
    shell::AddFileCommandInstaller("33022", [](shell::CMainFrame& frame) { rates::RegisterRateUpdateCommands(frame); });
    // Tools > Life-Cycle Costing and EEM Run Wizard.
    shell::AddFileCommandInstaller("32979", [](shell::CMainFrame& frame) { lcc::RegisterLifeCycleCostCommands(frame); });
    lcc::InstallMeasureWizardServices();
    shell::AddFileCommandInstaller("32974", [](shell::CMainFrame& frame) { runs::RegisterViewSimulationOutput(frame); });
    runs::InstallViewerServices();
    shell::AddFileCommandInstaller("32773", [](shell::CMainFrame& frame) { runs::RegisterSimulationCommands(frame); });
    shell::AddFileCommandInstaller("33098", [](shell::CMainFrame& frame) { runs::RegisterSkylightCommand(frame); });
#ifdef TERMOVA_HAVE_VIEW2D
    // Tools > Geometry Data Listing and the 3-D load's error listing.
    shell::AddFileCommandInstaller("33054", [](shell::CMainFrame& frame) { view2d::RegisterGeometryListingCommand(frame); });
    shell::AddFileCommandInstaller("32940", [](shell::CMainFrame& frame) { view2d::RegisterPolygonViewCommand(frame); });
    // Tools > Custom Door/Window Placement.
    shell::AddFileCommandInstaller("32978", [](shell::CMainFrame& frame) {
        // This installer does two jobs; the second one needs no frame and only makes the control
        // kinds known.
        view2d::RegisterCustomDoorWindowCommand(frame);
        // The footprint control on the wizard screens that show one.
        view2d::RegisterFloorPlanControlKinds();
    });
#endif
    shell::AddFileCommandInstaller("32935", [](shell::CMainFrame& frame) { runs::RegisterBatchCommands(frame); });
    shell::AddFileCommandInstaller("33038", [](shell::CMainFrame& frame) { editing::RegisterWindowReportImport(frame); });
    // The quick menu's commands and the input-file error dialogs.
    shell::AddFileCommandInstaller("quick-menu-and-errors", [](shell::CMainFrame& frame) {
        editing::RegisterQuickMenuCommands(frame);
        // The error dialogs belong to a document, so they are installed on the one active when
        // this installer runs, and not at all if there is none.
        if (shell::CZq2Doc* doc = frame.GetActiveDocument()) editing::InstallErrorDialogs(*doc);
    });
    // Tools > Perform Compliance Analysis, Perform Ecowend Analysis, the
    // action button 1120 and Write Input Details.
    shell::AddFileCommandInstaller("33052", [](shell::CMainFrame& frame) {
        compliance::RegisterComplianceAnalysisCommands(frame);
        compliance::RegisterComplianceReportCommands(frame);
    });
    // Tools > Quality Control Reporting.
    shell::AddFileCommandInstaller("33095", [](shell::CMainFrame& frame) {
        compliance::RegisterQualityControlCommand(frame);
    });
    // The prototype analyses: the weather generator of the start-up options.
    shell::AddFileCommandInstaller("proto", [](shell::CMainFrame& frame) { proto::RegisterPrototypeCommands(frame); });
    // Comes last: the pages, hooks and installers have to be in place before the application
    // starts up and can ask for them.
    return app.InitInstance(arguments, moduleFile);
}

// Returns one literal with static lifetime, which callers must not free. The text repeats rules
// held in the Run functions below, such as the statuses of --batch and the order of the arguments,
// so a change there needs one here.
const char* ProgramUsage() {
    return "Usage: termova [options] [project.zq2 | input.inp]\n"
           "\n"
           "Starts the building energy design and simulation program, opening the\n"
           "project or input file when one is named.\n"
           "\n"
           "Options:\n"
           "  --edition N          run as edition N (default: [startup] Edition of termova.INI)\n"
           "  --log-messages       write message boxes to standard error instead of showing them\n"
           "  --close-after-start  close the main window as soon as it is shown\n"
           "  --report-pdf REPORT_FOLDER RUN_PATH OUT.pdf [--run RUN_PATH ...] [--project NAME]\n"
           "                       print the report of REPORT_FOLDER (its Report.txt) over the run\n"
           "                       RUN_PATH (the run's files without extension) to OUT.pdf and end\n"
           "  --wizard-input PROJECT OUT.inp [--measure-run N]\n"
           "                       evaluate the wizard rule lists over PROJECT (.zq2 or .zqt),\n"
           "                       install measure run N (from 1) when named, write the input\n"
           "                       file OUT.inp from the wizard data, print the messages and end\n"
           "  --batch DIRECTIVES [--log FILE] [--results FILE] [--runner local|slurm] [--stop-on-error]\n"
           "                       run the batch directives file without windows; each record's\n"
           "                       question is answered OK (Cancel with --stop-on-error); the log\n"
           "                       and results files default to those the batch dialog proposes;\n"
           "                       status 0 when every run succeeded, 1 otherwise, 64 for a wrong\n"
           "                       command line; with --runner slurm the runs are prepared and\n"
           "                       handed to a Slurm cluster (\"<log base> - slurm/\")\n"
           "  --collect-batch RUNS.TSV\n"
           "                       finish a Slurm batch from its tasks' status files: the runs'\n"
           "                       results, the records' result rows, the log and its summary\n"
           "  --help               print these options and end\n"
           "\n"
           "Settings: $XDG_CONFIG_HOME/termova/ (default ~/.config/termova/).\n";
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

namespace {

// The report export: no window is shown, so no display is needed.
int RunReportPdf(int argc, char** argv, int at) {
    // Qt picks its platform while the application object is built, so the variable has to be set
    // before that. A value the user has set is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::vector<std::string> arguments;
    for (int i = at + 1; i < argc; ++i) arguments.push_back(argv[i]);
    // The result list (NHRList.txt) lies beside the program.
    std::error_code ec;
    // On Linux this link points to the running executable itself, so the list is found even when
    // the program was started through a symbolic link or from another folder. If the link cannot
    // be read, the current folder is used.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string listDir = ec ? std::string(".") : self.parent_path().string();
    // RULES data of the reports of runs: the variables the program's
    // reporting ruleset sets from each run's results (none without it).
    CKelvoBaseClass engine;
    results::ResultSetSources sources;
    sources.engineFolder = listDir + "/";
    int read = 0;
    const std::string ruleset = listDir + "/Rules/Reporting.bin";
    // The error_code form keeps a missing or unreadable path from throwing. The engine is offered
    // only after a read that returned 1; otherwise runEngine stays unset and the report is made
    // without it. The lambda holds a reference to the local engine, which lives until the command
    // has returned.
    if (std::filesystem::is_regular_file(ruleset, ec) && engine.Kv_RuleProcRead(ruleset, 1, &read) == 1)
        sources.runEngine = [&engine] { return &engine; };
    std::string error;
    const int status = reports::RunReportPdfCommand(arguments, listDir, error, &sources);
    if (status != 0) std::fprintf(stderr, "termova: %s\n", error.c_str());
    return status;
}

// The wizard input: no window; the messages go to standard error.
int RunWizardInput(int argc, char** argv, int at) {
    std::vector<std::string> a;
    for (int i = at + 1; i < argc; ++i) a.push_back(argv[i]);
    int run = 0;
    // Only two forms are taken: two paths, or two paths followed by --measure-run and its number.
    // Three arguments, or the option placed before the paths, lead to the usage line.
    if (a.size() == 4 && a[2] == "--measure-run") {
        char* end = nullptr;
        const long n = std::strtol(a[3].c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "3x" leaves *end at 'x' and is
        // refused. An empty argument leaves nothing to stop at and needs its own test. The upper
        // limit also catches numbers too large for a long and keeps the cast to int exact.
        if (a[3].empty() || *end != 0 || n < 0 || n > 100000) {
            std::fprintf(stderr, "termova: --measure-run needs a run number from 1 (0 for the base building)\n");
            return 1;
        }
        run = static_cast<int>(n);
    } else if (a.size() != 2) {
        std::fprintf(stderr, "termova: usage: --wizard-input PROJECT OUT.inp [--measure-run N]\n");
        return 1;
    }
    const std::string& project = a[0];
    const std::string& out = a[1];
    util::InitINIFilePaths();
    util::UseUserSettingsFiles(true);
    const std::string definition = util::GetProgramFolder() + "Orlimo.bin";
    // The ZIV_ calls used here report success as 1, so anything else is treated as a failure.
    if (ZIV_InitOrlimo(definition.c_str(), 1) != 1) {
        std::fprintf(stderr, "termova: %s\n", ZIV_GetLastError());
        return 1;
    }
    InitQuorvelDLL();
    if (!shell::LoadRulesetFile()) return 1;
    // The length test keeps size() - 4 from wrapping round and keeps a bare ".zqt" from counting
    // as a name. For "house.zqt" the comparison starts at position 5 and matches, so the text
    // reader is used. Case counts; every other name goes to the binary reader.
    const bool text = project.size() > 4 && project.compare(project.size() - 4, 4, ".zqt") == 0;
    const int read = text ? ZIV_ReadProjectText(project.c_str()) : ZIV_ReadProjectFile(project.c_str(), 1);
    if (read != 1) {
        std::fprintf(stderr, "termova: cannot read the project '%s': %s\n", project.c_str(), ZIV_GetLastError());
        return 1;
    }
    shell::InstallWizardDrivingHooks();
    // Set after the hooks are installed, so that this version stays in force; with no window a box
    // could not be shown.
    wizards::DrivingHooks().messageBox = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    // Stops before writing, so no input file is made from wizard data whose rule lists failed.
    if (!wizards::EvalPostWizardRulelists(false)) return 1;
    std::string messages;
    const int written = wizards::GenerateVetraInputFromWizardData(out, &messages, true, run);
    // Printed whether or not the file was written, because a successful write can come with
    // messages too.
    if (!messages.empty()) std::fprintf(stderr, "%s\n", messages.c_str());
    // Failed rule statements are reported but do not change the status, which depends only on the
    // result of the write.
    if (RuleProcGetErrorCount() > 0)
        std::fprintf(stderr, "termova: %d rule statement(s) could not be evaluated; the last: %s\n",
                     RuleProcGetErrorCount(), RuleProcGetLastError());
    ZIV_CloseOrlimo();
    return written == 1 ? 0 : 1;
}

// The batch without windows: the program starts offscreen, the driver runs
// the directives file, the questions are answered as the options say.
int RunBatch(int argc, char** argv, int at) {
    std::string directives, log, results, runner;
    bool stopOnError = false;
    auto usage = [] {
        std::fprintf(stderr, "termova: usage: --batch DIRECTIVES [--log FILE] [--results FILE] [--runner local|slurm] "
                             "[--stop-on-error]\n");
        return 64;
    };
    for (int i = at + 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The option must have a value after it. A trailing "--log" fails this test, is no
        // directives name because of its dash, and so ends in the usage line.
        if ((a == "--log" || a == "--results" || a == "--runner") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--log") log = v;
            else if (a == "--results") results = v;
            else if (v == "local" || v == "slurm")
                runner = v;
            else {
                std::fprintf(stderr, "termova: --runner %s: the runner is local or slurm\n", v.c_str());
                return 64;
            }
        } else if (a == "--stop-on-error") {
            stopOnError = true;
        } else if (!a.empty() && a[0] != '-' && directives.empty()) {
            // Only the first bare word is the directives file; a second one, or an unknown option,
            // falls through to the usage line.
            directives = a;
        } else {
            return usage();
        }
    }
    if (directives.empty()) return usage();
    if (!util::FileExists(directives)) {
        std::fprintf(stderr, "termova: the batch directives file '%s' does not exist\n", directives.c_str());
        return 1;
    }
    // Made absolute at once, so it names the same file if the working folder changes later. The
    // proposed log and results names are derived from this full path.
    directives = QFileInfo(QString::fromStdString(directives)).absoluteFilePath().toStdString();
    if (log.empty())
        log = runs::ProposeBatchLogFile(directives, runs::BatchDateSuffix(platform::LocalNow()),
                                        [](const std::string& p) { return util::FileExists(p); });
    if (results.empty()) results = runs::ProposeBatchResultsFile(directives);
    // Must come before the application object is made. Here a variable that is set but empty
    // counts as not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::CZq2App app(argc, argv);
    // Only this one argument is passed on, so the batch options are not taken for a project to
    // open. It sends message boxes during the start to standard error, where no one could close
    // them; the handler below is not installed yet.
    if (!StartProgram(app, QStringList{"--log-messages"})) {
        app.ExitInstance();
        return 1;
    }
    // The start can succeed and still ask to end or leave no main window, and the batch cannot run
    // without the frame.
    if (app.m_exitStatus != 0 || !app.m_mainFrame) {
        app.ExitInstance();
        return 1;
    }
    // Every box is written to standard error; the batch's own questions get
    // the answers of the command line, any other the safe answer.
    // Any other box (a reading error of the directives file or a table, a
    // run's own error) makes the batch's status a failure.
    bool otherBox = false;
    // The handler writes to the local otherBox by reference, so it has to be removed before this
    // function returns.
    platform::SetMessageBoxHandler([stopOnError, &otherBox](const platform::MessageBoxRequest& r) -> int {
        std::fprintf(stderr, "%s\n", r.text.c_str());
        const std::string& t = r.text;
        // Questions are recognised by their wording. If the text of a box changes, its fragment
        // here must change too, or the question gets the default answer and the batch counts as
        // failed.
        if (t.find("Press 'OK' to continue or 'Cancel'") != std::string::npos)
            return stopOnError ? platform::IDCANCEL : platform::IDOK;
        if (t.find("Would you still like to continue with the batch processing?") != std::string::npos)
            return platform::IDYES;
        // The closing summary is a normal box, so it alone is exempt from marking the batch as
        // failed.
        if (t.find("Batch Processing Summary:") == std::string::npos) otherBox = true;
        return platform::SafeDefaultAnswer(r.style);
    });
    shell::g_bEnableBatchProcessing = 1;
    shell::CMainFrame& frame = *app.m_mainFrame;
    // Without --runner the current choice of runner is left alone.
    if (!runner.empty()) runs::SetBatchRunner(runner);
    runs::SetBatchFollowsClusterRuns(false);
    // The driver is handed only the frame, so the three paths travel in it: directives at 0, log
    // at 1, results at 2. They must be set before OnPerformBatch.
    frame.m_batchFiles[0] = directives;
    frame.m_batchFiles[1] = log;
    frame.m_batchFiles[2] = results;
    const int ran = static_cast<int>(runs::OnPerformBatch(frame));
    // Held by reference and read again after ExitInstance(), so the totals must not belong to
    // anything the shutdown destroys.
    const runs::BatchTotals& totals = runs::LastBatchTotals();
    std::printf("%s\n", totals.summary.c_str());
    std::printf("Log: %s\nResults: %s\n", log.c_str(), results.c_str());
    if (totals.handedOver > 0)
        std::printf("%d run(s) handed over to the Slurm cluster: %s\n", totals.handedOver,
                    runs::SlurmFolderFor(log).c_str());
    // The handler stays in place through the shutdown, so a box raised there is still written out
    // and still counts towards the status. Only then is it removed.
    app.ExitInstance();
    platform::SetMessageBoxHandler(nullptr);
    // All conditions must hold for status 0; a single aborted run is enough for 1. Runs handed to
    // the cluster are not failures, as their results are not known yet.
    return ran == 1 && !otherBox && !totals.unfinishedFile && !totals.handOverFailed && totals.failed == 0 &&
                   totals.aborted == 0
               ? 0
               : 1;
}

// The collecting job of a Slurm batch, without windows.
int RunCollectBatch(int argc, char** argv, int at) {
    // The option must be followed by exactly one argument: for "termova --collect-batch RUNS.TSV",
    // at is 1 and argc is 3, so at + 2 equals argc. This test comes first and guarantees that
    // argv[at + 1] exists before its first character is read.
    if (at + 2 != argc || argv[at + 1][0] == '-') {
        std::fprintf(stderr, "termova: usage: --collect-batch RUNS.TSV\n");
        return 64;
    }
    const std::string table = QFileInfo(QString::fromLocal8Bit(argv[at + 1])).absoluteFilePath().toStdString();
    if (!util::FileExists(table)) {
        std::fprintf(stderr, "termova: the run table '%s' does not exist\n", table.c_str());
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::CZq2App app(argc, argv);
    // The tests run in order, so the application's members are looked at only after a successful
    // start. Each way of failing goes through the same ExitInstance().
    if (!StartProgram(app, QStringList{"--log-messages"}) || app.m_exitStatus != 0 || !app.m_mainFrame) {
        app.ExitInstance();
        return 1;
    }
    // No question gets an answer of its own here, and the boxes do not affect the status, which
    // comes from CollectClusterBatch alone.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) -> int {
        std::fprintf(stderr, "%s\n", r.text.c_str());
        return platform::SafeDefaultAnswer(r.style);
    });
    std::string summary, error;
    const int status = runs::CollectClusterBatch(*app.m_mainFrame, table, summary, error);
    // Error and summary are independent, and both may be printed. They go to different streams, so
    // a job's output file can hold the summary by itself.
    if (!error.empty()) std::fprintf(stderr, "termova: %s\n", error.c_str());
    if (!summary.empty()) std::printf("%s\n", summary.c_str());
    app.ExitInstance();
    platform::SetMessageBoxHandler(nullptr);
    return status;
}

}  // namespace

// Chooses what the process does and returns its exit status. The modes without windows are looked
// for one after another, each over the whole command line, so their order here decides, not their
// order on the line: with both --batch and --report-pdf given, the report is made.
int RunProgram(int argc, char** argv) {
    // The options are printed without starting anything (no display needed).
    if (AsksForHelp(argc, argv)) {
        std::fputs(ProgramUsage(), stdout);
        return 0;
    }
    // The index of the option is passed on, so the mode reads only what comes after it.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--report-pdf") return RunReportPdf(argc, argv, i);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--wizard-input") return RunWizardInput(argc, argv, i);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--batch") return RunBatch(argc, argv, i);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--collect-batch") return RunCollectBatch(argc, argv, i);
#ifdef TERMOVA_HAVE_VIEW3D
    // The 3-D page's OpenGL surface format, set before the application is made.
    view3d::SetDefaultSurfaceFormat();
#endif
    shell::CZq2App app(argc, argv);
    // The first entry of Qt's argument list is the program's name, which mid(1) drops so that it
    // is not taken for a file to open.
    if (!StartProgram(app, app.arguments().mid(1))) {
        app.ExitInstance();
        return 1;
    }
    // The start went well but has already settled a status other than 0, so the event loop is not
    // entered.
    if (app.m_exitStatus != 0) return app.ExitInstance();
    const int loop = app.exec();
    const int status = app.ExitInstance();
    // A shutdown status other than 0 wins over that of the event loop: loop 0 with shutdown 3
    // gives 3, loop 2 with shutdown 0 gives 2.
    return status != 0 ? status : loop;
}

}  // namespace views
