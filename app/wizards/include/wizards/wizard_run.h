// Running a building wizard from the frame's command and saving the project
// it made. Qt-free: the frame, the document and the dialogs come in as
// services, so the order of the steps can be followed call by call.
#pragma once

#include <functional>
#include <string>

#include "wizards/wizard_commands.h"

namespace wizards {

// What the wizard dialog is asked to show (the arguments the program acts on).
struct WizardDialogCall {
    bool multiScreen = false;   // the paging wizard dialog; else one screen
    std::string objectType;     // "MainWiz" or "QzProto"
    int screen = 0;             // the one screen's number (0 for the paging dialog)
    std::string inputList, postList;
    std::string caption;
    int height = 0, width = 0;
    std::string buttonText;     // the finish button's text (empty: the dialog's own)
};

struct WizardRunServices {
    std::function<std::string()> applicationTitle;
    std::function<void(int button, bool enabled)> enableActionButton;
    // Message boxes: a warning with OK; OK/Cancel with Cancel the default
    // (true for OK); Yes/No (true for Yes).
    std::function<void(const std::string& text, const std::string& caption)> warning;
    std::function<bool(const std::string& text, const std::string& caption)> okCancel;
    std::function<bool(const std::string& text)> yesNo;
    std::function<bool()> saveModified;
    std::function<std::string()> documentPath;
    // The document's path; recent = add it to the recent files.
    std::function<void(const std::string& path, bool recent)> setDocumentPath;
    std::function<void()> setDocumentModified;
    std::function<void(int tab)> selectProjectTabView;
    std::function<void(const std::string& text)> setStatusText;
    std::function<void(bool on)> waitCursor;
    // Returns 1 (IDOK) when the user finished the screens.
    std::function<int(const WizardDialogCall& call)> runDialog;
    // A screen button's action (103: the first design-development screen).
    std::function<int(int action)> buttonAction;
    std::function<PostWizFileNameAnswer(const std::string& proposed, const std::string& current)> postWizFileName;
    // The save dialog; false when cancelled, else path (may be empty).
    std::function<bool(std::string& path)> promptForProjectFileName;
    std::function<void(int choice)> postFileNew;
    std::function<bool(const std::string& path, bool writeInput)> saveProject;
    std::function<bool(const std::string& path)> openDocument;      // as the application's document
    std::function<bool(const std::string& path)> openInDocument;    // a copied prototype
    std::function<bool(const std::string& path)> reloadInputFile;
    std::function<int(int command)> maxOccurrences;
    std::function<bool()> vetraDataValid;
    std::function<std::string()> userLibraryFile;
    std::function<void()> storeProgramVersion;
    std::function<bool(const std::string& from, const std::string& to)> copyFile;
    std::function<bool(const std::string& folder)> ensureFolder;
    std::function<void()> savePrototypeGasBillInputs;
    std::function<void()> applyPrototypeGasBillInputs;
};

// The frame's wizard state: the modal-wizard and input-data-valid flags and
// the document's remembered wizard type and name.
struct WizardRunState {
    bool modalWizard = false;
    bool inputDataValid = false;
    int rememberedType = -1;
    std::string rememberedName;
};

constexpr int kWizardActionButton = 1117;

// Runs the schematic-design (0) or design-development (1) wizard; path may
// be null (the commands) or the converted project's file.
int RunBuildingWizard(int wizardType, const char* path, WizardRunState& state, const WizardRunServices& s);

// Saves the wizard's project to path and opens it: mode 1 generates the
// input file from the wizard data, mode 2 lets the save write it.
void SaveAndOpenWizardProject(const std::string& path, bool open, int mode, WizardRunState& state,
                              const WizardRunServices& s);

// A prototype file name read from project data: a plain file name only.
bool IsPlainPrototypeFileName(const std::string& name);

}  // namespace wizards
