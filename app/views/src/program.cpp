// The program's start, shared by main and the road tests.
#include "views/program.h"

#include "shell/app_context.h"
#include "shell/zq2_app.h"
#include "screens/bound_controls.h"
#include "spread/ctrl_spread.h"
#include "views/view_factory.h"
#include "document/file_commands.h"
#include "results/dlg_export_hourly_results.h"

#include <cstdio>

namespace views {

bool StartProgram(shell::CZq2App& app, const QStringList& arguments, const std::string& moduleFile) {
    shell::ResetAppContext();
    RegisterViewClasses();
    spread::InstallDialogSpreadsheets();
    screens::InstallNavBarDataEdits();
    shell::AddFileCommandInstaller("33097", [](shell::CMainFrame& frame) {
        results::RegisterExportHourlyResultsCommand(frame);
    });
    return app.InitInstance(arguments, moduleFile);
}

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

int RunProgram(int argc, char** argv) {
    // The options are printed without starting anything (no display needed).
    if (AsksForHelp(argc, argv)) {
        std::fputs(ProgramUsage(), stdout);
        return 0;
    }
    shell::CZq2App app(argc, argv);
    if (!StartProgram(app, app.arguments().mid(1))) {
        app.ExitInstance();
        return 1;
    }
    if (app.m_exitStatus != 0) return app.ExitInstance();
    const int loop = app.exec();
    const int status = app.ExitInstance();
    return status != 0 ? status : loop;
}

}  // namespace views
