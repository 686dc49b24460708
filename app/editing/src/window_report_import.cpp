// The glazing-report import (see window_report_import.h).
#include "editing/window_report_import.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bricolar/bricolar.h"
#include "cindrel/cindrel.h"
#include "document/file_dialog.h"
#include "document/import.h"
#include "document/zq2_doc.h"
#include "editing/component_services.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "services_internal.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

namespace editing {

// Imports a window report as a glass type code and creates a glass type that refers to it.
// RegisterWindowReportImport ties the command to the main frame, whose ImportWindowReportFile does
// the work: it checks that the project can take more components, offers to save, asks for the
// report, and has it parsed and imported. Component counts taken before the import show afterwards
// whether a new code arrived and supply the numbers for naming. The glass type is named after the
// code, with a number added if that name is taken.
std::string ImportedGlassTypeName(const std::string& codeName, int glassTypesBefore,
                                  const std::function<bool(const std::string&)>& taken) {
    // The cut to 26 characters and the added " GT" keep the base name within 29. Trailing blanks
    // go first, so "Clear " gives "Clear GT".
    std::string base = codeName.substr(0, 26);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base += " GT";
    std::string name = base;
    // The number is added to the base, not to the last try: with 4 glass types before, "Clear GT"
    // is followed by "Clear GT5" and then "Clear GT6". Without a taken function the base name is
    // used at once.
    for (int n = glassTypesBefore + 1; taken && taken(name); ++n) name = base + std::to_string(n);
    return name;
}

namespace {

constexpr int kImportWindowReportCommand = 33038;

// The format must hold exactly one int conversion. Text beyond 255 characters is cut off.
std::string Formatted(const char* format, int value) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

void Box(const std::string& text, unsigned style) { platform::MessageBox(text, shell::g_strEditionTitle, style); }

// The folder of a path with its last separator, or empty.
std::string FolderOf(const std::string& path) {
    // Both kinds of slash count as separators, so "jobs/a.txt" gives "jobs/".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void RegisterWindowReportImport(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    // The handler keeps a plain pointer to the frame, so the frame must live as long as the
    // handler can be called. The frame is also the parent of the dialogs.
    frame.RegisterCommandHandler(kImportWindowReportCommand, [f] { f->ImportWindowReportFile(f); });
}

}  // namespace editing

namespace shell {

// Returns 0 when the import is refused or cancelled, otherwise the parser's result. That result
// stays the same even if creating the glass type fails afterwards.
int CMainFrame::ImportWindowReportFile(QWidget* parent) {
    CZq2Doc* doc = GetActiveDocument();
    if (!doc) return 0;
    if (util::ReadINIInt("preferences", "EnforceInterfaceMode", 1) != 0) {
        // Starts at -1 so that only a 0 actually read from the project blocks the import. If the
        // property is missing or cannot be read, the import goes on.
        int mode = -1;
        const long id = OrlimoPropertyID("Project", "InterfaceMode");
        if (id > 0 && ZIV_SetDataInteger(id, &mode, 0) != 0 && mode == 0) {
            editing::Box(editing::UI_Text(10, 158), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return 0;
        }
    }
    const int codeCommand = KLOOMGetVetraCommandIndex("GLASS-TYPE-CODE", 0);
    const int glassCommand = KLOOMGetVetraCommandIndex("GLASS-TYPE", 0);
    if (codeCommand <= 0 || glassCommand <= 0) return 0;
    // Both counts are needed again after the import, so they must be taken before anything is
    // added.
    const int codesBefore = VetraExpGetCommandNumOccurences(codeCommand);
    const int glassesBefore = VetraExpGetCommandNumOccurences(glassCommand);
    if (codesBefore >= VetraExpGetCommandMaxOccurences(codeCommand)) {
        editing::Box(editing::Formatted("The maximum number of glass type code components (%d) have already been defined.",
                                        codesBefore),
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    if (glassesBefore >= VetraExpGetCommandMaxOccurences(glassCommand)) {
        editing::Box(editing::Formatted("The maximum number of glass type components (%d) have already been defined.",
                                        glassesBefore),
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    // Comes after the limit checks, so nobody is asked to save for an import that cannot go ahead.
    if (!doc->PromptSaveModified(true)) return 0;

    // The dialog starts in the window reports' folder; the process's current
    // folder is never changed, so nothing is restored afterwards.
    FileDialogRequest request;
    request.open = true;
    request.title = "Import Window Report File Data";
    request.owner = parent;
    request.defaultSuffix = "txt";
    request.fileMustExist = true;
    request.filters = ParseFilterString("Window Report Files (*.txt)|*.txt|All Files (*.*) | *.*||");
    const std::string folder = util::ReadINIString("paths", "WindowImportPath", "Window\\", true);
    if (util::DirectoryExists(folder)) request.startFolder = folder;
    std::string report;
    if (!RunFileDialog(request, report) || report.empty() || !util::FileExists(report)) return 0;

    // The path goes in as the chosen report and is passed by pointer; what it holds after parsing
    // is what ImportInputFile reads.
    std::string path = report, code;
    std::vector<std::string> errors;
    const int parsed = Dmil_ParseWindowReportFile(parent, &path, &errors, codesBefore + 1, 1, &code, 1, nullptr);
    bool leave = false;
    if (parsed) {
        leave = ImportInputFile(path, editing::FolderOf(doc->PathName()), parent, doc);
        const int codesAfter = VetraExpGetCommandNumOccurences(codeCommand);
        // Takes the references of one command as consecutive, so the last is the newest: a first
        // reference of 12 with 3 codes gives 14.
        const int newest = VetraExpGetFirstCommandReference(codeCommand) + codesAfter - 1;
        // The glass type is created only if the number of codes really grew and the program is not
        // about to exit.
        if (!leave && codesAfter > codesBefore && newest > 0) {
            const int symbolType = VetraExpGetSymbolTypeOfCommand(glassCommand);
            std::string name = editing::ImportedGlassTypeName(code, glassesBefore, [symbolType](const std::string& n) {
                return VetraExpIsDuplicateUName(n.c_str(), symbolType) != 0;
            });
            // TYPE = GLASS-TYPE-CODE and GLASS-TYPE-CODE = the new code.
            const int typeKeyword = KLOOMGetVetraKeywordIndex("TYPE", glassCommand, 1);
            const int codeKeyword = KLOOMGetVetraKeywordIndex("GLASS-TYPE-CODE", glassCommand, 1);
            // Without the TYPE keyword there is no symbol type to search in, so the symbol stays 0
            // and the check below fails.
            const int typeSymbol =
                typeKeyword > 0 ? VetraExpSymbolNameToIndex("GLASS-TYPE-CODE", VetraExpGetKeywordSymbolType(typeKeyword), 0)
                                : 0;
            const int codeSymbol = VetraComRefToSymbolIndex(codeCommand, newest, 0, 0, 0, 0);
            int created = 0;
            // If one lookup failed, created stays 0 and the error box appears; the code already
            // imported is not removed.
            if (typeKeyword > 0 && codeKeyword > 0 && typeSymbol > 0 && codeSymbol > 0) {
                // Keywords and values pair up by position: TYPE gets the symbol for
                // GLASS-TYPE-CODE, and GLASS-TYPE-CODE gets the symbol of the new code.
                created = CreateNamedComponent(glassCommand, parent, name, VetraExpSymbolIndexToValue(typeSymbol),
                                               {typeKeyword, codeKeyword},
                                               {static_cast<float>(typeSymbol), static_cast<float>(codeSymbol)}, {0, 0},
                                               {0, 0});
            }
            if (created) {
                std::string text = "Window Report File successfully imported as Glass Type Code (GTC) '" + code +
                                   "'.\nGlass Type '" + name + "' was also created to reference the new GTC.";
                // Only the large layout offers to open the new component, and a Yes has an effect
                // only if the openProperties hook is set.
                if (util::GetLayoutMetrics().LargeScreenLayout) {
                    text += "\n\nWould you like to view/edit the new Glass Type now?";
                    if (platform::MessageBox(text, g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                            platform::IDYES &&
                        editing::Hooks().openProperties)
                        editing::Hooks().openProperties(glassCommand, parent);
                } else {
                    platform::MessageBox(text, g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
                }
            } else {
                platform::MessageBox("Error encountered creating GLASS-TYPE component.", g_strEditionTitle,
                                     platform::MB_OK | platform::MB_ICONERROR);
            }
        }
    } else if (!errors.empty()) {
        const std::string heading =
            editing::Formatted("%d Error(s) Encountered Parsing Window Report File:", static_cast<int>(errors.size()));
        util::CDlgDisplayList list("Dmil_ParseWindowReportFile Errors", util::X(450), util::Y(300), heading,
                                   "Window Report File Errors", "OK", &errors, parent);
        RunServiceDialog(list);
    }
    SetMainFrameStatusText(nullptr);
    // The exit is requested last, after the messages and the status text are dealt with.
    if (leave) PostCommand(ID_APP_EXIT);
    return parsed;
}

}  // namespace shell
