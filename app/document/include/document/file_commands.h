// The application's project-file commands: File New (57600), Open (57601),
// Import File (32938) with its update rule, and the file dialogs for project
// files that the document's save road and the wizards share. The frame is
// given where a command works on it (null when there is none); the document
// is the active one (null when there is none).
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace shell {

class CMainFrame;
class CZq2Doc;
class CDlgFileNew;

// The wizard kind chosen with File New's wizard choice (-1 none).
extern int g_nNewProjectWizardKind;

// Flags of the file dialogs (the values of the common dialog flags).
inline constexpr unsigned kOfnOverwritePrompt = 0x00000002;
inline constexpr unsigned kOfnHideReadOnly = 0x00000004;
inline constexpr unsigned kOfnPathMustExist = 0x00000800;
inline constexpr unsigned kOfnFileMustExist = 0x00001000;

// What the commands ask of the rest of the program; tests script them.
struct FileCommandServices {
    // Runs the options dialog; QDialog::Accepted or Rejected.
    std::function<int(CDlgFileNew& dialog)> runFileNewDialog;
    // "Which Wizard?" when blank projects are not allowed: true with the kind.
    std::function<bool(int& kind)> chooseWizard;
    // The class library's new-document and open-document steps.
    std::function<bool(CZq2Doc& doc)> newDocument;
    std::function<bool(CZq2Doc& doc, const std::string& path)> openDocument;
    // Posts a command to the main window.
    std::function<void(int id)> postCommand;
};
FileCommandServices& GetFileCommandServices();
// The program's own calls again (tests reset between cases).
void ResetFileCommandServices();

// The start folder of the project dialogs: the active document's folder, else
// [paths] ProjectPath.
std::string ProjectDialogFolder(const CZq2Doc* doc);
// The open or save dialog for project files (and input files when offered):
// true when the user confirmed.
bool PromptFileName(std::string& path, int titleId, unsigned flags, bool open, const CZq2Doc* doc, QWidget* owner);
// The save dialog for a new project file. True with an empty path means the
// choice was refused (outside the projects folder, with the message shown).
bool PromptForProjectFileName(std::string& path, QWidget* parent, bool mustBeUnderProjects, const CZq2Doc* doc);

void OnFileNew(CMainFrame* frame, CZq2Doc* doc);
void OnFileOpen(CMainFrame* frame, CZq2Doc* doc);
void OnImportFile(CMainFrame* frame, CZq2Doc* doc);
// Import File is enabled while an input model is loaded, in project input
// mode and with EnableFileImport.
bool OnUpdateImportFile();

// Gives the frame the commands: New, Open, Import File and Save (57603,
// enabled while the open project has a file).
void RegisterFileCommands(CMainFrame& frame);
// Commands of the File menu that libraries above the document provide (the
// hourly results export): each installer runs, by key once, in every
// RegisterFileCommands.
void AddFileCommandInstaller(const std::string& key, std::function<void(CMainFrame&)> installer);

}  // namespace shell
