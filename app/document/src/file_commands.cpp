// The application's project-file commands and the project file dialogs.
#include "document/file_commands.h"

#include "cindrel/cindrel.h"
#include "document/dlg_file_new.h"
#include "document/file_dialog.h"
#include "document/import.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/dlg_start_load.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QDialog>

#include <cctype>

namespace shell {

// The wizard kind for the project being created, with -1 when none has been picked. OnFileNew sets
// it before the document is made.
int g_nNewProjectWizardKind = -1;

namespace {

// Has to equal the number under which RegisterFileCommands installs OnFileNew, because OnFileOpen
// posts it to start a new project.
constexpr int kFileNew = 57600;
constexpr int kExit = 57665;

// Building a std::string from a null pointer is undefined, so a text that isn't found becomes an
// empty one.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The casts are needed because tolower is undefined for negative char values, which occur in names
// with accented letters. With strings of equal length this becomes a test for equality without
// regard to case, and OnFileOpen uses it that way.
bool StartsNoCase(const std::string& s, const std::string& head) {
    if (s.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(head[i])))
            return false;
    return true;
}

std::string ProjectsFolder() {
    std::string f = SlashPath(util::ReadINIString("paths", "ProjectPath", g_strProjectsFolder.c_str(), true));
    // The closing slash matters to the test in PromptForProjectFileName: without it the folder
    // "C:/Projects" would also accept "C:/Projects2/a.zq2". An empty setting stays empty instead
    // of becoming the root.
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

bool ProjectLoaded() {
    const int type = OrlimoTypeID("Project");
    return type > 0 && ZIV_GetNumObjects(type) >= 1;
}

// The project file entry of the single document template.
std::pair<std::string, std::string> ProjectFilter() {
    const std::string title = g_strEditionTitle.empty() ? std::string("Termova") : g_strEditionTitle;
    return {title + " Project Files (*.zq2)", "*.zq2"};
}

// The dialogs and document actions the commands depend on, held as replaceable functions so that
// the command logic can run without showing a window.
FileCommandServices DefaultServices() {
    FileCommandServices s;
    s.runFileNewDialog = [](CDlgFileNew& dialog) { return dialog.exec(); };
    s.chooseWizard = [](int& kind) {
        CDlgWizardChoice choice(GetMainFrame());
        if (choice.exec() != QDialog::Accepted) return false;
        // The kind is written only after the dialog was accepted, so a cancelled choice leaves the
        // caller's value alone.
        kind = choice.m_nWizard;
        return true;
    };
    s.newDocument = [](CZq2Doc& doc) { return doc.OnNewDocument(); };
    s.openDocument = [](CZq2Doc& doc, const std::string& path) { return doc.OpenDocumentFile(path); };
    s.postCommand = [](int id) {
        // Without a main frame the command is dropped.
        if (CMainFrame* f = GetMainFrame()) f->PostCommand(id);
    };
    return s;
}

}  // namespace

FileCommandServices& GetFileCommandServices() {
    static FileCommandServices services = DefaultServices();
    return services;
}

// Assigns over the shared object, so references that callers already hold see the restored
// functions.
void ResetFileCommandServices() { GetFileCommandServices() = DefaultServices(); }

std::string ProjectDialogFolder(const CZq2Doc* doc) {
    if (doc) {
        const std::string p = SlashPath(doc->PathName());
        const size_t slash = p.rfind('/');
        // The folder is returned without a closing slash: "/data/a/b.zq2" gives "/data/a". A name
        // without a folder, or a file directly in the root, falls through to the projects folder.
        if (slash != std::string::npos && slash > 0) return p.substr(0, slash);
    }
    return ProjectsFolder();
}

// The path is both input and output: it comes in as the name to preselect and changes only when
// the user accepts. Of the flags, only the file-must-exist and overwrite-prompt bits have an
// effect here.
bool PromptFileName(std::string& path, int titleId, unsigned flags, bool open, const CZq2Doc* doc, QWidget* owner) {
    FileDialogRequest r;
    r.open = open;
    r.title = StandardDialogTitle(titleId);
    r.owner = owner ? owner : GetMainFrame();
    r.startFolder = ProjectDialogFolder(doc);
    r.fileMustExist = (flags & kOfnFileMustExist) != 0;
    r.overwritePrompt = (flags & kOfnOverwritePrompt) != 0;
    r.filters.push_back(ProjectFilter());
    r.defaultSuffix = "zq2";
    if (open && g_bOfferInputFiles) r.filters.emplace_back(UI(24, 0) + ".inp" + ")", "*.inp");
    r.initialFile = path;
    std::string chosen;
    if (!RunFileDialog(r, chosen)) return false;
    path = chosen;
    return true;
}

// A true result doesn't yet mean there is a usable name. When the chosen file lies outside the
// required folder, the user is told, the path is emptied and the result is still true, so callers
// have to test the path too. Only a cancelled dialog returns false and leaves the path unchanged.
bool PromptForProjectFileName(std::string& path, QWidget* parent, bool mustBeUnderProjects, const CZq2Doc* doc) {
    FileDialogRequest r;
    r.open = false;
    r.title = StandardDialogTitle(61441);
    r.owner = parent ? parent : GetMainFrame();
    r.startFolder = ProjectDialogFolder(doc);
    r.overwritePrompt = true;
    r.filters.push_back(ProjectFilter());
    r.defaultSuffix = "zq2";
    r.initialFile = path;
    std::string chosen;
    if (!RunFileDialog(r, chosen)) return false;
    path = chosen;
    if (mustBeUnderProjects) {
        const std::string folder = ProjectsFolder();
        if (!StartsNoCase(SlashPath(path), folder)) {
            platform::MessageBox("New project file must reside under the main projects directory.\n\n   " + folder,
                                 g_strEditionTitle, platform::MB_OK);
            path.clear();
        }
    }
    return true;
}

void OnFileNew(CMainFrame*, CZq2Doc* doc) {
    FileCommandServices& s = GetFileCommandServices();
    // A choice of 0 means that nothing is decided yet. During startup, or when a choice was set
    // beforehand, the questions are skipped and the document is made with the choice as it stands.
    if (g_bStartupComplete && g_nNewProjectChoice == 0) {
        if (doc) {
            if (!doc->PromptSaveModified(false)) return;
            doc->SetModifiedFlag(false);
        }
        if (!g_bEnableWizards) {
            // The choice values used here are 1 for a wizard and 2 for a project without one. With
            // wizards disabled there is nothing to ask.
            g_nNewProjectChoice = 2;
        } else if (g_bAllowBlankSlate) {
            CDlgFileNew dialog(GetMainFrame(), 0);
            if (s.runFileNewDialog(dialog) != QDialog::Accepted) {
                // Back to undecided, so that the next File New asks again.
                g_nNewProjectChoice = 0;
                return;
            }
            // The dialog numbers its answers differently from the global: its 1 is the project
            // without a wizard, which is 2 here.
            if (dialog.m_nChoice == 1) {
                g_nNewProjectChoice = 2;
            } else {
                g_nNewProjectChoice = 1;
                g_nNewProjectWizardKind = dialog.m_nWizardKind;
            }
        } else {
            g_nNewProjectChoice = 1;
            g_nNewProjectWizardKind = -1;
            int kind = -1;
            if (!s.chooseWizard(kind)) {
                // Cancel in "Which Wizard?" abandons the new project.
                g_nNewProjectChoice = 0;
                return;
            }
            g_nNewProjectWizardKind = kind;
        }
    }
    if (doc) s.newDocument(*doc);
    // The choice holds for one new document only. While the program is starting it is left in
    // place.
    if (g_bStartupComplete) g_nNewProjectChoice = 0;
}

void OnFileOpen(CMainFrame* frame, CZq2Doc* doc) {
    FileCommandServices& s = GetFileCommandServices();
    std::string path;
    const bool ok = PromptFileName(path, 61440, kOfnFileMustExist | kOfnPathMustExist, true, doc, frame);
    if (!ok || path.empty()) {
        // Cancelling with no project loaded would leave the program empty, so a new project is
        // started instead. The choice is cleared first because OnFileNew asks its questions only
        // when it is 0. The command is posted, so it isn't run from inside this handler.
        if (!ProjectLoaded()) {
            g_nNewProjectChoice = 0;
            s.postCommand(kFileNew);
        }
        return;
    }
    if (!doc) return;
    const std::string current = SlashPath(doc->PathName());
    const std::string chosen = SlashPath(path);
    // Equal length together with a matching start means the same file, ignoring case. Opening the
    // project that is already open needs a confirmation, because it is read again from disk.
    if (!current.empty() && current.size() == chosen.size() && StartsNoCase(chosen, current)) {
        std::string question = UI(10, 138);
        if (doc->IsModified()) question += UI(10, 139);
        question += UI(10, 140);
        if (platform::MessageBox(question, g_strEditionTitle,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
            platform::IDYES)
            return;  // the open project stays as it is
        // Read afresh from disk instead of just showing the open document.
        doc->SetPathName("-reinitializing-", false);
        // The user has agreed to the reload, so the changes in memory no longer count as something
        // to save.
        doc->SetModifiedFlag(false);
    } else if (doc->IsModified() && !doc->SaveModified()) {
        // The save was refused or didn't succeed, so the open project is kept.
        return;
    }
    s.openDocument(*doc, path);
}

bool OnUpdateImportFile() {
    return VetraDataValid() != 0 && g_nProgramMode == 0 && g_bEnableFileImport != 0;
}

void OnImportFile(CMainFrame* frame, CZq2Doc* doc) {
    if (!doc) return;
    FileCommandServices& s = GetFileCommandServices();
    if (util::ReadINIInt("preferences", "EnforceInterfaceMode", 1) != 0) {
        int mode = -1;
        const long id = OrlimoPropertyID("Project", "InterfaceMode");
        // The import is blocked only when the mode could be read and is 0. If the property is
        // absent or unreadable, the command goes on.
        if (id > 0 && ZIV_SetDataInteger(id, &mode, 0) != 0 && mode == 0) {
            platform::MessageBox(UI(10, 158), g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
    }
    if (!doc->PromptSaveModified(true)) return;
    const std::string p = SlashPath(doc->PathName());
    const size_t slash = p.rfind('/');
    // Keeps the closing slash, and is empty for a project that has no folder yet. The import
    // functions write their log and intermediate files there.
    const std::string projectFolder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    FileDialogRequest r;
    r.open = true;
    r.title = "Import";
    r.owner = frame;
    r.defaultSuffix = "inp";
    r.fileMustExist = true;
    r.filters = ParseFilterString("Vetra Input Files (*.inp)|*.inp|All Files (*.*) | *.*||");
    const std::string projects = ProjectsFolder();
    // A projects folder that doesn't exist is left out, and the dialog gets no start folder.
    if (util::DirectoryExists(projects)) r.startFolder = projects;
    std::string input;
    if (!RunFileDialog(r, input) || input.empty()) return;
    // Both import functions return true when the program should end, not when the import
    // succeeded.
    bool exit = false;
    if (platform::MessageBox(UI(10, 159), g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDYES)
        exit = PreprocessAndImportInputFile(input, projectFolder, frame, doc);
    else
        exit = ImportInputFile(input, projectFolder, frame, doc);
    SetMainFrameStatusText(nullptr);
    if (exit) {
        s.postCommand(kExit);
        return;
    }
    // Reached whenever no exit was asked for, which includes an import that stopped at the
    // pre-processing stage.
    if (frame) {
        frame->SetProgramMode(-1, -1, true);
        frame->SelectProjectTabView(nullptr);
    }
}

namespace {
// A vector of pairs keeps the order in which installers were added, and RegisterFileCommands runs
// them in that order.
std::vector<std::pair<std::string, std::function<void(CMainFrame&)>>>& FileCommandInstallers() {
    static std::vector<std::pair<std::string, std::function<void(CMainFrame&)>>> installers;
    return installers;
}
}  // namespace

void AddFileCommandInstaller(const std::string& key, std::function<void(CMainFrame&)> installer) {
    for (auto& entry : FileCommandInstallers())
        if (entry.first == key) {
            // Adding a key again replaces the function in its old place, so a module that
            // registers twice is still run once.
            entry.second = std::move(installer);
            return;
        }
    FileCommandInstallers().emplace_back(key, std::move(installer));
}

void RegisterFileCommands(CMainFrame& frame) {
    CMainFrame* f = &frame;
    // Installers run before the handlers below are registered. An empty function is skipped, since
    // calling one would throw.
    for (const auto& entry : FileCommandInstallers())
        if (entry.second) entry.second(frame);
    // The handlers keep a pointer to the frame, so it has to outlive them. The document is fetched
    // at the moment of the command, which lets them follow a change of the active document.
    frame.RegisterCommandHandler(57600, [f] { OnFileNew(f, f->GetActiveDocument()); });
    frame.RegisterCommandHandler(57601, [f] { OnFileOpen(f, f->GetActiveDocument()); });
    frame.RegisterCommandHandler(32938, [f] { OnImportFile(f, f->GetActiveDocument()); });
    frame.SetCommandUpdateRule(32938, [] { return OnUpdateImportFile(); });
    // File > Save (Ctrl+S): the open project under its own name.
    frame.RegisterCommandHandler(57603, [f] {
        if (CZq2Doc* doc = f->GetActiveDocument()) doc->FileSave();
    });
    // Saving under the project's own name needs a name, so the command stays disabled until the
    // document has a path.
    frame.SetCommandUpdateRule(57603, [f] {
        const CZq2Doc* doc = f->GetActiveDocument();
        return doc && !doc->PathName().empty();
    });
}

}  // namespace shell
